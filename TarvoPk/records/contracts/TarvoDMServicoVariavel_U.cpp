/*
 * Holds the rules of variable services: a quantity of a service charged to a client on a date.
 * Leaving a field proposes the price, recalculates the total or checks the date; ValidarDado then
 * recalculates the total and applies the checks that need the whole row. Handlers refuse changes
 * to rows tied to the cash, and the provider has the last word on billed rows by reading the
 * stored row under a lock. FultServicoVar carries the last row posted on the form to the next
 * insertion, to catch a repeated entry.
 */
#include "TarvoDMServicoVariavel_U.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nSQLDataSet.h"
#include "registration/nDireitoUsuario.h"
#include "campos/OPCAOSISTEMA.h"
#include "campos/SERVICOCONTRATO.h"
#include "campos/SERVICODIFERENCIADO.h"
#include "campos/SERVICOESCRIT.h"
#include "campos/SERVICOVARIAVEL.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoVariavel);

namespace {

// These names must stay in upper case: SairCampo compares them exactly with the upper-cased name
// of the field.
const QString kCODIGOESCRIT = QStringLiteral("CODIGOESCRIT");
const QString kCODIGOCLIENTE = QStringLiteral("CODIGOCLIENTE");
const QString kCODIGOSERVICOESCRIT = QStringLiteral("CODIGOSERVICOESCRIT");
const QString kDATASERVVAR = QStringLiteral("DATASERVVAR");
const QString kSEQSERVVAR = QStringLiteral("SEQSERVVAR");
const QString kNUMERONS = QStringLiteral("NUMERONS");
const QString kQTDADESERVVAR = QStringLiteral("QTDADESERVVAR");
const QString kVALORUNITSERVVAR = QStringLiteral("VALORUNITSERVVAR");
const QString kVALORTOTALSERVVAR = QStringLiteral("VALORTOTALSERVVAR");
const QString kOBSERVSERVVAR = QStringLiteral("OBSERVSERVVAR");
const QString kSITANTECIPACAO = QStringLiteral("SITANTECIPACAO");
const QString kSEQLCTO = QStringLiteral("SEQLCTO");
const QString kCODIGOUSUARIO = QStringLiteral("CODIGOUSUARIO");
const QString kDATAHORALCTO = QStringLiteral("DATAHORALCTO");
const QString kORIGEMDADO = QStringLiteral("ORIGEMDADO");
const QString kCHAVEPGTOANTECIP = QStringLiteral("CHAVEPGTOANTECIP");
const QString kSEQUENCIACAIXA = QStringLiteral("SEQUENCIACAIXA");

// A blank string counts as no value, but zero does not, so a price of 0 is still a price.
bool nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

} // namespace

// ------------------------------------------------------------------ operations

TnDataModule* TTarvoDMServicoVariavel::DMSaida()
{
    // An existing instance is reused before one is created, and failing both raises an exception,
    // so the caller does not receive null.
    FDMSaida = PegarDM(QStringLiteral("TTarvoDCServicoNota"));
    if (!FDMSaida) FDMSaida = CriarDM(QStringLiteral("TTarvoDCServicoNota"));
    if (!FDMSaida) throw EnClasseNaoRegistrada(QStringLiteral("TTarvoDCServicoNota"));
    // Runs for a reused instance as well as for a new one.
    if (auto* dc = dynamic_cast<TnDMClientDataSet*>(FDMSaida)) dc->Abrir();
    return FDMSaida;
}

// The client's own price wins over the service's general one: with 80 and 100 stored the answer is
// 80, and without the 80 it is 100. A client price of 0 is kept as 0. When neither exists the
// result is zero.
Decimal TTarvoDMServicoVariavel::PrecoServico(int codigoCliente, int codigoServicoEscrit)
{
    QVariant v = PegarValorCampo(campos::SERVICODIFERENCIADO::Tabela, campos::SERVICODIFERENCIADO::VALORSERVICODIFEREN,
                                 TnCondicao(QStringLiteral("CODIGOCLIENTE = ? AND CODIGOSERVICOESCRIT = ?"),
                                            {codigoCliente, codigoServicoEscrit}));
    if (nulo(v))
        v = PegarValorCampo(campos::SERVICOESCRIT::Tabela, campos::SERVICOESCRIT::VALORSERVICOESCRIT,
                            TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {codigoServicoEscrit}));
    return nulo(v) ? Decimal() : Decimal::fromVariant(v);
}

