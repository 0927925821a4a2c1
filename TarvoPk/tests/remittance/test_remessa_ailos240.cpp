// Bank remittance, CNAB 240 of AILOS: its records written by hand from the
// layout's positions, the values the return process hands over, and its
// return read and posted from files written by hand.
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestCECRED240_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"

namespace {

using namespace apoio_remessa240;

// SetUp stores bank 85 and account 40 in the database, while the titles to remit are rows built in
// memory by Linha. Remeter writes a remittance from them. For the other direction, Titulo and
// GravarRetorno build a return file and LerRetorno posts it to receivables the test has inserted.
class Cnab240AilosTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 85}, {"NOMEBANCO", "Ailos"}});
        // The last argument is the account's remittance file number. A header written from here
        // carries 000007, and NumeroArquivo(40) gives 8 after a remittance that succeeds.
        Conta(40, 85, 1234, 7536, 7);
    }

    static TnRegistroRemessa Linha(const QString& dcto, const QString& nosso)
    {
        // Bank, account, agency and number repeat those SetUp stored. Account 40 must match, since
        // the file number checked after a remittance belongs to that row.
        TnRegistroRemessa r = LinhaBase(85, 40, 1234, 7536, dcto, nosso);
        r.NomeBanco = "Ailos";
        return r;
    }

    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                      {"pJuro", "1"}, {"pMulta", "2"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "01"}, {"pCarteira", "1"}, {"pBxaDevolucao", "2"},
                      {"pBxaDevolucaoDias", "30"}, {"pData", "05/03/2024"}};
        // Inserting a key already in the map replaces its value, so a test names just what
        // differs: {"pMulta", "0"} takes the place of the default "2" and leaves the rest.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    QStringList Remeter(const QList<TnRegistroRemessa>& linhas, const QVariantMap& p)
    {
        // A new layout for each call keeps one remittance's state out of the next when a test runs
        // several.
        TTarvoRemDestCECRED240 destino;
        return RemeterPor(destino, linhas, p);
    }

    // A segment T (the agreement's eight characters, then the our-number)
    // and its U.
    static QStringList Titulo(int seq, qint64 nosso, const QString& pago, const QString& movimento = "06",
                              const QString& juro = Z(15), const QString& desconto = Z(15))
    {
        // A title uses two sequence numbers, seq for T and seq + 1 for U, so callers advance by 2.
        // With nosso 201, positions 38-57 hold 03294860 followed by 000000000201. The amounts have
        // two implied decimals: the 180 at 199 is the 1.80 tariff expected in the postings.
        return {Registro240({{1, "08500013"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "T"},
                             {16, movimento}, {18, "01234"}, {23, "3"}, {24, "000000007536"}, {36, "9"},
                             {38, "03294860" + QString::number(nosso).rightJustified(12, u'0')}, {82, pago},
                             {199, "000000000000180"}}),
                Registro240({{1, "08500013"}, {9, QString::number(seq + 1).rightJustified(5, u'0')}, {14, "U"},
                             {16, movimento}, {18, juro}, {33, desconto}, {48, Z(15)}, {63, Z(15)}, {78, pago},
                             {93, pago}, {108, Z(30)}, {138, "20032024"}, {146, "21032024"}})};
    }
    QString GravarRetorno(const QString& nome, const QStringList& titulos)
    {
        // The titles go between the file and lot headers and the two trailers, in that order.
        // Registro240 places each field by its starting position.
        QStringList linhas{Registro240({{1, "08500000"}, {18, "2"}}), Registro240({{1, "08500011T01"}})};
        linhas << titulos << Registro240({{1, "08500015"}}) << Registro240({{1, "08599999"}});
        QFile f(Caminho(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // LF ends.
        f.write((linhas.join("\n") + "\n").toLatin1());
        // The file is closed when f goes out of scope on return, so the reader gets a path whose
        // contents are fully written.
        return Caminho(nome);
    }
    void LerRetorno(const QString& caminho)
    {
        auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(31);
        // This has to come before the reading: it sets ContCharConvenio to 8, the characters
        // skipped ahead of the our-number. Left at 0, the whole twenty digits would be taken as
        // the key and refused. The callback answers every parameter with an empty text.
        TarvoValoresLeiautes400::EntregarRetorno(*d, [](const char*) { return QString(); });
        LerRetornoPor(std::move(d), caminho);
    }
};

} // namespace

