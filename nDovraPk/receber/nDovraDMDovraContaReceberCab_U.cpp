/*
 * Keeps receivable headers and everything that hangs on them: instalments, boletos, promissory
 * notes, accounting and printing. Posting a row runs Parcelamento, which leaves the confirmed plan
 * in the shared TnListaTitulos; the provider event then writes that plan within the header's save,
 * with the key taken from the delta. The same event cleans up on deletion and follows changes of
 * boleto setup, account and document type. Messages and the print question wait for
 * nClientDataSetAfterApplyUpdates. The flags m_titulosPendentes, m_depoisGravar, m_avisoContabil
 * and FImprimirBoleto carry the state between these steps, so their order matters.
 */
#include "nDovraDMDovraContaReceberCab_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nDataSetProvider.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMPowerParam.h"
#include "registration/nFormInterface.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaTitulos.h"
#include "transacoes/ParcelasTitulo.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "core/nDialogos.h"
#include "core/nMensagens.h"
#include "core/nTexto.h"
#include "nDovraRRBoletosReceber_U.h"
#include "negociacao/nDovraDPNegociacao_U.h"
#include "campos/DOVRACONTA.h"
#include "campos/DOVRACONTARECEBERCAB.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDMDovraContaReceberCab);
N_REGISTRAR_CLASSE(TnDovraDCDovraContaReceberCab);

namespace {
// The negotiation prints the boletos of its new instalments with the same
// printout as the headers.
const bool kImpressaoNegociacao = [] {
    // Set during static initialisation, so the negotiation can print without a header form having
    // been opened. The report name is compared without regard to case; any other report only gets
    // the message.
    TnDovraDPNegociacao::SetImprimirRelatorio([](const QString& relatorio, const QMap<QString, QString>& parametros) {
        if (relatorio.compare(TFimraRRBoletoGrafico::Nome(), Qt::CaseInsensitive) != 0) {
            nShowMessage(QStringLiteral("Rotina ainda não disponível."));
            return;
        }
        TnImpressaoCabReceber imp = TnDovraDMDovraContaReceberCab::ImpressaoBoletos(parametros);
        TnDovraDMDovraContaReceberCab::Imprimir(imp);
    });
    return true;
}();
} // namespace

namespace {
const QString kESCRITReceberCab = QStringLiteral("CODIGOESCRIT");
const QString kCABReceberCab = QStringLiteral("CODIGORECEBERCAB");
const QString kTIPOVENCTO = QStringLiteral("TIPOVENCTOCAB");
const QString kDIAS = QStringLiteral("DIASVENCTOCAB");
const QString kPARCELAS = QStringLiteral("PARCELASCAB");
const QString kVENCTO = QStringLiteral("DATAVENCTORECCAB");
const QString kEMISSAO = QStringLiteral("DATALANCAMENTORECCAB");
const QString kVALOR = QStringLiteral("VALORRECCAB");
const QString kCONTA = QStringLiteral("CODIGOCONTA");
const QString kTIPODOC = QStringLiteral("TIPODOCCAB");
const QString kBOLETO = QStringLiteral("CODIGOEMPRESACFGBOLETO");
// Class and suffix together identify this module's own accounting instance. Creating, finding and
// destroying it must all use the same pair.
const QString kCLASSECTB = QStringLiteral("TnDovraDMDOVRALCTOCTB");
const QString kSUFIXOCTB = QStringLiteral("DovraContaReceberCab");

// Makes a null and a stored 0 the same, as the boleto and document type checks need.
int inteiroOuZero(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

// A missing field, a null and a text of blanks all count as empty.
bool vazioCab(const TnField* f) { return !f || f->IsNull() || f->AsString().trimmed().isEmpty(); }
} // namespace

void TnDovraDMDovraContaReceberCab::Configurar()
{
    TnDMClientDataSet::Configurar();
    TnField* conta = Campo(kCONTA);
    // Text typed in the account field goes through DefinirContaPorTexto, which needs the row's
    // office as well as the text.
    conta->OnSetText = [this](TnField&, const QString& texto) { nClientDataSetCODIGOCONTASetText(texto); };
    conta->TamanhoTextoDigitado = 100;
}

// Goes against its name: the result is true when the header has no row in either table, neither a
// receipt nor a DOVRAACERTOCR entry. ConfigurarCampo reads it as "still free to change", so true
// keeps the account editable.
bool TnDovraDMDovraContaReceberCab::TemRegistroBaixa()
{
    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"),
                           {Campo(kESCRITReceberCab)->AsInteger(), Campo(kCABReceberCab)->AsInteger()});
    return !PegarTemRegistro(QStringLiteral("DOVRACONTARECEBERBAIXA"), chave) &&
           !PegarTemRegistro(QStringLiteral("DOVRAACERTOCR"), chave);
}

