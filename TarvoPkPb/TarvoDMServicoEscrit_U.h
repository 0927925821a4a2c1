#pragma once
// Registration of the office services (SERVICOESCRIT), shared by all offices:
// description, unit and price, kind, the withheld taxes that take the
// service into their base, plan account, municipal, NBS, CST and CNAE codes,
// grouping into another service and the tax-transparency settings.
#include "registration/nDMClientDataSet.h"
#include <QString>
#include <functional>

inline const QString TarvoSCodigoServicoInvalido = QStringLiteral("Código do serviço inválido!");
inline const QString TarvoSServicoAgrupamentoIgual =
    QStringLiteral("O código para Serviço e Serviço Agrupamento devem ser diferentes!");
inline const QString TarvoSServicoAgrupamentoAgrupado =
    QStringLiteral("O Serviço %d não pode ser usado pois ele também está sendo agrupado em outro Serviço!");
inline const QString TarvoSContaNaoCadastrada = QStringLiteral("Conta não cadastrada.");
inline const QString TarvoSTipoCaixaPlanoCaixaConta =
    QStringLiteral("A conta do plano não pode ser sintética. Informe uma conta analítica.");
inline const QString TarvoSTipoGrupoPlanoCaixaContaRes = QStringLiteral(
    "O grupo %s é do tipo Ativo e não é permitido para a conta do plano do serviço. Informe uma conta de receita ou despesa.");
inline const QString TarvoSNBSNoveDigitos = QStringLiteral("O código da NBS precisa obrigatoriamente ter 9 dígitos!");

class TTarvoDMServicoEscrit : public TnDMClientDataSet {
public:
    // The NFS-e system code of an office (0: none). The office's NFS-e
    // settings answer it; until they are linked here every office answers 0.
    // The offices of a system whose row says CnaeDoServico type the
    // service's CNAE code.
    static std::function<int(int escrit)> SistemaNFSeEscritorio;

    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field) override;

    // The kind changed: -2 (change or credit of the previous month) takes
    // the service out of every tax base, any other kind puts it back.
    void nClientDataSetTIPOSERVICODefIntChange();
    // Appends a placeholder chosen from the list ("Dicionários") to the
    // complement of the description.
    void nClientDataSetCOMPLDESCRSERVICOESCRITDefIntButtonClick();
    // The CST button: offers its two entries (current record, all records).
    void ClicarBotaoCST();

    // Entries of the placeholder list, sorted.
    static QStringList Placeholders();
    // Entries of the CST button's menu (tag 0, tag 1).
    static QStringList ItensMenuCST();

private:
    void EstadoCamposTransparencia();
    void ValidarPlanoCaixa(int conta);
};
