// Bank remittance, CNAB 240 of Unicred (banks 91 and 136), layout 50: the
// records written by hand from the layout's positions, and its return.
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestUnicred240_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"

namespace {

using namespace apoio_remessa240;

// Fixture for both directions of layout 50. Linha, Parametros and Remeter write a remittance and
// return its records; Titulo, GravarRetorno and LerRetorno build a return by position and read it.
// The cash accounts 40 and 41 made in SetUp are what both halves rely on.
class Cnab240UnicredTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the rows below go into the database it prepares.
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 91}, {"NOMEBANCO", "Unicred Central"}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 136}, {"NOMEBANCO", "Unicred do Brasil"}});
        // Account 40 belongs to bank 91 and has 41 as its last file number; account 41 belongs to
        // bank 136 and has none. The two cover both bank codes and both the stored and the null
        // number.
        Conta(40, 91, 3069, 123456, 41, "12345678901234");
        Conta(41, 136, 3069, 999, QVariant(), "123499");
    }

    // Any account other than 40 is given the data of account 41. The bank, account number and
    // beneficiary code repeat those inserted in SetUp and must be changed together with them.
    static TnRegistroRemessa Linha(const QString& dcto, const QString& nosso, int conta = 40)
    {
        TnRegistroRemessa r = LinhaBase(conta == 40 ? 91 : 136, conta, 3069, conta == 40 ? 123456 : 999, dcto, nosso);
        r.CodigoCedente = conta == 40 ? "12345678901234" : "123499";
        return r;
    }

    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                      {"pJuro", "1"}, {"pMulta", "2"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "02"}, {"pData", "05/03/2024"}};
        // insert replaces the value of an existing key, so a test passes in extra only what
        // differs from the defaults.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    QStringList Remeter(const QList<TnRegistroRemessa>& linhas, const QVariantMap& p, const QVariantMap& processo = {},
                        QList<TnMensagemRemessa>* mensagens = nullptr)
    {
        // The first title's bank chooses the destination for the whole file, so the titles of one
        // call should share a bank; an empty list falls back to 91.
        auto d = TarvoLeiautesRemessa::CriarDestinoRemessa(50, linhas.isEmpty() ? 91 : linhas.first().CodigoBanco);
        // Values in processo reach the destination through this call, separately from p, which
        // goes to the run itself. A test has to pick the map that matches the way its option
        // travels.
        TarvoValoresLeiautes400::EntregarRemessa(*d, 50, [&](const char* n) { return processo.value(n).toString(); });
        return RemeterPor(*d, linhas, p, mensagens);
    }

    // A segment T and its U of our-number `nosso` (T 39-57), account or
    // beneficiary code `conta` (T 24-37), amounts in cents of 15 digits.
    static QStringList Titulo(int seq, const QString& nosso, const QString& pago, const QString& movimento = "06",
                              const QString& tarifa = Z(15), const QString& conta = "00000000123456",
                              const QString& desconto = Z(15))
    {
        // T takes seq and U takes seq + 1, so callers number their titles 1, 3, 5 and so on. The
        // title amount at 82 is fixed at 100.00, and pago is written twice in U, at 78 and 93.
        return {Registro240({{1, "13600013"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "T"}, {16, movimento},
                             {18, "03069"}, {23, "3"}, {24, conta}, {38, "9"}, {39, nosso.rightJustified(19, u'0')},
                             {59, "101"}, {74, "01032024"}, {82, "000000000010000"}, {199, tarifa}}),
                Registro240({{1, "13600013"}, {9, QString::number(seq + 1).rightJustified(5, u'0')}, {14, "U"},
                             {16, movimento}, {18, Z(15)}, {33, desconto}, {48, Z(15)}, {63, Z(15)}, {78, pago},
                             {93, pago}, {108, Z(30)}, {138, "20032024"}, {146, "21032024"}})};
    }
    // Wraps the titles in a file header and a lot header, then a lot trailer and a file trailer.
    // With two records in front, the segment numbered n stands on line n + 2 of the file. The bank
    // given here goes into these four records only; the segments keep 136.
    QString GravarRetorno(const QString& nome, const QStringList& titulos, const QString& banco = "136")
    {
        QStringList linhas{Registro240({{1, banco + "00000"}, {18, "2"}, {53, "03069"}, {58, "3"}}),
                           Registro240({{1, banco + "00011T01"}})};
        linhas << titulos << Registro240({{1, banco + "00015"}}) << Registro240({{1, banco + "99999"}});
        QFile f(Caminho(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join("\r\n") + "\r\n").toLatin1());
        // The QFile closes when it goes out of scope here, so the file is complete by the time the
        // caller reads it.
        return Caminho(nome);
    }
    void LerRetorno(const QString& caminho, bool tarifa = false)
    {
        auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(50);
        const QVariantMap ret{{"pImportarTarifa", tarifa ? "1" : "0"}};
        TarvoValoresLeiautes400::EntregarRetorno(*d, [&](const char* n) { return ret.value(n).toString(); });
        // The cast reaches the layout's own ImportarTarifa, to check that the option was delivered
        // before any line is read. The pointer must not be kept past the last line, where
        // ownership of the destination is passed on.
        auto* u = dynamic_cast<TTarvoRemDestUnicred240*>(d.get());
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->ImportarTarifa, tarifa);
        LerRetornoPor(std::move(d), caminho);
    }
};

} // namespace