// Recomputes the enabled state of all the fields it governs, whichever field is passed;
// nClientDataSetAfterApplyUpdates passes null. Run it again whenever the document type, due-date
// type or row state changes.
void TnDovraDMDovraContaReceberCab::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    if (!nClientDataSet->Active()) return;
    const bool inserindo = nClientDataSet->State() == TnDataSetState::Insert;
    EdEnabledField(QStringLiteral("CODIGOPESSOAFIN"), inserindo);
    EdEnabledField(kEMISSAO, inserindo);
    // The plan fields are open on a new row, or on one whose number of instalments is 0. The state
    // given to PARCELASCAB matters beyond the screen: nClientDataSetBeforePost and the F6 button
    // read it to decide whether a plan may be generated.
    const bool plano = inserindo || Campo(kPARCELAS)->AsInteger() == 0;
    for (const QString& c : {kVENCTO, kTIPOVENCTO, kDIAS, kPARCELAS, kVALOR}) EdEnabledField(c, plano);
    const bool livre = TemRegistroBaixa();
    // A promissory note (type 3) takes no boleto setup, even when the header has no receipts.
    EdEnabledField(kBOLETO, livre && Campo(kTIPODOC)->AsInteger() != 3);
    EdEnabledField(kCONTA, livre);
    EdEnabledField(QStringLiteral("DESCRTIPODOCCAB"), Campo(kTIPODOC)->AsInteger() == 99);
    const bool variavel = !Campo(kTIPOVENCTO)->IsNull() && Campo(kTIPOVENCTO)->AsInteger() == 1;
    // Must follow the loop above, which has just set this field from `plano` alone. The interval
    // between instalments applies only to due-date type 1, and is required only then.
    EdEnabledField(kDIAS, plano && variavel);
    EdRequiredField(kDIAS, variavel);
}

void TnDovraDMDovraContaReceberCab::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    // The office the user works in, before the code is proposed within it.
    if (Campo(kESCRITReceberCab)->IsNull())
        if (const TnParamSelecao* p = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit")); p && !p->IsNull())
            Campo(kESCRITReceberCab)->SetAsInteger(p->AsInteger());
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    Campo(campos::DOVRACONTARECEBERCAB::ORIGEMREC)->SetAsInteger(1);
    // The due-date type starts as a fixed date: its list always shows a
    // choice, so what is typed there never goes to another field.
    Campo(kTIPOVENCTO)->SetAsInteger(0);
}

void TnDovraDMDovraContaReceberCab::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, f);
    const QString nome = f.FieldName().toUpper();
    // Switching to a promissory note drops the boleto setup, in keeping with ConfigurarCampo
    // closing that field. The null test avoids a needless change on a field that is already empty.
    if (nome == kTIPODOC && f.AsInteger() == 3 && !Campo(kBOLETO)->IsNull()) Campo(kBOLETO)->Clear();
    if (nome == kTIPODOC || nome == kTIPOVENCTO) ConfigurarCampo(&f);
}

// Checks the row's values after the base class's own validation. EnField names the field at fault
// along with the message.
void TnDovraDMDovraContaReceberCab::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    if (Campo(kPARCELAS)->AsInteger() <= 0) throw EnField(kPARCELAS, TDovraMensagens::NumeroDeParcelasMaiorQueZero());
    if (Campo(kTIPOVENCTO)->AsInteger() == 1 && Campo(kDIAS)->AsInteger() <= 0)
        throw EnField(kDIAS, TDovraMensagens::PrazoEntreParcelasMaiorQueZero());
    if (Campo(kVALOR)->AsDecimal().sign() <= 0) throw EnField(kVALOR, TDovraMensagens::ZeroNegativoTitulo());
    const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {Campo(kCONTA)->AsInteger()}));
    // Accounts of type 1 are refused. When the account is not found the value is null and this
    // test lets it pass.
    if (!tipo.isNull() && tipo.toInt() == 1) throw EnField(kCONTA, TDovraMensagens::TipoContaSintetica());
}

