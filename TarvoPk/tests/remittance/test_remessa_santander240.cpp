// Bank remittance, CNAB 240 of Santander: its records written by hand from
// the layout's positions, the values the process hands over, and its return
// read and posted (the public sample file and files written by hand).
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestSANTANDER240_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"

namespace {

using namespace apoio_remessa240;

// The fixture builds both directions of layout 17 and hands the work to helpers of the base class.
// For a remittance, Linha and Parametros supply the input and Remeter returns the written records
// as a list, one string per record. For a return, Titulo makes the segment pairs, GravarRetorno
// wraps them in headers and trailers on disk, and LerRetorno reads that file, after which the
// tests look at the posted receipts, m_linhas and m_mensagens. Receivables must be created before
// LerRetorno runs, since the reading looks them up.
class Cnab240SantanderTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 33}, {"NOMEBANCO", "Santander"}});
        // The last argument is the number of the next file: account 40 starts at 7 and account 41
        // at 41. The expected file headers and the NumeroArquivo checks depend on these values.
        Conta(40, 33, 1234, 7536, 7);
        Conta(41, 33, 4567, 11111111, 41);
    }

    static TnRegistroRemessa Linha(const QString& dcto, const QString& nosso, int conta = 40)
    {
        // Agency and account repeat what SetUp stored for 40 and 41. Any account other than 40
        // receives the data of 41, so a third account needs its own case here.
        TnRegistroRemessa r = LinhaBase(33, conta, conta == 40 ? 1234 : 4567, conta == 40 ? 7536 : 11111111, dcto, nosso);
        r.CodigoCedente = "987";
        r.NomeBanco = "Santander";
        return r;
    }

    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                      {"pJuro", "1"}, {"pMulta", "2"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "01"}, {"pTipoCobranca", "1"}, {"pBxaDevolucao", "2"},
                      {"pBxaDevolucaoDias", "30"}, {"pData", "05/03/2024"},
                      {"pMensagem", "Não receber após o vencimento"}};
        // Inserting an existing key replaces its value, so a test names just the parameters it
        // changes and keeps the other defaults.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    QStringList Remeter(const QList<TnRegistroRemessa>& linhas, const QVariantMap& p, int diasMulta = 0,
                        QList<TnMensagemRemessa>* mensagens = nullptr)
    {
        TTarvoRemDestSANTANDER240 destino;
        // The days are set straight on the field; their delivery from the process parameter
        // pDiaCobrancaMulta has its own test below.
        destino.FDiaCobrancaMulta = diasMulta;
        return RemeterPor(destino, linhas, p, mensagens, true);
    }

    // A segment T and its U of agency 4567, account 11111111, our-number
    // `nosso` (12 digits and a check digit), amounts in cents of 15 digits.
    static QStringList Titulo(int seq, qint64 nosso, const QString& pago, const QString& desconto = Z(15),
                              const QString& movimento = "06", const QString& conta = "011111111",
                              const QString& tarifa = "000000000000150")
    {
        // Each pair is a position counted from 1 and the text that starts there. The U takes
        // number seq + 1, so callers advance seq by 2 per title. U carries two different dates,
        // 20/03/2024 at 138 and 21/03/2024 at 146; the receipts expected below bear the first,
        // which shows which position the reading uses.
        return {Registro240({{1, "03300013"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "T"},
                             {16, movimento}, {18, "4567"}, {22, "5"}, {23, conta}, {32, "9"},
                             {41, QString::number(nosso).rightJustified(12, u'0') + "7"}, {54, "5"},
                             {78, pago}, {194, tarifa}}),
                Registro240({{1, "03300013"}, {9, QString::number(seq + 1).rightJustified(5, u'0')}, {14, "U"},
                             {16, movimento}, {18, Z(15)}, {33, desconto}, {48, Z(15)}, {63, Z(15)}, {78, pago},
                             {93, pago}, {108, Z(30)}, {138, "20032024"}, {146, "21032024"}})};
    }
    QString GravarRetorno(const QString& nome, const QStringList& titulos, const QString& banco = "033")
    {
        QStringList linhas{Registro240({{1, banco + "00000"}, {17, "2"}}), Registro240({{1, banco + "00011T01"}})};
        linhas << titulos << Registro240({{1, banco + "00015"}}) << Registro240({{1, banco + "99999"}});
        QFile f(Caminho(nome));
        // EXPECT and not ASSERT, because the fatal form contains a plain return and does not
        // compile in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Latin-1 gives one byte per character, which keeps accented text from shifting the fixed
        // columns.
        f.write((linhas.join("\r\n") + "\r\n").toLatin1());
        return Caminho(nome);
    }
    void LerRetorno(const QString& caminho, const QVariantMap& extra = {})
    {
        LerRetornoPor(TarvoLeiautesRemessa::CriarDestinoRetorno(17), caminho, extra);
    }
};

} // namespace

