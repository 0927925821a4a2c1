// The lot queries: the write of issued NFS-e into the invoice complements,
// the query base (parameters, office and lot data, dispatch, dates,
// certificate and signing options, lot answers), the "Consultar Lote de RPS"
// dialog, the object-model query with a consultant of the test's own, and the
// ABRASF level against the loopback provider server.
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

namespace {

using apoio_faturamento::InserirNota;

// Owning pointer whose deleter is a plain function pointer, so one type serves two ways of
// release: modules created by name go through DestruirDMDefinitivo, while the fixture's Base()
// hands in an ordinary delete. The deleter has to be given at construction.
template <class T>
using ClrProc = std::unique_ptr<T, void (*)(TnDataModule*)>;

// Creates a module by its registered name and hands it over as T. The check is an EXPECT because
// gtest's ASSERT macros can't be used in a function that returns a value; when the module is of
// another type the failure is recorded and the returned pointer is null.
template <class T>
ClrProc<T> clrCriar(const QString& nome)
{
    auto* dm = CriarDMNovo(nome);
    auto* t = dynamic_cast<T*>(dm);
    EXPECT_NE(t, nullptr) << nome.toStdString();
    return ClrProc<T>(t, [](TnDataModule* p) { DestruirDMDefinitivo(p); });
}

// A stored date-time as the engine returns it (a date-time, or its text).
QDateTime clrDataHora(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QString t = v.toString().trimmed();
    // The patterns are tried in turn because a fixed format has to match the whole text:
    // "2019-03-15 10:20:30.000" fails the first two and is read by the third.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss.zzz"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    // Last resort is the variant's own conversion. If that fails too, the result is an invalid
    // date-time, which NFSe() turns into an empty string, so the comparison there fails visibly.
    return v.toDateTime();
}

// Builds an issued NFS-e with status "1" from an office, series, RPS and NFS-e number. The default
// issue date is in the dotted form that TransformarDate makes of "2019-03-15T10:20:30", so a test
// that passes no date follows the same path as an answer converted that way.
TNFSeGerada clrNfse(int escrit, const QString& serie, int rps, const QString& nfse, const QString& verif = QStringLiteral("V1"),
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
    // What the certificate choice returns. A test sets it to "Nenhum certificado selecionado" to
    // play the case in which nothing was chosen.
    QString Escolha = QStringLiteral("A1:ESCOLHIDO");
    // Number of times a choice was asked for; zero shows that a certificate handed in beforehand
    // was used without asking.
    int Escolhas = 0;
    QString Certificado;
    // Signing options of the latest call. They start as false in all 16 positions, and each
    // signing call overwrites the whole array, so a test must compare them before it signs again.
    std::array<bool, 16> Opcoes{};
    QString SelecionarCertificado() override
    {
        ++Escolhas;
        return Escolha;
    }
    QString AssinarTag(const QString& xml, const QString& tag, const QString& certificado,
                       const std::array<bool, 16>& opcoes) override
    {
        Certificado = certificado;
        Opcoes = opcoes;
        // Instead of a signature, the tag name is appended as an XML comment. Signing "InfRps" in
        // <a/> gives <a/><!--InfRps-->, so the text shows both that the signer was called and for
        // which tag.
        return xml + QStringLiteral("<!--") + tag + QStringLiteral("-->");
    }
};

// The query base with its routines and its signer observed.
class ClrConsultaBase : public TTarvoDPConsultarLoteRPS {
public:
    // Name of the routine that the dispatch reached. It stays empty when none of the overrides
    // below ran, which is how the test recognises a system without a routine.
    QString Rotina;
    // Held here as well as returned by Assinador(), so a test can set the choice before the run
    // and read the recorded values after it.
    std::shared_ptr<ClrAssinador> Fake = std::make_shared<ClrAssinador>();
protected:
    // These overrides replace the provider routines with a note of their name, so Executar() can
    // be tested for its choice by system number without contacting a server.
    void ConsultarLoteRPSBetha() override { Rotina = QStringLiteral("Betha"); }
    void ExecutarNotaControl() override { Rotina = QStringLiteral("NotaControl"); }
    void ConsultarLoteRPSIPM() override { Rotina = QStringLiteral("IPM"); }
    void ConsultarLoteRPSDSF() override { Rotina = QStringLiteral("DSF"); }
    void ConsultarLoteRPSAbrasf() override { Rotina = QStringLiteral("PR0094"); }
    void ConsultarLoteRPSBethaVersao2() override { Rotina = QStringLiteral("BethaVersao2"); }
    std::shared_ptr<IDSAssinador> Assinador() override { return Fake; }
};

// A lot query the dialog runs: records what it was given, fails on request.
class ClrConsultaDupla : public TTarvoDPConsultarLoteRPS {
public:
    // Snapshot of one query's inputs. The numbers and texts are copies and stay readable after the
    // query object is gone; usuario is a bare pointer, which the tests compare by address without
    // following it.
    struct Visto {
        int lote;
        int escrit;
        QString pasta, arquivo, cert;
        TnDMPowerParam* usuario;
    };
    // Static, because the dialog creates the queries itself and the test holds no pointer to them.
    // The list therefore survives from one test to the next and must be cleared in SetUp.
    static QList<Visto>& Vistos()
    {
        static QList<Visto> v;
        return v;
    }
    // Lot number whose query has to fail. Zero means no failure, since the tests number their lots
    // from 1.
    static int& FalharNoLote()
    {
        static int f = 0;
        return f;
    }
    void Consultar() override
    {
        // Recorded before the possible throw, so a failing lot still appears among the visited
        // ones; its confirmation, added after the throw, does not. With lots 1, 2, 3 and a failure
        // at 2, the list holds three lots and the messages confirm two.
        Vistos() << Visto{FParNumeroLoteRPS, FParCodigoEscrit, FParPastaDestino, FParNomeArquivoOrigem, FCertSelecionado,
                          FProcessoUser};
        if (FParNumeroLoteRPS == FalharNoLote()) throw EnException(QStringLiteral("falhou o lote %1").arg(FParNumeroLoteRPS));
        GetProcessoUser()->MsgTree().Add(ntMsgConfirmacao, QStringLiteral("consultado %1").arg(FParNumeroLoteRPS));
    }
};

// An object-model consultant of the test.
class ClrConsultor : public TnConsultadorNfse {
public:
    // Counts destructor runs. The consultant is handed over through a unique_ptr, so after that
    // this counter is how a test can tell when its owner released it.
    static int& Liberados()
    {
        static int n = 0;
        return n;
    }
    // Copy of the latest request, kept outside the consultant so it can be read whatever the life
    // of the object that received it.
    static TnConsultadorNfseRequest& Pedido()
    {
        static TnConsultadorNfseRequest r;
        return r;
    }
    // The answer Exec will give. A test fills it before running the query; SetUp replaces it with
    // an empty one so that no answer leaks from the test before.
    static TnConsultadorNfseResponse& Resposta()
    {
        static TnConsultadorNfseResponse r;
        return r;
    }
    ~ClrConsultor() override { ++Liberados(); }
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override
    {
        Pedido() = request;
        // The static copy outlives the query, so the configuration and the progress hook, which
        // belong to the run, are dropped from it. A test that needs them has to look at them
        // inside Exec.
        Pedido().CfgNfse = nullptr;
        Pedido().Progresso = nullptr;
        return Resposta();
    }
};

// Summary of one NFS-e as the consultant returns it. The verification code is derived from the
// number, "901" giving "CV901", so a test can see that the code stored with an invoice came from
// the same record.
TnNfseResumo clrResumo(const char* nfse, int rps)
{
    TnNfseResumo r;
    r.NfseNumero = QString::fromLatin1(nfse);
    r.NumeroNS = rps;
    r.SerieNS = QStringLiteral("A");
    r.CodigoVerif = QStringLiteral("CV") + QString::fromLatin1(nfse);
    r.DataEmissao = QDateTime(QDate(2019, 3, 15), QTime(10, 20, 30));
    return r;
}

// Common ground of the tests: three offices that differ in NFS-e system or establishment, a few
// invoices with empty complements, a frozen clock and a temporary destination folder. Lot protocol
// rows are left out on purpose of clarity in each test: those that need one call Protocolo()
// themselves, since its absence is also a tested case.
class ConsultaLoteRpsTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Without a usable folder the tests that save and read back files would fail for a reason
        // unrelated to the queries, so the setup stops here.
        ASSERT_TRUE(m_pasta.isValid());
        // Fixed time down to the millisecond, because the names of saved files carry it: 10 March
        // 2025, 09:30:15.123 becomes 250310093015123.
        SetRelogio([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15, 123)); });
        // The municipality supplies the RAIS and federal codes of the query data and, through
        // INTEGRARNFSEAPITERC, the flag that the dialog shows for the outside integration.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Curitiba"},
                                   {"CODIGORAIS", 7535}, {"CODIGOFEDERAL", 4106902}, {"INTEGRARNFSEAPITERC", "1"}});
        // The registration number is stored with punctuation on purpose of the comparison in
        // DadosDaConsulta, which expects the digits alone.
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "4455"}, {"SIGLAESTADO", "PR"},
                               {"CODIGOMUNIC", 20}});
        // No state and no municipality code here: through office 3 this establishment leads to a
        // federal code of zero and to a false integration flag.
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"NOMEESTAB", "Sem município"},
                               {"INSCRFEDERAL", "22.333.444/0001-90"}});
        // TIPOAMBIENTE "2" is the value for which EhAmbienteHomologacao() is expected to be true.
        // The address in CONFIGURACOES is replaced by the ABRASF fixture with that of its loopback
        // server.
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Provedor"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES", QStringLiteral("URLConsulta=http://127.0.0.1:1/nada")}});
        // Office 1 uses system 6, office 2 system 160, whose cancelled notes are protected, and
        // office 3 system 6 with the establishment that has no municipality. Tests that need
        // another system change it with Sistema().
        Escritorio(1, 6);
        Escritorio(2, 160);
        Escritorio(3, 6, 2);
        // Offices 1 and 2 share the number 10 in series A, which shows whether a write also
        // filters by office. Invoice 12 is missing, and several tests depend on that to provoke
        // the report about an unknown invoice.
        InserirNota(1, QStringLiteral("A"), 10);
        InserirNota(1, QStringLiteral("A"), 11);
        InserirNota(2, QStringLiteral("A"), 10);
        Complemento(1, 10);
        Complemento(1, 11);
        Complemento(2, 10);
    }
    void TearDown() override
    {
        // The clock is global to the process; left in place, the fixed time would carry over into
        // the tests that follow.
        SetRelogio(nullptr);
        // ConfiguracaoDoPainel puts an office into the connection's shared selection. Removing it
        // here, after each test, keeps that office from becoming the starting selection of the
        // next one.
        nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
        TnTesteBanco::TearDown();
    }
    static void Escritorio(int codigo, int sistema, int estab = 1)
    {
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", codigo}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(codigo)},
                                    {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", estab}, {"SISTEMANFSE", sistema},
                                    {"CODIGOCFGNFSE", 1}});
    }
    // Moves an office to another NFS-e system. Call it before the query or dialog is run, since
    // the routine, the parameter checks and the answer's file name depend on the stored value.
    static void Sistema(int escrit, int sistema)
    {
        // The values follow the question marks of the statement, system first and office second,
        // which is the reverse of this function's arguments.
        ExecutarOutroDesktop("UPDATE ESCRITORIO SET SISTEMANFSE = ? WHERE CODIGOESCRIT = ?", {sistema, escrit});
    }
    static void Complemento(int escrit, int numero, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"SERIENS", "A"}, {"NUMERONS", numero}};
        // Inserting into the map replaces an existing key, so extra can override the three key
        // columns as well as add others.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("SERVICONOTACOMPLEM", v);
    }
    // Receipt row of a lot covering RPS 10 to 11 of series A. PegarDadosConsulta() takes protocol,
    // series, range and issue date from it, and the dialog takes from these rows which lots of a
    // selection it will query.
    static void Protocolo(int escrit, int lote, const QString& protocolo = QStringLiteral("PRT-7"))
    {
        InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", escrit}, {"NUMEROLOTERPS", lote}, {"PROTOCOLORECEB", protocolo},
                                          {"DATAEMISSAO", QDateTime(QDate(2025, 3, 9), QTime(8, 15, 0))}, {"STATUS", "2"},
                                          {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 10}, {"NUMERONSFIM", 11}});
    }
    // The complement's NFS-e columns as text.
    static QStringList NFSe(int escrit, int numero)
    {
        // Five columns are asked for in one call, separated by semicolons, and come back as a list
        // in that order; the index test below relies on it.
        const QVariant v = PegarValorCampo(
            QStringLiteral("SERVICONOTACOMPLEM"),
            QStringLiteral("NFSESTATUS;NFSENUMERO;NFSECODIGOVERIF;NFSEDATAEMISSAO;NFSECANCELAMENTODATA"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?"), {escrit, QStringLiteral("A"), numero}));
        // A marker of its own for a missing row, since a complement that exists without NFS-e data
        // reads as five empty strings and must not be confused with it.
        if (v.isNull()) return {QStringLiteral("<sem complemento>")};
        QStringList r;
        const QVariantList l = v.toList();
        // Nulls become empty text. Positions 3 and 4 are the issue and cancellation dates and get
        // one fixed format; the first three are trimmed, so padding in the stored text does not
        // affect the comparison.
        for (int i = 0; i < l.size(); ++i) {
            if (l[i].isNull()) r << QString();
            else if (i >= 3) r << clrDataHora(l[i]).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            else r << l[i].toString().trimmed();
        }
        return r;
    }
    // Builds the expected value for NFSe() above. The two names differ only in case: NFSe reads
    // the database, Nfse just puts five texts in the same column order, with an empty cancellation
    // date unless one is given.
    static QStringList Nfse(const char* status, const char* numero, const char* verif, const char* emissao,
                            const char* cancelamento = "")
    {
        return {QString::fromLatin1(status), QString::fromLatin1(numero), QString::fromLatin1(verif),
                QString::fromLatin1(emissao), QString::fromLatin1(cancelamento)};
    }
    ClrProc<ClrConsultaBase> Base(int escrit = 1, int lote = 7)
    {
        // Created directly and released with a plain delete, because this observing class is not
        // registered under a name. The three parameters are therefore added by hand, and a test
        // that needs pNomeArquivoOrigem has to add that one too.
        auto p = ClrProc<ClrConsultaBase>(new ClrConsultaBase(), [](TnDataModule* d) { delete d; });
        p->npqPowerParam.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::String).SetValue(escrit);
        p->npqPowerParam.AddParam(QStringLiteral("pNumeroLoteRPS"), TnTipoParam::String).SetValue(lote);
        p->npqPowerParam.AddParam(QStringLiteral("pPastaDestino"), TnTipoParam::String).SetValue(m_pasta.path());
        return p;
    }
    // The destination folder as CarregarParametros() leaves it for most systems, with a separator
    // at the end, ready for a file name to be appended.
    QString Pasta() const { return m_pasta.path() + QDir::separator(); }
    // Deleted with its contents when the fixture is destroyed, so answer files saved by one test
    // are not found by the next.
    QTemporaryDir m_pasta;
};

} // namespace

