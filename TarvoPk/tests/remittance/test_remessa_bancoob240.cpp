// Bank remittance, CNAB 240 of BANCOOB / SICOOB (bank 756), layouts 26 and
// 29: the records written by hand from the layout's positions, and the
// return of layout 26, whose titles are found by their document number.
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestBANCOOB240_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"

namespace {

using namespace apoio_remessa240;

// Checks the 240-position records of layouts 26 and 29 and the reading of layout 26 returns. A
// remittance test sends title rows and two sets of values, the user's parameters and the process's
// own, through a newly created destination and compares the records by position. A return test
// stores receivables, writes a file of T and U segment pairs, reads it back and looks at the
// listed rows, the messages and the receipts. The receivables must be stored before the file is
// read, because posting looks for an open one with the line's document number.
class Cnab240BancoobTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 756}, {"NOMEBANCO", "Bancoob"}});
        // The last argument is the account's file number. Starting at 7, a remittance writes
        // 00000007 in the lot header and leaves 8 in the account.
        Conta(40, 756, 3069, 123456, 7);
        // Null instead of a file number, to show that it counts as 0 in the file and becomes 1
        // afterwards.
        Conta(41, 756, 3069, 999, QVariant());
        // Same agency and account number as account 40, so the bank is what tells the two apart
        // when a return of bank 756 is read.
        Conta(42, 1, 3069, 123456, 1);
    }

    static TnRegistroRemessa Linha(const QString& dcto, const QString& nosso, int conta = 40)
    {
        // The account number has to agree with the row SetUp wrote for the code: 999 for account
        // 41, 123456 for the others.
        return LinhaBase(756, conta, 3069, conta == 41 ? 999 : 123456, dcto, nosso);
    }

    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                      {"pJuro", "1"}, {"pMulta", "2"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "02"}, {"pCarteira", "1"}, {"pTipoCobranca", "1"}, {"pData", "05/03/2024"}};
        // insert replaces a value already there, so an entry in extra wins over the default of the
        // same name.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    // The layout as the remittance process hands it over.
    QStringList Remeter(const QList<TnRegistroRemessa>& linhas, const QVariantMap& p, int leiaute = 26,
                        const QVariantMap& processo = {{"pDiaCobrancaMulta", "1"}},
                        QList<TnMensagemRemessa>* mensagens = nullptr)
    {
        auto d = TarvoLeiautesRemessa::CriarDestinoRemessa(leiaute, 756);
        // The process's values must be handed over before the records are written, because fields
        // depend on them: pDiaCobrancaMulta moves the interest and fine dates, and
        // pFormaNegativacao changes the protest field of layout 29. A name absent from the map is
        // answered with an empty string.
        TarvoValoresLeiautes400::EntregarRemessa(*d, leiaute, [&](const char* n) { return processo.value(n).toString(); });
        return RemeterPor(*d, linhas, p, mensagens);
    }

    // A segment T and its U of document `dcto` (15 digits) with amounts in
    // cents of 15 digits.
    static QStringList Titulo(int seq, const QString& dcto, const QString& pago, const QString& movimento = "06",
                              const QString& juro = Z(15), const QString& desconto = Z(15),
                              const QString& abatimento = Z(15), const QString& tarifa = Z(15))
    {
        // The T takes number seq and the U seq + 1, so callers advance by 2 per title. Our-number
        // and title amount are the same in every pair, 0000012345 and 100.00, which leaves the
        // document at 59 to tell titles apart. The U carries two dates, and receipts are expected
        // on the one at 138, 20/03/2024.
        return {Registro240({{1, "75600013"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "T"}, {16, movimento},
                             {18, "03069"}, {23, "3"}, {24, "000000123456"}, {36, "9"}, {38, "0000012345"},
                             {58, "1"}, {59, dcto}, {74, "01032024"}, {82, "000000000010000"}, {199, tarifa}}),
                Registro240({{1, "75600013"}, {9, QString::number(seq + 1).rightJustified(5, u'0')}, {14, "U"},
                             {16, movimento}, {18, juro}, {33, desconto}, {48, abatimento}, {63, Z(15)}, {78, pago},
                             {93, pago}, {108, Z(30)}, {138, "20032024"}, {146, "21032024"}})};
    }
    QString GravarRetorno(const QString& nome, const QStringList& titulos, const QString& conta = "000000123456")
    {
        // Two header records come before the titles, so the segment numbered n is line n + 2 of
        // the file, and the messages count that way. The account at 59 can be changed by the
        // caller while the segments keep 123456.
        QStringList linhas{Registro240({{1, "75600000"}, {18, "2"}, {53, "03069"}, {58, "3"}, {59, conta}, {71, "9"}}),
                           Registro240({{1, "75600011T01"}})};
        linhas << titulos << Registro240({{1, "75600015"}}) << Registro240({{1, "75699999"}});
        QFile f(Caminho(nome));
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns a string.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Latin-1 writes one byte per character, which keeps the positions. The file closes when
        // this function returns, before the reader opens it.
        f.write((linhas.join("\r\n") + "\r\n").toLatin1());
        return Caminho(nome);
    }
    void LerRetorno(const QString& caminho, const QVariantMap& extra = {})
    {
        auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(26);
        ASSERT_NE(dynamic_cast<TTarvoRemDestBANCOOB240*>(d.get()), nullptr);
        // Ownership of the destination passes on here, so d must not be used afterwards.
        LerRetornoPor(std::move(d), caminho, extra);
    }
};

} // namespace

