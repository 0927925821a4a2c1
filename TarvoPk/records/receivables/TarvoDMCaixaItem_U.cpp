/*
 * Keeps the items of a cash entry consistent with three other things: the entry's running total,
 * the variable-service rows and the titles being received or paid. AtualizarValores holds the
 * total, partial and remaining values that the hooks, the title list and the panel share.
 * ValidarDado reserves an item's value there before saving, and the provider hooks then create,
 * replace or undo the service rows. BuscarContasClientes fills the list of titles and
 * LiquidarTitulo settles one of them as a receipt or a payment tied to the entry. The entry's
 * number, date and total must reach AtualizarValores first, because the other methods read them
 * from the members it sets.
 */
#include "TarvoDMCaixaItem_U.h"
#include "TarvoDMContaRecebida_U.h"
#include "records/contracts/TarvoDMServicoVariavel_U.h"
#include "caixa/TarvoCaixaAntigo.h"
#include "caixa/TarvoDMCaixa_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nDataSetProvider.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMPowerParam.h"
#include "campos/CAIXA.h"
#include "campos/CFGESCRITORIO.h"
#include "campos/CONTARECEBER.h"
#include "campos/SERVICOVARIAVEL.h"
#include <QMap>
#include <QSqlQuery>
#include <QPair>

N_REGISTRAR_CLASSE(TTarvoDMCaixaItem);

namespace {

const QString kSITANTECIPACAO = QStringLiteral("SITANTECIPACAO");
const QString kCODIGOESCRIT = QStringLiteral("CODIGOESCRIT");
const QString kSEQLCTO = QStringLiteral("SEQLCTO");
const QString kCODIGOSERVICOESCRIT = QStringLiteral("CODIGOSERVICOESCRIT");
const QString kVALORCAIXAITEM = QStringLiteral("VALORCAIXAITEM");
// Values passed to Locate with this key go in the order office, service, entry, which differs from
// the argument order of ChavePgtoAntecip.
const QString kChaveItem = QStringLiteral("CODIGOESCRIT;CODIGOSERVICOESCRIT;SEQLCTO");

bool nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString Data(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Lines of the open titles.
QString LinhaReceber(const TDadosContaReceber& d, bool parcial)
{
    // The trailing " *" marks a title that already has receipts, so the value shown is a balance.
    // A note number of 0 is printed as empty text, while the separators stay in place.
    return FormatarTexto(QStringLiteral("%s - %s %s - %s - %s") + (parcial ? QStringLiteral(" *") : QString()),
                         {Data(d.FDataVcto), d.FNumeroDctoCR, d.FSerieNS,
                          d.FNumeroNS ? QString::number(d.FNumeroNS) : QString(), FormatarValor(d.FValorCR)});
}

QString LinhaPagar(const TDadosContaPagar& d, bool parcial)
{
    // The person's code is part of the line because a payable is identified by person and document
    // number together.
    return FormatarTexto(QStringLiteral("%s - %s - %s - %s") + (parcial ? QStringLiteral(" *") : QString()),
                         {Data(d.FDataVcto), QString::number(d.FCodigoPessoa), d.FNumeroDctoCP,
                          FormatarValor(d.FValorCP)});
}

// The next free sequence of a receipt or payment of one document, taken
// under the lock of the document's numbers inside the current transaction;
// above 9999 there is none.
qint64 ProximaSequencia(const QString& tabela, const QString& campo, const TnCondicao& cond, const QString& documento)
{
    const qint64 seq = nDMSQLDataSet().PegarCodigoVago(tabela, campo, cond);
    if (seq > 9999) throw EnException(FormatarTexto(TarvoSSequenciaEsgotada, {documento}));
    return seq;
}

// Null values and empty strings both clear the field, so it is stored as null. A numeric zero is
// neither and is written as it is.
void LimparOuDefinir(TnField* f, const QVariant& v)
{
    if (nulo(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) f->Clear();
    else f->SetValue(v);
}

} // namespace

TTarvoDMCaixaItem::~TTarvoDMCaixaItem()
{
    if (cdsSomaCaixaItem) nDMSQLDataSet().DestruirSQL(cdsSomaCaixaItem);
}

// Builds the text that ties an advance to the item consuming it, zero-padded to 4, 6 and 4 digits:
// office 1, entry 250 and service 12 give "00010002500012". The widths are minimums, so a longer
// number lengthens the key instead of being cut. Rows are found by comparing this text, so a new
// format would no longer match stored keys.
QString TTarvoDMCaixaItem::ChavePgtoAntecip(int escrit, int seq, int servico)
{
    return QStringLiteral("%1%2%3")
        .arg(escrit, 4, 10, QLatin1Char('0'))
        .arg(seq, 6, 10, QLatin1Char('0'))
        .arg(servico, 4, 10, QLatin1Char('0'));
}

// Marks a receipt or payment as born from a cash entry: office 1 and entry 250 give
// "CX0001000250". LiquidarTitulo writes it and BuscarContasClientes searches by it, so both must
// use this same function.
QString TTarvoDMCaixaItem::ChaveRelacCaixa(int escrit, int seq)
{
    return QStringLiteral("CX%1%2").arg(escrit, 4, 10, QLatin1Char('0')).arg(seq, 6, 10, QLatin1Char('0'));
}

// ------------------------------------------------------------------ hooks

void TTarvoDMCaixaItem::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    TnPainelDocado::Item& lista = Painel(PainelConta()).ItemPorNome(QStringLiteral("Titulos"));
    // Only marking settles a title. Unmarking returns false without calling anything, so a
    // settlement is not undone from this list.
    lista.AoMarcar = [this](int linha, bool marcado) { return marcado && MarcarTitulo(linha); };
    lista.AoAtivar = [this](int linha) { actAbrirContaPagarReceber(linha); };
}

// An index outside the list falls back to the first title, while an empty list does nothing.
void TTarvoDMCaixaItem::actAbrirContaPagarReceber(int indice)
{
    if (FDados.empty()) return;
    if (indice < 0 || indice >= int(FDados.size())) indice = 0;
    // Lists of settled titles hold null entries, so their lines have nothing to open.
    const TDados* dados = FDados[size_t(indice)].get();
    if (!dados) return;
    const bool receber = dados->FTipoConta == 1;
    const QString classe = receber ? QStringLiteral("TTarvoDMContaReceber") : QStringLiteral("TTarvoDMContaPagar");
    // The suffix asks for an instance of this registration under a name of its own, apart from the
    // one named by the class alone. It is refreshed after opening so that the Locate below works
    // on current rows.
    auto* dm = CriarDMComo<TnDMClientDataSet>(classe, nullptr, QStringLiteral("_CaixaItem"));
    if (!dm) throw EnClasseNaoRegistrada(classe);
    dm->Abrir();
    dm->Refresh();
    if (receber) {
        const auto* cr = static_cast<const TDadosContaReceber*>(dados);
        dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {FCodigoEscritorio, cr->FNumeroDctoCR});
    } else {
        const auto* cp = static_cast<const TDadosContaPagar*>(dados);
        dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;CODIGOPESSOA;NUMERODCTOCP"),
                                   {FCodigoEscritorio, cp->FCodigoPessoa, cp->FNumeroDctoCP});
    }
    nMostrarFormModal(dm);
}

