// Rows of the batches over receivables: the receipts carried to the cash
// that never became transactions, the receipts of a bank's return file, and
// the cancellation and the deletion of invoices.
#include "ApoioLotes.h"
#include "ApoioTesteFaturamento.h"
#include "utilities/TarvoDPAjustarDadosContaReceber_U.h"
#include "report/nrwBoletoGrafico.h"
#include "core/nTexto.h"
#include "core/nDialogos.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace lotes_receber {

using namespace lotes;
using apoio_linhas::Linhas;
using apoio_faturamento::InserirContaReceber;
using apoio_faturamento::InserirNota;

// The values go in as text, whatever type the parameter has, so dates are given as dd/mm/yyyy and
// flags as "0" or "1". The text returned is the one Rodar gives, which the rows compare with their
// Feito and Nada.
QString rodarCom(TnDesktopLote& d, std::initializer_list<std::pair<const char*, const char*>> valores)
{
    // Fetched through the base type, so one helper serves each batch class. kAjustarContaReceber
    // sets PastaTemp on its own class just before calling this, and so relies on Objeto giving
    // back the same object for the same desktop.
    auto& dp = Objeto<TnDMPowerParam>(d);
    // Names are plain ASCII, but values are read as UTF-8, so a caller with a path or an accented
    // text has to pass UTF-8 bytes.
    for (const auto& [nome, valor] : valores) dp.Param(QString::fromLatin1(nome)).SetAsString(QString::fromUtf8(valor));
    return Rodar(dp);
}

// Used in the Nada lists of two rows below. Those rows are built at program start in the order
// they are written here, so this text has to stay above them, or they would copy a string not yet
// built.
const QString kNenhumAlterado = QStringLiteral("Nenhum registro alterado.");

// ------------------------------------------- receipts into the cash

const TnRegistroLote kAjustarContaReceber({
    .Nome = QStringLiteral("AjustarDadosContaReceber"),
    .Classe = QStringLiteral("TTarvoDPAjustarDadosContaReceber"),
    .Preparar =
        [] {
            // Chart: 1 synthetic, the others analytic; 10 the bank's account,
            // 21 to 24 the office's fine, interest, discount and fee, 25 the
            // default origin.
            for (const auto& [codigo, tipo] : {std::pair{1, 1}, std::pair{10, 2}, std::pair{21, 2}, std::pair{22, 2},
                                               std::pair{23, 2}, std::pair{24, 2}, std::pair{25, 2}})
                InserirLinha("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                            {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
            // CODIGOCAIXAPLANO ties cash account 1 to chart account 10, which is why the debit in
            // Esperado falls on 10 and not on 1. The zero rates and fee leave the receipt at its
            // plain 100,00.
            InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Banco"}, {"CODIGOCAIXAPLANO", 10},
                                        {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
            // Accounts 21 to 24 are configured but appear in no expected line: the receipt equals
            // the receivable, so there is no fine, interest, discount or fee to post.
            InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                           {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"CODIGOCAIXAPLANORCTOMULTA", 21},
                                           {"CODIGOCAIXAPLANORCTOJURO", 22}, {"CODIGOCAIXAPLANORCTODCTO", 23},
                                           {"CODIGOCAIXAPLANORCTOTARIFA", 24}});
            InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 10}, {"NOME", "Alfa Comércio Ltda"}});
            // Receivable A15 of 100,00, received in full on 05/03/2024 into
            // the bank, never carried to the cash.
            InserirContaReceber(1, QStringLiteral("A15"), {{"VALORCR", "100.00"}, {"STATUSCR", 3}});
            // DATARCTOCR is the same day as the pDataInicial of the run, so the row also holds the
            // batch to counting the initial date itself. The key 1, A15, 1 comes back in the first
            // expected line.
            InserirLinha("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A15"}, {"SEQCR", 1},
                                           {"DATARCTOCR", QDate(2024, 3, 5)}, {"VALORRCTOCR", "100.00"}, {"CODIGOCAIXACONTA", 1},
                                           {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))},
                                           {"ORIGEMDADO", 2}});
        },
    .Executar =
        [](TnDesktopLote& d) {
            // The log of the run goes to the files' folder.
            Objeto<TTarvoDPAjustarDadosContaReceber>(d).PastaTemp = PastaArquivos();
            // Account 25 is given only here, as the default origin, and returns as the credited
            // account in 1|2024-03-05|25|-1|100.
            return rodarCom(d, {{"pCodigoEscrit", "1"}, {"pCodigoContaOrigemPadrao", "25"}, {"pDataInicial", "05/03/2024"}});
        },
    .Estado =
        [] {
            // CODIGOCAIXA only orders the transactions and is not listed, so the expected state
            // does not depend on the codes they receive. Columns marked with # are expected
            // without trailing zeros: 100.00 reads as 100.
            return Linhas(QStringLiteral("DOVRAACERTOCXFINCR"), QStringLiteral("CODIGOESCRIT,NUMERODCTOCR,SEQCR"), QStringLiteral("order by 1, 2, 3")) +
                   Linhas(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOESCRIT,DATACAIXA,CODIGOCONTA,TIPOMOVCAIXA,#VALORCAIXA"),
                          QStringLiteral("order by CODIGOCAIXA"));
        },
    // The receipt linked to one transaction: the default origin credited,
    // the bank debited.
    .Esperado = {{"1|A15|1", "1|2024-03-05|25|-1|100", "1|2024-03-05|10|1|100"}},
    .Feito = QStringLiteral("Concluído!"),
    .Nada = {QStringLiteral("Não existem recebimentos não integrados realizados a partir da data informada."), kNenhumAlterado},
});

