// The update of a database of the previous version where a financial person
// without a registration was already linked to a person without a
// registration that no document of its own accounts for, and the payable of
// another supplier without a registration stands under that person: the
// link the update made by the documents goes, the earlier one stays.
#include "nTestes.h"
#include "data/nConexao.h"
#include "data/nSchema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

class VinculoSemInscricao : public TnTesteBanco {
protected:
    // A database as the previous version left it, on a connection of its
    // own: SQLite in a file, PostgreSQL in a schema of its own.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        if (EhPostgres()) {
            m_esquema = QStringLiteral("vinculo_anterior_%1").arg(QCoreApplication::applicationPid());
            nDMConexao().Executar(QStringLiteral("drop schema if exists %1 cascade").arg(m_esquema));
            nDMConexao().Executar(QStringLiteral("create schema %1").arg(m_esquema));
            m_con.Conectar(UrlBancoTestes());
            m_con.Executar(QStringLiteral("set search_path to %1").arg(m_esquema));
        } else {
            const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("vinculo_anterior.db"));
            QFile::remove(arquivo);
            m_con.Conectar(QStringLiteral("sqlite:") + arquivo);
        }
        TnConexaoAtual atual(m_con);
        TnSchema::Aplicar(m_con, QStringLiteral(":/schema"), true, QStringLiteral("suite/052"));
    }
    void TearDown() override
    {
        m_con.Desconectar();
        if (!m_esquema.isEmpty()) nDMConexao().Executar(QStringLiteral("drop schema if exists %1 cascade").arg(m_esquema));
        TnTesteBanco::TearDown();
    }
    void Executar(const QString& sql, const QVariantList& valores = {}) { m_con.Executar(sql, valores); }
    QVariant Vinculo(int fin)
    {
        QSqlQuery q = m_con.Executar(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = ?"), {fin});
        return q.next() ? q.value(0) : QVariant(QStringLiteral("<sem linha>"));
    }
    TnDMConexao m_con;
    QString m_esquema;
};

TEST_F(VinculoSemInscricao, VinculoAnteriorFicaODosDocumentosDeOutroVai)
{
    const QDate dia(2024, 3, 5);
    Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB) values (1, 'E', 1, 1)"));
    Executar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, SIGLAESTADO) values (20, 'Fornecedor Um', "
                            "null, 'SP')"));
    // Supplier 1, linked before to person 20 (which bears its name), no
    // document of its own; supplier 2 not linked, its payable's duplicate
    // integrated under 20.
    Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, INSCFEDERAL, CODIGOPESSOA) values (1, "
                            "'Fornecedor Um', null, 20)"));
    Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, INSCFEDERAL, CODIGOPESSOA) values (2, "
                            "'Fornecedor Dois', '', null)"));
    Executar(QStringLiteral("insert into DOVRACONTAPAGARCAB (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPESSOAFIN, DATALANCAMENTOPAGCAB, "
                            "NUMERONF, CODIGOCONTA, TIPOVENCTOCAB, PARCELASCAB, DATAVENCTOPAGCAB, VALORPAGCAB) values "
                            "(1, 1, 2, ?, 700, 1, 1, 1, ?, 100)"),
             {dia, dia});
    Executar(QStringLiteral("insert into DOVRACONTAPAGAR (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPAGAR, PARCELAPAG, DATALANCAMENTOPAG, "
                            "DATAVENCIMENTOPAG, VALORPAG, SALDOPAG, SITUACAOPAG, CODIGOCONTA, CODIGOPESSOAFIN) values "
                            "(1, 1, 1, 1, ?, ?, 100, 100, 1, 1, 2)"),
             {dia, dia});
    Executar(QStringLiteral("insert into DUPLICATAENT (CODIGOEMPRESA, CODIGOPESSOA, CHAVEDUPLICATAENT, NUMERODUPLICATAENT, "
                            "DATALCTOFIS, CODIGOESTAB, ORIGEMDADO) values (1, 20, 1, ?, ?, 1, 3)"),
             {QStringLiteral("700").rightJustified(25, u' '), dia});
    {
        TnConexaoAtual atual(m_con);
        TnSchema::Aplicar(m_con, QStringLiteral(":/schema"), true);
    }
    EXPECT_EQ(Vinculo(1).toInt(), 20);
    EXPECT_TRUE(Vinculo(2).isNull()) << Vinculo(2).toString().toStdString();
}

