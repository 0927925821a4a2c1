/*
 * Issues one note per call in a provider's own XML format, not the ABRASF one. The generator
 * builds the whole document from the first RPS row and its items, including the access key from
 * the configuration. The transmitter wraps it in an RPC envelope and reads the answer, where a
 * note number means success and anything else is turned into an error. The answer's own text is a
 * second XML document inside the envelope, so it is parsed twice.
 */
#include "nfse/modelo/TarvoNfseRLZ_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nUtilNFSE.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "net/nMascaraLog.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

namespace {

// Two roles are registered here, generating and transmitting; the constructors do this at program
// start.
const TnRegistroGeradorLote<TnGeradorLoteRLZ> kRegistroGeradorRLZ("TnGeradorLoteRLZ");
const TnRegistroTransmitidorLote<TnTransmitidorLoteRLZ> kRegistroTransmissorRLZ("TnTransmitidorLoteRLZ");

using nProvedorSoap::Data;
using nProvedorSoap::Digitos;
using nProvedorSoap::Numero;

// The children of `pai`, in order: each name with its value.
void FilhosRLZ(const TnXmlNode& pai, std::initializer_list<std::pair<const char*, QString>> filhos)
{
    // An empty value still creates its element, so the document keeps the same shape for every
    // note. The names are read as Latin-1 and should stay plain ASCII.
    for (const auto& [nome, valor] : filhos) pai.AddChild(QString::fromLatin1(nome)).SetText(valor);
}

} // namespace

// Used twice, as the "urn" namespace of the envelope and as the first half of the action, so both
// follow the setting together.
QString NamespaceRLZ() { return nProvedorSoap::Configuracao(QStringLiteral("RLZ/namespace"), QStringLiteral("urn:server.issqn")); }

// ==== generator

TnGeradorLoteResponse TnGeradorLoteRLZ::Exec(const TnGeradorLoteRequest& request)
{
    const QString chave = TnUtilNFSE::PegarCfgNfsePorEscrit(request.CodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("Chave"), true);
    // The key becomes part of the document, so it is registered with the log before any text
    // containing it is built.
    RegistrarSegredoLog(chave);
    TnXMLDocument doc;
    doc.SetVersion(QStringLiteral("1.0"));
    doc.SetEncoding(QStringLiteral("UTF-16"));
    // The mapper reads the current row, and the cursor is not moved again: further RPS in the set
    // are not part of the document.
    request.CdsRps->First();
    const TnMapperRps& m = *request.MapperRps;
    const TnXmlNode nota = doc.AddChild(QStringLiteral("nota"));
    // The order of the pairs is the order of the elements. "fatura" and "orcamento" are sent
    // empty, and "vencimento" repeats the issue date. Amounts have two decimals, the rate four. A
    // missing OptanteSimplesNacional field counts as "Não".
    FilhosRLZ(nota, {{"cpfcnpj", nProvedorSoap::Texto(m.PrestadorCnpj)},
                     {"inscricao", nProvedorSoap::Texto(m.PrestadorInscricaoMunicipal)},
                     {"chave", chave},
                     {"cep", Digitos(m.PrestadorCEP)},
                     {"data", Data(m.DataEmissao)},
                     {"modelo", QStringLiteral("Eletrônica")},
                     {"serie", nProvedorSoap::Texto(m.IdentificacaoRpsSerie).trimmed()},
                     {"fatura", QString()},
                     {"orcamento", QString()},
                     {"vencimento", Data(m.DataEmissao)},
                     {"tipo", QStringLiteral("Valor")},
                     {"pis", Numero(m.ServicoValorPis, 2)},
                     {"csll", Numero(m.ServicoValorCsll, 2)},
                     {"cofins", Numero(m.ServicoValorCofins, 2)},
                     {"irff", Numero(m.ServicoValorIr, 2)},
                     {"situacao", QStringLiteral("Emitida")},
                     {"optante", m.OptanteSimplesNacional && m.OptanteSimplesNacional->AsBoolean() ? QStringLiteral("Sim")
                                                                                                  : QStringLiteral("Não")},
                     {"aliquota", Numero(m.ServicoAliquota, 4)}});
    // Created before the items are looked at, so a note without an item set still has an empty
    // "servicos".
    const TnXmlNode servicos = nota.AddChild(QStringLiteral("servicos"));
    if (request.CdsItensNota) {
        const TnMapperItensNota& i = *request.MapperItensNota;
        // One "servico" per item row, in cursor order. Note the differing precision: one decimal
        // for the quantity, two for the unit value, four for "inss".
        for (request.CdsItensNota->First(); !request.CdsItensNota->Eof(); request.CdsItensNota->Next())
            FilhosRLZ(servicos.AddChild(QStringLiteral("servico")), {{"quantidade", Numero(i.Quantidade, 1)},
                                                                     {"atividade", nProvedorSoap::Texto(i.Descricao)},
                                                                     {"valor", Numero(i.ValorUnitario, 2)},
                                                                     {"codigoservico", Digitos(i.ItemListaServico)},
                                                                     {"inss", Numero(i.ValorInss, 4)}});
    }
    // Postal code and the municipal and state registrations go through Digitos; the federal
    // registration, area code and phone are sent as Texto returns them.
    FilhosRLZ(nota.AddChild(QStringLiteral("tomador")), {{"endereco", nProvedorSoap::Texto(m.TomadorEndereco)},
                                                        {"numero", nProvedorSoap::Texto(m.TomadorEnderecoNumero)},
                                                        {"complemento", nProvedorSoap::Texto(m.TomadorEnderecoComplemento)},
                                                        {"bairro", nProvedorSoap::Texto(m.TomadorEnderecoBairro)},
                                                        {"cep", Digitos(m.TomadorEnderecoCep)},
                                                        {"cidade", nProvedorSoap::Texto(m.TomadorEnderecoNomeMunic)},
                                                        {"uf", nProvedorSoap::Texto(m.TomadorEnderecoUf)},
                                                        {"nome", nProvedorSoap::Texto(m.TomadorRazaoSocial)},
                                                        {"nomefantasia", nProvedorSoap::Texto(m.TomadorNomeFantasia)},
                                                        {"inscricao", Digitos(m.TomadorInscricaoMunicipal)},
                                                        {"cpfcnpj", nProvedorSoap::Texto(m.TomadorInscrFederal)},
                                                        {"rgie", Digitos(m.TomadorInscricaoEstadual)},
                                                        {"email", nProvedorSoap::Texto(m.TomadorEmail)},
                                                        {"ddd", nProvedorSoap::Texto(m.TomadorContatoDDD)},
                                                        {"fone", nProvedorSoap::Texto(m.TomadorContatoTelefone)}});
    TnGeradorLoteResponse r;
    // The document was declared as UTF-16 above and its text is only relabelled here; the swap
    // changes the declaration, not the characters of the string.
    r.LoteGerado = nProvedorSoap::AplicarTrocas(doc.XML(), {{QStringLiteral("UTF-16"), QStringLiteral("UTF-8"), true}});
    return r;
}

