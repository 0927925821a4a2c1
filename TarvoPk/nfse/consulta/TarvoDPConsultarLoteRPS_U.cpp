/*
 * Queries a municipality about a sent RPS lot and records the NFS-e it issued in
 * SERVICONOTACOMPLEM. Executar reads the parameters and calls Consultar, which picks a routine
 * from the system's row. Several routines share the office and lot fields filled by
 * PegarDadosConsulta, and nXMLDocument1, which SalvarXmlWS reloads on each call, so an answer must
 * be read before the next message is saved. ConsultarLoteRPSBetha and ConsultarLoteRPSIPM end in
 * updates of their own; the other routines store through AtualizarDadosServicoNotaComplem, which
 * writes a lot in one transaction.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "campos/ESTAB.h"
#include "campos/LOTERPSAPITERCEIROS.h"
#include "campos/LOTERPSPROTOCOLO.h"
#include "campos/MUNICIPIO.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoWSDLBethaVersao2_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSBetha2_U.h"
#include "nfse/rps/TarvoDocumentoLoteDSF_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/TarvoWSDLDsfUberlandiaMG_U.h"
#include "net/nEnviarSoap.h"
#include "nfse/TarvoWSDLNotaControl_U.h"
#include "nfse/TarvoWSDLGinfesBase_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormResource.h"
#include "xml/nAssinador.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <map>

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPS);

namespace {

// CaminhoRecurso loads the fallback form by this text and GerarPrincAction compares the class name
// with it, so it must stay equal to the name of the base class.
const QString kClasseBase = QStringLiteral("TTarvoDPConsultarLoteRPS");

// The framework's day zero: a date at or before it was never set.
bool dataLida(const QDateTime& d) { return d.isValid() && d.date() > QDate(1899, 12, 30); }

// A text column of the complement: refused, naming it, when it does not fit.
QString cabe(const QString& valor, const char* coluna, int tamanho, const TNFSeGerada& n)
{
    // The limit itself still fits: an NFSENUMERO of 15 characters passes and one of 16 throws. The
    // throw happens inside the transaction of AtualizarDadosServicoNotaComplem, so a value that is
    // too long stops the whole lot instead of being cut.
    if (valor.size() > tamanho)
        throw EnException(SnNFSeValorLongo.arg(n.NumeroNfse, n.NumeroRps, n.SerieRps, valor, QLatin1String(coluna))
                              .arg(tamanho));
    return valor;
}

} // namespace

TTarvoDPConsultarLoteRPS::TTarvoDPConsultarLoteRPS() = default;
TTarvoDPConsultarLoteRPS::~TTarvoDPConsultarLoteRPS() = default;

// Uses the class's own form resource when its file exists and falls back to the base class's, so a
// descendant without a form of its own can still be loaded.
QString TTarvoDPConsultarLoteRPS::CaminhoRecurso() const
{
    const QString proprio = TnDMPowerParam::CaminhoRecurso();
    if (QFile::exists(proprio)) return proprio;
    return nCaminhoFormResource(kClasseBase);
}

// Descendants inherit this method, but the name test lets just the base class add its action;
// without it a descendant would add one too.
void TTarvoDPConsultarLoteRPS::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler,
                                                const QSet<int>& modulos)
{
    if (ClassName().compare(kClasseBase, Qt::CaseInsensitive) == 0) TnDMPowerParam::GerarPrincAction(lista, handler, modulos);
}

void TTarvoDPConsultarLoteRPS::DataModuleCreate() { TnDMPowerParam::DataModuleCreate(); }

// Runs one query. The parameters come first, since Consultar and its routines read the FPar
// fields. FCert is dropped on success and on failure alike, so a certificate choice that was
// refused does not carry over to the next run.
void TTarvoDPConsultarLoteRPS::Executar()
{
    TnDMPowerParam::Executar();
    CarregarParametros();
    try {
        Consultar();
    } catch (...) {
        FCert.clear();
        throw;
    }
    FCert.clear();
}

void TTarvoDPConsultarLoteRPS::CarregarParametros()
{
    FParCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FParNumeroLoteRPS = Param(QStringLiteral("pNumeroLoteRPS")).GetAsInteger();
    FParPastaDestino = Param(QStringLiteral("pPastaDestino")).GetAsString();
    // This parameter is looked up instead of read through Param because a caller may leave it out;
    // the name is then empty.
    const TnParamItem* origem = npqPowerParam.FindParam(QStringLiteral("pNomeArquivoOrigem"));
    FParNomeArquivoOrigem = origem ? origem->GetAsString() : QString();
    // The extension test ignores case, so RETORNO.TXT passes, while an empty name has no suffix
    // and is refused. The return skips the separator added below.
    if (TnSistemasNfse::Sistema(TnUtilNFSE::PegarSistemaNFSeEscritorio(FParCodigoEscrit)).ConsultaPorArquivoRetorno) {
        // The municipality answers with a return file: a text file, the folder as given.
        if (QFileInfo(FParNomeArquivoOrigem).suffix().toLower() != QLatin1String("txt"))
            throw EnException(SnExtensaoArquivoInvalida);
        return;
    }
    // File names are built later by plain concatenation, so the folder must end in a separator:
    // "lotes" would otherwise give "lotesBETHA_" and so on, beside the folder and not inside it. A
    // forward slash is accepted also where the platform's separator is another.
    if (!FParPastaDestino.endsWith(u'/') && !FParPastaDestino.endsWith(QDir::separator()))
        FParPastaDestino += QDir::separator();
}

// FSistemaNF is set here and read again by ExecutarNotaControl and GetServiceGinfesInstancia, so
// those have to run after this assignment.
void TTarvoDPConsultarLoteRPS::Consultar()
{
    FSistemaNF = TnUtilNFSE::PegarSistemaNFSeEscritorio(FParCodigoEscrit);
    // The routine the system's row names (none: nothing is queried).
    using Rotina = void (TTarvoDPConsultarLoteRPS::*)();
    // Member pointers let one static table serve the objects of the class. NotaControl and
    // GissOnline lead to the same function, which tells them apart itself. A new routine needs its
    // entry here, or find returns end and nothing runs.
    static const std::map<TnRotinaConsultaLote, Rotina> rotinas{
        {TnRotinaConsultaLote::Betha, &TTarvoDPConsultarLoteRPS::ConsultarLoteRPSBetha},
        {TnRotinaConsultaLote::BethaVersao2, &TTarvoDPConsultarLoteRPS::ConsultarLoteRPSBethaVersao2},
        {TnRotinaConsultaLote::NotaControl, &TTarvoDPConsultarLoteRPS::ExecutarNotaControl},
        {TnRotinaConsultaLote::GissOnline, &TTarvoDPConsultarLoteRPS::ExecutarNotaControl},
        {TnRotinaConsultaLote::Ipm, &TTarvoDPConsultarLoteRPS::ConsultarLoteRPSIPM},
        {TnRotinaConsultaLote::Dsf, &TTarvoDPConsultarLoteRPS::ConsultarLoteRPSDSF},
        {TnRotinaConsultaLote::Abrasf, &TTarvoDPConsultarLoteRPS::ConsultarLoteRPSAbrasf},
    };
    const auto r = rotinas.find(TnSistemasNfse::Sistema(FSistemaNF).RotinaConsultaLote);
    if (r != rotinas.end()) (this->*(r->second))();
}

// ---- system 13: the PR0094 query class runs validation, situation and lot

void TTarvoDPConsultarLoteRPS::ConsultarLoteRPSAbrasf()
{
    // The CNPJ, registration and protocol copied below come from this call, which throws when the
    // office or the lot has no row.
    PegarDadosConsulta();
    // The namespace may end in slashes; they are cut because the three SOAP actions below add
    // their own. "ns/" thus gives "ns/ConsultarLoteRps" and not "ns//ConsultarLoteRps".
    QString acoes = TWebServicePR0094::NamespaceServico();
    while (acoes.endsWith(u'/')) acoes.chop(1);
    const QChar sep = QDir::separator();
    TConsultadorLoteRPSEspecCuritibaPR c;
    c.CnpjPrestador = FCnpjEscrit;
    c.InscrMunicPrestador = FInscrMunicEscrit;
    c.Protocolo = FProtocolo;
    c.XmlDoc = &nXMLDocument1;
    c.Lote = FParNumeroLoteRPS;
    c.PathLog = FParPastaDestino + sep + QStringLiteral("Log") + sep;
    c.Path = FParPastaDestino;
    c.CodigoEscrit = FParCodigoEscrit;
    c.Url = TnUtilNFSE::VarNfse(QStringLiteral("Url"), FParCodigoEscrit, false);
    c.SoapAction = acoes + QStringLiteral("/ConsultarLoteRps");
    c.SoapActionSituacao = acoes + QStringLiteral("/ConsultarSituacaoLoteRps");
    c.SoapActionValidarXml = acoes + QStringLiteral("/ValidarXml");
    c.CertSelecionado = FCertSelecionado;
    const TRetornoWS r = c.Consultar();
    // The notes are stored before the confirmation is shown, so a write that throws does not leave
    // a success message in the tree.
    if (r.Sucesso) {
        AtualizarDadosServicoNotaComplem(r.NFSeGeradas);
        MostrarMensagemNaTree(r.Mensagem, ntMsgConfirmacao, MontarArrayDescrNFSeGeradas(r.NFSeGeradas));
    } else {
        MostrarMensagemNaTree(r.Mensagem, ntMsgErro, r.Mensagens);
    }
    MostrarMensagemNaTree(SnParaMaisInformacoes + r.ArquivoRetorno, ntMsgInformacao);
}

// ---- system 82: one lot query through the ABRASF 2.02 service

void TTarvoDPConsultarLoteRPS::ConsultarLoteRPSBethaVersao2()
{
    PegarDadosConsulta();
    TWsdlServicoBethaVersao2Consultar servico(TnUtilNFSE::VarNfse(QStringLiteral("URLConsulta"), FParCodigoEscrit, false),
                                              QStringLiteral("Consultar_Lote_") + QString::number(FParNumeroLoteRPS),
                                              FParPastaDestino);
    // A certificate already chosen is kept. A new one goes into FCertSelecionado, so later calls
    // on this object reuse it.
    if (FCertSelecionado.trimmed().isEmpty()) FCertSelecionado = TnUtilNFSE::PegarCertificado();
    servico.Certificado = FCertSelecionado;
    // The namespace, CNPJ and protocol are pasted into XML text; an unescaped ampersand in one of
    // them would make the request malformed.
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    const QString ns = NamespaceDocumentosBetha2();
    const QString requisicao = QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"") + esc(ns) + QStringLiteral("\"><Prestador><CpfCnpj><Cnpj>")
                               + esc(FCnpjEscrit) + QStringLiteral("</Cnpj></CpfCnpj></Prestador><Protocolo>") + esc(FProtocolo)
                               + QStringLiteral("</Protocolo></ConsultarLoteRpsEnvio>");
    const QString resposta = servico.ChamarAndLog(requisicao);
    TRetornoWS r = MontarRetornoWSBethaVersao2(resposta, QString());
    // A refusal names the answer as logged.
    if (!r.Sucesso) r.ArquivoRetorno = servico.PegarNomeArqLogResponse();
    TratarRetornoWSAtualizarRPS(r);
}

// Sets up the reader with the office, lot and folder and lends it nXMLDocument1, so nodes taken
// from that document earlier must not be relied on afterwards.
TRetornoWS TTarvoDPConsultarLoteRPS::MontarRetornoWSBethaVersao2(const QString& AXml, const QString& ANodeInicio)
{
    TConsultadorLoteRPSBetha2 leitor;
    leitor.XmlDoc = &nXMLDocument1;
    leitor.CodigoEscrit = FParCodigoEscrit;
    leitor.Lote = FParNumeroLoteRPS;
    // The list file of the issued NFS-e goes with the query's other files.
    leitor.Path = FParPastaDestino;
    // Must follow the name that ConsultarLoteRPSBethaVersao2 gives its service, "Consultar_Lote_"
    // and the lot number: lot 12 is Consultar_Lote_12_response.xml here. A new prefix in one place
    // needs the same change in the other.
    leitor.NomeResposta = FParPastaDestino + QStringLiteral("Consultar_Lote_") + QString::number(FParNumeroLoteRPS)
                          + QStringLiteral("_response.xml");
    return leitor.MontarRetornoWSConsultaLote(AXml, ANodeInicio);
}

// ---- system 7: one lot query through the DSF lot service

namespace {
// An answer without an element where the layout puts one.
struct TDsfFaltaPosicao {
    // Zero-based position of the child that was looked for; together with pai it fills the message
    // shown to the user.
    int indice;
    QString pai;
};
// Children are taken by position and not by name, so the order of the provider's layout matters.
// Throwing instead of handing back a null node lets ConsultarLoteRPSDSF stop before it writes
// anything.
TnXmlNode dsfPosicao(const TnXmlNode& no, int indice)
{
    const TnXmlNode f = no.ChildNodes(indice);
    if (f.IsNull()) throw TDsfFaltaPosicao{indice, no.NodeName()};
    return f;
}
QString dsfTexto(const TnXmlNode& no, int indice) { return dsfPosicao(no, indice).Text(); }
} // namespace

void TTarvoDPConsultarLoteRPS::ConsultarLoteRPSDSF()
{
    PegarDadosConsulta();
    const QString endereco = TnUtilNFSE::VarNfse(QStringLiteral("URLAmbiente"), FParCodigoEscrit, false);
    const QString base = TTarvoDocumentoLoteDSF::BaseNamespaces();
    const QString nsLote = TTarvoDocumentoLoteDSF::NamespaceLote();
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    // The lot is identified by the protocol received for it, sent as NumeroLote, and not by the
    // office's own lot number. CodCidade is the municipality's CODIGOFEDERAL.
    const QString requisicao =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns1:ReqConsultaLote xmlns:ns1=\"") + esc(nsLote)
        + QStringLiteral("\" xmlns:tipos=\"") + esc(TTarvoDocumentoLoteDSF::NamespaceTipos())
        + QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"") + esc(nsLote)
        + QStringLiteral("  ") + esc(base + QStringLiteral("/WsNFe2/xsd/ReqConsultaLote.xsd"))
        + QStringLiteral("\"><Cabecalho><CodCidade>") + QString::number(FCodigoFederal)
        + QStringLiteral("</CodCidade><CPFCNPJRemetente>") + esc(FCnpjEscrit)
        + QStringLiteral("</CPFCNPJRemetente><Versao>1</Versao><NumeroLote>") + esc(FProtocolo)
        + QStringLiteral("</NumeroLote></Cabecalho></ns1:ReqConsultaLote>");
    // Checked before saving and sending, so an office without the address leaves no request file
    // behind.
    if (endereco.isEmpty()) {
        MostrarMensagemNaTree(SnDSFSemURLAmbiente, ntMsgErro);
        return;
    }
    // The stamp goes down to the millisecond, so repeated queries of one lot get separate files.
    // The answer takes a fresh stamp after the call.
    const QString carimbo = QStringLiteral("-") + Now().toString(QStringLiteral("yyMMddHHmmsszzz")) + QStringLiteral(".xml");
    TnUtilNFSE::SalvarArquivoComoUTF8(requisicao, FParPastaDestino + QStringLiteral("DSF_REMESSA_CONSULTA_")
                                                      + QString::number(FParNumeroLoteRPS) + carimbo);
    const QString resposta = GetLoteRps(true, endereco)->consultarLote(requisicao);
    const QString arquivo = FParPastaDestino + QStringLiteral("DSF_RETORNO_CONSULTA_")
                            + Param(QStringLiteral("pNumeroLoteRPS")).GetAsString() + u'-'
                            + Now().toString(QStringLiteral("yyMMddHHmmsszzz")) + QStringLiteral(".xml");
    // Saved before it is parsed, so the raw answer is on disk even when the load below fails.
    TnUtilNFSE::SalvarArquivoComoUTF8(resposta, arquivo);

    nXMLDocument1.LoadFromXML(resposta, arquivo);
    const TnXmlNode raiz = nXMLDocument1.DocumentElement();
    // Everything is read before anything is written or reported.
    TNFSeGeradaArray geradas;
    QStringList erros;
    QStringList alertas;
    bool sucesso = false;
    try {
        // Children of the root by position: 0 is the header, whose second child tells success, 1
        // the alerts, 2 the errors and 3 the issued notes. A text other than exactly "true" takes
        // the error branch.
        sucesso = dsfTexto(dsfPosicao(raiz, 0), 1) == QLatin1String("true");
        if (sucesso) {
            for (const TnXmlNode& e : dsfPosicao(raiz, 3).ChildNodes()) {
                TNFSeGerada n;
                n.CodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString();
                n.NumeroRps = dsfTexto(e, 4);
                // The series comes from the lot's row and not from the answer, because it is part
                // of the key by which the complement is found.
                n.SerieRps = FSerieRPSOriginal;
                n.Status = QStringLiteral("1");
                n.CodigoVerificacao = dsfTexto(e, 2);
                // TransformarDate gives the dotted form that LerDataNFSe reads when the note is
                // stored.
                n.DataEmissao = TransformarDate(dsfTexto(e, 5));
                n.NumeroNfse = dsfTexto(e, 1);
                geradas << n;
            }
        } else {
            for (const TnXmlNode& e : dsfPosicao(raiz, 2).ChildNodes()) {
                QString linha;
                // An error tied to one RPS carries a ChaveRPS, read as the error's third child,
                // with the RPS number third inside it. For RPS 45 of series A the line begins "RPS
                // 45, Série A: "; an error without the key begins with its code.
                if (!e.FindNode(QStringLiteral("ChaveRPS")).IsNull())
                    linha = QStringLiteral("RPS ") + dsfTexto(dsfPosicao(e, 2), 2) + QStringLiteral(", Série ")
                            + FSerieRPSOriginal + QStringLiteral(": ");
                erros << linha + dsfTexto(e, 0) + QStringLiteral(" - ") + dsfTexto(e, 1);
            }
        }
        for (const TnXmlNode& a : dsfPosicao(raiz, 1).ChildNodes())
            alertas << dsfTexto(a, 0) + QStringLiteral(" - ") + dsfTexto(a, 1);
    } catch (const TDsfFaltaPosicao& f) {
        // A missing element ends the query with this message and drops the notes gathered so far,
        // so a partly read answer does not reach the database.
        MostrarMensagemNaTree(SnDSFRespostaIncompleta.arg(arquivo).arg(f.indice).arg(f.pai), ntMsgErro);
        return;
    }
    if (sucesso) {
        AtualizarDadosServicoNotaComplem(geradas);
        MostrarMensagemNaTree(SnConsultaConfirmouNFSe.arg(geradas.size()), ntMsgConfirmacao);
    }
    for (const QString& e : erros) MostrarMensagemNaTree(e, ntMsgErro);
    for (const QString& a : alertas) MostrarMensagemNaTree(a, ntMsgAviso);
}

// ---- systems 4 and 5: the answer files of the municipality's desktop client

namespace {
// The text between the first `inicio` and the next `fim`; empty without them.
QString ipmEntre(const QString& texto, const QString& inicio, const QString& fim)
{
    // In "x[7]" the text between "[" and "]" is "7". The end is searched from behind the start, so
    // an earlier occurrence of it is not taken.
    const int i = texto.indexOf(inicio);
    if (i < 0) return QString();
    const int a = i + inicio.size();
    const int f = texto.indexOf(fim, a);
    return f < 0 ? QString() : texto.mid(a, f - a);
}
} // namespace

// The folder is a setting, with a default below the program's directory. PastaEntradaIPM derives
// from this one, so changing the setting moves both.
QString TTarvoDPConsultarLoteRPS::PastaRetornoIPM()
{
    return ConfiguracaoServicoNfse(SnChaveIPMPastaRetorno, QDir(QCoreApplication::applicationDirPath())
                                                               .filePath(QStringLiteral("NFSe/IPM/eletron/retorno")));
}

// Returns the answer as text fit for parsing: decoded by its declared encoding, cut at the
// codigo_html element and closed by hand. The closing tag fits only while the root is retorno and
// codigo_html sits directly below it.
QString TTarvoDPConsultarLoteRPS::ExtrairXmlRelevanteDeRetornoIPM(const QString& AArquivo)
{
    QFile f(AArquivo);
    if (!f.open(QIODevice::ReadOnly)) throw EnException(QStringLiteral("O arquivo \"%1\" não pôde ser aberto.").arg(AArquivo));
    const QByteArray bytes = f.readAll();
    // The declaration is plain ASCII, so the first 200 bytes can be read as Latin-1 before the
    // real encoding is known. The pattern is anchored at the first character; when something
    // precedes the declaration, the file is read as UTF-8.
    static const QRegularExpression latin1(QStringLiteral("^<\\?xml[^>]*encoding=[\"']ISO-8859-1[\"']"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString texto = latin1.match(QString::fromLatin1(bytes.left(200))).hasMatch() ? QString::fromLatin1(bytes)
                                                                                          : QString::fromUtf8(bytes);
    const int marca = texto.indexOf(QStringLiteral("<codigo_html>"));
    // Without the HTML part the answer is taken whole.
    if (marca < 0) return texto;
    return texto.left(marca) + QStringLiteral("</retorno>");
}

// Walks the RPS numbers of the lot and reads one answer file for each. An RPS that is pending,
// unreadable or refused gets its message and the loop goes on, so the others are still recorded.
// No transaction spans the lot: what was stored before a failure stays, and running the query
// again repeats the same updates.
void TTarvoDPConsultarLoteRPS::ConsultarLoteRPSIPM()
{
    const int lote = Param(QStringLiteral("pNumeroLoteRPS")).GetAsInteger();
    const QVariant faixa = PegarValorCampo(campos::LOTERPSPROTOCOLO::Tabela,
                                           campos::LOTERPSPROTOCOLO::NUMERONSINICIO + u';' + campos::LOTERPSPROTOCOLO::NUMERONSFIM
                                               + u';' + campos::LOTERPSPROTOCOLO::SERIERPSORIGINAL,
                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMEROLOTERPS = ?"),
                                                      {Param(QStringLiteral("pCodigoEscrit")).GetAsInteger(), lote}));
    // The three columns asked for come back as a list in that order; null means there is no row,
    // and so no range to walk.
    if (faixa.isNull()) return;
    const QVariantList l = faixa.toList();
    const int inicio = l.value(0).toInt();
    const int fim = l.value(1).toInt();
    const QString serie = l.value(2).toString();
    const QString pasta = PastaRetornoIPM();
    // Both ends are included, so 5 to 7 gives three files. In lot 12 with series A, number 7 is
    // looked for as s_12-A-7.xml.
    for (int n = inicio; n <= fim; ++n) {
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("s_%1-%2-%3.xml").arg(lote).arg(serie).arg(n));
        const QFileInfo info(arquivo);
        // An empty file counts as not processed yet, like a missing one, so it brings a warning
        // and not a reading error.
        if (!info.exists() || info.size() == 0) {
            MostrarMensagemNaTree(QStringLiteral("RPS \"%1 %2\" ainda não foram processados pelo sistema da prefeitura:")
                                      .arg(serie)
                                      .arg(n),
                                  ntMsgAviso);
            continue;
        }
        TRetornoIPM r;
        try {
            // Catching the exception inside the loop keeps one bad file from ending the query for
            // the remaining numbers.
            r = LerRetornoIPM(nXMLDocument1, arquivo);
        } catch (const EnException& e) {
            MostrarMensagemNaTree(SnIPMRetornoIlegivel.arg(arquivo, e.Message()), ntMsgErro);
            continue;
        }
        // The number alone decides: without it the RPS is reported as not generated, with the
        // answer's own text as the secondary line.
        if (r.NumeroNfse.isEmpty()) {
            MostrarMensagemNaTree(QStringLiteral("RPS \"%1 %2\" apresentou problemas ao ser processado pelo sistema da "
                                                 "prefeitura. NFSe não gerada")
                                      .arg(serie.trimmed())
                                      .arg(n),
                                  ntMsgErro, {r.Mensagem});
            continue;
        }
        AtualizarNFSeIPM(r.NumeroNfse, r.CodigoVerificacao, r.DataNfse, serie, n);
    }
}

// Finds the three values by searching the serialised root for their tags, so their depth does not
// matter and the first occurrence wins. A tag that is missing or written with attributes gives an
// empty text.
TTarvoDPConsultarLoteRPS::TRetornoIPM TTarvoDPConsultarLoteRPS::LerRetornoIPM(TnXMLDocument& ADoc, const QString& AArquivo)
{
    ADoc.LoadFromXML(ExtrairXmlRelevanteDeRetornoIPM(AArquivo), AArquivo);
    const TnXmlNode raiz = ADoc.DocumentElement();
    const QString xml = raiz.XML();
    TRetornoIPM r;
    r.NumeroNfse = ipmEntre(xml, QStringLiteral("<numero_nfse>"), QStringLiteral("</numero_nfse>")).trimmed();
    r.CodigoVerificacao =
        ipmEntre(xml, QStringLiteral("<cod_verificador_autenticidade>"), QStringLiteral("</cod_verificador_autenticidade>")).trimmed();
    r.DataNfse = ipmEntre(xml, QStringLiteral("<data_nfse>"), QStringLiteral("</data_nfse>")).trimmed();
    // Taken by position, from the first child of the root's first child; the caller shows it when
    // no number was found.
    r.Mensagem = raiz.ChildNodes(0).ChildNodes(0).Text();
    return r;
}

// The folder beside the answer folder: "eletron/retorno/../entrada" becomes "eletron/entrada" once
// cleanPath has resolved the two dots.
QString TTarvoDPConsultarLoteRPS::PastaEntradaIPM()
{
    return QDir::cleanPath(PastaRetornoIPM() + QStringLiteral("/../entrada"));
}

// Compares the configured program name, case included, with one process after another and stops at
// the first match. A process whose files cannot be opened, for instance because it has just ended,
// is passed over.
bool TTarvoDPConsultarLoteRPS::ProgramaIPMRodando()
{
    const QString imagem = QSettings().value(QStringLiteral("nfse/ipm/programa"), QStringLiteral("ipmNFSeApp.exe")).toString();
    // Linux: the processes of /proc, by their short name or their first argument.
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numero = false;
        // Process folders have numeric names; /proc also holds folders that are not processes, and
        // those are skipped.
        pid.toInt(&numero);
        if (!numero) continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        // Linux keeps at most 15 characters in comm, so the wanted name is cut to the same length
        // before comparing. The default name has 14 and stays whole.
        if (comm.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(comm.readAll()).trimmed() == imagem.left(15)) return true;
        QFile cmd(proc.filePath(pid + QStringLiteral("/cmdline")));
        if (cmd.open(QIODevice::ReadOnly)) {
            // The arguments in cmdline are separated by NUL, so the first one ends there; its file
            // name is compared without the folder. Kernel threads have an empty cmdline, which the
            // test on arg0 passes over.
            const QByteArray linha = cmd.readAll();
            const QString arg0 = QString::fromLocal8Bit(linha.left(linha.indexOf('\0')));
            if (!arg0.isEmpty() && QFileInfo(arg0).fileName() == imagem) return true;
        }
    }
    return false;
}

// Writes one issued NFS-e into its complement. Unlike AtualizarDadosServicoNotaComplem it does not
// create a missing complement: an update that touches no row is reported as an error.
void TTarvoDPConsultarLoteRPS::AtualizarNFSeIPM(const QString& ANumero, const QString& AVerificacao, const QString& AData,
                                               const QString& ASerie, int ANumeroNS)
{
    const QString chave = ASerie.trimmed();
    const QDateTime emissao = LerDataNFSe(AData);
    QString sql = QStringLiteral("UPDATE SERVICONOTACOMPLEM SET NFSESTATUS = ?, NFSECODIGOVERIF = ?, ");
    QVariantList valores{QStringLiteral("1"), AVerificacao};
    // The date adds its column and its value together or not at all, which keeps the values
    // aligned with the question marks. An unreadable date leaves the stored one untouched, and a
    // warning at the end tells of it.
    if (dataLida(emissao)) {
        sql += QStringLiteral("NFSEDATAEMISSAO = ?, ");
        valores << emissao;
    }
    sql += QStringLiteral("NFSENUMERO = ? WHERE CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?");
    valores << ANumero << FParCodigoEscrit << chave << ANumeroNS;
    if (nDMSQLDataSet().ExecutarSQLDireto(sql, valores) == 0) {
        MostrarMensagemNaTree(SnIPMSemComplemento.arg(ANumero, chave).arg(ANumeroNS).arg(FParCodigoEscrit), ntMsgErro);
        return;
    }
    MostrarMensagemNaTree(QStringLiteral("NFSe nº %1 gerada pelo sistema da prefeitura com sucesso").arg(ANumero),
                          ntMsgConfirmacao, {QStringLiteral("RPS %1 %2").arg(ASerie).arg(ANumeroNS)});
    if (!dataLida(emissao))
        MostrarMensagemNaTree(SnNFSeDataEmissaoIlegivel.arg(ANumero, QString::number(ANumeroNS), chave, AData), ntMsgAviso);
}

// ---- system 2: hand-made envelopes, the situation first, then the lot

namespace {
const QString kBetha = QStringLiteral("BETHA");

// An answer without an element the reading needs.
struct TBethaFalta {
    // Local name of the element not found; ConsultarLoteRPSBetha puts it in its error, next to the
    // name of the answer file.
    QString nome;
};
// The first element of local name `nome` at or below `no`.
TnXmlNode bethaAbaixo(const TnXmlNode& no, const QString& nome)
{
    // A null starting node counts as not found, so an answer without a root ends in TBethaFalta as
    // well.
    const TnXmlNode r = no.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(no, nome);
    if (r.IsNull()) throw TBethaFalta{nome};
    return r;
}
// The child element of local name `nome`; null when there is none.
TnXmlNode bethaFilho(const TnXmlNode& no, const QString& nome)
{
    // Null in gives null out, so optional levels can be chained: when NfseCancelamento is missing,
    // the lookups below it give null in turn.
    if (no.IsNull()) return TnXmlNode();
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == nome) return f;
    return TnXmlNode();
}
// For elements the record cannot do without: throws where bethaFilho would return null.
TnXmlNode bethaFilhoExigido(const TnXmlNode& no, const QString& nome)
{
    const TnXmlNode r = bethaFilho(no, nome);
    if (r.IsNull()) throw TBethaFalta{nome};
    return r;
}
// Every element of local name `nome` below `no`, in document order.
void bethaTodos(const TnXmlNode& no, const QString& nome, QList<TnXmlNode>& r)
{
    // A match is appended before its own children are searched, which keeps the document order; a
    // match nested in another is taken too.
    for (const TnXmlNode& f : no.ChildNodes()) {
        if (f.LocalName() == nome) r << f;
        bethaTodos(f, nome, r);
    }
}
} // namespace

// Returns just the opening of the envelope; the caller adds the header and body and closes it. The
// prefix e declared here is the one the request elements use.
QString TTarvoDPConsultarLoteRPS::InicioEnvelopeBetha(const QString& AXmlNs)
{
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11EnvelopeBetha + QStringLiteral("\" xmlns:e=\"")
           + AXmlNs.toHtmlEscaped() + QStringLiteral("\">");
}

// Sends up to four times while the answer is blank and throws when the fourth is blank too. The
// text "#ERRO" is not blank, so it ends the loop and is left for the caller to judge.
QString TTarvoDPConsultarLoteRPS::PostarBetha(const QString& AUrl, const QString& AEnvelope)
{
    QString resposta;
    for (int vez = 0; vez < 4 && resposta.trimmed().isEmpty(); ++vez)
        resposta = EnviarMensagemSoap2(AEnvelope, AUrl, QString(), QString(), QString(), false);
    if (resposta.trimmed().isEmpty()) throw EConsultarLote(SnBethaSemConexao.arg(FProtocolo));
    return resposta;
}

void TTarvoDPConsultarLoteRPS::ConsultarLoteRPSBetha()
{
    PegarDadosConsulta();
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    const QString xmlNs = cfg.ExtrairURLDaCfgNfse(QStringLiteral("XmlNs"), false);
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    // Name of the last answer saved. It lives outside the try so that the handler can name the
    // file where an element was missing and the closing message can point to it.
    QString arquivo;
    try {
        // The situation; the children of the request lie in no namespace.
        const QString corpo = QStringLiteral("<Prestador><Cnpj>") + esc(FCnpjEscrit) + QStringLiteral("</Cnpj><InscricaoMunicipal>")
                              + esc(FInscrMunicEscrit) + QStringLiteral("</InscricaoMunicipal></Prestador><Protocolo>")
                              + esc(FProtocolo) + QStringLiteral("</Protocolo>");
        const QString situacao = InicioEnvelopeBetha(xmlNs)
                                 + QStringLiteral("<soapenv:Header/><soapenv:Body><e:ConsultarSituacaoLoteRpsEnvio>") + corpo
                                 + QStringLiteral("</e:ConsultarSituacaoLoteRpsEnvio></soapenv:Body></soapenv:Envelope>");
        // SalvarXmlWS also loads what it saves into nXMLDocument1. The request goes in first and
        // the answer then replaces it, so the reading further down finds the answer.
        SalvarXmlWS(situacao, kBetha, QStringLiteral("CONSULTAR_SITUACAO_LOTE_RPS_ENVIO"));
        const QString respSituacao =
            PostarBetha(cfg.ExtrairURLDaCfgNfse(QStringLiteral("ConsultaSituacao"), false), situacao);
        QStringList recusas;
        // This mark is not XML, so it has to be recognised before SalvarXmlWS would try to parse
        // it.
        if (respSituacao.trimmed() == QLatin1String("#ERRO")) {
            recusas << SnBethaSemConexao.arg(FProtocolo);
        } else {
            arquivo = SalvarXmlWS(respSituacao, kBetha, QStringLiteral("CONSULTAR_SITUACAO_LOTE_RPS_RETORNO"));
            const TnXmlNode r =
                bethaAbaixo(nXMLDocument1.DocumentElement(), QStringLiteral("ConsultarSituacaoLoteRpsResposta"));
            for (const TnXmlNode& m : bethaFilho(r, QStringLiteral("ListaMensagemRetorno")).ChildNodes())
                recusas << bethaFilho(m, QStringLiteral("Mensagem")).Text();
        }
        // A message in the situation answer counts as a refusal: the messages are shown and the
        // lot is not asked for.
        if (!recusas.isEmpty()) {
            for (const QString& m : recusas) MostrarMensagemNaTree(m, ntMsgErro);
            return;
        }

        // The lot.
        const QString lote = InicioEnvelopeBetha(xmlNs)
                             + QStringLiteral("<soapenv:Header/><soapenv:Body><e:ConsultarLoteRpsEnvio>") + corpo
                             + QStringLiteral("</e:ConsultarLoteRpsEnvio></soapenv:Body></soapenv:Envelope>");
        SalvarXmlWS(lote, kBetha, QStringLiteral("CONSULTAR_LOTE_RPS_ENVIO"));
        const QString respLote = PostarBetha(cfg.ExtrairURLDaCfgNfse(QStringLiteral("ConsultaLoteRPS"), false), lote);
        arquivo = SalvarXmlWS(respLote, kBetha, QStringLiteral("CONSULTAR_LOTE_RPS_RETORNO"));
        QList<TnXmlNode> notas;
        // Searched at every depth, because the answer lies inside the SOAP envelope. No match is a
        // warning and not an error: the user is told to try again later.
        bethaTodos(nXMLDocument1.DocumentElement(), QStringLiteral("ComplNfse"), notas);
        if (notas.isEmpty()) {
            MostrarMensagemNaTree(SnBethaNenhumaNota, ntMsgAviso);
            MostrarMensagemNaTree(QStringLiteral("Tente novamente mais tarde"), ntMsgInformacao);
        } else {
            // The notes are still nodes of the answer held in nXMLDocument1, so nothing may load
            // that document again until they are stored.
            AtualizarNFSeBetha(notas);
            MostrarMensagemNaTree(SnConsultaConfirmouNFSe.arg(notas.size()), ntMsgConfirmacao);
        }
    } catch (const TBethaFalta& f) {
        // TBethaFalta is local to this source, so it is turned here into an exception that callers
        // can handle.
        throw EConsultarLote(SnBethaRespostaIncompleta.arg(arquivo, f.nome));
    }
    MostrarMensagemNaTree(QStringLiteral("Para maiores informações, consulte o arquivo de retorno: ") + arquivo, ntMsgInformacao);
}

// Stores the notes in one transaction: a missing required element or an RPS number that is not an
// integer leaves by exception before Commit, so the lot is not half written. A note without a
// complement just adds a warning, and the others still go in.
void TTarvoDPConsultarLoteRPS::AtualizarNFSeBetha(const QList<TnXmlNode>& ANotas)
{
    TnDMPowerParam* usuario = GetProcessoUser();
    usuario->ConfigurarProgressoParcial(int(ANotas.size()), QStringLiteral("Consultar Lote RPS"));
    // Collected here and shown after Commit, so a lot that fails leaves no warnings about notes
    // that were not stored.
    QStringList avisos;
    TnTransacaoScope transacao;
    for (const TnXmlNode& c : ANotas) {
        usuario->IncProgressoParcial();
        const TnXmlNode e = bethaFilhoExigido(bethaFilhoExigido(c, QStringLiteral("Nfse")), QStringLiteral("InfNfse"));
        const QString numero = bethaFilhoExigido(e, QStringLiteral("Numero")).Text();
        const QString verif = bethaFilhoExigido(e, QStringLiteral("CodigoVerificacao")).Text();
        const QString dataTexto = bethaFilhoExigido(e, QStringLiteral("DataEmissao")).Text();
        const TnXmlNode rps = bethaFilhoExigido(e, QStringLiteral("IdentificacaoRps"));
        const QString serie = bethaFilhoExigido(rps, QStringLiteral("Serie")).Text();
        const QString numeroRps = bethaFilhoExigido(rps, QStringLiteral("Numero")).Text();
        QString status = QStringLiteral("1");
        QVariant cancelamento;  // null: no cancellation
        // These three levels are optional, and without them the status stays "1". It becomes "2"
        // when Sucesso reads "true", and from then on DataHora is required.
        const TnXmlNode conf = bethaFilho(bethaFilho(bethaFilho(c, QStringLiteral("NfseCancelamento")),
                                                     QStringLiteral("Confirmacao")),
                                          QStringLiteral("InfConfirmacaoCancelamento"));
        if (bethaFilho(conf, QStringLiteral("Sucesso")).Text().trimmed() == QLatin1String("true")) {
            status = QStringLiteral("2");
            const QString dataCancel = bethaFilhoExigido(conf, QStringLiteral("DataHora")).Text();
            const QDateTime d = LerDataNFSe(TransformarDate(dataCancel));
            if (dataLida(d)) cancelamento = d;
            else avisos << SnBethaDataCancelamentoIlegivel.arg(numero, dataCancel);
        }
        // NUMERONS is matched as an integer, so a text such as "45A" cannot identify an invoice
        // and stops the lot.
        bool ok = false;
        const int numeroNS = numeroRps.trimmed().toInt(&ok);
        if (!ok) throw EnException(SnNFSeNumeroRpsInvalido.arg(numero, numeroRps));
        const QDateTime emissao = LerDataNFSe(TransformarDate(dataTexto));
        QString sql = QStringLiteral("UPDATE SERVICONOTACOMPLEM SET NFSESTATUS = ?, NFSECODIGOVERIF = ?, ");
        QVariantList valores{status, verif};
        if (dataLida(emissao)) {
            sql += QStringLiteral("NFSEDATAEMISSAO = ?, ");
            valores << emissao;
        } else {
            avisos << SnNFSeDataEmissaoIlegivel.arg(numero, numeroRps, serie, dataTexto);
        }
        // The cancellation date is written for each note, null included: a note that is not
        // cancelled clears a date stored before. A cancelled note whose date cannot be read also
        // gets null, with a warning.
        sql += QStringLiteral("NFSENUMERO = ?, NFSECANCELAMENTODATA = ? WHERE CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?");
        valores << numero << cancelamento << FParCodigoEscrit << serie << numeroNS;
        if (nDMSQLDataSet().ExecutarSQLDireto(sql, valores) == 0)
            avisos << SnIPMSemComplemento.arg(numero, serie).arg(numeroNS).arg(FParCodigoEscrit);
    }
    transacao.Commit();
    usuario->ConfigurarProgressoParcial(0, QString());
    for (const QString& a : avisos) MostrarMensagemNaTree(a, ntMsgAviso);
}

// ---- systems 3, 6 and 58: ABRASF 1.00 messages built with the document

namespace {
// An answer without an element where its layout puts one.
struct TNotaControlFalta {
    int indice;
    // Name of the element that was searched; it stays empty when the parent itself was null.
    QString pai;
};
// Works by position like dsfPosicao, but a null parent counts as missing too, as when the answer
// has no root element.
TnXmlNode ncPosicao(const TnXmlNode& no, int indice)
{
    const TnXmlNode f = no.IsNull() ? TnXmlNode() : no.ChildNodes(indice);
    if (f.IsNull()) throw TNotaControlFalta{indice, no.IsNull() ? QString() : no.NodeName()};
    return f;
}
// Blanks around the number are accepted. Empty or other text throws, naming the field, instead of
// passing for 0.
int ncInteiro(const QString& texto, const char* nome)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok) throw EnException(QStringLiteral("O valor \"%1\" de %2 não é um número inteiro.").arg(texto, QLatin1String(nome)));
    return v;
}
} // namespace

// Serves both NotaControl and GissOnline, whose answers are read the same way but whose steps
// differ: GissOnline asks for the lot at once, NotaControl asks for the situation first. The
// office data and the protocol are read here, without PegarDadosConsulta, so the other fields
// which that method fills are not set on this path.
void TTarvoDPConsultarLoteRPS::ExecutarNotaControl()
{
    const int escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const QVariant dados = PegarValorCampo(
        QStringLiteral("ESTAB es join ESCRITORIO e on e.CODIGOEMPRESA = es.CODIGOEMPRESA and e.CODIGOESTAB = es.CODIGOESTAB"),
        QStringLiteral("es.INSCRFEDERAL;es.INSCRMUNIC"), TnCondicao(QStringLiteral("e.CODIGOESCRIT = ?"), {escrit}));
    if (dados.isNull()) throw EConsultarLote(SnNotaControlSemEmpresa);
    const QString cnpj = LimparStrToAlphaNumeric(dados.toList().value(0).toString(), QStringLiteral("0"), false, QString());
    const QString inscricao = LimparStrToInteger(dados.toList().value(1).toString(), QString());
    const QVariant protocolo =
        PegarValorCampo(campos::LOTERPSPROTOCOLO::Tabela, campos::LOTERPSPROTOCOLO::PROTOCOLORECEB,
                        TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMEROLOTERPS = ?"),
                                   {escrit, Param(QStringLiteral("pNumeroLoteRPS")).GetAsInteger()}));
    if (protocolo.isNull()) throw EConsultarLote(SnNotaControlSemProtocolo);
    // Kept in the field as well as passed on, because GravarNFSeNotaControl finds the lot's series
    // by it.
    FProtocolo = protocolo.toString().trimmed();

    try {
        if (TnSistemasNfse::Sistema(FSistemaNF).RotinaConsultaLote != TnRotinaConsultaLote::NotaControl) {
            const TRetornoWS l = ConsultarLoteRPSGiss(cnpj, inscricao, FProtocolo);
            // The name of the saved answer travels in ArquivoRetorno; GravarNFSeNotaControl reads
            // the notes from that file.
            if (l.Sucesso) GravarNFSeNotaControl(l.ArquivoRetorno);
            else RelatarErrosNotaControl(l);
            return;
        }
        const TRetornoWS s = ConsultarSituacaoLoteRPSNotaControl(cnpj, inscricao, FProtocolo);
        if (!s.Sucesso) {
            RelatarErrosNotaControl(s);
        } else if (s.Situacao == 4) {
            // Situation 4 is the one that leads to the lot query; at 2 the provider has not
            // processed the lot yet, and the user gets a warning.
            const TRetornoWS l = ConsultarLoteRPSNotaControl(cnpj, inscricao, FProtocolo);
            if (l.Sucesso) GravarNFSeNotaControl(l.ArquivoRetorno);
            else RelatarErrosNotaControl(l);
        } else if (s.Situacao == 2) {
            MostrarMensagemNaTree(QStringLiteral("Lote RPS nº %1 ainda não foi processado pelo sistema da prefeitura.")
                                      .arg(FParNumeroLoteRPS),
                                  ntMsgAviso);
        }
    } catch (const TNotaControlFalta& f) {
        // The document's name is that of the message loaded last, which is the one being read when
        // the element was missing.
        throw EConsultarLote(SnNotaControlRespostaIncompleta.arg(nXMLDocument1.Nome()).arg(f.indice).arg(f.pai));
    }
}

void TTarvoDPConsultarLoteRPS::RelatarErrosNotaControl(const TRetornoWS& ARetorno)
{
    for (const QString& m : ARetorno.Mensagens) MostrarMensagemNaTree(m, ntMsgErro);
    MostrarMensagemNaTree(QStringLiteral("Para mais informações, consulte o arquivo ") + ARetorno.ArquivoRetorno, ntMsgInformacao);
}

// Builds the request that the situation and lot queries have in common; the root, the namespace
// and the encoding are what differ. ANamespace is the name of a configuration entry and not the
// namespace itself. The previous content of nXMLDocument1 is lost.
QString TTarvoDPConsultarLoteRPS::MontarPedidoNotaControl(const QString& ARaiz, const QString& ANamespace,
                                                          const QString& AEncoding, const QString& ACnpj,
                                                          const QString& AInscricao, const QString& AProtocolo)
{
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(Param(QStringLiteral("pCodigoEscrit")).GetAsInteger());
    const QString tipos = cfg.ExtrairURLDaCfgNfse(QStringLiteral("NsTiposComplexos"), false);
    nXMLDocument1.Clear();
    nXMLDocument1.SetVersion(QStringLiteral("1.0"));
    nXMLDocument1.SetEncoding(QStringLiteral("UTF-16"));
    TnXmlNode raiz = nXMLDocument1.AddChild(ARaiz, cfg.ExtrairURLDaCfgNfse(ANamespace, false));
    TnXmlNode prestador = raiz.AddChild(QStringLiteral("Prestador"));
    TnXmlNode cpfCnpj = prestador.AddChild(QStringLiteral("CpfCnpj"), tipos);
    cpfCnpj.AddChild(QStringLiteral("Cnpj")).SetText(ACnpj);
    // A blank municipal registration leaves the element out instead of sending it empty.
    if (!AInscricao.trimmed().isEmpty()) prestador.AddChild(QStringLiteral("InscricaoMunicipal"), tipos).SetText(AInscricao);
    raiz.AddChild(QStringLiteral("Protocolo")).SetText(AProtocolo);
    QString xml = nXMLDocument1.XML();
    // The document is declared as UTF-16 while it is built, and the name is then swapped in the
    // text for the one to be sent, so encoding="UTF-16" becomes encoding="ISO-8859-1". The first
    // match is the declaration at the start, and 6 is the length of the name replaced.
    const int i = xml.indexOf(QStringLiteral("UTF-16"));
    if (i >= 0) xml.replace(i, 6, AEncoding);
    return xml;
}

// Reads nXMLDocument1, so the answer must be the last message loaded there. The root's first child
// decides: a message list gives errors, the expected element gives success, and another element
// gives one unknown error. Names are compared with their prefix, so they must be passed exactly as
// the provider writes them.
TRetornoWS TTarvoDPConsultarLoteRPS::LerRespostaNotaControl(const QString& AEsperado, const QString& AIdentificacaoRps)
{
    TRetornoWS r;
    const TnXmlNode raiz = nXMLDocument1.DocumentElement();
    const TnXmlNode f = ncPosicao(raiz, 0);
    if (f.NodeName() != QLatin1String("ListaMensagemRetorno")) {
        if (f.NodeName() == AEsperado) {
            // The situation answer has the lot number at position 0 and the situation at 1. The
            // lot answer has no such pair; for it the presence of the list is enough.
            if (AEsperado == QLatin1String("NumeroLote")) {
                r.NumeroLote = ncInteiro(ncPosicao(raiz, 0).Text(), "NumeroLote");
                r.Situacao = ncInteiro(ncPosicao(raiz, 1).Text(), "Situacao");
            }
            r.Sucesso = true;
        } else {
            r.Mensagens << QStringLiteral("Erro Desconhecido");
        }
        return r;
    }
    for (const TnXmlNode& m : f.ChildNodes()) {
        // A message may begin with the RPS it concerns, which moves its code and text by one
        // place: they are then at 1 and 2, otherwise at 0 and 1.
        if (ncPosicao(m, 0).NodeName() == AIdentificacaoRps)
            r.Mensagens << ncPosicao(m, 1).Text() + QStringLiteral(" - ") + ncPosicao(m, 2).Text();
        else
            r.Mensagens << ncPosicao(m, 0).Text() + QStringLiteral(" - ") + ncPosicao(m, 1).Text();
    }
    return r;
}

// The order matters: the request is saved, then sent, and saving the answer is what puts it into
// nXMLDocument1 for LerRespostaNotaControl.
TRetornoWS TTarvoDPConsultarLoteRPS::ConsultarSituacaoLoteRPSNotaControl(const QString& ACnpj, const QString& AInscricao,
                                                                        const QString& AProtocolo)
{
    const QString pedido = MontarPedidoNotaControl(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"),
                                                   QStringLiteral("XmlNsConsultarSituacaoLoteRpsEnvio"),
                                                   QStringLiteral("UTF-8"), ACnpj, AInscricao, AProtocolo);
    SalvarXmlWS(pedido, SnNotaControl, QStringLiteral("CONSULTAR-SITUACAO-LOTE-RPS-ENVIO"));
    const QString resposta =
        GetServicosSoap(TnUtilNFSE::VarNfse(QStringLiteral("URLAmbiente"), FParCodigoEscrit, false))->ConsultaSituacaoLoteRPS(pedido);
    const QString arquivo = SalvarXmlWS(resposta, SnNotaControl, QStringLiteral("CONSULTAR-SITUACAO-LOTE-RPS-RESPOSTA"));
    TRetornoWS r = LerRespostaNotaControl(QStringLiteral("NumeroLote"), QStringLiteral("tc:IdentificacaoRps"));
    r.ArquivoRetorno = arquivo;
    return r;
}

// Follows the steps of the situation query, but success here just says that the list of notes is
// present; the notes themselves are read later from the saved file.
TRetornoWS TTarvoDPConsultarLoteRPS::ConsultarLoteRPSNotaControl(const QString& ACnpj, const QString& AInscricao,
                                                                const QString& AProtocolo)
{
    const QString pedido = MontarPedidoNotaControl(QStringLiteral("ConsultarLoteRpsEnvio"),
                                                   QStringLiteral("XmlnsConsultarLoteRpsEnvio"), QStringLiteral("ISO-8859-1"),
                                                   ACnpj, AInscricao, AProtocolo);
    SalvarXmlWS(pedido, SnNotaControl, QStringLiteral("CONSULTAR-LOTE-RPS-ENVIO"));
    const QString resposta =
        GetServicosSoap(TnUtilNFSE::VarNfse(QStringLiteral("URLAmbiente"), FParCodigoEscrit, false))->ConsultarLoteRps(pedido);
    const QString arquivo = SalvarXmlWS(resposta, SnNotaControl, QStringLiteral("CONSULTAR-LOTE-RPS-RESPOSTA"));
    TRetornoWS r = LerRespostaNotaControl(QStringLiteral("ListaNfse"), QStringLiteral("tc:IdentificacaoRps"));
    r.ArquivoRetorno = arquivo;
    return r;
}

// The cast tells whether the factory built the one service type that is given a certificate here.
// When the request was signed before, PegarCert returns the same certificate without asking again.
// The caller owns the service.
std::unique_ptr<TnWsdlGinfes> TTarvoDPConsultarLoteRPS::GetServiceGinfesInstancia(const TCfgNfse& ACfg)
{
    std::unique_ptr<TnWsdlGinfes> s = TnWsdlGinfesFactory::Build(&ACfg, FSistemaNF, QString());
    if (auto* padrao = dynamic_cast<TnWsdlGinfesPadrao*>(s.get())) {
        if (FCertSelecionado.isEmpty()) FCertSelecionado = PegarCert();
        padrao->Certificado = FCertSelecionado;
    }
    return s;
}

QString TTarvoDPConsultarLoteRPS::MontarCabecalhoGiss()
{
    return TnWsdlGinfes::MontarCabecalhoV3(TnUtilNFSE::VarNfse(QStringLiteral("NsCabecalho"), FParCodigoEscrit, false));
}

// Does for GissOnline what MontarPedidoNotaControl and ConsultarLoteRPSNotaControl do for the
// other system, with prefixed names, a signed request and a separate header.
TRetornoWS TTarvoDPConsultarLoteRPS::ConsultarLoteRPSGiss(const QString& ACnpj, const QString& AInscricao,
                                                         const QString& AProtocolo)
{
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(Param(QStringLiteral("pCodigoEscrit")).GetAsInteger());
    const QString tipos = cfg.ExtrairURLDaCfgNfse(QStringLiteral("NsTipos"), false);
    nXMLDocument1.Clear();
    nXMLDocument1.SetEncoding(QStringLiteral("UTF-16"));
    nXMLDocument1.SetVersion(QStringLiteral("1.0"));
    TnXmlNode raiz = nXMLDocument1.AddChild(QStringLiteral("p:ConsultarLoteRpsEnvio"),
                                            cfg.ExtrairURLDaCfgNfse(QStringLiteral("NsConsultarLoteRpsEnvio"), false));
    // Cnpj is added below with the p1 prefix and no namespace of its own, so the prefix has to be
    // declared on the root first.
    raiz.DeclareNamespace(QStringLiteral("p1"), tipos);
    TnXmlNode prestador = raiz.AddChild(QStringLiteral("p:Prestador"));
    prestador.AddChild(QStringLiteral("p1:Cnpj")).SetText(ACnpj);
    if (!AInscricao.trimmed().isEmpty()) prestador.AddChild(QStringLiteral("p1:InscricaoMunicipal"), tipos).SetText(AInscricao);
    // The protocol in the request's namespace, as its schema asks.
    raiz.AddChild(QStringLiteral("p:Protocolo")).SetText(AProtocolo);
    QString pedido = nXMLDocument1.XML();
    const int i = pedido.indexOf(QStringLiteral("UTF-16"));
    if (i >= 0) pedido.replace(i, 6, QStringLiteral("ISO-8859-1"));
    // Signing comes after the encoding name was swapped, so the text sent is exactly what the
    // signer returned.
    AssinarTagXMLGiss(pedido, QStringLiteral("p:Protocolo"));
    SalvarXmlWS(pedido, SnGiss, QStringLiteral("CONSULTAR-LOTE-RPS-ENVIO"));
    // The service is a temporary that lives until the end of this statement, which is long enough
    // for the call.
    const QString resposta = GetServiceGinfesInstancia(cfg)->ConsultarLoteRpsV3(MontarCabecalhoGiss(), pedido);
    const QString arquivo = SalvarXmlWS(resposta, SnGiss, QStringLiteral("CONSULTAR-LOTE-RPS-RESPOSTA"));
    TRetornoWS r = LerRespostaNotaControl(QStringLiteral("ns3:ListaNfse"), QStringLiteral("ns4:IdentificacaoRps"));
    r.ArquivoRetorno = arquivo;
    return r;
}

// Reads the notes from the saved lot answer and stores them once the whole list has been read. A
// missing element throws TNotaControlFalta, which ExecutarNotaControl handles, before anything is
// written.
void TTarvoDPConsultarLoteRPS::GravarNFSeNotaControl(const QString& AArquivo)
{
    nXMLDocument1.LoadFromFile(AArquivo);
    // The series is taken from the lot's row, found by the protocol, and not from the notes.
    const QString serie = PegarValorCampo(campos::LOTERPSPROTOCOLO::Tabela, campos::LOTERPSPROTOCOLO::SERIERPSORIGINAL,
                                          TnCondicao(QStringLiteral("PROTOCOLORECEB = ?"), {FProtocolo}))
                              .toString()
                              .trimmed();
    TNFSeGeradaArray geradas;
    for (const TnXmlNode& c : ncPosicao(nXMLDocument1.DocumentElement(), 0).ChildNodes()) {
        // Two first-child steps lead from the list entry to the note's data. There 0 is the
        // number, 1 the verification code, 2 the issue date and 3 the RPS identification, which
        // has its number first.
        const TnXmlNode n = ncPosicao(ncPosicao(c, 0), 0);
        TNFSeGerada g;
        g.CodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString();
        g.NumeroRps = ncPosicao(ncPosicao(n, 3), 0).Text();
        g.SerieRps = serie;
        g.Status = QStringLiteral("1");
        g.CodigoVerificacao = ncPosicao(n, 1).Text();
        g.DataEmissao = TransformarDate(ncPosicao(n, 2).Text());
        g.NumeroNfse = ncPosicao(n, 0).Text();
        geradas << g;
    }
    AtualizarDadosServicoNotaComplem(geradas);
    MostrarMensagemNaTree(SnConsultaConfirmouNFSe.arg(geradas.size()), ntMsgConfirmacao);
}

// ---- office and lot data

TnClientDataSet* TTarvoDPConsultarLoteRPS::PegarDadosEscritorio(int ACodigoEscrit)
{
    // The left join keeps the row of an office whose municipality is not found. The data set
    // belongs to the caller, who gives it back through DestruirSQL.
    return nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select es.INSCRFEDERAL, es.INSCRMUNIC, es.TIPOINSCR, mu.CODIGOFEDERAL, mu.CODIGORAIS from Estab es "
                       "join Escritorio e on e.CODIGOEMPRESA = es.CODIGOEMPRESA and e.CODIGOESTAB = es.CODIGOESTAB "
                       "left join Municipio mu on mu.SiglaEstado = es.SiglaEstado and mu.CodigoMunic = es.CodigoMunic "
                       "where e.CODIGOESCRIT = :pCodigoEscrit"),
        QVariantMap{{QStringLiteral("pCodigoEscrit"), ACodigoEscrit}});
}

TnClientDataSet* TTarvoDPConsultarLoteRPS::PegarDadosLoteRpsProtocolo(int ACodigoEscrit, int ANumeroLote)
{
    // As with the office data, the caller has to release the data set.
    return nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select PROTOCOLORECEB, STATUS, SERIERPSORIGINAL, NUMERONSINICIO, NUMERONSFIM, DATAEMISSAO "
                       "FROM LOTERPSPROTOCOLO WHERE CODIGOESCRIT = :pCODIGOESCRIT AND NUMEROLOTERPS = :pNUMEROLOTERPS"),
        QVariantMap{{QStringLiteral("pCODIGOESCRIT"), ACodigoEscrit}, {QStringLiteral("pNUMEROLOTERPS"), ANumeroLote}});
}

// Fills the fields that the query routines read. It throws EConsultarLote when the office or the
// lot has no row, so a routine that goes on after this call can rely on both having been found.
void TTarvoDPConsultarLoteRPS::PegarDadosConsulta()
{
    TnClientDataSet* escrit = nullptr;
    TnClientDataSet* lote = nullptr;
    // Captures the pointers by reference, so it releases whatever was opened by the time it runs;
    // a pointer still null stands for a query not made yet. Both the failing and the normal path
    // call it.
    auto liberar = [&] {
        if (escrit) nDMSQLDataSet().DestruirSQL(escrit);
        if (lote) nDMSQLDataSet().DestruirSQL(lote);
    };
    try {
        escrit = PegarDadosEscritorio(FParCodigoEscrit);
        if (escrit->IsEmpty()) throw EConsultarLote(SnConsultaEscritorioSemDados);
        escrit->First();
        FCnpjEscrit = LimparStrToInteger(escrit->FieldByName(campos::ESTAB::INSCRFEDERAL)->AsString(), QStringLiteral("0"));
        FInscrMunicEscrit = escrit->FieldByName(campos::ESTAB::INSCRMUNIC)->AsString();
        FTipoInscrEscrit = escrit->FieldByName(campos::ESTAB::TIPOINSCR)->AsInteger();
        FCodigoRAIS = escrit->FieldByName(campos::MUNICIPIO::CODIGORAIS)->AsString();
        FCodigoFederal = escrit->FieldByName(campos::MUNICIPIO::CODIGOFEDERAL)->AsInteger();

        lote = PegarDadosLoteRpsProtocolo(FParCodigoEscrit, FParNumeroLoteRPS);
        if (lote->IsEmpty()) throw EConsultarLote(SnConsultaSemProtocolo);
        lote->First();
        FProtocolo = lote->FieldByName(campos::LOTERPSPROTOCOLO::PROTOCOLORECEB)->AsString().trimmed();
        FSerieRPSOriginal = lote->FieldByName(campos::LOTERPSPROTOCOLO::SERIERPSORIGINAL)->AsString().trimmed();
        FNumeroNSInicio = lote->FieldByName(campos::LOTERPSPROTOCOLO::NUMERONSINICIO)->AsInteger();
        FNumeroNSFim = lote->FieldByName(campos::LOTERPSPROTOCOLO::NUMERONSFIM)->AsInteger();
        FDataEmissao = lote->FieldByName(campos::LOTERPSPROTOCOLO::DATAEMISSAO)->AsDateTime();

        // Looked up by the lot's first RPS number and series, so it has to follow the lot fields
        // above. Without a row the text is empty.
        FIDNotaTerceiros = PegarValorCampo(campos::LOTERPSAPITERCEIROS::Tabela, campos::LOTERPSAPITERCEIROS::IDNOTATERCEIROS,
                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERONS = ? and SERIENS = ?"),
                                                      {FParCodigoEscrit, FNumeroNSInicio, FSerieRPSOriginal}))
                               .toString();
    } catch (...) {
        liberar();
        throw;
    }
    liberar();
}

// ---- issued NFS-e into the invoice complements

void TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(const TNFSeGeradaArray& ANFSeGeradas)
{
    AtualizarDadosServicoNotaComplem(ANFSeGeradas, *GetProcessoUser());
}

void TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(const TNFSeGeradaArray& ANFSeGeradas,
                                                                TnDMPowerParam& relatar, bool limparCancelamento)
{
    // For each note the update is tried first, and the complement is created when there is none.
    // An exception on one note leaves before Commit and undoes the whole lot, while a note without
    // an invoice is just reported and the others go on.
    if (ANFSeGeradas.isEmpty()) return;
    const auto inteiro = [](const QString& texto, bool& ok) { return texto.trimmed().toInt(&ok); };
    bool ok = false;
    // The office of the first note decides for the whole array, so notes of offices with different
    // systems must not be mixed in one call. If it is not a number, the loop below throws on that
    // same note.
    const int escrit0 = inteiro(ANFSeGeradas.first().CodigoEscrit, ok);
    const bool preservarCancelado =
        ok && TnSistemasNfse::Sistema(TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit0)).PreservaComplementoCancelado;

    // Reported once the lot is written (a lot rolled back reports its error only).
    QList<QPair<TnTipoMensagem, QString>> relatos;
    TnTransacaoScope transacao;
    for (const TNFSeGerada& n : ANFSeGeradas) {
        const int escrit = inteiro(n.CodigoEscrit, ok);
        if (!ok) throw EnException(QStringLiteral("NFS-e nº %1: o escritório \"%2\" (CODIGOESCRIT) não é um número inteiro.")
                                       .arg(n.NumeroNfse, n.CodigoEscrit));
        const int numero = inteiro(n.NumeroRps, ok);
        if (!ok) throw EnException(SnNFSeNumeroRpsInvalido.arg(n.NumeroNfse, n.NumeroRps));
        const QString serie = n.SerieRps;
        const QString status = cabe(n.Status, "NFSESTATUS", 1, n);
        const QString nfse = cabe(n.NumeroNfse, "NFSENUMERO", 15, n);
        const QString verifCancel = cabe(n.CodigoVerificacaoCancelamento, "NFSECODIGOVERIFCANCEL", 255, n);
        // The literal text "null" is stored as an empty code.
        const QString verif = cabe(n.CodigoVerificacao == QLatin1String("null") ? QString() : n.CodigoVerificacao,
                                   "NFSECODIGOVERIF", 50, n);
        const QDateTime emissao = LerDataNFSe(n.DataEmissao);
        const QDateTime cancelamento = LerDataNFSe(n.DataCancelamento);

        // Both lists grow in step: the value at one position belongs to the column at the same
        // position, in the UPDATE and in the INSERT alike.
        QStringList colunas{QStringLiteral("NFSESTATUS")};
        QVariantList valores{status};
        if (dataLida(emissao)) {
            colunas << QStringLiteral("NFSEDATAEMISSAO");
            valores << emissao;
        } else {
            relatos << qMakePair(ntMsgAviso, SnNFSeDataEmissaoIlegivel.arg(n.NumeroNfse, n.NumeroRps, serie, n.DataEmissao));
        }
        colunas << QStringLiteral("NFSENUMERO") << QStringLiteral("NFSECODIGOVERIFCANCEL") << QStringLiteral("NFSECODIGOVERIF");
        valores << nfse << verifCancel << verif;
        // There are three cases: a readable cancellation date is stored; without one,
        // limparCancelamento writes a null date over the stored one; otherwise the column is not
        // named and keeps its value.
        if (dataLida(cancelamento)) {
            colunas << QStringLiteral("NFSECANCELAMENTODATA");
            valores << cancelamento;
        } else if (limparCancelamento) {
            colunas << QStringLiteral("NFSECANCELAMENTODATA");
            valores << QVariant(QMetaType::fromType<QDateTime>());
        }

        // With a readable issue date and no cancellation column there are five marks in SET and
        // three in WHERE, eight values in all. The key comes last, hence valores + chave.
        QStringList sets;
        for (const QString& c : colunas) sets << c + QStringLiteral(" = ?");
        QString sql = QStringLiteral("UPDATE SERVICONOTACOMPLEM SET ") + sets.join(QStringLiteral(", "))
                      + QStringLiteral(" WHERE CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?");
        // A complement already marked cancelled keeps its cancellation.
        if (preservarCancelado) sql += QStringLiteral(" AND COALESCE(NFSESTATUS, '0') <> '2'");
        const QVariantList chave{escrit, serie, numero};
        // A changed row finishes the note. Zero rows can mean a complement protected as cancelled,
        // a missing complement or a missing invoice, and the steps below tell these apart.
        if (nDMSQLDataSet().ExecutarSQLDireto(sql, valores + chave) > 0) continue;

        const TnCondicao condChave(QStringLiteral("CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?"), chave);
        // Another desktop recording the same invoice waits here, so the
        // complement is created once.
        nDMSQLDataSet().BloquearRegistro(QStringLiteral("SERVICONOTA"), condChave);
        // A complement there now was left alone by the guard above (not a
        // failure) or was just created by that desktop: the update again.
        if (PegarTemRegistro(QStringLiteral("SERVICONOTACOMPLEM"), condChave)) {
            // The row count is not looked at: the complement exists, so zero rows here means it is
            // cancelled and stays as it is.
            nDMSQLDataSet().ExecutarSQLDireto(sql, valores + chave);
            continue;
        }
        // Without the invoice no complement is inserted, since it would belong to nothing; the
        // user gets an error for this note.
        if (!PegarTemRegistro(QStringLiteral("SERVICONOTA"), condChave)) {
            relatos << qMakePair(ntMsgErro, SnNFSeSemNota.arg(n.NumeroNfse, n.NumeroRps, serie).arg(escrit));
            continue;
        }
        // An invoice without complement: the complement is created with the NFS-e.
        const QStringList todas = QStringList{QStringLiteral("CODIGOESCRIT"), QStringLiteral("SERIENS"),
                                              QStringLiteral("NUMERONS")}
                                  + colunas;
        QStringList marcas;
        for (int i = 0; i < todas.size(); ++i) marcas << QStringLiteral("?");
        // Here the key columns lead, while in the UPDATE they come last, hence chave + valores.
        nDMSQLDataSet().ExecutarSQLDireto(QStringLiteral("INSERT INTO SERVICONOTACOMPLEM (") + todas.join(QStringLiteral(", "))
                                              + QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", "))
                                              + QStringLiteral(")"),
                                          chave + valores);
    }
    transacao.Commit();
    for (const auto& [tipo, texto] : relatos) relatar.MsgTree().Add(tipo, texto);
}

// ---- answers and messages

void TTarvoDPConsultarLoteRPS::TratarRetornoWSAtualizarRPS(const TRetornoWS& ARetornoWS)
{
    if (ARetornoWS.Sucesso) {
        AtualizarDadosServicoNotaComplem(ARetornoWS.NFSeGeradas);
        MostrarMensagemNaTree(SnLoteConfirmouNFSe.arg(ARetornoWS.NFSeGeradas.size()), ntMsgConfirmacao,
                              MontarArrayDescrNFSeGeradas(ARetornoWS.NFSeGeradas));
    } else {
        MostrarMensagemNaTree(QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a %1 problema(s).")
                                  .arg(ARetornoWS.Mensagens.size()),
                              ntMsgErro, ARetornoWS.Mensagens);
    }
    MsgTree().Add(ntMsgInformacao, SnParaMaisInformacoes + ARetornoWS.ArquivoRetorno);
}

TRetornoWS TTarvoDPConsultarLoteRPS::MontarRetornoWS(const QString& AXml, const QString& /*ANodeInicio*/)
{
    // The start node is ignored: this reader is given an empty one whatever the caller passes.
    TConsultadorLoteRPSPR0094 leitor;
    leitor.XmlDoc = &nXMLDocument1;
    leitor.CodigoEscrit = FParCodigoEscrit;
    leitor.Lote = FParNumeroLoteRPS;
    // The list file of the issued NFS-e goes with the query's other files.
    leitor.Path = FParPastaDestino;
    return leitor.MontarRetornoWSConsultaLote(AXml, QString());
}

