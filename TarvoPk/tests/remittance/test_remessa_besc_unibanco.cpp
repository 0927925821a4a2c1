// Bank remittance: the BESC (27) and Unibanco (409) CNAB 400 files, and
// their returns read and posted. Expected records are written by hand from
// the layouts' positions; the rows reach the layouts through the engine
// from an origin of fixed rows.
#include "ApoioTesteRemessa.h"
#include "nTestes.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestBESC400_U.h"
#include "remittance/TarvoRemDestUNIBANCO400_U.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using TPosicaoBU = apoio_remessa::TPosicao;

// Holds one cash account per bank: 20 for BESC, 21 for Unibanco and 22 for bank 748, which lets a
// test place a title outside the bank being read. Remittances go through `Remeter` and are checked
// by position with `Conferir`; returns go through `LerRetorno`, then `Linhas` tells what was read
// and `Recebidos` what was posted.
class RemessaBescUnibancoTeste : public apoio_remessa::TnTesteArquivoBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Both headers carry the current date at positions 95-100, so the clock is fixed for them
        // to read 050324.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        CriarPasta(QStringLiteral("remessa_besc_unibanco"));
        InserirEscritorio();
        for (int banco : {27, 409, 748}) SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", banco}, {"NOMEBANCO", QString::number(banco)}});
        // The last argument is the account's file number. BESC writes the 40 in its header at
        // 390-394; after a remittance the accounts must hold 41 and 9.
        Conta(20, 27, 123, 98765, 40);
        Conta(21, 409, 1234, 12345, 8);
        Conta(22, 748, 1, 1, 0);
        InserirCliente();
    }
    void TearDown() override
    {
        // The destination owns the data set that the tests read, so it is released while the base
        // fixture is still up. The clock goes last, so that the fixed date does not reach later
        // tests.
        m_destino.reset();
        TnTesteBanco::TearDown();
        SetRelogio(nullptr);
    }

    // The check digit 4 and the agreement number 3 are the same for the three accounts; the tests
    // vary the bank, agency, account and file number.
    static void Conta(int codigo, int banco, int agencia, qint64 conta, const QVariant& numeroArq)
    {
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", QString::number(banco)},
                               {"CODIGOBANCO", banco}, {"NUMEROAGENCIA", agencia}, {"NUMEROCONTA", conta},
                               {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"},
                               {"DIGITOCONTA", "4"}, {"NUMEROCONVENIO", "3"}, {"NUMEROARQREM", numeroArq}});
    }
    static void Receber(const QString& dcto, const char* valor, qint64 nosso, int conta)
    {
        InserirReceber(dcto, QString::fromLatin1(valor), nosso, conta);
    }

    // A row of cash account 20 (BESC) or 21 (Unibanco) as the origin fills it.
    static TnRegistroRemessa Linha(int conta, const QString& dcto, const QString& nosso)
    {
        const bool besc = conta == 20;
        TnRegistroRemessa r = LinhaCompleta(besc ? 27 : 409, conta, besc ? 123 : 1234, besc ? 98765 : 12345, dcto, nosso);
        r.TipoInscr = 1;
        r.DigitoConta = "4";
        r.DigitoAgencia.clear();
        r.CodigoCedente = "77";
        r.CEPEnderCliente = "88010";
        return r;
    }

    // The arguments of a remittance; `extra` replaces some.
    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pMensagem", "Não receber após"},
                      {"pEmissaoBoleto", "2"}, {"pJuro", "1"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "1"}};
        // An existing key is replaced, so a test names just the arguments it changes.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    // Runs a remittance of the rows through `destino`; the file's records.
    QStringList Remeter(TnDestinoRem& destino, const QList<TnRegistroRemessa>& linhas, const QVariantMap& p,
                        QList<TnMensagemRemessa>* mensagens = nullptr)
    {
        return RemeterPeloGerente(destino, linhas, p, mensagens);
    }
    // Table entries are first position, last position and text, counted from 1 with both ends
    // included. A table may list just the ranges that a test cares about.
    static void Conferir(const QString& registro, const std::vector<TPosicaoBU>& tabela, const QString& nome)
    {
        ConferirRegistro(registro, 400, tabela, nome.toStdString());
    }

    // ---- returns
    static QString LinhaRetorno(std::initializer_list<std::pair<int, QString>> campos)
    {
        return RegistroPorPosicao(400, campos);
    }
    // Takes ownership of the destination and keeps it in `m_destino`, because `Linhas` reads its
    // data set after the run. A second call in the same test replaces both the destination and the
    // messages. With a null `dataBaixa` receipts take the date in the file; a given date overrides
    // it.
    void LerRetorno(std::unique_ptr<TnDestinoRem> destino, const QString& caminho, const QString& tipoCobranca = "1",
                    const QVariant& dataBaixa = QVariant())
    {
        m_destino = std::move(destino);
        m_mensagens = ExecutarRetorno(*m_destino, {{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", caminho},
                                                   {"pTipoCobranca", tipoCobranca}, {"pDataBaixa", dataBaixa}});
        // The rows the return left in its listing, back in the data set.
        LinhasDaListagem(*m_destino);
    }
    // Each row of the return: status, our-number, amount, interest, discount.
    QStringList Linhas()
    {
        // Status 0 is a line that was posted and 3 one that was not, as the returns below show.
        // The our-number is read as text, so leading zeros kept by a layout are visible. The first
        // `arg` fills the status and the second the other four at once, so a percent sign in the
        // data would not be taken for a marker.
        QStringList s;
        TnClientDataSet* ds = m_destino->DMRemessa()->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next())
            s << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(ds->FieldByName("TipoInscr")->AsInteger())
                     .arg(ds->FieldByName("NossoNumero")->AsString(),
                          ds->FieldByName("ValorCR")->AsDecimal().toString(2),
                          ds->FieldByName("TaxaJuroConta")->AsDecimal().toString(2),
                          ds->FieldByName("DescontoConta")->AsDecimal().toString(2));
        return s;
    }
    // The receipts of a document: "value interest discount date".
    static QStringList Recebidos(const QString& dcto)
    {
        QStringList r;
        // Receipts come in posting sequence for office 1, and a document without receipts gives an
        // empty list. Amounts are read with two decimals so that they compare as fixed text.
        QSqlQuery q = nDMConexao().Executar(
            "select VALORRCTOCR, JURORCTOCR, DESCONTORCTOCR, DATARCTOCR from CONTARECEBIDA "
            "where CODIGOESCRIT = 1 and NUMERODCTOCR = ? order by SEQCR",
            {dcto});
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(Decimal::fromVariant(q.value(0), 2).toString(2), Decimal::fromVariant(q.value(1), 2).toString(2),
                          Decimal::fromVariant(q.value(2), 2).toString(2), q.value(3).toDate().toString("dd/MM/yyyy"));
        return r;
    }

    // Empty until `LerRetorno` runs, and released in `TearDown` before the database goes.
    std::unique_ptr<TnDestinoRem> m_destino;
    QStringList m_mensagens;
};

} // namespace

