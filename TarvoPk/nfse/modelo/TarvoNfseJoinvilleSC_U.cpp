/*
 * Turns the RPS dataset into an XML lot, signs it inside its SOAP envelope and posts it, and also
 * queries lots and cancels notes. The generator fills a document tree that then becomes text and
 * is adjusted by replacements, while the query and the cancellation are joined directly as
 * strings. The schema namespace and the service name both come from the configuration's
 * environment, so one message must use the same configuration throughout. The namespace also
 * enters the signed content, which means that changing it after signing invalidates the
 * signatures. Query and cancellation answers are read from "soap:Body".
 */
#include "nfse/modelo/TarvoNfseJoinvilleSC_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

namespace {

const TnRegistroGeradorLote<TnGeradorLoteJoinvilleSC> kRegistroGeradorJoinville("TnGeradorLoteJoinvilleSC");
const TnRegistroTransmitidorLote<TnTransmitidorLoteJoinvilleSC> kRegistroTransmissorJoinville("TnTransmitidorLoteJoinvilleSC");
const TnRegistroConsultadorNfse<TnConsultadorNfseJoinvilleSC> kRegistroConsultorJoinville("TnConsultadorNfseJoinvilleSC");
const TnRegistroCanceladorNfse<TnCanceladorNfseJoinvilleSC> kRegistroCanceladorJoinville("TnCanceladorNfseJoinvilleSC");

// Shared by the lot signatures and the cancellation signature; a change here affects both.
const QString kTransformacaoJoinville = QStringLiteral("TransformEnvelopedSignature");
const QString kSoapEnvJoinville = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// A missing field and a null one both give an empty text, so callers can pass mapper fields
// without testing them.
QString textoJoinville(const TnField* f) { return !f || f->IsNull() ? QString() : f->AsString(); }
// A missing field is formatted as zero, not left blank. The two places apply to amounts and to the
// ISS rate alike.
QString valorJoinville(const TnField* f) { return TnNfseUtils::IntFormatFloat(f ? f->AsDecimal() : Decimal(0), 2); }
// Only a true value gives "1"; false, null and a missing field all give "2".
QString simNaoJoinville(const TnField* f) { return f && !f->IsNull() && f->AsBoolean() ? QStringLiteral("1") : QStringLiteral("2"); }
// Local time as stored, to the second, with no zone offset; a missing or null field gives an empty
// text.
QString dataHoraJoinville(const TnField* f)
{
    return !f || f->IsNull() ? QString() : f->AsDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Walks down from `pai` one name at a time and sets the text of the last element. ChildNodes is
// relied on to hand back the child of that name, creating it on first use, so repeated calls with
// "IdentificacaoRps" fill one element with Numero, Serie and Tipo. Elements therefore appear in
// the order of first use, and moving a call moves its element in the XML.
void definirJoinville(const TnXmlNode& pai, std::initializer_list<const char*> caminho, const QString& valor)
{
    TnXmlNode no = pai;
    for (const char* n : caminho) no = no.ChildNodes(QString::fromLatin1(n));
    no.SetText(valor);
}

// The namespaces of the SOAP envelopes: soapenv and nfem.
QString AberturaEnvelopeJoinville(const TCfgNfse* cfg)
{
    // Leaves the Envelope open for the send and the query to close. The cancellation writes its
    // own opening.
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + kSoapEnvJoinville + QStringLiteral("\" xmlns:nfem=\"")
           + nProvedorSoap::Escapar(NamespaceJoinvilleSC(cfg)) + QStringLiteral("\">");
}

// A default namespace with a leading blank, to follow an element name. The elements inside inherit
// it, which is why the lot, query and cancellation bodies carry no prefixes.
QString DeclaracaoJoinville(const TCfgNfse* cfg)
{
    return QStringLiteral(" xmlns=\"") + nProvedorSoap::Escapar(NamespaceJoinvilleSC(cfg)) + QStringLiteral("\"");
}

} // namespace

// The two texts are the defaults for production and homologation. The result appears both as the
// nfem prefix of the envelope and as the default namespace of the content.
QString NamespaceJoinvilleSC(const TCfgNfse* cfg)
{
    return nProvedorSoap::PorAmbiente(cfg, QStringLiteral("JoinvilleSC/namespace"), QStringLiteral("urn:joinville:nfse"),
                                      QStringLiteral("urn:joinville:nfse:homologacao"));
}

// Callers append "/" and the operation name, so a configured value should not end in a slash: the
// production default gives "urn:joinville:servico/EnviarLoteRpsEnvio".
QString ServicoJoinvilleSC(const TCfgNfse* cfg)
{
    return nProvedorSoap::PorAmbiente(cfg, QStringLiteral("JoinvilleSC/servico"), QStringLiteral("urn:joinville:servico"),
                                      QStringLiteral("urn:joinville:servico:homologacao"));
}

// ==== generator

std::unique_ptr<TnXMLDocument> TnGeradorLoteJoinvilleSC::GerarDocumento(const TnGeradorLoteRequest& request)
{
    // Both pointers are dereferenced untested, so the request must carry a dataset and a mapper.
    // The mapper's fields read whichever record the dataset is on.
    TnClientDataSet& ds = *request.CdsRps;
    const TnMapperRps& m = *request.MapperRps;
    auto doc = std::make_unique<TnXMLDocument>();
    doc->SetVersion(QStringLiteral("1.0"));
    doc->SetEncoding(QStringLiteral("UTF-16"));
    const TnXmlNode raiz = doc->AddChild(QStringLiteral("EnviarLoteRpsEnvio"));
    TnXmlNode lote = raiz.AddChild(QStringLiteral("LoteRps"));
    lote.SetAttribute(QStringLiteral("Id"), QStringLiteral("lote1"));
    // Must come before the lot header: NumeroLote and PrestadorCnpj are taken from the current
    // record, here the first. The loop below also starts from this position and leaves the dataset
    // at its end.
    ds.First();
    definirJoinville(lote, {"NumeroLote"}, textoJoinville(m.NumeroLote));
    definirJoinville(lote, {"Prestador", "CpfCnpj", "Cnpj"}, textoJoinville(m.PrestadorCnpj));
    definirJoinville(lote, {"QuantidadeRps"}, QString::number(ds.RecordCount()));
    const TnXmlNode lista = lote.ChildNodes(QStringLiteral("ListaRps"));
    for (; !ds.Eof(); ds.Next()) {
        // The record number keeps the Ids distinct within the lot: record 2 gets "InfPs2" on the
        // declaration and "InfRps2" on the inner Rps. Repeated Ids would make signature references
        // ambiguous.
        const QString n = QString::number(ds.RecNo());
        // AddChild makes a new Rps for each record; ChildNodes would return the first one again
        // and overwrite it.
        TnXmlNode decl = lista.AddChild(QStringLiteral("Rps")).AddChild(QStringLiteral("InfDeclaracaoPrestacaoServico"));
        decl.SetAttribute(QStringLiteral("Id"), QStringLiteral("InfPs") + n);
        TnXmlNode rps = decl.ChildNodes(QStringLiteral("Rps"));
        rps.SetAttribute(QStringLiteral("Id"), QStringLiteral("InfRps") + n);
        // Unlike the fields around it, the number is read without a null test, so the mapper must
        // supply this field. It is sent as a plain integer.
        definirJoinville(rps, {"IdentificacaoRps", "Numero"}, QString::number(m.IdentificacaoRpsNumero->AsInteger()));
        definirJoinville(rps, {"IdentificacaoRps", "Serie"}, textoJoinville(m.IdentificacaoRpsSerie));
        definirJoinville(rps, {"IdentificacaoRps", "Tipo"}, textoJoinville(m.IdentificacaoRpsTipo));
        definirJoinville(rps, {"DataEmissao"}, dataHoraJoinville(m.DataEmissao));
        definirJoinville(rps, {"Status"}, simNaoJoinville(m.Status));
        // The competence repeats the issue date and time; no separate field is read for it.
        definirJoinville(decl, {"Competencia"}, dataHoraJoinville(m.DataEmissao));
        // This handle points into the tree, so the values below land in the same Servico element
        // that the later paths starting at `decl` reach by name.
        const TnXmlNode valores = decl.ChildNodes(QStringLiteral("Servico")).ChildNodes(QStringLiteral("Valores"));
        definirJoinville(valores, {"ValorServicos"}, valorJoinville(m.ServicoValorServicos));
        definirJoinville(valores, {"ValorPis"}, valorJoinville(m.ServicoValorPis));
        definirJoinville(valores, {"ValorCofins"}, valorJoinville(m.ServicoValorCofins));
        definirJoinville(valores, {"ValorInss"}, valorJoinville(m.ServicoValorInss));
        definirJoinville(valores, {"ValorIr"}, valorJoinville(m.ServicoValorIr));
        definirJoinville(valores, {"ValorCsll"}, valorJoinville(m.ServicoValorCsll));
        definirJoinville(valores, {"IssRetido"}, simNaoJoinville(m.ServicoIssRetido));
        definirJoinville(valores, {"ValorIss"}, valorJoinville(m.ServicoValorIss));
        definirJoinville(valores, {"ValorIssRetido"}, valorJoinville(m.ServicoValorIssRetido));
        definirJoinville(valores, {"BaseCalculo"}, valorJoinville(m.ServicoBaseCalculo));
        definirJoinville(valores, {"Aliquota"}, valorJoinville(m.ServicoAliquota));
        definirJoinville(valores, {"ValorLiquidoNfse"}, valorJoinville(m.ServicoValorLiquidoNfse));
        // A second IssRetido, directly under Servico: it holds the field's own text, while the one
        // under Valores holds the "1" or "2" of simNaoJoinville.
        definirJoinville(decl, {"Servico", "IssRetido"}, textoJoinville(m.ServicoIssRetido));
        definirJoinville(decl, {"Servico", "ItemListaServico"}, textoJoinville(m.ServicoItemListaServico));
        definirJoinville(decl, {"Servico", "CodigoCnae"}, textoJoinville(m.ServicoCodigoCnae));
        definirJoinville(decl, {"Servico", "Discriminacao"}, textoJoinville(m.ServicoDiscriminacao));
        definirJoinville(decl, {"Servico", "CodigoMunicipio"}, textoJoinville(m.ServicoCodigoMunicipio));
        definirJoinville(decl, {"Servico", "CodigoPais"}, textoJoinville(m.ServicoCodigoPais));
        // Filled from the nature of the operation, whose text is passed on without conversion.
        definirJoinville(decl, {"Servico", "ExigibilidadeISS"}, textoJoinville(m.NaturezaOperacao));
        definirJoinville(decl, {"Servico", "NumeroProcesso"}, textoJoinville(m.NumeroProcesso));
        definirJoinville(decl, {"Prestador", "CpfCnpj", "Cnpj"}, textoJoinville(m.PrestadorCnpj));
        definirJoinville(decl, {"Prestador", "InscricaoMunicipal"}, textoJoinville(m.PrestadorInscricaoMunicipal));
        const TnXmlNode tomador = decl.ChildNodes(QStringLiteral("TomadorServico"));
        // Type 2 writes the registration under Cnpj; any other type, or no type field, writes it
        // under Cpf.
        const char* tipo = m.TomadorInscrFederalTipo && m.TomadorInscrFederalTipo->AsInteger() == 2 ? "Cnpj" : "Cpf";
        definirJoinville(tomador, {"IdentificacaoTomador", "CpfCnpj", tipo}, textoJoinville(m.TomadorInscrFederal));
        definirJoinville(tomador, {"RazaoSocial"}, textoJoinville(m.TomadorRazaoSocial));
        // The two names are different levels: the outer Endereco groups the address and the inner
        // one holds its street line.
        definirJoinville(tomador, {"Endereco", "Endereco"}, textoJoinville(m.TomadorEndereco));
        definirJoinville(tomador, {"Endereco", "Numero"}, textoJoinville(m.TomadorEnderecoNumero));
        definirJoinville(tomador, {"Endereco", "Complemento"}, textoJoinville(m.TomadorEnderecoComplemento));
        definirJoinville(tomador, {"Endereco", "Bairro"}, textoJoinville(m.TomadorEnderecoBairro));
        definirJoinville(tomador, {"Endereco", "CodigoMunicipio"}, textoJoinville(m.TomadorEnderecoCodigoMunicipio));
        definirJoinville(tomador, {"Endereco", "Uf"}, textoJoinville(m.TomadorEnderecoUf));
        definirJoinville(tomador, {"Endereco", "Cep"}, textoJoinville(m.TomadorEnderecoCep));
        definirJoinville(tomador, {"Contato", "Telefone"}, textoJoinville(m.TomadorContatoTelefone));
        definirJoinville(tomador, {"Contato", "Email"}, textoJoinville(m.TomadorEmail));
        definirJoinville(decl, {"RegimeEspecialTributacao"}, textoJoinville(m.RegimeEspecialTributacao));
        definirJoinville(decl, {"OptanteSimplesNacional"}, simNaoJoinville(m.OptanteSimplesNacional));
        definirJoinville(decl, {"IncentivadorCultural"}, simNaoJoinville(m.IncentivadorCultural));
    }
    // Ownership of the tree passes to the caller; the node handles used above end with this
    // method.
    return doc;
}

QList<TnTrocaTexto> TnGeradorLoteJoinvilleSC::TrocasLote(const TnGeradorLoteRequest& request) const
{
    // These pairs work on the serialized text and must match it exactly. The declaration is
    // removed because the lot is placed inside an envelope, where a second one is not allowed; it
    // has to agree with the version and encoding set in GerarDocumento. The root is found only
    // while it has no attributes. The blank after "<LoteRps" relies on the Id, giving <LoteRps
    // versao="1.00" Id="lote1">.
    return {{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"), QString()},
            {QStringLiteral("<EnviarLoteRpsEnvio>"),
             QStringLiteral("<EnviarLoteRpsEnvio") + DeclaracaoJoinville(request.CfgNfse) + QStringLiteral(">")},
            {QStringLiteral("<LoteRps "), QStringLiteral("<LoteRps versao=\"1.00\" ")}};
}

// ==== transmitter

QString TnTransmitidorLoteJoinvilleSC::AssinarLote(const QString& lote, const QString& certificado,
                                                   const TnTransmitidorLoteRequest& request)
{
    // Signed where the service reads it: in the request's envelope, whose
    // namespaces enter the canonical form of the signatures there.
    return TTarvoDPGerarArqRPSAbrasfWS::AssinarNaRequisicao(lote, MontarEnvelope(lote, request), [&](const QString& envelope) {
        // QtdeRPSGerados tells the signing step how many declarations to handle, so it must agree
        // with the number of Rps elements in the lot. The lambda captures by reference and is
        // meant to run only during this call.
        return nProvedorSoap::AssinarRpsELote(envelope, request.QtdeRPSGerados, QStringLiteral("InfDeclaracaoPrestacaoServico"),
                                              certificado, kTransformacaoJoinville);
    });
}

// AssinarLote uses this same envelope as the context of the signatures. Its namespace declarations
// are thus part of what is signed, and the signed lot has to be sent under the same ones.
QString TnTransmitidorLoteJoinvilleSC::MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest& request) const
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ") + AberturaEnvelopeJoinville(request.CfgNfse)
           + QStringLiteral(" <soapenv:Header/> <soapenv:Body> ") + loteAssinado
           + QStringLiteral(" </soapenv:Body>  </soapenv:Envelope>");
}

