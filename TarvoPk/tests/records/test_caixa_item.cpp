// Cash items of the old cash: allocation against the entry's value, the
// situations allowed per entry kind, the variable services the items write,
// the advance an item consumes, the title list and the settlement of
// receivables and payables from the cash, and the refusal once the old
// tables are gone.
#include "nTestes.h"
#include "registration/nProjeto.h"
#include "dados_plano_contas.h"
#include "records/receivables/TarvoDMCaixaItem_U.h"
#include "caixa/TarvoCaixaAntigo.h"
#include "caixa/TarvoDMCaixa_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QDir>
#include <QSqlQuery>

namespace {

const QDate kDataCaixa(2024, 3, 20);

class CaixaItemTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SetRelogio([] { return QDateTime(kDataCaixa, QTime(10, 0)); });
        // The receipts library switched off.
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), false);
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"},
                                              {"DATAINICIALFATUSU", QDate(2024, 1, 1)}, {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
        Inserir(QStringLiteral("CFGESCRITORIO"),
                {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                 {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "1"}, {"INTEGRARPGTOCAIXA", "1"},
                 {"CODIGOCAIXAPLANORCTOJURO", 41}, {"CODIGOCAIXAPLANORCTOMULTA", 42}, {"CODIGOCAIXAPLANORCTODCTO", 43},
                 {"CODIGOCAIXAPLANORCTOTARIFA", 44}, {"CODIGOCAIXAPLANOPGTO", 51}, {"CODIGOCAIXAPLANOPGTOJURO", 52},
                 {"CODIGOCAIXAPLANOPGTOMULTA", 53}});  // the payment discount plan is left empty
        for (int s : {5, 6})
            Inserir(QStringLiteral("SERVICOESCRIT"), {{"CODIGOSERVICOESCRIT", s}, {"DESCRSERVICOESCRIT", "Serviço"},
                                                     {"VALORSERVICOESCRIT", 0}, {"TIPOSERVICO", 1}, {"PIS", "0"},
                                                     {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                                                     {"FORMAQTDADE", 1}});
    }
    void TearDown() override
    {
        m_guardas.clear();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
        SetRelogio(nullptr);
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), std::nullopt);
    }
    static void Caixa(int seq, const QVariant& cliente, int tipo)
    {
        Inserir(QStringLiteral("CAIXA"), {{"CODIGOESCRIT", 1}, {"SEQLCTO", seq}, {"DATALCTO", kDataCaixa},
                                         {"DESPESARECEITA", tipo}, {"CODIGOCAIXACONTA", 3}, {"CODIGOCAIXAPLANO", 30},
                                         {"CODIGOCLIENTE", cliente}, {"VALORLCTO", "100.00"}});
    }
    // The cash-item registration as the host leaves it for entry `seq`:
    // kind, value 100.00 and what is stored allocated.
    TTarvoDMCaixaItem* Abrir(int seq, int tipo, int cliente, const char* valor = "100.00")
    {
        auto* dm = CriarDMNovoComo<TTarvoDMCaixaItem>(QStringLiteral("TTarvoDMCaixaItem"));
        EXPECT_NE(dm, nullptr);
        m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        dm->SetCodigoEscritorio(1);
        dm->Abrir();
        dm->AtualizarValores(Decimal(), D(valor), Decimal(), 2, 1, seq, kDataCaixa, true);
        dm->BuscarContasClientes(1, cliente, tipo, true, false);
        return dm;
    }
    static void NovoItem(TTarvoDMCaixaItem* dm, int seq, int servico, const char* valor, const QVariant& sit = {})
    {
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOESCRIT")->SetValue(1);
        dm->Campo("SEQLCTO")->SetValue(seq);
        dm->Campo("CODIGOSERVICOESCRIT")->SetValue(servico);
        dm->Campo("VALORCAIXAITEM")->SetAsDecimal(D(valor));
        if (sit.isValid()) dm->Campo("SITANTECIPACAO")->SetValue(sit);
    }
    static QString Erro(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EnField& e) {
            return e.FieldName() + QStringLiteral(": ") + e.Message();
        } catch (const EnException& e) {
            return e.Message();
        }
        return QStringLiteral("<nada>");
    }
    // Variable services: "service:seq:unit:total:sit:key" by service and date.
    static QStringList Servicos()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOSERVICOESCRIT, SEQSERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR, SITANTECIPACAO, CHAVEPGTOANTECIP "
            "from SERVICOVARIAVEL order by CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR"));
        while (q.next())
            r << QStringLiteral("%1:%2:%3:%4:%5:%6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(FormatarValor(Decimal::fromVariant(q.value(2), 2)),
                          FormatarValor(Decimal::fromVariant(q.value(3), 2)))
                     .arg(q.value(4).toInt())
                     .arg(q.value(5).toString());
        return r;
    }
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

} // namespace

