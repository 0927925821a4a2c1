#pragma once
// The transaction posting process: the user names the office, operation type
// and date (or the code of a stored transaction) and the process drives the
// transactions entity layer (TTransacao, TListaCds) to open, check, save,
// cancel and delete one receipt, payment or movement. It writes nothing by
// SQL of its own.
#include "core/nAlteracoesPendentes.h"
#include "core/nGanchos.h"
#include "nDovraAjusteHistoricos.h"
#include "registration/nDMPowerParam.h"
#include "transacoes/Transacao.h"
#include <QDate>
#include <functional>
#include <memory>
#include <vector>

class TListaCds;
class TnClientDataSet;
struct TnImpressaoRelatorio;

// The grids of the page "Lançamentos" (FTipoChamada: the grid whose row the
// toolbar buttons act on).
enum TGradeTransacao : int { gtNenhuma = 0, gtOrigem = 1, gtDestino = 2, gtOrigemCalc = 3, gtOrigemUnif = 4 };
// Colour of the balance: black while both totals are 0, green at 0, red else.
enum class TCorSaldo { Preto, Verde, Vermelho };

inline const QString nDovraSAlteracoesPendentes = nMsgAlteracoesPendentes();
inline const QString nDovraSRemoverTransacao = QStringLiteral("Deseja remover a transação ?");
inline const QString nDovraSTransacaoGravada = QStringLiteral("Transação %1 gravada.");
inline const QString nDovraSRotinaIndisponivel = QStringLiteral("Rotina ainda não disponível.");
inline const QString nDovraSItemListaInvalido = QStringLiteral("Item inválido na lista de títulos a baixar: \"%1\".");
inline const QString nDovraSInformeConta = QStringLiteral("Informe a Conta!");
inline const QString nDovraSRemoverOrigem = QStringLiteral("Deseja remover a conta origem?");
inline const QString nDovraSRemoverDestino = QStringLiteral("Deseja remover a conta destino?");
inline const QString nDovraSRemoverOrigemCalc = QStringLiteral("Deseja remover a conta origem calculada?");
inline const QString nDovraSDetalhamentoPelosTitulos = QStringLiteral(
    "Para acessar o detalhamento, por favor abra a tela de títulos (Shift+Ctrl+T), selecione um dos registros e clique no "
    "botão \"Detalhamento\" (F6) ");

class TnDovraDPTransacao : public TnDMPowerParam, public InAjusteHistoricos {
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
    // A run opens (or reopens) the transaction on the screen; what it saves
    // on the way, and every "Gravar", says itself what it saved: a run that
    // saved nothing is not told so.
    bool SomenteConsulta() const override { return true; }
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

    // ---- side actions (nDovraDPTransacaoAcoes.cpp)
    // "Documentos Diversos": the documents of the transaction on screen
    // (held under code 0 for a new one), stored with the transaction.
    void Documentos();
    // The documents module while documents were opened (null otherwise).
    TnDataModule* DocumentosAbertos() const { return m_documentos; }
    // How the documents' form is shown (default: modal, 1000 x 700);
    // headless callers replace it.
    std::function<void(TnDataModule&)> OnMostrarDocumentos;
    // "Títulos Integração": the titles of an integration transaction.
    void TitulosIntegracao();
    // "Imprimir Recibo": the receipt of the stored transaction, by edition
    // and operation type, while the button is visible.
    void ImprimirRecibo();
    // How the receipt goes out (default: Qt's print dialog); tests replace it.
    std::function<void(TnImpressaoRelatorio&)> OnImprimirRecibo;
    // "Integração Contábil": the postings of the stored transaction, shown
    // by the accounting module (created once per transaction entity).
    void AbrirIntegracaoContabil();
    std::function<void(TnDataModule&)> OnMostrarContabilizacao;
    void RecriarContabilizacoes(const TnAjusteHistoricosReq& req) override;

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

    // ---- page "Lançamentos" (nDovraDPTransacaoLancamentos.cpp): the rules
    // of the grids, driven by the grids' events or by tests.
    TnClientDataSet* CdsOrigem() const { return m_cdsOrigem.get(); }
    TnClientDataSet* CdsOrigemUnif() const { return m_cdsOrigemUnif.get(); }
    TnClientDataSet* CdsOrigemCalc() const { return m_cdsOrigemCalc.get(); }
    TnClientDataSet* CdsDestino() const { return m_cdsDestino.get(); }
    TnClientDataSet* CdsRateioCentroCusto() const { return m_cdsRateio.get(); }
    TnClientDataSet* DataSetDaGrade(int grade) const;
    int GradeAtual() const { return FTipoChamada; }
    // A grid receives the focus: it becomes the current one.
    void EntrarGrade(int grade);
    // A grid loses the focus: a row being edited (not one being inserted)
    // is posted.
    void SairGrade(int grade);

    // What the totals line shows.
    struct TTotais {
        QString Origem = QStringLiteral("0,00");
        QString Destino = QStringLiteral("0,00");
        QString Saldo = QStringLiteral("0,00");
        TCorSaldo Cor = TCorSaldo::Preto;
        bool MostrarCalculadas = false;   // the computed grid holds rows
    };
    const TTotais& Totais() const { return m_totais; }
    void MostrarTotais();
    void AtualizarBotoesLinha();

