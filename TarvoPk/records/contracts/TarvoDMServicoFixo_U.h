#pragma once
// Registration of the fixed services (SERVICOFIXO): a client's recurring fee
// for an office service, valid from a start date to an optional end date,
// billed in the chosen months and adjusted every so many months.
#include "registration/nDMClientDataSet.h"
#include <QDate>
#include <QString>

inline const QString TarvoSServicoFixoInvalido =
    QStringLiteral("Serviço fixo inválido! A data de término do contrato não pode ser anterior à data de início.");
inline const QString TarvoSServicoFixoDataInicial =
    QStringLiteral("Data Inicial Inválida! Já possui registro com essa data no período.");
inline const QString TarvoSClienteBaixado =
    QStringLiteral("O cliente está baixado neste escritório. Deseja continuar?");

class TTarvoDMServicoFixo : public TnDMClientDataSet {
public:
    // Every month, as a new fixed service without months chosen gets them.
    static QString TodosOsMeses() { return QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;12"); }
    // The earliest start a new fixed service of the office, client and
    // service may take: the day after the latest end of their rows; null when
    // they have none. A row without an end date leaves no start free: the
    // answer is then an invalid date.
    static std::optional<QDate> InicioLivre(int escrit, int cliente, int servico);

    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void SairCampo(TnField& campo) override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;

    // Leaving the service: its description complement, when it has one.
    void nClientDataSetCODIGOSERVICOESCRITDefIntExit();
    // Leaving the start date of a new service: the last adjustment starts there.
    void nClientDataSetCOMPETINICIALVALIDDefIntExit();
    void nClientDataSetCODIGOMOEDADefIntExit();
    // Appends a placeholder chosen from the list ("Dicionários") to the
    // complement.
    void nClientDataSetCOMPLDESCRDefIntButtonClick();
    static QStringList Placeholders();

private:
    void MostrarCadastro();
    // Refuses a new row whose start overlaps the period of the same service.
    static void VerificarInicio(int escrit, int cliente, int servico, const QDate& inicio);
    int m_painelCadastro = -1;
};
