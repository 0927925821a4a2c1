// The lot queries: the object-model query with a consultant of the test's own.
#include "ApoioTesteConsultaLoteRps.h"

using namespace apoio_consulta_lote_rps;

namespace {

// An object-model consultant of the test.
class ClrConsultor : public TnConsultadorNfse {
public:
    // Counts destroyed consultants in a function-local static, because the process owns the
    // instance and the count has to stay readable after that instance is gone.
    static int& Liberados()
    {
        static int n = 0;
        return n;
    }
    // The copy of the request from the latest Exec, static so that a test can read it without
    // holding the consultant it handed over.
    static TnConsultadorNfseRequest& Pedido()
    {
        static TnConsultadorNfseRequest r;
        return r;
    }
    // The answer that Exec returns. A test fills it before Executar, and it stays the same for
    // each later run until SetUp resets it.
    static TnConsultadorNfseResponse& Resposta()
    {
        static TnConsultadorNfseResponse r;
        return r;
    }
    ~ClrConsultor() override { ++Liberados(); }
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override
    {
        Pedido() = request;
        // The copy is static and outlives the call, so its two pointers are cleared instead of
        // being kept beyond the run that supplied them.
        Pedido().CfgNfse = nullptr;
        Pedido().Progresso = nullptr;
        return Resposta();
    }
};

// Builds one issued note of series A. The verification code is "CV" plus the number, so
// clrResumo("901", 10) gives invoice 10 the code "CV901".
TnNfseResumo clrResumo(const char* nfse, int rps)
{
    TnNfseResumo r;
    r.NfseNumero = QString::fromLatin1(nfse);
    r.NumeroNS = rps;
    r.SerieNS = QStringLiteral("A");
    r.CodigoVerif = QStringLiteral("CV") + QString::fromLatin1(nfse);
    // The time is not midnight, yet TresNFSeSemErros expects 15/03/2019 00:00:00 in the invoice:
    // this query records the day alone.
    r.DataEmissao = QDateTime(QDate(2019, 3, 15), QTime(10, 20, 30));
    return r;
}

} // namespace

// ==== the object-model query