TEST_F(CaixaItemTeste, ChavesDoCaixa)
{
    EXPECT_EQ(TTarvoDMCaixaItem::ChavePgtoAntecip(1, 7, 5), QStringLiteral("00010000070005"));
    EXPECT_EQ(TTarvoDMCaixaItem::ChaveRelacCaixa(12, 345), QStringLiteral("CX0012000345"));
}

TEST_F(CaixaItemTeste, TotaisDoCaixa)
{
    Caixa(7, 77, 1);
    auto* dm = Abrir(7, 1, 77);
    EXPECT_EQ(dm->TextosValores(), (QStringList{"100,00", "0,00", "100,00"}));
    NovoItem(dm, 7, 5, "60.00");
    dm->Gravar();
    EXPECT_EQ(dm->ValorRestante(), D("40.00"));
    // 60 + 50 goes beyond the entry: refused, and the 50 is taken out again.
    NovoItem(dm, 7, 6, "50.00");
    EXPECT_EQ(Erro([&] { dm->Gravar(); }), TarvoSCaixaItemTotalSuperior);
    dm->Cancelar();
    EXPECT_EQ(dm->ValorParcial(), D("60.00"));
    // Recomputing from the stored items, with 10 allocated by the host.
    EXPECT_FALSE(dm->AtualizarValores(D("50.00"), D("100.00"), Decimal(), 2, 1, 7, QDate(), true));
    EXPECT_TRUE(dm->AtualizarValores(D("10.00"), D("100.00"), Decimal(), 2, 1, 7, QDate(), true));
    EXPECT_EQ(dm->TextosValores(), (QStringList{"100,00", "70,00", "30,00"}));
}

TEST_F(CaixaItemTeste, SituacaoPorTipoDoCaixa)
{
    Caixa(7, 77, 1);
    Caixa(8, 77, 2);
    struct Caso { int seq, tipo, sit; QString erro; };
    const QString campo = QStringLiteral("SITANTECIPACAO: ");
    const Caso casos[] = {
        {7, 1, 3, campo + FormatarTexto(TarvoSSitAntecipacaoErrada, {QStringLiteral("Cliente")})},
        {8, 2, 2, campo + FormatarTexto(TarvoSSitAntecipacaoErrada, {QStringLiteral("Escritório")})},
        {7, 1, 2, QStringLiteral("<nada>")},
        {8, 2, 3, QStringLiteral("<nada>")},
    };
    for (const Caso& c : casos) {
        auto* dm = Abrir(c.seq, c.tipo, 77);
        NovoItem(dm, c.seq, 5, "10.00", c.sit);
        EXPECT_EQ(Erro([&] { dm->nClientDataSet->Post(); }), c.erro) << c.seq << " " << c.sit;
        dm->Cancelar();
    }
    // The default situation follows the kind of the entry.
    auto* dm = Abrir(8, 2, 77);
    NovoItem(dm, 8, 5, "10.00");
    dm->Gravar();
    EXPECT_EQ(Valor("select SITANTECIPACAO from CAIXAITEM where SEQLCTO = 8").toInt(), 3);
    // Choosing 4 by editing an existing item is refused.
    dm->nClientDataSet->Edit();
    dm->Campo("SITANTECIPACAO")->SetValue(4);
    EXPECT_EQ(Erro([&] { dm->nClientDataSet->Post(); }), TarvoSCaixaItemAltI);
}

TEST_F(CaixaItemTeste, ItemGeraServicoVariavelDoCliente)
{
    Caixa(7, 77, 1);
    auto* dm = Abrir(7, 1, 77);
    NovoItem(dm, 7, 5, "60.00");
    dm->Gravar();
    EXPECT_EQ(Servicos(), QStringList{"5:1:60,00:60,00:2:"});
    EXPECT_EQ(Valor("select OBSERVSERVVAR from SERVICOVARIAVEL").toString(), QStringLiteral("Itens de Caixa"));
    EXPECT_EQ(Valor("select SEQLCTO from SERVICOVARIAVEL").toInt(), 7);
    EXPECT_EQ(Valor("select CODIGOCLIENTE from SERVICOVARIAVEL").toInt(), 77);
    EXPECT_EQ(Valor("select DATASERVVAR from SERVICOVARIAVEL").toDate(), kDataCaixa);
    // A new value replaces the service with one of a new sequence.
    dm->nClientDataSet->Edit();
    dm->Campo("VALORCAIXAITEM")->SetAsDecimal(D("70.00"));
    dm->Gravar();
    EXPECT_EQ(Servicos(), QStringList{"5:2:70,00:70,00:2:"});
    // Deleting the item deletes its service.
    dm->Excluir();
    EXPECT_EQ(Servicos(), QStringList());
    EXPECT_EQ(Contar("CAIXAITEM"), 0);
    EXPECT_EQ(dm->ValorParcial(), Decimal());
}

