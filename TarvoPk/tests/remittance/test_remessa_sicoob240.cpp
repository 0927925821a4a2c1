// Bank remittance, CNAB 240 of SICOOB for cash accounts of bank 1 (layout
// 28): the records written by hand from the layout's positions; and its
// returns, layout 33 and layout 40 (Banco do Brasil as correspondent).
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestCNAB400_U.h"
#include "remittance/TarvoRemDestSICOOB240_U.h"
#include "remittance/TarvoDPGerarRetorno_U.h"
#include "core/nRegistro.h"

namespace {

using namespace apoio_remessa240;

// The fixture serves a cash account of bank 1 whose files carry bank code 756. Remeter asks the
// layout table for layout 28 and returns the records written; Titulo and GravarRetorno compose a
// return file, and LerRetorno reads it with layout 33 or 40. Tests create the receivables first,
// then read, then compare receipts, statuses, m_linhas and m_mensagens. The account data in SetUp,
// in Linha and in the return header must agree, or the titles match nothing.
class Cnab240SicoobTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco do Brasil"}});
        // Account 40 has 7 as its next file number. Account 41 has none and serves as a second
        // account of the same bank and agency.
        Conta(40, 1, 3069, 123456, 7);
        Conta(41, 1, 3069, 999, QVariant());
        // The remittance needs this agreement number: segment P writes it before the our-number,
        // and without it no file is generated.
        nDMConexao().Executar("update CAIXACONTA set NUMEROCONVENIOREMESSA = '1234567' where CODIGOCAIXACONTA = 40");
    }

    static TnRegistroRemessa Linha(const QString& dcto, const QString& nosso)
    {
        return LinhaBase(1, 40, 3069, 123456, dcto, nosso);
    }

    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                      {"pJuro", "1"}, {"pMulta", "2"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "02"}, {"pCarteira", "1"}, {"pTipoCobranca", "1"}, {"pData", "05/03/2024"}};
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    QStringList Remeter(const QList<TnRegistroRemessa>& linhas, const QVariantMap& p,
                        QList<TnMensagemRemessa>* mensagens = nullptr)
    {
        // The destination comes from the layout table and not from a constructor, so each
        // remittance test also covers the entry for layout 28 and bank 1.
        auto d = TarvoLeiautesRemessa::CriarDestinoRemessa(28, 1);
        return RemeterPor(*d, linhas, p, mensagens);
    }

    // A segment T and its U of our-number `nosso` (9 digits at T 38-46),
    // amounts in cents of 15 digits.
    static QStringList Titulo(int seq, const QString& nosso, const QString& pago, const QString& movimento = "06",
                              const QString& juro = Z(15), const QString& outras = Z(15),
                              const QString& desconto = Z(15), const QString& tarifa = Z(15))
    {
        // The title's face value is fixed at 100.00 and due on 01/03/2024, so the receivables in
        // the tests are created with that amount. In the U, position 138 holds 20/03/2024 and 146
        // holds 21/03/2024; receipts in both layouts are expected with the second. The U is
        // numbered seq + 1, so callers advance by 2.
        return {Registro240({{1, "75600013"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "T"}, {16, movimento},
                             {18, "03069"}, {23, "3"}, {24, "000000123456"}, {36, "9"},
                             {38, nosso.rightJustified(9, u'0') + "01014"}, {58, "1"}, {59, "101"},
                             {74, "01032024"}, {82, "000000000010000"}, {199, tarifa}}),
                Registro240({{1, "75600013"}, {9, QString::number(seq + 1).rightJustified(5, u'0')}, {14, "U"},
                             {16, movimento}, {18, juro}, {33, desconto}, {48, Z(15)}, {63, Z(15)}, {78, pago},
                             {93, pago}, {108, outras}, {123, Z(15)}, {138, "20032024"}, {146, "21032024"}})};
    }
    QString GravarRetorno(const QString& nome, const QStringList& titulos)
    {
        // The header identifies the account as agency 03069, number 123456, digit 9, the data of
        // account 40. Titles of the file are looked up in that account.
        QStringList linhas{Registro240({{1, "75600000"}, {18, "2"}, {53, "03069"}, {58, "3"}, {59, "000000123456"},
                                        {71, "9"}}),
                           Registro240({{1, "75600011T01"}})};
        linhas << titulos << Registro240({{1, "75600015"}}) << Registro240({{1, "75699999"}});
        QFile f(Caminho(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join("\r\n") + "\r\n").toLatin1());
        return Caminho(nome);
    }
    void LerRetorno(int leiaute, const QString& caminho)
    {
        auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(leiaute);
        // This fatal check leaves just this helper, not the calling test, and keeps a null or
        // wrong destination from being read with.
        ASSERT_NE(dynamic_cast<TTarvoRemDestSICOOB240*>(d.get()), nullptr);
        // The class of layout 40 also passes the cast above, so this line is what tells the two
        // layouts apart: 33 must not produce it.
        EXPECT_EQ(dynamic_cast<TTarvoRemDestSICOOBBB240*>(d.get()) != nullptr, leiaute == 40);
        LerRetornoPor(std::move(d), caminho);
    }
};

} // namespace