// ------------------------------------------------------ bank return

// A Sicredi return line of 400 positions with the fields given.
QString linhaRetorno(std::initializer_list<std::pair<int, QString>> campos)
{
    // Starts as 400 blanks, so a position with no field given stays a space.
    QString l(400, u' ');
    // Positions count from 1, as in a bank layout, hence p - 1. The text replaces as many
    // characters as it has, so the length stays 400 while the field fits: 000001 at 395 fills 395
    // to 400, and one more character would lengthen the line.
    for (const auto& [p, t] : campos) l.replace(p - 1, t.size(), t);
    return l;
}

// Preparar writes the file and Executar reads it through this one path, so the two cannot drift
// apart.
QString arquivoRetorno() { return QDir(PastaArquivos()).filePath(QStringLiteral("CB150301.CRT")); }

// The rows and the file written by Preparar have to agree: bank 748, beneficiary 12345, our-number
// 7 and the amount 100,00 stand in both. Change one side only and the file no longer describes
// receivable 101.
const TnRegistroLote kGerarRetorno({
    .Nome = QStringLiteral("GerarRetorno"),
    .Classe = QStringLiteral("TTarvoDPGerarRetorno"),
    .Preparar =
        [] {
            // The period of use covers 2024, so both the due date 01/03/2024 and the receipt of
            // 15/03/2024 fall inside it.
            InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1}, {"DATAINICIALFATUSU", QDate(2024, 1, 1)},
                                        {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
            InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritório Um"}});
            // INTEGRARRCTOCAIXA is off: this setup inserts no chart of accounts for cash entries,
            // and Estado reads only the receivable and its receipt.
            InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                           {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
            // Removes whatever row the bank may already have, so that the one inserted next is the
            // only one for 748 and its values are known.
            ExecutarSQLDireto(QStringLiteral("delete from BANCO where CODIGOBANCO = 748"));
            InserirLinha("BANCO", {{"CODIGOBANCO", 748}, {"NOMEBANCO", "SICREDI"}, {"POSTOBENEFICIARIO", "0"}});
            InserirLinha("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 748}, {"NUMEROAGENCIA", 123}, {"DIGITOAGENCIA", "45"}});
            // The account has a fine and an interest rate, and the payment comes 14 days after the
            // due date, yet Esperado has 0 for both: the file's line brings 100,00, the bare
            // amount of the title. CODIGOBANCO and NUMEROAGENCIA point to the branch inserted
            // above.
            InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 7}, {"DESCRCAIXACONTA", "Sicredi"}, {"CODIGOBANCO", 748},
                                        {"NUMEROAGENCIA", 123}, {"NUMEROCONTA", 98765}, {"DIGITOCONTA", "1"},
                                        {"TAXAMULTACONTA", "2.00"}, {"TAXAJUROCONTA", "3.00"}, {"TARIFABANCARIA", "1.50"},
                                        {"NUMEROCONVENIO", "1"}, {"CODIGOCEDENTE", "12345"}, {"NUMEROARQREM", 40}});
            InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Ação Ltda"}});
            // Receivable 101 of 100,00, boleto with our-number 24/2 00007.
            InserirContaReceber(1, QStringLiteral("101"), {{"VALORCR", "100.00"}, {"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7},
                                                           {"DATAVCTOCR", QDate(2024, 3, 1)}});
            // The bank's file: header, the liquidation (occurrence 06) of
            // 100,00 on 15/03/2024, trailer; numbered at 395-400.
            const QStringList linhas = {
                linhaRetorno({{1, "02RETORNO01COBRANCA"}, {27, "12345"}, {77, "748"}, {80, "SICREDI"}, {395, "000001"}}),
                linhaRetorno({{1, "1"}, {14, "A"}, {48, "24"}, {50, "2"}, {51, "00007"}, {109, "06"}, {111, "150324"},
                              {254, "0000000010000"}, {395, "000002"}}),
                linhaRetorno({{1, "9"}, {395, "000003"}})};
            QFile f(arquivoRetorno());
            // Stops the setup here; otherwise the batch would run on a missing or stale file and
            // the failure would show up far from its cause.
            if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("retorno não gravado");
            // Latin-1 gives one byte per character, so positions in the line are also byte
            // offsets. Each line, the last included, ends in CR LF: 3 lines of 402 bytes, 1206 in
            // all. Opening with WriteOnly empties an older file, and f closes at the end of the
            // lambda, before the batch reads it.
            f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        },
    .Executar =
        [](TnDesktopLote& d) {
            // UTF-8 because rodarCom decodes values that way, so a folder with accents survives.
            // The variable owns the bytes that constData points to and has to live until rodarCom
            // returns.
            const QByteArray caminho = arquivoRetorno().toUtf8();
            return rodarCom(d, {{"pCodigoEscrit", ""}, {"pCaminhoArquivo", caminho.constData()}, {"pLayout", "7"},
                                {"pImportarTarifa", "0"}, {"pRelatorioProcesso", "1"}});
        },
    .Estado =
        [] {
            // SEQCR is listed so that a title posted twice shows: a second receipt would add
            // another line for 101 and the state would no longer match.
            return Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,#VALORCR,STATUSCR"), QStringLiteral("order by 1")) +
                   Linhas(QStringLiteral("CONTARECEBIDA"),
                          QStringLiteral("NUMERODCTOCR,SEQCR,DATARCTOCR,#VALORRCTOCR,#JURORCTOCR,#MULTARCTOCR,CODIGOCAIXACONTA"),
                          QStringLiteral("order by 1, 2"));
        },
    // The title received once, on the bank's date, into the bank's account.
    .Esperado = {{"101|100|3", "101|1|2024-03-15|100|0|0|7"}},
    // A silent run (no listing offered) says nothing when it posted all it
    // read; one that found every line posted says so of each line.
    .Feito = QString(),
    .Nada = {kNenhumAlterado, QStringLiteral("não foi baixada de novo")},
});