TEST_F(Cnab240AilosTeste, CriadoPelaTabelaDeLeiautesComOConvenioDoRetorno)
{
    EXPECT_NE(dynamic_cast<TTarvoRemDestCECRED240*>(TarvoLeiautesRemessa::CriarDestinoRemessa(31, 85).get()), nullptr);
    auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(31);
    auto* ailos = dynamic_cast<TTarvoRemDestCECRED240*>(d.get());
    ASSERT_NE(ailos, nullptr);
    // The count starts at 0 and becomes 8 through EntregarRetorno alone, which shows that creating
    // the layout by its code is not enough to read a return.
    EXPECT_EQ(ailos->ContCharConvenio, 0);
    TarvoValoresLeiautes400::EntregarRetorno(*d, [](const char*) { return QString(); });
    EXPECT_EQ(ailos->ContCharConvenio, 8);
}

// ------------------------------------------------------------------ the remittance

TEST_F(Cnab240AilosTeste, UmTituloSeteRegistrosPelasPosicoes)
{
    const QStringList r = Remeter({Linha("101", "1234-5")}, Parametros("um.rem"));
    ASSERT_EQ(r.size(), 7);
    // Adjacent literals join into one string, so each quoted piece can stand for a field of the
    // record.
    const QString header = "085" "0000" "0" + B(9) + "2" "12345678000195" + QString("3294860").leftJustified(20) +
                           "01234" "3" "000000007536" "9" " " + QString("ESCRITORIO UM").leftJustified(30) +
                           QString("AILOS").leftJustified(30) + B(10) + "1" "05032024" "101112" "000007" "087" "00000" +
                           B(69);
    EXPECT_EQ(r[0], header);
    // Two fields are wider here than in the file header: the inscription has 15 digits instead of
    // 14, and the file number has 8 instead of 6.
    const QString lote = "085" "0001" "1" "R" "01" + B(2) + "045" " " "2" "012345678000195" +
                         QString("3294860").leftJustified(20) + "01234" "3" "000000007536" "9" " " +
                         QString("ESCRITORIO UM").leftJustified(30) + B(80) + "00000007" "05032024" + Z(8) + B(33);
    EXPECT_EQ(r[1], lote);
    // The our-number without its hyphen; interest the rate itself, dated
    // the day after the due date.
    const QString p = "085" "0001" "3" "00001" "P" " " "01" "01234" "3" "000000007536" "9" " " +
                      QString("12345").leftJustified(20) + "1" "1" "1" "2" "2" + QString("101").leftJustified(15) +
                      "01032024" "000000000030000" "00000" " " "01" "N" "01022024" "1" "02032024" "000000000000300" "0" +
                      Z(53) + QString("101").leftJustified(25) + "1" "05" "2" + B(3) + "09" + Z(10) + " ";
    // Return code 2 leaves 225-227 blank although the parameters give 30 days; protest code 1 does
    // write its 05.
    EXPECT_EQ(r[2], p);
    const QString q = "085" "0001" "3" "00002" "Q" " " "01" "2" "098765432000110" +
                      QString("CLIENTE ACAO LTDA").leftJustified(40) +
                      QString("RUA DAS FLORES 12 SALA 3").leftJustified(40) + QString("CENTRO").leftJustified(15) +
                      "88000100" + QString("FLORIANOPOLIS").leftJustified(15) + "SC" "0" + Z(15) + B(40) + "000" +
                      B(28);
    EXPECT_EQ(r[3], q);
    const QString rr = "085" "0001" "3" "00003" "R" " " "01" + Z(48) + "2" "02032024" "000000000000200" + B(110) +
                       Z(16) + " " + Z(12) + B(2) + "2" + B(9);
    EXPECT_EQ(r[4], rr);
    // The lot counts its own header and trailer: r[1] to r[5] make 5. The file trailer below
    // counts all 7 records and one lot.
    EXPECT_EQ(r[5], "085" "0001" "5" + B(9) + "000005" + Z(92) + B(125));
    EXPECT_EQ(r[6], "085" "9999" "9" + B(9) + "000001" "000007" "000000" + B(205));
    EXPECT_EQ(NumeroArquivo(40), 8);
}

