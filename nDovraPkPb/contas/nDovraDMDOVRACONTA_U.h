#pragma once
// Registration of the chart of financial accounts (DOVRACONTA): synthetic
// and analytic accounts under the masks of DOVRACFGCONTA, with their
// modality (cash, cheque, bank, currency), bank holder and bank account, and
// the detail tabs of their cost-centre rules and accounting tables.
#include "nDovraDMClassificado.h"

inline const QString nDovraSFaltaConfigPlanoContas =
    QStringLiteral("Faça a configuração do plano de contas antes de realizar o cadastros das contas.");
inline const QString nDovraSMoedaContaMoeda =
    QStringLiteral("Para contas com modalidade \"Conta Moeda\", a moeda deve ser diferente de Real !");

class TnDovraDMDOVRACONTA : public TnDovraDMClassificado {
public:
    // The detail tabs of the account form: class, suffix. Each is made only
    // when its class is registered.
    static QList<QPair<QString, QString>> ClassesDetalhe();

    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;

    // True when a change of an existing account's modality or bank data
    // matters to its cash entries (the old and new modality, and whether the
    // currency, the bank holder or the bank account changed).
    static bool MudancaSignificativa(int modalidadeAntiga, int modalidadeNova, bool dadosBancariosMudaram);
    // The lookup filter of the bank-account field while the conversion's
    // chart association runs (VERSAO 'J'): the bank account tied to this
    // account and those tied to no account; empty when there are none.
    TnCondicao FiltroContaBancaria() const;

protected:
    TnDefClassificado Definicao() const override;

private:
    // An account other than `codigo` tied to the bank account; null when none.
    static QVariant ContaVinculada(const QVariant& pessoa, const QVariant& contaBanc, const QVariant& codigo);
    void configurarPorTipo(bool limpar);
};
