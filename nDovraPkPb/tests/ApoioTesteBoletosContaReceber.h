/*
 * Sets up an office, a client and two bank accounts with their boleto configurations, then saves
 * receivable headers through the real data module and reads back the boletos by SQL. SetUp
 * replaces the instalment dialog with a hook that generates and closes the plan, so saving a
 * header needs no screen. The hooks and the title list are shared by the whole process, so
 * TearDown has to clear them. NovoCabecalho comes first in a test; AlterarCabecalho and
 * BoletosDasParcelas work on what it saved.
 */
#pragma once
// What test_boletos_conta_receber.cpp and test_boletos_conta_receber_ui.cpp share.
#include "nTestes.h"
#include "receber/nDovraDMDovraContaReceberCab_U.h"
#include "receber/nDovraDMDovraContaReceber_U.h"
#include "receber/nDovraRRBoletosReceber_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaTitulos.h"
#include "transacoes/ParcelasTitulo.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include <QProcess>
#include <QSqlQuery>
#include <future>
#include <latch>
#include <tuple>
#include <vector>
#include <QStandardPaths>
#include <QTemporaryDir>

extern "C" const char* nPacote_nDovraPk();

namespace {

// The text of each page of a PDF as pdftotext reads it.
inline QStringList PaginasPdfReceber(const QString& arquivo)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the caller gets an empty list.
        ADD_FAILURE() << "pdftotext (poppler-utils) is installed by scripts/setup";
        return {};
    }
    QProcess proc;
    // The final "-" sends the text to standard output, so no temporary text file is left behind.
    proc.start(pdftotext, {QStringLiteral("-raw"), arquivo, QStringLiteral("-")});
    // Also false when the program could not be started. The limit is 30 seconds.
    if (!proc.waitForFinished(30000)) {
        ADD_FAILURE() << "pdftotext did not finish";
        return {};
    }
    QStringList paginas = QString::fromUtf8(proc.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so two pages arrive as "A\fB\f" and split into
    // "A", "B" and an empty piece. Removing just that last piece keeps a page of the PDF that
    // really is blank.
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

class TesteBoletosContaReceber : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        SetProduto(0);
        // Account 20 and person 7 are the ones NovoCabecalho puts in its header; person 1 is the
        // office itself.
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "20"}, {"DESCRCONTA", "Receitas"},
                               {"NATURSALDO", 1}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritorio Modelo"}, {"INSCFEDERAL", "11222333000181"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}, {"INSCFEDERAL", "12345678909"}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 237}, {"NOMEBANCO", "Banco 237"}});
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 237}, {"NUMEROAGENCIA", 1234}, {"DIGITOAGENCIA", "5"}});
        // Two accounts of bank 237, agency 1234: 56789-0 and 99999-1.
        for (const auto& [caixa, conta, digito] : {std::tuple{1, 56789, "0"}, std::tuple{2, 99999, "1"}})
            Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", caixa}, {"DESCRCAIXACONTA", QStringLiteral("Conta %1").arg(caixa)},
                                   {"CODIGOBANCO", 237}, {"NUMEROAGENCIA", 1234}, {"NUMEROCONTA", conta}, {"DIGITOCONTA", digito},
                                   {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"},
                                   {"CODIGOCEDENTE", "123"}});
        // Configuration 1 on account 1 from our-number 1; 2 on account 2 from 50.
        for (const auto& [cfg, caixa, proximo] : {std::tuple{1, 1, 1}, std::tuple{2, 2, 50}})
            Inserir("EMPRESACFGBOLETO", {{"CODIGOESCRIT", 1}, {"CODIGOEMPRESACFGBOLETO", cfg},
                                         {"DESCRCFGBOLETO", QStringLiteral("Cobrança %1").arg(cfg)}, {"CODIGOCAIXACONTA", caixa},
                                         {"CARTEIRA", 9}, {"NOSSONUMEROATUAL", proximo}});
        // Stands in for the instalment dialog: the plan is generated from the list it receives and
        // closed unchanged. Gerar has to come before Fechar, which closes what was generated.
        TnDovraDMDovraContaReceberCab::ParcelamentoSemTela = [](TnListaTitulos& l) {
            TnParcelasTitulo regras(l);
            regras.Gerar();
            regras.Fechar();
        };
        m_cab = CriarDMNovoComo<TnDovraDMDovraContaReceberCab>(QStringLiteral("TnDovraDMDovraContaReceberCab"));
        // The guard owns the module; m_cab is a plain pointer to it and is valid until TearDown
        // resets the guard.
        m_guardaCab = std::make_unique<TnDMGuard>(m_cab);
        m_cab->Abrir();
    }
    void TearDown() override
    {
        // Both hooks are static members, so one left set would carry over into the next test.
        // SetUp sets the first; the second is cleared for tests that set it themselves.
        TnDovraDMDovraContaReceberCab::ParcelamentoSemTela = nullptr;
        TnDovraDMDovraContaReceberCab::ImpressaoSemTela = nullptr;
        // The instalment module goes before the header module. The guard is empty unless a test
        // filled it, and resetting an empty one does nothing.
        m_guardaParcelas.reset();
        m_guardaCab.reset();
        TnListaTitulos::GetInstance().Clear();
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // Header 10 of client 7: 1.000,00 in 3 from 31/01/2024, one month apart.
    void NovoCabecalho(const QVariantMap& trocas)
    {
        m_cab->nClientDataSet->Append();
        QVariantMap v{{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGOPESSOAFIN", 7},
                      {"DATALANCAMENTORECCAB", QDate(2024, 1, 10)}, {"DATAENTRADARECCAB", QDate(2024, 1, 10)},
                      {"CODIGOCONTA", 20}, {"TIPODOCCAB", 1}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 3},
                      {"DATAVENCTORECCAB", QDate(2024, 1, 31)}, {"VALORRECCAB", QVariant::fromValue(D("1000.00"))}};
        // Entries in trocas replace the defaults of the same name or add new fields:
        // {{"PARCELASCAB", 1}} gives a single instalment of 1.000,00.
        for (auto it = trocas.begin(); it != trocas.end(); ++it) v.insert(it.key(), it.value());
        // A QVariantMap is sorted by key, so the fields are set in alphabetical order, CODIGOCONTA
        // before VALORRECCAB, and not in the order written above. This matters for fields that
        // react to a change.
        for (auto it = v.begin(); it != v.end(); ++it) m_cab->Campo(it.key())->SetValue(it.value());
        m_cab->nClientDataSet->Post();
        m_cab->Gravar();
    }
    void AlterarCabecalho(const char* campo, const QVariant& valor)
    {
        // Edits the row the dataset is on, so the header must already be there, normally from
        // NovoCabecalho.
        m_cab->nClientDataSet->Edit();
        m_cab->Campo(campo)->SetValue(valor);
        m_cab->nClientDataSet->Post();
        m_cab->Gravar();
    }
    // "parcel value due our-number barcode" of each instalment's boleto.
    static QStringList BoletosDasParcelas()
    {
        QStringList r;
        // The inner join drops instalments that have no boleto, so they are missing from the list
        // instead of showing up blank. The header code 10 is fixed here; a header saved under
        // another code is not found.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select R.PARCELAREC, B.VALORBOLETO, B.DATAVENCIMENTO, B.NOSSONUMERO, B.CODIGOBARRA, B.CODIGOEMPRESACFGBOLETO "
            "from DOVRACONTARECEBER R join BOLETO B on B.CODIGOESCRIT = R.CODIGOESCRIT and B.CODIGOBOLETO = R.CODIGOBOLETO "
            "where R.CODIGORECEBERCAB = 10 order by R.PARCELAREC"));
        // The configuration is column 5 of the query but is printed before the our-number, which
        // is column 3. The first instalment on configuration 1 therefore reads "cfg1 n1" ahead of
        // its barcode.
        while (q.next())
            r << QStringLiteral("%1 %2 %3 cfg%4 n%5 %6")
                     .arg(q.value(0).toInt())
                     .arg(Decimal::fromVariant(q.value(1), 2).toString(2), q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(q.value(5).toInt())
                     .arg(q.value(3).toLongLong())
                     .arg(q.value(4).toString());
        return r;
    }
    static qint64 ProximoNossoNumero(int cfg)
    {
        // The column holds the next number to issue: configuration 1 is seeded with 1 and kBarra1
        // carries our-number 1.
        return Valor("select NOSSONUMEROATUAL from EMPRESACFGBOLETO where CODIGOEMPRESACFGBOLETO = ?", {cfg}).toLongLong();
    }
    int Perguntas() { return int(Dlg().Perguntas.count(TnDovraDMDovraContaReceberCab::MsgImprimir())); }

    TnDovraDMDovraContaReceberCab* m_cab = nullptr;
    std::unique_ptr<TnDMGuard> m_guardaCab, m_guardaParcelas;
};

// Barcodes of bank 237 (agency 1234, wallet 09, our-number of 11 digits,
// account of 7, "0"), due-date factor from 07/10/1997, value in cents.
const char* const kBarra1 = "23794961200000333331234090000000000100567890";

// The factor 9641 is 29 days after the 9612 of kBarra1, 31/01/2024, so it falls on 29/02/2024: the
// due day is cut to the end of the shorter month. The value is 33333 cents in both.
const char* const kBarra2 = "23791964100000333331234090000000000200567890";

// Factor 9672 is 31/03/2024, back on day 31. The last instalment takes the leftover cent: 333,33 +
// 333,33 + 333,34 = 1.000,00.
const char* const kBarra3 = "23795967200000333341234090000000000300567890";

// Two desktops issuing boletos of one configuration at the same time take
// different our-numbers and leave the counter past both.
class TesteBoletosDesktops : public TesteBoletosContaReceber {
protected:
    // Asks the base fixture for a database that more than one connection can work on, as two
    // desktops do.
    bool BancoCompartilhado() const override { return true; }
};

} // namespace
