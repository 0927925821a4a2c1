#pragma once
// The RPS lot of the Ginfes and GISS Online providers (version 3 of their
// schema) and its sending.
//
// The run reads the invoices through the base's cursors, checks the
// provider's and every taker's data (all problems reported before it
// decides), builds one p1:InfRps per invoice with items in the lot
// "p:EnviarLoteRpsEnvio" (namespaces "NsEnviarLoteRpsEnvio" and "NsTipos" of
// the office's NFS-e configuration), writes it declared and encoded
// ISO-8859-1 as "GINFES_ENVIAR_LOTE_RPS_ENVIO_<lot>_<time>.xml", and sends
// it: certificate choice through the signer, "p:LoteRps" signed, the signed
// file, RecepcionarLoteRpsV3 with the version 3 header, the answer file, the
// protocol row and the lot query at once (no wait).
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include <memory>

class TnArvoreXmlLeve;
class TnWsdlGinfes;
class TCfgNfse;

class TTarvoDPGerarArqRPSGinfesGissOnline : public TTarvoGerarArqRPS {
public:
    TTarvoDPGerarArqRPSGinfesGissOnline();
    ~TTarvoDPGerarArqRPSGinfesGissOnline() override;

    void Executar() override;

    // ---- sending
    // Reads the lot file back, asks for the certificate, sends, reports the
    // answer; an accepted lot gets its protocol row and its lot query.
    virtual void GerarNFSE(const QString& ANomeArquivoLoteRPS);
    // Signs "p:LoteRps", keeps the signed file, sends and reads the answer.
    // A failure of the exchange is reported at level 0 and raised again.
    virtual TRetornoWS EnviarLoteRPS(const QString& AXMLLoteRPS, const QString& ACert);
    void AssinarTagXML(QString& AXML, const QString& ANomeTag, const QString& ACert);
    // A new service object for the office's configuration and system (the
    // caller owns it); the standard variant presents ACertificado.
    virtual std::unique_ptr<TnWsdlGinfes> GetServiceGinfesInstancia(const QString& ACertificado);
    QString MontarCabecalho();
    // Reads a send answer (saved first, so a malformed one is reported
    // naming its file and line, and nothing is recorded).
    TRetornoWS CriarRetornoEnviarLoteRPS(const QString& AXMLEnviarLoteRPSRetorno);
    // The first child of ANodePai whose name, prefix included, contains
    // ANomeNodeFilho; a null node when none.
    static TnXmlNode PegarNodeFilho(const TnXmlNode& ANodePai, const QString& ANomeNodeFilho);
    // One message per child: the text of its first child, " - ", the text of
    // its second; never a success.
    static TRetornoWS CriarRetornoComMensagensErro(const TnXmlNode& ANodeListaMensagemRetorno);

    // Full name of the lot file of the last run; empty until one is written.
    QString FPathArquivoGerado;

protected:
    std::shared_ptr<IDSAssinador> Assinador();

private:
    struct TnValoresRps;
    // Gathers the values of the current invoice, reporting its problems.
    void ColetarValores(TnValoresRps& v);
    QString PegarCodigoServico(Decimal& AAliquotaExcecao);
    void GerarInfRps(TnArvoreXmlLeve& f, int AInfRps, const TnValoresRps& v);
    bool GerarLote();
    // The bytes of the lot's document before and after its RPS, for
    // AQuantidade RPS (none: the document whole, no list).
    struct TnPartesLote {
        QByteArray Antes, Depois;
    };
    TnPartesLote PartesDoLote(int AQuantidade);

    std::unique_ptr<TCfgNfse> FCfgNfse;
    // The length the provider's schema allows an e-mail, read once per run
    // (the client's addresses are taken up to it).
    TnLimiteTextoXsd FLimiteEmail;
    QString FCnpjPrestador;
    QString FInscrMunicPrestador;
    QString FNsEnvio, FNsTipos;   // the namespaces of the office's configuration
};

inline const QString SnGinfesLoteNaoGerado = QStringLiteral("Lote RPS não gerado");
inline const QString SnGinfesEscolherCertificado =
    QStringLiteral("Para enviar o Lote RPS, você deve escolher um certificado da lista.");
inline const QString SnGinfesErroEnvio = QStringLiteral("Erro ao enviar o Lote RPS para o sistema da prefeitura: ");
