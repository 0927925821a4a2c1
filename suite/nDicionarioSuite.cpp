// Data-dictionary entries of the suite's columns shared by the modules:
// office, client, cash account and bank, each a link to its table and
// lookup view; the branch code. Registered when the library loads.
#include "data/nDicionario.h"

namespace {

TnEntradaDicionario link(const char* nome, const QString& caption, const char* classe, const char* tabela,
                         const char* chave, const char* descricao)
{
    TnEntradaDicionario e;
    e.Nome = QString::fromLatin1(nome);
    e.Caption = caption;
    e.LinkClasse = QString::fromLatin1(classe);
    e.LinkTabela = QString::fromLatin1(tabela);
    e.LinkKeyFields = QString::fromLatin1(chave);
    e.LinkDescricao = QString::fromLatin1(descricao);
    return e;
}

const bool g_registrado = [] {
    RegistrarDicionario(link("CODIGOESCRIT", QStringLiteral("Escritório"), "KestuDCEscritorio", "ESCRITORIO",
                             "CODIGOESCRIT", "NOMEESCRIT"));
    RegistrarDicionario(link("CODIGOCLIENTE", QStringLiteral("Cliente"), "TarvoDCCliente", "CLIENTE",
                             "CODIGOCLIENTE", "RAZAOSOCIALCLIENTE"));
    RegistrarDicionario(link("CODIGOCAIXACONTA", QStringLiteral("Caixa Conta"), "TarvoDCCaixaConta", "CAIXACONTA",
                             "CODIGOCAIXACONTA", "DESCRCAIXACONTA"));
    // Bank and branch codes show their leading zeros ("001", "0123"); the
    // bank is looked up in the bank registration.
    TnEntradaDicionario banco = link("CODIGOBANCO", QStringLiteral("Banco"), "KestuDMBanco", "BANCO", "CODIGOBANCO", "NOMEBANCO");
    banco.Mascara = QStringLiteral("000");
    RegistrarDicionario(banco);
    TnEntradaDicionario agencia;
    agencia.Nome = QStringLiteral("NUMEROAGENCIA");
    agencia.Caption = QStringLiteral("Agência");
    agencia.Mascara = QStringLiteral("0000");
    RegistrarDicionario(agencia);
    return true;
}();

} // namespace
