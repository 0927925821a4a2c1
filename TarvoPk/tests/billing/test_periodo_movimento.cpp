// The movement period and the users' billing limits.
#include "ApoioTestePeriodoMovimento.h"

namespace {

// Runs the period process through executar and reads the result from the places it is shared: the
// selection of nDMConexao, the external variables of nDMDBXDataModel and gDataInicialAtivo. Later
// tests store limits per office in ESCRITORIO and check how the current user, right and office
// decide whether a period is refused, so those three have to be set before executar is called. The
// LimitesUsuario tests run the process that writes those limits. This first test checks that one
// accepted period reaches all the listed ranges and variables.
TEST_F(PeriodoMovimento, PeriodoChegaATodasAsFaixasDaSelecaoEVariaveis)
{
    // a name the selection already holds keeps its spelling
    nDMConexao().Selecao().CriarParam(QStringLiteral("DataMovFin_MAIORIGUAL"));
    executar(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));

    const QDate ini(2024, 3, 1), fim(2024, 3, 31);
    // Each base stands for a pair of parameters: DATALCTO, for instance, expects 01/03/2024 in
    // DATALCTO_MAIORIGUAL and 31/03/2024 in DATALCTO_MENORIGUAL.
    for (const char* base : {"DATAMOVFIN", "DATALCTO", "DATAVCTOCR", "DATARCTOCR", "DATAVCTOCP", "DATAPGTOCP",
                             "DATAEMISSAONS", "DATASERVVAR", "DATAACERTO"}) {
        SCOPED_TRACE(base);
        EXPECT_EQ(selecao(QString::fromLatin1(base) + QStringLiteral("_MAIORIGUAL")), QVariant(ini));
        EXPECT_EQ(selecao(QString::fromLatin1(base) + QStringLiteral("_MENORIGUAL")), QVariant(fim));
    }
    // Here the start and the end live under different base names, so this pair does not fit the
    // loop above.
    EXPECT_EQ(selecao(QStringLiteral("COMPETINICIALVALID_MAIORIGUAL")), QVariant(ini));
    EXPECT_EQ(selecao(QStringLiteral("COMPETFINALVALID_MENORIGUAL")), QVariant(fim));
    // The upper-case lookup has to find the mixed-case parameter created at the start, which shows
    // that names are matched without regard to case and that the run reused the entry.
    EXPECT_EQ(nDMConexao().Selecao().ParamByName(QStringLiteral("DATAMOVFIN_MAIORIGUAL")).Nome,
              QStringLiteral("DataMovFin_MAIORIGUAL"));
    // The selection holds QDate values, but the variables hold the same day as dd/mm/yyyy text, so
    // both forms have to stay in step.
    for (const char* v : {"gDATAMOVFIN_MAIORIGUAL", "pDATAMOVFIN_MAIORIGUAL", "pDATAMOVFIN_MAIORIGUAL_Pad",
                          "gDATAMOVFIN_MAIORIGUALAtiva"})
        EXPECT_EQ(variavel(QString::fromLatin1(v)), QStringLiteral("01/03/2024")) << v;
    for (const char* v : {"gDATAMOVFIN_MENORIGUAL", "pDATAMOVFIN_MENORIGUAL", "pDATAMOVFIN_MENORIGUAL_Pad",
                          "gDATAMOVFIN_MENORIGUALAtiva"})
        EXPECT_EQ(variavel(QString::fromLatin1(v)), QStringLiteral("31/03/2024")) << v;
    EXPECT_EQ(gDataInicialAtivo, ini);
}

