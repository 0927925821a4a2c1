// A database of an office that updates from the version of the program
// before the fiscal person links of the financial persons and the records of
// the accounting integration's postings. It is made here as that version
// made it: the schema files up to the one before those rules, a batch's
// fixture, and the batch run there the way that version ran it (no link of a
// financial person to the fiscal person the run found or made, no record of
// the postings it wrote). It is then brought up to date, so every schema
// step after it is tried on it, and the batch runs again: the rows of one
// lone run, nothing twice, no second person.
#include "ApoioLotes.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nSchema.h"
#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <QFile>
#include <algorithm>
#include <cstdlib>

extern "C" const char* nPacote_TarvoPkPb();
extern "C" const char* nPacote_TarvoPk();
extern "C" const char* nPacote_nDovraPkPb();
extern "C" const char* nPacote_nDovraPk();
extern "C" const char* nPacote_TarvoPkDevExpress();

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

// One run of the row as one desktop; what the process said.
QString rodar(const TnLinhaLote& l)
{
    std::vector<TnDataModule*> objetos;
    if (l.Criar) objetos = l.Criar();
    else if (TnDataModule* dm = CriarDMNovo(l.Classe)) objetos.push_back(dm);
    else throw EnException(QStringLiteral("Classe %1 não registrada.").arg(l.Classe));
    TnDesktopLote d{1, [](const QString&) {}, objetos};
    QString r;
    try {
        r = l.Executar(d);
    } catch (const std::exception& e) {
        r = QStringLiteral("<exceção> ") + nTextoErro(e);
    }
    for (auto it = objetos.rbegin(); it != objetos.rend(); ++it) DestruirDMDefinitivo(*it);
    return r;
}

QHash<int, QVariant> vinculos()
{
    QHash<int, QVariant> r;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOPESSOAFIN, CODIGOPESSOA from PESSOAFINANCEIRO"));
    while (q.next()) r.insert(q.value(0).toInt(), q.value(1));
    return r;
}

class VersaoAnterior : public TnTesteBanco, public testing::WithParamInterface<const char*> {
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
    void ConectarBancoNovo()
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
            const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("versao_anterior_%1.db").arg(GetParam()));
            for (const char* sufixo : {"", "-wal", "-shm"}) QFile::remove(arquivo + QString::fromLatin1(sufixo));
            url = QStringLiteral("sqlite:") + arquivo;
        }
        c.Conectar(url);
        c.SetUsuario(1, QStringLiteral("ADMIN"));
    }
    void ConferirEstado(const char* momento)
    {
        const QStringList estado = m_linha->Estado();
        EXPECT_TRUE(m_linha->Esperado.contains(estado)) << momento << ":\n  " << estado.join(QStringLiteral("\n  ")).toStdString();
    }
    const TnLinhaLote* m_linha = nullptr;
    QString m_banco;
};

TEST_P(VersaoAnterior, AtualizadaNadaDuasVezesNenhumaPessoaNova)
{
    nPacote_TarvoPkPb();
    nPacote_TarvoPk();
    nPacote_nDovraPkPb();
    nPacote_nDovraPk();
    nPacote_TarvoPkDevExpress();
    m_linha = Linha(QString::fromLatin1(GetParam()));
    ASSERT_NE(m_linha, nullptr);
    const TnLinhaLote& l = *m_linha;
    TDialogosSimAnterior dialogos;
    ConectarBancoNovo();
    auto& c = nDMConexao();

    // The database of the earlier version with the fixture's rows.
    const QStringList anteriores = TnSchema::Aplicar(c, QStringLiteral(":/schema"), false, kVersaoAnterior);
    ASSERT_FALSE(anteriores.isEmpty());
    ASSERT_TRUE(anteriores.last().startsWith(kVersaoAnterior)) << anteriores.last().toStdString();
    if (l.Ambiente) l.Ambiente();
    l.Preparar();

    // Its run, on the tables this program's run reads and writes (the steps
    // up to the first filling one, which add them empty), leaving what that
    // version left: the links the fixture had, no record of postings.
    TnSchema::Aplicar(c, QStringLiteral(":/schema"), false, ultimoAntesDosPreenchimentos());
    const QHash<int, QVariant> antes = vinculos();
    const QString primeira = rodar(l);
    EXPECT_FALSE(primeira.contains(QStringLiteral("<exceção>"))) << primeira.toStdString();
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        c.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = ? where CODIGOPESSOAFIN = ?"), {it.value(), it.key()});
    c.Executar(QStringLiteral("delete from LCTOCTBINTEGRADODOVRA"));

    // Up to date, then the batch again.
    const QStringList aplicados = c.AtualizarSchema();
    EXPECT_TRUE(std::any_of(aplicados.cbegin(), aplicados.cend(),
                            [](const QString& a) { return a.startsWith(QStringLiteral("suite/") + kPrimeiroPreenchimento); }))
        << aplicados.join(u' ').toStdString();
    const QString segunda = rodar(l);
    EXPECT_FALSE(segunda.contains(QStringLiteral("<exceção>"))) << segunda.toStdString();
    ConferirEstado("depois da atualização");
}

