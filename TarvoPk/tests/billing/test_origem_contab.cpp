// Accounting origin of billing, receivables and receipts: the office checks,
// the entries of an invoice, a receivable and a receipt, the selection of the
// documents, the skipped documents and counted problems, the contract
// cost-centre errors and shares, the complement's macros, and the preview
// and integration of what the origin generated.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "billing/TarvoOrigemContab_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include <QSqlQuery>
#include <memory>

namespace {

using apoio_faturamento::InserirContaReceber;
using apoio_faturamento::InserirNota;

// "D 31201 100.00" / "C 31101 1000.00" per entry, in order.
QStringList EntradasOrigem(const TGrupoLancamento& g)
{
    // A nonzero ContaCredito marks a credit; otherwise the text shows ContaDebito. The list is not
    // sorted, so a comparison with it also pins the order in which the origin adds its entries.
    QStringList r;
    for (const TnLancamentoContab& l : g.Itens())
        r << (l.ContaCredito != 0 ? QStringLiteral("C %1 %2").arg(l.ContaCredito).arg(l.Valor.toString(2))
                                  : QStringLiteral("D %1 %2").arg(l.ContaDebito).arg(l.Valor.toString(2)));
    return r;
}

// Fixture with one complete accounting setup for office 1. SetUp stores the configuration, each
// test adds its documents, Rodar runs the generation, and the test reads the entries from the
// returned origin and the messages from msgs. The amounts and accounts expected below all depend
// on the rows stored here, so a change in SetUp can move many results.
class OrigemContabTeste : public TnTesteBanco {
protected:
    // Shared by all runs of one test. A value set before one Rodar still applies to the next, so a
    // test that narrows the selection has to reset the parameter itself.
    TnpqPowerParam params;
    TnMsgTree msgs;
    TnClientDataSet erros;
    // Replaced by each Rodar. A reference returned by an earlier call dangles after the next one,
    // so read its entries first.
    std::unique_ptr<TTarvoOrigemContab> origem;

    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // With the clock fixed at 20 June 2024, Date() is predictable and the [COMPET] macro can
        // be compared with 06/2024.
        SetRelogio([] { return QDateTime(QDate(2024, 6, 20), QTime(9, 0)); });
        // Declared without a value, so the selection starts with no filter by document, series or
        // number.
        for (const char* p : {"pCodigoEscrit", "pDestino", "pNumeroDcto", "pSerieNS", "pNumeroNS", "pCodigoCabecalho",
                              "pValidarJaExiste", "pCaminhoArquivo"})
            params.AddParam(QString::fromLatin1(p), TnTipoParam::String);
        // The period is March 2024. InserirNota dates its invoices 05/03/2024 unless told
        // otherwise, and Recebimento uses 10/03/2024, so both fall inside it.
        params.AddParam(QStringLiteral("pDataInicial"), TnTipoParam::Date).SetAsDate(QDate(2024, 3, 1));
        params.AddParam(QStringLiteral("pDataFinal"), TnTipoParam::Date).SetAsDate(QDate(2024, 3, 31));
        params.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        params.Param(QStringLiteral("pDestino")).SetAsString(QStringLiteral("3"));
        // The origin writes the cost-centre errors into this dataset through CdsErroRateio, so the
        // fields must exist before a run. Erros() reads back the three codes only.
        erros.AddField(QStringLiteral("CodigoCliente"), TnFieldType::Integer);
        erros.AddField(QStringLiteral("NomeCliente"), TnFieldType::String, 100);
        erros.AddField(QStringLiteral("CodigoServico"), TnFieldType::Integer);
        erros.AddField(QStringLiteral("NomeServico"), TnFieldType::String, 100);
        erros.AddField(QStringLiteral("CodigoErroRateio"), TnFieldType::Integer);
        erros.CreateDataSet();

