// The suite's data-dictionary entries: registered when the library loads,
// each link naming columns of a table that exists.
#include "nTestes.h"
#include "data/nConexao.h"
#include "data/nDicionario.h"

namespace {

// Needs no database: the entries are looked up in the program's dictionary and compared with the
// expected table, key and description column.
TEST(DicionarioSuite, EntradasDasColunasDaSuite)
{
    struct Caso { const char* nome; const char* tabela; const char* chave; const char* descricao; };
    const Caso casos[] = {
        {"CodigoEscrit", "ESCRITORIO", "CODIGOESCRIT", "NOMEESCRIT"},
        {"codigocliente", "CLIENTE", "CODIGOCLIENTE", "RAZAOSOCIALCLIENTE"},
        {"CodigoCaixaConta", "CAIXACONTA", "CODIGOCAIXACONTA", "DESCRCAIXACONTA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TnEntradaDicionario* e = Dicionario(QString::fromLatin1(c.nome));
        // Fatal, because the entry is dereferenced right below.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->LinkTabela, QString::fromLatin1(c.tabela));
        EXPECT_EQ(e->LinkKeyFields, QString::fromLatin1(c.chave));
        EXPECT_EQ(e->LinkDescricao, QString::fromLatin1(c.descricao));
    }
}

class DicionarioSchema : public TnTesteBanco {};

// Goes through the whole dictionary, so an entry added later is checked without touching this
// test.
TEST_F(DicionarioSchema, LigacoesApontamColunasQueExistem)
{
    for (const QString& nome : NomesDicionario()) {
        const TnEntradaDicionario* e = Dicionario(nome);
        ASSERT_NE(e, nullptr) << nome.toStdString();
        // An entry without a linked table has no columns to verify.
        if (e->LinkTabela.isEmpty()) continue;
        // The condition 1 = 0 returns no rows, but the database must still resolve the names.
        // "select CODIGOESCRIT, NOMEESCRIT from ESCRITORIO where 1 = 0" fails if the table or a
        // column is missing.
        EXPECT_NO_THROW(nDMConexao().Executar(QStringLiteral("select %1, %2 from %3 where 1 = 0")
                                                  .arg(e->LinkKeyFields, e->LinkDescricao, e->LinkTabela)))
            << nome.toStdString();
    }
}

} // namespace
