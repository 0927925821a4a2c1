/*
 * Sends each invoice to the Softplan REST service as a signed document of its own. For the current
 * invoice GerarRPS drives GerarNFSe through building, signing, sending, reading the answer and
 * recording the result, and then lets the lot number move on. The first invoice that cannot be
 * built or is refused ends the run, with a message naming the invoices left unsent. FCfgNfse and
 * FCertificado are loaded before the walk and shared by all its invoices, while Nota() follows the
 * row of curCFGESCRITORIO.
 */
#include "nfse/rps/TarvoDPGerarArqRPSSoftplan_U.h"
#include "nfse/TarvoRESTSoftplan_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSSoftplan);

namespace {
const QString kSoftplanCRLF = QStringLiteral("\r\n");
QString softplanDecimais(const Decimal& v, int casas) { return TTarvoGerarArqRPS::IntFormatFloat(v, casas); }
} // namespace

void TTarvoDPGerarArqRPSSoftplan::Executar()
{
    PercorrerFaixa([this] {
        // The certificate is fetched before the walk over the invoices, because ChamarAssinar uses
        // it for each of them.
        FCertificado = PegarCertificadoAbrasf();
        PercorrerNotasGerarRps();
    });
}

void TTarvoDPGerarArqRPSSoftplan::ValidarCarregarParametros()
{
    TTarvoDPGerarArqRPSAbrasfWS::ValidarCarregarParametros();
    // The settings are kept in a field so that the AEDF check and the client read the same ones
    // for each invoice without loading them again.
    FCfgNfse = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
}

// Runs once per invoice. GerarNFSe ends the run by itself on a building error or a refusal; the
// test here catches an error recorded later, while the accepted result was being stored. The
// number moves only after both, so an invoice that failed does not use it up.
void TTarvoDPGerarArqRPSSoftplan::GerarRPS()
{
    GerarNFSe();
    if (FOcorreramErros) {
        Msg(ntMsgAviso, QStringLiteral("Lote RPS não gerado."));
        Abort();
    }
    if (FPodeIncrementarLote) IncrementarNumeroLote();
}

void TTarvoDPGerarArqRPSSoftplan::GerarNFSe()
{
    const QString documento = PegarConteudoArqXMLLote();
    // Building the document can report problems, such as a contract without CFPS, so the flag is
    // tested before anything is signed or sent. The current invoice was not sent either, hence
    // `true`.
    if (FOcorreramErros) encerrarSemEnvio(true);
    const QString assinado = ChamarAssinar(documento, FCertificado);
    const std::unique_ptr<TWsdlServico> cliente = CriarWsdlServicoEnviar();
    const QString resposta = cliente->ChamarAndLog(assinado);
    const QString arquivo = cliente->PegarNomeArqLogResponse();
    TRetornoWS retorno = MontarRetorno(resposta);
    retorno.ArquivoRetorno = arquivo;
    // A failed return without messages means the answer had an unexpected shape. It gets one that
    // points to the log, so that the refusal reported below does not count 0 problems.
    if (!retorno.Sucesso && retorno.Mensagens.isEmpty())
        retorno.Mensagens << QStringLiteral("Nota ") + Nota().Serie.Texto() + Nota().Numero.Texto()
                                 + QStringLiteral(" retorno fora do formato esperado; consulte o arquivo: ") + arquivo;
    // This invoice did reach the service and was refused, so the list of unsent ones starts with
    // the next. Nothing is recorded for it, as encerrarSemEnvio aborts.
    if (!TratarRetornoNota(retorno)) encerrarSemEnvio(false);
    GravarLoteRPSProtocolo(retorno.Protocolo, retorno.NumeroLote);
    TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(retorno.NFSeGeradas, *this);
}

