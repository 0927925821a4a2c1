// Databases of offices that update from the version of the program before
// the fiscal person links of the financial persons and the records of the
// accounting integration's postings. One is the database that version
// filled through its own processes (tools/versao-anterior/), loaded from its
// dump; the others are made here the way that version left them, for the
// cases one at a time: the schema files up to the one before those rules, a
// fixture, and the integration run there. Each is brought up to date, so
// every schema step after it is tried on it, and the integrations run
// again: the rows of one lone run, nothing twice, no second person.
#include "ApoioLotes.h"
#include "ApoioTesteLinhas.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nSchema.h"
#include "core/nTexto.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaTitulos.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFile>
#include <algorithm>
#include <cstdlib>

extern "C" const char* nPacote_TarvoPkPb();
extern "C" const char* nPacote_TarvoPk();
extern "C" const char* nPacote_nDovraPkPb();
extern "C" const char* nPacote_nDovraPk();
extern "C" const char* nPacote_TarvoPkDevExpress();

namespace lotes_integracao {
QString integrarDuplicatas(lotes::TnDesktopLote& d);
} // namespace lotes_integracao

namespace versao_anterior {

using namespace lotes;

// The last schema file of the version before the rules.
const QString kVersaoAnterior = QStringLiteral("suite/049");
// The first schema file that fills what the rules need for stored rows: the
// steps before it are those the program of the rules ran on.
const QString kPrimeiroPreenchimento = QStringLiteral("055");

// Every question answered by its first button ("Sim").
class TDialogosSimAnterior : public TnDialogos {
public:
    TDialogosSimAnterior() : m_anterior(&Dialogos()) { SetDialogos(this); }
    ~TDialogosSimAnterior() override { SetDialogos(m_anterior); }
    int MessageDlg(const QString&, TnMsgDlgType, const QStringList&) override { return 0; }
    void ShowMessage(const QString&) override {}
    bool SolicitarDado(const QString&, const QString&, QString&) override { return false; }
    int EscolherItem(const QString&, const QStringList&) override { return -1; }
    bool EscolherArquivoGravar(const QString&, const QString&, QString&) override { return false; }
private:
    TnDialogos* m_anterior;
};

// The last schema file before the first step that fills stored rows.
QString ultimoAntesDosPreenchimentos()
{
    QString ultimo;
    for (const QString& a : QDir(QStringLiteral(":/schema/suite")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        if (a < kPrimeiroPreenchimento) ultimo = a;
    return QStringLiteral("suite/") + ultimo;
}

QHash<int, QVariant> vinculos()
{
    QHash<int, QVariant> r;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOPESSOAFIN, CODIGOPESSOA from PESSOAFINANCEIRO"));
    while (q.next()) r.insert(q.value(0).toInt(), q.value(1));
    return r;
}

class BancoAnterior : public TnTesteBanco {
protected:
    void TearDown() override
    {
        DestruirTodosDM();
        if (m_linha && m_linha->Depois) m_linha->Depois();
        // Back on the test's database; the one of the earlier version goes.
        auto& c = nDMConexao();
        while (c.InTransaction()) c.RollBack();
        c.Conectar(UrlBanco());
        if (EhPostgres() && !m_banco.isEmpty()) {
            QSqlQuery q(c.Database());
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(m_banco));
        }
        TnTesteBanco::TearDown();
    }
    // A new, empty database beside the test's, the connection on it.
    void ConectarBancoNovo(const QString& nome)
    {
        auto& c = nDMConexao();
        QString url;
        if (EhPostgres()) {
            const QString base = UrlBanco();
            const qsizetype opcoes = base.indexOf(u'?');
            url = (opcoes < 0 ? base : base.left(opcoes)) + QStringLiteral("_anterior")
                  + (opcoes < 0 ? QString() : base.mid(opcoes));
            m_banco = TnDMConexao::InterpretarEndereco(url).Banco;
            ASSERT_FALSE(m_banco.contains(u'"'));
            QSqlQuery q(c.Database());
            ASSERT_TRUE(q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(m_banco)));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(m_banco)));
        } else {
            const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("versao_anterior_%1.db").arg(nome));
            for (const char* sufixo : {"", "-wal", "-shm"}) QFile::remove(arquivo + QString::fromLatin1(sufixo));
            url = QStringLiteral("sqlite:") + arquivo;
        }
        c.Conectar(url);
        c.SetUsuario(1, QStringLiteral("ADMIN"));
        m_url = url;
    }
    const TnLinhaLote* m_linha = nullptr;
    QString m_banco;
    QString m_url;
};

// ------------------------------------------------------------------------
// An office's database filled by the earlier version's own processes
// (tools/versao-anterior/gerar.sh writes its dumps and
// tools/versao-anterior/preencher_versao_anterior.cpp says what it holds):
// loaded from the dump of the engine of the run, brought up to date, then
// every integration of its periods run again: the rows one run writes,
// nothing twice, nothing of another module deleted.

const QString kPastaAnterior = QStringLiteral(TARVO_VERSAO_ANTERIOR);

// The statements of a dump: one ends with ';' at the end of a line outside
// quotes; comment lines and the commands of the server's client ("\...")
// are none.
QStringList instrucoesDoDump(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("dump não encontrado: " + caminho.toStdString());
    QStringList r;
    QString atual;
    bool emTexto = false;
    for (const QString& linha : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (!emTexto && atual.isEmpty() &&
            (linha.startsWith(QStringLiteral("--")) || linha.startsWith(u'\\') || linha.trimmed().isEmpty()))
            continue;
        if (!atual.isEmpty()) atual += u'\n';
        atual += linha;
        if (linha.count(u'\'') % 2 == 1) emTexto = !emTexto;
        if (!emTexto && linha.endsWith(u';')) {
            r << atual;
            atual.clear();
        }
    }
    if (!atual.trimmed().isEmpty()) throw std::runtime_error("dump cortado: " + caminho.toStdString());
    return r;
}

// One run of a process as its panel runs it; what it said.
QString rodarProcesso(const char* classe, const std::function<void(TnDMPowerParam&)>& parametros)
{
    auto* dp = CriarDMNovoComo<TnDMPowerParam>(QString::fromLatin1(classe));
    if (!dp) return QStringLiteral("<exceção> processo não registrado");
    TnDMGuard dono(dp);
    parametros(*dp);
    return Rodar(*dp);
}

// The integrations the earlier version ran, over the same periods.
QString integrarDuplicatasDoze()
{
    return rodarProcesso("TTarvoDpIntegrarDuplicatas", [](TnDMPowerParam& dp) {
        dp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("12"));
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        dp.Param(QStringLiteral("pTipoMovimento")).SetValue(QStringList{QStringLiteral("1"), QStringLiteral("3")});
    });
}

QString integrarNotasDoze()
{
    return rodarProcesso("TTarvoDPExportFinFiscal", [](TnDMPowerParam& dp) {
        for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", "12"}, std::pair{"pSerieNS", "A"}, std::pair{"pTipo", "2"},
                                          std::pair{"pNaturezaAVista", "5933"}, std::pair{"pNaturezaAPrazo", "5933"},
                                          std::pair{"GerarItensNota", "1"}, std::pair{"pCSTISS", "1"},
                                          std::pair{"pDetalharPisCofins", "0"}, std::pair{"pSomenteRetencao", "0"},
                                          std::pair{"pTrocarSerie", "0"}, std::pair{"pMovimento", "2"}})
            dp.Param(QString::fromLatin1(nome)).SetAsString(QString::fromLatin1(valor));
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    });
}

QString contabilizarFaturamentoUm(const QString& escritorio = QStringLiteral("1"))
{
    return rodarProcesso("TTarvoDPGerarContabilizacao", [&](TnDMPowerParam& dp) {
        dp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(escritorio);
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 30));
        dp.Param(QStringLiteral("pDestino")).SetAsString(QStringLiteral("2"));
        dp.Param(QStringLiteral("pGerar")).SetValue(QStringList{QStringLiteral("0")});
    });
}

QString contabilizarPagamentosUm()
{
    return rodarProcesso("TnDovraDPGerarContabilizacao", [](TnDMPowerParam& dp) {
        dp.Param(QStringLiteral("pCodigoEscrit")).SetValue(1);
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 4, 1));
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 30));
        dp.Param(QStringLiteral("pGerar")).SetValue(QStringLiteral("3"));
        dp.Param(QStringLiteral("pTipoCtb")).SetValue(QStringLiteral("2"));
        dp.Param(QStringLiteral("pGerarInscFederal")).SetValue(QStringLiteral("0"));
    });
}

class BancoDaVersaoAnterior : public BancoAnterior {
protected:
    void SetUp() override
    {
        BancoAnterior::SetUp();
        nPacote_TarvoPkPb();
        nPacote_TarvoPk();
        nPacote_nDovraPkPb();
        nPacote_nDovraPk();
        nPacote_TarvoPkDevExpress();
        SetProduto(0);
        SetRelogio([] { return QDateTime(QDate(2024, 6, 20), QTime(9, 0)); });
    }
    void TearDown() override
    {
        SetProduto(-1);
        SetRelogio(nullptr);
        BancoAnterior::TearDown();
    }
    // The earlier version's database in a new one, with the run lock files
    // it left beside its file as it left them (0644), then brought up to
    // date.
    void Carregar(const QString& nome)
    {
        ASSERT_NO_FATAL_FAILURE(ConectarBancoNovo(nome));
        auto& c = nDMConexao();
        const QString dump = QDir(kPastaAnterior).filePath(EhPostgres() ? QStringLiteral("anterior.pg.sql")
                                                                        : QStringLiteral("anterior.sqlite.sql"));
        {
            // The SQLite dump is one transaction of its own; the server's in
            // one as well.
            QSqlQuery q(c.Database());
            if (EhPostgres()) {
                ASSERT_TRUE(q.exec(QStringLiteral("begin")));
            }
            for (const QString& i : instrucoesDoDump(dump))
                ASSERT_TRUE(q.exec(i)) << i.left(200).toStdString() << ": " << q.lastError().text().toStdString();
            if (EhPostgres()) {
                ASSERT_TRUE(q.exec(QStringLiteral("commit")));
            }
        }
        if (!EhPostgres()) {
            const QString arquivo = m_url.mid(QStringLiteral("sqlite:").size());
            const QDir pasta(kPastaAnterior);
            for (const QString& trava : pasta.entryList({QStringLiteral("anterior.db.trava-*")}, QDir::Files)) {
                const QString destino = arquivo + trava.mid(QStringLiteral("anterior.db").size());
                QFile::remove(destino);
                ASSERT_TRUE(QFile::copy(pasta.filePath(trava), destino));
                QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                   QFileDevice::ReadOther);
                m_travas << destino;
            }
            ASSERT_FALSE(m_travas.isEmpty()) << "a versão anterior deixou arquivos de trava";
        }
        // A new connection, as the program opens the database it finds.
        c.Conectar(m_url);
        c.SetUsuario(1, QStringLiteral("ADMIN"));
        m_aplicados = c.AtualizarSchema();
    }
    QStringList m_aplicados;
    QStringList m_travas;
};

// The rows of the integrations, one text a row: office 12's duplicates,
// instalments and payments by person, the fiscal postings of its invoices,
// the postings of company 3 (office 1), the persons and the links of the
// financial persons.
QStringList duplicatasDoze()
{
    using apoio_linhas::Linhas;
    return Linhas(QStringLiteral("DUPLICATAENT"), QStringLiteral("CODIGOPESSOA,NUMERODUPLICATAENT,DATALCTOFIS"),
                  QStringLiteral("where CODIGOEMPRESA = 1 order by NUMERODUPLICATAENT, CODIGOPESSOA, CHAVEDUPLICATAENT")) +
           Linhas(QStringLiteral("DUPLICATAENTPARCELA"), QStringLiteral("CODIGOPESSOA,NUMERODUPLICATAENT,NUMEROPARCELA,#VALORPARCELA"),
                  QStringLiteral("where CODIGOEMPRESA = 1 order by NUMERODUPLICATAENT, CODIGOPESSOA, CHAVEDUPLICATAENT")) +
           Linhas(QStringLiteral("DUPLICATAENTPGTO"), QStringLiteral("CODIGOPESSOA,NUMERODUPLICATAENT,DATAPGTO,#VALORPAGO"),
                  QStringLiteral("where CODIGOEMPRESA = 1 order by NUMERODUPLICATAENT, CODIGOPESSOA, SEQ"));
}