// ------------------------------------------------------------------ the remittance

TEST_F(Cnab240UnicredTeste, DoisTitulosContaDoBanco91)
{
    const QStringList r = Remeter({Linha("101", "1234"), Linha("102", "1235")}, Parametros("dois.rem"));
    // File header, lot header, P, Q and R for each of two titles, lot trailer and file trailer: 2
    // + 6 + 2 = 10.
    ASSERT_EQ(r.size(), 10);
    const QString kinds = "01PQRPQR59";
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(r[i].size(), 240) << i;
        EXPECT_TRUE(r[i].startsWith("136")) << i;
        if (kinds.at(i).isLetter()) {
            // The sequence restarts inside the lot: the first P is at index 2 and has number 1,
            // the last R is at index 7 and has number 6.
            EXPECT_EQ(r[i].mid(8, 5), QString::number(i - 1).rightJustified(5, u'0')) << i;
            EXPECT_EQ(r[i].mid(13, 1), QString(kinds.at(i))) << i;
        }
    }
    // The lot counts its own header and trailer: 1 + 6 + 1 = 8 records, 2 titles and 600.00 in
    // total, 300.00 for each. The file trailer below counts 1 lot and all 10 records.
    EXPECT_EQ(r[8], "13600015" + B(9) + "000008" "000002" "00000000000060000" + Z(77) + B(117));
    EXPECT_EQ(r[9], "13699999" + B(9) + "000001" "000010" "000001" + B(205));
    // 41 read: 41 in the file header, 42 in the lot header and stored.
    EXPECT_EQ(r[0].mid(157, 6), "000041");
    EXPECT_EQ(r[1].mid(183, 8), "00000042");
    EXPECT_EQ(NumeroArquivo(40), 42);
}

