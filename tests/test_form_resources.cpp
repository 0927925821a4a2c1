// Every form resource of the tree against the database schema (its query
// runs, each field comes out of the query, each field written back to the
// table is a column of a fitting type) and against the format: the JSON
// Schema of form resources and the strict loader. A typo in a resource fails
// here.
#include "nTestes.h"
#include "data/nConexao.h"
#include "data/nDicionario.h"
#include "data/nSQLTexto.h"
#include "registration/nFormResource.h"
#include "registration/nDMClientDataSet.h"
#include "data/nField.h"
#include "data/nClientDataSet.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include <valijson/adapters/qtjson_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {
struct Coluna { QString tipo; int tamanho = 0; int escala = 0; };

// Declared columns of a table (upper-case name -> declared type).
QMap<QString, Coluna> colunas(const QString& tabela)
{
    QMap<QString, Coluna> r;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select name, type from pragma_table_info(?)"), {tabela});
    static const QRegularExpression re(QStringLiteral("^([A-Z ]+?)\\s*(?:\\((\\d+)\\s*(?:,\\s*(\\d+))?\\))?$"));
    while (q.next()) {
        const auto m = re.match(q.value(1).toString().toUpper().trimmed());
        Coluna c;
        c.tipo = m.captured(1).trimmed();
        c.tamanho = m.captured(2).toInt();
        c.escala = m.captured(3).toInt();
        r.insert(q.value(0).toString().toUpper(), c);
    }
    return r;
}

// Empty when the field's type fits the column, else what is wrong.
QString confere(const QJsonObject& f, const Coluna& c)
{
    bool ok = false;
    const TnFieldType t = TnFieldTypeFromName(f.value(u"Type").toString(), &ok);
    const int size = f.value(u"Size").toInt();
    const QString& ct = c.tipo;
    const bool inteiro = ct == u"SMALLINT" || ct == u"INTEGER" || ct == u"BIGINT";
    switch (t) {
    case TnFieldType::String:
        if (ct != u"VARCHAR" && ct != u"CHAR") return QStringLiteral("text field on %1").arg(ct);
        if (size > c.tamanho) return QStringLiteral("size %1 larger than column's %2").arg(size).arg(c.tamanho);
        return {};
    case TnFieldType::Memo:
        return ct == u"VARCHAR" || ct == u"BLOB" ? QString() : QStringLiteral("memo on %1").arg(ct);
    case TnFieldType::Smallint: case TnFieldType::Integer: case TnFieldType::Largeint:
        return inteiro ? QString() : QStringLiteral("integer field on %1").arg(ct);
    case TnFieldType::Decimal:
        if (ct != u"NUMERIC") return QStringLiteral("decimal field on %1").arg(ct);
        if (size != c.escala) return QStringLiteral("scale %1, column's %2").arg(size).arg(c.escala);
        return {};
    case TnFieldType::Float:
        return ct == u"NUMERIC" || ct == u"DOUBLE PRECISION" ? QString() : QStringLiteral("float on %1").arg(ct);
    case TnFieldType::Date:
        return ct == u"DATE" ? QString() : QStringLiteral("date field on %1").arg(ct);
    case TnFieldType::DateTime:
        return ct == u"TIMESTAMP" ? QString() : QStringLiteral("timestamp field on %1").arg(ct);
    case TnFieldType::Blob:
        return ct == u"BLOB" ? QString() : QStringLiteral("blob on %1").arg(ct);
    case TnFieldType::Boolean:
        return ct == u"CHAR" || inteiro ? QString() : QStringLiteral("boolean on %1").arg(ct);
    }
    return QStringLiteral("unknown type");
}

class FormResources : public TnTesteBanco {};

// The JSON Schema of form resources, read from the tree.
class EsquemaFormResource {
public:
    EsquemaFormResource()
    {
        QFile f(QStringLiteral(TARVO_SOURCE_DIR "/framework/registration/FormResource.schema.json"));
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("FormResource.schema.json not found");
        const QJsonObject raiz = QJsonDocument::fromJson(f.readAll()).object();
        valijson::SchemaParser parser;
        valijson::adapters::QtJsonAdapter adaptador(raiz);
        parser.populateSchema(adaptador, m_esquema);
    }
    // Empty when the document follows the schema, else the failures.
    QStringList Falhas(const QJsonObject& doc) const
    {
        valijson::Validator validador;
        valijson::ValidationResults resultados;
        valijson::adapters::QtJsonAdapter adaptador(doc);
        QStringList r;
        if (validador.validate(m_esquema, adaptador, &resultados)) return r;
        valijson::ValidationResults::Error e;
        while (resultados.popError(e)) {
            std::string onde;
            for (const auto& c : e.context) onde += c;
            r << QString::fromStdString(onde + ": " + e.description);
        }
        return r;
    }
private:
    valijson::Schema m_esquema;
};

