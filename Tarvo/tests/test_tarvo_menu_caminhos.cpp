// Every menu path a message of the program names ("Acesse: Cadastros \ X",
// "menu Movimentos / Financeiro / Y", "Configurações > Z") leads to an entry
// of the program's menu as it is built with every plug-in library loaded.
// The sources of the tree are scanned for the ways these messages write a
// path; captions are compared without '&' and without a leading '-'.
#include "nTestes.h"
#include "TarvoSMenu_U.h"
#include "data/nConexao.h"
#include "registration/nProjeto.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A level of the built menu: its caption as the user reads it and its items.
struct NoMenu {
    QString titulo;
    std::vector<std::unique_ptr<NoMenu>> filhos;
};

QString LegendaLimpa(QString t)
{
    t.remove(u'&');
    t = t.trimmed();
    while (t.startsWith(u'-')) t = t.mid(1).trimmed();
    return t;
}

void LerMenu(QMenu* menu, NoMenu& no)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        auto filho = std::make_unique<NoMenu>();
        filho->titulo = LegendaLimpa(a->menu() ? a->menu()->title() : a->text());
        if (a->menu()) LerMenu(a->menu(), *filho);
        no.filhos.push_back(std::move(filho));
    }
}

// The separators a message puts between the levels of a path.
const QStringList& Separadores()
{
    static const QStringList s = {QStringLiteral(" \\ "), QStringLiteral(" / "), QStringLiteral(" > "),
                                  QStringLiteral(" → "), QStringLiteral(" -> "), QStringLiteral("\\")};
    return s;
}

bool Fronteira(const QString& texto, qsizetype pos)
{
    return pos >= texto.size() || !texto.at(pos).isLetterOrNumber();
}

// Whether `texto` (from position `pos`) reads as a path below `no`: an item's
// caption, then either the end of the path (no letter or digit follows) or
// a separator and a path below that item. A caption may hold a separator
// itself ("Contas / Centro de Custos"), so every reading is tried.
bool CaminhoExiste(const NoMenu& no, const QString& texto, qsizetype pos, bool primeiro)
{
    for (const auto& f : no.filhos) {
        if (f->titulo.isEmpty() || texto.mid(pos, f->titulo.size()).compare(f->titulo, Qt::CaseInsensitive) != 0) continue;
        const qsizetype fim = pos + f->titulo.size();
        for (const QString& s : Separadores())
            if (texto.mid(fim, s.size()) == s && !f->filhos.empty() && CaminhoExiste(*f, texto, fim + s.size(), false))
                return true;
        // The first level alone is no path.
        // ...and a path that goes on below a level it does not have is none.
        bool segue = false;
        for (const QString& s : Separadores())
            segue = segue || (texto.mid(fim, s.size()) == s && fim + s.size() < texto.size()
                              && texto.at(fim + s.size()).isLetterOrNumber());
        if (!primeiro && !segue && Fronteira(texto, fim)) return true;
    }
    return false;
}

// One way the messages write a path: where a path starts (the start of the
// match), and whether its first level must be one of the menu bar's.
// A backslash without spaces around it separates levels only after words
// that announce a path (elsewhere it is a record's menu place in the code).
struct Padrao {
    const char* nome;
    const char* inicio;
    bool soTopo;
    bool barraJunta;
};
const Padrao kPadroes[] = {
    {"menu X \\ Y", R"((?:\bmenu|\bMenu):?\s+)", false, true},
    {"Acesse: X / Y", R"(\b[Aa]cess(?:e|ar):?\s+(?:o menu:?\s+)?)", false, true},
    {"em X > Y", R"(\bem\s+)", true, true},
    {"X → Y", R"((?<![\p{L}\p{N}]))", true, false},
};

// A menu path quoted by a message: the file, and the text from the path's
// first level to the end of the literal.
struct Citacao {
    QString arquivo;
    QString caminho;
};

