// Fixed-width records: the checks of a table when it is declared, each kind
// of field written and read back, values that do not fit, and the rules for
// lines shorter or longer than their record.
#include "larguraFixa/nLarguraFixa.h"
#include "core/nTexto.h"
#include "nTestes.h"
#include <gtest/gtest.h>
#include <QFile>
#include <functional>

using namespace larguraFixa;

namespace {

QString Excecao(const std::function<void()>& f, QString* campo = nullptr)
{
    try {
        f();
    } catch (const EnLarguraFixa& e) {
        if (campo) *campo = e.Campo();
        return e.Message();
    }
    return QStringLiteral("<nada foi lançado>");
}

// A record of 30 positions with a field of each kind.
const TnRegistroFixo& Exemplo()
{
    static const TnRegistroFixo r(QStringLiteral("Banco Teste"), QStringLiteral("detalhe"), 30,
                                  {
                                      Constante(QStringLiteral("tipo"), 1, QStringLiteral("1")),
                                      Numero(QStringLiteral("agência"), 2, 4),
                                      Texto(QStringLiteral("documento"), 6, 5),
                                      Nome(QStringLiteral("pagador"), 11, 6).Cortado(),
                                      Valor(QStringLiteral("valor"), 17, 7),
                                      Data(QStringLiteral("vencimento"), 24, TnFormatoData::DDMMAA),
                                      Brancos(30, 1),
                                  });
    return r;
}

} // namespace

TEST(LarguraFixa, DeclaracaoRecusaSobreposicaoLacunaEExcesso)
{
    struct TCaso {
        const char* nome;
        QList<TnCampoFixo> campos;
        const char* campo;
        const char* mensagem;
    };
    const QString L = QStringLiteral("Banco Teste");
    const TCaso casos[] = {
        {"sobreposição",
         {Numero("a", 1, 5), Numero("b", 5, 6)},
         "b",
         "Leiaute Banco Teste, registro header: o campo b (posições 5-10) sobrepõe o campo a."},
        {"lacuna",
         {Numero("a", 1, 4), Numero("b", 6, 5)},
         "b",
         "Leiaute Banco Teste, registro header: as posições 5-5, antes do campo b, não têm campo."},
        {"além do registro",
         {Numero("a", 1, 5), Numero("b", 6, 6)},
         "b",
         "Leiaute Banco Teste, registro header: o campo b (posições 6-11) passa do fim do registro (10 posições)."},
        {"fim sem campo",
         {Numero("a", 1, 5), Numero("b", 6, 4)},
         "b",
         "Leiaute Banco Teste, registro header: as posições 10-10, no fim do registro, não têm campo."},
        {"nome repetido",
         {Numero("a", 1, 5), Numero("a", 6, 5)},
         "a",
         "Leiaute Banco Teste, registro header: o campo a aparece duas vezes."},
    };
    for (const TCaso& c : casos) {
        QString campo;
        EXPECT_EQ(Excecao([&] { TnRegistroFixo(L, QStringLiteral("header"), 10, c.campos); }, &campo), c.mensagem)
            << c.nome;
        EXPECT_EQ(campo, c.campo) << c.nome;
    }
    // A table that covers the record exactly is taken.
    EXPECT_EQ(Excecao([&] { TnRegistroFixo(L, QStringLiteral("header"), 10, {Numero("a", 1, 5), Brancos(6, 5)}); }),
              "<nada foi lançado>");
}

