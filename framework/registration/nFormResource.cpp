/*
 * Turns JSON form resources into TnFormResource values and creates dataset fields from them. A
 * class name becomes a path in nCaminhoFormResource, and nLerFormResource parses that path. The
 * raw JSON is checked against the key lists before a value is copied out, because the copying code
 * quietly puts a default in place of a wrong or missing value. The key fields are checked last,
 * against the copied result. Parsed resources with ":/" paths are shared through a cache guarded
 * by a mutex, and refusals are raised as EnException.
 */
#include "registration/nFormResource.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nDicionario.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <functional>

namespace {
// Accepts a list in either of two spellings: a JSON array, or one string split at ';'. "A;;B"
// gives A and B, while an empty entry inside an array is kept. A value of another type gives an
// empty list, with no error.
QStringList lista(const QJsonValue& v)
{
    QStringList r;
    // Going through QVariant turns numbers and booleans into text too: [1, "B"] gives "1" and "B",
    // where a plain toString() would give an empty string for the 1.
    if (v.isArray()) for (const auto& x : v.toArray()) r << x.toVariant().toString();
    else if (v.isString() && !v.toString().isEmpty()) r = v.toString().split(u';', Qt::SkipEmptyParts);
    return r;
}

// Builds one menu entry. It refuses nothing itself: conferirRecurso has already checked the keys,
// and a missing value takes the default written beside it.
TnMenuDef lerMenu(const QJsonObject& o)
{
    TnMenuDef m;
    m.Caption = o.value(u"Caption").toString();
    m.Category = o.value(u"Category").toString();
    m.Hint = o.value(u"Hint").toString();
    m.Index = o.value(u"Index").toInt();
    const QJsonValue mod = o.value(u"Modulo");
    // One module may be given as a number and several as an array. With neither, the entry belongs
    // to nmTarvo. An empty array adds no module and does not fall back to nmTarvo.
    if (mod.isArray()) for (const auto& x : mod.toArray()) m.Modulo.insert(x.toInt());
    else if (mod.isDouble()) m.Modulo.insert(mod.toInt());
    else m.Modulo.insert(nmTarvo);
    m.ImageIndex = o.value(u"ImageIndex").toInt(-1);
    m.ShortCut = o.value(u"ShortCut").toString();
    m.Separador = o.value(u"Separador").toBool(false);
    m.CriarMenu = o.value(u"CriarMenu").toBool(true);
    // Written only when the key is present, so a resource that says nothing leaves the member as
    // TnMenuDef initialises it, which stays distinct from an explicit false (0).
    if (o.contains(u"ControlaDireito")) m.ControlaDireito = o.value(u"ControlaDireito").toBool() ? 1 : 0;
    return m;
}

// ---- strict reading: every key a resource may hold, by where it sits. The
// main-menu form reads "nStatusBar", "actTnDMSelecao" and "ToolBtnnDMSelecao"
// from its own resource; "SQLDataSets" and "DefAdic.Pacote" document the
// unit and are read by no code.
QStringList chaves(const char* nomes) { return QString::fromLatin1(nomes).split(u' ', Qt::SkipEmptyParts); }

// The names are split at spaces, so a literal continued on the next line must end in a space;
// without it the last name and the next one would fuse into a single key. A new key has to be
// added here before a resource may use it.
const QStringList kTopo = chaves("class Caption DefAdic nClientDataSet Menus Params SQLDataSets nStatusBar "
                                 "actTnDMSelecao ToolBtnnDMSelecao Paineis");
const QStringList kDefAdic = chaves("Ordem OrdemCaption VerificaSelecao Atributos Pacote Menus");
const QStringList kDataSet = chaves("CommandText Caption CadCons TipoForm ChavePrimaria PodeAlterarChave "
                                    "nLogChanges Relatorios Indexs Fields Separadores Blocos");
// Nome and Caption are two spellings of the same value, as are Campos and Fields; lerFormResource
// tries the first of each pair and then the second.
const QStringList kIndex = chaves("Nome Caption Campos Fields");
const QStringList kCampo = chaves("FieldName Type Size Precision DisplayLabel DisplayFormat EditMask "
                                  "DefaultExpression Required Visible ReadOnly FixedChar Calculated InUpdate InWhere "
                                  "Definicao");
const QStringList kDefinicao = chaves("Hint Dicionario DicListaProperty CaptionSeparador LinkKeyFields "
                                      "LinkClasse LinkDescricao LinkTabela LinkFiltro AutoIncrementar CharCase "
                                      "NomesValores TipoControle Enabled Importar MaxLength DisplayWidth PasswordChar "
                                      "VerificarLink");
const QStringList kMenu = chaves("Caption Category Hint Index Modulo ImageIndex ShortCut Separador CriarMenu "
                                 "ControlaDireito");
// Name/Nome and Tipo/Type are alternative spellings. The reader prefers Name over Nome, and Tipo
// over Type.
const QStringList kParam = chaves("Name Nome Tipo Type Caption Hint Valor Itens Required Enabled Visible "
                                  "Dicionario LinkClasse TipoControle Grupo");
const QStringList kStatusBar = chaves("Panels");
const QStringList kPainel = chaves("Width");
const QStringList kActSelecao = chaves("Caption Hint ImageIndex VerificaSelecao");
const QStringList kBtnSelecao = chaves("Caption");
const QStringList kPainelDocado = chaves("Nome Caption Posicao Proporcao Visivel Itens Acoes");
const QStringList kItemPainel = chaves("Nome Tipo Caption Altura SomenteLeitura Marcavel Negrito Alinhamento");
const QStringList kAcaoPainel = chaves("Nome Caption Hint ShortCut");
const QStringList kRelatorio = chaves("Nome Caption");
const QStringList kBloco = chaves("Nome Caption AoLado Linhas Tabela");
const QStringList kTabelaBloco = chaves("Colunas Linhas");
const QStringList kLinhaTabela = chaves("Caption Campos");

// Callers carry on after a call without a return or an else, so this must never return: objeto,
// for one, goes straight on to convert the value it has just tested.
[[noreturn]] void recusar(const QString& arquivo, const QString& texto)
{
    throw EnException(QStringLiteral("Recurso de formulário %1: %2").arg(arquivo, texto));
}

// Checks the keys of one object; `onde` is its path ("nClientDataSet.").
void conferirChaves(const QString& arquivo, const QJsonObject& o, const QStringList& permitidas, const QString& onde)
{
    // The comparison is case-sensitive, so "hint" is refused where "Hint" is known. The first
    // unknown key ends the check. With `onde` "DefAdic." and the key "Orden", the message names
    // "DefAdic.Orden". An empty object passes.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!permitidas.contains(it.key()))
            recusar(arquivo, QStringLiteral("chave desconhecida \"%1%2\".").arg(onde, it.key()));
}

// The object at `chave` of `pai` (empty when absent); refuses another type.
QJsonObject objeto(const QString& arquivo, const QJsonObject& pai, const QString& chave, const QString& onde)
{
    const QJsonValue v = pai.value(chave);
    // Only a missing key counts as absent. An explicit null is a value of another type and is
    // refused by the next test.
    if (v.isUndefined()) return {};
    if (!v.isObject()) recusar(arquivo, QStringLiteral("\"%1%2\" deve ser um objeto.").arg(onde, chave));
    return v.toObject();
}

// The array at `chave` of `pai` whose entries are objects with the given
// keys; `nomeEntrada` names an entry in messages (its FieldName, Name ...).
QJsonArray entradas(const QString& arquivo, const QJsonObject& pai, const QString& chave, const QString& onde,
                    const QStringList& permitidas, const QString& nomeEntrada,
                    const std::function<void(const QJsonObject&, const QString&)>& conferir = {})
{
    const QJsonValue v = pai.value(chave);
    if (v.isUndefined()) return {};
    if (!v.isArray()) recusar(arquivo, QStringLiteral("\"%1%2\" deve ser uma lista.").arg(onde, chave));
    const QJsonArray a = v.toArray();
    for (int i = 0; i < a.size(); ++i) {
        // Read before the type test so that the message can name the entry. An entry that is not
        // an object converts to an empty one, gives no name, and is then named by its index.
        const QString nome = a[i].toObject().value(nomeEntrada).toString();
        // Gives "nClientDataSet.Fields[VALOR]." for a named entry, or "Menus[0]." for the first
        // one without a name. The final dot lets callers append a key or a deeper path directly.
        const QString aqui = QStringLiteral("%1%2[%3].").arg(onde, chave, nome.isEmpty() ? QString::number(i) : nome);
        // chopped(1) drops that final dot, since here the entry itself is named and not a key in
        // it.
        if (!a[i].isObject()) recusar(arquivo, QStringLiteral("\"%1\" deve ser um objeto.").arg(aqui.chopped(1)));
        conferirChaves(arquivo, a[i].toObject(), permitidas, aqui);
        // The extra check runs after the entry's keys are known to be valid, and receives the
        // entry's path so that nested messages start from it.
        if (conferir) conferir(a[i].toObject(), aqui);
    }
    return a;
}

// Walks the raw JSON and raises at the first problem, changing nothing. Keys are checked level by
// level, and a missing section passes because objeto and entradas answer with an empty value for
// it.
void conferirRecurso(const QString& arq, const QJsonObject& raiz)
{
    const QString nada;
    conferirChaves(arq, raiz, kTopo, nada);
    const QJsonObject def = objeto(arq, raiz, QStringLiteral("DefAdic"), nada);
    conferirChaves(arq, def, kDefAdic, QStringLiteral("DefAdic."));
    entradas(arq, def, QStringLiteral("Menus"), QStringLiteral("DefAdic."), kMenu, QStringLiteral("Caption"));
    const QJsonObject cds = objeto(arq, raiz, QStringLiteral("nClientDataSet"), nada);
    const QString onde = QStringLiteral("nClientDataSet.");
    conferirChaves(arq, cds, kDataSet, onde);
    entradas(arq, cds, QStringLiteral("Indexs"), onde, kIndex, QStringLiteral("Nome"));
    // A report is its name, or an object with its name and caption.
    const QJsonArray relatorios = cds.value(u"Relatorios").toArray();
    // Entries that are plain names have no keys to check. When Relatorios is a ';' separated
    // string, toArray() gives an empty array and the loop does not run.
    for (int i = 0; i < relatorios.size(); ++i)
        if (relatorios[i].isObject())
            conferirChaves(arq, relatorios[i].toObject(), kRelatorio,
                           QStringLiteral("nClientDataSet.Relatorios[%1].").arg(i));
    // The key may be left out, but once present it must hold one of the two words; a number or
    // null reads as an empty string and is refused.
    if (cds.contains(u"Separadores")) {
        const QString sep = cds.value(u"Separadores").toString();
        if (sep != u"Grupos" && sep != u"Abas")
            recusar(arq, QStringLiteral("\"%1Separadores\" deve ser Grupos ou Abas.").arg(onde));
    }
    // Blocks of the form: rows of fields ("#name": a display control of the
    // module) or a table of fields; every field named is one of Fields.
    QSet<QString> nomesCampos;
    // Collected before the blocks are checked, since conferirNome looks names up here. Upper case
    // on both sides makes the match ignore case: "valor" in a block finds the field "VALOR".
    for (const QJsonValue& c : cds.value(u"Fields").toArray())
        nomesCampos.insert(c.toObject().value(u"FieldName").toString().toUpper());
    // Takes one name from a block and the path to report it under. It must be a non-empty string;
    // a name starting with '#' is not looked up among the fields.
    auto conferirNome = [&](const QJsonValue& v, const QString& aqui) {
        const QString nome = v.toString();
        if (!v.isString() || nome.isEmpty())
            recusar(arq, QStringLiteral("\"%1\" deve listar nomes.").arg(aqui));
        if (!nome.startsWith(u'#') && !nomesCampos.contains(nome.toUpper()))
            recusar(arq, QStringLiteral("o campo \"%1\" de \"%2\" não está em \"nClientDataSet.Fields\".").arg(nome, aqui));
    };
    entradas(arq, cds, QStringLiteral("Blocos"), onde, kBloco, QStringLiteral("Nome"),
             [&](const QJsonObject& bloco, const QString& aqui) {
                 for (const QJsonValue& linha : bloco.value(u"Linhas").toArray())
                     for (const QJsonValue& n : linha.toArray()) conferirNome(n, aqui + QStringLiteral("Linhas"));
                 // A block without a Tabela gives an empty object here, so the two checks that
                 // follow find nothing to refuse.
                 const QJsonObject tabela = objeto(arq, bloco, QStringLiteral("Tabela"), aqui);
                 conferirChaves(arq, tabela, kTabelaBloco, aqui + QStringLiteral("Tabela."));
                 entradas(arq, tabela, QStringLiteral("Linhas"), aqui + QStringLiteral("Tabela."), kLinhaTabela,
                          QStringLiteral("Caption"), [&](const QJsonObject& l, const QString& aquiLinha) {
                              // '#' has to be refused here first, because conferirNome would let
                              // such a name through without looking it up.
                              for (const QJsonValue& n : l.value(u"Campos").toArray())
                                  if (n.toString().startsWith(u'#'))
                                      recusar(arq, QStringLiteral("\"%1Campos\" lista só campos.").arg(aquiLinha));
                                  else
                                      conferirNome(n, aquiLinha + QStringLiteral("Campos"));
                          });
             });
    // The callback goes one level deeper, so an unknown key in the definition of VALOR is reported
    // under "nClientDataSet.Fields[VALOR].Definicao.".
    entradas(arq, cds, QStringLiteral("Fields"), onde, kCampo, QStringLiteral("FieldName"),
             [&](const QJsonObject& campo, const QString& aqui) {
                 const QJsonObject d = objeto(arq, campo, QStringLiteral("Definicao"), aqui);
                 conferirChaves(arq, d, kDefinicao, aqui + QStringLiteral("Definicao."));
             });
    entradas(arq, raiz, QStringLiteral("Menus"), nada, kMenu, QStringLiteral("Caption"));
    entradas(arq, raiz, QStringLiteral("Params"), nada, kParam, QStringLiteral("Name"));
    const QJsonObject barra = objeto(arq, raiz, QStringLiteral("nStatusBar"), nada);
    conferirChaves(arq, barra, kStatusBar, QStringLiteral("nStatusBar."));
    const QJsonArray paineis = barra.value(u"Panels").toArray();
    // Entries that are not objects are passed over; only objects have their keys checked.
    for (int i = 0; i < paineis.size(); ++i)
        if (paineis[i].isObject())
            conferirChaves(arq, paineis[i].toObject(), kPainel, QStringLiteral("nStatusBar.Panels[%1].").arg(i));
    const QJsonObject act = objeto(arq, raiz, QStringLiteral("actTnDMSelecao"), nada);
    conferirChaves(arq, act, kActSelecao, QStringLiteral("actTnDMSelecao."));
    const QJsonObject btn = objeto(arq, raiz, QStringLiteral("ToolBtnnDMSelecao"), nada);
    conferirChaves(arq, btn, kBtnSelecao, QStringLiteral("ToolBtnnDMSelecao."));
    entradas(arq, raiz, QStringLiteral("Paineis"), nada, kPainelDocado, QStringLiteral("Nome"),
             [&](const QJsonObject& p, const QString& aqui) {
                 entradas(arq, p, QStringLiteral("Itens"), aqui, kItemPainel, QStringLiteral("Nome"),
                          [&](const QJsonObject& i, const QString& aquiItem) {
                              static const QStringList tipos = chaves("Grade Lista Total Texto");
                              // A missing Tipo reads as an empty string and is refused as well, so
                              // each item has to state its type.
                              if (!tipos.contains(i.value(u"Tipo").toString()))
                                  recusar(arq, QStringLiteral("\"%1Tipo\" deve ser Grade, Lista, Total ou Texto.")
                                                   .arg(aquiItem));
                          });
                 entradas(arq, p, QStringLiteral("Acoes"), aqui, kAcaoPainel, QStringLiteral("Nome"));
                 // The default matches the one in lerPainel, so a panel that leaves Posicao out
                 // passes here and is then docked as Inferior. Change both together.
                 const QString posicao = p.value(u"Posicao").toString(QStringLiteral("Inferior"));
                 if (posicao != u"Inferior" && posicao != u"Direita")
                     recusar(arq, QStringLiteral("\"%1Posicao\" deve ser Inferior ou Direita.").arg(aqui));
             });
}

// Builds one docked panel with its items and actions, in the order the resource gives them. It
// relies on conferirRecurso having run, since it does not test the words it reads.
TnPainelDef lerPainel(const QJsonObject& o)
{
    TnPainelDef p;
    p.Nome = o.value(u"Nome").toString();
    p.Caption = o.value(u"Caption").toString();
    p.Posicao = o.value(u"Posicao").toString(QStringLiteral("Inferior"));
    p.Proporcao = o.value(u"Proporcao").toInt(50);
    p.Visivel = o.value(u"Visivel").toBool(true);
    for (const auto& x : o.value(u"Itens").toArray()) {
        const QJsonObject i = x.toObject();
        TnItemPainelDef d;
        d.Nome = i.value(u"Nome").toString();
        const QString tipo = i.value(u"Tipo").toString();
        // The last branch takes whatever is not one of the first three. After conferirRecurso that
        // can only be Texto; a new type needs a branch here as well as a word in the list there.
        d.Tipo = tipo == u"Grade" ? TnTipoItemPainel::Grade
               : tipo == u"Lista" ? TnTipoItemPainel::Lista
               : tipo == u"Total" ? TnTipoItemPainel::Total : TnTipoItemPainel::Texto;
        d.Caption = i.value(u"Caption").toString();
        d.Altura = i.value(u"Altura").toInt(0);
        // Items are read-only unless the resource says false, whereas Marcavel and Negrito have to
        // be switched on.
        d.SomenteLeitura = i.value(u"SomenteLeitura").toBool(true);
        d.Marcavel = i.value(u"Marcavel").toBool(false);
        d.Negrito = i.value(u"Negrito").toBool(false);
        d.Alinhamento = i.value(u"Alinhamento").toString();
        p.Itens.append(d);
    }
    for (const auto& x : o.value(u"Acoes").toArray()) {
        const QJsonObject a = x.toObject();
        // The values are placed by position, so this order must follow the order of the members in
        // the action's struct.
        p.Acoes.append({a.value(u"Nome").toString(), a.value(u"Caption").toString(), a.value(u"Hint").toString(),
                        a.value(u"ShortCut").toString()});
    }
    return p;
}

// Every field the key names is one of the resource's fields. The key is
// "ChavePrimaria" or, where the resource states none, the fields of
// "DefAdic.Ordem" (what TnDMClientDataSet::ChavePrimaria answers then).
void conferirChave(const TnFormResource& r)
{
    const bool explicita = !r.ChavePrimaria.isEmpty();
    // The two sources use different separators: "EMPRESA;CODIGO" in ChavePrimaria,
    // "EMPRESA,CODIGO" in Ordem. Empty parts are dropped.
    const QStringList chave = explicita ? r.ChavePrimaria.split(u';', Qt::SkipEmptyParts)
                                        : r.Ordem.split(u',', Qt::SkipEmptyParts);
    // A resource that states neither a key nor an order is accepted.
    if (chave.isEmpty()) return;
    QStringList campos;
    // Names are trimmed and put in upper case on both sides, so "codigo, nome" matches CODIGO and
    // NOME. The rest of an entry is compared whole: "CODIGO DESC" does not match the field CODIGO
    // and is refused.
    for (const auto& x : r.Fields) campos << x.toObject().value(u"FieldName").toString().trimmed().toUpper();
    const QString origem = explicita ? QStringLiteral("nClientDataSet.ChavePrimaria") : QStringLiteral("DefAdic.Ordem");
    for (const QString& c : chave)
        if (!campos.contains(c.trimmed().toUpper()))
            recusar(r.Arquivo, QStringLiteral("o campo \"%1\" da chave (%2) não está em \"nClientDataSet.Fields\".")
                                   .arg(c.trimmed(), origem));
}

// Each library compiles its form resources in under ":/forms/<library>/".
QString raizForms() { return QStringLiteral(":/forms"); }

// Libraries (folders of ":/forms") that serve a resource file.
QStringList bibliotecasDe(const QString& arquivo)
{
    QStringList r;
    const QDir raiz(raizForms());
    // Sorting by name makes the order of the result, and so the text of a duplicate message, the
    // same on each run. The list is empty when there is no ":/forms" folder.
    for (const QString& lib : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFile::exists(raiz.filePath(lib + u'/' + arquivo))) r << lib;
    return r;
}

[[noreturn]] void recusarDuplicado(const QString& arquivo, const QStringList& libs)
{
    throw EnException(QStringLiteral("Recurso de formulário %1 servido por mais de uma biblioteca: %2.")
                          .arg(arquivo, libs.join(QStringLiteral(", "))));
}
}

