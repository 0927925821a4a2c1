// Cancelling NFS-e of Assessor Público through its client.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

// Assessor Público: the plain request with the registration, the note's lot
// and its RPS number; "SUCESSO" in the answer's note, in any letter case and
// only as a whole word, accepts ("INSUCESSO" refuses).
TEST_F(CancExcNotaTeste, AssessorPublicoPeloCliente)
{
    // An empty `status` means the note must stay without one, and it also skips the date check at
    // the end of the loop. `linha` has to equal a whole log line, not a part of it.
    struct Caso {
        const char* resposta;
        QString status;
        QString linha;
    };
    // The second case passes with the bare lower-case word. The third holds the same letters
    // inside "INSUCESSO", so it is refused and its text ends up in the log line.
    const QList<Caso> casos{
        {"<R><NOTA>Cancelamento efetuado com SUCESSO.</NOTA></R>", QStringLiteral("2"), QStringLiteral(">4|NFSe Nº 912 (1 000012)")},
        {"<R><NOTA>sucesso</NOTA></R>", QStringLiteral("2"), QStringLiteral(">4|NFSe Nº 912 (1 000012)")},
        {"<R><NOTA>INSUCESSO na operação</NOTA></R>", QString(),
         QStringLiteral("0|Não foi possível excluir a NFSe 912 (1 000012): INSUCESSO na operação")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        // The framework has already run SetUp once and runs TearDown after the body, so tearing
        // down first keeps the calls paired and gives the case fresh data.
        TearDown();
        SetUp();
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 30, CODIGOCFGNFSE = 1"));
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", "URLCancelamento=http://127.0.0.1:1/cancelar"}});
        InserirLinha(QStringLiteral("LOTERPSPROTOCOLO"), {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 7}, {"PROTOCOLORECEB", "P7"},
                                                          {"DATAEMISSAO", QDateTime(QDate(2024, 4, 5), QTime(9, 0))}, {"STATUS", "4"},
                                                          {"SERIERPSORIGINAL", "1"}, {"NUMERONSINICIO", 10}, {"NUMERONSFIM", 20}});
        const QString resposta = QString::fromUtf8(c.resposta);
        // The answer is captured by value, since the creator is stored beyond this statement.
        // `this` is captured for `m_pasta`.
        TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento(
            [this, resposta](int, const QString&, const QString&, TnXMLDocument*) -> std::unique_ptr<TWsdlServico> {
                return std::make_unique<CancExcClienteFalso>(QStringList{resposta}, m_pasta.path());
            });
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        // Stops the test before `first()` could be called on an empty list.
        ASSERT_EQ(CancExcClienteFalso::Pedidos().size(), 1);
        // The RPS number is padded to six digits, 12 becoming 000012, while registration and lot
        // go unpadded.
        EXPECT_EQ(CancExcClienteFalso::Pedidos().first(),
                  QStringLiteral("<NFSE><IDENTIFICACAO><INSCRICAO>4455</INSCRICAO><LOTE>7</LOTE><SEQUENCIA>000012</SEQUENCIA>"
                                 "</IDENTIFICACAO></NFSE>"));
        const QStringList l = Linhas();
        EXPECT_TRUE(l.contains(c.linha)) << l.join(u'\n').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        // The answer carries no date, so the cancellation is dated with the current day.
        if (!c.status.isEmpty()) {
            EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDate(),
                      QDate::currentDate());
        }
    }
}
