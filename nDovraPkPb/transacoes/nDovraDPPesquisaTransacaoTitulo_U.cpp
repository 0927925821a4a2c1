/*
 * Searches the transactions that settled receivables, payables and account movements, and shows
 * them as a master list of titles with a detail list of transactions. Executar either opens one
 * transaction directly by its code or refills both lists with the queries of the chosen kinds.
 * Those queries share the opening built by comum, and their rows reach the lists through titulo
 * and transacao. The lists meet on the Vinculo text; that link is taken off during a refill and
 * put back afterwards. Both ways of opening a transaction end in abrir, which sets the parameters
 * and calls a replaceable function.
 */
#include "nDovraDPPesquisaTransacaoTitulo_U.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"
#include <QSqlQuery>

// Fields of the lists of titles and their transactions (made in DataModuleCreate).
namespace campos::nDovraDPPesquisaTransacaoTitulo {
const QString Tipo = QStringLiteral("Tipo");
const QString Documento = QStringLiteral("Documento");
const QString Parcela = QStringLiteral("Parcela");
const QString Valor = QStringLiteral("Valor");
const QString Vencimento = QStringLiteral("Vencimento");
const QString Situacao = QStringLiteral("Situacao");
const QString CodigoPessoaFin = QStringLiteral("CodigoPessoaFin");
const QString Nome = QStringLiteral("Nome");
const QString Vinculo = QStringLiteral("Vinculo");
const QString CodigoAcerto = QStringLiteral("CodigoAcerto");
const QString DataAcerto = QStringLiteral("DataAcerto");
const QString TipoOperacao = QStringLiteral("TipoOperacao");
const QString FinalidadeAcerto = QStringLiteral("FinalidadeAcerto");
const QString ValorAcerto = QStringLiteral("ValorAcerto");
} // namespace campos::nDovraDPPesquisaTransacaoTitulo

N_REGISTRAR_CLASSE(TnDovraDPPesquisaTransacaoTitulo);

