// Bank remittance, Banco do Brasil's 250-position file: the message records
// of a title (service lines, boleto message, retained taxes), the header,
// title and trailer records written by hand from the layout's positions.
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestBB250_U.h"

namespace {

using namespace apoio_remessa240;

// Pads to 60 positions but does not cut: a longer text comes back whole and would push the rest of
// the expected record out of place.
QString L60(const QString& t) { return t.leftJustified(60, u' '); }

// Prepares cash account 40 of bank 1 and supplies the rows and arguments of a remittance. The
// tests compare whole records, so an expected record is built by joining fields whose widths must
// add up to 250.
class Cnab250BBTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco do Brasil"}});
        // The 7 is the account's file number: the header must carry 0000007 and a finished run
        // leaves 8. The last argument reaches the header split into 123456789 and 3, while 7536
        // appears nowhere in it.
        Conta(40, 1, 328, 7536, 7, "123456789-3");
        // Fills the header's positions 241-247, just before the three closing blanks.
        nDMConexao().Executar("update CAIXACONTA set NUMEROCONVENIOREMESSA = '1234567' where CODIGOCAIXACONTA = 40");
    }
    static TnRegistroRemessa Linha(const QString& dcto, const QString& nosso, int conta = 40)
    {
        TnRegistroRemessa r = LinhaBase(1, conta, 328, 7536, dcto, nosso);
        r.LogradEscrit = "Av";
        r.EnderecoEscrit = "Central";
        // Zero stands for an address without a number and is written as SN, so the header reads
        // "AV CENTRAL SN BLOCO B".
        r.NumEnderEscrit = 0;
        r.ComplEnderEscrit = "Bloco B";
        r.CepEnderEscrit = "88010-000";
        r.MunicEscrit = "Florianópolis";
        r.SiglaEstadoEscrit = "SC";
        return r;
    }
    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        // The wallet argument is cut in two for the header: 17019 goes out as 017 and 019. The
        // protest argument "5" becomes the 05 near the end of the title record.
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pCarteira", "17019"},
                      {"pPostagemTitulo", "1"}, {"pEspecieTitulo", "DM"}, {"pProtesto", "5"},
                      {"pMensagem", "Pagar no vencimento"}};
        // Inserting an existing key replaces its value, so `extra` wins over the defaults above.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }
};

} // namespace

// Calls the static formatter directly, without writing a file. Lines are queued as services, then
// message, then retained taxes, four to a record and two records at most, which gives eight lines
// per title.
TEST_F(Cnab250BBTeste, RegistrosDeMensagemDoTitulo)
{
    // Service i costs i times 10.00, so service 3 comes out as "SERVICO 3 R$ 30,00", upper-cased
    // and without the accent. `linha` below must follow the same formula.
    const auto servicos = [](int n) {
        QList<std::pair<QString, Decimal>> s;
        for (int i = 1; i <= n; ++i) s.append({QStringLiteral("Serviço %1").arg(i), Decimal::fromString("10.00") * Decimal(i)});
        return s;
    };
    const auto linha = [](int i) { return L60(QStringLiteral("SERVICO %1 R$ %2,00").arg(i).arg(i * 10)); };
    const QString msg = L60("PAGAR NO VENCIMENTO");
    const QString imposto = L60("IMPOSTOS RETIDOS(-) R$ 12,50");
    const QString vazia = L60("");
    // The widths are 6 for the prefix, 4 times 60 for the lines and 4 closing blanks, 250 in all.
    // Unused lines are passed as `vazia` so that the record keeps its length.
    auto registro = [](const QString& a, const QString& b, const QString& c, const QString& d) {
        return "051111" + a + b + c + d + "    ";
    };
    struct TCaso {
        const char* nome;
        int servicos;
        QString mensagem;
        const char* retido;
        QStringList esperado;
        bool semEspaco;
    };
    // Three services, message and taxes make five lines, so the taxes open a second record. An
    // empty message and a zero tax take no line, so four services fill exactly one record. With
    // nine services the ninth does not fit and the flag is raised. With seven, the message takes
    // the eighth line and the tax line is left out, yet the flag stays false.
    const TCaso casos[] = {
        {"três serviços, mensagem e impostos", 3, "Pagar no vencimento", "12.50",
         {registro(linha(1), linha(2), linha(3), msg), registro(imposto, vazia, vazia, vazia)}, false},
        {"quatro serviços", 4, "", "0", {registro(linha(1), linha(2), linha(3), linha(4))}, false},
        {"nove serviços e mensagem", 9, "Pagar no vencimento", "12.50",
         {registro(linha(1), linha(2), linha(3), linha(4)), registro(linha(5), linha(6), linha(7), linha(8))}, true},
        {"sete serviços, mensagem e impostos", 7, "Pagar no vencimento", "12.50",
         {registro(linha(1), linha(2), linha(3), linha(4)), registro(linha(5), linha(6), linha(7), msg)}, false},
        {"sem serviços", 0, "Pagar no vencimento", "12.50", {registro(msg, imposto, vazia, vazia)}, false},
    };
    for (const TCaso& c : casos) {
        // Starts false for each case, so a true left by the nine services cannot reach the next
        // one.
        bool semEspaco = false;
        const QStringList r =
            TTarvoRemDestBB250::MensagensTitulo(servicos(c.servicos), c.mensagem, Decimal::fromString(c.retido), semEspaco);
        EXPECT_EQ(r, c.esperado) << c.nome;
        EXPECT_EQ(semEspaco, c.semEspaco) << c.nome;
    }
}

