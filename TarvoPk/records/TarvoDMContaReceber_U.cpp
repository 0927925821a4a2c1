/*
 * Maintains receivables from the proposed document number to the accounting postings. Dataset
 * handlers and ValidarDado check early, while the user can still correct the record; the provider
 * hooks then work in the saving transaction, where the stored rows decide. For a new record the
 * path is AfterInsert, ValidarDado, ConferirNumeroDocumento, the write, and finally the postings,
 * which read the delta because the number may have changed on the way. Invoice series and number,
 * together with status 3, decide which fields can be edited. The accounting module is created on
 * first need and destroyed with this one.
 */
#include "TarvoDMContaReceber_U.h"
#include "TarvoCamposContaReceber.h"
#include "TarvoCamposContaRecebida.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDMPowerParam.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"

N_REGISTRAR_CLASSE(TTarvoDMContaReceber);

namespace Receber = CamposContaReceber;
namespace Recebida = CamposContaRecebida;

void TTarvoDMContaReceber::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    m_gravando = false;
    m_integracaoCriada = false;
    // Cancelling needs both events: the state still says Insert only before the cancel, and the
    // digit limit is lifted only after it has gone through.
    nClientDataSet->BeforeCancel = [this](TnClientDataSet& d) { nClientDataSetBeforeCancel(d); };
    nClientDataSet->AfterCancel = [this](TnClientDataSet& d) { nClientDataSetAfterCancel(d); };
}

void TTarvoDMContaReceber::DataModuleDestroy()
{
    TnDMClientDataSet::DataModuleDestroy();
    // The lookup depends on m_integracaoCriada, so the flag is cleared after the module is
    // destroyed; cleared first, the lookup would return null and leave the module alive.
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
    // An aggregate without GROUP BY returns a row even when nothing matches, so an office without
    // numbered documents shows up as null and starts at "1". With "7", "0012" and "12-2" stored,
    // the maximum is 12 and the result is "13"; leading zeros are not kept.
    const QVariant maior = q.next() ? q.value(0) : QVariant();
    q.finish();
    if (!maior.isValid() || maior.isNull()) return QStringLiteral("1");
    return QString::number(Decimal::fromVariant(maior).toLongLong() + 1);
}

// Returns true when the numbering of this field is handled here, even if no number was given
// because the form is not inserting or the office is still empty. False means another field, a
// field without automatic numbering, or an import.
bool TTarvoDMContaReceber::DMAutoIncrementarCheck(TnField* campo)
{
    if (!campo || campo->FieldName().compare(Receber::NUMERODCTOCR, Qt::CaseInsensitive) != 0) return false;
    // The framework's own check: a field numbered automatically, outside the
    // import.
    if (!campo->Definicao.AutoIncrementar || GetImportacao()) return false;
    if (GetFormInsercao()) {
        TnField* escrit = Campo(Receber::CODIGOESCRIT);
        if (!escrit->IsNull()) {
            campo->SetValue(ProximoNumeroDocumento(escrit->AsInteger()));
            // The mark takes the value as the field holds it after SetValue. ValidarDado and
            // ConferirNumeroDocumento later compare against this mark to tell a proposed number
            // from a typed one.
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
    // The lock comes before the existence check, so that no other taker of the lock can claim a
    // number between the check and the write.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR"), escrit);
    // A number the user typed is not replaced here. Only a proposal may change: if "13" was
    // proposed and is now taken, and 13 is the highest, the record is saved as "14" and the user
    // is told.
    if (!NumeroProposto(QStringLiteral("NUMERODCTOCR"), documento)) return;
    if (!PegarTemRegistro(QStringLiteral("CONTARECEBER"),
                          TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {escrit, documento})))
        return;
    const QString novo = ProximoNumeroDocumento(escrit);
    delta.SetNewValue(QStringLiteral("NUMERODCTOCR"), novo);
    AvisarNumeroSubstituido(QStringLiteral("NUMERODCTOCR"), documento, novo);
}

// Without the digit limit every character passes, so an existing document such as "12-2" can stay
// as it is.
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
        // The office must be filled before the numbering call below, which proposes nothing while
        // CODIGOESCRIT is null. An external office of 0 leaves the field untouched.
        if (escrit != 0) Campo(Receber::CODIGOESCRIT)->SetValue(escrit);
    }
    DMAutoIncrementarCheck(Campo(Receber::NUMERODCTOCR));
}

