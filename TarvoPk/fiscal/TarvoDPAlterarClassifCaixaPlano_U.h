#pragma once
// Changing the level masks of groups of the expense / revenue chart: every
// account of a changed group is laid out again under the group's new mask,
// provided it keeps the same levels with the same values; then the new masks
// are stored. One account that does not fit cancels the whole change, and so
// do masks that another user changed after they were read.
#include "registration/nDMPowerParam.h"

// %1: the group number.
inline const QString TarvoSAlterarEstrCaixaPlanoInexistente =
    QStringLiteral("A configuração do plano de contas Despesa / Receita não está cadastrada!");
inline const QString TarvoSAlterarEstrCaixaPlanoMascMaior =
    QStringLiteral("A nova máscara do grupo %1 tem mais de 30 caracteres!");
inline const QString TarvoSAlterarEstrCaixaPlanoMascFormatoIvalido =
    QStringLiteral("A nova máscara do grupo %1 tem formato inválido!");
inline const QString TarvoSAlterarEstrCaixaPlanoMascIgual =
    QStringLiteral("A nova máscara do grupo %1 é igual à atual; o grupo não será alterado.");
inline const QString TarvoSAlterarEstrCaixaPlanoMascNaoInformada =
    QStringLiteral("Informe ao menos uma nova máscara diferente da atual!");
inline const QString TarvoSSemRegCaixaPlano =
    QStringLiteral("Não há contas cadastradas nos grupos alterados do plano de contas Despesa / Receita!");
inline const QString TarvoSAlterarEstrCaixaPlanoAtencao = QStringLiteral(
    "Atenção! A estrutura do plano de contas Despesa / Receita será alterada. Faça uma cópia de segurança do banco de "
    "dados antes de continuar.");
inline const QString TarvoSAlterarEstrCaixaPlanoConfirmacao =
    QStringLiteral("Confirma a alteração da estrutura do plano de contas Despesa / Receita?");
inline const QString TarvoSAlterarEstrCaixaPlanoExecutar =
    QStringLiteral("Alterando a estrutura do plano de contas Despesa / Receita...");
// %1: the current classification, %2: as the new mask lays it out.
inline const QString TarvoSAlterarEstrCaixaPlanoErroFormato =
    QStringLiteral("A classificação \"%1\" não se ajusta à nova máscara (resultado \"%2\").");
inline const QString TarvoSAlterarEstrCaixaPlanoQuebraEstrutura =
    QStringLiteral("Não foi possível gravar as novas classificações do plano de contas.");
// %1: the number of accounts changed.
inline const QString TarvoSAlterarEstrCaixaPlanoResultado = QStringLiteral("%1 conta(s) alterada(s).");
inline const QString TarvoSAlterarEstrCaixaPlanoAlteradaPorOutro = QStringLiteral(
    "As máscaras do plano de contas Despesa / Receita foram alteradas por outro usuário depois de lidas. Execute a "
    "alteração de novo.");
inline const QString TarvoSAlterarEstrCaixaPlanoErroFinal =
    QStringLiteral("Erro ao alterar a estrutura do plano de contas; nenhuma alteração foi gravada.");

class TTarvoDPAlterarClassifCaixaPlano : public TnDMPowerParam {
public:
    // The panel always opens without masks.
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    // The change opens and ends its own transaction.
    bool UsaTransacao() const override { return false; }
    // A run the user did not confirm only read: it reports nothing.
    bool SomenteConsulta() const override { return FNaoConfirmado; }

    static constexpr int kTamanhoMaximoMascara = 30;

private:
    bool FNaoConfirmado = false;
};
