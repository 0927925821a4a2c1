// The accounting engine: pairing of single-sided entries per document, the
// cost-centre shares, the three destinations, an aborted origin and the
// account of a person in the accounting module's chart.
#include "nTestes.h"
#include "contabil/nMotorContabil.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <functional>

namespace {

// An entry of a document of a kind: "D" debit or "C" credit on an account.
TnLancamentoContab EntradaMotor(TnGerarContabilizacao tipo, const QString& doc, char lado, qint64 conta, const char* valor)
{
    // Builds a single-sided entry: just one of ContaDebito and ContaCredito is filled at the end.
    // The other keeps its default, which the expected texts below show as 0, and
    // GerarPartidasDobradas has to find the counterpart.
    TnLancamentoContab l;
    l.CodigoEscrit = 1;
    l.CodigoEmpresa = 3;
    l.CodigoEstab = 4;
    l.CodigoOrigem = QStringLiteral("FN");
    l.Data = QDate(2024, 3, 5);
    l.TipoGeracao = tipo;
    // The date text repeats Data by hand, so a change to one needs the same change to the other.
    l.Chave = QStringLiteral("05/03/2024") + TDovraListDescricao::SiglaGerarContabilizacao(tipo);
    l.Historico = 7;
    l.Complemento = QStringLiteral("Doc ") + doc;
    // The document key sits in different fields by kind. "A15" of a gcFaturamento becomes series
    // "A" and number 15, the "77" of a gcContaReceber stays text, and the remaining kinds read it
    // as a whole number, so "9" becomes header 9. Entries are grouped by these fields, so a key in
    // the wrong field would mix documents.
    if (tipo == gcFaturamento) {
        l.SerieNS = doc.left(1);
        l.NumeroNS = doc.mid(1).toInt();
    } else if (tipo == gcContaReceber) {
        l.NumeroDcto = doc;
    } else {
        l.CodigoCabecalho = doc.toInt();
    }
    (lado == 'D' ? l.ContaDebito : l.ContaCredito) = conta;
    l.Valor = D(valor);
    return l;
}

// An origin that adds given entries (and may stop as aborted).
class OrigemMotorTeste : public TnOrigemContab {
public:
    // Kept apart from the base class's own list, so one object can be run several times with the
    // same input. The tests that do so expect exact results per run, hence entries must not pile
    // up from one run to the next.
    QList<TnLancamentoContab> Entradas;
    bool Abortar = false;
    void Gerar() override
    {
        // The base step comes first, before entries are added to the state it prepares.
        TnOrigemContab::Gerar();
        for (const TnLancamentoContab& l : Entradas) {
            // Adicionar takes no argument and works on the member Lancamento, so the entry has to
            // be placed there before the call.
            Lancamento = l;
            Adicionar();
        }
        // The flag is raised after the entries were added, and pairing still follows. An aborted
        // run therefore hands over a filled group, and a destination that looked at the entries
        // alone would write them.
        Abortado = Abortar;
        Lancamentos.GerarPartidasDobradas();
    }
};

// Writes the pairs as "debit/credit value" in list order, with 0 for an open side. Comparing one
// text checks accounts, values, order and number of pairs at once.
QString PartidasMotorTexto(const TGrupoLancamento& g)
{
    QStringList r;
    for (const TnPartidaDobrada& p : g.Partidas())
        r << QStringLiteral("%1/%2 %3").arg(p.ContaDebito).arg(p.ContaCredito).arg(p.Valor.toString(2));
    return r.join(QStringLiteral("; "));
}

} // namespace

