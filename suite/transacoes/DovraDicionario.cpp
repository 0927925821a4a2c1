// Data-dictionary entries of the chart of financial accounts and the cost
// centres of the transactions module, and of the accounting chart and
// standard histories the accounting tables name. Registered when the library loads.
#include "data/nDicionario.h"
#include "transacoes/FuncoesTransacao.h"

namespace {

// The field name is a plain ASCII identifier, so Latin-1 conversion is enough; the caption arrives
// as a QString because it may carry accents.
TnEntradaDicionario entrada(const char* nome, const QString& caption)
{
    TnEntradaDicionario e;
    e.Nome = QString::fromLatin1(nome);
    e.Caption = caption;
    return e;
}

// Extends entrada with the lookup target: class, table, key and description column. The four are
// all const char*, so the compiler does not notice two of them swapped.
TnEntradaDicionario link(const char* nome, const QString& caption, const char* classe, const char* tabela,
                         const char* chave, const char* descricao)
{
    TnEntradaDicionario e = entrada(nome, caption);
    e.LinkClasse = QString::fromLatin1(classe);
    e.LinkTabela = QString::fromLatin1(tabela);
    e.LinkKeyFields = QString::fromLatin1(chave);
    e.LinkDescricao = QString::fromLatin1(descricao);
    return e;
}

// The lambda is called at once to initialise the constant, which makes the registrations run
// during static initialisation. The order against other source files' globals is not fixed, so
// code called from here must not need them already built.
const bool g_registrado = [] {
    TnEntradaDicionario tipo = entrada("TIPODOVRACONTA", QStringLiteral("Tipo"));
    // Each item is "label=value" with the stored value on the right. These are the column's
    // values; the tipo argument of TnClassification's checks counts from 0 instead (0 synthetic, 1
    // analytic).
    tipo.NomesValores = {QStringLiteral("Sintética=1"), QStringLiteral("Analítica=2")};
    RegistrarDicionario(tipo);
    RegistrarDicionario(entrada("TIPOMASCCLASSIFICACAO", QStringLiteral("Classificação")));
    RegistrarDicionario(link("CODIGOCONTA", QStringLiteral("Conta"), "nDovraDCDovraConta", "DOVRACONTA", "CODIGOCONTA",
                             "DESCRCONTA"));
    // Same target as CODIGOCONTA: the field has another name, but its value is looked up in the
    // key CODIGOCONTA of DOVRACONTA.
    RegistrarDicionario(link("CODIGOCAIXAPLANO", QStringLiteral("Conta"), "nDovraDCDovraConta", "DOVRACONTA", "CODIGOCONTA",
                             "DESCRCONTA"));
    RegistrarDicionario(link("DOVRACODIGOCENTROCUSTO", QStringLiteral("Centro Custo"), "nDovraDCDovraCentroCusto",
                             "DOVRACENTROCUSTO", "CODIGOCENTROCUSTO", "DESCRCENTROCUSTO"));
    RegistrarDicionario(link("CODIGOMOEDA", QStringLiteral("Moeda"), "", "DOVRAMOEDA", "CODIGOMOEDA", "NOMEMOEDA"));
    RegistrarDicionario(link("CODIGOPESSOAFIN", QStringLiteral("Pessoa"), "KestuDCEmpresa", "PESSOAFINANCEIRO",
                             "CODIGOPESSOAFIN", "NOME"));
    RegistrarDicionario(link("CONTACTB", QStringLiteral("Conta Contábil"), "", "PLANOESPEC", "CONTACTB", "DESCRCONTA"));
    // The field name differs from the key it is matched with, CODIGOHISTCTB in HISTORICOCTB.
    TnEntradaDicionario historico = link("CODIGOHISTCTBATIVO", QStringLiteral("Histórico Contábil"), "", "HISTORICOCTB",
                                         "CODIGOHISTCTB", "DESCRHISTCTB");
    RegistrarDicionario(historico);
    // The origins of cash entries, each by its name.
    TnEntradaDicionario origens = entrada("ORIGEMLCTOCAIXACH", QStringLiteral("Origem Lançamento"));
    origens.NomesValores = OrigensLctoCaixa();
    RegistrarDicionario(origens);
    return true;
}();

} // namespace