INSTANTIATE_TEST_SUITE_P(Linhas, VersaoAnterior,
                         testing::Values("IntegrarDuplicatasSemInscricao", "IntegrarDuplicatasInscricaoZeros",
                                         "IntegrarDuplicatasCnpjComMascara", "IntegracaoFiscalSemInscricao",
                                         "IntegracaoFiscalInscricaoZeros", "IntegracaoFiscalCnpjComMascara",
                                         "GerarContabilizacaoIntegracao"));

// Two financial persons without a registration whose payables carry the same
// document number on the same day, as the earlier version left them: the
// duplicate of one of the two stands under a person of no registration (both
// when `ambas`, the way that version gave one person to every supplier of
// no registration). Nothing tells whose person it is: the update links
// neither to it, so no supplier's payables reach the fiscal module under
// another supplier's person; each gets a person of its own at the next
// integration.
struct TDocumentoComum {
    const char* nome;
    const char* inscricaoA;
    const char* inscricaoB;
    bool ambas;
};


const TDocumentoComum kDocumentosComuns[] = {
    {"EmBrancoSoUmaIntegrada", "", "", false},
    {"EmBrancoAmbasNaMesmaPessoa", "", "", true},
    {"ZerosSoUmaIntegrada", "000.000.000-00", "000.000.000-00", false},
    {"BrancosEVaziaSoUmaIntegrada", "   ", "", false},
};

class VinculoPorDocumentos : public VersaoAnterior {};

TEST_P(VinculoPorDocumentos, SemInscricaoNuncaLigaAPessoaDeOutroFornecedor)
{
    const TDocumentoComum& caso = kDocumentosComuns[std::size_t(std::atoi(GetParam()))];
    ConectarBancoNovo();
    auto& c = nDMConexao();
    TnSchema::Aplicar(c, QStringLiteral(":/schema"), false, ultimoAntesDosPreenchimentos());
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 12}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
    const struct {
        int fin;
        const char* nome;
        const char* inscricao;
    } fornecedores[] = {{5, "Fornecedor A", caso.inscricaoA}, {6, "Fornecedor B", caso.inscricaoB}};
    for (const auto& f : fornecedores) {
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", f.fin}, {"NOME", QString::fromLatin1(f.nome)}, {"TIPOINSCFEDERAL", 2},
                                          {"INSCFEDERAL", QString::fromLatin1(f.inscricao)}});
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
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 950}, {"NOMEPESSOA", "Fornecedor B"}, {"INSCRFEDERAL", QString::fromLatin1(caso.inscricaoB)}});
    for (int chave = 1; chave <= (caso.ambas ? 2 : 1); ++chave)
        InserirLinha("DUPLICATAENT", {{"CODIGOEMPRESA", 1}, {"CODIGOPESSOA", 950}, {"CHAVEDUPLICATAENT", chave},
                                      {"NUMERODUPLICATAENT", "123"}, {"DATALCTOFIS", QDate(2024, 3, 5)}, {"CODIGOESTAB", 1},
                                      {"ORIGEMDADO", 3}});
    c.AtualizarSchema();
    EXPECT_EQ(apoio_linhas::Linhas(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN,CODIGOPESSOA"),
                                   QStringLiteral("order by 1"))
                  .join(u' ')
                  .toStdString(),
              "5|- 6|-");
}

INSTANTIATE_TEST_SUITE_P(Casos, VinculoPorDocumentos, testing::Values("0", "1", "2", "3"),
                         [](const testing::TestParamInfo<const char*>& i) {
                             return std::string(kDocumentosComuns[std::size_t(std::atoi(i.param))].nome);
                         });

} // namespace versao_anterior
