// Bank remittance: the Sicredi CNAB 400 remittance file built from the
// receivables by the origin, and the return file read and posted as
// receipts. Expected records are written by hand from the layout's
// positions.
#include "nTestes.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoRemDestSICREDI400_U.h"
#include "remittance/TarvoRemessaOrigem_U.h"
#include "remittance/TarvoDPGerarRetorno_U.h"
#include "remittance/TarvoDPGerarRemessa_U.h"
#include "remittance/TarvoRRRemessa_U.h"
#include "records/TarvoDMContaRecebida_U.h"
#include "dados_plano_contas.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "ui/nFrmPowerParam.h"
#include <QGroupBox>
#include <QLabel>
#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// One expected field of a record: a and b are its first and last positions, counted from 1 and
// both included. The text is only pointed to, so it must live until Conferir returns, and it must
// be exactly b - a + 1 characters long or the comparison fails.
struct TPosicao {
    int a, b;
    const char* esperado;
};

// Gives each test one office, one Sicredi cash account (7) with file number 40, one client and an
// empty folder, all under a fixed clock. Receber adds titles, Remeter runs origin, manager and
// layout and reads the file back, and Conferir compares a record by position. The return fixtures
// below build on the same data.
class RemessaSicrediTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The fixed date of 5 March 2024 shows up in the expected texts: the header date 20240305,
        // the year 24 in the our-number and the name of the generated file.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        m_pasta = PastaTemporariaTestes() + QStringLiteral("/remessa_sicredi");
        // Several tests check that no file exists, so the folder has to start empty even after an
        // interrupted run.
        QDir(m_pasta).removeRecursively();
        QDir().mkpath(m_pasta);
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1},
                               {"CODIGOESTAB", 1}, {"DATAINICIALFATUSU", QDate(2024, 1, 1)},
                               {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Escritório Um Ltda"},
                          {"TIPOINSCR", 1}, {"INSCRFEDERAL", "12.345.678/0001-95"}, {"SIGLAESTADO", "SC"},
                          {"CODIGOMUNIC", 4205}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritório Um"}});
        // Integration with the cash is off here, so receipts post without plan accounts. Tests
        // that need the integration switch INTEGRARRCTOCAIXA on themselves.
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
        Inserir("BANCO", {{"CODIGOBANCO", 748}, {"NOMEBANCO", "SICREDI"}, {"POSTOBENEFICIARIO", "0"}});
        // The agency number 123 and the digit 45 both enter the check digit of the our-number, so
        // changing them changes every expected digit.
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 748}, {"NUMEROAGENCIA", 123}, {"DIGITOAGENCIA", "45"}});
        // The municipality of the client, and one whose other code equals
        // it: a join on that code would name the wrong city.
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}, {"NOMEMUNIC", "Florianópolis"},
                              {"CODIGOMUNICIPIO", 100}});
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 100}, {"NOMEMUNIC", "Curitiba"},
                              {"CODIGOMUNICIPIO", 4205}});
        // The file number 40 is the one the next header carries; the account is expected to hold
        // 41 after a successful remittance.
        Conta(7, "12345", 40);
        // The accents and lower case in the name are there to be converted: the record is expected
        // to hold CLIENTE ACAO LTDA.
        Cliente(10, "Cliente Ação Ltda");
    }
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        // The clock is shared by the whole program, so it is released here to keep the fixed date
        // out of other tests.
        SetRelogio(nullptr);
    }

    // The rates feed the expected detail: the fine of 2.00 is written as 0200, and interest of
    // 3.00 percent a month on 300.00 is 9.00, or 0.30 a day, written as 0000000000030. An invalid
    // QVariant as convenio stores NULL.
    static void Conta(int codigo, const QVariant& cedente, const QVariant& numeroArq, const QVariant& convenio = "1")
    {
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Sicredi"}, {"CODIGOBANCO", 748},
                               {"NUMEROAGENCIA", 123}, {"NUMEROCONTA", 98765}, {"DIGITOCONTA", "1"},
                               {"TAXAMULTACONTA", "2.00"}, {"TAXAJUROCONTA", "3.00"}, {"TARIFABANCARIA", "1.50"},
                               {"NUMEROCONVENIO", convenio}, {"CODIGOCEDENTE", cedente}, {"NUMEROARQREM", numeroArq}});
    }
    // The default CEP is complete. A test that wants the warning about an incomplete one passes
    // fewer digits.
    static void Cliente(int codigo, const QString& nome, const QString& cep = "88000-100")
    {
        Inserir("CLIENTE", {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", nome}, {"TIPOINSCR", 1},
                            {"INSCRFEDERAL", "98.765.432/0001-10"}, {"LOGRADCLIENTE", "Rua"},
                            {"ENDERECOCLIENTE", "das Flores"}, {"NUMENDERCLIENTE", "12"}, {"COMPLENDERCLIENTE", "Sala 3"},
                            {"BAIRROENDERCLIENTE", "Centro"}, {"CEPENDERCLIENTE", cep}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 4205}});
    }
    // Inserts an open title of client 10, issued on 1 February and due on 1 March 2024. Values in
    // extra replace the defaults of the same name, so a test states only what differs.
    static void Receber(const QString& dcto, const char* valor, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 10},
                      {"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 3, 1)},
                      {"VALORCR", QString::fromLatin1(valor)}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}};
        // QVariantMap::insert overwrites an existing key, which is what lets extra win over the
        // defaults above.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        Inserir("CONTARECEBER", v);
    }
    // The result stays a QVariant so that a test can tell a number never given (null) from a
    // stored one.
    static QVariant NossoNumero(const QString& dcto)
    {
        return Valor("select NOSSONUMERO from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = ?", {dcto});
    }

    QString Caminho(const QString& nome) const { return m_pasta + u'/' + nome; }

    // The parameters of a registered remittance of account 7.
    QVariantMap Parametros(const QString& arquivo) const
    {
        // The defaults ask for a registered title with first our-number 7, byte 2 and protest
        // after 5 days. Tests copy the map and change single entries.
        return {{"pCodigoEscrit", "1"}, {"pContaCaixa", "7"}, {"pCaminhoArquivo", Caminho(arquivo)},
                {"pEmissaoBoleto", "1"}, {"pNossoNumero", "7"}, {"pByte", "2"}, {"pJuro", "1"}, {"pProtesto", "1"},
                {"pProtestoDias", "5"}, {"pPostagemTitulo", "S"}, {"pTipoCobranca", "1"}, {"pEspecieTitulo", "A"}};
    }

    // Runs a remittance; returns the records of the file (empty when none).
    QStringList Remeter(const QVariantMap& p, TnMsgTree* msgs = nullptr, QList<TnMensagemRemessa>* mensagens = nullptr,
                        TnFormaNegativacao neg = TnFormaNegativacao::Nenhuma, int diasNeg = 0)
    {
        // The manager receives plain pointers to the origin and the layout. It is declared after
        // both, so it is destroyed before them.
        TnOrigemRemessa origem;
        // Messages are collected only when the caller passes a tree.
        origem.MsgExibir = msgs != nullptr;
        origem.MsgLista = msgs;
        TTarvoRemDestSICREDI400 destino;
        destino.SetFormaNegativacao(neg);
        destino.SetNumeroDiasNegativacaoAutomatica(diasNeg);
        TnGerenteRemessa g;
        g.SetParametros(p);
        g.SetOrigem(&origem);
        g.SetDestino(&destino);
        // If the run throws, the lines below are skipped: mensagens keeps its old content and the
        // caller gets the exception instead of a list.
        g.Executar();
        if (mensagens) *mensagens = g.GetMensagens();
        return LerRegistros(p.value("pCaminhoArquivo").toString());
    }
    // Splits a remittance file into records and checks that each ends in CR LF. Latin-1 maps one
    // byte to one character, so positions in the strings are positions in the file.
    static QStringList LerRegistros(const QString& caminho)
    {
        QFile f(caminho);
        // A file that cannot be opened gives an empty list, which is how callers see that no
        // remittance was written.
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray b = f.readAll();
        EXPECT_TRUE(b.endsWith("\r\n"));
        QStringList r;
        for (const QByteArray& l : b.split('\n')) {
            // The line end after the last record leaves one empty piece at the end of the split,
            // and it is not a record.
            if (l.isEmpty()) continue;
            EXPECT_TRUE(l.endsWith('\r'));
            r << QString::fromLatin1(l.chopped(1));
        }
        return r;
    }
    // Checks the record length first, because positions mean nothing in a record that is not 400
    // characters long. A wrong length ends only this helper, not the calling test.
    static void Conferir(const QString& registro, const std::vector<TPosicao>& tabela, const char* nome)
    {
        ASSERT_EQ(registro.size(), 400) << nome;
        // Turns positions counted from 1 into an offset and a length: 77 to 79 becomes mid(76, 3).
        // The failure message names the positions, so a wrong field is found without counting.
        for (const TPosicao& p : tabela)
            EXPECT_EQ(registro.mid(p.a - 1, p.b - p.a + 1), QString::fromUtf8(p.esperado))
                << nome << " posições " << p.a << "-" << p.b;
    }

    QString m_pasta;
};

} // namespace

