// The table of the program's batches under several desktops: each row run
// by one desktop twice in a row, by two threads at once, by two copies of
// this program at once and stale (desktop A lists, desktop B changes what A
// listed, A saves); and the menu's processes, each a row of the table or
// named below with the reason it is none. A process named below is run the
// same three ways over one fixture, as a user fills its panel and grid, and
// the database compared as a whole: it stays out only while its comparison
// holds. A run whose first execution wrote nothing fails, whatever the
// process's reason to be kept out: the fixture gave it nothing to do; only a
// process that writes no table by design (a report, a file export) shows,
// run, that it writes no row. The count of processes that did work in each
// mode is printed at the end of the run.
#include "ApoioLotes.h"
#include "ApoioTesteDesktops.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "registration/nAction.h"
#include "fiscal/TarvoDPConfigurarExcecao_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "billing/TarvoGradeServicosCliente_U.h"
#include "TarvoDPAssociarContaCaixaPlanoContas_U.h"
#include "transacoes/nDovraDPExcluirTransacao_U.h"
#include "nDovraDMDOVRAContaPagarCab_U.h"
#include "pagar/nDovraDPDetalhamentoTitulo_U.h"
#include "transacoes/ListaTitulos.h"
#include "ApoioTesteFaturamento.h"
#include "billing/TarvoDPCaixaItemPgtoAntecip_U.h"
#include "conciliacao/nDovraDPBuscarDadosCadastraisExtrato_U.h"
#include "conciliacao/nDovraDPConciliarLctoCtbAnterior_U.h"
#include "contabil/nDovraDMTabelaCtb_U.h"
#include "contabil/nDovraDPConfigurarTabelasContabeis_U.h"
#include "nDPDadosBancariosCaixaConta_U.h"
#include "transacoes/CompensacaoCheque.h"
#include "transacoes/ConciliacaoBancaria.h"
#include "agenda/nDovraDPAgendaFinanceira_U.h"
#include "TarvoDPEscritorioCliente_U.h"
#include "transacoes/Transacao.h"
#include "negociacao/nDovraDPNegociacao_U.h"
#include "negociacao/nDovraDPNegociacaoDetalhamento_U.h"
#include "negociacao/nDovraDPNegociacaoTitulo_U.h"
#include "transacoes/Negociacao.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "conciliacao/nDovraDPConciliacaoBancaria_U.h"
#include "transacoes/DialogoTransacao.h"
#include "transacoes/nDovraDPCompensacaoCheque_U.h"
#include "nFormTeste.h"
#include "registration/nDMClientDataSet.h"
#include "report/nrwBoletoPreImpresso.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSettings>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <iostream>
#include <map>
#include <mutex>
#include <set>

extern "C" const char* nPacote_TarvoPkPb();
extern "C" const char* nPacote_TarvoPk();
extern "C" const char* nPacote_nDovraPkPb();
extern "C" const char* nPacote_nDovraPk();
extern "C" const char* nPacote_TarvoPkDevExpress();

namespace lotes {

namespace {

std::map<QString, TnLinhaLote>& registro()
{
    static std::map<QString, TnLinhaLote> r;
    return r;
}

} // namespace

TnRegistroLote::TnRegistroLote(TnLinhaLote linha)
{
    const QString nome = linha.Nome;
    registro().emplace(nome, std::move(linha));
}

QList<const TnLinhaLote*> Tabela()
{
    QList<const TnLinhaLote*> r;
    for (const auto& [nome, linha] : registro()) r << &linha;
    return r;
}

const TnLinhaLote* Linha(const QString& nome)
{
    const auto it = registro().find(nome);
    return it == registro().end() ? nullptr : &it->second;
}

QString PastaArquivos()
{
    // Set by the first call of the program that prepares the rows; the
    // copies it starts inherit it.
    static const char kVariavel[] = "TARVO_LOTE_ARQUIVOS";
    if (qEnvironmentVariableIsSet(kVariavel)) return qEnvironmentVariable(kVariavel);
    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/lote_arquivos");
    QDir().mkpath(pasta);
    qputenv(kVariavel, pasta.toLocal8Bit());
    return pasta;
}

QString Textos(TnDMPowerParam& dp, const std::function<void()>& acao)
{
    dp.LimparMsgLista();
    QString falha;
    try {
        acao();
    } catch (const std::exception& e) {
        falha = nTextoErro(e);
    }
    QStringList t = dp.MsgTree().TodosTextos();
    if (!falha.isEmpty() && !t.contains(falha)) t << falha;
    return t.join(QStringLiteral(" | "));
}

QString Rodar(TnDMPowerParam& dp)
{
    return Textos(dp, [&dp] { dp.ExecutarProcesso(); });
}

} // namespace lotes

