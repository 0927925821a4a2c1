// Interest on open invoices: the per-client grid and the variable services.
#include "nTestes.h"
#include "billing/TarvoDPGerarJurosNotasAberto_U.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "core/nRegistro.h"
#include "core/nExceptions.h"
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The generation's log lines, caught from the process's own category.
QStringList* gLinhasLogJurosNotas = nullptr;
void capturarLogJurosNotas(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (gLinhasLogJurosNotas && tipo == QtInfoMsg && qstrcmp(contexto.category, "tarvo.faturamento.juros") == 0)
        gLinhasLogJurosNotas->append(texto);
}

class JurosNotasAbertoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Conta 1"},
                                                    {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "2.00"}, {"TARIFABANCARIA", "0"}});
        InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 2}, {"DESCRCAIXACONTA", "Conta 2"},
                                                    {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "3.00"}, {"TARIFABANCARIA", "0"}});
        for (int c : {10, 11, 12}) {
            InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", c}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente %1").arg(c)}});
            InserirLinha(QStringLiteral("SERVICOCONTRATO"),
                         {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", c}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                          {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                          {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1},
                          {"DATABAIXACLIENTE", c == 11 ? QVariant(QDate(2023, 12, 31)) : QVariant()}});
        }
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPGerarJurosNotasAberto")));
        p = dynamic_cast<TTarvoDPGerarJurosNotasAberto*>(m_dm->get());
        ASSERT_NE(p, nullptr);
    }
    void TearDown() override
    {
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    static void Receber(int cliente, const char* dcto, const QDate& vcto, const char* valor, int status = 1,
                        const QVariant& conta = QVariant())
    {
        InserirLinha(QStringLiteral("CONTARECEBER"),
                     {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::fromLatin1(dcto)}, {"CODIGOCLIENTE", cliente},
                      {"DATAEMISSAOCR", QDate(2024, 1, 1)}, {"DATAVCTOCR", vcto}, {"VALORCR", QString::fromLatin1(valor)},
                      {"STATUSCR", status}, {"CODIGOCAIXACONTA", conta}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 1, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}});
    }
    static void Recebido(const char* dcto, int seq, const char* valor, const char* desconto)
    {
        InserirLinha(QStringLiteral("CONTARECEBIDA"),
                     {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::fromLatin1(dcto)}, {"SEQCR", seq},
                      {"DATARCTOCR", QDate(2024, 1, 20)}, {"VALORRCTOCR", QString::fromLatin1(valor)},
                      {"DESCONTORCTOCR", QString::fromLatin1(desconto)}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 1, 20), QTime(8, 0))}, {"ORIGEMDADO", 2}});
    }
    void Calcular(const char* tipo, const QString& valorJuros = QString(), const QString& dataBaseJuros = QString())
    {
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pCodigoServicoEscrit")).SetAsString(QStringLiteral("7"));
        p->Param(QStringLiteral("pDataGeracao")).SetAsString(QStringLiteral("15/02/2024"));
        p->Param(QStringLiteral("pTipoCalculo")).SetAsString(QString::fromLatin1(tipo));
        p->Param(QStringLiteral("pValorJuros")).SetAsString(valorJuros);
        p->Param(QStringLiteral("pDataBaseJuros")).SetAsString(dataBaseJuros);
        p->Param(QStringLiteral("pDataBaseCalculo")).SetAsString(QStringLiteral("10/02/2024"));
        p->ExecutarProcesso();
    }
    // "cliente nome juros gerar" per grid row, in its order.
    QStringList Grade() const
    {
        QStringList l;
        TnClientDataSet* g = p->nClientDataSet();
        g->First();
        while (!g->Eof()) {
            l << QStringLiteral("%1 %2 %3 %4")
                     .arg(g->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger())
                     .arg(g->FieldByName(QStringLiteral("NomeCliente"))->AsString(),
                          g->FieldByName(QStringLiteral("Juros"))->AsDecimal().toString(2))
                     .arg(g->FieldByName(QStringLiteral("Gerar"))->AsInteger());
            g->Next();
        }
        return l;
    }
    static QStringList Servicos()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, QTDADESERVVAR, VALORUNITSERVVAR, "
            "VALORTOTALSERVVAR, ORIGEMDADO from SERVICOVARIAVEL order by CODIGOCLIENTE, DATASERVVAR, SEQSERVVAR"));
        while (q.next())
            l << QStringLiteral("%1/%2 %3 #%4 %5x%6=%7 o%8")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(q.value(3).toInt())
                     .arg(Decimal::fromVariant(q.value(4), 2).toString(2), Decimal::fromVariant(q.value(5), 2).toString(2),
                          Decimal::fromVariant(q.value(6), 2).toString(2))
                     .arg(q.value(7).toInt());
        return l;
    }
    TTarvoDPGerarJurosNotasAberto* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