// Copies the current row into the list that the plan works on. Nulls are levelled on the way: a
// due-date type other than 1 becomes 0, and a missing boleto setup becomes 0. The instalments
// themselves are not touched; Parcelamento has cleared the list before this call.
void TnDovraDMDovraContaReceberCab::CarregarTitulo(TnListaTitulos& lista)
{
    lista.TipoTitulo = 1;
    lista.CodigoEscrit = Campo(kESCRITReceberCab)->AsInteger();
    lista.CodigoCabecalho = Campo(kCABReceberCab)->AsInteger();
    lista.CodigoPessoaFin = Campo(campos::DOVRACONTARECEBERCAB::CODIGOPESSOAFIN)->AsInteger();
    lista.CodigoConta = Campo(kCONTA)->AsInteger();
    lista.DataEmissao = Campo(kEMISSAO)->AsDate();
    lista.ValorTotal = Campo(kVALOR)->AsDecimal();
    lista.PrimeiroVencimento = Campo(kVENCTO)->AsDate();
    lista.TipoVencimento = Campo(kTIPOVENCTO)->AsInteger() == 1 ? 1 : 0;
    lista.Prazo = Campo(kDIAS)->AsInteger();
    lista.QuantidadeParcelas = Campo(kPARCELAS)->AsInteger();
    lista.Observacao = Campo(campos::DOVRACONTARECEBERCAB::HISTORICOCAIXACAB)->AsString();
    lista.EspecieNF = Campo(campos::DOVRACONTARECEBERCAB::ESPECIENF)->AsString();
    lista.SerieNF = Campo(campos::DOVRACONTARECEBERCAB::SERIENF)->AsString();
    lista.NumeroNF = Campo(campos::DOVRACONTARECEBERCAB::NUMERONF)->AsInteger();
    lista.CodigoEmpresaCfgBoleto = Campo(kBOLETO)->IsNull() ? 0 : Campo(kBOLETO)->AsInteger();
    lista.Promissoria = Campo(kTIPODOC)->AsInteger() == 3;
    lista.Erro.clear();
}

// Checks what the plan needs, loads the shared list and has the instalments generated, returning
// whether they were confirmed. Nothing is written to the database here; the caller marks the
// result as pending and the save stores it.
bool TnDovraDMDovraContaReceberCab::Parcelamento()
{
    // One instance serves the whole program, so whatever an earlier header or boleto run left in
    // it is dropped first.
    TnListaTitulos& lista = TnListaTitulos::GetInstance();
    lista.Clear();
    // Equal dates pass. With an issue date and no due date the row is also stopped here, so the
    // last check below only meets rows where both are blank.
    if (!vazioCab(Campo(kEMISSAO)) && (vazioCab(Campo(kVENCTO)) || Campo(kEMISSAO)->AsDate() > Campo(kVENCTO)->AsDate()))
        throw EnField(kEMISSAO, QStringLiteral("A data do primeiro vencimento não pode ser menor que a data de emissão!"));
    if (Campo(kPARCELAS)->AsInteger() == 0)
        throw EnField(kPARCELAS, QStringLiteral("Antes de gerar o parcelamento, informe o número de parcelas!"));
    if (Campo(kTIPOVENCTO)->IsNull())
        throw EnField(kTIPOVENCTO, QStringLiteral("Antes de gerar o parcelamento, informe o tipo de vencimento!"));
    if (Campo(kTIPOVENCTO)->AsInteger() == 1 && Campo(kDIAS)->AsInteger() == 0)
        throw EnField(kDIAS, QStringLiteral("Antes de gerar o parcelamento, informe o prazo entre as parcelas!"));
    if (Campo(kVALOR)->AsDecimal().isZero())
        throw EnField(kVALOR, QStringLiteral("Antes de gerar o parcelamento, informe o valor do título!"));
    if (vazioCab(Campo(kVENCTO)))
        throw EnField(kVENCTO, QStringLiteral("Antes de gerar o parcelamento, informe a data do primeiro vencimento!"));
    CarregarTitulo(lista);
    // Three ways to the same result: a handler set in ParcelamentoSemTela takes over completely;
    // without a form service the rules generate and close the plan at once; otherwise the user
    // works on it in a modal process.
    if (ParcelamentoSemTela || !nServicoForms()) {
        if (ParcelamentoSemTela) {
            ParcelamentoSemTela(lista);
        } else {
            TnParcelasTitulo regras(lista);
            regras.Gerar();
            regras.Fechar();
        }
        return lista.Confirmado;
    }
    auto* dp = dynamic_cast<TnDMPowerParam*>(CriarDMNovo(QStringLiteral("TnDovraDPDetalhamentoTitulo")));
    // Without the detail process the plan counts as unconfirmed, so a post in progress is aborted
    // rather than stored without instalments.
    if (!dp) return false;
    TnDMGuard guarda(dp);
    nMostrarProcessoModal(*dp, 500, 500);
    return lista.Confirmado;
}

void TnDovraDMDovraContaReceberCab::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
    // A new header, or one stored without instalments that now has a number
    // of them, runs the plan; unconfirmed, the row stays in edit.
    const bool gerar = ds.State() == TnDataSetState::Insert ||
                       (ds.State() == TnDataSetState::Edit && Campo(kPARCELAS)->Enabled() && Campo(kPARCELAS)->AsInteger() > 0);
    // Only a new header asks for printing at this point; for an edited one the provider event may
    // still turn the flag on.
    FImprimirBoleto = ds.State() == TnDataSetState::Insert;
    if (!gerar) return;
    // Lowered before the plan runs, so that a cancelled plan or an exception from its checks
    // cannot leave an earlier one marked for saving.
    m_titulosPendentes = false;
    if (!Parcelamento()) Abort();
    m_titulosPendentes = true;
}