QStringList notasDoze()
{
    return apoio_linhas::Linhas(QStringLiteral("LCTOFISSAI"), QStringLiteral("CODIGOPESSOA,NUMERONF,#VALORCONTABIL,CHAVEORIGEM"),
                                QStringLiteral("where CODIGOEMPRESA = 1 order by NUMERONF, CODIGOPESSOA"));
}

QStringList lancamentosUm()
{
    return apoio_linhas::Linhas(QStringLiteral("LCTOCTB"),
                                QStringLiteral("DATALCTOCTB,CONTACTBDEB,CONTACTBCRED,#VALORLCTOCTB,COMPLHIST,CODIGOORIGLCTOCTB"),
                                QStringLiteral("where CODIGOEMPRESA = 3 order by DATALCTOCTB, CONTACTBDEB, VALORLCTOCTB"));
}

QStringList pessoas()
{
    using apoio_linhas::Linhas;
    return Linhas(QStringLiteral("PESSOA"), QStringLiteral("CODIGOPESSOA,NOMEPESSOA"), QStringLiteral("order by 1")) +
           Linhas(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN,CODIGOPESSOA"),
                  QStringLiteral("where CODIGOPESSOA is not null order by 1"));
}

// What the earlier version wrote (its dump), and what one run of this
// version writes on the same documents over the same periods.
// Office 12's payables: each once under the person the earlier version
// gave it (A and B, both without a registration, each its own).
const QStringList kDuplicatasDoze = {
    "901|123|2024-03-05", "902|123|2024-03-05", "903|124|2024-03-05", "904|125|2024-03-05", "905|126|2024-03-05",
    "906|127|2024-03-05", "907|129|2024-03-05", "908|130|2024-03-05",
    "901|123|01|100",     "902|123|01|200",     "903|124|01|70",      "904|125|01|80",      "905|126|01|90",
    "906|127|01|130",     "907|129|01|160",     "908|130|01|170",
    "901|123|2024-03-20|60", "902|123|2024-03-20|200", "904|125|2024-03-20|80", "906|127|2024-03-20|30"};
// Office 12's invoices: each once, under the person its client is linked
// to (client 14 to the person of supplier 9's CNPJ, client 15 to the person
// of its CPF).
const QStringList kNotasDoze = {"909|345|1000|FN|12|A|345|", "910|346|1100|FN|12|A|346|", "905|347|1400|FN|12|A|347|",
                                "906|348|1500|FN|12|A|348|"};
// Company 3: the billing's postings of invoices 15 and 16, the payment's
// of the transactions module (02/04 and 20/04), each once.
const QStringList kLancamentosUm = {"2024-03-05|2102|31101|1000|NF 15|FN", "2024-04-02|2101|1101|1000|Pgto Fornecedor Sessenta|FN",
                                    "2024-04-02|2102|31101|500|NF 16|FN", "2024-04-20|2101|1101|500|Pgto Fornecedor Sessenta|FN"};
// The persons the earlier version made and its links: none new, none moved.
const QStringList kPessoas = {
    "500|Outra", "700|Cliente Um Ltda", "800|Cliente Empresa Ltda", "900|Escritório", "901|Fornecedor A", "902|Fornecedor B", "903|Fornecedor Zeros",
    "904|Fornecedor Máscara Ltda", "905|Fornecedor Trocado Ltda", "906|Maria Souza", "907|Fornecedor Dígito Ltda",
    "908|Fornecedor Espaços", "909|Cliente Ação Ltda", "910|Cliente Zeros Ltda",
    "5|901", "6|902", "7|903", "8|904", "9|905", "10|909", "11|910", "12|900", "13|906", "14|905", "15|906", "16|907", "17|908",
    "18|700", "21|800"};

// Office 2's receipts.
QStringList recebidasDois()
{
    return apoio_linhas::Linhas(QStringLiteral("CONTARECEBIDA"),
                                QStringLiteral("NUMERODCTOCR,SEQCR,DATARCTOCR,#VALORRCTOCR,#JURORCTOCR,CODIGOCAIXACONTA"),
                                QStringLiteral("where CODIGOESCRIT = 2 order by NUMERODCTOCR, SEQCR"));
}

const QStringList kRecebidasDois = {"101|1|2024-03-15|100|0|7", "201|1|2024-03-22|40|0|8", "202|1|2024-03-22|100|0|8"};

std::string texto(const QStringList& l)
{
    return l.join(u'\n').toStdString();
}

// The update keeps every row the earlier version wrote and every link it
// made; every step after that version is applied (or the file that takes
// its place, "-- in place of:" on its first line) and recorded.
TEST_F(BancoDaVersaoAnterior, AtualizadaGuardaOQueAVersaoGravou)
{
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("atualizada")));
    QStringList depois;
    QHash<QString, QString> emLugarDe; // file -> the later file that runs in its place
    for (const QString& a : QDir(QStringLiteral(":/schema/suite")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        if (a < kPrimeiroPreenchimento) continue;
        depois << a;
        QFile f(QStringLiteral(":/schema/suite/") + a);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString primeira = QString::fromUtf8(f.readLine()).trimmed();
        if (primeira.startsWith(QStringLiteral("-- in place of: ")))
            emLugarDe.insert(primeira.mid(QStringLiteral("-- in place of: ").size()), a);
    }
    QSet<QString> gravados;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select ARQUIVO from SCHEMA_VERSAO where BIBLIOTECA = 'suite'"));
    while (q.next()) gravados.insert(q.value(0).toString());
    for (const QString& a : depois) {
        EXPECT_TRUE(gravados.contains(a)) << a.toStdString();
        const QString rodou = QStringLiteral("suite/") + emLugarDe.value(a, a);
        EXPECT_TRUE(m_aplicados.contains(rodou)) << rodou.toStdString() << " não aplicado: " << m_aplicados.join(u' ').toStdString();
        if (emLugarDe.contains(a)) {
            EXPECT_FALSE(m_aplicados.contains(QStringLiteral("suite/") + a)) << a.toStdString();
        }
    }
    EXPECT_EQ(texto(duplicatasDoze()), texto(kDuplicatasDoze));
    EXPECT_EQ(texto(notasDoze()), texto(kNotasDoze));
    EXPECT_EQ(texto(lancamentosUm()), texto(kLancamentosUm));
    EXPECT_EQ(texto(recebidasDois()), texto(kRecebidasDois));
    EXPECT_EQ(texto(pessoas()), texto(kPessoas));
    // Each of office 12's duplicates has one payable of its company, person
    // and number: the update records it (office 12, the payable's header).
    EXPECT_EQ(texto(apoio_linhas::Linhas(QStringLiteral("DUPLICATAENT"),
                                         QStringLiteral("CODIGOPESSOA,NUMERODUPLICATAENT,CODIGOESCRITORIGEM,CODIGOPAGARCABORIGEM"),
                                         QStringLiteral("where CODIGOEMPRESA = 1 order by NUMERODUPLICATAENT, CODIGOPESSOA"))),
              texto({"901|123|12|5", "902|123|12|6", "903|124|12|7", "904|125|12|8", "905|126|12|9", "906|127|12|13",
                     "907|129|12|16", "908|130|12|17"}));
}

TEST_F(BancoDaVersaoAnterior, DuplicatasDeNovoNadaDuasVezes)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("duplicatas")));
    const QString t = integrarDuplicatasDoze();
    EXPECT_TRUE(t.contains(QStringLiteral("8 Contas a Pagar integradas com sucesso."))) << t.toStdString();
    EXPECT_EQ(texto(duplicatasDoze()), texto(kDuplicatasDoze)) << t.toStdString();
    EXPECT_EQ(texto(pessoas()), texto(kPessoas)) << t.toStdString();
}

TEST_F(BancoDaVersaoAnterior, NotasDeNovoNadaDuasVezes)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("notas")));
    const QString t = integrarNotasDoze();
    EXPECT_TRUE(t.contains(QStringLiteral("Registros gerados nas saídas: 4"))) << t.toStdString();
    EXPECT_EQ(texto(notasDoze()), texto(kNotasDoze)) << t.toStdString();
    EXPECT_EQ(texto(duplicatasDoze()), texto(kDuplicatasDoze));
    // No person new; the clients' links as the earlier version made them.
    EXPECT_EQ(texto(apoio_linhas::Linhas(QStringLiteral("PESSOA"), QStringLiteral("CODIGOPESSOA,NOMEPESSOA"),
                                         QStringLiteral("order by 1"))),
              texto(kPessoas.mid(0, 14)));
    EXPECT_EQ(texto(apoio_linhas::Linhas(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN,CODIGOPESSOA"),
                                         QStringLiteral("where CODIGOPESSOAFIN in (10, 11, 14, 15) order by 1"))),
              "10|909\n11|910\n14|905\n15|906");
}

// Both accounting integrations of office 1 over the earlier version's
// periods, in both orders: each posting once, none of the other module's
// deleted.
class ContabilizacoesDeNovo : public BancoDaVersaoAnterior, public testing::WithParamInterface<bool> {};

TEST_P(ContabilizacoesDeNovo, CadaLancamentoUmaVez)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(GetParam() ? QStringLiteral("faturamento_primeiro") : QStringLiteral("pagamentos_primeiro")));
    QStringList t;
    if (GetParam()) t << contabilizarFaturamentoUm() << contabilizarPagamentosUm();
    else t << contabilizarPagamentosUm() << contabilizarFaturamentoUm();
    const QStringList l = lancamentosUm();
    EXPECT_EQ(texto(l), texto(kLancamentosUm)) << t.join(u' ').toStdString();
    // No record is left of a posting deleted.
    QSqlQuery orfaos = nDMConexao().Executar(QStringLiteral("select count(*) from LCTOCTBINTEGRADODOVRA I where not exists (select 1 "
                                                            "from LCTOCTB L where L.CODIGOEMPRESA = I.CODIGOEMPRESA and "
                                                            "L.CHAVELCTOCTB = I.CHAVELCTOCTB)"));
    ASSERT_TRUE(orfaos.next());
    EXPECT_EQ(orfaos.value(0).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ordens, ContabilizacoesDeNovo, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "FaturamentoPrimeiro" : "PagamentosPrimeiro");
                         });

// Two offices on one company and establishment: office 2, with no invoice
// of its own there, integrates the same period after office 1. Office 1's
// postings and their records stay; office 2 writes nothing.
TEST_F(BancoDaVersaoAnterior, FaturamentoDeOutroEscritorioNaoExcluiOsDoPrimeiro)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("outro_escritorio")));
    auto& c = nDMConexao();
    QString t = contabilizarFaturamentoUm() + contabilizarPagamentosUm();
    ASSERT_EQ(texto(lancamentosUm()), texto(kLancamentosUm)) << t.toStdString();
    const auto registros = [] {
        return texto(apoio_linhas::Linhas(QStringLiteral("LCTOCTBINTEGRADODOVRA"), QStringLiteral("CODIGOESCRIT,TIPOGERACAO,count(*)"),
                                          QStringLiteral("where CODIGOEMPRESA = 3 group by CODIGOESCRIT, TIPOGERACAO order by 1, 2")));
    };
    const std::string antes = registros();
    ASSERT_NE(antes.find("1|10|2"), std::string::npos) << antes;
    c.Executar(QStringLiteral("update ESCRITORIO set CODIGOEMPRESA = 3, CODIGOESTAB = 4 where CODIGOESCRIT = 2"));
    c.Executar(QStringLiteral("delete from CFGESCRITORIO where CODIGOESCRIT = 2"));
    QSqlQuery q = c.Executar(QStringLiteral("select * from CFGESCRITORIO where CODIGOESCRIT = 1"));
    ASSERT_TRUE(q.next());
    QVariantMap linha;
    for (int i = 0; i < q.record().count(); ++i) linha.insert(q.record().fieldName(i).toUpper(), q.value(i));
    linha.insert(QStringLiteral("CODIGOESCRIT"), 2);
    q.finish();
    InserirLinha("CFGESCRITORIO", linha);
    t = contabilizarFaturamentoUm(QStringLiteral("2"));
    EXPECT_EQ(texto(lancamentosUm()), texto(kLancamentosUm)) << t.toStdString();
    EXPECT_EQ(registros(), antes) << t.toStdString();
}

