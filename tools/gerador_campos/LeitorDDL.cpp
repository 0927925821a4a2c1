/*
 * Replays SQL schema text in memory to know which tables and columns exist after it, with no
 * database. Ler cuts a file into pieces, groups them into statements at each ';' and hands each
 * one, wrapped in a Comando cursor, to Aplicador, which changes the table map that the LeitorDDL
 * object keeps between calls. Files must therefore be read in the order they are meant to run: an
 * ALTER TABLE finds only tables created by earlier statements. Column types and constraints are
 * skipped over, not checked. A statement that cannot be followed stops the reading with an ErroDDL
 * naming file and line.
 */
#include "LeitorDDL.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace gerador_campos {

// what() gives the parts joined, as in "a.sql:12: message", while the fields keep them apart for a
// caller that needs only one.
ErroDDL::ErroDDL(const std::string& arquivo, int linha, const std::string& mensagem)
    : std::runtime_error(arquivo + ':' + std::to_string(linha) + ": " + mensagem),
      Arquivo(arquivo), Linha(linha), Mensagem(mensagem)
{
}

namespace {

std::string maiusculas(std::string s)
{
    // The cast matters: std::toupper is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Owns a copy of its text, so it does not depend on the string_view it was cut from. The type
// keeps a quoted "TABLE" from being taken for the keyword TABLE.
struct Peca {
    enum Tipo { Palavra, Citado, Texto, Simbolo };
    Tipo tipo;
    std::string valor; // a quoted name without its quotes
    int linha;
    bool fimDeLinha = false; // nothing but blanks and comments after it on its line
};

// The pieces of one file: words, quoted names, text literals and symbols,
// without blanks and comments.
std::vector<Peca> pecas(std::string_view t, const std::string& arquivo)
{
    std::vector<Peca> out;
    int linha = 1;
    size_t i = 0;
    const size_t n = t.size();
    // Runs at each line break outside a quote and at the end of the text, before `linha` advances.
    // The line comparison keeps blank or comment-only lines from marking a piece of an earlier
    // line.
    auto fechaLinha = [&]() {
        if (!out.empty() && out.back().linha == linha) out.back().fimDeLinha = true;
    };
    while (i < n) {
        const char c = t[i];
        if (c == '\n') {
            fechaLinha();
            ++linha;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < n && t[i + 1] == '-') {
            while (i < n && t[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && t[i + 1] == '*') {
            const int inicio = linha;
            i += 2;
            while (i + 1 < n && !(t[i] == '*' && t[i + 1] == '/')) {
                if (t[i] == '\n') {
                    fechaLinha();
                    ++linha;
                }
                ++i;
            }
            // The loop stops with i + 1 < n only when it found the closing mark. The error gives
            // the line where the comment opened, as `linha` may be far below by now.
            if (i + 1 >= n) throw ErroDDL(arquivo, inicio, "comment '/*' not closed");
            i += 2;
        } else if (c == '\'' || c == '"') {
            const int inicio = linha;
            std::string valor;
            ++i;
            for (;;) {
                if (i >= n) throw ErroDDL(arquivo, inicio, std::string("quote ") + c + " not closed");
                if (t[i] == c) {
                    // A doubled quote stands for one quote inside the value: 'a''b' gives a'b. It
                    // must be tested before closing, or the literal would split in two.
                    if (i + 1 < n && t[i + 1] == c) {
                        valor += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (t[i] == '\n') ++linha;
                valor += t[i++];
            }
            out.push_back({c == '"' ? Peca::Citado : Peca::Texto, valor, inicio});
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            // Numbers become words too: 10.5 gives the word 10, the symbol '.' and the word 5. A
            // '$' may continue a word but not start one.
            const size_t inicio = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_' || t[i] == '$')) ++i;
            out.push_back({Peca::Palavra, std::string(t.substr(inicio, i - inicio)), linha});
        } else {
            out.push_back({Peca::Simbolo, std::string(1, c), linha});
            ++i;
        }
    }
    fechaLinha();
    return out;
}

// One statement: its pieces, read from the front.
class Comando {
public:
    // Takes over the pieces but only refers to the file name, which must outlive this object.
    Comando(std::vector<Peca> p, const std::string& arquivo) : m_p(std::move(p)), m_arquivo(arquivo) {}

    bool Fim() const { return m_i >= m_p.size(); }
    // At the end of the statement this gives the line of the last piece. It needs at least one
    // piece, so errors about an empty element go through the enclosing Comando.
    int Linha() const { return m_p[std::min(m_i, m_p.size() - 1)].linha; }
    [[noreturn]] void Falha(const std::string& msg) const { throw ErroDDL(m_arquivo, Linha(), msg); }

    // The next piece is the keyword `k` (an unquoted word, any case).
    bool Eh(const char* k) const
    {
        // `k` must be given in upper case, since only the piece is folded.
        return !Fim() && m_p[m_i].tipo == Peca::Palavra && maiusculas(m_p[m_i].valor) == k;
    }
    bool Aceita(const char* k)
    {
        if (!Eh(k)) return false;
        ++m_i;
        return true;
    }
    bool Aceita(std::initializer_list<const char*> ks)
    {
        // All or nothing: when a later keyword is missing the position goes back, so the words
        // already matched can still be read as something else.
        const size_t i = m_i;
        for (const char* k : ks)
            if (!Aceita(k)) {
                m_i = i;
                return false;
            }
        return true;
    }
    void Espera(const char* k)
    {
        if (!Aceita(k)) Falha(std::string("expected ") + k + Depois());
    }
    bool AceitaSimbolo(char s)
    {
        if (Fim() || m_p[m_i].tipo != Peca::Simbolo || m_p[m_i].valor[0] != s) return false;
        ++m_i;
        return true;
    }
    // A table or column name: an unquoted word (kept in upper case, as the
    // databases fold it) or a quoted name (kept as written).
    std::string Nome(const char* oQue)
    {
        if (Fim()) Falha(std::string("expected ") + oQue + " at the end of the statement");
        const Peca& p = m_p[m_i];
        // Words can be numbers here, and a name cannot start with a digit.
        if (p.tipo == Peca::Palavra && !std::isdigit(static_cast<unsigned char>(p.valor[0]))) {
            ++m_i;
            return maiusculas(p.valor);
        }
        if (p.tipo == Peca::Citado) {
            ++m_i;
            return p.valor;
        }
        Falha(std::string("expected ") + oQue + Depois());
    }
    // A name, possibly qualified by a schema ("public.X"): the last part.
    std::string NomeTabela()
    {
        std::string nome = Nome("a table name");
        while (AceitaSimbolo('.')) nome = Nome("a table name");
        return nome;
    }
    // The pieces up to the ',' or ')' that closes the current level, not
    // consumed; the position moves past them.
    std::vector<Peca> AteVirgula()
    {
        std::vector<Peca> out;
        int nivel = 0;
        while (!Fim()) {
            const Peca& p = m_p[m_i];
            if (p.tipo == Peca::Simbolo) {
                if (p.valor == "(") ++nivel;
                // The level is compared before it drops. In "PRECO NUMERIC(10,2), NOME" the '('
                // raises it to 1, so the inner comma is kept, the ')' brings it back to 0 without
                // stopping, and the next comma ends the element.
                if (p.valor == ")" && nivel-- == 0) break;
                if (p.valor == "," && nivel == 0) break;
            }
            out.push_back(p);
            ++m_i;
        }
        return out;
    }
    // Tail for an error message, with its own leading space or comma. It describes the piece at
    // the current position, so it is only useful while the unexpected piece has not been consumed.
    std::string Depois() const
    {
        if (Fim()) return " at the end of the statement";
        const Peca& p = m_p[m_i];
        return p.tipo == Peca::Citado ? ", found \"" + p.valor + '"'
               : p.tipo == Peca::Texto ? ", found '" + p.valor + '\''
                                         : ", found '" + p.valor + '\'';
    }
    // The next piece opens a table constraint of a column list.
    bool AbreRestricao() const { return Eh("CONSTRAINT") || Eh("PRIMARY") || Eh("UNIQUE") || Eh("CHECK") || Eh("FOREIGN") || Eh("EXCLUDE"); }
    void EsperaFim()
    {
        if (!Fim()) Falha("unexpected text" + Depois());
    }

private:
    std::vector<Peca> m_p;
    size_t m_i = 0;
    const std::string& m_arquivo;
};

bool identificadorCpp(const std::string& s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Applies statements directly to the map it was given, keeping no copy, so what one statement
// changes is seen by the next.
class Aplicador {
public:
    Aplicador(std::map<std::string, Tabela>& tabelas, const std::string& arquivo)
        : m_tabelas(tabelas), m_arquivo(arquivo)
    {
    }

    void Aplicar(Comando& c)
    {
        if (c.Aceita("CREATE")) {
            if (c.Aceita("TABLE")) return criarTabela(c);
            // Indexes and views name no new column of a table.
            if (c.Aceita("INDEX") || c.Aceita({"UNIQUE", "INDEX"}) || c.Aceita("VIEW")) return;
        } else if (c.Aceita("ALTER")) {
            c.Espera("TABLE");
            return alterarTabela(c);
        } else if (c.Aceita("DROP")) {
            if (c.Aceita("TABLE")) return apagarTabela(c);
            if (c.Aceita("INDEX") || c.Aceita("VIEW")) return;
        } else if (c.Eh("INSERT") || c.Eh("UPDATE") || c.Eh("DELETE")) {
            // Returns without reading the rest, so the contents of these statements are never
            // checked.
            return; // rows, not columns
        }
        c.Falha("statement not understood (a schema file holds CREATE TABLE, ALTER TABLE, DROP TABLE, "
                "indexes, views and INSERT, UPDATE, DELETE of rows)");
    }

private:
    Tabela* tabela(const std::string& nome)
    {
        // Keys are names in upper case, so lookup ignores case, while Tabela::Nome keeps a quoted
        // name as written. Insertions and removals must fold the key the same way.
        const auto it = m_tabelas.find(maiusculas(nome));
        return it == m_tabelas.end() ? nullptr : &it->second;
    }
    Tabela& tabelaExistente(Comando& c, const std::string& nome)
    {
        Tabela* t = tabela(nome);
        if (!t) c.Falha("table " + nome + " does not exist here");
        return *t;
    }
    static auto coluna(Tabela& t, const std::string& nome)
    {
        return std::find_if(t.Colunas.begin(), t.Colunas.end(),
                            [&](const std::string& c) { return maiusculas(c) == maiusculas(nome); });
    }
    // For names that enter the table: created, added or the target of a rename. Names of existing
    // columns are read with Comando::Nome and just looked up.
    std::string nomeColuna(Comando& c)
    {
        const std::string nome = c.Nome("a column name");
        if (!identificadorCpp(nome)) c.Falha("column name \"" + nome + "\" is not a valid C++ identifier");
        // The header of the table names the table itself "Tabela".
        if (nome == "Tabela") c.Falha("a column cannot be named \"Tabela\"");
        return nome;
    }
    void adicionarColuna(Comando& c, Tabela& t, const std::string& nome)
    {
        if (coluna(t, nome) != t.Colunas.end()) c.Falha("column " + nome + " already exists in " + t.Nome);
        t.Colunas.push_back(nome);
    }

    void criarTabela(Comando& c)
    {
        const bool seNaoExiste = c.Aceita({"IF", "NOT", "EXISTS"});
        const std::string nome = c.NomeTabela();
        if (!identificadorCpp(nome)) c.Falha("table name \"" + nome + "\" is not a valid C++ identifier");
        if (c.Eh("AS")) c.Falha("CREATE TABLE ... AS names no columns: list them");
        if (!c.AceitaSimbolo('(')) c.Falha("expected '(' after CREATE TABLE " + nome + c.Depois());
        Tabela nova{nome, {}};
        for (;;) {
            if (c.Fim()) c.Falha("column list of " + nome + " not closed");
            // Each element gets its own cursor, so its end means the end of that column's
            // definition: for "(ID, NOME TEXT)" the first element ends right after ID and is
            // refused for having no type.
            Comando elemento(c.AteVirgula(), m_arquivo);
            // Reached by "(ID INT,)": after the comma, AteVirgula stops at once on the ')'.
            if (elemento.Fim()) c.Falha("empty element in the column list of " + nome);
            // Table constraints name existing columns, not new ones.
            if (!elemento.AbreRestricao()) {
                const std::string col = nomeColuna(elemento);
                if (elemento.Fim()) elemento.Falha("column " + col + " of " + nome + " has no type");
                adicionarColuna(elemento, nova, col);
            }
            if (c.AceitaSimbolo(')')) break;
            if (!c.AceitaSimbolo(',')) c.Falha("expected ',' or ')' in the column list of " + nome + c.Depois());
        }
        // A list made only of table constraints gets here with no column.
        if (nova.Colunas.empty()) c.Falha("table " + nome + " has no column");
        // Table options (WITHOUT ROWID, STRICT) add no column.
        while (c.Aceita("WITHOUT") || c.Aceita("ROWID") || c.Aceita("STRICT") || c.AceitaSimbolo(',')) {
        }
        c.EsperaFim();
        // Tested only after the whole statement was read, so IF NOT EXISTS on a known table still
        // has its column list checked. The existing table then stays as it is, even if the lists
        // differ.
        if (tabela(nome)) {
            if (seNaoExiste) return;
            c.Falha("table " + nome + " already exists");
        }
        m_tabelas.emplace(maiusculas(nome), std::move(nova));
    }

    void alterarTabela(Comando& c)
    {
        c.Aceita({"IF", "EXISTS"});
        Tabela& t = tabelaExistente(c, c.NomeTabela());
        if (c.Aceita("ADD")) {
            // As in CREATE TABLE, a constraint adds no column, and the rest of it is left unread.
            if (c.AbreRestricao()) return;
            c.Aceita("COLUMN");
            const bool seNaoExiste = c.Aceita({"IF", "NOT", "EXISTS"});
            const std::string col = nomeColuna(c);
            if (c.Fim()) c.Falha("column " + col + " of " + t.Nome + " has no type");
            if (seNaoExiste && coluna(t, col) != t.Colunas.end()) return;
            adicionarColuna(c, t, col);
            return; // the rest is the column's type and constraints
        } else if (c.Aceita("DROP")) {
            c.Aceita("COLUMN");
            const bool seExiste = c.Aceita({"IF", "EXISTS"});
            const std::string col = c.Nome("a column name");
            const auto it = coluna(t, col);
            if (it == t.Colunas.end()) {
                if (seExiste) return;
                c.Falha("column " + col + " does not exist in " + t.Nome);
            }
            t.Colunas.erase(it);
        } else if (c.Aceita("RENAME")) {
            if (c.Aceita("TO")) {
                const std::string novo = c.NomeTabela();
                if (!identificadorCpp(novo)) c.Falha("table name \"" + novo + "\" is not a valid C++ identifier");
                if (tabela(novo)) c.Falha("table " + novo + " already exists");
                // The columns move out before the old entry is erased, because `t` refers into
                // that entry and must not be used afterwards. A new entry is needed since the map
                // key changes with the name.
                Tabela movida{novo, std::move(t.Colunas)};
                m_tabelas.erase(maiusculas(t.Nome));
                m_tabelas.emplace(maiusculas(novo), std::move(movida));
            } else {
                c.Aceita("COLUMN");
                const std::string antigo = c.Nome("a column name");
                c.Espera("TO");
                const std::string novo = nomeColuna(c);
                const auto it = coluna(t, antigo);
                if (it == t.Colunas.end()) c.Falha("column " + antigo + " does not exist in " + t.Nome);
                // A rename that changes only the case, such as "Nome" to NOME, finds the column
                // itself and must not count as a duplicate.
                if (maiusculas(antigo) != maiusculas(novo) && coluna(t, novo) != t.Colunas.end())
                    c.Falha("column " + novo + " already exists in " + t.Nome);
                *it = novo;
            }
        } else {
            c.Falha("ALTER TABLE " + t.Nome + ": only ADD [COLUMN], DROP [COLUMN] and RENAME are read" + c.Depois());
        }
        // Reached after a DROP or RENAME that took effect; ADD has already returned, since a type
        // follows its name.
        c.EsperaFim();
    }

    void apagarTabela(Comando& c)
    {
        const bool seExiste = c.Aceita({"IF", "EXISTS"});
        const std::string nome = c.NomeTabela();
        if (!tabela(nome)) {
            if (seExiste) return;
            c.Falha("table " + nome + " does not exist here");
        }
        m_tabelas.erase(maiusculas(nome));
        c.EsperaFim();
    }

    std::map<std::string, Tabela>& m_tabelas;
    const std::string& m_arquivo;
};

} // namespace

// Cutting the whole text comes first, so an unclosed quote or comment throws before any table
// changes. An error in a later statement leaves the earlier ones applied.
void LeitorDDL::Ler(std::string_view texto, const std::string& arquivo)
{
    const std::vector<Peca> todas = pecas(texto, arquivo);
    Aplicador aplicador(m_tabelas, arquivo);
    std::vector<Peca> atual;
    auto aplicar = [&]() {
        // A ';' with nothing before it, or a file ending right after one, leaves no pieces, and a
        // Comando needs at least one.
        if (atual.empty()) return;
        Comando c(std::move(atual), arquivo);
        // A moved-from vector has no guaranteed contents; clearing it makes it ready for the next
        // statement.
        atual.clear();
        aplicador.Aplicar(c);
    };
    for (const Peca& p : todas) {
        // A ';' inside a quote is part of that piece's text and does not end the statement. "DROP
        // TABLE A; -- old" passes the check below, while "DROP TABLE A; DROP TABLE B;" throws at
        // the first ';'.
        if (p.tipo == Peca::Simbolo && p.valor == ";") {
            // The loader ends a statement at a ';' that closes a line: one
            // inside a line would send two statements as one.
            if (!p.fimDeLinha) throw ErroDDL(arquivo, p.linha, "';' inside a line: end each statement at the end of its line");
            aplicar();
        } else {
            atual.push_back(p);
        }
    }
    aplicar(); // the loader runs a last statement without ';' too
}

std::vector<Tabela> LeitorDDL::Tabelas() const
{
    // Returns copies ordered by upper-case name, not by creation. Within a table, columns keep the
    // order in which they were added.
    std::vector<Tabela> out;
    out.reserve(m_tabelas.size());
    for (const auto& [chave, t] : m_tabelas) out.push_back(t);
    return out;
}

} // namespace gerador_campos
