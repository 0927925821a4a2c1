// The transaction posting process, headless: its parameters, the list of
// titles a caller hands over, the checks before a run, and save, cancel and
// delete through the entity layer.
#include "ApoioTesteTransacaoProcesso.h"

namespace {

// Each item is three fields, each closed by "|", and ";" separates the items. The edge cases show
// how strict that is: after "1|20|3|" a "," starts no second item, so only 1/20/3 comes back; a
// last field without its closing "|" is read as empty, so "1|20|3" gives "1/20/"; and an office
// that is not a number stops the parse with a message quoting the whole item, even when the item
// before it was good.
TEST(TesteListaTitulosBaixar, ItensSeparadosPorPontoEVirgula)
{
    // Flattens each item to office/header/title, so one comparison covers the count, the order and
    // all three fields.
    auto texto = [](const QList<TListaBaixar>& l) {
        QStringList r;
        for (const TListaBaixar& b : l) r << QStringLiteral("%1/%2/%3").arg(b.CodigoEscrit).arg(b.CodigoCabecalho, b.CodigoTitulo);
        return r;
    };
    EXPECT_EQ(texto(TnDovraDPTransacao::InterpretarListaTitulosBaixar("1|20|3|;1|20|4|")), (QStringList{"1/20/3", "1/20/4"}));
    EXPECT_EQ(texto(TnDovraDPTransacao::InterpretarListaTitulosBaixar("1|20|3|,1|20|4|")), QStringList{"1/20/3"});
    EXPECT_EQ(texto(TnDovraDPTransacao::InterpretarListaTitulosBaixar("1|20|3")), QStringList{"1/20/"});
    EXPECT_EQ(MensagemDe([] { TnDovraDPTransacao::InterpretarListaTitulosBaixar("1|20|3|;x|20|3|"); }),
              nDovraSItemListaInvalido.arg("x|20|3|"));
}

// Two receivable titles handed over as text become two origin rows, each with its own value and
// account 30. The second opening, with an empty list, checks that nothing of the first is taken
// again.
TEST_F(TesteTransacaoProcesso, ListaDoChamadorBaixaSeusTitulosUmaVez)
{
    Receber(20, 3, "100.00");
    Receber(20, 4, "100.00");
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 1, QDate(2024, 3, 10), 0, "1|20|3|;1|20|4|"));
    TTransacao& t = m_dp->Transacao();
    EXPECT_TRUE(t.ListaTitulosBaixar.isEmpty()) << "the titles handed over are taken once";
    ASSERT_EQ(t.Origem().size(), 2u);
    for (const auto& c : t.Origem()) {
        EXPECT_EQ(c->Titulo.TitOrigem, otContaReceberDovra);
        EXPECT_EQ(c->Titulo.CodigoCabecalho, "20");
        EXPECT_EQ(c->ValorConta.toString(2), "100.00");
        EXPECT_EQ(c->CodigoConta, 30);
    }
    EXPECT_EQ(t.TipoAcerto, 7) << "a receipt in edition 0";
    EXPECT_TRUE(m_dp->Param("pListaTitulosBaixar").IsNull()) << "the parameter is consumed";

    m_dp->Cancelar();
    // The reference taken before Cancelar is still read here, so the process has to empty its
    // transaction in place and not replace the object.
    EXPECT_TRUE(t.Origem().empty());
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 1, QDate(2024, 3, 10), 0, QString()));
    EXPECT_TRUE(m_dp->Transacao().ListaTitulosBaixar.isEmpty());
    EXPECT_TRUE(m_dp->Transacao().Origem().empty());
}

// A malformed item has to show up twice: as the message that stops the opening and as an error in
// the process's message tree.
TEST_F(TesteTransacaoProcesso, ItemMalFormadoParaComMensagem)
{
    EXPECT_EQ(MensagemDe([&] { m_dp->AbrirTransacao(1, 0, 1, QDate(2024, 3, 10), 0, "x|20|3|"); }),
              nDovraSItemListaInvalido.arg("x|20|3|"));
    EXPECT_TRUE(m_dp->MsgTree().TemErro());
}

