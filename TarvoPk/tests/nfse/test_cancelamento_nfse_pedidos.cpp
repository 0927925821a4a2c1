// The NFS-e step of the invoice cancellation: the factory's canceller
// refusing one note and cancelling others, the answers of the municipal
// services, and the request document of each municipality.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"
#include "nfse/cancelamento/TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/TarvoCancelarNfseIssWeb_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoRESTSoftplan_U.h"
#include "nfse/TarvoWSDLRS0399CancelarNFSe_U.h"
#include "nfse/TarvoWSDLPronimVersao2_U.h"
#include "nfse/TarvoWsdlAracajuSE_U.h"
#include "nfse/TarvoWsdlCaxiasSul_U.h"
#include "nfse/TarvoWsdlDigifred_U.h"
#include "nfse/TarvoWsdlFissLex_U.h"
#include "nfse/TarvoWsdlFozIguacuPR_U.h"
#include "nfse/TarvoWsdlJoaoPessoaPB_U.h"
#include "nfse/TarvoWsdlMG0066_U.h"
#include "nfse/TarvoWsdlMG0420_U.h"
#include "nfse/TarvoWsdlNatalRN_U.h"
#include "nfse/TarvoWsdlOlindaPE_U.h"
#include "nfse/TarvoWsdlPR0209_U.h"
#include "nfse/TarvoWsdlPronim_U.h"
#include "nfse/TarvoWsdlRS0148_U.h"
#include "nfse/TarvoWsdlSC0126_U.h"
#include "nfse/TarvoWsdlSP0032_U.h"
#include "nfse/TarvoWsdlSimplISS_U.h"
#include <typeinfo>
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "xml/nCertificadoA1.h"
#include "xml/nValidadorXsd.h"
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace apoio_faturamento;

namespace {

// Flattens the message tree into texts that can be compared: "kind|text" for a top message,
// followed by its children with ">" in front, such as "5|2 NFSe cancelada(s) com sucesso." and
// then ">4|NFSe Nº 912 ...". Only one level of children is read; deeper ones would not show up in
// a comparison.
QStringList cancNfseLinhas(const TnMsgTree& t)
{
    QStringList l;
    for (const TnMensagem& m : t.Itens()) {
        l << QStringLiteral("%1|%2").arg(int(m.Tipo)).arg(m.Texto);
        for (const TnMensagem& f : m.Filhos) l << QStringLiteral(">%1|%2").arg(int(f.Tipo)).arg(f.Texto);
    }
    return l;
}

// The factory's canceller of system 44 replaced: answers by NFS-e number.
class CancNfseCanceladorFalso : public TTarvoCancelarNfseAbrasfGenerico {
public:
    using TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico;
    // Chooses the outcome by NFS-e number. 915 returns a refusal with the path of an answer file,
    // 913 throws the canceller's own error, 911 throws a general error while the switch is on, and
    // other numbers succeed. One run over several notes can thus mix these outcomes.
    TRetornoWS Cancelar(const TNFSeGerada& g) override
    {
        TRetornoWS r;
        // Tested first because 911 succeeds when the switch is off: the same note serves the
        // ordinary run and the broken one.
        if (ErroGeral() && g.NumeroNfse == QStringLiteral("911")) throw EnException(QStringLiteral("Falha de comunicação."));
        if (g.NumeroNfse == QStringLiteral("915")) {
            r.Mensagem = QStringLiteral("Nota já cancelada");
            r.ArquivoRetorno = QStringLiteral("/log/Cancelar_915_response.xml");
        } else if (g.NumeroNfse == QStringLiteral("913")) {
            // ECancelarNfse concerns this note alone and the run goes on to the next one, whereas
            // the EnException above ends the run.
            throw ECancelarNfse(QStringLiteral("Prazo de cancelamento encerrado."));
        } else {
            r.Sucesso = true;
            // A fixed moment, so that the tests can compare the date written to the complement
            // exactly.
            r.DataCancelamento = QDateTime(QDate(2024, 4, 10), QTime(10, 30));
            // Status "3" marks a cancellation that still awaits approval. An empty status stands
            // for a finished one, and the complement of note 11 then receives "2".
            r.Status = g.NumeroNfse == QStringLiteral("912") ? QStringLiteral("3") : QString();
        }
        return r;
    }
    // Static because the routine gets its canceller from the registered function, so a test has no
    // instance to set. The value outlives a test, and whoever turns it on must turn it off again.
    static bool& ErroGeral()
    {
        static bool e = false;
        return e;
    }
};

// Fixture for whole runs of the cancellation routine against the database, with the municipal
// service replaced by the fake canceller. SetUp registers the fake, inserts four notes with their
// complements and creates the routine; Rodar fills in the parameters and executes it; TearDown
// puts the real canceller back.
class CancNfseTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The fake takes the name of the class used for system 44, the system of the office
        // inserted below, so the routine reaches it through its normal path. The registration is
        // shared by the whole program and does not end with the fixture, hence the restoring in
        // TearDown.
        TnClassesNfse::RegistrarCanceladorAbrasf(QStringLiteral("TTarvoCancelarNfseIssWeb"),
                                                 [](int e, const QString& l, TnXMLDocument* d) {
                                                     return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(
                                                         new CancNfseCanceladorFalso(e, l, d));
                                                 });
        InserirLinha(QStringLiteral("EMPRESA"), {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
        InserirLinha(QStringLiteral("ESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Estab"},
                                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "4455"}});
        InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1},
                                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 44}});
        // There is no note 14, so the range "11-15" also covers a gap. The NFS-e number is 900
        // plus the note's number, so note 12 is NFS-e 912, and the issue day is the note's number
        // too, which keeps the four within the March dates that Rodar passes.
        for (int n : {11, 12, 13, 15}) {
            InserirNota(1, QStringLiteral("1"), n, {{"DATAEMISSAONS", QDate(2024, 3, n)}});
            InserirLinha(QStringLiteral("SERVICONOTACOMPLEM"), {{"CODIGOESCRIT", 1}, {"SERIENS", "1"}, {"NUMERONS", n},
                                                                {"NFSENUMERO", QString::number(900 + n)}});
        }
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPCancelarExcluirNotaFiscal")));
        // A plain pointer into the module that m_dm owns; it must not be used once m_dm has been
        // reset. The assertion below stops the test if the created module is of another class.
        p = dynamic_cast<TTarvoDPCancelarExcluirNotaFiscal*>(m_dm->get());
        ASSERT_NE(p, nullptr);
        p->ModoTeste = true;
    }
    void TearDown() override
    {
        // The routine goes first, while the database is still open; the base class's TearDown
        // comes last for the same reason.
        m_dm.reset();
        DestruirTodosDM();
        // Takes the fake out before the real class is registered under the same name, so that
        // tests run later in this program do not get the fake.
        TnClassesNfse::Remover(QStringLiteral("TTarvoCancelarNfseIssWeb"));
        TnClassesNfse::RegistrarCanceladorAbrasf(QStringLiteral("TTarvoCancelarNfseIssWeb"),
                                                 [](int e, const QString& l, TnXMLDocument* d) {
                                                     return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(
                                                         new TTarvoCancelarNfseIssWeb(e, l, d));
                                                 });
        TnTesteBanco::TearDown();
    }
    // Runs the routine for office 1, series 1 and March 2024. The numbers are given as the user's
    // text: "11-15" is a range and "12;15" a list. An error that the routine does not handle
    // passes through to the caller.
    bool Rodar(const QString& numeros)
    {
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        p->Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pNumeroNS")).SetAsString(numeros);
        p->Param(QStringLiteral("pOperacao")).SetAsString(QStringLiteral("3"));
        // The returned files go to this fixture's own temporary folder, which is deleted along
        // with it.
        p->Param(QStringLiteral("pPathRetornoNFSe")).SetAsString(m_pasta.path());
        return p->ExecutarProcesso();
    }
    QTemporaryDir m_pasta;
    std::unique_ptr<TnDMGuard> m_dm;
    TTarvoDPCancelarExcluirNotaFiscal* p = nullptr;
};

} // namespace

