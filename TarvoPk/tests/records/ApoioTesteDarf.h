/*
 * Stores clients, service invoices and their withheld taxes, then compares the tax debts gathered
 * from them with an expected list. The fixture fills the tables and the report parameters; a test
 * passes the parameters to a debt source and gives that source to Conferir, which walks its
 * dataset row by row. A separate helper turns a printed PDF into one string per page, so its text
 * can be checked as well. Clients and invoices are inserted before the taxes that refer to them.
 */
#pragma once
// What test_darf.cpp and test_darf_ui.cpp share.
#include "ApoioTesteFaturamento.h"
#include "records/taxes/TarvoOrigemDarf_U.h"
#include "records/taxes/TarvoDocumentoDarf.h"
#include "records/taxes/TarvoDPEmitirDarfCodigoBarras_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "core/nDialogos.h"
#include <QFile>
#include <QAbstractItemModel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace apoio_faturamento;

namespace {

namespace od = campos::OrigemDarf;

void Cliente(int codigo, const QString& razao, const QString& cnpj, const QString& ddd, const QString& fone)
{
    InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", razao},
                                            {"INSCRFEDERAL", cnpj}, {"DDDFONECLIENTE", ddd},
                                            {"NUMEROFONECLIENTE", fone}});
}

// The series is always "A", so office and number identify the invoice; Imposto relies on the same
// series to attach its rows.
void Nota(int escrit, int numero, int cliente, const QDate& emissao, bool cancelada = false)
{
    InserirNota(escrit, QStringLiteral("A"), numero,
                {{"CODIGOCLIENTE", cliente}, {"DATAEMISSAONS", emissao}, {"CANCELADANS", cancelada ? "1" : "0"}});
}

void Imposto(int escrit, int numero, int seq, int tipo, int codigo, const char* valor)
{
    InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"),
                 {{"CODIGOESCRIT", escrit}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQNOTAIMPOSTO", seq},
                  {"TIPOIMPOSTO", tipo}, {"CODIGOIMPOSTO", codigo}, {"VARIACAOIMPOSTO", 0},
                  {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"}, {"VALORBONIF", "0"},
                  {"BASEIMPOSTO", "1000.00"}, {"VALORIMPOSTO", valor}, {"ALIQIMPOSTO", "1.5"}});
}

