/*
 * Lets users compose, save and run their own select statements. Each offered registration is read
 * into an origin holding its table, visible columns and links. A definition lists the chosen
 * tables, and its fields and filters point to them by position. The builder combines definition
 * and origins into one parameterised statement, and CpAbrir shows its result in a grid.
 * Definitions are stored as JSON: the configurator edits and saves them, while the query process
 * loads one, offers its filters as parameters and runs it. Offers must be registered before tables
 * are chosen, and a query loaded before it is executed.
 */
#include "nConsultaPersonalizada.h"
#include "core/Decimal.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nDicionario.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "campos/CONSULTAPERSONALIZADA.h"
#include <QHash>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <QSet>

namespace {

const QString kCpTabela = QStringLiteral("CONSULTAPERSONALIZADA");

// Plain ASCII names only: "CLIENTE_1" passes, while "1CLIENTE", "A.B" and an empty name do not.
bool CpIdentificador(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// The columns of a table of the database, upper case, in its order; empty
// when there is no such table (or the name is no plain identifier).
QSqlRecord CpRegistroTabela(const QString& tabela)
{
    if (!CpIdentificador(tabela)) return {};
    QSqlRecord r = nDMConexao().Database().record(tabela);
    // PostgreSQL keeps unquoted names in lower case.
    if (r.isEmpty()) r = nDMConexao().Database().record(tabela.toLower());
    // Still empty when neither spelling exists; nLerOrigemConsulta turns that into an error.
    return r;
}

// The field type of a column the registration has no field of.
TnFieldType CpTipoDaColuna(const QSqlField& f)
{
    switch (f.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UInt: return TnFieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return TnFieldType::Largeint;
    case QMetaType::QDate: return TnFieldType::Date;
    case QMetaType::QDateTime: return TnFieldType::DateTime;
    // A type not listed, a double for one, is handled as text.
    default: return TnFieldType::String;
    }
}

QString CpTipoDoCampo(const TnField& f) { return TnFieldTypeName(f.DataType()); }

// These texts are written into the SQL and also into the stored definitions, so changing one makes
// queries already saved with it unreadable. "contém" is no SQL operator; MontarSQL handles it
// apart.
const QList<std::pair<TnOperadorFiltro, QString>>& CpOperadores()
{
    static const QList<std::pair<TnOperadorFiltro, QString>> ops{
        {TnOperadorFiltro::Igual, QStringLiteral("=")},       {TnOperadorFiltro::Diferente, QStringLiteral("<>")},
        {TnOperadorFiltro::Maior, QStringLiteral(">")},       {TnOperadorFiltro::MaiorIgual, QStringLiteral(">=")},
        {TnOperadorFiltro::Menor, QStringLiteral("<")},       {TnOperadorFiltro::MenorIgual, QStringLiteral("<=")},
        {TnOperadorFiltro::Contem, QStringLiteral("contém")},
    };
    return ops;
}

// The inverse of nTextoOperador, by exact match. An unknown text throws instead of falling back to
// some operator, because a silent default would change which rows a query returns.
TnOperadorFiltro CpOperadorDeTexto(const QString& t)
{
    for (const auto& [op, texto] : CpOperadores())
        if (texto == t) return op;
    throw EnException(QStringLiteral("Operador de filtro desconhecido: \"%1\".").arg(t));
}

// The class name stands in for an empty caption, so messages and column titles still tell which
// registration is meant.
QString CpCaptionOrigem(const TnOrigemConsulta& o) { return o.Caption.isEmpty() ? o.Oferta.Classe : o.Caption; }

// A filter's text as a value of its field's type.
QVariant CpValorFiltro(const TnCampoConsulta& campo, const QString& caption, const QString& texto)
{
    const QString t = texto.trimmed();
    // Stays true for text fields, which need no conversion.
    bool ok = true;
    QVariant v;
    const QString tipo = campo.Tipo.toLower();
    if (tipo == QLatin1String("date") || tipo == QLatin1String("datetime")) {
        // The day-first form is tried before ISO: "05/03/2024" and "2024-03-05" both give 5 March
        // 2024. A datetime field also receives a plain date, so its filter value carries no time
        // of day.
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        ok = d.isValid();
        if (!ok) {
            const QDate iso = QDate::fromString(t, Qt::ISODate);
            ok = iso.isValid();
            v = iso;
        } else {
            v = d;
        }
    } else if (tipo == QLatin1String("smallint") || tipo == QLatin1String("integer") || tipo == QLatin1String("largeint")) {
        // The three integer types share a 64-bit conversion; "12,5" or a number beyond 64 bits
        // clears ok and ends in the error below.
        v = t.toLongLong(&ok);
    } else if (tipo == QLatin1String("decimal") || tipo == QLatin1String("float")) {
        const Decimal d = Decimal::fromStringBR(t, &ok);
        v = d.toVariant();
    } else {
        // The text as typed, not the trimmed copy, so spaces around it reach the database.
        v = texto;
    }
    if (!ok)
        throw EnException(QStringLiteral("O valor \"%1\" do filtro %2 não é um valor válido para o campo.").arg(texto, caption));
    return v;
}

} // namespace

// ---- offers

const TnCampoConsulta* TnOrigemConsulta::Campo(const QString& coluna) const
{
    // Ignores case. The pointer leads into Campos, so it holds only while the origin exists and
    // its list is unchanged.
    for (const TnCampoConsulta& c : Campos)
        if (c.Coluna.compare(coluna, Qt::CaseInsensitive) == 0) return &c;
    // Null also stands for a hidden column, since hidden columns are not put into Campos.
    return nullptr;
}

// Creates the registration's data module to read its table, visible columns and links, copying
// what the origin keeps. Throws when the class is no data set registration or when its table is
// not in the database. For the registration's own table its fields decide what is offered; for
// another table the database catalogue does.
TnOrigemConsulta nLerOrigemConsulta(const TnTabelaConsulta& oferta)
{
    TnDMGuard guarda(CriarDMNovo(oferta.Classe));
    auto* reg = dynamic_cast<TnDMClientDataSet*>(guarda.get());
    if (!reg) throw EnException(QStringLiteral("O cadastro %1 não está disponível para consultas.").arg(oferta.Classe));
    TnOrigemConsulta o;
    o.Oferta = oferta;
    o.Caption = oferta.Caption.isEmpty() ? reg->Recurso().Caption : oferta.Caption;
    // Without a provider this stays empty, and an offer that names no table either then ends in
    // the missing-table error below.
    const QString tabelaPropria = reg->nDataSetProvider ? reg->nDataSetProvider->NomeTabela() : QString();
    o.Tabela = (oferta.Tabela.isEmpty() ? tabelaPropria : oferta.Tabela).toUpper();
    const QSqlRecord registro = CpRegistroTabela(o.Tabela);
    QStringList colunas;
    // Upper case here lets the later lookups compare exactly, whatever case the server reports.
    for (int i = 0; i < registro.count(); ++i) colunas << registro.fieldName(i).toUpper();
    if (colunas.isEmpty())
        throw EnException(QStringLiteral("A tabela \"%1\" do cadastro %2 não existe no banco de dados.")
                              .arg(o.Tabela, CpCaptionOrigem(o)));
    QSet<QString> ocultas;
    for (const QString& c : oferta.ColunasOcultas) ocultas.insert(c.toUpper());
    // Adds one column as a selectable field and, if its field defines a usable link, records that
    // link for the joins. f is null when only the catalogue describes the column.
    const auto incluir = [&](const QString& coluna, const TnField* f) {
        // Leaving this early also means that a hidden column contributes no link of its own.
        if (ocultas.contains(coluna)) return;
        TnCampoConsulta c;
        c.Coluna = coluna;
        c.Caption = f ? f->Caption() : coluna;
        if (!f)
            if (const TnEntradaDicionario* d = Dicionario(coluna); d && !d->Caption.isEmpty()) c.Caption = d->Caption;
        c.Tipo = f ? CpTipoDoCampo(*f) : QStringLiteral("string");
        if (f) {
            c.TipoCampo = f->DataType();
            c.Tamanho = f->Size();
            c.Precisao = f->Precision();
        } else {
            // colunas was filled in the order of registro, so a name's position there is also its
            // index in the record.
            const QSqlField sf = registro.field(int(colunas.indexOf(coluna)));
            c.TipoCampo = CpTipoDaColuna(sf);
            // Only text needs a size. A reported length of 60 is kept; 0 or -1, meaning the driver
            // knows none, becomes 4000.
            c.Tamanho = c.TipoCampo == TnFieldType::String ? (sf.length() > 0 ? sf.length() : 4000) : 0;
            c.Tipo = TnFieldTypeName(c.TipoCampo);
        }
        o.Campos.append(c);
        // Links come from registration fields, so a column known only from the catalogue has none.
        if (f && !f->Definicao.LinkTabela.trimmed().isEmpty() && !f->Definicao.LinkKeyFields.trimmed().isEmpty()) {
            QStringList destino;
            for (const QString& k : f->Definicao.LinkKeyFields.toUpper().split(QRegularExpression(QStringLiteral("[;,]")),
                                                                              Qt::SkipEmptyParts))
                destino << k.trimmed();
            // The last key of the link corresponds to this column; the keys before it are expected
            // in this table under the same names. With "EMPRESA;CODIGO" on column CODCLIENTE,
            // destino is EMPRESA, CODIGO and origem is EMPRESA, CODCLIENTE, paired by position.
            QStringList origem = destino.mid(0, destino.size() - 1);
            origem << coluna;
            // A link whose leading keys are not all in this table is dropped, as its join
            // condition would name a missing column.
            if (std::all_of(origem.cbegin(), origem.cend(), [&](const QString& c) { return colunas.contains(c); }))
                o.Ligacoes.append({origem, f->Definicao.LinkTabela.trimmed().toUpper(), destino});
        }
    };
    if (!oferta.Tabela.isEmpty() && oferta.Tabela.compare(tabelaPropria, Qt::CaseInsensitive) != 0) {
        // A table other than the registration's: its own columns, named as
        // the dictionary names them (the registration's fields describe
        // its own table).
        for (const QString& c : colunas) incluir(c, nullptr);
    } else {
        for (const auto& f : reg->nClientDataSet->Fields()) {
            const QString c = f->FieldName().toUpper();
            // Calculated fields and fields without a column of that name are left out: a select on
            // the table could not read them.
            if (!f->Calculated && colunas.contains(c)) incluir(c, f.get());
        }
    }
    return o;
}

// An operator without an entry gives an empty text, which would leave both the SQL and the stored
// definition without one. A new operator therefore needs its line in CpOperadores.
QString nTextoOperador(TnOperadorFiltro op)
{
    for (const auto& [o, texto] : CpOperadores())
        if (o == op) return texto;
    return QString();
}

// ---- definition

QJsonObject TnDefConsulta::ParaJson() const
{
    // Fields and filters refer to a table by its position in "tabelas", so the order of that array
    // is part of the format.
    QJsonArray tabelas, campos, filtros;
    for (const TnTabelaEscolhida& t : Tabelas)
        tabelas.append(QJsonObject{{QStringLiteral("classe"), t.Classe},
                                   {QStringLiteral("grupo"), t.Grupo},
                                   {QStringLiteral("tipo"), t.Tipo},
                                   {QStringLiteral("reservado"), t.Reservado},
                                   {QStringLiteral("caption"), t.Caption},
                                   {QStringLiteral("tabela"), t.Tabela},
                                   {QStringLiteral("ocultas"), QJsonArray::fromStringList(t.ColunasOcultas)}});
    for (const TnCampoEscolhido& c : Campos)
        campos.append(QJsonObject{{QStringLiteral("tabela"), c.Tabela}, {QStringLiteral("coluna"), c.Coluna}});
    // The operator is stored as its text, not as its number, so the enumeration may be reordered
    // without touching saved queries.
    for (const TnFiltroConsulta& f : Filtros)
        filtros.append(QJsonObject{{QStringLiteral("tabela"), f.Tabela},
                                   {QStringLiteral("coluna"), f.Coluna},
                                   {QStringLiteral("operador"), nTextoOperador(f.Operador)},
                                   {QStringLiteral("valor"), f.Valor}});
    return QJsonObject{{QStringLiteral("tabelas"), tabelas},
                       {QStringLiteral("campos"), campos},
                       {QStringLiteral("filtros"), filtros}};
}

// Reads what ParaJson writes. A missing table list or an unknown operator throws; other missing
// keys become empty text or index 0. Whether the names and indexes fit the offers is checked
// later, when the query is loaded or built.
TnDefConsulta TnDefConsulta::DeJson(const QJsonObject& o)
{
    if (!o.value(QStringLiteral("tabelas")).isArray())
        throw EnException(QStringLiteral("A definição da consulta não pôde ser lida."));
    TnDefConsulta d;
    for (const QJsonValue& v : o.value(QStringLiteral("tabelas")).toArray()) {
        const QJsonObject t = v.toObject();
        TnTabelaEscolhida e;
        e.Classe = t.value(QStringLiteral("classe")).toString();
        e.Grupo = t.value(QStringLiteral("grupo")).toString();
        e.Tipo = t.value(QStringLiteral("tipo")).toString();
        e.Reservado = t.value(QStringLiteral("reservado")).toString();
        e.Caption = t.value(QStringLiteral("caption")).toString();
        e.Tabela = t.value(QStringLiteral("tabela")).toString();
        for (const QJsonValue& c : t.value(QStringLiteral("ocultas")).toArray()) e.ColunasOcultas << c.toString();
        d.Tabelas << e;
    }
    for (const QJsonValue& v : o.value(QStringLiteral("campos")).toArray()) {
        const QJsonObject c = v.toObject();
        d.Campos.append({c.value(QStringLiteral("tabela")).toInt(), c.value(QStringLiteral("coluna")).toString()});
    }
    for (const QJsonValue& v : o.value(QStringLiteral("filtros")).toArray()) {
        const QJsonObject f = v.toObject();
        // An unknown operator throws here and so rejects the whole definition.
        d.Filtros.append({f.value(QStringLiteral("tabela")).toInt(), f.value(QStringLiteral("coluna")).toString(),
                          CpOperadorDeTexto(f.value(QStringLiteral("operador")).toString()),
                          f.value(QStringLiteral("valor")).toString()});
    }
    return d;
}

// ---- builder

TnConstrutorConsultaPersonalizada::TnConstrutorConsultaPersonalizada(TnDefConsulta def) : m_def(std::move(def)) {}
TnConstrutorConsultaPersonalizada::~TnConstrutorConsultaPersonalizada() = default;

// Class and type together identify a chosen registration, as in IncluirTabela; the class ignores
// case, the type does not. Null when it was not chosen. The pointer leads into the definition's
// own list.
const TnTabelaEscolhida* TnConstrutorConsultaPersonalizada::FindDM(const QString& classe, const QString& tipo) const
{
    for (const TnTabelaEscolhida& t : m_def.Tabelas)
        if (t.Classe.compare(classe, Qt::CaseInsensitive) == 0 && t.Tipo == tipo) return &t;
    return nullptr;
}

// Matches each chosen table to an offer and reads it, in the order of the definition, so the table
// indexes of fields and filters are valid in this list too. Reading creates a data module per
// table, so the result is kept for the builder's lifetime.
const QList<TnOrigemConsulta>& TnConstrutorConsultaPersonalizada::Origens()
{
    if (!m_origens) {
        const QList<TnTabelaConsulta> ofertas = Ofertas();
        QList<TnOrigemConsulta> origens;
        for (const TnTabelaEscolhida& t : m_def.Tabelas) {
            // Class, type and table must all agree with an offer. A stored definition that names a
            // known class with a different table is refused, not read.
            const TnTabelaConsulta* oferta = nullptr;
            for (const TnTabelaConsulta& o : ofertas)
                if (o.Classe.compare(t.Classe, Qt::CaseInsensitive) == 0 && o.Tipo == t.Tipo
                    && o.Tabela.compare(t.Tabela, Qt::CaseInsensitive) == 0)
                    oferta = &o;
            if (!oferta)
                throw EnException(QStringLiteral("A consulta lê %1 pelo cadastro %2, o que o gerador de consultas não oferece.")
                                      .arg(t.Tabela.isEmpty() ? QStringLiteral("a tabela do cadastro")
                                                              : QStringLiteral("a tabela \"%1\"").arg(t.Tabela),
                                           t.Classe));
            // What the offer hides stays hidden, whatever the definition says.
            origens << nLerOrigemConsulta(*oferta);
        }
        // Stored only once all tables were read: after an exception the cache is still empty and
        // the next call starts over.
        m_origens = std::move(origens);
    }
    return *m_origens;
}

// Adds a join for each link that leads from a chosen registration of this type to the table of
// another chosen one. The target may have any type.
void TnConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(QList<TnJoinTable>& joins, const QString& tipo)
{
    const QList<TnOrigemConsulta>& origens = Origens();
    for (const TnOrigemConsulta& a : origens) {
        if (a.Oferta.Tipo != tipo) continue;
        for (const TnLigacaoCampo& l : a.Ligacoes) {
            for (const TnOrigemConsulta& b : origens) {
                // A link back to the same entry is skipped, since it brings no second table into
                // the query.
                if (&a == &b || b.Tabela != l.TabelaDestino) continue;
                // Joins name their sides by class; MontarSQL translates these into positions in
                // the definition.
                joins.append({a.Oferta.Classe, b.Oferta.Classe, l.Colunas, l.ColunasDestino, 0});
            }
        }
    }
}

// Each distinct type is visited once, in order of first appearance. Visiting a type once per table
// would collect the same links again and repeat conditions in the SQL.
QList<TnJoinTable> TnConstrutorConsultaPersonalizada::Joins()
{
    QStringList tipos;
    for (const TnTabelaEscolhida& t : m_def.Tabelas)
        if (!tipos.contains(t.Tipo)) tipos << t.Tipo;
    QList<TnJoinTable> joins;
    for (const QString& tipo : tipos) OnIncluirJoinLigacao(joins, tipo);
    return joins;
}

// Gives "registration - field", with the bare column name if the origin no longer has the field.
// Neither i nor the field's table index is checked here, so both must be in range.
QString TnConstrutorConsultaPersonalizada::CaptionCampo(int i)
{
    const TnCampoEscolhido& c = m_def.Campos.at(i);
    const TnOrigemConsulta& o = Origens().at(c.Tabela);
    const TnCampoConsulta* campo = o.Campo(c.Coluna);
    return CpCaptionOrigem(o) + QStringLiteral(" - ") + (campo ? campo->Caption : c.Coluna);
}

// Builds a select from the first table, left joins for the others and the filters combined with
// "and". valores holds filter texts by filter index and takes precedence over the stored ones. The
// definition's names serve to look columns up; the names written into the SQL come from the
// origins, and filter values travel as parameters.
TnCondicao TnConstrutorConsultaPersonalizada::MontarSQL(const QMap<int, QString>& valores)
{
    if (m_def.Tabelas.isEmpty() || m_def.Campos.isEmpty())
        throw EnException(QStringLiteral("Escolha ao menos um campo para a consulta."));
    const QList<TnOrigemConsulta>& origens = Origens();
    // Table index 0 is t1, index 1 is t2.
    const auto alias = [](int i) { return QStringLiteral("t%1").arg(i + 1); };
    // A column the registration offers, as the catalogue names it.
    const auto coluna = [&](int tabela, const QString& nome) -> const TnCampoConsulta& {
        if (tabela < 0 || tabela >= origens.size())
            throw EnException(QStringLiteral("A consulta usa um cadastro que não faz parte dela."));
        const TnCampoConsulta* c = origens[tabela].Campo(nome);
        if (!c)
            throw EnException(QStringLiteral("O campo %1 do cadastro %2 não existe mais; altere a consulta.")
                                  .arg(nome, CpCaptionOrigem(origens[tabela])));
        return *c;
    };
    QStringList colunas;
    // Result columns are numbered by position: if the third chosen field is NOME of the second
    // table, it becomes "t2.NOME as C3". This keeps equal column names of two tables apart, and
    // CpAbrir finds its fields by these names.
    for (int i = 0; i < m_def.Campos.size(); ++i) {
        const TnCampoEscolhido& c = m_def.Campos[i];
        colunas << QStringLiteral("%1.%2 as C%3").arg(alias(c.Tabela), coluna(c.Tabela, c.Coluna).Coluna).arg(i + 1);
    }
    // Each registration after the first joins one already in the query.
    const QList<TnJoinTable> joins = Joins();
    const auto posicao = [&](const QString& classe) {
        for (int i = 0; i < m_def.Tabelas.size(); ++i)
            if (m_def.Tabelas[i].Classe.compare(classe, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    // The first chosen table anchors the query. As the others are left joined, its rows stay even
    // without a match, unless a filter removes them.
    QString de = origens[0].Tabela + QLatin1Char(' ') + alias(0);
    QSet<int> ligadas{0};
    bool mudou = true;
    // A table may link only to one listed after it, so passes repeat until all are joined or a
    // pass adds nothing. With A, B, C, where B links only to C and C to A, the first pass skips B
    // and joins C, and the second joins B.
    while (mudou && ligadas.size() < origens.size()) {
        mudou = false;
        for (int i = 1; i < origens.size(); ++i) {
            if (ligadas.contains(i)) continue;
            QStringList condicoes;
            for (const TnJoinTable& j : joins) {
                const int p = posicao(j.Primeira), s = posicao(j.Segunda);
                // A join whose class is not in the query, or whose key lists differ in length,
                // cannot be paired column by column and is ignored.
                if (p < 0 || s < 0 || j.ColunasPrimeira.size() != j.ColunasSegunda.size()) continue;
                int outra = -1;
                QStringList desta, daOutra;
                // The link may be declared on either side. desta receives the columns of table i
                // and daOutra those of the table already joined, so one condition format serves
                // both directions.
                if (p == i && ligadas.contains(s)) { outra = s; desta = j.ColunasPrimeira; daOutra = j.ColunasSegunda; }
                else if (s == i && ligadas.contains(p)) { outra = p; desta = j.ColunasSegunda; daOutra = j.ColunasPrimeira; }
                if (outra < 0) continue;
                for (qsizetype k = 0; k < desta.size(); ++k)
                    condicoes << QStringLiteral("%1.%2 = %3.%4")
                                     .arg(alias(i), coluna(i, desta[k].trimmed()).Coluna, alias(outra),
                                          coluna(outra, daOutra[k].trimmed()).Coluna);
            }
            // No link to a joined table so far; a later pass may still find one.
            if (condicoes.isEmpty()) continue;
            de += QStringLiteral(" left join %1 %2 on %3").arg(origens[i].Tabela, alias(i), condicoes.join(QStringLiteral(" and ")));
            // Counted at once, so a table further on in this same pass can already join through
            // it.
            ligadas.insert(i);
            mudou = true;
        }
    }
    // A table without a link is not in the from clause, so its fields could not be selected. The
    // query is refused, naming the first such table.
    for (int i = 0; i < origens.size(); ++i)
        if (!ligadas.contains(i))
            throw EnException(QStringLiteral("O cadastro %1 não tem ligação com os demais cadastros da consulta.")
                                  .arg(CpCaptionOrigem(origens[i])));
    // Both lists grow together: the n-th '?' belongs to the n-th value. Nothing before the where
    // clause contains a '?', so the counts agree.
    QStringList filtros;
    QVariantList valoresSql;
    for (int i = 0; i < m_def.Filtros.size(); ++i) {
        const TnFiltroConsulta& f = m_def.Filtros[i];
        const TnCampoConsulta& c = coluna(f.Tabela, f.Coluna);
        // A given value wins even when it is empty, which lets the user switch off a filter that
        // was saved with a value.
        const QString texto = valores.contains(i) ? valores.value(i) : f.Valor;
        // A blank text means no condition, not a comparison with an empty value. The column was
        // looked up before this, so a field that vanished is reported even for a blank filter.
        if (texto.trimmed().isEmpty()) continue;
        const QString caption = CpCaptionOrigem(origens[f.Tabela]) + QStringLiteral(" - ") + c.Caption;
        const QString col = alias(f.Tabela) + QLatin1Char('.') + c.Coluna;
        if (f.Operador == TnOperadorFiltro::Contem) {
            // A like comparison needs text, so numeric and date fields are refused here with a
            // readable message instead of a database error.
            if (c.Tipo != QLatin1String("string") && c.Tipo != QLatin1String("memo"))
                throw EnException(QStringLiteral("O filtro %1 só pode usar \"contém\" em campos de texto.").arg(caption));
            // Upper case on both sides makes the search ignore case: "silva" is sent as "%SILVA%"
            // and finds "Silva Ltda".
            filtros << QStringLiteral("upper(%1) like ?").arg(col);
            valoresSql << QStringLiteral("%") + texto.toUpper() + QStringLiteral("%");
        } else {
            filtros << QStringLiteral("%1 %2 ?").arg(col, nTextoOperador(f.Operador));
            valoresSql << CpValorFiltro(c, caption, texto);
        }
    }
    // For example: select t1.CODIGO as C1, t2.NOME as C2 from PEDIDO t1 left join CLIENTE t2 on
    // t2.CODIGO = t1.CODCLIENTE where t1.CODIGO > ?
    QString sql = QStringLiteral("select ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" from ") + de;
    if (!filtros.isEmpty()) sql += QStringLiteral(" where ") + filtros.join(QStringLiteral(" and "));
    return TnCondicao(sql, valoresSql);
}

// ---- storage

int nGravarConsultaPersonalizada(int tipoAcao, const QString& nome, const QString& categoria, const TnDefConsulta& def,
                                 int codigo)
{
    // Checked before the transaction starts, so a blank name leaves nothing to roll back.
    if (nome.trimmed().isEmpty()) throw EnException(QStringLiteral("Informe o nome da consulta."));
    const QString definicao = QString::fromUtf8(QJsonDocument(def.ParaJson()).toJson(QJsonDocument::Compact));
    TnDMConexao& con = nDMConexao();
    con.StartTransaction();
    try {
        // Updates only while the row still exists. Code 0, or the code of a row deleted meanwhile,
        // leads to an insert under a new code, so the returned code may differ from the one passed
        // in.
        if (codigo > 0 && PegarTemRegistro(kCpTabela, TnCondicao(QStringLiteral("CODIGOCONSULTA = ?"), {codigo}))) {
            ExecutarSQLDireto(QStringLiteral("update CONSULTAPERSONALIZADA set TIPOACAO = ?, NOME = ?, CATEGORIA = ?, "
                                             "DEFINICAO = ? where CODIGOCONSULTA = ?"),
                              {tipoAcao, nome.trimmed(), categoria, definicao, codigo});
        } else {
            // Taken in the same transaction that inserts the row, and returned so that the caller
            // can update this row next time.
            codigo = nDMSQLDataSet().PegarProximoCodigo(kCpTabela, QStringLiteral("CODIGOCONSULTA")).toInt();
            ExecutarSQLDireto(QStringLiteral("insert into CONSULTAPERSONALIZADA (CODIGOCONSULTA, TIPOACAO, NOME, "
                                             "CATEGORIA, DEFINICAO) values (?, ?, ?, ?, ?)"),
                              {codigo, tipoAcao, nome.trimmed(), categoria, definicao});
        }
        con.Commit();
    } catch (...) {
        // Covers a failed commit as well. The transaction must not stay open, and the caller still
        // receives the original error.
        con.RollBack();
        throw;
    }
    return codigo;
}

namespace {
// Converts the current row, so the data set must stand on one and carry the five columns that
// CpLer selects. A definition that cannot be parsed throws with the query's name.
TnConsultaSalva CpLerLinha(TnClientDataSet& ds)
{
    TnConsultaSalva c;
    c.Codigo = ds.FieldByName(campos::CONSULTAPERSONALIZADA::CODIGOCONSULTA)->AsInteger();
    c.TipoAcao = ds.FieldByName(campos::CONSULTAPERSONALIZADA::TIPOACAO)->AsInteger();
    c.Nome = ds.FieldByName(campos::CONSULTAPERSONALIZADA::NOME)->AsString();
    c.Categoria = ds.FieldByName(campos::CONSULTAPERSONALIZADA::CATEGORIA)->AsString();
    QJsonParseError erro;
    const QJsonDocument doc =
        QJsonDocument::fromJson(ds.FieldByName(campos::CONSULTAPERSONALIZADA::DEFINICAO)->AsString().toUtf8(), &erro);
    // Valid JSON of another shape, such as an array, is refused too, because DeJson starts from an
    // object.
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw EnException(QStringLiteral("A definição da consulta \"%1\" não pôde ser lida.").arg(c.Nome));
    c.Def = TnDefConsulta::DeJson(doc.object());
    return c;
}

// condicao becomes part of the statement itself: it must be fixed SQL with a '?' for each entry of
// valores.
QList<TnConsultaSalva> CpLer(const QString& condicao, const QVariantList& valores)
{
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select CODIGOCONSULTA, TIPOACAO, NOME, CATEGORIA, DEFINICAO from CONSULTAPERSONALIZADA where ")
            + condicao + QStringLiteral(" order by NOME, CODIGOCONSULTA"),
        valores);
    QList<TnConsultaSalva> r;
    // The data set is released on both paths; without the catch, a row with an unreadable
    // definition would leave it behind.
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) r << CpLerLinha(*ds);
    } catch (...) {
        nDMSQLDataSet().DestruirSQL(ds);
        throw;
    }
    nDMSQLDataSet().DestruirSQL(ds);
    return r;
}

// Opens the grid over the built query: its '?' (the builder writes no
// literal) become the named parameters of the dataset; the columns take the
// captions of the fields chosen.
void CpAbrir(TnClientDataSet& ds, const TnCondicao& sql, TnConstrutorConsultaPersonalizada& construtor)
{
    QString texto;
    int n = 0;
    // Closed first, because its command, parameters and possibly its fields are about to change.
    ds.Close();
    ds.Params.clear();
    for (const QChar ch : sql.Sql) {
        if (ch == QLatin1Char('?')) {
            // Numbered from 1 while the values count from 0: "A > ? and B = ?" becomes "A > :p1
            // and B = :p2", with p1 taking value 0 and p2 value 1.
            const QString nome = QStringLiteral("p%1").arg(++n);
            texto += QLatin1Char(':') + nome;
            ds.Params.insert(nome, sql.Valores.value(n - 1));
        } else {
            texto += ch;
        }
    }
    ds.CommandText = texto;
    // Each column as its registration's field (see TnCampoConsulta); the
    // fields are made anew when the columns changed (the configurator's
    // query).
    const TnDefConsulta& def = construtor.Def();
    QList<const TnCampoConsulta*> campos;
    // Both callers pass in the result of MontarSQL from this same builder, so table indexes and
    // columns have been checked before this lookup.
    for (const TnCampoEscolhido& e : def.Campos) campos << construtor.Origens().at(e.Tabela).Campo(e.Coluna);
    // Running the same query again with other filter values keeps the existing fields. One
    // difference in count, name, type, size or precision rebuilds them all.
    bool iguais = ds.FieldCount() == campos.size();
    for (int i = 0; iguais && i < campos.size(); ++i) {
        const TnField* f = ds.Field(i);
        iguais = campos[i] && f->FieldName() == QStringLiteral("C%1").arg(i + 1) && f->DataType() == campos[i]->TipoCampo
                 && f->Size() == campos[i]->Tamanho && f->Precision() == campos[i]->Precisao;
    }
    if (!iguais) {
        // The names are copied first, since RemoveField changes the list being walked.
        QStringList antigos;
        for (const auto& f : ds.Fields()) antigos << f->FieldName();
        for (const QString& f : antigos) ds.RemoveField(f);
        for (int i = 0; i < campos.size(); ++i)
            if (campos[i]) ds.AddField(QStringLiteral("C%1").arg(i + 1), campos[i]->TipoCampo, campos[i]->Tamanho, campos[i]->Precisao);
    }
    ds.Open();
    // Captions are set on reused fields too: another choice of fields can have identical types and
    // sizes and still need other titles.
    for (int i = 0; i < def.Campos.size(); ++i)
        if (TnField* f = ds.FindField(QStringLiteral("C%1").arg(i + 1))) f->DisplayLabel = construtor.CaptionCampo(i);
}

// Created on first use, so a module library can register its class from a static initializer
// whatever the order of initialization.
QHash<int, QString>& CpClassesAcao()
{
    static QHash<int, QString> h;
    return h;
}
} // namespace

// Throws when the code has no row or when its definition cannot be read.
TnConsultaSalva nLerConsultaPersonalizada(int codigo)
{
    const QList<TnConsultaSalva> r = CpLer(QStringLiteral("CODIGOCONSULTA = ?"), {codigo});
    if (r.isEmpty()) throw EnException(QStringLiteral("A consulta %1 não existe.").arg(codigo));
    return r.first();
}

// Reads no definitions, so Def stays empty in the results. That keeps the menu cheap to build, and
// one unreadable definition does not hide the other queries.
QList<TnConsultaSalva> nConsultasPersonalizadas(int tipoAcao)
{
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select CODIGOCONSULTA, NOME, CATEGORIA from CONSULTAPERSONALIZADA where TIPOACAO = ? "
                       "order by NOME, CODIGOCONSULTA"),
        {tipoAcao});
    QList<TnConsultaSalva> r;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        TnConsultaSalva c;
        c.Codigo = ds->FieldByName(campos::CONSULTAPERSONALIZADA::CODIGOCONSULTA)->AsInteger();
        c.TipoAcao = tipoAcao;
        c.Nome = ds->FieldByName(campos::CONSULTAPERSONALIZADA::NOME)->AsString();
        c.Categoria = ds->FieldByName(campos::CONSULTAPERSONALIZADA::CATEGORIA)->AsString();
        r << c;
    }
    nDMSQLDataSet().DestruirSQL(ds);
    return r;
}