// One note refused, one refused by the canceller's error, two cancelled
// (one only requested, awaiting the municipality): every invoice cancelled
// locally, the complements of the cancelled ones written, the others listed
// for the municipality's site.
TEST_F(CancNfseTeste, RecusadaECanceladas)
{
    ASSERT_TRUE(Rodar(QStringLiteral("11-15")));
    // Four, not two: a refusal by the municipality does not stop the local cancellation of notes
    // 13 and 15.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 4);
    // The suffix expected only after note 912, the one whose answer has status "3".
    const QString atencao = QStringLiteral(". ATENÇÃO: O cancelamento definitivo dessa NFS-e requer aprovação do fiscal da prefeitura. "
                                           "Acesse o site da prefeitura para monitorar o status da nota.");
    const QStringList l = cancNfseLinhas(p->MsgTree());
    // Messages up to "Concluído!" are not compared. When that line is missing the index is -1, and
    // the assertion prints the whole list.
    const int i = int(l.indexOf(QStringLiteral("5|Concluído!")));
    ASSERT_GE(i, 0) << l.join(u'\n').toStdString();
    // The order shows that notes are handled from the highest number down: 915 and 913 are
    // refused, then 912 and 911 are cancelled. Details follow the message they belong to, and the
    // notes to be cancelled on the municipality's site close the list. The padding differs on
    // purpose: the success lines carry the series in five characters, the others as "1".
    EXPECT_EQ(l.mid(i + 1),
              (QStringList{QStringLiteral("0|Não foi possível excluir a NFSe 915 (1 000015): Nota já cancelada"),
                           QStringLiteral("4|Para mais informações, consulte o arquivo /log/Cancelar_915_response.xml"),
                           QStringLiteral("0|Não foi possível excluir a NFSe relativa ao RPS Nº 000013; Série 1:  Prazo de "
                                          "cancelamento encerrado."),
                           QStringLiteral("5|2 NFSe cancelada(s) com sucesso."),
                           QStringLiteral(">4|NFSe Nº 912 (    1 000012)") + atencao,
                           QStringLiteral(">4|NFSe Nº 911 (    1 000011)"),
                           QStringLiteral("1|") + SnCancelarNoSitePrefeitura,
                           QStringLiteral(">4|915 (1 000015)"),
                           QStringLiteral(">4|913 (1 000013)")}))
        << l.join(u'\n').toStdString();
    const QDateTime data(QDate(2024, 4, 10), QTime(10, 30));
    // An empty QVariant stands for a column that must have stayed null.
    struct Caso {
        int nota;
        QVariant status;
        QVariant data;
    };
    // Note 11 expects "2" although the fake gave no status, and note 12 keeps the "3" of its
    // answer. The two refused notes expect neither status nor date.
    for (const Caso& c : {Caso{11, QStringLiteral("2"), data}, Caso{12, QStringLiteral("3"), data}, Caso{13, QVariant(), QVariant()},
                          Caso{15, QVariant(), QVariant()}}) {
        // Compared as text, where a null column and an empty QVariant both give an empty string.
        // The number streamed at the end tells which note failed.
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = ?"), {c.nota}).toString(),
                  c.status.toString())
            << c.nota;
        EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = ?"), {c.nota}).toDateTime(),
                  c.data.toDateTime())
            << c.nota;
    }
}

