// The forms of the custom queries. The configurator: a page "Consulta" with
// the offered registrations by group (a double click takes one into the
// query), the fields of the query's registrations (checked: shown) and the
// filters, toolbar buttons to show the SQL, save the query and start a new
// one, and the preview on the page "Resultado". The query process: its
// rows on the page "Resultado".
#include "consulta/nConsultaPersonalizada.h"
#include "core/nDialogos.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Data roles on the tree items: entries of the registrations tree carry kUiOferta, entries of the
// fields tree carry kUiTabela and kUiColuna. Group and registration headings carry none of them,
// so the handlers tell a heading from an entry by isValid.
const int kUiOferta = Qt::UserRole;
const int kUiTabela = Qt::UserRole + 1;
const int kUiColuna = Qt::UserRole + 2;

// Passed to CriarGrade for both result grids, so a column is headed by its field's caption.
QString UiTitulo(const TnField& f) { return f.Caption(); }

// Runs `f`, showing what it raises; the form's messages are read again.
void UiSeguro(TnFormProcesso* form, const std::function<void()>& f)
{
    // The handlers run as Qt slots, and Qt does not support exceptions leaving a slot, so the
    // error is shown here. The messages are read again after a failure as well as after a success.
    try {
        f();
    } catch (const std::exception& e) {
        nMostrarErro(e);
    }
    if (form) form->AtualizarMensagens();
}

