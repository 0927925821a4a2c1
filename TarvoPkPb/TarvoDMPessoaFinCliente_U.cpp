/*
 * Edits a client's financial record, keeps its state registration in the mask of the client's
 * state and carries its billing data to the service contracts. Inserting, scrolling and field
 * changes refresh the mask and the dependent fields, and ValidarDado guards the save. Contracts
 * are created in two steps: posting a new record asks for the offices and keeps the answer by
 * client code, and the provider's update step uses that answer once the record is written. For a
 * changed record the same step copies the altered fields to the client's existing contracts.
 */
#include "TarvoDMPessoaFinCliente_U.h"
#include "campos/PESSOAFINCLIENTE.h"
#include "cadastros/RavlaInscrEstadual.h"
#include "cadastros/nClienteSuite.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "campos/ESCRITORIO.h"
#include "campos/ESTAB.h"
#include "campos/PESSOAFINANCEIRO.h"
#include "campos/SERVICOCONTRATO.h"

N_REGISTRAR_CLASSE(TTarvoDMPessoaFinCliente);

namespace Cli = campos::PESSOAFINCLIENTE;

namespace {

// The class and suffix are given alike to CriarDM and DestruirDM, so the instance destroyed is the
// one AtualizarContratos created.
const QString kClasseContrato = QStringLiteral("TTarvoDMServicoContrato");
const QString kSufixoContrato = QStringLiteral("_UptCliente");

// A null that keeps the integer type, for binding empty integer columns.
QVariant nuloInteiro() { return QVariant(QMetaType(QMetaType::Int)); }

} // namespace

// The fields whose change is copied to existing contracts. AtualizarContratos uses each name on
// both sides, so a field added here must have the same name in the contract registration.
const QStringList& TTarvoDMPessoaFinCliente::CamposContrato()
{
    static const QStringList c{Cli::DIAVCTO, Cli::IRRF, Cli::PIS, Cli::COFINS, Cli::CSLL, Cli::INSS,
                               Cli::HONORARIOBALANCO, Cli::CODIGOCAIXACONTA, Cli::VCTOSABDOMFER,
                               Cli::VENCIMENTOFIXOVAR, Cli::LOCALPRESTACAOSERVICO};
    return c;
}

// The contract module exists only if a change was copied to contracts. The pointer is cleared
// before the module is destroyed, so it does not point to a dead object meanwhile.
void TTarvoDMPessoaFinCliente::DataModuleDestroy()
{
    if (FDMServicoContrato) {
        FDMServicoContrato = nullptr;
        DestruirDM(kClasseContrato, kSufixoContrato);
    }
    TnDMClientDataSet::DataModuleDestroy();
}

void TTarvoDMPessoaFinCliente::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    // The client's cost centres and segments, each grid made only when its
    // registration is loaded.
    // The cost centres name the client CodigoCliente.
    const std::pair<const char*, const char*> detalhes[] = {{"TTarvoDMPESSOAFINCLIENTECUSTO", "CodigoPessoaFin=CodigoCliente"},
                                                            {"TTarvoDMPessoaFinClienteSegmento", "CodigoPessoaFin"}};
    // The second text links the detail to this record. Where the names differ it pairs them, as in
    // "CodigoPessoaFin=CodigoCliente".
    for (const auto& [classe, campos] : detalhes)
        if (nClasseRegistrada(QString::fromLatin1(classe)))
            form->CriarDetalhe(QString::fromLatin1(classe), QString::fromLatin1(campos), QString());
}

// A null sender configures everything; otherwise only what depends on the changed field is
// touched. INSCRPROD is enabled and required while PRODUTRURAL is "1", and any other value, null
// included, turns both off.
void TTarvoDMPessoaFinCliente::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    const QString nome = sender ? sender->FieldName().toUpper() : QString();
    if (!sender || nome == Cli::PRODUTRURAL) {
        const bool produtor = Campo(Cli::PRODUTRURAL)->AsString().trimmed() == QLatin1String("1");
        EdRequiredField(Cli::INSCRPROD, produtor);
        EdEnabledField(Cli::INSCRPROD, produtor);
    }
    // Without a master the user has to see the client's code; under a master it comes from there
    // and is hidden. Under a master Insert is offered only while the code is null, so a client
    // that has its record does not get a second one.
    const bool semMestre = nClientDataSet->MasterSource() == nullptr;
    if (!sender || nome == Cli::CODIGOPESSOAFIN) EdVisibleField(Cli::CODIGOPESSOAFIN, semMestre);
    if (!sender && Form() && nClientDataSet->Active())
        Form()->ConfigurarActionForm(nActFInserir, Campo(Cli::CODIGOPESSOAFIN)->IsNull() || semMestre);
}

