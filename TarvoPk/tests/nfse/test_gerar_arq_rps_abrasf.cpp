// The ABRASF 1.0 lot of RPS over a range of invoices: the lot file and its
// schema, the values of an RPS, the problems that suppress the file and the
// ones that only skip an invoice, the lot number.
#include "ApoioTesteGerarArqRpsAbrasf.h"

using namespace apoio_gerar_arq_rps_abrasf;

// Invoices 5 to 7 are requested, but 7 is stored without its complement (the false argument), so
// it earns a warning and stays out while 5 and 6 still go into lot 10. The test then follows that
// file: its header, its validity against the schema, and the Valores group of an invoice without
// retained ISS beside one with it. A skipped invoice neither suppresses the file nor stops the lot
// number from advancing.
TEST_F(GerarArqRpsAbrasfTeste, DuasNotasUmLoteValidoUmaSemComplementoFicaDeFora)
{
    NotaCompleta(5);
    // Invoice 6 is the retained case, with 20.00 of ISS withheld beside a VALORISS of 30.00.
    // Invoice 5 keeps the helper's default values and serves as the case without retention.
    NotaCompleta(6, {{"VALORISSRETIDO", "20.00"}, {"VALORISS", "30.00"}});
    NotaCompleta(7, {}, "5", false);
    LoteAbrasf g = Gerador(5, 7);
    g->Executar();
    EXPECT_EQ(AvisosAbrasf(*g), QStringList{QStringLiteral("RPS \"A 7\": RPS não foi incluído no lote pois não possui "
                                                           "complemento cadastrado.")});
    const QString xml = Ler(Arquivo(10));
    // Everything below parses or searches this text, so the test stops here if nothing was read.
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio "
                                              "xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">"
                                              "<LoteRps id=\"lote1\"><NumeroLote>10</NumeroLote>"
                                              "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123456</InscricaoMunicipal>"
                                              "<QuantidadeRps>2</QuantidadeRps><ListaRps><Rps><InfRps id=\"InfRps1\">")))
        << xml.toStdString();
    // The identifiers count positions in the lot, not invoice numbers: invoice 5 is InfRps1 and
    // invoice 6 is InfRps2.
    EXPECT_TRUE(xml.contains(QStringLiteral("<InfRps id=\"InfRps2\">")));
    EXPECT_EQ(xml.count(QStringLiteral("<ListaRps>")), 1);
    EXPECT_EQ(TnValidadorXsd::Validar(xml, TnValidadorXsd::Esquema(QStringLiteral("nfse/FissLex/1.00/nfse.xsd")),
                                      QStringLiteral("lote")),
              QStringList());

    TnXMLDocument doc;
    doc.LoadFromXML(xml);
    const QList<TnXmlNode> valores = TnXmlUtils::SelectNodes(doc.DocumentElement(), TnXmlUtils::X("Valores"));
    // The indexes 0 and 1 used below need exactly two groups. They come in lot order, so 0 belongs
    // to invoice 5 and 1 to invoice 6.
    ASSERT_EQ(valores.size(), 2);
    // Not retained: IssRetido 2, no ValorIssRetido, net = total less the five federal taxes.
    EXPECT_EQ(valores[0].XML(),
              QStringLiteral("<Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis>"
                             "<ValorCofins>30.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr>"
                             "<ValorCsll>10.00</ValorCsll><IssRetido>2</IssRetido><ValorIss>50.00</ValorIss>"
                             "<BaseCalculo>1000.00</BaseCalculo><Aliquota>00000.05</Aliquota>"
                             "<ValorLiquidoNfse>938.50</ValorLiquidoNfse></Valores>"));
    // Retained: IssRetido 1, ValorIssRetido present and taken off the net too.
    EXPECT_EQ(TnXmlUtils::GetText(valores[1], QStringLiteral("IssRetido")), QStringLiteral("1"));
    EXPECT_EQ(TnXmlUtils::GetText(valores[1], QStringLiteral("ValorIssRetido")), QStringLiteral("20.00"));
    // ValorIss carries the whole tax even when part of it is retained. Here 50.00 is both 5% of
    // 1000.00 and 20.00 plus 30.00, so this case does not tell the two ways of reaching it apart.
    EXPECT_EQ(TnXmlUtils::GetText(valores[1], QStringLiteral("ValorIss")), QStringLiteral("50.00"));
    // Without retention the net is 1000.00 - 6.50 - 30.00 - 0.00 - 15.00 - 10.00 = 938.50; taking
    // off the 20.00 retained gives 918.50.
    EXPECT_EQ(TnXmlUtils::GetText(valores[1], QStringLiteral("ValorLiquidoNfse")), QStringLiteral("918.50"));
    const TnXmlNode tomador = TnXmlUtils::SelectNode(doc.DocumentElement(), TnXmlUtils::X("Tomador"));
    EXPECT_EQ(TnXmlUtils::GetText(tomador, QStringLiteral("CpfCnpj/Cnpj")), QStringLiteral("11444777000161"));
    EXPECT_EQ(TnXmlUtils::GetText(tomador, QStringLiteral("Contato/Telefone")), QStringLiteral("33334444"));
    EXPECT_EQ(TnXmlUtils::GetText(tomador, QStringLiteral("Endereco/Numero")), QStringLiteral("100"));
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// The rate is stored as a percentage and written as a fraction, with the integer part padded to
// five digits: 5 becomes 0.05 and then 00000.05. The 2.5 case shows that a third decimal survives
// instead of being rounded to 0.03 or cut to 0.02. Each file must also pass the schema, so the
// padding has to remain acceptable to it.
TEST_F(GerarArqRpsAbrasfTeste, AliquotaComoFracao)
{
    const std::pair<const char*, const char*> casos[] = {{"5", "00000.05"}, {"2", "00000.02"}, {"2.5", "00000.025"}};
    int numero = 20;
    for (const auto& [aliquota, esperado] : casos) {
        // The same number serves as invoice, as both ends of the range and as lot, so the cases
        // use 21, 22 and 23 and each one reads its own file.
        ++numero;
        NotaCompleta(numero, {}, aliquota);
        LoteAbrasf g = Gerador(numero, numero, numero);
        g->Executar();
        const QString xml = Ler(Arquivo(numero));
        EXPECT_EQ(TnXmlUtils::GetTextTag(xml, TnXmlUtils::X("Aliquota")), QString::fromLatin1(esperado)) << aliquota;
        EXPECT_EQ(TnValidadorXsd::Validar(xml, TnValidadorXsd::Esquema(QStringLiteral("nfse/FissLex/1.00/nfse.xsd"))),
                  QStringList())
            << aliquota;
    }
}