// The form resources (*_U.json) of the source tree, build folders and hidden
// folders left out.
void resourcesDaArvore(const QString& pasta, QStringList& r)
{
    const QDir d(pasta);
    if (d.exists(QStringLiteral("CMakeCache.txt"))) return;
    for (const QFileInfo& i : d.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (i.isDir()) resourcesDaArvore(i.filePath(), r);
        else if (i.fileName().endsWith(QLatin1String("_U.json"))) r << i.filePath();
    }
}

QJsonObject lerJson(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}
}

TEST(FormResourcesFormato, CadaRecursoDaArvoreSegueOEsquemaEOLeitor)
{
    const EsquemaFormResource esquema;
    QStringList arquivos;
    resourcesDaArvore(QStringLiteral(TARVO_SOURCE_DIR), arquivos);
    ASSERT_FALSE(arquivos.isEmpty());
    QSet<QString> nomes;
    QStringList falhas;
    for (const QString& arq : arquivos) {
        nomes.insert(QFileInfo(arq).fileName());
        for (const QString& f : esquema.Falhas(lerJson(arq))) falhas << arq + QStringLiteral(": ") + f;
        try {
            nLerFormResource(arq);
        } catch (const EnException& e) {
            falhas << e.Message();
        }
    }
    // The walk found what the libraries compile in, and no file name is
    // served twice.
    for (const QString& c : nFormResourcesDisponiveis())
        if (!nomes.contains(QFileInfo(c).fileName())) falhas << c + QStringLiteral(": not found in the tree");
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// Resources with one fault each: the loader refuses it naming the file and
// the key; the schema refuses it too where a schema can say so (a key field
// missing from Fields it cannot).
TEST(FormResourcesFormato, RecusaChaveDesconhecidaECampoDaChaveForaDosCampos)
{
    const EsquemaFormResource esquema;
    const QString campos = QStringLiteral(
        R"("Fields": [{ "FieldName": "CODIGO", "Type": "integer", "Definicao": { "Hint": "Código" } },
                      { "FieldName": "NOME", "Type": "string", "Size": 40 }])");
    struct Caso {
        const char* nome;
        QString json;
        QString chave;        // what the loader's message names, besides the file
        bool esquemaRecusa;
    };
    const auto cds = [&](const QString& extra, const QString& defAdic = QStringLiteral(R"("Ordem": "Codigo")")) {
        return QStringLiteral(R"({ "class": "TTesteFixture", "DefAdic": { %1 },
                                   "nClientDataSet": { "CommandText": "select 1", %2 %3 } })")
            .arg(defAdic, extra, campos);
    };
    const Caso casos[] = {
        {"valid", cds(QString()), QString(), false},
        {"top level", QStringLiteral(R"({ "class": "TTesteFixture", "Captoin": "x" })"), QStringLiteral("\"Captoin\""), true},
        {"DefAdic", cds(QString(), QStringLiteral(R"("Ordem": "Codigo", "Ordenm": "x")")), QStringLiteral("\"DefAdic.Ordenm\""), true},
        {"nClientDataSet", cds(QStringLiteral(R"("ChavePrimria": "CODIGO",)")),
         QStringLiteral("\"nClientDataSet.ChavePrimria\""), true},
        {"Fields entry",
         QStringLiteral(R"({ "class": "TTesteFixture", "nClientDataSet": { "Fields": [
                               { "FieldName": "CODIGO", "Type": "integer", "Requried": true }] } })"),
         QStringLiteral("\"nClientDataSet.Fields[CODIGO].Requried\""), true},
        {"Definicao",
         QStringLiteral(R"({ "class": "TTesteFixture", "nClientDataSet": { "Fields": [
                               { "FieldName": "CODIGO", "Type": "integer", "Definicao": { "Hnt": "x" } }] } })"),
         QStringLiteral("\"nClientDataSet.Fields[CODIGO].Definicao.Hnt\""), true},
        {"Indexs entry", cds(QStringLiteral(R"("Indexs": [{ "Nome": "Por nome", "Campo": "NOME" }],)")),
         QStringLiteral("\"nClientDataSet.Indexs[Por nome].Campo\""), true},
        {"Menus entry",
         QStringLiteral(R"({ "class": "TTesteFixture", "Menus": [{ "Caption": "Teste", "Category": "01 Cadastros",
                                                                  "Modulos": [7] }] })"),
         QStringLiteral("\"Menus[Teste].Modulos\""), true},
        {"Params entry",
         QStringLiteral(R"({ "class": "TTesteFixture", "Params": [{ "Name": "pData", "Tipo": "date", "Obrigatorio": true }] })"),
         QStringLiteral("\"Params[pData].Obrigatorio\""), true},
        {"docked panel",
         QStringLiteral(R"({ "class": "TTesteFixture", "Paineis": [{ "Nome": "pnlTotais", "Posicao": "Direita",
                               "Proporcao": 25, "Itens": [{ "Nome": "Total", "Tipo": "Total", "Caption": "Total: " }],
                               "Acoes": [{ "Nome": "actSomar", "Caption": "Somar", "ShortCut": "F9" }] }] })"),
         QString(), false},
        {"Paineis entry",
         QStringLiteral(R"({ "class": "TTesteFixture", "Paineis": [{ "Nome": "pnlTotais", "Posicoa": "Direita" }] })"),
         QStringLiteral("\"Paineis[pnlTotais].Posicoa\""), true},
        {"Paineis item",
         QStringLiteral(R"({ "class": "TTesteFixture", "Paineis": [{ "Nome": "pnlTotais",
                               "Itens": [{ "Nome": "Total", "Tipo": "Total", "Captoin": "x" }] }] })"),
         QStringLiteral("\"Paineis[pnlTotais].Itens[Total].Captoin\""), true},
        {"Paineis item kind",
         QStringLiteral(R"({ "class": "TTesteFixture", "Paineis": [{ "Nome": "pnlTotais",
                               "Itens": [{ "Nome": "Total", "Tipo": "Soma" }] }] })"),
         QStringLiteral("\"Paineis[pnlTotais].Itens[Total].Tipo\""), true},
        {"Paineis action",
         QStringLiteral(R"({ "class": "TTesteFixture", "Paineis": [{ "Nome": "pnlTotais",
                               "Acoes": [{ "Nome": "actSomar", "Atalho": "F9" }] }] })"),
         QStringLiteral("\"Paineis[pnlTotais].Acoes[actSomar].Atalho\""), true},
        {"Paineis position",
         QStringLiteral(R"({ "class": "TTesteFixture", "Paineis": [{ "Nome": "pnlTotais", "Posicao": "Esquerda" }] })"),
         QStringLiteral("\"Paineis[pnlTotais].Posicao\""), true},
        {"separators shown as", cds(QStringLiteral(R"("Separadores": "Janelas",)")),
         QStringLiteral("\"nClientDataSet.Separadores\""), true},
        {"separators as tabs", cds(QStringLiteral(R"("Separadores": "Abas",)")), QString(), false},
        {"blocks of rows, a control and a table",
         cds(QStringLiteral(R"("Blocos": [{ "Nome": "pnlA", "Linhas": [["CODIGO", "#Calculado"], ["NOME"]] },
                                          { "Nome": "pnlB", "AoLado": true, "Tabela": { "Colunas": ["Base:"],
                                            "Linhas": [{ "Caption": "IRRF ", "Campos": ["NOME"] }] } }],)")),
         QString(), false},
        {"block row naming no field", cds(QStringLiteral(R"("Blocos": [{ "Nome": "pnlA", "Linhas": [["CODIGO", "NOEM"]] }],)")),
         QStringLiteral("\"NOEM\""), false},
        {"block table naming no field",
         cds(QStringLiteral(R"("Blocos": [{ "Nome": "pnlA", "Tabela": { "Linhas": [{ "Caption": "x", "Campos": ["CODIGOS"] }] } }],)")),
         QStringLiteral("\"CODIGOS\""), false},
        {"block table holding a control",
         cds(QStringLiteral(R"("Blocos": [{ "Nome": "pnlA", "Tabela": { "Linhas": [{ "Caption": "x", "Campos": ["#Calculado"] }] } }],)")),
         QStringLiteral("Campos\" lista só campos"), false},
        {"block key", cds(QStringLiteral(R"("Blocos": [{ "Nome": "pnlA", "Ao Lado": true }],)")),
         QStringLiteral("\"nClientDataSet.Blocos[pnlA].Ao Lado\""), true},
        {"key field not among the fields", cds(QStringLiteral(R"("ChavePrimaria": "CODIGO;SEQ",)")),
         QStringLiteral("\"SEQ\" da chave (nClientDataSet.ChavePrimaria)"), false},
        {"order field as key not among the fields", cds(QString(), QStringLiteral(R"("Ordem": "Codigo, Seq")")),
         QStringLiteral("\"Seq\" da chave (DefAdic.Ordem)"), false},
    };
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arq = pasta.filePath(QStringLiteral("TesteFixture_U.json"));
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.json.toUtf8());
        f.close();
        const QJsonObject doc = lerJson(arq);
        ASSERT_FALSE(doc.isEmpty()) << "fixture is not JSON";
        EXPECT_EQ(!esquema.Falhas(doc).isEmpty(), c.esquemaRecusa) << esquema.Falhas(doc).join(u'\n').toStdString();
        if (c.chave.isEmpty()) {
            EXPECT_NO_THROW(nLerFormResource(arq));
            continue;
        }
        const QString msg = MensagemDe([&] { nLerFormResource(arq); });
        EXPECT_TRUE(msg.contains(arq)) << msg.toStdString();
        EXPECT_TRUE(msg.contains(c.chave)) << msg.toStdString();
    }
}

