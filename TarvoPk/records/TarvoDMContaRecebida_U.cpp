/*
 * Records receipts against receivables and keeps the receivable's status, the client's credit and
 * the cash transaction in step with them. Leaving the document or value field on the form proposes
 * amounts, accounts and dates; ValidarDado checks the record before it is stored. While saving,
 * the provider's before-update hook removes the old cash transaction and builds the new one in
 * FIntegracaoDovraRecebCR, and the after-update hook saves it, rewrites the credit row in
 * SERVICOVARIAVEL and recomputes STATUSCR. The two hooks depend on that order and share that
 * object. The office's settings and the current receivable are kept in members between calls.
 */
#include "TarvoDMContaRecebida_U.h"
#include "TarvoEventosCampo.h"
#include "transacoes/TarvoIntegracaoDovra.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDireitoUsuario.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

N_REGISTRAR_CLASSE(TTarvoDMContaRecebida);
N_REGISTRAR_CLASSE(TTarvoDMContaRecebidaTransacao);

namespace {

// Stays empty until SetPastaPrograma is called; PastaPrograma then falls back to the directory of
// the running application.
QString g_pastaPrograma;

// The aliases name received amounts, not the receivable's own VALORCR. An aggregate without group
// by returns one row even when the document has no receipts, with both sums null.
const QString kSqlSomaRecebido = QStringLiteral(
    "select sum(VALORRCTOCR) VALORCR, sum(DESCONTORCTOCR) DESCONTOCR from CONTARECEBIDA "
    "where CODIGOESCRIT = :pCodigoEscrit and NUMERODCTOCR = :pNumeroDctoCR ");
const QString kSqlContaReceber = QStringLiteral(
    "select CODIGOESCRIT, NUMERODCTOCR, DATAEMISSAOCR, DATAVCTOCR, VALORCR, STATUSCR from CONTARECEBER "
    "where CODIGOESCRIT = :pCodigoEscrit and NUMERODCTOCR = :pNumeroDctoCR ORDER BY CODIGOESCRIT, NUMERODCTOCR ");
// A credit row carries no receipt key; it is recognised by the receipt's reference text in
// OBSERVSERVVAR. The conditions must stay equal to those of the delete below, so that the rows
// checked for an invoice are exactly the rows removed.
const QString kSqlVerificaServicoVariavel = QStringLiteral(
    "select SERIENS, NUMERONS from SERVICOVARIAVEL where CODIGOESCRIT = :pCodigoEscrit and "
    "CODIGOCLIENTE = :pCodigoCliente and CODIGOSERVICOESCRIT = :pCodigoServicoEscrit and "
    "DATASERVVAR = :pDataServVar and OBSERVSERVVAR = :pObservServVar ");
const QString kSqlExcluiServicoVariavel = QStringLiteral(
    "delete from SERVICOVARIAVEL where CODIGOESCRIT = :pCodigoEscrit and CODIGOCLIENTE = :pCodigoCliente and "
    "CODIGOSERVICOESCRIT = :pCodigoServicoEscrit and DATASERVVAR = :pDataServVar and OBSERVSERVVAR = :pObservServVar ");
const QString kSqlInsereServicoVariavel = QStringLiteral(
    " insert into SERVICOVARIAVEL(CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, "
    "SERIENS, NUMERONS, QTDADESERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR, OBSERVSERVVAR, CODIGOUSUARIO, "
    "DATAHORALCTO, ORIGEMDADO) values (:pCodigoEscrit, :pCodigoCliente, :pCodigoServicoEscrit, :pDataServVar, "
    ":pSeqServVar, :pSerieNS, :pNumeroNS, :pQtdadeServVar, :pValorUnitServVar, :pValorTotalServVar, "
    ":pObservServVar, :pCodigoUsuario, :pDataHoraLcto, :pOrigemDado) ");
const QString kSqlStatus = QStringLiteral(
    "update CONTARECEBER set STATUSCR = :pStatusCR  where CODIGOESCRIT = :pCodigoEscrit and NUMERODCTOCR = :pNumeroDctoCR ");

// Plan account columns that ValidarDado checks against the chart of accounts when they are filled
// in.
const QString kPlanos[] = {
    QStringLiteral("CODIGOCAIXAPLANOCR"), QStringLiteral("CODIGOCAIXAPLANOCRMULTA"),
    QStringLiteral("CODIGOCAIXAPLANOCRJURO"), QStringLiteral("CODIGOCAIXAPLANOCRDCTO"),
    QStringLiteral("CODIGOCAIXAPLANOTARIFA"),
};

// Amount columns and the plan column each one requires.
struct TValorPlano { const char* valor; const char* plano; };
// CODIGOCAIXAPLANOCR is not in this table because its rule depends on whether the receivable came
// from an invoice, not on an amount being different from zero.
constexpr TValorPlano kValoresPlanos[] = {
    {"MULTARCTOCR", "CODIGOCAIXAPLANOCRMULTA"},
    {"JURORCTOCR", "CODIGOCAIXAPLANOCRJURO"},
    {"VALORTARIFA", "CODIGOCAIXAPLANOTARIFA"},
    {"DESCONTORCTOCR", "CODIGOCAIXAPLANOCRDCTO"},
};

bool ehNulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

TnCondicao condContaReceber(int escrit, const QString& dcto)
{
    return TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {escrit, dcto});
}

// The receipt's key. It also fits DOVRAACERTOCXFINCR, which holds the same three columns for
// receipts posted to the cash.
TnCondicao condRecebimento(int escrit, const QString& dcto, int seq)
{
    return TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ? and SEQCR = ?"), {escrit, dcto, seq});
}

bool editando(const TnClientDataSet* ds)
{
    return ds->State() == TnDataSetState::Edit || ds->State() == TnDataSetState::Insert;
}

// Several columns read by PegarValorCampo come back as a list.
QVariantList comoLista(const QVariant& v, int n)
{
    // Padding with invalid variants lets callers index v[0] to v[n-1] without testing the size; an
    // answer that holds no list reads as n nulls.
    QVariantList l = v.toList();
    while (l.size() < n) l << QVariant();
    return l;
}

// Turns a default account kept as text into a field value: " 12 " gives 12, while an empty or
// non-numeric text gives null, so that a missing default clears the field instead of storing
// account 0.
QVariant integerOuNulo(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

const QString kCtlValorTotal = QStringLiteral("edtValorTotalConta");
const QString kCtlValorRecebido = QStringLiteral("edtValorRecebido");
const QString kCtlDataEmissao = QStringLiteral("edtDataEmissao");
const QString kCtlDataVencimento = QStringLiteral("edtDataVencimento");
const QString kCtlSituacao = QStringLiteral("edtSituacao");
const QString kCtlInformacoes = QStringLiteral("lblInformacoesConta");
const QString kCtlAviso = QStringLiteral("LabelDataAdm");

} // namespace

// ------------------------------------------------------------------ statics

TTarvoDMContaRecebida::TTarvoDMContaRecebida() = default;
// DataModuleDestroy deletes the same object and sets the pointer to null, so the delete here does
// nothing when that handler has already run.
TTarvoDMContaRecebida::~TTarvoDMContaRecebida() { delete FIntegracaoDovraRecebCR; }

void TTarvoDMContaRecebida::SetPastaPrograma(const QString& pasta) { g_pastaPrograma = pasta; }

QString TTarvoDMContaRecebida::PastaPrograma()
{
    if (!g_pastaPrograma.isEmpty()) return g_pastaPrograma;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

// Tests that the library file exists beside the program, without loading it. The answer decides
// both the menu item and whether posted receipts are protected. An empty folder, as when there is
// no application object, counts as absent.
bool TTarvoDMContaRecebida::TarvoPkPerPresente()
{
    const QString pasta = PastaPrograma();
    return !pasta.isEmpty() && QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("TarvoPkPer.dll")));
}

