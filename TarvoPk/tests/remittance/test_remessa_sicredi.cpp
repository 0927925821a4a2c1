// Bank remittance: the Sicredi CNAB 400 remittance file built from the
// receivables by the origin. Expected records are written by hand from the
// layout's positions.
#include "ApoioTesteSicredi.h"

using namespace apoio_sicredi;

// Runs the Sicredi remittance against a test database and checks three results: the fixed
// positions of the written records, the numbers stored back in CONTARECEBER and CAIXACONTA, and
// the messages and questions raised. The tests store receivables with Receber, adjust the map from
// Parametros, call Remeter and read the lines it returns. An answer to an expected question is
// handed to Dlg().Responder before the run. Positions given to Conferir count from 1, while
// QString::mid counts from 0, so mid(47, 9) reads positions 48 to 56. Cash account 7 starts with
// file number 40 and is the account behind the numbers checked.
TEST_F(RemessaSicrediTeste, HeaderDetalheRegistradoETrailer)
{
    Receber("101", "300.00");
    const QStringList r = Remeter(Parametros("reg.txt"));
    ASSERT_EQ(r.size(), 3);

    // The file number at 111 to 117 is the account's counter as it stood before the run, 40 padded
    // to seven digits. The filler must cover its range exactly: 118 to 390 is 273 blanks.
    Conferir(r[0], {{1, 11, "01REMESSA01"}, {12, 26, "COBRANCA       "}, {27, 31, "12345"},
                    {32, 45, "12345678000195"}, {46, 76, "                               "}, {77, 79, "748"},
                    {80, 94, "SICREDI        "}, {95, 102, "20240305"}, {103, 110, "        "}, {111, 117, "0000040"},
                    {118, 390, qPrintable(QString(273, u' '))}, {391, 394, "2.00"}, {395, 400, "000001"}},
             "header");
    // Our-number: year 24, byte 2, sequence 00007 and its modulo-11 digit
    // over agency 0123, post 45, beneficiary 12345.
    const std::string brancos12(12, ' '), brancos28(28, ' '), brancos55(55, ' ');
    // The digit 2 that closes 242000072 comes from the digits 0123 45 12345 24 2 00007, weighted 2
    // to 9 over and over from the right. The sum is 229, which leaves 9 when divided by 11, and 11
    // - 9 = 2. Amounts are in centavos without a separator, so 300.00 fills 13 positions as
    // 0000000030000, and the client's name is written in capitals without accents.
    Conferir(r[1], {{1, 1, "1"}, {2, 2, "A"}, {3, 3, "A"}, {4, 4, "A"}, {5, 16, brancos12.c_str()}, {17, 17, "A"},
                    {18, 18, "A"}, {19, 19, "A"}, {20, 47, brancos28.c_str()}, {48, 56, "242000072"},
                    {57, 62, "      "}, {63, 70, "20240305"}, {71, 71, " "}, {72, 72, "S"}, {73, 73, " "}, {74, 74, "A"},
                    {75, 78, "0000"}, {79, 82, "    "}, {83, 92, "0000000000"}, {93, 96, "0200"},
                    {97, 108, brancos12.c_str()}, {109, 110, "01"}, {111, 120, "101       "}, {121, 126, "010324"},
                    {127, 139, "0000000030000"}, {140, 148, "         "}, {149, 149, "A"}, {150, 150, "N"},
                    {151, 156, "010224"}, {157, 160, "0605"}, {161, 173, "0000000000030"}, {174, 179, "290224"},
                    {180, 192, "0000000000000"}, {193, 194, "00"}, {195, 196, "00"}, {197, 205, "000000000"},
                    {206, 218, "0000000000000"}, {219, 219, "1"}, {220, 220, "0"}, {221, 234, "98765432000110"},
                    {235, 274, "CLIENTE ACAO LTDA                       "},
                    {275, 314, "RUA DAS FLORES 12 SALA 3                "}, {315, 319, "00000"}, {320, 325, "000000"},
                    {326, 326, " "}, {327, 334, "88000100"}, {335, 339, "00000"}, {340, 394, brancos55.c_str()},
                    {395, 400, "000002"}},
             "detalhe");
    // The sequence at 395 to 400 runs through the whole file, header and trailer included, so one
    // detail puts the trailer at 3. The filler from 11 to 394 is 384 blanks.
    Conferir(r[2], {{1, 5, "91748"}, {6, 10, "12345"}, {11, 394, qPrintable(QString(384, u' '))}, {395, 400, "000003"}},
             "trailer");

    // The file carried 40, and the account now holds the number for the next file.
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 41);
    // Only the sequence is stored on the receivable. Year, byte and check digit exist in the
    // record alone.
    EXPECT_EQ(NossoNumero("101").toLongLong(), 7);
}

