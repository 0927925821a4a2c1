// Several desktops on one database saving receivables and receipts at once:
// document numbers, settlement and cash codes that never collide, and the
// receivable's status computed from every receipt saved.
#include "ApoioTesteFaturamento.h"
#include "registration/nProjeto.h"
#include "nFormTeste.h"
#include "dados_plano_contas.h"
#include "records/receivables/TarvoDMContaReceber_U.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QDir>
#include <QMutex>
#include <QSqlQuery>
#include <functional>
#include <future>
#include <mutex>
#include <chrono>
#include <condition_variable>

using namespace apoio_faturamento;

namespace {


// Dialogs shared by the threads of a test: keeps the notes, answers nothing.
class TDialogosThreads : public TnDialogos {
public:
    int MessageDlg(const QString& t, TnMsgDlgType, const QStringList&) override { throw EnException(t); }
    void ShowMessage(const QString& t) override
    {
        QMutexLocker trava(&m_mutex);
        m_mensagens << t;
    }
    bool SolicitarDado(const QString& t, const QString&, QString&) override { throw EnException(t); }
    int EscolherItem(const QString& t, const QStringList&) override { throw EnException(t); }
    QStringList Mensagens()
    {
        QMutexLocker trava(&m_mutex);
        return m_mensagens;
    }
private:
    QMutex m_mutex;
    QStringList m_mensagens;
};

// Lets the threads of a test start each round together. A thread that
// stops on an error gives up the race, and the others stop at the next start.
class TLargada {
public:
    explicit TLargada(int participantes) : m_n(participantes) {}
    void Esperar()
    {
        std::unique_lock<std::mutex> trava(m_mutex);
        const int rodada = m_rodada;
        if (!m_abandonada && ++m_chegaram == m_n) {
            m_chegaram = 0;
            ++m_rodada;
            m_cv.notify_all();
            return;
        }
        if (!m_cv.wait_for(trava, std::chrono::seconds(60), [&] { return m_rodada != rodada || m_abandonada; })
            || m_abandonada)
            throw EnException(QStringLiteral("o outro desktop parou"));
    }
    // Runs one desktop's work; an error stops the other desktops too.
    void Correr(const std::function<void()>& trabalho)
    {
        try {
            trabalho();
        } catch (...) {
            {
                std::lock_guard<std::mutex> trava(m_mutex);
                m_abandonada = true;
            }
            m_cv.notify_all();
            throw;
        }
    }
private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_n, m_chegaram = 0, m_rodada = 0;
    bool m_abandonada = false;
};

// Runs each function in a thread of its own with its own connection to the
// test's database (the desktop), current for that thread; returns the error
// of each, " | " between them (" | " alone when both ended well).
std::string EmDesktops(const QString& url, const std::vector<std::function<void()>>& trabalhos)
{
    std::vector<std::future<QString>> fs;
    for (const auto& trabalho : trabalhos) {
        fs.push_back(std::async(std::launch::async, [url, trabalho] {
            try {
                TnDMConexao con;
                ConectarOutroDesktop(con, url);
                TnConexaoAtual atual(con);
                trabalho();
                return QString();
            } catch (const EnException& e) {
                return e.Message();
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        }));
    }
    QStringList erros;
    for (auto& f : fs) erros << f.get();
    return erros.join(QStringLiteral(" | ")).toStdString();
}

class DesktopsFaturamento : public TnTesteBanco {
protected:
    bool BancoCompartilhado() const override { return true; }
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SetRelogio([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
        // The receipts library switched off.
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), false);
        // Office 1 keeps receipts apart from the cash; office 2 posts them.
        for (int escrit : {1, 2}) {
            Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", escrit}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(escrit)},
                                                  {"DATAINICIALFATUSU", QDate(2024, 1, 1)}, {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
            Inserir(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", escrit}, {"USALEITRANSPARENCIA", "0"},
                                                     {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                                                     {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", escrit == 2 ? "1" : "0"}});
        }
        ConfigurarGrupos({1, 2, 3});
        ContaPlano(100, "1.01.002", 2); // clients
        ContaPlano(110, "1.01.001", 2); // the bank account
        ContaPlano(310, "3.01.001", 2); // revenue of the receivables
        Inserir(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 4}, {"DESCRCAIXACONTA", "Banco"}, {"CODIGOCAIXAPLANO", 110},
                                              {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
        SetDialogos(&m_dialogos);
    }
    void TearDown() override
    {
        SetDialogos(&Dlg());
        m_guardas.clear();
        TnTesteBanco::TearDown();
        SetRelogio(nullptr);
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), std::nullopt);
    }
    // Created here (the class registry is the main thread's); opened by the
    // thread that uses it, on that thread's connection.
    template <class T>
    T* Criar(const char* classe)
    {
        auto* dm = CriarDMNovoComo<T>(QString::fromLatin1(classe));
        EXPECT_NE(dm, nullptr);
        m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        return dm;
    }
    static void ContaReceber(int escrit, const QString& dcto, const char* valor)
    {
        InserirContaReceber(escrit, dcto, {{"VALORCR", QString::fromLatin1(valor)}, {"DATAEMISSAOCR", QDate(2024, 3, 1)}});
    }
    static int Status(int escrit, const QString& dcto)
    {
        return Valor(QStringLiteral("select STATUSCR from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                     {escrit, dcto}).toInt();
    }
    // A receipt as the user types it on the registration (not posted).
    static void Receber(TTarvoDMContaRecebida* dm, const QString& dcto, int seq, const char* valor)
    {
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
        dm->Campo(QStringLiteral("NUMERODCTOCR"))->SetValue(dcto);
        dm->Campo(QStringLiteral("SEQCR"))->SetValue(seq);
        dm->Campo(QStringLiteral("DATARCTOCR"))->SetValue(QDate(2024, 3, 15));
        dm->Campo(QStringLiteral("VALORRCTOCR"))->SetAsDecimal(D(valor));
        dm->Campo(QStringLiteral("DESCONTORCTOCR"))->SetAsDecimal(Decimal());
        dm->Gravar();
    }
    // A paid title of a bank return, posted to the cash of office 2.
    static void Pago(TTarvoDMContaRecebida* dm, const QString& dcto)
    {
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(2);
        dm->Campo(QStringLiteral("NUMERODCTOCR"))->SetValue(dcto);
        dm->Campo(QStringLiteral("SEQCR"))->SetValue(1);
        dm->Campo(QStringLiteral("DATARCTOCR"))->SetValue(QDate(2024, 3, 15));
        dm->Campo(QStringLiteral("VALORRCTOCR"))->SetAsDecimal(D("100.00"));
        dm->Campo(QStringLiteral("CODIGOCAIXACONTA"))->SetValue(4);
        dm->Campo(QStringLiteral("CODIGOCAIXAPLANOCR"))->SetValue(310);
        dm->nClientDataSet->Post();
        dm->nClientDataSet->ApplyUpdates(-1);
        if (!dm->FErrosInserirRecebimento.isEmpty()) throw EnException(dm->FErrosInserirRecebimento.join(u'\n'));
    }
    // A receivable typed on the registration's form: the office of the
    // selection and the document number the form proposes.
    static void NovaConta(TTarvoDMContaReceber* dm)
    {
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetAsInteger(10);
        dm->Campo(QStringLiteral("DATAEMISSAOCR"))->SetAsDate(QDate(2024, 3, 1));
        dm->Campo(QStringLiteral("DATAVCTOCR"))->SetAsDate(QDate(2024, 3, 31));
        dm->Campo(QStringLiteral("VALORCR"))->SetAsDecimal(D("10.00"));
        dm->Campo(QStringLiteral("CODIGOCAIXAPLANO"))->SetAsInteger(100);
    }
    static QString Aviso(const QString& proposto, const QString& gravado)
    {
        return QStringLiteral("O número %1 de \"Documento\" foi usado em outro registro antes da gravação. "
                              "O registro foi gravado com o número %2.").arg(proposto, gravado);
    }

    TDialogosThreads m_dialogos;
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

} // namespace

// Two programs posting the receipts of bank returns on one office at once:
// every receipt is saved with a settlement and cash entries of its own.
TEST_F(DesktopsFaturamento, DuasBaixasSimultaneasGravamTodosComCodigosDistintos)
{
    constexpr int kPorDesktop = 100;
    std::vector<std::function<void()>> trabalhos;
    for (int d = 0; d < 2; ++d) {
        for (int i = 0; i < kPorDesktop; ++i) ContaReceber(2, QStringLiteral("%1%2").arg(QChar(u'A' + d)).arg(i, 3, 10, QChar(u'0')), "100.00");
        auto* dm = Criar<TTarvoDMContaRecebidaTransacao>("TTarvoDMContaRecebidaTransacao");
        dm->FIntegrarTransacao = true;
        dm->SetImportacao(true);
        dm->SetPodeConfigurarVisual(false);
        dm->nClientDataSet->OnReconcileError = [dm](TnClientDataSet& ds, const TnReconcileError& e, TnDeltaRecord& r,
                                                    TnReconcileAction& a) { dm->DoReconcileErrorContaRecebida(ds, e, r, a); };
        trabalhos.push_back([dm, d] {
            dm->Abrir();
            for (int i = 0; i < kPorDesktop; ++i) Pago(dm, QStringLiteral("%1%2").arg(QChar(u'A' + d)).arg(i, 3, 10, QChar(u'0')));
            dm->Fechar();
        });
    }
    EXPECT_EQ(EmDesktops(UrlBanco(), trabalhos), " | ");

    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBIDA"), QStringLiteral("CODIGOESCRIT = 2")), 2 * kPorDesktop);
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("CODIGOESCRIT = 2 and STATUSCR = 3")), 2 * kPorDesktop);
    // One settlement per receipt, each with its own cash entries.
    EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTOCXFINCR"), QStringLiteral("CODIGOESCRIT = 2")), 2 * kPorDesktop);
    EXPECT_EQ(Valor(QStringLiteral("select count(distinct CODIGOACERTO) from DOVRAACERTOCXFINCR where CODIGOESCRIT = 2")).toInt(),
              2 * kPorDesktop);
    EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTO"), QStringLiteral("CODIGOESCRIT = 2")), 2 * kPorDesktop);
    const int caixas = Contar(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOESCRIT = 2"));
    EXPECT_EQ(caixas, 2 * 2 * kPorDesktop); // the bank's debit and the revenue's credit
    EXPECT_EQ(Valor(QStringLiteral("select count(distinct CODIGOCAIXA) from DOVRACAIXA where CODIGOESCRIT = 2")).toInt(), caixas);
    // Every cash entry belongs to exactly one settlement.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from DOVRAACERTOCX where CODIGOESCRIT = 2")).toInt(), caixas);
    EXPECT_EQ(Valor(QStringLiteral("select count(distinct CODIGOCAIXA) from DOVRAACERTOCX where CODIGOESCRIT = 2")).toInt(), caixas);
}

// Two desktops each receive 50.00 of the same receivable of 100.00 at the
// same moment; round after round, the receivable ends settled.
TEST_F(DesktopsFaturamento, DoisRecebimentosSimultaneosQuitamAConta)
{
    constexpr int kRodadas = 40;
    for (int r = 0; r < kRodadas; ++r) ContaReceber(1, QStringLiteral("R%1").arg(r), "100.00");
    TLargada largada(2);
    std::vector<std::function<void()>> trabalhos;
    for (int d = 0; d < 2; ++d) {
        auto* dm = Criar<TTarvoDMContaRecebida>("TTarvoDMContaRecebida");
        trabalhos.push_back([dm, d, &largada] {
            largada.Correr([&] {
                dm->Abrir();
                for (int r = 0; r < kRodadas; ++r) {
                    largada.Esperar();
                    Receber(dm, QStringLiteral("R%1").arg(r), d + 1, "50.00");
                }
                dm->Fechar();
            });
        });
    }
    EXPECT_EQ(EmDesktops(UrlBanco(), trabalhos), " | ");
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBIDA"), QStringLiteral("CODIGOESCRIT = 1")), 2 * kRodadas);
    QStringList naoQuitadas;
    for (int r = 0; r < kRodadas; ++r)
        if (Status(1, QStringLiteral("R%1").arg(r)) != 3) naoQuitadas << QStringLiteral("R%1").arg(r);
    EXPECT_EQ(naoQuitadas, QStringList());
}

// Two desktops show the same next document number on their forms; both
// save, the second with the next free number and a note.
TEST_F(DesktopsFaturamento, DoisDesktopsPropoemOMesmoDocumentoEAmbosGravam)
{
    for (const char* d : {"1", "2", "7"}) ContaReceber(1, QString::fromLatin1(d), "10.00");
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
    TnDMConexao b;
    ConectarOutroDesktop(b, UrlBanco());
    TnFormRegistroTeste formA, formB;
    auto abrir = [this](TnDMConexao& con, TnFormRegistroTeste& form) {
        TnConexaoAtual atual(con);
        auto* dm = Criar<TTarvoDMContaReceber>("TTarvoDMContaReceber");
        dm->nSetForm(&form);
        dm->Abrir();
        dm->DepoisConfigurar(&form);
        NovaConta(dm);
        return dm;
    };
    TTarvoDMContaReceber* a = abrir(nDMConexao(), formA);
    TTarvoDMContaReceber* dmB = abrir(b, formB);
    EXPECT_EQ(a->Campo(QStringLiteral("NUMERODCTOCR"))->AsString(), QStringLiteral("8"));
    EXPECT_EQ(dmB->Campo(QStringLiteral("NUMERODCTOCR"))->AsString(), QStringLiteral("8"));

    a->Gravar();
    {
        TnConexaoAtual atual(b);
        dmB->Gravar();
    }
    EXPECT_EQ(dmB->Campo(QStringLiteral("NUMERODCTOCR"))->AsString(), QStringLiteral("9"));
    EXPECT_EQ(m_dialogos.Mensagens(), QStringList{Aviso(QStringLiteral("8"), QStringLiteral("9"))});
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("CODIGOESCRIT = 1 and NUMERODCTOCR in ('8', '9')")), 2);
    a->nSetForm(nullptr);
    dmB->nSetForm(nullptr);
    {
        TnConexaoAtual atual(b);
        m_guardas.clear();
    }
    b.Desconectar();
}

// The same with the saves truly at once, many times over: every receivable
// is saved, each with a number of its own.
TEST_F(DesktopsFaturamento, DesktopsNumerandoAoMesmoTempoNaoRepetemDocumento)
{
    constexpr int kPorDesktop = 25;
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
    TnFormRegistroTeste forms[2];
    TLargada largada(2);
    std::vector<std::function<void()>> trabalhos;
    TTarvoDMContaReceber* dms[2];
    for (int d = 0; d < 2; ++d) {
        auto* dm = dms[d] = Criar<TTarvoDMContaReceber>("TTarvoDMContaReceber");
        dm->nSetForm(&forms[d]);
        trabalhos.push_back([dm, &forms, d, &largada] {
            largada.Correr([&] {
                dm->Abrir();
                dm->DepoisConfigurar(&forms[d]);
                for (int i = 0; i < kPorDesktop; ++i) {
                    largada.Esperar();
                    NovaConta(dm);
                    dm->Gravar();
                }
                dm->Fechar();
            });
        });
    }
    EXPECT_EQ(EmDesktops(UrlBanco(), trabalhos), " | ");
    for (auto* dm : dms) dm->nSetForm(nullptr);
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("CODIGOESCRIT = 1")), 2 * kPorDesktop);
    // The numbers 1 to 50, each once.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERODCTOCR from CONTARECEBER where CODIGOESCRIT = 1"));
    QList<int> numeros;
    while (q.next()) numeros << q.value(0).toInt();
    std::sort(numeros.begin(), numeros.end());
    QList<int> esperados;
    for (int n = 1; n <= 2 * kPorDesktop; ++n) esperados << n;
    EXPECT_EQ(numeros, esperados);
}

// Desktop A loads a receivable, desktop B changes its value and saves; A's
// save of another value is refused and B's value stays.
TEST_F(DesktopsFaturamento, GravacaoSobreRegistroAlteradoPorOutroDesktopRecusada)
{
    InserirContaReceber(1, QStringLiteral("5"), {{"VALORCR", QStringLiteral("100.00")}, {"CODIGOCAIXAPLANO", 100}});
    TnDMConexao b;
    ConectarOutroDesktop(b, UrlBanco());
    auto editar = [](TTarvoDMContaReceber* dm, const char* valor) {
        dm->Abrir();
        ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {1, QStringLiteral("5")}));
        dm->nClientDataSet->Edit();
        dm->Campo(QStringLiteral("VALORCR"))->SetAsDecimal(D(valor));
        dm->nClientDataSet->Post();
    };
    auto* a = Criar<TTarvoDMContaReceber>("TTarvoDMContaReceber");
    editar(a, "120.00");
    auto* dmB = Criar<TTarvoDMContaReceber>("TTarvoDMContaReceber");
    {
        TnConexaoAtual atual(b);
        editar(dmB, "110.00");
        dmB->Gravar();
    }
    EXPECT_EQ(MensagemDe([&] { a->Gravar(); }),
              QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente."));
    EXPECT_EQ(Decimal::fromVariant(Valor(QStringLiteral("select VALORCR from CONTARECEBER where NUMERODCTOCR = '5'")), 2),
              D("110.00"));
    EXPECT_TRUE(a->HouveAlteracoes()); // A's change is kept for the user to look at
    {
        TnConexaoAtual atual(b);
        dmB->Fechar();
    }
    b.Desconectar();
}

