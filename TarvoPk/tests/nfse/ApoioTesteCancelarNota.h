/*
 * Builds a database with one office and 25 invoices, each followed by rows in the dependent
 * tables, and runs the cancel-and-delete process on it in test mode. A test adds receipts or
 * transactions where it needs them, calls Rodar with an operation and a range of days, then
 * compares the invoices left, the table fingerprint and the message tree. The fake client hands
 * out prepared answers and logs the requests in a static list, which SetUp empties. TearDown takes
 * the static hooks off the process class before the data modules and the database go.
 */
#pragma once
// Support of the tests of cancelling and deleting invoices
// (test_cancelar_excluir_nota*.cpp): the fixture with its 25 invoices and
// their dependants, and a service client that answers from a list.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/cancelamento/TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/nWsdlServico.h"
#include "nfse/nCertificadoNFSe.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoRESTSoftplan_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/modelo/TarvoNfseMemory_U.h"
#include "nTesteCertificados.h"
#include "nServidorTesteSoap.h"
#include "xml/nSoapUtils.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <atomic>
#include <thread>
#include <QFile>
#include "registration/nAction.h"
#include "nVerificadorXmlSec.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include <QDate>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace apoio_cancelar_nota {

using namespace apoio_faturamento;

// Every text of the tree, "<level>|<text>", children indented by ">".
inline QStringList cancExcLinhas(const TnMsgTree& t)
{
    // The walk covers the top-level entries and their direct children. A warning with one detail
    // gives two lines in a row, the second starting with ">", so the order of the list shows which
    // parent a child belongs to.
    QStringList l;
    for (const TnMensagem& m : t.Itens()) {
        l << QStringLiteral("%1|%2").arg(int(m.Tipo)).arg(m.Texto);
        for (const TnMensagem& f : m.Filhos) l << QStringLiteral(">%1|%2").arg(int(f.Tipo)).arg(f.Texto);
    }
    return l;
}

// A service client that answers from a list and keeps the requests.
class CancExcClienteFalso : public TWsdlServico {
public:
    // The base gets empty strings for its first two arguments and only the folder is passed on.
    // The answers belong to this instance and are used up from the front.
    CancExcClienteFalso(QStringList respostas, QString pasta)
        : TWsdlServico(QString(), QString(), std::move(pasta)), m_respostas(std::move(respostas))
    {
    }
    QString Chamar(const QString& xml) override
    {
        // The request is logged before the answer is chosen, so a call beyond the end of the list
        // is still counted. Such a call gets a null string, because takeFirst must not be called
        // on an empty list.
        Pedidos() << xml;
        return m_respostas.isEmpty() ? QString() : m_respostas.takeFirst();
    }
    // The log is static so that a test can read it without holding the client, even after that
    // client is destroyed. All instances in the process share it.
    static QStringList& Pedidos()
    {
        static QStringList p;
        return p;
    }
private:
    QStringList m_respostas;
};