// Adjacent string literals joined and escapes read, so that a path written
// over two lines of a literal reads as one text.
QString TextoDosLiterais(const QString& fonte)
{
    static const QRegularExpression juncao(QStringLiteral(R"re("\s*(?:\n\s*(?://[^\n]*\n\s*)*)?(?:QStringLiteral\(|u|)")re"));
    QString t = fonte;
    t.replace(juncao, QString());
    t.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return t;
}

QList<Citacao> CitacoesDoArquivo(const QString& caminho, const QString& relativo, const QStringList& topos)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString texto = TextoDosLiterais(QString::fromUtf8(f.readAll()));
    QString alternativasTopo;
    for (const QString& t : topos) alternativasTopo += (alternativasTopo.isEmpty() ? QString() : QStringLiteral("|"))
                                                       + QRegularExpression::escape(t);
    QList<Citacao> achadas;
    QSet<qsizetype> inicios;
    for (const Padrao& p : kPadroes) {
        QString separadores;
        for (const QString& s : Separadores())
            if (p.barraJunta || s != u"\\")
                separadores += (separadores.isEmpty() ? QString() : QStringLiteral("|")) + QRegularExpression::escape(s);
        // A path: a first level, a separator right after it, then the rest of
        // the text up to the end of the literal or of the line (read ahead
        // only, so that each path of a text of several is found).
        const QString primeiro = p.soTopo ? QStringLiteral("(?:%1)").arg(alternativasTopo)
                                          : QStringLiteral(R"([\p{Lu}][^"\n\r:;,\\/>→]{0,40}?)");
        const QRegularExpression re(QString::fromLatin1(p.inicio) + QStringLiteral("(?=(%1(?:%2)[^\"\\n\\r]*))").arg(primeiro, separadores),
                                    QRegularExpression::UseUnicodePropertiesOption);
        for (auto it = re.globalMatch(texto); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype inicio = m.capturedStart(1);
            if (inicios.contains(inicio)) continue;
            // A record's menu place ("Category": "01 Cadastros\20 Clientes")
            // is no message.
            const qsizetype linhaInicio = texto.lastIndexOf(u'\n', inicio) + 1;
            if (texto.mid(linhaInicio, inicio - linhaInicio).contains(QStringLiteral("\"Category\""))) continue;
            inicios.insert(inicio);
            // A level filled in when the message is made ("%1") is checked
            // by the message's own tests.
            static const QRegularExpression marcador(QStringLiteral(R"(%\d)"));
            if (m.captured(1).contains(marcador)) continue;
            achadas.append({relativo, m.captured(1)});
        }
    }
    return achadas;
}

// Quoted paths that are not this program's menu, each with its reason.
struct Excecao {
    const char* arquivo;
    const char* inicio;
};
const Excecao kExcecoes[] = {
    // the menu of the municipality's portal, where the lot is looked up
    {"TarvoPk/nfse/modelo/TarvoNfseAbase_U.h", "Nota Fiscal / Lotes de RPS"},
    // the currencies' quotations are registered by a neighbouring module,
    // not built into this program
    {"nDovraPkPb/contas/nDovraDMDovraCfgFinanceiro_U.cpp", "Cadastros \\ Tabelas / Corações da Moedas"},
    {"nDovraPkPb/saldos/nDovraDPImplantarSaldo_U.cpp", "Cadastros \\ Tabelas / Corações da Moedas"},
    // the payments' registration has no entry in this program's menu
    {"TarvoPk/records/receivables/TarvoDMCaixaItem_ui.cpp", "Movimentos\\Financeiro\\Pagamento "},
    // the countries and the establishments are registered in the neighbouring
    // module that manages the companies, not in this program
    {"TarvoPk/nfse/rps/TarvoDPGerarArqRPSBase_U.h", "Cadastros \\ Federais, Estaduais e Municipais"},
    {"TarvoPk/nfse/rps/TarvoDPGerarArqRPSBase_U.h", "Cadastros / Empresas"},
    // the people's registry (the client's default address) belongs to a
    // neighbouring module of the suite
    {"TarvoPk/fiscal/TarvoDPExportFinFiscal_U.cpp", "Cadastros / Pessoas"},
    {"TarvoPk/fiscal/TarvoIntegracaoFiscalExecucao.cpp", "Cadastros / Pessoas"},
};

bool Excetuada(const Citacao& c)
{
    for (const Excecao& e : kExcecoes)
        if (c.arquivo == QLatin1String(e.arquivo) && c.caminho.startsWith(QString::fromUtf8(e.inicio))) return true;
    return false;
}

QList<Citacao> CitacoesDaArvore(const QString& raiz, const QStringList& topos)
{
    QList<Citacao> todas;
    QDirIterator it(raiz, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.json")}, QDir::Files,
                    QDirIterator::Subdirectories);
    const QDir base(raiz);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString relativo = base.relativeFilePath(caminho);
        // Sources of the program only: no build output, no tests.
        const QStringList partes = relativo.split(u'/');
        bool fora = false;
        for (const QString& p : partes.mid(0, partes.size() - 1))
            if (p.startsWith(u'.') || p.startsWith(QLatin1String("build")) || p == u"tests" || p == u"percurso"
                || p == u"telas" || p == u"third_party")
                fora = true;
        if (fora) continue;
        for (const Citacao& c : CitacoesDoArquivo(caminho, relativo, topos))
            if (!Excetuada(c)) todas.append(c);
    }
    return todas;
}

TEST(TarvoMenuCaminhos, LeituraDeUmCaminho)
{
    NoMenu raiz;
    auto no = [](NoMenu& pai, const char* titulo) -> NoMenu& {
        pai.filhos.push_back(std::make_unique<NoMenu>());
        pai.filhos.back()->titulo = QString::fromUtf8(titulo);
        return *pai.filhos.back();
    };
    NoMenu& cadastros = no(raiz, "Cadastros");
    no(no(cadastros, "Contas / Centro de Custos"), "Históricos Padrão");
    no(cadastros, "Escritórios");
    no(no(raiz, "Utilitários"), "Zeramento");
    struct Caso {
        const char* texto;
        bool existe;
    };
    const Caso casos[] = {
        {"Cadastros > Escritórios: o escritório", true},
        {"Cadastros \\ Escritórios.", true},
        {"Cadastros > Contas / Centro de Custos > Históricos Padrão", true},
        {"cadastros / escritórios", true},
        {"Cadastros > Escritório", false},
        {"Cadastros > Escritórios2", false},
        {"Cadastros", false},
        {"Utilitários > Zeramento > Configuração", false},
        {"Configurações / Gerais da Empresa", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(CaminhoExiste(raiz, QString::fromUtf8(c.texto), 0, true), c.existe) << c.texto;
}

TEST(TarvoMenuCaminhos, PadroesAchamOsCaminhosDasMensagens)
{
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("exemplo.cpp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(
const QString a = QStringLiteral("Falta a conta.\r\nAcesse: Configurações / Gerais da Empresa");
const QString b = QStringLiteral("Para alterar acesse: Cadastros \\ "
                                 "Clientes / Contratos Clientes.");
const QString c = QStringLiteral("Informe-o em Cadastros > Escritórios, depois Configurações > Gerais.");
const QString d = QStringLiteral("Use o menu Movimentos\\Financeiro\\Recebimento.");
const QString e = QStringLiteral("Valor em Débito / Crédito");
const QString h = QStringLiteral("Acesse: Configurações / %1").arg(caption);
)"
            "const QString g = QStringLiteral(\"Receba-o em Movimentos → Financeiro → Área de Trabalho.\");\n"
            R"(  "Category": "01 Cadastros\\20 Clientes",
)");
    f.close();
    const QStringList topos = {QStringLiteral("Cadastros"), QStringLiteral("Movimentos"), QStringLiteral("Configurações")};
    QStringList achados;
    for (const Citacao& c : CitacoesDoArquivo(f.fileName(), QStringLiteral("exemplo.cpp"), topos))
        achados << c.caminho;
    achados.sort();
    QStringList esperados = {QStringLiteral("Configurações / Gerais da Empresa"),
                             QStringLiteral("Cadastros \\ Clientes / Contratos Clientes."),
                             QStringLiteral("Cadastros > Escritórios, depois Configurações > Gerais."),
                             QStringLiteral("Configurações > Gerais."),
                             QStringLiteral("Movimentos\\Financeiro\\Recebimento."),
                             QStringLiteral("Movimentos → Financeiro → Área de Trabalho.")};
    esperados.sort();
    EXPECT_EQ(achados, esperados)
        << achados.join(u'\n').toStdString();
}

// In a child process: the libraries of the program's folder are loaded as the
// program loads them, which the other tests of this binary do not want.
TEST(TarvoMenuCaminhos, CadaCaminhoCitadoExisteNoMenu)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString pasta = QCoreApplication::applicationDirPath();
    if (!QFile::exists(QDir(pasta).filePath(QStringLiteral("Tarvo")))) GTEST_SKIP() << "programa não construído";
    EXPECT_EXIT(
        {
            QTemporaryDir dados;
            nDMConexao().Conectar(QStringLiteral("sqlite:%1/tarvo.db").arg(dados.path()));
            SetPastaPrograma(pasta);
            TTarvoSMenu menu;
            QStringList problemas = menu.AbrirPacotes(menu.Pacotes());
            nDMConexao().AtualizarSchema();
            menu.FormCreate();
            NoMenu raiz;
            QStringList topos;
            for (QAction* topo : menu.menuBar()->actions())
                if (topo->menu() && topo->isVisible()) {
                    auto no = std::make_unique<NoMenu>();
                    no->titulo = LegendaLimpa(topo->menu()->title());
                    LerMenu(topo->menu(), *no);
                    topos << no->titulo;
                    raiz.filhos.push_back(std::move(no));
                }
            const QList<Citacao> citacoes = CitacoesDaArvore(QStringLiteral(TARVO_SOURCE_DIR), topos);
            // The scan finds the messages at all.
            if (citacoes.size() < 10) problemas << QStringLiteral("só %1 caminhos citados").arg(citacoes.size());
            for (const Citacao& c : citacoes)
                if (!CaminhoExiste(raiz, c.caminho, 0, true))
                    problemas << QStringLiteral("%1: %2").arg(c.arquivo, c.caminho);
            for (const QString& p : problemas) std::fprintf(stderr, "%s\n", qPrintable(p));
            std::fflush(stderr);
            std::_Exit(problemas.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
