// The table of the program's batches under several desktops: each row run
// by one desktop twice in a row, by two threads at once and by two copies
// of this program at once; and the menu's processes that write, each a row
// of the table or named below with the reason it is none.
#include "ApoioLotes.h"
#include "ApoioTesteDesktops.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "registration/nAction.h"
#include "fiscal/TarvoDPConfigurarExcecao_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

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

enum class TModo { DuasVezes, Threads, Programas };

struct TCaso {
    QString Linha;
    TModo Modo;
};

void PrintTo(const TCaso& c, std::ostream* os)
{
    static const char* const modos[] = {"duas vezes", "threads", "programas"};
    *os << c.Linha.toStdString() << " (" << modos[int(c.Modo)] << ")";
}

std::vector<TCaso> casos()
{
    // The registry is filled before main: every row, in every mode.
    std::vector<TCaso> r;
    for (const TnLinhaLote* l : Tabela())
        for (TModo m : {TModo::DuasVezes, TModo::Threads, TModo::Programas}) r.push_back({l->Nome, m});
    return r;
}

std::string nomeCaso(const testing::TestParamInfo<TCaso>& i)
{
    static const char* const modos[] = {"DuasVezes", "Threads", "Programas"};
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
            conferirEstado(l, vez == 1 ? "depois da primeira" : "depois da segunda");
        }
        EXPECT_EQ(conferirTextos(l, textos, false).toStdString(), "") << textos.join(QStringLiteral("  ||  ")).toStdString();
        return;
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
    conferirEstado(l, "depois dos dois desktops");
    EXPECT_EQ(conferirTextos(l, textos, true).toStdString(), "") << textos.join(QStringLiteral("  ||  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tabela, Lotes, testing::ValuesIn(casos()), nomeCaso);

// ---------------------------------------------------------------- the menu

namespace {

const char kSoLe[] = "só lê: consulta, relatório ou prévia, não grava";
const char kDialogoDeDocumento[] =
    "diálogo de um documento aberto noutra tela (transação, negociação, conciliação, compensação, título): grava pelo "
    "documento, que recusa o registro alterado por outro usuário; não é lote";
const char kGrade[] = "grava, como um cadastro, as linhas que o usuário editou na grade, com a recusa do registro alterado "
                      "por outro usuário do framework; não é lote";
const char kConversao[] = "passo da conversão única das tabelas antigas (um usuário, antes do uso): cada passo grava seu "
                          "progresso com os dados e não refaz o que já fez";

// Processes of the menu that write and are no row of the table, each with
// the reason.
const std::map<QString, const char*> kForaDaTabela = {
    {"TTarvoDPAjustarDadosContaPagarConv", kConversao},
    {"TTarvoDPAssociarContaCaixaPlanoContas",
     "grava as associações escolhidas na grade das contas caixa ainda sem conta; não é lote"},
    {"TTarvoDPAuditoriaDados", kSoLe},
    {"TTarvoDPCaixaItemPgtoAntecip", "grava um item no caixa aberto noutra tela, um adiantamento por vez; não é lote"},
    {"TTarvoDPClienteServicoDesconsiderar", kGrade},
    {"TTarvoDPClienteServicoEscrit", kGrade},
    {"TTarvoDPConsultarLoteRPS",
     "consulta o lote no serviço do município (sem servidor aqui); o complemento de cada nota é criado sob trava"},
    {"TTarvoDPConsultarLoteRPSBase", "diálogo que roda a consulta do lote (TTarvoDPConsultarLoteRPS) de cada número"},
    {"TTarvoDPConverterFinanceiro", kConversao},
    {"TTarvoDPDadosImpNotaFiscal", kSoLe},
    {"TTarvoDPDefLctoUsu", "grava o período de lançamentos dos usuários nos escritórios escolhidos: o mesmo valor de novo"},
    {"TTarvoDPEmitirDarfCodigoBarras", "escreve o PDF dos DARF marcados; não grava no banco"},
    {"TTarvoDPEscritorioCliente", kConversao},
    {"TTarvoDPExibirParcelaNotaFiscal", kSoLe},
    {"TTarvoDPGerarArqRPSBase",
     "diálogo que entrega o lote ao gerador do sistema NFS-e do escritório (família TTarvoGerarArqRPS)"},
    {"TTarvoDPDuplicarServicoVariavel",
     "grava as cópias que o usuário marcou e conferiu na grade, cada uma com o próximo número da sua chave: duplicar de "
     "novo são novas cópias, pedidas pelo usuário (como replicar uma conta a pagar); não é lote automático"},
    {"TTarvoDPExcluirBoletos",
     "limpa o nosso número e o código de barras das contas que o usuário marcou na grade: repetido, o mesmo valor (conta "
     "sem boleto); não é lote automático"},
    {"TTarvoDPGerarBoleto",
     "roda sob o relatório do boleto: os nossos números são tomados sob a trava da numeração do escritório"},
    {"TTarvoDPGerarBoletoGrafico",
     "roda sob o relatório do boleto: os nossos números são tomados sob a trava da numeração do escritório"},
    {"TTarvoDPGerarCodigoTributMunicRps",
     "grava o mesmo código no complemento das notas escolhidas: repetido, o mesmo valor"},
    {"TTarvoDPGerarDadosReajuste", "escolhe os serviços do reajuste num conjunto em memória; não grava"},
    {"TTarvoDPGerarFatPresumido", "fatura pela geração de notas (TTarvoDPGerarNotaFiscal, linha GerarNotaFiscal) e sua trava"},
    {"TTarvoDPGerarJurosNotasAberto",
     "grava os juros que o usuário conferiu na grade, um serviço variável por cliente marcado; não é lote automático"},
    {"TTarvoDPGerarReciboDuplicata", kSoLe},
    {"TTarvoDPGerarRemessa",
     "numera a remessa sob a trava do escritório e da conta: test_remessa_desktops (dois desktops, ambos os bancos)"},
    {"TTarvoDPPeriodoMovimento", "escolhe o período de trabalho da seleção; não grava"},
    {"TTarvoDPPreviaCliente", kSoLe},
    {"TTarvoDPReajusteServDiferenciado",
     "reajuste por um percentual, sem data nem período: nada distingue o reajuste seguinte, pedido pelo usuário, de uma "
     "repetição, então cada execução reajusta os preços de novo (100,00 vira 110,00 e depois 121,00), e duas ao mesmo "
     "tempo esperam a trava dos preços e reajustam uma depois da outra; os preços de uma execução sozinha não se mantêm "
     "por definição (o cancelamento tem linhas: CancelaReajusteServicos*)"},
    {"TTarvoDPServicoDiferenciado", kGrade},
    {"TTarvoDPTrocarCliente", "troca o código de uma pessoa escolhida pelo usuário; não é lote"},
    {"TTarvoRRBoletoGrafico", "relatório que roda TTarvoDPGerarBoletoGrafico"},
    {"TnDPDadosBancariosCaixaConta", kGrade},
    {"TnDPDadosBancariosPessoaContaBanc", "monta a lista que a conversão lê; não grava"},
    {"TnDovraDPAgendaFinanceira", "baixa os títulos marcados pela transação, documento a documento; não é lote"},
    {"TnDovraDPAreaTrabalho", "abre as telas do módulo em abas; não grava"},
    {"TnDovraDPBuscarDadosCadastraisExtrato", kGrade},
    {"TnDovraDPCompensacaoCheque", kDialogoDeDocumento},
    {"TnDovraDPCompensacaoChequeDetalhamento", kDialogoDeDocumento},
    {"TnDovraDPConciliacaoBancaria", kDialogoDeDocumento},
    {"TnDovraDPConciliacaoBancariaAgrupamento", kSoLe},
    {"TnDovraDPConciliacaoBancariaDetalhe", kDialogoDeDocumento},
    {"TnDovraDPConciliacaoBancariaParcial", kDialogoDeDocumento},
    {"TnDovraDPConciliarLctoCtbAnterior", kGrade},
    {"TnDovraDPConferenciaTransacoes", kSoLe},
    {"TnDovraDPConfigurarTabelasContabeis", kGrade},
    {"TnDovraDPDetalhamentoTitulo", kDialogoDeDocumento},
    {"TnDovraDPExcluirTransacao",
     "exclui pela camada de transações (TTransacao::Deletar) as marcadas na grade, que recusa a que outro usuário "
     "alterou; não é lote automático"},
    {"TnDovraDPGerarSaldoContaIndividual", kSoLe},
    {"TnDovraDPListaPlanoConta", kSoLe},
    {"TnDovraDPNegociacao", kDialogoDeDocumento},
    {"TnDovraDPNegociacaoDetalhamento", kDialogoDeDocumento},
    {"TnDovraDPNegociacaoTitulo", kDialogoDeDocumento},
    {"TnDovraDPPesquisaTransacaoTitulo", kSoLe},
    {"TnDovraDPReplicarContaPagar",
     "cria as cópias mensais de uma conta a pagar escolhida, por pedido do usuário: replicar de novo são novas contas"},
    {"TnDovraDPTransacao", kDialogoDeDocumento},
    {"TnDovraDPTransacaoCheque", kDialogoDeDocumento},
    {"TnDovraDPTransacaoRateioCentroCusto", kDialogoDeDocumento},
    {"TnDovraDPTransacaoTituloFatCR", kDialogoDeDocumento},
    {"TnDovraDPTransacaoTituloFatNF", kDialogoDeDocumento},
    {"TnDovraDPTransacaoTituloIncorporacao", kSoLe},
    {"TnDovraDPTransacaoTituloLocacao", kSoLe},
    {"TnDovraDPTransacaoTituloVenda", kSoLe},
};

// Families of processes outside the table with the reason: every class
// derived from the family's (a member added later is named by it).
struct TFamiliaForaDaTabela {
    const char* Classe;
    std::function<bool(TnDMPowerParam*)> Membro;
    const char* Motivo;
};
const TFamiliaForaDaTabela kFamiliasForaDaTabela[] = {
    {"TTarvoDPConfigurarExcecao",
     [](TnDMPowerParam* p) { return dynamic_cast<TTarvoDPConfigurarExcecao*>(p) != nullptr; }, kGrade},
    {"TTarvoGerarArqRPS", [](TnDMPowerParam* p) { return dynamic_cast<TTarvoGerarArqRPS*>(p) != nullptr; },
     "geradores do lote de RPS: escrevem o arquivo e o enviam ao serviço do município (sem servidor aqui); o número do "
     "lote é tomado sob a trava do escritório; cada sistema passa pela varredura dos lotes (test_nfse_varredura_lotes)"},
};

class LotesMenu : public TnTesteBanco {
protected:
    void TearDown() override
    {
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
};

} // namespace

// Every process that a menu of some module offers, and that is no mere
// consultation, is a row of the table or is named with its reason; a name
// of the list no longer offered fails too.
TEST_F(LotesMenu, TodoProcessoDoMenuEstaNaTabelaOuDizPorQueNao)
{
    carregarBibliotecas();
    QSet<int> modulos;
    for (int m = 0; m < 1000; ++m) modulos.insert(m);
    QSet<QString> naTabela;
    for (const TnLinhaLote* l : Tabela()) naTabela.insert(nNomeClasse(l->Classe));
    QStringList semLinha, erros;
    QSet<QString> doMenu;
    for (const QString& nome : nClassesRegistradas()) {
        try {
            TnDMGuard guarda(CriarDMNovo(nome));
            auto* p = dynamic_cast<TnDMPowerParam*>(guarda.get());
            // A consultation writes nothing, unless the user saves from its
            // grid (its save action).
            if (!p || (p->SomenteConsulta() && !p->ActionGravar())) continue;
            TnActionList acoes;
            p->GerarPrincAction(acoes, [](TnAction*) {}, modulos);
            if (acoes.Count() == 0) continue;
            doMenu.insert(nome);
            const bool daFamilia = std::any_of(std::begin(kFamiliasForaDaTabela), std::end(kFamiliasForaDaTabela),
                                               [p](const TFamiliaForaDaTabela& f) { return f.Membro(p); });
            if (!naTabela.contains(nome) && !kForaDaTabela.count(nome) && !daFamilia)
                semLinha << QStringLiteral("%1 (\"%2\")").arg(nome, acoes.Actions().front()->Caption);
        } catch (const std::exception& e) {
            erros << QStringLiteral("%1: %2").arg(nome, nTextoErro(e));
        }
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    semLinha.sort();
    EXPECT_TRUE(semLinha.isEmpty()) << "processos do menu sem linha na tabela nem motivo:\n  "
                                    << semLinha.join(QStringLiteral("\n  ")).toStdString();
    QStringList velhos;
    for (const auto& [nome, motivo] : kForaDaTabela)
        if (!doMenu.contains(nome)) velhos << nome;
    EXPECT_TRUE(velhos.isEmpty()) << "fora da tabela, mas não mais no menu: " << velhos.join(u' ').toStdString();
}
