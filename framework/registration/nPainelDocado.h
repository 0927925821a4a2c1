#pragma once
// Panels docked into a registration's form, beside or below the record: a
// grid over a dataset, a list of lines (optionally with check boxes), totals
// and texts, and the panel's own actions. What a panel holds is declared in
// the form resource ("Paineis"); what it shows is state of the registration
// (TnPainelDocado), which the form reads whenever the registration calls
// TnDMClientDataSet::AtualizarPainel. Headless the state is all there is, so
// tests read it back without widgets.
#include "core/nGlobal.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TnClientDataSet;

// Kinds of the items of a panel.
enum class TnTipoItemPainel {
    Grade,   // a grid over a dataset the registration gives (SetDataSet)
    Lista,   // lines of text, with check boxes when "Marcavel"
    Total,   // a caption and a read-only value
    Texto    // a line of text
};

struct NFW_EXPORT TnItemPainelDef {
    QString Nome;
    TnTipoItemPainel Tipo = TnTipoItemPainel::Texto;
    QString Caption;
    int Altura = 0;             // pixels; 0 = what the layout gives
    bool SomenteLeitura = true; // Grade: false lets the user insert, edit and delete rows
    bool Marcavel = false;      // Lista: lines carry check boxes
    bool Negrito = false;       // Texto
    QString Alinhamento;        // Texto: "Esquerda" (default), "Centro", "Direita"
};

struct NFW_EXPORT TnAcaoPainelDef {
    QString Nome, Caption, Hint, ShortCut;
};

struct NFW_EXPORT TnPainelDef {
    QString Nome;
    QString Caption;           // header line above the items (none when empty)
    QString Posicao;           // "Inferior" (below the record) or "Direita" (beside it)
    int Proporcao = 50;        // share of the form's height (Inferior) or width (Direita), per cent
    bool Visivel = true;       // shown when the form opens
    QList<TnItemPainelDef> Itens;
    QList<TnAcaoPainelDef> Acoes;
};

// What a docked panel shows now, and what the user's actions on it run.
class NFW_EXPORT TnPainelDocado {
public:
    struct Item {
        TnItemPainelDef Def;
        bool Visivel = true;
        bool Habilitado = true;
        QString Texto;                  // Total, Texto
        bool Destaque = false;          // Total, Texto: shown in red
        TnClientDataSet* DataSet = nullptr; // Grade
        QStringList Linhas;             // Lista
        // Lista: a box ticked (true) or unticked by the user; the line is the
        // row of Linhas. Answers whether the box stays as the user left it.
        std::function<bool(int linha, bool marcado)> AoMarcar;
        // Lista: a line activated (double click, Ctrl+Enter); Grade: a row.
        std::function<void(int linha)> AoAtivar;
    };
    struct Acao {
        TnAcaoPainelDef Def;
        bool Habilitada = true;
        std::function<void()> Handler;
    };

    explicit TnPainelDocado(const TnPainelDef& def);

    const TnPainelDef& Def() const { return m_def; }
    bool Visivel() const { return m_visivel; }
    void SetVisivel(bool v) { m_visivel = v; }

    // The declared item or action of that name (letter case ignored); raises
    // EnException naming the panel when it is not declared.
    Item& ItemPorNome(const QString& nome);
    const Item& ItemPorNome(const QString& nome) const;
    Acao& AcaoPorNome(const QString& nome);
    const QList<Item>& Itens() const { return m_itens; }
    const QList<Acao>& Acoes() const { return m_acoes; }

    // Shortcuts for the usual changes.
    void SetTexto(const QString& item, const QString& texto, bool destaque = false);
    QString Texto(const QString& item) const { return ItemPorNome(item).Texto; }
    void SetDataSet(const QString& item, TnClientDataSet* ds) { ItemPorNome(item).DataSet = ds; }
    void SetItemVisivel(const QString& item, bool v) { ItemPorNome(item).Visivel = v; }
    void SetLinhas(const QString& item, const QStringList& linhas, bool habilitada);
    void SetAcao(const QString& acao, std::function<void()> handler) { AcaoPorNome(acao).Handler = std::move(handler); }
    // Runs the action as its button or short cut does (nothing while the
    // panel is hidden or the action disabled).
    void ExecutarAcao(const QString& acao);

private:
    TnPainelDef m_def;
    bool m_visivel = true;
    QList<Item> m_itens;
    QList<Acao> m_acoes;
};