// Registering a type again replaces its class.
void nSetActionPowerInfo(int tipoAcao, const QString& classe) { CpClassesAcao().insert(tipoAcao, classe); }
// Empty for a type nobody registered, which GerarPrincAction takes as having no entries to add.
QString nClasseActionPower(int tipoAcao) { return CpClassesAcao().value(tipoAcao); }

// ---- configurator

TnDPConfiguradorConsultaPersonalizada::TnDPConfiguradorConsultaPersonalizada() = default;
TnDPConfiguradorConsultaPersonalizada::~TnDPConfiguradorConsultaPersonalizada() = default;

void TnDPConfiguradorConsultaPersonalizada::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // m_grade owns the data set; nClientDataSet is a plain pointer to it and must not outlive it.
    m_grade = std::make_unique<TnClientDataSet>();
    nClientDataSet = m_grade.get();
    nClientDataSet->Name = QStringLiteral("nClientDataSet");
    // The rows are a query result to look at, so edits are barred and no change log is needed.
    nClientDataSet->LogChanges = false;
    nClientDataSet->ReadOnly = true;
    // The default factory; a module's configurator sets its own before the first builder is made.
    m_fabrica = [](const TnDefConsulta& d) { return std::make_unique<TnConstrutorConsultaPersonalizada>(d); };
}