// ------------------------------------------------------------------ the layout tables

TEST_F(Cnab240BancoobTeste, LeiautesEValoresDoProcesso)
{
    EXPECT_NE(dynamic_cast<TTarvoRemDestBANCOOB240*>(TarvoLeiautesRemessa::CriarDestinoRetorno(26).get()), nullptr);
    struct TCaso {
        int leiaute;
        QVariantMap processo;
        int dias;
        TnFormaNegativacao forma;
        int diasNegativacao;
    };
    // Layout 26 is given a negativation form and 30 days and takes neither, while layout 29 turns
    // form 2 into automatic negativation with its 30 days. Without pDiaCobrancaMulta the days are
    // 0.
    const TCaso casos[] = {
        {26, {{"pDiaCobrancaMulta", "3"}, {"pFormaNegativacao", "2"}, {"pNegativacaoDias", "30"}}, 3,
         TnFormaNegativacao::Nenhuma, 0},
        {29, {{"pDiaCobrancaMulta", "2"}, {"pFormaNegativacao", "2"}, {"pNegativacaoDias", "30"}}, 2,
         TnFormaNegativacao::NegativacaoAutomatica, 30},
        {29, {{"pFormaNegativacao", "0"}}, 0, TnFormaNegativacao::Nenhuma, 0},
    };
    for (const TCaso& c : casos) {
        auto d = TarvoLeiautesRemessa::CriarDestinoRemessa(c.leiaute, 756);
        auto* b = dynamic_cast<TTarvoRemDestBANCOOB240*>(d.get());
        // Stops the test before a null pointer is used below.
        ASSERT_NE(b, nullptr) << c.leiaute;
        TarvoValoresLeiautes400::EntregarRemessa(*d, c.leiaute, [&](const char* n) { return c.processo.value(n).toString(); });
        EXPECT_EQ(b->Leiaute, c.leiaute);
        EXPECT_EQ(b->DiaCobrancaMulta, c.dias) << c.leiaute;
        EXPECT_EQ(b->FormaNegativacao, c.forma) << c.leiaute;
        EXPECT_EQ(b->NumeroDiasNegativacaoAutomatica, c.diasNegativacao) << c.leiaute;
    }
}

// ------------------------------------------------------------------ the remittance

TEST_F(Cnab240BancoobTeste, TresTitulosDezesseisRegistros)
{
    const QStringList r = Remeter({Linha("101", "11"), Linha("102", "12"), Linha("103", "13")}, Parametros("tres.rem"));
    // Three titles of four segments make 12 records; two headers and two trailers bring the file
    // to 16.
    ASSERT_EQ(r.size(), 16);
    // One character per record: a digit is the record type at position 8, a letter the segment at
    // position 14 of a type 3 record.
    const QString kinds = "01PQRSPQRSPQRS59";
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(r[i].size(), 240) << i;
        const QChar tipo = kinds.at(i);
        if (tipo.isLetter()) {
            EXPECT_EQ(r[i].mid(7, 1), "3") << i;
            EXPECT_EQ(r[i].mid(13, 1), QString(tipo)) << i;
            // Segments are numbered through the whole lot without restarting at each title: index
            // 2 is 00001 and index 13 is 00012.
            EXPECT_EQ(r[i].mid(8, 5), QString::number(i - 1).rightJustified(5, u'0')) << i;
        } else {
            EXPECT_EQ(r[i].mid(7, 1), QString(tipo)) << i;
        }
    }
    // The lot counts its own header and trailer, 1 + 12 + 1 = 14, and three titles of 300.00 add
    // up to 90000 cents.
    EXPECT_EQ(r[14], "756" "0001" "5" + B(9) + "000014" "000003" "00000000000090000" + Z(69) + B(125));
    // One lot and all 16 records, this trailer included.
    EXPECT_EQ(r[15], "756" "9999" "9" + B(9) + "000001" "000016" "000000" + B(205));
    // The file header always "000001"; the lot header the number read (7),
    // which the account then holds raised by one.
    EXPECT_EQ(r[0].mid(157, 6), "000001");
    EXPECT_EQ(r[1].mid(183, 8), "00000007");
    EXPECT_EQ(NumeroArquivo(40), 8);
}

