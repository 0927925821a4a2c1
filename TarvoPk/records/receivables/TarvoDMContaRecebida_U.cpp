/*
 * Records receipts taken against receivables and keeps each receivable's STATUSCR in step with the
 * sum of its receipts. While a row is edited, the field exits propose values from the receivable
 * and ConfigurarCampo decides which columns are enabled and required. On saving, ValidarDado
 * checks the row, then the provider handlers check it against stored data, rebuild the cash
 * posting and the client's credit, and recompute the status. FContaReceber, FRegraLida, FCfgLida
 * and FContaLida hold what was read for the current row. Between IniciarLote and EncerrarLote,
 * lookups are kept in FLote and statuses wait for RecalcularStatusPendentes.
 */
#include "TarvoDMContaRecebida_U.h"
#include "registration/nProjeto.h"
#include "campos/CAIXACONTA.h"
#include "campos/CONTARECEBER.h"
#include "campos/CONTARECEBIDA.h"
#include "transacoes/TarvoIntegracaoDovra.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDireitoUsuario.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include "campos/CFGESCRITORIO.h"
#include "campos/DOVRAACERTOCXFINCR.h"
#include "campos/DOVRACFGCONTA.h"
#include "campos/DOVRACONTA.h"
#include "campos/DOVRACONTARECEBER.h"
#include "campos/ESCRITORIO.h"
#include "campos/OPCAOSISTEMA.h"
#include "campos/SERVICOCONTRATO.h"
#include "campos/SERVICOESCRIT.h"
#include "campos/SERVICOVARIAVEL.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <utility>

N_REGISTRAR_CLASSE(TTarvoDMContaRecebida);
N_REGISTRAR_CLASSE(TTarvoDMContaRecebidaTransacao);

namespace Receber = campos::CONTARECEBER;
namespace Recebida = campos::CONTARECEBIDA;
namespace Caixa = campos::CAIXACONTA;