// Lists series and number of the invoices the run will not reach. With A 10 current and A 11 and A
// 12 after it, `true` gives "A 10, A 11, A 12" and `false` gives "A 11, A 12". It moves the run's
// own cursor to its end, so it suits only a run that is about to stop.
QString TTarvoDPGerarArqRPSSoftplan::notasNaoEnviadas(bool AIncluirAtual)
{
    QStringList notas;
    TnClientDataSet* cds = curCFGESCRITORIO;
    // The current invoice has to be read before the loop, because Nota() follows the cursor.
    if (AIncluirAtual) notas << Nota().Serie.Texto().trimmed() + u' ' + Nota().Numero.Texto();
    for (cds->Next(); !cds->Eof(); cds->Next())
        notas << Nota().Serie.Texto().trimmed() + u' ' + Nota().Numero.Texto();
    return notas.join(QStringLiteral(", "));
}

void TTarvoDPGerarArqRPSSoftplan::encerrarSemEnvio(bool AIncluirAtual)
{
    // When the last invoice is the one refused the list is empty, and the second message is left
    // out.
    const QString notas = notasNaoEnviadas(AIncluirAtual);
    Msg(ntMsgAviso, QStringLiteral("Lote RPS não gerado."));
    if (!notas.isEmpty()) Msg(ntMsgAviso, QStringLiteral("RPS não enviados: ") + notas);
    Abort();
}

QString TTarvoDPGerarArqRPSSoftplan::PegarConteudoArqXMLLote()
{
    // The percentage becomes a fraction here: 5 turns into 0.05, and each item carries it with
    // three places.
    const Decimal aliquota = PegarAliquota() / Decimal(100);
    const Decimal total = CalcularValorTotalNota();
    // A rate of zero makes the invoice's base a plain "0", even though the total stays in
    // valorTotalServicos.
    const QString baseCalculo = aliquota > Decimal(0) ? softplanDecimais(total, 2) : QStringLiteral("0");
    const TnItemDiscriminacaoArray itens = GerarItensDiscriminacao();
    const QString bairro = PegarBairroTomador(0);
    const QString cfps = PegarCFPS();
    const QString municipio = QString::number(PegarCodigoRaisMunicipioTomador());
    const QString cep = PegarCEPTomador();
    const QString complemento = Nota().TomadorComplemento.Texto();
    const QString dadosAdicionais = MontarDescrVencimentoObs();
    const QString dataEmissao = Nota().DataEmissao.Valor.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString email = PegarEmailTomador();
    const QString identificacao = PegarInscrFederalTomador();
    const QString inscricao = Nota().TomadorInscrMunic.Texto().trimmed();
    // A situation that is empty or not a number converts to 0, which PegarCST returns as "0".
    const QString cst = PegarCST(Nota().SituacaoTributariaIpm.Valor.trimmed().toInt());

    TnXMLDocument doc;
    doc.SetNome(QStringLiteral("xmlProcessamentoNfpse"));
    doc.SetActive(true);
    const TnXmlNode raiz = doc.AddChild(QStringLiteral("xmlProcessamentoNfpse"));
    // Adds a child and sets its text. The elements stand in the document in the order of these
    // calls, so moving a call moves its element.
    auto elemento = [](const TnXmlNode& pai, const char* nome, const QString& valor) {
        pai.AddChild(QString::fromLatin1(nome)).SetText(valor);
    };
    elemento(raiz, "bairroTomador", bairro);
    elemento(raiz, "baseCalculo", baseCalculo);
    elemento(raiz, "baseCalculoSubstituicao", QStringLiteral("0"));
    elemento(raiz, "cfps", cfps);
    elemento(raiz, "codigoMunicipioTomador", municipio);
    elemento(raiz, "codigoPostalTomador", cep);
    elemento(raiz, "complementoEnderecoTomador", complemento);
    elemento(raiz, "dadosAdicionais", dadosAdicionais);
    elemento(raiz, "dataEmissao", dataEmissao);
    elemento(raiz, "emailTomador", email);
    elemento(raiz, "identificacaoTomador", identificacao);
    elemento(raiz, "inscricaoMunicipalTomador", inscricao);
    const TnXmlNode lista = raiz.AddChild(QStringLiteral("itensServico"));
    // Each item's base is its BaseIss divided by the number of items: 300 among 3 items gives 100
    // in each. An empty list never reaches the division, since the loop does not run.
    const Decimal quantidadeItens(int(itens.size()));
    for (const TnItemDiscriminacao& item : itens) {
        const TnXmlNode no = lista.AddChild(QStringLiteral("itemServico"));
        elemento(no, "aliquota", softplanDecimais(aliquota, 3));
        elemento(no, "baseCalculo", softplanDecimais(item.BaseIss / quantidadeItens, 2));
        elemento(no, "cst", cst);
        elemento(no, "descricaoServico", LimparAcentuacao(item.Descricao));
        elemento(no, "idCNAE", QString::number(item.IdCNAE));
        elemento(no, "quantidade", softplanDecimais(item.Quantidade, 2));
        // The total comes from the unrounded unit value. Three units at 10.334 make 31.002,
        // written with two places as 31.00, although the unit value shown is 10.33 and three times
        // that is 30.99.
        elemento(no, "valorTotal", softplanDecimais(item.ValorUnitarioDescontado * item.Quantidade, 2));
        elemento(no, "valorUnitario", softplanDecimais(item.ValorUnitarioDescontado, 2));
    }
    elemento(raiz, "logradouroTomador", PegarEnderTomador(200));
    elemento(raiz, "numeroAEDF", PegarNumeroAEDF());
    elemento(raiz, "numeroEnderecoTomador", Nota().TomadorNumero.Texto());
    elemento(raiz, "paisTomador", QStringLiteral("1058"));
    elemento(raiz, "razaoSocialTomador", LimparAcentuacao(Nota().TomadorRazao.Texto()));
    elemento(raiz, "telefoneTomador", PegarTelefoneTomador());
    elemento(raiz, "ufTomador", Nota().TomadorUf.Texto());
    elemento(raiz, "valorISSQN", softplanDecimais(PegarValorIss(), 2));
    elemento(raiz, "valorISSQNSubstituicao", QStringLiteral("0"));
    elemento(raiz, "valorTotalServicos", softplanDecimais(total, 2));
    return raiz.XML();
}