// ==== the write of issued NFS-e

// Invoices 10 and 11 written in one call, each column as read; the
// verification code "null" is written empty and a quote is kept as it is.
TEST_F(ConsultaLoteRpsTeste, NFSeGravadasNosComplementos)
{
    // This record uses slashes in the issue date and dots in the cancellation date, so one call
    // shows that both spellings are read.
    TNFSeGerada cancelada = clrNfse(1, QStringLiteral("A"), 11, QStringLiteral("902"), QStringLiteral("AB'12"),
                                    QStringLiteral("16/03/2019 08:00:00"));
    cancelada.Status = QStringLiteral("2");
    cancelada.DataCancelamento = QStringLiteral("20.03.2019 09.10.11");
    // The process made by Base() is a temporary that lives until the end of this statement: long
    // enough to receive messages during the write, but gone before the checks below.
    TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(
        {clrNfse(1, QStringLiteral("A"), 10, QStringLiteral("901"), QStringLiteral("null")), cancelada},
        *Base());
    EXPECT_EQ(NFSe(1, 10), Nfse("1", "901", "", "15/03/2019 10:20:30"));
    EXPECT_EQ(NFSe(1, 11), Nfse("2", "902", "AB'12", "16/03/2019 08:00:00", "20/03/2019 09:10:11"));
    // another office's invoice of the same number is not touched
    EXPECT_EQ(NFSe(2, 10), Nfse("", "", "", ""));
}

