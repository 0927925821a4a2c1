// DARF debts of the invoices' withheld taxes and the DARF slips in PDF.
#include "ApoioTesteFaturamento.h"
#include "records/taxes/TarvoOrigemDarf_U.h"
#include "records/taxes/TarvoDocumentoDarf.h"
#include "records/taxes/TarvoDPEmitirDarfCodigoBarras_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "core/nDialogos.h"
#include "ui/nFormularios.h"
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QTableView>
#include <QAbstractItemModel>
#include <QColor>
#include <QBrush>
#include <QFont>
#include <QTabWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace apoio_faturamento;

namespace {
namespace od = campos::OrigemDarf;

void Cliente(int codigo, const QString& razao, const QString& cnpj, const QString& ddd, const QString& fone)
{
    InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", razao},
                                            {"INSCRFEDERAL", cnpj}, {"DDDFONECLIENTE", ddd},
                                            {"NUMEROFONECLIENTE", fone}});
}

void Nota(int escrit, int numero, int cliente, const QDate& emissao, bool cancelada = false)
{
    InserirNota(escrit, QStringLiteral("A"), numero,
                {{"CODIGOCLIENTE", cliente}, {"DATAEMISSAONS", emissao}, {"CANCELADANS", cancelada ? "1" : "0"}});
}

void Imposto(int escrit, int numero, int seq, int tipo, int codigo, const char* valor)
{
    InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"),
                 {{"CODIGOESCRIT", escrit}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQNOTAIMPOSTO", seq},
                  {"TIPOIMPOSTO", tipo}, {"CODIGOIMPOSTO", codigo}, {"VARIACAOIMPOSTO", 0},
                  {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"}, {"VALORBONIF", "0"},
                  {"BASEIMPOSTO", "1000.00"}, {"VALORIMPOSTO", valor}, {"ALIQIMPOSTO", "1.5"}});
}

