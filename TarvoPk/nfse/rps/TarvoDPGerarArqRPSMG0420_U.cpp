/*
 * Adapts the general ABRASF lot generator to one municipality's layout. InicializarVariaveis sets
 * the Id attribute's name, which CriarTagRaiz and CriarTagsLoteRps then use, so it has to run
 * before them; FNodeLoteRps and FNodeInfRps carry the place in the tree from one step to the next.
 * Encoding is handled in two places: the lot file is declared and written as ISO-8859-1, while the
 * text that passes through AdicionarCabecalho gets a UTF-8 declaration.
 */
#include "nfse/rps/TarvoDPGerarArqRPSMG0420_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoWsdlMG0420_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nArquivoXml.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSMG0420);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSMG0420::CriarWsdlServicoEnviar()
{
    auto s = std::make_unique<TWsdlServicoEnviarMG0420>(TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
                                                        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath);
    // The service keeps a pointer to this module's document, so it must not outlive the module.
    s->FXmlDoc = &nXMLDocAux;
    return s;
}

void TTarvoDPGerarArqRPSMG0420::InicializarVariaveis()
{
    TTarvoDPGerarArqRPSAbrasfWS::InicializarVariaveis();
    FNomeElementoId = QStringLiteral("Id");
}

void TTarvoDPGerarArqRPSMG0420::CriarTagRaiz()
{
    const TnXmlNode raiz = FXmlDocument->AddChild(QStringLiteral("EnviarLote") + FPref + QStringLiteral("Envio"), SnNsAbrasfSchema);
    FNodeLoteRps = raiz.AddChild(QStringLiteral("Lote") + FPref);
    FNodeLoteRps.SetAttribute(FNomeElementoId, QStringLiteral("lote"));
    FNodeLoteRps.SetAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
}

void TTarvoDPGerarArqRPSMG0420::CriarTagsLoteRps()
{
    TTarvoDPGerarArqRPSAbrasfWS::CriarTagsLoteRps();
    // With FQtdeRPSGerados at 0 the Id is "1", at 1 it is "2".
    FNodeInfRps.SetAttribute(FNomeElementoId, QString::number(FQtdeRPSGerados + 1));
}

void TTarvoDPGerarArqRPSMG0420::CriarTagsTomador()
{
    TTarvoDPGerarArqRPSAbrasfWS::CriarTagsTomador();
    // Asked on every RPS, so that a client's municipality without code is reported.
    if (PegarCodigoRaisMunicipioTomador() != PegarCodigoMunicipioPrestacaoServico()) return;
    const QString inscricao = LimparStrToAlphaNumeric(Nota().PessoaInscrMunic.Texto());
    if (!inscricao.isEmpty())
        FNodeInfRps.ChildNodes(QStringLiteral("Tomador"))
            .ChildNodes(QStringLiteral("IdentificacaoTomador"))
            .ChildNodes(QStringLiteral("InscricaoMunicipal"))
            .SetText(inscricao);
}

QString TTarvoDPGerarArqRPSMG0420::PegarTelefoneCliente()
{
    return LimparDdd(Nota().TomadorDddFone.Texto(), Nota().TomadorNumeroFone.Texto()) + TTarvoDPGerarArqRPSAbrasfWS::PegarTelefoneCliente();
}

void TTarvoDPGerarArqRPSMG0420::GravarLoteEmArquivo()
{
    TnXmlUtils::LimparNoVazio(FXmlDocument->DocumentElement());
    QString xml = FXmlDocument->XML();
    const QString de = QStringLiteral("=\"UTF-16");
    const qsizetype i = xml.indexOf(de);
    // Must come before the write, which takes the byte encoding from the declaration. Only the
    // first match is changed, and text without it stays as it is.
    if (i >= 0) xml.replace(i, de.size(), QStringLiteral("=\"ISO-8859-1"));
    GravarTextoNaCodificacaoDeclarada(xml, FNomeArquivoLoteRPS);
}

QString TTarvoDPGerarArqRPSMG0420::AdicionarCabecalho(const QString& ALote)
{
    QString r = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + ALote;
    const QString nua = QStringLiteral("<?xml version=\"1.0\"?>");
    const qsizetype i = r.indexOf(nua);
    // XML allows a single declaration, at the very start, so the lot's own one has to go once the
    // new one stands before it.
    if (i >= 0) r.remove(i, nua.size());
    return r;
}