TEST_F(Cnab240UnicredTeste, RegistrosEscritosPelasPosicoes)
{
    const QStringList r = Remeter({Linha("101", "1234")}, Parametros("registros.rem"));
    ASSERT_EQ(r.size(), 7);
    // The records carry 136 and the name of that bank, although account 40 is registered under 91
    // as "Unicred Central".
    const QString header = "13600000" + B(9) + "2" "12345678000195" + B(20) + "03069" "3" "12345678901234" +
                           QString("ESCRITORIO UM").leftJustified(30, u' ') +
                           QString("UNICRED DO BRASIL").leftJustified(30, u' ') + B(10) + "1" "05032024" "101112"
                           "000041" "085" + B(5) + "000" + B(66);
    EXPECT_EQ(r[0], header);
    const QString lote = "13600011R01" + B(2) + "044" " " "2" "012345678000195" + B(20) + "03069" "3" "12345678901234" +
                         QString("ESCRITORIO UM").leftJustified(30, u' ') + B(80) + "00000042" "05032024" + B(8) + "00" +
                         B(31);
    EXPECT_EQ(r[1], lote);
    // Interest is of kind 1, a daily amount: 0.30 agrees with 300.00 at 3.00% a month over 30
    // days. The protest follows as code 1 with 05 days.
    const QString p = "136" "0001" "3" "00001" "P" " " "01" "03069" "3" "000000123456" "9" "0" "00000001234" + B(8) + "21" +
                      B(4) + QString("101").leftJustified(15, u' ') + "01032024" "000000000030000" + B(6) + "N" " " "N"
                      "01022024" "1" + B(8) + "000000000000030" + B(79) + "1" "05" + B(4) + "09" + B(11);
    EXPECT_EQ(r[2], p);
    // The city is expected against the right edge of its 15 positions, with two blanks in front,
    // while the other texts start at the left.
    const QString q = "136" "0001" "3" "00002" "Q" " " "01" "2" "098765432000110" +
                      QString("CLIENTE ACAO LTDA").leftJustified(40, u' ') +
                      QString("RUA DAS FLORES 12 SALA 3").leftJustified(40, u' ') +
                      QString("CENTRO").leftJustified(15, u' ') + "88000" "100" +
                      QString("FLORIANOPOLIS").rightJustified(15, u' ') + "SC" + B(87);
    EXPECT_EQ(r[3], q);
    const QString rr = "136" "0001" "3" "00003" "R" " " "01" + B(48) + "2" + B(8) + "000000000000200" + B(151);
    EXPECT_EQ(r[4], rr);
}

TEST_F(Cnab240UnicredTeste, CamposQueDependemDosParametros)
{
    // One parameter changed and the positions it must change. Positions count from 1 with both
    // ends included; registro is the index in the written records, where 0 is the file header.
    struct TCaso {
        const char* nome;
        QVariantMap extra, processo;
        int registro;  // 1 lot header, 2 P, 3 Q, 4 R
        std::vector<TPosicao240> posicoes;
        TnRegistroRemessa linha = Linha("101", "1234");
    };
    // A person's number is laid out in two ways. The lot header and Q split 123.456.789-09 into
    // nine digits, four zeros and the two check digits (123456789000009); the file header fills it
    // with zeros on the left (00012345678909).
    TnRegistroRemessa pessoa = Linha("101", "1234");
    pessoa.TipoInscr = 1;
    pessoa.InscrFederal = "123.456.789-09";
    pessoa.TipoInscrCli = 1;
    pessoa.InscrFederalCli = "987.654.321-00";
    const std::vector<TCaso> casos = {
        {"ocorrência em P", {}, {{"pIdentificacaoOcorrencia", "02"}}, 2, {{16, 17, "02"}}},
        {"ocorrência em Q", {}, {{"pIdentificacaoOcorrencia", "02"}}, 3, {{16, 17, "02"}}},
        {"ocorrência em R", {}, {{"pIdentificacaoOcorrencia", "02"}}, 4, {{16, 17, "02"}}},
        {"empresa pessoa física", {}, {}, 1, {{18, 33, "1" "123456789000009"}}, pessoa},
        {"empresa pessoa física no header", {}, {}, 0, {{18, 32, "1" "00012345678909"}}, pessoa},
        {"pagador pessoa física", {}, {}, 3, {{18, 33, "1" "987654321000000"}}, pessoa},
        {"juro mensal", {{"pJuro", "2"}}, {}, 2, {{118, 118, "2"}, {127, 141, "000000000000300"}}},
        {"multa em valor", {{"pMulta", "1"}}, {}, 4, {{66, 89, "1" + B(8) + "000000000000002"}}},
        {"sem multa", {{"pMulta", "0"}}, {}, 4, {{66, 89, "0" + B(8) + Z(15)}}},
        {"sem protesto", {{"pProtesto", "3"}}, {}, 2, {{221, 223, "300"}}},
    };
    int n = 0;
    for (const TCaso& c : casos) {
        // Each case writes its own file through a new destination, so no option carries over from
        // the case before.
        const QStringList r = Remeter({c.linha}, Parametros(QStringLiteral("caso%1.rem").arg(++n), c.extra), c.processo);
        // Guards the index below: one title gives seven records, and registro goes no higher than
        // 4.
        ASSERT_EQ(r.size(), 7) << c.nome;
        Conferir(r[c.registro], c.posicoes, c.nome);
    }
}

