// Rows of an in-memory dataset written to a table by their key.
#include "nTestes.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nGravarCDS.h"
#include "core/nExceptions.h"
#include <QSqlQuery>

namespace {

class GravarCdsTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        auto& c = nDMConexao();
        c.Executar(QStringLiteral("DROP TABLE IF EXISTS TST_GRAVAR"));
        c.Executar(QStringLiteral("CREATE TABLE TST_GRAVAR (GRUPO INTEGER NOT NULL, ITEM INTEGER NOT NULL, NOME VARCHAR(20), "
                                  "VALOR NUMERIC(18,2), PRIMARY KEY (GRUPO, ITEM))"));
    }
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS TST_GRAVAR"));
    }
    static void Linha(TnClientDataSet& d, int grupo, int item, const char* nome, const char* valor)
    {
        d.Append();
        d.FieldByName(QStringLiteral("Grupo"))->SetValue(grupo);
        d.FieldByName(QStringLiteral("Item"))->SetValue(item);
        d.FieldByName(QStringLiteral("Nome"))->SetValue(QString::fromLatin1(nome));
        d.FieldByName(QStringLiteral("Valor"))->SetAsDecimal(D(valor));
        d.FieldByName(QStringLiteral("Extra"))->SetValue(QStringLiteral("fora da tabela"));
        d.Post();
    }
    static QStringList Tabela()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select GRUPO, ITEM, NOME, VALOR from TST_GRAVAR order by 1, 2"));
        while (q.next())
            l << QStringLiteral("%1/%2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                     .arg(q.value(2).toString(), Decimal::fromVariant(q.value(3), 2).toString(2));
        return l;
    }
    static void Campos(TnClientDataSet& d)
    {
        d.AddField(QStringLiteral("Grupo"), TnFieldType::Integer);
        d.AddField(QStringLiteral("Item"), TnFieldType::Integer);
        d.AddField(QStringLiteral("Nome"), TnFieldType::String, 20);
        d.AddField(QStringLiteral("Valor"), TnFieldType::Decimal, 2, 18);
        d.AddField(QStringLiteral("Extra"), TnFieldType::String, 20);
        d.CreateDataSet();
    }
};

TEST_F(GravarCdsTeste, AtualizaOQueExisteEInsereORestoNaTransacaoDoChamador)
{
    Inserir(QStringLiteral("TST_GRAVAR"), {{QStringLiteral("GRUPO"), 1}, {QStringLiteral("ITEM"), 1},
                                           {QStringLiteral("NOME"), QStringLiteral("velho")}, {QStringLiteral("VALOR"), "1.00"}});
    Inserir(QStringLiteral("TST_GRAVAR"), {{QStringLiteral("GRUPO"), 1}, {QStringLiteral("ITEM"), 3},
                                           {QStringLiteral("NOME"), QStringLiteral("fica")}, {QStringLiteral("VALOR"), "3.00"}});
    TnClientDataSet d;
    Campos(d);
    Linha(d, 1, 1, "novo", "10.50");
    Linha(d, 1, 2, "outro", "2.25");
    Linha(d, 2, 1, "mais", "0.10");
    {
        TnTransacaoScope t;
        EXPECT_EQ(GravarCDS(d, QStringLiteral("TST_GRAVAR"), QStringLiteral("GRUPO, ITEM")), 3);
        t.Commit();
    }
    EXPECT_EQ(Tabela(), (QStringList{"1/1 novo 10.50", "1/2 outro 2.25", "1/3 fica 3.00", "2/1 mais 0.10"}));

    // Rolled back with the caller's transaction.
    Linha(d, 3, 1, "desfeito", "1.00");
    {
        TnTransacaoScope t;
        GravarCDS(d, QStringLiteral("TST_GRAVAR"), QStringLiteral("GRUPO;ITEM"));
    }
    EXPECT_EQ(Tabela(), (QStringList{"1/1 novo 10.50", "1/2 outro 2.25", "1/3 fica 3.00", "2/1 mais 0.10"}));
}

TEST_F(GravarCdsTeste, ChaveQueNaoEColunaERecusada)
{
    TnClientDataSet d;
    Campos(d);
    Linha(d, 1, 1, "x", "1.00");
    EXPECT_THROW(GravarCDS(d, QStringLiteral("TST_GRAVAR"), QStringLiteral("GRUPO, EXTRA")), EnException);
    EXPECT_EQ(Tabela(), QStringList());
}

} // namespace