// The fixture keeps fixed relations between numbers: invoice n is issued on day n, belongs to
// client 100 + n and has the ledger key 100 + n. Tests rely on them when they pick days or look up
// dependants, so a change in one insert has to be followed in the others.
class CancExcNotaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // A failed ASSERT here leaves SetUp at once and GoogleTest skips the test body, but
        // TearDown still runs. TearDown therefore has to cope with an m_dm that was never filled.
        ASSERT_TRUE(m_pasta.isValid());
        InserirLinha(QStringLiteral("EMPRESA"), {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
        InserirLinha(QStringLiteral("MUNICIPIO"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 1}, {"NOMEMUNIC", "Cidade"},
                                                   {"CODIGORAIS", 4205407}, {"CODIGOFEDERAL", 83577}});
        InserirLinha(QStringLiteral("ESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Estab"},
                                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "44.55"},
                                               {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 1}});
        InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1},
                                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 0}});
        // Series "1": invoices 1 to 25, invoice n issued on 2024-03-n for
        // client 100 + n, each with its dependants.
        for (int n = 1; n <= 25; ++n) {
            const QVariantMap chave{{"CODIGOESCRIT", 1}, {"SERIENS", "1"}, {"NUMERONS", n}};
            // Adds the three key columns of the current invoice to a row. The key is inserted
            // last, so it replaces a column of the same name in v.
            auto com = [&chave](QVariantMap v) {
                for (auto i = chave.begin(); i != chave.end(); ++i) v.insert(i.key(), i.value());
                return v;
            };
            // The day of issue equals the invoice number, so a range of days selects the same
            // range of invoices: days 5 to 7 hold invoices 5, 6 and 7. The loop must stay within
            // the 31 days of March for the dates to be valid.
            InserirNota(1, QStringLiteral("1"), n, {{"DATAEMISSAONS", QDate(2024, 3, n)}, {"CODIGOCLIENTE", 100 + n}});
            InserirLinha(QStringLiteral("SERVICONOTAITEM"), com({{"SEQSERVNOTAITEM", 1}, {"CODIGOSERVICOESCRIT", 3},
                                                                 {"QTDADESERVNOTAITEM", 1}, {"VALORUNITSERVNOTAITEM", "1000.00"},
                                                                 {"VALORTOTALSERVNOTAITEM", "1000.00"}}));
            InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"),
                         com({{"SEQNOTAIMPOSTO", 1}, {"TIPOIMPOSTO", 1}, {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 1},
                              {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"}, {"VALORBONIF", "0"},
                              {"BASEIMPOSTO", "1000.00"}, {"VALORIMPOSTO", "20.00"}, {"ALIQIMPOSTO", "2"}}));
            InserirLinha(QStringLiteral("SERVICONOTACOMPLEM"), com({{"NFSENUMERO", QString::number(900 + n)},
                                                                    {"NFSECODIGOVERIF", QStringLiteral("V%1").arg(n)}}));
            // The document number is "1" followed by n padded with zeros to six digits, so invoice
            // 12 has "1000012". Recebimento builds the same text, and the two must stay alike for
            // a receipt to meet its receivable.
            InserirContaReceber(1, QStringLiteral("1%1").arg(n, 6, 10, QLatin1Char('0')),
                                {{"SERIENS", "1"}, {"NUMERONS", n}, {"CODIGOCLIENTE", 100 + n}});
            InserirLinha(QStringLiteral("SNBASEIMPDET"), com({{"ID", n}, {"SERIENSDET", "1"}, {"NUMERONSDET", n}, {"TIPOIMPOSTO", 7}}));
            // This row ties the invoice to its ledger entry through the key 100 + n. The two
            // inserts that follow carry only that key and no invoice number.
            InserirLinha(QStringLiteral("SERVICONOTACTB"), com({{"DOVRACHAVELCTOCTB", 100 + n}}));
            InserirLinha(QStringLiteral("DOVRALCTOCTB"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 100 + n},
                                                          {"DATALCTOCTB", QDate(2024, 3, n)}, {"VALORLCTOCTB", "10.00"}});
            InserirLinha(QStringLiteral("DOVRALCTOGER"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 100 + n}, {"CODIGOCENTROCUSTO", 1},
                                                          {"SEQ", 1}, {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "10.00"}});
            // This row names no invoice. It can be matched only through the client, the service 3
            // of the invoice item and the month, held as its first day.
            InserirLinha(QStringLiteral("SERVICOFIXOFATURADO"), {{"CODIGOESCRIT", 1}, {"CODIGOPESSOAFIN", 100 + n},
                                                                 {"CODIGOSERVICOESCRIT", 3}, {"COMPETENCIA", QDate(2024, 3, 1)}});
        }
        // One variable service, charged to item 1 of invoice 12. Its client must be 112, the
        // client of that invoice under the 100 + n rule.
        InserirLinha(QStringLiteral("SERVICOVARIAVEL"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 112}, {"CODIGOSERVICOESCRIT", 4}, {"DATASERVVAR", QDate(2024, 3, 1)},
                      {"SEQSERVVAR", 1}, {"SERIENS", "1"}, {"NUMERONS", 12}, {"SEQSERVNOTAITEM", 1}, {"QTDADESERVVAR", 1},
                      {"VALORUNITSERVVAR", "5.00"}, {"VALORTOTALSERVVAR", "5.00"}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
        // The cash transaction of invoice 12.
        Transacao(7, 12);
        // The process is created by its registered name and owned by the guard. The cast only
        // yields a typed view of the same object.
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPCancelarExcluirNotaFiscal")));
        p = dynamic_cast<TTarvoDPCancelarExcluirNotaFiscal*>(m_dm->get());
        // This must stop SetUp on a failed cast, since the next line dereferences p.
        ASSERT_NE(p, nullptr);
        p->ModoTeste = true;
        // Requests logged by an earlier test in the same process would otherwise still be in the
        // static list.
        CancExcClienteFalso::Pedidos().clear();
    }
    void TearDown() override
    {
        // Both hooks are static members of the process class and outlive the fixture. Left in
        // place, a function set by one test would be called in the next, possibly with captured
        // references to objects that are gone.
        TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao({});
        TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento({});
        // The guard releases its module before the general destruction of data modules, and both
        // come before the base closes the test. From here on p is dangling.
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // Takes two rows: the transaction itself and the link that ties it to an invoice of series
    // "1". Each call needs a new acerto, and SetUp has already used 7 for invoice 12.
    static void Transacao(int acerto, int nota)
    {
        InserirLinha(QStringLiteral("DOVRAACERTO"), {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"DATAACERTO", QDate(2024, 3, 20)},
                                                     {"TIPOACERTO", 7}, {"FINALIDADEACERTO", 1}, {"VALORACERTO", "0"}});
        InserirLinha(QStringLiteral("DOVRAACERTOCXFINSERVICONOTA"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"SERIENS", "1"}, {"NUMERONS", nota}});
    }
    static void Recebimento(int nota)
    {
        InserirLinha(QStringLiteral("CONTARECEBIDA"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QStringLiteral("1%1").arg(nota, 6, 10, QLatin1Char('0'))},
                                                       {"SEQCR", 1}, {"DATARCTOCR", QDate(2024, 4, 1)}, {"VALORRCTOCR", "100.00"},
                                                       {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 4, 1), QTime(8, 0))},
                                                       {"ORIGEMDADO", 1}});
    }
    // Both days are days of March 2024, so Rodar(operacao, 5, 12) asks for 2024-03-05 to
    // 2024-03-12. When numeros is left out, a null string is set, which also clears the numbers of
    // an earlier run on the same process.
    bool Rodar(int operacao, int diaInicial, int diaFinal, const QString& numeros = QString())
    {
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, diaInicial));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, diaFinal));
        p->Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pNumeroNS")).SetAsString(numeros);
        p->Param(QStringLiteral("pOperacao")).SetAsString(QString::number(operacao));
        p->Param(QStringLiteral("pPathRetornoNFSe")).SetAsString(m_pasta.path());
        return p->ExecutarProcesso();
    }
    // The numbers of the invoices left, in order.
    static QList<int> Notas()
    {
        QList<int> l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONS from SERVICONOTA order by NUMERONS"));
        while (q.next()) l << q.value(0).toInt();
        return l;
    }
    // A fingerprint of every table the run writes.
    static QStringList Estado()
    {
        // Row counts show deletions, but an invoice that is only marked as cancelled keeps its
        // row. The sum over invoices with CANCELADANS '0' reveals that case, and the last count
        // reveals variable services released from their invoice. A test takes the list before and
        // after a run and compares the two.
        QStringList l;
        for (const char* t : {"SERVICONOTA", "SERVICONOTAITEM", "SERVICONOTAIMPOSTO", "SERVICONOTACOMPLEM", "SNBASEIMPDET",
                              "CONTARECEBER", "SERVICONOTACTB", "DOVRALCTOGER", "DOVRALCTOCTB", "SERVICOFIXOFATURADO",
                              "DOVRAACERTO", "DOVRAACERTOCXFINSERVICONOTA"})
            l << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(Contar(QString::fromLatin1(t)));
        l << Valor(QStringLiteral("select sum(VALORBRUTO) from SERVICONOTA where CANCELADANS = '0'")).toString();
        l << Valor(QStringLiteral("select count(*) from SERVICOVARIAVEL where NUMERONS is not null")).toString();
        return l;
    }
    QStringList Linhas() const { return cancExcLinhas(p->MsgTree()); }

    QTemporaryDir m_pasta;
    std::unique_ptr<TnDMGuard> m_dm;
    // Not owned: it points into the module held by m_dm.
    TTarvoDPCancelarExcluirNotaFiscal* p = nullptr;
};

// The tree of `t` from the first line of `esperadas` (as cancExcLinhas
// writes it) to its end is `esperadas`.
inline void EsperarFimDaArvore(const TnMsgTree& t, const QStringList& esperadas)
{
    const QStringList l = cancExcLinhas(t);
    // Lines before the first match are ignored, while extra lines at the end make the comparison
    // fail. For a tree a, b, c the list b, c passes and the list b alone does not. The expected
    // list must not be empty, because first() needs an element.
    const int k = l.indexOf(esperadas.first());
    ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
}

} // namespace apoio_cancelar_nota