TEST(MotorContabilPares, CadaValorUmaVezEmSeuLado)
{
    // One document set per case: the entries, the pairs expected as text, and how many documents
    // should be reported as not balancing.
    struct Caso {
        const char* nome;
        QList<TnLancamentoContab> entradas;
        const char* esperado;
        int divergencias;
    };
    const auto F = gcFaturamento;
    // When one side has a single entry and the totals agree, that account is repeated against the
    // other side's entries and the pairs take their values: credit 1000.00 splits into 100.00 +
    // 12.75 + 887.25. With several entries on both sides, or unequal totals, nothing is matched by
    // guesswork and the entries stay open. The third case balances at 110.00, so staying open is
    // not a divergence in itself; the fourth is 900.00 apart and counts as one.
    const QList<Caso> casos{
        {"crédito só com três débitos",
         {EntradaMotor(F, "A15", 'C', 31101, "1000.00"), EntradaMotor(F, "A15", 'D', 31201, "100.00"),
          EntradaMotor(F, "A15", 'D', 11501, "12.75"), EntradaMotor(F, "A15", 'D', 1120001, "887.25")},
         "31201/31101 100.00; 11501/31101 12.75; 1120001/31101 887.25", 0},
        {"débito só com dois créditos",
         {EntradaMotor(gcRecebimento, "9", 'D', 11101, "110.00"), EntradaMotor(gcRecebimento, "9", 'C', 1120001, "100.00"),
          EntradaMotor(gcRecebimento, "9", 'C', 31401, "10.00")},
         "11101/1120001 100.00; 11101/31401 10.00", 0},
        {"vários em cada lado ficam cada um em seu lado",
         {EntradaMotor(gcRecebimento, "9", 'D', 11101, "105.00"), EntradaMotor(gcRecebimento, "9", 'D', 41101, "5.00"),
          EntradaMotor(gcRecebimento, "9", 'C', 1120001, "100.00"), EntradaMotor(gcRecebimento, "9", 'C', 31401, "10.00")},
         "11101/0 105.00; 41101/0 5.00; 0/1120001 100.00; 0/31401 10.00", 0},
        {"lados diferentes não são forçados",
         {EntradaMotor(F, "A16", 'C', 31101, "1000.00"), EntradaMotor(F, "A16", 'D', 31201, "100.00")},
         "0/31101 1000.00; 31201/0 100.00", 1},
        {"documentos separados pela chave do tipo",
         {EntradaMotor(gcContaReceber, "77", 'D', 1120001, "50.00"), EntradaMotor(gcContaReceber, "78", 'D', 1120002, "60.00"),
          EntradaMotor(gcContaReceber, "77", 'C', 31301, "50.00"), EntradaMotor(gcContaReceber, "78", 'C', 31301, "60.00")},
         "1120001/31301 50.00; 1120002/31301 60.00", 0},
    };
    for (const Caso& c : casos) {
        // A new group per case, so that documents with the same key, such as "9" in two cases, do
        // not add up.
        TGrupoLancamento g;
        for (const auto& l : c.entradas) g.Adicionar(l);
        g.GerarPartidasDobradas();
        EXPECT_EQ(PartidasMotorTexto(g), QString::fromLatin1(c.esperado)) << c.nome;
        EXPECT_EQ(g.Divergencias().size(), c.divergencias) << c.nome;
    }
    TGrupoLancamento g;
    g.Adicionar(EntradaMotor(F, "A16", 'C', 31101, "1000.00"));
    g.Adicionar(EntradaMotor(F, "A16", 'D', 31201, "100.00"));
    g.GerarPartidasDobradas();
    // value(0) gives an empty text when the list is empty, so a missing message fails the
    // comparison instead of reading past the end. The text names series and number together and
    // writes amounts with decimal comma and thousands point.
    EXPECT_EQ(g.Divergencias().value(0),
              QStringLiteral("Lançamentos contábeis da nota fiscal A16 não conferem: débito 100,00, crédito 1.000,00."));
}

TEST(MotorContabilPares, CotasArredondadasComRestoNaUltima)
{
    // Builds shares of service 5 for cost centres 1, 2, 3 and so on; only the percentages matter
    // to Cotas here.
    auto rateio = [](std::initializer_list<const char*> pcts) {
        TnListaRateio r;
        qint64 cc = 1;
        for (const char* p : pcts) r.append({5, cc++, D(p)});
        return r;
    };
    auto texto = [](const QList<Decimal>& v) {
        QStringList r;
        for (const Decimal& d : v) r << d.toString(2);
        return r.join(u' ');
    };
    // 33.33 % of 10.00 is 3.333, so the first two shares are 3.33. The last is what remains, 10.00
    // - 6.66 = 3.34; rounding its own 3.334 would give 3.33 and lose a cent.
    EXPECT_EQ(texto(TnDestinoContabPrevia::Cotas(D("10.00"), rateio({"33.33", "33.33", "33.34"}))),
              QStringLiteral("3.33 3.33 3.34"));
    EXPECT_EQ(texto(TnDestinoContabPrevia::Cotas(D("100.00"), rateio({"60", "40"}))), QStringLiteral("60.00 40.00"));
    // A list that does not total 100 shares out its own total only.
    EXPECT_EQ(texto(TnDestinoContabPrevia::Cotas(D("100.00"), rateio({"60", "30"}))), QStringLiteral("60.00 30.00"));
    // Half of 0.01 is 0.005, which rounds up to 0.01, so the remainder for the last share is 0.00.
    // Cotas does return that zero; leaving it out of the table is checked in PreviaSemCotaDeZero.
    EXPECT_EQ(texto(TnDestinoContabPrevia::Cotas(D("0.01"), rateio({"50", "50"}))), QStringLiteral("0.01 0.00"));
    // No shares means an empty result, not one share holding the whole value.
    EXPECT_TRUE(TnDestinoContabPrevia::Cotas(D("10.00"), {}).isEmpty());
}

