// The lot queries: the write of issued NFS-e into the invoice complements and
// the query base (parameters, office and lot data, dispatch, dates,
// certificate and signing options, lot answers).
#include "ApoioTesteConsultaLoteRps.h"

using namespace apoio_consulta_lote_rps;

// Invoices 10 and 11 written in one call, each column as read; the
// verification code "null" is written empty and a quote is kept as it is.
TEST_F(ConsultaLoteRpsTeste, NFSeGravadasNosComplementos)
{
    // The arguments are office, series, invoice, NFS-e number, verification code and emission
    // date. The last two may be left out; the checks in the tests below show "V1" and 15/03/2019
    // 10:20:30 in their place.
    TNFSeGerada cancelada = clrNfse(1, QStringLiteral("A"), 11, QStringLiteral("902"), QStringLiteral("AB'12"),
                                    QStringLiteral("16/03/2019 08:00:00"));
    // Turns the record into a cancelled one. The cancellation date is written with dots, unlike
    // the emission date, and both forms must be read.
    cancelada.Status = QStringLiteral("2");
    cancelada.DataCancelamento = QStringLiteral("20.03.2019 09.10.11");
    TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(
        {clrNfse(1, QStringLiteral("A"), 10, QStringLiteral("901"), QStringLiteral("null")), cancelada},
        *Base());
    // The first record carries no cancellation, so only three values and the status 1 are expected
    // of it.
    EXPECT_EQ(NFSe(1, 10), Nfse("1", "901", "", "15/03/2019 10:20:30"));
    EXPECT_EQ(NFSe(1, 11), Nfse("2", "902", "AB'12", "16/03/2019 08:00:00", "20/03/2019 09:10:11"));
    // another office's invoice of the same number is not touched
    EXPECT_EQ(NFSe(2, 10), Nfse("", "", "", ""));
}

// All or nothing: a second record that cannot be kept leaves the first unwritten.
TEST_F(ConsultaLoteRpsTeste, SegundoRegistroFalhoDesfazOPrimeiro)
{
    auto p = Base();
    // MensagemDe gives back the text of the exception, or "<nada foi lançado>" when there was
    // none.
    const QString msg = MensagemDe([&] {
        TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(
            {clrNfse(1, QStringLiteral("A"), 10, QStringLiteral("901")),
             clrNfse(1, QStringLiteral("A"), 11, QStringLiteral("1234567890123456"))},
            *p);
    });
    // The number has 16 characters and the column takes 15. The value is refused with a message
    // that names the invoice, instead of being cut short.
    EXPECT_EQ(msg, QStringLiteral("NFS-e nº 1234567890123456 (RPS nº 11; série A): o valor \"1234567890123456\" de "
                                  "NFSENUMERO tem mais de 15 caracteres."));
    // The first record was valid and came earlier in the same call, yet it is gone as well: both
    // belong to one transaction.
    EXPECT_EQ(NFSe(1, 10), Nfse("", "", "", ""));
    EXPECT_EQ(NFSe(1, 11), Nfse("", "", "", ""));
    // The failed call must also close its transaction, or the next write on this connection would
    // start inside it.
    EXPECT_FALSE(nDMConexao().InTransaction());
}

// Under system 160 a complement already cancelled keeps its cancellation
// (and is neither an error nor created again); under another system it is
// overwritten. Two records of one invoice: the second wins.
TEST_F(ConsultaLoteRpsTeste, GuardaDoSistema160ESegundoRegistroVence)
{
    struct Caso {
        int escrit;
        const char* esperadoStatus;
        const char* esperadoNumero;
    };
    // Every complement starts as cancelled with number 500, so a kept row and an overwritten one
    // are easy to tell apart.
    ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSESTATUS = '2', NFSENUMERO = '500'");
    // Office 2 is the one under system 160 and keeps "2" and "500"; office 1 is overwritten and
    // ends with the second record's 777, not with 776.
    const Caso casos[] = {{2, "2", "500"}, {1, "1", "777"}};
    for (const Caso& k : casos) {
        auto p = Base(k.escrit);
        TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(
            {clrNfse(k.escrit, QStringLiteral("A"), 10, QStringLiteral("776")),
             clrNfse(k.escrit, QStringLiteral("A"), 10, QStringLiteral("777"))},
            *p);
        // Only the first two values, status and number, matter here.
        EXPECT_EQ(NFSe(k.escrit, 10).mid(0, 2), (QStringList{QLatin1String(k.esperadoStatus), QLatin1String(k.esperadoNumero)}))
            << k.escrit;
        EXPECT_EQ(p->MsgTree().Count(), 0) << k.escrit;
    }
    // A guarded update changes no row, which could be mistaken for a missing complement; the count
    // shows that no second one was created.
    EXPECT_EQ(Contar("SERVICONOTACOMPLEM", "CODIGOESCRIT = ?", {2}), 1);
}

