// Bank remittance, CNAB 240: the frame (lot, sequence, counts, totals, file
// number) on Banco do Brasil's layout, its records written by hand from the
// layout's positions, and Banco do Brasil's return read and posted.
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestBB240_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"

namespace {

using namespace apoio_remessa240;

// Fixture for the Banco do Brasil tests. For the remittance, rows from Linha and parameters from
// Parametros go through Remeter, which returns the written records. For the return, Receber
// creates receivables, Titulo and GravarRetorno write a file, and LerRetorno reads and posts it;
// the tests then look at the received rows, the listed lines and the messages.
class Cnab240BBTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco do Brasil"}});
        // Account 40 starts with file number 7, and account 41 has a null counter. Many tests
        // below count on these values: 8 after a remittance from account 40, still 7 after a
        // refused one, 1 after the first from account 41.
        Conta(40, 1, 328, 7536, 7);
        Conta(41, 1, 328, 9999, QVariant());
    }

    // A row of cash account 40 (or 41).
    static TnRegistroRemessa Linha(const QString& dcto, const QString& nosso, int conta = 40)
    {
        // The account number has to agree with SetUp: 7536 for cash account 40, and 9999 for any
        // other code, which fits only 41.
        TnRegistroRemessa r = LinhaBase(1, conta, 328, conta == 40 ? 7536 : 9999, dcto, nosso);
        r.NomeBanco = "Banco do Brasil";
        return r;
    }

    // A complete set of process parameters for one file name; extra holds just the ones a test
    // changes.
    QVariantMap Parametros(const QString& arquivo, const QVariantMap& extra = {}) const
    {
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                      {"pJuro", "1"}, {"pMulta", "2"}, {"pProtesto", "1"}, {"pProtestoDias", "5"},
                      {"pEspecieTitulo", "01"}, {"pCarteira", "17"}, {"pData", "05/03/2024"},
                      {"pMensagem", "Não receber após o vencimento"}};
        // insert replaces the value of a key already there, so extra wins over the defaults:
        // {"pJuro", "2"} leaves a single pJuro, with 2.
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        return p;
    }

    // The wallet and its variation are set on the layout object, apart from the pCarteira of the
    // parameters; a test may give the two different values. The messages are collected only when a
    // list is passed.
    QStringList Remeter(const QList<TnRegistroRemessa>& linhas, const QVariantMap& p, int carteira = 17,
                        int variacao = 19, QList<TnMensagemRemessa>* mensagens = nullptr)
    {
        TTarvoRemDestBB240 destino;
        destino.Carteira = carteira;
        destino.VariacaoCarteira = variacao;
        return RemeterPor(destino, linhas, p, mensagens);
    }

    // A segment T and its U for our-number `nosso` (after the agreement's 7
    // digits) with the amounts in cents of 15 digits.
    static QStringList Titulo(int seq, const QString& nosso, const QString& pago, const QString& desconto = Z(15),
                              const QString& abatimento = Z(15), const QString& movimento = "06",
                              const QString& tarifa = Z(15))
    {
        // Seven digits of agreement plus the number in ten make 17, and blanks fill the field's
        // 20: "201" becomes 32948600000000201 and three blanks. A number of more than ten digits
        // would not be cut and would shift the rest.
        const QString nn = ("3294860" + nosso.rightJustified(10, u'0')).leftJustified(20, u' ');
        // The pair takes two sequence numbers, seq for the T and seq + 1 for the U, so callers
        // advance by 2 for each title. The reader takes the paid amount from 78-92 of the U; the
        // same text is also put at 82 of the T and at 93 of the U.
        return {Registro240({{1, "00100013"}, {9, QString::number(seq).rightJustified(5, u'0')}, {14, "T"}, {16, movimento},
                             {18, "00328"}, {23, "6"}, {24, "000000007536"}, {36, "7"}, {38, nn}, {82, pago},
                             {199, tarifa}}),
                Registro240({{1, "00100013"}, {9, QString::number(seq + 1).rightJustified(5, u'0')}, {14, "U"},
                             {16, movimento}, {18, Z(15)}, {33, desconto}, {48, abatimento}, {63, Z(15)}, {78, pago},
                             {93, pago}, {108, Z(30)}, {138, "20032024"}, {146, "21032024"}})};
    }
    QString GravarRetorno(const QString& nome, const QStringList& titulos)
    {
        QStringList linhas{Registro240({{1, "00100000"}, {18, "2"}}), Registro240({{1, "00100011T01"}})};
        linhas << titulos << Registro240({{1, "00100015"}}) << Registro240({{1, "00199999"}});
        QFile f(Caminho(nome));
        // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join("\r\n") + "\r\n").toLatin1());
        // The file object is destroyed on return, which closes the file, so the caller can read it
        // at once.
        return Caminho(nome);
    }
    // Here tarifa says whether the bank's fee is imported, and convenio is the number of digits of
    // the agreement at the start of the our-number, 7 or 6.
    void LerRetorno(const QString& caminho, bool tarifa = false, int convenio = 7)
    {
        auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(1);
        // The table returns the general type, and the two options belong to this layout. They must
        // be set before the move below, since the reading takes over the object.
        auto* bb = dynamic_cast<TTarvoRemDestBB240*>(d.get());
        // A failure here leaves only this helper; the calling test goes on and then fails on its
        // own checks.
        ASSERT_NE(bb, nullptr);
        bb->ImportarTarifa = tarifa;
        bb->ContCharConvenio = convenio;
        LerRetornoPor(std::move(d), caminho);
    }
    // Reads the sample file with or without fees. The receivables use their our-number as document
    // number too, so one value serves to create each and to find it again.
    void LerExemplo(bool tarifa)
    {
        const QString exemplo = QStringLiteral(TARVO_DADOS_TESTE_TARVOPK) + "/cnab240/banco_brasil.ret";
        ASSERT_TRUE(QFileInfo::exists(exemplo));
        const std::pair<qint64, const char*> titulos[] = {
            {196, "40.00"}, {236, "30.00"}, {244, "15.00"}, {249, "15.00"}, {5048, "28.80"}};
        for (const auto& [nosso, valor] : titulos) Receber(QString::number(nosso), valor, nosso, 40);
        // The sample's payments are of 21/03/2011; the receivables get an earlier issue date
        // before the file is read.
        EmitidasEm(QDate(2011, 3, 1));
        LerRetorno(exemplo, tarifa);
        // A received row reads as amount, interest, discount, fee, date and cash account. Only the
        // fee may differ between the two runs, 5.00 or 0.00; the amount received stays the
        // title's, without the fee taken off.
        for (const auto& [nosso, valor] : titulos)
            EXPECT_EQ(Recebidos(QString::number(nosso)),
                      QStringList{QStringLiteral("%1 0.00 0.00 %2 21/03/2011 40").arg(valor, tarifa ? "5.00" : "0.00")})
                << nosso << m_mensagens.join("\n").toStdString();
        // No row beyond the five titles, which the loop above would not notice.
        EXPECT_EQ(Contar("CONTARECEBIDA"), 5);
    }

};

} // namespace