TEST_F(CaixaItemTeste, CaixaSemCliente)
{
    // A payment entry without client keeps its items and writes no service.
    Caixa(8, QVariant(), 2);
    auto* pagamento = Abrir(8, 2, 0);
    NovoItem(pagamento, 8, 5, "10.00");
    pagamento->Gravar();
    EXPECT_EQ(Contar("CAIXAITEM"), 1);
    EXPECT_EQ(Servicos(), QStringList());
    // A receipt entry without client refuses the item; nothing is stored.
    Caixa(7, QVariant(), 1);
    auto* recebimento = Abrir(7, 1, 0);
    NovoItem(recebimento, 7, 5, "10.00");
    EXPECT_EQ(Erro([&] { recebimento->Gravar(); }), TarvoSCaixaItemSemCliente);
    EXPECT_EQ(Contar("CAIXAITEM", "SEQLCTO = 7"), 0);
}

TEST_F(CaixaItemTeste, AdiantamentoConsumidoSegueOValorDoItem)
{
    const QString chave = TTarvoDMCaixaItem::ChavePgtoAntecip(1, 7, 5);
    struct Caso { const char* novo; QStringList esperado; };
    const Caso casos[] = {
        {"60.00", {"5:1:60,00:60,00:3:" + chave, "5:1:40,00:40,00:3:" + chave}},
        {"130.00", {"5:1:100,00:100,00:3:" + chave, "5:1:30,00:30,00:3:" + chave}},
    };
    for (const Caso& c : casos) {
        ExecutarOutroDesktop(QStringLiteral("delete from SERVICOVARIAVEL"));
        ExecutarOutroDesktop(QStringLiteral("delete from CAIXAITEM"));
        ExecutarOutroDesktop(QStringLiteral("delete from CAIXA"));
        Caixa(7, 77, 1);
        // The advance of 100 recorded on the client's account, consumed by the item.
        InserirOutroDesktop(QStringLiteral("SERVICOVARIAVEL"),
                            {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 77}, {"CODIGOSERVICOESCRIT", 5}, {"DATASERVVAR", QDate(2024, 3, 1)},
                             {"SEQSERVVAR", 1}, {"QTDADESERVVAR", "1"}, {"VALORUNITSERVVAR", "100.00"},
                             {"VALORTOTALSERVVAR", "100.00"}, {"SITANTECIPACAO", 3}, {"CHAVEPGTOANTECIP", chave},
                             {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                             {"ORIGEMDADO", 2}});
        InserirOutroDesktop(QStringLiteral("CAIXAITEM"), {{"CODIGOESCRIT", 1}, {"SEQLCTO", 7}, {"CODIGOSERVICOESCRIT", 5},
                                                         {"VALORCAIXAITEM", "100.00"}, {"SITANTECIPACAO", 4}});
        auto* dm = Abrir(7, 1, 77, "200.00");
        ASSERT_TRUE(dm->nClientDataSet->Locate("SEQLCTO", {7}));
        dm->nClientDataSet->Edit();
        dm->Campo("VALORCAIXAITEM")->SetAsDecimal(D(c.novo));
        dm->Gravar();
        EXPECT_EQ(Servicos().join(" | ").toStdString(), c.esperado.join(" | ").toStdString()) << c.novo;
        m_guardas.clear();
        DestruirTodosDM();
    }
    // Deleting the item gives the remainder back to the advance and frees its key.
    auto* dm = Abrir(7, 1, 77, "200.00");
    ASSERT_TRUE(dm->nClientDataSet->Locate("SEQLCTO", {7}));
    dm->Excluir();
    EXPECT_EQ(Servicos(), QStringList{"5:1:130,00:130,00:3:"});
}

