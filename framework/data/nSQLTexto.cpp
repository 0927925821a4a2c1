/*
 * Cuts SQL text into pieces (words, literals, quoted names, comments, parameters, single
 * characters) and builds the framework's searches and rewrites of statements on them. A reader
 * holds a view of the text, not a copy, so the string must outlive it and stay unchanged; each
 * Proxima() replaces the current piece that Trecho(), Nome() and Profundidade() describe. The
 * rewriting methods copy the untouched spans by offset and put new text between them, so whatever
 * they don't replace keeps its exact spelling. LerEscrita goes one step further: it gathers the
 * significant pieces in a vector, which LeitorEscrita walks forward with a small grammar for
 * INSERT, UPDATE and DELETE.
 */
#include "data/nSQLTexto.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// Letters and digits are those of Unicode, so an accented name stays one word. The '.' is not
// among them, which makes R.COLUNA three pieces.
bool ehCharIdent(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

} // namespace

// Chooses the piece by its first character and leaves m_pos just past it, so the pieces follow one
// another with no gap. At the end of the text it gives Fim again on every call.
TnSQLTexto::Peca TnSQLTexto::Proxima()
{
    const QStringView s = m_s;
    const qsizetype n = s.size();
    const qsizetype i = m_pos;
    m_ini = i;
    // Taken before a parenthesis changes m_prof: in "f(a)" the '(' reports 0, while both 'a' and
    // ')' report 1. The callers that compare levels depend on a closing parenthesis counting as
    // inside its pair.
    m_profPeca = m_prof;
    auto ate = [this](qsizetype fim, Peca p) {
        m_fim = m_pos = fim;
        return m_peca = p;
    };
    if (i >= n) return ate(n, Peca::Fim);
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                // A doubled quote belongs to the content: in 'a''b' the scan jumps over both
                // middle quotes and stops at the last one.
                if (j + 1 < n && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        // With no closing quote j has reached n, and the minimum keeps the end inside the text.
        return ate(std::min(j + 1, n), c == u'"' ? Peca::NomeAspas : Peca::Literal);
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        // The line break is left for the next piece; Comandos needs to see it to end a statement
        // whose line closes with a comment.
        const qsizetype j = s.indexOf(u'\n', i);
        return ate(j < 0 ? n : j, Peca::Comentario);
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        const qsizetype j = s.indexOf(QStringView(u"*/"), i + 2);
        return ate(j < 0 ? n : j + 2, Peca::Comentario);
    }
    if (c == u'?') return ate(i + 1, Peca::Marcador);
    if (c == u':') {
        // Both colons are taken together; read singly, the second one in "A::text" would start a
        // parameter named "text".
        if (i + 1 < n && s[i + 1] == u':') return ate(i + 2, Peca::Outro); // PostgreSQL cast
        // A colon right after a word character is no parameter: "a:b" gives a word, a colon and a
        // word.
        if (i + 1 < n && (s[i + 1].isLetter() || s[i + 1] == u'_') && (i == 0 || !ehCharIdent(s[i - 1]))) {
            qsizetype j = i + 1;
            while (j < n && ehCharIdent(s[j])) ++j;
            return ate(j, Peca::Parametro);
        }
        return ate(i + 1, Peca::Outro);
    }
    // A digit cannot start a word, so a number arrives as one Outro per digit. pecasSignificativas
    // joins them again where whole numbers matter.
    if (c.isLetter() || c == u'_') {
        qsizetype j = i + 1;
        while (j < n && ehCharIdent(s[j])) ++j;
        return ate(j, Peca::Palavra);
    }
    // The count is not held at zero: an unmatched ')' makes it negative for what follows, and
    // tests for level 0 then fail until it is balanced.
    if (c == u'(') ++m_prof;
    else if (c == u')') --m_prof;
    return ate(i + 1, Peca::Outro);
}

// Each blank is a piece of its own, hence the loop. It stops at the end of the text because Fim is
// neither a comment nor a blank.
TnSQLTexto::Peca TnSQLTexto::ProximaSignificativa()
{
    Peca p = Proxima();
    while (p == Peca::Comentario || EhBranco()) p = Proxima();
    return p;
}

bool TnSQLTexto::EhPalavra(QLatin1String palavra) const
{
    return m_peca == Peca::Palavra && Trecho().compare(palavra, Qt::CaseInsensitive) == 0;
}