// Of the three exchanges in this provider, only this one passes true and the certificate; the
// query and the cancellation pass false and none.
TnTrocaSoap TnTransmitidorLoteJoinvilleSC::Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const
{
    return nProvedorSoap::Troca(QStringLiteral("Url"), true, ServicoJoinvilleSC(request.CfgNfse) + QStringLiteral("/EnviarLoteRpsEnvio"),
                                request.PastaLog, QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote),
                                certificado);
}

// ==== consultant

TnConsultadorNfseResponse TnConsultadorNfseJoinvilleSC::Exec(const TnConsultadorNfseRequest& request)
{
    TnConsultadorNfseResponse r;
    const TCfgNfse* cfg = request.CfgNfse;
    // Identifies the lot by the provider's CNPJ and the protocol. The default namespace on
    // ConsultarLoteRpsEnvio covers Arg and everything inside it.
    const QString envelope = AberturaEnvelopeJoinville(cfg) + QStringLiteral("   <soapenv:Header/>   <soapenv:Body>      <ConsultarLoteRpsEnvio")
                             + DeclaracaoJoinville(cfg)
                             + QStringLiteral(">         <Arg>            <Prestador>               <Cnpj>")
                             + nProvedorSoap::Escapar(request.CnpjEscrit)
                             + QStringLiteral("</Cnpj>            </Prestador>            <Protocolo>")
                             + nProvedorSoap::Escapar(request.Protocolo)
                             + QStringLiteral("</Protocolo>         </Arg>      </ConsultarLoteRpsEnvio>   </soapenv:Body></soapenv:Envelope>");
    const TnTrocaSoap troca =
        nProvedorSoap::Troca(QStringLiteral("Url"), false, ServicoJoinvilleSC(cfg) + QStringLiteral("/ConsultarLoteRpsEnvio"),
                             request.PastaLogs, QStringLiteral("Consultar_lote_") + QString::number(request.NumeroLoteRPS));
    const QString nome = nProvedorSoap::NomeResposta(troca, QStringLiteral("resposta da consulta do lote"));
    const QString resposta = nProvedorSoap::Enviar(cfg, troca, envelope);
    // The answer is expected with the "soap" prefix, although the requests use "soapenv". The
    // extracted body is kept as the result's XML and is also what gets parsed.
    r.XML = nProvedorSoap::Carga(resposta, QStringLiteral("soap:Body"), nome);
    TnXMLDocument doc;
    nProvedorSoap::Carregar(doc, r.XML, nome);
    r.Erros = nProvedorSoap::Mensagens(doc.DocumentElement());
    // The series comes from the request, not from the answer: the lambda ignores the node it
    // receives, so every note read gets the same series. It refers to this local, which must
    // therefore outlive the call to LerNfse.
    const QString serie = request.SerieRPSOriginal;
    r.NfseGeradas = nProvedorSoap::LerNfse(doc.DocumentElement(), [&serie](const TnXmlNode&) { return serie; },
                                           {QStringLiteral("NumeroRps")});
    return r;
}