// Formats the state registration on a full pass or when that field is the sender. The defaults
// below belong to the full pass alone and fill only empty fields, so what the user chose is kept.
void TTarvoDMPessoaFinCliente::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    if (!sender || sender->FieldName().compare(Cli::INSCRESTAD, Qt::CaseInsensitive) == 0) {
        TnField* ie = Campo(Cli::INSCRESTAD);
        if (!ie->IsNull() && !ie->EditMask.isEmpty()) {
            const QString formatado = FormatarConteudoMascara(ie->AsString(), ie->EditMask, ie->Size());
            // Set only when the text differs, so an already formatted value does not count as a
            // change to the record.
            if (formatado != ie->AsString()) ie->SetValue(formatado);
        }
    }
    if (sender) return;
    if (Campo(Cli::LOCALPRESTACAOSERVICO)->AsString().trimmed().isEmpty())
        Campo(Cli::LOCALPRESTACAOSERVICO)->SetValue(QStringLiteral("E"));
    if (Campo(Cli::SITUACAOCLIENTE)->AsString().trimmed().isEmpty())
        Campo(Cli::SITUACAOCLIENTE)->SetValue(QStringLiteral("0"));
    TnField* codigo = Campo(Cli::CODIGOPESSOAFIN);
    // A category of 0 or less means that none was found, and the field stays null.
    if (!codigo->IsNull() && Campo(Cli::CODIGOCATEGEMPRESACLIENTE)->IsNull()) {
        const int categoria = PegarCategoriaEmpresaClienteDaEstab(codigo->AsInteger());
        if (categoria > 0) Campo(Cli::CODIGOCATEGEMPRESACLIENTE)->SetValue(categoria);
    }
}

// Gives INSCRESTAD the mask of the client's state. FChaveConfigEstado holds the state the present
// mask was made for, so scrolling from one SP client to another does no mask lookup.
void TTarvoDMPessoaFinCliente::ConfigurarAutoFormato(TnField* sender)
{
    if (sender || !nClientDataSet->Active()) return;
    TnField* codigo = Campo(Cli::CODIGOPESSOAFIN);
    const QString uf = codigo->IsNull() ? QString() : SiglaEstadoCliente(codigo->AsInteger());
    if (uf == FChaveConfigEstado) return;
    TnField* ie = Campo(Cli::INSCRESTAD);
    // Cleared first, so that a state without a mask does not go on using the one of the state
    // before.
    ie->EditMask.clear();
    const QString mascara = MascaraInscrEstadual(uf);
    if (!mascara.trimmed().isEmpty()) ie->EditMask = PrepararMascara(mascara, true);
    // Stored last: if getting the mask fails, the state is not marked as done and the next call
    // tries again.
    FChaveConfigEstado = uf;
}

// Forgets the state of the present mask, so the next pass builds it again even for a client of the
// same state.
void TTarvoDMPessoaFinCliente::LimparChaveConfig()
{
    FChaveConfigEstado.clear();
}