// Office 3's invoice run of January again, where the earlier version left
// its run lock file: the month is billed, nothing twice.
TEST_F(BancoDaVersaoAnterior, NotasFiscaisDeNovoComATravaAnterior)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("notas_fiscais")));
    auto* dp = CriarDMNovoComo<TTarvoDPGerarNotaFiscal>(QStringLiteral("TTarvoDPGerarNotaFiscal"));
    ASSERT_NE(dp, nullptr);
    TnDMGuard dono(dp);
    dp->ModoTeste = true;
    const auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
    p("pGerarValorServicoFixo", "1");
    p("pGerarValoresServicoVariavel", "0");
    p("pHonorarioBalanco", "0");
    p("pDataBase", QDate(2024, 1, 15));
    p("pDataEmissao", QDate(2024, 1, 15));
    p("pCodigoEscrit", "3");
    p("pSerie", "A");
    p("pNumeroInicialNota", "1");
    p("pDesconsidDataVcto", "0");
    p("pFormaPgto", "2");
    const QString t = Rodar(*dp);
    EXPECT_TRUE(t.contains(QStringLiteral("Foram geradas 0 nota(s)"))) << t.toStdString();
    EXPECT_EQ(texto(apoio_linhas::Linhas(QStringLiteral("SERVICONOTA"), QStringLiteral("SERIENS,NUMERONS,CODIGOCLIENTE,#VALORBRUTO"),
                                         QStringLiteral("where CODIGOESCRIT = 3 order by NUMERONS"))),
              "A|1|19|100\nA|2|20|100");
}

// Office 2's bank returns read by the earlier version (tools/versao-anterior
// keeps the files in retornos/): Sicredi's 400 read with no date given and
// Sicoob's CNAB 240 read with the receipt date 22/03/2024 given. The same
// files read again after the update post nothing; a new file posts once,
// and read again nothing.
QString lerRetornoDois(const QString& arquivo, const char* leiaute, const QDate& dataBaixa)
{
    return rodarProcesso("TTarvoDPGerarRetorno", [&](TnDMPowerParam& dp) {
        dp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QString());
        dp.Param(QStringLiteral("pCaminhoArquivo")).SetAsString(arquivo);
        dp.Param(QStringLiteral("pLayout")).SetAsString(QString::fromLatin1(leiaute));
        dp.Param(QStringLiteral("pImportarTarifa")).SetAsString(QStringLiteral("0"));
        dp.Param(QStringLiteral("pRelatorioProcesso")).SetAsString(QStringLiteral("1"));
        if (dataBaixa.isValid()) dp.Param(QStringLiteral("pDataBaixa")).SetAsDate(dataBaixa);
    });
}

TEST_F(BancoDaVersaoAnterior, RetornosLidosDeNovoNadaDuasVezes)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("retornos")));
    ASSERT_EQ(texto(recebidasDois()), texto(kRecebidasDois));
    const QDir pasta(PastaTemporariaTestes());
    const auto copia = [&](const QString& nome) {
        const QString destino = pasta.filePath(QStringLiteral("anterior_") + nome);
        QFile::remove(destino);
        EXPECT_TRUE(QFile::copy(QDir(kPastaAnterior).filePath(QStringLiteral("retornos/") + nome), destino)) << nome.toStdString();
        return destino;
    };
    const QString sicredi = copia(QStringLiteral("CB150301.CRT"));
    const QString sicoob = copia(QStringLiteral("sicoob240.ret"));
    for (int vez = 1; vez <= 2; ++vez) {
        // Sicoob's also under another date and none: its receipts are
        // dated 22/03, its line paid on 20/03.
        const QString t = lerRetornoDois(sicredi, "7", QDate()) + lerRetornoDois(sicoob, "33", QDate(2024, 3, 22)) +
                          lerRetornoDois(sicoob, "33", QDate(2024, 3, 25)) + lerRetornoDois(sicoob, "33", QDate());
        EXPECT_FALSE(t.contains(QStringLiteral("<exce"))) << t.toStdString();
        EXPECT_EQ(texto(recebidasDois()), texto(kRecebidasDois)) << vez << ": " << t.toStdString();
    }
    // A new file of Sicoob, generated on 28/03/2024: the 60,00 left of 201
    // paid on 27/03, credited on 28/03.
    const auto registro = [](std::initializer_list<std::pair<int, QString>> campos) {
        QString l(240, u' ');
        for (const auto& [p, t] : campos) l.replace(p - 1, t.size(), t);
        return l;
    };
    const QString z15(15, u'0');
    const QStringList linhas = {
        registro({{1, "75600000"}, {18, "2"}, {53, "03069"}, {58, "3"}, {59, "000000123456"}, {71, "9"}, {144, "28032024"}}),
        registro({{1, "75600011T01"}}),
        registro({{1, "75600013"}, {9, "00001"}, {14, "T"}, {16, "06"}, {18, "03069"}, {23, "3"}, {24, "000000123456"},
                  {36, "9"}, {38, "00000020101014"}, {58, "1"}, {59, "201"}, {74, "01042024"}, {82, "000000000010000"},
                  {199, z15}}),
        registro({{1, "75600013"}, {9, "00002"}, {14, "U"}, {16, "06"}, {18, z15}, {33, z15}, {48, z15}, {63, z15},
                  {78, "000000000006000"}, {93, "000000000006000"}, {108, z15}, {123, z15}, {138, "27032024"},
                  {146, "28032024"}}),
        registro({{1, "75600015"}}), registro({{1, "75699999"}})};
    const QString novo = pasta.filePath(QStringLiteral("anterior_sicoob_novo.ret"));
    {
        QFile f(novo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
    QStringList esperado = kRecebidasDois;
    esperado.insert(2, QStringLiteral("201|2|2024-03-28|60|0|8"));
    for (int vez = 1; vez <= 2; ++vez) {
        const QString t = lerRetornoDois(novo, "33", QDate());
        EXPECT_FALSE(t.contains(QStringLiteral("<exce"))) << t.toStdString();
        EXPECT_EQ(texto(recebidasDois()), texto(esperado)) << vez << ": " << t.toStdString();
        // And the earlier version's files once more.
        const QString antes = lerRetornoDois(sicredi, "7", QDate()) + lerRetornoDois(sicoob, "33", QDate(2024, 3, 22));
        EXPECT_EQ(texto(recebidasDois()), texto(esperado)) << vez << ": " << antes.toStdString();
    }
    EXPECT_EQ(texto(apoio_linhas::Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,STATUSCR"),
                                         QStringLiteral("where CODIGOESCRIT = 2 order by 1"))),
              "101|3\n201|3\n202|3");
}

// A registration corrected after the update, then the integration of the
// period again: each document once, under the person it moved to or the one
// it stood under, none lost.
struct TCorrecaoNoBanco {
    const char* Nome;
    const char* Correcao;
    // The integration run after it.
    QString (*Integrar)();
};

void PrintTo(const TCorrecaoNoBanco& c, std::ostream* os)
{
    *os << c.Nome;
}

const TCorrecaoNoBanco kCorrecoesNoBanco[] = {
    {"DigitoErrado", "update PESSOAFINANCEIRO set INSCFEDERAL = '44.444.444/0001-44' where CODIGOPESSOAFIN = 16",
     &integrarDuplicatasDoze},
    {"CnpjDeOutraEmpresa", "update PESSOAFINANCEIRO set INSCFEDERAL = '99.999.999/0001-99' where CODIGOPESSOAFIN = 9",
     &integrarDuplicatasDoze},
    {"EmBrancoDigitada", "update PESSOAFINANCEIRO set INSCFEDERAL = '55.555.555/0001-55' where CODIGOPESSOAFIN = 5",
     &integrarDuplicatasDoze},
    {"ZerosDigitada", "update PESSOAFINANCEIRO set INSCFEDERAL = '77.777.777/0001-77' where CODIGOPESSOAFIN = 7",
     &integrarDuplicatasDoze},
    {"EspacosDigitada", "update PESSOAFINANCEIRO set INSCFEDERAL = '17.171.717/0001-17' where CODIGOPESSOAFIN = 17",
     &integrarDuplicatasDoze},
    {"ClienteZerosDigitada", "update CLIENTE set INSCRFEDERAL = '11.111.111/0001-11' where CODIGOCLIENTE = 11",
     &integrarNotasDoze},
};

// How many rows each integration of office 12 keeps: duplicates, their
// instalments and payments, the invoices' fiscal postings.
const QString kContagensDoze =
    QStringLiteral("DUPLICATAENT 8, DUPLICATAENTPARCELA 8, DUPLICATAENTPGTO 4, LCTOFISSAI 4");
QString contagens()
{
    QStringList r;
    for (const char* t : {"DUPLICATAENT", "DUPLICATAENTPARCELA", "DUPLICATAENTPGTO", "LCTOFISSAI"}) {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select count(*) from %1 where CODIGOEMPRESA = 1").arg(QString::fromLatin1(t)));
        r << QStringLiteral("%1 %2").arg(QString::fromLatin1(t)).arg(q.next() ? q.value(0).toInt() : -1);
    }
    return r.join(QStringLiteral(", "));
}

class CorrecaoNoBancoAnterior : public BancoDaVersaoAnterior, public testing::WithParamInterface<TCorrecaoNoBanco> {};

TEST_P(CorrecaoNoBancoAnterior, CadaDocumentoUmaVez)
{
    const TCorrecaoNoBanco& k = GetParam();
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QString::fromLatin1(k.Nome)));
    nDMConexao().Executar(QString::fromUtf8(k.Correcao));
    const QString texto = k.Integrar();
    EXPECT_EQ(contagens(), kContagensDoze) << texto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Correcoes, CorrecaoNoBancoAnterior, testing::ValuesIn(kCorrecoesNoBanco),
                         [](const testing::TestParamInfo<TCorrecaoNoBanco>& i) { return std::string(i.param.Nome); });

// Office 12's duplicates integration of March with the kinds of movement
// given ("1" payables, "2" receivables, "3" payments, "4" receipts); what it
// said.
QString integrarDuplicatasDozeSo(const QStringList& tipos)
{
    return rodarProcesso("TTarvoDpIntegrarDuplicatas", [&](TnDMPowerParam& dp) {
        dp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("12"));
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        dp.Param(QStringLiteral("pTipoMovimento")).SetValue(tipos);
    });
}

// A supplier's registration typed after the update (supplier 5, blank
// before), then a run of the payments alone: the payable already integrated
// follows the supplier to its new person and its payment finds it there, no
// payment left out, nothing twice.
TEST_F(BancoDaVersaoAnterior, SoPagamentosDepoisDaCorrecao)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("so_pagamentos")));
    nDMConexao().Executar(QStringLiteral("update PESSOAFINANCEIRO set INSCFEDERAL = '55.555.555/0001-55' where CODIGOPESSOAFIN = 5"));
    const QString t = integrarDuplicatasDozeSo({QStringLiteral("3")});
    EXPECT_FALSE(t.contains(QStringLiteral("não pode ser integrado"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("4 Pagamentos integradas com sucesso."))) << t.toStdString();
    EXPECT_EQ(contagens(), kContagensDoze) << t.toStdString();
    const QString pessoa5 = texto(apoio_linhas::Linhas(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOA"),
                                                       QStringLiteral("where CODIGOPESSOAFIN = 5")))
                                .c_str();
    EXPECT_NE(pessoa5, QStringLiteral("901"));
    EXPECT_EQ(texto(apoio_linhas::Linhas(QStringLiteral("DUPLICATAENTPGTO"), QStringLiteral("CODIGOPESSOA,#VALORPAGO"),
                                         QStringLiteral("where CODIGOEMPRESA = 1 and trim(NUMERODUPLICATAENT) = '123' "
                                                        "order by VALORPAGO"))),
              texto({pessoa5 + QStringLiteral("|60"), QStringLiteral("902|200")}));
}