        // The office posts to company 3, establishment 4. The chart of accounts below is that of
        // company 3, and the integration test looks for this same pair in LCTOCTB.
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 4}});
        // CONTABILIZA '1' lets the origin generate; the tests switch it to '0' (warning and abort)
        // and '2' (silent, no entries). IRRF and CSLL both point to table 4, while PIS gets no
        // table, which the zero-tax test relies on.
        InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                       {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"CONTABILIZA", "1"},
                                       {"CODIGOHISTCTBCLIENTE", 10}, {"COMPLHISTCTBCLIENTE", "NF [NUMNOT] - [NOMCLI]."},
                                       {"CODIGOHISTCTBCLIENTERECEB", 11}, {"COMPLHISTCTBCLIENTERECEB", "Rec [NUMNOT]."},
                                       {"CODIGOTABCTBFINIRRF", 4}, {"CODIGOTABCTBFINCSLL", 4}});
        QVariantMap cfg{{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"UTILCENTROCUSTO", "0"}};
        // These settings all get the value 1. No expected entry uses account 1: the accounts
        // compared in the tests come from TABELACTBFIN or are the client's own.
        for (const char* c : {"CONTAMULTACRED", "CODIGOHISTMULTACRED", "CONTAJUROSCRED", "CODIGOHISTJUROCRED",
                              "CONTADESCONTOCRED", "CODIGOHISTDESCONTOCRED", "CONTATARIFACRED", "CODIGOHISTTARIFACRED",
                              "CODIGOHISTCRED", "CODIGOHISTCONTCRED", "CONTAMULTADEB", "CODIGOHISTMULTADEB", "CONTAJUROSDEB",
                              "CODIGOHISTJURODEB", "CONTADESCONTODEB", "CODIGOHISTDESCONTODEB", "CONTATARIFADEB",
                              "CODIGOHISTTARIFADEB", "CODIGOHISTDEB", "CODIGOHISTCONTDEB"})
            cfg.insert(QString::fromLatin1(c), 1);
        InserirLinha("DOVRACFGFINANCEIRO", cfg);
        Pessoa(12, 500, "Cliente Um Ltda");
        // Group account 112 is the parent under which the client's account is opened during a run.
        // Without this row the origin leaves out the client's side without a message.
        InserirLinha("CFGPLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CODIGOGRUPESSOA", 112}});
        InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 112}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "1.1.2"},
                                    {"DESCRCONTA", "Clientes"}});
        InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 900000}, {"TIPOCONTA", 2}, {"DESCRCONTA", "Última"}});
        InserirLinha("HISTORICOCTB", {{"CODIGOHISTCTB", 20}, {"DESCRHISTCTB", "Receita de serviços [NUMNOT]"}});
        // The third argument decides the side of an invoice item: 1 is credited, -1 is debited,
        // and -2 produces no entry at all.
        Servico(1, "Honorários", 1);
        Servico(2, "Desconto", -1);
        Servico(3, "Troco", -2);
        Servico(8, "Consultoria", 1);
        // The history code is 20 plus the table code, so tables 1 to 9 use histories 21 to 29,
        // while the only stored history is 20. The template is the text that ends up in
        // Complemento.
        Tabela(1, 31101, "Receita [NUMNOT] [NOMSER].");
        Tabela(2, 31201, "Desconto [NUMNOT].");
        Tabela(3, 11101, "Caixa [NUMNOT] [OBSERV].");
        Tabela(4, 11501, "IRRF NF [NUMNOT].");
        Tabela(5, 31301, "Receita avulsa [NUMNOT].");
        Tabela(6, 41101, "Tarifa [NUMNOT].");
        Tabela(7, 31401, "Multa [NUMNOT].");
        Tabela(8, 31402, "Juros [NUMNOT].");
        Tabela(9, 31501, "Desconto concedido [OBSERV].");
        // Services 1 and 2 alone are linked to a table. Service 3 can stay unlinked because type
        // -2 makes no entry; service 8 is of type 1, so its missing link causes the invoice to be
        // skipped.
        for (int s : {1, 2}) InserirLinha("SERVICOESCRITCTB", {{"CODIGOESCRIT", 1}, {"CODIGOSERVICOESCRIT", s},
                                                              {"CODIGOTABCTBFINVISTA", s}, {"CODIGOTABCTBFINPRAZO", s}});
        // Cash account 1 uses table 3 (account 11101) for both debit and credit. Cash account 2
        // has no link, and the receipt tests use it for that reason.
        InserirLinha("TABELACTBFINCAIXACONTA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXACONTA", 1}, {"CODIGOTABCTBFINDEB", 3},
                                                {"CODIGOTABCTBFINCRED", 3}});
        // Plan accounts lead to tables: 700 revenue, 710 fee, 720 fine, 730 interest, 740
        // discount. Plan account 799 is left unlinked for the skipped receivable.
        for (auto [tabela, plano] : {std::pair{5, 700}, std::pair{6, 710}, std::pair{7, 720}, std::pair{8, 730}, std::pair{9, 740}})
            InserirLinha("TABELACTBFINCAIXAPLANO", {{"CODIGOESCRIT", 1}, {"CODIGOTABCTBFIN", tabela}, {"CODIGOCAIXAPLANO", plano}});
    }
    void TearDown() override
    {
        // The origin is freed before the base class tears down the database. The clock is then
        // restored, or the fixed date would stay in force for tests run afterwards.
        origem.reset();
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }

    // Passing 0 as `pessoa` leaves out the PESSOA row and gives a client without a registered
    // person, the case that aborts a run. Each client gets the same INSCFEDERAL, so that value
    // cannot tell two clients apart.
    static void Pessoa(int cliente, int pessoa, const char* nome)
    {
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", cliente}, {"CODIGOPESSOA", pessoa}, {"NOME", nome},
                                          {"INSCFEDERAL", "11.222.333/0001-81"}});
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", cliente}, {"RAZAOSOCIALCLIENTE", nome}});
        if (pessoa != 0) InserirLinha("PESSOA", {{"CODIGOPESSOA", pessoa}, {"NOMEPESSOA", nome}});
    }
    static void Servico(int codigo, const char* nome, int tipo)
    {
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", nome}, {"VALORSERVICOESCRIT", "0"},
                                       {"TIPOSERVICO", tipo}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                                       {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    }
    static void Tabela(int codigo, qint64 conta, const char* modelo)
    {
        InserirLinha("TABELACTBFIN", {{"CODIGOESCRIT", 1}, {"CODIGOTABCTBFIN", codigo}, {"DESCRTABCTBFIN", "Tabela"},
                                      {"CODIGOHISTCTB", 20 + codigo}, {"COMPLHISTCTB", modelo}, {"CONTACTB", conta}});
    }
    // The quantity is 1, so the unit value and the total are the same.
    static void Item(const QString& serie, int numero, int seq, int servico, const char* valor)
    {
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", serie}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", seq},
                                         {"CODIGOSERVICOESCRIT", servico}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", valor}, {"VALORTOTALSERVNOTAITEM", valor}});
    }
    // Invoice A15 on credit of client 12: 1,000.00 (type 1), 100.00 (type
    // -1), 50.00 (type -2), IRRF 12.75, net 837.25.
    static void NotaA15(const QVariantMap& extra = {})
    {
        // The net is 1,000.00 - 100.00 - 50.00 - 12.75 = 837.25. The 50.00 of type -2 makes no
        // entry, so the client is debited 837.25 + 50.00 = 887.25, not the net.
        QVariantMap v{{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}, {"VALORLIQUIDO", "837.25"}, {"VALORIRRF", "12.75"},
                      {"OBSERVNOTA", "Março"}};
        // Inserting an existing key replaces its value, so `extra` can override a default as well
        // as add a column. A test that changes a tax must also pass a matching VALORLIQUIDO.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirNota(1, QStringLiteral("A"), 15, v);
        Item(QStringLiteral("A"), 15, 1, 1, "1000.00");
        Item(QStringLiteral("A"), 15, 2, 2, "100.00");
        Item(QStringLiteral("A"), 15, 3, 3, "50.00");
    }
    // A receipt of document `doc` (receivable of client 12) in settlement `acerto`.
    static void Recebimento(const QString& doc, int acerto, const QVariantMap& valores)
    {
        // The receivable is created only when missing, so a test can insert it beforehand for
        // another client. Its invoice Z99 keeps it out of the receivables pass, which takes only
        // those of no invoice; otherwise it would add entries of its own.
        if (Contar("CONTARECEBER", QStringLiteral("NUMERODCTOCR = ?"), {doc}) == 0)
            InserirContaReceber(1, doc, {{"CODIGOCLIENTE", 12}, {"SERIENS", "Z"}, {"NUMERONS", 99}});
        // Defaults describe a receipt on the linked cash account 1, with a plan account for each
        // component. The components themselves come from `valores`, which overrides any default,
        // such as the cash account.
        QVariantMap v{{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", doc}, {"SEQCR", 1}, {"DATARCTOCR", QDate(2024, 3, 10)},
                      {"CODIGOCAIXACONTA", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 10), QTime(8, 0))},
                      {"ORIGEMDADO", 1}, {"CODIGOCAIXAPLANOTARIFA", 710}, {"CODIGOCAIXAPLANOCRMULTA", 720},
                      {"CODIGOCAIXAPLANOCRJURO", 730}, {"CODIGOCAIXAPLANOCRDCTO", 740}, {"OBSERVRCTO", "Obs"}};
        for (auto it = valores.begin(); it != valores.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("CONTARECEBIDA", v);
        // The settlement code comes back in the entries as CodigoCabecalho, and the tests use it
        // to tell receipts apart.
        InserirLinha("DOVRAACERTOCXFINCR", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"NUMERODCTOCR", doc}, {"SEQCR", 1}});
    }

    // Runs one generation. In `gerar`, 0 stands for invoices, 1 for receivables and 2 for
    // receipts; an empty list only prepares the origin. Without a destination the entries stay in
    // memory and no link rows are stored, so the same documents can be generated again.
    TTarvoOrigemContab& Rodar(std::initializer_list<int> gerar = {0, 1, 2}, TnDestinoContab* destino = nullptr,
                              TnDMPowerParam* processo = nullptr)
    {
        // A new origin for each run, so no entries or abort state carry over from the previous
        // one.
        origem = std::make_unique<TTarvoOrigemContab>();
        origem->CdsErroRateio = &erros;
        origem->Mensagem = &msgs;
        origem->Processo = processo;
        for (int g : gerar) {
            if (g == 0) origem->ContabilizaFaturamento = true;
            if (g == 1) origem->ContabilizaContasReceber = true;
            if (g == 2) origem->ContabilizaRecebimentos = true;
        }
        // Messages are cleared per run, so a test sees those of its last Rodar only. The error
        // dataset is not cleared here: the contract test, which expects just the current errors
        // after each run, depends on the origin emptying it.
        msgs.Limpar();
        // The manager lives for this call only. The origin belongs to the fixture and outlives it,
        // which keeps the returned reference valid.
        TnGerente gerente;
        gerente.Origem = origem.get();
        gerente.Destino = destino;
        gerente.Parametros = &params;
        gerente.Gerar();
        return *origem;
    }
    // One "client/service/error" text per row, in dataset order: "12/1/0" is client 12, service 1,
    // error code 0.
    QStringList Erros()
    {
        QStringList r;
        for (erros.First(); !erros.Eof(); erros.Next())
            r << QStringLiteral("%1/%2/%3").arg(erros.FieldByName(QStringLiteral("CodigoCliente"))->AsInteger())
                     .arg(erros.FieldByName(QStringLiteral("CodigoServico"))->AsInteger())
                     .arg(erros.FieldByName(QStringLiteral("CodigoErroRateio"))->AsInteger());
        return r;
    }
    // Call this after Rodar, since the account is normally created by the run; before that the
    // query finds no row and the result is 0. It does not filter by TIPOPESSOA, so it suits only
    // tests where person 500 has a single account in company 3.
    static qint64 ContaDoCliente()
    {
        return Valor("select CONTACTB from PLANOESPEC where CODIGOEMPRESA = 3 and CODIGOPESSOA = 500").toLongLong();
    }
};

} // namespace

