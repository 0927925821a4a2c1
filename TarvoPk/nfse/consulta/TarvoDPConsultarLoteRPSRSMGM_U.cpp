/*
 * Queries the NFS-e of a single RPS through a service that answers with either a message or the
 * address of a web page. EnviarConsulta sends the credentials and the RPS number;
 * TratarRetornoConsulta downloads the page, keeps a copy in the destination folder and picks four
 * labelled values out of its HTML. Consultar then records the NFS-e or shows the reason for the
 * failure. The lot data must be loaded first, as the request, the file name and the resulting
 * record all depend on it.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSRSMGM_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "net/nEnviarHttp.h"
#include "net/nMascaraLog.h"
#include "nfse/TarvoWSDLMGM_U.h"
#include "nfse/nUtilNFSE.h"
#include "seguranca/nSegredo.h"
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSMGM);

QString TTarvoDPConsultarLoteRPSMGM::CredencialConsulta(const QString& ANome, const QString& APadrao)
{
    // A stored value, deciphered if need be, wins over APadrao. A blank one counts as missing, and
    // when both are empty an exception names the field.
    QString v = QSettings().value(QStringLiteral("nfse/servicos/MGM/consulta/") + ANome).toString().trimmed();
    if (nSegredo::Cifrado(v)) v = nSegredo::Decifrar(v);
    if (v.isEmpty()) v = APadrao;
    if (v.isEmpty()) throw EnException(SnMGMSemCredencial.arg(ANome));
    // Registered before the value is returned, hence before the request holding it is sent and
    // logged.
    RegistrarSegredoLog(v);
    return v;
}

QString TTarvoDPConsultarLoteRPSMGM::NomeArquivoPagina() const
{
    // The folder is joined without a separator, so FParPastaDestino must already end with one.
    return FParPastaDestino + QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS) +
           QStringLiteral("_ResponseDownload.xml");
}

void TTarvoDPConsultarLoteRPSMGM::Consultar()
{
    PegarDadosConsulta();
    const QString resposta = EnviarConsulta();
    TRetornoWS retorno;
    TratarRetornoConsulta(retorno, resposta);
    TnDMPowerParam* usuario = GetProcessoUser();
    if (retorno.Sucesso) {
        AtualizarDadosServicoNotaComplem(retorno.NFSeGeradas);
        // first() relies on Sucesso being set only after an NFS-e has been appended to the list.
        const TNFSeGerada& n = retorno.NFSeGeradas.first();
        usuario->Msg(ntMsgConfirmacao,
                     QStringLiteral("A consulta do lote confirmou a geração da NFSe a partir do lote informado. Série: ") +
                         n.SerieRps + QStringLiteral(" Número: ") + n.NumeroRps + QStringLiteral(" NFSe: ") + n.NumeroNfse);
    } else {
        usuario->Msg(ntMsgInformacao, QStringLiteral("Inconsistência na geração da RPS. ") + retorno.Mensagem);
    }
    usuario->Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + FParPastaDestino +
                                      QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS));
}

QString TTarvoDPConsultarLoteRPSMGM::EnviarConsulta()
{
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    IXMLNfseConsulta req = NewConsultaNfeRequest();
    req->Set(QStringLiteral("usuario"), CredencialConsulta(QStringLiteral("usuario"), QStringLiteral("738250")));
    req->Set(QStringLiteral("pass"), CredencialConsulta(QStringLiteral("pass"), QStringLiteral("804732")));
    req->Set(QStringLiteral("prf"), CredencialConsulta(QStringLiteral("prf"), QStringLiteral("00.000.000/0000-00")));
    req->Set(QStringLiteral("usr"), CredencialConsulta(QStringLiteral("usr"), QString()));
    // Only this one number is asked for, so a query yields at most one NFS-e.
    req->Set(QStringLiteral("ctr"), QString::number(FNumeroNSInicio));
    TnWsdlServicoMGMConsulta servico(req);
    servico.Url = cfg.ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false);
    servico.PathLog = FParPastaDestino;
    servico.Descr = QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS);
    servico.MostrarExceptionPadrao = false;
    return servico.ChamarAndLog(req->XML());
}

QString TTarvoDPConsultarLoteRPSMGM::ExtrairValorCampo(const QString& ALinha, qsizetype APosicao)
{
    // From "Número da NFS-e: <span>123</span>" the text is cut at the closing tag, and what
    // follows the last ">" is kept: "123".
    QString t = ALinha.mid(APosicao);
    const qsizetype fim = t.indexOf(QStringLiteral("</span>"), 0, Qt::CaseInsensitive);
    if (fim >= 0) t.truncate(fim);
    const qsizetype abre = t.lastIndexOf(u'>');
    return abre >= 0 ? t.mid(abre + 1) : t;
}

QString TTarvoDPConsultarLoteRPSMGM::DecodificarPagina(const QByteArray& ACorpo, const QString& AContentType)
{
    static const QRegularExpression charset(QStringLiteral(R"(charset\s*=\s*["']?([A-Za-z0-9_:.-]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The charset of the HTTP header wins over one declared in the first 4096 bytes of the page. A
    // name the decoder does not know falls through to the attempts below.
    QString nome = charset.match(AContentType).captured(1);
    if (nome.isEmpty()) nome = charset.match(QString::fromLatin1(ACorpo.left(4096))).captured(1);
    if (!nome.isEmpty()) {
        QStringDecoder d(nome.toLatin1().constData());
        if (d.isValid()) return d.decode(ACorpo);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString t = utf8.decode(ACorpo);
    // Accented text in a single-byte encoding is rarely valid UTF-8, so an error here points to
    // Windows-1252.
    if (!utf8.hasError()) return t;
    QStringDecoder w1252("windows-1252");
    // Not every Qt build can decode windows-1252 by name; Latin-1 differs from it only in the
    // bytes 80 to 9F.
    return w1252.isValid() ? w1252.decode(ACorpo) : QString::fromLatin1(ACorpo);
}

void TTarvoDPConsultarLoteRPSMGM::TratarRetornoConsulta(TRetornoWS& ARetorno, const QString& AResposta)
{
    // Starts as a failure, so each early return below only has to supply its message.
    ARetorno.Sucesso = false;
    if (!AResposta.contains(QStringLiteral("www."), Qt::CaseInsensitive)) {
        ARetorno.Mensagem = AResposta;
        return;
    }
    // A bare host and path only: no scheme, credentials, blanks or line breaks.
    static const QRegularExpression invalido(QStringLiteral(R"(://|@|\s)"));
    // The whole answer is tested, so even a trailing line break refuses it.
    if (AResposta.contains(invalido)) {
        ARetorno.Mensagem = SnMGMEnderecoInvalido.arg(AResposta);
        return;
    }
    const QString erroDownload =
        QStringLiteral("Erro ao fazer o download na RPS gerada, para visualizar consulte o link: ") + AResposta;
    TnRequisicaoHttp req;
    req.Url = QStringLiteral("https://") + AResposta;
    req.Metodo = "GET";
    const TnRespostaHttp pagina = EnviarHttp(req);
    // Checked before the page is written or decoded, so an oversized one leaves no file.
    if (pagina.Corpo.size() > kMGMTamanhoMaximoPagina) {
        ARetorno.Mensagem = SnMGMPaginaGrande.arg(AResposta);
        return;
    }
    QFile arquivo(NomeArquivoPagina());
    // A short write counts as a failure too. A page left by an earlier query of the same lot is
    // overwritten.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(pagina.Corpo) != pagina.Corpo.size()) {
        ARetorno.Mensagem = erroDownload;
        return;
    }
    arquivo.close();

    // The order matters: valores uses the same indexes, 0 number, 1 control, 2 date and 3 status.
    static const QString rotulos[] = {QStringLiteral("Número da NFS-e"), QStringLiteral("Número do Controle"),
                                      QStringLiteral("Data de Emissão NFS-e"), QStringLiteral("Status da NFS-e")};
    QString valores[4];
    for (const QString& linha : DecodificarPagina(pagina.Corpo, pagina.ContentType).split(u'\n')) {
        const QString minuscula = linha.toLower();
        for (int i = 0; i < 4; ++i) {
            // The search ignores case, but the value is cut from the original line at the position
            // found in its lowercase copy. If a label appears on several lines, the last one wins.
            const qsizetype p = minuscula.indexOf(rotulos[i].toLower());
            if (p >= 0) valores[i] = ExtrairValorCampo(linha, p).trimmed();
        }
    }
    // The status is left out of this test because an empty or unknown one gets its own message
    // below.
    if (valores[0].isEmpty() || valores[1].isEmpty() || valores[2].isEmpty()) {
        ARetorno.Mensagem = erroDownload;
        return;
    }
    const QString status = valores[3].toLower();
    QString codigo;
    // A cancelled NFS-e is also a successful query: "Cancelada" gives "2" and is recorded like an
    // issued one.
    if (status == QStringLiteral("emitida")) codigo = QStringLiteral("1");
    else if (status == QStringLiteral("cancelada")) codigo = QStringLiteral("2");
    else {
        ARetorno.Mensagem = SnMGMStatusDesconhecido.arg(valores[3], AResposta);
        return;
    }
    TNFSeGerada n;
    n.CodigoEscrit = QString::number(FParCodigoEscrit);
    n.NumeroRps = QString::number(FNumeroNSInicio);
    n.SerieRps = FSerieRPSOriginal;
    n.Status = codigo;
    n.CodigoVerificacao = valores[1];
    // Kept exactly as the page shows it, without parsing.
    n.DataEmissao = valores[2];
    n.NumeroNfse = valores[0];
    ARetorno.NFSeGeradas << n;
    // Set last, once the record is complete and in the list.
    ARetorno.Sucesso = true;
}
