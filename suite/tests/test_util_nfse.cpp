// The NFS-e services of the suite: the required flag of the configuration
// settings, the texts of answers and the files of lots.
#include "nTestes.h"
#include "core/nExceptions.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXMLDocument.h"
#include <QDir>
#include <QFile>

namespace {

// Runs f and hands back the message of the EnException it raised, or a null QString when f returns
// normally. Comparing the result with an expected text therefore also proves that something was
// raised. Exceptions of other types are not caught here and reach the test framework.
QString erroUtilNfse(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnException& e) {
        return e.Message();
    }
    return QString();
}

// Office 5 points to configuration 3, so the same settings can be read in two ways: through the
// TCfgNfse object or through VarNfse with the office number.
class UtilNfseCfg : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // CONFIGURACOES holds name=value lines separated by CRLF. UrlEnvio has spaces around its
        // value, XmlNs has nothing but spaces, and URLRegistro is clean but is asked for in lower
        // case below.
        Inserir("CFGNFSE", {{"CODIGOCFGNFSE", 3}, {"DESCRICAO", "Ginfes Homologação"}, {"TIPOAMBIENTE", "2"},
                            {"CONFIGURACOES", "UrlEnvio= https://envio.exemplo/ws \r\nXmlNs=   \r\nURLRegistro=urn:g"}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 5}, {"NOMEESCRIT", "Escritório Cinco"}, {"CODIGOCFGNFSE", 3}});
    }
};

} // namespace

TEST_F(UtilNfseCfg, ValorObrigatorioAusenteFalhaNomeandoChaveEMenu)
{
    // Starts from the office: its row leads to configuration 3, whose TIPOAMBIENTE "2" is read as
    // the homologation environment.
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(5);
    EXPECT_TRUE(cfg.EhAmbienteHomologacao());
    // Names ignore case; values other than secrets come trimmed; present values pass both ways.
    for (bool obrigatorio : {false, true}) {
        EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("URLEnvio"), obrigatorio), QStringLiteral("https://envio.exemplo/ws"));
        EXPECT_EQ(TnUtilNFSE::VarNfse(QStringLiteral("urlregistro"), 5, obrigatorio), QStringLiteral("urn:g"));
    }
    // Not required: absent or blank gives empty.
    EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false), QString());
    EXPECT_EQ(TnUtilNFSE::ExtrairURLDaCfgNfse(cfg, QStringLiteral("XmlNs"), false), QString());
    // Required: absent or blank raises, naming the key, the configuration and where to fill it.
    EXPECT_EQ(erroUtilNfse([&] { cfg.ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), true); }),
              QStringLiteral("O valor \"URLConsulta\" não está informado na configuração de sistema NFSe 3 - Ginfes "
                             "Homologação. Informe-o em Cadastros \\ NFSe \\ Configuração de Sistema NFSe."));
    // XmlNs does have a line in the settings, but a value of spaces counts as not filled in. The
    // beginning is enough here, because the full wording is compared above.
    EXPECT_TRUE(erroUtilNfse([] { TnUtilNFSE::VarNfse(QStringLiteral("XmlNs"), 5, true); })
                    .startsWith(QStringLiteral("O valor \"XmlNs\" não está informado")));
}

