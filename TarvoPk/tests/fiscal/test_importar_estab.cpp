// Importing the head establishments of the suite's companies as clients.
#include "nTestes.h"
#include "ApoioTesteGatilho.h"
#include "fiscal/TarvoDPImportarEstab_U.h"
#include "data/nConexao.h"
#include <QSqlQuery>

namespace {

// Runs the import that turns head establishments into client persons against a test database, then
// compares the rows it wrote and the messages it left. SetUp seeds what every run needs: a street
// type, three companies and an office that belongs to company 2. A test adds its establishments
// with Estab, starts the process through Rodar, or through Novo when it needs the module itself,
// and reads the result back with Pessoas and Contatos. Failure cases place a trigger on a table
// before the run, to see what survives an insert that breaks halfway.
class ImportarEstabTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Estab refers to code 91, and the description is what comes back as the AVENIDA part of
        // the imported address.
        SubstituirLinha("TIPOLOGRADOURO", {"CODIGOTIPOLOGRAD"}, {{"CODIGOTIPOLOGRAD", 91}, {"DESCRTIPOLOGRAD", "AVENIDA"}});
        for (int e : {1, 2, 3}) Inserir("EMPRESA", {{"CODIGOEMPRESA", e}, {"NOMEEMPRESA", QStringLiteral("Empresa %1").arg(e)}});
        // Carries the same code as the office. As the highest person code present, it makes the
        // imported persons start at 11, which the trigger on code 12 relies on; Pessoas filters it
        // out.
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 10}, {"NOME", "Escritório"}});
        // The link to company 2 is what makes a run limited to office 10 import that company
        // alone.
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 10}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 2}});
    }
    void TearDown() override
    {
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // Builds a complete, importable establishment, but without telephone or e-mail. The tax number
    // follows from the company, padded to two digits: company 1 gives 01.111.111/0001-11, so tests
    // can predict it.
    static void Estab(int empresa, int estab, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}, {"NOMEESTAB", "Estab"},
                      {"NOMEFANTASIA", QStringLiteral("Fantasia %1").arg(empresa)}, {"TIPOINSCR", 1},
                      {"INSCRFEDERAL", QStringLiteral("%1.111.111/0001-11").arg(empresa, 2, 10, QLatin1Char('0'))},
                      {"CODIGOTIPOLOGRAD", 91}, {"ENDERECOESTAB", "Brasil"}, {"NUMENDERESTAB", "120"},
                      {"BAIRROENDERESTAB", "Centro"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 8105}, {"CEPENDERESTAB", "88000-000"}};
        // Inserting an existing key replaces its value, so extra wins over the defaults; a null
        // QVariant therefore blanks a column, as with the nickname of company 2 in the first test.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        Inserir("ESTAB", v);
    }
    // Prepares a module without running it. The returned pointer belongs to m_guarda and is good
    // only until the next call, which replaces the guard. An empty escrit means no limit to one
    // office.
    TTarvoDPImportarEstab* Novo(const QString& caixa = QStringLiteral("4"), const QString& escrit = QString())
    {
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPImportarEstab")));
        auto* p = dynamic_cast<TTarvoDPImportarEstab*>(m_guarda->get());
        EXPECT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoCaixaConta")).SetAsString(caixa);
        p->Param(QStringLiteral("pDiaVcto")).SetAsString(QStringLiteral("10"));
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(escrit);
        return p;
    }
    // Turns both outcomes into one list: an exception is appended as a last entry prefixed
    // "raised: ", after the messages gathered before it, so a test can check partial work and the
    // failure together.
    QStringList Rodar(const QString& caixa = QStringLiteral("4"), const QString& escrit = QString())
    {
        TTarvoDPImportarEstab* p = Novo(caixa, escrit);
        try {
            p->ExecutarProcesso();
        } catch (const std::exception& e) {
            return p->MsgTree().TodosTextos() << QStringLiteral("raised: ") + QString::fromStdString(e.what());
        }
        return p->MsgTree().TodosTextos();
    }
    // "company/estab name nickname taxno" of the imported persons.
    static QStringList Pessoas()
    {
        QStringList l;
        // Ordering by code gives the order of creation. A null nickname reads as empty text and
        // leaves two spaces in the line, as in "2/1 EMPRESA 2  02.111.111/0001-11".
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOEMPRESA, CODIGOESTAB, NOME, APELIDO, INSCFEDERAL from PESSOAFINANCEIRO where CODIGOPESSOAFIN <> 10 "
            "order by CODIGOPESSOAFIN"));
        while (q.next())
            l << QStringLiteral("%1/%2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                    q.value(3).toString(), q.value(4).toString());
        return l;
    }
    // Lists contacts as "company #number ttype value", followed by the MSN and EDOC flags run
    // together, hence the closing "00". Type 3 is a telephone and type 8 an e-mail.
    static QStringList Contatos()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select PF.CODIGOEMPRESA, C.CODIGOPESSOACONTATO, C.TIPOCONTATO, C.VALOR, C.MSN, C.EDOC from PESSOACONTATO C "
            "join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN order by PF.CODIGOEMPRESA, C.CODIGOPESSOACONTATO"));
        while (q.next())
            l << QStringLiteral("%1 #%2 t%3 %4 %5%6").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                        q.value(3).toString(), q.value(4).toString().trimmed(),
                                                        q.value(5).toString().trimmed());
        return l;
    }
    // Kept in the fixture so that the module outlives Novo and its messages and progress can still
    // be read after the run.
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(ImportarEstabTeste, MatrizesDeTodasAsEmpresasComProgresso)
{
    Estab(1, 1);
    Estab(1, 2); // not a head establishment
    Estab(2, 1, {{"NOMEFANTASIA", QVariant()}});
    Estab(3, 1, {{"CODIGOTIPOLOGRAD", QVariant()}}); // without a street type: not selected
    // Uses Novo rather than Rodar because the return value and the progress counters are checked
    // too.
    TTarvoDPImportarEstab* p = Novo();
    EXPECT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(p->MsgTree().TodosTextos(), QStringList{QStringLiteral("Concluído!")});
    // Total and position must both end at 4, although just two persons are imported.
    EXPECT_EQ(p->ProgressoTotal(), 4);
    EXPECT_EQ(p->GetProgresso(), 4);
    // Names come from EMPRESA in upper case, not from NOMEESTAB, which is "Estab" in all rows. A
    // missing nickname stays empty instead of taking the name.
    EXPECT_EQ(Pessoas(), (QStringList{"1/1 EMPRESA 1 FANTASIA 1 01.111.111/0001-11", "2/1 EMPRESA 2  02.111.111/0001-11"}));
    QStringList enderecos;
    // Street and district sit in ENDERECO and the house number in PESSOAENDERECO. Unlike the
    // names, the street keeps its case: "Brasil".
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select E.DSTIPOLOGRADORO, E.NOMELOGRADORO, PE.NRENDERECO, E.NOMEBAIRRO, E.CODIGOMUNICIPIO, E.CEP from PESSOAENDERECO PE "
        "join ENDERECO E on E.CODIGOENDERECO = PE.CODIGOENDERECO order by PE.CODIGOPESSOAFIN"));
    while (q.next())
        enderecos << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                            q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
    EXPECT_EQ(enderecos, (QStringList{"AVENIDA|Brasil|120|Centro|8105|88000-000", "AVENIDA|Brasil|120|Centro|8105|88000-000"}));
    // the client data with the import's defaults
    q = nDMConexao().Executar(QStringLiteral(
        "select PRODUTRURAL, IRRF, PIS, COFINS, CSLL, INSS, HONORARIOBALANCO, CODIGOCAIXACONTA, DIAVCTO, VCTOSABDOMFER, "
        "VENCIMENTOFIXOVAR, LOCALPRESTACAOSERVICO, SITUACAOCLIENTE from PESSOAFINCLIENTE order by CODIGOPESSOAFIN"));
    int n = 0;
    while (q.next()) {
        ++n;
        QStringList l;
        for (int i = 0; i < 13; ++i) l << q.value(i).toString().trimmed();
        // The eighth and ninth values, 4 and 10, are the cash account and due day set in Novo; the
        // others are fixed by the import.
        EXPECT_EQ(l.join(u' '), QStringLiteral("0 1 1 1 1 1 1 4 10 0 0 E 0"));
    }
    // Without this count the loop above would pass on an empty table.
    EXPECT_EQ(n, 2);
}

