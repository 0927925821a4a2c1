#pragma once
// Receivable headers (DOVRACONTARECEBERCAB): field states, header checks, the
// instalment plan through the instalment dialog into the shared title list
// (stored with the header in its save; an unconfirmed dialog drops the post
// silently), the instalments following the header's account, and the
// deletion of the instalments with the header (refused while one has a
// receipt). Details: instalments "Rec", receipts "Bax", guarantors "Fia".
#include "registration/nDMClientDataSet.h"
#include <functional>

class TnListaTitulos;

class TnDovraDMDovraContaReceberCab : public TnDMClientDataSet {
public:
    QString PegarVerificaSelecao() override { return QStringLiteral("CODIGOESCRIT"); }
    int PegarTipoObjeto() override { return 1; }
    void Configurar() override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;

    // True when the header is free of settlements: no receipt and no
    // settlement link of its instalments.
    bool TemRegistroBaixa();
    // "Gerar Parcelamento": the checks, the header into the title list, and
    // the instalment dialog (500 x 500); true when the list came back
    // confirmed.
    bool Parcelamento();
    // Copies the header into the shared title list.
    void CarregarTitulo(TnListaTitulos& lista);
    // Closes the instalment plan without a screen (headless callers and
    // tests); by default the generated instalments are confirmed as they are.
    static inline std::function<void(TnListaTitulos&)> ParcelamentoSemTela;

    // Text typed in the account: "0" or nothing clears it; a federal
    // registration, a description or a classification is resolved to the
    // account's code (EnField when none matches); a whole number is the code.
    void nClientDataSetCODIGOCONTASetText(const QString& texto);

private:
    bool m_titulosPendentes = false;
};

// Consult view of the receivable headers, newest first.
class TnDovraDCDovraContaReceberCab : public TnDMClientDataSet {
public:
    int PegarTipoObjeto() override { return 2; }
};