namespace {

// Accepts a date as a date, a timestamp or ISO text, and drops the time: "2024-03-15 10:30:00" is
// cut to its first ten characters. Null or unreadable text gives an invalid QDate, which titulo
// leaves out of the row.
QDate dataPesquisa(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Holds the one opening function shared by all instances. The static is built at the first call
// with the default, which creates the work area module by its class name; SetAbrirNaAreaTrabalho
// replaces it from then on.
TnDovraDPPesquisaTransacaoTitulo::TnAbrirNaAreaTrabalho& abrirNaAreaTrabalho()
{
    static TnDovraDPPesquisaTransacaoTitulo::TnAbrirNaAreaTrabalho f = [](TnDMPowerParam& origem) {
        auto* area = dynamic_cast<TnDovraDPAreaTrabalho*>(CriarDM(QStringLiteral("TnDovraDPAreaTrabalho")));
        // The cast gives null when the created module is of another type; the opening then stops
        // with EAbort.
        if (!area) throw EAbort();
        area->CriarDetalheTransacaoAutoEditar(origem);
    };
    return f;
}

// Kind and number are joined because numbers repeat between kinds: receivable 15 gives "1|15" and
// payable header 15 gives "2|15", so neither shows the other's transactions. A movement gives
// "3|".
QString vinculo(int tipo, const QString& documento)
{
    return QString::number(tipo) + u'|' + documento;
}

} // namespace

// Hands back the previous function so that the caller can restore it later. Setting an empty
// function turns the opening off, since abrir tests it before the call.
TnDovraDPPesquisaTransacaoTitulo::TnAbrirNaAreaTrabalho
TnDovraDPPesquisaTransacaoTitulo::SetAbrirNaAreaTrabalho(TnAbrirNaAreaTrabalho f)
{
    TnAbrirNaAreaTrabalho anterior = std::move(abrirNaAreaTrabalho());
    abrirNaAreaTrabalho() = std::move(f);
    return anterior;
}

TnDovraDPPesquisaTransacaoTitulo::TnDovraDPPesquisaTransacaoTitulo() = default;
TnDovraDPPesquisaTransacaoTitulo::~TnDovraDPPesquisaTransacaoTitulo() = default;

void TnDovraDPPesquisaTransacaoTitulo::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // The item captions of pTipoTitulo become the texts of the Tipo column, so their order has to
    // agree with the kinds 1, 2 and 3 written by the queries below.
    const QStringList tipos = Param(QStringLiteral("pTipoTitulo")).Itens;
    m_master = std::make_unique<TnClientDataSet>();
    m_master->Name = QStringLiteral("nCdsMaster");
    // An empty rotulo falls back to the field name as the label. For the decimal fields, tamanho
    // is the number of decimal places: 2, 18 goes with the two places used by Decimal::fromVariant
    // in titulo and transacao.
    const auto campo = [](TnClientDataSet& ds, const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho = 0,
                          int precisao = 0) {
        TnField* f = ds.AddField(QString::fromLatin1(nome), tipo, tamanho, precisao);
        f->DisplayLabel = rotulo.isEmpty() ? QString::fromLatin1(nome) : rotulo;
        f->ReadOnly = true;
        return f;
    };
    campo(*m_master, "Tipo", TnFieldType::Integer, {})->Definicao.NomesValores = tipos;
    campo(*m_master, "Documento", TnFieldType::String, {}, 20);
    campo(*m_master, "Parcela", TnFieldType::String, {}, 20);
    campo(*m_master, "Valor", TnFieldType::Decimal, {}, 2, 18)->DisplayFormat = QStringLiteral("#,##0.00");
    campo(*m_master, "Vencimento", TnFieldType::Date, {});
    campo(*m_master, "Situacao", TnFieldType::String, QStringLiteral("Situação"), 20);
    campo(*m_master, "CodigoPessoaFin", TnFieldType::Integer, QStringLiteral("Cliente/Fornecedor"));
    campo(*m_master, "Nome", TnFieldType::String, QStringLiteral("Nome / Razão Social"), 100);
    // The link to the transactions: kind and document in one text, never
    // empty (a movement's document is empty and every movement row shows all
    // the movements found).
    campo(*m_master, "Vinculo", TnFieldType::String, {}, 30)->Visible = false;
    // The rows are copies of query results and nothing here writes them back to the database, so
    // their changes need no log.
    m_master->LogChanges = false;
    m_master->CreateDataSet();

    m_detail = std::make_unique<TnClientDataSet>();
    m_detail->Name = QStringLiteral("nCdsDetail");
    // Tipo, Documento and Vinculo stay hidden in the detail because they repeat the title row
    // above it.
    campo(*m_detail, "Tipo", TnFieldType::Integer, {})->Visible = false;
    campo(*m_detail, "Documento", TnFieldType::String, {}, 20)->Visible = false;
    campo(*m_detail, "Vinculo", TnFieldType::String, {}, 30)->Visible = false;
    campo(*m_detail, "CodigoAcerto", TnFieldType::Integer, QStringLiteral("Transação"));
    campo(*m_detail, "DataAcerto", TnFieldType::Date, QStringLiteral("Data"));
    // The field is called TipoOperacao but is filled from AC.TIPOACERTO, hence the dictionary of
    // that name.
    campo(*m_detail, "TipoOperacao", TnFieldType::Integer, QStringLiteral("Tipo Operação"))->Definicao.Dicionario =
        QStringLiteral("TipoAcerto");
    TnField* finalidade = campo(*m_detail, "FinalidadeAcerto", TnFieldType::Integer, QStringLiteral("Operação"));
    finalidade->Definicao.Dicionario = QStringLiteral("FinalidadeAcerto");
    finalidade->Visible = false;
    campo(*m_detail, "ValorAcerto", TnFieldType::Decimal, QStringLiteral("Valor"), 2, 18)->DisplayFormat =
        QStringLiteral("#,##0.00");
    m_detail->LogChanges = false;
    m_detail->CreateDataSet();
    ligar();
}

// The index starts with Vinculo because that is the field the master link selects by; CodigoAcerto
// then orders the transactions within one title. Used at creation and again after every refill, as
// Executar takes both settings off.
void TnDovraDPPesquisaTransacaoTitulo::ligar()
{
    m_detail->SetIndexFieldNames(QStringLiteral("Vinculo;CodigoAcerto"));
    m_detail->SetMasterSource(m_master.get(), QStringLiteral("Vinculo"), QStringLiteral("Vinculo"));
}

