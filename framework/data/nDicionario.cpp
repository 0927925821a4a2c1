/*
 * Keeps a process-wide map of dictionary entries behind a mutex and turns field values into the
 * text and list options a user sees. A field names its entry; DicionarioDoCampo looks that name up
 * in the map, and the value list, the display text and AplicarDicionario all start from the
 * result. Settings held by the field win over the entry's when a value is shown, while
 * AplicarDicionario goes the other way and copies the entry over the field. Values are compared
 * with list items in the field's own type, not as text.
 */
#include "data/nDicionario.h"
#include "data/nDataSetInterno.h"
#include "data/nField.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QDate>
#include <QDateTime>
#include <map>
#include <mutex>

namespace {

struct Registro {
    // A std::map leaves its nodes in place when others are inserted, so the pointers Dicionario
    // hands out outlast the lock. A container that moves its elements as it grows would break
    // them.
    std::map<QString, TnEntradaDicionario> entradas; // upper name -> entry
    std::mutex mutex;
};

TnEntradaDicionario entrada(const char* nome, const QString& caption)
{
    TnEntradaDicionario e;
    e.Nome = QString::fromUtf8(nome);
    e.Caption = caption;
    return e;
}

// Fills the map before registro() gives it to anyone, so it runs without the mutex.
void registrarPadrao(std::map<QString, TnEntradaDicionario>& m)
{
    auto add = [&](const TnEntradaDicionario& e) { m[e.Nome.toUpper()] = e; };

    // The caption is empty because AplicarDicionario skips empty settings: a yes/no field keeps
    // its own label.
    TnEntradaDicionario simNao = entrada("DICSIMNAO", QString());
    simNao.NomesValores = {QStringLiteral("Sim=1"), QStringLiteral("Não=0")};
    add(simNao);

    TnEntradaDicionario data = entrada("DICDATA", QStringLiteral("Data"));
    data.Mascara = QStringLiteral("dd/MM/yyyy");
    add(data);

    TnEntradaDicionario valor = entrada("DICVALOR", QStringLiteral("Valor"));
    valor.Mascara = QStringLiteral("#,##0.00");
    add(valor);
}

Registro& registro()
{
    // Built on the first call, while other threads wait for it. A library that registers entries
    // as it loads therefore finds the generic ones in place and can replace them.
    static Registro* r = [] {
        auto* novo = new Registro; // lives until the end of the program
        registrarPadrao(novo->entradas);
        return novo;
    }();
    return *r;
}

} // namespace

const TnEntradaDicionario* Dicionario(const QString& nome)
{
    Registro& r = registro();
    std::lock_guard<std::mutex> trava(r.mutex);
    // The name is trimmed and upper-cased just as RegistrarDicionario does for its key, so "
    // dicdata " finds DICDATA. Both sides must keep the same rule.
    const auto it = r.entradas.find(nome.trimmed().toUpper());
    return it == r.entradas.end() ? nullptr : &it->second;
}

void RegistrarDicionario(const TnEntradaDicionario& e)
{
    Registro& r = registro();
    std::lock_guard<std::mutex> trava(r.mutex);
    // The replacement is whole: a setting left empty in the new entry is not filled from the old
    // one.
    r.entradas[e.Nome.trimmed().toUpper()] = e; // the node (and pointers to it) stays
}

QStringList NomesDicionario()
{
    Registro& r = registro();
    std::lock_guard<std::mutex> trava(r.mutex);
    QStringList nomes;
    // The names come in the order of their upper-case keys, not of registration.
    for (const auto& [chave, e] : r.entradas) nomes << e.Nome;
    return nomes;
}

// ---------------------------------------------------------------- display