// Suppliers 5 and 6 (the earlier version's A and B, each with its own
// duplicate nº 123) given one CNPJ after the update: the second cannot
// follow the first to its person, which holds a duplicate nº 123 of
// another document. The run is refused naming both; each payment stays on
// its own document's instalment.
TEST_F(BancoDaVersaoAnterior, DuasDuplicatasDeUmNumeroNaoSeJuntam)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("duas_123")));
    nDMConexao().Executar(
        QStringLiteral("update PESSOAFINANCEIRO set INSCFEDERAL = '55.555.555/0001-55' where CODIGOPESSOAFIN in (5, 6)"));
    const QString t = integrarDuplicatasDoze();
    EXPECT_TRUE(t.contains(QStringLiteral("a duplicata nº 123 já integrada"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("que já tem a duplicata nº 123"))) << t.toStdString();
    // Each instalment of nº 123 with the payments of its own header.
    EXPECT_EQ(texto(apoio_linhas::Linhas(
                  QStringLiteral("DUPLICATAENTPARCELA P"),
                  QStringLiteral("#P.VALORPARCELA,(select count(*) from DUPLICATAENTPGTO G where G.CODIGOEMPRESA = P.CODIGOEMPRESA "
                                 "and G.CODIGOPESSOA = P.CODIGOPESSOA and G.CHAVEDUPLICATAENT = P.CHAVEDUPLICATAENT)"),
                  QStringLiteral("where P.CODIGOEMPRESA = 1 and trim(P.NUMERODUPLICATAENT) = '123' order by P.VALORPARCELA"))),
              texto({"100|1", "200|1"}))
        << t.toStdString();
    EXPECT_EQ(texto(apoio_linhas::Linhas(QStringLiteral("DUPLICATAENTPGTO G"), QStringLiteral("#G.VALORPAGO"),
                                         QStringLiteral("where G.CODIGOEMPRESA = 1 and trim(G.NUMERODUPLICATAENT) = '123' "
                                                        "order by G.VALORPAGO"))),
              texto({"60", "200"}))
        << t.toStdString();
}

// Supplier 8's payable nº 125 renumbered in the financial module after
// its integration, and supplier 16 given a new payable nº 125: the
// duplicate nº 125 of supplier 8's person stays its own, never moved to
// supplier 16's person nor taken for its payable.
TEST_F(BancoDaVersaoAnterior, NumeroReusadoPorOutroFornecedorNaoLevaADuplicata)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("numero_reusado")));
    auto& c = nDMConexao();
    for (const char* sql :
         {"update DOVRACONTAPAGARCAB set NUMERONF = 152 where CODIGOESCRIT = 12 and CODIGOPAGARCAB = 8",
          "create temp table NOVOCAB as select * from DOVRACONTAPAGARCAB where CODIGOESCRIT = 12 and CODIGOPAGARCAB = 16",
          "update NOVOCAB set CODIGOPAGARCAB = 18, NUMERONF = 125", "insert into DOVRACONTAPAGARCAB select * from NOVOCAB",
          "create temp table NOVOPAG as select * from DOVRACONTAPAGAR where CODIGOESCRIT = 12 and CODIGOPAGARCAB = 16",
          "update NOVOPAG set CODIGOPAGARCAB = 18, VALORPAG = 55, SALDOPAG = 55, DATALANCAMENTOPAG = '2024-03-06'",
          "insert into DOVRACONTAPAGAR select * from NOVOPAG"})
        c.Executar(QString::fromLatin1(sql));
    const QString t = integrarDuplicatasDoze();
    EXPECT_FALSE(t.contains(QStringLiteral("passada da pessoa nº 904"))) << t.toStdString();
    using apoio_linhas::Linhas;
    // Supplier 8's duplicate follows its payable to nº 152 with its payment.
    EXPECT_EQ(texto(Linhas(QStringLiteral("DUPLICATAENTPARCELA"), QStringLiteral("CODIGOPESSOA,NUMERODUPLICATAENT,#VALORPARCELA"),
                           QStringLiteral("where CODIGOEMPRESA = 1 and trim(NUMERODUPLICATAENT) in ('125', '152') order by 1"))),
              texto({"904|152|80", "907|125|55"}))
        << t.toStdString();
    EXPECT_EQ(texto(Linhas(QStringLiteral("DUPLICATAENTPGTO"), QStringLiteral("CODIGOPESSOA,NUMERODUPLICATAENT,#VALORPAGO"),
                           QStringLiteral("where CODIGOEMPRESA = 1 and trim(NUMERODUPLICATAENT) in ('125', '152') order by 1"))),
              texto({"904|152|80"}))
        << t.toStdString();
}

// A payable renumbered in the financial module after its integration
// (supplier 8's nº 125 becomes nº 152), its supplier's registration
// corrected or not, then the period integrated again: the duplicate the
// earlier version or this one wrote is found by the payable it was written
// from, renumbered (and moved to the supplier's new person) with its
// instalment and payment, never written a second time; the run says so.
struct TRenumerada {
    const char* Nome;
    bool IntegrarAntes;    // a run of this version before the correction
    bool NovaInscricao;    // supplier 8's registration corrected too
    bool SemOrigem = false; // the payables the update recorded cleared: the run records them
};

void PrintTo(const TRenumerada& c, std::ostream* os)
{
    *os << c.Nome;
}

const TRenumerada kRenumeradas[] = {
    {"DepoisDaAtualizacao", false, false},
    {"DepoisDeIntegrar", true, false},
    {"ComInscricaoCorrigida", true, true},
    {"ComInscricaoCorrigidaDepoisDaAtualizacao", false, true},
    {"OrigemGravadaPelaIntegracao", true, false, true},
};

class PagarRenumerada : public BancoDaVersaoAnterior, public testing::WithParamInterface<TRenumerada> {};

TEST_P(PagarRenumerada, DuplicataRenumeradaNuncaDuasVezes)
{
    const TRenumerada& k = GetParam();
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("renumerada_%1").arg(QString::fromLatin1(k.Nome).toLower())));
    auto& c = nDMConexao();
    QString t;
    if (k.SemOrigem)
        c.Executar(QStringLiteral("update DUPLICATAENT set CODIGOESCRITORIGEM = null, CODIGOPAGARCABORIGEM = null"));
    if (k.IntegrarAntes) {
        t = integrarDuplicatasDoze();
        ASSERT_EQ(texto(duplicatasDoze()), texto(kDuplicatasDoze)) << t.toStdString();
    }
    c.Executar(QStringLiteral("update DOVRACONTAPAGARCAB set NUMERONF = 152 where CODIGOESCRIT = 12 and CODIGOPAGARCAB = 8"));
    if (k.NovaInscricao)
        c.Executar(QStringLiteral("update PESSOAFINANCEIRO set INSCFEDERAL = '88.888.888/0001-88' where CODIGOPESSOAFIN = 8"));
    t = integrarDuplicatasDoze();
    EXPECT_FALSE(t.contains(QStringLiteral("<exce"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("8 Contas a Pagar integradas com sucesso."))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("duplicata já integrada da conta a pagar nº 8 passada do nº 125 para o nº 152")))
        << t.toStdString();
    EXPECT_EQ(contagens(), kContagensDoze) << t.toStdString();
    // Supplier 8's person after the run: 904 still, or the new one of its
    // corrected registration.
    const QString pessoa = QString::fromStdString(texto(apoio_linhas::Linhas(
        QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOA"), QStringLiteral("where CODIGOPESSOAFIN = 8"))));
    if (k.NovaInscricao) EXPECT_NE(pessoa, QStringLiteral("904"));
    else EXPECT_EQ(pessoa, QStringLiteral("904"));
    // The earlier rows with nº 125 of person 904 now nº 152 of the
    // supplier's person (sorted last by number).
    QStringList esperado;
    QStringList cabecalhos, parcelas, pagamentos;
    for (const QString& l : kDuplicatasDoze) {
        const QStringList campos = l.split(u'|');
        QStringList* grupo = campos.size() == 3 ? &cabecalhos : campos.at(2).size() == 2 ? &parcelas : &pagamentos;
        if (campos.at(0) == u"904" && campos.at(1) == u"125") {
            QStringList novo = campos;
            novo[0] = pessoa;
            novo[1] = QStringLiteral("152");
            grupo->append(novo.join(u'|') + QStringLiteral("|fim"));
        } else {
            grupo->append(l);
        }
    }
    for (QStringList* g : {&cabecalhos, &parcelas, &pagamentos}) {
        std::stable_partition(g->begin(), g->end(), [](const QString& l) { return !l.endsWith(QStringLiteral("|fim")); });
        for (const QString& l : *g) esperado << (l.endsWith(QStringLiteral("|fim")) ? l.chopped(4) : l);
    }
    EXPECT_EQ(texto(duplicatasDoze()), texto(esperado)) << t.toStdString();
    // A third run finds it where it is: nothing moved, nothing written twice.
    const QString terceira = integrarDuplicatasDoze();
    EXPECT_FALSE(terceira.contains(QStringLiteral("já integrada"))) << terceira.toStdString();
    EXPECT_EQ(texto(duplicatasDoze()), texto(esperado)) << terceira.toStdString();
}

// Supplier 8 given a second payable nº 152, integrated, then its first
// payable (nº 125) renumbered to 152 as well: its duplicate cannot take a
// number the supplier's person already holds for another payable. The run
// is refused naming both numbers; nothing is written, each duplicate stays
// its payable's.
TEST_F(BancoDaVersaoAnterior, RenumeradaParaNumeroDeOutraRecusada)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("renumerada_ocupada")));
    auto& c = nDMConexao();
    for (const char* sql :
         {"create temp table NOVOCAB as select * from DOVRACONTAPAGARCAB where CODIGOESCRIT = 12 and CODIGOPAGARCAB = 8",
          "update NOVOCAB set CODIGOPAGARCAB = 18, NUMERONF = 152", "insert into DOVRACONTAPAGARCAB select * from NOVOCAB",
          "create temp table NOVOPAG as select * from DOVRACONTAPAGAR where CODIGOESCRIT = 12 and CODIGOPAGARCAB = 8",
          "update NOVOPAG set CODIGOPAGARCAB = 18, VALORPAG = 55, SALDOPAG = 55", "insert into DOVRACONTAPAGAR select * from NOVOPAG"})
        c.Executar(QString::fromLatin1(sql));
    QString t = integrarDuplicatasDoze();
    ASSERT_TRUE(t.contains(QStringLiteral("9 Contas a Pagar integradas com sucesso."))) << t.toStdString();
    c.Executar(QStringLiteral("update DOVRACONTAPAGARCAB set NUMERONF = 152 where CODIGOESCRIT = 12 and CODIGOPAGARCAB = 8"));
    t = integrarDuplicatasDoze();
    EXPECT_TRUE(t.contains(QStringLiteral("a duplicata nº 125 já integrada da conta a pagar nº 8"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("não pode passar para o nº 152 da pessoa nº 904"))) << t.toStdString();
    using apoio_linhas::Linhas;
    EXPECT_EQ(texto(Linhas(QStringLiteral("DUPLICATAENTPARCELA P join DUPLICATAENT D on D.CODIGOEMPRESA = P.CODIGOEMPRESA and "
                                          "D.CODIGOPESSOA = P.CODIGOPESSOA and D.CHAVEDUPLICATAENT = P.CHAVEDUPLICATAENT"),
                           QStringLiteral("P.CODIGOPESSOA,P.NUMERODUPLICATAENT,#P.VALORPARCELA,D.CODIGOPAGARCABORIGEM"),
                           QStringLiteral("where P.CODIGOEMPRESA = 1 and P.CODIGOPESSOA = 904 order by 2"))),
              texto({"904|125|80|8", "904|152|55|18"}))
        << t.toStdString();
}

