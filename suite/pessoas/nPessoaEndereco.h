#pragma once
// A financial person's address (ENDERECO, linked by PESSOAENDERECO): set the
// values, then AtualizarOuInserirEndereco writes them, changing the address
// it names (or the person's default one) in place, or adding a new address
// linked to the person (the default one when the person has none).
#include "nSuiteGlobal.h"
#include <QString>
#include <QVariant>

class NSUITE_EXPORT TnPessoaEndereco {
public:
    // `codigoEndereco` 0: the person's default address, if any. Kind 1 is
    // the main address, the only kind this table keeps.
    TnPessoaEndereco(int codigoPessoaFin, int codigoEndereco, int tipo = 1);

    QVariant Numero;          // NRENDERECO
    QString Complemento;      // COMPLEMENTO
    QString Logradouro;       // NOMELOGRADORO
    QString Bairro;           // NOMEBAIRRO
    QString SiglaEstado;      // SIGLAESTADO
    QVariant CodigoMunicipio; // CODIGOMUNICIPIO
    QString Cep;              // CEP
    void SetDescrTipoLograd(const QString& v) { m_descrTipoLograd = v; } // DSTIPOLOGRADORO
    const QString& DescrTipoLograd() const { return m_descrTipoLograd; }
    int Tipo() const { return m_tipo; }

    // Writes the address (within the caller's transaction, if any); returns
    // its code.
    int AtualizarOuInserirEndereco();

private:
    int m_pessoa;
    int m_endereco;
    int m_tipo;
    QString m_descrTipoLograd;
};
