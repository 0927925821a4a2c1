#pragma once
// Replication of a payable of one instalment into one fresh open payable
// per month of a range (at most 12 months), for recurring bills. The copies
// keep the source's person, account, document and value; their issue and due
// dates move month by month; balance and nominal value equal the value,
// interest, fine, discount and fee are 0 and the situation is open.
#include "registration/nDMPowerParam.h"

inline const QString nDovraSReplicacaoMaximo = QStringLiteral("O número máximo de períodos para replicação é %1");
inline const QString nDovraSReplicacaoPeriodoInicial =
    QStringLiteral("O período inicial deve ser posterior à data de emissão da conta replicada (%1)");
inline const QString nDovraSReplicacaoPeriodoInvertido =
    QStringLiteral("O período inicial não pode ser posterior ao período final.");
inline const QString nDovraSReplicacaoCriadas = QStringLiteral("%1 conta(s) a pagar criada(s) com sucesso");

class TnDovraDPReplicarContaPagar : public TnDMPowerParam {
public:
    static constexpr int MaximoPeriodos = 12;
    void Executar() override;
    // `data` moved by `meses` months: the same day of the month, or the
    // month's last day when that month is shorter.
    static QDate DeslocarMeses(const QDate& data, int meses);
    // The codes of the payables the last run created.
    QList<int> CabecalhosCriados() const { return m_criados; }

private:
    QList<int> m_criados;
};
