#pragma once
// Default cost-centre apportionment of a client per service
// (PESSOAFINCLIENTECUSTO), shown as a detail grid of the client's financial
// registration. Only new rows are saved here; each one is copied into every
// contract of the client.
#include "records/contracts/TarvoRateioCentroCusto.h"

inline const QString TarvoSRateioClienteSomenteInclusao =
    QStringLiteral("Para realizar operações de alteração/exclusão acesse: Cadastros \\ Clientes / Contratos Clientes.");

class TTarvoDMPESSOAFINCLIENTECUSTO : public TTarvoDMRateioCentroCusto {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
    void nClientDataSetBeforeEdit(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
protected:
    QStringList CamposGrupo() const override;
};
