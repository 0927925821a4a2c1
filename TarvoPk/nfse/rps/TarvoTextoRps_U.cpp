#include "nfse/rps/TarvoTextoRps_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QSaveFile>
#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace larguraFixa;

namespace {

// The record the appenders format with: the engine's rules need one, and
// its names only show in the messages, which name the field instead.
const TnRegistroFixo& registroDosCampos()
{
    static const TnRegistroFixo r(QStringLiteral("RPS"), QStringLiteral("campo"), 1, {Texto(QStringLiteral("campo"), 1, 1)});
    return r;
}

TnCampoFixo campoRps(const QString& nome, int tamanho, TnTipoCampo tipo)
{
    TnCampoFixo c;
    c.Nome = nome.isEmpty() ? QStringLiteral("campo") : nome;
    c.Inicio = 1;
    c.Tamanho = tamanho;
    c.Tipo = tipo;
    c.Formato = TnFormatoData::AAAAMMDD;
    return c;
}

QString textoDe(const TnValorCampoRps& v)
{
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* n = std::get_if<qint64>(&v)) return QString::number(*n);
    if (const auto* d = std::get_if<Decimal>(&v)) return d->toString(2);
    if (const auto* d = std::get_if<QDate>(&v)) return d->toString(QStringLiteral("yyyyMMdd"));
    if (const auto* d = std::get_if<QDateTime>(&v)) return d->toString(QStringLiteral("yyyyMMddHHmmss"));
    return QString();
}

// `n` characters `c` from `p`, thirty-two at a time, then eight.
void encher(char16_t* p, qsizetype n, char16_t c)
{
#ifdef __SSE2__
    const __m128i v = _mm_set1_epi16(short(c));
    for (; n >= 32; n -= 32, p += 32) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 24), v);
    }
    for (; n >= 8; n -= 8, p += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
#endif
    for (; n > 0; --n) *p++ = c;
}

// `t` without the blanks around it; most texts, which begin and end with
// a character that is plainly no blank, told at once.
QStringView aparar(QStringView t)
{
    const auto naoBranco = [](char16_t c) { return c > 0x20 && c < 0x85; };
    if (!t.isEmpty() && naoBranco(t.front().unicode()) && naoBranco(t.back().unicode())) return t;
    return t.trimmed();
}

// `t` with each line break (CR LF, or a CR or LF alone) as one blank, and
// each tab, unless `manterQuebras` keeps the breaks; `t` itself when what a
// field of `tamanho` takes of it holds none (a text with breaks made in
// `guarda`).
QStringView semQuebras(QStringView t, qsizetype tamanho, QString& guarda, bool manterQuebras = false)
{
    // A field of `tamanho` takes at most twice as many characters of a
    // text whose breaks are all CR LF.
    const qsizetype n = std::min(t.size(), 2 * std::max<qsizetype>(tamanho, 0));
    const char16_t* c = t.utf16();
    qsizetype i = 0;
    while (i < n && (c[i] >= 0x20 || (c[i] != u'\r' && c[i] != u'\n' && c[i] != u'\t'))) ++i;
    if (i == n) return t;
    QString r;
    r.reserve(t.size());
    r.append(t.left(i));
    for (; i < t.size(); ++i) {
        const char16_t x = c[i];
        if (x == u'\t' || (!manterQuebras && (x == u'\r' || x == u'\n'))) {
            r.append(u' ');
            if (x == u'\r' && i + 1 < t.size() && c[i + 1] == u'\n') ++i;
        } else {
            r.append(QChar(x));
        }
    }
    guarda = std::move(r);
    return guarda;
}

// The text of a value: a text as it is, the others as textoDe gives them
// (kept in `guarda`).
QStringView vistaDe(const TnValorCampoRps& v, QString& guarda)
{
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    guarda = textoDe(v);
    return guarda;
}

} // namespace

