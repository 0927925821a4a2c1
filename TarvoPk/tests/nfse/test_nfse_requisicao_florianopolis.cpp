// The Florianópolis requisition binding: children in the order first
// touched, one element per name, the list of service items, the provider.
#include "nTestes.h"
#include "core/nExceptions.h"
#include "nfse/rps/TarvoXMLNFSeFlorianopolisSC_U.h"

TEST(RequisicaoFlorianopolis, OrdemDoPrimeiroToqueUmElementoPorNomeEPrestador)
{
    // The handles are const and still change the document, because they refer to nodes of one
    // shared tree; r.XML() at the end shows what was written through p and d.
    const TnXmlNoTipado r = CriarDocumentoRequisicao();
    r.DefinirTexto(QStringLiteral("Versao"), QStringLiteral("2.0"));
    // Tomador is touched before Prestador, so it precedes it in the XML. The intermediate elements
    // are created on the way down.
    r.Filho(QStringLiteral("Tomador")).Filho(QStringLiteral("Contato")).DefinirTexto(QStringLiteral("Telefone"), QStringLiteral("48999998888"));
    const TnXmlNoTipado p = r.Filho(QStringLiteral("Prestador"));
    p.Filho(QStringLiteral("IdentificacaoPrestador")).DefinirTexto(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"));
    // The second Filho call returns the IdentificacaoPrestador already there, so CNPJ and
    // InscricaoMunicipal end up in one element.
    p.Filho(QStringLiteral("IdentificacaoPrestador")).DefinirTexto(QStringLiteral("InscricaoMunicipal"), QStringLiteral("123"));
    p.DefinirTexto(QStringLiteral("RazaoSocial"), QStringLiteral("Contábil Um"));
    p.Filho(QStringLiteral("Endereco")).Filho(QStringLiteral("Municipio")).DefinirTexto(QStringLiteral("CodigoMunicipio"), QStringLiteral("4205407"));
    p.Filho(QStringLiteral("Contato")).DefinirTexto(QStringLiteral("Email"), QStringLiteral("a@b.c"));
    r.DefinirTexto(QStringLiteral("CodigoVerificacao"), QStringLiteral("A"));
    // Setting a text again replaces "A" with "B" and keeps the element's place.
    r.DefinirTexto(QStringLiteral("CodigoVerificacao"), QStringLiteral("B"));
    const TnXmlNoTipado d = r.Filho(QStringLiteral("DadosServico"));
    // Each Adicionar appends another ItemServico, the exception to one element per name.
    d.Adicionar().DefinirTexto(QStringLiteral("IdCNAE"), QStringLiteral("3"));
    d.Adicionar().DefinirTexto(QStringLiteral("IdCNAE"), QStringLiteral("7"));
    // BaseCalculo is a plain child after the items and is not counted, so Quantidade stays 2.
    d.DefinirTexto(QStringLiteral("BaseCalculo"), QStringLiteral("1.00"));
    EXPECT_EQ(d.Quantidade(), 2);
    // Items are numbered from zero, so 1 is the second one.
    EXPECT_EQ(d.Item(1).Texto(QStringLiteral("IdCNAE")), QStringLiteral("7"));
    // Parent and child share a name; the lookup goes by level, so the two do not collide.
    r.Filho(QStringLiteral("AEDF")).DefinirTexto(QStringLiteral("AEDF"), QStringLiteral("123456"));
    EXPECT_EQ(r.Texto(QStringLiteral("Identificacao")), QString());  // a read creates the element
    EXPECT_EQ(r.XML(),
              QStringLiteral(
                  "<InfRequisicao xmlns=\"http://nfse.sc0088.invalid/nfse/versao?tipo=xsd-2_0\" "
                  "xmlns:dsig=\"http://www.w3.org/2000/09/xmldsig#\"><Versao>2.0</Versao><Tomador><Contato>"
                  "<Telefone>48999998888</Telefone></Contato></Tomador><Prestador><IdentificacaoPrestador><CNPJ>11222333000181"
                  "</CNPJ><InscricaoMunicipal>123</InscricaoMunicipal></IdentificacaoPrestador><RazaoSocial>Contábil Um"
                  "</RazaoSocial><Endereco><Municipio><CodigoMunicipio>4205407</CodigoMunicipio></Municipio></Endereco>"
                  "<Contato><Email>a@b.c</Email></Contato></Prestador><CodigoVerificacao>B</CodigoVerificacao><DadosServico>"
                  "<ItemServico><IdCNAE>3</IdCNAE></ItemServico><ItemServico><IdCNAE>7</IdCNAE></ItemServico>"
                  "<BaseCalculo>1.00</BaseCalculo></DadosServico><AEDF><AEDF>123456</AEDF></AEDF><Identificacao/>"
                  "</InfRequisicao>"));
    // Endereco is accepted under Prestador but not under the root: names are checked against the
    // element they are asked of.
    EXPECT_THROW(r.Filho(QStringLiteral("Endereco")), EnException);
    // An unknown name is refused even when the text to set is empty.
    EXPECT_THROW(p.Filho(QStringLiteral("Endereco")).DefinirTexto(QStringLiteral("Cidade"), QString()), EnException);
}