// Adds one menu action for each saved query of this action type. Nothing is added while no process
// class is registered for the type or the database is not connected, as the list is read from
// there.
void TnDPConfiguradorConsultaPersonalizada::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler,
                                                             const QSet<int>& modulos)
{
    (void)handler;
    (void)modulos;
    const QString classe = nClasseActionPower(m_tipoAction);
    if (classe.isEmpty() || !nDMConexao().Conectado()) return;
    int indice = 0;
    for (const TnConsultaSalva& c : nConsultasPersonalizadas(m_tipoAction)) {
        TnAction* a = lista.Criar();
        a->Name = QStringLiteral("actConsultaPersonalizada%1").arg(c.Codigo);
        a->Category = c.Categoria.isEmpty() ? CategoriaConsultas : c.Categoria;
        a->Caption = c.Nome;
        a->Hint = c.Nome;
        a->ClasseNome = classe;
        // The code travels in the Tag: the process created from this action reads it in
        // DataModuleCreate and loads that query.
        a->Tag = c.Codigo;
        a->Index = indice++;
        // Each query runs in a window of its own (its process is its own).
        a->OnExecute = [classe](TnAction* acao) {
            // The query is read again when the action runs, so one deleted since the menu was
            // built ends in an error message here.
            try {
                TnDMGuard guarda(CriarDMNovo(classe, acao));
                if (auto* dp = dynamic_cast<TnDMPowerParam*>(guarda.get())) nMostrarProcessoModal(*dp, 900, 600);
            } catch (const std::exception& e) {
                nMostrarErro(e);
            }
        };
    }
}

