#include "nfse/rps/TarvoTextoRps_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QSaveFile>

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

} // namespace

void TnTextoRps::formatar(const TnCampoFixo& c, const TnValoresFixos::TnValor& v)
{
    try {
        m_lote += registroDosCampos().Formatar(c, &v);
    } catch (const EnLarguraFixa& e) {
        m_gerador.RelatarProblemaGeracaoRPS(e.Message(), true);
        // The lot is not written; what stands in its place only keeps the
        // rest of the record where it belongs.
        m_lote += QString(c.Tamanho, u'?');
    }
}

bool TnTextoRps::noCodigoDePagina(const QString& campo, const QString& texto)
{
    const qsizetype i = ForaDeWindows1252(texto);
    if (i < 0) return true;
    m_gerador.RelatarProblemaGeracaoRPS(QStringLiteral("Campo %1: o caractere \"%2\" de \"%3\" não pode ser gravado no "
                                                       "arquivo (Windows-1252).")
                                            .arg(campo.isEmpty() ? QStringLiteral("campo") : campo, texto.mid(i, 1), texto),
                                        true);
    return false;
}

void TnTextoRps::NovaLinha() { m_lote += QStringLiteral("\r\n"); }

void TnTextoRps::AdicionarData(const QDate& data, const QString& formato)
{
    m_lote += data.isValid() ? data.toString(formato) : QString(formato.size(), u'0');
}

void TnTextoRps::AdicionarDataHora(const QDateTime& dataHora)
{
    m_lote += dataHora.isValid() ? dataHora.toString(QStringLiteral("yyyyMMddHHmmss")) : QString(14, u'0');
}

void TnTextoRps::AdicionarCampoNumerico(const QString& texto, int tamanho, const QString& campo)
{
    if (tamanho <= 0) return;
    const QString t = texto.trimmed();
    formatar(campoRps(campo, tamanho, TnTipoCampo::Numero), t.isEmpty() ? QStringLiteral("0") : t);
}

void TnTextoRps::AdicionarCampoInteiro(qint64 valor, int tamanho, const QString& campo)
{
    AdicionarCampoNumerico(QString::number(valor), tamanho, campo);
}

void TnTextoRps::AdicionarCampoDecimal(const Decimal& valor, const QString& separador, int tamanho, int decimais,
                                       const QString& campo)
{
    if (valor.sign() < 0) {
        m_gerador.RelatarProblemaGeracaoRPS(QStringLiteral("Campo %1: o valor %2 é negativo.")
                                                .arg(campo.isEmpty() ? QStringLiteral("campo") : campo,
                                                     valor.toStringBR(decimais)),
                                            true);
        m_lote += QString(tamanho, u'?');
        return;
    }
    QString t = valor.round(decimais).toString(decimais);
    t.replace(u'.', separador);
    formatar(campoRps(campo, tamanho, TnTipoCampo::Numero), t);
}

void TnTextoRps::AdicionarCampoValor(const Decimal& valor, int tamanho, int decimais, const QString& campo)
{
    TnCampoFixo c = campoRps(campo, tamanho, TnTipoCampo::Valor);
    c.Decimais = decimais;
    formatar(c, valor.round(decimais));
}

void TnTextoRps::texto(const QString& campo, const QString& t, int tamanho, bool direita)
{
    if (tamanho <= 0) return;
    if (!noCodigoDePagina(campo, t)) {
        m_lote += QString(tamanho, u'?');
        return;
    }
    TnCampoFixo c = campoRps(campo, tamanho, TnTipoCampo::Texto);
    c.AlinhadoDireita = direita;
    formatar(c, t);
}

void TnTextoRps::AdicionarCampoTexto(const QString& t, int tamanho, const QString& campo)
{
    texto(campo, t.left(tamanho).trimmed(), tamanho, false);
}

void TnTextoRps::AdicionarCampoTextoSemAparar(const QString& t, int tamanho, const QString& campo)
{
    texto(campo, t.left(tamanho), tamanho, false);
}

void TnTextoRps::AdicionarCampoTextoDireita(const QString& t, int tamanho, const QString& campo)
{
    texto(campo, t.left(tamanho).trimmed(), tamanho, true);
}

void TnTextoRps::Adicionar(const QString& campo, int tamanho, TnTipoCampoRps tipo, const TnValorCampoRps& valor,
                           int decimais, bool semPreencher, const QString& formatoData)
{
    switch (tipo) {
    case TnTipoCampoRps::Numerico: AdicionarCampoNumerico(textoDe(valor), tamanho, campo); return;
    case TnTipoCampoRps::Inteiro:
        if (const auto* n = std::get_if<qint64>(&valor)) AdicionarCampoInteiro(*n, tamanho, campo);
        else AdicionarCampoNumerico(textoDe(valor), tamanho, campo);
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
    case TnTipoCampoRps::TextoSemAparar: {
        const QString t = textoDe(valor);
        if (semPreencher) {
            // The last field of a record that ends with its text.
            const QString cortado = tipo == TnTipoCampoRps::Texto ? t.left(tamanho).trimmed() : t.left(tamanho);
            if (noCodigoDePagina(campo, cortado)) m_lote += cortado;
            return;
        }
        if (tipo == TnTipoCampoRps::Texto) AdicionarCampoTexto(t, tamanho, campo);
        else AdicionarCampoTextoSemAparar(t, tamanho, campo);
        return;
    }
    case TnTipoCampoRps::TextoDireita: AdicionarCampoTextoDireita(textoDe(valor), tamanho, campo); return;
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
    case TnTipoCampoRps::Brancos: m_lote += QString(tamanho, u' '); return;
    }
}

void GravarArquivoTextoRps(const QString& texto, const QString& nome)
{
    QSaveFile f(nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(ParaWindows1252(texto)) < 0 || !f.commit())
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, f.errorString()));
}