// Payable 17 (supplier 12's nº 130, the last of office 12) deleted in its
// registration after its integration; the next payable entered in office
// 12 takes its code again, with another number (131). The run writes the
// new payable as a duplicate of its own; the deleted one's duplicate stays
// as the earlier run left it, its payable no longer noted.
TEST_F(BancoDaVersaoAnterior, CodigoDeContaExcluidaReusadoNaoLevaADuplicata)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("pagar_excluida")));
    QString t = integrarDuplicatasDoze();
    ASSERT_EQ(texto(duplicatasDoze()), texto(kDuplicatasDoze)) << t.toStdString();
    auto& c = nDMConexao();
    for (const char* sql : {"create temp table NOVOCAB as select * from DOVRACONTAPAGARCAB where CODIGOESCRIT = 12 and "
                            "CODIGOPAGARCAB = 17",
                            "create temp table NOVOPAG as select * from DOVRACONTAPAGAR where CODIGOESCRIT = 12 and "
                            "CODIGOPAGARCAB = 17"})
        c.Executar(QString::fromLatin1(sql));
    {
        auto* dm = CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnDovraDMDOVRAContaPagarCab"));
        ASSERT_NE(dm, nullptr);
        TnDMGuard dono(dm);
        dm->Abrir();
        ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;CODIGOPAGARCAB"), {12, 17}));
        EXPECT_EQ(MensagemDe([&] { dm->Excluir(); }), QStringLiteral("<nada foi lançado>"));
    }
    TnListaTitulos::Destruir();
    ASSERT_EQ(Contar("DOVRACONTAPAGARCAB", "CODIGOESCRIT = 12 and CODIGOPAGARCAB = 17"), 0);
    // The code the registration gives the next payable of office 12.
    const int codigo = nDMSQLDataSet()
                           .PegarProximoCodigo(QStringLiteral("DOVRACONTAPAGARCAB"), QStringLiteral("CODIGOPAGARCAB"),
                                               TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {12}))
                           .toInt();
    EXPECT_EQ(codigo, 17);
    for (const char* sql : {"update NOVOCAB set CODIGOPAGARCAB = ?, NUMERONF = 131", "insert into DOVRACONTAPAGARCAB select * from NOVOCAB",
                            "update NOVOPAG set CODIGOPAGARCAB = ?, VALORPAG = 45, SALDOPAG = 45",
                            "insert into DOVRACONTAPAGAR select * from NOVOPAG"}) {
        const QString q = QString::fromLatin1(sql);
        c.Executar(q, q.contains(u'?') ? QVariantList{codigo} : QVariantList{});
    }
    t = integrarDuplicatasDoze();
    EXPECT_FALSE(t.contains(QStringLiteral("já integrada"))) << t.toStdString();
    QStringList esperado = kDuplicatasDoze;
    esperado.insert(esperado.indexOf(QStringLiteral("908|130|2024-03-05")) + 1, QStringLiteral("908|131|2024-03-05"));
    esperado.insert(esperado.indexOf(QStringLiteral("908|130|01|170")) + 1, QStringLiteral("908|131|01|45"));
    EXPECT_EQ(texto(duplicatasDoze()), texto(esperado)) << t.toStdString();
    const QStringList origem{"908|130|-|-", "908|131|12|17"};
    using apoio_linhas::Linhas;
    const auto origens = [] {
        return Linhas(QStringLiteral("DUPLICATAENT"),
                      QStringLiteral("CODIGOPESSOA,NUMERODUPLICATAENT,CODIGOESCRITORIGEM,CODIGOPAGARCABORIGEM"),
                      QStringLiteral("where CODIGOEMPRESA = 1 and CODIGOPESSOA = 908 order by NUMERODUPLICATAENT"));
    };
    EXPECT_EQ(texto(origens()), texto(origem)) << t.toStdString();
    // Again: each stays where it is.
    t = integrarDuplicatasDoze();
    EXPECT_FALSE(t.contains(QStringLiteral("já integrada"))) << t.toStdString();
    EXPECT_EQ(texto(duplicatasDoze()), texto(esperado)) << t.toStdString();
    EXPECT_EQ(texto(origens()), texto(origem)) << t.toStdString();
}

// Supplier 17's payable nº 130 (person 908) integrated, then deleted in the
// financial module; supplier 16 (person 907) enters a payable of the same
// number. The deleted payable's duplicate stays under supplier 17's person,
// which supplier 17 still stands for; supplier 16's payable is written as a
// duplicate of its own, nothing moved between them.
TEST_F(BancoDaVersaoAnterior, ExcluidaNumeroDeOutroFornecedorNaoLevaADuplicata)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("pagar_excluida_numero")));
    QString t = integrarDuplicatasDoze();
    ASSERT_EQ(texto(duplicatasDoze()), texto(kDuplicatasDoze)) << t.toStdString();
    auto& c = nDMConexao();
    for (const char* sql : {"create temp table NOVOCAB as select * from DOVRACONTAPAGARCAB where CODIGOESCRIT = 12 and "
                            "CODIGOPAGARCAB = 16",
                            "create temp table NOVOPAG as select * from DOVRACONTAPAGAR where CODIGOESCRIT = 12 and "
                            "CODIGOPAGARCAB = 16"})
        c.Executar(QString::fromLatin1(sql));
    {
        auto* dm = CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnDovraDMDOVRAContaPagarCab"));
        ASSERT_NE(dm, nullptr);
        TnDMGuard dono(dm);
        dm->Abrir();
        ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;CODIGOPAGARCAB"), {12, 17}));
        EXPECT_EQ(MensagemDe([&] { dm->Excluir(); }), QStringLiteral("<nada foi lançado>"));
    }
    TnListaTitulos::Destruir();
    ASSERT_EQ(Contar("DOVRACONTAPAGARCAB", "CODIGOESCRIT = 12 and CODIGOPAGARCAB = 17"), 0);
    for (const char* sql : {"update NOVOCAB set CODIGOPAGARCAB = 40, NUMERONF = 130",
                            "insert into DOVRACONTAPAGARCAB select * from NOVOCAB",
                            "update NOVOPAG set CODIGOPAGARCAB = 40, VALORPAG = 300, SALDOPAG = 300",
                            "insert into DOVRACONTAPAGAR select * from NOVOPAG"})
        c.Executar(QString::fromLatin1(sql));
    t = integrarDuplicatasDoze();
    EXPECT_FALSE(t.contains(QStringLiteral("já integrada"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("<exce"))) << t.toStdString();
    QStringList esperado = kDuplicatasDoze;
    esperado.insert(esperado.indexOf(QStringLiteral("908|130|2024-03-05")), QStringLiteral("907|130|2024-03-05"));
    esperado.insert(esperado.indexOf(QStringLiteral("908|130|01|170")), QStringLiteral("907|130|01|300"));
    EXPECT_EQ(texto(duplicatasDoze()), texto(esperado)) << t.toStdString();
    // Again: each stays where it is.
    t = integrarDuplicatasDoze();
    EXPECT_FALSE(t.contains(QStringLiteral("já integrada"))) << t.toStdString();
    EXPECT_EQ(texto(duplicatasDoze()), texto(esperado)) << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, PagarRenumerada, testing::ValuesIn(kRenumeradas),
                         [](const testing::TestParamInfo<TRenumerada>& i) { return std::string(i.param.Nome); });

// The office's own registration corrected and its link moved to the person
// of its CNPJ (as the fiscal integration of its entries does): the
// receivable of client 21, standing in company 5 as a payable to the
// office's person, follows it, never written twice; a run of the receipts
// alone finds it there too.
class ProprioEscritorioCorrigido : public BancoDaVersaoAnterior, public testing::WithParamInterface<bool> {};

TEST_P(ProprioEscritorioCorrigido, DuplicataDoClienteEmpresaUmaVez)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(GetParam() ? QStringLiteral("escritorio_so_recebimentos")
                                                : QStringLiteral("escritorio_receber")));
    auto& c = nDMConexao();
    const auto empresaCinco = [] {
        using apoio_linhas::Linhas;
        return texto(Linhas(QStringLiteral("DUPLICATAENT"), QStringLiteral("CODIGOPESSOA,NUMERODUPLICATAENT,DATALCTOFIS"),
                            QStringLiteral("where CODIGOEMPRESA = 5 order by 1, 2")) +
                     Linhas(QStringLiteral("DUPLICATAENTPARCELA"), QStringLiteral("CODIGOPESSOA,NUMEROPARCELA,#VALORPARCELA"),
                            QStringLiteral("where CODIGOEMPRESA = 5 order by 1, 2")) +
                     Linhas(QStringLiteral("DUPLICATAENTPGTO"), QStringLiteral("CODIGOPESSOA,DATAPGTO,#VALORPAGO"),
                            QStringLiteral("where CODIGOEMPRESA = 5 order by 1, 2")));
    };
    ASSERT_EQ(empresaCinco(), texto({"900|349|2024-03-05", "900|01|500", "900|2024-03-20|500"}));
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 960}, {"NOMEPESSOA", "Escritório"}, {"INSCRFEDERAL", "11.111.111/0001-11"}});
    c.Executar(QStringLiteral("update PESSOAFINANCEIRO set INSCFEDERAL = '11.111.111/0001-11', CODIGOPESSOA = 960 where "
                              "CODIGOPESSOAFIN = 12"));
    const QString t = integrarDuplicatasDozeSo(GetParam() ? QStringList{QStringLiteral("4")}
                                                          : QStringList{QStringLiteral("2"), QStringLiteral("4")});
    EXPECT_FALSE(t.contains(QStringLiteral("<exce"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("duplicata nº 349 já integrada passada da pessoa nº 900 para a pessoa nº 960")))
        << t.toStdString();
    EXPECT_EQ(empresaCinco(), texto({"960|349|2024-03-05", "960|01|500", "960|2024-03-20|500"})) << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Corridas, ProprioEscritorioCorrigido, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "SoRecebimentos" : "ReceberERecebimentos");
                         });

// An invoice the earlier version accounted, its value corrected since: the
// billing integration of its period again takes the earlier posting for its
// own and replaces it, none left beside the new one.
TEST_F(BancoDaVersaoAnterior, NotaCorrigidaLancamentoSubstituido)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("nota_corrigida")));
    auto& c = nDMConexao();
    c.Executar(QStringLiteral("update SERVICONOTA set VALORBRUTO = 1200, VALORSERVICO = 1200, VALORLIQUIDO = 1200 where "
                              "CODIGOESCRIT = 1 and NUMERONS = 15"));
    c.Executar(QStringLiteral("update SERVICONOTAITEM set VALORUNITSERVNOTAITEM = 1200, VALORTOTALSERVNOTAITEM = 1200 where "
                              "CODIGOESCRIT = 1 and NUMERONS = 15"));
    const QString t = contabilizarFaturamentoUm() + contabilizarPagamentosUm();
    EXPECT_EQ(texto(lancamentosUm()), texto({"2024-03-05|2102|31101|1200|NF 15|FN",
                                             "2024-04-02|2101|1101|1000|Pgto Fornecedor Sessenta|FN",
                                             "2024-04-02|2102|31101|500|NF 16|FN",
                                             "2024-04-20|2101|1101|500|Pgto Fornecedor Sessenta|FN"}))
        << t.toStdString();
}

// An invoice the earlier version accounted, its date changed or the
// invoice cancelled since: the billing integration of the period again
// replaces or removes the earlier posting by its key and the invoice its
// complement names, or, from a template that names no invoice, by its key
// and the template's history and text; the transactions module's postings
// stay, an unrecorded one of the same key among them.
struct TNotaCorrigida {
    const char* nome;
    const char* correcao; // statements parted by ';'

    QStringList esperado;
};

void PrintTo(const TNotaCorrigida& c, std::ostream* os)
{
    *os << c.nome;
}

const TNotaCorrigida kNotasCorrigidas[] = {
    {"DataTrocada", "update SERVICONOTA set DATAEMISSAONS = '2024-03-06' where CODIGOESCRIT = 1 and NUMERONS = 15",
     {"2024-03-06|2102|31101|1000|NF 15|FN", "2024-04-02|2101|1101|1000|Pgto Fornecedor Sessenta|FN",
      "2024-04-02|2102|31101|500|NF 16|FN", "2024-04-20|2101|1101|500|Pgto Fornecedor Sessenta|FN"}},
    {"Cancelada", "update SERVICONOTA set CANCELADANS = '1' where CODIGOESCRIT = 1 and NUMERONS = 16",
     {"2024-03-05|2102|31101|1000|NF 15|FN", "2024-04-02|2101|1101|1000|Pgto Fornecedor Sessenta|FN",
      "2024-04-20|2101|1101|500|Pgto Fornecedor Sessenta|FN"}},
    {"ModeloSemNumeroDataTrocada",
     "update CFGESCRITORIO set COMPLHISTCTBCLIENTE = 'Servicos prestados.' where CODIGOESCRIT = 1;"
     "update LCTOCTB set COMPLHIST = 'Servicos prestados' where CODIGOEMPRESA = 3 and CHAVELCTOCTB in (1, 2);"
     "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
     "CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB, CHAVEORIGEM) values (3, 9, 4, '2024-03-10', 2101, 1101, 300, 10, "
     "'Pgto Fornecedor Antigo', 'FN', '01/03/2024');"
     "insert into LCTOCTBINTEGRADODOVRA (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESCRIT, TIPOGERACAO) values (3, 9, 0, -1);"
     "update SERVICONOTA set DATAEMISSAONS = '2024-03-06' where CODIGOESCRIT = 1 and NUMERONS = 15",
     {"2024-03-06|2102|31101|1000|Servicos prestados|FN", "2024-03-10|2101|1101|300|Pgto Fornecedor Antigo|FN",
      "2024-04-02|2101|1101|1000|Pgto Fornecedor Sessenta|FN", "2024-04-02|2102|31101|500|Servicos prestados|FN",
      "2024-04-20|2101|1101|500|Pgto Fornecedor Sessenta|FN"}},
};

class NotaCorrigidaDepois : public BancoDaVersaoAnterior, public testing::WithParamInterface<TNotaCorrigida> {};

