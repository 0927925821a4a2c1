#include "nfse/rps/TarvoDPGerarArqRPSMG0420_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoWsdlMG0420_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nArquivoXml.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSMG0420);

namespace {
void DefinirMG0420(const TnXmlNode& pai, std::initializer_list<QString> nomes, const QString& valor)
{
    TnXmlNode no = pai;
    for (const QString& n : nomes) no = no.ChildNodes(n);
    no.SetText(valor);
}
} // namespace

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSMG0420::CriarWsdlServicoEnviar()
{
    auto s = std::make_unique<TWsdlServicoEnviarMG0420>(TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
                                                        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath);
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
    FNodeInfRps.SetAttribute(FNomeElementoId, QString::number(FQtdeRPSGerados + 1));
}

void TTarvoDPGerarArqRPSMG0420::CriarTagsTomador()
{
    const TnNotaRps& nota = Nota();
    const TnXmlNode tomador = FNodeInfRps.ChildNodes(QStringLiteral("Tomador"));
    const QString identificacao = QStringLiteral("IdentificacaoTomador");
    const QString tipo = nota.TomadorTipoInscr.Texto().trimmed() == QStringLiteral("2") ? QStringLiteral("Cnpj")
                                                                                        : QStringLiteral("Cpf");
    DefinirMG0420(tomador, {identificacao, QStringLiteral("CpfCnpj"), tipo}, PegarInscrFederalTomador());
    // Asked on every RPS, so that a client's municipality without code is reported.
    const int municipioTomador = PegarCodigoRaisMunicipioTomador();
    if (municipioTomador == PegarCodigoMunicipioPrestacaoServico()) {
        const QString inscricao = LimparStrToAlphaNumeric(nota.PessoaInscrMunic.Texto());
        if (!inscricao.isEmpty()) DefinirMG0420(tomador, {identificacao, QStringLiteral("InscricaoMunicipal")}, inscricao);
    }
    if (nota.TomadorRazao.Nulo) {
        Msg(ntMsgAviso, QStringLiteral("Cliente não possui RAZAO SOCIAL."));
        FOcorreramErros = true;
    }
    DefinirMG0420(tomador, {QStringLiteral("RazaoSocial")}, PegarRazaoSocialTomador());
    const QString endereco = QStringLiteral("Endereco");
    DefinirMG0420(tomador, {endereco, endereco}, PegarEnderTomador(125));
    DefinirMG0420(tomador, {endereco, QStringLiteral("Numero")}, ForcarTag(ValidarNumeroEnderecoTomador()));
    DefinirMG0420(tomador, {endereco, QStringLiteral("Complemento")}, nota.TomadorComplemento.Texto().left(60));
    DefinirMG0420(tomador, {endereco, QStringLiteral("Bairro")}, PegarBairroTomador(60));
    DefinirMG0420(tomador, {endereco, QStringLiteral("CodigoMunicipio")}, nota.TomadorCodigoRais.Texto());
    DefinirMG0420(tomador, {endereco, QStringLiteral("Uf")}, nota.TomadorUf.Texto());
    DefinirMG0420(tomador, {endereco, QStringLiteral("Cep")}, PegarCEPTomador());
    DefinirMG0420(tomador, {QStringLiteral("Contato"), QStringLiteral("Telefone")}, PegarTelefoneCliente());
    DefinirMG0420(tomador, {QStringLiteral("Contato"), QStringLiteral("Email")}, PegarEmailTomador());
}

QString TTarvoDPGerarArqRPSMG0420::PegarTelefoneCliente()
{
    return Nota().TomadorDddFone.Texto() + TTarvoDPGerarArqRPSAbrasfWS::PegarTelefoneCliente();
}

void TTarvoDPGerarArqRPSMG0420::GravarLoteEmArquivo()
{
    TnXmlUtils::LimparNoVazio(FXmlDocument->DocumentElement());
    QString xml = FXmlDocument->XML();
    const QString de = QStringLiteral("=\"UTF-16");
    const qsizetype i = xml.indexOf(de);
    if (i >= 0) xml.replace(i, de.size(), QStringLiteral("=\"ISO-8859-1"));
    GravarTextoNaCodificacaoDeclarada(xml, FNomeArquivoLoteRPS);
}

QString TTarvoDPGerarArqRPSMG0420::AdicionarCabecalho(const QString& ALote)
{
    QString r = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + ALote;
    const QString nua = QStringLiteral("<?xml version=\"1.0\"?>");
    const qsizetype i = r.indexOf(nua);
    if (i >= 0) r.remove(i, nua.size());
    return r;
}
