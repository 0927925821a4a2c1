// Negotiation query on its form: the result's columns are as wide as their
// titles and values, whatever the window's width (a scroll bar then).
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteConsultaNegociacao.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>

namespace {

TEST_F(TesteConsultaNegociacao, ColunasNaoCortamTituloNemValor)
{
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    d->resize(800, 600);
    d->show();
    // Run twice: the widths follow each new result.
    for (const char* cliente : {"5", "8"}) {
        SCOPED_TRACE(cliente);
        Listar({{"pCodigoPessoaFin", cliente}});
        QApplication::processEvents();
        QTableView* grade = f->Grade();
        ASSERT_NE(grade, nullptr);
        ASSERT_GT(grade->model()->rowCount(), 0);
        QHeaderView* cabecalho = grade->horizontalHeader();
        int visiveis = 0;
        for (int c = 0; c < grade->model()->columnCount(); ++c) {
            if (grade->isColumnHidden(c)) continue;
            ++visiveis;
            const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < grade->model()->rowCount(); ++r) {
                const QString texto = grade->model()->index(r, c).data().toString();
                EXPECT_GT(grade->columnWidth(c), grade->fontMetrics().horizontalAdvance(texto))
                    << titulo.toStdString() << ": " << texto.toStdString();
            }
            EXPECT_GE(grade->columnWidth(c), cabecalho->sectionSizeHint(c)) << titulo.toStdString();
        }
        EXPECT_GE(visiveis, 8);
    }
}

} // namespace