void TnDPConfiguradorConsultaPersonalizada::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // Offers are added after this call. Clearing them keeps a second configuration from listing
    // each one twice.
    m_ofertas.clear();
    if (form) nExecutarGancho(GanchoFormConfiguradorConsulta, *this, form);
}

// The position in m_ofertas is the number that IncluirTabela and CaptionOferta expect, so the
// order of the calls matters. colunas names the columns to hide, not those to show.
void TnDPConfiguradorConsultaPersonalizada::AddTabela(const QString& classe, const QString& grupo, const QString& tipo,
                                                      const QString& reservado, const QString& caption,
                                                      const QString& tabela, const QStringList& colunas)
{
    m_ofertas.append({classe, grupo, tipo, reservado, caption, tabela, colunas});
}

void TnDPConfiguradorConsultaPersonalizada::RebuildNavBar() { nExecutarGancho(GanchoNavBarConfiguradorConsulta, *this); }

// Returns the position of the offer's registration in the definition, adding it on first use.
// Choosing a second field of the same registration therefore reuses its entry and brings no
// further join.
int TnDPConfiguradorConsultaPersonalizada::IncluirTabela(int oferta)
{
    const TnTabelaConsulta& o = m_ofertas.at(oferta);
    for (int i = 0; i < m_def.Tabelas.size(); ++i)
        if (m_def.Tabelas[i].Classe.compare(o.Classe, Qt::CaseInsensitive) == 0 && m_def.Tabelas[i].Tipo == o.Tipo)
            return i;
    m_def.Tabelas << o;
    return int(m_def.Tabelas.size()) - 1;
}

