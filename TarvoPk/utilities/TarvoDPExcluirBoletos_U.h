#pragma once
// Deleting boletos: the open receivables of an office that carry a boleto,
// chosen by document or by a range of invoice numbers, are listed; the user
// marks those whose boleto goes and saves. Saving clears the our-number and
// the bar code of each marked receivable and, when it was protocolled,
// detaches it from its protocol item and cancels that item. The receivable
// itself stays. One save is one transaction, and clears only boletos still
// as they were listed.
#include "registration/nDMPowerParam.h"
#include "data/nLinhaLida.h"
#include <QHash>
#include <QPair>
#include <functional>
#include <memory>

class TnClientDataSet;

class TTarvoDPExcluirBoletos : public TnDMPowerParam {
public:
    TTarvoDPExcluirBoletos();
    ~TTarvoDPExcluirBoletos() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    // Lists the receivables (writes nothing).
    void Executar() override;
    bool SomenteConsulta() const override { return true; }
    // Clears the boletos of the marked rows and says how many. A marked
    // boleto that is no longer as listed (deleted, issued again, re-printed,
    // settled) refuses the whole save (EnRegistroAlterado naming it).
    void actGravarExecute() override;
    static QString MsgExcluidos() { return QStringLiteral("%1 boleto(s) excluído(s)."); }
    static QString MsgNenhumMarcado() { return QStringLiteral("Nenhum boleto marcado para exclusão."); }
    // Unmarks every row.
    void actCancelarExecute();

    TnClientDataSet* nClientDataSet() const { return m_grade.get(); }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // Enter or a double click: toggles the current row (a protocolled
    // receivable asks first).
    void MudarFlagExclusaoRegistroGrid();
    // "Inverter Seleção".
    void MudarFlagExclusaoRegistroGridTodas();
    // "Marcar todas para Sim" (1) / "Marcar todas para Não" (0).
    void SetarFlagExcluir(int flag);
    // Save and cancel are offered exactly while a row is marked.
    bool TemAlteracao() const { return m_temAlteracao; }
    // The row (0-based) is marked: drawn green.
    bool Marcada(int linha) const;
    std::function<void()> OnEstadoAlterado;

    // "pFiltrar": by document (1) or by invoice numbers (2).
    void AplicarFiltrar();

private:
    void carregarParametros();
    void carregarDadosGrid();
    bool validarTemProtocoloPodeExcluir();
    void alternar();
    void atualizarGravar();
    std::unique_ptr<TnClientDataSet> m_grade;
    // Each listed receivable's boleto as it was read, by office and document.
    QHash<QPair<int, QString>, TnLinhaLida> m_lidas;
    int FNumeroNSInicial = -1;
    int FNumeroNSFinal = -1;
    int FFiltrar = 1;
    int FCodigoEscrit = 0;
    int FCodigoCaixaConta = -1;
    QString FNumeroDcto;
    QString FSerieNS;
    bool m_temAlteracao = false;
};
