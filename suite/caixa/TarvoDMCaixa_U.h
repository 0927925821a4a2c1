#pragma once
// Registrations over the old cash and payables tables: the cash entries
// (CAIXA) that host the cash items, the payables (CONTAPAGAR) and their
// payments (CONTAPAGA). Opening any of them once the conversion has dropped
// the old tables is refused with TarvoSCaixaAntigoConvertido.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class ITarvoItensCaixa;

// The form of a cash entry hosts the cash items (TTarvoDMCaixaItem, when its
// library is loaded) as its detail, and tells them the entry on display.
class NSUITE_EXPORT TTarvoDMCaixa : public TnDMClientDataSet {
public:
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    static QString ClasseItens() { return QStringLiteral("TTarvoDMCaixaItem"); }
    // The hosted cash items (null without a form, or when their class is
    // not registered).
    TnDMClientDataSet* Itens() const { return m_itens; }
    // Tells the cash items the entry the cursor is on.
    void InformarItens();
    // "Recebimentos" for a receipt entry, "Pagamentos" for a payment entry.
    static QString TituloLista(int tipoConta);

private:
    TnDMClientDataSet* m_itens = nullptr;
};

class NSUITE_EXPORT TTarvoDMContaPagar : public TnDMClientDataSet {
public:
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
};

// Payments: the status of the payable (1 open, 2 partly paid, 3 paid) is
// computed from the sum of its payments inside the saving transaction, with
// the payable's row locked first.
class NSUITE_EXPORT TTarvoDMContaPaga : public TnDMClientDataSet {
public:
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
    static void RecalcularStatus(int codigoEscrit, int codigoPessoa, const QString& numeroDcto);
};
