// Two desktops, each a process of its own on the test's database (a server
// on PostgreSQL, a shared file on SQLite), writing remittances at once, round
// after round: the file numbers of one cash account never repeat, and the
// our-numbers two offices give through one collection account never fall on
// two open receivables. Each desktop is this test program run again on one
// test of its own (RemessaDesktopFilho), told its work by the environment.
#include "ApoioTesteRemessa400.h"
#include "ApoioTesteDesktops.h"
#include "remittance/TarvoRemDestSICREDI400_U.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

using namespace apoio_remessa400;

namespace {

// The environment that makes a run of this program a desktop of a test.
const char* const kTrabalhoDesktop = "TARVO_DESKTOP_REMESSA";
const char* const kUrlDesktop = "TARVO_DESKTOP_REMESSA_URL";
const char* const kPastaDesktop = "TARVO_DESKTOP_REMESSA_PASTA";
const char* const kNumeroDesktop = "TARVO_DESKTOP_REMESSA_NUMERO";
constexpr int kDesktops = 2;
constexpr int kRodadas = 10;
constexpr int kContaSicredi = 7;

QString ArquivoRodada(const QString& pasta, int desktop, int rodada)
{
    return QStringLiteral("%1/remessa_%2_%3.crm").arg(pasta).arg(desktop).arg(rodada);
}

// Every desktop waits here until all of them reached `rodada`.
void LargadaDesktops(const QString& pasta, int rodada, int desktop)
{
    apoio_desktops::Largada(pasta, rodada, desktop, kDesktops);
}

// One title of the Sicredi cash account, as the origin would hand it.
class TOrigemUmTitulo : public TnOrigemRem {
public:
    void Gerar() override
    {
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        r.CodigoBanco = 748;
        r.TipoInscr = 1;
        r.InscrFederal = QStringLiteral("12.345.678/0001-95");
        r.NumeroAgencia = 1234;
        r.NumeroConta = 98765;
        r.DigitoConta = QStringLiteral("4");
        r.CodigoCedente = QStringLiteral("12345");
        r.NomeEscrit = QStringLiteral("Escritório Ação");
        r.CodigoEscrit = 1;
        r.CodigoCaixaConta = kContaSicredi;
        r.ValorCR = Decimal::fromString(QStringLiteral("100.00"));
        r.NossoNumero = QStringLiteral("242000070");
        r.NumeroDctoCR = QStringLiteral("101");
        r.DataVctoCR = QDate(2024, 3, 10);
        r.DataEmissaoCR = QDate(2024, 2, 1);
        r.TipoInscrCli = 2;
        r.InscrFederalCli = QStringLiteral("98.765.432/0001-10");
        r.RazaoSocialCliente = QStringLiteral("Cliente Ação Ltda");
        r.LogradCliente = QStringLiteral("Rua");
        r.EnderecoCliente = QStringLiteral("das Flores");
        r.NumEnderCliente = 12;
        r.CEPEnderCliente = QStringLiteral("88000-100");
        r.CodigoCliente = 10;
        Adicionar(false);
    }
};

QVariantMap ParametrosSicredi(const QString& escrit, const QString& arquivo)
{
    return {{"pCodigoEscrit", escrit},  {"pContaCaixa", QString::number(kContaSicredi)},
            {"pCaminhoArquivo", arquivo}, {"pEmissaoBoleto", "1"},
            {"pNossoNumero", "1"},      {"pByte", "2"},
            {"pJuro", "1"},             {"pProtesto", "3"},
            {"pTipoCobranca", "1"},     {"pEspecieTitulo", "A"}};
}

// The work of desktop `desktop`: each round, at the other's start, one
// remittance of the Sicredi cash account.
void RemessasDeUmTitulo(const QString& pasta, int desktop)
{
    for (int rodada = 1; rodada <= kRodadas; ++rodada) {
        LargadaDesktops(pasta, rodada, desktop);
        TOrigemUmTitulo origem;
        TTarvoRemDestSICREDI400 destino;
        TnGerenteRemessa g;
        g.SetParametros(ParametrosSicredi(QStringLiteral("1"), ArquivoRodada(pasta, desktop, rodada)));
        g.SetOrigem(&origem);
        g.SetDestino(&destino);
        g.Executar();
    }
}

// Desktop `desktop` is office `desktop`: each round, at the other's start,
// the remittance of its five receivables of the round through the shared
// cash account, the bank giving the our-numbers.
void RemessasDoEscritorio(const QString& pasta, int desktop)
{
    for (int rodada = 1; rodada <= kRodadas; ++rodada) {
        LargadaDesktops(pasta, rodada, desktop);
        TnOrigemRemessa origem;
        TTarvoRemDestSICREDI400 destino;
        TnGerenteRemessa g;
        QVariantMap p = ParametrosSicredi(QString::number(desktop), ArquivoRodada(pasta, desktop, rodada));
        const QString prefixo = QStringLiteral("R%1").arg(rodada, 2, 10, QLatin1Char('0'));
        p.insert("pNumeroDctoInicial", prefixo + u'A');
        p.insert("pNumeroDctoFinal", prefixo + u'E');
        g.SetParametros(p);
        g.SetOrigem(&origem);
        g.SetDestino(&destino);
        g.Executar();
    }
}

// Runs the desktops of `trabalho` as processes of this program and waits
// for them; the output of a desktop that failed is in the failure.
void ExecutarDesktops(const char* trabalho, const QString& url, const QString& pasta)
{
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int d = 1; d <= kDesktops; ++d) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kTrabalhoDesktop), QString::fromLatin1(trabalho));
        env.insert(QString::fromLatin1(kUrlDesktop), url);
        env.insert(QString::fromLatin1(kPastaDesktop), pasta);
        env.insert(QString::fromLatin1(kNumeroDesktop), QString::number(d));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RemessaDesktopFilho.*")});
        processos.push_back(std::move(p));
    }
    for (int d = 1; d <= kDesktops; ++d) {
        QProcess& p = *processos[size_t(d - 1)];
        const bool terminou = p.waitForFinished(300000);
        if (!terminou) p.kill();
        EXPECT_TRUE(terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << "desktop " << d << ":\n" << p.readAll().toStdString();
    }
}

