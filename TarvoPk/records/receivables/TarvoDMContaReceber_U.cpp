/*
 * Keeps the receivables of each office: it numbers documents, guards changes and deletions,
 * generates the postings of new records and splits an invoice's receivable into instalments.
 * Numbers, settled values and deletions are checked on the form's events and again in the
 * provider's update hooks, against what is stored by then. ProcessarContasReceber opens a split by
 * reading the invoice into m_origem and building in-memory instalment rows, whose events keep the
 * balance. GravarParcelas then turns the receivable into instalment 1, appends the others and
 * saves them in one transaction. m_calculoRetidosPorVcto selects between the ordinary split and
 * the one that withholds PIS, COFINS and CSLL by due date, while m_eventosSuspensos and m_gravando
 * quiet the handlers during the program's own writes.
 */
#include "TarvoDMContaReceber_U.h"
#include "campos/CONTARECEBER.h"
#include "campos/CONTARECEBIDA.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDMPowerParam.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include "impostos/TarvoCalculoPisCofinsCsll.h"
#include "campos/DOVRACONTA.h"
#include "campos/OPCAOSISTEMA.h"
#include "campos/SERVICONOTA.h"
#include "billing/TarvoRRBoletoGrafico_U.h"

N_REGISTRAR_CLASSE(TTarvoDMContaReceber);
// The instalment data module is registered too, because ConfigurarCadastroParcela creates it by
// its class name.
N_REGISTRAR_CLASSE(TTarvoDMContaReceberDiv);

namespace Receber = campos::CONTARECEBER;
namespace Recebida = campos::CONTARECEBIDA;

// Hooks the cancel events and the actions of the instalment panel. Cancelling and closing run the
// same method, FecharFormParcela, which drops the instalment rows without writing them.
void TTarvoDMContaReceber::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    m_gravando = false;
    m_integracaoCriada = false;
    nClientDataSet->BeforeCancel = [this](TnClientDataSet& d) { nClientDataSetBeforeCancel(d); };
    nClientDataSet->AfterCancel = [this](TnClientDataSet& d) { nClientDataSetAfterCancel(d); };
    TnPainelDocado& painel = Painel(PainelParcelas());
    painel.SetAcao(QStringLiteral("actDividirContas"), [this] { GravarParcelas(); });
    painel.SetAcao(QStringLiteral("actCancelarParcelas"), [this] { FecharFormParcela(); });
    painel.SetAcao(QStringLiteral("actFecharParcelas"), [this] { FecharFormParcela(); });
}

// Closes a split still open and destroys the accounting module, which is kept alive between uses.
// The created flag is cleared last, because DMIntegracaoCtb returns null once it is false and the
// module would no longer be found.
void TTarvoDMContaReceber::DataModuleDestroy()
{
    TnDMClientDataSet::DataModuleDestroy();
    if (m_dmParc) FecharFormParcela();
    if (TnDataModule* dm = DMIntegracaoCtb()) DestruirDMDefinitivo(dm);
    m_integracaoCriada = false;
    DoFormDestroy();
}

void TTarvoDMContaReceber::Refresh()
{
    TnDMClientDataSet::Refresh();
    if (TnDataModule* dm = DMIntegracaoCtb()) dm->Refresh();
}

// ------------------------------------------------------------ document number

QString TTarvoDMContaReceber::ProximoNumeroDocumento(int codigoEscrit)
{
    // Inside a saving transaction the number is this taker's until the end
    // of the transaction; outside one it is a proposal.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR"), codigoEscrit);
    // Only documents made of digits take part: those at or after "A" and
    // those with other characters (the split's "12-2") are left out, so the
    // cast never meets a text that is not a number.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select max(cast(NUMERODCTOCR as numeric(18,2))) from CONTARECEBER "
        "where CODIGOESCRIT = ? and NUMERODCTOCR < ? and NUMERODCTOCR <> '' "
        "and ltrim(NUMERODCTOCR, '0123456789') = ''"), {codigoEscrit, QStringLiteral("A")});
    // The maximum is taken over numbers and not texts, so 10 ranks above 9. With documents 9, 10
    // and "12-2" stored the query gives 10, and the next number is 11.
    const QVariant maior = q.next() ? q.value(0) : QVariant();
    q.finish();
    // An office with no numeric document yet gives a null maximum and starts at 1.
    if (!maior.isValid() || maior.isNull()) return QStringLiteral("1");
    return QString::number(Decimal::fromVariant(maior).toLongLong() + 1);
}

// Proposes the next document number on a form insertion. It returns true for an automatically
// numbered document even when the office is still empty and nothing was proposed.
bool TTarvoDMContaReceber::DMAutoIncrementarCheck(TnField* campo)
{
    if (!campo || campo->FieldName().compare(Receber::NUMERODCTOCR, Qt::CaseInsensitive) != 0) return false;
    // The framework's own check: a field numbered automatically, outside the
    // import.
    if (!campo->Definicao.AutoIncrementar || GetImportacao()) return false;
    if (GetFormInsercao()) {
        TnField* escrit = Campo(Receber::CODIGOESCRIT);
        // Numbers run per office, so none can be proposed before the office is known.
        if (!escrit->IsNull()) {
            campo->SetValue(ProximoNumeroDocumento(escrit->AsInteger()));
            // Marking the value as proposed lets ValidarDado and ConferirNumeroDocumento tell it
            // from a typed one: a proposed number may be exchanged at save time, a typed one may
            // not.
            MarcarNumeroProposto(campo->FieldName(), campo->Value());
        }
    }
    return true;
}

// Inside the saving transaction, before a new receivable is written: the
// office's document numbers are locked, and a number proposed on the form
// that another record took meanwhile becomes the next free one.
void TTarvoDMContaReceber::ConferirNumeroDocumento(TnDeltaRecord& delta)
{
    const int escrit = delta.AsInteger(QStringLiteral("CODIGOESCRIT"));
    const QString documento = delta.AsString(QStringLiteral("NUMERODCTOCR"));
    // The lock comes before the lookup. Taken afterwards, two desktops could both find the same
    // number free.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR"), escrit);
    // A number the user typed is left as it is.
    if (!NumeroProposto(QStringLiteral("NUMERODCTOCR"), documento)) return;
    if (!PegarTemRegistro(QStringLiteral("CONTARECEBER"),
                          TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {escrit, documento})))
        return;
    // If the form proposed 15 and another desktop saved 15 first, this record is stored as 16 and
    // the user is told of the exchange.
    const QString novo = ProximoNumeroDocumento(escrit);
    delta.SetNewValue(QStringLiteral("NUMERODCTOCR"), novo);
    AvisarNumeroSubstituido(QStringLiteral("NUMERODCTOCR"), documento, novo);
}

// Tells whether a character may stand in the document. The limit is lifted while instalments are
// written, because their documents carry a hyphen, as in "120-2".
bool TTarvoDMContaReceber::DocumentoAceita(QChar c) const
{
    if (!m_documentoSomenteDigitos || m_gravando) return true;
    return CaracteresDocumento().contains(c);
}

// ------------------------------------------------------------------- handlers

void TTarvoDMContaReceber::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    if (!GetImportacao()) {
        LimitarDocumento(true);
        const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
        if (escrit != 0) Campo(Receber::CODIGOESCRIT)->SetValue(escrit);
    }
    // This must follow the office, because the number is sought among that office's documents.
    DMAutoIncrementarCheck(Campo(Receber::NUMERODCTOCR));
}

void TTarvoDMContaReceber::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    // The state is remembered now because after the post the dataset has left Insert, and
    // nClientDataSetAfterPost could not tell a new record from an edited one.
    m_estavaInsert = ds.State() == TnDataSetState::Insert;
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

void TTarvoDMContaReceber::nClientDataSetAfterPost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    // The digits-only limit applies to a record being inserted, so it ends once that record is
    // posted.
    if (m_estavaInsert) LimitarDocumento(false);
    m_estavaInsert = false;
}

void TTarvoDMContaReceber::nClientDataSetBeforeCancel(TnClientDataSet& ds)
{
    // As with posting, the state is gone once the cancel is done, so it is noted beforehand for
    // nClientDataSetAfterCancel.
    m_estavaInsert = ds.State() == TnDataSetState::Insert;
}

void TTarvoDMContaReceber::nClientDataSetAfterCancel(TnClientDataSet&)
{
    if (m_estavaInsert) LimitarDocumento(false);
    m_estavaInsert = false;
}

// Filters the typed document and keeps the cash plan rule in step with the invoice fields. The
// filter runs before the base handler, so the base sees the cleaned text.
void TTarvoDMContaReceber::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    // What the user types into the document of a new record: digits only.
    if (Form() && !m_filtrandoDocumento && field.FieldName().compare(Receber::NUMERODCTOCR, Qt::CaseInsensitive) == 0
        && m_documentoSomenteDigitos && !m_gravando) {
        const QString texto = field.AsString();
        QString aceito;
        for (const QChar c : texto)
            if (DocumentoAceita(c)) aceito += c;
        if (aceito != texto) {
            // Writing the field fires this handler again, and the flag keeps that inner call from
            // filtering once more. "12a" becomes "12", and a text with no accepted character
            // becomes null.
            m_filtrandoDocumento = true;
            try {
                field.SetValue(aceito.isEmpty() ? QVariant() : QVariant(aceito));
            } catch (...) {
                // The flag is also cleared on failure; left set, it would switch the filter off
                // for the rest of the session.
                m_filtrandoDocumento = false;
                throw;
            }
            m_filtrandoDocumento = false;
        }
    }
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    if (field.FieldName().compare(Receber::SERIENS, Qt::CaseInsensitive) == 0
        || field.FieldName().compare(Receber::NUMERONS, Qt::CaseInsensitive) == 0)
        GerenciarCampoCodigoConta();
}

