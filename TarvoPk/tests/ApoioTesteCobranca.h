#pragma once
// Rows of the registry, contracts, fixed and variable services for the tests
// of the billing processes (preview, grids, adjustments, fetch, copies).
#include "nTestes.h"
#include "data/nConexao.h"
#include <QDate>
#include <QDateTime>
#include <QVariantMap>

namespace apoio_cobranca {

inline void ServicoRegistro(int codigo, const char* valor, const QString& descricao = QString(), int tipo = 1,
                            const QVariant& anterior = QVariant())
{
    InserirLinha(QStringLiteral("SERVICOESCRIT"),
                 {{"CODIGOSERVICOESCRIT", codigo},
                  {"DESCRSERVICOESCRIT", descricao.isEmpty() ? QStringLiteral("Serviço %1").arg(codigo) : descricao},
                  {"VALORSERVICOESCRIT", QString::fromLatin1(valor)}, {"TIPOSERVICO", tipo}, {"PIS", "1"}, {"COFINS", "1"},
                  {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}, {"VALORANTSERVICOESCRIT", anterior}});
}

inline void Cliente(int codigo, const QString& nome, const QVariant& empresa = QVariant(), const QVariant& estab = QVariant(),
                    const QVariant& baixa = QVariant())
{
    InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", nome}, {"CODIGOEMPRESA", empresa},
                                             {"CODIGOESTAB", estab}, {"DATABAIXACLIENTE", baixa}});
}

inline void Contrato(int escrit, int cliente, const QVariant& baixa = QVariant(), int conta = 1, const QVariant& dia = 10)
{
    InserirLinha(QStringLiteral("SERVICOCONTRATO"),
                 {{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                  {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", conta}, {"DIAVCTO", dia},
                  {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}, {"DATABAIXACLIENTE", baixa}});
}

inline void Diferenciado(int cliente, int servico, const char* valor, const QVariant& anterior = "0")
{
    InserirLinha(QStringLiteral("SERVICODIFERENCIADO"), {{"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico},
                                                         {"VALORSERVICODIFEREN", QString::fromLatin1(valor)},
                                                         {"VALORANTERIORDIFEREN", anterior}});
}

inline void Fixo(int escrit, int cliente, int servico, const char* valor, const QDate& inicio, const QVariant& fim = QVariant(),
                 const QVariant& moeda = QVariant(), const QVariantMap& extra = {})
{
    QVariantMap v{{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico},
                  {"COMPETINICIALVALID", inicio}, {"COMPETFINALVALID", fim}, {"CODIGOMOEDA", moeda},
                  {"VALORSERVICOFIXO", QString::fromLatin1(valor)}, {"TEMPOREAJUSTE", 12}, {"ORIGEMDADO", 2}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    InserirLinha(QStringLiteral("SERVICOFIXO"), v);
}

inline void Variavel(int escrit, int cliente, int servico, const QDate& data, int seq, const char* qtd, const char* unit,
                     const QVariantMap& extra = {})
{
    const QString total = QString::number(QString::fromLatin1(qtd).toDouble() * QString::fromLatin1(unit).toDouble(), 'f', 2);
    QVariantMap v{{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico},
                  {"DATASERVVAR", data}, {"SEQSERVVAR", seq}, {"QTDADESERVVAR", QString::fromLatin1(qtd)},
                  {"VALORUNITSERVVAR", QString::fromLatin1(unit)}, {"VALORTOTALSERVVAR", total}, {"SITANTECIPACAO", 1},
                  {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}, {"ORIGEMDADO", 2}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    InserirLinha(QStringLiteral("SERVICOVARIAVEL"), v);
}

} // namespace apoio_cobranca
