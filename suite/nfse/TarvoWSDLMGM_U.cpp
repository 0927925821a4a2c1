/*
 * Describes the MGM messages as member tables and exchanges them through the typed SOAP client.
 * Chamar of the send or query object fills a message struct from the request document in
 * FObjetoDado; ChamarOperacao then finds the endpoint, takes the port from PortaMGM and reduces
 * the answer to one text. The part lists that generate the tables here also generate the struct
 * fields in the header, so the two stay in step.
 */
#include "nfse/TarvoWSDLMGM_U.h"
#include "core/nExceptions.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

namespace {
QString mgmSemNamespace() { return QString(); }
// One part name becomes the struct field, the element name and, through Preencher, the name looked
// up in the request document, so it must be the same in all three.
#define TN_MGM_PARTE_ENV(n) TN_MEMBRO_SOAP(EnvNfe, n, #n, SmNaoQualificado, nullptr),
#define TN_MGM_PARTE_CONS(n) TN_MEMBRO_SOAP(ConsultaNfe, n, #n, SmNaoQualificado, nullptr),
constexpr TnMembroSoap kMgmEnvNfe[] = {TN_MGM_PARTES_ENVNFE(TN_MGM_PARTE_ENV)};
// "tipo" has to stay after the common parts: the query fills just the leading entries from the
// document and sets this one itself.
constexpr TnMembroSoap kMgmConsultaNfe[] = {TN_MGM_PARTES_COMUNS(TN_MGM_PARTE_CONS)
                                                TN_MEMBRO_SOAP(ConsultaNfe, tipo, "tipo", SmNaoQualificado, nullptr)};
constexpr TnMembroSoap kMgmRegistro[] = {TN_MEMBRO_SOAP(TnRegistroMGM, okk, "okk", SmNaoQualificado, nullptr)};
// Two shapes of answer share one struct: plain text lands in Texto, records in the repeated item.
constexpr TnMembroSoap kMgmRetorno[] = {TN_MEMBRO_SOAP(TnRetornoMGM, Texto, "Texto", SmTextoDoElemento, nullptr),
                                        TN_MEMBRO_SOAP(TnRetornoMGM, item, "item", SmNaoQualificado | SmRepetido, nullptr)};
constexpr TnTipoSoap kMgmTipoEnvNfe{"EnvNfe", &mgmSemNamespace, kMgmEnvNfe, nullptr, true};
constexpr TnTipoSoap kMgmTipoConsultaNfe{"ConsultaNfe", &mgmSemNamespace, kMgmConsultaNfe, nullptr, true};
constexpr TnTipoSoap kMgmTipoRegistro{"item", &mgmSemNamespace, kMgmRegistro};
constexpr TnTipoSoap kMgmTipoRetorno{"return", &mgmSemNamespace, kMgmRetorno};
#undef TN_MGM_PARTE_ENV
#undef TN_MGM_PARTE_CONS
} // namespace

const TnTipoSoap& EnvNfe::TipoSoap() { return kMgmTipoEnvNfe; }
const TnTipoSoap& ConsultaNfe::TipoSoap() { return kMgmTipoConsultaNfe; }
const TnTipoSoap& TnRegistroMGM::TipoSoap() { return kMgmTipoRegistro; }
const TnTipoSoap& TnRetornoMGM::TipoSoap() { return kMgmTipoRetorno; }

// Looks the service up by name and lets settings override the defaults. For "envio" the default
// namespace ends in "/issqn/wservice/wsnfeenvia.php" and the default action in that path plus
// "/EnvNfe". A name outside the table leaves namespace and action unset, while encoding and style
// are still filled in.
TnPortaSoap PortaMGM(const QString& servico)
{
    static const struct {
        const char* nome;
        const char* caminho;
        const char* operacao;
    } kPortasMGM[] = {{"envio", "wsnfeenvia.php", "EnvNfe"},
                      {"consulta", "wsnfeconsulta.php", "ConsultaNfe"},
                      {"cancelamento", "wsnfecancela.php", "CancelaNfe"}};
    TnPortaSoap p;
    for (const auto& s : kPortasMGM) {
        if (servico != QLatin1String(s.nome)) continue;
        const QString caminho = QStringLiteral("/issqn/wservice/") + QLatin1String(s.caminho);
        const QString chave = QStringLiteral("MGM/") + servico;
        p.Namespace = ConfiguracaoServicoNfse(chave + QStringLiteral("/namespace"),
                                              QStringLiteral("http://nfse.mgm.invalid") + caminho);
        p.AcaoPadrao = ConfiguracaoServicoNfse(chave + QStringLiteral("/acao"), QStringLiteral("http://ws.mgm.invalid") +
                                                                                    caminho + u'/' + QLatin1String(s.operacao));
    }
    p.Encoding = QStringLiteral("ISO-8859-1");
    p.Codificado = true;
    return p;
}

TnWsdlServicoMGM::TnWsdlServicoMGM(IXMLNfseMGM dado)
    : TWsdlServico(QString(), QString(), QString(), false), FObjetoDado(std::move(dado))
{
}

QString TnWsdlServicoMGM::ChamarOperacao(const QString& servico, const QString& operacao, const TnParametroTipado& mensagem)
{
    TnTransporteSoap t;
    // Url locates the service description; the address actually called is the one that the
    // description gives for this service and port.
    t.Url = LerDescricaoServico(Url, QStringLiteral("webservice"), QStringLiteral("webservicePort")).Endereco;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    // The result is the first record's okk; an answer that is no array, its text.
    TnRetornoMGM r;
    // A false return from the client gives an empty result, the same as records without any okk.
    if (!TnClienteSoap(PortaMGM(servico), std::move(t)).ChamarTipado(operacao, {mensagem}, QString(), TnRetornoMGM::TipoSoap(), &r))
        return QString();
    if (r.item.isEmpty()) return r.Texto;
    // Records without a stored okk are skipped: for okk values absent, "A", "B" the result is "A".
    for (const TnRegistroMGM& i : r.item)
        if (i.okk.Stored()) return i.okk.Get();
    return QString();
}

// Writes each part through an untyped pointer, so `mensagem` must be the struct that `partes`
// describes and every listed member must be a QString. A mismatch would compile and corrupt
// memory.
void TnWsdlServicoMGM::Preencher(std::span<const TnMembroSoap> partes, void* mensagem) const
{
    for (const TnMembroSoap& m : partes) *static_cast<QString*>(m.Campo(mensagem)) = FObjetoDado->Get(QString::fromLatin1(m.Nome));
}

QString TnWsdlServicoMGMEnvio::Chamar(const QString&)
{
    // The constructor accepts either kind of request document, so the kind is checked here, before
    // anything is read or sent.
    if (!std::dynamic_pointer_cast<TXMLNfseEnvio>(FObjetoDado)) throw EnException(SnMGMNaoEhEnvio);
    EnvNfe m;
    Preencher(EnvNfe::TipoSoap().Membros, &m);
    return ChamarOperacao(QStringLiteral("envio"), QStringLiteral("EnvNfe"), ParametroSoap(m));
}

QString TnWsdlServicoMGMConsulta::Chamar(const QString&)
{
    ConsultaNfe m;
    // "tipo" is not read from the document (reading would append it there).
    Preencher(ConsultaNfe::TipoSoap().Membros.first(TXMLNfseMGM::ElementosComuns().size()), &m);
    m.tipo = QStringLiteral("2");
    return ChamarOperacao(QStringLiteral("consulta"), QStringLiteral("ConsultaNfe"), ParametroSoap(m));
}
