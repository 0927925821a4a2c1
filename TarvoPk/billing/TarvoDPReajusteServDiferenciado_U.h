#pragma once
#include <QMap>
#include <QPair>
#include <optional>
// Price adjustment by a percentage of the service registry or of the
// clients' differentiated prices, optionally with the unit prices of the
// variable services not yet invoiced, and its cancellation. Every price
// changed keeps the one before in the column beside it (one level of
// history), which the cancellation puts back; a price that is its former one
// already is left out of a cancellation (nothing to put back, no line). A run is one transaction; a
// price whose update fails is listed " Não alterado." and the run goes on.
#include "registration/nDMPowerParam.h"
#include "core/Decimal.h"
#include <QDate>
#include <QStringList>

// What both processes share: the panel rules, the selection of the prices
// and the lines of the result.
class TnReajusteServicosBase : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    // The process opens and ends its own transaction, after the question.
    bool UsaTransacao() const override { return false; }

protected:
    struct TnLinhaPreco {
        int Cliente = 0, Servico = 0;
        QString Descricao;
        Decimal Atual;
        QVariant Anterior;
    };
    virtual void npqPowerParamParamChange(TnParamItem& p);
    // The registry services or the differentiated prices under the filters.
    QList<TnLinhaPreco> servicosRegistro();
    QList<TnLinhaPreco> precosDiferenciados();
    // Locks the prices the run may change (inside its transaction).
    void bloquearPrecos(bool registro);
    // The prefix of a line: client and service, each when more than one is
    // selected.
    QString prefixo(const TnLinhaPreco& l, bool comCliente) const;
    // Runs one statement inside a savepoint: false (the savepoint undone)
    // when it fails.
    static bool executarNoSavepoint(const QString& sql, const QVariantList& valores);
    // "Concluído!" with the lines under it.
    void relatar(const QStringList& linhas);
    QString filtroServicos() const;   // the service selection, "0" read as none
    QString filtroClientes() const;
    bool semClientesBaixados() const; // pConsideraClieBaixa set and "0"
    QDate dataInicial() const;
};

class TTarvoDPReajusteServDiferenciado : public TnReajusteServicosBase {
public:
    // Reads the prices the run will adjust, as the panel stands when the
    // user asks for the run (once per run: a check of the panel before
    // the run keeps what it read).
    void ValidarDado() override;
    // Adjusts the prices read by ValidarDado; a price that another run
    // changed since (another desktop's adjustment, saved while this one
    // waited) refuses the whole run, saying which: two desktops at once
    // never adjust a price twice.
    void Executar() override;
    // The new price of `v`: v + v × p / 100, rounded as the panel says.
    Decimal NovoPreco(const Decimal& v) const;
    // The unit prices of the variable services of the pairs that have a
    // differentiated price (true) or that have none (false).
    void ReajustarServicosVariaveis(bool ADeveSerServicoDiferenciado);

    static QString MsgConfirmaServicos() { return QStringLiteral("Deseja realmente efetuar o reajuste dos serviços?"); }
    static QString MsgConfirmaDiferenciados()
    {
        return QStringLiteral("Deseja realmente efetuar o reajuste dos serviços diferenciados?");
    }

    static QString MsgPrecosAlterados()
    {
        // %1 the prices that changed, one per line
        return QStringLiteral("Os preços foram alterados por outra execução depois de lidos por esta:\n%1\nNenhum preço foi "
                              "reajustado por esta execução. Execute novamente para reajustar os preços atuais.");
    }

private:
    Decimal percentual() const;
    QList<TnLinhaPreco> precosAtuais(bool registro);
    // The prices read for the run (client, service: price); empty between
    // runs.
    std::optional<QMap<QPair<int, int>, Decimal>> m_lidos;
};

class TTarvoDPCancelaReajServDif : public TnReajusteServicosBase {
public:
    void Executar() override;
    // Restores the unit prices of the variable services (of pairs with a
    // differentiated price when true, without one when false) and clears
    // their previous price.
    void CancelarReajusteServicosVariaveis(bool ADeveSerServicoDiferenciado);

    static QString MsgConfirmaServicos() { return QStringLiteral("Deseja realmente cancelar o reajuste dos serviços?"); }
    static QString MsgConfirmaDiferenciados()
    {
        return QStringLiteral("Deseja realmente cancelar o reajuste dos serviços diferenciados?");
    }
};
