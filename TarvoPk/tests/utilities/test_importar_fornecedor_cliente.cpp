// Importing persons of the people registry as financial persons.
#include "nTestes.h"
#include "ApoioTesteGatilho.h"
#include "utilities/TarvoDPImportarFornecedorCliente_U.h"
#include "data/nConexao.h"
#include <QSqlQuery>

namespace {

// Checks the import of registry persons into PESSOAFINANCEIRO. Pessoa and Estab seed the two
// sources, Rodar runs the import for a selection of codes and returns its messages, and
// Financeiras reads back the result. The company of a new person comes from the establishments
// with the same tax number, and its sequence from the persons already stored under that number.
// Since Rodar works on a new module each time, only the database links one run to the next.
class ImportarFornecedorClienteTeste : public TnTesteBanco {
protected:
    void TearDown() override
    {
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    static void Pessoa(int codigo, const char* nome, const char* inscr, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOPESSOA", codigo}, {"NOMEPESSOA", nome}, {"TIPOINSCR", 1}, {"INSCRFEDERAL", inscr}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        Inserir("PESSOA", v);
    }
    static void Estab(int empresa, int estab, const char* inscr)
    {
        Inserir("ESTAB", {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}, {"NOMEESTAB", "Estab"}, {"INSCRFEDERAL", inscr}});
    }
    // The texts are returned by value, so they outlive the module that the guard releases at the
    // end. The checks are EXPECT because ASSERT needs a function that returns nothing.
    QStringList Rodar(const QString& codigos)
    {
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPImportarFornecedorCliente")));
        auto* p = dynamic_cast<TTarvoDPImportarFornecedorCliente*>(dm.get());
        EXPECT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoPessoa")).SetAsString(codigos);
        EXPECT_TRUE(p->ExecutarProcesso());
        return p->MsgTree().TodosTextos();
    }
    // "pessoa nome empresa/estab seq inscr" of every financial person; "-" null.
    static QStringList Financeiras()
    {
        QStringList l;
        // Ordered by the code given on insert, so persons show up in the order they were imported,
        // after any seeded with a lower code.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOPESSOA, NOME, CODIGOEMPRESA, CODIGOESTAB, SEQUENCIA, INSCFEDERAL, DTCADASTRO from PESSOAFINANCEIRO "
            "order by CODIGOPESSOAFIN"));
        // Null prints as "-" while an empty text prints as nothing, so the blank tax number of
        // Branco leaves only the space after "#1". A row without DTCADASTRO gets " sem data",
        // which sets the seeded person apart from the imported ones.
        auto t = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
        while (q.next())
            l << QStringLiteral("%1 %2 %3/%4 #%5 %6%7")
                     .arg(t(q.value(0)), t(q.value(1)), t(q.value(2)), t(q.value(3)), t(q.value(4)), t(q.value(5)),
                          q.value(6).isNull() ? QStringLiteral(" sem data") : QString());
        return l;
    }
};

TEST_F(ImportarFornecedorClienteTeste, PessoasEmpresaSequenciaEResumo)
{
    Pessoa(1, "Alfa", "11.111.111/0001-11");
    Pessoa(2, "Beta", "22.222.222/0001-22");
    Pessoa(3, "Gama", "00.000.000/0000-00");
    Pessoa(4, "Delta", "11.111.111/0001-11");
    Pessoa(5, "Fora", "55.555.555/0001-55");
    Estab(3, 2, "11.111.111/0001-11");
    Estab(2, 5, "11.111.111/0001-11"); // lowest company and lowest establishment, each on its own
    Estab(1, 1, "00.000.000/0000-00"); // an all-zero number never counts
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"CODIGOPESSOA", 2}, {"NOME", "Beta já"}, {"INSCFEDERAL", "22.222.222/0001-22"},
                                 {"SEQUENCIA", 1}});
    const QStringList msgs = Rodar(QStringLiteral("1-4"));
    EXPECT_EQ(msgs, QStringList{QStringLiteral("3 Registros Foram Importados.")});
    // Alfa gets company 2, the lower of 3 and 2, and establishment 2, the lower of 2 and 5,
    // although no establishment 2/2 was seeded. Delta shares Alfa's number and so gets sequence 2.
    EXPECT_EQ(Financeiras(), (QStringList{"2 Beta já -/- #1 22.222.222/0001-22 sem data", "1 Alfa 2/2 #1 11.111.111/0001-11",
                                          "3 Gama -/- #1 00.000.000/0000-00", "4 Delta 2/2 #2 11.111.111/0001-11"}));
    // imported persons are not chosen again
    EXPECT_EQ(Rodar(QStringLiteral("1-4")),
              QStringList{QStringLiteral("Nenhum Registro foi Importado.")});
    EXPECT_EQ(Rodar(QStringLiteral("5")), QStringList{QStringLiteral("1 Registro Foi Importado.")});
}

