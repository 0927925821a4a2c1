// Accounting generation of the transactions module: the panel's rules, the
// office and period checks, and the debit/credit check of the stored
// postings with its question and conference report.
#include "ApoioTesteGerarContabilizacao.h"

namespace {

// Follows the accounting generation from the parameters of its panel to the postings it leaves.
// Generation is entered in three ways: through the process and its parameters, through an engine
// built by TnFactoryContabilizacaoDovra for a period and a list of kinds, and through the module
// that serves a single document. A preview stores postings in DOVRALCTOCTB and ties them to their
// document in a link table; an integration writes to LCTOCTB and an export to a text file. The
// links decide what a later run does, since a period's preview skips a document already linked, so
// several tests generate twice and compare.
TEST_F(TesteGerarContabilizacaoDovra, IntegracaoDesligaArquivoEInscricao)
{
    TnParamItem& tipo = m_dp->Param("pTipoCtb");
    TnParamItem& arquivo = m_dp->Param("pArquivoDestino");
    TnParamItem& inscricao = m_dp->Param("pGerarInscFederal");
    // Switched on first, so that the "0" expected below can come from nothing but the change of
    // type.
    inscricao.SetValue("1");
    tipo.SetValue("2");
    // The handler is called by hand after the value is set, standing for the panel's own
    // notification; the references taken above then show its effect.
    m_dp->npqPowerParamParamChange(tipo);
    EXPECT_FALSE(arquivo.Enabled);
    EXPECT_FALSE(arquivo.Required);
    EXPECT_FALSE(inscricao.Enabled);
    EXPECT_EQ(inscricao.GetAsString(), "0");
    tipo.SetValue("1");
    m_dp->npqPowerParamParamChange(tipo);
    EXPECT_TRUE(arquivo.Enabled);
    EXPECT_TRUE(arquivo.Required);
    EXPECT_TRUE(inscricao.Enabled);
    EXPECT_TRUE(inscricao.Required);
    // Going back to the file type enables the option again but does not bring back the "1" it had
    // before.
    EXPECT_EQ(inscricao.GetAsString(), "0");

    SetProduto(2);
    auto* imob = CriarDMNovoComo<TnDovraDPGerarContabilizacao>("TnDovraDPGerarContabilizacao");
    TnDMGuard g(imob);
    // Both configuration steps are run by hand, in this order, before the type is read: with this
    // product it is fixed at "1" and cannot be changed.
    imob->AntesConfigurar(nullptr);
    imob->DepoisConfigurar(nullptr);
    EXPECT_EQ(imob->Param("pTipoCtb").GetAsString(), "1");
    EXPECT_FALSE(imob->Param("pTipoCtb").Enabled);
}

TEST_F(TesteGerarContabilizacaoDovra, EscritorioEPeriodoConferidos)
{
    m_dp->Param("pGerar").SetValue("1");
    // The checks stop at the first failure, so each office is chosen to reach one of them: 2 lacks
    // the establishment, 3 the company, and 1 passes both and lets the period be checked.
    m_dp->Param("pCodigoEscrit").SetValue(2);
    EXPECT_EQ(MensagemDe([&] { m_dp->ValidarDado(); }), "O escritório selecionado não possuí um estab vinculado");
    m_dp->Param("pCodigoEscrit").SetValue(3);
    EXPECT_EQ(MensagemDe([&] { m_dp->ValidarDado(); }), "O escritório selecionado não possuí uma empresa vinculada");
    m_dp->Param("pCodigoEscrit").SetValue(1);
    m_dp->Param("pDataFinal").SetAsDate(QDate(2024, 3, 31));
    EXPECT_EQ(MensagemDe([&] { m_dp->ValidarDado(); }), "A data final não pode anteceder a data inicial, verifique!");
}

TEST_F(TesteGerarContabilizacaoDovra, OrigemSoComDebitoEDivergente)
{
    const QDate ini(2024, 4, 1), fim(2024, 4, 30);
    // Gives each diverging origin as "key debit credit" with two decimals, so that one comparison
    // covers the keys and both sums.
    const auto chaves = [&](int tipo) {
        QStringList r;
        for (const auto& o : TnDovraDPGerarContabilizacao::OrigensDivergentes(tipo, 1, ini, fim))
            r << QStringLiteral("%1 %2 %3").arg(o.Chave, o.Debito.toString(2), o.Credito.toString(2));
        return r;
    };
    // Origin 5 has 100.00 in debit and nothing in credit, so it is listed. An origin whose two
    // sides are equal must not appear.
    EXPECT_EQ(chaves(3), QStringList{"5 100.00 0.00"});   // payment 6 balanced
    EXPECT_EQ(chaves(4), QStringList{"7 10.00 0.00"});    // the movement's finality
    EXPECT_EQ(chaves(2), QStringList());
    EXPECT_EQ(chaves(1), QStringList());
    // Outside the period nothing is checked.
    EXPECT_EQ(TnDovraDPGerarContabilizacao::OrigensDivergentes(3, 1, QDate(2024, 5, 1), QDate(2024, 5, 31)).size(), 0);
}

TEST_F(TesteMotorTransacoesDovra, PagamentoGeraLancamentoVinculoERateio)
{
    Previa();
    const QStringList lancamentos = Linhas("select CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST from DOVRALCTOCTB");
    ASSERT_EQ(lancamentos.size(), 1);
    // Start and end are checked apart, leaving out the decimals of the value, whose text depends
    // on how the database returns it.
    EXPECT_TRUE(lancamentos[0].startsWith("2101 1101 1000")) << lancamentos[0].toStdString();
    EXPECT_TRUE(lancamentos[0].endsWith("10 Pgto Fornecedor Sessenta")) << lancamentos[0].toStdString();
    // The join goes through the posting's key, so payment 30 shows up only if its link points to a
    // posting that exists.
    EXPECT_EQ(Linhas("select A.CODIGOACERTO from DOVRAACERTOCTB A join DOVRALCTOCTB L on L.CODIGOESCRIT = A.CODIGOESCRIT "
                     "and L.DOVRACHAVELCTOCTB = A.DOVRACHAVELCTOCTB"),
              QStringList{"30"});
    QStringList rateio;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOCENTROCUSTO, VALORLCTOGER from DOVRALCTOGER order by CODIGOCENTROCUSTO"));
    while (q.next()) rateio << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(Decimal::fromVariant(q.value(1), 2).toString(2));
    // The two cost centres share the whole posting: 600.00 plus 400.00 is the 1000.00 generated
    // above.
    EXPECT_EQ(rateio, QStringList({"11 600.00", "12 400.00"}));
    // A second run leaves the linked payment alone.
    Previa();
    // Payment 30 already has its link, so neither the posting nor its two cost centre rows are
    // doubled.
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 1);
    EXPECT_EQ(Contar("DOVRALCTOGER"), 2);
    // And the generation's check finds it balanced.
    EXPECT_TRUE(TnDovraDPGerarContabilizacao::OrigensDivergentes(3, 1, QDate(2024, 4, 1), QDate(2024, 4, 30)).isEmpty());
}