void TTarvoDPConsultarLoteRPS::MostrarMensagemNaTree(const QString& AMensagem, TnTipoMensagem ATipo,
                                                     const QStringList& ASecundarias)
{
    // The children are attached at once to the reference that Add returned, before another message
    // is added to the tree.
    TnMensagem& m = GetProcessoUser()->MsgTree().Add(ATipo, AMensagem);
    for (const QString& s : ASecundarias) TnMsgTree::AddFilho(m, ntMsgInformacao, s);
}

QStringList TTarvoDPConsultarLoteRPS::MontarArrayDescrNFSeGeradas(const TNFSeGeradaArray& ANFSeGeradas)
{
    QStringList r;
    for (const TNFSeGerada& n : ANFSeGeradas) r << TnUtilNFSE::MontarDescrNFSe(n);
    return r;
}

// Falls back to this object when no process user was set, so messages and progress still have a
// target; the fallback is then kept in the field.
TnDMPowerParam* TTarvoDPConsultarLoteRPS::GetProcessoUser()
{
    if (!FProcessoUser) FProcessoUser = this;
    return FProcessoUser;
}

// Saves a message and leaves it parsed in nXMLDocument1, which the callers depend on when they
// read an answer. Loading comes first because SaveToFile writes the loaded document and not the
// raw text. A request of lot 12 could be named
// BETHA_CONSULTAR_LOTE_RPS_ENVIO_LOTE-12_240315102030123.xml.
QString TTarvoDPConsultarLoteRPS::SalvarXmlWS(const QString& AConteudo, const QString& ANomeSistema,
                                              const QString& ANomeServico)
{
    const QString arquivo = FParPastaDestino + ANomeSistema + u'_' + ANomeServico + QStringLiteral("_LOTE-")
                            + QString::number(FParNumeroLoteRPS) + u'_' + Now().toString(QStringLiteral("yyMMddHHmmsszzz"))
                            + QStringLiteral(".xml");
    nXMLDocument1.LoadFromXML(AConteudo, arquivo);
    nXMLDocument1.SaveToFile(arquivo);
    return arquivo;
}