// ------------------------------------------------------------------ the layout tables

TEST_F(Cnab240BBTeste, CriadoPelaTabelaDeLeiautes)
{
    EXPECT_NE(dynamic_cast<TTarvoRemDestBB240*>(TarvoLeiautesRemessa::CriarDestinoRemessa(1, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<TTarvoRemDestBB240*>(TarvoLeiautesRemessa::CriarDestinoRetorno(1).get()), nullptr);
    // The process's parameters reach the layout.
    auto d = TarvoLeiautesRemessa::CriarDestinoRemessa(1, 1);
    // 170 has three digits, so a wallet cut to two on its way to the layout would show here. A
    // name missing from the map is read as an empty string.
    const QVariantMap rem{{"pCarteira", "170"}, {"pVariacao", "19"}};
    TarvoValoresLeiautes400::EntregarRemessa(*d, 1, [&](const char* n) { return rem.value(n).toString(); });
    auto* bb = dynamic_cast<TTarvoRemDestBB240*>(d.get());
    ASSERT_NE(bb, nullptr);
    EXPECT_EQ(bb->Carteira, 170);
    EXPECT_EQ(bb->VariacaoCarteira, 19);
    // Both turns use the same object. The second one proves that "0" puts back 7 digits and no fee
    // after the first has set 6 and the fee, and does not merely leave what it finds.
    for (const auto& [seis, tarifa, digitos, importa] :
         {std::tuple{"1", "1", 6, true}, std::tuple{"0", "0", 7, false}}) {
        const QVariantMap ret{{"pConvenioSeisDigitos", seis}, {"pImportarTarifa", tarifa}};
        TarvoValoresLeiautes400::EntregarRetorno(*bb, [&](const char* n) { return ret.value(n).toString(); });
        EXPECT_EQ(bb->ContCharConvenio, digitos);
        EXPECT_EQ(bb->ImportarTarifa, importa);
    }
}

// ------------------------------------------------------------------ the remittance

TEST_F(Cnab240BBTeste, TresTitulosTrezeRegistrosSequenciaEContagens)
{
    // Two headers, three segments for each of the three titles and two trailers: 2 + 9 + 2 = 13
    // records.
    const QStringList r = Remeter({Linha("101", "11"), Linha("102", "12"), Linha("103", "13")}, Parametros("tres.rem"));
    ASSERT_EQ(r.size(), 13);
    // One character for each record in file order. A digit is the record type at position 8; a
    // letter is the segment at position 14 of a record whose type is 3.
    const QString kinds = "01PQRPQRPQR59";
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(r[i].size(), 240) << i;
        const QChar tipo = kinds.at(i);
        if (tipo.isLetter()) {
            EXPECT_EQ(r[i].mid(7, 1), "3") << i;
            EXPECT_EQ(r[i].mid(13, 1), QString(tipo)) << i;
            // The sequence starts at 1 in the lot and runs on across titles. The first P is record
            // index 2 and gets 00001, the last R is index 10 and gets 00009.
            EXPECT_EQ(r[i].mid(8, 5), QString::number(i - 1).rightJustified(5, u'0')) << i;
        } else {
            EXPECT_EQ(r[i].mid(7, 1), QString(tipo)) << i;
        }
    }
    // The lot counts its own header and trailer but not those of the file: 13 - 2 = 11. The total
    // is three titles of 300.00, in cents.
    Conferir(r[11], {{1, 8, "00100015"}, {9, 17, B(9)}, {18, 23, "000011"}, {24, 41, "000000000000090000"},
                     {42, 240, B(199)}},
             "trailer do lote");
    // One lot and all 13 records, the file's header and trailer included.
    Conferir(r[12], {{1, 8, "00199999"}, {9, 17, B(9)}, {18, 23, "000001"}, {24, 29, "000013"}, {30, 35, "000000"},
                     {36, 240, B(205)}},
             "trailer do arquivo");
    // The file number read (7) in both headers; the account then holds 8.
    EXPECT_EQ(r[0].mid(157, 6), "000007");
    // The same number as in the file header, but in eight digits at positions 184-191 where the
    // other has six at 158-163.
    EXPECT_EQ(r[1].mid(183, 8), "00000007");
    EXPECT_EQ(NumeroArquivo(40), 8);
}

// Both headers compared in full, for account 41 with its null counter. Adjacent literals are
// joined by the compiler before any +, so a chain of quoted pieces is one text, cut field by field
// for the reader.
TEST_F(Cnab240BBTeste, HeadersEscritosPelasPosicoes)
{
    // The wallet set on the layout is 170 here, while pCarteira stays 17; both headers show 17
    // followed by the variation as 019.
    const QStringList r = Remeter({Linha("101", "11", 41)}, Parametros("headers.rem"), 170, 19);
    ASSERT_EQ(r.size(), 7);
    // File header: a null counter counts as 0.
    const QString header = "001" "0000" "0" + B(9) + "2" "12345678000195" "003294860" "0014" "17" "019" + B(2) +
                           "00328" "3" "000000009999" "9" " " + QString("ESCRITORIO UM").leftJustified(30, u' ') +
                           QString("BANCO DO BRASIL").leftJustified(30, u' ') + B(10) + "1" "05032024" "101112" "000000"
                           "030" "00000" + B(54) + "000" + B(12);
    EXPECT_EQ(r[0], header);
    // The message loses its accents and turns to capitals. Eight zeros stand for file number 0,
    // then come the date of the parameters and a second date, which stays zero because the slip
    // option is 2.
    const QString lote = "001" "0001" "1" "R" "01" + B(2) + "020" " " "2" "012345678000195" "003294860" "0014" "17"
                         "019" + B(2) + "00328" "3" "000000009999" "9" " " +
                         QString("ESCRITORIO UM").leftJustified(30, u' ') +
                         QString("NAO RECEBER APOS O VENCIMENTO").leftJustified(40, u' ') + B(40) + "00000000"
                         "05032024" "00000000" + B(33);
    EXPECT_EQ(r[1], lote);
    // The null counter was written as 0 and moves to 1, so the next file of this account gets a
    // number of its own.
    EXPECT_EQ(NumeroArquivo(41), 1);
}

// The three segments of one title compared over all 240 positions, for account 40 and the
// unchanged parameters.
TEST_F(Cnab240BBTeste, SegmentosPQREscritosPelasPosicoes)
{
    // The row's our-number has a hyphen, and the record must carry the 17 digits without it,
    // followed by three blanks.
    const QStringList r = Remeter({Linha("101", "3294860-0000000019")}, Parametros("pqr.rem"));
    ASSERT_EQ(r.size(), 7);
    // Daily interest is an amount in cents: 3.00% a month on 300.00 is 9.00, and a thirtieth of
    // that is 0.30, written as 30. Near the end, "1" and "05" are the protest option and its 5
    // days filled to two digits.
    const QString p = "001" "0001" "3" "00001" "P" " " "01" "00328" "3" "000000007536" "9" " " "32948600000000019   "
                      "1" "1" "2" "2" "2" + QString("101").leftJustified(15, u' ') + "01032024" "000000000030000" "00000"
                      " " "01" "N" "01022024" "1" "00000000" "000000000000030" "0" + Z(53) +
                      QString("101").leftJustified(25, u' ') + "1" "05" "0" "000" "09" + Z(10) + " ";
    EXPECT_EQ(r[2], p);
    // The street, number and complement are joined into one text of 37 characters with three
    // blanks after it, and the postal code has no hyphen.
    const QString q = "001" "0001" "3" "00002" "Q" " " "01" "2" "098765432000110" +
                      QString("CLIENTE ACAO LTDA").leftJustified(40, u' ') +
                      QString("RUA DAS FLORES 12 SALA 3").leftJustified(37, u' ') + B(3) +
                      QString("CENTRO").leftJustified(15, u' ') + "88000100" + QString("FLORIANOPOLIS").leftJustified(15, u' ') +
                      "SC" "0" + Z(15) + B(40) + "000" + B(28);
    EXPECT_EQ(r[3], q);
    // The fine follows 48 zeros: option 2, the date 01032024, which is the due date of segment P,
    // and 200, which is 2.00 with two decimals.
    const QString rr = "001" "0001" "3" "00003" "R" " " "01" + Z(48) + "2" "01032024" "000000000000200" + B(110) + Z(32) +
                       B(9);
    EXPECT_EQ(r[4], rr);
}

// Each case changes a parameter or the row and checks only the positions that depend on it; what
// the fields hold otherwise is in the two tests above.
TEST_F(Cnab240BBTeste, CamposQueDependemDosParametros)
{
    struct TCaso {
        const char* nome;
        QVariantMap extra;
        // Index into the records returned, where 0 is the file header.
        int registro;  // 1 lot header, 2 P, 3 Q, 4 R
        std::vector<TPosicao240> posicoes;
        // The usual row, unless a case ends with one of its own; only the address case does.
        TnRegistroRemessa linha = Linha("101", "11");
    };
    TnRegistroRemessa semNumero = Linha("101", "11");
    // Zero means no number, and the address must then say SN in its place.
    semNumero.NumEnderCliente = 0;
    // Position 60 depends on two parameters: wallet 18 gives 1 with slip option 2 but 2 with
    // option 3. "No protest" must write 300, dropping the 5 days still in the parameters. A fine
    // by amount and one by rate both end in 200, so only the code at position 66 tells them apart,
    // and without a fine the date turns to zeros as well.
    const std::vector<TCaso> casos = {
        {"juro por dia, emissão pelo banco", {{"pEmissaoBoleto", "1"}}, 2,
         {{127, 141, "000000000000030"}, {61, 61, "1"}, {62, 62, "1"}}},
        {"emissão 1: data no header do lote", {{"pEmissaoBoleto", "1"}}, 1, {{200, 207, "05032024"}}},
        {"emissão 3: o banco gera o nosso número", {{"pEmissaoBoleto", "3"}, {"pCarteira", "18"}}, 2,
         {{38, 57, Z(17) + B(3)}, {60, 60, "2"}, {62, 62, "2"}}},
        {"emissão 3: sem data no header do lote", {{"pEmissaoBoleto", "3"}}, 1, {{200, 207, "00000000"}}},
        {"carteira 18 com emissão 2", {{"pCarteira", "18"}}, 2, {{58, 58, "1"}, {60, 60, "1"}}},
        {"carteira em branco", {{"pCarteira", ""}}, 2, {{58, 58, "0"}, {60, 60, "2"}}},
        {"juro mensal: a taxa", {{"pJuro", "2"}}, 2, {{118, 118, "2"}, {127, 141, "000000000000300"}}},
        {"protesto 2 com dias", {{"pProtesto", "2"}, {"pProtestoDias", "7"}}, 2, {{221, 223, "207"}}},
        {"sem protesto", {{"pProtesto", "3"}}, 2, {{221, 223, "300"}}},
        {"sem multa", {{"pMulta", "0"}}, 4, {{66, 89, "0" + Z(8) + Z(15)}}},
        {"multa em valor", {{"pMulta", "1"}}, 4, {{66, 89, "101032024000000000000200"}}},
        {"endereço sem número", {}, 3, {{74, 110, QString("RUA DAS FLORES SN SALA 3").leftJustified(37, u' ')}},
         semNumero},
    };
    // Numbers the files, so that each case writes and reads one of its own. The account's file
    // number moves on from case to case, which is why no case here checks it.
    int n = 0;
    for (const TCaso& c : casos) {
        const QStringList r = Remeter({c.linha}, Parametros(QStringLiteral("caso%1.rem").arg(++n), c.extra));
        ASSERT_EQ(r.size(), 7) << c.nome;
        Conferir(r[c.registro], c.posicoes, c.nome);
    }
}

// Rows whose our-number is 0 are left out one by one with a warning, but the file is still
// written, with an empty lot, and it uses up a file number.
TEST_F(Cnab240BBTeste, TitulosSemNossoNumeroFicamForaEONumeroAvanca)
{
    QList<TnMensagemRemessa> mensagens;
    const QStringList r =
        Remeter({Linha("101", "0"), Linha("102", "0")}, Parametros("sem.rem"), 17, 19, &mensagens);
    ASSERT_EQ(r.size(), 4);
    // The lot counts only its header and trailer, and the total is 18 zeros. In the file trailer
    // below that gives one lot and four records.
    EXPECT_EQ(r[2].mid(17, 24), "000002" + Z(18));
    EXPECT_EQ(r[3].mid(17, 12), "000001000004");
    EXPECT_EQ(NumeroArquivo(40), 8);
    QStringList textos;
    for (const auto& m : mensagens) {
        textos << m.Texto;
        EXPECT_EQ(m.Nivel, ntMsgAviso);
    }
    // Exactly one warning names each document, so a row is neither dropped in silence nor reported
    // twice.
    EXPECT_EQ(textos.filter("102").size(), 1) << textos.join("\n").toStdString();
    EXPECT_EQ(textos.filter("101").size(), 1);
}

// An empty list differs from a list whose rows are all left out: no file is written, the number
// stays 7 and a single message is given.
TEST_F(Cnab240BBTeste, SemTitulosNemArquivoNemNumero)
{
    QList<TnMensagemRemessa> mensagens;
    EXPECT_TRUE(Remeter({}, Parametros("vazio.rem"), 17, 19, &mensagens).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Caminho("vazio.rem")));
    EXPECT_EQ(NumeroArquivo(40), 7);
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].Texto, "Não possui registros!");
}

