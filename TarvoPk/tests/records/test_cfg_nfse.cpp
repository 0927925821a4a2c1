// NFS-e configuration: the settings template of the office's system, the
// fields each system uses, the certificate identifier cleared with the save,
// and the secrets kept enciphered and shown masked. The lot protocol view.
#include "ApoioTesteCfgNfse.h"

TEST_F(CfgNfseTeste, ModeloDasConfiguracoesPeloSistemaDoEscritorio)
{
    struct Caso { QVariant escrit; QString esperado; };
    // The expected text has one key per line, separated by CR LF, with a placeholder as its value.
    // Office 82 and a missing office give no template.
    const Caso casos[] = {
        {2, "EnvioLote=<urlEnvioLote>\r\nConsultaSituacao=<urlConsultaSituacao>\r\n"
            "ConsultaLoteRPS=<urlConsultaLoteRPS>\r\nCancelarNfseEnvio=<urlCancelarNfseEnvio>\r\nXmlNs=<xmlNs>"},
        {3, "URLAmbiente=<urlAmbiente>\r\nXmlNsEnviarLoteRpsEnvio=<xmlNsEnviarLoteRpsEnvio>\r\nNsTiposComplexos=<nsTiposComplexos>"},
        {6, "URLAmbiente=<urlAmbiente>\r\nURLRegistro=<urlRegistro>\r\nNsEnviarLoteRpsEnvio=<nsEnviarLoteRpsEnvio>\r\n"
            "NsTipos=<nsTipos>\r\nNsCabecalho=<nsCabecalho>\r\nNsConsultarLoteRpsEnvio=<nsConsultarLoteRpsEnvio>"},
        {7, "URLAmbiente=<urlAmbiente>"},
        {82, ""},
        {QVariant(), ""},
    };
    Abrir();
    for (const Caso& c : casos) {
        // The office is set before Nova, because the new row takes its template from the office in
        // force at that moment.
        EscritorioRelatorio(c.escrit.isNull() ? QVariant(QString()) : QVariant(c.escrit.toString()));
        Nova();
        EXPECT_EQ(m_dm->Campo("CONFIGURACOES")->AsString(), c.esperado) << c.escrit.toInt();
        EXPECT_EQ(m_dm->Campo("TIPOAMBIENTE")->AsString(), QStringLiteral("1"));
        // Drops the row so that the next office starts with a new one and a fresh template.
        m_dm->nClientDataSet->Cancel();
    }

    // A text of blanks is replaced by the template when saved; any other text is kept.
    EscritorioRelatorio(QStringLiteral("7"));
    Nova(QStringLiteral("Brancos"));
    // Three blanks would look filled to a plain test for an empty text, yet the save must put
    // office 7's template in their place.
    m_dm->Campo("CONFIGURACOES")->SetValue(QStringLiteral("   "));
    m_dm->Gravar();
    Nova(QStringLiteral("Própria"));
    m_dm->Campo("CONFIGURACOES")->SetValue(QStringLiteral("Url=https://meu.exemplo"));
    m_dm->Gravar();
    EXPECT_EQ(Valor("select CONFIGURACOES from CFGNFSE where DESCRICAO = ?", {"Brancos"}).toString(),
              QStringLiteral("URLAmbiente=<urlAmbiente>"));
    EXPECT_EQ(Valor("select CONFIGURACOES from CFGNFSE where DESCRICAO = ?", {QStringLiteral("Própria")}).toString(),
              QStringLiteral("Url=https://meu.exemplo"));
}

TEST_F(CfgNfseTeste, CamposDeSenhaECertificadoPeloSistemaDoEscritorioSelecionado)
{
    struct Caso { int escrit; bool senha; bool certificado; };
    // Office 159 uses both password and certificate, 97 just the password, and 2 neither. Office 0
    // stands for none selected and enables nothing.
    const Caso casos[] = {{159, true, true}, {97, true, false}, {2, false, false}, {0, false, false}};
    // With no office the selection is offered; here it is left unanswered.
    TnDMSelecao::OnExecutarDialogo = [](TnDMSelecao&, TnDialogoSelecao&) { return false; };
    // The callback is static and would reach later tests, so the guard removes it however this one
    // ends.
    auto volta = qScopeGuard([] { TnDMSelecao::OnExecutarDialogo = nullptr; });
    for (const Caso& c : casos) {
        // The selection comes before the configuring calls, and ConfigurarCampo runs last to set
        // the states from it.
        Selecionar(c.escrit);
        Abrir();
        m_dm->AntesConfigurar(nullptr);
        m_dm->DepoisConfigurar(nullptr);
        m_dm->ConfigurarCampo(nullptr);
        EXPECT_EQ(m_dm->Campo("SENHA")->Enabled(), c.senha) << c.escrit;
        for (const char* campo : {"CERTCONTEUDO", "CERTSENHA"}) {
            EXPECT_EQ(m_dm->Campo(campo)->Enabled(), c.certificado) << c.escrit << campo;
            EXPECT_EQ(m_dm->Campo(campo)->Required, c.certificado) << c.escrit << campo;
        }
    }
}

