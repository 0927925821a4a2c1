#pragma once
// "Buscar Dados Cadastrais no Extrato Bancário": the bank descriptions of a
// statement file that DOVRACBEXTRATO does not hold yet, listed once each and
// all chosen; the chosen ones are saved together (all or none).
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include <QStringList>

class TnDovraDPBuscarDadosCadastraisExtrato : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet CdsImportacao;
    // Enter or double-click: the current row; "Inverter Seleção" (F6): all.
    void Alternar();
    void InverterSelecao();
    // "Salvar" (F4), while enabled.
    void Salvar();
    bool BtnSalvarHabilitado() const { return FItensMarcados > 0; }
    int FItensMarcados = 0;
    QStringList FDescrExt;

    // The form's part: told after a run, a toggle or a save.
    std::function<void()> OnAtualizarTela;
    static QString MsgSalvas();
    static QString MsgInsercaoProibida();

private:
    void contarMarcados();
    bool m_carregando = false;
};

// The toolbar buttons and the grid's toggle on a visual form (_ui.cpp).
inline const TnGancho<void(TnDovraDPBuscarDadosCadastraisExtrato& dp, TnFormProcesso* form)>
    GanchoFormBuscarDescricoes{"TnDovraDPBuscarDadosCadastraisExtrato", "ConfigurarForm"};