TEST_F(Cnab240BancoobTeste, HeadersEscritosPelasPosicoes)
{
    const QStringList r = Remeter({Linha("101", "11", 41)}, Parametros("headers.rem"));
    ASSERT_EQ(r.size(), 8);
    // The pieces follow the order of the fields, and their lengths add up to 240. The registration
    // number has 14 digits here and 15 in the lot header, which puts agency and account one
    // position further right there.
    const QString header = "756" "0000" "0" + B(9) + "2" "12345678000195" + B(20) + "03069" "3" "000000000999" "9" "0" +
                           QString("ESCRITORIO UM").leftJustified(30, u' ') + QString("SICOOB").leftJustified(30, u' ') +
                           B(10) + "1" "05032024" "101112" "000001" "081" "00000" + B(69);
    EXPECT_EQ(r[0], header);
    // A null file number counts as 0.
    const QString lote = "756" "0001" "1" "R" "01" + B(2) + "040" " " "2" "012345678000195" + B(20) + "03069" "3"
                         "000000000999" "9" " " + QString("ESCRITORIO UM").leftJustified(30, u' ') + B(80) + "00000000"
                         "05032024" "00000000" + B(33);
    EXPECT_EQ(r[1], lote);
    EXPECT_EQ(NumeroArquivo(41), 1);
}

TEST_F(Cnab240BancoobTeste, SegmentosPQRSEscritosPelasPosicoes)
{
    const QStringList r = Remeter({Linha("101", "1234-5")}, Parametros("pqrs.rem"));
    ASSERT_EQ(r.size(), 8);
    // The our-number field is 0000012345, then 01014 for pTipoCobranca 1, then five blanks.
    // Interest runs from 02/03/2024, the due date 01/03/2024 plus the one day of
    // pDiaCobrancaMulta. Its 0.30 is an amount per day: 3 % a month on 300.00 is 9.00, divided by
    // 30 days.
    const QString p = "756" "0001" "3" "00001" "P" " " "01" "03069" "3" "000000123456" "9" " " "000001234501014" + B(5) +
                      "1" "0" " " "2" "2" + QString("101").leftJustified(15, u' ') + "01032024" "000000000030000"
                      "00000" " " "02" "N" "01022024" "1" "02032024" "000000000000030" "0" + Z(8) + Z(45) +
                      QString("101").leftJustified(25, u' ') + "1" "05" "0" + B(3) + "09" + Z(10) + " ";
    EXPECT_EQ(r[2], p);
    // Street, number and complement share one field of 40 characters, the registration number is
    // padded to 15 digits, and the postal code is split into 88000 and 100.
    const QString q = "756" "0001" "3" "00002" "Q" " " "01" "2" "098765432000110" +
                      QString("CLIENTE ACAO LTDA").leftJustified(40, u' ') +
                      QString("RUA DAS FLORES 12 SALA 3").leftJustified(40, u' ') +
                      QString("CENTRO").leftJustified(15, u' ') + "88000" "100" +
                      QString("FLORIANOPOLIS").leftJustified(15, u' ') + "SC" "0" + Z(15) + B(40) + "000" + B(28);
    EXPECT_EQ(r[3], q);
    // The fine starts on the same day as the interest, one day after the due date, and its 2.00 is
    // written with two decimals.
    const QString rr = "756" "0001" "3" "00003" "R" " " "01" + Z(48) + "2" "02032024" "000000000000200" + B(110) + Z(16) +
                       " " + Z(12) + B(2) + "0" + B(9);
    EXPECT_EQ(r[4], rr);
    EXPECT_EQ(r[5], "756" "0001" "3" "00004" "S" " " "01" "3" + B(222));
}

