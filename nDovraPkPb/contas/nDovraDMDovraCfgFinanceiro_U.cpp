/*
 * Edits an office's financial settings and carries out the consequences of changing the cash start
 * date. Validation checks the accounts and, once the user confirms, leaves a pending move of the
 * opening balances; the provider step performs it while the row is being saved, and the step after
 * the save reports it. That order matters, because validation clears the pending move and the
 * start of a save clears the report flag. The program edition from PegarProduto decides which
 * receipt fields, menu caption and form actions apply. Posts and deletes are announced to
 * observers through a subject created on first use.
 */
#include "nDovraDMDovraCfgFinanceiro_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaCds.h"
#include "transacoes/SaldoConta.h"
#include "data/nSQLDataSet.h"
#include "campos/CFGESCRITORIO.h"
#include "campos/DOVRACONTA.h"
#include "campos/DOVRAHISTORICO.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDMDovraCfgFinanceiro);

namespace {

const QString kDATAINICIO = QStringLiteral("DATAINICIOUTILDOVRA");
const QString kCONTABILIZA = QStringLiteral("CONTABILIZA");
const QString kUTILCC = QStringLiteral("UTILCENTROCUSTO");
const QString kINICIOCC = QStringLiteral("INICIOUTILCENTROCUSTO");
const QString kUTILCCCTB = QStringLiteral("UTILCENTROCUSTOCTB");
const QString kINICIOCCCTB = QStringLiteral("INICIOUTILCENTROCUSTOCTB");
const QString kCODIGOESCRIT = QStringLiteral("CODIGOESCRIT");
constexpr int kOrigemImplantacao = 9;

// The receipt columns edition 0 does not use (CONTAMULTACRED to
// CODIGOHISTCRED, and CODIGOHISTCONTCRED).
const QStringList& colunasRecebimento()
{
    static const QStringList c = {
        QStringLiteral("CONTAMULTACRED"),    QStringLiteral("CODIGOHISTMULTACRED"),
        QStringLiteral("CONTAJUROSCRED"),    QStringLiteral("CODIGOHISTJUROCRED"),
        QStringLiteral("CONTADESCONTOCRED"), QStringLiteral("CODIGOHISTDESCONTOCRED"),
        QStringLiteral("CONTATARIFACRED"),   QStringLiteral("CODIGOHISTTARIFACRED"),
        QStringLiteral("CODIGOHISTCRED"),    QStringLiteral("CODIGOHISTCONTCRED")};
    return c;
}

// Text made only of blanks counts as empty, and a null field pointer is accepted and gives false.
bool preenchido(const TnField* f) { return f && !f->IsNull() && !f->AsString().trimmed().isEmpty(); }

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// TnSujeitoCfgFinanceiro, and the unique_ptr member needs the complete type to destroy it.
TnDovraDMDovraCfgFinanceiro::TnDovraDMDovraCfgFinanceiro() = default;
TnDovraDMDovraCfgFinanceiro::~TnDovraDMDovraCfgFinanceiro() = default;

void TnDovraDMDovraCfgFinanceiro::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler,
                                                   const QSet<int>& modulos)
{
    // The list may already hold entries of other classes. With 5 before the inherited call and 6
    // after it, only index 5 gets the new caption.
    const int antes = lista.Count();
    TnDMClientDataSet::GerarPrincAction(lista, handler, modulos);
    const QString caption = CaptionMenu();
    for (int i = antes; i < lista.Count(); ++i) lista.Actions()[size_t(i)]->Caption = caption;
}

QString TnDovraDMDovraCfgFinanceiro::CaptionMenu()
{
    return PegarProduto() == 2 ? QStringLiteral("Gerais da Empresa") : QStringLiteral("Configuração Escritório - Novo");
}

QString TnDovraDMDovraCfgFinanceiro::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CODIGOESCRIT") : QString();
}

void TnDovraDMDovraCfgFinanceiro::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    FCodigoEscrit = 0;
    // Only edition 0 goes on from here. The receipt columns it hides must also stop being
    // required, or the user would be asked for a field that is not on screen.
    if (PegarProduto() != 0) return;
    for (const QString& c : colunasRecebimento()) {
        EdRequiredField(c, false);
        EdVisibleField(c, false);
    }
    EdVisibleField(QStringLiteral("COMPLHISTCRED"), false);
    EdVisibleField(QStringLiteral("COMPLHISTCONTCRED"), false);
    EdVisibleField(kCODIGOESCRIT, true);
    EdVisibleField(kCONTABILIZA, false);
}