// A value wider than its field must stop the remittance rather than be cut: 120 days in two
// positions would otherwise go out as another term.
TEST_F(Cnab240BBTeste, ValorLongoDemaisRecusadoNomeandoDocumentoECampo)
{
    try {
        Remeter({Linha("DOC-7", "11")}, Parametros("longo.rem", {{"pProtestoDias", "120"}}));
        FAIL() << "aceitou um prazo de protesto de 3 dígitos";
    } catch (const EnException& e) {
        // The text names the document, the field, the value and the width, enough to find the
        // title to correct.
        EXPECT_EQ(e.Message(), "Documento DOC-7: Campo prazo de protesto: '120' não cabe nas 2 posições do arquivo.");
    }
    // The refusal comes in the middle of a title, so neither the records before it may remain as a
    // file nor the number be spent.
    EXPECT_FALSE(QFileInfo::exists(Caminho("longo.rem")));
    EXPECT_EQ(NumeroArquivo(40), 7);
}

// ------------------------------------------------------------------ the return

TEST_F(Cnab240BBTeste, ChaveDoNossoNumeroPeloConvenio)
{
    struct TCaso {
        int digitos;
        QString nosso;
        qint64 chave;
    };
    // With 7 digits the key is the ten digits after the agreement: 0000000196 gives 196. With 6 it
    // is only the next five, 04417, giving 4417; the 3 behind them is not part of the key.
    const TCaso casos[] = {
        {7, "3294860" "0000000196" "   ", 196},
        {6, "123456" "04417" "3" + B(8), 4417},
        {7, "3294860" "0000005048" "   ", 5048},
    };
    for (const TCaso& c : casos) {
        // The file name and line number passed here serve only for the text of an error.
        const auto l = SegmentoTRetornoCnab240().Ler(Registro240({{1, "00100013"}, {14, "T"}, {38, c.nosso}}), "x.ret", 3);
        EXPECT_EQ(TTarvoRemDestBB240::ChaveNossoNumero(l, c.digitos), c.chave) << c.nosso.toStdString();
    }
    const auto l = SegmentoTRetornoCnab240().Ler(Registro240({{1, "00100013"}, {14, "T"}, {38, "3294860ABC"}}), "x.ret", 3);
    try {
        TTarvoRemDestBB240::ChaveNossoNumero(l, 7);
        FAIL();
    } catch (const larguraFixa::EnLarguraFixa& e) {
        // The message shows the whole field of 20 positions, so the ten characters given are
        // followed by ten blanks.
        EXPECT_EQ(e.Message(), "x.ret, linha 3: campo nosso número (posições 38-57) inválido: '3294860ABC          '");
    }
}