// ------------------------------------------------ invoices cancelled

// Invoice 15 of series A of office 1, of 05/03/2024, with its item, its tax
// line and its open receivable A15.
void notaComConta()
{
    InserirLinha("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1},
                                {"SISTEMANFSE", 0}});
    InserirNota(1, QStringLiteral("A"), 15, {{"CODIGOCLIENTE", 10}});
    // The key of the invoice, shared by its item and its tax line.
    const QVariantMap chave{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 15}};
    // Takes the row's own values by copy and adds the key to them. A key column already given in v
    // would be overwritten, so the rows cannot end up on another invoice.
    auto com = [&chave](QVariantMap v) {
        for (auto i = chave.begin(); i != chave.end(); ++i) v.insert(i.key(), i.value());
        return v;
    };
    InserirLinha("SERVICONOTAITEM", com({{"SEQSERVNOTAITEM", 1}, {"CODIGOSERVICOESCRIT", 3}, {"QTDADESERVNOTAITEM", 1},
                                         {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"}}));
    // The figures agree with each other: 2 per cent of the base 1000.00 is 20.00.
    InserirLinha("SERVICONOTAIMPOSTO", com({{"SEQNOTAIMPOSTO", 1}, {"TIPOIMPOSTO", 1}, {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 1},
                                            {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"}, {"VALORBONIF", "0"},
                                            {"BASEIMPOSTO", "1000.00"}, {"VALORIMPOSTO", "20.00"}, {"ALIQIMPOSTO", "2"}}));
    // SERIENS and NUMERONS tie the receivable to invoice 15; through them it belongs to the
    // invoice and is expected to go with it.
    InserirContaReceber(1, QStringLiteral("A15"), {{"SERIENS", "A"}, {"NUMERONS", 15}, {"VALORCR", "1000.00"}});
}

// The state of both rows below. A table without rows adds nothing to the list, so an empty list
// means that all four queries came back empty. After a cancellation, an item left behind would add
// A|15|1 after the invoice's line, and a receivable left behind would add A15.
QStringList notaEDependentes()
{
    return Linhas(QStringLiteral("SERVICONOTA"), QStringLiteral("SERIENS,NUMERONS,CANCELADANS,#VALORBRUTO,#BASEIRRF"),
                  QStringLiteral("where CODIGOESCRIT = 1 order by 1, 2")) +
           Linhas(QStringLiteral("SERVICONOTAITEM"), QStringLiteral("SERIENS,NUMERONS,SEQSERVNOTAITEM"), QStringLiteral("order by 1, 2, 3")) +
           Linhas(QStringLiteral("SERVICONOTAIMPOSTO"), QStringLiteral("SERIENS,NUMERONS,SEQNOTAIMPOSTO"), QStringLiteral("order by 1, 2, 3")) +
           Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR"), QStringLiteral("order by 1"));
}

// The two operations differ only in the code passed in pOperacao, the expected state and the
// texts. The lambda keeps the pointer operacao, not a copy of its characters, and runs long after
// this function returns, so callers must pass a string literal or another text that lives as long.
TnLinhaLote cancelarOuExcluir(const char* nome, const char* operacao, QStringList esperado, const char* feito,
                              const char* nada)
{
    return {
        .Nome = QString::fromLatin1(nome),
        .Classe = QStringLiteral("TTarvoDPCancelarExcluirNotaFiscal"),
        .Preparar = notaComConta,
        .Executar =
            [operacao](TnDesktopLote& d) {
                // March covers the invoice's date, 05/03/2024. Number and client are left empty,
                // so invoice 15 is reached through office, period and series, not by being named.
                return rodarCom(d, {{"pCodigoEscrit", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"},
                                    {"pSerieNS", "A"}, {"pNumeroNS", ""}, {"pCodigoCliente", ""}, {"pOperacao", operacao}});
            },
        .Estado = notaEDependentes,
        .Esperado = {std::move(esperado)},
        .Feito = QString::fromUtf8(feito),
        .Nada = {QString::fromUtf8(nada)},
    };
}

// Cancelled: the invoice stays, marked and with its values at zero, without
// its item, tax line and receivable.
const TnRegistroLote kCancelarNota(cancelarOuExcluir("CancelarNotaFiscal", "1", {"A|15|1|0|0"}, "1 Nota Fiscal cancelada!",
                                                      "Nenhuma Nota Fiscal foi cancelada!"));
// Deleted: nothing of it stays.
const TnRegistroLote kExcluirNota(cancelarOuExcluir("ExcluirNotaFiscal", "2", {}, "1 Nota Fiscal excluída!",
                                                     "Nenhuma Nota Fiscal foi excluída!"));

// ------------------------------------------------ graphic boletos

// Receivable 700 of client 10 (invoice A-7, 1.234,56 due 10/03/2025)
// without a boleto; account 5 of bank 341 (branch 57, account 12345-7).
void receberSemBoleto()
{
    InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Estab"}, {"INSCRFEDERAL", "12.345.678/0001-90"}});
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Contábil Um Ltda"}});
    // Replaced by its code instead of inserted, as the bank may already have a row.
    SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 341}, {"NOMEBANCO", "Itaú"}});
    InserirLinha("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 341}, {"NUMEROAGENCIA", 57}, {"DIGITOAGENCIA", "3"}});
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 5}, {"DESCRCAIXACONTA", "Conta"}, {"CODIGOBANCO", 341}, {"NUMEROAGENCIA", 57},
                                {"NUMEROCONTA", 12345}, {"DIGITOCONTA", "7"}, {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0},
                                {"TARIFABANCARIA", 0}, {"CODIGOCEDENTE", "12345"}, {"NUMEROCONVENIO", "1234567"}});
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Dez"}, {"ENDERECOCLIENTE", "Rua A"}});
    // The barcode in Esperado is built from these rows: due date, amount, wallet, our-number,
    // branch and account. Changing the due date, the value or account 5 therefore means a new
    // expected barcode. The row's clock, 20/02/2025, stands between the issue and the due date.
    InserirContaReceber(1, QStringLiteral("700"), {{"SERIENS", "A"}, {"NUMERONS", 7}, {"DATAEMISSAOCR", QDate(2025, 2, 1)},
                                                    {"DATAVCTOCR", QDate(2025, 3, 10)}, {"VALORCR", "1234.56"}});
}