void TTarvoDMCaixaItem::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    bool ok = false;
    const int escrit = nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")).toInt(&ok);
    // Without a numeric office in the session the code becomes -1, and this value goes into the
    // conditions of the queries that follow.
    FCodigoEscritorio = ok ? escrit : -1;
    if (auto* sv = ServicoVariavel()) sv->Abrir();
    // ConfigurarCampo ignores the value 4 while this flag is off. It is switched on only after the
    // base configuration and the opening of the variable services have finished.
    FChamarAcaoALT_I = true;
    if (form)
        form->CriarToolButton(QStringLiteral("ServicoVarPgtoAntecip"), QStringLiteral("Pagamento de Antecipação de Clientes"),
                              196, QStringLiteral("Alt+I"), [this] { ChamarPagamentoAntecipacao(); });
    AtualizarPainelConta();
}

void TTarvoDMCaixaItem::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    if (field.FieldName().compare(kSITANTECIPACAO, Qt::CaseInsensitive) == 0) ChecarConfigurarCampo(kSITANTECIPACAO);
}

void TTarvoDMCaixaItem::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    if (!FChamarAcaoALT_I || !sender || sender->FieldName().compare(kSITANTECIPACAO, Qt::CaseInsensitive) != 0) return;
    // Choosing 4 on a new row means paying with an advance, so the row is not typed by hand and
    // the advance process takes over. On an existing row nothing starts here, and ValidarDado
    // refuses the change to 4.
    if (nClientDataSet->State() == TnDataSetState::Insert && !sender->IsNull() && sender->AsInteger() == 4)
        ChamarPagamentoAntecipacao();
}

void TTarvoDMCaixaItem::ChamarPagamentoAntecipacao()
{
    if (!FPgtoAntecipHabilitado) return;
    const QString classe = QStringLiteral("TTarvoDPCaixaItemPgtoAntecip");
    auto* dp = dynamic_cast<TnDMPowerParam*>(CriarDMNovo(classe));
    if (!dp) throw EnClasseNaoRegistrada(classe);
    TnDMGuard guarda(dp);
    const QVariant cliente = PegarValorCampo(campos::CAIXA::Tabela, campos::CAIXA::CODIGOCLIENTE,
                                             TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SEQLCTO = ?"),
                                                        {FCodigoEscritorio, FSeqLcto}));
    dp->Param(QStringLiteral("pSeqLcto")).SetValue(QString::number(FSeqLcto));
    dp->Param(QStringLiteral("pCodigoEscrit")).SetValue(QString::number(FCodigoEscritorio));
    // An entry without a client passes -1, so the parameter carries a number in every case.
    dp->Param(QStringLiteral("pCodigoCliente")).SetValue(QString::number(nulo(cliente) ? -1 : cliente.toInt()));
    dp->Param(QStringLiteral("pSitAntecipacao")).SetValue(FTipoConta == 1 ? QStringLiteral("2") : QStringLiteral("3"));
    // The row being typed is dropped before the process starts, because the process appends its
    // own item through this same dataset and would otherwise meet a pending insert or edit.
    const TnDataSetState estado = nClientDataSet->State();
    if (estado == TnDataSetState::Insert || estado == TnDataSetState::Edit) nClientDataSet->Cancel();
    // The process lists the advances and, for the one picked, appends the
    // item through this registration; on a form it is shown over it.
    if (!nMostrarProcessoModal(*dp, 720, 320)) dp->ExecutarProcesso();
}

void TTarvoDMCaixaItem::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    // Called ahead of the base handler, as BuscarContasClientes and LiquidarTitulo also call it
    // before their first query.
    VerificarCaixaAntigo();
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
}

void TTarvoDMCaixaItem::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    TnField* sit = Campo(kSITANTECIPACAO);
    // Fills only a null field, so a 4 already set stays. The defaults, 2 for type 1 and 3
    // otherwise, are values that ValidarDado accepts for those types.
    if (sit->IsNull()) sit->SetValue(FTipoConta == 1 ? 2 : 3);
}

// Checks the advance situation and then reserves the item's value in the entry's sums. An edit
// first takes the old value out and then adds the new one: with a total of 100 and a partial of 60
// that includes this item at 20, changing it to 50 gives 60 - 20 = 40, then 40 + 50 = 90, leaving
// 10.
void TTarvoDMCaixaItem::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* sit = Campo(kSITANTECIPACAO);
    // A null situation counts as 0, which neither type accepts. Type 1 takes 2 or 4 and type 2
    // takes 3 or 4.
    const int s = sit->IsNull() ? 0 : sit->AsInteger();
    if (FTipoConta == 1 && s != 2 && s != 4)
        throw EnField(kSITANTECIPACAO, FormatarTexto(TarvoSSitAntecipacaoErrada, {QStringLiteral("Cliente")}));
    if (FTipoConta == 2 && s != 3 && s != 4)
        throw EnField(kSITANTECIPACAO, FormatarTexto(TarvoSSitAntecipacaoErrada, {QStringLiteral("Escritório")}));

    const int escrit = Campo(kCODIGOESCRIT)->AsInteger();
    const int seq = Campo(kSEQLCTO)->AsInteger();
    if (nClientDataSet->State() == TnDataSetState::Edit) {
        const QVariant antiga = sit->OldValue();
        // An existing item cannot become an advance payment, since only the advance process
        // creates those. An item that was already 4 may still be edited.
        if (s == 4 && (nulo(antiga) || antiga.toInt() != 4)) throw EnException(TarvoSCaixaItemAltI);
        const Decimal anterior = Decimal::fromVariant(Campo(kVALORCAIXAITEM)->OldValue(), 2);
        AtualizarValores(anterior, Decimal(), Decimal(), 1, escrit, seq, QDate(), true);
    }
    // A zero value allocates nothing: adding it would take the zero as the
    // entry's value.
    const Decimal valor = Campo(kVALORCAIXAITEM)->AsDecimal();
    if (valor.isZero()) return;
    // AtualizarValores keeps the new sums even when it returns false, so the value must be taken
    // out again before the refusal. For a new item of 30 with a total of 100 and a partial of 80,
    // the partial goes to 110, is refused and returns to 80.
    if (!AtualizarValores(valor, Decimal(), Decimal(), 0, escrit, seq, QDate(), true)) {
        AtualizarValores(valor, Decimal(), Decimal(), 1, escrit, seq, QDate(), true);
        throw EnException(TarvoSCaixaItemTotalSuperior);
    }
}