namespace {

// Empty until SetPastaPrograma is called; while it is empty, PastaPrograma answers with the
// application's own directory.
QString g_pastaPrograma;

// A receivable is settled by value plus discount, so these two columns are summed; fine, interest
// and fee do not count towards it. An aggregate without grouping returns one row even when there
// are no receipts, and its sums are then null.
const QString kSqlSomaRecebido = QStringLiteral(
    "select sum(VALORRCTOCR) VALORCR, sum(DESCONTORCTOCR) DESCONTOCR from CONTARECEBIDA "
    "where CODIGOESCRIT = :pCodigoEscrit and NUMERODCTOCR = :pNumeroDctoCR ");
// The receivable a receipt names, as TTarvoDMContaRecebida::TContaReceber holds it.
const QString kSqlContaReceber = QStringLiteral(
    "select DATAEMISSAOCR, DATAVCTOCR, VALORCR, STATUSCR, CODIGOCLIENTE, CODIGOCAIXACONTA, SERIENS, NUMERONS "
    "from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?");
// OBSERVSERVVAR holds the text made by ReferenciaRecebimento, which carries office, document and
// sequence. It tells the credit of one receipt from other entries of the same client, service and
// day.
const QString kSqlVerificaServicoVariavel = QStringLiteral(
    "select SERIENS, NUMERONS from SERVICOVARIAVEL where CODIGOESCRIT = :pCodigoEscrit and "
    "CODIGOCLIENTE = :pCodigoCliente and CODIGOSERVICOESCRIT = :pCodigoServicoEscrit and "
    "DATASERVVAR = :pDataServVar and OBSERVSERVVAR = :pObservServVar ");
// The conditions must stay the same as in the select above: ExcluirServicoCredito examines the
// rows that one finds and then deletes with this one, using the same bound values.
const QString kSqlExcluiServicoVariavel = QStringLiteral(
    "delete from SERVICOVARIAVEL where CODIGOESCRIT = :pCodigoEscrit and CODIGOCLIENTE = :pCodigoCliente and "
    "CODIGOSERVICOESCRIT = :pCodigoServicoEscrit and DATASERVVAR = :pDataServVar and OBSERVSERVVAR = :pObservServVar ");
// InserirServicoCredito binds null to the series and number of the invoice, so a credit starts
// outside any invoice. ExcluirServicoCredito later reads those two columns to learn whether the
// credit has been invoiced.
const QString kSqlInsereServicoVariavel = QStringLiteral(
    " insert into SERVICOVARIAVEL(CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, "
    "SERIENS, NUMERONS, QTDADESERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR, OBSERVSERVVAR, CODIGOUSUARIO, "
    "DATAHORALCTO, ORIGEMDADO) values (:pCodigoEscrit, :pCodigoCliente, :pCodigoServicoEscrit, :pDataServVar, "
    ":pSeqServVar, :pSerieNS, :pNumeroNS, :pQtdadeServVar, :pValorUnitServVar, :pValorTotalServVar, "
    ":pObservServVar, :pCodigoUsuario, :pDataHoraLcto, :pOrigemDado) ");
const QString kSqlStatus = QStringLiteral(
    "update CONTARECEBER set STATUSCR = :pStatusCR  where CODIGOESCRIT = :pCodigoEscrit and NUMERODCTOCR = :pNumeroDctoCR ");

// Plan columns that ValidarDado passes through RecusaPlano when they are filled.
// CODIGOCAIXAPLANOCR belongs here although kValoresPlanos does not have it.
const QString kPlanos[] = {
    Recebida::CODIGOCAIXAPLANOCR, Recebida::CODIGOCAIXAPLANOCRMULTA,
    Recebida::CODIGOCAIXAPLANOCRJURO, Recebida::CODIGOCAIXAPLANOCRDCTO,
    Recebida::CODIGOCAIXAPLANOTARIFA,
};

// Amount columns and the plan column each one requires.
struct TValorPlano { const QString& valor; const QString& plano; };
// VALORRCTOCR is absent because its plan account also depends on whether the receivable belongs to
// an invoice; ConfigurarCampo treats that pair apart. The members are references, so the column
// names must outlive this table.
const TValorPlano kValoresPlanos[] = {
    {Recebida::MULTARCTOCR, Recebida::CODIGOCAIXAPLANOCRMULTA},
    {Recebida::JURORCTOCR, Recebida::CODIGOCAIXAPLANOCRJURO},
    {Recebida::VALORTARIFA, Recebida::CODIGOCAIXAPLANOTARIFA},
    {Recebida::DESCONTORCTOCR, Recebida::CODIGOCAIXAPLANOCRDCTO},
};

// Columns of a receipt read back from the table (TTarvoDMContaRecebida::LerRecebimento).
const QString* const kColunasRecebimento[] = {
    &Recebida::CODIGOESCRIT, &Recebida::NUMERODCTOCR, &Recebida::SEQCR, &Recebida::DATARCTOCR,
    &Recebida::VALORRCTOCR, &Recebida::MULTARCTOCR, &Recebida::JURORCTOCR, &Recebida::DESCONTORCTOCR,
    &Recebida::VALORTARIFA, &Recebida::OBSERVRCTO, &Recebida::CODIGOCAIXACONTA, &Recebida::CODIGOCAIXAPLANOCR,
    &Recebida::CODIGOCAIXAPLANOCRMULTA, &Recebida::CODIGOCAIXAPLANOCRJURO, &Recebida::CODIGOCAIXAPLANOCRDCTO,
    &Recebida::CODIGOCAIXAPLANOTARIFA, &Recebida::VALORDEVOLVER, &Recebida::CODIGOSERVICOESCRITDEV,
    &Recebida::DATADEVVALOR,
};

// An invalid QVariant comes from a missing map key or a padded list entry, a null one from a NULL
// column. Callers treat the two alike.
bool ehNulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

TnCondicao condContaReceber(int escrit, const QString& dcto)
{
    return TnCondicao(QStringLiteral("%1 = ? and %2 = ?").arg(Receber::CODIGOESCRIT, Receber::NUMERODCTOCR), {escrit, dcto});
}

// Why a typed number names no billing receivable of the office.
QString RecusaDocumentoSemConta(int escrit, const QString& numero)
{
    // Asked only after no receivable was found, and only to choose the message: a number that
    // exists among the financial module's documents gets the text about those, any other number
    // the plain "not found" text.
    const bool doFinanceiro = PegarTemRegistro(campos::DOVRACONTARECEBER::Tabela,
                                               TnCondicao(QStringLiteral("%1 = ? and %2 = ?")
                                                              .arg(campos::DOVRACONTARECEBER::CODIGOESCRIT,
                                                                   campos::DOVRACONTARECEBER::DOCUMENTOREC),
                                                          {escrit, numero}));
    return (doFinanceiro ? TarvoSTituloDoFinanceiro : TarvoSContaNaoEncontrada).arg(numero.trimmed());
}

// The sequence is part of the key because one document can have several receipts.
// RecebimentoIntegrado applies this same condition to DOVRAACERTOCXFINCR, so it depends on that
// table using the same three column names.
TnCondicao condRecebimento(int escrit, const QString& dcto, int seq)
{
    return TnCondicao(QStringLiteral("%1 = ? and %2 = ? and %3 = ?")
                          .arg(Recebida::CODIGOESCRIT, Recebida::NUMERODCTOCR, Recebida::SEQCR),
                      {escrit, dcto, seq});
}

// A new row counts as being edited. The document, value and date exits leave at once when this is
// false, because they write to or judge the row, and what was read for a row is remembered only in
// these two states.
bool editando(const TnClientDataSet* ds)
{
    return ds->State() == TnDataSetState::Edit || ds->State() == TnDataSetState::Insert;
}

// Several columns read by PegarValorCampo come back as a list.
QVariantList comoLista(const QVariant& v, int n)
{
    // A lookup that finds nothing gives an empty list, which is padded with invalid values so that
    // callers can index 0 to n-1 without testing the size. With n = 2 and no row, both entries are
    // null to ehNulo.
    QVariantList l = v.toList();
    while (l.size() < n) l << QVariant();
    return l;
}

// Empty or non-numeric text becomes null instead of 0, so an office without a default plan account
// leaves the field empty rather than proposing account 0. " 12 " gives 12, "" gives null.
QVariant integerOuNulo(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

// These names tie the display controls created in DepoisConfigurar to the texts InserirValores
// writes; both places must use the same constants.
const QString kCtlValorTotal = QStringLiteral("edtValorTotalConta");
const QString kCtlValorRecebido = QStringLiteral("edtValorRecebido");
const QString kCtlDataEmissao = QStringLiteral("edtDataEmissao");
const QString kCtlDataVencimento = QStringLiteral("edtDataVencimento");
const QString kCtlSituacao = QStringLiteral("edtSituacao");
const QString kCtlInformacoes = QStringLiteral("lblInformacoesConta");
const QString kCtlAviso = QStringLiteral("LabelDataAdm");

} // namespace

// What a bulk posting keeps (see IniciarLote).
struct TTarvoDMContaRecebida::TLote {
    QHash<int, bool> Integra;          // office -> integrates receipts into the cash
    QHash<QString, bool> Nota;         // office|document -> receivable of an invoice
    QHash<int, QString> Planos;        // plan account -> refusal (empty: accepted)
    // Filled by RecalcularStatus as the records are written and emptied by
    // RecalcularStatusPendentes. A set, so a document with five receipts in the batch is computed
    // once.
    QMap<int, QSet<QString>> Status;   // office -> documents whose status is due
    // Only inserted and changed receipts are noted here. A document touched by deletions alone
    // appears in Status but not here, so the absence of its receivable raises no error.
    QMap<int, QSet<QString>> Exigidas; // office -> documents of receipts written, which must exist
};

// ------------------------------------------------------------------ statics

TTarvoDMContaRecebida::TTarvoDMContaRecebida() = default;
// DataModuleDestroy also deletes this object and leaves the pointer null, so when it has run
// first, nothing is deleted twice.
TTarvoDMContaRecebida::~TTarvoDMContaRecebida() { delete FIntegracaoDovraRecebCR; }

void TTarvoDMContaRecebida::SetPastaPrograma(const QString& pasta) { g_pastaPrograma = pasta; }

QString TTarvoDMContaRecebida::PastaPrograma()
{
    if (!g_pastaPrograma.isEmpty()) return g_pastaPrograma;
    // Qt resolves applicationDirPath through the application object, so without one the answer is
    // an empty string.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

// Governs two things: whether GerarPrincAction offers the menu and its rights control, and whether
// VerificarRecebimentoIntegrado looks for a cash posting at all.
bool TTarvoDMContaRecebida::TarvoPkPerPresente()
{
    // The receipts library is a setting of the program, on by default.
    return nRecursoBiblioteca(QStringLiteral("TarvoPkPer"));
}

// Builds the text that links a credit to its receipt: office 7, document "123", sequence 2 give
// "CR0007", then "123" padded with spaces to 15 characters, then "0002". A longer document is kept
// whole. The text is stored in OBSERVSERVVAR and compared for equality when the credit is removed,
// so a change of format would leave credits already stored unfound.
QString TTarvoDMContaRecebida::ReferenciaRecebimento(int codigoEscrit, const QString& numeroDcto, int seq)
{
    return QStringLiteral("CR%1%2%3")
        .arg(codigoEscrit, 4, 10, QLatin1Char('0'))
        .arg(numeroDcto.leftJustified(15, u' '))
        .arg(seq, 4, 10, QLatin1Char('0'));
}

// Counts all stored receipts of the document, including the stored version of the one being
// edited; SomaOutrosRecebimentos is the one to use when that must be left out. RecalcularStatus
// calls this after the write, so the saved receipt is already in the sum. Each column's sum is
// rounded to cents before the two are added.
Decimal TTarvoDMContaRecebida::SomaValorRecebido(int codigoEscrit, const QString& numeroDcto)
{
    QSqlQuery q = nDMConexao().ExecutarGuardado(kSqlSomaRecebido,
                                        QVariantMap{{QStringLiteral("pCodigoEscrit"), codigoEscrit},
                                                    {QStringLiteral("pNumeroDctoCR"), numeroDcto}});
    Decimal soma;
    if (q.next()) soma = Decimal::fromVariant(q.value(0), 2).round(2) + Decimal::fromVariant(q.value(1), 2).round(2);
    q.finish();
    return soma;
}

// Leaves one receipt out by its sequence, so that its new amounts can be compared with what the
// others settled. With stored receipts 1 of 60.00 and 2 of 30.00, asking for sequence 1 gives
// 30.00.
Decimal TTarvoDMContaRecebida::SomaOutrosRecebimentos(int codigoEscrit, const QString& numeroDcto, int seq)
{
    QSqlQuery q = nDMConexao().ExecutarGuardado(
        QStringLiteral("select sum(%1), sum(%2) from %3 where %4 = ? and %5 = ? and %6 <> ?")
            .arg(Recebida::VALORRCTOCR, Recebida::DESCONTORCTOCR, Recebida::Tabela, Recebida::CODIGOESCRIT,
                 Recebida::NUMERODCTOCR, Recebida::SEQCR),
        {codigoEscrit, numeroDcto, seq});
    Decimal soma;
    if (q.next()) soma = Decimal::fromVariant(q.value(0), 2).round(2) + Decimal::fromVariant(q.value(1), 2).round(2);
    q.finish();
    return soma;
}

void TTarvoDMContaRecebida::VerificarDescontoAberto(int codigoEscrit, const QString& numeroDcto, int seq,
                                                    const Decimal& valor, const Decimal& desconto)
{
    const Decimal valorCR = Decimal::fromVariant(
        PegarValorCampo(Receber::Tabela, Receber::VALORCR, condContaReceber(codigoEscrit, numeroDcto)), 2);
    const Decimal aberto = RoundValor(valorCR - SomaOutrosRecebimentos(codigoEscrit, numeroDcto, seq), 2);
    if (RoundValor(valor + desconto, 2) > aberto) throw EnField(Recebida::DESCONTORCTOCR, TarvoSDescontoMaiorAberto);
}

// Reads the receipt as the table holds it now, keyed by column name. The map is empty when there
// is no such row; callers then see missing keys, which ehNulo treats as null.
QVariantMap TTarvoDMContaRecebida::LerRecebimento(int codigoEscrit, const QString& numeroDcto, int seq)
{
    QStringList colunas;
    for (const QString* c : kColunasRecebimento) colunas << *c;
    const TnCondicao onde = condRecebimento(codigoEscrit, numeroDcto, seq);
    QSqlQuery q = nDMConexao().ExecutarGuardado(
        QStringLiteral("select %1 from %2 where %3").arg(colunas.join(QStringLiteral(", ")), Recebida::Tabela, onde.Sql),
        onde.Valores);
    QVariantMap linha;
    if (q.next()) {
        static const QStringList decimais{Recebida::VALORRCTOCR, Recebida::MULTARCTOCR, Recebida::JURORCTOCR,
                                          Recebida::DESCONTORCTOCR, Recebida::VALORTARIFA, Recebida::VALORDEVOLVER};
        static const QStringList datas{Recebida::DATARCTOCR, Recebida::DATADEVVALOR};
        // The select list was joined from colunas, so position i in the result is column i of that
        // list. Amounts become Decimal rounded to cents and dates become QDate, which lets the
        // posting and the credit use them without converting again.
        for (int i = 0; i < colunas.size(); ++i) {
            QVariant v = q.value(i);
            if (ehNulo(v)) v = QVariant();
            else if (decimais.contains(colunas[i])) v = QVariant::fromValue(Decimal::fromVariant(v, 2).round(2));
            else if (datas.contains(colunas[i])) v = v.toDate();
            linha.insert(colunas[i], v);
        }
    }
    q.finish();
    return linha;
}

bool TTarvoDMContaRecebida::ContaDeNotaFiscal(int codigoEscrit, const QString& numeroDcto)
{
    try {
        const QVariantList v = comoLista(PegarValorCampo(Receber::Tabela, QStringLiteral("SERIENS, NUMERONS"),
                                                         condContaReceber(codigoEscrit, numeroDcto)), 2);
        return EhDeNotaFiscal(v[0], v[1]);
    } catch (const EnException&) {
        // A failed read counts as "no invoice". That is the stricter answer: in an office that
        // integrates receipts, the plan account then stays required.
        return false;
    }
}

// Series and number together identify an invoice; a receivable with only one of them filled is
// treated as typed.
bool TTarvoDMContaRecebida::EhDeNotaFiscal(const QVariant& serieNS, const QVariant& numeroNS)
{
    return !ehNulo(serieNS) && !ehNulo(numeroNS);
}

// Only the value 1 turns integration on. An office without a configuration row, or with a null
// there, does not integrate.
bool TTarvoDMContaRecebida::EscritorioIntegraRecebimento(int codigoEscrit)
{
    const QVariant v = PegarValorCampo(campos::CFGESCRITORIO::Tabela, campos::CFGESCRITORIO::INTEGRARRCTOCAIXA,
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {codigoEscrit}));
    return VarToIntDef(v, 0) == 1;
}

bool TTarvoDMContaRecebida::RecebimentoIntegrado(int codigoEscrit, const QString& numeroDcto, int seq)
{
    // The constant 1 is selected because only the existence of a row matters: with no row the
    // lookup comes back null.
    return !ehNulo(PegarValorCampo(campos::DOVRAACERTOCXFINCR::Tabela, QStringLiteral("1"),
                                   condRecebimento(codigoEscrit, numeroDcto, seq)));
}

int TTarvoDMContaRecebida::PegarCodigoAcerto(int codigoEscrit, const QString& numeroDcto, int seq)
{
    QSqlQuery q = nDMConexao().ExecutarGuardado(
        QStringLiteral("SELECT CODIGOACERTO FROM DOVRAACERTOCXFINCR  WHERE CODIGOESCRIT = ? AND NUMERODCTOCR = ? AND SEQCR = ?"),
        QVariantList{codigoEscrit, numeroDcto, seq});
    // Gives 0 when the receipt has no row in the table or the code is null; DeletarTransacao
    // passes the result on as it is.
    const int codigo = q.next() ? VarToIntDef(q.value(0), 0) : 0;
    q.finish();
    return codigo;
}

// ------------------------------------------------------------------ lifecycle

void TTarvoDMContaRecebida::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    // Posting to the cash starts switched off. While it is off, saving neither creates nor deletes
    // a cash transaction, and ConfigurarAutoValor stores 4 as the origin unless a fixed one is
    // set.
    FIntegrarTransacao = false;
}

