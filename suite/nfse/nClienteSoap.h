#pragma once
// The SOAP client of the provider interfaces: a port as an interface declares
// it (namespace, encoding, SOAP-action rule, document or rpc style, SOAP 1.1
// or 1.2) and a call that builds the operation's envelope from its
// parameters, posts it through the sender (net/nEnviarSoap.h) and returns
// the text of the operation's result. No WSDL is read: an address that names
// a WSDL document ("...?wsdl") is posted to without its query.
#include "nSuiteGlobal.h"
#include "nfse/nMensagemSoap.h"
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// One declared port.
struct NSUITE_EXPORT TnPortaSoap {
    QString Namespace;
    QString Encoding;          // empty: UTF-8
    // Default SOAP action; "%operationName%" stands for the operation's
    // (external) name.
    QString AcaoPadrao;
    QMap<QString, QString> Acoes;  // per operation, over the default
    bool Documento = false;    // document style (else rpc)
    bool Codificado = false;   // rpc with SOAP encoding (xsi:type on the parameters)
    bool Soap12 = false;
    // Parameters in the port's namespace (else in no namespace).
    bool ParametrosQualificados = false;
    QString AcaoDe(const QString& operacao) const;
};

// The HTTP transport a port is bound to.
struct NSUITE_EXPORT TnTransporteSoap {
    QString Url;
    QString Certificado;  // presented to the server when not empty
    QString PathLog;      // the exchange's log folder (empty: not logged)
    QString NomeLog;
    bool RetornarFault = false;
};

using TnParametrosSoap = QList<QPair<QString, QString>>;

// A parameter holding a message of a declared type (nfse/nMensagemSoap.h):
// its element bears the parameter's name (empty: the type's name on the
// wire) in `Namespace` (empty: the type's).
struct TnParametroTipado {
    QString Nome;
    const TnTipoSoap* Tipo = nullptr;
    const void* Objeto = nullptr;
    QString Namespace;
};
template <class T>
TnParametroTipado ParametroSoap(const T& objeto, const QString& nome = QString(), const QString& ns = QString())
{
    return {nome, &T::TipoSoap(), &objeto, ns};
}

class NSUITE_EXPORT TnClienteSoap {
public:
    TnClienteSoap(TnPortaSoap porta, TnTransporteSoap transporte);
    const TnPortaSoap& Porta() const { return m_porta; }
    TnTransporteSoap& Transporte() { return m_transporte; }
    // The envelope of `operacao` with the parameters, in order, as escaped
    // text.
    QString MontarEnvelope(const QString& operacao, const TnParametrosSoap& parametros) const;
    // Posts the operation and returns its result: the content of the element
    // `resultado` of the answer, or, with no name, of the first child of the
    // operation's answer element; unescaped when it is text.
    QString Chamar(const QString& operacao, const TnParametrosSoap& parametros, const QString& resultado = QString());
    // The envelope of `operacao` with typed parameters: in a document-style
    // port a single literal-parameter message is the body's element itself;
    // in an rpc port it is the operation's element (in the port's namespace,
    // its members the parts); otherwise the operation's element, in the
    // port's namespace, holds them.
    QString MontarEnvelope(const QString& operacao, const QList<TnParametroTipado>& parametros) const;
    // Posts the typed parameters and returns the whole answer.
    QString ChamarTipado(const QString& operacao, const QList<TnParametroTipado>& parametros);
    // The same, reading the answer's element `resultado` (found by local name
    // below the Body) into `resposta` of `tipo`; false when the answer lacks it.
    bool ChamarTipado(const QString& operacao, const QList<TnParametroTipado>& parametros, const QString& resultado,
                      const TnTipoSoap& tipo, void* resposta);
private:
    QString envelope(const QString& corpo) const;
    QString postar(const QString& operacao, const QString& envelope, QString* url = nullptr);
    TnPortaSoap m_porta;
    TnTransporteSoap m_transporte;
};

// A provider's address or namespace: the setting "nfse/servicos/<chave>"
// (QSettings), or `padrao` when it is not set.
NSUITE_EXPORT QString ConfiguracaoServicoNfse(const QString& chave, const QString& padrao);

// The address posted to for `endereco`: without a "?wsdl" query.
NSUITE_EXPORT QString EnderecoServico(const QString& endereco);
