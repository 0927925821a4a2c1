// Client and supplier statements: the items of the statement entities
// (opening balance per person, movements in date order, natures by side),
// the grid rows with their amount texts and running balances, the period
// check, Ctrl+Enter opening the transaction or the title's header, the form's
// header rows and the printed statement.
#include "ApoioTesteExtratoPessoa.h"

namespace extrato_pessoa_teste {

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
                  "Data inicial do extrato não pode ser maior que a data final. Verifique!");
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

// An empty client statement says why: no receivable of the transactions
// module; when the clients have receivables of the billing, that those are
// not in it and whether the office integrates their receipts into the cash.
TEST_F(TesteExtratoPessoa, ExtratoVazioDoClienteDizPorQue)
{
    Movimentos("REC");
    Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A15"}, {"CODIGOCLIENTE", 7},
                             {"DATAEMISSAOCR", QDate(2024, 2, 5)}, {"DATAVCTOCR", QDate(2024, 3, 5)}, {"VALORCR", "500.00"},
                             {"STATUSCR", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 2, 5), QTime(8, 0))},
                             {"ORIGEMDADO", 1}});
    const QString vazio = QStringLiteral("Nenhum título de Contas a Receber (Transações) destes clientes no período.");
    const QString faturamento = vazio + QStringLiteral(" Este extrato não mostra os títulos do faturamento (Contas a Receber - "
                                                       "Faturamento): os recebimentos deles entram no caixa quando a "
                                                       "Configuração Escritório integra os recebimentos");
    const struct {
        bool cliente;
        const char* pessoas;
        const char* integra;   // INTEGRARRCTOCAIXA of the office (null: no configuration)
        QStringList log;
    } casos[] = {
        {true, "7", "0", {faturamento + QStringLiteral(", e este escritório não os integra.")}},
        {true, "7", nullptr, {faturamento + QStringLiteral(", e este escritório não os integra.")}},
        {true, "7", "1", {faturamento + u'.'}},
        {true, "8", "1", {vazio}},
        {true, "5;7", "0", {}},
        {false, "7", "0", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.pessoas) + (c.cliente ? " cliente " : " fornecedor ") + (c.integra ? c.integra : "-"));
        Valor(QStringLiteral("delete from CFGESCRITORIO"));
        if (c.integra)
            Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                      {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", c.integra}});
        TnDovraDPConsultaExtrato* dp = Processo(c.cliente);
        ASSERT_NE(dp, nullptr);
        Rodar(*dp, QString::fromLatin1(c.pessoas));
        // (the supplier's statement is empty too: no payable here)
        EXPECT_EQ(dp->FClientDataSet->IsEmpty(), !c.cliente || !c.log.isEmpty());
        EXPECT_EQ(dp->MsgTree().TodosTextos(), c.log);
    }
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
