// A registration loads the rows its selection gives: the office and the
// ranges of PegarVerificaSelecao, on the columns of its table.
#include "nTestes.h"
#include "registration/nDMClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "core/nRegistro.h"
#include <QDate>
#include <algorithm>

namespace {

// Registration over TESTEMOV under the alias t_t.
class TTesteDMMovimento : public TnDMClientDataSet {};
// View joining the offices, the table under "as M".
class TTesteDCMovimento : public TnDMClientDataSet {};
// View without alias that selects neither the office nor the date.
class TTesteDCMovimentoNumero : public TnDMClientDataSet {};
// The registration's resource, naming no selection parameter.
class TTesteDMMovimentoSemSelecao : public TnDMClientDataSet {
public:
    QString PegarVerificaSelecao() override { return QString(); }
protected:
    QString CaminhoRecurso() const override { return nCaminhoFormResource(QStringLiteral("TTesteDMMovimento")); }
};
// The registration's resource with a condition of its own set before each open.
class TTesteDMMovimentoValor : public TnDMClientDataSet {
protected:
    QString CaminhoRecurso() const override { return nCaminhoFormResource(QStringLiteral("TTesteDMMovimento")); }
    void PrepararSQL() override
    {
        nClientDataSet->CondicaoExtra = QStringLiteral("t_t.VALORMOV >= ?");
        nClientDataSet->ValoresCondicaoExtra = {50};
    }
};
// The registration's resource, naming the ranges of a column it lacks.
class TTesteDMMovimentoVcto : public TnDMClientDataSet {
public:
    QString PegarVerificaSelecao() override { return QStringLiteral("DataVctoCR_MAIORIGUAL;DataVctoCR_MENORIGUAL"); }
protected:
    QString CaminhoRecurso() const override { return nCaminhoFormResource(QStringLiteral("TTesteDMMovimento")); }
};
N_REGISTRAR_CLASSE(TTesteDMMovimento);
N_REGISTRAR_CLASSE(TTesteDMMovimentoVcto);
N_REGISTRAR_CLASSE(TTesteDCMovimento);
N_REGISTRAR_CLASSE(TTesteDCMovimentoNumero);
N_REGISTRAR_CLASSE(TTesteDMMovimentoSemSelecao);
N_REGISTRAR_CLASSE(TTesteDMMovimentoValor);

struct Movimento {
    int escrit;
    int numero;
    QDate data;
    int valor;
};

// Office 1 around March 2024 (both ends of the month and the days beside
// them), office 2 inside and outside March.
const Movimento kMovimentos[] = {
    {1, 1, QDate(2024, 2, 29), 10}, {1, 2, QDate(2024, 3, 1), 100}, {1, 3, QDate(2024, 3, 15), 10},
    {1, 4, QDate(2024, 3, 31), 100}, {1, 5, QDate(2024, 4, 1), 100}, {2, 6, QDate(2024, 3, 10), 100},
    {2, 7, QDate(2024, 5, 1), 10},
};

class SelecaoCarga : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nDMConexao().Executar(QStringLiteral(
            "create table TESTEMOV (CODIGOESCRIT SMALLINT NOT NULL, NUMEROMOV INTEGER NOT NULL, DATAMOV DATE NOT NULL, "
            "VALORMOV NUMERIC(18,2), primary key (CODIGOESCRIT, NUMEROMOV))"));
        for (int e : {1, 2})
            Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", e}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(e)}});
        for (const Movimento& m : kMovimentos)
            Inserir(QStringLiteral("TESTEMOV"), {{"CODIGOESCRIT", m.escrit}, {"NUMEROMOV", m.numero},
                                                 {"DATAMOV", m.data}, {"VALORMOV", m.valor}});
    }
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        if (EhPostgres()) nDMConexao().Executar(QStringLiteral("drop table TESTEMOV"));
    }
    TnDMClientDataSet* Abrir(const char* classe)
    {
        auto* dm = CriarDMComo<TnDMClientDataSet>(QString::fromLatin1(classe));
        EXPECT_NE(dm, nullptr) << classe;
        dm->Abrir();
        return dm;
    }
    static QList<int> Numeros(TnDMClientDataSet* dm)
    {
        QList<int> r;
        auto* ds = dm->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next()) r << ds->FieldByName(QStringLiteral("NUMEROMOV"))->AsInteger();
        std::sort(r.begin(), r.end());
        return r;
    }
    static void Selecionar(const QVariant& escrit, const QVariant& inicio, const QVariant& fim)
    {
        TnSelecao& s = nDMConexao().Selecao();
        s.Limpar();
        if (escrit.isValid()) s.SetParam(QStringLiteral("CodigoEscrit"), escrit);
        if (inicio.isValid()) s.SetParam(QStringLiteral("DATAMOV_MAIORIGUAL"), inicio);
        if (fim.isValid()) s.SetParam(QStringLiteral("datamov_menorigual"), fim);
    }
};

} // namespace

