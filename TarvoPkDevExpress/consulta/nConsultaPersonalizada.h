#pragma once
// User-defined queries over the registrations.
//
// A configurator offers registrations by group and type; the user picks some
// of them, their fields (the fields of each registration's form resource
// that are columns of the table it reads) and filters, and saves the result
// as a query of an action type. A query process runs a saved query with its
// filters into a grid.
//
// Nothing the user or a saved row holds becomes SQL text: table and column
// names are those of the form resources and of the database's own catalogue
// (checked against it), table aliases are numbered by the builder, and every
// filter value is bound.
#include "core/nGanchos.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMPowerParam.h"
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// A registration the configurator offers.
struct TnTabelaConsulta {
    QString Classe;   // registration class name
    QString Grupo;    // heading it is listed under
    QString Tipo;     // its type: joins look registrations up by class and type
    QString Reservado;
    QString Caption;  // shown instead of the registration's caption (empty: the registration's)
    QString Tabela;   // read instead of the registration's table (empty: the registration's)
    QStringList ColunasOcultas; // columns of the registration that are not offered
};

// A column offered for a registration.
struct TnCampoConsulta {
    QString Coluna;   // as the table names it, upper case
    QString Caption;
    QString Tipo;     // the form resource's type ("string", "integer", "date", "decimal" ...)
    // The column's type, size and decimals in a result: those of the
    // registration's field, else those the database gives.
    TnFieldType TipoCampo = TnFieldType::String;
    int Tamanho = 0;
    int Precisao = 0;
};

// A link a registration's field declares to another table (its LinkTabela
// and LinkKeyFields).
struct TnLigacaoCampo {
    // The field's column; with a key of several columns, the columns of the
    // same names before it (the office of an invoice's number).
    QStringList Colunas;
    QString TabelaDestino;
    QStringList ColunasDestino;
};

// What an offered registration reads: its caption, its table and the
// columns offered, from its form resource checked against the database.
struct TnOrigemConsulta {
    TnTabelaConsulta Oferta;
    QString Caption;
    QString Tabela;
    QList<TnCampoConsulta> Campos;
    QList<TnLigacaoCampo> Ligacoes;
    // The offered column of that name (no letter case), or null.
    const TnCampoConsulta* Campo(const QString& coluna) const;
};

// Reads an offer. With a table of its own the offer lists every column of
// that table (captions from the registration's fields where it has them);
// otherwise the registration's fields that are columns of its table, less
// the hidden ones. Raises EnException when the class is not registered, has
// no form resource, or its table is not a table of the database.
TnOrigemConsulta nLerOrigemConsulta(const TnTabelaConsulta& oferta);

// A join between two registrations of a query: the columns of the first
// equal, one for one, the columns of the second.
struct TnJoinTable {
    QString Primeira;
    QString Segunda;
    QStringList ColunasPrimeira;
    QStringList ColunasSegunda;
    int Valor = 0;
    bool operator==(const TnJoinTable&) const = default;
};

enum class TnOperadorFiltro { Igual, Diferente, Maior, MaiorIgual, Menor, MenorIgual, Contem };
// "=", "<>", ">", ">=", "<", "<=", "contém".
QString nTextoOperador(TnOperadorFiltro op);

// A registration chosen for a query (its offer, as offered).
using TnTabelaEscolhida = TnTabelaConsulta;

struct TnCampoEscolhido {
    int Tabela = 0;   // position among the query's registrations
    QString Coluna;
};

struct TnFiltroConsulta {
    int Tabela = 0;
    QString Coluna;
    TnOperadorFiltro Operador = TnOperadorFiltro::Igual;
    QString Valor;    // as the user types it; empty: the filter is left out of a run
};

// A query as configured. The first registration is the one the others join.
struct TnDefConsulta {
    QList<TnTabelaEscolhida> Tabelas;
    QList<TnCampoEscolhido> Campos;
    QList<TnFiltroConsulta> Filtros;

    QJsonObject ParaJson() const;
    // Raises EnException on a text that is no query definition.
    static TnDefConsulta DeJson(const QJsonObject& o);
};

// Builds the SQL of a query: its registrations, their joins and its filters.
class TnConstrutorConsultaPersonalizada {
public:
    explicit TnConstrutorConsultaPersonalizada(TnDefConsulta def);
    virtual ~TnConstrutorConsultaPersonalizada();

