// Data-dictionary entries of the columns of the tax exceptions and the tax
// transparency tables, each a link to its table and lookup view where it has
// one. Registered when the library loads.
#include "data/nDicionario.h"

namespace {

// Builds one dictionary entry and fills only the link parts that are given. With a table, the
// column's own name becomes the link key, so the linked table must have a column of the same name.
// CODIGOEXCECAOISS, for example, links to EXCECAOISS by CODIGOEXCECAOISS, with DESCREXCECAOISS as
// its description column.
TnEntradaDicionario entrada(const char* nome, const QString& caption, const char* classe = nullptr,
                            const char* tabela = nullptr, const char* descricao = nullptr)
{
    TnEntradaDicionario e;
    // Table, class and column names are plain ASCII and come as char pointers; captions come as
    // QString because they carry accents.
    e.Nome = QString::fromLatin1(nome);
    e.Caption = caption;
    if (classe) e.LinkClasse = QString::fromLatin1(classe);
    if (tabela) {
        e.LinkTabela = QString::fromLatin1(tabela);
        e.LinkKeyFields = e.Nome;
    }
    if (descricao) e.LinkDescricao = QString::fromLatin1(descricao);
    return e;
}

// The lambda runs once, during static initialisation. The constant exists only to trigger it, and
// its value carries no result. Code that runs in another unit's static initialisation can't count
// on these entries being there yet.
const bool g_registrado = [] {
    RegistrarDicionario(entrada("CODIGOEXCECAOISS", QStringLiteral("Exceção ISS"), "TarvoDCExcecaoISS", "EXCECAOISS",
                                "DESCREXCECAOISS"));
    RegistrarDicionario(entrada("CODIGOEXCECAOIRRF", QStringLiteral("Exceção IRRF"), "TarvoDCExcecaoIRRF", "EXCECAOIRRF",
                                "DESCREXCECAOIRRF"));
    RegistrarDicionario(entrada("CODIGOEXCECAOINSS", QStringLiteral("Exceção INSS"), "TarvoDCExcecaoINSS", "EXCECAOINSS",
                                "DESCREXCECAOINSS"));
    RegistrarDicionario(entrada("CODIGOEXCECAONBS", QStringLiteral("Exceção NBS"), "TarvoDCEXCECAONBS", "EXCECAONBS",
                                "DESCREXCECAONBS"));
    RegistrarDicionario(entrada("CODIGOSERVICOESCRIT", QStringLiteral("Serviço"), "TarvoDCServicoEscrit", "SERVICOESCRIT",
                                "DESCRSERVICOESCRIT"));
    RegistrarDicionario(entrada("CODIGOLEITRANSP", QStringLiteral("Lei Transparência"), "TarvoDCLeiTransparenciaTipo",
                                "LEITRANSPARENCIA", "DESCRLEITRANSP"));
    RegistrarDicionario(entrada("CODIGOSERVICOIBPT", QStringLiteral("Serviço IBPT"), "TarvoDMLEITRANSPSERVICO",
                                "LEITRANSPSERVICO", "DESCRSERVICOIBPT"));
    // These last three columns get a name and a caption but no link to a table or lookup view.
    RegistrarDicionario(entrada("CODIGONBSPRODUTO", QStringLiteral("Código NBS")));
    RegistrarDicionario(entrada("CODIGOCSTIBSCBS", QStringLiteral("CST IBS/CBS")));
    RegistrarDicionario(entrada("CODCLASSCSTIBSCBS", QStringLiteral("Classificação Tributária")));
    return true;
}();

} // namespace