void TTarvoDMContaRecebida::DataModuleDestroy()
{
    TnDMClientDataSet::DataModuleDestroy();
    nDMSQLDataSet().DestruirSQL(curVerificaServicoVariavel);
    delete FIntegracaoDovraRecebCR;
    // The destructor deletes the same pointer, so it has to be null from here on.
    FIntegracaoDovraRecebCR = nullptr;
}

void TTarvoDMContaRecebida::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    // The menu item and its rights control exist only where the receipts
    // library lies beside the program.
    const bool per = TarvoPkPerPresente();
    // Each definition is taken by value, so the changes below stay in the copy and leave the
    // resource's own menus as they were.
    for (TnMenuDef def : Recurso().Menus) {
        def.CriarMenu = per;
        def.ControlaDireito = per ? 1 : 0;
        nCriarActionMenu(lista, def, ClassName(), handler, modulos, PegarVerificaSelecao());
    }
}

// ------------------------------------------------------------------ kept queries

bool TTarvoDMContaRecebida::ContaLidaNaLinha(int codigoEscrit, const QString& numeroDcto) const
{
    // True when the receivable was already read for the row in edit and neither office nor
    // document changed since. Callers pass the negated answer as "reler". Even then
    // PosicionarContaReceber compares the keys itself, because InserirValores may have loaded
    // another document into FContaReceber meanwhile.
    return FContaLida.Lida && FContaLida.Escrit == codigoEscrit && FContaLida.Dcto == numeroDcto;
}

// Loads the receivable into FContaReceber and tells whether it exists. Without "reler" a row
// already held is reused, but only if it was found: a missing receivable is looked up again on
// each call, so one created in the meantime is seen.
bool TTarvoDMContaRecebida::PosicionarContaReceber(int codigoEscrit, const QString& numeroDcto, bool reler)
{
    TContaReceber& c = FContaReceber;
    if (!reler && c.Existe && c.Escrit == codigoEscrit && c.Dcto == numeroDcto) return true;
    // Cleared before the query so that nothing of the previous document survives when the new one
    // is not found or the read fails.
    c = {};
    c.Escrit = codigoEscrit;
    c.Dcto = numeroDcto;
    QSqlQuery q = nDMConexao().ExecutarGuardado(kSqlContaReceber, QVariantList{codigoEscrit, numeroDcto});
    if (q.next()) {
        auto valor = [&q](int i) {
            const QVariant v = q.value(i);
            return ehNulo(v) ? QVariant() : v;
        };
        auto data = [&q](int i) {
            const QVariant v = q.value(i);
            return ehNulo(v) ? QDate() : v.toDate();
        };
        c.Existe = true;
        c.Emissao = data(0);
        c.Vencimento = data(1);
        c.Valor = valor(2);
        c.Status = VarToIntDef(q.value(3), 0);
        c.Cliente = valor(4);
        c.CaixaConta = valor(5);
        c.Nota = EhDeNotaFiscal(q.value(6), q.value(7));
    }
    q.finish();
    return c.Existe;
}

void TTarvoDMContaRecebida::LerConfiguracaoEscritorio(int codigoEscrit)
{
    // Read once for the row being edited while its office stays.
    const bool linha = editando(nClientDataSet);
    if (linha && FCfgLida.Lida && FCfgLida.Escrit == codigoEscrit) {
        // Only this flag needs restoring, because the saving handler and ConfigurarCampo also
        // write to it. The default plan accounts are set nowhere but below, together with
        // FCfgLida, so they still belong to this office.
        FUsaIntegracao = FCfgLida.Integra;
        return;
    }
    const QVariantList v = comoLista(
        PegarValorCampo(campos::CFGESCRITORIO::Tabela,
                        QStringLiteral("IntegrarRctoCaixa, CodigoCaixaPlanoRctoJuro, CodigoCaixaPlanoRctoMulta, "
                                       "CodigoCaixaPlanoRctoDcto, CodigoCaixaPlanoRctoTarifa"),
                        TnCondicao(QStringLiteral("CodigoEscrit = ?"), {codigoEscrit})), 5);
    FUsaIntegracao = VarToIntDef(v[0], 0) == 1;
    FPlanoJuroPadrao = ehNulo(v[1]) ? QString() : v[1].toString();
    FPlanoMultaPadrao = ehNulo(v[2]) ? QString() : v[2].toString();
    FPlanoDescontoPadrao = ehNulo(v[3]) ? QString() : v[3].toString();
    FPlanoTarifaPadrao = ehNulo(v[4]) ? QString() : v[4].toString();
    // Forgotten first and remembered only for a row in edit. Outside an edit the next call reads
    // the configuration again, so a change made to it elsewhere is picked up.
    FCfgLida = {};
    if (linha) FCfgLida = {true, codigoEscrit, FUsaIntegracao};
}

// ------------------------------------------------------------------ defaults (A)

void TTarvoDMContaRecebida::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    FRegraLida = {}; // a new row reads its office and document again
    FCfgLida = {};
    FContaLida = {};
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    // Imported rows get none of the defaults below: no receipt date of today, no current office.
    if (GetImportacao()) return;
    Campo(Recebida::DATARCTOCR)->SetValue(Date());
    const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
    if (escrit != 0 && ds.RecordCount() > 0) Campo(Recebida::CODIGOESCRIT)->SetValue(escrit);
    LerConfiguracaoEscritorio(escrit);
}

void TTarvoDMContaRecebida::nClientDataSetBeforeEdit(TnClientDataSet& ds)
{
    // The receivable or the office's settings may have changed since they were last read, so an
    // edit starts with nothing remembered and the first use reads them again.
    FRegraLida = {};
    FCfgLida = {};
    FContaLida = {};
    TnDMClientDataSet::nClientDataSetBeforeEdit(ds);
}

// ------------------------------------------------------------------ document (B)

void TTarvoDMContaRecebida::nClientDataSetNUMERODCTOCRExit()
{
    // Choosing the document proposes the rest of the receipt: open value, cash account, due date
    // as the receipt date, and the office's plan accounts. These assignments replace what the
    // fields held. The receivable has to be located first, since all the proposals but the plan
    // accounts come from it.
    if (!editando(nClientDataSet)) return;
    TnField* dcto = Campo(Recebida::NUMERODCTOCR);
    if (dcto->IsNull() || dcto->AsString().trimmed().isEmpty()) throw EnField(dcto->FieldName(), TarvoSDocumentoVazio);
    const int escrit = Campo(Recebida::CODIGOESCRIT)->AsInteger();
    const QString numero = dcto->AsString();

    const bool existe = PosicionarContaReceber(escrit, numero, !ContaLidaNaLinha(escrit, numero));
    FContaLida = {true, escrit, numero};
    // A new receipt names a receivable of this registration; a number of
    // the financial module's titles says where those are received.
    if (!existe && nClientDataSet->State() == TnDataSetState::Insert)
        throw EnField(dcto->FieldName(), RecusaDocumentoSemConta(escrit, numero));
    FSomaValor = SomaValorRecebido(escrit, numero);
    FValorConta = FContaReceber.Valor;
    const Decimal valorConta = Decimal::fromVariant(FValorConta, 2);
    // The open balance is the receivable's value less receipts and discounts already stored:
    // 100.00 with a receipt of 30.00 and a discount of 5.00 proposes 65.00. An overpaid receivable
    // would give a negative balance and is held at zero.
    Decimal aReceber = valorConta - FSomaValor;
    if (aReceber.sign() < 0) aReceber = Decimal();
    TnField* valor = Campo(Recebida::VALORRCTOCR);
    valor->SetAsDecimal(aReceber);
    // Only a new receipt is refused for lack of balance. For a stored one the sum above already
    // contains its own value, so a balance of zero is normal there.
    if (valor->AsDecimal().sign() <= 0 && nClientDataSet->State() == TnDataSetState::Insert)
        throw EnField(dcto->FieldName(), TarvoSContaJaPaga);

    TnField* caixaConta = Campo(Recebida::CODIGOCAIXACONTA);
    caixaConta->Clear();
    // The receivable's account, client and due date, from the row just read.
    const TContaReceber& cr = FContaReceber;
    // The account is looked for in a fixed order: the one on the receivable, then the one on the
    // client's contract with this office. When neither has one the field stays empty, as cleared
    // above, rather than keeping the account of a document chosen before.
    if (!ehNulo(cr.CaixaConta)) {
        caixaConta->SetValue(cr.CaixaConta);
    } else if (!ehNulo(cr.Cliente)) {
        const QVariant contrato = PegarValorCampo(campos::SERVICOCONTRATO::Tabela, campos::SERVICOCONTRATO::CODIGOCAIXACONTA,
                                                  TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND CODIGOCLIENTE = ?"),
                                                             {escrit, cr.Cliente}));
        if (!ehNulo(contrato)) caixaConta->SetValue(contrato);
    }
    // The due date replaces the date of today set when the row was inserted. Nothing is changed
    // when the receivable has no valid due date.
    if (cr.Vencimento.isValid()) Campo(Recebida::DATARCTOCR)->SetValue(cr.Vencimento);
    const bool nota = cr.Nota;

    // The defaults of the receipt's own office.
    LerConfiguracaoEscritorio(escrit);
    if (FUsaIntegracao) {
        // All four are written even when the office has no default: the missing ones go in as
        // null, so an account proposed for another office does not remain. An office that does not
        // integrate receipts leaves these fields untouched.
        Campo(Recebida::CODIGOCAIXAPLANOCRJURO)->SetValue(integerOuNulo(FPlanoJuroPadrao));
        Campo(Recebida::CODIGOCAIXAPLANOCRMULTA)->SetValue(integerOuNulo(FPlanoMultaPadrao));
        Campo(Recebida::CODIGOCAIXAPLANOCRDCTO)->SetValue(integerOuNulo(FPlanoDescontoPadrao));
        Campo(Recebida::CODIGOCAIXAPLANOTARIFA)->SetValue(integerOuNulo(FPlanoTarifaPadrao));
    }
    // The value's plan account is asked for typed receivables of an office
    // that integrates receipts (the same rule as the field rules).
    const bool exige = FUsaIntegracao && !nota;
    EdEnabledField(Recebida::CODIGOCAIXAPLANOCR, exige);
    EdRequiredField(Recebida::CODIGOCAIXAPLANOCR, exige);
}