// The changes add up, as no case undoes the one before. In the second case the company is still
// null and yet only the CONTABILIZA message appears, so this also pins the order of the checks:
// the office settings come before the company. Reordering the cases would hide that.
TEST_F(OrigemContabTeste, EscritorioComProblemasNaoGeraNada)
{
    NotaA15();
    struct Caso { const char* sql; const char* mensagem; };
    const Caso casos[] = {
        {"update ESCRITORIO set CODIGOEMPRESA = null",
         "Não foi possível gerar a contabilização pois não existe empresa configurada neste escritório."},
        {"update CFGESCRITORIO set CONTABILIZA = '0'", "Verifique o campo contabilizar nas configurações deste escritório."},
        {"delete from CFGESCRITORIO", "Favor realizar as configurações deste escritório."},
    };
    for (const Caso& c : casos) {
        ExecutarOutroDesktop(QString::fromLatin1(c.sql));
        TTarvoOrigemContab& o = Rodar();
        // The invoice is valid, so zero entries can come only from the failed check.
        EXPECT_EQ(o.Lancamentos.Count(), 0) << c.mensagem;
        EXPECT_TRUE(o.Abortado);
        EXPECT_EQ(msgs.Textos(ntMsgAviso), QStringList({QString::fromUtf8(c.mensagem)}));
        EXPECT_EQ(msgs.Count(), 1);
    }
}

// With CONTABILIZA '2' the same invoice gives no entries, as with '0', but it is not treated as a
// problem: no message and no abort.
TEST_F(OrigemContabTeste, RegimeDeCaixaNaoGeraNemAvisa)
{
    NotaA15();
    ExecutarOutroDesktop(QStringLiteral("update CFGESCRITORIO set CONTABILIZA = '2'"));
    TTarvoOrigemContab& o = Rodar();
    EXPECT_EQ(o.Lancamentos.Count(), 0);
    EXPECT_EQ(msgs.Count(), 0);
    EXPECT_FALSE(o.Abortado);
}