// Runs a full generation, origin through manager to destination, against the test database. The
// message tree and the parameters belong to the fixture and must outlive the destinations and
// managers that hold their addresses.
class MotorContabilBanco : public TnTesteBanco {
protected:
    TnMsgTree msgs;
    TnpqPowerParam params;
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Deliberately another day than the entries' 05/03/2024, so a test can tell which of the
        // two dates a destination wrote.
        params.AddParam(QStringLiteral("pDataInicial"), TnTipoParam::Date).SetAsDate(QDate(2024, 3, 1));
        // Declared without a value; the tests that involve the export file fill it in through
        // Param.
        params.AddParam(QStringLiteral("pCaminhoArquivo"), TnTipoParam::String);
    }
    // A new manager per run, wired by address to objects the test keeps. The same origin or
    // destination can thus go through several runs.
    void Rodar(OrigemMotorTeste& o, TnDestinoContab* destino)
    {
        TnGerente g;
        g.Origem = &o;
        g.Destino = destino;
        g.Parametros = &params;
        g.Gerar();
    }
};

TEST_F(MotorContabilBanco, PreviaGravaPartidasCotasEVinculos)
{
    // An existing row with key 40 makes the numbering continue at 41 instead of starting from 1.
    InserirLinha("DOVRALCTOCTB", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 40}, {"DATALCTOCTB", QDate(2024, 1, 1)},
                                  {"CONTACTBDEB", 1}, {"VALORLCTOCTB", "1"}});
    OrigemMotorTeste o;
    TnLancamentoContab receita = EntradaMotor(gcFaturamento, "A15", 'C', 31101, "10.00");
    // Service, cost centre and percentage. The revenue is shared among three centres, and since
    // its credit of 10.00 is split into two pairs, the shares have to be worked out per pair and
    // not on the 10.00.
    receita.Rateio = {{8, 901, D("33.33")}, {8, 902, D("33.33")}, {8, 903, D("33.34")}};
    TnLancamentoContab desconto = EntradaMotor(gcFaturamento, "A15", 'D', 31201, "4.00");
    desconto.Rateio = {{9, 901, D("100")}};
    TnLancamentoContab cliente = EntradaMotor(gcFaturamento, "A15", 'D', 1120001, "6.00");
    cliente.TipoLancamento = 1;
    TnLancamentoContab receber = EntradaMotor(gcContaReceber, "77", 'D', 1120001, "5.00");
    TnLancamentoContab receita77 = EntradaMotor(gcContaReceber, "77", 'C', 31301, "5.00");
    // Service 0 stands for no service and is expected as null in the table, not as 0.
    receita77.Rateio = {{0, 905, D("50")}, {0, 906, D("50")}};
    TnLancamentoContab caixa = EntradaMotor(gcRecebimento, "9", 'D', 11101, "5.00");
    TnLancamentoContab pago = EntradaMotor(gcRecebimento, "9", 'C', 1120001, "5.00");
    // Seven entries, three documents: invoice A15 with credit 10.00 against 4.00 + 6.00,
    // receivable 77 and header 9 with 5.00 on each side. That makes two pairs, one and one.
    o.Entradas = {receita, desconto, cliente, receber, receita77, caixa, pago};
    TnDestinoContabPrevia previa(&msgs);
    Rodar(o, &previa);

    // The three documents balance, so no divergence is reported.
    EXPECT_EQ(msgs.Count(), 0);
    QStringList lctos;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select DOVRACHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, COMPLHIST from DOVRALCTOCTB where "
        "DOVRACHAVELCTOCTB > 40 order by DOVRACHAVELCTOCTB"));
    while (q.next())
        lctos << QStringLiteral("%1 %2/%3 %4").arg(q.value(0).toInt()).arg(q.value(1).toLongLong()).arg(q.value(2).toLongLong())
                     .arg(Decimal::fromVariant(q.value(3), 2).toString(2));
    EXPECT_EQ(lctos, QStringList({"41 31201/31101 4.00", "42 1120001/31101 6.00", "43 1120001/31301 5.00",
                                   "44 11101/1120001 5.00"}));
    // The invoice was split into two pairs, and each of the two rows, 41 and 42, has its own link
    // to it.
    EXPECT_EQ(Contar("SERVICONOTACTB", "CODIGOESCRIT = 1 and SERIENS = 'A' and NUMERONS = 15"), 2);
    EXPECT_EQ(Contar("CONTARECEBERCTB", "NUMERODCTOCR = '77' and DOVRACHAVELCTOCTB = 43"), 1);
    EXPECT_EQ(Contar("DOVRAACERTOCTB", "CODIGOACERTO = 9 and DOVRACHAVELCTOCTB = 44"), 1);

    // The text holds row, centre, nature (1 for debit, -1 for credit), service or "-" for null,
    // and value. Pair 41 of 4.00 gives 1.33 twice (1.3332 rounded) and 1.34 as remainder; pair 42
    // of 6.00 gives 1.9998, thus 2.00 three times. The client account has no shares and so
    // produces no rows.
    QStringList cotas;
    q = nDMConexao().Executar(QStringLiteral(
        "select DOVRACHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, CODIGOSERVICOESCRIT, VALORLCTOGER from DOVRALCTOGER "
        "order by DOVRACHAVELCTOCTB, SEQ"));
    while (q.next())
        cotas << QStringLiteral("%1 cc%2 n%3 s%4 %5").arg(q.value(0).toInt()).arg(q.value(1).toLongLong()).arg(q.value(2).toInt())
                     .arg(q.value(3).isNull() ? QStringLiteral("-") : q.value(3).toString())
                     .arg(Decimal::fromVariant(q.value(4), 2).toString(2));
    // 4.00 of the discount (debit, service 9) and of the revenue (credit,
    // service 8); 6.00 of the revenue only; the receivable's revenue without
    // service.
    EXPECT_EQ(cotas, QStringList({"41 cc901 n1 s9 4.00", "41 cc901 n-1 s8 1.33", "41 cc902 n-1 s8 1.33",
                                  "41 cc903 n-1 s8 1.34", "42 cc901 n-1 s8 2.00", "42 cc902 n-1 s8 2.00",
                                  "42 cc903 n-1 s8 2.00", "43 cc905 n-1 s- 2.50", "43 cc906 n-1 s- 2.50"}));
}