void TTarvoDMContaReceber::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    // GravarParcelas moves the cursor with each record it appends. Without this exit the code
    // below would pull it back to the receivable being split.
    if (m_gravando) return;
    // While a split is open the cursor stays on the receivable being split:
    // moved away, it goes back and the instalment rows start again.
    if (m_dmParc && m_recNoParcelar >= 1 && ds.RecNo() != m_recNoParcelar) {
        // The position is set to 0 during the move because SetRecNo scrolls too. With 0 the inner
        // call fails the test above and does not start the same work again.
        const int n = std::exchange(m_recNoParcelar, 0);
        ds.SetRecNo(n);
        m_recNoParcelar = n;
        if (TnClientDataSet* parcelas = Parcelas()) {
            // The deletions run muted, so no row hands its value back. In the ordinary split
            // InserirContaReceberOrig then rebuilds the first instalment with the whole value.
            m_eventosSuspensos = true;
            while (!parcelas->IsEmpty()) {
                parcelas->First();
                parcelas->Delete();
            }
            m_eventosSuspensos = false;
        }
        if (!m_calculoRetidosPorVcto) InserirContaReceberOrig();
        return;
    }
    // The base brings a form up to date; headless the field states follow the
    // record as well.
    if (!Form()) ConfigurarCampo(nullptr);
    GerenciarCampoCodigoConta();
}

// Refuses to delete a receivable that belongs to an invoice not yet cancelled, or one that already
// has receipts.
void TTarvoDMContaReceber::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    TnField* serie = Campo(Receber::SERIENS);
    TnField* numero = Campo(Receber::NUMERONS);
    const int escrit = Campo(Receber::CODIGOESCRIT)->AsInteger();
    if (!serie->IsNull() && !numero->IsNull()) {
        const QVariant cancelada = PegarValorCampo(campos::SERVICONOTA::Tabela, campos::SERVICONOTA::CANCELADANS,
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMERONS = ? AND SERIENS = ?"),
                       {escrit, numero->AsInteger(), serie->AsString()}));
        // Only a stored "1" counts as cancelled, so an empty flag also blocks the deletion.
        if (cancelada.toString().trimmed() != u"1") throw EnException(TarvoSContaReceberNotaNaoCancelada);
    }
    // Told here already so the record stays in the grid; the saving
    // transaction checks it again against what is stored then.
    VerificarExclusaoComRecebimentos(escrit, Campo(Receber::NUMERODCTOCR)->AsString());
}

// ------------------------------------------------------- checks at save time

void TTarvoDMContaReceber::VerificarExclusaoComRecebimentos(int codigoEscrit, const QString& numeroDcto)
{
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select %1, %2 from %3 where %4 = ? and %5 = ? order by %1")
            .arg(Recebida::SEQCR, Recebida::DATARCTOCR, Recebida::Tabela, Recebida::CODIGOESCRIT, Recebida::NUMERODCTOCR),
        {codigoEscrit, numeroDcto});
    QStringList recebimentos;
    while (q.next())
        recebimentos << QStringLiteral("seqüência %1 de %2").arg(q.value(0).toInt()).arg(FormatarData(q.value(1).toDate()));
    // The query is released before the exception leaves the method.
    q.finish();
    if (!recebimentos.isEmpty())
        throw EnException(FormatarTexto(TarvoSContaReceberComRecebimentos,
                                        {numeroDcto, recebimentos.join(QStringLiteral(", "))}));
}

// Refuses a new value for a receivable stored as settled (status 3). It reads the database and not
// the dataset, so a settlement made on another desktop since the record was loaded counts too.
void TTarvoDMContaReceber::VerificarValorContaQuitada(int codigoEscrit, const QString& numeroDcto, const Decimal& valorNovo)
{
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select %1, %2 from %3 where %4 = ? and %5 = ?")
                                            .arg(Receber::STATUSCR, Receber::VALORCR, Receber::Tabela,
                                                 Receber::CODIGOESCRIT, Receber::NUMERODCTOCR),
                                        {codigoEscrit, numeroDcto});
    const bool achou = q.next();
    // A row that is not found gets status 0 and passes.
    const int status = achou ? VarToIntDef(q.value(0), 0) : 0;
    const Decimal valorGravado = achou ? Decimal::fromVariant(q.value(1), 2).round(2) : Decimal();
    q.finish();
    // Both sides are rounded to two places, so 100.001 against a stored 100.00 is no change.
    if (status == 3 && valorNovo.round(2) != valorGravado) throw EnField(Receber::VALORCR, TarvoSValorContaQuitada);
}

// Repeats the checks at the moment of writing, when the stored rows may differ from what the form
// saw.
void TTarvoDMContaReceber::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                              TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    if (kind == TnUpdateKind::Insert) {
        ConferirNumeroDocumento(delta);
        // A new record has no stored row, so the checks below do not apply to it.
        return;
    }
    // The stored row is the one of the original key.
    auto original = [&](const QString& c) {
        const QVariant v = delta.OldValue(c);
        return v.isNull() ? delta.Value(c) : v;
    };
    const int escrit = VarToIntDef(original(Receber::CODIGOESCRIT), 0);
    const QString documento = original(Receber::NUMERODCTOCR).toString();
    if (kind == TnUpdateKind::Delete) {
        VerificarExclusaoComRecebimentos(escrit, documento);
    } else if (delta.Alterado(Receber::VALORCR)) {
        VerificarValorContaQuitada(escrit, documento, delta.AsDecimal(Receber::VALORCR));
    }
}

// Generates the accounting postings for each inserted receivable; updates and deletions leave here
// at once.
void TTarvoDMContaReceber::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    if (kind != TnUpdateKind::Insert) return;
    // Postings of a new receivable; without the transactions module's
    // postings data module there is nothing to generate.
    TnDMContabilizacaoDovra* ctb = PrepararIntegracaoCtb();
    if (!ctb) return;
    // The parameters come from the delta row. One save can insert several instalments, while the
    // dataset stands on a single record.
    CarregarParametrosIntegracao(*ctb, delta.AsInteger(Receber::CODIGOESCRIT),
                                 delta.AsString(Receber::NUMERODCTOCR),
                                 delta.AsInteger(Receber::CODIGOCLIENTE),
                                 delta.Value(Receber::DATAEMISSAOCR).toDate(),
                                 delta.AsDecimal(Receber::VALORCR));
    // The flag is off just for this call and returns to true on both ways out, because the same
    // module is reused later by AbrirIntegracaoContabil. An error still travels on to the code
    // that is saving.
    ctb->FExibirExcessao = false;
    try {
        ctb->GerarContabilizacao();
    } catch (...) {
        ctb->FExibirExcessao = true;
        throw;
    }
    ctb->FExibirExcessao = true;
}

// ---------------------------------------------------------------------- hooks

void TTarvoDMContaReceber::MostrarCadastro()
{
    if (!Form() || GetImportacao() || !PodeConfigurarVisual() || m_painelCadastro < 0) return;
    Form()->SetTextoPainelStatus(m_painelCadastro,
                                 FormatarNomeDataCadastro(Receber::CODIGOUSUARIO, Receber::DATAHORALCTO));
}

// Adds the status panel and the split and bank slip buttons. Without a form there is nothing to
// add after the base's work.
void TTarvoDMContaReceber::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    // The panel index must be stored before MostrarCadastro runs, since that method leaves when it
    // is negative.
    m_painelCadastro = form->AdicionarPainelStatus(300);
    MostrarCadastro();
    form->CriarToolButton(QStringLiteral("Dividir Contas a Receber"), QStringLiteral("Dividir Contas a Receber"), 224,
                          QStringLiteral("F6"), [this] { ProcessarContasReceber(); });
    form->CriarToolButton(kBotaoBoleto, QStringLiteral("Boleto bancário desta conta a receber, em PDF"), 192, QString(),
                          [this] { TTarvoRRBoletoGrafico::AbrirDoReceber(*nClientDataSet); });
}

// The cash plan is required unless both series and number of an invoice are filled in; one of the
// two alone does not count as an invoice.
void TTarvoDMContaReceber::GerenciarCampoCodigoConta()
{
    const bool daNota = !Campo(Receber::SERIENS)->IsNull() && !Campo(Receber::NUMERONS)->IsNull();
    EdRequiredField(Receber::CODIGOCAIXAPLANO, !daNota);
}

// Brings field states in line with the current record. A settled receivable locks client, due date
// and value, and a series locks the client even while the receivable is open.
void TTarvoDMContaReceber::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    if (!nClientDataSet->Active()) return;
    TnField* serie = Campo(Receber::SERIENS);
    TnField* numero = Campo(Receber::NUMERONS);
    const bool quitado = Campo(Receber::STATUSCR)->AsInteger() == 3;

    if (!GetImportacao() && PodeConfigurarVisual()) {
        MostrarCadastro();
        // The cash plan is switched only on a full configuration, when no single field triggered
        // the call.
        if (!sender) EdEnabledField(Receber::CODIGOCAIXAPLANO, serie->IsNull() && numero->IsNull());
    }
    EdEnabledField(Receber::CODIGOCLIENTE, !quitado && serie->IsNull());
    EdEnabledField(Receber::DATAVCTOCR, !quitado);
    EdEnabledField(Receber::VALORCR, !quitado);

    // This method runs many times over the life of the form, so the flag keeps the button from
    // being created again.
    if (Form() && !m_botaoIntegracaoCriado) {
        Form()->CriarToolButton(QStringLiteral("Integração Contábil"), QStringLiteral("Integração Contábil"), 122,
                                QStringLiteral("Ctrl+I"), [this] {
                                    // The button is made once but the record under it changes, so
                                    // permission is tested at the click and not when the button is
                                    // built.
                                    if (m_integracaoHabilitada) AbrirIntegracaoContabil();
                                });
        m_botaoIntegracaoCriado = true;
    }
    // Manual postings are open to receivables without an invoice, meaning an empty series and
    // number 0 or null.
    m_integracaoHabilitada = serie->AsString().isEmpty() && numero->AsInteger() == 0;

    GerenciarCampoCodigoConta();
}