    const TnDefConsulta& Def() const { return m_def; }
    // The registrations this builder offers, each with the table it reads
    // (none here: a module's builder names them).
    virtual QList<TnTabelaConsulta> Ofertas() const { return {}; }
    // The query's registration of that class offered under that type (class
    // names without regard to letter case), or null when it is not in the
    // query.
    const TnTabelaEscolhida* FindDM(const QString& classe, const QString& tipo) const;

    // Adds the joins of the registrations of type `tipo`. The base adds the
    // links the registrations' fields declare to the tables of the query's
    // other registrations.
    virtual void OnIncluirJoinLigacao(QList<TnJoinTable>& joins, const QString& tipo);
    // Every join of the query: OnIncluirJoinLigacao for each type of its
    // registrations, in the order they first appear.
    QList<TnJoinTable> Joins();

    // What each of the query's registrations reads (read once), as the
    // builder offers it. Raises EnException on a registration, or a table
    // read for it, that the builder does not offer (a definition saved by
    // another program).
    const QList<TnOrigemConsulta>& Origens();
    // The caption of a chosen field's column in the result.
    QString CaptionCampo(int i);

    // The query's SQL with the filters that hold a value (the saved values,
    // or `valores` by filter position where given) bound. Raises
    // EnException, naming what is wrong, on a query without fields, a field
    // or filter on a column the registration no longer offers, a
    // registration that joins none of the others, and a filter value that
    // is not of its field's type.
    TnCondicao MontarSQL(const QMap<int, QString>& valores = {});

private:
    TnDefConsulta m_def;
    std::optional<QList<TnOrigemConsulta>> m_origens;
};

// A saved query.
struct TnConsultaSalva {
    int Codigo = 0;
    int TipoAcao = 0;
    QString Nome;
    QString Categoria;
    TnDefConsulta Def;
};

// Saves a query of the action type under `nome` (a new one when `codigo` is
// 0) and returns its code. Raises EnException on an empty name.
int nGravarConsultaPersonalizada(int tipoAcao, const QString& nome, const QString& categoria,
                                 const TnDefConsulta& def, int codigo = 0);
// The saved query; raises EnException when there is none of that code.
TnConsultaSalva nLerConsultaPersonalizada(int codigo);
// The saved queries of an action type, by name: code, name and category
// (their definitions are read when a query is opened).
QList<TnConsultaSalva> nConsultasPersonalizadas(int tipoAcao);

// The process class that runs the saved queries of an action type.
void nSetActionPowerInfo(int tipoAcao, const QString& classe);
QString nClasseActionPower(int tipoAcao);

// The configurator: the registrations it offers, the query being configured,
// its SQL and preview, and saving it as a query of its action type.
class TnDPConfiguradorConsultaPersonalizada : public TnDMPowerParam {
public:
    using TnFabricaConstrutor = std::function<std::unique_ptr<TnConstrutorConsultaPersonalizada>(const TnDefConsulta&)>;

    TnDPConfiguradorConsultaPersonalizada();
    ~TnDPConfiguradorConsultaPersonalizada() override;

    // The form the configurator is shown on (null headless).
    TnFormProcesso* AFormConfig = nullptr;
    // The preview of the query's rows.
    TnClientDataSet* nClientDataSet = nullptr;

    void DataModuleCreate() override;
    // The saved queries of its action type, each an entry of the menu
    // (its category, its name) that opens the query's process.
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    bool UsaTransacao() const override { return false; }
    bool SomenteConsulta() const override { return true; }
    // Builds the configurator's form (the registrations offered are added
    // afterwards: RebuildNavBar shows them); the offers of an earlier build
    // go.
    void DepoisConfigurar(TnFormProcesso* form) override;
    // Runs the query being configured into the preview.
    void Executar() override;
    // Shows the query's SQL in the messages.
    virtual void ActMostrarSQLExecute();

