// Data-dictionary entries of the suite's columns shared by the modules:
// office, client, cash account and bank, each a link to its table and
// lookup view; the branch code; the withholding flags and due-date rules of
// clients, contracts and services, each a closed list. Registered when the
// library loads.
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

TnEntradaDicionario lista(const char* nome, const QString& caption, const QStringList& nomesValores)
{
    TnEntradaDicionario e;
    e.Nome = QString::fromLatin1(nome);
    e.Caption = caption;
    e.NomesValores = nomesValores;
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
    // Withholding flags, stored "1" or "0".
    const QStringList simNao{QStringLiteral("Sim=1"), QStringLiteral("Não=0")};
    RegistrarDicionario(lista("IRRF", QStringLiteral("IRRF"), simNao));
    RegistrarDicionario(lista("CLIENTE_PIS", QStringLiteral("PIS"), simNao));
    RegistrarDicionario(lista("COFINS", QStringLiteral("COFINS"), simNao));
    RegistrarDicionario(lista("CSLL", QStringLiteral("CSLL"), simNao));
    RegistrarDicionario(lista("INSS", QStringLiteral("INSS"), simNao));
    RegistrarDicionario(lista("HONORARIOBALANCO", QStringLiteral("Honorário Balanço"), simNao));
    // The due date of a contract's invoice: days after the base date, or a
    // fixed day of the base date's month (1) or of the next month (2); on a
    // Saturday, Sunday or holiday it stays, or moves to the next (1) or the
    // previous (2) business day.
    RegistrarDicionario(lista("VENCIMENTOFIXOVAR", QStringLiteral("Vencimento Fixo/Variável"),
                              {QStringLiteral("Dias após a data base=0"), QStringLiteral("Dia fixo no mês da data base=1"),
                               QStringLiteral("Dia fixo no mês seguinte=2")}));
    RegistrarDicionario(lista("VCTOSABDOMFER", QStringLiteral("Vencimento Sáb/Dom/Feriado"),
                              {QStringLiteral("Manter a data=0"), QStringLiteral("Próximo dia útil=1"),
                               QStringLiteral("Dia útil anterior=2")}));
    return true;
}();

} // namespace
