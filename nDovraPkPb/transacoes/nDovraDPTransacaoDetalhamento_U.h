#pragma once
// The detail of one account line of the transaction being posted: its
// account with currency and quotation, its history and complement, its
// amounts (value, interest, fine, addition, fee, change and the date it is
// given back, discount, total), the title it settles and the operation date.
// It changes only the line in memory; closing the dialog applies the panel.
#include "registration/nDMPowerParam.h"
#include "transacoes/Transacao.h"

class TListaCds;

inline const QString nDovraSReplicarHistorico = QStringLiteral("Deseja replicar o histórico para os dos demais títulos?");

class TnDovraDPTransacaoDetalhamento : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void AntesConfigurar(TnFormProcesso* form) override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    // Its run changes the line in memory, which the transaction stores: it
    // is never told that it changed nothing.
    bool SomenteConsulta() const override { return true; }
    // Closing the dialog applies the panel to the line; a refusal keeps it
    // open with nothing applied.
    void AoFecharForm() override;

    // The line to detail (not owned) and its kind: 1 origin, 2 destination.
    void SetConta(TConta* conta, int tipoChamada);
    // The line the dialog works on: for an origin or computed line of a
    // billing receipt that has a unified line, that one.
    TConta* Conta() const { return FConta; }
    int TipoChamada() const { return FTipoChamada; }
    bool TemTitulo() const { return FTemTitulo; }
    // Text of the history editor's fixed part: the description of the
    // line's history.
    const QString& TextoHistorico() const { return m_textoHistorico; }

    // Writes the panel into the line (the closing step).
    void Aplicar();
    // Events of the fields, run when the user leaves them.
    void SairCodigoConta();
    void SairValorConta();
    void SairValores();
    void SairTroco();
    void SairHistorico();

    // DESCRHISTCTB of a standard history (empty when there is none).
    static QString DescricaoHistorico(int codigo);

private:
    void preencher();
    void aplicarRegras();
    void calcularTotal();
    void regraDataTroco();
    void checarTitulo();
    void checarHistorico();
    void sugerirComplemento();
    bool ehFaturamento() const;
    bool origem() const { return FTipoChamada == 1; }
    TTransacao* FTransacao = nullptr;
    TListaCds* FListaCds = nullptr;
    TConta* FConta = nullptr;
    // The unified line a billing receipt's origin or computed line stands
    // for; its title's lines are built again when the dialog applies.
    std::shared_ptr<TConta> m_unificada;
    int FTipoChamada = 0;
    bool FTemTitulo = false;
    QString m_textoHistorico;
    int m_historicoInicial = 0;
    QString m_complementoInicial;
};