void TTarvoDMCaixaItem::DataModuleDestroy()
{
    if (cdsSomaCaixaItem) nDMSQLDataSet().DestruirSQL(cdsSomaCaixaItem);
    TnDMClientDataSet::DataModuleDestroy();
}

void TTarvoDMCaixaItem::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // The value is remembered here because the row is no longer current once the deletion is done,
    // and nClientDataSetAfterDelete needs it to reduce the partial.
    FValorCaixaItem = Campo(kVALORCAIXAITEM)->AsDecimal();
}

void TTarvoDMCaixaItem::nClientDataSetAfterDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
    // Entry -1 and an invalid date tell AtualizarValores to keep the entry and date it already
    // has.
    AtualizarValores(FValorCaixaItem, Decimal(), Decimal(), 1, FCodigoEscritorio, -1, QDate(), true);
    FValorCaixaItem = Decimal();
}

void TTarvoDMCaixaItem::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                           TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    // Only deletions are handled before the item's own row is written. Inserts and changes wait
    // for nDataSetProviderAfterUpdateRecord.
    if (kind != TnUpdateKind::Delete) return;
    const QVariant sit = delta.Value(kSITANTECIPACAO);
    DesfazerServicoVariavel(delta.Value(kCODIGOESCRIT).toInt(), delta.Value(kCODIGOSERVICOESCRIT).toInt(),
                            delta.Value(kSEQLCTO).toInt(), nulo(sit) ? 0 : sit.toInt());
}

// Brings the variable services in line with the saved item. With a client and a situation other
// than 4, the item has a service row of its own, created on insert and replaced on change.
// Otherwise only a change matters, and it adjusts the advance found by the item's key.
void TTarvoDMCaixaItem::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                          TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    const int escrit = delta.Value(kCODIGOESCRIT).toInt();
    const int seq = delta.Value(kSEQLCTO).toInt();
    const int servico = delta.Value(kCODIGOSERVICOESCRIT).toInt();
    const QVariant sitV = delta.Value(kSITANTECIPACAO);
    const QVariant cliente = PegarValorCampo(campos::CAIXA::Tabela, campos::CAIXA::CODIGOCLIENTE,
                                             TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SEQLCTO = ?"), {escrit, seq}));
    // This check stands before the return for deletions, so a type 1 entry without a client
    // refuses those as well.
    if (FTipoConta == 1 && nulo(cliente)) throw EnException(TarvoSCaixaItemSemCliente);
    if (kind == TnUpdateKind::Delete) return;
    const Decimal valor = Decimal::fromVariant(delta.Value(kVALORCAIXAITEM), 2);
    if (!nulo(cliente) && (nulo(sitV) || sitV.toInt() != 4)) {
        if (nulo(sitV)) return;
        // A change replaces the service row instead of editing it. The old row is deleted only in
        // the dataset, and the save of the new row sends both operations.
        if (kind == TnUpdateKind::Modify) ExcluirServicoVariavelDoItem(escrit, servico, seq);
        GerarServicoVariavel(escrit, servico, cliente, sitV.toInt(), valor, valor);
        // With a zero value GerarServicoVariavel returns before saving, which would leave the
        // deletion above pending. This save sends whatever is still unsaved.
        if (auto* sv = ServicoVariavel(); sv && sv->HouveAlteracoes()) sv->Gravar();
        return;
    }
    if (kind != TnUpdateKind::Modify) return;
    // The advance the item consumes follows the item's new value.
    TTarvoDMServicoVariavel* sv = ServicoVariavel();
    sv->Abrir();
    TnClientDataSet* ds = sv->nClientDataSet;
    const QString chave = ChavePgtoAntecip(escrit, seq, servico);
    // When no row carries the item's key there is no advance to adjust, and the change ends here.
    if (!ds->Locate(QStringLiteral("CHAVEPGTOANTECIP"), {chave})) return;
    // The values and key of the advance are copied before any search or save, because
    // localizarResto moves the cursor of this same dataset.
    const Decimal unit = ds->FieldByName(campos::SERVICOVARIAVEL::VALORUNITSERVVAR)->AsDecimal();
    const Decimal total = ds->FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->AsDecimal();
    const QVariantList chaveAdiant{ds->FieldByName(kCODIGOESCRIT)->Value(), ds->FieldByName(campos::SERVICOVARIAVEL::CODIGOCLIENTE)->Value(),
                                   ds->FieldByName(kCODIGOSERVICOESCRIT)->Value(), ds->FieldByName(campos::SERVICOVARIAVEL::DATASERVVAR)->Value(),
                                   ds->FieldByName(campos::SERVICOVARIAVEL::SEQSERVVAR)->Value()};
    const QString chaveCampos = QStringLiteral("CODIGOESCRIT;CODIGOCLIENTE;CODIGOSERVICOESCRIT;DATASERVVAR;SEQSERVVAR");
    // The remainder row: another row of the same advance key.
    auto localizarResto = [&]() {
        // The remainder shares the CHAVEPGTOANTECIP text with the advance, so the five key fields
        // tell them apart. When one is found the cursor stays on it, and gravarValores relies on
        // that to edit the right row.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (ds->FieldByName(campos::SERVICOVARIAVEL::CHAVEPGTOANTECIP)->AsString() != chave) continue;
            QVariantList k;
            for (const QString& c : chaveCampos.split(u';')) k << ds->FieldByName(c)->Value();
            if (k != chaveAdiant) return true;
        }
        return false;
    };
    auto gravarValores = [&](const Decimal& u, const Decimal& t) {
        ds->Edit();
        ds->FieldByName(campos::SERVICOVARIAVEL::VALORUNITSERVVAR)->SetAsDecimal(u);
        ds->FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->SetAsDecimal(t);
        sv->Gravar();
    };
    // Overwrites an existing remainder, even with zero, or creates one. Creation with both values
    // zero adds no row, because GerarServicoVariavel returns early.
    auto gerarResto = [&](const Decimal& u, const Decimal& t) {
        if (localizarResto()) gravarValores(u, t);
        else GerarServicoVariavel(escrit, servico, cliente, 4, u, t);
    };
    // Take an advance of 100 with no remainder row. An item raised to 130 leaves the advance at
    // 100 and puts 30 in a new row.
    if (valor > total) {
        gerarResto(valor - total, valor - total);
    } else {
        // Continuing with the advance of 100, an item lowered to 60 turns it into 60 and puts 40
        // in the remainder. An item of exactly 100 gives a zero remainder and no new row. The
        // subtraction below uses the values read before this rewrite.
        gravarValores(valor, valor);
        ds->Locate(chaveCampos, chaveAdiant);
        gerarResto(unit - valor, total - valor);
    }
}

