#pragma once
// The Pronim NFS-e service in its ABRASF 2.02/2.03 versions (systems 95 and
// 96): the request in a CDATA section of "tem:xmlEnvio", under a header
// "tem:cabecalho" carrying versao "20V" and versaoDados "2.0V"; the provider's
// answer document is returned. The service namespace is the setting
// "PronimV2/namespace" (default the ASP.NET default namespace).
#include "nfse/nMensagemSoap.h"
#include "nfse/nWsdlServico.h"

class TnXMLDocument;

inline const QString SnChavePronimV2Namespace = QStringLiteral("PronimV2/namespace");

class NSUITE_EXPORT TWsdlServicoPronimVersao2 : public TWsdlServico {
public:
    TWsdlServicoPronimVersao2(QString url, QString descr, QString pathLog, bool mostrarExceptionPadrao, int versaoCab);
    TnXMLDocument* XmlDoc = nullptr;  // lent by the caller
    int FVersaoCab = 2;

    // The header, and the request of every operation (the element of the
    // operation's name, the document in a CDATA section), in the service
    // namespace.
    struct NSUITE_EXPORT cabecalho {
        QString versao;  // an attribute
        QString versaoDados;
        static const TnTipoSoap& TipoSoap();
    };
    struct NSUITE_EXPORT requisicao {
        QString xmlEnvio;
        static const TnTipoSoap& TipoSoap();
    };

    static QString Namespace();
    QString MontarEnvelopeSoap(const QString& xml, const QString& operacao) const;
    // The answer cleaned and loaded into XmlDoc: the markup of the
    // envelope's Body (found by name).
    QString LimparXmlRetorno(const QString& resposta);
protected:
    QString ChamarOperacao(const QString& xml, const QString& interface, const QString& operacao);
};

class NSUITE_EXPORT TWsdlServicoEnviarPronimVersao2 : public TWsdlServicoPronimVersao2 {
public:
    using TWsdlServicoPronimVersao2::TWsdlServicoPronimVersao2;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultarPronimVersao2 : public TWsdlServicoPronimVersao2 {
public:
    using TWsdlServicoPronimVersao2::TWsdlServicoPronimVersao2;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarPronimVersao2 : public TWsdlServicoPronimVersao2 {
public:
    using TWsdlServicoPronimVersao2::TWsdlServicoPronimVersao2;
    QString Chamar(const QString& xml) override;
};

inline const QString SnPronimV2SemConexao = QStringLiteral("Não foi possível conectar o Web Service.");
inline const QString SnPronimV2XmlInvalido =
    QStringLiteral("Erro na leitura do XML de retorno, contém caracteres inválidos.");
