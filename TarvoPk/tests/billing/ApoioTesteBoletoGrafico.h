/*
 * Fills the test database with an office, its addresses, bank accounts and two clients, and keeps
 * a graphic boleto report ready with default parameters. A test adds receivables with Receber,
 * changes the parameters or rows it cares about and runs the report. It then reads the result in
 * two places: the report's own dataset through Campo, and the CONTARECEBER table through Nosso. A
 * trigger object can make the update of one receivable fail, to test what the run does then.
 */
#pragma once
// What test_boleto_grafico.cpp and test_boleto_grafico_ui.cpp share.
#include "nTestes.h"
#include "billing/TarvoDPGerarBoletoGrafico_U.h"
#include "report/nrwBoletoGrafico.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool BoletoEmPostgres() { return nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL; }

// A statement of definition, run as it is (PostgreSQL does not prepare one).
void ExecutarDefinicaoBoleto(const QString& sql)
{
    // The text goes straight to exec, with no bound values. A failure is recorded without stopping
    // the test, so this can also be called from a constructor or destructor.
    QSqlQuery q(nDMConexao().Database());
    if (!q.exec(sql)) ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

// The rows and the report belong to one test: SetUp builds them after the base fixture is ready,
// and TearDown drops the report before the base is torn down.
class TBoletoGraficoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Estab"}, {"INSCRFEDERAL", "12.345.678/0001-90"}});
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Contábil Um Ltda"}});
        // A non-default address first, then the default one.
        InserirLinha("ENDERECO", {{"CODIGOENDERECO", 1}, {"DSTIPOLOGRADORO", "Av"}, {"NOMELOGRADORO", "Antiga"},
                                  {"NOMEBAIRRO", "Velho"}, {"CODIGOMUNICIPIO", 4205407}});
        // Both addresses share a municipality, so only street, district and number tell which one
        // was taken.
        InserirLinha("ENDERECO", {{"CODIGOENDERECO", 2}, {"DSTIPOLOGRADORO", "Rua"}, {"NOMELOGRADORO", "das Flores"},
                                  {"COMPLEMENTO", "sala 2"}, {"NOMEBAIRRO", "Centro"}, {"CODIGOMUNICIPIO", 4205407}});
        // The default address (PADRAO "1") is stored second: code that just takes the first row
        // would print Antiga, 5 instead of das Flores, 10.
        InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 1}, {"CODIGOENDERECO", 1}, {"NRENDERECO", "5"}, {"PADRAO", "0"}});
        InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 1}, {"CODIGOENDERECO", 2}, {"NRENDERECO", "10"}, {"PADRAO", "1"}});
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"}, {"CODIGOMUNICIPIO", 4205407}});
        // Same municipal code in two states: the collection address is
        // joined on state and code.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Curitiba"}, {"CODIGOMUNICIPIO", 4106902}});
        // Campinas also has 20 as its CODIGOMUNICIPIO, so a join on the wrong column shows up as
        // well: client 11, at PR/20, must come out as Curitiba.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Campinas"}, {"CODIGOMUNICIPIO", 20}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 341}, {"NOMEBANCO", "Itaú"}});
        // A bank other than the 341 set in pBancoValidar, for accounts that should not match it.
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 999}, {"NOMEBANCO", "Outro"}});
        InserirLinha("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 341}, {"NUMEROAGENCIA", 57}, {"DIGITOAGENCIA", "3"}});
        // Account 5 is the one the parameters choose; account 6 is a second one of the same bank.
        Conta(5, 341);
        Conta(6, 341);
        // Client 10 has its address in its own row, with a blank as the number, and no collection
        // address.
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Dez"}, {"INSCRFEDERAL", "111.222.333-44"},
                                 {"LOGRADCLIENTE", "R"}, {"ENDERECOCLIENTE", "Rua A"}, {"NUMENDERCLIENTE", " "},
                                 {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"DDDFONECLIENTE", "48"}, {"NUMEROFONECLIENTE", "3333-4444"}});
        // Client 11 is the opposite case: its only address is the collection one, with "0" as the
        // number.
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 11}, {"RAZAOSOCIALCLIENTE", "Cliente Onze"}});
        InserirLinha("CLIENTECOBRANCA", {{"CODIGOCLIENTE", 11}, {"LOGRADCOBRANCA", "Av"}, {"ENDERECOCOBRANCA", "Av B"},
                                         {"NUMENDERCOBRANCA", "0"}, {"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 20}});
        m_rel = std::make_unique<TnrwBoletoGrafico>(QStringLiteral("TTarvoDPGerarBoletoGrafico"));
        m_rel->SetParam("pCodigoEscrit", "1");
        m_rel->SetParam("pCodigoCaixaConta", "5");
        m_rel->SetParam("pFiltroCliente", "0");
        m_rel->SetParam("pNossoNumero", "100");
        m_rel->SetParam("pBancoValidar", "341");
        m_rel->SetParam("pBoletoPreImpresso", "1");
    }
    void TearDown() override
    {
        m_rel.reset();
        TnTesteBanco::TearDown();
    }
    // The branch is fixed at 57, which AGENCIA holds for bank 341 only. The account number is a
    // QVariant so that a test can also pass a null or a text.
    static void Conta(int codigo, int banco, const QVariant& numeroConta = 12345)
    {
        InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Conta"}, {"CODIGOBANCO", banco},
                                    {"NUMEROAGENCIA", 57}, {"NUMEROCONTA", numeroConta}, {"DIGITOCONTA", "7"},
                                    {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0},
                                    {"CODIGOCEDENTE", "12345"}, {"NUMEROCONVENIO", "1234567"}});
    }
    static void Receber(const QString& dcto, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 10}, {"DATAEMISSAOCR", QDate(2025, 2, 1)},
                      {"DATAVCTOCR", QDate(2025, 3, 10)}, {"VALORCR", "1234.56"}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2025, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        // Inserting an existing key replaces its value, so `extra` wins over the defaults. Keys
        // are case-sensitive: a column must be written in capitals as above, or it becomes a
        // second entry.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("CONTARECEBER", v);
    }
    TnClientDataSet* Boletos() { return m_rel->DataSetProcesso(QStringLiteral("cdsInformBoleto")); }
    // One text per record, in the dataset's order. It moves the dataset's cursor and leaves it at
    // the end.
    QStringList Campo(const char* nome)
    {
        QStringList l;
        TnClientDataSet* ds = Boletos();
        for (ds->First(); !ds->Eof(); ds->Next()) l << ds->FieldByName(QString::fromLatin1(nome))->AsString();
        return l;
    }
    // Reads the table and not the dataset, so it shows what was really stored for the document.
    static QVariant Nosso(const QString& dcto)
    {
        return Valor("select NOSSONUMERO from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = ?", {dcto});
    }
    QStringList Msgs(TnTipoMensagem t) { return m_rel->ListaMensagem().Textos(t); }
    std::unique_ptr<TnrwBoletoGrafico> m_rel;
};