// Builds the text that ties a credit row in SERVICOVARIAVEL to its receipt. ExcluirServicoCredito
// searches by equality, so a change of format would leave the credits already stored impossible to
// find.
QString TTarvoDMContaRecebida::ReferenciaRecebimento(int codigoEscrit, const QString& numeroDcto, int seq)
{
    // Office 12, document "345" and sequence 2 give "CR0012", then "345" followed by 12 spaces,
    // then "0002": 25 characters. The widths are minimums: a longer document or number is not cut,
    // it lengthens the text.
    return QStringLiteral("CR%1%2%3")
        .arg(codigoEscrit, 4, 10, QLatin1Char('0'))
        .arg(numeroDcto.leftJustified(15, u' '))
        .arg(seq, 4, 10, QLatin1Char('0'));
}

// Returns what the stored receipts have settled, discounts included; fines, interest and bank fees
// do not count. The sum covers the receipt being edited too, so callers subtract its old values
// when they need the other receipts alone.
Decimal TTarvoDMContaRecebida::SomaValorRecebido(int codigoEscrit, const QString& numeroDcto)
{
    QSqlQuery q = nDMConexao().Executar(kSqlSomaRecebido,
                                        QVariantMap{{QStringLiteral("pCodigoEscrit"), codigoEscrit},
                                                    {QStringLiteral("pNumeroDctoCR"), numeroDcto}});
    Decimal soma;
    // Both sums are rounded to two places before they are added. One receipt of 90.00 with a
    // discount of 10.00 settles 100.00.
    if (q.next()) soma = Decimal::fromVariant(q.value(0), 2).round(2) + Decimal::fromVariant(q.value(1), 2).round(2);
    q.finish();
    return soma;
}

// A receivable belongs to an invoice when both the series and the number are filled in; one of
// them alone is not enough.
bool TTarvoDMContaRecebida::ContaDeNotaFiscal(int codigoEscrit, const QString& numeroDcto)
{
    try {
        const QVariantList v = comoLista(PegarValorCampo(QStringLiteral("CONTARECEBER"), QStringLiteral("SERIENS, NUMERONS"),
                                                         condContaReceber(codigoEscrit, numeroDcto)), 2);
        return !ehNulo(v[0]) && !ehNulo(v[1]);
    } catch (const EnException&) {
        // A failed read counts as "not from an invoice", which in an integrating office makes the
        // plan account of the value required.
        return false;
    }
}

// Reads the setting from the database at each call and leaves FUsaIntegracao alone; callers that
// want it remembered assign the result themselves. A null setting counts as not integrating.
bool TTarvoDMContaRecebida::EscritorioIntegraRecebimento(int codigoEscrit)
{
    const QVariant v = PegarValorCampo(QStringLiteral("CFGESCRITORIO"), QStringLiteral("INTEGRARRCTOCAIXA"),
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {codigoEscrit}));
    return VarToIntDef(v, 0) == 1;
}

// Selects the constant 1 as an existence test: a non-null answer means that the receipt has a row
// in DOVRAACERTOCXFINCR.
bool TTarvoDMContaRecebida::RecebimentoIntegrado(int codigoEscrit, const QString& numeroDcto, int seq)
{
    return !ehNulo(PegarValorCampo(QStringLiteral("DOVRAACERTOCXFINCR"), QStringLiteral("1"),
                                   condRecebimento(codigoEscrit, numeroDcto, seq)));
}

int TTarvoDMContaRecebida::PegarCodigoAcerto(int codigoEscrit, const QString& numeroDcto, int seq)
{
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("SELECT CODIGOACERTO FROM DOVRAACERTOCXFINCR  WHERE CODIGOESCRIT = ? AND NUMERODCTOCR = ? AND SEQCR = ?"),
        QVariantList{codigoEscrit, numeroDcto, seq});
    // Zero stands for a receipt without a cash transaction, and also for a null code.
    const int codigo = q.next() ? VarToIntDef(q.value(0), 0) : 0;
    q.finish();
    return codigo;
}

// ------------------------------------------------------------------ lifecycle

void TTarvoDMContaRecebida::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    // Receipts start without cash transactions. While this stays false the provider hooks neither
    // delete nor build one, and ConfigurarAutoValor stores origin 4.
    FIntegrarTransacao = false;
}

// Releases the two kept queries and the pending cash transaction. The pointer must end up null
// because the destructor deletes it again.
void TTarvoDMContaRecebida::DataModuleDestroy()
{
    TnDMClientDataSet::DataModuleDestroy();
    nDMSQLDataSet().DestruirSQL(curContaReceber);
    nDMSQLDataSet().DestruirSQL(curVerificaServicoVariavel);
    delete FIntegracaoDovraRecebCR;
    FIntegracaoDovraRecebCR = nullptr;
}

void TTarvoDMContaRecebida::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    // The menu item and its rights control exist only where the receipts
    // library lies beside the program.
    const bool per = TarvoPkPerPresente();
    // The loop variable is a copy, so the changes made for this menu do not alter the definitions
    // held by the resource.
    for (TnMenuDef def : Recurso().Menus) {
        def.CriarMenu = per;
        def.ControlaDireito = per ? 1 : 0;
        nCriarActionMenu(lista, def, ClassName(), handler, modulos, PegarVerificaSelecao());
    }
}

// ------------------------------------------------------------------ kept queries

bool TTarvoDMContaRecebida::PosicionarContaReceber(int codigoEscrit, const QString& numeroDcto)
{
    // Keeps one query open on the current receivable and moves it when the key changes, as
    // validation, field exits and the information panel ask for the same document repeatedly.
    // Callers read curContaReceber after a true result; false means that no such receivable was
    // found.
    const QVariantMap valores{{QStringLiteral("pCodigoEscrit"), codigoEscrit},
                              {QStringLiteral("pNumeroDctoCR"), numeroDcto}};
    if (!curContaReceber) {
        curContaReceber = nDMSQLDataSet().ExecutarSQL(kSqlContaReceber, valores);
    } else {
        // While the key is the same, the row read earlier is used again without a new query. An
        // empty result never counts as the same document, so one that was not found is looked up
        // again at the next call.
        const bool mesma = !curContaReceber->IsEmpty()
            && curContaReceber->FieldByName(QStringLiteral("CODIGOESCRIT"))->AsInteger() == codigoEscrit
            && curContaReceber->FieldByName(QStringLiteral("NUMERODCTOCR"))->AsString() == numeroDcto;
        if (!mesma) {
            curContaReceber->Params = valores;
            nDMSQLDataSet().RefreshSQL(curContaReceber);
        }
    }
    return !curContaReceber->IsEmpty();
}

void TTarvoDMContaRecebida::LerConfiguracaoEscritorio(int codigoEscrit)
{
    // The columns are read by position: v[0] is the integration flag and v[1] to v[4] are the
    // accounts for interest, fine, discount and bank fee. A change in the column list must be
    // followed in the assignments below and in the size given to comoLista.
    const QVariantList v = comoLista(
        PegarValorCampo(QStringLiteral("CFGESCRITORIO"),
                        QStringLiteral("IntegrarRctoCaixa, CodigoCaixaPlanoRctoJuro, CodigoCaixaPlanoRctoMulta, "
                                       "CodigoCaixaPlanoRctoDcto, CodigoCaixaPlanoRctoTarifa"),
                        TnCondicao(QStringLiteral("CodigoEscrit = ?"), {codigoEscrit})), 5);
    FUsaIntegracao = VarToIntDef(v[0], 0) == 1;
    // A missing default becomes an empty text here, and integerOuNulo turns it back into null when
    // the field is filled.
    FPlanoJuroPadrao = ehNulo(v[1]) ? QString() : v[1].toString();
    FPlanoMultaPadrao = ehNulo(v[2]) ? QString() : v[2].toString();
    FPlanoDescontoPadrao = ehNulo(v[3]) ? QString() : v[3].toString();
    FPlanoTarifaPadrao = ehNulo(v[4]) ? QString() : v[4].toString();
}

// ------------------------------------------------------------------ defaults (A)

void TTarvoDMContaRecebida::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    // Imported receipts bring their own values, so neither today's date nor the office is proposed
    // for them.
    if (GetImportacao()) return;
    Campo(QStringLiteral("DATARCTOCR"))->SetValue(Date());
    const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
    if (escrit != 0 && ds.RecordCount() > 0) Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(escrit);
    // These are the settings of the office selected in the program; nClientDataSetNUMERODCTOCRExit
    // reads them again for the office of the receipt itself.
    LerConfiguracaoEscritorio(escrit);
}

// ------------------------------------------------------------------ document (B)

void TTarvoDMContaRecebida::nClientDataSetNUMERODCTOCRExit()
{
    // Leaving the field while merely browsing must change nothing: the assignments below are meant
    // for a record being inserted or edited.
    if (!editando(nClientDataSet)) return;
    TnField* dcto = Campo(QStringLiteral("NUMERODCTOCR"));
    if (dcto->IsNull() || dcto->AsString().trimmed().isEmpty()) throw EnField(dcto->FieldName(), TarvoSDocumentoVazio);
    const int escrit = Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger();
    const QString numero = dcto->AsString();

    // FValorConta is kept for nClientDataSetVALORRCTOCRExit, which takes it as the base for the
    // proposed discount. It is left invalid when the receivable is not found.
    FSomaValor = SomaValorRecebido(escrit, numero);
    FValorConta = PosicionarContaReceber(escrit, numero)
        ? curContaReceber->FieldByName(QStringLiteral("VALORCR"))->Value() : QVariant();
    const Decimal valorConta = Decimal::fromVariant(FValorConta, 2);
    // Proposes the amount still open: a receivable of 1000.00 with 700.00 settled gives 300.00.
    // When more than its value has been received the difference is negative and zero is proposed
    // instead.
    Decimal aReceber = valorConta - FSomaValor;
    if (aReceber.sign() < 0) aReceber = Decimal();
    TnField* valor = Campo(QStringLiteral("VALORRCTOCR"));
    valor->SetAsDecimal(aReceber);
    // The refusal is limited to new receipts. An edited one is itself part of the stored sum, so
    // nothing left open is a normal result for it.
    if (valor->AsDecimal().sign() <= 0 && nClientDataSet->State() == TnDataSetState::Insert)
        throw EnField(dcto->FieldName(), TarvoSContaJaPaga);

    TnField* caixaConta = Campo(QStringLiteral("CODIGOCAIXACONTA"));
    // The cash account is cleared first so that one proposed for another document does not remain.
    // The receivable's own account is preferred, then the one in the client's service contract
    // with this office; without either the field stays empty.
    caixaConta->Clear();
    const QVariantList cr = comoLista(PegarValorCampo(QStringLiteral("CONTARECEBER"),
                                                      QStringLiteral("CODIGOCLIENTE, DATAVCTOCR, CODIGOCAIXACONTA"),
                                                      condContaReceber(escrit, numero)), 3);
    if (!ehNulo(cr[2])) {
        caixaConta->SetValue(cr[2]);
    } else if (!ehNulo(cr[0])) {
        const QVariant contrato = PegarValorCampo(QStringLiteral("SERVICOCONTRATO"), QStringLiteral("CODIGOCAIXACONTA"),
                                                  TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND CODIGOCLIENTE = ?"),
                                                             {escrit, cr[0]}));
        if (!ehNulo(contrato)) caixaConta->SetValue(contrato);
    }
    // Replaces the date proposed at insertion: the receipt is assumed to have been paid on the due
    // date until the user changes it.
    if (!ehNulo(cr[1])) Campo(QStringLiteral("DATARCTOCR"))->SetValue(cr[1]);

    // The defaults of the receipt's own office.
    LerConfiguracaoEscritorio(escrit);
    // A default that is not configured clears its field here, including a value that was there
    // before. In an office without integration the four fields are left as they are.
    if (FUsaIntegracao) {
        Campo(QStringLiteral("CODIGOCAIXAPLANOCRJURO"))->SetValue(integerOuNulo(FPlanoJuroPadrao));
        Campo(QStringLiteral("CODIGOCAIXAPLANOCRMULTA"))->SetValue(integerOuNulo(FPlanoMultaPadrao));
        Campo(QStringLiteral("CODIGOCAIXAPLANOCRDCTO"))->SetValue(integerOuNulo(FPlanoDescontoPadrao));
        Campo(QStringLiteral("CODIGOCAIXAPLANOTARIFA"))->SetValue(integerOuNulo(FPlanoTarifaPadrao));
    }
    // The value's plan account is asked for typed receivables of an office
    // that integrates receipts (the same rule as the field rules).
    const bool exige = FUsaIntegracao && !ContaDeNotaFiscal(escrit, numero);
    EdEnabledField(QStringLiteral("CODIGOCAIXAPLANOCR"), exige);
    EdRequiredField(QStringLiteral("CODIGOCAIXAPLANOCR"), exige);
}

// ------------------------------------------------------------------ value (C)

void TTarvoDMContaRecebida::nClientDataSetVALORRCTOCRExit()
{
    // Works out what the typed value leaves open and decides between two outcomes: an overpayment
    // becomes a credit for the client, while a shortfall is proposed as discount.
    if (!editando(nClientDataSet)) return;
    const int escrit = Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger();
    const QString numero = Campo(QStringLiteral("NUMERODCTOCR"))->AsString();
    TnField* valor = Campo(QStringLiteral("VALORRCTOCR"));

    // What the other receipts already settled: the stored sums, less this
    // receipt's own stored value and discount while it is edited.
    Decimal soma = SomaValorRecebido(escrit, numero);
    // With 500.00 stored in total, of which this receipt had 180.00 plus a discount of 20.00, the
    // others add up to 300.00. A new receipt is not in the stored sum yet, so nothing is
    // subtracted.
    if (nClientDataSet->State() == TnDataSetState::Edit) {
        soma -= Decimal::fromVariant(valor->OldValue(), 2);
        soma -= Decimal::fromVariant(Campo(QStringLiteral("DESCONTORCTOCR"))->OldValue(), 2);
    }
    FSomaValor = soma;
    const Decimal recebido = valor->AsDecimal() + soma;
    const Decimal valorCR = Decimal::fromVariant(
        PegarValorCampo(QStringLiteral("CONTARECEBER"), QStringLiteral("VALORCR"), condContaReceber(escrit, numero)), 2);
    // The result is negative when the client paid too much. For a value of 1000.00, others of
    // 300.00 and 800.00 typed, 1100.00 is received and FValorDev is -100.00.
    FValorDev = RoundValor(valorCR - recebido, 2);
    const Decimal valorDev = FValorDev;

    // An overpayment needs a date and a service, since these identify the credit row that
    // InserirServicoCredito writes. Without one the three credit fields are emptied, so that a
    // credit from an earlier value is not stored.
    const bool credito = valorDev.sign() < 0;
    EdEnabledField(QStringLiteral("DATADEVVALOR"), credito);
    EdRequiredField(QStringLiteral("DATADEVVALOR"), credito);
    EdEnabledField(QStringLiteral("CODIGOSERVICOESCRITDEV"), credito);
    EdRequiredField(QStringLiteral("CODIGOSERVICOESCRITDEV"), credito);
    if (!credito) {
        Campo(QStringLiteral("DATADEVVALOR"))->Clear();
        Campo(QStringLiteral("CODIGOSERVICOESCRITDEV"))->Clear();
        Campo(QStringLiteral("VALORDEVOLVER"))->SetAsDecimal(Decimal());
    } else {
        // The sign is turned round: the field holds the amount to give back as a positive number,
        // 100.00 in a case where FValorDev is -100.00.
        Campo(QStringLiteral("VALORDEVOLVER"))->SetAsDecimal(-valorDev);
        // The receipt's date is proposed only for an empty field, so a date the user has already
        // chosen is kept.
        if (Campo(QStringLiteral("DATADEVVALOR"))->IsNull())
            Campo(QStringLiteral("DATADEVVALOR"))->SetValue(Campo(QStringLiteral("DATARCTOCR"))->Value());
    }
    // The credit fields now match the typed value, so the mark set by nClientDataSetFieldChange is
    // taken back and ConfigurarAutoRequerido leaves the service's requirement as set here.
    FRecalcularSomaValorRcdo = false;

    const Decimal valorConta = Decimal::fromVariant(FValorConta, 2);
    // The whole remainder is proposed as discount, over whatever the field held: 1000.00 with
    // 300.00 from others and 500.00 typed gives 200.00. A user who wants a partial receipt has to
    // lower the discount, as it counts as settled.
    if (recebido < valorConta) Campo(QStringLiteral("DESCONTORCTOCR"))->SetAsDecimal(valorConta - recebido);
}