// Stamps user and time on new or changed data. A record that was merely opened keeps its old
// stamp.
void TTarvoDMContaReceber::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    if (nClientDataSet->State() == TnDataSetState::Insert || nClientDataSet->HouveAlteracoes()) {
        Campo(Receber::DATAHORALCTO)->SetValue(Now());
        Campo(Receber::CODIGOUSUARIO)->SetValue(nDMConexao().CodigoUsuario());
    }
    Campo(Receber::ORIGEMDADO)->SetValue(OrigemDado());
}

// Checks a record before it is posted: duplicate document, settled value, order of dates and kind
// of cash plan. The first rule broken throws.
void TTarvoDMContaReceber::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* escrit = Campo(Receber::CODIGOESCRIT);
    TnField* documento = Campo(Receber::NUMERODCTOCR);
    // A number the form proposed is taken again when the record is saved
    // (ConferirNumeroDocumento), so another desktop's use of it meanwhile is
    // no error.
    if (nClientDataSet->State() == TnDataSetState::Insert
        && !NumeroProposto(documento->FieldName(), documento->Value())
        && PegarTemRegistro(Receber::Tabela,
                            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                                       {escrit->AsInteger(), documento->AsString()})))
        throw EnException(TarvoSDocumentoContaReceberExiste);
    TnField* valor = Campo(Receber::VALORCR);
    // The old value is rounded to two places before the comparison, and the database is asked only
    // when the value really differs.
    if (nClientDataSet->State() == TnDataSetState::Edit
        && Decimal::fromVariant(valor->OldValue(), 2).round(2) != valor->AsDecimal())
        VerificarValorContaQuitada(escrit->AsInteger(), documento->AsString(), valor->AsDecimal());

    TnField* emissao = Campo(Receber::DATAEMISSAOCR);
    TnField* vencimento = Campo(Receber::DATAVCTOCR);
    // Equal dates pass, and the rule is skipped while either date is empty.
    if (!emissao->IsNull() && !vencimento->IsNull() && vencimento->AsDate() < emissao->AsDate())
        throw EnField(Receber::DATAVCTOCR, SorviSDataVctoMenorEmissao);

    TnField* plano = Campo(Receber::CODIGOCAIXAPLANO);
    // A plan of account type 1 is refused. When no type can be read the default 0 applies and the
    // plan passes.
    if (!plano->IsNull()
        && VarToIntDef(PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                       TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {plano->AsInteger()})), 0) == 1)
        throw EnField(Receber::CODIGOCAIXAPLANO, SorviSPlanoCaixaSintetico);
}

// ----------------------------------------------------------------- accounting

TnDataModule* TTarvoDMContaReceber::DMIntegracaoCtb() const
{
    return m_integracaoCriada ? PegarDM(ClasseDMIntegracaoCtb(), SufixoDMIntegracaoCtb()) : nullptr;
}

// Returns the accounting module, creating it on first use and reusing it afterwards. Null means
// its class is not registered or is of another type, and each caller decides whether that is an
// error.
TnDMContabilizacaoDovra* TTarvoDMContaReceber::PrepararIntegracaoCtb()
{
    if (TnDataModule* dm = DMIntegracaoCtb())
        if (auto* ctb = dynamic_cast<TnDMContabilizacaoDovra*>(dm)) return ctb;
    if (!nClasseRegistrada(ClasseDMIntegracaoCtb())) return nullptr;
    TnDataModule* dm = CriarDM(ClasseDMIntegracaoCtb(), nullptr, SufixoDMIntegracaoCtb());
    auto* ctb = dynamic_cast<TnDMContabilizacaoDovra*>(dm);
    if (!ctb) {
        // An object of the wrong type is destroyed here, since nobody else would hold a pointer to
        // it.
        if (dm) DestruirDMDefinitivo(dm);
        return nullptr;
    }
    // Set after the type check, so DMIntegracaoCtb does not look for a module that was just thrown
    // away.
    m_integracaoCriada = true;
    ctb->FGeraContabilizacao = gcContaReceber;
    TnpqPowerParam& p = ctb->npqPowerParam;
    p.AddParam(QStringLiteral("pNumeroDcto"), TnTipoParam::String, QStringLiteral("Documento"))
        .SetValue(Campo(Receber::NUMERODCTOCR)->AsString());
    p.AddParam(QStringLiteral("pCodigoCliente"), TnTipoParam::Integer).SetValue(Campo(Receber::CODIGOCLIENTE)->Value());
    return ctb;
}

// Loads the values of one receivable into the accounting module. It serves both the automatic
// postings after an insert, fed from the delta, and the manual opening, fed from the current
// record.
void TTarvoDMContaReceber::CarregarParametrosIntegracao(TnDMContabilizacaoDovra& ctb, int escrit, const QString& documento,
                                                        int cliente, const QDate& emissao, const Decimal& valor)
{
    TnpqPowerParam& p = ctb.npqPowerParam;
    p.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::Integer).SetAsInteger(escrit);
    p.AddParam(QStringLiteral("pNumeroDcto"), TnTipoParam::String, QStringLiteral("Documento")).SetAsString(documento);
    p.AddParam(QStringLiteral("pCodigoCliente"), TnTipoParam::Integer).SetAsInteger(cliente);
    p.AddParam(QStringLiteral("pDataEmissao"), TnTipoParam::Date).SetAsDate(emissao);
    p.AddParam(QStringLiteral("pValor"), TnTipoParam::Float).SetValue(QVariant::fromValue(valor));
}

// Opens the postings of the current receivable for the user. Without records or without an office
// it does nothing.
void TTarvoDMContaReceber::AbrirIntegracaoContabil()
{
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty()) return;
    if (Campo(Receber::CODIGOESCRIT)->AsInteger() == 0) return;
    TnDMContabilizacaoDovra* ctb = PrepararIntegracaoCtb();
    // The user asked for the postings here, so a missing module is an error, whereas saving a new
    // receivable goes on without it.
    if (!ctb) throw EnException(QStringLiteral("A integração contábil não está disponível: a classe %1 não está "
                                               "registrada (carregue a biblioteca do módulo de transações).")
                                    .arg(ClasseDMIntegracaoCtb()));
    CarregarParametrosIntegracao(*ctb, Campo(Receber::CODIGOESCRIT)->AsInteger(),
                                 Campo(Receber::NUMERODCTOCR)->AsString(),
                                 Campo(Receber::CODIGOCLIENTE)->AsInteger(),
                                 Campo(Receber::DATAEMISSAOCR)->AsDate(),
                                 Campo(Receber::VALORCR)->AsDecimal());
    ctb->CarregarContabilizacao();
    if (Form()) nMostrarFormModal(ctb);
}

// Keeps the flag used by the field filter and the form's own character limit in step. An empty set
// is passed when no limit applies.
void TTarvoDMContaReceber::LimitarDocumento(bool somenteDigitos)
{
    m_documentoSomenteDigitos = somenteDigitos;
    if (Form())
        Form()->LimitarCaracteres(QStringLiteral("NUMERODCTOCR"),
                                  somenteDigitos && !m_gravando ? CaracteresDocumento() : QString());
}

// ------------------------------------------------------------ instalment split

namespace {
namespace Parc {
// Field names of the in-memory instalment rows. These four match columns of CONTARECEBER, and the
// tax fields below exist only in the split with withheld taxes.
const QString ESCRIT = QStringLiteral("CODIGOESCRIT");
const QString DOCUMENTO = QStringLiteral("NUMERODCTOCR");
const QString VCTO = QStringLiteral("DATAVCTOCR");
const QString VALOR = QStringLiteral("VALORCR");
// The Saldo fields hold the base already gathered for the row's due date. The Base fields hold
// that amount plus the instalment's own share.
const QString SaldoCsll = QStringLiteral("SaldoCsll"), SaldoPis = QStringLiteral("SaldoPis"),
              SaldoCofins = QStringLiteral("SaldoCofins");
const QString BaseCsll = QStringLiteral("BaseCsll"), ValorCsll = QStringLiteral("ValorCsll"),
              BasePis = QStringLiteral("BasePis"), ValorPis = QStringLiteral("ValorPis"),
              BaseCofins = QStringLiteral("BaseCofins"), ValorCofins = QStringLiteral("ValorCofins");
} // namespace Parc

// Flag columns hold the text "1" when set; null or anything else counts as not set.
bool Marcado(const QVariant& v) { return v.toString().trimmed() == u"1"; }

// Holds a flag set for a scope.
class TnSuspender {
public:
    // Keeps the earlier value and puts it back at the end of the scope, even after an exception.
    // Nested uses therefore work: when an inner one ends inside GravarParcelas, the flag stays
    // true for the outer one.
    explicit TnSuspender(bool& flag) : m_flag(flag), m_antes(flag) { m_flag = true; }
    ~TnSuspender() { m_flag = m_antes; }
private:
    bool& m_flag;
    bool m_antes;
};
} // namespace

// Owns the instalment dataset through m_ds, while nClientDataSet is a plain pointer to it. No
// change log is kept, because these are working rows that GravarParcelas reads and copies.
void TTarvoDMContaReceberDiv::DataModuleCreate()
{
    m_ds = std::make_unique<TnClientDataSet>();
    nClientDataSet = m_ds.get();
    nClientDataSet->Name = QStringLiteral("nClientDataSet");
    nClientDataSet->LogChanges = false;
}