// A stale receipt form that changes only the note is refused too: the
// receipt and its posting to the cash keep agreeing.
TEST_F(DesktopsFaturamento, NotaDeRecebimentoDesatualizadoRecusadaERecebimentoELancamentoConcordam)
{
    ContaReceber(2, QStringLiteral("P1"), "100.00");
    // Receipts of this test are posted to the cash, as a bank return's are.
    auto postando = [this](const char* classe) {
        auto* dm = Criar<TTarvoDMContaRecebida>(classe);
        dm->FIntegrarTransacao = true;
        dm->SetImportacao(true);
        dm->SetPodeConfigurarVisual(false);
        return dm;
    };
    auto* pago = postando("TTarvoDMContaRecebidaTransacao");
    pago->Abrir();
    Pago(pago, QStringLiteral("P1"));
    ASSERT_GT(TTarvoDMContaRecebida::PegarCodigoAcerto(2, QStringLiteral("P1"), 1), 0);

    TnDMConexao b;
    ConectarOutroDesktop(b, UrlBanco());
    auto* a = postando("TTarvoDMContaRecebida");
    a->Abrir();
    ASSERT_TRUE(a->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR;SEQCR"), {2, QStringLiteral("P1"), 1}));
    auto* dmB = postando("TTarvoDMContaRecebida");
    SetRelogio([] { return QDateTime(QDate(2024, 3, 21), QTime(9, 0)); }); // B saves the next day
    {
        TnConexaoAtual atual(b);
        dmB->Abrir();
        ASSERT_TRUE(dmB->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR;SEQCR"), {2, QStringLiteral("P1"), 1}));
        dmB->nClientDataSet->Edit();
        dmB->Campo(QStringLiteral("VALORRCTOCR"))->SetAsDecimal(D("90.00"));
        dmB->Gravar();
    }
    a->nClientDataSet->Edit();
    a->Campo(QStringLiteral("OBSERVRCTO"))->SetAsString(QStringLiteral("conferido"));
    a->nClientDataSet->Post();
    EXPECT_EQ(MensagemDe([&] { a->Gravar(); }),
              QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente."));
    EXPECT_EQ(a->nClientDataSet->ChangeCount(), 1); // refused, still pending
    EXPECT_EQ(Valor(QStringLiteral("select OBSERVRCTO from CONTARECEBIDA where NUMERODCTOCR = 'P1'")).toString(), QString());
    const Decimal recebido = Decimal::fromVariant(
        Valor(QStringLiteral("select VALORRCTOCR from CONTARECEBIDA where NUMERODCTOCR = 'P1'")), 2);
    EXPECT_EQ(recebido, D("90.00"));
    // The settlement posted to the cash carries the stored receipt's value.
    const Decimal lancado = Decimal::fromVariant(
        Valor(QStringLiteral("select VALORACERTO from DOVRAACERTO where CODIGOESCRIT = 2 and CODIGOACERTO = ?"),
              {TTarvoDMContaRecebida::PegarCodigoAcerto(2, QStringLiteral("P1"), 1)}), 2);
    EXPECT_EQ(lancado, recebido);
    {
        TnConexaoAtual atual(b);
        dmB->Fechar();
    }
    b.Desconectar();
}
