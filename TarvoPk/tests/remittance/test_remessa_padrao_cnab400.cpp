// Bank remittance: the CNAB 400 layouts written as hooks of the frame
// (Banco do Nordeste, Mercantil, SICOOB through Bradesco, Unicred through
// Bradesco and Unicred's own): their records, written by hand from the
// layouts' positions, and their returns, read and posted.
#include "ApoioTesteRemessa.h"
#include "nTestes.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestNORDESTE400_U.h"
#include "remittance/TarvoRemDestSICOOBBradesco400_U.h"
#include "remittance/TarvoRemDestUnicred400_U.h"
#include "remittance/TarvoRemDestSAFRA400_U.h"
#include "remittance/TarvoRemDestBANRISULSacado_U.h"
#include "remittance/TarvoRemDestUniprime400_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"
#include "ApoioTesteFaturamento.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using TPosicaoPadrao = apoio_remessa::TPosicao;

// The preparation of a run, reachable from the tests.
class NordesteExposto : public TTarvoRemDestNORDESTE400 {
public:
    using TTarvoRemDestCNAB400::PrepararRemessa;
};

// Fixture shared by the remittance and return tests. SetUp builds one cash account for each bank
// under test, Remeter produces a file from rows and hands back its records, and LerRetorno reads a
// file and keeps the destination and its messages for the checks that follow. Account numbers such
// as 30 or 33 used in the tests are the ones inserted here.
class PadraoCnab400Teste : public apoio_remessa::TnTesteArquivoBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The records carry the date of the run, so the clock is held at 5 March 2024; the headers
        // then show 050324 whatever the day the tests run.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        CriarPasta(QStringLiteral("remessa_padrao_cnab400"));
        InserirEscritorio();
        // The accounts refer to these banks by code, so the bank rows come first. The name is just
        // the code as text, which makes it plain that header names such as "B. DO NORDESTE" are
        // not taken from this table.
        for (int banco : {4, 41, 84, 91, 136, 237, 389, 422, 756})
            SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", banco}, {"NOMEBANCO", QString::number(banco)}});
        // The last argument is the number of the last file sent, not of the next one: account 30
        // starts at 7 and its first file is number 8.
        Conta(30, 4, 9999, 999, 7);
        Conta(31, 389, 1234, 5678901, 7);
        Conta(32, 237, 1234, 7654321, 7);
        Conta(33, 136, 1234, 12345, 7);
        Conta(34, 91, 1234, 12345, 7);
        // Another Banco do Nordeste account.
        Conta(35, 4, 1111, 111, 0);
        // The starting number differs between accounts (5 here, 4 for account 39), so the expected
        // file numbers differ too: 6 for the first file of 37 and 5 for that of 39.
        Conta(37, 422, 1234, 1234567, 5);
        Conta(38, 41, 1234, 5678, 0);
        Conta(39, 84, 1234, 123456, 4);
        InserirCliente();
    }
    void TearDown() override
    {
        // The destination is released while the test database still exists, before the base class
        // takes it down. The clock is global, so it is put back for the tests that run afterwards.
        m_destino.reset();
        TnTesteBanco::TearDown();
        SetRelogio(nullptr);
    }

    // Inserts a cash account with penalty, interest and fee rates of zero and with 9 as its check
    // digit, the 9 that follows the account number in several records. A null convenio is allowed,
    // and one test uses it to provoke the refusal of the run.
    static void Conta(int codigo, int banco, int agencia, qint64 conta, const QVariant& numeroArq,
                      const QVariant& convenio = "123")
    {
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", QString::number(banco)},
                               {"CODIGOBANCO", banco}, {"NUMEROAGENCIA", agencia}, {"NUMEROCONTA", conta},
                               {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"},
                               {"DIGITOCONTA", "9"}, {"NUMEROCONVENIO", "1"}, {"NUMEROCONVENIOREMESSA", convenio},
                               {"NUMEROARQREM", numeroArq}});
    }
    static void Receber(const QString& dcto, const QString& valor, qint64 nosso, int conta)
    {
        InserirReceber(dcto, valor, nosso, conta);
    }

    // A row of a cash account as the origin fills it.
    static TnRegistroRemessa Linha(int conta, const QString& dcto, const QString& nosso)
    {
        // Bank, branch and account number are read back from the table, so a row always agrees
        // with the account inserted in SetUp and the figures are written in one place only.
        const QVariantMap c = ValoresConta(conta);
        TnRegistroRemessa r = LinhaCompleta(c.value("banco").toInt(), conta, c.value("agencia").toInt(),
                                            c.value("conta").toLongLong(), dcto, nosso);
        // This code turns up zero-filled in several records, for example as 0004321 in seven
        // positions and 000004321 in nine.
        r.CodigoCedente = "4321";
        return r;
    }
    static QVariantMap ValoresConta(int conta)
    {
        QSqlQuery q = nDMConexao().Executar(
            "select CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA from CAIXACONTA where CODIGOCAIXACONTA = ?", {conta});
        // An unknown account gives an empty map, and Linha would then build its row with zeros
        // instead of failing. A test that adds an account must insert it before asking for its
        // row.
        if (!q.next()) return {};
        return {{"banco", q.value(0)}, {"agencia", q.value(1)}, {"conta", q.value(2)}};
    }

    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        // Defaults of a run, as the text codes the parameters carry. Tests lean on them without
        // repeating them: interest mode 1 gives 0.30 in the records, and prefix 015 becomes part
        // of an our-number.
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                      {"pJuro", "1"}, {"pMulta", "2"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "01"}, {"pCarteira", "4"}, {"pTipoCobranca", "1"},
                      {"pPrefixoNossoNumero", "015"}};
        // A key in extra replaces the default, so a test states only what it changes.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    QStringList Remeter(TnDestinoRem& destino, const QList<TnRegistroRemessa>& linhas, const QVariantMap& p,
                        QList<TnMensagemRemessa>* mensagens = nullptr)
    {
        // The run goes through the manager and not straight to the destination, so what the
        // manager decides, such as leaving out a title with no our-number, is tested as well. The
        // warnings are handed back only when the caller passes a list.
        return RemeterPeloGerente(destino, linhas, p, mensagens);
    }
    static void Conferir(const QString& registro, const std::vector<TPosicaoPadrao>& tabela, const QString& nome)
    {
        // The table holds first position, last position and expected text, counted from 1 with
        // both ends included, as bank layouts count them. A field of positions 127 to 139
        // therefore needs a text of 13 characters.
        ConferirRegistro(registro, 400, tabela, nome.toStdString());
    }

    // ---- returns
    static QString LinhaRetorno(std::initializer_list<std::pair<int, QString>> campos)
    {
        // Here a field is given by its first position, counted from 1, and its text; the length of
        // the text decides where it ends. Numbers must therefore be written with their leading
        // zeros.
        return RegistroPorPosicao(400, campos);
    }
    void LerRetorno(std::unique_ptr<TnDestinoRem> destino, const QString& caminho, const QVariantMap& extra = {})
    {
        // The fixture takes ownership because Linhas reads the destination's data set after this
        // call has returned. A second call in the same test frees the earlier destination and
        // replaces the earlier messages.
        m_destino = std::move(destino);
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", caminho}};
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        m_mensagens = ExecutarRetorno(*m_destino, p);
        // The rows the return left in its listing, back in the data set.
        LinhasDaListagem(*m_destino);
    }
    // Each row: status, our-number, amount, interest, discount, fee.
    QStringList Linhas()
    {
        // The first column is 0 for a row whose title is settled and 3 for one that is not, as the
        // expected listings below show. The loop leaves the data set at its end, but a further
        // call starts again from First.
        QStringList s;
        TnClientDataSet* ds = m_destino->DMRemessa()->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next())
            s << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(ds->FieldByName("TipoInscr")->AsInteger())
                     .arg(ds->FieldByName("NossoNumero")->AsString(),
                          ds->FieldByName("ValorCR")->AsDecimal().toString(2),
                          ds->FieldByName("TaxaJuroConta")->AsDecimal().toString(2),
                          ds->FieldByName("DescontoConta")->AsDecimal().toString(2),
                          ds->FieldByName("TarifaBancaria")->AsDecimal().toString(2));
        return s;
    }

    // Set by LerRetorno and empty until then, so Linhas must not be called before a return has
    // been read.
    std::unique_ptr<TnDestinoRem> m_destino;
    QStringList m_mensagens;
};

} // namespace

