// Creation by name across libraries. Each library declares in its CMake the
// libraries whose classes it may create by name (tarvo_cria_por_nome); the
// build writes a manifest of them. For each library, a child process
// (cria_por_nome_sonda) loads that library and its declared ones only, and
// every class name the library's sources pass as a literal to a creation
// call (LeitorCriacao.cpp) must be registered there; for the library that
// holds the NFS-e system table, every class of the table too. A class that
// is missing fails naming the library, the source and line, and the class,
// unless it is on the list of knowingly absent classes (ausentes.txt, each
// with its reason); a class of that list that is registered fails too.
#include "LeitorCriacao.h"
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace {

const QString kFonte = QStringLiteral(TARVO_SOURCE_DIR);
const QString kBuild = QStringLiteral(TARVO_BINARY_DIR);
// The source that holds the NFS-e system table (its rows, registered when
// their library loads).
const QString kTabelaNfse = QStringLiteral("TarvoSistemasNfse_U.cpp");

struct Biblioteca {
    QString Nome;
    QString Arquivo;                 // empty for a program (not loaded)
    QList<QPair<QString, QString>> Cria; // declared library, its file
    QStringList Fontes;              // the sources of the tree, absolute
};

struct Manifesto {
    QList<Biblioteca> Bibliotecas;
    QStringList SemDeclaracao;
    QString Erro;
};

QString lerTexto(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

bool fonteDaArvore(const QString& caminho)
{
    static const QStringList sufixos = {QStringLiteral("cpp"), QStringLiteral("h"), QStringLiteral("hpp"),
                                        QStringLiteral("cc"), QStringLiteral("cxx")};
    const QString c = QDir::cleanPath(caminho);
    return sufixos.contains(QFileInfo(c).suffix()) && c.startsWith(kFonte + u'/') && !c.startsWith(kBuild + u'/');
}

Manifesto lerManifesto(const QString& texto)
{
    Manifesto m;
    QString pasta;
    const QStringList linhas = texto.split(u'\n');
    for (const QString& bruta : linhas) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty() || linha.startsWith(u'#')) continue;
        const qsizetype espaco = linha.indexOf(u' ');
        const QString chave = linha.left(espaco);
        const QString valor = espaco < 0 ? QString() : linha.mid(espaco + 1).trimmed();
        if (chave == u"biblioteca") {
            m.Bibliotecas.append({valor, {}, {}, {}});
            continue;
        }
        if (chave == u"sem_declaracao") {
            m.SemDeclaracao << valor;
            continue;
        }
        if (m.Bibliotecas.isEmpty()) {
            m.Erro = QStringLiteral("line before the first library: ") + linha;
            return m;
        }
        Biblioteca& b = m.Bibliotecas.last();
        if (chave == u"arquivo") {
            b.Arquivo = valor;
        } else if (chave == u"cria") {
            const qsizetype e = valor.indexOf(u' ');
            b.Cria.append({valor.left(e), valor.mid(e + 1).trimmed()});
        } else if (chave == u"pasta") {
            pasta = valor;
        } else if (chave == u"fonte") {
            if (valor.isEmpty()) continue;
            const QString caminho = QDir::cleanPath(QDir(pasta).absoluteFilePath(valor));
            if (fonteDaArvore(caminho) && !b.Fontes.contains(caminho)) b.Fontes << caminho;
        } else {
            m.Erro = QStringLiteral("unknown line: ") + linha;
            return m;
        }
    }
    return m;
}

const Manifesto& manifesto()
{
    static const Manifesto m = [] {
        const QString texto = lerTexto(QStringLiteral(TARVO_MANIFESTO));
        if (texto.isEmpty()) {
            Manifesto vazio;
            vazio.Erro = QStringLiteral("no manifest at " TARVO_MANIFESTO);
            return vazio;
        }
        return lerManifesto(texto);
    }();
    return m;
}

