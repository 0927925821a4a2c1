#pragma once
// Invoice print data: gathers for the invoice printout the office's
// establishment, the invoices of a range, of an issue date or not yet printed
// (with client, contract, cash account, NFS-e complement and first
// receivable), their items, the taxes due by the clients' companies, the
// client's previous balance (in total and per invoice) and the amount already
// received on one invoice. Writes nothing. A report creates it by name, fills
// its parameters, runs it and reads its datasets; its queries are kept and
// refreshed across runs of one instance.
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include <QDate>
#include <memory>

class TnrwReport;

// Fields the process adds to its datasets: the tax value of cdsImposto, the
// balance of cdsSaldoAnterior, the rows of cdsSaldoAnteriorPorNota and the
// sum of cdsRecParcial.
namespace campos::TarvoDPDadosImpNotaFiscal {
inline const QString ValorImposto = QStringLiteral("ValorImposto");
inline const QString SaldoAnterior = QStringLiteral("SaldoAnterior");
inline const QString SerieNS = QStringLiteral("SerieNS");
inline const QString NumeroNS = QStringLiteral("NumeroNS");
inline const QString DataEmissao = QStringLiteral("DataEmissao");
inline const QString Valor = QStringLiteral("Valor");
inline const QString CodigoCaixaConta = QStringLiteral("CodigoCaixaConta");
inline const QString valor = QStringLiteral("valor");
} // namespace campos::TarvoDPDadosImpNotaFiscal

class TTarvoDPDadosImpNotaFiscal : public TnDMPowerParam {
public:
    TTarvoDPDadosImpNotaFiscal();
    ~TTarvoDPDadosImpNotaFiscal() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    // It writes nothing: no transaction of its own.
    bool UsaTransacao() const override { return false; }
    void Executar() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // Query builders (texts with named parameters; the client condition of
    // the invoices and the company condition of the taxes carry '?' values,
    // see ValoresFiltro).
    QString GerarDadosEscritorio() const;
    QString GerarDadosServico(const QString& filtro) const;
    QString GerarDadosImposto(const QString& condicaoEmpresas) const;
    QString GerarDadosItensNota() const;

    TnClientDataSet* sdsDadosEscrit() { return m_escrit.get(); }
    TnClientDataSet* cdsServico() { return m_servico.get(); }
    TnClientDataSet* cdsItemsNota() { return m_itens.get(); }
    TnClientDataSet* cdsImposto() { return m_imposto.get(); }
    TnClientDataSet* cdsSaldoAnterior() { return m_saldo.get(); }
    TnClientDataSet* cdsSaldoAnteriorPorNota() { return m_saldoPorNota.get(); }
    TnClientDataSet* cdsRecParcial() { return m_recParcial.get(); }

    // Set when the calling report's progress says the user cancelled; the
    // remaining queries still run.
    bool FCancelar = false;

private:
    enum class TnModoSelecao { Nenhum, Faixa, Emissao, NaoImpressas };
    TnModoSelecao modo() const;
    void avancarProgressoRelatorio();
    void calcularSaldoAnterior();
    void calcularSaldoAnteriorPorNota();
    void calcularRecebimentoParcial();
    void abrirEscritorio();
    void abrirServico();
    void abrirImposto();
    void abrirItens();
    QVariantMap parametrosSelecao() const;
    QVariantMap parametrosCliente() const;

    int FCodigoEscrit = 0, FNotaInicial = 0, FNotaFinal = 0, FListarImpostos = 3, FCodigoClienteSaldoAnt = 0,
        FSepararTipoServ = 1, FOrdenacaoServ = 0, FNumeroNSParcial = 0;
    QString FSerie, FExibirCancelada, FSerieNSParcial, FCodigoClienteInclAnterior;
    QDate FDataEmissao, FDataInicial, FDataFinal, FDataSaldoAnterior, FDataIniImpressa, FDataFinImpressa;
    bool FSomenteNaoImpressas = false, FImprimiParcial = false;
    TnrwReport* m_report = nullptr;
    int m_passo = 0;
    // What the open tax query was built for (companies, mode, period).
    QString m_chaveImposto;

    std::unique_ptr<TnClientDataSet> m_escrit, m_servico, m_itens, m_imposto, m_saldo, m_saldoPorNota, m_recParcial;
};
