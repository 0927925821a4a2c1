#pragma once
// Registration of a client's financial data (PESSOAFINCLIENTE): state and
// rural-producer registrations, withholding flags, due-date rules, default
// cash account. Saving a new client offers its service contract in one or
// more offices; a change is carried into the client's existing contracts.
#include "registration/nDMClientDataSet.h"
#include <QDate>
#include <QHash>
#include <QList>

// Texts of the checks of the client's financial data. The due-day text is
// the contracts' (the same constant, the same text in every library).
inline const QString TarvoSServicoContratoDiaVcto = QStringLiteral(
    "Número de dias para vencimento inválido! Informe de 0 a 31, 98 ou 99 (0 não é aceito para vencimento fixo ou variável).");
inline const QString TarvoSCategoriaInvalida = QStringLiteral("Categoria selecionada é inválida!");
inline const QString TarvoSGerarContratoCliente = QStringLiteral("Deseja gerar o contrato do cliente?");
inline const QString TarvoSEscritorioContrato = QStringLiteral("Selecione o escritório para lançamento do contrato...");
inline const QString TarvoSSemEscritorioContrato =
    QStringLiteral("Não há escritórios válidos selecionados. O(s) contrato(s) não será(ão) gerado(s).");

class TTarvoDMPessoaFinCliente : public TnDMClientDataSet {
public:
    // The columns a client's contract takes from its financial data, and
    // that a change of the financial data carries into the contracts.
    static const QStringList& CamposContrato();

    void DataModuleDestroy() override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void SairCampo(TnField& campo) override;

    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                           TnUpdateKind kind) override;

    // Sets the edit mask of INSCRESTAD to the mask of the client's state
    // (for the whole record: sender null) when that state changed.
    void ConfigurarAutoFormato(TnField* sender);
    // Forgets the state the mask was set for.
    void LimparChaveConfig();
    // The state-registration check of the text typed into INSCRESTAD.
    void nClientDataSetINSCRESTADDefIntChange();
    void nClientDataSetPRODUTRURALChange();

    // The office of the CRM integration: in CRM mode the contract is
    // offered in that office without asking.
    void SetEscritorioCRM(int codigo) { FCodigoEscritCRM = codigo; }

    QString FChaveConfigEstado;

private:
    // Offices chosen for the contracts of a client posted as new, kept
    // until the record is written (the questions are asked when the record
    // is posted, never while the saving transaction is open).
    void OferecerContrato(int codigoCliente);
    void GerarContratos(TnDeltaRecord& delta);
    void AtualizarContratos(TnDeltaRecord& delta);
    // Offices read for an answer (codes and ranges); codes without an office
    // row and 0 are left out.
    static QList<int> EscritoriosValidos(const QString& resposta);
    QString TextoInscrEstad() const;

    TnDMClientDataSet* FDMServicoContrato = nullptr;
    QHash<int, QString> m_contratosOferecidos;   // client -> offices answered
    bool m_postandoInsercao = false;
    int FCodigoEscritCRM = 0;
};