// ---- dates

QVariantList TTarvoDPConsultarLoteRPS::Split(const QString& texto, const QString& separador)
{
    // The parts start at index 1: index 0 holds an empty text, and empty texts pad the list to the
    // length of the input plus one. "a:b" gives "", "a", "b", "". TransformarDate counts on this
    // numbering; an empty input gives an empty list.
    QVariantList r;
    if (texto.isEmpty()) return r;
    r.reserve(texto.size() + 1);
    r << QString();
    for (const QString& parte : texto.split(separador)) r << parte;
    while (r.size() < texto.size() + 1) r << QString();
    return r;
}

// Reorders an XML date by making its separators colons and splitting there: "2024-03-15T10:20:30"
// has 2024 at 1, 03 at 2, 15 at 3 and the time at 4 to 6, and gives "15.03.2024 10.20.30". With
// "-03:00" behind it there are pieces 7 and 8 too, which are not used, so the offset is dropped
// without shifting the hour.
QString TTarvoDPConsultarLoteRPS::TransformarDate(const QString& AData)
{
    QString t = AData;
    t.replace(u'-', u':');
    const int i = t.indexOf(u'T');
    if (i >= 0) t[i] = u':';
    const QVariantList p = Split(t, QStringLiteral(":"));
    // A piece beyond the end of the list gives an empty text, so a short or empty date does not
    // index out of range.
    const auto peca = [&p](int n) { return n < p.size() ? p.at(n).toString() : QString(); };
    return peca(3) + u'.' + peca(2) + u'.' + peca(1) + u' ' + peca(4) + u'.' + peca(5) + u'.' + peca(6);
}