TEST_F(JurosNotasAbertoTeste, ValorFixoPorClienteEGeracaoUmaVez)
{
    Receber(10, "1", QDate(2024, 1, 10), "1000.00");  // 2 % of 1.000,00 = 20,00
    Receber(10, "2", QDate(2024, 2, 10), "500.00");   // due on the base date: 0
    Receber(10, "3", QDate(2024, 2, 1), "300.00");    // 6,00
    Receber(10, "4", QDate(2024, 1, 5), "900.00", 3); // fully received: not read
    Receber(11, "5", QDate(2024, 1, 10), "1000.00");  // contract ended
    Receber(12, "6", QDate(2024, 1, 10), "100.00", 2); // 100 - 40 received - 10 discount = 50: 1,00
    Recebido("6", 1, "40.00", "10.00");
    Receber(12, "7", QDate(2024, 1, 10), "100.00", 2); // over-received: base 0
    Recebido("7", 1, "90.00", "20.00");
    Calcular("3", QStringLiteral("2"));
    EXPECT_EQ(Grade(), (QStringList{"10 Cliente 10 26.00 1", "12 Cliente 12 1.00 1"}));

    EXPECT_EQ(p->GerarServicosVariaveis(), 2);
    EXPECT_EQ(Servicos(), (QStringList{"10/7 15/02/2024 #1 1.00x26.00=26.00 o2", "12/7 15/02/2024 #1 1.00x1.00=1.00 o2"}));
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao).last(), QStringLiteral("2 serviços variáveis gerados com sucesso."));
    // the written rows are now "Não": a second save writes nothing
    EXPECT_EQ(Grade(), (QStringList{"10 Cliente 10 26.00 0", "12 Cliente 12 1.00 0"}));
    EXPECT_EQ(p->GerarServicosVariaveis(), 0);
    EXPECT_EQ(Servicos().size(), 2);
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao).last(), QStringLiteral("Nenhum serviço variável gerado."));
}

// The office changed on the panel after the listing: the interest listed for
// office 1 is not written into office 2; the save is refused, nothing stored,
// and with the listing's office back it is written there.
TEST_F(JurosNotasAbertoTeste, GravacaoNoEscritorioDaListagem)
{
    Receber(10, "1", QDate(2024, 1, 10), "1000.00");  // 20,00
    Calcular("3", QStringLiteral("2"));
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("2"));
    try {
        p->GerarServicosVariaveis();
        ADD_FAILURE() << "gravou";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Os juros listados são do escritório 1 e o painel indica o escritório 2: calcule os "
                                              "juros novamente antes de gerar."));
    }
    EXPECT_EQ(Contar("SERVICOVARIAVEL"), 0);
    EXPECT_EQ(Grade(), QStringList{"10 Cliente 10 20.00 1"});
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    EXPECT_EQ(p->GerarServicosVariaveis(), 1);
    EXPECT_EQ(Contar("SERVICOVARIAVEL", "CODIGOESCRIT = 1 and CODIGOCLIENTE = 10"), 1);
}

