/*
 * Edits and deletes the stored instalments of a receivable and keeps the records that depend on
 * them in step. The dataset events act first: they refuse new rows, refuse edits of negotiated or
 * settled ones, and carry a changed value into the balance and nominal value. Once a row is
 * applied, the provider event updates the header's totals, the boleto and the promissory note's
 * due date. The Before events also store the office code in FCodigoEscrit, which the announcement
 * after a post or delete reads. The boleto is recreated through the shared title list, emptied
 * before and after use.
 */
#include "nDovraDMDovraContaReceber_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nDataSetProvider.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormInterface.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaCds.h"
#include "transacoes/ListaTitulos.h"
#include "campos/DOVRACONTA.h"
#include "campos/DOVRACONTARECEBER.h"
#include "campos/DOVRAHISTORICO.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDMDovraContaReceber);

namespace {
const QString kESCRITReceber = QStringLiteral("CODIGOESCRIT");
const QString kCABReceber = QStringLiteral("CODIGORECEBERCAB");
const QString kREC = QStringLiteral("CODIGORECEBER");
const QString kVALORReceber = QStringLiteral("VALORREC");
const QString kSALDO = QStringLiteral("SALDOREC");
const QString kNOMINAL = QStringLiteral("NOMINALREC");
const QString kSITUACAO = QStringLiteral("SITUACAOREC");
const QString kVENCIMENTO = QStringLiteral("DATAVENCIMENTOREC");
const QString kLANCAMENTO = QStringLiteral("DATALANCAMENTOREC");
const QString kPROMISSORIA = QStringLiteral("CODIGONOTAPROMISSORIA");
} // namespace

TnDovraDMDovraContaReceber::TnDovraDMDovraContaReceber() = default;
TnDovraDMDovraContaReceber::~TnDovraDMDovraContaReceber() = default;

void TnDovraDMDovraContaReceber::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    // The grid edits existing rows only.
    form->ConfigurarActionForm(nActFInserir, false);
    form->ConfigurarActionForm(nActFConsultar, false);
    form->ConfigurarActionForm(nActFExcluir, true);
}

// Header code 0 answers false without a query. Otherwise one DOVRAACERTONEGOCIACAO row for the
// same office and header is enough, so the answer covers all instalments of that header.
bool TnDovraDMDovraContaReceber::cabecalhoNegociado()
{
    const int cab = Campo(kCABReceber)->AsInteger();
    return cab != 0 && PegarTemRegistro(QStringLiteral("DOVRAACERTONEGOCIACAO"),
                                        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"),
                                                   {Campo(kESCRITReceber)->AsInteger(), cab}));
}

// The sender matters only to the base class; the locks here are worked out from the current row,
// which is why a scroll can call this with null.
void TnDovraDMDovraContaReceber::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    EdEnabledField(kSALDO, false);
    EdEnabledField(QStringLiteral("PARCELAREC"), false);
    EdEnabledField(kLANCAMENTO, false);
    // Tested first in the condition below, so that with a closed or empty dataset neither the
    // situation is read nor the negotiation query run.
    const bool temLinha = nClientDataSet->Active() && !nClientDataSet->IsEmpty();
    // An instalment of a negotiation keeps the plan the negotiation gave it.
    const bool editavel = temLinha && Campo(kSITUACAO)->AsInteger() == 1 && !cabecalhoNegociado();
    EdEnabledField(kVENCIMENTO, editavel);
    EdEnabledField(kVALORReceber, editavel);
}

void TnDovraDMDovraContaReceber::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    // Whether date and value can be edited depends on the row: moving from situation 1 to
    // situation 3 has to lock both again.
    ConfigurarCampo(nullptr);
}

void TnDovraDMDovraContaReceber::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    // Zero is refused as well as negative values: 0.01 passes, 0.00 does not.
    if (Campo(kVALORReceber)->AsDecimal().sign() <= 0) throw EnField(kVALORReceber, TDovraMensagens::ZeroNegativoTitulo());
    // Compared only when both dates are filled in. A due date on the entry date itself passes; one
    // a day earlier is refused.
    if (!Campo(kVENCIMENTO)->IsNull() && !Campo(kLANCAMENTO)->IsNull() &&
        Campo(kVENCIMENTO)->AsDate() < Campo(kLANCAMENTO)->AsDate())
        throw EnField(kVENCIMENTO, TDovraMensagens::DataLctoMenorVcto());
    // Only account type 1, a synthetic account, is refused; a null type passes this check.
    const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {Campo(campos::DOVRACONTARECEBER::CODIGOCONTA)->AsInteger()}));
    if (!tipo.isNull() && tipo.toInt() == 1) throw EnField(QStringLiteral("CODIGOCONTA"), TDovraMensagens::TipoContaSintetica());
}