// The billing module's integration writing one posting of 50,00 on
// 10/04/2024 into company 3's accounting, as its process does.
class TOrigemFaturamentoTeste : public TnOrigemContab {
public:
    // Adds the debit and the credit as two entries and lets GerarPartidasDobradas pair them, which
    // gives one posting 1101 to 3101 of 50.00 and not two of one side each.
    void Gerar() override
    {
        TnOrigemContab::Gerar();
        TnLancamentoContab l;
        l.CodigoEscrit = 1;
        l.CodigoEmpresa = 3;
        l.CodigoEstab = 4;
        l.CodigoOrigem = QStringLiteral("FN");
        l.Data = QDate(2024, 4, 10);
        l.TipoGeracao = gcFaturamento;
        l.SerieNS = QStringLiteral("A");
        l.NumeroNS = 1;
        l.Valor = D("50.00");
        l.ContaDebito = 1101;
        Lancamentos.Adicionar(l);
        // The same record is turned to the credit side. The debit account has to be emptied first,
        // or the second entry would carry both accounts.
        l.ContaDebito = 0;
        l.ContaCredito = 3101;
        Lancamentos.Adicionar(l);
        Lancamentos.GerarPartidasDobradas();
    }
};

// Runs the origin above through the manager into the integration destination. The manager is given
// the addresses of local objects, so it is declared after them and goes first when the function
// ends.
void IntegrarFaturamentoTeste()
{
    TOrigemFaturamentoTeste origem;
    TnDestinoContabIntegra destino;
    TnpqPowerParam parametros;
    // The start of the period is what ends up as the origin key: the posting is dated 10/04/2024,
    // yet the tests read "01/04/2024" in CHAVEORIGEM.
    parametros.AddParam(QStringLiteral("pDataInicial"), TnTipoParam::Date).SetAsDate(QDate(2024, 4, 1));
    TnGerente g;
    g.Origem = &origem;
    g.Destino = &destino;
    g.Parametros = &parametros;
    g.Gerar();
}

