/*
 * Asks how much of a cash entry to conciliate and shows the balance while the amount is typed. A
 * change of pValorConciliar recalculates pSaldo, ValidarDado refuses more than the entry has left,
 * and Executar sets Confirmado, after which the caller reads the amount from the parameter.
 */
#include "nDovraDPConciliacaoBancariaParcial_U.h"
#include "core/nExceptions.h"

N_REGISTRAR_CLASSE(TnDovraDPConciliacaoBancariaParcial);

namespace {
// A text that is not an amount counts as 0 in the remainder.
Decimal valorParcial(TnParamItem& p)
{
    try {
        return p.IsNull() ? Decimal() : p.GetAsDecimal();
    } catch (const EnException&) {
        return Decimal();
    }
}
} // namespace

QString TnDovraDPConciliacaoBancariaParcial::MsgValorSuperior()
{
    return QStringLiteral("Valor a ser conciliado não pode ser superior ao valor do caixa, verifique!");
}

void TnDovraDPConciliacaoBancariaParcial::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) {
        if (p.Nome.compare(QStringLiteral("pValorConciliar"), Qt::CaseInsensitive) == 0) RecalcularSaldo();
    };
}

void TnDovraDPConciliacaoBancariaParcial::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // Only the amount to conciliate can be typed; the other items come from the cash entry.
    for (const auto& p : npqPowerParam.Params())
        p->Enabled = p->Nome.compare(QStringLiteral("pValorConciliar"), Qt::CaseInsensitive) == 0;
}

void TnDovraDPConciliacaoBancariaParcial::RecalcularSaldo()
{
    // With 500 in the entry, 100 conciliated and 150 typed, the balance is 250.
    const Decimal saldo = valorParcial(Param(QStringLiteral("pValorCaixa"))) -
                          valorParcial(Param(QStringLiteral("pValorConciliado"))) -
                          valorParcial(Param(QStringLiteral("pValorConciliar")));
    Param(QStringLiteral("pSaldo")).SetValue(QVariant::fromValue(saldo));
}

void TnDovraDPConciliacaoBancariaParcial::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    // Equality passes: 500 against 100 + 400 uses up the entry, while 100 + 401 is refused.
    if (valorParcial(Param(QStringLiteral("pValorCaixa"))) <
        valorParcial(Param(QStringLiteral("pValorConciliado"))) + valorParcial(Param(QStringLiteral("pValorConciliar"))))
        throw EnParam(QStringLiteral("pValorConciliar"), MsgValorSuperior());
}

void TnDovraDPConciliacaoBancariaParcial::Executar()
{
    TnDMPowerParam::Executar();
    Confirmado = true;
    if (Form()) Form()->Fechar();
}
