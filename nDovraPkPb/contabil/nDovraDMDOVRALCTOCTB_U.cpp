/*
 * Finds, shows and regenerates the accounting postings of one document, named by the
 * registration's parameters. vinculoDocumento turns those parameters into a link table and its key
 * values, and the query, the deletion and the insertion are built on that result.
 * GerarContabilizacao runs gravar, which replaces the old postings inside one transaction: headers
 * and transactions go through the TnContabilizacaoDovra engine, while a receivable named by its
 * number is built here by montarContaReceber. On a form, the managerial postings are docked as a
 * detail and are read again whenever this dataset opens.
 */
#include "nDovraDMDOVRALCTOCTB_U.h"
#include "nDovraDMDovraLctoGer_U.h"
#include "contabil/nContabilizacaoDovra.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "transacoes/FuncoesTransacao.h"
#include "campos/CFGESCRITORIO.h"
#include "campos/CONTARECEBERCTB.h"
#include "campos/DOVRAACERTOCTB.h"
#include "campos/DOVRACONTAPAGARCABCTB.h"
#include "campos/DOVRACONTARECEBERCABCTB.h"
#include "campos/DOVRALCTOCTB.h"
#include "campos/SERVICONOTACTB.h"
#include "campos/TABELACTBFIN.h"
#include "campos/TABELACTBFINCAIXAPLANO.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDMDOVRALCTOCTB);

namespace {

QString textoParam(TnpqPowerParam& p, const char* nome)
{
    // An absent parameter reads as empty text here and as 0 in inteiroParam; vinculoDocumento
    // takes both to mean that the document is not named.
    TnParamItem* i = p.FindParam(QString::fromLatin1(nome));
    return i ? i->GetAsString().trimmed() : QString();
}

int inteiroParam(TnpqPowerParam& p, const char* nome)
{
    TnParamItem* i = p.FindParam(QString::fromLatin1(nome));
    return i ? i->GetAsInteger() : 0;
}

// "L.COL1 = ? and L.COL2 = ?"
QString condicaoColunas(const QStringList& colunas, const QString& alias)
{
    // An empty alias gives bare column names, which the delete on the link table itself needs; the
    // subqueries pass L. The marks follow the order of the columns, so the values must be bound in
    // that same order.
    QStringList partes;
    for (const QString& c : colunas)
        partes << (alias.isEmpty() ? QStringLiteral("%1 = ?").arg(c) : QStringLiteral("%1.%2 = ?").arg(alias, c));
    return partes.join(QStringLiteral(" and "));
}

} // namespace

bool TnDovraDMDOVRALCTOCTB::vinculoDocumento(TVinculo& v)
{
    // Cleared first, so that a false result leaves no table or key of an earlier call behind.
    v = TVinculo();
    if (inteiroParam(npqPowerParam, "pCodigoEscrit") <= 0) return false;
    const QString documento = textoParam(npqPowerParam, "pNumeroDcto");
    const int cabecalho = inteiroParam(npqPowerParam, "pCodigoCabecalho");
    switch (FGeraContabilizacao) {
    case gcContaReceber:
        // The document number wins over the header code: number "123" together with header 7 links
        // through CONTARECEBERCTB, and the header table is used only when the number is blank.
        if (!documento.isEmpty()) {
            v.Tabela = campos::CONTARECEBERCTB::Tabela;
            v.Colunas << campos::CONTARECEBERCTB::NUMERODCTOCR;
            v.Valores << documento;
        } else if (cabecalho > 0) {
            v.Tabela = campos::DOVRACONTARECEBERCABCTB::Tabela;
            v.Colunas << campos::DOVRACONTARECEBERCABCTB::CODIGORECEBERCAB;
            v.Valores << cabecalho;
        }
        break;
    case gcContaPagar:
        if (cabecalho > 0) {
            v.Tabela = campos::DOVRACONTAPAGARCABCTB::Tabela;
            v.Colunas << campos::DOVRACONTAPAGARCABCTB::CODIGOPAGARCAB;
            v.Valores << cabecalho;
        }
        break;
    case gcRecebimento:
    case gcPagamento:
    case gcMovimentacao:
        // Receipts, payments and transfers share one link table; the header parameter carries the
        // transaction's code for them.
        if (cabecalho > 0) {
            v.Tabela = campos::DOVRAACERTOCTB::Tabela;
            v.Colunas << campos::DOVRAACERTOCTB::CODIGOACERTO;
            v.Valores << cabecalho;
        }
        break;
    case gcFaturamento: {
        const QString serie = textoParam(npqPowerParam, "pSerieNS");
        const int numero = inteiroParam(npqPowerParam, "pNumeroNS");
        // An invoice is keyed by two columns, so both the series and a positive number are
        // required; half a key would match other invoices.
        if (!serie.isEmpty() && numero > 0) {
            v.Tabela = campos::SERVICONOTACTB::Tabela;
            v.Colunas << campos::SERVICONOTACTB::SERIENS << campos::SERVICONOTACTB::NUMERONS;
            v.Valores << serie << numero;
        }
        break;
    }
    default:
        // Sales, developments and incoming invoices belong to other
        // editions of the suite: their links are not kept here.
        break;
    }
    // The table is filled only together with its columns and values, so a non-empty name means
    // that the whole link is usable.
    return !v.Tabela.isEmpty();
}