// A file that two libraries serve is refused by name, for the class that
// would read it and in the list of resources; alone again it loads.
TEST(FormResourcesFormato, RecursoServidoPorDuasBibliotecasERecusado)
{
    const QString montagem = QStringLiteral("/forms/TesteDuplicata");
    ASSERT_TRUE(QResource::registerResource(QStringLiteral(TARVO_RCC_DUPLICATA), montagem));
    struct Desmontar {
        QString m;
        ~Desmontar() { QResource::unregisterResource(QStringLiteral(TARVO_RCC_DUPLICATA), m); }
    } desmontar{montagem};
    const QString esperado = QStringLiteral("KestuDMPESSOA_U.json servido por mais de uma biblioteca: TesteDuplicata, suite.");
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/forms/TesteDuplicata/KestuDMPESSOA_U.json")));
    EXPECT_TRUE(MensagemDe([] { nCaminhoFormResource(QStringLiteral("TKestuDMPESSOA")); }).contains(esperado));
    EXPECT_TRUE(MensagemDe([] { nFormResourcesDisponiveis(); }).contains(esperado));
    EXPECT_TRUE(MensagemDe([] { TnDMGuard g(CriarDMNovo(QStringLiteral("TKestuDMPESSOA"))); }).contains(esperado));
    ASSERT_TRUE(QResource::unregisterResource(QStringLiteral(TARVO_RCC_DUPLICATA), montagem));
    desmontar.m.clear();
    EXPECT_EQ(nCaminhoFormResource(QStringLiteral("TKestuDMPESSOA")), QStringLiteral(":/forms/suite/KestuDMPESSOA_U.json"));
}