class RemessaDesktopsTeste : public TnTesteRemessa400 {
protected:
    bool BancoCompartilhado() const override { return true; }
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 748}, {"NOMEBANCO", "Sicredi"}});
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 748}, {"NUMEROAGENCIA", 1234}, {"DIGITOAGENCIA", "5"}});
        Conta(kContaSicredi, 748, 1234, 98765, {{"CODIGOCEDENTE", "12345"}});
    }
};

} // namespace

// One desktop of the tests below; passed over in an ordinary run.
TEST(RemessaDesktopFilho, Trabalho)
{
    const QString trabalho = qEnvironmentVariable(kTrabalhoDesktop);
    if (trabalho.isEmpty()) GTEST_SKIP() << "run only as a desktop of another test";
    const QString pasta = qEnvironmentVariable(kPastaDesktop);
    const int desktop = qEnvironmentVariableIntValue(kNumeroDesktop);
    ConectarOutroDesktop(TnDMConexao::Instance(), qEnvironmentVariable(kUrlDesktop));
    SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
    try {
        if (trabalho == QStringLiteral("arquivo")) RemessasDeUmTitulo(pasta, desktop);
        else if (trabalho == QStringLiteral("nosso")) RemessasDoEscritorio(pasta, desktop);
        else FAIL() << "unknown work " << trabalho.toStdString();
    } catch (const EnException& e) {
        ADD_FAILURE() << e.Message().toStdString();
    }
    DestruirTodosDM();
    TnDMConexao::Instance().Desconectar();
    SetRelogio(nullptr);
}

TEST_F(RemessaDesktopsTeste, NumeroDoArquivoNuncaSeRepete)
{
    ExecutarDesktops("arquivo", UrlBanco(), m_pasta);
    // 20 files, each with its own number at 111-117 of the header: the
    // account's numbers 40 to 59, its counter left at 60.
    QSet<int> numeros;
    for (int d = 1; d <= kDesktops; ++d)
        for (int rodada = 1; rodada <= kRodadas; ++rodada) {
            QFile f(ArquivoRodada(m_pasta, d, rodada));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            const QByteArray cabecalho = f.readLine();
            ASSERT_GE(cabecalho.size(), 400);
            EXPECT_EQ(cabecalho.left(11), "01REMESSA01");
            numeros.insert(cabecalho.mid(110, 7).toInt());
        }
    QSet<int> esperados;
    for (int n = 40; n < 40 + kDesktops * kRodadas; ++n) esperados.insert(n);
    EXPECT_EQ(numeros, esperados);
    EXPECT_EQ(Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = ?", {kContaSicredi}).toInt(), 60);
}

TEST_F(RemessaDesktopsTeste, DoisEscritoriosNaMesmaContaNaoRepetemNossoNumero)
{
    // Office 2 beside office 1, each with five receivables per round and no
    // our-number yet.
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Escritório Dois"}, {"CODIGOEMPRESA", 1},
                           {"CODIGOESTAB", 1}, {"DATAINICIALFATUSU", QDate(2024, 1, 1)},
                           {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 2}, {"NOME", "Escritório Dois"}});
    for (int escrit = 1; escrit <= kDesktops; ++escrit)
        for (int rodada = 1; rodada <= kRodadas; ++rodada)
            for (const char letra : {'A', 'B', 'C', 'D', 'E'})
                Receber(QStringLiteral("R%1%2").arg(rodada, 2, 10, QLatin1Char('0')).arg(QLatin1Char(letra)), "100.00",
                        {{"CODIGOESCRIT", escrit}});
    ExecutarDesktops("nosso", UrlBanco(), m_pasta);
    EXPECT_EQ(Contar("CONTARECEBER", "CODIGOCAIXACONTA = ? and STATUSCR = 1 and NOSSONUMERO is not null", {kContaSicredi}),
              kDesktops * kRodadas * 5);
    QStringList repetidos;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select NOSSONUMERO, count(*) from CONTARECEBER where CODIGOCAIXACONTA = ? and STATUSCR = 1 "
                       "and NOSSONUMERO is not null group by NOSSONUMERO having count(*) > 1"),
        {kContaSicredi});
    while (q.next()) repetidos << q.value(0).toString() + u'x' + q.value(1).toString();
    EXPECT_TRUE(repetidos.isEmpty()) << repetidos.join(u' ').toStdString();
}