// Returns null while no split is open, so callers test the result.
TnClientDataSet* TTarvoDMContaReceber::Parcelas() const
{
    auto* div = dynamic_cast<TTarvoDMContaReceberDiv*>(m_dmParc);
    return div ? div->nClientDataSet : nullptr;
}

// Opens the split of the current receivable after checking that it may be split. A refusal shows a
// warning and leaves no split open.
void TTarvoDMContaReceber::ProcessarContasReceber()
{
    // A second call while a split is open is ignored, so the rows already entered are not lost.
    if (m_dmParc || !nClientDataSet->Active() || nClientDataSet->IsEmpty()) return;
    m_recNoParcelar = nClientDataSet->RecNo();
    const QStringList ok{QStringLiteral("Ok")};
    if (Campo(Receber::NUMERONS)->IsNull()) {
        nMessageDlg(TarvoSDividirSomenteNota, mtWarning, ok);
        return;
    }
    // Status 2 and above are refused; GravarParcelas tests the same bound again on the stored row.
    if (Campo(Receber::STATUSCR)->AsInteger() >= 2) {
        nMessageDlg(TarvoSDividirSomenteAberta, mtWarning, ok);
        return;
    }
    // Option 2 selects the split with withheld taxes by due date. A missing option counts as 1,
    // the ordinary split.
    const int regime = VarToIntDef(PegarValorCampo(campos::OPCAOSISTEMA::Tabela,
                                                   campos::OPCAOSISTEMA::VENCIMENTOPISCOFINSCSLL), 1);
    const bool retidos = regime == 2;
    if (retidos) {
        // A hyphen marks the document of an earlier split, such as "120-1", which this mode does
        // not split again.
        if (Campo(Receber::NUMERODCTOCR)->AsString().contains(u'-')) {
            nMessageDlg(TarvoSNotaJaParcelada, mtWarning, ok);
            return;
        }
        // A later invoice of the same series for this client also blocks the split with withheld
        // taxes.
        if (PegarTemRegistro(QStringLiteral("SERVICONOTA"),
                             TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and SERIENS = ? and NUMERONS > ?"),
                                        {Campo(Receber::CODIGOESCRIT)->AsInteger(), Campo(Receber::CODIGOCLIENTE)->AsInteger(),
                                         Campo(Receber::SERIENS)->AsString(), Campo(Receber::NUMERONS)->AsInteger()}))) {
            nMessageDlg(TarvoSNotaPosteriorEmitida, mtWarning, ok);
            return;
        }
    }
    m_calculoRetidosPorVcto = retidos;
    // The counters, totals and bases by date start empty, so nothing from an earlier split enters
    // this one.
    m_seqParcela = 1;
    m_vctoParcelaAnterior = QDate();
    m_totalBaseCsll = m_totalBasePis = m_totalBaseCofins = Decimal();
    m_basesVcto.clear();
    try {
        // The invoice is read before the instalment module is created, so a failure here needs no
        // clean-up.
        CarregarDadosNotaFiscal();
    } catch (const EnException& e) {
        // The invoice cannot be valued (not found, or gross value 0).
        nMessageDlg(e.Message(), mtWarning, ok);
        return;
    }
    m_calculo = std::make_unique<TTarvoCalculoPisCofinsCsll>();
    ConfigurarCadastroParcela();
    // Only the ordinary split starts with a ready first instalment. In the other mode the user
    // enters every row, the first included.
    if (!m_calculoRetidosPorVcto) InserirContaReceberOrig();
    AtualizarPainelParcelas();
}

// Shows the state of the split on the panel. It also serves the closing: once m_dmParc is null it
// hides the panel and detaches both datasets.
void TTarvoDMContaReceber::AtualizarPainelParcelas()
{
    TnPainelDocado& p = Painel(PainelParcelas());
    const bool aberto = m_dmParc != nullptr;
    p.SetVisivel(aberto);
    p.SetDataSet(QStringLiteral("Parcelas"), aberto ? Parcelas() : nullptr);
    p.SetDataSet(QStringLiteral("PrimeiraParcela"), aberto ? m_cdsPrimeira.get() : nullptr);
    // The two modes show different things: the ordinary one the separate first instalment, the
    // other one the four running totals.
    p.SetItemVisivel(QStringLiteral("PrimeiraParcela"), aberto && !m_calculoRetidosPorVcto);
    const std::pair<const char*, Decimal> totais[] = {{"SaldoParcelar", m_origem.SaldoParcelar},
                                                      {"TotalRetido", m_origem.TotalRetido},
                                                      {"TotalImposto", m_origem.TotalImposto},
                                                      {"ValorBrutoNS", m_origem.ValorBrutoNS}};
    for (const auto& [nome, valor] : totais) {
        const QString item = QString::fromLatin1(nome);
        p.SetItemVisivel(item, aberto && m_calculoRetidosPorVcto);
        p.SetTexto(item, aberto && m_calculoRetidosPorVcto ? FormatarValor(valor) : QString());
    }
    AtualizarPainel(PainelParcelas());
}

// Collects what the split needs from the receivable and, for withheld taxes, from its invoice. All
// goes into a local copy that replaces m_origem at the end, so an exception leaves the former
// contents whole.
void TTarvoDMContaReceber::CarregarDadosNotaFiscal()
{
    TnContaReceberOrigem o;
    o.CodigoEscrit = Campo(Receber::CODIGOESCRIT)->AsInteger();
    o.CodigoCliente = Campo(Receber::CODIGOCLIENTE)->AsInteger();
    o.SerieNS = Campo(Receber::SERIENS)->AsString();
    o.NumeroNS = Campo(Receber::NUMERONS)->AsInteger();
    o.NumeroDctoCR = Campo(Receber::NUMERODCTOCR)->AsString();
    o.DataVctoCR = Campo(Receber::DATAVCTOCR)->AsDate();
    o.ValorCR = Campo(Receber::VALORCR)->AsDecimal();
    if (m_calculoRetidosPorVcto) {
        // Builds the subquery that sums the invoice items whose service is marked for the given
        // tax. The tax name becomes a column name, so it must be one of the fixed names passed
        // below.
        auto somaServicos = [](const char* imposto) {
            return QStringLiteral(
                       "(select coalesce(sum(i.VALORTOTALSERVNOTAITEM), 0) from SERVICONOTAITEM i "
                       "join SERVICOESCRIT se on se.CODIGOSERVICOESCRIT = i.CODIGOSERVICOESCRIT "
                       "where i.CODIGOESCRIT = sn.CODIGOESCRIT and i.SERIENS = sn.SERIENS and i.NUMERONS = sn.NUMERONS "
                       "and se.TIPOSERVICO > 0 and se.%1 = '1')").arg(QLatin1String(imposto));
        };
        // Contract and office settings are outer joins, so an invoice lacking them still returns
        // its row, with the tax flags unmarked and the tax codes 0.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral(
                "select sn.ALIQCOFINS, sn.ALIQCSLL, sn.ALIQPIS, sn.VALORBRUTO, "
                "coalesce(sn.VALORINSS, 0) + coalesce(sn.VALORISSRETIDO, 0) + coalesce(sn.VALORIRRF, 0), "
                "(case when sn.VALORIRRF <> 0 then sn.ALIQIRRF else 0 end) "
                "+ (case when sn.VALORINSS <> 0 then sn.ALIQINSS else 0 end), "
                "sc.PIS, sc.COFINS, sc.CSLL, cfg.LIMITEPISCONFINSCSLL, cfg.CODIGOIMPOSTOPISCOFINSCSLL, "
                "cfg.CODIGOIMPOSTOPIS, cfg.CODIGOIMPOSTOCOFINS, cfg.CODIGOIMPOSTOCSLL, cfg.VARIACAOIMPOSTOPISCOFINSCSLL, "
                "cfg.VARIACAOIMPOSTOPIS, cfg.VARIACAOIMPOSTOCOFINS, cfg.VARIACAOIMPOSTOCSLL, %1, %2, %3 "
                "from SERVICONOTA sn "
                "left join SERVICOCONTRATO sc on sc.CODIGOESCRIT = sn.CODIGOESCRIT and sc.CODIGOCLIENTE = ? "
                "left join CFGESCRITORIO cfg on cfg.CODIGOESCRIT = sn.CODIGOESCRIT "
                "where sn.CODIGOESCRIT = ? and sn.SERIENS = ? and sn.NUMERONS = ?")
                .arg(somaServicos("PIS"), somaServicos("COFINS"), somaServicos("CSLL")),
            {o.CodigoCliente, o.CodigoEscrit, o.SerieNS, o.NumeroNS});
        if (!q.next()) throw EnException(TarvoSDividirNotaNaoEncontrada);
        auto dec = [&](int i) { return Decimal::fromVariant(q.value(i), 2); };
        o.AliqCofins = dec(0);
        o.AliqCssl = dec(1);
        o.AliqPis = dec(2);
        o.ValorBrutoNS = dec(3);
        o.TotalImposto = dec(4);
        o.SomaAliquotaComImposto = dec(5);
        o.Pis = Marcado(q.value(6));
        o.Cofins = Marcado(q.value(7));
        o.Csll = Marcado(q.value(8));
        o.LimitePisCofinsCsll = dec(9);
        o.CodigoImpostoPisCofinsCsll = VarToIntDef(q.value(10), 0);
        o.CodigoImpostoPis = VarToIntDef(q.value(11), 0);
        o.CodigoImpostoCofins = VarToIntDef(q.value(12), 0);
        o.CodigoImpostoCsll = VarToIntDef(q.value(13), 0);
        o.VariacaoImpostoPisCofinsCsll = VarToIntDef(q.value(14), 0);
        // A tax without a collection code of its own gets variation -1, which keeps it apart from
        // a real variation 0.
        o.VariacaoImpostoPis = o.CodigoImpostoPis > 0 ? VarToIntDef(q.value(15), 0) : -1;
        o.VariacaoImpostoCofins = o.CodigoImpostoCofins > 0 ? VarToIntDef(q.value(16), 0) : -1;
        o.VariacaoImpostoCsll = o.CodigoImpostoCsll > 0 ? VarToIntDef(q.value(17), 0) : -1;
        const Decimal servPis = dec(18), servCofins = dec(19), servCsll = dec(20);
        q.finish();
        // The gross value divides the three percentages below, so zero must stop here.
        if (o.ValorBrutoNS.sign() == 0) throw EnException(TarvoSDividirNotaValorBrutoZero);
        o.TotalRetido = Decimal();
        // What is left to split is the gross value less INSS, ISS and IRRF already withheld. A
        // gross of 1000.00 with 15.00 withheld leaves 985.00.
        o.SaldoParcelar = o.ValorBrutoNS - o.TotalImposto;
        const Decimal cem(100);
        // The share of the invoice subject to each tax, in percent: services of 800.00 in a gross
        // of 1000.00 give 80.
        o.PercentCsll = servCsll * cem / o.ValorBrutoNS;
        o.PercentPis = servPis * cem / o.ValorBrutoNS;
        o.PercentCofins = servCofins * cem / o.ValorBrutoNS;
    }
    m_origem = o;
}

