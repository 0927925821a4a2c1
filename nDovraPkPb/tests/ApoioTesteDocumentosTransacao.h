/*
 * Prepares a transaction module that runs without windows and the data and helpers to check its
 * documents, its accounting histories and its receipts. The fixture answers the transaction dialog
 * through a hook and silences the document window, so both calls return at once. A subclass of the
 * accounting module writes two fixed postings in place of the real calculation, giving histories
 * to adjust. For receipts, TransacoesParaRecibo stores the transactions, DescreverRecibo puts a
 * print request into one line and TextoDoPdf extracts the text of a printed file.
 */
#pragma once
// What test_documentos_transacao.cpp and test_documentos_transacao_ui.cpp share.
#include "nTestes.h"
#include "contabil/nDovraDMDOVRALCTOCTB_U.h"
#include "documentos/nDovraDMDOVRAACERTODOC_U.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include "transacoes/nDovraRRReciboTransacao_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nDireitoUsuario.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

// Two postings per transaction, with complements to adjust.
class TnTesteAjusteHistoricoCtb : public TnDovraDMDOVRALCTOCTB {
public:
    // Can run repeatedly for one transaction: what it generated before is removed first, so there
    // are two postings after each run and not four.
    void GerarContabilizacao() override
    {
        const int escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
        const int acerto = Param(QStringLiteral("pCodigoCabecalho")).GetAsInteger();
        nDMConexao().Executar(QStringLiteral("delete from DOVRALCTOCTB where CODIGOESCRIT = ? and DOVRACHAVELCTOCTB in "
                                             "(select DOVRACHAVELCTOCTB from DOVRAACERTOCTB where CODIGOESCRIT = ? and CODIGOACERTO = ?)"),
                              {escrit, escrit, acerto});
        // Must follow the deletion above, which finds the postings through these links; with the
        // links gone first, the old postings would stay behind.
        nDMConexao().Executar(QStringLiteral("delete from DOVRAACERTOCTB where CODIGOESCRIT = ? and CODIGOACERTO = ?"), {escrit, acerto});
        // Numbering continues from the highest key left in the office after the deletions. With no
        // postings the maximum counts as 0 and the new keys are 1 and 2.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select coalesce(max(DOVRACHAVELCTOCTB), 0) from DOVRALCTOCTB where CODIGOESCRIT = ?"), {escrit});
        int chave = q.next() ? q.value(0).toInt() : 0;
        // Releases the finished select before the inserts touch the same table.
        q.finish();
        // Each pass writes one posting of 70 and the link that ties it to the transaction; the two
        // must share the same chave or the next run would not find the posting.
        for (const char* complemento : {"Pagamento ref. doc", "Recebimento ref. parc 1/3"}) {
            ++chave;
            nDMConexao().Executar(QStringLiteral("insert into DOVRALCTOCTB (CODIGOESCRIT, DOVRACHAVELCTOCTB, DATALCTOCTB, "
                                                 "VALORLCTOCTB, COMPLHIST) values (?, ?, ?, ?, ?)"),
                                  {escrit, chave, Param(QStringLiteral("pDataEmissao")).GetAsDate(), 70,
                                   QString::fromUtf8(complemento)});
            nDMConexao().Executar(QStringLiteral("insert into DOVRAACERTOCTB (CODIGOESCRIT, CODIGOACERTO, DOVRACHAVELCTOCTB) "
                                                 "values (?, ?, ?)"),
                                  {escrit, acerto, chave});
        }
    }
protected:
    // Names the parent's form resource explicitly, so this subclass uses the same definition as
    // the module it extends.
    QString CaminhoRecurso() const override { return nCaminhoFormResource(QStringLiteral("TnDovraDMDOVRALCTOCTB")); }
};

N_REGISTRAR_CLASSE(TnTesteAjusteHistoricoCtb);

class TesteDocumentosTransacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        for (int c : {10, 20})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1}});
        // Penalty, interest, discount and fee all point to account 20 and to history 1, so one
        // account is enough for every adjustment.
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
                 {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
                 {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                 {"CODIGOHISTCONTDEB", 1}});
        // Performs the two configuration steps in their order and continues straight away with the
        // caller's next step, which may be empty and is tested for that. The hook is installed
        // before the module is created, and the one it replaces is kept for TearDown.
        m_anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao, [](TnDMPowerParam& d, int, int, const std::function<void()>& depois) {
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            if (depois) depois();
        });
        m_dp = CriarDMNovoComo<TnDovraDPTransacao>(QStringLiteral("TnDovraDPTransacao"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        // Does nothing on purpose: the documents module stays open for Documentos() to fetch, with
        // no window to wait for.
        m_dp->OnMostrarDocumentos = [](TnDataModule&) {};
    }
    void TearDown() override
    {
        // The module is released while the test hook is still installed; only then does the
        // earlier hook return.
        m_guarda.reset();
        nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(m_anterior));
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // Opens the documents and returns the module now open, or null if it is not of the expected
    // type, so check the result before using it.
    TnDovraDMDOVRAACERTODOC* Documentos()
    {
        m_dp->Documentos();
        return dynamic_cast<TnDovraDMDOVRAACERTODOC*>(m_dp->DocumentosAbertos());
    }
    // One origin and one destination of 70.00 each, so the two sides are equal. The values are set
    // through index 0, which is the line just added only if the transaction had none.
    void Linhas()
    {
        TTransacao& t = m_dp->Transacao();
        t.AddOrigem().SetCodigoConta(10);
        t.Origem()[0]->SetValorConta(D("70.00"));
        t.AddDestino().SetCodigoConta(20);
        t.Destino()[0]->SetValorConta(D("70.00"));
    }
    TnDovraDPTransacao* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnMostrarDialogoTransacao m_anterior;
};

