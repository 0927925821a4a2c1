/*
 * Builds a database with settlements of receipts, payments and account movements, runs the title
 * search over it and turns the result into text that tests compare with the constants at the end.
 * SetUp writes the rows, swaps the hook that opens a transaction for one that records its
 * parameters in m_aberta, and then creates and configures the search module. Pesquisar sets the
 * parameters, runs the process and hands over to Linhas, which walks the titles and the
 * transactions found with them. The hook is static, so TearDown has to put the earlier one back
 * before the fixture goes away.
 */
#pragma once
// What test_pesquisa_transacao_titulo.cpp and test_pesquisa_transacao_titulo_ui.cpp share.
#include "nTestes.h"
#include "transacoes/nDovraDPPesquisaTransacaoTitulo_U.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/Transacao.h"
#include "registration/nDMSelecao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

// What the replaced hook received. The -1 values and the zero in vezes mean that nothing was
// opened, so a test can tell "not called" from "called with the wrong codes", and vezes also
// reveals a double call.
struct TAberturaPesquisa {
    int escrit = -1, codigo = -1, finalidade = -1;
    QVariant data;
    int vezes = 0;
};

class TestePesquisaTransacaoTitulo : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The returned text is dropped; the call is made before the search module is created by
        // its class name further down.
        nPacote_nDovraPkPb();
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritório Um"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Fornecedor Sete"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 8}, {"NOME", "Cliente Oito"}});
        // 57, 58 receipts of billing receivable A1; 59, 60 payments of the
        // two instalments of payable 3; 61, 62 movements on accounts 10 and
        // 20; 63 receipt of the cash-sale invoice 1/100; 64 a payment of
        // another office's payable 3.
        Acerto(1, 57, 1, "20.00", 7);
        // With 57 this makes 20.00 + 15.00 = 35.00 received of the 50.00 of A1, which is why the
        // expected line of A1 says "Parcial".
        Acerto(1, 58, 1, "15.00", 8);
        Acerto(1, 59, 2, "30.00", 9);
        Acerto(1, 60, 2, "20.00", 9);
        Acerto(1, 61, 3, "40.00", 11);
        Acerto(1, 62, 3, "50.00", 11);
        Acerto(1, 63, 1, "30.00", 12);
        Acerto(2, 64, 2, "30.00", 9);
        // A1 carries the series and number of invoice 1/100, the same invoice that settlement 63
        // receives below, so a search by invoice has two receivables it could meet.
        Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A1"}, {"CODIGOCLIENTE", 8}, {"SERIENS", "1"},
                                 {"NUMERONS", 100}, {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 5)},
                                 {"VALORCR", "50.00"}, {"STATUSCR", 2}, {"CODIGOUSUARIO", 1},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
        // SEQCR is derived from the settlement code: 57 - 56 = 1 and 58 - 56 = 2, so the two
        // receipts of A1 get different sequences.
        for (int acerto : {57, 58})
            Inserir("DOVRAACERTOCXFINCR",
                    {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"NUMERODCTOCR", "A1"}, {"SEQCR", acerto - 56}});
        QVariantMap nota{{"CODIGOESCRIT", 1}, {"SERIENS", "1"}, {"NUMERONS", 100}, {"CODIGOCLIENTE", 8},
                         {"DATAEMISSAONS", QDate(2024, 3, 2)}, {"DATABASENS", QDate(2024, 3, 2)}, {"VISTAPRAZO", 1},
                         {"VALORBRUTO", "30.00"}, {"VALORSERVICO", "30.00"}, {"VALORBONIF", "0"}, {"VALORLIQUIDO", "30.00"},
                         {"CANCELADANS", "0"}, {"IMPRESSANS", "0"}, {"CODIGOUSUARIO", 1},
                         {"DATAHORALCTO", QDateTime(QDate(2024, 3, 2), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        // Adds a zero for each pairing of prefix and tax, 3 x 7 = 21 columns such as BASEIRRF,
        // VALORIRRF and ALIQIRRF. It has to run before the invoice is inserted, because the map is
        // written as it stands then.
        for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"})
            for (const char* p : {"BASE", "VALOR", "ALIQ"}) nota.insert(QString::fromLatin1(p) + QString::fromLatin1(c), "0");
        Inserir("SERVICONOTA", nota);
        Inserir("DOVRAACERTOCXFINSERVICONOTA", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 63}, {"SERIENS", "1"}, {"NUMERONS", 100}});
        // Both offices get a payable with the same code 3 and the same instalments. Only the
        // office tells them apart, so a search that ignored it would bring settlement 64 into
        // office 1's results.
        for (int escrit : {1, 2}) {
            Inserir("DOVRACONTAPAGARCAB",
                    {{"CODIGOESCRIT", escrit}, {"CODIGOPAGARCAB", 3}, {"CODIGOPESSOAFIN", 7}, {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)},
                     {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2}, {"DATAVENCTOPAGCAB", QDate(2024, 3, 20)},
                     {"VALORPAGCAB", "60.00"}});
            // Instalment 1 falls due on 19 + 1 = 20 March and is fully paid by the 30.00 of
            // settlement 59 (balance 0.00, situation 3). Instalment 2 falls due on the 21st and
            // keeps 30.00 - 20.00 = 10.00 open after settlement 60 (situation 2).
            for (int parcela : {1, 2})
                Inserir("DOVRACONTAPAGAR",
                        {{"CODIGOESCRIT", escrit}, {"CODIGOPAGARCAB", 3}, {"CODIGOPAGAR", parcela}, {"PARCELAPAG", parcela},
                         {"CODIGOPESSOAFIN", 7}, {"DATALANCAMENTOPAG", QDate(2024, 3, 1)},
                         {"DATAVENCIMENTOPAG", QDate(2024, 3, 19 + parcela)}, {"VALORPAG", "30.00"},
                         {"SALDOPAG", parcela == 1 ? "0.00" : "10.00"}, {"SITUACAOPAG", parcela == 1 ? 3 : 2},
                         {"CODIGOCONTA", 20}});
        }
        // Each payment is tied to one instalment here: 59 to instalment 1 and 60 to instalment 2.
        // The expected lines still show both codes under both instalments.
        Inserir("DOVRAACERTOCP", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 59}, {"CODIGOPAGARCAB", 3}, {"CODIGOPAGAR", 1},
                                  {"OPERACAOACERTO", 1}});
        Inserir("DOVRAACERTOCP", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 60}, {"CODIGOPAGARCAB", 3}, {"CODIGOPAGAR", 2},
                                  {"OPERACAOACERTO", 1}});
        Inserir("DOVRAACERTOCP", {{"CODIGOESCRIT", 2}, {"CODIGOACERTO", 64}, {"CODIGOPAGARCAB", 3}, {"CODIGOPAGAR", 1},
                                  {"OPERACAOACERTO", 1}});
        // Each movement settlement has two entries of equal value, one on account 10 or 20 and its
        // counterpart on account 30. The expected lines show one row per settlement, not one per
        // entry.
        Movimento(61, 1, 10, "40.00");
        Movimento(61, 2, 30, "40.00");
        Movimento(62, 3, 20, "50.00");
        Movimento(62, 4, 30, "50.00");

        // The lambda captures this and the setter returns the hook it replaces, which is kept for
        // TearDown. Opening a transaction in a test therefore only fills m_aberta.
        m_anterior = TnDovraDPPesquisaTransacaoTitulo::SetAbrirNaAreaTrabalho([this](TnDMPowerParam& origem) {
            m_aberta.escrit = origem.Param("pCodigoEscrit").GetAsInteger();
            m_aberta.codigo = origem.Param("pCodigoAcerto").GetAsInteger();
            m_aberta.finalidade = origem.Param("pFinalidadeAcerto").GetAsInteger();
            m_aberta.data = origem.Param("pDataOper").Value();
            ++m_aberta.vezes;
        });
        m_dp = CriarDMNovoComo<TnDovraDPPesquisaTransacaoTitulo>(QStringLiteral("TnDovraDPPesquisaTransacaoTitulo"));
        // A failure here leaves SetUp at once and the test body is skipped, but TearDown still
        // runs, with m_guarda empty and the hook already saved.
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        // The two configuration steps are called by hand, in this order, before any search. Tests
        // therefore start with a configured module and only have to set parameters.
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        // The guard goes first, while the database of the base fixture is still there for the
        // module it holds.
        m_guarda.reset();
        // Left in place, the recording lambda would point at a destroyed fixture when the next
        // test opened a transaction.
        TnDovraDPPesquisaTransacaoTitulo::SetAbrirNaAreaTrabalho(std::move(m_anterior));
        TnTesteBanco::TearDown();
    }
    // Writes only the settlement itself; the rows that tie it to a title or to cash are inserted
    // separately. The day is a day of March 2024, and the value stays text so that no binary
    // rounding gets in.
    static void Acerto(int escrit, int codigo, int finalidade, const char* valor, int dia)
    {
        Inserir("DOVRAACERTO", {{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", codigo}, {"DATAACERTO", QDate(2024, 3, dia)},
                                {"TIPOACERTO", 1}, {"FINALIDADEACERTO", finalidade}, {"VALORACERTO", valor},
                                {"ORIGEMDADO", 2}, {"CODIGOUSUARIO", 1}});
    }
    // Writes a cash entry and its tie to the settlement, which must agree in account, movement and
    // value. The side comes from the account: 30 gives movement 1 and origin 2, any other gives -1
    // and origin 1, so Movimento(61, 1, 10, "40.00") is the -1 side. Office 1 and 11 March are
    // fixed.
    static void Movimento(int acerto, int caixa, int conta, const char* valor)
    {
        Inserir("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", caixa}, {"DATACAIXA", QDate(2024, 3, 11)},
                               {"TIPOMOVCAIXA", conta == 30 ? 1 : -1}, {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", 0},
                               {"CODIGOHISTCTB", 0}, {"VALORCAIXA", valor}, {"CODIGOUSUARIO", 1},
                               {"DATAHORALCTO", QDateTime(QDate(2024, 3, 11), QTime(8, 0))}});
        Inserir("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", caixa}, {"CODIGOCONTA", conta},
                                  {"TIPOMOVCAIXA", conta == 30 ? 1 : -1}, {"VALORCAIXA", valor},
                                  {"ORIGEMCAIXA", conta == 30 ? 2 : 1}});
    }
    // Runs with these parameters (the others emptied, office 1); each title
    // row as "kind|document|parcel|value|due|situation|person" followed by
    // " <- " and the codes of its transactions.
    QString Pesquisar(const QVariantMap& parametros)
    {
        // Values of an earlier search would otherwise narrow the next one in the same test. A new
        // search parameter has to be added to this list, or it will survive from call to call.
        for (const char* n : {"pTipoTitulo", "pCodigoTransacao", "pDataAcerto", "pValorAcerto", "pCodigoPagarCab", "pCodigoPagar",
                              "pDataVctoCP", "pNumeroDctoCr", "pSerieNS", "pNumeroNS", "pDataVctoCR", "pCodigoConta"})
            m_dp->Param(QString::fromLatin1(n)).SetValue(QVariant());
        m_dp->Param("pCodigoEscrit").SetAsInteger(1);
        // Applied after the defaults, so a test can also replace office 1 by passing
        // pCodigoEscrit.
        for (auto it = parametros.begin(); it != parametros.end(); ++it) m_dp->Param(it.key()).SetValue(it.value());
        // EXPECT rather than ASSERT, because an ASSERT cannot leave a function that returns a
        // value. After a failure the lines are still read and returned.
        EXPECT_TRUE(m_dp->ExecutarProcesso());
        return Linhas();
    }
    // Moves the cursors of both datasets although it is const, and leaves the titles on the last
    // row. A test that needs a certain title current must position it again afterwards.
    QString Linhas() const
    {
        QStringList r;
        TnClientDataSet* t = m_dp->Titulos();
        TnClientDataSet* d = m_dp->Transacoes();
        const auto txt = [](TnClientDataSet* ds, const char* campo) { return ds->FieldByName(QString::fromLatin1(campo))->AsString(); };
        // Record numbers start at 1. The transactions are read again from the first after each
        // move, so the codes are those the dataset holds while that title is current.
        for (int i = 1; i <= t->RecordCount(); ++i) {
            t->SetRecNo(i);
            QStringList codigos;
            for (d->First(); !d->Eof(); d->Next()) codigos << txt(d, "CodigoAcerto");
            r << QStringList{txt(t, "Tipo"), txt(t, "Documento"), txt(t, "Parcela"),
                             t->FieldByName("Valor")->AsDecimal().toString(2),
                             t->FieldByName("Vencimento")->AsDate().toString(Qt::ISODate), txt(t, "Situacao"),
                             txt(t, "CodigoPessoaFin")}.join(u'|') +
                     " <- " + codigos.join(u',');
        }
        // No title gives an empty string, and there is no line break after the last row, so
        // expected results are the constants joined by a line break.
        return r.join(u'\n');
    }

    TnDovraDPPesquisaTransacaoTitulo* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    // Holds the earlier hook from SetUp to TearDown, which moves it back.
    TnDovraDPPesquisaTransacaoTitulo::TnAbrirNaAreaTrabalho m_anterior;
    TAberturaPesquisa m_aberta;
};

// Fields 50.00 and 2024-03-05 are the value and due date of the receivable, not of its receipts.
const QString kPesqTituloA1 = QStringLiteral("1|A1|1/1|50.00|2024-03-05|Parcial|8 <- 57,58");

// The document "1100" is series "1" followed by number 100. It is settled because the 30.00 of
// settlement 63 equals the net value of the invoice.
const QString kPesqNota = QStringLiteral("1|1100|1/1|30.00|2024-03-02|Quitado|8 <- 63");

// Lists 60 as well, although that one pays instalment 2: the codes are those of the whole payable.
// Settlement 64 is absent because it belongs to office 2.
const QString kPesqParcela1 = QStringLiteral("2|3|1/2|30.00|2024-03-20|Quitado|7 <- 59,60");

const QString kPesqParcela2 = QStringLiteral("2|3|2/2|30.00|2024-03-21|Parcial|7 <- 59,60");

// A movement has no document, parcel, situation or person, so those fields stay empty between the
// bars, and the date is that of the cash entry.
const QString kPesqMov61 = QStringLiteral("3|||40.00|2024-03-11|| <- 61,62");

const QString kPesqMov62 = QStringLiteral("3|||50.00|2024-03-11|| <- 61,62");

} // namespace