// Three refusals, each with its own message: a date before the start of cash control, a stored row
// 8 that exists but is not a transaction, and a code 99 that has no row.
TEST_F(TesteTransacaoProcesso, ChecagensAntesDeAbrir)
{
    EXPECT_EQ(MensagemDe([&] { m_dp->AbrirTransacao(1, 0, 2, QDate(2023, 12, 31), 0, QString()); }),
              TDovraMensagens::DataMenorQueInicialControleCaixa());
    Acerto(8, 2, 1, QDate(2024, 3, 5));
    EXPECT_EQ(MensagemDe([&] { m_dp->AbrirTransacao(1, 8, 1, QDate(2024, 3, 5), 0, QString()); }),
              TDovraMensagens::NaoEhTransacao());
    EXPECT_EQ(MensagemDe([&] { m_dp->AbrirTransacao(1, 99, 1, QDate(2024, 3, 5), 0, QString()); }),
              TDovraMensagens::TransacaoNaoLocalizada());
}

TEST_F(TesteTransacaoProcesso, CodigoDigitadoPreencheTipoEDataETravaOTipo)
{
    Acerto(5, 1, 2, QDate(2024, 2, 20));
    m_dp->Param("pCodigoEscrit").SetAsInteger(1);
    // Type 1 is set first so that the 2 read below can only have come from stored row 5.
    m_dp->Param("pTipoOper").SetValue("1");
    EXPECT_TRUE(m_dp->Param("pGerarUmaTransacaoPorTitulo").Enabled);
    m_dp->Param("pCodigoAcerto").SetAsInteger(5);
    EXPECT_EQ(m_dp->Param("pTipoOper").GetAsInteger(), 2);
    EXPECT_EQ(m_dp->Param("pDataOper").GetAsDate(), QDate(2024, 2, 20));
    EXPECT_FALSE(m_dp->Param("pTipoOper").Enabled);
    EXPECT_FALSE(m_dp->Param("pGerarUmaTransacaoPorTitulo").Enabled);
    // Clearing the code lifts the lock on the type.
    m_dp->Param("pCodigoAcerto").SetValue(QVariant());
    EXPECT_TRUE(m_dp->Param("pTipoOper").Enabled);
}

