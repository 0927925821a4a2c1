/*
 * Builds JSON trees, writes them as compact text and reads them back without turning numbers into
 * doubles. Reading goes from Parse to a recursive-descent reader, which keeps one position in the
 * text and builds the tree through the same factories, Add and Append that callers use; writing
 * walks the tree recursively from ParaJson into a single string. Syntax errors surface as
 * EnException from Parse, while the path lookup on a text and EhJSON turn them into an empty
 * string or false.
 */
#include "core/nJson.h"
#include "core/nExceptions.h"

TnJsonValor TnJsonValor::Booleano(bool valor)
{
    TnJsonValor v;
    v.m_tipo = Tipo::Booleano;
    v.m_booleano = valor;
    return v;
}

TnJsonValor TnJsonValor::Numero(const QString& texto)
{
    TnJsonValor v;
    v.m_tipo = Tipo::Numero;
    v.m_texto = texto;
    return v;
}

TnJsonValor TnJsonValor::Texto(const QString& texto)
{
    TnJsonValor v;
    v.m_tipo = Tipo::Texto;
    v.m_texto = texto;
    return v;
}

TnJsonValor TnJsonValor::Objeto()
{
    TnJsonValor v;
    v.m_tipo = Tipo::Objeto;
    return v;
}

TnJsonValor TnJsonValor::Lista()
{
    TnJsonValor v;
    v.m_tipo = Tipo::Lista;
    return v;
}

QString TnJsonValor::Valor() const
{
    switch (m_tipo) {
    case Tipo::Texto:
    case Tipo::Numero:
        return m_texto;
    case Tipo::Booleano:
        return m_booleano ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

// The name and the value go in at the same index of two parallel lists, which Membro relies on. A
// pointer or reference to a child taken earlier may dangle after this, since the vector can
// reallocate.
TnJsonValor& TnJsonValor::Add(const QString& nome, TnJsonValor valor)
{
    if (m_tipo != Tipo::Objeto) throw EnException(QStringLiteral("Membro JSON \"%1\" acrescentado a um valor que não é objeto.").arg(nome));
    m_nomes.append(nome);
    m_filhos.push_back(std::move(valor));
    return *this;
}

const TnJsonValor* TnJsonValor::Membro(const QString& nome) const
{
    if (m_tipo != Tipo::Objeto) return nullptr;
    const qsizetype i = m_nomes.indexOf(nome);
    return i < 0 ? nullptr : &m_filhos.at(size_t(i));
}

TnJsonValor* TnJsonValor::Membro(const QString& nome)
{
    return const_cast<TnJsonValor*>(static_cast<const TnJsonValor*>(this)->Membro(nome));
}

// Empty steps are skipped, so an empty path gives this value itself and "/data//rps" reads as
// "data/rps". A step into a list or a plain value ends in null, because Membro answers only for
// objects: list items can't be reached by path.
const TnJsonValor* TnJsonValor::Caminho(const QString& caminho) const
{
    const TnJsonValor* v = this;
    for (const QString& passo : caminho.split(u'/', Qt::SkipEmptyParts)) {
        v = v->Membro(passo);
        if (!v) return nullptr;
    }
    return v;
}

TnJsonValor& TnJsonValor::Append(TnJsonValor valor)
{
    if (m_tipo != Tipo::Lista) throw EnException(QStringLiteral("Item JSON acrescentado a um valor que não é lista."));
    m_filhos.push_back(std::move(valor));
    return *this;
}

namespace {

void escreverTexto(QString& saida, const QString& texto)
{
    saida += u'"';
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '"': saida += QStringLiteral("\\\""); break;
        case '\\': saida += QStringLiteral("\\\\"); break;
        case '\b': saida += QStringLiteral("\\b"); break;
        case '\f': saida += QStringLiteral("\\f"); break;
        case '\n': saida += QStringLiteral("\\n"); break;
        case '\r': saida += QStringLiteral("\\r"); break;
        case '\t': saida += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20) saida += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else saida += c;
        }
    }
    saida += u'"';
}