// Two desktops list the same interest (2 % of 1.000,00); B saves it with the
// generation date 05/03, then A with 06/03: A's listing is stale (the
// receivable was charged after it listed) and is refused naming the client;
// one service of 20,00 stays. A listing made after B's save is not refused.
TEST_F(JurosNotasAbertoTeste, JurosCobradosPorOutroDesktopDepoisDaListagem)
{
    Receber(10, "1", QDate(2024, 1, 10), "1000.00");
    Calcular("3", QStringLiteral("2"));  // desktop A
    TnDMGuard outro(CriarDMNovo(QStringLiteral("TTarvoDPGerarJurosNotasAberto")));
    auto* b = dynamic_cast<TTarvoDPGerarJurosNotasAberto*>(outro.get());
    ASSERT_NE(b, nullptr);
    b->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    b->Param(QStringLiteral("pCodigoServicoEscrit")).SetAsString(QStringLiteral("7"));
    b->Param(QStringLiteral("pTipoCalculo")).SetAsString(QStringLiteral("3"));
    b->Param(QStringLiteral("pValorJuros")).SetAsString(QStringLiteral("2"));
    b->Param(QStringLiteral("pDataBaseCalculo")).SetAsString(QStringLiteral("10/02/2024"));
    b->Param(QStringLiteral("pDataGeracao")).SetAsString(QStringLiteral("05/03/2024"));
    b->ExecutarProcesso();
    EXPECT_EQ(b->GerarServicosVariaveis(), 1);
    p->Param(QStringLiteral("pDataGeracao")).SetAsString(QStringLiteral("06/03/2024"));
    try {
        p->GerarServicosVariaveis();
        ADD_FAILURE() << "gravou";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. "
                                              "(Juros do cliente 10)"));
    }
    EXPECT_EQ(Servicos(), QStringList{"10/7 05/03/2024 #1 1.00x20.00=20.00 o2"});
    // listed again, the user's own choice of another date is written
    Calcular("3", QStringLiteral("2"));
    p->Param(QStringLiteral("pDataGeracao")).SetAsString(QStringLiteral("06/03/2024"));
    EXPECT_EQ(p->GerarServicosVariaveis(), 1);
    EXPECT_EQ(Servicos().size(), 2);
}

TEST_F(JurosNotasAbertoTeste, TaxaDaContaDoReceberOuDoClienteEDataBaseDosJuros)
{
    Receber(10, "1", QDate(2024, 1, 10), "1000.00");         // the contract's account (2 %): 31 days = 20,67
    Receber(12, "2", QDate(2024, 1, 10), "1000.00", 1, 2);   // its own account (3 %): 31,00
    Calcular("1");
    EXPECT_EQ(Grade(), (QStringList{"10 Cliente 10 20.67 1", "12 Cliente 12 31.00 1"}));
    // interest from 20/01 (later than the due date): 21 days
    Calcular("1", QString(), QStringLiteral("20/01/2024"));
    EXPECT_EQ(Grade(), (QStringList{"10 Cliente 10 14.00 1", "12 Cliente 12 21.00 1"}));
    // a start before the due date is ignored
    Calcular("1", QString(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(Grade(), (QStringList{"10 Cliente 10 20.67 1", "12 Cliente 12 31.00 1"}));
}

TEST_F(JurosNotasAbertoTeste, MarcasTeclasEOQueNaoSeGrava)
{
    Receber(10, "1", QDate(2024, 1, 10), "1000.00");
    Receber(12, "2", QDate(2024, 1, 10), "1000.00");
    Calcular("3", QStringLiteral("2"));
    EXPECT_EQ(Grade(), (QStringList{"10 Cliente 10 20.00 1", "12 Cliente 12 20.00 1"}));
    p->actMarcarTodasExecuteClick();
    EXPECT_EQ(Grade(), (QStringList{"10 Cliente 10 20.00 0", "12 Cliente 12 20.00 0"}));

    TnClientDataSet* g = p->nClientDataSet();
    g->First();
    EXPECT_TRUE(p->TeclaGrade(u'S'));
    g->Next();
    EXPECT_TRUE(p->TeclaGrade(u'\r'));  // Não -> Sim
    EXPECT_TRUE(p->TeclaGrade(u'n'));
    EXPECT_TRUE(p->TeclaGrade(u'\r'));  // Não -> Sim
    EXPECT_TRUE(p->TeclaGrade(u'\r'));  // Sim -> Não
    EXPECT_FALSE(p->TeclaGrade(u'x'));
    EXPECT_EQ(Grade(), (QStringList{"10 Cliente 10 20.00 1", "12 Cliente 12 20.00 0"}));
    p->actMarcarTodasNaoExecuteClick();
    EXPECT_EQ(Grade(), (QStringList{"10 Cliente 10 20.00 0", "12 Cliente 12 20.00 0"}));
    p->actMarcarTodasSimExecuteClick();
    EXPECT_EQ(Grade(), (QStringList{"10 Cliente 10 20.00 1", "12 Cliente 12 20.00 1"}));

    // the user edits the interest: 0 is not written, the edited value is
    auto editar = [&](int cliente, const char* juros) {
        ASSERT_TRUE(g->Locate(QStringLiteral("CodigoCliente"), {cliente}));
        g->Edit();
        g->FieldByName(QStringLiteral("Juros"))->SetAsDecimal(Decimal::fromString(QString::fromLatin1(juros)));
        g->Post();
    };
    editar(10, "0");
    editar(12, "5.50");
    EXPECT_EQ(p->GerarServicosVariaveis(), 1);
    EXPECT_EQ(Servicos(), QStringList{"12/7 15/02/2024 #1 1.00x5.50=5.50 o2"});
}

TEST_F(JurosNotasAbertoTeste, NadaMarcadoNaoGeraNada)
{
    // no open receivable: an empty grid
    Calcular("3", QStringLiteral("2"));
    EXPECT_TRUE(Grade().isEmpty());
    EXPECT_EQ(p->GerarServicosVariaveis(), 0);
    EXPECT_TRUE(Servicos().isEmpty());
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao).last(), QStringLiteral("Nenhum serviço variável gerado."));
    // every row set to "Não"
    Receber(10, "1", QDate(2024, 1, 10), "1000.00");
    Calcular("3", QStringLiteral("2"));
    p->actMarcarTodasNaoExecuteClick();
    EXPECT_EQ(p->GerarServicosVariaveis(), 0);
    EXPECT_TRUE(Servicos().isEmpty());
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao).last(), QStringLiteral("Nenhum serviço variável gerado."));
}

