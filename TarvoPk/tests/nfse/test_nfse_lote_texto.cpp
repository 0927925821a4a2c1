// The RPS lots written as fixed-width text: the field appenders, the base
// layout (header "1", detail "2", trailer "9") and its walk, and the
// municipal layouts built on them. Every expected line is typed from the
// layouts' positions; the helpers below only put blanks or zeros beside a
// hand-written value.
#include "ApoioTesteGerarArqRpsAbrasf.h"
#include "nfse/rps/TarvoDPGerarArqRPSTxt_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSPE0132_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSMG0501_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSSP0563_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSSC0037_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSSP0529_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSBauhaus_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSSmarapd_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSGeisWeb_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSDueto_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSGovDigital_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSEquiplano_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nValidadorXsd.h"
#include <QFileInfo>
#include "nfse/consulta/TarvoDPConsultarLoteRpsSP0563_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSBase_U.h"
#include <QDir>
#include <limits>

using namespace apoio_gerar_arq_rps_abrasf;

namespace lote_texto {

// The deleter is a function pointer carried with the object, taken from what NovoNivelAbrasf
// returns. Such a pointer has no default constructor, so it must be initialised from a generator
// at once.
template <class G>
using GeradorTexto = std::unique_ptr<G, void (*)(G*)>;

// The fixture shared by the layout tests: SetUp prepares the database, Novo creates a generator
// with its parameters filled, the run writes into m_pasta, and Linhas or Ler brings the file back
// for comparison with the hand-typed text.
class LoteTextoTeste : public GerarArqRpsAbrasfTeste {
protected:
    // `t` followed by blanks up to `n` characters.
    static QString B(const QString& t, int n) { return t + QString(n - int(t.size()), u' '); }
    // Neither overload cuts. A text longer than `n` gives a negative count, which QString takes as
    // no characters, so the text comes back whole and the comparison shows the excess instead of
    // hiding it.
    static QString B(int n) { return QString(n, u' '); }
    // `n` zeros.
    static QString Z(int n) { return QString(n, u'0'); }

    // An UPDATE changes nothing when its row is missing, so the base class's SetUp has to come
    // first. The description set here is the one expected in the discrimination fields below;
    // tests that want the items' own descriptions set it back to NULL.
    void SetUp() override
    {
        GerarArqRpsAbrasfTeste::SetUp();
        ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = 'Honorários contábeis'");
        ExecutarOutroDesktop("update ESTAB set TIPOINSCR = 2");
    }
    // `classe` is the name looked up in the class factory and G the type the caller works through.
    // They may differ, as when a municipal layout is created by name and handled as
    // TTarvoDPGerarArqRPSTxt. The default lot 10 follows the 9 that the fixture leaves stored, so
    // a test can tell a stored lot from an untouched one.
    template <class G>
    GeradorTexto<G> Novo(const char* classe, int inicio, int fim, int lote = 10)
    {
        GeradorTexto<G> r = NovoNivelAbrasf<G>(classe);
        G* g = r.get();
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g->Param("pNumNotaFinal").SetValue(QString::number(fim));
        g->Param("pLote").SetValue(QString::number(lote));
        g->Param("pPath").SetValue(m_pasta.path());
        return r;
    }
    QString Txt(const QString& nome) const { return m_pasta.filePath(nome); }
    // The file's bytes as Windows-1252 text, split at its CR LF (the last
    // line end required).
    static QStringList Linhas(const QString& arquivo)
    {
        QFile f(arquivo);
        // A missing file becomes one marker line rather than an empty list, so a failed comparison
        // shows the cause.
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<sem arquivo>")};
        const QByteArray b = f.readAll();
        // split returns at least one element, so last() is valid even for an empty file. A text
        // that ends in CR LF leaves an empty element after the last break; it is removed, and its
        // absence is turned into a marker line that upsets the expected count.
        QStringList l = larguraFixa::DeWindows1252(b.constData(), b.size()).split(QStringLiteral("\r\n"));
        if (l.last().isEmpty()) l.removeLast();
        else l << QStringLiteral("<sem CR LF no fim>");
        return l;
    }
    // Hidden files are not listed, since QDir::Hidden is not among the filters, and the names come
    // sorted, so a list of several files can be compared directly.
    QStringList Arquivos() const { return QDir(m_pasta.path()).entryList(QDir::Files, QDir::Name); }
    // The fixed part (positions 1-695) of the base's detail of invoice `numero`
    // of the fixture (1000.00, rate 5, CNAE 6920601, the client's taxes).
    static QString DetalheTxt(const QString& serieNumero, const QString& inscricaoTomador)
    {
        // `serieNumero` must have exactly 20 characters (5 of series, 15 of number) and
        // `inscricaoTomador` 15, or everything after them shifts. The client's document follows
        // its kind "2" up to position 90 and the registration takes 91 to 105. The amounts at the
        // end are cents: COFINS 30.00, CSLL 10.00, a zero field, IRRF 15.00 and PIS 6.50.
        return QStringLiteral("20") + serieNumero + QStringLiteral("20240305") + QStringLiteral("T") +
               QStringLiteral("000000000100000") + Z(15) + QStringLiteral("06920601") + QStringLiteral("00500") +
               QStringLiteral("0") + QStringLiteral("211444777000161") + inscricaoTomador + Z(15) +
               B(QStringLiteral("Cliente Doze Ltda"), 115) +
               QStringLiteral("AVE") + B(QStringLiteral("Beira-Mar"), 100) + B(QStringLiteral("100"), 10) + B(60) +
               B(QStringLiteral("Centro"), 72) + B(QStringLiteral("Florianópolis"), 50) + QStringLiteral("SC") +
               QStringLiteral("88015200") + B(80) + QStringLiteral("000000000003000") + QStringLiteral("000000000001000") + Z(15) +
               QStringLiteral("000000000001500") + QStringLiteral("000000000000650");
    }
};

} // namespace lote_texto

using namespace lote_texto;

// The appenders, each by its rule; what does not fit is a problem of the
// RPS naming the field and the value, and fails the run.
TEST_F(LoteTextoTeste, AppendersDoLote)
{
    auto g = Novo<TTarvoDPGerarArqRPSTxt>("TTarvoDPGerarArqRPSTxt", 1, 1);
    // The order of the steps shows in the results. A text is cut first and trimmed after: "  ABC"
    // in 3 becomes "  A", then "A", then "A  ". The code page is checked after the cut, so the
    // omega of "ABCΩ" in 3 does no harm. A separator counts in the width, as in "00012,50" for 8,
    // and zeros beyond a numeric field are dropped before its size is judged.
    const struct {
        const char* nome;
        std::function<void(TTarvoDPGerarArqRPSTxt&)> escrever;
        QString esperado;
    } casos[] = {
        {"valor", [](auto& t) { t.AdicionarCampoValor(Decimal::fromString("1234.5"), 15, 2); }, "000000000123450"},
        {"valor arredondado", [](auto& t) { t.AdicionarCampoValor(Decimal::fromString("0.125"), 4, 2); }, "0013"},
        {"alíquota 5", [](auto& t) { t.AdicionarCampoValor(Decimal(5), 5, 2); }, "00500"},
        {"texto com brancos à esquerda", [](auto& t) { t.AdicionarCampoTexto(QStringLiteral("  ABC"), 3); }, "A  "},
        {"texto cortado", [](auto& t) { t.AdicionarCampoTexto(QStringLiteral("ABCDEF"), 4); }, "ABCD"},
        {"texto na largura", [](auto& t) { t.AdicionarCampoTexto(QStringLiteral("ABCD"), 4); }, "ABCD"},
        {"texto entre tabulações e espaço sem quebra",
         [](auto& t) { t.AdicionarCampoTexto(QStringLiteral("\tAB\u00A0"), 4); }, "AB  "},
        {"texto terminado em letra acentuada", [](auto& t) { t.AdicionarCampoTexto(QStringLiteral("café"), 5); },
         QStringLiteral("café ")},
        {"texto curto em campo largo", [](auto& t) { t.AdicionarCampoTexto(QStringLiteral("A"), 45); },
         QStringLiteral("A") + QString(44, u' ')},
        {"texto do Windows-1252 fora do Latin-1", [](auto& t) { t.AdicionarCampoTexto(QStringLiteral("€ — ç"), 6); },
         QStringLiteral("€ — ç ")},
        {"caractere fora do Windows-1252 além do corte", [](auto& t) { t.AdicionarCampoTexto(QStringLiteral("ABCΩ"), 3); },
         "ABC"},
        {"texto à direita", [](auto& t) { t.Texto().AdicionarCampoTextoDireita(QStringLiteral(" AB "), 5); }, "   AB"},
        {"texto sem aparar", [](auto& t) { t.Texto().AdicionarCampoTextoSemAparar(QStringLiteral(" AB "), 6); }, " AB   "},
        {"numérico com zeros além do campo", [](auto& t) { t.AdicionarCampoNumerico(QStringLiteral("00123"), 3); }, "123"},
        {"valor na largura", [](auto& t) { t.AdicionarCampoValor(Decimal::fromString("99.99"), 4, 2); }, "9999"},
        {"decimal na largura", [](auto& t) { t.AdicionarCampoDecimal(Decimal::fromString("1.5"), QString(), 3, 2); }, "150"},
        {"decimal de quatro casas arredondado",
         [](auto& t) { t.AdicionarCampoDecimal(Decimal::fromString("0.00005"), QString(), 6, 4); }, "000001"},
        {"numérico aparado", [](auto& t) { t.AdicionarCampoNumerico(QStringLiteral(" 12 "), 5); }, "00012"},
        {"numérico vazio", [](auto& t) { t.AdicionarCampoNumerico(QString(), 3); }, "000"},
        {"numérico sem largura", [](auto& t) { t.AdicionarCampoNumerico(QStringLiteral("9"), 0); }, ""},
        {"inteiro", [](auto& t) { t.AdicionarCampoInteiro(7, 3); }, "007"},
        {"decimal com separador", [](auto& t) { t.AdicionarCampoDecimal(Decimal::fromString("12.5"), QStringLiteral(","), 8, 2); },
         "00012,50"},
        {"data", [](auto& t) { t.AdicionarData(QDate(2015, 2, 3), QStringLiteral("yyyyMMdd")); }, "20150203"},
        {"data e hora", [](auto& t) { t.AdicionarDataHora(QDateTime(QDate(2015, 2, 3), QTime(14, 5, 9))); }, "20150203140509"},
        {"fim de linha", [](auto& t) { t.NovaLinha(); }, "\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // FLote accumulates what the appenders write, so it is emptied before each case; otherwise
        // the expected text would need all the earlier ones in front.
        g->LimparLote();
        c.escrever(*g);
        EXPECT_EQ(g->FLote, c.esperado);
    }
    // The messages are not cleared inside the loop, so one check after it covers all the cases:
    // none of them may leave a warning or the error flag behind.
    EXPECT_TRUE(g->MsgTree().Textos(ntMsgAviso).isEmpty());
    EXPECT_FALSE(g->FOcorreramErros);

    // Sizes are judged on the digits without separator: 1000 with two decimals is "100000", six
    // digits for a field of 4. In the emoji case CR LF counts as one blank, so "AB C" fills four
    // positions and the fifth would take just the first half of the surrogate pair.
    const struct {
        const char* nome;
        std::function<void(TnTextoRps&)> escrever;
        QString mensagem;
    } recusas[] = {
        {"numérico maior que o campo", [](auto& t) { t.AdicionarCampoNumerico(QStringLiteral("1234"), 3, QStringLiteral("número")); },
         "número: '1234'"},
        {"valor maior que o campo", [](auto& t) { t.AdicionarCampoValor(Decimal(1000), 4, 2, QStringLiteral("valor")); },
         "valor: o valor 1.000,00"},
        {"valor negativo", [](auto& t) { t.AdicionarCampoValor(Decimal::fromString("-2.5"), 15, 2, QStringLiteral("desconto")); },
         "desconto: o valor -2,50"},
        {"decimal maior que o campo",
         [](auto& t) { t.AdicionarCampoDecimal(Decimal(1000), QString(), 4, 2, QStringLiteral("total")); }, "total: '100000'"},
        {"fora do Windows-1252", [](auto& t) { t.AdicionarCampoTexto(QStringLiteral("Ωmega"), 10, QStringLiteral("nome")); },
         "nome: o caractere \"Ω\""},
        // An emoji the field's width would split is shown whole.
        {"emoji cortado pela largura",
         [](auto& t) { t.AdicionarCampoTexto(QStringLiteral("AB\r\nC\U0001F4CAD"), 5, QStringLiteral("obs")); },
         QStringLiteral("obs: o caractere \"\U0001F4CA\" de \"AB C\U0001F4CA\"")},
    };
    for (const auto& c : recusas) {
        SCOPED_TRACE(c.nome);
        g->LimparMsgLista();
        // Both the messages and the flag are reset, so that each refusal has to raise them by
        // itself and cannot pass on what the previous case left.
        g->FOcorreramErros = false;
        c.escrever(g->Texto());
        const QStringList avisos = g->MsgTree().Textos(ntMsgAviso);
        // One refusal gives exactly one warning. ASSERT stops the test here, because first() on an
        // empty list would be invalid.
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos.first().contains(c.mensagem)) << avisos.first().toStdString();
        EXPECT_TRUE(g->FOcorreramErros);
    }
}