TnClientDataSet* TnDovraDPPesquisaTransacaoTitulo::FindDataSet(const QString& nome)
{
    if (nome.compare(QStringLiteral("nCdsMaster"), Qt::CaseInsensitive) == 0) return m_master.get();
    if (nome.compare(QStringLiteral("nCdsDetail"), Qt::CaseInsensitive) == 0) return m_detail.get();
    return nullptr;
}

// The office is taken from the current selection only when the parameter is still null, so a value
// set beforehand is kept. The form hook runs last and is skipped when there is no form.
void TnDovraDPPesquisaTransacaoTitulo::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    TnParamItem& escrit = Param(QStringLiteral("pCodigoEscrit"));
    escrit.Visible = true;
    if (escrit.IsNull()) {
        const TnParamSelecao* s = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
        if (s && !s->IsNull()) escrit.SetAsInteger(s->AsInteger());
    }
    if (form) nExecutarGancho(GanchoFormPesquisaTransacaoTitulo, *this, form);
}

// Every status other than 1 and 2 reads as "Total", including 0, which is what a null column
// becomes through toInt.
QString TnDovraDPPesquisaTransacaoTitulo::SituacaoReceber(int status)
{
    switch (status) {
    case 1: return QStringLiteral("Aberto");
    case 2: return QStringLiteral("Parcial");
    default: return QStringLiteral("Total");
    }
}

// Here the fallback is "Aberto", so a null column, read as 0, counts as open.
QString TnDovraDPPesquisaTransacaoTitulo::SituacaoPagar(int situacao)
{
    switch (situacao) {
    case 2: return QStringLiteral("Parcial");
    case 3: return QStringLiteral("Quitado");
    case 4: return QStringLiteral("Negociado");
    case 5: return QStringLiteral("Cancelado");
    default: return QStringLiteral("Aberto");
    }
}

// Deletes from the front until nothing is left in view. A master link would limit the view to one
// title's rows, so the detail must be unlinked before the call.
void TnDovraDPPesquisaTransacaoTitulo::esvaziar(TnClientDataSet& ds)
{
    while (!ds.IsEmpty()) {
        ds.First();
        ds.Delete();
    }
}

