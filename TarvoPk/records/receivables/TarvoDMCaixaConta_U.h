#pragma once
// Registration of the cash accounts (CAIXACONTA): the office's cash and bank
// accounts with their chart account, bank data, boleto rates and the codes the
// bank assigned.
#include "registration/nDMClientDataSet.h"
#include <QString>

// Texts of the checks of a cash account's chart account.
inline const QString TarvoSGrupoPlanoCaixaInexistente =
    QStringLiteral("O grupo da conta do plano de caixa não existe na configuração do plano de contas.");
inline const QString TarvoSTipoGrupoPlanoCaixa =
    QStringLiteral("O tipo do grupo %s não é permitido para uma conta caixa. Informe uma conta de um grupo do tipo Ativo.");
inline const QString TarvoSPlanoCaixaSintetica =
    QStringLiteral("A conta do plano de caixa não pode ser sintética. Informe uma conta analítica.");

inline const QString TarvoSCodigoContaInvalido = QStringLiteral("Código da conta inválido!");
inline const QString TarvoSCedenteCaixa104 = QStringLiteral(
    "Código do Cedente inválido. Verifique o formato: SICOB = 000.00000000.0 ou SIGCB = 000000");
inline const QString TarvoSCedenteCaixa104Tamanho = QStringLiteral(
    "Código do Cedente inválido. Verifique o formato: SICOB = 000.00000000.0, SIGCB = 000000 ou SIGCB (nova faixa) = 0000000");
inline const QString TarvoSCedenteBB = QStringLiteral("Código do Cedente inválido. Verifique o formato: 00000000-0");
// The same refusal for the form of any bank: %s the form ("00000-0").
inline const QString TarvoSCedenteFormato = QStringLiteral("Código do Cedente inválido. Verifique o formato: %s");

class TTarvoDMCaixaConta : public TnDMClientDataSet {
public:
    // Characters the beneficiary code accepts.
    static QString CaracteresCodigoCedente() { return QStringLiteral("0123456789-.X"); }

    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ValidarDado() override;
    // Entering the beneficiary code's editor proposes the code.
    void EntrarCampo(TnField& campo) override;

    void nClientDataSetAfterOpen(TnClientDataSet& ds) override;
    // Entering the editor of CODIGOCEDENTE: proposes the beneficiary code
    // from the account number and digit for the banks that use that form.
    void nClientDataSetCODIGOCEDENTEEnter();
    // True when the beneficiary code's editor accepts the character (set when
    // the dataset opens).
    bool CodigoCedenteAceita(QChar c) const { return m_aceitosCedente.contains(c); }

    // The beneficiary code of an account for a bank, or a null QString when
    // the bank has no such form. An account number or digit longer than the
    // bank's form is refused (field error on CODIGOCEDENTE with the form),
    // never cut.
    static QString PropostaCodigoCedente(int banco, qint64 numeroConta, const QString& digito);
    // The message refusing a beneficiary code for a bank; empty when accepted.
    static QString VerificarCodigoCedente(int banco, const QString& codigo);

private:
    // The bank typed in the editor of CODIGOBANCO (the field's value headless).
    int BancoInformado() const;
    void ValidarPlanoCaixa(int codigoConta);
    QString m_aceitosCedente;
};
