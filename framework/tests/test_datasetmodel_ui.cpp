// The grid model reads cells from the dataset when asked and follows the
// dataset row by row: one edit changes one row, an insert or a delete moves
// rows, a new filter or range resets.
#include "nTestes.h"
#include "data/nClientDataSet.h"
#include "ui/nDataSetModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

namespace {

// A dataset in memory with CODIGO and NOME, rows added as given.
std::unique_ptr<TnClientDataSet> dataset(const QStringList& nomes, const QString& ordem = QString())
{
    // The caller owns the dataset. Models take a plain pointer to it, so a test declares the
    // dataset first and the model after it, which destroys them in the opposite order.
    auto ds = std::make_unique<TnClientDataSet>();
    ds->Name = QStringLiteral("cdsGrade");
    ds->AddField(QStringLiteral("CODIGO"), TnFieldType::Integer)->InKey = true;
    ds->AddField(QStringLiteral("NOME"), TnFieldType::String, 10);
    ds->CreateDataSet();
    int codigo = 0;
    for (const QString& n : nomes) {
        ds->Append();
        ds->FieldByName(QStringLiteral("CODIGO"))->SetValue(++codigo);
        ds->FieldByName(QStringLiteral("NOME"))->SetValue(n);
        ds->Post();
    }
    // Makes the added rows the starting state, so that ChangeCount later counts just what a test
    // changes.
    ds->MergeChangeLog();
    if (!ordem.isEmpty()) ds->SetIndexFieldNames(ordem);
    // The posts leave the cursor on a later row; tests start from the first one.
    ds->First();
    return ds;
}

// Reads the column through the model from top to bottom, so the result is what a grid would show
// and not what the dataset holds.
QStringList nomes(const TnDataSetModel& m)
{
    QStringList r;
    const int c = m.ColunaDoCampo(QStringLiteral("NOME"));
    for (int i = 0; i < m.rowCount(); ++i) r << m.Texto(i, c);
    return r;
}

// What the model signals, as "reset", "ins(r)", "rem(r)" and "dados(r)",
// checking that the row count moves with each signal.
struct Espiao {
    QStringList sinais;
    // -2 is neither a row nor the usual -1 for "no row", so it tells that no signal has come yet.
    int linhaAtual = -2;
    int antes = 0;

    // The lambdas keep the addresses of this object and of the model, so an Espiao must stay where
    // it was built while the model can still signal. Using the model as context ends the
    // connections with it.
    explicit Espiao(TnDataSetModel& m)
    {
        QObject::connect(&m, &QAbstractItemModel::modelReset, &m, [this] { sinais << QStringLiteral("reset"); });
        // The count is taken in the "about to" signal, while the model must still report the old
        // number. The matching "inserted" signal must then see exactly one row more, which catches
        // a model that changes its count too early or too late.
        QObject::connect(&m, &QAbstractItemModel::rowsAboutToBeInserted, &m, [this, &m] { antes = m.rowCount(); });
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, &m, [this, &m](const QModelIndex&, int a, int b) {
            EXPECT_EQ(a, b);
            EXPECT_EQ(m.rowCount(), antes + 1);
            sinais << QStringLiteral("ins(%1)").arg(a);
        });
        QObject::connect(&m, &QAbstractItemModel::rowsAboutToBeRemoved, &m, [this, &m] { antes = m.rowCount(); });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, &m, [this, &m](const QModelIndex&, int a, int b) {
            EXPECT_EQ(a, b);
            EXPECT_EQ(m.rowCount(), antes - 1);
            sinais << QStringLiteral("rem(%1)").arg(a);
        });
        // A change must cover one whole row, from column 0 to the last, because a calculated
        // column may change along with the edited one.
        QObject::connect(&m, &QAbstractItemModel::dataChanged, &m,
                         [this, &m](const QModelIndex& a, const QModelIndex& b) {
                             EXPECT_EQ(a.row(), b.row());
                             EXPECT_EQ(a.column(), 0);
                             EXPECT_EQ(b.column(), m.columnCount() - 1);
                             EXPECT_LT(b.row(), m.rowCount());
                             sinais << QStringLiteral("dados(%1)").arg(a.row());
                         });
        // Kept out of sinais, so that tests can compare the list of row signals exactly.
        QObject::connect(&m, &TnDataSetModel::LinhaAtualMudou, &m, [this](int l) { linhaAtual = l; });
    }
    // Hands over the signals gathered so far and empties the list, so each call covers just the
    // steps since the one before.
    QStringList tirar() { return std::exchange(sinais, {}); }
};

} // namespace