void TnDovraDPPesquisaTransacaoTitulo::Executar()
{
    TnDMPowerParam::Executar();
    FCodigoAcerto = Param(QStringLiteral("pCodigoTransacao")).GetAsInteger();
    // Page 0 goes with a given transaction code and page 1 with a search by filters. OnPaginaAtiva
    // gets it only at the end, once the opening or the refill has succeeded.
    m_pagina = FCodigoAcerto <= 0 ? 1 : 0;
    // A multiple choice becomes one text with semicolons: kinds 1 and 3 ticked give "1;3", which
    // is split again below.
    const auto texto = [this](const char* nome) {
        const TnParamItem& p = Param(QString::fromLatin1(nome));
        return p.Tipo == TnTipoParam::Multi ? p.GetAsLista().join(u';').trimmed() : p.GetAsString().trimmed();
    };
    const auto data = [this](const char* nome) {
        const QDate d = Param(QString::fromLatin1(nome)).GetAsDate();
        return d.isValid() ? d : QDate();
    };
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FCodigoPagarCab = Param(QStringLiteral("pCodigoPagarCab")).GetAsInteger();
    FCodigoPagar = Param(QStringLiteral("pCodigoPagar")).GetAsInteger();
    FNumeroNS = Param(QStringLiteral("pNumeroNS")).GetAsInteger();
    FCodigoConta = texto("pCodigoConta");
    FNumeroDctoCr = texto("pNumeroDctoCr");
    FSerieNS = texto("pSerieNS");
    FTipoTitulo = texto("pTipoTitulo");
    FValorAcerto = texto("pValorAcerto");
    FDataAcerto = data("pDataAcerto");
    FDataVctoCP = data("pDataVctoCP");
    FDataVctoCR = data("pDataVctoCR");

    // A transaction code takes precedence: only the office is used with it, the other filters are
    // ignored and both lists keep their rows.
    if (FCodigoAcerto > 0) {
        int finalidade = 0;
        QDate dataAcerto;
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select FINALIDADEACERTO, DATAACERTO from DOVRAACERTO where CODIGOESCRIT = ? and CODIGOACERTO = ?"),
            {FCodigoEscrit, FCodigoAcerto});
        if (q.next()) {
            finalidade = q.value(0).toInt();
            dataAcerto = dataPesquisa(q.value(1));
        }
        q.finish();
        abrir(FCodigoAcerto, finalidade, dataAcerto);
        if (OnPaginaAtiva) OnPaginaAtiva(m_pagina);
        return;
    }

    // Which kinds run: none ticked runs them all.
    const QStringList tipos = FTipoTitulo.split(u';', Qt::SkipEmptyParts);
    const auto roda = [&tipos](const char* tipo) { return tipos.isEmpty() || tipos.contains(QString::fromLatin1(tipo)); };
    // The link must go before the lists are emptied and filled. While it is on, the detail shows
    // just the rows of the current title, so esvaziar would stop with the other rows still there.
    m_detail->SetMasterSource(nullptr, QString(), QString());
    m_master->DisableControls();
    m_detail->DisableControls();
    // Runs on success and on failure alike, so the lists are never left unlinked or with their
    // controls disabled. The link comes back before First, so the detail already follows when the
    // master moves to its first title.
    const auto religar = [this] {
        ligar();
        m_master->First();
        m_master->EnableControls();
        m_detail->EnableControls();
    };
    try {
        m_detail->SetIndexFieldNames(QString());
        esvaziar(*m_detail);
        esvaziar(*m_master);
        if (roda("1")) {
            // Receipts come from two sources, receivable accounts and service invoices, and both
            // are listed as kind 1.
            recebimentos();
            notasVista();
        }
        if (roda("2")) pagamentos();
        if (roda("3")) movimentacoes();
    } catch (...) {
        religar();
        throw;
    }
    religar();
    if (OnPaginaAtiva) OnPaginaAtiva(m_pagina);
}

// Builds the part common to the four searches. The first five columns are fixed at positions 0 to
// 4, where transacao reads them, so the caller's colunas must start with a comma and its first
// column is position 5. Values are added in the order of the question marks; juncoes must hold
// none, and later conditions must begin with "and".
QString TnDovraDPPesquisaTransacaoTitulo::comum(const QString& colunas, const QString& juncoes, QVariantList& valores)
{
    QString sql = QStringLiteral("select distinct AC.CODIGOACERTO, AC.DATAACERTO, AC.TIPOACERTO, AC.FINALIDADEACERTO, "
                                 "AC.VALORACERTO") +
                  colunas + QStringLiteral(" from DOVRAACERTO AC ") + juncoes +
                  QStringLiteral(" where AC.CODIGOESCRIT = ? ");
    valores << FCodigoEscrit;
    if (FDataAcerto.isValid()) {
        sql += QStringLiteral("and AC.DATAACERTO = ? ");
        valores << FDataAcerto;
    }
    // The text only tells whether a value was given; what is bound is the parameter's decimal, so
    // the comparison does not depend on how the number is written.
    if (!FValorAcerto.isEmpty()) {
        sql += QStringLiteral("and AC.VALORACERTO = ? ");
        valores << QVariant::fromValue(Param(QStringLiteral("pValorAcerto")).GetAsDecimal());
    }
    return sql;
}

// Adds one master row. An invalid due date or a null person leaves its field null, as happens with
// movements, which have no person.
void TnDovraDPPesquisaTransacaoTitulo::titulo(int tipo, const QString& documento, const QString& parcela, const QVariant& valor,
                                              const QDate& vencimento, const QString& situacao, const QVariant& pessoa,
                                              const QString& nome)
{
    m_master->Append();
    m_master->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Tipo)->SetAsInteger(tipo);
    m_master->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Documento)->SetAsString(documento);
    m_master->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Parcela)->SetAsString(parcela);
    m_master->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Valor)->SetAsDecimal(Decimal::fromVariant(valor, 2));
    if (vencimento.isValid()) m_master->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Vencimento)->SetValue(vencimento);
    m_master->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Situacao)->SetAsString(situacao);
    if (!pessoa.isNull()) m_master->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::CodigoPessoaFin)->SetAsInteger(pessoa.toInt());
    m_master->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Nome)->SetAsString(nome);
    // Must be built from the same kind and document as in transacao; a difference in the text
    // would leave the title without transactions.
    m_master->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Vinculo)->SetAsString(vinculo(tipo, documento));
    m_master->Post();
}

