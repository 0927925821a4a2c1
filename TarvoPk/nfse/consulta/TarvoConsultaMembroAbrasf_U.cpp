/*
 * Drives lot queries for several municipal systems from one table, so that the systems differ by
 * data rather than by subclass code. The constructor binds the object to its row by class name,
 * and the overridden steps then consult that row when the inherited query calls them. The row
 * picks the service factories, the address keys, the request form, the reader and the source of
 * the series. Where a row keeps a default, the step falls back to the inherited ABRASF behaviour.
 */
#include "nfse/consulta/TarvoConsultaMembroAbrasf_U.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "nfse/TarvoWsdlFozIguacuPR_U.h"
#include "nfse/TarvoWsdlNatalRN_U.h"
#include "nfse/TarvoWsdlOlindaPE_U.h"
#include "nfse/TarvoWsdlPronim_U.h"
#include "nfse/TarvoWsdlSC0126_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nSoapUtils.h"
#include <cstring>

namespace {

using Q = TnRequisicaoConsultaMembro;

// Fields a row leaves out keep the defaults of the struct: the first row, for instance, reads both
// addresses from "URLConsulta" and sends the base request. The designated initializers must follow
// the declaration order of the fields.
const TnPerfilConsultaMembro kConsultas[] = {
    {.Classe = "TTarvoDPConsultarLoteRpsRN0089", .Situacao = CriarWsdlServico<TWsdlServicoConsultaSituacaoRN0089>,
     .Lote = CriarWsdlServico<TWsdlServicoConsultaLoteRN0089>},
    {.Classe = "TTarvoConsultarLoteRPSPR0119", .Situacao = CriarWsdlServico<TWsdlServicoFozIguacuPRConsultaSituacao>,
     .Lote = CriarWsdlServico<TWsdlServicoFozIguacuPRConsultaLote>, .SomenteQuandoProcessado = false},
    {.Classe = "TTarvoConsultarLoteRPSPronim", .Situacao = CriarWsdlServico<TWsdlServicoConsultaSituacaoPronim, false>,
     .Lote = CriarWsdlServico<TWsdlServicoConsultaLotePronim, false>, .Requisicao = Q::SemNamespace},
    {.Classe = "TTarvoConsultarLoteRPSPE0111", .Situacao = CriarWsdlServico<TWsdlServicoEnviarConsultarSituacaoLoteOlindaPE, false>,
     .Lote = CriarWsdlServico<TWsdlServicoConsultarLoteOlindaPE, false>, .ChaveSituacao = "URLConsultaSituacao",
     .ChaveLote = "URLConsultaLote", .Requisicao = Q::EnvelopeArg},
    {.Classe = "TTarvoConsultarLoteRPSSC0126", .Situacao = CriarWsdlServico<TWsdlServicoConsultaSituacaoSC0126>,
     .Lote = CriarWsdlServico<TWsdlServicoConsultaLoteSC0126>, .Requisicao = Q::PrestadorAssinado,
     .Leitor = TnLeitorLoteMembro::InfNfseComPosicaoExtra, .SerieDoProtocolo = true},
};

} // namespace

// The comparison is case-sensitive and the first match wins, so a class name should appear once in
// the table. The returned reference points into static storage and stays valid for the whole run,
// which is what lets FPerfil be a reference.
const TnPerfilConsultaMembro& PerfilConsultaMembro(const char* classe)
{
    for (const TnPerfilConsultaMembro& p : kConsultas)
        if (std::strcmp(p.Classe, classe) == 0) return p;
    throw EnException(QStringLiteral("Consulta de lote RPS sem perfil: ") + QString::fromLatin1(classe));
}

// An unknown class name throws here, so no object exists without a row.
TTarvoConsultaMembroAbrasf::TTarvoConsultaMembroAbrasf(const char* classe) : FPerfil(PerfilConsultaMembro(classe)) {}

void TTarvoConsultaMembroAbrasf::Consultar()
{
    // Set before the inherited run starts, so that the row's choice is in force during it.
    FConsultarLoteSomenteQuandoProcessado = FPerfil.SomenteQuandoProcessado;
    TTarvoDPConsultarLoteRPSAbrasf::Consultar();
}