// The page keeps no copy of the query: its widgets are filled from m_dp.Def(), and edits go
// straight back into it. A refill runs downwards, LerOfertas to LerConsulta to LerFiltros, each
// calling the next, so a change needs only the highest step it affects. The constructor leaves the
// trees empty; RebuildNavBarConfigurador fills them later.
class TUiConfigurador : public QWidget {
public:
    TUiConfigurador(TnDPConfiguradorConsultaPersonalizada& dp, TnFormProcesso* form) : m_dp(dp), m_form(form)
    {
        // RebuildNavBarConfigurador finds the page by this name; change both together.
        setObjectName(QStringLiteral("pagConsulta"));
        auto* layout = new QVBoxLayout(this);
        auto* divisor = new QSplitter(Qt::Horizontal);
        m_cadastros = new QTreeWidget;
        m_cadastros->setObjectName(QStringLiteral("tvCadastros"));
        m_cadastros->setHeaderLabel(QStringLiteral("Cadastros (duplo clique inclui na consulta)"));
        m_campos = new QTreeWidget;
        m_campos->setObjectName(QStringLiteral("tvCampos"));
        m_campos->setHeaderLabel(QStringLiteral("Campos da consulta"));
        divisor->addWidget(m_cadastros);
        divisor->addWidget(m_campos);
        layout->addWidget(divisor, 3);

        auto* linha = new QHBoxLayout;
        linha->addWidget(new QLabel(QStringLiteral("Filtros")));
        linha->addStretch(1);
        auto* incluir = new QPushButton(QStringLiteral("Incluir Filtro"));
        incluir->setObjectName(QStringLiteral("btnIncluirFiltro"));
        auto* excluir = new QPushButton(QStringLiteral("Excluir Filtro"));
        excluir->setObjectName(QStringLiteral("btnExcluirFiltro"));
        linha->addWidget(incluir);
        linha->addWidget(excluir);
        layout->addLayout(linha);
        m_filtros = new QTableWidget(0, 3);
        m_filtros->setObjectName(QStringLiteral("tbFiltros"));
        m_filtros->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Operador"), QStringLiteral("Valor")});
        m_filtros->horizontalHeader()->setStretchLastSection(true);
        m_filtros->setSelectionBehavior(QAbstractItemView::SelectRows);
        layout->addWidget(m_filtros, 1);

        // When IncluirTabela raises, LerConsulta is skipped and the fields tree stays as it was.
        connect(m_cadastros, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
            if (!item || !item->data(0, kUiOferta).isValid()) return;
            UiSeguro(m_form, [&] {
                m_dp.IncluirTabela(item->data(0, kUiOferta).toInt());
                LerConsulta();
            });
        });
        // itemChanged also fires while LerConsulta fills the tree, hence the m_lendo test. Without
        // it, setting kUiColuna on a new item, which has no check state yet and so reads as
        // unchecked, would call MarcarCampo with false and drop a chosen field from the query
        // before its box could be ticked.
        connect(m_campos, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
            if (m_lendo || !item->data(0, kUiColuna).isValid()) return;
            MarcarCampo(item->data(0, kUiTabela).toInt(), item->data(0, kUiColuna).toString(),
                        item->checkState(0) == Qt::Checked);
        });
        // The filter takes the field selected in the tree, whether or not it is checked, so a
        // query can filter on a column it does not show. It starts with an empty value and is left
        // out of a run until one is typed.
        connect(incluir, &QPushButton::clicked, this, [this] {
            QTreeWidgetItem* item = m_campos->currentItem();
            if (!item || !item->data(0, kUiColuna).isValid()) {
                nShowMessage(QStringLiteral("Escolha o campo do filtro em \"Campos da consulta\"."));
                return;
            }
            m_dp.IncluirFiltro(item->data(0, kUiTabela).toInt(), item->data(0, kUiColuna).toString(),
                               TnOperadorFiltro::Igual, QString());
            LerFiltros();
        });
        connect(excluir, &QPushButton::clicked, this, [this] {
            // A row's number is its filter's position in Def().Filtros; currentRow is -1 when no
            // row is current.
            const int linha = m_filtros->currentRow();
            if (linha < 0 || linha >= m_dp.Def().Filtros.size()) return;
            // Removal moves the later filters up one position, so the rows are rebuilt: their
            // editors hold the old positions.
            m_dp.Def().Filtros.removeAt(linha);
            LerFiltros();
        });
    }

    // The offered registrations under their groups, in the order offered.
    void LerOfertas()
    {
        m_cadastros->clear();
        QHash<QString, QTreeWidgetItem*> grupos;
        const QList<TnTabelaConsulta>& ofertas = m_dp.Tabelas();
        for (int i = 0; i < ofertas.size(); ++i) {
            // A reference into the hash: a group's first use inserts a null pointer, which the
            // next line replaces with the new heading. Offers of groups A, B, A give two headings,
            // with offers 0 and 2 under A.
            QTreeWidgetItem*& grupo = grupos[ofertas[i].Grupo];
            if (!grupo) grupo = new QTreeWidgetItem(m_cadastros, {ofertas[i].Grupo});
            auto* item = new QTreeWidgetItem(grupo, {m_dp.CaptionOferta(i)});
            // The position in Tabelas() is what IncluirTabela expects, so this tree has to be
            // refilled whenever the offers change.
            item->setData(0, kUiOferta, i);
        }
        m_cadastros->expandAll();
        LerConsulta();
    }

    // The query's registrations with their offered fields, and its filters.
    void LerConsulta()
    {
        m_lendo = true;
        m_campos->clear();
        try {
            // The builder owns the list that Origens returns by reference, so it is kept in a
            // variable until the loop ends.
            const auto construtor = m_dp.CriarConstrutor();
            const QList<TnOrigemConsulta>& origens = construtor->Origens();
            for (int t = 0; t < origens.size(); ++t) {
                auto* pai = new QTreeWidgetItem(m_campos, {origens[t].Caption});
                for (const TnCampoConsulta& c : origens[t].Campos) {
                    auto* item = new QTreeWidgetItem(pai, {c.Caption});
                    item->setData(0, kUiTabela, t);
                    item->setData(0, kUiColuna, c.Coluna);
                    item->setCheckState(0, Escolhido(t, c.Coluna) ? Qt::Checked : Qt::Unchecked);
                }
            }
        } catch (const std::exception& e) {
            // If Origens raises, the tree stays empty but the method goes on: m_lendo must be
            // cleared, or later ticks would be ignored, and the filters are still listed.
            nMostrarErro(e);
        }
        m_campos->expandAll();
        m_lendo = false;
        // Comes last because TextoCampo takes the filters' captions from the tree just filled.
        LerFiltros();
    }