// ------------------------------------------------------------------ receipt date (J)

void TTarvoDMContaRecebida::nClientDataSetDATARCTOCRExit()
{
    // A receipt shown as detail of another dataset is not held to the selected period at this
    // point; ValidarDado makes the same comparison without this exception.
    if (!editando(nClientDataSet) || nClientDataSet->MasterSource()) return;
    TnField* data = Campo(QStringLiteral("DATARCTOCR"));
    if (data->IsNull()) return;
    TnSelecao& sel = nDMConexao().Selecao();
    const TnParamSelecao* ini = sel.FindParam(QStringLiteral("DATARCTOCR_MAIORIGUAL"));
    const TnParamSelecao* fim = sel.FindParam(QStringLiteral("DATARCTOCR_MENORIGUAL"));
    // The period applies when the selection has both limits filled in. With one of them missing
    // there is no check.
    if (!ini || !fim || ini->IsNull() || fim->IsNull()) return;
    // Both limits belong to the period: a receipt dated on its first or last day is accepted.
    if (data->AsDate() < ini->AsDate() || data->AsDate() > fim->AsDate())
        throw EnField(data->FieldName(), FormatarTexto(TarvoSDataForaPeriodo,
                                                       {FormatarData(ini->AsDate()), FormatarData(fim->AsDate())}));
}

// ------------------------------------------------------------------ field rules (D, E)

void TTarvoDMContaRecebida::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    const QString nome = field.FieldName().toUpper();
    // While this mark is set, ConfigurarAutoRequerido goes by VALORDEVOLVER to decide whether the
    // credit's service is required. nClientDataSetVALORRCTOCRExit clears it.
    if (nome == QLatin1String("VALORRCTOCR")) FRecalcularSomaValorRcdo = true;
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
}

void TTarvoDMContaRecebida::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    const QString nome = sender ? sender->FieldName().toUpper() : QString();
    // A null sender asks for the rules of the whole record, so para answers true for whichever
    // field it is given.
    auto para = [&](const char* campo) { return !sender || nome == QLatin1String(campo); };

    // The office's integration and the receivable's invoice decide the plan
    // columns; read them when a field they depend on changed.
    static const QStringList dependentes{QStringLiteral("CODIGOESCRIT"), QStringLiteral("NUMERODCTOCR"),
                                         QStringLiteral("VALORRCTOCR"), QStringLiteral("MULTARCTOCR"),
                                         QStringLiteral("JURORCTOCR"), QStringLiteral("VALORTARIFA"),
                                         QStringLiteral("DESCONTORCTOCR")};
    // Stays false when the receivable is not looked up, so it may be used only where ler is true.
    bool nota = false;
    const bool ler = !sender || dependentes.contains(nome);
    if (ler && nClientDataSet->Active()) {
        TnField* escrit = Campo(QStringLiteral("CODIGOESCRIT"));
        TnField* dcto = Campo(QStringLiteral("NUMERODCTOCR"));
        if (!escrit->IsNull() || !dcto->IsNull()) nota = ContaDeNotaFiscal(escrit->AsInteger(), dcto->AsString());
        // With no office in the record yet, the setting read before remains in force.
        if (!escrit->IsNull()) FUsaIntegracao = EscritorioIntegraRecebimento(escrit->AsInteger());
    }

    // The panel's index comes from DepoisConfigurar; the test keeps the text from being written
    // before the panel has been added.
    if (!GetImportacao() && PodeConfigurarVisual() && Form() && FPainelStatusUsuario >= 0)
        Form()->SetTextoPainelStatus(FPainelStatusUsuario,
                                     FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO")));

    // The credit's date is open for editing while it holds a value. For a new credit it is
    // nClientDataSetVALORRCTOCRExit that opens it, after finding an overpayment.
    if (para("DATADEVVALOR"))
        EdEnabledField(QStringLiteral("DATADEVVALOR"), !Campo(QStringLiteral("DATADEVVALOR"))->IsNull());
    if (para("CODIGOSERVICOESCRITDEV"))
        EdEnabledField(QStringLiteral("CODIGOSERVICOESCRITDEV"), !Campo(QStringLiteral("CODIGOSERVICOESCRITDEV"))->IsNull());
    // The account of the received value is asked for typed receivables in an integrating office;
    // for one that came from an invoice the field is closed and not required.
    if (para("VALORRCTOCR") && ler) {
        EdEnabledField(QStringLiteral("CODIGOCAIXAPLANOCR"), FUsaIntegracao && !nota);
        EdRequiredField(QStringLiteral("CODIGOCAIXAPLANOCR"), FUsaIntegracao && !nota);
    }
    for (const auto& vp : kValoresPlanos) {
        if (!para(vp.valor)) continue;
        // Interest of 5.00 in an integrating office opens CODIGOCAIXAPLANOCRJURO and makes it
        // required; interest of zero, or an office that does not integrate, closes it again.
        const bool exige = !Campo(QString::fromLatin1(vp.valor))->AsDecimal().isZero() && FUsaIntegracao;
        EdEnabledField(QString::fromLatin1(vp.plano), exige);
        EdRequiredField(QString::fromLatin1(vp.plano), exige);
    }
    // With no sender the credit fields must get their required marks too, so both are brought up
    // to date in one call.
    if (!sender) ConfigurarAutoRequerido(nullptr);
    InserirValores();
}

void TTarvoDMContaRecebida::ConfigurarAutoRequerido(TnField* sender)
{
    const QString nome = sender ? sender->FieldName().toUpper() : QString();
    if (!sender || nome == QLatin1String("DATADEVVALOR"))
        EdRequiredField(QStringLiteral("DATADEVVALOR"), !Campo(QStringLiteral("DATADEVVALOR"))->IsNull());
    if (!sender || nome == QLatin1String("CODIGOSERVICOESCRITDEV")) {
        TnField* servico = Campo(QStringLiteral("CODIGOSERVICOESCRITDEV"));
        // Outside editing the mark simply follows the stored data: the service is required if the
        // record has one.
        if (!editando(nClientDataSet)) {
            EdRequiredField(servico->FieldName(), !servico->IsNull());
        } else if (FRecalcularSomaValorRcdo) {
            // While the value has changed and the credit was not yet recomputed, the service is
            // required if it is filled in or there is an amount to give back. In an edit without
            // that mark the current requirement is left untouched.
            EdRequiredField(servico->FieldName(),
                            !(servico->IsNull() && Campo(QStringLiteral("VALORDEVOLVER"))->AsDecimal().isZero()));
        }
    }
}

