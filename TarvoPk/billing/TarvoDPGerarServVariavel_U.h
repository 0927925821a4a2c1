#pragma once
// Variable services copied between offices: the variable services of a period
// of one office (the origin) are copied to another (the destination), each
// client's amounts scaled by the ratio of the client's fixed fees in the two
// offices; copied rows carry the origin key "SV" and can be deleted again
// while not invoiced. A copy of a key copied before and not invoiced writes
// over it, and the run says how many it replaced. A run is one transaction:
// a failure leaves nothing of it and is reported as a message.
#include "registration/nDMPowerParam.h"
#include "core/Decimal.h"
#include "data/nSQLDataSet.h"
#include <QDate>

class TTarvoDPGerarServVariavel : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }

    // The ratio of a client's fixed fees: destination / origin, each rounded
    // to cents; 1 when it lies above 0.999 and below 1; 0 when either office
    // has no fixed fee for the client.
    static Decimal Razao(const Decimal& origem, const Decimal& destino);

    static QString MsgConcluido() { return QStringLiteral("Processo concluído! "); }
    static QString MsgCancelado() { return QStringLiteral("  Processo cancelado! "); }
    static QString MsgProblemasGeracao() { return QStringLiteral("Problemas na geração dos serviços variáveis!"); }
    static QString MsgNaoDeletou() { return QStringLiteral("Não foi possivel deletar os serviços variáveis! "); }
    static QString MsgNaoExcluidos() { return QStringLiteral("Os seguintes serviços variáveis não foram excluidos: "); }
    // %1: the copies of an earlier run that a generation wrote over.
    static QString MsgSubstituidos() { return QStringLiteral("%1 serviço(s) variável(is) copiado(s) antes substituído(s)."); }
    // Formatted with the client's code.
    static QString MsgTotalOrigemZero()
    {
        return QStringLiteral("Cliente %1: total dos serviços fixos do escritório origem é zero; serviços variáveis não gerados.");
    }

private:
    void gerar();
    void excluir();
    TnCondicao filtroServicos(const QString& coluna) const;
    TnCondicao filtroClientes(const QString& coluna) const;

    int FOperacao = 0, FOrigem = 0, FDestino = 0;
    QDate FDataInicial, FDataFinal;
    bool FIncluirFaturados = false;
    bool FSoClientesAtivos = true;
    int FSubstituidos = 0;
};