void TnDovraDMDovraCfgFinanceiro::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    FCodigoEscrit = 0;
    const QStringList tagsCred = {QStringLiteral("Nº Documento [NRDOCUMENTO]"), QStringLiteral("Nome Cliente [NOMECLIFOR]")};
    const QStringList tagsDeb = {QStringLiteral("Nº Documento [NRDOCUMENTO]"), QStringLiteral("Nome Fornecedor [NOMECLIFOR]"),
                                 QStringLiteral("Pagar [CODPAGAR]"),          QStringLiteral("Documento [DESCRDOC]"),
                                 QStringLiteral("Observação [OBSERV]"),       QStringLiteral("Parcelas [QTDPARC]")};
    m_controlesHistorico.clear();
    m_controlesHistorico << TnControleHistorico{QStringLiteral("COMPLHISTDEB"), QStringLiteral("CODIGOHISTDEB"), tagsDeb, {}}
                         << TnControleHistorico{QStringLiteral("COMPLHISTCONTDEB"), QStringLiteral("CODIGOHISTCONTDEB"), tagsDeb, {}};
    if (PegarProduto() != 0)
        m_controlesHistorico
            << TnControleHistorico{QStringLiteral("COMPLHISTCRED"), QStringLiteral("CODIGOHISTCRED"), tagsCred, {}}
            << TnControleHistorico{QStringLiteral("COMPLHISTCONTCRED"), QStringLiteral("CODIGOHISTCONTCRED"), tagsCred, {}};
    // The history text is looked up only with an open dataset and a filled complement; otherwise
    // Historio stays empty and the editor starts without a hint.
    for (TnControleHistorico& c : m_controlesHistorico)
        if (nClientDataSet->Active() && preenchido(Campo(c.CampoComplemento))) c.Historio = DescricaoHistorico(c.CampoHistorico);
    if (form) nExecutarGancho(GanchoControlesHistorico, *this, form);
    if (form && PegarProduto() != 0) {
        // One configuration row per office.
        form->ConfigurarActionForm(nActFInserir, false);
        form->ConfigurarActionForm(nActFExcluir, false);
    }
}

// A null sender configures everything, so both blocks run; otherwise only the block whose switch
// changed does. Each start date is enabled and required together, so a date the user cannot reach
// is not demanded.
void TnDovraDMDovraCfgFinanceiro::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    const QString nome = sender ? sender->FieldName().toUpper() : QString();
    if (!sender || nome == kUTILCC) {
        const bool usa = Campo(kUTILCC)->AsString().trimmed() == QStringLiteral("1");
        EdEnabledField(kINICIOCC, usa);
        EdRequiredField(kINICIOCC, usa);
    }
    if (!sender || nome == kUTILCCCTB || nome == kCONTABILIZA) {
        // Anything but "0" counts as on, blank included. With CONTABILIZA at 0 the dependent date
        // is off even if UTILCENTROCUSTOCTB still holds 1.
        const bool contabiliza = Campo(kCONTABILIZA)->AsString().trimmed() != QStringLiteral("0");
        EdEnabledField(kUTILCCCTB, contabiliza);
        const bool usa = contabiliza && Campo(kUTILCCCTB)->AsString().trimmed() == QStringLiteral("1");
        EdEnabledField(kINICIOCCCTB, usa);
        EdRequiredField(kINICIOCCCTB, usa);
    }
}

// Fills only blank switches, so a choice already made survives. The office must be known first,
// because edition 0 reads the accounting switch from that office's CFGESCRITORIO row; an empty
// value there becomes 0.
void TnDovraDMDovraCfgFinanceiro::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    TnField* escrit = Campo(kCODIGOESCRIT);
    if (!preenchido(escrit)) return;
    if (PegarProduto() == 0 && !preenchido(Campo(kCONTABILIZA))) {
        const QVariant v = PegarValorCampo(campos::CFGESCRITORIO::Tabela, campos::CFGESCRITORIO::CONTABILIZA,
                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit->AsInteger()}));
        const QString c = v.toString().trimmed();
        Campo(kCONTABILIZA)->SetValue(c.isEmpty() ? QStringLiteral("0") : c);
    }
    if (!preenchido(Campo(kUTILCCCTB))) Campo(kUTILCCCTB)->SetValue(QStringLiteral("0"));
}

void TnDovraDMDovraCfgFinanceiro::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, f);
    if (f.FieldName().compare(kCODIGOESCRIT, Qt::CaseInsensitive) == 0) ConfigurarAutoValor(&f);
}

// A blank account passes. A filled one must exist with TIPOCONTA 2, the analytic type; an account
// that is not found gives a null type and is refused with the same message.
void TnDovraDMDovraCfgFinanceiro::validarAnalitica(const QString& campo)
{
    TnField* f = Campo(campo);
    if (!preenchido(f)) return;
    const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {f->AsInteger()}));
    if (tipo.isNull() || tipo.toInt() != 2) throw EnField(campo, TDovraMensagens::ContaAnalitica());
}