// A record is one line: in every kind of text field each line break (CR
// LF, a CR or a LF alone) and each tab becomes one blank before the text is
// cut, trimmed and filled; the kind that keeps its breaks keeps them inside
// its width.
TEST_F(LoteTextoTeste, QuebrasDeLinhaNosTextos)
{
    auto g = Novo<TTarvoDPGerarArqRPSTxt>("TTarvoDPGerarArqRPSTxt", 1, 1);
    using T = TnTipoCampoRps;
    // The break is reduced to one blank before the cut: "AB\r\nCD\r\nEF" in 6 is "AB CD EF" and
    // then "AB CD ". In the kind that keeps its breaks CR and LF take a position each, so a width
    // of 5 ends at "AB\r\nC", while a tab still becomes a blank there.
    const struct {
        const char* nome;
        T tipo;
        int tamanho;
        QString texto;
        bool ultimo;  // the last field of its record, written without filling
        QString esperado;
    } casos[] = {
        {"cada quebra e tabulação um branco", T::Texto, 12, QStringLiteral("AB\r\nCD\rEF\nG\tH"), false,
         QStringLiteral("AB CD EF G H")},
        {"quebras antes do corte contam um branco", T::Texto, 6, QStringLiteral("AB\r\nCD\r\nEF"), false, QStringLiteral("AB CD ")},
        {"quebras nas pontas aparadas", T::Texto, 5, QStringLiteral("\r\n\r\nAB\r\n"), false, QStringLiteral("AB   ")},
        {"sem aparar", T::TextoSemAparar, 6, QStringLiteral("\r\nAB\t"), false, QStringLiteral(" AB   ")},
        {"à direita", T::TextoDireita, 6, QStringLiteral("AB\nCD"), false, QStringLiteral(" AB CD")},
        {"último campo sem preenchimento", T::Texto, 10, QStringLiteral("AB\r\nCD"), true, QStringLiteral("AB CD")},
        {"campo que guarda as quebras", T::TextoComQuebras, 10, QStringLiteral("AB\r\nCD\tE"), false,
         QStringLiteral("AB\r\nCD E  ")},
        {"quebras guardadas contam na largura", T::TextoComQuebras, 5, QStringLiteral("AB\r\nCD"), false, QStringLiteral("AB\r\nC")},
        {"texto longo sem quebras no que cabe", T::Texto, 4, QStringLiteral("ABCDEFGHIJ\r\nK"), false, QStringLiteral("ABCD")},
        // Every other control character, a NUL among them, a blank too.
        {"controles e NUL um branco", T::Texto, 8, QStringLiteral("AB") + QChar(0x02) + QStringLiteral("CD") + QChar(0)
                                                       + QStringLiteral("E") + QChar(0x1B) + u'F', false, QStringLiteral("AB CD E ")},
        {"controles no campo que guarda as quebras", T::TextoComQuebras, 7, QStringLiteral("A") + QChar(0) + QStringLiteral("B\r\nC")
                                                                                + QChar(0x1F), false, QStringLiteral("A B\r\nC ")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QString lote;
        // The writer appends to the text it is given and reports to the generator. Each case
        // therefore starts from its own empty text and leaves g->FLote alone.
        TnTextoRps t(*g, lote);
        t.Adicionar(QStringLiteral("campo"), c.tamanho, c.tipo, c.texto, 2, c.ultimo);
        EXPECT_EQ(lote, c.esperado);
    }
    // The appenders alike.
    g->LimparLote();
    // Three fields in a row also show that each one keeps to its width: 14, 3 and 4 characters, 21
    // in all, with no break left between them.
    g->AdicionarCampoTexto(QStringLiteral("Rua A\r\nfundos"), 14);
    g->Texto().AdicionarCampoTextoSemAparar(QStringLiteral("\tX"), 3);
    g->Texto().AdicionarCampoTextoDireita(QStringLiteral("1\n2"), 4);
    EXPECT_EQ(g->FLote, QStringLiteral("Rua A fundos  ") + QStringLiteral(" X ") + QStringLiteral(" 1 2"));
    EXPECT_TRUE(g->MsgTree().Textos(ntMsgAviso).isEmpty());
}

// An e-mail field takes the whole addresses that fit it, separated by ";"
// whatever separated them as typed; a first address longer than the field
// is a problem naming the field, never a cut address.
TEST_F(LoteTextoTeste, EmailsInteirosNoCampo)
{
    auto g = Novo<TTarvoDPGerarArqRPSTxt>("TTarvoDPGerarArqRPSTxt", 1, 1);
    const struct {
        const char* texto;
        int tamanho;
        QString esperado;
        const char* problema;  // none: no problem
    } casos[] = {
        {"a@x.com; b@y.com, c@z.com", 20, QStringLiteral("a@x.com;b@y.com     "), nullptr},
        {"a@x.com b@y.com", 15, QStringLiteral("a@x.com;b@y.com"), nullptr},
        {"a@x.com;b@y.com", 14, QStringLiteral("a@x.com       "), nullptr},
        {" ; ", 5, QStringLiteral("     "), nullptr},
        {"maria.avila@ateliedavila.com.br", 20, QString(),
         "O valor do campo 'e-mail' excede o tamanho máximo de 20 caracteres (31 informados)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        g->MsgTree().Limpar();
        g->FOcorreramErros = false;
        QString lote;
        // As the writer gets a local text, the generator serves here to collect the message and
        // the error flag, and both must be cleared before each address.
        TnTextoRps t(*g, lote);
        t.Adicionar(QStringLiteral("e-mail"), c.tamanho, TnTipoCampoRps::Emails, QString::fromLatin1(c.texto));
        const QString mensagens = g->MsgTree().TodosTextos().join(u'\n');
        // When a problem is expected, the text written is not compared; the message with the
        // field, the limit and the actual length, together with the flag that makes the run fail,
        // is what counts.
        if (c.problema) {
            EXPECT_TRUE(mensagens.contains(QString::fromUtf8(c.problema))) << mensagens.toStdString();
            EXPECT_TRUE(g->FOcorreramErros);
        } else {
            EXPECT_EQ(lote, c.esperado);
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.toStdString();
            EXPECT_FALSE(g->FOcorreramErros);
        }
    }
}

// A text field is refused exactly when the code page cannot hold a
// character of what is written, short or long, ASCII or not.
TEST_F(LoteTextoTeste, TextoNoCodigoDePagina)
{
    auto g = Novo<TTarvoDPGerarArqRPSTxt>("TTarvoDPGerarArqRPSTxt", 1, 1);
    // The character in doubt is placed last, after 15 or 16 plain ones, so a check that stopped
    // early would miss it. Windows-1252 uses byte 0x80 for the euro sign and 0x9F for Ÿ, which is
    // why U+0080 and U+009F have no place of their own.
    const struct {
        QString texto;
        bool cabe;
    } casos[] = {
        {QStringLiteral("A"), true},
        {QStringLiteral("ABCDEFGHIJKLMNOP"), true},       // 16 ASCII
        {QStringLiteral("ABCDEFGHIJKLMNOPQ"), true},      // 17 ASCII
        {QStringLiteral("ABCDEFGHIJKLMNO\u007F"), true},  // the last ASCII character
        {QStringLiteral("ABCDEFGHIJKLMNO\u0080"), false}, // a control Windows-1252 has not
        {QStringLiteral("ABCDEFGHIJKLMNOÇ"), true},
        {QStringLiteral("ABCDEFGHIJKLMNOΩ"), false},
        {QStringLiteral("ABCDEFGHIJKLMNOPΩ"), false},
        {QStringLiteral("€"), true},
        {QStringLiteral("Ω"), false},
        {QStringLiteral("\u0081"), true},                 // kept by Windows-1252 at 0x81
        {QStringLiteral("\u009F"), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // ForaDeWindows1252 gives a negative result when the whole text fits. The table is checked
        // against it first, so that a wrong expectation is not mistaken for a fault of the
        // appender.
        ASSERT_EQ(larguraFixa::ForaDeWindows1252(c.texto) < 0, c.cabe);
        g->LimparLote();
        g->LimparMsgLista();
        g->AdicionarCampoTexto(c.texto, 20);
        // A refused text is replaced by "?" over the full width of 20, so the record keeps its
        // length and later fields their positions, and one warning is left. An accepted text is
        // filled with blanks and leaves none.
        EXPECT_EQ(g->FLote, c.cabe ? c.texto + QString(20 - c.texto.size(), u' ') : QString(20, u'?'));
        EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso).size(), c.cabe ? 0 : 1);
    }
}

// A numeric field of a table given a whole number writes what its decimal
// text gives: zeros on the left, the sign kept where it stands; one longer
// than the field is reported with the same message.
TEST_F(LoteTextoTeste, NumericoDeUmNumero)
{
    auto g = Novo<TTarvoDPGerarArqRPSTxt>("TTarvoDPGerarArqRPSTxt", 1, 1);
    // The sign counts as a character and the zeros go before it: -12 in 5 is "00-12", and the
    // lowest 64-bit number, 20 characters long, gets one zero in 21. For the same reason -5 does
    // not fit in 1. A number that does not fit fills its field with "?".
    const struct {
        qint64 numero;
        int tamanho;
        QString esperado;
    } casos[] = {
        {0, 3, "000"},
        {7, 1, "7"},
        {999, 3, "999"},
        {6920601, 8, "06920601"},
        {-12, 5, "00-12"},
        {std::numeric_limits<qint64>::max(), 19, "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), 21, "0-9223372036854775808"},
        {1234, 3, "???"},
        {-5, 1, "?"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        QStringList avisos;
        // Each number is written twice, as an integer and as its decimal text. Both ways must give
        // the same field and, when refused, the same message, so the warnings of the two are
        // gathered for the comparison below.
        for (const TnValorCampoRps& valor : {TnValorCampoRps(c.numero), TnValorCampoRps(QString::number(c.numero))}) {
            g->LimparLote();
            g->LimparMsgLista();
            g->Texto().Adicionar(QStringLiteral("número"), c.tamanho, TnTipoCampoRps::Numerico, valor);
            EXPECT_EQ(g->FLote, c.esperado);
            avisos << g->MsgTree().Textos(ntMsgAviso);
        }
        // A "?" in the expected field marks the refused cases. They must have left two equal
        // warnings, one from each way of giving the value, and the others none.
        if (c.esperado.startsWith(u'?')) {
            ASSERT_EQ(avisos.size(), 2);
            EXPECT_TRUE(avisos[0].contains(QStringLiteral("número: '") + QString::number(c.numero) + u'\'')) << avisos[0].toStdString();
            EXPECT_EQ(avisos[0], avisos[1]);
        } else {
            EXPECT_EQ(avisos, QStringList());
        }
    }
}

// The base layout: header of 35, one detail of 4695 per RPS, trailer of
// 113; a replaced RPS under its old number and series; a client of another
// municipality with zeros as registration; the lot number stored.
TEST_F(LoteTextoTeste, LoteDaBase)
{
    // Invoices find the registration through the client's person. "77.88-9" is reduced to its
    // digits and filled to 15 with zeros, giving 000000000077889. Municipality 10 is also the
    // office's, which is the condition for the registration to be written.
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 5}, {"NOMEPESSOA", "Pessoa"}, {"INSCRMUNIC", "77.88-9"}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 10}});
    ExecutarOutroDesktop("update CLIENTE set CODIGOPESSOA = 5");
    NotaCompleta(5, {{"OBSERVNOTA", "Linha 1\r\nLinha 2"}});
    // The complement names the replaced RPS, B 77. The detail is then written under that series
    // and number instead of the invoice's own A 6.
    NotaCompleta(6, {}, "5", true, {{"NUMERORPSSUBSTITUIDO", 77}, {"SERIERPSSUBSTITUIDO", "B"}});
    InserirNota(1, "A", 7, {{"CODIGOCLIENTE", 12}});  // no items: left out
    auto g = Novo<TTarvoDPGerarArqRPSTxt>("TTarvoDPGerarArqRPSTxt", 5, 7);
    g->Executar();
    // An invoice without items is reported with the text used for cancelled ones, and the run goes
    // on with the rest: the file is still written with the two remaining RPS.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              QStringList{QStringLiteral("RPS \"A 7\": Não foi possível incluir o RPS no lote pois já está cancelado.")});
    const QStringList l = Linhas(Txt(QStringLiteral("Lote_RPS_10.txt")));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], QStringLiteral("1002000000000123456") + QStringLiteral("2024030520240305"));
    const QString inscricao = QStringLiteral("000000000077889");
    // The default description comes first and the observation after it. Each break, typed or added
    // between the two, appears as "|", which keeps the record on one line.
    EXPECT_EQ(l[1], DetalheTxt(QStringLiteral("A    000000000000005"), inscricao) +
                        B(QStringLiteral("Honorários contábeis|Linha 1|Linha 2"), 4000));
    EXPECT_EQ(l[2], DetalheTxt(QStringLiteral("B    000000000000077"), inscricao) + B(QStringLiteral("Honorários contábeis"), 4000));
    // The trailer sums the two details written, without invoice 7: 2000.00 of services, COFINS
    // 60.00, CSLL 20.00, IRRF 30.00 and PIS 13.00, in cents. One character of kind, 7 of count and
    // seven amounts of 15 make the 113.
    EXPECT_EQ(l[3], QStringLiteral("9") + QStringLiteral("0000002") + QStringLiteral("000000000200000") + Z(15) +
                        QStringLiteral("000000000006000") + QStringLiteral("000000000002000") + Z(15) +
                        QStringLiteral("000000000003000") + QStringLiteral("000000000001300"));
    EXPECT_EQ(g->MsgTree().Textos(ntMsgInformacao),
              QStringList{QStringLiteral("Arquivo gerado com sucesso em ") + Txt(QStringLiteral("Lote_RPS_10.txt"))});
    EXPECT_EQ(NumeroLoteGravado(), 10);

    // An office of another municipality: the client's registration is not written.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Blumenau"},
                               {"CODIGORAIS", 4202404}, {"CODIGOFEDERAL", 4202404}});
    // Moving the office, not the client, is enough to make the municipalities differ. Invoice 5
    // and its client stay as they were, so a change in the registration field can come from that
    // comparison alone.
    ExecutarOutroDesktop("update ESTAB set CODIGOMUNIC = 20");
    auto g2 = Novo<TTarvoDPGerarArqRPSTxt>("TTarvoDPGerarArqRPSTxt", 5, 5, 11);
    g2->Executar();
    const QStringList l2 = Linhas(Txt(QStringLiteral("Lote_RPS_11.txt")));
    ASSERT_EQ(l2.size(), 3);
    // Index 90 is position 91, where the client's municipal registration begins in the detail.
    EXPECT_EQ(l2[1].mid(90, 15), Z(15));
}