// One title without message records gives three records, compared whole. Address 0 and the
// accented city come from `Linha`; the amount 300.00 is written in cents over 15 positions,
// 000000000030000.
TEST_F(Cnab250BBTeste, HeaderTituloETrailer)
{
    QList<TnMensagemRemessa> mensagens;
    TTarvoRemDestBB250 destino;
    const QStringList r = RemeterPor(destino, {Linha("101", "12345670000000019")}, Parametros("bb250.rem"), &mensagens, true);
    ASSERT_EQ(r.size(), 3);
    for (const QString& l : r) EXPECT_EQ(l.size(), 250);
    const QString header = "01" "0328" "3" "123456789" "3" "017" "019" "000000" +
                           QString("ESCRITORIO UM").leftJustified(45) + B(10) + "10" +
                           QString("AV CENTRAL SN BLOCO B").leftJustified(60) + "88010000" +
                           QString("FLORIANOPOLIS SC").leftJustified(20) + "0000007" "N" + B(4) + "CBR641  " + B(46) +
                           "1234567" + B(3);
    EXPECT_EQ(r[0], header);
    // Wallet 17: names cut to 37, the city to 15, the protest code.
    const QString titulo = "11" "2" "098765432000110" + QString("CLIENTE ACAO LTDA").leftJustified(60) +
                           QString("RUA DAS FLORES 12 SALA 3").leftJustified(60) + "88000100" +
                           QString("FLORIANOPOLIS").leftJustified(18) + "SC" "010224" "010324" "N" "DM" +
                           "12345670000000019" + QString("101").leftJustified(10) + "09" + Z(15) + "000000000030000" +
                           "05" + B(6) + "00";
    EXPECT_EQ(r[1], titulo);
    // The count is one less than the number of records in the file: three records here give 2, and
    // the five of the invoice test give 4.
    EXPECT_EQ(r[2], "99" "000000000000002" + B(233));
    EXPECT_EQ(NumeroArquivo(40), 8);
}

// Two refusals: remitting from a cash account that does not exist, and reading a return through
// the 250-position layout.
TEST_F(Cnab250BBTeste, ContaCaixaInexistenteERetornoRecusados)
{
    TTarvoRemDestBB250 destino;
    try {
        RemeterPor(destino, {Linha("101", "1", 99)}, Parametros("sem.rem"));
        // `FAIL` returns from the test, so reaching it means that the expected exception was not
        // thrown.
        FAIL();
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), "A conta caixa 99 não foi encontrada; o arquivo de remessa não foi gerado.");
    }
    // The refusal must also leave no file behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(Caminho("sem.rem")));
    try {
        TarvoLeiautesRemessa::CriarDestinoRemessa(24, 1)->Ler("1", Caminho("x.ret"), "", QDate());
        FAIL();
    } catch (const EnException& e) {
        // The text is compared exactly, including the two blanks after "mesmo".
        EXPECT_EQ(e.Message(), "O arquivo de 250 posições não possui o método ler pois este é o mesmo  do arquivo de 240 "
                               "posições, utilize o 240 para leitura do retorno.");
    }
}

