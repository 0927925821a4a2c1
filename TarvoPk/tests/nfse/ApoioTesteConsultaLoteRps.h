/*
 * Prepares offices, invoices and a frozen clock for testing the lot queries, and gives the tests
 * two ways to get a process. One creates a registered module by its class name; the other builds a
 * query base whose provider routines only note which of them was chosen. That base also returns a
 * recording signer, so a test can see the certificate and options passed on without signing
 * anything. After a run, the NFS-e columns of the complement are read back as text and compared
 * with a list in the same column order.
 */
#pragma once
// Support of the tests of the lot queries (test_consulta_lote_rps.cpp and
// test_consulta_lote_rps_*.cpp): the fixture with its invoices and query
// base, the processes created by name, and a signer of the test.
#include "nTestes.h"
#include "nServidorTesteSoap.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSBase_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRpsObj_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "xml/nAssinador.h"
#include "xml/nSoapUtils.h"
#include "xml/nValidadorXsd.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nAction.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>

namespace apoio_consulta_lote_rps {

using apoio_faturamento::InserirNota;

// The deleter is a plain function pointer taking the common base, so one pointer type can hold
// both registered modules and objects made with new. Each creator supplies the way of destruction
// that fits.
template <class T>
using ClrProc = std::unique_ptr<T, void (*)(TnDataModule*)>;

template <class T>
inline ClrProc<T> clrCriar(const QString& nome)
{
    // The module comes from the registry as its base type, and T must match the class registered
    // under nome. On a mismatch the test is marked as failed but goes on with an empty pointer,
    // for which unique_ptr does not call the deleter.
    auto* dm = CriarDMNovo(nome);
    auto* t = dynamic_cast<T*>(dm);
    EXPECT_NE(t, nullptr) << nome.toStdString();
    return ClrProc<T>(t, [](TnDataModule* p) { DestruirDMDefinitivo(p); });
}

// A stored date-time as the engine returns it (a date-time, or its text).
inline QDateTime clrDataHora(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QString t = v.toString().trimmed();
    // QDateTime::fromString has to match the whole text, so values with milliseconds need formats
    // of their own. The first valid result wins, and only when none fits does the conversion fall
    // back to the one of QVariant.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss.zzz"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return v.toDateTime();
}

// Fills one generated invoice as a provider would return it, with every value as text. The issue
// date uses dots in both date and time.
inline TNFSeGerada clrNfse(int escrit, const QString& serie, int rps, const QString& nfse, const QString& verif = QStringLiteral("V1"),
                    const QString& emissao = QStringLiteral("15.03.2019 10.20.30"))
{
    TNFSeGerada n;
    n.CodigoEscrit = QString::number(escrit);
    n.SerieRps = serie;
    n.NumeroRps = QString::number(rps);
    n.Status = QStringLiteral("1");
    n.NumeroNfse = nfse;
    n.CodigoVerificacao = verif;
    n.DataEmissao = emissao;
    return n;
}

// A signer that records what it is asked.
class ClrAssinador : public IDSAssinador {
public:
    // The answer SelecionarCertificado will give. A test compares it with Certificado to see
    // whether the chosen certificate reached the signing call.
    QString Escolha = QStringLiteral("A1:ESCOLHIDO");
    int Escolhas = 0;
    QString Certificado;
    std::array<bool, 16> Opcoes{};
    QString SelecionarCertificado() override
    {
        ++Escolhas;
        return Escolha;
    }
    QString AssinarTag(const QString& xml, const QString& tag, const QString& certificado,
                       const std::array<bool, 16>& opcoes) override
    {
        // Only the certificate and options of the latest call are kept, whereas Escolhas counts up
        // over all selections.
        Certificado = certificado;
        Opcoes = opcoes;
        // The tag is appended as an XML comment, so signing "<a/>" for the tag Lote gives
        // "<a/><!--Lote-->". The input stays readable, and several signings show up in their
        // order.
        return xml + QStringLiteral("<!--") + tag + QStringLiteral("-->");
    }
};

// The query base with its routines and its signer observed.
class ClrConsultaBase : public TTarvoDPConsultarLoteRPS {
public:
    // Stays empty until one of the overridden routines runs, so an empty value means that none was
    // reached.
    QString Rotina;
    // Shared with the process through Assinador, which returns this same object, so the test can
    // inspect it after the run.
    std::shared_ptr<ClrAssinador> Fake = std::make_shared<ClrAssinador>();
protected:
    void ConsultarLoteRPSBetha() override { Rotina = QStringLiteral("Betha"); }
    void ExecutarNotaControl() override { Rotina = QStringLiteral("NotaControl"); }
    void ConsultarLoteRPSIPM() override { Rotina = QStringLiteral("IPM"); }
    void ConsultarLoteRPSDSF() override { Rotina = QStringLiteral("DSF"); }
    // The label is PR0094 and not the name of the routine, so tests that expect this branch must
    // compare with that text.
    void ConsultarLoteRPSAbrasf() override { Rotina = QStringLiteral("PR0094"); }
    void ConsultarLoteRPSBethaVersao2() override { Rotina = QStringLiteral("BethaVersao2"); }
    std::shared_ptr<IDSAssinador> Assinador() override { return Fake; }
};

class ConsultaLoteRpsTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        // A fixed clock, milliseconds included, makes text derived from the current time the same
        // in every run.
        SetRelogio([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15, 123)); });
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Curitiba"},
                                   {"CODIGORAIS", 7535}, {"CODIGOFEDERAL", 4106902}, {"INTEGRARNFSEAPITERC", "1"}});
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "4455"}, {"SIGLAESTADO", "PR"},
                               {"CODIGOMUNIC", 20}});
        // This establishment has no state and no municipality. Office 3 is attached to it to test
        // that case.
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"NOMEESTAB", "Sem município"},
                               {"INSCRFEDERAL", "22.333.444/0001-90"}});
        // The configured query address is a port on the local machine, so a query that is not
        // redirected by the test does not go out to a provider.
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Provedor"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES", QStringLiteral("URLConsulta=http://127.0.0.1:1/nada")}});
        Escritorio(1, 6);
        Escritorio(2, 160);
        Escritorio(3, 6, 2);
        // Offices 1 and 2 both have an invoice A/10. A query or update that forgets the office in
        // its condition therefore touches a row the tests can check.
        InserirNota(1, QStringLiteral("A"), 10);
        InserirNota(1, QStringLiteral("A"), 11);
        InserirNota(2, QStringLiteral("A"), 10);
        Complemento(1, 10);
        Complemento(1, 11);
        Complemento(2, 10);
    }
    void TearDown() override
    {
        SetRelogio(nullptr);
        // The selection hangs on the connection and not on the fixture, so an office chosen during
        // a test would carry over to the next one.
        nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
        TnTesteBanco::TearDown();
    }
    static void Escritorio(int codigo, int sistema, int estab = 1)
    {
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", codigo}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(codigo)},
                                    {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", estab}, {"SISTEMANFSE", sistema},
                                    {"CODIGOCFGNFSE", 1}});
    }
    static void Sistema(int escrit, int sistema)
    {
        ExecutarOutroDesktop("UPDATE ESCRITORIO SET SISTEMANFSE = ? WHERE CODIGOESCRIT = ?", {sistema, escrit});
    }
    static void Complemento(int escrit, int numero, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"SERIENS", "A"}, {"NUMERONS", numero}};
        // Entries of extra replace the defaults of the same name, the key columns included.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("SERVICONOTACOMPLEM", v);
    }
    static void Protocolo(int escrit, int lote, const QString& protocolo = QStringLiteral("PRT-7"))
    {
        // The lot covers invoices 10 to 11 of series A, which are the ones SetUp creates for
        // office 1.
        InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", escrit}, {"NUMEROLOTERPS", lote}, {"PROTOCOLORECEB", protocolo},
                                          {"DATAEMISSAO", QDateTime(QDate(2025, 3, 9), QTime(8, 15, 0))}, {"STATUS", "2"},
                                          {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 10}, {"NUMERONSFIM", 11}});
    }
    // The complement's NFS-e columns as text.
    static QStringList NFSe(int escrit, int numero)
    {
        // The order of the columns fixes the positions used below: 0 to 2 are plain text, 3 and 4
        // are dates.
        const QVariant v = PegarValorCampo(
            QStringLiteral("SERVICONOTACOMPLEM"),
            QStringLiteral("NFSESTATUS;NFSENUMERO;NFSECODIGOVERIF;NFSEDATAEMISSAO;NFSECANCELAMENTODATA"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?"), {escrit, QStringLiteral("A"), numero}));
        // The marker keeps a missing row apart from a row whose five columns are all null, which
        // gives five empty strings.
        if (v.isNull()) return {QStringLiteral("<sem complemento>")};
        QStringList r;
        const QVariantList l = v.toList();
        for (int i = 0; i < l.size(); ++i) {
            if (l[i].isNull()) r << QString();
            else if (i >= 3) r << clrDataHora(l[i]).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            else r << l[i].toString().trimmed();
        }
        return r;
    }
    // The expected counterpart of NFSe, in the same column order. The default for the cancellation
    // compares equal to a null column, since Qt treats null and empty strings as equal.
    static QStringList Nfse(const char* status, const char* numero, const char* verif, const char* emissao,
                            const char* cancelamento = "")
    {
        return {QString::fromLatin1(status), QString::fromLatin1(numero), QString::fromLatin1(verif),
                QString::fromLatin1(emissao), QString::fromLatin1(cancelamento)};
    }
    ClrProc<ClrConsultaBase> Base(int escrit = 1, int lote = 7)
    {
        // The object is made with new and not through the registry, so it is freed with delete,
        // and the three parameters have to be added here before a run can read them.
        auto p = ClrProc<ClrConsultaBase>(new ClrConsultaBase(), [](TnDataModule* d) { delete d; });
        p->npqPowerParam.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::String).SetValue(escrit);
        p->npqPowerParam.AddParam(QStringLiteral("pNumeroLoteRPS"), TnTipoParam::String).SetValue(lote);
        p->npqPowerParam.AddParam(QStringLiteral("pPastaDestino"), TnTipoParam::String).SetValue(m_pasta.path());
        return p;
    }
    // Ends with a separator, so a file name can be appended directly.
    QString Pasta() const { return m_pasta.path() + QDir::separator(); }
    QTemporaryDir m_pasta;
};

} // namespace apoio_consulta_lote_rps
