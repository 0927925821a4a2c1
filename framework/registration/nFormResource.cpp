#include "registration/nFormResource.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
QStringList lista(const QJsonValue& v)
{
    QStringList r;
    if (v.isArray()) for (const auto& x : v.toArray()) r << x.toVariant().toString();
    else if (v.isString() && !v.toString().isEmpty()) r = v.toString().split(u';', Qt::SkipEmptyParts);
    return r;
}

TnMenuDef lerMenu(const QJsonObject& o)
{
    TnMenuDef m;
    m.Caption = o.value(u"Caption").toString();
    m.Category = o.value(u"Category").toString();
    m.Hint = o.value(u"Hint").toString();
    m.Index = o.value(u"Index").toInt();
    const QJsonValue mod = o.value(u"Modulo");
    if (mod.isArray()) for (const auto& x : mod.toArray()) m.Modulo.insert(x.toInt());
    else if (mod.isDouble()) m.Modulo.insert(mod.toInt());
    else m.Modulo.insert(nmTarvo);
    m.ImageIndex = o.value(u"ImageIndex").toInt(-1);
    m.ShortCut = o.value(u"ShortCut").toString();
    m.Separador = o.value(u"Separador").toBool(false);
    m.CriarMenu = o.value(u"CriarMenu").toBool(true);
    if (o.contains(u"ControlaDireito")) m.ControlaDireito = o.value(u"ControlaDireito").toBool() ? 1 : 0;
    return m;
}
}

QString nCaminhoFormResource(const QString& className)
{
    QString n = className;
    if (n.startsWith(u'T')) n = n.mid(1);
    return QStringLiteral(":/forms/%1_U.json").arg(n);
}

TnFormResource nLerFormResource(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Recurso de formulário não encontrado: %1").arg(caminho));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw EnException(QStringLiteral("Recurso de formulário inválido: %1 (posição %2: %3)")
                              .arg(caminho).arg(err.offset).arg(err.errorString()));
    TnFormResource r;
    r.Arquivo = caminho;
    r.Raw = doc.object();
    r.Classe = r.Raw.value(u"class").toString();
    const QJsonObject def = r.Raw.value(u"DefAdic").toObject();
    r.Ordem = def.value(u"Ordem").toString();
    r.OrdemCaption = def.value(u"OrdemCaption").toString();
    r.VerificaSelecao = def.value(u"VerificaSelecao").toString();
    r.Atributos = def.value(u"Atributos").toString();
    const QJsonObject cds = r.Raw.value(u"nClientDataSet").toObject();
    r.CommandText = cds.value(u"CommandText").toString();
    r.Caption = cds.value(u"Caption").toString(r.Raw.value(u"Caption").toString());
    r.CadCons = cds.value(u"CadCons").toString();
    r.TipoForm = cds.value(u"TipoForm").toString();
    r.ChavePrimaria = cds.value(u"ChavePrimaria").toString();
    r.PodeAlterarChave = cds.value(u"PodeAlterarChave").toBool(true);
    r.LogChanges = cds.value(u"nLogChanges").toBool(true);
    r.Relatorios = lista(cds.value(u"Relatorios"));
    for (const auto& x : cds.value(u"Indexs").toArray()) {
        const QJsonObject o = x.toObject();
        r.Indexs.append({o.value(u"Nome").toString(o.value(u"Caption").toString()), o.value(u"Campos").toString(o.value(u"Fields").toString())});
    }
    r.Fields = cds.value(u"Fields").toArray();
    QJsonArray menus = r.Raw.value(u"Menus").toArray();
    if (menus.isEmpty()) menus = def.value(u"Menus").toArray();
    for (const auto& m : menus) r.Menus.append(lerMenu(m.toObject()));
    for (const auto& x : r.Raw.value(u"Params").toArray()) {
        const QJsonObject o = x.toObject();
        TnParamDef p;
        p.Nome = o.value(u"Name").toString(o.value(u"Nome").toString());
        p.Tipo = o.value(u"Tipo").toString(o.value(u"Type").toString(QStringLiteral("string")));
        p.Caption = o.value(u"Caption").toString();
        p.Hint = o.value(u"Hint").toString();
        p.Valor = o.value(u"Valor").toVariant();
        p.Itens = lista(o.value(u"Itens"));
        p.Required = o.value(u"Required").toBool(false);
        p.Enabled = o.value(u"Enabled").toBool(true);
        p.Visible = o.value(u"Visible").toBool(true);
        r.Params.append(p);
    }
    return r;
}

void nCriarCampos(TnClientDataSet& ds, const QJsonArray& fields, const QString& arquivo)
{
    for (const auto& x : fields) {
        const QJsonObject o = x.toObject();
        const QString nome = o.value(u"FieldName").toString();
        bool ok = false;
        const TnFieldType tipo = TnFieldTypeFromName(o.value(u"Type").toString(), &ok);
        if (nome.isEmpty() || !ok)
            throw EnException(QStringLiteral("Campo inválido em %1: %2").arg(arquivo, nome));
        TnField* f = ds.AddField(nome, tipo, o.value(u"Size").toInt(), o.value(u"Precision").toInt());
        f->DisplayLabel = o.value(u"DisplayLabel").toString();
        f->DisplayFormat = o.value(u"DisplayFormat").toString();
        f->EditMask = o.value(u"EditMask").toString();
        f->DefaultExpression = o.value(u"DefaultExpression").toVariant().toString();
        f->Required = o.value(u"Required").toBool(false);
        f->Visible = o.value(u"Visible").toBool(true);
        f->ReadOnly = o.value(u"ReadOnly").toBool(false);
        f->FixedChar = o.value(u"FixedChar").toBool(false);
        f->Calculated = o.value(u"Calculated").toBool(false);
        f->InUpdate = o.value(u"InUpdate").toBool(!f->Calculated);
        const QJsonObject d = o.value(u"Definicao").toObject();
        TnDefinicao& def = f->Definicao;
        def.Hint = d.value(u"Hint").toString();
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
        def.NomesValores = lista(d.value(u"NomesValores"));
        def.TipoControle = d.value(u"TipoControle").toString();
        def.Enabled = d.value(u"Enabled").toBool(true);
        def.Importar = d.value(u"Importar").toBool(true);
        def.MaxLength = d.value(u"MaxLength").toInt();
        def.DisplayWidth = d.value(u"DisplayWidth").toInt();
    }
}

QStringList nFormResourcesDisponiveis()
{
    QStringList r;
    QDirIterator it(QStringLiteral(":/forms"), {QStringLiteral("*.json")}, QDir::Files);
    while (it.hasNext()) r << it.next();
    r.sort();
    return r;
}