void TTarvoDMContaReceber::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    // Remembered before the post because the dataset is no longer in Insert afterwards, and
    // AfterPost must know whether a new record has just ended.
    m_estavaInsert = ds.State() == TnDataSetState::Insert;
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

void TTarvoDMContaReceber::nClientDataSetAfterPost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    if (m_estavaInsert) LimitarDocumento(false);
    m_estavaInsert = false;
}

void TTarvoDMContaReceber::nClientDataSetBeforeCancel(TnClientDataSet& ds)
{
    m_estavaInsert = ds.State() == TnDataSetState::Insert;
}

void TTarvoDMContaReceber::nClientDataSetAfterCancel(TnClientDataSet&)
{
    if (m_estavaInsert) LimitarDocumento(false);
    m_estavaInsert = false;
}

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
            // SetValue changes the field and can bring control back into this handler; the flag
            // keeps that nested call from filtering again. It is also released when SetValue
            // throws, otherwise later typing would go unfiltered.
            m_filtrandoDocumento = true;
            try {
                // "12-A3" becomes "123". When no character is left the field becomes null instead
                // of an empty text.
                field.SetValue(aceito.isEmpty() ? QVariant() : QVariant(aceito));
            } catch (...) {
                m_filtrandoDocumento = false;
                throw;
            }
            m_filtrandoDocumento = false;
        }
    }
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    // Either half of the invoice reference can change whether the account is required, so both
    // fields trigger the check.
    if (field.FieldName().compare(Receber::SERIENS, Qt::CaseInsensitive) == 0
        || field.FieldName().compare(Receber::NUMERONS, Qt::CaseInsensitive) == 0)
        GerenciarCampoCodigoConta();
}

void TTarvoDMContaReceber::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    if (m_gravando) return;
    // The base brings a form up to date; headless the field states follow the
    // record as well.
    if (!Form()) ConfigurarCampo(nullptr);
    GerenciarCampoCodigoConta();
}

void TTarvoDMContaReceber::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    TnField* serie = Campo(Receber::SERIENS);
    TnField* numero = Campo(Receber::NUMERONS);
    const int escrit = Campo(Receber::CODIGOESCRIT)->AsInteger();
    // A receivable tied to an invoice can be deleted only when that invoice's CANCELADANS is "1";
    // any other value, blank included, refuses the deletion. Without a complete reference this
    // check is skipped.
    if (!serie->IsNull() && !numero->IsNull()) {
        const QVariant cancelada = PegarValorCampo(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMERONS = ? AND SERIENS = ?"),
                       {escrit, numero->AsInteger(), serie->AsString()}));
        if (cancelada.toString().trimmed() != u"1") throw EnException(TarvoSContaReceberNotaNaoCancelada);
    }
    // Told here already so the record stays in the grid; the saving
    // transaction checks it again against what is stored then.
    VerificarExclusaoComRecebimentos(escrit, Campo(Receber::NUMERODCTOCR)->AsString());
}

// ------------------------------------------------------- checks at save time

void TTarvoDMContaReceber::VerificarExclusaoComRecebimentos(int codigoEscrit, const QString& numeroDcto)
{
    // Only constant names go into the SQL text through arg(); the office and document are bound as
    // parameters. %1 appears twice, so SEQCR is both selected and used for the order in which the
    // receipts are listed.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select %1, %2 from %3 where %4 = ? and %5 = ? order by %1")
            .arg(Recebida::SEQCR, Recebida::DATARCTOCR, Recebida::TABELA, Recebida::CODIGOESCRIT, Recebida::NUMERODCTOCR),
        {codigoEscrit, numeroDcto});
    QStringList recebimentos;
    while (q.next())
        recebimentos << QStringLiteral("seqüência %1 de %2").arg(q.value(0).toInt()).arg(FormatarData(q.value(1).toDate()));
    q.finish();
    if (!recebimentos.isEmpty())
        throw EnException(FormatarTexto(TarvoSContaReceberComRecebimentos,
                                        {numeroDcto, recebimentos.join(QStringLiteral(", "))}));
}

