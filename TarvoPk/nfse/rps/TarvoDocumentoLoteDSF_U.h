#pragma once
// The conversions of the DSF RPS lot ("ReqEnvioLoteRPS"): the neighbourhood
// split into type and name, the operation and taxation letters, the
// municipality (SIAFI) codes, the dates, and the RPS signature: twelve
// fixed-width parts read back from the RPS, joined and hashed with SHA-1.
#include "core/Decimal.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The host part of the provider's namespaces (setting nfse/servicos/...).
inline const QString SnChaveDsfBaseNamespaces = QStringLiteral("DSF/baseNamespaces");

class TTarvoDocumentoLoteDSF {
public:
    // The host of the provider's namespaces: the setting, by default the
    // published "http://localhost:8080"; the lot namespace is it followed by
    // "/WsNFe2/lote", the types namespace by "/WsNFe2/tp".
    static QString BaseNamespaces();
    static QString NamespaceLote() { return BaseNamespaces() + QStringLiteral("/WsNFe2/lote"); }
    static QString NamespaceTipos() { return BaseNamespaces() + QStringLiteral("/WsNFe2/tp"); }

    // The neighbourhood types the provider knows, in the order they are tried.
    static QStringList PegarTiposBairro();
    // The first type of the table found anywhere in `ABairro` (already cut
    // and upper) and the rest of the text after it, its blank included;
    // without any: "BAIRRO" and the whole text.
    static void ExtrairTipoBairroENomeBairro(const QString& ABairro, QString& ATipoBairro, QString& ANomeBairro);

    // The letter of `Operacao` for the complement's nature of operation, and
    // of `Tributacao` for its tax situation; empty for a value without letter.
    static QString LetraOperacao(int ANaturezaOperacao);
    static QString LetraTributacao(int ASituacaoTributaria);

    // The federal (SIAFI) code of a municipality as a number; none when the
    // text (trimmed) is not a whole number.
    static std::optional<int> ExtrairCodigoSIAFI(const QString& ACodigoFederal);

    // "yyyy-MM-ddTHH:mm:ss".
    static QString FormatarDateTimeParaXML(const QDateTime& ADateTime);
    // Accents removed, then upper case.
    static QString retirarAcentosEUpperCase(const QString& AStr);

    // The texts of one RPS that its signature covers.
    struct TPartesAssinatura {
        QString InscricaoMunicipalPrestador;
        QString SerieRPS;
        QString NumeroRPS;
        QDate DataEmissao;
        QString Tributacao;        // empty when the RPS has none
        QString SituacaoRPS;
        QString TipoRecolhimento;
        Decimal Valor;             // the RPS value
        QString CodigoAtividade;   // empty when the RPS has none
        QString CPFCNPJTomador;
    };
    // The string the signature hashes: the twelve parts, each at its width.
    static QString MontarTextoAssinatura(const TPartesAssinatura& APartes);
    // SHA-1 of the text's bytes (Latin-1), 40 lower-case hexadecimal digits.
    static QString CalcularHashSHA1(const QString& ATexto);
};
