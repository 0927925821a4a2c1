#pragma once
// Importing the head establishments of the suite's companies as clients, for
// an office that starts with an empty client registry: per establishment a
// financial person (through the people registry), its address, telephone and
// e-mail contacts and its client data, each establishment in a transaction
// of its own. Establishments whose tax number belongs to more than one person
// of the people registry are imported and reported.
#include "registration/nDMPowerParam.h"

inline const QString TarvoSImpClienteExiste = QStringLiteral(
    "Já existem clientes cadastrados. A importação das empresas matriz só pode ser feita com o cadastro de clientes vazio!");
inline const QString TarvoSImpClientePessoa = QStringLiteral(
    "A inscrição federal das empresas abaixo pertence a mais de uma pessoa. Os clientes foram importados, verifique:");

class TTarvoDPImportarEstab : public TnDMPowerParam {
public:
    void Executar() override;
    // Each establishment commits on its own.
    bool UsaTransacao() const override { return false; }

    // "(48) 3234-5678": the area code and the number, each masked; a number
    // of fewer than 8 digits is first filled on the left with "3". Either
    // part may be null.
    static QString TelefoneContato(const QVariant& ddd, const QVariant& numero);
};