// A second integration of the payments of April replaces the first one's
// posting in one transaction and says so; what another integration wrote
// in the period stays, also under a key the first one's posting had before
// the billing module's integration deleted it.
TEST_F(TesteMotorTransacoesDovra, IntegracaoDeNovoSubstituiADoPeriodoEDizQue)
{
    auto* dp = CriarDMNovoComo<TnDovraDPGerarContabilizacao>("TnDovraDPGerarContabilizacao");
    TnDMGuard g(dp);
    const auto integrar = [dp] {
        // The same module is run several times; without this the notices of an earlier run would
        // be returned again.
        dp->LimparMsgLista();
        dp->Param("pCodigoEscrit").SetValue(1);
        dp->Param("pDataInicial").SetAsDate(QDate(2024, 4, 1));
        dp->Param("pDataFinal").SetAsDate(QDate(2024, 4, 30));
        // Type "2" is the integration, which takes no destination file, and "3" on the next line
        // selects the payments.
        dp->Param("pTipoCtb").SetValue("2");
        dp->Param("pGerar").SetValue("3");
        dp->Param("pGerarInscFederal").SetValue("0");
        EXPECT_TRUE(dp->ExecutarProcesso());
        return dp->MsgTree().TodosTextos();
    };
    // "key debit credit value origin generation" of each posting.
    const auto integrados = [] {
        // A null account is written as "-", which tells a posting of one side from one whose
        // accounts are both filled.
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOORIGLCTOCTB, CHAVEORIGEM from LCTOCTB "
            "order by CHAVELCTOCTB"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString(),
                          q.value(2).isNull() ? QStringLiteral("-") : q.value(2).toString(),
                          Decimal::fromVariant(q.value(3), 2).toString(2), q.value(4).toString(), q.value(5).toString());
        return r;
    };
    // Nothing was integrated before, so there is nothing to replace and no notice.
    EXPECT_EQ(integrar(), QStringList());
    EXPECT_EQ(integrados(), QStringList{"1 2101 1101 1000.00 FN 01/04/2024"});

    // The billing module's integration of April deleted every posting "FN"
    // of the period and wrote its own, under key 1 again.
    ExecutarSQLDireto("delete from LCTOCTB where CODIGOORIGLCTOCTB = 'FN'");
    // With the "FN" rows gone key 1 is free, and the billing posting takes the key the payment's
    // posting had.
    IntegrarFaturamentoTeste();
    // A posting of another origin in the period.
    InserirLinha("LCTOCTB", {{"CODIGOEMPRESA", 3}, {"CHAVELCTOCTB", 2}, {"CODIGOESTAB", 4}, {"DATALCTOCTB", QDate(2024, 4, 15)},
                             {"CONTACTBDEB", 1101}, {"VALORLCTOCTB", "5.00"}, {"CODIGOORIGLCTOCTB", "XX"}, {"CHAVEORIGEM", "x"}});
    // The payments' earlier posting no longer exists, though its key does. Key 1 now belongs to
    // billing and must not be deleted, hence no notice of a replacement; the payment is written
    // again under key 3.
    EXPECT_EQ(integrar(), QStringList());
    EXPECT_EQ(integrados(), QStringList({"1 1101 3101 50.00 FN 01/04/2024", "2 1101 - 5.00 XX x", "3 2101 1101 1000.00 FN 01/04/2024"}));

    // This time the earlier posting is still there: key 3 is deleted and written again, one out
    // and one in, while keys 1 and 2 stay. All this shows in the notice alone, since the list
    // below is the same as before.
    EXPECT_EQ(integrar(),
              QStringList{"Pagamentos: a integração anterior deste período foi substituída (1 lançamentos excluídos, 1 gravados)."});
    EXPECT_EQ(integrados(), QStringList({"1 1101 3101 50.00 FN 01/04/2024", "2 1101 - 5.00 XX x", "3 2101 1101 1000.00 FN 01/04/2024"}));
    // May's integration leaves April's alone.
    dp->Param("pDataInicial").SetAsDate(QDate(2024, 5, 1));
    dp->Param("pDataFinal").SetAsDate(QDate(2024, 5, 31));
    dp->LimparMsgLista();
    EXPECT_TRUE(dp->ExecutarProcesso());
    // No posting is added for May, and the three of April remain.
    EXPECT_EQ(Contar("LCTOCTB"), 3);
}