// The dataset tells which visible row an operation touched, before the state
// or scroll notification of the operation.
TEST(NotificacaoDeLinhas, CadaOperacaoDizSuaLinha)
{
    auto ds = dataset({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, QStringLiteral("NOME"));
    QStringList log;
    ds->AddObserver([&](TnEventoDataSet e, TnField*) {
        switch (e) {
        case TnEventoDataSet::Linha: log << QStringLiteral("Linha(%1)").arg(ds->LinhaNotificada()); break;
        case TnEventoDataSet::LinhaInserida: log << QStringLiteral("Inserida(%1)").arg(ds->LinhaNotificada()); break;
        case TnEventoDataSet::LinhaExcluida: log << QStringLiteral("Excluida(%1)").arg(ds->LinhaNotificada()); break;
        case TnEventoDataSet::Estado: log << QStringLiteral("Estado"); break;
        case TnEventoDataSet::Rolagem: log << QStringLiteral("Rolagem"); break;
        case TnEventoDataSet::Dados: log << QStringLiteral("Dados"); break;
        case TnEventoDataSet::Campo: break;
        }
        // The row number has meaning during the three row events alone; in the others it must read
        // -1, so that no observer picks up a stale row.
        if (e != TnEventoDataSet::Linha && e != TnEventoDataSet::LinhaInserida && e != TnEventoDataSet::LinhaExcluida) {
            EXPECT_EQ(ds->LinhaNotificada(), -1);
        }
    });
    TnField* nome = ds->FieldByName(QStringLiteral("NOME"));
    // Runs one operation and returns the events it raised. Clearing first throws away those of the
    // preparation, such as SetRecNo, Edit and SetValue.
    auto passo = [&](const std::function<void()>& f) {
        log.clear();
        f();
        return log;
    };
    using L = QStringList;

    // RecNo counts from 1 and the notified rows from 0, so record 2 is row 1. "CC" still sorts
    // between B and D, hence a single Linha.
    ds->SetRecNo(2); // C
    ds->Edit();
    nome->SetValue(QStringLiteral("CC"));
    EXPECT_EQ(passo([&] { ds->Post(); }), (L{"Linha(1)", "Estado"}));
    ds->First(); // B goes after D
    ds->Edit();
    nome->SetValue(QStringLiteral("E"));
    // The insert position is counted after the removal: without B the rows are CC and D, so E
    // enters at 2. The cursor goes with its record, to RecNo 3.
    EXPECT_EQ(passo([&] { ds->Post(); }), (L{"Excluida(0)", "Inserida(2)", "Estado"}));
    EXPECT_EQ(ds->RecNo(), 3);
    ds->Append();
    nome->SetValue(QStringLiteral("A"));
    // No Excluida comes first, because a record being inserted has no visible row in the dataset
    // until it is posted.
    EXPECT_EQ(passo([&] { ds->Post(); }), (L{"Inserida(0)", "Estado"}));
    ds->SetRecNo(3); // D
    ds->Edit();
    nome->SetValue(QStringLiteral("Z"));
    // The cancel also notifies the row, since observers may already have shown the pending "Z".
    EXPECT_EQ(passo([&] { ds->Cancel(); }), (L{"Linha(2)", "Estado"}));
    EXPECT_EQ(passo([&] { ds->Delete(); }), (L{"Excluida(2)", "Rolagem"}));
    // a row posted out of the range leaves the visible rows
    ds->SetRange({QStringLiteral("A")}, {QStringLiteral("D")});
    // The rows are A, CC and E by now, and E lies past the end of the range.
    ASSERT_EQ(ds->RecordCount(), 2); // A, CC
    ds->Last();
    ds->Edit();
    nome->SetValue(QStringLiteral("X"));
    EXPECT_EQ(passo([&] { ds->Post(); }), (L{"Excluida(1)", "Estado"}));
    // Dropping the range changes the set of rows as a whole, so it is told as Dados and not row by
    // row.
    EXPECT_EQ(passo([&] { ds->CancelRange(); }), (L{"Dados", "Rolagem"}));
    EXPECT_EQ(ds->RecordCount(), 3); // A, X, E
}

TEST(NotificacaoDeLinhas, ValorNaLinhaNaoMoveOCursor)
{
    auto ds = dataset({QStringLiteral("ANA"), QStringLiteral("BIA"), QStringLiteral("CAIO")});
    const int nome = ds->FieldIndex(QStringLiteral("NOME"));
    ds->SetRecNo(2);
    int rolagens = 0;
    // Hooked up after SetRecNo, so that this move is not counted.
    ds->AfterScroll = [&](TnClientDataSet&) { ++rolagens; };
    EXPECT_EQ(ds->ValorNaLinha(0, nome).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(ds->ValorNaLinha(2, nome).toString(), QStringLiteral("CAIO"));
    // With three rows the valid indexes are 0 to 2. Either side of them gives an invalid variant,
    // not an error.
    EXPECT_FALSE(ds->ValorNaLinha(3, nome).isValid());
    EXPECT_FALSE(ds->ValorNaLinha(-1, nome).isValid());
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("BETE"));
    EXPECT_EQ(ds->ValorNaLinha(1, nome).toString(), QStringLiteral("BETE")); // the edit in progress
    ds->Append(); // posts BETE; the new record is not a visible row yet
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_FALSE(ds->ValorNaLinha(3, nome).isValid());
    ds->Cancel();
    // Cancelling the insert returns the cursor to the record it was on before Append.
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(rolagens, 2); // Append and the Cancel of the insert, not the reads
    ds->Close();
    EXPECT_FALSE(ds->ValorNaLinha(0, nome).isValid());
}

TEST(ModeloDaGrade, UmaEdicaoAvisaSoASuaLinha)
{
    auto ds = dataset({QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"), QStringLiteral("N4"),
                       QStringLiteral("N5")});
    TnDataSetModel m(ds.get(), true);
    Espiao espiao(m);
    const int nome = m.ColunaDoCampo(QStringLiteral("NOME"));
    ds->SetRecNo(3);
    EXPECT_EQ(espiao.linhaAtual, 2);
    espiao.tirar();
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("NOVO"));
    // The pending value is visible before the post, because the model reads the dataset when asked
    // and keeps no copy.
    EXPECT_EQ(m.Texto(2, nome), QStringLiteral("NOVO"));
    ds->Post();
    const QStringList sinais = espiao.tirar();
    // How many signals an edit raises is left open, but there must be one: the loop below would
    // pass on an empty list.
    ASSERT_FALSE(sinais.isEmpty());
    for (const QString& s : sinais) EXPECT_EQ(s, QStringLiteral("dados(2)"));
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_EQ(nomes(m), (QStringList{"N1", "N2", "NOVO", "N4", "N5"}));
    EXPECT_EQ(m.data(m.index(2, nome), Qt::EditRole).toString(), QStringLiteral("NOVO"));

    // a cancelled edit shows the old value again, on that row only
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("OUTRO"));
    ds->Cancel();
    for (const QString& s : espiao.tirar()) EXPECT_EQ(s, QStringLiteral("dados(2)"));
    EXPECT_EQ(m.Texto(2, nome), QStringLiteral("NOVO"));
}

