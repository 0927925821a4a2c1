/*
 * Fills a connected database, its schema already applied, with finished invoices, their amounts
 * written as constants instead of computed by a billing run. The office, its municipality, the
 * services and the settings of both companies go first, then the clients, then the invoices with
 * their items and receivables. The rows go in as one transaction on the connection of
 * nDMConexao(), and the query planner's statistics are gathered after the commit. The amounts
 * agree with each other across the tables, so changing one calls for changing the others.
 */
#pragma once
// The billing of a month for the fiscal benchmarks: one office (company 1,
// establishment 1, São José/SC) and `notas` invoices of series A of three
// items each, of a quarter as many clients (company 5, establishment 2, all
// of São José), IRRF withheld on every invoice; with `comParcelas`, two
// receivables per invoice.
#include "nBenchBanco.h"

#include "data/nConexao.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace nbench {

// Writes four rows per invoice, or six with `comParcelas`: the two receivables of 541.75 add up to
// the net 1083.50 and fall due on 10/05 and 10/04/2024. A failed insert of an invoice or item
// raises before the commit is reached. With `notas` 0 the office and one client are still made.
inline void CriarNotasFiscais(int notas, bool comParcelas = false)
{
    auto& con = nDMConexao();
    con.StartTransaction();
    Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB) values (1, 'E', 1, 1)"));
    Executar(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, SIGLAESTADO, CODIGOMUNIC, INSCRFEDERAL, "
                            "CODIGOATIVMUNIC) values (1, 1, 'Matriz', 'SC', 137, '11.111.111/0001-11', '6201')"));
    Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, CODIGOPESSOA, NOME) values (1, 1, 'Escritório')"));
    Executar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA) values (1, 'Escritório')"));
    Executar(QStringLiteral("insert into CFGESCRITORIO (CODIGOESCRIT, USALEITRANSPARENCIA, USAALIQUOTAPADRAOTRANSP, CODIGOHISTCRED, "
                            "CODIGOHISTCONTCRED, ALIQISS, ALIQIRRF, DEDUZIRRESSARCIMENTOS, SOMARDESCONTOS) "
                            "values (1, '0', '0', 1, 1, 2, 1.5, '1', '1')"));
    Executar(QStringLiteral("insert into MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC, CODIGOESTAD) values ('SC', 137, 'São José', 8257)"));
    for (int s = 1; s <= 3; ++s)
        Executar(QStringLiteral("insert into SERVICOESCRIT (CODIGOSERVICOESCRIT, DESCRSERVICOESCRIT, UNIDSERVICOESCRIT, "
                                "VALORSERVICOESCRIT, TIPOSERVICO, ISS, PIS, COFINS, CSLL, HONORARIOSALARIO, FORMAQTDADE, "
                                "INTEGRACAOFISCAL) values (?, ?, 'UN', 0, 1, '1', '0', '0', '0', '0', 1, 'O')"),
                 {s, QStringLiteral("Serviço %1").arg(s)});
    // Company 1 is the office's and company 5 the one the CLIENTE rows name; both get the same
    // settings.
    for (int empresa : {1, 5}) {
        Executar(QStringLiteral("insert into GRUPOPRODUTO (CODIGOEMPRESA, CODIGOGRUPOPRODUTO, TIPOGRUPOPRODUTO) values (?, 1, 2)"),
                 {empresa});
        Executar(QStringLiteral("insert into OPCAOAPURACAOEMPRESA (CODIGOEMPRESA, DATAOPCAO, TIPOAPURACAO) values (?, '2024-01-01', 2)"),
                 {empresa});
    }
    Executar(QStringLiteral("insert into CFGEMPRESAFIS (CODIGOEMPRESA, CODIGOESTAB) values (5, 2)"));
    for (const auto& [empresa, estab] : {std::pair{1, 1}, std::pair{5, 2}})
        for (int cfop : {5933, 5934})
            Executar(QStringLiteral("insert into CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, CODIGOTABCTBFISVLRCONTABIL) "
                                    "values (?, ?, ?, 1)"),
                     {empresa, estab, cfop});
    // At least one client, because the invoice loop takes `n % clientes`: 3 invoices would give 3
    // / 4 = 0 and a division by zero. 2,000 invoices give 500 clients.
    const int clientes = std::max(1, notas / 4);
    for (int c = 1; c <= clientes; ++c) {
        // The clients' persons start at 1001, clear of person 1, the office's.
        Executar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA) values (?, ?)"), {1000 + c, QStringLiteral("Cliente %1").arg(c)});
        Executar(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE, SIGLAESTADO, CODIGOMUNIC, CODIGOEMPRESA, "
                                "CODIGOESTAB, CODIGOPESSOA, INSCRESTAD) values (?, ?, 'SC', 137, 5, 2, ?, '255.123.456')"),
                 {c, QStringLiteral("Cliente %1 Ltda").arg(c), 1000 + c});
    }
    QSqlQuery nota(con.Database());
    // IRRF is 1.5% of 1100.00, 16.50, which leaves 1083.50 net; ISS is 2% of 1000.00, 20.00, and
    // is not taken off the net value. The question marks are the number, the client and the entry
    // time.
    nota.prepare(QStringLiteral(
        "insert into SERVICONOTA (CODIGOESCRIT, SERIENS, NUMERONS, CODIGOCLIENTE, DATAEMISSAONS, DATABASENS, VISTAPRAZO, VALORBRUTO, "
        "VALORSERVICO, VALORBONIF, VALORLIQUIDO, CANCELADANS, IMPRESSANS, BASEIRRF, BASECSLL, BASEPIS, BASECOFINS, BASEISS, "
        "BASEINSS, BASEISSRETIDO, VALORIRRF, VALORCSLL, VALORPIS, VALORCOFINS, VALORISS, VALORINSS, VALORISSRETIDO, "
        "CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO, ALIQIRRF, ALIQCSLL, ALIQPIS, ALIQCOFINS, ALIQISS, ALIQINSS) "
        "values (1, 'A', ?, ?, '2024-03-10', '2024-03-01', 1, '1100.00', '1100.00', '0', '1083.50', '0', '0', '1100.00', 0, 0, "
        "0, '1000.00', 0, 0, '16.50', 0, 0, 0, '20.00', 0, 0, 1, ?, 1, '1.5', 0, 0, 0, 2, 0)"));
    QSqlQuery item(con.Database());
    item.prepare(QStringLiteral(
        "insert into SERVICONOTAITEM (CODIGOESCRIT, SERIENS, NUMERONS, SEQSERVNOTAITEM, CODIGOSERVICOESCRIT, QTDADESERVNOTAITEM, "
        "VALORUNITSERVNOTAITEM, VALORTOTALSERVNOTAITEM) values (1, 'A', ?, ?, ?, 1, ?, ?)"));
    const QDateTime lancamento(QDate(2024, 3, 10), QTime(8, 0));
    for (int n = 1; n <= notas; ++n) {
        nota.bindValue(0, n);
        // Stays within clients 1 to `clientes`: with 8 invoices and 2 clients, odd numbers go to
        // client 2 and even ones to client 1. The receivables repeat the formula and must name the
        // same client.
        nota.bindValue(1, 1 + n % clientes);
        nota.bindValue(2, lancamento);
        if (!nota.exec()) throw std::runtime_error("insert of an invoice failed");
        // They sum to the invoice's 1100.00; with quantity 1, unit value and total are the same.
        const char* valores[] = {"600.00", "400.00", "100.00"};
        for (int s = 1; s <= 3; ++s) {
            item.bindValue(0, n);
            item.bindValue(1, s);
            item.bindValue(2, s);
            item.bindValue(3, QString::fromLatin1(valores[s - 1]));
            item.bindValue(4, QString::fromLatin1(valores[s - 1]));
            if (!item.exec()) throw std::runtime_error("insert of an item failed");
        }
        // Two instalments, the later one first.
        for (int parcela = 2; comParcelas && parcela >= 1; --parcela)
            Executar(QStringLiteral("insert into CONTARECEBER (CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, SERIENS, NUMERONS, "
                                    "DATAEMISSAOCR, DATAVCTOCR, VALORCR, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) "
                                    "values (1, ?, ?, 'A', ?, '2024-03-10', ?, '541.75', 1, ?, 1)"),
                     {QStringLiteral("%1/%2").arg(n).arg(parcela), 1 + n % clientes, n,
                      QDate(2024, 3 + parcela, 10), lancamento});
    }
    con.Commit();
    // Run once the rows are in, so that SQLite plans its queries by the tables' real contents.
    Executar(QStringLiteral("analyze"));
}

} // namespace nbench
