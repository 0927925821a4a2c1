#pragma once
// Registration of the offices (ESCRITORIO), the neighbouring module's table
// this module reads: name, company and establishment, and the office's NFS-e
// system and NFS-e configuration. An office is a person of the suite
// (PESSOAFINANCEIRO) under the same code: the person is registered first.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TKestuDMEscritorio : public TnDMClientDataSet {
public:
    // An office whose code is no registered person is refused (not while
    // importing, where rows come in any order).
    void ValidarDado() override;

    // %1 the office's code.
    static QString KestuSEscritorioSemPessoa()
    {
        return QStringLiteral("Não existe pessoa cadastrada com o código %1. O escritório é uma pessoa: cadastre "
                              "primeiro a pessoa do escritório em Cadastros > Clientes > Pessoas e informe aqui o "
                              "código dela.");
    }

protected:
    // The NFS-e system's list comes from the suite's table of NFS-e systems.
    void Configurar() override;
};