// All or nothing: a second record that cannot be kept leaves the first unwritten.
TEST_F(ConsultaLoteRpsTeste, SegundoRegistroFalhoDesfazOPrimeiro)
{
    auto p = Base();
    // MensagemDe() returns the text of the exception, or "<nada foi lançado>" when there is none.
    // The second number has 16 characters, one more than the column's 15, while the first record
    // is valid and would be stored if written alone.
    const QString msg = MensagemDe([&] {
        TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(
            {clrNfse(1, QStringLiteral("A"), 10, QStringLiteral("901")),
             clrNfse(1, QStringLiteral("A"), 11, QStringLiteral("1234567890123456"))},
            *p);
    });
    EXPECT_EQ(msg, QStringLiteral("NFS-e nº 1234567890123456 (RPS nº 11; série A): o valor \"1234567890123456\" de "
                                  "NFSENUMERO tem mais de 15 caracteres."));
    EXPECT_EQ(NFSe(1, 10), Nfse("", "", "", ""));
    EXPECT_EQ(NFSe(1, 11), Nfse("", "", "", ""));
    // After the failure the transaction has to be closed as well as undone, or the next statement
    // on this connection would run inside it.
    EXPECT_FALSE(nDMConexao().InTransaction());
}

// Under system 160 a complement already cancelled keeps its cancellation
// (and is neither an error nor created again); under another system it is
// overwritten. Two records of one invoice: the second wins.
TEST_F(ConsultaLoteRpsTeste, GuardaDoSistema160ESegundoRegistroVence)
{
    struct Caso {
        int escrit;
        const char* esperadoStatus;
        const char* esperadoNumero;
    };
    // Both offices start from the same cancelled note, status 2 and number 500, so a difference in
    // the result comes from the system alone.
    ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSESTATUS = '2', NFSENUMERO = '500'");
    // Office 2, on system 160, keeps 2 and 500 although two records arrive for it. Office 1, on
    // system 6, takes 776 and then 777, and its status goes back to 1.
    const Caso casos[] = {{2, "2", "500"}, {1, "1", "777"}};
    for (const Caso& k : casos) {
        auto p = Base(k.escrit);
        TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(
            {clrNfse(k.escrit, QStringLiteral("A"), 10, QStringLiteral("776")),
             clrNfse(k.escrit, QStringLiteral("A"), 10, QStringLiteral("777"))},
            *p);
        EXPECT_EQ(NFSe(k.escrit, 10).mid(0, 2), (QStringList{QLatin1String(k.esperadoStatus), QLatin1String(k.esperadoNumero)}))
            << k.escrit;
        EXPECT_EQ(p->MsgTree().Count(), 0) << k.escrit;
    }
    // Still one row: an update held back by the guard must not be taken for a missing complement,
    // which would otherwise be created as in NadaSePerdeEmSilencio.
    EXPECT_EQ(Contar("SERVICONOTACOMPLEM", "CODIGOESCRIT = ?", {2}), 1);
}

// No silent losses: an emission date that does not read leaves the column
// and is reported at level 1; an invoice without complement gets one; an
// NFS-e of an invoice that does not exist is reported at level 0.
TEST_F(ConsultaLoteRpsTeste, NadaSePerdeEmSilencio)
{
    // A known date is stored first, so that a column left alone can be told from one that was
    // cleared.
    ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSEDATAEMISSAO = ? WHERE NUMERONS = 10",
                         {QDateTime(QDate(2019, 1, 2), QTime(3, 4, 5))});
    ExecutarOutroDesktop("DELETE FROM SERVICONOTACOMPLEM WHERE CODIGOESCRIT = 1 AND NUMERONS = 11");
    auto p = Base();
    // Three records, three outcomes in one call: 10 has an issue date that isn't accepted, 11 has
    // an invoice but no complement, and 12 has no invoice. None of them stops the others, unlike a
    // value too long for its column.
    TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(
        {clrNfse(1, QStringLiteral("A"), 10, QStringLiteral("901"), QStringLiteral("V1"), QStringLiteral("30/12/1899")),
         clrNfse(1, QStringLiteral("A"), 11, QStringLiteral("902")),
         clrNfse(1, QStringLiteral("A"), 12, QStringLiteral("903"))},
        *p);
    // Number, status and code are written even though the date is not; the date stays the one
    // stored above.
    EXPECT_EQ(NFSe(1, 10), Nfse("1", "901", "V1", "02/01/2019 03:04:05"));
    EXPECT_EQ(NFSe(1, 11), Nfse("1", "902", "V1", "15/03/2019 10:20:30"));
    EXPECT_EQ(NFSe(1, 12), QStringList{QStringLiteral("<sem complemento>")});
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso),
              QStringList{QStringLiteral("NFS-e nº 901 (RPS nº 10; série A): a data de emissão \"30/12/1899\" não pôde ser "
                                         "lida; a data de emissão da NFS-e não foi gravada no complemento da nota.")});
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro),
              QStringList{QStringLiteral("NFS-e nº 903: a nota fiscal de serviço nº 12 da série A do escritório 1 não "
                                         "existe; a NFS-e não foi registrada.")});
}

// ==== dates, parameters, office and lot data, dispatch

TEST_F(ConsultaLoteRpsTeste, TransformarDateESplit)
{
    // The date is turned around and the separators become dots. The offset -03:00 is cut off
    // without shifting the hour, a fraction is kept as written, and a date without a time leaves
    // the two dots of the missing time behind.
    const QPair<const char*, const char*> casos[] = {{"2019-03-15T10:20:30-03:00", "15.03.2019 10.20.30"},
                                                     {"2019-03-15T10:20:30", "15.03.2019 10.20.30"},
                                                     {"2019-03-15T10:20:30.25", "15.03.2019 10.20.30.25"},
                                                     {"2019-03-15", "15.03.2019 .."}};
    for (const auto& [entrada, saida] : casos)
        EXPECT_EQ(TTarvoDPConsultarLoteRPS::TransformarDate(QLatin1String(entrada)), QLatin1String(saida)) << entrada;
    // Split() puts an empty element before and after the parts, so "a:b" gives four elements and
    // the first part is at index 1. An empty text gives an empty list, without those two.
    EXPECT_EQ(TTarvoDPConsultarLoteRPS::Split(QString(), QStringLiteral(":")), QVariantList());
    EXPECT_EQ(TTarvoDPConsultarLoteRPS::Split(QStringLiteral("a:b"), QStringLiteral(":")),
              (QVariantList{QString(), QStringLiteral("a"), QStringLiteral("b"), QString()}));
    // the dotted text is read as a date-time before it is bound
    EXPECT_EQ(TTarvoDPConsultarLoteRPS::LerDataNFSe(QStringLiteral("15.03.2019 10.20.30")),
              QDateTime(QDate(2019, 3, 15), QTime(10, 20, 30)));
    // The incomplete text that TransformarDate makes of a bare date is not accepted as a
    // date-time, so callers must test isValid() before using the result.
    EXPECT_FALSE(TTarvoDPConsultarLoteRPS::LerDataNFSe(QStringLiteral("15.03.2019 ..")).isValid());
}

// The parameters are checked according to the office's system: system 6 works with a folder and
// gets a closing separator added when it is missing, while system 21 works with a file, whose
// extension must be .txt in either case, and leaves the folder as typed.
TEST_F(ConsultaLoteRpsTeste, CarregarParametros)
{
    const QString sep = QDir::separator();
    struct Caso {
        int sistema;
        QString pasta, arquivo, pastaLida, erro;
    };
    // An empty folder becomes the separator alone. "/tmp/retorno.TXT" is accepted and
    // "/tmp/retorno.csv" refused, although none of these paths has to exist for the check.
    const Caso casos[] = {
        {6, QStringLiteral("/tmp/Lotes"), QString(), QStringLiteral("/tmp/Lotes") + sep, QString()},
        {6, QStringLiteral("/tmp/Lotes/"), QString(), QStringLiteral("/tmp/Lotes/"), QString()},
        {6, QString(), QString(), sep, QString()},
        {21, QStringLiteral("/tmp/Lotes"), QStringLiteral("/tmp/retorno.TXT"), QStringLiteral("/tmp/Lotes"), QString()},
        {21, QStringLiteral("/tmp/Lotes"), QStringLiteral("/tmp/retorno.csv"), QString(),
         QStringLiteral("Extensão do arquivo é inválida, informe um arquivo de texto .txt")},
    };
    for (const Caso& k : casos) {
        Sistema(1, k.sistema);
        auto p = Base();
        p->Param(QStringLiteral("pPastaDestino")).SetValue(k.pasta);
        // Added per case because Base() does not create this parameter; pPastaDestino exists
        // already and just gets a new value.
        p->npqPowerParam.AddParam(QStringLiteral("pNomeArquivoOrigem"), TnTipoParam::String).SetValue(k.arquivo);
        const QString msg = MensagemDe([&] { p->CarregarParametros(); });
        // A refused case ends here: the fields read from the panel are not compared, so its
        // pastaLida stays empty in the table.
        if (!k.erro.isEmpty()) {
            EXPECT_EQ(msg, k.erro);
            continue;
        }
        EXPECT_EQ(msg, QStringLiteral("<nada foi lançado>"));
        EXPECT_EQ(p->FParCodigoEscrit, 1);
        EXPECT_EQ(p->FParNumeroLoteRPS, 7);
        EXPECT_EQ(p->FParPastaDestino, k.pastaLida) << k.pasta.toStdString();
        EXPECT_EQ(p->FParNomeArquivoOrigem, k.arquivo);
    }
}