TEST_F(TesteMotorTransacoesDovra, DivisaoPorZeroNaoGeraAOrigem)
{
    // Rule 2 now divides by the payment's discount, which gives no usable divisor, so its value
    // cannot be computed.
    nDMConexao().Executar(QStringLiteral("update TABELACTBREGRA set REGRAVALOR = 'VALOR/VALORDESCONTO' where CODIGOREGRA = 2"));
    const auto c = Previa();
    // One rule that fails drops the whole origin, so no incomplete posting is stored.
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    // Filtered by kind, so that notices of other kinds do not disturb the count; the one error
    // must name both the table and the rule.
    QStringList erros;
    for (const auto& m : c->Mensagens())
        if (m.Tipo == ntMsgErro) erros << m.Texto;
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains("tabela 5, regra 2")) << erros[0].toStdString();
}

TEST_F(TesteMotorTransacoesDovra, ProcessoExportaOsPagamentosDoPeriodo)
{
    auto* dp = CriarDMNovoComo<TnDovraDPGerarContabilizacao>("TnDovraDPGerarContabilizacao");
    TnDMGuard g(dp);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("lancamentos.txt");
    dp->Param("pCodigoEscrit").SetValue(1);
    dp->Param("pDataInicial").SetAsDate(QDate(2024, 4, 1));
    dp->Param("pDataFinal").SetAsDate(QDate(2024, 4, 30));
    dp->Param("pTipoCtb").SetValue("1");
    dp->Param("pGerar").SetValue("3");
    dp->Param("pArquivoDestino").SetValue(arquivo);
    dp->Param("pGerarInscFederal").SetValue("0");
    dp->ExecutarProcesso();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read as Latin-1, one byte for each character, so accents in a history text would not be
    // taken for UTF-8.
    const QString texto = QString::fromLatin1(f.readAll());
    // Fields are separated by semicolons and the value has a decimal comma, unlike the 1000.00
    // read from the database. The text is searched and not compared whole, so other fields on the
    // line are left open.
    EXPECT_TRUE(texto.contains("02/04/2024;2101;1101;1000,00;10;Pgto Fornecedor Sessenta")) << texto.toStdString();
    EXPECT_TRUE(dp->FGerarCtb.isEmpty());
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);   // an export writes no preview
}

TEST_F(TesteMotorTransacoesDovra, TransacaoGravadaGeraSeusLancamentos)
{
    // As a saved transaction asks for its postings.
    auto* dm = CriarDMNovoComo<TnDMContabilizacaoDovra>("TnDovraDMDOVRALCTOCTB");
    TnDMGuard g(dm);
    dm->FGeraContabilizacao = gcPagamento;
    // The document's code is not among the parameters the module has by itself; it is added here
    // before it gets the value 30.
    dm->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Transação"));
    dm->Param("pCodigoEscrit").SetAsInteger(1);
    dm->Param("pCodigoCabecalho").SetAsInteger(30);
    // Saving the same transaction twice must leave one link, one posting and two cost centre rows,
    // not a second set.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        dm->GerarContabilizacao();
        EXPECT_EQ(Linhas("select L.CODIGOACERTO, C.CONTACTBDEB, C.CONTACTBCRED from DOVRAACERTOCTB L join DOVRALCTOCTB C "
                         "on C.CODIGOESCRIT = L.CODIGOESCRIT and C.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB"),
                  QStringList{"30 2101 1101"});
        EXPECT_EQ(Contar("DOVRALCTOGER"), 2);
    }
    // A formula that cannot be computed leaves the stored postings alone.
    nDMConexao().Executar(QStringLiteral("update TABELACTBREGRA set REGRAVALOR = 'VALOR/VALORDESCONTO' where CODIGOREGRA = 2"));
    // With this off the failure is left in UltimoErro and does not reach the test as an exception.
    dm->FExibirExcessao = false;
    dm->GerarContabilizacao();
    EXPECT_TRUE(dm->UltimoErro().contains("tabela 5, regra 2")) << dm->UltimoErro().toStdString();
    // The link made by the earlier runs is still there, so the failed calculation did not remove
    // the old postings before finding out that it had no new ones.
    EXPECT_EQ(Contar("DOVRAACERTOCTB"), 1);
}