void TTarvoDMContaReceber::VerificarValorContaQuitada(int codigoEscrit, const QString& numeroDcto, const Decimal& valorNovo)
{
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select %1, %2 from %3 where %4 = ? and %5 = ?")
                                            .arg(Receber::STATUSCR, Receber::VALORCR, Receber::TABELA,
                                                 Receber::CODIGOESCRIT, Receber::NUMERODCTOCR),
                                        {codigoEscrit, numeroDcto});
    const bool achou = q.next();
    const int status = achou ? VarToIntDef(q.value(0), 0) : 0;
    const Decimal valorGravado = achou ? Decimal::fromVariant(q.value(1), 2).round(2) : Decimal();
    q.finish();
    // Both sides are compared at two decimals, so 100.004 against a stored 100.00 is no change,
    // while 100.01 is refused. A row that is not found counts as status 0 and passes.
    if (status == 3 && valorNovo.round(2) != valorGravado) throw EnField(Receber::VALORCR, TarvoSValorContaQuitada);
}

void TTarvoDMContaReceber::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                              TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    // A new record has no stored row to protect, so it only gets its number confirmed and skips
    // the checks below.
    if (kind == TnUpdateKind::Insert) {
        ConferirNumeroDocumento(delta);
        return;
    }
    // The stored row is the one of the original key.
    auto original = [&](const QString& c) {
        // If the delta has no old value for a key column, its current value is used.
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

void TTarvoDMContaReceber::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    if (kind != TnUpdateKind::Insert) return;
    // Postings of a new receivable; without the transactions module's
    // postings data module there is nothing to generate.
    TnDMContabilizacaoDovra* ctb = PrepararIntegracaoCtb();
    if (!ctb) return;
    // The values come from the delta, not from the form's fields: ConferirNumeroDocumento writes a
    // replaced number into the delta, and the postings must carry that number.
    CarregarParametrosIntegracao(*ctb, delta.AsInteger(Receber::CODIGOESCRIT),
                                 delta.AsString(Receber::NUMERODCTOCR),
                                 delta.AsInteger(Receber::CODIGOCLIENTE),
                                 delta.Value(Receber::DATAEMISSAOCR).toDate(),
                                 delta.AsDecimal(Receber::VALORCR));
    // Turned off only while the postings are generated and turned back on along both paths,
    // because the same module instance is reused later. The rethrow lets a failure reach the save
    // instead of leaving a receivable without postings unnoticed.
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
    // Configuration may ask for the text before DepoisConfigurar has added the panel; a negative
    // index means there is nowhere to write yet.
    if (!Form() || GetImportacao() || !PodeConfigurarVisual() || m_painelCadastro < 0) return;
    Form()->SetTextoPainelStatus(m_painelCadastro,
                                 FormatarNomeDataCadastro(Receber::CODIGOUSUARIO, Receber::DATAHORALCTO));
}

void TTarvoDMContaReceber::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    m_painelCadastro = form->AdicionarPainelStatus(300);
    MostrarCadastro();
}

void TTarvoDMContaReceber::GerenciarCampoCodigoConta()
{
    // Both halves must be filled for the record to count as invoiced. With only a series or only a
    // number, the account stays required.
    const bool daNota = !Campo(Receber::SERIENS)->IsNull() && !Campo(Receber::NUMERONS)->IsNull();
    EdRequiredField(Receber::CODIGOCAIXAPLANO, !daNota);
}