class ConsultaLoteRpsObjeto : public ConsultaLoteRpsTeste {
protected:
    // The base fixture comes first, since the protocol rows need its database. Offices 1 and 2
    // both get lot 7 because ErrosLinksEArquivoPorSistema queries as either of them.
    void SetUp() override
    {
        ConsultaLoteRpsTeste::SetUp();
        Protocolo(1, 7);
        Protocolo(2, 7);
        // These statics survive from one test to the next in the same program, so each test starts
        // by resetting the count, the answer and the recorded request.
        ClrConsultor::Liberados() = 0;
        ClrConsultor::Resposta() = TnConsultadorNfseResponse();
        ClrConsultor::Pedido() = TnConsultadorNfseRequest();
    }
    // Creates a query process ready to run for one office and lot 7. The factory takes the
    // consultant by unique_ptr, and the returned handle destroys the process through
    // DestruirDMDefinitivo instead of a plain delete.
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
    ClrConsultor::Resposta().NfseGeradas = {clrResumo("901", 10), clrResumo("902", 11), clrResumo("903", 12)};
    ClrConsultor::Resposta().Status = QStringLiteral("Processado");
    ClrConsultor::Resposta().Avisos = {QStringLiteral("https://nfse.invalid/901")};
    ClrConsultor::Resposta().XML = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Resposta>ok</Resposta>");
    // The system must be set before Obj and Executar, as the run depends on the office's
    // configuration.
    Sistema(1, 11);
    {
        auto o = Obj(1);
        QStringList progresso;
        o->OnProgressoParcial = [&](const QString& c, int, int) { progresso << c; };
        o->Executar();
        EXPECT_TRUE(progresso.contains(QStringLiteral("Consulta NFS-e")));

        const TnConsultadorNfseRequest& q = ClrConsultor::Pedido();
        EXPECT_EQ(q.CodigoEscrit, 1);
        EXPECT_EQ(q.NumeroLoteRPS, 7);
        EXPECT_EQ(q.Protocolo, QStringLiteral("PRT-7"));
        EXPECT_EQ(q.SerieRPSOriginal, QStringLiteral("A"));
        // The range 10 to 11 comes from the protocol row, while the answer also brings invoice 12.
        // The range therefore does not filter what the consultant returns.
        EXPECT_EQ(q.NumeroNSInicio, 10);
        EXPECT_EQ(q.NumeroNSFim, 11);
        EXPECT_EQ(q.CnpjEscrit, QStringLiteral("11222333000181"));
        EXPECT_EQ(q.InscrMunicEscrit, QStringLiteral("4455"));
        EXPECT_EQ(q.CodigoFederal, 4106902);
        EXPECT_EQ(q.CodigoRAISEscrit, QStringLiteral("7535"));
        EXPECT_EQ(q.PastaLogs, Pasta());
        EXPECT_EQ(q.Certificado, QStringLiteral("A1:ESCRIT:1"));
        EXPECT_EQ(q.DataEmissao, QDateTime(QDate(2025, 3, 9), QTime(8, 15, 0)));

        EXPECT_EQ(NFSe(1, 10), Nfse("1", "901", "CV901", "15/03/2019 00:00:00"));
        // Only the first two fields, status and number, are compared here; the full row is checked
        // for invoice 10.
        EXPECT_EQ(NFSe(1, 11).mid(0, 2), (QStringList{QStringLiteral("1"), QStringLiteral("902")}));
        const QList<TnMensagem>& itens = o->MsgTree().Itens();
        // invoice 12 does not exist: reported by the write, before the confirmation
        ASSERT_EQ(itens.size(), 5);
        // The failed write of 903 does not undo the other two: 901 and 902 are already verified in
        // their invoices above.
        EXPECT_EQ(itens[0].Tipo, ntMsgErro);
        EXPECT_TRUE(itens[0].Texto.startsWith(QStringLiteral("NFS-e nº 903:")));
        EXPECT_EQ(itens[1].Tipo, ntMsgConfirmacao);
        // The count is that of the NFS-e returned, 3, not of the 2 that found an invoice. The
        // trailing blank belongs to the text.
        EXPECT_EQ(itens[1].Texto, QStringLiteral("A consulta do lote confirmou a geração de 3 NFSe a partir do lote informado. "));
        ASSERT_EQ(itens[1].Filhos.size(), 3);
        EXPECT_EQ(itens[1].Filhos[0].Tipo, ntMsgInformacao);
        EXPECT_EQ(itens[1].Filhos[0].Texto, QStringLiteral("NFSe Nº 901 (RPS Nº 10; Série A)"));
        EXPECT_EQ(itens[1].Filhos[2].Texto, QStringLiteral("NFSe Nº 903 (RPS Nº 12; Série A)"));
        EXPECT_EQ(itens[2].Texto, QStringLiteral("Situação do Lote: Processado"));
        EXPECT_EQ(itens[3].Texto, QStringLiteral("Link de acesso para NFS-e:"));
        // value(0) yields a default entry when there are no children, so a missing link fails the
        // comparison instead of reading outside the list.
        EXPECT_EQ(itens[3].Filhos.value(0).Texto, QStringLiteral("https://nfse.invalid/901"));
        EXPECT_EQ(itens[4].Texto, QStringLiteral("Para mais informações, consulte o arquivo: ") + Pasta()
                                      + QStringLiteral("NFSe_geradas_Lote_7.xml"));
        QFile f(Pasta() + QStringLiteral("NFSe_geradas_Lote_7.xml"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared as bytes, which shows that the answer is saved in UTF-8 exactly as the
        // consultant gave it.
        EXPECT_EQ(f.readAll(), ClrConsultor::Resposta().XML.toUtf8());
        // Still zero while the process lives. Leaving the block destroys it, and the count after
        // the block must be exactly one, so the consultant is neither leaked nor freed twice.
        EXPECT_EQ(ClrConsultor::Liberados(), 0);
    }
    EXPECT_EQ(ClrConsultor::Liberados(), 1);
}

// Errors do not stop the recording; system 160 hides the links; the answer
// file of systems 40 and 156 names the first RPS.
TEST_F(ConsultaLoteRpsObjeto, ErrosLinksEArquivoPorSistema)
{
    // One good note, one error and one link in the same answer, so each case shows both the
    // recording and the reporting.
    ClrConsultor::Resposta().NfseGeradas = {clrResumo("901", 10)};
    ClrConsultor::Resposta().Erros = {QStringLiteral("E1 - RPS 11 recusado")};
    ClrConsultor::Resposta().Avisos = {QStringLiteral("https://nfse.invalid/901")};
    ClrConsultor::Resposta().XML = QStringLiteral("resposta");
    // One configuration to run: the office, its system, whether the link entry is expected, and
    // the name of the answer file.
    struct Caso {
        int escrit, sistema;
        bool links;
        const char* arquivo;
    };
    // Office 1 appears three times with different systems, so Sistema has to be called again in
    // each round before the process is created.
    const Caso casos[] = {{2, 160, false, "NFSe_geradas_Lote_7.xml"},
                          {1, 40, true, "consulta_lote_7_rps_10_serie_A_response.txt"},
                          {1, 156, true, "consulta_lote_7_rps_10_serie_A_response.txt"},
                          {1, 11, true, "NFSe_geradas_Lote_7.xml"}};
    for (const Caso& k : casos) {
        Sistema(k.escrit, k.sistema);
        auto o = Obj(k.escrit);
        o->Executar();
        // Invoice 10 gets its number although the answer carries an error.
        EXPECT_EQ(NFSe(k.escrit, 10).value(1), QStringLiteral("901"));
        const QStringList erros = o->MsgTree().Textos(ntMsgErro);
        EXPECT_TRUE(erros.contains(QStringLiteral("A consulta do lote detectou problemas durante o processamento do lote RPS.")));
        // Accepts the provider's text either as an error entry of its own or anywhere else in the
        // tree, so its nesting is not fixed by this test.
        EXPECT_TRUE(erros.contains(QStringLiteral("E1 - RPS 11 recusado")) || o->MsgTree().TodosTextos().contains(QStringLiteral("E1 - RPS 11 recusado")));
        EXPECT_EQ(o->MsgTree().TodosTextos().contains(QStringLiteral("Link de acesso para NFS-e:")), k.links) << k.sistema;
        EXPECT_TRUE(o->MsgTree().TodosTextos().contains(QStringLiteral("Para mais informações, consulte o arquivo: ") + Pasta()
                                                         + QLatin1String(k.arquivo)))
            << k.sistema;
        EXPECT_TRUE(QFile::exists(Pasta() + QLatin1String(k.arquivo))) << k.sistema;
        // Clears the number before the next case. Otherwise the 901 left by system 40 would
        // satisfy the check for systems 156 and 11 even if those runs wrote nothing.
        ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSENUMERO = NULL");
    }
}
