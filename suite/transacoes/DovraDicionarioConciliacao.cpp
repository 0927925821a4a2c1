// Data-dictionary entries of the settlement records, the cash entries and the
// bank reconciliation. Registered when the library loads.
#include "data/nDicionario.h"

namespace {

// With nomesValores left out the entry carries just a name and a caption, which is also the base
// linkConc starts from.
TnEntradaDicionario entradaConc(const char* nome, const QString& caption, const QStringList& nomesValores = {})
{
    TnEntradaDicionario e;
    e.Nome = QString::fromLatin1(nome);
    e.Caption = caption;
    e.NomesValores = nomesValores;
    return e;
}

// The class comes last and may be omitted, unlike in the link helper of the chart's dictionary,
// where it precedes the table. A call copied from there still compiles, but puts the class name in
// the table's place.
TnEntradaDicionario linkConc(const char* nome, const QString& caption, const char* tabela, const char* chave,
                             const char* descricao, const char* classe = "")
{
    TnEntradaDicionario e = entradaConc(nome, caption);
    e.LinkClasse = QString::fromLatin1(classe);
    e.LinkTabela = QString::fromLatin1(tabela);
    e.LinkKeyFields = QString::fromLatin1(chave);
    e.LinkDescricao = QString::fromLatin1(descricao);
    return e;
}

// Runs while static objects are initialised, through the call at the end of the lambda. No field
// name here is also registered by the chart's dictionary, so neither file has to run before the
// other.
const bool g_registradoConc = [] {
    // The values are signs, not positions in a list: a debit is stored as 1 and a credit as -1.
    // Renumbering them as 1 and 2 would no longer match the stored rows.
    RegistrarDicionario(entradaConc("TIPOMOVCAIXA", QStringLiteral("Movimento"),
                                    {QStringLiteral("Débito=1"), QStringLiteral("Crédito=-1")}));
    RegistrarDicionario(entradaConc("TIPOACERTO", QStringLiteral("Tipo"),
                                    {QStringLiteral("Normal=1"), QStringLiteral("Negociação=2")}));
    // Three values, 5, 6 and 8, share the label "Integração", so the value cannot be told from the
    // label alone. DescricaoFinalidadeAcertoExtenso has texts for 1 to 3 only and returns an empty
    // one for these three.
    RegistrarDicionario(entradaConc("FINALIDADEACERTO", QStringLiteral("Finalidade"),
                                    {QStringLiteral("Recebimento=1"), QStringLiteral("Pagamento=2"),
                                     QStringLiteral("Movimentação=3"), QStringLiteral("Integração=5"),
                                     QStringLiteral("Integração=6"), QStringLiteral("Integração=8")}));
    RegistrarDicionario(entradaConc("ORIGEMDADO", QStringLiteral("Origem"),
                                    {QStringLiteral("Automático=1"), QStringLiteral("Digitado=2"),
                                     QStringLiteral("Importado=3")}));
    // Gets a caption but no value list, so its stored codes have no labels in this entry.
    RegistrarDicionario(entradaConc("OPERACAOACERTO", QStringLiteral("Operação")));
    RegistrarDicionario(entradaConc("ORIGEMCAIXA", QStringLiteral("Origem"),
                                    {QStringLiteral("Origem=1"), QStringLiteral("Destino=2"),
                                     QStringLiteral("Calculado=3")}));
    // Uses the same signs as TIPOMOVCAIXA, 1 for debit and -1 for credit; a change to one pair has
    // to consider the other.
    RegistrarDicionario(entradaConc("NATURCUSTO", QStringLiteral("Natureza"),
                                    {QStringLiteral("Débito=1"), QStringLiteral("Crédito=-1")}));
    // The numbers are stored values, so a new status needs a number of its own, and reordering the
    // list must leave each label with its number.
    RegistrarDicionario(entradaConc("STATUSCHEQUE", QStringLiteral("Status Cheque"),
                                    {QStringLiteral("Recebido=1"), QStringLiteral("Depositado=2"),
                                     QStringLiteral("Compensado=3"), QStringLiteral("Devolvido=4"),
                                     QStringLiteral("Repassado=5"), QStringLiteral("Emitido=6")}));
    RegistrarDicionario(entradaConc("TIPOCONCILIACAO", QStringLiteral("Tipo Conciliação"),
                                    {QStringLiteral("Ligação com Caixa=1"), QStringLiteral("Gera Lançamento=2")}));
    // How a statement description meets the line's: the whole description,
    // its start, or any part of it (letter case ignored).
    RegistrarDicionario(entradaConc("AVALIARDESCR", QStringLiteral("Avaliar Descrição"),
                                    {QStringLiteral("Igual=1"), QStringLiteral("Inicia com=2"),
                                     QStringLiteral("Contém=3")}));
    // The module's standard histories, looked up in their consult.
    RegistrarDicionario(linkConc("CODIGOHISTCTBDOVRA", QStringLiteral("Histórico"), "DOVRAHISTORICO", "CODIGOHISTCTB",
                                 "DESCRHISTCTB", "TnDovraDCDovraHistorico"));
    // The field and the key have the same name here, while CODIGOHISTCTBDOVRA above is matched
    // with CODIGOHISTCTB; the key argument is always the column of the linked table.
    RegistrarDicionario(linkConc("CODIGOEXTRATO", QStringLiteral("Descrição Bancária"), "DOVRACBEXTRATO", "CODIGOEXTRATO",
                                 "DESCREXTRATO", "nDovraDCDOVRACBEXTRATO"));
    RegistrarDicionario(entradaConc("CODIGOCOMPLEMENTO", QStringLiteral("Complemento")));
    return true;
}();

} // namespace