// Two suppliers without a registration with payables of one number and day,
// each integrated under a person of its own by the earlier version; the
// first renamed since. The number and day alone point each at both persons,
// so no link is made or one is undone; the update gives each back the
// person whose duplicate holds an instalment of its payable's value and due
// date. A supplier that has a registration now is left without one.
TEST_F(VinculoSemInscricao, DocumentoComValorEVencimentoDevolveOVinculo)
{
    const QDate dia(2024, 3, 5), vencimento(2024, 4, 5);
    Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB) values (1, 'E', 1, 1)"));
    struct Fornecedor { int fin; const char* nome; const char* inscricao; int pessoa; const char* nomePessoa; int valor; };
    const Fornecedor fornecedores[] = {
        {1, "Fornecedor Um Ltda", "", 20, "Fornecedor Um", 100},
        {2, "Fornecedor Dois", "00.000.000/0000-00", 21, "Fornecedor Dois", 250},
        {3, "Fornecedor Tres", "11.222.333/0001-81", 22, "Fornecedor Tres", 80},
    };
    for (const Fornecedor& f : fornecedores) {
        Executar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, SIGLAESTADO) values (?, ?, null, 'SP')"),
                 {f.pessoa, QString::fromLatin1(f.nomePessoa)});
        Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, INSCFEDERAL) values (?, ?, ?)"),
                 {f.fin, QString::fromLatin1(f.nome), QString::fromLatin1(f.inscricao)});
        Executar(QStringLiteral("insert into DOVRACONTAPAGARCAB (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPESSOAFIN, DATALANCAMENTOPAGCAB, "
                                "NUMERONF, CODIGOCONTA, TIPOVENCTOCAB, PARCELASCAB, DATAVENCTOPAGCAB, VALORPAGCAB) values "
                                "(1, ?, ?, ?, 700, 1, 1, 1, ?, ?)"),
                 {f.fin, f.fin, dia, vencimento, f.valor});
        Executar(QStringLiteral("insert into DOVRACONTAPAGAR (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPAGAR, PARCELAPAG, DATALANCAMENTOPAG, "
                                "DATAVENCIMENTOPAG, VALORPAG, SALDOPAG, SITUACAOPAG, CODIGOCONTA, CODIGOPESSOAFIN) values "
                                "(1, ?, 1, 1, ?, ?, ?, ?, 1, 1, ?)"),
                 {f.fin, dia, vencimento, f.valor, f.valor, f.fin});
        const QString numero = QStringLiteral("700").rightJustified(25, u' ');
        Executar(QStringLiteral("insert into DUPLICATAENT (CODIGOEMPRESA, CODIGOPESSOA, CHAVEDUPLICATAENT, NUMERODUPLICATAENT, "
                                "DATALCTOFIS, CODIGOESTAB, ORIGEMDADO) values (1, ?, 1, ?, ?, 1, 3)"),
                 {f.pessoa, numero, dia});
        Executar(QStringLiteral("insert into DUPLICATAENTPARCELA (CODIGOEMPRESA, CODIGOPESSOA, CHAVEDUPLICATAENT, NUMEROPARCELA, "
                                "NUMERODUPLICATAENT, CODIGOESTAB, DATALCTOFIS, DATAVENCIMENTO, VALORPARCELA, SITUACAO) values "
                                "(1, ?, 1, '01', ?, 1, ?, ?, ?, 1)"),
                 {f.pessoa, numero, dia, vencimento, f.valor});
    }
    {
        TnConexaoAtual atual(m_con);
        TnSchema::Aplicar(m_con, QStringLiteral(":/schema"), true, QStringLiteral("suite/058"));
    }
    // number and day alone: each supplier's payable stands for all three
    for (int fin : {1, 2, 3}) EXPECT_TRUE(Vinculo(fin).isNull()) << fin;
    {
        TnConexaoAtual atual(m_con);
        TnSchema::Aplicar(m_con, QStringLiteral(":/schema"), true);
    }
    EXPECT_EQ(Vinculo(1).toInt(), 20);
    EXPECT_EQ(Vinculo(2).toInt(), 21);
    EXPECT_TRUE(Vinculo(3).isNull()) << Vinculo(3).toString().toStdString();
}

