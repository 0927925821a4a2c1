// Tax transparency (texts, IBPT services and their rates) and the identifiers
// of the NFS-e integration APIs: classes and menus, the placeholder button,
// the kind of a text, and the check of a rate's period.
#include "nTestes.h"
#include "nFormTeste.h"
#include "records/transparency/TarvoDMLeiTransparencia_U.h"
#include "records/transparency/TarvoDMLEITRANSPSERVICOALIQUOTA_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"

namespace {

// Answers the list question with the entry of a given caption and keeps
// what was offered.
class TDialogosEscolha : public TnDialogos {
public:
    // This and the next two dialogs give fixed replies, so a test never waits for a user.
    int MessageDlg(const QString&, TnMsgDlgType, const QStringList&) override { return -1; }
    void ShowMessage(const QString&) override {}
    bool SolicitarDado(const QString&, const QString&, QString&) override { return false; }
    int EscolherItem(const QString& titulo, const QStringList& itens) override
    {
        Titulo = titulo;
        Itens = itens;
        // The caption must match exactly. One that is not offered gives -1, which the tests use as
        // a cancelled choice.
        return itens.indexOf(Escolha);
    }
    // Escolha is set by the test before the question. Titulo stays empty until a list is offered,
    // which is how a test sees that nothing was asked.
    QString Escolha, Titulo;
    QStringList Itens;
};

// Starts each test with service 101 and one SC rate for January to June 2024, so row counts and
// sequence numbers in the tests include that rate. Data modules made through Criar live as long as
// the fixture object, longer than the locals of a test body.
class LeiTransparenciaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        // The base class goes first, since the inserts below need its database.
        TnTesteBanco::SetUp();
        Inserir("LEITRANSPSERVICO", {{"CODIGOSERVICOIBPT", 101}, {"DESCRSERVICOIBPT", "Contabilidade"}, {"TIPOSERVICOIBPT", 1}});
        Aliquota(1, "SC", QDate(2024, 1, 1), QDate(2024, 6, 30));
    }
    void TearDown() override
    {
        // The dialogs object is a local of the test body and is already gone here, so the global
        // pointer to it has to be cleared.
        SetDialogos(nullptr);
        TnTesteBanco::TearDown();
    }
    // The percentages are fixed because the period check looks at state and dates; only those and
    // the sequence vary.
    static void Aliquota(int seq, const char* estado, QDate inicio, QDate fim)
    {
        Inserir("LEITRANSPSERVICOALIQUOTA",
                {{"CODIGOSERVICOIBPT", 101}, {"SIGLAESTADO", estado}, {"SEQALIQUOTA", seq}, {"DATAINICIALALIQUOTA", inicio},
                 {"DATAFINALALIQUOTA", fim}, {"PERCENTFEDERALALIQUOTA", "13.45"}, {"PERCENTEXPORTIMPORTALIQUOTA", "15.45"},
                 {"PERCENTESTADUALALIQUOTA", "0"}, {"PERCENTMUNICIPALALIQUOTA", "2.00"}, {"FONTEALIQUOTA", "IBPT"}});
    }
    // The returned pointer does not own the module: a guard kept in m_guardas does. A failed
    // creation or cast is reported here but still returns null, so a caller that must stop needs
    // its own ASSERT.
    template <class T = TnDMClientDataSet>
    T* Criar(const QString& classe)
    {
        T* dm = CriarDMNovoComo<T>(classe);
        EXPECT_NE(dm, nullptr) << classe.toStdString();
        if (dm) m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        return dm;
    }
    // Leaves the new row open for the caller to post. SEQALIQUOTA is not filled in, so the number
    // comes from the data module.
    static void NovaAliquota(TnDMClientDataSet* dm, const char* estado, QDate inicio, QDate fim)
    {
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOSERVICOIBPT")->SetValue(101);
        dm->Campo("SIGLAESTADO")->SetValue(estado);
        dm->Campo("DATAINICIALALIQUOTA")->SetValue(inicio);
        dm->Campo("DATAFINALALIQUOTA")->SetValue(fim);
        for (const char* c : {"PERCENTFEDERALALIQUOTA", "PERCENTEXPORTIMPORTALIQUOTA", "PERCENTESTADUALALIQUOTA",
                              "PERCENTMUNICIPALALIQUOTA"})
            dm->Campo(c)->SetAsString("1,00");
        dm->Campo("FONTEALIQUOTA")->SetValue("IBPT");
    }
    static QString ErroAoPostar(TnDMClientDataSet* dm)
    {
        const QString erro = MensagemDe([&] { dm->nClientDataSet->Post(); });
        // MensagemDe returns this fixed text when nothing was thrown; it becomes an empty string,
        // so empty means the row was posted.
        return erro == QStringLiteral("<nada foi lançado>") ? QString() : erro;
    }
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