// ------------------------------------------------------------------ the frame's hooks

TEST_F(PadraoCnab400Teste, LeiautesCriadosPelaTabela)
{
    struct TCaso {
        int leiaute, banco; // banco 0: a return layout
        const char* classe;
    };
    // The same number need not mean the same class in both directions. Bank 136 gets UNICREDBRA
    // under layout 16 and UNICRED under 32, while the return of the latter is 41; SAFRA is sent as
    // 46 and read as 42.
    const TCaso casos[] = {
        {38, 4, "NORDESTE"}, {37, 389, "MERCANTIL"}, {39, 237, "SICOOB"}, {16, 91, "UNICREDBRA"},
        {16, 136, "UNICREDBRA"}, {32, 136, "UNICRED"}, {46, 422, "SAFRA"}, {47, 84, "UNIPRIME"},
        {25, 41, "BANRISUL"}, {38, 0, "NORDESTE"}, {37, 0, "MERCANTIL"}, {39, 0, "SICOOB"},
        {16, 0, "UNICREDBRA"}, {41, 0, "UNICRED"}, {42, 0, "SAFRA"},
    };
    for (const TCaso& c : casos) {
        // Remittances are looked up by layout and bank together, returns by layout alone, which is
        // why bank 0 is free to mark the second kind.
        const std::unique_ptr<TnDestinoRem> d = c.banco ? TarvoLeiautesRemessa::CriarDestinoRemessa(c.leiaute, c.banco)
                                                        : TarvoLeiautesRemessa::CriarDestinoRetorno(c.leiaute);
        const QString classe = QString::fromLatin1(c.classe);
        TnDestinoRem* p = d.get();
        // The UNICREDBRA case also demands that the object is not a TTarvoRemDestUnicred400, since
        // the first cast alone would accept a derived class. A null pointer fails the casts, so a
        // layout missing from the table ends as a failed expectation and not as a crash.
        const bool certo =
            (classe == "NORDESTE" && dynamic_cast<TTarvoRemDestNORDESTE400*>(p)) ||
            (classe == "MERCANTIL" && dynamic_cast<TTarvoRemDestMERCANTIL400*>(p)) ||
            (classe == "SICOOB" && dynamic_cast<TTarvoRemDestSICOOBBradesco400*>(p)) ||
            (classe == "UNICREDBRA" && dynamic_cast<TTarvoRemDestUnicredBra400*>(p) && !dynamic_cast<TTarvoRemDestUnicred400*>(p)) ||
            (classe == "UNICRED" && dynamic_cast<TTarvoRemDestUnicred400*>(p)) ||
            (classe == "SAFRA" && dynamic_cast<TTarvoRemDestSAFRA400*>(p)) ||
            (classe == "UNIPRIME" && dynamic_cast<TTarvoRemDestUniprime400*>(p)) ||
            (classe == "BANRISUL" && dynamic_cast<TTarvoRemDestBANRISULSacado*>(p));
        EXPECT_TRUE(certo) << c.leiaute << "/" << c.banco;
    }
}

TEST_F(PadraoCnab400Teste, TresContasCincoRegistrosENumeroDoArquivoAvancado)
{
    TTarvoRemDestUnicred400 destino;
    const QStringList r = Remeter(destino, {Linha(33, "101", "1"), Linha(33, "102", "2"), Linha(33, "103", "3")},
                                  Parametros("unicred.txt"));
    // One header, three titles and one trailer, all in a single file because the rows share
    // account 33.
    ASSERT_EQ(r.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].size(), 400) << i;
        // mid counts from zero, so 394 is position 395, where the sequence number starts. It runs
        // through header, titles and trailer without a gap, from 000001 to 000005.
        EXPECT_EQ(r[i].mid(394, 6), QStringLiteral("00000%1").arg(i + 1)) << i;
    }
    // The number is stored after the run and is also the one written in the header at positions
    // 111 to 117: 7 was the last file, so both show 8.
    EXPECT_EQ(NumeroArquivo(33), 8);
    EXPECT_EQ(r[0].mid(110, 7), "0000008");
}

TEST_F(PadraoCnab400Teste, JuroMultaValorEDiasDeProtesto)
{
    struct TCaso {
        // The first four members are the parameters of the run, the last three the values expected
        // from them.
        const char *juro, *multa, *protesto, *dias;
        const char *juroDia, *multaValor, *diasProtesto;
    };
    // The title is worth 300.00. Interest mode 1 gives 0.30 a day and modes 2 and 3 give 3.00;
    // penalty mode 1 gives 0.02, 2 gives 2.00 and 0 gives nothing. Protest mode 3 drops the 10
    // days asked for and yields 0, while modes 1 and 2 keep the days as given.
    const TCaso casos[] = {
        {"1", "1", "3", "10", "0.30", "0.02", "0"},
        {"2", "2", "1", "10", "3.00", "2.00", "10"},
        {"3", "0", "2", "7", "3.00", "0.00", "7"},
    };
    for (const TCaso& c : casos) {
        // The preparation is called directly, through the class that makes it public, so the
        // computed values can be checked without writing a file. The row has to be set first
        // because the amounts are worked out from it.
        NordesteExposto d;
        d.Registro = Linha(30, "101", "09907980");
        TnArgsRemessa a;
        a.Juro = c.juro;
        a.Multa = c.multa;
        a.Protesto = c.protesto;
        a.ProtestoDias = c.dias;
        a.TipoCobranca = "2";
        // Receives the last file number, 7, and the agreement number. The next file number, 8, is
        // derived here and not passed in.
        d.PrepararRemessa(a, 7, "123");
        EXPECT_EQ(d.PegarValorJuroDia().toString(2), c.juroDia) << c.juro;
        EXPECT_EQ(d.PegarValorMulta().toString(2), c.multaValor) << c.multa;
        EXPECT_EQ(d.FRemessa.DiasProtesto, c.diasProtesto) << c.protesto;
        // Charge type 2 is translated to 6 for the bank. The wallet was left unset in the
        // arguments and comes out as 0 rather than as an empty text.
        EXPECT_EQ(d.FRemessa.TipoCobranca, "6");
        EXPECT_EQ(d.FRemessa.NumeroArqRem, 8);
        EXPECT_EQ(d.FRemessa.Carteira, "0");
    }
    // The decimal point is dropped and the cents are zero-filled to the width: 12.34 becomes 1234
    // and then thirteen digits. The last argument is not part of the result.
    EXPECT_EQ(TTarvoRemDestCNAB400::Valor(Decimal::fromString("12.34"), 13, "valor"), "0000000001234");
}