// No silent losses: an emission date that does not read leaves the column
// and is reported at level 1; an invoice without complement gets one; an
// NFS-e of an invoice that does not exist is reported at level 0.
TEST_F(ConsultaLoteRpsTeste, NadaSePerdeEmSilencio)
{
    // Gives invoice 10 a date beforehand, so that a column left alone can be told from one set to
    // null.
    ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSEDATAEMISSAO = ? WHERE NUMERONS = 10",
                         {QDateTime(QDate(2019, 1, 2), QTime(3, 4, 5))});
    // Invoice 11 exists but has lost its complement; invoice 12, used below, does not exist at
    // all.
    ExecutarOutroDesktop("DELETE FROM SERVICONOTACOMPLEM WHERE CODIGOESCRIT = 1 AND NUMERONS = 11");
    auto p = Base();
    // One record for each situation in a single call, which also shows that a problem with one
    // does not hold back the others. 30/12/1899 is a real calendar day, but it is day zero of the
    // Delphi date count and is treated as a date that could not be read.
    TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(
        {clrNfse(1, QStringLiteral("A"), 10, QStringLiteral("901"), QStringLiteral("V1"), QStringLiteral("30/12/1899")),
         clrNfse(1, QStringLiteral("A"), 11, QStringLiteral("902")),
         clrNfse(1, QStringLiteral("A"), 12, QStringLiteral("903"))},
        *p);
    // The number and the code are still written; only the date keeps its earlier value.
    EXPECT_EQ(NFSe(1, 10), Nfse("1", "901", "V1", "02/01/2019 03:04:05"));
    EXPECT_EQ(NFSe(1, 11), Nfse("1", "902", "V1", "15/03/2019 10:20:30"));
    // The text in angle brackets is what the test helper returns when there is no row.
    EXPECT_EQ(NFSe(1, 12), QStringList{QStringLiteral("<sem complemento>")});
    // The complete list of that level is compared, so a second warning would fail as well.
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso),
              QStringList{QStringLiteral("NFS-e nº 901 (RPS nº 10; série A): a data de emissão \"30/12/1899\" não pôde ser "
                                         "lida; a data de emissão da NFS-e não foi gravada no complemento da nota.")});
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro),
              QStringList{QStringLiteral("NFS-e nº 903: a nota fiscal de serviço nº 12 da série A do escritório 1 não "
                                         "existe; a NFS-e não foi registrada.")});
}

// ==== dates, parameters, office and lot data, dispatch

TEST_F(ConsultaLoteRpsTeste, TransformarDateESplit)
{
    // The offset is dropped without converting the hour, and fractions are kept. A date alone has
    // three empty time parts joined by two dots, which gives "15.03.2019 ..".
    const QPair<const char*, const char*> casos[] = {{"2019-03-15T10:20:30-03:00", "15.03.2019 10.20.30"},
                                                     {"2019-03-15T10:20:30", "15.03.2019 10.20.30"},
                                                     {"2019-03-15T10:20:30.25", "15.03.2019 10.20.30.25"},
                                                     {"2019-03-15", "15.03.2019 .."}};
    for (const auto& [entrada, saida] : casos)
        EXPECT_EQ(TTarvoDPConsultarLoteRPS::TransformarDate(QLatin1String(entrada)), QLatin1String(saida)) << entrada;
    // An empty text gives an empty list; any other gets an empty element at each end, so "a:b" has
    // four and the first real part sits at index 1.
    EXPECT_EQ(TTarvoDPConsultarLoteRPS::Split(QString(), QStringLiteral(":")), QVariantList());
    EXPECT_EQ(TTarvoDPConsultarLoteRPS::Split(QStringLiteral("a:b"), QStringLiteral(":")),
              (QVariantList{QString(), QStringLiteral("a"), QStringLiteral("b"), QString()}));
    // the dotted text is read as a date-time before it is bound
    EXPECT_EQ(TTarvoDPConsultarLoteRPS::LerDataNFSe(QStringLiteral("15.03.2019 10.20.30")),
              QDateTime(QDate(2019, 3, 15), QTime(10, 20, 30)));
    // The form that TransformarDate makes of a date without time is therefore not readable as a
    // date-time.
    EXPECT_FALSE(TTarvoDPConsultarLoteRPS::LerDataNFSe(QStringLiteral("15.03.2019 ..")).isValid());
}