void TTarvoDMContaReceber::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    if (!nClientDataSet->Active()) return;
    TnField* serie = Campo(Receber::SERIENS);
    TnField* numero = Campo(Receber::NUMERONS);
    const bool quitado = Campo(Receber::STATUSCR)->AsInteger() == 3;

    if (!GetImportacao() && PodeConfigurarVisual()) {
        MostrarCadastro();
        // Runs only on a full pass, where no single field is the sender, so typing in one field
        // does not toggle the account's state.
        if (!sender) EdEnabledField(Receber::CODIGOCAIXAPLANO, serie->IsNull() && numero->IsNull());
    }
    EdEnabledField(Receber::CODIGOCLIENTE, !quitado && serie->IsNull());
    EdEnabledField(Receber::DATAVCTOCR, !quitado);
    EdEnabledField(Receber::VALORCR, !quitado);

    // ConfigurarCampo runs repeatedly, so the flag keeps the button from being added twice. The
    // lambda reads m_integracaoHabilitada when clicked and therefore follows the current record,
    // not the one shown when the button was created.
    if (Form() && !m_botaoIntegracaoCriado) {
        Form()->CriarToolButton(QStringLiteral("Integração Contábil"), QStringLiteral("Integração Contábil"), 122,
                                QStringLiteral("Ctrl+I"), [this] {
                                    if (m_integracaoHabilitada) AbrirIntegracaoContabil();
                                });
        m_botaoIntegracaoCriado = true;
    }
    m_integracaoHabilitada = serie->AsString().isEmpty() && numero->AsInteger() == 0;

    GerenciarCampoCodigoConta();
}

void TTarvoDMContaReceber::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    // Date and user are stamped only for a new or changed record, so merely passing through here
    // does not put the current user's name on someone else's entry.
    if (nClientDataSet->State() == TnDataSetState::Insert || nClientDataSet->HouveAlteracoes()) {
        Campo(Receber::DATAHORALCTO)->SetValue(Now());
        Campo(Receber::CODIGOUSUARIO)->SetValue(nDMConexao().CodigoUsuario());
    }
    Campo(Receber::ORIGEMDADO)->SetValue(OrigemDado());
}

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
        && PegarTemRegistro(Receber::TABELA,
                            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                                       {escrit->AsInteger(), documento->AsString()})))
        throw EnException(TarvoSDocumentoContaReceberExiste);
    TnField* valor = Campo(Receber::VALORCR);
    // The status is looked up only if the value differs from the loaded one at two decimals. The
    // provider repeats the check at save time, since the receivable may be settled by someone else
    // in between.
    if (nClientDataSet->State() == TnDataSetState::Edit
        && Decimal::fromVariant(valor->OldValue(), 2).round(2) != valor->AsDecimal())
        VerificarValorContaQuitada(escrit->AsInteger(), documento->AsString(), valor->AsDecimal());

    TnField* emissao = Campo(Receber::DATAEMISSAOCR);
    TnField* vencimento = Campo(Receber::DATAVCTOCR);
    // Equal dates are accepted: issued on the 10th, a due date of the 10th passes and the 9th is
    // refused. The comparison is skipped while either date is empty.
    if (!emissao->IsNull() && !vencimento->IsNull() && vencimento->AsDate() < emissao->AsDate())
        throw EnField(Receber::DATAVCTOCR, SorviSDataVctoMenorEmissao);

    TnField* plano = Campo(Receber::CODIGOCAIXAPLANO);
    // An account whose TIPOCONTA is 1 cannot be used. A type that does not read as an integer
    // becomes 0 and is not refused here.
    if (!plano->IsNull()
        && VarToIntDef(PegarValorCampo(QStringLiteral("DOVRACONTA"), QStringLiteral("TIPOCONTA"),
                                       TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {plano->AsInteger()})), 0) == 1)
        throw EnField(Receber::CODIGOCAIXAPLANO, SorviSPlanoCaixaSintetico);
}

// ----------------------------------------------------------------- accounting

TnDataModule* TTarvoDMContaReceber::DMIntegracaoCtb() const
{
    // The module is looked up by class and suffix on each call instead of being kept as a pointer,
    // so no stale pointer remains here if it is destroyed elsewhere.
    return m_integracaoCriada ? PegarDM(ClasseDMIntegracaoCtb(), SufixoDMIntegracaoCtb()) : nullptr;
}

