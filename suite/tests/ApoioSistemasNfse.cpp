// The NFS-e system rows of the suite's tests, registered for the whole
// program as a plug-in registers its own: the library of the real systems is
// above the suite and not loaded here. Each row carries what the tests of
// the suite read of it; the classes it names are the suite's own cancellers
// or the doubles the factory tests register (TDuplo...).
#include "nfse/TarvoSistemaNfse_U.h"

namespace {
// The names are the file's own (the tests are compiled a few to a unit).
namespace sistemas_nfse_teste {

using G = TnTipoGeracaoNfse;
using Q = TnTipoConsultaNfse;
using X = TnTipoCanceladorNfse;
using R = TnListaRegimeEspecial;
using T = TnListaSituacaoTributaria;

const TnEntradaSistemaNfse kSistemasTeste[] = {
    {.Codigo = 1, .Nome = "Só geração", .Geracao = G::Processo, .ClasseGeracao = "TDuploGeracao1"},
    {.Codigo = 2, .Nome = "Betha", .Geracao = G::Processo, .ClasseGeracao = "TDuploGeracao2"},
    {.Codigo = 4, .Nome = "IPM", .ListaSituacaoTributaria = T::Ipm},
    {.Codigo = 6, .Nome = "Ginfes"},
    {.Codigo = 11, .Nome = "Par com processo sem envio",
     .Geracao = G::Par, .ClasseGeracao = "TDuploGerador11", .ClasseTransmissor = "TDuploTransmissor11",
     .ProcessoSemEnvio = "TDuploProcessoSemEnvio11", .Cancelador = X::Objeto, .ClasseCancelador = "TDuploCancelador11"},
    // The lot query is asked for in another letter case than its double is registered in.
    {.Codigo = 17, .Nome = "GovDigital", .Consulta = Q::Processo, .ClasseConsulta = "TDuploConsultaLoteRps17",
     .Cancelador = X::Abrasf, .ClasseCancelador = "TTarvoCancelarNfseGovDigitalWS"},
    {.Codigo = 35, .Nome = "Par não registrado",
     .Geracao = G::Par, .ClasseGeracao = "TDuploGerador35", .ClasseTransmissor = "TDuploTransmissor35"},
    {.Codigo = 37, .Nome = "Porto Velho", .ListaRegimeEspecial = R::PortoVelho},
    {.Codigo = 40, .Nome = "Gerador que envia",
     .Geracao = G::SoGerador, .ClasseGeracao = "TDuploGerador40e160", .Consulta = Q::Consultor,
     .ClasseConsulta = "TDuploConsultor40e160", .Cancelador = X::Objeto, .ClasseCancelador = "TDuploCancelador40e160",
     .CertificadoDaPropriaCfg = true},
    {.Codigo = 44, .Nome = "IssWeb", .Cancelador = X::Abrasf, .ClasseCancelador = "TTarvoCancelarNfseIssWeb"},
    {.Codigo = 47, .Nome = "Conam",
     .Geracao = G::Processo, .ClasseGeracao = "TDuploGeracao47", .Consulta = Q::Consultor,
     .ClasseConsulta = "TDuploConsultor47e136", .Cancelador = X::Abrasf, .ClasseCancelador = "TTarvoCancelarNfseConam",
     .ListaSituacaoTributaria = T::Conam},
    {.Codigo = 58, .Nome = "GISS Online", .ServicoGinfes = TnServicoGinfes::FortalezaCE},
    {.Codigo = 59, .Nome = "DBSeller", .Cancelador = X::Abrasf, .ClasseCancelador = "TTarvoCancelarNfseDBSeller"},
    {.Codigo = 66, .Nome = "Geração e consulta de processos",
     .Geracao = G::Processo, .ClasseGeracao = "TDuploGeracao66", .Consulta = Q::Processo,
     .ClasseConsulta = "TDuploConsulta66"},
    {.Codigo = 74, .Nome = "PR0350", .Cancelador = X::Abrasf, .ClasseCancelador = "TTarvoCancelarNfsePR0350"},
    {.Codigo = 82, .Nome = "Regime ABRASF 2", .ListaRegimeEspecial = R::Abrasf2},
    {.Codigo = 126, .Nome = "Coplan", .Cancelador = X::Abrasf, .ClasseCancelador = "TTarvoCancelarNfseCoplan"},
    {.Codigo = 136, .Nome = "Par com consultor de outro",
     .Geracao = G::Par, .ClasseGeracao = "TDuploGerador136", .ClasseTransmissor = "TDuploTransmissor136",
     .Consulta = Q::Consultor, .ClasseConsulta = "TDuploConsultor47e136", .Cancelador = X::Objeto,
     .ClasseCancelador = "TDuploCancelador136"},
    {.Codigo = 156, .Nome = "Certificado da configuração", .CertificadoDaPropriaCfg = true},
    {.Codigo = 159, .Nome = "Certificado da configuração", .CertificadoDaPropriaCfg = true},
    {.Codigo = 160, .Nome = "Gerador que envia",
     .Geracao = G::SoGerador, .ClasseGeracao = "TDuploGerador40e160", .Consulta = Q::Consultor,
     .ClasseConsulta = "TDuploConsultor40e160", .Cancelador = X::Objeto, .ClasseCancelador = "TDuploCancelador40e160",
     .CertificadoDaPropriaCfg = true},
};

const TnRegistroSistemasNfse kRegistro(kSistemasTeste);

} // namespace sistemas_nfse_teste
} // namespace