// Parameters become fields in CarregarParametros, and the system of the office decides how the
// folder and the file are treated.
TEST_F(ConsultaLoteRpsTeste, CarregarParametros)
{
    const QString sep = QDir::separator();
    struct Caso {
        int sistema;
        QString pasta, arquivo, pastaLida, erro;
    };
    // System 6 closes the folder with a separator when it lacks one, so an empty folder becomes
    // the separator alone. System 21 keeps the folder as given but looks at the file: ".TXT"
    // passes whatever the case of its letters, ".csv" raises the error.
    const Caso casos[] = {
        {6, QStringLiteral("/tmp/Lotes"), QString(), QStringLiteral("/tmp/Lotes") + sep, QString()},
        {6, QStringLiteral("/tmp/Lotes/"), QString(), QStringLiteral("/tmp/Lotes/"), QString()},
        {6, QString(), QString(), sep, QString()},
        {21, QStringLiteral("/tmp/Lotes"), QStringLiteral("/tmp/retorno.TXT"), QStringLiteral("/tmp/Lotes"), QString()},
        {21, QStringLiteral("/tmp/Lotes"), QStringLiteral("/tmp/retorno.csv"), QString(),
         QStringLiteral("Extensão do arquivo é inválida, informe um arquivo de texto .txt")},
    };
    for (const Caso& k : casos) {
        Sistema(1, k.sistema);
        auto p = Base();
        p->Param(QStringLiteral("pPastaDestino")).SetValue(k.pasta);
        // The file parameter is added by hand because the panel of this class has only the other
        // three.
        p->npqPowerParam.AddParam(QStringLiteral("pNomeArquivoOrigem"), TnTipoParam::String).SetValue(k.arquivo);
        const QString msg = MensagemDe([&] { p->CarregarParametros(); });
        // After a refusal the fields are not compared, as loading was broken off.
        if (!k.erro.isEmpty()) {
            EXPECT_EQ(msg, k.erro);
            continue;
        }
        EXPECT_EQ(msg, QStringLiteral("<nada foi lançado>"));
        EXPECT_EQ(p->FParCodigoEscrit, 1);
        // Lot 7 is what the fixture's Base() uses when no lot is given.
        EXPECT_EQ(p->FParNumeroLoteRPS, 7);
        EXPECT_EQ(p->FParPastaDestino, k.pastaLida) << k.pasta.toStdString();
        EXPECT_EQ(p->FParNomeArquivoOrigem, k.arquivo);
    }
}