TEST(ModeloDaGrade, InsercaoExclusaoEOrdemMovemLinhas)
{
    auto ds = dataset({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, QStringLiteral("NOME"));
    TnDataSetModel m(ds.get(), true);
    Espiao espiao(m);
    const int nome = m.ColunaDoCampo(QStringLiteral("NOME"));
    using L = QStringList;

    // the record being inserted is a row of its own at the end
    ds->Append();
    // The model counts the pending record as row 3 although the dataset's own RecordCount leaves
    // it out until the post.
    EXPECT_EQ(espiao.tirar(), (L{"ins(3)"}));
    EXPECT_EQ(espiao.linhaAtual, 3);
    ASSERT_TRUE(m.setData(m.index(3, nome), QStringLiteral("A")));
    EXPECT_EQ(ds->State(), TnDataSetState::Insert);
    EXPECT_EQ(nomes(m), (L{"B", "C", "D", "A"}));
    espiao.tirar();
    ds->Post(); // takes its place in the order
    // The dataset reports one insertion at 0. The model has to turn it into two steps, taking away
    // the provisional last row and then adding the row at its sorted place.
    EXPECT_EQ(espiao.tirar(), (L{"rem(3)", "ins(0)"}));
    EXPECT_EQ(espiao.linhaAtual, 0);
    EXPECT_EQ(nomes(m), (L{"A", "B", "C", "D"}));

    ds->Append();
    ds->Cancel();
    EXPECT_EQ(espiao.tirar(), (L{"ins(4)", "rem(4)"}));
    EXPECT_EQ(m.rowCount(), 4);

    ds->SetRecNo(3); // C moves to the end
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("E"));
    espiao.tirar();
    ds->Post();
    // Once row 2 is removed, A, B and D hold 0 to 2, so the new end is 3.
    EXPECT_EQ(espiao.tirar(), (L{"rem(2)", "ins(3)"}));
    EXPECT_EQ(nomes(m), (L{"A", "B", "D", "E"}));
    EXPECT_EQ(espiao.linhaAtual, 3);

    ds->Delete();
    EXPECT_EQ(espiao.tirar(), (L{"rem(3)"}));
    EXPECT_EQ(nomes(m), (L{"A", "B", "D"}));
    // With the last row gone, the current row falls back to the new last one.
    EXPECT_EQ(espiao.linhaAtual, 2);
}

