// A whole run of each SOAP provider from the factory's process to the
// invoice's complement.
#include "ApoioTesteProvedoresSoap.h"

using namespace apoio_provedores_soap;

namespace {

// The password of the office's NFS-e configuration, as the ADM provider sends
// it (this file's own: it is built apart from the provider's tests).
const QString kSenhaFabrica = QStringLiteral("s3nh@-ADM-71");

// The office, its client, one invoice (5) of one item with its complement.
void NotaCompletaProvedores()
{
    using apoio_faturamento::InserirNota;
    // The rows go from the referenced to the referring. ESTADO repeats CODIGOPAIS 1058, MUNICIPIO
    // repeats SC, and office and client repeat SC with municipality 10, so a key changed in one
    // row has to change in each row that repeats it.
    InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
    InserirLinha("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058},
                            {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"},
                               {"CODIGORAIS", 8105}, {"CODIGOFEDERAL", 4205407}});
    InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
    InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                           {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "12345"}, {"CODIGOTIPOLOGRAD", 1},
                           {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"CEPENDERESTAB", "88010-000"}});
    // CODIGOESCRIT 1 is the office that the contract, the invoice, the stored certificate and the
    // pCodigoEscrit parameter all name. NUMEROLOTE 11 lies outside the range 21 to 31 that the
    // test passes as pLote, so the two cannot be confused in a lookup.
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                   {"DETALHASERVICOSNF", 1}, {"NUMEROLOTE", 11}});
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Doze Ltda"},
                             {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                             {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                             {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"}, {"CEPENDERCLIENTE", "88015-200"}});
    InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"},
                                     {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                     {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 10}, {"DESCRSERVICOESCRIT", "CONSULTORIA"},
                                   {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                   {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    // The amounts agree with each other: one unit at 1000.00 gives the item's total, and 5 per
    // cent of it gives the ISS of 50.00. Series A and number 5 are the key that the item, the
    // complement and the providers' answers repeat.
    InserirNota(1, "A", 5, {{"CODIGOCLIENTE", 12}, {"VALORISS", "50.00"}, {"ALIQISS", "5"}});
    // The code 1701 has the digits that the case of system 137 looks for in ItemListaServico, so
    // changing it here breaks that case.
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"SEQSERVNOTAITEM", 1},
                                     {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "1000.00"},
                                     {"VALORTOTALSERVNOTAITEM", "1000.00"}, {"CODIGOMUNICIPAL", "1701"}});
    // NFSENUMERO is not given here because the test sets it to null before each provider and reads
    // it back afterwards. The stored NATUREZAOPERACAO 101 is sent as 1 by system 35, which that
    // case's excerpt checks.
    InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"RPSSUBSTITUIDO", "0"},
                                        {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                                        {"NATUREZAOPERACAO", 101}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10},
                                        {"SIGLAESTADOLOCALPREST", "SC"}, {"CODIGOMUNICLOCALPREST", 10},
                                        {"OPTANTESIMPLESNACIONAL", "1"}, {"INCENTIVADORCULTURAL", "0"},
                                        {"CODIGOCNAESERVICO", "6920601"}, {"CODIGOTRIBMUNICSERVICO", "0107"}});
}

// An issued NFS-e of RPS 5 as the ABRASF answers carry it.
QString NfseDaRps5(const char* numero)
{
    // Both %1 take the one argument: "7035" gives number 7035 and verification code V7035. The RPS
    // number stands twice, flat as NumeroRps and inside IdentificacaoRps, so the same text serves
    // a reader of either form. It must stay 5, series A, to match the inserted invoice.
    return QStringLiteral("<ListaNfse><CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>V%1</CodigoVerificacao>"
                          "<DataEmissao>2025-03-10</DataEmissao><NumeroRps>5</NumeroRps><IdentificacaoRps><Numero>5</Numero>"
                          "<Serie>A</Serie></IdentificacaoRps></InfNfse></Nfse></CompNfse></ListaNfse>")
        .arg(QLatin1String(numero));
}

// Answers with the document as text inside a return element.
TnRespostaTeste RetornoProvedores(const QString& documento)
{
    // The escaping turns <R> into &lt;R&gt;, so the envelope holds a string that the provider has
    // to parse a second time. Unescaped, the document would become child elements of the envelope,
    // which is the other form, given by CorpoProvedores.
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<R><return>") + documento.toHtmlEscaped()
                                                       + QStringLiteral("</return></R>")));
}

