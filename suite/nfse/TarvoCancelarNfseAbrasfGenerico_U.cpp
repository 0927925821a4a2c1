#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"

TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico(int codigoEscrit, const QString& pathLog,
                                                                   TnXMLDocument* xmlDocAux)
    : FCodigoEscrit(codigoEscrit), FPathLog(pathLog), nXmlDocAux(xmlDocAux)
{
}

TTarvoCancelarNfseAbrasfGenerico::~TTarvoCancelarNfseAbrasfGenerico() = default;