TEST_F(PadraoCnab400Teste, ContaSemConvenioDeRemessaRecusada)
{
    // The null agreement is the only thing wrong with this account, so the refusal can come from
    // nothing else. Its file number starts at 3 to be told apart from the others.
    Conta(36, 4, 2222, 222, 3, QVariant());
    TnRegistroRemessa linha = Linha(30, "101", "09907980");
    // The row is built from account 30 and then pointed at 36, so it is complete in itself and the
    // run gets as far as checking the account.
    linha.CodigoCaixaConta = 36;
    TTarvoRemDestNORDESTE400 destino;
    EXPECT_EQ(MensagemDe([&] { Remeter(destino, {linha}, Parametros("semconvenio.txt")); }),
              TTarvoRemDestCNAB400::TarvoSRemessaConvenioRemessa());
    // A refused run must leave no trace: no file for somebody to send by mistake, and no file
    // number used up, since a gap would remain in the sequence the bank receives.
    EXPECT_FALSE(QFileInfo::exists(Caminho("semconvenio.txt")));
    EXPECT_EQ(NumeroArquivo(36), 3);
}

// ------------------------------------------------------------------ Nordeste and Mercantil

TEST_F(PadraoCnab400Teste, NordesteHeaderDetalheETrailer)
{
    TTarvoRemDestNORDESTE400 destino;
    QList<TnMensagemRemessa> msgs;
    // The second title has our-number 0, which counts as having none. It is skipped, so the file
    // has three records and the trailer is number 3, not 4.
    const QStringList r = Remeter(destino, {Linha(30, "101", "09907980"), Linha(30, "102", "0")},
                                  Parametros("bnb.rem"), &msgs);
    ASSERT_EQ(r.size(), 3);
    // The header is covered from position 1 to 400 without a gap, blanks included, so a field that
    // shifts by one character cannot go unnoticed.
    Conferir(r[0], {{1, 11, "01REMESSA01"}, {12, 26, "       COBRANCA"}, {27, 30, "9999"}, {31, 32, "00"},
                    {33, 39, "0000999"}, {40, 40, "9"}, {41, 46, QString(6, u' ')},
                    {47, 76, "ESCRITORIO UM                 "}, {77, 79, "004"}, {80, 94, "B. DO NORDESTE "},
                    {95, 100, "050324"}, {101, 103, "000"}, {104, 394, QString(291, u' ')}, {395, 400, "000001"}},
             "header");
    // The our-number 09907980 is split into 0990798 at 63 to 69 and its last digit, 0, at position
    // 70; the document field at 111 repeats the seven digits with three zeros in front. The 300.00
    // of the title becomes 30000 cents in thirteen digits, and the daily interest of 0.30 becomes
    // 30 cents at 161.
    Conferir(r[1], {{1, 1, "1"}, {2, 17, QString(16, u' ')}, {18, 21, "9999"}, {22, 23, "00"}, {24, 30, "0000999"},
                    {31, 31, "9"}, {32, 33, "02"}, {34, 37, "    "}, {38, 62, "0990798" + QString(18, u' ')},
                    {63, 69, "0990798"}, {70, 70, "0"}, {71, 80, QString(10, u'0')}, {81, 86, "000000"},
                    {87, 99, QString(13, u'0')}, {100, 107, QString(8, u' ')}, {108, 108, "4"}, {109, 110, "01"},
                    {111, 120, "0000990798"}, {121, 126, "010324"}, {127, 139, "0000000030000"}, {140, 142, "000"},
                    {143, 146, "0000"}, {147, 147, " "}, {148, 149, "01"}, {150, 150, "S"}, {151, 156, "010224"},
                    {157, 160, "0005"}, {161, 173, "0000000000030"}, {174, 179, "000000"}, {180, 218, QString(39, u'0')},
                    {219, 220, "02"}, {221, 234, "98765432000110"}, {235, 274, "CLIENTE ACAO LTDA" + QString(23, u' ')},
                    {275, 314, "RUA DAS FLORES 12 SALA 3" + QString(16, u' ')}, {315, 326, "SALA 3      "},
                    {327, 334, "88000100"}, {335, 349, "FLORIANOPOLIS  "}, {350, 351, "SC"},
                    {352, 391, "CLIENTE ACAO LTDA" + QString(23, u' ')}, {392, 393, "05"}, {394, 394, "0"},
                    {395, 400, "000002"}},
             "detalhe");
    Conferir(r[2], {{1, 1, "9"}, {2, 394, QString(393, u' ')}, {395, 400, "000003"}}, "trailer");
    EXPECT_EQ(NumeroArquivo(30), 8);
    // The skipped title is reported as a warning and not as an error, because the rest of the file
    // is still produced and valid.
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0].Texto, "A conta 102 não possui Nosso Número e ficou fora do arquivo de remessa.");
    EXPECT_EQ(msgs[0].Nivel, ntMsgAviso);

    // Without protest days "99"; a number without street number "SN".
    TTarvoRemDestNORDESTE400 outro;
    // The house number is numeric, so 0 is how a missing one arrives. Protest mode 3 discards the
    // default of 5 days, and 99 takes the place of the 05 seen in the first file.
    TnRegistroRemessa semNumero = Linha(30, "103", "09907980");
    semNumero.NumEnderCliente = 0;
    const QStringList s = Remeter(outro, {semNumero}, Parametros("bnb2.rem", {{"pProtesto", "3"}}));
    ASSERT_EQ(s.size(), 3);
    Conferir(s[1], {{275, 314, "RUA DAS FLORES SN SALA 3" + QString(16, u' ')}, {392, 393, "99"}}, "detalhe sem protesto");
}

TEST_F(PadraoCnab400Teste, MercantilMultaETipoDeCobranca)
{
    struct TCaso {
        const char *multa, *tipoCobranca;
        // Expected texts named by record and positions: h1011 is header 10 to 11, and d23, d4,
        // d517 and d108 are detail 2 to 3, 4, 5 to 17 and 108.
        const char *h1011, *d23, *d4, *d517, *d108;
    };
    // With penalty mode 0 the three penalty fields hold zeros. Mode 2 writes 09, 2 and 200 cents
    // for 2.00, and mode 1 writes 09, 1 and 2 cents for 0.02. Charge type 2 becomes 06 in the
    // header and 6 in the detail, type 1 becomes 01 and 1.
    const TCaso casos[] = {
        {"0", "1", "01", "00", "0", "0000000000000", "1"},
        {"2", "2", "06", "09", "2", "0000000000200", "6"},
        {"1", "1", "01", "09", "1", "0000000000002", "1"},
    };
    // The counter names a separate file for each run and also predicts the file number. The runs
    // share account 31, which starts at 7, so they must produce 8, 9 and 10 in this order.
    int n = 0;
    for (const TCaso& c : casos) {
        TTarvoRemDestMERCANTIL400 destino;
        const QString nome = QStringLiteral("mercantil%1.rem").arg(++n);
        const QStringList r = Remeter(destino, {Linha(31, "101", "00000000073")},
                                      Parametros(nome, {{"pMulta", c.multa}, {"pTipoCobranca", c.tipoCobranca}}));
        ASSERT_EQ(r.size(), 3) << n;
        Conferir(r[0], {{1, 9, "01REMESSA"}, {10, 11, c.h1011}, {12, 19, "COBRANCA"}, {27, 30, "1234"},
                        {31, 45, "012345678000195"}, {77, 79, "389"}, {80, 94, "BANCANTIL      "}, {382, 386, "01600"},
                        {390, 394, QString::number(7 + n).rightJustified(5, u'0')}, {395, 400, "000001"}},
                 nome + " header");
        // The our-number 00000000073 is ten digits, 0000000007, plus the check digit 3, written in
        // separate fields. The postal code 88000100 is also split, into 88000 and 100.
        Conferir(r[1], {{2, 3, c.d23}, {4, 4, c.d4}, {5, 17, c.d517}, {18, 23, "010324"}, {29, 37, "000004321"},
                        {63, 66, "1234"}, {67, 76, "0000000007"}, {77, 77, "3"}, {83, 97, "012345678000195"},
                        {108, 108, c.d108}, {109, 110, "01"}, {111, 120, "0000000007"}, {140, 142, "389"},
                        {148, 149, "01"}, {150, 150, "S"}, {174, 179, "010324"}, {315, 326, "CENTRO      "},
                        {327, 331, "88000"}, {332, 334, "100"}, {352, 381, "CLIENTE ACAO LTDA" + QString(13, u' ')},
                        {382, 393, QString(12, u' ')}, {394, 394, "1"}, {395, 400, "000002"}},
                 nome + " detalhe");
    }
}