namespace {

using namespace lotes;
namespace desktops = apoio_desktops;

const char kLinhaAmbiente[] = "TARVO_LOTE";

// Every question of a run answered by its first button ("Sim"), from any
// thread; no value is typed and no file chosen.
class TDialogosSim : public TnDialogos {
public:
    TDialogosSim() : m_anterior(&Dialogos()) { SetDialogos(this); }
    ~TDialogosSim() override { SetDialogos(m_anterior); }
    int MessageDlg(const QString&, TnMsgDlgType, const QStringList&) override { return 0; }
    void ShowMessage(const QString&) override {}
    bool SolicitarDado(const QString&, const QString&, QString&) override { return false; }
    int EscolherItem(const QString&, const QStringList&) override { return -1; }
    bool EscolherArquivoGravar(const QString&, const QString&, QString&) override { return false; }

private:
    TnDialogos* m_anterior;
};

std::vector<TnDataModule*> criar(const TnLinhaLote& l)
{
    if (l.Criar) return l.Criar();
    TnDataModule* dm = CriarDMNovo(l.Classe);
    if (!dm) throw EnException(QStringLiteral("Classe %1 não registrada.").arg(l.Classe));
    return {dm};
}

void destruir(std::vector<TnDataModule*>& objetos)
{
    for (auto it = objetos.rbegin(); it != objetos.rend(); ++it) DestruirDMDefinitivo(*it);
    objetos.clear();
}

// The threads of a run meet at a named point: each waits until both came.
class TEncontroThreads {
public:
    void Esperar(const QString& marca)
    {
        std::unique_lock trava(m_mutex);
        const int chegados = ++m_chegadas[marca];
        m_cv.notify_all();
        if (!m_cv.wait_for(trava, std::chrono::seconds(60), [&] { return m_chegadas[marca] >= 2; }))
            throw EnException(QStringLiteral("o outro desktop não chegou a %1").arg(marca));
        (void)chegados;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    QMap<QString, int> m_chegadas;
};

// The copies of the program meet at a named point through marks in their
// shared folder.
void encontroProgramas(const QString& marca)
{
    const QString pasta = qEnvironmentVariable(desktops::kPasta);
    const int desktop = qEnvironmentVariableIntValue(desktops::kNumero);
    const auto arquivo = [&](int d) { return QStringLiteral("%1/encontro_%2_%3").arg(pasta, marca).arg(d); };
    QFile f(arquivo(desktop));
    if (!f.open(QIODevice::WriteOnly)) throw EnException(QStringLiteral("marca de encontro não criada"));
    f.close();
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(arquivo(desktop == 1 ? 2 : 1))) {
        if (t.elapsed() > 60000) throw EnException(QStringLiteral("o outro desktop não chegou a %1").arg(marca));
        QThread::msleep(1);
    }
}

// ------------------------------------------ the database before and after

// Tables whose rows say who runs or how the database was made, not what a
// process did: the holder of a run's lock while it runs, and the schema
// steps applied (stamped when a fresh database is made).
const QStringList kTabelasDaExecucao = {QStringLiteral("TRAVAEXECUCAO"), QStringLiteral("SCHEMA_VERSAO"),
                                        QStringLiteral("SCHEMA_REFERENCIAS")};

QString textoValor(const QVariant& v)
{
    if (v.isNull()) return QStringLiteral("-");
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

// Every row of every table of the database (its own catalog's list), as
// text, sorted, by table; a table without rows is left out.
using TFoto = std::map<QString, QStringList>;
TFoto fotografar()
{
    TFoto foto;
    auto& con = nDMConexao();
    for (const QString& nome : con.Database().tables(QSql::Tables)) {
        const QString tabela = nome.toUpper();
        if (kTabelasDaExecucao.contains(tabela)) continue;
        // The name is the catalog's, never outside input.
        QSqlQuery q = con.Executar(QStringLiteral("select * from ") + nome);
        QStringList linhas;
        while (q.next()) {
            QStringList valores;
            for (int i = 0; i < q.record().count(); ++i) valores << textoValor(q.value(i));
            linhas << valores.join(u'|');
        }
        if (linhas.isEmpty()) continue;
        linhas.sort();
        foto[tabela] = linhas;
    }
    return foto;
}

// What `depois` holds that `antes` does not and the other way round, table
// by table ("TABELA: +linha", "TABELA: -linha"); empty when equal.
QStringList diferenca(const TFoto& antes, const TFoto& depois)
{
    QStringList r;
    QSet<QString> tabelas;
    for (const auto& [t, _] : antes) tabelas.insert(t);
    for (const auto& [t, _] : depois) tabelas.insert(t);
    QStringList ordem(tabelas.cbegin(), tabelas.cend());
    ordem.sort();
    for (const QString& t : ordem) {
        const auto a = antes.find(t), d = depois.find(t);
        const QStringList& la = a == antes.end() ? QStringList() : a->second;
        const QStringList& ld = d == depois.end() ? QStringList() : d->second;
        if (la == ld) continue;
        QStringList mais, menos;
        std::set_difference(ld.cbegin(), ld.cend(), la.cbegin(), la.cend(), std::back_inserter(mais));
        std::set_difference(la.cbegin(), la.cend(), ld.cbegin(), ld.cend(), std::back_inserter(menos));
        for (const QString& l : mais) r << t + QStringLiteral(": +") + l;
        for (const QString& l : menos) r << t + QStringLiteral(": -") + l;
    }
    return r;
}

enum class TModo { DuasVezes, Threads, Programas, Desatualizado };

const char* const kNomesModos[] = {"duas vezes", "threads", "programas", "desatualizado"};

// The processes whose runs did work (wrote a row) in each mode, counted
// over the whole run and printed at its end; a process whose first
// execution wrote nothing fails its row: the fixture gave it nothing to do.
std::map<int, std::set<QString>>& trabalharam()
{
    static std::map<int, std::set<QString>> t;
    return t;
}

// The processes outside the table whose runs the fixture gives no work yet
// (kSemTrabalhoNoFixture) that the run reached.
std::set<QString>& semTrabalhoNoFixture()
{
    static std::set<QString> s;
    return s;
}

class TContagemDoTrabalho : public testing::Environment {
public:
    void TearDown() override
    {
        if (desktops::EhDesktop() || trabalharam().empty()) return;
        std::cout << "[ lotes    ] processos que gravaram na primeira execução:";
        for (int m = 0; m < 4; ++m) std::cout << ' ' << kNomesModos[m] << ' ' << trabalharam()[m].size() << ';';
        if (!semTrabalhoNoFixture().empty())
            std::cout << " fora da tabela e ainda sem trabalho no fixture: " << semTrabalhoNoFixture().size();
        std::cout << std::endl;
    }
};
testing::Environment* const kContagemDoTrabalho = testing::AddGlobalTestEnvironment(new TContagemDoTrabalho);

const char kNadaAFazer[] = "a primeira execução não gravou nada: o fixture não lhe deu nada a fazer";

// Whether the run wrote a row (`antes` and `depois` differ); counted for the
// mode when it did.
bool gravou(const QString& processo, TModo modo, const QStringList& diferencas)
{
    if (diferencas.isEmpty()) return false;
    trabalharam()[int(modo)].insert(processo);
    return true;
}


struct TCaso {
    QString Linha;
    TModo Modo;
};

void PrintTo(const TCaso& c, std::ostream* os)
{
    *os << c.Linha.toStdString() << " (" << kNomesModos[int(c.Modo)] << ")";
}

std::vector<TCaso> casos()
{
    // The registry is filled before main: every row, in every mode.
    std::vector<TCaso> r;
    for (const TnLinhaLote* l : Tabela())
        for (TModo m : {TModo::DuasVezes, TModo::Threads, TModo::Programas, TModo::Desatualizado}) r.push_back({l->Nome, m});
    return r;
}

std::string nomeCaso(const testing::TestParamInfo<TCaso>& i)
{
    static const char* const modos[] = {"DuasVezes", "Threads", "Programas", "Desatualizado"};
    return (i.param.Linha + u'_' + QString::fromLatin1(modos[int(i.param.Modo)])).toStdString();
}

bool nada(const TnLinhaLote& l, const QString& texto)
{
    return std::any_of(l.Nada.cbegin(), l.Nada.cend(), [&](const QString& n) { return texto.contains(n); });
}

bool feito(const TnLinhaLote& l, const QString& texto)
{
    return !nada(l, texto) && (l.Feito.isEmpty() || texto.contains(l.Feito));
}

// What is wrong with the texts of the two runs: one did the work and the
// other found it done (the first of the runs in a row); for a batch that
// does its work again by design, both did it.
QString conferirTextos(const TnLinhaLote& l, const QStringList& textos, bool aoMesmoTempo)
{
    if (l.Conferir) return l.Conferir(textos, aoMesmoTempo);
    const int feitos = int(std::count_if(textos.cbegin(), textos.cend(), [&](const QString& t) { return feito(l, t); }));
    if (!l.PorProjeto.isEmpty()) return feitos == 2 ? QString() : QStringLiteral("as duas não fizeram o trabalho");
    const int nadas = int(std::count_if(textos.cbegin(), textos.cend(), [&](const QString& t) { return nada(l, t); }));
    if (feitos != 1 || nadas != 1) return QStringLiteral("uma não fez o trabalho e a outra não disse que nada havia a fazer");
    if (!aoMesmoTempo && !feito(l, textos.value(0))) return QStringLiteral("a primeira não fez o trabalho");
    return QString();
}

void carregarBibliotecas()
{
    nPacote_TarvoPkPb();
    nPacote_TarvoPk();
    nPacote_nDovraPkPb();
    nPacote_nDovraPk();
    nPacote_TarvoPkDevExpress();
}

class Lotes : public TnTesteBanco, public testing::WithParamInterface<TCaso> {
protected:
    bool BancoCompartilhado() const override { return true; }
    void TearDown() override
    {
        DestruirTodosDM();
        if (const TnLinhaLote* l = Linha(GetParam().Linha); l && l->Depois) l->Depois();
        TnTesteBanco::TearDown();
    }
    void conferirEstado(const TnLinhaLote& l, const char* momento)
    {
        const QStringList estado = l.Estado();
        EXPECT_TRUE(l.Esperado.contains(estado)) << momento << ":\n  " << estado.join(QStringLiteral("\n  ")).toStdString();
    }
};

} // namespace

// One desktop of the runs at once: a copy of this program; passed over in
// an ordinary run.
TEST(LotesOutroPrograma, ExecutaALinha)
{
    if (!desktops::EhDesktop()) GTEST_SKIP() << "iniciado pela tabela dos lotes";
    carregarBibliotecas();
    TDialogosSim dialogos;
    const TnLinhaLote* l = Linha(qEnvironmentVariable(kLinhaAmbiente));
    ASSERT_NE(l, nullptr);
    if (l->Ambiente) l->Ambiente();
    desktops::RodadasDoPrograma(1, [&](int desktop, int) {
        TnDesktopLote d{desktop, encontroProgramas, criar(*l)};
        QString r;
        try {
            r = l->Executar(d);
        } catch (...) {
            destruir(d.Objetos);
            throw;
        }
        destruir(d.Objetos);
        return r;
    });
    DestruirTodosDM();
    if (l->Depois) l->Depois();
}

// Each row: twice in a row by one desktop, the second saying it had
// nothing to do; at once by two desktops, one doing the work and the other
// finding it done (or refused while it was done); the rows of one lone run
// every time. --gtest_filter=*RowName* picks a row, and --gtest_repeat=N
// runs each again from its fixture, N rounds.
TEST_P(Lotes, UmaVezSo)
{
    carregarBibliotecas();
    const TnLinhaLote* linha = Linha(GetParam().Linha);
    ASSERT_NE(linha, nullptr);
    const TnLinhaLote& l = *linha;
    TDialogosSim dialogos;
    if (l.Ambiente) l.Ambiente();
    l.Preparar();
    const TFoto antes = fotografar();
    QStringList textos;
    switch (GetParam().Modo) {
    case TModo::DuasVezes:
        for (int vez = 1; vez <= 2; ++vez) {
            TnDesktopLote d{vez, [](const QString&) {}, criar(l)};
            QString r;
            try {
                r = l.Executar(d);
            } catch (const std::exception& e) {
                r = QStringLiteral("<exceção> ") + nTextoErro(e);
            }
            destruir(d.Objetos);
            textos << r;
            if (vez == 1) {
                EXPECT_TRUE(gravou(l.Nome, TModo::DuasVezes, diferenca(antes, fotografar()))) << kNadaAFazer << ": " << r.toStdString();
            }
            conferirEstado(l, vez == 1 ? "depois da primeira" : "depois da segunda");
        }
        EXPECT_EQ(conferirTextos(l, textos, false).toStdString(), "") << textos.join(QStringLiteral("  ||  ")).toStdString();
        return;
    case TModo::Desatualizado: {
        // Desktop A alone; desktop B acts at A's first meeting point.
        bool encontrou = false;
        TnDesktopLote d{1, [&](const QString&) {
                            if (encontrou) return;
                            encontrou = true;
                            if (l.Desatualizar) l.Desatualizar();
                        },
                        criar(l)};
        QString r;
        try {
            r = l.Executar(d);
        } catch (const std::exception& e) {
            r = QStringLiteral("<exceção> ") + nTextoErro(e);
        }
        destruir(d.Objetos);
        if (!l.Desatualizar) {
            EXPECT_FALSE(encontrou) << "a execução lista antes de gravar (chega a um ponto de encontro): falta a mudança do "
                                       "desktop B (Desatualizar)";
            EXPECT_TRUE(gravou(l.Nome, TModo::Desatualizado, diferenca(antes, fotografar()))) << kNadaAFazer << ": " << r.toStdString();
            return;
        }
        ASSERT_TRUE(encontrou) << "a execução não chegou ao ponto em que o desktop B muda o que ela listou: " << r.toStdString();
        trabalharam()[int(TModo::Desatualizado)].insert(l.Nome);
        const QStringList estado = l.Estado();
        EXPECT_TRUE(l.EsperadoDesatualizado.contains(estado)) << "depois do desktop A:\n  " << estado.join(QStringLiteral("\n  ")).toStdString()
                                                              << "\n  disse: " << r.toStdString();
        EXPECT_TRUE(std::any_of(l.DitoDesatualizado.cbegin(), l.DitoDesatualizado.cend(), [&](const QString& t) { return r.contains(t); }))
            << "o desktop A não disse que a linha mudou nem que refez: " << r.toStdString();
        return;
    }
    case TModo::Threads: {
        std::vector<TnDataModule*> objetos[2] = {criar(l), criar(l)};
        TEncontroThreads encontro;
        const QList<QStringList> r = desktops::EmConexoes(UrlBanco(), 2, 1, [&](int desktop, int) {
            TnDesktopLote d{desktop, [&](const QString& m) { encontro.Esperar(m); }, objetos[desktop - 1]};
            return l.Executar(d);
        });
        for (auto& o : objetos) destruir(o);
        for (const QStringList& t : r) textos << t.value(0, QStringLiteral("<sem resultado>"));
        break;
    }
    case TModo::Programas: {
        const QString pasta = PastaTemporariaTestes() + QStringLiteral("/lote_%1_%2")
                                                            .arg(l.Nome)
                                                            .arg(QDateTime::currentMSecsSinceEpoch());
        QDir().mkpath(pasta);
        const QList<QStringList> r = desktops::EmProgramas(QStringLiteral("LotesOutroPrograma.*"), UrlBanco(), pasta, 2,
                                                           {{QString::fromLatin1(kLinhaAmbiente), l.Nome}});
        for (const QStringList& t : r) textos << t.value(0, QStringLiteral("<sem resultado>"));
        break;
    }
    }
    EXPECT_TRUE(gravou(l.Nome, GetParam().Modo, diferenca(antes, fotografar())))
        << kNadaAFazer << ": " << textos.join(QStringLiteral("  ||  ")).toStdString();
    conferirEstado(l, "depois dos dois desktops");
    EXPECT_EQ(conferirTextos(l, textos, true).toStdString(), "") << textos.join(QStringLiteral("  ||  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tabela, Lotes, testing::ValuesIn(casos()), nomeCaso);

// ---------------------------------------------------------------- the menu

namespace {

// What keeps a process out of the table: the comparison of the database
// that the table makes of its runs (see ForaDaTabela below).
enum class TComparacao {
    // Writes no table by design (a consultation, a report, a file export):
    // a run alone writes nothing, the database after it is the one before.
    NaoGrava,
    // The first run writes (the fixture gives it work), a second run writes
    // nothing: the database after it is the one the first left, and after
    // two desktops at once it is the one a lone run leaves.
    NaoGravaDeNovo,
};

struct TForaDaTabela {
    const char* Motivo;
    TComparacao Comparacao;
};

const char kSoLe[] = "só lê: consulta, relatório ou prévia, não grava";
const char kDialogoDeDocumento[] =
    "diálogo de um documento aberto noutra tela (transação, negociação, conciliação, compensação, título): grava pelo "
    "documento, que recusa o registro alterado por outro usuário; não é lote";
const char kGrade[] = "grava, como um cadastro, as linhas que o usuário editou na grade, com a recusa do registro alterado "
                      "por outro usuário do framework; não é lote";
const char kConversao[] = "passo da conversão única das tabelas antigas (um usuário, antes do uso): cada passo grava seu "
                          "progresso com os dados e não refaz o que já fez";

// Processes of the menu that are no row of the table, each with the reason
// and the comparison of the database by which the table keeps it out.
const std::map<QString, TForaDaTabela> kForaDaTabela = {
    {"TTarvoDPAjustarDadosContaPagarConv", {kConversao, TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPAssociarContaCaixaPlanoContas",
     {"grava as associações escolhidas na grade das contas caixa ainda sem conta; não é lote",
      TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPAuditoriaDados", {kSoLe, TComparacao::NaoGrava}},
    {"TTarvoDPCaixaItemPgtoAntecip", {"grava um item no caixa aberto noutra tela, um adiantamento por vez; não é lote", TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPClienteServicoDesconsiderar", {kGrade, TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPClienteServicoEscrit", {kGrade, TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPConsultarLoteRPS",
     {"consulta o lote no serviço do município (sem servidor aqui); o complemento de cada nota é criado sob trava",
      TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPConsultarLoteRPSBase", {"diálogo que roda a consulta do lote (TTarvoDPConsultarLoteRPS) de cada número", TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPConverterFinanceiro", {kConversao, TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPDadosImpNotaFiscal", {kSoLe, TComparacao::NaoGrava}},
    {"TTarvoDPDefLctoUsu", {"grava o período de lançamentos dos usuários nos escritórios escolhidos: o mesmo valor de novo", TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPEmitirDarfCodigoBarras", {"escreve o PDF dos DARF marcados; não grava no banco", TComparacao::NaoGrava}},
    {"TTarvoDPEscritorioCliente", {kConversao, TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPExibirParcelaNotaFiscal", {kSoLe, TComparacao::NaoGrava}},
    {"TTarvoDPGerarArqRPSBase",
     {"diálogo que entrega o lote ao gerador do sistema NFS-e do escritório (família TTarvoGerarArqRPS)",
      TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPGerarBoleto",
     {"roda sob o relatório do boleto: os nossos números são tomados sob a trava da numeração do escritório",
      TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPGerarCodigoTributMunicRps",
     {"grava o mesmo código no complemento das notas escolhidas: repetido, o mesmo valor",
      TComparacao::NaoGravaDeNovo}},
    {"TTarvoDPGerarDadosReajuste", {"escolhe os serviços do reajuste num conjunto em memória; não grava", TComparacao::NaoGrava}},
    {"TTarvoDPGerarReciboDuplicata", {kSoLe, TComparacao::NaoGrava}},
    {"TTarvoDPPeriodoMovimento", {"escolhe o período de trabalho da seleção; não grava", TComparacao::NaoGrava}},
    {"TTarvoDPPreviaCliente", {kSoLe, TComparacao::NaoGrava}},
    {"TTarvoDPServicoDiferenciado", {kGrade, TComparacao::NaoGravaDeNovo}},
    {"TTarvoRRBoletoGrafico", {"relatório que roda TTarvoDPGerarBoletoGrafico", TComparacao::NaoGravaDeNovo}},
    {"TnDPDadosBancariosCaixaConta", {kGrade, TComparacao::NaoGravaDeNovo}},
    {"TnDPDadosBancariosPessoaContaBanc", {"monta a lista que a conversão lê; não grava", TComparacao::NaoGrava}},
    {"TnDovraDPAgendaFinanceira",
     {"entrega os títulos marcados à tela da transação, que os baixa documento a documento; não grava", TComparacao::NaoGrava}},
    {"TnDovraDPAreaTrabalho", {"abre as telas do módulo em abas; não grava", TComparacao::NaoGrava}},
    {"TnDovraDPBuscarDadosCadastraisExtrato", {kGrade, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPCompensacaoCheque", {kDialogoDeDocumento, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPCompensacaoChequeDetalhamento", {kDialogoDeDocumento, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPConciliacaoBancaria", {kDialogoDeDocumento, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPConciliacaoBancariaAgrupamento", {kSoLe, TComparacao::NaoGrava}},
    {"TnDovraDPConciliacaoBancariaDetalhe", {kDialogoDeDocumento, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPConciliacaoBancariaParcial", {kDialogoDeDocumento, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPConciliarLctoCtbAnterior", {kGrade, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPConferenciaTransacoes", {kSoLe, TComparacao::NaoGrava}},
    {"TnDovraDPConfigurarTabelasContabeis", {kGrade, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPDetalhamentoTitulo", {kDialogoDeDocumento, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPExcluirTransacao",
     {"exclui pela camada de transações (TTransacao::Deletar) as marcadas na grade, que recusa a que outro usuário "
     "alterou; não é lote automático",
      TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPGerarSaldoContaIndividual", {kSoLe, TComparacao::NaoGrava}},
    {"TnDovraDPListaPlanoConta", {kSoLe, TComparacao::NaoGrava}},
    {"TnDovraDPNegociacao", {kDialogoDeDocumento, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPNegociacaoDetalhamento", {kDialogoDeDocumento, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPNegociacaoTitulo", {kDialogoDeDocumento, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPTransacao", {kDialogoDeDocumento, TComparacao::NaoGravaDeNovo}},
    {"TnDovraDPTransacaoTituloFatCR", {kSoLe, TComparacao::NaoGrava}},
    {"TnDovraDPTransacaoTituloFatNF", {kSoLe, TComparacao::NaoGrava}},
    {"TnDovraDPTransacaoTituloIncorporacao", {kSoLe, TComparacao::NaoGrava}},
    {"TnDovraDPTransacaoTituloLocacao", {kSoLe, TComparacao::NaoGrava}},
    {"TnDovraDPTransacaoTituloVenda", {kSoLe, TComparacao::NaoGrava}},
};

// Families of processes outside the table with the reason: every class
// derived from the family's (a member added later is named by it).
struct TFamiliaForaDaTabela {
    const char* Classe;
    std::function<bool(TnDMPowerParam*)> Membro;
    TForaDaTabela Motivo;
};
const TFamiliaForaDaTabela kFamiliasForaDaTabela[] = {
    {"TTarvoDPConfigurarExcecao",
     [](TnDMPowerParam* p) { return dynamic_cast<TTarvoDPConfigurarExcecao*>(p) != nullptr; },
     {kGrade, TComparacao::NaoGravaDeNovo}},
    {"TTarvoGerarArqRPS", [](TnDMPowerParam* p) { return dynamic_cast<TTarvoGerarArqRPS*>(p) != nullptr; },
     {"geradores do lote de RPS: escrevem o arquivo e o enviam ao serviço do município (sem servidor aqui); o número do "
      "lote é tomado sob a trava do escritório; cada sistema passa pela varredura dos lotes (test_nfse_varredura_lotes)",
      TComparacao::NaoGravaDeNovo}},
};

// Processes outside the table that the fixture below does not give work
// yet: their runs write nothing, so the table proves nothing of them (a run
// of one of them that writes fails, to take it out of this list).
const std::set<QString> kSemTrabalhoNoFixture = {
    // The lot generators run on their own: they talk to the municipal
    // services (their stand-ins and certificates live in the NFS-e tests).
    // The lot dialog (comoUsuario below) reaches the text-file system's
    // generator.
    "TTarvoGerarArqRPS",
    // The graphic boletos as a PDF: the file is drawn with fonts, which
    // only the visual program has (this one runs without a display); the
    // boleto process it runs is the row BoletoGrafico.
    "TTarvoRRBoletoGrafico",
};

// ------------------------------------- the processes outside the table run

// What a user has and does on the screen of a process outside the table
// beyond the common rows and the panel filled by preencherParametros: the
// rows its work needs (Preparar, after the common ones), the panel's own
// choices before the run, and the edits of its grid after it, before the
// save. A process another screen calls (a dialog of an open document, the
// advance picked on an open cash entry) is run by Executar instead, as that
// screen opens it and its button calls it.
struct TComoUsuario {
    std::function<void(TnDMPowerParam&)> Painel;
    std::function<void(TnDMPowerParam&)> Grade;
    std::function<void()> Preparar;
    std::function<QString(TnDMPowerParam&)> Executar;
};
const std::map<QString, TComoUsuario>& comoUsuario();

// A registration's screen without its window: its detail grids are the
// registrations the program's screen makes, bound to the master's row.
class TTelaSemJanela : public TnFormRegistroTeste {
public:
    explicit TTelaSemJanela(TnDMClientDataSet& mestre) : m_mestre(mestre) {}
    ~TTelaSemJanela() override
    {
        for (const auto& [classe, sufixo] : std::as_const(m_detalhes)) DestruirDM(classe, sufixo);
    }
    TnDMClientDataSet* CriarDetalhe(const QString& classe, const QString& link, const QString& sufixo) override
    {
        auto* det = dynamic_cast<TnDMClientDataSet*>(CriarDM(classe, nullptr, sufixo));
        if (!det) throw EnClasseNaoRegistrada(classe);
        m_detalhes.append({classe, sufixo});
        det->nClientDataSet->SetMasterSource(m_mestre.nClientDataSet, link, link);
        return det;
    }

private:
    TnDMClientDataSet& m_mestre;
    QList<std::pair<QString, QString>> m_detalhes;
};

// The rows every process outside the table finds: office 1 bills clients 10
// and 11 a fixed fee of 100,00 a month; client 10 has an unbilled variable
// service of 50,00 in March 2024 and an open receivable of 100,00 with a
// boleto; the office owes 100,00 to person 7 (payable 1, one instalment).
// The old tables a conversion set aside (X renamed XBACKUP) back where the
// schema has them: on PostgreSQL the schema outlives each test.
void restaurarTabelasAntigas()
{
    auto& con = nDMConexao();
    while (con.InTransaction()) con.RollBack();
    QSet<QString> tabelas;
    for (const QString& t : con.Database().tables(QSql::Tables)) tabelas.insert(t.toUpper());
    // The old cheques a fixture puts aside as a conversion would have: none
    // of the schema's.
    if (tabelas.remove(QStringLiteral("CHEQUEEMITIDOBACKUP"))) con.Executar(QStringLiteral("drop table CHEQUEEMITIDOBACKUP"));
    for (const QString& t : std::as_const(tabelas)) {
        if (!t.endsWith(QStringLiteral("BACKUP"))) continue;
        const QString original = t.chopped(6);
        // The names are the catalog's, never outside input.
        if (!tabelas.contains(original)) con.Executar(QStringLiteral("alter table %1 rename to %2").arg(t, original));
    }
}

void prepararForaDaTabela(const QString& classe)
{
    restaurarTabelasAntigas();
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"SISTEMANFSE", 0},
                                {"DATAINICIALFATUSU", QDate(2024, 1, 1)}, {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                   {"DETALHASERVICOSNF", 1}, {"INTEGRARRCTOCAIXA", "0"}});
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "Honorários"}, {"VALORSERVICOESCRIT", "100.00"},
                                   {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    for (int cliente : {10, 11}) {
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", cliente}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente %1").arg(cliente)}});
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"IRRF", "0"}, {"PIS", "0"},
                                         {"COFINS", "0"}, {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"},
                                         {"CODIGOCAIXACONTA", 1}, {"DIAVCTO", 10}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
        InserirLinha("SERVICOFIXO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", 1},
                                     {"COMPETINICIALVALID", QDate(2024, 1, 1)}, {"VALORSERVICOFIXO", "100.00"},
                                     {"TEMPOREAJUSTE", 12}, {"PERIODOSERVICOFIXO", "1;2;3;4;5;6;7;8;9;10;11;12"},
                                     {"PODEDUPLICARSN", "0"}, {"ORIGEMDADO", 1}});
    }
    InserirLinha("SERVICOVARIAVEL", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 1},
                                     {"DATASERVVAR", QDate(2024, 3, 10)}, {"SEQSERVVAR", 1}, {"QTDADESERVVAR", "1"},
                                     {"VALORUNITSERVVAR", "50.00"}, {"VALORTOTALSERVVAR", "50.00"}, {"CODIGOUSUARIO", 1},
                                     {"DATAHORALCTO", QDateTime(QDate(2024, 3, 10), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    InserirLinha("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "42"}, {"CODIGOCLIENTE", 10},
                                  {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 10)}, {"VALORCR", "100.00"},
                                  {"STATUSCR", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                  {"ORIGEMDADO", 2}, {"NOSSONUMERO", 4201}, {"CODIGOBARRA", "00190000090123456789012345678901234567890123"}});
    InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPESSOAFIN", 7},
                                        {"DATALANCAMENTOPAGCAB", QDate(2024, 1, 31)}, {"NUMERONF", 55}, {"SERIENF", "1"},
                                        {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1},
                                        {"DATAVENCTOPAGCAB", QDate(2024, 2, 28)}, {"VALORPAGCAB", "100.00"}, {"SITUACAOPAG", 1}});
    InserirLinha("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1},
                                     {"DATALANCAMENTOPAG", QDate(2024, 1, 31)}, {"DATAVENCIMENTOPAG", QDate(2024, 2, 28)},
                                     {"VALORPAG", "100.00"}, {"SALDOPAG", "100.00"}, {"NOMINALPAG", "100.00"}, {"SITUACAOPAG", 1},
                                     {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7}, {"DOCUMENTOPAG", "NF/1/55"},
                                     {"HISTORICOPAG", "Aluguel"}});
    // Cash account 1 without its chart account yet; the chart has the
    // analytic asset account 500 ("Caixa") and its masks.
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Caixa"}, {"TAXAMULTACONTA", "0"},
                                {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
    QVariantMap cfgConta{{"CODIGOCFGCONTA", "1"}};
    for (int g = 1; g <= 9; ++g) {
        cfgConta[QStringLiteral("MASCGRUPO%1").arg(g)] = QStringLiteral("9.9.99");
        cfgConta[QStringLiteral("NATURGRUPO%1").arg(g)] = 1;
        cfgConta[QStringLiteral("TIPOGRUPO%1").arg(g)] = g == 1 ? 1 : 3;
    }
    InserirLinha("DOVRACFGCONTA", cfgConta);
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 500}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1.01"}, {"DESCRCONTA", "Caixa"},
                                {"NATURSALDO", 1}, {"MODALIDADECONTA", 1}});
    // A payable of the old tables, partly paid, not yet brought in: NF1 of
    // supplier 77 (financial person 500).
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 500}, {"CODIGOPESSOA", 77}, {"NOME", "Fornecedor 77"}});
    InserirLinha("CONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF1"},
                                {"DATAEMISSAOCP", QDate(2024, 2, 1)}, {"DATAVCTOCP", QDate(2024, 3, 1)}, {"VALORCP", "100.00"},
                                {"CODIGOCAIXAPLANO", 30}});
    InserirLinha("CONTAPAGA", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF1"}, {"SEQCP", 1},
                               {"DATAPGTOCP", QDate(2024, 3, 1)}, {"VALORPGTOCP", "40.00"}});
    // A cash movement of 40,00 of office 1 typed on 14/03/2024
    // (transaction 64).
    InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 64}, {"DATAACERTO", QDate(2024, 3, 14)}, {"TIPOACERTO", 1},
                                 {"FINALIDADEACERTO", 3}, {"VALORACERTO", "40.00"}, {"ORIGEMDADO", 2}, {"CODIGOUSUARIO", 1}});
    const auto it = comoUsuario().find(classe);
    if (it != comoUsuario().end() && it->second.Preparar) it->second.Preparar();
}

// The panel as a user fills what the fixture offers: the office 1, client
// 10, March 2024 as the period and the 15th as any other date, the first
// choice of a list that must be chosen; the rest as the process set it up.
void preencherParametros(TnDMPowerParam& dp)
{
    for (const auto& p : dp.npqPowerParam.Params()) {
        if (!p->IsNull() && !p->GetAsString().trimmed().isEmpty()) continue;
        const QString n = p->Nome.toLower();
        if (p->Tipo == TnTipoParam::Date) {
            if (n.contains(u"ini")) p->SetAsDate(QDate(2024, 3, 1));
            else if (n.contains(u"fim") || n.contains(u"final")) p->SetAsDate(QDate(2024, 3, 31));
            else p->SetAsDate(QDate(2024, 3, 15));
        } else if (n.endsWith(u"codigoescrit")) {
            p->SetAsString(QStringLiteral("1"));
        } else if (n.endsWith(u"codigocliente")) {
            p->SetAsString(QStringLiteral("10"));
        } else if (p->Required && p->Tipo == TnTipoParam::List && !p->Itens.isEmpty()) {
            // A choice the user must make: the first one offered.
            const QString& item = p->Itens.constFirst();
            p->SetAsString(item.contains(u'=') ? item.section(u'=', 1) : item);
        }
    }
}

// One run of a process outside the table, as one desktop does it: the
// panel filled, the process run, and what its grid then shows saved, when
// it has a save action. What it said. (The form is not built.)

QString executarForaDaTabela(const QString& classe, TnDataModule* dm)
{
    auto* dp = dynamic_cast<TnDMPowerParam*>(dm);
    if (!dp) throw EnException(QStringLiteral("não é um processo"));
    const auto it = comoUsuario().find(classe);
    const TComoUsuario* usuario = it == comoUsuario().end() ? nullptr : &it->second;
    if (usuario && usuario->Executar) return usuario->Executar(*dp);
    if (usuario && usuario->Painel) usuario->Painel(*dp);
    preencherParametros(*dp);
    QString r = Rodar(*dp);
    if (usuario && usuario->Grade) r += QStringLiteral(" || ") + Textos(*dp, [&] { usuario->Grade(*dp); });
    if (dp->ActionGravar()) r += QStringLiteral(" || ") + Textos(*dp, [dp] { dp->actGravarExecute(); });
    return r;
}

// The dialogs a screen opens, answered as the user fills them (`dialogo`)
// while it lives; each confirmed by closing it.
class TDialogosDaTela {
public:
    explicit TDialogosDaTela(std::function<void(TnDMPowerParam&)> dialogo)
    {
        m_anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao,
                                      [dialogo](TnDMPowerParam& d, int, int, const std::function<void()>& depois) {
                                          d.AntesConfigurar(nullptr);
                                          d.DepoisConfigurar(nullptr);
                                          if (depois) depois();
                                          dialogo(d);
                                      });
    }
    ~TDialogosDaTela() { nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(m_anterior)); }

private:
    TnMostrarDialogoTransacao m_anterior;
};

// The bank account 10 (bank account 7 of financial person 500) with the
// accounts and history a reconciliation posts to, and the bank's statement
// (CNAB 240) with one line: `valor` in cents, C or D, the bank's history.
void prepararConciliacao(const char* valor, const char* dc, const char* historico)
{
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 10}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1.02"}, {"DESCRCONTA", "Banco"},
                                {"NATURSALDO", 1}, {"MODALIDADECONTA", 4}, {"CODIGOPESSOACONTA", 500}, {"CODIGOCONTABANC", 7}});
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 30}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1.03"}, {"DESCRCONTA", "Receitas"},
                                {"NATURSALDO", 1}, {"MODALIDADECONTA", 0}});
    InserirLinha("DOVRAHISTORICO", {{"CODIGOHISTCTB", 5}, {"DESCRHISTCTB", "Depósito"}});
    const auto registro = [](std::initializer_list<std::pair<int, QString>> campos) {
        QString r(240, u' ');
        for (const auto& [de, v] : campos) r.replace(de - 1, v.size(), v);
        return r;
    };
    QFile f(PastaArquivos() + QStringLiteral("/extrato.ret"));
    if (!f.open(QIODevice::WriteOnly)) throw EnException(QStringLiteral("extrato não gravado"));
    f.write((registro({{1, QStringLiteral("341")}, {8, QStringLiteral("0")}}) + QStringLiteral("\r\n") +
             registro({{1, QStringLiteral("341")}, {8, QStringLiteral("3")}, {14, QStringLiteral("E")},
                       {143, QStringLiteral("05032024")}, {151, QString::fromLatin1(valor).rightJustified(18, u'0')},
                       {169, QString::fromLatin1(dc)}, {177, QString::fromLatin1(historico)}}))
                .toLatin1());
}

// The reconciliation screen's panel for that statement.
void painelConciliacao(TnDMPowerParam& p)
{
    p.DepoisConfigurar(nullptr);
    p.Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("1"));
    p.Param(QStringLiteral("pCodigoPessoaFin")).SetValue(500);
    p.Param(QStringLiteral("pContaBco")).SetValue(7);
    p.Param(QStringLiteral("pTipoArquivo")).SetValue(9);
    p.Param(QStringLiteral("pCaminhoArq")).SetValue(PastaArquivos() + QStringLiteral("/extrato.ret"));
}