void TnDovraDMDovraContaReceberCab::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // Early refusal, while the user is still on the row. The provider event tests again inside the
    // save, because a receipt may be entered in between.
    if (PegarTemRegistro(QStringLiteral("DOVRACONTARECEBERBAIXA"),
                         TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"),
                                    {Campo(kESCRITReceberCab)->AsInteger(), Campo(kCABReceberCab)->AsInteger()})))
        throw EnException(TnListaTitulos::MsgTituloBaixado());
}

// Runs inside the save, once for each changed header, and does the dependent work there so that it
// is stored or refused along with the header. Keys and values come from the delta, not from the
// current row, which may be another one.
void TnDovraDMDovraContaReceberCab::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                      TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    const int escrit = delta.AsInteger(kESCRITReceberCab), cab = delta.AsInteger(kCABReceberCab);
    const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"), {escrit, cab});
    if (kind == TnUpdateKind::Delete) {
        // Received meanwhile on another desktop: the save is refused.
        nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRACONTARECEBER"), chave);
        if (PegarTemRegistro(QStringLiteral("DOVRACONTARECEBERBAIXA"), chave)) throw EnException(TnListaTitulos::MsgTituloBaixado());
        // The rows that depend on the instalments go first and the instalments last. The
        // condition's text and its values are reused together, so the placeholders stay in step.
        nDMConexao().Executar(QStringLiteral("delete from DOVRACONTARECEBERFIADOR where ") + chave.Sql, chave.Valores);
        TnListaTitulos::ExcluirBoletos(escrit, cab);
        TnListaTitulos::ExcluirNotasPromissorias(escrit, cab);
        nDMConexao().Executar(QStringLiteral("delete from DOVRACONTARECEBER where ") + chave.Sql, chave.Valores);
        return;
    }
    if (m_titulosPendentes) {
        // The instalments the plan confirmed go in the header's own save.
        m_titulosPendentes = false;
        // The list still holds the plan confirmed in Parcelamento. Its keys are written again from
        // the delta, in the header fields and in each instalment, so that both match the header
        // being saved.
        TnListaTitulos& lista = TnListaTitulos::GetInstance();
        lista.TipoTitulo = 1;
        lista.CodigoEscrit = escrit;
        lista.CodigoCabecalho = cab;
        lista.CodigoEmpresaCfgBoleto = inteiroOuZero(delta.Value(kBOLETO));
        lista.Promissoria = inteiroOuZero(delta.Value(kTIPODOC)) == 3;
        for (TnTitulosFinanceiro& t : lista.Titulos) {
            t.CodigoEscrit = escrit;
            t.CodigoCabecalho = QString::number(cab);
        }
        // Salvar reports a failure through Erro rather than by its result. The flag is then raised
        // again and the instalments stay in the list, so that a second attempt at saving still
        // finds the plan.
        lista.Salvar();
        if (!lista.Erro.trimmed().isEmpty()) {
            m_titulosPendentes = true;
            throw EnException(lista.Erro);
        }
        lista.Titulos.clear();
    }
    if (kind == TnUpdateKind::Insert) {
        // Postings are generated only for a new header. A refusal becomes a message in
        // MensagensContabeis, shown after the save instead of opening a dialog in the middle of
        // it.
        GerarContabilizacaoDovra(escrit, cab, delta.AsInteger(QStringLiteral("CODIGOPESSOAFIN")), delta.Value(kEMISSAO).toDate(),
                                 delta.AsDecimal(kVALOR));
        m_avisoContabil = !MensagensContabeis.isEmpty();
        m_depoisGravar = true;
        // The comparisons of old and new values below are for changed rows only; for a new header
        // FImprimirBoleto was already set before the post.
        return;
    }
    if (kind != TnUpdateKind::Modify) return;
    bool resposta = false;
    if (delta.Alterado(kBOLETO)) {
        // Handling the boletos loads the stored instalments into the shared list, which is emptied
        // afterwards so that they are not taken for a plan.
        resposta = VerificarBoletos(escrit, cab, delta.OldValue(kBOLETO), delta.NewValue(kBOLETO));
        TnListaTitulos::GetInstance().Titulos.clear();
    }
    // The instalments follow the header's account, settled ones included.
    if (delta.Alterado(kCONTA))
        nDMConexao().Executar(QStringLiteral("update DOVRACONTARECEBER set CODIGOCONTA = ? where CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"),
                              {delta.AsInteger(kCONTA), escrit, cab});
    if (delta.Alterado(kTIPODOC))
        resposta = VerificarNotasPromissorias(escrit, cab, delta.OldValue(kTIPODOC), delta.NewValue(kTIPODOC));
    // Added to the flag rather than replacing it: one save may carry several headers, and a later
    // one must not cancel the question raised by an earlier one.
    FImprimirBoleto = FImprimirBoleto || resposta;
    m_depoisGravar = true;
}