// Builds both requests from the bare operation name: "ConsultarLoteRps" becomes the root
// "ConsultarLoteRpsEnvio", except in the Arg form, which uses the name without the suffix.
QString TTarvoConsultaMembroAbrasf::Requisicao(const QString& operacao)
{
    const QString envio = operacao + QStringLiteral("Envio");
    switch (FPerfil.Requisicao) {
    case Q::SemNamespace:
        return RequisicaoConsultaAbrasf(envio, QStringLiteral("xmlns:xsi=\"%1\" xmlns:xsd=\"%2\"").arg(SnNsXsi, SnNsXsd), QString(),
                                        FCnpjEscrit, FInscrMunicEscrit, FProtocolo);
    case Q::EnvelopeArg: {
        // A registration that is blank after trimming drops its whole element instead of sending
        // an empty one.
        const QString im = FInscrMunicEscrit.trimmed();
        // The placeholders are filled in the literals before the office's data is joined on, so a
        // percent sign in the data is never taken for a placeholder. The data is escaped for the
        // same reason of keeping the XML well formed.
        const QString corpo = QStringLiteral("<%1 xmlns=\"%2\"><Arg><Prestador><Cnpj>").arg(operacao, NamespaceOlindaPE()) +
                              FCnpjEscrit.toHtmlEscaped() + QStringLiteral("</Cnpj>") +
                              (im.isEmpty() ? QString()
                                            : QStringLiteral("<InscricaoMunicipal>") + im.toHtmlEscaped() +
                                                  QStringLiteral("</InscricaoMunicipal>")) +
                              QStringLiteral("</Prestador><Protocolo>") + FProtocolo.toHtmlEscaped() +
                              QStringLiteral("</Protocolo></Arg></%1>").arg(operacao);
        return QStringLiteral("<?xml version=\"1.0\"?>") + EnveloparParaSoapPadrao(corpo);
    }
    case Q::PrestadorAssinado: {
        QString xml = RequisicaoConsultaAbrasf(envio, QStringLiteral("xmlns=\"%1\"").arg(Services::Porta().Namespace),
                                               QStringLiteral(" id=\"assinar\""), FCnpjEscrit, FInscrMunicEscrit, FProtocolo);
        // Signing comes last: a later change to the content of Prestador would invalidate the
        // signature.
        AssinarTagXML(xml, QStringLiteral("Prestador"));
        return xml;
    }
    case Q::Base: break;
    }
    // The calls are qualified with the base class on purpose. A virtual call would come back to
    // the overrides below, which call this method again, and never end.
    return envio.startsWith(QLatin1String("ConsultarSituacao")) ? TTarvoDPConsultarLoteRPSAbrasf::MontarXMLConsultaSituacao()
                                                                 : TTarvoDPConsultarLoteRPSAbrasf::MontarXMLConsultaLote();
}

QString TTarvoConsultaMembroAbrasf::MontarXMLConsultaSituacao() { return Requisicao(QStringLiteral("ConsultarSituacaoLoteRps")); }

QString TTarvoConsultaMembroAbrasf::MontarXMLConsultaLote() { return Requisicao(QStringLiteral("ConsultarLoteRps")); }

// The log name carries the lot number, so lot 57 gives "Consulta_Situacao_Lote_57". The service
// receives a pointer to this query's XML document and must not be used after the query is gone.
std::unique_ptr<TWsdlServico> TTarvoConsultaMembroAbrasf::PegarWsdlServicoConsultarSituacaoLote()
{
    return FPerfil.Situacao(TnUtilNFSE::VarNfse(QString::fromLatin1(FPerfil.ChaveSituacao), FParCodigoEscrit, false),
                            QStringLiteral("Consulta_Situacao_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino,
                            &nXMLDocument1);
}

std::unique_ptr<TWsdlServico> TTarvoConsultaMembroAbrasf::PegarWsdlServicoConsultarLote()
{
    return FPerfil.Lote(TnUtilNFSE::VarNfse(QString::fromLatin1(FPerfil.ChaveLote), FParCodigoEscrit, false),
                        QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, &nXMLDocument1);
}

void TTarvoConsultaMembroAbrasf::ChamarAtualizarDadosServicoNotaComplem(const TNFSeGeradaArray& ANFSeGeradas)
{
    if (!FPerfil.SerieDoProtocolo) {
        TTarvoDPConsultarLoteRPSAbrasf::ChamarAtualizarDadosServicoNotaComplem(ANFSeGeradas);
        return;
    }
    // The series is looked up once by the lot's protocol and stamped on a copy of the notes, since
    // the received array is const. Series read from the answer are overwritten.
    const QString serie = PegarValorCampo(QStringLiteral("LOTERPSPROTOCOLO"), QStringLiteral("SERIERPSORIGINAL"),
                                          TnCondicao(QStringLiteral("PROTOCOLORECEB = ?"), {FProtocolo}))
                              .toString();
    TNFSeGeradaArray notas = ANFSeGeradas;
    for (TNFSeGerada& n : notas) n.SerieRps = serie;
    AtualizarDadosServicoNotaComplem(notas);
}

TRetornoWS TTarvoConsultaMembroAbrasf::MontarRetornoWSConsultaLote(const QString& AXml)
{
    if (FPerfil.Leitor == TnLeitorLoteMembro::Base) return TTarvoDPConsultarLoteRPSAbrasf::MontarRetornoWSConsultaLote(AXml);
    // The reader lives for this one answer and has to be prepared from the query before it parses.
    TConsultadorLoteRPSSC0126 leitor;
    PrepararLeitor(leitor);
    return leitor.MontarRetornoWSConsultaLote(AXml, QString());
}