// Works from file names alone and opens nothing. "TCliente" becomes "Cliente_U.json" and, if only
// the folder "vendas" holds it, ":/forms/vendas/Cliente_U.json".
QString nCaminhoFormResource(const QString& className)
{
    QString n = className;
    // One leading T is removed, whatever follows it, so a class name is expected to carry that
    // prefix.
    if (n.startsWith(u'T')) n = n.mid(1);
    const QString arquivo = n + QStringLiteral("_U.json");
    const QStringList libs = bibliotecasDe(arquivo);
    if (libs.size() > 1) recusarDuplicado(arquivo, libs);
    // With no library serving the file, the path has no library folder, as in
    // ":/forms/Cliente_U.json". The error is left to the reader, whose message then names the file
    // that was looked for.
    return libs.isEmpty() ? raizForms() + u'/' + arquivo
                          : QStringLiteral("%1/%2/%3").arg(raizForms(), libs.first(), arquivo);
}

namespace {
// Does the real reading, without the cache. The result is returned only when each check has
// passed, so a caller never receives a half-filled resource.
TnFormResource lerFormResource(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Recurso de formulário não encontrado: %1").arg(caminho));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    // The second test catches text that is valid JSON but has an array at the top, for which the
    // parser reports no error.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw EnException(QStringLiteral("Recurso de formulário inválido: %1 (posição %2: %3)")
                              .arg(caminho).arg(err.offset).arg(err.errorString()));
    TnFormResource r;
    r.Arquivo = caminho;
    r.Raw = doc.object();
    // Must come before the copying below, where a misspelt key would simply look absent and take
    // its default.
    conferirRecurso(caminho, r.Raw);
    r.Classe = r.Raw.value(u"class").toString();
    const QJsonObject def = r.Raw.value(u"DefAdic").toObject();
    r.Ordem = def.value(u"Ordem").toString();
    r.OrdemCaption = def.value(u"OrdemCaption").toString();
    r.VerificaSelecao = def.value(u"VerificaSelecao").toString();
    r.Atributos = def.value(u"Atributos").toString();
    const QJsonObject cds = r.Raw.value(u"nClientDataSet").toObject();
    r.CommandText = cds.value(u"CommandText").toString();
    // The dataset's own caption wins; the caption at the top of the resource is used when the
    // dataset gives none.
    r.Caption = cds.value(u"Caption").toString(r.Raw.value(u"Caption").toString());
    r.CadCons = cds.value(u"CadCons").toString();
    r.TipoForm = cds.value(u"TipoForm").toString();
    r.ChavePrimaria = cds.value(u"ChavePrimaria").toString();
    r.PodeAlterarChave = cds.value(u"PodeAlterarChave").toBool(true);
    r.LogChanges = cds.value(u"nLogChanges").toBool(true);
    // Relatorios and RelatoriosCaption must keep the same length, because CaptionRelatorio uses
    // one index for both. ["Geral", {"Nome": "Mensal", "Caption": "Por mês"}] gives the names
    // Geral and Mensal with the captions "" and "Por mês".
    if (cds.value(u"Relatorios").isArray()) {
        for (const auto& x : cds.value(u"Relatorios").toArray()) {
            const QJsonObject o = x.toObject();
            r.Relatorios << (x.isObject() ? o.value(u"Nome").toString() : x.toVariant().toString());
            r.RelatoriosCaption << (x.isObject() ? o.value(u"Caption").toString() : QString());
        }
    } else {
        // The string form has no room for captions, so "Geral;Mensal" gives two names and two
        // empty captions.
        r.Relatorios = lista(cds.value(u"Relatorios"));
        for (qsizetype i = 0; i < r.Relatorios.size(); ++i) r.RelatoriosCaption << QString();
    }
    for (const auto& x : cds.value(u"Indexs").toArray()) {
        const QJsonObject o = x.toObject();
        // The second spelling is used when the first is missing or is not a string. An empty
        // string under the first spelling is kept and does not fall through.
        r.Indexs.append({o.value(u"Nome").toString(o.value(u"Caption").toString()), o.value(u"Campos").toString(o.value(u"Fields").toString())});
    }
    r.Fields = cds.value(u"Fields").toArray();
    QJsonArray menus = r.Raw.value(u"Menus").toArray();
    // The two lists are not merged: menus under DefAdic are used only when the top level has none.
    if (menus.isEmpty()) menus = def.value(u"Menus").toArray();
    for (const auto& m : menus) r.Menus.append(lerMenu(m.toObject()));
    for (const auto& x : r.Raw.value(u"Params").toArray()) {
        const QJsonObject o = x.toObject();
        TnParamDef p;
        p.Nome = o.value(u"Name").toString(o.value(u"Nome").toString());
        // Tipo is tried first, then Type; a parameter with neither is a "string".
        p.Tipo = o.value(u"Tipo").toString(o.value(u"Type").toString(QStringLiteral("string")));
        p.Caption = o.value(u"Caption").toString();
        p.Hint = o.value(u"Hint").toString();
        // Kept as a variant so that the JSON type survives: a number stays a number, a boolean a
        // boolean.
        p.Valor = o.value(u"Valor").toVariant();
        p.Itens = lista(o.value(u"Itens"));
        p.Required = o.value(u"Required").toBool(false);
        p.Enabled = o.value(u"Enabled").toBool(true);
        p.Visible = o.value(u"Visible").toBool(true);
        p.Dicionario = o.value(u"Dicionario").toString();
        p.LinkClasse = o.value(u"LinkClasse").toString();
        p.TipoControle = o.value(u"TipoControle").toString();
        r.Params.append(p);
    }
    for (const auto& x : r.Raw.value(u"Paineis").toArray()) r.Paineis.append(lerPainel(x.toObject()));
    // Comes last because it needs Arquivo, ChavePrimaria, Ordem and Fields already filled in.
    conferirChave(r);
    return r;
}
} // namespace