TEST_F(Cnab240UnicredTeste, NumeroNuloETituloSemNossoNumero)
{
    QList<TnMensagemRemessa> mensagens;
    // Our-number "0" leaves title 101 out of the file with a message, and the file is still
    // written with 102 alone, hence seven records.
    const QStringList r =
        Remeter({Linha("101", "0", 41), Linha("102", "77", 41)}, Parametros("nulo.rem"), {}, &mensagens);
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[0].mid(157, 6), "000000");
    // With no number stored, the file header shows 0, the lot header 1, and 1 is saved on the
    // account: the same step as from 41 to 42.
    EXPECT_EQ(r[1].mid(183, 8), "00000001");
    EXPECT_EQ(r[1].mid(59, 14), "00000000123499");
    EXPECT_EQ(NumeroArquivo(41), 1);
    EXPECT_EQ(r[2].mid(37, 11), "00000000077");
    // Five records in the lot (header, P, Q, R, trailer) and one title: the one left out is not
    // counted.
    EXPECT_EQ(r[5].mid(17, 12), "000005000001");
    QStringList textos;
    for (const auto& m : mensagens) textos << m.Texto;
    EXPECT_EQ(textos.filter("101").size(), 1) << textos.join("\n").toStdString();
}

// ------------------------------------------------------------------ the return

TEST_F(Cnab240UnicredTeste, RetornoLiquidacoesETarifa)
{
    for (const bool tarifa : {false, true}) {
        SCOPED_TRACE(tarifa);
        const QString prefixo = tarifa ? "T" : "S";
        // Both passes share one database, so prefix and base keep their titles apart: number 201
        // is S201 with 2201 in the first pass and T201 with 1201 in the second.
        const qint64 base = tarifa ? 1000 : 2000;
        auto dcto = [&](int n) { return prefixo + QString::number(n); };
        for (int n : {201, 202, 203, 204, 205}) Receber(dcto(n), "100.00", base + n, 40);
        Receber(dcto(206), "100.00", base + 206, 41);
        auto nn = [&](int n) { return QString::number(base + n); };
        QStringList linhas;
        linhas << Titulo(1, nn(201), "000000000010000", "06", "000000000000150")
               << Titulo(3, nn(202), "000000000010000", "09") << Titulo(5, nn(203), Z(15), "02")
               << Titulo(7, nn(204), "000000000009500") << Titulo(9, nn(205), "000000000010500")
               // Found by the beneficiary code of cash account 41.
               << Titulo(11, nn(206), "000000000010000", "06", Z(15), "00000000123499");
        LerRetorno(GravarRetorno(QStringLiteral("retorno%1.ret").arg(prefixo), linhas), tarifa);
        // The fourth figure is the fee, 1.50 with the import on and 0.00 with it off. The date is
        // the one at U 138, not the later one at U 146.
        EXPECT_EQ(Recebidos(dcto(201)),
                  QStringList{QStringLiteral("100.00 0.00 0.00 %1 20/03/2024 40").arg(tarifa ? "1.50" : "0.00")})
            << m_mensagens.join("\n").toStdString();
        EXPECT_TRUE(Recebidos(dcto(202)).isEmpty());
        EXPECT_TRUE(Recebidos(dcto(203)).isEmpty());
        // The 95.00 paid leaves the title open in part (status 2), while the 105.00 below is split
        // into 100.00 and 5.00.
        EXPECT_EQ(Recebidos(dcto(204)), QStringList{"95.00 0.00 0.00 0.00 20/03/2024 40"});
        EXPECT_EQ(StatusCR(dcto(204)), "2");
        EXPECT_EQ(Recebidos(dcto(205)), QStringList{"100.00 5.00 0.00 0.00 20/03/2024 40"});
        EXPECT_EQ(Recebidos(dcto(206)), QStringList{"100.00 0.00 0.00 0.00 20/03/2024 41"});
        // Unposted titles are rows too, so the six titles give six rows, and the indexes 1 and 2
        // checked below are 202 and 203.
        ASSERT_EQ(m_linhas.size(), 6);
        EXPECT_EQ(m_linhas[0].NossoNumero, nn(201).rightJustified(19, u'0'));
        // The row keeps the bank of the file, 136, even though its title was found on account 40
        // of bank 91.
        EXPECT_EQ(m_linhas[0].CodigoBanco, 136);
        EXPECT_EQ(m_linhas[0].NumeroAgencia, 3069);
        for (int i : {1, 2}) EXPECT_EQ(m_linhas[i].TipoInscr, TTarvoDMRemessa::stNaoPostar) << i;
        const QString arquivo = QStringLiteral("retorno%1.ret").arg(prefixo);
        for (const auto& [linha, codigo, n] : {std::tuple{5, "09", 202}, std::tuple{7, "02", 203}})
            EXPECT_TRUE(m_mensagens.contains(QStringLiteral("%1, linha %2: ocorrência %3 do documento %4 não é "
                                                            "liquidação; não baixado.")
                                                 .arg(arquivo)
                                                 .arg(linha)
                                                 .arg(QString::fromLatin1(codigo), dcto(n))))
                << m_mensagens.join("\n").toStdString();
    }
}