// Here the service lines come from the database: invoice A/55 and its items, for a title whose
// document is A55. Its three services, the message and the taxes need two message records before
// the title.
TEST_F(Cnab250BBTeste, ServicosDaNotaDoTituloNoArquivo)
{
    const std::pair<int, const char*> servicos[] = {{1, "Consultoria contábil"}, {2, "Folha de pagamento"}, {3, "Escrita fiscal"}};
    for (const auto& [codigo, descricao] : servicos)
        Inserir("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", descricao},
                                  {"VALORSERVICOESCRIT", "10.00"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                  {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    QVariantMap nota{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 55}, {"CODIGOCLIENTE", 10},
                     {"DATAEMISSAONS", QDate(2024, 3, 5)}, {"DATABASENS", QDate(2024, 3, 1)}, {"VISTAPRAZO", 1},
                     {"VALORBRUTO", "1384.50"}, {"VALORSERVICO", "1384.50"}, {"VALORBONIF", "0"},
                     {"VALORLIQUIDO", "1372.00"}, {"CANCELADANS", "0"}, {"IMPRESSANS", "0"}, {"CODIGOUSUARIO", 1},
                     {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}, {"ORIGEMDADO", 1}};
    // Gives every tax a base and a zero amount. The amounts set after the loop replace those
    // zeros, so they must stay below it.
    for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"}) {
        nota.insert(QStringLiteral("BASE") + c, "1384.50");
        nota.insert(QStringLiteral("VALOR") + c, "0");
        nota.insert(QStringLiteral("ALIQ") + c, "0");
    }
    // 7.50 of IRRF and 5.00 of PIS make the 12,50 expected on the tax line, which is also the gap
    // between 1384.50 gross and 1372.00 net.
    nota.insert("VALORIRRF", "7.50");
    nota.insert("VALORPIS", "5.00");
    nota.insert("VALORISS", "20.00");  // not retained
    Inserir("SERVICONOTA", nota);
    const char* valores[] = {"100.00", "50.50", "1234.00"};
    // Items are stored against the order of the codes: item 1 is service 3 at 100.00 and item 3 is
    // service 1 at 1234.00. The expected lines come out the other way round, which tells sorting
    // by code from sorting by item.
    for (int i = 0; i < 3; ++i)
        Inserir("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 55}, {"SEQSERVNOTAITEM", i + 1},
                                    {"CODIGOSERVICOESCRIT", 3 - i}, {"QTDADESERVNOTAITEM", 1},
                                    {"VALORUNITSERVNOTAITEM", valores[i]}, {"VALORTOTALSERVNOTAITEM", valores[i]}});
    TTarvoRemDestBB250 destino;
    const QStringList r = RemeterPor(destino, {Linha("A55", "12345670000000019")}, Parametros("nota.rem"), nullptr, true);
    ASSERT_EQ(r.size(), 5);
    // In the order of the services' codes; accents out; "##0,00".
    EXPECT_EQ(r[1], "051111" + L60("CONSULTORIA CONTABIL R$ 1234,00") + L60("FOLHA DE PAGAMENTO R$ 50,50") +
                        L60("ESCRITA FISCAL R$ 100,00") + L60("PAGAR NO VENCIMENTO") + B(4));
    // The taxes are the fifth line, so they fall alone in a second record with three blank lines.
    EXPECT_EQ(r[2], "051111" + L60("IMPOSTOS RETIDOS(-) R$ 12,50") + L60("") + L60("") + L60("") + B(4));
    EXPECT_EQ(r[3].left(2), "11");
    EXPECT_EQ(r[4].left(17), "99000000000000004");
}