TEST_F(OrigemContabTeste, NotaAPrazoEmPartidasEPrevia)
{
    NotaA15();
    TTarvoOrigemContab& o = Rodar({0});
    const qint64 cliente = ContaDoCliente();
    ASSERT_NE(cliente, 0);
    // Items come first in their sequence, then the taxes, then the client. The debits 100.00 +
    // 12.75 + 887.25 equal the credit of 1,000.00.
    EXPECT_EQ(EntradasOrigem(o.Lancamentos),
              QStringList({"C 31101 1000.00", "D 31201 100.00", "D 11501 12.75", QStringLiteral("D %1 887.25").arg(cliente)}));
    const auto& itens = o.Lancamentos.Itens();
    // These fields are the same on all the entries of an invoice, including those of revenue and
    // tax. Chave is the issue date followed by FT.
    for (const TnLancamentoContab& l : itens) {
        EXPECT_EQ(l.CodigoOrigem, QStringLiteral("FN"));
        EXPECT_EQ(l.Chave, QStringLiteral("05/03/2024FT"));
        EXPECT_EQ(l.SerieNS, QStringLiteral("A"));
        EXPECT_EQ(l.NumeroNS, 15);
        EXPECT_EQ(l.InscrFederal, QStringLiteral("11.222.333/0001-81"));
        EXPECT_TRUE(l.Rateio.isEmpty());
    }
    // The client's entry comes last and is marked by TipoLancamento 1. Its history and template
    // come from CFGESCRITORIO, not from a table.
    EXPECT_EQ(itens[3].TipoLancamento, 1);
    EXPECT_EQ(itens[3].LadoPessoa, 1);
    EXPECT_EQ(itens[3].Historico, 10);
    // The stored template is "NF [NUMNOT] - [NOMCLI]." and the result has no full stop, because
    // the last character of a template is cut off.
    EXPECT_EQ(itens[3].Complemento, QStringLiteral("NF 15 - Cliente Um Ltda"));
    EXPECT_EQ(itens[0].Complemento, QStringLiteral("Receita 15 Honorários"));
    EXPECT_EQ(itens[2].Complemento, QStringLiteral("IRRF NF 15"));
    EXPECT_EQ(msgs.Count(), 0);

    // The invoice can be generated again because the first run had no destination and so left no
    // row in SERVICONOTACTB.
    TnDestinoContabPrevia previa(&msgs);
    Rodar({0}, &previa);
    EXPECT_EQ(msgs.Count(), 0);
    EXPECT_EQ(Decimal::fromVariant(Valor("select sum(VALORLCTOCTB) from DOVRALCTOCTB where CONTACTBDEB is not null"), 2),
              D("1000.00"));
    EXPECT_EQ(Decimal::fromVariant(Valor("select sum(VALORLCTOCTB) from DOVRALCTOCTB where CONTACTBCRED is not null"), 2),
              D("1000.00"));
    // Four entries become three rows while debits and credits each still total 1,000.00. This fits
    // the credit being split over the three debits, with 100.00, 12.75 and 887.25 in rows that
    // carry both accounts.
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 3);
    EXPECT_EQ(Contar("SERVICONOTACTB", "CODIGOESCRIT = 1 and SERIENS = 'A' and NUMERONS = 15"), 3);

    // A second run leaves the linked invoice out.
    TTarvoOrigemContab& outra = Rodar({0}, &previa);
    EXPECT_EQ(outra.Lancamentos.Count(), 0);
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 3);
    // The client's account opened by the first run is reused by the next two, not created again.
    EXPECT_EQ(Contar("PLANOESPEC", "CODIGOPESSOA = 500"), 1);
}

TEST_F(OrigemContabTeste, ContaContabilDe64Bits)
{
    // 12345678901 is above 2147483647, the largest signed 32-bit value, so the account would be
    // corrupted if any step between the table and the entry narrowed it.
    ExecutarOutroDesktop(QStringLiteral("update TABELACTBFIN set CONTACTB = 12345678901 where CODIGOTABCTBFIN = 1"));
    NotaA15();
    TTarvoOrigemContab& o = Rodar({0});
    ASSERT_GE(o.Lancamentos.Count(), 1);
    EXPECT_EQ(o.Lancamentos.Itens()[0].ContaCredito, 12345678901LL);
}

TEST_F(OrigemContabTeste, SelecaoDosDocumentos)
{
    // The documents differ in one trait each. B1 is on credit and B2 is cash; B3 is cancelled, B4
    // already linked, and B5 issued one day after the period ends.
    InserirNota(1, QStringLiteral("B"), 1, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}, {"VALORLIQUIDO", "10.00"}});
    Item(QStringLiteral("B"), 1, 1, 1, "10.00");
    InserirNota(1, QStringLiteral("B"), 2, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 1}, {"CODIGOCAIXACONTA", 1}, {"VALORLIQUIDO", "20.00"}});
    Item(QStringLiteral("B"), 2, 1, 1, "20.00");
    InserirNota(1, QStringLiteral("B"), 3, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}, {"CANCELADANS", "1"}, {"VALORLIQUIDO", "30.00"}});
    Item(QStringLiteral("B"), 3, 1, 1, "30.00");
    InserirNota(1, QStringLiteral("B"), 4, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}, {"VALORLIQUIDO", "40.00"}});
    Item(QStringLiteral("B"), 4, 1, 1, "40.00");
    InserirLinha("SERVICONOTACTB", {{"CODIGOESCRIT", 1}, {"SERIENS", "B"}, {"NUMERONS", 4}, {"DOVRACHAVELCTOCTB", 1}});
    InserirNota(1, QStringLiteral("B"), 5, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}, {"VALORLIQUIDO", "50.00"},
                                             {"DATAEMISSAONS", QDate(2024, 4, 1)}});
    Item(QStringLiteral("B"), 5, 1, 1, "50.00");
    InserirContaReceber(1, QStringLiteral("R1"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 700}, {"VALORCR", "60.00"}});
    InserirContaReceber(1, QStringLiteral("R2"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 700}, {"VALORCR", "70.00"}});
    InserirLinha("CONTARECEBERCTB", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "R2"}, {"DOVRACHAVELCTOCTB", 2}});
    // R3 belongs to invoice B1, so the receivables pass must leave it out, or the same sale would
    // be posted twice.
    InserirContaReceber(1, QStringLiteral("R3"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 700}, {"VALORCR", "80.00"},
                                                   {"SERIENS", "B"}, {"NUMERONS", 1}});
    Recebimento(QStringLiteral("R9"), 9, {{"VALORRCTOCR", "90.00"}});
    // Settlement 9 is already linked, yet it is still selected until pValidarJaExiste is set.
    // Linked invoices and receivables are left out even without that parameter.
    InserirLinha("DOVRAACERTOCTB", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 9}, {"DOVRACHAVELCTOCTB", 3}});

    // Reduces the entries to one label per document in order of first appearance, so the
    // comparison shows which documents were chosen and in what order, whatever number of entries
    // each one has.
    auto documentos = [](const TGrupoLancamento& g) {
        QStringList r;
        for (const TnLancamentoContab& l : g.Itens()) {
            const QString d = l.TipoGeracao == gcFaturamento ? l.SerieNS + QString::number(l.NumeroNS)
                              : l.TipoGeracao == gcContaReceber ? l.NumeroDcto
                                                                : QStringLiteral("AC%1").arg(l.CodigoCabecalho);
            if (!r.contains(d)) r << d;
        }
        return r;
    };
    // Cash invoices first, then those on credit; receivables of no invoice
    // and not linked; the receipt of a linked settlement.
    EXPECT_EQ(documentos(Rodar().Lancamentos), QStringList({"B2", "B1", "R1", "AC9"}));
    // With the value "1" the linked settlement is no longer returned. The parameter is emptied
    // again below, because it would stay in force for the later runs.
    params.Param(QStringLiteral("pValidarJaExiste")).SetAsString(QStringLiteral("1"));
    EXPECT_EQ(documentos(Rodar({2}).Lancamentos), QStringList());
    params.Param(QStringLiteral("pValidarJaExiste")).SetAsString(QString());
    params.Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("B"));
    params.Param(QStringLiteral("pNumeroNS")).SetAsString(QStringLiteral("1"));
    EXPECT_EQ(documentos(Rodar({0}).Lancamentos), QStringList({"B1"}));
    params.Param(QStringLiteral("pNumeroNS")).SetAsString(QStringLiteral("2"));
    EXPECT_EQ(documentos(Rodar({0}).Lancamentos), QStringList({"B2"}));
    // The quote and the SQL after it have to be compared as plain text, which matches no document.
    // If the value were pasted into the statement, the table could be dropped.
    params.Param(QStringLiteral("pNumeroDcto")).SetAsString(QStringLiteral("R1'; drop table CONTARECEBER; --"));
    EXPECT_EQ(documentos(Rodar({1}).Lancamentos), QStringList());
    // R1, R2, R3 and the R9 created by Recebimento are still there.
    EXPECT_EQ(Contar("CONTARECEBER"), 4);
}