// Client 7's receivable 10 with two open instalments (25,00 with a fine of
// 2,00 and 30,00).
void prepararNegociacao()
{
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}});
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1.20"}, {"DESCRCONTA", "Clientes"},
                                {"NATURSALDO", 1}});
    InserirLinha("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGOPESSOAFIN", 7},
                                          {"DATALANCAMENTORECCAB", QDate(2024, 3, 1)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                          {"PARCELASCAB", 2}, {"DATAVENCTORECCAB", QDate(2024, 4, 10)}, {"VALORRECCAB", "60.00"}});
    for (auto [codigo, saldo, multa] : {std::tuple{1, "25.00", "2.00"}, std::tuple{2, "30.00", "0.00"}})
        InserirLinha("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGORECEBER", codigo},
                                           {"DOCUMENTOREC", QStringLiteral("D%1").arg(codigo)}, {"CODIGOPESSOAFIN", 7},
                                           {"PARCELAREC", codigo}, {"DATALANCAMENTOREC", QDate(2024, 3, 1)},
                                           {"DATAVENCIMENTOREC", QDate(2024, 3 + codigo, 10)}, {"VALORREC", "30.00"},
                                           {"SALDOREC", saldo}, {"NOMINALREC", "30.00"}, {"MULTAREC", multa}, {"CODIGOCONTA", 20},
                                           {"SITUACAOREC", 1}});
}