TEST_F(Cnab240BancoobTeste, CamposQueDependemDoLeiauteEDosParametros)
{
    struct TCaso {
        const char* nome;
        int leiaute;
        QVariantMap extra, processo;
        int registro;  // 2 P, 3 Q, 4 R
        std::vector<TPosicao240> posicoes;
        // Linha can be called here because it is static: a local struct has no fixture object to
        // call it on.
        TnRegistroRemessa linha = Linha("101", "1234-5");
    };
    TnRegistroRemessa semNumero = Linha("101", "1234-5");
    // A street number of 0 is written as SN, between the street and the complement.
    semNumero.NumEnderCliente = 0;
    TnRegistroRemessa cepSemHifen = Linha("101", "1234-5");
    cepSemHifen.CEPEnderCliente = "88000100";
    TnRegistroRemessa nomeComSinais = Linha("101", "1234-5");
    // Accents are dropped and letters become capitals. The signs are removed without a blank in
    // their place, so the two blanks around the & both remain between PAO and CIA.
    nomeComSinais.RazaoSocialCliente = "Pão & Cia. (filial)";
    // Layout 26 writes protest 1 even for pProtesto 3, then with 00 days. Layout 29 writes 8 and
    // the 30 days when negativation is on, otherwise the protest choice: 105 for five days, or
    // 300, where the days given are dropped. Interest and fine dates are the due date plus
    // pDiaCobrancaMulta, so 5 gives 06/03/2024 and 0 the due date itself. When the bank issues the
    // boleto, the our-number is blank and 61-62 change from 22 to 11.
    const std::vector<TCaso> casos = {
        {"26: o protesto é sempre 1", 26, {{"pProtesto", "3"}}, {}, 2, {{221, 223, "100"}}},
        {"29 com negativação", 29, {{"pProtesto", "3"}}, {{"pFormaNegativacao", "2"}, {"pNegativacaoDias", "30"}}, 2,
         {{221, 223, "830"}}},
        {"29 sem negativação", 29, {{"pProtesto", "1"}, {"pProtestoDias", "5"}}, {{"pFormaNegativacao", "0"}}, 2,
         {{221, 223, "105"}}},
        {"29 sem protesto", 29, {{"pProtesto", "3"}, {"pProtestoDias", "5"}}, {}, 2, {{221, 223, "300"}}},
        {"banco emite", 26, {{"pEmissaoBoleto", "3"}}, {}, 2, {{38, 57, B(20)}, {61, 62, "11"}}},
        {"cobrança de outro tipo", 26, {{"pTipoCobranca", "2"}}, {}, 2, {{38, 57, "000001234501024" + B(5)}}},
        {"juro mensal", 26, {{"pJuro", "2"}}, {{"pDiaCobrancaMulta", "0"}}, 2,
         {{118, 141, "2" "01032024" "000000000000300"}}},
        {"isento de juro", 26, {{"pJuro", "3"}}, {}, 2, {{118, 141, "0" + Z(8) + Z(15)}}},
        {"carteira em branco", 26, {{"pCarteira", ""}}, {}, 2, {{58, 58, "0"}}},
        {"sem multa", 26, {{"pMulta", "0"}}, {}, 4, {{66, 89, "0" + Z(23)}}},
        {"multa em valor", 26, {{"pMulta", "1"}}, {{"pDiaCobrancaMulta", "5"}}, 4, {{66, 89, "1" "06032024" "000000000000002"}}},
        {"endereço sem número", 26, {}, {}, 3, {{74, 113, QString("RUA DAS FLORES SN SALA 3").leftJustified(40, u' ')}},
         semNumero},
        {"CEP sem hífen", 26, {}, {}, 3, {{129, 136, "88000100"}}, cepSemHifen},
        {"nome com sinais", 26, {}, {}, 3, {{34, 73, QString("PAO  CIA FILIAL").leftJustified(40, u' ')}}, nomeComSinais},
    };
    int n = 0;
    for (const TCaso& c : casos) {
        // A case without process values gets the one day the other tests use; a case that gives
        // some gets just those. The counter gives each case a file of its own.
        const QStringList r = Remeter({c.linha}, Parametros(QStringLiteral("caso%1.rem").arg(++n), c.extra), c.leiaute,
                                      c.processo.isEmpty() ? QVariantMap{{"pDiaCobrancaMulta", "1"}} : c.processo);
        ASSERT_EQ(r.size(), 8) << c.nome;
        Conferir(r[c.registro], c.posicoes, c.nome);
    }
}

