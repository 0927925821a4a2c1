#pragma once
// The RPS lot of NFS-e system 2: the provider's ABRASF 1.00 request with a
// payment condition per RPS, built through its typed binding in the
// namespace of the office's configuration ("XmlNs"), written to
// "LOTE_RPS_BETHA_<lot>_<time stamp>.xml", then sent in lots of a few RPS,
// each RPS and each lot signed with the office's certificate, the lot's
// situation polled, its protocol recorded and, once processed, the NFS-e
// numbers written on the invoices' complements.
#include "nfse/rps/TarvoGeradorMonolitico_U.h"
#include "nfse/rps/TarvoXMLRPSBetha_U.h"
#include "nfse/nUtilNFSE.h"

class TTarvoDPGerarArqRPSBetha : public TTarvoGeradorMonolitico {
public:
    // What differs between the provider's municipalities (RAIS code).
    struct TMunicipio {
        int CodigoRais = 0;
        int RpsPorLote = 5;
        bool InscricaoComHifen = false;   // the registration keeps its "-"
    };
    static TMunicipio Municipio(int ACodigoRais);

    // The office's registration as the lot writes it.
    QString LimparInscricaoMunicipal(const QString& AInscricao) const;
    QString MontarDiscriminacaoBetha();
    QString PegarPrimeiroEmailTomador() const;
    void CriarCondicaoPagamento(const TnXmlNoTipado& AInfRps);

    // Posts `AMensagem` inside a SOAP 1.1 envelope to `AUrl`; true when an
    // answer came (`ARetorno`), else the reason in `AErro`.
    // The namespace declaration of the envelope (with a blank after it).
    static QString DeclaracaoEnvelope();
    static bool EnviarSoap(const QString& AMensagem, const QString& AUrl, QString& ARetorno, QString& AErro);
    // Signs and sends the lot in parts, polls each accepted part's situation,
    // records its protocol and the NFS-e data of its invoices.
    void EnviarLote(const TnXmlNoTipado& ALote, const TCfgNfse& ACfg);

    int FCodigoMunicipioRaisEscrit = 0;
    TnXmlNoTipado FDocumento;

protected:
    void CarregarParametros() override;
    void VerificarPrestador() override;
    void CriarDocumento() override;
    bool NotaEntraNoLote() override;
    void GerarRps() override;
    void GravarLote() override;
    void Transmitir() override;
    bool AvancaLoteAposArquivo() const override { return false; }

private:
    // What the queries of one sending share.
    struct TEnvioBetha {
        QString Namespace, UrlSituacao, UrlConsulta;
        QString Prestador;  // the Prestador element of the queries
    };
    // Reports the send answer and saves it; true when the lot was accepted
    // (its protocol in AProtocolo).
    bool LerRetornoEnvio(const QString& ARetorno, const QList<TRPS>& ARps, QString& AProtocolo);
    QString LerSituacaoLote(const QString& ARetorno);
    void ConsultarSituacaoLote(const TEnvioBetha& AEnvio, const QString& AProtocolo, const QList<TRPS>& ARps);
    void ConsultarLoteRps(const TEnvioBetha& AEnvio, const QString& AProtocolo);
    // An exchange file "<prefix> (Lote <n>)_<time stamp>.xml" in the destination folder.
    QString SalvarTroca(const QString& AConteudo, const QString& APrefixo);
    void ArquivoDeRetorno(const QString& AArquivo);
    void RespostaIncompleta(const QString& AElemento, const QString& AArquivo);

    TCfgNfse FCfgNfse;
};