// ------------------------------------------------------------------ host

void TTarvoDMCaixaItem::DefinirTitulo(const QString& titulo, int tipoConta, bool chaveRelacIsNull)
{
    FTitulo = titulo;
    // The headings follow the order in which LinhaPagar and LinhaReceber write the open titles, so
    // a change in one needs the same change in the other.
    if (tipoConta == 2) FDescricaoColunas = QStringLiteral("Vencimento/Cliente/Documento/Valor");
    else if (tipoConta == 1) FDescricaoColunas = QStringLiteral("Vencimento/Documento/Série e Número da Nota/Valor");
    else FDescricaoColunas.clear();
    // This flag alone decides whether ChamarPagamentoAntecipacao does anything.
    FPgtoAntecipHabilitado = chaveRelacIsNull;
    AtualizarPainelConta();
}

// Copies the members to the panel and computes nothing, so it can be called at any time. Code that
// changes FLinhas or the sums has to call it for the change to appear.
void TTarvoDMCaixaItem::AtualizarPainelConta()
{
    TnPainelDocado& p = Painel(PainelConta());
    p.SetTexto(QStringLiteral("Titulo"), FTitulo);
    p.SetTexto(QStringLiteral("DescricaoColunas"), FDescricaoColunas);
    p.SetLinhas(QStringLiteral("Titulos"), FLinhas, FListaHabilitada);
    // Before the first accepted AtualizarValores there are no texts, and value() then returns an
    // empty one instead of failing.
    p.SetTexto(QStringLiteral("Valor"), FTextosValores.value(0));
    p.SetTexto(QStringLiteral("Parcial"), FTextosValores.value(1));
    // What is left in black only when nothing is.
    p.SetTexto(QStringLiteral("Restante"), FTextosValores.value(2), !FTextosValores.isEmpty() && !FValorRestante.isZero());
    p.SetTexto(QStringLiteral("Status"), QString());
    AtualizarPainel(PainelConta());
}

// Settles the title the user marked. False means that the line has no title, that the complements
// were not given or that the value was refused. Errors during the settlement are passed on as
// exceptions.
bool TTarvoDMCaixaItem::MarcarTitulo(int indice)
{
    if (indice < 0 || indice >= int(FDados.size()) || !FDados[size_t(indice)]) return false;
    TComplementosTitulo c;
    if (!InformarComplementos(indice, c)) return false;
    bool ok = false;
    try {
        ok = LiquidarTitulo(indice, c);
    } catch (...) {
        // The panel is redrawn on failure too, since LiquidarTitulo may have reserved the value
        // and taken it back before throwing.
        AtualizarPainelConta();
        throw;
    }
    AtualizarPainelConta();
    return ok;
}

bool TTarvoDMCaixaItem::InformarComplementos(int indice, TComplementosTitulo& c)
{
    // The complements come from a dialog, so without a visible form or a registered dialog the
    // title stays unsettled. Code running without a form has to call LiquidarTitulo with the
    // complements already filled.
    if (!Form() || !Form()->Widget()) return false;
    const QVariantList caixa = LerCaixa(FCodigoEscritorio, FSeqLcto);
    const auto dialogo = nGancho(GanchoComplementosDialogo);
    return dialogo && dialogo(*this, *FDados[size_t(indice)], caixa.value(0), caixa.value(1), c);
}

// Operation 0 adds a value, 1 takes it out and 2 rebuilds the sums from the stored items. False
// means that the partial exceeds the total. The members stay changed in that case, so the caller
// must undo an addition with operation 1, while the displayed texts keep the last accepted values.
bool TTarvoDMCaixaItem::AtualizarValores(const Decimal& valorParc, const Decimal& valorTot, const Decimal&,
                                         int operacao, int codigoEscrit, int seqLcto, const QDate& dataLcto, bool)
{
    // Entry -1 and an invalid date leave the current ones untouched, which lets callers change the
    // sums without knowing the entry.
    if (seqLcto != -1) FSeqLcto = seqLcto;
    if (dataLcto.isValid()) FDataLctoCaixa = dataLcto;
    switch (operacao) {
    case 0:
        // With a zero partial, operation 0 defines the entry's total instead of adding to it. With
        // a partial it ignores valorTot: a total of 500 and a partial of 200 plus 150 give 350 and
        // leave 150.
        if (valorParc.isZero()) FValorTotal = valorTot;
        FValorParcial = FValorParcial + valorParc;
        FValorRestante = FValorTotal - FValorParcial;
        break;
    case 1:
        FValorTotal = FValorTotal - valorTot;
        FValorParcial = FValorParcial - valorParc;
        // Raised by the same amount the partial loses, so the remaining value still equals total
        // minus partial. The calls in this class pass a zero total, which leaves FValorTotal
        // unchanged.
        FValorRestante = FValorRestante + valorParc;
        break;
    case 2: {
        // Uses the entry passed in and not FSeqLcto, so -1 does not stand for the current entry in
        // this operation. The query is created once and later run again with new parameters. A
        // total of 500 with stored items of 320 and a zero partial leaves 180.
        const QVariantList p{codigoEscrit, seqLcto};
        if (!cdsSomaCaixaItem)
            cdsSomaCaixaItem = nDMSQLDataSet().ExecutarSQL(
                QStringLiteral("select sum(ValorCaixaItem) from CaixaItem where CodigoEscrit = ? and SeqLcto = ?"), p);
        else
            nDMSQLDataSet().RefreshSQL(cdsSomaCaixaItem, p);
        cdsSomaCaixaItem->First();
        const Decimal soma = cdsSomaCaixaItem->Eof() ? Decimal()
                                                     : Decimal::fromVariant(cdsSomaCaixaItem->Fields().at(0)->Value(), 2);
        FValorTotal = valorTot;
        FValorParcial = valorParc + soma;
        FValorRestante = FValorTotal - FValorParcial;
        break;
    }
    default:
        break;
    }
    const bool ok = FValorTotal >= FValorParcial;
    if (ok) {
        FTextosValores = {FormatarValor(FValorTotal), FormatarValor(FValorParcial), FormatarValor(FValorRestante)};
        AtualizarPainelConta();
    }
    return ok;
}

// ------------------------------------------------------------------ variable services