// A lot of more than a mebibyte (the file is written some RPS at a time):
// every record once, in the invoices' order, and the footer's totals; a
// second lot from the same generator holds only its own records.
TEST_F(LoteTextoTeste, LoteDeMuitosRpsEmPartes)
{
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 5}, {"NOMEPESSOA", "Pessoa"}, {"INSCRMUNIC", "77.88-9"}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 10}});
    ExecutarOutroDesktop("update CLIENTE set CODIGOPESSOA = 5");
    // Each detail takes 4695 characters and its CR LF, one byte per character in Windows-1252. 300
    // of them are 1,409,100 bytes, above the 1,048,576 checked below.
    constexpr int kNotas = 300;
    for (int n = 1; n <= kNotas; ++n) NotaCompleta(n);
    const QString inscricao = QStringLiteral("000000000077889");
    // The expected line differs from one invoice to the next in the number alone, so a record
    // lost, repeated or out of order shows up at its own index.
    const auto detalhe = [&](int n) {
        return DetalheTxt(QStringLiteral("A    ") + QString::number(n).rightJustified(15, u'0'), inscricao) +
               B(QStringLiteral("Honorários contábeis"), 4000);
    };
    auto g = Novo<TTarvoDPGerarArqRPSTxt>("TTarvoDPGerarArqRPSTxt", 1, kNotas);
    g->Executar();
    // Without warnings, all the invoices of the range must have entered the lot; a skipped one
    // would have left its message here.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    EXPECT_GT(QFileInfo(Txt(QStringLiteral("Lote_RPS_10.txt"))).size(), 1 << 20);
    const QStringList l = Linhas(Txt(QStringLiteral("Lote_RPS_10.txt")));
    ASSERT_EQ(l.size(), kNotas + 2);
    EXPECT_EQ(l[0], QStringLiteral("1002000000000123456") + QStringLiteral("2024030520240305"));
    for (int n = 1; n <= kNotas; ++n) ASSERT_EQ(l[n], detalhe(n)) << n;
    // The totals cover the whole lot and not just the last part written: 300 times 1000.00 is
    // 300000.00, and the taxes are 9000.00, 3000.00, 4500.00 and 1950.00.
    EXPECT_EQ(l[kNotas + 1], QStringLiteral("9") + QStringLiteral("0000300") + QStringLiteral("000000030000000") + Z(15) +
                                 QStringLiteral("000000000900000") + QStringLiteral("000000000300000") + Z(15) +
                                 QStringLiteral("000000000450000") + QStringLiteral("000000000195000"));
    // Writing in parts must leave nothing else in the folder, such as a working file beside the
    // finished one.
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("Lote_RPS_10.txt")});

    // The same generator runs again with new parameters. Text, totals or a file position kept from
    // the first run would show in the second file, which must hold the header, one detail and the
    // trailer.
    g->Param("pNumNotaInicio").SetValue(QStringLiteral("7"));
    g->Param("pNumNotaFinal").SetValue(QStringLiteral("7"));
    g->Param("pLote").SetValue(QStringLiteral("11"));
    g->Executar();
    const QStringList l2 = Linhas(Txt(QStringLiteral("Lote_RPS_11.txt")));
    ASSERT_EQ(l2.size(), 3);
    EXPECT_EQ(l2[1], detalhe(7));
}

namespace {
// A text layout whose run keeps the whole text and writes it at the end,
// as a layout of two passes does: the reference for the same lot written
// as it is built.
template <class G>
class TextoInteiro : public G {
public:
    // The flag is changed after G's own constructor has run, so the layout's logic is untouched
    // and just the way of saving differs from the class under test.
    TextoInteiro() { this->FGravarAoGerar = false; }
};
// Creation goes by registered name, so the variant has to be registered before Novo can make one.
// The factory returns the object as a TnDataModule pointer, and the GeradorTexto that receives it
// becomes its owner.
template <class G>
void RegistrarTextoInteiro(const QString& nome)
{
    nRegisterClass(nome, [] { return static_cast<TnDataModule*>(new TextoInteiro<G>()); });
}
} // namespace

// Every text layout that writes its lot as it is built, over a lot of
// several writes: the file holds the bytes of the same lot kept whole and
// written at once.
TEST_F(LoteTextoTeste, CadaLayoutEmPartesComoOLoteInteiro)
{
    // 150 invoices are enough to carry the shortest of these lots past the 65536 bytes required
    // further down, so that the file is not finished in a single write.
    constexpr int kNotas = 150;
    for (int n = 1; n <= kNotas; ++n) NotaCompleta(n);
    // Codes that some of the layouts write: the Bauhaus test below expects the municipality's
    // secondary code and the office's cadastre number in its record, and the PE0132 test the
    // municipal service code.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '17.01'");
    ExecutarOutroDesktop("update MUNICIPIO set CODIGOSECUND = 8105");
    ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROCADMOBCONTRIB = '7.654-3'");
    struct Layout {
        const char* Classe;
        void (*Registrar)(const QString&);
    };
    // Each layout is paired with the function that registers its own whole-text variant. The
    // pairing is by hand, so a new row must use the same class in both columns, or two different
    // layouts would be compared.
    const Layout layouts[] = {
        {"TTarvoDPGerarArqRPSTxt", &RegistrarTextoInteiro<TTarvoDPGerarArqRPSTxt>},
        {"TTarvoDPGerarArqRPSPE0132", &RegistrarTextoInteiro<TTarvoDPGerarArqRPSPE0132>},
        {"TTarvoDPGerarArqRPSMG0501", &RegistrarTextoInteiro<TTarvoDPGerarArqRPSMG0501>},
        {"TTarvoDPGerarArqRPSSP0529", &RegistrarTextoInteiro<TTarvoDPGerarArqRPSSP0529>},
        {"TTarvoDPGerarArqRPSBauhaus", &RegistrarTextoInteiro<TTarvoDPGerarArqRPSBauhaus>},
        {"TTarvoDPGerarArqRPSSmarapd", &RegistrarTextoInteiro<TTarvoDPGerarArqRPSSmarapd>},
    };
    // The one file a run wrote (each layout names it its way), removed.
    const auto lote = [this] {
        // Reference and tested runs write into the same folder, possibly under the same name. The
        // file is read and removed after each run, so that the next one cannot be judged by an
        // earlier file, and more than one file fails the count.
        const QStringList arquivos = Arquivos();
        EXPECT_EQ(arquivos.size(), 1) << arquivos.join(u' ').toStdString();
        QByteArray r;
        for (const QString& a : arquivos) {
            QFile f(Txt(a));
            if (f.open(QIODevice::ReadOnly)) r = f.readAll();
            f.close();
            QFile::remove(Txt(a));
        }
        return r;
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.Classe);
        const QString inteiro = QString::fromLatin1(l.Classe) + QStringLiteral("TextoInteiro");
        l.Registrar(inteiro);
        // The variant is created by name and handled through TTarvoDPGerarArqRPSTxt, like the real
        // layout below; Executar still runs the municipal class's code.
        auto ref = Novo<TTarvoDPGerarArqRPSTxt>(qPrintable(inteiro), 1, kNotas);
        ref->Executar();
        // The name is needed just to create the object, so it can be withdrawn while `ref` is
        // alive; its messages are still read below.
        nUnRegisterClass(inteiro);
        const QByteArray esperado = lote();
        // The comparison proves something about writing in parts just when the lot is larger than
        // one part, so a small reference stops the test instead of passing.
        ASSERT_GT(esperado.size(), 1 << 16) << "the lot fits in one write";
        auto g = Novo<TTarvoDPGerarArqRPSTxt>(l.Classe, 1, kNotas);
        g->Executar();
        EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), ref->MsgTree().Textos(ntMsgAviso));
        const QByteArray lido = lote();
        EXPECT_EQ(lido.size(), esperado.size());
        // The bytes are compared with == inside EXPECT_TRUE, so a failure does not print both
        // files. The lambda gives the index of the first difference or, when one file is the
        // beginning of the other, the length of the shorter.
        EXPECT_TRUE(lido == esperado) << "first difference at byte " << [&] {
            qsizetype i = 0;
            while (i < lido.size() && i < esperado.size() && lido[i] == esperado[i]) ++i;
            return i;
        }();
    }
}