// tabela is a position returned by IncluirTabela; it is not checked until the query is built. The
// order of the calls is the column order of the result.
void TnDPConfiguradorConsultaPersonalizada::IncluirCampo(int tabela, const QString& coluna)
{
    m_def.Campos.append({tabela, coluna.toUpper()});
}

// The value stays text here and is converted when the SQL is built. One field may have several
// filters: >= and <= together make a range, because filters are combined with "and".
void TnDPConfiguradorConsultaPersonalizada::IncluirFiltro(int tabela, const QString& coluna, TnOperadorFiltro op,
                                                          const QString& valor)
{
    m_def.Filtros.append({tabela, coluna.toUpper(), op, valor});
}

// A new builder for each use, since a builder keeps the origins it has read and would not notice
// tables added afterwards.
std::unique_ptr<TnConstrutorConsultaPersonalizada> TnDPConfiguradorConsultaPersonalizada::CriarConstrutor() const
{
    return m_fabrica(m_def);
}

void TnDPConfiguradorConsultaPersonalizada::Executar()
{
    TnDMPowerParam::Executar();
    const std::unique_ptr<TnConstrutorConsultaPersonalizada> construtor = CriarConstrutor();
    // The SQL is built before CpAbrir touches the grid, so a definition that cannot be built
    // leaves the previous result in place.
    CpAbrir(*nClientDataSet, construtor->MontarSQL(), *construtor);
}