// The text of each page of a PDF as pdftotext reads it.
inline QStringList PaginasPdf(const QString& arquivo)
{
    // A missing tool is reported as a test failure and yields an empty list, so callers should
    // check the page count before indexing.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is installed by scripts/setup";
        return {};
    }
    QProcess proc;
    // The final "-" sends the text to standard output, so no temporary file is needed; -raw keeps
    // the text in content stream order instead of laying it out by position.
    proc.start(pdftotext, {QStringLiteral("-raw"), arquivo, QStringLiteral("-")});
    if (!proc.waitForFinished(30000)) {
        ADD_FAILURE() << "pdftotext did not finish";
        return {};
    }
    QStringList paginas = QString::fromUtf8(proc.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so two pages arrive as "a\fb\f" and split into
    // "a", "b" and "". Only that one trailing piece is dropped; a blank page before it still
    // counts.
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

// One expected debt, in the dataset's order.
struct Debito {
    // The fields follow the order in which tests write their braced rows, so moving one silently
    // changes the meaning of every row whose types still fit.
    int escrit, cliente;
    const char* nome;
    const char* telefone;
    QDate periodo;
    const char* cnpj;
    int codigo;
    QDate vencimento;
    const char* valor;
    QDate emissao;
    const char* notas;
};

// The data mixes invoices that should yield debts with near misses: a cancelled invoice, a zero
// tax, a tax type without DARF and an invoice dated one day after the period.
class DarfTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Cliente(10, "ALFA LTDA", "11.222.333/0001-81", "48", "3222-1000");
        Cliente(20, "BETA SA", "22.333.444/0001-90", "", "");
        // Period March-April 2024.
        Nota(1, 1, 10, QDate(2024, 3, 5));
        // Code 1708 recurs across invoices of client 10: 15.00 and 7.50 in March, 22.50 together,
        // and 3.00 in April. Sums by month and sums over the whole period thus give different
        // figures, 22.50 and 25.50.
        Imposto(1, 1, 1, 3, 1708, "15.00");   // IRRF
        Imposto(1, 1, 2, 7, 5952, "46.50");   // PIS/COFINS/CSLL joint
        Imposto(1, 1, 3, 1, 1234, "50.00");   // ISS: no DARF
        Nota(1, 2, 10, QDate(2024, 3, 20));
        Imposto(1, 2, 1, 3, 1708, "7.50");
        Nota(1, 3, 10, QDate(2024, 4, 2));
        Imposto(1, 3, 1, 3, 1708, "3.00");
        Nota(1, 4, 10, QDate(2024, 3, 10), true); // cancelled
        Imposto(1, 4, 1, 3, 1708, "100.00");
        Nota(1, 5, 20, QDate(2024, 3, 12));
        Imposto(1, 5, 1, 6, 5987, "10.00");   // CSLL
        Imposto(1, 5, 2, 4, 5979, "3.25");    // PIS
        Imposto(1, 5, 3, 5, 5960, "15.00");   // COFINS
        Imposto(1, 5, 4, 3, 1708, "0");       // nothing withheld
        Nota(1, 6, 10, QDate(2024, 5, 1));    // after the period
        Imposto(1, 6, 1, 3, 1708, "9.99");
        Nota(2, 1, 20, QDate(2024, 3, 15));
        // Office 2 has the same 22.50 under the same code, but for client 20, so the rows are told
        // apart by office and client, not by amount.
        Imposto(2, 1, 1, 3, 1708, "22.50");

        // The period runs from 1 March to 30 April 2024. Office and client are added without a
        // value, and a test that filters by them sets them itself.
        m_params.AddParam(QStringLiteral("pDataInicial"), TnTipoParam::Date).SetAsDate(QDate(2024, 3, 1));
        m_params.AddParam(QStringLiteral("pDataFinal"), TnTipoParam::Date).SetAsDate(QDate(2024, 4, 30));
        m_params.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::Multi);
        m_params.AddParam(QStringLiteral("pCodigoCliente"), TnTipoParam::Multi);
        m_params.AddParam(QStringLiteral("pOrdem"), TnTipoParam::List).SetAsInteger(1);
    }

    // Order matters: row n of the dataset is compared with entry n of the list. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    static void Conferir(TnOrigemDARF& origem, const QList<Debito>& esperados)
    {
        TnClientDataSet* ds = origem.Dados();
        // The count is settled first because the loop advances by the expected list and never asks
        // whether the dataset has ended.
        ASSERT_EQ(ds->RecordCount(), esperados.size());
        ds->First();
        for (const Debito& e : esperados) {
            // Adds office/client/code, such as 1/10/1708, to each failure message, which otherwise
            // would not say which row differed.
            SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(e.escrit).arg(e.cliente).arg(e.codigo).toStdString());
            EXPECT_EQ(ds->FieldByName(od::CODIGOESCRIT)->AsInteger(), e.escrit);
            EXPECT_EQ(ds->FieldByName(od::CODIGOCLIENTE)->AsInteger(), e.cliente);
            EXPECT_EQ(ds->FieldByName(od::VALOR1NOME)->AsString(), QString::fromUtf8(e.nome));
            EXPECT_EQ(ds->FieldByName(od::VALOR1TELEFONE)->AsString(), QString::fromUtf8(e.telefone));
            EXPECT_EQ(ds->FieldByName(od::VALOR2)->AsDate(), e.periodo);
            EXPECT_EQ(ds->FieldByName(od::VALOR3)->AsString(), QString::fromUtf8(e.cnpj));
            EXPECT_EQ(ds->FieldByName(od::VALOR4)->AsInteger(), e.codigo);
            // Variation, VALOR5, VALOR8 and VALOR9 are expected to be zero or empty in every row,
            // so Debito has no fields for them.
            EXPECT_EQ(ds->FieldByName(od::VARIACAOIMPOSTO)->AsInteger(), 0);
            EXPECT_EQ(ds->FieldByName(od::VALOR5)->AsString(), QString());
            EXPECT_EQ(ds->FieldByName(od::DATAVENCIMENTO)->AsDate(), e.vencimento);
            EXPECT_EQ(ds->FieldByName(od::VALOR7)->AsDecimal(), Decimal::fromString(QString::fromLatin1(e.valor)));
            EXPECT_EQ(ds->FieldByName(od::VALOR8)->AsDecimal(), Decimal());
            EXPECT_EQ(ds->FieldByName(od::VALOR9)->AsDecimal(), Decimal());
            EXPECT_EQ(ds->FieldByName(od::DATAEMISSAO)->AsDate(), e.emissao);
            EXPECT_EQ(ds->FieldByName(od::TEXTOCOMPL1)->AsString(), QString::fromLatin1(e.notas));
            ds->Next();
        }
    }

    TnpqPowerParam m_params;
};

} // namespace
