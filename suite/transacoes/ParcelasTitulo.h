#pragma once
// The rules of the instalment dialog, without its grid: the instalments of a
// document generated from the title list's header, a value edited and the
// difference spread over the later instalments, the closing check, and the
// instalments written into the title list. Values in Decimal, rounded by
// RoundValor.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>

class TnListaTitulos;

struct NSUITE_EXPORT TnParcelaTitulo {
    int Parcela = 0;
    QDate Lancamento;
    QDate Vencimento;
    Decimal Valor;
};

class NSUITE_EXPORT TnParcelasTitulo {
public:
    explicit TnParcelasTitulo(TnListaTitulos& lista) : m_lista(lista) {}

    QList<TnParcelaTitulo> Parcelas;

    // Rebuilds the instalments from the list's header: the value
    // RoundValor(total / n) each, the last one absorbing the rounding; due
    // dates a month apart on the first one's day (the month's last day when
    // shorter, or always when the first one is the last day of its month),
    // or `Prazo` days apart for "Dia Variável".
    void Gerar();
    // Sets the value of instalment `indice` (0 first) and spreads the
    // difference evenly over the later ones, the last one taking what makes
    // the instalments add up to the total again.
    void AlterarValor(int indice, const Decimal& valor);
    // The closing check: empty when the instalments are consistent, else the
    // message that stops the close.
    QString Conferir() const;
    // Closing the dialog: when consistent writes the instalments into the
    // list and confirms it; otherwise asks the error question with "Corrigir"
    // (the dialog stays open: false) and "Cancelar" (it closes unconfirmed:
    // true).
    bool Fechar();
    // Replaces the list's titles with one open title per instalment (codes
    // are taken when the list saves).
    void GravarNaLista() const;

    static QString MsgValorZerado();
    static QString MsgVencimentoMenor(int parcela);
    static QString MsgTotalDifere(const Decimal& calculado, const Decimal& cabecalho);

private:
    TnListaTitulos& m_lista;
};