void escrever(QString& saida, const TnJsonValor& v)
{
    switch (v.TipoValor()) {
    case TnJsonValor::Tipo::Nulo: saida += QStringLiteral("null"); break;
    case TnJsonValor::Tipo::Booleano:
    // Numbers go out unquoted exactly as stored, so 1.50 stays 1.50.
    case TnJsonValor::Tipo::Numero: saida += v.Valor(); break;
    case TnJsonValor::Tipo::Texto: escreverTexto(saida, v.Valor()); break;
    case TnJsonValor::Tipo::Objeto:
        saida += u'{';
        for (int i = 0; i < v.QtdeMembros(); ++i) {
            if (i) saida += u',';
            escreverTexto(saida, v.NomeMembro(i));
            saida += u':';
            escrever(saida, v.ValorMembro(i));
        }
        saida += u'}';
        break;
    case TnJsonValor::Tipo::Lista:
        saida += u'[';
        for (int i = 0; i < v.QtdeItens(); ++i) {
            if (i) saida += u',';
            escrever(saida, v.Item(i));
        }
        saida += u']';
        break;
    }
}

// A strict reader (RFC 8259): one value, blanks around it.
class Leitor {
public:
    explicit Leitor(const QString& t) : m_t(t) {}

    TnJsonValor Documento()
    {
        pularBrancos();
        TnJsonValor v = valor(0);
        pularBrancos();
        if (m_i < m_t.size()) falhar(QStringLiteral("conteúdo após o fim do valor"));
        return v;
    }

private:
    [[noreturn]] void falhar(const QString& oque) const
    {
        // The position fills %1 first and the description %2 last; the position is a zero-based
        // index in UTF-16 units.
        throw EnException(SnJsonInvalido.arg(m_i).arg(oque));
    }
    // Past the end this gives U+0000, which matches no token, so callers can peek without testing
    // the bounds first.
    QChar atual() const { return m_i < m_t.size() ? m_t.at(m_i) : QChar(); }
    void pularBrancos()
    {
        while (m_i < m_t.size()) {
            const char16_t c = m_t.at(m_i).unicode();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++m_i;
        }
    }
    void esperar(char c)
    {
        if (atual() != QLatin1Char(c)) falhar(QStringLiteral("esperado '%1'").arg(QLatin1Char(c)));
        ++m_i;
    }
    void palavra(const char* p)
    {
        for (const char* c = p; *c; ++c) esperar(*c);
    }

    TnJsonValor valor(int nivel)
    {
        // Bounds the recursion and so the stack used: the root is level 0, and a value at level
        // 513 is refused.
        if (nivel > 512) falhar(QStringLiteral("aninhamento profundo demais"));
        const QChar c = atual();
        if (c == u'{') return objeto(nivel);
        if (c == u'[') return lista(nivel);
        if (c == u'"') return TnJsonValor::Texto(texto());
        if (c == u't') {
            palavra("true");
            return TnJsonValor::Booleano(true);
        }
        if (c == u'f') {
            palavra("false");
            return TnJsonValor::Booleano(false);
        }
        if (c == u'n') {
            palavra("null");
            return TnJsonValor::Nulo();
        }
        if (c == u'-' || (c >= u'0' && c <= u'9')) return numero();
        falhar(m_i >= m_t.size() ? QStringLiteral("fim inesperado") : QStringLiteral("valor inesperado"));
    }

    TnJsonValor objeto(int nivel)
    {
        esperar('{');
        TnJsonValor o = TnJsonValor::Objeto();
        pularBrancos();
        // The empty object is handled here because the loop insists on a member name, which also
        // makes a trailing comma, as in {"a":1,}, an error.
        if (atual() == u'}') {
            ++m_i;
            return o;
        }
        for (;;) {
            pularBrancos();
            if (atual() != u'"') falhar(QStringLiteral("esperado o nome de um membro"));
            const QString nome = texto();
            pularBrancos();
            esperar(':');
            pularBrancos();
            o.Add(nome, valor(nivel + 1));
            pularBrancos();
            if (atual() == u',') {
                ++m_i;
                continue;
            }
            esperar('}');
            return o;
        }
    }

    TnJsonValor lista(int nivel)
    {
        esperar('[');
        TnJsonValor l = TnJsonValor::Lista();
        pularBrancos();
        // Without this the loop would demand a first item; after a comma another item is required,
        // so [1,] fails at the bracket.
        if (atual() == u']') {
            ++m_i;
            return l;
        }
        for (;;) {
            pularBrancos();
            l.Append(valor(nivel + 1));
            pularBrancos();
            if (atual() == u',') {
                ++m_i;
                continue;
            }
            esperar(']');
            return l;
        }
    }