// The graphic boleto report of receivable 700 on account 5, wallet 109,
// from our-number 12345678, as its button runs it: each print is an issue
// of the boleto, counted on the receivable (EMISSOESBOLETO); the
// our-number and the barcode stay those of the first print.
const TnRegistroLote kBoletoGrafico({
    .Nome = QStringLiteral("BoletoGrafico"),
    .Classe = QStringLiteral("TTarvoDPGerarBoletoGrafico"),
    .PorProjeto = QStringLiteral("cada impressão do boleto é uma emissão, contada na conta a receber; o nosso número e o "
                                 "código de barras ficam os da primeira"),
    .Ambiente = [] { SetRelogio([] { return QDateTime(QDate(2025, 2, 20), QTime(9, 0)); }); },
    .Depois = [] { SetRelogio(nullptr); },
    .Preparar = receberSemBoleto,
    .Executar =
        [](TnDesktopLote&) {
            // The report is created anew on each run and the desktop's object is not used, so a
            // second print knows of the first only through the database.
            TnrwBoletoGrafico rel(QStringLiteral("TTarvoDPGerarBoletoGrafico"));
            for (auto [n, v] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pCodigoCaixaConta", "5"},
                                std::pair{"pFiltroCliente", "0"}, std::pair{"pNossoNumero", "12345678"},
                                std::pair{"pBancoValidar", "341"}, std::pair{"pBoletoPreImpresso", "1"},
                                std::pair{"pCarteira", "109"}})
                rel.SetParam(QString::fromLatin1(n), QString::fromLatin1(v));
            // Stays empty when the process ends without an exception.
            QString falha;
            try {
                // An exception becomes part of the returned text instead of leaving the lambda, so
                // a failed print is reported beside its messages and its count of boletos.
                rel.ExecutarProcesso();
            } catch (const std::exception& e) {
                falha = nTextoErro(e);
            }
            // The dataset may not exist, for instance when the process stopped early; that counts
            // as 0 boletos.
            const int boletos = rel.DataSetProcesso(QStringLiteral("cdsInformBoleto"))
                                    ? rel.DataSetProcesso(QStringLiteral("cdsInformBoleto"))->RecordCount()
                                    : 0;
            // The failure text is added even when empty, so a clean run without messages gives " |
            // 1 boleto(s)". Feito can therefore match only as a part of this text, not as the
            // whole.
            return (rel.ListaMensagem().TodosTextos() << falha << QStringLiteral("%1 boleto(s)").arg(boletos))
                .join(QStringLiteral(" | "));
        },
    .Estado =
        [] {
            return Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,NOSSONUMERO,CODIGOCAIXACONTA,CODIGOBARRA,EMISSOESBOLETO"),
                          QStringLiteral("order by 1"));
        },
    // The first print and the second (or two at once): one our-number, one
    // barcode, the issues counted.
    .Esperado = {{"700|12345678|5|34191101600001234561091234567800057123457000|1"},
                 {"700|12345678|5|34191101600001234561091234567800057123457000|2"}},
    .Feito = QStringLiteral("1 boleto(s)"),
});


