// Documents of a transaction: held under code 0 while the transaction is new,
// stored in the transaction's own save (both or neither), their files read
// when asked; and the transaction view that leaves out what the user may not
// read.
#include "ApoioTesteDocumentosTransacao.h"

namespace {

// The transaction module m_dp is driven from opening to save, and the outcome is compared with the
// rows in the tables. Callbacks and a registered hook stand in for the windows: they receive the
// module or report and either act as the user or note what arrived. AbrirTransacao with code 0
// starts a new transaction, Linhas comes before Gravar, and AcertoCodigo then gives the code under
// which it was stored. The remaining tests cover the view filtered by rights, the adjustment of
// posting histories, and which receipt is printed and what it selects.
TEST_F(TesteDocumentosTransacao, DocumentoDaTransacaoNovaTomaOCodigoAoGravar)
{
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, QDate(2024, 3, 10), 0, QString()));
    // The user adds a document in the documents' form.
    m_dp->OnMostrarDocumentos = [](TnDataModule& d) {
        auto& docs = dynamic_cast<TnDovraDMDOVRAACERTODOC&>(d);
        // The transaction has no code yet, so its documents are keyed by 0 until the save.
        EXPECT_EQ(docs.CodigoAcerto(), 0);
        docs.nClientDataSet->Append();
        docs.CarregarArquivo("recibo.pdf", kPdf);
        docs.Campo("COMENTARIO")->SetValue("Recibo do fornecedor");
        docs.nClientDataSet->Post();
        EXPECT_EQ(docs.Campo("CODIGOVENDADOC")->AsInteger(), 1);
    };
    // The callback above runs during this call, so the document exists once it returns.
    ASSERT_NE(Documentos(), nullptr);
    // Emptied so that opening the documents again later does not add another one.
    m_dp->OnMostrarDocumentos = [](TnDataModule&) {};
    EXPECT_EQ(Contar("DOVRAACERTODOC"), 0) << "nothing stored before the transaction";
    // A pending document alone is enough to mark the transaction as changed.
    EXPECT_TRUE(m_dp->Transacao().TemAlteracao);
    Linhas();
    m_dp->Gravar();
    ASSERT_EQ(Contar("DOVRAACERTO"), 1);
    const int codigo = m_dp->AcertoCodigo();
    // The row was posted under code 0 and is stored under the code the save produced, keeping
    // document number 1.
    EXPECT_EQ(Contar("DOVRAACERTODOC", "CODIGOESCRIT = 1 and CODIGOACERTO = ? and CODIGOVENDADOC = 1", {codigo}), 1);
    EXPECT_EQ(Valor("select FOTOGRANDE from DOVRAACERTODOC").toByteArray(), kPdf);
    // The save closes the documents' module; they have to be opened again to be used.
    EXPECT_EQ(m_dp->DocumentosAbertos(), nullptr);

    // Opened again: the rows come without the files; a file is read when asked.
    ASSERT_TRUE(m_dp->AbrirTransacao(1, codigo, 0, QDate(2024, 3, 10), 0, QString()));
    TnDovraDMDOVRAACERTODOC* docs = Documentos();
    ASSERT_EQ(docs->nClientDataSet->RecordCount(), 1);
    // The null means "not loaded", not "no file": Arquivo() below still returns the content.
    EXPECT_TRUE(docs->Campo("FOTOGRANDE")->IsNull());
    EXPECT_EQ(docs->Campo("NOMEARQUIVOBLOB")->AsString(), "recibo.pdf");
    EXPECT_EQ(docs->Arquivo(), kPdf);
    // A second document of the transaction takes the next number; the first
    // keeps its file when only its comment changes.
    docs->nClientDataSet->Append();
    docs->CarregarArquivo("boleto.pdf", "b");
    docs->nClientDataSet->Post();
    EXPECT_EQ(docs->Campo("CODIGOVENDADOC")->AsInteger(), 2);
    docs->nClientDataSet->First();
    docs->nClientDataSet->Edit();
    docs->Campo("COMENTARIO")->SetValue("Outro");
    docs->nClientDataSet->Post();
    docs->Gravar();
    // The edited row held a null FOTOGRANDE because its file was not loaded. Writing that null
    // back with the comment would have erased the stored file.
    EXPECT_EQ(Valor("select FOTOGRANDE from DOVRAACERTODOC where CODIGOVENDADOC = 1").toByteArray(), kPdf);
    EXPECT_EQ(Contar("DOVRAACERTODOC"), 2);
}