void TnDovraDMDOVRALCTOCTB::PrepararSQL()
{
    TVinculo v;
    // With exists, a posting is listed once even if several link rows point to it, which a join
    // would repeat.
    if (vinculoDocumento(v)) {
        nClientDataSet->CondicaoExtra =
            QStringLiteral("t_t.CODIGOESCRIT = ? and exists (select 1 from %1 L where L.CODIGOESCRIT = t_t.CODIGOESCRIT "
                           "and L.DOVRACHAVELCTOCTB = t_t.DOVRACHAVELCTOCTB and %2)")
                .arg(v.Tabela, condicaoColunas(v.Colunas, QStringLiteral("L")));
        // The office is bound first, for the mark outside the subquery, and the key values follow
        // in column order.
        nClientDataSet->ValoresCondicaoExtra = QVariantList{inteiroParam(npqPowerParam, "pCodigoEscrit")} + v.Valores;
    } else {
        // No document named: the dataset shows no row.
        nClientDataSet->CondicaoExtra = QStringLiteral("t_t.CODIGOESCRIT = ?");
        nClientDataSet->ValoresCondicaoExtra = QVariantList{-195};
    }
}

void TnDovraDMDOVRALCTOCTB::CarregarContabilizacao()
{
    // An open dataset is closed first so that Open reads the postings again;
    // nClientDataSetAfterOpen then brings the docked managerial rows along.
    if (nClientDataSet->Active()) nClientDataSet->Close();
    nClientDataSet->Open();
}

void TnDovraDMDOVRALCTOCTB::GerarContabilizacao()
{
    // The error and the warnings describe the latest run only, so both are emptied before anything
    // can fail.
    m_ultimoErro.clear();
    m_avisos.clear();
    try {
        gravar();
    } catch (const std::exception& e) {
        // With FExibirExcessao the caller gets the exception itself; otherwise the call returns
        // normally and m_ultimoErro is the only sign of failure, so such a caller has to look at
        // it.
        if (FExibirExcessao) throw;
        const auto* en = dynamic_cast<const EnException*>(&e);
        m_ultimoErro = en ? en->Message() : QString::fromUtf8(e.what());
        return;
    }
    // A grid that is open is read again, also after a run that ended with a mere warning; a closed
    // one is not opened just because postings were generated.
    if (nClientDataSet && nClientDataSet->Active()) CarregarContabilizacao();
}