TEST_F(RemessaSicrediTeste, DetalheSemRegistroComEnderecoDeCobranca)
{
    Receber("101", "300.00");
    // The billing address names the municipality by state and code.
    Inserir("CLIENTECOBRANCA", {{"CODIGOCLIENTE", 10}, {"LOGRADCOBRANCA", "Av"}, {"ENDERECOCOBRANCA", "Beira-Mar"},
                                {"NUMENDERCOBRANCA", "500"}, {"COMPLENDERCOBRANCA", ""}, {"BAIRROENDERCOBRANCA", "Centro"},
                                {"CEPENDERCOBRANCA", "88015-000"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}});
    QVariantMap p = Parametros("semreg.txt");
    // This type changes the shape of the detail: several positions filled in the registered
    // record, such as the instruction at 157 to 160, must now be blank instead of zero or a code.
    p["pTipoCobranca"] = "3";
    const QStringList r = Remeter(p);
    ASSERT_EQ(r.size(), 3);
    const std::string b13(13, ' '), b28(28, ' ');
    // The street type, street and number are joined by single blanks and put in capitals, and the
    // empty complement adds nothing to the text. The district is not part of positions 275 to 314.
    // The municipality, found through SC and 4205, keeps its case and accent and is padded to the
    // 25 positions from 335 to 359.
    Conferir(r[1], {{2, 3, "C "}, {57, 58, " B"}, {59, 71, b13.c_str()}, {72, 72, "S"}, {73, 74, "  "},
                    {150, 150, " "}, {157, 160, "    "}, {220, 220, " "},
                    {275, 314, "AV BEIRA-MAR 500                        "}, {327, 334, "88015000"},
                    {335, 359, "Florianópolis            "}, {360, 361, "SC"}, {362, 366, "00000"}, {367, 394, b28.c_str()}},
             "detalhe sem registro");
}

TEST_F(RemessaSicrediTeste, NegativacaoAutomaticaSubstituiProtesto)
{
    Receber("101", "300.00");
    const QStringList r = Remeter(Parametros("neg.txt"), nullptr, nullptr, TnFormaNegativacao::NegativacaoAutomatica, 10);
    ASSERT_EQ(r.size(), 3);
    // Compared with the plain detail of the first test, 109 to 110 changes from 01 to 45 and the
    // protest at 157 to 160 from 0605 to 0000. The 10 passed to Remeter ends up in 195 to 196,
    // after the 06.
    Conferir(r[1], {{109, 110, "45"}, {157, 160, "0000"}, {193, 196, "0610"}}, "detalhe com negativação");
}

TEST_F(RemessaSicrediTeste, NumeroDoArquivoNuloEscreveZerosEGuardaUm)
{
    ExecutarOutroDesktop("update CAIXACONTA set NUMEROARQREM = NULL where CODIGOCAIXACONTA = 7");
    Receber("101", "300.00");
    const QStringList r = Remeter(Parametros("nulo.txt"));
    ASSERT_FALSE(r.isEmpty());
    // A null counter counts as 0: the header gets seven zeros at positions 111 to 117, and the
    // stored value becomes 0 + 1.
    EXPECT_EQ(r[0].mid(110, 7), "0000000");
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 1);
}

TEST_F(RemessaSicrediTeste, RemessaVaziaOuComFalhaNaoDeixaArquivoNemGravaNada)
{
    // Nothing to send.
    QList<TnMensagemRemessa> msgs;
    Dlg().Responder(0); // the completeness check: no receivable, every line missing
    EXPECT_TRUE(Remeter(Parametros("vazio.txt"), nullptr, &msgs).isEmpty());
    EXPECT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(Caminho("vazio.txt")));
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0].Texto, TarvoSRemessaSemRegistros());
    EXPECT_EQ(msgs[0].Nivel, ntMsgAviso);
    // An empty run must not use up a file number, or the bank would see a gap in the sequence.
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 40);

    // A value that does not fit its 13 positions fails the run after the
    // our-numbers were given: none of them, no file number, no file.
    Receber("101", "300.00");
    // In centavos this amount is 12345678901234, 14 digits for a field of 13. Document 101 fits
    // and comes along so that the checks below can show that a valid receivable also loses its
    // number when another one fails.
    Receber("102", "123456789012.34");
    const QString msg = MensagemDe([&] { Remeter(Parametros("falha.txt")); });
    EXPECT_TRUE(msg.contains("valor")) << msg.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Caminho("falha.txt")));
    EXPECT_TRUE(NossoNumero("101").isNull());
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 40);
    // The whole folder is listed, not just the expected name, so a partial file left under some
    // other name would also fail the test.
    EXPECT_TRUE(QDir(m_pasta).entryList(QDir::Files).isEmpty()) << QDir(m_pasta).entryList(QDir::Files).join(",").toStdString();
}

