#pragma once
// Builders of the JSON bodies sent to the two integration APIs (VHSys and
// TecnoSpeed), on the ordered JSON tree (core/nJson.h): one root object per
// body; members are set at paths whose parts are separated by "/", the
// intermediate objects made on the way. Members keep their order and a
// setter never replaces a member (a name may appear twice).
//
// A path that passes through a member that is not an object, and a sub-JSON
// that is not an array, raise EnConversaoInvalida; what was added before
// stays.
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "core/nJson.h"
#include <QString>
#include <memory>
#include <optional>

inline const QString SnConversaoInvalida = QStringLiteral("Conversão de tipo inválida.");

class EnConversaoInvalida : public EnException {
public:
    EnConversaoInvalida() : EnException(SnConversaoInvalida) {}
};

// A name and its value, handed to the TecnoSpeed pair setter.
struct TnJsonPar {
    QString Nome;
    TnJsonValor Valor;
};

// The pair `nome` with the string `valor`, or with null when `valor` is
// empty (blanks stay a string).
TnJsonPar CriarParJson(const QString& nome, const QString& valor);

class TnJsonRestBase {
public:
    const TnJsonValor& Raiz() const { return FJson; }
protected:
    TnJsonRestBase() : FJson(TnJsonValor::Objeto()) {}
    // The object that holds the last part of `caminho` (made on the way) and
    // that last part.
    TnJsonValor& Caminhar(const QString& caminho, QString& ultimo);
    // Appends the string `valor` at `nome` unless it is blank (blanks and
    // control characters); cut to `tamMax` characters (an emoji once and
    // whole, TarvoTextosNfse::CortarCaracteres) when above 0.
    void DefinirTexto(const QString& nome, QString valor, int tamMax);
    void DefinirSubjson(const QString& caminho, const TnJsonValor& lista);
    TnJsonValor FJson;
};

class TnJsonVHSys;
using InJsonVHSys = std::shared_ptr<TnJsonVHSys>;

class TnJsonVHSys : public TnJsonRestBase, public std::enable_shared_from_this<TnJsonVHSys> {
public:
    static InJsonVHSys New() { return InJsonVHSys(new TnJsonVHSys()); }
    InJsonVHSys SetString(const QString& nome, const QString& valor, int tamMax = 0);
    // The body: compact JSON, members in order, ASCII only (every character
    // above 127 as a \u escape).
    QString GetJsonStr() const;
    InJsonVHSys SetSubjson(const QString& caminho, const TnJsonValor& lista);
private:
    TnJsonVHSys() = default;
};

class TnJsonTecnoSpeed;
using InJsonTecnoSpeed = std::shared_ptr<TnJsonTecnoSpeed>;

class TnJsonTecnoSpeed : public TnJsonRestBase, public std::enable_shared_from_this<TnJsonTecnoSpeed> {
public:
    static InJsonTecnoSpeed New() { return InJsonTecnoSpeed(new TnJsonTecnoSpeed()); }
    InJsonTecnoSpeed SetString(const QString& nome, const QString& valor, int tamMax = 0);
    // Appends the pair, under its own name, to the object reached by every
    // part of `nome` but the last; an absent pair adds nothing. No blank
    // test: an empty or null value is sent.
    InJsonTecnoSpeed SetString(const QString& nome, const std::optional<TnJsonPar>& par);
    // The root object, the builder's own; rendered by the caller (UTF-8).
    const TnJsonValor& GetJsonStr() const { return FJson; }
    InJsonTecnoSpeed SetSubjson(const QString& caminho, const TnJsonValor& lista);
private:
    TnJsonTecnoSpeed() = default;
};

// Money in a body: rounded to 2 places half away from zero, the shortest
// form with a point ("1234.5", "10", "0.13").
QString FormatarMoedaJson(const Decimal& valor);

// `texto` with every character above 127 written as a \u escape (for a JSON
// text whose strings are already escaped).
QString JsonAscii(const QString& texto);