namespace {

using nDataSetInterno::ehNulo;
using nDataSetInterno::ehDecimal;

// Delphi date-time format ("dd/mm/yyyy", "dd/mm/yyyy hh:nn") to Qt's.
QString formatoDataQt(const QString& delphi)
{
    QString out;
    // Tells minutes from months, as the source format may use m for both. In "hh:mm" the hour run
    // sets the flag, the ':' leaves it set, and mm stays minutes; in "dd/mm/yyyy" it is unset and
    // mm becomes MM.
    bool depoisHora = false;
    for (int i = 0; i < delphi.size();) {
        const QChar c = delphi[i];
        int n = 1;
        while (i + n < delphi.size() && delphi[i + n].toLower() == c.toLower()) ++n;
        const QChar lc = c.toLower();
        if (lc == u'm') {
            out += QString(n, depoisHora ? u'm' : u'M');
            // One run uses the flag up, so the second mm of "hh:mm dd/mm" is the month again.
            depoisHora = false;
        } else if (lc == u'n') {
            out += QString(n, u'm');
        } else if (lc == u'h') {
            out += QString(n, u'H');
            depoisHora = true;
        } else if (lc == u'd' || lc == u'y' || lc == u's') {
            out += QString(n, lc);
        } else if (lc == u'z') {
            out += QString(n, u'z');
        } else {
            out += QString(n, c);
        }
        i += n;
    }
    return out;
}

// The same value of the field, whatever its form ("1" and 1.00 in a decimal
// field).
bool mesmoValor(const TnField& campo, const QVariant& listado, const QVariant& valor)
{
    try {
        // Both sides take the stored conversion, which rounds to the field's places: with two
        // decimals, 1.004 matches the listed "1".
        const QVariant a = campo.ConverterArmazenado(listado);
        const QVariant b = campo.ConverterArmazenado(valor);
        if (ehNulo(a) || ehNulo(b)) return ehNulo(a) && ehNulo(b);
        if (ehDecimal(a) || ehDecimal(b)) return Decimal::fromVariant(a) == Decimal::fromVariant(b);
        return a == b;
    } catch (const EnException&) {
        // A list item the field cannot convert just does not match, and the caller goes on to the
        // next one.
        return false;
    }
}

} // namespace

const TnEntradaDicionario* DicionarioDoCampo(const TnField& campo)
{
    return campo.Definicao.Dicionario.isEmpty() ? nullptr : Dicionario(campo.Definicao.Dicionario);
}

QList<TnOpcaoLista> OpcoesLista(const QStringList& nomesValores)
{
    QList<TnOpcaoLista> r;
    for (const QString& nv : nomesValores) {
        // Cut at the first '=', so "A=B=C" has the caption "A" and the value "B=C".
        const qsizetype p = nv.indexOf(u'=');
        r.append(p < 0 ? TnOpcaoLista{nv, nv} : TnOpcaoLista{nv.left(p), nv.mid(p + 1)});
    }
    return r;
}

QStringList ListaDoCampo(const TnField& campo)
{
    if (!campo.Definicao.NomesValores.isEmpty()) return campo.Definicao.NomesValores;
    const TnEntradaDicionario* entrada = DicionarioDoCampo(campo);
    return entrada ? entrada->NomesValores : QStringList();
}

bool ValorNaLista(const TnField& campo, const QVariant& valor)
{
    const QStringList lista = ListaDoCampo(campo);
    if (lista.isEmpty() || ehNulo(valor)) return true;
    // Blank text counts as no value, like null, even in a text field.
    if (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty()) return true;
    for (const TnOpcaoLista& o : OpcoesLista(lista))
        if (mesmoValor(campo, o.Valor, valor)) return true;
    return false;
}

QString MensagemForaDaLista(const QString& valor, const QString& campo, const QStringList& nomesValores)
{
    QStringList captions;
    for (const TnOpcaoLista& o : OpcoesLista(nomesValores)) captions << o.Caption;
    // The three texts are filled in one pass, so a "%2" typed in the value is not taken for a
    // place marker.
    return QStringLiteral("'%1' não é uma das opções do campo '%2' (%3).")
        .arg(valor.trimmed(), campo, captions.join(QStringLiteral(", ")));
}

