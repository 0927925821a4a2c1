// Readers of bank statement files: OFX 1.x (SGML) and 2.x (XML), OFC, the
// CNAB 240 statement (segment E) with its bank check, refusals naming file,
// line and field, and the stable identity of a line. The files are written
// by hand here, field by field from the layouts' positions.
#include <gtest/gtest.h>
#include "core/nExceptions.h"
#include "nTestes.h"
#include "transacoes/ExtratoBancario.h"
#include <QDir>
#include <QFile>
#include <iterator>

namespace {

QString GravarExtratoTeste(const QString& nome, const QByteArray& bytes)
{
    const QString caminho = QDir(PastaTemporariaTestes()).filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return caminho;
}

// A CNAB 240 record: blanks with the given fields put at their positions
// (from 1, as the layout numbers them).
QString RegistroCnab(std::initializer_list<std::pair<int, QString>> campos)
{
    QString r(240, QLatin1Char(' '));
    for (const auto& [de, valor] : campos) r.replace(de - 1, valor.size(), valor);
    return r;
}

QString HeaderCnab(const QString& banco) { return RegistroCnab({{1, banco}, {4, "0000"}, {8, "0"}}); }

QString SegmentoE(const QString& banco, const QString& data, const QString& valor, const QString& dc,
                  const QString& historico, const QString& documento)
{
    return RegistroCnab({{1, banco}, {4, "0001"}, {8, "3"}, {9, "00001"}, {14, "E"}, {143, data}, {151, valor},
                         {169, dc}, {177, historico}, {202, documento}});
}

QByteArray Linhas(const QStringList& l) { return l.join(QStringLiteral("\r\n")).toLatin1() + "\r\n"; }

std::unique_ptr<TnLeitorExtrato> Leitor(int tipo) { return TnLeitorExtrato::Criar(tipo); }

// Shaped as the Brazilian banks export OFX 1.02: SGML header, code page
// 1252, value tags never closed, amounts signed from the account's side.
const char kOfx102[] =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
    "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
    "<DTSERVER>20240310120000[-03:EST]\r\n<LANGUAGE>POR\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n"
    "<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<TRNUID>1001\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
    "<STMTRS>\r\n<CURDEF>BRL\r\n<BANKACCTFROM>\r\n<BANKID>0341\r\n<ACCTID>12345-6\r\n<ACCTTYPE>CHECKING\r\n"
    "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<DTSTART>20240301\r\n<DTEND>20240310\r\n"
    "<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>20240305100000[-03:EST]\r\n<TRNAMT>1500.00\r\n<FITID>202403050001\r\n"
    "<CHECKNUM>000123\r\n<MEMO>TED RECEBIDA CLIENTE\r\n</STMTTRN>\r\n"
    "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>20240306\r\n<TRNAMT>-12.90\r\n<FITID>202403060002\r\n"
    "<MEMO>TARIFA BANC\xC1RIA\r\n</STMTTRN>\r\n"
    "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>1487.10\r\n<DTASOF>20240310\r\n</LEDGERBAL>\r\n"
    "</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";

const char kOfx211[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
    "<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>1</TRNUID>\n<STMTRS>\n<CURDEF>BRL</CURDEF>\n"
    "<BANKACCTFROM>\n<BANKID>237</BANKID>\n<ACCTID>998877</ACCTID>\n<ACCTTYPE>CHECKING</ACCTTYPE>\n</BANKACCTFROM>\n"
    "<BANKTRANLIST>\n<DTSTART>20240401</DTSTART>\n<DTEND>20240430</DTEND>\n"
    "<STMTTRN>\n<TRNTYPE>DEBIT</TRNTYPE>\n<DTPOSTED>20240402</DTPOSTED>\n<TRNAMT>-250.75</TRNAMT>\n"
    "<FITID>A1</FITID>\n<NAME>PAGTO FORNECEDOR</NAME>\n</STMTTRN>\n"
    "<STMTTRN>\n<TRNTYPE>CREDIT</TRNTYPE>\n<DTPOSTED>20240403120000</DTPOSTED>\n<TRNAMT>80.00</TRNAMT>\n"
    "<FITID>A2</FITID>\n<MEMO>DEP\xC3\x93SITO</MEMO>\n</STMTTRN>\n"
    "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";

struct LinhaEsperada {
    QDate data;
    const char* valor;
    int mov;
    QString descricao;
    QString documento;
};

void ConferirLinhas(const QList<TnLinhaExtratoLida>& lidas, const std::vector<LinhaEsperada>& esperadas)
{
    ASSERT_EQ(lidas.size(), qsizetype(esperadas.size()));
    for (size_t i = 0; i < esperadas.size(); ++i) {
        const auto& l = lidas.at(qsizetype(i));
        const auto& e = esperadas[i];
        EXPECT_EQ(l.Data, e.data) << i;
        EXPECT_EQ(l.Valor, D(e.valor)) << i;
        EXPECT_EQ(l.TipoMov, e.mov) << i;
        EXPECT_EQ(l.Descricao, e.descricao) << i;
        EXPECT_EQ(l.Documento, e.documento) << i;
    }
}

TEST(ExtratoBancarioOfx, Ofx102DosBancosEOfx211DaoSuasLinhas)
{
    ConferirLinhas(Leitor(2)->Ler(GravarExtratoTeste("banco.ofx", kOfx102)),
                   {{QDate(2024, 3, 5), "1500.00", -1, "TED RECEBIDA CLIENTE", "000123"},
                    {QDate(2024, 3, 6), "12.90", 1, QStringLiteral("TARIFA BANCÁRIA"), ""}});
    ConferirLinhas(Leitor(2)->Ler(GravarExtratoTeste("banco2.ofx", kOfx211)),
                   {{QDate(2024, 4, 2), "250.75", 1, "PAGTO FORNECEDOR", ""},
                    {QDate(2024, 4, 3), "80.00", -1, QStringLiteral("DEPÓSITO"), ""}});
}

TEST(ExtratoBancarioOfx, OfcComAMesmaEstruturaDeMarcas)
{
    const char ofc[] = "<OFC>\r\n<DTD>2\r\n<CPAGE>1252\r\n<ACCTSTMT>\r\n<ACCTFROM>\r\n<BANKID>001\r\n<ACCTID>4455\r\n"
                       "<ACCTTYPE>0\r\n</ACCTFROM>\r\n<STMTRS>\r\n<DTSTART>20240101\r\n<DTEND>20240131\r\n"
                       "<STMTTRN>\r\n<TRNTYPE>1\r\n<DTPOSTED>20240115\r\n<TRNAMT>-45,30\r\n<FITID>X9\r\n<CHKNUM>850\r\n"
                       "<NAME>CHEQUE COMPENSADO\r\n</STMTTRN>\r\n</STMTRS>\r\n</ACCTSTMT>\r\n</OFC>\r\n";
    ConferirLinhas(Leitor(1)->Ler(GravarExtratoTeste("banco.ofc", ofc)),
                   {{QDate(2024, 1, 15), "45.30", 1, "CHEQUE COMPENSADO", "850"}});
}

TEST(ExtratoBancarioOfx, IdentidadeEstavelCurtaEDistintaPorLinhaEConta)
{
    const QString caminho = GravarExtratoTeste("ident.ofx", kOfx102);
    const auto a = Leitor(2)->Ler(caminho);
    const auto b = Leitor(2)->Ler(caminho);
    ASSERT_EQ(a.size(), 2);
    const QString id0 = IdentidadeLinhaExtrato(10, a[0].Chave);
    EXPECT_LE(id0.size(), 30);
    EXPECT_FALSE(id0.isEmpty());
    EXPECT_EQ(id0, IdentidadeLinhaExtrato(10, b[0].Chave));
    EXPECT_NE(id0, IdentidadeLinhaExtrato(10, a[1].Chave));
    EXPECT_NE(id0, IdentidadeLinhaExtrato(11, a[0].Chave));
}

// The identity kept for a reconciled line: the first 30 hexadecimal digits
// of the SHA-1 of "<account>|<key>" (the key in UTF-8). Lines reconciled by
// an earlier version are found by it, so it never changes.
TEST(ExtratoBancarioOfx, IdentidadeEOComecoDoSha1DeContaEChave)
{
    const struct {
        int conta;
        QString chave;
        const char* esperada;
    } casos[] = {
        {10, QStringLiteral("CNAB240|0001|45000|1:000|C|123|1"), "a95becbdc85d70f7f3c63282af4739"},
        {7, QStringLiteral("OFX|ação|1"), "496c7dce6e01d015fe8584be72b06a"},
        {-3, QString(), "4bce9c1f4ec2e08821698b59bb6480"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(IdentidadeLinhaExtrato(c.conta, c.chave), QString::fromLatin1(c.esperada)) << c.conta;
}

// Lines that carry the same transaction id (some banks repeat them) are
// told apart by date (its day number), value, sense, document and
// occurrence after the id, and keep the key of the id alone beside; an id
// the file holds once keeps that key alone, under which the lines
// reconciled before are stored.
TEST(ExtratoBancarioOfx, IdRepetidoSeparaAsLinhasEIdUnicoGuardaSuaChave)
{
    QByteArray arquivo(kOfx102);
    const QByteArray primeira = "<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>20240305100000[-03:EST]\r\n<TRNAMT>1500.00\r\n"
                                "<FITID>202403050001\r\n<CHECKNUM>000123\r\n<MEMO>TED RECEBIDA CLIENTE\r\n</STMTTRN>\r\n";
    ASSERT_TRUE(arquivo.contains(primeira));
    arquivo.replace("<FITID>202403060002", "<FITID>202403050001");
    // a copy of the first line, then a line of an id of its own
    arquivo.replace("</BANKTRANLIST>", primeira + "<STMTTRN>\r\n<DTPOSTED>20240307\r\n<TRNAMT>-3.00\r\n<FITID>X7\r\n"
                                                  "</STMTTRN>\r\n</BANKTRANLIST>");
    const auto linhas = Leitor(2)->Ler(GravarExtratoTeste("repetido.ofx", arquivo));
    const struct {
        const char* chave;
        const char* doBanco;
    } esperadas[] = {
        {"OFX|0341|12345-6|202403050001|2460375|1500.00|C|000123|1", "OFX|0341|12345-6|202403050001"},
        {"OFX|0341|12345-6|202403050001|2460376|12.90|D||1", "OFX|0341|12345-6|202403050001"},
        {"OFX|0341|12345-6|202403050001|2460375|1500.00|C|000123|2", "OFX|0341|12345-6|202403050001"},
        {"OFX|0341|12345-6|X7", ""},
    };
    ASSERT_EQ(linhas.size(), qsizetype(std::size(esperadas)));
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].Chave, QString::fromLatin1(esperadas[i].chave)) << i;
        EXPECT_EQ(linhas[i].ChaveDoBanco, QString::fromLatin1(esperadas[i].doBanco)) << i;
        EXPECT_TRUE(linhas[i].ChaveDasRepetidas.isEmpty() == (i < 3)) << i;
    }
    // An id held once also has the key a file repeating it would give it.
    EXPECT_EQ(linhas[3].ChaveDasRepetidas, QStringLiteral("OFX|0341|12345-6|X7|2460377|3.00|D||1"));
    // Without a repeated id, each line keeps the key of its id.
    const auto unicas = Leitor(2)->Ler(GravarExtratoTeste("unicas.ofx", kOfx102));
    ASSERT_EQ(unicas.size(), 2);
    EXPECT_EQ(unicas[0].Chave, QStringLiteral("OFX|0341|12345-6|202403050001"));
    EXPECT_EQ(unicas[1].Chave, QStringLiteral("OFX|0341|12345-6|202403060002"));
    EXPECT_TRUE(unicas[0].ChaveDoBanco.isEmpty());
    // The first line's key where the id is repeated, as above.
    EXPECT_EQ(unicas[0].ChaveDasRepetidas, QString::fromLatin1(esperadas[0].chave));
}

TEST(ExtratoBancarioOfx, ValorOuDataInvalidosRecusamNomeandoArquivoLinhaECampo)
{
    QByteArray ruim(kOfx102);
    ruim.replace("<TRNAMT>-12.90", "<TRNAMT>-12,9x");
    const QString caminho = GravarExtratoTeste("ruim.ofx", ruim);
    const QString m = MensagemDe([&] { Leitor(2)->Ler(caminho); });
    EXPECT_TRUE(m.contains(caminho)) << m.toStdString();
    // The amount tag of the second transaction sits on line 50 of the file.
    EXPECT_TRUE(m.contains(QStringLiteral("linha 50"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("TRNAMT"))) << m.toStdString();
}

// The SGML entities of OFX 1.x are read as their characters; a value of 16
// integer digits (what the reconciliation keeps) is read whole.
TEST(ExtratoBancarioOfx, EntidadesSgmlEValorDe16Digitos)
{
    QByteArray arquivo(kOfx102);
    arquivo.replace("TED RECEBIDA CLIENTE", "A &amp; B &lt;C&gt;");
    arquivo.replace("<TRNAMT>-12.90", "<TRNAMT>-1234567890123456.78");
    ConferirLinhas(Leitor(2)->Ler(GravarExtratoTeste("entidades.ofx", arquivo)),
                   {{QDate(2024, 3, 5), "1500.00", -1, "A & B <C>", "000123"},
                    {QDate(2024, 3, 6), "1234567890123456.78", 1, QStringLiteral("TARIFA BANCÁRIA"), ""}});
}

// A file cut short, one without any transaction and a value beyond the
// column are refused naming the file (and the line and field where there is
// one); nothing is read.
TEST(ExtratoBancarioOfx, ArquivoIncompletoSemLancamentoOuValorGrandeDemaisRecusado)
{
    const QByteArray sgml(kOfx102), xml(kOfx211);
    const auto ate = [](const QByteArray& a, const char* marca) { return a.left(a.indexOf(marca)); };
    QByteArray semLancamento = sgml;
    semLancamento.remove(sgml.indexOf("<STMTTRN>"), sgml.indexOf("</BANKTRANLIST>") - sgml.indexOf("<STMTTRN>"));
    QByteArray grande = sgml;
    grande.replace("<TRNAMT>-12.90", "<TRNAMT>-12345678901234567.00");
    const struct {
        const char* nome;
        QByteArray arquivo;
        QStringList trechos;
    } casos[] = {
        // The second transaction begins on line 47 and loses its end.
        {"cortado num lançamento", ate(sgml, "<FITID>202403060002"), {"linha 47", "campo STMTTRN", "incompleto"}},
        {"cortado depois da lista", ate(sgml, "<LEDGERBAL>"), {"</OFX>", "incompleto"}},
        {"sem lançamento", semLancamento, {"não tem lançamentos"}},
        {"2.x cortado", ate(xml, "<FITID>A2"), {}},
        {"2.x sem lançamento", QByteArray(xml).remove(xml.indexOf("<STMTTRN>"), xml.indexOf("</BANKTRANLIST>") - xml.indexOf("<STMTTRN>")),
         {"não tem lançamentos"}},
        {"valor de 17 dígitos", grande, {"linha 50", "campo TRNAMT", "16 dígitos"}},
    };
    for (const auto& c : casos) {
        const QString caminho = GravarExtratoTeste("recusado.ofx", c.arquivo);
        const QString m = MensagemDe([&] { Leitor(2)->Ler(caminho); });
        EXPECT_TRUE(m.contains(caminho)) << c.nome << ": " << m.toStdString();
        for (const QString& t : c.trechos) EXPECT_TRUE(m.contains(t)) << c.nome << ": " << m.toStdString();
    }
}

TEST(ExtratoBancarioCnab240, SegmentoEDoBanco341)
{
    const QString caminho = GravarExtratoTeste(
        "itau.ret", Linhas({HeaderCnab("341"),
                            SegmentoE("341", "05032024", "000000000000012345", "C", "TED RECEBIDA", "DOC123"),
                            SegmentoE("341", "06032024", "000000000000000990", "D", "TARIFA", "").trimmed()}));
    ConferirLinhas(Leitor(9)->Ler(caminho), {{QDate(2024, 3, 5), "123.45", -1, "TED RECEBIDA", "DOC123"},
                                             {QDate(2024, 3, 6), "9.90", 1, "TARIFA", ""}});
}

TEST(ExtratoBancarioCnab240, BancoDoArquivoConferidoComOTipo)
{
    struct Caso { int tipo; const char* banco; bool aceito; };
    const Caso casos[] = {{3, "748", true}, {4, "041", true}, {5, "237", true}, {6, "027", true}, {9, "341", true},
                          {10, "399", true}, {11, "104", true}, {5, "341", false}, {11, "373", false}};
    for (const Caso& c : casos) {
        const QString banco = QString::fromLatin1(c.banco);
        const QString caminho = GravarExtratoTeste(
            "banco.ret", Linhas({HeaderCnab(banco), SegmentoE(banco, "01022024", "000000000000001000", "D", "X", "")}));
        const QString m = MensagemDe([&] { Leitor(c.tipo)->Ler(caminho); });
        if (c.aceito) {
            EXPECT_EQ(m, QStringLiteral("<nada foi lançado>")) << c.tipo;
        } else {
            EXPECT_TRUE(m.contains(QStringLiteral("linha 1"))) << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("banco %1").arg(banco))) << m.toStdString();
        }
    }
}

