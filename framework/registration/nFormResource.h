#pragma once
// Form resource of a registration or process: JSON beside its unit, compiled
// into its library as ":/forms/<library>/<Unit>_U.json". The format is
// framework/registration/FormResource.schema.json; the loader is strict.
#include "core/nGlobal.h"
#include "registration/nAction.h"
#include "registration/nPainelDocado.h"
#include <QString>
#include <QStringList>
#include <QJsonObject>
#include <QJsonArray>
#include <QVariant>
#include <QList>

class TnClientDataSet;

struct NFW_EXPORT TnIndexDef {
    QString Nome;        // caption of the order
    QString Campos;      // fields, ';' or ',' separated
};

struct NFW_EXPORT TnParamDef {
    QString Nome;
    QString Tipo;        // "date", "integer", "float", "string", "boolean", "list", "multi"
    QString Caption;
    QString Hint;
    QVariant Valor;
    QStringList Itens;   // "Caption=value" for list and multi
    bool Required = false;
    bool Enabled = true;
    bool Visible = true;
    QString Dicionario;   // dictionary entry of the value (CODIGOESCRIT ...)
    QString LinkClasse;   // lookup view the parameter's editor opens (class name less T)
    QString TipoControle; // editor: ntcLinkEdit, ntcComboBox, ntcMemo; empty: the type's default
};

struct NFW_EXPORT TnFormResource {
    QString Arquivo;     // resource path it was read from
    QString Classe;
    // DefAdic
    QString Ordem, OrdemCaption, VerificaSelecao, Atributos;
    // nClientDataSet
    QString CommandText, Caption, CadCons, TipoForm, ChavePrimaria;
    bool PodeAlterarChave = true;
    bool LogChanges = true;
    // The reports offered by "Imprimir", by name, and their captions (empty
    // where the resource gives none).
    QStringList Relatorios;
    QStringList RelatoriosCaption;
    // What the user reads for the report `i`: its caption, else the
    // registration's caption (a report is never shown by its name).
    QString CaptionRelatorio(int i) const
    {
        const QString c = RelatoriosCaption.value(i);
        return c.isEmpty() ? Caption : c;
    }
    QList<TnIndexDef> Indexs;
    QJsonArray Fields;
    // processes
    QList<TnParamDef> Params;
    QList<TnMenuDef> Menus;
    // panels docked into the form (see nPainelDocado.h)
    QList<TnPainelDef> Paineis;
    QJsonObject Raw;

    bool Carregado() const { return !Raw.isEmpty(); }
};

// Reads and parses a resource; raises EnException naming the file on a
// missing file, malformed JSON, a key the format does not know (named with
// its path: "nClientDataSet.Fields[VALOR].Definicao.Hnt") and a key field
// (ChavePrimaria, or DefAdic.Ordem where there is none) missing from Fields.
NFW_EXPORT TnFormResource nLerFormResource(const QString& caminho);
// The resource path of a class: the file "<class name less T>_U.json" in
// the library that serves it (a path that does not exist when none does);
// raises EnException naming the file when two libraries serve it.
NFW_EXPORT QString nCaminhoFormResource(const QString& className);
// Creates the dataset's fields from the resource's "Fields".
NFW_EXPORT void nCriarCampos(TnClientDataSet& ds, const QJsonArray& fields, const QString& arquivo);
// Every form resource compiled into the loaded libraries; raises
// EnException naming the file when two libraries serve one file name.
NFW_EXPORT QStringList nFormResourcesDisponiveis();
