#pragma once
// Hooks: what a visual library offers the non-visual code below it.
//
// Non-visual code (the suite, a plug-in's non-visual library, the report
// library) never calls a visual library by name. Where it would show or
// build something on screen it asks the framework for the hook of a class
// (and the hook's name, where a class has several); a visual library
// registers its hooks when it loads. With no hook registered (no visual
// library loaded: tools and the non-visual tests) the code takes its
// headless path.
//
// A hook is declared once, beside the class it serves, as a constant typed
// by its signature:
//
//     inline const TnGancho<void(TnDovraDPTransacao&, TnFormProcesso*)>
//         GanchoFormTransacao{"TnDovraDPTransacao", "ConfigurarForm"};
//
// the visual library registers it (TnRegistroGancho, for the lifetime of
// the library) and the non-visual code asks for it (nGancho) or runs it
// (nExecutarGancho). Class names are compared as written.
#include "core/nGlobal.h"
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

// A hook's name and signature.
template <class Sig>
struct TnGancho {
    const char* Classe;
    const char* Nome;
};

// Internal: the registered function of one hook, kept with its signature.
class NFW_EXPORT TnGanchoRegistrado {
public:
    virtual ~TnGanchoRegistrado();
    virtual const std::type_info& Assinatura() const = 0;
};
template <class Sig>
class TnGanchoRegistradoDe final : public TnGanchoRegistrado {
public:
    explicit TnGanchoRegistradoDe(std::function<Sig> f) : Funcao(std::move(f)) {}
    const std::type_info& Assinatura() const override { return typeid(Sig); }
    std::function<Sig> Funcao;
};
// Internal: puts `novo` (null: nothing) in the place of the hook and returns
// what was there; raises, changing nothing, when what was there has another
// signature than `assinatura`.
NFW_EXPORT std::shared_ptr<TnGanchoRegistrado> nTrocarGancho(const char* classe, const char* nome,
                                                             const std::type_info& assinatura,
                                                             std::shared_ptr<TnGanchoRegistrado> novo);
// Internal: the registered hook, or null.
NFW_EXPORT std::shared_ptr<TnGanchoRegistrado> nGanchoRegistrado(const char* classe, const char* nome);
// Internal: raises the error of a hook registered with another signature.
[[noreturn]] NFW_EXPORT void nErroAssinaturaGancho(const char* classe, const char* nome);

namespace nGanchosDetalhe {
template <class Sig>
std::function<Sig> funcao(const char* classe, const char* nome, const std::shared_ptr<TnGanchoRegistrado>& g)
{
    if (!g) return {};
    if (g->Assinatura() != typeid(Sig)) nErroAssinaturaGancho(classe, nome);
    return static_cast<const TnGanchoRegistradoDe<Sig>&>(*g).Funcao;
}
} // namespace nGanchosDetalhe

// Registers `f` as the hook (an empty `f` removes it) and returns the one
// registered before (empty when none), for a caller that puts it back.
// Raises EnException, changing nothing, when the hook is registered with
// another signature.
template <class Sig>
std::function<Sig> nRegistrarGancho(const TnGancho<Sig>& gancho, std::type_identity_t<std::function<Sig>> f)
{
    std::shared_ptr<TnGanchoRegistrado> novo;
    if (f) novo = std::make_shared<TnGanchoRegistradoDe<Sig>>(std::move(f));
    return nGanchosDetalhe::funcao<Sig>(gancho.Classe, gancho.Nome,
                                        nTrocarGancho(gancho.Classe, gancho.Nome, typeid(Sig), std::move(novo)));
}

// The registered hook; empty when none is (the headless path). A hook
// registered under the same names with another signature raises
// EnException.
template <class Sig>
std::function<Sig> nGancho(const TnGancho<Sig>& gancho)
{
    return nGanchosDetalhe::funcao<Sig>(gancho.Classe, gancho.Nome, nGanchoRegistrado(gancho.Classe, gancho.Nome));
}

// Runs the registered hook with `args`; false, with nothing run, when none is
// registered. For hooks that return nothing.
template <class... A, class... Args>
bool nExecutarGancho(const TnGancho<void(A...)>& gancho, Args&&... args)
{
    const std::function<void(A...)> f = nGancho(gancho);
    if (!f) return false;
    f(std::forward<Args>(args)...);
    return true;
}

// Registers a hook for the lifetime of the object (a visual library's unit
// initialisation and finalisation; a test's scope): the hook registered
// before is put back when it ends.
template <class Sig>
class TnRegistroGancho {
public:
    TnRegistroGancho(const TnGancho<Sig>& gancho, std::type_identity_t<std::function<Sig>> f)
        : m_gancho(gancho), m_anterior(nRegistrarGancho(gancho, std::move(f)))
    {
    }
    ~TnRegistroGancho() { nRegistrarGancho(m_gancho, std::move(m_anterior)); }
    TnRegistroGancho(const TnRegistroGancho&) = delete;
    TnRegistroGancho& operator=(const TnRegistroGancho&) = delete;
private:
    TnGancho<Sig> m_gancho;
    std::function<Sig> m_anterior;
};