TEST_F(CfgNfseTeste, SemEscritorioSelecionadoOfereceASelecao)
{
    QList<QStringList> pedidos;
    // Records which fields the selection must check and then answers no, as a user closing the
    // dialog would.
    TnDMSelecao::OnExecutarDialogo = [&pedidos](TnDMSelecao&, TnDialogoSelecao& d) {
        pedidos << d.NomesVerificar;
        return false;
    };
    Selecionar(0);
    Abrir();
    m_dm->AntesConfigurar(nullptr);
    m_dm->DepoisConfigurar(nullptr);
    m_dm->ConfigurarCampo(nullptr);
    // The second AntesConfigurar runs with an office selected and must not ask again, so the list
    // keeps a single request.
    Selecionar(97);
    m_dm->AntesConfigurar(nullptr);
    // Removed before the ASSERT, which could leave the test while the callback still refers to the
    // local list.
    TnDMSelecao::OnExecutarDialogo = nullptr;
    ASSERT_EQ(pedidos.size(), 1) << "asked once, only while no office is selected";
    EXPECT_EQ(pedidos[0], QStringList{QStringLiteral("CODIGOESCRIT")});
    // These states date from ConfigurarCampo with no office. It is not called again after 97 is
    // selected, although 97 does use the password.
    EXPECT_FALSE(m_dm->Campo("SENHA")->Enabled());
    EXPECT_FALSE(m_dm->Campo("CERTCONTEUDO")->Enabled());
}

TEST_F(CfgNfseTeste, CertificadoNovoLimpaOIdentificadorDoEscritorioSelecionadoNaGravacao)
{
    // Two offices hold an identifier, so clearing more than the selected one would show.
    CertificadoRegistrado(159, "cert-159");
    CertificadoRegistrado(2, "cert-2");
    Selecionar(159);
    Abrir();
    Nova();
    m_dm->Campo("CERTCONTEUDO")->SetValue(QStringLiteral("/certificados/a1.pfx"));
    m_dm->Gravar();
    EXPECT_TRUE(IdCertificado(159).isNull());
    EXPECT_EQ(IdCertificado(2).toString(), QStringLiteral("cert-2")) << "only the selected office's";

    // Saving without touching the certificate leaves the identifier.
    ExecutarOutroDesktop("UPDATE ESCRITORIOAPITERCEIROS SET IDCERTIFICADO = 'novo-159' WHERE CODIGOESCRIT = 159");
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("DESCRICAO")->SetValue(QStringLiteral("Outra descrição"));
    m_dm->Gravar();
    // The identifier was null after the first save, so a new value was written from the other
    // connection. Had it stayed null, a wrong second clearing would go unnoticed.
    EXPECT_EQ(IdCertificado(159).toString(), QStringLiteral("novo-159"));

    // A save that fails takes the clearing back with it.
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("CERTCONTEUDO")->SetValue(QStringLiteral("/certificados/b2.pfx"));
    // Another connection changes the same column after the edit began, so the save meets a row
    // that no longer matches and is refused.
    ExecutarOutroDesktop("UPDATE CFGNFSE SET CERTCONTEUDO = 'outro.pfx' WHERE CODIGOCFGNFSE = 1");
    EXPECT_TRUE(MensagemDe([this] { m_dm->Gravar(); }).contains(QStringLiteral("Registro alterado por outro usuário")));
    // The clearing and the configuration go together: if the identifier were cleared outside the
    // save, it would be lost here while the old certificate stayed in use.
    EXPECT_EQ(IdCertificado(159).toString(), QStringLiteral("novo-159"));

    // Deleting a configuration clears nothing.
    m_dm->Cancelar();
    // Closing and opening again reads the row as the other connection left it, so the delete does
    // not meet the same conflict.
    m_dm->Fechar();
    m_dm->Abrir();
    m_dm->Excluir();
    EXPECT_EQ(IdCertificado(159).toString(), QStringLiteral("novo-159"));
}