TEST_P(NotaCorrigidaDepois, LancamentoAnteriorSubstituidoOuExcluido)
{
    const TNotaCorrigida& k = GetParam();
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("nota_%1").arg(QString::fromLatin1(k.nome).toLower())));
    for (const QString& sql : QString::fromLatin1(k.correcao).split(u';')) nDMConexao().Executar(sql);
    QString t = contabilizarFaturamentoUm();
    EXPECT_EQ(texto(lancamentosUm()), texto(k.esperado)) << t.toStdString();
    t += contabilizarFaturamentoUm() + contabilizarPagamentosUm();
    EXPECT_EQ(texto(lancamentosUm()), texto(k.esperado)) << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Correcoes, NotaCorrigidaDepois, testing::ValuesIn(kNotasCorrigidas),
                         [](const testing::TestParamInfo<TNotaCorrigida>& i) { return std::string(i.param.nome); });

// An invoice accounted by the earlier version or by this one, then moved
// to another period, cancelled, or of a number another office of the same
// company and establishment also has; the billing integration run over
// other periods than the one that posted it (steps parted by ';', "fat
// START END" a run): each invoice's posting once, where its date now falls,
// the transactions module's and the other office's kept.
struct TNotaOutroPeriodo {
    const char* nome;
    const char* passos;
    QStringList esperado;
};

void PrintTo(const TNotaOutroPeriodo& c, std::ostream* os)
{
    *os << c.nome;
}

const TNotaOutroPeriodo kNotasOutroPeriodo[] = {
    {"AnteriorRedatadaParaMaio",
     "update SERVICONOTA set DATAEMISSAONS = '2024-05-10', DATABASENS = '2024-05-01' where CODIGOESCRIT = 1 and NUMERONS = 15;"
     "fat 2024-03-01 2024-04-30;fat 2024-05-01 2024-05-31",
     {"2024-04-02|2101|1101|1000|Pgto Fornecedor Sessenta|FN", "2024-04-02|2102|31101|500|NF 16|FN",
      "2024-04-20|2101|1101|500|Pgto Fornecedor Sessenta|FN", "2024-05-10|2102|31101|1000|NF 15|FN"}},
    {"IntegradaRedatadaParaMaio",
     "fat 2024-03-01 2024-04-30;"
     "update SERVICONOTA set DATAEMISSAONS = '2024-05-10', DATABASENS = '2024-05-01' where CODIGOESCRIT = 1 and NUMERONS = 15;"
     "fat 2024-05-01 2024-05-31",
     {"2024-04-02|2101|1101|1000|Pgto Fornecedor Sessenta|FN", "2024-04-02|2102|31101|500|NF 16|FN",
      "2024-04-20|2101|1101|500|Pgto Fornecedor Sessenta|FN", "2024-05-10|2102|31101|1000|NF 15|FN"}},
    {"RedatadaNoMesOutroInicio",
     "update SERVICONOTA set DATAEMISSAONS = '2024-04-05' where CODIGOESCRIT = 1 and NUMERONS = 16;fat 2024-04-01 2024-04-30",
     {"2024-03-05|2102|31101|1000|NF 15|FN", "2024-04-02|2101|1101|1000|Pgto Fornecedor Sessenta|FN",
      "2024-04-05|2102|31101|500|NF 16|FN", "2024-04-20|2101|1101|500|Pgto Fornecedor Sessenta|FN"}},
    {"CanceladaOutroInicio",
     "update SERVICONOTA set CANCELADANS = '1' where CODIGOESCRIT = 1 and NUMERONS = 16;fat 2024-04-01 2024-04-30",
     {"2024-03-05|2102|31101|1000|NF 15|FN", "2024-04-02|2101|1101|1000|Pgto Fornecedor Sessenta|FN",
      "2024-04-20|2101|1101|500|Pgto Fornecedor Sessenta|FN"}},
    {"NumeroDeOutroEscritorio",
     "update ESCRITORIO set CODIGOEMPRESA = 3, CODIGOESTAB = 4 where CODIGOESCRIT = 2;"
     "create temp table NOTADOIS as select * from SERVICONOTA where CODIGOESCRIT = 1 and NUMERONS = 15;"
     "update NOTADOIS set CODIGOESCRIT = 2, DATAEMISSAONS = '2024-03-10';"
     "insert into SERVICONOTA select * from NOTADOIS;"
     "create temp table LCTODOIS as select * from LCTOCTB where CODIGOEMPRESA = 3 and COMPLHIST = 'NF 15';"
     "update LCTODOIS set CHAVELCTOCTB = 9, DATALCTOCTB = '2024-03-10', VALORLCTOCTB = 700;"
     "insert into LCTOCTB select * from LCTODOIS;"
     "insert into LCTOCTBINTEGRADODOVRA (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESCRIT, TIPOGERACAO) values (3, 9, 0, -1);"
     "fat 2024-03-01 2024-04-30",
     {"2024-03-05|2102|31101|1000|NF 15|FN", "2024-03-10|2102|31101|700|NF 15|FN",
      "2024-04-02|2101|1101|1000|Pgto Fornecedor Sessenta|FN", "2024-04-02|2102|31101|500|NF 16|FN",
      "2024-04-20|2101|1101|500|Pgto Fornecedor Sessenta|FN"}},
};

class NotaEmOutroPeriodo : public BancoDaVersaoAnterior, public testing::WithParamInterface<TNotaOutroPeriodo> {};

TEST_P(NotaEmOutroPeriodo, LancamentoUmaVezOndeANotaEsta)
{
    const TNotaOutroPeriodo& k = GetParam();
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("periodo_%1").arg(QString::fromLatin1(k.nome).toLower())));
    QString t, ultima;
    const auto faturar = [&t](const QString& passo) {
        const QStringList datas = passo.split(u' ');
        t += rodarProcesso("TTarvoDPGerarContabilizacao", [&](TnDMPowerParam& dp) {
            dp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
            dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate::fromString(datas.at(1), Qt::ISODate));
            dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate::fromString(datas.at(2), Qt::ISODate));
            dp.Param(QStringLiteral("pDestino")).SetAsString(QStringLiteral("2"));
            dp.Param(QStringLiteral("pGerar")).SetValue(QStringList{QStringLiteral("0")});
        });
    };
    for (const QString& passo : QString::fromLatin1(k.passos).split(u';')) {
        if (passo.startsWith(QStringLiteral("fat "))) {
            faturar(passo);
            ultima = passo;
        } else {
            nDMConexao().Executar(passo);
        }
    }
    EXPECT_EQ(texto(lancamentosUm()), texto(k.esperado)) << t.toStdString();
    // The last run again: the same postings.
    faturar(ultima);
    EXPECT_EQ(texto(lancamentosUm()), texto(k.esperado)) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("<exce"))) << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, NotaEmOutroPeriodo, testing::ValuesIn(kNotasOutroPeriodo),
                         [](const testing::TestParamInfo<TNotaOutroPeriodo>& i) { return std::string(i.param.nome); });

// A desktop left open while another updates the database to a later
// version: its runs are refused, naming the schema file it does not have
// (wherever its name sorts among its own), and write nothing; a file of a
// library it does not load refuses nothing.
TEST_F(BancoDaVersaoAnterior, DesktopDeVersaoAnteriorRecusado)
{
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("desktop_anterior")));
    auto& c = nDMConexao();
    const struct {
        const char* biblioteca;
        const char* arquivo;
        bool recusa;
    } casos[] = {{"OutroModulo", "900_outro.sql", false},
                 {"suite", "000_antes.sql", true},
                 {"suite", "055b_entre.sql", true},
                 {"suite", "999_futuro.sql", true}};
    for (const auto& k : casos) {
        const QString biblioteca = QString::fromLatin1(k.biblioteca), arquivo = QString::fromLatin1(k.arquivo);
        c.Executar(QStringLiteral("insert into SCHEMA_VERSAO (BIBLIOTECA, ARQUIVO, APLICADO) values (?, ?, ?)"),
                   {biblioteca, arquivo, QDateTime(QDate(2024, 6, 20), QTime(9, 0))});
        c.Executar(QStringLiteral("delete from DUPLICATAENTPGTO where CODIGOEMPRESA = 1 and CODIGOPESSOA = 902"));
        const QString t = integrarDuplicatasDozeSo({QStringLiteral("3")});
        const QString msg = QStringLiteral("O banco de dados foi atualizado por uma versão mais nova do programa (arquivo de "
                                           "esquema suite/%1, que esta versão não tem).")
                                .arg(arquivo);
        EXPECT_EQ(t.contains(msg), k.recusa) << k.arquivo << ": " << t.toStdString();
        // The payment deleted is written again by a run, not by one refused.
        QSqlQuery q = c.Executar(QStringLiteral("select count(*) from DUPLICATAENTPGTO where CODIGOEMPRESA = 1 and CODIGOPESSOA = 902"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), k.recusa ? 0 : 1) << k.arquivo << ": " << t.toStdString();
        q.finish();
        c.Executar(QStringLiteral("delete from SCHEMA_VERSAO where BIBLIOTECA = ? and ARQUIVO = ?"), {biblioteca, arquivo});
    }
}

// The transactions module's integration of the payments of office 1 run by
// the earlier version, the data corrected since, then the integration
// again after the update: the postings the earlier version wrote are this
// integration's own, and are replaced, not kept beside the new ones. The
// cases whose earlier run had April run on the earlier version's own
// database (CorrecaoNoBancoDaVersao); those of other periods on one made
// here as a version that kept no record of its postings left it.
struct TCorrecao {
    const char* Nome;
    // The earlier version's run.
    QDate Inicio, Fim;
    // What was corrected between the runs (none: nothing).
    const char* Correcao;
    // The runs after the update, in order.
    QList<std::pair<QDate, QDate>> Depois;
    // The postings after them by date, debit account and history: date,
    // debit, credit, amount, history, complement, origin key, office and
    // kind of the record (- none).
    QStringList Esperado;
    // What the last run says it replaced.
    const char* Substituida;
    // The postings on the earlier version's own database when they differ
    // (that version recorded the payments' postings it wrote as its own).
    QStringList EsperadoNaVersao = {};
};

void PrintTo(const TCorrecao& c, std::ostream* os)
{
    *os << c.Nome;
}

const QDate kAbril1(2024, 4, 1), kAbril15(2024, 4, 15), kAbril30(2024, 4, 30), kJaneiro1(2024, 1, 1), kDezembro31(2024, 12, 31);

// The April payments as a lone integration of April writes them: 02/04 and
// 20/04, both recorded as office 1's payments.
QStringList abrilIntegrado(const QString& complemento = QStringLiteral("Pgto Fornecedor Sessenta"), int historico = 10)
{
    return {QStringLiteral("2024-04-02|2101|1101|1000|%1|%2|01/04/2024|1|3").arg(historico).arg(complemento),
            QStringLiteral("2024-04-20|2101|1101|500|%1|%2|01/04/2024|1|3").arg(historico).arg(complemento)};
}