// Compares a whole registered remittance of one title, field by field, and then what the run
// stored in the database.
TEST_F(RemessaSicrediTeste, HeaderDetalheRegistradoETrailer)
{
    Receber("101", "300.00");
    const QStringList r = Remeter(Parametros("reg.txt"));
    ASSERT_EQ(r.size(), 3);

    Conferir(r[0], {{1, 11, "01REMESSA01"}, {12, 26, "COBRANCA       "}, {27, 31, "12345"},
                    {32, 45, "12345678000195"}, {46, 76, "                               "}, {77, 79, "748"},
                    {80, 94, "SICREDI        "}, {95, 102, "20240305"}, {103, 110, "        "}, {111, 117, "0000040"},
                    {118, 390, qPrintable(QString(273, u' '))}, {391, 394, "2.00"}, {395, 400, "000001"}},
             "header");
    // Our-number: year 24, byte 2, sequence 00007 and its modulo-11 digit
    // over agency 0123, post 45, beneficiary 12345.
    const std::string brancos12(12, ' '), brancos28(28, ' '), brancos55(55, ' ');
    // The digit at position 56 comes from weights 2 to 9 repeated from the right over 0123 45
    // 12345 24 2 00007. The sum is 229, the remainder by 11 is 9, and 11 - 9 gives 2. Amounts are
    // in cents, so 300.00 is 0000000030000, and the date 290224 is the day before the due date of
    // 1 March in a leap year.
    Conferir(r[1], {{1, 1, "1"}, {2, 2, "A"}, {3, 3, "A"}, {4, 4, "A"}, {5, 16, brancos12.c_str()}, {17, 17, "A"},
                    {18, 18, "A"}, {19, 19, "A"}, {20, 47, brancos28.c_str()}, {48, 56, "242000072"},
                    {57, 62, "      "}, {63, 70, "20240305"}, {71, 71, " "}, {72, 72, "S"}, {73, 73, " "}, {74, 74, "A"},
                    {75, 78, "0000"}, {79, 82, "    "}, {83, 92, "0000000000"}, {93, 96, "0200"},
                    {97, 108, brancos12.c_str()}, {109, 110, "01"}, {111, 120, "101       "}, {121, 126, "010324"},
                    {127, 139, "0000000030000"}, {140, 148, "         "}, {149, 149, "A"}, {150, 150, "N"},
                    {151, 156, "010224"}, {157, 160, "0605"}, {161, 173, "0000000000030"}, {174, 179, "290224"},
                    {180, 192, "0000000000000"}, {193, 194, "00"}, {195, 196, "00"}, {197, 205, "000000000"},
                    {206, 218, "0000000000000"}, {219, 219, "1"}, {220, 220, "0"}, {221, 234, "98765432000110"},
                    {235, 274, "CLIENTE ACAO LTDA                       "},
                    {275, 314, "RUA DAS FLORES 12 SALA 3                "}, {315, 319, "00000"}, {320, 325, "000000"},
                    {326, 326, " "}, {327, 334, "88000100"}, {335, 339, "00000"}, {340, 394, brancos55.c_str()},
                    {395, 400, "000002"}},
             "detalhe");
    // The trailer is the third record, so its sequence number continues from the header and the
    // single detail.
    Conferir(r[2], {{1, 5, "91748"}, {6, 10, "12345"}, {11, 394, qPrintable(QString(384, u' '))}, {395, 400, "000003"}},
             "trailer");

    // The header carried 40 and the account now holds the number for the next file. The our-number
    // is kept in the title as the bare sequence 7, without year, byte or digit.
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 41);
    EXPECT_EQ(NossoNumero("101").toLongLong(), 7);
}

// Without registration the record is laid out differently: the protest fields at 157 to 160 are
// blank, and the city and state are written out from 335 on.
TEST_F(RemessaSicrediTeste, DetalheSemRegistroComEnderecoDeCobranca)
{
    Receber("101", "300.00");
    // The billing address names the municipality by state and code.
    Inserir("CLIENTECOBRANCA", {{"CODIGOCLIENTE", 10}, {"LOGRADCOBRANCA", "Av"}, {"ENDERECOCOBRANCA", "Beira-Mar"},
                                {"NUMENDERCOBRANCA", "500"}, {"COMPLENDERCOBRANCA", ""}, {"BAIRROENDERCOBRANCA", "Centro"},
                                {"CEPENDERCOBRANCA", "88015-000"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}});
    QVariantMap p = Parametros("semreg.txt");
    // Only the collection type differs from the registered run, so the changed fields come from
    // this value.
    p["pTipoCobranca"] = "3";
    const QStringList r = Remeter(p);
    ASSERT_EQ(r.size(), 3);
    const std::string b13(13, ' '), b28(28, ' ');
    // The address comes from the billing row, not from the client's Rua das Flores. The city must
    // be Florianópolis: Curitiba carries the same 4205 in its other code column and would appear
    // if the two codes were mixed up. The city keeps its accent and case, while the address is
    // converted.
    Conferir(r[1], {{2, 3, "C "}, {57, 58, " B"}, {59, 71, b13.c_str()}, {72, 72, "S"}, {73, 74, "  "},
                    {150, 150, " "}, {157, 160, "    "}, {220, 220, " "},
                    {275, 314, "AV BEIRA-MAR 500                        "}, {327, 334, "88015000"},
                    {335, 359, "Florianópolis            "}, {360, 361, "SC"}, {362, 366, "00000"}, {367, 394, b28.c_str()}},
             "detalhe sem registro");
}

// The parameters still ask for protest after 5 days, but automatic negativation takes its place:
// the protest field becomes 0000 and the 10 days appear as 0610 at positions 193 to 196.
TEST_F(RemessaSicrediTeste, NegativacaoAutomaticaSubstituiProtesto)
{
    Receber("101", "300.00");
    const QStringList r = Remeter(Parametros("neg.txt"), nullptr, nullptr, TnFormaNegativacao::NegativacaoAutomatica, 10);
    ASSERT_EQ(r.size(), 3);
    Conferir(r[1], {{109, 110, "45"}, {157, 160, "0000"}, {193, 196, "0610"}}, "detalhe com negativação");
}

// A missing file number counts as zero: the header shows 0000000 and the account then holds 1.
TEST_F(RemessaSicrediTeste, NumeroDoArquivoNuloEscreveZerosEGuardaUm)
{
    ExecutarOutroDesktop("update CAIXACONTA set NUMEROARQREM = NULL where CODIGOCAIXACONTA = 7");
    Receber("101", "300.00");
    const QStringList r = Remeter(Parametros("nulo.txt"));
    ASSERT_FALSE(r.isEmpty());
    // Offset 110 with length 7 is positions 111 to 117, the file number of the header.
    EXPECT_EQ(r[0].mid(110, 7), "0000000");
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 1);
}

// Covers the two ways a run ends without a file: nothing to send, which only warns, and a failure
// in the middle, which must also undo what was already stored.
TEST_F(RemessaSicrediTeste, RemessaVaziaOuComFalhaNaoDeixaArquivoNemGravaNada)
{
    // Nothing to send.
    QList<TnMensagemRemessa> msgs;
    // Answers are prepared before the run, because the question is asked inside it and Remeter
    // returns only when the run is over.
    Dlg().Responder(0); // the completeness check: no receivable, every line missing
    EXPECT_TRUE(Remeter(Parametros("vazio.txt"), nullptr, &msgs).isEmpty());
    EXPECT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(Caminho("vazio.txt")));
    // An empty remittance is a warning in the manager's list, not an exception, and it must not
    // use up file number 40.
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0].Texto, TarvoSRemessaSemRegistros());
    EXPECT_EQ(msgs[0].Nivel, ntMsgAviso);
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 40);

    // A value that does not fit its 13 positions fails the run after the
    // our-numbers were given: none of them, no file number, no file.
    Receber("101", "300.00");
    // In cents this value is 12345678901234, which has 14 digits and does not fit in 13. Document
    // 101 is valid, so the failure comes after there is work to undo.
    Receber("102", "123456789012.34");
    const QString msg = MensagemDe([&] { Remeter(Parametros("falha.txt")); });
    EXPECT_TRUE(msg.contains("valor")) << msg.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Caminho("falha.txt")));
    // Document 101 would have received number 7. It must be null again, or a failed run would use
    // up numbers for a file that was never sent.
    EXPECT_TRUE(NossoNumero("101").isNull());
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = 7").toInt(), 40);
    // The whole folder is listed, so a partly written file under another name would be noticed
    // too.
    EXPECT_TRUE(QDir(m_pasta).entryList(QDir::Files).isEmpty()) << QDir(m_pasta).entryList(QDir::Files).join(",").toStdString();
}

// Account 8 differs from account 7 in having no agreement number. The run must stop before any
// title receives an our-number.
TEST_F(RemessaSicrediTeste, ContaSemConvenioRecusadaAntesDeQualquerLinha)
{
    Conta(8, "54321", 3, QVariant());
    Receber("101", "300.00");
    QVariantMap p = Parametros("semconv.txt");
    p["pContaCaixa"] = "8";
    EXPECT_EQ(MensagemDe([&] { Remeter(p); }), TarvoSRemessaConvenio());
    EXPECT_TRUE(NossoNumero("101").isNull());
    EXPECT_FALSE(QFileInfo::exists(Caminho("semconv.txt")));
}

