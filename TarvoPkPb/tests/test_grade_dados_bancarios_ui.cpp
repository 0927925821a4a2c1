// The bank-data dialogs on screen: the rows are edited in the grid (never
// added), rows already answered are green, closing builds or saves what was
// typed and an incomplete row keeps the dialog open with its message.
#include "nTestes.h"
#include "nDPDadosBancariosCaixaConta_U.h"
#include "nDPDadosBancariosPessoaContaBanc_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "transacoes/TarvoMigracaoDovra.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAbstractItemModel>
#include <QAction>
#include <QBrush>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <memory>

namespace {

// Stores one cash account for the grid tests. Bank columns passed as {} make a row that still
// waits for its answer.
void ContaCaixaGrade(int codigo, const QVariant& banco, const QVariant& agencia, const QVariant& conta, const QVariant& digito)
{
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", QStringLiteral("Conta %1").arg(codigo)},
                                {"CODIGOBANCO", banco}, {"NUMEROAGENCIA", agencia}, {"NUMEROCONTA", conta},
                                {"DIGITOCONTA", digito}, {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
}

// Holds the data module in m_guarda and the dialog made for it in m_form. Tests reach the module
// through the form's DM().
class GradeDadosBancarios : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco Um"}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Escritório Dois"}});
    }
    void TearDown() override
    {
        // The form shows the module's data, so it is destroyed first and the module after it. Open
        // transactions are then rolled back before the cheque table is dropped.
        m_form.reset();
        m_guarda.reset();
        auto& con = nDMConexao();
        while (con.InTransaction()) con.RollBack();
        if (TabelaExisteBanco("CHEQUEEMITIDOBACKUP")) con.ExecuteDirect("drop table CHEQUEEMITIDOBACKUP");
        TnTesteBanco::TearDown();
    }
    // Creates the module by its class name, lets CriarForm choose the form and shows it. The
    // result is null when that form is not a TnFrmPowerParam, so tests assert on it.
    TnFrmPowerParam* Abrir(const QString& classe)
    {
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(classe));
        m_form.reset(CriarForm(m_guarda->get()));
        auto* f = qobject_cast<TnFrmPowerParam*>(m_form.get());
        if (f) f->show();
        return f;
    }
    // Types `texto` into a cell through its editor, left open.
    static void Digitar(QTableView* grade, int linha, const QString& coluna, const QString& texto)
    {
        // The column is found by its header text, so the tests do not depend on the column order.
        // An unknown header leaves c at -1 and fails the check below.
        QAbstractItemModel* m = grade->model();
        int c = -1;
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->headerData(i, Qt::Horizontal).toString() == coluna) c = i;
        ASSERT_GE(c, 0) << coluna.toStdString();
        const QModelIndex idx = m->index(linha, c);
        // Stops a test from typing into a column that the user could not edit.
        ASSERT_TRUE(m->flags(idx) & Qt::ItemIsEditable) << coluna.toStdString();
        grade->setCurrentIndex(idx);
        grade->edit(idx);
        // The open editor is the index widget of the cell. Its text is set without confirming it,
        // so the value reaches the data set later, when the current cell moves or the form saves
        // or closes.
        auto* editor = qobject_cast<QLineEdit*>(grade->indexWidget(idx));
        ASSERT_NE(editor, nullptr);
        editor->setText(texto);
    }
    // Looks at the text colour of the first column. A model that gives no colour means the row is
    // not answered yet.
    static bool Verde(QTableView* grade, int linha)
    {
        const QVariant cor = grade->model()->index(linha, 0).data(Qt::ForegroundRole);
        return cor.isValid() && cor.value<QBrush>().color() == QColor(0, 128, 0);
    }
    std::unique_ptr<TnDMGuard> m_guarda;
    std::unique_ptr<QDialog> m_form;
};