const Biblioteca* biblioteca(const QString& nome)
{
    for (const Biblioteca& b : manifesto().Bibliotecas)
        if (b.Nome == nome) return &b;
    return nullptr;
}

// The knowingly absent classes: name (upper case) -> the line of the list.
struct Ausente {
    QString Classe;
    QString Motivo;
    int Linha = 0;
};
QHash<QString, Ausente> lerAusentes(const QString& texto)
{
    QHash<QString, Ausente> r;
    const QStringList linhas = texto.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas[i].trimmed();
        if (linha.isEmpty() || linha.startsWith(u'#')) continue;
        const qsizetype espaco = linha.indexOf(u' ');
        const QString classe = linha.left(espaco);
        r.insert(classe.toUpper(), {classe, espaco < 0 ? QString() : linha.mid(espaco + 1).trimmed(), i + 1});
    }
    return r;
}
const QString kArquivoAusentes = kFonte + QStringLiteral("/tests/cria_por_nome/ausentes.txt");
const QHash<QString, Ausente>& ausentes()
{
    static const QHash<QString, Ausente> a = lerAusentes(lerTexto(kArquivoAusentes));
    return a;
}

// A class name a library creates, where, and whether its check found it.
struct Referencia {
    QString Arquivo;   // relative to the tree
    int Linha = 0;
    QString Classe;
    QString Origem;    // the call form, or the field of the NFS-e table
    bool Registrada = false;
};

struct Resultado {
    QList<Referencia> Referencias;
    QString Erro;      // the check could not run
};

// The line of the table's row `codigo` that names `classe` (0 when not found).
int linhaNaTabela(const QStringList& linhas, int codigo, const QString& classe)
{
    const QString inicio = QStringLiteral(".Codigo = %1,").arg(codigo);
    const QString aspas = u'"' + classe + u'"';
    int i = 0;
    while (i < linhas.size() && !linhas[i].contains(inicio)) ++i;
    for (; i < linhas.size(); ++i)
        if (linhas[i].contains(aspas)) return i + 1;
    return 0;
}

// Loads `carregar` in a child and resolves the creations `lidas` (and the
// NFS-e table when `tabelaNfse` names its source).
Resultado resolver(const QStringList& carregar, const QList<Referencia>& lidas, const QString& tabelaNfse)
{
    Resultado r;
    QString pedido;
    for (const QString& a : carregar) pedido += QStringLiteral("carregar ") + a + u'\n';
    QSet<QString> nomes;
    for (const Referencia& l : lidas)
        if (!nomes.contains(l.Classe)) {
            nomes.insert(l.Classe);
            pedido += QStringLiteral("classe ") + l.Classe + u'\n';
        }
    QProcess filho;
    filho.setProcessChannelMode(QProcess::SeparateChannels);
    filho.start(tabelaNfse.isEmpty() ? QStringLiteral(TARVO_SONDA) : QStringLiteral(TARVO_SONDA_NFSE), {});
    if (!filho.waitForStarted(30000)) {
        r.Erro = QStringLiteral("the child did not start: ") + filho.errorString();
        return r;
    }
    filho.write(pedido.toUtf8());
    filho.closeWriteChannel();
    if (!filho.waitForFinished(120000)) {
        filho.kill();
        filho.waitForFinished();
        r.Erro = QStringLiteral("the child did not finish");
        return r;
    }
    const QString saida = QString::fromUtf8(filho.readAllStandardOutput());
    const QStringList linhas = saida.split(u'\n', Qt::SkipEmptyParts);
    if (filho.exitStatus() != QProcess::NormalExit || filho.exitCode() != 0 || linhas.isEmpty()
        || linhas.last() != u"fim") {
        r.Erro = QStringLiteral("the child failed (status %1): %2 %3")
                     .arg(filho.exitCode())
                     .arg(saida, QString::fromUtf8(filho.readAllStandardError()));
        return r;
    }
    QSet<QString> ausentesDoFilho;
    const QStringList tabela = tabelaNfse.isEmpty() ? QStringList() : lerTexto(tabelaNfse).split(u'\n');
    const QString tabelaRelativa = QDir(kFonte).relativeFilePath(tabelaNfse);
    for (const QString& l : linhas) {
        const QStringList p = l.split(u' ');
        if (p.value(0) == u"ausente") ausentesDoFilho.insert(p.value(1));
        if (p.value(0) == u"nfse" && p.size() == 5) {
            const int codigo = p[1].toInt();
            r.Referencias.append({tabelaRelativa, linhaNaTabela(tabela, codigo, p[3]), p[3],
                                  QStringLiteral("NFS-e system %1 %2").arg(p[1], p[2]), p[4] == u"1"});
        }
    }
    for (Referencia l : lidas) {
        l.Registrada = !ausentesDoFilho.contains(l.Classe);
        r.Referencias.append(l);
    }
    return r;
}