TEST(LarguraFixa, CadaTipoEscritoELido)
{
    struct TCaso {
        const char* nome;
        TnCampoFixo campo;
        TnValoresFixos::TnValor valor;
        const char* escrito;
    };
    const TCaso casos[] = {
        {"número", Numero("n", 1, 6), qint64(1234), "001234"},
        {"número em texto", Numero("n", 1, 6), QStringLiteral("42"), "000042"},
        {"número com zeros a mais", Numero("n", 1, 4), QStringLiteral("0001234"), "1234"},
        {"número à direita", Numero("n", 1, 6).Direita(), QStringLiteral("42"), "420000"},
        {"texto", Texto("t", 1, 6), QStringLiteral("ab"), "ab    "},
        {"texto à direita", Texto("t", 1, 6).Direita(), QStringLiteral("ab"), "    ab"},
        {"nome", Nome("t", 1, 8), QStringLiteral("Ação é"), "ACAO E  "},
        {"nome cortado", Nome("t", 1, 4).Cortado(), QStringLiteral("Conceição"), "CONC"},
        // A free text is cut to its field without being asked to.
        {"nome longo", Nome("t", 1, 4), QStringLiteral("Conceição"), "CONC"},
        {"texto livre", TextoLivre("t", 1, 8), QStringLiteral("São José dos Pinhais"), "São José"},
        {"texto livre curto", TextoLivre("t", 1, 6).Direita(), QStringLiteral("Ana"), "   Ana"},
        {"valor", Valor("v", 1, 8), Decimal::fromString("1234.56"), "00123456"},
        {"valor arredondado", Valor("v", 1, 5), Decimal::fromString("0.105"), "00011"},
        {"valor zero em branco", Valor("v", 1, 5).EmBrancoSeZero(), Decimal(0), "     "},
        {"taxa de quatro decimais", Valor("v", 1, 6, 4), Decimal::fromString("2.5"), "025000"},
        {"data ddmmaa", Data("d", 1, TnFormatoData::DDMMAA), QDate(2024, 3, 5), "050324"},
        {"data ddmmaaaa", Data("d", 1, TnFormatoData::DDMMAAAA), QDate(2024, 3, 5), "05032024"},
        {"data aaaammdd", Data("d", 1, TnFormatoData::AAAAMMDD), QDate(2024, 3, 5), "20240305"},
        {"sem data", Data("d", 1, TnFormatoData::DDMMAA), QDate(), "000000"},
        {"sem data em branco", Data("d", 1, TnFormatoData::AAAAMMDD).EmBrancoSemData(), QDate(), "        "},
    };
    for (const TCaso& c : casos) {
        const TnRegistroFixo r(QStringLiteral("Teste"), QStringLiteral("r"), c.campo.Tamanho, {c.campo});
        TnValoresFixos v;
        std::visit([&](const auto& x) { v.Set(c.campo.Nome, x); }, c.valor);
        const QString escrito = r.Escrever(v);
        EXPECT_EQ(escrito, QString::fromUtf8(c.escrito)) << c.nome;
        // Read back by the same table.
        const TnLinhaFixa l = r.Ler(escrito, QStringLiteral("a.txt"), 1);
        switch (c.campo.Tipo) {
        case TnTipoCampo::Numero:
            if (!c.campo.AlinhadoDireita) {
                EXPECT_EQ(QString::number(l.Inteiro(c.campo.Nome)),
                          QString::number(std::holds_alternative<qint64>(c.valor)
                                              ? std::get<qint64>(c.valor)
                                              : std::get<QString>(c.valor).toLongLong()))
                    << c.nome;
            }
            break;
        case TnTipoCampo::Valor:
            EXPECT_EQ(l.Valor(c.campo.Nome), std::get<Decimal>(c.valor).round(c.campo.Decimais)) << c.nome;
            break;
        case TnTipoCampo::Data: EXPECT_EQ(l.Data(c.campo.Nome), std::get<QDate>(c.valor)) << c.nome; break;
        default: EXPECT_EQ(l.Texto(c.campo.Nome), QString::fromUtf8(c.escrito)) << c.nome; break;
        }
    }
}

TEST(LarguraFixa, RegistroInteiroEValorQueNaoCabe)
{
    TnValoresFixos v;
    v.Set("agência", 12)
        .Set("documento", QStringLiteral("A-1"))
        .Set("pagador", QStringLiteral("José Conceição"))
        .Set("valor", Decimal::fromString("99.90"))
        .Set("vencimento", QDate(2024, 12, 31));
    EXPECT_EQ(Exemplo().Escrever(v), QStringLiteral("10012A-1  JOSE C0009990311224 "));

    struct TCaso {
        const char* nome;
        std::function<void(TnValoresFixos&)> mudar;
        const char* campo;
        const char* mensagem;
    };
    const TCaso casos[] = {
        {"número longo", [](TnValoresFixos& x) { x.Set("agência", 12345); }, "agência",
         "Campo agência: '12345' não cabe nas 4 posições do arquivo."},
        {"texto longo", [](TnValoresFixos& x) { x.Set("documento", QStringLiteral("123456")); }, "documento",
         "Campo documento: '123456' não cabe nas 5 posições do arquivo."},
        {"valor grande", [](TnValoresFixos& x) { x.Set("valor", Decimal::fromString("100000.00")); }, "valor",
         "Campo valor: o valor 100.000,00 não cabe nas 7 posições do arquivo."},
        {"valor negativo", [](TnValoresFixos& x) { x.Set("valor", Decimal::fromString("-1")); }, "valor",
         "Campo valor: o valor -1,00 não cabe nas 7 posições do arquivo."},
        {"tipo errado", [](TnValoresFixos& x) { x.Set("valor", QStringLiteral("1,00")); }, "valor",
         "Leiaute Banco Teste, registro detalhe: o valor do campo valor não é do seu tipo."},
    };
    for (const TCaso& c : casos) {
        TnValoresFixos x = v;
        c.mudar(x);
        QString campo;
        EXPECT_EQ(Excecao([&] { Exemplo().Escrever(x); }, &campo), c.mensagem) << c.nome;
        EXPECT_EQ(campo, c.campo) << c.nome;
    }
    // The error names layout, record and field for the log.
    try {
        TnValoresFixos x = v;
        x.Set("documento", QStringLiteral("123456"));
        Exemplo().Escrever(x);
        FAIL();
    } catch (const EnLarguraFixa& e) {
        EXPECT_EQ(e.Leiaute(), "Banco Teste");
        EXPECT_EQ(e.Registro(), "detalhe");
        EXPECT_STREQ(e.what(), "Campo documento: '123456' não cabe nas 5 posições do arquivo. [leiaute Banco Teste, "
                               "registro detalhe, campo documento]");
    }
    // A missing value is refused naming its field.
    TnValoresFixos sem = v;
    sem = TnValoresFixos();
    sem.Set("agência", 1);
    EXPECT_EQ(Excecao([&] { Exemplo().Escrever(sem); }),
              "Leiaute Banco Teste, registro detalhe: o campo documento (posições 6-10) não tem valor.");
}