// ------------------------------------------------------------------ the remittance

TEST_F(Cnab240SicoobTeste, TresTitulosOitoLinhasSemHeaderNemTrailerDeArquivo)
{
    // Each title gives a P and a Q and no R, so three titles make six segments plus the lot header
    // and the lot trailer.
    const QStringList r = Remeter({Linha("101", "11"), Linha("102", "12"), Linha("103", "13")}, Parametros("tres.rem"));
    ASSERT_EQ(r.size(), 8);
    EXPECT_TRUE(r[0].startsWith("75600001R0000000"));
    // Indexed by line of the file, so the letters at 1 to 6 are the expected segments; the first
    // and last characters just keep the indexes aligned.
    const QString kinds = "1PQPQPQ5";
    for (int i = 1; i < 7; ++i) {
        ASSERT_EQ(r[i].size(), 240) << i;
        // Bank and lot are zeros in the segments; 756 appears in the lot header alone.
        EXPECT_EQ(r[i].left(8), "00000003") << i;
        EXPECT_EQ(r[i].mid(8, 5), QString::number(i).rightJustified(5, u'0')) << i;
        EXPECT_EQ(r[i].mid(13, 1), QString(kinds.at(i))) << i;
    }
    // The trailer counts all 8 lines, itself included, and totals the titles: three of 300.00 make
    // 900.00, written in cents.
    EXPECT_EQ(r[7], "0000000" "5" + B(9) + "000008" "00000000000090000" "000000" + B(194));
    EXPECT_EQ(NumeroArquivo(40), 8);
}

TEST_F(Cnab240SicoobTeste, RegistrosEscritosPelasPosicoes)
{
    const QStringList r = Remeter({Linha("101", "123456789")}, Parametros("registros.rem"));
    ASSERT_EQ(r.size(), 4);
    // The lot header carries 7, the number stored before the run, and not the one that follows.
    const QString lote = "756" "0000" "1" "R" "0000000" + B(2) + "3069" "0000001" "0000123456" "9" + B(30) +
                         QString("ESCRITORIO UM").leftJustified(30, u' ') + B(80) + "00000007" "05032024" + Z(11) + B(33);
    EXPECT_EQ(r[0], lote);
    // The 17 digits from position 41 are the agreement filled to 10 digits, 0001234567, and the
    // last seven digits of the our-number: 123456789 becomes 3456789. The interest code is 2 for
    // pJuro 1, followed by 0.30 per day.
    const QString p = "0000000" "3" "00001" "P" " " "01" + B(23) + "0001234567" "3456789" "9" "02" "2" " " +
                      QString("101").leftJustified(15, u' ') + "01032024" "000000000030000" "000000" "N" + B(2) +
                      "01022024" "2" "000000000000030" + Z(32) + B(15) + Z(15) + QString("101").leftJustified(25, u' ') +
                      "1" "05" "0000" "09" + Z(11);
    EXPECT_EQ(r[1], p);
    // The customer's name is written in capitals and without accents here.
    const QString q = "0000000" "3" "00002" "Q" " " "01" "02" "98765432000110" +
                      QString("CLIENTE ACAO LTDA").leftJustified(40, u' ') +
                      QString("RUA DAS FLORES 12 SALA 3").leftJustified(40, u' ') +
                      QString("CENTRO").leftJustified(15, u' ') + "88000" "100" +
                      QString("FLORIANOPOLIS").leftJustified(15, u' ') + "SC" "00" + Z(14) + B(71);
    EXPECT_EQ(r[2], q);
    // Four lines, counting the lot header, P, Q and this trailer, and the single title's 300.00.
    EXPECT_EQ(r[3], "0000000" "5" + B(9) + "000004" "00000000000030000" "000000" + B(194));
}