TEST_F(JurosNotasAbertoTeste, CadaInsercaoNoLogComParametrosELinhasAfetadas)
{
    Receber(10, "1", QDate(2024, 1, 10), "1000.00");  // 20,00
    Receber(12, "2", QDate(2024, 1, 10), "300.00");   // 6,00
    Calcular("3", QStringLiteral("2"));
    QStringList linhas;
    gLinhasLogJurosNotas = &linhas;
    const QtMessageHandler anterior = qInstallMessageHandler(capturarLogJurosNotas);
    const int gerados = p->GerarServicosVariaveis();
    qInstallMessageHandler(anterior);
    gLinhasLogJurosNotas = nullptr;
    EXPECT_EQ(gerados, 2);
    const QString usuario = QString::number(nDMConexao().CodigoUsuario());
    auto insercao = [&](int cliente, const char* valor) {
        return QStringLiteral("SERVICOVARIAVEL: pCODIGOESCRIT=1, pCODIGOCLIENTE=%1, pCODIGOSERVICOESCRIT=7, "
                              "pDATASERVVAR=15/02/2024, pSEQSERVVAR=1, pQTDADESERVVAR=1, pVALORUNITSERVVAR=%2, "
                              "pVALORTOTALSERVVAR=%2, pCODIGOUSUARIO=%3, pDATAHORALCTO=#, pORIGEMDADO=2")
            .arg(cliente)
            .arg(QString::fromLatin1(valor), usuario);
    };
    // the entry time is the clock's: only its form is checked
    const QRegularExpression hora(QStringLiteral("pDATAHORALCTO=\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"));
    for (QString& l : linhas) l.replace(hora, QStringLiteral("pDATAHORALCTO=#"));
    EXPECT_EQ(linhas, (QStringList{insercao(10, "20.00"), QStringLiteral("SERVICOVARIAVEL: 1 linha(s) afetada(s)"),
                                   insercao(12, "6.00"), QStringLiteral("SERVICOVARIAVEL: 1 linha(s) afetada(s)")}));
}