// ------------------------------------------------------------------ the layout tables

TEST_F(Cnab240SantanderTeste, CriadoPelaTabelaDeLeiautesComOsDiasDaMulta)
{
    for (int banco : {8, 33, 351, 353})
        EXPECT_NE(dynamic_cast<TTarvoRemDestSANTANDER240*>(TarvoLeiautesRemessa::CriarDestinoRemessa(17, banco).get()),
                  nullptr)
            << banco;
    EXPECT_NE(dynamic_cast<TTarvoRemDestSANTANDER240*>(TarvoLeiautesRemessa::CriarDestinoRetorno(17).get()), nullptr);
    auto d = TarvoLeiautesRemessa::CriarDestinoRemessa(17, 33);
    const QVariantMap rem{{"pDiaCobrancaMulta", "3"}};
    // The callback looks parameters up by name; a name not in the map gives an invalid QVariant
    // and so an empty string. Just the days of the fine are supplied here.
    TarvoValoresLeiautes400::EntregarRemessa(*d, 17, [&](const char* n) { return rem.value(n).toString(); });
    EXPECT_EQ(dynamic_cast<TTarvoRemDestSANTANDER240&>(*d).FDiaCobrancaMulta, 3);
}

// ------------------------------------------------------------------ the remittance

TEST_F(Cnab240SantanderTeste, UmTituloSeteRegistrosPelasPosicoes)
{
    const QStringList r = Remeter({Linha("101", "11")}, Parametros("um.rem"));
    // One title makes three segments, P, Q and R, between two headers and two trailers.
    ASSERT_EQ(r.size(), 7);
    // The transmission code 123400000000987 is the agency 1234 followed by CodigoCedente 987
    // filled to 11 digits. The file number here is 7, the value stored before the run.
    const QString header = "033" "0000" "0" + B(8) + "2" "012345678000195" "123400000000987" + B(25) +
                           QString("ESCRITORIO UM").leftJustified(30) + QString("BANCO SANTANDER").leftJustified(30) +
                           B(10) + "1" "05032024" + B(6) + "000007" "040" + B(74);
    EXPECT_EQ(r[0], header);
    // The lot header carries the number stored for the next file, the
    // message as typed.
    const QString lote = "033" "0001" "1" "R" "01" + B(2) + "030" " " "2" "012345678000195" + B(20) +
                         "123400000000987" + B(5) + QString("ESCRITORIO UM").leftJustified(30) +
                         QString("Não receber após o vencimento").leftJustified(80) + "00000008" "05032024" + B(41);
    EXPECT_EQ(r[1], lote);
    // With pJuro 1 the interest is an amount per day: 0.30 on a title of 300.00, that is 9.00 or
    // 3% over thirty days. The write-off code 2 leaves its days at 00 although Parametros sends
    // 30, and protest 1 with 5 days gives 105.
    const QString p = "033" "0001" "3" "00001" "P" " " "01" "1234" "3" "000007536" "9" "000007536" "9" + B(2) +
                      "0000000000011" "5" "1" "1" + B(2) + QString("101").leftJustified(15) + "01032024"
                      "000000000030000" "1234" "3" " " "01" "N" "01022024" "1" "01032024" "000000000000030" "0"
                      "00000000" + Z(45) + QString("101").leftJustified(25) + "1" "05" "2" "0" "00" "00" + B(11);
    EXPECT_EQ(r[2], p);
    // The customer's name keeps its case and accents in this layout.
    const QString q = "033" "0001" "3" "00002" "Q" " " "01" "2" "098765432000110" +
                      QString("Cliente Ação Ltda").leftJustified(40) +
                      QString("RUA DAS FLORES 12 SALA 3").leftJustified(40) + QString("CENTRO").leftJustified(15) +
                      "88000100" + QString("FLORIANOPOLIS").leftJustified(15) + "SC" "0" + Z(15) + B(40) + Z(12) +
                      B(19);
    EXPECT_EQ(r[3], q);
    // The fine starts at position 66: code 2, then the due date itself because diasMulta is 0,
    // then 2.00.
    const QString rr = "033" "0001" "3" "00003" "R" " " "01" + Z(24) + B(24) + "2" "01032024" "000000000000200" +
                       B(151);
    EXPECT_EQ(r[4], rr);
    // The lot trailer counts 5 records, the lot header, P, Q, R and itself; the file trailer
    // counts one lot and all 7 records.
    EXPECT_EQ(r[5], "033" "0001" "5" + B(9) + "000005" + B(217));
    EXPECT_EQ(r[6], "033" "9999" "9" + B(9) + "000001" "000007" + B(211));
    EXPECT_EQ(NumeroArquivo(40), 8);
}