// ------------------------------------------------------------------ SICOOB through Bradesco

TEST_F(PadraoCnab400Teste, SicoobIdentificacaoDoTituloEHeader)
{
    TTarvoRemDestSICOOBBradesco400 destino;
    // Seven digits: the first six are the number, 123456, and the last, 7, is its check digit. In
    // the record they become 24 for the year, 015 from pPrefixoNossoNumero and 123456 at 71 to 81,
    // then 7 at 82.
    TnRegistroRemessa linha = Linha(32, "101", "1234567");
    linha.DataEmissaoCR = QDate(2024, 2, 1);
    const QStringList r = Remeter(destino, {linha}, Parametros("sicoob.rem"));
    ASSERT_EQ(r.size(), 3);
    // The branch, 1234, fills thirteen positions and the beneficiary code seven. The number of the
    // file, 8, stands at 111 to 117.
    Conferir(r[0], {{1, 11, "01REMESSA01"}, {12, 26, "       COBRANCA"}, {27, 39, "0000000001234"}, {40, 46, "0004321"},
                    {77, 79, "756"}, {80, 94, "BANCOOB        "}, {95, 100, "050324"}, {101, 108, QString(8, u' ')},
                    {109, 110, "SX"}, {111, 117, "0000008"}, {118, 394, QString(277, u' ')}, {395, 400, "000001"}},
             "header");
    // The end of this detail differs from the other layouts: position 335 is blank, and 336 to 394
    // hold the payer's CNPJ, the type 02 and the name, where the others have city, state or
    // blanks.
    Conferir(r[1], {{1, 20, "1" + QString(19, u'0')}, {21, 30, "0000001234"}, {31, 37, "0004321"},
                    {38, 62, QString(25, u' ')}, {63, 70, "00000000"}, {71, 81, "24015123456"}, {82, 82, "7"},
                    {83, 92, QString(10, u'0')}, {93, 93, "2"}, {94, 94, "N"}, {109, 110, "02"},
                    {111, 120, "12345     "}, {140, 147, "00000000"}, {148, 149, "01"}, {150, 150, "A"},
                    {157, 160, "0101"}, {161, 173, "0000000000030"}, {315, 326, QString(12, u' ')},
                    {327, 334, "88000100"}, {335, 335, " "}, {336, 349, "98765432000110"}, {350, 351, "02"},
                    {352, 394, "CLIENTE ACAO LTDA" + QString(26, u' ')}, {395, 400, "000002"}},
             "detalhe");
    EXPECT_EQ(NumeroArquivo(32), 8);
}

// ------------------------------------------------------------------ Unicred

TEST_F(PadraoCnab400Teste, UnicredMultaJuroEBairro)
{
    struct TCaso {
        // True for the layout of bank 136, sent from account 33; false for the one of bank 091,
        // sent from account 34.
        bool proprio;
        const char *multa, *juro;
        const char *bloco93a105, *juros161, *bairro, *avalista;
    };
    // Adjacent literals join into the thirteen characters of positions 93 to 105. With penalty
    // mode 2 they are 02, then 200 cents in ten digits, then a digit that follows the interest
    // mode: 2 for mode 2 and 5 for mode 3. Interest mode 2 writes 3.00 as 300 cents at 161, while
    // mode 3 leaves zeros there. The other layout keeps the block blank and the interest at zero,
    // and aligns the district to the right.
    const TCaso casos[] = {
        {true, "0", "3", "030000000000" "5", "0000000000000", "CENTRO      ", " "},
        {true, "2", "2", "020000000200" "2", "0000000000300", "CENTRO      ", " "},
        {false, "2", "2", "  " "          " " ", "0000000000000", "      CENTRO", "CLIENTE ACAO LTDA"},
    };
    int n = 0;
    for (const TCaso& c : casos) {
        // Held through the base class, so both variants go through the same run and the same
        // checks.
        std::unique_ptr<TnDestinoRem> destino;
        if (c.proprio) destino = std::make_unique<TTarvoRemDestUnicred400>();
        else destino = std::make_unique<TTarvoRemDestUnicredBra400>();
        const QString nome = QStringLiteral("unicred%1.rem").arg(++n);
        // pIdentificacaoOcorrencia is given to both variants, but only the first uses it: 01
        // appears at 109, where the other writes 00.
        const QStringList r = Remeter(*destino, {Linha(c.proprio ? 33 : 34, "101", "123456784")},
                                      Parametros(nome, {{"pMulta", c.multa}, {"pJuro", c.juro},
                                                        {"pIdentificacaoOcorrencia", "01"}}));
        ASSERT_EQ(r.size(), 3) << n;
        Conferir(r[0], {{77, 79, c.proprio ? "136" : "091"}, {80, 94, "UNICRED        "},
                        {108, 110, c.proprio ? "000" : "001"}},
                 nome + " header");
        // Address and city keep their accents and lower case here, unlike the other layouts, which
        // write them in plain capitals. The our-number 123456784 keeps its check digit and is
        // zero-filled to eleven digits at 193.
        Conferir(r[1], {{2, 6, "01234"}, {7, 7, "3"}, {8, 19, "000000012345"}, {20, 20, "9"}, {22, 24, "004"},
                        {38, 62, QString(c.proprio ? "9" : "").leftJustified(25, u' ')},
                        {63, 65, c.proprio ? "136" : "091"}, {93, 105, c.bloco93a105},
                        {109, 110, c.proprio ? "01" : "00"},
                        {111, 120, c.proprio ? "101       " : "1      101"}, {140, 142, c.proprio ? "000" : "   "},
                        {161, 173, c.juros161}, {193, 203, "00123456784"},
                        {275, 314, QString(c.proprio ? "Rua das Flores, 12, Sala 3" : "Rua das Flores 12 Sala 3").leftJustified(40, u' ')},
                        {315, 326, c.bairro}, {335, 354, "Florianópolis       "},
                        {357, 394, QString(c.avalista).leftJustified(38, u' ')}},
                 nome + " detalhe");
    }
}

// ------------------------------------------------------------------ returns

