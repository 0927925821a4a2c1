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
