// Cancelling NFS-e of SimplISS through its client.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

// SimplISS on the loopback server: the failure and success entries appear
// at the first note of their kind, each holding its notes; the accepted
// cancellation's date lands in the complement.
TEST_F(CancExcNotaTeste, SimplISSPeloCliente)
{
    // Bound to the prefix "b" in the answer, so the elements of each case belong to the schema's
    // namespace and not to that of the service.
    const QString nsSchema = QStringLiteral("http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd");
    // Two blanks follow "Nº" because the number that belongs between them is missing; note 13
    // loses it below.
    const QString semNumero = QStringLiteral(">0|NFSe Nº  (1 000013): RPS não possui Número de NFSe. Por favor, confira o complemento do RPS.");
    // The tail is compared to its last line; a null status means that the column must still be
    // empty.
    struct Caso {
        const char* resultado;
        QStringList linhas;  // the whole tail of the tree
        QString status;
    };
    // Note 13 is met first and fails for lack of a number, so the failure entry leads in both
    // cases. In the first, note 12 then opens a success entry. In the second, its two errors join
    // the failure entry already there, one line each: code, message, correction and a last empty
    // part, so E1 without a correction gives "E1 - um -  - " and E2 gives "E2 - dois - c - ".
    const QList<Caso> casos{
        {"<b:Cancelamento><b:Confirmacao><b:DataHoraCancelamento>2024-04-10T09:15:00</b:DataHoraCancelamento></b:Confirmacao>"
         "</b:Cancelamento>",
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero, QStringLiteral("5|NFSe cancelada(s) com sucesso"),
          QStringLiteral(">4|NFSe Nº 912 (1 000012)")},
         QStringLiteral("2")},
        {"<b:ListaMensagemRetorno><b:MensagemRetorno><b:Codigo>E1</b:Codigo><b:Mensagem>um</b:Mensagem></b:MensagemRetorno>"
         "<b:MensagemRetorno><b:Codigo>E2</b:Codigo><b:Mensagem>dois</b:Mensagem><b:Correcao>c</b:Correcao></b:MensagemRetorno>"
         "</b:ListaMensagemRetorno>",
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero, QStringLiteral(">0|NFSe Nº 912 (1 000012): E1 - um -  - "),
          QStringLiteral(">0|NFSe Nº 912 (1 000012): E2 - dois - c - ")},
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resultado);
        // The first case leaves note 12 cancelled, so the second needs a newly built database.
        TearDown();
        SetUp();
        TnServidorTesteSoap servidor;
        // A SOAP 1.1 envelope in which the result is nested as real elements. It is therefore
        // inserted unescaped, and the prefix "b" has to be declared on the result element around
        // it.
        servidor.Responder(QString(), QString(),
                           TnRespostaTeste::Texto(QStringLiteral("<s:Envelope xmlns:s=\"") + SnSoap11Envelope
                                                  + QStringLiteral("\"><s:Body><CancelarNfseResponse xmlns=\"http://www.sistema.com.br/"
                                                                   "Sistema.Ws.Nfse\"><CancelarNfseResult xmlns:b=\"")
                                                  + nsSchema + QStringLiteral("\">") + QString::fromUtf8(c.resultado)
                                                  + QStringLiteral("</CancelarNfseResult></CancelarNfseResponse></s:Body></s:Envelope>")));
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 80, CODIGOCFGNFSE = 1"));
        // Takes the NFS-e number from note 13 alone, leaving one note that can be sent and one
        // that cannot.
        nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null where NUMERONS = 13"));
        // The login is configured next to the address; both are read from the same key=value text.
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("URLCancelamento=%1\nLogin=11222333000181")
                                                                       .arg(servidor.Url(QStringLiteral("/ws")))}});
        // The run reports true in both cases: a refusal by the service is told through the message
        // tree and is not a failure of the process.
        ASSERT_TRUE(Rodar(3, 12, 13));
        // Two notes are selected but only one request is made: the note without a number is turned
        // away before the exchange.
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        EXPECT_TRUE(servidor.Ultima().Texto().contains(QStringLiteral("<nfse:Numero>912</nfse:Numero>"))) << servidor.Ultima().Texto().toStdString();
        const QStringList l = Linhas();
        // Finds where the expected block begins; what the process reported before it is not looked
        // at.
        const int k = l.indexOf(c.linhas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        if (!c.status.isEmpty()) {
            // Read as a date, so the time 09:15 of the answer is not compared here.
            EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDate(),
                      QDate(2024, 4, 10));
        }
    }
}

// SimplISS: an exchange that fails after an accepted one still writes the
// accepted cancellation, then the failure reaches the caller.
TEST_F(CancExcNotaTeste, SimplISSFalhaDepoisDeAceita)
{
    TnServidorTesteSoap servidor;
    // One answer for each exchange: a confirmation, then a 500 with plain text. Both notes keep
    // their numbers in this test, so both are sent.
    servidor.Responder(
        QString(), QString(),
        QList<TnRespostaTeste>{
            TnRespostaTeste::Texto(QStringLiteral("<s:Envelope xmlns:s=\"") + SnSoap11Envelope
                                   + QStringLiteral("\"><s:Body><CancelarNfseResponse xmlns=\"http://www.sistema.com.br/Sistema.Ws.Nfse\">"
                                                    "<CancelarNfseResult xmlns:b=\"http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd\">"
                                                    "<b:Cancelamento><b:Confirmacao><b:DataHoraCancelamento>2024-04-10T09:15:00"
                                                    "</b:DataHoraCancelamento></b:Confirmacao></b:Cancelamento></CancelarNfseResult>"
                                                    "</CancelarNfseResponse></s:Body></s:Envelope>")),
            TnRespostaTeste::Texto(QStringLiteral("indisponível"), 500)});
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 80, CODIGOCFGNFSE = 1"));
    // The same address serves both notes, so the server tells the two exchanges apart by their
    // order alone.
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                             {"CONFIGURACOES", QStringLiteral("URLCancelamento=%1\nLogin=11222333000181")
                                                                   .arg(servidor.Url(QStringLiteral("/ws")))}});
    // The exception must come out of the run, but only after the confirmation already received has
    // been stored; losing it would leave a note open here that the municipality holds as
    // cancelled.
    EXPECT_THROW(Rodar(3, 12, 13), EnException);
    EXPECT_EQ(servidor.Requisicoes().size(), 2);
    // Note 13 is sent first and takes the accepted answer, with its status and date; note 12 meets
    // the 500 and stays null.
    EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 13")).toString(), QStringLiteral("2"));
    EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 13")).toDate(), QDate(2024, 4, 10));
    EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).isNull());
    const QStringList l = Linhas();
    // The accepted note is also reported in spite of the exception. Only its presence is checked,
    // not its place in the tree.
    EXPECT_TRUE(l.contains(QStringLiteral(">4|NFSe Nº 913 (1 000013)"))) << l.join(u'\n').toStdString();
}
