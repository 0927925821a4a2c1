// Checking documents against the published ABRASF schema kept in the tree.
#include "core/nExceptions.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXmlUtils.h"
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString kNsAbrasfXsd = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");

QString esquemaAbrasf202() { return TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd")); }

// A lot query of ABRASF 2.02 as a generator builds it: UTF-16 document,
// empty elements left for the pruning.
QString consultaLoteXsd(bool protocoloAntes)
{
    TnXMLDocument doc;
    doc.SetVersion(QStringLiteral("1.0"));
    doc.SetEncoding(QStringLiteral("UTF-16"));
    TnXmlNode raiz = doc.AddChild(QStringLiteral("ConsultarLoteRpsEnvio"), kNsAbrasfXsd);
    if (protocoloAntes) raiz.ChildNodes(QStringLiteral("Protocolo")).SetText(QStringLiteral("PRT-0015"));
    TnXmlNode prestador = raiz.ChildNodes(QStringLiteral("Prestador"));
    prestador.ChildNodes(QStringLiteral("CpfCnpj")).ChildNodes(QStringLiteral("Cnpj")).SetText(QStringLiteral("12345678000195"));
    prestador.ChildNodes(QStringLiteral("InscricaoMunicipal"));
    raiz.ChildNodes(QStringLiteral("Protocolo")).SetText(QStringLiteral("PRT-0015"));
    TnXmlUtils::LimparNoVazio(raiz);
    return doc.XML();
}

} // namespace

TEST(ValidadorXsd, ConsultaDeLoteAbrasfConfereComOEsquema)
{
    ASSERT_TRUE(QFileInfo::exists(esquemaAbrasf202())) << esquemaAbrasf202().toStdString();
    const QString xml = consultaLoteXsd(false);
    EXPECT_EQ(xml, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><ConsultarLoteRpsEnvio xmlns=\"%1\">"
                                  "<Prestador><CpfCnpj><Cnpj>12345678000195</Cnpj></CpfCnpj></Prestador>"
                                  "<Protocolo>PRT-0015</Protocolo></ConsultarLoteRpsEnvio>")
                       .arg(kNsAbrasfXsd));
    EXPECT_EQ(TnValidadorXsd::Validar(xml, esquemaAbrasf202()), QStringList());

    // Out of order, a CNPJ too short, an element of no namespace: each problem
    // named with its line.
    QString ruim = consultaLoteXsd(true);
    ruim.replace(QStringLiteral("12345678000195"), QStringLiteral("123"));
    const QStringList erros = TnValidadorXsd::Validar(ruim, esquemaAbrasf202());
    ASSERT_FALSE(erros.isEmpty());
    EXPECT_TRUE(erros.join(u'\n').contains(QStringLiteral("Protocolo"))) << erros.join(u'\n').toStdString();
    for (const QString& e : erros) EXPECT_TRUE(e.startsWith(QStringLiteral("linha 1: "))) << e.toStdString();
    EXPECT_FALSE(TnValidadorXsd::Validar(QStringLiteral("<ConsultarLoteRpsEnvio/>"), esquemaAbrasf202()).isEmpty());

    try {
        TnValidadorXsd::ValidarOuFalhar(QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"%1\">\n<Protocolo>1</Protocolo>"
                                                       "</ConsultarLoteRpsEnvio>")
                                            .arg(kNsAbrasfXsd),
                                        esquemaAbrasf202(), QStringLiteral("consulta_lote.xml"));
        ADD_FAILURE() << "a query without Prestador passed";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("O XML \"consulta_lote.xml\" não confere com o esquema \"nfse_v202.xsd\":")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("linha 2: "))) << e.Message().toStdString();
    }
    // A document that is not well-formed, or a schema that does not exist, is refused naming it.
    try {
        TnValidadorXsd::Validar(QStringLiteral("<a>"), esquemaAbrasf202(), QStringLiteral("lote.xml"));
        ADD_FAILURE();
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("lote.xml")));
    }
    try {
        TnValidadorXsd::Validar(xml, TnValidadorXsd::Esquema(QStringLiteral("nfse/Nenhum/x.xsd")));
        ADD_FAILURE();
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nfse/Nenhum/x.xsd")));
    }
}

// The length a published schema allows an element's text, read from its
// simple types along the types they restrict and from the files it imports;
// an element named in several places is told by its parent, and one whose
// declarations disagree has none.
TEST(ValidadorXsd, TamanhoMaximoDeUmElemento)
{
    const struct {
        const char* esquema;
        const char* elemento;
        const char* pai;
        int tamanho;
    } casos[] = {
        {"nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd", "DiscriminacaoServico", "", 250},
        {"nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd", "EmailTomador", "", 60},
        {"nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd", "NumeroEnderecoTomador", "", 9},
        {"nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd", "Quantidade", "", -1},
        {"nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd", "Email", "", 80},
        {"nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd", "RazaoSocial", "", 115},
        {"nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd", "Discriminacao", "", 2000},
        {"nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd", "Endereco", "Endereco", 125},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Endereco", "Endereco", 100},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Endereco", "", 100},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Numero", "Endereco", 10},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Numero", "", -1},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "Tomador", "", -1},
        {"nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd", "NaoExiste", "", -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.esquema << " " << c.pai << "/" << c.elemento);
        EXPECT_EQ(TnValidadorXsd::TamanhoMaximo(TnValidadorXsd::Esquema(QString::fromLatin1(c.esquema)), QString::fromLatin1(c.elemento),
                                               QString::fromLatin1(c.pai)),
                  c.tamanho);
    }
    try {
        TnValidadorXsd::TamanhoMaximo(TnValidadorXsd::Esquema(QStringLiteral("nfse/Nenhum/x.xsd")), QStringLiteral("Email"));
        ADD_FAILURE();
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nfse/Nenhum/x.xsd")));
    }
}