TEST_F(MotorContabilBanco, PreviaSemCotaDeZero)
{
    // The smallest value that can be split: 0.01 at 50/50 gives 0.01 and 0.00, and the row of the
    // zero share must not be written.
    OrigemMotorTeste o;
    TnLancamentoContab receita = EntradaMotor(gcFaturamento, "A15", 'C', 31101, "0.01");
    receita.Rateio = {{8, 901, D("50")}, {8, 902, D("50")}};
    o.Entradas = {receita, EntradaMotor(gcFaturamento, "A15", 'D', 1120001, "0.01")};
    TnDestinoContabPrevia previa(&msgs);
    Rodar(o, &previa);
    EXPECT_EQ(Contar("DOVRALCTOGER"), 1);
    // The cent goes to the first centre, because its half cent is rounded up before the remainder
    // is taken.
    EXPECT_EQ(Contar("DOVRALCTOGER", "CODIGOCENTROCUSTO = 901"), 1);
}

TEST_F(MotorContabilBanco, OrigemAbortadaNaoGravaNada)
{
    OrigemMotorTeste o;
    o.Entradas = {EntradaMotor(gcFaturamento, "A15", 'C', 31101, "10.00"), EntradaMotor(gcFaturamento, "A15", 'D', 1120001, "10.00")};
    o.Abortar = true;
    const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("abortada.txt"));
    // A file left by an earlier run would make the check for a missing file fail.
    QFile::remove(arquivo);
    params.Param(QStringLiteral("pCaminhoArquivo")).SetAsString(arquivo);
    TnDestinoContabPrevia previa(&msgs);
    TnDestinoContabIntegra integra(&msgs);
    TnDestinoContabImport exporta(&msgs);
    // The casts give the braced list one common pointer type, without which its element type
    // cannot be deduced.
    for (TnDestinoContab* d : {static_cast<TnDestinoContab*>(&previa), static_cast<TnDestinoContab*>(&integra),
                               static_cast<TnDestinoContab*>(&exporta)})
        Rodar(o, d);
    // The entries balance and would be written, so the empty tables come from the abort flag. They
    // cover rows, document links and the accounting module's own table.
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    EXPECT_EQ(Contar("SERVICONOTACTB"), 0);
    EXPECT_EQ(Contar("LCTOCTB"), 0);
    // Not even an empty file may be created.
    EXPECT_FALSE(QFile::exists(arquivo));
    // Without abort the same entries reach the destination.
    o.Abortar = false;
    Rodar(o, &integra);
    // Two entries, one pair, one row. The aborted run through the same destination object left
    // nothing behind that changes the next one.
    EXPECT_EQ(Contar("LCTOCTB"), 1);
}