TEST_F(CaixaItemTeste, RecebimentoPeloCaixa)
{
    Caixa(7, 77, 1);
    // The plan accounts the receipt names: analytic accounts of a statement group.
    ConfigurarGrupos({1, 2, 3, 0});
    for (int conta : {30, 41, 42, 43, 44}) ContaPlano(conta, "3.01.001", 2);
    Inserir(QStringLiteral("CONTARECEBER"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "42"}, {"CODIGOCLIENTE", 77},
                                            {"SERIENS", "A"}, {"NUMERONS", 12}, {"DATAEMISSAOCR", QDate(2024, 3, 1)},
                                            {"DATAVCTOCR", QDate(2024, 3, 10)}, {"VALORCR", "100.00"}, {"STATUSCR", 2},
                                            {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                            {"ORIGEMDADO", 2}});
    InserirOutroDesktop(QStringLiteral("CONTARECEBIDA"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "42"}, {"SEQCR", 1},
                                                         {"DATARCTOCR", QDate(2024, 3, 5)}, {"VALORRCTOCR", "30.00"},
                                                         {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))},
                                                         {"ORIGEMDADO", 4}});
    auto* dm = Abrir(7, 1, 77);
    EXPECT_TRUE(dm->ListaHabilitada());
    EXPECT_EQ(dm->LinhasTitulos(), QStringList{"10/03/2024 - 42 A - 12 - 70,00 *"});

    // Above the balance: the warning, nothing written.
    Dlg().Responder(0);
    EXPECT_FALSE(dm->LiquidarTitulo(0, {D("80.00"), {}, {}, {}}));
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(Dlg().Perguntas[0], TarvoSValorMaiorDevido);
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);

    ASSERT_TRUE(dm->LiquidarTitulo(0, {D("50.00"), {}, {}, {}}));
    EXPECT_EQ(dm->LinhasTitulos(), QStringList{"10/03/2024 - 42 A - 12 - 20,00 *"});
    EXPECT_EQ(Valor("select CHAVERELACCAIXA from CONTARECEBIDA where SEQCR = 2").toString(), QStringLiteral("CX0001000007"));
    EXPECT_EQ(Valor("select CODIGOCAIXACONTA from CONTARECEBIDA where SEQCR = 2").toInt(), 3);
    EXPECT_EQ(Valor("select CODIGOCAIXAPLANOCRMULTA from CONTARECEBIDA where SEQCR = 2").toInt(), 42);
    EXPECT_EQ(Valor("select CODIGOCAIXAPLANOTARIFA from CONTARECEBIDA where SEQCR = 2").toInt(), 44);
    EXPECT_EQ(dm->ValorRestante(), D("50.00"));

    ASSERT_TRUE(dm->LiquidarTitulo(0, {D("20.00"), {}, {}, {}}));
    EXPECT_EQ(dm->LinhasTitulos(), QStringList());
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '42'").toInt(), 3);

    // The entry's receipts, once the list is asked for with nothing left to allocate.
    dm->AtualizarValores(D("70.00"), D("70.00"), Decimal(), 2, 1, 7, QDate(), true);
    dm->BuscarContasClientes(1, 77, 1, true, false);
    EXPECT_FALSE(dm->ListaHabilitada());
    EXPECT_EQ(dm->LinhasTitulos(), (QStringList{"20/03/2024 - 42 - 2 - 50,00", "20/03/2024 - 42 - 3 - 20,00"}));
    EXPECT_FALSE(dm->LiquidarTitulo(0, {D("1.00"), {}, {}, {}}));
}

TEST_F(CaixaItemTeste, PagamentoPeloCaixa)
{
    Caixa(8, 77, 2);
    for (int pessoa : {77, 90})
        Inserir(QStringLiteral("CONTAPAGAR"), {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", pessoa}, {"NUMERODCTOCP", "P1"},
                                              {"DATAVCTOCP", QDate(2024, 3, pessoa == 77 ? 15 : 12)}, {"VALORCP", "40.00"},
                                              {"STATUSCP", 1}});
    auto* dm = Abrir(8, 2, 77, "75.00");
    // Payables of every person of the office, by due date.
    EXPECT_EQ(dm->LinhasTitulos(), (QStringList{"12/03/2024 - 90 - P1 - 40,00", "15/03/2024 - 77 - P1 - 40,00"}));
    ASSERT_TRUE(dm->LiquidarTitulo(0, {D("40.00"), D("1.00"), {}, {}}));
    EXPECT_EQ(dm->LinhasTitulos(), QStringList{"15/03/2024 - 77 - P1 - 40,00"});
    EXPECT_EQ(Valor("select STATUSCP from CONTAPAGAR where CODIGOPESSOA = 90").toInt(), 3);
    EXPECT_EQ(Valor("select CHAVERELACCAIXA from CONTAPAGA").toString(), QStringLiteral("CX0001000008"));
    EXPECT_EQ(Valor("select CODIGOCAIXAPLANOCP from CONTAPAGA").toInt(), 30);
    // One of the office's four payment plans is empty: the three are cleared.
    EXPECT_TRUE(Valor("select CODIGOCAIXAPLANOCPMULTA from CONTAPAGA").isNull());
    EXPECT_TRUE(Valor("select CODIGOCAIXAPLANOCPJURO from CONTAPAGA").isNull());
    // Beyond what is left of the entry.
    ASSERT_TRUE(dm->LiquidarTitulo(0, {D("30.00"), {}, {}, {}}));
    EXPECT_EQ(Valor("select STATUSCP from CONTAPAGAR where CODIGOPESSOA = 77").toInt(), 2);
    EXPECT_EQ(Erro([&] { dm->LiquidarTitulo(0, {D("10.00"), {}, {}, {}}); }), TarvoSPagamentoSuperiorCaixa);
    EXPECT_EQ(dm->ValorParcial(), D("70.00"));
    EXPECT_EQ(Contar("CONTAPAGA"), 2);
}