// Values set by the fields' positions stay from one record to the next
// until set again; each record is appended to the text given.
TEST(LarguraFixa, ValoresMantidosDeRegistroEmRegistro)
{
    const TnRegistroFixo& r = Exemplo();
    const qsizetype documento = r.Indice("documento"), valor = r.Indice("valor"), vencimento = r.Indice("vencimento");
    TnValoresFixos v;
    v.SetPos(r.Indice("agência"), qint64(12))
        .SetPos(documento, QStringLiteral("A-1"))
        .SetPos(r.Indice("pagador"), QStringLiteral("José Conceição"))
        .SetPos(valor, Decimal::fromString("99.90"))
        .SetPos(vencimento, QDate(2024, 12, 31));
    struct TCaso {
        const char* nome;
        std::function<void(TnValoresFixos&)> mudar;
        const char* escrito;
    };
    const TCaso casos[] = {
        {"todos postos", [](TnValoresFixos&) {}, "10012A-1  JOSE C0009990311224 "},
        {"só o documento muda", [&](TnValoresFixos& x) { x.SetPos(documento, QStringLiteral("B-22")); },
         "10012B-22 JOSE C0009990311224 "},
        {"valor e data mudam, o documento fica",
         [&](TnValoresFixos& x) { x.SetPos(valor, Decimal::fromString("1.50")).SetPos(vencimento, QDate(2025, 1, 1)); },
         "10012B-22 JOSE C0000150010125 "},
    };
    QString arquivo = QStringLiteral(">");
    QString esperado = arquivo;
    for (const TCaso& c : casos) {
        c.mudar(v);
        EXPECT_EQ(r.Escrever(v), QString::fromUtf8(c.escrito)) << c.nome;
        r.Escrever(v, arquivo);
        esperado += QString::fromUtf8(c.escrito);
    }
    EXPECT_EQ(arquivo, esperado);
    // A field set neither by position nor by name is refused naming it; so
    // is a name the table does not have.
    TnValoresFixos so;
    so.SetPos(r.Indice("agência"), qint64(1));
    EXPECT_EQ(Excecao([&] { r.Escrever(so); }),
              "Leiaute Banco Teste, registro detalhe: o campo documento (posições 6-10) não tem valor.");
    EXPECT_EQ(Excecao([&] { r.Indice("conta"); }), "Leiaute Banco Teste, registro detalhe: não há campo conta.");
}

TEST(LarguraFixa, ValoresPorNomeMantidosDeRegistroEmRegistro)
{
    // One set of values by name kept over many records: each record takes
    // the last value of every name, however often the names were set again;
    // a value set by position is taken before one set by name.
    const TnRegistroFixo& r = Exemplo();
    TnValoresFixos v;
    v.Set("agência", 12).Set("pagador", QStringLiteral("José Conceição")).Set("vencimento", QDate(2024, 12, 31));
    for (int i = 1; i <= 500; ++i) {
        v.Set("documento", QStringLiteral("D-%1").arg(i)).Set("valor", Decimal::fromString(QString::number(i) + ".05"));
        if (i == 7) {
            EXPECT_EQ(r.Escrever(v), QStringLiteral("10012D-7  JOSE C0000705311224 "));
            EXPECT_EQ(std::get<QString>(*v.Valor("documento")), QStringLiteral("D-7"));
        }
    }
    EXPECT_EQ(r.Escrever(v), QStringLiteral("10012D-500JOSE C0050005311224 "));
    EXPECT_EQ(std::distance(v.begin(), v.end()) < 200, true) << "values of names set again are let go";
    v.SetPos(r.Indice("documento"), QStringLiteral("P-1"));
    v.Set("documento", QStringLiteral("N-1"));
    EXPECT_EQ(r.Escrever(v), QStringLiteral("10012P-1  JOSE C0050005311224 "));
}