TEST_F(ConsultaLoteRpsTeste, DadosDaConsulta)
{
    // Only lot 7 of office 1 is given a protocol at this point; the failing cases below depend on
    // the others having none.
    Protocolo(1, 7);
    InserirLinha("LOTERPSAPITERCEIROS", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 7}, {"SERIENS", "A"}, {"NUMERONS", 10},
                                         {"IDTOTAL", 1}, {"IDNOTATERCEIROS", "api-10"}});
    auto p = Base();
    // Has to come first: PegarDadosConsulta looks up the office and lot that were loaded into the
    // fields.
    p->CarregarParametros();
    p->PegarDadosConsulta();
    // The office's data come from its establishment and municipality, the protocol, series, range
    // and date from the lot, and the last value from the third-party row for invoice 10.
    EXPECT_EQ(p->FCnpjEscrit, QStringLiteral("11222333000181"));
    EXPECT_EQ(p->FInscrMunicEscrit, QStringLiteral("4455"));
    EXPECT_EQ(p->FCodigoRAIS, QStringLiteral("7535"));
    EXPECT_EQ(p->FCodigoFederal, 4106902);
    EXPECT_EQ(p->FProtocolo, QStringLiteral("PRT-7"));
    EXPECT_EQ(p->FSerieRPSOriginal, QStringLiteral("A"));
    EXPECT_EQ(p->FNumeroNSInicio, 10);
    EXPECT_EQ(p->FNumeroNSFim, 11);
    EXPECT_EQ(p->FDataEmissao, QDateTime(QDate(2025, 3, 9), QTime(8, 15, 0)));
    EXPECT_EQ(p->FIDNotaTerceiros, QStringLiteral("api-10"));

    // an establishment without municipality: no federal code
    Protocolo(3, 7);
    auto semMunicipio = Base(3);
    semMunicipio->CarregarParametros();
    semMunicipio->PegarDadosConsulta();
    EXPECT_EQ(semMunicipio->FCodigoFederal, 0);
    // Without a row in LOTERPSAPITERCEIROS the identifier stays empty and is not an error.
    EXPECT_EQ(semMunicipio->FIDNotaTerceiros, QString());

    // Lot 8 was never received, and without a protocol there is nothing to ask the service about,
    // so this one does raise an error.
    auto semProtocolo = Base(1, 8);
    semProtocolo->CarregarParametros();
    EXPECT_EQ(MensagemDe([&] { semProtocolo->PegarDadosConsulta(); }),
              QStringLiteral("Não existe protocolo de recebimento para o número de lote RPS informado."));
    // An office without a system is reported as such, and not as a missing protocol.
    auto semEscritorio = Base(9);
    semEscritorio->CarregarParametros();
    EXPECT_EQ(MensagemDe([&] { semEscritorio->PegarDadosConsulta(); }),
              QStringLiteral("Escritório informado não está vinculado a um sistema de NFSe."));
}

// Executar reads the office's system and calls the routine for it; the test class records which
// one was called.
TEST_F(ConsultaLoteRpsTeste, RotinaPorSistema)
{
    // Several systems share a routine, such as 3, 6 and 58. Systems 51 and 0 have none in this
    // class: nothing is called and no message is left.
    const QPair<int, const char*> casos[] = {{2, "Betha"}, {3, "NotaControl"}, {6, "NotaControl"}, {58, "NotaControl"},
                                             {4, "IPM"},   {5, "IPM"},         {7, "DSF"},         {13, "PR0094"},
                                             {82, "BethaVersao2"}, {51, ""},  {0, ""}};
    for (const auto& [sistema, rotina] : casos) {
        // The system is stored before the process is created and run, so each turn works with its
        // own number.
        Sistema(1, sistema);
        auto p = Base();
        p->Executar();
        EXPECT_EQ(p->Rotina, QLatin1String(rotina)) << sistema;
        EXPECT_EQ(p->FSistemaNF, sistema);
        EXPECT_EQ(p->MsgTree().Count(), 0) << sistema;
    }
}

// The run's certificate: the one handed in, else the signer's choice; no
// choice stops the run. Signing options of the two signing calls.
TEST_F(ConsultaLoteRpsTeste, CertificadoEAssinatura)
{
    // A certificate handed in wins, and the counter of the fake signer shows that no choice was
    // asked for.
    auto p = Base();
    p->SetCertSelecionado(QStringLiteral("A1:DADO"));
    EXPECT_EQ(p->PegarCert(), QStringLiteral("A1:DADO"));
    EXPECT_EQ(p->Fake->Escolhas, 0);

    auto q = Base();
    EXPECT_EQ(q->PegarCert(), QStringLiteral("A1:ESCOLHIDO"));
    QString xml = QStringLiteral("<a/>");
    // The text is changed in place. The fake signer only appends the tag's name as an XML comment,
    // which is enough to see what it was asked to sign.
    q->AssinarTagXML(xml, QStringLiteral("InfRps"));
    EXPECT_EQ(xml, QStringLiteral("<a/><!--InfRps-->"));
    // The choice is kept in the process, so later signatures use the same certificate.
    EXPECT_EQ(q->CertSelecionado(), QStringLiteral("A1:ESCOLHIDO"));
    EXPECT_EQ(q->Fake->Opcoes, (std::array<bool, 16>{}));
    q->AssinarTagXMLGiss(xml, QStringLiteral("Lote"));
    // The braces set all sixteen options to false, the state expected of the plain call; the Giss
    // call differs in exactly three of them.
    std::array<bool, 16> giss{};
    giss[8] = giss[10] = giss[15] = true;
    EXPECT_EQ(q->Fake->Opcoes, giss);

    auto r = Base();
    // This text, and not an empty string, is how the signer says that nothing was chosen.
    r->Fake->Escolha = QStringLiteral("Nenhum certificado selecionado");
    EXPECT_EQ(MensagemDe([&] { r->PegarCert(); }),
              QStringLiteral("Para enviar o Lote RPS, você deve escolher um certificado da lista."));

    // the environment of the office's configuration
    r->CarregarParametros();
    EXPECT_TRUE(r->EhAmbienteHomologacao());
}