// Layout 9 must give the BESC class and layout 11 the Unibanco one, for remittance and for return
// alike. The cast yields null for any other class, so a wrong registration fails here.
TEST_F(RemessaBescUnibancoTeste, LeiautesDisponiveis)
{
    EXPECT_NE(dynamic_cast<TTarvoRemDestBESC400*>(TarvoLeiautesRemessa::CriarDestinoRemessa(9, 27).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoRemDestBESC400*>(TarvoLeiautesRemessa::CriarDestinoRetorno(9).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoRemDestUNIBANCO400*>(TarvoLeiautesRemessa::CriarDestinoRemessa(11, 409).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoRemDestUNIBANCO400*>(TarvoLeiautesRemessa::CriarDestinoRetorno(11).get()), nullptr);
}

// Checks the 400 positions of the three records of a one-title file. The amount 300.00 goes in
// cents at 127-139. Positions 121-126 expect 290224, the day before the 010324 that the Unibanco
// detail expects in the same place from the same kind of row.
TEST_F(RemessaBescUnibancoTeste, BescHeaderDetalheETrailer)
{
    TTarvoRemDestBESC400 destino;
    const QStringList r = Remeter(destino, {Linha(20, "101", "3000007")}, Parametros("besc.txt"));
    ASSERT_EQ(r.size(), 3);
    Conferir(r[0], {{1, 11, "01REMESSA01"}, {12, 26, "COBRANCA       "}, {27, 30, "0077"}, {31, 46, QString(16, u' ')},
                    {47, 76, "Escritorio Um                 "}, {77, 79, "027"}, {80, 94, "BANCO BESC S/A "},
                    {95, 100, "050324"}, {101, 102, "  "}, {103, 104, "31"}, {105, 389, QString(285, u' ')},
                    {390, 394, "00040"}, {395, 400, "000001"}},
             "header");
    // The ASBACE key of agency 123, account 0098765 and our-number 3000007:
    // 000 123 0098765 3000007 027 and its two digits (modulo 10: 6, then
    // modulo 11: 2).
    Conferir(r[1], {{1, 1, "1"}, {2, 3, "01"}, {4, 17, "12345678000195"}, {18, 20, "123"}, {21, 26, "098765"},
                    {27, 27, "4"}, {28, 37, QString(10, u' ')}, {38, 62, "NAO RECEBER APOS         "},
                    {63, 70, "03000007"}, {71, 72, "05"}, {73, 74, "00"}, {75, 79, "00200"}, {80, 82, "   "},
                    {83, 107, "0001230098765300000702762"}, {108, 108, "1"}, {109, 110, "01"}, {111, 120, "101       "},
                    {121, 126, "290224"}, {127, 139, "0000000030000"}, {140, 142, "027"}, {143, 147, "00123"},
                    {148, 149, "01"}, {150, 150, "N"}, {151, 156, "010224"}, {157, 158, "04"}, {159, 160, "00"},
                    {161, 161, "0"}, {162, 173, "000000000030"}, {174, 218, QString(45, u'0')}, {219, 220, "02"},
                    {221, 234, "98765432000110"}, {235, 274, "CLIENTE ACAO LTDA" + QString(23, u' ')},
                    {275, 314, "RUADAS FLORES12" + QString(25, u' ')}, {315, 326, "CENTRO      "},
                    {327, 334, "88010000"}, {335, 349, "FLORIANOPOLIS  "}, {350, 351, "SC"},
                    {352, 393, QString(42, u' ')}, {394, 394, "0"}, {395, 400, "000002"}},
             "detalhe");
    Conferir(r[2], {{1, 1, "9"}, {2, 394, QString(393, u' ')}, {395, 400, "000003"}}, "trailer");
    // The header carries the 40 found on the account; the number moves on after the file is
    // written.
    EXPECT_EQ(NumeroArquivo(20), 41);
}

// Runs three values of each argument side by side. Emission 1 leaves the our-number blank, while 2
// and 3 write it. Protest 1 writes the days asked for, and the others 00. Interest 1 gives type 0
// with 000000000030, and the others type 1 with 000000000300.
TEST_F(RemessaBescUnibancoTeste, BescEmissaoProtestoEJuro)
{
    struct TCaso {
        const char *emissao, *protesto, *juro;
        const char *nosso, *dias, *tipoJuro, *juros;
    };
    const TCaso casos[] = {
        {"1", "1", "1", "        ", "05", "0", "000000000030"},
        {"2", "2", "2", "03000007", "00", "1", "000000000300"},
        {"3", "3", "3", "03000007", "00", "1", "000000000300"},
    };
    int n = 0;
    // Each case has its own destination and file name, so no state or file of an earlier case can
    // stand in for its result.
    for (const TCaso& c : casos) {
        TTarvoRemDestBESC400 destino;
        const QString nome = QStringLiteral("caso%1.txt").arg(++n);
        const QStringList r = Remeter(destino, {Linha(20, "101", "3000007")},
                                      Parametros(nome, {{"pEmissaoBoleto", c.emissao}, {"pProtesto", c.protesto},
                                                        {"pJuro", c.juro}}));
        ASSERT_EQ(r.size(), 3) << n;
        Conferir(r[1], {{63, 70, c.nosso}, {71, 72, c.dias}, {161, 161, c.tipoJuro}, {162, 173, c.juros}}, nome);
    }
}

// A title without our-number is left out with a warning instead of stopping the run. With both
// left out the file still has its header and trailer, the trailer takes sequence 000002, and the
// file number is used up.
TEST_F(RemessaBescUnibancoTeste, BescSoComNossoNumeroZero)
{
    TTarvoRemDestBESC400 destino;
    QList<TnMensagemRemessa> msgs;
    const QStringList r = Remeter(destino, {Linha(20, "101", "0"), Linha(20, "102", "0")}, Parametros("zero.txt"), &msgs);
    ASSERT_EQ(r.size(), 2);
    // `mid` counts from 0, so 389 is the layout's position 390.
    EXPECT_EQ(r[0].mid(389, 5), "00040");
    Conferir(r[1], {{1, 1, "9"}, {395, 400, "000002"}}, "trailer");
    EXPECT_EQ(NumeroArquivo(20), 41);
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_EQ(msgs[0].Texto, "A conta 101 não possui Nosso Número e ficou fora do arquivo de remessa.");
    EXPECT_EQ(msgs[1].Texto, "A conta 102 não possui Nosso Número e ficou fora do arquivo de remessa.");
    EXPECT_EQ(msgs[0].Nivel, ntMsgAviso);
}

// A value too wide or not numeric must be refused, not cut: the whole remittance fails, no file
// remains and the file numbers stay as they were. The message names the document when the fault
// lies in a field of that title.
TEST_F(RemessaBescUnibancoTeste, ValorQueNaoCabeRecusaARemessaInteira)
{
    struct TCaso {
        bool besc;
        std::function<void(TnRegistroRemessa&)> mudar;
        const char* mensagem;
    };
    const TCaso casos[] = {
        {true, [](TnRegistroRemessa& r) { r.DigitoConta = "X"; }, "Campo dígito da conta: 'X' não é um dígito."},
        {true, [](TnRegistroRemessa& r) { r.NumeroDctoCR = "12345678901"; },
         "Documento 12345678901: Campo documento: '12345678901' não cabe nas 10 posições do arquivo."},
        // In the header, which belongs to no document.
        {false, [](TnRegistroRemessa& r) { r.NumeroConta = 1234567; },
         "Campo conta: '1234567' não cabe nas 6 posições do arquivo."},
        {false, [](TnRegistroRemessa& r) { r.NumeroDctoCR = "12345678901"; },
         "Documento 12345678901: Campo documento: '12345678901' não cabe nas 10 posições do arquivo."},
    };
    for (const TCaso& c : casos) {
        // The row is valid before `mudar` touches it, so the one changed field is what causes the
        // refusal. An our-number of 11 digits fits Unibanco, which has room for ten and one more,
        // while a document of 11 does not fit its 10 positions.
        TnRegistroRemessa linha = Linha(c.besc ? 20 : 21, "101", c.besc ? "3000007" : "12345678901");
        c.mudar(linha);
        std::unique_ptr<TnDestinoRem> destino;
        if (c.besc) destino = std::make_unique<TTarvoRemDestBESC400>();
        else destino = std::make_unique<TTarvoRemDestUNIBANCO400>();
        EXPECT_EQ(MensagemDe([&] { Remeter(*destino, {linha}, Parametros("recusa.txt")); }), c.mensagem);
        // The four cases share this name, so a file left by one of them would show up here.
        EXPECT_FALSE(QFileInfo::exists(Caminho("recusa.txt")));
    }
    // A number spent by a refused run would leave a gap in the sequence, so both accounts must
    // still hold their initial values.
    EXPECT_EQ(NumeroArquivo(20), 40);
    EXPECT_EQ(NumeroArquivo(21), 8);
}

// The punctuation of the 11-digit registration is dropped and it is filled with zeros on the right
// to 14: 12345678909000. Account 12345 is expected as 012345 in the header and 123450 in the
// detail. Document 123 is aligned to the right at 111-120, where BESC aligns to the left.
TEST_F(RemessaBescUnibancoTeste, UnibancoHeaderDetalheETrailer)
{
    TTarvoRemDestUNIBANCO400 destino;
    TnRegistroRemessa linha = Linha(21, "123", "12345678901");
    linha.InscrFederal = "123.456.789-09";
    const QStringList r = Remeter(destino, {linha}, Parametros("unibanco.txt", {{"pProtestoDias", "45"}}));
    ASSERT_EQ(r.size(), 3);
    Conferir(r[0], {{1, 19, "01REMESSA01COBRANCA"}, {20, 26, QString(7, u' ')}, {27, 30, "1234"}, {31, 36, "012345"},
                    {37, 37, "4"}, {38, 46, "000000000"}, {47, 76, "ESCRITORIO UM                 "}, {77, 79, "409"},
                    {80, 87, "UNIBANCO"}, {88, 94, QString(7, u' ')}, {95, 100, "050324"}, {101, 105, "01600"},
                    {106, 108, "BPI"}, {109, 394, QString(286, u'0')}, {395, 400, "000001"}},
             "header");
    Conferir(r[1], {{1, 3, "102"}, {4, 17, "12345678909000"}, {18, 21, "1234"}, {22, 27, "123450"}, {28, 28, "4"},
                    {29, 37, "000000000"}, {38, 62, QString(25, u' ')}, {63, 72, "1234567890"}, {73, 73, "1"},
                    {74, 103, QString(30, u' ')}, {104, 107, "R$14"}, {108, 108, "4"}, {109, 110, "01"},
                    {111, 120, "       123"}, {121, 126, "010324"}, {127, 139, "0000000030000"}, {140, 142, "409"},
                    {143, 143, "0"}, {144, 147, "1234"}, {148, 149, "01"}, {150, 150, "N"}, {151, 156, "010224"},
                    {157, 158, "06"}, {159, 160, "01"}, {161, 173, "0000000000030"}, {174, 218, QString(45, u'0')},
                    {219, 220, "02"}, {221, 234, "98765432000110"}, {235, 264, "CLIENTE ACAO LTDA             "},
                    {265, 274, QString(10, u' ')}, {275, 304, "RUADAS FLORES12               "},
                    {305, 314, "SALA 3    "}, {315, 326, "CENTRO      "}, {327, 334, "88010000"},
                    {335, 349, "FLORIANOPOLIS  "}, {350, 351, "SC"}, {352, 381, QString(30, u' ')},
                    {382, 391, "0000000000"}, {392, 393, "03"}, {394, 394, "0"}, {395, 400, "000002"}},
             "detalhe");
    // Unibanco fills its trailer with zeros where BESC leaves blanks.
    Conferir(r[2], {{1, 1, "9"}, {2, 391, QString(390, u'0')}, {392, 394, "000"}, {395, 400, "000003"}}, "trailer");
    EXPECT_EQ(NumeroArquivo(21), 9);
}

// Protest 1 writes instruction 06 and the days, with 30 or more written as 03: 29 stays 29, but 30
// and 45 both give 03. Other values write 07 and leave the days blank. An our-number of 11 digits
// is split, ten at 63-72 and the last at 73; a shorter one is zero-filled to ten, with 0 at 73, so
// 123 gives 0000000123 and 0.
TEST_F(RemessaBescUnibancoTeste, UnibancoProtestoENossoNumero)
{
    struct TCaso {
        const char *protesto, *dias, *nosso;
        const char *instrucao, *diasEscritos, *nosso10, *ultimo;
    };
    const TCaso casos[] = {
        {"1", "45", "12345678901", "06", "03", "1234567890", "1"},
        {"1", "30", "12345678901", "06", "03", "1234567890", "1"},
        {"1", "29", "1234567890", "06", "29", "1234567890", "0"},
        {"1", "5", "1234567890", "06", "05", "1234567890", "0"},
        {"2", "5", "123", "07", "  ", "0000000123", "0"},
        {"3", "10", "12345678901", "07", "  ", "1234567890", "1"},
    };
    int n = 0;
    for (const TCaso& c : casos) {
        TTarvoRemDestUNIBANCO400 destino;
        const QString nome = QStringLiteral("uni%1.txt").arg(++n);
        const QStringList r = Remeter(destino, {Linha(21, "101", c.nosso)},
                                      Parametros(nome, {{"pProtesto", c.protesto}, {"pProtestoDias", c.dias}}));
        ASSERT_EQ(r.size(), 3) << n;
        Conferir(r[1], {{63, 72, c.nosso10}, {73, 73, c.ultimo}, {157, 158, c.instrucao}, {392, 393, c.diasEscritos}},
                 nome);
    }
}

// ------------------------------------------------------------------ returns

TEST_F(RemessaBescUnibancoTeste, RetornoComOutroBancoNoHeaderEInvalido)
{
    struct TCaso {
        int leiaute;
        const char* banco;
    };
    // Each layout meets two wrong banks: the other one's code, then blanks for BESC and 748 for
    // Unibanco.
    for (const TCaso& c : {TCaso{9, "409"}, TCaso{9, "   "}, TCaso{11, "027"}, TCaso{11, "748"}}) {
        // The title belongs to the bank of the layout being read, so nothing but the header can
        // explain the refusal.
        Receber("101", "100.00", 7, c.leiaute == 9 ? 20 : 21);
        // The detail after the header would not even convert.
        const QString caminho = GravarRetorno(
            "outro.ret", {LinhaRetorno({{1, "02RETORNO"}, {77, c.banco}}),
                          LinhaRetorno({{1, "1"}, {63, "00000007"}, {254, "00000000100X0"}})});
        // Getting this message and not a conversion error on the X shows that the header's bank is
        // checked before the details are converted.
        EXPECT_EQ(MensagemDe([&] { LerRetorno(TarvoLeiautesRemessa::CriarDestinoRetorno(c.leiaute), caminho); }),
                  "Arquivo Inválido!")
            << c.leiaute << " " << c.banco;
        EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
        // Removes the title so that the next pass can insert document 101 again.
        ExecutarOutroDesktop("delete from CONTARECEBER");
    }
}

// A line is posted when it has an amount paid and its our-number belongs to a title of a BESC
// account. Five details cover full payment, payment with interest, short payment, no payment, and
// a title of another bank.
TEST_F(RemessaBescUnibancoTeste, RetornoBescSoBaixaLinhasComValorPago)
{
    Receber("101", "100.00", 7, 20);
    Receber("102", "100.00", 8, 20);
    Receber("103", "100.00", 9, 20);
    Receber("104", "100.00", 10, 20);
    // Our-number 11 belongs to a Sicredi account: not a BESC title.
    Receber("105", "100.00", 11, 22);
    // Builds a detail with a title value of 100.00 and the date 15/03/2024; `outros` then writes
    // over further positions.
    auto detalhe = [](const char* nosso, const char* ocorrencia, const char* pago,
                      std::initializer_list<std::pair<int, QString>> outros = {}) {
        QString l = LinhaRetorno({{1, "1"}, {63, nosso}, {109, ocorrencia}, {111, "150324"}, {153, "0000000010000"},
                                  {254, pago}});
        // Positions count from 1 and string indexes from 0. Replacing as many characters as are
        // written keeps the record at 400.
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    };
    const QString caminho = GravarRetorno(
        "besc.ret",
        {LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {77, "027"}}),
         detalhe("00000007", "06", "0000000010000"),
         // Paid above the title with 3.00 of interest: the difference is interest.
         detalhe("00000008", "06", "0000000010500", {{267, "0000000000300"}}),
         // Paid short with discount and abatement.
         detalhe("00000009", "06", "0000000009000", {{228, "0000000000300"}, {241, "0000000000200"}}),
         // An entry confirmation: nothing paid.
         detalhe("00000010", "02", "0000000000000"),
         detalhe("00000011", "06", "0000000004000"),
         LinhaRetorno({{1, "9"}})});
    LerRetorno(std::make_unique<TTarvoRemDestBESC400>(), caminho);
    // Title 102 was paid 105.00 against 100.00, so its interest is 5.00 although the interest
    // field says 3.00. Title 103 adds a discount of 3.00 and an abatement of 2.00 into 5.00. The
    // last two lines have status 3: one has nothing paid, the other belongs to account 22, so its
    // 40.00 is listed but not posted.
    EXPECT_EQ(Linhas(), (QStringList{"0 00000007 100.00 0.00 0.00", "0 00000008 100.00 5.00 0.00",
                                     "0 00000009 90.00 0.00 5.00", "3 00000010 0.00 0.00 0.00",
                                     "3 00000011 40.00 0.00 0.00"}));
    EXPECT_EQ(Recebidos("101"), QStringList{"100.00 0.00 0.00 15/03/2024"});
    EXPECT_EQ(Recebidos("102"), QStringList{"100.00 5.00 0.00 15/03/2024"});
    EXPECT_EQ(Recebidos("103"), QStringList{"90.00 0.00 5.00 15/03/2024"});
    EXPECT_TRUE(Recebidos("104").isEmpty());
    EXPECT_TRUE(Recebidos("105").isEmpty());
    // 90.00 received and 5.00 of discount leave 5.00 of the 100.00 uncovered, and the title must
    // be at status 2.
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '103'").toInt(), 2);
    EXPECT_TRUE(m_mensagens.contains("besc.ret, linha 5: ocorrência 02 do documento 104 sem valor pago; não baixado."))
        << m_mensagens.join("\n").toStdString();
}

TEST_F(RemessaBescUnibancoTeste, RetornoBescLeONossoNumeroDe63a70)
{
    // Our-numbers of eight and of six digits, as the remittance writes them
    // at 63-70 (and one the bank left blank-filled): each line pays its own
    // title, none by the last six digits of the other.
    Receber("101", "100.00", 12345678, 20);
    // 345678 is also the end of 12345678, so a match on the last six digits would mix up the two
    // titles.
    Receber("102", "100.00", 345678, 20);
    auto detalhe = [](const char* nosso, const char* pago) {
        return LinhaRetorno({{1, "1"}, {63, nosso}, {109, "06"}, {111, "150324"}, {153, "0000000010000"}, {254, pago}});
    };
    const QString caminho =
        GravarRetorno("besc8.ret", {LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {77, "027"}}),
                                    detalhe("12345678", "0000000010000"), detalhe("  345678", "0000000005000"),
                                    LinhaRetorno({{1, "9"}})});
    LerRetorno(std::make_unique<TTarvoRemDestBESC400>(), caminho);
    // The blanks on the left are dropped from the second our-number. The amounts paid differ,
    // 100.00 and 50.00, so swapped titles would show in the receipts.
    EXPECT_EQ(Linhas(), (QStringList{"0 12345678 100.00 0.00 0.00", "0 345678 50.00 0.00 0.00"}));
    EXPECT_EQ(Recebidos("101"), QStringList{"100.00 0.00 0.00 15/03/2024"});
    EXPECT_EQ(Recebidos("102"), QStringList{"50.00 0.00 0.00 15/03/2024"});
}