TEST(LarguraFixa, LinhaLidaCurtaLongaOuMalFormada)
{
    const QString boa = QStringLiteral("10012A-1  JOSE C0009990311224 ");
    struct TCaso {
        const char* nome;
        QString linha;
        const char* mensagem;   // nullptr: read
    };
    const TCaso casos[] = {
        {"exata", boa, nullptr},
        {"longa com brancos", boa + QStringLiteral("   "), nullptr},
        {"curta só nos brancos", boa.left(29), nullptr},
        {"longa com texto", boa + QStringLiteral("  x"),
         "ret.txt, linha 7: a linha tem 33 posições e o registro detalhe tem 30; o que passa do registro não está em "
         "branco."},
        {"curta cortando a data", boa.left(27),
         "ret.txt, linha 7: a linha tem 27 posições e corta o campo vencimento (posições 24-29) do registro detalhe."},
        {"letra no número", QStringLiteral("100A2A-1  JOSE C0009990311224 "),
         "ret.txt, linha 7: campo agência (posições 2-5) inválido: '00A2'"},
        {"letra no valor", QStringLiteral("10012A-1  JOSE C00099X0311224 "),
         "ret.txt, linha 7: campo valor (posições 17-23) inválido: '00099X0'"},
        {"data impossível", QStringLiteral("10012A-1  JOSE C0009990310224 "),
         "ret.txt, linha 7: campo vencimento (posições 24-29) inválido: '310224'"},
    };
    for (const TCaso& c : casos) {
        const QString m = Excecao([&] { Exemplo().Ler(c.linha, QStringLiteral("ret.txt"), 7); });
        EXPECT_EQ(m, c.mensagem ? QString::fromUtf8(c.mensagem) : QStringLiteral("<nada foi lançado>")) << c.nome;
    }
    // A table may let lines leave out their last fields.
    const TnRegistroFixo opcional(QStringLiteral("Banco Teste"), QStringLiteral("detalhe"), 10,
                                  {Numero("a", 1, 4), Valor("b", 5, 6).Opcional()});
    EXPECT_EQ(opcional.Ler(QStringLiteral("0012"), QStringLiteral("ret.txt"), 2).Valor("b"), Decimal(0));
    EXPECT_EQ(Excecao([&] { opcional.Ler(QStringLiteral("001"), QStringLiteral("ret.txt"), 2); }),
              "ret.txt, linha 2: a linha tem 3 posições e corta o campo a (posições 1-4) do registro detalhe.");

    const TnLinhaFixa l = Exemplo().Ler(boa.left(29), QStringLiteral("ret.txt"), 7);
    EXPECT_EQ(l.Inteiro("agência"), 12);
    EXPECT_EQ(l.Texto("documento"), "A-1  ");
    EXPECT_EQ(l.Valor("valor"), Decimal::fromString("99.90"));
    EXPECT_EQ(l.Data("vencimento"), QDate(2024, 12, 31));
    EXPECT_EQ(l.Texto().size(), 30);
    // A field may name the century of its two-digit years.
    const TnRegistroFixo seculo(QStringLiteral("Banco Teste"), QStringLiteral("detalhe"), 6,
                                {Data("data", 1, TnFormatoData::DDMMAA).NoSeculo(1900)});
    EXPECT_EQ(seculo.Ler(QStringLiteral("311299"), QStringLiteral("ret.txt"), 1).Data("data"), QDate(1999, 12, 31));
}