TEST_F(Cnab240SicoobTeste, CamposQueDependemDosParametros)
{
    struct TCaso {
        const char* nome;
        QVariantMap extra;
        std::vector<TPosicao240> posicoes;  // of segment P
    };
    // The interest code written differs from the parameter: pJuro 1 gives 2, pJuro 2 gives 3 with
    // the rate 3.00, and pJuro 3 gives 1 with zeros. Protest keeps code 1 in the three settings
    // and varies in the days: 00 for pProtesto 3, and the days informed for 1 and 2. When the bank
    // issues the slip, the 17 digits of agreement and our-number go blank.
    const std::vector<TCaso> casos = {
        {"banco emite", {{"pEmissaoBoleto", "1"}}, {{41, 57, B(17)}, {61, 61, "1"}}},
        {"juro mensal", {{"pJuro", "2"}}, {{118, 133, "3" "000000000000300"}}},
        {"isento de juro", {{"pJuro", "3"}}, {{118, 133, "1" + Z(15)}}},
        {"sem protesto", {{"pProtesto", "3"}}, {{221, 223, "100"}}},
        {"protesto 2", {{"pProtesto", "2"}, {"pProtestoDias", "7"}}, {{221, 223, "107"}}},
    };
    int n = 0;
    for (const TCaso& c : casos) {
        const QStringList r = Remeter({Linha("101", "123456789")}, Parametros(QStringLiteral("caso%1.rem").arg(++n), c.extra));
        // Fatal, since r[1] is read next.
        ASSERT_EQ(r.size(), 4) << c.nome;
        Conferir(r[1], c.posicoes, c.nome);
    }
}

TEST_F(Cnab240SicoobTeste, ContaSemConvenioDeRemessaNaoGeraArquivo)
{
    nDMConexao().Executar("update CAIXACONTA set NUMEROCONVENIOREMESSA = null where CODIGOCAIXACONTA = 40");
    try {
        Remeter({Linha("101", "11")}, Parametros("semconvenio.rem"));
        FAIL() << "gerou sem convênio";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), TTarvoRemDestCNAB400::TarvoSRemessaConvenioRemessa());
    }
    // The refusal must leave nothing behind: no file on disk, and the account still at number 7,
    // so the next valid remittance does not skip one.
    EXPECT_FALSE(QFileInfo::exists(Caminho("semconvenio.rem")));
    EXPECT_EQ(NumeroArquivo(40), 7);
}

// ------------------------------------------------------------------ the returns

TEST_F(Cnab240SicoobTeste, ValorRecebidoPorLeiaute)
{
    struct TCaso {
        const char* dcto;
        QString pago, juro, outras, desconto;
        const char* recebido33;  // "value interest discount fee date account"
        const char* recebido40;
        const char* status;      // of the receivable afterwards (both layouts)
    };
    // Each receivable is 100.00. In 205 the interest of 3.00 and the charges of 2.00 explain the
    // whole excess, so both layouts post 100.00 plus 5.00. In 206 just 3.00 is told, so the
    // interest stays at 3.00 and the remaining 102.00 is posted as value. The layouts part ways in
    // 204 alone.
    const TCaso casos[] = {
        {"201", "000000000010000", Z(15), Z(15), Z(15), "100.00 0.00 0.00 0.00 21/03/2024 40",
         "100.00 0.00 0.00 0.00 21/03/2024 40", "3"},
        // Paid short: what was paid, the rest left open.
        {"202", "000000000009500", Z(15), Z(15), Z(15), "95.00 0.00 0.00 0.00 21/03/2024 40",
         "95.00 0.00 0.00 0.00 21/03/2024 40", "2"},
        {"203", "000000000009000", Z(15), Z(15), "000000000001000", "90.00 0.00 10.00 0.00 21/03/2024 40",
         "90.00 0.00 10.00 0.00 21/03/2024 40", "3"},
        // Paid above without interest: 33 takes the difference as interest,
        // 40 receives what was paid.
        {"204", "000000000010500", Z(15), Z(15), Z(15), "100.00 5.00 0.00 0.00 21/03/2024 40",
         "105.00 0.00 0.00 0.00 21/03/2024 40", "3"},
        // Paid above with the interest told (with the further charges).
        {"205", "000000000010500", "000000000000300", "000000000000200", Z(15), "100.00 5.00 0.00 0.00 21/03/2024 40",
         "100.00 5.00 0.00 0.00 21/03/2024 40", "3"},
        {"206", "000000000010500", "000000000000300", Z(15), Z(15), "102.00 3.00 0.00 0.00 21/03/2024 40",
         "102.00 3.00 0.00 0.00 21/03/2024 40", "3"},
    };
    for (const int leiaute : {33, 40}) {
        SCOPED_TRACE(leiaute);
        // Documents and our-numbers of each layout's own receivables.
        auto dcto = [&](const TCaso& c) { return QString::number(leiaute) + c.dcto; };
        // Prefixing the layout gives 33201 and 40201, for example, so the second pass cannot find
        // receivables already settled by the first. The results still fit the 9 digits of the
        // our-number.
        QStringList linhas;
        int seq = 1;
        for (const TCaso& c : casos) {
            Receber(dcto(c), "100.00", dcto(c).toLongLong(), 40);
            linhas << Titulo(seq, dcto(c), c.pago, "06", c.juro, c.outras, c.desconto);
            seq += 2;
        }
        LerRetorno(leiaute, GravarRetorno(QStringLiteral("pagos%1.ret").arg(leiaute), linhas));
        for (const TCaso& c : casos) {
            // One string in the list also demands a single receipt per document, not just the
            // right amounts.
            EXPECT_EQ(Recebidos(dcto(c)), QStringList{leiaute == 33 ? c.recebido33 : c.recebido40})
                << c.dcto << m_mensagens.join("\n").toStdString();
            EXPECT_EQ(StatusCR(dcto(c)), c.status) << c.dcto;
        }
    }
}

