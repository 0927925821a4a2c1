// The registration of the standard histories of the financial module: codes
// numbered by the registration, and a history still named by a
// configuration or an entry is never deleted.
#include "nTestes.h"
#include "cadastros/nDovraDMDovraHistorico_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"

namespace {

// Fixture for the tests of the history data module against the test database. A test stores its
// starting rows, opens the module through Abrir, changes the client data set, and saves or deletes
// through the module. The results are then read back from the tables with queries, so the checks
// cover what was stored and not just what the data set shows. Rows written as another desktop come
// between those steps, so their position in a test matters.
class HistoricoPadrao : public TnTesteBanco {
protected:
    TnDovraDMDovraHistorico* Abrir()
    {
        auto* dm = CriarDMNovoComo<TnDovraDMDovraHistorico>(QStringLiteral("TnDovraDMDovraHistorico"));
        // The guard is taken before Abrir() runs, so it is already held if opening throws. Callers
        // get a plain pointer and must not use it once m_guarda is reset or replaced.
        m_guarda = std::make_unique<TnDMGuard>(dm);
        dm->Abrir();
        return dm;
    }
    static void Historico(int codigo, const char* descricao)
    {
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", codigo}, {"DESCRHISTCTB", QString::fromUtf8(descricao)}});
    }
    // Lives until the test resets it or the fixture object is destroyed, which Google Test does
    // after TearDown.
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(HistoricoPadrao, NovoHistoricoRecebeOProximoCodigo)
{
    TnDovraDMDovraHistorico* dm = Abrir();
    // The code is expected right after Append, before anything is saved. The second pass gets 2
    // only because the first pass saved history 1.
    for (const auto& [descricao, esperado] : {std::pair{"Pagamento de fornecedor", 1}, std::pair{"Multa paga", 2}}) {
        dm->nClientDataSet->Append();
        EXPECT_EQ(dm->Campo(QStringLiteral("CODIGOHISTCTB"))->AsInteger(), esperado) << descricao;
        dm->Campo(QStringLiteral("DESCRHISTCTB"))->SetAsString(QString::fromUtf8(descricao));
        dm->Gravar();
    }
    EXPECT_EQ(Valor("select DESCRHISTCTB from DOVRAHISTORICO where CODIGOHISTCTB = 2").toString(),
              QStringLiteral("Multa paga"));
    // A number taken by another desktop while the form proposed it is
    // replaced by the next free one when saving.
    dm->nClientDataSet->Append();
    EXPECT_EQ(dm->Campo(QStringLiteral("CODIGOHISTCTB"))->AsInteger(), 3);
    dm->Campo(QStringLiteral("DESCRHISTCTB"))->SetAsString(QStringLiteral("Juro pago"));
    // The position of this insert makes the clash: code 3 was already proposed by Append, and
    // Gravar has not run yet. "Tarifa" keeps 3 and "Juro pago" is stored as 4.
    InserirOutroDesktop(QStringLiteral("DOVRAHISTORICO"), {{"CODIGOHISTCTB", 3}, {"DESCRHISTCTB", "Tarifa"}});
    dm->Gravar();
    // Looked up by description, because the code is the value that changes during the save.
    EXPECT_EQ(Valor("select CODIGOHISTCTB from DOVRAHISTORICO where DESCRHISTCTB = 'Juro pago'").toInt(), 4);
}

// One row per place that names a history: the row names history 1 in the
// column under test, every other required history column names history 9.
TEST_F(HistoricoPadrao, HistoricoReferenciadoNaoEExcluido)
{
    const QDateTime hora(QDate(2024, 1, 1), QTime(8, 0));
    const QVariantMap caixa{{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", 1}, {"DATACAIXA", QDate(2024, 1, 2)},
                            {"TIPOMOVCAIXA", 1}, {"CODIGOCONTA", 21}, {"ORIGEMLCTOCAIXA", 1}, {"CODIGOHISTCTB", 9},
                            {"VALORCAIXA", "10.00"}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", hora}};
    // CODIGOHISTCONPREJU is left out of this base row, so the case that tests it adds the column
    // instead of replacing a 9.
    const QVariantMap zeramento{{"CODIGOZERAMENTO", 1}, {"CODIGOCONTACONPART", 21}, {"CODIGOHISTCONPART", 9},
                                {"CODIGOHISTCONREST", 9}};
    QVariantMap financeiro{{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}};
    for (const char* c : {"CONTAMULTACRED", "CONTAJUROSCRED", "CONTADESCONTOCRED", "CONTATARIFACRED", "CONTAMULTADEB",
                          "CONTAJUROSDEB", "CONTADESCONTODEB", "CONTATARIFADEB"})
        financeiro.insert(QString::fromLatin1(c), 21);
    // All twelve history columns start at 9, so a case that sets one of them to 1 leaves a single
    // reference to history 1.
    for (const char* c : {"CODIGOHISTMULTACRED", "CODIGOHISTJUROCRED", "CODIGOHISTDESCONTOCRED", "CODIGOHISTTARIFACRED",
                          "CODIGOHISTCRED", "CODIGOHISTCONTCRED", "CODIGOHISTMULTADEB", "CODIGOHISTJURODEB",
                          "CODIGOHISTDESCONTODEB", "CODIGOHISTTARIFADEB", "CODIGOHISTDEB", "CODIGOHISTCONTDEB"})
        financeiro.insert(QString::fromLatin1(c), 9);
    // linha is the base row, coluna the column that will receive history 1, and lugar the text
    // expected both in the list of places and in the error message.
    struct Caso {
        const char* tabela;
        QVariantMap linha;
        const char* coluna;
        const char* lugar;
    };
    const Caso casos[] = {
        {"DOVRACFGFINANCEIRO", financeiro, "CODIGOHISTMULTACRED", "Configuração Escritório - Novo"},
        {"DOVRACFGFINANCEIRO", financeiro, "CODIGOHISTMVTOCONTRP", "Configuração Escritório - Novo"},
        {"DOVRACFGZERAMENTO", zeramento, "CODIGOHISTCONPREJU", "Configuração dos Zeramentos Contábeis"},
        {"DOVRACAIXA", caixa, "CODIGOHISTCTB", "lançamentos de caixa"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.tabela) + "." + caso.coluna);
        ExecutarOutroDesktop(QStringLiteral("delete from DOVRAHISTORICO"));
        // Every table of the cases is emptied, not just the current one. A row left by an earlier
        // case would still name history 1 and add its place to the list.
        for (const Caso& outro : casos)
            ExecutarOutroDesktop(QStringLiteral("delete from %1").arg(QString::fromLatin1(outro.tabela)));
        Historico(1, "Em uso");
        Historico(2, "Livre");
        Historico(9, "Outro");
        QVariantMap linha = caso.linha;
        // QVariantMap::insert replaces the value when the column is already in the row and adds it
        // otherwise, so one line serves both kinds of case.
        linha.insert(QString::fromLatin1(caso.coluna), 1);
        Inserir(QString::fromLatin1(caso.tabela), linha);

        EXPECT_EQ(TnDovraDMDovraHistorico::LugaresDoHistorico(1), QStringList{QString::fromUtf8(caso.lugar)});
        TnDovraDMDovraHistorico* dm = Abrir();
        // An ASSERT, because going on without finding the record would delete whichever one is
        // current.
        ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOHISTCTB"), {1}));
        // Caught by hand instead of with EXPECT_THROW, since the message must name the place that
        // uses the history.
        try {
            dm->Excluir();
            ADD_FAILURE() << "history 1 deleted";
        } catch (const EnException& e) {
            EXPECT_EQ(e.Message(), nDovraSHistoricoEmUso.arg(QString::fromUtf8(caso.lugar)));
        }
        // The same module goes on to delete history 2, so the refused deletion is cancelled first.
        dm->Cancelar();
        EXPECT_EQ(Contar(QStringLiteral("DOVRAHISTORICO"), QStringLiteral("CODIGOHISTCTB = 1")), 1);
        // A history nobody names goes.
        ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOHISTCTB"), {2}));
        dm->Excluir();
        EXPECT_EQ(Contar(QStringLiteral("DOVRAHISTORICO"), QStringLiteral("CODIGOHISTCTB = 2")), 0);
        // Releases this module before the next pass creates another. Without it the old guard
        // would last until the assignment in Abrir, when the new module already exists.
        m_guarda.reset();
    }
}

// Deleted on screen before another desktop named the history: the save
// checks again and keeps the history.
TEST_F(HistoricoPadrao, ExclusaoConfereDeNovoAoGravar)
{
    Historico(1, "Em uso");
    TnDovraDMDovraHistorico* dm = Abrir();
    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOHISTCTB"), {1}));
    // Deletes in the data set directly instead of calling Excluir, so the database row stays until
    // Gravar. The reference inserted next therefore appears between the deletion and the save.
    dm->nClientDataSet->Delete();
    InserirOutroDesktop(QStringLiteral("DOVRACFGZERAMENTO"),
                        {{"CODIGOZERAMENTO", 1}, {"CODIGOCONTACONPART", 21}, {"CODIGOHISTCONPART", 1},
                         {"CODIGOHISTCONREST", 1}});
    EXPECT_THROW(dm->Gravar(), EnException);
    // Only one history was inserted, so a count of 1 means it survived the refused save.
    EXPECT_EQ(Contar(QStringLiteral("DOVRAHISTORICO")), 1);
}

} // namespace