// banco_brasil.ret (LF ends, a lot header of 241 characters): five paid
// titles of agency 328, account 7536, each with a fee of 5.00.
TEST_F(Cnab240BBTeste, ArquivoDeExemploComTarifa) { LerExemplo(true); }
// Without the import the same file must give the same five rows, with the fee at zero.
TEST_F(Cnab240BBTeste, ArquivoDeExemploSemTarifa) { LerExemplo(false); }

// Four payments of titles of 100.00 in one file. What the bank explains as discount or abatement
// lands in the discount, a shortfall without explanation leaves the title partly received, and
// what exceeds the title is interest.
TEST_F(Cnab240BBTeste, PagoAbaixoOuAcimaDoTitulo)
{
    struct TCaso {
        const char* dcto;
        qint64 nosso;
        QString pago, desconto, abatimento;
        const char* recebido;
        const char* status;  // of the receivable afterwards (2: partly received)
    };
    // Title 202 has 95.00 paid and 5.00 of abatement, and its row shows 5.00 as discount. Title
    // 203 has the same 95.00 but nothing for the other 5.00, so it gets status 2. Title 204 splits
    // 105.00 into 100.00 and 5.00 of interest.
    const TCaso casos[] = {
        {"201", 201, "000000000009000", "000000000001000", Z(15), "90.00 0.00 10.00 0.00 20/03/2024 40", nullptr},
        {"202", 202, "000000000009500", Z(15), "000000000000500", "95.00 0.00 5.00 0.00 20/03/2024 40", nullptr},
        {"203", 203, "000000000009500", Z(15), Z(15), "95.00 0.00 0.00 0.00 20/03/2024 40", "2"},
        {"204", 204, "000000000010500", Z(15), Z(15), "100.00 5.00 0.00 0.00 20/03/2024 40", nullptr},
    };
    QStringList linhas;
    int seq = 1;
    for (const TCaso& c : casos) {
        Receber(c.dcto, "100.00", c.nosso, 40);
        linhas << Titulo(seq, QString::number(c.nosso), c.pago, c.desconto, c.abatimento);
        // The T and the U of a title each use a sequence number.
        seq += 2;
    }
    LerRetorno(GravarRetorno("pagos.ret", linhas));
    for (const TCaso& c : casos) {
        EXPECT_EQ(Recebidos(c.dcto), QStringList{c.recebido}) << c.dcto << m_mensagens.join("\n").toStdString();
        // Null means that the case says nothing about the status, so it is checked for title 203
        // alone.
        if (c.status) {
            EXPECT_EQ(StatusCR(c.dcto), c.status) << c.dcto;
        }
    }
}