// Editing another row while a record is being inserted posts the insert and
// edits the row that was chosen, wherever the insert put it.
TEST(ModeloDaGrade, EditarOutraLinhaDuranteAInsercao)
{
    auto ds = dataset({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, QStringLiteral("NOME"));
    TnDataSetModel m(ds.get(), true);
    const int nome = m.ColunaDoCampo(QStringLiteral("NOME"));
    ds->SetRecNo(2); // the cursor stays on C while inserting
    ds->Append();
    ASSERT_TRUE(m.setData(m.index(3, nome), QStringLiteral("A")));
    // Row 1 is C when the call is made. Posting A puts it at row 0 and pushes C to row 2, so the
    // model must hold on to the record: reusing the number 1 after the post would edit B.
    ASSERT_TRUE(m.setData(m.index(1, nome), QStringLiteral("CC"))); // C
    EXPECT_EQ(ds->State(), TnDataSetState::Edit);
    ds->Post();
    EXPECT_EQ(nomes(m), (QStringList{"A", "B", "CC", "D"}));
    // One insertion and one change; the three starting rows were merged and do not count.
    EXPECT_EQ(ds->ChangeCount(), 2);
}

TEST(ModeloDaGrade, NovoFiltroOuIntervaloReiniciaMesmoComAsMesmasLinhas)
{
    auto ds = dataset({QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"), QStringLiteral("N4")},
                      QStringLiteral("CODIGO"));
    TnDataSetModel m(ds.get(), false);
    Espiao espiao(m);
    ds->SetRange({1}, {2});
    EXPECT_EQ(nomes(m), (QStringList{"N1", "N2"}));
    // Both ranges have two rows, so a model that compared row counts alone would go on showing N1
    // and N2.
    ds->SetRange({3}, {4}); // as many rows, other rows
    EXPECT_EQ(nomes(m), (QStringList{"N3", "N4"}));
    EXPECT_TRUE(espiao.tirar().contains(QStringLiteral("reset")));

    // changes made with controls disabled come as one reset
    ds->DisableControls();
    ds->CancelRange();
    ds->First();
    // Deletes N1, which leaves the cursor on N2; the edit that follows turns N2 into X.
    ds->Delete();
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("X"));
    ds->Post();
    // Nothing may be signalled while controls are disabled. EnableControls then makes up for a
    // range change, a delete and an edit with one reset.
    EXPECT_TRUE(espiao.tirar().isEmpty());
    ds->EnableControls();
    EXPECT_EQ(espiao.tirar(), (QStringList{"reset"}));
    EXPECT_EQ(nomes(m), (QStringList{"X", "N3", "N4"}));
}

namespace {

// The grid model, noting the rows whose text the view asked for.
class TnModeloContado : public TnDataSetModel {
public:
    using TnDataSetModel::TnDataSetModel;
    // Mutable because data() is const and still has to record the row.
    mutable QSet<int> linhas;
    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (papel == Qt::DisplayRole) linhas.insert(i.row());
        return TnDataSetModel::data(i, papel);
    }
};

} // namespace

