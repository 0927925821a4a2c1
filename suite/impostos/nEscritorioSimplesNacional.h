#pragma once
// The Simples Nacional data of an office for its NFS-e lots: whether the
// office declares them, the gross revenue and the annex of its last
// assessment (ESCRITORIOSIMPLESNACIONAL) and its activity start date (that
// of the office's establishment). A generation process that takes them
// implements IGerarLoteRpsComDadosSimplesNacional.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QString>
#include <memory>

struct NSUITE_EXPORT TnEscritorioSimplesNacionalDados {
    Decimal ReceitaBruta;
    QString AnexoEnqSimples;
    QDate DataInicioAtividade;  // invalid when not registered
};

class IGerarLoteRpsComDadosSimplesNacional {
public:
    virtual ~IGerarLoteRpsComDadosSimplesNacional() = default;
    virtual void SetDadosSimplesNacional(const TnEscritorioSimplesNacionalDados& dados) = 0;
};

// Where the data are read from (the database; tests stand in for it).
class NSUITE_EXPORT TnEscritorioSimplesNacionalRepository {
public:
    virtual ~TnEscritorioSimplesNacionalRepository();
    // False when the office does not declare them (no row, or not marked);
    // otherwise fills `dados`.
    virtual bool Carregar(int codigoEscrit, TnEscritorioSimplesNacionalDados& dados);
};

class NSUITE_EXPORT TnEscritorioSimplesNacional {
public:
    explicit TnEscritorioSimplesNacional(std::shared_ptr<TnEscritorioSimplesNacionalRepository> repositorio)
        : m_repositorio(std::move(repositorio))
    {
    }
    static std::shared_ptr<TnEscritorioSimplesNacional> New(std::shared_ptr<TnEscritorioSimplesNacionalRepository> r)
    {
        return std::make_shared<TnEscritorioSimplesNacional>(std::move(r));
    }
    // Whether the office's data go into its lots; `dados` filled when they do
    // (emptied otherwise).
    bool PreencherDados(int codigoEscrit, TnEscritorioSimplesNacionalDados& dados);
private:
    std::shared_ptr<TnEscritorioSimplesNacionalRepository> m_repositorio;
};