// The length is passed because the content has a zero byte inside: built from the pointer alone,
// the array would end after the first nine bytes.
const QByteArray kPdf("%PDF-1.4\n\x00\x01\x02 fim", 17);

// Stored receipt 57 (a receivable of client 7) and payment 58 (a payable of
// supplier 9), and movement 59, all of 10/03/2024.
void TransacoesParaRecibo()
{
    // All codes below are fixed, so call this once per test; a second call would insert the same
    // records again.
    const auto inserir = [](const char* tabela, const QVariantMap& v) { InserirLinha(QString::fromLatin1(tabela), v); };
    InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Contábil Um"}});
    inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}});
    inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 9}, {"NOME", "Fornecedor Nove"}});
    // Purposes 1, 2 and 3 are receipt, payment and movement. 59 gets no cash row below, so it is
    // tied to no receivable or payable.
    const struct { int codigo, finalidade; const char* valor; } acertos[] = {{57, 1, "150.00"}, {58, 2, "80.00"}, {59, 3, "10.00"}};
    for (const auto& a : acertos)
        inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", a.codigo}, {"DATAACERTO", QDate(2024, 3, 10)},
                                {"TIPOACERTO", 1}, {"FINALIDADEACERTO", a.finalidade}, {"VALORACERTO", a.valor},
                                {"ORIGEMDADO", 2}, {"DATAHORAALTERACAO", QDateTime(QDate(2024, 3, 10), QTime(9, 0))}});
    inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 20}, {"CODIGOPESSOAFIN", 7},
                                     {"DATALANCAMENTORECCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 10}, {"TIPOVENCTOCAB", 0},
                                     {"PARCELASCAB", 1}, {"DATAVENCTORECCAB", QDate(2024, 3, 1)}, {"VALORRECCAB", "150.00"}});
    // Two instalments make up the 160.00; payment 58 settles the second, for 80.00.
    inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 8}, {"CODIGOPESSOAFIN", 9},
                                   {"DATALANCAMENTOPAGCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                   {"PARCELASCAB", 2}, {"DATAVENCTOPAGCAB", QDate(2024, 3, 1)}, {"VALORPAGCAB", "160.00"},
                                   {"SITUACAOPAG", 2}});
    // Ties receipt 57 to instalment 1 of receivable 20, for its full 150.00; the row after it does
    // the same for payment 58, with the opposite direction and the payable's columns.
    inserir("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 57}, {"CODIGOCAIXA", 1}, {"CODIGOCONTA", 10},
                              {"TIPOMOVCAIXA", -1}, {"VALORCAIXA", "150.00"}, {"ORIGEMCAIXA", 1}, {"CODIGORECEBERCAB", 20},
                              {"CODIGORECEBER", 1}});
    inserir("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 58}, {"CODIGOCAIXA", 2}, {"CODIGOCONTA", 20},
                              {"TIPOMOVCAIXA", 1}, {"VALORCAIXA", "80.00"}, {"ORIGEMCAIXA", 1}, {"CODIGOPAGARCAB", 8},
                              {"CODIGOPAGAR", 2}});
    // The settlement leads back to payment 58 through CODIGOACERTO. Its office, payable,
    // instalment and settlement codes are 1, 8, 2 and 1.
    inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 8}, {"CODIGOPAGAR", 2}, {"CODIGOPAGBAIXA", 1},
                                     {"DATALANCAMENTOBAIXA", QDate(2024, 3, 10)}, {"VALORBAIXA", "80.00"}, {"CODIGOACERTO", 58}});
}

// "name p=v p=v" of the report handed to the print hook.
inline QString DescreverRecibo(TnImpressaoRelatorio& r)
{
    // Parameters come out in the order of this list, not the report's own, and those the report
    // does not declare are skipped. A report R declaring only two of them could read "R
    // pCodigoEscrit=1 pCodigoAcerto=57".
    QStringList partes{r.Nome};
    for (const char* n : {"pCodigoEscrit", "pDataInicial", "pDataFinal", "pCodigoAcerto", "pCodigoPagarCab", "pCodigoPagar",
                          "pCodigoPagBaixa"})
        if (TnParamItem* p = r.Relatorio->GetParams().FindParam(QString::fromLatin1(n)))
            partes << QStringLiteral("%1=%2").arg(QString::fromLatin1(n), p->GetAsString());
    return partes.join(u' ');
}

// The text of a PDF, blanks run together; empty when pdftotext is missing.
inline QString TextoDoPdf(const QString& arquivo)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // An empty result can also mean a PDF without text or a run that did not finish, so it does
    // not by itself prove that the tool is absent.
    if (pdftotext.isEmpty()) return {};
    QProcess proc;
    // The dash sends the text to standard output, so no file has to be created and removed.
    proc.start(pdftotext, {arquivo, QStringLiteral("-")});
    // Gives up after 30 seconds; a program that failed to start also ends here.
    if (!proc.waitForFinished(30000)) return {};
    // Line breaks and repeated blanks become one space, so a label and its value on separate lines
    // read as one phrase and comparisons do not depend on the layout.
    return QString::fromUtf8(proc.readAllStandardOutput()).simplified();
}

} // namespace
