#include "TarvoDMContaReceber_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDMPowerParam.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"

N_REGISTRAR_CLASSE(TTarvoDMContaReceber);

void TTarvoDMContaReceber::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    m_gravando = false;
    m_integracaoCriada = false;
    nClientDataSet->BeforeCancel = [this](TnClientDataSet& d) { nClientDataSetBeforeCancel(d); };
    nClientDataSet->AfterCancel = [this](TnClientDataSet& d) { nClientDataSetAfterCancel(d); };
}

void TTarvoDMContaReceber::DataModuleDestroy()
{
    TnDMClientDataSet::DataModuleDestroy();
    if (TnDataModule* dm = DMIntegracaoCtb()) DestruirDMDefinitivo(dm);
    m_integracaoCriada = false;
    DoFormDestroy();
}

QString TTarvoDMContaReceber::PegarVerificaSelecao() { return QStringLiteral("DataVctoCR_MAIORIGUAL;DataVctoCR_MENORIGUAL"); }
QString TTarvoDMContaReceber::ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"); }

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
    const QVariant maior = q.next() ? q.value(0) : QVariant();
    q.finish();
    if (!maior.isValid() || maior.isNull()) return QStringLiteral("1");
    return QString::number(Decimal::fromVariant(maior).toLongLong() + 1);
}

bool TTarvoDMContaReceber::DMAutoIncrementarCheck(TnField* campo)
{
    if (!campo || campo->FieldName().compare(QStringLiteral("NUMERODCTOCR"), Qt::CaseInsensitive) != 0) return false;
    // The framework's own check: a field numbered automatically, outside the
    // import.
    if (!campo->Definicao.AutoIncrementar || GetImportacao()) return false;
    if (GetFormInsercao()) {
        TnField* escrit = Campo(QStringLiteral("CODIGOESCRIT"));
        if (!escrit->IsNull()) {
            campo->SetValue(ProximoNumeroDocumento(escrit->AsInteger()));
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
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR"), escrit);
    if (!NumeroProposto(QStringLiteral("NUMERODCTOCR"), documento)) return;
    if (!PegarTemRegistro(QStringLiteral("CONTARECEBER"),
                          TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {escrit, documento})))
        return;
    const QString novo = ProximoNumeroDocumento(escrit);
    delta.SetNewValue(QStringLiteral("NUMERODCTOCR"), novo);
    AvisarNumeroSubstituido(QStringLiteral("NUMERODCTOCR"), documento, novo);
}

void TTarvoDMContaReceber::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                              TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    if (kind == TnUpdateKind::Insert) ConferirNumeroDocumento(delta);
}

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
        if (escrit != 0) Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(escrit);
    }
    DMAutoIncrementarCheck(Campo(QStringLiteral("NUMERODCTOCR")));
}

void TTarvoDMContaReceber::nClientDataSetBeforePost(TnClientDataSet& ds)
{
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
    if (Form() && !m_filtrandoDocumento && field.FieldName().compare(QStringLiteral("NUMERODCTOCR"), Qt::CaseInsensitive) == 0
        && m_documentoSomenteDigitos && !m_gravando) {
        const QString texto = field.AsString();
        QString aceito;
        for (const QChar c : texto)
            if (DocumentoAceita(c)) aceito += c;
        if (aceito != texto) {
            m_filtrandoDocumento = true;
            try {
                field.SetValue(aceito.isEmpty() ? QVariant() : QVariant(aceito));
            } catch (...) {
                m_filtrandoDocumento = false;
                throw;
            }
            m_filtrandoDocumento = false;
        }
    }
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    if (field.FieldName().compare(QStringLiteral("SERIENS"), Qt::CaseInsensitive) == 0
        || field.FieldName().compare(QStringLiteral("NUMERONS"), Qt::CaseInsensitive) == 0)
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
    TnField* serie = Campo(QStringLiteral("SERIENS"));
    TnField* numero = Campo(QStringLiteral("NUMERONS"));
    if (serie->IsNull() || numero->IsNull()) return;
    const QVariant cancelada = PegarValorCampo(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMERONS = ? AND SERIENS = ?"),
                   {Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(), numero->AsInteger(), serie->AsString()}));
    if (cancelada.toString().trimmed() != u"1") throw EnException(TarvoSContaReceberNotaNaoCancelada);
}

void TTarvoDMContaReceber::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    if (kind != TnUpdateKind::Insert) return;
    // Postings of a new receivable; without the transactions module's
    // postings data module there is nothing to generate.
    TnDMContabilizacaoDovra* ctb = PrepararIntegracaoCtb();
    if (!ctb) return;
    CarregarParametrosIntegracao(*ctb, delta.AsInteger(QStringLiteral("CODIGOESCRIT")),
                                 delta.AsString(QStringLiteral("NUMERODCTOCR")),
                                 delta.AsInteger(QStringLiteral("CODIGOCLIENTE")),
                                 delta.Value(QStringLiteral("DATAEMISSAOCR")).toDate(),
                                 delta.AsDecimal(QStringLiteral("VALORCR")));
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
                                 FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO")));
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
    const bool daNota = !Campo(QStringLiteral("SERIENS"))->IsNull() && !Campo(QStringLiteral("NUMERONS"))->IsNull();
    EdRequiredField(QStringLiteral("CODIGOCAIXAPLANO"), !daNota);
}