// ==== transmitter

QString TnTransmitidorLoteRLZ::MontarEnvelope(const QString& lote, const TnTransmitidorLoteRequest&) const
{
    // The envelope declares the document itself: a declaration the lot file
    // kept is not sent a second time.
    QString documento = lote;
    // The two characters of "?>" are skipped as well, so "<?xml version="1.0"?><nota>" leaves
    // "<nota>". Without this the CDATA section would hold two declarations, which is not
    // well-formed XML.
    if (documento.startsWith(QStringLiteral("<?xml"))) documento = documento.mid(documento.indexOf(QStringLiteral("?>")) + 2);
    // The document stays unescaped in CDATA and must not contain "]]>"; the namespace is an
    // attribute value and is escaped.
    return QStringLiteral("<soapenv:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:urn=\"")
           + nProvedorSoap::Escapar(NamespaceRLZ())
           + QStringLiteral("\"><soapenv:Header/><soapenv:Body>"
                            "<urn:gravaNotaXML soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                            "<params xsi:type=\"xsd:string\"><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
           + documento + QStringLiteral("]]></params></urn:gravaNotaXML></soapenv:Body></soapenv:Envelope>");
}

TnTrocaSoap TnTransmitidorLoteRLZ::Troca(const TnTransmitidorLoteRequest& request, const QString&) const
{
    // With the default namespace the action is "urn:server.issqn#gravaNotaXML", matching the
    // element called in the envelope.
    return nProvedorSoap::Troca(QStringLiteral("Url"), false, NamespaceRLZ() + QStringLiteral("#gravaNotaXML"), request.PastaLog,
                                QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote));
}

void TnTransmitidorLoteRLZ::LerResposta(const QString& resposta, TnTransmitidorLoteResponse& r)
{
    // Kept before any parsing, so the raw answer is in the response even when one of the two loads
    // below fails.
    r.Conteudo = resposta;
    r.NfseGeradas.clear();
    TnXMLDocument envelope;
    nProvedorSoap::Carregar(envelope, resposta, NomeResposta());
    TnXMLDocument nota;
    // "return" holds the result as text; its value is loaded as a document of its own, and the
    // fields are looked up there, not in the envelope.
    nProvedorSoap::Carregar(nota, nProvedorSoap::Valor(envelope.DocumentElement(), {QStringLiteral("return")}), NomeResposta());
    const QString numero = nProvedorSoap::Valor(nota.DocumentElement(), {QStringLiteral("numero")});
    // The number alone decides. When it is present, a message in the same answer is not read.
    if (!numero.isEmpty()) {
        TnNfseResumo n;
        n.NfseNumero = numero;
        // RPS number and series come from the request, so the result is tied to what was sent. The
        // issue date is the moment of reading, not a value from the provider.
        n.NumeroNS = Requisicao().NumeroNsInicial;
        n.SerieNS = Requisicao().Serie;
        n.DataEmissao = Now();
        r.NfseGeradas.append(n);
        return;
    }
    // An answer without a number adds exactly one error, with a fixed text if the provider gave no
    // reason, so a failure does not go unnoticed.
    const QString mensagem = nProvedorSoap::Valor(nota.DocumentElement(), {QStringLiteral("mensagem")});
    r.Erros.append(mensagem.isEmpty() ? QStringLiteral("Erro desconhecido") : mensagem);
}
