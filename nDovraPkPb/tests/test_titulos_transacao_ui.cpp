// Title selection of a transaction: the filters of the parameters (values,
// never text), marking and unmarking with their counters, the lines of a
// plain title (less its earlier settlements), the stored lines given back,
// the unattended marking of the titles a caller names, and a billing title
// the line builder refuses.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteTitulosTransacao.h"
#include "ui/nGanchosGrade.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAbstractItemView>
#include <QAction>
#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QTableView>
#include <QTreeWidget>

namespace {

// A cell's brush of one role as a colour; invalid when the grid keeps its own.
QColor CorDaCelulaTitulo(const QModelIndex& i, int papel)
{
    const QVariant v = i.data(papel);
    if (!v.isValid() || v.value<QBrush>().style() == Qt::NoBrush) return QColor();
    return v.value<QBrush>().color();
}

TEST_F(TesteTitulosTransacao, FormularioComBotoesETotais)
{
    Transacao(2);
    m_dp = CriarDMNovoComo<TnDovraDPTransacaoTitulo>(QStringLiteral("TnDovraDPTransacaoTitulo"));
    ASSERT_NE(m_dp, nullptr);
    m_guarda = std::make_unique<TnDMGuard>(m_dp);
    m_dp->Param("pDataOperacao").SetAsDate(QDate(2024, 3, 12));
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(d->windowTitle(), "Contas a Pagar");
    auto* detalhe = f->findChild<QAction*>(QStringLiteral("btnDetalhamento"));
    ASSERT_NE(detalhe, nullptr);
    EXPECT_EQ(detalhe->shortcut(), QKeySequence(QStringLiteral("F6")));
    EXPECT_FALSE(detalhe->isEnabled());
    ASSERT_NE(f->RodapeGrade(), nullptr);
    Posicionar("12", "1");
    m_dp->SelecionarTitulo();
    EXPECT_TRUE(detalhe->isEnabled());
    EXPECT_EQ(f->RodapeGrade()->text(), "Valor Total Títulos R$ 80,00    Quantidade Títulos 1");
    d.reset();
}

// The grid shows captions, not column names, each whole, and the values as
// the user reads them (money, dates, names of codes); the marking's
// bookkeeping columns are not shown. A run says what it listed, never that it
// changed no row.
TEST_F(TesteTitulosTransacao, GradeComTitulosLegiveisEExecutarDizOQueListou)
{
    Transacao(2);
    m_dp = CriarDMNovoComo<TnDovraDPTransacaoTitulo>(QStringLiteral("TnDovraDPTransacaoTitulo"));
    ASSERT_NE(m_dp, nullptr);
    m_guarda = std::make_unique<TnDMGuard>(m_dp);
    m_dp->Param("pDataOperacao").SetAsDate(QDate(2024, 3, 12));
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    d->resize(1000, 700);
    d->show();
    QTableView* grade = f->Grade();
    ASSERT_NE(grade, nullptr);
    QAbstractItemModel* m = grade->model();
    QMap<QString, int> colunas;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString titulo = m->headerData(c, Qt::Horizontal).toString();
        colunas.insert(titulo, c);
        // the whole caption fits its column
        EXPECT_GE(grade->columnWidth(c), grade->horizontalHeader()->sectionSizeHint(c) - 1) << titulo.toStdString();
    }
    for (const char* oculto : {"HASHCODE", "NAODB", "CONTACALC", "ORIGEM", "CODIGOESCRIT", "CODIGOCABECALHO", "SELECIONAR"})
        EXPECT_FALSE(colunas.contains(QString::fromLatin1(oculto))) << oculto;
    for (const char* titulo : {"Selecionado", "Título", "Cliente/Fornecedor", "Vencimento", "Valor", "Saldo", "Situação"})
        ASSERT_TRUE(colunas.contains(QString::fromUtf8(titulo))) << titulo;
    int linha = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, colunas.value(QStringLiteral("Saldo"))).data().toString() == QStringLiteral("50,00")
            && m->index(r, colunas.value(QStringLiteral("Situação"))).data().toString() == QStringLiteral("Parcial"))
            linha = r;
    ASSERT_GE(linha, 0) << "the partly settled title 10/2";
    const auto celula = [&](const char* titulo) { return m->index(linha, colunas.value(QString::fromUtf8(titulo))).data().toString(); };
    EXPECT_EQ(celula("Vencimento"), QStringLiteral("05/04/2024"));
    EXPECT_EQ(celula("Valor"), QStringLiteral("100,00"));
    EXPECT_EQ(celula("Selecionado"), QStringLiteral("Não"));

    const auto mensagens = [f] {
        QStringList r;
        for (int i = 0; i < f->ArvoreMensagens()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = f->ArvoreMensagens()->topLevelItem(i);
            r << it->text(0);
            for (int j = 0; j < it->childCount(); ++j) r << it->child(j)->text(0);
        }
        return r.join(u'\n');
    };
    ASSERT_TRUE(f->Executar());
    EXPECT_TRUE(mensagens().contains(QStringLiteral("4 títulos em aberto listados, saldo R$ 280,00."))) << mensagens().toStdString();
    m_dp->Param("pTitulo").SetAsString(QStringLiteral("99"));
    f->AtualizarParametros();
    ASSERT_TRUE(f->Executar());
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Nenhum título em aberto atende aos filtros informados.")))
        << mensagens().toStdString();
    EXPECT_FALSE(mensagens().contains(QStringLiteral("Nenhum registro alterado."))) << mensagens().toStdString();
    d.reset();
}