// ------------------------------------------------------------------ value (C)

void TTarvoDMContaRecebida::nClientDataSetVALORRCTOCRExit()
{
    // Compares what was received with the receivable and turns a shortfall into a discount, an
    // excess into a credit. With a receivable of 100.00 and 30.00 in other receipts, a value of
    // 60.00 proposes a discount of 10.00, while 80.00 sets VALORDEVOLVER to 10.00 and asks for the
    // credit's service and date.
    if (!editando(nClientDataSet)) return;
    const int escrit = Campo(Recebida::CODIGOESCRIT)->AsInteger();
    const QString numero = Campo(Recebida::NUMERODCTOCR)->AsString();
    TnField* valor = Campo(Recebida::VALORRCTOCR);

    // What the other receipts already settled: the stored sums without this
    // receipt's own stored value and discount.
    const Decimal soma = SomaOutrosRecebimentos(escrit, numero, Campo(Recebida::SEQCR)->AsInteger());
    FSomaValor = soma;
    const Decimal recebido = valor->AsDecimal() + soma;
    // The receivable of the document the row names now (as read for the row
    // while its office and document stay): the discount below is proposed
    // from it, whatever document was chosen before on this form.
    PosicionarContaReceber(escrit, numero, !ContaLidaNaLinha(escrit, numero));
    if (editando(nClientDataSet)) FContaLida = {true, escrit, numero};
    FValorConta = FContaReceber.Valor;
    const Decimal valorCR = Decimal::fromVariant(FValorConta, 2);
    // Positive means still open, negative means received in excess. In the example of 80.00 above,
    // 100.00 - 110.00 gives -10.00, and the sign is turned round before it is stored in
    // VALORDEVOLVER.
    FValorDev = RoundValor(valorCR - recebido, 2);
    const Decimal valorDev = FValorDev;

    const bool credito = valorDev.sign() < 0;
    EdEnabledField(Recebida::DATADEVVALOR, credito);
    EdRequiredField(Recebida::DATADEVVALOR, credito);
    EdEnabledField(Recebida::CODIGOSERVICOESCRITDEV, credito);
    EdRequiredField(Recebida::CODIGOSERVICOESCRITDEV, credito);
    // Emptying the service matters beyond the form: InserirServicoCredito creates a credit
    // whenever the stored receipt names one. A service left from an earlier, larger value would
    // produce a credit of zero.
    if (!credito) {
        Campo(Recebida::DATADEVVALOR)->Clear();
        Campo(Recebida::CODIGOSERVICOESCRITDEV)->Clear();
        Campo(Recebida::VALORDEVOLVER)->SetAsDecimal(Decimal());
    } else {
        Campo(Recebida::VALORDEVOLVER)->SetAsDecimal(-valorDev);
        // A date already chosen for the credit is kept when the value is typed again; only an
        // empty one takes the receipt's date.
        if (Campo(Recebida::DATADEVVALOR)->IsNull())
            Campo(Recebida::DATADEVVALOR)->SetValue(Campo(Recebida::DATARCTOCR)->Value());
    }
    // The credit's rules have just been applied from the current value. Until the value changes
    // again, ConfigurarAutoRequerido leaves the service's requirement of a row in edit as set
    // here.
    FRecalcularSomaValorRcdo = false;

    if (recebido < valorCR) Campo(Recebida::DESCONTORCTOCR)->SetAsDecimal(valorCR - recebido);
}

// ------------------------------------------------------------------ receipt date (J)

void TTarvoDMContaRecebida::nClientDataSetDATARCTOCRExit()
{
    // Checks the date against the period the user selected, both ends included. Nothing is checked
    // when the dataset is the detail of another or when either end is missing from the selection.
    // ValidarDado makes the same comparison on posting without looking at the master.
    if (!editando(nClientDataSet) || nClientDataSet->MasterSource()) return;
    TnField* data = Campo(Recebida::DATARCTOCR);
    if (data->IsNull()) return;
    TnSelecao& sel = nDMConexao().Selecao();
    const TnParamSelecao* ini = sel.FindParam(QStringLiteral("DATARCTOCR_MAIORIGUAL"));
    const TnParamSelecao* fim = sel.FindParam(QStringLiteral("DATARCTOCR_MENORIGUAL"));
    if (!ini || !fim || ini->IsNull() || fim->IsNull()) return;
    if (data->AsDate() < ini->AsDate() || data->AsDate() > fim->AsDate())
        throw EnField(data->FieldName(), FormatarTexto(TarvoSDataForaPeriodo,
                                                       {FormatarData(ini->AsDate()), FormatarData(fim->AsDate())}));
}

// ------------------------------------------------------------------ field rules (D, E)

void TTarvoDMContaRecebida::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    const QString nome = field.FieldName().toUpper();
    // Marked before the base handler runs, so that any rule evaluated from there already sees the
    // value as changed. The mark stays until the value's exit clears it.
    if (nome == Recebida::VALORRCTOCR) FRecalcularSomaValorRcdo = true;
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
}

// Called with null to apply all the rules, or with a field to apply those that hang on it.
// Integration and invoice are read again on a full call and when the office or the document
// changes; an amount reuses FRegraLida, so typing five amounts on one document does not query five
// times.
void TTarvoDMContaRecebida::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    const QString nome = sender ? sender->FieldName().toUpper() : QString();
    auto para = [&](const QString& campo) { return !sender || nome == campo; };

    // The office's integration and the receivable's invoice decide the plan
    // columns; read them when a field they depend on changed.
    static const QStringList chaves{Recebida::CODIGOESCRIT, Recebida::NUMERODCTOCR};
    static const QStringList valores{Recebida::VALORRCTOCR, Recebida::MULTARCTOCR, Recebida::JURORCTOCR,
                                     Recebida::VALORTARIFA, Recebida::DESCONTORCTOCR};
    bool nota = false;
    const bool porValor = sender && valores.contains(nome);
    const bool ler = !sender || porValor || chaves.contains(nome);
    if (ler && nClientDataSet->Active()) {
        TnField* escrit = Campo(Recebida::CODIGOESCRIT);
        TnField* dcto = Campo(Recebida::NUMERODCTOCR);
        TRegraLida agora;
        // The null flags are kept beside the values because a null office is stored as 0 and a
        // null document as an empty string; without the flags a null could not be told from such a
        // value when comparing.
        agora.EscritNulo = escrit->IsNull();
        agora.DctoNulo = dcto->IsNull();
        agora.Escrit = agora.EscritNulo ? 0 : escrit->AsInteger();
        agora.Dcto = agora.DctoNulo ? QString() : dcto->AsString();
        // An amount typed on the same office and document: what was read
        // when they were set still holds.
        const TRegraLida& l = FRegraLida;
        if (porValor && l.Lida && l.EscritNulo == agora.EscritNulo && l.DctoNulo == agora.DctoNulo
            && l.Escrit == agora.Escrit && l.Dcto == agora.Dcto) {
            nota = l.Nota;
            // With a null office there is nothing to look up, so FUsaIntegracao keeps the value it
            // had. The reading branch below follows the same rule.
            if (!agora.EscritNulo) FUsaIntegracao = l.Integra;
        } else {
            if (!agora.EscritNulo || !agora.DctoNulo) {
                const int e = escrit->AsInteger();
                const QString d = dcto->AsString();
                if (!FLote && editando(nClientDataSet) && !agora.DctoNulo) {
                    // The row's receivable, read whole: the document's exit
                    // and the validation use it while the office and the
                    // document stay.
                    try {
                        PosicionarContaReceber(e, d, true);
                        FContaLida = {true, e, d};
                        nota = FContaReceber.Nota;
                    } catch (const EnException&) {
                        // A failed read does not stop the form here. Forgetting the row makes the
                        // document's exit and the validation read it again, and until then the
                        // receivable is treated as one without an invoice.
                        FContaLida = {};
                        nota = false;
                    }
                } else {
                    // In a batch, or when the row is only being shown, the invoice flag is all
                    // that is needed. FContaReceber and FContaLida are left alone on this path.
                    nota = DeNotaFiscal(e, d);
                }
            }
            if (!agora.EscritNulo) {
                if (FLote) {
                    FUsaIntegracao = IntegraRecebimento(agora.Escrit);
                } else {
                    LerConfiguracaoEscritorio(agora.Escrit);
                }
            }
            agora.Lida = true;
            agora.Nota = nota;
            agora.Integra = FUsaIntegracao;
            FRegraLida = std::move(agora);
        }
    }

    if (!GetImportacao() && PodeConfigurarVisual() && Form() && FPainelStatusUsuario >= 0)
        Form()->SetTextoPainelStatus(FPainelStatusUsuario,
                                     FormatarNomeDataCadastro(Recebida::CODIGOUSUARIO, Recebida::DATAHORALCTO));

    // The two fields of the credit follow their own content here: a stored credit opens them,
    // empty ones stay closed. The exit of VALORRCTOCR is what opens them for a new credit.
    if (para(Recebida::DATADEVVALOR))
        EdEnabledField(Recebida::DATADEVVALOR, !Campo(Recebida::DATADEVVALOR)->IsNull());
    if (para(Recebida::CODIGOSERVICOESCRITDEV))
        EdEnabledField(Recebida::CODIGOSERVICOESCRITDEV, !Campo(Recebida::CODIGOSERVICOESCRITDEV)->IsNull());
    if (para(Recebida::VALORRCTOCR) && ler) {
        EdEnabledField(Recebida::CODIGOCAIXAPLANOCR, FUsaIntegracao && !nota);
        EdRequiredField(Recebida::CODIGOCAIXAPLANOCR, FUsaIntegracao && !nota);
    }
    for (const auto& vp : kValoresPlanos) {
        if (!para(vp.valor)) continue;
        // A plan account is wanted only for an amount that will be posted. A fine of 5.00 in an
        // integrating office makes CODIGOCAIXAPLANOCRMULTA required; a fine of zero, or an office
        // without integration, closes the field again.
        const bool exige = !Campo(vp.valor)->AsDecimal().isZero() && FUsaIntegracao;
        EdEnabledField(vp.plano, exige);
        EdRequiredField(vp.plano, exige);
    }
    if (!sender) ConfigurarAutoRequerido(nullptr);
    InserirValores();
}