TTarvoDMServicoVariavel* TTarvoDMCaixaItem::ServicoVariavel()
{
    // Taken by name at each use: the variable-service registration may have
    // freed the instance of the cash items since.
    // The instance works for the cash items only and shows nothing: the
    // refusal of rows tied to the cash is for the user's own forms.
    auto* sv = CriarDMComo<TTarvoDMServicoVariavel>(QStringLiteral("TTarvoDMServicoVariavel"), nullptr,
                                                    TTarvoDMServicoVariavel::SufixoCaixaItem());
    if (sv) sv->SetPodeConfigurarVisual(false);
    return sv;
}

void TTarvoDMCaixaItem::ExcluirServicoVariavelDoItem(int escrit, int servico, int seq)
{
    TTarvoDMServicoVariavel* sv = ServicoVariavel();
    sv->Abrir();
    // Deleted in the dataset; the deletion reaches the database with the
    // next apply of the registration.
    if (sv->nClientDataSet->Locate(kChaveItem, {escrit, servico, seq})) sv->nClientDataSet->Delete();
}

// Takes the office, service, entry and situation from the dataset's current row, whereas the
// provider hook passes the values of the saved record to the other overload.
void TTarvoDMCaixaItem::GerarServicoVariavel(const Decimal& valorUnit, const Decimal& valorTotal)
{
    const QVariant cliente = PegarValorCampo(
        QStringLiteral("CAIXA"), QStringLiteral("CODIGOCLIENTE"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SEQLCTO = ?"),
                   {Campo(kCODIGOESCRIT)->AsInteger(), Campo(kSEQLCTO)->AsInteger()}));
    TnField* sit = Campo(kSITANTECIPACAO);
    GerarServicoVariavel(Campo(kCODIGOESCRIT)->AsInteger(), Campo(kCODIGOSERVICOESCRIT)->AsInteger(), cliente,
                         sit->IsNull() ? 0 : sit->AsInteger(), valorUnit, valorTotal);
}

// Adds and saves one service row of quantity 1 for the item. If both values are zero it adds
// nothing.
void TTarvoDMCaixaItem::GerarServicoVariavel(int escrit, int servico, const QVariant& cliente, int sit,
                                             const Decimal& valorUnit, const Decimal& valorTotal)
{
    if (valorUnit.isZero() && valorTotal.isZero()) return;
    // The entry comes from FSeqLcto and not from a parameter, so AtualizarValores must have
    // received the entry's number before this runs.
    const int seq = FSeqLcto;
    QDate data = FDataLctoCaixa;
    // The date of the open entry is preferred, and the stored entry is read only when none was
    // given.
    if (!data.isValid())
        data = PegarValorCampo(campos::CAIXA::Tabela, campos::CAIXA::DATALCTO,
                               TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SEQLCTO = ?"), {escrit, seq}))
                   .toDate();
    TTarvoDMServicoVariavel* sv = ServicoVariavel();
    sv->Abrir();
    TnClientDataSet* ds = sv->nClientDataSet;
    ds->Append();
    auto campo = [&](const char* n) { return ds->FieldByName(QString::fromLatin1(n)); };
    campo("CODIGOESCRIT")->SetValue(escrit);
    campo("CODIGOSERVICOESCRIT")->SetValue(servico);
    if (!nulo(cliente)) campo("CODIGOCLIENTE")->SetValue(cliente);
    campo("DATASERVVAR")->SetValue(data);
    TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and DATASERVVAR = ?"),
                    {escrit, TnDMConexao::ParaBind(cliente), servico, data});
    // The sequence restarts for each combination of office, client, service and date, the four
    // values of the condition above.
    campo("SEQSERVVAR")->SetValue(nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("SERVICOVARIAVEL"),
                                                                     QStringLiteral("SEQSERVVAR"), cond));
    campo("SERIENS")->Clear();
    campo("NUMERONS")->Clear();
    campo("QTDADESERVVAR")->SetAsDecimal(Decimal(1));
    campo("VALORUNITSERVVAR")->SetAsDecimal(valorUnit);
    campo("VALORTOTALSERVVAR")->SetAsDecimal(valorTotal);
    campo("OBSERVSERVVAR")->SetValue(QStringLiteral("Itens de Caixa"));
    // Together with office and service this lets kChaveItem find the row again when the item is
    // changed or deleted.
    campo("SEQLCTO")->SetValue(seq);
    campo("CODIGOUSUARIO")->SetValue(nDMConexao().CodigoUsuario());
    campo("DATAHORALCTO")->SetValue(Now());
    // For an advance payment the row is stored as 3 and carries the item's key, so it is found
    // later as that advance's remainder. In other cases the item's own situation is copied and the
    // key stays empty.
    if (sit == 4) {
        campo("SITANTECIPACAO")->SetValue(3);
        campo("CHAVEPGTOANTECIP")->SetValue(ChavePgtoAntecip(escrit, seq, servico));
    } else {
        campo("SITANTECIPACAO")->SetValue(sit);
        campo("CHAVEPGTOANTECIP")->Clear();
    }
    campo("ORIGEMDADO")->SetValue(GetImportacao() ? 3 : 1);
    sv->Gravar();
}

// Reverses what an item did to the services when it is deleted. Its own row is removed, and for
// situation 4 the advance gets that value back and loses the key, so it no longer belongs to any
// item.
void TTarvoDMCaixaItem::DesfazerServicoVariavel(int escrit, int servico, int seq, int sit)
{
    TTarvoDMServicoVariavel* sv = ServicoVariavel();
    sv->Abrir();
    TnClientDataSet* ds = sv->nClientDataSet;
    // A pending insert or edit is abandoned first, so that the searches and the deletion do not
    // post a half-filled row.
    if (ds->State() == TnDataSetState::Insert || ds->State() == TnDataSetState::Edit) ds->Cancel();
    const QString chave = ChavePgtoAntecip(escrit, seq, servico);
    // Adds the given value to both unit and total and then clears the key. A zero amount only
    // releases the advance. If no row has the key, nothing happens.
    auto liberarAdiantamento = [&](const Decimal& somar) {
        if (!ds->Locate(QStringLiteral("CHAVEPGTOANTECIP"), {chave})) return;
        ds->Edit();
        if (!somar.isZero()) {
            TnField* u = ds->FieldByName(campos::SERVICOVARIAVEL::VALORUNITSERVVAR);
            TnField* t = ds->FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR);
            u->SetAsDecimal(u->AsDecimal() + somar);
            t->SetAsDecimal(t->AsDecimal() + somar);
        }
        ds->FieldByName(campos::SERVICOVARIAVEL::CHAVEPGTOANTECIP)->Clear();
        if (FTipoConta == 1) ds->FieldByName(kSITANTECIPACAO)->SetValue(3);
        sv->Gravar();
    };
    if (ds->Locate(kChaveItem, {escrit, servico, seq})) {
        // The total is read before the deletion, and the deletion must precede the release because
        // a remainder row carries the same key as the advance and could be the one found. An
        // advance cut to 60 with a remainder of 40 ends as a single row of 60 + 40 = 100.
        const Decimal total = ds->FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->AsDecimal();
        ds->Delete();
        sv->Gravar();
        if (sit == 4) liberarAdiantamento(total);
    } else if (sit == 4) {
        // Without a remainder row the advance was used whole, so there is no value to return and
        // only the key is cleared.
        liberarAdiantamento(Decimal());
    }
}

