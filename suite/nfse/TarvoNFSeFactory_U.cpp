/*
 * Turns an NFS-e system code into a ready process or canceller: the sorted row table gives the row
 * of the code, the kind stored in the row picks a branch, and the class name in the row is
 * resolved through the process registry or the creator maps kept here. Object-model parts are
 * created first and then handed to an adapter, which is itself found by name. The maps, the rows
 * and the two adapter names are state shared by the whole program, filled by registration calls
 * that have to come before the look-ups that need them. A process that proves to be of the wrong
 * type is destroyed before the exception leaves.
 */
#include "nfse/TarvoNFSeFactory_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nDMPowerParam.h"
#include <QHash>
#include <algorithm>
#include <vector>

namespace {

// The creators of one kind. The first hash holds the creator in force for each name and the last
// one the stack beneath it, newest at the end; a name has an entry in that stack only while some
// creator is hidden.
template <class Criador>
struct MapaCriadores {
    QHash<QString, Criador> itens;   // key: the name in upper case
    QHash<QString, QString> nomes;   // the name as registered
    QHash<QString, QList<Criador>> anteriores;  // creators a later registration of the name hides
};

// Each kind has a map of its own, so one name can be registered under two kinds without either
// hiding the other.
struct Mapas {
    MapaCriadores<TnCriadorGerador> geradores;
    MapaCriadores<TnCriadorTransmissor> transmissores;
    MapaCriadores<TnCriadorConsultor> consultores;
    MapaCriadores<TnCriadorCancelador> canceladores;
    MapaCriadores<TnCriadorCanceladorAbrasf> canceladoresAbrasf;
};

// The maps live inside a function because registration objects in other units may run during
// static initialisation, before a global of this unit would exist. Built during the first such
// registration, they are also destroyed after the static object that made it, whose destructor
// still calls Remover.
Mapas& mapas()
{
    static Mapas m;
    return m;
}

template <class Criador>
void registrar(MapaCriadores<Criador>& mapa, const QString& nome, Criador criador)
{
    auto anterior = mapa.itens.find(nome.toUpper());
    // The creator in force has to be stacked before the insert below overwrites it. Registering A
    // and then B under one name leaves B in force and A stacked; one Remover brings A back, and a
    // second leaves the name unregistered.
    if (anterior != mapa.itens.end()) mapa.anteriores[nome.toUpper()].append(anterior.value());
    mapa.itens.insert(nome.toUpper(), std::move(criador));
    mapa.nomes.insert(nome.toUpper(), nome);
}

// The reference points into the hash and holds only until the map changes, so the callers invoke
// the creator at once instead of keeping it.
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
        // The object already exists and nobody else owns it yet, so it must be destroyed here or
        // it would outlive the exception.
        DestruirDMDefinitivo(dm);
        throw EnException(QStringLiteral("A classe '%1' não é um processo.").arg(nome));
    }
    return p;
}

// Casts sideways, from the process to an interface its class implements beside TnDMPowerParam. On
// failure it destroys the process it was given, so a caller must not touch p once this has thrown.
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
    // The key must already be in upper case, as registrar stores it; a name passed as typed would
    // not be found.
    auto anteriores = mapa.anteriores.find(k);
    if (anteriores != mapa.anteriores.end() && !anteriores.value().isEmpty()) {
        mapa.itens.insert(k, anteriores.value().takeLast());
        // An emptied stack is dropped, so that the next removal of the name reaches the plain
        // remove below.
        if (anteriores.value().isEmpty()) mapa.anteriores.erase(anteriores);
        return;
    }
    mapa.itens.remove(k);
}
} // namespace