TEST_F(CfgNfseTeste, FalhaAoLimparOIdentificadorAvisaEGravaAConfiguracao)
{
    nRegisterClass(QStringLiteral("TCfgNfseFalhaIdCertificado"),
                   [] { return static_cast<TnDataModule*>(new TCfgNfseFalhaIdCertificado()); });
    CertificadoRegistrado(159, "cert-159");
    Selecionar(159);
    Abrir(QStringLiteral("TCfgNfseFalhaIdCertificado"));
    Nova(QStringLiteral("Com certificado"));
    m_dm->Campo("CERTCONTEUDO")->SetValue(QStringLiteral("/certificados/a1.pfx"));
    // The answer is set beforehand, since the warning appears during Gravar.
    Dlg().Responder(0);
    m_dm->Gravar();
    // Unregistered before the first ASSERT, so a failure there does not leave the class behind.
    nUnRegisterClass(QStringLiteral("TCfgNfseFalhaIdCertificado"));
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_TRUE(Dlg().Perguntas[0].startsWith(QStringLiteral("A configuração foi gravada, mas não foi possível limpar")))
        << Dlg().Perguntas[0].toStdString();
    // A failed clearing does not undo the save: the new certificate is stored and the old
    // identifier remains, which is why the user has to be warned.
    EXPECT_EQ(Valor("select CERTCONTEUDO from CFGNFSE where DESCRICAO = ?", {"Com certificado"}).toString(),
              QStringLiteral("/certificados/a1.pfx"));
    EXPECT_EQ(IdCertificado(159).toString(), QStringLiteral("cert-159"));
}

TEST_F(CfgNfseTeste, SegredosGuardadosCifradosEMostradosMascarados)
{
    Selecionar(159);
    Abrir();
    Nova(QStringLiteral("Segredos"));
    m_dm->Campo("SENHA")->SetValue(kSenha);
    m_dm->Campo("CERTSENHA")->SetValue(kSenhaCert);
    m_dm->Campo("CONFIGURACOES")->SetValue(
        QStringLiteral("Url=https://ws.exemplo\r\ntoken=%1\r\nCPF=%2\r\nHASHVALIDADOR=%3").arg(kToken, kCpf, kHash));
    // The fields hold the stored form at once; screens show masks.
    EXPECT_TRUE(nSegredo::Cifrado(m_dm->Campo("SENHA")->AsString()));
    EXPECT_EQ(m_dm->Campo("SENHA")->DisplayText(), QStringLiteral("########"));
    EXPECT_EQ(m_dm->Campo("CERTSENHA")->DisplayText(), QStringLiteral("########"));
    // Just the values of the secret keys are masked; the address stays readable so that the user
    // can still edit the text.
    EXPECT_EQ(m_dm->Campo("CONFIGURACOES")->DisplayText(),
              QStringLiteral("Url=https://ws.exemplo\r\ntoken=########\r\nCPF=########\r\nHASHVALIDADOR=########"));
    m_dm->Gravar();
    const int codigo = m_dm->Campo("CODIGOCFGNFSE")->AsInteger();

    // Nothing in the clear in the stored row.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select * from CFGNFSE"));
    QString tudo;
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i) tudo += q.value(i).toString() + u'|';
    for (const QString& s : {kSenha, kSenhaCert, kToken, kCpf, kHash}) EXPECT_FALSE(tudo.contains(s)) << s.toStdString();
    // Shows that the row was really read. On an empty result the checks above would pass without
    // proving anything.
    EXPECT_TRUE(tudo.contains(QStringLiteral("Url=https://ws.exemplo")));

    // The sending code reads them in the clear through the office's configuration.
    ExecutarOutroDesktop("UPDATE ESCRITORIO SET CODIGOCFGNFSE = ? WHERE CODIGOESCRIT = 159", {codigo});
    // The configuration is found through the office, so the update above has to link the two
    // first.
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(159);
    EXPECT_EQ(cfg.SenhaWebService(), kSenha);
    EXPECT_EQ(cfg.SenhaCertificado(), kSenhaCert);
    // Keys match whatever their case: the text was written with token, CPF and HASHVALIDADOR and
    // is read with other spellings.
    EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("Token"), true), kToken);
    EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("cpf"), true), kCpf);
    EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("hashValidador"), true), kHash);

    // The text as the memo showed it, one line added: the masked secrets keep
    // their values.
    m_dm->nClientDataSet->Edit();
    // The text assigned contains token=########. Taken literally, the mask would replace the real
    // token at the next save.
    m_dm->Campo("CONFIGURACOES")->SetValue(m_dm->Campo("CONFIGURACOES")->DisplayText() + QStringLiteral("\r\nXmlNs=ns1"));
    m_dm->Gravar();
    const TCfgNfse depois = TnUtilNFSE::PegarCfgNfsePorEscrit(159);
    EXPECT_EQ(depois.ExtrairURLDaCfgNfse(QStringLiteral("Token"), true), kToken);
    EXPECT_EQ(depois.ExtrairURLDaCfgNfse(QStringLiteral("XmlNs"), false), QStringLiteral("ns1"));

    // A password longer than its field allows is refused naming the field.
    m_dm->nClientDataSet->Edit();
    try {
        // The refusal comes from the assignment itself, before any post, so the limit applies to
        // what the user typed and not to the longer enciphered form.
        m_dm->Campo("SENHA")->SetValue(QString(21, u'x'));
        ADD_FAILURE() << "a 21-character password was accepted";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), QStringLiteral("SENHA"));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Senha Web Service")));
    }
    m_dm->Cancelar();
    EXPECT_EQ(TnUtilNFSE::PegarCfgNfsePorEscrit(159).SenhaWebService(), kSenha);
}