void TnDovraDMDovraContaReceber::nClientDataSetBeforeInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeInsert(ds);
    // Instalments are created by the header's plan only.
    Abort();
}

void TnDovraDMDovraContaReceber::nClientDataSetBeforeEdit(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeEdit(ds);
    const int situacao = Campo(kSITUACAO)->AsInteger();
    // Stops the edit before any field changes. Situation 1 passes, the same one for which
    // ConfigurarCampo can open the date and value.
    if (situacao >= 2 && situacao <= 4)
        throw EnException(QStringLiteral("Não é permitido alterar um título que esteja negociado, quitado ou parcialmente quitado!"));
    FCodigoEscrit = Campo(kESCRITReceber)->AsInteger();
}

void TnDovraDMDovraContaReceber::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    if (ds.State() == TnDataSetState::Edit) {
        // A null old value counts as zero, so filling in an empty value is treated as a change.
        const Decimal antigo = Campo(kVALORReceber)->OldValue().isNull() ? Decimal()
                                                                   : Decimal::fromVariant(Campo(kVALORReceber)->OldValue(), 2);
        if (antigo != Campo(kVALORReceber)->AsDecimal()) {
            // Asked of the database only when the value really changed; an edit of the due date
            // alone skips the query and leaves balance and nominal value as they are.
            const bool temBaixa = PegarTemRegistro(
                QStringLiteral("DOVRACONTARECEBERBAIXA"),
                TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ? and CODIGORECEBER = ?"),
                           {Campo(kESCRITReceber)->AsInteger(), Campo(kCABReceber)->AsInteger(), Campo(kREC)->AsInteger()}));
            if (temBaixa) throw EnField(kVALORReceber, TDovraMensagens::NaoPodeTrocarValor());
            // With no receipt against the instalment the whole value is still open, so both
            // amounts follow it: changing 100.00 to 120.00 makes balance and nominal value 120.00
            // too.
            Campo(kSALDO)->SetAsDecimal(Campo(kVALORReceber)->AsDecimal());
            Campo(kNOMINAL)->SetAsDecimal(Campo(kVALORReceber)->AsDecimal());
        }
    }
    FCodigoEscrit = Campo(kESCRITReceber)->AsInteger();
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

void TnDovraDMDovraContaReceber::nClientDataSetAfterPost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    anunciar();
}

void TnDovraDMDovraContaReceber::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // Under its header a settled or negotiated instalment stays (silently).
    if (ds.MasterSource() && Campo(kSITUACAO)->AsInteger() != 1) Abort();
    // Must be read before the deletion, because afterwards the current row is no longer the
    // deleted one and anunciar still needs its office.
    FCodigoEscrit = Campo(kESCRITReceber)->AsInteger();
}

void TnDovraDMDovraContaReceber::nClientDataSetAfterDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
    anunciar();
}

void TnDovraDMDovraContaReceber::anunciar()
{
    AnunciarContaRecPag(FSujeitoContaRecPag, 1, FCodigoEscrit);
}

void TnDovraDMDovraContaReceber::AtualizarCabecalho(int escrit, int cab)
{
    // The header row is locked before the totals are computed, so that two transactions changing
    // instalments of the same header take turns and neither overwrites the other's result.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRACONTARECEBERCAB"),
                                     TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"), {escrit, cab}));
    const QString doCab = QStringLiteral("P.CODIGOESCRIT = DOVRACONTARECEBERCAB.CODIGOESCRIT and "
                                         "P.CODIGORECEBERCAB = DOVRACONTARECEBERCAB.CODIGORECEBERCAB");
    // The sum over no rows is null in SQL; coalesce turns it into 0 once the last instalment is
    // gone.
    nDMConexao().Executar(
        QStringLiteral("update DOVRACONTARECEBERCAB set PARCELASCAB = (select count(*) from DOVRACONTARECEBER P where %1), "
                       "VALORRECCAB = coalesce((select sum(P.VALORREC) from DOVRACONTARECEBER P where %1), 0) "
                       "where CODIGOESCRIT = ? and CODIGORECEBERCAB = ?")
            .arg(doCab),
        {escrit, cab});
}