private:
    bool Escolhido(int tabela, const QString& coluna) const
    {
        for (const TnCampoEscolhido& c : m_dp.Def().Campos)
            if (c.Tabela == tabela && c.Coluna.compare(coluna, Qt::CaseInsensitive) == 0) return true;
        return false;
    }

    void MarcarCampo(int tabela, const QString& coluna, bool marcado)
    {
        QList<TnCampoEscolhido>& campos = m_dp.Def().Campos;
        if (marcado) {
            if (!Escolhido(tabela, coluna)) m_dp.IncluirCampo(tabela, coluna);
            return;
        }
        // The i-- makes the loop look again at the slot the next element moved into, so duplicates
        // go too. The index is signed: removing at 0 takes it to -1, and the loop's ++ brings it
        // back to 0.
        for (qsizetype i = 0; i < campos.size(); ++i)
            if (campos[i].Tabela == tabela && campos[i].Coluna.compare(coluna, Qt::CaseInsensitive) == 0)
                campos.removeAt(i--);
    }

    // Gives a filter's field as "registration - field", using the captions in the fields tree, or
    // the bare column name when the tree has no such entry.
    QString TextoCampo(int tabela, const QString& coluna) const
    {
        for (int i = 0; i < m_campos->topLevelItemCount(); ++i) {
            QTreeWidgetItem* pai = m_campos->topLevelItem(i);
            for (int j = 0; j < pai->childCount(); ++j) {
                QTreeWidgetItem* c = pai->child(j);
                if (c->data(0, kUiTabela).toInt() == tabela && c->data(0, kUiColuna).toString() == coluna)
                    return pai->text(0) + QStringLiteral(" - ") + c->text(0);
            }
        }
        return coluna;
    }

    // Rebuilds every row, replacing the editors of rows that already existed. The editors write to
    // the query without calling this, so typing a value does not destroy the box being typed in.
    void LerFiltros()
    {
        const QList<TnFiltroConsulta>& filtros = m_dp.Def().Filtros;
        m_filtros->setRowCount(int(filtros.size()));
        for (int i = 0; i < filtros.size(); ++i) {
            auto* campo = new QTableWidgetItem(TextoCampo(filtros[i].Tabela, filtros[i].Coluna));
            campo->setFlags(campo->flags() & ~Qt::ItemIsEditable);
            m_filtros->setItem(i, 0, campo);
            auto* operador = new QComboBox;
            for (TnOperadorFiltro op : {TnOperadorFiltro::Igual, TnOperadorFiltro::Diferente, TnOperadorFiltro::Maior,
                                        TnOperadorFiltro::MaiorIgual, TnOperadorFiltro::Menor,
                                        TnOperadorFiltro::MenorIgual, TnOperadorFiltro::Contem})
                operador->addItem(nTextoOperador(op), int(op));
            // Selected by the operator stored with the entry rather than by list position, and
            // before the connect below, so that filling the row does not write to the query.
            operador->setCurrentIndex(operador->findData(int(filtros[i].Operador)));
            // The handler keeps the row number, not a reference to the filter, since the list may
            // change; the bounds test covers an editor whose position no longer exists.
            connect(operador, &QComboBox::currentIndexChanged, this, [this, i, operador] {
                if (i < m_dp.Def().Filtros.size())
                    m_dp.Def().Filtros[i].Operador = TnOperadorFiltro(operador->currentData().toInt());
            });
            m_filtros->setCellWidget(i, 1, operador);
            auto* valor = new QLineEdit(filtros[i].Valor);
            connect(valor, &QLineEdit::textChanged, this, [this, i](const QString& t) {
                if (i < m_dp.Def().Filtros.size()) m_dp.Def().Filtros[i].Valor = t;
            });
            m_filtros->setCellWidget(i, 2, valor);
        }
    }

    TnDPConfiguradorConsultaPersonalizada& m_dp;
    TnFormProcesso* m_form;
    QTreeWidget* m_cadastros;
    QTreeWidget* m_campos;
    QTableWidget* m_filtros;
    bool m_lendo = false;
};