TEST_F(TesteDocumentosTransacao, DocumentoQueFalhaNaoDeixaNenhum)
{
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, QDate(2024, 3, 10), 0, QString()));
    TnDovraDMDOVRAACERTODOC* docs = Documentos();
    docs->nClientDataSet->Append();
    docs->CarregarArquivo("recibo.pdf", kPdf);
    docs->nClientDataSet->Post();
    // Its file taken away afterwards: the database refuses the row.
    docs->nClientDataSet->Edit();
    docs->Campo("FOTOGRANDE")->SetValue(QVariant());
    // Post accepts the row without its file; the failure comes only when the transaction is saved.
    docs->nClientDataSet->Post();
    Linhas();
    // The failure does not leave Gravar as an exception. It is found in MsgTree, and the checks
    // below run on the state left behind.
    m_dp->Gravar();
    EXPECT_EQ(Contar("DOVRAACERTO"), 0) << "the transaction goes with its documents";
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);
    EXPECT_EQ(Contar("DOVRAACERTODOC"), 0);
    EXPECT_TRUE(m_dp->MsgTree().TemErro());
    // The code goes back to 0, so the transaction still counts as new and can be saved again.
    EXPECT_EQ(m_dp->Transacao().CodigoTransacao, 0);
    EXPECT_EQ(m_dp->Transacao().Origem().size(), 1u) << "the lines stay on screen";
    EXPECT_EQ(docs->CodigoAcerto(), 0);
    EXPECT_EQ(docs->Campo("CODIGOACERTO")->AsInteger(), 0) << "the document waits under code 0";

    // Cancelling the transaction drops the pending documents.
    m_dp->Cancelar();
    EXPECT_EQ(m_dp->DocumentosAbertos(), nullptr);
}

TEST_F(TesteDocumentosTransacao, ConsultaDeixaForaOQueOUsuarioNaoPodeLer)
{
    // f serves as both code and purpose, so the purposes listed also tell which transactions were
    // returned.
    for (int f : {1, 2, 3})
        Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", f}, {"DATAACERTO", QDate(2024, 3, 10)}, {"TIPOACERTO", 1},
                                {"FINALIDADEACERTO", f}, {"ORIGEMDADO", 2}});
    // Each call creates and opens a new module, so the second listing is made under the user and
    // rights in force by then.
    const auto finalidades = [] {
        TnDMGuard g(CriarDMNovo("TnDovraDCDovraAcerto"));
        auto* dc = dynamic_cast<TnDMClientDataSet*>(g.get());
        dc->Abrir();
        QStringList r;
        for (dc->nClientDataSet->First(); !dc->nClientDataSet->Eof(); dc->nClientDataSet->Next())
            r << dc->Campo("FINALIDADEACERTO")->AsString();
        return r;
    };
    EXPECT_EQ(finalidades(), (QStringList{"1", "2", "3"}));
    nDMConexao().SetUsuario(2, QStringLiteral("JOAO"));
    // The second argument is the purpose: user 2 gets the right for purpose 2 only, and 1 and 3
    // drop out of the list.
    nDMDireitoUsuario().SetDireito(2, NomeDireitoTransacao(0, 2), true);
    EXPECT_EQ(finalidades(), QStringList{"2"});
}

