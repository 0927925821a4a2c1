/*
 * Drives the account statement process over a known February 2024 data set and turns its results
 * into strings a test can compare. The fixture registers two fake modules under the class names of
 * the work area and the transaction process, so whatever creates those by name gets a fake that
 * logs to g_eventos. A test inserts one side with Movimentos, gets the matching process from
 * Processo, runs it with Rodar and reads its datasets through Itens or Linhas. TextoPdf does the
 * same for a printed report. TearDown has to give both names back to their usual classes.
 */
#pragma once
// What test_extrato_pessoa.cpp and test_extrato_pessoa_ui.cpp share.
#include "nTestes.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "receber/nDovraDPConsultaExtrato.h"
#include "receber/nDovraRRExtrato.h"
#include "transacoes/ExtratoPessoa.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

extern "C" const char* nPacote_nDovraPk();

extern "C" const char* nPacote_nDovraPkPb();

namespace extrato_pessoa_teste {

const QString kArea = QStringLiteral("TnDovraDPAreaTrabalho");

const QString kTransacao = QStringLiteral("TnDovraDPTransacao");

// Stand-ins of the work area and of the transaction process.
QStringList g_eventos;

// Logs "area" on creation, so a test can tell whether and in what order the work area was created
// relative to the transaction.
class TAreaFalsa : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        g_eventos << QStringLiteral("area");
    }
};

// Accepts the transaction's parameters and, instead of running anything, logs the values it was
// given.
class TTransacaoFalsa : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        // Executar reads these four by name, so they must exist by then; the lookup first avoids
        // adding one that the base class already created.
        for (const char* p : {"pCodigoAcerto", "pCodigoEscrit", "pDataOper", "pTipoOper"})
            if (!npqPowerParam.FindParam(QString::fromLatin1(p)))
                npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    // No validation, so execution reaches the log whatever the parameters hold.
    void ValidarDado() override {}
    bool UsaTransacao() const override { return false; }
    void Executar() override
    {
        // The settlement code comes before the office: settlement 33 of office 1 starts as
        // "transacao <instance name> 33|1|". All five values go through one arg call, so a percent
        // sign inside a value is not taken for a placeholder.
        g_eventos << QStringLiteral("transacao %1 %2|%3|%4|%5")
                         .arg(Name(), Param("pCodigoAcerto").GetAsString(), Param("pCodigoEscrit").GetAsString(),
                              Param("pDataOper").GetAsString(), Param("pTipoOper").GetAsString());
    }
};

// The text of a PDF as pdftotext reads it.
QString TextoPdf(const QString& arquivo)
{
    // Searches the PATH and gives an empty string when the program is not there.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // ADD_FAILURE is used because a fatal assertion cannot leave a function that returns a value.
    // The test is marked failed and goes on with an empty text.
    if (pdftotext.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is installed by scripts/setup";
        return {};
    }
    QProcess proc;
    // With -raw the text keeps the order of the PDF's content stream, and the final "-" sends it
    // to standard output instead of a file.
    proc.start(pdftotext, {QStringLiteral("-raw"), arquivo, QStringLiteral("-")});
    // Waits up to 30 seconds; false also covers a program that could not be started.
    if (!proc.waitForFinished(30000)) {
        ADD_FAILURE() << "pdftotext did not finish";
        return {};
    }
    return QString::fromUtf8(proc.readAllStandardOutput());
}

