/*
 * Sends the RPS lot straight from the document in memory and queries it as soon as the city
 * accepts it. CriarTagRaiz opens the envelope; GerarNFSe then takes its text, signs it when the
 * configuration asks, sends it and reads the answer. Creating the client also chooses the
 * certificate and leaves it in FCertificado, which the signing and the query both read, so the
 * client has to be created before either. The query runs as a data module created by name and
 * freed at the end of the call.
 */
#include "nfse/rps/TarvoDPGerarArqAracajuSE_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoWsdlAracajuSE_U.h"
#include "nfse/consulta/TarvoConsultarLoteRPSAracajuSE_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/rps/TarvoMembroAbrasfWS_U.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqAracajuSE);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqAracajuSE::CriarWsdlServicoEnviar()
{
    FCertificado = EscolherCertificadoAbrasf();
    auto s = std::make_unique<TWsdlServicoEnviarAracajuSE>(
        TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLEnvio"), false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath, FCertificado);
    // The client gets a pointer to this process's own document, so it must not outlive the process
    // object.
    s->FXmlDoc = &nXMLDocAux2;
    return s;
}

void TTarvoDPGerarArqAracajuSE::InicializarVariaveis()
{
    TTarvoDPGerarArqRPSAbrasfWS::InicializarVariaveis();
    // Set after the inherited values so that this one stands; CriarTagRaiz uses it as the
    // attribute name, giving Id="lote25" for lot 25.
    FNomeElementoId = QStringLiteral("Id");
}

void TTarvoDPGerarArqAracajuSE::CriarTagRaiz()
{
    TnXmlNode raiz = FXmlDocument->AddChild(QStringLiteral("EnviarLote") + FPref + QStringLiteral("Envio"), SnNamespaceLoteAracajuSE);
    // ChamarAssinar signs each RPS under the root's namespaces, so a change to the declarations
    // here has to be matched there.
    raiz.DeclareNamespace(QStringLiteral("xsi"), SnNsXsi);
    raiz.DeclareNamespace(QStringLiteral("xsd"), SnNsXsd);
    FNodeLoteRps = raiz.AddChild(QStringLiteral("Lote") + FPref);
    FNodeLoteRps.SetAttribute(FNomeElementoId, QStringLiteral("lote") + QString::number(FParLote));
}

QString TTarvoDPGerarArqAracajuSE::PegarCodigoMunicipalValidar()
{
    return LimparStrToInteger(TTarvoDPGerarArqRPSAbrasfWS::PegarCodigoMunicipalValidar());
}

QString TTarvoDPGerarArqAracajuSE::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    // Each InfRps is signed under every declaration its root gives it in place.
    return AssinarLote(ALote, ACertificado, false, QString(), QString(),
                       QStringLiteral("xmlns=\"") + SnNamespaceLoteAracajuSE + QStringLiteral("\" ") + DeclaracoesXsiXsd());
}

void TTarvoDPGerarArqAracajuSE::GerarNFSe()
{
    // The document as it stands in memory (the empty elements already pruned),
    // declared in the encoding of the request that carries it.
    FXmlDocument->SetEncoding(QStringLiteral("UTF-8"));
    QString lote = FXmlDocument->XML();
    const std::unique_ptr<TWsdlServico> cliente = CriarWsdlServicoEnviar();
    const QString assinar = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(SnCfgAssinarLoteAracajuSE, false);
    // Only the value 1, blanks around it aside, has the lot signed; an empty setting or another
    // value sends it as it is.
    if (assinar.trimmed() == QLatin1String("1")) lote = ChamarAssinar(lote, FCertificado);
    const QString resposta = cliente->ChamarAndLog(lote);
    TRetornoWS retorno = MontarRetorno(resposta);
    retorno.ArquivoRetorno = cliente->PegarNomeArqLogResponse();
    // The protocol is kept under the lot sent, where the query that follows
    // looks for it, whatever lot number the answer gives.
    const int loteDaResposta = retorno.NumeroLote;
    // If lot 12 was sent and the accepted answer says 15, the result carries 12 from here on and
    // the message below names both numbers.
    if (retorno.Sucesso) retorno.NumeroLote = FParLote;
    if (!TratarRetornoEnvio(retorno)) return;
    if (loteDaResposta != FParLote) Msg(ntMsgInformacao, SnAracajuLoteDiferente.arg(loteDaResposta).arg(FParLote));
    ChamarConsultaLoteAracajuSE();
}

void TTarvoDPGerarArqAracajuSE::ChamarConsultaLoteAracajuSE()
{
    const QString nome = QStringLiteral("TTarvoConsultarLoteRPSAracajuSE");
    TnDataModule* dm = CriarDMNovo(nome);
    if (!dm) throw EnClasseNaoRegistrada(nome);
    // Freed also when the query fails.
    TnDMGuard guarda(dm);
    // The guard above already holds the module, so the exception below frees it as well.
    auto* consulta = dynamic_cast<TTarvoConsultarLoteRPSAracajuSE*>(dm);
    if (!consulta) throw EnException(QStringLiteral("A classe '%1' não é a consulta de lote RPS.").arg(nome));
    consulta->Param(QStringLiteral("pCodigoEscrit")).SetValue(FParCodigoEscrit);
    consulta->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(FParLote);
    consulta->Param(QStringLiteral("pPastaDestino")).SetValue(FParPath);
    consulta->SetProcessoUser(this);
    consulta->FCertificado = FCertificado;
    consulta->Consultar();
}
