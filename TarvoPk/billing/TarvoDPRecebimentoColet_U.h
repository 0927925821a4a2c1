#pragma once
// Collective receipt: the receivables due in a period with an open balance
// (value less receipts and discounts), each marked "Sim"; saving receives
// every marked one for its balance through the receipts registration, all
// in one transaction, without posting to the cash or to a transaction.
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include <memory>

class TTarvoDPRecebimentoColet : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    // The entry is under rights control while the receipts library is a
    // feature of the program (its setting, on by default).
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    void actGravarExecute() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet* nClientDataSet() const { return m_lista.get(); }
    // Receives the marked rows (one transaction); a failure stores none and
    // goes to the message list. The list is built again afterwards.
    // Returns how many receipts were stored.
    int GravarRecebimentos();
    // Drops the marks the user changed and lists the receivables again;
    // nothing when no mark was changed.
    void actCancelarExecute();
    void actMarcarTodasSimExecuteClick();
    void actMarcarTodasNaoExecuteClick();
    // S/s marks the current row, N/n unmarks it, Enter toggles it; false for
    // any other key.
    bool TeclaGrade(QChar tecla);

    static QString MsgConcluido() { return QStringLiteral("Concluído!"); }
    // A listed receivable whose open balance changed before the save
    // (another desktop received it): nothing of the save is stored.
    static QString MsgSaldoAlterado()   // %1 document, %2 office
    {
        return QStringLiteral("O saldo em aberto do documento %1 do escritório %2 mudou depois de listado (outro usuário o "
                              "recebeu). Atualize a lista e tente novamente.");
    }
    static QString MsgChaveDuplicada()
    {
        return QStringLiteral("Já existe Recebimento cadastrado para o respectivo Escritório/Número Documento/Sequência!");
    }

private:
    void marcar(TnClientDataSet& ds, int valor);
    std::unique_ptr<TnClientDataSet> m_lista;
};
