// Bank remittance, CNAB 240 of HSBC: its records written by hand from the
// layout's positions, and its return read and posted from files written by
// hand.
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestHSBC240_U.h"

namespace {

using namespace apoio_remessa240;

// Fixture for both directions. Remeter feeds hand-made rows to a new destination object and gives
// back the records written; Titulo, GravarRetorno and LerRetorno build a return file and run it
// through the reader. Both sides lean on the cash accounts created in SetUp, so agency and account
// numbers used in the helpers must stay equal to those there.
class Cnab240HSBCTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 399}, {"NOMEBANCO", "HSBC"}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco do Brasil"}});
        // The last argument is the next file number: the first remittance writes 000007 in its
        // header and leaves 8 in the account.
        Conta(40, 399, 1234, 7536, 7);
        // The null file number lets the refusal test tell that no number was taken.
        Conta(41, 399, 1234, 9999, QVariant());
        Conta(42, 1, 1234, 5555, 0);
    }

    static TnRegistroRemessa Linha(const QString& dcto, const QString& nosso, int conta = 40)
    {
        // Account 40 goes with 7536 and any other code with 9999, so the row agrees with SetUp for
        // 40 and 41 but not for 42.
        TnRegistroRemessa r = LinhaBase(399, conta, 1234, conta == 40 ? 7536 : 9999, dcto, nosso);
        r.NomeBanco = "HSBC";
        r.NumeroConvenio = "12345";
        return r;
    }

    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                      {"pJuro", "1"}, {"pMulta", "2"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "01"}, {"pTipoCobranca", "2"}, {"pData", "04/03/2024"},
                      {"pMensagem", "Não receber após o vencimento"}};
        // insert replaces a key already present, so a case overrides a default just by naming the
        // parameter.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    QStringList Remeter(const QList<TnRegistroRemessa>& linhas, const QVariantMap& p,
                        QList<TnMensagemRemessa>* mensagens = nullptr)
    {
        // A new destination per call keeps state of one file from reaching the next.
        TTarvoRemDestHSBC240 destino;
        return RemeterPor(destino, linhas, p, mensagens, true);
    }

    // A segment T and its U of agency 1234, account 7536: the title's
    // identification at 38-57 holds the key (`chave`, five digits) at 43-47.
    static QStringList Titulo(int seq, int chave, const QString& pago, const QString& desconto = Z(15),
                              const QString& movimento = "06")
    {
        // Key 301 gives 12345, 00301, 4 and nine blanks, the 20 characters of 38-57. The digit is
        // 4 whatever the key. Padding does not cut, so a key above 99999 would push the rest to
        // the right.
        const QString nn = "12345" + QString::number(chave).rightJustified(5, u'0') + "4" + B(9);
        // The pair uses up two sequence numbers, seq and seq + 1. Amounts are cents in 15 digits,
        // so 275 is the fee of 2.75. The U segment holds 20/03 at 138 and 21/03 at 146; the
        // postings are expected to carry the first.
        return {Registro240({{1, "39900013"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "T"},
                             {16, movimento}, {18, "01234"}, {23, "0"}, {24, "000000007536"}, {36, "0"}, {38, nn},
                             {82, pago}, {199, "000000000000275"}}),
                Registro240({{1, "39900013"}, {9, QString::number(seq + 1).rightJustified(5, u'0')}, {14, "U"},
                             {16, movimento}, {18, Z(15)}, {33, desconto}, {48, Z(15)}, {63, Z(15)}, {78, pago},
                             {93, pago}, {108, Z(30)}, {138, "20032024"}, {146, "21032024"}})};
    }
    // Wraps the titles in file header, lot header, lot trailer and file trailer, with the given
    // bank code in those four records. The segments from Titulo keep 399 whatever is passed here.
    QString GravarRetorno(const QString& nome, const QStringList& titulos, const QString& banco = "399")
    {
        QStringList linhas{Registro240({{1, banco + "00000"}, {18, "2"}}), Registro240({{1, banco + "00011T01"}})};
        linhas << titulos << Registro240({{1, banco + "00015"}}) << Registro240({{1, banco + "99999"}});
        QFile f(Caminho(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Latin-1 gives one byte per character, which keeps the fixed positions true in the file.
        f.write((linhas.join("\r\n") + "\r\n").toLatin1());
        // The file is closed when f leaves scope, so its content is complete before the caller
        // opens the path.
        return Caminho(nome);
    }
    void LerRetorno(const QString& caminho) { LerRetornoPor(TarvoLeiautesRemessa::CriarDestinoRetorno(21), caminho); }
};

} // namespace

