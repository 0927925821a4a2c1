// Service contracts: due-day rule, office from the report variable, the
// client's defaults, the municipal service code of Florianópolis offices,
// the client's place of service, detail grids, and the fixed services ended
// by the client's write-off.
#include "ApoioTesteServicoContrato.h"

// The table runs through a single module: each case appends a contract, sets day and rule, and
// posts it. Accepted rows stay pending and refused ones are cancelled, so the count after Gravar
// equals the number of accepted cases.
TEST_F(ServicoContratoTeste, DiaVencimento)
{
    struct Caso { int dia; int regra; bool aceito; };
    // Rule 3 takes 0, 31, 98 and 99 but refuses 32 and 97, so the day is not a plain range. Day 0
    // depends on the rule: rules 1 and 2 refuse it and rule 3 accepts it.
    const Caso casos[] = {
        {31, 3, true}, {32, 3, false}, {97, 3, false}, {98, 3, true}, {99, 3, true},
        {0, 1, false}, {0, 2, false}, {0, 3, true}, {1, 1, true},
    };
    // Each case gets its own client, so the accepted contracts never share office and client.
    int cliente = 100;
    for (const Caso& c : casos) {
        Novo(2, cliente++);
        m_dm->Campo("DIAVCTO")->SetValue(c.dia);
        m_dm->Campo("VENCIMENTOFIXOVAR")->SetValue(c.regra);
        QString campo, erro;
        try {
            // The rule runs in Post, not when the field is set. Only EnField is caught, so a
            // different exception ends the test instead of passing for a refusal.
            m_dm->nClientDataSet->Post();
        } catch (const EnField& e) {
            campo = e.FieldName();
            erro = e.Message();
            // The refused row is still being inserted; it has to be dropped before the next Novo,
            // or it would reach the final save.
            m_dm->nClientDataSet->Cancel();
        }
        EXPECT_EQ(erro.isEmpty(), c.aceito) << c.dia << "/" << c.regra;
        if (!c.aceito) {
            EXPECT_EQ(campo, "DIAVCTO");
            EXPECT_EQ(erro, TarvoSServicoContratoDiaVcto);
        }
    }
    // One save writes the whole batch: 31/3, 98/3, 99/3, 0/3 and 1/1 make five rows.
    m_dm->Gravar();
    EXPECT_EQ(Contar("SERVICOCONTRATO"), 5);
}

// The office is filled in by Append itself, before any field is set. Each part appends and
// cancels, so nothing reaches the database and each part starts without a pending row.
TEST_F(ServicoContratoTeste, EscritorioDaVariavelDeRelatorio)
{
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), 3);
    m_dm->nClientDataSet->Append();
    EXPECT_EQ(m_dm->Campo("CODIGOESCRIT")->AsInteger(), 3);
    m_dm->nClientDataSet->Cancel();

    // While importing, the variable still holds 3 but is not applied; the office must come with
    // the imported data. The flag is switched off again because the last part needs the ordinary
    // path.
    m_dm->SetImportacao(true);
    m_dm->nClientDataSet->Append();
    EXPECT_TRUE(m_dm->Campo("CODIGOESCRIT")->IsNull());
    m_dm->nClientDataSet->Cancel();
    m_dm->SetImportacao(false);

    // An empty variable must leave the office null rather than turn it into 0.
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QString());
    m_dm->nClientDataSet->Append();
    EXPECT_TRUE(m_dm->Campo("CODIGOESCRIT")->IsNull());
    m_dm->nClientDataSet->Cancel();
}