QString TextoExibicao(const TnField& campo, const QVariant& valor)
{
    if (ehNulo(valor)) return QString();
    if (campo.OnGetText) return campo.OnGetText(valor);
    // Eight characters whatever the value, so the length does not show either.
    if (!campo.Definicao.PasswordChar.isEmpty()) return QString(8, campo.Definicao.PasswordChar.at(0));
    const TnEntradaDicionario* entrada = DicionarioDoCampo(campo);
    // Without an entry the field's own empty list is taken, which keeps the null pointer from
    // being read. Both lists outlive the call, so a reference is enough.
    const QStringList& lista = !campo.Definicao.NomesValores.isEmpty() || !entrada ? campo.Definicao.NomesValores
                                                                                     : entrada->NomesValores;
    for (const QString& nv : lista) {
        const qsizetype p = nv.indexOf(u'=');
        if (mesmoValor(campo, p < 0 ? nv : nv.mid(p + 1), valor)) return p < 0 ? nv : nv.left(p);
    }
    // Reached only when no list item matched: a listed 1 shows "Sim" and not "1,00".
    const QString mascara = !campo.DisplayFormat.isEmpty() || !entrada ? campo.DisplayFormat : entrada->Mascara;
    try {
        switch (campo.DataType()) {
        case TnFieldType::Decimal:
        case TnFieldType::Float:
        case TnFieldType::Smallint:
        case TnFieldType::Integer:
        case TnFieldType::Largeint: {
            const TnFieldType tipo = campo.DataType();
            const Decimal d = tipo == TnFieldType::Float && !ehDecimal(valor)
                                  ? Decimal::fromDouble(valor.toDouble())
                                  : campo.nDecimal(valor);
            if (!mascara.isEmpty()) return FormatarValor(d, mascara);
            if (tipo == TnFieldType::Decimal) {
                const int casas = campo.CasasDecimais();
                // Two places build "#,##0.00". With zero places no decimals are shown, and a
                // negative count means the field sets no scale, so the value's own decimals are
                // kept.
                return casas > 0 ? FormatarValor(d, QStringLiteral("#,##0.") + QString(casas, u'0'))
                                 : d.toStringBR(casas < 0 ? -1 : 0);
            }
            if (tipo == TnFieldType::Float) return d.toStringBR(-1);
            return QString::number(d.toLongLong());
        }
        case TnFieldType::Date:
            return campo.nData(valor).toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy") : formatoDataQt(mascara));
        case TnFieldType::DateTime:
            return campo.nDataHora(valor).toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                                                      : formatoDataQt(mascara));
        case TnFieldType::Boolean:
            return campo.nBooleano(valor) ? QStringLiteral("Sim") : QStringLiteral("Não");
        default:
            return campo.nTexto(valor);
        }
    } catch (const EnException&) {
        // A value that fails to convert is shown as its plain text, so the exception does not
        // reach the form or grid.
        return valor.toString();
    }
}

void AplicarDicionario(TnField& campo)
{
    const TnEntradaDicionario* e = DicionarioDoCampo(campo);
    if (!e) return;
    TnDefinicao& d = campo.Definicao;
    // An empty setting means the entry says nothing about it, so an entry cannot clear a field's
    // setting. Once copied, the setting belongs to the field and TextoExibicao prefers it: a later
    // change of the entry shows only after this runs again.
    auto aplicar = [](QString& destino, const QString& valor) {
        if (!valor.isEmpty()) destino = valor;
    };
    aplicar(campo.DisplayLabel, e->Caption);
    aplicar(campo.DisplayFormat, e->Mascara);
    if (!e->NomesValores.isEmpty()) d.NomesValores = e->NomesValores;
    aplicar(d.LinkClasse, e->LinkClasse);
    aplicar(d.LinkKeyFields, e->LinkKeyFields);
    aplicar(d.LinkTabela, e->LinkTabela);
    aplicar(d.LinkDescricao, e->LinkDescricao);
    aplicar(d.LinkFiltro, e->LinkFiltro);
}