TEST_F(CaixaItemTeste, TabelasAntigasConvertidas)
{
    Caixa(7, 77, 1);
    auto* dm = Abrir(7, 1, 77);
    // What the conversion's last step leaves: the old table renamed away.
    // (a statement of its own, not prepared: PostgreSQL prepares no DDL).
    auto ddl = [](const char* sql) {
        QSqlQuery q(nDMConexao().Database());
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
    };
    ddl("ALTER TABLE CONTAPAGA RENAME TO CONTAPAGATESTE");
    struct Restaurar {
        std::function<void()> f;
        ~Restaurar() { f(); }
    } restaurar{[&] { ddl("ALTER TABLE CONTAPAGATESTE RENAME TO CONTAPAGA"); }};
    const QString msg = FormatarTexto(TarvoSCaixaAntigoConvertido, {QStringLiteral("CONTAPAGA")});
    EXPECT_EQ(Erro([&] { dm->BuscarContasClientes(1, 77, 1, true, false); }), msg);
    for (const char* classe : {"TTarvoDMCaixaItem", "TTarvoDCCaixaItem", "TTarvoDMCaixa", "TTarvoDMContaPagar",
                               "TTarvoDMContaPaga"}) {
        auto* outro = dynamic_cast<TnDMClientDataSet*>(CriarDMNovo(QString::fromLatin1(classe)));
        ASSERT_NE(outro, nullptr) << classe;
        TnDMGuard guarda(outro);
        EXPECT_EQ(Erro([&] { outro->Abrir(); }), msg) << classe;
    }
}

// Payments of one document are numbered up to 9999, under the lock of the
// saving transaction: with every number taken the settlement is refused and
// its value taken out of the totals again; a freed number is taken.
TEST_F(CaixaItemTeste, SequenciaDoDocumentoVaiAte9999)
{
    Caixa(8, 77, 2);
    Inserir(QStringLiteral("CONTAPAGAR"), {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 90}, {"NUMERODCTOCP", "P1"},
                                          {"DATAVCTOCP", QDate(2024, 3, 12)}, {"VALORCP", "40.00"}, {"STATUSCP", 1}});
    ExecutarOutroDesktop(QStringLiteral(
        "insert into CONTAPAGA (CODIGOESCRIT, CODIGOPESSOA, NUMERODCTOCP, SEQCP, DATAPGTOCP, VALORPGTOCP) "
        "with recursive s(n) as (select 1 union all select n + 1 from s where n < 9999) "
        "select 1, 90, 'P1', n, ?, 0 from s"), {QDate(2024, 3, 1)});
    auto* dm = Abrir(8, 2, 77, "75.00");
    ASSERT_EQ(dm->LinhasTitulos().size(), 1);
    EXPECT_EQ(Erro([&] { dm->LiquidarTitulo(0, {D("10.00"), {}, {}, {}}); }),
              FormatarTexto(TarvoSSequenciaEsgotada, {QStringLiteral("P1")}));
    EXPECT_EQ(Contar("CONTAPAGA"), 9999);
    EXPECT_EQ(dm->ValorParcial(), D("0.00"));
    EXPECT_FALSE(dm->HouveAlteracoes());

    ExecutarOutroDesktop(QStringLiteral("delete from CONTAPAGA where SEQCP = 5000"));
    ASSERT_TRUE(dm->LiquidarTitulo(0, {D("10.00"), {}, {}, {}}));
    EXPECT_EQ(Contar("CONTAPAGA", "SEQCP = 5000 and VALORPGTOCP = 10"), 1);
    EXPECT_EQ(dm->ValorParcial(), D("10.00"));
}