// Decides whether the credit's date and service are required. Outside an edit each is required
// exactly while it is filled. In an edit the service is judged again only after the value changed,
// and is then required if it is filled or VALORDEVOLVER is not zero; otherwise the state set by
// the value's exit stands.
void TTarvoDMContaRecebida::ConfigurarAutoRequerido(TnField* sender)
{
    const QString nome = sender ? sender->FieldName().toUpper() : QString();
    if (!sender || nome == Recebida::DATADEVVALOR)
        EdRequiredField(Recebida::DATADEVVALOR, !Campo(Recebida::DATADEVVALOR)->IsNull());
    if (!sender || nome == Recebida::CODIGOSERVICOESCRITDEV) {
        TnField* servico = Campo(Recebida::CODIGOSERVICOESCRITDEV);
        if (!editando(nClientDataSet)) {
            EdRequiredField(servico->FieldName(), !servico->IsNull());
        } else if (FRecalcularSomaValorRcdo) {
            EdRequiredField(servico->FieldName(),
                            !(servico->IsNull() && Campo(Recebida::VALORDEVOLVER)->AsDecimal().isZero()));
        }
    }
}

// ------------------------------------------------------------------ automatic values (F)

void TTarvoDMContaRecebida::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    // The first condition that holds wins: a non-zero FOrigemDadoFixa, then 4 when posting to the
    // cash is off, then 3 for an import and 2 for the rest. An import without posting is therefore
    // stored as 4, not 3.
    const int origem = FOrigemDadoFixa != 0 ? FOrigemDadoFixa : !FIntegrarTransacao ? 4 : (GetImportacao() ? 3 : 2);
    Campo(Recebida::ORIGEMDADO)->SetValue(origem);
}

void TTarvoDMContaRecebida::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    // Run before the base handler so that it meets the requirements that match the row's final
    // values, whichever field was changed last.
    ConfigurarAutoRequerido(nullptr);
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

// ------------------------------------------------------------------ validation (G)

void TTarvoDMContaRecebida::ValidarDado()
{
    // Typed receipts go through all the checks. Imported ones skip those on the receivable, the
    // discount, the issue date and the selected period, but the credit's service, the plan
    // accounts and the billing limits are checked for them as well.
    TnDMClientDataSet::ValidarDado();
    const int escrit = Campo(Recebida::CODIGOESCRIT)->AsInteger();
    const QString numero = Campo(Recebida::NUMERODCTOCR)->AsString();
    const bool importando = GetImportacao();
    // The receivable is read for the checks of typed receipts only.
    // Read for this row already, unless the office or the document changed
    // since.
    const bool temConta = !importando && PosicionarContaReceber(escrit, numero, !ContaLidaNaLinha(escrit, numero));
    // A new typed receipt needs its receivable (the document's exit said so
    // already; the user may have gone on).
    if (!importando && !temConta && nClientDataSet->State() == TnDataSetState::Insert && !numero.trimmed().isEmpty())
        throw EnField(Recebida::NUMERODCTOCR, RecusaDocumentoSemConta(escrit, numero));

    TnField* valor = Campo(Recebida::VALORRCTOCR);
    TnField* desconto = Campo(Recebida::DESCONTORCTOCR);
    TnField* data = Campo(Recebida::DATARCTOCR);

    // The discount may settle only what is still open; told here, and checked
    // again when the row is written.
    if (!importando && desconto->AsDecimal().sign() > 0)
        VerificarDescontoAberto(escrit, numero, Campo(Recebida::SEQCR)->AsInteger(), valor->AsDecimal(),
                                desconto->AsDecimal());

    if (!importando && temConta && !data->IsNull()) {
        const QDate emissao = FContaReceber.Emissao;
        // A receipt on the issue date itself is accepted. No comparison is made when the
        // receivable has no valid issue date.
        if (emissao.isValid() && data->AsDate() < emissao) throw EnField(data->FieldName(), TarvoSRecebimentoAntesEmissao);
    }

    TnField* servico = Campo(Recebida::CODIGOSERVICOESCRITDEV);
    if (!servico->IsNull()) {
        const QVariant tipo = PegarValorCampo(campos::SERVICOESCRIT::Tabela, campos::SERVICOESCRIT::TIPOSERVICO,
                                              TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {servico->AsInteger()}));
        // A service that is not found, or has no type, reads as 0 and is refused just like one of
        // another type.
        if (VarToIntDef(tipo, 0) != -2) throw EnField(servico->FieldName(), TarvoSServicoDevolucaoInvalido);
    }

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
        if (plano->IsNull()) continue;
        const QString recusa = RecusaPlano(plano->AsInteger());
        if (!recusa.isEmpty()) throw EnField(coluna, recusa);
    }

    VerificarLimiteFaturamento();
}

// Returns the text of the refusal, empty when the account is accepted. An account with neither
// type nor classification is refused first, then one of TIPOCONTA 1, then one whose group is
// refused by the configuration: a classification starting with "3" looks at TIPOGRUPO3. An empty
// classification, or one starting with 0 or a letter, has no group column and passes.
QString TTarvoDMContaRecebida::RecusaPlano(int codigoConta)
{
    if (FLote) {
        const auto it = FLote->Planos.constFind(codigoConta);
        if (it != FLote->Planos.constEnd()) return *it;
    }
    QString recusa;
    const QVariantList conta = comoLista(PegarValorCampo(campos::DOVRACONTA::Tabela, QStringLiteral("TIPOCONTA, CLASSIFCONTA"),
                                                         TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {codigoConta})), 2);
    if (ehNulo(conta[0]) && ehNulo(conta[1])) {
        recusa = TarvoSContasPlanoNaoInformadas;
    } else if (VarToIntDef(conta[0], 0) == 1) {
        recusa = TarvoSPlanoTipoConta;
    } else {
        const QString classif = conta[1].toString().trimmed();
        const QChar g = classif.isEmpty() ? QChar() : classif.at(0);
        // Only the digits 1..9 name a group column (TIPOGRUPO1..TIPOGRUPO9).
        if (g >= u'1' && g <= u'9'
            && VarToIntDef(PegarValorCampo(campos::DOVRACFGCONTA::Tabela, QStringLiteral("TIPOGRUPO") + g), 0) == 1)
            recusa = FormatarTexto(TarvoSPlanoGrupoAtivo, {QString(g)});
    }
    // Accepted accounts are stored too, as empty text, so a batch of a thousand receipts on one
    // account queries it once.
    if (FLote) FLote->Planos.insert(codigoConta, recusa);
    return recusa;
}

void TTarvoDMContaRecebida::VerificarLimiteFaturamento()
{
    // A user granted this right may post on any date. For everyone else the office's period below
    // applies, on top of the period of the selection.
    if (PegarDireito(QStringLiteral("dirLctoFatur")) == nDireitoConcedido) return;
    const int escrit = Campo(Recebida::CODIGOESCRIT)->AsInteger();
    if (escrit != FEscritLimite) {
        const QVariantList v = comoLista(PegarValorCampo(campos::ESCRITORIO::Tabela,
                                                         QStringLiteral("DATAINICIALFATUSU, DATAFINALFATUSU"),
                                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit})), 2);
        // The start date is mandatory: without it no receipt of the office can be posted by a user
        // lacking the right. Only the end date may be missing.
        if (ehNulo(v[0])) throw EnException(TarvoSPeriodoFaturamentoNaoInformado);
        FDataInicial = v[0].toDate();
        // An office without an end date has an open end.
        FTemDataFinal = !ehNulo(v[1]);
        FDataFinal = FTemDataFinal ? v[1].toDate() : QDate();
        // Set last, after the read has succeeded; a missing start date throws above, so the next
        // attempt asks the database again. Once set, the limits stay in the members until a
        // receipt of another office is checked.
        FEscritLimite = escrit;
    }
    const QDate data = Campo(Recebida::DATARCTOCR)->AsDate();
    // Both limits are inclusive, and an office with an open end is held only to its start date.
    if (data < FDataInicial || (FTemDataFinal && data > FDataFinal))
        throw EnException(FormatarTexto(TarvoSDataForaLimiteLancamento,
                                        {FormatarData(FDataInicial), FTemDataFinal ? FormatarData(FDataFinal) : QString()}));
}

// ------------------------------------------------------------------ posting to the cash

void TTarvoDMContaRecebida::VerificarRecebimentoIntegrado(int codigoEscrit, const QString& numeroDcto, int seq)
{
    // Protects a receipt that is already settled in the cash from being changed or deleted by
    // hand. Programs working without a visible form are let through, which is what allows them to
    // save a receipt again and have its posting replaced.
    if (!Form() || !Form()->Visible()) return;
    if (!TarvoPkPerPresente()) return;
    if (RecebimentoIntegrado(codigoEscrit, numeroDcto, seq)) throw EnException(TarvoSRecebimentoIntegrado);
}

void TTarvoDMContaRecebida::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // Refused already when the user deletes, before the row leaves the dataset. The provider
    // handler asks again at saving time, when a posting may have appeared in between.
    VerificarRecebimentoIntegrado(Campo(Recebida::CODIGOESCRIT)->AsInteger(),
                                  Campo(Recebida::NUMERODCTOCR)->AsString(),
                                  Campo(Recebida::SEQCR)->AsInteger());
}

void TTarvoDMContaRecebida::nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeApplyUpdates(ds);
    // Each apply starts from nothing: no remembered field rule, no posting object and no errors.
    // CriarTransacao then builds a new object on first use, and messages of an earlier save do not
    // mix with those of this one.
    FRegraLida = {};
    delete FIntegracaoDovraRecebCR;
    FIntegracaoDovraRecebCR = nullptr;
    FErrosInserirRecebimento.clear();
}

