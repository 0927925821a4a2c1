#pragma once
// Text, number and date helpers of the business code, and the clock it reads.
//
// Screens use the Brazilian notation ("1.234,56", "dd/MM/yyyy") whatever the
// machine's regional settings.
#include "core/nGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Fills `texto` on the left with `caractere` up to `tamanho` characters. A
// longer text keeps its last `tamanho` characters (the low-order digits of a
// number: "2024" in 2 gives "24").
NFW_EXPORT QString PreencherEsquerda(const QString& texto, int tamanho, QChar caractere);
// Fills `texto` on the right with `caractere` up to `tamanho` characters. A
// longer text keeps its first `tamanho` characters.
NFW_EXPORT QString PreencherDireita(const QString& texto, int tamanho, QChar caractere);

// Removes accents and other diacritics: "Ação à vista" -> "Acao a vista",
// "Ç" -> "C".
NFW_EXPORT QString LimparAcentuacao(const QString& texto);
// The digits of `texto` ("123.456.789-09" -> "12345678909"); `padrao` when
// none remain.
NFW_EXPORT QString LimparStrToInteger(const QString& texto, const QString& padrao = QString());
// The letters (without accents) and digits of `texto`, plus any character of
// `permitidos`; only the letters (and `permitidos`) when `apenasLetras`.
// `padrao` when nothing remains.
NFW_EXPORT QString LimparStrToAlphaNumeric(const QString& texto, const QString& padrao = QString(),
                                           bool apenasLetras = false, const QString& permitidos = QString());
// A postal code without its mask: "01.310-100" -> "01310100".
NFW_EXPORT QString TirarMascaraCEP(const QString& cep);
// A telephone as the registrations show it: "(DD)" for the area code, a blank,
// then a number of eight or nine digits split before its last four
// ("(48) 3234-5678", "(11) 93333-4444"). Either part may be empty; a number of
// another length is written as it stands. Both parts hold digits only.
NFW_EXPORT QString FormatarTelefone(const QString& ddd, const QString& numero);

// The variant as an integer: integers as they are, whole decimals and whole
// numbers in text ("  12 ") as their value; `padrao` for null, fractions,
// values beyond int and any other text.
NFW_EXPORT int VarToIntDef(const QVariant& valor, int padrao);
// The decimal digits of an integer, with '-' before a negative one: the text
// QString::number writes, put in place instead of through the locale's
// conversion.
NFW_EXPORT QString TextoDeInteiro(qint64 n);

// Pieces of `texto` between each `separador` ("a|b||c" -> a, b, "", c); an
// empty text gives no piece.
NFW_EXPORT QStringList StrToStrArray(const QString& texto, const QString& separador);
// Takes the text before the first `separador` out of `texto`, with the
// separator, and returns it. Without a separator the whole text is the token
// and `texto` becomes empty.
NFW_EXPORT QString PegarProximoToken(QString& texto, const QString& separador);

// Formats a value with a number mask in the Brazilian notation (thousands '.',
// decimal ','):
//   0  a digit, '0' when there is none      #  a digit, nothing when none
//   .  the decimal point (the first one)    ,  thousands separators in the
//   'x' / "x"  literal text                    integer part (anywhere in it)
//   positive;negative;zero  sections (the negative one shows no '-' of its own)
// Any other character is written as it stands. The value is rounded half away
// from zero to the mask's decimals. "#,##0.00" of 1234.5 gives "1.234,50";
// "0000" of 12 gives "0012".
NFW_EXPORT QString FormatarValor(const Decimal& valor, const QString& mascara = QStringLiteral("#,##0.00"));

// "dd/MM/yyyy"; empty for an invalid date.
NFW_EXPORT QString FormatarData(const QDate& data);
// Parses "dd/MM/yyyy" (one-digit day and month accepted) or the eight digits
// "ddMMyyyy"; an invalid QDate when the text is not a date (a day the month
// does not have is no date: nothing is moved to a nearby day).
NFW_EXPORT QDate StrToDateBR(const QString& texto);
// A date as StrToDateBR reads it, optionally followed by a blank and the
// time "HH:mm" or "HH:mm:ss" (none: midnight); an invalid QDateTime when the
// text is not a date and time.
NFW_EXPORT QDateTime StrToDateTimeBR(const QString& texto);
// Months from the month of `inicial` to the month of `final`, whatever the
// days: 0 within one month, 1 from January to February, negative backwards.
NFW_EXPORT int MesesEntreDataInicialEFinal(const QDate& inicial, const QDate& final);

// The clock of the business code. Tests fix it with SetRelogio; a null
// function restores the system clock.
NFW_EXPORT QDateTime Now();
NFW_EXPORT QDate Date();
NFW_EXPORT void SetRelogio(std::function<QDateTime()> relogio);