// One unlinked item drops the whole invoice, including its linked items, since posting the rest
// would leave it incomplete. The run itself is not aborted.
TEST_F(OrigemContabTeste, NotaComServicoSemVinculoIgnorada)
{
    NotaA15();
    Item(QStringLiteral("A"), 15, 4, 8, "10.00");
    Item(QStringLiteral("A"), 15, 5, 8, "20.00");
    TTarvoOrigemContab& o = Rodar({0});
    EXPECT_EQ(o.Lancamentos.Count(), 0);
    const QString m = QStringLiteral("Registro de nota fiscal A15 foi ignorado. Não possui vinculo do serviço 8 com a tabela contábil.");
    // There is one warning per unlinked item, not per service, so two items of service 8 give the
    // same text twice.
    EXPECT_EQ(msgs.Textos(ntMsgAviso), QStringList({m, m}));
    EXPECT_FALSE(o.Abortado);
}

TEST_F(OrigemContabTeste, ImpostoZeroOuSemTabelaNaoGeraLancamento)
{
    // CSLL has a table but 0.00; PIS has a value but no table.
    NotaA15({{"VALORIRRF", "0"}, {"VALORCSLL", "0"}, {"VALORPIS", "5.00"}, {"VALORLIQUIDO", "850.00"}});
    TTarvoOrigemContab& o = Rodar({0});
    const qint64 cliente = ContaDoCliente();
    // The client's debit is 1,000.00 - 100.00 = 900.00. The 5.00 of PIS has no entry and does not
    // reduce the client's amount either, so the invoice still balances.
    EXPECT_EQ(EntradasOrigem(o.Lancamentos),
              QStringList({"C 31101 1000.00", "D 31201 100.00", QStringLiteral("D %1 900.00").arg(cliente)}));
}

// Without the group account no client entry is made, and the entries that remain do not balance.
// The test pins that this is accepted silently and that no account is created.
TEST_F(OrigemContabTeste, SemPlanoDaEmpresaNemClienteNemAviso)
{
    NotaA15();
    InserirContaReceber(1, QStringLiteral("R1"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 700}, {"VALORCR", "60.00"}});
    Recebimento(QStringLiteral("R9"), 9, {{"VALORRCTOCR", "90.00"}});
    ExecutarOutroDesktop(QStringLiteral("delete from CFGPLANOESPEC"));
    TTarvoOrigemContab& o = Rodar();
    for (const TnLancamentoContab& l : o.Lancamentos.Itens()) EXPECT_EQ(l.TipoLancamento, 0) << l.Complemento.toStdString();
    // In order: three entries of the invoice, the revenue of receivable R1, and the cash side of
    // the receipt. Each document lacks its client side.
    EXPECT_EQ(EntradasOrigem(o.Lancamentos),
              QStringList({"C 31101 1000.00", "D 31201 100.00", "D 11501 12.75", "C 31301 60.00", "D 11101 90.00"}));
    EXPECT_EQ(msgs.Count(), 0);
    EXPECT_EQ(Contar("PLANOESPEC", "CODIGOPESSOA is not null"), 0);
}

// Two clients in one run: each entry goes to its own client's account and
// name; an account of another company or of the person as a supplier is
// not the client's.
TEST_F(OrigemContabTeste, CadaClienteComSuaContaESeuNome)
{
    Pessoa(13, 501, "Cliente Dois SA");
    const auto conta = [](int empresa, qint64 numero, int pessoa, const char* tipo) {
        InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", empresa}, {"CONTACTB", numero}, {"TIPOCONTA", 2},
                                    {"CLASSIFCONTA", "1.1.2.9"}, {"DESCRCONTA", "Pessoa"}, {"CODIGOCONTAPAI", 112},
                                    {"CODIGOPESSOA", pessoa}, {"TIPOPESSOA", tipo}});
    };
    // Person 501 has an account in company 3 only as a supplier, and as a client only in company
    // 4. Neither may be used, so client 13 needs a new account, while client 12 already has 800002
    // and must keep it.
    conta(3, 800001, 501, "F");
    conta(3, 800002, 500, "C");
    conta(4, 800003, 501, "C");
    NotaA15();
    InserirNota(1, QStringLiteral("A"), 16, {{"CODIGOCLIENTE", 13}, {"VISTAPRAZO", 2}, {"VALORLIQUIDO", "200.00"}});
    Item(QStringLiteral("A"), 16, 1, 1, "200.00");
    // Stored before Recebimento, which would otherwise create the receivable for client 12.
    InserirContaReceber(1, QStringLiteral("R5"), {{"CODIGOCLIENTE", 13}, {"SERIENS", "Z"}, {"NUMERONS", 98}});
    Recebimento(QStringLiteral("R5"), 25, {{"VALORRCTOCR", "40.00"}});
    TTarvoOrigemContab& o = Rodar({0, 2});
    const qint64 dois =
        Valor("select CONTACTB from PLANOESPEC where CODIGOEMPRESA = 3 and CODIGOPESSOA = 501 and TIPOPESSOA = 'C'").toLongLong();
    ASSERT_NE(dois, 0);
    EXPECT_FALSE(dois == 800001 || dois == 800002 || dois == 800003) << dois;
    // Invoices 15 and 16 come first, then the receipt. The account opened for client 13 in invoice
    // 16 is credited again in the receipt, so the lookup has to find it within the same run.
    EXPECT_EQ(EntradasOrigem(o.Lancamentos),
              QStringList({"C 31101 1000.00", "D 31201 100.00", "D 11501 12.75", "D 800002 887.25", "C 31101 200.00",
                           QStringLiteral("D %1 200.00").arg(dois), QStringLiteral("C %1 40.00").arg(dois), "D 11101 40.00"}));
    EXPECT_EQ(o.Lancamentos.Itens()[3].Complemento, QStringLiteral("NF 15 - Cliente Um Ltda"));
    EXPECT_EQ(o.Lancamentos.Itens()[5].Complemento, QStringLiteral("NF 16 - Cliente Dois SA"));
    EXPECT_EQ(msgs.Count(), 0);
    // The three accounts inserted above plus the one opened for client 13.
    EXPECT_EQ(Contar("PLANOESPEC", "CODIGOPESSOA is not null"), 4);
}