TEST_F(PeriodoMovimento, DatasRecusadasNaoMudamNada)
{
    using T = TTarvoDPPeriodoMovimento;
    // The last field is the parameter the exception has to name, which is not the same for all the
    // refusals.
    struct Caso { const char* ini; const char* fim; QString mensagem; const char* param; };
    // A filled start with an empty end gives the same message as a reversed period and is also
    // reported on the start. 31/02/2024 has the right shape but is no calendar day, so it counts
    // as an invalid start.
    const Caso casos[] = {
        {"10/04/2024", "01/04/2024", T::SorviSPeriodoCtbFinalMenor(), "pDATAMOVFIN_MAIORIGUAL"},
        {"01/04/2024", "", T::SorviSPeriodoCtbFinalMenor(), "pDATAMOVFIN_MAIORIGUAL"},
        {"31/02/2024", "30/04/2024", T::SorviSPeriodoCtbInicialInvalido(), "pDATAMOVFIN_MAIORIGUAL"},
        {"01/04/2024", "abril", T::SorviSPeriodoCtbFinalInvalido(), "pDATAMOVFIN_MENORIGUAL"},
    };
    // A known earlier start makes a partial update visible: after each refusal this date must
    // still be there.
    nDMConexao().Selecao().SetParam(QStringLiteral("DATAMOVFIN_MAIORIGUAL"), QDate(2024, 1, 1));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ini);
        try {
            executar(QString::fromLatin1(c.ini), QString::fromLatin1(c.fim));
            // Without this line a period accepted by mistake would skip the catch block and its
            // checks on the message and parameter.
            ADD_FAILURE() << "período aceito";
        } catch (const EnParam& e) {
            EXPECT_EQ(e.ParamName(), QString::fromLatin1(c.param));
            EXPECT_EQ(e.Message(), c.mensagem);
        }
        EXPECT_EQ(selecao(QStringLiteral("DATAMOVFIN_MAIORIGUAL")), QVariant(QDate(2024, 1, 1)));
        // Getting the marker text instead of a date or null shows that the refused run left no
        // DATALCTO range behind.
        EXPECT_EQ(selecao(QStringLiteral("DATALCTO_MAIORIGUAL")), QVariant(QStringLiteral("<ausente>")));
        EXPECT_FALSE(nDMDBXDataModel().Existe(QStringLiteral("gDATAMOVFIN_MAIORIGUAL")));
    }
}

TEST_F(PeriodoMovimento, DuasDatasVaziasDeixamOPeriodoAberto)
{
    // Filled beforehand so that the null found after the run proves the old date was cleared.
    nDMConexao().Selecao().SetParam(QStringLiteral("DATAMOVFIN_MAIORIGUAL"), QDate(2024, 1, 1));
    // A single empty end is refused when the start is filled, but two empty dates are a valid way
    // to ask for no period.
    executar(QString(), QString());
    EXPECT_TRUE(nDMConexao().Selecao().ParamByName(QStringLiteral("DATAMOVFIN_MAIORIGUAL")).IsNull());
    EXPECT_TRUE(nDMConexao().Selecao().ParamByName(QStringLiteral("DATAVCTOCR_MENORIGUAL")).IsNull());
    // Qt treats a null and an empty QString as equal, so either one satisfies this check.
    EXPECT_EQ(variavel(QStringLiteral("gDATAMOVFIN_MAIORIGUAL")), QString());
    EXPECT_FALSE(gDataInicialAtivo.isValid());
}

