// Cancelling NFS-e of PR0094 through its canceller.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

// PR0094 on the loopback server: reason "1", the action of the service
// namespace + "/CancelarNfse", logs under "Log" of the return folder; the
// second exchange failing lists that note, the first note stays written.
TEST_F(CancExcNotaTeste, PR0094PeloCancelador)
{
    auto& certs = TnTesteCertificados::Padrao();
    // Asked from the service class itself, so the expected action follows the namespace the client
    // uses.
    const QString svc = TWebServicePR0094::NamespaceServico();
    TnServidorTesteSoap servidor;
    // The answers are used up in order, one for each request: the first note is confirmed, the
    // second meets a 500. Note 13 is handled before note 12, so 913 is the one accepted and 912
    // the one that fails.
    servidor.Responder(QString(), QString(),
                       QList<TnRespostaTeste>{
                           TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                                 "<soap:Body><CancelarNfseResponse><CancelarNfseResult><Cancelamento>"
                                                                 "<Confirmacao><Pedido/><DataHoraCancelamento>2024-04-10T09:15:00"
                                                                 "</DataHoraCancelamento></Confirmacao></Cancelamento>"
                                                                 "</CancelarNfseResult></CancelarNfseResponse></soap:Body></soap:Envelope>")),
                           TnRespostaTeste::Texto(QStringLiteral("falhou"), 500)});
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 13, CODIGOCFGNFSE = 1"));
    // The whole configuration is a single key, the address of the loopback server.
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                             {"CONFIGURACOES", QStringLiteral("Url=") + servidor.Url(QStringLiteral("/pr"))}});
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
        QStringLiteral("1234"));
    nCertificadoNFSe::EsquecerEscolhas();
    // The failure still reaches the caller, after the accepted note has been written. EXPECT and
    // not ASSERT, so that the state left behind is examined in any case.
    EXPECT_THROW(Rodar(3, 12, 13), EnException);
    // Two requests show that the first confirmation was followed by a real second attempt; it also
    // guards the first() calls below.
    ASSERT_EQ(servidor.Requisicoes().size(), 2);
    EXPECT_EQ(servidor.Requisicoes().first().SoapAction, svc + QStringLiteral("/CancelarNfse"));
    EXPECT_TRUE(servidor.Requisicoes().first().Texto().contains(QStringLiteral("<CodigoCancelamento>1</CodigoCancelamento>")));
    // The file name carries the NFS-e number, which confirms that 913 went out first.
    EXPECT_TRUE(QDir(m_pasta.path()).exists(QStringLiteral("Log/CancelarNFSe_913_response.xml")));
    const QStringList l = Linhas();
    // The failures come before the successes although the success happened first. The two kinds
    // word their notes differently: a failed one is just "912 (1 000012)", a cancelled one has a
    // prefix and a padded series.
    const QStringList esperadas{QStringLiteral("0|1 NFSe não puderam ser canceladas."), QStringLiteral(">4|912 (1 000012)"),
                                QStringLiteral("5|1 NFSe cancelada(s) com sucesso."), QStringLiteral(">4|NFSe Nº 913 (    1 000013)")};
    const int k = l.indexOf(esperadas.first());
    ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
    // Only as many lines as expected are compared, so entries that follow this block are accepted.
    EXPECT_EQ(l.mid(k, esperadas.size()).join(u'\n'), esperadas.join(u'\n'));
    EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 13")).toString(), QStringLiteral("2"));
    // The failed note keeps a null status, so it still counts as not cancelled.
    EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).isNull());
}