// ------------------------------------------------ bank remittance

namespace {

// The user at the remittance's questions: a boleto already issued keeps its
// our-number ("Não Todos"), and the listing is not printed ("Não").
class TDialogosRemessa : public TnDialogos {
public:
    // Answers with the index of the chosen button in botoes.
    int MessageDlg(const QString&, TnMsgDlgType, const QStringList& botoes) override
    {
        for (const char* b : {"Não Todos", "Não"})
            if (const qsizetype i = botoes.indexOf(QString::fromUtf8(b)); i >= 0) return int(i);
        // A question with neither button gets its first one, so a plain OK box is simply closed.
        return 0;
    }
    void ShowMessage(const QString&) override {}
    // Returns false and leaves the text untouched, as a user who cancels.
    bool SolicitarDado(const QString&, const QString&, QString&) override { return false; }
    int EscolherItem(const QString&, const QStringList&) override { return -1; }
};

// One object, built on the first call and kept until the program ends. The pointer given to
// SetDialogos stays valid, and Depois can recognise it by its address.
TDialogosRemessa& dialogosRemessa()
{
    static TDialogosRemessa d;
    return d;
}

} // namespace

// Office 1 collects through cash account 7 (Sicredi, beneficiary 12345,
// file 40 the last sent); client 10 owes receivables 101 (300,00) and 102
// (150,00), neither with a boleto yet.
void receberParaRemessa()
{
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1},
                                {"DATAINICIALFATUSU", QDate(2024, 1, 1)}, {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
    // State SC and municipality 4205 are the pair of the MUNICIPIO row inserted below, which the
    // client uses as well.
    InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Escritório Um Ltda"}, {"TIPOINSCR", 1},
                           {"INSCRFEDERAL", "12.345.678/0001-95"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}});
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
    SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 748}, {"NOMEBANCO", "SICREDI"}, {"POSTOBENEFICIARIO", "0"}});
    InserirLinha("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 748}, {"NUMEROAGENCIA", 123}, {"DIGITOAGENCIA", "45"}});
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}, {"NOMEMUNIC", "Florianópolis"}, {"CODIGOMUNICIPIO", 100}});
    // NUMEROARQREM starts at 40, so the first remittance leaves 41 and a second one 42, the two
    // states accepted in Esperado.
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 7}, {"DESCRCAIXACONTA", "Cobrança"}, {"CODIGOBANCO", 748},
                                {"NUMEROAGENCIA", 123}, {"NUMEROCONTA", 98765}, {"DIGITOCONTA", "1"}, {"TAXAMULTACONTA", "2.00"},
                                {"TAXAJUROCONTA", "3.00"}, {"TARIFABANCARIA", "1.50"}, {"NUMEROCONVENIO", "1"},
                                {"CODIGOCEDENTE", "12345"}, {"NUMEROARQREM", 40}});
    // The client has a registration number and a full address here, which the bank return's setup
    // does without.
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Ação Ltda"}, {"TIPOINSCR", 1},
                             {"INSCRFEDERAL", "98.765.432/0001-10"}, {"LOGRADCLIENTE", "Rua"}, {"ENDERECOCLIENTE", "das Flores"},
                             {"NUMENDERCLIENTE", "12"}, {"BAIRROENDERCLIENTE", "Centro"}, {"CEPENDERCLIENTE", "88000-100"},
                             {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}});
    // No NOSSONUMERO or CODIGOCAIXACONTA is given, so both in the final state come from the
    // remittance: 101 gets 7 and 102 gets 8, on account 7.
    for (const auto& [dcto, valor] : {std::pair{"101", "300.00"}, std::pair{"102", "150.00"}})
        InserirLinha("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 10},
                                      {"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 3, 1)}, {"VALORCR", valor},
                                      {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                                      {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}});
}

