#pragma once
// A JSON tree that keeps what a service sent and what a document must carry:
// the members of an object in their order (a name may appear twice), a
// number as the very text it was written with (never turned into a double),
// and null. Documents of the REST services are built with it and their
// answers read with it; QJsonObject sorts its keys and cannot serve.
//
// Reading by path: "data/rps" is the member "rps" of the member "data"; the
// first member of a name counts.
#include "core/nGlobal.h"
#include <QString>
#include <QStringList>
#include <vector>

class NFW_EXPORT TnJsonValor {
public:
    enum class Tipo { Nulo, Booleano, Numero, Texto, Objeto, Lista };

    TnJsonValor() = default;  // null
    static TnJsonValor Nulo() { return TnJsonValor(); }
    static TnJsonValor Booleano(bool valor);
    // `texto` is written as it is, unquoted: the caller answers for it being
    // a JSON number (an empty text leaves nothing after the name).
    static TnJsonValor Numero(const QString& texto);
    static TnJsonValor Inteiro(qint64 valor) { return Numero(QString::number(valor)); }
    static TnJsonValor Texto(const QString& texto);
    static TnJsonValor Objeto();
    static TnJsonValor Lista();

    Tipo TipoValor() const { return m_tipo; }
    bool EhNulo() const { return m_tipo == Tipo::Nulo; }
    bool EhObjeto() const { return m_tipo == Tipo::Objeto; }
    bool EhLista() const { return m_tipo == Tipo::Lista; }
    // A string's text, a number's text as written, "true"/"false"; empty for
    // null, an object or a list.
    QString Valor() const;
    bool ValorBooleano() const { return m_booleano; }

    // ---- objects: members in order, names may repeat
    // Appends a member and returns this object (calls chain).
    TnJsonValor& Add(const QString& nome, TnJsonValor valor);
    int QtdeMembros() const { return m_tipo == Tipo::Objeto ? int(m_filhos.size()) : 0; }
    const QString& NomeMembro(int i) const { return m_nomes.at(i); }
    const TnJsonValor& ValorMembro(int i) const { return m_filhos.at(size_t(i)); }
    TnJsonValor& ValorMembro(int i) { return m_filhos.at(size_t(i)); }
    // The first member named `nome`; null when there is none (or this is no object).
    const TnJsonValor* Membro(const QString& nome) const;
    TnJsonValor* Membro(const QString& nome);
    // The value at `caminho` ("a/b"); null when a step is missing.
    const TnJsonValor* Caminho(const QString& caminho) const;

    // ---- lists
    TnJsonValor& Append(TnJsonValor valor);
    int QtdeItens() const { return m_tipo == Tipo::Lista ? int(m_filhos.size()) : 0; }
    const TnJsonValor& Item(int i) const { return m_filhos.at(size_t(i)); }
    TnJsonValor& Item(int i) { return m_filhos.at(size_t(i)); }

    // The compact JSON text: no blanks, members in order, strings with ",
    // \ and control characters escaped (other characters as they are).
    QString ParaJson() const;

private:
    Tipo m_tipo = Tipo::Nulo;
    bool m_booleano = false;
    QString m_texto;
    QStringList m_nomes;                 // object: one per child
    std::vector<TnJsonValor> m_filhos;   // object members or list items
};

// Reading texts (the names the REST providers call them by).
class NFW_EXPORT TnUtilJson {
public:
    // The tree of `texto`; raises EnException (SnJsonInvalido, with the
    // position) when the text is not one JSON value with nothing after it.
    static TnJsonValor Parse(const QString& texto);
    // The plain value at `caminho` of the JSON text `texto`: a string without
    // its quotes, a number as written, "true"/"false", an object or list as
    // its JSON text; empty for null, for a missing member and for a text
    // that is not JSON.
    static QString GetValorJson(const QString& texto, const QString& caminho);
    static QString GetValorJson(const TnJsonValor& valor, const QString& caminho);
};

class NFW_EXPORT TnJSONUtil {
public:
    // True when `texto` is an object or a list of JSON (blanks around allowed)
    // and nothing else.
    static bool EhJSON(const QString& texto);
    // The value at `caminho` as JSON text: a string with its quotes, null as
    // "null"; empty when the member is missing.
    static QString GetValueJSON(const TnJsonValor& valor, const QString& caminho);
};

inline const QString SnJsonInvalido = QStringLiteral("Texto JSON inválido na posição %1: %2");
