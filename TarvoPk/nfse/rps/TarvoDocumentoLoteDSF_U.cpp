/*
 * Turns invoice data into the forms the DSF lot wants: a neighbourhood split in two, letters for
 * operation and taxation, dates, unaccented upper-case text and the RPS signature. The methods
 * keep no state between calls and can be used one by one. The signature alone takes two steps:
 * MontarTextoAssinatura joins the fixed-width parts, and CalcularHashSHA1 turns that string into
 * its digest.
 */
#include "nfse/rps/TarvoDocumentoLoteDSF_U.h"
#include "core/nTexto.h"
#include "nfse/nClienteSoap.h"
#include <QCryptographicHash>

QString TTarvoDocumentoLoteDSF::BaseNamespaces()
{
    return ConfiguracaoServicoNfse(SnChaveDsfBaseNamespaces, QStringLiteral("http://localhost:8080"));
}

QStringList TTarvoDocumentoLoteDSF::PegarTiposBairro()
{
    return {QStringLiteral("BAIRRO"),  QStringLiteral("BOSQUE"),         QStringLiteral("CHACARA"),
            QStringLiteral("CONJUNTO"), QStringLiteral("DESMEMBRAMENTO"), QStringLiteral("DISTRITO"),
            QStringLiteral("FAVELA"),  QStringLiteral("FAZENDA"),        QStringLiteral("GLEBA"),
            QStringLiteral("HORTO"),   QStringLiteral("JARDIM"),         QStringLiteral("LOTEAMENTO"),
            QStringLiteral("NUCLEO"),  QStringLiteral("PARQUE"),         QStringLiteral("RESIDENCIAL"),
            QStringLiteral("SITIO"),   QStringLiteral("TROPICAL"),       QStringLiteral("VILA"),
            QStringLiteral("ZONA")};
}

void TTarvoDocumentoLoteDSF::ExtrairTipoBairroENomeBairro(const QString& ABairro, QString& ATipoBairro,
                                                          QString& ANomeBairro)
{
    // The table's order decides, not the position in the text, so moving an entry can change the
    // type found in a text that holds two of them. "JARDIM DAS FLORES" gives "JARDIM" and " DAS
    // FLORES".
    for (const QString& tipo : PegarTiposBairro()) {
        const qsizetype pos = ABairro.indexOf(tipo);
        if (pos >= 0) {
            ATipoBairro = tipo;
            ANomeBairro = ABairro.mid(pos + tipo.size());
            return;
        }
    }
    ATipoBairro = QStringLiteral("BAIRRO");
    ANomeBairro = ABairro;
}

QString TTarvoDocumentoLoteDSF::LetraOperacao(int ANaturezaOperacao)
{
    static const char* const kLetras[] = {"A", "B", "C", "D", "J"};
    // The value counts from 1 and the table from 0: 3 gives "C", 5 gives "J". LetraTributacao
    // below starts at 0 instead.
    if (ANaturezaOperacao < 1 || ANaturezaOperacao > 5)
        return {};
    return QString::fromLatin1(kLetras[ANaturezaOperacao - 1]);
}

QString TTarvoDocumentoLoteDSF::LetraTributacao(int ASituacaoTributaria)
{
    static const char* const kLetras[] = {"C", "E", "F", "K", "N", "T", "G", "H"};
    if (ASituacaoTributaria < 0 || ASituacaoTributaria > 7)
        return {};
    return QString::fromLatin1(kLetras[ASituacaoTributaria]);
}

std::optional<int> TTarvoDocumentoLoteDSF::ExtrairCodigoSIAFI(const QString& ACodigoFederal)
{
    bool ok = false;
    const int codigo = ACodigoFederal.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return codigo;
}

QString TTarvoDocumentoLoteDSF::FormatarDateTimeParaXML(const QDateTime& ADateTime)
{
    return ADateTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString TTarvoDocumentoLoteDSF::retirarAcentosEUpperCase(const QString& AStr)
{
    QString s = LimparAcentuacao(AStr);
    // The accents are already gone, so the plain a to z range is enough; other characters stay as
    // they are.
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

QString TTarvoDocumentoLoteDSF::MontarTextoAssinatura(const TPartesAssinatura& p)
{
    // Two decimals with the separators stripped make cents: 1234.5 ends as "000000000123450".
    const QString valor = PreencherEsquerda(LimparStrToInteger(FormatarValor(p.Valor, QStringLiteral("###,##0.00"))),
                                            15, QLatin1Char('0'));
    // Positions count here. SituacaoRPS goes in unpadded, so it must arrive at its exact width,
    // and an invalid DataEmissao would give no digits and shift what follows.
    return PreencherEsquerda(p.InscricaoMunicipalPrestador, 11, QLatin1Char('0'))
           + PreencherDireita(p.SerieRPS, 5, QLatin1Char(' '))
           + PreencherEsquerda(p.NumeroRPS, 12, QLatin1Char('0'))
           + p.DataEmissao.toString(QStringLiteral("yyyyMMdd"))
           + PreencherDireita(p.Tributacao, 2, QLatin1Char(' '))
           + p.SituacaoRPS
           + (p.TipoRecolhimento == QLatin1String("A") ? QStringLiteral("N") : QStringLiteral("S"))
           + valor
           + QString(15, QLatin1Char('0'))   // the deductions, always none
           + QStringLiteral("0")
           + PreencherDireita(p.CodigoAtividade, 9, QLatin1Char('0'))
           + PreencherEsquerda(p.CPFCNPJTomador, 14, QLatin1Char('0'));
}

QString TTarvoDocumentoLoteDSF::CalcularHashSHA1(const QString& ATexto)
{
    // Latin-1 gives one byte per character, so the widths also hold in the hashed bytes; UTF-8
    // would change the digest of an accented text.
    return QString::fromLatin1(QCryptographicHash::hash(ATexto.toLatin1(), QCryptographicHash::Sha1).toHex());
}
