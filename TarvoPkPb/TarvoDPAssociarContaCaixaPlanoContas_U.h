#pragma once
// Lists the cash accounts still without an account of the chart of financial
// accounts and associates one with each: the account must be analytic, of an
// asset group, and of a modality that matches the cash account's bank data
// (4 with bank data, 1 to 3 without). All associations are written in one
// transaction.
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;

class TTarvoDPAssociarContaCaixaPlanoContas : public TnDMPowerParam {
public:
    TTarvoDPAssociarContaCaixaPlanoContas();
    ~TTarvoDPAssociarContaCaixaPlanoContas() override;

    QString GetFormClass() const { return QStringLiteral("TnFrmAssociarContaCaixaPlanoConta"); }
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // Closing runs the update unless it ran.
    void AoFecharForm() override;

    // One row per cash account without a chart account: CodigoCaixaConta,
    // CodigoConta, and their descriptions DescrCaixaConta and DescrConta.
    // A row is checked before it is posted.
    TnClientDataSet* FMemTable() const { return m_tabela.get(); }
    // True once the update has run.
    bool FExecutou = false;

    // Fills the table from the cash accounts without a chart account.
    void PrepararTabela();
    // The chart registration and the chart configuration, shown modally.
    void btnCadPlanoContaClick();
    void btnConfigPlanoContasClick();
    // The chart consult view as picker: on OK the current row takes its
    // account.
    void SelecionarConta();

    // The check of a row (raises with the row's message).
    void ValidarLinha();

private:
    std::unique_ptr<TnClientDataSet> m_tabela;
};