// The range's ends: no invoice, every invoice without items or complement,
// an invalid document kind; no file and the lot number unchanged.
TEST_F(LoteTextoTeste, FimSemArquivo)
{
    // Two ways of being left out: invoice 5 has no items, and invoice 6, created with `false` as
    // its fourth argument, has items but no complement.
    InserirNota(1, "A", 5, {{"CODIGOCLIENTE", 12}});
    NotaCompleta(6, {}, "5", false);
    // An empty range and a range whose invoices were all left out end with different messages. In
    // the second, each invoice is reported first and the closing message comes last.
    const struct {
        int inicio, fim;
        const char* sql;
        QStringList avisos;
    } casos[] = {
        {20, 21, "", {QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada.")}},
        {5, 6, "",
         {QStringLiteral("RPS \"A 5\": Não foi possível incluir o RPS no lote pois já está cancelado."),
          QStringLiteral("RPS \"A 6\": RPS não foi incluído no lote pois não possui complemento cadastrado."),
          QStringLiteral("Todos os RPS informados já foram cancelados.")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio);
        auto g = Novo<TTarvoDPGerarArqRPSTxt>("TTarvoDPGerarArqRPSTxt", c.inicio, c.fim);
        g->Executar();
        EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), c.avisos);
        EXPECT_EQ(Arquivos(), QStringList());
        // 9 is the number stored before the run. The lot number may advance just when a file was
        // written, or the sequence would have gaps.
        EXPECT_EQ(NumeroLoteGravado(), 9);
    }
}

// PE0132: header 51, detail 4954, footer 70, every field where the layout
// puts it; a substituting RPS; the service code of the first item that has
// one, whatever the office's flags.
TEST_F(LoteTextoTeste, PE0132)
{
    // The ISS of 75.04 is 5 percent of 1500.75 (75.0375) rounded. The values are not round so that
    // a field taken from the wrong column would show.
    NotaCompleta(5, {{"VALORBRUTO", "1500.75"}, {"VALORISS", "75.04"}});
    NotaCompleta(6, {}, "2.5", true,
                 {{"RPSSUBSTITUIDO", "1"}, {"NUMERORPSSUBSTITUIDO", 40}, {"SERIERPSSUBSTITUIDO", "X"},
                  {"REGIMEESPECIALTRIBUTACAO", 3}});
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '17.01'");
    // The same lot from a second run, which reads over the fields the first
    // one made of the statements' columns.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        // Without the removal, a second run that wrote nothing would be checked against the first
        // run's file and pass.
        QFile::remove(Txt(QStringLiteral("Lote_RPS_10.txt")));
        auto g = Novo<TTarvoDPGerarArqRPSPE0132>("TTarvoDPGerarArqRPSPE0132", 5, 6);
        g->Executar();
        EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
        const QStringList l = Linhas(Txt(QStringLiteral("Lote_RPS_10.txt")));
        ASSERT_EQ(l.size(), 4);
        EXPECT_EQ(l[0], QStringLiteral("10") + QStringLiteral("003") + QStringLiteral("2") + QStringLiteral("11222333000181") +
                            QStringLiteral("000000000123456") + QStringLiteral("20240305") + QStringLiteral("20240305"));
        // The parameters are the fields that differ between the two invoices; the rest is common.
        // `serieNumero` and `substituido` must each have 20 characters, or the later fields shift.
        // The service code follows 671 characters, at 672 to 675, with the point of "17.01"
        // removed.
        const auto detalhe = [](const QString& serieNumero, const char* valor, const char* regime, const char* aliquota,
                                const char* iss, const QString& substituido) {
            return QStringLiteral("20") + QStringLiteral("0") + serieNumero + QStringLiteral("20240305") + QStringLiteral("1") +
                   QStringLiteral("2") + QStringLiteral("11444777000161") + Z(15) + Z(15) +
                   B(QStringLiteral("Cliente Doze Ltda"), 115) + QStringLiteral("AVE") + B(QStringLiteral("Beira-Mar"), 125) +
                   B(QStringLiteral("100"), 10) + B(60) + B(QStringLiteral("Centro"), 72) + B(QStringLiteral("Florianópolis"), 50) +
                   QStringLiteral("SC") + QStringLiteral("88015200") + B(11) + B(80) + QStringLiteral("01") +
                   B(QStringLiteral("Florianópolis"), 50) + QStringLiteral("SC") + QString::fromLatin1(regime) + QStringLiteral("1") +
                   QStringLiteral("0") + QStringLiteral("1701") + QStringLiteral("00000000000006920601") + QString::fromLatin1(aliquota) +
                   QString::fromLatin1(valor) + Z(15) + Z(15) + Z(15) + QStringLiteral("000000000003000") +
                   QStringLiteral("000000000001000") + Z(15) + QStringLiteral("000000000001500") + QStringLiteral("000000000000650") +
                   Z(15) + QString::fromLatin1(iss) + QStringLiteral("0") + QStringLiteral("20240305") + B(15) + B(15) + substituido +
                   B(30) + B(QStringLiteral("Honorários contábeis"), 4000);
        };
        // An RPS that replaces none has a blank series and a zero number in the replacement field,
        // not blanks throughout.
        EXPECT_EQ(l[1], detalhe(QStringLiteral("A    000000000000005"), "000000000150075", "00", "00500", "000000000007504",
                                B(5) + Z(15)));
        // A substituting RPS goes under the replaced one's series and number, X 40, and its own A
        // 6 moves to the field near the end. The ISS stays 50.00 although the rate is 2.5 percent,
        // which would give 25.00: the stored amount is written, not one worked out again.
        EXPECT_EQ(l[2], detalhe(QStringLiteral("X    000000000000040"), "000000000100000", "03", "00250", "000000000005000",
                                QStringLiteral("A    000000000000006")));
        // 1500.75 and 1000.00 make the 2500.75 of the footer, after the count of two details.
        EXPECT_EQ(l[3], QStringLiteral("90") + QStringLiteral("00000002") + QStringLiteral("000000000250075") + Z(15) + Z(15) + Z(15));
    }
}

TEST_F(LoteTextoTeste, PE0132CodigoDoServicoEProblemas)
{
    // Field 28 (positions 672-675): the first item code there is, points removed.
    const struct {
        const char* nome;
        QStringList codigos;  // of items 1 and 2 ("" none)
        bool deduzir;
        QString esperado;
    } casos[] = {
        {"sem código, 1.01", {"", "1.01"}, false, "101 "},
        {"1.01, 2.02, deduzindo reembolsos", {"1.01", "2.02"}, true, "101 "},
    };
    int numero = 20;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The invoice number also serves as lot number, so each case has its own file: Lote_RPS_21
        // and Lote_RPS_22, the two expected in the folder at the end.
        ++numero;
        NotaCompleta(numero);
        // NotaCompleta has already made item 1. This adds item 2, so that the search for the first
        // code has somewhere to go when item 1 has none.
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", 2},
                                         {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", "10.00"}, {"VALORTOTALSERVNOTAITEM", "10.00"}});
        // An empty code goes into the statement as NULL without quotes, so the item really has no
        // code rather than an empty one.
        for (int i = 0; i < 2; ++i)
            ExecutarOutroDesktop(QStringLiteral("update SERVICONOTAITEM set CODIGOMUNICIPAL = %1 where NUMERONS = %2 and "
                                                "SEQSERVNOTAITEM = %3")
                                     .arg(c.codigos[i].isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(c.codigos[i]))
                                     .arg(numero)
                                     .arg(i + 1));
        ExecutarOutroDesktop(QStringLiteral("update CFGESCRITORIO set DEDUZIRRESSARCIMENTOS = '%1'").arg(c.deduzir ? 1 : 0));
        auto g = Novo<TTarvoDPGerarArqRPSPE0132>("TTarvoDPGerarArqRPSPE0132", numero, numero, numero);
        g->Executar();
        const QStringList l = Linhas(Txt(QStringLiteral("Lote_RPS_%1.txt").arg(numero)));
        ASSERT_EQ(l.size(), 3);
        // Index 671 is position 672. "1.01" loses its point and fills the four positions from the
        // left, leaving "101 ". The second case gives the same with the deduction flag on, so the
        // flag does not change which item is chosen.
        EXPECT_EQ(l[1].mid(671, 4), c.esperado);
    }

    // A Brazilian client whose document kind is 4: reported, no file.
    NotaCompleta(30);
    // All clients are updated, including the one of invoices 21 and 22, but their files are
    // already written and are not read again.
    ExecutarOutroDesktop("update CLIENTE set TIPOINSCR = 4");
    auto g = Novo<TTarvoDPGerarArqRPSPE0132>("TTarvoDPGerarArqRPSPE0132", 30, 30, 30);
    g->Executar();
    // The refused RPS is named first and the lot as a whole afterwards. Unlike an invoice without
    // items, which is skipped, a problem of this kind prevents the file.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("RPS \"A 30\": Tipo Inscrição Federal do tomador é inválida."),
                           QStringLiteral("Lote RPS não gerado.")}));
    EXPECT_FALSE(QFile::exists(Txt(QStringLiteral("Lote_RPS_30.txt"))));
    // Nothing of the lot not written stays in the folder, hidden or not.
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Lote_RPS_21.txt"), QStringLiteral("Lote_RPS_22.txt")}));
}