TEST_F(Cnab240SicoobTeste, BaixaNaoLiquidaEOutraContaNaoCasa)
{
    Receber("301", "100.00", 301, 40);
    Receber("302", "100.00", 302, 40);
    // The same our-number in another cash account of the bank.
    Receber("303", "100.00", 303, 41);
    QStringList linhas;
    // Movement 17 settles like 06, while 09 does not. The third title is a valid payment, but its
    // receivable is in account 41 and the file header names account 40.
    linhas << Titulo(1, "301", "000000000010000", "17") << Titulo(3, "302", "000000000010000", "09")
           << Titulo(5, "303", "000000000010000", "06", Z(15), Z(15), Z(15), "000000000000180");
    LerRetorno(33, GravarRetorno("baixa.ret", linhas));
    EXPECT_EQ(Recebidos("301"), QStringList{"100.00 0.00 0.00 0.00 21/03/2024 40"});
    EXPECT_TRUE(Recebidos("302").isEmpty());
    EXPECT_TRUE(Recebidos("303").isEmpty());
    // All three titles are kept in m_linhas, posted or not, so the indexes below follow the file
    // order.
    ASSERT_EQ(m_linhas.size(), 3);
    EXPECT_EQ(m_linhas[1].TipoInscr, TTarvoDMRemessa::stNaoPostar);
    // The title with movement 09 did match its receivable and has its document number; the one of
    // the other account matched nothing, so it shows just the our-number, without leading zeros.
    EXPECT_EQ(m_linhas[1].NumeroDctoCR, "302");
    EXPECT_EQ(m_linhas[2].TipoInscr, TTarvoDMRemessa::stNaoPostar);
    EXPECT_EQ(m_linhas[2].NossoNumero, "303");
    EXPECT_TRUE(m_linhas[2].NumeroDctoCR.isEmpty());
    EXPECT_TRUE(m_mensagens.contains("baixa.ret, linha 5: ocorrência 09 do documento 302 não é liquidação; não baixado."))
        << m_mensagens.join("\n").toStdString();
}

TEST_F(Cnab240SicoobTeste, ContaDoHeaderSemContaCaixaNadaCasa)
{
    Receber("401", "100.00", 401, 40);
    // The file still says digit 9, so no cash account fits it although agency and number agree.
    nDMConexao().Executar("update CAIXACONTA set DIGITOCONTA = '4' where CODIGOCAIXACONTA = 40");
    LerRetorno(33, GravarRetorno("digito.ret", Titulo(1, "401", "000000000010000")));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    // The title is listed as not posted rather than dropped.
    ASSERT_EQ(m_linhas.size(), 1);
    EXPECT_EQ(m_linhas[0].TipoInscr, TTarvoDMRemessa::stNaoPostar);
}

TEST_F(Cnab240SicoobTeste, LeituraPeloProcessoDeRetorno)
{
    Receber("501", "100.00", 501, 40);
    const QString arquivo = GravarRetorno("processo.ret", Titulo(1, "501", "000000000010000"));
    // This test goes through the process itself, from its parameters to the final message, instead
    // of creating the layout's destination by hand.
    auto* dp = CriarDMNovoComo<TTarvoDPGerarRetorno>("TTarvoDPGerarRetorno");
    ASSERT_NE(dp, nullptr);
    TnDMGuard guarda(dp);
    dp->Param("pCaminhoArquivo").SetValue(arquivo);
    // The process receives the layout as text and must reach the same reader as LerRetorno(33,
    // ...).
    dp->Param("pLayout").SetValue("33");
    // The answer is prepared before ExecutarProcesso, because the question comes up while the
    // process runs.
    Dlg().Responder(1); // no listing
    EXPECT_TRUE(dp->ExecutarProcesso());
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).contains("Concluído!"));
    EXPECT_EQ(Recebidos("501"), QStringList{"100.00 0.00 0.00 0.00 21/03/2024 40"});
}