TEST_F(FormResources, EveryFieldMatchesTheSchema)
{
    if (EhPostgres()) GTEST_SKIP() << "declared types are read from SQLite; one schema serves both engines";
    const QStringList arquivos = nFormResourcesDisponiveis();
    ASSERT_FALSE(arquivos.isEmpty());
    QStringList falhas;
    int conferidos = 0;
    for (const QString& arq : arquivos) {
        const TnFormResource r = nLerFormResource(arq);
        if (r.CommandText.isEmpty()) continue;
        const QString tabela = TnSQLTexto::NomeTabela(TnSQLTexto::TabelaDoFrom(r.CommandText));
        const auto cols = colunas(tabela);
        if (cols.isEmpty()) { falhas << QStringLiteral("%1: table %2 not in the schema").arg(arq, tabela); continue; }
        // The query itself must run (parameters bound as null).
        QVariantMap params;
        TnSQLTexto::TrocarParametros(r.CommandText, [&params](QStringView nome) {
            if (!nome.isEmpty()) params.insert(nome.toString(), QVariant());
            return QString();
        });
        QSqlRecord rec;
        try {
            QSqlQuery q = nDMConexao().Executar(r.CommandText, params);
            rec = q.record();
        } catch (const EnException& e) {
            falhas << QStringLiteral("%1: query fails: %2").arg(arq, e.Message());
            continue;
        }
        for (const auto& v : r.Fields) {
            const QJsonObject f = v.toObject();
            const QString nome = f.value(u"FieldName").toString().toUpper();
            if (f.value(u"Calculated").toBool(false)) continue;
            if (rec.indexOf(nome) < 0) { falhas << QStringLiteral("%1: %2 is not a column of the query").arg(arq, nome); continue; }
            if (!f.value(u"InUpdate").toBool(true)) continue;
            if (!cols.contains(nome)) { falhas << QStringLiteral("%1: %2 is not a column of %3").arg(arq, nome, tabela); continue; }
            const QString erro = confere(f, cols.value(nome));
            if (!erro.isEmpty()) falhas << QStringLiteral("%1: %2.%3: %4").arg(arq, tabela, nome, erro);
            ++conferidos;
        }
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_GT(conferidos, 0);
}

// A link field's lookup reads its table by its key column and shows its
// description column: each must exist in the linked table, or the lookup
// query fails (inside a saving transaction it spoils the transaction).
TEST_F(FormResources, LinksNameColumnsOfTheLinkedTable)
{
    if (EhPostgres()) GTEST_SKIP() << "declared columns are read from SQLite; one schema serves both engines";
    QStringList falhas;
    for (const QString& arq : nFormResourcesDisponiveis()) {
        const TnFormResource r = nLerFormResource(arq);
        for (const auto& v : r.Fields) {
            const QJsonObject def = v.toObject().value(u"Definicao").toObject();
            const QString tabela = def.value(u"LinkTabela").toString().toUpper();
            if (tabela.isEmpty()) continue;
            const auto cols = colunas(tabela);
            if (cols.isEmpty()) continue;   // a table of a module this program does not have
            QStringList nomes = def.value(u"LinkKeyFields").toString().split(u';', Qt::SkipEmptyParts);
            if (nomes.size() > 1) continue;   // a link of several keys is resolved by its consult class
            if (def.contains(u"LinkDescricao")) nomes << def.value(u"LinkDescricao").toString();
            for (const QString& n : nomes)
                if (!cols.contains(n.trimmed().toUpper()))
                    falhas << QStringLiteral("%1: %2 links %3.%4, which does not exist")
                                  .arg(arq, v.toObject().value(u"FieldName").toString(), tabela, n.trimmed());
        }
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// What a person reads beside each visible field is a label, never the bare
// column name: the field's DisplayLabel or its data-dictionary entry's
// caption (the dictionaries of every library are loaded here). The tax
// flags are the exception: their captions are the taxes' own names.
TEST(FormResourcesRotulos, CadaCampoVisivelTemUmRotuloQueNaoESeuNome)
{
    static const QStringList nomesDosImpostos{QStringLiteral("IRRF"), QStringLiteral("PIS"), QStringLiteral("COFINS"),
                                              QStringLiteral("CSLL"), QStringLiteral("INSS"), QStringLiteral("ISS")};
    const QStringList arquivos = nFormResourcesDisponiveis();
    ASSERT_FALSE(arquivos.isEmpty());
    QStringList falhas;
    for (const QString& arq : arquivos) {
        const TnFormResource r = nLerFormResource(arq);
        TnClientDataSet ds;
        nCriarCampos(ds, r.Fields, arq);
        for (const auto& f : ds.Fields()) {
            if (!f->Visible) continue;
            // No label at all shows the name; a label that repeats an upper-case
            // column name is that name ("Vencimento" for a field so named is a word).
            const QString rotulo = f->DisplayLabel.trimmed();
            const bool coluna = f->FieldName() == f->FieldName().toUpper();
            if (rotulo.isEmpty() || (coluna && rotulo == f->FieldName() && !nomesDosImpostos.contains(rotulo)))
                falhas << QStringLiteral("%1: %2 shows \"%3\"").arg(arq, f->FieldName(), rotulo);
        }
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// A visible parameter of a process shows its own caption, or the caption of
// the data-dictionary entry it is named after (pCodigoEscrit: CodigoEscrit)
// or that it names; a parameter that has neither would show its name cut
// into words, which is no caption a person was given.
TEST(FormResourcesRotulos, CadaParametroVisivelDeProcessoTemUmRotulo)
{
    const QStringList arquivos = nFormResourcesDisponiveis();
    ASSERT_FALSE(arquivos.isEmpty());
    auto doDicionario = [](const QString& nome) {
        const TnEntradaDicionario* e = nome.isEmpty() ? nullptr : Dicionario(nome);
        return e ? e->Caption.trimmed() : QString();
    };
    QStringList falhas;
    for (const QString& arq : arquivos) {
        const TnFormResource r = nLerFormResource(arq);
        // The office selection declares the selection's parameters; its
        // dialog labels them itself.
        if (r.Classe.endsWith(QLatin1String("DMSelecao"), Qt::CaseInsensitive)) continue;
        for (const TnParamDef& p : r.Params) {
            if (!p.Visible) continue;
            QString rotulo = p.Caption.trimmed();
            if (rotulo == u"-") rotulo.clear();
            if (rotulo.isEmpty()) rotulo = doDicionario(p.Dicionario);
            if (rotulo.isEmpty() && p.Nome.size() > 1 && p.Nome[0] == u'p' && p.Nome[1].isUpper())
                rotulo = doDicionario(p.Nome.mid(1));
            if (rotulo.isEmpty()) falhas << QStringLiteral("%1: %2 has no caption").arg(arq, p.Nome);
        }
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}