// Adds one detail row from the current query row. It reads only the five columns that comum puts
// first, so it serves all four searches whatever columns they add.
void TnDovraDPPesquisaTransacaoTitulo::transacao(int tipo, const QString& documento, QSqlQuery& q)
{
    m_detail->Append();
    m_detail->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Tipo)->SetAsInteger(tipo);
    m_detail->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Documento)->SetAsString(documento);
    m_detail->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Vinculo)->SetAsString(vinculo(tipo, documento));
    m_detail->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::CodigoAcerto)->SetAsInteger(q.value(0).toInt());
    m_detail->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::DataAcerto)->SetValue(dataPesquisa(q.value(1)));
    m_detail->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::TipoOperacao)->SetAsInteger(q.value(2).toInt());
    m_detail->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::FinalidadeAcerto)->SetAsInteger(q.value(3).toInt());
    m_detail->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::ValorAcerto)->SetAsDecimal(Decimal::fromVariant(q.value(4), 2));
    m_detail->Post();
}

// The query gives one row per title and transaction, ordered by title. A title row is added when
// the number changes and a detail row each time: documents 100, 100, 101 give two titles and three
// transactions. Without that order a title could be listed twice.
void TnDovraDPPesquisaTransacaoTitulo::recebimentos()
{
    QVariantList v;
    QString sql = comum(QStringLiteral(", AR.NUMERODCTOCR, CR.VALORCR, CR.DATAVCTOCR, CR.STATUSCR, CR.CODIGOCLIENTE, PF.NOME"),
                        QStringLiteral("join DOVRAACERTOCXFINCR AR on AR.CODIGOESCRIT = AC.CODIGOESCRIT and AR.CODIGOACERTO = "
                                       "AC.CODIGOACERTO join CONTARECEBER CR on CR.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                       "CR.NUMERODCTOCR = AR.NUMERODCTOCR join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = "
                                       "CR.CODIGOCLIENTE"),
                        v);
    if (!FNumeroDctoCr.isEmpty()) {
        sql += QStringLiteral("and AR.NUMERODCTOCR = ? ");
        v << FNumeroDctoCr;
    }
    if (!FSerieNS.isEmpty()) {
        sql += QStringLiteral("and CR.SERIENS = ? ");
        v << FSerieNS;
    }
    if (FNumeroNS > 0) {
        sql += QStringLiteral("and CR.NUMERONS = ? ");
        v << FNumeroNS;
    }
    if (FDataVctoCR.isValid()) {
        sql += QStringLiteral("and CR.DATAVCTOCR = ? ");
        v << FDataVctoCR;
    }
    sql += QStringLiteral("order by AR.NUMERODCTOCR, AC.CODIGOACERTO");
    QSqlQuery q = nDMConexao().Executar(sql, v);
    QString anterior;
    bool primeiro = true;
    while (q.next()) {
        const QString numero = q.value(5).toString();
        // The primeiro flag lets the first row through even if its number is empty and so equal to
        // the initial anterior.
        if (primeiro || numero != anterior)
            titulo(1, numero, QStringLiteral("1/1"), q.value(6), dataPesquisa(q.value(7)), SituacaoReceber(q.value(8).toInt()),
                   q.value(9), q.value(10).toString());
        primeiro = false;
        anterior = numero;
        transacao(1, numero, q);
    }
}