TEST_F(Cnab240HSBCTeste, CriadoPelaTabelaDeLeiautes)
{
    // The remittance side needs the bank as well as the layout number, the return side the number
    // alone. The temporary owner lives until the end of the full expression, so the pointer from
    // get() is still valid during the cast.
    EXPECT_NE(dynamic_cast<TTarvoRemDestHSBC240*>(TarvoLeiautesRemessa::CriarDestinoRemessa(21, 399).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoRemDestHSBC240*>(TarvoLeiautesRemessa::CriarDestinoRetorno(21).get()), nullptr);
}

// ------------------------------------------------------------------ the remittance

TEST_F(Cnab240HSBCTeste, UmTituloSeteRegistrosPelasPosicoes)
{
    const QStringList r = Remeter({Linha("101", "1234567")}, Parametros("um.rem"));
    // File header, lot header, segments P, Q and R, lot trailer and file trailer.
    ASSERT_EQ(r.size(), 7);
    const QString header = "399" "0000" "0" + B(9) + "2" "12345678000195" "COB" "CNAB" "0000003294860" "01234" "0"
                           "000000007536" "0" "0" + QString("ESCRITORIO UM").leftJustified(30) +
                           QString("HSBC").leftJustified(30) + B(10) + "1" "04032024" "101112" "000007" "010" "00000"
                           "S" + B(11) + "N" + B(56);
    EXPECT_EQ(r[0], header);
    // Office name and message right-aligned.
    const QString lote = "399" "0001" "1" "R" "01" "00" "010" " " "2" "012345678000195" "COB" + B(4) +
                         "0000003294860" "01234" "3" "000000007536" "0" "0" +
                         QString("ESCRITORIO UM").rightJustified(30) +
                         QString("NAO RECEBER APOS O VENCIMENTO").rightJustified(40) + B(40) + "00000000" "04032024"
                         "05032024" + B(33);
    // The message comes from pMensagem, folded to capitals without accents: "Não" becomes "NAO".
    EXPECT_EQ(r[1], lote);
    const QString p = "399" "0001" "3" "00001" "P" " " "01" "01234" "3" "000000007536" "0" "0" +
                      QString("1234567").leftJustified(11) + B(9) + "1" "1" "1" "2" "2" +
                      QString("101").leftJustified(10) + B(5) + "01032024" "000000000030000" "00000" " " "01" "N"
                      "01022024" "1" "00000000" "000000000000030" "0" "01032024" + Z(45) +
                      QString("101").leftJustified(25) + "1" "05" "2" "000" "09" + B(11);
    // The amount 300.00 is written as 30000 cents. The interest of 0.30 is the daily share of 3 %
    // a month: 300.00 × 3 / 100 / 30. The protest days "5" are padded to "05".
    EXPECT_EQ(r[2], p);
    const QString q = "399" "0001" "3" "00002" "Q" " " "01" "2" "098765432000110" +
                      QString("CLIENTE ACAO LTDA").leftJustified(40) +
                      QString("RUA DAS FLORES 12 SALA 3").leftJustified(40) + QString("CENTRO").leftJustified(15) +
                      "88000100" + QString("FLORIANOPOLIS").leftJustified(15) + "SC" "0" + Z(15) + B(71);
    EXPECT_EQ(r[3], q);
    const QString rr = "399" "0001" "3" "00003" "R" " " "01" + Z(48) + "2" "02032024" "000000000000200" + B(151);
    // The fine starts on 02/03/2024, the day after the due date, and its rate of 2 % is written
    // with two decimals as 200.
    EXPECT_EQ(r[4], rr);
    // The lot counts its own header and trailer: 1 + 3 segments + 1 = 5. The file trailer below
    // counts the two file records as well, giving 7.
    EXPECT_EQ(r[5], "399" "0001" "5" + B(9) + "000005" + Z(23) + B(23) + Z(23) + B(148));
    EXPECT_EQ(r[6], "399" "9999" "9" + B(9) + "000001" "000007" + B(211));
    EXPECT_EQ(NumeroArquivo(40), 8);
}

TEST_F(Cnab240HSBCTeste, CamposQueDependemDosParametros)
{
    struct TCaso {
        const char* nome;
        QVariantMap extra;
        int registro;  // 2 P, 3 Q, 4 R
        std::vector<TPosicao240> posicoes;
        // In the boleto case this our-number yields the base 1234501234. Weighted from the right
        // by 2 to 7 and again from 2, it sums to 95; 95 mod 11 is 7, and 11 - 7 gives the digit 4.
        TnRegistroRemessa linha = Linha("101", "1234000");
    };
    TnRegistroRemessa semNumero = Linha("101", "1234000");
    // A house number of zero must come out as SN in the address.
    semNumero.NumEnderCliente = 0;
    TnRegistroRemessa longo = Linha("101", "123456789012345");
    // The boleto's our-number: agreement 12345, sequence 01234 and its
    // digit (modulo 11, weights 2 to 7: 95 gives 4).
    const std::vector<TCaso> casos = {
        {"cobrança 1: o nosso número do boleto", {{"pTipoCobranca", "1"}}, 2, {{38, 57, "12345012344" + B(9)}}},
        {"outra cobrança: os 11 primeiros", {}, 2, {{38, 48, "12345678901"}}, longo},
        {"multa 1: a taxa ÷ 100", {{"pMulta", "1"}}, 4, {{66, 89, "102032024000000000000002"}}},
        {"multa 2: a taxa", {{"pMulta", "2"}}, 4, {{75, 89, "000000000000200"}}},
        {"multa 0: nenhuma", {{"pMulta", "0"}}, 4, {{66, 89, "002032024" + Z(15)}}},
        {"juro mensal: a taxa", {{"pJuro", "2"}}, 2, {{118, 118, "2"}, {127, 141, "000000000000300"}}},
        {"emissão pelo banco", {{"pEmissaoBoleto", "1"}}, 2, {{61, 62, "11"}}},
        {"protesto 2: sem dias", {{"pProtesto", "2"}}, 2, {{221, 223, "200"}}},
        {"endereço sem número", {}, 3, {{74, 113, QString("RUA DAS FLORES SN SALA 3").leftJustified(40)}}, semNumero},
    };
    int n = 0;
    for (const TCaso& c : casos) {
        const QStringList r = Remeter({c.linha}, Parametros(QStringLiteral("caso%1.rem").arg(++n), c.extra));
        // Stops the whole test, later cases included, because the next line indexes the records.
        ASSERT_EQ(r.size(), 7) << c.nome;
        Conferir(r[c.registro], c.posicoes, c.nome);
    }
}

TEST_F(Cnab240HSBCTeste, SemConvenioDeRemessaNemArquivoNemNumero)
{
    nDMConexao().Executar("update CAIXACONTA set NUMEROCONVENIOREMESSA = null where CODIGOCAIXACONTA = 41");
    try {
        Remeter({Linha("101", "11", 41)}, Parametros("sem.rem"));
        // FAIL records the failure and returns; it throws nothing, so the handler below sees just
        // the exception from the remittance.
        FAIL() << "escreveu sem convênio";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), TarvoSRemessaConvenio());
    }
    EXPECT_FALSE(QFileInfo::exists(Caminho("sem.rem")));
    // The refusal must come before the account is touched: the number is still the null set by
    // SetUp.
    EXPECT_TRUE(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 41").isNull());
}

