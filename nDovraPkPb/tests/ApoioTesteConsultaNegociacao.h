/*
 * Runs the negotiation query over five seeded negotiations and turns its grid into text, either
 * codes alone or full rows. SetUp inserts the data, takes the real negotiation class out of the
 * registry and creates the query module that Listar later executes. A recording class can then be
 * registered under the freed name; it counts its runs and keeps its last parameters in two globals
 * instead of doing any work. The fixture does not register it by itself, so a test that follows
 * the opening of a negotiation has to do so first.
 */
#pragma once
// What test_consulta_negociacao.cpp and test_consulta_negociacao_ui.cpp share.
#include "nTestes.h"
#include "transacoes/nDovraDPConsultaNegociacao_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "negociacao/nDovraDPNegociacao_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

// Keys are in upper case, so look up PCODIGOACERTO and not pCodigoAcerto. SetUp leaves the content
// alone; check the counter below before relying on it.
QVariantMap g_paramsNegociacaoAberta;
int g_negociacoesAbertas = 0;

class TnNegociacaoTeste : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        for (const char* p : {"pCODIGOESCRIT", "pCodigoAcerto", "pDataOper", "pCodigoPessoaFin"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    // Each run adds one to the counter and replaces the captured parameters, so after several runs
    // only the last set is left.
    void Executar() override
    {
        ++g_negociacoesAbertas;
        g_paramsNegociacaoAberta.clear();
        // Parameter names are matched without regard to case.
        for (const auto& p : npqPowerParam.Params()) g_paramsNegociacaoAberta.insert(p->Nome.toUpper(), p->Value());
    }
};

class TesteConsultaNegociacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(1);
        // Code order and name order are opposites here: 5 is Zeca and 8 is Ana, so sorting by one
        // cannot pass for sorting by the other.
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 5}, {"NOME", "Zeca"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 8}, {"NOME", "Ana"}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.2.01"}, {"DESCRCONTA", "Clientes"},
                               {"NATURSALDO", 1}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 21}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.2.02"}, {"DESCRCONTA", "Acordos"},
                               {"NATURSALDO", 1}});
        // 70: client 8, three instalments posted on 05/03 falling due from
        // April to June; 71: client 5, one instalment; 72: a receivable
        // without instalments; 73 another office's; 74 after the period.
        Negociacao(1, 70, 8, QDate(2024, 3, 5), "300.00", 3, 11, 20, {QDate(2024, 4, 10), QDate(2024, 5, 10), QDate(2024, 6, 10)});
        Negociacao(1, 71, 5, QDate(2024, 3, 2), "100.00", 1, 12, 21, {QDate(2024, 4, 2)});
        // The header announces two instalments but no due date is given, so no DOVRACONTARECEBER
        // row exists for it.
        Negociacao(1, 72, 5, QDate(2024, 3, 3), "50.00", 2, 13, 20, {});
        Negociacao(2, 73, 5, QDate(2024, 3, 3), "80.00", 1, 11, 20, {QDate(2024, 4, 3)});
        // 01/04 is the day after 31/03, the default end of the period in Parametros.
        Negociacao(1, 74, 5, QDate(2024, 4, 1), "90.00", 1, 14, 20, {QDate(2024, 5, 1)});
        // The negotiation screen leaves the registry while a stand-in takes
        // its name; it is put back afterwards.
        m_negociacaoReal = nClasseRegistrada(QStringLiteral("TnDovraDPNegociacao"));
        if (m_negociacaoReal) nUnRegisterClass(QStringLiteral("TnDovraDPNegociacao"));
        m_dp = CriarDMNovoComo<TnDovraDPConsultaNegociacao>(QStringLiteral("TnDovraDPConsultaNegociacao"));
        // On failure this leaves SetUp at once; TearDown still runs, with an empty guard and the
        // registry flag already set.
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
        // Zeroed last, so that nothing done while preparing the fixture is counted.
        g_negociacoesAbertas = 0;
    }
    void TearDown() override
    {
        m_guarda.reset();
        // A work area module may or may not have been created during the test; if one is found it
        // is destroyed here so that the next test does not meet it.
        if (TnDataModule* area = PegarDM(QStringLiteral("TnDovraDPAreaTrabalho"))) DestruirDMDefinitivo(area);
        nUnRegisterClass(QStringLiteral("TnDovraDPNegociacao"));
        // Registered again only if it was there at the start, which leaves the registry as SetUp
        // found it.
        if (m_negociacaoReal)
            nRegisterClass(QStringLiteral("TnDovraDPNegociacao"), [] { return static_cast<TnDataModule*>(new TnDovraDPNegociacao()); });
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // Writes the transaction, its negotiation and one receivable per due date. The parcelas
    // argument is stored as given and is not checked against the number of dates, which is what
    // lets 72 differ.
    static void Negociacao(int escrit, int codigo, int cliente, const QDate& data, const char* valor, int parcelas, int cab,
                           int conta, const QList<QDate>& vencimentos)
    {
        Inserir("DOVRAACERTO", {{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", codigo}, {"DATAACERTO", data}, {"TIPOACERTO", 2},
                                {"FINALIDADEACERTO", 1}, {"VALORACERTO", valor}, {"ORIGEMDADO", 2}, {"CODIGOUSUARIO", 1}});
        Inserir("DOVRAACERTONEGOCIACAO", {{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", codigo}, {"CODIGORECEBERCAB", cab},
                                          {"CODIGOCONTA", conta}, {"CODIGOPESSOAFIN", cliente}, {"PARCELAS", parcelas},
                                          {"VALORNEGOCIACAO", valor}});
        int n = 0;
        // Values in a braced list are evaluated from left to right, so ++n in CODIGORECEBER comes
        // before n in PARCELAREC and both get the same number: the dates of 70 become 1, 2 and 3.
        // Each receivable is worth 10.00 whatever the negotiated value.
        for (const QDate& v : vencimentos)
            Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", escrit}, {"CODIGORECEBERCAB", cab}, {"CODIGORECEBER", ++n},
                                          {"CODIGOPESSOAFIN", cliente}, {"PARCELAREC", n}, {"DATALANCAMENTOREC", data},
                                          {"DATAVENCIMENTOREC", v}, {"VALORREC", "10.00"}, {"SALDOREC", "10.00"},
                                          {"CODIGOCONTA", conta}, {"SITUACAOREC", 1}});
    }
    void Parametros(const QVariantMap& parametros)
    {
        // The module is reused by every Listar of a test, so optional filters left by an earlier
        // call are cleared before the new ones are applied.
        for (const char* n : {"pValorMinimo", "pValorMaximo", "pCodigoPessoaFin", "pCodigoConta"})
            m_dp->Param(QString::fromLatin1(n)).SetValue(QVariant());
        m_dp->Param("pCodigoEscrit").SetAsInteger(1);
        m_dp->Param("pDataInicial").SetAsDate(QDate(2024, 3, 1));
        m_dp->Param("pDataFinal").SetAsDate(QDate(2024, 3, 31));
        m_dp->Param("pOrdenar").SetValue("1");
        // Comes last so that a test can override the office, the period or the order as well as
        // add filters.
        for (auto it = parametros.begin(); it != parametros.end(); ++it) m_dp->Param(it.key()).SetValue(it.value());
    }
    // By default gives one negotiation code per line, enough to check filters and order; with
    // completo, eleven columns joined by a bar.
    std::string Listar(const QVariantMap& parametros, bool completo = false)
    {
        Parametros(parametros);
        EXPECT_TRUE(m_dp->ExecutarProcesso());
        QStringList r;
        TnClientDataSet* g = m_dp->Grade();
        for (g->First(); !g->Eof(); g->Next()) {
            if (!completo) {
                r << g->FieldByName("CodigoNegociacao")->AsString();
                continue;
            }
            QStringList c;
            for (const char* n : {"CodigoNegociacao", "CodigoCliente", "NomeCliente", "DataNegociacao", "ValorNegociacao",
                                  "QtdParcelaGerar", "PrimeiroVctoNegociado", "UltimoVctoNegociado", "CodigoReceberNovo",
                                  "CodigoConta", "DescriConta"}) {
                TnField* f = g->FieldByName(QString::fromLatin1(n));
                // Formatted by field type to keep the text independent of any display format:
                // dates as 2024-03-05, decimals as 300.00.
                c << (f->DataType() == TnFieldType::Date ? f->AsDate().toString(Qt::ISODate)
                      : f->DataType() == TnFieldType::Decimal ? f->AsDecimal().toString(2)
                                                               : f->AsString());
            }
            r << c.join(u'|');
        }
        return r.join(u'\n').toStdString();
    }

    TnDovraDPConsultaNegociacao* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    bool m_negociacaoReal = false;
};

} // namespace