// Setting the client's code copies nothing by itself in this test; the copy is asked for through
// SairCampo, as when the user leaves the field. It is checked first on a new contract and then on
// a saved one.
TEST_F(ServicoContratoTeste, DadosDoClienteNoNovoContrato)
{
    TnFormRegistroTeste form;
    m_dm->nSetForm(&form);
    m_dm->nClientDataSet->Append();
    m_dm->Campo("CODIGOESCRIT")->SetValue(2);
    m_dm->Campo("CODIGOCLIENTE")->SetValue(15);
    m_dm->SairCampo(*m_dm->Campo("CODIGOCLIENTE"));
    // Values are compared as text, so numbers and flags fit in one table: 10 is compared as "10".
    // The two write-off fields are checked apart, the date as a real date.
    const std::pair<const char*, QVariant> esperados[] = {
        {"DIAVCTO", 10}, {"IRRF", "0"}, {"PIS", "1"}, {"COFINS", "0"}, {"CSLL", "1"}, {"INSS", "0"},
        {"HONORARIOBALANCO", "1"}, {"CODIGOCAIXACONTA", 7}, {"VENCIMENTOFIXOVAR", 2}, {"VCTOSABDOMFER", 3},
        {"LOCALPRESTACAOSERVICO", "C"},
    };
    for (const auto& [campo, valor] : esperados) EXPECT_EQ(m_dm->Campo(campo)->AsString(), valor.toString()) << campo;
    EXPECT_EQ(m_dm->Campo("DATABAIXACLIENTE")->AsDate(), QDate(2024, 5, 31));
    EXPECT_EQ(m_dm->Campo("OBSERVBAIXACLIENTE")->AsString(), QStringLiteral("Encerrou as atividades"));
    // Saving ends the insertion, so the Edit below opens an existing contract and not a new one.
    m_dm->Gravar();

    // Leaving the field of a contract being changed copies nothing.
    m_dm->nClientDataSet->Edit();
    // The copy above had left "0" here, so a "1" that survives SairCampo shows that the client's
    // data was not copied again.
    m_dm->Campo("IRRF")->SetValue("1");
    m_dm->SairCampo(*m_dm->Campo("CODIGOCLIENTE"));
    EXPECT_EQ(m_dm->Campo("IRRF")->AsString(), "1");
    m_dm->nClientDataSet->Cancel();
}

// Two effects are checked: the lookup filter handed to the form by DepoisConfigurar, and the field
// being switched on or off whenever CODIGOESCRIT changes.
TEST_F(ServicoContratoTeste, CodigoMunicipalSoEmFlorianopolis)
{
    TnFormRegistroTeste form;
    m_dm->nSetForm(&form);
    m_dm->DepoisConfigurar(&form);
    // The filter keeps its values apart from the SQL text, and their order must follow the
    // question marks: "SC" for SIGLAESTADO, 88 for CODIGOMUNIC.
    const TnCondicao filtro = form.FiltroLookup("CFPS");
    EXPECT_EQ(filtro.Sql, QStringLiteral("SIGLAESTADO = ? and CODIGOMUNIC = ?"));
    EXPECT_EQ(filtro.Valores, (QVariantList{"SC", 88}));

    struct Caso { QVariant escrit; bool habilitado; };
    m_dm->nClientDataSet->Append();
    // Office 1 comes back at the end to show that the field is switched on again after being off.
    // It also leaves the field enabled, so the check without a form below has something to change.
    for (const Caso& c : {Caso{1, true}, Caso{2, false}, Caso{QVariant(), false}, Caso{1, true}}) {
        m_dm->Campo("CODIGOESCRIT")->SetValue(c.escrit);
        EXPECT_EQ(m_dm->Campo("CFPS")->Enabled(), c.habilitado) << c.escrit.toInt();
    }
    // Without a form the field stays off.
    m_dm->nSetForm(nullptr);
    m_dm->SetarObrigCampoCFPS();
    EXPECT_FALSE(m_dm->Campo("CFPS")->Enabled());
    m_dm->nClientDataSet->Cancel();
}

