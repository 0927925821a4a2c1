// Cancelling NFS-e of Betha, first and second version.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

// Betha's first version on the loopback server: the signed request in a
// SOAP 1.1 envelope, posted again while the answer is empty (four attempts,
// then "#ERRO"); exactly one "Confirmacao" cancels the note at once, any
// other count is a refusal with the first "Mensagem"; a fault stops the
// loop; no certificate sends nothing.
TEST_F(CancExcNotaTeste, BethaPrimeiraVersao)
{
    auto& certs = TnTesteCertificados::Padrao();
    // The same namespace goes into the configuration, the server's answers and the expected
    // request, so the three must stay equal.
    const QString ns = QStringLiteral("http://www.betha.invalid/e-nota-contribuinte-ws");
    // Capturing `ns` by reference works because the lambda is used within this function only,
    // while `ns` is alive.
    const auto resposta = [&ns](const QString& corpo) {
        return TnRespostaTeste::Texto(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                                     "<soapenv:Body><ns3:CancelarNfseResposta xmlns:ns3=\"")
                                      + ns + QStringLiteral("\">") + corpo
                                      + QStringLiteral("</ns3:CancelarNfseResposta></soapenv:Body></soapenv:Envelope>"));
    };
    // The `DataHora` here is what NFSECANCELAMENTODATA is compared with further down: 2024-04-10
    // at 09:15, so the date must come from the answer and not from the clock.
    const QString confirmacao = QStringLiteral("<Cancelamento><Confirmacao Id=\"c1\"><Pedido/><DataHora>2024-04-10T09:15:00</DataHora>"
                                               "</Confirmacao></Cancelamento>");
    // As a follow-up to an error the advice has the prefix "4|". Without a certificate the same
    // text is itself the error and carries "0|" instead, which is why that case builds its own
    // line.
    const QString instrucao = QStringLiteral("4|") + SnCancelarNoSitePrefeitura;
    struct Caso {
        const char* nome;
        QList<TnRespostaTeste> respostas;
        // False leaves the office without a certificate; the rest of the setup is the same.
        bool certificado;
        // Total over both notes, repeated attempts included.
        int pedidos;
        QStringList linhas;    // in this order, each directly after the one before
        // Status expected for note 12, the second one sent; empty when it must not be cancelled.
        QString status12;
    };
    // The counts show when the loop goes on. Four empty answers end the run at 913, as going on to
    // 912 would make eight requests. In "quarta tentativa" 913 uses four requests, the blank "  "
    // counting as empty, and 912 takes one more, served by the last answer again: five in all. Two
    // confirmations refuse a note without stopping, so both are sent. The fault, with HTTP status
    // 500, is not retried and ends the run after one request, with both notes listed under the
    // error.
    const QList<Caso> casos{
        {"quatro vazias", {TnRespostaTeste::Vazia()}, true, 4,
         {QStringLiteral("0|Não foi possível conectar ao sistema da prefeitura."), instrucao, QStringLiteral(">4|913 (1 000013)"),
          QStringLiteral(">4|912 (1 000012)")},
         QString()},
        {"quarta tentativa",
         {TnRespostaTeste::Vazia(), TnRespostaTeste::Texto(QStringLiteral("  ")), TnRespostaTeste::Vazia(), resposta(confirmacao)},
         true, 5,
         {QStringLiteral("5|2 NFSe cancelada(s) com sucesso."), QStringLiteral(">4|913 (1 000013)"), QStringLiteral(">4|912 (1 000012)")},
         QStringLiteral("2")},
        {"duas confirmações",
         {resposta(confirmacao + confirmacao + QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Mensagem>Duplicada</Mensagem>"
                                                              "</MensagemRetorno></ListaMensagemRetorno>"))},
         true, 2,
         {QStringLiteral("0|Não foi possível efetuar o cancelamento da NFSe nº .913 (1 000013)"), QStringLiteral(">4| Motivo: Duplicada"),
          QStringLiteral("0|Não foi possível efetuar o cancelamento da NFSe nº .912 (1 000012)")},
         QString()},
        {"falha SOAP",
         {TnRespostaTeste::Texto(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                                                "<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>Assinatura inválida"
                                                "</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>"),
                                 500)},
         true, 1, {QStringLiteral("0|Assinatura inválida"), instrucao, QStringLiteral(">4|913 (1 000013)"), QStringLiteral(">4|912 (1 000012)")},
         QString()},
        {"sem certificado", {resposta(confirmacao)}, false, 0,
         {QStringLiteral("0|") + SnCancelarNoSitePrefeitura, QStringLiteral(">4|913 (1 000013)"), QStringLiteral(">4|912 (1 000012)")},
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Resets the data between cases, because a note cancelled in one case would otherwise
        // enter the next with its status set. TearDown comes first to match the SetUp the
        // framework has already run.
        TearDown();
        SetUp();
        // Created anew in each pass, so the request count starts at zero. It has to exist before
        // the configuration row, which stores its address.
        TnServidorTesteSoap servidor;
        servidor.Responder(QStringLiteral("/betha"), QString(), c.respostas);
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 2, CODIGOCFGNFSE = 1"));
        // CONFIGURACOES holds one key=value pair per line. The value of `XmlNs` must reappear as
        // the namespace of the `e` prefix in the request.
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("CancelarNfseEnvio=") + servidor.Url(QStringLiteral("/betha"))
                                                                       + QStringLiteral("\nXmlNs=") + ns}});
        if (c.certificado)
            nCertificadoNFSe::GravarCertificadoEscritorio(
                1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
                QStringLiteral("1234"));
        // Comes after the certificate is recorded and before the run, and is called without one
        // too, so that a choice kept from an earlier case cannot stand in for the missing
        // certificate.
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 12, 13));
        EXPECT_EQ(servidor.Requisicoes().size(), c.pedidos);
        const QStringList l = Linhas();
        // Finds the first expected line and then compares a slice of the same length, so order and
        // adjacency are checked while other lines may stand before or after. The assertion keeps
        // an index of -1 out of `mid`.
        const int k = l.indexOf(c.linhas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        EXPECT_EQ(l.mid(k, c.linhas.size()).join(u'\n'), c.linhas.join(u'\n')) << l.join(u'\n').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status12);
        if (!c.status12.isEmpty()) {
            EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDateTime(),
                      QDateTime(QDate(2024, 4, 10), QTime(9, 15)));
        }
        // With nothing sent there is no request to inspect, and `first()` needs a non-empty list.
        if (c.pedidos == 0) continue;
        // The first request belongs to 913, not 912: the notes are sent from the higher number
        // down, the order the expected log lines also follow.
        const TnRequisicaoTeste r = servidor.Requisicoes().first();
        EXPECT_TRUE(r.SoapAction.isEmpty()) << r.SoapAction.toStdString();
        const QString pedido = r.Texto();
        // Compared character by character, including the blank before `>` after the namespace. The
        // text stops at `<Signature` because what follows depends on the key and is verified
        // separately. `Cnpj` stands directly in `IdentificacaoNfse` here, whereas the second
        // version wraps it in `CpfCnpj`.
        const QString inicio = QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                              "xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\"><soapenv:Body><e:CancelarNfseEnvio xmlns:e=\"")
                               + ns + QStringLiteral("\" ><Pedido><InfPedidoCancelamento Id=\"canc1\"><IdentificacaoNfse><Numero>913</Numero>"
                                                     "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>4455</InscricaoMunicipal>"
                                                     "<CodigoMunicipio>4205407</CodigoMunicipio></IdentificacaoNfse>"
                                                     "<CodigoCancelamento>1</CodigoCancelamento></InfPedidoCancelamento><Signature");
        EXPECT_TRUE(pedido.contains(inicio)) << pedido.toStdString();
        // Cuts the signed element out of the raw text rather than parsing and writing it again,
        // which could change the signed characters. The cut leaves the envelope's `soapenv` and
        // `xd` declarations behind, so the signature must hold for the element as a document of
        // its own.
        const int a = pedido.indexOf(QStringLiteral("<e:CancelarNfseEnvio"));
        const int b = pedido.indexOf(QStringLiteral("</soapenv:Body>"));
        ASSERT_TRUE(a > 0 && b > a);
        const TnVerificacaoXml v = VerificarAssinaturaXml(pedido.mid(a, b - a), certs.AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        // The reference must point to the `Id` of `InfPedidoCancelamento`, "canc1".
        EXPECT_EQ(v.Referencia, QStringLiteral("#canc1"));
    }
}

