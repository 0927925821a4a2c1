// Bank remittance, CNAB 240 of Banco Real: its records written by hand from
// the layout's positions, and its return read and posted from files written
// by hand.
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestREAL240_U.h"

namespace {

using namespace apoio_remessa240;

// Fixture that sets up bank 275 and account 40 before each test. Remeter writes a remittance and
// gives back its records; Titulo and GravarRetorno build a return file for LerRetorno to read and
// post.
class Cnab240RealTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 275}, {"NOMEBANCO", "Banco Real"}});
        // The final 7 matches the 000007 expected in the file header at 158-163; after that
        // remittance NumeroArquivo(40) must give 8.
        Conta(40, 275, 1234, 7536, 7);
    }

    static TnRegistroRemessa Linha(const QString& dcto, const QString& nosso)
    {
        TnRegistroRemessa r = LinhaBase(275, 40, 1234, 7536, dcto, nosso);
        r.NomeBanco = "Banco Real";
        return r;
    }

    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                      {"pJuro", "1"}, {"pMulta", "2"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "01"}, {"pData", "05/03/2024"}, {"pMensagem", "Não receber após o vencimento"}};
        // insert replaces the value of a key already present, so a test passes in extra just the
        // parameters it changes: {"pMulta", "1"} overrides the "2" above.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    QStringList Remeter(const QList<TnRegistroRemessa>& linhas, const QVariantMap& p)
    {
        TTarvoRemDestREAL240 destino;
        return RemeterPor(destino, linhas, p, nullptr, true);
    }

    // A segment T (our-number at 45-57) and its U, credited on 21/03/2024.
    static QStringList Titulo(int seq, qint64 nosso, const QString& pago, const QString& desconto = Z(15),
                              const QString& movimento = "06")
    {
        // Each title takes two sequence numbers, seq for T and seq + 1 for U, so a caller adding
        // titles must advance by 2. Amounts are 15 digits with the last two as cents:
        // 000000000009000 is 90.00. Seven zeros at 38-44 put the 13-digit our-number at 45-57.
        return {Registro240({{1, "35600013"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "T"},
                             {16, movimento}, {18, "01234"}, {24, "000000007536"}, {36, "9"},
                             {38, Z(7) + QString::number(nosso).rightJustified(13, u'0')}, {82, pago},
                             {199, "000000000000275"}}),
                Registro240({{1, "35600013"}, {9, QString::number(seq + 1).rightJustified(5, u'0')}, {14, "U"},
                             {16, movimento}, {18, Z(15)}, {33, desconto}, {48, Z(15)}, {63, Z(15)}, {78, pago},
                             {93, pago}, {108, Z(30)}, {138, "20032024"}, {146, "21032024"}})};
    }
    // The argument banco goes into the file and lot headers and trailers only; the segments made
    // by Titulo keep 356 whatever is passed.
    QString GravarRetorno(const QString& nome, const QStringList& titulos, const QString& banco = "356")
    {
        QStringList linhas{Registro240({{1, banco + "00000"}, {18, "2"}}), Registro240({{1, banco + "00011T01"}})};
        linhas << titulos << Registro240({{1, banco + "00015"}}) << Registro240({{1, banco + "99999"}});
        QFile f(Caminho(nome));
        // ASSERT_TRUE would not compile in a function that returns a value, so a failed open is
        // recorded and execution goes on.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Latin-1 gives one byte per character, which keeps the fixed positions true in the file.
        // The local QFile is flushed and closed when the function returns, before the caller reads
        // it.
        f.write((linhas.join("\r\n") + "\r\n").toLatin1());
        return Caminho(nome);
    }
    void LerRetorno(const QString& caminho) { LerRetornoPor(TarvoLeiautesRemessa::CriarDestinoRetorno(5), caminho); }
};

} // namespace

