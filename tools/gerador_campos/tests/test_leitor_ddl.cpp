// The reader of the schema files that the headers of the column names come
// from: the columns each table is left with after a run of files, and the
// file and line of the DDL it refuses.
#include "LeitorDDL.h"

#include <gtest/gtest.h>

using gerador_campos::ErroDDL;
using gerador_campos::LeitorDDL;

namespace {

// One schema file of a case: `nome` is what Ler receives as the file's name for its errors,
// `texto` is its whole contents. The order in the vector is the order of reading.
struct Arquivo {
    const char* nome;
    const char* texto;
};

// "T(A,B) U(C)": the tables by name with their columns in order.
std::string resumo(const LeitorDDL& l)
{
    std::string out;
    for (const auto& t : l.Tabelas()) {
        // The space goes before every table but the first, which is known by `out` still being
        // empty. Two tables T(A,C) and U(Y) thus give "T(A,C) U(Y)", and no trailing space has to
        // be trimmed before the comparison.
        if (!out.empty()) out += ' ';
        out += t.Nome + '(';
        for (size_t i = 0; i < t.Colunas.size(); ++i) out += (i ? "," : "") + t.Colunas[i];
        out += ')';
    }
    return out;
}

// `nome` becomes the last part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores, as GoogleTest requires.
struct CasoTabelas {
    const char* nome;
    std::vector<Arquivo> arquivos;
    const char* esperado;
};

class LeitorDDLTabelas : public testing::TestWithParam<CasoTabelas> {};

TEST_P(LeitorDDLTabelas, ColunasFinais)
{
    LeitorDDL l;
    // One reader takes all the files of the case, so a table created in the first can be altered,
    // dropped or renamed by the second. Only the final state is compared; an ErroDDL thrown on the
    // way fails the test.
    for (const Arquivo& a : GetParam().arquivos) l.Ler(a.texto, a.nome);
    EXPECT_EQ(resumo(l), GetParam().esperado);
}

// In TabelaFeitaDeNovo, T_NOVA(A,C) is created, the old T(A,B) dropped and T_NOVA renamed to T,
// which leaves T(A,C), while U goes from X to Y. Unquoted names are expected in upper case (valor
// gives VALOR), and quoted ones as written (Nome).
const CasoTabelas kTabelas[] = {
    {"RestricoesENomesCitados",
     {{"001.sql", "CREATE TABLE CONTA (\n"
                  "    CODIGO INTEGER NOT NULL,\n"
                  "    \"Nome\" VARCHAR(10) DEFAULT 'a,b' NOT NULL,\n"
                  "    valor NUMERIC(18,2) CHECK (valor > 0),\n"
                  "    CONSTRAINT PK_CONTA PRIMARY KEY (CODIGO),\n"
                  "    UNIQUE (\"Nome\", valor),\n"
                  "    CHECK (CODIGO > 0),\n"
                  "    FOREIGN KEY (CODIGO) REFERENCES OUTRA (CODIGO)\n"
                  ");\n"
                  "CREATE TABLE IF NOT EXISTS \"ITEM\" (SEQ SMALLINT, PRIMARY KEY (SEQ)) WITHOUT ROWID;\n"}},
     "CONTA(CODIGO,Nome,VALOR) ITEM(SEQ)"},
    {"AlterAddComESemColumnEmOutroArquivo",
     {{"001.sql", "CREATE TABLE T (A INTEGER);\n"},
      {"002.sql", "ALTER TABLE T ADD COLUMN B VARCHAR(15);\n"
                  "ALTER TABLE T ADD C NUMERIC(18,2) DEFAULT 0 NOT NULL;\n"
                  "alter table t add column if not exists b varchar(15);\n"}},
     "T(A,B,C)"},
    {"TabelaFeitaDeNovo",
     {{"001.sql", "CREATE TABLE T (A INTEGER, B DATE, PRIMARY KEY (A));\n"
                  "CREATE TABLE U (X INTEGER);\n"},
      {"002.sql", "CREATE TABLE T_NOVA (\n    A INTEGER,\n    C NUMERIC(18,6)\n);\n"
                  "INSERT INTO T_NOVA (A, C)\nSELECT A, 0 FROM T;\n"
                  "DROP TABLE T;\n"
                  "ALTER TABLE T_NOVA RENAME TO T;\n"
                  "DROP TABLE U;\nCREATE TABLE U (Y SMALLINT);\n"}},
     "T(A,C) U(Y)"},
    {"Comentarios",
     {{"001.sql", "-- CREATE TABLE FALSA (X INTEGER);\n"
                  "/* ALTER TABLE T ADD Z INTEGER;\n   DROP TABLE T; */\n"
                  "CREATE TABLE T (\n"
                  "    -- the code, B INTEGER,\n"
                  "    A INTEGER, /* C DATE, */\n"
                  "    D VARCHAR(3) DEFAULT '--' -- not a comment before\n"
                  ");\n"
                  "INSERT INTO T (A, D) VALUES (1, 'x;');\n"}},
     "T(A,D)"},
    {"IndicesVisoesELinhasNaoMudamColunas",
     {{"001.sql", "CREATE TABLE T (A INTEGER, B INTEGER);\n"
                  "CREATE INDEX IXT ON T (B);\n"
                  "CREATE UNIQUE INDEX IXT2 ON T (A, B);\n"
                  "CREATE VIEW V AS\n    SELECT A, B AS C FROM T;\n"
                  "UPDATE T SET B = 0;\nDELETE FROM T WHERE A = 1;\n"
                  "DROP INDEX IXT;\n"
                  "CREATE TABLE IF NOT EXISTS T (Z INTEGER);\n"}},
     "T(A,B)"},
    {"DropERenameDeColuna",
     {{"001.sql", "CREATE TABLE T (A INTEGER, B INTEGER, C INTEGER);\n"
                  "ALTER TABLE T DROP COLUMN B;\n"
                  "ALTER TABLE T RENAME COLUMN C TO D;\n"
                  "ALTER TABLE T RENAME A TO E;\n"
                  "ALTER TABLE T DROP IF EXISTS B;\n"
                  "DROP TABLE IF EXISTS NENHUMA;\n"
                  "ALTER TABLE T ADD B DATE"}},
     "T(E,D,B)"},
};

// The generator replaces the numeric suffix with the case's name, so a failure reads
// Casos/LeitorDDLTabelas.ColunasFinais/Comentarios rather than ending in an index.
INSTANTIATE_TEST_SUITE_P(Casos, LeitorDDLTabelas, testing::ValuesIn(kTabelas),
                         [](const auto& i) { return std::string(i.param.nome); });

// `linha` counts from 1 within `texto` alone; the file read before it doesn't shift the number.
struct CasoErro {
    const char* nome;
    const char* texto;
    int linha;
    const char* mensagem; // part of the message
};

class LeitorDDLErros : public testing::TestWithParam<CasoErro> {};

// The refused file comes after one that reads well: the error names it.
TEST_P(LeitorDDLErros, NomeiaArquivoELinha)
{
    LeitorDDL l;
    // Leaves T(A) in the reader. Cases such as ColunaRepetida and TabelaJaExiste need that table
    // to exist, so changing this statement changes what they test.
    l.Ler("CREATE TABLE T (A INTEGER);\n", "schema/suite/001_a.sql");
    try {
        l.Ler(GetParam().texto, "schema/suite/002_b.sql");
        // Reached only when Ler accepts the text; without it, a statement that should be refused
        // would pass the test silently.
        FAIL() << "read without error";
    } catch (const ErroDDL& e) {
        EXPECT_EQ(e.Arquivo, "schema/suite/002_b.sql");
        EXPECT_EQ(e.Linha, GetParam().linha) << e.what();
        // Only a part of the message is searched for, so its wording may grow around that part
        // without breaking the case.
        EXPECT_NE(e.Mensagem.find(GetParam().mensagem), std::string::npos) << e.what();
    }
}

const CasoErro kErros[] = {
    {"ColunaSemTipo", "-- a column without its type\nCREATE TABLE U (\n    X INTEGER,\n    Y\n);\n", 4,
     "column Y of U has no type"},
    {"ComandoDesconhecido", "CREATE TABLE U (X INTEGER);\n\nCREATE TRIGGER TG AFTER INSERT ON U BEGIN\n", 3,
     "statement not understood"},
    {"AlterDeTabelaInexistente", "\nALTER TABLE NENHUMA ADD COLUMN X INTEGER;\n", 2, "table NENHUMA does not exist"},
    {"AlterColumnNaoLido", "ALTER TABLE T ALTER COLUMN A TYPE BIGINT;\n", 1, "only ADD [COLUMN], DROP [COLUMN] and RENAME"},
    {"DoisComandosNumaLinha", "CREATE TABLE U (X INTEGER); CREATE TABLE V (Y INTEGER);\n", 1, "';' inside a line"},
    {"AspasAbertas", "CREATE TABLE U (\n    X VARCHAR(3) DEFAULT 'a,\n    Y INTEGER\n);\n", 2, "quote ' not closed"},
    {"ColunaRepetida", "ALTER TABLE T ADD A INTEGER;\n", 1, "column A already exists in T"},
    {"ColunaRepetidaSemDiferencaDeCaixa", "CREATE TABLE U (\n  X INTEGER,\n  x DATE\n);\n", 3, "column X already exists"},
    {"TabelaJaExiste", "\n\nCREATE TABLE T (B INTEGER);\n", 3, "table T already exists"},
    {"NomeQueNaoEhIdentificador", "CREATE TABLE U (\n    \"VALOR TOTAL\" NUMERIC(18,2)\n);\n", 2,
     "\"VALOR TOTAL\" is not a valid C++ identifier"},
    {"ListaDeColunasAberta", "CREATE TABLE U (\n    X INTEGER,\n", 2, "not closed"},
    {"CreateTableAsSelect", "CREATE TABLE U AS SELECT A FROM T;\n", 1, "CREATE TABLE ... AS"},
    {"DropDeTabelaInexistente", "DROP TABLE U;\n", 1, "table U does not exist"},
};

INSTANTIATE_TEST_SUITE_P(Casos, LeitorDDLErros, testing::ValuesIn(kErros),
                         [](const auto& i) { return std::string(i.param.nome); });

} // namespace
