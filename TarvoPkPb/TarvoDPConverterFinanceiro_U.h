#pragma once
// Conversion of the old financial tables to the structures of the financial
// and transactions modules, in thirteen steps. The progress of the data
// steps is kept in VERSAO (row 'V'); each step commits its data with its
// progress in one transaction, so a run that fails leaves the database as it
// was before the failed step and the next run starts with that step. What a
// later step needs from an earlier one (the office of each bank account,
// the bank account each cash account became) is kept in the database
// (CONVERSAOCONTAESCRIT, CONVERSAOCONTABANCCX), so a resumed run works as
// one run. The old tables are copied (name + "BACKUP") before any is
// dropped.
#include "registration/nDMPowerParam.h"
#include <QStringList>
#include <memory>

class TnClientDataSet;
class TnDMConvBase;

class TTarvoDPConverterFinanceiro : public TnDMPowerParam {
public:
    TTarvoDPConverterFinanceiro();
    ~TTarvoDPConverterFinanceiro() override;

    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    // Each step opens and commits its own transaction.
    bool UsaTransacao() const override { return false; }

    // The conversion has finished (in this instance).
    bool FConvertido = false;
    // The database-conversion module; when null the process uses one of
    // its own.
    TnDMConvBase* FDMConvBase = nullptr;

    // Captions of the thirteen items, in order.
    static QStringList ItensConversao();
    // The checked items, their numbers joined by ";" ("1;2;3").
    QString ItensMarcados() const;
    // The thirteen items as the form lists them: Item, Descricao and
    // Situacao ("Concluído" once checked).
    TnClientDataSet* FTree() const { return m_itens.get(); }

    // Sets the 'V' row of VERSAO to the id of the current step.
    void GravarItemConversao();

private:
    TnDMConvBase& conv();
    void executarPasso(int passo);
    void emTransacao(const std::function<void()>& trabalho);
    bool mostrarDialogo(const QString& classe, int largura, int altura, bool manter);

    void passoEscritorioCliente();      // 2
    void passoEscritorios();            // 3
    void passoContaEscritorio();        // 4
    void passoContasBancarias();        // 5
    void passoPlanoContas();            // 6
    void passoAssociarPlanoContas();    // 7
    void passoCfgFinanceiro();          // 8
    void passoCheques();                // 9
    void passoContasPagar();            // 10
    void passoCaixa();                  // 11
    void passoSaldosIniciais();         // 12
    void passoRenomearTabelas();        // 13

    void relatorio(const QStringList& linhas);
    void marcar(int ate);

    int FIdUltimoItemConversaoExecutado = 0;
    int FIdItemConversaoAtual = 0;
    int m_marcados = 0;
    std::unique_ptr<TnDMConvBase> m_convPropria;
    std::unique_ptr<TnClientDataSet> m_itens;
    // The bank-account dialog of step 4, kept until the conversion ends.
    TnDataModule* m_dialogoContas = nullptr;
};
