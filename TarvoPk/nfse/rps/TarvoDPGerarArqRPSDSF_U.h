#pragma once
// The RPS lot of NFS-e system 7 (DSF): the document "ReqEnvioLoteRPS" with
// one RPS per invoice that has items, each carrying the SHA-1 signature of
// its twelve fixed-width parts; written without declaration as
// "<CNPJ of the sender>_<lot>.xml" in the lot folder (NFSe/Geradas below
// PastaBaseLoteDSF) and copied to the destination folder; then signed and
// sent by the NFS-e component ("Envio" of "DSFNET"), the answer kept as
// "DSF_RETORNO_ENVIO_<lot>-<time stamp>.xml", the city's lot number recorded
// as the lot's protocol and the lot query started with the certificate
// chosen for the sending.
#include "nfse/rps/TarvoGeradorMonolitico_U.h"
#include "nfse/rps/TarvoDocumentoLoteDSF_U.h"
#include <memory>

// The folder below which the lot folder "NFSe/Geradas" lies: the setting
// nfse/servicos/DSF/pastaBase, by default the program's folder.
QString PastaLotesGeradosDSF();
// The lot file of a sender and lot in that folder.
QString ArquivoLoteDSF(const QString& ACPFCNPJRemetente, const QString& ALote);
inline const QString SnChaveDsfPastaBase = QStringLiteral("DSF/pastaBase");

class TTarvoDPGerarArqRPSDSF : public TTarvoGeradorMonolitico, public TTarvoDocumentoLoteDSF {
public:
    ~TTarvoDPGerarArqRPSDSF() override;

    // Sends the lot of `AXMLDocument` (the one the run built and wrote).
    void GerarNFSE(const TnXMLDocument& AXMLDocument);

    // The full path of the lot file the last run wrote.
    QString FPathArquivoGerado;

protected:
    void CarregarParametros() override;
    void VerificarPrestador() override;
    void CriarDocumento() override;
    bool NotaEntraNoLote() override { return NotaComItensOuProblema(); }
    void GerarRps() override;
    void ConcluirDocumento() override;
    void GravarLote() override;
    bool AvancaLoteAposArquivo() const override { return false; }
    void Transmitir() override { GerarNFSE(*FDocumento); }

private:
    // The element ANome with its text, added to APai; a text longer than the
    // provider's schema allows it is a problem of the RPS.
    TnXmlNode texto(const TnXmlNode& APai, const char* ANome, const QString& AValor);
    void gerarItens(const TnXmlNode& AItens, const Decimal& AValor, const Decimal& ABonificacao);
    QString municipioCliente();

    std::unique_ptr<TnXMLDocument> FDocumento;
    TnXmlNode FCabecalho, FLote;
    Decimal FValorTotal;
    QDate FDataInicio, FDataFim;
    QString FUltimoMunicipioPrestacao;
};