TEST_F(TesteTitulosTransacao, GradeColoreCadaCelulaPelaSuaLinha)
{
    Transacao(2);
    m_dp = CriarDMNovoComo<TnDovraDPTransacaoTitulo>(QStringLiteral("TnDovraDPTransacaoTitulo"));
    ASSERT_NE(m_dp, nullptr);
    m_guarda = std::make_unique<TnDMGuard>(m_dp);
    m_dp->Param("pDataOperacao").SetAsDate(QDate(2024, 3, 12));
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* grade = d->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    const TListaCds& l = TListaCds::GetInstance();
    Posicionar("11", "1");
    m_dp->SelecionarTitulo();
    // An open title with extras (fine, interest...) to add.
    Posicionar("12", "1");
    Titulos()->Edit();
    Titulos()->Field(l.TitContaCalc)->SetValue(1);
    Titulos()->Post();

    const QColor padrao, cinza(226, 226, 226), amarelo(255, 244, 185), verde(0, 128, 0);
    const struct { const char* titulo; QColor fundo, fonte; } casos[] = {
        {"10/1", padrao, padrao},   // open, unmarked
        {"10/2", cinza, padrao},    // partly settled: not open
        {"11/1", padrao, verde},    // marked
        {"12/1", amarelo, padrao},  // open with extras
    };
    QAbstractItemModel* m = grade->model();
    ASSERT_EQ(m->rowCount(), Titulos()->RecordCount());
    ASSERT_GT(m->columnCount(), 1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        int linha = -1;
        for (int i = 0; i < Titulos()->RecordCount(); ++i)
            if (Titulos()->ValorNaLinha(i, l.TitCodigoCabecalho).toString().trimmed() + u'/'
                    + Titulos()->ValorNaLinha(i, l.TitCodigoTitulo).toString().trimmed()
                == QLatin1String(c.titulo))
                linha = i;
        ASSERT_GE(linha, 0);
        for (int coluna = 0; coluna < m->columnCount(); ++coluna) {
            EXPECT_EQ(CorDaCelulaTitulo(m->index(linha, coluna), Qt::BackgroundRole), c.fundo) << "coluna " << coluna;
            EXPECT_EQ(CorDaCelulaTitulo(m->index(linha, coluna), Qt::ForegroundRole), c.fonte) << "coluna " << coluna;
            // the current cell: blue only where there are values to add
            EXPECT_EQ(CorDaCelulaTitulo(m->index(linha, coluna), kPapelFonteCelulaAtual),
                      QLatin1String(c.titulo) == QLatin1String("12/1") ? QColor(0, 0, 255) : padrao)
                << "coluna " << coluna;
        }
    }
    d.reset();
}

} // namespace
