// Office services: kind and tax flags, grouping, NBS code, plan account,
// previous price, CNAE field by the office's NFS-e system, and the variable
// services view.
#include "ApoioTesteServicoEscrit.h"
#include "nfse/TarvoSistemaNfse_U.h"

// Runs the office service data module against the test database: a record is opened, a field is
// set, and the test reads back what that did to other fields, to validation or to the saved row.
// Two kinds of check alternate. Field states and values are read from the open record, while
// stored results are queried from SERVICOESCRIT once Gravar has run. Recusa gives the refused
// field and its message, both empty when the record is acceptable. Dialog answers are queued
// before the action that asks for them.
TEST_F(ServicoEscritTeste, TipoServicoLigaEDesligaOsSeteImpostos)
{
    Novo(1);
    for (const char* c : kFlags) EXPECT_EQ(m_dm->Campo(c)->AsString(), "1") << c;
    struct Caso { int tipo; const char* flag; };
    // A new record starts with the flags at "1", so beginning with -2 makes the first pass a real
    // change. Going back to -2 between 1, 2 and -1 means each of those has to turn the flags on
    // again from "0", instead of passing on a value left by the case before.
    for (const Caso& c : {Caso{-2, "0"}, Caso{1, "1"}, Caso{-2, "0"}, Caso{2, "1"}, Caso{-2, "0"}, Caso{-1, "1"}}) {
        m_dm->Campo("TIPOSERVICO")->SetValue(c.tipo);
        for (const char* f : kFlags) EXPECT_EQ(m_dm->Campo(f)->AsString(), c.flag) << "tipo " << c.tipo << " " << f;
    }
    m_dm->Campo("TIPOSERVICO")->SetValue(-2);
    m_dm->Gravar();
    // The three columns are concatenated in SQL, so a flag saved as NULL would make the whole
    // result NULL and fail against "000". This proves that zeros are written, not just shown in
    // the record.
    EXPECT_EQ(Valor("select PIS || HONORARIOSALARIO || IRRF from SERVICOESCRIT where CODIGOSERVICOESCRIT = 1").toString(), "000");
}

TEST_F(ServicoEscritTeste, CodigoNBS)
{
    struct Caso { const char* nbs; QString erro; QVariant gravado; };
    // Nine digits are required, with or without the dots, and the text is stored as typed.
    // "1.0101.10" has seven digits and "1.0101.10.001" has ten, so both are refused. The last case
    // is the edit mask with nothing filled in, which counts as no code at all and not as a short
    // one.
    const Caso casos[] = {
        {"1.0101.10.00", QString(), "1.0101.10.00"},
        {"101011000", QString(), "101011000"},
        {"1.0101.10", TarvoSNBSNoveDigitos, QVariant()},
        {"1.0101.10.001", TarvoSNBSNoveDigitos, QVariant()},
        {"_.____.__.__", QString(), QVariant()},
    };
    int codigo = 1;
    for (const Caso& c : casos) {
        Novo(codigo);
        m_dm->Campo("CODIGONBS")->SetValue(c.nbs);
        const auto [campo, erro] = Recusa();
        EXPECT_EQ(erro, c.erro) << c.nbs;
        if (c.erro.isEmpty()) {
            m_dm->Gravar();
            const QVariant v = Valor("select CODIGONBS from SERVICOESCRIT where CODIGOSERVICOESCRIT = ?", {codigo});
            // The blank mask has no stored value, and a null QVariant converts to an empty string,
            // so this case passes for either NULL or empty text in the column.
            const QString esperado = c.gravado.isNull() ? QString() : c.gravado.toString();
            EXPECT_EQ(v.toString(), esperado) << c.nbs;
        } else {
            EXPECT_EQ(campo, "CODIGONBS");
        }
        ++codigo;
    }
}

TEST_F(ServicoEscritTeste, ContaDoPlano)
{
    struct Caso { int conta; QString erro; };
    // Accounts 100 and 103 are accepted. The other three are refused for different reasons, each
    // with its own message: 101 for its cash type, 102 for being a group account, with "1" filled
    // into the text, and 999 because it does not exist.
    const Caso casos[] = {
        {100, QString()},
        {103, QString()},
        {101, TarvoSTipoCaixaPlanoCaixaConta},
        {102, FormatarTexto(TarvoSTipoGrupoPlanoCaixaContaRes, {"1"})},
        {999, TarvoSContaNaoCadastrada},
    };
    int codigo = 1;
    for (const Caso& c : casos) {
        Novo(codigo++);
        m_dm->Campo("CODIGOCAIXAPLANO")->SetValue(c.conta);
        const auto [campo, erro] = Recusa();
        EXPECT_EQ(erro, c.erro) << c.conta;
        // An accepted account must name no field at all, so the expected field is empty exactly
        // when the expected message is.
        EXPECT_EQ(campo, c.erro.isEmpty() ? QString() : QStringLiteral("CODIGOCAIXAPLANO")) << c.conta;
    }
}

