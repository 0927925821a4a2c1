#pragma once
// The registration form generated from the field definitions of a
// registration (TnDMClientDataSet): one editor per field, in as many columns
// as the window allows, grouped by the fields' separators.
#include "core/nGlobal.h"
#include "ui/nFrmRegistroBase.h"
// The grid forms, for the callers that reach every registration form here.
#include "ui/nFrmGrid.h"
#include <QHash>
#include <QList>
#include <QSet>

class QGridLayout;
class QHBoxLayout;
class QJsonArray;
class QLabel;
class QScrollArea;
class QTabWidget;
class TnLayoutColunas;
class QRegularExpressionValidator;
class QValidator;
class QWidget;
class TnEditorCampo;

// The registration form: one editor per field, with its label and required
// mark, each as wide as its field. A field with a separator caption
// (Definicao.CaptionSeparador) starts a group: a group box, or a tab when
// the resource says "Separadores": "Abas" (the fields before the first
// separator stay above the tabs). The resource's "Blocos" place fields by
// hand above the rest: rows whose first labels line up, tables of fields with
// column headings, blocks side by side. The fields scroll when the window is too
// small for them, unless the form has detail grids: then the record is shown
// whole and the grids take the rest of the window.
class NFW_UI_EXPORT TnFrmCadastro : public TnFrmRegistroBase {
    Q_OBJECT
public:
    explicit TnFrmCadastro(TnDMClientDataSet* dm, QWidget* parent = nullptr);
    ~TnFrmCadastro() override;

    TnEditorCampo* Editor(const QString& campo) const;
    QLabel* Rotulo(const QString& campo) const;
    QWidget* ControleDoCampo(const QString& campo) override;
    // The layout holding the editor of a field (null when the form shows
    // none).
    TnLayoutColunas* LayoutDoCampo(const QString& campo) const;
    void AtualizarEstadosCampos() override;
    void GravarEditores() override;
    bool EditoresPendentes() const override;
    void FocarCampo(const QString& campo) override;
    void LimitarCaracteres(const QString& campo, const QString& aceitos) override;
    std::optional<QString> TextoEditor(const QString& campo) const override;
    void AcrescentarFiltroLookup(const QString& campo, const TnCondicao& filtro) override;
    TnCondicao FiltroLookup(const QString& campo) const override;

protected:
    void Construir(QWidget* corpo, QVBoxLayout* layout) override;
    void LerRegistro() override;
    void AdicionarControleExibicao(QLabel* rotulo, QWidget* controle) override;
    void AoNotificar(TnEventoDataSet e, TnField* campo) override;
    void AcomodarDetalhes() override;
    // Blocks side by side wider than the screen go one under the other;
    // the record shown whole above its detail grids scrolls when the screen
    // has no room for it and some rows of the grids.
    void AcomodarNaTela(const QSize& maximo) override;
    // Entering and leaving an editor reach the module (EntrarCampo,
    // SairCampo); a change of window or a popup does not count.
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void ConferirListas() override;
    void DescartarDigitado() override;

private:
    // Writes the editor's value to its field; false when the field refused it.
    bool aoAlterar(TnEditorCampo* editor);
    // The editor's text was refused: it stays, selected, with the focus.
    void recusar(TnEditorCampo* editor);
    // The editor whose typed text was last refused, and that text: leaving
    // it again at once asks no more (`pendente`), and showing the record
    // right after a refused save keeps it (`manter`).
    struct Recusa {
        TnEditorCampo* editor = nullptr;
        QString texto;
        bool pendente = false;
        bool manter = false;
    };
    Recusa m_recusa;
    // The editor the module last refused to let go of, and the field's value
    // then: the user was told, and leaving it again with that value goes on
    // without asking the module again (the record's checks still hold when
    // it is saved). Forgotten when another record is shown.
    struct SaidaRecusada {
        TnEditorCampo* editor = nullptr;
        QVariant valor;
    };
    SaidaRecusada m_saidaRecusada;
    void entrarEditor(TnEditorCampo* editor);
    void sairEditor(TnEditorCampo* editor);
    QHash<QObject*, TnEditorCampo*> m_porFoco;
    // Validators of LimitarCaracteres and the editors' own, by field.
    QHash<QString, QRegularExpressionValidator*> m_limites;
    QHash<QString, const QValidator*> m_validadoresProprios;
    // A group of fields: the widget that holds them (a group box, a tab's
    // page, or a plain widget for the fields before the first separator).
    struct Secao {
        QWidget* caixa = nullptr;
        TnLayoutColunas* layout = nullptr;
        QList<TnEditorCampo*> editores;
        int controles = 0;   // display controls of the module
        int aba = -1;   // index of its tab, -1 when not a tab
    };
    Secao& novaSecao(const QString& caption, const QString& nome);
    // The resource's blocks, built into `pilha` from the editors of
    // `editores` (those placed are taken out of it).
    void construirBlocos(const QJsonArray& blocos, QVBoxLayout* pilha, QHash<QString, TnEditorCampo*>& editores);
    // Wires an editor placed on the form (its label may be null).
    void registrarEditor(TnEditorCampo* e, QLabel* rotulo);
    // A place a block keeps for a display control of the module.
    struct Vaga {
        QGridLayout* grade = nullptr;
        int linha = 0;
        QHBoxLayout* fila = nullptr;
        QWidget* marca = nullptr;
        bool primeira = false;   // the label goes to the labels' column
        int secao = 0;
    };
    QHash<QString, Vaga> m_vagas;
    // The blocks' column and its rows of blocks set side by side.
    QVBoxLayout* m_colunasBlocos = nullptr;
    QList<QHBoxLayout*> m_blocosLadoALado;
    // Blocks set side by side that together are wider than `largura` go
    // one under the other.
    void empilharBlocos(int largura);
    // Width of a field's editor, from its kind and size.
    int larguraEditor(TnEditorCampo* e) const;
    QList<Secao> m_secoes;
    QScrollArea* m_scroll = nullptr;
    QTabWidget* m_abas = nullptr;
    QWidget* m_painel = nullptr;
    QList<TnEditorCampo*> m_editores;
    QHash<QString, TnEditorCampo*> m_porNome;
    // Editors typed in since the record was shown.
    QSet<TnEditorCampo*> m_digitados;
};