QString TTarvoDPGerarArqRPSSoftplan::MontarDescrVencimentoObs()
{
    return DadosAdicionaisFlorianopolis(*this, TTarvoDPGerarArqRPSAbrasfWS::MontarDescrVencimentoObs());
}

// Adds to the text what the document has no element for: the deductions in front of it, when there
// are any, and the withheld taxes after a line break. It reads everything through AGerador, so a
// generator of another class can use it too.
QString TTarvoDPGerarArqRPSSoftplan::DadosAdicionaisFlorianopolis(TTarvoGerarArqRPS& AGerador, const QString& ATexto)
{
    QString r = ATexto;
    const Decimal deducoes = AGerador.CalcularTotalDeducoesNota();
    if (deducoes > Decimal(0)) r = QStringLiteral("Desconto: ") + softplanDecimais(deducoes, 2) + u' ' + r;
    r += kSoftplanCRLF;
    const TnNotaRps& n = AGerador.Nota();
    r += AGerador.VerificarGerarValor(QStringLiteral("Retenção IRRF"), n.ValorIrrf.Valor);
    r += AGerador.VerificarGerarValor(QStringLiteral("Retenção CSLL"), n.ValorCsll.Valor);
    r += AGerador.VerificarGerarValor(QStringLiteral("Retenção PIS"), n.ValorPis.Valor);
    r += AGerador.VerificarGerarValor(QStringLiteral("Retenção COFINS"), n.ValorCofins.Valor);
    r += AGerador.VerificarGerarValor(QStringLiteral("Retenção INSS"), n.ValorInss.Valor);
    r += AGerador.VerificarGerarValor(QStringLiteral("Retenção ISS"), n.ValorIssRetido.Valor);
    return r;
}

QString TTarvoDPGerarArqRPSSoftplan::PegarCST(int ASituacao)
{
    // Only the low byte counts, so 257 is treated as 1 and gives "0". Situations 6 and 7 share
    // "12", and a value without a case of its own comes back as its number: 15 gives "15".
    switch (ASituacao & 0xFF) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("4");
    case 3: return QStringLiteral("8");
    case 4: return QStringLiteral("9");
    case 5: return QStringLiteral("10");
    case 6:
    case 7: return QStringLiteral("12");
    case 8: return QStringLiteral("14");
    case 20: return QStringLiteral("1");
    default: return QString::number(ASituacao & 0xFF);
    }
}