// Two notes, the first refused, the second cancelled (awaiting approval).
TEST_F(CancNfseTeste, PrimeiraRecusadaSegundaCancelada)
{
    // Listed as 12 and then 15, yet 15 is handled first, so the run begins with a refusal. The
    // success after it shows that a refusal does not stop the notes that follow.
    ASSERT_TRUE(Rodar(QStringLiteral("12;15")));
    const QStringList l = cancNfseLinhas(p->MsgTree());
    const int i = int(l.indexOf(QStringLiteral("5|Concluído!")));
    ASSERT_GE(i, 0) << l.join(u'\n').toStdString();
    // Just 915 is left for the municipality's site. Note 912 does not appear there although its
    // approval is pending, because the request itself was accepted.
    EXPECT_EQ(l.mid(i + 1),
              (QStringList{QStringLiteral("0|Não foi possível excluir a NFSe 915 (1 000015): Nota já cancelada"),
                           QStringLiteral("4|Para mais informações, consulte o arquivo /log/Cancelar_915_response.xml"),
                           QStringLiteral("5|1 NFSe cancelada(s) com sucesso."),
                           QStringLiteral(">4|NFSe Nº 912 (    1 000012). ATENÇÃO: O cancelamento definitivo dessa NFS-e requer "
                                          "aprovação do fiscal da prefeitura. Acesse o site da prefeitura para monitorar o status da nota."),
                           QStringLiteral("1|") + SnCancelarNoSitePrefeitura, QStringLiteral(">4|915 (1 000015)")}))
        << l.join(u'\n').toStdString();
    // Both notes are cancelled locally, the refused one included.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 2);
    EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), QStringLiteral("3"));
    // The refused note's complement must be really null here, not merely empty.
    EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 15")).isNull());
}

// Any other error ends the routine and the run: the notes from it on are
// listed, what was cancelled before is still written.
TEST_F(CancNfseTeste, ErroInesperadoEncerra)
{
    CancNfseCanceladorFalso::ErroGeral() = true;
    // Turns the switch off even when an assertion below leaves the test early; otherwise note 911
    // would fail in the tests that follow.
    const auto volta = qScopeGuard([] { CancNfseCanceladorFalso::ErroGeral() = false; });
    // The error must reach the caller. The checks after it show what the routine had already
    // written and reported by the time it left.
    EXPECT_THROW(Rodar(QStringLiteral("11-15")), EnException);
    // The local cancellation of the four notes survives the error in the municipal step.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 4);
    const QStringList l = cancNfseLinhas(p->MsgTree());
    // 915, 913 and 912 come before 911 in the descending order, so 911 is the single note left
    // when the error strikes. A failure at a higher number would leave more notes in this list.
    const int i = int(l.indexOf(QStringLiteral("0|1 NFSe não puderam ser canceladas.")));
    ASSERT_GE(i, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l.value(i + 1), QStringLiteral(">4|911 (1 000011)"));
    // The one success is 912, reached before the error.
    EXPECT_EQ(l.value(i + 2), QStringLiteral("5|1 NFSe cancelada(s) com sucesso."));
    // Searched anywhere in the list, since the position of the error's own text does not matter
    // here.
    EXPECT_TRUE(l.contains(QStringLiteral("0|Falha de comunicação."))) << l.join(u'\n').toStdString();
    // Written although the run failed: the municipality has already accepted this cancellation,
    // and losing its status would leave the database behind the service.
    EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), QStringLiteral("3"));
    EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 11")).isNull());
}

// The cancellation dates the complements accept; other text is reported and
// leaves that complement as it was.
TEST_F(CancNfseTeste, DatasDoComplemento)
{
    struct Caso {
        const char* texto;
        QDateTime esperado;
        // Whether the text is accepted as a date. If so, status "2" is expected and no error
        // message; if not, no status and one message.
        bool gravado;
    };
    // The first two cases expect the same 10:30, so the offset "-03:00" must not move the clock
    // time. "10/04/2024" is read as day and month, giving 10 April at midnight.
    const QList<Caso> casos{{"2024-04-10T10:30:00", QDateTime(QDate(2024, 4, 10), QTime(10, 30)), true},
                            {"2024-04-10T10:30:00-03:00", QDateTime(QDate(2024, 4, 10), QTime(10, 30)), true},
                            {"10/04/2024", QDateTime(QDate(2024, 4, 10), QTime(0, 0)), true},
                            {"amanhã", QDateTime(), false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Clears the whole table, so that a value written by the previous case cannot satisfy this
        // one. The messages are cleared next for the same reason, as their count is compared
        // below.
        nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSESTATUS = null, NFSECANCELAMENTODATA = null"));
        p->LimparMsgLista();
        TNFSeGerada g;
        g.CodigoEscrit = QStringLiteral("1");
        // Series and number come padded with blanks to five characters and with zeros to six, and
        // must still find the row stored as series "1" and number 12.
        g.SerieRps = QStringLiteral("    1");
        g.NumeroRps = QStringLiteral("000012");
        g.NumeroNfse = QStringLiteral("912");
        // Decoded as UTF-8 because "amanhã" is not plain ASCII.
        g.DataCancelamento = QString::fromUtf8(c.texto);
        // Called directly, without a run, so that the date text is the only thing that changes
        // between cases.
        p->AtualizarComplementosRPSCancelados({g});
        // For the rejected text the column stays null, which reads as an invalid QDateTime and
        // equals the default one in the case.
        EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDateTime(),
                  c.esperado);
        // Counts over the four complements, so 1 also proves that the other three were left alone.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("NFSESTATUS = '2'")), c.gravado ? 1 : 0);
        EXPECT_EQ(p->MsgTree().Count(ntMsgErro), c.gravado ? 0 : 1);
    }
}

