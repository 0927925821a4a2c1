#pragma once
// Payables headers (DOVRACONTAPAGARCAB): field states, defaults of an "A
// Vista" payable, the header checks in order with the duplicate-document
// question, the account of the instalments following the header's, and the
// deletion of the instalments through the title list (refused while one is
// settled).
#include "registration/nDMClientDataSet.h"

inline const QString nDovraSPrimeiroVencimentoAnterior =
    QStringLiteral("O Data do Primeiro Vencimento das Parcelas não Pode ser Anterior a Data de Emissão");
inline const QString nDovraSDocumentoDuplicidade = QStringLiteral("Documento em duplicidade, deseja continuar?");

class TnDovraDMDOVRAContaPagarCab : public TnDMClientDataSet {
public:
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
    // Whether another payable of the supplier carries the same filled NF
    // number, series and key (none filled: never).
    bool DocumentoDuplicado() const;
};