// The line's bank account is a cash account as written (cash account 40:
// bank 91, 3069 / 123456): a second cash account under the cooperative's
// other code that would be it with the check digit apart (bank 136, 3069 /
// 12345-6) may as well be another customer's account, and its title is not
// the line's: the clerk is told where it is.
TEST_F(Cnab240UnicredTeste, RetornoNaoPagaTituloDeOutraContaAoLadoDaContaDoArquivo)
{
    // Takes the digit from account 40, leaving its number 123456. Account 42 has 12345 with digit
    // 6, which gives the same digits when written together, so only the split between number and
    // digit tells them apart.
    nDMConexao().Executar("update CAIXACONTA set DIGITOCONTA = null where CODIGOCAIXACONTA = 40");
    Conta(42, 136, 3069, 12345, QVariant(), QString());
    Conta(43, 136, 3070, 12345, QVariant(), QString());
    nDMConexao().Executar("update CAIXACONTA set DIGITOCONTA = '6' where CODIGOCAIXACONTA in (42, 43)");
    Receber("U1", "100.00", 3001, 42);
    Receber("U2", "100.00", 3002, 43);
    LerRetorno(GravarRetorno(QStringLiteral("digitada.ret"),
                             Titulo(1, "3001", "000000000010000") + Titulo(3, "3002", "000000000010000")));
    // The title is found by its number on account 42 but must not be paid from this file; the
    // message has to name that account.
    EXPECT_EQ(Recebidos("U1"), QStringList{}) << m_mensagens.join("\n").toStdString();
    EXPECT_TRUE(m_mensagens.join(u'\n').contains(QStringLiteral("título U1 está na conta 42")))
        << m_mensagens.join("\n").toStdString();
    // Another agency is another bank account.
    EXPECT_EQ(Recebidos("U2"), QStringList{}) << m_mensagens.join("\n").toStdString();
}

TEST_F(Cnab240UnicredTeste, RetornoDeOutroBancoRecusado)
{
    // The title exists and matches the line in number and account, so the missing receipt can be
    // put down to the refusal alone.
    Receber("301", "100.00", 301, 40);
    try {
        LerRetorno(GravarRetorno("outro.ret", Titulo(1, "301", "000000000010000"), "756"));
        FAIL() << "leu o arquivo de outro banco";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), "Arquivo Inválido!");
    }
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}
