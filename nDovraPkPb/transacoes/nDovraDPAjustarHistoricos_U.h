#pragma once
// Maintenance of the accounting of stored transactions ("Ajustar Históricos
// de Transações"): lists the office's transactions that have accounting
// entries; for each one adjusted, step 1 generates its entries anew and,
// when that succeeded, step 2 gives every entry the complement of the one
// that begins with "Recebimento ref. parc". Each row is adjusted in its own
// office, headless, one step at a time; the rows whose two steps succeeded
// leave the list, and the message tree lists what failed and what succeeded.
// Offered only with "habilitar_ajuste_historicos.txt" in the program's
// folder (not the working directory).
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <functional>
#include <memory>

class TnClientDataSet;

inline const QString nDovraArquivoAjusteHistoricos = QStringLiteral("habilitar_ajuste_historicos.txt");
inline const QString nDovraSInformeParametroAjuste =
    QStringLiteral("Informe pelo menos um dos seguintes parâmetros: Data Inicial, Data Final ou Transação");
inline const QString nDovraSDescartarAjuste =
    QStringLiteral("Tem certeza que deseja descartar a manutenção nas transações selecionadas?");
inline const QString nDovraTextoComplementoAjuste = QStringLiteral("Recebimento ref. parc");

// One step of the adjustment of one transaction.
struct TnPassoAjusteHistorico {
    int CodigoEscrit = 0;
    int CodigoAcerto = 0;
    QDate Data;
    bool RefazerContabilizacao = false;   // step 1
    bool AjustarComplementos = false;     // step 2
    QString TextoComplemento;             // step 2: the complement looked for
};

class TnDovraDPAjustarHistoricos : public TnDMPowerParam {
public:
    TnDovraDPAjustarHistoricos();
    ~TnDovraDPAjustarHistoricos() override;

    void DataModuleCreate() override;
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet* Grade() const { return m_cds.get(); }
    // "Ajustar todas as transações da lista" (Ctrl+Alt+I).
    void AjustarTodas();
    // "Ajustar somente transações selecionadas" (Ctrl+Alt+E): the rows
    // (1-based) selected in the grid.
    void AjustarSelecionadas(const QList<int>& linhas);
    // "Descartar Transações" (Ctrl+Del): the selected rows leave the list
    // after the question answered "Sim"; nothing is written.
    void Descartar(const QList<int>& linhas);

    // The folder the marker is looked for in (empty: the executable's).
    static void SetPastaPrograma(const QString& pasta);
    // Performs one step; raises on failure. By default the transaction
    // process ("TnDovraDPTransacao", an instance of its own) adjusts the
    // transaction through InAjusteHistoricos, in the row's office and in a
    // database transaction of the step. Returns the previous one.
    using TnExecutarPassoAjuste = std::function<void(const TnPassoAjusteHistorico&)>;
    static TnExecutarPassoAjuste SetExecutarPasso(TnExecutarPassoAjuste f);

private:
    void ajustar(const QList<int>& codigosNaOrdem);
    std::unique_ptr<TnClientDataSet> m_cds;
    QList<int> FListaTransacoesAjustadas;
    QStringList FListaSucessoRefazerContab, FListaErrosRefazerContab, FListaSucessoAjustarHist, FListaErrosAjustarHist;
};

inline const TnGancho<void(TnDovraDPAjustarHistoricos& dp, TnFormProcesso* form)>
    GanchoFormAjustarHistoricos{"TnDovraDPAjustarHistoricos", "ConfigurarForm"};