// MG0501: every line 399 characters ending with its number; the records of
// one RPS; cancelled and exempt invoices; the header counting the range.
TEST_F(LoteTextoTeste, MG0501)
{
    // The rate is given in the invoice itself here, and it comes out as "0250" in the records of
    // kind 5.
    NotaCompleta(5, {{"OBSERVNOTA", "Observação"}, {"ALIQISS", "2.5"}});
    // Item 4 uses this service of kind -1 and gets no record: invoice 5 has four items in the
    // database, yet three lines of kind 5 are expected.
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 11}, {"DESCRSERVICOESCRIT", "BONUS"}, {"VALORSERVICOESCRIT", "0"},
                                   {"TIPOSERVICO", -1}, {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"},
                                   {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    for (int seq : {2, 3, 4})
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"SEQSERVNOTAITEM", seq},
                                         {"CODIGOSERVICOESCRIT", seq == 4 ? 11 : 10}, {"QTDADESERVNOTAITEM", "2"},
                                         {"VALORUNITSERVNOTAITEM", "5.00"}, {"VALORTOTALSERVNOTAITEM", "10.00"}});
    // Invoice 6 is cancelled and its taxation code is empty, while invoice 7 differs in its nature
    // of operation alone. Neither has an observation, so neither gets a record of kind 4.
    NotaCompleta(6, {{"CANCELADANS", "1"}}, "5", true, {{"CODIGOTRIBMUNICSERVICO", ""}});
    NotaCompleta(7, {}, "5", true, {{"NATUREZAOPERACAO", 5}});
    InserirNota(1, "A", 8, {{"CODIGOCLIENTE", 12}});  // no items: counted by the header, left out
    auto g = Novo<TTarvoDPGerarArqRPSMG0501>("TTarvoDPGerarArqRPSMG0501", 5, 8);
    g->Executar();
    // The name joins the office's 14-digit document and the lot number with nothing between them:
    // 11222333000181 and 10.
    const QStringList l = Linhas(Txt(QStringLiteral("envio_1122233300018110.txt")));
    // 1 header, invoice 5: 2, 3, 4, three 5; invoices 6 and 7: 2, 3, 5; trailer.
    ASSERT_EQ(l.size(), 1 + 6 + 3 + 3 + 1);
    // The last 8 positions hold the line's number, counted from 1 with the header included, so a
    // missing or extra record would upset the numbers that follow.
    for (int i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].size(), 399) << i;
        EXPECT_EQ(l[i].right(8), QStringLiteral("%1").arg(i + 1, 8, 10, QChar(u'0'))) << i;
    }
    // The last field counts four invoices, 5 to 8, although invoice 8 leaves no record in the
    // file.
    EXPECT_EQ(l[0].left(67), QStringLiteral("1107") + B(QStringLiteral("123456"), 26) + QStringLiteral("2") +
                                 QStringLiteral("11222333000181") + QStringLiteral("0") + QStringLiteral("20240305") +
                                 QStringLiteral("20240305") + QStringLiteral("00004"));
    const QString numero5 = QStringLiteral("00000000000000000005");
    EXPECT_EQ(l[1].left(82), QStringLiteral("2") + numero5 + QStringLiteral("20240305000000") + QStringLiteral("N") +
                                 QStringLiteral("T") + B(8) + QStringLiteral("3143401") + QStringLiteral("000000000100000") +
                                 Z(15));
    EXPECT_EQ(l[3].left(276), QStringLiteral("4") + numero5 + B(QStringLiteral("Observação"), 255));
    EXPECT_EQ(l[4].left(107), QStringLiteral("5") + numero5 + QStringLiteral("1701") + B(QStringLiteral("0107"), 20) +
                                  QStringLiteral("000000000100000") + Z(15) + QStringLiteral("0250") + B(20) +
                                  QStringLiteral("00000100"));
    EXPECT_EQ(l[5].mid(45, 15), QStringLiteral("000000000001000"));
    EXPECT_EQ(l[5].mid(99, 8), QStringLiteral("00000200"));
    // Cancelled: "C", its issue date, zero values; empty taxation code.
    EXPECT_EQ(l[7].mid(36, 9), QStringLiteral("C20240305"));
    EXPECT_EQ(l[7].mid(52, 15), Z(15));
    EXPECT_EQ(l[9].mid(25, 20), QStringLiteral("XXXX") + B(16));
    EXPECT_EQ(l[9].mid(45, 15), Z(15));
    // Exempt: "E", no date, zero values.
    EXPECT_EQ(l[10].mid(36, 9), QStringLiteral("E") + B(8));
    EXPECT_EQ(l[10].mid(52, 15), Z(15));
    // The trailer has no totals: its kind, 390 blanks and its own line number, 14, make up the 399
    // characters.
    EXPECT_EQ(l[13], QStringLiteral("6") + B(390) + QStringLiteral("00000014"));
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// SC0037: the staged record's rules (service code, situation, rate), the
// unpadded discrimination and the file's name.
TEST_F(LoteTextoTeste, SC0037)
{
    // Invoice 5 has no situation of its own and takes the office's, while invoice 6 brings one in
    // its complement that prevails over it.
    NotaCompleta(5);
    NotaCompleta(6, {}, "5", true, {{"SITUACAOTRIBUTARIAIPM", "7"}});
    // The two codes cover different lengths: "11" comes out as 101 and "1401" as it stands, both
    // filled to 8 with zeros.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '11' where NUMERONS = 5");
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '1401' where NUMERONS = 6");
    ExecutarOutroDesktop("update CFGESCRITORIO set SITUACAOTRIBUTARIAIPM = '2'");
    auto g = Novo<TTarvoDPGerarArqRPSSC0037>("TTarvoDPGerarArqRPSSC0037", 5, 6, 12);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    const QStringList l = Linhas(Txt(QStringLiteral("LOTE_RPS_NOTABLU_BLUMENAU-SC00012.txt")));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], QStringLiteral("1002000000000123456") + QStringLiteral("2024030520240305"));
    // The situation is given as written in the file: the office's 2 becomes "F" and the
    // complement's 7 becomes "@". The description ends the record without filling, so the line's
    // length depends on the text.
    const auto fixo = [](const char* numero, const char* situacao, const char* codigo) {
        return QStringLiteral("20") + B(QStringLiteral("A"), 5) + QString::fromLatin1(numero) + QStringLiteral("20240305") +
               QString::fromLatin1(situacao) + QStringLiteral("000000000100000") + Z(15) + QString::fromLatin1(codigo) +
               QStringLiteral("00500") + QStringLiteral("0") + QStringLiteral("2") + QStringLiteral("11444777000161") + Z(15) +
               Z(15) + B(QStringLiteral("Cliente Doze Ltda"), 115) + B(QStringLiteral("AV"), 3) + B(QStringLiteral("Beira-Mar"), 100) +
               B(QStringLiteral("100"), 10) + B(60) + B(QStringLiteral("Centro"), 72) + B(QStringLiteral("Florianópolis"), 50) +
               QStringLiteral("SC") + QStringLiteral("88015200") + B(80) + QStringLiteral("000000000003000") +
               QStringLiteral("000000000001000") + Z(15) + QStringLiteral("000000000001500") + QStringLiteral("000000000000650") +
               QStringLiteral("Honorários contábeis");
    };
    EXPECT_EQ(l[1], fixo("000000000000005", "F", "00000101"));
    EXPECT_EQ(l[2], fixo("000000000000006", "@", "00001401"));
    // After the kind, 7 positions count the two RPS and 15 give their total of 2000.00.
    EXPECT_EQ(l[3].left(23), QStringLiteral("90000002000000000200000"));
    EXPECT_EQ(NumeroLoteGravado(), 12);

    // No situation anywhere, and a gross value of 0: reported, no file.
    NotaCompleta(7, {{"VALORBRUTO", "0"}});
    ExecutarOutroDesktop("update CFGESCRITORIO set SITUACAOTRIBUTARIAIPM = NULL");
    auto g2 = Novo<TTarvoDPGerarArqRPSSC0037>("TTarvoDPGerarArqRPSSC0037", 7, 7, 13);
    g2->Executar();
    // Both problems of the same invoice are reported in one run, not just the first, and the
    // closing message follows. The stored lot number remains 12, from the earlier run.
    EXPECT_EQ(g2->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("Situação do RPS correspondente a nota fiscal nº 7 (série A) não está definida no "
                                          "Complemento da Nota ou na Configuração do Escritório."),
                           QStringLiteral("Nota Fiscal7 com Valor Total = 0,00"), QStringLiteral("Lote RPS não gerado")}));
    EXPECT_EQ(NumeroLoteGravado(), 12);

    // A text longer than its field refuses the RPS by name, never cut (the
    // municipality's name is the text whose column is wider than its field).
    ExecutarOutroDesktop("update CFGESCRITORIO set SITUACAOTRIBUTARIAIPM = '2'");
    // The name has 51 characters, one more than its field takes, and is passed as a parameter of
    // the statement rather than built into its text.
    ExecutarOutroDesktop("update MUNICIPIO set NOMEMUNIC = ? where SIGLAESTADO = 'SC' and CODIGOMUNIC = 10",
                         {QString(50, u'x') + QStringLiteral("y")});
    auto g3 = Novo<TTarvoDPGerarArqRPSSC0037>("TTarvoDPGerarArqRPSSC0037", 5, 5, 14);
    g3->Executar();
    const QStringList avisos = g3->MsgTree().Textos(ntMsgAviso);
    // value() gives an empty text when the list is shorter than expected, so a run without
    // messages fails the comparison instead of reading outside the list.
    EXPECT_EQ(avisos.value(0), QStringLiteral("RPS \"A 5\": O valor do campo 'CidadeTomador' excede o tamanho máximo de 50 "
                                              "caracteres (51 informados)"))
        << avisos.join(u'\n').toStdString();
    EXPECT_EQ(avisos.value(avisos.size() - 1), QStringLiteral("Lote RPS não gerado"));
    EXPECT_FALSE(QFile::exists(Txt(QStringLiteral("LOTE_RPS_NOTABLU_BLUMENAU-SC00014.txt"))));
    EXPECT_EQ(NumeroLoteGravado(), 12);
}

// SP0563: two passes split at 23/02/2015, two files, the last lot used
// stored.
TEST_F(LoteTextoTeste, SP0563DuasPassagens)
{
    // The dates are the last day before the split and the day of the split itself, so the boundary
    // belongs to the second layout.
    NotaCompleta(5, {{"DATAEMISSAONS", QDate(2015, 2, 22)}});
    NotaCompleta(6, {{"DATAEMISSAONS", QDate(2015, 2, 23)}}, "5", true, {{"SITUACAOTRIBUTARIAIPM", "F"}});
    auto g = Novo<TTarvoDPGerarArqRPSSP0563>("TTarvoDPGerarArqRPSSP0563", 5, 6, 40);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    EXPECT_EQ(Arquivos(), (QStringList{QStringLiteral("Lote_RPS_40.txt"), QStringLiteral("Lote_RPS_41_layout_2.txt")}));
    // Blanks after "RPS" and after the series fill 5 positions each, and the 11 zeros wait for the
    // one digit of the invoice number to make 12.
    const QString comum = QStringLiteral("RPS  A    00000000000") ;
    const QStringList l1 = Linhas(Txt(QStringLiteral("Lote_RPS_40.txt")));
    ASSERT_EQ(l1.size(), 3);
    // The header of the first file covers the dates of the whole range, 22 and 23, although just
    // the invoice of the 22nd is in it.
    EXPECT_EQ(l1[0], QStringLiteral("1001") + QStringLiteral("00123456") + QStringLiteral("2015022220150223"));
    EXPECT_EQ(l1[1].size(), 1440);
    EXPECT_EQ(l1[1].left(72), QStringLiteral("2") + comum + QStringLiteral("5") + QStringLiteral("20150222") + QStringLiteral("T") +
                                  QStringLiteral("000000000100000") + Z(15) + QStringLiteral("01701") + QStringLiteral("0500") +
                                  QStringLiteral("2"));
    // The fixed part takes 440 characters and the description the remaining 1000 of the 1440.
    EXPECT_EQ(l1[1].mid(440), B(QStringLiteral("Honorários contábeis"), 1000));
    EXPECT_EQ(l1[2], QStringLiteral("9") + QStringLiteral("0000001") + QStringLiteral("000000000100000") + Z(15));
    const QStringList l2 = Linhas(Txt(QStringLiteral("Lote_RPS_41_layout_2.txt")));
    ASSERT_EQ(l2.size(), 3);
    EXPECT_EQ(l2[0].left(4), QStringLiteral("1002"));
    EXPECT_EQ(l2[1].size(), 1786);
    EXPECT_EQ(l2[1].left(32), QStringLiteral("6") + comum + QStringLiteral("6") + QStringLiteral("20150223") + QStringLiteral("F"));
    // The second layout has the taxes at the point where the first has its description. The sixth
    // amount, 61.50, is the sum of PIS 6.50, COFINS 30.00, IRRF 15.00 and CSLL 10.00; the last
    // field is the municipality's code.
    EXPECT_EQ(l2[1].mid(440, 136).toStdString(), (QStringLiteral("000000000000650") + QStringLiteral("000000000003000") + Z(15) +
                                       QStringLiteral("000000000001500") + QStringLiteral("000000000001000") +
                                       QStringLiteral("000000000006150") + Z(5) + B(10) + Z(12) + Z(12) + QStringLiteral("4205407")).toStdString());
    // Each file uses a number of its own, 40 and 41, so the stored one must be the second; storing
    // 40 would let the next run repeat 41.
    EXPECT_EQ(NumeroLoteGravado(), 41);
}

