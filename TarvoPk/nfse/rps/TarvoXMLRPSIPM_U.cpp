/*
 * Describes the IPM invoice layout as constant tables, creates the container for a batch and turns
 * nodes into the text form the layout wants. NewListaNfse gives a ListaNfse whose items follow
 * TXMLNfseType; once an item is filled, Serializar writes it out. Several table names also exist
 * in the namespaces of the other layouts, so using two of those namespaces together makes names
 * such as TXMLRpsType ambiguous.
 */
#include "nfse/rps/TarvoXMLRPSIPM_U.h"
#include <QRegularExpression>

namespace TarvoXMLRPSIPM {

namespace {
// Makes text leaves only; a child with its own table, such as linha, has to be entered with a
// pointer.
QList<TnFilhoXml> textosIpm(std::initializer_list<const char*> nomes)
{
    QList<TnFilhoXml> r;
    for (const char* n : nomes) r.append(TnFilhoXml(QString::fromLatin1(n)));
    return r;
}
} // namespace

const TnTipoXml TXMLRpsType{QStringLiteral("rps"),
                            textosIpm({"nro_recibo_provisorio", "serie_recibo_provisorio", "data_emissao_recibo_provisorio",
                                       "hora_emissao_recibo_provisorio"})};
const TnTipoXml TXMLNfType{QStringLiteral("nf"),
                           textosIpm({"numero", "situacao", "valor_total", "valor_desconto", "valor_ir", "valor_inss",
                                      "valor_contribuicao_social", "valor_rps", "valor_pis", "valor_cofins", "observacao"})};
const TnTipoXml TXMLPrestadorType{QStringLiteral("prestador"), textosIpm({"cpfcnpj", "cidade"})};
const TnTipoXml TXMLTomadorType{
    QStringLiteral("tomador"),
    textosIpm({"tipo", "cpfcnpj", "ie", "nome_razao_social", "sobrenome_nome_fantasia", "logradouro", "email",
               "numero_residencia", "complemento", "ponto_referencia", "bairro", "cidade", "cep", "ddd_fone_comercial",
               "fone_comercial", "ddd_fone_residencial", "fone_residencial", "ddd_fax", "fone_fax"})};
const TnTipoXml TXMLListaType{
    QStringLiteral("lista"),
    textosIpm({"codigo_local_prestacao_servico", "unidade_codigo", "unidade_quantidade", "unidade_valor_unitario",
               "codigo_item_lista_servico", "descritivo", "aliquota_item_lista_servico", "situacao_tributaria",
               "valor_tributavel", "valor_deducao", "valor_issrf", "tributa_municipio_prestador"})};
// A pure list: no fixed children, only repeated lista elements, one per service line. By contrast,
// genericos has linha as a single named child.
const TnTipoXml TXMLItensType{QStringLiteral("itens"), {}, {}, QStringLiteral("lista"), &TXMLListaType};
const TnTipoXml TXMLLinhaType{QStringLiteral("linha"), textosIpm({"titulo", "descricao"})};
const TnTipoXml TXMLGenericosType{QStringLiteral("genericos"), {{QStringLiteral("linha"), &TXMLLinhaType}}};
const TnTipoXml TXMLProdutosType{QStringLiteral("produtos"), textosIpm({"descricao", "valor"})};
const TnTipoXml TXMLNfseType{QStringLiteral("nfse"),
                             {{QStringLiteral("rps"), &TXMLRpsType},
                              {QStringLiteral("nf"), &TXMLNfType},
                              {QStringLiteral("prestador"), &TXMLPrestadorType},
                              {QStringLiteral("tomador"), &TXMLTomadorType},
                              {QStringLiteral("itens"), &TXMLItensType},
                              {QStringLiteral("genericos"), &TXMLGenericosType},
                              {QStringLiteral("produtos"), &TXMLProdutosType}}};
const TnTipoXml TXMLListaNfseType{QStringLiteral("ListaNfse"), {}, {}, QStringLiteral("nfse"), &TXMLNfseType};

TnXmlNoTipado NewListaNfse()
{
    return TnXmlNoTipado::NovoDocumento(QStringLiteral("ListaNfse"), QString(), &TXMLListaNfseType);
}

QString Serializar(const TnXmlNoTipado& ANo)
{
    // The layout has no attributes and its text is escaped, so every "/>"
    // closes an empty element.
    static const QRegularExpression vazio(QStringLiteral("<([A-Za-z_][A-Za-z0-9_.-]*)/>"));
    // Works on the finished text and leaves the node unchanged.
    QString xml = ANo.XML();
    // "<numero/>" becomes "<numero></numero>", while "<numero>5</numero>" does not match. The
    // pattern allows no blank, attribute or prefix colon before "/>", so a tag with any of these
    // would stay in its short form.
    xml.replace(vazio, QStringLiteral("<\\1></\\1>"));
    return xml;
}

} // namespace TarvoXMLRPSIPM