// The invoice of client 12 is correct, but the receivable of client 13 has no person behind it.
// One such error holds back the whole run, so nothing reaches LCTOCTB.
TEST_F(OrigemContabTeste, ClienteSemPessoaAbortaSemIntegrar)
{
    Pessoa(13, 0, "Sem Pessoa");
    NotaA15();
    InserirContaReceber(1, QStringLiteral("R1"), {{"CODIGOCLIENTE", 13}, {"CODIGOCAIXAPLANO", 700}, {"VALORCR", "60.00"}});
    params.Param(QStringLiteral("pDestino")).SetAsString(QStringLiteral("2"));
    TnDestinoContabIntegra integra(&msgs);
    TTarvoOrigemContab& o = Rodar({0, 1}, &integra);
    EXPECT_TRUE(o.Abortado);
    // An ASSERT, because the lines below index both messages. The specific error comes first, and
    // the summary with the count of problem records closes the list.
    ASSERT_EQ(msgs.Count(), 2);
    EXPECT_EQ(msgs.Itens()[0].Tipo, ntMsgErro);
    EXPECT_EQ(msgs.Itens()[0].Texto, QStringLiteral("Não existe Fornecedor/Cliente cadastrado para o Cliente de Código 13"));
    EXPECT_EQ(msgs.Itens()[1].Tipo, ntMsgAviso);
    EXPECT_EQ(msgs.Itens()[1].Texto, QStringLiteral("Foram encontrados (1) registros com problemas. Operação abortada!"));
    EXPECT_EQ(Contar("LCTOCTB"), 0);
    // The same run without the problem is integrated.
    ExecutarOutroDesktop(QStringLiteral("delete from CONTARECEBER where NUMERODCTOCR = 'R1'"));
    Rodar({0, 1}, &integra);
    EXPECT_EQ(msgs.Count(), 0);
    // The three rows carry CHAVEORIGEM 01/03/2024, although the invoice dates from 05/03/2024, so
    // the integrated key is not the Chave of the entry.
    EXPECT_EQ(Contar("LCTOCTB", "CODIGOORIGLCTOCTB = 'FN' and CHAVEORIGEM = '01/03/2024' and CODIGOEMPRESA = 3 and "
                                "CODIGOESTAB = 4"), 3);
}

TEST_F(OrigemContabTeste, RecebimentosEmPartidas)
{
    // Value 0 with a discount, on a cash account with no link.
    Recebimento(QStringLiteral("R1"), 21, {{"VALORRCTOCR", "0"}, {"DESCONTORCTOCR", "15.00"}, {"CODIGOCAIXACONTA", 2}});
    // The fee above value, interest and fine.
    Recebimento(QStringLiteral("R2"), 22, {{"VALORRCTOCR", "1.00"}, {"JURORCTOCR", "0.50"}, {"MULTARCTOCR", "0.25"},
                                           {"VALORTARIFA", "3.00"}});
    // Every component.
    Recebimento(QStringLiteral("R3"), 23, {{"VALORRCTOCR", "100.00"}, {"JURORCTOCR", "2.00"}, {"MULTARCTOCR", "3.00"},
                                           {"VALORTARIFA", "1.50"}, {"DESCONTORCTOCR", "4.00"}});
    // Not linked and not settled by discount alone.
    Recebimento(QStringLiteral("R4"), 24, {{"VALORRCTOCR", "5.00"}, {"CODIGOCAIXACONTA", 2}});
    TTarvoOrigemContab& o = Rodar({2});
    const qint64 cli = ContaDoCliente();
    // Groups the entries by settlement, so each receipt can be checked alone while the order
    // inside it is kept.
    QMap<int, QStringList> porAcerto;
    for (const TnLancamentoContab& l : o.Lancamentos.Itens()) {
        porAcerto[l.CodigoCabecalho] << (l.ContaCredito != 0 ? QStringLiteral("C %1 %2").arg(l.ContaCredito).arg(l.Valor.toString(2))
                                                             : QStringLiteral("D %1 %2").arg(l.ContaDebito).arg(l.Valor.toString(2)));
        EXPECT_EQ(l.InscrFederal, QStringLiteral("11.222.333/0001-81"));
        // The key is the date of the receipt followed by RE, where invoices use FT.
        EXPECT_EQ(l.Chave, QStringLiteral("10/03/2024RE"));
    }
    // No cash moved, so the missing link of cash account 2 does not matter: the 15.00 of discount
    // is debited and settles the client's debt.
    EXPECT_EQ(porAcerto[21], QStringList({"D 31501 15.00", QStringLiteral("C %1 15.00").arg(cli)}));
    // Cash is 1.00 + 0.50 + 0.25 - 3.00 = -1.25. A negative amount changes sides, so account 11101
    // is credited 1.25, and both sides total 3.00.
    EXPECT_EQ(porAcerto[22], QStringList({"D 41101 3.00", "C 31401 0.25", "C 31402 0.50", QStringLiteral("C %1 1.00").arg(cli),
                                          "C 11101 1.25"}));
    // The client is credited the value plus the discount, 100.00 + 4.00 = 104.00. Cash receives
    // 100.00 + 2.00 + 3.00 - 1.50 = 103.50. Both sides total 109.00.
    EXPECT_EQ(porAcerto[23], QStringList({"D 41101 1.50", "C 31401 3.00", "C 31402 2.00", "D 31501 4.00",
                                          QStringLiteral("C %1 104.00").arg(cli), "D 11101 103.50"}));
    // R4 brings in 5.00 on cash account 2, so here the link is needed; the whole receipt is
    // skipped with a warning.
    EXPECT_FALSE(porAcerto.contains(24));
    EXPECT_EQ(msgs.Textos(ntMsgAviso),
              QStringList({"Registro de recebimento código 24 foi ignorado. Não possui vinculo da conta caixa com a tabela contábil."}));
    // No unbalanced group was found among the three receipts that were generated.
    EXPECT_TRUE(o.Lancamentos.Divergencias().isEmpty());
    EXPECT_EQ(o.Lancamentos.Itens().first().Desconto, D("15.00"));
}

