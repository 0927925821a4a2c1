/*
 * Builds an office with two clients, four services and a handful of service notes, for the tests
 * of the data printed on a note. A test may add taxes, receipts and more items with the static
 * helpers, then asks Processo for a new process with the office already set. Linhas turns the
 * datasets it yields into lists of texts to compare. The notes repeat a number in two series and
 * spread over two clients, so that filters by series, number, date or client each select a
 * different set.
 */
#pragma once
// What test_dados_imp_nota_fiscal.cpp and test_dados_imp_nota_fiscal_ui.cpp share.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "billing/TarvoDPDadosImpNotaFiscal_U.h"
#include "billing/TarvoRRImpressaoNotaFiscal_U.h"
#include "report/nrwReport.h"
#include "registration/nAction.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using apoio_faturamento::InserirContaReceber;

using apoio_faturamento::InserirNota;

class TDadosImpNotaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"}, {"CODIGOMUNICIPIO", 4205407}});
        // The address is spread over tables: the street type and the municipality are codes that
        // lead to "Rua" and Florianópolis.
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"}, {"INSCRFEDERAL", "12.345.678/0001-90"},
                               {"INSCRMUNIC", "4455"}, {"CODIGOTIPOLOGRAD", 1}, {"ENDERECOESTAB", "das Flores"},
                               {"NUMENDERESTAB", "10"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}});
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
        InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                       {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}});
        InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 5}, {"DESCRCAIXACONTA", "Banco"}, {"TAXAMULTACONTA", 2},
                                    {"TAXAJUROCONTA", 1}, {"TARIFABANCARIA", 0}});
        Cliente(10, "Cliente Dez", 1);
        Cliente(20, "Cliente Vinte", 2);
        // Service types: normal, reimbursement, discount, credit; codes in
        // the reverse order of the types.
        const int tipos[] = {-2, -1, 2, 1};
        // tipos[s - 1] gives service 1 the type -2, service 2 the type -1, service 3 the type 2
        // and service 4 the type 1, so sorting by code and sorting by type give different orders.
        for (int s = 1; s <= 4; ++s)
            InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", s}, {"DESCRSERVICOESCRIT", QStringLiteral("Serviço %1").arg(s)},
                                           {"VALORSERVICOESCRIT", 0}, {"TIPOSERVICO", tipos[s - 1]}, {"PIS", "0"}, {"COFINS", "0"},
                                           {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
        for (int n = 10; n <= 12; ++n) {
            // The day is n - 5: note 10 is of 5 March, note 11 of 6 March and note 12 of 7 March,
            // so a date range can cut between them.
            InserirNota(1, "A", n, {{"DATAEMISSAONS", QDate(2024, 3, n - 5)}, {"VALORIRRF", "15.00"}});
            Item("A", n, 1, 1, "100.00");
        }
        // The only note here set to client 20, and one without items.
        InserirNota(1, "A", 13, {{"CODIGOCLIENTE", 20}});
        // Has the same number as note 11 of series A; a search that leaves out the series would
        // mix the two. Its item is of service 3 and 7.00, against service 1 and 100.00, so a mix
        // is visible.
        InserirNota(1, "B", 11);
        Item("B", 11, 1, 3, "7.00");
    }
    // Stores the client together with its contract in office 1. `empresa` is what links a client
    // to the taxes of Imposto: company 1 is client 10's and company 2 is client 20's. In the
    // contract only IRRF is on.
    static void Cliente(int codigo, const char* nome, int empresa)
    {
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", nome}, {"CODIGOEMPRESA", empresa},
                                 {"CODIGOESTAB", 1}, {"ENDERECOCLIENTE", "Rua B"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}});
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", codigo}, {"IRRF", "1"}, {"PIS", "0"}, {"COFINS", "0"},
                                         {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 5},
                                         {"DIAVCTO", 10}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    }
    // The quantity is 1, so the same amount serves as unit value and as total. A further item of
    // the same note needs another `seq`.
    static void Item(const QString& serie, int numero, int seq, int servico, const QString& valor)
    {
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", serie}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", seq},
                                         {"CODIGOSERVICOESCRIT", servico}, {"QTDADESERVNOTAITEM", 1},
                                         {"VALORUNITSERVNOTAITEM", valor}, {"VALORTOTALSERVNOTAITEM", valor}});
    }
    // The assessment period is fixed at February 2024, while status, due date and amount are left
    // to the test. Each call needs a `chave` of its own.
    static void Imposto(int chave, int empresa, int status, const QDate& vcto, const QString& valor)
    {
        InserirLinha("IMPOSTOCONTROLE", {{"CHAVECONTROLEIMPOSTO", chave}, {"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", 1},
                                         {"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 6}, {"DATAINICIALAPURACAO", QDate(2024, 2, 1)},
                                         {"DATAFINALAPURACAO", QDate(2024, 2, 29)}, {"DATAVCTOIMPOSTO", vcto},
                                         {"VALORIMPOSTO", valor}, {"STATUSIMPOSTO", status}, {"CODIGOUSUARIO", 1},
                                         {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    }
    // A receipt against the receivable `dcto` of office 1; several receipts of one receivable
    // differ by `seq`.
    static void Recebimento(const QString& dcto, int seq, const QString& valor)
    {
        InserirLinha("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"SEQCR", seq}, {"DATARCTOCR", QDate(2024, 2, 5)},
                                       {"VALORRCTOCR", valor}, {"CODIGOUSUARIO", 1},
                                       {"DATAHORALCTO", QDateTime(QDate(2024, 2, 5), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    }
    // A new process with the office set.
    TTarvoDPDadosImpNotaFiscal* Processo()
    {
        // The new module takes the place of the earlier one, so a pointer from a previous call
        // must not be used any more.
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPDadosImpNotaFiscal")));
        auto* p = dynamic_cast<TTarvoDPDadosImpNotaFiscal*>(m_guarda->get());
        // The cast gives null when the module is of another type; the null is passed on, and the
        // caller has to check it.
        if (p) p->Param("pCodigoEscrit").SetValue("1");
        return p;
    }
    // Joins the chosen fields of each record with a slash, in the order asked: a record with A and
    // 10 becomes "A/10".
    static QStringList Linhas(TnClientDataSet* ds, const QStringList& campos)
    {
        QStringList l;
        // A dataset that is missing or closed gives an empty list, the same as one without
        // records; a test that must tell them apart has to check Active itself.
        if (!ds || !ds->Active()) return l;
        // Starts from the first record and leaves the dataset at its end, so a caller that needs
        // its position must set it again.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QStringList v;
            for (const QString& c : campos) v << ds->FieldByName(c)->AsString();
            l << v.join(u'/');
        }
        return l;
    }
    // Keeps alive the module behind the pointer that Processo returned last.
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace
