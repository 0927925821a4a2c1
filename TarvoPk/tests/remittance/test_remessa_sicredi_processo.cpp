// Bank return: the return process with the Sicredi layout, its options, its
// reading and the listings of the remittance and the return.
#include "ApoioTesteSicredi.h"
#include "records/receivables/TarvoDMContaReceber_U.h"

using namespace apoio_sicredi;

// Drives the bank return process through its parameters and checks what it leaves behind: receipts
// in CONTARECEBIDA, texts in the message tree and questions in the dialog. A test stores
// receivables, writes a return file with Gravar, sets the parameters and calls ExecutarProcesso.
// Several tests run the same process object twice, so they clear its messages with LimparMsgLista,
// and the recorded questions where they are checked again, before the next run. One test goes the
// other way and passes the data set of a remittance run to the listing report.
TEST_F(ProcessoRetornoSicrediTeste, MenuLeiautesEOpcoesPorLeiaute)
{
    auto* dp = Processo();
    TnActionList lista;
    dp->GerarPrincAction(lista, {}, {nmTarvo});
    TnAction* a = lista.FindAction("actTTarvoDPGerarRetorno");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Category, "02 Movimentos\\03 Financeiro");
    EXPECT_EQ(a->Caption, "Gerar Recebimentos pelo Arquivo de Retorno Bancário");
    EXPECT_EQ(a->ImageIndex, 33);
    // Items are stored as caption=value. The 7 after the equals sign is what the other tests put
    // in pLayout.
    EXPECT_TRUE(dp->Param("pLayout").Itens.contains("Sicredi - Padrão 400=7"));
    for (const auto& [nome, dicionario] : {std::pair{"pCodigoEscrit", "CODIGOESCRIT"},
                                           std::pair{"pCaminhoArquivo", "DICARQUIVOABRIR"},
                                           std::pair{"pConvenioSeisDigitos", "DicSimNao"},
                                           std::pair{"pImportarTarifa", "DicSimNao"}, std::pair{"pDataBaixa", "DicData"}})
        EXPECT_EQ(dp->Param(nome).Dicionario, dicionario) << nome;

    struct TCaso {
        const char* leiaute;
        bool tipoCobranca, convenio, tarifa;
    };
    // The order matters because the same process object goes through all the cases: an option
    // opened by one layout has to close again at the next. Layout 11 opens the collection type, 1
    // closes it and opens the other two, and 15 closes the fee option that 41 had open. The empty
    // text stands for no layout chosen.
    const TCaso casos[] = {{"11", true, false, false}, {"1", false, true, true},  {"7", false, false, true},
                           {"41", false, false, true}, {"15", false, false, false}, {"", false, false, false}};
    for (const TCaso& c : casos) {
        // Setting the value is enough to update the options, with no further call.
        dp->Param("pLayout").SetValue(QString::fromLatin1(c.leiaute));
        for (const auto& [nome, esperado] : {std::pair{"pTipoCobranca", c.tipoCobranca},
                                             std::pair{"pConvenioSeisDigitos", c.convenio},
                                             std::pair{"pImportarTarifa", c.tarifa}}) {
            EXPECT_EQ(dp->Param(nome).Enabled, esperado) << c.leiaute << " " << nome;
            // Enabled and Required move together, so an option that is closed can never block the
            // run for being empty.
            EXPECT_EQ(dp->Param(nome).Required, esperado) << c.leiaute << " " << nome;
        }
    }
}

TEST_F(ProcessoRetornoSicrediTeste, EscritoriosQueNaoIntegramRecebimentosImpedemALeitura)
{
    // Office 2 is set not to integrate receipts and office 3 is set to do so. Office 1 comes from
    // the fixture and is expected to count among those that do not.
    for (int escrit : {2, 3}) {
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", escrit}, {"NOMEESCRIT", "Outro"}});
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", escrit}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", escrit == 2 ? "0" : "1"}});
    }
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    const QString c = Gravar("escrit.ret", {Header(), Detalhe("00007", "06", "0000000010000"), Trailer()});
    auto* dp = Processo();
    dp->Param("pCodigoEscrit").SetValue("1-3");
    dp->Param("pCaminhoArquivo").SetValue(c);
    dp->Param("pLayout").SetValue("7");
    dp->Param("pImportarTarifa").SetValue("0");
    dp->ExecutarProcesso();
    const QString msg = "Configuração Escritório %1, definida para não integrar recebimentos. Para importar o arquivo de "
                        "retorno bancário, informe sim no campo Integrar Recebimentos e informe as Contas do Plano de "
                        "Despesas e Receitas.";
    // The range 1-3 gives one warning for each office that fails the check, in order, and none for
    // office 3. A single failing office is enough to stop the reading, so nothing is posted.
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgAviso), (QStringList{msg.arg(1), msg.arg(2)}));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    // Without offices the check passes and the file is read.
    dp->LimparMsgLista();
    dp->Param("pCodigoEscrit").SetValue("");
    // This setting makes the run silent, so no answer has to be prepared for the report question.
    dp->Param("pRelatorioProcesso").SetValue("1");
    dp->ExecutarProcesso();
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
}