TEST_F(TesteMotorTransacoesDovra, ContaPagarVinculaSeusLancamentos)
{
    // Gives account 7 the accounting table that payables need. Without it the payable would bring
    // a notice and no posting.
    InserirLinha("DOVRACONTATABELACTB", {{"CODIGOCONTA", 7}, {"TIPOCONTACTB", 0}, {"CODIGOTABELACTB", 5}});
    // As an inserted payable asks for its postings.
    auto* dm = CriarDMNovoComo<TnDMContabilizacaoDovra>("TnDovraDMDOVRALCTOCTB");
    TnDMGuard g(dm);
    dm->FGeraContabilizacao = gcContaPagar;
    dm->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Conta a pagar"));
    dm->Param("pCodigoEscrit").SetAsInteger(1);
    dm->Param("pCodigoCabecalho").SetAsInteger(9);
    dm->GerarContabilizacao();
    // value(0) gives an empty text if no row came back, so the comparison fails without reading
    // past the list. left(13) cuts "9 2101 1101 1000" after the first digit of the value, which
    // leaves the format of its decimals out.
    EXPECT_EQ(Linhas("select L.CODIGOPAGARCAB, C.CONTACTBDEB, C.CONTACTBCRED, C.VALORLCTOCTB from DOVRACONTAPAGARCABCTB L "
                     "join DOVRALCTOCTB C on C.CODIGOESCRIT = L.CODIGOESCRIT and C.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB")
                  .value(0)
                  .left(13),
              "9 2101 1101 1");
    // The period's preview leaves the linked payable alone.
    auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 3, {1}, QString(), 0);
    // The period covers payable 9, already linked above. It is passed over without a second link
    // and without a message.
    c->Gerar();
    EXPECT_EQ(Contar("DOVRACONTAPAGARCABCTB"), 1);
    EXPECT_TRUE(c->Mensagens().isEmpty());
}

// An account without the accounting table a document needs: the notice says
// which table, as its registration lists it, and where it is registered.
TEST_F(TesteMotorTransacoesDovra, ContaSemTabelaDizQualTabelaEOndeCadastrar)
{
    const struct {
        int tipo;
        QDate inicio;
        const char* aviso;
    } casos[] = {
        {1, QDate(2024, 3, 1),
         "Conta a pagar 9: a conta 7 não tem a tabela contábil de títulos a pagar e a receber (tipo \"Contas a Pagar\"). "
         "Informe-a no menu Cadastros > Contas / Centro de Custos > Configurar Tabelas Contábeis."},
        {3, QDate(2024, 4, 1),
         "Transação 30: a conta 7 não tem a tabela contábil de pagamentos e recebimentos (tipo \"Pagamentos\"). "
         "Informe-a no menu Cadastros > Contas / Centro de Custos > Configurar Tabelas Contábeis."},
    };
    // Removes the tables of every account, so that both documents in the list meet an account
    // without one.
    nDMConexao().Executar(QStringLiteral("delete from DOVRACONTATABELACTB"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        // The end is the last day of the month that begins at inicio: 01/03/2024 plus a month less
        // a day is 31/03/2024, and 01/04/2024 gives 30/04/2024.
        auto g = TnFactoryContabilizacaoDovra::NovaContabilizacao(c.inicio, c.inicio.addMonths(1).addDays(-1), 1, 3, {c.tipo},
                                                                  QString(), 0);
        g->Gerar();
        QStringList avisos;
        for (const auto& m : g->Mensagens()) avisos << QStringLiteral("%1 %2").arg(int(m.Tipo)).arg(m.Texto);
        // The whole list is compared, so there must be exactly one message, and its kind has to be
        // a notice and not an error.
        EXPECT_EQ(avisos, QStringList{QStringLiteral("%1 %2").arg(int(ntMsgAviso)).arg(QString::fromUtf8(c.aviso))});
    }
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
}

TEST_F(TesteMotorTransacoesDovra, ModulosAusentesSoAvisam)
{
    // Kinds 6, 7 and 8 answer in this order as Vendas, Empreendimento and Nota Entrada. The number
    // before each expected text is the message's kind.
    auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 3, {6, 7, 8}, QString(), 0);
    c->Gerar();
    QStringList avisos;
    for (const auto& m : c->Mensagens()) avisos << QStringLiteral("%1 %2").arg(int(m.Tipo)).arg(m.Texto);
    EXPECT_EQ(avisos, QStringList({"1 Vendas: módulo não disponível neste produto, nada foi gerado.",
                                   "1 Empreendimento: módulo não disponível neste produto, nada foi gerado.",
                                   "1 Nota Entrada: módulo não disponível neste produto, nada foi gerado."}));
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
}

