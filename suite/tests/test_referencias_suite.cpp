// The list of references between the suite's tables
// (schema/suite/referencias.txt) on the database: its tables and columns,
// the delete of every record it names refused with its message or carried
// to the rows that go with it, and the schema update's report of the rows
// already pointing at nothing.
#include "nTestes.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "data/nReferencias.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include <QSqlField>
#include <QSqlRecord>

namespace {

class ReferenciasSuite : public TnTesteBanco {
protected:
    static QSqlRecord Registro(const QString& tabela)
    {
        QSqlRecord r = nDMConexao().Database().record(tabela);
        if (r.isEmpty()) r = nDMConexao().Database().record(tabela.toLower());
        return r;
    }
    // A column of text (SQLite describes its integers other than INTEGER as
    // text too: its declared type is read).
    static bool ColunaTexto(const QString& tabela, const QString& coluna)
    {
        if (EhPostgres()) return Registro(tabela).field(coluna.toLower()).metaType().id() == QMetaType::QString;
        return Valor(QStringLiteral("select type from pragma_table_info(?) where upper(name) = ?"), {tabela, coluna})
            .toString().toUpper().contains(QLatin1String("CHAR"));
    }
    // A value the column takes: the type the database describes.
    static QVariant Qualquer(const QSqlField& f)
    {
        switch (f.metaType().id()) {
        case QMetaType::QDate: return QDate(2024, 1, 2);
        case QMetaType::QDateTime: return QDateTime(QDate(2024, 1, 2), QTime(10, 0));
        case QMetaType::QByteArray: return QByteArray("x");
        case QMetaType::QString: return QStringLiteral("1");
        default: return 1;
        }
    }
    // A row of `tabela`: the given values, and every column the schema
    // requires filled with a value of its type.
    static void Linha(const QString& tabela, const QVariantMap& valores)
    {
        const QSqlRecord r = Registro(tabela);
        QVariantMap linha = valores;
        for (int i = 0; i < r.count(); ++i) {
            const QString nome = r.fieldName(i).toUpper();
            if (!linha.contains(nome) && r.field(i).requiredStatus() == QSqlField::Required)
                linha.insert(nome, Qualquer(r.field(i)));
        }
        InserirLinha(tabela, linha);
    }
};

TEST_F(ReferenciasSuite, ListaConfereComOSchema)
{
    const std::shared_ptr<const TnReferencias> lista = TnReferencias::Atual();
    ASSERT_FALSE(lista->IsEmpty());
    QSet<QString> usos;
    for (const TnTabelaReferida& t : lista->Tabelas()) {
        // A key of the table, whole.
        EXPECT_EQ(ChavePrimariaTabela(t.Tabela), t.Chave) << t.Tabela.toStdString();
        if (!t.ColunaDescricao.isEmpty()) {
            EXPECT_TRUE(ColunasTabela(t.Tabela).contains(t.ColunaDescricao)) << t.Tabela.toStdString();
        }
        for (const TnReferencia& u : t.Usos) {
            const QStringList colunas = ColunasTabela(u.Tabela);
            for (const QString& c : u.Colunas) {
                EXPECT_TRUE(colunas.contains(c)) << (u.Tabela + u'.' + c).toStdString();
                usos.insert(u.Tabela + u'.' + c);
            }
        }
    }
    // Every column that holds a person or client code points at one.
    for (const TnColunaPessoa& c : ColunasCodigoPessoa()) {
        if (c.Tipo != TnColunaPessoa::Pessoa || c.Antiga) continue;
        if (c.Tabela == u"PESSOAFINANCEIRO" && c.Coluna == u"CODIGOPESSOAFIN") continue;
        EXPECT_TRUE(usos.contains(c.Tabela + u'.' + c.Coluna)) << (c.Tabela + u'.' + c.Coluna).toStdString();
    }
    // A new database has no row pointing at nothing, and every reference
    // can be looked up.
    EXPECT_TRUE(lista->Orfas(nDMConexao()).isEmpty());
}

// Each reference of the list: a record with one row pointing at it is
// deleted in a transaction; the row refuses the commit, naming the record
// and its use, goes with the record, or stays with its columns emptied.
TEST_F(ReferenciasSuite, ExclusaoDeCadaRegistroReferido)
{
    const std::shared_ptr<const TnReferencias> lista = TnReferencias::Atual();
    auto& con = nDMConexao();
    int casos = 0;
    for (const TnTabelaReferida& t : lista->Tabelas()) {
        // The record: 9001, 9002 ... in its key ("K9001" in a text column).
        QVariantList chave;
        QStringList textoChave, onde;
        for (int i = 0; i < t.Chave.size(); ++i) {
            const int n = 9001 + i;
            const bool texto = ColunaTexto(t.Tabela, t.Chave[i]);
            chave << (texto ? QVariant(QStringLiteral("K%1").arg(n)) : QVariant(n));
            textoChave << chave.last().toString();
            onde << t.Chave[i] + QStringLiteral(" = ?");
        }
        QString registro = t.Registro + u' ' + textoChave.join(u'/');
        QVariantMap valoresPai;
        for (int i = 0; i < t.Chave.size(); ++i) valoresPai.insert(t.Chave[i], chave[i]);
        if (!t.ColunaDescricao.isEmpty()) {
            valoresPai.insert(t.ColunaDescricao, QStringLiteral("Registro"));
            registro += QStringLiteral(" (Registro)");
        }
        for (const TnReferencia& u : t.Usos) {
            const std::string caso = (t.Tabela + QStringLiteral(" <- ") + u.Tabela + u'(' + u.Colunas.join(u',') + u')')
                                         .toStdString();
            ++casos;
            Linha(t.Tabela, valoresPai);
            QVariantMap valoresFilho;
            for (int i = 0; i < u.Colunas.size(); ++i) valoresFilho.insert(u.Colunas[i], chave[i]);
            if (u.Tabela == t.Tabela)   // a record of the same table: another key
                for (int i = 0; i < t.Chave.size(); ++i) valoresFilho.insert(t.Chave[i], 1);
            Linha(u.Tabela, valoresFilho);
            QStringList ondeFilho;
            for (const QString& c : u.Colunas) ondeFilho << c + QStringLiteral(" = ?");

            const QString erro = MensagemDe([&] {
                TnTransacaoScope tr;
                con.Executar(QStringLiteral("delete from %1 where %2").arg(t.Tabela, onde.join(QStringLiteral(" and "))),
                             chave);
                tr.Commit();
            });
            const int paiFica = Contar(t.Tabela, onde.join(QStringLiteral(" and ")), chave);
            const int filhoFica = Contar(u.Tabela, ondeFilho.join(QStringLiteral(" and ")), chave);
            if (u.Cascata) {
                EXPECT_EQ(erro, QStringLiteral("<nada foi lançado>")) << caso;
                EXPECT_EQ(paiFica, 0) << caso;
                EXPECT_EQ(filhoFica, 0) << caso;
            } else if (u.Anula) {
                // The row stays, its columns no longer naming the record.
                EXPECT_EQ(erro, QStringLiteral("<nada foi lançado>")) << caso;
                EXPECT_EQ(paiFica, 0) << caso;
                EXPECT_EQ(filhoFica, 0) << caso;
                QStringList vazias;
                for (const QString& c : u.Colunas) vazias << c + QStringLiteral(" is null");
                EXPECT_EQ(Contar(u.Tabela, vazias.join(QStringLiteral(" and "))), 1) << caso;
            } else {
                EXPECT_EQ(erro, QStringLiteral("O registro %1 não pode ser excluído: está em uso em %2.").arg(registro, u.Uso))
                    << caso;
                EXPECT_EQ(paiFica, 1) << caso;
                EXPECT_EQ(filhoFica, 1) << caso;
            }
            ExecutarOutroDesktop(QStringLiteral("delete from ") + t.Tabela);
            ExecutarOutroDesktop(QStringLiteral("delete from ") + u.Tabela);
        }
    }
    EXPECT_GT(casos, 200);
}

// A row pointing at nothing is found by the schema update that brings a new
// list (or new schema files) to a database with data: named with its table,
// key and column, logged, handed to the program once, and left as it is.
TEST_F(ReferenciasSuite, AtualizacaoDoSchemaApontaLinhasSemRegistro)
{
    auto& con = nDMConexao();
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 5}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1"}, {"DESCRCONTA", "Caixa"},
                                {"NATURSALDO", 1}});
    InserirLinha("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", 70}, {"TIPOCENTROCUSTO", 2}, {"CLASSIFCENTROCUSTO", "1"},
                                      {"DESCRCENTROCUSTO", "Centro"}});
    InserirLinha("DOVRACONTACUSTO", {{"CODIGOCONTA", 5}, {"CODIGOCENTROCUSTO", 70}, {"PERCENTUALCC", "40"}});
    InserirLinha("DOVRACONTACUSTO", {{"CODIGOCONTA", 5}, {"CODIGOCENTROCUSTO", 77}, {"PERCENTUALCC", "60"}});
    TnReferencias::TomarOrfasEncontradas();

    // The list already looked for on this database: nothing is looked for.
    con.AtualizarSchema();
    EXPECT_TRUE(TnReferencias::TomarOrfasEncontradas().isEmpty());

    // A list this database has not been through.
    con.Executar(QStringLiteral("delete from SCHEMA_REFERENCIAS"));
    con.AtualizarSchema();
    const QList<TnReferenciaOrfa> orfas = TnReferencias::TomarOrfasEncontradas();
    ASSERT_EQ(orfas.size(), 1);
    EXPECT_EQ(orfas[0].Tabela, QStringLiteral("DOVRACONTACUSTO"));
    EXPECT_EQ(orfas[0].Colunas, QStringList{QStringLiteral("CODIGOCENTROCUSTO")});
    EXPECT_EQ(orfas[0].TabelaReferida, QStringLiteral("DOVRACENTROCUSTO"));
    EXPECT_EQ(orfas[0].Quantidade, 1);
    EXPECT_EQ(orfas[0].Linhas,
              QStringList{QStringLiteral("CODIGOCONTA = 5, CODIGOCENTROCUSTO = 77 (CODIGOCENTROCUSTO = 77)")});
    EXPECT_EQ(Contar(QStringLiteral("DOVRACONTACUSTO")), 2);
    EXPECT_TRUE(TnReferencias::TomarOrfasEncontradas().isEmpty());   // handed over once

    // Looked for once per list.
    con.AtualizarSchema();
    EXPECT_TRUE(TnReferencias::TomarOrfasEncontradas().isEmpty());
}

} // namespace
