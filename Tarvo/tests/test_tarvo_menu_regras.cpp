// The main menu as the program builds it, with every plug-in library loaded:
// what a user reads in it. No caption begins with "-", no menu lists one
// entry twice, two processes never open windows of the same title, and no
// caption or title is a name from the code.
#include "nTestes.h"
#include "TarvoSMenu_U.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include "registration/nProjeto.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

QString semMarca(QString t) { return t.remove(u'&'); }

// A name from the code: a class's name, or a word glued from two or more
// capitalised words ("DividirContaReceber", "TarvoDMCaixaConta").
bool nomeInterno(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    if (nClasseRegistrada(t)) return true;
    static const QRegularExpression corcova(QStringLiteral("[a-z][A-Z]"));
    for (const QString& palavra : t.split(u' ', Qt::SkipEmptyParts)) {
        int corcovas = 0;
        for (auto it = corcova.globalMatch(palavra); it.hasNext(); it.next()) ++corcovas;
        if (corcovas >= 2) return true;
    }
    return false;
}

// The title of the window a class opens, as the forms give it: the caption of
// its resource, else its name.
QString tituloDaJanela(const QString& classe)
{
    TnDMGuard guarda(CriarDMNovo(classe));
    if (auto* r = dynamic_cast<TnDMClientDataSet*>(guarda.get()))
        return r->Recurso().Caption.isEmpty() ? r->Name() : r->Recurso().Caption;
    if (auto* p = dynamic_cast<TnDMPowerParam*>(guarda.get())) return p->Caption.isEmpty() ? p->Name() : p->Caption;
    return QString();
}

// Every broken rule of the built menu, one line each.
QStringList ProblemasDoMenu(TTarvoSMenu& menu)
{
    QHash<const QAction*, const TnAction*> acaoDe;
    for (const auto& a : menu.ActionList().Actions())
        if (const QAction* q = menu.QActionDe(a.get())) acaoDe.insert(q, a.get());

    QStringList problemas;
    QMap<QString, QSet<QString>> classesPorTitulo;
    std::function<void(QMenu*, const QString&)> percorrer = [&](QMenu* m, const QString& caminho) {
        QSet<QString> vistos;
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QString texto = semMarca(a->menu() ? a->menu()->title() : a->text());
            const QString onde = caminho + QStringLiteral(" > ") + texto;
            if (texto.trimmed().startsWith(u'-')) problemas << QStringLiteral("começa com '-': ") + onde;
            if (vistos.contains(texto.trimmed().toLower())) problemas << QStringLiteral("repetido no mesmo menu: ") + onde;
            vistos.insert(texto.trimmed().toLower());
            if (nomeInterno(texto)) problemas << QStringLiteral("nome interno como título: ") + onde;
            if (a->menu()) {
                percorrer(a->menu(), onde);
                continue;
            }
            const TnAction* acao = acaoDe.value(a);
            if (!acao) continue;
            const QString classe = acao->ClasseNome.isEmpty() ? acao->Name.mid(3) : acao->ClasseNome;
            if (!nClasseRegistrada(classe)) continue;
            const QString titulo = tituloDaJanela(classe);
            if (nomeInterno(titulo)) problemas << QStringLiteral("janela com nome interno '%1': ").arg(titulo) + onde;
            classesPorTitulo[titulo.trimmed()].insert(nChaveForm(classe));
        }
    };
    for (QAction* topo : menu.menuBar()->actions())
        if (topo->menu()) {
            const QString titulo = semMarca(topo->menu()->title());
            if (titulo.trimmed().startsWith(u'-')) problemas << QStringLiteral("começa com '-': ") + titulo;
            percorrer(topo->menu(), titulo);
        }
    for (auto it = classesPorTitulo.cbegin(); it != classesPorTitulo.cend(); ++it)
        if (it.value().size() > 1) {
            QStringList classes = it.value().values();
            classes.sort();
            problemas << QStringLiteral("janelas de processos diferentes com o título '%1': %2")
                             .arg(it.key(), classes.join(QStringLiteral(", ")));
        }
    return problemas;
}

// In a child process: the libraries of the program's folder are loaded as
// the program loads them, which the other tests of this binary do not want.
TEST(TarvoMenuRegras, CadaEntradaDoMenuSeLeComoTextoDoUsuario)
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
            const QStringList falhas = menu.AbrirPacotes(menu.Pacotes());
            nDMConexao().AtualizarSchema();
            menu.FormCreate();
            QStringList problemas = falhas;
            problemas << menu.ErrosClasses();
            // the libraries' registrations are there
            if (!menu.ActionDaClasse(QStringLiteral("TTarvoDMContaReceber")) || !menu.ActionDaClasse(QStringLiteral("TKestuDMBanco")))
                problemas << QStringLiteral("menu sem as bibliotecas do programa");
            problemas << ProblemasDoMenu(menu);
            for (const QString& p : problemas) std::fprintf(stderr, "%s\n", qPrintable(p));
            std::fflush(stderr);
            std::_Exit(problemas.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The rules themselves, on texts a menu might hold.
TEST(TarvoMenuRegras, NomesInternos)
{
    struct Caso { const char* texto; bool interno; };
    const Caso casos[] = {
        {"DividirContaReceber", true}, {"TTarvoDMContaReceber", true}, {"TarvoDMCaixaConta", true},
        {"Contas a Receber", false},   {"Gerar RPS NFSe", false},      {"Configuração NFSe", false},
        {"eSocial", false},            {"", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(nomeInterno(QString::fromUtf8(c.texto)), c.interno) << c.texto;
}

} // namespace
