/*
 * Builds the exceptions' messages and fills their placeholders. FormatarTexto does the
 * substitution in one pass, and the formatted EnField constructor passes its result to the base
 * class as the finished message.
 */
#include "core/nExceptions.h"
#include <QRegularExpression>

QString FormatarTexto(const QString& format, const QStringList& args)
{
    QString out;
    out.reserve(format.size() + 16);
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'%' && i + 1 < format.size()) {
            const QChar t = format[i + 1];
            if (t == u'%') { out += u'%'; ++i; continue; }
            if (t == u's' || t == u'd' || t == u'f' || t == u'n') {
                // A placeholder without an argument becomes empty text and surplus arguments are
                // ignored: "%s de %s" with only "3" gives "3 de ". Inserted text is not scanned
                // again, so a '%' inside an argument is kept.
                out += next < args.size() ? args[next] : QString();
                ++next; ++i; continue;
            }
        }
        out += c;
    }
    return out;
}

EnField::EnField(QString fieldName, const QString& format, const QStringList& args)
    : EnException(FormatarTexto(format, args)), m_field(std::move(fieldName)) {}

void Abort() { throw EAbort(); }

EnParamNaoEncontrado::EnParamNaoEncontrado(const QString& name)
    : EnException(QStringLiteral("Parâmetro '%1' não encontrado").arg(name)) {}

EnClasseNaoRegistrada::EnClasseNaoRegistrada(const QString& name)
    : EnException(QStringLiteral("Classe '%1' não registrada").arg(name)) {}

EnRegistroAlterado::EnRegistroAlterado()
    : EnException(QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.")) {}

EnDatabaseError::EnDatabaseError(QString message, QString detalhe)
    : EnException(std::move(message)), m_detalhe(std::move(detalhe))
{
    // Joined once here because what() is noexcept and returns a pointer into this string; with no
    // detail it stays empty and what() falls back to the message.
    if (!m_detalhe.isEmpty()) m_whatDetalhe = (Message() + QStringLiteral("\n") + m_detalhe).toStdString();
}