QString TTarvoDPGerarArqRPSSoftplan::PegarCFPS() { return CfpsDoContrato(*this); }

QString TTarvoDPGerarArqRPSSoftplan::CfpsDoContrato(TTarvoGerarArqRPS& AGerador)
{
    const TnNotaRps& n = AGerador.Nota();
    // A null CFPS is reported with the customer's code and an empty text returned, so the building
    // goes on and other problems of the same invoice can still come to light.
    if (n.Cfps.Nulo) {
        AGerador.RelatarProblemaGeracaoRPS(QStringLiteral("O contrato com o cliente ") + n.CodigoCliente.Texto()
                                               + QStringLiteral(" não possui valor de CFPS especificado."),
                                           true);
        return QString();
    }
    return n.Cfps.Valor;
}

QString TTarvoDPGerarArqRPSSoftplan::PegarNumeroAEDF()
{
    return TRestServicoSoftplan::ValidarAEDF(Nota().AedfEscrit.Texto(), FCfgNfse);
}

QString TTarvoDPGerarArqRPSSoftplan::PegarTelefoneTomador()
{
    // The cut to 14 characters comes after the cleaning, so that punctuation does not use up the
    // room.
    return LimparTelefone(Nota().TomadorDddFone.Texto(), Nota().TomadorNumeroFone.Texto()).left(14);
}

// Names the exchange's files. Series and number keep the invoices of one lot number apart. It
// reads FNumeroLote as it stands, so the client and the message in TratarRetornoNota agree only
// because the number moves after both.
QString TTarvoDPGerarArqRPSSoftplan::PegarDescricaoEnvio()
{
    return QStringLiteral("Envio_Lote") + FNumeroLote + u'_' + Nota().Serie.Texto() + Nota().Numero.Texto();
}

QString TTarvoDPGerarArqRPSSoftplan::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    // AssinarTagXML puts the signature into the text it is given, so it works on a copy and the
    // caller's document stays unsigned. The tag named here has to be the root that
    // PegarConteudoArqXMLLote creates.
    QString xml = ALote;
    TnUtilNFSE::AssinarTagXML(xml, QStringLiteral("xmlProcessamentoNfpse"), ACertificado,
                              QStringLiteral("TransformExcC14NWithComments;TransformEnvelopedSignature"));
    return xml;
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSSoftplan::CriarWsdlServicoEnviar()
{
    auto cliente = std::make_unique<TRestServicoSoftplan>(
        TnUtilNFSE::ExtrairURLDaCfgNfse(FCfgNfse, QStringLiteral("URLEnvio"), false), PegarDescricaoEnvio(), FParPath,
        TnUtilNFSE::ExtrairURLDaCfgNfse(FCfgNfse, QStringLiteral("Login"), false), FCfgNfse.SenhaWebService(),
        TnUtilNFSE::ExtrairURLDaCfgNfse(FCfgNfse, QStringLiteral("URLToken"), false));
    // The client works on this object's document and must not outlive it. MontarRetorno loads the
    // answer into the other one, nXMLDocAux.
    cliente->XmlDoc = &nXMLDocAux2;
    return cliente;
}

