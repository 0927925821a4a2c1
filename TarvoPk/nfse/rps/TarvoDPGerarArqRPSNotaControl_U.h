#pragma once
// The RPS lot of NFS-e system 3 (NotaControl): the ABRASF 1.00 request
// "EnviarLoteRpsEnvio" in the two namespaces of the office's configuration
// ("XmlNsEnviarLoteRpsEnvio", and "NsTiposComplexos" under the prefix "tc"),
// written as "NOTACONTROL_ENVIO_LOTE_<lot>_<time stamp>.xml" (ISO-8859-1, as
// it declares), its LoteRps signed by the COM signer with the certificate the
// user picks, the signed lot (declared UTF-8, as the request that carries it) kept and sent to the provider's
// ServicosSoap.RecepcionarLoteRps (SOAP 1.2), the answer kept and read: the
// provider's messages, or the protocol recorded for the lot. No lot query
// follows.
#include "nfse/rps/TarvoGeradorMonolitico_U.h"
#include "nfse/nUtilNFSE.h"
#include <memory>

class ServicosSoap;

class TTarvoDPGerarArqRPSNotaControl : public TTarvoGeradorMonolitico {
public:
    ~TTarvoDPGerarArqRPSNotaControl() override;

    // What differs between the provider's municipalities (RAIS code): the
    // explanation of a one-message refusal carrying `CodigoRecusaRegime` for a
    // lot holding RPS of the special taxation regimes "5" or "6".
    struct TMunicipio {
        int CodigoRais = 0;
        const char* CodigoRecusaRegime = nullptr;
        const char* NomeMunicipio = nullptr;
    };
    static TMunicipio Municipio(int ACodigoRais);

    // Signs, sends and reports the lot of the file.
    void GerarNFSE(const QString& ANomeArquivoLoteRPS);
    // Reads the answer of the sending and saves it.
    TRetornoWS CriarRetornoEnviarLoteRPS(const QString& AXmlEnviarLoteRPSRetorno);
    // Records the lot's protocol.
    void CadastrarLoteRPSProtocolo(const QString& AProtocolo);
    ServicosSoap& GetServicosSoapInstancia();
    QString PegarURLWSEnvioLote();

    QString FPathArquivoGerado;
    QStringList FLstRpsComRegimeInvalido;

protected:
    void CarregarParametros() override;
    void VerificarPrestador() override;
    void CriarDocumento() override;
    bool NotaEntraNoLote() override;
    void GerarRps() override;
    void ConcluirDocumento() override;
    void GravarLote() override;
    bool AvancaLoteAposArquivo() const override { return false; }
    void Transmitir() override { GerarNFSE(FPathArquivoGerado); }

private:
    void preencherInfRps(const TnXmlNode& AInfRps);
    TnXmlNode filho(const TnXmlNode& APai, const QString& ANome) const;
    void texto(const TnXmlNode& APai, const QString& ANome, const QString& AValor) const;

    TCfgNfse FCfgNfse;
    QString FNsTipos;
    QString FCnpjPrestador, FInscricaoPrestador;
    int FCodigoRaisEscrit = 0;
    std::unique_ptr<TnXMLDocument> FDocumento;
    TnXmlNode FListaRps;
    std::unique_ptr<ServicosSoap> FServicosSoap;
};
