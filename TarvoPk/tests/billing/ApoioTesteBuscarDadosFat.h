/*
 * Runs the fetch of billing data over a small set of services and clients and turns what it stored
 * into texts that are easy to compare. A test adds its quantities with Apontar, calls Buscar,
 * which builds the process, answers its dialogs and returns the error text, and then checks
 * Gravados. Buscar and Gravados share one generation date, which ties the rows read to the run.
 */
#pragma once
// What test_buscar_dados_fat.cpp and test_buscar_dados_fat_ui.cpp share.
#include "ApoioTesteCobranca.h"
#include "billing/TarvoDPBuscarDadosFat_U.h"
#include "billing/TarvoRRServVarGerado_U.h"
#include "data/nField.h"
#include "core/nRegistro.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

using namespace apoio_cobranca;

// Lies outside the March period fetched, so a row stored under the date of the quantities instead
// of this one is not found by Gravados.
const QDate kBuscaGeracao(2024, 4, 5);

class BuscarDadosFatTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ServicoRegistro(1, "100.00", QStringLiteral("Lançamentos"));
        ServicoRegistro(2, "20.00", QStringLiteral("Folha"));
        // Codes and names are in different orders (10 is ZETA, 11 is ALFA), so a list sorted by
        // one cannot pass for the other.
        Cliente(10, QStringLiteral("ZETA"), 5, 1);
        Cliente(11, QStringLiteral("ALFA"), 6, 2);
        Cliente(12, QStringLiteral("GAMA"), 6, 3);
    }
    void TearDown() override
    {
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    static void Apontar(int empresa, int estab, int servico, int digit, int import, int autom, const QDate& dia = QDate(2024, 3, 10))
    {
        // Goes on counting across the tests of the same program, so no two rows share a number; a
        // test must not expect it to start at 1.
        static int seq = 0;
        InserirLinha(QStringLiteral("APONTAMENTO"),
                     {{"CODIGOCFGAPONT", 1}, {"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}, {"CODIGOSERVICOESCRIT", servico},
                      {"DATAAPONT", dia}, {"SEQAPONT", ++seq}, {"QTDADEDIGIT", digit}, {"QTDADEIMPORT", import},
                      {"QTDADEAUTOM", autom}});
    }
    // A fetch of March 2024 into office 1, answering the report's question.
    QString Buscar(int resposta = 2, const QString& arquivo = QString())
    {
        // A second call replaces the module, so an m_p kept from the previous call is no longer
        // valid.
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPBuscarDadosFat")));
        m_p = dynamic_cast<TTarvoDPBuscarDadosFat*>(m_guarda->get());
        EXPECT_NE(m_p, nullptr);
        // The EXPECT above does not stop the function, so this return keeps a null process from
        // being used.
        if (!m_p) return QStringLiteral("<sem processo>");
        m_p->Param(QStringLiteral("pDataGeracao")).SetAsDate(kBuscaGeracao);
        m_p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        m_p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        m_p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        m_p->Param(QStringLiteral("pCodigoCfgApont")).SetAsString(QStringLiteral("1"));
        // The answers are given before the run because the process asks for them while it runs;
        // the file name follows only when there is one.
        Dlg().Responder(resposta);
        if (!arquivo.isEmpty()) Dlg().ResponderTexto(arquivo);
        const QString erro = MensagemDe([&] { m_p->ExecutarProcesso(); });
        // MensagemDe's text for "nothing was thrown" becomes an empty string, so an empty result
        // means the run raised no error.
        return erro == QStringLiteral("<nada foi lançado>") ? QString() : erro;
    }
    // "client/service/seq qty x unit = total key" of the stored rows.
    static QStringList Gravados()
    {
        // For example, client 11, service 1, sequence 1, three units at 100.00 give "11/1/1 3.00 x
        // 100.00 = 300.00 " and the origin key, then " NF" when SERIENS is not null.
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCLIENTE, CODIGOSERVICOESCRIT, SEQSERVVAR, QTDADESERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR, "
            "CHAVEORIGEM, SERIENS from SERVICOVARIAVEL where CODIGOESCRIT = 1 and DATASERVVAR = ? "
            "order by CODIGOCLIENTE, CODIGOSERVICOESCRIT, SEQSERVVAR"),
            {kBuscaGeracao});
        while (q.next())
            l << QStringLiteral("%1/%2/%3 %4 x %5 = %6 %7%8")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(Decimal::fromVariant(q.value(3), 2).toString(2), Decimal::fromVariant(q.value(4), 2).toString(2),
                          Decimal::fromVariant(q.value(5), 2).toString(2), q.value(6).toString(),
                          q.value(7).isNull() ? QString() : QStringLiteral(" NF"));
        return l;
    }
    std::unique_ptr<TnDMGuard> m_guarda;
    // Points into the module m_guarda holds; not to be used once the guard is reset.
    TTarvoDPBuscarDadosFat* m_p = nullptr;
};

} // namespace