// ------------------------------------------------------------------ titles

QVariantList TTarvoDMCaixaItem::LerCaixa(int escrit, int seq) const
{
    // Both columns come back as one list, account first and plan second. Callers read it with
    // value(), which gives an invalid variant when the entry is not found.
    return PegarValorCampo(campos::CAIXA::Tabela, QStringLiteral("CODIGOCAIXACONTA, CODIGOCAIXAPLANO"),
                           TnCondicao(QStringLiteral("CodigoEscrit = ? and SeqLcto = ?"), {escrit, seq}))
        .toList();
}

// Refills the list in one of two ways: open titles while the entry still has value to allocate, or
// the settlements already made by this entry. FLinhas and FDados grow together, and an index must
// mean the same title in both.
void TTarvoDMCaixaItem::BuscarContasClientes(int escrit, int cliente, int tipoConta, bool buscarContas,
                                             bool estaInserindo)
{
    FTipoConta = tipoConta;
    FLinhas.clear();
    FDados.clear();
    FListaHabilitada = false;
    // The destructor redraws the panel on every way out, including the early return and
    // exceptions. It swallows errors because an exception leaving a destructor would end the
    // program.
    struct Mostrar {
        TTarvoDMCaixaItem* dm;
        ~Mostrar() { try { dm->AtualizarPainelConta(); } catch (...) {} }
    } mostrar{this};
    if (!buscarContas) return;
    VerificarCaixaAntigo();
    // Depends on the current remaining value, so AtualizarValores must have run for this entry
    // before the list is built. An entry being inserted shows the open titles even with nothing
    // remaining.
    const bool abertos = !FValorRestante.isZero() || estaInserindo;
    auto linha = [&](const QString& texto, std::unique_ptr<TDados> d) {
        FLinhas << texto;
        FDados.push_back(std::move(d));
    };
    if (tipoConta == 1 && abertos) {
        FListaHabilitada = true;
        // Receipts are summed per document in a single query for the whole office, which avoids
        // one query for each title below.
        QMap<QString, Decimal> recebido;
        QSqlQuery r = nDMConexao().Executar(
            QStringLiteral("select NumeroDctoCR, sum(ValorRctoCR) from ContaRecebida where CodigoEscrit = ? "
                           "group by NumeroDctoCR order by NumeroDctoCR"),
            {escrit});
        while (r.next()) recebido.insert(r.value(0).toString(), Decimal::fromVariant(r.value(1), 2));
        // Titles with status 3 are left out, and the office must have IntegrarRctoCaixa set to
        // "1", otherwise the list is empty. The order is due date, document, series and note
        // number.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select cr.NumeroDctoCR, cr.SerieNS, cr.NumeroNS, cr.ValorCR, cr.DataVctoCR from ContaReceber cr, "
                           "CfgEscritorio cfg where cr.CodigoEscrit = ? and cr.CodigoCliente = ? and cr.CodigoEscrit = "
                           "cfg.CodigoEscrit and cr.StatusCR <> 3 and cfg.IntegrarRctoCaixa = ? order by 5, 1, 2, 3"),
            {escrit, cliente, QStringLiteral("1")});
        while (q.next()) {
            auto d = std::make_unique<TDadosContaReceber>();
            d->FTipoConta = 1;
            d->FNumeroDctoCR = q.value(0).toString();
            d->FSerieNS = q.value(1).toString();
            d->FNumeroNS = q.value(2).toInt();
            d->FDataVcto = q.value(4).toDate();
            // Any earlier receipt marks the title as partial, and the list works with the balance:
            // a title of 1000 with 300 received is shown as 700 with the asterisk. A document
            // without receipts subtracts zero.
            const bool parcial = recebido.contains(d->FNumeroDctoCR);
            d->FValorCR = Decimal::fromVariant(q.value(3), 2) - recebido.value(d->FNumeroDctoCR);
            // The text is built first because the next call moves d away and leaves it null.
            const QString texto = LinhaReceber(*d, parcial);
            linha(texto, std::move(d));
        }
    } else if (tipoConta == 1) {
        // Settled lines are stored with a null title, so they can be read but neither opened nor
        // settled again. The list also stays disabled.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select NumeroDctoCR, SeqCR, DataRctoCR, ValorRctoCR from ContaRecebida where CodigoEscrit = ? "
                           "and ChaveRelacCaixa = ? order by 1, 2, 3"),
            {escrit, ChaveRelacCaixa(FCodigoEscritorio, FSeqLcto)});
        while (q.next())
            linha(FormatarTexto(QStringLiteral("%s - %s - %s - %s"),
                                {Data(q.value(2).toDate()), q.value(0).toString(), q.value(1).toString(),
                                 FormatarValor(Decimal::fromVariant(q.value(3), 2))}),
                  nullptr);
    } else if (tipoConta == 2 && abertos) {
        FListaHabilitada = true;
        // Payments are summed by person and document, since two persons may use the same document
        // number.
        QMap<QPair<int, QString>, Decimal> pago;
        QSqlQuery r = nDMConexao().Executar(
            QStringLiteral("select CodigoPessoa, NumeroDctoCP, sum(ValorPgtoCP) from ContaPaga where CodigoEscrit = ? "
                           "group by CodigoPessoa, NumeroDctoCP order by CodigoPessoa, NumeroDctoCP"),
            {escrit});
        while (r.next()) pago.insert({r.value(0).toInt(), r.value(1).toString()}, Decimal::fromVariant(r.value(2), 2));
        // The client is not part of this filter: the open payables of the whole office are listed,
        // whoever the person is.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select cp.CodigoPessoa, cp.NumeroDctoCP, cp.ValorCP, cp.DataVctoCP from ContaPagar cp, "
                           "CfgEscritorio cfg where cp.CodigoEscrit = ? and cp.CodigoEscrit = cfg.CodigoEscrit and "
                           "cp.StatusCP <> 3 and cfg.IntegrarPgtoCaixa = ? order by 4, 1, 2"),
            {escrit, QStringLiteral("1")});
        while (q.next()) {
            auto d = std::make_unique<TDadosContaPagar>();
            d->FTipoConta = 2;
            d->FCodigoPessoa = q.value(0).toInt();
            d->FNumeroDctoCP = q.value(1).toString();
            d->FDataVcto = q.value(3).toDate();
            const QPair<int, QString> k{d->FCodigoPessoa, d->FNumeroDctoCP};
            d->FValorCP = Decimal::fromVariant(q.value(2), 2) - pago.value(k);
            const QString texto = LinhaPagar(*d, pago.contains(k));
            linha(texto, std::move(d));
        }
    } else if (tipoConta == 2) {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CodigoPessoa, NumeroDctoCP, SeqCP, ValorPgtoCP, DataPgtoCP from ContaPaga where "
                           "CodigoEscrit = ? and ChaveRelacCaixa = ?"),
            {escrit, ChaveRelacCaixa(FCodigoEscritorio, FSeqLcto)});
        while (q.next())
            linha(FormatarTexto(QStringLiteral("%s - %s - %s - %s - %s"),
                                {Data(q.value(4).toDate()), q.value(0).toString(), q.value(1).toString(),
                                 q.value(2).toString(), FormatarValor(Decimal::fromVariant(q.value(3), 2))}),
                  nullptr);
    }
}