TEST_F(Cnab240BBTeste, SoLiquidacoesBaixamEOutrasFicamNaListagem)
{
    Receber("301", "100.00", 301, 40);
    Receber("302", "100.00", 302, 40);
    Receber("303", "100.00", 303, 40);
    // 06 and 17 liquidate; 02 (entry confirmed) with its fee does not; an
    // entry without any amount gives no row; 999 is no receivable.
    QStringList linhas;
    linhas << Titulo(1, "301", "000000000010000") << Titulo(3, "302", "000000000010000", Z(15), Z(15), "17")
           << Titulo(5, "303", Z(15), Z(15), Z(15), "02", "000000000000250") << Titulo(7, "303", Z(15), Z(15), Z(15), "02")
           << Titulo(9, "999", "000000000001000");
    LerRetorno(GravarRetorno("movimentos.ret", linhas), true);
    EXPECT_EQ(Recebidos("301").size(), 1);
    EXPECT_EQ(Recebidos("302").size(), 1);
    EXPECT_TRUE(Recebidos("303").isEmpty());
    // Five titles give four listed lines, since the one without amounts is dropped. The size is
    // asserted because the lines are indexed next.
    ASSERT_EQ(m_linhas.size(), 4);
    EXPECT_EQ(m_linhas[2].TipoInscr, TTarvoDMRemessa::stNaoPostar);
    EXPECT_EQ(m_linhas[2].NumeroDctoCR, "303");
    EXPECT_EQ(m_linhas[3].TipoInscr, TTarvoDMRemessa::stNaoPostar);
    // The listing shows the our-number without the agreement and the leading zeros, so a title
    // that matches no receivable can still be recognised.
    EXPECT_EQ(m_linhas[3].NossoNumero, "999");
    EXPECT_EQ(m_linhas[3].ValorCR, Decimal::fromString("10.00"));
    EXPECT_TRUE(m_mensagens.contains("movimentos.ret, linha 7: ocorrência 02 do documento 303 não é liquidação; não "
                                     "baixado."))
        << m_mensagens.join("\n").toStdString();
}

