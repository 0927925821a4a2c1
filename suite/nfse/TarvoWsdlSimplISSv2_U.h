#pragma once
// The port INfseService of the SimplISS v2 NFS-e service (NFS-e system 148):
// document style, SOAP 1.1, encoding "utf-8", the SOAP action of each
// operation the service namespace followed by "/INfseService/" and the
// operation's name. The provider of system 148 builds its envelopes itself
// and takes the actions of GerarNfse and CancelarNfse from this port.
#include "nfse/nClienteSoap.h"
#include <span>

// The service namespace: the setting "nfse/servicos/SimplISSv2/namespace",
// by default the one the provider publishes.
inline const QString SnChaveSimplISSv2Namespace = QStringLiteral("SimplISSv2/namespace");
NSUITE_EXPORT QString NamespaceSimplISSv2();

// One operation of the port and the element of its result.
struct TnOperacaoINfseService {
    const char* Nome;
    const char* Resultado;
};
// The eight operations, in the port's order.
NSUITE_EXPORT std::span<const TnOperacaoINfseService> OperacoesINfseService();
NSUITE_EXPORT TnPortaSoap PortaINfseService();
