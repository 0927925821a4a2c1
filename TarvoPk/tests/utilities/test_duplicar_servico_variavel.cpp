// Duplicating variable services onto offices and a new date.
#include "nTestes.h"
#include "ApoioTesteGatilho.h"
#include "ApoioTesteCobranca.h"
#include "utilities/TarvoDPDuplicarServicoVariavel_U.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include <QSqlQuery>

using namespace apoio_cobranca;

namespace {

// Exercises the duplication of variable services from office 1 onto other offices, from the
// listing to the stored rows. Each test seeds source rows, lets Carregar set the parameters and
// build the grid, marks rows through the cursor and saves with actGravarExecute. Grade reads the
// proposal held in memory and Gravados reads what reached SERVICOVARIAVEL, so a test can tell the
// two apart. All of it works on one data module, so the parameters, the cursor and the messages
// carry over from one call to the next within a test.
class DuplicarServicoVariavelTeste : public TnTesteBanco {
protected:
    // The base class goes first because the inserts need its database. The module is created only
    // after the offices, clients and services it works with exist.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (int e : {1, 2}) {
            InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", e}, {"NOMEESCRIT", QStringLiteral("E%1").arg(e)}});
            InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", e}, {"NOME", QStringLiteral("Escritório %1").arg(e)}});
        }
        InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 10}, {"NOME", "ACME"}});
        InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 11}, {"NOME", "Beta"}});
        ServicoRegistro(7, "100.00", QStringLiteral("Consultoria"));
        ServicoRegistro(8, "50.00", QStringLiteral("Horas"));
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPDuplicarServicoVariavel")));
        p = dynamic_cast<TTarvoDPDuplicarServicoVariavel*>(m_dm->get());
        ASSERT_NE(p, nullptr);
    }
    void TearDown() override
    {
        // The guard lets go of its module before the remaining ones are destroyed, and both happen
        // before the base class tears down its part. p dangles from here on.
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // The source is always office 1. An empty destination proposes every office and an empty date
    // proposes the day one month later; several offices are joined by semicolons, as in "1;2".
    void Carregar(const QString& destino = QString(), const QString& dataServico = QString(),
                  const QString& ini = QStringLiteral("01/01/2024"), const QString& fim = QStringLiteral("31/01/2024"))
    {
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pDataInicial")).SetAsString(ini);
        p->Param(QStringLiteral("pDataFinal")).SetAsString(fim);
        p->Param(QStringLiteral("pCodigoEscritDestino")).SetAsString(destino);
        p->Param(QStringLiteral("pDataServicoDestino")).SetAsString(dataServico);
        ASSERT_TRUE(p->ExecutarProcesso());
    }
    // "office client service date qty x unit = total origin mark" per grid row.
    QStringList Grade() const
    {
        QStringList l;
        TnClientDataSet* g = p->nClientDataSet();
        // Walking the grid moves the cursor that Marcar acts on, so its position is kept here and
        // put back at the end. Without that, a call to Grade between IrPara and Marcar would mark
        // another row.
        const int linha = g->RecNo();
        g->First();
        while (!g->Eof()) {
            auto f = [g](const char* n) { return g->FieldByName(QString::fromLatin1(n)); };
            // Calls to arg fill the lowest marker left, so their order must follow the numbers:
            // four single values for %1 to %4, one call with four strings for %5 to %8, then the
            // mark. A null origin prints "-" and so differs from an origin of 0.
            l << QStringLiteral("%1 %2 %3 %4 %5x%6=%7 o%8 m%9")
                     .arg(f("CodigoEscrit")->AsInteger())
                     .arg(f("CodigoCliente")->AsInteger())
                     .arg(f("CodigoServicoEscrit")->AsInteger())
                     .arg(f("DataServico")->AsDate().toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(f("QuantidadeServico")->AsDecimal().toString(2), f("ValorUnitServico")->AsDecimal().toString(2),
                          f("ValorTotalServico")->AsDecimal().toString(2),
                          f("OrigemDado")->IsNull() ? QStringLiteral("-") : f("OrigemDado")->AsString())
                     .arg(f("Selecionar")->AsInteger());
            g->Next();
        }
        if (linha > 0) g->SetRecNo(linha);
        return l;
    }
    // Rows written by the duplication (origin 4), without their sequence.
    static QStringList Gravados()
    {
        QStringList l;
        // The filter goes by the origin alone, so a seeded row with ORIGEMDADO 4 would show up
        // here as well. Ordering by quantity last gives two copies of one key a fixed order
        // whatever sequences they got.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, QTDADESERVVAR, "
            "VALORUNITSERVVAR, VALORTOTALSERVVAR, OBSERVSERVVAR from SERVICOVARIAVEL where ORIGEMDADO = 4 "
            "order by CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, QTDADESERVVAR"));
        while (q.next())
            l << QStringLiteral("%1 %2 %3 %4 %5x%6=%7 %8")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(q.value(3).toDate().toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(Decimal::fromVariant(q.value(5), 2).toString(2), Decimal::fromVariant(q.value(6), 2).toString(2),
                          Decimal::fromVariant(q.value(7), 2).toString(2), q.value(8).toString());
        return l;
    }
    // Record numbers start at 1 while the rows of CorLinha and of the Grade list start at 0:
    // IrPara(2) goes to the row that CorLinha(1) colours.
    void IrPara(int linha) { p->nClientDataSet()->SetRecNo(linha); }
    TTarvoDPDuplicarServicoVariavel* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

// Two of the four seeded rows qualify, the ones of office 1 dated in January, and each is proposed
// once per office, which gives 2 x 2 = 4 rows.
TEST_F(DuplicarServicoVariavelTeste, PropostaPorServicoEEscritorio)
{
    Variavel(1, 10, 7, QDate(2024, 1, 31), 1, "2.00", "100.00");           // no 31 February: 29/02/2024
    Variavel(1, 11, 8, QDate(2024, 1, 15), 1, "1.00", "50.00", {{"ORIGEMDADO", 4}});
    Variavel(1, 10, 7, QDate(2024, 2, 1), 1, "1.00", "100.00");            // outside the range
    Variavel(2, 10, 7, QDate(2024, 1, 10), 1, "1.00", "100.00");           // another office's
    // No destination chosen: every office, the source office keeping the origin.
    Carregar();
    // The date moves one month on, 15/01 to 15/02, and stops at the last day of a shorter month.
    // The rows for office 1 show the origin of their source, 2 or 4, while those for office 2 have
    // none.
    EXPECT_EQ(Grade(), (QStringList{"1 10 7 29/02/2024 2.00x100.00=200.00 o2 m0", "1 11 8 15/02/2024 1.00x50.00=50.00 o4 m0",
                                    "2 10 7 29/02/2024 2.00x100.00=200.00 o- m0", "2 11 8 15/02/2024 1.00x50.00=50.00 o- m0"}));
    EXPECT_EQ(p->CorLinha(1), 2); // a copy of a copy is grey
    EXPECT_EQ(p->CorLinha(0), 0);
    // A destination and a date of their own.
    Carregar(QStringLiteral("2"), QStringLiteral("10/03/2024"));
    EXPECT_EQ(Grade(), (QStringList{"2 10 7 10/03/2024 2.00x100.00=200.00 o- m0", "2 11 8 10/03/2024 1.00x50.00=50.00 o- m0"}));
    EXPECT_FALSE(p->TemAlteracao());
}

TEST_F(DuplicarServicoVariavelTeste, MarcasEContagem)
{
    Variavel(1, 10, 7, QDate(2024, 1, 10), 1, "1.00", "100.00");
    Variavel(1, 11, 8, QDate(2024, 1, 12), 1, "1.00", "50.00");
    Carregar(QStringLiteral("1;2"));
    ASSERT_EQ(Grade().size(), 4);
    IrPara(2);
    p->Marcar();
    EXPECT_EQ(p->CountDuplicar(), 1);
    EXPECT_TRUE(p->TemAlteracao());
    EXPECT_EQ(p->CorLinha(1), 1);
    p->Marcar();
    EXPECT_EQ(p->CountDuplicar(), 0);
    EXPECT_FALSE(p->TemAlteracao());
    // "Marcar Todos" toggles each row and comes back to the row it started on.
    IrPara(3);
    p->Marcar();
    // Row 3 is the only one marked before, so toggling each row leaves it unmarked and marks 1, 2
    // and 4: a count of 3.
    p->MarcarTodos();
    EXPECT_EQ(p->nClientDataSet()->RecNo(), 3);
    EXPECT_EQ(p->CountDuplicar(), 3);
    const QStringList uma = Grade();
    EXPECT_TRUE(uma[2].endsWith(QStringLiteral("m0")));
    EXPECT_TRUE(uma[0].endsWith(QStringLiteral("m1")));
    p->MarcarTodos();
    p->MarcarTodos();
    EXPECT_EQ(Grade(), uma);
    EXPECT_EQ(p->CountDuplicar(), 3);
}

// Changing a value is enough to mark the row and work out its total again; Marcar is never called
// here.
TEST_F(DuplicarServicoVariavelTeste, EdicaoMarcaARowETotal)
{
    Variavel(1, 10, 7, QDate(2024, 1, 10), 1, "1.00", "100.00");
    Carregar(QStringLiteral("2"));
    TnClientDataSet* g = p->nClientDataSet();
    g->Edit();
    g->FieldByName(QStringLiteral("QuantidadeServico"))->SetAsDecimal(Decimal::fromString(QStringLiteral("1.5")));
    g->FieldByName(QStringLiteral("ValorUnitServico"))->SetAsDecimal(Decimal::fromString(QStringLiteral("33.33")));
    g->Post();
    // 1,5 x 33,33 = 49,995: the total in cents, half up
    EXPECT_EQ(Grade(), QStringList{"2 10 7 10/02/2024 1.50x33.33=50.00 o- m1"});
    EXPECT_EQ(p->CountDuplicar(), 1);
    // no new rows from the grid
    EXPECT_THROW(g->Append(), EAbort);
    EXPECT_EQ(g->RecordCount(), 1);
}

TEST_F(DuplicarServicoVariavelTeste, GravaMarcadasComSequenciaEOrigem)
{
    Variavel(1, 10, 7, QDate(2024, 1, 10), 1, "1.00", "100.00", {{"OBSERVSERVVAR", "jan"}});
    // Same office, client, service and date as the row above, told apart only by the sequence; on
    // 01/03 the two copies again share a key.
    Variavel(1, 10, 7, QDate(2024, 1, 10), 2, "3.00", "100.00");
    Variavel(1, 11, 8, QDate(2024, 1, 20), 1, "1.00", "50.00");
    Variavel(2, 10, 7, QDate(2024, 3, 1), 1, "9.00", "1.00"); // already on office 2 at the copies' date: sequence 1 taken
    Carregar(QStringLiteral("2"), QStringLiteral("01/03/2024"));
    ASSERT_EQ(Grade().size(), 3);
    // Rows 1 and 2 are the two copies for client 10; row 3, for client 11, stays unmarked so that
    // the save has something to leave behind.
    IrPara(1);
    p->Marcar();
    IrPara(2);
    p->Marcar();
    EXPECT_EQ(p->CountDuplicar(), 2) << Grade().join(u'|').toStdString();
    p->actGravarExecute();
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgErro).isEmpty()) << p->MsgTree().Textos(ntMsgErro).join(u' ').toStdString();
    EXPECT_EQ(Gravados(), (QStringList{"2 10 7 01/03/2024 1.00x100.00=100.00 jan", "2 10 7 01/03/2024 3.00x100.00=300.00 "}));
    // two copies of one key: the sequences after the one already stored
    QStringList seqs;
    QSqlQuery s = nDMConexao().Executar(QStringLiteral("select SEQSERVVAR from SERVICOVARIAVEL where ORIGEMDADO = 4 order by 1"));
    while (s.next()) seqs << s.value(0).toString();
    EXPECT_EQ(seqs, (QStringList{"2", "3"}));
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao).last(), TTarvoDPDuplicarServicoVariavel::MsgSucesso());
    // The saved rows left the grid; the unmarked one stays.
    EXPECT_EQ(Grade(), QStringList{"2 11 8 01/03/2024 1.00x50.00=50.00 o- m0"});
    EXPECT_FALSE(p->TemAlteracao());
    // Counts copies stored without a user or without an entry time; zero means each copy got both.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select count(*) from SERVICOVARIAVEL where ORIGEMDADO = 4 and (CODIGOUSUARIO is null or DATAHORALCTO is null)"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