TEST_F(RemessaSicrediTeste, NaoTodosRespondidoUmaVezMantemOsNumeros)
{
    // The formula gives the stored numbers 51, 52 and 53 to documents 101, 102 and 103. They
    // belong to account 7, the account of the remittance.
    for (const char* d : {"101", "102", "103"}) Receber(d, "10.00", {{"NOSSONUMERO", 50 + QString(d).toInt() - 100}, {"CODIGOCAIXACONTA", 7}});
    Dlg().Responder(3); // "Não Todos"
    const QStringList r = Remeter(Parametros("naotodos.txt"));
    // One answer has to serve for all three titles; a question for each would make this count 3.
    EXPECT_EQ(Dlg().Perguntas.size(), 1);
    // Three details between header and trailer make five records.
    ASSERT_EQ(r.size(), 5);
    // The stored numbers stay and are written (sequences 51, 52, 53).
    EXPECT_EQ(r[1].mid(47, 8), "24200051");
    EXPECT_EQ(r[3].mid(47, 8), "24200053");
    EXPECT_EQ(NossoNumero("102").toLongLong(), 52);
}

// Renumbering starts from the parameter, not from the stored 5 and 6. The sequence has five
// digits, so after 99999 the next title receives 1.
TEST_F(RemessaSicrediTeste, SimTodosRenumeraEContadorSicrediVoltaAUm)
{
    Receber("101", "10.00", {{"NOSSONUMERO", 5}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "10.00", {{"NOSSONUMERO", 6}, {"CODIGOCAIXACONTA", 7}});
    Dlg().Responder(1); // "Sim Todos"
    QVariantMap p = Parametros("simtodos.txt");
    p["pNossoNumero"] = "99999";
    const QStringList r = Remeter(p);
    EXPECT_EQ(Dlg().Perguntas.size(), 1);
    // The question names the document it was raised for, here the first title that already has a
    // number.
    EXPECT_TRUE(Dlg().Perguntas[0].startsWith("Conta: 101\r\n"));
    EXPECT_EQ(NossoNumero("101").toLongLong(), 99999);
    EXPECT_EQ(NossoNumero("102").toLongLong(), 1);
    ASSERT_EQ(r.size(), 4);
    // The check digit is computed again for each sequence: 99999 gives the sum 395, remainder 10
    // and digit 1, while 00001 gives the sum 217, remainder 8 and digit 3.
    EXPECT_EQ(r[1].mid(47, 9), "242999991");
    EXPECT_EQ(r[2].mid(47, 9), "242000013");
}

TEST_F(RemessaSicrediTeste, NumeroDeOutraContaAbertaNaoEDadoDeNovo)
{
    // Document 900 (open, same cash account) already holds 8.
    Receber("900", "10.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}, {"SERIENS", "X"}});
    // Neither title has a number yet. Starting at 7, document 101 takes 7, document 102 would take
    // 8, which 900 holds, and so receives 9.
    Receber("101", "10.00");
    Receber("102", "10.00");
    TnMsgTree msgs;
    QVariantMap p = Parametros("colisao.txt");
    p["pSerieNS"] = "";
    // The range keeps document 900 out of the file, yet its number still has to count as used.
    p["pNumeroDctoInicial"] = "101";
    p["pNumeroDctoFinal"] = "102";
    Remeter(p, &msgs);
    EXPECT_EQ(NossoNumero("101").toLongLong(), 7);
    EXPECT_EQ(NossoNumero("102").toLongLong(), 9);
    EXPECT_EQ(NossoNumero("900").toLongLong(), 8);
    // The skipped number is told as a warning and its replacement as information, so the user
    // learns of both.
    EXPECT_EQ(msgs.Textos(ntMsgAviso), QStringList{"O Nosso Número informado (8) já estava em uso."});
    EXPECT_EQ(msgs.Textos(ntMsgInformacao), QStringList{"Foi usado o próximo disponível (9)."});
}

TEST_F(RemessaSicrediTeste, FiltrosDeDocumentoENota)
{
    Receber("101", "10.00", {{"SERIENS", "A"}, {"NUMERONS", 5}});
    Receber("102", "10.00", {{"SERIENS", "A"}, {"NUMERONS", 10}});
    Receber("103", "10.00", {{"SERIENS", "A"}, {"NUMERONS", 20}});
    // Collects the document numbers of the details. The first and last records are left out as
    // header and trailer, and offset 110 is position 111.
    auto documentos = [](const QStringList& r) {
        QStringList d;
        for (qsizetype i = 1; i + 1 < r.size(); ++i) d << r[i].mid(110, 10).trimmed();
        return d;
    };
    // Only the start of a document range: nothing is filtered.
    QVariantMap p = Parametros("dcto.txt");
    p["pNumeroDctoInicial"] = "102";
    EXPECT_EQ(documentos(Remeter(p)), (QStringList{"101", "102", "103"}));
    // Only the start of an invoice range: the invoices from it on, compared
    // as numbers (as text "5" would come after "10").
    ExecutarOutroDesktop("update CONTARECEBER set NOSSONUMERO = NULL");
    p = Parametros("nota.txt");
    p["pNotaInicial"] = "10";
    p["pSerieNS"] = "A";
    // Invoice 5 is left out, while 10 and 20 stay: the start itself belongs to the range and no
    // end is needed.
    EXPECT_EQ(documentos(Remeter(p)), (QStringList{"102", "103"}));
}

TEST_F(RemessaSicrediTeste, VerificacaoDeInformacoesEMensagemDeCep)
{
    // An office without establishment: two lines; "Cancelar" ends the run.
    ExecutarOutroDesktop("update ESCRITORIO set CODIGOESTAB = NULL, CODIGOEMPRESA = NULL");
    // The CEP has four digits instead of eight. Both titles below belong to this client, so a
    // message for each title would show up as a duplicate.
    Cliente(11, "Outro", "8800");
    Receber("101", "10.00", {{"CODIGOCLIENTE", 11}});
    Receber("102", "10.00", {{"CODIGOCLIENTE", 11}});
    Dlg().Responder(1);
    // Cancelling ends the run with EAbort rather than with an error text.
    EXPECT_THROW(Remeter(Parametros("cancelado.txt")), EAbort);
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    // The question is the fixed text followed by one line for each missing item, in this order.
    EXPECT_EQ(Dlg().Perguntas[0], TnOrigemRemessa::MsgVerificacao() +
                                      "Código da Filial em Escritório\r\nCodigo da Empresa em Escritório\r\n");
    // The check comes before our-numbers are stored, so a cancelled run leaves the titles as they
    // were.
    EXPECT_TRUE(NossoNumero("101").isNull());

    // "Ok" goes on; the incomplete CEP of the client is told once.
    Dlg().Responder(0);
    TnMsgTree msgs;
    // The missing establishment data only asks for confirmation: both titles are still written
    // between header and trailer.
    EXPECT_EQ(Remeter(Parametros("ok.txt"), &msgs).size(), 4);
    EXPECT_EQ(msgs.Textos(ntMsgInformacao),
              QStringList{"Pessoa 11 - Outro, com campo CEP informado incompleto. Favor verificar!"});
}

// When the client issues the slips, the run gives out no our-numbers. Only document 102, which
// already has 33, goes into the file; 101 and 103 are named under one warning.
TEST_F(RemessaSicrediTeste, SemNossoNumeroQuandoOClienteEmite)
{
    Receber("101", "10.00");
    Receber("102", "10.00", {{"NOSSONUMERO", 33}, {"CODIGOCAIXACONTA", 7}});
    Receber("103", "10.00");
    TnMsgTree msgs;
    QVariantMap p = Parametros("cliente.txt");
    p["pEmissaoBoleto"] = "2";
    const QStringList r = Remeter(p, &msgs);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[1].mid(47, 8), "24200033");
    EXPECT_EQ(msgs.Textos(ntMsgAviso), QStringList{TarvoSRemessaBoletoNaoEmitido()});
    // The documents left out are listed one by one as information, below the single warning.
    EXPECT_EQ(msgs.Textos(ntMsgInformacao), (QStringList{"101", "103"}));
}

// Conta gives both accounts the same agency and account number, so only the beneficiary code tells
// 7 from 9.
TEST_F(RemessaSicrediTeste, ContasCaixaDoBancoEConfiguracaoBancaria)
{
    Conta(9, "54321", 0);
    TTarvoRemDestSICREDI400 destino;
    EXPECT_EQ(destino.PegarCodigosCaixaConta(748), "7,9");
    // A bank without cash accounts gives an empty text, not an error.
    EXPECT_EQ(destino.PegarCodigosCaixaConta(341), "");
    QVariant codigo;
    EXPECT_TRUE(destino.VerificarCfgBancaria(codigo, 748, 123, 98765, "54321"));
    EXPECT_EQ(codigo.toInt(), 9);
    // With a blank beneficiary code the other three values are enough, and account 7 is returned
    // although 9 matches as well.
    EXPECT_TRUE(destino.VerificarCfgBancaria(codigo, 748, 123, 98765, ""));
    EXPECT_EQ(codigo.toInt(), 7);
    // A given code must match; there is no falling back to an account with another code. The next
    // check shows the same for the agency.
    EXPECT_FALSE(destino.VerificarCfgBancaria(codigo, 748, 123, 98765, "11111"));
    EXPECT_FALSE(destino.VerificarCfgBancaria(codigo, 748, 124, 98765, ""));
}

// ------------------------------------------------------------------ return

namespace {

// Adds the way back: Header, Detalhe and Trailer build return lines, Gravar writes them, and Ler
// reads and posts the file. The layout stays in m_destino after Ler, so Status and CampoLinha can
// inspect the rows while Recebido looks at the database.
class RetornoSicrediTeste : public RemessaSicrediTeste {
protected:
    void TearDown() override
    {
        // The layout frees its data module before the test's modules go.
        m_destino.reset();
        RemessaSicrediTeste::TearDown();
    }
    // A return line: a blank record with the given fields by position.
    static QString Linha(std::initializer_list<std::pair<int, QString>> campos)
    {
        // The line starts as 400 blanks and each text replaces as many characters as it has, so
        // the length stays 400 while the fields fit. The position 77 with 748 fills 77 to 79.
        QString l(400, u' ');
        for (const auto& [p, t] : campos) l.replace(p - 1, t.size(), t);
        return l;
    }
    // The beneficiary code at position 27 leads the reader to the cash account, and the bank code
    // at 77 is checked against the layout.
    static QString Header(const QString& cedente = "12345")
    {
        return Linha({{1, "02RETORNO01COBRANCA"}, {27, cedente}, {77, "748"}, {80, "SICREDI"}, {395, "000001"}});
    }
    // A detail: type at 14, byte and sequence of the our-number, occurrence,
    // its date, the paid amount and the other amounts (13 digits each).
    static QString Detalhe(const QString& seq, const QString& ocorrencia, const QString& pago,
                           std::initializer_list<std::pair<int, QString>> outros = {}, QChar tipo = u'A',
                           QChar byte = u'2')
    {
        QString l = Linha({{1, "1"}, {14, QString(tipo)}, {48, "24"}, {50, QString(byte)}, {51, seq},
                           {109, ocorrencia}, {111, "150324"}, {254, pago}});
        // The extra fields are written last, so they can also replace a default, as a test does
        // with the date at 111.
        for (const auto& [p, t] : outros) l.replace(p - 1, t.size(), t);
        return l;
    }
    static QString Trailer() { return Linha({{1, "9"}}); }
    // Writes the lines with `fim` after each (none after the last one when
    // `semFimNaUltima`).
    QString Gravar(const QString& nome, const QStringList& linhas, const QString& fim = "\r\n",
                   bool semFimNaUltima = false)
    {
        const QString c = Caminho(nome);
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QString t = linhas.join(fim);
        // Without this ending the last record stops at the end of the file, which the reader must
        // accept too.
        if (!semFimNaUltima) t += fim;
        // Latin-1 writes one byte for each character, so positions in the file match those given
        // to Linha. The file is closed when f goes out of scope, before the caller can read it.
        f.write(t.toLatin1());
        return c;
    }
    // Reads and posts a return; the layout stays for the rows and messages.
    void Ler(const QString& caminho, bool importarTarifa = false, const QString& escrit = "1")
    {
        // Each reading gets a new layout, so rows and errors of an earlier file do not mix with
        // the new ones.
        m_destino = std::make_unique<TTarvoRemDestSICREDI400>();
        m_destino->SetImportarTarifa(importarTarifa);
        TnGerenteRetorno g;
        g.SetParametros({{"pCodigoEscrit", escrit}, {"pCaminhoArquivo", caminho}});
        g.SetDestino(m_destino.get());
        // An invalid file throws here. The messages and the listing are then not taken over, and a
        // test checks the exception text and the database instead.
        g.Executar();
        m_mensagens = g.GetMensagens();
        // The rows the return left in its listing, back in the data set.
        if (auto* dm = dynamic_cast<TTarvoDMRemessa*>(m_destino->DMRemessa()))
            dm->Listagem().Percorrer([this](const TnRegistroRemessa& r) {
                // Adicionar takes its values from Registro, so each listed row is copied there
                // before it is added.
                m_destino->Registro = r;
                m_destino->Adicionar(false);
            });
    }
    // Status of each row, in order.
    QList<int> Status()
    {
        // The row's result is held in TipoInscr. In the tests below 0 is a posted row, 2 a receipt
        // found as already posted, 3 a row not posted and 5 a receipt the database refused.
        QList<int> s;
        TnClientDataSet* ds = m_destino->DMRemessa()->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next()) s << ds->FieldByName("TipoInscr")->AsInteger();
        return s;
    }
    Decimal CampoLinha(int linha, const char* campo)
    {
        TnClientDataSet* ds = m_destino->DMRemessa()->nClientDataSet;
        // Moves the data set to the given row and leaves it there. Rows count from 1, as in the
        // call that reads the second of two rows.
        ds->SetRecNo(linha);
        return ds->FieldByName(QString::fromLatin1(campo))->AsDecimal();
    }
    // Reads one receipt of office 1 by document and sequence. An empty map means that it does not
    // exist, which tests use to show that nothing was posted.
    static QVariantMap Recebido(const QString& dcto, int seq)
    {
        QVariantMap m;
        QSqlQuery q = nDMConexao().Executar(
            "select VALORRCTOCR, JURORCTOCR, MULTARCTOCR, DESCONTORCTOCR, VALORTARIFA, DATARCTOCR, CODIGOCAIXACONTA "
            "from CONTARECEBIDA where CODIGOESCRIT = 1 and NUMERODCTOCR = ? and SEQCR = ?",
            {dcto, seq});
        if (!q.next()) return m;
        // The names follow the order of the first five columns of the select, because values are
        // taken by index. A column added among them shifts the results.
        const char* n[] = {"VALOR", "JURO", "MULTA", "DESCONTO", "TARIFA"};
        for (int i = 0; i < 5; ++i) m.insert(n[i], Decimal::fromVariant(q.value(i), 2).toString(2));
        m.insert("DATA", q.value(5).toDate());
        m.insert("CONTA", q.value(6).toInt());
        return m;
    }

    // Owns the layout of the last reading. The rows seen by Status and CampoLinha live in its data
    // module, so both need a finished Ler.
    std::unique_ptr<TTarvoRemDestSICREDI400> m_destino;
    QList<TnMensagemRemessa> m_mensagens;
};

} // namespace

