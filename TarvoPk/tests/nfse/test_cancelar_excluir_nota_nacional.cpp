// Cancelling invoices of the national NFS-e.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

namespace {
// The national generator (the run here ends before it is asked: the office
// has no billing configuration, and the process gives no cancellation).
class CancExcGeradorNacionalFalho : public TnGeradorLote {
public:
    // The request is left unread and no response is ever built, so no successful cancellation can
    // come out of this generator.
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest&) override
    {
        throw EnException(QStringLiteral("O serviço nacional não respondeu."));
    }
};
} // namespace

// The national NFS-e: the local statements wait for the NFS-e step and are
// applied after it; the note the national process did not cancel is
// reported and listed for the municipality's site.
TEST_F(CancExcNotaTeste, NacionalAplicaDepoisDoPasso)
{
    // Held in a named local so that it lives until the end of the test; an unnamed temporary would
    // be destroyed at its semicolon, before Rodar runs.
    const TnRegistroGeradorLote<CancExcGeradorNacionalFalho> gerador("TnGeradorLoteSIGISS");
    // The hook is static, so it is set on the class and not on p. The stub ignores both numbers
    // and answers true, which keeps the outcome independent of a real removal.
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 160"));
    QStringList aplicados;
    // Each applied command is noted as the count of error entries at that moment plus the first
    // word of the statement: with one error in the tree, "update X set ..." is kept as "1 update".
    // The list is captured by reference so that the test can read it after the run.
    p->AoAplicarComando = [&aplicados, this](const QString& sql) {
        // Applied after the local commit: the exchange already reported.
        aplicados << QStringLiteral("%1 %2").arg(p->MsgTree().Count(ntMsgErro)).arg(sql.section(u' ', 0, 0));
    };
    ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
    // Must stop the test here: first() below may not be called on an empty list.
    ASSERT_FALSE(aplicados.isEmpty());
    // The first statement is the one that proves the order: if it already sees one error, the
    // NFS-e step had reported before any local change. The blank after the 1 keeps a count such as
    // 10 from matching.
    EXPECT_TRUE(aplicados.first().startsWith(QStringLiteral("1 "))) << aplicados.join(u'|').toStdString();
    // The local cancellation goes through even though the national one did not: the note is marked
    // and its receivables are gone, while NFSESTATUS stays null because no service confirmed
    // anything.
    EXPECT_EQ(Valor(QStringLiteral("select CANCELADANS from SERVICONOTA where NUMERONS = 12")).toString(), QStringLiteral("1"));
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERONS = 12")), 0);
    EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).isNull());
    const QStringList l = Linhas();
    // Whole lines are compared: the digit before the bar is the entry's level (0 error, 1 warning,
    // 5 confirmation) and a leading ">" marks a child. Note 12 appears under its NFS-e number 912,
    // with its own number padded to six digits.
    EXPECT_TRUE(l.contains(QStringLiteral("1|") + SnCancelarNoSitePrefeitura)) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral(">4|912 (1 000012)")));
}