// ------------------------------------------------------------------ automatic values (F)

void TTarvoDMContaRecebida::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    // The origin is 4 for a receipt without a cash transaction, even an imported one. With
    // transactions it is 3 for an import and 2 for another program. It is written whichever field
    // is the sender.
    const int origem = !FIntegrarTransacao ? 4 : (GetImportacao() ? 3 : 2);
    Campo(QStringLiteral("ORIGEMDADO"))->SetValue(origem);
}

void TTarvoDMContaRecebida::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    // The required marks are renewed before the inherited handler runs, so that it meets the
    // credit fields as they stand at the moment of posting.
    ConfigurarAutoRequerido(nullptr);
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

// ------------------------------------------------------------------ validation (G)

void TTarvoDMContaRecebida::ValidarDado()
{
    // The checks run in sequence and the first that fails throws, so one problem is reported at a
    // time. An import skips those on discount, issue date and selected period, but still goes
    // through the ones on service, plan accounts and billing period.
    TnDMClientDataSet::ValidarDado();
    const int escrit = Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger();
    const QString numero = Campo(QStringLiteral("NUMERODCTOCR"))->AsString();
    const bool temConta = PosicionarContaReceber(escrit, numero);
    const bool importando = GetImportacao();

    TnField* valor = Campo(QStringLiteral("VALORRCTOCR"));
    TnField* desconto = Campo(QStringLiteral("DESCONTORCTOCR"));
    TnField* data = Campo(QStringLiteral("DATARCTOCR"));

    if (!importando && desconto->AsDecimal().sign() > 0) {
        // The discount may settle only what is still open: the receivable's
        // value less the other receipts of it (this one's stored values are
        // left out while it is edited).
        Decimal outros = SomaValorRecebido(escrit, numero);
        if (nClientDataSet->State() == TnDataSetState::Edit) {
            outros -= Decimal::fromVariant(valor->OldValue(), 2);
            outros -= Decimal::fromVariant(desconto->OldValue(), 2);
        }
        // An unknown receivable counts as value zero, so a positive discount on it exceeds what is
        // open and is refused.
        const Decimal valorCR = temConta ? curContaReceber->FieldByName(QStringLiteral("VALORCR"))->AsDecimal() : Decimal();
        // With 700.00 open, 650.00 plus a discount of 50.00 passes and a discount of 60.00 is
        // refused. Without a discount this test is not made: paying more than is open is allowed
        // and becomes a credit.
        if (RoundValor(valor->AsDecimal() + desconto->AsDecimal(), 2) > RoundValor(valorCR - outros, 2))
            throw EnField(desconto->FieldName(), TarvoSDescontoMaiorAberto);
    }

    if (!importando && temConta && !data->IsNull()) {
        const QDate emissao = curContaReceber->FieldByName(QStringLiteral("DATAEMISSAOCR"))->AsDate();
        // A receipt on the day of issue is accepted, and a receivable without a valid issue date
        // is not checked.
        if (emissao.isValid() && data->AsDate() < emissao) throw EnField(data->FieldName(), TarvoSRecebimentoAntesEmissao);
    }

    TnField* servico = Campo(QStringLiteral("CODIGOSERVICOESCRITDEV"));
    if (!servico->IsNull()) {
        // The credit is booked on a service of type -2. A service without a type reads as 0 and is
        // refused like one of another type.
        const QVariant tipo = PegarValorCampo(QStringLiteral("SERVICOESCRIT"), QStringLiteral("TIPOSERVICO"),
                                              TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {servico->AsInteger()}));
        if (VarToIntDef(tipo, 0) != -2) throw EnField(servico->FieldName(), TarvoSServicoDevolucaoInvalido);
    }

    // Repeats the comparison made when the date field is left, because a value can reach the
    // record without the user passing through that field.
    if (!importando && !data->IsNull()) {
        TnSelecao& sel = nDMConexao().Selecao();
        const TnParamSelecao* ini = sel.FindParam(QStringLiteral("DATARCTOCR_MAIORIGUAL"));
        const TnParamSelecao* fim = sel.FindParam(QStringLiteral("DATARCTOCR_MENORIGUAL"));
        if (ini && fim && !ini->IsNull() && !fim->IsNull()
            && (data->AsDate() < ini->AsDate() || data->AsDate() > fim->AsDate()))
            throw EnField(data->FieldName(), FormatarTexto(TarvoSDataForaPeriodo,
                                                           {FormatarData(ini->AsDate()), FormatarData(fim->AsDate())}));
    }

    for (const QString& coluna : kPlanos) {
        TnField* plano = Campo(coluna);
        // An empty account is accepted here; whether it may be empty is settled by the required
        // marks set in ConfigurarCampo.
        if (plano->IsNull()) continue;
        const QVariantList conta = comoLista(PegarValorCampo(QStringLiteral("DOVRACONTA"), QStringLiteral("TIPOCONTA, CLASSIFCONTA"),
                                                             TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {plano->AsInteger()})), 2);
        // Type and classification both null are taken to mean that the account does not exist.
        if (ehNulo(conta[0]) && ehNulo(conta[1])) throw EnField(coluna, TarvoSContasPlanoNaoInformadas);
        // An account of type 1 cannot take postings from a receipt.
        if (VarToIntDef(conta[0], 0) == 1) throw EnField(coluna, TarvoSPlanoTipoConta);
        // The first character of the classification gives the account's group: "3.1.02" leads to
        // the column TIPOGRUPO3 of DOVRACFGCONTA, and a 1 there refuses the account. An empty
        // classification yields a null character, which skips the group check.
        const QString classif = conta[1].toString().trimmed();
        const QChar g = classif.isEmpty() ? QChar() : classif.at(0);
        // Only the digits 1..9 name a group column (TIPOGRUPO1..TIPOGRUPO9).
        if (g >= u'1' && g <= u'9'
            && VarToIntDef(PegarValorCampo(QStringLiteral("DOVRACFGCONTA"), QStringLiteral("TIPOGRUPO") + g), 0) == 1)
            throw EnField(coluna, FormatarTexto(TarvoSPlanoGrupoAtivo, {QString(g)}));
    }

    VerificarLimiteFaturamento();
}

void TTarvoDMContaRecebida::VerificarLimiteFaturamento()
{
    // A user granted dirLctoFatur may enter receipts outside the office's billing period, so the
    // period is not even read.
    if (PegarDireito(QStringLiteral("dirLctoFatur")) == nDireitoConcedido) return;
    const int escrit = Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger();
    // The limits are kept for the last office checked and read again when another office comes up,
    // which spares a query per receipt in a long import.
    if (escrit != FEscritLimite) {
        const QVariantList v = comoLista(PegarValorCampo(QStringLiteral("ESCRITORIO"),
                                                         QStringLiteral("DATAINICIALFATUSU, DATAFINALFATUSU"),
                                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit})), 2);
        if (ehNulo(v[0])) throw EnException(TarvoSPeriodoFaturamentoNaoInformado);
        FDataInicial = v[0].toDate();
        // An office without an end date has an open end.
        FTemDataFinal = !ehNulo(v[1]);
        FDataFinal = FTemDataFinal ? v[1].toDate() : QDate();
        // Set last on purpose: if the start date is missing the exception leaves the office
        // unmarked, and the next receipt reads the limits again instead of relying on incomplete
        // ones.
        FEscritLimite = escrit;
    }
    const QDate data = Campo(QStringLiteral("DATARCTOCR"))->AsDate();
    // Both ends of the period are accepted. Without an end date only the start is compared, and
    // the message gets an empty text in place of the end.
    if (data < FDataInicial || (FTemDataFinal && data > FDataFinal))
        throw EnException(FormatarTexto(TarvoSDataForaLimiteLancamento,
                                        {FormatarData(FDataInicial), FTemDataFinal ? FormatarData(FDataFinal) : QString()}));
}

