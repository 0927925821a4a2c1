#pragma once
// Receipts of received duplicates: the receipts of an office in a range of
// receipt dates, optionally of chosen documents, with their receivable's
// value and client; the query stays open for the receipt printouts to read.
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include "data/nSQLDataSet.h"

class TTarvoDPGerarReciboDuplicata : public TnDMPowerParam {
public:
    ~TTarvoDPGerarReciboDuplicata() override;
    void Executar() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // The query of the run (null before the first run).
    TnClientDataSet* nSQLReciboDuplicata() const { return m_consulta; }
    // The documents' condition: quotes removed, one bound value per number
    // of the ";"-separated list, then the ordering by client and document.
    static TnCondicao GerarNumeroDcto(const QString& lista);
    // Steps told to the calling report, out of this many.
    static constexpr int TotalPassos = 4;

private:
    void passo();
    TnClientDataSet* m_consulta = nullptr;
    QString m_textoConsulta;
    int m_passo = 0;
    QString m_relatorio;
};