TEST_F(SelecaoCarga, RegistrationsLoadTheOfficeAndPeriodOfTheSelection)
{
    const QVariant nenhum;
    const struct {
        const char* nome;
        QVariant escrit, inicio, fim;
        QList<int> esperados;
    } casos[] = {
        {"nothing selected", nenhum, nenhum, nenhum, {1, 2, 3, 4, 5, 6, 7}},
        {"parameters declared but empty", QVariant(QString()), QVariant(QDate()), QVariant(QString()), {1, 2, 3, 4, 5, 6, 7}},
        {"office only", 1, nenhum, nenhum, {1, 2, 3, 4, 5}},
        {"period only", nenhum, QDate(2024, 3, 1), QDate(2024, 3, 31), {2, 3, 4, 6}},
        {"office and period", 1, QDate(2024, 3, 1), QDate(2024, 3, 31), {2, 3, 4}},
        {"start only", nenhum, QDate(2024, 3, 15), nenhum, {3, 4, 5, 7}},
        {"end only, office 2", 2, nenhum, QDate(2024, 3, 10), {6}},
        {"values held as text", QStringLiteral("1"), QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"), {2, 3, 4}},
    };
    for (const auto& c : casos) {
        Selecionar(c.escrit, c.inicio, c.fim);
        for (const char* classe : {"TTesteDMMovimento", "TTesteDCMovimento", "TTesteDCMovimentoNumero"}) {
            TnDMClientDataSet* dm = Abrir(classe);
            EXPECT_EQ(Numeros(dm), c.esperados) << c.nome << " / " << classe;
            DestruirDM(QString::fromLatin1(classe));
        }
        // A registration naming no selection parameter loads every row.
        EXPECT_EQ(Numeros(Abrir("TTesteDMMovimentoSemSelecao")), (QList<int>{1, 2, 3, 4, 5, 6, 7})) << c.nome;
        DestruirDM(QStringLiteral("TTesteDMMovimentoSemSelecao"));
    }
}

// Opened by code on a connection whose selection was never set, a
// registration still loads by the selection rule: the office and period the
// program's selection published to the report data model (as text, "g" +
// name), never the whole table; what the connection's selection holds wins.
TEST_F(SelecaoCarga, RegistrationOpenedByCodeWithoutSelectionLoadsTheCurrentOffice)
{
    const QVariant nenhum;
    const struct {
        const char* nome;
        QVariant escritSelecao;
        const char *escritModelo, *inicioModelo, *fimModelo;
        QList<int> esperados;
    } casos[] = {
        {"office of the model", nenhum, "1", "", "", {1, 2, 3, 4, 5}},
        {"office 2 of the model", nenhum, "2", "", "", {6, 7}},
        {"office and period of the model", nenhum, "1", "01/03/2024", "31/03/2024", {2, 3, 4}},
        {"the selection's office wins", 2, "1", "01/03/2024", "31/03/2024", {6}},
    };
    for (const auto& c : casos) {
        Selecionar(c.escritSelecao, nenhum, nenhum);
        TnDMDBXDataModel& modelo = nDMDBXDataModel();
        modelo.SetExternalVar(QStringLiteral("gCodigoEscrit"), QString::fromLatin1(c.escritModelo));
        modelo.SetExternalVar(QStringLiteral("gDATAMOV_MAIORIGUAL"), QString::fromLatin1(c.inicioModelo));
        modelo.SetExternalVar(QStringLiteral("gDATAMOV_MENORIGUAL"), QString::fromLatin1(c.fimModelo));
        EXPECT_EQ(Numeros(Abrir("TTesteDMMovimento")), c.esperados) << c.nome;
        DestruirDM(QStringLiteral("TTesteDMMovimento"));
    }
}

TEST_F(SelecaoCarga, SelectionOnColumnsTheTableLacksIsLeftOut)
{
    // A range of another table's column names nothing here; the office still applies.
    TnSelecao& s = nDMConexao().Selecao();
    s.SetParam(QStringLiteral("CodigoEscrit"), 2);
    s.SetParam(QStringLiteral("DataVctoCR_MAIORIGUAL"), QDate(2030, 1, 1));
    EXPECT_EQ(Numeros(Abrir("TTesteDMMovimentoVcto")), (QList<int>{6, 7}));
}

TEST_F(SelecaoCarga, OwnConditionCombinesWithTheSelectionOfEachOpenAndRefresh)
{
    Selecionar(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    TnDMClientDataSet* dm = Abrir("TTesteDMMovimentoValor");
    EXPECT_EQ(Numeros(dm), (QList<int>{2, 4}));

    // Opened again under another selection: its condition alone, then with
    // the new selection; refreshed: the selection of now.
    Selecionar(QVariant(), QVariant(), QVariant());
    dm->Fechar();
    dm->Abrir();
    EXPECT_EQ(Numeros(dm), (QList<int>{2, 4, 5, 6}));
    Selecionar(2, QVariant(), QVariant());
    dm->Refresh();
    EXPECT_EQ(Numeros(dm), (QList<int>{6}));

    // A condition a unit sets once, outside PrepararSQL, stays under every
    // selection too.
    TnDMClientDataSet* outro = CriarDMComo<TnDMClientDataSet>(QStringLiteral("TTesteDMMovimento"));
    outro->nClientDataSet->CondicaoExtra = QStringLiteral("t_t.VALORMOV < ?");
    outro->nClientDataSet->ValoresCondicaoExtra = {50};
    Selecionar(1, QVariant(), QVariant());
    outro->Abrir();
    EXPECT_EQ(Numeros(outro), (QList<int>{1, 3}));
    Selecionar(QVariant(), QDate(2024, 3, 1), QVariant());
    outro->Refresh();
    EXPECT_EQ(Numeros(outro), (QList<int>{3, 7}));
    Selecionar(QVariant(), QVariant(), QVariant());
    outro->Refresh();
    EXPECT_EQ(Numeros(outro), (QList<int>{1, 3, 7}));
}

TEST_F(SelecaoCarga, SavedRowsOutsideTheSelectionStayUntilTheNextRefresh)
{
    Selecionar(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    TnDMClientDataSet* dm = Abrir("TTesteDMMovimento");
    // Other registrations over the same table, each re-read after the save
    // under its own selection.
    TnDMClientDataSet* visao = Abrir("TTesteDCMovimento");
    TnDMClientDataSet* todos = Abrir("TTesteDMMovimentoSemSelecao");
    auto* ds = dm->nClientDataSet;
    ds->Append();
    dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
    dm->Campo(QStringLiteral("NUMEROMOV"))->SetValue(8);
    dm->Campo(QStringLiteral("DATAMOV"))->SetValue(QDate(2024, 6, 1));
    dm->Gravar();
    ASSERT_TRUE(ds->Locate(QStringLiteral("CODIGOESCRIT;NUMEROMOV"), {1, 3}));
    ds->Edit();
    dm->Campo(QStringLiteral("DATAMOV"))->SetValue(QDate(2024, 7, 1));
    dm->Gravar();
    EXPECT_EQ(Numeros(dm), (QList<int>{2, 3, 4, 8}));
    EXPECT_EQ(Contar(QStringLiteral("TESTEMOV"), QStringLiteral("NUMEROMOV in (3, 8) and DATAMOV > ?"), {QDate(2024, 5, 31)}), 2);
    EXPECT_EQ(Numeros(visao), (QList<int>{2, 4}));
    EXPECT_EQ(Numeros(todos), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    dm->Refresh();
    EXPECT_EQ(Numeros(dm), (QList<int>{2, 4}));
}
