#pragma once
// Support of the accounting tests: the rows an office needs for its billing
// to be accounted (financial configuration, chart of the company, accounting
// tables and their links, the person of a client) and the rows of the
// transactions module's chart.
#include "nTestes.h"
#include <QDate>
#include <QVariantMap>

namespace apoio_contabil {

// The transactions module's configuration of an office (every required
// history and account 1); `extra` overrides (CONTABILIZA, UTILCENTROCUSTO).
inline void InserirCfgFinanceiro(int escrit, const QVariantMap& extra = {})
{
    QVariantMap cfg{{"CODIGOESCRIT", escrit}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"UTILCENTROCUSTO", "0"}};
    for (const char* c : {"CONTAMULTACRED", "CODIGOHISTMULTACRED", "CONTAJUROSCRED", "CODIGOHISTJUROCRED",
                          "CONTADESCONTOCRED", "CODIGOHISTDESCONTOCRED", "CONTATARIFACRED", "CODIGOHISTTARIFACRED",
                          "CODIGOHISTCRED", "CODIGOHISTCONTCRED", "CONTAMULTADEB", "CODIGOHISTMULTADEB", "CONTAJUROSDEB",
                          "CODIGOHISTJURODEB", "CONTADESCONTODEB", "CODIGOHISTDESCONTODEB", "CONTATARIFADEB",
                          "CODIGOHISTTARIFADEB", "CODIGOHISTDEB", "CODIGOHISTCONTDEB"})
        cfg.insert(QString::fromLatin1(c), 1);
    for (auto it = extra.begin(); it != extra.end(); ++it) cfg.insert(it.key(), it.value());
    InserirLinha(QStringLiteral("DOVRACFGFINANCEIRO"), cfg);
}

// The chart of the accounting module of a company, with its group of person
// accounts 112.
inline void InserirPlanoEmpresa(int empresa)
{
    InserirLinha(QStringLiteral("CFGPLANOESPEC"), {{"CODIGOEMPRESA", empresa}, {"CODIGOGRUPESSOA", 112}});
    InserirLinha(QStringLiteral("PLANOESPEC"), {{"CODIGOEMPRESA", empresa}, {"CONTACTB", 112}, {"TIPOCONTA", 1},
                                                {"CLASSIFCONTA", "1.1.2"}, {"DESCRCONTA", "Clientes"}});
}

// The financial person of a client (its name and federal registration) and
// the person behind it (none when `pessoa` is 0).
inline void InserirPessoaCliente(int cliente, int pessoa, const QString& nome)
{
    InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", cliente}, {"CODIGOPESSOA", pessoa}, {"NOME", nome},
                                                      {"INSCFEDERAL", "11.222.333/0001-81"}});
    if (pessoa != 0) InserirLinha(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", pessoa}, {"NOMEPESSOA", nome}});
}

// An accounting table of the office: account, history 20 + code and the
// complement template.
inline void InserirTabelaCtb(int escrit, int codigo, qint64 conta, const QString& modelo)
{
    InserirLinha(QStringLiteral("TABELACTBFIN"), {{"CODIGOESCRIT", escrit}, {"CODIGOTABCTBFIN", codigo}, {"DESCRTABCTBFIN", "Tabela"},
                                                  {"CODIGOHISTCTB", 20 + codigo}, {"COMPLHISTCTB", modelo}, {"CONTACTB", conta}});
}

// A service of the office accounted through `tabela`, paid at once or not.
inline void VincularServicoCtb(int escrit, int servico, int tabela)
{
    InserirLinha(QStringLiteral("SERVICOESCRITCTB"), {{"CODIGOESCRIT", escrit}, {"CODIGOSERVICOESCRIT", servico},
                                                      {"CODIGOTABCTBFINVISTA", tabela}, {"CODIGOTABCTBFINPRAZO", tabela}});
}

// An analytic account of the transactions module's chart.
inline void InserirContaPlano(int codigo, const QString& descricao)
{
    InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", codigo}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(codigo)},
                                                {"DESCRCONTA", descricao}, {"NATURSALDO", 1}});
}

// A cash account with its cash plan (none when `plano` is 0).
inline void InserirCaixaConta(int codigo, int plano)
{
    QVariantMap v{{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Caixa"}, {"TAXAMULTACONTA", "0"},
                  {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}};
    if (plano != 0) v.insert(QStringLiteral("CODIGOCAIXAPLANO"), plano);
    InserirLinha(QStringLiteral("CAIXACONTA"), v);
}

// Office 1 (company 3, establishment 4) that accounts its billing: client
// 12 (person 500, "Cliente Um Ltda"), service 1 ("Honorários") accounted
// through table 1 (revenue account 31101, "Receita [NUMNOT].").
inline void EscritorioQueContabiliza()
{
    InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 3},
                                                {"CODIGOESTAB", 4}});
    InserirLinha(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"CONTABILIZA", "1"},
                                                   {"CODIGOHISTCTBCLIENTE", 10}, {"COMPLHISTCTBCLIENTE", "NF [NUMNOT]."},
                                                   {"CODIGOHISTCTBCLIENTERECEB", 11}, {"COMPLHISTCTBCLIENTERECEB", "Rec [NUMNOT]."}});
    InserirCfgFinanceiro(1);
    InserirPlanoEmpresa(3);
    InserirPessoaCliente(12, 500, QStringLiteral("Cliente Um Ltda"));
    InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Um Ltda"}});
    InserirLinha(QStringLiteral("SERVICOESCRIT"), {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "Honorários"},
                                                   {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "0"}, {"COFINS", "0"},
                                                   {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    InserirTabelaCtb(1, 1, 31101, QStringLiteral("Receita [NUMNOT]."));
    VincularServicoCtb(1, 1, 1);
}

} // namespace apoio_contabil