TEST_F(TesteDocumentosTransacao, AjusteDosComplementosDaContabilizacao)
{
    ExecutarOutroDesktop("update DOVRACFGFINANCEIRO set CONTABILIZA = '1' where CODIGOESCRIT = 1");
    // The class name is static and would carry over into later tests, so it has to be put back.
    TTransacao::SetClasseContabilizacao(QStringLiteral("TnTesteAjusteHistoricoCtb"));
    // The destructor restores the class even when a failed ASSERT leaves the test early.
    struct TVolta {
        ~TVolta() { TTransacao::SetClasseContabilizacao(QStringLiteral("TnDovraDMDOVRALCTOCTB")); }
    } volta;
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, QDate(2024, 3, 10), 0, QString()));
    Linhas();
    m_dp->Gravar();
    const int codigo = m_dp->AcertoCodigo();
    ASSERT_EQ(Contar("DOVRALCTOCTB"), 2);

    // The preview shows the stored postings.
    ASSERT_TRUE(m_dp->AbrirTransacao(1, codigo, 0, QDate(2024, 3, 10), 0, QString()));
    // Starts at -1 to tell a callback that never ran from a preview with no rows.
    int linhas = -1;
    m_dp->OnMostrarContabilizacao = [&linhas](TnDataModule& d) {
        linhas = dynamic_cast<TnDMClientDataSet&>(d).nClientDataSet->RecordCount();
    };
    m_dp->AbrirIntegracaoContabil();
    EXPECT_EQ(linhas, 2);

    // The history adjustment, as its process calls it.
    const auto ajustar = [this, codigo](const QString& texto) {
        m_dp->Param("pCodigoEscrit").SetAsInteger(1);
        m_dp->Param("pCodigoAcerto").SetAsInteger(codigo);
        m_dp->Param("pDataOper").SetAsDate(QDate(2024, 3, 10));
        TnAjusteHistoricosReq req;
        req.CodigoAcerto = codigo;
        req.AjustarHistoricos = true;
        req.Complemento = texto;
        m_dp->RecriarContabilizacoes(req);
    };
    // A text that cannot be applied raises an error, and the stored histories stay as they were.
    EXPECT_EQ(MensagemDe([&] { ajustar("Nada"); }), "Falha ao tentar ajustar os complementos");
    EXPECT_EQ(Contar("DOVRALCTOCTB", "COMPLHIST = 'Pagamento ref. doc'"), 1) << "nothing changed";
    ajustar("Recebimento ref. parc");
    // The text passed is only the beginning of the history: both postings end up with "1/3" after
    // it.
    EXPECT_EQ(Contar("DOVRALCTOCTB", "COMPLHIST = 'Recebimento ref. parc 1/3'"), 2);
    // The adjustment is stored directly and leaves nothing pending in the transaction.
    EXPECT_FALSE(m_dp->Transacao().TemAlteracao);
}

TEST_F(TesteDocumentosTransacao, TitulosDeIntegracaoConformeOTipo)
{
    QStringList abertos;
    // Notes the class and size of the dialog instead of showing it.
    nRegistrarGancho(GanchoMostrarDialogoTransacao, [&abertos](TnDMPowerParam& d, int largura, int altura, const std::function<void()>&) {
        abertos << QStringLiteral("%1 %2x%3").arg(d.ClassName()).arg(largura).arg(altura);
    });
    for (int codigo : {80, 81})
        Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", codigo}, {"DATAACERTO", QDate(2024, 3, 10)},
                                {"TIPOACERTO", 7}, {"FINALIDADEACERTO", 1}, {"ORIGEMDADO", 1},
                                {"DATAHORAALTERACAO", QDateTime(QDate(2024, 3, 10), QTime(9, 0))}});
    // The only difference between the two transactions: 81 has an invoice row and opens the NF
    // dialog, while 80 has none and opens the CR one.
    Inserir("DOVRAACERTOCXFINSERVICONOTA", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 81}, {"SERIENS", "1"}, {"NUMERONS", 100}});
    for (int codigo : {80, 81}) {
        ASSERT_TRUE(m_dp->AbrirTransacao(1, codigo, 0, QDate(2024, 3, 10), 0, QString()));
        ASSERT_TRUE(m_dp->Botao("btnTitulosIntegracao")->Visible);
        m_dp->Botao("btnTitulosIntegracao")->Acao();
    }
    EXPECT_EQ(abertos, (QStringList{"TnDovraDPTransacaoTituloFatCR 1000x700", "TnDovraDPTransacaoTituloFatNF 1000x700"}));
}

