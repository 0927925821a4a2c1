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

class TnDMPowerParam;

// How a dialog is shown: build its form, run `depoisConstruir`, size it
// (client area), centre it and show it modally. The program's forms install
// it when the library's visual part loads; without one the dialog is only
// configured (AntesConfigurar, DepoisConfigurar), `depoisConstruir` runs,
// and nothing is shown. Tests install their own.
using TnMostrarDialogoTransacao =
    std::function<void(TnDMPowerParam& dialogo, int largura, int altura, const std::function<void()>& depoisConstruir)>;
// Installs `f` and returns the one installed before.
TnMostrarDialogoTransacao SetMostrarDialogoTransacao(TnMostrarDialogoTransacao f);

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
// Valor Conta") and no filter.
bool AbrirChequesTransacao(int tipoChamada, const QDate& dataInicial, const QDate& dataFinal, int tipoMovimento,
                           int codigoPessoaFin);

// Shows a dialog of the transactions module as the functions above do
// (through the installed way; configured only, when none is installed).
void MostrarDialogoTransacao(TnDMPowerParam& dialogo, int largura, int altura,
                             const std::function<void()>& depoisConstruir = {});
