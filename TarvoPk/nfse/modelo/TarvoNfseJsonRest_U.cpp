/*
 * Builds JSON bodies on one root tree, FJson, that the setters of both builders share through the
 * base class. A setter hands its path to Caminhar, which finds or makes the objects along it, and
 * then appends the value there under the last part. Each setter returns the builder, so calls can
 * be chained, and members come out in call order.
 */
#include "nfse/modelo/TarvoNfseJsonRest_U.h"
#include "nfse/TarvoTextosNfse_U.h"

namespace {

// A no-break space (U+00A0) lies above both ranges, so it counts as text.
bool sgEhBrancoOuControle(QChar c) { return c.unicode() <= 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f); }

bool sgEmBranco(const QString& v)
{
    for (QChar c : v)
        if (!sgEhBrancoOuControle(c)) return false;
    return true;
}

} // namespace

TnJsonPar CriarParJson(const QString& nome, const QString& valor)
{
    return TnJsonPar{nome, valor.isEmpty() ? TnJsonValor::Nulo() : TnJsonValor::Texto(valor)};
}

TnJsonValor& TnJsonRestBase::Caminhar(const QString& caminho, QString& ultimo)
{
    const QStringList partes = caminho.split(u'/');
    TnJsonValor* atual = &FJson;
    // Stops one part early: "a/b/c" walks a and b and leaves "c" in `ultimo`; a path without "/"
    // stays at the root.
    for (int i = 0; i + 1 < partes.size(); ++i) {
        TnJsonValor* filho = atual->Membro(partes.at(i));
        if (!filho) {
            atual->Add(partes.at(i), TnJsonValor::Objeto());
            filho = &atual->ValorMembro(atual->QtdeMembros() - 1);
        }
        if (!filho->EhObjeto()) throw EnConversaoInvalida();
        atual = filho;
    }
    ultimo = partes.last();
    return *atual;
}

void TnJsonRestBase::DefinirTexto(const QString& nome, QString valor, int tamMax)
{
    if (sgEmBranco(valor)) return;
    valor = TarvoTextosNfse::CortarCaracteres(valor, tamMax);
    QString ultimo;
    Caminhar(nome, ultimo).Add(ultimo, TnJsonValor::Texto(valor));
}

void TnJsonRestBase::DefinirSubjson(const QString& caminho, const TnJsonValor& lista)
{
    if (!lista.EhLista()) throw EnConversaoInvalida();
    // Copied before the walk, so a parse that raises leaves no new objects on the path.
    TnJsonValor copia = TnUtilJson::Parse(lista.ParaJson());
    QString ultimo;
    Caminhar(caminho, ultimo).Add(ultimo, std::move(copia));
}

InJsonVHSys TnJsonVHSys::SetString(const QString& nome, const QString& valor, int tamMax)
{
    DefinirTexto(nome, valor, tamMax);
    // Needs an owning shared_ptr, which New() with the private constructor ensures.
    return shared_from_this();
}

InJsonVHSys TnJsonVHSys::SetSubjson(const QString& caminho, const TnJsonValor& lista)
{
    DefinirSubjson(caminho, lista);
    return shared_from_this();
}

QString TnJsonVHSys::GetJsonStr() const { return JsonAscii(FJson.ParaJson()); }

InJsonTecnoSpeed TnJsonTecnoSpeed::SetString(const QString& nome, const QString& valor, int tamMax)
{
    DefinirTexto(nome, valor, tamMax);
    return shared_from_this();
}

InJsonTecnoSpeed TnJsonTecnoSpeed::SetString(const QString& nome, const std::optional<TnJsonPar>& par)
{
    if (!par) return shared_from_this();
    QString ultimo;
    Caminhar(nome, ultimo).Add(par->Nome, par->Valor);
    return shared_from_this();
}

InJsonTecnoSpeed TnJsonTecnoSpeed::SetSubjson(const QString& caminho, const TnJsonValor& lista)
{
    DefinirSubjson(caminho, lista);
    return shared_from_this();
}

QString FormatarMoedaJson(const Decimal& valor)
{
    return RoundValor(valor, 2).toString(-1);
}

QString JsonAscii(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c.unicode() < 128) {
            r += c;
            continue;
        }
        r += QStringLiteral("\\u") + QStringLiteral("%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
    }
    return r;
}
