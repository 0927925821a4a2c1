#pragma once
// Generation of the accounting postings of one office and period for the
// accounting side (export file or integration). Before it runs, the postings
// already stored for each chosen kind of origin are checked: an origin whose
// debits and credits differ, or lack a side, is offered in the conference
// report and the run stops when the user asks to see it.
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <QList>
#include "core/Decimal.h"
#include "contabil/nContabilizacaoDovra.h"

class TnDovraDPGerarContabilizacao : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void AntesConfigurar(TnFormProcesso* form) override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    void npqPowerParamParamChange(TnParamItem& p);

    // The origins of kind `tipo` of the office and period whose stored
    // postings are unbalanced (debit and credit differ, or one is zero):
    // key (key columns joined by '/'), debit and credit.
    struct TOrigemDivergente {
        QString Chave;
        Decimal Debito, Credito;
    };
    static QList<TOrigemDivergente> OrigensDivergentes(int tipo, int escrit, const QDate& inicio, const QDate& fim);
    // The kind's name as the check shows it ("Pagamento").
    static QString NomeTipo(int tipo);
    static QString MsgDivergencia();   // after the kind's name
    // The engine's lines into `arvore`: a detail line under the last
    // top-level line (at the top level when there is none yet).
    static void MostrarMensagens(TnMsgTree& arvore, const QList<TnMensagemContabilizacao>& mensagens);

    QList<int> FGerarCtb;

private:
    void verificarDebitoCredito();
    int FCodigoEscrit = 0;
    QDate FDataInicial, FDataFinal;
};