// ------------------------------------------------------------------ posting to the cash

void TTarvoDMContaRecebida::VerificarRecebimentoIntegrado(int codigoEscrit, const QString& numeroDcto, int seq)
{
    // The protection is for users working on a visible form. Programs that use the module without
    // one may change a posted receipt, since the provider hooks can then replace its cash
    // transaction.
    if (!Form() || !Form()->Visible()) return;
    if (!TarvoPkPerPresente()) return;
    if (RecebimentoIntegrado(codigoEscrit, numeroDcto, seq)) throw EnException(TarvoSRecebimentoIntegrado);
}

void TTarvoDMContaRecebida::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // Checking here refuses the deletion at once, before the record leaves the dataset;
    // nDataSetProviderBeforeUpdateRecord repeats the check when the change is written.
    VerificarRecebimentoIntegrado(Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(),
                                  Campo(QStringLiteral("NUMERODCTOCR"))->AsString(),
                                  Campo(QStringLiteral("SEQCR"))->AsInteger());
}

void TTarvoDMContaRecebida::nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeApplyUpdates(ds);
    // A transaction left over from an earlier save must not be stored with the receipts of this
    // one, and its error messages must not be mixed with the new ones.
    delete FIntegracaoDovraRecebCR;
    FIntegracaoDovraRecebCR = nullptr;
    FErrosInserirRecebimento.clear();
}

void TTarvoDMContaRecebida::DoReconcileErrorContaRecebida(TnClientDataSet&, const TnReconcileError& erro,
                                                          TnDeltaRecord&, TnReconcileAction& acao)
{
    // A receipt that fails is skipped rather than retried, and its message is kept in
    // FErrosInserirRecebimento. The same message from several receipts is listed once.
    acao = TnReconcileAction::Skip;
    if (!FErrosInserirRecebimento.contains(erro.Message)) FErrosInserirRecebimento << erro.Message;
}

void TTarvoDMContaRecebida::DeletarTransacao(int codigoEscrit, const QString& numeroDcto, int seq)
{
    // The transaction is known by its own code, so it has to be looked up through the receipt's
    // key first. A receipt without one passes code 0.
    TTarvoIntegracaoDovraUtil::DeletarTransacao(codigoEscrit, PegarCodigoAcerto(codigoEscrit, numeroDcto, seq));
}

void TTarvoDMContaRecebida::CriarTransacao(TnDeltaRecord& delta)
{
    // The object is created for the first receipt of a save and used again for the next ones. For
    // this reason the fields below are assigned unconditionally, zeros included: a skipped
    // assignment would carry over the previous receipt's value.
    if (!FIntegracaoDovraRecebCR) FIntegracaoDovraRecebCR = new TTarvoIntegracaoDovraRecebCR(this);
    TTarvoIntegracaoDovraRecebCR& i = *FIntegracaoDovraRecebCR;
    // A null column becomes 0, which here stands for "no account" or "no service".
    auto inteiro = [&](const char* c) { return VarToIntDef(delta.Value(QString::fromLatin1(c)), 0); };
    auto valor = [&](const char* c) { return Decimal::fromVariant(delta.Value(QString::fromLatin1(c)), 2); };
    i.CodigoEscrit = inteiro("CODIGOESCRIT");
    i.NumeroDctoCR = delta.Value(QStringLiteral("NUMERODCTOCR")).toString();
    i.SeqCR = inteiro("SEQCR");
    i.DataRecebimento = delta.Value(QStringLiteral("DATARCTOCR")).toDate();
    // The amount settled includes the discount: 900.00 received with 100.00 of discount settles
    // 1000.00, and the discount is also passed separately below.
    i.ValorBaixado = valor("VALORRCTOCR") + valor("DESCONTORCTOCR");
    i.ValorMulta = valor("MULTARCTOCR");
    i.ValorJuro = valor("JURORCTOCR");
    i.ValorDesconto = valor("DESCONTORCTOCR");
    i.ValorTarifa = valor("VALORTARIFA");
    i.Observacao = delta.Value(QStringLiteral("OBSERVRCTO")).toString();
    i.CodigoContaValor = inteiro("CODIGOCAIXAPLANOCR");
    i.CodigoContaMulta = inteiro("CODIGOCAIXAPLANOCRMULTA");
    i.CodigoContaJuro = inteiro("CODIGOCAIXAPLANOCRJURO");
    i.CodigoContaDesconto = inteiro("CODIGOCAIXAPLANOCRDCTO");
    i.CodigoContaTarifa = inteiro("CODIGOCAIXAPLANOTARIFA");
    i.CodigoServicoCredito = inteiro("CODIGOSERVICOESCRITDEV");
    // The receipt names a cash account, while the transaction needs the plan account tied to it; 0
    // when there is none.
    i.CodigoContaCaixa = VarToIntDef(PegarValorCampo(QStringLiteral("CAIXACONTA"), QStringLiteral("CODIGOCAIXAPLANO"),
                                                     TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"),
                                                                {inteiro("CODIGOCAIXACONTA")})), 0);
    // Without a credit service there is nothing to look up, and the account stays 0.
    i.CodigoContaServicoCredito = i.CodigoServicoCredito == 0 ? 0
        : VarToIntDef(PegarValorCampo(QStringLiteral("SERVICOESCRIT"), QStringLiteral("CODIGOCAIXAPLANO"),
                                      TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {i.CodigoServicoCredito})), 0);
    i.ValorCredito = valor("VALORDEVOLVER");
    // Runs before the receipt is written, so an exception raised here keeps the receipt from being
    // stored. SalvarTransacao is called later, from the after-update hook.
    i.Importar();
}

void TTarvoDMContaRecebida::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                               TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    const int escrit = VarToIntDef(delta.Value(QStringLiteral("CODIGOESCRIT")), 0);
    const QString numero = delta.Value(QStringLiteral("NUMERODCTOCR")).toString();
    const int seq = VarToIntDef(delta.Value(QStringLiteral("SEQCR")), 0);
    // Covers insertions and changes as well as deletions, and comes before anything is removed.
    VerificarRecebimentoIntegrado(escrit, numero, seq);
    if (!FIntegrarTransacao) return;
    // A changed receipt loses its old transaction and gets a new one below, instead of having the
    // old one adjusted. The removal does not ask whether the office still integrates, so a
    // transaction made under an earlier setting goes as well.
    if (kind == TnUpdateKind::Modify || kind == TnUpdateKind::Delete) DeletarTransacao(escrit, numero, seq);
    // The transaction is built only where it will be stored: an office that
    // does not integrate receipts keeps none, and its receipts must not be
    // refused for want of the accounts a posting would need.
    if ((kind == TnUpdateKind::Insert || kind == TnUpdateKind::Modify) && EscritorioIntegraRecebimento(escrit))
        CriarTransacao(delta);
}

// ------------------------------------------------------------------ storing (H)

