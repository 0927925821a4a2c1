/*
 * Inserts the rows an invoice run reads and hands out a process ready to run, then compares what
 * was written to the database with expected values. A test normally starts with Escritorio,
 * Cliente, Contrato and Servico, adds Fixo or Variavel rows, calls Processo and adjusts its
 * parameters before running it. The insert helpers begin with usable defaults and lay the caller's
 * map over them, so a test names just the columns it cares about. The clock is fixed for the whole
 * test, and the processes stay in m_guardas until teardown.
 */
#pragma once
// Support of the tests of the invoice generation run
// (test_gerar_nota_fiscal*.cpp): the fixture with the rows of offices,
// clients, contracts and services, the process and the checks of the
// written invoices and tax lines.
#include "nTestes.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "billing/TarvoDPGerarFatPresumido_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "report/nrwReport.h"
#include <QDate>
#include <QDateTime>

namespace apoio_gerar_nota {

using TDP = TTarvoDPGerarNotaFiscal;

class GerarNotaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // With the clock held at 10/03/2024 09:00, whatever reads it gives the same result on any
        // day the tests run.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 10), QTime(9, 0)); });
    }
    void TearDown() override
    {
        // This callback is static and outlives the fixture, so one set by a test would still be
        // called in the next if it were not cleared.
        TDP::OnMostrarRelatorio = nullptr;
        // The processes go while the database and the fixed clock are still in place.
        m_guardas.clear();
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // An office with IRRF 1.5% (code 1708) and nothing else withheld.
    static void Escritorio(int codigo, const QVariantMap& cfg = {}, int sistemaNfse = 0)
    {
        // The NFS-e system belongs to the office row, not to the settings row below, so it is a
        // separate argument and cannot be changed through cfg.
        InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", codigo}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(codigo)},
                                                    {"SISTEMANFSE", sistemaNfse}});
        QVariantMap v{{"CODIGOESCRIT", codigo}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                      {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"ALIQIRRF", "1.50"}, {"CODIGOIMPOSTOIRRF", 1708},
                      {"VARIACAOIMPOSTOIRRF", 6}, {"VALORMINIMOINSS", "0"}, {"DETALHASERVICOSNF", 1}};
        // insert replaces the value of a key that is already there, so {"ALIQIRRF", "2.00"}
        // overrides the 1.50 above, while a new key adds a column. The other helpers with a map
        // work the same way.
        for (auto it = cfg.begin(); it != cfg.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("CFGESCRITORIO"), v);
    }
    static void Cliente(int codigo, const QString& nome, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", nome}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("CLIENTE"), v);
    }
    // A contract withholding every tax, due 10 days after the base date.
    static void Contrato(int escrit, int cliente, const QVariantMap& extra = {})
    {
        // The tax flags are text, "1" or "0". To leave one tax out, a test passes that single key,
        // such as {"PIS", "0"}, and the others stay on.
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                      {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1}, {"DIAVCTO", 10},
                      {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("SERVICOCONTRATO"), v);
    }
    // A service subject to every tax.
    static void Servico(int codigo, const QString& descr, const QVariantMap& extra = {})
    {
        // TIPOSERVICO is not among the defaults; a test that depends on the kind of service has to
        // name it in extra.
        QVariantMap v{{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", descr}, {"VALORSERVICOESCRIT", "0"},
                      {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("SERVICOESCRIT"), v);
    }
    static void Fixo(int escrit, int cliente, int servico, const QString& valor, const QVariantMap& extra = {})
    {
        // Valid from 01/01/2024 and listed for all twelve months, so the default base date of
        // Processo, 15/03/2024, falls inside both.
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico},
                      {"COMPETINICIALVALID", QDate(2024, 1, 1)}, {"VALORSERVICOFIXO", valor}, {"TEMPOREAJUSTE", 12},
                      {"PERIODOSERVICOFIXO", "1;2;3;4;5;6;7;8;9;10;11;12"}, {"ORIGEMDADO", 1}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("SERVICOFIXO"), v);
    }
    static void Variavel(int escrit, int cliente, int servico, const QDate& d, int seq, const QString& qtd, const QString& total,
                         const QVariantMap& extra = {})
    {
        // The total is stored as the unit price too, whatever the quantity: "2" and "100.00" give
        // a unit price of 100.00 and a total of 100.00. A test that needs a true unit price passes
        // VALORUNITSERVVAR in extra. The entry time is fixed and does not follow d.
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico}, {"DATASERVVAR", d},
                      {"SEQSERVVAR", seq}, {"QTDADESERVVAR", qtd}, {"VALORUNITSERVVAR", total}, {"VALORTOTALSERVVAR", total},
                      {"SITANTECIPACAO", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                      {"ORIGEMDADO", 1}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("SERVICOVARIAVEL"), v);
    }
    // A process of office `escrit`, on credit, fixed services of 15/03/2024.
    TDP* Processo(int escrit = 1, const QDate& base = QDate(2024, 3, 15))
    {
        auto* dp = dynamic_cast<TDP*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarNotaFiscal")));
        EXPECT_NE(dp, nullptr);
        // The guard stays in the fixture, so the returned pointer is borrowed and remains usable
        // until TearDown. One test may ask for several processes.
        m_guardas.push_back(std::make_unique<TnDMGuard>(dp));
        dp->ModoTeste = true;
        auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
        p("pGerarValorServicoFixo", "1");
        // Variable services are off by default. A test about them has to set this parameter on the
        // returned process before running it.
        p("pGerarValoresServicoVariavel", "0");
        p("pHonorarioBalanco", "0");
        p("pDataBase", base);
        // Base and issue date start out equal; a test that needs them apart sets pDataEmissao
        // again afterwards.
        p("pDataEmissao", base);
        p("pCodigoEscrit", QString::number(escrit));
        p("pSerie", "A");
        p("pNumeroInicialNota", "1");
        p("pDesconsidDataVcto", "0");
        p("pFormaPgto", "2");
        return dp;
    }
    static Decimal Dec(const QString& sql, const QVariantList& v = {}) { return Decimal::fromVariant(Valor(sql, v), 2); }
    // The column is pasted into the statement because SQL cannot bind a column name. Series 'A' is
    // fixed here and matches what Processo and NotaAnterior use.
    static Decimal NotaDec(int escrit, int numero, const char* coluna)
    {
        return Dec(QStringLiteral("select %1 from SERVICONOTA where CODIGOESCRIT = ? and SERIENS = 'A' and NUMERONS = ?")
                       .arg(QString::fromLatin1(coluna)),
                   {escrit, numero});
    }
    // The office's establishment, in a state and municipality, with its
    // federal activity code.
    static void Estabelecimento(int escrit, const QString& uf, int municipio, const QString& atividade = QString())
    {
        // Company 1 is shared by the establishments of several offices, so it is inserted on the
        // first call and found on later ones.
        if (Contar(QStringLiteral("EMPRESA"), QStringLiteral("CODIGOEMPRESA = 1")) == 0)
            InserirLinha(QStringLiteral("EMPRESA"), {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
        // The establishment takes the office's own number: office 2 gets establishment 2 of
        // company 1. An empty activity code is stored as null, not as empty text.
        InserirLinha(QStringLiteral("ESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", escrit}, {"NOMEESTAB", QStringLiteral("Estab %1").arg(escrit)},
                                               {"SIGLAESTADO", uf}, {"CODIGOMUNIC", municipio},
                                               {"CODIGOATIVFEDERAL", atividade.isEmpty() ? QVariant() : QVariant(atividade)}});
        // Links the office to the establishment. Escritorio has to come first: with no office row
        // the update matches nothing and raises no error, and the link is simply absent.
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set CODIGOEMPRESA = 1, CODIGOESTAB = ? where CODIGOESCRIT = ?"), {escrit, escrit});
    }
    static void Opcoes(const QVariantMap& v)
    {
        // The options share one row, created on the first call. Later calls change that row, so
        // options set earlier in the test keep their values.
        if (Contar(QStringLiteral("OPCAOSISTEMA")) == 0) InserirLinha(QStringLiteral("OPCAOSISTEMA"), {{"CODIGOOPCAOSISTEMA", 1}});
        for (auto it = v.begin(); it != v.end(); ++it)
            nDMConexao().Executar(QStringLiteral("update OPCAOSISTEMA set %1 = ?").arg(it.key()), {it.value()});
    }
    // An invoice of an earlier run, with its bases and values.
    static void NotaAnterior(int escrit, int numero, int cliente, const QDate& emissao, int vistaPrazo, const QVariantMap& valores)
    {
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"CODIGOCLIENTE", cliente}, {"DATAEMISSAONS", emissao},
                      {"DATABASENS", emissao}, {"VISTAPRAZO", vistaPrazo}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(emissao, QTime(8, 0))}, {"ORIGEMDADO", 1}};
        // Bases, values and rates start at "0" instead of null, and this has to run before valores
        // is laid over them, or the zeros would wipe out the caller's amounts.
        for (const char* c : {"VALORBRUTO", "VALORSERVICO", "VALORBONIF", "VALORLIQUIDO", "BASEIRRF", "BASECSLL", "BASEPIS", "BASECOFINS",
                              "BASEISS", "BASEINSS", "BASEISSRETIDO", "VALORIRRF", "VALORCSLL", "VALORPIS", "VALORCOFINS", "VALORISS",
                              "VALORINSS", "VALORISSRETIDO", "ALIQIRRF", "ALIQCSLL", "ALIQPIS", "ALIQCOFINS", "ALIQISS", "ALIQINSS"})
            v.insert(QString::fromLatin1(c), "0");
        for (auto it = valores.begin(); it != valores.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("SERVICONOTA"), v);
    }
    // The numbers an invoice's cumulative base links to, per tax type.
    static QStringList Vinculos(int escrit, int numero, int tipo)
    {
        // Sorted by linked number, so a test can compare the list directly whatever order the rows
        // were written in.
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONSDET from SNBASEIMPDET where CODIGOESCRIT = ? and NUMERONS = ? "
                                                           "and TIPOIMPOSTO = ? order by NUMERONSDET"),
                                            {escrit, numero, tipo});
        while (q.next()) r << q.value(0).toString();
        return r;
    }
    // Amounts are given as text and turned into Decimal on comparison, which avoids the rounding
    // of floating-point literals.
    struct TLinhaImposto { int tipo; int codigo; const char* base; const char* valor; const char* aliq; };
    // The tax lines of an invoice, in their sequence.
    static void ConferirImpostos(int escrit, int numero, const std::vector<TLinhaImposto>& esperadas)
    {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select TIPOIMPOSTO, CODIGOIMPOSTO, BASEIMPOSTO, VALORIMPOSTO, ALIQIMPOSTO from "
                                                           "SERVICONOTAIMPOSTO where CODIGOESCRIT = ? and NUMERONS = ? order by SEQNOTAIMPOSTO"),
                                            {escrit, numero});
        // Counts the rows read. It is compared with the expected count after the loop, since the
        // loop alone would pass when too few lines were written.
        size_t i = 0;
        while (q.next()) {
            // Stops before reading past the end of esperadas when the invoice has more tax lines
            // than expected.
            ASSERT_LT(i, esperadas.size()) << escrit << '/' << numero;
            // i moves on here, so the number printed by the checks below counts from 1: the first
            // line reports as 1.
            const TLinhaImposto& e = esperadas[i++];
            EXPECT_EQ(q.value(0).toInt(), e.tipo) << escrit << '/' << numero << ' ' << i;
            EXPECT_EQ(q.value(1).toInt(), e.codigo) << escrit << '/' << numero << ' ' << i;
            EXPECT_EQ(Decimal::fromVariant(q.value(2), 2), D(e.base)) << escrit << '/' << numero << ' ' << i;
            EXPECT_EQ(Decimal::fromVariant(q.value(3), 2), D(e.valor)) << escrit << '/' << numero << ' ' << i;
            // Rates are compared with four places, the amounts above with two.
            EXPECT_EQ(Decimal::fromVariant(q.value(4), 4), D(e.aliq)) << escrit << '/' << numero << ' ' << i;
        }
        EXPECT_EQ(i, esperadas.size()) << escrit << '/' << numero;
    }
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

} // namespace apoio_gerar_nota
