// The negotiation screen, headless: loading a client's open titles, picking
// and dropping them through the title dialog, the instalment dialog, the
// four commands and the Save mark, saving (a refused save keeps the screen),
// reopening and deleting a stored negotiation, the checks of the
// parameters, and the boleto list. The dialogs are configured and closed by
// the tests instead of being shown.
#include "ApoioTesteNegociacaoTela.h"

namespace testeNegociacaoTela {

// Loading lists the open instalments without picking any; the negotiation itself stays empty until
// a row is marked.
TEST_F(TesteNegociacaoTela, OrigensDoCliente)
{
    ASSERT_TRUE(Abrir());
    ASSERT_EQ(O().RecordCount(), 2) << "the settled instalment is not open";
    O().First();
    // Header code, two spaces, then the instalment over the number of instalments.
    EXPECT_EQ(O().FieldByName("TITULORECIBO")->AsString(), QStringLiteral("10  2/3"));
    // The nominal value of an origin is the open balance, 25.00, not the 30.00 the instalment was
    // issued for.
    EXPECT_EQ(O().FieldByName("VALORNOMINAL")->AsDecimal(), D("25.00"));
    // Unpicked, with the stored fine already in the total: 25.00 + 2.00 = 27.00.
    EXPECT_EQ(Linha(), QStringLiteral("0 2.00 0.00 0.00 27.00"));
    // Rows are numbered from 1 as they are loaded; this number links a row to its entry in the
    // negotiation.
    EXPECT_EQ(O().FieldByName("HASHCODE")->AsInteger(), 1);
    EXPECT_TRUE(TnNegociacao::GetInstance().Entradas().isEmpty());
    EXPECT_EQ(m_dp->LabelPessoaOrigem(), QStringLiteral("7  Cliente Sete"));
    // The destination has no client to show before there are instalments.
    EXPECT_EQ(m_dp->LabelPessoaDestino(), QString());
    EXPECT_EQ(m_dp->LabelRodape(), QStringLiteral("Escritório: 1 | Data: 15/03/2024"));
    EXPECT_EQ(m_dp->TextoTotalOrigem(), QStringLiteral("0,00"));
    EXPECT_FALSE(Habilitado("btnNegociar")) << "nothing picked";
    EXPECT_FALSE(Habilitado("btnExcluirNegociacao"));
    EXPECT_FALSE(Habilitado("btnBoletos"));
    EXPECT_TRUE(Habilitado("btnDetalhamento"));
    EXPECT_FALSE(m_dp->TemAlteracao());
}

TEST_F(TesteNegociacaoTela, PicarSoltarEPicarDeNovo)
{
    ASSERT_TRUE(Abrir());
    O().First();
    // The dialog's run: a fine of 5,00 and a discount of 1,00 on a title
    // not yet due (no interest).
    AcaoTitulo = [](TnDMPowerParam& d) {
        d.Param("pMulta").SetValue(QStringLiteral("5,00"));
        d.Param("pDesconto").SetValue(QStringLiteral("1,00"));
        ASSERT_TRUE(d.ExecutarProcesso());
    };
    // MarcarOrigem toggles the current row: the first call picks it through the dialog, the next
    // one drops it.
    m_dp->MarcarOrigem();
    EXPECT_EQ(Dialogos, QStringList{"TnDovraDPNegociacaoTitulo 900x450"});
    // 25.00 + 5.00 - 1.00 = 29.00; the fine typed replaces the stored 2.00 and is not added to it.
    EXPECT_EQ(Linha(), QStringLiteral("1 5.00 0.00 1.00 29.00"));
    EXPECT_EQ(HashesDaNegociacao(), QList<int>{1});
    EXPECT_EQ(TnNegociacao::GetInstance().GetTotalEntrada(), D("29.00"));
    EXPECT_EQ(m_dp->TextoTotalOrigem(), QStringLiteral("29,00"));
    EXPECT_TRUE(Habilitado("btnNegociar"));
    EXPECT_FALSE(m_dp->TemAlteracao()) << "no instalments yet";

    // From here on the title dialog closes without changing anything.
    AcaoTitulo = nullptr;
    m_dp->MarcarOrigem();
    EXPECT_EQ(Linha(), QStringLiteral("0 2.00 0.00 0.00 27.00")) << "the fine comes back from the source";
    EXPECT_EQ(O().FieldByName("TAXAJUROS")->AsDecimal(), Decimal());
    EXPECT_TRUE(HashesDaNegociacao().isEmpty());
    EXPECT_FALSE(Habilitado("btnNegociar"));
    EXPECT_EQ(Dialogos.size(), 1) << "dropping opens no dialog";

    // Picked again after being dropped, the row starts from the stored fine and not from the 5,00
    // typed the first time.
    m_dp->MarcarOrigem();
    EXPECT_EQ(Linha(), QStringLiteral("1 2.00 0.00 0.00 27.00"));
    // The row is already picked, so going through its details must update the existing entry and
    // not add a second one.
    m_dp->Detalhamento();
    EXPECT_EQ(HashesDaNegociacao(), QList<int>{1}) << "one origin per row, however often it is picked";
    EXPECT_EQ(TnNegociacao::GetInstance().GetTotalEntrada(), D("27.00"));
}

TEST_F(TesteNegociacaoTela, MudarSelecaoComParcelasPerguntaAntes)
{
    ASSERT_TRUE(Abrir());
    O().First();
    m_dp->MarcarOrigem();
    Plano(3);
    m_dp->Negociar();
    EXPECT_EQ(Dialogos.last(), QStringLiteral("TnDovraDPNegociacaoDetalhamento 1000x800"));
    // The plan made in the dialog reaches the destination grid once the dialog closes, and its
    // total matches the 27.00 picked.
    EXPECT_EQ(Dst().RecordCount(), 3);
    EXPECT_EQ(m_dp->TextoTotalDestino(), QStringLiteral("27,00"));
    EXPECT_EQ(m_dp->LabelPessoaDestino(), QStringLiteral("7  Cliente Sete"));
    EXPECT_TRUE(m_dp->TemAlteracao());
    EXPECT_FALSE(Habilitado("btnDetalhamento"));

    O().Last();
    // The answer is set before the call because the question comes up inside it.
    Dlg().Responder(1);   // "Não"
    m_dp->MarcarOrigem();
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSNegociacaoJaCalculada});
    // Refusing leaves everything as it was: the second row stays unpicked and the three
    // instalments remain.
    EXPECT_EQ(Linha(), QStringLiteral("0 0.00 0.00 0.00 30.00"));
    EXPECT_EQ(Dst().RecordCount(), 3);
    EXPECT_EQ(TnNegociacao::GetInstance().Saidas().size(), 3);
    EXPECT_TRUE(m_dp->TemAlteracao());

    // The instalments were worked out for 27.00. Adding a title of 30.00 would leave them short,
    // so accepting discards them and then picks the row.
    Dlg().Responder(0);   // "Sim"
    m_dp->MarcarOrigem();
    EXPECT_EQ(Linha(), QStringLiteral("1 0.00 0.00 0.00 30.00"));
    EXPECT_TRUE(Dst().IsEmpty());
    EXPECT_TRUE(TnNegociacao::GetInstance().Saidas().isEmpty());
    // Without instalments there is nothing to save, even with two titles picked.
    EXPECT_FALSE(m_dp->TemAlteracao());
    EXPECT_EQ(HashesDaNegociacao(), (QList<int>{1, 2}));
}