QDateTime TTarvoDPConsultarLoteRPS::LerDataNFSe(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QDateTime();
    for (const char* formato : {"dd.MM.yyyy HH.mm.ss", "dd.MM.yyyy HH.mm.ss.z", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm",
                                "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (d.isValid()) return d;
    }
    // The XML form is the last try. Its exception becomes an invalid date, so callers have to test
    // the result, as they do with dataLida.
    try {
        return DateTimeXMLToDateTime(t);
    } catch (const EnException&) {
        return QDateTime();
    }
}

// ---- certificate and signing

QString TTarvoDPConsultarLoteRPS::PegarCert()
{
    // Three sources in order: the certificate already used in this run, the one selected earlier,
    // and at last the user's choice. An answer containing "Nenhum" is refused; Executar clears
    // FCert when that exception passes through it.
    if (FCert.trimmed().isEmpty()) FCert = FCertSelecionado;
    if (FCert.trimmed().isEmpty()) FCert = Assinador()->SelecionarCertificado();
    if (FCert.contains(QLatin1String("Nenhum"))) throw EnException(SnEscolherCertificado);
    return FCert;
}

// The choice is kept in FCertSelecionado, so later signatures by this object use the same
// certificate.
void TTarvoDPConsultarLoteRPS::AssinarTagXML(QString& AXml, const QString& ATag)
{
    if (FCertSelecionado.isEmpty()) FCertSelecionado = PegarCert();
    // The empty braces set all 16 options to false; without them the values would be
    // indeterminate.
    std::array<bool, 16> opcoes{};
    AXml = Assinador()->AssinarTag(AXml, ATag, FCertSelecionado, opcoes);
}

// Differs from AssinarTagXML in taking the signature options from TnWsdlGinfes and in leaving
// FCertSelecionado as it is.
void TTarvoDPConsultarLoteRPS::AssinarTagXMLGiss(QString& AXml, const QString& ATag)
{
    const QString cert = PegarCert();
    AXml = Assinador()->AssinarTag(AXml, ATag, cert, TnWsdlGinfes::OpcoesAssinatura());
}

std::shared_ptr<IDSAssinador> TTarvoDPConsultarLoteRPS::Assinador() { return TnUtilNFSE::GetCoDSAssinadorInstancia(); }

bool TTarvoDPConsultarLoteRPS::EhAmbienteHomologacao()
{
    // A configuration that cannot be read answers false, so a caller asking about the environment
    // does not have to handle the exception.
    try {
        return TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).EhAmbienteHomologacao();
    } catch (const EnException&) {
        return false;  // an office without NFS-e configuration
    }
}
