#pragma once
// Registration of the service contracts (SERVICOCONTRATO): a client's billing
// settings in one office, the place where its services are rendered and the
// date it left the office. The form gathers the contract's exceptions,
// documents and cost-centre split as detail grids.
#include "registration/nDMClientDataSet.h"
#include <QString>
#include <QStringList>

inline const QString TarvoSServicoContratoDiaVcto = QStringLiteral(
    "Número de dias para vencimento inválido! Informe de 0 a 31, 98 ou 99 (0 não é aceito para vencimento fixo ou variável).");
inline const QString TarvoSServicosFixosSemBaixa = QStringLiteral(
    "Não foi possível dar baixa no(s) seguinte(s) Serviço(s) Fixo(s):\n"
    "(data da baixa do cliente é menor que a data de início do contrato)\n\n");

class TTarvoDMServicoContrato : public TnDMClientDataSet {
public:
    // The detail grids of the form, in their order (class names).
    static QStringList ClassesDetalhe();
    // The municipality whose offices type the municipal service code of
    // their contracts (state SC, the suite's code 88).
    static constexpr int MunicipioCFPS = 88;

    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void SairCampo(TnField& campo) override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
    void TabelasAlteradas(const TnTabelasAlteradas& tabelas) override;

    // Leaving the client field of a new contract on its form: the client's
    // financial data fills the contract's defaults.
    void nClientDataSetCODIGOCLIENTEDefIntExit();
    // The municipal service code is typed only for offices of that
    // municipality, on a form.
    void SetarObrigCampoCFPS();
    bool EscritEhFlorianopolisSC() const;
    // The fixed services the last save could not end (one a line); emptied
    // once shown to the user.
    const QString& NaoDeuBaixaNosServicosFixos() const { return m_naoDeuBaixa; }

private:
    void AtualizarLocalPrestacaoCliente();
    QString m_naoDeuBaixa;
};