// Two identical services of client 10 on 15/01 (sequences 1 and 2): the copy
// of the first saved, then the copy of the second is a copy of its own, not
// the first one again; the copy of the first saved again (the grid listed
// again) is known by its source and not written twice. A copy made before
// copies recorded their source is still known by its values.
TEST_F(DuplicarServicoVariavelTeste, CopiaConhecidaPelaOrigem)
{
    Variavel(1, 10, 7, QDate(2024, 1, 15), 1, "1.00", "100.00");
    Variavel(1, 10, 7, QDate(2024, 1, 15), 2, "1.00", "100.00");
    // Lists the grid anew for each copy, since a save removes the row it wrote. After a fresh
    // listing both sources are back, so the same row number means the same source each time.
    const auto copiar = [&](int linha) {
        Carregar(QStringLiteral("1"));
        ASSERT_EQ(Grade().size(), 2);
        IrPara(linha);
        p->Marcar();
        p->actGravarExecute();
        EXPECT_TRUE(p->MsgTree().Textos(ntMsgErro).isEmpty()) << p->MsgTree().Textos(ntMsgErro).join(u' ').toStdString();
    };
    copiar(1);
    copiar(2);
    // The second copy has the same values as the first, yet it raises no warning, because its
    // source sequence differs.
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgAviso).isEmpty()) << p->MsgTree().Textos(ntMsgAviso).join(u' ').toStdString();
    EXPECT_EQ(Contar("SERVICOVARIAVEL", "ORIGEMDADO = 4 and CODIGOESCRIT = 1"), 2);
    EXPECT_EQ(Contar("SERVICOVARIAVEL", "ORIGEMDADO = 4 and SEQSERVVARORIGEM = 1"), 1);
    EXPECT_EQ(Contar("SERVICOVARIAVEL", "ORIGEMDADO = 4 and SEQSERVVARORIGEM = 2"), 1);
    p->LimparMsgLista();
    copiar(1);
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso),
              QStringList{"A cópia do serviço 7 de 15/02/2024 do cliente 10 no escritório 1 já foi gravada: não foi gravada de novo."});
    EXPECT_EQ(Contar("SERVICOVARIAVEL", "ORIGEMDADO = 4"), 2);
    // as an earlier version stored them: by their values, as many as stored
    nDMConexao().Executar(QStringLiteral("update SERVICOVARIAVEL set CODIGOESCRITORIGEM = null, CODIGOCLIENTEORIGEM = null, "
                                         "CODIGOSERVICOORIGEM = null, DATASERVVARORIGEM = null, SEQSERVVARORIGEM = null "
                                         "where SEQSERVVARORIGEM = 1"));
    copiar(2);
    EXPECT_EQ(Contar("SERVICOVARIAVEL", "ORIGEMDADO = 4"), 2);
}