QString TnSQLTexto::Nome() const
{
    if (m_peca == Peca::Palavra) return Trecho().toString();
    if (m_peca != Peca::NomeAspas) return QString();
    QStringView dentro = Trecho().mid(1);
    if (dentro.endsWith(u'"')) dentro.chop(1);
    return dentro.toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// Copies the text up to each parameter, then what `troca` gives, and goes on after it. The
// replacement is not read again, so a '?' inside it stays as it is. `troca` is called in the order
// of the text, which lets a caller number the '?' as they come.
QString TnSQLTexto::TrocarParametros(const QString& sql, const std::function<QString(QStringView nome)>& troca)
{
    QString out;
    out.reserve(sql.size());
    TnSQLTexto l(sql);
    qsizetype copiado = 0;
    for (Peca p = l.Proxima(); p != Peca::Fim; p = l.Proxima()) {
        if (p != Peca::Marcador && p != Peca::Parametro) continue;
        out += QStringView(sql).mid(copiado, l.Inicio() - copiado);
        out += troca(p == Peca::Marcador ? QStringView() : l.NomeParametro());
        copiado = l.Fim();
    }
    out += QStringView(sql).mid(copiado);
    return out;
}

// Looks only at words outside parentheses, so the WHERE or ORDER of a subquery is passed over.
// "select * from T where A = 1 or B = 2 order by C" with "D = 3" gives "select * from T where (A =
// 1 or B = 2) and (D = 3) order by C"; without the parentheses the new condition would bind to B =
// 2 alone.
QString TnSQLTexto::ComCondicao(QString sql, QString cond)
{
    cond = cond.trimmed();
    if (cond.startsWith(QLatin1String("and "), Qt::CaseInsensitive)) cond = cond.mid(4).trimmed();
    if (cond.isEmpty()) return sql;
    // The text must have its final form before the reader below is built, since the reader views
    // this string and its offsets are used to cut it.
    sql = sql.trimmed();
    while (sql.endsWith(u';')) sql.chop(1);
    static const QLatin1String kFim[] = {
        QLatin1String("GROUP"), QLatin1String("HAVING"), QLatin1String("ORDER"), QLatin1String("LIMIT"),
        QLatin1String("OFFSET"), QLatin1String("UNION"), QLatin1String("EXCEPT"), QLatin1String("INTERSECT"),
        QLatin1String("FETCH"), QLatin1String("WINDOW"), QLatin1String("FOR")};
    qsizetype posFrom = -1, whereIni = -1, whereFim = -1, fim = -1;
    TnSQLTexto l(sql);
    while (fim < 0 && l.Proxima() != Peca::Fim) {
        if (l.Atual() != Peca::Palavra || l.Profundidade() != 0) continue;
        // Until FROM appears no other word counts, so a selected column that shares its name with
        // an ending clause does not end the search.
        if (posFrom < 0) {
            if (l.EhPalavra(QLatin1String("FROM"))) posFrom = l.Inicio();
            continue;
        }
        if (whereIni < 0 && l.EhPalavra(QLatin1String("WHERE"))) {
            whereIni = l.Inicio();
            whereFim = l.Fim();
            continue;
        }
        for (const auto& k : kFim)
            if (l.EhPalavra(k)) {
                fim = l.Inicio();
                break;
            }
    }
    // No ending clause: the condition goes at the end of the text and `resto` is empty.
    if (fim < 0) fim = sql.size();
    const QString resto = sql.mid(fim);
    if (whereIni >= 0) {
        return sql.left(whereFim) + QStringLiteral(" (") + sql.mid(whereFim, fim - whereFim).trimmed()
               + QStringLiteral(") and (") + cond + QStringLiteral(") ") + resto;
    }
    return sql.left(fim).trimmed() + QStringLiteral(" where (") + cond + QStringLiteral(") ") + resto;
}

QString TnSQLTexto::TabelaDoFrom(const QString& sql)
{
    TnSQLTexto l(sql);
    while (l.Proxima() != Peca::Fim) {
        if (l.Profundidade() != 0 || !l.EhPalavra(QLatin1String("FROM"))) continue;
        // the next word, when nothing but blanks lies between
        qsizetype i = l.Fim();
        while (i < sql.size() && sql[i].isSpace()) ++i;
        qsizetype j = i;
        while (j < sql.size() && (ehCharIdent(sql[j]) || sql[j] == u'.' || sql[j] == u'"')) ++j;
        // Where FROM opens a subquery, the '(' stops the scan at once and the result is empty.
        return sql.mid(i, j - i);
    }
    return QString();
}

// Reads FROM, the table, an optional AS and the alias in turn. "from public.CLIENTE as C" gives C,
// "from CLIENTE left join ..." gives nothing because LEFT is in the list, and "from A, B" gives
// nothing because a comma follows. A quoted alias comes back with its quotes, ready to be put in
// front of a column.
QString TnSQLTexto::AliasDoFrom(const QString& sql)
{
    // Words that may follow the table where it takes no alias.
    static const QLatin1String kNaoAlias[] = {
        QLatin1String("WHERE"), QLatin1String("GROUP"), QLatin1String("HAVING"), QLatin1String("ORDER"),
        QLatin1String("LIMIT"), QLatin1String("OFFSET"), QLatin1String("UNION"), QLatin1String("EXCEPT"),
        QLatin1String("INTERSECT"), QLatin1String("FETCH"), QLatin1String("WINDOW"), QLatin1String("FOR"),
        QLatin1String("JOIN"), QLatin1String("INNER"), QLatin1String("LEFT"), QLatin1String("RIGHT"),
        QLatin1String("FULL"), QLatin1String("CROSS"), QLatin1String("NATURAL"), QLatin1String("ON"),
        QLatin1String("USING")};
    auto branco = [](const TnSQLTexto& l) {
        return l.Atual() == Peca::Comentario || (l.Atual() == Peca::Outro && l.Trecho().trimmed().isEmpty());
    };
    TnSQLTexto l(sql);
    while (l.Proxima() != Peca::Fim)
        if (l.Profundidade() == 0 && l.EhPalavra(QLatin1String("FROM"))) break;
    if (l.Atual() == Peca::Fim) return QString();
    // The table: names (words or quoted) joined by '.'.
    Peca p = l.Proxima();
    while (p != Peca::Fim && branco(l)) p = l.Proxima();
    auto nome = [](Peca p) { return p == Peca::Palavra || p == Peca::NomeAspas || p == Peca::Literal; };
    if (!nome(p)) return QString();
    for (;;) {
        p = l.Proxima();
        // The loop ends with `p` already on the piece after the table name, which the blank
        // skipping below takes as its start.
        if (p != Peca::Outro || l.Trecho() != u".") break;
        p = l.Proxima();
        if (!nome(p)) return QString();
    }
    // Blanks, an optional AS, blanks, and the alias.
    while (p != Peca::Fim && branco(l)) p = l.Proxima();
    if (l.EhPalavra(QLatin1String("AS"))) {
        p = l.Proxima();
        while (p != Peca::Fim && branco(l)) p = l.Proxima();
    }
    if (p == Peca::NomeAspas || p == Peca::Literal) return l.Trecho().toString();
    if (p != Peca::Palavra) return QString();
    for (const auto& k : kNaoAlias)
        if (l.EhPalavra(k)) return QString();
    return l.Trecho().toString();
}

// Gathers text in `atual` and closes a statement only at a line break, when the last non-blank
// character gathered is ';'. "A; B;" on one line thus stays one statement, "A; B". A line break
// inside a literal is part of the literal's piece and is not seen as an end of line.
QStringList TnSQLTexto::Comandos(const QString& texto)
{
    // Done before reading, so a carriage return inside a literal goes as well.
    const QString t = QString(texto).remove(u'\r');
    QStringList comandos;
    QString atual;
    auto fimDeLinha = [&]() {
        qsizetype fim = atual.size();
        while (fim > 0 && atual[fim - 1].isSpace()) --fim;
        if (fim > 0 && atual[fim - 1] == u';') {
            const QString cmd = atual.left(fim - 1).trimmed();
            if (!cmd.isEmpty()) comandos << cmd;
            atual.clear();
        }
    };
    TnSQLTexto l(t);
    Peca ultima = Peca::Fim;
    for (Peca p = l.Proxima(); p != Peca::Fim; p = l.Proxima()) {
        ultima = p;
        const QStringView trecho = l.Trecho();
        // The comment is dropped but its line break still comes as the next piece, so "A; -- note"
        // ends its statement. Block comments are kept in the text.
        if (p == Peca::Comentario && trecho.startsWith(u'-')) continue;
        atual += trecho;
        if (p == Peca::Outro && trecho == u"\n") fimDeLinha();
    }
    // A ';' inside a quote left open is not the end of a statement.
    if (ultima != Peca::Literal && ultima != Peca::NomeAspas) fimDeLinha();
    const QString resto = atual.trimmed();
    if (!resto.isEmpty()) comandos << resto;
    return comandos;
}

// Each occurrence is replaced whatever its depth, and `nova` is not searched again, so it may
// contain `palavra` itself.
QString TnSQLTexto::TrocarPalavra(const QString& sql, QLatin1String palavra, const QString& nova)
{
    QString out;
    out.reserve(sql.size());
    TnSQLTexto l(sql);
    qsizetype copiado = 0;
    while (l.Proxima() != Peca::Fim) {
        if (!l.EhPalavra(palavra)) continue;
        out += QStringView(sql).mid(copiado, l.Inicio() - copiado);
        out += nova;
        copiado = l.Fim();
    }
    out += QStringView(sql).mid(copiado);
    return out;
}

// One CASE for each position. For '7' the trim leaves an empty text and the 7 is kept; for '-' the
// trim leaves '-' and the position adds an empty text. With `semZeros` a '0' is no longer trimmed
// away, so it is dropped like any other character: "0102" gives "12".
QString TnSQLTexto::DigitosSQL(const QString& expressao, bool semZeros)
{
    // Character by character, each kept when trimming the digits off it
    // leaves nothing (a character past the end is empty and adds nothing): a
    // flat chain of '||' that the engines' parsers take at any length (a
    // nesting of replace() calls overflows SQLite's), short enough that
    // PostgreSQL keeps an index on it in its catalog row. The index built on
    // this text and the lookups that use it read alike.
    const QString digitos = semZeros ? QStringLiteral("'123456789'") : QStringLiteral("'0123456789'");
    QStringList partes;
    for (int i = 1; i <= kCaracteresDigitosSQL; ++i) {
        const QString c = QStringLiteral("substr(%1, %2, 1)").arg(expressao).arg(i);
        // Both arguments go into one arg() call, which fills the places in a single pass; a '%'
        // sequence brought in by `c` is not taken for a place to fill.
        partes << QStringLiteral("CASE WHEN trim(%1, %2) = '' THEN %1 ELSE '' END").arg(c, digitos);
    }
    // The outer test is what keeps NULL: for a null expression each inner CASE falls to its ELSE,
    // and the joined result would be an empty text.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE %2 END").arg(expressao, partes.join(QStringLiteral(" || ")));
}

// A call is rewritten only when all its arguments match; otherwise nothing is copied and its text
// stays as written. For example, regexp_replace(F, '[^0-9]', '', 'g') becomes the CASE expression
// of DigitosSQL("F") in parentheses.
QString TnSQLTexto::SemRegexpDigitos(const QString& sql)
{
    QString out;
    qsizetype copiado = 0;
    TnSQLTexto l(sql);
    while (l.Proxima() != Peca::Fim) {
        if (!l.EhPalavra(QLatin1String("regexp_replace"))) continue;
        const qsizetype inicio = l.Inicio();
        if (l.ProximaSignificativa() != Peca::Outro || l.Trecho() != u"(") continue;
        // The '(' reports the level outside it, so the arguments are one deeper. In
        // regexp_replace(coalesce(A, B), ...) the comma between A and B is at level 2 and is
        // skipped, while the one that ends the argument is at level 1.
        const int nivel = l.Profundidade() + 1;
        const qsizetype deExpressao = l.Fim();
        // the first argument: up to the comma of this call's own level
        qsizetype ateExpressao = -1;
        for (Peca p = l.Proxima(); p != Peca::Fim; p = l.Proxima())
            if (p == Peca::Outro && l.Trecho() == u"," && l.Profundidade() == nivel) {
                ateExpressao = l.Inicio();
                break;
            }
        if (ateExpressao < 0) break;
        // then '[^0-9]' or '[^1-9]', '', 'g' and the closing parenthesis
        const auto literal = [&l](QStringView v) { return l.ProximaSignificativa() == Peca::Literal && l.Trecho() == v; };
        const auto sinal = [&l](QStringView v) { return l.ProximaSignificativa() == Peca::Outro && l.Trecho() == v; };
        if (l.ProximaSignificativa() != Peca::Literal) continue;
        const bool zeros = l.Trecho() == u"'[^1-9]'";
        if (!zeros && l.Trecho() != u"'[^0-9]'") continue;
        // Each test reads one more piece, so the order must be that of the call, and the || stops
        // at the first piece that differs.
        if (!sinal(u",") || !literal(u"''") || !sinal(u",") || !literal(u"'g'") || !sinal(u")")) continue;
        out += QStringView(sql).mid(copiado, inicio - copiado);
        // the expression may itself hold such a call
        out += u'(' + DigitosSQL(SemRegexpDigitos(sql.mid(deExpressao, ateExpressao - deExpressao).trimmed()), zeros) + u')';
        copiado = l.Fim();
    }
    out += QStringView(sql).mid(copiado);
    return out;
}

// Only one word is removed, and only when it is the first significant piece; blanks or comments
// before it are kept. "and A = 1" becomes " A = 1".
QString TnSQLTexto::SemConectivoInicial(const QString& condicao)
{
    TnSQLTexto l(condicao);
    l.ProximaSignificativa();
    if (!l.EhPalavra(QLatin1String("WHERE")) && !l.EhPalavra(QLatin1String("AND"))) return condicao;
    return condicao.left(l.Inicio()) + condicao.mid(l.Fim());
}

// Counts the '?' passed so far, which is also the 0-based position of the next one: in "A = ? and
// R.B = ?" the search for B gives 1.
int TnSQLTexto::MarcadorComparadoCom(const QString& sql, QStringView coluna)
{
    int marcadores = 0;
    TnSQLTexto l(sql);
    for (Peca p = l.ProximaSignificativa(); p != Peca::Fim; p = l.ProximaSignificativa()) {
        if (p == Peca::Marcador) {
            ++marcadores;
            continue;
        }
        // The column, qualified or not ("R.COLUNA" ends with it), then "= ?".
        if (!l.EhNome() || l.Nome().compare(coluna, Qt::CaseInsensitive) != 0) continue;
        // Looks ahead on a copy. The reader itself stays on the column, so a '?' the look-ahead
        // passes over is still counted by the loop.
        TnSQLTexto depois = l;
        if (depois.ProximaSignificativa() == Peca::Outro && depois.Trecho() == u"="
            && depois.ProximaSignificativa() == Peca::Marcador)
            return marcadores;
    }
    return -1;
}

QString TnSQLTexto::TabelaEscrita(const QString& sql)
{
    TnSQLTexto l(sql);
    l.ProximaSignificativa();
    if (l.EhPalavra(QLatin1String("WITH"))) {
        // The statement after the common table expressions.
        while (l.ProximaSignificativa() != Peca::Fim) {
            if (l.Profundidade() == 0
                && (l.EhPalavra(QLatin1String("INSERT")) || l.EhPalavra(QLatin1String("UPDATE"))
                    || l.EhPalavra(QLatin1String("DELETE")) || l.EhPalavra(QLatin1String("SELECT"))))
                break;
        }
    }
    // The next piece when it is the word `w` (then read); false otherwise.
    auto se = [&l](QLatin1String w) {
        // The copy becomes the reader only when the word matches, so an absent optional word
        // leaves the next piece unread for whoever comes next.
        TnSQLTexto seguinte = l;
        seguinte.ProximaSignificativa();
        if (!seguinte.EhPalavra(w)) return false;
        l = seguinte;
        return true;
    };
    if (l.EhPalavra(QLatin1String("INSERT")) || l.EhPalavra(QLatin1String("REPLACE"))) {
        if (se(QLatin1String("OR"))) l.ProximaSignificativa(); // INSERT OR REPLACE/IGNORE ...
        if (!se(QLatin1String("INTO"))) return QString();
    } else if (l.EhPalavra(QLatin1String("UPDATE"))) {
        if (se(QLatin1String("OR"))) l.ProximaSignificativa();
        se(QLatin1String("ONLY"));
    } else if (l.EhPalavra(QLatin1String("DELETE"))) {
        if (!se(QLatin1String("FROM"))) return QString();
        se(QLatin1String("ONLY"));
    } else {
        return QString();
    }
    l.ProximaSignificativa();
    if (!l.EhNome()) return QString();
    // The name with its dotted parts (public."ContaRecebida").
    const qsizetype inicio = l.Inicio();
    qsizetype fim = l.Fim();
    for (;;) {
        // Uses Proxima, not ProximaSignificativa: the dotted parts must touch, and a blank ends
        // the name.
        TnSQLTexto seguinte = l;
        if (seguinte.Proxima() != Peca::Outro || seguinte.Trecho() != u".") break;
        seguinte.Proxima();
        if (!seguinte.EhNome()) break;
        l = seguinte;
        fim = l.Fim();
    }
    return NomeTabela(sql.mid(inicio, fim - inicio));
}

// Goes by pieces, so a dot inside quotes does not split: public."A.b" gives A.B.
QString TnSQLTexto::NomeTabela(const QString& nome)
{
    // The last dotted part, outside quotes.
    const QString t = nome.trimmed();
    qsizetype inicio = 0;
    TnSQLTexto l(t);
    while (l.Proxima() != Peca::Fim)
        if (l.Atual() == Peca::Outro && l.Trecho() == u".") inicio = l.Fim();
    QString parte = t.mid(inicio);
    parte.remove(u'"');
    return parte.trimmed().toUpper();
}

// ------------------------------------------------------- rows a write names

namespace {

// The significant pieces of a statement (no blanks, no comments), a run of
// digits taken as one number, each '?' with its position among them.
struct PecaSQL {
    TnSQLTexto::Peca tipo;
    QStringView trecho;
    QString nome;     // of a word or quoted name
    int profundidade;
    int marcador = -1;
    bool numero = false;
};

std::vector<PecaSQL> pecasSignificativas(const QString& sql)
{
    std::vector<PecaSQL> r;
    TnSQLTexto l(sql);
    int marcadores = 0;
    for (auto p = l.ProximaSignificativa(); p != TnSQLTexto::Peca::Fim; p = l.ProximaSignificativa()) {
        PecaSQL x{p, l.Trecho(), l.EhNome() ? l.Nome() : QString(), l.Profundidade()};
        if (p == TnSQLTexto::Peca::Marcador) x.marcador = marcadores++;
        // Blanks have been dropped by now, so only the addresses tell "12" from "1 2": digits are
        // joined when the last piece ends exactly where the new one begins.
        if (p == TnSQLTexto::Peca::Outro && x.trecho.size() == 1 && x.trecho[0].isDigit()) {
            // digits right after one another make one number
            if (!r.empty() && r.back().numero && r.back().trecho.data() + r.back().trecho.size() == x.trecho.data()) {
                r.back().trecho = QStringView(r.back().trecho.data(), r.back().trecho.size() + 1);
                continue;
            }
            x.numero = true;
        }
        r.push_back(std::move(x));
    }
    return r;
}

// A cursor that moves only forward. Ler and LerSimbolo leave it in place when they fail, but
// LerNome, LerValor and LerCondicao may have moved it before giving false. Callers therefore give
// up on a false or, as lerInsercao does, skip the rest of the expression from wherever it stopped.
class LeitorEscrita {
public:
    explicit LeitorEscrita(const QString& sql) : m_p(pecasSignificativas(sql)) {}

    bool Fim() const { return m_i >= m_p.size(); }
    const PecaSQL* Atual() const { return Fim() ? nullptr : &m_p[m_i]; }
    void Avancar() { ++m_i; }
    bool Palavra(QLatin1String w) const
    {
        const PecaSQL* p = Atual();
        return p && p->tipo == TnSQLTexto::Peca::Palavra && p->trecho.compare(w, Qt::CaseInsensitive) == 0;
    }
    bool Simbolo(QStringView s) const
    {
        const PecaSQL* p = Atual();
        return p && p->tipo == TnSQLTexto::Peca::Outro && p->trecho == s;
    }
    bool Nome() const
    {
        const PecaSQL* p = Atual();
        return p && (p->tipo == TnSQLTexto::Peca::Palavra || p->tipo == TnSQLTexto::Peca::NomeAspas);
    }
    // Reads `w` when it comes next.
    bool Ler(QLatin1String w)
    {
        if (!Palavra(w)) return false;
        Avancar();
        return true;
    }
    bool LerSimbolo(QStringView s)
    {
        if (!Simbolo(s)) return false;
        Avancar();
        return true;
    }
    // A name with its dotted parts; gives the last part in upper case.
    bool LerNome(QString& ultimo)
    {
        if (!Nome()) return false;
        ultimo = Atual()->nome;
        Avancar();
        while (Simbolo(u".")) {
            Avancar();
            if (!Nome()) return false;
            ultimo = Atual()->nome;
            Avancar();
        }
        ultimo = ultimo.toUpper();
        return true;
    }
    // A single value: '?', ':name', a string literal, a whole number (with
    // its sign) or NULL (`nulo`).
    bool LerValor(TnEscritaSQL::Valor& v, bool& nulo)
    {
        nulo = false;
        const PecaSQL* p = Atual();
        if (!p) return false;
        v = TnEscritaSQL::Valor();
        switch (p->tipo) {
        case TnSQLTexto::Peca::Marcador:
            v.Marcador = p->marcador;
            Avancar();
            return true;
        case TnSQLTexto::Peca::Parametro:
            v.Parametro = p->trecho.mid(1).toString();
            Avancar();
            return true;
        case TnSQLTexto::Peca::Literal: {
            QStringView t = p->trecho.mid(1);
            // A literal whose text has no quote at its end is refused.
            if (!t.endsWith(u'\'')) return false;
            t.chop(1);
            v.Literal = t.toString().replace(QStringLiteral("''"), QStringLiteral("'"));
            Avancar();
            return true;
        }
        case TnSQLTexto::Peca::Palavra:
            if (!Palavra(QLatin1String("NULL"))) return false;
            nulo = true;
            Avancar();
            return true;
        default:
            break;
        }
        bool negativo = false;
        if (Simbolo(u"-") || Simbolo(u"+")) {
            negativo = Simbolo(u"-");
            Avancar();
        }
        p = Atual();
        if (!p || !p->numero) return false;
        bool ok = false;
        // Digits too large for 64 bits make the conversion fail, and the value is refused rather
        // than cut. The sign is applied afterwards, so the magnitude alone must fit.
        const qlonglong n = p->trecho.toLongLong(&ok);
        if (!ok) return false;
        Avancar();
        if (Simbolo(u".")) return false; // a fraction: not a key
        v.Literal = negativo ? -n : n;
        return true;
    }
    // Skips to the end of an expression: up to a ',' or ')', or the word
    // WHERE, FROM or RETURNING, at `prof`.
    void PularExpressao(int prof)
    {
        while (const PecaSQL* p = Atual()) {
            // A lower level means the enclosing parenthesis is already behind. The ')' that closes
            // the list itself still reports `prof`, so it is caught below and left for the caller
            // to read.
            if (p->profundidade < prof) return;
            if (p->profundidade == prof) {
                if (p->tipo == TnSQLTexto::Peca::Outro && (p->trecho == u"," || p->trecho == u")")) return;
                if (Palavra(QLatin1String("WHERE")) || Palavra(QLatin1String("FROM")) || Palavra(QLatin1String("RETURNING")))
                    return;
            }
            Avancar();
        }
    }
    // The rest is nothing, a ';' or a RETURNING clause.
    bool FimDoComando()
    {
        while (LerSimbolo(u";")) {}
        return Fim() || Palavra(QLatin1String("RETURNING"));
    }
    // "column = value" terms joined by AND (a term may be written the other
    // way round), up to the end of the statement.
    bool LerCondicao(TnEscritaSQL& e)
    {
        for (;;) {
            QString coluna;
            TnEscritaSQL::Valor v;
            bool nulo = false;
            // NULL is also a word and would pass for a column name; it is sent to LerValor so that
            // `nulo` is set.
            if (Nome() && !Palavra(QLatin1String("NULL"))) {
                if (!LerNome(coluna) || !LerSimbolo(u"=") || !LerValor(v, nulo)) return false;
            } else {
                if (!LerValor(v, nulo) || !LerSimbolo(u"=") || !LerNome(coluna)) return false;
            }
            if (nulo) return false; // "= NULL" names no row
            e.Colunas << coluna;
            e.Valores << v;
            if (Ler(QLatin1String("AND"))) continue;
            return FimDoComando();
        }
    }

private:
    std::vector<PecaSQL> m_p;
    size_t m_i = 0;
};

bool lerInsercao(LeitorEscrita& l, TnEscritaSQL& e)
{
    // INSERT INTO name (columns) VALUES (values) of one row.
    if (!l.Ler(QLatin1String("INSERT")) || !l.Ler(QLatin1String("INTO"))) return false;
    QString tabela;
    if (!l.LerNome(tabela) || !l.LerSimbolo(u"(")) return false;
    QStringList colunas;
    for (;;) {
        QString c;
        if (!l.LerNome(c)) return false;
        colunas << c;
        if (l.LerSimbolo(u",")) continue;
        if (l.LerSimbolo(u")")) break;
        return false;
    }
    if (!l.Ler(QLatin1String("VALUES")) || !l.LerSimbolo(u"(")) return false;
    for (qsizetype k = 0;; ++k) {
        // More values than columns fail here, and fewer fail at the closing parenthesis. (A, B, C)
        // VALUES (?, now(), 3) gives A with marker 0 and C with the literal 3; B is left out.
        if (k >= colunas.size()) return false;
        TnEscritaSQL::Valor v;
        bool nulo = false;
        // A value counts only when the list goes on or closes right after it: in "? + 1" the '?'
        // is read, but the '+' makes it an expression.
        const bool simples = l.LerValor(v, nulo) && (l.Simbolo(u",") || l.Simbolo(u")"));
        if (!simples) l.PularExpressao(1); // an expression: the column is not told
        else if (nulo) v.Literal = QVariant();
        if (simples) {
            e.Colunas << colunas[k];
            e.Valores << v;
        }
        if (l.LerSimbolo(u",")) continue;
        if (!l.LerSimbolo(u")") || k + 1 != colunas.size()) return false;
        break;
    }
    // A second row leaves a ',' here, so an INSERT of several rows is refused.
    return l.FimDoComando();
}

bool lerAlteracao(LeitorEscrita& l, TnEscritaSQL& e)
{
    // UPDATE [ONLY] name [[AS] alias] SET col = expr, ... WHERE terms
    if (!l.Ler(QLatin1String("UPDATE"))) return false;
    l.Ler(QLatin1String("ONLY"));
    QString tabela;
    if (!l.LerNome(tabela)) return false;
    l.Ler(QLatin1String("AS"));
    // Without AS, any name other than SET is taken as the alias.
    if (l.Nome() && !l.Palavra(QLatin1String("SET"))) l.Avancar();
    if (!l.Ler(QLatin1String("SET"))) return false;
    QSet<QString> definidas;
    for (;;) {
        QString c;
        if (!l.LerNome(c) || !l.LerSimbolo(u"=")) return false;
        definidas.insert(c);
        l.PularExpressao(0);
        if (l.LerSimbolo(u",")) continue;
        break;
    }
    // Whatever else ends the list (FROM, no WHERE ...) makes it set-based.
    if (!l.Ler(QLatin1String("WHERE")) || !l.LerCondicao(e)) return false;
    // In "set A = 2 where A = 1" the row no longer has A = 1 once written, so the terms would not
    // find it again.
    for (const QString& c : e.Colunas)
        if (definidas.contains(c)) return false;
    return true;
}

bool lerExclusao(LeitorEscrita& l, TnEscritaSQL& e)
{
    // DELETE FROM [ONLY] name [[AS] alias] WHERE terms
    if (!l.Ler(QLatin1String("DELETE")) || !l.Ler(QLatin1String("FROM"))) return false;
    l.Ler(QLatin1String("ONLY"));
    QString tabela;
    if (!l.LerNome(tabela)) return false;
    l.Ler(QLatin1String("AS"));
    // WHERE is itself a word and would otherwise be swallowed as the alias.
    if (l.Nome() && !l.Palavra(QLatin1String("WHERE"))) l.Avancar();
    return l.Ler(QLatin1String("WHERE")) && l.LerCondicao(e);
}

} // namespace

// The table and the rows are told separately: a write the small grammar does not follow, such as
// one beginning with WITH or an INSERT OR REPLACE, still gives its table, with Nomeia false.
TnEscritaSQL TnSQLTexto::LerEscrita(const QString& sql)
{
    TnEscritaSQL e;
    e.Tabela = TabelaEscrita(sql);
    if (e.Tabela.isEmpty()) return e;
    LeitorEscrita l(sql);
    e.Insercao = l.Palavra(QLatin1String("INSERT"));
    bool ok = false;
    if (e.Insercao) ok = lerInsercao(l, e);
    else if (l.Palavra(QLatin1String("UPDATE"))) ok = lerAlteracao(l, e);
    else if (l.Palavra(QLatin1String("DELETE"))) ok = lerExclusao(l, e);
    e.Nomeia = ok && !e.Colunas.isEmpty();
    // A reading that failed halfway may have stored some terms; they are cleared so that a partial
    // list is not taken for the whole condition.
    if (!e.Nomeia) {
        e.Colunas.clear();
        e.Valores.clear();
    }
    return e;
}