    // The account typed in a grid's row is left (origins and destinations).
    void CdsOrigemCODIGOCONTADefIntExit();
    void CdsDestinoCODIGOCONTADefIntExit();
    void cdsOrigemUnifCODIGOCONTADefIntExit();
    // Text typed in an account cell: a code, "0" or blank (clears), a CPF/CNPJ
    // of a person's account, or a text to search for.
    void TextoContaDigitado(int grade, const QString& texto);
    // The account search of the cell's button chose `codigo` (0: cancelled).
    void ContaPesquisada(int grade, int codigo);
    // The value of a row is left; `avancar` for Tab, Enter or Down.
    void CdsOrigemVALORDefIntExit(bool avancar);
    void CdsDestinoVALORDefIntExit(bool avancar);
    // Posts the row, opens its detail, then the cost-centre check.
    void ConfirmarLinha(int grade);
    // Toolbar actions on the current row.
    void Detalhamento();
    void Cheques();
    void RateioCentroCusto();
    void Titulos();
    // After the title selection: the rows take the origins' values, and a
    // new receipt without destinations gets the cash account of its client's
    // contract as a suggested destination.
    void DepoisTitulos();
    // Keys the grids hand over; true when the key was consumed.
    bool TeclaDelete(int grade);
    // Insert, or Down on the last row: a new row after the one being typed
    // (kept as Enter on its value keeps it), while the grid may take one.
    void InserirLinha(int grade);
    void CtrlBaixoOrigem();
    void CtrlCimaDestino();
    // Cursor events of the datasets.
    void CdsOrigemAfterScroll();
    void CdsDestinoAfterScroll();
    void CdsOrigemCalcAfterScroll();
    void CdsOrigemAfterCancel();
    void CdsDestinoAfterCancel();
    // The quotation of a currency on the operation date (1 for currency 0);
    // raises MoedaSemCotacao naming the currency when there is none.
    Decimal ChecarCotacao(int codigoMoeda, const QString& nomeMoeda);
    // The form is activated: quotations read again, row buttons refreshed.
    void FormAtivado();
    // The field that last got the focus.
    int FocoGrade() const { return m_focoGrade; }
    const QString& FocoCampo() const { return m_focoCampo; }
    // The page asks its grids to focus a column / the totals changed.
    std::function<void(int grade, const QString& campo)> OnFocar;
    std::function<void()> OnTotaisAlterados;
    // The screen's grids commit a cell still being typed (before a save).
    std::function<void()> OnEncerrarEdicao;

private:
    void criarDataSets();
    void recarregarTela();
    void focar(int grade, const QString& campo);
    void sairConta(int grade);
    void aplicarConta(int grade, TConta& c, int codigo, const Decimal& cotacao);
    void depoisConta(int grade, TConta& c);
    void sairValor(int grade, bool avancar);
    void lerLinha(int grade);
    TConta* contaDaLinha(int grade) const;
    TConta& garantirConta(int grade);
    void removerLinha(int grade);
    void novaLinha(int grade);
    void copiarDadosTitulo();
    void checarCentroCusto(int codigoConta);
    void aplicarDataAlterada(const QDate& data);
    bool destinoPodeCrescer() const;
    bool chequesAbrem(const TConta& c) const;
    void lerLinhaAntesDeGravar();
    void cancelarEdicoes();
    void preencherLinha(int grade, const TConta& c);
    // Each open title of the list handed over becomes an origin line for its
    // open balance (while the title selection is not there to do it).
    void origensDaLista();
    int m_hashCancelado = 0;
    int FTipoChamada = gtNenhuma;
    int FOldCodigoContaOrigem = -1;
    int FOldCodigoContaDestino = -1;
    std::unique_ptr<TnClientDataSet> m_cdsOrigem, m_cdsOrigemUnif, m_cdsOrigemCalc, m_cdsDestino, m_cdsRateio;
    TTotais m_totais;
    int m_focoGrade = gtNenhuma;
    QString m_focoCampo;
    bool m_lendoLinha = false;

    void lerParametros();
    void prepararEntidade();
    void carregarCaches();
    void carregarTitulos();
    void escreverCabecalho();
    void iniciarLancamento(bool abrirTitulos);
    int m_gravada = 0;     // the code of the last transaction saved here
    int m_gravacoes = 0;   // saves so far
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
    // The documents module (CriarDMNovo) while documents were opened.
    TnDataModule* m_documentos = nullptr;
    TnAjusteHistoricosReq FAjusteHistoricosReq;
    int m_acertoIntegracao = -1;   // the transaction whose postings the module holds
    TnDataModule* m_integracao = nullptr;   // the accounting module this screen created
    bool ajustarHistoricos(class TnDMContabilizacaoDovra& dm);
    std::function<void(TTransacao&)> gravacaoDocumentos();
    void descartarDocumentos();
};

// The form's part: toolbar buttons and status panel (nDovraDPTransacao_ui.cpp).
inline const TnGancho<void(TnDovraDPTransacao& dp, TnFormProcesso* form)>
    GanchoFormTransacao{"TnDovraDPTransacao", "ConfigurarForm"};
