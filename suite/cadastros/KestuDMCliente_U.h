#pragma once
// Registration of the clients (CLIENTE), the suite's shared client registry
// that the people module keeps: a client is a person of the suite
// (PESSOAFINANCEIRO) under the same code. Choosing the person fills the
// client's name, trade name and federal registration when they are empty.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TKestuDMCliente : public TnDMClientDataSet {
public:
    void SairCampo(TnField& campo) override;
    // The code must be 1 to 999999999 and a registered person.
    void ValidarDado() override;

    static QString KestuSPessoaNaoCadastrada() { return QStringLiteral("Pessoa %s não cadastrada."); }
    static QString KestuSCodigoClienteInvalido() { return QStringLiteral("Código do cliente inválido!"); }
    // Refuses a client code outside 1..999999999 on the field `campo`.
    static void VerificarCodigoCliente(const TnField& campo);
};