void TnTextoRps::formatar(const TnCampoFixo& c, const TnValoresFixos::TnValor& v)
{
    try {
        fechar();
        registroDosCampos().Formatar(c, &v, m_lote);
    } catch (const EnLarguraFixa& e) {
        m_gerador.RelatarProblemaGeracaoRPS(e.Message(), true);
        // The lot is not written; what stands in its place only keeps the
        // rest of the record where it belongs.
        preencher(c.Tamanho, u'?');
    }
}

bool TnTextoRps::noCodigoDePagina(const QString& campo, QStringView texto)
{
    // A short text of ASCII alone, as most fields hold, told here.
    if (texto.size() <= 16) {
        char16_t todos = 0;
        for (const char16_t* c = texto.utf16(), *fim = c + texto.size(); c != fim; ++c) todos |= *c;
        if (todos < 0x80) return true;
    }
    const qsizetype i = ForaDeWindows1252(texto);
    if (i < 0) return true;
    m_gerador.RelatarProblemaGeracaoRPS(QStringLiteral("Campo %1: o caractere \"%2\" de \"%3\" não pode ser gravado no "
                                                       "arquivo (Windows-1252).")
                                            .arg(campo.isEmpty() ? QStringLiteral("campo") : campo,
                                                 texto.mid(i, 1).toString(), texto.toString()),
                                        true);
    return false;
}

void TnTextoRps::AbrirRegistro(qsizetype tamanho)
{
    FecharRegistro();
    const qsizetype antes = m_lote.size();
    m_lote.resize(antes + tamanho);
    m_pos = antes;
    m_fim = antes + tamanho;
}

void TnTextoRps::FecharRegistro()
{
    if (m_pos < 0) return;
    m_lote.truncate(m_pos);
    m_pos = m_fim = -1;
}

char16_t* TnTextoRps::acrescentarAoFim(qsizetype n)
{
    FecharRegistro();
    const qsizetype antes = m_lote.size();
    m_lote.resize(antes + n);
    return reinterpret_cast<char16_t*>(m_lote.data()) + antes;
}

void TnTextoRps::preencher(qsizetype n, char16_t c)
{
    if (n <= 0) return;
    encher(acrescentar(n), n, c);
}

void TnTextoRps::NovaLinha()
{
    char16_t* p = acrescentar(2);
    p[0] = u'\r';
    p[1] = u'\n';
}

void TnTextoRps::AdicionarData(const QDate& data, const QString& formato)
{
    if (!data.isValid()) {
        preencher(formato.size(), u'0');
        return;
    }
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);
    if (ano >= 1 && ano <= 9999 && formato == QLatin1String("yyyyMMdd")) {
        // The usual format by its digits.
        char16_t* p = acrescentar(8) + 8;
        for (int n = dia, i = 0; i < 2; ++i, n /= 10) *--p = char16_t(u'0' + n % 10);
        for (int n = mes, i = 0; i < 2; ++i, n /= 10) *--p = char16_t(u'0' + n % 10);
        for (int n = ano, i = 0; i < 4; ++i, n /= 10) *--p = char16_t(u'0' + n % 10);
        return;
    }
    fechar();
    m_lote += data.toString(formato);
}

void TnTextoRps::AdicionarDataHora(const QDateTime& dataHora)
{
    fechar();
    m_lote += dataHora.isValid() ? dataHora.toString(QStringLiteral("yyyyMMddHHmmss")) : QString(14, u'0');
}

void TnTextoRps::numerico(const QString& campo, QStringView t, int tamanho)
{
    if (tamanho <= 0) return;
    t = aparar(t);
    if (t.isEmpty()) t = u"0";
    if (t.size() <= tamanho) {
        // The engine's rule for a number that fits: zeros on the left.
        char16_t* p = acrescentar(tamanho);
        const qsizetype zeros = tamanho - t.size();
        encher(p, zeros, u'0');
        std::copy(t.utf16(), t.utf16() + t.size(), p + zeros);
        return;
    }
    // Longer than its field: the engine drops the zeros on the left or
    // reports it.
    formatar(campoRps(campo, tamanho, TnTipoCampo::Numero), t.toString());
}

