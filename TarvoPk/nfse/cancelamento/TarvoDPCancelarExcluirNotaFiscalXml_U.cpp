// The cancellation requests of the ABRASF municipalities, written as text:
// fixed pieces and the note's values (XML-escaped), signed where the
// municipality asks for it.
#include "TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "nfse/TarvoWsdlCaxiasSul_U.h"
#include "nfse/TarvoWsdlOlindaPE_U.h"
#include "nfse/TarvoWsdlSC0126_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nAssinador.h"

namespace {
// The two ABRASF names are not interchangeable: this one goes into the general ABRASF and Natal
// requests, the next one into those that keep the default of formatoAbrasf2. A namespace is part
// of an element's identity, so swapping them changes every element of the request.
const QString kNsAbrasf1 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
const QString kNsAbrasf2 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
const QString kNsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kNsXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kNsDs = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString kNsSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
// Shared by Maringá, Natal and Sinop. Members of the family that leave their transformations unset
// pass an empty string to the signer instead.
const QString kTransformacoes = QStringLiteral("TransformEnvelopedSignature;TransformC14N");

// The namespaces of the services that receive the requests.
QString nsPublica() { return ConfiguracaoServicoNfse(SnChaveSC0126Namespace, QStringLiteral("http://nfse.sc0126.invalid/")); }
QString nsOlinda() { return NamespaceOlindaPE(); }
QString nsCaxias() { return NamespaceCaxiasSul(); }
QString nsPronim() { return NamespaceAspNet(true); }

// Escapes the angle brackets, the ampersand and the double quote, so a value can stand in element
// text without breaking the document.
QString esc(const QString& v) { return v.toHtmlEscaped(); }
// Blanks take the place of line breaks and indentation; 0 gives an empty string.
QString bl(int n) { return QString(n, u' '); }
// Escapes the value but not the name, so names must be fixed text and values must arrive raw; a
// value escaped beforehand would be escaped twice.
QString elemento(const QString& nome, const QString& valor) { return u'<' + nome + u'>' + esc(valor) + QStringLiteral("</") + nome + u'>'; }

// The municipal registration when not blank (the untrimmed value).
QString inscricao(const TNFSeGerada& n, bool sempre = false)
{
    // A blank registration leaves out the whole element, unless sempre is set, in which case the
    // element is written even with nothing in it.
    if (!sempre && n.InscricaoMunicipal.trimmed().isEmpty()) return QString();
    return elemento(QStringLiteral("InscricaoMunicipal"), n.InscricaoMunicipal);
}

// Replaces the first `de` of `texto` by `para`.
void trocarPrimeira(QString& texto, const QString& de, const QString& para)
{
    // If the text is not found nothing changes and nothing is reported, so callers depend on an
    // exact match.
    const int i = texto.indexOf(de);
    if (i >= 0) texto.replace(i, de.size(), para);
}

// How one member of the signed-and-wrapped family differs.
struct TnFormatoPedido {
    QString Atributos;         // of Pedido and of the root, after a blank
    // Its ending also selects the way of signing in montarFamilia: an empty value means the
    // request is wrapped before it is signed.
    QString AtributoInf;       // of InfPedidoCancelamento
    int Prestador = 0;         // 0 "Cnpj"; 1 "CpfCnpj" holding "Cnpj"
    // Blanks between the opening CpfCnpj and Cnpj; read only when Prestador is not 0.
    int BrancosCnpjInterno = 0;
    bool InscricaoSempre = false;
    QString Codigo;
    bool Brancos = true;       // 2 / 4 / 6
    QString Transformacoes;
    bool Declaracao = true;
    QString InscricaoForcada;  // the model: the element chosen by system
    // Needed because an empty InscricaoForcada is a valid choice, meaning no element at all.
    // Without this flag it could not be told from a field left unset.
    bool UsaInscricaoForcada = false;
};

// Builds the Pedido from the note and the format, signs it and wraps it in CancelarNfseEnvio.
// Pedido first carries the same attributes as the root, so that the signed element has its
// namespaces in scope while it stands alone. They are removed once the root provides them.
QString montarFamilia(const TNFSeGerada& n, const QString& cert, const TnFormatoPedido& f)
{
    // Indentation of the three levels, 2, 4 and 6 blanks, or none at all. The blanks lie inside
    // the text that gets signed, so they have to be settled before signing.
    const int b2 = f.Brancos ? 2 : 0, b4 = f.Brancos ? 4 : 0, b6 = f.Brancos ? 6 : 0;
    const QString inicioPedido = QStringLiteral("<Pedido ") + f.Atributos + u'>';
    QString prestador;
    if (f.Prestador == 0) {
        prestador = bl(b6) + elemento(QStringLiteral("Cnpj"), n.CnpjPrestador);
    } else {
        // With 8 inner blanks the text is 6 blanks, CpfCnpj, 8 blanks, Cnpj, 6 blanks and the
        // closing tag. Without Brancos the outer ones vanish, while the inner count applies as
        // given.
        prestador = bl(b6) + QStringLiteral("<CpfCnpj>") + bl(f.BrancosCnpjInterno) + elemento(QStringLiteral("Cnpj"), n.CnpjPrestador)
                    + bl(b6) + QStringLiteral("</CpfCnpj>");
    }
    QString xml = inicioPedido + bl(b2) + QStringLiteral("<InfPedidoCancelamento ") + f.AtributoInf + u'>' + bl(b4)
                  + QStringLiteral("<IdentificacaoNfse>") + bl(b6) + elemento(QStringLiteral("Numero"), n.NumeroNfse) + prestador
                  + (f.UsaInscricaoForcada ? f.InscricaoForcada : inscricao(n, f.InscricaoSempre)) + bl(b6)
                  + elemento(QStringLiteral("CodigoMunicipio"), n.CodigoMunicipio) + bl(b4) + QStringLiteral("</IdentificacaoNfse>")
                  + bl(b4) + elemento(QStringLiteral("CodigoCancelamento"), f.Codigo) + bl(b2)
                  + QStringLiteral("</InfPedidoCancelamento></Pedido>");
    // Kept apart from xml because in the usual path it is added after signing. An XML declaration
    // may stand only at the very start of a document.
    const QString inicio = (f.Declaracao ? kDeclaracao : QString()) + QStringLiteral("<CancelarNfseEnvio ") + f.Atributos + u'>';
    const QString fim = QStringLiteral("</CancelarNfseEnvio>");
    // An Id ending in an empty pair of quotes takes this branch, as Maringá's does; one with the
    // value canc1 does not.
    if (f.AtributoInf.endsWith(QStringLiteral("=\"\""))) {
        // Without an Id the signature covers the whole document: it is made
        // on the document as sent, so that it stays valid.
        trocarPrimeira(xml, inicioPedido, QStringLiteral("<Pedido>"));
        xml = inicio + xml + fim;
        nAssinador::AssinarTagXML(xml, QStringLiteral("InfPedidoCancelamento"), cert, f.Transformacoes);
        return xml;
    }
    // The usual order: sign the Pedido alone, then shorten its start tag and add the root. The
    // root repeats the same attributes, so the namespaces in scope for the signed element stay the
    // same.
    nAssinador::AssinarTagXML(xml, QStringLiteral("InfPedidoCancelamento"), cert, f.Transformacoes);
    // Looks for the start tag exactly as it was built. If signing rewrote it, the replacement
    // would not happen and Pedido would keep its own declarations.
    trocarPrimeira(xml, inicioPedido, QStringLiteral("<Pedido>"));
    return inicio + xml + fim;
}

// Common ground for the municipalities on the second ABRASF namespace: Id canc1, code 2 and no
// transformations named. Callers change what differs on the returned copy before passing it to
// montarFamilia.
TnFormatoPedido formatoAbrasf2(int prestador, int brancosCnpj, bool brancos)
{
    TnFormatoPedido f;
    f.Atributos = QStringLiteral("xmlns=\"") + kNsAbrasf2 + u'"';
    f.AtributoInf = QStringLiteral("Id=\"canc1\"");
    f.Prestador = prestador;
    f.BrancosCnpjInterno = brancosCnpj;
    f.Codigo = QStringLiteral("2");
    f.Brancos = brancos;
    return f;
}

// Aracaju and Pronim version 2; Pronim's inner document with its changes.
QString montarSemNamespace(const TNFSeGerada& n, const QString& atributoInf, bool cpfCnpj, const QString& codigo)
{
    // Built once and used either bare or inside CpfCnpj. This variant has no blanks, no namespace
    // and no signature, which is why its callers ignore the certificate.
    const QString cnpj = elemento(QStringLiteral("Cnpj"), n.CnpjPrestador);
    return QStringLiteral("<CancelarNfseEnvio><Pedido><InfPedidoCancelamento ") + atributoInf + QStringLiteral("><IdentificacaoNfse>")
           + elemento(QStringLiteral("Numero"), n.NumeroNfse)
           + (cpfCnpj ? QStringLiteral("<CpfCnpj>") + cnpj + QStringLiteral("</CpfCnpj>") : cnpj) + inscricao(n)
           + elemento(QStringLiteral("CodigoMunicipio"), n.CodigoMunicipio) + QStringLiteral("</IdentificacaoNfse>")
           + elemento(QStringLiteral("CodigoCancelamento"), codigo)
           + QStringLiteral("</InfPedidoCancelamento></Pedido></CancelarNfseEnvio>");
}
} // namespace

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoAbrasf(const TNFSeGerada& ANotaCancelada, const QString& ACert) const
{
    TnFormatoPedido f;
    f.Atributos = QStringLiteral("xmlns=\"") + kNsAbrasf1 + u'"';
    f.AtributoInf = QStringLiteral("id=\"canc1\"");
    // The code and the use of the registration come from the entry for the current system, so one
    // method serves several systems without branches here.
    const TnPedidoCancelamentoNfse& pedido = TnSistemasNfse::Sistema(FSistemaNFSe).PedidoCancelamento;
    f.Codigo = QString::fromLatin1(pedido.Codigo);
    f.UsaInscricaoForcada = true;
    // Written only when the note has a registration and the system wants it. In the other cases
    // the string stays empty and, with the flag set above, montarFamilia writes no element.
    if (!ANotaCancelada.InscricaoMunicipal.trimmed().isEmpty() && pedido.InscricaoNoPedido)
        f.InscricaoForcada = inscricao(ANotaCancelada);
    return montarFamilia(ANotaCancelada, ACert, f);
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoErechimRS(const TNFSeGerada& ANotaCancelada, const QString& ACert)
{
    // CpfCnpj around the Cnpj, and no blanks anywhere.
    return montarFamilia(ANotaCancelada, ACert, formatoAbrasf2(1, 0, false));
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoBeloHorizonteMG(const TNFSeGerada& ANotaCancelada,
                                                                               const QString& ACert)
{
    TnFormatoPedido f = formatoAbrasf2(0, 0, false);
    // The registration element is sent even when blank; the default would leave it out.
    f.InscricaoSempre = true;
    return montarFamilia(ANotaCancelada, ACert, f);
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoJoaoPessoaPB(const TNFSeGerada& ANotaCancelada,
                                                                            const QString& ACert)
{
    // Provider in CpfCnpj with 8 inner blanks, and the 2, 4 and 6 indentation. Digifred uses the
    // same format, so a change in formatoAbrasf2 reaches both.
    return montarFamilia(ANotaCancelada, ACert, formatoAbrasf2(1, 8, true));
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoDigifred(const TNFSeGerada& ANotaCancelada, const QString& ACert)
{
    return montarFamilia(ANotaCancelada, ACert, formatoAbrasf2(1, 8, true));
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoJuizDeForaMG(const TNFSeGerada& ANotaCancelada,
                                                                            const QString& ACert)
{
    // Differs from Belo Horizonte in having the indentation and in leaving out a blank
    // registration.
    return montarFamilia(ANotaCancelada, ACert, formatoAbrasf2(0, 0, true));
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoMaringaPR(const TNFSeGerada& ANotaCancelada, const QString& ACert)
{
    TnFormatoPedido f = formatoAbrasf2(1, 10, true);
    // Replaces the default attributes entirely, so the main namespace has to be repeated. The same
    // text goes on Pedido for a moment and on the root for good.
    f.Atributos = QStringLiteral("xmlns=\"") + kNsAbrasf2 + QStringLiteral("\" xmlns:ds=\"") + kNsDs + QStringLiteral("\" xmlns:xsi=\"")
                  + kNsXsi + QStringLiteral("\" xsi:schemaLocation=\"") + kNsAbrasf2 + QStringLiteral(" nfse_v2.01.xsd\"");
    // The empty Id makes montarFamilia build the full document first and sign it afterwards.
    f.AtributoInf = QStringLiteral("Id=\"\"");
    f.Codigo = QStringLiteral("1");
    f.Transformacoes = kTransformacoes;
    return montarFamilia(ANotaCancelada, ACert, f);
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoNatalRN(const TNFSeGerada& ANotaCancelada, const QString& ACert)
{
    TnFormatoPedido f = formatoAbrasf2(0, 0, true);
    // Takes the first ABRASF namespace in place of the one set by formatoAbrasf2, but keeps its
    // capitalised Id attribute and its plain Cnpj.
    f.Atributos = QStringLiteral("xmlns:xsi=\"") + kNsXsi + QStringLiteral("\" xmlns:xsd=\"") + kNsXsd + QStringLiteral("\" xmlns=\"")
                  + kNsAbrasf1 + u'"';
    f.Codigo = QStringLiteral("1");
    f.Transformacoes = kTransformacoes;
    // The result starts directly with CancelarNfseEnvio, without an XML declaration.
    f.Declaracao = false;
    return montarFamilia(ANotaCancelada, ACert, f);
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoAbrasfAracajuSE(const TNFSeGerada& ANotaCancelada,
                                                                               const QString& ACert)
{
    Q_UNUSED(ACert);
    return montarSemNamespace(ANotaCancelada, QStringLiteral("Id=\"canc1\""), true, QStringLiteral("4"));
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoPronimVersao2(const TNFSeGerada& ANotaCancelada,
                                                                             const QString& ACert)
{
    // The same document as Aracaju, code 4 included, so a change made there for Aracaju alters
    // this request too.
    return MontarXMLCancelamentoAbrasfAracajuSE(ANotaCancelada, ACert);
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoPronim(const TNFSeGerada& ANotaCancelada, const QString& ACert)
{
    Q_UNUSED(ACert);
    // The inner document travels as text inside xmlEnvio and is therefore escaped as a whole. Its
    // values were already escaped once in elemento, so an ampersand in a value is escaped twice,
    // and reading xmlEnvio as text undoes only the outer layer.
    const QString interno = montarSemNamespace(ANotaCancelada, QStringLiteral("id=\"\""), false, QStringLiteral("0"));
    return QStringLiteral("<CancelarNfse xmlns=\"") + nsPronim() + QStringLiteral("\"><xmlEnvio>") + interno.toHtmlEscaped()
           + QStringLiteral("</xmlEnvio></CancelarNfse>");
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoSinopMT(const TNFSeGerada& ANotaCancelada, const QString& ACert)
{
    const QString atributo = QStringLiteral(" xmlns:fiss=\"FISS-LEX\"");
    // The arguments are filled in together, so a percent sign with a digit inside a value is not
    // taken for a placeholder. The registration arrives as a finished element or as nothing,
    // already escaped, and so does not go through esc again.
    QString xml = QStringLiteral("<Pedido%1><InfPedidoCancelamento id=\"canc1\"><IdentificacaoNfse><Numero>%2</Numero><Cnpj>%3</Cnpj>"
                                 "%4<CodigoMunicipio>%5</CodigoMunicipio></IdentificacaoNfse>"
                                 "<CodigoCancelamento>5</CodigoCancelamento></InfPedidoCancelamento></Pedido>")
                      .arg(atributo, esc(ANotaCancelada.NumeroNfse), esc(ANotaCancelada.CnpjPrestador), inscricao(ANotaCancelada),
                           esc(ANotaCancelada.CodigoMunicipio));
    // The declaration goes before signing: its relative namespace name
    // cannot be canonicalised, and the request is sent without it.
    trocarPrimeira(xml, QStringLiteral("Pedido") + atributo, QStringLiteral("Pedido"));
    nAssinador::AssinarTagXML(xml, QStringLiteral("InfPedidoCancelamento"), ACert, kTransformacoes);
    return xml;
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoItajaiSC(const TNFSeGerada& ANotaCancelada, const QString& ACert)
{
    // Signed with its root already in place, so nothing is moved or replaced afterwards. The
    // indentation is 4, 8, 12 and 16 blanks, and the registration is not sent.
    QString xml = kDeclaracao + QStringLiteral("<CancelarNfseEnvio xmlns=\"") + nsPublica() + QStringLiteral("\">") + bl(4)
                  + QStringLiteral("<Pedido>") + bl(8) + QStringLiteral("<InfPedidoCancelamento id=\"assinar\">") + bl(12)
                  + QStringLiteral("<IdentificacaoNfse>") + bl(16) + elemento(QStringLiteral("Numero"), ANotaCancelada.NumeroNfse) + bl(16)
                  + elemento(QStringLiteral("Cnpj"), ANotaCancelada.CnpjPrestador) + bl(16)
                  + elemento(QStringLiteral("CodigoMunicipio"), ANotaCancelada.CodigoMunicipio) + bl(12)
                  + QStringLiteral("</IdentificacaoNfse>") + bl(12) + QStringLiteral("<CodigoCancelamento>C001</CodigoCancelamento>")
                  + bl(8) + QStringLiteral("</InfPedidoCancelamento>") + bl(4) + QStringLiteral("</Pedido>")
                  + QStringLiteral("</CancelarNfseEnvio>");
    nAssinador::AssinarTagXML(xml, QStringLiteral("InfPedidoCancelamento"), ACert);
    return xml;
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoOlindaPE(const TNFSeGerada& ANotaCancelada, const QString& ACert)
{
    const QString ns = nsOlinda();
    // The same four namespaces are declared here on Pedido and later on the envelope and
    // CancelarNfse, so the signed element has the same ones in scope before and after it is
    // wrapped.
    const QString a = QStringLiteral("xmlns=\"") + ns + QStringLiteral("\" xmlns:SOAP-ENV=\"") + kNsSoap11 + QStringLiteral("\" xmlns:xsd=\"")
                      + kNsXsd + QStringLiteral("\" xmlns:xsi=\"") + kNsXsi + u'"';
    const QString inicio = QStringLiteral("<Pedido ") + a + u'>';
    QString xml = kDeclaracao + inicio + QStringLiteral("<InfPedidoCancelamento id=\"1\"><IdentificacaoNfse>")
                  + elemento(QStringLiteral("Numero"), ANotaCancelada.NumeroNfse)
                  + elemento(QStringLiteral("Cnpj"), ANotaCancelada.CnpjPrestador) + inscricao(ANotaCancelada)
                  + elemento(QStringLiteral("CodigoMunicipio"), ANotaCancelada.CodigoMunicipio)
                  + QStringLiteral("</IdentificacaoNfse><CodigoCancelamento>C001</CodigoCancelamento></InfPedidoCancelamento></Pedido>");
    nAssinador::AssinarTagXML(xml, QStringLiteral("InfPedidoCancelamento"), ACert);
    const QString cabeca = QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + kNsSoap11 + QStringLiteral("\" xmlns:xsd=\"") + kNsXsd
                           + QStringLiteral("\" xmlns:xsi=\"") + kNsXsi + QStringLiteral("\"><SOAP-ENV:Body><CancelarNfse xmlns=\"") + ns
                           + QStringLiteral("\"><Arg>");
    // Swaps the start tag of Pedido for the envelope's opening plus a bare Pedido. The declaration
    // stands before that tag and is not part of the searched text, so it remains first in the
    // document.
    trocarPrimeira(xml, inicio, cabeca + QStringLiteral("<Pedido>"));
    // Closes in reverse order what cabeca opened.
    return xml + QStringLiteral("</Arg></CancelarNfse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoCaxiasSulRS(const TNFSeGerada& ANotaCancelada, const QString& ACert)
{
    // The note is identified by its verification code and the provider's CNPJ; the note number is
    // not sent.
    QString xml = QStringLiteral("<pedCancelaNFSe>") + elemento(QStringLiteral("CNPJ"), ANotaCancelada.CnpjPrestador)
                  + elemento(QStringLiteral("chvAcessoNFS-e"), ANotaCancelada.CodigoVerificacao)
                  + QStringLiteral("<motivo>2</motivo></pedCancelaNFSe>");
    nAssinador::AssinarTagXML(xml, QStringLiteral("pedCancelaNFSe"), ACert, QStringLiteral("TransformEnvelopedSignature"));
    // Wrapped after signing. The wrapper declares a prefix and no default namespace, so
    // pedCancelaNFSe and its children stay in no namespace.
    return QStringLiteral("<tns:cancelarNotaFiscal xmlns:tns=\"") + nsCaxias() + QStringLiteral("\"><xml>") + xml
           + QStringLiteral("</xml></tns:cancelarNotaFiscal>");
}