    int hex4()
    {
        if (m_i + 4 > m_t.size()) falhar(QStringLiteral("escape \\u incompleto"));
        bool ok = false;
        const int v = m_t.mid(m_i, 4).toInt(&ok, 16);
        if (!ok) falhar(QStringLiteral("escape \\u inválido"));
        m_i += 4;
        return v;
    }

    QString texto()
    {
        esperar('"');
        QString s;
        for (;;) {
            if (m_i >= m_t.size()) falhar(QStringLiteral("texto sem aspas de fechamento"));
            const QChar c = m_t.at(m_i++);
            if (c == u'"') return s;
            // Tabs and line breaks are blanks between tokens but must be escaped inside a string.
            if (c.unicode() < 0x20) falhar(QStringLiteral("caractere de controle em texto"));
            if (c != u'\\') {
                s += c;
                continue;
            }
            const QChar e = atual();
            // Steps past the escape letter before the switch, since hex4 reads its digits from
            // m_i; the default case steps back so the error reports the letter's position.
            ++m_i;
            switch (e.unicode()) {
            case '"': s += u'"'; break;
            case '\\': s += u'\\'; break;
            case '/': s += u'/'; break;
            case 'b': s += u'\b'; break;
            case 'f': s += u'\f'; break;
            case 'n': s += u'\n'; break;
            case 'r': s += u'\r'; break;
            case 't': s += u'\t'; break;
            case 'u': s += QChar(char16_t(hex4())); break;
            default: --m_i; falhar(QStringLiteral("escape inválido"));
            }
        }
    }

    // Only checks the grammar while moving m_i and then copies the slice untouched: -0.50e+3
    // passes as sign, zero, fraction and exponent, and is stored as those same characters.
    TnJsonValor numero()
    {
        const qsizetype inicio = m_i;
        auto digitos = [this] {
            const qsizetype de = m_i;
            while (atual() >= u'0' && atual() <= u'9') ++m_i;
            return m_i - de;
        };
        if (atual() == u'-') ++m_i;
        // A leading zero stands alone: in 012 the number ends after the 0, and the 12 left over
        // makes the caller fail.
        if (atual() == u'0') ++m_i;
        else if (digitos() == 0) falhar(QStringLiteral("número inválido"));
        if (atual() == u'.') {
            ++m_i;
            if (digitos() == 0) falhar(QStringLiteral("número inválido"));
        }
        if (atual() == u'e' || atual() == u'E') {
            ++m_i;
            if (atual() == u'+' || atual() == u'-') ++m_i;
            if (digitos() == 0) falhar(QStringLiteral("número inválido"));
        }
        return TnJsonValor::Numero(m_t.mid(inicio, m_i - inicio));
    }

    // A reference, so the text must outlive the reader; Parse uses it within a single expression.
    const QString& m_t;
    qsizetype m_i = 0;
};

} // namespace

QString TnJsonValor::ParaJson() const
{
    QString s;
    escrever(s, *this);
    return s;
}

TnJsonValor TnUtilJson::Parse(const QString& texto) { return Leitor(texto).Documento(); }

QString TnUtilJson::GetValorJson(const TnJsonValor& valor, const QString& caminho)
{
    const TnJsonValor* v = valor.Caminho(caminho);
    if (!v) return QString();
    return v->EhObjeto() || v->EhLista() ? v->ParaJson() : v->Valor();
}

// Parses the whole text on every call; for several paths, parse once and use the overload taking a
// tree.
QString TnUtilJson::GetValorJson(const QString& texto, const QString& caminho)
{
    try {
        return GetValorJson(Parse(texto), caminho);
    } catch (const EnException&) {
        return QString();
    }
}

bool TnJSONUtil::EhJSON(const QString& texto)
{
    try {
        const TnJsonValor v = TnUtilJson::Parse(texto);
        return v.EhObjeto() || v.EhLista();
    } catch (const EnException&) {
        return false;
    }
}

// Unlike GetValorJson it tells a null from a missing member: for {"a":null}, path a gives null and
// path b an empty string.
QString TnJSONUtil::GetValueJSON(const TnJsonValor& valor, const QString& caminho)
{
    const TnJsonValor* v = valor.Caminho(caminho);
    return v ? v->ParaJson() : QString();
}