// One transaction goes through its whole life: refused while unbalanced, saved, reopened by code,
// cancelled, then deleted after one refusal.
TEST_F(TesteTransacaoProcesso, GravaCancelaEExcluiPelaEntidade)
{
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, QDate(2024, 3, 10), 0, QString()));
    EXPECT_EQ(m_dp->Cabecalho(), "Escritório: 1 | Operação: Movimentação | Data: 10/03/2024 | Origem Dado: Digitado");
    EXPECT_FALSE(m_dp->Botao("btnExcluirTransacao")->Enabled);
    EXPECT_EQ(m_dp->Botao("btnTitulos")->Caption, "Desativado");
    TTransacao& t = m_dp->Transacao();
    t.AddOrigem().SetCodigoConta(10);
    t.Origem()[0]->SetValorConta(D("70.00"));
    t.AddDestino().SetCodigoConta(20);
    t.Destino()[0]->SetValorConta(D("60.00"));
    m_dp->Gravar();
    // Origin 70.00 against destination 60.00 leaves 10.00 open, so no row is written. The typed
    // rows stay, which lets the next step correct the destination and save again.
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_TRUE(m_dp->MsgTree().TemErro());
    t.Destino()[0]->SetValorConta(D("70.00"));
    m_dp->Gravar();
    ASSERT_EQ(Contar("DOVRAACERTO"), 1);
    // The code of the saved transaction is still available after the screen has been cleared; the
    // reopenings below depend on it.
    const int codigo = m_dp->AcertoCodigo();
    EXPECT_EQ(codigo, 1);
    EXPECT_TRUE(t.Origem().empty()) << "the screen returns to a new entry";
    EXPECT_EQ(Valor("select ORIGEMDADO from DOVRAACERTO").toInt(), 2);

    // Opened again by its code: the type comes from the stored row.
    ASSERT_TRUE(m_dp->AbrirTransacao(1, codigo, 0, QDate(2024, 3, 10), 0, QString()));
    EXPECT_EQ(m_dp->FinalidadeAcerto(), 3);
    EXPECT_EQ(t.Origem().size(), 1u);
    EXPECT_TRUE(m_dp->Botao("btnExcluirTransacao")->Enabled);
    EXPECT_TRUE(m_dp->TextoStatus().startsWith("Última Alteração de ")) << m_dp->TextoStatus().toStdString();

    // Cancel leaves a new transaction of the same type and date.
    m_dp->Cancelar();
    // Code 0 marks a transaction not yet stored.
    EXPECT_EQ(m_dp->Transacao().CodigoTransacao, 0);
    EXPECT_EQ(m_dp->FinalidadeAcerto(), 3);
    EXPECT_EQ(m_dp->DataOper(), QDate(2024, 3, 10));

    ASSERT_TRUE(m_dp->AbrirTransacao(1, codigo, 0, QDate(2024, 3, 10), 0, QString()));
    Dlg().Responder(1);   // "Não"
    m_dp->ExcluirTransacao();
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    Dlg().Responder(0);   // "Sim"
    m_dp->ExcluirTransacao();
    // Both attempts asked; only the second, answered with index 0, removed the row.
    EXPECT_EQ(Dlg().Perguntas, (QStringList{nDovraSRemoverTransacao, nDovraSRemoverTransacao}));
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    // The cash rows must go together with the transaction.
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);
    EXPECT_FALSE(m_dp->Botao("btnExcluirTransacao")->Enabled);
}

TEST_F(TesteTransacaoProcesso, AlteracoesPendentesPerguntamAoReabrir)
{
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, QDate(2024, 3, 10), 0, QString()));
    m_dp->Transacao().AddOrigem().SetCodigoConta(10);
    m_dp->Transacao().Origem()[0]->SetValorConta(D("5.00"));
    Dlg().Responder(1);   // "Não": the run ends and the screen stays
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, QDate(2024, 3, 11), 0, QString()));
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSAlteracoesPendentes});
    // AbrirTransacao returned true although the new run did not go ahead, so its result alone does
    // not tell a caller that the screen changed. The unsaved row is what proves it.
    EXPECT_EQ(m_dp->Transacao().Origem().size(), 1u);
}

// The menu entry depends on the codes in the last argument: 7 yields one action, 5 yields none.
TEST_F(TesteTransacaoProcesso, MenuEBotaoDocumentos)
{
    TnActionList lista;
    m_dp->GerarPrincAction(lista, {}, {7});
    ASSERT_EQ(lista.Count(), 1);
    // The list owns the action, so this pointer is good only while lista lives.
    const TnAction* a = lista.Actions()[0].get();
    EXPECT_EQ(a->Name, "actTnDovraDPTransacao");
    EXPECT_EQ(a->Category, "02 Movimentos\\Área de Trabalho\\Transação");
    EXPECT_EQ(a->Caption, "Transação");
    EXPECT_EQ(a->Index, 0);
    EXPECT_EQ(a->VerificaSelecao, "DataAcerto_MAIORIGUAL;DataAcerto_MENORIGUAL");
    TnActionList outra;
    m_dp->GerarPrincAction(outra, {}, {5});
    EXPECT_EQ(outra.Count(), 0);

    // The documents' button opens the documents of the transaction.
    QString aberto;
    // The handler only records the class of the module it receives, so the button can be tested
    // without opening a form.
    m_dp->OnMostrarDocumentos = [&aberto](TnDataModule& d) { aberto = d.ClassName(); };
    m_dp->Botao("btnDocumentos")->Acao();
    EXPECT_EQ(aberto, "TnDovraDMDOVRAACERTODOC");
    EXPECT_TRUE(Dlg().Mensagens.isEmpty());
}

} // namespace