// The collection type decides how many positions the our-number takes: 11 from position 63 for
// type 1, and 15 for type 2. In both, the last digit is a check digit and is dropped when looking
// for the title, so 75 finds title 7 and 81 finds title 8.
TEST_F(RemessaBescUnibancoTeste, RetornoUnibancoPorTipoDeCobranca)
{
    Receber("101", "100.00", 7, 21);
    Receber("102", "100.00", 8, 21);
    // Registered: 63-72 the sequence, 73 its check digit.
    const QString header = LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {77, "409"}});
    const QString c1 = GravarRetorno(
        "uni1.ret", {header,
                     LinhaRetorno({{1, "1"}, {63, "00000000075"}, {109, "06"}, {111, "150324"},
                                   {153, "0000000010000"}, {254, "0000000010400"}, {267, "0000000000400"}}),
                     LinhaRetorno({{1, "1"}, {63, "00000000993"}, {109, "06"}, {111, "150324"},
                                   {153, "0000000002000"}, {254, "0000000002500"}}),
                     LinhaRetorno({{1, "9"}})});
    // The date given here wins over the 15/03/2024 of the file, so the receipt is dated
    // 20/03/2024. The 104.00 paid splits into 100.00 and 4.00 of interest.
    LerRetorno(std::make_unique<TTarvoRemDestUNIBANCO400>(), c1, "1", QDate(2024, 3, 20));
    // A title not found shows its title value.
    EXPECT_EQ(Linhas(), (QStringList{"0 75 100.00 4.00 0.00", "3 993 20.00 0.00 0.00"}));
    EXPECT_EQ(Recebidos("101"), QStringList{"100.00 4.00 0.00 20/03/2024"});

    // Unregistered: 15 positions, 63-76 the sequence.
    const QString c2 = GravarRetorno(
        "uni2.ret", {header, LinhaRetorno({{1, "1"}, {63, "000000000000081"}, {109, "06"}, {111, "160324"},
                                           {153, "0000000010000"}, {254, "0000000010000"}}),
                                   LinhaRetorno({{1, "9"}})});
    // Without a posting date the receipt takes the one in the file, 16/03/2024.
    LerRetorno(std::make_unique<TTarvoRemDestUNIBANCO400>(), c2, "2");
    EXPECT_EQ(Recebidos("102"), QStringList{"100.00 0.00 0.00 16/03/2024"});

    // Any other collection type is refused, naming the parameter.
    for (const char* tipo : {"3", "", "x"})
        EXPECT_EQ(MensagemDe([&] { LerRetorno(std::make_unique<TTarvoRemDestUNIBANCO400>(), c1, tipo); }),
                  TTarvoRemDestUNIBANCO400::MsgTipoCobranca())
            << tipo;
    // Checks the text itself, since the loop above compares the message with its own source and
    // would accept any wording.
    EXPECT_TRUE(TTarvoRemDestUNIBANCO400::MsgTipoCobranca().contains("\"Tipo Cobrança\""));
}

// One amount that does not convert refuses the whole return, even with a well-formed detail before
// it.
TEST_F(RemessaBescUnibancoTeste, LinhaMalformadaNaoBaixaNadaDoArquivo)
{
    Receber("101", "100.00", 7, 20);
    const QString caminho = GravarRetorno(
        "mal.ret", {LinhaRetorno({{1, "02RETORNO"}, {77, "027"}}),
                    LinhaRetorno({{1, "1"}, {63, "03000007"}, {109, "06"}, {111, "150324"}, {254, "0000000010000"}}),
                    LinhaRetorno({{1, "1"}, {63, "03000007"}, {109, "06"}, {111, "150324"}, {254, "00000000A0000"}})});
    // The message gives the file, the line counted from the header, the field with its positions,
    // and the raw text, which is enough to find the value in the bank's file.
    EXPECT_EQ(MensagemDe([&] { LerRetorno(std::make_unique<TTarvoRemDestBESC400>(), caminho); }),
              "mal.ret, linha 3: campo valor pago (posições 254-266) inválido: '00000000A0000'");
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}
