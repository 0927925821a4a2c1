/*
 * Runs a lot query made of one request and offers the readers that its derived queries combine.
 * Consultar loads the data and the address, then ConsultarLoteEReportar sends the request, has the
 * answer turned into a TRetornoWS and reports it. LerConsultaLote reads a whole answer under the
 * options of TnLeituraConsultaLote, while LerListaNfse reads just the NFS-e list of a response
 * already located. FArquivoResposta links the steps: it is set before the answer is read because
 * the failure texts and the loading use it.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf2_U.h"
#include "core/nRegistro.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"
#include <QDir>

void TTarvoDPConsultarLoteRPSAbrasf2::Consultar()
{
    PegarDadosConsulta();
    // Kept in a field because the service object is created later, inside ConsultarLoteEReportar;
    // a query that starts from there must have set the address itself.
    FUrlConsulta = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false);
    ConsultarLoteEReportar();
}

void TTarvoDPConsultarLoteRPSAbrasf2::ConsultarLoteEReportar()
{
    const std::unique_ptr<TWsdlServico> servico = PegarWsdlServicoConsultarLote();
    // The name is taken before the call so that the field is already right when
    // MontarRetornoWSConsultaLote reads the answer.
    FArquivoResposta = servico->PegarNomeArqLogResponse();
    const QString resposta = servico->ChamarAndLog(MontarXMLConsultaLote());
    RelatarRetornoConsultaLote(MontarRetornoWSConsultaLote(resposta), FArquivoResposta);
}

QString TTarvoDPConsultarLoteRPSAbrasf2::InscricaoPrestador() { return FInscrMunicEscrit; }

QString TTarvoDPConsultarLoteRPSAbrasf2::MontarXMLConsultaLote()
{
    // The registration comes from InscricaoPrestador, so a derived query can change how it is
    // written without rebuilding the request.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsEnvio xmlns=\"") + SnNsAbrasfSchema +
           QStringLiteral("\">  <Prestador>    <CpfCnpj>       <Cnpj>") + EscaparXml(FCnpjEscrit) +
           QStringLiteral("</Cnpj>    </CpfCnpj>     <InscricaoMunicipal>") + EscaparXml(InscricaoPrestador()) +
           QStringLiteral("</InscricaoMunicipal>  </Prestador>  <Protocolo>") + EscaparXml(FProtocolo) +
           QStringLiteral("</Protocolo></ConsultarLoteRpsEnvio>");
}

TnXmlNode TTarvoDPConsultarLoteRPSAbrasf2::CarregarResposta(const QString& AXml)
{
    nXMLDocument1.LoadFromXML(AXml, FArquivoResposta);
    const TnXmlNode raiz = nXMLDocument1.DocumentElement();
    // Removing the empty elements first lets the readers treat an element sent empty like one not
    // sent. The node returned belongs to nXMLDocument1, so the next load into that document
    // replaces what it refers to.
    TnXmlUtils::LimparNoVazio(raiz);
    return raiz;
}

bool TTarvoDPConsultarLoteRPSAbrasf2::LerCompNfse(const TnXmlNode& compNfse, TNFSeGerada& nfse,
                                                  const QString& formatoData) const
{
    const TnXmlNode inf = TnXmlUtils::PegarNodePorNome(compNfse, QStringLiteral("InfNfse"));
    // Returns before touching nfse, so on false the caller's entry is unchanged.
    if (inf.IsNull()) return false;
    const TnXmlNode rps = TnXmlUtils::PegarNodePorNome(inf, QStringLiteral("IdentificacaoRps"));
    const auto texto = [](const TnXmlNode& no, const char* nome) {
        const TnXmlNode n = TnXmlUtils::PegarNodePorNome(no, QString::fromLatin1(nome));
        return n.IsNull() ? QString() : n.Text();
    };
    nfse.CodigoEscrit = QString::number(FParCodigoEscrit);
    // A CompNfse without IdentificacaoRps still counts as read, with the RPS number and series
    // empty; a caller that needs them must check for itself, as LerListaNfse does.
    nfse.NumeroRps = rps.IsNull() ? QString() : texto(rps, "Numero");
    nfse.SerieRps = rps.IsNull() ? QString() : texto(rps, "Serie");
    nfse.Status = QStringLiteral("1");
    nfse.CodigoVerificacao = texto(inf, "CodigoVerificacao");
    const QString emissao = texto(inf, "DataEmissao");
    // With the default format "2024-05-03T10:20:30" becomes "03.05.2024 10.20.30".
    const QDateTime d = LerDataNFSe(emissao);
    // An unreadable date is kept as read: the complement write reports it.
    nfse.DataEmissao = d.isValid() ? d.toString(formatoData) : emissao;
    // The first Numero of InfNfse: the NFS-e's own.
    nfse.NumeroNfse = texto(inf, "Numero");
    return true;
}

TRetornoWS TTarvoDPConsultarLoteRPSAbrasf2::LerListaNfse(const TnXmlNode& resposta) const
{
    TRetornoWS r;
    const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("ListaNfse"));
    // Sucesso is left at its default here, and the message pair is the same one LerConsultaLote
    // gives for a lot without NFS-e.
    if (lista.IsNull()) {
        r.Mensagem = SnLoteDetectouProblemas;
        r.Mensagens << SnLoteSemInformacoes;
        return r;
    }
    r.Sucesso = true;
    for (const TnXmlNode& comp : lista.ChildNodes()) {
        const TnXmlNode inf = TnXmlUtils::PegarNodePorNome(comp, QStringLiteral("InfNfse"));
        // Stricter than LerConsultaLote, which needs only the InfNfse: an NFS-e that cannot be
        // tied to an RPS is left out of both the list and the count in the message.
        if (inf.IsNull() || TnXmlUtils::PegarNodePorNome(inf, QStringLiteral("IdentificacaoRps")).IsNull()) continue;
        TNFSeGerada n;
        LerCompNfse(comp, n);
        r.NFSeGeradas << n;
    }
    r.Mensagem = SnLoteConfirmouNFSe.arg(r.NFSeGeradas.size());
    return r;
}

TRetornoWS TTarvoDPConsultarLoteRPSAbrasf2::RespostaSemElemento(const QString& elemento) const
{
    TRetornoWS r;
    r.Mensagem = QStringLiteral("A resposta da consulta do lote não traz o elemento \"%1\": %2").arg(elemento, FArquivoResposta);
    return r;
}

TRetornoWS TTarvoDPConsultarLoteRPSAbrasf2::LerConsultaLote(const QString& AXml, const TnLeituraConsultaLote& leitura)
{
    TRetornoWS r;
    const TnXmlNode raiz = CarregarResposta(AXml);
    const TnXmlNode resposta = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("ConsultarLoteRpsResposta"));
    // When the response element is missing but not required, the reading goes on with a null node:
    // achar then finds nothing and the result is the "no information" failure further down.
    if (resposta.IsNull() && leitura.ExigirResposta) return RespostaSemElemento(QStringLiteral("ConsultarLoteRpsResposta"));
    const auto achar = [&resposta](const QString& nome) {
        return resposta.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(resposta, nome);
    };
    // Lists that are absent or empty are passed over. With two names configured, the first list
    // empty and the second holding two messages, the second one refuses the lot.
    for (const QString& nomeLista : leitura.ListasMensagens) {
        const TnXmlNode erros = achar(nomeLista);
        if (erros.IsNull() || erros.ChildCount() == 0) continue;
        r.Mensagem = SnLoteDetectouProblemas;
        const auto texto = [](const TnXmlNode& no) { return no.IsNull() ? QString() : no.Text(); };
        for (const TnXmlNode& m : erros.ChildNodes()) {
            if (m.ChildCount() == 0) continue;
            // By position, children "E10" and "RPS inválido" give "E10 - RPS inválido". By name, a
            // missing Codigo or Mensagem leaves its side of the dash empty.
            r.Mensagens << (leitura.MensagemPorPosicao
                                ? texto(m.ChildNodes(0)) + QStringLiteral(" - ") + texto(m.ChildNodes(1))
                                : texto(TnXmlUtils::PegarNodePorNome(m, QStringLiteral("Codigo"))) + QStringLiteral(" - ") +
                                      texto(TnXmlUtils::PegarNodePorNome(m, QStringLiteral("Mensagem"))));
        }
        // Returns even if no entry had children and Mensagens is therefore empty: a list with
        // entries is a refusal, and ListaNfse is not looked at.
        return r;
    }
    const TnXmlNode lista = achar(QStringLiteral("ListaNfse"));
    if (lista.IsNull()) {
        r.Mensagem = SnLoteDetectouProblemas;
        r.Mensagens << SnLoteSemInformacoes;
        return r;
    }
    r.Sucesso = true;
    QString compostas;
    for (const TnXmlNode& comp : lista.ChildNodes()) {
        TNFSeGerada n;
        // Entries without InfNfse are skipped before anything is added, which keeps the composed
        // document and NFSeGeradas in step, one element per NFS-e.
        if (!LerCompNfse(comp, n, leitura.FormatoData)) continue;
        compostas += QStringLiteral("<tcCompNfse><Nfse>") + TnXmlUtils::PegarNodePorNome(comp, QStringLiteral("InfNfse")).XML() +
                     QStringLiteral("</Nfse></tcCompNfse>");
        r.NFSeGeradas << n;
    }
    r.Mensagem = SnLoteConfirmouNFSe.arg(r.NFSeGeradas.size());
    // Lot 15 gives "NFSe_geradas_Lote_15.xml" in the destination folder; the name depends on
    // nothing else, so repeating the query for the same lot and folder targets the same file.
    const QString arquivo =
        QDir(FParPastaDestino).filePath(QStringLiteral("NFSe_geradas_Lote_") + QString::number(FParNumeroLoteRPS) + QStringLiteral(".xml"));
    if (leitura.ArquivoComResposta) {
        // What is saved is the loaded root, so the elements removed by CarregarResposta are not in
        // the file.
        TnUtilNFSE::SalvarArquivoComoUTF8(raiz.XML(), arquivo);
        return r;
    }
    const QString documento = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ArrayOfTcCompNfse xmlns:xsi=\"") +
                              SnNsXsi + QStringLiteral("\" xmlns:xsd=\"") + SnNsXsd + QStringLiteral("\">") + compostas +
                              QStringLiteral("</ArrayOfTcCompNfse>");
    // Checked as a document before it is written.
    TnXMLDocument lido;
    lido.LoadFromXML(documento, QStringLiteral("NFSe geradas"));
    // The file is saved while the answer is still being read, before RelatarRetornoConsultaLote
    // records the NFS-e, so it can exist even when that recording fails.
    TnUtilNFSE::SalvarArquivoComoUTF8(documento, arquivo);
    return r;
}