// The negotiation screen of client 7 on 15/03/2024: each open title of
// receivable 10 marked
// (its dialog confirmed with a discount of 1,00), "Negociar" turned into
// two instalments from 15/04/2024 in the instalment dialog, saved.
QString negociar(TnDMPowerParam&)
{
    TnNegociacao::GetInstance().Clear();
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDPNegociacao")));
    auto& tela = dynamic_cast<TnDovraDPNegociacao&>(*g.get());
    tela.AntesConfigurar(nullptr);
    tela.DepoisConfigurar(nullptr);
    tela.Param(QStringLiteral("pCODIGOESCRIT")).SetValue(1);
    tela.Param(QStringLiteral("pDataOper")).SetValue(QDate(2024, 3, 15));
    tela.Param(QStringLiteral("pCODIGOPESSOAFIN")).SetValue(QStringLiteral("7"));
    QString r = Rodar(tela);
    TDialogosDaTela dialogos([&r](TnDMPowerParam& d) {
        if (dynamic_cast<TnDovraDPNegociacaoTitulo*>(&d)) {
            d.Param(QStringLiteral("pDesconto")).SetValue(QStringLiteral("1,00"));
            r += QStringLiteral(" || ") + Rodar(d);
        } else if (dynamic_cast<TnDovraDPNegociacaoDetalhamento*>(&d)) {
            d.Param(QStringLiteral("pCodigoConta")).SetValue(20);
            d.Param(QStringLiteral("pDataVencto")).SetValue(QDate(2024, 4, 15));
            d.Param(QStringLiteral("pParcela")).SetValue(2);
            d.Param(QStringLiteral("pTipoVencimento")).SetValue(QStringLiteral("0"));
            r += QStringLiteral(" || ") + Rodar(d);
        }
        d.AoFecharForm();
    });
    TnClientDataSet& origem = *tela.CdsOrigem();
    bool marcou = false;
    if (origem.Active())
        for (origem.First(); !origem.Eof(); origem.Next())
            if (origem.FieldByName(QStringLiteral("CODIGOCABECALHO"))->AsInteger() == 10) {
                marcou = true;
                r += QStringLiteral(" || ") + Textos(tela, [&tela] { tela.MarcarOrigem(); });
            }
    if (marcou) r += QStringLiteral(" || ") + Textos(tela, [&tela] { tela.Negociar(); });
    r += QStringLiteral(" || ") + Textos(tela, [&tela] { tela.actGravarExecute(); });
    TnNegociacao::GetInstance().Clear();
    return r;
}

// The receipt of receivable 42 and invoice A-1 that transaction 64
// settled.
void prepararTitulosDaTransacao()
{
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 10}, {"NOME", "Cliente 10"}});
    InserirLinha("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "42"}, {"SEQCR", 1}, {"DATARCTOCR", QDate(2024, 3, 14)},
                                   {"VALORRCTOCR", "40.00"}, {"CODIGOUSUARIO", 1},
                                   {"DATAHORALCTO", QDateTime(QDate(2024, 3, 14), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    InserirLinha("DOVRAACERTOCXFINCR", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 64}, {"NUMERODCTOCR", "42"}, {"SEQCR", 1}});
    apoio_faturamento::InserirNota(1, QStringLiteral("A"), 1, {});
    InserirLinha("DOVRAACERTOCXFINSERVICONOTA", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 64}, {"SERIENS", "A"}, {"NUMERONS", 1}});
}

// A view of the titles of the transaction open on the transaction screen
// (transaction 64), opened by its button: what it lists.
QString verTitulosDaTransacao(TnDMPowerParam& p)
{
    TTransacao& t = TTransacao::GetInstance();
    t.CodigoEscrit = 1;
    t.CodigoTransacao = 64;
    p.AntesConfigurar(nullptr);
    p.DepoisConfigurar(nullptr);
    const TnClientDataSet* ds = p.FindDataSet(QStringLiteral("CdsTitulos"));
    const int n = ds ? ds->RecordCount() : 0;
    TTransacao::Destruir();
    if (n == 0) throw EnException(QStringLiteral("nenhum título listado"));
    return QStringLiteral("%1 título(s) listado(s)").arg(n);
}