// Shows the statement with '?' in place of the filter values.
void TnDPConfiguradorConsultaPersonalizada::ActMostrarSQLExecute()
{
    Msg(TnTipoMensagem(3), CriarConstrutor()->MontarSQL().Sql);
}

int TnDPConfiguradorConsultaPersonalizada::Gravar(const QString& nome)
{
    // A query that cannot be built is not saved.
    CriarConstrutor()->MontarSQL();
    // The code kept from an earlier save or from Abrir makes this an update of the same query; the
    // returned code is kept for the next save.
    m_codigo = nGravarConsultaPersonalizada(m_tipoAction, nome, CategoriaConsultas, m_def, m_codigo);
    m_nome = nome.trimmed();
    return m_codigo;
}

int TnDPConfiguradorConsultaPersonalizada::GravarPerguntando()
{
    // A query that cannot be built is refused before its name is asked.
    CriarConstrutor()->MontarSQL();
    QString nome = m_nome;
    // Cancelling returns 0 and saves nothing; otherwise the result is the query's code.
    if (!SolicitarDado(QStringLiteral("Gravar Consulta"), QStringLiteral("Nome da consulta"), nome)) return 0;
    return Gravar(nome);
}

QString TnDPConfiguradorConsultaPersonalizada::CaptionOferta(int oferta) const
{
    const TnTabelaConsulta& o = m_ofertas.at(oferta);
    if (!o.Caption.isEmpty()) return o.Caption;
    // Without a caption of its own the offer's registration must be created to ask for one. If it
    // or its table is unavailable, the class name serves, so one bad offer does not break the
    // list.
    try {
        return nLerOrigemConsulta(o).Caption;
    } catch (const EnException&) {
        return o.Classe;
    }
}