// Fills a new record from the client's establishment, reached in two lookups: the financial person
// gives company and establishment, and those give the web page, start date and state registration.
void TTarvoDMPessoaFinCliente::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    TnField* codigo = Campo(Cli::CODIGOPESSOAFIN);
    if (!codigo->IsNull()) {
        const QVariantList estab = PegarValorCampo(campos::PESSOAFINANCEIRO::Tabela, QStringLiteral("CODIGOEMPRESA,CODIGOESTAB"),
                                                   TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {codigo->AsInteger()}))
                                       .toList();
        // A person not tied to an establishment, or not found, leaves the three fields as they
        // are.
        if (estab.size() == 2 && !estab.at(1).isNull()) {
            const QVariantList dados =
                PegarValorCampo(campos::ESTAB::Tabela, QStringLiteral("PAGINAINTERNET,DATAINICIOATIV,INSCRESTAD"),
                                TnCondicao(QStringLiteral("CODIGOEMPRESA = ? and CODIGOESTAB = ?"), {estab.at(0), estab.at(1)}))
                    .toList();
            if (dados.size() == 3) {
                Campo(Cli::PAGINAINTERNETCLIENTE)->SetValue(dados.at(0));
                Campo(Cli::DATAINICIOATIVCLIENTE)->SetValue(dados.at(1));
                Campo(Cli::INSCRESTAD)->SetValue(dados.at(2));
            }
        }
    }
    // Comes after INSCRESTAD, because a change of this field formats the registration that was
    // just copied.
    Campo(Cli::PRODUTRURAL)->SetValue(QStringLiteral("0"));
    ConfigurarAutoFormato(nullptr);
}

// The next record may belong to a client of another state, which needs another mask.
void TTarvoDMPessoaFinCliente::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    ConfigurarAutoFormato(nullptr);
}

// A new client code may bring another state, so the mask is checked again.
void TTarvoDMPessoaFinCliente::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    const QString nome = field.FieldName().toUpper();
    if (nome == Cli::PRODUTRURAL) nClientDataSetPRODUTRURALChange();
    else if (nome == Cli::CODIGOPESSOAFIN) ConfigurarAutoFormato(nullptr);
}

// Formats the state registration with the mask of the state in the client's default address, read
// straight from the database and not from the field's EditMask. Then the fields that depend on
// PRODUTRURAL are configured.
void TTarvoDMPessoaFinCliente::nClientDataSetPRODUTRURALChange()
{
    TnField* codigo = Campo(Cli::CODIGOPESSOAFIN);
    TnField* ie = Campo(Cli::INSCRESTAD);
    if (!codigo->IsNull() && !ie->IsNull()) {
        const QVariant mascara = PegarValorCampo(
            QStringLiteral("VENDERECO EN join PESSOAENDERECO PE on PE.CODIGOENDERECO = EN.CODIGOENDERECO "
                           "join ESTADO UF on UF.SIGLAESTADO = EN.SIGLAESTADO"),
            QStringLiteral("UF.MASCINSCRESTAD"),
            TnCondicao(QStringLiteral("PE.CODIGOPESSOAFIN = ? and PE.PADRAO = ?"), {codigo->AsInteger(), QStringLiteral("1")}));
        const QString preparada = mascara.isNull() ? QString() : PrepararMascara(mascara.toString(), true);
        const QString formatado = FormatarConteudoMascara(ie->AsString(), preparada, ie->Size());
        if (formatado != ie->AsString()) ie->SetValue(formatado);
    }
    ChecarConfigurarCampo(Cli::PRODUTRURAL);
}

// While the user is still in the editor, its text may not have reached the field yet, so the
// editor is asked first. Without a form or an editor the field's value is used.
QString TTarvoDMPessoaFinCliente::TextoInscrEstad() const
{
    const std::optional<QString> texto = Form() ? Form()->TextoEditor(Cli::INSCRESTAD) : std::nullopt;
    return texto ? *texto : Campo(Cli::INSCRESTAD)->AsString();
}

void TTarvoDMPessoaFinCliente::SairCampo(TnField& campo)
{
    TnDMClientDataSet::SairCampo(campo);
    if (campo.FieldName().compare(Cli::INSCRESTAD, Qt::CaseInsensitive) == 0) nClientDataSetINSCRESTADDefIntChange();
}

// Checks the registration as soon as the user leaves the field, but only in a record being edited
// or inserted and not during an import. ValidarDado makes the same check on save, with the field's
// value.
void TTarvoDMPessoaFinCliente::nClientDataSetINSCRESTADDefIntChange()
{
    const auto estado = nClientDataSet->State();
    if ((estado != TnDataSetState::Edit && estado != TnDataSetState::Insert) || GetImportacao()) return;
    TnField* codigo = Campo(Cli::CODIGOPESSOAFIN);
    const QString uf = codigo->IsNull() ? QString() : SiglaEstadoCliente(codigo->AsInteger()).trimmed();
    if (!ValidarInscrEstSINTEGRA(TextoInscrEstad(), Campo(Cli::INSCRESTAD)->EditMask, uf, true))
        throw EnException(RavlaSInscrEstadualInvalidaSintegra);
}