const std::map<QString, TComoUsuario>& comoUsuario()
{
    // The row of service 1 in a grid of the services of client 10, set to
    // `valor` as the user types it.
    const auto servico1 = [](const char* campo, int valor) {
        return [campo, valor](TnDMPowerParam& p) {
            TnClientDataSet* g = p.FindDataSet(QStringLiteral("nClientDataSet"));
            if (!g || !g->Locate(QStringLiteral("CodigoServicoEscrit"), {1})) throw EnException(QStringLiteral("serviço 1 não listado"));
            g->Edit();
            g->FieldByName(QString::fromLatin1(campo))->SetValue(valor);
            g->Post();
        };
    };
    // Exception 1 of the tax: every service of the registry added to its
    // base ("Marcar todas para Somar").
    const auto excecao = [](const QString& imposto) {
        return TComoUsuario{[imposto](TnDMPowerParam& p) {
                                p.Param(QStringLiteral("pCodigoExcecao") + imposto).SetAsString(QStringLiteral("1"));
                            },
                            [](TnDMPowerParam& p) { dynamic_cast<TTarvoDPConfigurarExcecao&>(p).ConfigurarMarcarTodas(1); },
                            [imposto] {
                                QVariantMap v{{"CODIGOEXCECAO" + imposto, 1}, {"DESCREXCECAO" + imposto, "Exceção 1"},
                                              {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 1}, {"ALIQ" + imposto, "2.00"}};
                                if (imposto == QStringLiteral("ISS")) {
                                    v.insert(QStringLiteral("SIGLAESTADO"), QStringLiteral("SP"));
                                    v.insert(QStringLiteral("CODIGOMUNIC"), 1);
                                    v.insert(QStringLiteral("NORMALRETIDO"), QStringLiteral("N"));
                                    v.insert(QStringLiteral("CFGVALORMINIMOISSRETIDO"), 0);
                                    v.insert(QStringLiteral("VALORMINIMOISSRETIDO"), QStringLiteral("0"));
                                }
                                InserirLinha(QStringLiteral("EXCECAO") + imposto, v);
                            },
                            {}};
    };
    static const std::map<QString, TComoUsuario> m = {
        {"TTarvoDPConfigurarExcecaoISS", excecao(QStringLiteral("ISS"))},
        {"TTarvoDPConfigurarExcecaoIRRF", excecao(QStringLiteral("IRRF"))},
        {"TTarvoDPConfigurarExcecaoINSS", excecao(QStringLiteral("INSS"))},
        // The screen lists the cash accounts without a chart account; the
        // user types account 500 on each and confirms.
        {"TTarvoDPAssociarContaCaixaPlanoContas",
         {[](TnDMPowerParam& p) {
              auto& a = dynamic_cast<TTarvoDPAssociarContaCaixaPlanoContas&>(p);
              a.DepoisConfigurar(nullptr);
              TnClientDataSet* t = a.FMemTable();
              for (t->First(); !t->Eof(); t->Next()) {
                  t->Edit();
                  t->FieldByName(QStringLiteral("CodigoConta"))->SetValue(500);
                  t->Post();
              }
          },
          {}}},
        // Client 10 pays 180,00 for service 1; disregards 2 of its
        // quantities; has it blocked ("Marcar todas para Sim").
        {"TTarvoDPServicoDiferenciado", {{}, servico1("VALORSERVICO", 180)}},
        {"TTarvoDPClienteServicoDesconsiderar",
         {[](TnDMPowerParam& p) { p.Param(QStringLiteral("pCliente")).SetAsString(QStringLiteral("10")); },
          servico1("QUANTIDADEDESCONSIDERAR", 2)}},
        // The deletion lists the movements of March and the user selects
        // them all.
        {"TnDovraDPExcluirTransacao",
         {[](TnDMPowerParam& p) {
              p.AntesConfigurar(nullptr);
              p.DepoisConfigurar(nullptr);
              p.Param(QStringLiteral("pOperacao")).SetAsString(QStringLiteral("3"));
          },
          [](TnDMPowerParam& p) { dynamic_cast<TnDovraDPExcluirTransacao&>(p).SelecionarTodos(); }}},
        {"TTarvoDPClienteServicoEscrit",
         {{}, [](TnDMPowerParam& p) { dynamic_cast<TTarvoDPClienteServicoEscrit&>(p).actMarcarTodasSimExecuteClick(); }}},
        // Cash entry 7 of client 10 open on the cash screen; the client's
        // advance of 40,00 is listed by the advance button (Alt+I) and
        // picked (a double click on its row).
        {"TTarvoDPCaixaItemPgtoAntecip",
         {{},
          {},
          [] {
              InserirLinha("CAIXA", {{"CODIGOESCRIT", 1}, {"SEQLCTO", 7}, {"DATALCTO", QDate(2024, 3, 20)}, {"DESPESARECEITA", 2},
                                     {"CODIGOCAIXACONTA", 1}, {"CODIGOCAIXAPLANO", 30}, {"CODIGOCLIENTE", 10},
                                     {"VALORLCTO", "100.00"}});
              InserirLinha("SERVICOVARIAVEL", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 1},
                                               {"DATASERVVAR", QDate(2024, 3, 1)}, {"SEQSERVVAR", 1}, {"QTDADESERVVAR", "1"},
                                               {"VALORUNITSERVVAR", "40.00"}, {"VALORTOTALSERVVAR", "40.00"}, {"SITANTECIPACAO", 2},
                                               {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                               {"ORIGEMDADO", 2}});
          },
          [](TnDMPowerParam& p) {
              auto& a = dynamic_cast<TTarvoDPCaixaItemPgtoAntecip&>(p);
              TnDMGuard caixa(CriarDMNovo(QStringLiteral("TTarvoDMCaixa")));
              auto* c = dynamic_cast<TnDMClientDataSet*>(caixa.get());
              if (!c) throw EnException(QStringLiteral("tela do caixa não registrada"));
              TTelaSemJanela tela(*c);
              c->nSetForm(&tela);
              c->Abrir();
              c->DepoisConfigurar(&tela);
              if (!c->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;SEQLCTO"), {1, 7}))
                  throw EnException(QStringLiteral("lançamento 7 do caixa não listado"));
              for (auto [n, v] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pCodigoCliente", "10"}, std::pair{"pSeqLcto", "7"},
                                  std::pair{"pSitAntecipacao", "3"}})
                  a.Param(QString::fromLatin1(n)).SetValue(QString::fromLatin1(v));
              QString r = Rodar(a);
              a.cdsImpressao->First();
              r += QStringLiteral(" || ") + Textos(a, [&a] { a.PagarAntecipacao(); });
              return r;
          }}},
        // Receivable 000123 of client 10 without a boleto; the pre-printed
        // boleto report of account 5 (bank 341) from our-number 1001, for
        // the receivables without an our-number, as its button runs it.
        {"TTarvoDPGerarBoleto",
         {{},
          {},
          [] {
              SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 341}, {"NOMEBANCO", "Itaú"}});
              InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 5}, {"DESCRCAIXACONTA", "Conta"}, {"CODIGOBANCO", 341},
                                          {"NUMEROAGENCIA", 57}, {"NUMEROCONTA", 12345}, {"DIGITOCONTA", "7"},
                                          {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
              apoio_faturamento::InserirContaReceber(1, QStringLiteral("000123"), {{"SERIENS", "A"}, {"NUMERONS", 1}});
          },
          [](TnDMPowerParam&) {
              TnrwBoletoPreImpresso rel(QStringLiteral("TTarvoDPGerarBoleto"));
              for (auto [n, v] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pCodigoCaixaConta", "5"},
                                  std::pair{"pFiltroCliente", "0"}, std::pair{"pNossoNumero", "1001"},
                                  std::pair{"pBancoValidar", "341"}, std::pair{"pNumeroDctoInicial", "000123"},
                                  std::pair{"pNumeroDctoFinal", "000123"}, std::pair{"pBoletoPreImpresso", "2"}})
                  rel.SetParam(QString::fromLatin1(n), QString::fromLatin1(v));
              QString falha;
              try {
                  rel.ExecutarProcesso();
              } catch (const std::exception& e) {
                  falha = nTextoErro(e);
              }
              return (rel.ListaMensagem().TodosTextos() << falha).join(QStringLiteral(" | "));
          }}},
        // Cheque 10 of a client, stored (status 1): listed among the stored
        // cheques, selected and compensated (status 2).
        {"TnDovraDPCompensacaoCheque",
         {[](TnDMPowerParam& p) {
              p.AntesConfigurar(nullptr);
              p.DepoisConfigurar(nullptr);
              p.Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
              p.Param(QStringLiteral("pTipoCheque")).SetAsInteger(2);
              p.Param(QStringLiteral("pStatusSelecao")).SetValue(QStringLiteral("1"));
              p.Param(QStringLiteral("pStatusTroca")).SetAsInteger(2);
          },
          [](TnDMPowerParam& p) { dynamic_cast<TnDovraDPCompensacaoCheque&>(p).SelecionarTodos(); },
          [] {
              InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritório Um"}});
              InserirLinha("DOVRACHEQUE", {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 10}, {"CODIGOBANCO", 41}, {"CODIGOAGENCIABANC", 9},
                                           {"CODIGOCONTABANC", 0}, {"NUMEROCHEQUE", 810}, {"DATAEMISSAO", QDate(2024, 3, 1)},
                                           {"VALOR", "150.00"}, {"TIPOCHEQUE", 2}, {"NRCONTABANC", "77"}, {"DGCONTABANC", "1"},
                                           {"DATAPREVISAO", QDate(2024, 3, 10)}, {"STATUSCHEQUE", 1}});
          },
          {}}},
        // Deposit 1 of 100,00 on 05/03/2024 into the bank account of
        // financial person 500 (bank account 7), and the bank's statement
        // (CNAB 240) with that deposit: matched by the run, saved.
        {"TnDovraDPConciliacaoBancaria",
         {painelConciliacao,
          {},
          [] {
              prepararConciliacao("10000", "C", "DEP");
              InserirLinha("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", 1}, {"DATACAIXA", QDate(2024, 3, 5)},
                                          {"TIPOMOVCAIXA", 1}, {"CODIGOCONTA", 10}, {"ORIGEMLCTOCAIXA", 0}, {"CODIGOHISTCTB", 5},
                                          {"HISTORICOCAIXA", "Depósito"}, {"VALORCAIXA", "100.00"}, {"LCTOCONCICAIXA", 0},
                                          {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}});
          },
          {}}},
        // A transfer of 250,00 on the statement without a cash entry: on the
        // reconciliation screen the line is selected and "Incluir Item do
        // Extrato" opens the detail, where the user posts it to account 30;
        // the screen saves the reconciliation and its transaction.
        {"TnDovraDPConciliacaoBancariaDetalhe",
         {{},
          {},
          [] { prepararConciliacao("25000", "C", "TED RECEBIDA"); },
          [](TnDMPowerParam&) {
              TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDPConciliacaoBancaria")));
              auto& tela = dynamic_cast<TnDovraDPConciliacaoBancaria&>(*g.get());
              painelConciliacao(tela);
              QString r = Rodar(tela);
              if (tela.CdsExtrato.Locate(QStringLiteral("HistoricoExtrato"), {QStringLiteral("TED RECEBIDA")})) {
                  tela.AlternarExtrato();
                  TDialogosDaTela dialogos([&r](TnDMPowerParam& d) {
                      d.Param(QStringLiteral("pCodigoEscrit")).SetValue(1);
                      d.Param(QStringLiteral("pCodigoConta")).SetValue(30);
                      d.Param(QStringLiteral("pHistorico")).SetValue(5);
                      d.Param(QStringLiteral("pComplemento")).SetValue(QStringLiteral("recebido"));
                      d.Param(QStringLiteral("pTipoMovCaixa")).SetValue(-1);
                      r += QStringLiteral(" || ") + Rodar(d);
                  });
                  r += QStringLiteral(" || ") + Textos(tela, [&tela] { tela.AdicionarCaixaExtrato(); });
              }
              r += QStringLiteral(" || ") + Textos(tela, [&tela] { tela.actGravarExecute(); });
              return r;
          }}},
        // A deposit of 1.000,00 of which the statement shows 250,00: on the
        // reconciliation screen the line is selected, "Conciliação Parcial"
        // proposes 250,00, the user confirms, links and saves.
        {"TnDovraDPConciliacaoBancariaParcial",
         {{},
          {},
          [] {
              prepararConciliacao("25000", "C", "TED");
              InserirLinha("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", 1}, {"DATACAIXA", QDate(2024, 3, 5)},
                                          {"TIPOMOVCAIXA", 1}, {"CODIGOCONTA", 10}, {"ORIGEMLCTOCAIXA", 0}, {"CODIGOHISTCTB", 5},
                                          {"HISTORICOCAIXA", "Depósito"}, {"VALORCAIXA", "1000.00"}, {"LCTOCONCICAIXA", 0},
                                          {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}});
          },
          [](TnDMPowerParam&) {
              TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDPConciliacaoBancaria")));
              auto& tela = dynamic_cast<TnDovraDPConciliacaoBancaria&>(*g.get());
              painelConciliacao(tela);
              QString r = Rodar(tela);
              if (tela.CdsExtrato.Locate(QStringLiteral("HistoricoExtrato"), {QStringLiteral("TED")})) {
                  tela.AlternarExtrato();
                  TDialogosDaTela dialogos([&r](TnDMPowerParam& d) { r += QStringLiteral(" || ") + Rodar(d); });
                  r += QStringLiteral(" || ") + Textos(tela, [&tela] { tela.ConciliacaoParcial(); });
                  r += QStringLiteral(" || ") + Textos(tela, [&tela] { tela.AdicionarCaixaExtrato(); });
              }
              r += QStringLiteral(" || ") + Textos(tela, [&tela] { tela.actGravarExecute(); });
              return r;
          }}},
        // Payable 3 of person 7 (90,00 due 10/04/2024) stored without
        // instalments: on the payables window the user types 2 instalments
        // and posts; the instalment dialog opens with them and is confirmed;
        // the window saves the header and its instalments.
        {"TnDovraDPDetalhamentoTitulo",
         {{},
          {},
          [] {
              InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 3}, {"CODIGOPESSOAFIN", 7},
                                                  {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"NUMERONF", 56}, {"SERIENF", "1"},
                                                  {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 0},
                                                  {"DATAVENCTOPAGCAB", QDate(2024, 4, 10)}, {"VALORPAGCAB", "90.00"},
                                                  {"SITUACAOPAG", 1}});
          },
          [](TnDMPowerParam&) {
              TnListaTitulos::GetInstance().Clear();
              TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRAContaPagarCab")));
              auto& janela = dynamic_cast<TnDovraDMDOVRAContaPagarCab&>(*g.get());
              QString r;
              TnDovraDMDOVRAContaPagarCab::DialogoSemTela = [&r](TnDovraDPDetalhamentoTitulo& d) {
                  r += QStringLiteral(" || ") + Textos(d, [&d] {
                           if (!d.Fechar()) throw EnException(QStringLiteral("o diálogo das parcelas não fechou"));
                       });
              };
              try {
                  janela.Abrir();
                  if (!janela.nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;CODIGOPAGARCAB"), {1, 3}))
                      throw EnException(QStringLiteral("conta a pagar 3 não listada"));
                  janela.nClientDataSet->Edit();
                  janela.Campo(QStringLiteral("PARCELASCAB"))->SetValue(2);
                  janela.nClientDataSet->Post();
                  janela.Gravar();
                  r += QStringLiteral(" || gravada");
              } catch (const std::exception& e) {
                  r += QStringLiteral(" || ") + nTextoErro(e);
              }
              TnDovraDMDOVRAContaPagarCab::DialogoSemTela = nullptr;
              TnListaTitulos::Destruir();
              return r;
          }}},
        // Office 1 on the NFS-e system whose lot is a text file the office
        // hands in (21), invoice A-5 of 1.000,00 to client 12; the user
        // types series A, invoices 5 to 5 and lot 40 in the lot dialog, which
        // writes the lot and keeps its last number.
        {"TTarvoDPGerarArqRPSBase",
         {[](TnDMPowerParam& p) {
              const QString pasta = PastaArquivos() + QStringLiteral("/rps_%1").arg(quintptr(QThread::currentThreadId()));
              QDir().mkpath(pasta);
              for (auto [n, v] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pSerieNF", "A"}, std::pair{"pNumNotaInicio", "5"},
                                  std::pair{"pNumNotaFinal", "5"}, std::pair{"pTipo", "1"}, std::pair{"pLote", "40"}})
                  p.Param(QString::fromLatin1(n)).SetValue(QString::fromLatin1(v));
              p.Param(QStringLiteral("pPath")).SetValue(pasta);
          },
          {},
          [] {
              InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
              InserirLinha("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058},
                                      {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
              InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"},
                                         {"CODIGORAIS", 4205407}, {"CODIGOFEDERAL", 4205407}});
              InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
              InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"}, {"TIPOINSCR", 2},
                                     {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "12.345-6"}, {"CODIGOTIPOLOGRAD", 1},
                                     {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"CEPENDERESTAB", "88010-000"}});
              nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 21, CODIGOEMPRESA = 1, CODIGOESTAB = 1 "
                                                   "where CODIGOESCRIT = 1"));
              nDMConexao().Executar(QStringLiteral("update CFGESCRITORIO set NUMEROLOTE = 9, DESCRPADRAOSERVICOS = ? "
                                                   "where CODIGOESCRIT = 1"),
                                    {QStringLiteral("Honorários contábeis")});
              InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Doze Ltda"},
                                       {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                                       {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                                       {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"},
                                       {"CEPENDERCLIENTE", "88015-200"}});
              InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"},
                                               {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                               {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
              InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 10}, {"DESCRSERVICOESCRIT", "CONSULTORIA"},
                                             {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                             {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
              apoio_faturamento::InserirNota(1, QStringLiteral("A"), 5,
                                             {{"CODIGOCLIENTE", 12}, {"VALORPIS", "6.50"}, {"VALORCOFINS", "30.00"},
                                              {"VALORIRRF", "15.00"}, {"VALORCSLL", "10.00"}, {"VALORISS", "50.00"},
                                              {"ALIQISS", "5"}, {"DATAEMISSAONS", QDate(2024, 3, 5)}});
              InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"SEQSERVNOTAITEM", 1},
                                               {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"},
                                               {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"},
                                               {"CODIGOMUNICIPAL", "1701"}});
              InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"RPSSUBSTITUIDO", "0"},
                                                  {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                                                  {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SC"},
                                                  {"CODIGOMUNICLOCALTRIB", 10}, {"SIGLAESTADOLOCALPREST", "SC"},
                                                  {"CODIGOMUNICLOCALPREST", 10}, {"OPTANTESIMPLESNACIONAL", "1"},
                                                  {"INCENTIVADORCULTURAL", "0"}, {"CODIGOCNAESERVICO", "6920601"},
                                                  {"CODIGOTRIBMUNICSERVICO", "0107"}});
          },
          {}}},
        // Office 1 on the NFS-e system whose desktop client leaves one
        // answer per RPS in its return folder (4): lot 7 sent with invoice
        // A-10, answered with NFS-e 501; the user queries lot 7.
        {"TTarvoDPConsultarLoteRPS",
         {[](TnDMPowerParam& p) {
              QSettings().setValue(QStringLiteral("nfse/servicos/") + SnChaveIPMPastaRetorno,
                                   PastaArquivos() + QStringLiteral("/ipm"));
              for (auto [n, v] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pNumeroLoteRPS", "7"}}) {
                  if (!p.npqPowerParam.FindParam(QString::fromLatin1(n)))
                      p.npqPowerParam.AddParam(QString::fromLatin1(n), TnTipoParam::String);
                  p.Param(QString::fromLatin1(n)).SetValue(QString::fromLatin1(v));
              }
              if (!p.npqPowerParam.FindParam(QStringLiteral("pPastaDestino")))
                  p.npqPowerParam.AddParam(QStringLiteral("pPastaDestino"), TnTipoParam::String);
              p.Param(QStringLiteral("pPastaDestino")).SetValue(PastaArquivos());
          },
          {},
          [] {
              nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 4 where CODIGOESCRIT = 1"));
              apoio_faturamento::InserirNota(1, QStringLiteral("A"), 10, {});
              InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 10}});
              InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 7}, {"PROTOCOLORECEB", "999"},
                                                {"DATAEMISSAO", QDateTime(QDate(2024, 3, 9), QTime(8, 15))}, {"STATUS", "2"},
                                                {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 10}, {"NUMERONSFIM", 10}});
              QDir().mkpath(PastaArquivos() + QStringLiteral("/ipm"));
              QFile f(PastaArquivos() + QStringLiteral("/ipm/s_7-A-10.xml"));
              if (!f.open(QIODevice::WriteOnly)) throw EnException(QStringLiteral("resposta não gravada"));
              f.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<retorno><mensagem><codigo>00001 - Sucesso</codigo>"
                      "</mensagem><numero_nfse> 501 </numero_nfse><serie_nfse>1</serie_nfse><data_nfse>15/03/2024</data_nfse>"
                      "<hora_nfse>10:20:30</hora_nfse><cod_verificador_autenticidade> ABC501 </cod_verificador_autenticidade>"
                      "</retorno>");
          },
          {}}},
        // Office 1 on the NFS-e system that answers a lot by a return file
        // (21): lot 10 sent with invoice A-123, and the municipality's file
        // with its NFS-e 777; the user picks lot 10 and the file.
        {"TTarvoDPConsultarLoteRPSBase",
         {[](TnDMPowerParam& p) {
              p.Param(QStringLiteral("pNumeroLoteRPS")).SetAsString(QStringLiteral("10"));
              p.Param(QStringLiteral("pPastaDestino")).SetAsString(PastaArquivos());
              if (!p.npqPowerParam.FindParam(QStringLiteral("pNomeArquivoOrigem")))
                  p.npqPowerParam.AddParam(QStringLiteral("pNomeArquivoOrigem"), TnTipoParam::String);
              p.Param(QStringLiteral("pNomeArquivoOrigem")).SetAsString(PastaArquivos() + QStringLiteral("/RETORNO.TXT"));
          },
          {},
          [] {
              nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 21 where CODIGOESCRIT = 1"));
              apoio_faturamento::InserirNota(1, QStringLiteral("A"), 123, {});
              InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 123}});
              InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 10}, {"PROTOCOLORECEB", "PRT-10"},
                                                {"DATAEMISSAO", QDateTime(QDate(2024, 3, 5), QTime(8, 15))}, {"STATUS", "2"},
                                                {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 123}, {"NUMERONSFIM", 123}});
              const QString linha = QStringLiteral("2") + QString(8, u'0') + QStringLiteral("00000777") +
                                    QStringLiteral("20240305101112") + QStringLiteral("AB12CD34") + QString(5, u'0') +
                                    QStringLiteral("A").leftJustified(5, u' ') + QStringLiteral("000000000123") +
                                    QString(16, u'0') + QStringLiteral("c") + QString(869, u' ');
              QFile f(PastaArquivos() + QStringLiteral("/RETORNO.TXT"));
              if (!f.open(QIODevice::WriteOnly)) throw EnException(QStringLiteral("retorno não gravado"));
              f.write((QStringLiteral("1cabecalho\r\n") + linha + QStringLiteral("\r\n9\r\n")).toLatin1());
          },
          {}}},
        // Transaction 64 opened on the transaction screen and removed by
        // its button ("Excluir Transação").
        {"TnDovraDPTransacao",
         {{},
          {},
          {},
          [](TnDMPowerParam& p) {
              auto& t = dynamic_cast<TnDovraDPTransacao&>(p);
              bool aberta = false;
              QString r = Textos(t, [&] { aberta = t.AbrirTransacao(1, 64, 3, QDate(2024, 3, 14), 0, QString()); });
              if (aberta) r += QStringLiteral(" || ") + Textos(t, [&t] { t.ExcluirTransacao(); });
              return r;
          }}},
        // The negotiation screen, its title dialog and its instalment
        // dialog: one run of the screen with both dialogs (negociar).
        {"TnDovraDPNegociacao", {{}, {}, prepararNegociacao, negociar}},
        {"TnDovraDPNegociacaoTitulo", {{}, {}, prepararNegociacao, negociar}},
        {"TnDovraDPNegociacaoDetalhamento", {{}, {}, prepararNegociacao, negociar}},
        {"TnDovraDPTransacaoTituloFatCR", {{}, {}, prepararTitulosDaTransacao, verTitulosDaTransacao}},
        {"TnDovraDPTransacaoTituloFatNF", {{}, {}, prepararTitulosDaTransacao, verTitulosDaTransacao}},
        // Codes 1 to 9999 of the financial persons all taken: office 1
        // needs a client below 10000 moved above it; the user types client
        // 10 in the grid and runs.
        {"TTarvoDPEscritorioCliente",
         {[](TnDMPowerParam& p) {
              p.DepoisConfigurar(nullptr);
              TnClientDataSet* t = dynamic_cast<TTarvoDPEscritorioCliente&>(p).FMemTable();
              for (t->First(); !t->Eof(); t->Next()) {
                  t->Edit();
                  t->FieldByName(QStringLiteral("CodigoCliente"))->SetValue(10);
                  t->Post();
              }
          },
          {},
          [] {
              nDMConexao().Executar(QStringLiteral(
                  "insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, CODIGOPESSOA, NOME) "
                  "with recursive N(I) as (select 1 union all select I + 1 from N where I < 9999) "
                  "select I, I, 'Pessoa' from N where I <> 500"));
          },
          {}}},
        // The agenda of February 2024: the day of payable 1 (28/02) chosen,
        // its title listed and marked; "Baixar Títulos" hands the titles to
        // the transaction screen (which writes them) once a date is typed:
        // none is here, and the agenda itself writes nothing.
        {"TnDovraDPAgendaFinanceira",
         {{},
          {},
          [] {
              // The person and the account of payable 1.
              InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Locador Sete"}});
              InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "2.1.20"},
                                          {"DESCRCONTA", "Aluguéis"}, {"NATURSALDO", 1}});
          },
          [](TnDMPowerParam& p) {
              auto& a = dynamic_cast<TnDovraDPAgendaFinanceira&>(p);
              a.DepoisConfigurar(nullptr);
              preencherParametros(a);
              a.SetDataMesAtual(QDate(2024, 2, 1));
              a.CarregaCalendario();
              int titulos = 0;
              for (int i = 0; i < int(a.Celulas().size()); ++i)
                  if (a.Celulas()[size_t(i)].Data == QDate(2024, 2, 28) && !a.Celulas()[size_t(i)].Itens.isEmpty()) {
                      a.EntrarCelula(i);
                      a.SelecionarItem(i, 0);
                      titulos = a.Baixar()->RecordCount();
                  }
              if (titulos == 0) throw EnException(QStringLiteral("nenhum título na agenda"));
              return QStringLiteral("%1 título(s) listado(s)").arg(titulos) + QStringLiteral(" || ") +
                     Textos(a, [&a] { a.BaixarTitulos(); });
          }}},
        // Cheque 10 listed on the compensation screen; its detail dialog
        // gives it the status "devolvido" (3) on 20/03/2024; the screen saves.
        {"TnDovraDPCompensacaoChequeDetalhamento",
         {{},
          {},
          [] { comoUsuario().at(QStringLiteral("TnDovraDPCompensacaoCheque")).Preparar(); },
          [](TnDMPowerParam&) {
              TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDPCompensacaoCheque")));
              auto& tela = dynamic_cast<TnDovraDPCompensacaoCheque&>(*g.get());
              comoUsuario().at(QStringLiteral("TnDovraDPCompensacaoCheque")).Painel(tela);
              preencherParametros(tela);
              QString r = Rodar(tela);
              if (tela.CdsCheque()->Locate(QStringLiteral("CODIGOCHEQUE"), {10})) {
                  TDialogosDaTela dialogos([](TnDMPowerParam& d) {
                      d.Param(QStringLiteral("pStatusTroca")).SetAsInteger(3);
                      d.Param(QStringLiteral("pCodigoPessoaFin")).SetAsInteger(1);
                      d.Param(QStringLiteral("pDataDetalhe")).SetAsDate(QDate(2024, 3, 20));
                      d.Param(QStringLiteral("pHistorico")).SetAsString(QStringLiteral("Devolvido pelo banco"));
                      d.AoFecharForm();
                  });
                  r += QStringLiteral(" || ") + Textos(tela, [&tela] { tela.Detalhamento(); });
              }
              r += QStringLiteral(" || ") + Textos(tela, [&tela] { tela.actGravarExecute(); });
              return r;
          }}},
        // Invoice A-1 of 05/03/2024 with its complement: the municipal
        // code 0107 written on the invoices of series A of March.
        {"TTarvoDPGerarCodigoTributMunicRps",
         {[](TnDMPowerParam& p) {
              p.Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("A"));
              p.Param(QStringLiteral("pOperacao")).SetAsString(QStringLiteral("1"));
              p.Param(QStringLiteral("pCodigoTribMunic")).SetAsString(QStringLiteral("0107"));
          },
          {},
          [] {
              apoio_faturamento::InserirNota(1, QStringLiteral("A"), 1, {});
              InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}});
          },
          {}}},
        // Cash account 1 paid the cheques of the old tables and has no bank
        // data: the user types bank 1, branch 10, account 123-4.
        {"TnDPDadosBancariosCaixaConta",
         {{},
          [](TnDMPowerParam& p) {
              TnClientDataSet* t = dynamic_cast<TnDPDadosBancariosCaixaConta&>(p).kbmMemTable();
              for (t->First(); !t->Eof(); t->Next()) {
                  t->Edit();
                  t->FieldByName(QStringLiteral("CodigoBanco"))->SetValue(1);
                  t->FieldByName(QStringLiteral("NumeroAgencia"))->SetValue(10);
                  t->FieldByName(QStringLiteral("NumeroConta"))->SetValue(123);
                  t->FieldByName(QStringLiteral("DigitoConta"))->SetValue(QStringLiteral("4"));
                  t->Post();
              }
          },
          [] {
              nDMConexao().Executar(QStringLiteral("create table CHEQUEEMITIDOBACKUP (CODIGOCAIXACONTA integer not null)"));
              InserirLinha("CHEQUEEMITIDOBACKUP", {{"CODIGOCAIXACONTA", 1}});
          },
          {}}},
        // Table 1 of the current module on the asset account 500, for the
        // payables.
        {"TnDovraDPConfigurarTabelasContabeis",
         {{},
          [](TnDMPowerParam& p) {
              TnClientDataSet* t = dynamic_cast<TnDovraDPConfigurarTabelasContabeis&>(p).nCdsContas;
              if (!t->Locate(QStringLiteral("CONTA"), {500})) throw EnException(QStringLiteral("conta 500 não listada"));
              t->Edit();
              t->FieldByName(QStringLiteral("CODIGOTABELACTB"))->SetValue(1);
              t->Post();
          },
          [] {
              InserirLinha("TABELACTB", {{"CODIGOTABELACTB", 1}, {"DESCRTABELACTB", "Tabela 1"},
                                         {"CODIGOMODULO", PegarModuloAtual() + 1}});
          },
          {}}},
        // Cash entry 7 of 01/03/2024 not reconciled: listed up to the 15th
        // and selected.
        {"TnDovraDPConciliarLctoCtbAnterior",
         {{},
          [](TnDMPowerParam& p) { dynamic_cast<TnDovraDPConciliarLctoCtbAnterior&>(p).SelecionarTodos(); },
          [] {
              InserirLinha("DOVRAHISTORICO", {{"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", "Saldo"}});
              InserirLinha("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", 7}, {"DATACAIXA", QDate(2024, 3, 1)},
                                          {"TIPOMOVCAIXA", 1}, {"CODIGOCONTA", 500}, {"ORIGEMLCTOCAIXA", 1}, {"CODIGOHISTCTB", 1},
                                          {"VALORCAIXA", "1000.00"}, {"CODIGOUSUARIO", 1},
                                          {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}});
          },
          {}}},
        // An OFX statement with a transfer whose description is not
        // registered yet: listed, chosen, saved ("Salvar").
        {"TnDovraDPBuscarDadosCadastraisExtrato",
         {[](TnDMPowerParam& p) {
              p.Param(QStringLiteral("pTipoArquivo")).SetAsString(QStringLiteral("2"));
              p.Param(QStringLiteral("pCaminhoArq")).SetAsString(PastaArquivos() + QStringLiteral("/extrato.ofx"));
          },
          [](TnDMPowerParam& p) { dynamic_cast<TnDovraDPBuscarDadosCadastraisExtrato&>(p).Salvar(); },
          [] {
              QFile f(PastaArquivos() + QStringLiteral("/extrato.ofx"));
              if (!f.open(QIODevice::WriteOnly)) throw EnException(QStringLiteral("extrato não gravado"));
              f.write("OFXHEADER:100\r\n\r\n<OFX>\r\n<BANKACCTFROM>\r\n<BANKID>0341\r\n<ACCTID>777\r\n</BANKACCTFROM>\r\n"
                      "<BANKTRANLIST>\r\n<STMTTRN>\r\n<DTPOSTED>20240305\r\n<TRNAMT>123.45\r\n<FITID>55\r\n"
                      "<MEMO>TED RECEBIDA\r\n</STMTTRN>\r\n</BANKTRANLIST>\r\n</OFX>\r\n");
          },
          {}}},
    };
    return m;
}