TEST_F(Cnab240AilosTeste, SegmentoRSoComMulta)
{
    struct TCaso {
        const char* multa;
        QString tipos, loteRegistros, arquivoRegistros;
    };
    // Each character of tipos stands for the record at the same index, so its length is also the
    // expected record count. Two titles with a fine give 2 headers, 6 segments and 2 trailers, 10
    // in all with 8 in the lot; without segment R these fall to 8 and 6.
    const TCaso casos[] = {{"1", "01PQRPQR59", "000008", "000010"}, {"0", "01PQPQ59", "000006", "000008"}};
    int n = 0;
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.multa);
        const QStringList r =
            Remeter({Linha("101", "11"), Linha("102", "12")}, Parametros(QStringLiteral("m%1.rem").arg(++n), {{"pMulta", c.multa}}));
        ASSERT_EQ(r.size(), c.tipos.size());
        for (int i = 2; i < r.size() - 2; ++i) {
            EXPECT_EQ(r[i].mid(13, 1), c.tipos.mid(i, 1)) << i;
            // The sequence runs on through the lot and does not restart with each title: the
            // second title's P is 00004 when there are fines and 00003 when there are none.
            EXPECT_EQ(r[i].mid(8, 5), QString::number(i - 1).rightJustified(5, u'0')) << i;
        }
        EXPECT_EQ(r[r.size() - 2].mid(17, 6), c.loteRegistros);
        EXPECT_EQ(r.last().mid(23, 6), c.arquivoRegistros);
    }
    // A fine of code 1 is the column itself.
    const QStringList r = Remeter({Linha("101", "11")}, Parametros("fixa.rem", {{"pMulta", "1"}}));
    ASSERT_EQ(r.size(), 7);
    // Code 1, the date 02/03/2024 and 2.00 in 15 digits. The amount is the same as under code 2;
    // just the code tells a fixed value from a rate.
    EXPECT_EQ(r[4].mid(65, 24), "102032024000000000000200");
}

TEST_F(Cnab240AilosTeste, CamposQueDependemDosParametros)
{
    struct TCaso {
        const char* nome;
        QVariantMap extra;
        std::vector<TPosicao240> posicoes;  // of segment P
    };
    // Each case lists only the positions its parameters change. Protest code 3 writes 00 even
    // though the default 5 days are still among the parameters.
    const std::vector<TCaso> casos = {
        {"sem protesto: sem dias", {{"pProtesto", "3"}}, {{221, 223, "300"}}},
        {"protesto 2 com dias", {{"pProtesto", "2"}, {"pProtestoDias", "7"}}, {{221, 223, "207"}}},
        {"baixa 1 com dias", {{"pBxaDevolucao", "1"}}, {{224, 227, "1030"}}},
        {"emissão pelo banco", {{"pEmissaoBoleto", "1"}}, {{61, 62, "11"}}},
        {"juro isento: ainda a taxa", {{"pJuro", "3"}}, {{118, 118, "3"}, {127, 141, "000000000000300"}}},
    };
    int n = 0;
    for (const TCaso& c : casos) {
        const QStringList r = Remeter({Linha("101", "11")}, Parametros(QStringLiteral("caso%1.rem").arg(++n), c.extra));
        ASSERT_EQ(r.size(), 7) << c.nome;
        Conferir(r[2], c.posicoes, c.nome);
    }
}