TEST_F(PadraoCnab400Teste, ArquivoDeExemploDoNordeste)
{
    const QString exemplo = QStringLiteral(TARVO_DADOS_TESTE_TARVOPK) + "/cnab400/bnb.ret";
    // Stops the test at once if the sample is missing, so that the cause is not buried under the
    // failures of the receipts.
    ASSERT_TRUE(QFileInfo::exists(exemplo)) << exemplo.toStdString();
    // The seven paid titles (value = amount paid) on the file's account.
    const std::pair<qint64, const char*> pagos[] = {{990796, "3951.64"}, {990797, "4723.64"}, {990798, "2345.25"},
                                                    {990799, "1423.14"}, {990800, "2370.59"}, {990801, "506.87"},
                                                    {990802, "1234.03"}};
    // The document number is the our-number itself, which lets the checks below find each receipt
    // without a second table.
    for (const auto& [nosso, valor] : pagos) Receber(QString::number(nosso), valor, nosso, 30);
    // An entry confirmation (02) of a title that exists; the same
    // our-number on another account of the bank is not this file's.
    Receber("990871", "442.81", 990871, 30);
    // Same our-number and amount as a paid title, but on account 35. If the search went by
    // our-number alone, this title could be settled in place of the right one.
    Receber("X990798", "2345.25", 990798, 35);
    // The sample's receipts are dated 7 March 2017, long before the clock of the fixture, so the
    // titles are moved to an earlier date, 1 February 2017.
    EmitidasEm(QDate(2017, 2, 1));
    LerRetorno(std::make_unique<TTarvoRemDestNORDESTE400>(), exemplo);
    // The texts of Recebidos read amount, interest, discount, fee, date and account. These titles
    // were paid in full, so the three middle values are zero.
    for (const auto& [nosso, valor] : pagos)
        EXPECT_EQ(Recebidos(QString::number(nosso)),
                  QStringList{QStringLiteral("%1 0.00 0.00 0.00 07/03/2017 30").arg(valor)})
            << nosso;
    EXPECT_TRUE(Recebidos("990871").isEmpty());
    EXPECT_TRUE(Recebidos("X990798").isEmpty());
    // Counting the whole table also catches a receipt posted to a title that the checks above do
    // not name.
    EXPECT_EQ(Contar("CONTARECEBIDA"), 7);
    EXPECT_TRUE(m_mensagens.contains("bnb.ret, linha 2: ocorrência 02 do documento 990871 não é liquidação; não baixado."))
        << m_mensagens.join("\n").toStdString();
    // Rows in file order: the three "02" lines first, none posted.
    const QStringList linhas = Linhas();
    // Ten rows, three not settled and seven paid: a line that posts nothing still gets its row in
    // the listing. Titles 990870 and 990872 were never inserted and appear all the same.
    ASSERT_EQ(linhas.size(), 10);
    EXPECT_EQ(linhas.mid(0, 3), (QStringList{"3 990871 0.00 0.00 0.00 2.46", "3 990870 1696.56 0.00 0.00 0.00",
                                             "3 990872 399.11 0.00 0.00 0.00"}));
    EXPECT_EQ(linhas[3], "0 990798 2345.25 0.00 0.00 0.00");
}

TEST_F(PadraoCnab400Teste, NordestePagoComJuros)
{
    Receber("101", "100.00", 7, 30);
    Receber("102", "100.00", 8, 30);
    Receber("103", "100.00", 9, 30);
    auto detalhe = [](const char* nosso, const char* pago, std::initializer_list<std::pair<int, QString>> outros = {}) {
        // The common part of a paid line: branch and account of cash account 30, occurrence 06,
        // and a title of 100.00 at position 153. Only the our-number and the amount paid change
        // from line to line.
        QString l = LinhaRetorno({{1, "1"}, {18, "9999"}, {24, "0000999"}, {63, nosso}, {109, "06"}, {111, "150324"},
                                  {153, "0000000010000"}, {254, pago}});
        // Writes a field over the line in place. The text replaces as many characters as it has,
        // so the record keeps its 400 positions; p - 1 turns the layout's position into an index
        // from zero.
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    };
    // Paid 102.00 with interest of 2.00 leaves 100.00 for the title. Paid 95.00 with a discount of
    // 3.00 keeps both figures as they came, although 2.00 is still missing. A fee of 1.50 on a
    // payment of 100.00 is recorded without reducing the amount.
    const QString caminho = GravarRetorno(
        "juros.ret", {LinhaRetorno({{1, "02RETORNO"}, {77, "004"}}),
                      detalhe("0000007", "0000000010200", {{267, "0000000000200"}}),
                      detalhe("0000008", "0000000009500", {{241, "0000000000300"}}),
                      detalhe("0000009", "0000000010000", {{176, "0000000000150"}}), LinhaRetorno({{1, "9"}})});
    // pDataBaixa takes precedence over the file: the lines say 15 March, yet the receipts are
    // dated 20 March.
    LerRetorno(std::make_unique<TTarvoRemDestNORDESTE400>(), caminho, {{"pDataBaixa", QDate(2024, 3, 20)}});
    EXPECT_EQ(Recebidos("101"), QStringList{"100.00 2.00 0.00 0.00 20/03/2024 30"});
    EXPECT_EQ(Recebidos("102"), QStringList{"95.00 0.00 3.00 0.00 20/03/2024 30"});
    EXPECT_EQ(Recebidos("103"), QStringList{"100.00 0.00 0.00 1.50 20/03/2024 30"});
}

TEST_F(PadraoCnab400Teste, RetornoMercantilEUnicredPeloBradesco)
{
    // Both titles have our-number 7, on different banks, so each return has to reach its own title
    // through the account and not through the number alone.
    Receber("101", "100.00", 7, 31);
    Receber("102", "100.00", 7, 34);
    struct TCaso {
        int leiaute;
        const char* documento;
        QStringList linhas;
    };
    // Mercantil: branch 18-21, account 22-28, our-number 67-76, interest
    // 202-214; Unicred through Bradesco: branch 25-29, account 30-42,
    // occurrence date 111-116, our-number 127-146, due date 147-152 (the
    // title paid five days before it falls due).
    const TCaso casos[] = {
        {37, "101",
         {LinhaRetorno({{1, "02RETORNO"}, {77, "389"}}),
          LinhaRetorno({{1, "1"}, {18, "1234"}, {22, "5678901"}, {67, "0000000007"}, {109, "06"}, {111, "150324"},
                        {202, "0000000000200"}, {254, "0000000010200"}}),
          LinhaRetorno({{1, "9"}})}},
        {16, "102",
         {LinhaRetorno({{1, "02RETORNO"}, {77, "091"}}),
          LinhaRetorno({{1, "1"}, {25, "01234"}, {30, "0000000012345"}, {109, "06"}, {111, "150324"},
                        {127, "00000000000000000007"}, {147, "200324"}, {254, "0000000010200"}, {267, "0000000000200"}}),
          LinhaRetorno({{1, "9"}})}},
    };
    for (const TCaso& c : casos) {
        LerRetorno(TarvoLeiautesRemessa::CriarDestinoRetorno(c.leiaute), GravarRetorno("outros.ret", c.linhas));
        // 102.00 less 2.00 of interest gives 100.00. With no pDataBaixa the date is that of the
        // occurrence, 15 March, and not the due date of 20 March that the second file also
        // carries.
        EXPECT_EQ(Recebidos(c.documento),
                  QStringList{QStringLiteral("100.00 2.00 0.00 0.00 15/03/2024 %1").arg(c.leiaute == 37 ? 31 : 34)})
            << c.leiaute;
    }
}

TEST_F(PadraoCnab400Teste, CabecalhoDeOutroBancoEContaNaoEncontrada)
{
    struct TCaso {
        int leiaute;
        const char* banco;
    };
    // The code must match in full: "04 " is refused for layout 38 although it could be read as the
    // number 4. Layout 16 refuses 136 in a return, even though the remittance table accepts that
    // bank for it.
    for (const TCaso& c : {TCaso{38, "237"}, TCaso{38, "04 "}, TCaso{37, "004"}, TCaso{39, "237"}, TCaso{16, "136"},
                           TCaso{41, "091"}}) {
        // The detail holds a letter inside the amount on purpose. If the lines were read before
        // the header was checked, the message would be about that field instead of the file being
        // invalid.
        const QString caminho = GravarRetorno("outro.ret", {LinhaRetorno({{1, "02RETORNO"}, {77, c.banco}}),
                                                            LinhaRetorno({{1, "1"}, {254, "00000000A0000"}})});
        EXPECT_EQ(MensagemDe([&] { LerRetorno(TarvoLeiautesRemessa::CriarDestinoRetorno(c.leiaute), caminho); }),
                  "Arquivo Inválido!")
            << c.leiaute << " " << c.banco;
    }
    // Branch 1234 and account 55 name no cash account of bank 4.
    const QString caminho = GravarRetorno(
        "semconta.ret", {LinhaRetorno({{1, "02RETORNO"}, {77, "004"}}),
                         LinhaRetorno({{1, "1"}, {18, "1234"}, {24, "0000055"}, {63, "0000007"}, {109, "06"}})});
    // The message shows the numbers as they were searched, so 0000055 appears as 55. No title was
    // inserted: the account is looked for first, and the run ends there.
    EXPECT_EQ(MensagemDe([&] { LerRetorno(std::make_unique<TTarvoRemDestNORDESTE400>(), caminho); }),
              "semconta.ret: nenhuma conta caixa do banco 4, agência 1234 e conta 55; verifique!");
}