// The national NFS-e cancelled end to end: the real cloud generator, through
// the factory, sends the cancellation document of the invoice's RPS to the
// service (loopback TLS server) and the note is recorded as cancelled.
TEST_F(CancExcNotaTeste, NacionalPeloServicoEmNuvem)
{
    TnTesteCertificados& certs = TnTesteCertificados::Padrao();
    // The server presents a certificate from the test set, and the set's CA is written to a file
    // so that the client can be told to accept it. Certificate and key must come from the same
    // ServidorPadrao pair or the handshake cannot work.
    TnServidorTesteSoap::TnOpcoesTls tls;
    tls.Certificado = QSslCertificate(certs.ServidorPadrao().CertificadoPem, QSsl::Pem);
    tls.Chave = QSslKey(certs.ServidorPadrao().ChavePem, QSsl::Rsa, QSsl::Pem);
    TnServidorTesteSoap servidor(tls);
    const QString ac = TnTesteCertificados::GravarArquivo(QDir(m_pasta.path()).filePath(QStringLiteral("ac.pem")),
                                                          certs.AC().CertificadoPem);
    // Keeps the application settings changed only for the length of this test. The destructor also
    // runs when an ASSERT leaves the test early, so the loopback address and the test CA do not
    // leak into later tests.
    struct Config {
        QStringList chaves;
        void Definir(const QString& k, const QVariant& v)
        {
            chaves << k;
            QSettings().setValue(k, v);
        }
        ~Config()
        {
            // Every QSettings() here is a new object on the same default store, so the keys
            // written in Definir are found again. As cfg is declared after servidor, they are
            // removed before the server goes away.
            for (const QString& k : chaves) QSettings().remove(k);
        }
    } cfg;
    cfg.Definir(QStringLiteral("rede/arquivoCertificadosCA"), ac);
    cfg.Definir(QStringLiteral("sistema/pastaTemporaria"), QDir(m_pasta.path()).filePath(QStringLiteral("temp")));
    // Only the root is configured; the generator adds the path itself, which is why the answers
    // below are registered under full paths such as "/api/v1/nfse/cancelar".
    cfg.Definir(QStringLiteral("nfse/servicos/SIGISS/url"), servidor.Url(QStringLiteral("/")));
    // The generator asks for access before it cancels, so this path needs an answer too; "tk-1" is
    // the token it is given.
    servidor.Responder(QStringLiteral("/api/v1/conta/acesso"), QString(),
                       TnRespostaTeste::Texto(QStringLiteral("{\"success\":true,\"data\":\"tk-1\"}")));
    // The answer speaks of the same document as the rows below: note 912, RPS 12, lot 40. Its
    // protocol "PC-12" differs on purpose from the stored "PE-12", so the check on the sent
    // document cannot be met by the wrong one.
    servidor.Responder(QStringLiteral("/api/v1/nfse/cancelar"), QString(),
                       TnRespostaTeste::Texto(QStringLiteral(
                           "{\"success\":true,\"data\":{\"rps\":[{\"numeroNota\":\"912\",\"protocolo\":\"PC-12\","
                           "\"numeroRps\":\"12\",\"numeroLote\":\"40\",\"codigoVerificador\":\"V12\",\"linkNfse\":\"\","
                           "\"cancelado\":true,\"xmlRequisicao\":\"\",\"xmlResposta\":\"\",\"status\":\"2\"}]}}")));

    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    // From here on the rows are inserted so that a referred row exists before the one that names
    // it: country 1058 before the state, the street type before ESTAB takes it, the configuration
    // before the office points to it.
    InserirLinha(QStringLiteral("PAIS"), {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
    InserirLinha(QStringLiteral("ESTADO"), {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058},
                                            {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
    InserirLinha(QStringLiteral("TIPOLOGRADOURO"), {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
    nDMConexao().Executar(QStringLiteral("update ESTAB set CODIGOTIPOLOGRAD = 1, EMAIL = 'fiscal@escritorio.com.br'"));
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Nuvem"}, {"TIPOAMBIENTE", "1"}});
    // CODIGOCFGNFSE = 1 is what sets this test apart from the one above: with a billing
    // configuration the run gets as far as the generator.
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 160, CODIGOCFGNFSE = 1"));
    // Lot number 40 is repeated in the receipt protocol further down and in the canned answer.
    InserirLinha(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"},
                                                   {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                                                   {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"}, {"NUMEROLOTE", 40}});
    InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 112}, {"RAZAOSOCIALCLIENTE", "Cliente Doze Ltda"},
                                             {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                                             {"CODIGOMUNIC", 1}, {"LOGRADCLIENTE", "RUA"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                                             {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"},
                                             {"CEPENDERCLIENTE", "88015-200"}, {"EMAILCLIENTE", "cobranca@cliente.com.br"},
                                             {"DDDFONECLIENTE", "48"}, {"NUMEROFONECLIENTE", "33334444"}});
    // Ties office 1 to client 112, so the client row has to be there already.
    InserirLinha(QStringLiteral("SERVICOCONTRATO"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 112}, {"IRRF", "1"}, {"PIS", "1"},
                                                     {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                                     {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    // The fixture may already hold service 3; the check avoids inserting the same code twice.
    if (Contar(QStringLiteral("SERVICOESCRIT"), QStringLiteral("CODIGOSERVICOESCRIT = 3")) == 0)
        InserirLinha(QStringLiteral("SERVICOESCRIT"), {{"CODIGOSERVICOESCRIT", 3}, {"DESCRSERVICOESCRIT", "CONSULTORIA"},
                                                       {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "1"},
                                                       {"COFINS", "1"}, {"CSLL", "1"}, {"HONORARIOSALARIO", "0"},
                                                       {"FORMAQTDADE", 1}});
    // Only note 12 gets its taxation data; the place of taxation and the place of service are both
    // municipality 1 of SC, the state inserted above.
    nDMConexao().Executar(QStringLiteral(
        "update SERVICONOTACOMPLEM set CODIGOTRIBMUNICSERVICO = '0107', NATUREZAOPERACAO = 1, SIGLAESTADOLOCALTRIB = 'SC', "
        "CODIGOMUNICLOCALTRIB = 1, SIGLAESTADOLOCALPREST = 'SC', CODIGOMUNICLOCALPREST = 1 where NUMERONS = 12"));
    // The lot covers notes 12 to 12, which is how note 12 leads to lot 40 and to the protocol
    // "PE-12" that the cancellation document must carry.
    InserirLinha(QStringLiteral("LOTERPSPROTOCOLO"), {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 40}, {"PROTOCOLORECEB", "PE-12"},
                                                      {"DATAEMISSAO", QDateTime(QDate(2024, 3, 12), QTime(9, 0))},
                                                      {"STATUS", "2"}, {"SERIERPSORIGINAL", "1"}, {"NUMERONSINICIO", 12},
                                                      {"NUMERONSFIM", 12}});

    ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
    const QStringList l = Linhas();
    // The server also records the request for access, so the total would not tell how many
    // cancellations were sent; they are picked out by path.
    QList<TnRequisicaoTeste> cancelamentos;
    for (const TnRequisicaoTeste& r : servidor.Requisicoes())
        if (r.Caminho == "/api/v1/nfse/cancelar") cancelamentos << r;
    // Exactly one: none would mean that the generator stopped earlier, two that the note was sent
    // again. The message tree is printed because it holds the reason when nothing was sent.
    ASSERT_EQ(cancelamentos.size(), 1) << l.join(u'\n').toStdString();
    const QString doc = cancelamentos.first().Texto();
    // The three fields are looked for one by one, so their order in the document is free, but the
    // text must be compact JSON without blanks around the colon.
    EXPECT_TRUE(doc.contains(QStringLiteral("\"protocolo\":\"PE-12\""))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("\"numeroNota\":\"912\""))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("\"tipoCancelamento\":1"))) << doc.toStdString();
    // The value is trimmed before the comparison so that blanks padding the column do not matter.
    EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString().trimmed(),
              QStringLiteral("2"))
        << l.join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select CANCELADANS from SERVICONOTA where NUMERONS = 12")).toString(), QStringLiteral("1"));
    // The reverse of the test above: once the service confirms, the user is not sent to the
    // municipality's site.
    EXPECT_FALSE(l.contains(QStringLiteral("1|") + SnCancelarNoSitePrefeitura)) << l.join(u'\n').toStdString();
}