// Does nothing for a null form or one that is not a TnFrmPowerParam, whose pages and toolbar it
// needs.
void ConfigurarFormConfigurador(TnDPConfiguradorConsultaPersonalizada& dp, TnFormProcesso* form)
{
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Resultado");
    form->CriarGrade(dp.nClientDataSet, QStringLiteral("Resultado da consulta"), &UiTitulo, opcoes);
    auto* pagina = new TUiConfigurador(dp, form);
    // Index 1 makes it the second page; QTabWidget appends it when there are fewer pages. The tab
    // widget then owns it.
    if (QTabWidget* paginas = frm->Paginas()) paginas->insertTab(1, pagina, QStringLiteral("Consulta"));
    // The slots run after this function has returned, so they capture this pointer by value. With
    // frm as context object, the connections end when the form is destroyed.
    TnDPConfiguradorConsultaPersonalizada* p = &dp;
    QAction* sql = frm->ToolBar()->addAction(QStringLiteral("Mostrar SQL"));
    sql->setObjectName(QStringLiteral("actMostrarSQL"));
    QObject::connect(sql, &QAction::triggered, frm, [p, form] { UiSeguro(form, [p] { p->ActMostrarSQLExecute(); }); });
    QAction* gravar = frm->ToolBar()->addAction(QStringLiteral("Gravar Consulta"));
    gravar->setObjectName(QStringLiteral("actGravarConsulta"));
    QObject::connect(gravar, &QAction::triggered, frm, [p, form] {
        UiSeguro(form, [p] {
            // A cancelled name dialog returns 0 and shows no message. The name is read only after
            // saving, when NomeConsulta holds the one just given.
            if (p->GravarPerguntando() > 0)
                nShowMessage(QStringLiteral("Consulta \"%1\" gravada. Ela aparece no menu na próxima vez que o programa "
                                            "for aberto.")
                                 .arg(p->NomeConsulta()));
        });
    });
    QAction* nova = frm->ToolBar()->addAction(QStringLiteral("Nova Consulta"));
    nova->setObjectName(QStringLiteral("actNovaConsulta"));
    // NovaConsulta also clears the saved code, so the next save creates a new query instead of
    // overwriting the one that was open. The offers do not change, so refilling from LerConsulta
    // down is enough.
    QObject::connect(nova, &QAction::triggered, frm, [p, pagina] {
        p->NovaConsulta();
        pagina->LerConsulta();
    });
}

void RebuildNavBarConfigurador(TnDPConfiguradorConsultaPersonalizada& dp)
{
    TnFormProcesso* form = dp.Form();
    QWidget* w = form ? form->Widget() : nullptr;
    // TUiConfigurador declares no Q_OBJECT, so findChild looks for a plain QWidget by name and
    // dynamic_cast checks the class. Without a form, or before the page exists, the result is null
    // and nothing happens.
    if (auto* pagina = dynamic_cast<TUiConfigurador*>(w ? w->findChild<QWidget*>(QStringLiteral("pagConsulta")) : nullptr))
        pagina->LerOfertas();
}

void ConfigurarFormConsulta(TnDPConsultaPersonalizada& dp, TnFormProcesso* form)
{
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Resultado");
    form->CriarGrade(dp.nClientDataSet, QStringLiteral("Resultado da consulta"), &UiTitulo, opcoes);
}

// These objects are constructed during static initialisation and tie the functions above to the
// hooks declared in the header, so the process classes can reach the forms without naming a widget
// class.
const TnRegistroGancho g_ganchoFormConfiguradorConsulta(GanchoFormConfiguradorConsulta, &ConfigurarFormConfigurador);
const TnRegistroGancho g_ganchoNavBarConfiguradorConsulta(GanchoNavBarConfiguradorConsulta, &RebuildNavBarConfigurador);
const TnRegistroGancho g_ganchoFormConsultaPersonalizada(GanchoFormConsultaPersonalizada, &ConfigurarFormConsulta);

} // namespace