// A tax number is compared by its digits: a person stored without the mask
// takes the company of an establishment stored with it, and the sequence
// counts the persons of the number under any mask; zeros or a blank never
// name a company, with a mask or without.
TEST_F(ImportarFornecedorClienteTeste, InscricaoComparadaPelosDigitos)
{
    Pessoa(1, "Alfa", "11111111000111");
    Pessoa(2, "Alfa Filial", "11.111.111/0001-11");
    Pessoa(3, "Zero", "00000000000000");
    Pessoa(4, "Branco", "");
    Estab(4, 1, "11.111.111/0001-11");
    // Company 1 would win as the lowest code if zeros or blanks were matched, so "-/-" for Zero
    // and Branco proves that they are not.
    Estab(1, 1, "00000000000000");
    Estab(1, 2, "");
    EXPECT_EQ(Rodar(QStringLiteral("1-4")), QStringList{QStringLiteral("4 Registros Foram Importados.")});
    // Numbers are compared without the mask but stored as they were typed: Alfa keeps 14 plain
    // digits and Alfa Filial its mask, with sequences 1 and 2.
    EXPECT_EQ(Financeiras(), (QStringList{"1 Alfa 4/1 #1 11111111000111", "2 Alfa Filial 4/1 #2 11.111.111/0001-11",
                                          "3 Zero -/- #1 00000000000000", "4 Branco -/- #1 "}));
}

TEST_F(ImportarFornecedorClienteTeste, EnderecoEContatos)
{
    // "r" becomes RUA, the street loses its outer blanks and comma, the blank district becomes
    // Centro, area code 011 turns into (11) and the e-mail text holds two addresses.
    Pessoa(1, "Alfa", "11.111.111/0001-11",
           {{"LOGRADPESSOA", "r"}, {"ENDERECOPESSOA", " Das Flores, "}, {"NUMENDERPESSOA", "12"}, {"BAIRROENDERPESSOA", "  "},
            {"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 3550}, {"CEPENDERPESSOA", "01000-000"}, {"DDDFONE", "011"},
            {"NUMEROFONE", "3333-4444"}, {"EMAIL", "a@x.com;b@x.com"}});
    Pessoa(2, "Beta", "22.222.222/0001-22",
           {{"LOGRADPESSOA", "Av."}, {"ENDERECOPESSOA", "Brasil"}, {"BAIRROENDERPESSOA", "Jardins"}, {"CODIGOMUNIC", 3550}});
    Pessoa(3, "Gama", "33.333.333/0001-33", {{"ENDERECOPESSOA", "Sem município"}}); // no address
    EXPECT_EQ(Rodar(QStringLiteral("1-3")), QStringList{QStringLiteral("3 Registros Foram Importados.")});
    QStringList enderecos;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select PF.CODIGOPESSOA, E.DSTIPOLOGRADORO, E.NOMELOGRADORO, PE.NRENDERECO, E.NOMEBAIRRO, E.CODIGOMUNICIPIO, PE.PADRAO "
        "from PESSOAENDERECO PE join ENDERECO E on E.CODIGOENDERECO = PE.CODIGOENDERECO "
        "join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = PE.CODIGOPESSOAFIN order by PF.CODIGOPESSOA"));
    while (q.next())
        enderecos << QStringLiteral("%1|%2|%3|%4|%5|%6|%7").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                                 q.value(3).toString(), q.value(4).toString(),
                                                                 q.value(5).toString(), q.value(6).toString());
    EXPECT_EQ(enderecos, (QStringList{"1|RUA|Das Flores|12|Centro|3550|1", "2|Av|Brasil||Jardins|3550|1"}));
    QStringList contatos;
    q = nDMConexao().Executar(QStringLiteral(
        "select PF.CODIGOPESSOA, C.CODIGOPESSOACONTATO, C.TIPOCONTATO, C.VALOR from PESSOACONTATO C "
        "join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN order by PF.CODIGOPESSOA, C.CODIGOPESSOACONTATO"));
    while (q.next())
        contatos << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                        q.value(3).toString());
    // The contact code counts within one person, 1 to 3 for Alfa: the phone with type 3, then one
    // row of type 7 for each address between semicolons.
    EXPECT_EQ(contatos, (QStringList{"1 1 3 (11) 3333-4444", "1 2 7 a@x.com", "1 3 7 b@x.com"}));
}