// Takes up, after the save, what should not interrupt it: the accounting warnings first, then the
// field states, then the print question.
void TnDovraDMDovraContaReceberCab::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    // While changes are left over the save is not complete. m_depoisGravar stays raised, and the
    // steps run after the call that leaves none.
    if (!m_depoisGravar || ds.ChangeCount() > 0) return;
    m_depoisGravar = false;
    if (m_avisoContabil) {
        m_avisoContabil = false;
        QStringList textos;
        for (const auto& m : std::as_const(MensagensContabeis)) textos << m.second;
        nShowMessage(textos.join(u'\n'));
    }
    if (!ds.Active() || ds.IsEmpty()) return;
    // The row is no longer being inserted, so fields open only on a new row have to be closed.
    ConfigurarCampo(nullptr);
    // The flag is copied and lowered before any dialog opens, so the question is asked once
    // whether the user accepts or not.
    const bool imprimir = FImprimirBoleto;
    FImprimirBoleto = false;
    // Printability is tested before asking, so no question appears for a header with neither
    // boleto setup nor promissory note.
    if (imprimir && ImpressaoHabilitada() && nConfirmar(MsgImprimir())) Boletos();
}

// ---- boletos and promissory notes

void TnDovraDMDovraContaReceberCab::GerarTitulos(int escrit, int cab)
{
    // Replaces the content of the shared list with the header's stored instalments, read by its
    // key. A plan not yet saved would be lost, so within a save this may only run once the plan
    // has been written.
    TnListaTitulos& lista = TnListaTitulos::GetInstance();
    lista.Clear();
    lista.TipoTitulo = 1;
    lista.CodigoEscrit = escrit;
    lista.CodigoCabecalho = cab;
    lista.CarregarParcelas();
}

// For a header that had no boleto setup until now; RecriarBoletos is the counterpart for one that
// changes from one setup to another.
void TnDovraDMDovraContaReceberCab::CriarBoletos(int escrit, int cab)
{
    GerarTitulos(escrit, cab);
    TnListaTitulos::GetInstance().EmitirBoletos();
}

void TnDovraDMDovraContaReceberCab::RecriarBoletos(int escrit, int cab)
{
    GerarTitulos(escrit, cab);
    TnListaTitulos::GetInstance().RecriarBoleto();
}

void TnDovraDMDovraContaReceberCab::ExcluirBoletos(int escrit, int cab) { TnListaTitulos::ExcluirBoletos(escrit, cab); }

// Brings the boletos in line with a changed setup, and returns whether there is something to
// print. Null and 0 both mean none: from 5 to 0 deletes and returns false, from 5 to 7 recreates,
// from 0 to 7 creates.
bool TnDovraDMDovraContaReceberCab::VerificarBoletos(int escrit, int cab, const QVariant& antiga, const QVariant& nova)
{
    if (nova.isNull() || nova.toInt() == 0) {
        ExcluirBoletos(escrit, cab);
        return false;
    }
    if (!antiga.isNull() && antiga.toInt() != 0)
        RecriarBoletos(escrit, cab);
    else
        CriarBoletos(escrit, cab);
    return true;
}

int TnDovraDMDovraContaReceberCab::CriarNotaPromissoria(int escrit, int cab)
{
    return TnListaTitulos::CriarNotasPromissorias(escrit, cab);
}

void TnDovraDMDovraContaReceberCab::ExcluirPromissoria(int escrit, int cab) { TnListaTitulos::ExcluirNotasPromissorias(escrit, cab); }

// Brings the promissory notes in line with a changed document type, returning true only when notes
// were created. From 3 to 1 deletes them, from 1 to 3 creates them, and from 1 to 2 does nothing.
// The old type is tested first, so the caller must call this only when the type has changed.
bool TnDovraDMDovraContaReceberCab::VerificarNotasPromissorias(int escrit, int cab, const QVariant& antigo, const QVariant& novo)
{
    if (inteiroOuZero(antigo) == 3) {
        ExcluirPromissoria(escrit, cab);
        return false;
    }
    if (inteiroOuZero(novo) == 3) {
        CriarNotaPromissoria(escrit, cab);
        return true;
    }
    return false;
}

// ---- accounting