// SP0563's return file: lines of kind "2" to complements, all or nothing.
TEST_F(LoteTextoTeste, SP0563Retorno)
{
    NotaCompleta(123);
    ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 21");
    // A line has 947 characters: 78 up to and including the status, then 869 blanks. The invoice
    // is found by the series and the number of 12 digits, and the status letter is the last
    // character before the blanks.
    const auto linha = [](const char* status, const char* data) {
        return QStringLiteral("2") + Z(8) + QStringLiteral("00000777") + QString::fromLatin1(data) + QStringLiteral("AB12CD34") +
               Z(5) + B(QStringLiteral("A"), 5) + QStringLiteral("000000000123") + Z(16) + QString::fromLatin1(status) + B(869);
    };
    const auto consultar = [this](const QString& nome, const QString& texto) {
        // The file is written by hand in Latin-1, one byte per character, so the fields keep the
        // positions counted in the text.
        QFile f(m_pasta.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toLatin1());
        f.close();
        auto q = NovoNivelAbrasf<TTarvoDPConsultarLoteRpsSP0563>("TTarvoDPConsultarLoteRpsSP0563");
        q->npqPowerParam.AddParam(QStringLiteral("pNomeArquivoOrigem"), TnTipoParam::String);
        q->Param("pCodigoEscrit").SetValue("1");
        q->Param("pNumeroLoteRPS").SetValue("10");
        q->Param("pPastaDestino").SetValue(m_pasta.path());
        q->Param("pNomeArquivoOrigem").SetValue(m_pasta.filePath(nome));
        QString erro;
        // An exception is returned as text beside the confirmations, so the same call serves the
        // refused files and the accepted one.
        try {
            q->Executar();
        } catch (const EnException& e) {
            erro = e.Message();
        }
        return std::make_pair(erro, q->MsgTree().Textos(ntMsgConfirmacao));
    };
    const auto complemento = [] {
        // In standard SQL a null operand makes the whole concatenation null, so a complement
        // without NFS-e data reads as an empty text, which is how the refused files are shown to
        // have written nothing.
        return Valor("select NFSENUMERO || '|' || NFSESTATUS || '|' || NFSECODIGOVERIF from SERVICONOTACOMPLEM "
                     "where NUMERONS = 123").toString();
    };

    // A short line or an unreadable date: named, nothing written.
    auto [erroCurta, _1] = consultar(QStringLiteral("curta.txt"), QStringLiteral("1cabecalho\r\n") + linha("c", "20240305101112").left(900) +
                                                                      QStringLiteral("\r\n"));
    EXPECT_TRUE(erroCurta.contains(QStringLiteral("curta.txt, linha 2"))) << erroCurta.toStdString();
    EXPECT_TRUE(erroCurta.contains(QStringLiteral("SEQUENCIA4"))) << erroCurta.toStdString();
    // The date has month 13. The line has its full length, so it passes the size check and fails
    // on the conversion of that one field.
    auto [erroData, _2] = consultar(QStringLiteral("data.txt"), linha("c", "20241305101112") + QStringLiteral("\r\n"));
    EXPECT_TRUE(erroData.contains(QStringLiteral("data.txt, linha 1: campo NFSEDATAEMISSAO"))) << erroData.toStdString();
    EXPECT_EQ(complemento(), QString());
    // The content would be acceptable; the extension alone refuses the file. The next call shows
    // that upper case in the name and extension makes no difference.
    auto [erroXml, _3] = consultar(QStringLiteral("retorno.xml"), linha("c", "20240305101112"));
    EXPECT_EQ(erroXml, SnExtensaoArquivoInvalida);

    auto [erro, confirmacoes] = consultar(QStringLiteral("RETORNO.TXT"), QStringLiteral("1cabecalho\r\n") +
                                                                         linha("c", "20240305101112") + QStringLiteral("\r\n9\r\n"));
    EXPECT_EQ(erro, QString());
    EXPECT_EQ(confirmacoes,
              QStringList{QStringLiteral("A consulta do lote localizou a geração de 1 NFSe no arquivo informado. ")});
    // The number keeps its leading zeros as read from the file, and the status letter "c" is
    // stored as 2.
    EXPECT_EQ(complemento(), QStringLiteral("00000777|2|AB12CD34"));
}

// GeisWeb: one line of 748 characters per RPS.
TEST_F(LoteTextoTeste, GeisWeb)
{
    NotaCompleta(5, {{"VALORCOFINS", "0"}, {"VALORIRRF", "0"}, {"VALORCSLL", "0"}, {"VALORPIS", "12.34"}});
    ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = NULL");
    ExecutarOutroDesktop("update SERVICONOTA set OBSERVNOTA = 'B'");
    auto g = Novo<TTarvoDPGerarArqRPSGeisWeb>("TTarvoDPGerarArqRPSGeisWeb", 5, 5);
    // The generator takes its time from this function. Fixing it makes the timestamp at the end of
    // the checked part, 20240306170809, predictable.
    g->Agora = [] { return QDateTime(QDate(2024, 3, 6), QTime(17, 8, 9)); };
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    const QStringList l = Linhas(Txt(QStringLiteral("Lote_RPS_10.txt")));
    ASSERT_EQ(l.size(), 1);
    ASSERT_EQ(l[0].size(), 748);
    // The municipality is written in capitals and without accents, and the invoice's date and the
    // time of generation are separate fields.
    EXPECT_EQ(l[0].left(148), QStringLiteral("11222333000181") + QStringLiteral("RPS  ") + QStringLiteral("U ") +
                                  QStringLiteral("00000005") + QStringLiteral("1701") + QStringLiteral("N") +
                                  QStringLiteral("20240305") + QStringLiteral("00000000100000") + QStringLiteral("00000000100000") +
                                  QStringLiteral("11444777000161") + B(QStringLiteral("FLORIANOPOLIS"), 50) +
                                  QStringLiteral("20240306170809"));
    // The last 100 positions hold five amounts in cents separated by "|". A tax of zero is written
    // as "0" and keeps its place, so the reader can still tell them apart by order.
    EXPECT_EQ(l[0].mid(648), B(QStringLiteral("1234|0|0|0|0"), 100));
    // A break in the description is written as the four characters \r\n, backslashes included. A
    // real one would divide the record and spoil its 748 characters.
    EXPECT_TRUE(l[0].mid(148, 500).contains(QStringLiteral("\\r\\nB"))) << l[0].mid(148, 500).toStdString();

    // A description of two lines A and B, and a nature outside 1 to 4.
    NotaCompleta(6);
    ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = 'A'");
    ExecutarOutroDesktop("update SERVICONOTA set OBSERVNOTA = 'B' where NUMERONS = 6");
    auto g2 = Novo<TTarvoDPGerarArqRPSGeisWeb>("TTarvoDPGerarArqRPSGeisWeb", 6, 6, 11);
    g2->Executar();
    const QStringList l2 = Linhas(Txt(QStringLiteral("Lote_RPS_11.txt")));
    ASSERT_EQ(l2.size(), 1);
    EXPECT_EQ(l2[0].mid(148, 500), B(QStringLiteral("A\\r\\nB"), 500));

    // Nature 5 is outside what this layout accepts, and the RPS is refused with the value named
    // rather than written with another nature. MG0501, by contrast, takes the same value.
    NotaCompleta(7, {}, "5", true, {{"NATUREZAOPERACAO", 5}});
    auto g3 = Novo<TTarvoDPGerarArqRPSGeisWeb>("TTarvoDPGerarArqRPSGeisWeb", 7, 7, 12);
    g3->Executar();
    EXPECT_EQ(g3->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("RPS \"A 7\": Natureza da operação 5 não é aceita no arquivo (de 1 a 4)."),
                           QStringLiteral("Lote RPS não gerado.")}));
    EXPECT_FALSE(QFile::exists(Txt(QStringLiteral("Lote_RPS_12.txt"))));
}