// Fields can also be left while a row is only being viewed; the exit handlers ask this first so
// that they do not write to it.
bool TTarvoDMServicoVariavel::Editando() const
{
    const TnDataSetState s = nClientDataSet->State();
    return s == TnDataSetState::Insert || s == TnDataSetState::Edit;
}

void TTarvoDMServicoVariavel::ProporValorUnitario()
{
    TnField* servico = Campo(kCODIGOSERVICOESCRIT);
    if (servico->IsNull()) return;
    // Replaces the unit value already in the row, including one typed by hand.
    Campo(kVALORUNITSERVVAR)->SetAsDecimal(PrecoServico(Campo(kCODIGOCLIENTE)->AsInteger(), servico->AsInteger()));
}

void TTarvoDMServicoVariavel::CalcularTotal()
{
    TnField* qtdade = Campo(kQTDADESERVVAR);
    TnField* unitario = Campo(kVALORUNITSERVVAR);
    // With either factor empty the total keeps its present value.
    if (qtdade->IsNull() || unitario->IsNull()) return;
    // 2.5 units at 10.333 give 25.8325, stored as 25.83.
    const Decimal total = RoundValor(qtdade->AsDecimal() * unitario->AsDecimal(), 2);
    // In CRM mode the total is enabled just for the assignment and disabled again after it.
    if (GetModoCRM()) EdEnabledField(kVALORTOTALSERVVAR, true);
    Campo(kVALORTOTALSERVVAR)->SetAsDecimal(total);
    if (GetModoCRM()) EdEnabledField(kVALORTOTALSERVVAR, false);
}

// Both limits are inclusive, and one that is absent or null does not restrict. For a selection
// from 2024-03-01 to 2024-03-31 both of those days pass and 2024-04-01 is refused. The message
// leaves a missing limit blank.
void TTarvoDMServicoVariavel::VerificarPeriodoSelecionado(const QDate& data)
{
    TnSelecao& sel = nDMConexao().Selecao();
    const TnParamSelecao* ini = sel.FindParam(QStringLiteral("DATASERVVAR_MAIORIGUAL"));
    const TnParamSelecao* fim = sel.FindParam(QStringLiteral("DATASERVVAR_MENORIGUAL"));
    const bool antes = ini && !ini->IsNull() && data < ini->AsDate();
    const bool depois = fim && !fim->IsNull() && data > fim->AsDate();
    if (antes || depois)
        throw EnField(kDATASERVVAR, FormatarTexto(TarvoSDataForaPeriodo,
                                                  {ini && !ini->IsNull() ? FormatarData(ini->AsDate()) : QString(),
                                                   fim && !fim->IsNull() ? FormatarData(fim->AsDate()) : QString()}));
}

// Takes the values used to recognise a repeated entry. The sequence number and the total are not
// copied, so they play no part in the comparison.
TUltimoServicoVar TTarvoDMServicoVariavel::RegistroAtual() const
{
    TUltimoServicoVar r;
    r.CodigoEscrit = Campo(kCODIGOESCRIT)->AsInteger();
    r.CodigoCliente = Campo(kCODIGOCLIENTE)->AsInteger();
    r.CodigoServicoEscrit = Campo(kCODIGOSERVICOESCRIT)->AsInteger();
    r.DataServVar = Campo(kDATASERVVAR)->AsDate();
    r.QtdadeServVar = Campo(kQTDADESERVVAR)->AsDecimal();
    r.ValorUnitServVar = Campo(kVALORUNITSERVVAR)->AsDecimal();
    r.ObservServVar = Campo(kOBSERVSERVVAR)->AsString();
    return r;
}

