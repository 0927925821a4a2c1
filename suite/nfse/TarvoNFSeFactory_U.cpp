#include "nfse/TarvoNFSeFactory_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nDMPowerParam.h"
#include <QHash>

namespace {

// The system-code table: one entry per code that has a generation, a lot
// query or a canceller; every other code has none of the three.
const TnEntradaSistemaNfse kTabela[] = {
    {1, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSRS0080", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {2, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSBetha", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {3, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSNotaControl", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {4, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSIpm", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {5, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSIpm", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {6, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSGinfesGissOnline", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {7, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSDSF", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {8, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSDueto", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {10, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSSC0037", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {11, TnTipoGeracaoNfse::Par, "TnGeradorLoteJoinvilleSC", "TnTransmitidorLoteJoinvilleSC", "TTarvoDPGerarArqRPSSC0137", TnTipoConsultaNfse::Consultor, "TnConsultadorNfseJoinvilleSC", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseJoinvilleSC"},
    {12, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSSC0126", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoConsultarLoteRPSSC0126", TnTipoCanceladorNfse::Nenhum, nullptr},
    {13, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPR0094", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {14, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPE0132", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {15, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSRN0089", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRpsRN0089", TnTipoCanceladorNfse::Nenhum, nullptr},
    {16, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPR0119", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoConsultarLoteRPSPR0119", TnTipoCanceladorNfse::Nenhum, nullptr},
    {17, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSGovDigitalWS", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRpsGovDigitalWS", TnTipoCanceladorNfse::Abrasf, "TTarvoCancelarNfseGovDigitalWS"},
    {18, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSSC0088", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {19, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPR0209", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSPR0209", TnTipoCanceladorNfse::Nenhum, nullptr},
    {20, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSSP0529", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {21, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSSP0563", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRpsSP0563", TnTipoCanceladorNfse::Nenhum, nullptr},
    {25, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSDigifred", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSDigifred", TnTipoCanceladorNfse::Nenhum, nullptr},
    {28, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSGeisWeb", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {29, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPronim", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoConsultarLoteRPSPronim", TnTipoCanceladorNfse::Nenhum, nullptr},
    {34, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPronim", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoConsultarLoteRPSPronim", TnTipoCanceladorNfse::Nenhum, nullptr},
    {30, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSSP0032", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSSP0032", TnTipoCanceladorNfse::Nenhum, nullptr},
    {31, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPE0111", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoConsultarLoteRPSPE0111", TnTipoCanceladorNfse::Nenhum, nullptr},
    {32, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSRS0080Espec", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {35, TnTipoGeracaoNfse::Par, "TnGeradorLotePublica", "TnTransmitidorLotePublica", nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfsePublica", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfsePublica"},
    {36, TnTipoGeracaoNfse::Par, "TnGeradorLoteADM", "TnTransmitidorLoteADM", nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseADM"},
    {37, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSRO0017", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSRO0017", TnTipoCanceladorNfse::Nenhum, nullptr},
    {38, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSSimplISS", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSRSSimplISS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {80, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSSimplISS", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSRSSimplISS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {40, TnTipoGeracaoNfse::SoGerador, "TnGeradorLoteSIGISS", nullptr, nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfseSIGISS", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseSIGISS"},
    {160, TnTipoGeracaoNfse::SoGerador, "TnGeradorLoteSIGISS", nullptr, nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfseSIGISS", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseSIGISS"},
    {41, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPB0096", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSPB0096", TnTipoCanceladorNfse::Nenhum, nullptr},
    {42, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSMG0420", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSMG0420", TnTipoCanceladorNfse::Nenhum, nullptr},
    {44, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSIssWeb", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRpsIssWeb", TnTipoCanceladorNfse::Abrasf, "TTarvoCancelarNfseIssWeb"},
    {46, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSBauhaus", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {47, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSConam", nullptr, nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfseConam", TnTipoCanceladorNfse::Abrasf, "TTarvoCancelarNfseConam"},
    {49, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSRS0148", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {51, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSRS0399", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSAbrasf", TnTipoCanceladorNfse::Nenhum, nullptr},
    {56, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSGO0095", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSGO0095", TnTipoCanceladorNfse::Nenhum, nullptr},
    {58, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSGinfesGissOnline", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {59, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRpsDBSeller", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRpsDBSeller", TnTipoCanceladorNfse::Abrasf, "TTarvoCancelarNfseDBSeller"},
    {62, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSMG0066", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSMG0066", TnTipoCanceladorNfse::Nenhum, nullptr},
    {66, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSRS0326", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSMG0066", TnTipoCanceladorNfse::Nenhum, nullptr},
    {67, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSFissLex", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSFissLex", TnTipoCanceladorNfse::Nenhum, nullptr},
    {69, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSRS0096", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRpsRS0096", TnTipoCanceladorNfse::Nenhum, nullptr},
    {98, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSRS0096", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRpsRS0096", TnTipoCanceladorNfse::Nenhum, nullptr},
    {74, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPR0350", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSPR0350", TnTipoCanceladorNfse::Abrasf, "TTarvoCancelarNfsePR0350"},
    {76, TnTipoGeracaoNfse::Par, "TnGeradorLoteAbase", "TnTransmitidorLoteAbase", nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfseAbase", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseAbase"},
    {79, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSEquiplano", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {82, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSBethaVersao2", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPS", TnTipoCanceladorNfse::Nenhum, nullptr},
    {83, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSSmarapd", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {85, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSMG0501", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {95, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPronimVersao2", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoConsultarLoteRPSPronimVersao2", TnTipoCanceladorNfse::Nenhum, nullptr},
    {96, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSPronimVersao2", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoConsultarLoteRPSPronimVersao2", TnTipoCanceladorNfse::Nenhum, nullptr},
    {97, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSMGM", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSMGM", TnTipoCanceladorNfse::Nenhum, nullptr},
    {102, TnTipoGeracaoNfse::Par, "TnGeradorLoteMemory", "TnTransmitidorLoteMemory", nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfseMemory", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseMemory"},
    {106, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqAracajuSE", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoConsultarLoteRPSAracajuSE", TnTipoCanceladorNfse::Nenhum, nullptr},
    {108, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSSoftplan", nullptr, nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {122, TnTipoGeracaoNfse::Par, "TnGeradorLoteAracajuSE2", "TnTransmitidorLoteAracajuSE2", nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {126, TnTipoGeracaoNfse::Processo, "TTarvoDPGerarArqRPSCoplan", nullptr, nullptr, TnTipoConsultaNfse::Processo, "TTarvoDPConsultarLoteRPSCoplan", TnTipoCanceladorNfse::Abrasf, "TTarvoCancelarNfseCoplan"},
    {134, TnTipoGeracaoNfse::Par, "TnGeradorLoteRLZ", "TnTransmitidorLoteRLZ", nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Nenhum, nullptr},
    {136, TnTipoGeracaoNfse::Par, "TnGeradorLoteIntersol", "TnTransmitidorLoteIntersol", nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfseConam", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseIntersol"},
    {137, TnTipoGeracaoNfse::Par, "TnGeradorLoteManausAM", "TnTransmitidorLoteManausAM", nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfseManausAM", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseManausAM"},
    {148, TnTipoGeracaoNfse::Par, "TnGeradorSimplISSv2", "TnTransmitidorSimplISSv2", nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Objeto, "TnCanceladorSimplISSV2"},
    {152, TnTipoGeracaoNfse::Par, "TnGeradorLotePublicSoft", "TnTransmitidorLotePublicSoft", nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Objeto, "TnCanceladorNfsePublicSoft"},
    {153, TnTipoGeracaoNfse::Par, "TnGeradorLoteTinus", "TnTransmitidorLoteTinus", nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfseTinus", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseTinus"},
    {154, TnTipoGeracaoNfse::Par, "TnGeradorLoteEddyData", "TnTransmitidorLoteEddyData", nullptr, TnTipoConsultaNfse::Nenhuma, nullptr, TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseEddyData"},
    {156, TnTipoGeracaoNfse::SoGerador, "TnGeradorLoteVHSys", nullptr, nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfseVHSys", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseVHSys"},
    {159, TnTipoGeracaoNfse::SoGerador, "TnGeradorLoteTecnoSpeed", nullptr, nullptr, TnTipoConsultaNfse::Consultor, "TnConsultadorNfseTecnoSpeed", TnTipoCanceladorNfse::Objeto, "TnCanceladorNfseTecnoSpeed"},
};

template <class Criador>
struct MapaCriadores {
    QHash<QString, Criador> itens;   // key: the name in upper case
    QHash<QString, QString> nomes;   // the name as registered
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

void TnClassesNfse::Remover(const QString& nome)
{
    const QString k = nome.toUpper();
    Mapas& m = mapas();
    m.geradores.itens.remove(k);
    m.transmissores.itens.remove(k);
    m.consultores.itens.remove(k);
    m.canceladores.itens.remove(k);
    m.canceladoresAbrasf.itens.remove(k);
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

const TnEntradaSistemaNfse* TnNfseFactory::Entrada(int sistemaNFSe)
{
    for (const TnEntradaSistemaNfse& e : kTabela)
        if (e.Codigo == sistemaNFSe) return &e;
    return nullptr;
}

TnDMPowerParam* TnNfseFactory::CriarDPGerarLote(int sistemaNFSe, bool ignorarEnvio)
{
    const TnEntradaSistemaNfse* e = Entrada(sistemaNFSe);
    if (!e) return nullptr;
    if (ignorarEnvio && e->ProcessoSemEnvio) return criarProcesso(texto(e->ProcessoSemEnvio));
    switch (e->Geracao) {
    case TnTipoGeracaoNfse::Processo:
        return criarProcesso(texto(e->ClasseGeracao));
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
    if (sistemaNFSe == 0) throw EConsultarLote(SnEscritorioSemSistemaNFSe);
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