// The answers of the municipal services.
TEST(CancNfseRespostas, LeituraDasRespostas)
{
    // The readers work on the answer's text alone, so this test needs neither the database fixture
    // nor a server.
    TTarvoDPCancelarExcluirNotaFiscal p;
    struct Caso {
        // Selects the reader, since the three services answer in different layouts and with
        // different messages.
        int leitor;  // 0 ABRASF, 1 Caxias do Sul, 2 Natal
        const char* resposta;
        bool sucesso;
        QDateTime data;
        const char* mensagem;
    };
    const QDateTime d(QDate(2024, 4, 10), QTime(9, 15));
    // The cases fix the differences between the readers. ABRASF reports the message without its
    // code, while Natal puts the code in front, as in "E12 - Recusada". The date may come as
    // DataHora, DataHoraCancelamento or Datahora. An ABRASF confirmation without a date is a
    // failure, and for Caxias do Sul a date without "sit" 100 is one too. The fallback text has a
    // small "d" in ABRASF and a capital one in the other two.
    const QList<Caso> casos{
        {0, "<CancelarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E79</Codigo><Mensagem>Nota inexistente</Mensagem>"
            "</MensagemRetorno></ListaMensagemRetorno></CancelarNfseResposta>", false, {}, "Nota inexistente"},
        // "OK" alone in the list is no refusal.
        {0, "<CancelarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Mensagem>OK</Mensagem></MensagemRetorno>"
            "</ListaMensagemRetorno><RetCancelamento><NfseCancelamento><Confirmacao><DataHora>2024-04-10T09:15:00</DataHora>"
            "</Confirmacao></NfseCancelamento></RetCancelamento></CancelarNfseResposta>", true, d, ""},
        {0, "<r><CancelarNfseResult><Cancelamento><Confirmacao><DataHoraCancelamento>2024-04-10T09:15:00</DataHoraCancelamento>"
            "</Confirmacao></Cancelamento></CancelarNfseResult></r>", true, d, ""},
        {0, "<CancelarNfseResposta><Cancelamento><Confirmacao></Confirmacao></Cancelamento></CancelarNfseResposta>", false, {},
         "Erro desconhecido"},
        {1, "<retorno><sit>100</sit><dhRecbto>2024-04-10T09:15:00</dhRecbto></retorno>", true, d, ""},
        {1, "<retorno><sit>200</sit></retorno>", false, {}, "Erro Desconhecido"},
        {1, "<retorno><sit>200</sit><mot>Chave inválida</mot></retorno>", false, {}, "Chave inválida"},
        {1, "<retorno><dhRecbto>2024-04-10T09:15:00</dhRecbto></retorno>", false, {}, "Erro Desconhecido"},
        {2, "<CancelarNfseResposta><Cancelamento><Confirmacao><Datahora>2024-04-10T09:15:00</Datahora></Confirmacao>"
            "</Cancelamento></CancelarNfseResposta>", true, d, ""},
        {2, "<CancelarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E12</Codigo><Mensagem>Recusada</Mensagem>"
            "</MensagemRetorno></ListaMensagemRetorno></CancelarNfseResposta>", false, {}, "E12 - Recusada"},
        {2, "<CancelarNfseResposta/>", false, {}, "Erro Desconhecido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        const QString t = QString::fromUtf8(c.resposta);
        // Whatever is neither 0 nor 1 goes to the Natal reader.
        const TRetornoWS r = c.leitor == 0   ? p.MontarRetornoWSCancelarNFSeAbrasf(t)
                             : c.leitor == 1 ? p.MontarRetornoWSCancelarNFSeCaxiasSulRS(t)
                                             : p.MontarRetornoWSCancelarNFSeNatalRN(t);
        EXPECT_EQ(r.Sucesso, c.sucesso);
        // Refusals leave the date out of the case, so an invalid QDateTime is expected: a refused
        // note must not bring a cancellation date.
        EXPECT_EQ(r.DataCancelamento, c.data);
        EXPECT_EQ(r.Mensagem, QString::fromUtf8(c.mensagem));
    }
    // Neither answer node: an error of the note, not a refusal.
    EXPECT_THROW(p.MontarRetornoWSCancelarNFSeAbrasf(QStringLiteral("<Fault/>")), EnException);
}

namespace {
// Builds the client certificate once and hands out the same session id afterwards, so the tests
// that sign do not open it again. The password given to Pkcs12 must be the one used to open the
// content.
QString cancNfseCertificado()
{
    static const QString id = [] {
        auto& certs = TnTesteCertificados::Padrao();
        return GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
            certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), false), QStringLiteral("1234"), QStringLiteral("c.pfx")));
    }();
    return id;
}
// The text without its signature (the signer adds nothing else).
QString cancNfseSemAssinatura(const QString& xml)
{
    QString t = xml;
    // The match runs from the first opening tag to the last closing tag, across line breaks. Two
    // signatures would vanish together with the text between them, which is why the caller also
    // counts the signatures.
    t.remove(QRegularExpression(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">.*</Signature>"),
                                QRegularExpression::DotMatchesEverythingOption));
    return t;
}
} // namespace