// The file gives the paid 105.00 and the fine of 2.00 at position 280. What exceeds the title
// beyond the fine is interest: 105.00 - 100.00 - 2.00 = 3.00.
TEST_F(RetornoSicrediTeste, PagoAMaiorSeparaJurosEMulta)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("maior.ret", {Header(), Detalhe("00007", "06", "0000000010500", {{280, "0000000000200"}}), Trailer()}));
    EXPECT_EQ(Status(), QList<int>{0});
    const QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "100.00");
    EXPECT_EQ(r.value("JURO").toString(), "3.00");
    EXPECT_EQ(r.value("MULTA").toString(), "2.00");
    EXPECT_EQ(r.value("DATA").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(r.value("CONTA").toInt(), 7);
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '101'").toInt(), 3);
}

TEST_F(RetornoSicrediTeste, PagoAMenorRecebeOPagoComDescontoEAbatimento)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("menor.ret", {Header(),
                             Detalhe("00007", "06", "0000000008000", {{228, "0000000001000"}, {241, "0000000000500"}}),
                             Trailer()}));
    const QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "80.00");
    EXPECT_EQ(r.value("DESCONTO").toString(), "15.00");
    // 5.00 stays open.
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '101'").toInt(), 2);
}

TEST_F(RetornoSicrediTeste, TarifaComImportacaoDesligada)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    // 101: a line paying exactly its fee; 102: paid with a fee.
    Ler(Gravar("tarifa.ret", {Header(),
                              Detalhe("00007", "06", "0000000000150", {{176, "0000000000150"}}),
                              Detalhe("00008", "06", "0000000010000", {{176, "0000000000150"}}), Trailer()}));
    // The first line pays 1.50 and its fee is 1.50, so nothing is left for the title and it is not
    // posted. The second is posted for its full 100.00.
    EXPECT_EQ(Status(), (QList<int>{3, 0}));
    EXPECT_TRUE(Recebido("101", 1).isEmpty());
    EXPECT_EQ(Recebido("102", 1).value("TARIFA").toString(), "0.00");
    // With the import off the fee is cleared in the row as well as in the stored receipt.
    EXPECT_EQ(CampoLinha(2, "TarifaBancaria"), Decimal(0));
}

TEST_F(RetornoSicrediTeste, TarifaImportadaSoTarifaEmContaQuitada)
{
    // The title is already settled, status 3, and the fee must still be posted on it.
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}, {"STATUSCR", 3}});
    // A fee line (type C, reason 03): only its fee is posted.
    Ler(Gravar("sotarifa.ret", {Header(),
                                Detalhe("00007", "28", "0000000000250", {{153, "0000000000250"}, {319, "03"}}, u'C'),
                                Trailer()}),
        true);
    EXPECT_EQ(Status(), QList<int>{0});
    const QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "0.00");
    // The 2.50 from position 153 goes to the fee column only, while the value of the receipt stays
    // zero so that the title is not paid twice.
    EXPECT_EQ(r.value("TARIFA").toString(), "2.50");
}