QString TnDovraDMDovraCfgFinanceiro::MsgSemCotacao(int escrit, const QDate& data)
{
    // The left join keeps currencies without a quotation on the date, with a null value; an inner
    // join would drop the very rows being sought. Currency code 0 is left out.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select distinct CO.CODIGOMOEDA, MO.NOMEMOEDA, CT.VALORCOTACAO from DOVRACAIXA CA "
                       "join DOVRACONTA CO on CO.CODIGOCONTA = CA.CODIGOCONTA and CO.MODALIDADECONTA = 5 "
                       "join DOVRAMOEDA MO on MO.CODIGOMOEDA = CO.CODIGOMOEDA and MO.CODIGOMOEDA <> 0 "
                       "left join DOVRACOTACAO CT on CT.CODIGOMOEDA = CO.CODIGOMOEDA and CT.DATACOTACAO = ? "
                       "where CA.CODIGOESCRIT = ? and CA.ORIGEMLCTOCAIXA = ? order by CO.CODIGOMOEDA"),
        {data, escrit, kOrigemImplantacao});
    QStringList faltam;
    while (q.next()) {
        // A null quotation is read as zero, so null, zero and negative values all count as
        // lacking.
        const Decimal cotacao = q.value(2).isNull() ? Decimal() : Decimal::fromVariant(q.value(2), 6);
        const QString texto = QStringLiteral("%1 - %2").arg(q.value(0).toInt()).arg(q.value(1).toString().trimmed());
        if (cotacao.sign() <= 0 && !faltam.contains(texto)) faltam << texto;
    }
    if (faltam.isEmpty()) return QString();
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Não é possível atualizar os lançamentos de implantação de saldo. ") + crlf +
           QStringLiteral("Não há cotações na data ") + FormatarData(data) + QStringLiteral(" para as moedas: ") + crlf +
           faltam.join(crlf) + crlf + crlf +
           QStringLiteral("Favor cadastrar, acesse o menu: Cadastros \\ Tabelas / Corações da Moedas");
}

// Asks and checks but moves nothing itself: a confirmed change only fills m_mover, which is used
// when the row is saved.
void TnDovraDMDovraCfgFinanceiro::validarDataInicial()
{
    if (nClientDataSet->State() != TnDataSetState::Edit) return;
    TnField* data = Campo(kDATAINICIO);
    const QDate antiga = data->OldValue().toDate();
    const QDate nova = data->AsDate();
    if (!antiga.isValid() || !nova.isValid() || antiga == nova) return;
    const int escrit = Campo(kCODIGOESCRIT)->AsInteger();
    // Moving the start from the 1st to the 10th is refused if an ordinary entry lies on days 1 to
    // 9; one on the 10th does not block it. An earlier new date skips this check.
    if (nova > antiga &&
        PegarTemRegistro(QStringLiteral("DovraCaixa"),
                         TnCondicao(QStringLiteral("CODIGOESCRIT = ? and OrigemLctoCaixa <> ? and DataCaixa >= ? and DataCaixa < ?"),
                                    {escrit, kOrigemImplantacao, antiga, nova})))
        throw EnField(kDATAINICIO, nDovraSLancamentosAnteriores);
    if (!PegarTemRegistro(QStringLiteral("DovraCaixa"), TnCondicao(QStringLiteral("CODIGOESCRIT = ? and OrigemLctoCaixa = ?"),
                                                                    {escrit, kOrigemImplantacao})))
        return;
    // The result is the index of the chosen button, so 0 is "Sim". Any other answer leaves the
    // opening balances in place, while the date change itself still goes on.
    if (nMessageDlg(nDovraSConfirmaImplantacao, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) return;
    // Opening balances sit on the eve of the start date: a start on the 10th puts them on the 9th,
    // and quotations are sought for that same day.
    const QDate dia = nova.addDays(-1);
    const QString semCotacao = MsgSemCotacao(escrit, dia);
    if (!semCotacao.isEmpty()) throw EnField(kDATAINICIO, semCotacao);
    m_mover = TMovimentoImplantacao{escrit, dia};
}

void TnDovraDMDovraCfgFinanceiro::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    // Drops a move confirmed in an earlier validation, so that only an answer given for the
    // present values can reach the save.
    m_mover.reset();
    if (PegarProduto() != 0)
        for (const char* c : {"CONTAMULTACRED", "CONTAJUROSCRED", "CONTADESCONTOCRED"}) validarAnalitica(QString::fromLatin1(c));
    for (const char* c : {"CONTAMULTADEB", "CONTAJUROSDEB", "CONTADESCONTODEB"}) validarAnalitica(QString::fromLatin1(c));
    validarDataInicial();
    if (Campo(kUTILCC)->AsString().trimmed() != QStringLiteral("1")) Campo(kINICIOCC)->Clear();
}