// A failed person is reported by code and name and does not undo the others, so the totals count
// two imported and one not.
TEST_F(ImportarFornecedorClienteTeste, PessoaQueFalhaFicaNaListaEAsOutrasEntram)
{
    Pessoa(1, "Alfa", "11.111.111/0001-11");
    Pessoa(2, "Beta", "22.222.222/0001-22");
    // Gama needs a phone number, otherwise no contact would be inserted and the second trigger
    // would never fire.
    Pessoa(3, "Gama", "33.333.333/0001-33", {{"NUMEROFONE", "3333-4444"}});
    TnGatilhoFalha falhaBeta(QStringLiteral("falha_beta"), QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("insert"),
                             QStringLiteral("new.NOME = 'Beta'"));
    // a contact that cannot be written is left out; the person stays
    TnGatilhoFalha falhaContato(QStringLiteral("falha_contato"), QStringLiteral("PESSOACONTATO"), QStringLiteral("insert"));
    const QStringList msgs = Rodar(QStringLiteral("1-3"));
    ASSERT_EQ(msgs.size(), 3) << msgs.join(u'|').toStdString();
    EXPECT_EQ(msgs[0], QStringLiteral("2 Registros Foram Importados."));
    EXPECT_EQ(msgs[1], QStringLiteral("Houve 1 Registro(s) não Importado(s), Verifique!"));
    EXPECT_TRUE(msgs[2].startsWith(QStringLiteral("Erro na Importação da Pessoa 2 - Beta: "))) << msgs[2].toStdString();
    EXPECT_EQ(Contar("PESSOAFINANCEIRO"), 2);
    EXPECT_EQ(Contar("PESSOACONTATO"), 0);
}

TEST_F(ImportarFornecedorClienteTeste, TextosArrumadosEMascara)
{
    EXPECT_EQ(TTarvoDPImportarFornecedorCliente::Arrumar(QStringLiteral("  Av.  ")), QStringLiteral("Av"));
    // Only the last mark is dropped: the comma goes and the colon before it stays.
    EXPECT_EQ(TTarvoDPImportarFornecedorCliente::Arrumar(QStringLiteral("Rua:,")), QStringLiteral("Rua:"));
    EXPECT_EQ(TTarvoDPImportarFornecedorCliente::MascaraTelefone(QStringLiteral("1193333-4444")), QStringLiteral("(11) 93333-4444"));
    // Seven digits are too few for the mask, so only the digits come back, without the hyphen; the
    // 11 digits above split as 2, 5 and 4.
    EXPECT_EQ(TTarvoDPImportarFornecedorCliente::MascaraTelefone(QStringLiteral("333-4444")), QStringLiteral("3334444"));
}

} // namespace