TEST_F(ImportarEstabTeste, SoAEmpresaDoEscritorio)
{
    Estab(1, 1);
    Estab(2, 1);
    EXPECT_EQ(Rodar(QStringLiteral("4"), QStringLiteral("10")), QStringList{QStringLiteral("Concluído!")});
    EXPECT_EQ(Pessoas(), QStringList{"2/1 EMPRESA 2 FANTASIA 2 02.111.111/0001-11"});
}

TEST_F(ImportarEstabTeste, ContatosTelefoneEEmail)
{
    // A seven-digit number gets a 3 in front: 2345678 becomes 3234-5678. The e-mail field is split
    // at the semicolon, and numbering runs on from the telephone, giving contacts 1, 2 and 3.
    Estab(1, 1, {{"DDDFONE", "48"}, {"NUMEROFONE", "2345678"}, {"EMAIL", "a@x.com;b@y.com"}});
    // The area code loses its leading zero, the nine digits are masked as five and four, and an
    // e-mail field with only blanks around a semicolon yields no contact.
    Estab(2, 1, {{"DDDFONE", "048"}, {"NUMEROFONE", "99876-5432"}, {"EMAIL", " ; "}});
    Estab(3, 1); // no telephone, no e-mail
    Rodar();
    EXPECT_EQ(Contatos(), (QStringList{"1 #1 t3 (48) 3234-5678 00", "1 #2 t8 a@x.com 00", "1 #3 t8 b@y.com 00",
                                       "2 #1 t3 (48) 99876-5432 00"}));
}

