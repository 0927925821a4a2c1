#pragma once
// What the history adjustment of transactions asks of the transaction
// screen: for one transaction, redo its accounting postings and/or give every
// posting the first complement that starts with a text.
#include <QString>

struct TnAjusteHistoricosReq {
    int CodigoAcerto = 0;
    bool RecriarContabilizacao = false;   // postings generated again
    bool AjustarHistoricos = false;       // complements adjusted
    QString Complemento;                  // the start of the complement to spread
};

inline const QString nDovraSFalhaAjustarComplementos = QStringLiteral("Falha ao tentar ajustar os complementos");

class InAjusteHistoricos {
public:
    virtual ~InAjusteHistoricos() = default;
    // Runs the process (its pCodigoEscrit, pCodigoAcerto, pDataOper and
    // pTipoOper set by the caller), then applies `req` to the transaction's
    // postings; raises what fails (the caller handles each transaction).
    virtual void RecriarContabilizacoes(const TnAjusteHistoricosReq& req) = 0;
};