// Refuses, on either engine, the update of one receivable.
class TGatilhoFalhaBoleto {
public:
    // The number is put into the trigger's text as it is, so it must hold no apostrophe. The names
    // are fixed, so only one such object can exist at a time.
    explicit TGatilhoFalhaBoleto(const QString& dcto)
    {
        if (BoletoEmPostgres()) {
            // The function comes first because the trigger refers to it. Only the number is
            // compared, so the same number in another office is refused too.
            ExecutarDefinicaoBoleto(QStringLiteral(
                "create or replace function falha_boleto_teste() returns trigger as $$ begin "
                "if new.NUMERODCTOCR = '%1' then raise exception 'falha de teste'; end if; return new; end $$ "
                "language plpgsql").arg(dcto));
            ExecutarDefinicaoBoleto(QStringLiteral("create trigger falha_boleto_teste before update on CONTARECEBER "
                                                "for each row execute function falha_boleto_teste()"));
        } else {
            // SQLite holds the condition in the trigger itself; raise(abort) undoes the refused
            // statement but leaves an open transaction open.
            ExecutarDefinicaoBoleto(QStringLiteral("create trigger falha_boleto_teste before update on CONTARECEBER "
                                                "when new.NUMERODCTOCR = '%1' begin select raise(abort, 'falha de teste'); end")
                                     .arg(dcto));
        }
    }
    // A transaction in which the refusal happened must be rolled back before this runs, since
    // PostgreSQL accepts no further statements in a failed one.
    ~TGatilhoFalhaBoleto()
    {
        ExecutarDefinicaoBoleto(BoletoEmPostgres() ? QStringLiteral("drop trigger falha_boleto_teste on CONTARECEBER")
                                                       : QStringLiteral("drop trigger falha_boleto_teste"));
        // Dropped after the trigger: PostgreSQL will not drop a function that a trigger still
        // depends on.
        if (BoletoEmPostgres()) ExecutarDefinicaoBoleto(QStringLiteral("drop function falha_boleto_teste()"));
    }
};

} // namespace