TEST_F(RetornoSicrediTeste, SoLiquidacaoBaixa)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    Receber("103", "100.00", {{"NOSSONUMERO", 9}, {"CODIGOCAIXACONTA", 7}});
    // "02" of type A adds no row; "02" of another type and "09" are listed,
    // not posted; "15" (liquidation at the notary) posts.
    Ler(Gravar("ocorrencias.ret", {Header(), Detalhe("00007", "02", "0000000010000"),
                                   Detalhe("00007", "02", "0000000010000", {}, u'B'),
                                   Detalhe("00008", "09", "0000000010000"), Detalhe("00009", "15", "0000000010000"),
                                   Trailer()}));
    // Four details give three rows, because the type A confirmation leaves none. The two
    // occurrences that are not liquidations get status 3, and 15 is posted.
    EXPECT_EQ(Status(), (QList<int>{3, 3, 0}));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
    EXPECT_FALSE(Recebido("103", 1).isEmpty());
    QStringList textos;
    for (const auto& m : m_mensagens) textos << m.Texto;
    EXPECT_TRUE(textos.contains("ocorrencias.ret, linha 3: ocorrência 02 do documento 101 não é liquidação; não baixado."))
        << textos.join("\n").toStdString();
    EXPECT_TRUE(textos.contains("ocorrencias.ret, linha 4: ocorrência 09 do documento 102 não é liquidação; não baixado."));
}

// Posting the same file again must change nothing, yet two payments inside one file must not be
// taken for a repetition. The second payment differs in value and date.
TEST_F(RetornoSicrediTeste, MesmoArquivoDuasVezesNaoDuplicaEDuasLinhasDoTituloBaixam)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    // Two partial payments of one title in one file: both post.
    const QString c = Gravar("duas.ret", {Header(), Detalhe("00007", "06", "0000000004000"),
                                          Detalhe("00007", "06", "0000000006000", {{111, "160324"}}), Trailer()});
    Ler(c);
    EXPECT_EQ(Status(), (QList<int>{0, 0}));
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "40.00");
    EXPECT_EQ(Recebido("101", 2).value("VALOR").toString(), "60.00");
    // 40.00 and 60.00 together cover the 100.00, so the title is settled after the second receipt.
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '101'").toInt(), 3);
    // Again: every row found as posted.
    Ler(c);
    EXPECT_EQ(Status(), (QList<int>{2, 2}));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 2);
}

TEST_F(RetornoSicrediTeste, FimDeLinhaELinhasAparadas)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 100008}, {"CODIGOCAIXACONTA", 7}});
    // LF only, right-trimmed lines, byte 3 (a 1 before the sequence), and a
    // last line without line end.
    const QString d1 = Detalhe("00007", "06", "0000000010000").trimmed();
    // Byte 3 with sequence 00008 has to find the stored number 100008, while byte 2 with 00007
    // finds plain 7.
    const QString d2 = Detalhe("00008", "06", "0000000010000", {}, u'A', u'3');
    Ler(Gravar("lf.ret", {Header().trimmed(), d1, d2, Trailer().trimmed()}, "\n"));
    EXPECT_EQ(Status(), (QList<int>{0, 0}));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 2);
    // The receipts are removed and the titles opened again, so the second file is posted instead
    // of being recognised as already read.
    ExecutarOutroDesktop("delete from CONTARECEBIDA");
    ExecutarOutroDesktop("update CONTARECEBER set STATUSCR = 1");
    // Covers CR alone as the line end, together with a last record that has no line end.
    Ler(Gravar("cr.ret", {Header(), d1, d2, Trailer()}, "\r", true));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 2);
}

// With the cash integration on, a receipt needs the plan account of its title. This one has none,
// so the row gets status 3 and a message instead of a receipt.
TEST_F(RetornoSicrediTeste, ContaSemPlanoComIntegracaoNaoBaixa)
{
    ExecutarOutroDesktop("update CFGESCRITORIO set INTEGRARRCTOCAIXA = '1'");
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("semplano.ret", {Header(), Detalhe("00007", "06", "0000000010000"), Trailer()}));
    EXPECT_EQ(Status(), QList<int>{3});
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    QStringList textos;
    for (const auto& m : m_mensagens) textos << m.Texto;
    EXPECT_EQ(textos, QStringList{"A Conta Receber com Escritório = 1 e Documento = 101, não possui Plano Despesa/Receita informado!"});
}

// The byte decides how the stored number is rebuilt. With X there is no number to look for, so the
// line is listed without a title and the reading goes on.
TEST_F(RetornoSicrediTeste, ByteForaDaFaixaDeixaALinhaSemTitulo)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("byte.ret", {Header(), Detalhe("00007", "06", "0000000010000", {}, u'A', u'X'), Trailer()}));
    EXPECT_EQ(Status(), QList<int>{3});
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    ASSERT_FALSE(m_mensagens.isEmpty());
    EXPECT_EQ(m_mensagens[0].Texto, "byte.ret, linha 2: posição 50 do nosso número 'X' fora de 2 a 9; título não localizado.");
}

TEST_F(RetornoSicrediTeste, CampoInvalidoParaALeituraSemBaixarNada)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    const QString c = Gravar("invalido.ret", {Header(), Detalhe("00007", "06", "0000000010000"),
                                               Detalhe("00008", "06", "00000000A0000"), Trailer()});
    // The letter is in the second detail. The message gives file, line, field and positions, and
    // the exception leaves the valid first detail unposted as well.
    EXPECT_EQ(MensagemDe([&] { Ler(c); }),
              "invalido.ret, linha 3: campo valor pago (posições 254-266) inválido: '00000000A0000'");
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

TEST_F(RetornoSicrediTeste, ArquivoDeExemploDoSicredi)
{
    const QString exemplo = QStringLiteral(TARVO_DADOS_TESTE_TARVOPK) + "/cnab400/sicredi.ret";
    ASSERT_TRUE(QFileInfo::exists(exemplo)) << exemplo.toStdString();
    EXPECT_EQ(MensagemDe([&] { Ler(exemplo); }),
              "Nenhuma conta caixa localizada para o código cedente 99999, verifique!");
    // The sample file carries beneficiary 99999. The first reading stops because no account has
    // it, so an account with that code is added before the second.
    Conta(9, "99999", 0);
    Receber("101", "100.00", {{"NOSSONUMERO", 16}, {"CODIGOCAIXACONTA", 9}});
    Ler(exemplo);
    // The file is now read to the end and gives one row, which is listed but not posted.
    EXPECT_EQ(Status(), QList<int>{3});
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

TEST_F(RetornoSicrediTeste, ArquivoDeOutroBanco)
{
    QString h = Header();
    // Offset 76 is position 77, where the header carries the bank code. Another bank's code
    // refuses the whole file.
    h.replace(76, 3, "341");
    EXPECT_EQ(MensagemDe([&] { Ler(Gravar("itau.ret", {h, Trailer()})); }), "Arquivo Inválido!");
}

TEST_F(RemessaSicrediTeste, ModuloDeRemessaFilaTextoEmListaEMenu)
{
    auto* dm = CriarDMNovoComo<TTarvoDMRemessa>("TTarvoDMRemessa");
    ASSERT_NE(dm, nullptr);
    // The guard takes charge of the module at once, so it is released even when a later check ends
    // the test.
    TnDMGuard guarda(dm);
    EXPECT_EQ(dm->PegarTipoObjeto(), 1);
    EXPECT_TRUE(dm->nClientDataSet->Active());
    EXPECT_EQ(dm->nClientDataSet->RecordCount(), 0);

    dm->SetMensagem("  primeira  ");
    // Messages come out in the order they went in, with the blanks around them removed.
    // GetMensagem takes the message from the queue, and ProximaMsg only tells whether one is left.
    dm->SetMensagem("segunda");
    ASSERT_TRUE(dm->ProximaMsg());
    EXPECT_EQ(dm->GetMensagem(), "primeira");
    EXPECT_EQ(dm->GetMensagem(), "segunda");
    EXPECT_FALSE(dm->ProximaMsg());
    dm->LimparMensagens();
    EXPECT_FALSE(dm->ProximaMsg());

    EXPECT_TRUE(TTarvoDMRemessa::TextoEmLista("B", {"A", "B"}));
    // The search tells upper from lower case, and an empty list contains nothing.
    EXPECT_FALSE(TTarvoDMRemessa::TextoEmLista("b", {"A", "B"}));
    EXPECT_FALSE(TTarvoDMRemessa::TextoEmLista("A", {}));

    TnActionList lista;
    dm->GerarPrincAction(lista, {}, {nmTarvo});
    TnAction* a = lista.FindAction("actTTarvoDMRemessa");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Category, "01 Cadastros\\");
    EXPECT_EQ(a->Caption, "Remessa Bancária");
    EXPECT_EQ(a->ImageIndex, 60);
    EXPECT_FALSE(a->ControlaDireito());
    TnActionList outra;
    // The menu action depends on the product the list is built for, so the same module adds none
    // here.
    dm->GerarPrincAction(outra, {}, {nmRavla});
    EXPECT_EQ(outra.FindAction("actTTarvoDMRemessa"), nullptr);
}

// ------------------------------------------------------------------ posting

