/*
 * Asks for the NFS-e of a single RPS instead of a whole lot, within the inherited query flow.
 * Consultar sets only the lot template, since the situation step is replaced by one that lets the
 * query through without a call. The request carries the office's credentials next to the RPS data,
 * and the reader turns the answer into either messages or one issued NFS-e. Template and request
 * belong together: the prefixes used in the request are declared in the envelope.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRpsIssWeb_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoCancelarNfseIssWeb_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRpsIssWeb);

QString TTarvoDPConsultarLoteRpsIssWeb::TemplateConsulta()
{
    // The tns and ccn1 prefixes declared here are the ones MontarXMLConsultaLote writes; renaming
    // one in a single place would leave the request with an undeclared prefix.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"") +
           NamespaceServicoIssWeb() + QStringLiteral("\" xmlns:ccn1=\"") + SnNsAbrasfSchema +
           QStringLiteral("\"><soap:Body>{{template}}</soap:Body></soap:Envelope>");
}

void TTarvoDPConsultarLoteRpsIssWeb::Consultar()
{
    FTemplateConsultaLote = TemplateConsulta();
    TTarvoDPConsultarLoteRpsAbrasfGenerico::Consultar();
}

QString TTarvoDPConsultarLoteRpsIssWeb::MontarXMLConsultaLote()
{
    // The password comes deciphered, which also masks it in every log.
    const QString senha = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).SenhaWebService();
    const QString usuario = TnUtilNFSE::VarNfse(QStringLiteral("Usuario"), FParCodigoEscrit, false);
    // Only FNumeroNSInicio is asked for, with the original series. The username and password
    // elements carry no prefix, unlike the elements around them.
    return QStringLiteral("<tns:consultarNfsePorRps><ccn1:ConsultarNfseRpsEnvio><ccn1:IdentificacaoRps><ccn1:Numero>") +
           QString::number(FNumeroNSInicio) + QStringLiteral("</ccn1:Numero><ccn1:Serie>") + EscaparXml(FSerieRPSOriginal) +
           QStringLiteral("</ccn1:Serie><ccn1:Tipo>1</ccn1:Tipo></ccn1:IdentificacaoRps><ccn1:Prestador><ccn1:CpfCnpj>"
                          "<ccn1:Cnpj>") +
           EscaparXml(FCnpjEscrit) + QStringLiteral("</ccn1:Cnpj></ccn1:CpfCnpj><ccn1:InscricaoMunicipal>") +
           EscaparXml(FInscrMunicEscrit) +
           QStringLiteral("</ccn1:InscricaoMunicipal></ccn1:Prestador></ccn1:ConsultarNfseRpsEnvio><username>") +
           EscaparXml(usuario) + QStringLiteral("</username><password>") + EscaparXml(senha) +
           QStringLiteral("</password></tns:consultarNfsePorRps>");
}

TRetornoWS TTarvoDPConsultarLoteRpsIssWeb::MontarRetornoWSConsultaLote(const QString& AXml)
{
    TRetornoWS r;
    nXMLDocument1.LoadFromXML(AXml, FArquivoResposta);
    const TnXmlNode raiz = nXMLDocument1.DocumentElement();
    TnXmlUtils::LimparNoVazio(raiz);
    const TnXmlNode resposta = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("ConsultarNfseRpsResposta"));
    // The message list is searched from the root, not below ConsultarNfseRpsResposta, so errors
    // returned outside that element are found as well.
    const TnXmlNode lista = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("ListaMensagemRetorno"));
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        r.Mensagem = SnLoteDetectouProblemas;
        for (const TnXmlNode& m : lista.ChildNodes())
            if (m.ChildCount() > 0) r.Mensagens << TnUtilNFSE::MontarMensagemRetornoPadraoAbrasf(m);
        return r;
    }
    // A missing response element and a response without InfNfse both end as a null node, and so in
    // the same "no information" result.
    const TnXmlNode inf = resposta.IsNull() ? TnXmlNode() : TnUtilNFSE::PegarNodePorNome(resposta, QStringLiteral("InfNfse"));
    if (inf.IsNull()) {
        r.Mensagem = SnLoteDetectouProblemas;
        r.Mensagens << SnLoteSemInformacoes;
        return r;
    }
    r.Sucesso = true;
    // The RPS number and series come from the query's own fields, the same ones sent in the
    // request. One entry is added, so the confirmation below counts 1.
    r.NFSeGeradas << NFSeDoInfNfse(inf, QString::number(FNumeroNSInicio), FSerieRPSOriginal);
    r.Mensagem = SnLoteConfirmouNFSe.arg(r.NFSeGeradas.size());
    return r;
}