TEST_F(ProcessoRetornoSicrediTeste, LeituraPeloProcessoConcluiEPerguntaPeloRelatorio)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    const QString c = Gravar("processo.ret", {Header(), Detalhe("00007", "06", "0000000010000"),
                                              Detalhe("00008", "09", "0000000010000"), Trailer()});
    auto* dp = Processo();
    dp->Param("pCaminhoArquivo").SetValue(c);
    dp->Param("pLayout").SetValue("7");
    dp->Param("pImportarTarifa").SetValue("0");
    Dlg().Responder(1); // "Não"
    // A skipped line does not make the run fail. One receipt was posted, so the closing message is
    // still written and the report offered.
    EXPECT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "100.00");
    EXPECT_TRUE(Recebido("102", 1).isEmpty());
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgAviso),
              QStringList{"processo.ret, linha 3: ocorrência 09 do documento 102 não é liquidação; não baixado."});
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).contains("Concluído!"));
    EXPECT_EQ(Dlg().Perguntas, QStringList{TTarvoDPGerarRetorno::MsgRelatorio()});

    // A silent run asks nothing; a layout whose class is not built is
    // refused before anything is read.
    Dlg().Perguntas.clear();
    dp->LimparMsgLista();
    dp->Param("pRelatorioProcesso").SetValue("1");
    // The same file is read again, with 101 already received by the first run.
    dp->ExecutarProcesso();
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
    EXPECT_FALSE(dp->MsgTree().Textos(ntMsgConfirmacao).contains("Concluído!"));
    dp->Param("pLayout").SetValue("99");
    // The refusal arrives as an exception that names the layout's value, not as a warning in the
    // message tree.
    EXPECT_EQ(MensagemDe([&] { dp->ExecutarProcesso(); }), "Leiaute \"99\" ainda não disponível.");
}

TEST_F(ProcessoRetornoSicrediTeste, ListagemDaRemessaPeloProcessoSilencioso)
{
    Receber("101", "300.00");
    Receber("102", "150.00", {{"DATAVCTOCR", QDate(2024, 3, 20)}});
    auto* rem = CriarDMNovoComo<TTarvoDPGerarRemessa>("TTarvoDPGerarRemessa");
    ASSERT_NE(rem, nullptr);
    TnDMGuard guardaRemessa(rem);
    rem->Param("pLayout").SetValue("7");
    // Called by hand here, after the layout is chosen and before the other values are set, so that
    // nothing it does to the parameters can overwrite them.
    rem->DepoisConfigurar(nullptr);
    for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pContaCaixa", "7"},
                                      std::pair{"pEmissaoBoleto", "1"}, std::pair{"pNossoNumero", "7"},
                                      std::pair{"pTipoCobranca", "1"}, std::pair{"pEspecieTitulo", "A"},
                                      std::pair{"pAceite", "0"}, std::pair{"pRelatorioProcesso", "R"}})
        rem->Param(nome).SetValue(QString::fromLatin1(valor));
    rem->Param("pCaminhoPastaDestino").SetValue(m_pasta);
    ASSERT_TRUE(rem->ExecutarProcesso());

    auto* rel = CriarDMNovoComo<TTarvoRRRemessa>("TTarvoRRRemessa");
    ASSERT_NE(rel, nullptr);
    TnDMGuard guarda(rel);
    // The report works on the data set left by the remittance run, not on the file. The guards end
    // in reverse order of their declaration, so the report's guard ends before that of the process
    // the data came from.
    rel->Param("pClientDataSet").SetValue(rem->Param("pCds").Value());
    TnClientDataSet lista;
    rel->MontarListagem(lista);
    QStringList linhas;
    for (lista.First(); !lista.Eof(); lista.Next())
        linhas << lista.FieldByName("NumeroDctoCR")->AsString().trimmed() + u'|' +
                      lista.FieldByName("RazaoSocialCliente")->AsString().trimmed() + u'|' +
                      lista.FieldByName("DataVctoCR")->AsDate().toString(Qt::ISODate) + u'|' +
                      lista.FieldByName("ValorCR")->AsDecimal().toString(2);
    // The listing shows the client's name with its case and accents, unlike the file's record,
    // which has it in plain capitals.
    EXPECT_EQ(linhas, (QStringList{"101|Cliente Ação Ltda|2024-03-01|300.00", "102|Cliente Ação Ltda|2024-03-20|150.00"}));
}

