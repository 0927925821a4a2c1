#pragma once
// The one place where an office's NFS-e system code (TnUtilNFSE::
// PegarSistemaNFSeEscritorio; 0: none) becomes an implementation:
//   CriarDPGerarLote         the process that generates (and sends) a lot;
//   CriarDPConsulta          the process that queries a sent lot;
//   PegarClasseCancelarNfse  the object that cancels an issued NFS-e.
// The system rows (TarvoSistemaNfse_U.h, one row per code, registered by
// the library that holds the classes they name) are the factory's whole
// knowledge. Older providers are processes created by class name through
// the class registry (case ignored); object-model providers
// (TarvoNfseClasses_U.h) are plain classes created through the creator map
// below, which each provider unit fills when its library loads, and wrapped
// in an adapter: the generation and lot-query processes that the library
// holding them registers (RegistrarAdaptadores; created by name) and the
// canceller "TTarvoDPCancelarNfseObj" (from the creator map). A name nobody
// registered raises naming it.
#include "nSuiteGlobal.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include <QString>
#include <functional>
#include <memory>

class TnDMPowerParam;
class TnXMLDocument;

// ---- what the factory hands a generation process that runs as its
// system's row says (the row of the code it was created for)
class InProcessoSistemaNfse {
public:
    virtual ~InProcessoSistemaNfse() = default;
    virtual void SetSistemaNfse(const TnEntradaSistemaNfse& sistema) = 0;
};

// ---- what the factory hands the adapters it creates (each adapter
// implements its interface and owns what it is given)
class InGeracaoLoteObj {
public:
    virtual ~InGeracaoLoteObj() = default;
    virtual void SetGeradorLote(std::unique_ptr<TnGeradorLote> gerador) = 0;
    // None for a generator that sends by itself.
    virtual void SetTransmitidorLote(std::unique_ptr<TnTransmitidorLote> transmissor) = 0;
};
class InConsultaLoteObj {
public:
    virtual ~InConsultaLoteObj() = default;
    virtual void SetConsultador(std::unique_ptr<TnConsultadorNfse> consultador) = 0;
};
class InCanceladorNfseObj {
public:
    virtual ~InCanceladorNfseObj() = default;
    virtual void SetCancelador(std::unique_ptr<TnCanceladorNfse> cancelador) = 0;
};

// ---- the creator map of the object-model classes and of the cancellers
// (names matched ignoring case)
using TnCriadorGerador = std::function<std::unique_ptr<TnGeradorLote>()>;
using TnCriadorTransmissor = std::function<std::unique_ptr<TnTransmitidorLote>()>;
using TnCriadorConsultor = std::function<std::unique_ptr<TnConsultadorNfse>()>;
using TnCriadorCancelador = std::function<std::unique_ptr<TnCanceladorNfse>()>;
// A canceller built with the generic canceller's constructor (office, log
// folder, XML document lent by the caller).
using TnCriadorCanceladorAbrasf =
    std::function<std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(int, const QString&, TnXMLDocument*)>;

// The kinds of class of the creator map.
enum class TnClasseNfse { Gerador, Transmissor, Consultor, Cancelador, CanceladorAbrasf };

class NSUITE_EXPORT TnClassesNfse {
public:
    static void RegistrarGerador(const QString& nome, TnCriadorGerador criador);
    static void RegistrarTransmissor(const QString& nome, TnCriadorTransmissor criador);
    static void RegistrarConsultor(const QString& nome, TnCriadorConsultor criador);
    static void RegistrarCancelador(const QString& nome, TnCriadorCancelador criador);
    static void RegistrarCanceladorAbrasf(const QString& nome, TnCriadorCanceladorAbrasf criador);
    // Takes a name out of every map; where the name hid a creator registered
    // before it (a test standing in for a provider), that one is back.
    static void Remover(const QString& nome);
    // Some unit registered the name as a class of that kind.
    static bool Registrado(TnClasseNfse tipo, const QString& nome);
    // A new object of the named class; EnClasseNaoRegistrada naming it when
    // no unit registered the name.
    static std::unique_ptr<TnGeradorLote> CriarGerador(const QString& nome);
    static std::unique_ptr<TnTransmitidorLote> CriarTransmissor(const QString& nome);
    static std::unique_ptr<TnConsultadorNfse> CriarConsultor(const QString& nome);
    static std::unique_ptr<TnCanceladorNfse> CriarCancelador(const QString& nome);
    static std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico> CriarCanceladorAbrasf(const QString& nome, int codigoEscrit,
                                                                                  const QString& pathLog,
                                                                                  TnXMLDocument* xmlDocAux);
};