// The data is gathered in two steps whose order matters: CarregarParametros() reads office and lot
// from the panel, and PegarDadosConsulta() uses them to find the establishment, the municipality,
// the receipt row and the outside identifier.
TEST_F(ConsultaLoteRpsTeste, DadosDaConsulta)
{
    Protocolo(1, 7);
    // Identifier given by the outside system to lot 7 of office 1. It is optional: office 3 has no
    // such row and its query data simply holds an empty text.
    InserirLinha("LOTERPSAPITERCEIROS", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 7}, {"SERIENS", "A"}, {"NUMERONS", 10},
                                         {"IDTOTAL", 1}, {"IDNOTATERCEIROS", "api-10"}});
    auto p = Base();
    p->CarregarParametros();
    p->PegarDadosConsulta();
    EXPECT_EQ(p->FCnpjEscrit, QStringLiteral("11222333000181"));
    EXPECT_EQ(p->FInscrMunicEscrit, QStringLiteral("4455"));
    EXPECT_EQ(p->FCodigoRAIS, QStringLiteral("7535"));
    EXPECT_EQ(p->FCodigoFederal, 4106902);
    EXPECT_EQ(p->FProtocolo, QStringLiteral("PRT-7"));
    EXPECT_EQ(p->FSerieRPSOriginal, QStringLiteral("A"));
    EXPECT_EQ(p->FNumeroNSInicio, 10);
    EXPECT_EQ(p->FNumeroNSFim, 11);
    EXPECT_EQ(p->FDataEmissao, QDateTime(QDate(2025, 3, 9), QTime(8, 15, 0)));
    EXPECT_EQ(p->FIDNotaTerceiros, QStringLiteral("api-10"));

    // an establishment without municipality: no federal code
    Protocolo(3, 7);
    // Office 3 was given a receipt row of its own first; without it the missing protocol would
    // stop the call before the codes could be compared.
    auto semMunicipio = Base(3);
    semMunicipio->CarregarParametros();
    semMunicipio->PegarDadosConsulta();
    EXPECT_EQ(semMunicipio->FCodigoFederal, 0);
    EXPECT_EQ(semMunicipio->FIDNotaTerceiros, QString());

    // Lot 8 has no receipt row, and that stops the query, because there is no protocol to ask the
    // provider about.
    auto semProtocolo = Base(1, 8);
    semProtocolo->CarregarParametros();
    EXPECT_EQ(MensagemDe([&] { semProtocolo->PegarDadosConsulta(); }),
              QStringLiteral("Não existe protocolo de recebimento para o número de lote RPS informado."));
    // Office 9 has neither an office row nor a receipt row. The message is the one about the
    // office, so that check comes before the one for the protocol.
    auto semEscritorio = Base(9);
    semEscritorio->CarregarParametros();
    EXPECT_EQ(MensagemDe([&] { semEscritorio->PegarDadosConsulta(); }),
              QStringLiteral("Escritório informado não está vinculado a um sistema de NFSe."));
}

TEST_F(ConsultaLoteRpsTeste, RotinaPorSistema)
{
    // Several systems share a routine, as 3, 6 and 58 do. Systems 51 and 0 reach none and leave no
    // message, so the silence has to be recognised by the caller.
    const QPair<int, const char*> casos[] = {{2, "Betha"}, {3, "NotaControl"}, {6, "NotaControl"}, {58, "NotaControl"},
                                             {4, "IPM"},   {5, "IPM"},         {7, "DSF"},         {13, "PR0094"},
                                             {82, "BethaVersao2"}, {51, ""},  {0, ""}};
    for (const auto& [sistema, rotina] : casos) {
        Sistema(1, sistema);
        auto p = Base();
        // No receipt row exists in this test, yet the run completes: the lot data is not demanded
        // before the routine is chosen, and a real routine has to load it.
        p->Executar();
        EXPECT_EQ(p->Rotina, QLatin1String(rotina)) << sistema;
        EXPECT_EQ(p->FSistemaNF, sistema);
        EXPECT_EQ(p->MsgTree().Count(), 0) << sistema;
    }
}

// The run's certificate: the one handed in, else the signer's choice; no
// choice stops the run. Signing options of the two signing calls.
TEST_F(ConsultaLoteRpsTeste, CertificadoEAssinatura)
{
    auto p = Base();
    // Given before PegarCert(), this value takes precedence, and the signer is not asked to
    // choose.
    p->SetCertSelecionado(QStringLiteral("A1:DADO"));
    EXPECT_EQ(p->PegarCert(), QStringLiteral("A1:DADO"));
    EXPECT_EQ(p->Fake->Escolhas, 0);

    auto q = Base();
    EXPECT_EQ(q->PegarCert(), QStringLiteral("A1:ESCOLHIDO"));
    QString xml = QStringLiteral("<a/>");
    // The text is passed by reference and replaced by the signed one, so the caller must not keep
    // using an earlier copy of it.
    q->AssinarTagXML(xml, QStringLiteral("InfRps"));
    EXPECT_EQ(xml, QStringLiteral("<a/><!--InfRps-->"));
    // PegarCert() remembers the choice, so the later signing calls use the same certificate.
    EXPECT_EQ(q->CertSelecionado(), QStringLiteral("A1:ESCOLHIDO"));
    EXPECT_EQ(q->Fake->Opcoes, (std::array<bool, 16>{}));
    q->AssinarTagXMLGiss(xml, QStringLiteral("Lote"));
    // AssinarTagXMLGiss() differs from the plain call in three options, positions 8, 10 and 15.
    // The positions count from zero, and the other thirteen must stay false.
    std::array<bool, 16> giss{};
    giss[8] = giss[10] = giss[15] = true;
    EXPECT_EQ(q->Fake->Opcoes, giss);

    auto r = Base();
    // A declined choice arrives as this text and not as an empty string. PegarCert() has to
    // recognise it and throw, or the text would be used as a certificate.
    r->Fake->Escolha = QStringLiteral("Nenhum certificado selecionado");
    EXPECT_EQ(MensagemDe([&] { r->PegarCert(); }),
              QStringLiteral("Para enviar o Lote RPS, você deve escolher um certificado da lista."));

    // the environment of the office's configuration
    r->CarregarParametros();
    EXPECT_TRUE(r->EhAmbienteHomologacao());
}