const TCorrecao kCorrecoes[] = {
    {"NadaCorrigido", kAbril1, kAbril30, nullptr, {{kAbril1, kAbril30}}, abrilIntegrado(),
     "(2 lançamentos excluídos, 2 gravados)"},
    {"NomeDoFornecedor", kAbril1, kAbril30,
     "update PESSOAFINANCEIRO set NOME = 'Fornecedor Sessenta Ltda' where CODIGOPESSOAFIN = 60", {{kAbril1, kAbril30}},
     abrilIntegrado(QStringLiteral("Pgto Fornecedor Sessenta Ltda")), "(2 lançamentos excluídos, 2 gravados)"},
    {"HistoricoDaRegra", kAbril1, kAbril30, "update TABELACTBREGRA set CODIGOHISTORICO = 11 where CODIGOTABELACTB = 5",
     {{kAbril1, kAbril30}}, abrilIntegrado(QStringLiteral("Pgto Fornecedor Sessenta"), 11),
     "(2 lançamentos excluídos, 2 gravados)"},
    // The earlier run had the second half of April: its one posting goes,
    // the new run writes both.
    {"InicioAntesDoAnterior", kAbril15, kAbril30, nullptr, {{kAbril1, kAbril30}}, abrilIntegrado(),
     "(1 lançamentos excluídos, 2 gravados)"},
    {"DentroDoAnoIntegrado", kJaneiro1, kDezembro31, nullptr, {{kAbril1, kAbril30}}, abrilIntegrado(),
     "(2 lançamentos excluídos, 2 gravados)"},
    {"AnoSobreOMesIntegrado", kAbril1, kAbril30, nullptr, {{kJaneiro1, kDezembro31}},
     {QStringLiteral("2024-04-02|2101|1101|1000|10|Pgto Fornecedor Sessenta|01/01/2024|1|3"),
      QStringLiteral("2024-04-20|2101|1101|500|10|Pgto Fornecedor Sessenta|01/01/2024|1|3")},
     "(2 lançamentos excluídos, 2 gravados)"},
    // The new run has the second half of April: the posting of 02/04 is
    // outside it and stays as the earlier version wrote it, recorded by the
    // update as an earlier version's.
    {"InicioDepoisDoAnterior", kAbril1, kAbril30, nullptr, {{kAbril15, kAbril30}},
     {QStringLiteral("2024-04-02|2101|1101|1000|10|Pgto Fornecedor Sessenta|01/04/2024|0|-1"),
      QStringLiteral("2024-04-20|2101|1101|500|10|Pgto Fornecedor Sessenta|15/04/2024|1|3")},
     "(1 lançamentos excluídos, 1 gravados)",
     {QStringLiteral("2024-04-02|2101|1101|1000|10|Pgto Fornecedor Sessenta|01/04/2024|1|3"),
      QStringLiteral("2024-04-20|2101|1101|500|10|Pgto Fornecedor Sessenta|15/04/2024|1|3")}},
    // The first half integrated after the update (recorded), then the
    // month: the second half's earlier posting is replaced as well.
    // Another module's posting of the period, unrecorded: on other
    // accounts it is not this integration's; on the same accounts and amount
    // but its own history the earlier posting identical to the new one is
    // the one replaced.
    {"OutroModuloOutrasContas", kAbril1, kAbril30,
     "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
     "CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB, CHAVEORIGEM) values (3, 50, 4, '2024-04-02', 1201, 3101, 1000, 20, 'NF 7', "
     "'FN', '01/04/2024')",
     {{kAbril1, kAbril30}},
     {QStringLiteral("2024-04-02|1201|3101|1000|20|NF 7|01/04/2024|-|-"),
      QStringLiteral("2024-04-02|2101|1101|1000|10|Pgto Fornecedor Sessenta|01/04/2024|1|3"),
      QStringLiteral("2024-04-20|2101|1101|500|10|Pgto Fornecedor Sessenta|01/04/2024|1|3")},
     "(2 lançamentos excluídos, 2 gravados)"},
    {"OutroModuloMesmasContas", kAbril1, kAbril30,
     "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
     "CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB, CHAVEORIGEM) values (3, 0, 4, '2024-04-02', 2101, 1101, 1000, 20, 'NF 7', "
     "'FN', '01/04/2024')",
     {{kAbril1, kAbril30}},
     {QStringLiteral("2024-04-02|2101|1101|1000|10|Pgto Fornecedor Sessenta|01/04/2024|1|3"),
      QStringLiteral("2024-04-02|2101|1101|1000|20|NF 7|01/04/2024|-|-"),
      QStringLiteral("2024-04-20|2101|1101|500|10|Pgto Fornecedor Sessenta|01/04/2024|1|3")},
     "(2 lançamentos excluídos, 2 gravados)"},
    {"MetadeIntegradaDepois", kAbril1, kAbril30, nullptr, {{kAbril1, kAbril15}, {kAbril1, kAbril30}}, abrilIntegrado(),
     "(2 lançamentos excluídos, 2 gravados)"},
    // A posting of another module written after the update, on the same
    // accounts, date and amount as a payment the earlier version never
    // integrated (its run had the second half of April): it is not one the
    // earlier version wrote, and stays beside the payment's.
    {"OutroModuloDepoisDaAtualizacao", kAbril15, kAbril30,
     "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
     "CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB, CHAVEORIGEM) values (3, 0, 4, '2024-04-02', 2101, 1101, 1000, 20, 'NF 7', "
     "'FN', '01/04/2024')",
     {{kAbril1, kAbril30}},
     {QStringLiteral("2024-04-02|2101|1101|1000|10|Pgto Fornecedor Sessenta|01/04/2024|1|3"),
      QStringLiteral("2024-04-02|2101|1101|1000|20|NF 7|01/04/2024|-|-"),
      QStringLiteral("2024-04-20|2101|1101|500|10|Pgto Fornecedor Sessenta|01/04/2024|1|3")},
     "(1 lançamentos excluídos, 2 gravados)"},
};

class CorrecaoEntreVersoes : public BancoAnterior, public testing::WithParamInterface<TCorrecao> {
protected:
    // The integration of the office's payments of the period; what it said.
    static QString integrar(const QDate& inicio, const QDate& fim)
    {
        auto* dp = CriarDMNovoComo<TnDMPowerParam>(QStringLiteral("TnDovraDPGerarContabilizacao"));
        if (!dp) return QStringLiteral("<exceção> processo não registrado");
        TnDMGuard dono(dp);
        dp->Param(QStringLiteral("pCodigoEscrit")).SetValue(1);
        dp->Param(QStringLiteral("pDataInicial")).SetAsDate(inicio);
        dp->Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        dp->Param(QStringLiteral("pGerar")).SetValue(QStringLiteral("3"));
        dp->Param(QStringLiteral("pTipoCtb")).SetValue(QStringLiteral("2"));
        dp->Param(QStringLiteral("pGerarInscFederal")).SetValue(QStringLiteral("0"));
        try {
            return Rodar(*dp);
        } catch (const std::exception& e) {
            return QStringLiteral("<exceção> ") + nTextoErro(e);
        }
    }
    // The database of the earlier version with the row's fixture and a
    // second payment, integrated there by that version from `inicio` to
    // `fim`, then brought up to date.
    void IntegradaNaVersaoAnterior(const char* nome, const QDate& inicio, const QDate& fim)
    {
        nPacote_TarvoPkPb();
        nPacote_TarvoPk();
        nPacote_nDovraPkPb();
        nPacote_nDovraPk();
        nPacote_TarvoPkDevExpress();
        m_linha = Linha(QStringLiteral("GerarContabilizacaoIntegracao"));
        ASSERT_NE(m_linha, nullptr);
        ConectarBancoNovo(QString::fromLatin1(nome));
        auto& c = nDMConexao();
        TnSchema::Aplicar(c, QStringLiteral(":/schema"), false, kVersaoAnterior);
        m_linha->Ambiente();
        // The row's payment of 02/04 and one of 500,00 on 20/04 to the same
        // supplier from the same account.
        m_linha->Preparar();
        InserirLinha(QStringLiteral("DOVRAACERTO"), {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 31}, {"DATAACERTO", QDate(2024, 4, 20)},
                                                     {"TIPOACERTO", 1}, {"FINALIDADEACERTO", 2}, {"VALORACERTO", "500.00"}});
        InserirLinha(QStringLiteral("DOVRACONTAPAGARCAB"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 10}, {"CODIGOPESSOAFIN", 60}, {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)},
                      {"CODIGOCONTA", 7}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 4, 20)},
                      {"VALORPAGCAB", "500.00"}});
        InserirLinha(QStringLiteral("DOVRAACERTOCX"), {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 31}, {"CODIGOCAIXA", 101},
                                                       {"CODIGOCONTA", 7}, {"TIPOMOVCAIXA", -1}, {"VALORCAIXA", "500.00"},
                                                       {"ORIGEMCAIXA", 0}, {"CODIGOPAGARCAB", 10}});

        // The earlier version's run, which kept no record of its postings.
        TnSchema::Aplicar(c, QStringLiteral(":/schema"), false, ultimoAntesDosPreenchimentos());
        const QHash<int, QVariant> antes = vinculos();
        const QString primeira = integrar(inicio, fim);
        EXPECT_FALSE(primeira.contains(QStringLiteral("<exceção>"))) << primeira.toStdString();
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            c.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = ? where CODIGOPESSOAFIN = ?"), {it.value(), it.key()});
        c.Executar(QStringLiteral("delete from LCTOCTBINTEGRADODOVRA"));
        c.AtualizarSchema();
    }
};

TEST_P(CorrecaoEntreVersoes, CadaLancamentoUmaVez)
{
    const TCorrecao& k = GetParam();
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(IntegradaNaVersaoAnterior(k.Nome, k.Inicio, k.Fim));
    auto& c = nDMConexao();
    if (k.Correcao) c.Executar(QString::fromUtf8(k.Correcao));
    QString ultima;
    for (const auto& [inicio, fim] : k.Depois) {
        ultima = integrar(inicio, fim);
        EXPECT_FALSE(ultima.contains(QStringLiteral("<exceção>"))) << ultima.toStdString();
    }
    EXPECT_TRUE(ultima.contains(QString::fromUtf8(k.Substituida))) << ultima.toStdString();
    const QStringList estado = apoio_linhas::Linhas(
        QStringLiteral("LCTOCTB L left join LCTOCTBINTEGRADODOVRA I on I.CODIGOEMPRESA = L.CODIGOEMPRESA and "
                       "I.CHAVELCTOCTB = L.CHAVELCTOCTB"),
        QStringLiteral("L.DATALCTOCTB,L.CONTACTBDEB,L.CONTACTBCRED,#L.VALORLCTOCTB,L.CODIGOHISTCTB,L.COMPLHIST,L.CHAVEORIGEM,"
                       "I.CODIGOESCRIT,I.TIPOGERACAO"),
        QStringLiteral("where L.CODIGOEMPRESA = 3 and L.CODIGOESTAB = 4 and L.CODIGOORIGLCTOCTB = 'FN' "
                       "order by L.DATALCTOCTB, L.CONTACTBDEB, L.CODIGOHISTCTB"));
    EXPECT_EQ(estado.join(u'\n').toStdString(), k.Esperado.join(u'\n').toStdString());
    // No record is left of a posting deleted.
    QSqlQuery orfaos = c.Executar(QStringLiteral("select count(*) from LCTOCTBINTEGRADODOVRA I where not exists (select 1 from "
                                                 "LCTOCTB L where L.CODIGOEMPRESA = I.CODIGOEMPRESA and "
                                                 "L.CHAVELCTOCTB = I.CHAVELCTOCTB)"));
    ASSERT_TRUE(orfaos.next());
    EXPECT_EQ(orfaos.value(0).toInt(), 0);
}

// The cases whose earlier run had April, as the earlier version's own
// database holds it, and the others, made here.
std::vector<TCorrecao> correcoes(bool abrilAnterior)
{
    std::vector<TCorrecao> r;
    for (const TCorrecao& k : kCorrecoes)
        if ((k.Inicio == kAbril1 && k.Fim == kAbril30) == abrilAnterior) r.push_back(k);
    return r;
}

INSTANTIATE_TEST_SUITE_P(Correcoes, CorrecaoEntreVersoes, testing::ValuesIn(correcoes(false)),
                         [](const testing::TestParamInfo<TCorrecao>& i) { return std::string(i.param.Nome); });

// The same corrections on the database the earlier version filled (its
// office 1 integrated April's payments): the billing integration's postings
// of the company aside, the same rows.
class CorrecaoNoBancoDaVersao : public BancoDaVersaoAnterior, public testing::WithParamInterface<TCorrecao> {};