TEST_F(ImportarEstabTeste, TelefoneMascarado)
{
    struct Caso {
        QVariant ddd, numero;
        const char* esperado;
    };
    // Short numbers are filled with 3s up to eight digits, so 45678 becomes 33345678 and then
    // 3334-5678. A missing area code drops the parentheses, and a missing number leaves "(11)"
    // alone.
    const Caso casos[] = {
        {"48", "2345678", "(48) 3234-5678"},
        {"48", "32345678", "(48) 3234-5678"},
        {QVariant(), "45678", "3334-5678"},
        {"11", QVariant(), "(11)"},
        {QVariant(), QVariant(), ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TTarvoDPImportarEstab::TelefoneContato(c.ddd, c.numero), QString::fromUtf8(c.esperado)) << c.esperado;
}

TEST_F(ImportarEstabTeste, ClienteExistenteOuSemEscritorioParam)
{
    Estab(1, 1);
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 50}, {"NOME", "Já"}});
    Inserir("PESSOAFINCLIENTE", {{"CODIGOPESSOAFIN", 50}, {"PRODUTRURAL", "0"}, {"IRRF", "0"}, {"PIS", "0"}, {"COFINS", "0"},
                                 {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                                 {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    // The refusal arrives as a message, not as an exception, and the count of 2 covers just
    // persons 10 and 50.
    EXPECT_EQ(Rodar().first(), TarvoSImpClienteExiste);
    EXPECT_EQ(Contar("PESSOAFINANCEIRO"), 2);
    // The client row has to go first, or its refusal would hide the one about offices. Person 50
    // stays, so the count below is still 2.
    nDMConexao().ExecuteDirect(QStringLiteral("delete from PESSOAFINCLIENTE"));
    nDMConexao().ExecuteDirect(QStringLiteral("delete from ESCRITORIO"));
    EXPECT_EQ(Rodar().first(), QStringLiteral("Não existe escritórios cadastrados!"));
    EXPECT_EQ(Contar("PESSOAFINANCEIRO"), 2);
}

TEST_F(ImportarEstabTeste, CaixaMultiplaGravaZero)
{
    Estab(1, 1);
    Rodar(QStringLiteral("4;5"));
    // A list of accounts such as "4;5" names no single one, so the client is stored with 0.
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOCAIXACONTA from PESSOAFINCLIENTE")).toInt(), 0);
}

TEST_F(ImportarEstabTeste, InscricaoDeVariasPessoasImportaEAvisa)
{
    Estab(1, 1);
    Estab(2, 1);
    Estab(3, 1);
    // Companies 1 and 3 end up with two persons for their number, counting the unmasked one added
    // below; company 2 has just one and must not be listed.
    for (auto [codigo, nome, empresa] : {std::tuple{7, "Alfa", 1}, std::tuple{9, "Gama", 3}, std::tuple{12, "Delta", 3},
                                         std::tuple{13, "Só", 2}})
        Inserir("PESSOA", {{"CODIGOPESSOA", codigo}, {"NOMEPESSOA", nome}, {"TIPOINSCR", 1},
                           {"INSCRFEDERAL", QStringLiteral("%1.111.111/0001-11").arg(empresa, 2, 10, QLatin1Char('0'))}});
    // The same number stored without its mask is the same number.
    Inserir("PESSOA", {{"CODIGOPESSOA", 8}, {"NOMEPESSOA", "Beta"}, {"TIPOINSCR", 1}, {"INSCRFEDERAL", "01111111000111"}});
    // The persons are joined with no separator between them, and the run still finishes: the
    // warning does not hold back any of the three clients.
    EXPECT_EQ(Rodar(), (QStringList{TarvoSImpClientePessoa, "0001 - Empresa 1  (00000007 - Alfa00000008 - Beta)",
                                    "0003 - Empresa 3  (00000009 - Gama00000012 - Delta)", "Concluído!"}));
    EXPECT_EQ(Contar("PESSOAFINCLIENTE"), 3);
}

TEST_F(ImportarEstabTeste, FalhaParaNoEstabelecimentoEMantemOsAnteriores)
{
    Estab(1, 1, {{"EMAIL", "a@x.com"}});
    Estab(2, 1, {{"EMAIL", "b@x.com"}});
    Estab(3, 1);
    // Code 12 is the second imported person, since the numbering goes on from 10. The trigger thus
    // lets company 1 through and breaks company 2 at its client row.
    TnGatilhoFalha falha(QStringLiteral("falha_estab_cliente"), QStringLiteral("PESSOAFINCLIENTE"), QStringLiteral("insert"),
                         QStringLiteral("new.CODIGOPESSOAFIN = 12"));
    const QStringList msgs = Rodar();
    // Stops here on an empty list, because last() needs at least one element.
    ASSERT_FALSE(msgs.isEmpty());
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("raised: "))) << msgs.join(u'|').toStdString();
    // the first establishment stays; the second left nothing behind
    EXPECT_EQ(Pessoas(), QStringList{"1/1 EMPRESA 1 FANTASIA 1 01.111.111/0001-11"});
    EXPECT_EQ(Contatos(), QStringList{"1 #1 t8 a@x.com 00"});
    // One address link is left, so the second establishment was undone as a whole, while company 3
    // was never reached.
    EXPECT_EQ(Contar("PESSOAENDERECO"), 1);
}

TEST_F(ImportarEstabTeste, ContatoQueFalhaFicaDeForaEListado)
{
    Estab(1, 1, {{"DDDFONE", "48"}, {"NUMEROFONE", "32345678"}, {"EMAIL", "a@x.com"}});
    // Hits telephones alone, so the e-mail of the same person shows whether the import carries on
    // after a failed contact.
    TnGatilhoFalha falha(QStringLiteral("falha_estab_contato"), QStringLiteral("PESSOACONTATO"), QStringLiteral("insert"),
                         QStringLiteral("new.TIPOCONTATO = 3"));
    const QStringList msgs = Rodar();
    ASSERT_EQ(msgs.size(), 3) << msgs.join(u'|').toStdString();
    EXPECT_EQ(msgs[0], QStringLiteral("Contatos não importados:"));
    // Compares just the start, leaving free whatever text follows.
    EXPECT_TRUE(msgs[1].startsWith(QStringLiteral("0001 - Empresa 1: contato \"(48) 3234-5678\" não importado"))) << msgs[1].toStdString();
    EXPECT_EQ(msgs[2], QStringLiteral("Concluído!"));
    // The e-mail keeps number 2: the failed telephone used up number 1 and leaves a gap.
    EXPECT_EQ(Contatos(), QStringList{"1 #2 t8 a@x.com 00"});
    EXPECT_EQ(Contar("PESSOAFINCLIENTE"), 1);
}

} // namespace
