#pragma once
// "Conciliar Lançamentos Contábeis Anteriores": the cash entries not marked
// reconciled up to a date (of one account, or of all), marked by the user and
// saved as reconciled (DOVRACAIXA.LCTOCONCICAIXA = 1) in one transaction.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include "data/nLinhaLida.h"
#include <QHash>
#include <utility>

class TnDovraDPConciliarLctoCtbAnterior : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    void actGravarExecute() override;
    void actCancelarExecute();
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet nCdsLcto;
    // "Selecionar" (Ctrl+Enter, double-click) and "Selecionar Todos" (Ctrl+Ins).
    void Alternar();
    void SelecionarTodos();
    int FCountAlteracao = 0;
    // Each listed entry as the listing read it (date, direction, amount and
    // account), by office and entry: a save marks it only while it still is.
    QHash<std::pair<int, int>, TnLinhaLida> m_lidas;
    QDate FDataConcilicao;
    int FCodigoConta = 0;
    bool Pendente() const { return FCountAlteracao > 0; }
    static QString MsgContaSintetica();
    // What a save says: how many entries it reconciled, or that none was marked.
    static QString MsgConciliados();
    static QString MsgNenhumMarcado();
};

// The toolbar buttons and the grid's toggle on a visual form (_ui.cpp).
inline const TnGancho<void(TnDovraDPConciliarLctoCtbAnterior& dp, TnFormProcesso* form)>
    GanchoFormLctoAnterior{"TnDovraDPConciliarLctoCtbAnterior", "ConfigurarForm"};