TEST_F(Cnab240BancoobTeste, TituloSemNossoNumeroTambemVai)
{
    // The bank gives the our-number: no title is left out.
    const QStringList r = Remeter({Linha("101", "0"), Linha("102", "")}, Parametros("sem.rem", {{"pEmissaoBoleto", "3"}}));
    ASSERT_EQ(r.size(), 12);
    // The lot trailer, at index 10: ten records in the lot, 1 + 8 + 1, and two titles.
    EXPECT_EQ(r[10].mid(17, 12), "000010000002");
}

TEST_F(Cnab240BancoobTeste, ContaSemConvenioNaoGeraArquivo)
{
    nDMConexao().Executar("update CAIXACONTA set NUMEROCONVENIO = null where CODIGOCAIXACONTA = 40");
    try {
        Remeter({Linha("101", "11")}, Parametros("semconvenio.rem"));
        // FAIL returns from the test instead of throwing, so the catch below sees only what the
        // remittance threw.
        FAIL() << "gerou sem convênio";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), TarvoSRemessaConvenio());
    }
    // A refused remittance leaves no trace: no file on disk, and the account's number still the 7
    // that SetUp wrote.
    EXPECT_FALSE(QFileInfo::exists(Caminho("semconvenio.rem")));
    EXPECT_EQ(NumeroArquivo(40), 7);
}

// ------------------------------------------------------------------ the return

TEST_F(Cnab240BancoobTeste, RetornoPeloNumeroDoDocumento)
{
    struct TCaso {
        const char* dcto;     // the receivable's document
        QString arquivo;      // the document in the file (T 59-73)
        QString pago, juro, desconto, abatimento, tarifa;
        const char* recebido; // "value interest discount fee date account"
        const char* status;   // of the receivable afterwards
    };
    // Every title is 100.00. For 203, discount 7.00 and abatement 3.00 add up to 10.00 and settle
    // the title together with the 90.00 paid; for 202 nothing accounts for the missing 5.00, so
    // the status is 2. For 204 the line's 5.00 of interest is taken off the 105.00, while 206
    // names no interest and is received at the full 105.00.
    const TCaso casos[] = {
        {"201", "000000000000201", "000000000010000", Z(15), Z(15), Z(15), "000000000000150",
         "100.00 0.00 0.00 1.50 20/03/2024 40", "3"},
        // Below the title: what was paid; the discount and abatement of the
        // line as discount; the rest open.
        {"202", "000000000000202", "000000000009500", Z(15), Z(15), Z(15), Z(15), "95.00 0.00 0.00 0.00 20/03/2024 40", "2"},
        {"203", "000000000000203", "000000000009000", Z(15), "000000000000700", "000000000000300", Z(15),
         "90.00 0.00 10.00 0.00 20/03/2024 40", "3"},
        // Above the title: what was paid less the line's interest.
        {"204", "000000000000204", "000000000010500", "000000000000500", Z(15), Z(15), Z(15),
         "100.00 5.00 0.00 0.00 20/03/2024 40", "3"},
        {"206", "000000000000206", "000000000010500", Z(15), Z(15), Z(15), Z(15), "105.00 0.00 0.00 0.00 20/03/2024 40", "3"},
        // Compared as numbers, leading zeros aside.
        {"0205", "205            ", "000000000010000", Z(15), Z(15), Z(15), Z(15), "100.00 0.00 0.00 0.00 20/03/2024 40", "3"},
    };
    QStringList linhas;
    int seq = 1;
    for (const TCaso& c : casos) {
        // The our-numbers start at 9001 and none is the 12345 of the file, so a match can come
        // only from the document.
        Receber(c.dcto, "100.00", 9000 + seq, 40);
        linhas << Titulo(seq, c.arquivo, c.pago, "06", c.juro, c.desconto, c.abatimento, c.tarifa);
        seq += 2;
    }
    LerRetorno(GravarRetorno("pagos.ret", linhas));
    for (const TCaso& c : casos) {
        // Comparing with a list of one entry also catches a document received twice.
        EXPECT_EQ(Recebidos(c.dcto), QStringList{c.recebido}) << c.dcto << m_mensagens.join("\n").toStdString();
        EXPECT_EQ(StatusCR(c.dcto), c.status) << c.dcto;
    }
    // A T and its U make one row together; headers and trailers add none.
    ASSERT_EQ(m_linhas.size(), 6);
    EXPECT_EQ(m_linhas[0].NossoNumero, "12345");
    EXPECT_EQ(m_linhas[0].NumeroAgencia, 3069);
    EXPECT_EQ(m_linhas[0].NumeroConta, 123456);
}