// Creates the instalment module and gives its dataset the fields of the chosen mode. The flag
// m_calculoRetidosPorVcto must be settled before this, because fields and events both depend on
// it.
void TTarvoDMContaReceber::ConfigurarCadastroParcela()
{
    m_dmParc = CriarDMNovo(QStringLiteral("TTarvoDMContaReceberDiv"));
    TnClientDataSet* ds = Parcelas();
    if (!ds) {
        if (m_dmParc) DestruirDMDefinitivo(m_dmParc);
        // The pointer is cleared before the exception, since a filled m_dmParc means an open
        // split.
        m_dmParc = nullptr;
        throw EnClasseNaoRegistrada(QStringLiteral("TTarvoDMContaReceberDiv"));
    }
    auto decimal = [ds](const QString& nome, const QString& rotulo, int precisao) {
        TnField* f = ds->AddField(nome, TnFieldType::Decimal, 2, precisao);
        f->DisplayLabel = rotulo;
        f->DisplayFormat = QStringLiteral("#,##0.00");
        f->Definicao.DisplayWidth = 20;
        return f;
    };
    ds->AddField(Parc::ESCRIT, TnFieldType::Integer)->Visible = false;
    ds->AddField(Parc::DOCUMENTO, TnFieldType::String, 15)->Visible = false;
    ds->AddField(Parc::VCTO, TnFieldType::Date)->DisplayLabel = QStringLiteral("Data Vencimento");
    if (m_calculoRetidosPorVcto) {
        decimal(Parc::SaldoCsll, QStringLiteral("Saldo CSLL"), 14)->ReadOnly = true;
        decimal(Parc::SaldoPis, QStringLiteral("Saldo PIS"), 14)->ReadOnly = true;
        decimal(Parc::SaldoCofins, QStringLiteral("Saldo COFINS"), 14)->ReadOnly = true;
    }
    decimal(Parc::VALOR, QStringLiteral("Valor"), 18);
    if (m_calculoRetidosPorVcto) {
        decimal(Parc::BaseCsll, QStringLiteral("Base CSLL"), 14)->ReadOnly = true;
        decimal(Parc::ValorCsll, QStringLiteral("Valor CSLL"), 14)->ReadOnly = true;
        decimal(Parc::BasePis, QStringLiteral("Base PIS"), 14)->ReadOnly = true;
        decimal(Parc::ValorPis, QStringLiteral("Valor PIS"), 14)->ReadOnly = true;
        decimal(Parc::BaseCofins, QStringLiteral("Base COFINS"), 14)->ReadOnly = true;
        decimal(Parc::ValorCofins, QStringLiteral("Valor COFINS"), 14)->ReadOnly = true;
    }
    ds->CreateDataSet();
    // The events are hooked after the dataset is created, and every one of them goes back to this
    // data module, which holds the balance.
    ds->AfterInsert = [this](TnClientDataSet& d) { DoParcelaAfterInsert(d); };
    ds->BeforePost = [this](TnClientDataSet& d) { DoParcelaBeforePost(d); };
    ds->BeforeDelete = [this](TnClientDataSet& d) { DoParcelaBeforeDelete(d); };
    ds->OnFieldChange = [this](TnClientDataSet& d, TnField& f) { DoParcelaFieldChange(d, f); };
    if (m_calculoRetidosPorVcto) {
        ds->AfterPost = [this](TnClientDataSet& d) { DoParcelaAfterPostRetido(d); };
        ds->AfterDelete = [this](TnClientDataSet& d) { DoParcelaAfterDeleteRetido(d); };
        ds->BeforeEdit = [this](TnClientDataSet& d) { DoParcelaBeforeEditRetido(d); };
    } else {
        // The ordinary split keeps its first instalment in a dataset of its own, read-only in
        // value, because that value is computed from the other rows.
        m_cdsPrimeira = std::make_unique<TnClientDataSet>();
        m_cdsPrimeira->LogChanges = false;
        m_cdsPrimeira->AddField(Parc::ESCRIT, TnFieldType::Integer)->Visible = false;
        m_cdsPrimeira->AddField(Parc::DOCUMENTO, TnFieldType::String, 15)->Visible = false;
        m_cdsPrimeira->AddField(Parc::VCTO, TnFieldType::Date)->DisplayLabel = QStringLiteral("Data Vencimento");
        TnField* valor = m_cdsPrimeira->AddField(Parc::VALOR, TnFieldType::Decimal, 2, 18);
        valor->DisplayLabel = QStringLiteral("Valor");
        valor->DisplayFormat = QStringLiteral("#,##0.00");
        valor->ReadOnly = true;
        m_cdsPrimeira->CreateDataSet();
    }
}

// The first instalment of the ordinary split: the receivable itself, with
// the suffix "-1", its due date and, for now, its whole value.
void TTarvoDMContaReceber::InserirContaReceberOrig()
{
    // The set exists only in the ordinary split. Old rows are removed first, so a restart leaves
    // exactly one row; document "120" becomes "120-1".
    if (!m_cdsPrimeira) return;
    m_seqParcela = 1;
    while (!m_cdsPrimeira->IsEmpty()) {
        m_cdsPrimeira->First();
        m_cdsPrimeira->Delete();
    }
    m_cdsPrimeira->Append();
    m_cdsPrimeira->FieldByName(Parc::ESCRIT)->SetAsInteger(Campo(Receber::CODIGOESCRIT)->AsInteger());
    m_cdsPrimeira->FieldByName(Parc::DOCUMENTO)
        ->SetAsString(Campo(Receber::NUMERODCTOCR)->AsString() + u'-' + QString::number(m_seqParcela));
    m_cdsPrimeira->FieldByName(Parc::VCTO)->SetAsDate(Campo(Receber::DATAVCTOCR)->AsDate());
    m_cdsPrimeira->FieldByName(Parc::VALOR)->SetAsDecimal(Campo(Receber::VALORCR)->AsDecimal());
    m_cdsPrimeira->Post();
}

// Fills the office and document of a new instalment and, with withheld taxes, prepares the first
// row.
void TTarvoDMContaReceber::DoParcelaAfterInsert(TnClientDataSet& ds)
{
    ds.FieldByName(Parc::ESCRIT)->SetAsInteger(m_origem.CodigoEscrit);
    ds.FieldByName(Parc::DOCUMENTO)->SetAsString(m_origem.NumeroDctoCR);
    if (!m_calculoRetidosPorVcto) return;
    // Once the balance is used up there is nothing left to share, and the new row is taken back at
    // once.
    if (m_origem.SaldoParcelar.sign() <= 0) {
        ds.Cancel();
        return;
    }
    // The row being inserted is not counted yet, so 0 means the first one. Its due date is fixed
    // to the receivable's, and the write is muted because DoChangeVctoCarregarBaseCalculoRetidos
    // refuses that change when it comes from the user.
    if (ds.RecordCount() == 0) {
        TnSuspender s(m_eventosSuspensos);
        ds.FieldByName(Parc::VCTO)->SetAsDate(m_origem.DataVctoCR);
        ds.FieldByName(Parc::VALOR)->Clear();
    }
}

// Checks an instalment before it is posted and, in the ordinary split, takes its value from the
// first instalment.
void TTarvoDMContaReceber::DoParcelaBeforePost(TnClientDataSet& ds)
{
    TnField* valor = ds.FieldByName(Parc::VALOR);
    if (valor->IsNull()) {
        // An empty value becomes 0 without starting the tax calculation, which refuses 0.
        // GravarParcelas rejects such a row later.
        TnSuspender s(m_eventosSuspensos);
        valor->SetAsDecimal(Decimal());
    }
    if (ds.FieldByName(Parc::VCTO)->AsDate() < m_origem.DataVctoCR) {
        nMessageDlg(TarvoSVctoParcelaMenor, mtWarning, {QStringLiteral("Ok")});
        ds.Cancel();
        // The user has already read the message, so the post is stopped by an abort that carries
        // no text.
        throw EAbort();
    }
    if (m_calculoRetidosPorVcto || !m_cdsPrimeira) return;
    // A new row had no share before, so its earlier value counts as 0.
    const Decimal anterior = ds.State() == TnDataSetState::Insert ? Decimal()
                                                                   : Decimal::fromVariant(valor->OldValue(), 2);
    TnField* primeira = m_cdsPrimeira->FieldByName(Parc::VALOR);
    m_cdsPrimeira->Edit();
    // The first instalment takes up the difference so that the sum stays the same. From 1000.00 a
    // new row of 300.00 leaves 700.00; changing that row to 400.00 gives 700 + 300 - 400 = 600.00.
    // The result may fall to zero or below here, and GravarParcelas refuses it.
    primeira->SetAsDecimal(primeira->AsDecimal() + anterior - valor->AsDecimal());
    m_cdsPrimeira->Post();
}