void TTarvoDMPessoaFinCliente::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    // An import goes through the base validation alone; the checks below are for typed records.
    if (GetImportacao()) return;
    TnField* dia = Campo(Cli::DIAVCTO);
    if (!dia->IsNull()) {
        const int d = dia->AsInteger();
        // Days up to 31 pass, and so do 98 and 99; 32 or 97, for example, is refused.
        if (d > 31 && d != 98 && d != 99) throw EnField(Cli::DIAVCTO, TarvoSServicoContratoDiaVcto);
    }
    TnField* ie = Campo(Cli::INSCRESTAD);
    TnField* codigo = Campo(Cli::CODIGOPESSOAFIN);
    const QString uf = codigo->IsNull() ? QString() : SiglaEstadoCliente(codigo->AsInteger()).trimmed();
    if (!ValidarInscrEstSINTEGRA(ie->AsString(), ie->EditMask, uf, true))
        throw EnField(Cli::INSCRESTAD, RavlaSInscrEstadualInvalidaSintegra);
    TnField* categoria = Campo(Cli::CODIGOCATEGEMPRESACLIENTE);
    const bool inserindo = nClientDataSet->State() == TnDataSetState::Insert;
    // The category is checked on insert or when it changed, so an old record whose category is no
    // longer accepted can still be saved with other changes. The old value is converted to the
    // field's type first, so a mere difference of type does not count as a change.
    if ((inserindo || categoria->Value() != categoria->Converter(categoria->OldValue())) && !categoria->IsNull() &&
        !SelecaoCategoriaEmpresaClienteEhValida(categoria->AsInteger()))
        throw EnField(Cli::CODIGOCATEGEMPRESACLIENTE, TarvoSCategoriaInvalida);
}

// ------------------------------------------------------------ contracts

void TTarvoDMPessoaFinCliente::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    // Noted before the post, since afterwards the dataset is no longer in the insert state and
    // AfterPost could not tell a new record from an edited one.
    m_postandoInsercao = ds.State() == TnDataSetState::Insert;
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

void TTarvoDMPessoaFinCliente::nClientDataSetAfterPost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    if (!m_postandoInsercao) return;
    // Cleared before the question, so an error raised while asking does not leave the offer
    // pending for the next post.
    m_postandoInsercao = false;
    OferecerContrato(Campo(Cli::CODIGOPESSOAFIN)->AsInteger());
}

// Turns the typed answer into the codes of the offices that exist in ESCRITORIO, in ascending
// order; code 0 is left out. An empty list means that no contract can be made.
QList<int> TTarvoDMPessoaFinCliente::EscritoriosValidos(const QString& resposta)
{
    QList<int> escritorios;
    const TnCondicao cond = FilterInterval(QStringLiteral("CODIGOESCRIT"), resposta);
    // No answer chooses no office.
    if (cond.IsEmpty()) return escritorios;
    // The dataset has to be handed back through DestruirSQL, on the normal way out as well as when
    // reading fails.
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select CODIGOESCRIT from ESCRITORIO where ") + cond.Sql + QStringLiteral(" order by CODIGOESCRIT"),
        cond.Valores);
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const int codigo = ds->FieldByName(campos::ESCRITORIO::CODIGOESCRIT)->AsInteger();
            if (codigo != 0) escritorios << codigo;
        }
    } catch (...) {
        nDMSQLDataSet().DestruirSQL(ds);
        throw;
    }
    nDMSQLDataSet().DestruirSQL(ds);
    return escritorios;
}