// A generation after an earlier one of the same client and service: the
// interest runs from the due date, or from the start date the user gives
// (the base date of the earlier generation, so that its days are not charged
// again), up to the base date of the run, on what is still open then. The
// same generation date is not written twice; another date, later or
// earlier, is written on its own.
TEST_F(JurosNotasAbertoTeste, GeracaoEmOutraDataDepoisDeUmaAnterior)
{
    // 1.000,00 due 10/01/2024 on the contract's account: 2 % a month, 1/30 of it a day.
    Receber(10, "1", QDate(2024, 1, 10), "1000.00");
    const auto gerar = [&](const char* data, const char* inicio) {
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pCodigoServicoEscrit")).SetAsString(QStringLiteral("7"));
        p->Param(QStringLiteral("pDataGeracao")).SetAsString(QString::fromLatin1(data));
        p->Param(QStringLiteral("pTipoCalculo")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pValorJuros")).SetAsString(QString());
        p->Param(QStringLiteral("pDataBaseJuros")).SetAsString(QString::fromLatin1(inicio));
        p->Param(QStringLiteral("pDataBaseCalculo")).SetAsString(QString::fromLatin1(data));
        p->ExecutarProcesso();
        return Grade();
    };
    const QString primeira = QStringLiteral("10/7 10/02/2024 #1 1.00x20.67=20.67 o2");
    struct Caso {
        const char* nome;
        bool pagoEmParte;      // 400,00 received and 100,00 discounted after the first generation
        const char* data;      // of the second generation (its base date too)
        const char* inicio;    // "Data Base Inicial Juros" of the second
        const char* juros;     // the second run's interest of the client
        QStringList servicos;  // SERVICOVARIAVEL after it
        const char* aviso;     // nullptr: none
    };
    const Caso casos[] = {
        {"mesma data", false, "10/02/2024", "", "20.67", {primeira},
         "Os juros do cliente 10 em 10/02/2024 já foram gerados neste serviço: não foram gerados de novo."},
        // 10/02 to 20/02: 10 days of 1.000,00 = 6,67
        {"data posterior desde a base da anterior", false, "20/02/2024", "10/02/2024", "6.67",
         {primeira, QStringLiteral("10/7 20/02/2024 #1 1.00x6.67=6.67 o2")}, nullptr},
        // no start date: from the due date, 41 days = 27,33 (the user's review of the grid)
        {"data posterior sem data base inicial", false, "20/02/2024", "", "27.33",
         {primeira, QStringLiteral("10/7 20/02/2024 #1 1.00x27.33=27.33 o2")}, nullptr},
        // 26 days = 17,33, a service of its own date
        {"data anterior", false, "05/02/2024", "", "17.33",
         {QStringLiteral("10/7 05/02/2024 #1 1.00x17.33=17.33 o2"), primeira}, nullptr},
        // 500,00 still open, 10 days = 3,33
        {"pago em parte entre as gerações", true, "20/02/2024", "10/02/2024", "3.33",
         {primeira, QStringLiteral("10/7 20/02/2024 #1 1.00x3.33=3.33 o2")}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        nDMConexao().Executar(QStringLiteral("delete from SERVICOVARIAVEL"));
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
        // the first generation: 10/01 to 10/02, 31 days = 20,67
        ASSERT_EQ(gerar("10/02/2024", ""), QStringList{"10 Cliente 10 20.67 1"});
        ASSERT_EQ(p->GerarServicosVariaveis(), 1);
        ASSERT_EQ(Servicos(), QStringList{primeira});
        if (c.pagoEmParte) Recebido("1", 1, "400.00", "100.00");
        p->LimparMsgLista();
        const QString linha = QStringLiteral("10 Cliente 10 ") + QString::fromLatin1(c.juros);
        EXPECT_EQ(gerar(c.data, c.inicio), QStringList{linha + QStringLiteral(" 1")});
        EXPECT_EQ(p->GerarServicosVariaveis(), c.aviso ? 0 : 1);
        // written or found written: "Não"
        EXPECT_EQ(Grade(), QStringList{linha + QStringLiteral(" 0")});
        EXPECT_EQ(Servicos(), c.servicos);
        EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso), c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList());
    }
}

TEST_F(JurosNotasAbertoTeste, TipoDeCalculoLigaOsCampos)
{
    struct Caso { const char* tipo; bool moeda, valor, dataBase; };
    const Caso casos[] = {{"1", false, false, true}, {"2", true, false, true}, {"3", false, true, false}};
    for (const Caso& c : casos) {
        p->Param(QStringLiteral("pTipoCalculo")).SetAsString(QString::fromLatin1(c.tipo));
        const TnParamItem& moeda = p->Param(QStringLiteral("pCodigoMoeda"));
        const TnParamItem& valor = p->Param(QStringLiteral("pValorJuros"));
        const TnParamItem& base = p->Param(QStringLiteral("pDataBaseJuros"));
        EXPECT_EQ(moeda.Enabled, c.moeda) << c.tipo;
        EXPECT_EQ(moeda.Required, c.moeda) << c.tipo;
        EXPECT_EQ(valor.Enabled, c.valor) << c.tipo;
        EXPECT_EQ(valor.Required, c.valor) << c.tipo;
        EXPECT_EQ(base.Enabled, c.dataBase) << c.tipo;
        EXPECT_FALSE(base.Required) << c.tipo;
    }
}

} // namespace