void TTarvoDMContaRecebida::ExcluirServicoCredito(TnDeltaRecord& delta, int escrit, const QString& numero,
                                                  const QString& referencia)
{
    // The credit that the stored receipt created: its former service and date.
    auto anterior = [&](const QString& c) {
        // The stored credit lies under the old service and date, so old values are preferred; a
        // column without an old value falls back to its current one.
        const QVariant v = delta.OldValue(c);
        return ehNulo(v) ? delta.Value(c) : v;
    };
    const QVariant servico = anterior(QStringLiteral("CODIGOSERVICOESCRITDEV"));
    const QVariant data = anterior(QStringLiteral("DATADEVVALOR"));
    // A credit row needs both a service and a date, so with either missing there is none to
    // remove.
    if (ehNulo(servico) || ehNulo(data)) return;

    // The credit belongs to the receivable's client, who is read from CONTARECEBER at the time of
    // saving.
    const QVariant cliente = PegarValorCampo(QStringLiteral("CONTARECEBER"), QStringLiteral("CODIGOCLIENTE"),
                                             condContaReceber(escrit, numero));
    // The same values serve the check and the delete, so both act on the same rows.
    const QVariantMap valores{{QStringLiteral("pCodigoEscrit"), escrit},
                              {QStringLiteral("pCodigoCliente"), cliente},
                              {QStringLiteral("pCodigoServicoEscrit"), servico},
                              {QStringLiteral("pDataServVar"), data.toDate()},
                              {QStringLiteral("pObservServVar"), referencia}};
    if (!curVerificaServicoVariavel) {
        curVerificaServicoVariavel = nDMSQLDataSet().ExecutarSQL(kSqlVerificaServicoVariavel, valores);
    } else {
        curVerificaServicoVariavel->Params = valores;
        nDMSQLDataSet().RefreshSQL(curVerificaServicoVariavel);
    }
    for (curVerificaServicoVariavel->First(); !curVerificaServicoVariavel->Eof(); curVerificaServicoVariavel->Next()) {
        TnField* serie = curVerificaServicoVariavel->FieldByName(QStringLiteral("SERIENS"));
        TnField* nota = curVerificaServicoVariavel->FieldByName(QStringLiteral("NUMERONS"));
        // A credit with a series or a number has already gone into an invoice and must stay. The
        // exception comes before the delete, so no row is removed when one of them is invoiced.
        if (!serie->AsString().trimmed().isEmpty() || !nota->IsNull())
            throw EnField(QStringLiteral("CODIGOSERVICOESCRITDEV"), TarvoSServicoVariavelNaoExclui);
    }
    nDMConexao().Executar(kSqlExcluiServicoVariavel, valores);
}

void TTarvoDMContaRecebida::InserirServicoCredito(TnDeltaRecord& delta, int escrit, const QString& numero,
                                                  const QString& referencia)
{
    // A receipt without a credit service writes no row; for a changed receipt the former credit
    // has already been removed by then.
    const QVariant servico = delta.Value(QStringLiteral("CODIGOSERVICOESCRITDEV"));
    if (ehNulo(servico)) return;
    const QDate data = delta.Value(QStringLiteral("DATADEVVALOR")).toDate();
    const QVariant cliente = PegarValorCampo(QStringLiteral("CONTARECEBER"), QStringLiteral("CODIGOCLIENTE"),
                                             condContaReceber(escrit, numero));
    // SEQSERVVAR is counted within office, client, service and date, so two credits of the same
    // client on the same day get different numbers.
    const QVariant seq = nDMSQLDataSet().PegarProximoCodigo(
        QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("SEQSERVVAR"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and DATASERVVAR = ?"),
                   {escrit, cliente, servico, data}));
    const Decimal credito = Decimal::fromVariant(delta.Value(QStringLiteral("VALORDEVOLVER")), 2);
    // The credit is written as one unit: quantity 1 at 100.00 gives a total of 100.00. Series and
    // number are stored null, the state in which ExcluirServicoCredito can still remove the row.
    // The origin is 3 for an import and 1 otherwise, a coding of its own beside the receipt's.
    nDMConexao().Executar(kSqlInsereServicoVariavel,
                          QVariantMap{{QStringLiteral("pCodigoEscrit"), escrit},
                                      {QStringLiteral("pCodigoCliente"), cliente},
                                      {QStringLiteral("pCodigoServicoEscrit"), servico},
                                      {QStringLiteral("pDataServVar"), data},
                                      {QStringLiteral("pSeqServVar"), seq},
                                      {QStringLiteral("pSerieNS"), QVariant()},
                                      {QStringLiteral("pNumeroNS"), QVariant()},
                                      {QStringLiteral("pQtdadeServVar"), TnDMConexao::ParaBind(Decimal(1).toVariant())},
                                      {QStringLiteral("pValorUnitServVar"), TnDMConexao::ParaBind(credito.toVariant())},
                                      {QStringLiteral("pValorTotalServVar"), TnDMConexao::ParaBind(credito.toVariant())},
                                      {QStringLiteral("pObservServVar"), referencia},
                                      {QStringLiteral("pCodigoUsuario"), nDMConexao().CodigoUsuario()},
                                      {QStringLiteral("pDataHoraLcto"), Now()},
                                      {QStringLiteral("pOrigemDado"), GetImportacao() ? 3 : 1}});
}

// Derives the status from the stored receipts rather than adjusting the former one, so the same
// code serves insertion, change and deletion; removing the last receipt brings the receivable back
// to 1.
void TTarvoDMContaRecebida::RecalcularStatus(int escrit, const QString& numero)
{
    // The receivable's row is locked before its receipts are summed: two
    // desktops saving receipts of it compute one after the other, the second
    // seeing the first one's receipt.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("CONTARECEBER"), condContaReceber(escrit, numero));
    const Decimal total = SomaValorRecebido(escrit, numero);
    // For a value of 1000.00, nothing received gives 1, 400.00 gives 2, and 900.00 plus a discount
    // of 100.00 gives 3. More than the value is 3 as well.
    int status = 1;
    if (total.sign() > 0) {
        const Decimal valorCR = Decimal::fromVariant(
            PegarValorCampo(QStringLiteral("CONTARECEBER"), QStringLiteral("VALORCR"), condContaReceber(escrit, numero)), 2)
                                    .round(2);
        status = total >= valorCR ? 3 : 2;
    }
    nDMConexao().Executar(kSqlStatus, QVariantMap{{QStringLiteral("pStatusCR"), status},
                                                  {QStringLiteral("pCodigoEscrit"), escrit},
                                                  {QStringLiteral("pNumeroDctoCR"), numero}});
}

void TTarvoDMContaRecebida::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                              TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    const int escrit = VarToIntDef(delta.Value(QStringLiteral("CODIGOESCRIT")), 0);
    const QString numero = delta.Value(QStringLiteral("NUMERODCTOCR")).toString();
    const int seq = VarToIntDef(delta.Value(QStringLiteral("SEQCR")), 0);
    // Read per record, because the member may still hold the setting of another office.
    FUsaIntegracao = EscritorioIntegraRecebimento(escrit);
    const QString referencia = ReferenciaRecebimento(escrit, numero, seq);

    if (kind == TnUpdateKind::Modify || kind == TnUpdateKind::Delete) {
        if (FIntegrarTransacao) DeletarTransacao(escrit, numero, seq);
        // A change is handled as a removal followed by an insertion, so this must come before
        // InserirServicoCredito: both use the same reference, and the other order would put the
        // new credit within reach of the delete.
        ExcluirServicoCredito(delta, escrit, numero, referencia);
    }
    if (kind == TnUpdateKind::Insert || kind == TnUpdateKind::Modify) {
        // The setting is tested along with the pointer because the object outlives one record: a
        // receipt of an office that does not integrate could otherwise store the transaction built
        // for the receipt before it.
        if (FUsaIntegracao && FIntegrarTransacao && FIntegracaoDovraRecebCR) FIntegracaoDovraRecebCR->SalvarTransacao();
        InserirServicoCredito(delta, escrit, numero, referencia);
    }
    // Comes after the receipt itself was written, so the sum includes a new one and leaves out a
    // deleted one.
    RecalcularStatus(escrit, numero);
    InserirValores();
}