// Each municipality's request, written by hand from its layout; signed ones
// verified and compared without their signature; schema-checked where the
// municipality follows a published schema.
TEST(CancNfsePedidos, DocumentosPorMunicipio)
{
    // One note serves the whole table, so the differences between the expected documents come from
    // the layouts and not from the data.
    TNFSeGerada n;
    n.NumeroNfse = QStringLiteral("912");
    n.CnpjPrestador = QStringLiteral("11222333000181");
    n.InscricaoMunicipal = QStringLiteral("4455");
    n.CodigoMunicipio = QStringLiteral("4205407");
    n.CodigoVerificacao = QStringLiteral("AB12");
    const QString cert = cancNfseCertificado();
    TTarvoDPCancelarExcluirNotaFiscal p;
    using P = TTarvoDPCancelarExcluirNotaFiscal;
    const QString dec = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const QString a1 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    const QString a2 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
    // Systems 16 and 51 share one builder that looks at the system set in the routine, so the
    // system must be set right before the call. The other cases name their builder directly.
    const auto modelo = [&](int sistema) {
        p.SetSistemaNFSe(sistema);
        return p.MontarXMLCancelamentoAbrasf(n, cert);
    };
    struct Caso {
        const char* nome;
        // A function rather than a finished text: the document is built inside the loop, under the
        // trace that names the case.
        std::function<QString()> montar;
        QString esperado;  // without the signature
        bool assinado;
        // Null where the document is not checked against a schema.
        const char* xsd;
    };
    // Shared by Aracaju and Pronim version 2, whose requests have neither XML declaration nor
    // namespace and are not signed.
    const QString semNs = QStringLiteral("<CancelarNfseEnvio><Pedido><InfPedidoCancelamento Id=\"canc1\"><IdentificacaoNfse>"
                                         "<Numero>912</Numero><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
                                         "<InscricaoMunicipal>4455</InscricaoMunicipal><CodigoMunicipio>4205407</CodigoMunicipio>"
                                         "</IdentificacaoNfse><CodigoCancelamento>4</CodigoCancelamento></InfPedidoCancelamento>"
                                         "</Pedido></CancelarNfseEnvio>");
    // Shared by João Pessoa and Digifred. The runs of blanks between the elements belong to the
    // expected text, because the comparison is character by character.
    const QString joaoPessoa =
        dec + QStringLiteral("<CancelarNfseEnvio xmlns=\"") + a2 + QStringLiteral("\"><Pedido>  <InfPedidoCancelamento Id=\"canc1\">    "
                                                                             "<IdentificacaoNfse>      <Numero>912</Numero>      <CpfCnpj>"
                                                                             "        <Cnpj>11222333000181</Cnpj>      </CpfCnpj>"
                                                                             "<InscricaoMunicipal>4455</InscricaoMunicipal>      "
                                                                             "<CodigoMunicipio>4205407</CodigoMunicipio>    </IdentificacaoNfse>"
                                                                             "    <CodigoCancelamento>2</CodigoCancelamento>  "
                                                                             "</InfPedidoCancelamento></Pedido></CancelarNfseEnvio>");
    // The layouts look alike but differ in details that must not be evened out: "Id" or "id" and
    // its value, empty for Maringá and Pronim; the CNPJ directly in the note's identification or
    // inside CpfCnpj; the cancellation code, such as 0, 2, E506 or C001; and the municipal
    // registration, which system 51 and Itajaí leave out. The blanks inside the texts count as
    // well.
    const QList<Caso> casos{
        {"16", [&] { return modelo(16); },
         dec + QStringLiteral("<CancelarNfseEnvio xmlns=\"") + a1
             + QStringLiteral("\"><Pedido>  <InfPedidoCancelamento id=\"canc1\">    <IdentificacaoNfse>      <Numero>912</Numero>"
                              "      <Cnpj>11222333000181</Cnpj><InscricaoMunicipal>4455</InscricaoMunicipal>      "
                              "<CodigoMunicipio>4205407</CodigoMunicipio>    </IdentificacaoNfse>    "
                              "<CodigoCancelamento>0</CodigoCancelamento>  </InfPedidoCancelamento></Pedido></CancelarNfseEnvio>"),
         true, "nfse/FissLex/1.00/nfse.xsd"},
        {"51", [&] { return modelo(51); },
         dec + QStringLiteral("<CancelarNfseEnvio xmlns=\"") + a1
             + QStringLiteral("\"><Pedido>  <InfPedidoCancelamento id=\"canc1\">    <IdentificacaoNfse>      <Numero>912</Numero>"
                              "      <Cnpj>11222333000181</Cnpj>      <CodigoMunicipio>4205407</CodigoMunicipio>    "
                              "</IdentificacaoNfse>    <CodigoCancelamento>E506</CodigoCancelamento>  </InfPedidoCancelamento>"
                              "</Pedido></CancelarNfseEnvio>"),
         true, "nfse/FissLex/1.00/nfse.xsd"},
        {"Erechim", [&] { return P::MontarXMLCancelamentoErechimRS(n, cert); },
         dec + QStringLiteral("<CancelarNfseEnvio xmlns=\"") + a2
             + QStringLiteral("\"><Pedido><InfPedidoCancelamento Id=\"canc1\"><IdentificacaoNfse><Numero>912</Numero><CpfCnpj>"
                              "<Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>4455</InscricaoMunicipal>"
                              "<CodigoMunicipio>4205407</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>2"
                              "</CodigoCancelamento></InfPedidoCancelamento></Pedido></CancelarNfseEnvio>"),
         true, "nfse/ABRASF/2.01/nfse_v201.xsd"},
        {"JoaoPessoa", [&] { return P::MontarXMLCancelamentoJoaoPessoaPB(n, cert); }, joaoPessoa, true,
         "nfse/ABRASF/2.01/nfse_v201.xsd"},
        {"Digifred", [&] { return P::MontarXMLCancelamentoDigifred(n, cert); }, joaoPessoa, true, "nfse/ABRASF/2.01/nfse_v201.xsd"},
        {"JuizDeFora", [&] { return P::MontarXMLCancelamentoJuizDeForaMG(n, cert); },
         dec + QStringLiteral("<CancelarNfseEnvio xmlns=\"") + a2
             + QStringLiteral("\"><Pedido>  <InfPedidoCancelamento Id=\"canc1\">    <IdentificacaoNfse>      <Numero>912</Numero>"
                              "      <Cnpj>11222333000181</Cnpj><InscricaoMunicipal>4455</InscricaoMunicipal>      "
                              "<CodigoMunicipio>4205407</CodigoMunicipio>    </IdentificacaoNfse>    "
                              "<CodigoCancelamento>2</CodigoCancelamento>  </InfPedidoCancelamento></Pedido></CancelarNfseEnvio>"),
         true, nullptr},
        {"Maringa", [&] { return P::MontarXMLCancelamentoMaringaPR(n, cert); },
         dec + QStringLiteral("<CancelarNfseEnvio xmlns=\"") + a2
             + QStringLiteral("\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xsi:schemaLocation=\"http://www.abrasf.org.br/nfse.xsd nfse_v2.01.xsd\"><Pedido>  "
                              "<InfPedidoCancelamento Id=\"\">    <IdentificacaoNfse>      <Numero>912</Numero>      <CpfCnpj>"
                              "          <Cnpj>11222333000181</Cnpj>      </CpfCnpj><InscricaoMunicipal>4455</InscricaoMunicipal>      "
                              "<CodigoMunicipio>4205407</CodigoMunicipio>    </IdentificacaoNfse>    "
                              "<CodigoCancelamento>1</CodigoCancelamento>  </InfPedidoCancelamento></Pedido></CancelarNfseEnvio>"),
         true, "nfse/ABRASF/2.01/nfse_v201.xsd"},
        {"Natal", [&] { return P::MontarXMLCancelamentoNatalRN(n, cert); },
         QStringLiteral("<CancelarNfseEnvio xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"") + a1
             + QStringLiteral("\"><Pedido>  <InfPedidoCancelamento Id=\"canc1\">    <IdentificacaoNfse>      <Numero>912</Numero>"
                              "      <Cnpj>11222333000181</Cnpj><InscricaoMunicipal>4455</InscricaoMunicipal>      "
                              "<CodigoMunicipio>4205407</CodigoMunicipio>    </IdentificacaoNfse>    "
                              "<CodigoCancelamento>1</CodigoCancelamento>  </InfPedidoCancelamento></Pedido></CancelarNfseEnvio>"),
         true, nullptr},
        {"Olinda", [&] { return P::MontarXMLCancelamentoOlindaPE(n, cert); },
         dec + QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                              "<SOAP-ENV:Body><CancelarNfse xmlns=\"http://olinda.nfse.invalid/\"><Arg><Pedido>"
                              "<InfPedidoCancelamento id=\"1\"><IdentificacaoNfse><Numero>912</Numero><Cnpj>11222333000181</Cnpj>"
                              "<InscricaoMunicipal>4455</InscricaoMunicipal><CodigoMunicipio>4205407</CodigoMunicipio>"
                              "</IdentificacaoNfse><CodigoCancelamento>C001</CodigoCancelamento></InfPedidoCancelamento></Pedido>"
                              "</Arg></CancelarNfse></SOAP-ENV:Body></SOAP-ENV:Envelope>"),
         true, nullptr},
        {"Aracaju", [&] { return P::MontarXMLCancelamentoAbrasfAracajuSE(n, cert); }, semNs, false, nullptr},
        {"PronimVersao2", [&] { return P::MontarXMLCancelamentoPronimVersao2(n, QString()); }, semNs, false, nullptr},
        {"Pronim", [&] { return P::MontarXMLCancelamentoPronim(n, QString()); },
         QStringLiteral("<CancelarNfse xmlns=\"http://tempuri.org/\"><xmlEnvio>&lt;CancelarNfseEnvio&gt;&lt;Pedido&gt;"
                        "&lt;InfPedidoCancelamento id=&quot;&quot;&gt;&lt;IdentificacaoNfse&gt;&lt;Numero&gt;912&lt;/Numero&gt;"
                        "&lt;Cnpj&gt;11222333000181&lt;/Cnpj&gt;&lt;InscricaoMunicipal&gt;4455&lt;/InscricaoMunicipal&gt;"
                        "&lt;CodigoMunicipio&gt;4205407&lt;/CodigoMunicipio&gt;&lt;/IdentificacaoNfse&gt;&lt;CodigoCancelamento&gt;0"
                        "&lt;/CodigoCancelamento&gt;&lt;/InfPedidoCancelamento&gt;&lt;/Pedido&gt;&lt;/CancelarNfseEnvio&gt;"
                        "</xmlEnvio></CancelarNfse>"),
         false, nullptr},
        {"Sinop", [&] { return P::MontarXMLCancelamentoSinopMT(n, cert); },
         QStringLiteral("<Pedido><InfPedidoCancelamento id=\"canc1\"><IdentificacaoNfse><Numero>912</Numero><Cnpj>11222333000181</Cnpj>"
                        "<InscricaoMunicipal>4455</InscricaoMunicipal><CodigoMunicipio>4205407</CodigoMunicipio></IdentificacaoNfse>"
                        "<CodigoCancelamento>5</CodigoCancelamento></InfPedidoCancelamento></Pedido>"),
         true, nullptr},
        {"Itajai", [&] { return P::MontarXMLCancelamentoItajaiSC(n, cert); },
         dec + QStringLiteral("<CancelarNfseEnvio xmlns=\"http://nfse.sc0126.invalid/\">    <Pedido>        "
                              "<InfPedidoCancelamento id=\"assinar\">            <IdentificacaoNfse>                <Numero>912</Numero>"
                              "                <Cnpj>11222333000181</Cnpj>                <CodigoMunicipio>4205407</CodigoMunicipio>"
                              "            </IdentificacaoNfse>            <CodigoCancelamento>C001</CodigoCancelamento>        "
                              "</InfPedidoCancelamento>    </Pedido></CancelarNfseEnvio>"),
         true, nullptr},
        {"Caxias", [&] { return P::MontarXMLCancelamentoCaxiasSulRS(n, cert); },
         QStringLiteral("<tns:cancelarNotaFiscal xmlns:tns=\"http://ws.nfse.caxiassul.invalid\"><xml><pedCancelaNFSe>"
                        "<CNPJ>11222333000181</CNPJ><chvAcessoNFS-e>AB12</chvAcessoNFS-e><motivo>2</motivo></pedCancelaNFSe>"
                        "</xml></tns:cancelarNotaFiscal>"),
         true, nullptr},
    };
    // The authority against which the signer's certificate is verified.
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString xml = c.montar();
        // Compares everything but the signature, whose value depends on the certificate and is
        // checked by verification instead.
        EXPECT_EQ(cancNfseSemAssinatura(xml), c.esperado);
        // Also catches a signature in a document that must go unsigned, which the comparison above
        // would miss because it strips signatures first.
        EXPECT_EQ(ContarAssinaturasXml(xml), c.assinado ? 1 : 0);
        if (c.assinado) {
            // Caxias do Sul's service reads the document inside "xml".
            const QString assinado = QLatin1String(c.nome) == QLatin1String("Caxias")
                                         ? xml.section(QStringLiteral("<xml>"), 1).section(QStringLiteral("</xml>"), 0, 0)
                                         : xml;
            // The text is verified as it was built, blanks included: cutting or reformatting
            // inside the signed part would change its digest.
            const TnVerificacaoXml v = VerificarAssinaturaXml(assinado, ac);
            EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        }
        if (c.xsd) {
            // The full document is validated, signature included where there is one. An empty list
            // means that the schema found no error.
            EXPECT_EQ(TnValidadorXsd::Validar(xml, TnValidadorXsd::Esquema(QString::fromLatin1(c.xsd))), QStringList());
        }
    }
}

