// DARF debts of the invoices' withheld taxes and the DARF slips in PDF.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteDarf.h"
#include "ui/nFormularios.h"
#include <QAction>
#include <QDialog>
#include <QTableView>
#include <QColor>
#include <QBrush>
#include <QFont>
#include <QTabWidget>

namespace {

// The slips' boxes in the PDF, as its text reads.
TEST_F(DarfTeste, PdfComAsCaixasPreenchidas)
{
    TnOrigemDarfIRRF origem;
    origem.SetParametros(&m_params);
    origem.Carregar();
    QList<TnDocumentoDarf> docs;
    // Each slip is built from the record under the cursor, so the pages follow the order of the
    // debts.
    for (origem.Dados()->First(); !origem.Dados()->Eof(); origem.Dados()->Next())
        docs << DocumentoDarfDaOrigem(*origem.Dados());
    ASSERT_EQ(docs.size(), 3);

    // The directory and the PDF in it are removed when the test ends, even after a failed
    // assertion.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("darf.pdf"));
    GerarPdfDarf(docs, arquivo);
    const QStringList paginas = PaginasPdf(arquivo);
    ASSERT_EQ(paginas.size(), 3);

    // Each box's caption followed by its value, page 1 (first debt) and page 3.
    const QList<QStringList> esperado = {
        {"01 NOME / TELEFONE", "ALFA LTDA - (48) 3222-1000", "02 PERÍODO DE APURAÇÃO", "31/03/2024",
         "03 NÚMERO DO CPF OU CNPJ", "11.222.333/0001-81", "04 CÓDIGO DA RECEITA", "1708",
         "06 DATA DE VENCIMENTO", "19/04/2024", "07 VALOR DO PRINCIPAL", "22,50", "08 VALOR DA MULTA", "0,00",
         "10 VALOR TOTAL", "22,50", "NF A-1, A-2"},
        {},
        {"01 NOME / TELEFONE", "BETA SA", "02 PERÍODO DE APURAÇÃO", "31/03/2024", "03 NÚMERO DO CPF OU CNPJ",
         "22.333.444/0001-90", "06 DATA DE VENCIMENTO", "19/04/2024", "10 VALOR TOTAL", "22,50", "NF A-1"},
    };
    // Each list holds caption and value pairs, with an optional unpaired text at the end. The
    // empty list of page 2 passes through without a check, and that page is looked at after the
    // loop.
    for (int p = 0; p < esperado.size(); ++p) {
        const QStringList linhas = paginas[p].split(QLatin1Char('\n'));
        // Stopping at i + 1 < size leaves an odd last text out of the pairs: with 17 entries the
        // last pair is 14 and 15, and entry 16 is checked below.
        for (int i = 0; i + 1 < esperado[p].size(); i += 2) {
            // The caption has to be a whole line of the page text, not part of one. Its value is
            // read from the line after it, and value() gives an empty string past the end, so a
            // caption on the last line fails the comparison without an index error.
            const int rotulo = linhas.indexOf(esperado[p][i]);
            ASSERT_GE(rotulo, 0) << p << ": " << esperado[p][i].toStdString() << "\n" << paginas[p].toStdString();
            EXPECT_EQ(linhas.value(rotulo + 1), esperado[p][i + 1]) << p << ": " << esperado[p][i].toStdString();
        }
        if (esperado[p].size() % 2) {
            EXPECT_TRUE(paginas[p].contains(esperado[p].last()));
        }
    }
    // Only the April debt has this period, so page 2 is the second record.
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("30/04/2024")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("3,00")));
}