// The same string form as RetornoProvedores under the element name Outputxml, which the answers of
// system 137 use.
TnRespostaTeste OutputxmlProvedores(const QString& documento)
{
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<R><Outputxml>") + documento.toHtmlEscaped()
                                                       + QStringLiteral("</Outputxml></R>")));
}

// Puts the document in the body as real elements, with no escaping. A case that needs a string
// deeper inside escapes that part itself before calling, as systems 76, 122 and 36 do.
TnRespostaTeste CorpoProvedores(const QString& documento) { return TnRespostaTeste::Texto(Envelope11Provedores(documento)); }

} // namespace

// Each provider from the factory's process to the invoice's complement: the
// lot generated, signed where the provider signs, sent; the protocol row;
// the lot query through the query dialog; the NFS-e in the complement.
TEST_F(ProvedoresSoapTeste, CadaProvedorDaFabricaAoComplemento)
{
    // The setting lives in QSettings, outside the objects of this test, and would outlast it. The
    // guard below removes it again.
    QSettings().setValue(SnChaveEsperaConsultaLote, 0);
    // The clean-up sits in a destructor because a failed ASSERT returns from the test at once.
    // Code at the end of the function would then be skipped, and the setting, the selected office
    // and the certificate choices would reach the next test.
    struct Restaurar {
        ~Restaurar()
        {
            QSettings().remove(SnChaveEsperaConsultaLote);
            nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
            nCertificadoNFSe::EsquecerEscolhas();
        }
    } restaurar;
    NotaCompletaProvedores();
    auto& certs = TnTesteCertificados::Padrao();
    // The file is written with the same password that is registered for office 1 on the next line.
    // The two have to agree, or the stored certificate could not be opened for the providers that
    // sign.
    const QString pfx = certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("senha-prov"), Pasta(), QStringLiteral("esc.pfx"));
    nCertificadoNFSe::GravarCertificadoEscritorio(1, pfx, QStringLiteral("senha-prov"));
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);

    // A template: arg returns a new string and leaves this one as it was, so each case can fill it
    // again. protocolo.arg(35) gives P-35, the value later expected in the protocol row.
    const QString protocolo = QStringLiteral("<Protocolo>P-%1</Protocolo>");
    const struct {
        // This number drives the whole pass: it goes to the factory and to the office's row, and
        // the expected protocol and NFS-e number are built from it.
        int sistema;
        const char* ambiente;
        // The names are split at the semicolons and each gets the same address, even one that is
        // no address by nature: "Url;Chave" becomes a Url line and a Chave line, both pointing at
        // /p.
        const char* chaves;  // the addresses' keys, each given the server's address
        // One answer for each request, in the order the provider asks. The size of the list is
        // also the number of requests expected: system 35 has three, for send, situation and lot,
        // while system 11 has two because it goes straight to the lot.
        QList<TnRespostaTeste> respostas;
        // Signatures expected in the lot alone, counted after it is taken out of the envelope: 0
        // where the provider does not sign, 1 for a single signature, 2 where two are present.
        int assinaturas;
        const char* trecho;  // of the lot as sent
        // Left out in the cases with a protocol. Where it is true the list holds a single answer,
        // which already carries the NFS-e, and the protocol is expected to be empty.
        bool sincrono = false;  // the NFS-e comes with the send's answer: no protocol
    } casos[] = {
        {35, "2", "Url",
         {RetornoProvedores(QStringLiteral("<R>") + protocolo.arg(35) + QStringLiteral("</R>")),
          RetornoProvedores(QStringLiteral("<R><Situacao>4</Situacao></R>")),
          RetornoProvedores(QStringLiteral("<R>") + NfseDaRps5("7035") + QStringLiteral("</R>"))},
         1, "<NaturezaOperacao>1</NaturezaOperacao>"},
        {11, "1", "Url",
         {CorpoProvedores(QStringLiteral("<R>") + protocolo.arg(11) + QStringLiteral("</R>")),
          CorpoProvedores(QStringLiteral("<R>") + NfseDaRps5("7011") + QStringLiteral("</R>"))},
         2, "<InfDeclaracaoPrestacaoServico Id=\"InfPs1\">"},
        {136, "1", "UrlEnvio",
         {RetornoProvedores(QStringLiteral("<R>") + protocolo.arg(136) + QStringLiteral("</R>")),
          RetornoProvedores(QStringLiteral("<R>") + NfseDaRps5("7136") + QStringLiteral("</R>"))},
         0, "<p:LoteRps"},
        {76, "1", "Url",
         {CorpoProvedores(QStringLiteral("<R>") + protocolo.arg(76) + QStringLiteral("</R>")),
          CorpoProvedores(QStringLiteral("<R><Situacao>4</Situacao></R>")),
          CorpoProvedores(QStringLiteral("<ConsultaNfseRpsResult>")
                          + (QStringLiteral("<R>") + NfseDaRps5("7076") + QStringLiteral("</R>")).toHtmlEscaped()
                          + QStringLiteral("</ConsultaNfseRpsResult>"))},
         2, "<LoteRps versao=\"2.01\" Id=\"lote1\">"},
        {137, "1", "UrlEnvio;UrlConsultaSituacao;UrlConsultaLote",
         {OutputxmlProvedores(QStringLiteral("<R>") + protocolo.arg(137) + QStringLiteral("</R>")),
          OutputxmlProvedores(QStringLiteral("<R><Situacao>4</Situacao></R>")),
          OutputxmlProvedores(QStringLiteral("<R>") + NfseDaRps5("7137") + QStringLiteral("</R>"))},
         2, "<ItemListaServico>1701</ItemListaServico>"},
        {134, "1", "Url;Chave",
         {RetornoProvedores(QStringLiteral("<retorno><numero>7134</numero></retorno>"))},
         0, "<modelo>Eletrônica</modelo>", true},
        {122, "1", "URLEnvio",
         {CorpoProvedores(QStringLiteral("<GerarNfseResponse><outputXML>")
                          + (QStringLiteral("<GerarNfseResposta>") + NfseDaRps5("7122") + QStringLiteral("</GerarNfseResposta>"))
                                .toHtmlEscaped()
                          + QStringLiteral("</outputXML></GerarNfseResponse>"))},
         1, "<GerarNfseEnvio xmlns:xsd=", true},
        {148, "1", "URLCancelamento",
         {CorpoProvedores(QStringLiteral("<GerarNfseResponse><GerarNfseResult>") + NfseDaRps5("7148")
                          + QStringLiteral("</GerarNfseResult></GerarNfseResponse>"))},
         1, "<sis:GerarNfseEnvio><nfse:Rps>", true},
        {153, "1", "UrlEnvio;UrlConsultaLote",
         {CorpoProvedores(QStringLiteral("<R>") + protocolo.arg(153) + QStringLiteral("</R>")),
          CorpoProvedores(QStringLiteral("<R>") + NfseDaRps5("7153") + QStringLiteral("</R>"))},
         2, "<LoteRps id=\"lote1\">"},
        {152, "1", "Url",
         {RetornoProvedores(QStringLiteral("<GerarNfseResposta>") + NfseDaRps5("7152") + QStringLiteral("</GerarNfseResposta>"))},
         1, "<Numero>202400000000005</Numero>", true},
        {36, "1", "Url;CPF",
         {CorpoProvedores(QStringLiteral("<R><outputXML>")
                          + (QStringLiteral("<EnviarLoteRpsSincronoResposta>") + NfseDaRps5("7036")
                             + QStringLiteral("</EnviarLoteRpsSincronoResposta>"))
                                .toHtmlEscaped()
                          + QStringLiteral("</outputXML></R>"))},
         0, "<LoteRps versao=\"2.01\" Id=\"lote1\">", true},
    };
    ExecutarOutroDesktop("update SERVICONOTACOMPLEM set REGIMEESPECIALTRIBUTACAO = ?", {QStringLiteral("1")});
    // The password is stored enciphered, while the check for system 36 looks for the plain text in
    // the request. The run therefore covers the deciphering as well as the sending.
    ExecutarOutroDesktop("update CFGNFSE set SENHA = ?", {nSegredo::Cifrar(kSenhaFabrica)});
    // Raised before each use, so the eleven cases run as lots 21 to 31. A number of its own keeps
    // the protocol lookup of one provider from finding the row of an earlier one, which matters
    // for the synchronous cases that expect none.
    int lote = 20;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        ++lote;
        // A new server in each pass starts with no requests, so the count below belongs to this
        // provider alone.
        TnServidorTesteSoap servidor;
        servidor.Responder(QStringLiteral("/p"), QString(), c.respostas);
        // It is held in a named variable so that it lives until the pass ends. An unnamed object
        // would be destroyed on this line, before the process runs.
        const UrlEnvioSimplISSTeste urlSimplISS(servidor.Url(QStringLiteral("/p")));
        QStringList chaves;
        for (const QString& k : QString::fromLatin1(c.chaves).split(u';')) chaves << k + u'=' + servidor.Url(QStringLiteral("/p"));
        Cfg(c.ambiente, chaves.join(QStringLiteral("\r\n")));
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = ?", {c.sistema});
        // The previous pass left its result in this row, 7035 after the first one. Clearing number
        // and code makes each provider start from an invoice not yet issued.
        ExecutarOutroDesktop("update SERVICONOTACOMPLEM set NFSENUMERO = null, NFSECODIGOVERIF = null");

        TnDMPowerParam* dm = TnNfseFactory::CriarDPGerarLote(c.sistema, false);
        // The null check comes before the guard and the cast, and it ends the test, because the
        // lines below use the pointer without asking again.
        ASSERT_NE(dm, nullptr);
        TnDMGuard guarda(dm);
        ASSERT_NE(dynamic_cast<TTarvoDPGerarArqRpsObj*>(dm), nullptr);
        dm->Param("pCodigoEscrit").SetValue("1");
        dm->Param("pSerieNF").SetValue("A");
        // First and last number are both 5, so the lot holds one RPS and the signature counts of
        // the cases hold.
        dm->Param("pNumNotaInicio").SetValue("5");
        dm->Param("pNumNotaFinal").SetValue("5");
        dm->Param("pLote").SetValue(QString::number(lote));
        // The files of the run go to the folder that is searched for the password after the loop.
        dm->Param("pPath").SetValue(Pasta());
        // This one call generates, sends and queries. Answers, configuration and parameters have
        // to be in place before it, and the requests can be counted as soon as it returns.
        dm->Executar();

        const QList<TnRequisicaoTeste> rs = servidor.Requisicoes();
        // A wrong count stops the test, since rs[0] is read next and an empty list has no such
        // element. The texts of the process's messages are printed to show where the run ended.
        ASSERT_EQ(rs.size(), c.respostas.size()) << dm->MsgTree().TodosTextos().join(u'\n').toStdString();
        QString enviado = rs[0].Texto();
        // The lot as the provider takes it out of the envelope.
        if (c.sistema == 137) enviado = TnXmlUtils::GetTextTag(enviado, TnXmlUtils::X(QStringLiteral("Nfsedadosmsg")));
        // The last CDATA is taken, as an envelope may carry its header in an earlier one. The
        // marker is 9 characters long: with the marker at 100 and its end at 150, mid(109, 41) is
        // the content. Without CDATA the text stays whole. Inside CDATA the signatures would be
        // plain text and not elements to count.
        const qsizetype cdata = enviado.lastIndexOf(QStringLiteral("<![CDATA["));
        if (cdata >= 0) enviado = enviado.mid(cdata + 9, enviado.indexOf(QStringLiteral("]]>"), cdata) - cdata - 9);
        EXPECT_TRUE(enviado.contains(QString::fromUtf8(c.trecho))) << enviado.toStdString();
        EXPECT_EQ(ContarAssinaturasXml(enviado), c.assinaturas);
        // For system 36 the whole first request is searched, not the extracted lot, so the
        // password may stand anywhere in the envelope.
        if (c.sistema == 36) {
            EXPECT_TRUE(rs[0].Texto().contains(kSenhaFabrica));
        }
        // A null and an empty QString compare equal, so a synchronous case passes when the
        // protocol read is null or empty. System 35 expects P-35.
        EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 1 and NUMEROLOTERPS = ?", {lote}).toString(),
                  c.sincrono ? QString() : QStringLiteral("P-%1").arg(c.sistema));
        // The system's number is padded with zeros to three digits after a 7: 35 gives 7035 and
        // 136 gives 7136, the numbers written in the answers above.
        EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 5").toString(),
                  QStringLiteral("7%1").arg(c.sistema, 3, 10, QLatin1Char('0')));
    }
    // The web-service password of the run's configuration reached no file of the run.
    EXPECT_EQ(ArquivosComSegredo(Pasta(), kSenhaFabrica), QStringList());
}