TEST_F(RemessaSicrediTeste, ContaSemConvenioRecusadaAntesDeQualquerLinha)
{
    // Account 8 gets a null in its last argument, and the run must refuse it with the message
    // about the agreement. Since 101 still has no our-number afterwards, the refusal has to come
    // before any numbering.
    Conta(8, "54321", 3, QVariant());
    Receber("101", "300.00");
    QVariantMap p = Parametros("semconv.txt");
    p["pContaCaixa"] = "8";
    EXPECT_EQ(MensagemDe([&] { Remeter(p); }), TarvoSRemessaConvenio());
    EXPECT_TRUE(NossoNumero("101").isNull());
    EXPECT_FALSE(QFileInfo::exists(Caminho("semconv.txt")));
}

TEST_F(RemessaSicrediTeste, NaoTodosRespondidoUmaVezMantemOsNumeros)
{
    // The number is worked out from the document: 50 + 101 - 100 = 51, then 52 and 53. All three
    // already have a number, so each one could raise the question.
    for (const char* d : {"101", "102", "103"}) Receber(d, "10.00", {{"NOSSONUMERO", 50 + QString(d).toInt() - 100}, {"CODIGOCAIXACONTA", 7}});
    Dlg().Responder(3); // "Não Todos"
    const QStringList r = Remeter(Parametros("naotodos.txt"));
    // One question for three numbered receivables shows that the answer for all is remembered
    // during the run.
    EXPECT_EQ(Dlg().Perguntas.size(), 1);
    // Header, three details and trailer.
    ASSERT_EQ(r.size(), 5);
    // The stored numbers stay and are written (sequences 51, 52, 53).
    EXPECT_EQ(r[1].mid(47, 8), "24200051");
    EXPECT_EQ(r[3].mid(47, 8), "24200053");
    EXPECT_EQ(NossoNumero("102").toLongLong(), 52);
}

