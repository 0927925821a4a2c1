#pragma once
// Tax control (IMPOSTOCONTROLE): the taxes of a company of the suite's
// registry with their assessment period, due date, value and status (open,
// partly or wholly paid), the status kept by the tax payments.
#include "registration/nDMClientDataSet.h"
#include <QString>

inline const QString TarvoSChaveControleImpostoInvalida = QStringLiteral("Chave do controle de impostos inválido!");
inline const QString TarvoSCodigoImpostoInvalido = QStringLiteral("Código do imposto inválido!");
inline const QString TarvoSApuracaoFinalMenor =
    QStringLiteral("A data final de apuração não pode ser menor que a data inicial de apuração.");
inline const QString TarvoSVencimentoMenorApuracao =
    QStringLiteral("A data de vencimento não pode ser menor que a data final de apuração.");

class TTarvoDMImpostoControle : public TnDMClientDataSet {
public:
    void ValidarDado() override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;

private:
    int FPainelStatusUsuario = -1;
};