// Registrations: blank gives no element (Belo Horizonte: an empty one), a
// value with blanks around it is written with them; values are escaped.
TEST(CancNfsePedidos, InscricaoEValores)
{
    // The note below starts without a registration; each group of checks sets its own before
    // building the documents.
    const QString cert = cancNfseCertificado();
    TNFSeGerada n;
    n.NumeroNfse = QStringLiteral("912");
    n.CnpjPrestador = QStringLiteral("11222333000181");
    n.CodigoMunicipio = QStringLiteral("4205407");
    using P = TTarvoDPCancelarExcluirNotaFiscal;
    // Three blanks count as no registration for Juiz de Fora. Belo Horizonte writes the element
    // all the same, with the three blanks inside.
    n.InscricaoMunicipal = QStringLiteral("   ");
    EXPECT_FALSE(P::MontarXMLCancelamentoJuizDeForaMG(n, cert).contains(QStringLiteral("InscricaoMunicipal")));
    EXPECT_TRUE(cancNfseSemAssinatura(P::MontarXMLCancelamentoBeloHorizonteMG(n, cert))
                    .contains(QStringLiteral("<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>   </InscricaoMunicipal>"
                                             "<CodigoMunicipio>")));
    n.InscricaoMunicipal = QStringLiteral(" 44 55 ");
    // Neither the outer blanks nor the inner one are removed, since the value has to reach the
    // municipality as it was registered.
    EXPECT_TRUE(P::MontarXMLCancelamentoAbrasfAracajuSE(n, cert).contains(QStringLiteral("<InscricaoMunicipal> 44 55 </InscricaoMunicipal>")));
    // Escaped in the request; Pronim's inner document escaped once more.
    n.InscricaoMunicipal = QStringLiteral("A&B<1>");
    EXPECT_TRUE(P::MontarXMLCancelamentoAbrasfAracajuSE(n, cert).contains(QStringLiteral("<InscricaoMunicipal>A&amp;B&lt;1&gt;</InscricaoMunicipal>")));
    const QString pronim = P::MontarXMLCancelamentoPronim(n, QString());
    // Traced for "A&B<1>": the inner document holds "A&amp;B&lt;1&gt;", and escaping that document
    // as text turns each "&" into "&amp;" again, giving "A&amp;amp;B&amp;lt;1&amp;gt;". The
    // element's own tags are escaped once.
    EXPECT_TRUE(pronim.contains(QStringLiteral("&lt;InscricaoMunicipal&gt;A&amp;amp;B&amp;lt;1&amp;gt;&lt;/InscricaoMunicipal&gt;")))
        << pronim.toStdString();
    // Takes the text between the two tags. No bare angle bracket may be left in it, or the service
    // would read part of the inner document as elements of the outer one.
    const QString dentro = pronim.section(QStringLiteral("<xmlEnvio>"), 1).section(QStringLiteral("</xmlEnvio>"), 0, 0);
    EXPECT_FALSE(dentro.contains(u'<') || dentro.contains(u'>'));
    // The Pedido declaration goes at its first occurrence only: a value that
    // repeats it stays as written (escaped).
    n.InscricaoMunicipal = QStringLiteral("<Pedido xmlns=\"http://www.abrasf.org.br/nfse.xsd\">");
    const QString bh = P::MontarXMLCancelamentoBeloHorizonteMG(n, cert);
    // In the finished request the namespace stands on the root and Pedido carries no declaration
    // of its own.
    EXPECT_TRUE(bh.contains(QStringLiteral("<CancelarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Pedido><InfPedidoCancelamento")));
    // The registration still holds its whole text, namespace included, with quotes and brackets
    // escaped, so the change made to the real Pedido element did not touch it.
    EXPECT_TRUE(bh.contains(QStringLiteral("&lt;Pedido xmlns=&quot;http://www.abrasf.org.br/nfse.xsd&quot;&gt;")));
}