TEST(ExtratoBancarioCnab240, LinhaMalFormadaRecusadaSemNadaCarregado)
{
    const QString completa = SegmentoE("341", "05032024", "000000000000012345", "C", "TED", "");
    struct Caso { QString linha; const char* campo; };
    const Caso casos[] = {
        {completa.left(150), "Valor"},
        {QString(completa).replace(142, 8, "32132024"), "Data"},
        {QString(completa).replace(168, 1, "X"), "Tipo do lançamento"},
        {completa + "EXTRA", "Registro"},
    };
    for (const Caso& c : casos) {
        const QString caminho =
            GravarExtratoTeste("mal.ret", Linhas({HeaderCnab("341"), SegmentoE("341", "04032024", "000000000000000100", "D", "A", ""), c.linha}));
        const QString m = MensagemDe([&] { Leitor(9)->Ler(caminho); });
        EXPECT_TRUE(m.contains(caminho)) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("linha 3"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.campo))) << m.toStdString();
    }
}

TEST(ExtratoBancarioCnab240, MarcaUtf8EOcorrenciaDeLinhasIguais)
{
    const QString linha = SegmentoE("341", "05032024", "000000000000012345", "C", "TED", "");
    const QString caminho = GravarExtratoTeste(
        "bom.ret", QByteArray("\xEF\xBB\xBF") + Linhas({HeaderCnab("341"), linha, linha}));
    const auto l = Leitor(9)->Ler(caminho);
    ASSERT_EQ(l.size(), 2);
    EXPECT_NE(IdentidadeLinhaExtrato(1, l[0].Chave), IdentidadeLinhaExtrato(1, l[1].Chave));
}