TEST_F(LeiTransparenciaTeste, ClassesMenusEChaves)
{
    struct Caso { const char* classe; const char* categoria; const char* caption; int ordem; bool item; bool semDireito; int tipo; const char* chave; };
    const char* ib = "Índices (%) IBPT-Lei Transparência";
    // The expected values are compared literally, uneven ones included: some categories mix
    // backslash and slash, and TTarvoDCESCRITORIOAPITERCEIROS has type 1 where the other TTarvoDC
    // rows have 2. Fields of a compound key are separated by semicolons.
    const Caso casos[] = {
        {"TTarvoDMLeiTransparencia", "02 Cadastros\\35 Serviços", "Lei Transparência", 15, true, false, 1, "CODIGOLEITRANSP"},
        {"TTarvoDCLeiTransparencia", "02 Cadastros\\55 Serviços/00 Consultas", "Lei Transparência", 0, false, true, 2, "CODIGOLEITRANSP"},
        {"TTarvoDCLeiTransparenciaTipo", "02 Cadastros\\55 Serviços/00 Consultas", "Lei Transparência", 0, false, true, 2, "CODIGOLEITRANSP"},
        {"TTarvoDMLEITRANSPSERVICO", "02 Cadastros\\35 Serviços", ib, 40, true, false, 1, "CODIGOSERVICOIBPT"},
        {"TTarvoDMLEITRANSPSERVICOALIQUOTA", "02 Funcionários\\010 Cadastros", ib, 2, false, true, 1, "CODIGOSERVICOIBPT;SIGLAESTADO;SEQALIQUOTA"},
        {"TTarvoDCLEITRANSPSERVICOALIQUOTA", "01 Cadastros\\00 Consultas", ib, 10, false, true, 2, "CODIGOSERVICOIBPT;SIGLAESTADO;SEQALIQUOTA"},
        {"TTarvoDMLOTERPSAPITERCEIROS", "01 Cadastros", "RPSs de Lotes Emitidos Via API de Terceiros", 0, false, true, 1, "CODIGOESCRIT;NUMEROLOTERPS;SERIENS;NUMERONS"},
        {"TTarvoDCLOTERPSAPITERCEIROS", "03 Consultas", "RPSs de Lotes Emitidos Via API de Terceiros", 0, false, true, 2, "CODIGOESCRIT;NUMEROLOTERPS;SERIENS;NUMERONS"},
        {"TTarvoDMESCRITORIOAPITERCEIROS", "01 Cadastros", "Ids de Escritório - API de Terceiros", 0, false, true, 1, "CODIGOESCRIT"},
        {"TTarvoDCESCRITORIOAPITERCEIROS", "03 Consultas", "Ids de Escritório - API de Terceiros", 0, false, true, 1, "CODIGOESCRIT"},
        {"TTarvoDMCLIENTEAPITERCEIROS", "01 Cadastros", "Ids de Clientes - API de Terceiros", 0, false, true, 1, "CODIGOCLIENTE"},
        {"TTarvoDCCLIENTEAPITERCEIROS", "03 Consultas", "Ids de Clientes - API de Terceiros", 0, false, true, 2, "CODIGOCLIENTE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        auto* dm = Criar(QString::fromLatin1(c.classe));
        ASSERT_NE(dm, nullptr);
        EXPECT_EQ(dm->PegarTipoObjeto(), c.tipo);
        EXPECT_EQ(dm->ChavePrimaria(), QString::fromLatin1(c.chave));
        // With only the other two modules in the list no action may be generated; with nmTarvo
        // there must be exactly one.
        TnActionList fora;
        dm->GerarPrincAction(fora, {}, {nmRavla, nmDovra});
        EXPECT_EQ(fora.Count(), 0);
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {nmTarvo});
        ASSERT_EQ(lista.Count(), 1);
        const TnAction* a = lista.Actions().front().get();
        EXPECT_EQ(a->Category, QString::fromUtf8(c.categoria));
        EXPECT_EQ(a->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(a->Index, c.ordem);
        EXPECT_EQ(a->CriarMenu, c.item);
        // Checked in one direction only: a false semDireito in the table asserts nothing about the
        // right.
        if (c.semDireito) { EXPECT_FALSE(a->ControlaDireito()); }
        dm->Abrir();
    }
    // The lots' view shows every column but IDTOTAL.
    auto* lotes = Criar(QStringLiteral("TTarvoDCLOTERPSAPITERCEIROS"));
    EXPECT_EQ(lotes->nClientDataSet->FindField(QStringLiteral("IDTOTAL")), nullptr);
    // Finding ID shows that the null for IDTOTAL means a column left out, not a dataset without
    // fields.
    EXPECT_NE(lotes->nClientDataSet->FindField(QStringLiteral("ID")), nullptr);
}

TEST_F(LeiTransparenciaTeste, PeriodoRepetidoDoMesmoEstadoRecusado)
{
    auto* dm = Criar(QStringLiteral("TTarvoDMLEITRANSPSERVICOALIQUOTA"));
    dm->Abrir();
    const QDate ini(2024, 1, 1), fim(2024, 6, 30);
    struct Caso { const char* estado; QDate inicio, fim; bool aceito; const char* nome; };
    // Only the same state with the same start and the same end is refused. Moving either date by
    // one day is enough to be accepted, and so is an overlap such as March to December over
    // January to June.
    const Caso casos[] = {
        {"SC", ini, fim, false, "mesmo estado e período"},
        {"SC", ini.addDays(1), fim, true, "início um dia depois"},
        {"SC", ini, fim.addDays(-1), true, "fim um dia antes"},
        {"SC", QDate(2024, 3, 1), QDate(2024, 12, 31), true, "sobrepõe sem ser igual"},
        {"PR", ini, fim, true, "outro estado"},
    };
    for (const Caso& c : casos) {
        NovaAliquota(dm, c.estado, c.inicio, c.fim);
        EXPECT_EQ(ErroAoPostar(dm), c.aceito ? QString() : TarvoSLeiTranspAliquotaDuplicada) << c.nome;
        // Accepted rows are saved, so later cases and the edits below meet them in the table; a
        // refused row is cancelled to free the dataset for the next Append.
        if (c.aceito) dm->Gravar();
        else dm->nClientDataSet->Cancel();
    }
    // One rate from SetUp plus four accepted cases make 5. Three of those are for SC, so its
    // sequence runs from 1 to 4, while the PR row does not count towards it.
    EXPECT_EQ(Contar("LEITRANSPSERVICOALIQUOTA"), 5);
    EXPECT_EQ(Valor("select max(SEQALIQUOTA) from LEITRANSPSERVICOALIQUOTA where SIGLAESTADO = 'SC'").toInt(), 4);

    // Editing the rates of a row without touching its dates runs no check
    // (the row itself has those dates).
    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("SIGLAESTADO;SEQALIQUOTA"), QVariantList{"SC", 1}));
    dm->nClientDataSet->Edit();
    dm->Campo("PERCENTFEDERALALIQUOTA")->SetAsString("14,00");
    EXPECT_EQ(ErroAoPostar(dm), QString());
    dm->Gravar();
    // Scaling to a whole number, 14.00 to 1400, avoids comparing floating-point values.
    EXPECT_EQ(Valor("select CAST(ROUND(PERCENTFEDERALALIQUOTA * 100) AS INTEGER) from LEITRANSPSERVICOALIQUOTA where SEQALIQUOTA = 1 and SIGLAESTADO = 'SC'").toInt(), 1400);
    // Moving a row's dates onto another row's period is refused.
    dm->nClientDataSet->Edit();
    // The row runs from 1 January to 30 June. Starting it on 2 January gives exactly the period
    // saved by the second case above.
    dm->Campo("DATAINICIALALIQUOTA")->SetValue(ini.addDays(1));
    EXPECT_EQ(ErroAoPostar(dm), TarvoSLeiTranspAliquotaDuplicada);
    dm->Cancelar();
}