// Notes without an NFS-e number: the first version reports them with the
// advice to query their lot; the second passes them over silently.
TEST_F(CancExcNotaTeste, BethaNotasSemNumero)
{
    auto& certs = TnTesteCertificados::Padrao();
    // 2 and 82 are the SISTEMANFSE values under which the other tests here run the first and the
    // second version.
    for (int sistema : {2, 82}) {
        SCOPED_TRACE(sistema);
        TearDown();
        SetUp();
        TnServidorTesteSoap servidor;
        servidor.Responder(QString(), QString(), TnRespostaTeste::Vazia());
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = ?, CODIGOCFGNFSE = 1"), {sistema});
        // Has no `where`, so all notes lose their number. It must follow SetUp, which would
        // otherwise bring the numbers back.
        nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null"));
        // One row serves both versions: the first reads its address from `CancelarNfseEnvio`, the
        // second from `URLCancelamento`. A single `arg` call fills both places, since it replaces
        // each occurrence of `%1`.
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("CancelarNfseEnvio=%1\nURLCancelamento=%1\nXmlNs=urn:b")
                                                                       .arg(servidor.Url(QStringLiteral("/b")))}});
        // A certificate is recorded so that the absence of requests can be put down to the missing
        // numbers and not to a missing certificate.
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 12, 13));
        EXPECT_TRUE(servidor.Requisicoes().isEmpty());
        const QStringList l = Linhas();
        // The count covers both notes of the run. Lacking an NFS-e number, they are named by
        // series and RPS number alone, 13 before 12.
        const QStringList esperadas{QStringLiteral("1|2 nota(s) não está(ão) vinculada(s) a um número de NFSe."),
                                    QStringLiteral(">4|1 000013"), QStringLiteral(">4|1 000012"),
                                    QStringLiteral("1|Por favor, efetue a consulta do lote RPS que contém estas notas ou informe os "
                                                   "números de NFSe nos seus respectivos complementos de nota.")};
        const int k = l.indexOf(esperadas.first());
        if (sistema == 2) {
            ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
            EXPECT_EQ(l.mid(k, esperadas.size()).join(u'\n'), esperadas.join(u'\n'));
        } else {
            // Nothing after the local run's summary.
            EXPECT_EQ(l.last(), QStringLiteral("5|Concluído!")) << l.join(u'\n').toStdString();
        }
    }
}

