#pragma once
// The RPS lot of NFS-e system 13 (PR0094): an ABRASF 1.00 lot in the
// provider's own lot namespace (setting PR0094/namespaceSchema), written to
// "Lote_RPS_<lot>.xml" in UTF-8, every InfRps and then the LoteRps signed,
// sent as the operation RecepcionarLoteRps of the provider's service
// namespace (PR0094/namespaceServico) through its lot sender; an accepted
// lot has its protocol recorded and its lot query started.
#include "nfse/rps/TarvoGeradorMonolitico_U.h"
#include "xml/nArvoreXmlLeve.h"
#include "xml/nXMLDocument.h"
#include <QByteArray>
#include <memory>

class TTarvoDPGerarArqRPSPR0094 : public TTarvoGeradorMonolitico {
public:
    TTarvoDPGerarArqRPSPR0094();
    ~TTarvoDPGerarArqRPSPR0094() override;

    // Signs, sends and treats the answer of the lot file `AXMLLote`.
    void GerarNFSe(const QString& AXMLLote);
    // `AXML` (the lot inside RecepcionarLoteRps) with every InfRps and the
    // LoteRps signed. Each is signed under the namespaces it has where the
    // service receives it: the envelope's soap, e and xd, the lot's default
    // namespace and xsi.
    QString AssinarLoteRps(const QString& AXML, const QString& ACertificado);
    // The namespace declarations of the envelope the lot travels in.
    static QString DeclaracoesEnvelope();

    std::unique_ptr<TnXMLDocument> FDocumento;

protected:
    void VerificarPrestador() override;
    void CriarDocumento() override;
    void GerarRps() override;
    void ConcluirDocumento() override;
    void GravarLote() override;
    void Transmitir() override;

private:
    using TNo = TnArvoreXmlLeve::TNo;
    QString FCnpjPrestador, FInscricaoPrestador;
    // The lot's document holds the lot without its RPS; each RPS is built in
    // a small tree of its own and kept as the file's bytes of the list.
    TnXmlNode FLoteRps;
    TnArvoreXmlLeve FRps{""};
    QByteArray FListaRps;
};