TEST_F(LeiTransparenciaTeste, PeriodoGravadoPorOutroDesktopRecusadoAoGravar)
{
    // The row passes the check when posted; another desktop saves the same
    // period before this one saves: the save finds it inside its transaction.
    auto* dm = Criar(QStringLiteral("TTarvoDMLEITRANSPSERVICOALIQUOTA"));
    dm->Abrir();
    const QDate ini(2025, 1, 1), fim(2025, 6, 30);
    NovaAliquota(dm, "SC", ini, fim);
    EXPECT_EQ(ErroAoPostar(dm), QString());
    // Sequence 9 is away from the one stored so far, 1, so that the refusal expected below
    // concerns the period and not the key.
    InserirOutroDesktop("LEITRANSPSERVICOALIQUOTA",
                        {{"CODIGOSERVICOIBPT", 101}, {"SIGLAESTADO", "SC"}, {"SEQALIQUOTA", 9}, {"DATAINICIALALIQUOTA", ini},
                         {"DATAFINALALIQUOTA", fim}, {"PERCENTFEDERALALIQUOTA", "1"}, {"PERCENTEXPORTIMPORTALIQUOTA", "1"},
                         {"PERCENTESTADUALALIQUOTA", "1"}, {"PERCENTMUNICIPALALIQUOTA", "1"}, {"FONTEALIQUOTA", "IBPT"}});
    EXPECT_EQ(MensagemDe([&] { dm->Gravar(); }), TarvoSLeiTranspAliquotaDuplicada);
    // The two rows are the one from SetUp and the other desktop's; the refused one was not
    // written.
    EXPECT_EQ(Contar("LEITRANSPSERVICOALIQUOTA"), 2);
    // The failed save keeps the change pending, so what the user typed is not lost.
    EXPECT_TRUE(dm->HouveAlteracoes());
}