// The creations read in the sources of a library.
QList<Referencia> lerFontes(const QStringList& fontes)
{
    QList<Referencia> r;
    for (const QString& f : fontes) {
        const QString relativo = QDir(kFonte).relativeFilePath(f);
        // A member's default is in the unit's header.
        const QFileInfo fi(f);
        const QString cabecalho = fi.suffix() == u"h" ? QString() : lerTexto(fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".h"));
        for (const TnCriacaoLida& c : LerCriacoes(lerTexto(f), cabecalho))
            r.append({relativo, c.Linha, c.Classe, c.Chamada, false});
    }
    return r;
}

// The check of one library (run once, kept for the other tests).
const Resultado& verificar(const Biblioteca& b)
{
    static QMap<QString, Resultado> feitos;
    auto it = feitos.constFind(b.Nome);
    if (it != feitos.constEnd()) return it.value();
    QStringList carregar;
    if (!b.Arquivo.isEmpty()) carregar << b.Arquivo;
    for (const auto& c : b.Cria) carregar << c.second;
    QString tabela;
    for (const QString& f : b.Fontes)
        if (QFileInfo(f).fileName() == kTabelaNfse) tabela = f;
    return feitos[b.Nome] = resolver(carregar, lerFontes(b.Fontes), tabela);
}

QString descrever(const QString& biblioteca, const Referencia& r)
{
    return QStringLiteral("%1: %2:%3: %4 (%5)").arg(biblioteca, r.Arquivo).arg(r.Linha).arg(r.Classe, r.Origem);
}

// The faults of a library's check: classes not registered that the list
// does not excuse, classes of the list that are registered.
QStringList falhas(const QString& nome, const Resultado& res)
{
    QStringList f;
    if (!res.Erro.isEmpty()) return {nome + QStringLiteral(": ") + res.Erro};
    for (const Referencia& r : res.Referencias) {
        const bool desculpada = ausentes().contains(r.Classe.toUpper());
        if (!r.Registrada && !desculpada)
            f << QStringLiteral("class not registered: ") + descrever(nome, r);
        if (r.Registrada && desculpada)
            f << QStringLiteral("class registered, take it off %1: ").arg(kArquivoAusentes) + descrever(nome, r);
    }
    return f;
}

std::vector<std::string> nomesDasBibliotecas()
{
    std::vector<std::string> r;
    for (const Biblioteca& b : manifesto().Bibliotecas) r.push_back(b.Nome.toStdString());
    return r;
}

class CriacaoPorNome : public ::testing::TestWithParam<std::string> {};