// Registers a class in the creator map for the life of its unit:
//   static const TnRegistroGeradorLote<TnGeradorLoteX> r("TnGeradorLoteX");
template <class T, class Base, void (*Registrar)(const QString&, std::function<std::unique_ptr<Base>()>)>
class TnRegistroClasseNfse {
public:
    explicit TnRegistroClasseNfse(const char* nome) : m_nome(QString::fromLatin1(nome))
    {
        Registrar(m_nome, [] { return std::unique_ptr<Base>(new T()); });
    }
    ~TnRegistroClasseNfse() { TnClassesNfse::Remover(m_nome); }
    TnRegistroClasseNfse(const TnRegistroClasseNfse&) = delete;
    TnRegistroClasseNfse& operator=(const TnRegistroClasseNfse&) = delete;
private:
    QString m_nome;
};
template <class T>
using TnRegistroGeradorLote = TnRegistroClasseNfse<T, TnGeradorLote, &TnClassesNfse::RegistrarGerador>;
template <class T>
using TnRegistroTransmitidorLote = TnRegistroClasseNfse<T, TnTransmitidorLote, &TnClassesNfse::RegistrarTransmissor>;
template <class T>
using TnRegistroConsultadorNfse = TnRegistroClasseNfse<T, TnConsultadorNfse, &TnClassesNfse::RegistrarConsultor>;
template <class T>
using TnRegistroCanceladorNfse = TnRegistroClasseNfse<T, TnCanceladorNfse, &TnClassesNfse::RegistrarCancelador>;

class NSUITE_EXPORT TnNfseFactory {
public:
    // The class names of the adapter processes that run an object-model
    // generator and lot query, registered by the library that holds them
    // when it loads; empty until then.
    static void RegistrarAdaptadores(const QString& geracao, const QString& consulta);
    static QString AdaptadorGeracao();
    static QString AdaptadorConsulta();
    // The table's entry of a code; null for a code it does not list.
    static const TnEntradaSistemaNfse* Entrada(int sistemaNFSe) { return TnSistemasNfse::Entrada(sistemaNFSe); }

    // The generation process of the code, owned by the caller (free it with
    // DestruirDMDefinitivo); null for a code without generation.
    // `ignorarEnvio` (produce the lot file without sending it) matters for
    // a row with ProcessoSemEnvio only. A process that runs as its row says
    // (InProcessoSistemaNfse) is handed the row. A process name not
    // registered raises naming it.
    static TnDMPowerParam* CriarDPGerarLote(int sistemaNFSe, bool ignorarEnvio);
    // The lot-query process of the code, owned by the caller; never null:
    // EConsultarLote for code 0 and for a code without lot query.
    static TnDMPowerParam* CriarDPConsulta(int sistemaNFSe);
    // The canceller of the code, owned by the caller; null for a code without one.
    static std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico> PegarClasseCancelarNfse(int sistemaNFSe, int codigoEscrit,
                                                                                     const QString& pathLog,
                                                                                     TnXMLDocument* xmlDocAux);

    // The adapters.
    static TnDMPowerParam* CriarDPGerarLoteObj(std::unique_ptr<TnGeradorLote> gerador,
                                               std::unique_ptr<TnTransmitidorLote> transmissor);
    static TnDMPowerParam* CriarDPConsultaObj(std::unique_ptr<TnConsultadorNfse> consultador);
    static std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico> CriarCanceladorObj(std::unique_ptr<TnCanceladorNfse> cancelador,
                                                                                int codigoEscrit, const QString& pathLog,
                                                                                TnXMLDocument* xmlDocAux);
};

inline const QString SnEscritorioSemSistemaNFSe =
    QStringLiteral("Escritório informado não está vinculado a um sistema de NFSe.");
inline const QString SnConsultaLoteIndisponivel =
    QStringLiteral("Consulta de Lote RPS não está disponível para o sistema NFSe associado ao escritório informado.");
