#pragma once
// Lists the cash accounts used by old issued cheques (ChequeEmitidoBackup)
// that lack bank, branch or account number, lets the user complete them and
// writes them to CAIXACONTA in one transaction, so that the cheques can be
// converted with their bank data.
#include "data/nLinhaLida.h"
#include <QHash>
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;

class TnDPDadosBancariosCaixaConta : public TnDMPowerParam {
public:
    TnDPDadosBancariosCaixaConta();
    ~TnDPDadosBancariosCaixaConta() override;

    QString GetFormClass() const { return QStringLiteral("TnFrmDPDadosBancariosCaixaConta"); }
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    // Loads the cash accounts to complete.
    void Executar() override;
    bool UsaTransacao() const override { return false; }

    // The grid's rows: CodigoCaixaConta (read-only), CodigoBanco,
    // NumeroAgencia, NumeroConta, DigitoConta and Atualizar (1 once the row
    // has a bank code), with DescrCaixaConta, NomeBanco and NomeAgencia.
    TnClientDataSet* kbmMemTable() const { return m_tabela.get(); }
    // The bank data have been written.
    bool FGravouDB = false;
    // Unsaved changes in the grid.
    bool TemAlteracao() const { return m_temAlteracao; }

    // Writes every row to CAIXACONTA in one transaction; a row without a
    // bank code stops the save and nothing of it stays. Says how many
    // accounts it wrote, then closes the form.
    void actGravarExecute() override;
    static QString MsgGravados() { return QStringLiteral("Dados bancários gravados em %1 conta(s) caixa."); }
    static QString MsgNenhumaConta() { return QStringLiteral("Nenhuma conta caixa sem dados bancários a gravar."); }
    // Closing saves; a row without bank data keeps the form open.
    void AoFecharForm() override;

private:
    std::unique_ptr<TnClientDataSet> m_tabela;
    bool m_temAlteracao = false;
    // Each listed cash account's bank data as read, by code.
    QHash<int, TnLinhaLida> m_lidas;
};