void TTarvoDMServicoVariavel::AtualizarChaveRelac()
{
    // True only when the row has neither an advance-payment key nor an entry number. It is taken
    // before a post or a deletion, while the row's values can still be read.
    FChaveRelacIsNull = Campo(kCHAVEPGTOANTECIP)->IsNull() && Campo(kSEQLCTO)->IsNull();
}

// ----------------------------------------------------------------- field exits

void TTarvoDMServicoVariavel::SairCampo(TnField& campo)
{
    TnDMClientDataSet::SairCampo(campo);
    const QString nome = campo.FieldName().toUpper();
    if (nome == kCODIGOSERVICOESCRIT) nClientDataSetCODIGOSERVICOESCRITDefIntExit();
    else if (nome == kDATASERVVAR) nClientDataSetDATASERVVARDefIntExit();
    else if (nome == kQTDADESERVVAR) nClientDataSetQTDADESERVVARDefIntExit();
    else if (nome == kVALORUNITSERVVAR) nClientDataSetVALORUNITSERVVARDefIntExit();
}

void TTarvoDMServicoVariavel::nClientDataSetCODIGOSERVICOESCRITDefIntExit()
{
    // Only the price is set here; the total follows when the quantity or unit value is left, and
    // in any case in ValidarDado.
    if (Editando()) ProporValorUnitario();
}

void TTarvoDMServicoVariavel::nClientDataSetDATASERVVARDefIntExit()
{
    // A registration whose selection is checked by hand names no period;
    // this one always checks the selection's.
    if (!Editando() || Campo(kDATASERVVAR)->IsNull()) return;
    VerificarPeriodoSelecionado(Campo(kDATASERVVAR)->AsDate());
}

void TTarvoDMServicoVariavel::nClientDataSetQTDADESERVVARDefIntExit()
{
    if (Editando()) CalcularTotal();
}

void TTarvoDMServicoVariavel::nClientDataSetVALORUNITSERVVARDefIntExit()
{
    if (Editando()) CalcularTotal();
}

// ---------------------------------------------------------------------- hooks

void TTarvoDMServicoVariavel::MostrarCadastro()
{
    // A negative index means there is no panel to write to, as when ConfigurarCampo runs before
    // the panel has been added.
    if (!Form() || GetImportacao() || !PodeConfigurarVisual() || m_painelCadastro < 0) return;
    Form()->SetTextoPainelStatus(m_painelCadastro, FormatarNomeDataCadastro(kCODIGOUSUARIO, kDATAHORALCTO));
}

void TTarvoDMServicoVariavel::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    // Both cash columns show only when the option is 2; a missing option counts as 0 and hides
    // them. This is applied even without a form, which is why the form test comes afterwards.
    const bool caixa = VarToIntDef(PegarValorCampo(campos::OPCAOSISTEMA::Tabela, campos::OPCAOSISTEMA::TIPOCONTROLECAIXA), 0) == 2;
    EdVisibleField(kSEQLCTO, caixa);
    EdVisibleField(kSITANTECIPACAO, caixa);
    if (!form) return;
    m_painelCadastro = form->AdicionarPainelStatus(300);
    MostrarCadastro();
}

void TTarvoDMServicoVariavel::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    MostrarCadastro();
}

void TTarvoDMServicoVariavel::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    // The time and user are renewed only for a new or altered row, so passing through an unchanged
    // one does not put another user's name on it.
    if (nClientDataSet->State() == TnDataSetState::Insert || HouveAlteracoes()) {
        Campo(kDATAHORALCTO)->SetValue(Now());
        Campo(kCODIGOUSUARIO)->SetValue(nDMConexao().CodigoUsuario());
    }
    // CRM mode takes precedence and records 6; otherwise an import records 3 and other entries 2.
    // This is not limited to new rows, so an imported row handled later on the form changes from 3
    // to 2.
    if (GetModoCRM()) {
        EdEnabledField(kORIGEMDADO, true);
        Campo(kORIGEMDADO)->SetValue(6);
    } else {
        Campo(kORIGEMDADO)->SetValue(GetImportacao() ? 3 : 2);
    }
}