TEST_F(PeriodoMovimento, LimitesDoUsuarioNoEscritorio)
{
    using T = TTarvoDPPeriodoMovimento;
    escritorio(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    escritorio(2);                              // no limits
    escritorio(3, QDate(2024, 3, 1), QVariant()); // no final limit
    nDMConexao().SetUsuario(2, QStringLiteral("JOAO"));
    // The message quotes the limits of the office, not the period that was asked for.
    const QString foraDoLimite = FormatarTexto(T::TarvoSPeriodoLimitePeriodoUsuario(),
                                               {QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")});
    struct Caso {
        const char* escrit; const char* ini; const char* fim; bool direito; QString erro;
    };
    // Office 1 allows 01/03 to 31/03, and both ends of the period have to fall inside: 15/04 is
    // too late and 01/02 too early. The right lifts the limit for the very same 15/04 period.
    // Office 3 has only a start limit, which is refused even for dates after that start, whereas
    // having no limits at all leaves the user free.
    const Caso casos[] = {
        {"1", "05/03/2024", "20/03/2024", false, QString()},
        {"1", "01/03/2024", "15/04/2024", false, foraDoLimite},
        {"1", "01/02/2024", "31/03/2024", false, foraDoLimite},
        {"1", "01/03/2024", "15/04/2024", true, QString()},
        {"2", "01/01/2020", "31/12/2030", false, QString()},
        {"3", "05/03/2024", "20/03/2024", false, T::TarvoSPeriodoFatUsuNaoEspecificado()},
        {"9", "01/01/2020", "31/12/2030", false, QString()},   // no office row
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2-%3 direito=%4").arg(c.escrit, c.ini, c.fim).arg(c.direito).toStdString());
        // The right and the office are shared state, so each row sets both; otherwise the right
        // granted in the fourth row would still hold in the fifth.
        nDMDireitoUsuario().SetDireito(2, QStringLiteral("dirLctoFatur"), c.direito);
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QString::fromLatin1(c.escrit));
        // Stays empty when nothing is thrown, which matches the empty text of the accepted rows.
        QString erro;
        try {
            executar(QString::fromLatin1(c.ini), QString::fromLatin1(c.fim));
        } catch (const EnParam& e) {
            // The refusal names the start parameter even when only the end is outside the limits,
            // as with 01/03 to 15/04.
            EXPECT_EQ(e.ParamName(), QStringLiteral("pDATAMOVFIN_MAIORIGUAL"));
            erro = e.Message();
        }
        EXPECT_EQ(erro, c.erro);
        // refused or not, the period was applied before the limits were checked
        EXPECT_EQ(selecao(QStringLiteral("DATAMOVFIN_MENORIGUAL")), QVariant(StrToDateBR(QString::fromLatin1(c.fim))));
    }
}

TEST_F(PeriodoMovimento, UsuarioPadraoNaoTemLimite)
{
    // No SetUsuario call is made here, so the run uses the user the fixture starts with. The
    // period from January to December passes the limits at both ends and still has to be accepted.
    escritorio(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
    EXPECT_NO_THROW(executar(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024")));
}

TEST_F(PeriodoMovimento, EntradaDeMenu)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPPeriodoMovimento")));
    auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
    TnActionList lista;
    // Without nmTarvo in the module list the process adds no action.
    p->GerarPrincAction(lista, {}, {nmDovra});
    EXPECT_EQ(lista.Count(), 0);
    // The same list is passed again, so the count of one also depends on the first call having
    // added nothing.
    p->GerarPrincAction(lista, {}, {nmTarvo, nmDovra});
    // ASSERT is needed because front() on an empty list is undefined.
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPPeriodoMovimento"));
    EXPECT_EQ(a->Category, QStringLiteral("10 Configurações"));
    EXPECT_EQ(a->Caption, QStringLiteral("Selecionar Período Movimentos"));
    EXPECT_EQ(a->Index, 109);
    EXPECT_EQ(a->ImageIndex, 91);
    EXPECT_EQ(a->ShortCut, QStringLiteral("F8"));
    EXPECT_FALSE(a->ControlaDireito());
    EXPECT_TRUE(a->CriarMenu);
}

TEST_F(LimitesUsuario, GravaOsLimitesDosEscritoriosEscolhidos)
{
    for (int i = 1; i <= 4; ++i) escritorio(i);
    // The text "1-3" is a range of office codes, so three of the four offices receive the limits
    // and office 4 has to stay null.
    auto p = processo(QStringLiteral("1-3"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    auto* pp = dynamic_cast<TnDMPowerParam*>(p.get());
    ASSERT_TRUE(pp->ExecutarProcesso());
    EXPECT_EQ(pp->MsgTree().Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Concluído com sucesso!")});
    EXPECT_EQ(Contar(QStringLiteral("ESCRITORIO"), QStringLiteral("DATAINICIALFATUSU = ? and DATAFINALFATUSU = ?"),
                     {QDate(2024, 3, 1), QDate(2024, 3, 31)}), 3);
    EXPECT_TRUE(Valor(QStringLiteral("select DATAINICIALFATUSU from ESCRITORIO where CODIGOESCRIT = 4")).isNull());

    // then a user subject to limits is refused a period outside them
    nDMConexao().SetUsuario(2, QStringLiteral("JOAO"));
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
    // The start of 01/02 lies before the 01/03 just stored, so the limits written by one process
    // are enforced by the other.
    EXPECT_THROW(executar(QStringLiteral("01/02/2024"), QStringLiteral("31/03/2024")), EnParam);
}

TEST_F(LimitesUsuario, DatasIguaisSaoInvalidasENadaGravam)
{
    escritorio(1);
    auto p = processo(QStringLiteral("1"), QDate(2024, 3, 1), QDate(2024, 3, 1));
    auto* pp = dynamic_cast<TnDMPowerParam*>(p.get());
    // The process returns true even though the dates are refused; the refusal shows only in the
    // message tree and in the untouched row.
    EXPECT_TRUE(pp->ExecutarProcesso());
    EXPECT_EQ(pp->MsgTree().Textos(ntMsgErro), QStringList{QStringLiteral("Datas inválidas")});
    EXPECT_TRUE(pp->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    EXPECT_TRUE(Valor(QStringLiteral("select DATAINICIALFATUSU from ESCRITORIO where CODIGOESCRIT = 1")).isNull());
}

TEST_F(LimitesUsuario, EntradaDeMenu)
{
    // Null dates are enough here, as the process is only asked for its menu action and never
    // executed.
    auto p = processo(QStringLiteral("1"), QDate(), QDate());
    TnActionList lista;
    dynamic_cast<TnDMPowerParam*>(p.get())->GerarPrincAction(lista, {}, {nmTarvo});
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPDefLctoUsu"));
    EXPECT_EQ(a->Category, QStringLiteral("10 Configurações"));
    EXPECT_EQ(a->Caption, QStringLiteral("Definir Limites de Lançamentos para Usuários"));
    EXPECT_EQ(a->Index, 11);
    EXPECT_EQ(a->ImageIndex, 143);
}

} // namespace