TEST_F(TesteMotorRecebimentosDovra, PeriodoGeraRecebimentosECabecalhosUmaVez)
{
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // Two kinds in one run: 2 brings the receipts and 0 the headers of the receivables, each
        // tied to its postings in a link table of its own.
        auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 3, {2, 0}, QString(), 0);
        c->Gerar();
        EXPECT_TRUE(c->Mensagens().isEmpty());
        // Receipt 40 and header 4 have the same accounts and value, so the date and the link table
        // tell them apart: 20/04/2024 against 03/04/2024. The second turn must find one row in
        // each and not two.
        EXPECT_EQ(Vinculados("DOVRAACERTOCTB", "CODIGOACERTO"),
                  QStringList{"40 20/04/2024 1102 1201 500.00 Rcto Cliente Sessenta e Um"});
        EXPECT_EQ(Vinculados("DOVRACONTARECEBERCABCTB", "CODIGORECEBERCAB"),
                  QStringList{"4 03/04/2024 1102 1201 500.00 Rcto Cliente Sessenta e Um"});
    }
    // The postings just generated have equal sides, so the check of the receipts lists none of
    // them.
    EXPECT_TRUE(TnDovraDPGerarContabilizacao::OrigensDivergentes(2, 1, QDate(2024, 4, 1), QDate(2024, 4, 30)).isEmpty());
}

TEST_F(TesteMotorRecebimentosDovra, CadaDocumentoVinculaSeusLancamentos)
{
    struct Caso {
        TnGerarContabilizacao tipo;
        int codigo;
        const char* tabela;
        const char* coluna;
        const char* esperado;
    };
    // The same steps are run for a receipt and for a receivable header; what changes is the kind,
    // the code and the table that holds the link.
    for (const Caso& k : {Caso{gcRecebimento, 40, "DOVRAACERTOCTB", "CODIGOACERTO", "40 20/04/2024 1102 1201 500.00 Rcto Cliente Sessenta e Um"},
                          Caso{gcContaReceber, 4, "DOVRACONTARECEBERCABCTB", "CODIGORECEBERCAB",
                               "4 03/04/2024 1102 1201 500.00 Rcto Cliente Sessenta e Um"}}) {
        SCOPED_TRACE(k.tabela);
        TnDMContabilizacaoDovra* dm = Documento(k.tipo, k.codigo);
        TnDMGuard g(dm);
        dm->GerarContabilizacao();
        // Called twice on purpose: the link table must still show one posting for the document.
        dm->GerarContabilizacao();
        EXPECT_EQ(Vinculados(k.tabela, k.coluna), QStringList{QString::fromUtf8(k.esperado)});
        EXPECT_TRUE(dm->Avisos().isEmpty());
    }
    // One posting for each of the two documents, although four generations were run.
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 2);
}