TEST_F(PadraoCnab400Teste, LinhaMalformadaNaoBaixaNada)
{
    Receber("101", "100.00", 7, 30);
    Receber("102", "100.00", 8, 30);
    // The first detail is good and would settle title 101 by itself. The second has 31 February as
    // its date, which has the right length and only digits but is no real day.
    const QString caminho = GravarRetorno(
        "mal.ret", {LinhaRetorno({{1, "02RETORNO"}, {77, "004"}}),
                    LinhaRetorno({{1, "1"}, {18, "9999"}, {24, "0000999"}, {63, "0000007"}, {109, "06"},
                                  {111, "150324"}, {254, "0000000010000"}}),
                    LinhaRetorno({{1, "1"}, {18, "9999"}, {24, "0000999"}, {63, "0000008"}, {109, "06"},
                                  {111, "310224"}, {254, "0000000010000"}}),
                    LinhaRetorno({{1, "9"}})});
    EXPECT_EQ(MensagemDe([&] { LerRetorno(std::make_unique<TTarvoRemDestNORDESTE400>(), caminho); }),
              "mal.ret, linha 3: campo data da ocorrência (posições 111-116) inválido: '310224'");
    // The valid line before the bad one must not be posted either: the file is taken whole or not
    // at all, so a corrected copy can be read again without settling title 101 twice.
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

TEST_F(PadraoCnab400Teste, RetornoSicoobPelaContaDoCorrespondente)
{
    // The stored our-number has only the six digits, without year, prefix or check digit. The
    // return carries 24015123456, so the first five characters must be set aside before the title
    // is searched.
    Receber("101", "100.00", 123456, 32);
    Receber("102", "100.00", 123457, 32);
    // Branch and account in the header (101-104, 106-112).
    const QString header = LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {77, "756"}, {101, "1234"}, {106, "7654321"}});
    auto detalhe = [](const char* nosso, const char* ocorrencia, const char* pago,
                      std::initializer_list<std::pair<int, QString>> outros) {
        // These details hold no branch or account, because the header gives them for the whole
        // file. The date of the receipt comes from position 296 here, since 111 is not filled.
        QString l = LinhaRetorno({{1, "1"}, {71, "24015"}, {76, nosso}, {109, ocorrencia}, {153, "0000000010000"},
                                  {254, pago}, {296, "150324"}});
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    };
    // The first line pays 105.00 for a title of 100.00, yet its interest fields add up to only
    // 3.00, from 1.00 and 2.00. The receipt records 5.00, the difference between paid and owed.
    // The second pays 95.00, with 2.00 and 3.00 that do add up to its 5.00 of discount.
    const QString caminho = GravarRetorno(
        "sicoob.ret", {header,
                       detalhe("123456", "06", "0000000010500", {{202, "0000000000100"}, {267, "0000000000200"},
                                                                 {189, "0000000000080"}}),
                       detalhe("123457", "02", "0000000009500", {{228, "0000000000200"}, {241, "0000000000300"}}),
                       LinhaRetorno({{1, "9"}})});
    LerRetorno(std::make_unique<TTarvoRemDestSICOOBBradesco400>(), caminho);
    // The listing shows both lines, but the 02 one has status 3: its discount is worked out like
    // that of a payment, and still no receipt is created for title 102.
    EXPECT_EQ(Linhas(), (QStringList{"0 123456 100.00 5.00 0.00 0.80", "3 123457 95.00 0.00 5.00 0.00"}));
    EXPECT_EQ(Recebidos("101"), QStringList{"100.00 5.00 0.00 0.80 15/03/2024 32"});
    EXPECT_TRUE(Recebidos("102").isEmpty());
}

TEST_F(PadraoCnab400Teste, RetornoUnicredSoLiquidacaoETarifaQuandoImportada)
{
    Receber("101", "100.00", 12345678, 33);
    Receber("102", "100.00", 12345679, 33);
    const QString header = LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {77, "136"}});
    auto detalhe = [](const char* nosso, const char* ocorrencia, const char* pago, const char* juro) {
        // The our-number takes sixteen digits at position 46 and the fee is seven digits at 182,
        // where 0000150 means 1.50. Both lines carry this fee, the one that settles nothing
        // included.
        return LinhaRetorno({{1, "1"}, {18, "1234"}, {23, "00012345"}, {38, "9"}, {46, nosso}, {109, ocorrencia},
                             {111, "150324"}, {153, "0000000010000"}, {182, "0000150"}, {254, pago}, {267, juro}});
    };
    const QString caminho = GravarRetorno(
        "unicred.ret", {header, detalhe("0000000012345678", "06", "0000000010400", "0000000000400"),
                        detalhe("0000000012345679", "02", "0000000000000", "0000000000000"), LinhaRetorno({{1, "9"}})});
    // The same file is read twice to show the effect of the parameter alone. The first reading
    // changes the database, so the state has to be put back before the second.
    for (const char* importar : {"0", "1"}) {
        ExecutarOutroDesktop("delete from CONTARECEBIDA");
        ExecutarOutroDesktop("delete from LINHARETORNO");  // as the program deletes a receipt
        // Status 1 reopens the titles. Without it the second reading would find title 101 already
        // settled, and the result would no longer depend on pImportarTarifa.
        ExecutarOutroDesktop("update CONTARECEBER set STATUSCR = 1");
        LerRetorno(std::make_unique<TTarvoRemDestUnicred400>(), caminho, {{"pImportarTarifa", importar}});
        const QString tarifa = QString(importar) == "1" ? "1.50" : "0.00";
        // Paid 104.00 with 4.00 of interest leaves 100.00. The fee shows as 1.50 only when it is
        // imported, in the listing of both lines; the 02 line still creates no receipt.
        EXPECT_EQ(Linhas(), (QStringList{"0 12345678 100.00 4.00 0.00 " + tarifa, "3 12345679 0.00 0.00 0.00 " + tarifa}))
            << importar;
        EXPECT_EQ(Recebidos("101"), QStringList{"100.00 4.00 0.00 " + tarifa + " 15/03/2024 33"}) << importar;
        EXPECT_TRUE(Recebidos("102").isEmpty());
    }
}

// ------------------------------------------------------------------ Safra