void TTarvoDMContaRecebida::DoReconcileErrorContaRecebida(TnClientDataSet&, const TnReconcileError& erro,
                                                          TnDeltaRecord&, TnReconcileAction& acao)
{
    acao = TnReconcileAction::Skip;
    // The same message coming from several records is kept once, so the list holds the distinct
    // reasons and not one line per failed receipt.
    if (!FErrosInserirRecebimento.contains(erro.Message)) FErrosInserirRecebimento << erro.Message;
}

void TTarvoDMContaRecebida::DeletarTransacao(int codigoEscrit, const QString& numeroDcto, int seq)
{
    TTarvoIntegracaoDovraUtil::DeletarTransacao(codigoEscrit, PegarCodigoAcerto(codigoEscrit, numeroDcto, seq));
}

// Copies the stored receipt into the posting object and has it build the transaction; saving is
// left to the caller. The object serves all the records of one apply, so every property has to be
// assigned each time, zeros included, or a receipt would inherit the fine or the credit of the one
// before.
void TTarvoDMContaRecebida::CriarTransacao(const QVariantMap& gravado)
{
    if (!FIntegracaoDovraRecebCR) FIntegracaoDovraRecebCR = new TTarvoIntegracaoDovraRecebCR(this);
    TTarvoIntegracaoDovraRecebCR& i = *FIntegracaoDovraRecebCR;
    auto inteiro = [&](const QString& c) { return VarToIntDef(gravado.value(c), 0); };
    auto valor = [&](const QString& c) { return Decimal::fromVariant(gravado.value(c), 2); };
    i.CodigoEscrit = inteiro(Recebida::CODIGOESCRIT);
    i.NumeroDctoCR = gravado.value(Recebida::NUMERODCTOCR).toString();
    i.SeqCR = inteiro(Recebida::SEQCR);
    i.DataRecebimento = gravado.value(Recebida::DATARCTOCR).toDate();
    // The receivable is written down by what was paid plus what was forgiven: 90.00 received with
    // a discount of 10.00 writes down 100.00. The discount is also passed on its own a few lines
    // below.
    i.ValorBaixado = valor(Recebida::VALORRCTOCR) + valor(Recebida::DESCONTORCTOCR);
    i.ValorMulta = valor(Recebida::MULTARCTOCR);
    i.ValorJuro = valor(Recebida::JURORCTOCR);
    i.ValorDesconto = valor(Recebida::DESCONTORCTOCR);
    i.ValorTarifa = valor(Recebida::VALORTARIFA);
    i.Observacao = gravado.value(Recebida::OBSERVRCTO).toString();
    i.CodigoContaValor = inteiro(Recebida::CODIGOCAIXAPLANOCR);
    i.CodigoContaMulta = inteiro(Recebida::CODIGOCAIXAPLANOCRMULTA);
    i.CodigoContaJuro = inteiro(Recebida::CODIGOCAIXAPLANOCRJURO);
    i.CodigoContaDesconto = inteiro(Recebida::CODIGOCAIXAPLANOCRDCTO);
    i.CodigoContaTarifa = inteiro(Recebida::CODIGOCAIXAPLANOTARIFA);
    i.CodigoServicoCredito = inteiro(Recebida::CODIGOSERVICOESCRITDEV);
    i.CodigoContaCaixa = VarToIntDef(PegarValorCampo(Caixa::Tabela, Caixa::CODIGOCAIXAPLANO,
                                                     TnCondicao(Caixa::CODIGOCAIXACONTA + QStringLiteral(" = ?"),
                                                                {inteiro(Recebida::CODIGOCAIXACONTA)})), 0);
    // Service 0 means that the receipt carries no credit, so no account is looked up for it.
    i.CodigoContaServicoCredito = i.CodigoServicoCredito == 0 ? 0
        : VarToIntDef(PegarValorCampo(campos::SERVICOESCRIT::Tabela, campos::SERVICOESCRIT::CODIGOCAIXAPLANO,
                                      TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {i.CodigoServicoCredito})), 0);
    i.ValorCredito = valor(Recebida::VALORDEVOLVER);
    // Must come after all the assignments above, since it works from the properties.
    i.Importar();
}

void TTarvoDMContaRecebida::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                               TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    // Emptied first so that an insert, which reads nothing below, does not carry the previous
    // record's receipt into the handler that runs after the write.
    FRecebimentoAnterior.clear();
    const int escrit = VarToIntDef(delta.Value(Recebida::CODIGOESCRIT), 0);
    const QString numero = delta.Value(Recebida::NUMERODCTOCR).toString();
    const int seq = VarToIntDef(delta.Value(Recebida::SEQCR), 0);
    VerificarRecebimentoIntegrado(escrit, numero, seq);
    // The receipt as stored now, inside the saving transaction: what its
    // credit was, and the columns this change leaves as they are.
    if (kind != TnUpdateKind::Insert) FRecebimentoAnterior = LerRecebimento(escrit, numero, seq);

    if (kind != TnUpdateKind::Delete && !GetImportacao()) {
        // Value and discount as the row will be stored: the changed columns
        // from this change, the others as stored.
        auto gravado = [&](const QString& c) {
            // A change carries only the columns that were altered. If just the discount goes from
            // 0.00 to 5.00 on a receipt stored with 60.00, the check must run with 60.00 and 5.00;
            // taking the value from the stored row rather than from the form also respects what
            // another user saved meanwhile.
            return kind == TnUpdateKind::Insert || delta.Alterado(c) ? delta.AsDecimal(c)
                                                                     : Decimal::fromVariant(FRecebimentoAnterior.value(c), 2);
        };
        const Decimal desconto = gravado(Recebida::DESCONTORCTOCR);
        if (desconto.sign() > 0) VerificarDescontoAberto(escrit, numero, seq, gravado(Recebida::VALORRCTOCR), desconto);
    }

    if (FIntegrarTransacao && kind != TnUpdateKind::Insert) DeletarTransacao(escrit, numero, seq);
}

// ------------------------------------------------------------------ storing (H)

void TTarvoDMContaRecebida::ExcluirServicoCredito(const QVariantMap& anterior, int escrit, const QString& numero,
                                                  const QString& referencia)
{
    // The credit that the stored receipt created: its service and date.
    const QVariant servico = anterior.value(Recebida::CODIGOSERVICOESCRITDEV);
    const QVariant data = anterior.value(Recebida::DATADEVVALOR);
    // With either of them missing, the stored receipt has no credit that could be located, and
    // nothing is removed.
    if (ehNulo(servico) || ehNulo(data)) return;

    // The receipt itself does not hold the client, so it is taken from the receivable.
    // InserirServicoCredito does the same, which keeps the two sides matching.
    const QVariant cliente = PegarValorCampo(Receber::Tabela, Receber::CODIGOCLIENTE, condContaReceber(escrit, numero));
    const QVariantMap valores{{QStringLiteral("pCodigoEscrit"), escrit},
                              {QStringLiteral("pCodigoCliente"), cliente},
                              {QStringLiteral("pCodigoServicoEscrit"), servico},
                              {QStringLiteral("pDataServVar"), data.toDate()},
                              {QStringLiteral("pObservServVar"), referencia}};
    // The query is created on first use and kept; later receipts only change its parameters and
    // refresh it. DataModuleDestroy releases it.
    if (!curVerificaServicoVariavel) {
        curVerificaServicoVariavel = nDMSQLDataSet().ExecutarSQL(kSqlVerificaServicoVariavel, valores);
    } else {
        curVerificaServicoVariavel->Params = valores;
        nDMSQLDataSet().RefreshSQL(curVerificaServicoVariavel);
    }
    for (curVerificaServicoVariavel->First(); !curVerificaServicoVariavel->Eof(); curVerificaServicoVariavel->Next()) {
        TnField* serie = curVerificaServicoVariavel->FieldByName(campos::SERVICOVARIAVEL::SERIENS);
        TnField* nota = curVerificaServicoVariavel->FieldByName(campos::SERVICOVARIAVEL::NUMERONS);
        // A credit that already carries an invoice's series or number must not disappear from
        // under that invoice. Either column being filled is enough to refuse, and the exception
        // comes before the delete below.
        if (!serie->AsString().trimmed().isEmpty() || !nota->IsNull())
            throw EnField(Recebida::CODIGOSERVICOESCRITDEV, TarvoSServicoVariavelNaoExclui);
    }
    nDMConexao().Executar(kSqlExcluiServicoVariavel, valores);
}

