/*
 * Keeps the instalments of a payable: which fields can be edited, what a valid instalment is, and
 * the amounts that depend on its value. Before a post, balance and nominal value are aligned with
 * the value; before a post or a deletion the office is stored in FCodigoEscrit, which anunciar
 * uses afterwards. When a changed record is applied to the database, RecalcularCabecalho rewrites
 * the header's count, total and situation from the stored rows.
 */
#include "nDovraDMDOVRACONTAPAGAR_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormInterface.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaCds.h"
#include "campos/DOVRACONTA.h"
#include "campos/DOVRACONTAPAGAR.h"

// The settlements' PagarParcela looks this class up by its name, to learn which instalment is
// current.
N_REGISTRAR_CLASSE(TnDovraDMDOVRACONTAPAGAR);

namespace {
const QString kVALOR = QStringLiteral("VALORPAG");
const QString kSALDO = QStringLiteral("SALDOPAG");
const QString kNOMINAL = QStringLiteral("NOMINALPAG");
const QString kSITUACAO = QStringLiteral("SITUACAOPAG");
const QString kVENCIMENTO = QStringLiteral("DATAVENCIMENTOPAG");
const QString kLANCAMENTO = QStringLiteral("DATALANCAMENTOPAG");
} // namespace

TnDovraDMDOVRACONTAPAGAR::TnDovraDMDOVRACONTAPAGAR() = default;
TnDovraDMDOVRACONTAPAGAR::~TnDovraDMDOVRACONTAPAGAR() = default;

QString TnDovraDMDOVRACONTAPAGAR::PegarVerificaSelecao()
{
    return PegarProduto() != 0 ? QStringLiteral("CODIGOESCRIT") : QString();
}

void TnDovraDMDOVRACONTAPAGAR::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    form->ConfigurarActionForm(nActFInserir, false);
    form->ConfigurarActionForm(nActFConsultar, false);
    form->ConfigurarActionForm(nActFExcluir, true);
}

void TnDovraDMDOVRACONTAPAGAR::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    EdEnabledField(kSALDO, false);
    EdEnabledField(QStringLiteral("PARCELAPAG"), false);
    EdEnabledField(kLANCAMENTO, false);
    // Due date and value can be changed only while the situation is 1, or while the dataset has no
    // row; the emptiness test also keeps the situation from being read without a row.
    const bool aberta = nClientDataSet->Active() && !nClientDataSet->IsEmpty() && Campo(kSITUACAO)->AsInteger() == 1;
    EdEnabledField(kVENCIMENTO, aberta || nClientDataSet->IsEmpty());
    EdEnabledField(kVALOR, aberta || nClientDataSet->IsEmpty());
}

void TnDovraDMDOVRACONTAPAGAR::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    // Editing rights depend on the row's situation, so they are set again at each scroll;
    // otherwise the fields would keep the state of the row just left.
    ConfigurarCampo(nullptr);
}

void TnDovraDMDOVRACONTAPAGAR::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    if (Campo(kVALOR)->AsDecimal().sign() <= 0) throw EnField(kVALOR, TDovraMensagens::ZeroNegativoTitulo());
    // Compared only when both dates are filled; a due date equal to the posting date passes, one a
    // day earlier is refused.
    if (!Campo(kVENCIMENTO)->IsNull() && !Campo(kLANCAMENTO)->IsNull() &&
        Campo(kVENCIMENTO)->AsDate() < Campo(kLANCAMENTO)->AsDate())
        throw EnField(kVENCIMENTO, TDovraMensagens::DataLctoMenorVcto());
    // Type 1 accounts are refused; a null type passes.
    const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {Campo(campos::DOVRACONTAPAGAR::CODIGOCONTA)->AsInteger()}));
    if (!tipo.isNull() && tipo.toInt() == 1) throw EnField(QStringLiteral("CODIGOCONTA"), TDovraMensagens::TipoContaSintetica());
}