// The contract and its client hold the same value but are written at different moments: the
// client's row when the contract is posted, the contract's own row only in Gravar.
TEST_F(ServicoContratoTeste, LocalDePrestacaoAcompanhaOCliente)
{
    Novo(2, 15);
    // An empty place is not stored as null: saving turns it into "E", in the contract and in the
    // client.
    m_dm->Campo("LOCALPRESTACAOSERVICO")->Clear();
    m_dm->Gravar();
    EXPECT_EQ(Valor("select LOCALPRESTACAOSERVICO from SERVICOCONTRATO").toString(), "E");
    EXPECT_EQ(Valor("select LOCALPRESTACAOSERVICO from PESSOAFINCLIENTE where CODIGOPESSOAFIN = 15").toString(), "E");

    m_dm->nClientDataSet->Edit();
    m_dm->Campo("LOCALPRESTACAOSERVICO")->SetValue("C");
    m_dm->nClientDataSet->Post();
    // At once, before the contract is saved.
    EXPECT_EQ(Valor("select LOCALPRESTACAOSERVICO from PESSOAFINCLIENTE where CODIGOPESSOAFIN = 15").toString(), "C");
    EXPECT_EQ(Valor("select LOCALPRESTACAOSERVICO from SERVICOCONTRATO").toString(), "E");
    m_dm->Gravar();
    EXPECT_EQ(Valor("select LOCALPRESTACAOSERVICO from SERVICOCONTRATO").toString(), "C");
}

TEST_F(ServicoContratoTeste, DetalhesRegistradosSaoCriados)
{
    // One of the grids' classes, registered here when the installation has none.
    const QString doc = QStringLiteral("TTarvoDMServicoContratoDoc");
    // The class is registered only if absent, and the same flag decides whether it is removed, so
    // a registration made elsewhere is left alone.
    const bool registrar = !nClasseRegistrada(doc);
    if (registrar) nRegisterClass(doc, [] { return static_cast<TnDataModule*>(new TnDMClientDataSet()); });
    TnFormRegistroTeste form;
    m_dm->nSetForm(&form);
    m_dm->DepoisConfigurar(&form);
    // The form already holds its list of details, so the class can go. The loop below therefore
    // has to accept this class by name, since it may no longer be registered.
    if (registrar) nUnRegisterClass(doc);

    const QStringList ordem{"TTarvoDMServicoContratoExcecaoISS", "TTarvoDMServicoContratoExcecaoIRRF",
                            "TTarvoDMServicoContratoExcecaoINSS", "TTarvoDMSERVICOCONTRATOEXCECAONBS",
                            "TTarvoDMServicoContratoDoc", "TTarvoDMSERVICOCONTRATOCUSTO"};
    EXPECT_TRUE(form.Detalhes.contains(doc + "|CODIGOESCRIT;CODIGOCLIENTE"));
    // Starting at -1 makes one comparison cover three faults: a class outside the list gives -1
    // and fails, a repeated one gives an equal index, and one out of order gives a lower index.
    int anterior = -1;
    for (const QString& d : form.Detalhes) {
        const int i = ordem.indexOf(d.section(u'|', 0, 0));
        EXPECT_GT(i, anterior) << d.toStdString();
        EXPECT_TRUE(d.section(u'|', 0, 0) == doc || nClasseRegistrada(d.section(u'|', 0, 0))) << d.toStdString();
        anterior = i;
    }
}