void TnDovraDMDovraCfgFinanceiro::nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeApplyUpdates(ds);
    // Clears what a failed save may have left, so its message cannot appear after a later one.
    m_moveuImplantacao = false;
}

void TnDovraDMDovraCfgFinanceiro::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                     TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    if (kind != TnUpdateKind::Modify || !m_mover || !delta.Alterado(kDATAINICIO)) return;
    const int escrit = delta.AsInteger(kCODIGOESCRIT);
    const QDate nova = delta.Value(kDATAINICIO).toDate();
    const TMovimentoImplantacao mover = *m_mover;
    // The delta must be the row the user confirmed: same office, and a new date whose eve is the
    // day agreed. Another row leaves the move pending.
    if (mover.Escrit != escrit || mover.Data != nova.addDays(-1)) return;
    m_mover.reset();
    // Part of the row's save: a failure of the save leaves the entries where
    // they were.
    const TnCondicao implantacao(QStringLiteral("CODIGOESCRIT = ? and ORIGEMLCTOCAIXA = ?"), {escrit, kOrigemImplantacao});
    // The affected days are gathered before and after the update, because the entries leave some
    // days and arrive at another, and the balances of both need recalculating. Afterwards the old
    // days could no longer be found.
    QList<TnDiaSaldoConta> dias = DiasSaldoConta(implantacao);
    const int linhas = nDMConexao().ExecuteDirect(
        QStringLiteral("update DovraCaixa set DataCaixa = ? where CODIGOESCRIT = ? and OrigemLctoCaixa = ?"),
        {mover.Data, escrit, kOrigemImplantacao});
    dias += DiasSaldoConta(implantacao);
    AtualizarSaldoConta(dias);
    if (linhas > 0) m_moveuImplantacao = true;
}

void TnDovraDMDovraCfgFinanceiro::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    // Told only when the save went through (a failed one keeps its changes).
    if (std::exchange(m_moveuImplantacao, false) && nClientDataSet->ChangeCount() == 0)
        nShowMessage(nDovraSImplantacaoAtualizada);
}

// TListaCds is attached only if it already exists and the subject has no observer yet, so repeated
// saves do not attach it twice.
void TnDovraDMDovraCfgFinanceiro::anunciar()
{
    if (!FSujeitoCfgFinanceiro) FSujeitoCfgFinanceiro = std::make_unique<TnSujeitoCfgFinanceiro>();
    if (TListaCds::ExisteObjeto() && !FSujeitoCfgFinanceiro->TemObservador()) {
        FSujeitoCfgFinanceiro->CodigoEscrit = FCodigoEscrit;
        FSujeitoCfgFinanceiro->Attach(&TListaCds::GetInstance());
    }
    FSujeitoCfgFinanceiro->Notify();
}

void TnDovraDMDovraCfgFinanceiro::nClientDataSetAfterPost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    FCodigoEscrit = Campo(kCODIGOESCRIT)->AsInteger();
    anunciar();
}

void TnDovraDMDovraCfgFinanceiro::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // Read before the row goes, since after the delete the current record is no longer the deleted
    // one.
    FCodigoEscrit = Campo(kCODIGOESCRIT)->AsInteger();
}

void TnDovraDMDovraCfgFinanceiro::nClientDataSetAfterDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
    anunciar();
}

// Looks the text up at each call instead of returning the stored Historio, so it follows a history
// code changed since configuration. An unbound field name gives an empty text.
QString TnDovraDMDovraCfgFinanceiro::HistoricoDoControle(const QString& campoComplemento) const
{
    for (const TnControleHistorico& c : m_controlesHistorico)
        if (c.CampoComplemento.compare(campoComplemento, Qt::CaseInsensitive) == 0) return DescricaoHistorico(c.CampoHistorico);
    return QString();
}

// "Pagar [CODPAGAR]" gives "[CODPAGAR]"; a caption without a bracket is returned whole.
QString TnDovraDMDovraCfgFinanceiro::TextoTag(const QString& tag)
{
    const qsizetype i = tag.indexOf(u'[');
    return i < 0 ? tag : tag.mid(i);
}

QString TnDovraDMDovraCfgFinanceiro::DescricaoHistorico(const QString& campo) const
{
    const TnField* f = Campo(campo);
    if (!preenchido(f)) return QString();
    return PegarValorCampo(campos::DOVRAHISTORICO::Tabela, campos::DOVRAHISTORICO::DESCRHISTCTB,
                           TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {f->AsInteger()}))
        .toString()
        .trimmed();
}