void TnDovraDMDOVRALCTOCTB::gravar()
{
    TVinculo v;
    if (!vinculoDocumento(v))
        throw EnException(QStringLiteral("Documento da contabilização não informado."));
    const int escrit = inteiroParam(npqPowerParam, "pCodigoEscrit");
    // A receivable can be linked by number or by header, and the two are written in different
    // ways; the chosen table tells which one this is.
    const bool cabecalhoReceber =
        FGeraContabilizacao == gcContaReceber && v.Tabela == campos::DOVRACONTARECEBERCABCTB::Tabela;
    if (cabecalhoReceber && PegarProduto() == 0) {
        // In this edition receivables are accounted by the billing module.
        m_avisos << QStringLiteral("Contabilização da conta a receber %1 não gerada: nesta edição as contas a receber são "
                                   "contabilizadas pelo faturamento.")
                        .arg(v.Valores.value(0).toInt());
        // Leaves before any transaction or deletion, so postings already stored for this header
        // stay untouched and only the warning is reported.
        return;
    }
    if (FGeraContabilizacao == gcPagamento || FGeraContabilizacao == gcMovimentacao || FGeraContabilizacao == gcContaPagar ||
        FGeraContabilizacao == gcRecebimento || cabecalhoReceber) {
        // A transaction's or a header's postings come from the accounting
        // tables of its accounts, written as the preview of the period would
        // be.
        TnTransacaoScope transacao;
        // The old postings go in the same transaction as the new ones: an exception before Commit
        // must bring them back.
        excluirLancamentos(escrit, v);
        // No period is passed, since the run is for one document: the kind limits the type of
        // document and SomenteAcerto the code of its header or transaction.
        TnContabilizacaoDovra motor(QDate(), QDate(), escrit, 3, {int(FGeraContabilizacao)}, QString());
        motor.SomenteAcerto = v.Valores.value(0).toInt();
        motor.Gerar();
        // A rule that cannot be applied, or a line whose account has no
        // table, leaves the document without postings (and the stored ones
        // as they were).
        for (const TnTipoMensagem nivel : {ntMsgErro, ntMsgAviso})
            for (const TnMensagemContabilizacao& m : motor.Mensagens())
                if (m.Tipo == nivel) throw EnException(m.Texto);
        // Reached only when the engine reported neither an error nor a warning. The levels are
        // searched in turn, so when both exist the error is the text the user gets.
        transacao.Commit();
        return;
    }

    auto& con = nDMConexao();
    TnTransacaoScope transacao;
    // Built before the deletion, so a document that cannot be accounted raises its exception while
    // the stored postings are still in place. An empty list is valid: the old postings are removed
    // and none is written.
    const QList<TLancamentoCtb> lancamentos = montarLancamentos(v);
    excluirLancamentos(escrit, v);

    // One mark is written per key column, between the office and the posting's key; a receivable,
    // with its single column, gives "values (?, ?, ?)".
    const QString sqlVinculo = QStringLiteral("insert into %1 (CODIGOESCRIT, %2, DOVRACHAVELCTOCTB) values (?, %3, ?)")
                                   .arg(v.Tabela, v.Colunas.join(QStringLiteral(", ")),
                                        QStringList(v.Colunas.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    // The next key is asked for once, within the office, and then counted up in memory: if 51
    // comes back, three postings take 51, 52 and 53.
    qint64 chave = nDMSQLDataSet()
                       .PegarProximoCodigo(campos::DOVRALCTOCTB::Tabela, campos::DOVRALCTOCTB::DOVRACHAVELCTOCTB,
                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}))
                       .toLongLong();
    for (const TLancamentoCtb& l : lancamentos) {
        // An account of 0 means that the side is unused and is stored as null, not as account 0.
        // The complement is cut to 300 characters.
        con.Executar(QStringLiteral("insert into DOVRALCTOCTB (CODIGOESCRIT, DOVRACHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, "
                                    "CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {escrit, chave, l.Data, l.ContaDebito > 0 ? QVariant(l.ContaDebito) : QVariant(),
                      l.ContaCredito > 0 ? QVariant(l.ContaCredito) : QVariant(), QVariant::fromValue(l.Valor),
                      l.CodigoHistCtb, l.Complemento.left(300)});
        // Without this link row the posting would exist but neither PrepararSQL nor the next
        // excluirLancamentos could find it.
        con.Executar(sqlVinculo, QVariantList{escrit} + v.Valores + QVariantList{chave});
        ++chave;
    }
    transacao.Commit();
}