// The process shows the passes over invoices and receipts, one step each.
TEST_F(OrigemContabTeste, ProgressoDoFaturamentoEDosRecebimentos)
{
    NotaA15();
    Recebimento(QStringLiteral("R1"), 21, {{"VALORRCTOCR", "100.00"}});
    // This receipt is skipped for lack of a cash link but still counts as a step, so the total is
    // 2 and the bar reaches its end.
    Recebimento(QStringLiteral("R2"), 22, {{"VALORRCTOCR", "5.00"}, {"CODIGOCAIXACONTA", 2}});
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPGerarContabilizacao")));
    auto* processo = dynamic_cast<TnDMPowerParam*>(guarda.get());
    // The module is created by its class name, so a failed creation or a class of another type
    // shows up here as null, before the callback is set.
    ASSERT_NE(processo, nullptr);
    QStringList passos;
    processo->OnProgressoParcial = [&](const QString& caption, int atual, int total) {
        passos << QStringLiteral("%1 %2/%3").arg(caption).arg(atual).arg(total);
    };
    // All three kinds run, but the receivables pass reports no step. Each reported pass begins
    // with a step 0, even when its total is 0.
    Rodar({0, 1, 2}, nullptr, processo);
    // the invoice is a term one: the cash pass has none
    EXPECT_EQ(passos, (QStringList{QStringLiteral("Contabilizando Faturamento 0/0"), QStringLiteral("Contabilizando Faturamento 0/1"),
                                   QStringLiteral("Contabilizando Faturamento 1/1"),
                                   QStringLiteral("Contabilizando Contas Recebidas 0/2"),
                                   QStringLiteral("Contabilizando Contas Recebidas 1/2"),
                                   QStringLiteral("Contabilizando Contas Recebidas 2/2")}));
}

// Without the client's 100.00 two entries are left: interest of 2.00 and cash of 102.00. In a
// receipt the INSCFEDERAL goes on the entries only when the client has one among them.
TEST_F(OrigemContabTeste, RecebimentoSemLancamentoDoClienteNaoLevaInscricao)
{
    ExecutarOutroDesktop(QStringLiteral("delete from CFGPLANOESPEC"));
    Recebimento(QStringLiteral("R3"), 23, {{"VALORRCTOCR", "100.00"}, {"JURORCTOCR", "2.00"}});
    TTarvoOrigemContab& o = Rodar({2});
    ASSERT_EQ(o.Lancamentos.Count(), 2);
    for (const TnLancamentoContab& l : o.Lancamentos.Itens()) EXPECT_TRUE(l.InscrFederal.isEmpty());
}

TEST_F(OrigemContabTeste, RateioDoContratoErrosECotas)
{
    // Apportionment needs both the flag and a start date that is not after the issue of the
    // invoice. Here 1 March comes before 5 March.
    ExecutarOutroDesktop(QStringLiteral("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '1', INICIOUTILCENTROCUSTO = ?"),
                         {QDate(2024, 3, 1)});
    struct Caso { QList<const char*> pcts; QStringList erros; };
    // 60 + 40 closes at 100; 60 + 30 stops at 90 and gives error 1; no shares at all gives error
    // 0. The last set adds up to exactly 100.00 in decimal, where a sum of binary fractions could
    // miss by a tiny amount and report a false error.
    const Caso casos[] = {
        {{"60", "40"}, {}},
        {{"60", "30"}, {"12/1/1"}},
        {{}, {"12/1/0"}},
        {{"20.13", "20.83", "25.49", "33.55"}, {}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        // The shares and the invoice are removed because each case stores invoice A15 again under
        // the same key.
        ExecutarOutroDesktop(QStringLiteral("delete from SERVICOCONTRATOCUSTO"));
        ExecutarOutroDesktop(QStringLiteral("delete from SERVICONOTA"));
        ExecutarOutroDesktop(QStringLiteral("delete from SERVICONOTAITEM"));
        qint64 centro = 900;
        for (const char* p : c.pcts)
            InserirLinha("SERVICOCONTRATOCUSTO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"CODIGOSERVICOESCRIT", 1},
                                                  {"CODIGOCENTROCUSTO", ++centro}, {"PERCENTUALCC", p}});
        InserirNota(1, QStringLiteral("A"), 15, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}, {"VALORLIQUIDO", "10.00"}});
        Item(QStringLiteral("A"), 15, 1, 1, "10.00");
        TTarvoOrigemContab& o = Rodar({0});
        EXPECT_EQ(Erros(), c.erros) << n;
        // An error in the shares is only recorded. The entries are still made, and the revenue
        // carries whatever shares exist, even those that total 90.
        ASSERT_EQ(o.Lancamentos.Count(), 2) << n;
        EXPECT_EQ(o.Lancamentos.Itens()[0].Rateio.size(), int(c.pcts.size())) << n;
        EXPECT_TRUE(o.Lancamentos.Itens()[1].Rateio.isEmpty()) << n;  // the client's side
        ++n;
    }
    // The preview shares the 10.00 of the item over 33.33/33.33/33.34.
    ExecutarOutroDesktop(QStringLiteral("delete from SERVICOCONTRATOCUSTO"));
    // Each share rounds to 3.33, since 33.34% of 10.00 is 3.334, and the sum would be 9.99. The
    // expected 3.34 shows the last centre taking the remainder, 10.00 - 6.66. The invoice is the
    // one left by the last case.
    for (auto [centro, p] : {std::pair{901, "33.33"}, std::pair{902, "33.33"}, std::pair{903, "33.34"}})
        InserirLinha("SERVICOCONTRATOCUSTO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"CODIGOSERVICOESCRIT", 1},
                                              {"CODIGOCENTROCUSTO", centro}, {"PERCENTUALCC", p}});
    TnDestinoContabPrevia previa(&msgs);
    Rodar({0}, &previa);
    QStringList cotas;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select CODIGOCENTROCUSTO, NATURLCTOCTB, CODIGOSERVICOESCRIT, VALORLCTOGER from DOVRALCTOGER order by SEQ"));
    while (q.next())
        cotas << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toLongLong()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                     .arg(Decimal::fromVariant(q.value(3), 2).toString(2));
    // Each row is cost centre, nature, service and value. The nature is -1 because the shares
    // belong to the credited revenue.
    EXPECT_EQ(cotas, QStringList({"901 -1 1 3.33", "902 -1 1 3.33", "903 -1 1 3.34"}));

    // An invoice issued before the start of the cost centres is not apportioned.
    ExecutarOutroDesktop(QStringLiteral("update DOVRACFGFINANCEIRO set INICIOUTILCENTROCUSTO = ?"), {QDate(2024, 3, 6)});
    // The preview linked the invoice. If the link stayed, the run would select nothing and the
    // loop below would pass without checking any entry.
    ExecutarOutroDesktop(QStringLiteral("delete from SERVICONOTACTB"));
    TTarvoOrigemContab& o = Rodar({0});
    EXPECT_TRUE(Erros().isEmpty());
    for (const TnLancamentoContab& l : o.Lancamentos.Itens()) EXPECT_TRUE(l.Rateio.isEmpty());
}