TEST_F(ServicoEscritTeste, CodigoEAgrupamento)
{
    // Service 10 stands alone and service 11 is grouped under it. The module is then closed and
    // opened again before the cases use the pair.
    servicoGravado(10);
    servicoGravado(11, 10);
    m_dm->Fechar();
    m_dm->Abrir();
    struct Caso { int codigo; QVariant agrup; QString erro; };
    // Codes 0 and 10000 lie just outside the accepted range. Grouping goes one level deep: 5
    // cannot group under itself, nor under 11, which is already grouped under 10, but it can group
    // under 10.
    const Caso casos[] = {
        {0, QVariant(), TarvoSCodigoServicoInvalido},
        {10000, QVariant(), TarvoSCodigoServicoInvalido},
        {5, 5, TarvoSServicoAgrupamentoIgual},
        {5, 11, "O Serviço 11 não pode ser usado pois ele também está sendo agrupado em outro Serviço!"},
        {5, 10, QString()},
    };
    for (const Caso& c : casos) {
        Novo(c.codigo);
        m_dm->Campo("CODIGOSERVICOESCRITAGRUP")->SetValue(c.agrup);
        const auto [campo, erro] = Recusa();
        EXPECT_EQ(erro, c.erro) << c.codigo << "/" << c.agrup.toInt();
    }
    // "Quantidade" is enabled while a grouping service is filled.
    Novo(6);
    // Sets the starting state of the fields. The later changes to the grouping service switch
    // FORMAQTDADE by themselves, with no further call here.
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_FALSE(m_dm->Campo("FORMAQTDADE")->Enabled());
    EXPECT_EQ(m_dm->Campo("FORMAQTDADE")->AsInteger(), 1);
    m_dm->Campo("CODIGOSERVICOESCRITAGRUP")->SetValue(10);
    EXPECT_TRUE(m_dm->Campo("FORMAQTDADE")->Enabled());
    m_dm->Campo("CODIGOSERVICOESCRITAGRUP")->Clear();
    EXPECT_FALSE(m_dm->Campo("FORMAQTDADE")->Enabled());
    m_dm->nClientDataSet->Cancel();
}

TEST_F(ServicoEscritTeste, ValorAnteriorEIntegracaoFiscal)
{
    Novo(1);
    m_dm->Gravar();
    EXPECT_EQ(Valor("select INTEGRACAOFISCAL from SERVICOESCRIT").toString(), "O");
    // A first save has no earlier price to keep, so the column stays NULL rather than becoming
    // zero.
    EXPECT_TRUE(Valor("select VALORANTSERVICOESCRIT from SERVICOESCRIT").isNull());

    m_dm->nClientDataSet->Edit();
    m_dm->Campo("VALORSERVICOESCRIT")->SetAsDecimal(D("120.00"));
    m_dm->Gravar();
    // The price goes from 100.00 to 120.00, and saving moves the replaced 100.00 into the previous
    // price. It is checked in the open record and again in the table, since the two could differ.
    EXPECT_EQ(m_dm->Campo("VALORANTSERVICOESCRIT")->AsDecimal(), D("100.00"));
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORANTSERVICOESCRIT from SERVICOESCRIT")), D("100.00"));

    m_dm->nClientDataSet->Edit();
    m_dm->Campo("DESCRSERVICOESCRIT")->SetValue("Outro");
    m_dm->Gravar();
    // Only the description changed in this save. The previous price must stay at 100.00; copying
    // the current price on each save would turn it into 120.00 and lose the history.
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORANTSERVICOESCRIT from SERVICOESCRIT")), D("100.00"));
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_FALSE(m_dm->Campo("VALORANTSERVICOESCRIT")->Enabled());
}

TEST_F(ServicoEscritTeste, CNAEPeloSistemaNFSeDoEscritorio)
{
    // This program does not load the library of the NFS-e systems: the rows
    // read are the test's own, one with the CNAE by service, one without.
    const TnEntradaSistemaNfse sistemas[] = {{.Codigo = 5, .Nome = "CNAE do complemento"},
                                              {.Codigo = 82, .Nome = "CNAE do serviço", .CnaeDoServico = true}};
    const TnRegistroSistemasNfse registro(sistemas);
    // Stands in for the lookup of an office's system: office 1 uses system 82, which has the CNAE
    // by service, and other offices use system 5, which does not.
    TTarvoDMServicoEscrit::SistemaNFSeEscritorio = [](int escrit) { return escrit == 1 ? 82 : 5; };
    TnFormRegistroTeste form;
    m_dm->nSetForm(&form);
    Novo(1);
    struct Caso { QVariant escrit; bool habilitado; };
    // The field follows the selected office: 1 leads to system 82 and enables it, 2 leads to
    // system 5 and disables it, and having no office selected disables it too. DepoisConfigurar
    // has to run after each change of the parameter for the state to be worked out again.
    for (const Caso& c : {Caso{1, true}, Caso{2, false}, Caso{QVariant(), false}}) {
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), c.escrit);
        m_dm->DepoisConfigurar(&form);
        EXPECT_EQ(m_dm->Campo("CODIGOATIVFEDERAL")->Enabled(), c.habilitado) << c.escrit.toInt();
    }
    // A change of the grouping service leaves it read-only again.
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_TRUE(m_dm->Campo("CODIGOATIVFEDERAL")->Enabled());
    m_dm->Campo("CODIGOSERVICOESCRITAGRUP")->SetValue(3);
    EXPECT_FALSE(m_dm->Campo("CODIGOATIVFEDERAL")->Enabled());
    m_dm->nClientDataSet->Cancel();

    // The CST button: its two entries are offered and choosing one runs nothing.
    const auto* botao = form.BotaoPorAtalho("F6");
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->caption, QStringLiteral("Atualizar CST/Classificação Tributária"));
    EXPECT_EQ(botao->imagem, 400);
    // The answer is queued first because the handler asks its question as soon as it is called.
    Dlg().Responder(1);
    botao->handler();
    EXPECT_EQ(Dlg().Perguntas.value(0), QStringLiteral("Atualizar CST/Classificação Tributária"));
    // The form is a local of this test, while the data module belongs to the fixture and outlives
    // it, so the module must let go of the pointer before the form is destroyed.
    m_dm->nSetForm(nullptr);
}

