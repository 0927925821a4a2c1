/*
 * Prepares an office, one bank account and two clients for the tests of the boleto printed on
 * ready-made forms, with a report object whose parameters already point at them. Tests store
 * receivables with Receber, run the report, and compare its dataset (Campo) with the columns left
 * in CONTARECEBER (Coluna, Nosso). The data is chosen so that a wrong join, a wrong address or a
 * wrong sort order gives a visibly different text. A separate trigger object makes the update of
 * one chosen receivable fail.
 */
#pragma once
// What test_boleto_pre_impresso.cpp and test_boleto_pre_impresso_ui.cpp share.
#include "nTestes.h"
#include "billing/TarvoDPGerarBoleto_U.h"
#include "report/nrwBoletoPreImpresso.h"
#include "registration/nAction.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Runs a definition without binding values. An error is added to the test's failures with the
// statement's text, and the test goes on.
void DefinicaoPreImpresso(const QString& sql)
{
    QSqlQuery q(nDMConexao().Database());
    if (!q.exec(sql)) ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

// Refuses, on either engine, the update of one receivable.
class TFalhaUpdatePreImpresso {
public:
    // The document number becomes part of the trigger's text, so it must hold no apostrophe.
    // Create the object after the rows are stored or before, as inserts are not refused; only
    // updates are.
    explicit TFalhaUpdatePreImpresso(const QString& dcto)
    {
        if (nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL) {
            // PostgreSQL needs a function for the trigger to call, so it is created first; on
            // SQLite the condition and the refusal fit in the trigger.
            DefinicaoPreImpresso(QStringLiteral(
                "create or replace function falha_preimpresso_teste() returns trigger as $$ begin "
                "if new.NUMERODCTOCR = '%1' then raise exception 'falha de teste'; end if; return new; end $$ "
                "language plpgsql").arg(dcto));
            DefinicaoPreImpresso(QStringLiteral("create trigger falha_preimpresso_teste before update on CONTARECEBER "
                                                "for each row execute function falha_preimpresso_teste()"));
        } else {
            DefinicaoPreImpresso(QStringLiteral("create trigger falha_preimpresso_teste before update on CONTARECEBER "
                                                "when new.NUMERODCTOCR = '%1' begin select raise(abort, 'falha de teste'); end")
                                     .arg(dcto));
        }
    }
    ~TFalhaUpdatePreImpresso()
    {
        // On PostgreSQL a trigger's name belongs to its table, so the drop must name CONTARECEBER;
        // SQLite takes the name alone.
        const bool pg = nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL;
        DefinicaoPreImpresso(pg ? QStringLiteral("drop trigger falha_preimpresso_teste on CONTARECEBER")
                                : QStringLiteral("drop trigger falha_preimpresso_teste"));
        // Must follow the trigger's drop, because the trigger depends on the function.
        if (pg) DefinicaoPreImpresso(QStringLiteral("drop function falha_preimpresso_teste()"));
    }
};

const char* const kBarraGrafico = "34191101600001234561091234567800057123457000";

// Each test gets its own rows and its own report; the report is built last in SetUp and released
// first in TearDown.
class TBoletoPreImpressoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 341}, {"NOMEBANCO", "Itaú"}});
        InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 5}, {"DESCRCAIXACONTA", "Conta"}, {"CODIGOBANCO", 341},
                                    {"NUMEROAGENCIA", 57}, {"NUMEROCONTA", 12345}, {"DIGITOCONTA", "7"},
                                    {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
        // Municipality 137 of SC; another municipality whose IBGE code is 137.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"NOMEMUNIC", "Blumenau"}, {"CODIGOMUNICIPIO", 4202404}});
        // Client 11's collection address is SC/137, which is Blumenau. Looking 137 up in
        // CODIGOMUNICIPIO would give Outra instead.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 50}, {"NOMEMUNIC", "Outra"}, {"CODIGOMUNICIPIO", 137}});
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"}, {"CODIGOMUNICIPIO", 4205407}});
        // Beta has the lower code and Alfa the higher, so an order by code and an order by name
        // give different lists.
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Beta Cliente"}, {"INSCRFEDERAL", "111.222.333-44"},
                                 {"LOGRADCLIENTE", "R"}, {"ENDERECOCLIENTE", "Rua A"}, {"NUMENDERCLIENTE", " "},
                                 {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}});
        // This client has an address of its own as well as a collection address, so the street
        // printed (Rua Z or Av B) tells which one was used.
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 11}, {"RAZAOSOCIALCLIENTE", "Alfa Cliente"}, {"ENDERECOCLIENTE", "Rua Z"},
                                 {"NUMENDERCLIENTE", "99"}});
        InserirLinha("CLIENTECOBRANCA", {{"CODIGOCLIENTE", 11}, {"LOGRADCOBRANCA", "Av"}, {"ENDERECOCOBRANCA", "Av B"},
                                         {"NUMENDERCOBRANCA", "0"}, {"BAIRROENDERCOBRANCA", "Centro"}, {"SIGLAESTADO", "SC"},
                                         {"CODIGOMUNIC", 137}});
        m_rel = std::make_unique<TnrwBoletoPreImpresso>(QStringLiteral("TTarvoDPGerarBoleto"));
        m_rel->SetParam("pCodigoEscrit", "1");
        m_rel->SetParam("pCodigoCaixaConta", "5");
        m_rel->SetParam("pFiltroCliente", "0");
        m_rel->SetParam("pNossoNumero", "5");
        m_rel->SetParam("pBancoValidar", "341");
    }
    void TearDown() override
    {
        // Without this the report would live on until the fixture's destructor, after the base
        // teardown.
        m_rel.reset();
        TnTesteBanco::TearDown();
    }
    // Stores an open-ended set of cases from one default: client 10, 150.25, due 10 March 2025.
    // For example, {{"CODIGOCLIENTE", 11}} changes only the client.
    static void Receber(const QString& dcto, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 10}, {"DATAEMISSAOCR", QDate(2025, 2, 1)},
                      {"DATAVCTOCR", QDate(2025, 3, 10)}, {"VALORCR", "150.25"}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2025, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        // insert replaces the value of a key already there, so the caller's values win.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("CONTARECEBER", v);
    }
    static QVariant Coluna(const char* coluna, const QString& dcto)
    {
        // A column name cannot be a bound value, so it is put into the text, while the document
        // number is bound. The name must be a column written by the test itself.
        return Valor(QStringLiteral("select %1 from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = ?").arg(QLatin1String(coluna)),
                     {dcto});
    }
    static QVariant Nosso(const QString& dcto) { return Coluna("NOSSONUMERO", dcto); }
    TnClientDataSet* Registros() { return m_rel->DataSetProcesso(QStringLiteral("cdsInformBoleto")); }
    // Walks the whole dataset from the first record, whatever its position was, and leaves it at
    // the end; no records give an empty list.
    QStringList Campo(const char* nome)
    {
        QStringList l;
        TnClientDataSet* ds = Registros();
        for (ds->First(); !ds->Eof(); ds->Next()) l << ds->FieldByName(QString::fromLatin1(nome))->AsString();
        return l;
    }
    std::unique_ptr<TnrwBoletoPreImpresso> m_rel;
};

} // namespace