TEST(GradeDoDataSet, UmaEdicaoRepintaSoASuaLinha)
{
    QStringList n;
    for (int i = 1; i <= 30; ++i) n << QStringLiteral("N%1").arg(i);
    auto ds = dataset(n);
    TnModeloContado m(ds.get(), true);
    TnGradeDataSet grade;
    grade.setModel(&m);
    grade.resize(400, 500);
    grade.show();
    QApplication::processEvents();
    // Guards the checks below: if nothing had been painted at the start, a later set of rows would
    // prove little.
    ASSERT_GT(m.linhas.size(), 10); // the rows shown were painted
    const int nome = m.ColunaDoCampo(QStringLiteral("NOME"));
    struct Caso {
        int linha;
        const char* valor;
        bool pelaGrade; // typed in the cell, else set on the dataset
    };
    // The three rows lie in the part first shown. The cursor moves between cases, for example from
    // row 2 to row 5, and the row it leaves must not be asked for either.
    for (const Caso& c : {Caso{2, "NOVO", false}, Caso{5, "OUTRO", true}, Caso{0, "PRIMEIRO", false}}) {
        m.linhas.clear();
        if (c.pelaGrade) {
            ASSERT_TRUE(m.setData(m.index(c.linha, nome), QString::fromLatin1(c.valor)));
        } else {
            ds->SetRecNo(c.linha + 1);
            ds->Edit();
            ds->FieldByName(QStringLiteral("NOME"))->SetValue(QString::fromLatin1(c.valor));
        }
        ds->Post();
        // Paint requests wait for the event loop; without this call the set would still be empty.
        QApplication::processEvents();
        EXPECT_EQ(m.linhas, QSet<int>{c.linha}) << c.valor;
        EXPECT_EQ(m.Texto(c.linha, nome), QString::fromLatin1(c.valor));
    }

    // An editor open in a row takes the value posted there from elsewhere.
    grade.edit(m.index(3, nome));
    // The view creates the editor as a child of its viewport, so it is looked up there.
    auto* editor = grade.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("N4"));
    ds->SetRecNo(4);
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("FORA"));
    ds->Post();
    // Checked without running the event loop, so the editor must take the value during the post
    // itself.
    EXPECT_EQ(editor->text(), QStringLiteral("FORA"));
}

namespace {

// The grid model, noting the text each painted cell showed.
class TnModeloPintado : public TnDataSetModel {
public:
    using TnDataSetModel::TnDataSetModel;
    // Keyed by row and column. A cell painted twice keeps its latest text.
    mutable QMap<QPair<int, int>, QString> pintadas;
    QVariant data(const QModelIndex& i, int papel) const override
    {
        const QVariant v = TnDataSetModel::data(i, papel);
        if (papel == Qt::DisplayRole) pintadas.insert({i.row(), i.column()}, v.toString());
        return v;
    }
};

} // namespace