// A lot answer: on success the invoices and a level-5 entry; refused, a
// level-0 entry with its problems; the file on the process's own tree.
TEST_F(ConsultaLoteRpsTeste, RetornoDoLote)
{
    auto p = Base();
    TnDMPowerParam* usuario = p.get();
    TRetornoWS ok;
    ok.Sucesso = true;
    ok.ArquivoRetorno = QStringLiteral("/tmp/r.xml");
    ok.NFSeGeradas = {clrNfse(1, QStringLiteral("A"), 10, QStringLiteral("901"))};
    p->TratarRetornoWSAtualizarRPS(ok);
    EXPECT_EQ(NFSe(1, 10), Nfse("1", "901", "V1", "15/03/2019 10:20:30"));
    // Two entries: the confirmation, with one child per NFS-e, and after it the name of the answer
    // file. The file entry is there because ArquivoRetorno was filled.
    ASSERT_EQ(usuario->MsgTree().Count(), 2);
    const TnMensagem& m = usuario->MsgTree().Itens().at(0);
    EXPECT_EQ(m.Tipo, ntMsgConfirmacao);
    EXPECT_EQ(m.Texto, QStringLiteral("A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. "));
    ASSERT_EQ(m.Filhos.size(), 1);
    EXPECT_EQ(m.Filhos[0].Texto, TnUtilNFSE::MontarDescrNFSe(ok.NFSeGeradas[0]));
    EXPECT_EQ(usuario->MsgTree().Itens().at(1).Texto, QStringLiteral("Para mais informações, consulte o arquivo: /tmp/r.xml"));

    // Sucesso is left at its initial value and Mensagens is filled; this is what a refusal looks
    // like. The count in the title, 2, comes from the list, and each text becomes a child in the
    // same order.
    TRetornoWS recusado;
    recusado.Mensagens = {QStringLiteral("E1 - a"), QStringLiteral("E2 - b")};
    // The tree keeps the entries of the accepted answer until it is cleared, and the check below
    // expects the refusal at index 0.
    p->LimparMsgLista();
    p->TratarRetornoWSAtualizarRPS(recusado);
    const TnMensagem& e = p->MsgTree().Itens().at(0);
    EXPECT_EQ(e.Tipo, ntMsgErro);
    EXPECT_EQ(e.Texto, QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a 2 problema(s)."));
    ASSERT_EQ(e.Filhos.size(), 2);
    EXPECT_EQ(e.Filhos[1].Texto, QStringLiteral("E2 - b"));
}

// An exchanged XML saved in the destination folder, named by system,
// service, lot and the time stamp yymmddhhnnsszzz.
TEST_F(ConsultaLoteRpsTeste, SalvarXmlWS)
{
    auto p = Base(1, 15);
    p->CarregarParametros();
    // Returns the full path of the file it wrote. Two calls with the same system, service and lot
    // are told apart by the time stamp alone, down to the millisecond.
    const QString arquivo = p->SalvarXmlWS(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Envio>Açaí</Envio>"),
                                           QStringLiteral("BETHA"), QStringLiteral("CONSULTAR_LOTE_RPS_ENVIO"));
    EXPECT_EQ(arquivo, Pasta() + QStringLiteral("BETHA_CONSULTAR_LOTE_RPS_ENVIO_LOTE-15_250310093015123.xml"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared as bytes, so the encoding is checked too: UTF-8, as the XML header says, with
    // nothing in front of it. The literal is split after \xA7 because the next letter, a, is also
    // a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Envio>A\xC3\xA7" "a\xC3\xAD</Envio>"));
}

TEST_F(ConsultaLoteRpsTeste, PainelEMenus)
{
    auto base = clrCriar<TTarvoDPConsultarLoteRPS>(QStringLiteral("TTarvoDPConsultarLoteRPS"));
    EXPECT_EQ(base->Caption, QStringLiteral("Consultar Lote de RPS"));
    struct P {
        const char *nome, *caption, *dic, *hint;
    };
    // Expected panel in its order on screen. The query has the first three fields; the dialog has
    // these and the file field, so the same table serves both with a different length.
    const P esperados[] = {
        {"pCodigoEscrit", "", "CODIGOESCRIT", "Código do Escritório."},
        {"pNumeroLoteRPS", "Número Lote RPS", "NUMEROLOTERPS", "Número do Lote RPS Emitido."},
        {"pPastaDestino", "Pasta Destino", "DICDIRETORIO", "A Pasta Onde o Arquivo XML da Consulta Será Salvo."},
        {"pNomeArquivoOrigem", "Arquivo", "DICARQUIVOABRIR", "O Arquivo que contém o dados da consulta."}};
    auto dialogo = clrCriar<TTarvoDPConsultarLoteRPSBase>(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    for (TnDMPowerParam* proc : {static_cast<TnDMPowerParam*>(base.get()), static_cast<TnDMPowerParam*>(dialogo.get())}) {
        const auto& params = proc->npqPowerParam.Params();
        // The size is asserted before the loop, which would otherwise index past the end of a
        // shorter panel.
        const size_t n = proc == base.get() ? 3 : 4;
        ASSERT_EQ(params.size(), n);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(params[i]->Nome, QLatin1String(esperados[i].nome));
            EXPECT_EQ(params[i]->Caption, QString::fromUtf8(esperados[i].caption));
            EXPECT_EQ(params[i]->Dicionario, QLatin1String(esperados[i].dic));
            EXPECT_EQ(params[i]->Hint, QString::fromUtf8(esperados[i].hint));
            EXPECT_TRUE(params[i]->Required);
        }
    }
    struct M {
        TnDMPowerParam* proc;
        const char *nome, *categoria;
        int imagem;
    };
    // Both entries carry the same caption, so it is the action name, category and image that tell
    // the query's entry from the dialog's.
    for (const M& m : {M{base.get(), "actTTarvoDPConsultarLoteRPS", "00 Arquivos", -1},
                       M{dialogo.get(), "actTTarvoDPConsultarLoteRPSBase", "110 Arquivos", 20}}) {
        TnActionList lista;
        // With 7 in the last set each process offers one entry; with 51 alone it offers none. The
        // lists own their actions, so the pointer taken below is valid while its list is.
        m.proc->GerarPrincAction(lista, {}, {7});
        ASSERT_EQ(lista.Count(), 1) << m.nome;
        const TnAction* a = lista.Actions().front().get();
        EXPECT_EQ(a->Name, QLatin1String(m.nome));
        EXPECT_EQ(a->Category, QLatin1String(m.categoria));
        EXPECT_EQ(a->Caption, QStringLiteral("Consultar Lote de RPS"));
        EXPECT_EQ(a->ImageIndex, m.imagem);
        TnActionList semFinanceiro;
        m.proc->GerarPrincAction(semFinanceiro, {}, {51});
        EXPECT_EQ(semFinanceiro.Count(), 0);
    }
    TnActionList l;
    base->GerarPrincAction(l, {}, {7});
    EXPECT_FALSE(l.Actions().front()->ControlaDireito());
    // the registered variants share the panel, not the menu entry
    for (const char* nome : {"TTarvoDPConsultarLoteRPSAbrasf", "TTarvoDPConsultarLoteRPSBetha2", "TTarvoDPConsultarLoteRpsObj"}) {
        // Reaching them through the base type works because each of these classes derives from it.
        // They are started by the dialog or the factory, so an entry of their own in the menu
        // would offer the same query twice.
        auto v = clrCriar<TTarvoDPConsultarLoteRPS>(QLatin1String(nome));
        EXPECT_EQ(v->npqPowerParam.Params().size(), 3u) << nome;
        TnActionList vl;
        v->GerarPrincAction(vl, {}, {7});
        EXPECT_EQ(vl.Count(), 0) << nome;
    }
}

// ==== the dialog

class ConsultaLoteRpsDialogo : public ConsultaLoteRpsTeste {
protected:
    // The recording query is registered under a name so that the dialog can create it like a real
    // one. Its static state is reset here because it outlasts the single test.
    void SetUp() override
    {
        ConsultaLoteRpsTeste::SetUp();
        nRegisterClass(QStringLiteral("TClrConsultaDupla"), [] { return static_cast<TnDataModule*>(new ClrConsultaDupla()); });
        ClrConsultaDupla::Vistos().clear();
        ClrConsultaDupla::FalharNoLote() = 0;
    }
    void TearDown() override
    {
        nUnRegisterClass(QStringLiteral("TClrConsultaDupla"));
        ConsultaLoteRpsTeste::TearDown();
    }
    // A dialog filled in for office 1, with the lot field taken as text because it may hold a
    // range or a list. Both the folder and the file are given, whichever the system will use.
    ClrProc<TTarvoDPConsultarLoteRPSBase> Dialogo(const QString& lotes)
    {
        auto d = clrCriar<TTarvoDPConsultarLoteRPSBase>(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
        d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("1"));
        d->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(lotes);
        d->Param(QStringLiteral("pPastaDestino")).SetValue(m_pasta.path());
        d->Param(QStringLiteral("pNomeArquivoOrigem")).SetValue(QStringLiteral("/tmp/ret.txt"));
        // The hook receives the office's system number and returns the query to run. This one
        // ignores the number, so the dialog's handling of lots can be tested apart from the choice
        // of provider.
        d->CriarConsulta = [](int) { return static_cast<TnDMPowerParam*>(CriarDMNovo(QStringLiteral("TClrConsultaDupla"))); };
        return d;
    }
    static QList<int> LotesVistos()
    {
        QList<int> r;
        for (const auto& v : ClrConsultaDupla::Vistos()) r << v.lote;
        return r;
    }
};

// "1-3" over protocol rows 1 and 3 queries 1, then 3, each with the
// dialog's panel, calling process and certificate.
TEST_F(ConsultaLoteRpsDialogo, LotesDaSelecaoComProtocolo)
{
    // Inserted as 3 and then 1, so the expected order 1, 3 cannot come from the order of
    // insertion. Lot 2 lies in the range but belongs to office 2 and must be left out.
    Protocolo(1, 3);
    Protocolo(1, 1);
    Protocolo(2, 2);
    auto d = Dialogo(QStringLiteral("1-3"));
    TnDMPowerParam* gerador = d.get();
    d->SetProcessoUser(nullptr);
    d->SetCertificado(QStringLiteral("A1:ESCRIT:1"));
    d->Executar();
    EXPECT_EQ(LotesVistos(), (QList<int>{1, 3}));
    const auto& v = ClrConsultaDupla::Vistos();
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0].escrit, 1);
    // The query receives the folder already normalised, with its closing separator, although the
    // panel was filled without one.
    EXPECT_EQ(v[0].pasta, Pasta());
    EXPECT_EQ(v[0].arquivo, QStringLiteral("/tmp/ret.txt"));
    EXPECT_EQ(v[0].cert, QStringLiteral("A1:ESCRIT:1"));
    // The query gets the calling process as it was given to the dialog, here none, and its
    // messages still end up in the dialog's tree.
    EXPECT_EQ(v[0].usuario, nullptr);
    // the queries' messages are the dialog's; the panel holds the last lot
    EXPECT_EQ(d->MsgTree().Textos(ntMsgConfirmacao), (QStringList{QStringLiteral("consultado 1"), QStringLiteral("consultado 3")}));
    EXPECT_EQ(d->Param(QStringLiteral("pNumeroLoteRPS")).GetAsInteger(), 3);

    // opened by a generator: its tree receives them
    ClrConsultaDupla::Vistos().clear();
    auto d2 = Dialogo(QStringLiteral("3"));
    // The first dialog plays the generator. It has to outlive this run, because the second one
    // receives a bare pointer and writes its messages there.
    d2->SetProcessoUser(gerador);
    // Cleared so that the single confirmation expected below can come from the second dialog's run
    // alone.
    d->LimparMsgLista();
    d2->Executar();
    ASSERT_EQ(ClrConsultaDupla::Vistos().size(), 1);
    EXPECT_EQ(ClrConsultaDupla::Vistos()[0].usuario, gerador);
    EXPECT_EQ(d->MsgTree().Textos(ntMsgConfirmacao), QStringList{QStringLiteral("consultado 3")});
}

// A failure in the second of three lots is reported at level 0 and the
// third still runs; a selection that does not read queries nothing; a blank
// one, or one without protocol rows, queries nothing and says nothing.
TEST_F(ConsultaLoteRpsDialogo, FalhaDeUmLoteESelecoesRecusadas)
{
    for (int l : {1, 2, 3}) Protocolo(1, l);
    ClrConsultaDupla::FalharNoLote() = 2;
    auto d = Dialogo(QStringLiteral("1;2;3"));
    d->Executar();
    // All three are listed, the failed one too, because the recording happens before the throw.
    // The dialog catches the failure per lot, which is why lot 3 is still reached.
    EXPECT_EQ(LotesVistos(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(d->MsgTree().Textos(ntMsgErro), QStringList{QStringLiteral("falhou o lote 2")});
    EXPECT_EQ(d->MsgTree().Textos(ntMsgConfirmacao), (QStringList{QStringLiteral("consultado 1"), QStringLiteral("consultado 3")}));

    ClrConsultaDupla::Vistos().clear();
    // The part after the semicolon is not a number or a range, and the selection is refused as a
    // whole: lot 1, readable on its own and with a receipt row, is not queried either.
    auto injecao = Dialogo(QStringLiteral("1;3 or 1=1"));
    injecao->Executar();
    EXPECT_TRUE(ClrConsultaDupla::Vistos().isEmpty());
    const QStringList erros = injecao->MsgTree().Textos(ntMsgErro);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith(QStringLiteral("A seleção de lotes RPS \"1;3 or 1=1\" não pôde ser lida; nenhum lote foi "
                                                   "consultado.")))
        << erros[0].toStdString();

    // Blank text and a range that matches no receipt row are readable selections with nothing to
    // do, so they end without an error, unlike the refused one above.
    for (const char* sel : {"  ", "5-9"}) {
        auto vazio = Dialogo(QLatin1String(sel));
        vazio->Executar();
        EXPECT_TRUE(ClrConsultaDupla::Vistos().isEmpty()) << sel;
        EXPECT_EQ(vazio->MsgTree().Count(), 0) << sel;
    }
}

// After configuration: the file or the folder by the selection's office
// system; the lot field cleared when it matches no protocol row; the flag
// of the outside integration API from the office's municipality.
TEST_F(ConsultaLoteRpsDialogo, ConfiguracaoDoPainel)
{
    Protocolo(1, 4);
    struct Caso {
        int sistema;
        bool arquivo;
    };
    for (const Caso& k : {Caso{21, true}, Caso{6, false}}) {
        Sistema(1, k.sistema);
        // The configuration step takes the office from the connection's shared selection, so it is
        // set before DepoisConfigurar() is called.
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
        auto d = Dialogo(QStringLiteral("4"));
        d->DepoisConfigurar(nullptr);
        // File and folder exclude each other: system 21 enables and requires the file, system 6
        // the folder. Required has to follow Enabled, or the user would be asked for a field that
        // can't be filled in.
        EXPECT_EQ(d->Param(QStringLiteral("pNomeArquivoOrigem")).Enabled, k.arquivo);
        EXPECT_EQ(d->Param(QStringLiteral("pNomeArquivoOrigem")).Required, k.arquivo);
        EXPECT_EQ(d->Param(QStringLiteral("pPastaDestino")).Enabled, !k.arquivo);
        EXPECT_EQ(d->Param(QStringLiteral("pPastaDestino")).Required, !k.arquivo);
        EXPECT_EQ(d->Param(QStringLiteral("pNumeroLoteRPS")).GetAsString(), QStringLiteral("4"));
        EXPECT_TRUE(d->FLoteIntegraApiTerceiros);
    }
    // Lot 5 has no receipt row for office 1, so the field is emptied; lot 4 has one and was kept
    // in the loop above.
    auto semLote = Dialogo(QStringLiteral("5"));
    semLote->DepoisConfigurar(nullptr);
    EXPECT_TRUE(semLote->Param(QStringLiteral("pNumeroLoteRPS")).IsNull());

    auto d = Dialogo(QStringLiteral("4"));
    d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("3"));
    // The change handler is called by hand after the value is set, so the test does not depend on
    // whether setting a value from code triggers it.
    d->npqPowerParamParamChange(d->Param(QStringLiteral("pCodigoEscrit")));
    EXPECT_FALSE(d->FLoteIntegraApiTerceiros);
    // Office 3 has no receipt row for lot 4, yet the number stays: a change of office refreshes
    // the flag, while clearing the lot belongs to the configuration step.
    EXPECT_EQ(d->Param(QStringLiteral("pNumeroLoteRPS")).GetAsString(), QStringLiteral("4"));
    d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QString());
    EXPECT_FALSE(d->PegarIntegrarNfseApiTerceiros());
}