void TnDovraDMDovraContaReceberCab::DataModuleDestroy()
{
    TnDMClientDataSet::DataModuleDestroy();
    // The accounting module is destroyed only if this one created it. It is found again by class
    // and suffix because no pointer to it is kept.
    if (TnDataModule* dm = m_ctbCriada ? PegarDM(kCLASSECTB, kSUFIXOCTB) : nullptr) DestruirDMDefinitivo(dm);
    m_ctbCriada = false;
}

TnDMContabilizacaoDovra* TnDovraDMDovraContaReceberCab::DMIntegracaoCtb() const
{
    // Null until CriarDMIntegracaoCtb has succeeded, and also when the registered instance is of
    // another type.
    return m_ctbCriada ? dynamic_cast<TnDMContabilizacaoDovra*>(PegarDM(kCLASSECTB, kSUFIXOCTB)) : nullptr;
}

// Returns the accounting module, creating it on first use and reusing it afterwards. Null means
// that the class is not registered or is not a TnDMContabilizacaoDovra; each caller decides how
// serious that is.
TnDMContabilizacaoDovra* TnDovraDMDovraContaReceberCab::CriarDMIntegracaoCtb()
{
    if (TnDMContabilizacaoDovra* ctb = DMIntegracaoCtb()) return ctb;
    if (!nClasseRegistrada(kCLASSECTB)) return nullptr;
    TnDataModule* dm = CriarDM(kCLASSECTB, nullptr, kSUFIXOCTB);
    auto* ctb = dynamic_cast<TnDMContabilizacaoDovra*>(dm);
    if (!ctb) {
        // An instance of the wrong type is destroyed at once: m_ctbCriada is still false, so
        // DataModuleDestroy would not do it.
        if (dm) DestruirDMDefinitivo(dm);
        return nullptr;
    }
    m_ctbCriada = true;
    ctb->FGeraContabilizacao = gcContaReceber;
    // The two parameters are added only when the module does not bring them itself.
    // SetarParametrosIntegracaoCtb fills both, so they must exist before it is called.
    if (!ctb->npqPowerParam.FindParam(QStringLiteral("pCodigoCabecalho")))
        ctb->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Chave Conta a Receber"));
    if (!ctb->npqPowerParam.FindParam(QStringLiteral("pCodigoPessoaFin")))
        ctb->npqPowerParam.AddParam(QStringLiteral("pCodigoPessoaFin"), TnTipoParam::Integer,
                                    Campo(campos::DOVRACONTARECEBERCAB::CODIGOPESSOAFIN)->Caption());
    return ctb;
}

// Hands one header to the accounting module. Values are passed in rather than read from the
// current row, since the save takes them from the delta and the screen takes them from the fields.
void TnDovraDMDovraContaReceberCab::SetarParametrosIntegracaoCtb(TnDMContabilizacaoDovra& ctb, int escrit, int cab, int pessoa,
                                                                const QDate& emissao, const Decimal& valor)
{
    ctb.Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(escrit);
    ctb.Param(QStringLiteral("pCodigoCabecalho")).SetAsInteger(cab);
    ctb.Param(QStringLiteral("pCodigoPessoaFin")).SetAsInteger(pessoa);
    ctb.Param(QStringLiteral("pDataEmissao")).SetAsDate(emissao);
    ctb.Param(QStringLiteral("pValor")).SetValue(QVariant::fromValue(valor));
}

void TnDovraDMDovraContaReceberCab::GerarContabilizacaoDovra(int escrit, int cab, int pessoa, const QDate& emissao,
                                                             const Decimal& valor)
{
    // The list holds the messages of the latest header only; the caller reads it straight after
    // this call.
    MensagensContabeis.clear();
    const QString naoGerada = QStringLiteral("Contabilização da conta a receber %1 não gerada: %2");
    TnDMContabilizacaoDovra* ctb = CriarDMIntegracaoCtb();
    if (!ctb) {
        // A missing module does not stop the save, it only leaves a warning. In
        // ExibirIntegracaoContabil, where the user asked for the accounting, the same case is an
        // exception.
        MensagensContabeis << qMakePair(int(ntMsgAviso), naoGerada.arg(cab).arg(QStringLiteral("módulo de contabilização não disponível.")));
        return;
    }
    SetarParametrosIntegracaoCtb(*ctb, escrit, cab, pessoa, emissao, valor);
    // Its refusal is a warning: the header is stored all the same.
    const bool exibia = ctb->FExibirExcessao;
    // Turned off for this call, so that a refusal is read from UltimoErro below instead of being
    // shown. The previous setting is restored on both ways out, because the module is reused by
    // later calls.
    ctb->FExibirExcessao = false;
    try {
        ctb->GerarContabilizacao();
    } catch (...) {
        ctb->FExibirExcessao = exibia;
        // An exception that still escapes is passed on and fails the save; only what ends up in
        // UltimoErro is treated as a warning.
        throw;
    }
    ctb->FExibirExcessao = exibia;
    if (!ctb->UltimoErro().isEmpty()) MensagensContabeis << qMakePair(int(ntMsgAviso), naoGerada.arg(cab).arg(ctb->UltimoErro()));
    // A header whose postings this edition does not generate here: the module
    // says so in its own words.
    for (const QString& aviso : ctb->Avisos()) MensagensContabeis << qMakePair(int(ntMsgAviso), aviso);
}