void TnDovraDMDOVRALCTOCTB::excluirLancamentos(int escrit, const TVinculo& v)
{
    auto& con = nDMConexao();
    // Both posting tables are reached through the link table, whose rows give the keys to delete.
    const QString chaves = QStringLiteral("CODIGOESCRIT = ? and DOVRACHAVELCTOCTB in (select L.DOVRACHAVELCTOCTB from %1 L "
                                          "where L.CODIGOESCRIT = ? and %2)")
                               .arg(v.Tabela, condicaoColunas(v.Colunas, QStringLiteral("L")));
    // The office appears twice because the condition has one mark for it outside the subquery and
    // another inside.
    const QVariantList valores = QVariantList{escrit, escrit} + v.Valores;
    // The order matters: the managerial rows go before the postings they belong to, and the links
    // go last, because the first two deletes find their keys through them.
    con.Executar(QStringLiteral("delete from DOVRALCTOGER where ") + chaves, valores);
    con.Executar(QStringLiteral("delete from DOVRALCTOCTB where ") + chaves, valores);
    con.Executar(QStringLiteral("delete from %1 where CODIGOESCRIT = ? and %2")
                     .arg(v.Tabela, condicaoColunas(v.Colunas, QString())),
                 QVariantList{escrit} + v.Valores);
}

QList<TnDovraDMDOVRALCTOCTB::TLancamentoCtb> TnDovraDMDOVRALCTOCTB::montarLancamentos(const TVinculo& v)
{
    const int escrit = inteiroParam(npqPowerParam, "pCodigoEscrit");
    // The only kind built here is a receivable named by its number. An invoice also has a link
    // table and gets this far, but ends in the exception below, before anything is deleted.
    if (FGeraContabilizacao == gcContaReceber && v.Tabela == campos::CONTARECEBERCTB::Tabela)
        return montarContaReceber(escrit, v.Valores.value(0).toString());
    throw EnException(QStringLiteral("A geração da contabilização não está disponível para este tipo de documento."));
}

