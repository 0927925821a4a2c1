#pragma once
// Functions of the transactions module that its screens and the entity
// layer share: the product edition, user rights per operation type, the
// movement period of the selection.
#include "nSuiteGlobal.h"
#include <QDate>
#include <QString>

// Product edition: 0 (this financial module, the default), 1 or 2. The
// setting "transacoes/produto"; SetProduto overrides it for the session.
NSUITE_EXPORT int PegarProduto();
NSUITE_EXPORT void SetProduto(int produto);   // -1 goes back to the setting

// Name of the right of an operation type (1 receipt, 2 payment, 3 movement)
// and kind (0 read, 1 insert, 2 update, 3 delete): "dirTransacao<Op><Kind>".
NSUITE_EXPORT QString NomeDireitoTransacao(int direito, int finalidade);
// True when the user holds the right.
NSUITE_EXPORT bool UsuarioTemDireito(int direito, int finalidade);
// Raises EnException naming the operation when the user lacks the right.
NSUITE_EXPORT void ValidarUsuarioTemDireito(int direito, int finalidade);
// Raises EnException when the date lies outside the movement period of the
// selection (DataAcerto_MAIORIGUAL / DataAcerto_MENORIGUAL); an open end
// does not limit.
NSUITE_EXPORT void ValidarLancamentoPeriodoDentroSelecionado(const QDate& data);
// The text of that refusal (empty when the date is inside).
NSUITE_EXPORT QString MsgForaPeriodoSelecionado(const QDate& data);
// One transaction per title may be asked for receipts only.
NSUITE_EXPORT bool HabilitarParamTransaoPorTitulo(int finalidade);