TEST_F(MotorContabilBanco, IntegracaoGravaLctoCtbDaOrigem)
{
    // The highest key of company 3 is 7, so the new row is expected as 8. Its origin code "XX"
    // differs from the "FN" written by the run.
    InserirLinha("LCTOCTB", {{"CODIGOEMPRESA", 3}, {"CHAVELCTOCTB", 7}, {"CODIGOESTAB", 4}, {"DATALCTOCTB", QDate(2024, 2, 1)},
                             {"VALORLCTOCTB", "1"}, {"CODIGOORIGLCTOCTB", "XX"}, {"CHAVEORIGEM", "x"}});
    OrigemMotorTeste o;
    // An account beyond the 32-bit range: a conversion to int anywhere between entry and table
    // would change the number.
    TnLancamentoContab cliente = EntradaMotor(gcFaturamento, "A15", 'D', 12345678901LL, "10.00");
    cliente.TipoLancamento = 1;
    cliente.InscrFederal = QStringLiteral("11.222.333/0001-81");
    o.Entradas = {EntradaMotor(gcFaturamento, "A15", 'C', 31101, "10.00"), cliente};
    // The federal number is set on the client's entry alone; the option on the origin has it
    // carried over to the pair.
    o.GerarInscricaoFederal = true;
    TnDestinoContabIntegra integra(&msgs);
    Rodar(o, &integra);
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOORIGLCTOCTB, "
        "CHAVEORIGEM, INSCRFEDERAL from LCTOCTB where CODIGOEMPRESA = 3 and CHAVELCTOCTB > 7"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 8);
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_EQ(q.value(2).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(q.value(3).toLongLong(), 12345678901LL);
    EXPECT_EQ(q.value(4).toLongLong(), 31101);
    EXPECT_EQ(Decimal::fromVariant(q.value(5), 2), D("10.00"));
    // Trimmed so that trailing blanks, as a fixed-width column would return, do not matter.
    EXPECT_EQ(q.value(6).toString().trimmed(), QStringLiteral("FN"));
    // The origin key written here is the period's start from pDataInicial, not the entry's Chave,
    // which starts with 05/03/2024.
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("11.222.333/0001-81"));
    // The two entries make a single row.
    EXPECT_FALSE(q.next());
}