TEST_F(TesteNegociacaoTela, CancelarDesfazEscolhasEParcelas)
{
    ASSERT_TRUE(Abrir());
    O().First();
    AcaoTitulo = [](TnDMPowerParam& d) {
        d.Param("pMulta").SetValue(QStringLiteral("5,00"));
        ASSERT_TRUE(d.ExecutarProcesso());
    };
    m_dp->MarcarOrigem();
    Plano(2);
    m_dp->Negociar();
    ASSERT_TRUE(m_dp->TemAlteracao());
    m_dp->actCancelarExecute();
    O().First();
    // Cancelling clears the mark but keeps the fine typed in the dialog: 25.00 + 5.00 = 30.00.
    // Dropping a row, by contrast, brings back the stored 2.00.
    EXPECT_EQ(Linha(), QStringLiteral("0 5.00 0.00 0.00 30.00")) << "unpicked, its values as they were";
    EXPECT_TRUE(Dst().IsEmpty());
    EXPECT_TRUE(TnNegociacao::GetInstance().Entradas().isEmpty());
    EXPECT_TRUE(TnNegociacao::GetInstance().Saidas().isEmpty());
    EXPECT_FALSE(m_dp->TemAlteracao());
    EXPECT_FALSE(Habilitado("btnNegociar"));
    // The negotiation was emptied, so its date is there because the parameters were applied to it
    // anew.
    EXPECT_EQ(TnNegociacao::GetInstance().DataNegociacao, kDataOper) << "the parameters are read again";
}

