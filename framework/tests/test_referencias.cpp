// References kept on delete, on tables of the test's own: the list read from
// its text, deletes refused or carried to the rows that go with the record at
// the commit (statements and a dataset's save alike, in any order inside the
// transaction) and the rows that already point at nothing.
#include "nTestes.h"
#include "data/nReferencias.h"
#include "data/nConexao.h"
#include "data/nClientDataSet.h"
#include "core/nExceptions.h"
#include <QSqlQuery>

namespace {

// A parent; its uses refuse its delete, its items go with it; an item's
// subitems refuse the item's delete (a key of two columns).
const char* const kLista = R"(
# comment
REFERIDA TST_REF_PAI(CODIGO) NOME "Pai"
TST_REF_USO(CODIGOPAI)          restringe "usos do pai"   # after a rule
TST_REF_ITEM(CODIGOPAI)         cascata   "itens do pai"
REFERIDA TST_REF_ITEM(CODIGOPAI, SEQ) - "Item"
TST_REF_SUB(CODIGOPAI, SEQITEM) restringe "subitens # de itens"
)";

const QString kEmUsoPai1 =
    QStringLiteral("O registro Pai 1 (Um) não pode ser excluído: está em uso em usos do pai.");

class Referencias : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_antes = TnReferencias::Atual();
        auto& c = nDMConexao();
        c.Executar(QStringLiteral("create table TST_REF_PAI (CODIGO INTEGER NOT NULL, NOME VARCHAR(30), primary key (CODIGO))"));
        c.Executar(QStringLiteral("create table TST_REF_USO (ID INTEGER NOT NULL, CODIGOPAI INTEGER, primary key (ID))"));
        c.Executar(QStringLiteral("create table TST_REF_ITEM (CODIGOPAI INTEGER NOT NULL, SEQ INTEGER NOT NULL, "
                                  "primary key (CODIGOPAI, SEQ))"));
        c.Executar(QStringLiteral("create table TST_REF_SUB (ID INTEGER NOT NULL, CODIGOPAI INTEGER, SEQITEM INTEGER, "
                                  "primary key (ID))"));
        TnReferencias::Instalar(TnReferencias::Ler(QString::fromUtf8(kLista), QStringLiteral("teste")));
        Pai(1, "Um");
        Pai(2, "Dois");
    }
    void TearDown() override
    {
        TnReferencias::Instalar(*m_antes);
        TnTesteBanco::TearDown();
        for (const char* t : {"TST_REF_PAI", "TST_REF_USO", "TST_REF_ITEM", "TST_REF_SUB"})
            nDMConexao().Executar(QStringLiteral("drop table ") + QString::fromLatin1(t));
    }
    static void Pai(int codigo, const char* nome)
    {
        Inserir(QStringLiteral("TST_REF_PAI"), {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("NOME"), nome}});
    }
    static void Uso(int id, const QVariant& pai)
    {
        Inserir(QStringLiteral("TST_REF_USO"), {{QStringLiteral("ID"), id}, {QStringLiteral("CODIGOPAI"), pai}});
    }
    static void Item(int pai, int seq)
    {
        Inserir(QStringLiteral("TST_REF_ITEM"), {{QStringLiteral("CODIGOPAI"), pai}, {QStringLiteral("SEQ"), seq}});
    }
    static void Sub(int id, int pai, int seq)
    {
        Inserir(QStringLiteral("TST_REF_SUB"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("CODIGOPAI"), pai}, {QStringLiteral("SEQITEM"), seq}});
    }
    // Runs `f` in a transaction committed at its end; the message of what
    // refused it ("" when it committed).
    static QString EmTransacao(const std::function<void()>& f)
    {
        return MensagemDe([&] {
            TnTransacaoScope t;
            f();
            t.Commit();
        });
    }
    static void Excluir(const char* sql, const QVariantList& valores = {})
    {
        nDMConexao().Executar(QString::fromLatin1(sql), valores);
    }
    std::shared_ptr<const TnReferencias> m_antes;
};

const QString kNada = QStringLiteral("<nada foi lançado>");

