/*
 * Describes a lot of service receipts as constant tables, creates the lot document and writes its
 * integer fields in normalised form. TXMLLoteType has its header fields as children and its rps
 * elements as list items directly below the root. DefinirInteiroLote recognises a field by the
 * node's table together with the tag, so it works only on nodes typed by these tables.
 */
#include "nfse/rps/TarvoXMLRPS_U.h"

namespace TarvoXMLRPS {

const TnTipoXml TXMLPrestadorType{QStringLiteral("prestador"), {{QStringLiteral("documento")}, {QStringLiteral("razao_social")}}};
const TnTipoXml TXMLTomadorType{
    QStringLiteral("tomador"),
    {{QStringLiteral("documento")}, {QStringLiteral("nome")}, {QStringLiteral("inscricao_municipal")}, {QStringLiteral("email")},
     {QStringLiteral("situacao_especial")}, {QStringLiteral("cep")}, {QStringLiteral("endereco")}, {QStringLiteral("numero")},
     {QStringLiteral("complemento")}, {QStringLiteral("bairro")}, {QStringLiteral("cidade")}, {QStringLiteral("estado")}}};
const TnTipoXml TXMLRpsType{
    QStringLiteral("rps"),
    {{QStringLiteral("serie")}, {QStringLiteral("data")}, {QStringLiteral("numero")}, {QStringLiteral("operacao")},
     {QStringLiteral("tipo")}, {QStringLiteral("tomador"), &TXMLTomadorType}, {QStringLiteral("descricao_servicos")},
     {QStringLiteral("valor_total")}, {QStringLiteral("valor_deducao")}, {QStringLiteral("servico")},
     {QStringLiteral("aliquota_iss")}, {QStringLiteral("valor_iss")}, {QStringLiteral("iss_retido")},
     {QStringLiteral("valor_irrf")}, {QStringLiteral("valor_inss")}, {QStringLiteral("valor_pis")},
     {QStringLiteral("valor_cofins")}, {QStringLiteral("valor_csll")}, {QStringLiteral("local_servico")}}};
// The document is created without a namespace; xmlns and the schema attributes are listed so that
// the writer can set them as text.
const TnTipoXml TXMLLoteType{QStringLiteral("lote"),
                             {{QStringLiteral("versao")},
                              {QStringLiteral("numero")},
                              {QStringLiteral("tipo")},
                              {QStringLiteral("prestador"), &TXMLPrestadorType}},
                             {QStringLiteral("xmlns"), QStringLiteral("xmlns:xsi"), QStringLiteral("xsi:schemaLocation")},
                             QStringLiteral("rps"),
                             &TXMLRpsType};

} // namespace TarvoXMLRPS

TnXmlNoTipado CriarDocumentoLote()
{
    return TnXmlNoTipado::NovoDocumento(QStringLiteral("lote"), QString(), &TarvoXMLRPS::TXMLLoteType);
}

// Returns true only if the value was written. False means either that the field is not in the
// integer list or that its text is not a whole number; in both cases the node is untouched.
bool DefinirInteiroLote(const TnXmlNoTipado& no, const QString& tag, const QString& valor)
{
    using namespace TarvoXMLRPS;
    // The table pointer is needed because tags repeat: numero is an integer in the lot, the
    // receipt and the customer, but tipo only in the first two.
    static const struct {
        const TnTipoXml* tipo;
        QStringList tags;
    } inteiros[] = {
        {&TXMLLoteType, {QStringLiteral("numero"), QStringLiteral("tipo")}},
        {&TXMLRpsType, {QStringLiteral("numero"), QStringLiteral("tipo"), QStringLiteral("iss_retido")}},
        {&TXMLTomadorType, {QStringLiteral("inscricao_municipal"), QStringLiteral("situacao_especial"), QStringLiteral("numero")}},
    };
    bool inteiro = false;
    for (const auto& i : inteiros)
        if (i.tipo == no.Tipo() && i.tags.contains(tag)) inteiro = true;
    if (!inteiro) return false;
    const QString t = valor.trimmed();
    // Empty or blank text counts as 0. Otherwise the whole text must be a decimal 64-bit integer:
    // "12A", "1,5" and an overflowing number are refused.
    bool ok = t.isEmpty();
    const qlonglong n = ok ? 0 : t.toLongLong(&ok);
    if (!ok) return false;
    // Writing the parsed number drops blanks and leading zeros: " 007 " is stored as "7".
    no.DefinirTexto(tag, QString::number(n));
    return true;
}