TEST(LarguraFixa, ArquivoSeparaLinhasECodifica)
{
    const TnRegistroFixo cab(QStringLiteral("Teste"), QStringLiteral("header"), 4,
                             {Constante(QStringLiteral("tipo"), 1, QStringLiteral("0")), Texto(QStringLiteral("t"), 2, 3)});
    const TnRegistroFixo det(QStringLiteral("Teste"), QStringLiteral("detalhe"), 4,
                             {Constante(QStringLiteral("tipo"), 1, QStringLiteral("1")), Numero(QStringLiteral("n"), 2, 3)});
    TnArquivoFixo arq(QStringLiteral("Teste"), 4);
    arq.Registro(&cab, {{1, QStringLiteral("0")}});
    arq.Registro(&det, {{1, QStringLiteral("1")}});
    arq.UltimoSemFimDeLinha = true;
    EXPECT_EQ(arq.Codificar(QStringLiteral("0Aç€")), QByteArray("0A\xE7\x80\r\n"));
    EXPECT_EQ(arq.Codificar(QStringLiteral("1001"), true), QByteArray("1001"));
    EXPECT_EQ(arq.Codificar(QStringLiteral("0\u4E00  ")), QByteArray("0?  \r\n"));
    // CR LF, LF and CR end lines; an empty line still counts.
    const QList<TnLinhaFixa> l = arq.Ler(QByteArray("0\xE7\x80 \r\n1012\n\r9xyz\r1003"), QStringLiteral("a.ret"));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0].Registro(), &cab);
    EXPECT_EQ(l[0].Texto("t"), QStringLiteral("ç€ "));
    EXPECT_EQ(l[1].Inteiro("n"), 12);
    EXPECT_EQ(l[2].Registro(), nullptr);
    EXPECT_EQ(l[2].Numero(), 4);
    EXPECT_EQ(l[3].Numero(), 5);
    EXPECT_EQ(l[3].Inteiro("n"), 3);
    // A record of another length is refused.
    const TnRegistroFixo longo(QStringLiteral("Teste"), QStringLiteral("longo"), 5, {Brancos(1, 5)});
    EXPECT_EQ(Excecao([&] { arq.Registro(&longo, {}); }), "Leiaute Teste: o registro longo tem 5 posições e o arquivo 4.");
}

// A text is encoded in blocks of characters: a character Windows-1252 puts
// apart from Latin-1, or one it lacks, is found wherever it falls (in a
// block or in the tail after the last one).
TEST(LarguraFixa, CodificacaoAcharCaracteresForaDoLatin1EmQualquerPosicao)
{
    struct TCaso {
        QString texto;
        QByteArray bytes;
        qsizetype fora;  // the first character Windows-1252 lacks (-1: none)
    };
    const TCaso casos[] = {
        {QStringLiteral("Contábil Ação Ltda 0123"), QByteArray("Cont\xE1" "bil A\xE7\xE3o Ltda 0123"), -1},
        {QStringLiteral("€bcdefghijklmnopq"), QByteArray("\x80" "bcdefghijklmnopq"), -1},
        {QStringLiteral("abcdefghijklmnop—"), QByteArray("abcdefghijklmnop\x97"), -1},
        {QStringLiteral("abcdefg\u4E00ijk"), QByteArray("abcdefg?ijk"), 7},
        {QStringLiteral("abcdefgh\u00FF\u0100"), QByteArray("abcdefgh\xFF?"), 9},
        {QStringLiteral("abcdefgh€jklmno\u4E00qrs"), QByteArray("abcdefgh\x80jklmno?qrs"), 15},
        {QStringLiteral("abcdefgh\u0080\u0081"), QByteArray("abcdefgh?\x81"), 8},
        {QStringLiteral("abcdefghijklmnopqrs€uvwxy\u03A9"), QByteArray("abcdefghijklmnopqrs\x80uvwxy?"), 25},
        // Sixteen characters, the last outside ASCII; characters from 0x8000
        // (negative as 16-bit numbers).
        {QStringLiteral("abcdefghijklmno\u0080"), QByteArray("abcdefghijklmno?"), 15},
        {QStringLiteral("abcdefghijklmno\u00E9"), QByteArray("abcdefghijklmno\xE9"), -1},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz01234\uFF01"), QByteArray("abcdefghijklmnopqrstuvwxyz01234?"), 31},
        {QStringLiteral("a\u8000cdefghijklmnop"), QByteArray("a?cdefghijklmnop"), 1},
        // Blocks of thirty-two: one all ASCII, then one with a character
        // outside it in its second half, then a tail of sixteen.
        {QString(32, u'a') + QString(20, u'b') + QStringLiteral("€") + QString(27, u'c'),
         QByteArray(32, 'a') + QByteArray(20, 'b') + "\x80" + QByteArray(27, 'c'), -1},
        {QString(40, u'a') + QStringLiteral("\u0100") + QString(23, u'b'),
         QByteArray(40, 'a') + "?" + QByteArray(23, 'b'), 40},
    };
    for (const TCaso& c : casos) {
        EXPECT_EQ(ParaWindows1252(c.texto), c.bytes) << c.texto.toStdString();
        EXPECT_EQ(ForaDeWindows1252(c.texto), c.fora) << c.texto.toStdString();
        // Appended after bytes already there.
        QByteArray depois("x");
        ParaWindows1252(c.texto, depois);
        EXPECT_EQ(depois, "x" + c.bytes) << c.texto.toStdString();
    }
}

