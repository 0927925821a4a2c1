#pragma once
// The transaction posting process: the user names the office, operation type
// and date (or the code of a stored transaction) and the process drives the
// transactions entity layer (TTransacao, TListaCds) to open, check, save,
// cancel and delete one receipt, payment or movement. It writes nothing by
// SQL of its own.
#include "registration/nDMPowerParam.h"
#include "transacoes/Transacao.h"
#include <QDate>
#include <functional>
#include <vector>

class TListaCds;

inline const QString nDovraSAlteracoesPendentes = QStringLiteral("Existem alterações pendentes. Deseja gravar as mesmas?");
inline const QString nDovraSRemoverTransacao = QStringLiteral("Deseja remover a transação ?");
inline const QString nDovraSRotinaIndisponivel = QStringLiteral("Rotina ainda não disponível.");
inline const QString nDovraSItemListaInvalido = QStringLiteral("Item inválido na lista de títulos a baixar: \"%1\".");

class TnDovraDPTransacao : public TnDMPowerParam {
public:
    TnDovraDPTransacao();
    ~TnDovraDPTransacao() override;

    // A toolbar button of the form; its state lives here so it can be read
    // without a form.
    struct TBotao {
        QString Nome;        // fixed name ("btnExcluir", ...)
        QString Caption;     // also the hint
        int Imagem = -1;
        QString Atalho;
        bool Enabled = false;
        bool Visible = true;
        // The dialog class it opens (empty: handled by the process).
        QString Classe;
        std::function<void()> Acao;
    };
    const std::vector<TBotao>& Botoes() const { return m_botoes; }
    TBotao* Botao(const QString& nome);
    // The form re-reads the buttons when the process changes them.
    std::function<void()> OnBotoesAlterados;

    // ---- hooks
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    void actGravarExecute() override;
    void AoFecharForm() override;

    // ---- operations
    // Asks to save pending changes: false when the user declines, true when
    // it saved or had nothing pending.
    bool FecharJanela();
    void Gravar();
    void Cancelar();
    void ExcluirTransacao();
    // Opens a transaction as the work area and the openers do: sets the
    // parameters and runs the process. True when it ran.
    bool AbrirTransacao(int codigoEscrit, int codigoAcerto, int tipoOper, const QDate& dataOper, int codigoPessoaFin,
                        const QString& listaTitulosBaixar);

    // The items of a list of titles to write off: "office|header|title|"
    // joined by ';'. An item whose office is not a number raises EnException
    // naming it.
    static QList<TListaBaixar> InterpretarListaTitulosBaixar(const QString& lista);

    TTransacao& Transacao() const { return *FTransacao; }
    // Header line and status panel as last written.
    const QString& Cabecalho() const { return m_cabecalho; }
    const QString& TextoStatus() const { return m_status; }
    int CodigoEscrit() const { return FCodigoEscrit; }
    int CodigoAcerto() const { return FCodigoAcerto; }
    int FinalidadeAcerto() const { return FFinalidadeAcerto; }
    QDate DataOper() const { return FDataOper; }
    const QString& ListaTitulosBaixar() const { return FListaTitulosBaixar; }
    // CdsAcerto: the office and code of the transaction shown.
    int AcertoEscrit() const { return m_cdsAcerto.first; }
    int AcertoCodigo() const { return m_cdsAcerto.second; }

private:
    void lerParametros();
    void prepararEntidade();
    void carregarCaches();
    void carregarTitulos();
    void escreverCabecalho();
    void iniciarLancamento();
    void aplicarBloqueio();
    void listarMensagens();
    void regraTransacaoPorTitulo();
    void aoMudarCodigo();
    void botoesAlterados();
    void abrirDialogo(const QString& classe);
    void criarBotoes();
    void atualizarForm();

    TTransacao* FTransacao = nullptr;
    TListaCds* FListaCds = nullptr;
    int FCodigoEscrit = 0;
    int FCodigoPessoa = 0;
    int FCodigoAcerto = 0;
    int FFinalidadeAcerto = 0;
    QDate FDataOper;
    int FGerarUmaTransacaoPorTitulo = 0;
    QString FListaTitulosBaixar;
    bool FModoAjusteHistoricos = false;
    std::pair<int, int> m_cdsAcerto{0, 0};
    QString m_cabecalho;
    QString m_status;
    std::vector<TBotao> m_botoes;
};

// The form's part: toolbar buttons and status panel (nDovraDPTransacao_ui.cpp).
void ConfigurarFormTransacao(TnDovraDPTransacao& dp, TnFormProcesso* form);
