// Client and supplier statements: the items of the statement entities
// (opening balance per person, movements in date order, natures by side),
// the grid rows with their amount texts and running balances, the period
// check, Ctrl+Enter opening the transaction or the title's header, the form's
// header rows and the printed statement.
#include "nTestes.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "receber/nDovraDPConsultaExtrato.h"
#include "receber/nDovraRRExtrato.h"
#include "transacoes/ExtratoPessoa.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QBrush>
#include <QDialog>
#include <QFont>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

extern "C" const char* nPacote_nDovraPk();
extern "C" const char* nPacote_nDovraPkPb();

namespace extrato_pessoa_teste {

const QString kArea = QStringLiteral("TnDovraDPAreaTrabalho");
const QString kTransacao = QStringLiteral("TnDovraDPTransacao");

// Stand-ins of the work area and of the transaction process.
QStringList g_eventos;

class TAreaFalsa : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        g_eventos << QStringLiteral("area");
    }
};

class TTransacaoFalsa : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        for (const char* p : {"pCodigoAcerto", "pCodigoEscrit", "pDataOper", "pTipoOper"})
            if (!npqPowerParam.FindParam(QString::fromLatin1(p)))
                npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    void ValidarDado() override {}
    bool UsaTransacao() const override { return false; }
    void Executar() override
    {
        g_eventos << QStringLiteral("transacao %1 %2|%3|%4|%5")
                         .arg(Name(), Param("pCodigoAcerto").GetAsString(), Param("pCodigoEscrit").GetAsString(),
                              Param("pDataOper").GetAsString(), Param("pTipoOper").GetAsString());
    }
};

// The text of a PDF as pdftotext reads it.
QString TextoPdf(const QString& arquivo)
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
    return QString::fromUtf8(proc.readAllStandardOutput());
}