TEST_P(CriacaoPorNome, CadaClasseCriadaPeloNomeEstaRegistradaNasBibliotecasDeclaradas)
{
    const Biblioteca* b = biblioteca(QString::fromStdString(GetParam()));
    ASSERT_NE(b, nullptr);
    ASSERT_FALSE(b->Fontes.isEmpty()) << GetParam() << ": no source of the tree in the manifest";
    const QStringList f = falhas(b->Nome, verificar(*b));
    EXPECT_TRUE(f.isEmpty()) << f.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Bibliotecas, CriacaoPorNome, ::testing::ValuesIn(nomesDasBibliotecas()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(CriacaoPorNomeManifesto, CadaBibliotecaDeclaraOQueCriaPeloNome)
{
    ASSERT_TRUE(manifesto().Erro.isEmpty()) << manifesto().Erro.toStdString();
    EXPECT_TRUE(manifesto().SemDeclaracao.isEmpty())
        << "libraries that do not declare what they create by name (tarvo_cria_por_nome in their CMakeLists.txt): "
        << manifesto().SemDeclaracao.join(u' ').toStdString();
    // The libraries of the tree are all there, the NFS-e table with one.
    QStringList tabela;
    for (const char* nome : {"framework", "framework_xml", "framework_net", "framework_report", "suite", "TarvoPkPb",
                             "TarvoPk", "nDovraPkPb", "nDovraPk", "TarvoPkDevExpress"}) {
        const Biblioteca* b = biblioteca(QString::fromLatin1(nome));
        EXPECT_NE(b, nullptr) << nome;
        if (b) {
            EXPECT_FALSE(b->Arquivo.isEmpty()) << nome;
            for (const QString& f : b->Fontes)
                if (QFileInfo(f).fileName() == kTabelaNfse) tabela << b->Nome;
        }
    }
    EXPECT_EQ(tabela.join(u' ').toStdString(), "TarvoPk");
}

// Each class of the list is still created somewhere and still missing there:
// the list only shrinks.
TEST(CriacaoPorNomeManifesto, CadaAusenteDaListaAindaECriadoEmAlgumLugar)
{
    ASSERT_FALSE(ausentes().isEmpty()) << kArquivoAusentes.toStdString();
    QSet<QString> criadas;
    for (const Biblioteca& b : manifesto().Bibliotecas)
        for (const Referencia& r : verificar(b).Referencias) criadas.insert(r.Classe.toUpper());
    for (const Ausente& a : ausentes()) {
        EXPECT_TRUE(criadas.contains(a.Classe.toUpper()))
            << kArquivoAusentes.toStdString() << ":" << a.Linha << ": " << a.Classe.toStdString()
            << " is created by no library: take it off the list";
        EXPECT_FALSE(a.Motivo.isEmpty()) << kArquivoAusentes.toStdString() << ":" << a.Linha << ": no reason";
    }
}

// Each call form of the reader's table is still a function the libraries
// call: a creation function renamed or gone leaves no form that reads
// nothing.
TEST(CriacaoPorNomeManifesto, CadaFormaDeChamadaAindaEChamada)
{
    QString fontes;
    for (const Biblioteca& b : manifesto().Bibliotecas)
        for (const QString& f : b.Fontes) fontes += lerTexto(f);
    ASSERT_FALSE(fontes.isEmpty());
    for (const TnFormaCriacao& f : FormasCriacao()) {
        const QRegularExpression chamada(QStringLiteral("\\b%1\\s*(<[^;(){}]*>)?\\s*\\(").arg(QLatin1String(f.Funcao)));
        EXPECT_TRUE(fontes.contains(chamada)) << f.Funcao << " is called nowhere in the libraries";
    }
}

// The fixture (never compiled) read as a source of TarvoPk: its misspelt
// class is reported with its line, the registered one is not.
TEST(CriacaoPorNomeManifesto, NomeMalGrafadoDaFixtureEReportado)
{
    const Biblioteca* pk = biblioteca(QStringLiteral("TarvoPk"));
    ASSERT_NE(pk, nullptr);
    Biblioteca fixture = *pk;
    fixture.Nome = QStringLiteral("fixture");
    fixture.Fontes = {kFonte + QStringLiteral("/tests/fixtures/cria_por_nome_mal_grafado.cpp")};
    const Resultado res = verificar(fixture);
    ASSERT_TRUE(res.Erro.isEmpty()) << res.Erro.toStdString();
    ASSERT_EQ(res.Referencias.size(), 2);
    EXPECT_EQ(falhas(fixture.Nome, res).join(u'\n').toStdString(),
              "class not registered: fixture: tests/fixtures/cria_por_nome_mal_grafado.cpp:11: TTarvoDMCaixaItme (CriarDMNovo)");
}

// A library loaded without the library that registers a class it creates:
// the class is reported missing (the declaration is what makes it resolve).
TEST(CriacaoPorNomeManifesto, SemABibliotecaDeclaradaAClasseFalta)
{
    const Biblioteca* pkpb = biblioteca(QStringLiteral("TarvoPkPb"));
    const Biblioteca* pk = biblioteca(QStringLiteral("TarvoPk"));
    ASSERT_TRUE(pkpb && pk);
    const QList<Referencia> lida = {{QStringLiteral("x.cpp"), 1, QStringLiteral("TTarvoDMCaixaItem"), {}, false}};
    const Resultado sem = resolver({pkpb->Arquivo}, lida, {});
    const Resultado com = resolver({pkpb->Arquivo, pk->Arquivo}, lida, {});
    ASSERT_TRUE(sem.Erro.isEmpty() && com.Erro.isEmpty()) << sem.Erro.toStdString() << com.Erro.toStdString();
    EXPECT_FALSE(sem.Referencias.value(0).Registrada);
    EXPECT_TRUE(com.Referencias.value(0).Registrada);
}

// ---- the reader

struct CasoLeitor {
    const char* Descricao;
    const char* Fonte;
    QList<TnCriacaoLida> Esperado;
    const char* Contexto = "";  // the unit's header
};

TEST(LeitorCriacao, FormasDeChamadaEDeLiteral)
{
    const QList<CasoLeitor> casos = {
        {"literal forms", "CriarDM(QStringLiteral(\"TA\"));\nCriarDMNovo(\"TB\");\nCriarDM(QLatin1String(\"TC\"));\n"
                          "CriarDM(u\"TD\"_s);\nCriarDM(QString::fromLatin1(\"TE\"));",
         {{1, "TA", "CriarDM"}, {2, "TB", "CriarDMNovo"}, {3, "TC", "CriarDM"}, {4, "TD", "CriarDM"}, {5, "TE", "CriarDM"}}},
        {"template, member and qualified calls; the literal on a later line",
         "auto* a = CriarDMNovoComo<TX>(\n    QStringLiteral(\"TA\"));\nform->CriarDetalhe(QStringLiteral(\"TB\"), k, {});\n"
         "p = area->AbrirClasse (QStringLiteral(\"TC\"));",
         {{2, "TA", "CriarDMNovoComo"}, {3, "TB", "CriarDetalhe"}, {4, "TC", "AbrirClasse"}}},
        {"the class name in a later argument; commas and parentheses inside the earlier ones",
         "ShowFormModal(acao, QStringLiteral(\"TA\"));\n"
         "AdicionarPesquisa(o, *m_t, f(\"a,b)\", (1, 2)), QStringLiteral(\"TB\"), QStringLiteral(\"TNAO\"));\n"
         "SetnDMSelecaoClass(7, QStringLiteral(\"TC\"));",
         {{1, "TA", "ShowFormModal"}, {2, "TB", "AdicionarPesquisa"}, {3, "TC", "SetnDMSelecaoClass"}}},
        {"comments, other arguments, variables and other functions are not read",
         "// CriarDM(QStringLiteral(\"TComentario\"));\n/* CriarDMNovo(\"TBloco\"),\n */ CriarDM(nome);\n"
         "ShowFormModal(QStringLiteral(\"TPrimeiro\"), x);\nCriarDMX(\"TOutra\"); PegarDM(QStringLiteral(\"TViva\"));\n"
         "auto s = \"CriarDM(\\\"TTexto\\\")\"; CriarDM(QStringLiteral(\"T\") + x);\nCriarDM(QStringLiteral(\"TFim\"));\n"
         "auto r = R\"x(CriarDM(\"TRaw\"))x\"; char c = '\"'; CriarDM(\"TDepois\");",
         {{7, "TFim", "CriarDM"}, {8, "TDepois", "CriarDM"}}},
        {"a report handed its process by its constructor; the class declaration is no call",
         "class TR : public TnrwBoletoGrafico {\n};\nTR::TR() : TnrwBoletoGrafico(QStringLiteral(\"TA\")) {}",
         {{3, "TA", "TnrwBoletoGrafico"}}},
        {"a name passed through a variable: a constant, a local of either literal, a member's default in the header",
         "const QString kA = QStringLiteral(\"TA\");\nvoid f() { CriarDM(kA, nullptr, kSufixo); }\n"
         "void g(bool x) {\n  const QString c = x ? QStringLiteral(\"TB\") : QStringLiteral(\"TC\");\n  CriarDMNovo(c);\n}\n"
         "void h(const QString& p) { CriarDM(p); }\nvoid i() { CriarDMNovo(ClasseCalculo); }",
         {{2, "TA", "CriarDM via kA"}, {5, "TB", "CriarDMNovo via c"}, {5, "TC", "CriarDMNovo via c"},
          {8, "TD", "CriarDMNovo via ClasseCalculo"}},
         "class X {\n  QString ClasseCalculo = QStringLiteral(\"TD\");\n};"},
        {"a declaration with a default argument is not a call with a literal",
         "TnDataModule* CriarDM(const QString& className, TnAction* action = nullptr);\nvoid f() { CriarDM(\"TA\"); }",
         {{2, "TA", "CriarDM"}}},
    };
    for (const CasoLeitor& c : casos) {
        const QList<TnCriacaoLida> lidas = LerCriacoes(QString::fromUtf8(c.Fonte), QString::fromUtf8(c.Contexto));
        QStringList obtido, esperado;
        for (const TnCriacaoLida& l : lidas) obtido << QStringLiteral("%1 %2 %3").arg(l.Linha).arg(l.Classe, l.Chamada);
        for (const TnCriacaoLida& l : c.Esperado)
            esperado << QStringLiteral("%1 %2 %3").arg(l.Linha).arg(l.Classe, l.Chamada);
        EXPECT_EQ(obtido.join(u'\n').toStdString(), esperado.join(u'\n').toStdString()) << c.Descricao;
    }
}

TEST(LeitorCriacao, ManifestoLido)
{
    const QString fonte = kFonte + QStringLiteral("/suite/a.cpp");
    const Manifesto m = lerManifesto(QStringLiteral(
        "# comment\nbiblioteca suite\narquivo /b/libsuite.so\ncria TarvoPk /b/libTarvoPk.so\npasta %1/suite\n"
        "fonte %1/suite/a.cpp\nfonte a.cpp\nfonte b.json\nfonte %2/gerado.cpp\nfonte /b/obj/x.cpp.o\nfonte \n"
        "biblioteca Programa\nsem_declaracao nova\n").arg(kFonte, kBuild));
    ASSERT_TRUE(m.Erro.isEmpty()) << m.Erro.toStdString();
    ASSERT_EQ(m.Bibliotecas.size(), 2);
    const Biblioteca& b = m.Bibliotecas[0];
    EXPECT_EQ(b.Nome.toStdString(), "suite");
    EXPECT_EQ(b.Arquivo.toStdString(), "/b/libsuite.so");
    ASSERT_EQ(b.Cria.size(), 1);
    EXPECT_EQ(b.Cria[0].first.toStdString(), "TarvoPk");
    EXPECT_EQ(b.Cria[0].second.toStdString(), "/b/libTarvoPk.so");
    EXPECT_EQ(b.Fontes.join(u' ').toStdString(), fonte.toStdString());
    EXPECT_TRUE(m.Bibliotecas[1].Arquivo.isEmpty());
    EXPECT_EQ(m.SemDeclaracao.join(u' ').toStdString(), "nova");
    EXPECT_FALSE(lerManifesto(QStringLiteral("arquivo /x.so\n")).Erro.isEmpty());
}

} // namespace