TEST_F(LeiTransparenciaTeste, BotaoDoDicionarioAcrescentaOParametro)
{
    TDialogosEscolha dlg;
    SetDialogos(&dlg);
    auto* dm = Criar<TTarvoDMLeiTransparencia>(QStringLiteral("TTarvoDMLeiTransparencia"));
    dm->Abrir();

    // Nothing to edit: nothing asked.
    dm->nClientDataSetDESCRLEITRANSPDefIntButtonClick();
    EXPECT_TRUE(dlg.Titulo.isEmpty());

    TnFormRegistroTeste form;
    dm->nSetForm(&form);
    dm->DepoisConfigurar(&form);
    // Stops here if the button is missing, since its handler is called through front() below.
    ASSERT_EQ(form.Botoes.size(), 1);
    dm->nClientDataSet->Append();
    dm->Campo("DESCRLEITRANSP")->SetValue("Tributos");
    // The editor's text differs from the field's on purpose: the result below starts with the
    // editor's, so text still being typed takes precedence over the field's value.
    form.TextosEditores.insert(QStringLiteral("DESCRLEITRANSP"), QStringLiteral("Tributos aproximados "));
    dlg.Escolha = QStringLiteral("UF [SiglaEstado]");
    // Goes through the handler registered on the form, which also proves that the button is wired
    // to the method called directly elsewhere in this test.
    form.Botoes.front().handler();
    EXPECT_EQ(dlg.Titulo, QStringLiteral("Dicionários"));
    EXPECT_EQ(dlg.Itens, (QStringList{
        "Alíquota % Estadual [AliquotaEstadual]", "Alíquota % Exp/Imp [AliquotaExpImp]", "Alíquota % Federal [AliquotaFederal]",
        "Alíquota % Municipal [AliquotaMunicipal]", "Chave [Chave]", "Fonte [Fonte]", "UF [SiglaEstado]",
        "Valor R$ Estadual [ValorEstadual]", "Valor R$ Exp/Imp [ValorExpImp]", "Valor R$ Federal [ValorFederal]",
        "Valor R$ Municipal [ValorMunicipal]"}));
    // Only the bracketed part of the choice is appended: UF [SiglaEstado] adds [SiglaEstado].
    EXPECT_EQ(dm->Campo("DESCRLEITRANSP")->AsString(), QStringLiteral("Tributos aproximados [SiglaEstado]"));
    dm->Gravar();
    // From here on there is no editor to read, so the next clicks work from the field's own value.
    // The form is also a local, while the data module outlives the test body.
    dm->nSetForm(nullptr);

    // A saved record goes into edit; a cancelled choice changes nothing.
    dlg.Escolha = QStringLiteral("Fonte [Fonte]");
    dm->nClientDataSetDESCRLEITRANSPDefIntButtonClick();
    EXPECT_EQ(dm->nClientDataSet->State(), TnDataSetState::Edit);
    EXPECT_EQ(dm->Campo("DESCRLEITRANSP")->AsString(), QStringLiteral("Tributos aproximados [SiglaEstado][Fonte]"));
    dm->Gravar();
    // This caption is not in the list, so the answer is -1; the record must stay in browse and not
    // be put into edit for nothing.
    dlg.Escolha = QStringLiteral("nenhum");
    dm->nClientDataSetDESCRLEITRANSPDefIntButtonClick();
    EXPECT_EQ(dm->nClientDataSet->State(), TnDataSetState::Browse);
    EXPECT_EQ(Valor("select DESCRLEITRANSP from LEITRANSPARENCIA").toString(), QStringLiteral("Tributos aproximados [SiglaEstado][Fonte]"));
}

