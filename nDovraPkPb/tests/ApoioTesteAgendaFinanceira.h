#pragma once
// What test_agenda_financeira.cpp and test_agenda_financeira_ui.cpp share.
#include "nTestes.h"
#include "agenda/nDovraDPAgendaFinanceira_U.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "transacoes/DialogoTransacao.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/Transacao.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nAction.h"
#include <QDateTime>
#include <memory>

extern "C" const char* nPacote_nDovraPk();

extern "C" const char* nPacote_nDovraPkPb();

namespace agenda_financeira_teste {

// What the stand-ins of the work area and the transaction saw.
struct TnRegistroEntrega {
    int Areas = 0;
    int Execucoes = 0;
    // Values by parameter name; a second run overwrites those of the first, while Execucoes goes
    // on counting.
    QVariantMap Parametros;
};

TnRegistroEntrega g_entrega;

class TnAreaFalsa : public TnDMPowerParam {
public:
    void DataModuleCreate() override { ++g_entrega.Areas; }
};

class TnTransacaoFalsa : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        for (const char* p : {"pCodigoEscrit", "pCodigoAcerto", "pTipoOper", "pDataOper", "pCodigoPessoaFin", "pListaTitulosBaixar"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    bool UsaTransacao() const override { return false; }
    void Executar() override
    {
        ++g_entrega.Execucoes;
        for (const auto& p : npqPowerParam.Params()) g_entrega.Parametros.insert(p->Nome, p->Value());
    }
};

// The day the clock shows: the titles of 05/08 and 09/08 are then in the past, those of 20/08
// still to come.
const QDate kHoje(2024, 8, 14);

class TesteAgendaFinanceira : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        nPacote_nDovraPkPb();
        SetRelogio([] { return QDateTime(kHoje, QTime(10, 5)); });
        g_entrega = {};
        // Persons 5 and 8 are the only ones inserted here, so a title of person 99 has no match.
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 5}, {"NOME", "Zeca"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 8}, {"NOME", "Ana"}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.2.01"}, {"DESCRCONTA", "Clientes"},
                               {"NATURSALDO", 1}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 40}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "2.1.01"}, {"DESCRCONTA", "Aluguéis"},
                               {"NATURSALDO", -1}});
        const QDate dia5(2024, 8, 5);
        // Counted on 05/08: headers 10 (titles 100, 101) and 12 (title 120);
        // a partial one on 20/08.
        Receber(1, 12, 120, 1, 8, dia5, "1000.00", 1);
        // Header 10 adds up to 200.50 + 34.00 = 234.50; with the 1000.00 of header 12, the
        // receivables counted on 05/08 come to 1234.50. Header 12 goes in before 10 and title 101
        // before 100, so insertion order differs from code order.
        Receber(1, 10, 101, 2, 5, dia5, "200.50", 1);
        Receber(1, 10, 100, 1, 5, dia5, "34.00", 1);
        Receber(1, 13, 130, 1, 5, QDate(2024, 8, 20), "15.00", 2);
        // Not counted: written off, no balance, another office, no person,
        // no account.
        Receber(1, 14, 140, 1, 5, dia5, "70.00", 3);
        // Title 150 has no balance, 160 belongs to office 2, 170 to the missing person 99 and 180
        // to the missing account 77.
        Receber(1, 15, 150, 1, 5, dia5, "0.00", 1);
        Receber(2, 16, 160, 1, 5, dia5, "80.00", 1);
        Receber(1, 17, 170, 1, 99, dia5, "90.00", 1);
        Receber(1, 18, 180, 1, 5, dia5, "60.00", 1, 77);
        Pagar(1, 30, 300, 1, 8, dia5, "500.00", 1);
        // 28/07 lies in the month before, yet in the first week of an August 2024 calendar that
        // starts on Sunday.
        Pagar(1, 31, 310, 1, 8, QDate(2024, 7, 28), "25.00", 2);
        Pagar(1, 32, 320, 1, 8, QDate(2024, 8, 9), "12.00", 3);

        m_dp = CriarDMNovoComo<TnDovraDPAgendaFinanceira>(QStringLiteral("TnDovraDPAgendaFinanceira"));
        // A failure here ends SetUp and the test body is skipped; TearDown still runs, with
        // m_guarda empty.
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        // The office is set before the two configuration calls, which get a null form because no
        // window takes part.
        m_dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        m_guarda.reset();
        DestruirDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho"));
        DestruirDM(QStringLiteral("TnDovraDPAreaTrabalho"));
        if (m_falsos) {
            nUnRegisterClass(QStringLiteral("TnDovraDPAreaTrabalho"));
            nUnRegisterClass(QStringLiteral("TnDovraDPTransacao"));
            nRegisterClass(QStringLiteral("TnDovraDPAreaTrabalho"), [] { return new TnDovraDPAreaTrabalho(); });
            nRegisterClass(QStringLiteral("TnDovraDPTransacao"), [] { return new TnDovraDPTransacao(); });
        }
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // The work area and the transaction replaced by stand-ins.
    void UsarFalsos()
    {
        nUnRegisterClass(QStringLiteral("TnDovraDPAreaTrabalho"));
        nUnRegisterClass(QStringLiteral("TnDovraDPTransacao"));
        nRegisterClass(QStringLiteral("TnDovraDPAreaTrabalho"), [] { return new TnAreaFalsa(); });
        nRegisterClass(QStringLiteral("TnDovraDPTransacao"), [] { return new TnTransacaoFalsa(); });
        m_falsos = true;
    }
    // The original value is fixed at 2000.00 whatever the balance, so saldo and situacao are what
    // tell the titles apart.
    static void Receber(int escrit, int cab, int titulo, int parcela, int pessoa, const QDate& venc, const char* saldo,
                        int situacao, int conta = 20)
    {
        Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", escrit}, {"CODIGORECEBERCAB", cab}, {"CODIGORECEBER", titulo},
                                      {"CODIGOPESSOAFIN", pessoa}, {"PARCELAREC", parcela},
                                      {"DATALANCAMENTOREC", QDate(2024, 7, 1)}, {"DATAVENCIMENTOREC", venc},
                                      {"VALORREC", "2000.00"}, {"SALDOREC", saldo}, {"CODIGOCONTA", conta},
                                      {"SITUACAOREC", situacao}});
    }
    static void Pagar(int escrit, int cab, int titulo, int parcela, int pessoa, const QDate& venc, const char* saldo,
                      int situacao)
    {
        Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", escrit}, {"CODIGOPAGARCAB", cab}, {"CODIGOPAGAR", titulo},
                                    {"PARCELAPAG", parcela}, {"DATALANCAMENTOPAG", QDate(2024, 7, 1)},
                                    {"DATAVENCIMENTOPAG", venc}, {"VALORPAG", "900.00"}, {"SALDOPAG", saldo},
                                    {"SITUACAOPAG", situacao}, {"CODIGOCONTA", 40}, {"CODIGOPESSOAFIN", pessoa}});
    }
    // The financial configuration of office 1 (no cost-centre apportionment).
    static void Configuracao()
    {
        // Not part of SetUp: a test that needs the configuration inserts it itself. Accounts all
        // point to 20, which SetUp created.
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
                 {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
                 {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                 {"CODIGOHISTCONTDEB", 1}, {"UTILCENTROCUSTO", "0"}});
    }
    // The agenda on August 2024 with 05/08's item `item` selected.
    void SelecionarDia5(int item)
    {
        m_dp->AoMostrar();
        // Cells count from 0 at Sunday 28/07: 01/08 is cell 4, so 05/08 is cell 8.
        m_dp->EntrarCelula(8);
        m_dp->SelecionarItem(8, item);
    }
    QStringList Linhas() const
    {
        // One text per record: the eight fields in the order listed, then the value, joined by
        // "|". An empty dataset gives an empty list.
        QStringList r;
        TnClientDataSet* ds = m_dp->Baixar();
        for (int i = 0; i < ds->RecordCount(); ++i) {
            QStringList c;
            for (const char* f : {"Baixar", "CodigoCabecalho", "CodigoTitulo", "CodigoParcela", "CodigoPessoaFin", "NomePessoa",
                                  "Conta", "Descricao"})
                c << ds->ValorNaLinha(i, ds->FieldIndex(QString::fromLatin1(f))).toString();
            // Fixed at two decimals, so a comparison does not depend on how the database hands the
            // number back.
            c << Decimal::fromVariant(ds->ValorNaLinha(i, ds->FieldIndex(QStringLiteral("Valor"))), 2).toString(2);
            r << c.join(u'|');
        }
        return r;
    }
    // Held by m_guarda and not to be used after TearDown has reset it.
    TnDovraDPAgendaFinanceira* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    bool m_falsos = false;
};

} // namespace agenda_financeira_teste