// Five fixed services surround a write-off on 30/06/2024. The contract is first saved without a
// write-off date, which must end nothing, and is then edited to receive the date.
TEST_F(ServicoContratoTeste, BaixaDoClienteEncerraServicosFixos)
{
    Fixo(2, 15, 1, QDate(2024, 1, 1));                      // open: ended at the write-off
    Fixo(2, 15, 2, QDate(2024, 1, 1), QDate(2024, 12, 31)); // ends later: ended at the write-off
    Fixo(2, 15, 3, QDate(2024, 1, 1), QDate(2024, 3, 31));  // already over: kept
    Fixo(2, 15, 4, QDate(2024, 7, 1));                      // starts after: listed
    Fixo(1, 15, 1, QDate(2024, 1, 1));                      // another office: kept
    Novo(2, 15);
    m_dm->Gravar();
    EXPECT_TRUE(Fim(2, 15, 1).isNull());
    EXPECT_TRUE(m_dm->NaoDeuBaixaNosServicosFixos().isEmpty());

    TnFormRegistroTeste form;
    m_dm->nSetForm(&form);
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("DATABAIXACLIENTE")->SetValue(QDate(2024, 6, 30));
    // The answer is queued before the save because Gravar itself shows the list of services it
    // could not end.
    Dlg().Responder(0);
    m_dm->Gravar();
    EXPECT_EQ(comoData(Fim(2, 15, 1)), QDate(2024, 6, 30));
    EXPECT_EQ(comoData(Fim(2, 15, 2)), QDate(2024, 6, 30));
    EXPECT_EQ(comoData(Fim(2, 15, 3)), QDate(2024, 3, 31));
    EXPECT_TRUE(Fim(2, 15, 4).isNull());
    EXPECT_TRUE(Fim(1, 15, 1).isNull());
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(Dlg().Perguntas[0], QStringLiteral("Não foi possível dar baixa no(s) seguinte(s) Serviço(s) Fixo(s):\n"
                                                  "(data da baixa do cliente é menor que a data de início do contrato)\n\n"
                                                  "Serviço 4 - início 01/07/2024"));
    // Once the list has been shown on the form, the module no longer holds it.
    EXPECT_TRUE(m_dm->NaoDeuBaixaNosServicosFixos().isEmpty());
}

// With a null date the function returns an empty list and leaves the open service alone. The
// second half then saves a written-off contract with no form attached.
TEST_F(ServicoContratoTeste, BaixaSemDataNaoEncerraNada)
{
    Fixo(2, 15, 1, QDate(2024, 1, 1));
    EXPECT_EQ(DarBaixaServicosFixos(2, 15, QVariant()), QString());
    EXPECT_TRUE(Fim(2, 15, 1).isNull());
    // Headless the list stays with the module.
    Fixo(2, 15, 2, QDate(2025, 1, 1));
    Novo(2, 15);
    m_dm->Campo("DATABAIXACLIENTE")->SetValue(QDate(2024, 12, 31));
    m_dm->Gravar();
    // Service 2 starts on 01/01/2025, one day after the write-off, so it is listed. Service 1 had
    // already started and is ended on that date.
    EXPECT_EQ(m_dm->NaoDeuBaixaNosServicosFixos(), QStringLiteral("Serviço 2 - início 01/01/2025"));
    EXPECT_EQ(comoData(Fim(2, 15, 1)), QDate(2024, 12, 31));
}

TEST_F(ServicoContratoTeste, ConsultaDosContratos)
{
    Novo(2, 15);
    m_dm->Gravar();
    // The guard owns the module created by name and frees it on leaving the test, also when an
    // ASSERT returns early.
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDCServicoContrato")));
    auto* dc = dynamic_cast<TnDMClientDataSet*>(g.get());
    ASSERT_NE(dc, nullptr);
    dc->Abrir();
    // Called without a form: the hidden office and the short label must not depend on one.
    dc->AntesConfigurar(nullptr);
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
    EXPECT_EQ(dc->nClientDataSet->RecordCount(), 1);
    EXPECT_EQ(dc->Campo("RAZAOSOCIALCLIENTE")->AsString(), "Cliente 15");
    EXPECT_FALSE(dc->Campo("CODIGOESCRIT")->Visible);
    EXPECT_EQ(dc->Campo("DATABAIXACLIENTE")->DisplayLabel, QStringLiteral("Data Baixa"));

    TnActionList lista;
    // The action comes from the registration module, not from the consult, and is asked for with
    // only this module in the set.
    m_dm->GerarPrincAction(lista, {}, {nmTarvo});
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista.Actions()[0]->Category, QStringLiteral("01 Cadastros\\20 Clientes"));
    EXPECT_EQ(lista.Actions()[0]->Index, 30);
    EXPECT_FALSE(lista.Actions()[0]->ControlaDireito());
}