TEST_F(Cnab240SantanderTeste, CamposQueDependemDosParametros)
{
    struct TCaso {
        const char* nome;
        QVariantMap extra;
        int registro;  // 0 header, 1 lot header, 2 P, 4 R
        std::vector<TPosicao240> posicoes;
        // Cases that don't give a line use this one, so most entries in the table stop at the
        // positions.
        TnRegistroRemessa linha = Linha("101", "11");
        int diasMulta = 0;
    };
    TnRegistroRemessa semCedente = Linha("101", "11");
    // A code of zero between blanks must count as no code. The header then builds the 15 digits
    // from agency 1234, digit 3, account 000007536 and digit 9.
    semCedente.CodigoCedente = " 0 ";
    TnRegistroRemessa vencimento = Linha("101", "11");
    vencimento.DataVctoCR = QDate(2024, 3, 10);
    TnRegistroRemessa valorPorDia = Linha("101", "11");
    // The same 2.5 is written as 250000 when the field is a rate with five decimals and as 250
    // when it is an amount in cents.
    valorPorDia.TaxaJuroConta = Decimal::fromString("2.5");
    // One copy has 69 characters and would fit in the 80 of the field; two are needed to see the
    // cut.
    const QString longa = QString("Pagável em qualquer agência até o vencimento; após, só no Santander. ").repeated(2);
    // Some results are easy to misread. Without protest the code becomes 0 but the days stay,
    // giving 005, while protest with blank days gives 100. Collection type 2 changes positions
    // 58-59 from 51 to 12. Write-off 1 with 5 days gives 1, 0, 05, 00. A due date of 10/03 plus
    // two days puts the fine on 12/03, and pMulta 0 clears just the code, leaving date and amount.
    const std::vector<TCaso> casos = {
        {"juro 2: a taxa mensal com cinco decimais", {{"pJuro", "2"}}, 2, {{118, 118, "2"}, {127, 141, "000000000250000"}},
         valorPorDia},
        {"juro 6: a taxa com cinco decimais", {{"pJuro", "6"}}, 2, {{127, 141, "000000000250000"}}, valorPorDia},
        {"juro 5: o valor por dia", {{"pJuro", "5"}}, 2, {{127, 141, "000000000000250"}}, valorPorDia},
        {"juro 1: taxa mensal sobre o valor, por dia", {{"pJuro", "1"}}, 2, {{127, 141, "000000000000030"}}},
        {"juro 3: isento", {{"pJuro", "3"}}, 2, {{118, 118, "3"}, {127, 141, Z(15)}}},
        {"tipo de cobrança 2", {{"pTipoCobranca", "2"}}, 2, {{58, 59, "12"}}},
        {"sem protesto: 0", {{"pProtesto", "3"}}, 2, {{221, 223, "005"}}},
        {"protesto sem dias", {{"pProtestoDias", " "}}, 2, {{221, 223, "100"}}},
        {"baixa 1 com dias", {{"pBxaDevolucao", "1"}, {"pBxaDevolucaoDias", "5"}}, 2, {{224, 229, "100500"}}},
        {"baixa 2: sem dias", {{"pBxaDevolucao", "2"}, {"pBxaDevolucaoDias", "5"}}, 2, {{224, 229, "200000"}}},
        {"multa dois dias após o vencimento", {}, 4, {{66, 89, "212032024000000000000200"}}, vencimento, 2},
        {"multa escrita mesmo sem código", {{"pMulta", "0"}}, 4, {{66, 89, "001032024000000000000200"}}},
        {"código de transmissão pela conta", {}, 0, {{33, 47, "123430000075369"}}, semCedente},
        {"mensagem longa: só as 80 primeiras", {{"pMensagem", longa}}, 1, {{104, 183, longa.left(80)}}},
    };
    int n = 0;
    for (const TCaso& c : casos) {
        // Each run uses its own file name and moves the number of account 40 forward, so no case
        // may check the positions that hold that number.
        const QStringList r = Remeter({c.linha}, Parametros(QStringLiteral("caso%1.rem").arg(++n), c.extra), c.diasMulta);
        // Fatal, since c.registro indexes the list right after.
        ASSERT_EQ(r.size(), 7) << c.nome;
        Conferir(r[c.registro], c.posicoes, c.nome);
    }
}