    // ---- what a module's configurator sets
    void SetClasseConstrutor(TnFabricaConstrutor fabrica) { m_fabrica = std::move(fabrica); }
    void SetTipoAction(int tipo) { m_tipoAction = tipo; }
    int TipoAction() const { return m_tipoAction; }
    void AddTabela(const QString& classe, const QString& grupo, const QString& tipo, const QString& reservado,
                   const QString& caption, const QString& tabela, const QStringList& colunas);
    const QList<TnTabelaConsulta>& Tabelas() const { return m_ofertas; }
    // Tells the form that the offered registrations changed.
    void RebuildNavBar();
    // The category under which the saved queries are listed.
    QString CategoriaConsultas = QStringLiteral("Consultas\\002 Consultas Salvas");

    // ---- the query being configured
    TnDefConsulta& Def() { return m_def; }
    void NovaConsulta()
    {
        m_def = {};
        m_codigo = 0;
        m_nome.clear();
    }
    // Adds the offered registration `oferta` (its position in Tabelas);
    // returns its position in the query. Once per query.
    int IncluirTabela(int oferta);
    void IncluirCampo(int tabela, const QString& coluna);
    void IncluirFiltro(int tabela, const QString& coluna, TnOperadorFiltro op, const QString& valor);
    // The builder of the query being configured.
    std::unique_ptr<TnConstrutorConsultaPersonalizada> CriarConstrutor() const;
    // Saves the query (again, under its code, once saved) and returns its code.
    int Gravar(const QString& nome);
    // Asks the query's name (proposing the one it was saved under) and saves
    // it; 0 when the user cancels.
    int GravarPerguntando();
    // The name the query was saved under (empty before).
    const QString& NomeConsulta() const { return m_nome; }
    // The caption of an offered registration (its own, or its
    // registration's); the class name when the registration cannot be read.
    QString CaptionOferta(int oferta) const;
    // Loads a saved query to change it; a query that reads what the builder
    // does not offer is refused (TnConstrutorConsultaPersonalizada::Origens).
    void Abrir(int codigo);

private:
    QList<TnTabelaConsulta> m_ofertas;
    TnDefConsulta m_def;
    int m_codigo = 0;
    QString m_nome;
    int m_tipoAction = 13;
    TnFabricaConstrutor m_fabrica;
    std::unique_ptr<TnClientDataSet> m_grade;
};

// The query process: runs a saved query (the code its action carries in
// Tag, or Carregar) with its filters, one parameter per filter, into a grid.
class TnDPConsultaPersonalizada : public TnDMPowerParam {
public:
    TnDPConsultaPersonalizada();
    ~TnDPConsultaPersonalizada() override;

    TnClientDataSet* nClientDataSet = nullptr;

    void DataModuleCreate() override;
    bool UsaTransacao() const override { return false; }
    bool SomenteConsulta() const override { return true; }
    // The result grid on the form.
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // Loads the saved query: its filters become the parameters "pFiltro1",
    // "pFiltro2" ... holding the saved values.
    void Carregar(int codigo);
    const TnConsultaSalva& Consulta() const { return m_consulta; }
    TnConstrutorConsultaPersonalizada* Construtor() const { return m_construtor.get(); }

    // The parameter name of filter `i` (0-based).
    static QString NomeParamFiltro(int i) { return QStringLiteral("pFiltro%1").arg(i + 1); }

protected:
    // Creates the builder of the loaded query (m_construtor).
    virtual void CreateContructor();
    std::unique_ptr<TnConstrutorConsultaPersonalizada> m_construtor;

private:
    TnConsultaSalva m_consulta;
    std::unique_ptr<TnClientDataSet> m_grade;
};

// The form pieces of the configurator (the offered registrations and the
// query being configured) and of the query process (the result grid).
inline const TnGancho<void(TnDPConfiguradorConsultaPersonalizada& dp, TnFormProcesso* form)>
    GanchoFormConfiguradorConsulta{"TnDPConfiguradorConsultaPersonalizada", "ConfigurarForm"};
inline const TnGancho<void(TnDPConfiguradorConsultaPersonalizada& dp)>
    GanchoNavBarConfiguradorConsulta{"TnDPConfiguradorConsultaPersonalizada", "RebuildNavBar"};
inline const TnGancho<void(TnDPConsultaPersonalizada& dp, TnFormProcesso* form)>
    GanchoFormConsultaPersonalizada{"TnDPConsultaPersonalizada", "ConfigurarForm"};
