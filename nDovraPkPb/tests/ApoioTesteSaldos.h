#pragma once
// Chart, configuration and cash entries for the tests of balances, zeroing,
// opening balances and the cash flow.
#include "nTestes.h"
#include "transacoes/SaldoConta.h"
#include "data/nConexao.h"
#include <QSqlQuery>

struct ApoioSaldos {
    // The chart's mask configuration: group natures (group n at index n-1)
    // and types (3 = statement for groups 3 and up).
    static void ConfigurarGrupos(const QList<int>& naturezas = {1, -1, -1, 1, 1, 1, 1, 1, 1})
    {
        QVariantMap linha{{"CODIGOCFGCONTA", "1"}};
        for (int g = 1; g <= 9; ++g) {
            linha.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.9.99");
            linha.insert(QStringLiteral("NATURGRUPO%1").arg(g), naturezas.value(g - 1, 1));
            linha.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g <= 2 ? g : 3);
        }
        InserirLinha("DOVRACFGCONTA", linha);
    }
    static void Conta(int codigo, const char* classif, const QString& descr, int tipo = 2, int modalidade = 0,
                      int moeda = 0, int escritorio = 0)
    {
        InserirLinha("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", classif},
                                             {"DESCRCONTA", descr}, {"NATURSALDO", 1}, {"MODALIDADECONTA", modalidade},
                                             {"CODIGOMOEDA", moeda ? QVariant(moeda) : QVariant()},
                                             {"CODIGOESCRITORIO", escritorio ? QVariant(escritorio) : QVariant()}});
    }
    static void Escritorio(int codigo)
    {
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", codigo}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(codigo)}});
    }
    // A cash entry written as a writer would: the entry, then its day's balance.
    static void Caixa(int escrit, int codigo, int conta, const QDate& data, int mov, const char* valor, int origem = 0)
    {
        InserirLinha("DOVRACAIXA", {{"CODIGOESCRIT", escrit}, {"CODIGOCAIXA", codigo}, {"DATACAIXA", data},
                                             {"TIPOMOVCAIXA", mov}, {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", origem},
                                             {"CODIGOHISTCTB", 0}, {"VALORCAIXA", valor}, {"CODIGOUSUARIO", 1},
                                             {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}});
        AtualizarSaldoConta(escrit, conta, data);
    }
    // Office 1's chart of a zeroing: the counterpart 2.1.01, the profit and
    // loss accounts 2.3.01 and 2.3.02, and result group 3 with revenue
    // 3.1.01 of 100,00 and expense 3.2.01 of 60,00 in June (the office's
    // last cash code is 5).
    static void ResultadoDeJunho()
    {
        ConfigurarGrupos({1, -1, -1, 1, 1, 1, 1, 1, 1});
        Escritorio(1);
        Conta(2, "2", "Passivo", 1);
        Conta(211, "2.1.01", "Apuração");
        Conta(231, "2.3.01", "Lucros");
        Conta(232, "2.3.02", "Prejuízos");
        Conta(3, "3", "Resultado", 1);
        Conta(31, "3.1", "Receitas", 1);
        Conta(311, "3.1.01", "Receitas");
        Conta(32, "3.2", "Despesas", 1);
        Conta(321, "3.2.01", "Despesas");
        Caixa(1, 5, 211, QDate(2024, 6, 1), 1, "1.00");
        Caixa(1, 1, 311, QDate(2024, 6, 10), -1, "100.00");
        Caixa(1, 2, 321, QDate(2024, 6, 12), 1, "60.00");
    }
    // The zeroing configuration: group 3 zeroed against `contrapartida`
    // (histories 5 and 6 with their complements), the automatic posting
    // (`geraAuto`) to profit 231 or loss 232 (histories 7 and 8).
    static void ConfigurarZeramento(const char* geraAuto, int contrapartida = 211)
    {
        InserirLinha("DOVRACFGZERAMENTO",
                     {{"CODIGOZERAMENTO", 1}, {"CODIGOCONTACONPART", contrapartida}, {"CODIGOHISTCONPART", 5},
                      {"COMPLHISTCONPART", "Apur. [NOMCON]"}, {"CODIGOHISTCONREST", 6},
                      {"COMPLHISTCONREST", "Zer. [nomcon] ([CLACON])"}, {"ZERAGRUPO3", "1"}, {"GERALCTOAUTO", geraAuto},
                      {"CODIGOCONTALUCRO", 231}, {"CODIGOHISTCONLUCRO", 7}, {"CODIGOCONTAPREJU", 232},
                      {"CODIGOHISTCONPREJU", 8}});
    }
    static void CfgFinanceiro(int escrit, const QDate& inicio)
    {
        InserirLinha(
            "DOVRACFGFINANCEIRO",
            {{"CODIGOESCRIT", escrit}, {"DATAINICIOUTILDOVRA", inicio}, {"CONTABILIZA", "0"}, {"UTILCENTROCUSTO", "0"},
             {"CONTAMULTADEB", 0}, {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 0}, {"CODIGOHISTJURODEB", 1},
             {"CONTADESCONTODEB", 0}, {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 0}, {"CODIGOHISTTARIFADEB", 1},
             {"CODIGOHISTDEB", 1}, {"CODIGOHISTCONTDEB", 1}});
    }
};