TEST_F(LeiTransparenciaTeste, TipoDoTextoPelosColchetes)
{
    // The type is 1 only for a text without brackets. A single opening or closing bracket already
    // gives 0; it needs neither its pair nor a known parameter name.
    const struct { int codigo; const char* texto; int tipo; } casos[] = {
        {1, "Valor aproximado dos tributos conforme Lei 12.741/2012", 1},
        {2, "Tributos: [ValorFederal] federais", 0},
        {3, "Fonte: IBPT [", 0},
        {4, "texto com ] solto", 0},
    };
    for (const auto& c : casos) Inserir("LEITRANSPARENCIA", {{"CODIGOLEITRANSP", c.codigo}, {"DESCRLEITRANSP", c.texto}});
    auto* dm = Criar(QStringLiteral("TTarvoDCLeiTransparenciaTipo"));
    dm->Abrir();
    // The field is hidden from the user but can still be read by code, as the loop below does.
    EXPECT_FALSE(dm->Campo("TIPO")->Visible);
    for (const auto& c : casos) {
        // Finds each row by its key, so the check does not depend on the order the view returns.
        ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOLEITRANSP"), QVariantList{c.codigo}));
        EXPECT_EQ(dm->Campo("TIPO")->AsInteger(), c.tipo) << c.texto;
    }
}

TEST_F(LeiTransparenciaTeste, ServicoMostraSuasAliquotasComoDetalhe)
{
    auto* dm = Criar(QStringLiteral("TTarvoDMLEITRANSPSERVICO"));
    dm->Abrir();
    TnFormRegistroTeste form;
    dm->nSetForm(&form);
    dm->DepoisConfigurar(&form);
    // The form can be detached at once, because the check below uses only what it recorded while
    // being configured.
    dm->nSetForm(nullptr);
    // The detail is recorded as its class and the linking field, joined by a bar.
    EXPECT_EQ(form.Detalhes, QStringList{QStringLiteral("TTarvoDMLeiTranspServicoAliquota|CodigoServicoIbpt")});
    // The detail is declared with a mixed-case class name, while other tests create the class in
    // capitals; the registry must find it under this spelling too.
    EXPECT_TRUE(nClasseRegistrada(QStringLiteral("TTarvoDMLeiTranspServicoAliquota")));
}

} // namespace