// Saving with no marks must write nothing, say so with an information instead of a confirmation,
// and leave the grid as it was.
TEST_F(DuplicarServicoVariavelTeste, GravarSemMarcadasDizQueNadaFoiMarcado)
{
    Variavel(1, 10, 7, QDate(2024, 1, 10), 1, "1.00", "100.00");
    Carregar(QStringLiteral("2"));
    const QStringList antes = Grade();
    ASSERT_EQ(antes.size(), 1);
    p->actGravarExecute();
    EXPECT_TRUE(Gravados().isEmpty());
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    ASSERT_NE(p->MsgTree().Ultima(), nullptr);
    EXPECT_EQ(p->MsgTree().Ultima()->Tipo, ntMsgInformacao);
    EXPECT_EQ(p->MsgTree().Ultima()->Texto, QStringLiteral("Nenhum serviço variável marcado para duplicar."));
    EXPECT_EQ(Grade(), antes);
}

// A save is all or nothing: the failure ends up as a message, not as an exception, and the grid is
// listed again.
TEST_F(DuplicarServicoVariavelTeste, FalhaDesfazTudoERecarrega)
{
    Variavel(1, 10, 7, QDate(2024, 1, 10), 1, "1.00", "100.00");
    Variavel(1, 11, 8, QDate(2024, 1, 20), 1, "1.00", "50.00");
    Carregar(QStringLiteral("2"));
    // The second insert fails: the first is undone with it.
    TnGatilhoFalha falha(QStringLiteral("falha_cliente_11"), QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("insert"),
                         QStringLiteral("new.CODIGOCLIENTE = 11"));
    p->MarcarTodos();
    p->actGravarExecute();
    EXPECT_TRUE(Gravados().isEmpty());
    ASSERT_EQ(p->MsgTree().Textos(ntMsgErro).size(), 1);
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgErro).first().startsWith(TTarvoDPDuplicarServicoVariavel::MsgErro() + QStringLiteral("\r\n")));
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    // loaded again from the database, unmarked
    EXPECT_EQ(Grade(), (QStringList{"2 10 7 10/02/2024 1.00x100.00=100.00 o- m0", "2 11 8 20/02/2024 1.00x50.00=50.00 o- m0"}));
    EXPECT_FALSE(p->TemAlteracao());
}

// Calls ValidarDado directly so that the exception reaches the test with the name of the parameter
// to blame, here the final date. 02/01 to 01/01 is the smallest reversed range, one day.
TEST_F(DuplicarServicoVariavelTeste, DataFinalAntesDaInicial)
{
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("02/01/2024"));
    p->Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("01/01/2024"));
    try {
        p->ValidarDado();
        ADD_FAILURE() << "accepted";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), QStringLiteral("pDataFinal"));
        EXPECT_EQ(e.Message(), QStringLiteral("A data final não pode anteceder a inicial, verifique!"));
    }
}

} // namespace