class TesteExtratoPessoa : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Both package calls come before the names are swapped below, so the fakes are what the
        // names stand for when the test body starts.
        nPacote_nDovraPk();
        nPacote_nDovraPkPb();
        // The log is a global that outlives each fixture, so entries of an earlier test would
        // otherwise show up in this one.
        g_eventos.clear();
        for (const QString& c : {kArea, kTransacao}) nUnRegisterClass(c);
        // The cast gives the lambda the base pointer as its return type, the same for both
        // classes.
        nRegisterClass(kArea, [] { return static_cast<TnDataModule*>(new TAreaFalsa()); });
        nRegisterClass(kTransacao, [] { return static_cast<TnDataModule*>(new TTransacaoFalsa()); });

        // Company 4, establishment 1 is the pair that office 1 points to in the next insert.
        Inserir("ESTAB", {{"CODIGOEMPRESA", 4}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"},
                          {"INSCRFEDERAL", "11.222.333/0001-81"}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 4}, {"CODIGOESTAB", 1}});
        // Transaction 33 a receipt, 34 a payment.
        for (const auto& [acerto, finalidade] : {std::pair{33, 1}, std::pair{34, 2}})
            Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"DATAACERTO", QDate(2024, 2, 10)},
                                    {"TIPOACERTO", 1}, {"FINALIDADEACERTO", finalidade}});
        // Code order (3, 5, 9) differs from name order (Ana 5, Bruno 3, Caio 9), so a result shows
        // which of the two it was sorted by.
        for (const auto& [codigo, nome] : {std::pair{3, "Bruno"}, std::pair{5, "Ana"}, std::pair{9, "Caio"}})
            Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", codigo}, {"NOME", nome}});
    }
    void TearDown() override
    {
        // Comes before the names change hands, while the fakes are still registered.
        DestruirTodosDM();
        for (const QString& c : {kArea, kTransacao}) nUnRegisterClass(c);
        // The registry is shared by the tests of a run; without this, later ones would get the
        // fakes when they ask for these names.
        nRegisterClass(kArea, [] { return static_cast<TnDataModule*>(new TnDovraDPAreaTrabalho()); });
        nRegisterClass(kTransacao, [] { return static_cast<TnDataModule*>(new TnDovraDPTransacao()); });
        TnTesteBanco::TearDown();
    }

    // Titles of one side: receivables ("REC") or payables ("PAG").
    static void Cabecalho(const QString& s, int escrit, int cab, int pessoa)
    {
        // Any text other than "REC" selects the payables. The same text is also spliced into the
        // column names, so "REC" gives DATALANCAMENTORECCAB and "PAG" gives DATALANCAMENTOPAGCAB.
        const bool rec = s == u"REC";
        Inserir(rec ? "DOVRACONTARECEBERCAB" : "DOVRACONTAPAGARCAB",
                {{"CODIGOESCRIT", escrit}, {rec ? "CODIGORECEBERCAB" : "CODIGOPAGARCAB", cab}, {"CODIGOPESSOAFIN", pessoa},
                 {"DATALANCAMENTO" + s + "CAB", QDate(2024, 1, 1)}, {"CODIGOCONTA", 1}, {"TIPOVENCTOCAB", 0},
                 {"PARCELASCAB", 1}, {"DATAVENCTO" + s + "CAB", QDate(2024, 1, 31)}, {"VALOR" + s + "CAB", "1.00"}});
    }
    // The title falls due 30 days after issue and its balance is stored equal to its value. The
    // document number comes from the title code, so title 100 is DOC100.
    static void Titulo(const QString& s, int escrit, int cab, int tit, int parcela, int pessoa, const QDate& emissao,
                       const char* valor, const char* historico = "")
    {
        const bool rec = s == u"REC";
        Inserir(rec ? "DOVRACONTARECEBER" : "DOVRACONTAPAGAR",
                {{"CODIGOESCRIT", escrit}, {rec ? "CODIGORECEBERCAB" : "CODIGOPAGARCAB", cab},
                 {rec ? "CODIGORECEBER" : "CODIGOPAGAR", tit}, {"PARCELA" + s, parcela}, {"CODIGOPESSOAFIN", pessoa},
                 {"DOCUMENTO" + s, QStringLiteral("DOC%1").arg(tit)}, {"HISTORICO" + s, QString::fromUtf8(historico)},
                 {"DATALANCAMENTO" + s, emissao}, {"DATAVENCIMENTO" + s, emissao.addDays(30)}, {"VALOR" + s, valor},
                 {"SALDO" + s, valor}, {"SITUACAO" + s, 1}, {"CODIGOCONTA", 1}});
    }
    // Inserts the settlement row alone and leaves the title's stored balance as it was: title 100
    // keeps 300.00 after settlements of 100.00 and 80.00. An acerto of 0 is stored as null,
    // meaning no transaction is linked.
    static void Baixa(const QString& s, int escrit, int cab, int tit, int seq, const QDate& data, const char* valor, int acerto,
                      const char* historico = "")
    {
        const bool rec = s == u"REC";
        Inserir(rec ? "DOVRACONTARECEBERBAIXA" : "DOVRACONTAPAGARBAIXA",
                {{"CODIGOESCRIT", escrit}, {rec ? "CODIGORECEBERCAB" : "CODIGOPAGARCAB", cab},
                 {rec ? "CODIGORECEBER" : "CODIGOPAGAR", tit}, {rec ? "CODIGORECBAIXA" : "CODIGOPAGBAIXA", seq},
                 {"DATALANCAMENTOBAIXA", data}, {"VALORBAIXA", valor},
                 {"CODIGOACERTO", acerto ? QVariant(acerto) : QVariant()}, {"HISTORICOBAIXA", QString::fromUtf8(historico)}});
    }
    // One side's titles for a February 2024 statement: Ana (5) owes 200,00
    // from January, gets two instalments and pays 80,00 by transaction 33;
    // Bruno (3) owes 40,00 and pays it by transaction 34; Caio (9) settled
    // everything in January; another office and March are outside.
    static void Movimentos(const QString& s)
    {
        // Only headers 10 and 11 get a row of their own; the titles under 12, 20 and 30 are
        // inserted without one.
        Cabecalho(s, 1, 10, 5);
        Cabecalho(s, 1, 11, 5);
        // 300.00 less the 100.00 settled on 20 January leaves the 200.00 that Ana brings into
        // February.
        Titulo(s, 1, 10, 100, 1, 5, QDate(2024, 1, 10), "300.00", "Mensalidade janeiro");
        Baixa(s, 1, 10, 100, 1, QDate(2024, 1, 20), "100.00", 0);
        // Instalment 2 (10 February) is inserted before instalment 1 (5 February), so insertion
        // order cannot pass for date order.
        Titulo(s, 1, 11, 111, 2, 5, QDate(2024, 2, 10), "20.00", "Taxa");
        Titulo(s, 1, 11, 110, 1, 5, QDate(2024, 2, 5), "50.00");
        // Falls on the same day as title 111, which gives two items to order within one date.
        // Ana's balance goes from 200.00 to 250.00 on the 5th and ends the 10th at 200 + 50 + 20 -
        // 80 = 190.00.
        Baixa(s, 1, 10, 100, 2, QDate(2024, 2, 10), "80.00", 33);
        // Issued the day after the period ends, just past the upper limit.
        Titulo(s, 1, 12, 120, 1, 5, QDate(2024, 3, 1), "999.00");
        Titulo(s, 1, 20, 200, 1, 3, QDate(2024, 1, 5), "40.00");
        // Dated on the first day of the period, so it counts only if the lower limit is inclusive.
        Baixa(s, 1, 20, 200, 1, QDate(2024, 2, 1), "40.00", 34, "Acerto no caixa");
        Titulo(s, 1, 30, 300, 1, 9, QDate(2024, 1, 3), "70.00");
        Baixa(s, 1, 30, 300, 1, QDate(2024, 1, 4), "70.00", 0);
        // Repeats header 10 and title 100 of office 1; a query that matched titles without the
        // office code would mix the two.
        Titulo(s, 2, 10, 100, 1, 5, QDate(2024, 2, 5), "500.00");
    }

    // Items as "person|date|history|document|value|nature|settlement|header".
    static QStringList Itens(TnClientDataSet& ds)
    {
        QStringList r;
        // Walks the dataset itself, so the cursor is left at the end and a caller that needs a
        // current row must position it again.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList l;
            // Fields are read by position, so this depends on the column order of the dataset. A
            // null becomes an empty part, which keeps the number of separators constant.
            for (int i : {3, 5, 6, 7}) l << (ds.Field(i)->IsNull() ? QString() : ds.Field(i)->AsString());
            // Replaces the date text just added with day and month, so the result does not depend
            // on how the field formats dates.
            l[1] = ds.Field(5)->AsDate().toString(QStringLiteral("dd/MM"));
            l << ds.Field(8)->AsDecimal().toString(2) << ds.Field(9)->AsString() << ds.Field(10)->AsString()
              << ds.Field(11)->AsString();
            r << l.join(u'|');
        }
        return r;
    }
    // Grid rows as "DATA|HISTORICO|DOCUMENTO|DEBITO|CREDITO|SALDO".
    static QStringList Linhas(TnClientDataSet& ds)
    {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // Columns are found by name here, and the amounts keep the text the field gives them
            // instead of being formatted to two decimals as in Itens.
            QStringList l{ds.FieldByName("DATA")->AsDate().toString(QStringLiteral("dd/MM"))};
            for (const char* c : {"HISTORICO", "DOCUMENTO", "DEBITO", "CREDITO", "SALDO"})
                l << ds.FieldByName(QString::fromLatin1(c))->AsString();
            r << l.join(u'|');
        }
        return r;
    }
    static TnDovraDPConsultaExtrato* Processo(bool cliente)
    {
        // Both names are created through one C++ type; what sets client and supplier apart is the
        // registered class name.
        return CriarDMComo<TnDovraDPConsultaExtrato>(cliente ? QStringLiteral("TnDovraDPConsultaExtratoCliente")
                                                             : QStringLiteral("TnDovraDPConsultaExtratoFornecedor"));
    }
    static void Rodar(TnDovraDPConsultaExtrato& dp, const QString& pessoas = QString())
    {
        dp.Param("pCodigoEscrit").SetAsInteger(1);
        dp.Param("pDataInicial").SetAsDate(QDate(2024, 2, 1));
        dp.Param("pDataFinal").SetAsDate(QDate(2024, 2, 29));
        // The person parameter's name is taken from the process definition, so this helper serves
        // clients and suppliers alike.
        dp.Param(dp.Definicao().ParamPessoa).SetAsString(pessoas);
        // A failed assertion returns from Rodar only; the calling test carries on after it.
        ASSERT_TRUE(dp.ExecutarProcesso());
    }
};

} // namespace extrato_pessoa_teste
