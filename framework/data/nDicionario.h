#pragma once
// Data dictionary: program-wide named entries that describe a kind of column
// (caption, value list, display format, link to a lookup registration). A
// field names its entry in Definicao.Dicionario. Names are matched without
// regard to letter case. The framework holds only the generic entries
// (DICSIMNAO, DICDATA, DICVALOR); the entries of the application's columns
// are registered by the libraries that know them when they load.
#include "core/nGlobal.h"
#include <QString>
#include <QList>
#include <QStringList>
#include <QVariant>

class TnField;

struct NFW_EXPORT TnEntradaDicionario {
    QString Nome;
    QString Caption;
    QStringList NomesValores;   // "Caption=value"
    QString Mascara;            // display format ("#,##0.00", "dd/MM/yyyy")
    QString LinkClasse;         // lookup registration class
    QString LinkKeyFields;      // key of the linked table
    QString LinkDescricao;      // column of the linked table shown beside the code
    QString LinkTabela;         // linked table
    QString LinkFiltro;         // condition the lookup's rows must meet
};

// The entry of that name, or null. The pointer stays valid for the life of
// the program (registering the name again updates the same entry).
NFW_EXPORT const TnEntradaDicionario* Dicionario(const QString& nome);
// Adds the entry, or replaces the entry of the same name.
NFW_EXPORT void RegistrarDicionario(const TnEntradaDicionario& entrada);
// Names of the registered entries (as registered).
NFW_EXPORT QStringList NomesDicionario();

// The entry a field names in Definicao.Dicionario, or null.
NFW_EXPORT const TnEntradaDicionario* DicionarioDoCampo(const TnField& campo);

// The one display of a field's value, on forms (TnField::DisplayText, the
// editors) and grids alike. The field's own settings come first, then its
// dictionary entry's:
// - a value listed in the value list (NomesValores, "Caption=value") shows
//   its caption;
// - numbers use the display format (DisplayFormat, else the entry's mask) in
//   the Brazilian notation; without one, decimals show the field's decimals
//   with thousands groups ("1.234,50"), doubles as many decimals as they
//   need, integers their digits ("1234");
// - dates dd/MM/yyyy and date-times dd/MM/yyyy HH:mm:ss, or the format
//   ("dd/mm/yyyy hh:nn" style);
// - booleans "Sim" / "Não"; text as it is. Null shows nothing.
NFW_EXPORT QString TextoExibicao(const TnField& campo, const QVariant& valor);

// One option of a value list ("Caption=value"; an item without '=' is its
// own caption and value).
struct NFW_EXPORT TnOpcaoLista {
    QString Caption;
    QString Valor;
};
NFW_EXPORT QList<TnOpcaoLista> OpcoesLista(const QStringList& nomesValores);
// The field's value list: its own (Definicao.NomesValores), else its
// dictionary entry's; empty when it has none.
NFW_EXPORT QStringList ListaDoCampo(const TnField& campo);
// True when `valor` is one of the values of the field's list, as the same
// value of the field ("1" and 1.00 in a decimal field). Null counts as
// listed (whether a value must be given is the required check's business),
// and so does any value of a field without a list.
NFW_EXPORT bool ValorNaLista(const TnField& campo, const QVariant& valor);
// The refusal of a value outside a list, naming the field and its options:
// "'S' não é uma das opções do campo 'Gerar Valores' (Sim, Não)."
NFW_EXPORT QString MensagemForaDaLista(const QString& valor, const QString& campo, const QStringList& nomesValores);

// Applies the field's own entry (Definicao.Dicionario) to the field again:
// each setting the entry holds (caption, value list, mask, link class, key,
// table, description and filter) replaces the field's. Nothing happens when
// the field names no entry or an entry that does not exist.
NFW_EXPORT void AplicarDicionario(TnField& campo);