TEST_F(PadraoCnab400Teste, SafraRemessaComTotalDosTitulos)
{
    TTarvoRemDestSAFRA400 destino;
    // The title without our-number is placed in the middle, so that skipping it would reveal a gap
    // in the sequence or a wrong count in the trailer.
    QList<TnRegistroRemessa> linhas{Linha(37, "101", "123456784"), Linha(37, "102", "0"), Linha(37, "103", "123456792")};
    // A CPF has eleven digits, which exercises the branch for a person. The detail then shows type
    // 01 and the number followed by three zeros, 12345678909000, filling the fourteen positions
    // from the right.
    for (TnRegistroRemessa& l : linhas) l.InscrFederal = "123.456.789-09";
    // A second, different amount makes the total tell whether both written titles were added:
    // 300.00 and 150.25 give 450.25.
    linhas[2].ValorCR = Decimal::fromString("150.25");
    QList<TnMensagemRemessa> msgs;
    const QStringList r = Remeter(destino, linhas, Parametros("safra.rem"), &msgs);
    ASSERT_EQ(r.size(), 4);
    // The file number, 6 after the 5 of account 37, is written at 392 to 394 of the header and
    // again in the title and the trailer, so the three must agree.
    Conferir(r[0], {{1, 2, "01"}, {3, 9, "REMESSA"}, {10, 11, "01"}, {12, 19, "COBRANCA"}, {20, 26, QString(7, u' ')},
                    {27, 31, "01234"}, {32, 39, "01234567"}, {40, 40, "9"}, {41, 46, QString(6, u' ')},
                    {47, 76, "ESCRITORIO UM                 "}, {77, 79, "422"}, {80, 90, "BANCO SAFRA"},
                    {91, 94, "    "}, {95, 100, "050324"}, {101, 391, QString(291, u' ')}, {392, 394, "006"},
                    {395, 400, "000001"}},
             "header");
    // The street type, the name and the house number are joined without spaces, as in RUADAS
    // FLORES12, and the complement has its own field from 305.
    Conferir(r[1], {{1, 1, "1"}, {2, 3, "01"}, {4, 17, "12345678909000"}, {18, 22, "01234"}, {23, 30, "01234567"},
                    {31, 31, "9"}, {32, 62, QString(31, u' ')}, {63, 71, "123456784"}, {72, 101, QString(30, u' ')},
                    {102, 105, "000 "}, {106, 107, "05"}, {108, 108, "2"}, {109, 110, "01"}, {111, 120, "101       "},
                    {121, 126, "010324"}, {127, 139, "0000000030000"}, {140, 142, "422"}, {143, 147, "01234"},
                    {148, 149, "01"}, {150, 150, "N"}, {151, 156, "010224"}, {157, 160, "0101"},
                    {161, 173, "0000000000030"}, {174, 218, QString(45, u'0')}, {219, 220, "02"},
                    {221, 234, "98765432000110"}, {235, 274, "CLIENTE ACAO LTDA" + QString(23, u' ')},
                    {275, 304, "RUADAS FLORES12" + QString(15, u' ')}, {305, 314, "SALA 3    "}, {315, 324, "CENTRO    "},
                    {325, 326, "  "}, {327, 334, "88000100"}, {335, 349, "FLORIANOPOLIS  "}, {350, 351, "SC"},
                    {352, 388, QString(37, u' ')}, {389, 391, "422"}, {392, 394, "006"}, {395, 400, "000002"}},
             "detalhe");
    // Title 103 takes number 3 directly after title 101, so the skipped row did not use up a
    // number.
    EXPECT_EQ(r[2].mid(394, 6), "000003");
    // The trailer counts 2 titles, not the 3 handed in, and its total of 45025 cents covers only
    // those that were written.
    Conferir(r[3], {{1, 1, "9"}, {2, 368, QString(367, u' ')}, {369, 376, "00000002"}, {377, 391, "000000000045025"},
                    {392, 394, "006"}, {395, 400, "000004"}},
             "trailer");
    EXPECT_EQ(NumeroArquivo(37), 6);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0].Texto, "A conta 102 não possui Nosso Número e ficou fora do arquivo de remessa.");

    // A CNPJ office: "02" and its 14 digits.
    TTarvoRemDestSAFRA400 outro;
    const QStringList s = Remeter(outro, {Linha(37, "104", "123456784")}, Parametros("safra2.rem"));
    ASSERT_EQ(s.size(), 3);
    Conferir(s[1], {{2, 3, "02"}, {4, 17, "12345678000195"}}, "detalhe CNPJ");
}

TEST_F(PadraoCnab400Teste, SafraRetornoComValoresDeTrezeDigitos)
{
    Receber("101", "100.00", 7, 37);
    Receber("102", "100.00", 8, 37);
    Receber("103", "100.00", 9, 37);
    auto detalhe = [](const char* nosso, const char* pago, std::initializer_list<std::pair<int, QString>> outros) {
        // Neither these lines nor the header below name a branch or an account, so the our-number
        // at 127 has to lead to the title. The title's own amount is not in the line either and
        // comes from what is stored.
        QString l = LinhaRetorno({{1, "1"}, {109, "06"}, {127, nosso}, {254, pago}, {296, "150324"}});
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    };
    // 105.00 paid against 100.00 gives 5.00 of interest, although the line declares only 3.00. A
    // payment of 95.00 with a discount of 5.00 covers the title. A payment of 95.00 with no
    // discount leaves 5.00 owing, and none is invented.
    const QString caminho = GravarRetorno(
        "safra.ret", {LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {77, "422"}}),
                      detalhe("000000007", "0000000010500", {{267, "0000000000300"}}),
                      detalhe("000000008", "0000000009500", {{228, "0000000000500"}}),
                      detalhe("000000009", "0000000009500", {}), LinhaRetorno({{1, "9"}})});
    LerRetorno(std::make_unique<TTarvoRemDestSAFRA400>(), caminho);
    EXPECT_EQ(Recebidos("101"), QStringList{"100.00 5.00 0.00 0.00 15/03/2024 37"});
    EXPECT_EQ(Recebidos("102"), QStringList{"95.00 0.00 5.00 0.00 15/03/2024 37"});
    EXPECT_EQ(Recebidos("103"), QStringList{"95.00 0.00 0.00 0.00 15/03/2024 37"});
    // The two titles received the same 95.00 and differ only in status: 2 where 5.00 is still
    // owed, 3 where the discount closes the debt.
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '103'").toInt(), 2);
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '102'").toInt(), 3);
}

// ------------------------------------------------------------------ Banrisul with the payer detail