// Betha's second version on the loopback server: the note with a number
// goes signed (enveloped, C14N) in `CancelarNfseEnvio`, whose namespace the
// inner `Pedido` no longer declares; the note without one is passed over; the
// confirmation cancels the note in its complement.
TEST_F(CancExcNotaTeste, BethaSegundaVersao)
{
    auto& certs = TnTesteCertificados::Padrao();
    const QString ns = QStringLiteral("http://www.betha2.invalid/e-nota-contribuinte-ws");
    TnServidorTesteSoap servidor;
    // The answer proper, which travels as text inside `return`. `toHtmlEscaped` turns its markup
    // into entities, so the client has to unescape the text and parse it a second time to reach
    // the confirmation.
    const QString retorno = QStringLiteral("<CancelarNfseResposta xmlns=\"") + ns
                            + QStringLiteral("\"><RetCancelamento><NfseCancelamento><Confirmacao><Pedido/><DataHora>2024-04-10T09:15:00"
                                             "</DataHora></Confirmacao></NfseCancelamento></RetCancelamento></CancelarNfseResposta>");
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"") + SnSoap11Envelope
                                              + QStringLiteral("\"><soap:Body><ns2:CancelarNfseResponse xmlns:ns2=\"") + ns
                                              + QStringLiteral("\"><return>") + retorno.toHtmlEscaped()
                                              + QStringLiteral("</return></ns2:CancelarNfseResponse></soap:Body></soap:Envelope>")));
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 82, CODIGOCFGNFSE = 1"));
    // Leaves 912 as the one note that can be sent out of the two in the run, hence the single
    // request expected below.
    nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null where NUMERONS = 13"));
    // Unlike the first version's configuration this one names no `XmlNs`, yet the request must
    // still carry `ns`.
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                             {"CONFIGURACOES", QStringLiteral("URLCancelamento=") + servidor.Url(QStringLiteral("/b2"))}});
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
        QStringLiteral("1234"));
    nCertificadoNFSe::EsquecerEscolhas();
    ASSERT_TRUE(Rodar(3, 12, 13));
    ASSERT_EQ(servidor.Requisicoes().size(), 1);
    // The request is nested in the same way: the envelope is parsed, and the text of
    // `nfseDadosMsg` is the signed document, which is then checked as a plain string.
    TnXMLDocument env;
    env.LoadFromXML(servidor.Ultima().Texto());
    const QString dados = TnXmlUtils::GetText(env.DocumentElement(), QStringLiteral("nfseDadosMsg"));
    const QString esperado = QStringLiteral("<CancelarNfseEnvio xmlns=\"") + ns
                             + QStringLiteral("\"><Pedido><InfPedidoCancelamento Id=\"1\"><IdentificacaoNfse><Numero>912</Numero>"
                                              "<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>4455</InscricaoMunicipal>"
                                              "<CodigoMunicipio>4205407</CodigoMunicipio></IdentificacaoNfse>"
                                              "<CodigoCancelamento>1</CodigoCancelamento></InfPedidoCancelamento><Signature");
    EXPECT_TRUE(dados.startsWith(esperado)) << dados.toStdString();
    // The signature must be the last child of `Pedido`, beside the element it refers to and not
    // after `Pedido` itself.
    EXPECT_TRUE(dados.endsWith(QStringLiteral("</Signature></Pedido></CancelarNfseEnvio>"))) << dados.toStdString();
    const TnVerificacaoXml v = VerificarAssinaturaXml(dados, certs.AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#1"));
    const QStringList l = Linhas();
    // The series is padded to five characters in this version's line, "    1 000012", where the
    // first version writes "1 000012".
    const QStringList esperadas{QStringLiteral("5|1 NFSe cancelada(s) com sucesso."), QStringLiteral(">4|NFSe Nº 912 (    1 000012)")};
    const int k = l.indexOf(esperadas.first());
    ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
    // `mid(k)` without a length runs to the end of the log, so a line after these two, such as one
    // about note 13, fails the test.
    EXPECT_EQ(l.mid(k).join(u'\n'), esperadas.join(u'\n'));
    EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), QStringLiteral("2"));
    // Equals the `DataHora` of the escaped answer, which shows that the inner document was read.
    EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDateTime(),
              QDateTime(QDate(2024, 4, 10), QTime(9, 15)));
}