void TnTextoRps::AdicionarCampoNumerico(const QString& texto, int tamanho, const QString& campo)
{
    numerico(campo, texto, tamanho);
}

void TnTextoRps::AdicionarCampoInteiro(qint64 valor, int tamanho, const QString& campo)
{
    // The decimal text of the number, its sign first.
    char16_t d[24];
    char16_t* const fim = d + 24;
    char16_t* i = fim;
    quint64 n = valor < 0 ? 0 - quint64(valor) : quint64(valor);
    do {
        *--i = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    if (valor < 0) *--i = u'-';
    numerico(campo, QStringView(i, fim), tamanho);
}

bool TnTextoRps::digitos(const Decimal& valor, int tamanho, int decimais)
{
    if (valor.mantissaHi() != 0 || decimais < 0 || decimais > Decimal::Scale || tamanho <= 0) return false;
    // A positive amount of 64 bits by its digits, rounded half away from
    // zero to its decimals.
    static constexpr quint64 potencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                            1000000000, 10000000000};
    static_assert(std::size(potencias) == Decimal::Scale + 1);
    const quint64 p = potencias[Decimal::Scale - decimais];
    quint64 q = valor.mantissaLo() / p;
    if (2 * (valor.mantissaLo() % p) >= p) ++q;
    // Its digits counted, then written in place from the right, two at a
    // time, zeros on the left.
    static constexpr quint64 limites[] = {10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                          100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
                                          1000000000000ull, 10000000000000ull, 100000000000000ull,
                                          1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
                                          1000000000000000000ull, 10000000000000000000ull};
    qsizetype n = 1;
    while (n <= qsizetype(std::size(limites)) && q >= limites[n - 1]) ++n;
    if (n > tamanho) return false;
    char16_t* const saida = acrescentar(tamanho);
    encher(saida, tamanho - n, u'0');
    char16_t* i = saida + tamanho;
    for (; q >= 100; q /= 100) {
        const unsigned r = unsigned(q % 100);
        *--i = char16_t(u'0' + r % 10);
        *--i = char16_t(u'0' + r / 10);
    }
    *--i = char16_t(u'0' + q % 10);
    if (q >= 10) *--i = char16_t(u'0' + q / 10);
    return true;
}

void TnTextoRps::AdicionarCampoDecimal(const Decimal& valor, const QString& separador, int tamanho, int decimais,
                                       const QString& campo)
{
    if (valor.sign() < 0) {
        m_gerador.RelatarProblemaGeracaoRPS(QStringLiteral("Campo %1: o valor %2 é negativo.")
                                                .arg(campo.isEmpty() ? QStringLiteral("campo") : campo,
                                                     valor.toStringBR(decimais)),
                                            true);
        preencher(tamanho, u'?');
        return;
    }
    if (separador.isEmpty() && digitos(valor, tamanho, decimais)) return;
    QString t = valor.round(decimais).toString(decimais);
    t.replace(u'.', separador);
    formatar(campoRps(campo, tamanho, TnTipoCampo::Numero), t);
}

void TnTextoRps::AdicionarCampoValor(const Decimal& valor, int tamanho, int decimais, const QString& campo)
{
    // The engine's rule for an amount that fits; the others (negative,
    // longer) through it, which reports them.
    if (valor.sign() >= 0 && digitos(valor, tamanho, decimais)) return;
    TnCampoFixo c = campoRps(campo, tamanho, TnTipoCampo::Valor);
    c.Decimais = decimais;
    formatar(c, valor.round(decimais));
}

void TnTextoRps::texto(const QString& campo, QStringView t, int tamanho, bool direita)
{
    if (tamanho <= 0) return;
    if (!noCodigoDePagina(campo, t)) {
        preencher(tamanho, u'?');
        return;
    }
    // The engine's text rule for a value that fits its field: blanks on the
    // right (on the left when aligned right).
    char16_t* p = acrescentar(tamanho);
    const qsizetype brancos = tamanho - t.size();
    if (direita) {
        encher(p, brancos, u' ');
        p += brancos;
    }
    p = std::copy(t.utf16(), t.utf16() + t.size(), p);
    if (!direita) encher(p, brancos, u' ');
}