// ==== canceller

QString TnCanceladorNfseJoinvilleSC::MontarPedido(const TnCanceladorNfseRequest& request) const
{
    using nProvedorSoap::Escapar;
    // Escaped once and used twice, in the id and in Numero: note 4521 gives id="NF4521" and Numero
    // 4521. The two must stay equal. The cancellation code below is fixed at 1.
    const QString numero = Escapar(request.NfseResumo.NfseNumero);
    return QStringLiteral("      <CancelarNfseEnvio") + DeclaracaoJoinville(request.CfgNfse)
           + QStringLiteral(">            <Pedido>               <InfPedidoCancelamento id=\"NF") + numero
           + QStringLiteral("\">                  <IdentificacaoNfse>                     <Numero>") + numero
           + QStringLiteral("</Numero>                     <CpfCnpj>                        <Cnpj>") + Escapar(request.CnpjEscrit)
           + QStringLiteral("</Cnpj>                     </CpfCnpj>                     <CodigoMunicipio>")
           + Escapar(request.CodigoMunicipioNota)
           + QStringLiteral("</CodigoMunicipio>                  </IdentificacaoNfse>                  "
                            "<CodigoCancelamento>1</CodigoCancelamento>               </InfPedidoCancelamento>            "
                            "</Pedido>      </CancelarNfseEnvio>");
}