// Reads the office's four plan accounts for receipts or payments and keeps them until another
// office is asked for. A change to the configuration is therefore not seen while the office stays
// the same.
void TTarvoDMCaixaItem::LerPlanosEscritorio(int escrit, bool receber)
{
    int& anterior = receber ? FCodigoEscritorioAntCR : FCodigoEscritorioAntCP;
    if (anterior == escrit) return;
    // The column order is a contract with LiquidarTitulo, which reads the list by position. This
    // local variable does not disturb campos::CFGESCRITORIO below, because a name before "::" is
    // not looked up among variables.
    const QString campos = receber ? QStringLiteral("CodigoCaixaPlanoRctoJuro, CodigoCaixaPlanoRctoMulta, "
                                                    "CodigoCaixaPlanoRctoDcto, CodigoCaixaPlanoRctoTarifa")
                                   : QStringLiteral("CodigoCaixaPlanoPgto, CodigoCaixaPlanoPgtoJuro, "
                                                    "CodigoCaixaPlanoPgtoMulta, CodigoCaixaPlanoPgtoDcto");
    QVariantList planos = PegarValorCampo(campos::CFGESCRITORIO::Tabela, campos,
                                          TnCondicao(QStringLiteral("CodigoEscrit = ?"), {escrit}))
                              .toList();
    // The accounts count only as a full set: one null among the four turns the flag off, and
    // LiquidarTitulo then clears the complement accounts instead of filling some of them.
    bool ok = planos.size() == 4;
    for (const QVariant& v : planos) ok = ok && !nulo(v);
    (receber ? FIntegraCaixaCR : FIntegraCaixaCP) = planos;
    (receber ? FOKCaixaPlanoCR : FOKCaixaPlanoCP) = ok;
    // Recorded last, so a read that throws is repeated on the next call.
    anterior = escrit;
}