// For a receivable the cost centres come from the plan account (700, all to centre 905), not from
// the contract. They go on the revenue entry only.
TEST_F(OrigemContabTeste, ContaReceberComRateioDaContaNaReceita)
{
    InserirLinha("DOVRACONTACUSTO", {{"CODIGOCONTA", 700}, {"CODIGOCENTROCUSTO", 905}, {"PERCENTUALCC", "100"}});
    InserirContaReceber(1, QStringLiteral("R1"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 700}, {"VALORCR", "60.00"},
                                                   {"OBSERVCR", "Avulsa"}});
    InserirContaReceber(1, QStringLiteral("R2"), {{"CODIGOCLIENTE", 12}, {"CODIGOCAIXAPLANO", 799}, {"VALORCR", "70.00"}});
    TTarvoOrigemContab& o = Rodar({1});
    const qint64 cli = ContaDoCliente();
    // The client comes first here, the reverse of an invoice. R2 is missing because plan account
    // 799 has no table, but that does not stop R1.
    EXPECT_EQ(EntradasOrigem(o.Lancamentos), QStringList({QStringLiteral("D %1 60.00").arg(cli), "C 31301 60.00"}));
    const auto& itens = o.Lancamentos.Itens();
    EXPECT_EQ(itens[0].InscrFederal, QStringLiteral("11.222.333/0001-81"));
    EXPECT_TRUE(itens[0].Rateio.isEmpty());
    // Unlike an invoice, a receivable puts the INSCFEDERAL on the client's entry alone.
    EXPECT_TRUE(itens[1].InscrFederal.isEmpty());
    ASSERT_EQ(itens[1].Rateio.size(), 1);
    EXPECT_EQ(itens[1].Rateio[0].CodigoCentroCusto, 905);
    EXPECT_EQ(itens[1].NumeroDcto, QStringLiteral("R1"));
    // For a receivable [NUMNOT] is filled with the document number, R1.
    EXPECT_EQ(itens[1].Complemento, QStringLiteral("Receita avulsa R1"));
    EXPECT_EQ(msgs.Textos(ntMsgAviso),
              QStringList({"Registro de conta a receber documento R2 foi ignorado. Não possui vinculo da conta do plano com a "
                           "tabela contábil."}));
}

TEST_F(OrigemContabTeste, ComplementoEMacros)
{
    InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 15}, {"NFSENUMERO", "2024000077"}});
    Rodar({});  // loads the run's office
    TTarvoOrigemContab& o = *origem;
    const QDate hoje = Date();
    // Calls MontarComplemento with fixed service 1, client 12 and number 15, so each check varies
    // only the template, series, issue date or history.
    auto textoCompl = [&](const char* modelo, const QString& serie = QStringLiteral("A"), const QDate& emissao = QDate(2024, 3, 5),
                     int historico = 20) {
        return o.MontarComplemento(historico, 1, 12, 0, QString::fromUtf8(modelo), QStringLiteral("15"), QStringLiteral("Obs"),
                                   hoje, serie, emissao);
    };
    EXPECT_EQ(textoCompl("NF [NUMNOT] - [NOMCLI]."), QStringLiteral("NF 15 - Cliente Um Ltda"));
    // [COMPET] comes from the posting date, June by the fixed clock, and [DTEMISSAONF] from the
    // issue date, both as month and year.
    EXPECT_EQ(textoCompl("[COMPET] [DTEMISSAONF]."), QStringLiteral("06/2024 03/2024"));
    // A null issue date leaves the macro empty. The final "x" disappears too, so the cut takes the
    // last character whatever it is, not just a full stop.
    EXPECT_EQ(textoCompl("Emissão [DTEMISSAONF]x", QString(), QDate()), QStringLiteral("Emissão "));
    // Macro names match in any case: [numnot] gives the same 15.
    EXPECT_EQ(textoCompl("[NOMSER] [OBSERV] [numnot] [NUMNOT]."), QStringLiteral("Honorários Obs 15 15"));
    EXPECT_EQ(textoCompl("NFS-e [NUMNFS]."), QStringLiteral("NFS-e 2024000077"));
    // The NFSENUMERO is looked up by series as well as number. B15 has no SERVICONOTACOMPLEM row,
    // so the macro becomes empty text.
    EXPECT_EQ(textoCompl("NFS-e [NUMNFS].", QStringLiteral("B")), QStringLiteral("NFS-e "));
    // Unknown groups: the first one left is removed, a second one stays.
    EXPECT_EQ(textoCompl("A [XX] B [YY] C."), QStringLiteral("A  B [YY] C"));
    // The space after the removed macro stays, so the result starts with a blank.
    EXPECT_EQ(textoCompl("[NOMFOR] e [NUMNOT]."), QStringLiteral(" e 15"));
    // A template ending with the bracket of a macro keeps it.
    EXPECT_EQ(textoCompl("Nota [NUMNOT]"), QStringLiteral("Nota 15"));

    // With this destination the description of the history is put before the template. The second
    // Rodar is needed because the new parameter value takes effect through a run.
    params.Param(QStringLiteral("pDestino")).SetAsString(QStringLiteral("1"));
    Rodar({});
    // History 20 is stored as "Receita de serviços [NUMNOT]", but its own macro does not appear in
    // the result: 15 shows up once, from the template.
    EXPECT_EQ(origem->MontarComplemento(20, 1, 12, 0, QStringLiteral("- [NUMNOT]."), QStringLiteral("15"), QString(), hoje,
                                        QString(), QDate()),
              QStringLiteral("Receita de serviços - 15"));
}
