#pragma once
// Registration of the office configuration (CFGESCRITORIO), one row per
// office: invoice and NFS-e defaults, the office's withholding rates with
// their collection codes and minimum amounts, tax-transparency settings,
// accounting integration and the receipt integration into the cash.
#include "registration/nDMClientDataSet.h"
#include "impostos/nControleImposto.h"
#include "nfse/nConfiguradorCamposNFSe.h"
#include <QString>
#include <memory>

// Messages of the office configuration.
inline const QString TarvoSCfgEscritorioEmpresaFilial = QStringLiteral(
    "O escritório não possui empresa e/ou estabelecimento informado. Informe-os no cadastro do escritório para "
    "utilizar a integração contábil.");
inline const QString TarvoSCaixaPlanoJuroSintetico =
    QStringLiteral("O plano de despesa/receita de juros dos recebimentos não pode ser sintético. Informe um plano analítico.");
inline const QString TarvoSCaixaPlanoMultaSintetico =
    QStringLiteral("O plano de despesa/receita de multas dos recebimentos não pode ser sintético. Informe um plano analítico.");
inline const QString TarvoSCaixaPlanoDctoSintetico =
    QStringLiteral("O plano de despesa/receita de descontos dos recebimentos não pode ser sintético. Informe um plano analítico.");
inline const QString TarvoSCaixaPlanoTarifa =
    QStringLiteral("O plano de despesa/receita da tarifa dos recebimentos não pode ser sintético. Informe um plano analítico.");
inline const QString TarvoSServicoTrocoRecebimento =
    QStringLiteral("O serviço de troco do recebimento deve ser do tipo \"troco\"");
inline const QString TarvoSImpostoGrupoIncorreto =
    QStringLiteral("Imposto (código de recolhimento e variação) incorreto para %s!");
inline const QString TarvoSLeiTransparenciaComParametros = QStringLiteral(
    "A lei da transparência informada possui parâmetros, sendo inválida quando \"Configurado Pelo Usuário\", verifique!");
inline const QString TarvoSEscritorioNaoIntegraCaixa = QStringLiteral("Escritório configurado para não integrar com o Caixa.");
// Not-null refusal of the accounting fields: %s the quoted field name.
inline const QString TarvoSCampoNaoPodeSerNulo = QStringLiteral("O campo %s não pode ser nulo!");

class TTarvoDMCfgEscritorio : public TnDMClientDataSet {
public:
    ~TTarvoDMCfgEscritorio() override;

    // The seven tax-code checkers: ISS, IRRF, INSS, CSLL, PIS, COFINS and the
    // joint PIS/COFINS/CSLL code.
    TnControleImposto FControleImpostoISS, FControleImpostoIRRF, FControleImpostoINSS, FControleImpostoCSLL,
        FControleImpostoPIS, FControleImpostoCOFINS, FControleImpostoPISCOFINSCSLL;

    void DataModuleCreate() override;
    void AntesConfigurar(TnFormRegistro* form) override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    // Fields the accounting switch makes required (ConfigurarCampo applies it).
    void ConfigurarAutoRequerido(TnField* sender);

    void nClientDataSetAfterOpen(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;
    // The form's list moved: the configuration row is never deleted from it.
    void nSQLDataSetAfterScroll();

    // Change events of the fields' definitions.
    void nClientDataSetCONTABILIZADefIntChange();
    void nClientDataSetINTEGRARRCTOCAIXAChange();
    void nClientDataSetCODIGOESCRITChange();

    // Button of the CODIGOLEITRANSP editor: the transparency text search.
    void nClientDataSetCODIGOLEITRANSPDefIntButtonClick();

    // History text of a history code field (the handler of the complement's
    // history editor): empty when the code is empty.
    QString TextoHistorico(const QString& campoCodigo) const;

    // Name of the form's control that shows the history text beside a
    // complement field.
    static QString NomeControleHistorico(const QString& complemento);

    // True when the rate's editor (the field headless) holds a number that is
    // not zero.
    bool VerificaValorAliquota(const QString& campoAliquota) const;

    // NFS-e field configurations run so far (after the form is built, after a
    // scroll and when the office changes) with a form attached.
    int ConfiguracoesNFSe() const { return m_configuracoesNFSe; }

protected:
    // The office's NFS-e system code (the NFS-e utilities'); 0 when unknown.
    virtual int PegarSistemaNFSeEscritorio(int escrit);
    // The official (RAIS) code of the municipality of the office's
    // establishment; 0 when unknown.
    virtual int PegarCodigoRaisMunicEscrit(int escrit);
    // Fills the choice lists of the NFS-e fields for the office's system.
    virtual void ConfigurarCamposNFSe();

private:
    std::unique_ptr<TnConfiguradorCamposNFSe> m_confNFSe;
    // Binds each checker to its code and variation fields.
    void VincularControles();
    bool Contabiliza() const;
    bool Editando() const;
    int U() const;
    void EstadoImposto(const QString& imposto);
    void AplicarTransparencia();
    void AplicarSimplesNacional();
    void Limpar(const QString& campo);
    void ConfigurarNFSe();
    void MostrarHistorico(const QString& complemento, const QString& codigo);
    QString CaminhoMenu() const;
    QVariant m_escritAnterior;
    int m_configuracoesNFSe = 0;
    bool m_limpando = false;
};