TEST_F(Cnab240SantanderTeste, NumeroDoArquivoNoHeaderEOSeguinteNoLote)
{
    QList<TnMensagemRemessa> mensagens;
    // Document 101 has our-number 0 and is left out, so the file has the 7 records of a single
    // title.
    const QStringList r = Remeter({Linha("101", "0", 41), Linha("102", "12", 41)}, Parametros("n41.rem"), 0, &mensagens);
    ASSERT_EQ(r.size(), 7);
    // mid counts from 0: 157 is position 158 of the layout, and 183 below is position 184.
    EXPECT_EQ(r[0].mid(157, 6), "000041");
    EXPECT_EQ(r[1].mid(183, 8), "00000042");
    EXPECT_EQ(NumeroArquivo(41), 42);
    // The title without our-number takes no sequence.
    EXPECT_EQ(r[2].mid(8, 6), "00001P");
    EXPECT_EQ(r[2].mid(62, 3), "102");
    EXPECT_EQ(r[5].mid(17, 6), "000005");
    QStringList textos;
    for (const auto& m : mensagens) textos << m.Texto;
    // The title left out must be reported, and just once.
    EXPECT_EQ(textos.filter("101").size(), 1) << textos.join("\n").toStdString();
}

// ------------------------------------------------------------------ the return

// santander.ret: one title (our-number 104) of agency 4567, account
// 11111111, movement 17, paid 11.00 on 04/06/2014 with a fee of 3.24.
TEST_F(Cnab240SantanderTeste, ArquivoDeExemplo)
{
    const QString exemplo = QStringLiteral(TARVO_DADOS_TESTE_TARVOPK) + "/cnab240/santander.ret";
    ASSERT_TRUE(QFileInfo::exists(exemplo));
    // The receivable is 10.00 and the file pays 11.00, so the extra 1.00 is expected as interest.
    Receber("104", "10.00", 104, 41);
    // This date comes before the sample's payment of 04/06/2014.
    EmitidasEm(QDate(2014, 5, 2));
    LerRetorno(exemplo);
    EXPECT_EQ(Recebidos("104"), QStringList{"10.00 1.00 0.00 3.24 04/06/2014 41"}) << m_mensagens.join("\n").toStdString();
}

