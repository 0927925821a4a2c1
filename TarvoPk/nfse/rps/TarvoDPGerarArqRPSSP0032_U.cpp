/*
 * Builds an "NFSE" lot from the invoices of a range, saves it, sends it and interprets the answer.
 * Executar loads the parameters, opens the invoice cursor and then runs GerarArquivoLote and
 * EnviarLote, which share FXmlDocument and the cursors. FOcorreramErros links the two halves: once
 * raised while the document is built, it stops both the file and the sending. The office's lot
 * number is stored at the very end, if the flag is still down.
 */
#include "nfse/rps/TarvoDPGerarArqRPSSP0032_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/TarvoWsdlSP0032_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXmlUtils.h"
#include <QScopeGuard>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSSP0032);

namespace {

const QString kCRLFSP0032 = QStringLiteral("\r\n");

QString DuasCasasSP0032(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

void DefinirSP0032(const TnXmlNode& pai, const char* nome, const QString& valor)
{
    // ChildNodes with a name gives the child of that name and makes it when it is absent, so
    // writing a field twice changes one element. Repeated elements such as NOTA and SERVICO need
    // AddChild instead.
    pai.ChildNodes(QString::fromLatin1(nome)).SetText(valor);
}

} // namespace

TTarvoDPGerarArqRPSSP0032::TTarvoDPGerarArqRPSSP0032() = default;
TTarvoDPGerarArqRPSSP0032::~TTarvoDPGerarArqRPSSP0032() = default;

// ==== the run

void TTarvoDPGerarArqRPSSP0032::Executar()
{
    TTarvoGerarArqRPS::Executar();
    // Placed before the first early return, so the cursors and the document are released however
    // the run ends: an empty range, an exception or a normal finish.
    const auto liberar = qScopeGuard([this] {
        DestruirCursores();
        FXmlDocument.reset();
    });
    ValidarCarregarParametros();
    // The count and the error flag belong to one run; left over from an earlier one, they would
    // hide an empty lot or block a good one.
    FQtdNotaGerada = 0;
    FOcorreramErros = false;
    AbrirCursorNotas();
    if (!curCFGESCRITORIO || curCFGESCRITORIO->IsEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada."));
        return;
    }
    GerarArquivoLote();
    EnviarLote();
}

void TTarvoDPGerarArqRPSSP0032::GerarArquivoLote()
{
    // The order matters: the document is filled from the cursors, so the office's settings and the
    // complement cursor must be ready before MontarXmlLote.
    CarregarCfgEscritorio();
    AbrirCursorServicoNotaComplem();
    MontarXmlLote();
    // A lot with a refused RPS is not sent (EnviarLote): no file is left
    // for it, nor a word of success.
    if (!FOcorreramErros) GravarLoteEmArquivo();
}

// Serves both as the stem of the lot's file and as the name given to the web service; lot 42 gives
// "Lote_RPS_42".
QString TTarvoDPGerarArqRPSSP0032::PegarNomeLote() const { return QStringLiteral("Lote_RPS_") + QString::number(FParLote); }

void TTarvoDPGerarArqRPSSP0032::GravarLoteEmArquivo()
{
    // The folder and the name are simply joined, so FParPath has to end with a path separator.
    const QString arquivo = FParPath + PegarNomeLote() + QStringLiteral(".xml");
    TnUtilNFSE::SalvarArquivoComoUTF8(FXmlDocument->XML(), arquivo);
    Msg(ntMsgInformacao, QStringLiteral("Arquivo gerado com sucesso em ") + arquivo);
}

QString TTarvoDPGerarArqRPSSP0032::PegarConteudoXmlLote() const
{
    // The document's declaration names its encoding as well: the whole
    // declaration goes, whatever it holds.
    QString xml = FXmlDocument->XML();
    if (xml.startsWith(QStringLiteral("<?xml"), Qt::CaseInsensitive)) {
        // The cut takes in the closing mark itself, hence the two added characters. If the mark is
        // missing, the text is left whole.
        const qsizetype fim = xml.indexOf(QStringLiteral("?>"));
        if (fim >= 0) xml.remove(0, fim + 2);
    }
    return xml;
}

// ==== the document

void TTarvoDPGerarArqRPSSP0032::MontarXmlLote()
{
    // Each step hangs its elements on what the one before made: the root first, then the
    // identification, then the NOTAS node that GerarNota appends to.
    CriarXmlDocument();
    CriarTagRaiz();
    CriarTagsIdentificacao();
    CriarTagNotas();
    PercorrerNotasGerarNota();
}

void TTarvoDPGerarArqRPSSP0032::CriarXmlDocument()
{
    FXmlDocument = std::make_unique<TnXMLDocument>();
    FXmlDocument->SetNome(QStringLiteral("Lote RPS"));
    FXmlDocument->SetActive(true);
    FXmlDocument->SetVersion(QStringLiteral("1.0"));
    FXmlDocument->SetEncoding(QStringLiteral("UTF-8"));
}

void TTarvoDPGerarArqRPSSP0032::CriarTagRaiz() { FXmlDocument->AddChild(QStringLiteral("NFSE")); }

void TTarvoDPGerarArqRPSSP0032::CriarTagsIdentificacao()
{
    const TnXmlNode id = FXmlDocument->DocumentElement().ChildNodes(QStringLiteral("IDENTIFICACAO"));
    // The lot has a single month and year, read from the invoice the cursor stands on before the
    // loop starts. For an invoice of 5 March 2024 they are "03" and "2024".
    const QDate emissao = Nota().DataEmissao.Valor.date();
    DefinirSP0032(id, "MESCOMP", emissao.toString(QStringLiteral("MM")));
    DefinirSP0032(id, "ANOCOMP", emissao.toString(QStringLiteral("yyyy")));
    DefinirSP0032(id, "INSCRICAO", PegarInscricaoMunicipalPrestador());
    DefinirSP0032(id, "VERSAO", QStringLiteral("1.00"));
}

QString TTarvoDPGerarArqRPSSP0032::PegarInscricaoMunicipalPrestador()
{
    // Both the emptiness and the limit of 15 are tested on the cleaned number, so punctuation does
    // not count towards the length. A problem is reported, but the number is still returned and
    // the document goes on being built.
    const QString im = LimparStrToInteger(Nota().InscrMunicEstab.Texto());
    if (im.isEmpty())
        RelatarProblemaGeracaoRPS(QStringLiteral("Prestador dos serviços não possui INSCRIÇÃO MUNICIPAL."), true);
    else if (im.size() > 15)
        RelatarProblemaGeracaoRPS(QStringLiteral("Prestador dos serviços possui INSCRIÇÃO MUNICIPAL inválida. A mesma "
                                                 "deve ter no máximo 15 dígitos."),
                                  true);
    return im;
}

void TTarvoDPGerarArqRPSSP0032::CriarTagNotas()
{
    FNodeLoteRps = FXmlDocument->DocumentElement().ChildNodes(QStringLiteral("NOTAS"));
}

void TTarvoDPGerarArqRPSSP0032::PercorrerNotasGerarNota()
{
    for (curCFGESCRITORIO->First(); !curCFGESCRITORIO->Eof(); curCFGESCRITORIO->Next()) {
        // The item cursor is reopened for each invoice, because GerarNota reads the items of the
        // current one from it. An invoice without items is reported and passed over, and the
        // others still go into the lot.
        AbrirCursorItensNota(Nota().CodigoEscrit.Valor, Nota().Serie.Texto(), Nota().Numero.Valor);
        if (!curSERVICONOTAITEM || curSERVICONOTAITEM->IsEmpty()) {
            RelatarProblemaGeracaoRPS(QStringLiteral("Não foi possível gerar a requisição pois RPS já está cancelado."), false);
            continue;
        }
        if (!PossuiComplemento()) {
            RelatarProblemaGeracaoRPS(QStringLiteral("Requisição não gerada pois RPS não possui complemento cadastrado."), false);
            continue;
        }
        GerarNota();
    }
    // Zero means that each invoice of the range was passed over, for lack of items or of a
    // complement. Raising the flag keeps an empty lot from being saved or sent.
    if (FQtdNotaGerada == 0) {
        Msg(ntMsgAviso, QStringLiteral("Todos os RPS informados já foram cancelados."));
        FOcorreramErros = true;
    }
}

bool TTarvoDPGerarArqRPSSP0032::PossuiComplemento()
{
    // More than a question: it also places the complement that GerarNota reads through
    // Complemento(), so it must be called for each invoice before that.
    return LocalizarComplementoDaNota();
}

void TTarvoDPGerarArqRPSSP0032::GerarNota()
{
    ++FQtdNotaGerada;
    const TnNotaRps& n = Nota();
    FNodeInfRps = FNodeLoteRps.AddChild(QStringLiteral("NOTA"));
    const TnXmlNode& nota = FNodeInfRps;
    // The number is padded to 12 digits and cut into three groups of four: 123456789 becomes
    // "000123456789" and then "0001-2345-6789". SEQUENCIA carries the same number without padding.
    const QString rps = PreencherEsquerda(QString::number(n.Numero.Valor), 12, u'0');
    DefinirSP0032(nota, "RPS", rps.left(4) + u'-' + rps.mid(4, 4) + u'-' + rps.mid(8));
    DefinirSP0032(nota, "LOTE", QString::number(FParLote));
    DefinirSP0032(nota, "SEQUENCIA", QString::number(n.Numero.Valor));
    DefinirSP0032(nota, "DATAEMISSAO", n.DataEmissao.Valor.toString(QStringLiteral("dd/MM/yyyy")));
    DefinirSP0032(nota, "HORAEMISSAO", n.DataEmissao.Valor.toString(QStringLiteral("HH:mm:ss")));
    DefinirSP0032(nota, "LOCAL", QStringLiteral("D"));
    DefinirSP0032(nota, "SITUACAO", QStringLiteral("1"));
    DefinirSP0032(nota, "RETIDO", n.ValorIssRetido.Valor > Decimal(0) ? QStringLiteral("S") : QStringLiteral("N"));
    DefinirSP0032(nota, "ATIVIDADE", Complemento().CodigoCnaeServico.Texto());
    DefinirSP0032(nota, "ALIQUOTAAPLICADA", DuasCasasSP0032(PegarAliquota()));
    DefinirSP0032(nota, "DEDUCAO", DuasCasasSP0032(Decimal()));
    DefinirSP0032(nota, "IMPOSTO", DuasCasasSP0032(CalcularValorImposto()));
    DefinirSP0032(nota, "RETENCAO", DuasCasasSP0032(n.ValorIssRetido.Valor));
    DefinirSP0032(nota, "OBSERVACAO", IntercalarStringsComSeparador({n.Observacao.Variante(), FParObservacao}, QStringLiteral("|")));
    DefinirSP0032(nota, "CPFCNPJ", PegarInscrFederalTomador());
    DefinirSP0032(nota, "RGIE", QStringLiteral("Isento"));
    DefinirSP0032(nota, "NOMERAZAO", LimparAcentuacao(n.TomadorRazao.Texto()));
    DefinirSP0032(nota, "NOMEFANTASIA", LimparAcentuacao(n.TomadorFantasia.Texto()));
    DefinirSP0032(nota, "MUNICIPIO", QString::number(PegarCodigoRaisMunicipioTomador()));
    DefinirSP0032(nota, "BAIRRO", PegarBairroTomador(20));
    DefinirSP0032(nota, "CEP", PegarCEPTomador());
    DefinirSP0032(nota, "PREFIXO", PegarPrefixoLogradouro());
    if (!n.TomadorLogradouro.Nulo) {
        DefinirSP0032(nota, "LOGRADOURO", n.TomadorEndereco.Texto());
        DefinirSP0032(nota, "COMPLEMENTO", n.TomadorComplemento.Texto());
    } else {
        Msg(ntMsgAviso, QStringLiteral("Cliente ") + n.CodigoCliente.Texto() + QStringLiteral(" não possui LOGRADOURO"));
        // The error flag stops the lot from being saved and sent, yet the loop goes on, so that
        // one run lists all the clients without a street.
        FOcorreramErros = true;
    }
    DefinirSP0032(nota, "NUMERO", n.TomadorNumero.Texto());
    DefinirSP0032(nota, "EMAIL", PegarPrimeiroEmailTomador());
    DefinirSP0032(nota, "DENTROPAIS", QStringLiteral("S"));
    DefinirSP0032(nota, "DEDMATERIAIS", QStringLiteral("N"));
    // This moves the item cursor to its first row, so it belongs before the SERVICOS loop; inside
    // it, the loop would start over. The field keeps the date as it was found, even an invalid
    // one, and just the local copy falls back to the issue date.
    FDataVencimento = PegarDataVencimento();
    QDate vencimento = FDataVencimento;
    if (!vencimento.isValid()) {
        // An invoice in instalments without receivable: the issue date, never the zero date.
        vencimento = n.DataEmissao.Valor.date();
        RelatarProblemaGeracaoRPS(SnSP0032PrazoSemVencimento, false);
    }
    DefinirSP0032(nota, "DATAVENCIMENTO", vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    // Writes an amount together with its withheld mark, which is "N" in each case, so that the two
    // elements of a tax cannot drift apart.
    const auto tributo = [&](const char* nome, const char* retido, const Decimal& valor) {
        DefinirSP0032(nota, nome, DuasCasasSP0032(valor));
        DefinirSP0032(nota, retido, QStringLiteral("N"));
    };
    tributo("PIS", "RETPIS", n.ValorPis.Valor);
    tributo("COFINS", "RETCOFINS", n.ValorCofins.Valor);
    tributo("INSS", "RETINSS", n.ValorInss.Valor);
    tributo("IR", "RETIR", Decimal());
    tributo("CSLL", "RETCSLL", n.ValorCsll.Valor);
    tributo("IPI", "RETIPI", Decimal());
    tributo("IOF", "RETIOF", Decimal());
    for (const char* nome : {"CIDE", "OUTROSTRIBUTOS", "OUTRASRETENCOES"}) DefinirSP0032(nota, nome, DuasCasasSP0032(Decimal()));
    const TnXmlNode servicos = nota.ChildNodes(QStringLiteral("SERVICOS"));
    // One SERVICO per item row. The loop goes back to the first row itself and so does not depend
    // on where earlier reads left the cursor.
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
        const TnXmlNode servico = servicos.AddChild(QStringLiteral("SERVICO"));
        DefinirSP0032(servico, "DESCRICAO", MontarDescricaoServico());
        DefinirSP0032(servico, "VALORUNIT", DuasCasasSP0032(Item().ValorUnitario.Valor));
        // The quantity goes out as a whole number, so 2.4 becomes "2", while the unit value keeps
        // its two decimals.
        DefinirSP0032(servico, "QUANTIDADE", Item().Quantidade.Valor.round(0).toString(0));
    }
}

Decimal TTarvoDPGerarArqRPSSP0032::CalcularValorImposto()
{
    const TnNotaRps& n = Nota();
    // Adds the withheld ISS to the four other taxes: 20.00 + 11.00 + 0.65 + 3.00 + 1.00 gives
    // 35.65. Income tax takes no part in the sum, and its element IR is written as zero.
    return n.ValorIssRetido.Valor + n.ValorInss.Valor + n.ValorPis.Valor + n.ValorCofins.Valor + n.ValorCsll.Valor;
}

QString TTarvoDPGerarArqRPSSP0032::PrefixoDoTipoLogradouro(const QString& ATipo)
{
    static const QHash<QString, QString> prefixos{
        {QStringLiteral("ALAMEDA"), QStringLiteral("ALA")},    {QStringLiteral("AVENIDA"), QStringLiteral("AVN")},
        {QStringLiteral("BAIRRO"), QStringLiteral("BAI")},     {QStringLiteral("BECO"), QStringLiteral("BECO")},
        {QStringLiteral("CHACARA"), QStringLiteral("CHAC")},   {QStringLiteral("CONVERSAO"), QStringLiteral("CONV")},
        {QStringLiteral("ESTRADA"), QStringLiteral("EST")},    {QStringLiteral("FAZENDA"), QStringLiteral("FAZ")},
        {QStringLiteral("LADEIRA"), QStringLiteral("LAD")},    {QStringLiteral("LARGO"), QStringLiteral("LARGO")},
        {QStringLiteral("MARGINAL"), QStringLiteral("MARG")},  {QStringLiteral("PASSAGEM"), QStringLiteral("PASSA")},
        {QStringLiteral("PASSEIO"), QStringLiteral("PASSE")},  {QStringLiteral("PRACA"), QStringLiteral("PRC")},
        {QStringLiteral("PRAIA"), QStringLiteral("PRAIA")},    {QStringLiteral("RODOVIA"), QStringLiteral("ROD")},
        {QStringLiteral("ROTATORIA"), QStringLiteral("ROTAT")}, {QStringLiteral("SÍTIO"), QStringLiteral("SIT")},
        {QStringLiteral("TRAVESSA"), QStringLiteral("TVA")},   {QStringLiteral("VIA"), QStringLiteral("VIA")},
    };
    // The lookup needs the exact key, with the same case and accents: "AVENIDA" gives "AVN", while
    // "Avenida" or an empty type falls back to "RUA".
    return prefixos.value(ATipo, QStringLiteral("RUA"));
}

QString TTarvoDPGerarArqRPSSP0032::PegarPrefixoLogradouro()
{
    return PrefixoDoTipoLogradouro(PegarTipoLogradouro(Nota().TomadorLogradouro.Texto()));
}

QString TTarvoDPGerarArqRPSSP0032::PegarPrimeiroEmailTomador()
{
    return PrimeiroEmail(Nota().TomadorEmail.Texto());
}

QDate TTarvoDPGerarArqRPSSP0032::PegarDataVencimento()
{
    // The payment term is read from the invoice's first item and stands for the whole invoice. A
    // term of 2 looks up the due date by office, number and the series of the parameters, and may
    // bring back an invalid date, which GerarNota handles. Any other term is due on the day of
    // issue.
    if (curSERVICONOTAITEM) curSERVICONOTAITEM->First();
    if (Item().VistaPrazo.Valor == 2) return PegarDataVencimentoNF(FParCodigoEscrit, Nota().Numero.Valor, FParSerieNF);
    return Nota().DataEmissao.Valor.date();
}

QString TTarvoDPGerarArqRPSSP0032::MontarDescricaoServico()
{
    // A standard description that is not blank replaces the item's line, the retentions and the
    // due date, so all services of that invoice then carry the same text. The observations are
    // added in both cases.
    const QString padrao = Nota().DescrPadraoServicos.Texto();
    // The lines of the item, the invoice's retentions and, for an invoice in
    // instalments with a receivable, its due date.
    const QString texto = !padrao.trimmed().isEmpty() ? padrao : LinhaServicoDiscriminacao(Item()) + RetencoesEVencimento();
    return IntercalarStringsComSeparador({texto, Nota().Observacao.Variante(), FParObservacao}, kCRLFSP0032);
}

// ==== the sending

void TTarvoDPGerarArqRPSSP0032::EnviarLote()
{
    // Covers the refused invoices and the empty lot alike; leaving here also keeps the office's
    // lot number as it was.
    if (FOcorreramErros) {
        Msg(ntMsgAviso, QStringLiteral("Nenhuma nota gerada."));
        return;
    }
    try {
        const std::unique_ptr<TWsdlServico> servico = CriarWsdlServicoEnviar();
        const QString resposta = servico->ChamarAndLog(PegarConteudoXmlLote());
        TRetornoWS retorno;
        MontarRetorno(retorno, resposta);
        Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + servico->PegarNomeArqLogResponse());
        // Set from the answer, so a refusal ends without an exception but still counts as an
        // error. The protocol is stored before the query for the lot is made.
        FOcorreramErros = !retorno.Sucesso;
        if (retorno.Sucesso) {
            GravarLoteRPSProtocolo(retorno.Protocolo, retorno.NumeroLote);
            ChamarConsultaLote(QString());
        }
    } catch (...) {
        // The flag is raised before the exception goes on, so whoever catches it finds the run
        // marked as failed.
        FOcorreramErros = true;
        throw;
    }
    // Tested again here because a refusal raises the flag; the lot number is then not recorded.
    if (!FOcorreramErros) GravarNumeroLote();
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSSP0032::CriarWsdlServicoEnviar()
{
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    auto s = std::make_unique<TWsdlServicoSP0032Enviar>(TnUtilNFSE::ExtrairURLDaCfgNfse(cfg, QStringLiteral("URLEnvio"), false),
                                                        PegarNomeLote(), FParPath,
                                                        cfg.ExtrairURLDaCfgNfse(QStringLiteral("Login"), false),
                                                        cfg.SenhaWebService());
    // MontarRetorno names this file in its messages, so the service has to be created before the
    // answer is interpreted.
    FArquivoResposta = s->PegarNomeArqLogResponse();
    return s;
}

QString TTarvoDPGerarArqRPSSP0032::JuntarValoresFilhos(const TnXmlNode& ANo)
{
    // A node without child elements gives its own text. Otherwise the children's texts are joined,
    // so a code "12" and a text "CEP" come out as "12 - CEP".
    if (ANo.ChildCount() == 0) return ANo.Text();
    QStringList textos;
    for (const TnXmlNode& f : ANo.ChildNodes()) textos << f.Text();
    return textos.join(QStringLiteral(" - "));
}

void TTarvoDPGerarArqRPSSP0032::MontarRetorno(TRetornoWS& ARetorno, const QString& AResposta)
{
    ARetorno.NumeroLote = FParLote;
    const QString lote = QString::number(FParLote);
    // An answer with no markup at all is taken whole, trimmed, as the protocol. With markup there
    // are three outcomes: no NFSE node, a list of inconsistencies, or acceptance. The first two
    // return without setting Sucesso.
    if (!AResposta.contains(u'<')) {
        ARetorno.Sucesso = true;
        ARetorno.Protocolo = AResposta.trimmed();
        Msg(ntMsgConfirmacao, QStringLiteral("O lote RPS nº ") + lote + QStringLiteral(" foi recebido pelo site da prefeitura. ") +
                                  QStringLiteral("O protocolo de recebimento é ") + ARetorno.Protocolo + QStringLiteral("."));
        return;
    }
    TnXMLDocument doc;
    doc.LoadFromXML(AResposta, FArquivoResposta);
    ARetorno.Mensagens.clear();
    const TnXmlNode nfse = TnUtilNFSE::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("NFSE"));
    if (nfse.IsNull()) {
        Msg(ntMsgErro, SnSP0032RespostaSemNfse.arg(lote, FArquivoResposta));
        return;
    }
    const TnXmlNode inconsistencia = nfse.FindNode(QStringLiteral("INCONSISTENCIA"));
    if (!inconsistencia.IsNull() && inconsistencia.HasChildNodes()) {
        TnMensagem& pai = MsgTree().Add(ntMsgErro, SnSP0032ProblemasLote);
        // HasChildNodes can be true while ChildCount is zero, when the node holds plain text; that
        // text is then the one problem shown. Otherwise each child with content becomes a line of
        // its own under the same heading.
        if (inconsistencia.ChildCount() == 0) TnMsgTree::AddFilho(pai, ntMsgErro, inconsistencia.Text());
        for (const TnXmlNode& f : inconsistencia.ChildNodes())
            if (f.HasChildNodes()) TnMsgTree::AddFilho(pai, ntMsgErro, JuntarValoresFilhos(f));
        return;
    }
    // Accepted with markup: the whole answer need not fit the protocol's
    // column, so the lot number stands for the protocol.
    ARetorno.Sucesso = true;
    ARetorno.Protocolo = lote;
    Msg(ntMsgAviso, SnSP0032AceitoSemProtocolo.arg(lote, FArquivoResposta));
}

void TTarvoDPGerarArqRPSSP0032::GravarNumeroLote()
{
    // GravaLoteBanco takes no argument, so the number is first put, as text, into the field shared
    // with the base class.
    FNumeroLote = QString::number(FParLote);
    GravaLoteBanco();
}