// A posted or cancelled edit repaints the cells it set and those worked out
// from the row, each showing its new text, and leaves the other cells alone.
TEST(GradeDoDataSet, UmaEdicaoRepintaAsCelulasQueMudam)
{
    TnClientDataSet ds;
    ds.Name = QStringLiteral("cdsGrade");
    ds.AddField(QStringLiteral("CODIGO"), TnFieldType::Integer)->InKey = true;
    ds.AddField(QStringLiteral("NOME"), TnFieldType::String, 10);
    ds.AddField(QStringLiteral("CIDADE"), TnFieldType::String, 10);
    ds.AddField(QStringLiteral("TAMANHO"), TnFieldType::Integer)->Calculated = true;
    // TAMANHO depends on NOME alone, so a change of name must repaint two cells. It is set before
    // the rows are added, so each gets its value when it is made.
    ds.OnCalcFields = [](TnClientDataSet& d) {
        d.FieldByName(QStringLiteral("TAMANHO"))->SetValue(d.FieldByName(QStringLiteral("NOME"))->AsString().size());
    };
    ds.CreateDataSet();
    for (int i = 1; i <= 8; ++i) {
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGO"))->SetValue(i);
        ds.FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("N%1").arg(i));
        // CIDADE is not edited by any case, so its column must be missing from each result.
        ds.FieldByName(QStringLiteral("CIDADE"))->SetValue(QStringLiteral("RIO"));
        ds.Post();
    }
    ds.MergeChangeLog();
    TnModeloPintado m(&ds, true);
    TnGradeDataSet grade;
    grade.setModel(&m);
    grade.resize(600, 400);
    grade.show();
    QApplication::processEvents();
    const int codigo = m.ColunaDoCampo(QStringLiteral("CODIGO")), nome = m.ColunaDoCampo(QStringLiteral("NOME")),
              tamanho = m.ColunaDoCampo(QStringLiteral("TAMANHO"));
    // Row 4 holds "N5", two characters long: this proves that the first painting ran and that the
    // calculated field was filled.
    ASSERT_EQ(m.pintadas.value({4, tamanho}), QStringLiteral("2"));

    using Celulas = QMap<QPair<int, int>, QString>;
    struct Caso {
        const char* nome;
        std::function<void()> editar;
        Celulas esperadas;
    };
    // Leaves the edit open, so that each case decides whether to post or cancel it.
    auto editarNome = [&](int linha, const QString& valor) {
        ds.SetRecNo(linha + 1);
        ds.Edit();
        ds.FieldByName(QStringLiteral("NOME"))->SetValue(valor);
    };
    // The cases run in order on one dataset but each uses its own row (2, 5, 1, 3, 6), so no
    // expected map depends on an earlier case.
    const Caso casos[] = {
        {"posted", [&] { editarNome(2, QStringLiteral("NOVO")); ds.Post(); },
         {{{2, nome}, "NOVO"}, {{2, tamanho}, "4"}}},
        {"typed in the grid", [&] { ASSERT_TRUE(m.setData(m.index(5, nome), QStringLiteral("OUTRO"))); ds.Post(); },
         {{{5, nome}, "OUTRO"}, {{5, tamanho}, "5"}}},
        {"cancelled once shown", [&] {
             // The pending text is painted and then forgotten, so the map holds just what Cancel
             // repaints: the old name and its old length.
             editarNome(1, QStringLiteral("LONGO NOME"));
             QApplication::processEvents();
             m.pintadas.clear();
             ds.Cancel();
         },
         {{{1, nome}, "N2"}, {{1, tamanho}, "2"}}},
        {"two fields", [&] {
             editarNome(3, QStringLiteral("X"));
             // No index is set on this dataset, so changing CODIGO leaves the record at row 3.
             ds.FieldByName(QStringLiteral("CODIGO"))->SetValue(40);
             ds.Post();
         },
         {{{3, codigo}, "40"}, {{3, nome}, "X"}, {{3, tamanho}, "1"}}},
        {"set back before the post", [&] {
             editarNome(6, QStringLiteral("Y"));
             // The name ends up as it was posted before, yet both cells are expected: a cell that
             // was set is repainted even when its value comes back the same.
             ds.FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("N7"));
             ds.Post();
         },
         {{{6, nome}, "N7"}, {{6, tamanho}, "2"}}},
    };
    for (const Caso& c : casos) {
        m.pintadas.clear();
        c.editar();
        QApplication::processEvents();
        // Compares the whole map, so a cell left stale and a cell repainted without need both
        // fail.
        EXPECT_EQ(m.pintadas, c.esperadas) << c.nome;
    }
}