TEST_F(TesteMotorRecebimentosDovra, CabecalhoNaEdicaoDoFaturamentoSoAvisa)
{
    // Chosen before the module is created. In this edition a receivable header gets a notice
    // naming the receivable, with no exception, no error text and no rows stored.
    SetProduto(0);
    TnDMContabilizacaoDovra* dm = Documento(gcContaReceber, 4);
    TnDMGuard g(dm);
    EXPECT_NO_THROW(dm->GerarContabilizacao());
    EXPECT_TRUE(dm->UltimoErro().isEmpty());
    ASSERT_EQ(dm->Avisos().size(), 1);
    EXPECT_TRUE(dm->Avisos()[0].contains("conta a receber 4")) << dm->Avisos()[0].toStdString();
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    EXPECT_EQ(Contar("DOVRACONTARECEBERCABCTB"), 0);
}

TEST_F(TesteMotorTransacoesDovra, ArquivoLevaOsLancamentosGuardadosEGeraOsSemVinculo)
{
    // Payment 30 previewed and its history adjusted afterwards; payment 33
    // of the period has no posting yet.
    Previa();
    // Changes the stored text, so that the export shows whether it takes the posting from the
    // table or computes it again.
    nDMConexao().Executar(QStringLiteral("update DOVRALCTOCTB set COMPLHIST = 'Ajustado' where CODIGOESCRIT = 1"));
    // A second payment inside the period, of 250.00 and without a link. Its cash row below uses
    // account 7 and payable 9, from which its posting is derived.
    InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 33}, {"DATAACERTO", QDate(2024, 4, 9)},
                                 {"TIPOACERTO", 7}, {"FINALIDADEACERTO", 2}, {"VALORACERTO", "250.00"}});
    InserirLinha("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 33}, {"CODIGOCAIXA", 101}, {"CODIGOCONTA", 7},
                                   {"TIPOMOVCAIXA", -1}, {"VALORCAIXA", "250.00"}, {"ORIGEMCAIXA", 0}, {"CODIGOPAGARCAB", 9}});
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("lancamentos.txt");
    auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 1, {3}, arquivo, 0);
    c->Gerar();
    EXPECT_TRUE(c->Mensagens().isEmpty());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines end in CR and LF; the empty piece after the last one is dropped.
    QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Sorted because the order of the lines in the file is not what is tested.
    linhas.sort();
    // Payment 30 leaves with the adjusted text "Ajustado", taken from its stored posting, and
    // payment 33 with the text the rule has just produced.
    EXPECT_EQ(linhas, QStringList({"FN;02/04/2024;2101;1101;1000,00;10;Ajustado;", "FN;09/04/2024;2101;1101;250,00;10;Pgto Fornecedor Sessenta;"}));
    // Nothing of it is stored; the preview then adds payment 33 only.
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 1);
    // The export stored no link for payment 33, so the preview still finds it open, while payment
    // 30 is passed over.
    Previa();
    EXPECT_EQ(Linhas("select CODIGOACERTO from DOVRAACERTOCTB order by CODIGOACERTO"), QStringList({"30", "33"}));

    // A failure of the destination reaches the messages at its level.
    auto semArquivo = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 1, {3}, QString(), 0);
    semArquivo->Gerar();
    // The same export without a file name: the destination's failure arrives as one error in the
    // list and not as an exception.
    ASSERT_EQ(semArquivo->Mensagens().size(), 1);
    EXPECT_EQ(semArquivo->Mensagens()[0].Tipo, ntMsgErro);
    EXPECT_EQ(semArquivo->Mensagens()[0].Texto, "Informe o arquivo de destino da exportação.");
}

TEST_F(TesteMotorTransacoesDovra, FaturamentoSemSeuModuloEhErro)
{
    // This library alone: the billing module's process is not registered.
    if (nClasseRegistrada(QStringLiteral("TTarvoDPGerarContabilizacao"))) GTEST_SKIP();
    // Kind 5 comes before the payments on purpose: its failure must be reported first and must not
    // stop kind 3.
    auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 3, {5, 3}, QString(), 0);
    c->Gerar();
    ASSERT_FALSE(c->Mensagens().isEmpty());
    EXPECT_EQ(c->Mensagens()[0].Tipo, ntMsgErro);
    // Payment 30 was generated in spite of the error before it.
    EXPECT_EQ(Contar("DOVRAACERTOCTB"), 1);
}

} // namespace