// Lists invoices settled directly by a transaction, with the same grouping by consecutive rows as
// recebimentos.
void TnDovraDPPesquisaTransacaoTitulo::notasVista()
{
    QVariantList v;
    QString sql = comum(QStringLiteral(", AR.SERIENS, AR.NUMERONS, CR.VALORBRUTO, CR.DATAEMISSAONS, CR.CANCELADANS, "
                                       "CR.CODIGOCLIENTE, PF.NOME"),
                        QStringLiteral("join DOVRAACERTOCXFINSERVICONOTA AR on AR.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                       "AR.CODIGOACERTO = AC.CODIGOACERTO join SERVICONOTA CR on CR.CODIGOESCRIT = "
                                       "AC.CODIGOESCRIT and CR.SERIENS = AR.SERIENS and CR.NUMERONS = AR.NUMERONS join "
                                       "PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = CR.CODIGOCLIENTE"),
                        v);
    if (!FSerieNS.isEmpty()) {
        sql += QStringLiteral("and AR.SERIENS = ? ");
        v << FSerieNS;
    }
    if (FNumeroNS > 0) {
        sql += QStringLiteral("and AR.NUMERONS = ? ");
        v << FNumeroNS;
    }
    // The receipt due date filters the invoice's issue date.
    if (FDataVctoCR.isValid()) {
        sql += QStringLiteral("and CR.DATAEMISSAONS = ? ");
        v << FDataVctoCR;
    }
    sql += QStringLiteral("order by AR.SERIENS, AR.NUMERONS, AC.CODIGOACERTO");
    QSqlQuery q = nDMConexao().Executar(sql, v);
    QString anterior;
    bool primeiro = true;
    while (q.next()) {
        // Series and number form the document: series "A " and number 12 give "A12". The trim
        // removes the padding of the series.
        const QString documento = q.value(5).toString().trimmed() + QString::number(q.value(6).toInt());
        // The gross amount stands as the value and the issue date as the due date; the situation
        // is the fixed text "Quitado".
        if (primeiro || documento != anterior)
            titulo(1, documento, QStringLiteral("1/1"), q.value(7), dataPesquisa(q.value(8)), QStringLiteral("Quitado"),
                   q.value(10), q.value(11).toString());
        primeiro = false;
        anterior = documento;
        transacao(1, documento, q);
    }
}

// Lists payables with one title row per instalment, while the link uses the header alone. If
// header 7 has instalment 1 paid by transaction 20 and instalment 2 by 21, both rows carry "2|7"
// and each shows 20 and 21.
void TnDovraDPPesquisaTransacaoTitulo::pagamentos()
{
    QVariantList v;
    QString sql = comum(QStringLiteral(", AP.CODIGOPAGARCAB, PA.CODIGOPAGAR, PA.PARCELAPAG, CA.PARCELASCAB, PA.VALORPAG, "
                                       "PA.DATAVENCIMENTOPAG, PA.SITUACAOPAG, CA.CODIGOPESSOAFIN, PF.NOME"),
                        QStringLiteral("join DOVRAACERTOCP AP on AP.CODIGOESCRIT = AC.CODIGOESCRIT and AP.CODIGOACERTO = "
                                       "AC.CODIGOACERTO join DOVRACONTAPAGAR PA on PA.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                       "PA.CODIGOPAGARCAB = AP.CODIGOPAGARCAB and PA.CODIGOPAGAR = AP.CODIGOPAGAR join "
                                       "DOVRACONTAPAGARCAB CA on CA.CODIGOESCRIT = AC.CODIGOESCRIT and CA.CODIGOPAGARCAB = "
                                       "AP.CODIGOPAGARCAB join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = CA.CODIGOPESSOAFIN"),
                        v);
    if (FCodigoPagarCab > 0) {
        sql += QStringLiteral("and AP.CODIGOPAGARCAB = ? ");
        v << FCodigoPagarCab;
    }
    if (FCodigoPagar > 0) {
        sql += QStringLiteral("and PA.CODIGOPAGAR = ? ");
        v << FCodigoPagar;
    }
    if (FDataVctoCP.isValid()) {
        sql += QStringLiteral("and PA.DATAVENCIMENTOPAG = ? ");
        v << FDataVctoCP;
    }
    sql += QStringLiteral("order by AP.CODIGOPAGARCAB, PA.CODIGOPAGAR, AC.CODIGOACERTO");
    QSqlQuery q = nDMConexao().Executar(sql, v);
    int cabAnterior = 0, parcelaAnterior = 0;
    bool primeiro = true;
    while (q.next()) {
        const int cab = q.value(5).toInt();
        const int parcela = q.value(6).toInt();
        // The header is the document: every instalment row of one header
        // shows the transactions of all its instalments.
        const QString documento = QString::number(cab);
        // Instalments are told apart by CODIGOPAGAR (position 6), but the text shown comes from
        // PARCELAPAG and PARCELASCAB, as in "1/3". The order by header and instalment keeps equal
        // pairs together.
        if (primeiro || cab != cabAnterior || parcela != parcelaAnterior)
            titulo(2, documento, QStringLiteral("%1/%2").arg(q.value(7).toInt()).arg(q.value(8).toInt()), q.value(9),
                   dataPesquisa(q.value(10)), SituacaoPagar(q.value(11).toInt()), q.value(12), q.value(13).toString());
        primeiro = false;
        cabAnterior = cab;
        parcelaAnterior = parcela;
        transacao(2, documento, q);
    }
}