// ------------------------------------------------------------------ the return

TEST_F(Cnab240HSBCTeste, RetornoPostaSoLiquidacoesDasContasDoBanco)
{
    struct TCaso {
        const char* dcto;
        int chave, conta;
        QString pago, desconto, movimento;
        // Expected postings as text: value, interest, discount, fee, date and cash account. An
        // empty list means that nothing was posted.
        QStringList recebido;
    };
    // Against a title of 100.00, a payment of 90.00 with 10.00 discount posts both, 95.00 posts as
    // it is with no discount, and 102.00 splits into 100.00 and 2.00 interest. Movements 06 and 17
    // post; 02 does not.
    const TCaso casos[] = {
        {"201", 201, 40, "000000000009000", "000000000001000", "06", {"90.00 0.00 10.00 2.75 20/03/2024 40"}},
        {"202", 202, 40, "000000000009500", Z(15), "06", {"95.00 0.00 0.00 2.75 20/03/2024 40"}},
        {"203", 203, 40, "000000000010200", Z(15), "17", {"100.00 2.00 0.00 2.75 20/03/2024 40"}},
        {"204", 204, 40, Z(15), Z(15), "02", {}},
        // A receivable of another bank's account is not this file's.
        {"205", 205, 42, "000000000010000", Z(15), "06", {}},
    };
    QStringList linhas;
    int seq = 1;
    for (const TCaso& c : casos) {
        Receber(c.dcto, "100.00", c.chave, c.conta);
        linhas << Titulo(seq, c.chave, c.pago, c.desconto, c.movimento);
        // Titulo took two numbers, one for T and one for U.
        seq += 2;
    }
    LerRetorno(GravarRetorno("pagos.ret", linhas));
    for (const TCaso& c : casos)
        EXPECT_EQ(Recebidos(c.dcto), c.recebido) << c.dcto << m_mensagens.join("\n").toStdString();
    EXPECT_EQ(StatusCR("202"), "2");
    // One row per T and U pair, in file order, whether posted or not; indexes 3 and 4 are
    // therefore titles 204 and 205.
    ASSERT_EQ(m_linhas.size(), 5);
    EXPECT_EQ(m_linhas[3].TipoInscr, TTarvoDMRemessa::stNaoPostar);
    EXPECT_EQ(m_linhas[3].NumeroDctoCR, "204");
    // The not-found row shows the our-number sent and starts from cleared
    // values: nothing of the title before it.
    EXPECT_EQ(m_linhas[4].TipoInscr, TTarvoDMRemessa::stNaoPostar);
    EXPECT_EQ(m_linhas[4].NossoNumero, "12345002054");
    // This amount comes from the file, as no receivable was matched to the row.
    EXPECT_EQ(m_linhas[4].ValorCR, Decimal::fromString("100.00"));
    EXPECT_TRUE(m_linhas[4].NumeroDctoCR.isEmpty());
    EXPECT_EQ(m_linhas[4].CodigoCliente, 0);
    EXPECT_TRUE(m_linhas[4].TarifaBancaria.isZero());
}

TEST_F(Cnab240HSBCTeste, ChaveDeCincoDigitosEmDoisTitulosNaoBaixaNenhum)
{
    // Five digits of the our-number name two open receivables.
    Receber("301", "100.00", 301, 40);
    // Same key as document 301, so the return cannot tell which of the two was paid.
    Receber("302", "100.00", 301, 40);
    LerRetorno(GravarRetorno("dois.ret", Titulo(1, 301, "000000000010000")));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    ASSERT_EQ(m_linhas.size(), 1);
    EXPECT_EQ(m_linhas[0].TipoInscr, TTarvoDMRemessa::stVariasAbertas);
    EXPECT_EQ(m_mensagens.filter("o nosso número 301 está em mais de um título em aberto").size(), 1)
        << m_mensagens.join("\n").toStdString();
}

TEST_F(Cnab240HSBCTeste, RetornoDeOutroBancoRecusado)
{
    try {
        // With no titles in the file, the refusal has to come from the header and trailer records,
        // which carry bank 001.
        LerRetorno(GravarRetorno("outro.ret", {}, "001"));
        FAIL();
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), "Arquivo Inválido!");
    }
}
