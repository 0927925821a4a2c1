// The office a billing benchmark runs over: office 1 with its
// configuration and 5 services, and `clientes` clients, each with a contract,
// 3 fixed services billed every month since January 2024 (PODEDUPLICARSN as
// given) and 2 variable services of 05/03/2024. Written in one transaction
// by plain prepared statements.
#pragma once

#include "nBenchBanco.h"

#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "data/nConexao.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>

namespace nbench {

// The office and services go in one at a time through Executar; the client rows use four
// statements prepared once and rebound, seven inserts per client, so 1,000 clients take 7,000. The
// keys are fixed or counted from 1, so it expects tables without these rows. With `clientes` 0
// only the office, its configuration and the services are written.
inline void CriarEscritorioFaturamento(int clientes, bool podeDuplicar)
{
    auto& con = nDMConexao();
    // Outside a transaction SQLite commits each insert by itself, which would make filling the
    // database far slower.
    con.StartTransaction();
    Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT) values (1, 'Escritório')"));
    Executar(QStringLiteral("insert into CFGESCRITORIO (CODIGOESCRIT, USALEITRANSPARENCIA, USAALIQUOTAPADRAOTRANSP, CODIGOHISTCRED, "
                            "CODIGOHISTCONTCRED, ALIQIRRF, CODIGOIMPOSTOIRRF, VARIACAOIMPOSTOIRRF, ALIQISS, CODIGOIMPOSTOISS, "
                            "VARIACAOIMPOSTOISS, DETALHASERVICOSNF) values (1, '0', '0', 1, 1, 1.5, 1708, 6, 2, 1, 1, 3)"));
    // The client loop uses codes 1 to 3 for the fixed services and 4 and 5 for the variable ones,
    // so the three ranges must change together.
    for (int s = 1; s <= 5; ++s)
        Executar(QStringLiteral("insert into SERVICOESCRIT (CODIGOSERVICOESCRIT, DESCRSERVICOESCRIT, VALORSERVICOESCRIT, PIS, COFINS, "
                                "CSLL, HONORARIOSALARIO, FORMAQTDADE) values (?, ?, 0, '0', '0', '0', '0', 1)"),
                 {s, QStringLiteral("Serviço %1").arg(s)});
    // Made on the connection that opened the transaction, so that their inserts belong to it.
    QSqlQuery cli(con.Database()), ctr(con.Database()), fix(con.Database()), var(con.Database());
    cli.prepare(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE) values (?, ?)"));
    ctr.prepare(QStringLiteral("insert into SERVICOCONTRATO (CODIGOESCRIT, CODIGOCLIENTE, IRRF, PIS, COFINS, CSLL, INSS, HONORARIOBALANCO, "
                               "CODIGOCAIXACONTA, DIAVCTO, VENCIMENTOFIXOVAR, VCTOSABDOMFER) values (1, ?, '1', '0', '0', '0', '0', '0', "
                               "1, 10, 0, 0)"));
    fix.prepare(QStringLiteral("insert into SERVICOFIXO (CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, COMPETINICIALVALID, "
                               "VALORSERVICOFIXO, TEMPOREAJUSTE, PERIODOSERVICOFIXO, PODEDUPLICARSN, ORIGEMDADO) values (1, ?, ?, "
                               "?, ?, 12, '1;2;3;4;5;6;7;8;9;10;11;12', ?, 1)"));
    // The quantity is the literal 1, so the unit value and the total are bound to the same amount.
    // bindValue counts the question marks from 0: a new one in the middle shifts the later
    // bindings.
    var.prepare(QStringLiteral("insert into SERVICOVARIAVEL (CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, "
                               "QTDADESERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR, SITANTECIPACAO, CODIGOUSUARIO, DATAHORALCTO, "
                               "ORIGEMDADO) values (1, ?, ?, ?, 1, 1, ?, ?, 1, 1, ?, 1)"));
    const QDateTime agora(QDate(2024, 3, 1), QTime(8, 0));
    for (int c = 1; c <= clientes; ++c) {
        cli.bindValue(0, c);
        // Padded with zeros to five digits, client 7 being "Cliente 00007", so names sort in code
        // order up to 99999.
        cli.bindValue(1, QStringLiteral("Cliente %1").arg(c, 5, 10, QLatin1Char('0')));
        cli.exec();
        ctr.bindValue(0, c);
        ctr.exec();
        for (int s = 1; s <= 3; ++s) {
            fix.bindValue(0, c);
            fix.bindValue(1, s);
            fix.bindValue(2, QDate(2024, 1, 1));
            // From 100.00 to 349.00, varied by client: service 2 of client 7 costs 207.00, and
            // client 57 gets the same value.
            fix.bindValue(3, QStringLiteral("%1.00").arg(100 * s + c % 50));
            fix.bindValue(4, podeDuplicar ? QStringLiteral("1") : QStringLiteral("0"));
            fix.exec();
        }
        for (int s = 4; s <= 5; ++s) {
            var.bindValue(0, c);
            var.bindValue(1, s);
            // Inside the period, 01/03 to 31/03/2024, that ParametrizarGeracaoDoMes sets.
            var.bindValue(2, QDate(2024, 3, 5));
            var.bindValue(3, QStringLiteral("%1.50").arg(10 * s));
            var.bindValue(4, QStringLiteral("%1.50").arg(10 * s));
            var.bindValue(5, agora);
            var.exec();
        }
    }
    con.Commit();
}

// The invoice run of March 2024 for office 1 of that office, issued and
// computed on `base`, series A from number 1.
inline void ParametrizarGeracaoDoMes(TTarvoDPGerarNotaFiscal* dp, const QDate& base)
{
    dp->ModoTeste = true;
    auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
    p("pGerarValorServicoFixo", "1");
    p("pGerarValoresServicoVariavel", "1");
    p("pHonorarioBalanco", "0");
    p("pDataInicial", QDate(2024, 3, 1));
    p("pDataFinal", QDate(2024, 3, 31));
    p("pDataBase", base);
    p("pDataEmissao", base);
    p("pCodigoEscrit", "1");
    p("pSerie", "A");
    p("pNumeroInicialNota", "1");
    p("pDesconsidDataVcto", "0");
    p("pFormaPgto", "2");
}

} // namespace nbench