// The order matters: the proposed price must be in place before the total is calculated, and the
// total before the inherited validation, which then sees the final values. The checks that read
// other tables come after it. Questions to the user are skipped during an import, while the test
// for blocked services applies to it too.
void TTarvoDMServicoVariavel::ValidarDado()
{
    const bool importando = GetImportacao();
    TnField* escrit = Campo(kCODIGOESCRIT);
    TnField* cliente = Campo(kCODIGOCLIENTE);
    TnField* servico = Campo(kCODIGOSERVICOESCRIT);
    TnField* unitario = Campo(kVALORUNITSERVVAR);

    // 1. An import that brings no unit value takes the proposed one.
    if (importando && unitario->IsNull() && Editando() && !servico->IsNull()) ProporValorUnitario();

    // 2. A zero unit value typed by the user is confirmed.
    if (!importando && !unitario->IsNull() && unitario->AsDecimal().isZero()) {
        // Here "Não" is the first button, so confirming is answer 1, unlike the dialogs further
        // down, where "Sim" is 0.
        if (nMessageDlg(TarvoSServicoVariavelValoresZerados, mtWarning,
                        {QStringLiteral("Não"), QStringLiteral("Sim")}) != 1)
            throw EAbort();
    }

    // 3.-4.
    CalcularTotal();
    TnDMClientDataSet::ValidarDado();

    // 5. Services blocked for the client.
    if (PegarTemRegistro(QStringLiteral("CLIENTESERVICOESCRIT"),
                         TnCondicao(QStringLiteral("CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?"),
                                    {cliente->AsInteger(), servico->AsInteger()})))
        throw EnException(FormatarTexto(TarvoSServicoBloqueadoCliente, {servico->AsString(), cliente->AsString()}));

    // 6. The selected period and the client's contract.
    if (!importando) {
        // Checked here as well as on leaving the field, since a date may be set without the field
        // being left.
        if (!Campo(kDATASERVVAR)->IsNull()) VerificarPeriodoSelecionado(Campo(kDATASERVVAR)->AsDate());
        // No contract, or a contract without a write-off date, gives no value and asks nothing.
        const QVariant baixa = PegarValorCampo(campos::SERVICOCONTRATO::Tabela, campos::SERVICOCONTRATO::DATABAIXACLIENTE,
                                               TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND CODIGOCLIENTE = ?"),
                                                          {escrit->AsInteger(), cliente->AsInteger()}));
        if (!nulo(baixa)
            && nMessageDlg(FormatarTexto(TarvoSContratoClienteBaixado, {cliente->AsString()}), mtWarning,
                           {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
            throw EAbort();
    }

    // 7. The same service typed twice in a row on the form.
    if (!importando && PodeConfigurarVisual() && GetFormInsercao() && RegistroAtual() == FultServicoVar) {
        // Reached only when the new row matches the last one posted: the same service, client and
        // date with quantity 3 instead of 2 does not ask. Any answer but "Sim" cancels the
        // inclusion with a message.
        if (nMessageDlg(TarvoSServicoVariavelIgualUltimo, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
            throw EnException(TarvoSInclusaoCancelada);
    }
}

// ------------------------------------------------------------------- handlers

void TTarvoDMServicoVariavel::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    if (!GetImportacao()) {
        const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
        // With no current office the variable reads as 0 and the field stays empty for the user to
        // fill.
        if (escrit != 0) Campo(kCODIGOESCRIT)->SetValue(escrit);
    }
    // New rows start with 1, except in CRM mode when the field is disabled.
    if (!(GetModoCRM() && !Campo(kSITANTECIPACAO)->Enabled())) Campo(kSITANTECIPACAO)->SetValue(1);
}

void TTarvoDMServicoVariavel::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
    // The right is read at each opening. Without it the two values are only hidden; the price and
    // total are still calculated and stored.
    const bool valores = PegarDireito(QStringLiteral("dirValorServVariavel")) == nDireitoConcedido;
    Campo(kVALORUNITSERVVAR)->Visible = valores;
    Campo(kVALORTOTALSERVVAR)->Visible = valores;
}

void TTarvoDMServicoVariavel::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
    // A row linked to the cash cannot be changed here, and this holds for imports too.
    if (!Campo(kSEQUENCIACAIXA)->IsNull()) throw EnException(TarvoSServicoVariavelVinculoCaixaAlterar);
    AtualizarChaveRelac();
}

// The main instance is recognised by its name, the class name without its first letter:
// TTarvoDMServicoVariavel gives TarvoDMServicoVariavel. An instance with another name leaves the
// cash items' one alone, so that one does not destroy itself while posting.
void TTarvoDMServicoVariavel::nClientDataSetAfterPost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    // Saving through the user's main instance discards the cash items' one,
    // so that its users make it afresh.
    if (Name().compare(ClassName().mid(1), Qt::CaseInsensitive) == 0
        && PegarDM(ClassName(), SufixoCaixaItem()))
        DestruirDM(ClassName(), SufixoCaixaItem());
    // Taken after the post, so an entry refused by a check is not remembered and can be typed
    // again without the question about repetition.
    if (!GetImportacao() && PodeConfigurarVisual()) FultServicoVar = RegistroAtual();
}

