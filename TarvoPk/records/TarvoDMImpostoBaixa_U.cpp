/*
 * Keeps tax payments in step with the entry they pay. Leaving the key field of a new payment
 * proposes the due date and the balance still owed; after a payment record is written, the entry's
 * status is computed again. Both paths take the paid total from ValorPago, so they compare amounts
 * rounded to the same two decimals.
 */
#include "TarvoDMImpostoBaixa_U.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"

N_REGISTRAR_CLASSE(TTarvoDMImpostoBaixa);

namespace {
const QString kChave = QStringLiteral("CHAVECONTROLEIMPOSTO");
TnCondicao condChave(int chave) { return TnCondicao(QStringLiteral("CHAVECONTROLEIMPOSTO = ?"), {chave}); }
}

Decimal TTarvoDMImpostoBaixa::ValorPago(int chave)
{
    return Decimal::fromVariant(PegarValorCampo(QStringLiteral("IMPOSTOBAIXA"), QStringLiteral("SUM(VALORPGTOIMPOSTO)"),
                                                condChave(chave)), 2).round(2);
}

void TTarvoDMImpostoBaixa::SairCampo(TnField& campo)
{
    TnDMClientDataSet::SairCampo(campo);
    if (campo.FieldName().compare(kChave, Qt::CaseInsensitive) != 0) return;
    if (campo.IsNull() || campo.AsString().trimmed().isEmpty()) throw EnField(kChave, TarvoSChaveImpostoVazia);
    // The proposals below are for new records; an existing payment keeps its own date and value.
    if (nClientDataSet->State() != TnDataSetState::Insert) return;
    const int chave = campo.AsInteger();
    const QVariantList entrada = PegarValorCampo(QStringLiteral("IMPOSTOCONTROLE"), QStringLiteral("VALORIMPOSTO;DATAVCTOIMPOSTO"),
                                                 condChave(chave)).toList();
    const Decimal valor = entrada.size() == 2 ? Decimal::fromVariant(entrada[0], 2).round(2) : Decimal();
    const Decimal pago = ValorPago(chave);
    // Thrown before any field is filled. An entry of 100.00 with 30.00 paid goes on and proposes
    // 70.00; with 100.00 paid it stops here.
    if (pago >= valor) throw EnField(kChave, TarvoSImpostoJaPago);
    if (entrada.size() == 2 && !entrada[1].isNull()) Campo(QStringLiteral("DATAPGTOIMPOSTO"))->SetValue(entrada[1]);
    Campo(QStringLiteral("VALORPGTOIMPOSTO"))->SetAsDecimal(valor - pago);
}

void TTarvoDMImpostoBaixa::RecalcularStatus(int chave)
{
    // Two desktops paying the same entry compute its status one after the
    // other, the second seeing the first one's payment.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("IMPOSTOCONTROLE"), condChave(chave));
    const Decimal pago = ValorPago(chave);
    // For an entry of 100.00: nothing paid gives 1, 40.00 gives 2, and 100.00 or more gives 3. A
    // total of zero or below stays at 1 without reading the entry's value.
    int status = 1;
    if (pago.sign() > 0) {
        const Decimal valor = Decimal::fromVariant(
            PegarValorCampo(QStringLiteral("IMPOSTOCONTROLE"), QStringLiteral("VALORIMPOSTO"), condChave(chave)), 2).round(2);
        status = pago >= valor ? 3 : 2;
    }
    nDMSQLDataSet().ExecutarSQLDireto(
        QStringLiteral("update IMPOSTOCONTROLE set STATUSIMPOSTO = ? where CHAVECONTROLEIMPOSTO = ?"), {status, chave});
}

void TTarvoDMImpostoBaixa::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    // The kind of update is not tested, so the status is recomputed whatever the operation was.
    RecalcularStatus(delta.Value(kChave).toInt());
}