TEST_F(TesteNegociacaoTela, GravarReabrirEExcluir)
{
    ASSERT_TRUE(Abrir());
    // Picking must leave the cursor on its row, as the loop moves on from there.
    for (O().First(); !O().Eof(); O().Next()) m_dp->MarcarOrigem();
    Plano(2);
    m_dp->Negociar();
    ASSERT_TRUE(m_dp->TemAlteracao());
    m_dp->actGravarExecute();
    // A failed save reports through the message tree, so the errors found there become the text of
    // the failed assertion.
    ASSERT_TRUE(m_dp->MsgTree().Textos(ntMsgErro).isEmpty()) << m_dp->MsgTree().Textos(ntMsgErro).join(u'|').toStdString();
    EXPECT_TRUE(O().IsEmpty());
    EXPECT_TRUE(Dst().IsEmpty());
    EXPECT_TRUE(TnNegociacao::GetInstance().Entradas().isEmpty());
    EXPECT_FALSE(m_dp->TemAlteracao());
    EXPECT_EQ(m_dp->LabelPessoaOrigem(), QString());
    // The code is assigned on saving, so it is read back from the table. Type 2 marks a
    // negotiation among the agreements.
    const int codigo = Valor("select max(CODIGOACERTO) from DOVRAACERTO where CODIGOESCRIT = 1 and TIPOACERTO = 2").toInt();
    ASSERT_GT(codigo, 0);
    EXPECT_TRUE(m_dp->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Negociação %1 gravada.").arg(codigo)));

    ASSERT_TRUE(Abrir(codigo));
    ASSERT_EQ(O().RecordCount(), 2);
    for (O().First(); !O().Eof(); O().Next()) EXPECT_EQ(O().FieldByName("SELECIONAR")->AsInteger(), 1);
    // Reloaded origins are numbered from 1 again and enter the negotiation already picked.
    EXPECT_EQ(HashesDaNegociacao(), (QList<int>{1, 2}));
    EXPECT_EQ(m_dp->TextoTotalOrigem(), QStringLiteral("57,00"));
    QStringList parcelas;
    for (Dst().First(); !Dst().Eof(); Dst().Next())
        parcelas << QStringLiteral("%1 %2").arg(Dst().FieldByName("PARCELA")->AsInteger()).arg(Dst().FieldByName("VALORTOTAL")->AsDecimal().toString(2));
    // The origins total 27.00 + 30.00 = 57.00, which splits evenly into two of 28.50.
    EXPECT_EQ(parcelas, (QStringList{"1 28.50", "2 28.50"}));
    EXPECT_EQ(m_dp->LabelPessoaDestino(), QStringLiteral("7  Cliente Sete"));
    // A stored negotiation can be deleted but not worked out again, so the commands that would
    // change it are disabled.
    EXPECT_FALSE(Habilitado("btnNegociar"));
    EXPECT_FALSE(Habilitado("btnDetalhamento"));
    EXPECT_FALSE(Habilitado("btnBoletos")) << "no boleto configuration";
    EXPECT_TRUE(Habilitado("btnExcluirNegociacao"));
    EXPECT_FALSE(m_dp->TemAlteracao());
    m_dp->actGravarExecute();
    EXPECT_EQ(Contar("DOVRAACERTO"), 1) << "a stored negotiation is never saved again";
    // The tree holds the message of this attempt alone; those of the first save are gone.
    ASSERT_EQ(m_dp->MsgTree().Itens().size(), 1);
    EXPECT_EQ(m_dp->MsgTree().Itens().first().Texto, QStringLiteral("Nenhuma alteração na negociação a gravar."));

    // Deletion asks first; 0 answers yes.
    Dlg().Responder(0);
    m_dp->ExcluirNegociacao();
    EXPECT_EQ(Dlg().Perguntas.last(), nDovraSRemoverNegociacao);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_TRUE(O().IsEmpty());
    EXPECT_TRUE(Dst().IsEmpty());
    // With the screen empty again the focus goes to the code, ready for another negotiation.
    EXPECT_EQ(Focos, QStringList{"pCodigoAcerto"});
    EXPECT_FALSE(Habilitado("btnExcluirNegociacao"));
}

TEST_F(TesteNegociacaoTela, GravacaoRecusadaMantemATela)
{
    ASSERT_TRUE(Abrir());
    O().First();
    m_dp->MarcarOrigem();
    Plano(1);
    m_dp->Negociar();
    // Another desktop receives part of the instalment meanwhile.
    ExecutarOutroDesktop("update DOVRACONTARECEBER set SALDOREC = 20 where CODIGOESCRIT = 1 and CODIGORECEBER = 2");
    // The balance was 25.00 when the title was loaded and is 20.00 now. The save notices the
    // difference and is refused as a whole, so no agreement is stored.
    m_dp->actGravarExecute();
    EXPECT_FALSE(m_dp->MsgTree().Textos(ntMsgErro).isEmpty());
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(O().RecordCount(), 2);
    O().First();
    // The row keeps the amounts it was loaded with; the refusal does not read the new balance into
    // the screen.
    EXPECT_EQ(Linha(), QStringLiteral("1 2.00 0.00 0.00 27.00"));
    EXPECT_EQ(Dst().RecordCount(), 1);
    EXPECT_EQ(HashesDaNegociacao(), QList<int>{1});
    EXPECT_TRUE(m_dp->TemAlteracao()) << "the user can correct and save again";
    EXPECT_EQ(m_dp->LabelPessoaOrigem(), QStringLiteral("7  Cliente Sete"));
}

TEST_F(TesteNegociacaoTela, ChecagensDosParametros)
{
    // Agreement 501 exists but has another type, while 500 does not exist, so the two codes must
    // give different messages.
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 501}, {"DATAACERTO", QDate(2024, 2, 1)}, {"TIPOACERTO", 1}});
    const struct {
        int codigo;
        const char* cliente;
        QString param, mensagem;
    } casos[] = {
        {0, "99", QStringLiteral("pCODIGOPESSOAFIN"), nDovraSClienteNaoLocalizado},
        {0, "7-9", QStringLiteral("pCODIGOPESSOAFIN"), nDovraSClienteNaoLocalizado},
        {500, "7", QStringLiteral("pCodigoAcerto"), TnNegociacao::MsgNegociacaoNaoLocalizada()},
        {501, "7", QStringLiteral("pCodigoAcerto"), TnNegociacao::MsgNaoEhNegociacao()},
    };
    // The first two cases open a new negotiation and fail on the client. "7-9" is refused although
    // clients 7 and 8 exist: a negotiation takes one client, not a range.
    for (const auto& c : casos) {
        QString recusa;
        try {
            Abrir(c.codigo, QString::fromLatin1(c.cliente));
        } catch (const EnParam& e) {
            recusa = e.ParamName() + QStringLiteral(": ") + e.Message();
        }
        // The parameter's name is compared too, since it tells which field the refusal belongs to.
        EXPECT_EQ(recusa, c.param + QStringLiteral(": ") + c.mensagem) << c.codigo << " " << c.cliente;
    }
}

