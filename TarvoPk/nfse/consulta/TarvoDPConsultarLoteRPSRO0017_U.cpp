/*
 * Adapts the base class's lot query to one municipality by changing only the registration format,
 * the client and the reading of the answer.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSRO0017_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlPortoVelhoRO_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"
#include "xml/nXmlUtils.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSRO0017);

QString TTarvoDPConsultarLoteRPSRO0017::InscricaoPrestador() { return InscricaoMunicipalSemZeros(FInscrMunicEscrit); }

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSRO0017::PegarWsdlServicoConsultarLote()
{
    return std::make_unique<TWsdlServicoConsultaLoteRO0017>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, false);
}

TRetornoWS TTarvoDPConsultarLoteRPSRO0017::MontarRetornoWSConsultaLote(const QString& AXml)
{
    // Default settings: this service needs no reading rules of its own.
    return LerConsultaLote(AXml, TnLeituraConsultaLote());
}