// The text of each page of a PDF as pdftotext reads it.
QStringList PaginasPdf(const QString& arquivo)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is installed by scripts/setup";
        return {};
    }
    QProcess proc;
    proc.start(pdftotext, {QStringLiteral("-raw"), arquivo, QStringLiteral("-")});
    if (!proc.waitForFinished(30000)) {
        ADD_FAILURE() << "pdftotext did not finish";
        return {};
    }
    QStringList paginas = QString::fromUtf8(proc.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

// One expected debt, in the dataset's order.
struct Debito {
    int escrit, cliente;
    const char* nome;
    const char* telefone;
    QDate periodo;
    const char* cnpj;
    int codigo;
    QDate vencimento;
    const char* valor;
    QDate emissao;
    const char* notas;
};

class DarfTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Cliente(10, "ALFA LTDA", "11.222.333/0001-81", "48", "3222-1000");
        Cliente(20, "BETA SA", "22.333.444/0001-90", "", "");
        // Period March-April 2024.
        Nota(1, 1, 10, QDate(2024, 3, 5));
        Imposto(1, 1, 1, 3, 1708, "15.00");   // IRRF
        Imposto(1, 1, 2, 7, 5952, "46.50");   // PIS/COFINS/CSLL joint
        Imposto(1, 1, 3, 1, 1234, "50.00");   // ISS: no DARF
        Nota(1, 2, 10, QDate(2024, 3, 20));
        Imposto(1, 2, 1, 3, 1708, "7.50");
        Nota(1, 3, 10, QDate(2024, 4, 2));
        Imposto(1, 3, 1, 3, 1708, "3.00");
        Nota(1, 4, 10, QDate(2024, 3, 10), true); // cancelled
        Imposto(1, 4, 1, 3, 1708, "100.00");
        Nota(1, 5, 20, QDate(2024, 3, 12));
        Imposto(1, 5, 1, 6, 5987, "10.00");   // CSLL
        Imposto(1, 5, 2, 4, 5979, "3.25");    // PIS
        Imposto(1, 5, 3, 5, 5960, "15.00");   // COFINS
        Imposto(1, 5, 4, 3, 1708, "0");       // nothing withheld
        Nota(1, 6, 10, QDate(2024, 5, 1));    // after the period
        Imposto(1, 6, 1, 3, 1708, "9.99");
        Nota(2, 1, 20, QDate(2024, 3, 15));
        Imposto(2, 1, 1, 3, 1708, "22.50");

        m_params.AddParam(QStringLiteral("pDataInicial"), TnTipoParam::Date).SetAsDate(QDate(2024, 3, 1));
        m_params.AddParam(QStringLiteral("pDataFinal"), TnTipoParam::Date).SetAsDate(QDate(2024, 4, 30));
        m_params.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::Multi);
        m_params.AddParam(QStringLiteral("pCodigoCliente"), TnTipoParam::Multi);
        m_params.AddParam(QStringLiteral("pOrdem"), TnTipoParam::List).SetAsInteger(1);
    }

    static void Conferir(TnOrigemDARF& origem, const QList<Debito>& esperados)
    {
        TnClientDataSet* ds = origem.Dados();
        ASSERT_EQ(ds->RecordCount(), esperados.size());
        ds->First();
        for (const Debito& e : esperados) {
            SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(e.escrit).arg(e.cliente).arg(e.codigo).toStdString());
            EXPECT_EQ(ds->FieldByName(od::CODIGOESCRIT)->AsInteger(), e.escrit);
            EXPECT_EQ(ds->FieldByName(od::CODIGOCLIENTE)->AsInteger(), e.cliente);
            EXPECT_EQ(ds->FieldByName(od::VALOR1NOME)->AsString(), QString::fromUtf8(e.nome));
            EXPECT_EQ(ds->FieldByName(od::VALOR1TELEFONE)->AsString(), QString::fromUtf8(e.telefone));
            EXPECT_EQ(ds->FieldByName(od::VALOR2)->AsDate(), e.periodo);
            EXPECT_EQ(ds->FieldByName(od::VALOR3)->AsString(), QString::fromUtf8(e.cnpj));
            EXPECT_EQ(ds->FieldByName(od::VALOR4)->AsInteger(), e.codigo);
            EXPECT_EQ(ds->FieldByName(od::VARIACAOIMPOSTO)->AsInteger(), 0);
            EXPECT_EQ(ds->FieldByName(od::VALOR5)->AsString(), QString());
            EXPECT_EQ(ds->FieldByName(od::DATAVENCIMENTO)->AsDate(), e.vencimento);
            EXPECT_EQ(ds->FieldByName(od::VALOR7)->AsDecimal(), Decimal::fromString(QString::fromLatin1(e.valor)));
            EXPECT_EQ(ds->FieldByName(od::VALOR8)->AsDecimal(), Decimal());
            EXPECT_EQ(ds->FieldByName(od::VALOR9)->AsDecimal(), Decimal());
            EXPECT_EQ(ds->FieldByName(od::DATAEMISSAO)->AsDate(), e.emissao);
            EXPECT_EQ(ds->FieldByName(od::TEXTOCOMPL1)->AsString(), QString::fromLatin1(e.notas));
            ds->Next();
        }
    }

    TnpqPowerParam m_params;
};

TEST(DarfVencimento, Dia20DoMesSeguinteOuSextaAnterior)
{
    const struct { QDate periodo, vencimento; } casos[] = {
        {QDate(2024, 4, 30), QDate(2024, 5, 20)},    // Monday
        {QDate(2024, 3, 31), QDate(2024, 4, 19)},    // the 20th is a Saturday
        {QDate(2024, 9, 30), QDate(2024, 10, 18)},   // the 20th is a Sunday
        {QDate(2024, 12, 31), QDate(2025, 1, 20)},   // into the next year
        {QDate(2024, 8, 31), QDate(2024, 9, 20)},    // Friday
    };
    for (const auto& c : casos)
        EXPECT_EQ(TnOrigemDARF::Vencimento(c.periodo), c.vencimento) << c.periodo.toString(Qt::ISODate).toStdString();
}