TEST_F(TesteNegociacaoTela, CodigoDaNegociacaoPreencheClienteEData)
{
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 60}, {"DATAACERTO", QDate(2024, 2, 1)}, {"TIPOACERTO", 2}});
    // The client of a negotiation is kept in this table, its date in the agreement's own row.
    Inserir("DOVRAACERTONEGOCIACAO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 60}, {"CODIGOPESSOAFIN", 8}});
    P("pCODIGOESCRIT").SetValue(1);
    P("pCodigoAcerto").SetValue(60);
    // Setting the code is enough to fill in both values; no run takes place in this test.
    EXPECT_EQ(P("pCODIGOPESSOAFIN").GetAsString(), QStringLiteral("8"));
    EXPECT_EQ(P("pDataOper").GetAsDate(), QDate(2024, 2, 1));
    EXPECT_FALSE(P("pCODIGOPESSOAFIN").Enabled);
    EXPECT_FALSE(P("pDataOper").Enabled);
    // Code 0 counts as no negotiation, so client and date can be typed again.
    P("pCodigoAcerto").SetValue(0);
    EXPECT_TRUE(P("pCODIGOPESSOAFIN").Enabled);
    EXPECT_TRUE(P("pDataOper").Enabled);
}

TEST_F(TesteNegociacaoTela, BoletosDoRecebivel)
{
    Cabecalho(50, 2);
    Parcela(50, 1, 1, "10.00", "0.00", 1, QDate(2024, 4, 1), 31);
    Parcela(50, 2, 2, "10.00", "0.00", 1, QDate(2024, 5, 1), 32);
    Cabecalho(51, 1);
    Parcela(51, 1, 1, "10.00", "0.00", 1, QDate(2024, 4, 1));
    // The negotiation is filled by hand, without loading or saving, as the boleto list depends on
    // the office and the receivable's header set here.
    TnNegociacao& n = TnNegociacao::GetInstance();
    n.CodigoEscrit = 1;
    n.CodigoReceberCab = 50;
    n.DataNegociacao = kDataOper;
    n.CodigoEmpresaCfgBoleto = 4;
    EXPECT_EQ(m_dp->GetListaBoleto(), QStringLiteral("31;32"));
    QString relatorio;
    QMap<QString, QString> parametros;
    // Captures the request in place of printing; TearDown puts the installed printer back.
    TnDovraDPNegociacao::SetImprimirRelatorio([&](const QString& r, const QMap<QString, QString>& p) {
        relatorio = r;
        parametros = p;
    });
    m_dp->Boletos();
    EXPECT_EQ(relatorio, QStringLiteral("FimraRRBoletoGrafico"));
    // Both ends of the period are the date of the negotiation, and the codes go as one list
    // separated by semicolons.
    const QMap<QString, QString> esperados{{"pCODIGOESCRIT", "1"},       {"pCompetInicial", "15/03/2024"},
                                           {"pCompetFinal", "15/03/2024"}, {"pConfiguracaoBoleto", "4"},
                                           {"pBanco", "0"},              {"pCodigoBolRecibo", "31;32"},
                                           {"pOrigemLctoCaixa", "2"},    {"pOrdem", "0"}};
    EXPECT_EQ(parametros, esperados);
    // The instalment of header 51 has no boleto, which gives an empty list.
    n.CodigoReceberCab = 51;
    EXPECT_EQ(m_dp->GetListaBoleto(), QString());
}

} // namespace testeNegociacaoTela
