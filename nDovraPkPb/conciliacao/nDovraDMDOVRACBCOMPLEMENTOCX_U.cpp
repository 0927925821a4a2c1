/*
 * Accepts a cash history link only when its history is configured for reconciliation and its
 * complement is not of type 2, checking in that order after the base validation and naming the
 * history field in either refusal.
 */
#include "nDovraDMDOVRACBCOMPLEMENTOCX_U.h"
#include "core/nExceptions.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "transacoes/DovraMensagens.h"
#include "campos/DOVRACBCOMPLEMENTOCX.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRACBCOMPLEMENTOCX);

QString TnDovraDMDOVRACBCOMPLEMENTOCX::MsgHistoricoNaoConfigurado()
{
    return QStringLiteral("Histórico não está configurado para conciliação.\r\n"
                          "Acesse o menu: Cadastros \\ Conciliação Bancária / Históricos para Conciliação Bancária");
}

void TnDovraDMDOVRACBCOMPLEMENTOCX::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* historico = Campo(campos::DOVRACBCOMPLEMENTOCX::CODIGOHISTCTB);
    // This refusal leaves the typed history in the field, unlike the one for type 2.
    if (!PegarTemRegistro(QStringLiteral("DOVRACBDEFINICAO"), TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {historico->AsInteger()})))
        throw EnField(historico->FieldName(), MsgHistoricoNaoConfigurado());
    const QVariant tipo = PegarValorCampo(
        QStringLiteral("DOVRACBCOMPLEMENTO"), QStringLiteral("TIPOCONCILIACAO"),
        TnCondicao(QStringLiteral("CODIGOCOMPLEMENTO = ?"), {Campo(campos::DOVRACBCOMPLEMENTOCX::CODIGOCOMPLEMENTO)->AsInteger()}));
    if (tipo.toInt() == 2) {
        // Cleared before the throw, so the record still being edited no longer holds a history
        // that its complement cannot take.
        historico->Clear();
        throw EnField(historico->FieldName(), TDovraMensagens::TipoLancamentoNaoPossuiCaixa());
    }
}