void TTarvoDMContaRecebida::InserirServicoCredito(const QVariantMap& gravado, int escrit, const QString& numero,
                                                  const QString& referencia)
{
    // Runs after ExcluirServicoCredito has removed the former credit, so changing a receipt
    // replaces its credit instead of adding a second one. A receipt without a service has no
    // credit to create.
    const QVariant servico = gravado.value(Recebida::CODIGOSERVICOESCRITDEV);
    if (ehNulo(servico)) return;
    const QDate data = gravado.value(Recebida::DATADEVVALOR).toDate();
    const QVariant cliente = PegarValorCampo(Receber::Tabela, Receber::CODIGOCLIENTE, condContaReceber(escrit, numero));
    // The sequence counts within office, client, service and date, so two credits of the same
    // client on the same day and service get different numbers.
    const QVariant seq = nDMSQLDataSet().PegarProximoCodigo(
        QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("SEQSERVVAR"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and DATASERVVAR = ?"),
                   {escrit, cliente, servico, data}));
    // The credit is entered as one unit, so unit price and total are the same amount: a credit of
    // 10.00 is stored as 1 x 10.00.
    const Decimal credito = Decimal::fromVariant(gravado.value(Recebida::VALORDEVOLVER), 2);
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

// Gives the STATUSCR to store: 1 open, 2 partly received, 3 settled. For a receivable of 100.00, a
// sum of 0.00 gives 1, 40.00 gives 2, and 100.00 or more gives 3.
int TTarvoDMContaRecebida::StatusPelaSoma(const Decimal& total, const Decimal& valorCR)
{
    if (total.sign() > 0) return total >= valorCR ? 3 : 2;
    // Nothing received: open, unless there is nothing to receive (a
    // receivable of no value is born settled and a receipt of a bank fee
    // alone must not open it).
    return valorCR.sign() <= 0 ? 3 : 1;
}

// Makes sure that the receivable still exists and returns its value, so that RecalcularStatus need
// not lock and read it a second time. In a batch the document is only noted and null is returned;
// RecalcularStatusPendentes checks for its existence later.
QVariant TTarvoDMContaRecebida::ExigirContaReceber(int escrit, const QString& numero)
{
    if (FLote) {
        FLote->Exigidas[escrit].insert(numero);
        return QVariant();
    }
    // Locked first: deleted by another desktop before, it is not found;
    // after, the delete waits for this save and then finds it in use.
    const TnCondicao cond = condContaReceber(escrit, numero);
    nDMSQLDataSet().BloquearRegistro(Receber::Tabela, cond);
    const QVariant valor = PegarValorCampo(Receber::Tabela, Receber::VALORCR, cond); // never null when stored
    if (valor.isNull()) throw EnException(TarvoSContaExcluida.arg(numero.trimmed()).arg(escrit));
    return valor;
}

// A null value asks this method to lock and read the receivable itself, which is the case after a
// deletion. After an insert or a change, ExigirContaReceber has done both. The sum is taken after
// the write, so it reflects the receipt just stored or removed.
void TTarvoDMContaRecebida::RecalcularStatus(int escrit, const QString& numero, QVariant valor)
{
    if (FLote) {
        FLote->Status[escrit].insert(numero);
        return;
    }
    // The receivable's row is locked before its receipts are summed: two
    // desktops saving receipts of it compute one after the other, the second
    // seeing the first one's receipt.
    if (valor.isNull()) {
        nDMSQLDataSet().BloquearRegistro(Receber::Tabela, condContaReceber(escrit, numero));
        valor = PegarValorCampo(Receber::Tabela, Receber::VALORCR, condContaReceber(escrit, numero));
    }
    const Decimal total = SomaValorRecebido(escrit, numero);
    const int status = StatusPelaSoma(total, Decimal::fromVariant(valor, 2).round(2));
    nDMConexao().ExecutarGuardado(kSqlStatus, QVariantMap{{QStringLiteral("pStatusCR"), status},
                                                  {QStringLiteral("pCodigoEscrit"), escrit},
                                                  {QStringLiteral("pNumeroDctoCR"), numero}});
}

// Does for all the documents of a batch what RecalcularStatus does for one, with a few statements
// per block instead of several per receipt. It returns at once outside a batch or when nothing was
// noted.
void TTarvoDMContaRecebida::RecalcularStatusPendentes()
{
    if (!FLote || FLote->Status.isEmpty()) return;
    // The notes are taken out before the work starts, so a second apply within the same batch
    // computes only its own documents.
    const QMap<int, QSet<QString>> pendentes = std::exchange(FLote->Status, {});
    const QMap<int, QSet<QString>> exigidas = std::exchange(FLote->Exigidas, {});
    TnDMConexao& con = nDMConexao();
    // The documents of each statement bound as one list.
    constexpr qsizetype kLoteChaves = 1000;
    for (auto it = pendentes.cbegin(); it != pendentes.cend(); ++it) {
        const int escrit = it.key();
        const QSet<QString> exigidasEscrit = exigidas.value(escrit);
        QStringList docs(it->cbegin(), it->cend());
        // A QSet has no fixed order. Sorting makes two batches go through the blocks of an office
        // in the same direction, and so take their locks in the same order.
        std::sort(docs.begin(), docs.end());
        // With 2500 documents the blocks hold 1000, 1000 and 500.
        for (qsizetype ini = 0; ini < docs.size(); ini += kLoteChaves) {
            const QStringList parte = docs.mid(ini, kLoteChaves);
            const TnCondicao cond =
                TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}).E(CondicaoEmLista(QStringLiteral("NUMERODCTOCR"), parte));
            // The same list with the table's alias: the joined query below has NUMERODCTOCR in
            // both tables, so the bare name would be ambiguous there.
            const TnCondicao lista = CondicaoEmLista(QStringLiteral("cr.NUMERODCTOCR"), parte);
            // The receivables are locked before their receipts are summed,
            // as one by one.
            nDMSQLDataSet().BloquearRegistro(Receber::Tabela, cond);
            // Each receivable with the sums of its receipts, and the
            // documents by the status they take (those whose status stays
            // are not written).
            QMap<int, QStringList> porStatus;
            QSet<QString> achadas;
            // The left join keeps receivables that have no receipts, such as one whose last
            // receipt was just deleted, so their status is computed as well. It also means that a
            // document missing from the result has no receivable.
            QSqlQuery q = con.Executar(
                QStringLiteral("select cr.NUMERODCTOCR, cr.VALORCR, cr.STATUSCR, sum(r.VALORRCTOCR), sum(r.DESCONTORCTOCR) "
                               "from CONTARECEBER cr left join CONTARECEBIDA r on r.CODIGOESCRIT = cr.CODIGOESCRIT "
                               "and r.NUMERODCTOCR = cr.NUMERODCTOCR where cr.CODIGOESCRIT = ? and ") +
                    lista.Sql + QStringLiteral(" group by cr.NUMERODCTOCR, cr.VALORCR, cr.STATUSCR"),
                QVariantList{escrit} + lista.Valores);
            while (q.next()) {
                achadas.insert(q.value(0).toString());
                const Decimal total = Decimal::fromVariant(q.value(3), 2).round(2) + Decimal::fromVariant(q.value(4), 2).round(2);
                const int status = StatusPelaSoma(total, Decimal::fromVariant(q.value(1), 2).round(2));
                // An unchanged status is not written again. A null one is always written, whatever
                // was computed.
                if (!q.value(2).isNull() && VarToIntDef(q.value(2), 0) == status) continue;
                porStatus[status] << q.value(0).toString();
            }
            q.finish();
            // Checked before any status of this block is written. Only documents with inserted or
            // changed receipts must have their receivable.
            for (const QString& doc : parte)
                if (!achadas.contains(doc) && exigidasEscrit.contains(doc))
                    throw EnException(TarvoSContaExcluida.arg(doc.trimmed()).arg(escrit));
            // StatusPelaSoma knows three results, so a block needs at most three updates, however
            // many documents it has.
            for (auto st = porStatus.cbegin(); st != porStatus.cend(); ++st) {
                const TnCondicao docsStatus = CondicaoEmLista(QStringLiteral("NUMERODCTOCR"), st.value());
                con.Executar(QStringLiteral("update CONTARECEBER set STATUSCR = ? where CODIGOESCRIT = ? and ") + docsStatus.Sql,
                             QVariantList{st.key(), escrit} + docsStatus.Valores);
            }
        }
    }
}

void TTarvoDMContaRecebida::IniciarLote()
{
    // In a batch the receipts are written first and their receivables are checked and updated
    // afterwards. An open transaction is what allows a failure in that second step to undo the
    // first, and what holds the locks until the end.
    if (!nDMConexao().InTransaction())
        throw EnException(QStringLiteral("Recebimentos em lote pedem uma transação aberta."));
    FLote = std::make_unique<TLote>();
}

// Drops whatever is still noted, so it must come after the batch has been applied:
// nClientDataSetAfterApplyUpdates is what turns the notes into stored statuses.
void TTarvoDMContaRecebida::EncerrarLote() { FLote.reset(); }

// Lets a program that already has the receivable at hand spare the lookup in DeNotaFiscal. The key
// must be built as it is there: office 7 and document "123" give "7|123". Outside a batch the call
// has no effect.
void TTarvoDMContaRecebida::ConhecerContaLote(int codigoEscrit, const QString& numeroDcto, const QVariant& serieNS,
                                              const QVariant& numeroNS)
{
    if (FLote) FLote->Nota.insert(QString::number(codigoEscrit) + u'|' + numeroDcto, EhDeNotaFiscal(serieNS, numeroNS));
}

// Lets the given function set the fields with the change handler replaced, then applies all the
// rules once through ConfigurarCampo(nullptr), instead of once for each field that is set.
void TTarvoDMContaRecebida::PreencherLote(const std::function<void()>& preencher)
{
    TnClientDataSet* ds = nClientDataSet;
    const TnField* valor = Campo(Recebida::VALORRCTOCR);
    bool valorMudou = false;
    // Only what the rules after a value keep besides the fields: a value
    // typed marks the credit's rule to follow it.
    auto evento = std::exchange(ds->OnFieldChange, [&valorMudou, valor](TnClientDataSet&, TnField& f) {
        if (&f == valor) valorMudou = true;
    });
    try {
        preencher();
    } catch (...) {
        // The handler has to go back before the exception leaves. Otherwise the dataset would keep
        // a function that refers to local variables of this call, and later edits would run
        // without their rules.
        ds->OnFieldChange = std::move(evento);
        throw;
    }
    ds->OnFieldChange = std::move(evento);
    // This is the mark that nClientDataSetFieldChange would have set. It must precede
    // ConfigurarCampo, which reads it when it decides whether the credit's service is required.
    if (valorMudou) FRecalcularSomaValorRcdo = true;
    ConfigurarCampo(nullptr);
}

// In a batch each office is asked about once and the answer is reused, so a configuration changed
// halfway through does not affect the receipts that follow.
bool TTarvoDMContaRecebida::IntegraRecebimento(int codigoEscrit)
{
    if (!FLote) return EscritorioIntegraRecebimento(codigoEscrit);
    auto it = FLote->Integra.constFind(codigoEscrit);
    if (it == FLote->Integra.constEnd()) it = FLote->Integra.insert(codigoEscrit, EscritorioIntegraRecebimento(codigoEscrit));
    return *it;
}