// The generator's call: the dialog by name, with the factory's query of the
// office's system; a system without lot query is reported and the run goes on.
TEST_F(ConsultaLoteRpsDialogo, PelaFabrica)
{
    Protocolo(1, 1);
    Sistema(1, 1);
    auto d = Dialogo(QStringLiteral("1"));
    // Puts the factory in place of the recording query. For system 1 there is no lot query, and
    // the dialog has to turn that into a message instead of letting Executar() fail.
    d->CriarConsulta = [](int s) { return TnNfseFactory::CriarDPConsulta(s); };
    d->Executar();
    EXPECT_EQ(d->MsgTree().Textos(ntMsgErro), QStringList{SnConsultaLoteIndisponivel});
}

// ==== the object-model query

class ConsultaLoteRpsObjeto : public ConsultaLoteRpsTeste {
protected:
    void SetUp() override
    {
        ConsultaLoteRpsTeste::SetUp();
        Protocolo(1, 7);
        Protocolo(2, 7);
        ClrConsultor::Liberados() = 0;
        ClrConsultor::Resposta() = TnConsultadorNfseResponse();
        ClrConsultor::Pedido() = TnConsultadorNfseRequest();
    }
    // Builds the query around a consultant of the test. The unique_ptr passes ownership to the
    // process, so the test keeps no pointer and uses the consultant's static members to steer and
    // observe it. Request and answer must be prepared before Executar().
    ClrProc<TTarvoDPConsultarLoteRpsObj> Obj(int escrit)
    {
        TnDMPowerParam* p = TnNfseFactory::CriarDPConsultaObj(std::make_unique<ClrConsultor>());
        auto o = ClrProc<TTarvoDPConsultarLoteRpsObj>(dynamic_cast<TTarvoDPConsultarLoteRpsObj*>(p),
                                                       [](TnDataModule* d) { DestruirDMDefinitivo(d); });
        EXPECT_NE(o.get(), nullptr);
        o->Param(QStringLiteral("pCodigoEscrit")).SetValue(escrit);
        o->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(7);
        o->Param(QStringLiteral("pPastaDestino")).SetValue(m_pasta.path());
        o->SetCertSelecionado(QStringLiteral("A1:ESCRIT:1"));
        return o;
    }
};

