// The lot queries: the "Consultar Lote de RPS" dialog.
#include "ApoioTesteConsultaLoteRps.h"

using namespace apoio_consulta_lote_rps;

namespace {

// A lot query the dialog runs: records what it was given, fails on request.
class ClrConsultaDupla : public TTarvoDPConsultarLoteRPS {
public:
    struct Visto {
        int lote;
        int escrit;
        QString pasta, arquivo, cert;
        TnDMPowerParam* usuario;
    };
    static QList<Visto>& Vistos()
    {
        static QList<Visto> v;
        return v;
    }
    static int& FalharNoLote()
    {
        static int f = 0;
        return f;
    }
    void Consultar() override
    {
        Vistos() << Visto{FParNumeroLoteRPS, FParCodigoEscrit, FParPastaDestino, FParNomeArquivoOrigem, FCertSelecionado,
                          FProcessoUser};
        if (FParNumeroLoteRPS == FalharNoLote()) throw EnException(QStringLiteral("falhou o lote %1").arg(FParNumeroLoteRPS));
        GetProcessoUser()->MsgTree().Add(ntMsgConfirmacao, QStringLiteral("consultado %1").arg(FParNumeroLoteRPS));
    }
};

} // namespace

// ==== the dialog

class ConsultaLoteRpsDialogo : public ConsultaLoteRpsTeste {
protected:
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
    ClrProc<TTarvoDPConsultarLoteRPSBase> Dialogo(const QString& lotes)
    {
        auto d = clrCriar<TTarvoDPConsultarLoteRPSBase>(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
        d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("1"));
        d->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(lotes);
        d->Param(QStringLiteral("pPastaDestino")).SetValue(m_pasta.path());
        d->Param(QStringLiteral("pNomeArquivoOrigem")).SetValue(QStringLiteral("/tmp/ret.txt"));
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
    EXPECT_EQ(v[0].pasta, Pasta());
    EXPECT_EQ(v[0].arquivo, QStringLiteral("/tmp/ret.txt"));
    EXPECT_EQ(v[0].cert, QStringLiteral("A1:ESCRIT:1"));
    EXPECT_EQ(v[0].usuario, nullptr);
    // the queries' messages are the dialog's; the panel holds the last lot
    EXPECT_EQ(d->MsgTree().Textos(ntMsgConfirmacao), (QStringList{QStringLiteral("consultado 1"), QStringLiteral("consultado 3")}));
    EXPECT_EQ(d->Param(QStringLiteral("pNumeroLoteRPS")).GetAsInteger(), 3);

    // opened by a generator: its tree receives them
    ClrConsultaDupla::Vistos().clear();
    auto d2 = Dialogo(QStringLiteral("3"));
    d2->SetProcessoUser(gerador);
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
    EXPECT_EQ(LotesVistos(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(d->MsgTree().Textos(ntMsgErro), QStringList{QStringLiteral("falhou o lote 2")});
    EXPECT_EQ(d->MsgTree().Textos(ntMsgConfirmacao), (QStringList{QStringLiteral("consultado 1"), QStringLiteral("consultado 3")}));

    ClrConsultaDupla::Vistos().clear();
    auto injecao = Dialogo(QStringLiteral("1;3 or 1=1"));
    injecao->Executar();
    EXPECT_TRUE(ClrConsultaDupla::Vistos().isEmpty());
    const QStringList erros = injecao->MsgTree().Textos(ntMsgErro);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith(QStringLiteral("A seleção de lotes RPS \"1;3 or 1=1\" não pôde ser lida; nenhum lote foi "
                                                   "consultado.")))
        << erros[0].toStdString();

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
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
        auto d = Dialogo(QStringLiteral("4"));
        d->DepoisConfigurar(nullptr);
        EXPECT_EQ(d->Param(QStringLiteral("pNomeArquivoOrigem")).Enabled, k.arquivo);
        EXPECT_EQ(d->Param(QStringLiteral("pNomeArquivoOrigem")).Required, k.arquivo);
        EXPECT_EQ(d->Param(QStringLiteral("pPastaDestino")).Enabled, !k.arquivo);
        EXPECT_EQ(d->Param(QStringLiteral("pPastaDestino")).Required, !k.arquivo);
        EXPECT_EQ(d->Param(QStringLiteral("pNumeroLoteRPS")).GetAsString(), QStringLiteral("4"));
        EXPECT_TRUE(d->FLoteIntegraApiTerceiros);
    }
    auto semLote = Dialogo(QStringLiteral("5"));
    semLote->DepoisConfigurar(nullptr);
    EXPECT_TRUE(semLote->Param(QStringLiteral("pNumeroLoteRPS")).IsNull());

    auto d = Dialogo(QStringLiteral("4"));
    d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("3"));
    d->npqPowerParamParamChange(d->Param(QStringLiteral("pCodigoEscrit")));
    EXPECT_FALSE(d->FLoteIntegraApiTerceiros);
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
    d->CriarConsulta = [](int s) { return TnNfseFactory::CriarDPConsulta(s); };
    d->Executar();
    EXPECT_EQ(d->MsgTree().Textos(ntMsgErro), QStringList{SnConsultaLoteIndisponivel});
}