// Loads the postings of the current header and shows them. Without an active dataset or an office
// it does nothing, and without a form the data is loaded but no window opens.
void TnDovraDMDovraContaReceberCab::ExibirIntegracaoContabil()
{
    if (!nClientDataSet->Active() || Campo(kESCRITReceberCab)->AsInteger() == 0) return;
    TnDMContabilizacaoDovra* ctb = CriarDMIntegracaoCtb();
    if (!ctb)
        throw EnException(QStringLiteral("A integração contábil não está disponível: a classe %1 não está registrada.").arg(kCLASSECTB));
    SetarParametrosIntegracaoCtb(*ctb, Campo(kESCRITReceberCab)->AsInteger(), Campo(kCABReceberCab)->AsInteger(),
                                 Campo(campos::DOVRACONTARECEBERCAB::CODIGOPESSOAFIN)->AsInteger(), Campo(kEMISSAO)->AsDate(),
                                 Campo(kVALOR)->AsDecimal());
    ctb->CarregarContabilizacao();
    if (Form()) nMostrarFormModal(ctb);
}

// ---- printing

bool TnDovraDMDovraContaReceberCab::ImpressaoHabilitada()
{
    // Something can be printed when the header has a boleto setup above 0 or is a promissory note;
    // the setup alone does not prove that boletos exist, which PrepararImpressao finds out.
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty()) return false;
    return (!Campo(kBOLETO)->IsNull() && Campo(kBOLETO)->AsInteger() > 0) || Campo(kTIPODOC)->AsInteger() == 3;
}

// Builds the printout for the current header without running it. The result has no Relatorio when
// there is nothing to print, and callers must test that.
TnImpressaoCabReceber TnDovraDMDovraContaReceberCab::PrepararImpressao()
{
    TnImpressaoCabReceber imp;
    const int escrit = Campo(kESCRITReceberCab)->AsInteger(), cab = Campo(kCABReceberCab)->AsInteger();
    // The entry date serves as both start and end of the report's period; when it is null both are
    // passed as empty text.
    const QString entrada = Campo(campos::DOVRACONTARECEBERCAB::DATAENTRADARECCAB)->IsNull()
                                ? QString()
                                : FormatarData(Campo(campos::DOVRACONTARECEBERCAB::DATAENTRADARECCAB)->AsDate());
    if (Campo(kTIPODOC)->AsInteger() == 3) {
        auto r = std::make_shared<TSulmaRRNotaPromissoria>();
        r->SetParam(QStringLiteral("pCODIGOESCRIT"), QString::number(escrit));
        r->SetParam(QStringLiteral("pCodigoReceberCab"), QString::number(cab));
        r->SetParam(QStringLiteral("pDataVencIni"), entrada);
        r->SetParam(QStringLiteral("pDataVencFim"), entrada);
        r->SetParam(QStringLiteral("pTipoPromissoria"), QStringLiteral("1"));
        imp.Nome = TSulmaRRNotaPromissoria::Nome();
        imp.Relatorio = r;
        // The handlers share ownership of the report, so it lives as long as the returned printout
        // or any copy of it.
        imp.GerarPdf = [r](const QString& arquivo) { return r->GerarPdf(arquivo); };
        imp.Imprimir = [r](QWidget* pai) { return r->Imprimir(pai); };
        return imp;
    }
    QStringList codigos;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOBOLETO from DOVRACONTARECEBER where CODIGOESCRIT = ? and "
                                                       "CODIGORECEBERCAB = ? and SITUACAOREC = 1 order by CODIGORECEBER"),
                                        {escrit, cab});
    while (q.next())
        if (!q.value(0).isNull() && q.value(0).toInt() != 0) codigos << QString::number(q.value(0).toInt());
    if (codigos.isEmpty()) return imp;
    return ImpressaoBoletos({{QStringLiteral("pCODIGOESCRIT"), QString::number(escrit)},
                             {QStringLiteral("pCompetInicial"), entrada},
                             {QStringLiteral("pCompetFinal"), entrada},
                             {QStringLiteral("pConfiguracaoBoleto"), Campo(kBOLETO)->AsString()},
                             {QStringLiteral("pBanco"), QStringLiteral("0")},
                             {QStringLiteral("pCodigoBolRecibo"), codigos.join(u';')},
                             {QStringLiteral("pOrigemLctoCaixa"), QStringLiteral("2")},
                             {QStringLiteral("pOrdem"), QStringLiteral("0")}});
}

