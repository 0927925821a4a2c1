#pragma once
// Financial agenda ("Agenda Financeira"): a month calendar of the office's
// open titles. Each day cell carries the sums of the open balances of
// receivable and payable instalments due that day; choosing a day's sum
// lists its titles in the write-off grid (all marked), and the marked ones
// are handed to the transaction process of the work area on a date the user
// types. The agenda writes nothing itself.
//
// All the logic lives here; the form (nDovraFPAgendaFinanceira_ui.cpp)
// draws the cells, the caption and the grid from the state below and sends
// the user's acts to the public operations.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <QStringList>
#include <QtCore/qnamespace.h>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TnClientDataSet;

inline const QString nDovraSAgendaSemTitulos = QStringLiteral("Não existem títulos a seram baixados.");
inline const QString nDovraSAgendaSemSelecionados =
    QStringLiteral("Não existem títulos selecionados a seram baixados.");
inline const QString nDovraSAgendaDataInvalida = QStringLiteral("A data informada é inválida.");

class TnDovraDPAgendaFinanceira : public TnDMPowerParam {
public:
    // Cells on the form, columns of a week.
    static constexpr int kMaxCelulas = 42;
    static constexpr int kColunas = 7;
    // Cell colours.
    static inline const QString kCorDia = QStringLiteral("#FFFFD5");
    static inline const QString kCorHoje = QStringLiteral("#EDA85C");
    static inline const QString kCorForaDoMes = QStringLiteral("#FFE8B0");

    // One day cell: its date, column caption, colour and items (the day's
    // sums, receivables first).
    struct TCelula {
        bool Visivel = false;
        QDate Data;
        QString Caption;
        QString Cor = kCorDia;
        QStringList Itens;
        int ItemSelecionado = -1;
    };

    TnDovraDPAgendaFinanceira();
    ~TnDovraDPAgendaFinanceira() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    // The agenda works through its form.
    void Executar() override {}
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;
    static QString GetFormClass() { return QStringLiteral("TnDovraFPAgendaFinanceira"); }

    // ---- state
    QDate DataIni() const { return FDataIni; }
    QDate DataFin() const { return FDataFin; }
    QDate DataMesAtual() const { return FDataMesAtual; }
    QDate DataSelecionada() const { return FDataSelecionada; }
    QDate DataBaixa() const { return FDataBaixa; }
    int NumListView() const { return FNumListView; }
    int TotLinhas() const { return FTotLinhas; }
    int IdxListViewHoje() const { return FIdxListViewHoje; }
    int ListViewComFoco() const { return FListViewComFoco; }
    int TipoOperacao() const { return FTipoOPeracao; }
    const QString& TitulosBaixa() const { return FTitulosBaixa; }
    const std::vector<TCelula>& Celulas() const { return FCelulas; }
    // The period caption (lblInfoMes) and the due-date bar (pnlVencimento).
    const QString& InfoMes() const { return FInfoMes; }
    const QString& TextoVencimento() const { return FTextoVencimento; }
    // The write-off grid (Baixar, CodigoCabecalho, CodigoTitulo,
    // CodigoParcela, CodigoPessoaFin, NomePessoa, Conta, Descricao, Valor).
    TnClientDataSet* Baixar() const { return FCdsBaixar.get(); }
    Decimal TotalGrade() const;
    // Sets the displayed month (its first day is kept).
    void SetDataMesAtual(const QDate& data);

    // ---- calendar
    // FDataIni (the Sunday on or before the month's first day), the rows
    // and cells needed to show at least one day after the month's end, and
    // FDataFin (the day after the last cell).
    void DefinePeriodo();
    // The period, the sums of open balances per due date, and every cell.
    void CarregaCalendario();
    // Colour of an item: payable items (caption with "PAGAR") blue,
    // receivable items green; lighter while selected.
    static QString CorItem(const QString& caption, bool selecionado);

    // ---- the user's acts
    // A cell receives the focus: empties the grid, selects its day.
    void EntrarCelula(int indice);
    // A cell loses the focus: its item selection goes.
    void SairCelula(int indice);
    // An item of a cell is selected: its titles fill the grid, all marked.
    void SelecionarItem(int indice, int item);
    // Enter on the grid: toggles the mark of the current row.
    void AlternarMarca();
    // "Selecionar Todos" / "Desmarcar Todos".
    void MarcarTodos(bool marcar);
    // "Baixar Títulos" (F4): asks the date and hands the marked titles to
    // the transaction, then refreshes.
    void BaixarTitulos();
    // Navigation.
    void Anterior();
    void Proximo();
    void Atualizar();
    // The form is shown: today's month, focus on today's cell.
    void AoMostrar();
    // The form is activated again (back from the transaction): refresh.
    void AoAtivar() { Atualizar(); }
    // The timer: today's caption gets the current time.
    void AoTimer();
    // A key of the form (Qt::Key and modifiers); true when it is consumed
    // (the form then drops it).
    bool TeclaForm(int tecla, Qt::KeyboardModifiers modificadores);
    // Moves the focus to a cell (the form follows through OnFocarCelula).
    void FocarCelula(int indice);

    // ---- the form's part
    // The cells or captions changed: draw them again.
    std::function<void()> OnCalendario;
    // A cell is to get the focus.
    std::function<void(int)> OnFocarCelula;
    // The hand-over: the work area's form is to be shown and its
    // transaction button clicked; then the transaction's form shown.
    // Headless both are skipped (the transaction process configures itself
    // without a form).
    std::function<void(TnDMPowerParam& area)> OnMostrarAreaTrabalho;
    std::function<void(TnDMPowerParam& transacao)> OnMostrarTransacao;

private:
    void carregaResumo(std::map<QDate, Decimal>& rec, std::map<QDate, Decimal>& pag);
    void carregaTitulosDoDia();
    void exibirDadosGrid(int indice);
    void esvaziarGrade();
    void chamaTransacao();
    int celulaNoFoco() const;
    // The office: pCodigoEscrit, else the selection's.
    int escritorio();
    void avisarCalendario();
    void focar(int indice);
    QString legendaHoje() const;

    std::unique_ptr<TnClientDataSet> FCdsBaixar;
    std::vector<TCelula> FCelulas;
    QDate FDataBaixa;
    QDate FDataSelecionada;
    QDate FDataIni;
    QDate FDataFin;
    QDate FDataMesAtual;
    QString FTitulosBaixa;
    QString FInfoMes;
    QString FTextoVencimento;
    int FIdxListViewHoje = -1;
    int FListViewComFoco = 0;
    int FNumListView = kMaxCelulas;
    int FTotColunas = kColunas;
    int FTotLinhas = 6;
    int FTipoOPeracao = 1;
};

// The form's part (nDovraFPAgendaFinanceira_ui.cpp).
inline const TnGancho<void(TnDovraDPAgendaFinanceira& dp, TnFormProcesso* form)>
    GanchoFormAgendaFinanceira{"TnDovraDPAgendaFinanceira", "ConfigurarForm"};