TEST_F(Referencias, ListaLidaEErrosComALinha)
{
    const TnReferencias l = TnReferencias::Ler(QString::fromUtf8(kLista), QStringLiteral("teste"));
    ASSERT_EQ(l.Tabelas().size(), 2);
    const TnTabelaReferida* pai = l.Referida(QStringLiteral("tst_ref_pai"));
    ASSERT_NE(pai, nullptr);
    EXPECT_EQ(pai->Chave, QStringList{QStringLiteral("CODIGO")});
    EXPECT_EQ(pai->ColunaDescricao, QStringLiteral("NOME"));
    ASSERT_EQ(pai->Usos.size(), 2);
    EXPECT_FALSE(pai->Usos[0].Cascata);
    EXPECT_TRUE(pai->Usos[1].Cascata);
    EXPECT_EQ(pai->Usos[0].Uso, QStringLiteral("usos do pai"));
    const TnTabelaReferida* item = l.Referida(QStringLiteral("TST_REF_ITEM"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->ColunaDescricao.isEmpty());
    EXPECT_EQ(item->Usos[0].Colunas, (QStringList{QStringLiteral("CODIGOPAI"), QStringLiteral("SEQITEM")}));
    EXPECT_EQ(item->Usos[0].Uso, QStringLiteral("subitens # de itens"));   // a '#' inside the quotes stays
    EXPECT_EQ(l.Referida(QStringLiteral("TST_REF_USO")), nullptr);

    const struct {
        const char* texto;
        QString erro;
    } casos[] = {
        {"A(X) restringe \"a\"", QStringLiteral("Lista de referências t, linha 1: referência antes de uma linha REFERIDA")},
        {"REFERIDA A(X) - \"a\"\nB(X, Y) cascata \"b\"",
         QStringLiteral("Lista de referências t, linha 2: 2 coluna(s) para a chave de 1 colunas de A")},
        {"REFERIDA A(X) - \"a\"\n\nB(Y) restrito \"b\"",
         QStringLiteral("Lista de referências t, linha 3: linha não reconhecida: B(Y) restrito \"b\"")},
        {"REFERIDA A(X) - \"a\"\nB(Y) restringe \"b\"\nB(Y) cascata \"c\"",
         QStringLiteral("Lista de referências t, linha 3: B(Y) repetida")},
        {"REFERIDA A(X) - \"a\"\nREFERIDA A(X) - \"b\"", QStringLiteral("Lista de referências t, linha 2: a tabela A já foi descrita")},
        {"REFERIDA A(X-1) - \"a\"", QStringLiteral("Lista de referências t, linha 1: coluna \"X-1\" inválida")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MensagemDe([&] { TnReferencias::Ler(QString::fromUtf8(c.texto), QStringLiteral("t")); }), c.erro) << c.texto;
}

// What the commit does with the deletes of its transaction, whatever their
// order and form.
TEST_F(Referencias, ExclusaoRecusadaOuLevadaNaConfirmacao)
{
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        std::function<void()> excluir;   // inside a transaction
        QString mensagem;                // kNada: committed
        QStringList depois;              // rows left, as "table:count"
    };
    const Caso casos[] = {
        {"used parent refused", [] { Uso(10, 1); }, [] { Excluir("delete from TST_REF_PAI where CODIGO = ?", {1}); },
         kEmUsoPai1, {"TST_REF_PAI:2", "TST_REF_USO:1"}},
        {"alias, named value", [] { Uso(10, 1); },
         [] {
             nDMConexao().Executar(QStringLiteral("delete from TST_REF_PAI as P where P.CODIGO = :c"),
                                   QVariantMap{{QStringLiteral("c"), 1}});
         },
         kEmUsoPai1, {"TST_REF_PAI:2"}},
        {"parent first, then its use", [] { Uso(10, 1); },
         [] {
             Excluir("delete from TST_REF_PAI where CODIGO = ?", {1});
             Excluir("delete from TST_REF_USO where ID = ?", {10});
         },
         kNada, {"TST_REF_PAI:1", "TST_REF_USO:0"}},
        {"use emptied after the delete", [] { Uso(10, 1); },
         [] {
             Excluir("delete from TST_REF_PAI where CODIGO = 1");
             Excluir("update TST_REF_USO set CODIGOPAI = null");
         },
         kNada, {"TST_REF_PAI:1", "TST_REF_USO:1"}},
        {"an empty column points at nothing", [] { Uso(10, QVariant()); }, [] { Excluir("delete from TST_REF_PAI"); },
         kNada, {"TST_REF_PAI:0"}},
        {"items go with the parent", [] { Item(1, 1); Item(1, 2); Item(2, 1); },
         [] { Excluir("delete from TST_REF_PAI where CODIGO = ?", {1}); }, kNada,
         {"TST_REF_PAI:1", "TST_REF_ITEM:1"}},
        {"an item they take refused by its subitem", [] { Item(1, 1); Item(1, 2); Sub(5, 1, 2); },
         [] { Excluir("delete from TST_REF_PAI where CODIGO = ?", {1}); },
         QStringLiteral("O registro Item 1/2 não pode ser excluído: está em uso em subitens # de itens."),
         {"TST_REF_PAI:2", "TST_REF_ITEM:2"}},
        {"written again under its key", [] { Uso(10, 1); },
         [] {
             Excluir("delete from TST_REF_PAI where CODIGO = ?", {1});
             Pai(1, "Outro um");
         },
         kNada, {"TST_REF_PAI:2", "TST_REF_USO:1"}},
        {"undone with its savepoint", [] { Uso(10, 1); },
         [] {
             auto& c = nDMConexao();
             c.StartTransaction();
             Excluir("delete from TST_REF_PAI where CODIGO = ?", {1});
             c.RollBack();
         },
         kNada, {"TST_REF_PAI:2"}},
        {"several refused", [] { Uso(10, 1); Uso(11, 2); },
         [] { Excluir("delete from TST_REF_PAI"); },
         kEmUsoPai1 + QStringLiteral("\nO registro Pai 2 (Dois) não pode ser excluído: está em uso em usos do pai."),
         {"TST_REF_PAI:2"}},
    };
    auto& c = nDMConexao();
    for (const Caso& k : casos) {
        for (const char* t : {"TST_REF_PAI", "TST_REF_USO", "TST_REF_ITEM", "TST_REF_SUB"})
            ExecutarOutroDesktop(QStringLiteral("delete from ") + QString::fromLatin1(t));
        Pai(1, "Um");
        Pai(2, "Dois");
        k.preparar();
        EXPECT_EQ(EmTransacao(k.excluir), k.mensagem) << k.nome;
        EXPECT_FALSE(c.InTransaction()) << k.nome;
        for (const QString& d : k.depois)
            EXPECT_EQ(Contar(d.section(u':', 0, 0)), d.section(u':', 1).toInt()) << k.nome << " " << d.toStdString();
    }
}

// Outside a transaction a DELETE is checked at once, in one of its own.
// An "anula" reference: the rows that noted a deleted record keep their
// place, the columns that named it emptied at the commit; nothing when the
// transaction is undone or the record is written again under its key.
TEST_F(Referencias, AnulaEsvaziaAColunaDoRegistroExcluido)
{
    TnReferencias::Instalar(TnReferencias::Ler(
        QStringLiteral("REFERIDA TST_REF_ITEM(CODIGOPAI, SEQ) - \"Item\"\nTST_REF_SUB(CODIGOPAI, SEQITEM) anula \"subitens\""),
        QStringLiteral("teste")));
    ASSERT_TRUE(TnReferencias::Atual()->Referida(QStringLiteral("TST_REF_ITEM"))->Usos[0].Anula);
    Item(1, 1);
    Item(1, 2);
    Sub(10, 1, 1);
    Sub(11, 1, 2);
    Sub(12, 1, 1);
    const auto subs = [] {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select ID, CODIGOPAI, SEQITEM from TST_REF_SUB order by ID"));
        const auto v = [&q](int i) { return q.isNull(i) ? QStringLiteral("-") : q.value(i).toString(); };
        while (q.next()) r << QStringLiteral("%1|%2|%3").arg(v(0), v(1), v(2));
        return r;
    };
    const QStringList antes{"10|1|1", "11|1|2", "12|1|1"};
    // Undone: nothing changes.
    EXPECT_EQ(MensagemDe([] {
                  TnTransacaoScope t;
                  Excluir("delete from TST_REF_ITEM where CODIGOPAI = 1 and SEQ = 1");
                  throw EnException(QStringLiteral("desfeita"));
              }),
              QStringLiteral("desfeita"));
    EXPECT_EQ(subs(), antes);
    // Deleted and written again under its key: the same record.
    EXPECT_EQ(EmTransacao([] {
                  Excluir("delete from TST_REF_ITEM where CODIGOPAI = 1 and SEQ = 1");
                  Item(1, 1);
              }),
              kNada);
    EXPECT_EQ(subs(), antes);
    EXPECT_EQ(EmTransacao([] { Excluir("delete from TST_REF_ITEM where CODIGOPAI = 1 and SEQ = 1"); }), kNada);
    EXPECT_EQ(subs(), (QStringList{"10|-|-", "11|1|2", "12|-|-"}));
    EXPECT_EQ(Contar(QStringLiteral("TST_REF_ITEM")), 1);
}

TEST_F(Referencias, ExclusaoForaDeTransacao)
{
    Uso(10, 1);
    Item(2, 1);
    Item(2, 2);
    EXPECT_EQ(MensagemDe([] { Excluir("delete from TST_REF_PAI where CODIGO = ?", {1}); }), kEmUsoPai1);
    EXPECT_FALSE(nDMConexao().InTransaction());
    EXPECT_EQ(Contar(QStringLiteral("TST_REF_PAI")), 2);
    // Its count is the parent's, not the items' that went with it.
    EXPECT_EQ(nDMConexao().ExecuteDirect(QStringLiteral("delete from TST_REF_PAI where CODIGO = ?"), {2}), 1);
    EXPECT_EQ(Contar(QStringLiteral("TST_REF_ITEM")), 0);
}

// A dataset's save: the delete of the row is refused at the commit and the
// change stays pending; once the use goes in the same save's transaction it
// passes.
TEST_F(Referencias, GravacaoDeDataset)
{
    Uso(10, 1);
    TnClientDataSet ds;
    ds.CommandText = QStringLiteral("select CODIGO, NOME from TST_REF_PAI order by CODIGO");
    ds.AddField(QStringLiteral("CODIGO"), TnFieldType::Integer)->InKey = true;
    ds.AddField(QStringLiteral("NOME"), TnFieldType::String, 30);
    ds.Open();
    ds.Delete();   // the first: 1
    EXPECT_EQ(MensagemDe([&] { ds.ApplyUpdates(0); }), kEmUsoPai1);
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_EQ(Contar(QStringLiteral("TST_REF_PAI")), 2);
    EXPECT_EQ(EmTransacao([&] {
                  ds.ApplyUpdates(0);
                  Excluir("delete from TST_REF_USO where CODIGOPAI = ?", {1});
              }),
              kNada);
    EXPECT_EQ(Contar(QStringLiteral("TST_REF_PAI"), QStringLiteral("CODIGO = 1")), 0);
}

// The rows that point at nothing, with their key and the value they hold;
// none is changed.
TEST_F(Referencias, LinhasSemRegistroReferido)
{
    Uso(10, 1);
    Uso(11, 7);
    Uso(12, QVariant());
    Item(1, 1);
    Sub(5, 1, 1);
    Sub(6, 1, 9);
    Sub(7, 8, 1);
    const QList<TnReferenciaOrfa> orfas = TnReferencias::Atual()->Orfas(nDMConexao());
    ASSERT_EQ(orfas.size(), 2);
    EXPECT_EQ(orfas[0].Tabela, QStringLiteral("TST_REF_USO"));
    EXPECT_EQ(orfas[0].Colunas, QStringList{QStringLiteral("CODIGOPAI")});
    EXPECT_EQ(orfas[0].TabelaReferida, QStringLiteral("TST_REF_PAI"));
    EXPECT_EQ(orfas[0].Quantidade, 1);
    EXPECT_EQ(orfas[0].Linhas, QStringList{QStringLiteral("ID = 11 (CODIGOPAI = 7)")});
    EXPECT_EQ(orfas[1].Tabela, QStringLiteral("TST_REF_SUB"));
    EXPECT_EQ(orfas[1].Quantidade, 2);
    QStringList linhas = orfas[1].Linhas;
    linhas.sort();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("ID = 6 (CODIGOPAI = 1, SEQITEM = 9)"),
                                   QStringLiteral("ID = 7 (CODIGOPAI = 8, SEQITEM = 1)")}));
    EXPECT_EQ(Contar(QStringLiteral("TST_REF_USO")), 3);
    EXPECT_EQ(Contar(QStringLiteral("TST_REF_SUB")), 3);
    EXPECT_EQ(TnReferencias::TextoAviso(orfas.mid(0, 1)),
              QStringLiteral("O banco de dados tem registros que se referem a registros que não existem. Nada foi "
                             "alterado; confira-os (a lista completa está no log do programa):\n"
                             "- TST_REF_USO (CODIGOPAI) sem TST_REF_PAI: 1 registro(s), por exemplo ID = 11 (CODIGOPAI = 7)"));
    // A column a later schema step brings, on a database not updated that
    // far yet: nothing to look at there, the others still looked at.
    TnReferencias::Instalar(TnReferencias::Ler(
        QString::fromUtf8(kLista) + QStringLiteral("REFERIDA TST_REF_USO(ID) - \"Uso\"\nTST_REF_SUB(IDUSO) anula \"subitens\"\n"),
        QStringLiteral("teste")));
    EXPECT_EQ(TnReferencias::Atual()->Orfas(nDMConexao()).size(), 2);
}

} // namespace