// Builds the boleto printout from parameters alone, without a current header, which is what lets
// the negotiation use it too. Each entry of the map is passed to the report under its own name.
TnImpressaoCabReceber TnDovraDMDovraContaReceberCab::ImpressaoBoletos(const QMap<QString, QString>& parametros)
{
    TnImpressaoCabReceber imp;
    auto r = std::make_shared<TFimraRRBoletoGrafico>();
    for (auto it = parametros.begin(); it != parametros.end(); ++it) r->SetParam(it.key(), it.value());
    imp.Nome = TFimraRRBoletoGrafico::Nome();
    imp.Relatorio = r;
    imp.GerarPdf = [r](const QString& arquivo) { return r->GerarPdf(arquivo); };
    imp.Imprimir = [r](QWidget* pai) { return r->Imprimir(pai); };
    return imp;
}

void TnDovraDMDovraContaReceberCab::Imprimir(TnImpressaoCabReceber& imp)
{
    // A handler in ImpressaoSemTela replaces the printing altogether. Otherwise imp.Imprimir is
    // called directly, so the printout must have been filled in.
    if (ImpressaoSemTela)
        ImpressaoSemTela(imp);
    else
        imp.Imprimir(nullptr);
}

void TnDovraDMDovraContaReceberCab::Boletos()
{
    if (!ImpressaoHabilitada()) return;
    TnImpressaoCabReceber imp = PrepararImpressao();
    // Reached with a boleto setup but no instalment that qualifies; nothing is printed and no
    // message is shown.
    if (!imp.Relatorio) return;
    Imprimir(imp);
}

void TnDovraDMDovraContaReceberCab::nClientDataSetCODIGOCONTASetText(const QString& texto)
{
    DefinirContaPorTexto(*Campo(kCONTA), texto, Campo(kESCRITReceberCab)->AsInteger());
}

void TnDovraDMDovraContaReceberCab::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    // The buttons, the detail grids and the activation hook all need a form; without one only the
    // base configuration applies.
    if (!form) return;
    form->CriarToolButton(QStringLiteral("Gerar Parcelamento"), QStringLiteral("Gerar Parcelamento"), 62, QStringLiteral("F6"),
                          [this] {
                              // Closed plan fields make the button do nothing. A confirmed plan is
                              // only marked here; the rows are written by the provider event of a
                              // save.
                              if (Campo(kPARCELAS)->Enabled() && Parcelamento()) m_titulosPendentes = true;
                          });
    form->CriarToolButton(QStringLiteral("Imprimir Boletos/Promissórias"), QStringLiteral("Imprimir Boletos/Promissórias"), 43,
                          QStringLiteral("Ctrl+Shift+B"), [this] { Boletos(); });
    form->CriarToolButton(QStringLiteral("Integração Contábil"), QStringLiteral("Integração Contábil"), 122, QStringLiteral("Ctrl+I"),
                          [this] { ExibirIntegracaoContabil(); });
    // Details are tied to the header by office and code together, the same pair used as the key in
    // the queries above.
    TnDMClientDataSet* parcelas = form->CriarDetalhe(QStringLiteral("TnDovraDMDOVRAContaReceber"),
                                                     QStringLiteral("CODIGOESCRIT;CODIGORECEBERCAB"), QStringLiteral("Rec"));
    TnDMClientDataSet* baixas = form->CriarDetalhe(QStringLiteral("TnDovraDMDOVRAContaReceberBaixa"),
                                                   QStringLiteral("CODIGOESCRIT;CODIGORECEBERCAB"), QStringLiteral("Bax"));
    form->CriarDetalhe(QStringLiteral("TnDovraDMDOVRACONTARECEBERFIADOR"), QStringLiteral("CODIGOESCRIT;CODIGORECEBERCAB"),
                       QStringLiteral("Fia"));
    // Activating the window reads the instalments and receipts again, unless
    // one of them (or the header) holds unsaved changes.
    nExecutarGancho(GanchoAoAtivarFormReceber, form, [this, parcelas, baixas] {
        auto pendente = [](TnDMClientDataSet* dm) {
            // A detail that is missing or not active has nothing pending. Otherwise both a row
            // still being edited and posted changes not yet applied count.
            return dm && dm->nClientDataSet->Active() &&
                   (dm->nClientDataSet->State() != TnDataSetState::Browse || dm->nClientDataSet->ChangeCount() > 0);
        };
        // One pending dataset holds back the refresh of both, so the two grids are read again
        // together or not at all.
        if (pendente(this) || pendente(parcelas) || pendente(baixas)) return;
        for (TnDMClientDataSet* d : {parcelas, baixas})
            if (d && d->nClientDataSet->Active()) d->nClientDataSet->Refresh();
    });
}