// Gives the value of a deleted instalment back: to the first instalment in the ordinary split, to
// the open balance in the other. It must run before the deletion, while the row can still be read.
void TTarvoDMContaReceber::DoParcelaBeforeDelete(TnClientDataSet& ds)
{
    if (!m_calculoRetidosPorVcto) {
        // Muted deletions give nothing back, because the code that empties the list rebuilds the
        // first instalment itself.
        if (!m_cdsPrimeira || m_cdsPrimeira->IsEmpty() || m_eventosSuspensos) return;
        TnField* primeira = m_cdsPrimeira->FieldByName(Parc::VALOR);
        m_cdsPrimeira->Edit();
        primeira->SetAsDecimal(primeira->AsDecimal() + ds.FieldByName(Parc::VALOR)->AsDecimal());
        m_cdsPrimeira->Post();
        return;
    }
    if (m_eventosSuspensos) return;
    const Decimal retido = TotalRetidosParcela(ds);
    m_origem.TotalRetido = m_origem.TotalRetido - retido;
    // The row had used up its value plus its withheld taxes, so both return to the balance.
    m_origem.SaldoParcelar = RoundValor(m_origem.SaldoParcelar + retido + ds.FieldByName(Parc::VALOR)->AsDecimal(), 2);
    // The date is kept for DoParcelaAfterDeleteRetido, which runs when the row is already gone.
    m_vctoParcelaAnterior = ds.FieldByName(Parc::VCTO)->AsDate();
    AtualizarPainelParcelas();
}

// Forgets the bases of the deleted row's date and takes the row the cursor now stands on as the
// new reference for dates and bases.
void TTarvoDMContaReceber::DoParcelaAfterDeleteRetido(TnClientDataSet& ds)
{
    if (m_eventosSuspensos) return;
    const QDate data = m_vctoParcelaAnterior;
    if (!data.isValid()) m_basesVcto.clear();
    else m_basesVcto.remove(data);
    // With no rows left there is no earlier date, so the next instalment is a first one again.
    if (ds.IsEmpty()) {
        m_vctoParcelaAnterior = QDate();
        return;
    }
    const QDate atual = ds.FieldByName(Parc::VCTO)->AsDate();
    m_basesVcto.insert(atual, {ds.FieldByName(Parc::BaseCsll)->AsDecimal(), ds.FieldByName(Parc::BasePis)->AsDecimal(),
                               ds.FieldByName(Parc::BaseCofins)->AsDecimal()});
    m_vctoParcelaAnterior = atual;
}

// Takes a posted instalment off the balance and records its date and bases for the next one. With
// 985.00 open, a value of 400.00 and 18.60 withheld, 566.40 remains.
void TTarvoDMContaReceber::DoParcelaAfterPostRetido(TnClientDataSet& ds)
{
    if (m_eventosSuspensos) return;
    const Decimal retido = TotalRetidosParcela(ds);
    m_origem.TotalRetido = m_origem.TotalRetido + retido;
    m_origem.SaldoParcelar = RoundValor(m_origem.SaldoParcelar - retido - ds.FieldByName(Parc::VALOR)->AsDecimal(), 2);
    m_vctoParcelaAnterior = ds.FieldByName(Parc::VCTO)->AsDate();
    // The stored bases already include what the date had before this row, so replacing the entry
    // loses nothing when two instalments share a date.
    m_basesVcto.insert(m_vctoParcelaAnterior,
                       {ds.FieldByName(Parc::BaseCsll)->AsDecimal(), ds.FieldByName(Parc::BasePis)->AsDecimal(),
                        ds.FieldByName(Parc::BaseCofins)->AsDecimal()});
    AtualizarPainelParcelas();
}

// A posted row cannot be edited by the user, because posting it again would subtract its whole
// value a second time. The adjustment of the last row in GravarParcelas passes because events are
// muted there.
void TTarvoDMContaReceber::DoParcelaBeforeEditRetido(TnClientDataSet&)
{
    if (!m_eventosSuspensos) throw EnException(TarvoSParcelaNaoEditavel);
}

Decimal TTarvoDMContaReceber::TotalRetidosParcela(TnClientDataSet& ds) const
{
    return RoundValor(ds.FieldByName(Parc::ValorCsll)->AsDecimal() + ds.FieldByName(Parc::ValorPis)->AsDecimal()
                          + ds.FieldByName(Parc::ValorCofins)->AsDecimal(), 2);
}

// Sends a change of due date or value to its calculation. The ordinary split withholds nothing and
// leaves at once.
void TTarvoDMContaReceber::DoParcelaFieldChange(TnClientDataSet&, TnField& field)
{
    if (!m_calculoRetidosPorVcto) return;
    if (field.FieldName().compare(Parc::VCTO, Qt::CaseInsensitive) == 0) DoChangeVctoCarregarBaseCalculoRetidos(field);
    else if (field.FieldName().compare(Parc::VALOR, Qt::CaseInsensitive) == 0) DoChangeValorCalcularRetidos(field);
}

// Checks the due date and loads the tax bases already gathered for that day, to which the
// instalment's own bases will be added.
void TTarvoDMContaReceber::DoChangeVctoCarregarBaseCalculoRetidos(TnField& field)
{
    TnClientDataSet* ds = Parcelas();
    if (!ds || field.IsNull()) return;
    // The row is the first one when none is stored yet, or when row 1 is in edit.
    const bool primeira = ds->RecordCount() == 0 || (ds->State() == TnDataSetState::Edit && ds->RecNo() == 1);
    if (!m_eventosSuspensos && primeira) throw EnException(TarvoSVctoPrimeiraParcela);
    const QDate data = field.AsDate();
    // Dates must not go backwards, but the same day as the previous instalment is allowed.
    if (m_vctoParcelaAnterior.isValid() && data < m_vctoParcelaAnterior) throw EnException(TarvoSParcelaVctoPosterior);
    Decimal saldoCsll, saldoPis, saldoCofins;
    // An earlier instalment of this split falls on the same day, so its bases are carried on
    // without a query. A tax already withheld for the day starts again from 0.
    if (m_basesVcto.contains(data)) {
        const BasesVcto b = m_basesVcto.value(data);
        saldoCsll = m_temCsllRetidoVcto ? Decimal() : b.Csll;
        saldoPis = m_temPisRetidoVcto ? Decimal() : b.Pis;
        saldoCofins = m_temCofinsRetidoVcto ? Decimal() : b.Cofins;
    } else {
        // What the client's other invoices on credit due that day already
        // based and withheld.
        const QString sql = FormatarSelectBasePISCOFINSCSLLVctoNotaPrazo(
                                QStringLiteral(", ALIQCSLL, ALIQPIS, ALIQCOFINS "),
                                QStringLiteral(", sn.ALIQCSLL, sn.ALIQPIS, sn.ALIQCOFINS "),
                                QStringLiteral(" and (not (sn.SerieNS = :pSerieNS and sn.NumeroNS = :pNumeroNS)) "))
                            + QStringLiteral(" group by ALIQCSLL, ALIQPIS, ALIQCOFINS ");
        TnClientDataSet* r = nDMSQLDataSet().ExecutarSQL(
            sql, QVariantMap{{QStringLiteral("pCodigoEscrit"), m_origem.CodigoEscrit},
                             {QStringLiteral("pCodigoCliente"), m_origem.CodigoCliente},
                             {QStringLiteral("pDataInicial"), data}, {QStringLiteral("pDataFinal"), data},
                             {QStringLiteral("pSerieNS"), m_origem.SerieNS},
                             {QStringLiteral("pNumeroNS"), m_origem.NumeroNS}});
        // The result set belongs to this method and is freed on leaving it, also after an
        // exception.
        std::unique_ptr<TnClientDataSet> guarda(r);
        const bool tem = r && !r->IsEmpty();
        if (tem) r->First();
        // Reads one tax. If something was withheld that day its base is spent and the balance is
        // 0; otherwise the base is carried over. A base of 3000.00 with nothing withheld gives a
        // balance of 3000.00.
        auto ler = [&](const char* base, const char* valor, bool& retido, Decimal& saldo) {
            const Decimal v = tem ? r->FieldByName(QLatin1String(valor))->AsDecimal() : Decimal();
            retido = v.sign() != 0;
            saldo = retido || !tem ? Decimal() : r->FieldByName(QLatin1String(base))->AsDecimal();
        };
        ler("BaseCSLL", "ValorCSLL", m_temCsllRetidoVcto, saldoCsll);
        ler("BasePIS", "ValorPIS", m_temPisRetidoVcto, saldoPis);
        ler("BaseCOFINS", "ValorCOFINS", m_temCofinsRetidoVcto, saldoCofins);
    }
    TnSuspender s(m_eventosSuspensos);
    ds->FieldByName(Parc::SaldoCsll)->SetAsDecimal(saldoCsll);
    ds->FieldByName(Parc::SaldoPis)->SetAsDecimal(saldoPis);
    ds->FieldByName(Parc::SaldoCofins)->SetAsDecimal(saldoCofins);
}