// The service client of each system: its class, the lent document where the
// client reads answers with it, the header version of Pronim version 2.
TEST(CancNfseClientes, ClientePorSistema)
{
    TTarvoDPCancelarExcluirNotaFiscal p;
    // The document belongs to the routine. Clients receive its address, so the checks compare
    // pointers and not contents.
    TnXMLDocument* doc = p.XmlDocAux();
    struct Caso {
        int sistema;
        // A reference is enough, as type_info objects live until the program ends.
        const std::type_info& classe;
        std::function<bool(TWsdlServico*)> confere;
    };
    // For clients in which no lent document is checked; their class and description are still
    // compared.
    const auto semNada = [](TWsdlServico*) { return true; };
    // FXmlDoc is reached through several client classes, so they are tried in turn. A client that
    // fits none of them gives false, and a new family of clients has to be added here before its
    // case can pass.
    const auto comDoc = [doc](TWsdlServico* c) {
        if (auto* x = dynamic_cast<TWsdlServicoNatalRN*>(c)) return x->FXmlDoc == doc;
        if (auto* x = dynamic_cast<TWsdlServicoCancelarNFSePronim*>(c)) return x->FXmlDoc == doc;
        if (auto* x = dynamic_cast<TWsdlServicoJoaoPessoaPB*>(c)) return x->FXmlDoc == doc;
        if (auto* x = dynamic_cast<TWsdlServicoMG0420*>(c)) return x->FXmlDoc == doc;
        if (auto* x = dynamic_cast<TWsdlServicoRS0148*>(c)) return x->FXmlDoc == doc;
        if (auto* x = dynamic_cast<TWsdlServicoMG0066*>(c)) return x->FXmlDoc == doc;
        if (auto* x = dynamic_cast<TWsdlServicoAracajuSE*>(c)) return x->FXmlDoc == doc;
        return false;
    };
    // Makes a check for one header version. The client must be of the Pronim version 2 family,
    // carry that number and hold the routine's document.
    const auto versao = [doc](int v) {
        return [doc, v](TWsdlServico* c) {
            auto* x = dynamic_cast<TWsdlServicoPronimVersao2*>(c);
            return x && x->FVersaoCab == v && x->XmlDoc == doc;
        };
    };
    // Some systems share a client: 29 and 34, 62 and 66, 69 and 98. Systems 95 and 96 share one
    // too and differ only in the header version, 2 and 3, so comparing the class alone would not
    // tell them apart.
    const QList<Caso> casos{
        {12, typeid(TWsdlServicoCancelarNFSeSC0126), semNada},      {15, typeid(TWsdlServicoCancelarNFSeRN0089), comDoc},
        {16, typeid(TWsdlServicoFozIguacuPRCancelarNfse), semNada}, {19, typeid(TWsdlServicoCancelarNFSePR0209), semNada},
        {25, typeid(TWsdlServicoCancelarDigifred), semNada},        {29, typeid(TWsdlServicoCancelarNFSePronim), comDoc},
        {34, typeid(TWsdlServicoCancelarNFSePronim), comDoc},       {30, typeid(TWsdlServicoSP0032Cancelar), semNada},
        {31, typeid(TWsdlServicoCancelarNfseOlindaPE), semNada},    {41, typeid(TWsdlServicoCancelarPB0096), comDoc},
        {42, typeid(TWsdlServicoCancelarNFSeMG0420), comDoc},       {49, typeid(TWsdlServicoCancelarRS0148), comDoc},
        {62, typeid(TWsdlServicoCancelarMG0066), comDoc},           {66, typeid(TWsdlServicoCancelarMG0066), comDoc},
        {67, typeid(TWsdlServicoCancelarNfseFissLex), semNada},     {69, typeid(TWsdlServicoCancelarNFSeCaxiasSulRS), semNada},
        {98, typeid(TWsdlServicoCancelarNFSeCaxiasSulRS), semNada}, {80, typeid(TWsdlServicoSimplISSCancelar), semNada},
        {95, typeid(TWsdlServicoCancelarPronimVersao2), versao(2)}, {96, typeid(TWsdlServicoCancelarPronimVersao2), versao(3)},
        {106, typeid(TWsdlServicoCancelarAracajuSE), comDoc},       {108, typeid(TRestServicoSoftplan), semNada},
        {51, typeid(TWsdlServicoCancelarNFSeRS0399), semNada},
    };
    for (const Caso& c : casos) {
        // The client is chosen by the system set at the time of the call, so this must come first.
        p.SetSistemaNFSe(c.sistema);
        TWsdlServico* s = p.PegarWsdlServicoCancelarNfse();
        // Stops here on null, because typeid on a null pointer's target in the next check would
        // throw.
        ASSERT_NE(s, nullptr) << c.sistema;
        // Looks at the object's real class, so a client derived from the expected one does not
        // pass. Names are compared so that a failure prints both.
        EXPECT_EQ(std::string(typeid(*s).name()), std::string(c.classe.name())) << c.sistema;
        EXPECT_TRUE(c.confere(s)) << c.sistema;
        // Only Softplan's client, system 108, is told the operation by name; the others leave the
        // description empty.
        EXPECT_EQ(s->Descr, c.sistema == 108 ? QStringLiteral("CancelarNfse") : QString()) << c.sistema;
    }
    // These systems have no service client in this routine and get null, so code that asks for one
    // has to test the result. System 44 is among them: in the fixture above its notes are
    // cancelled by the registered canceller.
    for (int semCliente : {2, 3, 7, 44}) {
        p.SetSistemaNFSe(semCliente);
        EXPECT_EQ(p.PegarWsdlServicoCancelarNfse(), nullptr) << semCliente;
    }
}
