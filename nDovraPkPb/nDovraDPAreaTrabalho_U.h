#pragma once
// The work area of the transactions module: a bar of buttons and a tab area
// in which other processes open, one tab per class, created by name with the
// owner suffix "DPAreaTrabalho" (so a caller asking for that instance gets
// the one living in the tab). It stores nothing.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <functional>
#include <vector>

inline const QString nDovraSufixoAreaTrabalho = QStringLiteral("DPAreaTrabalho");

class TnDovraDPAreaTrabalho : public TnDMPowerParam {
public:
    TnDovraDPAreaTrabalho();
    ~TnDovraDPAreaTrabalho() override;

    // One button of the bar.
    struct TBotao {
        QString Nome;
        QString Caption;
        int Imagem = -1;
        bool Visible = true;
        bool Enabled = true;
        std::function<void()> Acao;   // empty: the button does nothing
    };
    // One tab: "tab" + the class name less its first letter.
    struct TAba {
        QString Nome;
        QString Classe;
        QString Caption;
        TnDMPowerParam* Processo = nullptr;   // the named instance (CriarDM)
    };

    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }

    const std::vector<TBotao>& Botoes() const { return m_botoes; }
    TBotao* Botao(const QString& nome);
    // Runs a button's action as a click does: an abort ends it silently;
    // other errors are shown.
    void Clicar(const QString& nome);

    const std::vector<TAba>& Abas() const { return m_abas; }
    int AbaAtiva() const { return m_abaAtiva; }
    TAba* Aba(const QString& classe);

    // The office of the current selection must have a financial
    // configuration; raises ConfiguracaoNaoLocalizada otherwise.
    void ValidarConfiguracaoEscritorio();
    // Opens `classe` in its tab (see the header); returns the process.
    // Raises EAbort when the opening stops (a tab of that class open, a
    // transaction on screen whose changes were not saved) and when the
    // class is not registered ("Rotina ainda não disponível." shown).
    TnDMPowerParam* AbrirClasse(const QString& classe, const QString& caption = QString());
    // The operation buttons: a transaction of that type (1 receipt,
    // 2 payment, 3 movement) for the selection's office.
    void AbrirOperacao(int tipoOper);
    // A payment (tipoOper 2) or receipt (1) of the office's titles named in
    // `lista` ("office|header|title|" items, ';'-separated) for `data`, in the
    // transaction's tab: the office must have a financial configuration
    // (ConfiguracaoNaoLocalizada otherwise).
    void AbrirBaixaTitulos(int codigoEscrit, int tipoOper, const QDate& data, int codigoPessoaFin, const QString& lista);
    // Raises ConfiguracaoNaoLocalizada when the office has no financial
    // configuration.
    static void ValidarConfiguracao(int codigoEscrit);
    // The work area as the user sees it: the named instance, its form shown
    // (GanchoMostrarAreaTrabalho; headless none).
    static TnDovraDPAreaTrabalho& Mostrar();
    // actManutencaoTransacao: the transaction found by `origem` (the search
    // of transactions; its pCodigoEscrit, pCodigoAcerto, pFinalidadeAcerto
    // and pDataOper) opened for editing in the transaction's tab.
    void CriarDetalheTransacaoAutoEditar(TnDMPowerParam& origem);
    // Closes every tab (the modules of the named instances are freed).
    void FecharAbas();
    // The tab of a process whose form was closed (its "Fechar") goes with
    // the process, so that the next opening builds both anew.
    void FecharAba(const QString& classe);

    int TipoAcerto() const { return FTipoAcerto; }

    // The form's part: a tab was created, activated, renamed or all closed.
    std::function<void(TAba&)> OnAbaCriada;
    std::function<void(int)> OnAbaAtivada;
    std::function<void(int)> OnAbaFechada;
    std::function<void()> OnBotoesAlterados;

private:
    void criarBotoes();
    void aplicarEdicao();
    void ativar(int indice);
    TnDMPowerParam* abrirParametros(const QString& classe, const QString& caption, bool focoCombo);
    std::vector<TBotao> m_botoes;
    std::vector<TAba> m_abas;
    int m_abaAtiva = -1;
    int FTipoAcerto = 0;
};

// The form's part: the work area's form opened and shown
// (nDovraDPAreaTrabalho_ui.cpp).
inline const TnGancho<void(TnDovraDPAreaTrabalho& dp)> GanchoMostrarAreaTrabalho{"TnDovraDPAreaTrabalho", "Mostrar"};

// The form's part: the bar and the tab area (nDovraDPAreaTrabalho_ui.cpp).
inline const TnGancho<void(TnDovraDPAreaTrabalho& dp, TnFormProcesso* form)>
    GanchoFormAreaTrabalho{"TnDovraDPAreaTrabalho", "ConfigurarForm"};