// Lines of the bank's code page read one at a time: blank lines still
// counted, the last line without its line end, equal lines told apart by
// their occurrence (date, value, side and document all count) and a line far
// longer than a record refused with its length.
TEST(ExtratoBancarioCnab240, LinhasLidasUmaAUmaComChavePorOcorrencia)
{
    const QString doc1 = SegmentoE("341", "05032024", "000000000000012345", "C", "TED", "DOC1");
    const QString caminho = GravarExtratoTeste(
        "ocorrencias.ret",
        Linhas({HeaderCnab("341"), doc1, QString(), doc1,
                SegmentoE("341", "05032024", "000000000000012345", "C", "TED", "DOC2"),
                SegmentoE("341", "05032024", "000000000000012345", "D", "TED", "DOC1")}) + doc1.toLatin1());
    const auto l = Leitor(9)->Ler(caminho);
    struct Esperada { int linha; const char* chave; };
    const Esperada esperadas[] = {
        {2, "CNAB240|341|2460375|0:1234500000000|C|DOC1|1"}, {4, "CNAB240|341|2460375|0:1234500000000|C|DOC1|2"},
        {5, "CNAB240|341|2460375|0:1234500000000|C|DOC2|1"}, {6, "CNAB240|341|2460375|0:1234500000000|D|DOC1|1"},
        {7, "CNAB240|341|2460375|0:1234500000000|C|DOC1|3"},
    };
    ASSERT_EQ(l.size(), std::size(esperadas));
    for (size_t i = 0; i < std::size(esperadas); ++i) {
        EXPECT_EQ(l[qsizetype(i)].Linha, esperadas[i].linha) << i;
        EXPECT_EQ(l[qsizetype(i)].Chave, QString::fromLatin1(esperadas[i].chave)) << i;
    }

    const QString longa = GravarExtratoTeste("longa.ret", Linhas({HeaderCnab("341"), doc1 + QString(1260, u'9')}));
    const QString m = MensagemDe([&] { Leitor(9)->Ler(longa); });
    EXPECT_TRUE(m.contains(QStringLiteral("linha 2"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("a linha tem 1500 caracteres"))) << m.toStdString();
}

TEST(ExtratoBancarioCnab200, LeiauteIndisponivelRecusaOArquivo)
{
    for (int tipo : {7, 8}) {
        const QString caminho = GravarExtratoTeste("c200.ret", "qualquer coisa\r\n");
        const QString m = MensagemDe([&] { Leitor(tipo)->Ler(caminho); });
        EXPECT_TRUE(m.contains(QStringLiteral("não está disponível"))) << m.toStdString();
        EXPECT_TRUE(m.contains(caminho)) << m.toStdString();
    }
}

} // namespace