void TnDovraDMDovraContaReceber::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    const int escrit = delta.AsInteger(kESCRITReceber);
    // A change of due date alone affects neither the count nor the sum, so the header is left
    // untouched.
    if (kind == TnUpdateKind::Delete || (kind == TnUpdateKind::Modify && delta.Alterado(kVALORReceber)))
        AtualizarCabecalho(escrit, delta.AsInteger(kCABReceber));
    // The boleto depends on both value and due date, so a change of either recreates it; edits of
    // other fields do not.
    if (kind == TnUpdateKind::Modify && (delta.Alterado(kVALORReceber) || delta.Alterado(kVENCIMENTO))) RecriarBoleto(delta);
    const QVariant nota = delta.Value(kPROMISSORIA);
    // The note is updated only for a changed due date and when the instalment has one; a null or 0
    // code means there is none.
    if (kind == TnUpdateKind::Modify && delta.Alterado(kVENCIMENTO) && !nota.isNull() && nota.toInt() != 0)
        nDMConexao().Executar(QStringLiteral("update NOTAPROMISSORIA set DATAVENCIMENTO = ? "
                                             "where CODIGOESCRIT = ? and CODIGONOTAPROMISSORIA = ?"),
                              {delta.Value(kVENCIMENTO), escrit, nota.toInt()});
}

// Rebuilds a single title from the header row and the applied instalment, then hands it to the
// title list to recreate its boleto.
void TnDovraDMDovraContaReceber::RecriarBoleto(const TnDeltaRecord& delta)
{
    const int escrit = delta.AsInteger(kESCRITReceber), cab = delta.AsInteger(kCABReceber);
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select NUMERONF, ESPECIENF, SERIENF, CODIGOEMPRESACFGBOLETO, HISTORICOCAIXACAB, DATALANCAMENTORECCAB "
                       "from DOVRACONTARECEBERCAB where CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"),
        {escrit, cab});
    // A header without a boleto configuration (null or 0) ends here, before the shared list is
    // touched.
    if (!q.next() || q.value(3).isNull() || q.value(3).toInt() == 0) return;
    TnListaTitulos& lista = TnListaTitulos::GetInstance();
    // The list is a single shared instance, so titles left by an earlier use must go first, or
    // they would be processed together with this one.
    lista.Clear();
    lista.TipoTitulo = 1;
    lista.CodigoEscrit = escrit;
    lista.CodigoCabecalho = cab;
    lista.CodigoPessoaFin = delta.AsInteger(QStringLiteral("CODIGOPESSOAFIN"));
    lista.CodigoEmpresaCfgBoleto = q.value(3).toInt();
    lista.Observacao = q.value(4).toString();
    lista.EspecieNF = q.value(1).toString().trimmed();
    lista.SerieNF = q.value(2).toString().trimmed();
    lista.NumeroNF = q.value(0).toInt();
    lista.DataEmissao = q.value(5).toDate();
    // The header values are already copied; finishing the query releases its result before further
    // statements run.
    q.finish();
    const QVariant descricao = lista.CodigoHistorico == 0
                                   ? QVariant()
                                   : PegarValorCampo(campos::DOVRAHISTORICO::Tabela, campos::DOVRAHISTORICO::DESCRHISTCTB,
                                                     TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {lista.CodigoHistorico}));
    // Each non-empty part brings its own slash, so the join adds nothing: species NF, series 1 and
    // number 250 give "NF/1/250", and without a series "NF/250".
    QStringList partes;
    if (!lista.EspecieNF.isEmpty()) partes << lista.EspecieNF + u'/';
    if (!lista.SerieNF.isEmpty()) partes << lista.SerieNF + u'/';
    if (lista.NumeroNF != 0) partes << QString::number(lista.NumeroNF);
    TnTitulosFinanceiro t;
    t.CodigoEscrit = escrit;
    t.CodigoCabecalho = QString::number(cab);
    t.CodigoTitulo = QString::number(delta.AsInteger(kREC));
    t.CodigoPessoaFin = lista.CodigoPessoaFin;
    t.Documento = partes.join(QString());
    t.Historico = MontarHistoricoCaixa(descricao.toString(), lista.Observacao);
    t.Lancamento = lista.DataEmissao;
    t.Vencimento = delta.Value(kVENCIMENTO).toDate();
    t.Valor = delta.AsDecimal(kVALORReceber);
    // BeforeEdit lets no partly or fully settled instalment through, so the full value is taken as
    // balance and nominal value.
    t.Saldo = t.Valor;
    t.Nominal = t.Valor;
    const QVariant boleto = delta.Value(QStringLiteral("CODIGOBOLETO"));
    // The instalment's present boleto code goes along with the title, 0 when it has none.
    t.CodigoBoleto = boleto.isNull() ? 0 : boleto.toInt();
    t.Parcela = delta.AsInteger(QStringLiteral("PARCELAREC"));
    lista.Titulos << t;
    lista.RecriarBoleto();
    lista.Clear();
}
