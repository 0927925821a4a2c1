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
// A month whose copy is stored already (another run, or another desktop at
// the same time): month and year, and the payable that holds it.
inline const QString nDovraSReplicacaoJaFeita =
    QStringLiteral("A conta a pagar de %1 já foi replicada (conta %2): não foi criada de novo.");
inline const QString nDovraSReplicacaoNenhuma =
    QStringLiteral("Nenhuma conta a pagar criada: todos os meses escolhidos já foram replicados.");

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