class TesteExtratoPessoa : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        nPacote_nDovraPkPb();
        g_eventos.clear();
        for (const QString& c : {kArea, kTransacao}) nUnRegisterClass(c);
        nRegisterClass(kArea, [] { return static_cast<TnDataModule*>(new TAreaFalsa()); });
        nRegisterClass(kTransacao, [] { return static_cast<TnDataModule*>(new TTransacaoFalsa()); });

        Inserir("ESTAB", {{"CODIGOEMPRESA", 4}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"},
                          {"INSCRFEDERAL", "11.222.333/0001-81"}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 4}, {"CODIGOESTAB", 1}});
        // Transaction 33 a receipt, 34 a payment.
        for (const auto& [acerto, finalidade] : {std::pair{33, 1}, std::pair{34, 2}})
            Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"DATAACERTO", QDate(2024, 2, 10)},
                                    {"TIPOACERTO", 1}, {"FINALIDADEACERTO", finalidade}});
        for (const auto& [codigo, nome] : {std::pair{3, "Bruno"}, std::pair{5, "Ana"}, std::pair{9, "Caio"}})
            Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", codigo}, {"NOME", nome}});
    }
    void TearDown() override
    {
        DestruirTodosDM();
        for (const QString& c : {kArea, kTransacao}) nUnRegisterClass(c);
        nRegisterClass(kArea, [] { return static_cast<TnDataModule*>(new TnDovraDPAreaTrabalho()); });
        nRegisterClass(kTransacao, [] { return static_cast<TnDataModule*>(new TnDovraDPTransacao()); });
        TnTesteBanco::TearDown();
    }

    // Titles of one side: receivables ("REC") or payables ("PAG").
    static void Cabecalho(const QString& s, int escrit, int cab, int pessoa)
    {
        const bool rec = s == u"REC";
        Inserir(rec ? "DOVRACONTARECEBERCAB" : "DOVRACONTAPAGARCAB",
                {{"CODIGOESCRIT", escrit}, {rec ? "CODIGORECEBERCAB" : "CODIGOPAGARCAB", cab}, {"CODIGOPESSOAFIN", pessoa},
                 {"DATALANCAMENTO" + s + "CAB", QDate(2024, 1, 1)}, {"CODIGOCONTA", 1}, {"TIPOVENCTOCAB", 0},
                 {"PARCELASCAB", 1}, {"DATAVENCTO" + s + "CAB", QDate(2024, 1, 31)}, {"VALOR" + s + "CAB", "1.00"}});
    }
    static void Titulo(const QString& s, int escrit, int cab, int tit, int parcela, int pessoa, const QDate& emissao,
                       const char* valor, const char* historico = "")
    {
        const bool rec = s == u"REC";
        Inserir(rec ? "DOVRACONTARECEBER" : "DOVRACONTAPAGAR",
                {{"CODIGOESCRIT", escrit}, {rec ? "CODIGORECEBERCAB" : "CODIGOPAGARCAB", cab},
                 {rec ? "CODIGORECEBER" : "CODIGOPAGAR", tit}, {"PARCELA" + s, parcela}, {"CODIGOPESSOAFIN", pessoa},
                 {"DOCUMENTO" + s, QStringLiteral("DOC%1").arg(tit)}, {"HISTORICO" + s, QString::fromUtf8(historico)},
                 {"DATALANCAMENTO" + s, emissao}, {"DATAVENCIMENTO" + s, emissao.addDays(30)}, {"VALOR" + s, valor},
                 {"SALDO" + s, valor}, {"SITUACAO" + s, 1}, {"CODIGOCONTA", 1}});
    }
    static void Baixa(const QString& s, int escrit, int cab, int tit, int seq, const QDate& data, const char* valor, int acerto,
                      const char* historico = "")
    {
        const bool rec = s == u"REC";
        Inserir(rec ? "DOVRACONTARECEBERBAIXA" : "DOVRACONTAPAGARBAIXA",
                {{"CODIGOESCRIT", escrit}, {rec ? "CODIGORECEBERCAB" : "CODIGOPAGARCAB", cab},
                 {rec ? "CODIGORECEBER" : "CODIGOPAGAR", tit}, {rec ? "CODIGORECBAIXA" : "CODIGOPAGBAIXA", seq},
                 {"DATALANCAMENTOBAIXA", data}, {"VALORBAIXA", valor},
                 {"CODIGOACERTO", acerto ? QVariant(acerto) : QVariant()}, {"HISTORICOBAIXA", QString::fromUtf8(historico)}});
    }
    // One side's titles for a February 2024 statement: Ana (5) owes 200,00
    // from January, gets two instalments and pays 80,00 by transaction 33;
    // Bruno (3) owes 40,00 and pays it by transaction 34; Caio (9) settled
    // everything in January; another office and March are outside.
    static void Movimentos(const QString& s)
    {
        Cabecalho(s, 1, 10, 5);
        Cabecalho(s, 1, 11, 5);
        Titulo(s, 1, 10, 100, 1, 5, QDate(2024, 1, 10), "300.00", "Mensalidade janeiro");
        Baixa(s, 1, 10, 100, 1, QDate(2024, 1, 20), "100.00", 0);
        Titulo(s, 1, 11, 111, 2, 5, QDate(2024, 2, 10), "20.00", "Taxa");
        Titulo(s, 1, 11, 110, 1, 5, QDate(2024, 2, 5), "50.00");
        Baixa(s, 1, 10, 100, 2, QDate(2024, 2, 10), "80.00", 33);
        Titulo(s, 1, 12, 120, 1, 5, QDate(2024, 3, 1), "999.00");
        Titulo(s, 1, 20, 200, 1, 3, QDate(2024, 1, 5), "40.00");
        Baixa(s, 1, 20, 200, 1, QDate(2024, 2, 1), "40.00", 34, "Acerto no caixa");
        Titulo(s, 1, 30, 300, 1, 9, QDate(2024, 1, 3), "70.00");
        Baixa(s, 1, 30, 300, 1, QDate(2024, 1, 4), "70.00", 0);
        Titulo(s, 2, 10, 100, 1, 5, QDate(2024, 2, 5), "500.00");
    }

    // Items as "person|date|history|document|value|nature|settlement|header".
    static QStringList Itens(TnClientDataSet& ds)
    {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList l;
            for (int i : {3, 5, 6, 7}) l << (ds.Field(i)->IsNull() ? QString() : ds.Field(i)->AsString());
            l[1] = ds.Field(5)->AsDate().toString(QStringLiteral("dd/MM"));
            l << ds.Field(8)->AsDecimal().toString(2) << ds.Field(9)->AsString() << ds.Field(10)->AsString()
              << ds.Field(11)->AsString();
            r << l.join(u'|');
        }
        return r;
    }
    // Grid rows as "DATA|HISTORICO|DOCUMENTO|DEBITO|CREDITO|SALDO".
    static QStringList Linhas(TnClientDataSet& ds)
    {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList l{ds.FieldByName("DATA")->AsDate().toString(QStringLiteral("dd/MM"))};
            for (const char* c : {"HISTORICO", "DOCUMENTO", "DEBITO", "CREDITO", "SALDO"})
                l << ds.FieldByName(QString::fromLatin1(c))->AsString();
            r << l.join(u'|');
        }
        return r;
    }
    static TnDovraDPConsultaExtrato* Processo(bool cliente)
    {
        return CriarDMComo<TnDovraDPConsultaExtrato>(cliente ? QStringLiteral("TnDovraDPConsultaExtratoCliente")
                                                             : QStringLiteral("TnDovraDPConsultaExtratoFornecedor"));
    }
    static void Rodar(TnDovraDPConsultaExtrato& dp, const QString& pessoas = QString())
    {
        dp.Param("pCodigoEscrit").SetAsInteger(1);
        dp.Param("pDataInicial").SetAsDate(QDate(2024, 2, 1));
        dp.Param("pDataFinal").SetAsDate(QDate(2024, 2, 29));
        dp.Param(dp.Definicao().ParamPessoa).SetAsString(pessoas);
        ASSERT_TRUE(dp.ExecutarProcesso());
    }
};