namespace {

// The receipt module as the return creates it by name, with a fault put in:
// a document whose receipt the database refuses while the receipts are
// applied, or a failure once every receipt was written.
class RecebimentoFalhoRetornoSicredi : public TTarvoDMContaRecebidaTransacao {
public:
    // The module is created by its class name deep inside the return, so a test cannot reach the
    // object. These static switches let it choose the failure beforehand.
    static QString& DocumentoRecusado()
    {
        static QString d;
        return d;
    }
    static bool& FalharDepoisDeGravar()
    {
        static bool f = false;
        return f;
    }
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override
    {
        // The real processing runs first, so a refused record has gone through the same steps as
        // an accepted one before the exception.
        TTarvoDMContaRecebidaTransacao::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
        if (delta.Value("NUMERODCTOCR").toString() == DocumentoRecusado())
            throw EnDatabaseError("Recebimento recusado pelo banco de dados.");
    }
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override
    {
        // The receipts are already written when this throws, so the test sees whether the return
        // takes them back.
        TTarvoDMContaRecebidaTransacao::nClientDataSetAfterApplyUpdates(ds);
        if (FalharDepoisDeGravar()) throw EnDatabaseError("Conexão perdida.");
    }
};

// Puts the faulty module in the place of the real one while alive.
class TrocaRecebimentoRetornoSicredi {
public:
    // Removes the registrations found under the name and counts them, so the destructor can
    // register the real class as often as before. From here on, creating the module by name gives
    // the failing one.
    TrocaRecebimentoRetornoSicredi()
    {
        while (nClasseRegistrada(kNome)) {
            nUnRegisterClass(kNome);
            ++m_vezes;
        }
        nRegisterClass(kNome, [] { return static_cast<TnDataModule*>(new RecebimentoFalhoRetornoSicredi()); });
    }
    ~TrocaRecebimentoRetornoSicredi()
    {
        // The failing class goes first, then the real one returns. The switches are cleared as
        // well, because they are static and would reach the next test.
        nUnRegisterClass(kNome);
        for (int i = 0; i < m_vezes; ++i)
            nRegisterClass(kNome, [] { return static_cast<TnDataModule*>(new TTarvoDMContaRecebidaTransacao()); });
        RecebimentoFalhoRetornoSicredi::DocumentoRecusado().clear();
        RecebimentoFalhoRetornoSicredi::FalharDepoisDeGravar() = false;
    }
private:
    inline static const QString kNome = QStringLiteral("TTarvoDMContaRecebidaTransacao");
    int m_vezes = 0;
};

// Tests what a reading does to the receivables themselves. StatusConta gives 1 for an open title,
// 2 for a partly paid one and 3 for a settled one.
class PostagemRetornoSicrediTeste : public RetornoSicrediTeste {
protected:
    int StatusConta(const char* dcto)
    {
        return Valor("select STATUSCR from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = ?",
                     {QString::fromLatin1(dcto)}).toInt();
    }
};

} // namespace

TEST_F(PostagemRetornoSicrediTeste, IntegracaoComOCaixaCriaAsTransacoes)
{
    // The office posts receipts to the cash: its plan accounts for fine,
    // interest and discount; the bank account's plan 110; revenue 310.
    ConfigurarGrupos({1, 2, 3});
    for (const auto& [conta, classif] : {std::pair{110, "1.01.001"}, {310, "3.01.001"}, {320, "3.01.002"},
                                         {330, "3.01.003"}, {340, "3.01.004"}})
        ContaPlano(conta, classif, 2);
    // Each part of a receipt gets its own account: 340 the fine, 330 the interest and 320 the
    // discount. Different accounts let the sums below show where each amount went.
    ExecutarOutroDesktop("update CFGESCRITORIO set INTEGRARRCTOCAIXA = '1', CODIGOCAIXAPLANORCTOMULTA = 340, "
                         "CODIGOCAIXAPLANORCTOJURO = 330, CODIGOCAIXAPLANORCTODCTO = 320");
    ExecutarOutroDesktop("update CAIXACONTA set CODIGOCAIXAPLANO = 110 where CODIGOCAIXACONTA = 7");
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}, {"CODIGOCAIXAPLANO", 310}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}, {"CODIGOCAIXAPLANO", 310}});
    // 101: 105.00 with a fine of 2.00; 102: 80.00 with an abatement of 10.00
    // and a discount of 5.00.
    Ler(Gravar("caixa.ret", {Header(), Detalhe("00007", "06", "0000000010500", {{280, "0000000000200"}}),
                             Detalhe("00008", "06", "0000000008000", {{228, "0000000001000"}, {241, "0000000000500"}}),
                             Trailer()}));
    EXPECT_EQ(Status(), (QList<int>{0, 0}));
    EXPECT_TRUE(m_destino->ErrosRecebimento.isEmpty()) << m_destino->ErrosRecebimento.join("\n").toStdString();

    // One expected amount: the sum booked to an account for the first receipt of a document.
    struct TLancamento {
        const char* dcto;
        int conta;
        const char* valor;
    };
    // The bank account takes what came in; revenue the amount settled (paid
    // plus discount); fine, interest and discount their own accounts.
    const TLancamento esperados[] = {
        {"101", 110, "105.00"}, {"101", 310, "100.00"}, {"101", 340, "2.00"}, {"101", 330, "3.00"},
        {"102", 110, "80.00"},  {"102", 310, "95.00"},  {"102", 320, "15.00"},
    };
    for (const TLancamento& e : esperados) {
        // Finds the cash settlement created for receipt 1 of the document in office 1. Zero means
        // that there is none, and the sum below would have nothing to look at.
        const int acerto = TTarvoDMContaRecebida::PegarCodigoAcerto(1, e.dcto, 1);
        ASSERT_NE(acerto, 0) << e.dcto;
        // The entries of the account are added up, so the check does not depend on how many rows
        // make the amount. For 102 revenue takes 80.00 + 15.00 = 95.00.
        const QVariant soma = Valor("select sum(VALORCAIXA) from DOVRAACERTOCX where CODIGOESCRIT = 1 and "
                                    "CODIGOACERTO = ? and CODIGOCONTA = ?",
                                    {acerto, e.conta});
        EXPECT_EQ(Decimal::fromVariant(soma, 2).toString(2), e.valor) << e.dcto << " conta " << e.conta;
    }
    EXPECT_EQ(StatusConta("101"), 3);
    EXPECT_EQ(StatusConta("102"), 2);
    EXPECT_EQ(Valor("select CODIGOCAIXAPLANOCRJURO from CONTARECEBIDA where NUMERODCTOCR = '101'").toInt(), 330);
}

// The database refuses one receipt of three. Only that row gets status 5, and the receipts before
// and after it stay posted.
TEST_F(PostagemRetornoSicrediTeste, RecebimentoRecusadoAoGravarFicaComStatus5)
{
    TrocaRecebimentoRetornoSicredi troca;
    RecebimentoFalhoRetornoSicredi::DocumentoRecusado() = "102";
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    Receber("103", "100.00", {{"NOSSONUMERO", 9}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("recusa.ret", {Header(), Detalhe("00007", "06", "0000000010000"), Detalhe("00008", "06", "0000000010000"),
                              Detalhe("00009", "06", "0000000004000"), Trailer()}));
    EXPECT_EQ(Status(), (QList<int>{0, 5, 0}));
    EXPECT_EQ(m_destino->ErrosRecebimento, QStringList{"Recebimento recusado pelo banco de dados."});
    EXPECT_FALSE(Recebido("101", 1).isEmpty());
    EXPECT_TRUE(Recebido("102", 1).isEmpty());
    EXPECT_EQ(Recebido("103", 1).value("VALOR").toString(), "40.00");
    EXPECT_EQ(StatusConta("101"), 3);
    // The refused receipt must leave its title open; 103 received 40.00 of 100.00 and is partly
    // paid.
    EXPECT_EQ(StatusConta("102"), 1);
    EXPECT_EQ(StatusConta("103"), 2);
}

TEST_F(PostagemRetornoSicrediTeste, FalhaInesperadaDesfazTodosOsRecebimentos)
{
    // Declared inside the test, so the real class is back when the body ends, also after a failed
    // ASSERT.
    TrocaRecebimentoRetornoSicredi troca;
    RecebimentoFalhoRetornoSicredi::FalharDepoisDeGravar() = true;
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    const QString c = Gravar("falha.ret", {Header(), Detalhe("00007", "06", "0000000010000"),
                                           Detalhe("00008", "06", "0000000005000"), Trailer()});
    // A failure outside a single receipt is not kept in the rows: it reaches the caller with its
    // own text.
    EXPECT_EQ(MensagemDe([&] { Ler(c); }), "Conexão perdida.");
    // Both receipts had been written when the failure came, so an empty table and two open titles
    // show that the posting is undone as a whole.
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_EQ(StatusConta("101"), 1);
    EXPECT_EQ(StatusConta("102"), 1);
    // Read again once the fault is gone, the file posts whole.
    RecebimentoFalhoRetornoSicredi::FalharDepoisDeGravar() = false;
    // Both rows get status 0 and not 2, which shows that the failed reading left nothing that
    // marks the file as already read.
    Ler(c);
    EXPECT_EQ(Status(), (QList<int>{0, 0}));
    EXPECT_EQ(StatusConta("101"), 3);
    EXPECT_EQ(StatusConta("102"), 2);
}

TEST_F(PostagemRetornoSicrediTeste, TarifaSozinhaNaoReabreContaQuitada)
{
    // A fee line (type C, reason 03) of 2.50 on a settled receivable, fee
    // import on: a receipt of value 0 is posted and the receivable stays
    // settled, whether nothing was to be received (an invoice whose advance
    // paid it all) or its receipts settled it.
    struct TCaso {
        const char* valorCR;
        const char* recebidoAntes; // nullptr: no receipt stored
    };
    const TCaso casos[] = {{"0.00", nullptr}, {"100.00", "100.00"}};
    for (const TCaso& caso : casos) {
        // Clears both tables between the cases, the receipts before the titles they refer to, so
        // document 101 can be inserted again.
        ExecutarOutroDesktop("delete from CONTARECEBIDA");
        ExecutarOutroDesktop("delete from CONTARECEBER");
        Receber("101", caso.valorCR, {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}, {"STATUSCR", 3}});
        if (caso.recebidoAntes)
            InserirOutroDesktop("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "101"}, {"SEQCR", 1},
                                                  {"DATARCTOCR", QDate(2024, 3, 1)}, {"VALORRCTOCR", caso.recebidoAntes},
                                                  {"DESCONTORCTOCR", "0"}, {"CODIGOUSUARIO", 1},
                                                  {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                                  {"ORIGEMDADO", 4}});
        Ler(Gravar("sotarifa.ret", {Header(),
                                    Detalhe("00007", "28", "0000000000250", {{153, "0000000000250"}, {319, "03"}}, u'C'),
                                    Trailer()}),
            true);
        // A stored receipt already holds sequence 1, so the fee becomes sequence 2; without one it
        // is the first.
        const int seq = caso.recebidoAntes ? 2 : 1;
        EXPECT_EQ(Recebido("101", seq).value("VALOR").toString(), "0.00") << caso.valorCR;
        EXPECT_EQ(Recebido("101", seq).value("TARIFA").toString(), "2.50") << caso.valorCR;
        EXPECT_EQ(StatusConta("101"), 3) << caso.valorCR;
    }
}