TEST_F(Cnab240BancoobTeste, RetornoQueNaoBaixaFicaNaListagem)
{
    Receber("301", "100.00", 301, 40);
    Receber("302", "100.00", 302, 40);
    Receber("303", "100.00", 303, 40);
    // The same document in a cash account of another bank.
    Receber("304", "100.00", 304, 42);
    // Two open receivables of one document, in two offices.
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Escritório Dois"}, {"CODIGOEMPRESA", 1},
                           {"CODIGOESTAB", 1}, {"DATAINICIALFATUSU", QDate(2024, 1, 1)},
                           {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
    Receber("305", "100.00", 305, 40);
    Inserir("CONTARECEBER", {{"CODIGOESCRIT", 2}, {"NUMERODCTOCR", "305"}, {"CODIGOCLIENTE", 10},
                             {"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 3, 1)},
                             {"VALORCR", "100.00"}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 2},
                             {"NOSSONUMERO", 305}, {"CODIGOCAIXACONTA", 40}});
    QStringList linhas;
    // Movement 17 settles a title as 06 does, and 02 does not. Document 999 has no receivable, 304
    // belongs to the account of bank 1, 305 is open in two offices, and NF-303 is not a number.
    linhas << Titulo(1, "000000000000301", "000000000010000", "17")
           << Titulo(3, "000000000000302", "000000000010000", "02", Z(15), Z(15), Z(15), "000000000000250")
           << Titulo(5, "000000000000999", "000000000001000") << Titulo(7, "000000000000304", "000000000010000")
           << Titulo(9, "000000000000305", "000000000010000") << Titulo(11, "NF-303         ", "000000000010000");
    LerRetorno(GravarRetorno("movimentos.ret", linhas), {{"pCodigoEscrit", ""}});
    EXPECT_EQ(Recebidos("301").size(), 1);
    EXPECT_TRUE(Recebidos("302").isEmpty());
    EXPECT_TRUE(Recebidos("303").isEmpty());
    EXPECT_TRUE(Recebidos("304").isEmpty());
    // Counts every receipt in the table, so neither office's 305 was posted.
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
    ASSERT_EQ(m_linhas.size(), 6);
    EXPECT_EQ(m_linhas[1].TipoInscr, TTarvoDMRemessa::stNaoPostar);
    EXPECT_EQ(m_linhas[1].NumeroDctoCR, "302");
    // These are 999, 304 and NF-303. With no receivable found, the row has no document and keeps
    // the file's our-number, which is what identifies it in the listing. The digits inside NF-303
    // are not enough to reach receivable 303.
    for (int i : {2, 3, 5}) {
        EXPECT_EQ(m_linhas[i].TipoInscr, TTarvoDMRemessa::stNaoPostar) << i;
        EXPECT_TRUE(m_linhas[i].NumeroDctoCR.isEmpty()) << i;
        EXPECT_EQ(m_linhas[i].NossoNumero, "12345") << i;
    }
    // The 10.00 paid according to the U segment, not the 100.00 that the T gives as the title's
    // amount.
    EXPECT_EQ(m_linhas[2].ValorCR, Decimal::fromString("10.00"));
    // Two candidates get a status of their own; the reader does not choose between them.
    EXPECT_EQ(m_linhas[4].TipoInscr, TTarvoDMRemessa::stVariasAbertas);
    EXPECT_TRUE(m_mensagens.contains("movimentos.ret, linha 5: ocorrência 02 do documento 302 não é liquidação; não "
                                     "baixado."))
        << m_mensagens.join("\n").toStdString();
    EXPECT_TRUE(m_mensagens.contains("movimentos.ret, linha 11: o documento 305 está em mais de um título em aberto "
                                     "(documentos 305, 305); nada foi baixado por esta linha."))
        << m_mensagens.join("\n").toStdString();
}

TEST_F(Cnab240BancoobTeste, RetornoDeContaNaoConfiguradaNaoBaixa)
{
    Receber("401", "100.00", 401, 40);
    // Only the header names account 1111; the segments still carry 123456 and document 401 is
    // open. The header's account decides, so nothing is posted.
    LerRetorno(GravarRetorno("outra.ret", Titulo(1, "000000000000401", "000000000010000"), "000000001111"));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    // The message gives the numbers without leading zeros, and it must appear once.
    EXPECT_EQ(m_mensagens.filter("nenhuma conta caixa do banco 756, agência 3069 e conta 1111").size(), 1)
        << m_mensagens.join("\n").toStdString();
}