void TnDPConfiguradorConsultaPersonalizada::Abrir(int codigo)
{
    const TnConsultaSalva c = nLerConsultaPersonalizada(codigo);
    // This builder exists only to check that the saved tables are still offered. An exception here
    // comes before the assignments, so the definition being edited keeps its code and name.
    m_fabrica(c.Def)->Origens();
    m_def = c.Def;
    m_codigo = c.Codigo;
    m_nome = c.Nome;
}

// ---- query process

TnDPConsultaPersonalizada::TnDPConsultaPersonalizada() = default;
TnDPConsultaPersonalizada::~TnDPConsultaPersonalizada() = default;

void TnDPConsultaPersonalizada::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_grade = std::make_unique<TnClientDataSet>();
    nClientDataSet = m_grade.get();
    nClientDataSet->Name = QStringLiteral("nClientDataSet");
    nClientDataSet->LogChanges = false;
    nClientDataSet->ReadOnly = true;
    // Without an action, or with a Tag of 0, no query is loaded, and Executar refuses to run until
    // Carregar is called.
    if (Action() && Action()->Tag > 0) Carregar(Action()->Tag);
}

void TnDPConsultaPersonalizada::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (form) nExecutarGancho(GanchoFormConsultaPersonalizada, *this, form);
}

// An override must leave m_construtor set, because Carregar uses it right after this call.
void TnDPConsultaPersonalizada::CreateContructor()
{
    m_construtor = std::make_unique<TnConstrutorConsultaPersonalizada>(m_consulta.Def);
}