TEST_F(Cnab240AilosTeste, SemConvenioNemArquivo)
{
    // SetUp gave the account an agreement, so it is cleared here, before the remittance runs.
    nDMConexao().Executar("update CAIXACONTA set NUMEROCONVENIO = null where CODIGOCAIXACONTA = 40");
    try {
        Remeter({Linha("101", "11")}, Parametros("sem.rem"));
        FAIL();
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), TarvoSRemessaConvenio());
    }
    EXPECT_FALSE(QFileInfo::exists(Caminho("sem.rem")));
    // A refused remittance uses up no number: the account stays at 7 and no file is left behind.
    EXPECT_EQ(NumeroArquivo(40), 7);
}

// ------------------------------------------------------------------ the return

TEST_F(Cnab240AilosTeste, ChaveDepoisDoConvenio)
{
    // After the 8 agreement digits comes 000000012345. Skipping 12 leaves 00012345, the same key,
    // because the extra four are zeros. The file name and the 3 serve to locate the error in the
    // message checked below.
    const auto l = SegmentoTRetornoCnab240().Ler(Registro240({{1, "08500013"}, {14, "T"}, {38, "12345678000000012345"}}),
                                                 "x.ret", 3);
    EXPECT_EQ(TTarvoRemDestCECRED240::ChaveNossoNumero(l, 8), 12345);
    EXPECT_EQ(TTarvoRemDestCECRED240::ChaveNossoNumero(l, 12), 12345);
    // The agreement not skipped: twenty digits are no key.
    try {
        TTarvoRemDestCECRED240::ChaveNossoNumero(l, 0);
        FAIL();
    } catch (const larguraFixa::EnLarguraFixa& e) {
        EXPECT_EQ(e.Message(), "x.ret, linha 3: campo nosso número (posições 38-57) inválido: '12345678000000012345'");
    }
}

TEST_F(Cnab240AilosTeste, SoLiquidacoesBaixam)
{
    struct TCaso {
        const char* dcto;
        qint64 nosso;
        QString pago, movimento, juro;
        QStringList recebido;
    };
    // Movements 06, 17, 76 and 77 post a receipt; 28 and 09 post none. In the expected text, 1.80
    // is the tariff from segment T, 20/03/2024 the date at 138 of segment U, and 40 the account.
    // For 208, 103.00 paid on a title of 100.00 gives 3.00 of interest, in place of the 1.00 the
    // line states.
    const TCaso casos[] = {
        {"201", 201, "000000000010000", "06", Z(15), {"100.00 0.00 0.00 1.80 20/03/2024 40"}},
        {"202", 202, "000000000010000", "17", Z(15), {"100.00 0.00 0.00 1.80 20/03/2024 40"}},
        {"203", 203, "000000000010000", "76", Z(15), {"100.00 0.00 0.00 1.80 20/03/2024 40"}},
        {"204", 204, "000000000010000", "77", Z(15), {"100.00 0.00 0.00 1.80 20/03/2024 40"}},
        {"205", 205, "000000000010000", "28", Z(15), {}},
        {"206", 206, "000000000010000", "09", Z(15), {}},
        // Paid below: the paid value, the line's interest; the rest open.
        {"207", 207, "000000000009500", "06", "000000000000100", {"95.00 1.00 0.00 1.80 20/03/2024 40"}},
        // Paid above: the title, the excess as interest.
        {"208", 208, "000000000010300", "06", "000000000000100", {"100.00 3.00 0.00 1.80 20/03/2024 40"}},
    };
    QStringList linhas;
    int seq = 1;
    for (const TCaso& c : casos) {
        // The receivable must exist before the return is read, with the same our-number that
        // Titulo writes, for the posting to find it.
        Receber(c.dcto, "100.00", c.nosso, 40);
        linhas << Titulo(seq, c.nosso, c.pago, c.movimento, c.juro);
        seq += 2;
    }
    LerRetorno(GravarRetorno("pagos.ret", linhas));
    for (const TCaso& c : casos)
        EXPECT_EQ(Recebidos(c.dcto), c.recebido) << c.dcto << m_mensagens.join("\n").toStdString();
    EXPECT_EQ(StatusCR("207"), "2");
    // One message for each movement that is not a settlement, those of titles 205 and 206.
    EXPECT_EQ(m_mensagens.filter("não é liquidação").size(), 2) << m_mensagens.join("\n").toStdString();
}