TEST_F(DarfTeste, IRRFRetidoPorClienteCodigoEMesDeEmissao)
{
    TnOrigemDarfIRRF origem;
    origem.SetConfiguracao(0);
    origem.SetParametros(&m_params);
    origem.Carregar();
    Conferir(origem, {
        {1, 10, "ALFA LTDA", "(48) 3222-1000", QDate(2024, 3, 31), "11.222.333/0001-81", 1708, QDate(2024, 4, 19),
         "22.50", QDate(2024, 3, 5), "NF A-1, A-2"},
        {1, 10, "ALFA LTDA", "(48) 3222-1000", QDate(2024, 4, 30), "11.222.333/0001-81", 1708, QDate(2024, 5, 20),
         "3.00", QDate(2024, 4, 2), "NF A-3"},
        {2, 20, "BETA SA", "", QDate(2024, 3, 31), "22.333.444/0001-90", 1708, QDate(2024, 4, 19),
         "22.50", QDate(2024, 3, 15), "NF A-1"},
    });
}

TEST_F(DarfTeste, PISCOFINSCSLLConjuntoEIsolados)
{
    TnOrigemDarfPISCOFINSCSLL origem;
    origem.SetParametros(&m_params);
    origem.Carregar();
    Conferir(origem, {
        {1, 10, "ALFA LTDA", "(48) 3222-1000", QDate(2024, 3, 31), "11.222.333/0001-81", 5952, QDate(2024, 4, 19),
         "46.50", QDate(2024, 3, 5), "NF A-1"},
        {1, 20, "BETA SA", "", QDate(2024, 3, 31), "22.333.444/0001-90", 5960, QDate(2024, 4, 19),
         "15.00", QDate(2024, 3, 12), "NF A-5"},
        {1, 20, "BETA SA", "", QDate(2024, 3, 31), "22.333.444/0001-90", 5979, QDate(2024, 4, 19),
         "3.25", QDate(2024, 3, 12), "NF A-5"},
        {1, 20, "BETA SA", "", QDate(2024, 3, 31), "22.333.444/0001-90", 5987, QDate(2024, 4, 19),
         "10.00", QDate(2024, 3, 12), "NF A-5"},
    });
}

TEST_F(DarfTeste, SelecaoDeEscritorioClienteEOrdemPorNome)
{
    m_params.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    m_params.Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("20"));
    TnOrigemDarfIRRF irrf;
    irrf.SetParametros(&m_params);
    irrf.Carregar();
    EXPECT_EQ(irrf.Dados()->RecordCount(), 0); // the only IRRF of client 20 in office 1 is zero

    // By name: a client 10 renamed "ZETA LTDA" goes after "BETA SA".
    ExecutarSQLDireto(QStringLiteral("update CLIENTE set RAZAOSOCIALCLIENTE = ? where CODIGOCLIENTE = ?"),
                      {QStringLiteral("ZETA LTDA"), 10});
    m_params.Param(QStringLiteral("pCodigoCliente")).SetAsString(QString());
    m_params.Param(QStringLiteral("pOrdem")).SetAsInteger(2);
    TnOrigemDarfPISCOFINSCSLL pcc;
    pcc.SetParametros(&m_params);
    pcc.Carregar();
    QList<int> codigos;
    for (pcc.Dados()->First(); !pcc.Dados()->Eof(); pcc.Dados()->Next())
        codigos << pcc.Dados()->FieldByName(od::VALOR4)->AsInteger();
    EXPECT_EQ(codigos, (QList<int>{5960, 5979, 5987, 5952}));
}

// The slips' boxes in the PDF, as its text reads.
TEST_F(DarfTeste, PdfComAsCaixasPreenchidas)
{
    TnOrigemDarfIRRF origem;
    origem.SetParametros(&m_params);
    origem.Carregar();
    QList<TnDocumentoDarf> docs;
    for (origem.Dados()->First(); !origem.Dados()->Eof(); origem.Dados()->Next())
        docs << DocumentoDarfDaOrigem(*origem.Dados());
    ASSERT_EQ(docs.size(), 3);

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
    for (int p = 0; p < esperado.size(); ++p) {
        const QStringList linhas = paginas[p].split(QLatin1Char('\n'));
        for (int i = 0; i + 1 < esperado[p].size(); i += 2) {
            const int rotulo = linhas.indexOf(esperado[p][i]);
            ASSERT_GE(rotulo, 0) << p << ": " << esperado[p][i].toStdString() << "\n" << paginas[p].toStdString();
            EXPECT_EQ(linhas.value(rotulo + 1), esperado[p][i + 1]) << p << ": " << esperado[p][i].toStdString();
        }
        if (esperado[p].size() % 2) {
            EXPECT_TRUE(paginas[p].contains(esperado[p].last()));
        }
    }
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("30/04/2024")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("3,00")));
}