// Asks whether to create contracts and for which offices, and keeps the answer for GerarContratos.
// In CRM mode nothing is asked and the office is FCodigoEscritCRM.
void TTarvoDMPessoaFinCliente::OferecerContrato(int codigoCliente)
{
    // An earlier answer for this client is dropped first, so refusing now does not create
    // contracts from it.
    m_contratosOferecidos.remove(codigoCliente);
    QString resposta;
    if (GetModoCRM()) {
        resposta = QString::number(FCodigoEscritCRM);
    } else {
        // The result is the position of the button, so 0 is "Sim"; anything else ends here without
        // contracts.
        if (nMessageDlg(TarvoSGerarContratoCliente, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
            return;
        QString valor;
        // Cancelling counts as an empty answer, which ends in the message about having no office.
        if (!SolicitarDado(QStringLiteral("CodigoEscrit"), TarvoSEscritorioContrato, valor)) valor.clear();
        resposta = valor.trimmed();
    }
    if (EscritoriosValidos(resposta).isEmpty()) {
        nMessageDlg(TarvoSSemEscritorioContrato, mtError, {QStringLiteral("Ok")});
        return;
    }
    // The answer is kept as typed, not as a list of codes; GerarContratos looks the offices up
    // again when the record is written.
    m_contratosOferecidos.insert(codigoCliente, resposta);
}

void TTarvoDMPessoaFinCliente::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                 TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    if (kind == TnUpdateKind::Insert) GerarContratos(delta);
    else if (kind == TnUpdateKind::Modify) AtualizarContratos(delta);
}

// Creates one contract per chosen office from the record just written. Without an answer for this
// client it does nothing.
void TTarvoDMPessoaFinCliente::GerarContratos(TnDeltaRecord& delta)
{
    const int cliente = delta.AsInteger(Cli::CODIGOPESSOAFIN);
    const auto it = m_contratosOferecidos.constFind(cliente);
    if (it == m_contratosOferecidos.constEnd()) return;
    const QString resposta = *it;
    // Forgotten once the record is written; a rolled-back save keeps the
    // answer for the next attempt.
    nDMConexao().AoDesfazer([this, cliente, resposta] { m_contratosOferecidos.insert(cliente, resposta); });
    m_contratosOferecidos.remove(cliente);

    // The client's closing date and note are copied, so a client already closed gets contracts
    // closed in the same way.
    const TnBaixaCliente baixa(cliente);
    const QVariant dia = delta.Value(Cli::DIAVCTO);
    const QString sql = QStringLiteral(
        "insert into SERVICOCONTRATO (CODIGOESCRIT, CODIGOCLIENTE, DIAVCTO, IRRF, PIS, CONSIDLIMPIS, COFINS, "
        "CONSIDLIMCOFINS, CSLL, CONSIDLIMCSLL, INSS, HONORARIOBALANCO, CODIGOCAIXACONTA, DATABAIXACLIENTE, "
        "OBSERVBAIXACLIENTE, VCTOSABDOMFER, VENCIMENTOFIXOVAR, LOCALPRESTACAOSERVICO) values (:pCODIGOESCRIT, "
        ":pCODIGOCLIENTE, :pDIAVCTO, :pIRRF, :pPIS, :pCONSIDLIMPIS, :pCOFINS, :pCONSIDLIMCOFINS, :pCSLL, "
        ":pCONSIDLIMCSLL, :pINSS, :pHONORARIOBALANCO, :pCODIGOCAIXACONTA, :pDATABAIXACLIENTE, "
        ":pOBSERVBAIXACLIENTE, :pVCTOSABDOMFER, :pVENCIMENTOFIXOVAR, :pLOCALPRESTACAOSERVICO)");
    QVariantMap v;
    v.insert(QStringLiteral("pCODIGOCLIENTE"), cliente);
    // Each parameter is "p" plus the column name. A null stays a null of the text type and does
    // not become an empty text.
    for (const QString& c : {Cli::IRRF, Cli::PIS, Cli::COFINS, Cli::CSLL, Cli::INSS, Cli::HONORARIOBALANCO,
                             Cli::LOCALPRESTACAOSERVICO}) {
        const QVariant valor = delta.Value(c);
        v.insert(QStringLiteral("p") + c, valor.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(valor.toString()));
    }
    // The integer columns keep null as null too, while a value that is not a number becomes 0.
    for (const QString& c : {Cli::CODIGOCAIXACONTA, Cli::VCTOSABDOMFER, Cli::VENCIMENTOFIXOVAR}) {
        const QVariant valor = delta.Value(c);
        v.insert(QStringLiteral("p") + c, valor.isNull() ? nuloInteiro() : QVariant(VarToIntDef(valor, 0)));
    }
    for (const char* c : {"pCONSIDLIMPIS", "pCONSIDLIMCOFINS", "pCONSIDLIMCSLL"})
        v.insert(QString::fromLatin1(c), QVariant(QMetaType(QMetaType::QString)));
    v.insert(QStringLiteral("pDIAVCTO"), dia.isNull() ? nuloInteiro() : QVariant(VarToIntDef(dia, 0)));
    v.insert(QStringLiteral("pDATABAIXACLIENTE"), baixa.Baixado() ? QVariant(baixa.DataBaixa()) : QVariant(QMetaType(QMetaType::QDate)));
    v.insert(QStringLiteral("pOBSERVBAIXACLIENTE"), baixa.ObservBaixa().trimmed().isEmpty()
                                                       ? QVariant(QMetaType(QMetaType::QString))
                                                       : QVariant(baixa.ObservBaixa()));
    // The same values serve every office; only pCODIGOESCRIT changes between the inserts.
    for (int escritorio : EscritoriosValidos(resposta)) {
        v.insert(QStringLiteral("pCODIGOESCRIT"), escritorio);
        nDMSQLDataSet().ExecutarSQLDireto(sql, v);
    }
}

// Copies the altered fields to all contracts of the client. When none of the fields in
// CamposContrato changed, it leaves before the contract module is created or opened.
void TTarvoDMPessoaFinCliente::AtualizarContratos(TnDeltaRecord& delta)
{
    QStringList alterados;
    for (const QString& c : CamposContrato())
        if (delta.Alterado(c)) alterados << c;
    if (alterados.isEmpty()) return;
    const int cliente = delta.AsInteger(Cli::CODIGOPESSOAFIN);

    FDMServicoContrato = dynamic_cast<TnDMClientDataSet*>(CriarDM(kClasseContrato, nullptr, kSufixoContrato));
    if (!FDMServicoContrato) throw EnClasseNaoRegistrada(kClasseContrato);
    TnClientDataSet* ds = FDMServicoContrato->nClientDataSet;
    // An instance left open by an earlier save is refreshed, so the copy works on the current
    // rows.
    if (ds->Active()) FDMServicoContrato->Refresh();
    else FDMServicoContrato->Abrir();

    // The range below works on the index fields, so the rows must be ordered by client first. The
    // module outlives this call, so its own order is kept here to be put back.
    const QString ordemAnterior = ds->IndexFieldNames();
    const bool mudouOrdem = ordemAnterior.compare(QLatin1String("CODIGOCLIENTE"), Qt::CaseInsensitive) != 0;
    if (mudouOrdem) ds->SetIndexFieldNames(QStringLiteral("CODIGOCLIENTE"));
    ds->SetRange({cliente}, {cliente});
    try {
        // The offices first: a posted row may move among the rows of the
        // same client.
        QVariantList escritorios;
        for (ds->First(); !ds->Eof(); ds->Next()) escritorios << ds->FieldByName(campos::SERVICOCONTRATO::CODIGOESCRIT)->Value();
        for (const QVariant& escritorio : escritorios) {
            // Each office is looked up again, because posting may have moved the rows; one no
            // longer found is skipped.
            if (!ds->Locate(QStringLiteral("CODIGOESCRIT"), {escritorio})) continue;
            for (const QString& c : alterados) {
                if (ds->State() != TnDataSetState::Edit) ds->Edit();
                ds->FieldByName(c)->SetValue(delta.Value(c));
            }
            if (ds->State() == TnDataSetState::Edit) ds->Post();
        }
        if (ds->ChangeCount() > 0) ds->ApplyUpdates(0);
    } catch (...) {
        // The open edit, the pending changes, the range and the order are all undone, as the
        // module is used again by the next save. The error then goes on to the caller, so the
        // client's own save learns that the contracts failed.
        if (ds->State() == TnDataSetState::Edit) ds->Cancel();
        ds->CancelUpdates();
        ds->CancelRange();
        if (mudouOrdem) ds->SetIndexFieldNames(ordemAnterior);
        throw;
    }
    ds->CancelRange();
    if (mudouOrdem) ds->SetIndexFieldNames(ordemAnterior);
}