TEST_F(RemessaSicrediTeste, SimTodosRenumeraEContadorSicrediVoltaAUm)
{
    Receber("101", "10.00", {{"NOSSONUMERO", 5}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "10.00", {{"NOSSONUMERO", 6}, {"CODIGOCAIXACONTA", 7}});
    Dlg().Responder(1); // "Sim Todos"
    QVariantMap p = Parametros("simtodos.txt");
    // This is the largest value that five digits can hold, so the next one has to start again at 1
    // and not grow to six digits.
    p["pNossoNumero"] = "99999";
    const QStringList r = Remeter(p);
    EXPECT_EQ(Dlg().Perguntas.size(), 1);
    // The question names the first receivable that has a number. The second is renumbered without
    // being asked about.
    EXPECT_TRUE(Dlg().Perguntas[0].startsWith("Conta: 101\r\n"));
    EXPECT_EQ(NossoNumero("101").toLongLong(), 99999);
    EXPECT_EQ(NossoNumero("102").toLongLong(), 1);
    ASSERT_EQ(r.size(), 4);
    // The check digit follows the new sequence. With 99999 the weighted sum is 395, which leaves
    // 10, so the digit is 1. With 00001 the sum is 217, which leaves 8, so the digit is 3.
    EXPECT_EQ(r[1].mid(47, 9), "242999991");
    EXPECT_EQ(r[2].mid(47, 9), "242000013");
}

TEST_F(RemessaSicrediTeste, NumeroDeOutraContaAbertaNaoEDadoDeNovo)
{
    // Document 900 (open, same cash account) already holds 8.
    Receber("900", "10.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}, {"SERIENS", "X"}});
    Receber("101", "10.00");
    Receber("102", "10.00");
    TnMsgTree msgs;
    QVariantMap p = Parametros("colisao.txt");
    p["pSerieNS"] = "";
    // The range keeps 900 out of the file, yet its number still counts as taken, because the
    // search for a free number looks beyond the receivables being sent.
    p["pNumeroDctoInicial"] = "101";
    p["pNumeroDctoFinal"] = "102";
    Remeter(p, &msgs);
    EXPECT_EQ(NossoNumero("101").toLongLong(), 7);
    EXPECT_EQ(NossoNumero("102").toLongLong(), 9);
    EXPECT_EQ(NossoNumero("900").toLongLong(), 8);
    // 101 takes 7, then 102 would get 8, finds it held by 900 and moves on to 9. The warning gives
    // the number refused and the information line the number used instead.
    EXPECT_EQ(msgs.Textos(ntMsgAviso), QStringList{"O Nosso Número informado (8) já estava em uso."});
    EXPECT_EQ(msgs.Textos(ntMsgInformacao), QStringList{"Foi usado o próximo disponível (9)."});
}

TEST_F(RemessaSicrediTeste, FiltrosDeDocumentoENota)
{
    Receber("101", "10.00", {{"SERIENS", "A"}, {"NUMERONS", 5}});
    Receber("102", "10.00", {{"SERIENS", "A"}, {"NUMERONS", 10}});
    Receber("103", "10.00", {{"SERIENS", "A"}, {"NUMERONS", 20}});
    auto documentos = [](const QStringList& r) {
        QStringList d;
        // The first and last lines are header and trailer, so only the details between them are
        // read. The condition i + 1 < r.size() also holds up for an empty list, which gives no
        // documents. The document number is at positions 111 to 120.
        for (qsizetype i = 1; i + 1 < r.size(); ++i) d << r[i].mid(110, 10).trimmed();
        return d;
    };
    // Only the start of a document range: nothing is filtered.
    QVariantMap p = Parametros("dcto.txt");
    p["pNumeroDctoInicial"] = "102";
    EXPECT_EQ(documentos(Remeter(p)), (QStringList{"101", "102", "103"}));
    // Each our-number given counts as an issue of the receivable's boleto.
    EXPECT_EQ(Contar("CONTARECEBER", "NOSSONUMERO is not null and EMISSOESBOLETO = 1"), 3);
    // Only the start of an invoice range: the invoices from it on, compared
    // as numbers (as text "5" would come after "10").
    ExecutarOutroDesktop("update CONTARECEBER set NOSSONUMERO = NULL");
    // A fresh map drops the document start set for the first run, so only the invoice filter is at
    // work here.
    p = Parametros("nota.txt");
    p["pNotaInicial"] = "10";
    p["pSerieNS"] = "A";
    EXPECT_EQ(documentos(Remeter(p)), (QStringList{"102", "103"}));
}

TEST_F(RemessaSicrediTeste, VerificacaoDeInformacoesEMensagemDeCep)
{
    // An office without establishment: two lines; "Cancelar" ends the run.
    ExecutarOutroDesktop("update ESCRITORIO set CODIGOESTAB = NULL, CODIGOEMPRESA = NULL");
    // The CEP has four digits instead of eight, which is what triggers the message checked at the
    // end.
    Cliente(11, "Outro", "8800");
    Receber("101", "10.00", {{"CODIGOCLIENTE", 11}});
    Receber("102", "10.00", {{"CODIGOCLIENTE", 11}});
    Dlg().Responder(1);
    // Cancelling leaves the run through EAbort and not through an empty result, so a caller must
    // expect the exception.
    EXPECT_THROW(Remeter(Parametros("cancelado.txt")), EAbort);
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(Dlg().Perguntas[0], TnOrigemRemessa::MsgVerificacao() +
                                      "Código da Filial em Escritório\r\nCodigo da Empresa em Escritório\r\n");
    // The check runs before the numbering, so a cancelled run leaves the receivables untouched.
    EXPECT_TRUE(NossoNumero("101").isNull());

    // "Ok" goes on; the incomplete CEP of the client is told once.
    Dlg().Responder(0);
    TnMsgTree msgs;
    // The incomplete CEP is only reported. Both receivables are still written, between header and
    // trailer.
    EXPECT_EQ(Remeter(Parametros("ok.txt"), &msgs).size(), 4);
    // Documents 101 and 102 belong to the same client, so the message must not come once per
    // receivable.
    EXPECT_EQ(msgs.Textos(ntMsgInformacao),
              QStringList{"Pessoa 11 - Outro, com campo CEP informado incompleto. Favor verificar!"});
}

TEST_F(RemessaSicrediTeste, SemNossoNumeroQuandoOClienteEmite)
{
    Receber("101", "10.00");
    Receber("102", "10.00", {{"NOSSONUMERO", 33}, {"CODIGOCAIXACONTA", 7}});
    Receber("103", "10.00");
    TnMsgTree msgs;
    QVariantMap p = Parametros("cliente.txt");
    // With this option the run gives no new our-numbers, so only a receivable that already has one
    // can be sent.
    p["pEmissaoBoleto"] = "2";
    const QStringList r = Remeter(p, &msgs);
    // Only 102 is written, with its stored 33. The other two are left out without failing the run.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[1].mid(47, 8), "24200033");
    // One warning covers the case, and the documents left out follow it as information lines, one
    // each.
    EXPECT_EQ(msgs.Textos(ntMsgAviso), QStringList{TarvoSRemessaBoletoNaoEmitido()});
    EXPECT_EQ(msgs.Textos(ntMsgInformacao), (QStringList{"101", "103"}));
}

TEST_F(RemessaSicrediTeste, ContasCaixaDoBancoEConfiguracaoBancaria)
{
    Conta(9, "54321", 0);
    TTarvoRemDestSICREDI400 destino;
    // The codes come back as one comma-separated text. A bank without accounts gives an empty
    // text, as the next check shows.
    EXPECT_EQ(destino.PegarCodigosCaixaConta(748), "7,9");
    EXPECT_EQ(destino.PegarCodigosCaixaConta(341), "");
    QVariant codigo;
    EXPECT_TRUE(destino.VerificarCfgBancaria(codigo, 748, 123, 98765, "54321"));
    EXPECT_EQ(codigo.toInt(), 9);
    // An empty last argument drops that condition. Accounts 7 and 9 then both match, and 7 is the
    // one returned.
    EXPECT_TRUE(destino.VerificarCfgBancaria(codigo, 748, 123, 98765, ""));
    EXPECT_EQ(codigo.toInt(), 7);
    EXPECT_FALSE(destino.VerificarCfgBancaria(codigo, 748, 123, 98765, "11111"));
    // Without the last argument the other values must still match: 124 in place of 123 finds no
    // account.
    EXPECT_FALSE(destino.VerificarCfgBancaria(codigo, 748, 124, 98765, ""));
}

TEST_F(RemessaSicrediTeste, ModuloDeRemessaFilaTextoEmListaEMenu)
{
    auto* dm = CriarDMNovoComo<TTarvoDMRemessa>("TTarvoDMRemessa");
    ASSERT_NE(dm, nullptr);
    TnDMGuard guarda(dm);
    EXPECT_EQ(dm->PegarTipoObjeto(), 1);
    EXPECT_TRUE(dm->nClientDataSet->Active());
    EXPECT_EQ(dm->nClientDataSet->RecordCount(), 0);

    dm->SetMensagem("  primeira  ");
    dm->SetMensagem("segunda");
    // ProximaMsg only tells whether a message is waiting. GetMensagem takes the oldest one out,
    // trimmed of outer blanks, so two reads after a single ProximaMsg give both texts in order.
    ASSERT_TRUE(dm->ProximaMsg());
    EXPECT_EQ(dm->GetMensagem(), "primeira");
    EXPECT_EQ(dm->GetMensagem(), "segunda");
    EXPECT_FALSE(dm->ProximaMsg());
    dm->LimparMensagens();
    EXPECT_FALSE(dm->ProximaMsg());

    EXPECT_TRUE(TTarvoDMRemessa::TextoEmLista("B", {"A", "B"}));
    // The comparison is case-sensitive, and an empty list contains nothing.
    EXPECT_FALSE(TTarvoDMRemessa::TextoEmLista("b", {"A", "B"}));
    EXPECT_FALSE(TTarvoDMRemessa::TextoEmLista("A", {}));

    TnActionList lista;
    dm->GerarPrincAction(lista, {}, {nmTarvo});
    TnAction* a = lista.FindAction("actTTarvoDMRemessa");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Category, "01 Cadastros\\");
    EXPECT_EQ(a->Caption, "Remessa Bancária");
    EXPECT_EQ(a->ImageIndex, 60);
    EXPECT_FALSE(a->ControlaDireito());
    TnActionList outra;
    // The module adds its menu action only for the product it belongs to, so the second list stays
    // without it.
    dm->GerarPrincAction(outra, {}, {nmRavla});
    EXPECT_EQ(outra.FindAction("actTTarvoDMRemessa"), nullptr);
}
