// Opening balances: the grid of the chart, the posting rule of each row, and
// the cash entries of origin 9 a save inserts, changes or deletes.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteImplantarSaldo.h"
#include <tuple>
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QApplication>
#include <QBrush>
#include <QKeyEvent>
#include <QTableView>

namespace {

// The grid's row of an account and its column of a caption.
int LinhaImplantar(const TnClientDataSet& ds, int conta)
{
    for (int i = 0; i < ds.RecordCount(); ++i)
        if (ds.ValorNaLinha(i, ds.FieldByName("Codigo")->Index()).toInt() == conta) return i;
    return -1;
}

int ColunaImplantar(const QAbstractItemModel& m, const QString& titulo)
{
    for (int c = 0; c < m.columnCount(); ++c)
        if (m.headerData(c, Qt::Horizontal).toString() == titulo) return c;
    return -1;
}

TEST_F(TesteImplantarSaldo, GradeCinzaNasSinteticasETeclasDaNatureza)
{
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    QTableView* g = f->Grade();
    ASSERT_NE(g, nullptr);
    QAbstractItemModel* m = g->model();
    const auto fundo = [m](int linha) {
        const QVariant v = m->index(linha, 0).data(Qt::BackgroundRole);
        return v.isValid() && v.value<QBrush>().style() != Qt::NoBrush ? v.value<QBrush>().color() : QColor();
    };
    EXPECT_EQ(fundo(LinhaImplantar(G(), 1)), QColor(218, 218, 218));
    EXPECT_EQ(fundo(LinhaImplantar(G(), 101)), QColor());

    const int natureza = ColunaImplantar(*m, "Natureza Saldo");
    const int conta = ColunaImplantar(*m, "Conta");
    ASSERT_GE(natureza, 0);
    ASSERT_GE(conta, 0);
    const auto teclar = [&](int codigo, int coluna, int tecla, const QString& texto) {
        g->setCurrentIndex(m->index(LinhaImplantar(G(), codigo), coluna));
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(g, &e);
        Ir(codigo);
        return G().FieldByName("TipoMovimento")->IsNull() ? QVariant() : QVariant(G().FieldByName("TipoMovimento")->AsInteger());
    };
    // "Débito=1", "Crédito=-1" as the column lists them; Backspace 0; other
    // keys and other columns leave the nature alone.
    const struct { int conta, coluna, tecla; const char* texto; QVariant esperado; } casos[] = {
        {201, natureza, Qt::Key_D, "D", 1},     {201, natureza, Qt::Key_R, "r", -1}, {201, natureza, Qt::Key_D, "d", 1},
        {201, natureza, Qt::Key_R, "R", -1},    {201, natureza, Qt::Key_Backspace, "\b", 0},
        {101, natureza, Qt::Key_X, "x", 1},     {101, conta, Qt::Key_R, "r", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " " + std::to_string(c.conta));
        EXPECT_EQ(teclar(c.conta, c.coluna, c.tecla, QString::fromLatin1(c.texto)), c.esperado);
    }
    // The nature shows its name, never its code.
    for (const auto& [tecla, texto, nome] : {std::tuple{int(Qt::Key_D), "D", "Débito"}, std::tuple{int(Qt::Key_R), "R", "Crédito"}}) {
        teclar(201, natureza, tecla, QString::fromLatin1(texto));
        EXPECT_EQ(m->index(LinhaImplantar(G(), 201), natureza).data().toString(), QString::fromUtf8(nome));
    }
    teclar(201, natureza, Qt::Key_Backspace, QStringLiteral("\b"));
    Ir(201);
    EXPECT_EQ(G().FieldByName("TipoAlter")->AsInteger(), 0);   // no balance: nothing to save

    // "." on a row with a balance asks, then clears it back to the group's nature.
    Digitar(102, "80.00", -1);
    {
        TnDialogosScriptScope dlg;
        dlg->Responder(1);   // "Não"
        EXPECT_EQ(teclar(102, conta, Qt::Key_Period, "."), -1);
        EXPECT_EQ(G().FieldByName("SaldoIncial")->AsDecimal(), D("80.00"));
        dlg->Responder(0);   // "Sim"
        EXPECT_EQ(teclar(102, conta, Qt::Key_Period, "."), 1);
        EXPECT_TRUE(G().FieldByName("SaldoIncial")->IsNull());
        EXPECT_EQ(dlg->Perguntas, QStringList({"Deseja remover o saldo inicial?", "Deseja remover o saldo inicial?"}));
    }
    d.reset();
}

} // namespace