void TnTextoRps::AdicionarCampoTexto(const QString& t, int tamanho, const QString& campo)
{
    QString guarda;
    texto(campo, aparar(semQuebras(t, tamanho, guarda).left(tamanho)), tamanho, false);
}

void TnTextoRps::AdicionarCampoTextoSemAparar(const QString& t, int tamanho, const QString& campo)
{
    QString guarda;
    texto(campo, semQuebras(t, tamanho, guarda).left(tamanho), tamanho, false);
}

void TnTextoRps::AdicionarCampoTextoDireita(const QString& t, int tamanho, const QString& campo)
{
    QString guarda;
    texto(campo, aparar(semQuebras(t, tamanho, guarda).left(tamanho)), tamanho, true);
}

void TnTextoRps::Adicionar(const QString& campo, int tamanho, TnTipoCampoRps tipo, const TnValorCampoRps& valor,
                           int decimais, bool semPreencher, const QString& formatoData)
{
    QString guarda;
    switch (tipo) {
    case TnTipoCampoRps::Numerico:
    case TnTipoCampoRps::Inteiro:
        // A whole number by its digits, the same text as its decimal text.
        if (const auto* n = std::get_if<qint64>(&valor)) AdicionarCampoInteiro(*n, tamanho, campo);
        else numerico(campo, vistaDe(valor, guarda), tamanho);
        return;
    case TnTipoCampoRps::Valor:
    case TnTipoCampoRps::Decimal:
    case TnTipoCampoRps::DecimalVirgula: {
        const auto* d = std::get_if<Decimal>(&valor);
        const Decimal v = d ? *d : Decimal();
        if (tipo == TnTipoCampoRps::Valor) AdicionarCampoValor(v, tamanho, decimais, campo);
        else AdicionarCampoDecimal(v, tipo == TnTipoCampoRps::Decimal ? QString() : QStringLiteral(","), tamanho, decimais, campo);
        return;
    }
    case TnTipoCampoRps::Texto:
    case TnTipoCampoRps::TextoSemAparar:
    case TnTipoCampoRps::TextoDireita:
    case TnTipoCampoRps::TextoComQuebras: {
        // One line (but the breaks a field keeps), cut to the width, then
        // trimmed (but TextoSemAparar).
        QString semQuebra;
        QStringView t = semQuebras(vistaDe(valor, guarda), tamanho, semQuebra, tipo == TnTipoCampoRps::TextoComQuebras).left(tamanho);
        if (tipo != TnTipoCampoRps::TextoSemAparar) t = aparar(t);
        if (semPreencher && tipo != TnTipoCampoRps::TextoDireita) {
            // The last field of a record that ends with its text.
            if (noCodigoDePagina(campo, t)) {
                fechar();
                m_lote.append(t);
            }
            return;
        }
        texto(campo, t, tamanho, tipo == TnTipoCampoRps::TextoDireita);
        return;
    }
    case TnTipoCampoRps::Data: {
        const auto* d = std::get_if<QDate>(&valor);
        const auto* dh = std::get_if<QDateTime>(&valor);
        AdicionarData(d ? *d : (dh ? dh->date() : QDate()), formatoData);
        return;
    }
    case TnTipoCampoRps::DataHora: {
        const auto* dh = std::get_if<QDateTime>(&valor);
        AdicionarDataHora(dh ? *dh : QDateTime());
        return;
    }
    case TnTipoCampoRps::Brancos: preencher(tamanho, u' '); return;
    }
}

void GravarArquivoTextoRps(const QString& texto, const QString& nome)
{
    QSaveFile f(nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(ParaWindows1252(texto)) < 0 || !f.commit())
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, f.errorString()));
}
