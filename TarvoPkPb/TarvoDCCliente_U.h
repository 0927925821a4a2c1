#pragma once
// Consult view of the clients of the suite's client registry (CLIENTE), the
// client picker of the other registrations; and the same view offered to the
// sibling module that shares the registry.
#include "registration/nDMClientDataSet.h"

class TTarvoDCCliente : public TnDMClientDataSet {
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    // The code must be 1 to 999999999 ("Código do cliente inválido!").
    void ValidarDado() override;
    // The entries as declared: the one of the commercial-contacts module
    // creates a menu item, though this is a view.
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
};

class TTarvoDCClienteBrelo : public TTarvoDCCliente {};