// ------------------------------------------------------------------ the return process

namespace {

// Runs the return as the user does, through the process module and its parameters, instead of
// calling the layout directly.
class ProcessoRetornoSicrediTeste : public RetornoSicrediTeste {
protected:
    TTarvoDPGerarRetorno* Processo()
    {
        auto* dp = CriarDMNovoComo<TTarvoDPGerarRetorno>("TTarvoDPGerarRetorno");
        EXPECT_NE(dp, nullptr);
        // The guard stays in the fixture, so the returned pointer is usable for the whole test
        // body. Another call to Processo replaces the guard and its module.
        m_guardaProcesso = std::make_unique<TnDMGuard>(dp);
        return dp;
    }
    std::unique_ptr<TnDMGuard> m_guardaProcesso;
};

} // namespace

TEST_F(ProcessoRetornoSicrediTeste, MenuLeiautesEOpcoesPorLeiaute)
{
    auto* dp = Processo();
    TnActionList lista;
    dp->GerarPrincAction(lista, {}, {nmTarvo});
    TnAction* a = lista.FindAction("actTTarvoDPGerarRetorno");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Category, "02 Movimentos\\03 Financeiro");
    EXPECT_EQ(a->Caption, "Gerar Recebimentos pelo Arquivo de Retorno Bancário");
    EXPECT_EQ(a->ImageIndex, 33);
    // Each item joins the shown text and the stored value with an equals sign, so choosing it sets
    // the parameter to 7.
    EXPECT_TRUE(dp->Param("pLayout").Itens.contains("Sicredi - Padrão 400=7"));
    for (const auto& [nome, dicionario] : {std::pair{"pCodigoEscrit", "CODIGOESCRIT"},
                                           std::pair{"pCaminhoArquivo", "DICARQUIVOABRIR"},
                                           std::pair{"pConvenioSeisDigitos", "DicSimNao"},
                                           std::pair{"pImportarTarifa", "DicSimNao"}, std::pair{"pDataBaixa", "DicData"}})
        EXPECT_EQ(dp->Param(nome).Dicionario, dicionario) << nome;

    // Which options a layout uses. An option it does not use must be neither enabled nor required,
    // or the user could not run the process.
    struct TCaso {
        const char* leiaute;
        bool tipoCobranca, convenio, tarifa;
    };
    const TCaso casos[] = {{"11", true, false, false}, {"1", false, true, true},  {"7", false, false, true},
                           {"41", false, false, true}, {"15", false, false, false}, {"", false, false, false}};
    for (const TCaso& c : casos) {
        // Setting the value is enough to change the other parameters; no form is open here. The
        // empty layout comes last and must close the options left by the earlier ones.
        dp->Param("pLayout").SetValue(QString::fromLatin1(c.leiaute));
        for (const auto& [nome, esperado] : {std::pair{"pTipoCobranca", c.tipoCobranca},
                                             std::pair{"pConvenioSeisDigitos", c.convenio},
                                             std::pair{"pImportarTarifa", c.tarifa}}) {
            EXPECT_EQ(dp->Param(nome).Enabled, esperado) << c.leiaute << " " << nome;
            EXPECT_EQ(dp->Param(nome).Required, esperado) << c.leiaute << " " << nome;
        }
    }
}

// "Data Baixa" opens the group "Recebimento" of the panel: it sits in that
// frame, the options before it do not.
TEST_F(ProcessoRetornoSicrediTeste, DataBaixaAbreOGrupoRecebimento)
{
    auto* dp = Processo();
    TnFrmPowerParam form(dp);
    // The controls are looked up below, so the form has to be configured first. It is never shown.
    form.Configurar();
    auto* grupo = form.findChild<QGroupBox*>(QStringLiteral("grppDataBaixa"));
    ASSERT_NE(grupo, nullptr);
    EXPECT_EQ(grupo->title(), "Recebimento");
    EXPECT_TRUE(grupo->isAncestorOf(form.ControleDoParametro("pDataBaixa")));
    // The ampersand only marks the shortcut key of a label and is removed before comparing.
    EXPECT_EQ(form.RotuloDoParametro("pDataBaixa")->text().remove('&'), "Data Baixa");
    EXPECT_TRUE(grupo->isAncestorOf(form.RotuloDoParametro("pDataBaixa")));
    for (const char* fora : {"pCodigoEscrit", "pCaminhoArquivo", "pLayout", "pTipoCobranca"})
        EXPECT_FALSE(grupo->isAncestorOf(form.ControleDoParametro(fora))) << fora;
}

TEST_F(ProcessoRetornoSicrediTeste, EscritoriosQueNaoIntegramRecebimentosImpedemALeitura)
{
    for (int escrit : {2, 3}) {
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", escrit}, {"NOMEESCRIT", "Outro"}});
        // Office 2 does not integrate receipts and office 3 does. Office 1 comes from the fixture
        // with the integration off.
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", escrit}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", escrit == 2 ? "0" : "1"}});
    }
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    const QString c = Gravar("escrit.ret", {Header(), Detalhe("00007", "06", "0000000010000"), Trailer()});
    auto* dp = Processo();
    // The range takes in all three offices, and only 1 and 2 give a warning. One such office is
    // enough to stop the reading.
    dp->Param("pCodigoEscrit").SetValue("1-3");
    dp->Param("pCaminhoArquivo").SetValue(c);
    dp->Param("pLayout").SetValue("7");
    dp->Param("pImportarTarifa").SetValue("0");
    dp->ExecutarProcesso();
    const QString msg = "Configuração Escritório %1, definida para não integrar recebimentos. Para importar o arquivo de "
                        "retorno bancário, informe sim no campo Integrar Recebimentos e informe as Contas do Plano de "
                        "Despesas e Receitas.";
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgAviso), (QStringList{msg.arg(1), msg.arg(2)}));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    // Without offices the check passes and the file is read.
    dp->LimparMsgLista();
    dp->Param("pCodigoEscrit").SetValue("");
    dp->Param("pRelatorioProcesso").SetValue("1");
    dp->ExecutarProcesso();
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
}

TEST_F(ProcessoRetornoSicrediTeste, LeituraPeloProcessoConcluiEPerguntaPeloRelatorio)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    const QString c = Gravar("processo.ret", {Header(), Detalhe("00007", "06", "0000000010000"),
                                              Detalhe("00008", "09", "0000000010000"), Trailer()});
    auto* dp = Processo();
    dp->Param("pCaminhoArquivo").SetValue(c);
    dp->Param("pLayout").SetValue("7");
    dp->Param("pImportarTarifa").SetValue("0");
    // Refuses the report offered at the end, so no modal form opens in this test.
    Dlg().Responder(1); // "Não"
    // A line that is not posted is only a warning: the process still finishes with success.
    EXPECT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "100.00");
    EXPECT_TRUE(Recebido("102", 1).isEmpty());
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgAviso),
              QStringList{"processo.ret, linha 3: ocorrência 09 do documento 102 não é liquidação; não baixado."});
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).contains("Concluído!"));
    EXPECT_EQ(Dlg().Perguntas, QStringList{TTarvoDPGerarRetorno::MsgRelatorio()});

    // A silent run asks nothing; a layout whose class is not built is
    // refused before anything is read.
    Dlg().Perguntas.clear();
    dp->LimparMsgLista();
    dp->Param("pRelatorioProcesso").SetValue("1");
    dp->ExecutarProcesso();
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
    EXPECT_FALSE(dp->MsgTree().Textos(ntMsgConfirmacao).contains("Concluído!"));
    dp->Param("pLayout").SetValue("99");
    EXPECT_EQ(MensagemDe([&] { dp->ExecutarProcesso(); }), "Leiaute \"99\" ainda não disponível.");
}