void TnDovraDMDOVRACONTAPAGAR::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    // A new instalment has nothing paid, so balance and nominal value start equal to the value.
    if (ds.State() == TnDataSetState::Insert) {
        Campo(kSALDO)->SetAsDecimal(Campo(kVALOR)->AsDecimal());
        Campo(kNOMINAL)->SetAsDecimal(Campo(kVALOR)->AsDecimal());
    } else if (ds.State() == TnDataSetState::Edit) {
        // A null old value counts as zero, so filling it in is treated as a change.
        const Decimal antigo = Campo(kVALOR)->OldValue().isNull() ? Decimal()
                                                                   : Decimal::fromVariant(Campo(kVALOR)->OldValue(), 2);
        // Only a changed value resets the balance: an instalment of 300.00 with 100.00 still open
        // keeps that 100.00 when other fields are edited. Without payments, a change from 300.00
        // to 250.00 puts 250.00 in all three amounts.
        if (antigo != Campo(kVALOR)->AsDecimal()) {
            const bool temBaixa = PegarTemRegistro(
                QStringLiteral("DOVRACONTAPAGARBAIXA"),
                TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ? and CODIGOPAGAR = ?"),
                           {Campo(campos::DOVRACONTAPAGAR::CODIGOESCRIT)->AsInteger(), Campo(campos::DOVRACONTAPAGAR::CODIGOPAGARCAB)->AsInteger(),
                            Campo(campos::DOVRACONTAPAGAR::CODIGOPAGAR)->AsInteger()}));
            // With a payment stored the value is frozen, since the balance below would be
            // overwritten as if nothing had been paid.
            if (temBaixa) throw EnField(kVALOR, TDovraMensagens::NaoPodeTrocarValor());
            Campo(kSALDO)->SetAsDecimal(Campo(kVALOR)->AsDecimal());
            Campo(kNOMINAL)->SetAsDecimal(Campo(kVALOR)->AsDecimal());
        }
    }
    FCodigoEscrit = Campo(campos::DOVRACONTAPAGAR::CODIGOESCRIT)->AsInteger();
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

void TnDovraDMDOVRACONTAPAGAR::nClientDataSetAfterPost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    anunciar();
}

void TnDovraDMDOVRACONTAPAGAR::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // Under its header a settled instalment stays (silently).
    if (ds.MasterSource() && Campo(kSITUACAO)->AsInteger() != 1) Abort();
    // Must be read before the deletion: afterwards the current row is another one, or none.
    FCodigoEscrit = Campo(campos::DOVRACONTAPAGAR::CODIGOESCRIT)->AsInteger();
}

void TnDovraDMDOVRACONTAPAGAR::nClientDataSetAfterDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
    anunciar();
}

void TnDovraDMDOVRACONTAPAGAR::anunciar()
{
    AnunciarContaRecPag(FSujeitoContaRecPag, 2, FCodigoEscrit);
}

// Derives the header from the rows in the database, not from the dataset on screen, so running it
// again gives the same result.
void TnDovraDMDOVRACONTAPAGAR::RecalcularCabecalho(int escrit, int cab)
{
    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"), {escrit, cab});
    // The header's row is locked before the sums are read, so that two recalculations of the same
    // payable do not overwrite each other.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRACONTAPAGARCAB"), chave);
    // The alias P stands for the instalments in some subqueries and for the payments in another;
    // both tables carry the header's two key columns.
    const QString doCab = QStringLiteral("P.CODIGOESCRIT = DOVRACONTAPAGARCAB.CODIGOESCRIT and "
                                         "P.CODIGOPAGARCAB = DOVRACONTAPAGARCAB.CODIGOPAGARCAB");
    // Only VALORBAIXA is summed; fine, interest and discount do not count towards the situation.
    const QString baixado = QStringLiteral("coalesce((select sum(P.VALORBAIXA) from DOVRACONTAPAGARBAIXA P where %1), 0)").arg(doCab);
    nDMConexao().Executar(
        QStringLiteral("update DOVRACONTAPAGARCAB set PARCELASCAB = (select count(*) from DOVRACONTAPAGAR P where %1), "
                       "VALORPAGCAB = coalesce((select sum(P.VALORPAG) from DOVRACONTAPAGAR P where %1), 0) "
                       "where CODIGOESCRIT = ? and CODIGOPAGARCAB = ?")
            .arg(doCab),
        {escrit, cab});
    // Runs after the first update because it compares with the VALORPAGCAB just written; inside
    // one statement it would see the old total. With a total of 300.00, payments of 0 give 1, of
    // 120.00 give 2, of 300.00 or more give 3. The zero test comes first, so a header with no
    // instalments and no payments gets 1, not 3.
    nDMConexao().Executar(QStringLiteral("update DOVRACONTAPAGARCAB set SITUACAOPAG = case when ROUND(%1, 2) = 0 then 1 "
                                         "when ROUND(%1, 2) >= ROUND(VALORPAGCAB, 2) then 3 else 2 end "
                                         "where CODIGOESCRIT = ? and CODIGOPAGARCAB = ?")
                              .arg(baixado),
                          {escrit, cab});
}

void TnDovraDMDOVRACONTAPAGAR::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    // Called after the record's own write, so the sums already include the change.
    RecalcularCabecalho(delta.AsInteger(QStringLiteral("CODIGOESCRIT")), delta.AsInteger(QStringLiteral("CODIGOPAGARCAB")));
}