// A field's text appended to a record being written; a value refused
// leaves the record as it was.
TEST(LarguraFixa, CampoAcrescentadoAoRegistro)
{
    const TnRegistroFixo& r = Exemplo();
    QString saida = QStringLiteral("1");
    const TnValoresFixos::TnValor agencia = qint64(12);
    r.Formatar(r.Campo(QStringLiteral("agência")), &agencia, saida);
    EXPECT_EQ(saida, QStringLiteral("10012"));
    const TnValoresFixos::TnValor longo = QStringLiteral("123456");
    EXPECT_EQ(Excecao([&] { r.Formatar(r.Campo(QStringLiteral("documento")), &longo, saida); }),
              "Campo documento: '123456' não cabe nas 5 posições do arquivo.");
    EXPECT_EQ(saida, QStringLiteral("10012"));
}

// A four-digit year before 1900 is a field read out of place: a date of
// 11/02/0240 is refused like an impossible one; 1900 itself is a date.
TEST(LarguraFixa, AnoAntesDe1900Recusado)
{
    const TnRegistroFixo r(QStringLiteral("Teste"), QStringLiteral("r"), 16,
                           {Data(QStringLiteral("d"), 1, TnFormatoData::DDMMAAAA),
                            Data(QStringLiteral("a"), 9, TnFormatoData::AAAAMMDD)});
    const TnLinhaFixa l = r.Ler(QStringLiteral("0101190019000101"), QStringLiteral("a.txt"), 1);
    EXPECT_EQ(l.Data(QStringLiteral("d")), QDate(1900, 1, 1));
    EXPECT_EQ(l.Data(QStringLiteral("a")), QDate(1900, 1, 1));
    EXPECT_EQ(Excecao([&] { r.Ler(QStringLiteral("1102024020240301"), QStringLiteral("a.txt"), 2); }),
              "a.txt, linha 2: campo d (posições 1-8) inválido: '11020240'");
    EXPECT_EQ(Excecao([&] { r.Ler(QStringLiteral("0110202402400301"), QStringLiteral("a.txt"), 3); }),
              "a.txt, linha 3: campo a (posições 9-16) inválido: '02400301'");
}

// A two-digit year falls in the century the line is read with, else in the
// current date's; a field naming its century keeps it either way.
TEST(LarguraFixa, SeculoDosAnosDeDoisDigitos)
{
    const TnRegistroFixo r(QStringLiteral("Teste"), QStringLiteral("r"), 12,
                           {Data(QStringLiteral("d"), 1, TnFormatoData::DDMMAA),
                            Data(QStringLiteral("s"), 7, TnFormatoData::DDMMAA).NoSeculo(1900)});
    const int atual = QDate::currentDate().year() / 100 * 100;
    struct TCaso {
        int seculo;
        QDate d, s;
    };
    const TCaso casos[] = {
        {-1, QDate(atual + 24, 3, 15), QDate(1999, 12, 31)},
        {1900, QDate(1924, 3, 15), QDate(1999, 12, 31)},
        {2100, QDate(2124, 3, 15), QDate(1999, 12, 31)},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.seculo);
        const TnLinhaFixa l = r.Ler(QStringLiteral("150324311299"), QStringLiteral("a.txt"), 1, c.seculo);
        EXPECT_EQ(l.Data(QStringLiteral("d")), c.d);
        EXPECT_EQ(l.Data(QStringLiteral("s")), c.s);
    }
    // An impossible date is refused whatever the century.
    EXPECT_EQ(Excecao([&] { r.Ler(QStringLiteral("290223311299"), QStringLiteral("a.txt"), 3, 2100); }),
              "a.txt, linha 3: campo d (posições 1-6) inválido: '290223'");
    EXPECT_EQ(r.Ler(QStringLiteral("290224311299"), QStringLiteral("a.txt"), 3, 2100).Data(QStringLiteral("d")),
              QDate(2124, 2, 29));
}