// In each case the first title is complete and valid, and the fault lies in the second. Nothing
// may be posted, not even the first, so the whole file has to be converted before any title is
// posted.
TEST_F(Cnab240BBTeste, LinhaQueNaoConverteNaoBaixaNada)
{
    Receber("401", "100.00", 401, 40);
    Receber("402", "100.00", 402, 40);
    struct TCaso {
        const char* nome;
        std::function<QStringList()> linhas;
        QString mensagem;
    };
    const std::vector<TCaso> casos = {
        {"U sem T",
         [] {
             QStringList l = Titulo(1, "401", "000000000010000") + Titulo(3, "402", "000000000010000");
             l.removeAt(2);
             return l;
         },
         "erro.ret, linha 5: campo segmento (posições 14-14) inválido: 'U'"},
        {"valor pago em branco",
         [] {
             QStringList l = Titulo(1, "401", "000000000010000") + Titulo(3, "402", B(15));
             return l;
         },
         "erro.ret, linha 6: campo valor pago (posições 78-92) inválido: '" + B(15) + "'"},
        {"data impossível",
         [] {
             QStringList l = Titulo(1, "401", "000000000010000") + Titulo(3, "402", "000000000010000");
             // Index 3 is the second title's U, and offset 137 is position 138, the occurrence
             // date: 31 February has the right shape but is no date.
             l[3].replace(137, 8, "31022024");
             return l;
         },
         "erro.ret, linha 6: campo data da ocorrência (posições 138-145) inválido: '31022024'"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            LerRetorno(GravarRetorno("erro.ret", c.linhas()));
            // Reached only if the reading did not throw; it ends the test at once.
            FAIL() << "leu o arquivo";
        } catch (const EnException& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
        }
        // Checked after each case, so a title posted before the error shows up under the name of
        // its case.
        EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    }
}