// Computes the bases and withheld taxes of an instalment from its typed value. The due date must
// be handled first, because the Saldo fields it fills enter the bases here.
void TTarvoDMContaReceber::DoChangeValorCalcularRetidos(TnField& field)
{
    if (m_eventosSuspensos || field.IsNull()) return;
    TnClientDataSet* ds = Parcelas();
    const Decimal valor = field.AsDecimal();
    if (valor.sign() <= 0) throw EnException(TarvoSValorParcelaInvalido);
    const Decimal cem(100);
    // The typed value is net of the other withheld taxes, so it is brought back to gross. With
    // rates adding up to 1.5, 985.00 / 0.985 gives 1000.00.
    const Decimal baseParcela = RoundValor(valor / ((cem - m_origem.SomaAliquotaComImposto) / cem), 2);
    TnSuspender s(m_eventosSuspensos);
    auto setarBaseRetido = [&](const QString& base, const QString& saldo, const Decimal& percent) {
        // Only the taxable share of the gross counts: 80 percent of 1000.00 is 800.00, and with
        // 3000.00 carried over the base becomes 3800.00.
        const Decimal parte = RoundValor(baseParcela * percent / cem, 2);
        ds->FieldByName(base)->SetAsDecimal(RoundValor(ds->FieldByName(saldo)->AsDecimal() + parte, 2));
    };
    setarBaseRetido(Parc::BaseCsll, Parc::SaldoCsll, m_origem.PercentCsll);
    setarBaseRetido(Parc::BasePis, Parc::SaldoPis, m_origem.PercentPis);
    setarBaseRetido(Parc::BaseCofins, Parc::SaldoCofins, m_origem.PercentCofins);

    // One calculator serves all rows of the split, so every input is set again each time.
    TTarvoCalculoPisCofinsCsll& c = *m_calculo;
    c.Pis = m_origem.Pis;
    c.Cofins = m_origem.Cofins;
    c.Csll = m_origem.Csll;
    c.BasePis = ds->FieldByName(Parc::BasePis)->AsDecimal();
    c.BaseCofins = ds->FieldByName(Parc::BaseCofins)->AsDecimal();
    c.BaseCsll = ds->FieldByName(Parc::BaseCsll)->AsDecimal();
    // A tax the contract does not mark goes in with rate 0.
    c.AliqPis = m_origem.Pis ? m_origem.AliqPis : Decimal();
    c.AliqCofins = m_origem.Cofins ? m_origem.AliqCofins : Decimal();
    c.AliqCsll = m_origem.Csll ? m_origem.AliqCssl : Decimal();
    c.CodigoImpostoPisCofinsCsll = m_origem.CodigoImpostoPisCofinsCsll;
    c.GetCodigoRecolhimentoPis(m_origem.CodigoImpostoPis);
    c.GetCodigoRecolhimentoCofins(m_origem.CodigoImpostoCofins);
    c.GetCodigoRecolhimentoCsll(m_origem.CodigoImpostoCsll);
    c.VariacaoImpostoPisCofinsCsll = m_origem.VariacaoImpostoPisCofinsCsll;
    c.GetVariacaoImpostoPis(m_origem.VariacaoImpostoPis);
    c.GetVariacaoImpostoCofins(m_origem.VariacaoImpostoCofins);
    c.GetVariacaoImpostoCsll(m_origem.VariacaoImpostoCsll);
    // Once any of the three taxes was withheld for this due date, the limit handed over is 0
    // instead of the office's.
    c.Limite = (m_temCsllRetidoVcto || m_temPisRetidoVcto || m_temCofinsRetidoVcto) ? Decimal()
                                                                                    : m_origem.LimitePisCofinsCsll;
    c.CalcularImpostosRetidos();
    ds->FieldByName(Parc::ValorPis)->SetAsDecimal(c.ValorPisRetido());
    ds->FieldByName(Parc::ValorCofins)->SetAsDecimal(c.ValorCofinsRetido());
    ds->FieldByName(Parc::ValorCsll)->SetAsDecimal(c.ValorCsllRetido());
}

// Copies the tax figures of one instalment to the receivable being written, which must already be
// in edit or insert. The running totals need a zero start and one call per row, in order, for the
// last row to be right.
void TTarvoDMContaReceber::SetarValorImpostosRetidosParcela(TnClientDataSet& parcelas, bool ultima)
{
    Decimal baseCsll = parcelas.FieldByName(Parc::BaseCsll)->AsDecimal();
    Decimal basePis = parcelas.FieldByName(Parc::BasePis)->AsDecimal();
    Decimal baseCofins = parcelas.FieldByName(Parc::BaseCofins)->AsDecimal();
    m_totalBaseCsll += baseCsll;
    m_totalBasePis += basePis;
    m_totalBaseCofins += baseCofins;
    if (ultima) {
        // The rounding rest of the bases goes to the last instalment.
        const Decimal limite = Decimal::fromString(QStringLiteral("0.1"));
        auto resto = [&](const Decimal& soma, Decimal& base) {
            const Decimal dif = m_origem.ValorBrutoNS - soma;
            // Only a difference below 0.10 is rounding. With a gross of 1000.00 and bases adding
            // up to 999.99, the last base gains 0.01; a larger gap, as when part of the invoice is
            // not taxed, is left alone.
            if (dif.abs() < limite) base += dif;
        };
        resto(m_totalBaseCsll, baseCsll);
        resto(m_totalBasePis, basePis);
        resto(m_totalBaseCofins, baseCofins);
    }
    Campo(Receber::BASECSLL)->SetAsDecimal(baseCsll);
    Campo(Receber::BASECOFINS)->SetAsDecimal(baseCofins);
    Campo(Receber::BASEPIS)->SetAsDecimal(basePis);
    Campo(Receber::ALIQCSLL)->SetAsDecimal(m_origem.AliqCssl);
    Campo(Receber::ALIQCOFINS)->SetAsDecimal(m_origem.AliqCofins);
    Campo(Receber::ALIQPIS)->SetAsDecimal(m_origem.AliqPis);
    Campo(Receber::VALORCSLL)->SetAsDecimal(parcelas.FieldByName(Parc::ValorCsll)->AsDecimal());
    Campo(Receber::VALORCOFINS)->SetAsDecimal(parcelas.FieldByName(Parc::ValorCofins)->AsDecimal());
    Campo(Receber::VALORPIS)->SetAsDecimal(parcelas.FieldByName(Parc::ValorPis)->AsDecimal());
}

// Fills a new receivable with the data of the one being split; only document, due date and value
// differ between instalments.
void TTarvoDMContaReceber::SetarFieldsPadroesParcela(const QString& documento, const QDate& vcto, const Decimal& valor)
{
    const TnContaReceberOrigem& o = m_origem;
    // m_origem keeps an absent code as 0, which must go back to the table as null and not as code
    // 0.
    auto nuloSeZero = [](int v) { return v == 0 ? QVariant() : QVariant(v); };
    Campo(Receber::NUMERODCTOCR)->SetAsString(documento);
    Campo(Receber::DATAVCTOCR)->SetAsDate(vcto);
    Campo(Receber::VALORCR)->SetAsDecimal(valor);
    Campo(Receber::CODIGOESCRIT)->SetAsInteger(o.CodigoEscrit);
    Campo(Receber::CODIGOCLIENTE)->SetAsInteger(o.CodigoCliente);
    Campo(Receber::SERIENS)->SetValue(o.SerieNS.isEmpty() ? QVariant() : QVariant(o.SerieNS));
    Campo(Receber::NUMERONS)->SetValue(nuloSeZero(o.NumeroNS));
    Campo(Receber::CODIGOCAIXAPLANO)->SetValue(nuloSeZero(o.CodigoCaixaPlano));
    Campo(Receber::STATUSCR)->SetAsInteger(o.StatusCr);
    Campo(Receber::OBSERVCR)->SetValue(o.ObservCr.isEmpty() ? QVariant() : QVariant(o.ObservCr));
    Campo(Receber::CODIGOCAIXACONTA)->SetValue(nuloSeZero(o.CodigoCaixaConta));
    Campo(Receber::DATAEMISSAOCR)->SetAsDate(o.DataEmissaoCR);
    Campo(Receber::NOSSONUMERO)->SetValue(o.NossoNumero);
    Campo(Receber::CODIGOBARRA)->SetValue(o.CodigoBarra.isEmpty() ? QVariant() : QVariant(o.CodigoBarra));
    Campo(Receber::ORIGEMDADO)->SetAsInteger(o.OrigemDado);
}

