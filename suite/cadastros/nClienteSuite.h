#pragma once
// What the client registry of the suite tells the modules about a client:
// its write-off, the state of its address and its company category.
#include "nSuiteGlobal.h"
#include <QDate>
#include <QString>

// The write-off of a client (CLIENTE): its date (invalid when the client was
// not written off) and its remark.
class NSUITE_EXPORT TnBaixaCliente {
public:
    explicit TnBaixaCliente(int codigoCliente);
    int CodigoCliente() const { return m_codigo; }
    QDate DataBaixa() const { return m_data; }
    bool Baixado() const { return m_data.isValid(); }
    QString ObservBaixa() const { return m_observ; }
private:
    int m_codigo;
    QDate m_data;
    QString m_observ;
};

// The state abbreviation of a client's address: its default address in the
// people registry (PESSOAENDERECO marked PADRAO '1'), else the state of the
// client's own address in CLIENTE; empty when neither has one.
NSUITE_EXPORT QString SiglaEstadoCliente(int codigoCliente);

// The company category of the client's establishment; 0 when none. The
// establishments of this installation keep no category, so it is 0.
NSUITE_EXPORT int PegarCategoriaEmpresaClienteDaEstab(int codigoCliente);

// Whether a company category may be chosen for a client: the categories are
// numbered from 1.
NSUITE_EXPORT bool SelecaoCategoriaEmpresaClienteEhValida(int categoria);
