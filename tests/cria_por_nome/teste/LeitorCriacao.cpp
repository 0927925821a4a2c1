#include "LeitorCriacao.h"
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

const QList<TnFormaCriacao>& FormasCriacao()
{
    static const QList<TnFormaCriacao> formas = {
        // The class registry (framework core).
        {"CriarDM", 0},
        {"CriarDMNovo", 0},
        {"CriarDMComo", 0},
        {"CriarDMNovoComo", 0},
        // A detail registration of a registration's form.
        {"CriarDetalhe", 0},
        // Forms opened by class name (framework ui).
        {"ShowFormModal", 1},
        {"AbrirForm", 0},
        {"EscolherRegistro", 0},
        {"CriarToolButtonMain", 0},
        // The selection class, created when the user opens the selection.
        {"SetnDMSelecaoClass", 1},
        {"nSobreporSelecao", 0},
        // The process a boleto report runs (framework report).
        {"TnrwBoletoGrafico", 0},
        {"TnrwBoletoPreImpresso", 0},
        // The accounting registration a transaction posts through (suite).
        {"SetClasseContabilizacao", 0},
        // The libraries' own helpers that create the class they are given.
        {"AdicionarPesquisa", 3},
        {"PesquisarParaLinha", 2},
        {"mostrarDialogo", 0},
        {"mostrarCadastro", 0},
        {"criarPorNome", 0},
        {"AbrirClasse", 0},
        {"abrirParametros", 0},
        {"abrirDialogo", 0},
        {"AbrirTituloIntegracao", 0},
    };
    return formas;
}

namespace {

bool caractereDeNome(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Past the string or character literal whose quote is at `i`: the index
// after its closing quote (a raw string R"d(...)d" up to its delimiter).
qsizetype depoisDoLiteral(const QString& t, qsizetype i)
{
    const qsizetype n = t.size();
    if (t[i] == u'"' && i > 0 && t[i - 1] == u'R') {
        const qsizetype abre = t.indexOf(u'(', i);
        if (abre < 0) return n;
        const QString fecho = u')' + t.mid(i + 1, abre - i - 1) + u'"';
        const qsizetype fim = t.indexOf(fecho, abre);
        return fim < 0 ? n : fim + fecho.size();
    }
    const QChar q = t[i++];
    while (i < n && t[i] != q && t[i] != u'\n') i += t[i] == u'\\' ? 2 : 1;
    return std::min(n, i + 1);
}

// The text with its comments blanked (line breaks kept, so offsets and
// lines stay those of the source); string and character literals kept.
// `mascara` gets the same text with the literals' contents blanked too, so
// that a call written inside a literal is not taken for a call.
QString semComentarios(const QString& t, QString& mascara)
{
    QString r = t;
    mascara = t;
    const qsizetype n = t.size();
    const auto apagar = [&](qsizetype de, qsizetype ate, bool nosDois) {
        for (qsizetype k = de; k < ate; ++k)
            if (t[k] != u'\n') {
                mascara[k] = u' ';
                if (nosDois) r[k] = u' ';
            }
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = t[i];
        if (c == u'/' && i + 1 < n && t[i + 1] == u'/') {
            const qsizetype fim = t.indexOf(u'\n', i);
            apagar(i, fim < 0 ? n : fim, true);
            i = fim < 0 ? n : fim;
        } else if (c == u'/' && i + 1 < n && t[i + 1] == u'*') {
            const qsizetype fim = t.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype depois = fim < 0 ? n : fim + 2;
            apagar(i, depois, true);
            i = depois;
        } else if (c == u'"' || c == u'\'') {
            const qsizetype depois = depoisDoLiteral(t, i);
            apagar(i + 1, depois - 1, false);
            i = depois;
        } else {
            ++i;
        }
    }
    return r;
}

struct Argumento {
    qsizetype Inicio = -1;
    QString Texto;
};

// The arguments of the call whose '(' is at `abre`, split at the commas of
// its own level.
QList<Argumento> argumentos(const QString& t, qsizetype abre)
{
    QList<Argumento> args;
    int nivel = 0;
    qsizetype inicio = abre + 1;
    for (qsizetype i = abre + 1; i < t.size();) {
        const QChar c = t[i];
        if (c == u'"' || c == u'\'') {
            i = depoisDoLiteral(t, i);
            continue;
        }
        if (c == u'(' || c == u'[' || c == u'{') {
            ++nivel;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (nivel == 0) {
                args.append({inicio, t.mid(inicio, i - inicio)});
                return args;
            }
            --nivel;
        } else if (c == u',' && nivel == 0) {
            args.append({inicio, t.mid(inicio, i - inicio)});
            inicio = i + 1;
        }
        ++i;
    }
    return {};
}

// The position of '(' of a call to the name ending at `fim` (past template
// arguments and spaces); -1 when no call follows.
qsizetype parenteseDaChamada(const QString& t, qsizetype fim)
{
    qsizetype i = fim;
    while (i < t.size() && t[i].isSpace()) ++i;
    if (i < t.size() && t[i] == u'<') {
        int nivel = 0;
        for (; i < t.size(); ++i) {
            if (t[i] == u'<') ++nivel;
            else if (t[i] == u'>' && --nivel == 0) break;
            else if (t[i] == u';' || t[i] == u'(' || t[i] == u'{') return -1;
        }
        ++i;
        while (i < t.size() && t[i].isSpace()) ++i;
    }
    return i < t.size() && t[i] == u'(' ? i : -1;
}

// The class names a variable `nome` holds where the call at `chamada`
// passes it: the string literals of the initializer of its definition as a
// QString ("QString nome = ...;", a constant or a member's default), the
// nearest one before the call, else the first in `contexto` (the unit's
// header).
QStringList classesDaVariavel(const QString& t, const QString& contexto, const QString& nome, qsizetype chamada)
{
    static const QRegularExpression classe(QStringLiteral(R"x("(T[A-Za-z0-9_]+)")x"));
    const QRegularExpression definicao(QStringLiteral(R"(\bQString\s+%1\s*=([^;]*);)").arg(QRegularExpression::escape(nome)));
    QRegularExpressionMatch achada;
    for (auto it = definicao.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > chamada) break;
        achada = m;
    }
    if (!achada.hasMatch()) achada = definicao.match(contexto);
    QStringList r;
    if (!achada.hasMatch()) return r;
    for (auto it = classe.globalMatch(achada.captured(1)); it.hasNext();) r << it.next().captured(1);
    return r;
}

} // namespace