// The issue dialog: the list per office, the marking and the marked debts
// as slips.
TEST_F(DarfTeste, ListaMarcacaoEEmissaoEmPdf)
{
    // Only 1708 gets a row in the tax table. Its debts therefore show a description and a
    // periodicity of 2, while the other codes show an empty text and 0.
    InserirLinha(QStringLiteral("IMPOSTO"), {{"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 0},
                                            {"DESCRIMPOSTO", "IRRF SERVICOS"}, {"PERIODOAPURACAODCTF", 2}});
    InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 1}, {"NOME", "ESCRITORIO UM"}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPEmitirDarfCodigoBarras")));
    auto* dp = dynamic_cast<TTarvoDPEmitirDarfCodigoBarras*>(g.get());
    ASSERT_NE(dp, nullptr);
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 30));
    // The types are a list separated by semicolons: 0 alone brings the IRRF debts, and adding 1
    // brings the PIS, COFINS and CSLL ones as well.
    dp->Param(QStringLiteral("pTipoImposto")).SetAsString(QStringLiteral("0;1"));
    ASSERT_TRUE(dp->ExecutarProcesso());

    namespace ld = campos::ListaDarf;
    // Office, name (headers) or client, tax, value, description, sequence.
    const struct { int escrit; const char* nome; const char* imposto; const char* valor; const char* descr; int seq; } linhas[] = {
        {1, "ESCRITORIO UM", "", "", "", 0},
        {1, "10 - ALFA LTDA", "1708/0", "22.50", "IRRF SERVICOS", 1},
        {1, "10 - ALFA LTDA", "1708/0", "3.00", "IRRF SERVICOS", 2},
        {1, "10 - ALFA LTDA", "5952/0", "46.50", "", 1},
        {1, "20 - BETA SA", "5960/0", "15.00", "", 2},
        {1, "20 - BETA SA", "5979/0", "3.25", "", 3},
        {1, "20 - BETA SA", "5987/0", "10.00", "", 4},
        {2, "", "", "", "", 0},
        {2, "20 - BETA SA", "1708/0", "22.50", "IRRF SERVICOS", 3},
    };
    TnClientDataSet* ds = dp->nClientDataSet;
    // The count is asserted first because the loop below moves through the dataset in step with
    // the table.
    ASSERT_EQ(ds->RecordCount(), int(std::size(linhas)));
    ds->First();
    for (const auto& l : linhas) {
        SCOPED_TRACE(ds->RecNo());
        EXPECT_EQ(ds->FieldByName(ld::CodigoEscrit)->AsInteger(), l.escrit);
        // Sequence 0 in the table stands for an office header: such a row has no debt object and
        // keeps its name in the office's field, not the client's.
        const bool cabecalho = l.seq == 0;
        EXPECT_EQ(ds->FieldByName(ld::ObjDarf)->IsNull(), cabecalho);
        EXPECT_EQ(ds->FieldByName(cabecalho ? ld::NomeEscrit : ld::NomeEmpresa)->AsString(), QString::fromUtf8(l.nome));
        if (!cabecalho) {
            EXPECT_EQ(ds->FieldByName(ld::Imposto)->AsString(), QString::fromLatin1(l.imposto));
            EXPECT_EQ(ds->FieldByName(ld::Total)->AsDecimal(), Decimal::fromString(QString::fromLatin1(l.valor)));
            EXPECT_EQ(ds->FieldByName(ld::DescricaoImposto)->AsString(), QString::fromLatin1(l.descr));
            // The row holds only an integer key; the slip's data stay in the data module and are
            // looked up by it.
            const TnDadosSicalc* d = dp->DadosSicalc(ds->FieldByName(ld::ObjDarf)->AsInteger());
            ASSERT_NE(d, nullptr);
            // The sequence counts within a kind of tax and goes on across offices: the IRRF debts
            // take 1, 2 and, in office 2, 3, while the other codes run from 1 to 4.
            EXPECT_EQ(d->Sequencia, l.seq);
            EXPECT_EQ(d->Periodicidade, QString::fromLatin1(l.descr).isEmpty() ? 0 : 2);
        }
        ds->Next();
    }

    // Nothing marked: no slip, the run still ends.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("darf.pdf"));
    // The return value is the number of slips made.
    EXPECT_EQ(dp->GerarArquivoPdf(arquivo), 0);
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgInformacao), QStringList{QStringLiteral("Processo Concluído")});

    // Marking office 2's header marks its debt; then the second row alone.
    ds->SetRecNo(8);
    // Marking acts on the current row. Row 8 is the header of office 2, so row 9 is marked with
    // it, and the cursor must come back to row 8.
    dp->MarcarSelecionado();
    EXPECT_EQ(ds->RecNo(), 8);
    ds->SetRecNo(3);
    dp->MarcarSelecionado();
    QStringList marcas;
    for (ds->First(); !ds->Eof(); ds->Next()) marcas << ds->FieldByName(ld::Preencher)->AsString();
    // With the zeros removed, three marks remain: the header in row 8, its debt in row 9, and row
    // 3. This proves how many are marked; the list after the inversion proves which.
    EXPECT_EQ(marcas.join(QString()).replace(QStringLiteral("0"), QString()), QStringLiteral("111"));
    // Three rows are marked but only two slips come out, since a header has no debt to print.
    EXPECT_EQ(dp->GerarArquivoPdf(arquivo), 2);
    EXPECT_FALSE(dp->MsgTree().TemErro());
    const QStringList paginas = PaginasPdf(arquivo);
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("30/04/2024")));   // row 3: April's IRRF of ALFA
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("3,00")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("BETA SA")));

    // Inverting leaves the other seven rows marked; clearing leaves none.
    dp->InverterSelecao();
    // The loop appends, so the marks of the first pass have to go before the second.
    marcas.clear();
    for (ds->First(); !ds->Eof(); ds->Next()) marcas << ds->FieldByName(ld::Preencher)->AsString();
    // Rows 3, 8 and 9 turn to 0 and rows 1, 2 and 4 to 7 turn to 1.
    EXPECT_EQ(marcas, (QStringList{"1", "1", "0", "1", "1", "1", "1", "0", "0"}));
    dp->LimparSelecao();
    EXPECT_EQ(dp->GerarArquivoPdf(arquivo), 0);
}