// Reuses the module if it already exists and otherwise creates it. Null means its class is not
// registered or has another type, and each caller decides what that means: the save goes on
// without postings, the button reports an error.
TnDMContabilizacaoDovra* TTarvoDMContaReceber::PrepararIntegracaoCtb()
{
    if (TnDataModule* dm = DMIntegracaoCtb())
        if (auto* ctb = dynamic_cast<TnDMContabilizacaoDovra*>(dm)) return ctb;
    if (!nClasseRegistrada(ClasseDMIntegracaoCtb())) return nullptr;
    TnDataModule* dm = CriarDM(ClasseDMIntegracaoCtb(), nullptr, SufixoDMIntegracaoCtb());
    auto* ctb = dynamic_cast<TnDMContabilizacaoDovra*>(dm);
    if (!ctb) {
        // An instance of the wrong type is destroyed at once; m_integracaoCriada is still false,
        // so DataModuleDestroy would not find it.
        if (dm) DestruirDMDefinitivo(dm);
        return nullptr;
    }
    m_integracaoCriada = true;
    ctb->FGeraContabilizacao = gcContaReceber;
    TnpqPowerParam& p = ctb->npqPowerParam;
    p.AddParam(QStringLiteral("pNumeroDcto"), TnTipoParam::String, QStringLiteral("Documento"))
        .SetValue(Campo(Receber::NUMERODCTOCR)->AsString());
    p.AddParam(QStringLiteral("pCodigoCliente"), TnTipoParam::Integer).SetValue(Campo(Receber::CODIGOCLIENTE)->Value());
    return ctb;
}

void TTarvoDMContaReceber::CarregarParametrosIntegracao(TnDMContabilizacaoDovra& ctb, int escrit, const QString& documento,
                                                        int cliente, const QDate& emissao, const Decimal& valor)
{
    TnpqPowerParam& p = ctb.npqPowerParam;
    p.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::Integer).SetAsInteger(escrit);
    p.AddParam(QStringLiteral("pNumeroDcto"), TnTipoParam::String, QStringLiteral("Documento")).SetAsString(documento);
    p.AddParam(QStringLiteral("pCodigoCliente"), TnTipoParam::Integer).SetAsInteger(cliente);
    p.AddParam(QStringLiteral("pDataEmissao"), TnTipoParam::Date).SetAsDate(emissao);
    // The amount travels as a Decimal inside the QVariant, so this call does not convert it to
    // binary floating point, although the parameter is declared Float.
    p.AddParam(QStringLiteral("pValor"), TnTipoParam::Float).SetValue(QVariant::fromValue(valor));
}

void TTarvoDMContaReceber::AbrirIntegracaoContabil()
{
    // With no open record, or with office 0, the command ends silently, as there is no receivable
    // to show postings for.
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty()) return;
    if (Campo(Receber::CODIGOESCRIT)->AsInteger() == 0) return;
    TnDMContabilizacaoDovra* ctb = PrepararIntegracaoCtb();
    if (!ctb) throw EnException(QStringLiteral("A integração contábil não está disponível: a classe %1 não está "
                                               "registrada (carregue a biblioteca do módulo de transações).")
                                    .arg(ClasseDMIntegracaoCtb()));
    CarregarParametrosIntegracao(*ctb, Campo(Receber::CODIGOESCRIT)->AsInteger(),
                                 Campo(Receber::NUMERODCTOCR)->AsString(),
                                 Campo(Receber::CODIGOCLIENTE)->AsInteger(),
                                 Campo(Receber::DATAEMISSAOCR)->AsDate(),
                                 Campo(Receber::VALORCR)->AsDecimal());
    ctb->CarregarContabilizacao();
    // Without a form the postings are still loaded, but no window is opened.
    if (Form()) nMostrarFormModal(ctb);
}

void TTarvoDMContaReceber::LimitarDocumento(bool somenteDigitos)
{
    // The flag is set even without a form, because it also controls DocumentoAceita and the filter
    // in nClientDataSetFieldChange. The form gets an empty character list when no limit applies.
    m_documentoSomenteDigitos = somenteDigitos;
    if (Form())
        Form()->LimitarCaracteres(QStringLiteral("NUMERODCTOCR"),
                                  somenteDigitos && !m_gravando ? CaracteresDocumento() : QString());
}