// A file that lost its trailing blanks on the way must still be read, with the missing end of each
// line taken as blank.
TEST_F(Cnab240BBTeste, LinhasComLFECortadasALeituraAceita)
{
    Receber("501", "100.00", 501, 40);
    // LF ends, every line right-trimmed, the last without end.
    QStringList linhas{Registro240({{1, "00100000"}}), Registro240({{1, "00100011T01"}})};
    linhas << Titulo(1, "501", "000000000010000") << Registro240({{1, "00100015"}}) << Registro240({{1, "00199999"}});
    // Works on the list itself through the reference. The file header shrinks to its first 8
    // characters, and the U ends at 153, after its second date.
    for (QString& l : linhas) {
        while (l.endsWith(u' ')) l.chop(1);
    }
    QFile f(Caminho("lf.ret"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(linhas.join("\n").toLatin1());
    // The file object is still alive when the reading starts, so it must be closed here for the
    // buffered text to reach the disk.
    f.close();
    LerRetorno(Caminho("lf.ret"));
    EXPECT_EQ(Recebidos("501"), QStringList{"100.00 0.00 0.00 0.00 20/03/2024 40"});
}

// Both receivables exist and their our-numbers match, but the account in the file has no cash
// account: nothing is posted, and two titles give a single message.
TEST_F(Cnab240BBTeste, ContaNaoConfiguradaAvisadaUmaVez)
{
    Receber("601", "100.00", 601, 40);
    Receber("602", "100.00", 602, 40);
    QStringList linhas = Titulo(1, "601", "000000000010000") + Titulo(3, "602", "000000000010000");
    for (QString& l : linhas)
        if (l.at(13) == u'T') l.replace(23, 12, "000000001111");
    LerRetorno(GravarRetorno("outra.ret", linhas));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_EQ(m_mensagens.filter("nenhuma conta caixa do banco 1, agência 328 e conta 1111").size(), 1)
        << m_mensagens.join("\n").toStdString();
}

TEST_F(Cnab240BBTeste, TitulosDeDuasContasNoMesmoArquivoCadaUmPelaSua)
{
    // A title of the configured account and one of an account without a
    // cash account, in either order: only the first is posted, the other
    // is told once.
    struct Caso {
        bool configuradaPrimeiro;
        const char* configurada;
        const char* outra;
    };
    // The document numbers differ between the turns because the receivables of the first are still
    // in the database during the second.
    for (const Caso& c : {Caso{true, "701", "702"}, Caso{false, "704", "703"}}) {
        SCOPED_TRACE(c.configurada);
        // The once-only check below filters all messages, so those of the first turn must go
        // before the second starts.
        m_mensagens.clear();
        Receber(c.configurada, "100.00", QString(c.configurada).toLongLong(), 40);
        Receber(c.outra, "100.00", QString(c.outra).toLongLong(), 40);
        // Whichever title comes first in the file takes sequence 1 and the other 3, so the
        // numbering stays in order both ways.
        QStringList daOutra = Titulo(c.configuradaPrimeiro ? 3 : 1, c.outra, "000000000010000");
        for (QString& l : daOutra)
            if (l.at(13) == u'T') l.replace(23, 12, "000000001111");
        const QStringList daConfigurada = Titulo(c.configuradaPrimeiro ? 1 : 3, c.configurada, "000000000010000");
        const QStringList linhas = c.configuradaPrimeiro ? daConfigurada + daOutra : daOutra + daConfigurada;
        LerRetorno(GravarRetorno(QStringLiteral("duas%1.ret").arg(c.configurada), linhas));
        EXPECT_EQ(Recebidos(c.configurada), QStringList{"100.00 0.00 0.00 0.00 20/03/2024 40"})
            << m_mensagens.join("\n").toStdString();
        // Being left out must not depend on the order: after a configured account, the title must
        // not fall to the account found before it, and ahead of one it must not stop the title
        // that follows.
        EXPECT_TRUE(Recebidos(c.outra).isEmpty());
        EXPECT_EQ(m_mensagens.filter("nenhuma conta caixa do banco 1, agência 328 e conta 1111").size(), 1)
            << m_mensagens.join("\n").toStdString();
    }
}