// Three NFS-e and no errors: the invoices first, then the level-5 entry
// with one line per NFS-e; the request from office and protocol row; the
// progress caption; the consultant freed with the process.
TEST_F(ConsultaLoteRpsObjeto, TresNFSeSemErros)
{
    // The third summary refers to RPS 12, which has no invoice, so the answer reports three NFS-e
    // while two can be stored.
    ClrConsultor::Resposta().NfseGeradas = {clrResumo("901", 10), clrResumo("902", 11), clrResumo("903", 12)};
    ClrConsultor::Resposta().Status = QStringLiteral("Processado");
    ClrConsultor::Resposta().Avisos = {QStringLiteral("https://nfse.invalid/901")};
    ClrConsultor::Resposta().XML = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Resposta>ok</Resposta>");
    Sistema(1, 11);
    {
        // The inner block ends the life of the query before the last check, which needs its
        // destructor to have run.
        auto o = Obj(1);
        QStringList progresso;
        o->OnProgressoParcial = [&](const QString& c, int, int) { progresso << c; };
        o->Executar();
        EXPECT_TRUE(progresso.contains(QStringLiteral("Consulta NFS-e")));

        // The request combines three sources: office and lot from the panel, registration numbers
        // and codes from the establishment and its municipality, and protocol, series, range and
        // date from the receipt row.
        const TnConsultadorNfseRequest& q = ClrConsultor::Pedido();
        EXPECT_EQ(q.CodigoEscrit, 1);
        EXPECT_EQ(q.NumeroLoteRPS, 7);
        EXPECT_EQ(q.Protocolo, QStringLiteral("PRT-7"));
        EXPECT_EQ(q.SerieRPSOriginal, QStringLiteral("A"));
        EXPECT_EQ(q.NumeroNSInicio, 10);
        EXPECT_EQ(q.NumeroNSFim, 11);
        EXPECT_EQ(q.CnpjEscrit, QStringLiteral("11222333000181"));
        EXPECT_EQ(q.InscrMunicEscrit, QStringLiteral("4455"));
        EXPECT_EQ(q.CodigoFederal, 4106902);
        EXPECT_EQ(q.CodigoRAISEscrit, QStringLiteral("7535"));
        EXPECT_EQ(q.PastaLogs, Pasta());
        EXPECT_EQ(q.Certificado, QStringLiteral("A1:ESCRIT:1"));
        EXPECT_EQ(q.DataEmissao, QDateTime(QDate(2025, 3, 9), QTime(8, 15, 0)));

        // The summary carried 10:20:30, but this path stores the issue date without its time. The
        // ABRASF query, which passes on the text of the answer, keeps it.
        EXPECT_EQ(NFSe(1, 10), Nfse("1", "901", "CV901", "15/03/2019 00:00:00"));
        EXPECT_EQ(NFSe(1, 11).mid(0, 2), (QStringList{QStringLiteral("1"), QStringLiteral("902")}));
        const QList<TnMensagem>& itens = o->MsgTree().Itens();
        // invoice 12 does not exist: reported by the write, before the confirmation
        ASSERT_EQ(itens.size(), 5);
        EXPECT_EQ(itens[0].Tipo, ntMsgErro);
        EXPECT_TRUE(itens[0].Texto.startsWith(QStringLiteral("NFS-e nº 903:")));
        EXPECT_EQ(itens[1].Tipo, ntMsgConfirmacao);
        // The number counts what the answer brought, so it is 3 even though NFS-e 903 was reported
        // above as not recorded.
        EXPECT_EQ(itens[1].Texto, QStringLiteral("A consulta do lote confirmou a geração de 3 NFSe a partir do lote informado. "));
        ASSERT_EQ(itens[1].Filhos.size(), 3);
        EXPECT_EQ(itens[1].Filhos[0].Tipo, ntMsgInformacao);
        EXPECT_EQ(itens[1].Filhos[0].Texto, QStringLiteral("NFSe Nº 901 (RPS Nº 10; Série A)"));
        EXPECT_EQ(itens[1].Filhos[2].Texto, QStringLiteral("NFSe Nº 903 (RPS Nº 12; Série A)"));
        EXPECT_EQ(itens[2].Texto, QStringLiteral("Situação do Lote: Processado"));
        EXPECT_EQ(itens[3].Texto, QStringLiteral("Link de acesso para NFS-e:"));
        EXPECT_EQ(itens[3].Filhos.value(0).Texto, QStringLiteral("https://nfse.invalid/901"));
        EXPECT_EQ(itens[4].Texto, QStringLiteral("Para mais informações, consulte o arquivo: ") + Pasta()
                                      + QStringLiteral("NFSe_geradas_Lote_7.xml"));
        QFile f(Pasta() + QStringLiteral("NFSe_geradas_Lote_7.xml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The answer is saved as it came, in UTF-8 and without reformatting, so the bytes can be
        // compared directly.
        EXPECT_EQ(f.readAll(), ClrConsultor::Resposta().XML.toUtf8());
        // Still alive here: the process keeps the consultant after Executar() and releases it in
        // its own destruction, once, as the count after the block shows.
        EXPECT_EQ(ClrConsultor::Liberados(), 0);
    }
    EXPECT_EQ(ClrConsultor::Liberados(), 1);
}

// Errors do not stop the recording; system 160 hides the links; the answer
// file of systems 40 and 156 names the first RPS.
TEST_F(ConsultaLoteRpsObjeto, ErrosLinksEArquivoPorSistema)
{
    ClrConsultor::Resposta().NfseGeradas = {clrResumo("901", 10)};
    ClrConsultor::Resposta().Erros = {QStringLiteral("E1 - RPS 11 recusado")};
    ClrConsultor::Resposta().Avisos = {QStringLiteral("https://nfse.invalid/901")};
    ClrConsultor::Resposta().XML = QStringLiteral("resposta");
    struct Caso {
        int escrit, sistema;
        bool links;
        const char* arquivo;
    };
    // For systems 40 and 156 the name is built from lot 7 and the first RPS, number 10 of series
    // A; the others use the lot alone. System 160 differs from 11 in the links and not in the
    // file.
    const Caso casos[] = {{2, 160, false, "NFSe_geradas_Lote_7.xml"},
                          {1, 40, true, "consulta_lote_7_rps_10_serie_A_response.txt"},
                          {1, 156, true, "consulta_lote_7_rps_10_serie_A_response.txt"},
                          {1, 11, true, "NFSe_geradas_Lote_7.xml"}};
    for (const Caso& k : casos) {
        Sistema(k.escrit, k.sistema);
        auto o = Obj(k.escrit);
        o->Executar();
        EXPECT_EQ(NFSe(k.escrit, 10).value(1), QStringLiteral("901"));
        const QStringList erros = o->MsgTree().Textos(ntMsgErro);
        EXPECT_TRUE(erros.contains(QStringLiteral("A consulta do lote detectou problemas durante o processamento do lote RPS.")));
        // The text may stand as an entry of its own at level 0 or as a child of the general
        // message; either place is accepted, as long as it is not lost.
        EXPECT_TRUE(erros.contains(QStringLiteral("E1 - RPS 11 recusado")) || o->MsgTree().TodosTextos().contains(QStringLiteral("E1 - RPS 11 recusado")));
        EXPECT_EQ(o->MsgTree().TodosTextos().contains(QStringLiteral("Link de acesso para NFS-e:")), k.links) << k.sistema;
        EXPECT_TRUE(o->MsgTree().TodosTextos().contains(QStringLiteral("Para mais informações, consulte o arquivo: ") + Pasta()
                                                         + QLatin1String(k.arquivo)))
            << k.sistema;
        EXPECT_TRUE(QFile::exists(Pasta() + QLatin1String(k.arquivo))) << k.sistema;
        // Clears the number, so that the 901 found in the next case was written by that case.
        ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSENUMERO = NULL");
    }
}

// ==== the ABRASF level against the loopback server

namespace {

// Wraps an answer in a SOAP 1.2 envelope the way this provider does it: the inner XML travels as
// escaped text inside <return>, so the client has to unescape it before it can parse it.
TnRespostaTeste clrRs0399(const QString& operacao, const QString& conteudo)
{
    QString c = conteudo;
    // The ampersand must be replaced first. Done last, it would also hit the ones just added, and
    // < would end up as &amp;lt; instead of &lt;.
    c.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"") + SnSoap12Envelope + QStringLiteral("\"><S:Body><ns2:")
                                  + operacao + QStringLiteral("Response xmlns:ns2=\"urn:rs\"><return>") + c
                                  + QStringLiteral("</return></ns2:") + operacao
                                  + QStringLiteral("Response></S:Body></S:Envelope>"));
}

QString clrSituacao(int s)
{
    return QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">"
                          "<NumeroLote>7</NumeroLote><Situacao>%1</Situacao></ConsultarSituacaoLoteRpsResposta>")
        .arg(s);
}