// A receivable of no invoice without "Plano Caixa" (its series stored as
// blanks), its office integrating receipts: the return posts nothing and
// says which document, field and window; the run is no success
// ("Concluído!" is not written) and still offers its report. The plan filled
// on the receivable in its window, where the field is open and required
// (after a receivable of an invoice, where it is not), the file read again
// posts it.
TEST_F(ProcessoRetornoSicrediTeste, RetornoQueNaoBaixouNadaNaoConcluiENomeiaOCampo)
{
    ExecutarOutroDesktop("update CFGESCRITORIO set INTEGRARRCTOCAIXA = '1'");
    // This receivable belongs to an invoice and is not in the return file. It is there to be the
    // first row when the window opens further down.
    Receber("100", "50.00", {{"SERIENS", "A"}, {"NUMERONS", 1}});
    // The series holds only blanks, which must count as no invoice. Otherwise the plan would not
    // be asked for on this receivable.
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}, {"SERIENS", "    "}});
    const QString c = Gravar("semplano.ret", {Header(), Detalhe("00007", "06", "0000000010000"), Trailer()});
    auto* dp = Processo();
    dp->Param("pCaminhoArquivo").SetValue(c);
    dp->Param("pLayout").SetValue("7");
    dp->Param("pImportarTarifa").SetValue("0");
    Dlg().Responder(1);  // "Não"
    // The result is true although nothing was posted, so a caller cannot take it as a sign that
    // receipts were written. The missing closing message and the warning tell that.
    EXPECT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgAviso),
              QStringList{"A Conta Receber com Escritório = 1 e Documento = 101, não possui Plano Despesa/Receita "
                          "informado! Informe o campo \"Plano Caixa\" do documento 101 na janela \"Contas a Receber\" "
                          "(Movimentos > Financeiro) e leia o arquivo de retorno de novo."});
    EXPECT_FALSE(dp->MsgTree().Textos(ntMsgConfirmacao).contains("Concluído!"));
    EXPECT_EQ(Dlg().Perguntas, QStringList{TTarvoDPGerarRetorno::MsgRelatorio()});

    // The plan filled, and the cash account's.
    for (const auto& [codigo, tipo] : {std::pair{20, 2}, std::pair{30, 2}})
        Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                               {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
    // Receipts are integrated with the cash here, so the cash account gets its plan as well as the
    // receivable.
    ExecutarOutroDesktop("update CAIXACONTA set CODIGOCAIXAPLANO = 20 where CODIGOCAIXACONTA = 7");
    {
        // The block ends the receivables window before the return is read again.
        TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDMContaReceber")));
        auto* cr = dynamic_cast<TTarvoDMContaReceber*>(guarda.get());
        ASSERT_NE(cr, nullptr);
        cr->Abrir();
        EXPECT_FALSE(cr->Campo(QStringLiteral("CODIGOCAIXAPLANO"))->Enabled());  // receivable 100, of an invoice
        // Whether the field is open depends on the current row. Moving from 100 to 101 has to
        // switch it to enabled and required without opening the window again.
        ASSERT_TRUE(cr->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {1, QStringLiteral("101")}));
        TnField* plano = cr->Campo(QStringLiteral("CODIGOCAIXAPLANO"));
        EXPECT_TRUE(plano->Enabled());
        EXPECT_TRUE(plano->Required);
        cr->nClientDataSet->Edit();
        plano->SetAsInteger(30);
        cr->Gravar();
    }
    // Counted in the database, which proves that Gravar stored the plan and did not just change
    // the open data set.
    EXPECT_EQ(Contar("CONTARECEBER", "NUMERODCTOCR = '101' and CODIGOCAIXAPLANO = 30"), 1);

    Dlg().Perguntas.clear();
    dp->LimparMsgLista();
    // The first answer was used up by the earlier run, so the report question needs a new one.
    Dlg().Responder(1);
    // The same process object reads the same file, so the plans filled in between are what makes
    // the difference. The refused reading left nothing behind that blocks this one.
    EXPECT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "100.00") << dp->MsgTree().Textos(ntMsgAviso).join("\n").toStdString();
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).contains("Concluído!"));
    EXPECT_EQ(Dlg().Perguntas, QStringList{TTarvoDPGerarRetorno::MsgRelatorio()});
}