// The form: the list in its grid, the marking actions and the PDF action
// asking for the file.
TEST_F(DarfTeste, FormMarcaEGeraPdf)
{
    InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 1}, {"NOME", "ESCRITORIO UM"}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPEmitirDarfCodigoBarras")));
    auto* dp = dynamic_cast<TTarvoDPEmitirDarfCodigoBarras*>(g.get());
    ASSERT_NE(dp, nullptr);
    // Declared after the guard, so the form is destroyed before the data module it was built on.
    std::unique_ptr<QDialog> form(CriarForm(dp));
    auto* grade = form->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 30));
    dp->Param(QStringLiteral("pTipoImposto")).SetAsString(QStringLiteral("0"));
    auto* todos = form->findChild<QAction*>(QStringLiteral("miMarcarTodos"));
    auto* pdf = form->findChild<QAction*>(QStringLiteral("actGerarPdf"));
    ASSERT_NE(todos, nullptr);
    ASSERT_NE(pdf, nullptr);
    auto* paginas = form->findChild<QTabWidget*>(QStringLiteral("nPageControl"));
    ASSERT_NE(paginas, nullptr);
    ASSERT_EQ(paginas->count(), 2);
    EXPECT_EQ(paginas->tabText(1), QStringLiteral("Seleção ( &2 )"));
    // The selection page is made current first, so that the disabled action below can only come
    // from the empty list and not from the page.
    paginas->setCurrentIndex(1);
    EXPECT_FALSE(pdf->isEnabled());   // no list yet
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(grade->model()->rowCount(), 5); // two headers, three IRRF debts
    EXPECT_TRUE(pdf->isEnabled());
    paginas->setCurrentIndex(0);
    EXPECT_FALSE(pdf->isEnabled());   // the buttons act on the selection page only
    EXPECT_FALSE(todos->isEnabled());
    paginas->setCurrentIndex(1);

    // An office's header is drawn across the row in bold; marked debts are green.
    QAbstractItemModel* m = grade->model();
    // The header's text is indented by four spaces and the office code is padded to four digits.
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("    0001 - ESCRITORIO UM"));
    EXPECT_TRUE(m->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(grade->columnSpan(0, 0), m->columnCount());
    EXPECT_EQ(grade->columnSpan(1, 0), 1);
    // Checked before the marking too, so the green seen afterwards is known to come from it.
    EXPECT_NE(m->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    todos->trigger();
    EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("todos.pdf"));
    TnDialogosScriptScope dialogos;
    // The file name is queued before the action runs, because trigger() asks for it before
    // returning. No answer left pending afterwards shows that the dialog did ask.
    dialogos->ResponderTexto(arquivo);
    pdf->trigger();
    EXPECT_EQ(dialogos->Pendentes(), 0);
    // One page for each of the three debts; the two office headers add none.
    EXPECT_EQ(PaginasPdf(arquivo).size(), 3);
}

} // namespace