// Gives the cancellation's signing step the same transform as the lot.
QString TnCanceladorNfseJoinvilleSC::TransformacoesAssinatura() const { return kTransformacaoJoinville; }

// Needs no configuration: the request already declares its own default namespace. The xd prefix is
// bound to the XML signature namespace, and the request goes in as real markup, not as CDATA or
// escaped text.
QString TnCanceladorNfseJoinvilleSC::MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest&) const
{
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + kSoapEnvJoinville
           + QStringLiteral("\" xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\">   <soapenv:Header/>   <soapenv:Body>") + pedido
           + QStringLiteral("   </soapenv:Body></soapenv:Envelope>");
}

// Send, query and cancellation share the "Url" address key; the operation name after the service
// is what tells them apart. The log is named after the NFS-e number.
TnTrocaSoap TnCanceladorNfseJoinvilleSC::Troca(const TnCanceladorNfseRequest& request) const
{
    return nProvedorSoap::Troca(QStringLiteral("Url"), false,
                                ServicoJoinvilleSC(request.CfgNfse) + QStringLiteral("/CancelarNfseEnvio"), request.PastaLogs,
                                QStringLiteral("Cancelar_nfse_") + request.NfseResumo.NfseNumero);
}

// Takes the same "soap:Body" payload as the query, so a change in the answer's prefix concerns
// both places.
QString TnCanceladorNfseJoinvilleSC::DocumentoResposta(const QString& resposta) const
{
    return nProvedorSoap::Carga(resposta, QStringLiteral("soap:Body"), NomeResposta());
}
