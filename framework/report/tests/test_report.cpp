// The report's handle registry and messages, and the barcode zint draws
// read back as Interleaved 2 of 5.
#include <gtest/gtest.h>
#include "report/nrwReport.h"
#include "report/nrwCodigoBarras.h"
#include "core/nExceptions.h"
#include "nTestes.h"
#include <QImage>
#include <QPainter>

namespace {

TEST(RelatorioRegistro, HandleAchaORelatorioVivo)
{
    auto a = std::make_unique<TnrwReport>();
    auto b = std::make_unique<TnrwReport>();
    EXPECT_NE(a->Handle(), b->Handle());
    EXPECT_EQ(TnrwReport::PegarRelatorio(a->Handle()), a.get());
    EXPECT_EQ(TnrwReport::PegarRelatorio(QVariant(b->Handle())), b.get());
    // The handle is copied out first because the report is gone after the reset, and the lookup
    // below still needs its text.
    const QString ha = a->Handle();
    a.reset();
    // A freed report's handle, and handles that name none, give null.
    EXPECT_EQ(TnrwReport::PegarRelatorio(ha), nullptr);
    // The list covers empty and blank text, zero, a negative, letters, and a number too large for
    // 32 bits.
    for (const char* h : {"", " ", "0", "-1", "abc", "99999999999"})
        EXPECT_EQ(TnrwReport::PegarRelatorio(QString::fromLatin1(h)), nullptr) << h;
    // A new report never takes a freed report's handle.
    TnrwReport c;
    EXPECT_NE(c.Handle(), ha);
}

TEST(RelatorioRegistro, MensagensEParametros)
{
    TnrwReport r;
    // The type goes in as a number and is read back by constant: 1 must land under ntMsgAviso and
    // 4 under ntMsgInformacao, each list holding only its own text.
    r.MsgMensagem(1, QStringLiteral("aviso"));
    r.MsgMensagem(4, QStringLiteral("informação"));
    EXPECT_EQ(r.ListaMensagem().Textos(ntMsgAviso), QStringList{QStringLiteral("aviso")});
    EXPECT_EQ(r.ListaMensagem().Textos(ntMsgInformacao), QStringList{QStringLiteral("informação")});
    r.MsgLimparListaMensagem();
    EXPECT_EQ(r.ListaMensagem().Count(), 0);
    r.SetParam(QStringLiteral("pNossoNumero"), QStringLiteral("15"));
    // Set as pNossoNumero and read as PNOSSONUMERO: parameter names must match without regard to
    // case.
    EXPECT_EQ(r.Param(QStringLiteral("PNOSSONUMERO")).GetAsString(), "15");
    r.EdFindFieldControlSetText(QStringLiteral("pNossoNumero"), QString());
    EXPECT_TRUE(r.Param(QStringLiteral("pNossoNumero")).IsNull());
    // A report without a registered process class refuses to run.
    r.ProcessoClasse = QStringLiteral("TNaoExisteProcessoRelatorio");
    EXPECT_NE(MensagemDe([&] { r.ExecutarProcesso(); }), QStringLiteral("<nada foi lançado>"));
}

// Interleaved 2 of 5, read from a row of modules: narrow elements one
// module, wide three; start 1010, stop 11101.
QString DecodificarI25(const QVector<bool>& m)
{
    QList<int> larguras;
    // Turns modules into run lengths, bars and spaces alternating: 1,0,1,1 gives 1, 1, 2.
    for (int i = 0; i < m.size();) {
        int j = i;
        while (j < m.size() && m[j] == m[i]) ++j;
        larguras.append(j - i);
        i = j;
    }
    // Seven runs are the start's four plus the stop's three. An empty row fails the size test
    // first, so first() is not called on it. The first run must be a bar, which puts bars at even
    // positions from here on.
    if (larguras.size() < 7 || !m.first()) return QStringLiteral("<sem barras>");
    for (int k = 0; k < 4; ++k)
        if (larguras[k] != 1) return QStringLiteral("<início inválido>");
    const QList<int> fim = larguras.mid(larguras.size() - 3);
    if (fim != QList<int>{3, 1, 1}) return QStringLiteral("<fim inválido>");
    const QList<int> dados = larguras.mid(4, larguras.size() - 7);
    // Two digits take ten runs, five bars and five spaces, so another count cannot be split into
    // pairs.
    if (dados.size() % 10 != 0) return QStringLiteral("<dados inválidos>");
    // The index is the digit; n is a narrow element and w a wide one, two wide in each pattern.
    static const char* padroes[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                      "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    auto digito = [&](const QString& p) {
        for (int d = 0; d < 10; ++d)
            if (p == QLatin1String(padroes[d])) return QChar(u'0' + d);
        return QChar(u'?');
    };
    QString out;
    // The first digit of a pair is in the bars, the second in the spaces between them. "34" is
    // wwnnn and nnwnw, so its runs are 3,1,3,1,1,3,1,1,1,3, which add up to 18 modules.
    for (int k = 0; k < dados.size(); k += 10) {
        QString barras, espacos;
        for (int e = 0; e < 10; ++e) {
            const int w = dados[k + e];
            if (w != 1 && w != 3) return QStringLiteral("<largura %1>").arg(w);
            (e % 2 == 0 ? barras : espacos) += w == 3 ? u'w' : u'n';
        }
        out += digito(barras);
        out += digito(espacos);
    }
    return out;
}

TEST(RelatorioCodigoBarras, ZintI25VoltaAos44Digitos)
{
    for (const char* cb : {"34191101600001234561091234567800057123457000",
                           "00190000000000000000000000000000000000000000",
                           "99999999999999999999999999999999999999999999"}) {
        const QString digitos = QString::fromLatin1(cb);
        const QVector<bool> m = nrwModulosI25(digitos);
        // 22 pairs of 18 modules, start 4, stop 5: no check digit added.
        EXPECT_EQ(m.size(), 22 * 18 + 4 + 5);
        EXPECT_EQ(DecodificarI25(m), digitos);
    }
    EXPECT_NE(MensagemDe([] { nrwModulosI25(QStringLiteral("123")); }), QStringLiteral("<nada foi lançado>"));
    // The length is even here, so only the letter can cause the refusal; the case above has an odd
    // count of digits.
    EXPECT_NE(MensagemDe([] { nrwModulosI25(QStringLiteral("12a4")); }), QStringLiteral("<nada foi lançado>"));
}

TEST(RelatorioCodigoBarras, DesenhoTemZonasSilenciosasEBarras)
{
    const QString digitos = QStringLiteral("34191101600001234561091234567800057123457000");
    // 22 pairs of 18 modules, 9 for start and stop, and a quiet zone on both sides.
    const int modulos = 22 * 18 + 9 + 2 * nrwZonaSilenciosaI25;
    QImage img(modulos * 2, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    const double largura = nrwDesenharI25(p, QPointF(0, 0), 2.0, 10.0, digitos);
    p.end();
    EXPECT_DOUBLE_EQ(largura, modulos * 2.0);
    // The quiet zones stay white; the row read back decodes to the digits.
    QVector<bool> lidos;
    // Each module is two pixels wide; the sample is its second pixel, on row 5 of 10, and dark
    // means bar.
    for (int x = 0; x < modulos; ++x) lidos.append(qGray(img.pixel(x * 2 + 1, 5)) < 128);
    for (int x = 0; x < nrwZonaSilenciosaI25; ++x) {
        EXPECT_FALSE(lidos[x]);
        EXPECT_FALSE(lidos[modulos - 1 - x]);
    }
    // The quiet zones are cut off first, since the decoder rejects a row that does not begin with
    // a bar.
    EXPECT_EQ(DecodificarI25(lidos.mid(nrwZonaSilenciosaI25, modulos - 2 * nrwZonaSilenciosaI25)), digitos);
}

} // namespace
