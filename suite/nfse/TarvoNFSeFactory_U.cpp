#include "nfse/TarvoNFSeFactory_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nDMPowerParam.h"
#include <QHash>

namespace {

// The table's names are its own (the file is compiled in a batch with others).
namespace tabela_sistemas {

// The lines a new configuration of these systems starts with.
const char* const kModeloBetha =
    "EnvioLote=<urlEnvioLote>\r\nConsultaSituacao=<urlConsultaSituacao>\r\nConsultaLoteRPS=<urlConsultaLoteRPS>\r\n"
    "CancelarNfseEnvio=<urlCancelarNfseEnvio>\r\nXmlNs=<xmlNs>";
const char* const kModeloUrlAmbiente = "URLAmbiente=<urlAmbiente>";
// The Ginfes service's address and namespaces: the sending ones, the port's
// ("URLRegistro"), the header's and the lot query's.
const char* const kModeloGinfes =
    "URLAmbiente=<urlAmbiente>\r\nURLRegistro=<urlRegistro>\r\nNsEnviarLoteRpsEnvio=<nsEnviarLoteRpsEnvio>\r\n"
    "NsTipos=<nsTipos>\r\nNsCabecalho=<nsCabecalho>\r\nNsConsultarLoteRpsEnvio=<nsConsultarLoteRpsEnvio>";
const char* const kModeloNotaControl =
    "URLAmbiente=<urlAmbiente>\r\nXmlNsEnviarLoteRpsEnvio=<xmlNsEnviarLoteRpsEnvio>\r\nNsTiposComplexos=<nsTiposComplexos>";

using G = TnTipoGeracaoNfse;
using Q = TnTipoConsultaNfse;
using X = TnTipoCanceladorNfse;
using S = TnCodigoTribSimplesNacional;
using R = TnListaRegimeEspecial;
using T = TnListaSituacaoTributaria;
using F = TnAvisoFimLote;
using L = TnRotinaConsultaLote;
using C = TnRotinaCancelamentoNfse;

// The system-code table, in code order: one row per code that has a
// generation, a lot query or a canceller; every other code has none of the
// three. Codes that share an implementation repeat it in their rows.
const TnEntradaSistemaNfse kTabela[] = {
    {.Codigo = 1, .Nome = "RS0080",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSRS0080"},
    {.Codigo = 2, .Nome = "Betha",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSBetha", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPS",
     .ModeloConfiguracoes = kModeloBetha, .RotinaConsultaLote = L::Betha, .RotinaCancelamento = C::Betha},
    {.Codigo = 3, .Nome = "NotaControl",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSNotaControl", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPS",
     .ModeloConfiguracoes = kModeloNotaControl, .RotinaConsultaLote = L::NotaControl,
     .RotinaCancelamento = C::NotaControl, .CodigoMunicipalComTributacao = {.Uf = "PR", .CodigoMunic = 69}},
    {.Codigo = 4, .Nome = "IPM",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSIpm", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPS",
     .ListaSituacaoTributaria = T::Ipm, .RotinaConsultaLote = L::Ipm, .RotinaCancelamento = C::Ipm},
    {.Codigo = 5, .Nome = "IPM",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSIpm", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPS",
     .ListaSituacaoTributaria = T::Ipm, .UnidadeNosItensIpm = true, .RotinaConsultaLote = L::Ipm, .RotinaCancelamento = C::Ipm},
    {.Codigo = 6, .Nome = "Ginfes",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSGinfesGissOnline", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPS",
     .ModeloConfiguracoes = kModeloGinfes, .RotinaConsultaLote = L::GissOnline,
     .TributacaoPelaAtividadeFederal = {.Uf = "AL", .CodigoMunic = 47}},
    {.Codigo = 7, .Nome = "DSF",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSDSF", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPS",
     .ModeloConfiguracoes = kModeloUrlAmbiente, .RotinaConsultaLote = L::Dsf, .RotinaCancelamento = C::Dsf,
     .NotaSemQuebraPorCodigoMunicipal = true, .CnaeComZerosAoFim = {.Uf = "PA", .CodigoMunic = 19},
     .NotasDoClienteIndependentes = true},
    {.Codigo = 8, .Nome = "Dueto",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSDueto"},
    {.Codigo = 10, .Nome = "SC0037",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSSC0037"},
    {.Codigo = 11, .Nome = "Joinville SC",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLoteJoinvilleSC",
     .ClasseTransmissor = "TnTransmitidorLoteJoinvilleSC", .ProcessoSemEnvio = "TTarvoDPGerarArqRPSSC0137",
     .Consulta = Q::Consultor, .ClasseConsulta = "TnConsultadorNfseJoinvilleSC", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfseJoinvilleSC", .EnvioLoteOpcional = TnEnvioLoteOpcional::Marcado,
     .TributacaoPelaAtividadeFederal = {.Todos = true}},
    {.Codigo = 12, .Nome = "SC0126",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSSC0126", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoConsultarLoteRPSSC0126",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNFSeSC0126",
     .PedidoCancelamento = {.Modelo = "ItajaiSC"}},
    {.Codigo = 13, .Nome = "PR0094",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPR0094", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPS",
     .RotinaConsultaLote = L::Abrasf, .RotinaCancelamento = C::PR0094},
    {.Codigo = 14, .Nome = "PE0132",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPE0132"},
    {.Codigo = 15, .Nome = "RN0089",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSRN0089", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRpsRN0089",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNFSeRN0089",
     .PedidoCancelamento = {.Modelo = "NatalRN"}},
    {.Codigo = 16, .Nome = "PR0119",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPR0119", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoConsultarLoteRPSPR0119",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoFozIguacuPRCancelarNfse",
     .PedidoCancelamento = {.InscricaoNoPedido = true}},
    {.Codigo = 17, .Nome = "GovDigital",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSGovDigitalWS", .PerfilGerador = "GovDigital", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRpsGovDigitalWS", .Cancelador = X::Abrasf,
     .ClasseCancelador = "TTarvoCancelarNfseGovDigitalWS",
     .TributacaoPelaAtividadeFederal = {.Todos = true}},
    {.Codigo = 18, .Nome = "SC0088",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSSC0088",
     .CodigoMunicipalAtividadeCnae = true, .NotaSemQuebraPorCodigoMunicipal = true,
     .ExigeCodigoMunicipalAtividadeCnae = true},
    {.Codigo = 19, .Nome = "PR0209",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPR0209", .PerfilGerador = "PR0209", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSPR0209",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNFSePR0209",
     .PedidoCancelamento = {.Modelo = "MaringaPR", .CertificadoNoCliente = true}},
    {.Codigo = 20, .Nome = "SP0529",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSSP0529"},
    {.Codigo = 21, .Nome = "SP0563",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSSP0563", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRpsSP0563",
     .VersaoCamposPelaEmissao = true, .ConsultaPorArquivoRetorno = true},
    {.Codigo = 25, .Nome = "Digifred",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSDigifred", .PerfilGerador = "Digifred", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSDigifred",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarDigifred",
     .PedidoCancelamento = {.Modelo = "Digifred"}},
    {.Codigo = 28, .Nome = "GeisWeb",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSGeisWeb"},
    {.Codigo = 29, .Nome = "Pronim",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPronim", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoConsultarLoteRPSPronim",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNFSePronim",
     .PedidoCancelamento = {.Modelo = "Pronim", .SemCertificado = true}},
    {.Codigo = 30, .Nome = "SP0032",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSSP0032", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSSP0032",
     .SenhaWebService = true, .RotinaCancelamento = C::AssessorPublico, .ClienteCancelamento = "TWsdlServicoSP0032Cancelar"},
    {.Codigo = 31, .Nome = "PE0111",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPE0111", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoConsultarLoteRPSPE0111",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNfseOlindaPE",
     .PedidoCancelamento = {.Modelo = "OlindaPE"}},
    {.Codigo = 32, .Nome = "RS0080 Especial",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSRS0080Espec"},
    {.Codigo = 34, .Nome = "Pronim",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPronim", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoConsultarLoteRPSPronim",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNFSePronim",
     .PedidoCancelamento = {.Modelo = "Pronim", .SemCertificado = true}},
    {.Codigo = 35, .Nome = "Publica",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLotePublica", .ClasseTransmissor = "TnTransmitidorLotePublica",
     .Consulta = Q::Consultor, .ClasseConsulta = "TnConsultadorNfsePublica", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfsePublica"},
    {.Codigo = 36, .Nome = "ADM",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLoteADM", .ClasseTransmissor = "TnTransmitidorLoteADM",
     .Cancelador = X::Objeto, .ClasseCancelador = "TnCanceladorNfseADM",
     .SenhaWebService = true},
    {.Codigo = 37, .Nome = "RO0017",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSRO0017", .PerfilGerador = "RO0017", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSRO0017",
     .ListaRegimeEspecial = R::PortoVelho},
    {.Codigo = 38, .Nome = "SimplISS",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSSimplISS", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSRSSimplISS"},
    {.Codigo = 40, .Nome = "SIGISS",
     .Geracao = G::SoGerador, .ClasseGeracao = "TnGeradorLoteSIGISS", .Consulta = Q::Consultor,
     .ClasseConsulta = "TnConsultadorNfseSIGISS", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfseSIGISS",
     .CertificadoDaPropriaCfg = true, .NumeroLotePorRps = true, .AvisoFimLote = F::Nenhum,
     .RespostaConsultaEmTexto = true, .CancelaNotaComComplemento = true},
    {.Codigo = 41, .Nome = "PB0096",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPB0096", .PerfilGerador = "PB0096", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSPB0096",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarPB0096",
     .PedidoCancelamento = {.Modelo = "JoaoPessoaPB", .CertificadoNoCliente = true}, .IssArredondadoDesde051 = true},
    {.Codigo = 42, .Nome = "MG0420",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSMG0420", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSMG0420",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNFSeMG0420",
     .PedidoCancelamento = {.Modelo = "JuizDeForaMG"}},
    {.Codigo = 44, .Nome = "IssWeb",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSIssWeb", .PerfilGerador = "IssWeb", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRpsIssWeb", .Cancelador = X::Abrasf,
     .ClasseCancelador = "TTarvoCancelarNfseIssWeb",
     .SenhaWebService = true, .ListaRegimeEspecial = R::Abrasf2},
    {.Codigo = 46, .Nome = "Bauhaus",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSBauhaus"},
    {.Codigo = 47, .Nome = "Conam",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSConam", .Consulta = Q::Consultor,
     .ClasseConsulta = "TnConsultadorNfseConam", .Cancelador = X::Abrasf,
     .ClasseCancelador = "TTarvoCancelarNfseConam",
     .ListaSituacaoTributaria = T::Conam},
    {.Codigo = 49, .Nome = "RS0148",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSRS0148", .PerfilGerador = "RS0148", .IdRpsUnico = true,
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarRS0148",
     .PedidoCancelamento = {.Modelo = "ErechimRS", .CertificadoNoCliente = true, .InscricaoNoPedido = true}},
    {.Codigo = 51, .Nome = "RS0399",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSRS0399", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSAbrasf",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNFSeRS0399", .PedidoCancelamento = {.Codigo = "E506"},
     .NaturezaOperacaoPeloLocal = true},
    {.Codigo = 56, .Nome = "GO0095",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSGO0095", .PerfilGerador = "GO0095", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSGO0095"},
    {.Codigo = 58, .Nome = "GISS Online",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSGinfesGissOnline", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPS",
     .ModeloConfiguracoes = kModeloGinfes, .ServicoGinfes = TnServicoGinfes::FortalezaCE, .RotinaConsultaLote = L::GissOnline},
    {.Codigo = 59, .Nome = "DBSeller",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRpsDBSeller", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRpsDBSeller", .Cancelador = X::Abrasf,
     .ClasseCancelador = "TTarvoCancelarNfseDBSeller",
     .ListaRegimeEspecial = R::Abrasf2},
    {.Codigo = 62, .Nome = "MG0066",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSMG0066", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSMG0066", .InscricaoTomadorSoNoMunicipio = true,
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarMG0066",
     .PedidoCancelamento = {.Modelo = "BeloHorizonteMG", .CertificadoNoCliente = true}},
    {.Codigo = 66, .Nome = "RS0326",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSRS0326", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSMG0066",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarMG0066",
     .PedidoCancelamento = {.Modelo = "BeloHorizonteMG", .CertificadoNoCliente = true}},
    {.Codigo = 67, .Nome = "FissLex",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSFissLex", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSFissLex",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNfseFissLex",
     .PedidoCancelamento = {.Modelo = "SinopMT", .InscricaoNoPedido = true}},
    {.Codigo = 69, .Nome = "RS0096",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSRS0096", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRpsRS0096",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNFSeCaxiasSulRS",
     .PedidoCancelamento = {.Modelo = "CaxiasSulRS"},
     .TributacaoNoEstabelecimento = true},
    {.Codigo = 74, .Nome = "PR0350",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPR0350", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSPR0350", .Cancelador = X::Abrasf,
     .ClasseCancelador = "TTarvoCancelarNfsePR0350",
     .CodigoMunicipalComTributacao = {.Todos = true}},
    {.Codigo = 76, .Nome = "Abase",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLoteAbase", .ClasseTransmissor = "TnTransmitidorLoteAbase",
     .Consulta = Q::Consultor, .ClasseConsulta = "TnConsultadorNfseAbase", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfseAbase"},
    {.Codigo = 79, .Nome = "Equiplano",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSEquiplano"},
    {.Codigo = 80, .Nome = "SimplISS",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSSimplISS", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSRSSimplISS",
     .SenhaWebService = true, .RotinaCancelamento = C::SimplIss, .ClienteCancelamento = "TWsdlServicoSimplISSCancelar"},
    {.Codigo = 82, .Nome = "Betha Versão 2",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSBethaVersao2", .PerfilGerador = "BethaVersao2", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPS",
     .CnaeDoServico = true, .ListaRegimeEspecial = R::Abrasf2, .RotinaConsultaLote = L::BethaVersao2,
     .RotinaCancelamento = C::BethaVersao2, .ClienteCancelamento = "TWsdlServicoBethaVersao2Cancelar"},
    {.Codigo = 83, .Nome = "Smarapd",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSSmarapd"},
    {.Codigo = 85, .Nome = "MG0501",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSMG0501"},
    {.Codigo = 95, .Nome = "Pronim Versão 2",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPronimVersao2", .PerfilGerador = "Pronim202", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoConsultarLoteRPSPronimVersao2",
     .ListaRegimeEspecial = R::Abrasf2, .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarPronimVersao2",
     .PedidoCancelamento = {.Modelo = "PronimVersao2", .SemCertificado = true, .Versao = 2}},
    {.Codigo = 96, .Nome = "Pronim Versão 2",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSPronimVersao2", .PerfilGerador = "Pronim203", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoConsultarLoteRPSPronimVersao2",
     .ListaRegimeEspecial = R::Abrasf2, .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarPronimVersao2",
     .PedidoCancelamento = {.Modelo = "PronimVersao2", .SemCertificado = true, .Versao = 3}},
    {.Codigo = 97, .Nome = "MGM",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSMGM", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSMGM",
     .SenhaWebService = true, .CodigoTribSimplesNacional = S::Obrigatorio},
    {.Codigo = 98, .Nome = "RS0096",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSRS0096", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRpsRS0096",
     .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarNFSeCaxiasSulRS",
     .PedidoCancelamento = {.Modelo = "CaxiasSulRS"},
     .TributacaoNoEstabelecimento = true},
    {.Codigo = 102, .Nome = "Memory",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLoteMemory", .ClasseTransmissor = "TnTransmitidorLoteMemory",
     .Consulta = Q::Consultor, .ClasseConsulta = "TnConsultadorNfseMemory", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfseMemory"},
    {.Codigo = 106, .Nome = "Aracaju SE",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqAracajuSE", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoConsultarLoteRPSAracajuSE",
     .CodigoTribSimplesNacional = S::Opcional, .RotinaCancelamento = C::Abrasf, .ClienteCancelamento = "TWsdlServicoCancelarAracajuSE",
     .PedidoCancelamento = {.Modelo = "AracajuSE"}},
    {.Codigo = 108, .Nome = "Softplan",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSSoftplan",
     .SenhaWebService = true, .CodigoMunicipalAtividadeCnae = true, .RotinaCancelamento = C::Softplan,
     .ClienteCancelamento = "TRestServicoSoftplan"},
    {.Codigo = 122, .Nome = "Aracaju SE 2",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLoteAracajuSE2",
     .ClasseTransmissor = "TnTransmitidorLoteAracajuSE2"},
    {.Codigo = 126, .Nome = "Coplan",
     .Geracao = G::Processo, .ClasseGeracao = "TTarvoDPGerarArqRPSCoplan", .PerfilGerador = "Coplan", .Consulta = Q::Processo,
     .ClasseConsulta = "TTarvoDPConsultarLoteRPSCoplan", .Cancelador = X::Abrasf,
     .ClasseCancelador = "TTarvoCancelarNfseCoplan",
     .ListaRegimeEspecial = R::Abrasf2, .TributacaoPelaAtividadeFederal = {.Todos = true}},
    {.Codigo = 134, .Nome = "RLZ",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLoteRLZ", .ClasseTransmissor = "TnTransmitidorLoteRLZ"},
    {.Codigo = 136, .Nome = "Intersol",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLoteIntersol", .ClasseTransmissor = "TnTransmitidorLoteIntersol",
     .Consulta = Q::Consultor, .ClasseConsulta = "TnConsultadorNfseConam", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfseIntersol",
     .ValoresDeTesteNaHomologacao = true},
    {.Codigo = 137, .Nome = "Manaus AM",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLoteManausAM", .ClasseTransmissor = "TnTransmitidorLoteManausAM",
     .Consulta = Q::Consultor, .ClasseConsulta = "TnConsultadorNfseManausAM", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfseManausAM"},
    {.Codigo = 148, .Nome = "SimplISS 2",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorSimplISSv2", .ClasseTransmissor = "TnTransmitidorSimplISSv2",
     .Cancelador = X::Objeto, .ClasseCancelador = "TnCanceladorSimplISSV2",
     .ListaRegimeEspecial = R::Abrasf2},
    {.Codigo = 152, .Nome = "PublicSoft",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLotePublicSoft",
     .ClasseTransmissor = "TnTransmitidorLotePublicSoft", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfsePublicSoft"},
    {.Codigo = 153, .Nome = "Tinus",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLoteTinus", .ClasseTransmissor = "TnTransmitidorLoteTinus",
     .Consulta = Q::Consultor, .ClasseConsulta = "TnConsultadorNfseTinus", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfseTinus", .EnvioLoteOpcional = TnEnvioLoteOpcional::Desmarcado,
     .CodigoMunicipalComTributacao = {.Todos = true}, .TributacaoPelaAtividadeFederal = {.Todos = true}},
    {.Codigo = 154, .Nome = "EddyData",
     .Geracao = G::Par, .ClasseGeracao = "TnGeradorLoteEddyData", .ClasseTransmissor = "TnTransmitidorLoteEddyData",
     .Cancelador = X::Objeto, .ClasseCancelador = "TnCanceladorNfseEddyData"},
    {.Codigo = 156, .Nome = "VHSys",
     .Geracao = G::SoGerador, .ClasseGeracao = "TnGeradorLoteVHSys", .Consulta = Q::Consultor,
     .ClasseConsulta = "TnConsultadorNfseVHSys", .Cancelador = X::Objeto, .ClasseCancelador = "TnCanceladorNfseVHSys",
     .CertificadoDaPropriaCfg = true, .SenhaWebService = true, .AvisoFimLote = F::EnviadoPelaApi,
     .RespostaConsultaEmTexto = true, .CancelaNotaComComplemento = true},
    {.Codigo = 159, .Nome = "TecnoSpeed",
     .Geracao = G::SoGerador, .ClasseGeracao = "TnGeradorLoteTecnoSpeed", .Consulta = Q::Consultor,
     .ClasseConsulta = "TnConsultadorNfseTecnoSpeed", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfseTecnoSpeed",
     .CertificadoDaPropriaCfg = true, .SenhaWebService = true, .UmRpsPorLote = true, .SemArquivoDeLote = true,
     .AvisoFimLote = F::EnviadoPelaApi, .InscricaoMunicipalOpcional = true, .OmiteInscricaoMunicipalZerada = true,
     .ValorBrutoLiquidoDeDeducoes = true, .QuantidadeNaDescricaoPadrao = true, .CancelaNotaComComplemento = true},
    {.Codigo = 160, .Nome = "SIGISS Nacional",
     .Geracao = G::SoGerador, .ClasseGeracao = "TnGeradorLoteSIGISS", .Consulta = Q::Consultor,
     .ClasseConsulta = "TnConsultadorNfseSIGISS", .Cancelador = X::Objeto,
     .ClasseCancelador = "TnCanceladorNfseSIGISS",
     .CertificadoDaPropriaCfg = true, .SenhaWebService = true, .NumeroLotePorRps = true, .AvisoFimLote = F::Nenhum,
     .InscricaoMunicipalOpcional = true, .OptanteSimplesPelaSituacao = true, .LeiauteNacional = true, .ConsultaSemLinksNfse = true,
     .PreservaComplementoCancelado = true, .RotinaCancelamento = C::PelaGeracao, .CancelaNotaComComplemento = true},
};

const TnEntradaSistemaNfse kSemSistema{};

} // namespace tabela_sistemas

template <class Criador>
struct MapaCriadores {
    QHash<QString, Criador> itens;   // key: the name in upper case
    QHash<QString, QString> nomes;   // the name as registered
    QHash<QString, QList<Criador>> anteriores;  // creators a later registration of the name hides
};

struct Mapas {
    MapaCriadores<TnCriadorGerador> geradores;
    MapaCriadores<TnCriadorTransmissor> transmissores;
    MapaCriadores<TnCriadorConsultor> consultores;
    MapaCriadores<TnCriadorCancelador> canceladores;
    MapaCriadores<TnCriadorCanceladorAbrasf> canceladoresAbrasf;
};

Mapas& mapas()
{
    static Mapas m;
    return m;
}

template <class Criador>
void registrar(MapaCriadores<Criador>& mapa, const QString& nome, Criador criador)
{
    auto anterior = mapa.itens.find(nome.toUpper());
    if (anterior != mapa.itens.end()) mapa.anteriores[nome.toUpper()].append(anterior.value());
    mapa.itens.insert(nome.toUpper(), std::move(criador));
    mapa.nomes.insert(nome.toUpper(), nome);
}

template <class Criador>
const Criador& criadorDe(const MapaCriadores<Criador>& mapa, const QString& nome)
{
    auto it = mapa.itens.constFind(nome.toUpper());
    if (it == mapa.itens.constEnd()) throw EnClasseNaoRegistrada(nome);
    return it.value();
}

// A process created by name, taken as a TnDMPowerParam.
TnDMPowerParam* criarProcesso(const QString& nome)
{
    TnDataModule* dm = CriarDMNovo(nome);
    if (!dm) throw EnClasseNaoRegistrada(nome);
    auto* p = dynamic_cast<TnDMPowerParam*>(dm);
    if (!p) {
        DestruirDMDefinitivo(dm);
        throw EnException(QStringLiteral("A classe '%1' não é um processo.").arg(nome));
    }
    return p;
}

template <class Interface>
Interface* adaptador(TnDMPowerParam* p, const QString& nome)
{
    auto* a = dynamic_cast<Interface*>(p);
    if (!a) {
        DestruirDMDefinitivo(p);
        throw EnException(QStringLiteral("A classe '%1' não é um adaptador do modelo de objetos da NFS-e.").arg(nome));
    }
    return a;
}

QString texto(const char* s) { return QString::fromLatin1(s); }

} // namespace

void TnClassesNfse::RegistrarGerador(const QString& nome, TnCriadorGerador criador)
{
    registrar(mapas().geradores, nome, std::move(criador));
}
void TnClassesNfse::RegistrarTransmissor(const QString& nome, TnCriadorTransmissor criador)
{
    registrar(mapas().transmissores, nome, std::move(criador));
}
void TnClassesNfse::RegistrarConsultor(const QString& nome, TnCriadorConsultor criador)
{
    registrar(mapas().consultores, nome, std::move(criador));
}
void TnClassesNfse::RegistrarCancelador(const QString& nome, TnCriadorCancelador criador)
{
    registrar(mapas().canceladores, nome, std::move(criador));
}
void TnClassesNfse::RegistrarCanceladorAbrasf(const QString& nome, TnCriadorCanceladorAbrasf criador)
{
    registrar(mapas().canceladoresAbrasf, nome, std::move(criador));
}

namespace {
// Takes the name's creator out; the one it hid, if any, is back.
template <class Criador>
void removerCriador(MapaCriadores<Criador>& mapa, const QString& k)
{
    auto anteriores = mapa.anteriores.find(k);
    if (anteriores != mapa.anteriores.end() && !anteriores.value().isEmpty()) {
        mapa.itens.insert(k, anteriores.value().takeLast());
        if (anteriores.value().isEmpty()) mapa.anteriores.erase(anteriores);
        return;
    }
    mapa.itens.remove(k);
}
} // namespace

void TnClassesNfse::Remover(const QString& nome)
{
    const QString k = nome.toUpper();
    Mapas& m = mapas();
    removerCriador(m.geradores, k);
    removerCriador(m.transmissores, k);
    removerCriador(m.consultores, k);
    removerCriador(m.canceladores, k);
    removerCriador(m.canceladoresAbrasf, k);
}

bool TnClassesNfse::Registrado(TnClasseNfse tipo, const QString& nome)
{
    const QString k = nome.toUpper();
    const Mapas& m = mapas();
    switch (tipo) {
    case TnClasseNfse::Gerador: return m.geradores.itens.contains(k);
    case TnClasseNfse::Transmissor: return m.transmissores.itens.contains(k);
    case TnClasseNfse::Consultor: return m.consultores.itens.contains(k);
    case TnClasseNfse::Cancelador: return m.canceladores.itens.contains(k);
    case TnClasseNfse::CanceladorAbrasf: return m.canceladoresAbrasf.itens.contains(k);
    }
    return false;
}

std::unique_ptr<TnGeradorLote> TnClassesNfse::CriarGerador(const QString& nome)
{
    return criadorDe(mapas().geradores, nome)();
}
std::unique_ptr<TnTransmitidorLote> TnClassesNfse::CriarTransmissor(const QString& nome)
{
    return criadorDe(mapas().transmissores, nome)();
}
std::unique_ptr<TnConsultadorNfse> TnClassesNfse::CriarConsultor(const QString& nome)
{
    return criadorDe(mapas().consultores, nome)();
}
std::unique_ptr<TnCanceladorNfse> TnClassesNfse::CriarCancelador(const QString& nome)
{
    return criadorDe(mapas().canceladores, nome)();
}
std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico> TnClassesNfse::CriarCanceladorAbrasf(const QString& nome,
                                                                                     int codigoEscrit,
                                                                                     const QString& pathLog,
                                                                                     TnXMLDocument* xmlDocAux)
{
    return criadorDe(mapas().canceladoresAbrasf, nome)(codigoEscrit, pathLog, xmlDocAux);
}

std::span<const TnEntradaSistemaNfse> TnSistemasNfse::Tabela() { return tabela_sistemas::kTabela; }

const TnEntradaSistemaNfse* TnSistemasNfse::Entrada(int sistemaNFSe)
{
    for (const TnEntradaSistemaNfse& e : tabela_sistemas::kTabela)
        if (e.Codigo == sistemaNFSe) return &e;
    return nullptr;
}

const TnEntradaSistemaNfse& TnSistemasNfse::Sistema(int sistemaNFSe)
{
    const TnEntradaSistemaNfse* e = Entrada(sistemaNFSe);
    return e ? *e : tabela_sistemas::kSemSistema;
}

TnDMPowerParam* TnNfseFactory::CriarDPGerarLote(int sistemaNFSe, bool ignorarEnvio)
{
    const TnEntradaSistemaNfse* e = Entrada(sistemaNFSe);
    if (!e) return nullptr;
    // The process with the row it runs as.
    const auto processoDoSistema = [e](const char* classe) {
        TnDMPowerParam* p = criarProcesso(texto(classe));
        if (auto* s = dynamic_cast<InProcessoSistemaNfse*>(p)) s->SetSistemaNfse(*e);
        return p;
    };
    if (ignorarEnvio && e->ProcessoSemEnvio) return processoDoSistema(e->ProcessoSemEnvio);
    switch (e->Geracao) {
    case TnTipoGeracaoNfse::Processo:
        return processoDoSistema(e->ClasseGeracao);
    case TnTipoGeracaoNfse::Par: {
        auto gerador = TnClassesNfse::CriarGerador(texto(e->ClasseGeracao));
        auto transmissor = TnClassesNfse::CriarTransmissor(texto(e->ClasseTransmissor));
        return CriarDPGerarLoteObj(std::move(gerador), std::move(transmissor));
    }
    case TnTipoGeracaoNfse::SoGerador:
        return CriarDPGerarLoteObj(TnClassesNfse::CriarGerador(texto(e->ClasseGeracao)), nullptr);
    case TnTipoGeracaoNfse::Nenhuma:
        break;
    }
    return nullptr;
}

TnDMPowerParam* TnNfseFactory::CriarDPConsulta(int sistemaNFSe)
{
    if (!TnSistemasNfse::TemSistema(sistemaNFSe)) throw EConsultarLote(SnEscritorioSemSistemaNFSe);
    const TnEntradaSistemaNfse* e = Entrada(sistemaNFSe);
    if (e && e->Consulta == TnTipoConsultaNfse::Processo) return criarProcesso(texto(e->ClasseConsulta));
    if (e && e->Consulta == TnTipoConsultaNfse::Consultor)
        return CriarDPConsultaObj(TnClassesNfse::CriarConsultor(texto(e->ClasseConsulta)));
    throw EConsultarLote(SnConsultaLoteIndisponivel);
}

std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico> TnNfseFactory::PegarClasseCancelarNfse(int sistemaNFSe, int codigoEscrit,
                                                                                       const QString& pathLog,
                                                                                       TnXMLDocument* xmlDocAux)
{
    const TnEntradaSistemaNfse* e = Entrada(sistemaNFSe);
    if (!e) return nullptr;
    switch (e->Cancelador) {
    case TnTipoCanceladorNfse::Abrasf:
        return TnClassesNfse::CriarCanceladorAbrasf(texto(e->ClasseCancelador), codigoEscrit, pathLog, xmlDocAux);
    case TnTipoCanceladorNfse::Objeto:
        return CriarCanceladorObj(TnClassesNfse::CriarCancelador(texto(e->ClasseCancelador)), codigoEscrit, pathLog,
                                  xmlDocAux);
    case TnTipoCanceladorNfse::Nenhum:
        break;
    }
    return nullptr;
}

TnDMPowerParam* TnNfseFactory::CriarDPGerarLoteObj(std::unique_ptr<TnGeradorLote> gerador,
                                                   std::unique_ptr<TnTransmitidorLote> transmissor)
{
    const QString nome = QStringLiteral("TTarvoDPGerarArqRPSObj");
    TnDMPowerParam* p = criarProcesso(nome);
    InGeracaoLoteObj* a = adaptador<InGeracaoLoteObj>(p, nome);
    a->SetGeradorLote(std::move(gerador));
    a->SetTransmitidorLote(std::move(transmissor));
    return p;
}

TnDMPowerParam* TnNfseFactory::CriarDPConsultaObj(std::unique_ptr<TnConsultadorNfse> consultador)
{
    const QString nome = QStringLiteral("TTarvoDPConsultarLoteRpsObj");
    TnDMPowerParam* p = criarProcesso(nome);
    adaptador<InConsultaLoteObj>(p, nome)->SetConsultador(std::move(consultador));
    return p;
}

std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico> TnNfseFactory::CriarCanceladorObj(std::unique_ptr<TnCanceladorNfse> cancelador,
                                                                                   int codigoEscrit, const QString& pathLog,
                                                                                   TnXMLDocument* xmlDocAux)
{
    const QString nome = QStringLiteral("TTarvoDPCancelarNfseObj");
    auto c = TnClassesNfse::CriarCanceladorAbrasf(nome, codigoEscrit, pathLog, xmlDocAux);
    auto* a = dynamic_cast<InCanceladorNfseObj*>(c.get());
    if (!a) throw EnException(QStringLiteral("A classe '%1' não é um adaptador do modelo de objetos da NFS-e.").arg(nome));
    a->SetCancelador(std::move(cancelador));
    return c;
}
