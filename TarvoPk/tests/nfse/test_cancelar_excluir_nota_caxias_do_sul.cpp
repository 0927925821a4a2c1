// Cancelling NFS-e of Caxias do Sul through its own client.
#include "ApoioTesteCancelarNota.h"
#include <QRegularExpression>

using namespace apoio_cancelar_nota;

// Caxias do Sul through its own client on the loopback server: the signed
// request identifies the note by its verification code, never its number;
// "sit" 100 cancels, "sit" 200 without "mot" is "Erro Desconhecido".
TEST_F(CancExcNotaTeste, CaxiasDoSulPeloServico)
{
    auto& certs = TnTesteCertificados::Padrao();
    // Each pass feeds one raw return to the client and checks three effects: the request sent, the
    // line shown in the tree and NFSESTATUS in the table. A null status stands for a note left
    // uncancelled, since a null column read with toString() compares equal to QString().
    struct Caso {
        const char* retorno;
        QString status;
        QString linha;
    };
    const QList<Caso> casos{
        {"<retorno><sit>100</sit><dhRecbto>2024-04-10T09:15:00</dhRecbto></retorno>", QStringLiteral("2"),
         QStringLiteral("5|1 NFSe cancelada(s) com sucesso.")},
        {"<retorno><sit>200</sit></retorno>", QString(),
         QStringLiteral("0|Não foi possível excluir a NFSe 912 (1 000012): Erro Desconhecido")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.retorno);
        // GoogleTest runs SetUp and TearDown once per TEST_F, not once per loop pass, so the pair
        // is called by hand to give each case a fresh fixture. The framework's own TearDown closes
        // the last pass.
        TearDown();
        SetUp();
        TnServidorTesteSoap servidor;
        // The return is XML carried as text inside XML: toHtmlEscaped turns its "<" into "&lt;",
        // so the envelope parser sees one string in <return> and the client has to parse that
        // string again.
        servidor.Responder(QString(), QString(),
                           TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"") + SnSoap11Envelope
                                                  + QStringLiteral("\"><soap:Body><cancelarNotaFiscalResponse><return>")
                                                  + QString::fromUtf8(c.retorno).toHtmlEscaped()
                                                  + QStringLiteral("</return></cancelarNotaFiscalResponse></soap:Body></soap:Envelope>")));
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 69, CODIGOCFGNFSE = 1"));
        // The row is written after the server exists because its address is only known then;
        // URLCancelamento is what leads the client to the loopback.
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("URLCancelamento=") + servidor.Url(QStringLiteral("/caxias"))}});
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        // ASSERT rather than EXPECT, so that Ultima() is not read when no request arrived.
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        const QString pedido = servidor.Ultima().Texto();
        EXPECT_TRUE(pedido.contains(QStringLiteral("<chvAcessoNFS-e>V12</chvAcessoNFS-e>"))) << pedido.toStdString();
        // The signature's base64 (a key made for each run) may hold those digits by chance.
        QString semAssinatura = pedido;
        // The \b keeps SignatureValue from matching as the opening tag, the optional prefix
        // accepts both Signature and ds:Signature, and the dot option lets the match run over line
        // breaks.
        semAssinatura.remove(QRegularExpression(QStringLiteral("<(\\w+:)?Signature\\b.*</(\\w+:)?Signature>"),
                                                QRegularExpression::DotMatchesEverythingOption));
        // Shows that the removal worked; a signature left in the text could make the next check
        // fail by chance.
        EXPECT_FALSE(semAssinatura.contains(QStringLiteral("Signature"))) << semAssinatura.toStdString();
        EXPECT_FALSE(semAssinatura.contains(QStringLiteral("912"))) << semAssinatura.toStdString();
        const QStringList l = Linhas();
        EXPECT_TRUE(l.contains(c.linha)) << l.join(u'\n').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        // Only the refused case points the user to the saved answer, whose file name holds the
        // NUMERONS padded to six digits: 12 gives 000012.
        if (c.status.isEmpty()) {
            EXPECT_TRUE(l.contains(QStringLiteral("4|Para mais informações, consulte o arquivo ")
                                   + QDir(m_pasta.path()).filePath(QStringLiteral("Cancelar_NFSe_000012_response.xml"))))
                << l.join(u'\n').toStdString();
        }
    }
}