QList<TnCriacaoLida> LerCriacoes(const QString& texto, const QString& contexto)
{
    // The literal forms of a class name: "X", u"X"_s, QStringLiteral("X"),
    // QLatin1String("X"), QString("X"), QString::fromLatin1("X") ...
    static const QRegularExpression literal(QStringLiteral(
        R"(^\s*(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString(?:::fromLatin1|::fromUtf8)?)\s*\(\s*(?:u8|u)?("[^"\\]*")\s*\)|(?:u8|u)?("[^"\\]*")(?:_s|_L1)?)\s*$)"));
    QString mascara, mascaraContexto;
    const QString t = semComentarios(texto, mascara);
    const QString semContexto = contexto.isEmpty() ? QString() : semComentarios(contexto, mascaraContexto);
    struct Achada {
        qsizetype Posicao;
        TnCriacaoLida Criacao;
    };
    QList<Achada> achadas;
    for (const TnFormaCriacao& forma : FormasCriacao()) {
        const QString nome = QString::fromLatin1(forma.Funcao);
        for (qsizetype p = mascara.indexOf(nome); p >= 0; p = mascara.indexOf(nome, p + 1)) {
            const qsizetype fim = p + nome.size();
            if ((p > 0 && caractereDeNome(t[p - 1])) || (fim < t.size() && caractereDeNome(t[fim]))) continue;
            const qsizetype abre = parenteseDaChamada(mascara, fim);
            if (abre < 0) continue;
            const QList<Argumento> args = argumentos(t, abre);
            if (forma.Argumento >= args.size()) continue;
            const Argumento& a = args[forma.Argumento];
            const QRegularExpressionMatch m = literal.match(a.Texto);
            if (!m.hasMatch()) {
                // A name passed through a variable: the literals it was given.
                static const QRegularExpression variavel(QStringLiteral(R"(^\s*([A-Za-z_]\w*)\s*$)"));
                const QRegularExpressionMatch v = variavel.match(a.Texto);
                if (!v.hasMatch()) continue;
                const int linha = int(t.left(a.Inicio).count(u'\n')) + 1;
                for (const QString& classe : classesDaVariavel(t, semContexto, v.captured(1), p))
                    achadas.append({a.Inicio, {linha, classe, nome + QStringLiteral(" via ") + v.captured(1)}});
                continue;
            }
            const int grupo = m.capturedStart(1) >= 0 ? 1 : 2;
            const QString aspas = m.captured(grupo);
            const QString classe = aspas.mid(1, aspas.size() - 2);
            if (classe.isEmpty()) continue;
            const qsizetype onde = a.Inicio + m.capturedStart(grupo);
            achadas.append({onde, {int(t.left(onde).count(u'\n')) + 1, classe, nome}});
        }
    }
    std::sort(achadas.begin(), achadas.end(), [](const Achada& a, const Achada& b) { return a.Posicao < b.Posicao; });
    QList<TnCriacaoLida> r;
    for (const Achada& a : achadas) r.append(a.Criacao);
    return r;
}