TEST_P(CorrecaoNoBancoDaVersao, CadaLancamentoUmaVez)
{
    const TCorrecao& k = GetParam();
    TDialogosSimAnterior dialogos;
    ASSERT_NO_FATAL_FAILURE(Carregar(QStringLiteral("correcao_%1").arg(QString::fromLatin1(k.Nome))));
    auto& c = nDMConexao();
    if (k.Correcao) c.Executar(QString::fromUtf8(k.Correcao));
    QString ultima;
    for (const auto& [inicio, fim] : k.Depois) {
        ultima = rodarProcesso("TnDovraDPGerarContabilizacao", [&](TnDMPowerParam& dp) {
            dp.Param(QStringLiteral("pCodigoEscrit")).SetValue(1);
            dp.Param(QStringLiteral("pDataInicial")).SetAsDate(inicio);
            dp.Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
            dp.Param(QStringLiteral("pGerar")).SetValue(QStringLiteral("3"));
            dp.Param(QStringLiteral("pTipoCtb")).SetValue(QStringLiteral("2"));
            dp.Param(QStringLiteral("pGerarInscFederal")).SetValue(QStringLiteral("0"));
        });
        EXPECT_FALSE(ultima.contains(QStringLiteral("<exce"))) << ultima.toStdString();
    }
    EXPECT_TRUE(ultima.contains(QString::fromUtf8(k.Substituida))) << ultima.toStdString();
    const QStringList estado = apoio_linhas::Linhas(
        QStringLiteral("LCTOCTB L left join LCTOCTBINTEGRADODOVRA I on I.CODIGOEMPRESA = L.CODIGOEMPRESA and "
                       "I.CHAVELCTOCTB = L.CHAVELCTOCTB"),
        QStringLiteral("L.DATALCTOCTB,L.CONTACTBDEB,L.CONTACTBCRED,#L.VALORLCTOCTB,L.CODIGOHISTCTB,L.COMPLHIST,L.CHAVEORIGEM,"
                       "I.CODIGOESCRIT,I.TIPOGERACAO"),
        QStringLiteral("where L.CODIGOEMPRESA = 3 and L.CODIGOESTAB = 4 and L.CODIGOORIGLCTOCTB = 'FN' and not "
                       "(L.CONTACTBDEB = 2102 and L.CONTACTBCRED = 31101) order by L.DATALCTOCTB, L.CONTACTBDEB, "
                       "L.CODIGOHISTCTB"));
    const QStringList& esperado = k.EsperadoNaVersao.isEmpty() ? k.Esperado : k.EsperadoNaVersao;
    EXPECT_EQ(estado.join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
    // The billing's postings as the earlier version wrote them.
    EXPECT_EQ(texto(apoio_linhas::Linhas(QStringLiteral("LCTOCTB"), QStringLiteral("DATALCTOCTB,#VALORLCTOCTB,COMPLHIST"),
                                         QStringLiteral("where CODIGOEMPRESA = 3 and CONTACTBDEB = 2102 order by 1"))),
              "2024-03-05|1000|NF 15\n2024-04-02|500|NF 16");
    QSqlQuery orfaos = c.Executar(QStringLiteral("select count(*) from LCTOCTBINTEGRADODOVRA I where not exists (select 1 from "
                                                 "LCTOCTB L where L.CODIGOEMPRESA = I.CODIGOEMPRESA and "
                                                 "L.CHAVELCTOCTB = I.CHAVELCTOCTB)"));
    ASSERT_TRUE(orfaos.next());
    EXPECT_EQ(orfaos.value(0).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Correcoes, CorrecaoNoBancoDaVersao, testing::ValuesIn(correcoes(true)),
                         [](const testing::TestParamInfo<TCorrecao>& i) { return std::string(i.param.Nome); });

// Two financial persons without a registration whose payables carry the same
// document number on the same day, as the earlier version left them: the
// duplicate of supplier B's payable stands under person 950, named as B (A's
// duplicate too when `ambas`, the way that version gave one person to every
// supplier of no registration). Documents are found by company, number and
// day, so A's payable finds B's duplicate as well and the link step of the
// update links both to 950. The person's name tells whose it is: after the
// update B keeps 950 and A is linked to nothing, on a database that runs the
// link step now and on one that ran it before the repair existed
// (`ja056`). With B's duplicate alone under 950, the next integration of
// the period then writes A's payable under a person of A's own and B's
// again in its place under 950.
struct TDocumentoComum {
    const char* nome;
    const char* inscricaoA;
    const char* inscricaoB;
    bool ambas;
    bool ja056;
    // B's name (its person bears it cut to fifty characters, as the
    // duplicate integration writes it).
    const char* nomeB = "Fornecedor B";
    // The name of person 950 when not B's cut to fifty characters (as the
    // fiscal module may keep it, in capitals).
    const char* nomePessoaB = nullptr;
};

const char kNomeLongoB[] = "Fornecedor B Comercio de Materiais de Escritorio e Informatica Ltda";

const TDocumentoComum kDocumentosComuns[] = {
    {"EmBrancoSoUmaIntegrada", "", "", false, false},
    {"EmBrancoAmbasNaMesmaPessoa", "", "", true, false},
    {"ZerosSoUmaIntegrada", "000.000.000-00", "000.000.000-00", false, false},
    {"BrancosEVaziaSoUmaIntegrada", "   ", "", false, false},
    {"ZerosAmbasNaMesmaPessoa", "000.000.000-00", "000.000.000-00", true, false},
    {"EmBrancoSoUmaIntegradaJaVinculada", "", "", false, true},
    {"EmBrancoAmbasNaMesmaPessoaJaVinculada", "", "", true, true},
    {"BrancosEVaziaSoUmaIntegradaJaVinculada", "   ", "", false, true},
    {"NomeLongoCortadoSoUmaIntegrada", "", "", false, false, kNomeLongoB},
    {"NomeAcentuadoEmMaiusculasSoUmaIntegrada", "", "", false, false, "Fornecedora Conceição Ltda", "FORNECEDORA CONCEIÇÃO LTDA"},
};

class VinculoPorDocumentos : public BancoAnterior, public testing::WithParamInterface<const char*> {};

TEST_P(VinculoPorDocumentos, SemInscricaoSoAQuemTemONomeDaPessoa)
{
    nPacote_TarvoPk();
    const TDocumentoComum& caso = kDocumentosComuns[std::size_t(std::atoi(GetParam()))];
    TDialogosSimAnterior dialogos;
    ConectarBancoNovo(QStringLiteral("documentos_%1").arg(QString::fromLatin1(GetParam())));
    auto& c = nDMConexao();
    TnSchema::Aplicar(c, QStringLiteral(":/schema"), false, ultimoAntesDosPreenchimentos());
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 12}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
    InserirLinha("CFGEMPRESAFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"FORMADUPLICATAPARCELA", 1}});
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 12}, {"NOME", "Escritório"}, {"CODIGOPESSOA", 900}});
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 900}, {"NOMEPESSOA", "Escritório"}});
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"NOMEMUNIC", "São José"}, {"CODIGOMUNICIPIO", 4216602}});
    InserirLinha("ENDERECO", {{"CODIGOENDERECO", 1}, {"DSTIPOLOGRADORO", "Rua"}, {"NOMELOGRADORO", "Um"}, {"NOMEBAIRRO", "Centro"},
                              {"CEP", "88100-000"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNICIPIO", 4216602}});
    const QString nomeB = QString::fromUtf8(caso.nomeB);
    const QString nomePessoaB = caso.nomePessoaB ? QString::fromUtf8(caso.nomePessoaB) : nomeB.left(50);
    const struct {
        int fin;
        QString nome;
        const char* inscricao;
    } fornecedores[] = {{5, QStringLiteral("Fornecedor A"), caso.inscricaoA}, {6, nomeB, caso.inscricaoB}};
    for (const auto& f : fornecedores) {
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", f.fin}, {"NOME", f.nome}, {"TIPOINSCFEDERAL", 2},
                                          {"INSCFEDERAL", QString::fromLatin1(f.inscricao)}});
        InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", f.fin}, {"CODIGOENDERECO", 1}, {"NRENDERECO", "10"}, {"PADRAO", "1"}});
        InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", f.fin}, {"CODIGOPESSOAFIN", f.fin},
                                            {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"NUMERONF", 123}, {"SERIENF", "1"},
                                            {"DESCRTIPODOCCAB", " "}, {"CODIGOCONTA", 1}, {"TIPOVENCTOCAB", 1},
                                            {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 4, 1)}, {"VALORPAGCAB", "0"}});
        InserirLinha("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", f.fin}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1},
                                         {"DATALANCAMENTOPAG", QDate(2024, 3, 5)}, {"DATAVENCIMENTOPAG", QDate(2024, 4, 5)},
                                         {"VALORPAG", "100.00"}, {"SALDOPAG", "100.00"}, {"SITUACAOPAG", 1},
                                         {"CODIGOCONTA", 1}, {"CODIGOPESSOAFIN", f.fin}});
    }
    // Supplier B's duplicate (and A's too when `ambas`) under person 950.
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 950}, {"NOMEPESSOA", nomePessoaB}, {"INSCRFEDERAL", QString::fromLatin1(caso.inscricaoB)}});
    const int duplicatas950 = caso.ambas ? 2 : 1;
    // The number right-aligned, as the duplicate integration writes it.
    const QString numero = QStringLiteral("123").rightJustified(25, u' ');
    for (int chave = 1; chave <= duplicatas950; ++chave) {
        InserirLinha("DUPLICATAENT", {{"CODIGOEMPRESA", 1}, {"CODIGOPESSOA", 950}, {"CHAVEDUPLICATAENT", chave},
                                      {"NUMERODUPLICATAENT", numero}, {"DATALCTOFIS", QDate(2024, 3, 5)}, {"CODIGOESTAB", 1},
                                      {"ORIGEMDADO", 3}});
        InserirLinha("DUPLICATAENTPARCELA", {{"CODIGOEMPRESA", 1}, {"CODIGOPESSOA", 950}, {"CHAVEDUPLICATAENT", chave},
                                             {"NUMEROPARCELA", "01"}, {"NUMERODUPLICATAENT", numero}, {"CODIGOESTAB", 1},
                                             {"DATALCTOFIS", QDate(2024, 3, 5)}, {"DATAVENCIMENTO", QDate(2024, 4, 5)},
                                             {"VALORPARCELA", "100.00"}, {"SITUACAO", 1}});
    }
    const auto vinculados = [] {
        return apoio_linhas::Linhas(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN,CODIGOPESSOA"),
                                    QStringLiteral("where CODIGOPESSOAFIN in (5, 6) order by 1"))
            .join(u' ')
            .toStdString();
    };
    if (caso.ja056) {
        // The link step as released, before the repair: both linked to 950.
        const QStringList aplicados = TnSchema::Aplicar(c, QStringLiteral(":/schema"), false, QStringLiteral("suite/056"));
        ASSERT_FALSE(aplicados.isEmpty());
        ASSERT_TRUE(aplicados.last().startsWith(QStringLiteral("suite/056"))) << aplicados.last().toStdString();
        EXPECT_EQ(vinculados(), "5|950 6|950");
    }
    c.AtualizarSchema();
    EXPECT_EQ(vinculados(), "5|- 6|950");

    // The period integrated again: A's payable once under A's new person
    // (the greatest code plus one), B's in its place under 950, no person
    // for B. When both duplicates stand under 950 (`ambas`) nothing tells
    // the two integrated headers of one number apart: B's is written over
    // the lower key, the run goes to its end and 950 keeps its two.
    TnDesktopLote d{1, [](const QString&) {}, {CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas"))}};
    ASSERT_NE(d.Objetos.front(), nullptr);
    QString texto;
    try {
        texto = lotes_integracao::integrarDuplicatas(d);
    } catch (const std::exception& e) {
        texto = QStringLiteral("<exceção> ") + nTextoErro(e);
    }
    for (auto it = d.Objetos.rbegin(); it != d.Objetos.rend(); ++it) DestruirDMDefinitivo(*it);
    EXPECT_FALSE(texto.contains(QStringLiteral("<exceção>"))) << texto.toStdString();
    EXPECT_EQ(vinculados(), "5|951 6|950") << texto.toStdString();
    if (caso.ambas) {
        EXPECT_EQ(apoio_linhas::Linhas(QStringLiteral("DUPLICATAENT"), QStringLiteral("CHAVEDUPLICATAENT,DATALCTOFIS"),
                                       QStringLiteral("where CODIGOPESSOA = 950 order by 1"))
                      .join(u' ')
                      .toStdString(),
                  "1|2024-03-05 2|2024-03-05");
        return;
    }
    QStringList esperado{QStringLiteral("950|1|123|2024-03-05"), QStringLiteral("951|1|123|2024-03-05")};
    esperado << QStringLiteral("900|Escritório") << QStringLiteral("950|") + nomePessoaB << QStringLiteral("951|Fornecedor A");
    const QStringList estado =
        apoio_linhas::Linhas(QStringLiteral("DUPLICATAENT"), QStringLiteral("CODIGOPESSOA,CHAVEDUPLICATAENT,NUMERODUPLICATAENT,DATALCTOFIS"),
                             QStringLiteral("order by 1, 2")) +
        apoio_linhas::Linhas(QStringLiteral("PESSOA"), QStringLiteral("CODIGOPESSOA,NOMEPESSOA"), QStringLiteral("order by 1"));
    EXPECT_EQ(estado.join(u'\n').toStdString(), esperado.join(u'\n').toStdString()) << texto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, VinculoPorDocumentos,
                         testing::Values("0", "1", "2", "3", "4", "5", "6", "7", "8", "9"),
                         [](const testing::TestParamInfo<const char*>& i) {
                             return std::string(kDocumentosComuns[std::size_t(std::atoi(i.param))].nome);
                         });

} // namespace versao_anterior