// Settles a listed title in four steps: it checks the balance, reserves the value in the entry's
// sums, saves the receipt or payment in a transaction and updates the list. Any error after the
// reservation returns the value before it is passed on.
bool TTarvoDMCaixaItem::LiquidarTitulo(int indice, const TComplementosTitulo& c)
{
    if (indice < 0 || indice >= int(FDados.size()) || !FDados[size_t(indice)]) return false;
    VerificarCaixaAntigo();
    TDados* dados = FDados[size_t(indice)].get();
    const bool receber = dados->FTipoConta == 1;
    auto* cr = receber ? static_cast<TDadosContaReceber*>(dados) : nullptr;
    auto* cp = receber ? nullptr : static_cast<TDadosContaPagar*>(dados);
    const Decimal saldo = receber ? cr->FValorCR : cp->FValorCP;
    // Only the settled value is compared with the balance. Fine, interest and discount do not
    // enter this check, and a value equal to the balance is accepted.
    if (c.Valor > saldo) {
        nMessageDlg(TarvoSValorMaiorDevido, mtWarning, {QStringLiteral("Ok")});
        return false;
    }
    const int escrit = FCodigoEscritorio;
    const QVariantList caixa = LerCaixa(escrit, FSeqLcto);
    const QVariant caixaConta = caixa.value(0), caixaPlano = caixa.value(1);

    if (!AtualizarValores(c.Valor, Decimal(), Decimal(), 0, escrit, -1, QDate(), true)) {
        // Undone here because this throw happens outside the try below, whose handler takes the
        // value out for later errors.
        AtualizarValores(c.Valor, Decimal(), Decimal(), 1, escrit, -1, QDate(), true);
        throw EnException(receber ? TarvoSRecebimentoSuperiorCaixa : TarvoSPagamentoSuperiorCaixa);
    }
    try {
        LerPlanosEscritorio(escrit, receber);
        if (receber) {
            auto* dm = CriarDMComo<TTarvoDMContaRecebida>(QStringLiteral("TTarvoDMContaRecebida"), nullptr,
                                                          QStringLiteral("_CaixaItem"));
            dm->Abrir();
            const TnCondicao cond(QStringLiteral("CodigoEscrit = ? and NumeroDctoCR = ?"), {escrit, cr->FNumeroDctoCR});
            TnClientDataSet* ds = dm->nClientDataSet;
            try {
                // The sequence is taken and checked in the saving transaction.
                TnTransacaoScope transacao;
                ds->Append();
                auto campo = [&](const char* n) { return ds->FieldByName(QString::fromLatin1(n)); };
                campo("CODIGOESCRIT")->SetValue(escrit);
                campo("NUMERODCTOCR")->SetValue(cr->FNumeroDctoCR);
                campo("SEQCR")->SetValue(ProximaSequencia(QStringLiteral("CONTARECEBIDA"), QStringLiteral("SEQCR"),
                                                          cond, cr->FNumeroDctoCR));
                campo("VALORRCTOCR")->SetAsDecimal(c.Valor);
                campo("DATARCTOCR")->SetValue(FDataLctoCaixa);
                campo("MULTARCTOCR")->SetAsDecimal(c.Multa);
                campo("JURORCTOCR")->SetAsDecimal(c.Juro);
                campo("DESCONTORCTOCR")->SetAsDecimal(c.Desconto);
                campo("VALORTARIFA")->SetAsDecimal(Decimal());
                campo("OBSERVRCTO")->SetValue(QString());
                // The account registered on the title itself comes first, and the entry's account
                // is used only when the title has none.
                const QVariant contaPropria =
                    PegarValorCampo(campos::CONTARECEBER::Tabela, campos::CONTARECEBER::CODIGOCAIXACONTA, cond);
                LimparOuDefinir(campo("CODIGOCAIXACONTA"), nulo(contaPropria) ? caixaConta : contaPropria);
                LimparOuDefinir(campo("CODIGOCAIXAPLANOCR"), caixaPlano);
                const QVariantList& p = FIntegraCaixaCR; // juro, multa, desconto, tarifa
                // The positions follow the query's column order and not the order of these fields:
                // fine is 1, interest 0, discount 2 and fee 3.
                LimparOuDefinir(campo("CODIGOCAIXAPLANOCRMULTA"), FOKCaixaPlanoCR ? p.value(1) : QVariant());
                LimparOuDefinir(campo("CODIGOCAIXAPLANOCRJURO"), FOKCaixaPlanoCR ? p.value(0) : QVariant());
                LimparOuDefinir(campo("CODIGOCAIXAPLANOCRDCTO"), FOKCaixaPlanoCR ? p.value(2) : QVariant());
                LimparOuDefinir(campo("CODIGOCAIXAPLANOTARIFA"), FOKCaixaPlanoCR ? p.value(3) : QVariant());
                campo("VALORDEVOLVER")->SetAsDecimal(Decimal());
                campo("CODIGOSERVICOESCRITDEV")->Clear();
                campo("DATADEVVALOR")->Clear();
                campo("CHAVERELACCAIXA")->SetValue(ChaveRelacCaixa(escrit, FSeqLcto));
                dm->Gravar();
                transacao.Commit();
            } catch (const EnException& e) {
                // The transaction scope has already been destroyed when this handler runs. The
                // unsaved row is discarded, the user sees the message and the error goes on to the
                // outer handler, which restores the sums.
                dm->Cancelar();
                nMessageDlg(e.Message(), mtError, {QStringLiteral("Ok")});
                throw;
            }
            // If the receipts registration also exists under its plain name, it is refreshed to
            // show the new row. Its own pending edit is cancelled first and is therefore lost.
            if (auto* principal = dynamic_cast<TnDMClientDataSet*>(PegarDM(QStringLiteral("TTarvoDMContaRecebida")))) {
                principal->Cancelar();
                principal->Refresh();
            }
        } else {
            auto* dm = CriarDMComo<TTarvoDMContaPaga>(QStringLiteral("TTarvoDMContaPaga"), nullptr,
                                                      QStringLiteral("_CaixaItem"));
            dm->Abrir();
            const TnCondicao cond(QStringLiteral("CodigoEscrit = ? and CodigoPessoa = ? and NumeroDctoCP = ?"),
                                  {escrit, cp->FCodigoPessoa, cp->FNumeroDctoCP});
            TnClientDataSet* ds = dm->nClientDataSet;
            try {
                TnTransacaoScope transacao;
                ds->Append();
                auto campo = [&](const char* n) { return ds->FieldByName(QString::fromLatin1(n)); };
                campo("CODIGOESCRIT")->SetValue(escrit);
                campo("CODIGOPESSOA")->SetValue(cp->FCodigoPessoa);
                campo("NUMERODCTOCP")->SetValue(cp->FNumeroDctoCP);
                campo("DATAPGTOCP")->SetValue(FDataLctoCaixa);
                campo("SEQCP")->SetValue(ProximaSequencia(QStringLiteral("CONTAPAGA"), QStringLiteral("SEQCP"), cond,
                                                          cp->FNumeroDctoCP));
                campo("VALORPGTOCP")->SetAsDecimal(c.Valor);
                campo("MULTAPGTOCP")->SetAsDecimal(c.Multa);
                campo("JUROPGTOCP")->SetAsDecimal(c.Juro);
                campo("DESCONTOPGTOCP")->SetAsDecimal(c.Desconto);
                campo("OBSERVPGTO")->SetValue(QString());
                // Unlike a receipt, a payment does not look at the title's own account: it takes
                // the entry's account, or 0 when there is none.
                campo("CODIGOCAIXACONTA")->SetValue(nulo(caixaConta) ? 0 : caixaConta.toInt());
                campo("NUMEROCHEQUEEMITIDO")->Clear();
                campo("CODIGODPTOESCRIT")->Clear();
                LimparOuDefinir(campo("CODIGOCAIXAPLANOCP"), caixaPlano);
                const QVariantList& p = FIntegraCaixaCP; // pagamento, juro, multa, desconto
                // In the payment list position 0 is the payment's own plan, so interest, fine and
                // discount sit at 1, 2 and 3. The main plan field above comes from the entry.
                LimparOuDefinir(campo("CODIGOCAIXAPLANOCPMULTA"), FOKCaixaPlanoCP ? p.value(2) : QVariant());
                LimparOuDefinir(campo("CODIGOCAIXAPLANOCPJURO"), FOKCaixaPlanoCP ? p.value(1) : QVariant());
                LimparOuDefinir(campo("CODIGOCAIXAPLANOCPDCTO"), FOKCaixaPlanoCP ? p.value(3) : QVariant());
                campo("CHAVERELACCAIXA")->SetValue(ChaveRelacCaixa(escrit, FSeqLcto));
                dm->Gravar();
                transacao.Commit();
            } catch (...) {
                dm->Cancelar();
                throw;
            }
            if (auto* principal = dynamic_cast<TnDMClientDataSet*>(PegarDM(QStringLiteral("TTarvoDMContaPaga")))) {
                principal->Cancelar();
                principal->Refresh();
            }
        }
    } catch (...) {
        // The single place that returns the reserved value for errors of both branches, so the
        // inner handlers must not do it too or it would be subtracted twice.
        AtualizarValores(c.Valor, Decimal(), Decimal(), 1, escrit, -1, QDate(), true);
        throw;
    }
    // A partial settlement keeps the line with its new balance: 700 less 200 stays as 500 with the
    // asterisk, ready to be settled again.
    if (saldo > c.Valor) {
        if (receber) {
            cr->FValorCR = saldo - c.Valor;
            FLinhas[indice] = LinhaReceber(*cr, true);
        } else {
            cp->FValorCP = saldo - c.Valor;
            FLinhas[indice] = LinhaPagar(*cp, true);
        }
    } else {
        // Both lists lose the same position so that their indexes keep matching. The erase also
        // destroys the title, so dados, cr and cp must not be used after it.
        FLinhas.removeAt(indice);
        FDados.erase(FDados.begin() + indice);
    }
    return true;
}