// Each case prepares one defect in invoice 5, runs lot 10 and expects the exact warnings in order,
// ending with the one that says no lot was generated. No file may appear and the stored lot number
// must stay at 9, so that 10 is still free for the next attempt. The cases share one database,
// which is why the loop puts it back after each run.
TEST_F(GerarArqRpsAbrasfTeste, ProblemasQueSuprimemOArquivo)
{
    const struct {
        const char* nome;
        // Runs just before the generator is created and may change any table. Whatever it touches
        // must be undone at the end of the loop, or the next case will report this case's problem
        // too.
        std::function<void()> preparar;
        QStringList avisos;
    } casos[] = {
        {"sem itens", [] { InserirNota(1, "A", 5, {{"CODIGOCLIENTE", 12}}); },
         {QStringLiteral("RPS \"A 5\": Não foi possível incluir o RPS no lote pois já está cancelado."),
          QStringLiteral("Todos os RPS informados já foram cancelados."), QStringLiteral("Lote RPS não gerado.")}},
        {"número nulo",
         [] {
             // The invoice itself is complete; only the customer's address number is null. An
             // empty string there is accepted, as NumeroDeEnderecoVazioFicaComoElementoVazio
             // shows.
             NotaCompleta(5);
             ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = null");
         },
         {QStringLiteral("Cliente não possui NUMERO de Endereço:"), QStringLiteral("Lote RPS não gerado.")}},
        {"inscrição de 16",
         [] {
             // Sixteen digits is one more than the limit; VaziosRemovidosEInscricaoDe15 covers the
             // fifteen that still pass. One invoice yields this warning twice, because the
             // registration is reported at two points of the run: in OutrosProblemasDaNota a
             // service warning falls between the two.
             NotaCompleta(5);
             ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '1234567890123456'");
         },
         {QStringLiteral("RPS \"A 5\": Prestador dos serviços possui INSCRIÇÃO MUNICIPAL inválida. A mesma deve ter "
                         "no máximo 15 dígitos."),
          QStringLiteral("RPS \"A 5\": Prestador dos serviços possui INSCRIÇÃO MUNICIPAL inválida. A mesma deve ter "
                         "no máximo 15 dígitos."),
          QStringLiteral("Lote RPS não gerado.")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        LoteAbrasf g = Gerador(5, 5);
        g->Executar();
        EXPECT_EQ(AvisosAbrasf(*g), c.avisos);
        EXPECT_FALSE(QFile::exists(Arquivo(10)));
        // The generator was asked for lot 10, so a value of 9 here means that the suppressed run
        // did not consume the number.
        EXPECT_EQ(NumeroLoteGravado(), 9);
        // The complement and item rows go before the invoice they belong to, and all three tables
        // are emptied because the next case inserts invoice 5 again.
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        // These two values undo the changes of the second and third cases. The registration is
        // stored with punctuation, while the lot carries digits only: 12.345-6 is written as
        // 123456.
        ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = '100'");
        ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '12.345-6'");
    }
}

// A null CNAE code must drop its element altogether instead of leaving an empty one, while the
// municipal taxation code next to it keeps its leading zero. The same run checks the upper limit
// of the municipal registration: fifteen digits pass without a warning, where sixteen suppress the
// file.
TEST_F(GerarArqRpsAbrasfTeste, VaziosRemovidosEInscricaoDe15)
{
    // The rate and the complement flag are spelled out only to reach the last argument, which
    // overrides columns of the item. An invalid QVariant stands for a database null.
    NotaCompleta(5, {}, "5", true, {{"CODIGOCNAESERVICO", QVariant()}});
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '123456789012345'");
    LoteAbrasf g = Gerador(5, 5);
    g->Executar();
    EXPECT_EQ(AvisosAbrasf(*g), QStringList());
    const QString xml = Ler(Arquivo(10));
    EXPECT_FALSE(xml.contains(QStringLiteral("CodigoCnae")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<CodigoTributacaoMunicipio>0107</CodigoTributacaoMunicipio>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<InscricaoMunicipal>123456789012345</InscricaoMunicipal>")));
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

TEST_F(GerarArqRpsAbrasfTeste, NumeroDeEnderecoVazioFicaComoElementoVazio)
{
    // An empty (not null) address number is no problem and keeps its
    // element; the null one is reported (ProblemasQueSuprimemOArquivo).
    NotaCompleta(5);
    ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = ''");
    LoteAbrasf g = Gerador(5, 5);
    g->Executar();
    EXPECT_EQ(AvisosAbrasf(*g), QStringList());
    const QString xml = Ler(Arquivo(10));
    // The element has to remain even without content, unlike the null CNAE code, whose element
    // disappears from the lot.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Numero/>"))) << xml.toStdString();
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// A municipal generator that names its elements with another prefix and
// identifier attribute.
class AbrasfOutroPrefixo : public TTarvoDPGerarArqRPSAbrasf {
public:
    // The base call comes first so that nothing it sets can overwrite the two values assigned
    // after it. FPref replaces Rps inside the element names (LoteRps becomes LoteNota, InfRps1
    // becomes InfNota1), and FNomeElementoId names the attribute that holds the identifier.
    void InicializarVariaveis() override
    {
        TTarvoDPGerarArqRPSAbrasf::InicializarVariaveis();
        FPref = QStringLiteral("Nota");
        FNomeElementoId = QStringLiteral("Id");
    }
};

// Changing the two variables must reach the whole document: the envelope, the lot, the quantity,
// the list, each invoice and the identifier values. The fragments are matched with their
// neighbours, so they check the nesting and the order of the elements as well as the names.
TEST_F(GerarArqRpsAbrasfTeste, PrefixoENomeDoIdDoGeradorMunicipal)
{
    // The level is created by class name, so the text registered here must equal the one given to
    // NovoNivelAbrasf below.
    nRegisterClass(QStringLiteral("TAbrasfOutroPrefixo"), [] { return static_cast<TnDataModule*>(new AbrasfOutroPrefixo()); });
    struct Desregistrar {
        // A destructor undoes the registration even if the test leaves early. It is declared
        // before g, so g is destroyed first and the class is still registered while g exists.
        ~Desregistrar() { nUnRegisterClass(QStringLiteral("TAbrasfOutroPrefixo")); }
    } desregistrar;
    NotaCompleta(5);
    NotaCompleta(6);
    auto g = NovoNivelAbrasf<AbrasfOutroPrefixo>("TAbrasfOutroPrefixo");
    g->Param("pCodigoEscrit").SetValue("1");
    g->Param("pSerieNF").SetValue("A");
    g->Param("pNumNotaInicio").SetValue("5");
    g->Param("pNumNotaFinal").SetValue("6");
    g->Param("pLote").SetValue("10");
    g->Param("pPath").SetValue(m_pasta.path());
    g->Executar();
    EXPECT_EQ(AvisosAbrasf(*g), QStringList());
    const QString xml = Ler(Arquivo(10));
    for (const char* trecho :
         {"<EnviarLoteNotaEnvio xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"><LoteNota Id=\"lote1\">",
          "<QuantidadeNota>2</QuantidadeNota><ListaNota><Nota><InfNota Id=\"InfNota1\"><IdentificacaoNota><Numero>5<",
          "<Nota><InfNota Id=\"InfNota2\"><IdentificacaoNota><Numero>6<", "</ListaNota></LoteNota></EnviarLoteNotaEnvio>"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(trecho))) << trecho << "\n" << xml.toStdString();
    // The search is case sensitive and covers the whole text, so a single element name still built
    // with the default prefix would fail here.
    EXPECT_FALSE(xml.contains(QStringLiteral("Rps")));
    // The leading space limits the match to an attribute named exactly id; the new Id differs in
    // case and does not match.
    EXPECT_FALSE(xml.contains(QStringLiteral(" id=")));
}

TEST_F(GerarArqRpsAbrasfTeste, OutrosProblemasDaNota)
{
    // A cancelled invoice that still has items goes in with Status 2; a
    // service without municipal code and an office without municipal
    // registration are reported, and the file is suppressed.
    NotaCompleta(5, {{"CANCELADANS", "1"}});
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = null");
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = null");
    LoteAbrasf g = Gerador(5, 5);
    g->Executar();
    // The order is part of the expectation: the registration warning appears before and after the
    // one about service 10. All the problems are collected in one run instead of stopping at the
    // first.
    EXPECT_EQ(AvisosAbrasf(*g),
              (QStringList{QStringLiteral("RPS \"A 5\": Prestador dos serviços não possui INSCRIÇÃO MUNICIPAL."),
                           QStringLiteral("Serviço 10 não possui código municipal"),
                           QStringLiteral("RPS \"A 5\": Prestador dos serviços não possui INSCRIÇÃO MUNICIPAL."),
                           QStringLiteral("Lote RPS não gerado.")}));
    EXPECT_FALSE(QFile::exists(Arquivo(10)));
    // Although no file is written, the document built so far stays in memory, which is the only
    // place where Status can still be read. The assertion guards the dereference on the next line.
    ASSERT_TRUE(g->FXmlDocument);
    EXPECT_EQ(TnXmlUtils::GetText(g->FXmlDocument->DocumentElement(), TnXmlUtils::X("Status")), QStringLiteral("2"));
}

// The SISTEMANFSE value of the office decides what a successful run leaves behind. System 0 writes
// the file and announces it, 40 and 160 write it without that message, and 159 writes no file and
// confirms a sending through the API instead. The lot number advances in all four cases.
TEST_F(GerarArqRpsAbrasfTeste, SistemasNfse)
{
    const struct {
        int sistema;
        bool arquivo;
        bool mensagemArquivo;
    } casos[] = {{0, true, true}, {40, true, false}, {160, true, false}, {159, false, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        // The clean-up opens the loop because every case inserts invoice 5 anew.
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = ?", {c.sistema});
        NotaCompleta(5);
        // Gives lots 20, 60, 180 and 179. With a separate file name per case, a file left by an
        // earlier one cannot be taken for the output of system 159.
        const int lote = 20 + c.sistema;
        LoteAbrasf g = Gerador(5, 5, lote);
        g->Executar();
        EXPECT_EQ(AvisosAbrasf(*g), QStringList());
        EXPECT_EQ(QFile::exists(Arquivo(lote)), c.arquivo);
        const QStringList info = g->MsgTree().Textos(ntMsgInformacao);
        EXPECT_EQ(info.contains(QStringLiteral("Arquivo gerado com sucesso em ") + Arquivo(lote)), c.mensagemArquivo)
            << info.join(QLatin1Char('|')).toStdString();
        // Only the beginning and the end of the text are compared here; MensagemDaApiDeIntegracao
        // checks the full wording with a record in FCdsRps.
        const QStringList confirmacao = g->MsgTree().Textos(ntMsgConfirmacao);
        EXPECT_EQ(std::any_of(confirmacao.begin(), confirmacao.end(),
                              [](const QString& t) {
                                  return t.startsWith(QStringLiteral("RPS número ")) &&
                                         t.endsWith(QStringLiteral(" através do menu: Arquivos/Consultar Lote de RPS"));
                              }),
                  c.sistema == 159);
        // For system 159 the number is consumed without any file, so a missing file alone does not
        // mean that the lot failed.
        EXPECT_EQ(NumeroLoteGravado(), lote);
    }
}

// The object-model adapter of an integration API leaves its RPS in FCdsRps.
class AbrasfComRpsDaApi : public TTarvoDPGerarArqRPSAbrasf {
public:
    // The lot is built as usual and one record is then added to the dataset. Its number, series
    // and lot are the values that show up in the confirmation text: RPS 5, series A, lot 31 or 32.
    void GerarLote() override
    {
        TTarvoDPGerarArqRPSAbrasf::GerarLote();
        FCdsRps->Append();
        FCdsRps->FieldByName(QStringLiteral("IdentificacaoRpsNumero"))->SetValue(5);
        FCdsRps->FieldByName(QStringLiteral("IdentificacaoRpsSerie"))->SetValue(QStringLiteral("A"));
        FCdsRps->FieldByName(QStringLiteral("NumeroLote"))->SetValue(FParLote);
        // Until Post the appended record is only being edited; posting it stores it in the
        // dataset.
        FCdsRps->Post();
    }
};

TEST_F(GerarArqRpsAbrasfTeste, MensagemDaApiDeIntegracao)
{
    nRegisterClass(QStringLiteral("TAbrasfComRpsDaApi"), [] { return static_cast<TnDataModule*>(new AbrasfComRpsDaApi()); });
    struct Desregistrar {
        ~Desregistrar() { nUnRegisterClass(QStringLiteral("TAbrasfComRpsDaApi")); }
    } desregistrar;
    // Both systems must give the same confirmation, but only 156 also writes the file. The lots
    // differ so that each message and each file can be tied to its own case.
    const struct {
        int sistema;
        bool arquivo;
        int lote;
        const char* mensagem;
    } casos[] = {{156, true, 31,
                  "RPS número 5 série A enviado para prefeitura por meio da API de integração. Para acompanhar o status "
                  "da NFS-e, consulte o lote 31 através do menu: Arquivos/Consultar Lote de RPS"},
                 {159, false, 32,
                  "RPS número 5 série A enviado para prefeitura por meio da API de integração. Para acompanhar o status "
                  "da NFS-e, consulte o lote 32 através do menu: Arquivos/Consultar Lote de RPS"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = ?", {c.sistema});
        NotaCompleta(5);
        auto g = NovoNivelAbrasf<AbrasfComRpsDaApi>("TAbrasfComRpsDaApi");
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue("5");
        g->Param("pNumNotaFinal").SetValue("5");
        g->Param("pLote").SetValue(QString::number(c.lote));
        g->Param("pPath").SetValue(m_pasta.path());
        g->Executar();
        EXPECT_EQ(AvisosAbrasf(*g), QStringList());
        EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao), QStringList{QString::fromUtf8(c.mensagem)});
        // System 156 does write its file, yet the message about a generated file must not
        // accompany the API confirmation.
        EXPECT_EQ(g->MsgTree().Textos(ntMsgInformacao).join(QLatin1Char('|')).contains(QStringLiteral("Arquivo gerado")),
                  false);
        EXPECT_EQ(QFile::exists(Arquivo(c.lote)), c.arquivo);
        EXPECT_EQ(NumeroLoteGravado(), c.lote);
    }
}

// With pCancelamento set the lot is still built, as the count of one RPS proves, but nothing
// lasting comes of it: there is no file and the stored lot number stays at 9.
TEST_F(GerarArqRpsAbrasfTeste, CancelamentoNaoGravaNemAvancaOLote)
{
    NotaCompleta(5);
    LoteAbrasf g = Gerador(5, 5);
    g->Param("pCancelamento").SetValue("1");
    g->Executar();
    EXPECT_FALSE(QFile::exists(Arquivo(10)));
    EXPECT_EQ(NumeroLoteGravado(), 9);
    EXPECT_EQ(g->FQtdeRPSGerados, 1);
}

// Covers what needs no run: the menu action, offered for nmTarvo but not for the other two
// modules, the sending hook and the list search. The generator is never executed, so no invoice is
// inserted.
TEST_F(GerarArqRpsAbrasfTeste, MenuHookDeEnvioELista)
{
    LoteAbrasf g = Gerador(5, 5);
    TnActionList lista;
    g->GerarPrincAction(lista, {}, {int(nmTarvo)});
    // Taking the front of an empty list would be undefined, so the count is asserted first. The
    // pointer taken next is owned by the list and is valid only while the list exists.
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPGerarArqRPSAbrasf"));
    EXPECT_EQ(a->Category, QStringLiteral("110 Arquivos"));
    EXPECT_EQ(a->Caption, QStringLiteral("Gerar RPS NFSe Abrasf"));
    TnActionList outra;
    g->GerarPrincAction(outra, {}, {int(nmDovra), int(nmKestu)});
    EXPECT_EQ(outra.Count(), 0);

    // At this level the hook only throws; a level that sends must override it, as the double in
    // the sending tests does. The try block is used because the message is compared too, and
    // ADD_FAILURE reports a call that returns normally.
    try {
        g->CriarWsdlServicoEnviar();
        ADD_FAILURE() << "sem exceção";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("\"TTarvoDPGerarArqRPSAbrasf.CriarWsdlServicoEnviar: TWsdlServico\" não implementado."));
    }
    // The search looks at the value after the equals sign and compares it whole: 5 is found in b=5
    // but not in b=55, where a plain substring search would succeed.
    EXPECT_TRUE(TTarvoDPGerarArqRPSAbrasf::ContemValorNaLista("5", "a=1\r\nb=5"));
    EXPECT_FALSE(TTarvoDPGerarArqRPSAbrasf::ContemValorNaLista("5", "a=1\r\nb=55"));
}
