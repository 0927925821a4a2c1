#pragma once
// Importing suppliers and clients of the people registry (PESSOA) as
// financial persons, with their address, telephone and e-mail contacts:
// every chosen person not yet linked to a financial person, each in a
// transaction of its own; the run ends with the counts and the persons that
// failed.
#include "registration/nDMPowerParam.h"
#include <QStringList>

class TTarvoDPImportarFornecedorCliente : public TnDMPowerParam {
public:
    void Executar() override;
    // Each person commits on its own.
    bool UsaTransacao() const override { return false; }

    // "(11) 3333-4444" / "(11) 93333-4444" of the area code and number
    // joined; other lengths as their digits.
    static QString MascaraTelefone(const QString& numero);
    // Trimmed, without one trailing ",", "." or ":".
    static QString Arrumar(const QString& texto);
    // Attempts at a free financial-person code before the person is given up.
    static constexpr int kTentativasCodigo = 10;

private:
    QStringList FListaErro;
    int FCountImportacao = 0;
    int FCodigoPessoaFinNovo = 0;
};