// In a batch the database is asked only about documents that were not announced through
// ConhecerContaLote, and once for each of them.
bool TTarvoDMContaRecebida::DeNotaFiscal(int codigoEscrit, const QString& numeroDcto)
{
    if (!FLote) return ContaDeNotaFiscal(codigoEscrit, numeroDcto);
    const QString chave = QString::number(codigoEscrit) + u'|' + numeroDcto;
    auto it = FLote->Nota.constFind(chave);
    if (it == FLote->Nota.constEnd()) it = FLote->Nota.insert(chave, ContaDeNotaFiscal(codigoEscrit, numeroDcto));
    return *it;
}

void TTarvoDMContaRecebida::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                              TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    const int escrit = VarToIntDef(delta.Value(Recebida::CODIGOESCRIT), 0);
    const QString numero = delta.Value(Recebida::NUMERODCTOCR).toString();
    const int seq = VarToIntDef(delta.Value(Recebida::SEQCR), 0);
    // A receipt written names a receivable that is there, before anything
    // is built from it.
    const QVariant valorCR =
        kind == TnUpdateKind::Insert || kind == TnUpdateKind::Modify ? ExigirContaReceber(escrit, numero) : QVariant();
    // Taken from the office of the record being written, which need not be the office of the row
    // shown on the form.
    FUsaIntegracao = IntegraRecebimento(escrit);
    // Built when a credit is removed or made (most receipts have none).
    auto referencia = [&] { return ReferenciaRecebimento(escrit, numero, seq); };

    if (kind == TnUpdateKind::Modify || kind == TnUpdateKind::Delete) {
        if (FIntegrarTransacao) DeletarTransacao(escrit, numero, seq);
        // Works from the receipt as read before the write, because the table now holds the new
        // service and date, or no row at all. It has to run before the new credit is inserted:
        // both carry the same reference, so with the service and date unchanged it would delete
        // the new one too.
        ExcluirServicoCredito(FRecebimentoAnterior, escrit, numero, referencia());
    }
    // A new receipt with neither transaction nor credit has nothing to build.
    const bool semNada = kind == TnUpdateKind::Insert && !(FUsaIntegracao && FIntegrarTransacao)
                         && ehNulo(delta.Value(Recebida::CODIGOSERVICOESCRITDEV));
    if ((kind == TnUpdateKind::Insert || kind == TnUpdateKind::Modify) && !semNada) {
        // The receipt as the table holds it after this write (columns this
        // change left alone keep what is stored, not what the form loaded):
        // its posting and its credit are built from it.
        const QVariantMap gravado = LerRecebimento(escrit, numero, seq);
        if (FUsaIntegracao && FIntegrarTransacao) {
            // The posting is built and saved in two steps, both inside the saving transaction,
            // from the row as it was read back above.
            CriarTransacao(gravado);
            FIntegracaoDovraRecebCR->SalvarTransacao();
        }
        InserirServicoCredito(gravado, escrit, numero, referencia());
    }
    FRecebimentoAnterior.clear();
    RecalcularStatus(escrit, numero, valorCR);
    InserirValores();
}

// ------------------------------------------------------------------ after the apply (I)

void TTarvoDMContaRecebida::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    // Concerns batches only; outside one, each record has already updated its receivable and this
    // returns at once. It runs before the panel is refreshed so that the new status is what gets
    // shown.
    RecalcularStatusPendentes();
    // The panel shows the receivable as the apply left it (its status above all).
    InserirValores();
}

// ------------------------------------------------------------------ form (K)

void TTarvoDMContaRecebida::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;

    // Settled receivables are not offered by the document's link editor.
    form->AcrescentarFiltroLookup(QStringLiteral("NUMERODCTOCR"), TnCondicao(FiltroLookupDocumento()));

    // The index is kept because ConfigurarCampo rewrites this panel with the user and date of
    // entry as the rows change.
    FPainelStatusUsuario = form->AdicionarPainelStatus(300);
    if (!GetImportacao() && PodeConfigurarVisual())
        form->SetTextoPainelStatus(FPainelStatusUsuario,
                                   FormatarNomeDataCadastro(Recebida::CODIGOUSUARIO, Recebida::DATAHORALCTO));

    form->CriarControleExibicao(QStringLiteral("Informações sobre a conta baixada"), kCtlInformacoes);
    form->SetTextoControle(kCtlInformacoes, QStringLiteral("Informações sobre a conta baixada"));
    form->CriarControleExibicao(QStringLiteral("Valor Total da Conta"), kCtlValorTotal);
    form->CriarControleExibicao(QStringLiteral("Valor Recebido"), kCtlValorRecebido);
    form->CriarControleExibicao(QStringLiteral("Data Emissão"), kCtlDataEmissao);
    form->CriarControleExibicao(QStringLiteral("Data Vencimento"), kCtlDataVencimento);
    form->CriarControleExibicao(QStringLiteral("Situação"), kCtlSituacao);
    for (const QString& c : {kCtlValorTotal, kCtlValorRecebido, kCtlDataEmissao, kCtlDataVencimento, kCtlSituacao})
        form->SetDicaControle(c, QStringLiteral("Informações sobre a conta que está sendo baixada"));
    // ConfigurarCampo can call InserirValores before the controls above exist; until this is set,
    // that method returns without touching the form.
    FPainelCriado = true;
    form->AdicionarPainelStatus(0);

    const QVariant tipoControle = PegarValorCampo(campos::OPCAOSISTEMA::Tabela, campos::OPCAOSISTEMA::TIPOCONTROLECAIXA);
    // Without a stored option the type reads as 0 and the field is hidden.
    EdVisibleField(Recebida::CHAVERELACCAIXA, VarToIntDef(tipoControle, 0) == 2);

    // Receipts typed on the form are never posted to the cash, whatever the
    // office: the notice, across the form, says so and where they are.
    form->CriarAviso(kCtlAviso);
    form->SetTextoControle(kCtlAviso, TarvoSAvisoRecebimentoSemCaixa);

    // Overrides a posting switched on earlier by a program: once the form is visible, what is
    // saved through it creates no cash transaction.
    if (form->Visible()) FIntegrarTransacao = false;
}

void TTarvoDMContaRecebida::SairCampo(TnField& campo)
{
    // The base handler goes first; after it, the three fields with rules of their own are sent to
    // their exits by name, in upper case so that the spelling of the field's name does not matter.
    TnDMClientDataSet::SairCampo(campo);
    const QString nome = campo.FieldName().toUpper();
    if (nome == u"NUMERODCTOCR") nClientDataSetNUMERODCTOCRExit();
    else if (nome == u"DATARCTOCR") nClientDataSetDATARCTOCRExit();
    else if (nome == u"VALORRCTOCR") nClientDataSetVALORRCTOCRExit();
}

// Refreshes the panel with the receivable of the current row. The receivable is always read again,
// because a save may just have changed its status. FContaReceber is overwritten on the way, which
// is why other methods go through PosicionarContaReceber before using it.
void TTarvoDMContaRecebida::InserirValores()
{
    TnFormRegistro* form = Form();
    if (!form || !FPainelCriado || !PodeConfigurarVisual() || !nClientDataSet->Active()) return;
    const int escrit = Campo(Recebida::CODIGOESCRIT)->AsInteger();
    const QString numero = Campo(Recebida::NUMERODCTOCR)->AsString();
    const bool achou = PosicionarContaReceber(escrit, numero, true);
    auto data = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    // A zero is shown as an empty box, so "Valor Recebido" stays blank until something has been
    // received or discounted.
    auto valor = [](const Decimal& v) { return v.isZero() ? QString() : FormatarValor(v, QStringLiteral("#0.00")); };
    const TContaReceber& cr = FContaReceber;
    form->SetTextoControle(kCtlDataEmissao, data(cr.Emissao));
    form->SetTextoControle(kCtlDataVencimento, data(cr.Vencimento));
    form->SetTextoControle(kCtlValorTotal, valor(achou ? Decimal::fromVariant(cr.Valor, 2).round(2) : Decimal()));
    form->SetTextoControle(kCtlValorRecebido, valor(SomaValorRecebido(escrit, numero)));
    static const QString situacoes[] = {QString(), QStringLiteral("Aberto"), QStringLiteral("Parcial"), QStringLiteral("Total")};
    const int status = cr.Status;
    // The status is the index into the list, whose first entry is empty. A receivable that was not
    // found, or a status outside 1 to 3, shows nothing.
    form->SetTextoControle(kCtlSituacao, status >= 1 && status <= 3 ? situacoes[status] : QString());
    form->SetTextoControle(kCtlInformacoes, QStringLiteral("Informações do Documento: ") + numero);
}

// ------------------------------------------------------------------ variant for programs

QString TTarvoDMContaRecebidaTransacao::CaminhoRecurso() const
{
    // This variant has no form resource of its own and shares the one of its base class; the path
    // is therefore asked for with the base's name, not with ClassName().
    return nCaminhoFormResource(QStringLiteral("TTarvoDMContaRecebida"));
}

void TTarvoDMContaRecebidaTransacao::DataModuleCreate()
{
    // Set before the base creates the module, so that it is already in force while the base does
    // its setup.
    SetIgnorarLookup(true);
    TTarvoDMContaRecebida::DataModuleCreate();
}

void TTarvoDMContaRecebidaTransacao::PrepararSQL()
{
    TTarvoDMContaRecebida::PrepararSQL();
    // Narrows the rows that are loaded by office. The marker takes its value from the list on the
    // next line, so the two must be changed together.
    nClientDataSet->CondicaoExtra = QStringLiteral("T_T.CODIGOESCRIT = ?");
    nClientDataSet->ValoresCondicaoExtra = {-195};
}

void TTarvoDMContaRecebidaTransacao::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler,
                                                      const QSet<int>& modulos)
{
    // The action is described here instead of being taken from the resource's menus, so the
    // presence of the receipts library plays no part. It is registered under this class with
    // neither a menu item nor rights control.
    TnMenuDef def;
    def.Caption = QStringLiteral("Recebimentos");
    def.Category = QStringLiteral("02 Movimentos\\03 Financeiro");
    def.Index = 21;
    def.Modulo = {nmTarvo};
    def.ImageIndex = 187;
    def.ShortCut = QStringLiteral("Shift+Ctrl+R");
    def.CriarMenu = false;
    def.ControlaDireito = 0;
    nCriarActionMenu(lista, def, ClassName(), handler, modulos, QString());
}