// Only columns of the transaction are selected, so the distinct in comum reduces a transaction
// with several cash entries to one row. Each row then gives one title and one detail, with no
// grouping needed.
void TnDovraDPPesquisaTransacaoTitulo::movimentacoes()
{
    QVariantList v;
    QString sql = comum(QString(),
                        QStringLiteral("join DOVRAACERTOCX AX on AX.CODIGOESCRIT = AC.CODIGOESCRIT and AX.CODIGOACERTO = "
                                       "AC.CODIGOACERTO join DOVRACAIXA CX on CX.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                       "CX.CODIGOCAIXA = AX.CODIGOCAIXA"),
                        v);
    sql += QStringLiteral("and AC.FINALIDADEACERTO = ? ");
    v << 3;
    // The condition is appended as it stands, so it must bring its own "and", and its values must
    // follow those already in the list. Without an account filter it is empty and adds nothing.
    const TnCondicao c = FilterInterval(QStringLiteral("CX.CODIGOCONTA"), FCodigoConta, true);
    if (!c.IsEmpty()) {
        sql += c.Sql + u' ';
        v += c.Valores;
    }
    sql += QStringLiteral("order by AC.CODIGOACERTO");
    QSqlQuery q = nDMConexao().Executar(sql, v);
    while (q.next()) {
        // A movement has no title of its own, so the transaction's amount and date fill the value
        // and due date columns.
        titulo(3, QString(), QString(), q.value(4), dataPesquisa(q.value(1)), QString(), QVariant(), QString());
        transacao(3, QString(), q);
    }
}

// Opens the current transaction of the current title, and does nothing when either list is empty
// or the code is not positive. The kind of the title row goes on as pFinalidadeAcerto, while the
// direct search in Executar passes the stored FINALIDADEACERTO.
void TnDovraDPPesquisaTransacaoTitulo::Selecionar()
{
    if (m_detail->IsEmpty() || m_master->IsEmpty()) return;
    const int codigo = m_detail->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::CodigoAcerto)->AsInteger();
    if (codigo <= 0) return;
    abrir(codigo, m_master->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::Tipo)->AsInteger(),
          m_detail->FieldByName(campos::nDovraDPPesquisaTransacaoTitulo::DataAcerto)->AsDate());
}

// The parameters have to be set before the last line, because the opening function receives this
// whole module rather than separate values.
void TnDovraDPPesquisaTransacaoTitulo::abrir(int codigo, int tipo, const QDate& data)
{
    // The office of the last search wins over the parameter: if the user searched office 2 and
    // then typed 3, the listed transaction still opens under 2, where it was found.
    Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(FCodigoEscrit > 0 ? FCodigoEscrit
                                                                          : Param(QStringLiteral("pCodigoEscrit")).GetAsInteger());
    Param(QStringLiteral("pCodigoAcerto")).SetAsInteger(codigo);
    Param(QStringLiteral("pFinalidadeAcerto")).SetAsInteger(tipo);
    // An invalid date is passed as a null value, which clears a date left by an earlier opening.
    Param(QStringLiteral("pDataOper")).SetValue(data.isValid() ? QVariant(data) : QVariant());
    if (abrirNaAreaTrabalho()) abrirNaAreaTrabalho()(*this);
}