// A lot answer: on success the invoices and a level-5 entry; refused, a
// level-0 entry with its problems; the file on the process's own tree.
TEST_F(ConsultaLoteRpsTeste, RetornoDoLote)
{
    auto p = Base();
    // The tree is read through the base class, the way a caller that knows only TnDMPowerParam
    // would see it.
    TnDMPowerParam* usuario = p.get();
    TRetornoWS ok;
    ok.Sucesso = true;
    ok.ArquivoRetorno = QStringLiteral("/tmp/r.xml");
    ok.NFSeGeradas = {clrNfse(1, QStringLiteral("A"), 10, QStringLiteral("901"))};
    // One call does both things: it writes the invoices into their complements and builds the
    // messages.
    p->TratarRetornoWSAtualizarRPS(ok);
    EXPECT_EQ(NFSe(1, 10), Nfse("1", "901", "V1", "15/03/2019 10:20:30"));
    // Two entries at the top level: the confirmation with the invoices as its children, and the
    // path of the returned file beside it.
    ASSERT_EQ(usuario->MsgTree().Count(), 2);
    // A reference into the tree, valid only until the list is cleared further down.
    const TnMensagem& m = usuario->MsgTree().Itens().at(0);
    EXPECT_EQ(m.Tipo, ntMsgConfirmacao);
    EXPECT_EQ(m.Texto, QStringLiteral("A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. "));
    ASSERT_EQ(m.Filhos.size(), 1);
    EXPECT_EQ(m.Filhos[0].Texto, TnUtilNFSE::MontarDescrNFSe(ok.NFSeGeradas[0]));
    EXPECT_EQ(usuario->MsgTree().Itens().at(1).Texto, QStringLiteral("Para mais informações, consulte o arquivo: /tmp/r.xml"));

    // Sucesso is not set, so a new answer counts as refused until it is told otherwise.
    TRetornoWS recusado;
    recusado.Mensagens = {QStringLiteral("E1 - a"), QStringLiteral("E2 - b")};
    // The process is used again; without clearing, index 0 would still be the confirmation of the
    // first answer.
    p->LimparMsgLista();
    p->TratarRetornoWSAtualizarRPS(recusado);
    const TnMensagem& e = p->MsgTree().Itens().at(0);
    EXPECT_EQ(e.Tipo, ntMsgErro);
    // The count in the text comes from the number of messages, each of which is also a child
    // entry.
    EXPECT_EQ(e.Texto, QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a 2 problema(s)."));
    ASSERT_EQ(e.Filhos.size(), 2);
    EXPECT_EQ(e.Filhos[1].Texto, QStringLiteral("E2 - b"));
}

// An exchanged XML saved in the destination folder, named by system,
// service, lot and the time stamp yymmddhhnnsszzz.
TEST_F(ConsultaLoteRpsTeste, SalvarXmlWS)
{
    auto p = Base(1, 15);
    // Loads the destination folder and the lot number, both of which go into the path.
    p->CarregarParametros();
    const QString arquivo = p->SalvarXmlWS(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Envio>Açaí</Envio>"),
                                           QStringLiteral("BETHA"), QStringLiteral("CONSULTAR_LOTE_RPS_ENVIO"));
    // The stamp 250310093015123 reads as 10 March 2025, 09:30:15.123; the fixture's clock must
    // stand still for this to match.
    EXPECT_EQ(arquivo, Pasta() + QStringLiteral("BETHA_CONSULTAR_LOTE_RPS_ENVIO_LOTE-15_250310093015123.xml"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are compared, so the file has to be UTF-8 without a byte order mark. The literal
    // is split after \xA7 because the following "a" is a hexadecimal digit and would be taken into
    // the escape.
    EXPECT_EQ(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Envio>A\xC3\xA7" "a\xC3\xAD</Envio>"));
}

// The classes are created by their registered names, which also checks that the registration
// works.
TEST_F(ConsultaLoteRpsTeste, PainelEMenus)
{
    auto base = clrCriar<TTarvoDPConsultarLoteRPS>(QStringLiteral("TTarvoDPConsultarLoteRPS"));
    EXPECT_EQ(base->Caption, QStringLiteral("Consultar Lote de RPS"));
    struct P {
        const char *nome, *caption, *dic, *hint;
    };
    // The order counts, since the parameters are compared by position. The query class has the
    // first three, the dialog class all four.
    const P esperados[] = {
        {"pCodigoEscrit", "", "CODIGOESCRIT", "Código do Escritório."},
        {"pNumeroLoteRPS", "Número Lote RPS", "NUMEROLOTERPS", "Número do Lote RPS Emitido."},
        {"pPastaDestino", "Pasta Destino", "DICDIRETORIO", "A Pasta Onde o Arquivo XML da Consulta Será Salvo."},
        {"pNomeArquivoOrigem", "Arquivo", "DICARQUIVOABRIR", "O Arquivo que contém o dados da consulta."}};
    auto dialogo = clrCriar<TTarvoDPConsultarLoteRPSBase>(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    // Both are cast to their common base so that one loop can go through them.
    for (TnDMPowerParam* proc : {static_cast<TnDMPowerParam*>(base.get()), static_cast<TnDMPowerParam*>(dialogo.get())}) {
        const auto& params = proc->npqPowerParam.Params();
        const size_t n = proc == base.get() ? 3 : 4;
        ASSERT_EQ(params.size(), n);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(params[i]->Nome, QLatin1String(esperados[i].nome));
            EXPECT_EQ(params[i]->Caption, QString::fromUtf8(esperados[i].caption));
            EXPECT_EQ(params[i]->Dicionario, QLatin1String(esperados[i].dic));
            EXPECT_EQ(params[i]->Hint, QString::fromUtf8(esperados[i].hint));
            EXPECT_TRUE(params[i]->Required);
        }
    }
    struct M {
        TnDMPowerParam* proc;
        const char *nome, *categoria;
        int imagem;
    };
    // The two entries share the caption and differ in name, category and image; -1 means no image.
    for (const M& m : {M{base.get(), "actTTarvoDPConsultarLoteRPS", "00 Arquivos", -1},
                       M{dialogo.get(), "actTTarvoDPConsultarLoteRPSBase", "110 Arquivos", 20}}) {
        TnActionList lista;
        // With 7 in the last list the entry is offered; with 51 in its place, below, it is not.
        m.proc->GerarPrincAction(lista, {}, {7});
        ASSERT_EQ(lista.Count(), 1) << m.nome;
        const TnAction* a = lista.Actions().front().get();
        EXPECT_EQ(a->Name, QLatin1String(m.nome));
        EXPECT_EQ(a->Category, QLatin1String(m.categoria));
        EXPECT_EQ(a->Caption, QStringLiteral("Consultar Lote de RPS"));
        EXPECT_EQ(a->ImageIndex, m.imagem);
        TnActionList semFinanceiro;
        m.proc->GerarPrincAction(semFinanceiro, {}, {51});
        EXPECT_EQ(semFinanceiro.Count(), 0);
    }
    TnActionList l;
    base->GerarPrincAction(l, {}, {7});
    // The entry is not subject to the control of user rights.
    EXPECT_FALSE(l.Actions().front()->ControlaDireito());
    // the registered variants share the panel, not the menu entry
    for (const char* nome : {"TTarvoDPConsultarLoteRPSAbrasf", "TTarvoDPConsultarLoteRPSBetha2", "TTarvoDPConsultarLoteRpsObj"}) {
        // Created by name but handled through the common base class, so a variant outside that
        // hierarchy would fail here.
        auto v = clrCriar<TTarvoDPConsultarLoteRPS>(QLatin1String(nome));
        EXPECT_EQ(v->npqPowerParam.Params().size(), 3u) << nome;
        TnActionList vl;
        v->GerarPrincAction(vl, {}, {7});
        // They are given the same 7 that brings up the entry of the base class, so the empty list
        // is the variant's own doing.
        EXPECT_EQ(vl.Count(), 0) << nome;
    }
}