// A lot answer with two NFS-e, 901 for RPS 10 and 902 for RPS 11. The first arg() fills both
// places marked %1, so the number and the code CV901 come from the same value.
QString clrLoteAbrasf()
{
    QString lista;
    for (const auto& [nfse, rps] : {QPair<int, int>{901, 10}, QPair<int, int>{902, 11}})
        lista += QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>CV%1</CodigoVerificacao>"
                                "<DataEmissao>2019-03-15T10:20:30</DataEmissao><IdentificacaoRps><Numero>%2</Numero>"
                                "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse></CompNfse>")
                     .arg(nfse)
                     .arg(rps);
    return QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"><ListaNfse>")
           + lista + QStringLiteral("</ListaNfse></ConsultarLoteRpsResposta>");
}

} // namespace

class ConsultaLoteRpsAbrasf : public ConsultaLoteRpsTeste {
protected:
    void SetUp() override
    {
        ConsultaLoteRpsTeste::SetUp();
        // The ampersand in the protocol makes the request depend on escaping: it has to be sent as
        // PRT&amp;7, or the XML would not be well formed.
        Protocolo(1, 7, QStringLiteral("PRT&7"));
        Sistema(1, 51);
        // The address is known once the server member has been constructed, which C++ does before
        // SetUp() runs. The base setup must come first, since this updates the row it inserted.
        ExecutarOutroDesktop("UPDATE CFGNFSE SET CONFIGURACOES = ?",
                             {QStringLiteral("URLConsulta=") + m_servidor.Url(QStringLiteral("/rs0399"))});
    }
    ClrProc<TTarvoDPConsultarLoteRPSAbrasf> Abrasf(bool somenteProcessado)
    {
        auto a = clrCriar<TTarvoDPConsultarLoteRPSAbrasf>(QStringLiteral("TTarvoDPConsultarLoteRPSAbrasf"));
        a->Param(QStringLiteral("pCodigoEscrit")).SetValue(1);
        a->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(7);
        a->Param(QStringLiteral("pPastaDestino")).SetValue(m_pasta.path());
        a->SetConsultarLoteSomenteSituacaoSucesso(somenteProcessado);
        return a;
    }
    // Prepares one answer for each of the two operations, told apart by their SOAP action. A later
    // call has to replace the earlier answers, as the loop over situations sets them again for
    // each case.
    void Responder(int situacao, const QString& lote)
    {
        m_servidor.Responder(QString(), QStringLiteral("urn:consultarSituacaoLoteRps"),
                             clrRs0399(QStringLiteral("consultarSituacaoLoteRps"), clrSituacao(situacao)));
        m_servidor.Responder(QString(), QStringLiteral("urn:consultarLoteRps"), clrRs0399(QStringLiteral("consultarLoteRps"), lote));
    }
    TnServidorTesteSoap m_servidor;
};

// The default requests, exactly as written and valid against the ABRASF 1.0 schema.
TEST_F(ConsultaLoteRpsAbrasf, RequisicoesPadrao)
{
    // Both loading steps are needed before a request can be built, because the texts contain the
    // registration numbers and the protocol. No server takes part in this test.
    auto a = Abrasf(false);
    a->CarregarParametros();
    a->PegarDadosConsulta();
    const QString situacao = a->MontarXMLConsultaSituacao();
    // The runs of spaces between elements are part of the expected text; changing the indentation
    // in the builder breaks this comparison even though the XML means the same.
    EXPECT_EQ(situacao, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarSituacaoLoteRpsEnvio "
                                       "xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">  <Prestador>    "
                                       "<Cnpj>11222333000181</Cnpj>    <InscricaoMunicipal>4455</InscricaoMunicipal>  "
                                       "</Prestador>  <Protocolo>PRT&amp;7</Protocolo></ConsultarSituacaoLoteRpsEnvio>"));
    const QString lote = a->MontarXMLConsultaLote();
    // The two requests differ in the root element alone. The replacement changes its opening and
    // its closing tag.
    EXPECT_EQ(lote, QString(situacao).replace(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"), QStringLiteral("ConsultarLoteRpsEnvio")));
    const QString xsd = TnValidadorXsd::Esquema(QStringLiteral("nfse/FissLex/1.00/nfse.xsd"));
    ASSERT_TRUE(QFile::exists(xsd)) << xsd.toStdString();
    EXPECT_EQ(TnValidadorXsd::Validar(situacao, xsd), QStringList());
    EXPECT_EQ(TnValidadorXsd::Validar(lote, xsd), QStringList());
}

// With the property off any successful situation leads to the lot; on,
// situation 2 stops after its entry and 3 and 4 go on. The closing line
// names the situation's answer file when the lot was not queried.
TEST_F(ConsultaLoteRpsAbrasf, SituacaoELote)
{
    struct Caso {
        bool somenteProcessado;
        int situacao;
        bool lote;
    };
    // With the property off, situation 2 still leads to the lot. With it on, 2 stops after one
    // request, while 3 and 4 continue; the case of 4 matters because it shows that the test is not
    // for 3 alone.
    const Caso casos[] = {{false, 2, true}, {true, 2, false}, {true, 3, true}, {true, 4, true}};
    const QString situacaoArq = QDir(m_pasta.path()).filePath(QStringLiteral("Consulta_Situacao_Lote_7_response.xml"));
    const QString loteArq = QDir(m_pasta.path()).filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    for (const Caso& k : casos) {
        ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSENUMERO = NULL");
        Responder(k.situacao, clrLoteAbrasf());
        // The server keeps the requests of the earlier rounds, so the difference is what counts:
        // two when the lot was asked for, one when the situation ended the query.
        const int antes = m_servidor.Requisicoes().size();
        auto a = Abrasf(k.somenteProcessado);
        a->Executar();
        EXPECT_EQ(m_servidor.Requisicoes().size() - antes, k.lote ? 2 : 1) << k.situacao;
        const QList<TnMensagem>& itens = a->MsgTree().Itens();
        ASSERT_EQ(itens.size(), 2);
        if (k.lote) {
            EXPECT_EQ(itens[0].Tipo, ntMsgConfirmacao);
            EXPECT_EQ(itens[0].Texto, QStringLiteral("A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "));
            EXPECT_EQ(itens[0].Filhos.size(), 2);
            EXPECT_EQ(NFSe(1, 11), Nfse("1", "902", "CV902", "15/03/2019 10:20:30"));
            EXPECT_EQ(itens[1].Texto, QStringLiteral("Para mais informações, consulte o arquivo: ") + loteArq);
        } else {
            EXPECT_EQ(itens[0].Tipo, ntMsgErro);
            EXPECT_EQ(itens[0].Texto, QStringLiteral("Lote ainda não processado"));
            // The lot answer was ready on the server, so an empty number shows that it was not
            // fetched.
            EXPECT_EQ(NFSe(1, 11).value(1), QString());
            EXPECT_EQ(itens[1].Texto, QStringLiteral("Para mais informações, consulte o arquivo: ") + situacaoArq);
        }
        EXPECT_EQ(itens[1].Tipo, ntMsgInformacao);
    }
}

// A truncated answer stops the query naming the saved answer file and its
// line, and writes nothing.
TEST_F(ConsultaLoteRpsAbrasf, RespostaTruncadaNaoGravaNada)
{
    Responder(4, clrLoteAbrasf().left(200) + QStringLiteral("\n<InfNfse"));
    auto a = Abrasf(false);
    const QString msg = MensagemDe([&] { a->Executar(); });
    const QString arquivo = QDir(m_pasta.path()).filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("O XML \"") + arquivo + QStringLiteral("\" está mal formado na linha 2")))
        << msg.toStdString();
    // The file is there although reading it failed, so the answer is saved before it is parsed and
    // the user can open what the message refers to.
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(NFSe(1, 10), Nfse("", "", "", ""));
}

// The dialog runs the factory's ABRASF query for system 51.
TEST_F(ConsultaLoteRpsAbrasf, DialogoPelaFabrica)
{
    Responder(4, clrLoteAbrasf());
    // CriarConsulta is left as the dialog sets it up, so this covers the real path from the
    // office's system 51 to the ABRASF query and on to the server.
    auto d = clrCriar<TTarvoDPConsultarLoteRPSBase>(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("1"));
    // The range covers nine numbers but office 1 has a receipt row for lot 7 alone, so one query
    // runs and one confirmation is expected.
    d->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(QStringLiteral("1-9"));
    d->Param(QStringLiteral("pPastaDestino")).SetValue(m_pasta.path());
    d->Executar();
    EXPECT_EQ(d->MsgTree().Textos(ntMsgConfirmacao),
              QStringList{QStringLiteral("A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. ")});
    EXPECT_EQ(NFSe(1, 10).value(1), QStringLiteral("901"));
}