// The step that undoes the links by number and day alone runs, on a
// database that has not taken it, as the later file that takes its place:
// the same link goes. A database that took the step as first written keeps
// what it holds now (here a link its later work made again): the later file
// is recorded there without running.
class PassoEmLugarDoAnterior : public VinculoSemInscricao {
protected:
    void Atualizar(bool tomouOAnterior)
    {
        const QString anterior = QStringLiteral("058_vinculo_pessoa_sem_inscricao.sql");
        const QString substituto = QStringLiteral("068_vinculo_pessoa_sem_inscricao_indexado.sql");
        const QDate dia(2024, 3, 5);
        Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB) values (1, 'E', 1, 1)"));
        Executar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, SIGLAESTADO) values (20, "
                                "'Fornecedor Um', null, 'SP')"));
        Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, INSCFEDERAL, CODIGOPESSOA) values (1, "
                                "'Fornecedor Um', null, 20)"));
        Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, INSCFEDERAL, CODIGOPESSOA) values (2, "
                                "'Fornecedor Dois', '', null)"));
        Executar(QStringLiteral("insert into DOVRACONTAPAGARCAB (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPESSOAFIN, "
                                "DATALANCAMENTOPAGCAB, NUMERONF, CODIGOCONTA, TIPOVENCTOCAB, PARCELASCAB, DATAVENCTOPAGCAB, "
                                "VALORPAGCAB) values (1, 1, 2, ?, 700, 1, 1, 1, ?, 100)"),
                 {dia, dia});
        Executar(QStringLiteral("insert into DOVRACONTAPAGAR (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPAGAR, PARCELAPAG, "
                                "DATALANCAMENTOPAG, DATAVENCIMENTOPAG, VALORPAG, SALDOPAG, SITUACAOPAG, CODIGOCONTA, "
                                "CODIGOPESSOAFIN) values (1, 1, 1, 1, ?, ?, 100, 100, 1, 1, 2)"),
                 {dia, dia});
        Executar(QStringLiteral("insert into DUPLICATAENT (CODIGOEMPRESA, CODIGOPESSOA, CHAVEDUPLICATAENT, NUMERODUPLICATAENT, "
                                "DATALCTOFIS, CODIGOESTAB, ORIGEMDADO) values (1, 20, 1, ?, ?, 1, 3)"),
                 {QStringLiteral("700").rightJustified(25, u' '), dia});
        TnConexaoAtual atual(m_con);
        TnSchema::Aplicar(m_con, QStringLiteral(":/schema"), true, QStringLiteral("suite/057"));
        ASSERT_EQ(Vinculo(2).toInt(), 20) << "linked by the documents";
        if (tomouOAnterior) {
            m_con.StartTransaction();
            QFile f(QStringLiteral(":/schema/suite/") + anterior);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            for (const QString& c : TnSchema::Comandos(QString::fromUtf8(f.readAll()), m_con.TipoBanco())) m_con.Executar(c);
            m_con.Executar(QStringLiteral("insert into SCHEMA_VERSAO (BIBLIOTECA, ARQUIVO, APLICADO) values ('suite', ?, ?)"),
                           {anterior, QDateTime(dia, QTime(9, 0))});
            m_con.Commit();
            ASSERT_TRUE(Vinculo(2).isNull());
            Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = 20 where CODIGOPESSOAFIN = 2"));
        }
        const QStringList aplicados = TnSchema::Aplicar(m_con, QStringLiteral(":/schema"), true);
        EXPECT_EQ(aplicados.contains(QStringLiteral("suite/") + substituto), !tomouOAnterior) << aplicados.join(u' ').toStdString();
        EXPECT_FALSE(aplicados.contains(QStringLiteral("suite/") + anterior));
        QStringList registrados;
        QSqlQuery q = m_con.Executar(QStringLiteral("select ARQUIVO from SCHEMA_VERSAO where BIBLIOTECA = 'suite' and ARQUIVO in (?, ?) "
                                                    "order by ARQUIVO"),
                                     {anterior, substituto});
        while (q.next()) registrados << q.value(0).toString();
        EXPECT_EQ(registrados, (QStringList{anterior, substituto}));
        EXPECT_EQ(Vinculo(1).toInt(), 20);
    }
};

TEST_F(PassoEmLugarDoAnterior, BancoQueNaoOTomouDesfazOMesmoVinculo)
{
    Atualizar(false);
    EXPECT_TRUE(Vinculo(2).isNull()) << Vinculo(2).toString().toStdString();
}

TEST_F(PassoEmLugarDoAnterior, BancoQueOTomouFicaComoEsta)
{
    Atualizar(true);
    EXPECT_EQ(Vinculo(2).toInt(), 20);
}

} // namespace