const char kForaAmbiente[] = "TARVO_LOTE_FORA";

// The clock of every run of a process outside the table, in every copy too:
// a lone run and two at once stamp the same moment.
void relogioForaDaTabela()
{
    SetRelogio([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
}

// Every process that a menu of some module offers and that is no mere
// consultation (a consultation whose grid the user saves counts): its class
// name, the process and the caption of its first menu entry. A class that
// fails to be made goes to `erros`.
void paraCadaProcessoDoMenu(const std::function<void(const QString&, TnDMPowerParam&, const QString&)>& f,
                            QStringList& erros)
{
    QSet<int> modulos;
    for (int m = 0; m < 1000; ++m) modulos.insert(m);
    for (const QString& nome : nClassesRegistradas()) {
        try {
            TnDMGuard guarda(CriarDMNovo(nome));
            auto* p = dynamic_cast<TnDMPowerParam*>(guarda.get());
            if (!p || (p->SomenteConsulta() && !p->ActionGravar())) continue;
            TnActionList acoes;
            p->GerarPrincAction(acoes, [](TnAction*) {}, modulos);
            if (acoes.Count() == 0) continue;
            f(nome, *p, acoes.Actions().front()->Caption);
        } catch (const std::exception& e) {
            erros << QStringLiteral("%1: %2").arg(nome, nTextoErro(e));
        }
    }
}

const TFamiliaForaDaTabela* familia(const QString& nome)
{
    for (const TFamiliaForaDaTabela& f : kFamiliasForaDaTabela)
        if (nome == QString::fromLatin1(f.Classe)) return &f;
    return nullptr;
}

// The processes of the menu a name of the list stands for: the class, or
// every member of the family the program holds.
QStringList membrosForaDaTabela(const QString& nome)
{
    const TFamiliaForaDaTabela* f = familia(nome);
    if (!f) return {nome};
    QStringList r, erros;
    paraCadaProcessoDoMenu([&](const QString& classe, TnDMPowerParam& p, const QString&) {
        if (f->Membro(&p)) r << classe;
    }, erros);
    if (!erros.isEmpty()) throw EnException(erros.join(u'\n'));
    r.sort();
    return r;
}

class LotesMenu : public TnTesteBanco {
protected:
    void TearDown() override
    {
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
};

struct TCasoFora {
    QString Nome;
    TModo Modo;
};

void PrintTo(const TCasoFora& c, std::ostream* os)
{
    static const char* const modos[] = {"duas vezes", "threads", "programas"};
    *os << c.Nome.toStdString() << " (" << modos[int(c.Modo)] << ")";
}

// Processes over the program's one open document (the transaction with
// its titles, the negotiation, the cheque clearing: one instance for the
// whole program, held by the program's one window thread): threads of one
// program cannot stand for two desktops there, which are two programs; the
// run at once is the one by two programs.
bool umDocumentoPorPrograma(const QString& nome)
{
    const auto it = kForaDaTabela.find(nome);
    if (it != kForaDaTabela.end() && it->second.Motivo == kDialogoDeDocumento) return true;
    // The statement descriptions read the file through the program's one
    // statement reader, the reconciliation's.
    static const QStringList titulosDaTransacao{QStringLiteral("TnDovraDPTransacaoTituloIncorporacao"),
                                                QStringLiteral("TnDovraDPTransacaoTituloLocacao"),
                                                QStringLiteral("TnDovraDPTransacaoTituloVenda"),
                                                QStringLiteral("TnDovraDPTransacaoTituloFatCR"),
                                                QStringLiteral("TnDovraDPTransacaoTituloFatNF"),
                                                QStringLiteral("TnDovraDPBuscarDadosCadastraisExtrato")};
    return titulosDaTransacao.contains(nome);
}

std::vector<TCasoFora> casosFora()
{
    std::vector<TCasoFora> r;
    QStringList nomes;
    for (const auto& [nome, motivo] : kForaDaTabela) nomes << nome;
    for (const TFamiliaForaDaTabela& f : kFamiliasForaDaTabela) nomes << QString::fromLatin1(f.Classe);
    for (const QString& n : nomes)
        for (TModo m : {TModo::DuasVezes, TModo::Threads, TModo::Programas})
            if (m != TModo::Threads || !umDocumentoPorPrograma(n)) r.push_back({n, m});
    return r;
}

std::string nomeCasoFora(const testing::TestParamInfo<TCasoFora>& i)
{
    static const char* const modos[] = {"DuasVezes", "Threads", "Programas"};
    return (i.param.Nome + u'_' + QString::fromLatin1(modos[int(i.param.Modo)])).toStdString();
}

class ForaDaTabela : public TnTesteBanco, public testing::WithParamInterface<TCasoFora> {
protected:
    bool BancoCompartilhado() const override { return true; }
    void TearDown() override
    {
        DestruirTodosDM();
        SetRelogio(nullptr);
        restaurarTabelasAntigas();
        TnTesteBanco::TearDown();
    }
    // A fresh database for the next run, with nothing of this one.
    void recomecar()
    {
        DestruirTodosDM();
        restaurarTabelasAntigas();
        TnTesteBanco::TearDown();
        TnTesteBanco::SetUp();
    }
    static QString sozinho(const QString& classe)
    {
        TDialogosSim dialogos;
        TnDataModule* dm = CriarDMNovo(classe);
        if (!dm) return QStringLiteral("<classe não registrada>");
        QString r;
        try {
            r = executarForaDaTabela(classe, dm);
        } catch (const std::exception& e) {
            r = QStringLiteral("<exceção> ") + nTextoErro(e);
        }
        DestruirDMDefinitivo(dm);
        return r;
    }
    QStringList aoMesmoTempo(const QString& classe, TModo modo) const
    {
        TDialogosSim dialogos;
        QStringList textos;
        if (modo == TModo::Threads) {
            TnDataModule* objetos[2] = {CriarDMNovo(classe), CriarDMNovo(classe)};
            const QList<QStringList> r = desktops::EmConexoes(UrlBanco(), 2, 1, [&](int desktop, int) {
                return executarForaDaTabela(classe, objetos[desktop - 1]);
            });
            for (TnDataModule* o : objetos) DestruirDMDefinitivo(o);
            for (const QStringList& t : r) textos << t.value(0, QStringLiteral("<sem resultado>"));
            return textos;
        }
        const QString pasta = PastaTemporariaTestes() + QStringLiteral("/fora_%1_%2").arg(classe).arg(QDateTime::currentMSecsSinceEpoch());
        QDir().mkpath(pasta);
        const QList<QStringList> r = desktops::EmProgramas(QStringLiteral("LotesOutroPrograma.ExecutaOProcessoForaDaTabela"),
                                                           UrlBanco(), pasta, 2, {{QString::fromLatin1(kForaAmbiente), classe}});
        for (const QStringList& t : r) textos << t.value(0, QStringLiteral("<sem resultado>"));
        return textos;
    }
};

} // namespace

// Every process that a menu of some module offers, and that is no mere
// consultation, is a row of the table or is named with its reason; a name
// of the list no longer offered fails too.
TEST_F(LotesMenu, TodoProcessoDoMenuEstaNaTabelaOuDizPorQueNao)
{
    carregarBibliotecas();
    QSet<QString> naTabela;
    for (const TnLinhaLote* l : Tabela()) naTabela.insert(nNomeClasse(l->Classe));
    QStringList semLinha, erros;
    QSet<QString> doMenu;
    paraCadaProcessoDoMenu([&](const QString& nome, TnDMPowerParam& p, const QString& caption) {
        doMenu.insert(nome);
        const bool daFamilia = std::any_of(std::begin(kFamiliasForaDaTabela), std::end(kFamiliasForaDaTabela),
                                           [&p](const TFamiliaForaDaTabela& f) { return f.Membro(&p); });
        if (!naTabela.contains(nome) && !kForaDaTabela.count(nome) && !daFamilia)
            semLinha << QStringLiteral("%1 (\"%2\")").arg(nome, caption);
    }, erros);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    semLinha.sort();
    EXPECT_TRUE(semLinha.isEmpty()) << "processos do menu sem linha na tabela nem motivo:\n  "
                                    << semLinha.join(QStringLiteral("\n  ")).toStdString();
    QStringList velhos;
    for (const auto& [nome, motivo] : kForaDaTabela)
        if (!doMenu.contains(nome) || naTabela.contains(nome)) velhos << nome;
    EXPECT_TRUE(velhos.isEmpty()) << "fora da tabela, mas não mais no menu ou já na tabela: " << velhos.join(u' ').toStdString();
}

// The documents the processes kept from the threads mode work on are one
// object for the whole program: a second thread of the program reaches the
// very object the first holds, so only two programs stand for two desktops.
TEST_F(LotesMenu, UmDocumentoPorProgramaEhOMesmoEmTodaThread)
{
    carregarBibliotecas();
    const auto documentos = [] {
        return std::vector<const void*>{&TTransacao::GetInstance(), &TnNegociacao::GetInstance(),
                                        &TnConciliacaoBancaria::GetInstance(), &TCompensacaoCheque::GetInstance()};
    };
    const std::vector<const void*> nestaThread = documentos();
    std::vector<const void*> naOutra;
    std::unique_ptr<QThread> outra(QThread::create([&] { naOutra = documentos(); }));
    outra->start();
    outra->wait();
    EXPECT_EQ(naOutra, nestaThread);
    TTransacao::Destruir();
    TnNegociacao::Destruir();
    TnConciliacaoBancaria::Destruir();
    TCompensacaoCheque::Destruir();
}

// One desktop of the runs at once of a process outside the table: a copy of
// this program; passed over in an ordinary run.
TEST(LotesOutroPrograma, ExecutaOProcessoForaDaTabela)
{
    if (!desktops::EhDesktop() || !qEnvironmentVariableIsSet(kForaAmbiente)) GTEST_SKIP() << "iniciado pela tabela dos lotes";
    carregarBibliotecas();
    TDialogosSim dialogos;
    relogioForaDaTabela();
    const QString classe = qEnvironmentVariable(kForaAmbiente);
    desktops::RodadasDoPrograma(1, [&](int, int) {
        TnDataModule* dm = CriarDMNovo(classe);
        if (!dm) throw EnException(QStringLiteral("Classe %1 não registrada.").arg(classe));
        QString r;
        try {
            r = executarForaDaTabela(classe, dm);
        } catch (...) {
            DestruirDMDefinitivo(dm);
            throw;
        }
        DestruirDMDefinitivo(dm);
        return r;
    });
    DestruirTodosDM();
    SetRelogio(nullptr);
}

// Each process outside the table (each member of a family outside it) is run
// by the table as one desktop does it, over the rows of
// prepararForaDaTabela, and the database is compared: a process that writes
// no table by design leaves the database as it found it, run twice or by
// two desktops at once; one kept out because a second run writes nothing
// writes on its first run (else the fixture gave it nothing to do), leaves,
// after its second run, the database its first left, and after two desktops
// at once (threads of this program, copies of it) the database one lone run
// leaves. A process that writes again is no longer kept out by its reason:
// it becomes a row of the table.
TEST_P(ForaDaTabela, OBancoMostraQueNaoGravaDeNovo)
{
    carregarBibliotecas();
    relogioForaDaTabela();
    const TCasoFora c = GetParam();
    const TFamiliaForaDaTabela* f = familia(c.Nome);
    const TForaDaTabela fora = f ? f->Motivo : kForaDaTabela.at(c.Nome);
    const QStringList membros = membrosForaDaTabela(c.Nome);
    ASSERT_FALSE(membros.isEmpty()) << "família sem membros no menu";
    bool primeiro = true;
    for (const QString& classe : membros) {
        SCOPED_TRACE(classe.toStdString());
        const bool semTrabalho = kSemTrabalhoNoFixture.count(classe) > 0 || kSemTrabalhoNoFixture.count(c.Nome) > 0;
        if (semTrabalho) semTrabalhoNoFixture().insert(c.Nome);
        if (!primeiro) recomecar();
        primeiro = false;
        prepararForaDaTabela(classe);
        const TFoto antes = fotografar();
        if (c.Modo == TModo::DuasVezes) {
            const QString t1 = sozinho(classe);
            const TFoto primeira = fotografar();
            const QString t2 = sozinho(classe);
            const TFoto segunda = fotografar();
            const std::string textos = (t1 + QStringLiteral("\n  ||||  ") + t2).toStdString();
            if (fora.Comparacao == TComparacao::NaoGrava || semTrabalho) {
                EXPECT_EQ(diferenca(antes, primeira).join(u'\n').toStdString(), "")
                    << (semTrabalho ? "listado sem trabalho no fixture, mas gravou (tire-o de kSemTrabalhoNoFixture): "
                                    : "a primeira gravou: ")
                    << textos;
                // A view another screen opens is shown with what it lists:
                // the run read rows and wrote none.
                const auto u = comoUsuario().find(classe);
                if (u != comoUsuario().end() && u->second.Executar) {
                    EXPECT_FALSE(t1.startsWith(QStringLiteral("<exceção>"))) << "a consulta não mostrou nada: " << textos;
                }
            } else {
                EXPECT_TRUE(gravou(classe, c.Modo, diferenca(antes, primeira))) << kNadaAFazer << ": " << textos;
            }
            EXPECT_EQ(diferenca(primeira, segunda).join(u'\n').toStdString(), "") << "a segunda gravou: " << textos;
            continue;
        }
        TFoto sozinha = antes;
        if (fora.Comparacao == TComparacao::NaoGravaDeNovo) {
            const QString t = sozinho(classe);
            sozinha = fotografar();
            if (!semTrabalho) {
                EXPECT_TRUE(gravou(classe, c.Modo, diferenca(antes, sozinha))) << kNadaAFazer << ": " << t.toStdString();
            }
            recomecar();
            prepararForaDaTabela(classe);
        }
        const QStringList textos = aoMesmoTempo(classe, c.Modo);
        EXPECT_EQ(diferenca(sozinha, fotografar()).join(u'\n').toStdString(), "")
            << "dois desktops ao mesmo tempo não deixaram o banco de um sozinho: "
            << textos.join(QStringLiteral("\n  ||||  ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Lista, ForaDaTabela, testing::ValuesIn(casosFora()), nomeCasoFora);
