#pragma once
// Registration of the service invoices (SERVICONOTA): shows an invoice with
// its items, taxes, due date and withheld-tax total; the observation is the
// one value a user changes. Opens the accounting preview of the invoice and
// the view of the taxes withheld per instalment.
#include "registration/nDMClientDataSet.h"
#include "registration/nIntegracaoContabil.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "core/Decimal.h"
#include <QString>
#include <functional>

class TnDMPowerParam;

inline const QString TarvoSNotaSemParcelamento = QStringLiteral("Nota fiscal não possui parcelamento.");
inline const QString TarvoSIntegracaoCtbIndisponivel = QStringLiteral(
    "A integração contábil não está disponível: a classe %1 não está registrada (carregue a biblioteca do "
    "módulo de transações).");

class TTarvoDMServicoNota : public TnDMClientDataSet, public IDMComIntegracaoContabil {
public:
    // Class and instance suffix of the accounting-postings data module.
    static QString ClasseDMIntegracaoCtb() { return QStringLiteral("TnDovraDMDOVRALCTOCTB"); }
    static QString SufixoDMIntegracaoCtb() { return QStringLiteral("ServicoNota"); }
    // Names of the display controls this module adds to its form.
    static QString ControleValorImpostos() { return QStringLiteral("FImpostos"); }
    static QString ControleDataVencimento() { return QStringLiteral("FDataVcto"); }
    // Why the form's Inserir and Excluir are off.
    static QString MotivoSemInclusao()
    {
        return QStringLiteral("Notas fiscais são incluídas e excluídas pela geração de notas fiscais do faturamento.");
    }

    // Observer of the instalment view after its run, before it is freed
    // (tools and tests); when set it takes the place of the modal form.
    static std::function<void(TnDMPowerParam&)> OnMostrarProcessoModal;

    // ---- hooks
    void Refresh() override;
    void AntesConfigurar(TnFormRegistro* form) override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void DataModuleCreate() override;
    void DataModuleDestroy() override;

    // ---- operations
    // Withheld-tax total of the current invoice (ISS not included); also
    // shown on the form's "Valor Impostos" control when there is one.
    Decimal CalcularSomaImpostos();
    // "Valor Impostos" as shown: empty when the office is null, else the
    // total with the mask "##,###,##0.00".
    QString TextoValorImpostos() const;
    Decimal SomaImpostos() const { return m_somaImpostos; }
    // Due date of the current invoice as text ("dd/mm/yyyy"): the issue
    // date at sight, the receivable's due date on terms, empty otherwise;
    // also shown on the form's "Data Vencimento" control when there is one.
    QString BuscarDataVencimento();
    // F6: the taxes withheld per instalment.
    void VisualizarRetidosParcelas();
    // Raises "Nota fiscal não possui parcelamento." when the invoice has at
    // most one receivable.
    void ValidarParcelamento();
    // Ctrl+I: the accounting preview of the current invoice.
    void AbrirIntegracaoContabil() override;

    // The accounting-postings data module, when it was created and is alive.
    TnDataModule* DMIntegracaoCtb() const;

protected:
    TnDMContabilizacaoDovra* PrepararIntegracaoContabil();
    void AdicionarParametrosIntegracao(TnDMContabilizacaoDovra& ctb);
    void CarregarParametrosIntegracao(TnDMContabilizacaoDovra& ctb);

private:
    Decimal SomaImpostosAtual() const;
    bool TemControles() const { return Form() && Form() == m_formControles; }
    void MostrarCadastro();
    QString m_mascara = QStringLiteral("##,###,##0.00");
    Decimal m_somaImpostos;
    bool m_integracaoCriada = false;
    // The form whose "Valor Impostos" and "Data Vencimento" controls this
    // module created; controls of any other (or no) form are not touched.
    TnFormRegistro* m_formControles = nullptr;
    int m_painelCadastro = -1;
};