// A file read a block at a time tells its lines as the whole-file reading
// does, whatever the block's size: a CR LF cut between two blocks is one line
// end, LF CR two, an empty line counts, the last line needs no line end.
TEST(LarguraFixa, LeitorPorBlocosSeparaLinhasComoOArquivoInteiro)
{
    const TnArquivoFixo arq(QStringLiteral("Teste"), 4);
    const QString caminho = PastaTemporariaTestes() + QStringLiteral("/blocos.ret");
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("0\xE7\x80 \r\n1012\n\r9xyz\r\n\r\n1003"));
    }
    struct TLinha {
        int numero;
        QString texto;
    };
    const QList<TLinha> esperadas{{1, QStringLiteral("0ç€ ")}, {2, QStringLiteral("1012")}, {4, QStringLiteral("9xyz")},
                                  {6, QStringLiteral("1003")}};
    for (qsizetype bloco : {1, 2, 3, 5, 6, 7, 1024}) {
        SCOPED_TRACE(bloco);
        TnLeitorArquivoFixo leitor(arq, caminho, QString(), bloco);
        EXPECT_EQ(leitor.Nome(), QStringLiteral("blocos.ret"));
        int numero = 0;
        QString texto;
        QList<TLinha> lidas;
        while (leitor.Proxima(numero, texto)) lidas.append({numero, texto});
        ASSERT_EQ(lidas.size(), esperadas.size());
        for (qsizetype i = 0; i < lidas.size(); ++i) {
            EXPECT_EQ(lidas[i].numero, esperadas[i].numero) << i;
            EXPECT_EQ(lidas[i].texto, esperadas[i].texto) << i;
        }
        EXPECT_FALSE(leitor.Proxima(numero, texto));
    }
}

TEST(LarguraFixa, LeitorPorBlocosRecusaLinhaSemFimEArquivoAusente)
{
    const TnArquivoFixo arq(QStringLiteral("Teste"), 4);
    const QString caminho = PastaTemporariaTestes() + QStringLiteral("/sem_fim.ret");
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("0abc\r\n") + QByteArray(40, ' ') + QByteArray("\r\n9xyz"));
    }
    // Lines are held up to the limit only: a longer one is refused where it
    // starts, a block at a time or in one block.
    for (qsizetype bloco : {3, 1024}) {
        TnLeitorArquivoFixo leitor(arq, caminho, QStringLiteral("retorno.ret"), bloco, 32);
        int numero = 0;
        QString texto;
        ASSERT_TRUE(leitor.Proxima(numero, texto));
        EXPECT_EQ(texto, QStringLiteral("0abc"));
        EXPECT_EQ(Excecao([&] { leitor.Proxima(numero, texto); }), "retorno.ret, linha 2: a linha passa de 32 posições.")
            << bloco;
    }
    const QString ausente = PastaTemporariaTestes() + QStringLiteral("/nao_existe.ret");
    EXPECT_TRUE(MensagemDe([&] { TnLeitorArquivoFixo(arq, ausente); })
                    .startsWith(QStringLiteral("Não foi possível abrir o arquivo ") + ausente));
}