// ------------------------------------------------------------------ after the apply (I)

void TTarvoDMContaRecebida::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    // Saving a receipt also changes the receivable's status and the variable services, so modules
    // that may be showing those rows are refreshed. They are addressed by class name, which spares
    // this unit from including them.
    for (const char* classe : {"TTarvoDMServicoVariavel", "TTarvoDMContaReceber", "TTarvoDMCaixaConta",
                               "TTarvoDCContaReceber", "TTarvoDCContaRecebida"})
        AtualizarDM(QString::fromLatin1(classe));
}

// ------------------------------------------------------------------ form (K)

void TTarvoDMContaRecebida::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;

    // Settled receivables are not offered by the document's link editor.
    TarvoAcrescentarFiltroLookup(form, QStringLiteral("NUMERODCTOCR"), QStringLiteral("(STATUSCR <> 3)"));

    // The index is kept in a member because ConfigurarCampo rewrites the panel's text as the
    // record changes.
    FPainelStatusUsuario = form->AdicionarPainelStatus(300);
    if (!GetImportacao() && PodeConfigurarVisual())
        form->SetTextoPainelStatus(FPainelStatusUsuario,
                                   FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO")));

    form->CriarControleExibicao(QStringLiteral("Informações sobre a conta baixada"), kCtlInformacoes);
    form->SetTextoControle(kCtlInformacoes, QStringLiteral("Informações sobre a conta baixada"));
    form->CriarControleExibicao(QStringLiteral("Valor Total da Conta"), kCtlValorTotal);
    form->CriarControleExibicao(QStringLiteral("Valor Recebido"), kCtlValorRecebido);
    form->CriarControleExibicao(QStringLiteral("Data Emissão"), kCtlDataEmissao);
    form->CriarControleExibicao(QStringLiteral("Data Vencimento"), kCtlDataVencimento);
    form->CriarControleExibicao(QStringLiteral("Situação"), kCtlSituacao);
    // Set once the controls exist, since InserirValores writes to them and returns early while
    // this is false.
    FPainelCriado = true;
    form->AdicionarPainelStatus(0);

    const QVariant tipoControle = PegarValorCampo(QStringLiteral("OPCAOSISTEMA"), QStringLiteral("TIPOCONTROLECAIXA"));
    // The cash link field is shown only under control type 2; a missing option reads as 0 and
    // hides it.
    EdVisibleField(QStringLiteral("CHAVERELACCAIXA"), VarToIntDef(tipoControle, 0) == 2);

    form->CriarControleExibicao(QString(), kCtlAviso);
    form->SetTextoControle(kCtlAviso, TarvoSAvisoRecebimentoSemCaixa);

    // The exit handlers run through these connections, so code that fills the record without the
    // form gets none of their proposals. The lambdas hold this module's pointer, so they must not
    // be called after it is destroyed.
    TarvoLigarSaidaCampo(form, QStringLiteral("NUMERODCTOCR"), [this] { nClientDataSetNUMERODCTOCRExit(); });
    TarvoLigarSaidaCampo(form, QStringLiteral("DATARCTOCR"), [this] { nClientDataSetDATARCTOCRExit(); });
    TarvoLigarSaidaCampo(form, QStringLiteral("VALORRCTOCR"), [this] { nClientDataSetVALORRCTOCRExit(); });

    // Receipts typed on the form are never posted to the cash.
    if (form->Visible()) FIntegrarTransacao = false;
}

void TTarvoDMContaRecebida::InserirValores()
{
    TnFormRegistro* form = Form();
    // This is also called from the provider hook and the field rules, which can run without a form
    // or before the panel is built; in those cases there is nothing to fill in.
    if (!form || !FPainelCriado || !PodeConfigurarVisual() || !nClientDataSet->Active()) return;
    const int escrit = Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger();
    const QString numero = Campo(QStringLiteral("NUMERODCTOCR"))->AsString();
    const bool achou = PosicionarContaReceber(escrit, numero);
    // A receivable that was not found, or a date that is not valid, leaves the box empty.
    auto data = [&](const char* c) {
        const QDate d = achou ? curContaReceber->FieldByName(QString::fromLatin1(c))->AsDate() : QDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    // Zero is shown as an empty box, so a document without receipts has no received value on
    // display.
    auto valor = [](const Decimal& v) { return v.isZero() ? QString() : FormatarValor(v, QStringLiteral("#0.00")); };
    form->SetTextoControle(kCtlDataEmissao, data("DATAEMISSAOCR"));
    form->SetTextoControle(kCtlDataVencimento, data("DATAVCTOCR"));
    form->SetTextoControle(kCtlValorTotal, valor(achou ? curContaReceber->FieldByName(QStringLiteral("VALORCR"))->AsDecimal() : Decimal()));
    form->SetTextoControle(kCtlValorRecebido, valor(SomaValorRecebido(escrit, numero)));
    // The position in the array is the STATUSCR written by RecalcularStatus, so the order of the
    // texts matters; position 0 is the blank used when there is no receivable.
    static const QString situacoes[] = {QString(), QStringLiteral("Aberto"), QStringLiteral("Parcial"), QStringLiteral("Total")};
    const int status = achou ? curContaReceber->FieldByName(QStringLiteral("STATUSCR"))->AsInteger() : 0;
    // The range test keeps an unexpected status from indexing outside the array.
    form->SetTextoControle(kCtlSituacao, status >= 1 && status <= 3 ? situacoes[status] : QString());
    form->SetTextoControle(kCtlInformacoes, QStringLiteral("Informações do Documento: ") + numero);
}

// ------------------------------------------------------------------ variant for programs

QString TTarvoDMContaRecebidaTransacao::CaminhoRecurso() const
{
    // Names the base class explicitly, so this variant works from the same form resource instead
    // of looking for one under its own name.
    return nCaminhoFormResource(QStringLiteral("TTarvoDMContaRecebida"));
}

void TTarvoDMContaRecebidaTransacao::DataModuleCreate()
{
    // Set before the inherited creation, so that the setting is already in force while the base
    // class prepares itself.
    SetIgnorarLookup(true);
    TTarvoDMContaRecebida::DataModuleCreate();
}

void TTarvoDMContaRecebidaTransacao::PrepararSQL()
{
    TTarvoDMContaRecebida::PrepararSQL();
    // The question mark takes its value from the list on the next line, so the two must be changed
    // together. T_T is the alias that the condition expects for the receipts' table.
    nClientDataSet->CondicaoExtra = QStringLiteral("T_T.CODIGOESCRIT = ?");
    nClientDataSet->ValoresCondicaoExtra = {-195};
}

void TTarvoDMContaRecebidaTransacao::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler,
                                                      const QSet<int>& modulos)
{
    // Builds its definition by hand instead of going through the resource's menus, so the presence
    // of the receipts library plays no part here.
    TnMenuDef def;
    def.Caption = QStringLiteral("Recebimentos");
    def.Category = QStringLiteral("02 Movimentos\\03 Financeiro");
    def.Index = 21;
    def.Modulo = {nmTarvo};
    def.ImageIndex = 187;
    def.ShortCut = QStringLiteral("Shift+Ctrl+R");
    // The action is registered with menu creation and rights control both switched off, whereas
    // the base class switches them on when the library is found.
    def.CriarMenu = false;
    def.ControlaDireito = 0;
    nCriarActionMenu(lista, def, ClassName(), handler, modulos, QString());
}
