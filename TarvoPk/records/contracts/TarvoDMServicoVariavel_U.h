#pragma once
// Registration of the variable services (SERVICOVARIAVEL): one service of the
// office rendered to a client on a date, billed in the client's next invoice.
// Proposes the unit value, computes the total, checks the selected period,
// blocked services and closed contracts, and refuses to change rows already
// billed or tied to the cash or to an advance payment.
#include "registration/nDMClientDataSet.h"
#include "core/Decimal.h"
#include <QDate>
#include <QString>

// Texts of the framework's checks used by the validation.
inline const QString TarvoSServicoBloqueadoCliente =
    QStringLiteral("O serviço %s está bloqueado para o cliente %s.");
inline const QString TarvoSContratoClienteBaixado =
    QStringLiteral("O contrato do cliente %s está baixado. Deseja continuar?");

inline const QString TarvoSServicoVariavelValoresZerados = QStringLiteral("Deseja salvar serviço com valores zerados?");
inline const QString TarvoSServicoVariavelIgualUltimo = QStringLiteral(
    "Lançamento igual ao último lançamento gravado! Confirmar a inclusão deste lançamento?");
inline const QString TarvoSInclusaoCancelada = QStringLiteral("Inclusão cancelada!");
inline const QString TarvoSServicoVariavelVinculoCaixaAlterar =
    QStringLiteral("Esse serviço tem vínculo com o caixa, qualquer alteração deve ser feita no caixa.");
inline const QString TarvoSServicoVariavelVinculoCaixaExcluir =
    QStringLiteral("Esse serviço tem vínculo com o caixa, qualquer exclusão deve ser feita no caixa.");
inline const QString TarvoSServicoVariavelNotaExcluir =
    QStringLiteral("Serviço já vinculado com Nota Fiscal. Não pode-se excluir o mesmo.");
inline const QString TarvoSServicoVariavelNotaAlterar =
    QStringLiteral("Serviço já vinculado com Nota Fiscal. Não pode-se alterar o mesmo.");
inline const QString TarvoSServicoVariavelAntecipacao = QStringLiteral(
    "Não é permitido Excluir/Alterar este registro!\r\nServiço gerado por antecipação de pagamento. (Conta Corrente)");

// The last variable service saved through an instance.
struct TUltimoServicoVar {
    int CodigoEscrit = 0;
    int CodigoCliente = 0;
    int CodigoServicoEscrit = 0;
    QDate DataServVar;
    Decimal QtdadeServVar;
    Decimal ValorUnitServVar;
    QString ObservServVar;
    bool operator==(const TUltimoServicoVar&) const = default;
};

class TTarvoDMServicoVariavel : public TnDMClientDataSet {
public:
    // Suffix of the instance the cash items and the advance payment use.
    static QString SufixoCaixaItem() { return QStringLiteral("_CaixaItem"); }

    // ---- hooks
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void SairCampo(TnField& campo) override;

    // ---- handlers
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(TnClientDataSet& ds) override;
    // Inside the saving transaction, for each row: refuses rows tied to an
    // advance payment or the cash (a registration with a form), and changes
    // or deletions of a row the stored copy of which is billed.
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;
    void nClientDataSetCODIGOSERVICOESCRITDefIntExit();
    void nClientDataSetDATASERVVARDefIntExit();
    void nClientDataSetQTDADESERVVARDefIntExit();
    void nClientDataSetVALORUNITSERVVARDefIntExit();

    // ---- operations
    // The invoice consultation view, created and opened on the first call.
    TnDataModule* DMSaida();
    // Unit value of a service for a client: the client's differentiated
    // price, else the service's price, else 0.
    static Decimal PrecoServico(int codigoCliente, int codigoServicoEscrit);
    // Writes the proposed unit value of the current service.
    void ProporValorUnitario();
    // Total = quantity × unit value when both are filled.
    void CalcularTotal();
    // Refuses, on DATASERVVAR, a date outside the selected period.
    void VerificarPeriodoSelecionado(const QDate& data);

    const TUltimoServicoVar& UltimoServicoVar() const { return FultServicoVar; }
    bool ChaveRelacIsNull() const { return FChaveRelacIsNull; }

private:
    bool Editando() const;
    void MostrarCadastro();
    void AtualizarChaveRelac();
    TUltimoServicoVar RegistroAtual() const;
    bool FChaveRelacIsNull = true;
    TUltimoServicoVar FultServicoVar;
    TnDataModule* FDMSaida = nullptr;
    int m_painelCadastro = -1;
};
