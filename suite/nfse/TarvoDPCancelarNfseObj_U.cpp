/*
 * Lets a provider's canceller object, FCancelador, work behind the interface of the ABRASF
 * cancellers. Cancelar copies the NFS-e and the office's data into a request, runs Exec,
 * translates the response into a TRetornoWS and saves the returned content in the log folder. It
 * does not call the base Cancelar, so the configuration, service and answer steps of that class
 * are not run.
 */
#include "nfse/TarvoDPCancelarNfseObj_U.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include <QDir>

namespace {
// The adapter under the name the factory asks for, while the library is loaded.
struct TRegistroCancelarNfseObj {
    TRegistroCancelarNfseObj()
    {
        TnClassesNfse::RegistrarCanceladorAbrasf(QStringLiteral("TTarvoDPCancelarNfseObj"),
                                                 [](int e, const QString& p, TnXMLDocument* d) {
                                                     return std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico>(
                                                         new TTarvoDPCancelarNfseObj(e, p, d));
                                                 });
    }
    ~TRegistroCancelarNfseObj() { TnClassesNfse::Remover(QStringLiteral("TTarvoDPCancelarNfseObj")); }
};
const TRegistroCancelarNfseObj kRegistroCancelarNfseObj;
} // namespace

TTarvoDPCancelarNfseObj::~TTarvoDPCancelarNfseObj() = default;

// Goes from the office to its establishment and from there to the municipality, whose CODIGORAIS
// is the result. A null value gives an empty string.
QString TTarvoDPCancelarNfseObj::PegarCodigoMunicipioEscrit()
{
    const QVariant v = PegarValorCampo(
        QStringLiteral("ESTAB TB join ESCRITORIO ES on ES.CODIGOEMPRESA = TB.CODIGOEMPRESA and ES.CODIGOESTAB = TB.CODIGOESTAB "
                       "join MUNICIPIO M on M.SIGLAESTADO = TB.SIGLAESTADO and M.CODIGOMUNIC = TB.CODIGOMUNIC"),
        QStringLiteral("M.CODIGORAIS"), TnCondicao(QStringLiteral("ES.CODIGOESCRIT = ?"), {FCodigoEscrit}));
    return v.isNull() ? QString() : v.toString();
}

TRetornoWS TTarvoDPCancelarNfseObj::Cancelar(const TNFSeGerada& N)
{
    TRetornoWS r;
    r.ArquivoRetorno.clear();
    // A missing or blank number is reported in Mensagem, where the base class throws ENumeroNFSe;
    // nothing is sent or saved.
    if (N.NumeroNfse.trimmed().isEmpty()) {
        r.Sucesso = false;
        r.Mensagem = QStringLiteral("RPS nº ") + N.NumeroRps + QStringLiteral(" série ") + N.SerieRps
                     + QStringLiteral(" não possui o número de NFS-e informado no complemento");
        return r;
    }
    if (!FCancelador) throw EnException(QStringLiteral("O cancelamento da NFS-e não recebeu o cancelador do provedor."));
    bool ok = false;
    // The request holds the RPS number as an integer: " 0012 " gives 12, while an empty text or
    // "12A" throws before Exec.
    const int numeroNS = N.NumeroRps.trimmed().toInt(&ok);
    if (!ok) throw EnException(QStringLiteral("O número do RPS \"%1\" não é um número inteiro.").arg(N.NumeroRps));
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FCodigoEscrit);
    TnCanceladorNfseRequest q;
    q.CodigoEscrit = FCodigoEscrit;
    q.CnpjEscrit = N.CnpjPrestador;
    q.InscrMunicipalEscrit = N.InscricaoMunicipal;
    q.CodigoMunicipioEscrit = PegarCodigoMunicipioEscrit();
    q.CodigoMunicipioNota = N.CodigoMunicipio;
    q.NfseResumo.NfseNumero = N.NumeroNfse;
    q.NfseResumo.NumeroNS = numeroNS;
    q.NfseResumo.SerieNS = N.SerieRps;
    q.NfseResumo.CodigoVerif = N.CodigoVerificacao;
    q.Certificado = FCertificado;
    q.PastaLogs = FPathLog;
    // Points to the local cfg, so it is valid only until this method returns; FCancelador must not
    // keep it.
    q.CfgNfse = &cfg;
    const TnCanceladorNfseResponse s = FCancelador->Exec(q);

    r.Sucesso = s.Sucesso;
    r.DataCancelamento = s.DataCancelamento;
    r.ComplementoStatus = s.ComplementoStatus;
    // Only the first error is passed on, and it fills Mensagem even when Sucesso is true.
    if (!s.Erros.isEmpty()) r.Mensagem = s.Erros.first();
    // A failure always says something.
    else if (!s.Sucesso) r.Mensagem = QStringLiteral("Erro desconhecido");
    if (s.SomenteSolicitacao) r.Status = QStringLiteral("3");
    // The extension is expected without its dot: "pdf" for NFS-e 12 gives Cancelar_Nfse_12.pdf,
    // and an empty one gives Cancelar_Nfse_12.xml.
    const QString extensao = s.ExtensaoArquivo.isEmpty() ? QStringLiteral(".xml") : u'.' + s.ExtensaoArquivo;
    r.ArquivoRetorno = QDir(FPathLog).filePath(QStringLiteral("Cancelar_Nfse_") + N.NumeroNfse + extensao);
    // The folder is made before the save because the file is written straight into it, on failure
    // as well as on success.
    if (!QDir(FPathLog).exists()) QDir().mkpath(FPathLog);
    TnUtilNFSE::SalvarArquivoComoUTF8(s.Conteudo, r.ArquivoRetorno);
    return r;
}