// A file read as the bank writes it (ComoOBancoGrava): its letters of the
// 8-bit code page as they are and a Ctrl-Z ending the file left out,
// whatever the block; the same text saved again in UTF-8 refused at the
// first line that shows it, naming what it holds. A reader that does not ask
// for it reads the bytes as they are.
TEST(LarguraFixa, LeitorComoOBancoGravaRecusaUtf8ETiraOCtrlZDoFim)
{
    TnArquivoFixo banco(QStringLiteral("Teste"), 4);
    banco.ComoOBancoGrava = true;
    const TnArquivoFixo qualquer(QStringLiteral("Teste"), 4);
    const QString caminho = PastaTemporariaTestes() + QStringLiteral("/banco.ret");
    const QString recusa = QStringLiteral("banco.ret, linha %1: o arquivo não está na página de código de 8 bits do banco "
                                          "(Windows-1252), e sim em UTF-8: %2. O arquivo foi salvo de novo por um editor; "
                                          "use o arquivo como o banco o entregou.");
    struct TCaso {
        const char* nome;
        QByteArray bytes;
        QStringList lidas;      // as the bank writes it
        QString mensagem;       // its refusal instead
        QStringList comoSao;    // by a reader that does not ask
    };
    const TCaso casos[] = {
        {"acentos e Ctrl-Z depois do último fim de linha", QByteArray("0\xC9\xC7\xC3\r\n9xyz\r\n\x1A"),
         {QStringLiteral("0ÉÇÃ"), QStringLiteral("9xyz")}, QString(),
         {QStringLiteral("0ÉÇÃ"), QStringLiteral("9xyz"), QStringLiteral("\x1A")}},
        {"Ctrl-Z e fim de linha depois da última linha", QByteArray("0abc\r\n9xyz\r\n\x1A\r\n"),
         {QStringLiteral("0abc"), QStringLiteral("9xyz")}, QString(),
         {QStringLiteral("0abc"), QStringLiteral("9xyz"), QStringLiteral("\x1A")}},
        {"Ctrl-Z, fim de linha e brancos depois da última linha", QByteArray("0abc\r\n9xyz\r\n\x1A\r\n    \r\n\x1A"),
         {QStringLiteral("0abc"), QStringLiteral("9xyz")}, QString(),
         {QStringLiteral("0abc"), QStringLiteral("9xyz"), QStringLiteral("\x1A"), QStringLiteral("    "),
          QStringLiteral("\x1A")}},
        // A Ctrl-Z with a record after it is no end: a line, for the
        // reader of the records to refuse.
        {"Ctrl-Z numa linha no meio", QByteArray("0abc\r\n\x1A\r\n9xyz\r\n"),
         {QStringLiteral("0abc"), QStringLiteral("\x1A"), QStringLiteral("9xyz")}, QString(),
         {QStringLiteral("0abc"), QStringLiteral("\x1A"), QStringLiteral("9xyz")}},
        {"Ctrl-Z colado à última linha", QByteArray("0abc\r\n9xyz\x1A"), {QStringLiteral("0abc"), QStringLiteral("9xyz")},
         QString(), {QStringLiteral("0abc"), QStringLiteral("9xyz\x1A")}},
        {"marca de ordem de bytes", QByteArray("\xEF\xBB\xBF" "0abc\r\n9xyz\r\n"), {},
         recusa.arg(1).arg(QStringLiteral("a linha começa pela marca de ordem de bytes do UTF-8")),
         {QStringLiteral("ï»¿0abc"), QStringLiteral("9xyz")}},
        {"letra em dois bytes", QByteArray("0abc\r\n1J\xC3\x89Z\r\n9xyz"), {},
         recusa.arg(2).arg(QStringLiteral("a posição 3 traz 'É' escrito em UTF-8, em dois bytes")),
         {QStringLiteral("0abc"), QStringLiteral("1JÃ‰Z"), QStringLiteral("9xyz")}},
        // Any longer sequence too, and a byte-order mark past the first
        // line (a file joined to another).
        {"aspa em três bytes", QByteArray("0abc\r\n1D\xE2\x80\x99Z\r\n9xyz"), {},
         recusa.arg(2).arg(QStringLiteral("a posição 3 traz '\u2019' escrito em UTF-8, em três bytes")),
         {QStringLiteral("0abc"), QStringLiteral("1Dâ€™Z"), QStringLiteral("9xyz")}},
        {"caractere em quatro bytes", QByteArray("0abc\r\n1\xF0\x9F\x98\x80Z\r\n9xyz"), {},
         recusa.arg(2).arg(QStringLiteral("a posição 2 traz '\U0001F600' escrito em UTF-8, em quatro bytes")),
         {QStringLiteral("0abc"), QStringLiteral("1ðŸ˜€Z"), QStringLiteral("9xyz")}},
        {"marca de ordem de bytes noutra linha", QByteArray("0abc\r\n\xEF\xBB\xBF" "1xyz\r\n9xyz"), {},
         recusa.arg(2).arg(QStringLiteral("a posição 1 traz a marca de ordem de bytes do UTF-8")),
         {QStringLiteral("0abc"), QStringLiteral("ï»¿1xyz"), QStringLiteral("9xyz")}},
        // Letters of the code page whose bytes make no UTF-8 sequence: a
        // lead byte followed by a letter, or by one continuation byte less
        // than its sequence takes, or an overlong form.
        {"letras do código de página parecidas", QByteArray("0\xE2\x80Z\xF0\x9F\x98Z\r\n9\xE0\x80\x80\r\n"),
         {QStringLiteral("0â€ZðŸ˜Z"), QStringLiteral("9à€€")}, QString(),
         {QStringLiteral("0â€ZðŸ˜Z"), QStringLiteral("9à€€")}},
    };
    const auto ler = [&](const TnArquivoFixo& arq, qsizetype bloco) {
        TnLeitorArquivoFixo leitor(arq, caminho, QString(), bloco);
        int numero = 0;
        QString texto;
        QStringList lidas;
        while (leitor.Proxima(numero, texto)) lidas << texto;
        return lidas;
    };
    for (const TCaso& c : casos) {
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        for (qsizetype bloco : {1, 2, 3, 1024}) {
            SCOPED_TRACE(QStringLiteral("%1, bloco %2").arg(QString::fromUtf8(c.nome)).arg(bloco).toStdString());
            QStringList lidas;
            const QString mensagem = Excecao([&] { lidas = ler(banco, bloco); });
            if (c.mensagem.isEmpty()) {
                EXPECT_EQ(mensagem, "<nada foi lançado>");
                EXPECT_EQ(lidas, c.lidas);
            } else {
                EXPECT_EQ(mensagem, c.mensagem);
            }
            EXPECT_EQ(ler(qualquer, bloco), c.comoSao);
        }
    }
}
