/*
 * Adds dictionary entries with the captions of the tax-line columns while the library's static
 * objects are initialised, and registers the data module class. The entries are shared by field
 * name across libraries, so a change to one here can show wherever that name is used.
 */
#include "TarvoDMServicoNotaImposto_U.h"
#include "data/nDicionario.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoNotaImposto);

namespace {

// Captions of the tax-line columns, which name their dictionary entries; an
// entry another library registered under the same name is kept.
const bool g_dicionario = [] {
    const struct { const char* nome; const char* caption; } entradas[] = {
        {"SERIENS", "Série"},
        {"NUMERONS", "Número"},
        {"SEQNOTAIMPOSTO", "Sequência"},
        {"TIPOIMPOSTO", "Tipo Imposto"},
        {"CODIGOIMPOSTO", "Imposto"},
        {"VARIACAOIMPOSTO", "Variação"},
        {"VALORBRUTO", "Valor Bruto"},
        {"VALORSERVICO", "Valor Serviço"},
        {"VALORBONIF", "Valor Bonificação"},
        {"BASEIMPOSTO", "Base Imposto"},
        {"VALORIMPOSTO", "Valor Imposto"},
        {"ALIQIMPOSTO", "Alíquota"},
    };
    for (const auto& e : entradas) {
        if (Dicionario(QString::fromLatin1(e.nome))) continue;
        TnEntradaDicionario d;
        d.Nome = QString::fromLatin1(e.nome);
        // The captions hold accented letters and are decoded as UTF-8; read as Latin-1, "Série"
        // would come out garbled.
        d.Caption = QString::fromUtf8(e.caption);
        // Only the tax code refers to another table, so it alone gets link data.
        if (d.Nome == QLatin1String("CODIGOIMPOSTO")) {
            d.LinkClasse = QStringLiteral("RavlaDCImposto");
            d.LinkTabela = QStringLiteral("IMPOSTO");
            d.LinkKeyFields = QStringLiteral("CODIGOIMPOSTO");
            d.LinkDescricao = QStringLiteral("DESCRIMPOSTO");
        }
        RegistrarDicionario(d);
    }
    return true;
}();

} // namespace
