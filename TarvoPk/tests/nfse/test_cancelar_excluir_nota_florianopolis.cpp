// Cancelling NFS-e of Florianópolis through its client.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

// Florianópolis: the certificate is asked for only when a note has a
// number; a 5-character AEDF stops at the first such note with its message;
// the request signed (exclusive C14N with comments); the answer's "message"
// refuses, else its sixth child's date lands in the complement.
TEST_F(CancExcNotaTeste, FlorianopolisPeloCliente)
{
    auto& certs = TnTesteCertificados::Padrao();
    // Note 13 loses its number in each case below, so this line is expected in all of them. The
    // two spaces after "Nº" surround the empty number.
    const QString semNumero13 =
        QStringLiteral(">0|NFSe Nº  (1 000013): RPS não possui Número de NFSe. Por favor, confira o complemento do RPS.");
    // An empty resposta means that no request may be sent, and an empty erro that the run must end
    // without an EnException.
    struct Caso {
        const char* nome;
        const char* aedf;
        bool semNumero12;
        QString resposta;
        QString erro;        // the message the run ends with
        QStringList linhas;  // the whole tail of the tree
        QString status;
    };
    // The first case stores no certificate and still expects no error, which shows that none is
    // needed while no note has a number. In the short AEDF case the exception's message is also
    // the last line of the tree. The accepted answer puts five filler elements before
    // dataCancelamento, making it the sixth child; the refused one has message instead.
    const QList<Caso> casos{
        {"sem número, sem certificado", "123456", true, QString(), QString(),
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero13,
          QStringLiteral(">0|NFSe Nº  (1 000012): RPS não possui Número de NFSe. Por favor, confira o complemento do RPS.")},
         QString()},
        {"AEDF curto", "12345", false, QString(), SnSoftplanAedf,
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero13, QStringLiteral("0|") + SnSoftplanAedf},
         QString()},
        {"aceita", "123456", false,
         QStringLiteral("<retorno><xmlNfpse><a>1</a><b>2</b><c>3</c><d>4</d><e>5</e><dataCancelamento>2024-04-10T09:15:00"
                        "</dataCancelamento></xmlNfpse></retorno>"),
         QString(),
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero13, QStringLiteral("5|NFSe cancelada(s) com sucesso"),
          QStringLiteral(">4|NFSe Nº 912 (1 000012)")},
         QStringLiteral("2")},
        {"recusada", "123456", false, QStringLiteral("<retorno><xmlNfpse><message>Nota já cancelada</message></xmlNfpse></retorno>"),
         QString(),
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero13, QStringLiteral(">4|NFSe Nº 912 (1 000012) Nota já cancelada")},
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 108, CODIGOCFGNFSE = 1"));
        // Note 13 is handled before 12, so each run meets a note without a number first and must
        // go on to the next one.
        nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null where NUMERONS = 13"));
        if (c.semNumero12) nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null where NUMERONS = 12"));
        // Nothing is meant to reach this address: the client that would use it is replaced by the
        // fake one below.
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "1"},
                                                 {"CONFIGURACOES", "URLCancelamento=http://127.0.0.1:1/cancelar"}});
        InserirLinha(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", 1}, {"AEDFESCRIT", c.aedf}, {"USALEITRANSPARENCIA", "0"},
                                                       {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}});
        // Left out on purpose in the case without numbers, so that asking for a certificate there
        // would show.
        if (!c.semNumero12)
            nCertificadoNFSe::GravarCertificadoEscritorio(
                1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
                QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        const QString resposta = c.resposta;
        // The creator is set on the class, not on an object, so each pass sets it again to hand
        // out its own answer. It ignores its arguments and returns a fake client that gets the
        // single answer and the folder.
        TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento(
            [this, resposta](int, const QString&, const QString&, TnXMLDocument*) -> std::unique_ptr<TWsdlServico> {
                return std::make_unique<CancExcClienteFalso>(QStringList{resposta}, m_pasta.path());
            });
        QString erro;
        // The exception is caught so that the tree and the table can still be checked after a run
        // that ends early; what is compared is its message.
        try {
            Rodar(3, 12, 13);
        } catch (const EnException& e) {
            erro = e.Message();
        }
        EXPECT_EQ(erro, c.erro);
        // At most one request, as only note 12 can have a number. The accepted and refused cases
        // run one after the other and both expect 1, so the count is per pass.
        EXPECT_EQ(CancExcClienteFalso::Pedidos().size(), c.resposta.isEmpty() ? 0 : 1);
        if (!c.resposta.isEmpty()) {
            const QString pedido = CancExcClienteFalso::Pedidos().first();
            // The text is matched from the XML declaration up to the opening of Signature, which
            // fixes the order of the fields and places the signature right after
            // codigoVerificacao.
            EXPECT_TRUE(pedido.startsWith(QStringLiteral(
                "<?xml version=\"1.0\"?><xmlCancelamentoNfpse><motivoCancelamento>Cancelamento</motivoCancelamento><nuAedf>123456"
                "</nuAedf><nuNotaFiscal>912</nuNotaFiscal><codigoVerificacao>V12</codigoVerificacao><Signature")))
                << pedido.toStdString();
            const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer);
            EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
            // A valid signature doesn't tell which canonicalization was used, so the algorithm's
            // identifier is looked for separately.
            EXPECT_TRUE(pedido.contains(QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#WithComments")));
        }
        const QStringList l = Linhas();
        // Compares the tail as a whole, so the order counts too: the lines of 13 come before those
        // of 12, and nothing may follow the last one.
        const int k = l.indexOf(c.linhas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        if (!c.status.isEmpty()) {
            // The answer holds 2024-04-10T09:15:00; toDate() leaves the time out of the
            // comparison.
            EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDate(),
                      QDate(2024, 4, 10));
        }
    }
}