void TnClassesNfse::Remover(const QString& nome)
{
    // Converted once for the five maps. Each map gives up at most one creator per call, so a name
    // registered twice under a kind needs two calls to disappear from it.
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

// ---- the registered system rows

namespace {

// Every registered row, in code order.
std::vector<TnEntradaSistemaNfse>& linhasRegistradas()
{
    static std::vector<TnEntradaSistemaNfse> l;
    return l;
}

// Stands for an unknown code in Sistema. It has static lifetime, so the reference handed out stays
// valid.
const TnEntradaSistemaNfse kSemSistema{};

// A look-up with no row registered: the program did not load the library
// that holds the systems.
[[noreturn]] void semTabela()
{
    throw EnException(QStringLiteral("Nenhum sistema de NFS-e foi registrado: a biblioteca que contém os sistemas "
                                     "de NFS-e não foi carregada."));
}

} // namespace

// The span looks straight into the vector: a later Registrar or Remover can move or erase the
// rows, so it should not be kept across either. The same goes for the pointers and references that
// Entrada and Sistema take from it.
std::span<const TnEntradaSistemaNfse> TnSistemasNfse::Tabela()
{
    if (linhasRegistradas().empty()) semTabela();
    return linhasRegistradas();
}

const TnEntradaSistemaNfse* TnSistemasNfse::Entrada(int sistemaNFSe)
{
    // Tested before the table is touched, so a code that means no system gives null even when no
    // row is registered, while a real code raises in that case.
    if (!TemSistema(sistemaNFSe)) return nullptr;
    const std::span<const TnEntradaSistemaNfse> t = Tabela();
    // The binary search relies on the order Registrar keeps. With codes 3, 8 and 12, looking for 8
    // stops at 8; looking for 9 stops at 12, whose code differs, and the result is null.
    const auto it = std::lower_bound(t.begin(), t.end(), sistemaNFSe,
                                     [](const TnEntradaSistemaNfse& e, int c) { return e.Codigo < c; });
    return it != t.end() && it->Codigo == sistemaNFSe ? &*it : nullptr;
}

// Never null, unlike Entrada: a code without a row gets the blank row, so callers can read its
// fields without a test.
const TnEntradaSistemaNfse& TnSistemasNfse::Sistema(int sistemaNFSe)
{
    const TnEntradaSistemaNfse* e = Entrada(sistemaNFSe);
    return e ? *e : kSemSistema;
}

void TnSistemasNfse::Registrar(std::span<const TnEntradaSistemaNfse> linhas)
{
    std::vector<TnEntradaSistemaNfse>& l = linhasRegistradas();
    // The whole batch is checked before anything is inserted, so a refused batch leaves the table
    // as it was. The count over the batch itself catches repeats inside it: with codes 5, 7 and 5,
    // the first 5 is counted twice and raises, though the table has no 5 yet.
    for (const TnEntradaSistemaNfse& e : linhas) {
        const auto repetido = [&e](const TnEntradaSistemaNfse& r) { return r.Codigo == e.Codigo; };
        if (!TemSistema(e.Codigo) || std::any_of(l.begin(), l.end(), repetido)
            || std::count_if(linhas.begin(), linhas.end(), repetido) > 1)
            throw EnException(QStringLiteral("O sistema de NFS-e %1 (%2) já está registrado ou não tem código.")
                                  .arg(e.Codigo)
                                  .arg(QString::fromUtf8(e.Nome)));
    }
    l.insert(l.end(), linhas.begin(), linhas.end());
    // New rows land at the end, whatever their codes; without this sort the binary search in
    // Entrada would miss rows.
    std::stable_sort(l.begin(), l.end(),
                     [](const TnEntradaSistemaNfse& a, const TnEntradaSistemaNfse& b) { return a.Codigo < b.Codigo; });
}

void TnSistemasNfse::Remover(std::span<const TnEntradaSistemaNfse> linhas)
{
    std::vector<TnEntradaSistemaNfse>& l = linhasRegistradas();
    // Rows are matched by code alone, and the erase keeps the order of the remaining ones, so no
    // new sort is needed.
    std::erase_if(l, [linhas](const TnEntradaSistemaNfse& r) {
        return std::any_of(linhas.begin(), linhas.end(), [&r](const TnEntradaSistemaNfse& e) { return e.Codigo == r.Codigo; });
    });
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
    // Comes before the switch, so a process named for running without sending wins over any kind
    // of generation in the row. When the row names none, the flag changes nothing.
    if (ignorarEnvio && e->ProcessoSemEnvio) return processoDoSistema(e->ProcessoSemEnvio);
    switch (e->Geracao) {
    case TnTipoGeracaoNfse::Processo:
        return processoDoSistema(e->ClasseGeracao);
    case TnTipoGeracaoNfse::Par: {
        // Both parts are created before the adapter process. If either name is unregistered, the
        // exception leaves with no process to clean up, and the unique_ptr frees a generator
        // already made.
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
    // The two failures carry different messages: an office with no system stops here, while a
    // system with no row or no lot query falls through to the last throw.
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
        // A canceller of this kind is already of the type returned and goes out as it is; the next
        // kind has to be wrapped in the adapter first.
        return TnClassesNfse::CriarCanceladorAbrasf(texto(e->ClasseCancelador), codigoEscrit, pathLog, xmlDocAux);
    case TnTipoCanceladorNfse::Objeto:
        return CriarCanceladorObj(TnClassesNfse::CriarCancelador(texto(e->ClasseCancelador)), codigoEscrit, pathLog,
                                  xmlDocAux);
    case TnTipoCanceladorNfse::Nenhum:
        break;
    }
    return nullptr;
}

namespace {

struct TnAdaptadoresNfse {
    QString Geracao, Consulta;
};

TnAdaptadoresNfse& adaptadoresNfse()
{
    static TnAdaptadoresNfse a;
    return a;
}

// The role completes the message: passing "gera os lotes" makes it say that no loaded library
// registered the process that generates the lots.
QString adaptadorRegistrado(const QString& nome, const QString& papel)
{
    if (nome.isEmpty())
        throw EnException(QStringLiteral("Nenhuma biblioteca carregada registrou o processo que %1 do modelo de objetos da "
                                         "NFS-e.")
                              .arg(papel));
    return nome;
}

} // namespace

void TnNfseFactory::RegistrarAdaptadores(const QString& geracao, const QString& consulta)
{
    // Both names are replaced together, so the last call wins, and an empty argument clears that
    // adapter.
    adaptadoresNfse() = {geracao, consulta};
}

QString TnNfseFactory::AdaptadorGeracao() { return adaptadoresNfse().Geracao; }
QString TnNfseFactory::AdaptadorConsulta() { return adaptadoresNfse().Consulta; }

TnDMPowerParam* TnNfseFactory::CriarDPGerarLoteObj(std::unique_ptr<TnGeradorLote> gerador,
                                                   std::unique_ptr<TnTransmitidorLote> transmissor)
{
    // The name is checked first, then the process is created, then its interface is found; only
    // after that do the parts change owner. If an earlier step raises, they are still held by the
    // parameters and are freed with them.
    const QString nome = adaptadorRegistrado(AdaptadorGeracao(), QStringLiteral("gera os lotes"));
    TnDMPowerParam* p = criarProcesso(nome);
    InGeracaoLoteObj* a = adaptador<InGeracaoLoteObj>(p, nome);
    a->SetGeradorLote(std::move(gerador));
    a->SetTransmitidorLote(std::move(transmissor));
    return p;
}

TnDMPowerParam* TnNfseFactory::CriarDPConsultaObj(std::unique_ptr<TnConsultadorNfse> consultador)
{
    const QString nome = adaptadorRegistrado(AdaptadorConsulta(), QStringLiteral("consulta os lotes"));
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
    // This pointer only views the object; c keeps ownership, so the canceller is freed if the cast
    // fails and the exception is thrown.
    auto* a = dynamic_cast<InCanceladorNfseObj*>(c.get());
    if (!a) throw EnException(QStringLiteral("A classe '%1' não é um adaptador do modelo de objetos da NFS-e.").arg(nome));
    a->SetCancelador(std::move(cancelador));
    return c;
}