// Turns the answer into a return that counts as failed until the end of the checks. Without an
// xmlNfpse element, or with too few children, it comes back without messages and GerarNFSe adds
// one; a message element makes it a refusal with that text.
TRetornoWS TTarvoDPGerarArqRPSSoftplan::MontarRetorno(const QString& AResposta)
{
    TRetornoWS r;
    // Set before the checks, because TratarRetornoNota shows the lot number for a refusal too.
    r.NumeroLote = FNumeroLote.trimmed().toInt();
    nXMLDocAux.LoadFromXML(AResposta, QStringLiteral("resposta do envio"));
    const TnXmlNode nfpse = TnUtilNFSE::PegarNodePorNome(nXMLDocAux.DocumentElement(), QStringLiteral("xmlNfpse"));
    if (nfpse.IsNull()) return r;
    const TnXmlNode mensagem = TnUtilNFSE::PegarNodePorNome(nfpse, QStringLiteral("message"));
    const QString serieNumero = Nota().Serie.Texto() + Nota().Numero.Texto();
    if (!mensagem.IsNull()) {
        r.Mensagens << QStringLiteral("Nota ") + serieNumero + QStringLiteral(" retorno: ") + mensagem.Text();
        return r;
    }
    const QList<TnXmlNode> filhos = nfpse.ChildNodes();
    // The values below are taken by position, up to index 4, so fewer than five children cannot be
    // read.
    if (filhos.size() < 5) return r;
    r.Sucesso = true;
    // The child at index 2 serves twice, as the protocol here and as the verification code below.
    // Index 1 is the NFS-e number, 3 its issue date and 4 the date of receipt.
    r.Protocolo = filhos[2].Text();
    r.DataRecebimento = TnUtilNFSE::DateTimeXMLToDateTime(filhos[4].Text());
    TNFSeGerada nfse;
    nfse.Status = QStringLiteral("1");
    nfse.CodigoVerificacao = filhos[2].Text();
    // The XML date is rewritten as text with the day first: 2024-03-05T10:20:30 becomes
    // "05/03/2024 10:20:30".
    nfse.DataEmissao =
        TnUtilNFSE::DateTimeXMLToDateTime(filhos[3].Text()).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    nfse.NumeroNfse = filhos[1].Text();
    nfse.CodigoEscrit = QString::number(FParCodigoEscrit);
    nfse.SerieRps = Nota().Serie.Texto();
    nfse.NumeroRps = Nota().Numero.Texto();
    r.NFSeGeradas << nfse;
    return r;
}

// Reports the result under one message per invoice and returns whether it was accepted; the
// recording is left to GerarNFSe. The name of the request file is put together from FParPath and
// PegarDescricaoEnvio, the same two values the client was given.
bool TTarvoDPGerarArqRPSSoftplan::TratarRetornoNota(const TRetornoWS& ARetorno)
{
    TnMensagem& nota = MsgTree().Add(ntMsgInformacao, QStringLiteral("Lote ") + QString::number(ARetorno.NumeroLote)
                                                           + QStringLiteral(" Nota ") + Nota().Serie.Texto()
                                                           + Nota().Numero.Texto());
    TnMsgTree::AddFilho(nota, ntMsgInformacao,
                        QStringLiteral("Arquivo gerado com sucesso em ") + ArrumarBarraPathArquivo(FParPath) + PegarDescricaoEnvio()
                            + QStringLiteral("_request.xml"));
    if (ARetorno.Sucesso) {
        // The list is checked before its first entry is read, since taking the first of an empty
        // list is not allowed.
        const QString numero = ARetorno.NFSeGeradas.isEmpty() ? QString() : ARetorno.NFSeGeradas.first().NumeroNfse;
        TnMsgTree::AddFilho(nota, ntMsgConfirmacao,
                            QStringLiteral("O lote recebido com sucesso pelo site da prefeitura. O protocolo de recebimento é ")
                                + ARetorno.Protocolo + QStringLiteral(". ")
                                + QStringLiteral("Retorno do lote confirmou a geração da NFSe Nº ") + numero);
        TnMsgTree::AddFilho(nota, ntMsgInformacao,
                            QStringLiteral("Para mais informações, consulte o arquivo: ") + ARetorno.ArquivoRetorno);
        return true;
    }
    // The refusal gets a node of its own with the number of problems, and each message from the
    // service hangs below it.
    TnMensagem& recusa = TnMsgTree::AddFilho(nota, ntMsgErro,
                                             QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a ")
                                                 + QString::number(ARetorno.Mensagens.size())
                                                 + QStringLiteral(" problema(s)."));
    for (const QString& m : ARetorno.Mensagens) TnMsgTree::AddFilho(recusa, ntMsgInformacao, m);
    return false;
}