TEST_F(CfgNfseTeste, ProtocoloDeLoteMostraStatusEDataDeEmissao)
{
    Inserir("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 2}, {"NUMEROLOTERPS", 15}, {"PROTOCOLORECEB", "PRT-0015"},
                                 {"DATAEMISSAO", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33))}, {"STATUS", "2"},
                                 {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 100}, {"NUMERONSFIM", 120}});
    // Lot 3 is inserted after lot 15, so finding it first proves the ordering and not the order of
    // insertion.
    Inserir("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 2}, {"NUMEROLOTERPS", 3}, {"PROTOCOLORECEB", "PRT-0003"},
                                 {"DATAEMISSAO", QDateTime(QDate(2024, 1, 2), QTime(9, 0))}, {"STATUS", "4"}});
    auto* dc = CriarDMNovoComo<TTarvoDCLoteRPSProtocolo>(QStringLiteral("TTarvoDCLoteRPSProtocolo"));
    ASSERT_NE(dc, nullptr);
    TnDMGuard guarda(dc);
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
    EXPECT_EQ(dc->ChavePrimaria(), QStringLiteral("CODIGOESCRIT;NUMEROLOTERPS"));
    dc->Abrir();
    ASSERT_EQ(dc->nClientDataSet->RecordCount(), 2);
    EXPECT_EQ(dc->Campo("NUMEROLOTERPS")->AsInteger(), 3) << "ordered by office and lot";
    EXPECT_EQ(dc->Campo("STATUS")->DisplayText(), QStringLiteral("Processado com Sucesso"));
    dc->nClientDataSet->Next();
    EXPECT_EQ(dc->Campo("STATUS")->DisplayText(), QStringLiteral("Não Processado"));
    // The seconds (33) are stored but not shown.
    EXPECT_EQ(dc->Campo("DATAEMISSAO")->DisplayText(), QStringLiteral("05/03/2024 14:07"));
}

TEST_F(CfgNfseArquivoTeste, NenhumSegredoEmClaroNoArquivoDoBanco)
{
    Selecionar(159);
    Abrir();
    Nova(QStringLiteral("Arquivo"));
    m_dm->Campo("SENHA")->SetValue(kSenha);
    m_dm->Campo("CERTSENHA")->SetValue(kSenhaCert);
    m_dm->Campo("CONFIGURACOES")->SetValue(QStringLiteral("Url=https://arquivo.exemplo\r\nToken=%1\r\nCPF=%2").arg(kToken, kCpf));
    m_dm->Gravar();
    // Just a SQLite database kept in a file can be read this way; one in memory or on a server has
    // no file here to open.
    if (!UrlBanco().startsWith(QStringLiteral("sqlite:")) || UrlBanco() == QStringLiteral("sqlite::memory:"))
        GTEST_SKIP() << "the server keeps its own files; the stored values are checked by SegredosGuardadosCifrados";
    const QString arquivo = UrlBanco().mid(QStringLiteral("sqlite:").size());
    QByteArray bytes;
    // In write-ahead mode recent rows may still be in the -wal file and not in the main one, so
    // both are read. A file that does not exist is skipped.
    for (const QString& f : {arquivo, arquivo + QStringLiteral("-wal")}) {
        QFile a(f);
        if (a.open(QIODevice::ReadOnly)) bytes += a.readAll();
    }
    // The address is stored in the clear, so finding it proves that the row is among these bytes.
    // Without it, the absence of the secrets would mean nothing.
    ASSERT_TRUE(bytes.contains("https://arquivo.exemplo")) << "the row is in the files read";
    for (const QString& s : {kSenha, kSenhaCert, kToken, kCpf}) EXPECT_FALSE(bytes.contains(s.toUtf8())) << s.toStdString();
}