// Writes the split: checks, locks, adjusts the last row if needed, rewrites the receivable,
// appends the rest and saves. An error undoes the pending changes and leaves the split open;
// success closes it.
void TTarvoDMContaReceber::GravarParcelas()
{
    TnClientDataSet* parcelas = Parcelas();
    if (!parcelas) return;
    // A row still being typed is settled before events are muted, so that its value still enters
    // the balance.
    parcelas->CheckBrowseMode();
    TnSuspender suspensos(m_eventosSuspensos);
    TnField* campoDocumento = Campo(Receber::NUMERODCTOCR);
    const bool numeracao = campoDocumento->Definicao.AutoIncrementar;
    // Automatic numbering is off during the split, otherwise each appended record would be given a
    // proposed number of its own.
    campoDocumento->Definicao.AutoIncrementar = false;
    const bool podeAlterarChave = Recurso().PodeAlterarChave;
    // Runs on success and on failure, since the numbering, the key permission and the flags belong
    // to the registration and outlive the split.
    auto restaurar = [&] {
        campoDocumento->Definicao.AutoIncrementar = numeracao;
        SetPodeAlterarChave(podeAlterarChave);
        SetPodeConfigurarVisual(true);
        m_gravando = false;
    };
    try {
        // Checks, before anything is written.
        if (!m_calculoRetidosPorVcto) {
            // The other instalments must leave something for the first: 1000.00 split into two
            // more of 500.00 leaves 0 and is refused.
            if (m_cdsPrimeira->FieldByName(Parc::VALOR)->AsDecimal().sign() <= 0)
                throw EnException(TarvoSSomaParcelasMaior);
        } else {
            if (parcelas->IsEmpty()) throw EnException(TarvoSNenhumaParcela);
            // Here the whole balance must be shared out. A negative balance is accepted and
            // corrected on the last row below.
            if (m_origem.SaldoParcelar.sign() > 0) throw EnException(TarvoSSaldoAParcelar);
        }
        for (parcelas->First(); !parcelas->Eof(); parcelas->Next())
            if (parcelas->FieldByName(Parc::VALOR)->AsDecimal().sign() <= 0) throw EnException(TarvoSParcelaValorInvalido);

        // GuardarDadosContaReceberOrigem
        m_origem.CodigoCaixaPlano = Campo(Receber::CODIGOCAIXAPLANO)->AsInteger();
        // These fields are read before the receivable is touched, because the appended instalments
        // copy them from m_origem.
        m_origem.StatusCr = Campo(Receber::STATUSCR)->AsInteger();
        m_origem.ObservCr = Campo(Receber::OBSERVCR)->AsString();
        m_origem.CodigoCaixaConta = Campo(Receber::CODIGOCAIXACONTA)->AsInteger();
        m_origem.NossoNumero = Campo(Receber::NOSSONUMERO)->Value();
        m_origem.CodigoBarra = Campo(Receber::CODIGOBARRA)->AsString();
        m_origem.OrigemDado = Campo(Receber::ORIGEMDADO)->AsInteger();
        m_origem.DataEmissaoCR = Campo(Receber::DATAEMISSAOCR)->AsDate();

        // The balance is negative when values plus withheld taxes exceed the total, typically
        // after the last row took all that was left and its taxes came on top.
        const bool deduzir = m_calculoRetidosPorVcto && m_origem.SaldoParcelar.sign() < 0;
        if (deduzir) nMessageDlg(TarvoSRetidosUltimaParcela, mtInformation, {QStringLiteral("Ok")});

        TnTransacaoScope transacao;
        // The receivable, and in the retained-tax split its invoice, are
        // locked and read again: another desktop that settled or changed them
        // since the split opened stops it here.
        nDMSQLDataSet().BloquearRegistro(Receber::Tabela,
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {m_origem.CodigoEscrit, m_origem.NumeroDctoCR}));
        {
            QSqlQuery q = nDMConexao().Executar(
                QStringLiteral("select STATUSCR, VALORCR from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                {m_origem.CodigoEscrit, m_origem.NumeroDctoCR});
            const bool achou = q.next();
            const int status = achou ? VarToIntDef(q.value(0), 0) : 0;
            const Decimal valor = achou ? Decimal::fromVariant(q.value(1), 2) : Decimal();
            q.finish();
            // The comparison is with the value read when the split was opened, on which all
            // instalments were computed.
            if (!achou || valor != m_origem.ValorCR)
                throw EnException(QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente."));
            if (status >= 2) throw EnException(TarvoSDividirSomenteAberta);
        }
        // The invoice is locked too, because AtualizarNotaPelasContas rewrites its taxes and net
        // value at the end.
        if (m_calculoRetidosPorVcto)
            nDMSQLDataSet().BloquearRegistro(QStringLiteral("SERVICONOTA"),
                TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
                           {m_origem.CodigoEscrit, m_origem.SerieNS, m_origem.NumeroNS}));

        if (deduzir) {
            TnSuspender s(m_eventosSuspensos);
            parcelas->Last();
            parcelas->Edit();
            TnField* v = parcelas->FieldByName(Parc::VALOR);
            // With a balance of -18.60, a last instalment of 500.00 becomes 481.40. Its bases and
            // taxes stay as computed, since the change is muted.
            v->SetAsDecimal(RoundValor(v->AsDecimal() - m_origem.SaldoParcelar.abs(), 2));
            parcelas->Post();
        }

        // First instalment: the receivable itself.
        m_totalBaseCsll = m_totalBasePis = m_totalBaseCofins = Decimal();
        m_seqParcela = 1;
        parcelas->First();
        // The document is part of the key and changes from "120" to "120-1", so key changes are
        // allowed just for this post.
        SetPodeAlterarChave(true);
        nClientDataSet->Edit();
        if (m_calculoRetidosPorVcto) {
            campoDocumento->SetAsString(parcelas->FieldByName(Parc::DOCUMENTO)->AsString() + QStringLiteral("-1"));
            Campo(Receber::VALORCR)->SetAsDecimal(parcelas->FieldByName(Parc::VALOR)->AsDecimal());
            // With a single row the first instalment is also the last, and takes the rounding
            // rest.
            SetarValorImpostosRetidosParcela(*parcelas, parcelas->RecordCount() == 1);
        } else {
            campoDocumento->SetAsString(m_cdsPrimeira->FieldByName(Parc::DOCUMENTO)->AsString());
            Campo(Receber::VALORCR)->SetAsDecimal(m_cdsPrimeira->FieldByName(Parc::VALOR)->AsDecimal());
        }
        SetPodeConfigurarVisual(false);
        nClientDataSet->Post();
        SetPodeConfigurarVisual(true);
        SetPodeAlterarChave(podeAlterarChave);

        // With withheld taxes row 1 was just written as the receivable itself and must be skipped.
        // In the ordinary split the first instalment lives in m_cdsPrimeira, so every row here is
        // still to be appended.
        if (m_calculoRetidosPorVcto) parcelas->Next();
        // From here on the cursor moves and hyphenated documents are the program's own, so the
        // scroll handler and the digit filter stand back.
        m_gravando = true;
        const int total = parcelas->RecordCount();
        for (; !parcelas->Eof(); parcelas->Next()) {
            const bool ultima = parcelas->RecNo() == total;
            const QDate vcto = parcelas->FieldByName(Parc::VCTO)->AsDate();
            const Decimal valor = parcelas->FieldByName(Parc::VALOR)->AsDecimal();
            // Appends only from browse state, so an insert that is already open is used instead.
            if (nClientDataSet->State() == TnDataSetState::Browse) nClientDataSet->Append();
            ++m_seqParcela;
            // The counter starts at 1 for the receivable, so the appended documents run "120-2",
            // "120-3" and so on.
            SetarFieldsPadroesParcela(m_origem.NumeroDctoCR + u'-' + QString::number(m_seqParcela), vcto, valor);
            if (m_calculoRetidosPorVcto) SetarValorImpostosRetidosParcela(*parcelas, ultima);
            SetPodeConfigurarVisual(false);
            nClientDataSet->Post();
            SetPodeConfigurarVisual(true);
        }
        // Drops an insert left open after the last post, so that no blank record goes into the
        // save.
        nClientDataSet->Cancel();
        Gravar();
        // The sums read the stored receivables, so this must follow Gravar and stay within the
        // same transaction.
        if (m_calculoRetidosPorVcto) AtualizarNotaPelasContas();
        transacao.Commit();
    } catch (...) {
        // Nothing of the split stays pending on the registration.
        try {
            // A failure during this clean-up is swallowed, so the user is told of the first error
            // and not of a later one.
            if (nClientDataSet->State() != TnDataSetState::Browse) nClientDataSet->Cancel();
            if (nClientDataSet->HouveAlteracoes()) Cancelar();
        } catch (...) {
        }
        restaurar();
        throw;
    }
    restaurar();
    FecharFormParcela();
}

// The invoice's bases and withheld PIS, COFINS and CSLL become the sums over
// all its receivables, and its net value follows.
void TTarvoDMContaReceber::AtualizarNotaPelasContas()
{
    // Builds the sum of one column over the receivables of the invoice row being updated; with
    // none the sum is 0 and not null.
    auto soma = [](const char* coluna) {
        return QStringLiteral("(select coalesce(sum(cr.%1), 0) from CONTARECEBER cr "
                              "where cr.CODIGOESCRIT = SERVICONOTA.CODIGOESCRIT and cr.SERIENS = SERVICONOTA.SERIENS "
                              "and cr.NUMERONS = SERVICONOTA.NUMERONS)").arg(QLatin1String(coluna));
    };
    const QVariantList chave{m_origem.CodigoEscrit, m_origem.SerieNS, m_origem.NumeroNS};
    nDMSQLDataSet().ExecutarSQLDireto(
        QStringLiteral("update SERVICONOTA set BASECSLL = %1, BASEPIS = %2, BASECOFINS = %3, VALORCSLL = %4, "
                       "VALORPIS = %5, VALORCOFINS = %6 where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?")
            .arg(soma("BASECSLL"), soma("BASEPIS"), soma("BASECOFINS"), soma("VALORCSLL"), soma("VALORPIS"),
                 soma("VALORCOFINS")),
        chave);
    // This is a second statement because an SQL update computes its right-hand sides from the old
    // row. Joined to the first one, the net value would use the former CSLL, PIS and COFINS.
    nDMSQLDataSet().ExecutarSQLDireto(
        QStringLiteral("update SERVICONOTA set VALORLIQUIDO = (VALORBRUTO - coalesce(VALORIRRF, 0) - coalesce(VALORCSLL, 0) "
                       "- coalesce(VALORPIS, 0) - coalesce(VALORCOFINS, 0) - coalesce(VALORINSS, 0) "
                       "- coalesce(VALORISSRETIDO, 0)) where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
        chave);
}

// Ends the split, whether written or given up, and frees all it used. It may be called with no
// split open.
void TTarvoDMContaReceber::FecharFormParcela()
{
    // The panel lets go of the rows before they are freed.
    TnDataModule* dm = std::exchange(m_dmParc, nullptr);
    // m_dmParc is already null at this point, so the update detaches both datasets from the panel.
    AtualizarPainelParcelas();
    if (m_cdsPrimeira) m_cdsPrimeira.reset();
    if (dm) DestruirDMDefinitivo(dm);
    m_calculo.reset();
    m_basesVcto.clear();
}