// Paths that start with ":/" go through the cache; other paths are read again on each call, so an
// edited file on disk is picked up.
TnFormResource nLerFormResource(const QString& caminho)
{
    // A resource compiled into a library does not change while the program
    // runs: it is parsed once, and served again while it is there.
    if (!caminho.startsWith(QLatin1String(":/"))) return lerFormResource(caminho);
    static QMutex trava;
    static QHash<QString, TnFormResource> lidos;
    // Existence is tested even for a path already read. Once its library is unloaded the cached
    // copy is skipped, and the read below raises as for a missing file.
    if (QFile::exists(caminho)) {
        QMutexLocker l(&trava);
        const auto it = lidos.constFind(caminho);
        // The copy is made while the lock is still held, since an insert by another thread could
        // move the table's entries.
        if (it != lidos.constEnd()) return *it;
    }
    // Parsing happens outside the lock, so a slow read does not hold up other threads. Two threads
    // may parse the same path at once; the later insert then replaces an equal value. A failed
    // read raises before the insert, so failures are not cached and the next call tries again.
    TnFormResource r = lerFormResource(caminho);
    QMutexLocker l(&trava);
    lidos.insert(caminho, r);
    return r;
}

// A field with no DisplayLabel takes the caption of its data-dictionary entry
// (Definicao.Dicionario), when the entry has one.
void nCriarCampos(TnClientDataSet& ds, const QJsonArray& fields, const QString& arquivo)
{
    // Fields are added in the order of the array. If one is refused, those before it are already
    // in the dataset, so the caller should not use the dataset after an exception.
    for (const auto& x : fields) {
        const QJsonObject o = x.toObject();
        const QString nome = o.value(u"FieldName").toString();
        bool ok = false;
        const TnFieldType tipo = TnFieldTypeFromName(o.value(u"Type").toString(), &ok);
        // The type name must be one that TnFieldTypeFromName recognises. When the name is empty,
        // the message can only tell the file.
        if (nome.isEmpty() || !ok)
            throw EnException(QStringLiteral("Campo inválido em %1: %2").arg(arquivo, nome));
        TnField* f = ds.AddField(nome, tipo, o.value(u"Size").toInt(), o.value(u"Precision").toInt());
        f->DisplayLabel = o.value(u"DisplayLabel").toString();
        f->DisplayFormat = o.value(u"DisplayFormat").toString();
        f->EditMask = o.value(u"EditMask").toString();
        // Goes through QVariant so that a default written as a number is kept: 0 becomes "0",
        // where toString() alone would give an empty string.
        f->DefaultExpression = o.value(u"DefaultExpression").toVariant().toString();
        f->Required = o.value(u"Required").toBool(false);
        f->Visible = o.value(u"Visible").toBool(true);
        f->ReadOnly = o.value(u"ReadOnly").toBool(false);
        f->FixedChar = o.value(u"FixedChar").toBool(false);
        f->Calculated = o.value(u"Calculated").toBool(false);
        // The default depends on Calculated, so that line has to come first. A calculated field
        // stays out of updates unless the resource sets InUpdate to true, and other fields take
        // part unless it says false.
        f->InUpdate = o.value(u"InUpdate").toBool(!f->Calculated);
        f->InWhere = o.value(u"InWhere").toBool(true);
        const QJsonObject d = o.value(u"Definicao").toObject();
        // A reference, so the assignments below write into the field itself.
        TnDefinicao& def = f->Definicao;
        def.Hint = d.value(u"Hint").toString();
        // Has to be set before the dictionary lookup at the end of the loop, which works from the
        // field.
        def.Dicionario = d.value(u"Dicionario").toString();
        def.DicListaProperty = lista(d.value(u"DicListaProperty"));
        def.CaptionSeparador = d.value(u"CaptionSeparador").toString();
        def.LinkKeyFields = d.value(u"LinkKeyFields").toString();
        def.LinkClasse = d.value(u"LinkClasse").toString();
        def.LinkDescricao = d.value(u"LinkDescricao").toString();
        def.LinkTabela = d.value(u"LinkTabela").toString();
        def.LinkFiltro = d.value(u"LinkFiltro").toString();
        def.AutoIncrementar = d.value(u"AutoIncrementar").toBool(false);
        def.CharCase = d.value(u"CharCase").toString();
        // Like DicListaProperty, may be an array or one ';' separated string.
        def.NomesValores = lista(d.value(u"NomesValores"));
        def.TipoControle = d.value(u"TipoControle").toString();
        def.Enabled = d.value(u"Enabled").toBool(true);
        def.Importar = d.value(u"Importar").toBool(true);
        def.MaxLength = d.value(u"MaxLength").toInt();
        def.DisplayWidth = d.value(u"DisplayWidth").toInt();
        def.PasswordChar = d.value(u"PasswordChar").toString();
        def.VerificarLink = d.value(u"VerificarLink").toBool(true);
        // A field without a label of its own takes its dictionary entry's, so
        // that forms, grids and messages name it as a person would.
        if (f->DisplayLabel.isEmpty())
            if (const TnEntradaDicionario* e = DicionarioDoCampo(*f); e && !e->Caption.isEmpty())
                f->DisplayLabel = e->Caption;
    }
}

QStringList nFormResourcesDisponiveis()
{
    QStringList r;
    QMap<QString, QStringList> libs;   // file name -> libraries serving it
    const QDir raiz(raizForms());
    for (const QString& lib : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir pasta(raiz.filePath(lib));
        // Takes in each .json file lying directly in a library's folder, whether or not its name
        // ends in "_U"; subfolders are not searched.
        for (const QString& arquivo : pasta.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            libs[arquivo] << lib;
            r << pasta.filePath(arquivo);
        }
    }
    // Done after the whole scan so that the message can list each library that holds the file.
    // QMap goes through file names in order, so the first duplicate by name is the one reported.
    for (auto it = libs.cbegin(); it != libs.cend(); ++it)
        if (it.value().size() > 1) recusarDuplicado(it.key(), it.value());
    // Sorted by full path, which groups the resources by library and gives callers a stable order.
    r.sort();
    return r;
}
