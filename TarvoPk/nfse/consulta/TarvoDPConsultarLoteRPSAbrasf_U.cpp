/*
 * Runs the two-step lot query, first the situation and then, if that allows, the lot, and supplies
 * defaults that derived queries replace piece by piece. Each step follows the same path: a service
 * object is created, the request text is built and sent, and a TConsultadorLoteRPSPR0094 set up by
 * PrepararLeitor turns the answer into a TRetornoWS. A successful lot is written to the invoice
 * complements before it is confirmed in the message tree. FArquivoResposta names the answer being
 * handled and must be updated before each reading.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"
#include "nfse/TarvoWSDLRS0399ConsultarNFSe_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSAbrasf);

void TTarvoDPConsultarLoteRPSAbrasf::Consultar()
{
    PegarDadosConsulta();
    FUrlConsulta = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false);

    QString arquivo;
    TRetornoWS r;
    {
        const std::unique_ptr<TWsdlServico> s = PegarWsdlServicoConsultarSituacaoLote();
        const QString resposta = s->ChamarAndLog(MontarXMLConsultaSituacao());
        arquivo = s->PegarNomeArqLogResponse();
        // Set between the call and the reading because PrepararLeitor copies it into the reader;
        // set later, the reader would carry the previous answer's name.
        FArquivoResposta = arquivo;
        r = MontarRetornoWSSituacao(resposta);
    }
    // With the flag on, only situations 3 and 4 go on to the lot; a situation of 2 stops here and
    // its message is shown as an error even though the request succeeded. With the flag off, any
    // situation read successfully goes on.
    if (!r.Sucesso || (FConsultarLoteSomenteQuandoProcessado && r.Situacao != 3 && r.Situacao != 4)) {
        MostrarMensagemNaTree(r.Mensagem, ntMsgErro, r.Mensagens);
    } else {
        const std::unique_ptr<TWsdlServico> l = PegarWsdlServicoConsultarLote();
        const QString resposta = l->ChamarAndLog(MontarXMLConsultaLote());
        arquivo = l->PegarNomeArqLogResponse();
        FArquivoResposta = arquivo;
        const TRetornoWS lote = MontarRetornoWSConsultaLote(resposta);
        // Copied field by field so that r keeps what only the first answer gave, such as Situacao,
        // while the lot's outcome replaces its message and its list.
        r.Sucesso = lote.Sucesso;
        r.Mensagem = lote.Mensagem;
        r.Mensagens = lote.Mensagens;
        r.NFSeGeradas = lote.NFSeGeradas;
        r.ArquivoRetorno = lote.ArquivoRetorno;
        if (r.Sucesso) {
            // The write comes before the confirmation, so if it raises, no success message reaches
            // the tree.
            ChamarAtualizarDadosServicoNotaComplem(r.NFSeGeradas);
            MostrarMensagemNaTree(r.Mensagem, ntMsgConfirmacao, MontarArrayDescrNFSeGeradas(r.NFSeGeradas));
        } else {
            MostrarMensagemNaTree(r.Mensagem, ntMsgErro, r.Mensagens);
        }
    }
    // Names the last answer received: the lot's when it was asked for, otherwise the situation's.
    GetProcessoUser()->MsgTree().Add(ntMsgInformacao, SnParaMaisInformacoes + arquivo);
}

// Reports the outcome for queries that ask for the lot without the situation step, in the same
// order as Consultar: write, confirm, then name the answer file.
void TTarvoDPConsultarLoteRPSAbrasf::RelatarRetornoConsultaLote(const TRetornoWS& ARetorno, const QString& AArquivo)
{
    if (ARetorno.Sucesso) {
        ChamarAtualizarDadosServicoNotaComplem(ARetorno.NFSeGeradas);
        MostrarMensagemNaTree(ARetorno.Mensagem, ntMsgConfirmacao, MontarArrayDescrNFSeGeradas(ARetorno.NFSeGeradas));
    } else {
        MostrarMensagemNaTree(ARetorno.Mensagem, ntMsgErro, ARetorno.Mensagens);
    }
    GetProcessoUser()->MsgTree().Add(ntMsgInformacao, SnParaMaisInformacoes + AArquivo);
}

TNFSeGerada TTarvoDPConsultarLoteRPSAbrasf::NFSeDoInfNfse(const TnXmlNode& AInfNfse, const QString& ANumeroRps,
                                                          const QString& ASerie) const
{
    // A missing element gives empty text instead of an error, and surrounding blanks are removed.
    const auto texto = [&AInfNfse](const char* nome) {
        const TnXmlNode n = TnUtilNFSE::PegarNodePorNome(AInfNfse, QString::fromLatin1(nome));
        return n.IsNull() ? QString() : n.Text().trimmed();
    };
    TNFSeGerada n;
    n.CodigoEscrit = QString::number(FParCodigoEscrit);
    // Number and series come from the caller, so InfNfse is not searched for the RPS.
    n.NumeroRps = ANumeroRps;
    n.SerieRps = ASerie;
    n.Status = QStringLiteral("1");
    n.CodigoVerificacao = texto("CodigoVerificacao");
    const QString emissao = texto("DataEmissao");
    const QDateTime d = TnUtilNFSE::DateTimeXMLToDateTime(emissao);
    // A date that cannot be read is kept as received, so the original text is not lost; a valid
    // one looks like "03.05.2024 10.20.30".
    n.DataEmissao = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy HH.mm.ss")) : emissao;
    n.NumeroNfse = texto("Numero");
    return n;
}

QString RequisicaoConsultaAbrasf100(const QString& elemento, const QString& ns, const QString& cnpj, const QString& im,
                                   const QString& protocolo)
{
    // The namespace is placed in the attribute unescaped, so it must already be valid inside
    // double quotes.
    return RequisicaoConsultaAbrasf(elemento, QStringLiteral("xmlns=\"%1\"").arg(ns), QString(), cnpj, im, protocolo);
}

QString RequisicaoConsultaAbrasf(const QString& elemento, const QString& declaracoes, const QString& atributosPrestador,
                                 const QString& cnpj, const QString& im, const QString& protocolo)
{
    // The declarations and the Prestador attributes go in as given, so they must be well-formed
    // XML, and the attributes need their own leading space because they follow "<Prestador"
    // directly. CNPJ, registration and protocol are escaped and joined with +, so a "%1" inside
    // one of them is not taken as a placeholder.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
           + QStringLiteral("<%1 %2>").arg(elemento, declaracoes) + QStringLiteral("  <Prestador") + atributosPrestador + u'>'
           + QStringLiteral("    <Cnpj>") + cnpj.toHtmlEscaped() + QStringLiteral("</Cnpj>")
           + QStringLiteral("    <InscricaoMunicipal>") + im.toHtmlEscaped() + QStringLiteral("</InscricaoMunicipal>")
           + QStringLiteral("  </Prestador>") + QStringLiteral("  <Protocolo>") + protocolo.toHtmlEscaped()
           + QStringLiteral("</Protocolo>") + QStringLiteral("</%1>").arg(elemento);
}

QString TTarvoDPConsultarLoteRPSAbrasf::MontarXMLConsultaSituacao()
{
    return RequisicaoConsultaAbrasf100(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"), SnNamespaceAbrasf100, FCnpjEscrit, FInscrMunicEscrit, FProtocolo);
}

QString TTarvoDPConsultarLoteRPSAbrasf::MontarXMLConsultaLote()
{
    return RequisicaoConsultaAbrasf100(QStringLiteral("ConsultarLoteRpsEnvio"), SnNamespaceAbrasf100, FCnpjEscrit, FInscrMunicEscrit, FProtocolo);
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSAbrasf::PegarWsdlServicoConsultarSituacaoLote()
{
    // For lot 15 the name is "Consulta_Situacao_Lote_15", against "Consulta_Lote_15" for the lot
    // request, which tells the two exchanges of one query apart.
    return std::make_unique<TWsdlServicoConsultarSituacaoLoteRS0399>(
        FUrlConsulta, QStringLiteral("Consulta_Situacao_Lote_%1").arg(FParNumeroLoteRPS), FParPastaDestino);
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSAbrasf::PegarWsdlServicoConsultarLote()
{
    return std::make_unique<TWsdlServicoConsultarLoteRS0399>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_%1").arg(FParNumeroLoteRPS), FParPastaDestino);
}

void TTarvoDPConsultarLoteRPSAbrasf::ChamarAtualizarDadosServicoNotaComplem(const TNFSeGeradaArray& ANFSeGeradas)
{
    AtualizarDadosServicoNotaComplem(ANFSeGeradas);
}

void TTarvoDPConsultarLoteRPSAbrasf::PrepararLeitor(TConsultadorLoteRPSPR0094& ALeitor)
{
    // The reader works on the query's own document through this pointer and must not outlive the
    // query. The other fields are read at this moment, so the query data and FArquivoResposta have
    // to be in place first.
    ALeitor.XmlDoc = &nXMLDocument1;
    ALeitor.CodigoEscrit = FParCodigoEscrit;
    ALeitor.NomeResposta = FArquivoResposta;
    ALeitor.Lote = FParNumeroLoteRPS;
    ALeitor.Path = FParPastaDestino;
}

TRetornoWS TTarvoDPConsultarLoteRPSAbrasf::MontarRetornoWSSituacao(const QString& AXml)
{
    TConsultadorLoteRPSPR0094 leitor;
    PrepararLeitor(leitor);
    return leitor.MontarRetornoWSSituacao(AXml);
}

TRetornoWS TTarvoDPConsultarLoteRPSAbrasf::MontarRetornoWSConsultaLote(const QString& AXml)
{
    // A new reader for each answer, so nothing collected from the situation's reading carries
    // over. A derived query changes the reading by overriding this method with its own reader
    // class, still set up through PrepararLeitor.
    TConsultadorLoteRPSPR0094 leitor;
    PrepararLeitor(leitor);
    return leitor.MontarRetornoWSConsultaLote(AXml, QString());
}