// Dueto: the base's lot with the root in no namespace and the first e-mail.
TEST_F(LoteTextoTeste, Dueto)
{
    NotaCompleta(5);
    // Two addresses are stored, but the element takes one; both in the file would fail the check,
    // which includes the closing tag.
    ExecutarOutroDesktop("update CLIENTE set EMAILCLIENTE = 'a@x.com;b@y.com'");
    auto g = Novo<TTarvoDPGerarArqRPSDueto>("TTarvoDPGerarArqRPSDueto", 5, 5);
    g->Executar();
    const QString xml = Ler(Arquivo(10));
    EXPECT_TRUE(xml.contains(QStringLiteral("<EnviarLoteRpsEnvio><LoteRps id=\"lote1\">"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<Email>a@x.com</Email>"))) << xml.toStdString();
}

// The "Gerar RPS NFSe" dialog creates each layout through the factory by
// the office's system and runs it to its file.
TEST_F(LoteTextoTeste, DialogoPelaFabrica)
{
    NotaCompleta(5);
    // The name of the file tells which layout ran. System 21 gives lot 11 although 10 was asked
    // for: the invoice dates from 2024, so it belongs to the second pass, which has the following
    // number even when the first pass has no file.
    const struct {
        int sistema;
        QString arquivo;
    } casos[] = {
        {85, QStringLiteral("envio_1122233300018110.txt")},
        {10, QStringLiteral("LOTE_RPS_NOTABLU_BLUMENAU-SC00010.txt")},
        {14, QStringLiteral("Lote_RPS_10.txt")},
        {21, QStringLiteral("Lote_RPS_11_layout_2.txt")},
        {28, QStringLiteral("Lote_RPS_10.txt")},
        {8, QStringLiteral("Lote_RPS_10.xml")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        // Several systems use the same file name, so the folder is emptied before each case to
        // keep an earlier file from standing in for a missing one.
        for (const QString& f : Arquivos()) QFile::remove(Txt(f));
        ExecutarOutroDesktop(QStringLiteral("update ESCRITORIO set SISTEMANFSE = %1").arg(c.sistema));
        // The previous case stored its own lot number, so it is put back to 9. The situation is
        // set for the layout that refuses an RPS without one.
        ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 9, SITUACAOTRIBUTARIAIPM = '0'");
        // The object made here is the dialog's own class; the municipal generator is chosen inside
        // its run from SISTEMANFSE, so the test never names it.
        auto d = NovoNivelAbrasf<TTarvoDPGerarArqRPSBase>("TTarvoDPGerarArqRPSBase");
        d->Param("pCodigoEscrit").SetValue("1");
        d->Param("pSerieNF").SetValue("A");
        d->Param("pNumNotaInicio").SetValue("5");
        d->Param("pNumNotaFinal").SetValue("5");
        d->Param("pTipo").SetValue("1");
        d->Param("pLote").SetValue("10");
        d->Param("pPath").SetValue(m_pasta.path());
        d->Executar();
        // The messages are printed with a failure because a layout that refused the RPS leaves no
        // file, and its reason is found just there.
        EXPECT_EQ(Arquivos(), QStringList{c.arquivo}) << d->MsgTree().Textos(ntMsgErro).join(u'\n').toStdString()
                                                      << d->MsgTree().Textos(ntMsgAviso).join(u'\n').toStdString();
    }
}

// SP0529: per invoice a record "2", one "3" per item and a taker record
// "4"; the trailer counts them; the rate is 0 for an optant and for a taker
// of the office's municipality.
TEST_F(LoteTextoTeste, SP0529)
{
    // Invoice 5 keeps the fixture's values and invoice 6 is marked "2" as an optant and replaces
    // number 77. Items 2 and 3 have a quantity with decimals: 1.5 times 2.25 is 3.375, stored as
    // 3.38.
    for (int n : {5, 6}) {
        NotaCompleta(n, {}, "5", true,
                     n == 6 ? QVariantMap{{"OPTANTESIMPLESNACIONAL", "2"}, {"NUMERORPSSUBSTITUIDO", 77}} : QVariantMap{});
        for (int seq : {2, 3})
            InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", n}, {"SEQSERVNOTAITEM", seq},
                                             {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1.5"},
                                             {"VALORUNITSERVNOTAITEM", "2.25"}, {"VALORTOTALSERVNOTAITEM", "3.38"}});
    }
    auto g = Novo<TTarvoDPGerarArqRPSSP0529>("TTarvoDPGerarArqRPSSP0529", 5, 6);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    const QStringList l = Linhas(Txt(QStringLiteral("Lote_RPS_10.txt")));
    // The header, five records for each invoice (one "2", three "3" and one "4") and the trailer
    // make 12 lines.
    ASSERT_EQ(l.size(), 12);
    EXPECT_EQ(l[0], QStringLiteral("1001") + QStringLiteral("00123456") + QStringLiteral("2024030520240305"));
    const QString documento = QStringLiteral("11444777000161");
    // The description is blank, as there is no observation yet. "001" near the end goes with a
    // blank replacement, and the indicator after the date is "1" while the taker is in the
    // office's municipality.
    EXPECT_EQ(l[1], QStringLiteral("2") + B(QStringLiteral("5"), 12) + QStringLiteral("20240305") + QStringLiteral("1") +
                        QStringLiteral("000000000100000") + B(QStringLiteral("1701"), 5) + QStringLiteral("0000") + Z(15) +
                        QStringLiteral("000000000001500") + QStringLiteral("000000000000650") + QStringLiteral("000000000003000") +
                        QStringLiteral("000000000001000") + Z(15) + documento + QStringLiteral("20240305") + B(255) + Z(15) +
                        QStringLiteral("001") + B(12));
    // Quantity and unit price have four implied decimals, unlike the amounts in the record "2": 1
    // is 10000 and 1000.00 is 10000000. For item 2 the next lines expect 15000 for 1.5 and 22500
    // for 2.25.
    EXPECT_EQ(l[2], QStringLiteral("3") + B(QStringLiteral("5"), 12) + QStringLiteral("000000000010000") + B(QStringLiteral("UM"), 5) +
                        B(QStringLiteral("CONSULTORIA"), 255) + QStringLiteral("000000010000000"));
    EXPECT_EQ(l[3].mid(13, 15), QStringLiteral("000000000015000"));
    EXPECT_EQ(l[3].mid(288, 15), QStringLiteral("000000000022500"));
    EXPECT_EQ(l[5], QStringLiteral("4") + documento + B(QStringLiteral("5"), 12) + B(QStringLiteral("Cliente Doze Ltda"), 50) +
                        B(QStringLiteral("0"), 20) + B(QStringLiteral("0"), 20) + B(QStringLiteral("Beira-Mar"), 50) +
                        B(QStringLiteral("Florianópolis"), 50) + QStringLiteral("SC") + QStringLiteral("88015200") + B(50) + B(50));
    // Invoice 6 under its replaced number in records 2, 3 and 4; not an
    // optant, but the taker is in the office's municipality: rate 0.
    EXPECT_EQ(l[6].mid(1, 12), B(QStringLiteral("77"), 12));
    EXPECT_EQ(l[6].mid(42, 4), QStringLiteral("0000"));
    EXPECT_EQ(l[7].mid(1, 12), B(QStringLiteral("77"), 12));
    // In the record "4" the document comes before the number, so the number starts at index 15 and
    // not at 1 as in the other two.
    EXPECT_EQ(l[10].mid(15, 12), B(QStringLiteral("77"), 12));
    // 10 counts the records between header and trailer, without those two.
    EXPECT_EQ(l[11], QStringLiteral("90000010"));

    // The office in another municipality: indicator "2" and the rate; the
    // observations joined by CR LF inside the description.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Blumenau"},
                               {"CODIGORAIS", 4202404}, {"CODIGOFEDERAL", 4202404}});
    ExecutarOutroDesktop("update ESTAB set CODIGOMUNIC = 20");
    // The observation typed in two lines keeps its break in the description;
    // the break typed in the service's description becomes a blank.
    ExecutarOutroDesktop("update SERVICONOTA set OBSERVNOTA = ?", {QStringLiteral("Obs\r\ndois")});
    ExecutarOutroDesktop("update SERVICOESCRIT set DESCRSERVICOESCRIT = ?", {QStringLiteral("CONSULTORIA\r\nMENSAL")});
    auto g2 = Novo<TTarvoDPGerarArqRPSSP0529>("TTarvoDPGerarArqRPSSP0529", 6, 6, 11);
    g2->Param("pObservacao").SetValue("Param");
    g2->Executar();
    QFile f(Txt(QStringLiteral("Lote_RPS_11.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read whole because the description contains real CR LF pairs, which Linhas would
    // take for ends of records. Latin-1 maps each byte to one character, so the offsets below are
    // also byte positions.
    const QString texto = QString::fromLatin1(f.readAll());
    // Header of 28 and its CR LF, the RPS record of 443 (its breaks inside
    // it) and its CR LF, then the item record of 303.
    const QString rps = texto.mid(30, 443);
    EXPECT_EQ(texto.mid(473, 2), QStringLiteral("\r\n"));
    EXPECT_EQ(rps.mid(21, 1), QStringLiteral("2"));
    EXPECT_EQ(rps.mid(42, 4), QStringLiteral("0500"));
    // The observation of the invoice comes first and the run's parameter after it, joined by CR
    // LF. Each CR LF takes 2 of the 255 positions.
    EXPECT_EQ(rps.mid(158, 255), B(QStringLiteral("Obs\r\ndois\r\nParam"), 255));
    const QString item = texto.mid(475, 303);
    EXPECT_EQ(item.left(1), QStringLiteral("3"));
    EXPECT_EQ(item.mid(33, 255), B(QStringLiteral("CONSULTORIA MENSAL"), 255));
    EXPECT_EQ(texto.mid(778, 2), QStringLiteral("\r\n"));
}

// GovDigital: the provider's own XML, in ISO-8859-1 as it declares.
TEST_F(LoteTextoTeste, GovDigital)
{
    // Two decimals with a point and no zero before it: a half is ".50" and zero is ".00".
    const struct {
        const char* valor;
        const char* texto;
    } dinheiro[] = {{"1234.5", "1234.50"}, {"0.5", ".50"}, {"0", ".00"}};
    for (const auto& c : dinheiro)
        EXPECT_EQ(TTarvoDPGerarArqRPSGovDigital::FormatarDinheiro(Decimal::fromString(QString::fromLatin1(c.valor))),
                  QString::fromLatin1(c.texto));

    // The accent serves the encoding check, and the bonus of 2.5 reappears below as the
    // unconditional discount of 2.50.
    NotaCompleta(5, {{"OBSERVNOTA", "Café"}, {"VALORBONIF", "2.5"}});
    // Service 12 has kind 2, a reimbursement. Invoice 6 is changed to have items of this service
    // alone, which leaves it with nothing to list.
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 12}, {"DESCRSERVICOESCRIT", "REEMBOLSO"}, {"VALORSERVICOESCRIT", "0"},
                                   {"TIPOSERVICO", 2}, {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"},
                                   {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    NotaCompleta(6);
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOSERVICOESCRIT = 12 where NUMERONS = 6");
    auto g = Novo<TTarvoDPGerarArqRPSGovDigital>("TTarvoDPGerarArqRPSGovDigital", 5, 6);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    QFile f(Arquivo(10));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are examined before any decoding: 0xE9 is "é" in ISO-8859-1, whereas UTF-8 would
    // have written two bytes in spite of the declaration.
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>")) << bytes.left(80).constData();
    EXPECT_TRUE(bytes.contains("<obs>Caf\xE9</obs>"));
    // The six deductions are present even at zero, and in this order. The discount is the one that
    // differs between the two invoices: 2.50 in the first and .00 in the second.
    const QString deducoes = QStringLiteral(
        "<deducoes><deducao codigo=\"INSS\">.00</deducao><deducao codigo=\"PIS\">6.50</deducao>"
        "<deducao codigo=\"COFINS\">30.00</deducao><deducao codigo=\"IRRF\">15.00</deducao>"
        "<deducao codigo=\"CSLL\">10.00</deducao><deducao codigo=\"DESCONTO INCONDICIONAL\">%1</deducao></deducoes>");
    const QString xml = QString::fromLatin1(bytes);
    EXPECT_TRUE(xml.contains(QStringLiteral("<GovDigital xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                            "xsi:noNamespaceSchemaLocation=\"govdigital.xsd\"><emissao><nf-e><correlacao>5</correlacao>"
                                            "<prestacao>2024-03-05</prestacao><exigibilidade>1</exigibilidade><retido>2</retido>"
                                            "<municipioIncidencia>4205407</municipioIncidencia><atividade>1701</atividade>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<itens><item><descricao>Honorários contábeis</descricao><valor>1000.00</valor></item>"
                                            "</itens><obs>Café</obs>") +
                             deducoes.arg(QStringLiteral("2.50"))))
        << xml.toStdString();
    // Invoice 6: items of another type only, no itens; its six deductions.
    const QString nfe6 = xml.section(QStringLiteral("<nf-e>"), 2);
    EXPECT_FALSE(nfe6.contains(QStringLiteral("<itens>")));
    EXPECT_TRUE(nfe6.contains(deducoes.arg(QStringLiteral(".00")))) << nfe6.toStdString();
}

// Smarapd: records 0, 1 (1800), 2 (1100), 3 and 9; retained ISS, the
// taker's kind, the first instalment's due date.
TEST_F(LoteTextoTeste, Smarapd)
{
    NotaCompleta(5, {{"VALORISSRETIDO", "20.00"}});
    NotaCompleta(6);
    for (int n : {5, 6})
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", n}, {"SEQSERVNOTAITEM", 2},
                                         {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "2"},
                                         {"VALORUNITSERVNOTAITEM", "1.5"}, {"VALORTOTALSERVNOTAITEM", "3.00"}});
    // The later date is inserted first, so taking the first row found would give May 10 instead of
    // the expected April 10.
    apoio_faturamento::InserirContaReceber(1, QStringLiteral("D1"), {{"SERIENS", "A"}, {"NUMERONS", 6}, {"DATAVCTOCR", QDate(2024, 5, 10)}});
    apoio_faturamento::InserirContaReceber(1, QStringLiteral("D2"), {{"SERIENS", "A"}, {"NUMERONS", 6}, {"DATAVCTOCR", QDate(2024, 4, 10)}});
    auto g = Novo<TTarvoDPGerarArqRPSSmarapd>("TTarvoDPGerarArqRPSSmarapd", 5, 6);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    const QStringList l = Linhas(Txt(QStringLiteral("Lote_RPS_10.txt")));
    // The header, four records for each invoice (one "1", two "2" and one "3") and the trailer
    // make 10 lines.
    ASSERT_EQ(l.size(), 10);
    EXPECT_EQ(l[0], QStringLiteral("0") + QStringLiteral("1") + QStringLiteral("11222333000181") + QStringLiteral("00123456") +
                        QStringLiteral("10") + B(124));
    EXPECT_EQ(l[1].size(), 1800);
    // Dates are day, month and year here, so March 5 is 05032024. The RPS is numbered by its order
    // in the lot, 1, and not by the invoice number.
    EXPECT_EQ(l[1].left(51).toStdString(), (QStringLiteral("1") + QStringLiteral("00000001") + Z(8) + QStringLiteral("1") +
                                 QStringLiteral("05032024") + QStringLiteral("000107") + QStringLiteral("511") +
                                 QStringLiteral("17") + QStringLiteral("11444777000161")).toStdString());
    // Retained ISS: "S" at 553, the retained value at 582 and 1733.
    EXPECT_EQ(l[1].mid(551, 2), QStringLiteral("SS"));
    EXPECT_EQ(l[1].mid(581, 14), QStringLiteral("00000000002000"));
    EXPECT_EQ(l[1].mid(1732, 14), QStringLiteral("00000000002000"));
    EXPECT_EQ(l[1].mid(956, 21), QStringLiteral("J") + B(QStringLiteral("0"), 20));
    EXPECT_EQ(l[1].right(39), QStringLiteral("032024") + B(33));
    EXPECT_EQ(l[5].mid(552, 1), QStringLiteral("N"));
    // The same position carries the ISS itself, 50.00, when nothing is retained, and the retained
    // 20.00 of invoice 5 when something is.
    EXPECT_EQ(l[5].mid(581, 14), QStringLiteral("00000000005000"));
    EXPECT_EQ(l[2].size(), 1100);
    // The number of implied decimals varies: quantity 2 has four (20000), while the unit price of
    // 1.5 and the total of 3.00 have nine.
    EXPECT_EQ(l[3].left(71), QStringLiteral("2") + QStringLiteral("00000001") + QStringLiteral("00000002") +
                                 QStringLiteral("00000000020000") + QStringLiteral("UN") + QStringLiteral("0000000001500000000") +
                                 QStringLiteral("0000000003000000000"));
    // The item number starts again at 1 for the second RPS, right after the RPS's own number.
    EXPECT_EQ(l[6].left(17), QStringLiteral("2") + QStringLiteral("00000002") + QStringLiteral("00000001"));
    // Instalments: none gives the issue date, two give the earlier.
    EXPECT_EQ(l[4], QStringLiteral("3") + QStringLiteral("00000001") + QStringLiteral("01") + QStringLiteral("05032024") +
                                QStringLiteral("00000000100000"));
    EXPECT_EQ(l[8], QStringLiteral("3") + QStringLiteral("00000002") + QStringLiteral("01") + QStringLiteral("10042024") +
                        QStringLiteral("00000000100000"));
    // The trailer adds 20.00 retained in invoice 5 and 50.00 of ISS in invoice 6, the 70.00 of its
    // last field.
    EXPECT_EQ(l[9], QStringLiteral("9") + QStringLiteral("0002") + QStringLiteral("00000000200000") + Z(14) +
                        QStringLiteral("00000000007000"));

    // A natural person: "F" and the CPF at 958.
    ExecutarOutroDesktop("update CLIENTE set TIPOINSCR = 1, INSCRFEDERAL = '529.982.247-25'");
    auto g2 = Novo<TTarvoDPGerarArqRPSSmarapd>("TTarvoDPGerarArqRPSSmarapd", 5, 5, 11);
    g2->Executar();
    const QStringList l2 = Linhas(Txt(QStringLiteral("Lote_RPS_11.txt")));
    // One invoice with two items gives the header, records "1", "2", "2" and "3", and the trailer.
    ASSERT_EQ(l2.size(), 6);
    EXPECT_EQ(l2[1].mid(956, 21), QStringLiteral("F") + B(QStringLiteral("52998224725"), 20));
}

// Bauhaus: one record of 3443 characters per RPS, no header or trailer;
// the discrimination in the provider's "~" notation; a value longer than
// its field keeps the file from being written.
TEST_F(LoteTextoTeste, Bauhaus)
{
    // These two codes are read back below at 2197 and 2243, "7.654-3" as digits alone, filled with
    // zeros to 15.
    ExecutarOutroDesktop("update MUNICIPIO set CODIGOSECUND = 8105");
    ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROCADMOBCONTRIB = '7.654-3'");
    NotaCompleta(5);
    NotaCompleta(6, {{"VALORIRRF", "1234.56"}});
    NotaCompleta(7);
    auto g = Novo<TTarvoDPGerarArqRPSBauhaus>("TTarvoDPGerarArqRPSBauhaus", 5, 7);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    const QStringList l = Linhas(Txt(QStringLiteral("Lote_RPS_10.txt")));
    ASSERT_EQ(l.size(), 3);
    for (const QString& linha : l) EXPECT_EQ(linha.size(), 3443);
    // The month of competence is written as year and month, 202403, while the issue date keeps its
    // slashes and takes 10 positions.
    EXPECT_EQ(l[0].left(110), Z(15) + QStringLiteral("1") + B(19) + QStringLiteral("202403") + Z(15) + QStringLiteral("01") +
                                  QStringLiteral("000000000000005") + Z(5) + QStringLiteral("1") + QStringLiteral("05/03/2024") +
                                  QStringLiteral("1") + Z(15) + Z(5));
    // The values in this layout have a decimal comma that counts in the width: 13 digits, the
    // comma and 2 decimals make 16.
    EXPECT_EQ(l[0].mid(110, 38), QStringLiteral("0000000001000,00") + QStringLiteral("6920601") + QStringLiteral("000000000001701"));
    EXPECT_EQ(l[0].mid(164, 16), QStringLiteral("0000000000005,00"));
    EXPECT_EQ(l[0].mid(2243, 15), QStringLiteral("000000000076543"));
    EXPECT_EQ(l[0].mid(2197, 15), QStringLiteral("000000000008105"));
    // The office's default description: one item, no "~@@", no retention.
    EXPECT_EQ(l[1].mid(197, 2000), B(QStringLiteral("~UN~1~Honorários contábeis~1000.00~1000.00"), 2000));
    EXPECT_EQ(l[1].mid(2212, 15), QStringLiteral("000000000000001"));

    // Without it: the items, "~@@", the retention lines.
    ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = NULL");
    auto g2 = Novo<TTarvoDPGerarArqRPSBauhaus>("TTarvoDPGerarArqRPSBauhaus", 6, 6, 11);
    g2->Executar();
    const QStringList l2 = Linhas(Txt(QStringLiteral("Lote_RPS_11.txt")));
    ASSERT_EQ(l2.size(), 1);
    // Each item is a "~" sequence of unit, quantity, code with description, unit price and total.
    // "~@@" ends the items and the retentions follow as text, with the value in Brazilian format.
    EXPECT_TRUE(l2[0].mid(197, 2000).startsWith(QStringLiteral("~UN~1~10 - CONSULTORIA ~1000.00~1000.00~@@Retenção IRRF: R$ 1.234,56 ")))
        << l2[0].mid(197, 200).toStdString();

    // Only reimbursements, deducted: "~@@" first and quantity 0.
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 12}, {"DESCRSERVICOESCRIT", "REEMBOLSO"}, {"VALORSERVICOESCRIT", "0"},
                                   {"TIPOSERVICO", 2}, {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"},
                                   {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOSERVICOESCRIT = 12 where NUMERONS = 7");
    // The flag takes reimbursements out of the items. Invoice 7 has no others, so the list is
    // empty, the separator comes first and the quantity at 2212 is zero.
    ExecutarOutroDesktop("update CFGESCRITORIO set DEDUZIRRESSARCIMENTOS = '1'");
    auto g3 = Novo<TTarvoDPGerarArqRPSBauhaus>("TTarvoDPGerarArqRPSBauhaus", 7, 7, 12);
    g3->Executar();
    const QStringList l3 = Linhas(Txt(QStringLiteral("Lote_RPS_12.txt")));
    ASSERT_EQ(l3.size(), 1);
    EXPECT_TRUE(l3[0].mid(197).startsWith(QStringLiteral("~@@"))) << l3[0].mid(197, 40).toStdString();
    EXPECT_EQ(l3[0].mid(2212, 15), Z(15));

    // A CEP of nine characters: the RPS and the field reported, no file.
    ExecutarOutroDesktop("update CLIENTE set CEPENDERCLIENTE = '880152001'");
    auto g4 = Novo<TTarvoDPGerarArqRPSBauhaus>("TTarvoDPGerarArqRPSBauhaus", 5, 5, 13);
    g4->Executar();
    EXPECT_EQ(g4->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("RPS \"A 5\": Campo CEP do tomador: '880152001' não cabe nas 8 posições do arquivo."),
                           QStringLiteral("Lote RPS não gerado.")}));
    EXPECT_FALSE(QFile::exists(Txt(QStringLiteral("Lote_RPS_13.txt"))));
}

// Equiplano: the provider's document; a copy signed here validates against
// the published schema (which wants the signature the upload file lacks).
TEST_F(LoteTextoTeste, Equiplano)
{
    ExecutarOutroDesktop("update MUNICIPIO set CODIGORAIS = 4108403");
    // Invoice 8 is the one with retained ISS and a PIS rate; invoice 7 loses its items next, so
    // the five invoices give four RPS.
    for (int n = 5; n <= 9; ++n) NotaCompleta(n, n == 8 ? QVariantMap{{"VALORISSRETIDO", "20.00"}, {"ALIQPIS", "0.65"}} : QVariantMap{});
    ExecutarOutroDesktop("delete from SERVICONOTAITEM where NUMERONS = 7");
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = '17.01' where NUMERONS = 8");
    auto g = Novo<TTarvoDPGerarArqRPSEquiplano>("TTarvoDPGerarArqRPSEquiplano", 5, 9);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              QStringList{QStringLiteral("RPS \"A 7\": Não foi possível incluir o RPS no lote pois já está cancelado.")});
    const QString xml = Ler(Arquivo(10));
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))) << xml.left(60).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<es:enviarLoteRpsEnvio "))) << xml.toStdString();
    EXPECT_TRUE(xml.trimmed().endsWith(QStringLiteral("</es:enviarLoteRpsEnvio>")));
    // The quantity of 4 is that of the RPS written, without invoice 7, and the entity number 35 is
    // the one expected for the municipality set above.
    EXPECT_TRUE(xml.contains(QStringLiteral("<lote><nrLote>10</nrLote><qtRps>4</qtRps><nrVersaoXml>1</nrVersaoXml><prestador>"
                                            "<nrCnpj>11222333000181</nrCnpj><nrInscricaoMunicipal>123456</nrInscricaoMunicipal>"
                                            "<isOptanteSimplesNacional>1</isOptanteSimplesNacional><idEntidade>35</idEntidade>"
                                            "</prestador><listaRps>")))
        << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<rps>")), 4);
    // Part 3 is the third RPS of the file, invoice 8, since invoice 7 is absent; part 1, used
    // further down, is invoice 5.
    const QString rps8 = xml.section(QStringLiteral("<rps>"), 3, 3);
    EXPECT_TRUE(rps8.contains(QStringLiteral("<isIssRetido>1</isIssRetido>")));
    EXPECT_TRUE(rps8.contains(QStringLiteral("<nrServicoItem>17</nrServicoItem><nrServicoSubItem>01</nrServicoSubItem>"
                                             "<vlServico>1000.00</vlServico><vlAliquota>5.00</vlAliquota>")))
        << rps8.toStdString();
    // 1000 less PIS 6.50, COFINS 30, IRRF 15, CSLL 10 and the retained 20.
    EXPECT_TRUE(rps8.contains(QStringLiteral("<vlLiquidoRps>918.50</vlLiquidoRps>"))) << rps8.toStdString();
    // The tax rates are fractions with four decimals, so 0.65 percent is 0.0065 and a rate not
    // given is 0.0000, while the ISS rate above stays a percentage, 5.00. The ISS amount is the
    // retained 20.00.
    EXPECT_TRUE(rps8.contains(QStringLiteral("<vlIss>20.00</vlIss><vlAliquotaCofins>0.0000</vlAliquotaCofins>")));
    EXPECT_TRUE(rps8.contains(QStringLiteral("<vlAliquotaPis>0.0065</vlAliquotaPis>")));
    EXPECT_TRUE(xml.section(QStringLiteral("<rps>"), 1, 1).contains(
        QStringLiteral("<nrServicoItem>1</nrServicoItem><nrServicoSubItem>1</nrServicoSubItem>")));

    // Signing changes the text it receives, so it works on a copy; the generated document stays as
    // the upload file has it.
    QString assinado = xml;
    TnUtilNFSE::AssinarTagXML(assinado, QStringLiteral("es:enviarLoteRpsEnvio"), CertificadoLoteAbrasf());
    // Validar returns the list of schema errors, so an empty list is the accepted document and a
    // failure prints each of them.
    EXPECT_EQ(TnValidadorXsd::Validar(assinado, TnValidadorXsd::Esquema(QStringLiteral("nfse/Equiplano/1.00/esRecepcionarLoteRpsEnvio_v01.xsd"))),
              QStringList());
}