TEST_F(TesteExtratoPessoa, EntidadesDaoSaldoAnteriorEMovimentosPorPessoaEData)
{
    const struct {
        const char* lado;
        QStringList esperado;
    } casos[] = {
        {"REC",
         {"3|01/02|Saldo Anterior||40.00|D|0|0", "3|01/02|Acerto no caixa|DOC200|40.00|C|34|20",
          "5|01/02|Saldo Anterior||200.00|D|0|0", "5|05/02|Emissão da parcela 1|DOC110|50.00|D|0|11",
          "5|10/02|Taxa|DOC111|20.00|D|0|11", "5|10/02|Recebimento da parcela 1|DOC100|80.00|C|33|10"}},
        {"PAG",
         {"3|01/02|Saldo Anterior||40.00|C|0|0", "3|01/02|Acerto no caixa|DOC200|40.00|D|34|20",
          "5|01/02|Saldo Anterior||200.00|C|0|0", "5|05/02|Emissão da parcela 1|DOC110|50.00|C|0|11",
          "5|10/02|Taxa|DOC111|20.00|C|0|11", "5|10/02|Pagamento da parcela 1|DOC100|80.00|D|33|10"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lado);
        Movimentos(QString::fromLatin1(c.lado));
        const bool rec = QString::fromLatin1(c.lado) == u"REC";
        std::unique_ptr<TnExtratoPessoa> e;
        const auto criar = [&](const QString& pessoas) {
            if (rec) e = std::make_unique<TnExtratoCliente>(QDate(2024, 2, 1), QDate(2024, 2, 29), "1", pessoas);
            else e = std::make_unique<TnExtratoFornecedor>(QDate(2024, 2, 1), QDate(2024, 2, 29), "1", pessoas);
            e->CarregarItens();
            return Itens(e->Itens());
        };
        EXPECT_EQ(criar(QString()), c.esperado);
        TnClientDataSet& ds = e->Itens();
        ds.First();
        EXPECT_EQ(ds.Field(0)->AsInteger(), 1);
        EXPECT_EQ(ds.Field(1)->AsString(), "Escritório Um");
        EXPECT_EQ(ds.Field(2)->AsString(), "11.222.333/0001-81");
        EXPECT_EQ(ds.Field(4)->AsString(), "Bruno");
        EXPECT_EQ(ds.FieldIndex(rec ? "CODIGORECEBERCAB" : "CODIGOPAGARCAB"), 11);
        // The person filter takes codes and ranges.
        EXPECT_EQ(criar("5"), c.esperado.mid(2));
        EXPECT_EQ(criar("1-4;7"), c.esperado.mid(0, 2));
    }
}

TEST_F(TesteExtratoPessoa, TextosDosValoresESaldoCorridoPorPessoa)
{
    // Items by hand: Ana opens with 100 D, then 150 C, 20 D and an item of
    // another nature; Bruno opens with nothing and gets 1.234,50 D.
    TnExtratoCliente itens(QDate(2024, 2, 1), QDate(2024, 2, 29), "1", QString());
    TnClientDataSet& ds = itens.Itens();
    const auto item = [&ds](int pessoa, const char* nome, const QDate& data, const char* historico, const char* valor,
                            const char* natureza, int acerto, int cab) {
        ds.Append();
        const QVariantList v{1, "Escritório Um", "", pessoa, nome, data, historico, "DOC", QVariant(), natureza, acerto, cab};
        for (int i = 0; i < v.size(); ++i)
            if (i != 8) ds.Field(i)->SetValue(v[i]);
        ds.Field(8)->SetAsDecimal(D(valor));
        ds.Post();
    };
    item(7, "Ana", QDate(2024, 2, 1), "Saldo Anterior", "100.00", "D", 0, 0);
    item(7, "Ana", QDate(2024, 2, 3), "Recebido", "150.00", "C", 33, 10);
    item(7, "Ana", QDate(2024, 2, 4), "Parcela", "20.00", "D", 0, 11);
    item(7, "Ana", QDate(2024, 2, 5), "Outra natureza", "9.00", "X", 0, 12);
    item(8, "Bruno", QDate(2024, 2, 1), "Saldo Anterior", "0.00", "D", 0, 0);
    item(8, "Bruno", QDate(2024, 2, 6), "Parcela", "1234.50", "D", 0, 13);

    const struct {
        bool cliente;
        QStringList esperado;
    } casos[] = {
        {true,
         {"|Cliente: 7 - Ana|||Saldo Anterior:|100,00", "03/02|Recebido|DOC||150,00|(50,00)", "04/02|Parcela|DOC|20,00||(30,00)",
          "05/02|Outra natureza|DOC|||(30,00)", "|Cliente: 8 - Bruno|||Saldo Anterior:|0,00",
          "06/02|Parcela|DOC|1.234,50||1.234,50"}},
        {false,
         {"|Fornecedor: 7 - Ana|||Saldo Anterior:|(100,00)", "03/02|Recebido|DOC||150,00|50,00",
          "04/02|Parcela|DOC|20,00||30,00", "05/02|Outra natureza|DOC|||30,00",
          "|Fornecedor: 8 - Bruno|||Saldo Anterior:|0,00", "06/02|Parcela|DOC|1.234,50||(1.234,50)"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cliente);
        auto* dp = CriarDMNovoComo<TnDovraDPConsultaExtrato>(c.cliente ? "TnDovraDPConsultaExtratoCliente"
                                                                      : "TnDovraDPConsultaExtratoFornecedor");
        ASSERT_NE(dp, nullptr);
        TnDMGuard guarda(dp);
        dp->PreencherExtrato(ds);
        EXPECT_EQ(Linhas(*dp->FClientDataSet), c.esperado);
        // Header rows carry no codes; movements their settlement and header.
        TnClientDataSet& r = *dp->FClientDataSet;
        r.First();
        EXPECT_EQ(r.FieldByName("CODIGOACERTO")->AsInteger(), 0);
        r.Next();
        EXPECT_EQ(r.FieldByName("CODIGOACERTO")->AsInteger(), 33);
        EXPECT_EQ(r.FieldByName(c.cliente ? "CODIGORECEBERCAB" : "CODIGOPAGARCAB")->AsInteger(), 10);
        EXPECT_TRUE(dp->LinhaCabecalho(0));
        EXPECT_FALSE(dp->LinhaCabecalho(1));
        EXPECT_TRUE(dp->LinhaCabecalho(4));
    }
}

TEST_F(TesteExtratoPessoa, ConsultasRodamSobreOsTitulosERecusamPeriodoInvertido)
{
    Movimentos("REC");
    Movimentos("PAG");
    for (const bool cliente : {true, false}) {
        SCOPED_TRACE(cliente);
        TnDovraDPConsultaExtrato* dp = Processo(cliente);
        ASSERT_NE(dp, nullptr);
        Rodar(*dp);
        const QString pessoa = cliente ? QStringLiteral("Cliente: ") : QStringLiteral("Fornecedor: ");
        const QString lado = cliente ? QStringLiteral("Recebimento") : QStringLiteral("Pagamento");
        // What the clients owe and what is owed to the suppliers are both
        // shown plain.
        const QString emissao = cliente ? QStringLiteral("50,00|") : QStringLiteral("|50,00");
        const QString taxa = cliente ? QStringLiteral("20,00|") : QStringLiteral("|20,00");
        const QString baixa = cliente ? QStringLiteral("|80,00") : QStringLiteral("80,00|");
        const QString acerto = cliente ? QStringLiteral("|40,00") : QStringLiteral("40,00|");
        EXPECT_EQ(Linhas(*dp->FClientDataSet),
                  QStringList({"|" + pessoa + "3 - Bruno|||Saldo Anterior:|40,00", "01/02|Acerto no caixa|DOC200|" + acerto + "|0,00",
                               "|" + pessoa + "5 - Ana|||Saldo Anterior:|200,00",
                               "05/02|Emissão da parcela 1|DOC110|" + emissao + "|250,00", "10/02|Taxa|DOC111|" + taxa + "|270,00",
                               "10/02|" + lado + " da parcela 1|DOC100|" + baixa + "|190,00"}));

        dp->Param("pDataFinal").SetAsDate(QDate(2024, 1, 31));
        EXPECT_EQ(MensagemDe([dp] { dp->ValidarDado(); }),
                  "Data inicial das vendas não pode ser maior que a data final. Verifique!");
        dp->Param("pDataFinal").SetAsDate(QDate(2024, 2, 1));
        EXPECT_NO_THROW(dp->ValidarDado());
    }
}

TEST_F(TesteExtratoPessoa, CtrlEnterAbreATransacaoOuOCabecalhoDoTitulo)
{
    Movimentos("REC");
    Movimentos("PAG");
    for (const bool cliente : {true, false}) {
        SCOPED_TRACE(cliente);
        g_eventos.clear();
        TnDovraDPConsultaExtrato* dp = Processo(cliente);
        Rodar(*dp);
        QStringList mostrados;
        dp->OnMostrarModulo = [&mostrados](TnDataModule& dm) { mostrados << dm.ClassName(); };
        // Header row, and Enter without Ctrl: nothing opens.
        dp->DoKeyDown(2, Qt::Key_Return, true);
        dp->DoKeyDown(5, Qt::Key_Return, false);
        EXPECT_TRUE(g_eventos.isEmpty());
        EXPECT_TRUE(mostrados.isEmpty());
        // A write-off by transaction 33: the transaction of the work area's tab
        // loads it for the office on the write-off's date.
        dp->DoKeyDown(5, Qt::Key_Enter, true);
        EXPECT_EQ(g_eventos, QStringList({"area", "transacao nDovraDPTransacaoDPAreaTrabalho 33|1|10/02/2024|1"}));
        EXPECT_EQ(mostrados, QStringList({kArea, kTransacao}));
        // An instalment issued: its header, located on office and header code.
        const QString classe = cliente ? QStringLiteral("TnDovraDMDovraContaReceberCab") : QStringLiteral("TnDovraDMDOVRAContaPagarCab");
        const QString campo = cliente ? QStringLiteral("CODIGORECEBERCAB") : QStringLiteral("CODIGOPAGARCAB");
        dp->DoKeyDown(3, Qt::Key_Return, true);
        auto* cab = dynamic_cast<TnDMClientDataSet*>(PegarDM(classe));
        ASSERT_NE(cab, nullptr);
        EXPECT_EQ(cab->Campo("CODIGOESCRIT")->AsInteger(), 1);
        EXPECT_EQ(cab->Campo(campo)->AsInteger(), 11);
        EXPECT_EQ(mostrados.last(), cab->ClassName());
        DestruirTodosDM();
    }
}

TEST_F(TesteExtratoPessoa, FormularioDestacaCabecalhosEAbreComCtrlEnter)
{
    Movimentos("REC");
    TnDovraDPConsultaExtrato* dp = Processo(true);
    std::unique_ptr<QDialog> d(CriarForm(dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    Rodar(*dp);
    dp->OnMostrarModulo = nullptr;
    QTableView* g = f->Grade();
    ASSERT_NE(g, nullptr);
    QAbstractItemModel* m = g->model();
    ASSERT_EQ(m->rowCount(), 6);
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!g->isColumnHidden(c)) titulos << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({"Data", "Histórico", "Documento", "Débito", "Crédito", "Saldo"}));
    ASSERT_NE(f->findChild<QAction*>("RelatorioExtratoCliente"), nullptr);
    EXPECT_EQ(f->findChild<QAction*>("RelatorioExtratoCliente")->shortcut(), QKeySequence("F6"));

    const QColor verdeDinheiro(0xC0, 0xDC, 0xC0);
    for (const auto& [linha, cabecalho] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, true}, std::pair{5, false}}) {
        SCOPED_TRACE(linha);
        const QVariant fundo = m->index(linha, 1).data(Qt::BackgroundRole);
        EXPECT_EQ(fundo.isValid() ? fundo.value<QBrush>().color() : QColor(), cabecalho ? verdeDinheiro : QColor());
        EXPECT_EQ(m->index(linha, 5).data(Qt::FontRole).value<QFont>().bold(), cabecalho);
        EXPECT_EQ(g->columnSpan(linha, 0), cabecalho ? 4 : 1);
    }

    // The grid's page "Extrato" in front, the grid with the focus.
    f->show();
    for (QTabWidget* abas : f->findChildren<QTabWidget*>())
        for (int i = 0; i < abas->count(); ++i)
            if (abas->widget(i)->isAncestorOf(g)) abas->setCurrentIndex(i);
    g->setFocus();
    g->setCurrentIndex(m->index(0, 1));
    PressionarTecla(g, QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_TRUE(g_eventos.isEmpty());
    g->setCurrentIndex(m->index(1, 1));
    PressionarTecla(g, QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(g_eventos, QStringList({"area", "transacao nDovraDPTransacaoDPAreaTrabalho 34|1|01/02/2024|2"}));
}

TEST_F(TesteExtratoPessoa, RelatorioRecebeOsParametrosEImprimeOExtrato)
{
    Movimentos("PAG");
    TnDovraDPConsultaExtrato* dp = Processo(false);
    Rodar(*dp, "3-5");
    const QList<std::pair<QString, QString>> esperado{{"ReportFor", "1"},          {"pDataInicial", "01/02/2024"},
                                                     {"pDataFinal", "29/02/2024"}, {"pCODIGOESCRIT", "1"},
                                                     {"pCodigoFornecedor", "3-5"}};
    EXPECT_EQ(dp->ParametrosRelatorio(), esperado);
    EXPECT_EQ(dp->PegarRelatorios(), QStringList{"nDovraRRExtratoFornecedor"});
    std::unique_ptr<TnDovraRRExtrato> relatorio = TnDovraRRExtrato::Criar("nDovraRRExtratoFornecedor");
    ASSERT_NE(relatorio, nullptr);
    for (const auto& [nome, valor] : esperado) relatorio->SetParam(nome, valor);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("extrato.pdf");
    EXPECT_EQ(relatorio->GerarPdf(pdf), 1);
    const QString texto = TextoPdf(pdf);
    for (const char* esperadoNoPdf : {"Extrato Fornecedor", "Escritório Um - 11.222.333/0001-81", "Período: 01/02/2024 a 29/02/2024",
                                      "Fornecedor: 3 - Bruno", "Fornecedor: 5 - Ana", "10/02/2024 Pagamento da parcela 1 DOC100 80,00 190,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperadoNoPdf))) << esperadoNoPdf << "\n" << texto.toStdString();
}

TEST_F(TesteExtratoPessoa, MenuSoNoModuloDeContasAPagarEReceber)
{
    const struct {
        const char* classe;
        const char* caption;
        int indice;
    } casos[] = {{"TnDovraDPConsultaExtratoCliente", "Extrato Cliente", 25},
                 {"TnDovraDPConsultaExtratoFornecedor", "Extrato Fornecedor", 30}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe);
        auto* dp = CriarDMNovoComo<TnDMPowerParam>(QString::fromLatin1(c.classe));
        ASSERT_NE(dp, nullptr);
        TnDMGuard guarda(dp);
        TnActionList outro;
        dp->GerarPrincAction(outro, {}, {7});
        EXPECT_TRUE(outro.Actions().empty());
        TnActionList lista;
        dp->GerarPrincAction(lista, {}, {51});
        ASSERT_EQ(lista.Actions().size(), 1u);
        const TnAction& a = *lista.Actions().front();
        EXPECT_EQ(a.Name, QStringLiteral("act") + QString::fromLatin1(c.classe));
        EXPECT_EQ(a.Category, "04 Consultas");
        EXPECT_EQ(a.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(a.Index, c.indice);
        EXPECT_EQ(a.VerificaSelecao, "CodigoEscrit");
    }
}

} // namespace extrato_pessoa_teste