TEST_F(ServicoEscritTeste, TransparenciaEComplemento)
{
    Novo(1);
    struct Caso { QVariant usa; bool habilitado; };
    // Only an explicit "0" disables the three fields; an empty value leaves them enabled, just as
    // "1" does. The empty case comes after a "0" so that it has to enable them again.
    for (const Caso& c : {Caso{"0", false}, Caso{"1", true}, Caso{"0", false}, Caso{QVariant(), true}}) {
        m_dm->Campo("USALEITRANSPARENCIA")->SetValue(c.usa);
        for (const char* f : {"CODIGOLEITRANSP", "ALIQUOTALEITRANSP", "CODIGOSERVICOIBPT"})
            EXPECT_EQ(m_dm->Campo(f)->Enabled(), c.habilitado) << f << " " << c.usa.toString().toStdString();
    }
    // The placeholders, sorted: "Data base" first.
    m_dm->Campo("COMPLDESCRSERVICOESCRIT")->SetValue("Honorários ");
    Dlg().Responder(0);
    m_dm->nClientDataSetCOMPLDESCRSERVICOESCRITDefIntButtonClick();
    EXPECT_EQ(m_dm->Campo("COMPLDESCRSERVICOESCRIT")->AsString(), QStringLiteral("Honorários [DICDATABASE]"));
    // The second placeholder is added after the first, which shows that the button appends to the
    // text and does not replace it.
    Dlg().Responder(1);
    m_dm->nClientDataSetCOMPLDESCRSERVICOESCRITDefIntButtonClick();
    EXPECT_EQ(m_dm->Campo("COMPLDESCRSERVICOESCRIT")->AsString(), QStringLiteral("Honorários [DICDATABASE][DICDATAEMISSAO]"));
    EXPECT_EQ(Dlg().Perguntas.value(0), QStringLiteral("Dicionários"));
    m_dm->nClientDataSet->Cancel();
}

TEST_F(ServicoEscritTeste, MenusEValoresDosServicosVariaveis)
{
    TnActionList tarvo, trusk;
    // The same module places its action differently for each program: category and index both
    // depend on the name passed in. The counts are asserted first because the checks below read
    // element 0.
    m_dm->GerarPrincAction(tarvo, {}, {nmTarvo});
    m_dm->GerarPrincAction(trusk, {}, {nmTrusk});
    ASSERT_EQ(tarvo.Count(), 1);
    ASSERT_EQ(trusk.Count(), 1);
    EXPECT_EQ(tarvo.Actions()[0]->Category, QStringLiteral("02 Cadastros\\35 -Serviços"));
    EXPECT_EQ(tarvo.Actions()[0]->Index, 5);
    EXPECT_EQ(trusk.Actions()[0]->Category, QStringLiteral("01 Cadastros"));
    EXPECT_EQ(trusk.Actions()[0]->Index, 2);

    Inserir("USUARIO", {{"CODIGOUSUARIO", 2}, {"NOMEUSUARIO", "OPERADOR"}});
    for (bool direito : {true, false}) {
        nDMConexao().SetUsuario(2, QStringLiteral("OPERADOR"));
        // The right is set before the module is created and opened, and each pass builds a new
        // module, so no column visibility carries over from the pass before.
        nDMDireitoUsuario().SetDireito(2, QStringLiteral("dirValorServVariavel"), direito);
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDCServicoVariavel")));
        auto* dc = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dc, nullptr);
        dc->Abrir();
        EXPECT_EQ(dc->Campo("VALORUNITSERVVAR")->Visible, direito);
        EXPECT_EQ(dc->Campo("VALORTOTALSERVVAR")->Visible, direito);
        // The right hides the unit and total values only; the quantity stays visible with or
        // without it.
        EXPECT_TRUE(dc->Campo("QTDADESERVVAR")->Visible);
    }
}
