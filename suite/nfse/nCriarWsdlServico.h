#pragma once
// Service objects made by their class, for tables of services.
#include "nfse/nWsdlServico.h"
#include <memory>

class TnXMLDocument;

// A service object made by its class from the address, the description, the
// log folder and the document lent for its answer (which a class without
// one leaves aside); `Aviso` is the constructor's MostrarExceptionPadrao.
using TnCriarWsdlServico = std::unique_ptr<TWsdlServico> (*)(const QString& url, const QString& descricao,
                                                             const QString& pastaLog, TnXMLDocument* doc);
template <class Servico, bool Aviso = true>
std::unique_ptr<TWsdlServico> CriarWsdlServico(const QString& url, const QString& descricao, const QString& pastaLog,
                                               TnXMLDocument* doc)
{
    auto s = std::make_unique<Servico>(url, descricao, pastaLog, Aviso);
    if constexpr (requires(Servico* x, TnXMLDocument* d) { x->FXmlDoc = d; }) s->FXmlDoc = doc;
    (void)doc;
    return s;
}