TEST_F(Cnab240RealTeste, CriadoPelaTabelaDeLeiautes)
{
    // Layout 5 must yield the same class for both bank codes, 275 and 356.
    for (int banco : {275, 356})
        EXPECT_NE(dynamic_cast<TTarvoRemDestREAL240*>(TarvoLeiautesRemessa::CriarDestinoRemessa(5, banco).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoRemDestREAL240*>(TarvoLeiautesRemessa::CriarDestinoRetorno(5).get()), nullptr);
}

// ------------------------------------------------------------------ the remittance

TEST_F(Cnab240RealTeste, ContaDoBanco275UmTituloSeteRegistrosPelasPosicoes)
{
    const QStringList r = Remeter({Linha("101", "1234567")}, Parametros("um.rem"));
    ASSERT_EQ(r.size(), 7);
    // The account is registered under 275, yet each record must start with 356.
    for (const QString& l : r) EXPECT_TRUE(l.startsWith("356")) << l.left(20).toStdString();
    // The office and bank names are right-aligned in their 30 positions, unlike the payer's name
    // in segment Q, which is left-aligned.
    const QString header = "35600000" + B(9) + "2" "12345678000195" + QString("01234" "000000007536").leftJustified(20) +
                           "01234" "3" "000000007536" "9" " " + QString("ESCRITORIO UM").rightJustified(30) +
                           QString("BANCO REAL").rightJustified(30) + B(10) + "1" "05032024" "101112" "000007" "040"
                           "00000" + B(54) + "000" + B(12);
    EXPECT_EQ(r[0], header);
    // The message loses its accents, goes to upper case and is right-aligned in 40 positions. The
    // CNPJ takes 15 digits here, with a leading zero, against 14 in the file header.
    const QString lote = "35600011R01  040 " "2" "012345678000195" + B(20) + "01234" " " "000000007536" + B(2) +
                         QString("ESCRITORIO UM").rightJustified(30) +
                         QString("NAO RECEBER APOS O VENCIMENTO").rightJustified(40) + B(40) + "00000000" "05032024"
                         "00000000" + B(33);
    EXPECT_EQ(r[1], lote);
    // The our-number fills 51-57, ending at the same position 57 where the return carries it. The
    // document appears twice, left-aligned at 63-77 and right-aligned at 196-220, and the 5
    // protest days become "05" after the code at 221.
    const QString p = "35600013" "00001" "P" " " "01" "01234" " " "000000007536" + Z(15) + "1234567" "000" "2" " " +
                      QString("101").leftJustified(15) + "01032024" "000000000030000" "00000" " " "01" "N" "01022024"
                      "1" "01032024" "000000000000030" "0" + Z(53) + QString("101").rightJustified(25) + "1" "05" "0" +
                      B(3) + "09" + QString("3294860").leftJustified(10) + " ";
    EXPECT_EQ(r[2], p);
    const QString q = "35600013" "00002" "Q" " " "01" "2" "098765432000110" +
                      QString("CLIENTE ACAO LTDA").leftJustified(40) +
                      QString("RUA DAS FLORES 12 SALA 3").leftJustified(40) + QString("CENTRO").leftJustified(15) +
                      "88000100" + QString("FLORIANOPOLIS").rightJustified(15) + "SC" "0" + Z(15) + B(40) + "000" +
                      B(28);
    EXPECT_EQ(r[3], q);
    // With pMulta 2 the fine at 66-89 is the code, a date of zeros and the value 2.00 in cents.
    const QString rr = "35600013" "00003" "R" " " "01" + Z(48) + "2" + Z(8) + "000000000000200" + B(110) + Z(16) + " " +
                       Z(12) + B(2) + "0" + B(9);
    EXPECT_EQ(r[4], rr);
    // The lot counts its own header and trailer: 1 + P, Q and R + 1 = 5. The file trailer below
    // has 1 lot and 7 records, adding the two file records.
    EXPECT_EQ(r[5], "35600015" + B(9) + "000005" + Z(92) + B(125));
    EXPECT_EQ(r[6], "35699999" + B(9) + "000001" "000007" + B(211));
    EXPECT_EQ(NumeroArquivo(40), 8);
}

TEST_F(Cnab240RealTeste, CamposQueDependemDosDados)
{
    struct TCaso {
        const char* nome;
        TnRegistroRemessa linha;
        int registro;  // 1 lot header, 2 P, 3 Q, 4 R
        // First and last position, both counted from 1 and inclusive, then the expected text: 18
        // to 33 needs 16 characters.
        std::vector<TPosicao240> posicoes;
        // The default lets a case leave out extra when the standard parameters serve.
        QVariantMap extra = {};
    };
    TnRegistroRemessa cpf = Linha("101", "11");
    cpf.TipoInscr = 1;
    // A CPF is stretched to 15 digits by four zeros between its nine base digits and its two check
    // digits: 123456789 + 0000 + 09.
    cpf.InscrFederal = "123.456.789-09";
    TnRegistroRemessa cpfCliente = Linha("101", "11");
    cpfCliente.TipoInscrCli = 1;
    cpfCliente.InscrFederalCli = "987.654.321-00";
    TnRegistroRemessa documentoLongo = Linha("DOC-2024-12", "11");
    TnRegistroRemessa contratoCurto = Linha("101", "11");
    contratoCurto.NumeroConvenioRem = "42";
    const std::vector<TCaso> casos = {
        {"CPF do escritório em 15 posições", cpf, 1, {{18, 33, "1" "123456789000009"}}},
        {"CPF do pagador em 15 posições", cpfCliente, 3, {{18, 33, "1" "987654321000000"}}},
        {"documento: à esquerda em 63-77, à direita em 196-220", documentoLongo, 2,
         {{63, 77, QString("DOC-2024-12").leftJustified(15)}, {196, 220, QString("DOC-2024-12").rightJustified(25)}}},
        {"contrato curto completado com brancos", contratoCurto, 2, {{230, 240, QString("42").leftJustified(11)}}},
        {"multa 1: a taxa ÷ 100, sem data", Linha("101", "11"), 4, {{66, 89, "1" + Z(8) + "000000000000002"}},
         {{"pMulta", "1"}}},
        {"multa 0: nenhuma", Linha("101", "11"), 4, {{66, 89, "0" + Z(23)}}, {{"pMulta", "0"}}},
        {"protesto 2: sem dias", Linha("101", "11"), 2, {{221, 223, "200"}}, {{"pProtesto", "2"}}},
    };
    int n = 0;
    for (const TCaso& c : casos) {
        const QStringList r = Remeter({c.linha}, Parametros(QStringLiteral("caso%1.rem").arg(++n), c.extra));
        // Must stop the test on a short file, since c.registro indexes r just below.
        ASSERT_EQ(r.size(), 7) << c.nome;
        Conferir(r[c.registro], c.posicoes, c.nome);
    }
}

// ------------------------------------------------------------------ the return

TEST_F(Cnab240RealTeste, RetornoPeloCreditoSemTarifa)
{
    struct TCaso {
        const char* dcto;
        qint64 nosso;
        QString pago, desconto, movimento;
        QStringList recebido;
    };
    // Title 201 is paid 90.00 with a discount of 10.00, which together make its 100.00. Title 202
    // is paid 105.00 with no surcharge stated in U, so the 5.00 above the title's 100.00 appears
    // as the second figure. The nonzero amount at 199 of segment T shows in no expected receipt.
    const TCaso casos[] = {
        {"201", 201, "000000000009000", "000000000001000", "06", {"90.00 0.00 10.00 0.00 21/03/2024 40"}},
        {"202", 202, "000000000010500", Z(15), "17", {"100.00 5.00 0.00 0.00 21/03/2024 40"}},
        // Blank amounts read as zero.
        {"203", 203, B(15), B(15), "02", {}},
    };
    QStringList linhas;
    int seq = 1;
    for (const TCaso& c : casos) {
        // The receivable must exist before the file is read, as the return is posted against it by
        // our-number.
        Receber(c.dcto, "100.00", c.nosso, 40);
        linhas << Titulo(seq, c.nosso, c.pago, c.desconto, c.movimento);
        seq += 2;
    }
    // The file says 356; the cash account is of bank 275.
    LerRetorno(GravarRetorno("pagos.ret", linhas));
    for (const TCaso& c : casos)
        EXPECT_EQ(Recebidos(c.dcto), c.recebido) << c.dcto << m_mensagens.join("\n").toStdString();
    // Six segments give three lines, one for each T and U pair, in file order, so index 2 is title
    // 203.
    ASSERT_EQ(m_linhas.size(), 3);
    // A title left unposted still stays in the list, marked through TipoInscr and with a zero
    // amount.
    EXPECT_EQ(m_linhas[2].TipoInscr, TTarvoDMRemessa::stNaoPostar);
    EXPECT_TRUE(m_linhas[2].ValorCR.isZero());
}

TEST_F(Cnab240RealTeste, RetornoDosDoisCodigosAceitoEDeOutroBancoRecusado)
{
    Receber("301", "100.00", 301, 40);
    LerRetorno(GravarRetorno("r275.ret", Titulo(1, 301, "000000000010000"), "275"));
    EXPECT_EQ(Recebidos("301"), QStringList{"100.00 0.00 0.00 0.00 21/03/2024 40"}) << m_mensagens.join("\n").toStdString();
    try {
        // With no titles in the file, the refusal can come only from the records that carry the
        // bank code 033. FAIL catches the case where nothing is thrown.
        LerRetorno(GravarRetorno("outro.ret", {}, "033"));
        FAIL();
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), "Arquivo Inválido!");
    }
}