TEST_F(PadraoCnab400Teste, BanrisulDetalhamentoDoSacado)
{
    Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Escritório Um Ltda"}, {"TIPOINSCR", 1},
                      {"INSCRFEDERAL", "12.345.678/0001-95"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}});
    // The descriptions matter because they become the text of the message records, in capitals and
    // without accents: "Serviço 1" is written as SERVICO 1.
    for (int codigo : {1, 2, 3, 4})
        Inserir("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", QStringLiteral("Serviço %1").arg(codigo)},
                                  {"VALORSERVICOESCRIT", "10.00"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                  {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    // Invoice A 5: four items, no retained taxes; invoice A 6: four items
    // and 12.50 retained.
    apoio_faturamento::InserirNota(1, "A", 5);
    // Only the second invoice has taxes withheld, 10.00 and 2.50, which must appear added together
    // as a single line of 12,50.
    apoio_faturamento::InserirNota(1, "A", 6, {{"VALORIRRF", "10.00"}, {"VALORPIS", "2.50"}});
    // Four items are one more than the three lines a message record holds, so a second record is
    // needed. Unit price and total differ on purpose, 1234.50 against 1235.50 for item 1, to show
    // that the total is printed.
    for (int nota : {5, 6})
        for (int item = 1; item <= 4; ++item)
            Inserir("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", nota}, {"SEQSERVNOTAITEM", item},
                                        {"CODIGOSERVICOESCRIT", item}, {"OBSSERVNOTAITEM", item == 1 ? "março" : ""},
                                        {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "1234.50"},
                                        {"VALORTOTALSERVNOTAITEM", QStringLiteral("%1").arg(1234.5 + item, 0, 'f', 2)}});
    ExecutarOutroDesktop("update CAIXACONTA set TAXAMULTACONTA = 2.5 where CODIGOCAIXACONTA = 38");
    TTarvoRemDestBANRISULSacado destino;
    // The document numbers A5 and A6 join series and number, and this is what ties a title to its
    // invoice and to the items listed in the message records.
    const QStringList r = Remeter(destino, {Linha(38, "A5", "12345678"), Linha(38, "A6", "12345679")},
                                  Parametros("banrisul.rem", {{"pEmissaoBoleto", "08"}, {"pMensagem", "Não receber"}}));
    // Header, title and two message records for each title, trailer.
    ASSERT_EQ(r.size(), 8);
    const QString brancos90(90, u' ');
    // The rate of 2.5 is written as 025, with one decimal and no point. The message loses its
    // accent and becomes "Nao receber".
    Conferir(r[1], {{1, 1, "1"}, {18, 21, "1234"}, {22, 30, "000004321"}, {38, 62, "A5" + QString(23, u' ')},
                    {63, 72, "0012345678"}, {73, 104, "Nao receber" + QString(21, u' ')}, {108, 108, "4"},
                    {109, 110, "01"}, {140, 142, "041"}, {148, 149, "08"}, {157, 158, "09"}, {159, 160, "18"},
                    {161, 161, "0"}, {162, 173, "000000000030"}, {322, 324, "025"}, {325, 326, "01"},
                    {370, 371, "05"}, {395, 400, "000002"}},
             "título");
    // A message record repeats the title's our-number and holds three texts of 90 characters, at
    // 112, 203 and 294. Item 1 has a note, printed as MARCO; the others have none, and the empty
    // note leaves two spaces before R$.
    Conferir(r[2], {{1, 3, "102"}, {4, 17, "12345678000195"}, {18, 30, "0000000004321"}, {63, 72, "0012345678"},
                    {108, 110, "198"}, {112, 201, QStringLiteral("SERVICO 1 MARCO R$ 1235,50").leftJustified(90, u' ')},
                    {203, 292, QStringLiteral("SERVICO 2  R$ 1236,50").leftJustified(90, u' ')},
                    {294, 383, QStringLiteral("SERVICO 3  R$ 1237,50").leftJustified(90, u' ')}, {395, 400, "000003"}},
             "primeira mensagem");
    Conferir(r[3], {{112, 201, QStringLiteral("SERVICO 4  R$ 1238,50").leftJustified(90, u' ')}, {203, 292, brancos90},
                    {294, 383, brancos90}, {395, 400, "000004"}},
             "segunda mensagem");
    // Index 6 is the second message of title A6, after its title record at 4 and its first message
    // at 5. The taxes take the line right after the last item.
    Conferir(r[6], {{112, 201, QStringLiteral("SERVICO 4  R$ 1238,50").leftJustified(90, u' ')},
                    {203, 292, QStringLiteral("IMPOSTOS RETIDOS(-) R$ 12,50").leftJustified(90, u' ')},
                    {294, 383, brancos90}, {395, 400, "000007"}},
             "segunda mensagem com impostos");
    // 600.00 is the sum of the two titles of 300.00. The invoice totals and the taxes only feed
    // the messages and do not enter here.
    Conferir(r[7], {{1, 1, "9"}, {28, 40, "0000000060000"}, {395, 400, "000008"}}, "trailer");

    // A whole rate of 2 %: "020".
    ExecutarOutroDesktop("update CAIXACONTA set TAXAMULTACONTA = 2 where CODIGOCAIXACONTA = 38");
    TTarvoRemDestBANRISULSacado outro;
    const QStringList s = Remeter(outro, {Linha(38, "A5", "12345678")}, Parametros("banrisul2.rem"));
    ASSERT_GE(s.size(), 2);
    // This run keeps the default pEmissaoBoleto of 2, and the our-number field stays blank; the
    // first run passed 08 and had 0012345678 there.
    Conferir(s[1], {{322, 324, "020"}, {325, 326, "01"}, {63, 72, QString(10, u' ')}}, "título com multa de 2 %");
}

// ------------------------------------------------------------------ Uniprime

TEST_F(PadraoCnab400Teste, UniprimeNasPosicoesPublicadas)
{
    struct TCaso {
        const char *multa, *flag, *percentual;
    };
    int n = 0;
    // Modes 1 and 2 give the same result in this layout, flag 2 and a rate of 2 % written as 0200
    // with two decimals. Mode 0 writes zeros in both fields.
    for (const TCaso& c : {TCaso{"0", "0", "0000"}, TCaso{"2", "2", "0200"}, TCaso{"1", "2", "0200"}}) {
        TTarvoRemDestUniprime400 destino;
        const QString nome = QStringLiteral("uniprime%1.rem").arg(++n);
        // Declared inside the loop so that the count of one warning holds for each run and does
        // not add up over the three.
        QList<TnMensagemRemessa> msgs;
        // The lambda below holds this map by reference and the same map then goes to the run, so
        // the parameters have to be complete before either call. Inside the lambda, n is the
        // parameter's name and hides the run counter.
        const QVariantMap p = Parametros(nome, {{"pMulta", c.multa}, {"pAceite", "1"}});
        // The acceptance, handed as the process hands it.
        TarvoValoresLeiautes400::EntregarRemessa(destino, 47, [&p](const char* n) { return p.value(n).toString(); });
        const QStringList r = Remeter(destino, {Linha(39, "101", "00000000123"), Linha(39, "102", "0")}, p, &msgs);
        ASSERT_EQ(r.size(), 3) << n;
        // Account 39 starts at 4 and the three runs share it, so the expected file numbers are 5,
        // 6 and 7.
        Conferir(r[0], {{1, 26, "01REMESSA01COBRANCA       "}, {27, 46, QString(20, u' ')},
                        {47, 76, "ESCRITORIO UM                 "}, {77, 94, "084UNIPRIME       "}, {95, 100, "050324"},
                        {101, 108, QString(8, u' ')}, {109, 110, "MX"},
                        {111, 117, QString::number(4 + n).rightJustified(7, u'0')}, {118, 394, QString(277, u' ')},
                        {395, 400, "000001"}},
                 nome + " header");
        // The our-number 00000000123 keeps its eleven digits and gains one more, 0, to fill
        // positions 71 to 82. The skipped title 102 has no record, so the trailer that follows is
        // number 3.
        Conferir(r[1], {{1, 21, "1" + QString(19, u' ') + "0"}, {22, 24, "004"}, {25, 29, "01234"}, {30, 36, "0123456"},
                        {37, 37, "9"}, {38, 62, QString(25, u' ')}, {63, 65, "000"}, {66, 66, c.flag},
                        {67, 70, c.percentual}, {71, 82, "000000001230"}, {83, 92, QString(10, u'0')}, {93, 93, "2"},
                        {94, 108, QString(15, u' ')}, {109, 110, "01"}, {111, 120, "101       "}, {121, 126, "010324"},
                        {127, 139, "0000000030000"}, {140, 147, "00000000"}, {148, 149, "01"}, {150, 150, "S"},
                        {151, 156, "010224"}, {157, 160, "0000"}, {161, 173, "0000000000030"}, {174, 179, "010324"},
                        {180, 218, QString(39, u'0')}, {219, 220, "02"}, {221, 234, "98765432000110"},
                        {235, 274, "CLIENTE ACAO LTDA" + QString(23, u' ')},
                        {275, 304, "RUADAS FLORES12" + QString(15, u' ')}, {305, 314, "SALA 3    "},
                        {315, 326, "CENTRO      "}, {327, 334, "88000100"}, {335, 394, QString(60, u' ')},
                        {395, 400, "000002"}},
                 nome + " detalhe");
        Conferir(r[2], {{1, 1, "9"}, {2, 394, QString(393, u' ')}, {395, 400, "000003"}}, nome + " trailer");
        ASSERT_EQ(msgs.size(), 1);
        EXPECT_EQ(msgs[0].Texto, "A conta 102 não possui Nosso Número e ficou fora do arquivo de remessa.");
    }
    // The skipped title does not hold the number back: three runs move it from 4 to 7, one step
    // for each file written.
    EXPECT_EQ(NumeroArquivo(39), 7);
}
