#pragma once
// Functions of the transactions module that its screens and the entity
// layer share: the product edition, user rights per operation type, the
// movement period of the selection.
#include "nSuiteGlobal.h"
#include <QDate>
#include <QString>
#include <QStringList>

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

class TnField;

// The text of a cash entry's history: the standard history's description
// and the complement, each trimmed, joined by one space (either may be empty).
NSUITE_EXPORT QString MontarHistoricoCaixa(const QString& descricao, const QString& complemento);

// Short code of the origin of a cash entry (ORIGEMLCTOCAIXA): 0 "TR"
// (transaction), 1 "LOC" (rental title), 2 "CR" (own receivable), 3 "COM"
// (sales commission), 8 "ZER" (zeroing), 9 "IMP" (opening balance); any
// other origin its number.
NSUITE_EXPORT QString PegarSiglaOrigemLctoCaixa(int origem);
// The origins of cash entries with their names, as the dictionary entry
// ORIGEMLCTOCAIXACH lists them ("Transação=0" ... "Implantação=9").
NSUITE_EXPORT QStringList OrigensLctoCaixa();
// Each origin's short code explained ("TR - Transação=TR"): the value list
// of a column that shows the short codes.
NSUITE_EXPORT QStringList SiglasOrigemLctoCaixa();

// Finds an analytic account of the office (or common to every office) by
// typed text: its code when the text is a code, its classification (with or
// without the dots), or a part of its description (any case). One match
// gives its code; several are offered to the user (EscolherItem, by
// classification); none or a cancelled choice gives an empty text.
NSUITE_EXPORT QString ProcurarConta(int codigoEscrit, const QString& texto);

// The analytic account of the office (or common) that belongs to the person
// whose federal registration (CPF or CNPJ, with or without its punctuation)
// is `texto`; 0 when the text is no registration or no such account exists.
NSUITE_EXPORT int ContaPorInscrFederal(int codigoEscrit, const QString& texto);
// Offers the typed text of an account field: when it is a federal
// registration that names an account (ContaPorInscrFederal), the field takes
// that account and the answer is true; otherwise the field is untouched.
NSUITE_EXPORT bool VerificarContaCtbInscrFederal(TnField& campo, const QString& texto, int codigoEscrit);
// Sets an account field from its typed text: empty or "0" clears it; a
// federal registration, a code, a classification or a part of a description
// names the account (VerificarContaCtbInscrFederal, ProcurarConta). Text that
// names none raises EnField with TDovraMensagens::ContaNaoLocalizada.
NSUITE_EXPORT void DefinirContaPorTexto(TnField& campo, const QString& texto, int codigoEscrit);

// Whether an account of this classification takes cost centres (automatic
// apportionment): only accounts of the statement groups (type 3 of the
// chart's mask configuration) do.
NSUITE_EXPORT bool VerificarContasCentros(const QString& classificacao);

// The chart account of the cash account of the client's service contract in
// the office (SERVICOCONTRATO -> CAIXACONTA.CODIGOCAIXAPLANO); 0 when the
// client has no contract there or its cash account names no chart account.
NSUITE_EXPORT int ContaCaixaContratoCliente(int codigoEscrit, int codigoCliente);

// Opens the cheque dialog of the current line of the shared transaction,
// modally: the class "TnDovraDPTransacaoCheque" created by name with its
// parameters pCodigoEscrit, pTipoChamada (1 origin, 2 destination line),
// pTipoMovimento, pOperacaoFechar (0 updates the line's value), pDataInicial,
// pDataFinal, pCodigoPessoaFin and pFiltro, shown through
// MostrarDialogoTransacao (DialogoTransacao.h). While that class is not
// registered it says "Rotina ainda não disponível." and answers false.
NSUITE_EXPORT bool AbrirCheques(int tipoChamada, const QDate& dataInicial, const QDate& dataFinal, int tipoMovimento,
                                int codigoPessoaFin, int operacaoFechar, const QString& filtro);
// The text shown for a dialog whose class is not registered yet.
NSUITE_EXPORT QString MsgRotinaIndisponivel();