TEST(UtilNfseTextos, SituacaoDescricaoEMensagens)
{
    // The position in the list is the situation code. Codes 1 to 4 have a text; 0 and 5 lie just
    // outside that range and must give an empty one.
    const QStringList esperadas{QString(), QStringLiteral("Lote ainda não recebido"), QStringLiteral("Lote ainda não processado"),
                                QStringLiteral("Lote processado com erros"), QStringLiteral("Lote processado com sucesso"),
                                QString()};
    for (int s = 0; s <= 5; ++s)
        EXPECT_EQ(TnUtilNFSE::GetDescricaoSituacaoLote(QString::number(s)), esperadas.at(s)) << s;

    TNFSeGerada n;
    n.NumeroNfse = QStringLiteral("2024000123");
    n.NumeroRps = QStringLiteral("15");
    n.SerieRps = QStringLiteral("A");
    n.CodigoVerificacao = QStringLiteral("X9Y8");
    n.DataEmissao = QStringLiteral("05/03/2024 14:07:33");
    EXPECT_EQ(TnUtilNFSE::MontarDescrNFSe(n), QStringLiteral("NFSe nº 2024000123, RPS nº 15 série A, código de verificação "
                                                             "X9Y8, emitida em 05/03/2024 14:07:33"));
    // With nothing but the number filled in, the parts for RPS, verification code and date vanish
    // together with their labels and commas.
    TNFSeGerada so;
    so.NumeroNfse = QStringLiteral("7");
    EXPECT_EQ(TnUtilNFSE::MontarDescrNFSe(so), QStringLiteral("NFSe nº 7"));

    TnXMLDocument doc;
    doc.LoadFromXML(QStringLiteral(
        "<ns2:ConsultarLoteRpsResposta xmlns:ns2=\"http://www.abrasf.org.br/nfse.xsd\"><ns2:ListaMensagemRetorno>"
        "<ns2:MensagemRetorno><ns2:Codigo>E160</ns2:Codigo><ns2:Mensagem>CNPJ inválido</ns2:Mensagem>"
        "<ns2:Correcao>Informe o CNPJ</ns2:Correcao></ns2:MensagemRetorno>"
        "<ns2:MensagemRetorno><ns2:Codigo>E4</ns2:Codigo><ns2:Mensagem>RPS duplicado</ns2:Mensagem></ns2:MensagemRetorno>"
        "<Erro><CodigoErro>99</CodigoErro><MensagemErro>Falha</MensagemErro></Erro>"
        "<Outra><Parte>a</Parte><Vazia/><Parte>b</Parte></Outra>"
        "</ns2:ListaMensagemRetorno></ns2:ConsultarLoteRpsResposta>"));
    // The element is asked for without its ns2 prefix, so the search has to go by local name.
    const TnXmlNode lista = TnUtilNFSE::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("ListaMensagemRetorno"));
    QStringList textos;
    for (const TnXmlNode& m : lista.ChildNodes()) textos << TnUtilNFSE::MontarMensagemRetornoPadraoAbrasf(m);
    // The texts of the child elements are joined with " - " whatever the elements are called.
    // Empty ones are skipped without leaving a separator: a, an empty Vazia and b give "a - b".
    EXPECT_EQ(textos, (QStringList{"E160 - CNPJ inválido - Informe o CNPJ", "E4 - RPS duplicado", "99 - Falha", "a - b"}));
}

TEST(UtilNfseTextos, ArquivoDoLoteNaCodificacaoDeclarada)
{
    // The test does not create this subfolder itself; it leaves that to the code that saves the
    // file.
    const QString pasta = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("util_nfse_lote"));
    struct TCaso {
        QString declaracao;
        QByteArray bytes;
    };
    const QString corpo = QStringLiteral("<Lote><Obs>Serviço</Obs></Lote>");
    // The bytes show which encoding was really written: "ç" is C3 A7 in UTF-8 and the single byte
    // E7 in ISO-8859-1. Text without a declaration is expected in UTF-8.
    const TCaso casos[] = {
        {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QByteArray("<Obs>Servi\xc3\xa7o</Obs>")},
        {QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"), QByteArray("<Obs>Servi\xe7o</Obs>")},
        {QString(), QByteArray("<Obs>Servi\xc3\xa7o</Obs>")},
    };
    int i = 0;
    for (const TCaso& c : casos) {
        // Each case gets its own file, lote_1.xml to lote_3.xml, so no case can read what an
        // earlier one wrote.
        const QString arq = QDir(pasta).filePath(QStringLiteral("lote_%1.xml").arg(++i));
        TnUtilNFSE::SalvarArquivoComoUTF8(c.declaracao + corpo, arq);
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arq.toStdString();
        const QByteArray lido = f.readAll();
        EXPECT_TRUE(lido.startsWith(c.declaracao.toLatin1())) << i;
        EXPECT_TRUE(lido.contains(c.bytes)) << i;
        EXPECT_FALSE(lido.startsWith("\xef\xbb\xbf")) << "no byte-order mark";
    }
    // The two conversions are checked as inverses, on a time with neither zone nor milliseconds.
    EXPECT_EQ(TnUtilNFSE::DateTimeXMLToDateTime(QStringLiteral("2024-03-05T14:07:33")),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33)));
    EXPECT_EQ(TnUtilNFSE::DateTimeToDateTimeXML(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33))),
              QStringLiteral("2024-03-05T14:07:33"));
}