TEST_F(Cnab240SantanderTeste, PagoAbaixoOuAcimaEOutrosMovimentos)
{
    struct TCaso {
        const char* dcto;
        qint64 nosso;
        QString pago, desconto, movimento;
        QStringList recebido;
        const char* status;  // of the receivable afterwards (2: partly received)
    };
    // The receipt text lists value, interest, discount, fee, date and account. For a receivable of
    // 100.00: 90.00 paid with a discount of 10.00 settles it; 95.00 with no discount leaves it
    // partly received; 105.00 splits into 100.00 and 5.00 of interest. Movements 06 and 17 both
    // settle, while 02 posts nothing and leaves the status at 1.
    const TCaso casos[] = {
        {"201", 201, "000000000009000", "000000000001000", "06", {"90.00 0.00 10.00 1.50 20/03/2024 41"}, "3"},
        {"202", 202, "000000000009500", Z(15), "06", {"95.00 0.00 0.00 1.50 20/03/2024 41"}, "2"},
        {"203", 203, "000000000010500", Z(15), "17", {"100.00 5.00 0.00 1.50 20/03/2024 41"}, "3"},
        {"204", 204, Z(15), Z(15), "02", {}, "1"},
    };
    QStringList linhas;
    int seq = 1;
    for (const TCaso& c : casos) {
        Receber(c.dcto, "100.00", c.nosso, 41);
        linhas << Titulo(seq, c.nosso, c.pago, c.desconto, c.movimento);
        seq += 2;
    }
    // A key that finds no receivable.
    linhas << Titulo(seq, 999, "000000000001000");
    LerRetorno(GravarRetorno("pagos.ret", linhas));
    for (const TCaso& c : casos) {
        EXPECT_EQ(Recebidos(c.dcto), c.recebido) << c.dcto << m_mensagens.join("\n").toStdString();
        EXPECT_EQ(StatusCR(c.dcto), c.status) << c.dcto;
    }
    // Titles that are not posted still appear in m_linhas, in file order, so 204 is at index 3 and
    // the unknown title at index 4.
    ASSERT_EQ(m_linhas.size(), 5);
    EXPECT_EQ(m_linhas[3].TipoInscr, TTarvoDMRemessa::stNaoPostar);
    EXPECT_TRUE(m_mensagens.contains("pagos.ret, linha 9: ocorrência 02 do documento 204 não é liquidação; não baixado."))
        << m_mensagens.join("\n").toStdString();
    EXPECT_EQ(m_linhas[4].TipoInscr, TTarvoDMRemessa::stNaoPostar);
    // The check digit 7 written by Titulo is dropped and the 12 digits keep their leading zeros.
    EXPECT_EQ(m_linhas[4].NossoNumero, "000000000999");
    EXPECT_EQ(m_linhas[4].ValorCR, Decimal::fromString("10.00"));
}

TEST_F(Cnab240SantanderTeste, DataDaBaixaInformadaValeParaTodos)
{
    Receber("301", "100.00", 301, 41);
    // Without pDataBaixa the receipt would carry 20/03/2024 from the segment U.
    LerRetorno(GravarRetorno("data.ret", Titulo(1, 301, "000000000010000")), {{"pDataBaixa", QDate(2024, 4, 2)}});
    EXPECT_EQ(Recebidos("301"), QStringList{"100.00 0.00 0.00 1.50 02/04/2024 41"}) << m_mensagens.join("\n").toStdString();
}

TEST_F(Cnab240SantanderTeste, ContaNaoConfiguradaAvisadaUmaVez)
{
    for (const char* d : {"401", "402", "403"}) Receber(d, "100.00", QString(d).toLongLong(), 41);
    // The three titles share an account that SetUp never created, which is what makes a repeated
    // warning possible.
    const QStringList linhas = Titulo(1, 401, "000000000010000", Z(15), "06", "022222222") +
                               Titulo(3, 402, "000000000010000", Z(15), "06", "022222222") +
                               Titulo(5, 403, "000000000010000", Z(15), "06", "022222222");
    LerRetorno(GravarRetorno("outra.ret", linhas));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    // Unlike a title with an unknown our-number, a title of an unknown account does not even reach
    // m_linhas.
    EXPECT_TRUE(m_linhas.isEmpty());
    EXPECT_EQ(m_mensagens.filter("Verifique se o Banco: 33 / Agência: 4567 / Conta: 22222222 do arquivo estão configurados "
                                 "em Cadastros/Conta Caixa. Os retornos com esses dados foram ignorados.")
                  .size(),
              1)
        << m_mensagens.join("\n").toStdString();
}

TEST_F(Cnab240SantanderTeste, BancosAceitosNoRetorno)
{
    for (const char* banco : {"353", "008", "033", "351", "356", "275"}) {
        // A file with no titles is enough, as the bank code in the first three positions is what
        // varies. The same file name is reused because WriteOnly truncates it.
        EXPECT_NO_THROW(LerRetorno(GravarRetorno("banco.ret", {}, banco))) << banco;
    }
    for (const char* banco : {"104", "001"}) {
        try {
            LerRetorno(GravarRetorno("banco.ret", {}, banco));
            // Non-fatal, so the second bank is still tried when the first is wrongly accepted.
            ADD_FAILURE() << banco;
        } catch (const EnException& e) {
            EXPECT_EQ(e.Message(), "Arquivo Inválido!");
        }
    }
}