// The Sicredi remittance of account 7 with the office issuing the boletos
// from our-number 7, as the user fills its panel; each desktop writes into a
// folder of its own.
const TnRegistroLote kRemessa({
    .Nome = QStringLiteral("GerarRemessa"),
    .Classe = QStringLiteral("TTarvoDPGerarRemessa"),
    .PorProjeto = QStringLiteral("cada execução é uma remessa nova ao banco, com o número de arquivo seguinte da conta; os "
                                 "títulos que já têm boleto mantêm o seu nosso número"),
    .Ambiente =
        [] {
            // A fixed time keeps the run from depending on the day the tests are executed.
            SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
            SetDialogos(&dialogosRemessa());
        },
    .Depois =
        [] {
            // The dialogs are taken away only if they are still the ones set by Ambiente; others
            // installed meanwhile are left in place. The clock is reset in either case.
            if (&Dialogos() == &dialogosRemessa()) SetDialogos(nullptr);
            SetRelogio(nullptr);
        },
    .Preparar = receberParaRemessa,
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            // The layout goes in first and DepoisConfigurar runs right after it, before the other
            // parameters. Whatever that step does to them, the values set below come later and are
            // the ones that stand.
            dp.Param(QStringLiteral("pLayout")).SetValue(QStringLiteral("7"));
            dp.DepoisConfigurar(nullptr);
            // The desktop's number separates desktops of one process, and the process id separates
            // processes: desktop 1 of process 4321 writes into remessa_1_4321.
            const QString pasta = PastaArquivos() + QStringLiteral("/remessa_%1_%2").arg(d.Numero).arg(QCoreApplication::applicationPid());
            // A process id can come round again, so a folder of the same name left by an earlier
            // run is removed with its files before being created empty.
            QDir(pasta).removeRecursively();
            QDir().mkpath(pasta);
            for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pContaCaixa", "7"},
                                              std::pair{"pEmissaoBoleto", "1"}, std::pair{"pNossoNumero", "7"},
                                              std::pair{"pTipoCobranca", "1"}, std::pair{"pEspecieTitulo", "A"},
                                              std::pair{"pProtesto", "1"}, std::pair{"pProtestoDias", "5"},
                                              std::pair{"pAceite", "0"}})
                dp.Param(QString::fromLatin1(nome)).SetValue(QString::fromLatin1(valor));
            // The path is handed over as a QString, apart from the loop above, whose Latin-1
            // conversion is meant for plain literals.
            dp.Param(QStringLiteral("pCaminhoPastaDestino")).SetValue(pasta);
            dp.Param(QStringLiteral("pCaminhoArquivo")).SetValue(pasta + QStringLiteral("/escolhido.rem"));
            return Rodar(dp);
        },
    .Estado =
        [] {
            // File number and issues are read together because they move differently: a second run
            // takes the account to 42 while each title keeps its our-number and an EMISSOESBOLETO
            // of 1. A title numbered or issued again would match neither expected state.
            return Linhas(QStringLiteral("CAIXACONTA"), QStringLiteral("CODIGOCAIXACONTA,NUMEROARQREM"), QStringLiteral("order by 1")) +
                   Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,NOSSONUMERO,CODIGOCAIXACONTA,EMISSOESBOLETO"),
                          QStringLiteral("order by 1"));
        },
    // One remittance (file 41) or two (41 and 42): the our-numbers 7 and 8
    // given once, each boleto issued once.
    .Esperado = {{"7|41", "101|7|7|1", "102|8|7|1"}, {"7|42", "101|7|7|1", "102|8|7|1"}},
    .Feito = QStringLiteral("Concluído!"),
});

} // namespace lotes_receber