// A receivable typed in the billing module: its revenue is credited to the
// accounting account of the table linked to its chart account. The client's
// side needs the accounting module's chart of the company, which this system
// does not keep, so it is not generated here (as for a company without that
// chart). A receivable of an invoice gets nothing: the invoice carries the
// postings. Offices that do not account on the accrual basis (CONTABILIZA
// other than '1') get nothing either.
QList<TnDovraDMDOVRALCTOCTB::TLancamentoCtb> TnDovraDMDOVRALCTOCTB::montarContaReceber(int escrit, const QString& documento)
{
    // Returning an empty list is not a failure: gravar then removes the document's stored postings
    // and commits. An exception leaves them as they were.
    QList<TLancamentoCtb> r;
    const QVariant contabiliza = PegarValorCampo(campos::CFGESCRITORIO::Tabela, campos::CFGESCRITORIO::CONTABILIZA,
                                                 TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}));
    if (contabiliza.toString().trimmed() != QStringLiteral("1")) return r;

    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOCAIXAPLANO, SERIENS, NUMERONS, DATAEMISSAOCR, VALORCR, OBSERVCR "
                       "from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
        {escrit, documento});
    if (!q.next()) throw EnException(QStringLiteral("Conta a receber do documento %1 não encontrada.").arg(documento));
    const QVariant plano = q.value(0);
    // Either a series or a number marks the receivable as coming from an invoice.
    const bool daNota = !q.value(1).toString().trimmed().isEmpty() || !q.value(2).isNull();
    QDate data = q.value(3).toDate();
    Decimal valor = Decimal::fromVariant(q.value(4), 2);
    const QString observacao = q.value(5).toString().trimmed();
    // The values are already copied, so the query is released before the other reads on the
    // connection.
    q.finish();
    if (daNota) return r;

    // A date or amount given by parameter replaces the stored one, so postings can be generated
    // for values that differ from the receivable's row. An invalid date or a null amount keeps the
    // stored value.
    if (TnParamItem* p = npqPowerParam.FindParam(QStringLiteral("pDataEmissao")); p && p->GetAsDate().isValid())
        data = p->GetAsDate();
    if (TnParamItem* p = npqPowerParam.FindParam(QStringLiteral("pValor")); p && !p->IsNull())
        valor = RoundValor(p->GetAsDecimal());
    if (valor.isZero()) return r;

    if (plano.isNull() || plano.toInt() <= 0)
        throw EnException(QStringLiteral("Conta a receber do documento %1 sem conta do plano de despesas e receitas.").arg(documento));
    // A chart account linked to several tables uses the lowest code: with tables 4 and 9 the
    // result is 4. With no link min gives null, which is refused below.
    const QVariant tabela = PegarValorCampo(campos::TABELACTBFINCAIXAPLANO::Tabela, QStringLiteral("min(CODIGOTABCTBFIN)"),
                                            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCAIXAPLANO = ?"), {escrit, plano}));
    if (tabela.isNull())
        throw EnException(QStringLiteral("Registro de conta a receber documento %1 foi ignorado. Não possui vinculo da conta "
                                         "do plano com a tabela contábil.").arg(documento));
    // Three columns are asked for at once, so the value comes back as a list in this order:
    // account, history code, complement.
    const QVariant linha = PegarValorCampo(campos::TABELACTBFIN::Tabela, QStringLiteral("CONTACTB, CODIGOHISTCTB, COMPLHISTCTB"),
                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOTABCTBFIN = ?"), {escrit, tabela}));
    if (linha.isNull()) return r;
    const QVariantList cols = linha.toList();

    // The table's own complement is a template: "NF [NUMNOT] [OBSERV]" with document 123 and note
    // "frete" becomes "NF 123 frete". Only a blank template falls back to the document number and
    // the note.
    QString complemento = cols.value(2).toString().trimmed();
    if (complemento.isEmpty()) {
        complemento = QStringLiteral("Documento %1").arg(documento);
        if (!observacao.isEmpty()) complemento += QStringLiteral(" - ") + observacao;
    } else {
        complemento.replace(QStringLiteral("[NUMNOT]"), documento, Qt::CaseInsensitive);
        complemento.replace(QStringLiteral("[OBSERV]"), observacao, Qt::CaseInsensitive);
    }

    TLancamentoCtb l;
    l.Data = data;
    l.ContaCredito = cols.value(0).toLongLong();
    l.Valor = valor.abs();
    // The amount is stored without sign and the side tells the direction: 150.00 credits the
    // account, while -150.00 debits the same account with 150.00.
    if (valor.sign() < 0) std::swap(l.ContaDebito, l.ContaCredito);
    l.CodigoHistCtb = cols.value(1).toInt();
    l.Complemento = complemento;
    r << l;
    return r;
}

QString TnDovraDMDOVRALCTOCTB::SufixoGerencial()
{
    // The creation of the detail and its later lookup must use the same suffix, otherwise
    // nClientDataSetAfterOpen would not find the docked instance.
    return QStringLiteral("_DovraLctoGer");
}

void TnDovraDMDOVRALCTOCTB::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMContabilizacaoDovra::DepoisConfigurar(form);
    if (!form) return;
    auto* gerencial = dynamic_cast<TnDovraDMDovraLctoGer*>(form->CriarDetalhe(
        QStringLiteral("TnDovraDMDovraLctoGer"), QStringLiteral("CODIGOESCRIT;DOVRACHAVELCTOCTB"), SufixoGerencial()));
    if (!gerencial) return;
    // The detail takes its rows, totals and ceiling from Mestre, so the link is set before it is
    // opened. ConfigurarServico is called after it because the visibility of the service columns
    // depends on the master's kind of document.
    gerencial->Mestre = this;
    gerencial->ConfigurarServico();
    // Its rows are those of this module's postings: read them again.
    gerencial->Fechar();
    if (nClientDataSet->Active()) gerencial->Abrir();
}

void TnDovraDMDOVRALCTOCTB::nClientDataSetAfterOpen(TnClientDataSet& ds)
{
    TnDMContabilizacaoDovra::nClientDataSetAfterOpen(ds);
    // The docked managerial postings follow the postings read now.
    auto* gerencial = dynamic_cast<TnDovraDMDovraLctoGer*>(PegarDM(QStringLiteral("TnDovraDMDovraLctoGer"), SufixoGerencial()));
    // Skipped until DepoisConfigurar has linked the detail, and also while the detail has pending
    // edits, which reopening would discard.
    if (!gerencial || gerencial->Mestre != this || gerencial->HouveAlteracoes()) return;
    gerencial->Fechar();
    gerencial->Abrir();
}