// The issue dialog: the list per office, the marking and the marked debts
// as slips.
TEST_F(DarfTeste, ListaMarcacaoEEmissaoEmPdf)
{
    InserirLinha(QStringLiteral("IMPOSTO"), {{"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 0},
                                            {"DESCRIMPOSTO", "IRRF SERVICOS"}, {"PERIODOAPURACAODCTF", 2}});
    InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 1}, {"NOME", "ESCRITORIO UM"}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPEmitirDarfCodigoBarras")));
    auto* dp = dynamic_cast<TTarvoDPEmitirDarfCodigoBarras*>(g.get());
    ASSERT_NE(dp, nullptr);
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 30));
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
    ASSERT_EQ(ds->RecordCount(), int(std::size(linhas)));
    ds->First();
    for (const auto& l : linhas) {
        SCOPED_TRACE(ds->RecNo());
        EXPECT_EQ(ds->FieldByName(ld::CodigoEscrit)->AsInteger(), l.escrit);
        const bool cabecalho = l.seq == 0;
        EXPECT_EQ(ds->FieldByName(ld::ObjDarf)->IsNull(), cabecalho);
        EXPECT_EQ(ds->FieldByName(cabecalho ? ld::NomeEscrit : ld::NomeEmpresa)->AsString(), QString::fromUtf8(l.nome));
        if (!cabecalho) {
            EXPECT_EQ(ds->FieldByName(ld::Imposto)->AsString(), QString::fromLatin1(l.imposto));
            EXPECT_EQ(ds->FieldByName(ld::Total)->AsDecimal(), Decimal::fromString(QString::fromLatin1(l.valor)));
            EXPECT_EQ(ds->FieldByName(ld::DescricaoImposto)->AsString(), QString::fromLatin1(l.descr));
            const TnDadosSicalc* d = dp->DadosSicalc(ds->FieldByName(ld::ObjDarf)->AsInteger());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Sequencia, l.seq);
            EXPECT_EQ(d->Periodicidade, QString::fromLatin1(l.descr).isEmpty() ? 0 : 2);
        }
        ds->Next();
    }

    // Nothing marked: no slip, the run still ends.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("darf.pdf"));
    EXPECT_EQ(dp->GerarArquivoPdf(arquivo), 0);
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgInformacao), QStringList{QStringLiteral("Processo Concluído")});

    // Marking office 2's header marks its debt; then the second row alone.
    ds->SetRecNo(8);
    dp->MarcarSelecionado();
    EXPECT_EQ(ds->RecNo(), 8);
    ds->SetRecNo(3);
    dp->MarcarSelecionado();
    QStringList marcas;
    for (ds->First(); !ds->Eof(); ds->Next()) marcas << ds->FieldByName(ld::Preencher)->AsString();
    EXPECT_EQ(marcas.join(QString()).replace(QStringLiteral("0"), QString()), QStringLiteral("111"));
    EXPECT_EQ(dp->GerarArquivoPdf(arquivo), 2);
    EXPECT_FALSE(dp->MsgTree().TemErro());
    const QStringList paginas = PaginasPdf(arquivo);
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("30/04/2024")));   // row 3: April's IRRF of ALFA
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("3,00")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("BETA SA")));

    // Inverting leaves the other seven rows marked; clearing leaves none.
    dp->InverterSelecao();
    marcas.clear();
    for (ds->First(); !ds->Eof(); ds->Next()) marcas << ds->FieldByName(ld::Preencher)->AsString();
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
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("    0001 - ESCRITORIO UM"));
    EXPECT_TRUE(m->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(grade->columnSpan(0, 0), m->columnCount());
    EXPECT_EQ(grade->columnSpan(1, 0), 1);
    EXPECT_NE(m->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    todos->trigger();
    EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("todos.pdf"));
    TnDialogosScriptScope dialogos;
    dialogos->ResponderTexto(arquivo);
    pdf->trigger();
    EXPECT_EQ(dialogos->Pendentes(), 0);
    EXPECT_EQ(PaginasPdf(arquivo).size(), 3);
}

} // namespace