TEST_F(TesteDocumentosTransacao, ReciboConformeEdicaoEOperacao)
{
    TransacoesParaRecibo();
    // Edition 2 has one report for receipts and one for payments, selected by date and code.
    // Edition 0 prints payments only, through another report with parameters for the title.
    const struct { int produto, acerto; const char* esperado; } casos[] = {
        {2, 57, "nDovraRRReciboTransacaoRecebimento pCodigoEscrit=1 pDataInicial=10/03/2024 pDataFinal=10/03/2024 "
                "pCodigoAcerto=57"},
        {2, 58, "nDovraRRReciboTransacaoPagamento pCodigoEscrit=1 pDataInicial=10/03/2024 pDataFinal=10/03/2024 "
                "pCodigoAcerto=58"},
        {0, 58, "TarvoRRReciboTransacaoPagamento pCodigoEscrit=1 pCodigoAcerto=58 pCodigoPagarCab= pCodigoPagar= "
                "pCodigoPagBaixa="},
        {0, 57, ""},   // a receipt in edition 0 has no receipt
        {1, 58, ""},
        {2, 59, ""},   // a movement
    };
    for (const auto& c : casos) {
        SetProduto(c.produto);
        QStringList impressos;
        // The list lives for one case, so the callback is set anew each time to refer to the
        // current one.
        m_dp->OnImprimirRecibo = [&impressos](TnImpressaoRelatorio& r) { impressos << DescreverRecibo(r); };
        ASSERT_TRUE(m_dp->AbrirTransacao(1, c.acerto, 0, QDate(2024, 3, 10), 0, QString())) << c.acerto;
        EXPECT_EQ(m_dp->Botao("btnImprimirRecibo")->Visible, *c.esperado != '\0') << c.produto << "/" << c.acerto;
        // The action is run even where the button is hidden, so it must itself refuse to print.
        m_dp->Botao("btnImprimirRecibo")->Acao();
        EXPECT_EQ(impressos, *c.esperado ? QStringList{QString::fromUtf8(c.esperado)} : QStringList())
            << c.produto << "/" << c.acerto;
        m_dp->Cancelar();
    }
    // Those refusals are silent: no case may raise a dialog.
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'|').toStdString();
}

TEST_F(TesteDocumentosTransacao, ReciboSelecionaPorTipoPeriodoECodigo)
{
    TransacoesParaRecibo();
    // A second receipt, later, that settled no title.
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 65}, {"DATAACERTO", QDate(2024, 3, 20)}, {"TIPOACERTO", 1},
                            {"FINALIDADEACERTO", 1}, {"VALORACERTO", "5.00"}, {"ORIGEMDADO", 2},
                            {"DATAHORAALTERACAO", QDateTime(QDate(2024, 3, 20), QTime(9, 0))}});
    // Both ends of the period are included: 10/03 to 10/03 finds 57, from 11/03 only 65 (20 March)
    // is left, and up to 19/03 only 57.
    const struct { int finalidade; const char *inicial, *final, *acerto; QStringList esperado; } casos[] = {
        {1, "", "", "", {"57 7 - Cliente Sete", "65 "}},
        {1, "10/03/2024", "10/03/2024", "", {"57 7 - Cliente Sete"}},
        {1, "11/03/2024", "", "", {"65 "}},
        {1, "", "19/03/2024", "", {"57 7 - Cliente Sete"}},
        {1, "", "", "65", {"65 "}},
        {1, "", "", "58", {}},                     // a payment is no receipt
        {2, "01/03/2024", "31/03/2024", "", {"58 9 - Fornecedor Nove"}},
    };
    for (const auto& c : casos) {
        TnDovraRRReciboTransacao r(c.finalidade);
        r.SetParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        r.SetParam(QStringLiteral("pDataInicial"), QString::fromLatin1(c.inicial));
        r.SetParam(QStringLiteral("pDataFinal"), QString::fromLatin1(c.final));
        r.SetParam(QStringLiteral("pCodigoAcerto"), QString::fromLatin1(c.acerto));
        QStringList achados;
        // The space is added even without a person, which is why 65, having settled no title,
        // reads "65 ".
        for (const TnReciboTransacao& x : r.MontarRecibos()) achados << x.Numero + u' ' + x.Pessoa;
        EXPECT_EQ(achados, c.esperado) << c.finalidade << " " << c.inicial << "-" << c.final << " " << c.acerto;
    }
    // Without pCodigoEscrit the report returns no receipts instead of those of every office.
    TnDovraRRReciboTransacao semEscritorio(1);
    EXPECT_TRUE(semEscritorio.MontarRecibos().isEmpty());
}

} // namespace