TEST_F(MotorContabilBanco, ExportacaoWindows1252ComCrlf)
{
    OrigemMotorTeste o;
    TnLancamentoContab receita = EntradaMotor(gcFaturamento, "A15", 'C', 31101, "1234.50");
    // Holds the field separator and a line break, either of which would split a record if written
    // as it stands. The pair's expected text comes from the client's entry.
    receita.Complemento = QStringLiteral("Serviço; mês\r\natual");
    TnLancamentoContab cliente = EntradaMotor(gcFaturamento, "A15", 'D', 1120001, "1234.50");
    // The en dash is byte 0x96 in Windows-1252 and does not exist in Latin-1, so it tells the two
    // encodings apart.
    cliente.Complemento = QStringLiteral("Cliente – único");
    cliente.TipoLancamento = 1;
    cliente.InscrFederal = QStringLiteral("11.222.333/0001-81");
    // A credit without a debit: it is still exported, with the debit field empty, and reported as
    // a warning.
    TnLancamentoContab avulso = EntradaMotor(gcContaReceber, "77", 'C', 31301, "5.00");
    o.Entradas = {receita, cliente, avulso};
    const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("exportacao.txt"));
    params.Param(QStringLiteral("pCaminhoArquivo")).SetAsString(arquivo);
    // Both runs write the same path and the whole file is compared, so the second run has to
    // replace the first one's content, not append to it.
    for (bool inscricao : {false, true}) {
        o.GerarInscricaoFederal = inscricao;
        // The warning comes once per run; without clearing, the second comparison would find it
        // twice.
        msgs.Limpar();
        TnDestinoContabImport exporta(&msgs);
        Rodar(o, &exporta);
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Raw bytes, since the file is read without text conversion. Values have a decimal comma
        // and no thousands separator (1234,50), and the record ends with the separator before the
        // federal number even when that field is empty.
        QByteArray esperado = "FN;05/03/2024;1120001;31101;1234,50;7;Cliente \x96 \xfanico;";
        if (inscricao) esperado += "11.222.333/0001-81";
        // The last record is closed by CRLF as well.
        esperado += "\r\nFN;05/03/2024;;31301;5,00;7;Doc 77;\r\n";
        EXPECT_EQ(f.readAll(), esperado) << inscricao;
        EXPECT_EQ(msgs.Textos(ntMsgAviso),
                  QStringList({"Lançamentos contábeis da conta a receber documento 77 não conferem: débito 0,00, crédito 5,00."}));
    }
}

TEST_F(MotorContabilBanco, ContaDaPessoaCriadaUmaVez)
{
    InserirLinha("CFGPLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CODIGOGRUPESSOA", 112}});
    // The group row 112 has TIPOCONTA 1 and classification "1.1.2"; the person's account is to be
    // created below it.
    InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 112}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "1.1.2"},
                                {"DESCRCONTA", "Clientes"}});
    // The highest account number of company 3, so the next one is 31101 + 1 = 31102.
    InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 31101}, {"TIPOCONTA", 2}, {"DESCRCONTA", "Receita"}});
    // A higher number in another company: counting it would give 100000.
    InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 4}, {"CONTACTB", 99999}, {"TIPOCONTA", 2}, {"DESCRCONTA", "Outra"}});
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 500}, {"NOMEPESSOA", "Cliente Um Ltda"}});
    const qint64 conta = GerarNovaContaCtbParaPessoa(3, 500, QLatin1Char('C'));
    EXPECT_EQ(conta, 31102);
    // The second call has to find the account of the first by person and kind and return it,
    // without inserting again.
    EXPECT_EQ(GerarNovaContaCtbParaPessoa(3, 500, QLatin1Char('C')), conta);
    EXPECT_EQ(Contar("PLANOESPEC", "CODIGOEMPRESA = 3 and CODIGOPESSOA = 500"), 1);
    // First child of the group: "1.1.2" plus ".1".
    EXPECT_EQ(Valor("select CLASSIFCONTA from PLANOESPEC where CODIGOEMPRESA = 3 and CONTACTB = ?", {conta}).toString(),
              QStringLiteral("1.1.2.1"));
    EXPECT_EQ(Valor("select DESCRCONTA from PLANOESPEC where CODIGOEMPRESA = 3 and CONTACTB = ?", {conta}).toString(),
              QStringLiteral("Cliente Um Ltda"));
    // The new account has TIPOCONTA 2 like the existing 31101, unlike the group above it.
    EXPECT_EQ(Valor("select TIPOCONTA from PLANOESPEC where CODIGOEMPRESA = 3 and CONTACTB = ?", {conta}).toInt(), 2);
    // A supplier account of the same person is another account.
    EXPECT_NE(GerarNovaContaCtbParaPessoa(3, 500, QLatin1Char('F')), conta);
    // A company without a person group cannot have the account.
    EXPECT_TRUE(MensagemDe([] { GerarNovaContaCtbParaPessoa(4, 500, QLatin1Char('C')); }).contains(QStringLiteral("grupo")));
}