// Loads a saved query and turns its filters into parameters. Fields and filters are checked here,
// so a column that no longer exists is reported on opening, not after the user has filled in the
// filters.
void TnDPConsultaPersonalizada::Carregar(int codigo)
{
    m_consulta = nLerConsultaPersonalizada(codigo);
    Caption = m_consulta.Nome;
    CreateContructor();
    const QList<TnOrigemConsulta>& origens = m_construtor->Origens();
    for (const TnCampoEscolhido& c : m_consulta.Def.Campos) {
        // The index comes from the stored definition, so it is checked before it is used on
        // origens.
        if (c.Tabela < 0 || c.Tabela >= origens.size())
            throw EnException(QStringLiteral("A consulta \"%1\" tem um campo de um cadastro que não faz parte dela.")
                                  .arg(m_consulta.Nome));
        if (!origens[c.Tabela].Campo(c.Coluna))
            throw EnException(QStringLiteral("A consulta \"%1\" usa o campo %2 do cadastro %3, que não existe mais.")
                                  .arg(m_consulta.Nome, c.Coluna, CpCaptionOrigem(origens[c.Tabela])));
    }
    for (int i = 0; i < m_consulta.Def.Filtros.size(); ++i) {
        const TnFiltroConsulta& f = m_consulta.Def.Filtros[i];
        if (f.Tabela < 0 || f.Tabela >= origens.size())
            throw EnException(QStringLiteral("A consulta \"%1\" tem um filtro de um cadastro que não faz parte dela.")
                                  .arg(m_consulta.Nome));
        const TnCampoConsulta* c = origens[f.Tabela].Campo(f.Coluna);
        if (!c)
            throw EnException(QStringLiteral("A consulta \"%1\" usa o campo %2 do cadastro %3, que não existe mais.")
                                  .arg(m_consulta.Nome, f.Coluna, CpCaptionOrigem(origens[f.Tabela])));
        // A parameter that already has this name is reused: loading again resets its caption and
        // value instead of adding a duplicate.
        TnParamItem* p = npqPowerParam.FindParam(NomeParamFiltro(i));
        if (!p) p = &npqPowerParam.AddParam(NomeParamFiltro(i), TnTipoParam::String);
        p->Caption = QStringLiteral("%1 - %2 %3").arg(CpCaptionOrigem(origens[f.Tabela]), c->Caption, nTextoOperador(f.Operador));
        // The saved value is the starting one; Executar takes whatever the parameter holds by
        // then.
        p->SetAsString(f.Valor);
    }

}

void TnDPConsultaPersonalizada::Executar()
{
    TnDMPowerParam::Executar();
    if (!m_construtor) throw EnException(QStringLiteral("Nenhuma consulta foi carregada."));
    QMap<int, QString> valores;
    // The index ties the three steps together: Carregar named the parameter after filter i, and
    // MontarSQL looks up the value under the same i.
    for (int i = 0; i < m_consulta.Def.Filtros.size(); ++i)
        if (TnParamItem* p = npqPowerParam.FindParam(NomeParamFiltro(i))) valores.insert(i, p->GetAsString());
    CpAbrir(*nClientDataSet, m_construtor->MontarSQL(valores), *m_construtor);
}

TnClientDataSet* TnDPConsultaPersonalizada::FindDataSet(const QString& nome)
{
    // One data set is exposed, under this fixed name in any case; other names give null.
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? nClientDataSet : nullptr;
}