void TTarvoDMServicoVariavel::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // Gives the user the answer at once from the row on screen; the provider asks the stored row
    // again before deleting.
    if (!Campo(kNUMERONS)->IsNull()) throw EnException(TarvoSServicoVariavelNotaExcluir);
    if (!Campo(kSEQUENCIACAIXA)->IsNull()) throw EnException(TarvoSServicoVariavelVinculoCaixaExcluir);
    AtualizarChaveRelac();
}

void TTarvoDMServicoVariavel::nClientDataSetAfterDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
    // Forgotten so that typing the deleted entry again is not taken for a repetition.
    if (!GetImportacao() && PodeConfigurarVisual()) FultServicoVar = TUltimoServicoVar();
}

void TTarvoDMServicoVariavel::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                 TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    // 1. Rows of an advance payment or of the cash are kept by their own
    // registrations: the row's own values say so, whatever row was posted last.
    const bool chaveRelacNula = nulo(delta.Value(kCHAVEPGTOANTECIP)) && nulo(delta.Value(kSEQLCTO));
    // Applies to insertions as well as changes and deletions, but only to work done on screen;
    // imports may write rows that carry these keys.
    if (!GetImportacao() && PodeConfigurarVisual() && !chaveRelacNula)
        throw EnException(TarvoSServicoVariavelAntecipacao);
    // An insertion has no stored row to lock or to find billed.
    if (kind == TnUpdateKind::Insert) return;

    // 2. A billed row is neither changed nor deleted: the stored row is read
    // under its lock, so an invoice generated meanwhile by another desktop
    // counts.
    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and "
                                          "DATASERVVAR = ? and SEQSERVVAR = ?"),
                           {TnDMConexao::ParaBind(delta.Value(kCODIGOESCRIT)),
                            TnDMConexao::ParaBind(delta.Value(kCODIGOCLIENTE)),
                            TnDMConexao::ParaBind(delta.Value(kCODIGOSERVICOESCRIT)),
                            TnDMConexao::ParaBind(delta.Value(kDATASERVVAR)),
                            TnDMConexao::ParaBind(delta.Value(kSEQSERVVAR))});
    // The lock comes before the number is read. In the opposite order an invoice could be recorded
    // between the reading and the write, and a billed row would be changed.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("SERVICOVARIAVEL"), chave);
    const QVariant numero = PegarValorCampo(campos::SERVICOVARIAVEL::Tabela, kNUMERONS, chave);
    // No invoice number, or a blank one, lets the change or deletion go ahead while the lock is
    // held.
    if (nulo(numero)) return;
    // The exception is raised before the record is written, with the message that fits the
    // operation.
    throw EnException(kind == TnUpdateKind::Delete ? TarvoSServicoVariavelNotaExcluir : TarvoSServicoVariavelNotaAlterar);
}