TEST_F(GradeDadosBancarios, EscritoriosDigitadosNaGradeFormamALista)
{
    ContaCaixaGrade(1, 1, 100, 5555, "7");
    ContaCaixaGrade(2, 1, 100, 6666, "1");
    TnFrmPowerParam* f = Abrir("TnDPDadosBancariosPessoaContaBanc");
    ASSERT_NE(f, nullptr);
    auto* dp = dynamic_cast<TnDPDadosBancariosPessoaContaBanc*>(f->DM());
    QTableView* grade = f->Grade();
    ASSERT_NE(grade, nullptr);
    ASSERT_EQ(grade->model()->rowCount(), 2);
    // The bank columns are not typed; the office is.
    EXPECT_FALSE(grade->model()->flags(grade->model()->index(0, 0)) & Qt::ItemIsEditable);
    // The bank data is complete, but without an office the row does not count as answered.
    EXPECT_FALSE(Verde(grade, 0));

    Digitar(grade, 0, "Escritório", "2");
    // Closing with a row left without office: the message, the dialog stays.
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Dlg().Mensagens.value(0),
              "Faltou informar os dados do escritorio para:\r\nBanco = 1\r\nAgência = 100\r\nConta/DV = 6666-1\r\n");
    // Closing failed because of row 1, yet it first took the value from the editor still open in
    // row 0.
    EXPECT_TRUE(Verde(grade, 0));   // the typed office was kept
    EXPECT_FALSE(Verde(grade, 1));
    EXPECT_FALSE(dp->FGravouCDS);

    // An office that does not exist is refused in the cell.
    Digitar(grade, 1, "Escritório", "9");
    // Moving to another cell commits the open editor, and this is when office 9 is refused.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    // Index 1, because the message of the failed closing is at index 0. value() gives an empty
    // text when there is no such message, so the comparison fails instead of reading out of range.
    EXPECT_EQ(Dlg().Mensagens.value(1), "9 não é um código de escritório válido");

    Digitar(grade, 1, "Escritório", "1");
    // Closing commits the office 1 still in the editor, which completes the last row and lets the
    // list be built.
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(dp->FGravouCDS);
    TnClientDataSet* lista = dp->nContaEscrit();
    ASSERT_EQ(lista->RecordCount(), 2);
    lista->First();
    EXPECT_EQ(lista->FieldByName("CodigoEscrit")->AsInteger(), 2);
    lista->Next();
    EXPECT_EQ(lista->FieldByName("CodigoEscrit")->AsInteger(), 1);
    // Rows are only changed: the grid never grew.
    EXPECT_EQ(dp->kbmMemTable()->RecordCount(), 2);
}

TEST_F(GradeDadosBancarios, DadosDaContaCaixaGravadosPeloBotaoOuAoFechar)
{
    // The cheques decide which accounts the dialog shows, so the table must exist and be filled
    // before Abrir. TearDown drops it.
    nDMConexao().ExecuteDirect("create table CHEQUEEMITIDOBACKUP (SEQCHEQUE INTEGER NOT NULL, CODIGOCAIXACONTA SMALLINT, "
                               "PRIMARY KEY (SEQCHEQUE))");
    ContaCaixaGrade(1, {}, {}, {}, {});
    ContaCaixaGrade(2, {}, {}, {}, {});
    Inserir("CHEQUEEMITIDOBACKUP", {{"SEQCHEQUE", 1}, {"CODIGOCAIXACONTA", 1}});
    Inserir("CHEQUEEMITIDOBACKUP", {{"SEQCHEQUE", 2}, {"CODIGOCAIXACONTA", 2}});
    TnFrmPowerParam* f = Abrir("TnDPDadosBancariosCaixaConta");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->AcaoGravar(), nullptr);
    EXPECT_EQ(f->AcaoGravar()->shortcut(), QKeySequence("Ctrl+S"));
    QTableView* grade = f->Grade();
    ASSERT_NE(grade, nullptr);
    ASSERT_EQ(grade->model()->rowCount(), 2);

    Digitar(grade, 0, "Banco", "1");
    Digitar(grade, 0, "Número Conta Bancária", "123");
    // The second Digitar moved the current cell and so committed bank 1. The bank alone turns the
    // row green, with the account number still in its editor.
    EXPECT_TRUE(Verde(grade, 0));
    f->AcaoGravar()->trigger();
    // Account 2 has no bank yet, so the save stops there, after account 1 was filled in.
    EXPECT_EQ(Dlg().Mensagens.value(0), "Faltou informar os dados bancários da conta caixa 2");
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(nDMConexao().Executar("select CODIGOBANCO from CAIXACONTA where CODIGOCAIXACONTA = 1").next());
    QSqlQuery q = nDMConexao().Executar("select CODIGOBANCO from CAIXACONTA where CODIGOCAIXACONTA = 1");
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());   // the failed save wrote nothing

    // Closing saves what was typed, the open cell included.
    Digitar(grade, 1, "Banco", "1");
    EXPECT_TRUE(f->close());
    // Sorted by account code, so the first row is account 1 and the second account 2; value(1) is
    // the bank and value(2) the account number.
    q = nDMConexao().Executar("select CODIGOCAIXACONTA, CODIGOBANCO, NUMEROCONTA from CAIXACONTA order by 1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toInt(), 1);
    // The number 123 typed before the failed save was kept by the dialog and is stored by the
    // closing.
    EXPECT_EQ(q.value(2).toLongLong(), 123);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toInt(), 1);
}

} // namespace