// Follows two titles all the way: the remittance gives them our-numbers, and the return finds them
// by these numbers. No number is written into the titles by the test itself.
TEST_F(ProcessoRetornoSicrediTeste, RemessaDoProcessoERetornoDelaComRelatorios)
{
    Receber("101", "300.00");
    Receber("102", "150.00");
    auto* rem = CriarDMNovoComo<TTarvoDPGerarRemessa>("TTarvoDPGerarRemessa");
    ASSERT_NE(rem, nullptr);
    TnDMGuard guardaRemessa(rem);
    rem->Param("pLayout").SetValue("7");
    // Called directly after the layout is chosen, with nullptr in place of a form, and before the
    // remaining parameters are set.
    rem->DepoisConfigurar(nullptr);
    for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pContaCaixa", "7"},
                                      std::pair{"pEmissaoBoleto", "1"}, std::pair{"pNossoNumero", "7"},
                                      std::pair{"pTipoCobranca", "1"}, std::pair{"pEspecieTitulo", "A"},
                                      std::pair{"pAceite", "0"}})
        rem->Param(nome).SetValue(QString::fromLatin1(valor));
    rem->Param("pCaminhoPastaDestino").SetValue(m_pasta);
    Dlg().Responder(0); // "Sim": the listing of the remittance
    // Each listing shows its form modally, over the main form.
    QStringList mostrados;
    // A modal form holds the test until it is closed. Its own event loop still serves timers, so
    // this one finds the form, notes which listing it shows and closes it.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto* f = qobject_cast<TnFrmPowerParam*>(QApplication::activeModalWidget())) {
            mostrados << f->DM()->ClassName();
            f->close();
        }
    });
    // Started before the process, because ExecutarProcesso returns only after the form is closed.
    vigia.start(10);
    ASSERT_TRUE(rem->ExecutarProcesso());
    EXPECT_EQ(mostrados, QStringList{"TTarvoRRRemessa"});
    const QString remessa = rem->Param("pCaminhoArquivo").GetAsString();
    // The name joins the beneficiary 12345 with 3 and 05, the month and day of the fixed clock.
    EXPECT_EQ(QFileInfo(remessa).fileName(), "12345305.CRM");
    QFile pdfRemessa(remessa + ".pdf");
    ASSERT_TRUE(pdfRemessa.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfRemessa.readAll().startsWith("%PDF"));

    // The bank pays both titles: a return with their liquidations.
    const QString retorno = Gravar("pago.ret", {Header(), Detalhe("00007", "06", "0000000030000"),
                                                Detalhe("00008", "06", "0000000015000"), Trailer()});
    auto* dp = Processo();
    dp->Param("pCaminhoArquivo").SetValue(retorno);
    dp->Param("pLayout").SetValue("7");
    dp->Param("pImportarTarifa").SetValue("0");
    Dlg().Responder(0); // "Sim": the listing of the return
    ASSERT_TRUE(dp->ExecutarProcesso());
    // The list has grown by one, so the return opened its own listing once.
    EXPECT_EQ(mostrados, (QStringList{"TTarvoRRRemessa", "TTarvoRRRetorno"}));
    // The remittance started at 7, so 101 holds 7 and 102 holds 8, the sequences used in the
    // return file.
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "300.00");
    EXPECT_EQ(Recebido("102", 1).value("VALOR").toString(), "150.00");
    QFile pdfRetorno(retorno + ".pdf");
    ASSERT_TRUE(pdfRetorno.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfRetorno.readAll().startsWith("%PDF"));
    EXPECT_EQ(Dlg().Perguntas, (QStringList{TarvoSRemessaImpRelatorio(), TTarvoDPGerarRetorno::MsgRelatorio()}));
    // The listing stays open without a reference to the rows of the run.
    auto* rel = dynamic_cast<TnDMPowerParam*>(PegarDM("TTarvoRRRetorno", "Processo"));
    ASSERT_NE(rel, nullptr);
    // The rows belong to the module of the run, which can go while the listing is still open, so
    // the parameter must not keep pointing at them.
    EXPECT_FALSE(rel->Param("pClientDataSet").Value().isValid());
}

// The listing shows each line of the return with its result, and a reason where the line was not
// posted.
TEST_F(RetornoSicrediTeste, ListagemDoRetornoComMotivoDasLinhasNaoBaixadas)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "80.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("listagem.ret", {Header(), Detalhe("00007", "06", "0000000010000"),
                                Detalhe("00008", "09", "0000000008000"), Trailer()}));
    auto* rel = CriarDMNovoComo<TTarvoRRRetorno>("TTarvoRRRetorno");
    ASSERT_NE(rel, nullptr);
    TnDMGuard guarda(rel);
    // The parameter carries a pointer to the layout's data module, so m_destino has to stay alive
    // until the listing is built.
    rel->Param("pClientDataSet").SetValue(QVariant::fromValue(m_destino->DMRemessa()));
    TnClientDataSet lista;
    rel->MontarListagem(lista);
    struct TLinha {
        const char* documento;
        const char* valor;
        int situacao;
        const char* motivo;
    };
    const TLinha esperadas[] = {{"101", "100.00", 0, ""}, {"102", "80.00", 3, "Ocorrência não baixada."}};
    int i = 0;
    for (lista.First(); !lista.Eof(); lista.Next(), ++i) {
        // Stops before an extra row would read past the end of the expected array. The count after
        // the loop catches a missing row.
        ASSERT_LT(i, 2);
        EXPECT_EQ(lista.FieldByName("NumeroDctoCR")->AsString().trimmed(), esperadas[i].documento);
        EXPECT_EQ(lista.FieldByName("ValorCR")->AsDecimal().toString(2), esperadas[i].valor);
        EXPECT_EQ(lista.FieldByName("TipoInscr")->AsInteger(), esperadas[i].situacao);
        EXPECT_EQ(lista.FieldByName("Motivo")->AsString(), QString::fromUtf8(esperadas[i].motivo));
    }
    EXPECT_EQ(i, 2);
    EXPECT_EQ(lista.FieldByName("ValorCR")->Caption(), "Valor");
}

TEST_F(ProcessoRetornoSicrediTeste, ListagemDaRemessaPeloProcessoSilencioso)
{
    Receber("101", "300.00");
    // A due date of its own shows that the date is taken from each title and not repeated from the
    // first row.
    Receber("102", "150.00", {{"DATAVCTOCR", QDate(2024, 3, 20)}});
    auto* rem = CriarDMNovoComo<TTarvoDPGerarRemessa>("TTarvoDPGerarRemessa");
    ASSERT_NE(rem, nullptr);
    TnDMGuard guardaRemessa(rem);
    rem->Param("pLayout").SetValue("7");
    rem->DepoisConfigurar(nullptr);
    // The report parameter is R here and no answer is prepared for a question, so the rows come
    // from a run without dialogs.
    for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pContaCaixa", "7"},
                                      std::pair{"pEmissaoBoleto", "1"}, std::pair{"pNossoNumero", "7"},
                                      std::pair{"pTipoCobranca", "1"}, std::pair{"pEspecieTitulo", "A"},
                                      std::pair{"pAceite", "0"}, std::pair{"pRelatorioProcesso", "R"}})
        rem->Param(nome).SetValue(QString::fromLatin1(valor));
    rem->Param("pCaminhoPastaDestino").SetValue(m_pasta);
    ASSERT_TRUE(rem->ExecutarProcesso());

    auto* rel = CriarDMNovoComo<TTarvoRRRemessa>("TTarvoRRRemessa");
    ASSERT_NE(rel, nullptr);
    TnDMGuard guarda(rel);
    // The rows are taken from the remittance process itself, so rem must still exist; its guard is
    // declared first and therefore released last.
    rel->Param("pClientDataSet").SetValue(rem->Param("pCds").Value());
    TnClientDataSet lista;
    rel->MontarListagem(lista);
    QStringList linhas;
    // Joins four columns to one text for each row, so content and order are checked in a single
    // comparison.
    for (lista.First(); !lista.Eof(); lista.Next())
        linhas << lista.FieldByName("NumeroDctoCR")->AsString().trimmed() + u'|' +
                      lista.FieldByName("RazaoSocialCliente")->AsString().trimmed() + u'|' +
                      lista.FieldByName("DataVctoCR")->AsDate().toString(Qt::ISODate) + u'|' +
                      lista.FieldByName("ValorCR")->AsDecimal().toString(2);
    // The listing keeps the client's name as registered, with accents and lower case, unlike the
    // converted name in the bank file.
    EXPECT_EQ(linhas, (QStringList{"101|Cliente Ação Ltda|2024-03-01|300.00", "102|Cliente Ação Ltda|2024-03-20|150.00"}));
}
