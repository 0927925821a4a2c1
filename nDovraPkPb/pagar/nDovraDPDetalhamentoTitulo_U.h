#pragma once
// The instalment dialog of a document: the instalments of the shared title
// list's header shown in a grid (due date and value editable), an edited
// value spread over the later rows, and the closing check that writes the
// instalments into the list and confirms it ("Corrigir" keeps the dialog
// open, "Cancelar" closes it unconfirmed). Rows are neither added nor
// deleted by the user.
#include "registration/nDMPowerParam.h"
#include "transacoes/ParcelasTitulo.h"
#include <memory>

class TnClientDataSet;
class TnListaTitulos;

// Said by each generation instead of "nothing changed": the instalments are
// stored once the dialog closes.
inline const QString nDovraSParcelasGravadasAoFechar =
    QStringLiteral("Parcelas geradas: confira vencimentos e valores; elas são gravadas ao fechar esta janela.");

class TnDovraDPDetalhamentoTitulo : public TnDMPowerParam {
public:
    TnDovraDPDetalhamentoTitulo();
    ~TnDovraDPDetalhamentoTitulo() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    void AoFecharForm() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // The closing check (also for a caller that closes at once, "A Vista"):
    // true when the dialog may close.
    bool Fechar();
    TnClientDataSet* CdsParcela = nullptr;
    TnListaTitulos* FListaTitulos = nullptr;

private:
    void preencher();
    // Due dates (and values, unless an edited value is being spread) of the
    // grid into the rules.
    void lerGrade(bool valores);
    void atualizarValores();
    std::unique_ptr<TnClientDataSet> m_cds;
    std::unique_ptr<TnParcelasTitulo> m_regras;
    bool m_gerando = false;
    bool m_recalcular = false;
};
