#pragma once
// Accounting tables of the whole chart, one link type at a time: every
// account with its table of the type in an editable grid; a table chosen on
// a synthetic account goes to the analytic accounts below it; saving
// replaces all links of the type in one transaction.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;

class TnDovraDPConfigurarTabelasContabeis : public TnDMPowerParam {
public:
    TnDovraDPConfigurarTabelasContabeis();
    ~TnDovraDPConfigurarTabelasContabeis() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    bool UsaTransacao() const override { return false; }
    // Loads the accounts with their table of the type `pTipo`.
    void Executar() override;
    // Asks, then replaces the links of the type by the grid's tables.
    void actGravarExecute() override;
    // Discards the grid's edits and loads again.
    void actCancelarExecute();

    // Keys of the grid on the current row: Delete clears its table, Ctrl+C
    // remembers it, Ctrl+V writes the remembered one.
    void Excluir();
    void Copiar();
    void Colar();

    // CONTA, SA, CLASSIFDESCR, CODIGOTABELACTB, CODIGOTABELACTBORIGINAL.
    TnClientDataSet* nCdsContas = nullptr;
    bool TemAlteracao() const { return m_temAlteracao; }
    // A row whose table differs from the one loaded or saved.
    bool LinhaAlterada(int linha) const;
    bool LinhaSintetica(int linha) const;

    static QString MsgTabelaInvalida();
    static QString MsgAplicar();
    // Progress captions of loading the accounts and of saving their tables.
    static QString MsgCarregandoPlano();
    static QString MsgAtualizandoPlano();
    // What a save says: how many links of the type it stored and removed,
    // or that it wrote none.
    static QString MsgVinculosGravados();
    static QString MsgVinculosRemovidos();
    static QString MsgNenhumVinculo();

private:
    void espalhar();
    std::unique_ptr<TnClientDataSet> m_cds;
    bool m_carregando = false;
    bool m_espalhando = false;
    bool m_temAlteracao = false;
    int FParTipo = 0;
    QString FCodigoTabelaContabilCopiado;
};

// The form's part: the grid's keys and colours.
inline const TnGancho<void(TnDovraDPConfigurarTabelasContabeis& dp, TnFormProcesso* form)>
    GanchoFormTabelasContabeis{"TnDovraDPConfigurarTabelasContabeis", "ConfigurarForm"};