void TTarvoDMContaReceber::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    if (!nClientDataSet->Active()) return;
    TnField* serie = Campo(QStringLiteral("SERIENS"));
    TnField* numero = Campo(QStringLiteral("NUMERONS"));
    const bool quitado = Campo(QStringLiteral("STATUSCR"))->AsInteger() == 3;

    if (!GetImportacao() && PodeConfigurarVisual()) {
        MostrarCadastro();
        if (!sender) EdEnabledField(QStringLiteral("CODIGOCAIXAPLANO"), serie->IsNull() && numero->IsNull());
    }
    EdEnabledField(QStringLiteral("CODIGOCLIENTE"), !quitado && serie->IsNull());
    EdEnabledField(QStringLiteral("DATAVCTOCR"), !quitado);
    EdEnabledField(QStringLiteral("VALORCR"), !quitado);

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
    if (nClientDataSet->State() == TnDataSetState::Insert || nClientDataSet->HouveAlteracoes()) {
        Campo(QStringLiteral("DATAHORALCTO"))->SetValue(Now());
        Campo(QStringLiteral("CODIGOUSUARIO"))->SetValue(nDMConexao().CodigoUsuario());
    }
    Campo(QStringLiteral("ORIGEMDADO"))->SetValue(OrigemDado());
}

void TTarvoDMContaReceber::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* escrit = Campo(QStringLiteral("CODIGOESCRIT"));
    TnField* documento = Campo(QStringLiteral("NUMERODCTOCR"));
    // A number the form proposed is taken again when the record is saved
    // (ConferirNumeroDocumento), so another desktop's use of it meanwhile is
    // no error.
    if (nClientDataSet->State() == TnDataSetState::Insert
        && !NumeroProposto(documento->FieldName(), documento->Value())
        && PegarTemRegistro(QStringLiteral("CONTARECEBER"),
                            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                                       {escrit->AsInteger(), documento->AsString()})))
        throw EnException(TarvoSDocumentoContaReceberExiste);

    TnField* emissao = Campo(QStringLiteral("DATAEMISSAOCR"));
    TnField* vencimento = Campo(QStringLiteral("DATAVCTOCR"));
    if (!emissao->IsNull() && !vencimento->IsNull() && vencimento->AsDate() < emissao->AsDate())
        throw EnField(QStringLiteral("DATAVCTOCR"), SorviSDataVctoMenorEmissao);

    TnField* plano = Campo(QStringLiteral("CODIGOCAIXAPLANO"));
    if (!plano->IsNull()
        && VarToIntDef(PegarValorCampo(QStringLiteral("DOVRACONTA"), QStringLiteral("TIPOCONTA"),
                                       TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {plano->AsInteger()})), 0) == 1)
        throw EnField(QStringLiteral("CODIGOCAIXAPLANO"), SorviSPlanoCaixaSintetico);
}

// ----------------------------------------------------------------- accounting

TnDataModule* TTarvoDMContaReceber::DMIntegracaoCtb() const
{
    return m_integracaoCriada ? PegarDM(ClasseDMIntegracaoCtb(), SufixoDMIntegracaoCtb()) : nullptr;
}

TnDMContabilizacaoDovra* TTarvoDMContaReceber::PrepararIntegracaoCtb()
{
    if (TnDataModule* dm = DMIntegracaoCtb())
        if (auto* ctb = dynamic_cast<TnDMContabilizacaoDovra*>(dm)) return ctb;
    if (!nClasseRegistrada(ClasseDMIntegracaoCtb())) return nullptr;
    TnDataModule* dm = CriarDM(ClasseDMIntegracaoCtb(), nullptr, SufixoDMIntegracaoCtb());
    auto* ctb = dynamic_cast<TnDMContabilizacaoDovra*>(dm);
    if (!ctb) {
        if (dm) DestruirDMDefinitivo(dm);
        return nullptr;
    }
    m_integracaoCriada = true;
    ctb->FGeraContabilizacao = gcContaReceber;
    TnpqPowerParam& p = ctb->npqPowerParam;
    p.AddParam(QStringLiteral("pNumeroDcto"), TnTipoParam::String, QStringLiteral("Documento"))
        .SetValue(Campo(QStringLiteral("NUMERODCTOCR"))->AsString());
    p.AddParam(QStringLiteral("pCodigoCliente"), TnTipoParam::Integer).SetValue(Campo(QStringLiteral("CODIGOCLIENTE"))->Value());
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
    p.AddParam(QStringLiteral("pValor"), TnTipoParam::Float).SetValue(QVariant::fromValue(valor));
}

void TTarvoDMContaReceber::AbrirIntegracaoContabil()
{
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty()) return;
    if (Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger() == 0) return;
    TnDMContabilizacaoDovra* ctb = PrepararIntegracaoCtb();
    if (!ctb) throw EnException(QStringLiteral("A integração contábil não está disponível: a classe %1 não está "
                                               "registrada (carregue a biblioteca do módulo de transações).")
                                    .arg(ClasseDMIntegracaoCtb()));
    CarregarParametrosIntegracao(*ctb, Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(),
                                 Campo(QStringLiteral("NUMERODCTOCR"))->AsString(),
                                 Campo(QStringLiteral("CODIGOCLIENTE"))->AsInteger(),
                                 Campo(QStringLiteral("DATAEMISSAOCR"))->AsDate(),
                                 Campo(QStringLiteral("VALORCR"))->AsDecimal());
    ctb->CarregarContabilizacao();
    if (Form()) nMostrarFormModal(ctb);
}
