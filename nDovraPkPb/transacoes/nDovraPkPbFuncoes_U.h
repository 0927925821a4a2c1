#pragma once
// The functions that open the dialogs of a transaction (detail of a line,
// cost-centre split, title selection, title views, cheques): each creates the
// dialog's class by name, sets its parameters, shows it modally at its size,
// centred, and disposes of it. A class not registered yet says "Rotina ainda
// não disponível." and opens nothing.
#include "transacoes/Transacao.h"
#include <QDate>
#include <QString>
#include <functional>

// The way they are shown (GanchoMostrarDialogoTransacao) is the suite's,
// which its own AbrirCheques uses too.
#include "transacoes/DialogoTransacao.h"

// Sizes of the dialogs.
inline constexpr int kLarguraDetalhamento = 950, kAlturaDetalhamento = 715;
inline constexpr int kLarguraRateio = 800, kAlturaRateio = 400;
inline constexpr int kLarguraTitulos = 1000, kAlturaTitulos = 700;
inline constexpr int kLarguraCheques = 800, kAlturaCheques = 500;

// The detail of `conta` (kind 1 origin, 2 destination line). Afterwards,
// whatever the outcome, the line takes the interest, fine, discount, fee and
// change of the line the dialog ended with, and `dataOperacao` the dialog's
// operation date.
void AbrirDetalhamentoConta(TConta& conta, int tipoChamada, QDate& dataOperacao);
// The cost-centre split of the transaction's current line of that kind (the
// dialog reads the kind from its parameter "pTipoChamada").
void AbrirRateioCentroCusto(int tipoChamada);
// The title selection. Shown only while the transaction has no titles
// handed over (ListaTitulosBaixar); then the date and the one-per-title
// choice come back. The list is emptied when the dialog returns normally.
// False when the dialog is not registered (nothing happened).
bool AbrirTitulos(QDate& dataOperacao, int& gerarUmaTransacaoPorTitulo);
void AbrirTituloLocacao();
void AbrirTituloVenda();
void AbrirTituloIncorporacao();
void AbrirTituloFatCR();
void AbrirTituloFatNF();
void AbrirTituloIntegracao(const QString& classe);
// The cheques of the current line: AbrirCheques with operation 0 ("Atualizar
// Valor Conta") and no filter; false when the dialog is not registered.
bool AbrirChequesTransacao(int tipoChamada, const QDate& dataInicial, const QDate& dataFinal, int tipoMovimento,
                           int codigoPessoaFin);
