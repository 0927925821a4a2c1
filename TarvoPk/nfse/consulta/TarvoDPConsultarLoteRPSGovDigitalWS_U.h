#pragma once
// The lot query of NFS-e system 17 (GovDigitalWS): each RPS of the lot asked
// with ConsultarNfsePorRps through the configurable service ("URLConsultaLote",
// "SoapActionConsultaLote", "ElementoRetornoConsultaLote"); the answers are
// kept in a folder of the run, and the NFS-e confirmed and the messages of
// the whole lot are reported once at the end.
#include "nfse/consulta/TarvoDPConsultarLoteRpsPorRps_U.h"
#include "nfse/TarvoWsdlGenerico_U.h"

class TTarvoDPConsultarLoteRPSGovDigitalWS : public TTarvoDPConsultarLoteRpsPorRps {
public:
    void Consultar() override;
    // The service, the run's folder, the registration adjusted to the
    // office's municipality (once), then every RPS.
    void ConsultarRpsDoLote();
    // One RPS: its NFS-e (all the run's written again) and its messages
    // gathered, its answer saved as "Consulta_RPS_<n>.xml".
    void ConsultarRps(int ANumero) override;
    QString MontarXMLConsultaRps(int ANumero);

    static QString TemplateConsulta();

    std::unique_ptr<TWsdlServicoGenerico> FWsdlServico;
    TNFSeGeradaArray FNFSeGeradaArray;
    QString FPastaConsultas;
    QStringList FListaMensagemRetorno;

private:
    QString FInscricaoAjustada;
};

inline const QString SnConsultaRpsConfirmou =
    QStringLiteral("A consulta confirmou a geração de %1 NFSe a partir do lote informado. ");
inline const QString SnConsultaRpsProblemas = QStringLiteral("Ocorreram problemas na consulta do lote rps. ");
inline const QString SnConsultaRpsNenhuma =
    QStringLiteral("A consulta não detectou NFSe geradas a partir do lote informado");
inline const QString SnConsultaRpsPasta = QStringLiteral("Para mais informações, consulte os arquivos da pasta: ");
