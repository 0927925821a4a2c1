/*
 * Shows a month of open receivables and payables as a calendar of day cells, lists the titles of a
 * chosen day and passes the marked ones to the transaction process. Changing month sets
 * FDataMesAtual, and CarregaCalendario then derives the date range, reads the totals per day and
 * fills FCelulas. Selecting a cell's item loads that day's titles into the in-memory FCdsBaixar,
 * from which BaixarTitulos builds the list to write off. Cell indexes count days from FDataIni, so
 * DefinePeriodo must have run before an index is turned into a date. The screen is reached through
 * callbacks, each tested before it is called.
 */
#include "nDovraDPAgendaFinanceira_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"
#include "transacoes/DovraMensagens.h"
#include <QSqlQuery>

// Fields of the list of titles to write off (made in DataModuleCreate).
namespace campos::nDovraDPAgendaFinanceira {
// Must match the field name given in DataModuleCreate, as carregaTitulosDoDia finds the field by
// this text.
const QString Valor = QStringLiteral("Valor");
} // namespace campos::nDovraDPAgendaFinanceira

N_REGISTRAR_CLASSE(TnDovraDPAgendaFinanceira);

namespace {

// Class names handed to CriarDM; chamaTransacao raises EnClasseNaoRegistrada when one does not
// give a TnDMPowerParam.
const QString kAreaTrabalho = QStringLiteral("TnDovraDPAreaTrabalho");
const QString kTransacao = QStringLiteral("TnDovraDPTransacao");
const QString kDonoAreaTrabalho = QStringLiteral("DPAreaTrabalho");
// Shared by the cell items and the grid's value column, so a day's total and its titles read
// alike.
const QString kMascaraValor = QStringLiteral("#,0.00");
const QString kBaixar = QStringLiteral("Baixar");

// Month names of the screens (Brazilian Portuguese).
const char* const kMesesLongos[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                    "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char* const kMesesCurtos[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};

// Short description of a settlement finality as the titles read it: the
// items of the cells ("A Receber", "A Pagar") and the due-date bar.
QString descricaoFinalidade(int finalidade)
{
    // These words do more than label: exibirDadosGrid looks for the word of finality 1 in an item
    // to tell receivables from payables, and CorItem looks for "PAGAR". Changing a word here means
    // changing CorItem too.
    switch (finalidade) {
    case 1: return QStringLiteral("Receber");
    case 2: return QStringLiteral("Pagar");
    default: return QString();
    }
}

QDate primeiroDia(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// "01 de fevereiro de 2015".
QString dataExtenso(const QDate& d)
{
    // The date must be valid, because month() of a null date is 0 and would index before the
    // array. The long names are read as UTF-8 for the ç of março; the short ones are plain ASCII.
    return QStringLiteral("%1 de %2 de %3")
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(QString::fromUtf8(kMesesLongos[d.month() - 1]))
        .arg(d.year());
}

// Caption of the first cell and of a month's first day: "fev 01 , 2015".
QString dataCabecalho(const QDate& d)
{
    return QStringLiteral("%1 %2 , %3")
        .arg(QString::fromLatin1(kMesesCurtos[d.month() - 1]))
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(d.year());
}

// The two tables the agenda reads, by finality (1 receivables, 2 payables).
struct TnTabelaTitulos {
    // Table and column names that go into the SQL text itself, since names cannot be bound as
    // parameters. They have to stay constants of this file and never come from input.
    const char* Tabela;
    const char* Cabecalho;
    const char* Titulo;
    const char* Parcela;
    const char* Saldo;
    const char* Situacao;
    const char* Vencimento;
};
// Values follow the field order of the struct; two swapped names would still compile and query the
// wrong column.
const TnTabelaTitulos kReceber{"DOVRACONTARECEBER", "CODIGORECEBERCAB", "CODIGORECEBER", "PARCELAREC",
                               "SALDOREC",          "SITUACAOREC",      "DATAVENCIMENTOREC"};
const TnTabelaTitulos kPagar{"DOVRACONTAPAGAR", "CODIGOPAGARCAB", "CODIGOPAGAR", "PARCELAPAG",
                             "SALDOPAG",        "SITUACAOPAG",    "DATAVENCIMENTOPAG"};

// The titles counted: open or partially paid, with a balance, of the office,
// with a financial person and an account.
QString deOndeTitulos(const TnTabelaTitulos& t)
{
    // The first placeholder is the office, so callers bind it first and then the values of the
    // conditions they append. Both the day totals and the day's list use this clause, which keeps
    // a cell's total equal to the sum of the titles it opens. The inner joins drop titles whose
    // person or account is not found.
    return QStringLiteral(" from %1 TIT"
                          " inner join PESSOAFINANCEIRO PES on TIT.CODIGOPESSOAFIN = PES.CODIGOPESSOAFIN"
                          " inner join DOVRACONTA CTA on TIT.CODIGOCONTA = CTA.CODIGOCONTA"
                          " where TIT.CODIGOESCRIT = ? and TIT.%2 > 0 and TIT.%3 in (1, 2)")
        .arg(QString::fromLatin1(t.Tabela), QString::fromLatin1(t.Saldo), QString::fromLatin1(t.Situacao));
}

// Adds one entry per due date that has titles; days without any are absent from the map, and that
// is how CarregaCalendario knows to show no item. Both ends of the range are included.
void lerResumo(const TnTabelaTitulos& t, int escrit, const QDate& ini, const QDate& fin, std::map<QDate, Decimal>& destino)
{
    const QString venc = QString::fromLatin1(t.Vencimento);
    // Each piece gets its arguments before the pieces are joined, so %1 in one piece has nothing
    // to do with %1 in another.
    const QString sql = QStringLiteral("select TIT.%1 DataVencimento, sum(TIT.%2) Valor").arg(venc, QString::fromLatin1(t.Saldo)) +
                        deOndeTitulos(t) +
                        QStringLiteral(" and TIT.%1 between ? and ? group by TIT.%1 order by 1").arg(venc);
    QSqlQuery q = nDMConexao().Executar(sql, {escrit, ini, fin});
    while (q.next()) {
        const QDate d = q.value(0).toDate();
        if (d.isValid()) destino[d] = Decimal::fromVariant(q.value(1), 2, QStringLiteral("Valor"));
    }
}

} // namespace

TnDovraDPAgendaFinanceira::TnDovraDPAgendaFinanceira() = default;
TnDovraDPAgendaFinanceira::~TnDovraDPAgendaFinanceira() = default;

void TnDovraDPAgendaFinanceira::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // Added only when absent, so a parameter already set up by the base class is kept as it is. It
    // is hidden, and escritorio() reads it first.
    if (!npqPowerParam.FindParam(QStringLiteral("pCodigoEscrit")))
        npqPowerParam.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::Integer).Visible = false;
    // All the cells are allocated once; later code only switches Visivel and refills them, and its
    // loops stop at kMaxCelulas.
    FCelulas.assign(kMaxCelulas, TCelula());
    FCdsBaixar = std::make_unique<TnClientDataSet>();
    FCdsBaixar->Name = QStringLiteral("nClientDataSet");
    const auto campo = [this](const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho = 0,
                              int precisao = 0) {
        TnField* f = FCdsBaixar->AddField(QString::fromLatin1(nome), tipo, tamanho, precisao);
        f->DisplayLabel = rotulo;
        // Every column is read-only, the mark included: AlternarMarca and MarcarTodos are the
        // methods that change marks.
        f->ReadOnly = true;
        return f;
    };
    campo("Baixar", TnFieldType::Smallint, QStringLiteral("Baixar"));
    campo("CodigoCabecalho", TnFieldType::Integer, QStringLiteral("Código"));
    campo("CodigoTitulo", TnFieldType::Integer, QStringLiteral("Título"))->Visible = false;
    campo("CodigoParcela", TnFieldType::Integer, QStringLiteral("Parcela"));
    campo("CodigoPessoaFin", TnFieldType::Integer, QStringLiteral("Cliente / Fornecedor"));
    campo("NomePessoa", TnFieldType::String, QStringLiteral("Nome / Razão Social"), 100);
    campo("Conta", TnFieldType::Integer, QStringLiteral("Conta"));
    campo("Descricao", TnFieldType::String, QStringLiteral("Descrição"), 100);
    // Size 2 is the scale, the same as the 2 passed to Decimal::fromVariant where values are read.
    campo("Valor", TnFieldType::Decimal, QStringLiteral("Valor"), 2, 18)->DisplayFormat = kMascaraValor;
    FCdsBaixar->LogChanges = false;
    FCdsBaixar->CreateDataSet();
    // Set after CreateDataSet, once the fields it names exist. Baixar is not part of the index, so
    // marking a row does not move it.
    FCdsBaixar->SetIndexFieldNames(QStringLiteral("CodigoCabecalho;CodigoParcela"));
}

void TnDovraDPAgendaFinanceira::DepoisConfigurar(TnFormProcesso* form)
{
    // Set before the base class and the form hook run, so that both already see the current month.
    FDataMesAtual = primeiroDia(Date());
    TnDMPowerParam::DepoisConfigurar(form);
    // Cells stay hidden until CarregaCalendario knows how many the month needs.
    for (TCelula& c : FCelulas) c.Visivel = false;
    if (form) nExecutarGancho(GanchoFormAgendaFinanceira, *this, form);
}

// Answers to the dataset's own name, in either case, and gives null for other names. The module
// keeps ownership of the pointer returned.
TnClientDataSet* TnDovraDPAgendaFinanceira::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? FCdsBaixar.get() : nullptr;
}

void TnDovraDPAgendaFinanceira::SetDataMesAtual(const QDate& data)
{
    // Only the month is stored, as its first day; the cells do not change until CarregaCalendario
    // runs.
    FDataMesAtual = primeiroDia(data);
}

Decimal TnDovraDPAgendaFinanceira::TotalGrade() const
{
    // Sums all the rows of the list, marked or not, reading by row number so that the current row
    // does not move.
    Decimal total;
    const int iValor = FCdsBaixar->FieldIndex(QStringLiteral("Valor"));
    for (int i = 0; i < FCdsBaixar->RecordCount(); ++i)
        total = total + Decimal::fromVariant(FCdsBaixar->ValorNaLinha(i, iValor), 2, QStringLiteral("Valor"));
    return total;
}

// A positive pCodigoEscrit wins; otherwise the office selected on the connection is used, and 0
// when there is none.
int TnDovraDPAgendaFinanceira::escritorio()
{
    const TnParamItem* p = npqPowerParam.FindParam(QStringLiteral("pCodigoEscrit"));
    if (p && p->GetAsInteger() > 0) return p->GetAsInteger();
    const TnParamSelecao* s = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
    return s && !s->IsNull() ? s->AsInteger() : 0;
}

// ------------------------------------------------------------- calendar

void TnDovraDPAgendaFinanceira::DefinePeriodo()
{
    FDataIni = primeiroDia(FDataMesAtual);
    // Qt numbers Monday 1 to Sunday 7: back to the Sunday on or before.
    if (FDataIni.dayOfWeek() != Qt::Sunday) FDataIni = FDataIni.addDays(-FDataIni.dayOfWeek());
    const QDate ultimo(FDataMesAtual.year(), FDataMesAtual.month(), FDataMesAtual.daysInMonth());
    // The month's last cell, plus one day after it at least.
    const int n = int(FDataIni.daysTo(ultimo)) + 2;
    // Rounds up to whole rows. With seven columns, August 2015 has 36 days from 26 July to the
    // 31st, so n is 38 and (38 + 6) / 7 gives 6 rows, 42 cells. February 2015 starts on a Sunday:
    // n is 29, which gives 5 rows and not 4.
    FTotLinhas = (n + FTotColunas - 1) / FTotColunas;
    FNumListView = FTotColunas * FTotLinhas;
    // One day past the last cell, whose date is FDataIni plus FNumListView - 1.
    FDataFin = FDataIni.addDays(FNumListView);
}

void TnDovraDPAgendaFinanceira::carregaResumo(std::map<QDate, Decimal>& rec, std::map<QDate, Decimal>& pag)
{
    const int escrit = escritorio();
    lerResumo(kReceber, escrit, FDataIni, FDataFin, rec);
    lerResumo(kPagar, escrit, FDataIni, FDataFin, pag);
}

QString TnDovraDPAgendaFinanceira::legendaHoje() const
{
    return QStringLiteral("Hoje ") + Now().time().toString(QStringLiteral("HH:mm"));
}

// Rebuilds all the cells for FDataMesAtual. DefinePeriodo comes first because the queries and the
// cell dates both depend on FDataIni; the screen is told once, at the end. The grid and the focus
// are left to the caller.
void TnDovraDPAgendaFinanceira::CarregaCalendario()
{
    for (TCelula& c : FCelulas) c.Visivel = false;
    DefinePeriodo();
    for (int i = 0; i < FNumListView && i < kMaxCelulas; ++i) FCelulas[size_t(i)].Visivel = true;
    std::map<QDate, Decimal> rec, pag;
    carregaResumo(rec, pag);
    // Stays -1 when today is outside the range shown, which makes AoTimer do nothing.
    FIdxListViewHoje = -1;
    FInfoMes = dataExtenso(FDataIni) + QStringLiteral(" - ") + dataExtenso(FDataFin);

    const QDate hoje = Date();
    const QDate primeiro = primeiroDia(FDataMesAtual);
    const QDate ultimo(primeiro.year(), primeiro.month(), primeiro.daysInMonth());
    const QString receber = QStringLiteral("A ") + descricaoFinalidade(1) + u' ';
    const QString pagar = QStringLiteral("A ") + descricaoFinalidade(2) + u' ';
    for (int i = 0; i < FNumListView && i < kMaxCelulas; ++i) {
        TCelula& c = FCelulas[size_t(i)];
        c.Data = FDataIni.addDays(i);
        c.Itens.clear();
        c.ItemSelecionado = -1;
        c.Cor = kCorDia;
        // Today is tested first, so it keeps its colour even when it falls in a cell of a
        // neighbouring month. The caption below follows the same precedence.
        if (c.Data == hoje)
            c.Cor = kCorHoje;
        else if (c.Data < primeiro || c.Data > ultimo)
            c.Cor = kCorForaDoMes;
        if (c.Data == hoje) {
            c.Caption = legendaHoje();
            FIdxListViewHoje = i;
        } else if (i == 0 || c.Data.day() == 1) {
            c.Caption = dataCabecalho(c.Data);
        } else {
            c.Caption = QStringLiteral("%1").arg(c.Data.day(), 2, 10, QChar(u'0'));
        }
        // Receivables go in first, but a day with payables only has them as item 0. An item's
        // position therefore does not tell its kind, and exibirDadosGrid goes by the text.
        if (auto r = rec.find(c.Data); r != rec.end()) c.Itens << receber + FormatarValor(r->second, kMascaraValor);
        if (auto p = pag.find(c.Data); p != pag.end()) c.Itens << pagar + FormatarValor(p->second, kMascaraValor);
    }
    avisarCalendario();
}

// Anything without "PAGAR" in its caption gets the receivable colours; each kind has a lighter
// shade when selected.
QString TnDovraDPAgendaFinanceira::CorItem(const QString& caption, bool selecionado)
{
    if (caption.toUpper().contains(QStringLiteral("PAGAR")))
        return selecionado ? QStringLiteral("#E1F4FF") : QStringLiteral("#BBE6FF");
    return selecionado ? QStringLiteral("#D5F7DC") : QStringLiteral("#A4ECB6");
}

void TnDovraDPAgendaFinanceira::avisarCalendario()
{
    if (OnCalendario) OnCalendario();
}

// ------------------------------------------------------------- day and grid

void TnDovraDPAgendaFinanceira::esvaziarGrade()
{
    FCdsBaixar->DisableControls();
    FCdsBaixar->First();
    while (!FCdsBaixar->IsEmpty()) FCdsBaixar->Delete();
    FCdsBaixar->EnableControls();
}

// Moves the focus to a day and drops the titles listed for the previous one; the list fills again
// only when an item is selected. An index outside the calendar falls back to the first cell.
void TnDovraDPAgendaFinanceira::EntrarCelula(int indice)
{
    esvaziarGrade();
    FListViewComFoco = indice >= 0 && indice < FNumListView ? indice : 0;
    FDataSelecionada = FDataIni.addDays(FListViewComFoco);
    FTextoVencimento = FormatarData(FDataSelecionada);
    avisarCalendario();
}

void TnDovraDPAgendaFinanceira::SairCelula(int indice)
{
    if (indice >= 0 && indice < kMaxCelulas) FCelulas[size_t(indice)].ItemSelecionado = -1;
}

// Ignores an index outside the calendar or an item the day does not have, so the list and the
// selected day stay as they were.
void TnDovraDPAgendaFinanceira::SelecionarItem(int indice, int item)
{
    if (indice < 0 || indice >= FNumListView) return;
    TCelula& c = FCelulas[size_t(indice)];
    if (item < 0 || item >= c.Itens.size()) return;
    c.ItemSelecionado = item;
    FDataSelecionada = FDataIni.addDays(indice);
    exibirDadosGrid(indice);
}

void TnDovraDPAgendaFinanceira::exibirDadosGrid(int indice)
{
    // The index is off while rows are appended and comes back once they are all in, followed by a
    // move to the first row.
    FCdsBaixar->SetIndexFieldNames(QString());
    esvaziarGrade();
    const TCelula& c = FCelulas[size_t(indice)];
    if (c.ItemSelecionado >= 0 && c.ItemSelecionado < c.Itens.size()) {
        const QString receber = descricaoFinalidade(1).toUpper();
        // The item's own text decides the kind: one starting "A Receber" gives 1, another gives 2.
        // This value then picks the table to read and becomes pTipoOper of the transaction.
        FTipoOPeracao = c.Itens[c.ItemSelecionado].toUpper().contains(receber) ? 1 : 2;
        FTextoVencimento = QStringLiteral("  Títulos a ") + descricaoFinalidade(FTipoOPeracao) +
                           QStringLiteral(" com Vencimento em ") + FormatarData(FDataSelecionada);
        carregaTitulosDoDia();
    }
    FCdsBaixar->SetIndexFieldNames(QStringLiteral("CodigoCabecalho;CodigoParcela"));
    FCdsBaixar->First();
    avisarCalendario();
}

// Fills the list with the titles of FTipoOPeracao due on FDataSelecionada, so both must be set
// beforehand. The constant 1 in the first column makes each row arrive already marked.
void TnDovraDPAgendaFinanceira::carregaTitulosDoDia()
{
    const TnTabelaTitulos& t = FTipoOPeracao == 1 ? kReceber : kPagar;
    const QString sql = QStringLiteral("select 1 BAIXAR, TIT.%1 CODIGOCABECALHO, TIT.%2 CODIGOTITULO, TIT.%3 CODIGOPARCELA,"
                                       " TIT.CODIGOPESSOAFIN, PES.NOME NOMEPESSOA, TIT.CODIGOCONTA CONTA,"
                                       " CTA.DESCRCONTA DESCRICAO, TIT.%4 VALOR")
                            .arg(QString::fromLatin1(t.Cabecalho), QString::fromLatin1(t.Titulo),
                                 QString::fromLatin1(t.Parcela), QString::fromLatin1(t.Saldo)) +
                        deOndeTitulos(t) +
                        QStringLiteral(" and TIT.%1 = ? order by 2, 4").arg(QString::fromLatin1(t.Vencimento));
    QSqlQuery q = nDMConexao().Executar(sql, {escritorio(), FDataSelecionada});
    // Same order as the select columns, since values are copied by position: a column added to one
    // must be added to the other.
    static const char* const campos[] = {"Baixar",     "CodigoCabecalho", "CodigoTitulo", "CodigoParcela", "CodigoPessoaFin",
                                         "NomePessoa", "Conta",           "Descricao",    "Valor"};
    FCdsBaixar->DisableControls();
    try {
        while (q.next()) {
            FCdsBaixar->Append();
            // Stops before the ninth column, Valor, which is set below as a decimal with two
            // places.
            for (int i = 0; i < 8; ++i) FCdsBaixar->FieldByName(QString::fromLatin1(campos[i]))->SetValue(q.value(i));
            // The local array campos does not hide the namespace here, because a name before :: is
            // looked up only among namespaces and types.
            FCdsBaixar->FieldByName(campos::nDovraDPAgendaFinanceira::Valor)
                ->SetAsDecimal(Decimal::fromVariant(q.value(8), 2, QStringLiteral("Valor")));
            FCdsBaixar->Post();
        }
    } catch (...) {
        // A failure halfway leaves a row in insertion; it is cancelled and the controls are
        // enabled again before the error goes on, or the grid would stay frozen.
        if (FCdsBaixar->State() == TnDataSetState::Insert) FCdsBaixar->Cancel();
        FCdsBaixar->EnableControls();
        throw;
    }
    FCdsBaixar->EnableControls();
}

void TnDovraDPAgendaFinanceira::AlternarMarca()
{
    if (FCdsBaixar->IsEmpty()) return;
    TnField* f = FCdsBaixar->FieldByName(kBaixar);
    // Any value other than 0 counts as marked and turns into 0.
    const int novo = f->AsInteger() == 0 ? 1 : 0;
    FCdsBaixar->Edit();
    f->SetAsInteger(novo);
    FCdsBaixar->Post();
}

void TnDovraDPAgendaFinanceira::MarcarTodos(bool marcar)
{
    if (FCdsBaixar->IsEmpty()) return;
    // The walk moves the current row, so its number is kept and restored at the end, before the
    // controls come back.
    const int linha = FCdsBaixar->RecNo();
    FCdsBaixar->DisableControls();
    for (FCdsBaixar->First(); !FCdsBaixar->Eof(); FCdsBaixar->Next()) {
        FCdsBaixar->Edit();
        FCdsBaixar->FieldByName(kBaixar)->SetAsInteger(marcar ? 1 : 0);
        FCdsBaixar->Post();
    }
    FCdsBaixar->SetRecNo(linha);
    FCdsBaixar->EnableControls();
}

// ------------------------------------------------------------- write-off

void TnDovraDPAgendaFinanceira::BaixarTitulos()
{
    const QStringList ok{QStringLiteral("Ok")};
    FTitulosBaixa.clear();
    FCdsBaixar->CheckBrowseMode();
    if (FCdsBaixar->IsEmpty()) {
        nMessageDlg(nDovraSAgendaSemTitulos, mtInformation, ok);
        return;
    }
    const int escrit = escritorio();
    const int iBaixar = FCdsBaixar->FieldIndex(kBaixar);
    const int iCab = FCdsBaixar->FieldIndex(QStringLiteral("CodigoCabecalho"));
    const int iTit = FCdsBaixar->FieldIndex(QStringLiteral("CodigoTitulo"));
    QStringList itens;
    for (int i = 0; i < FCdsBaixar->RecordCount(); ++i) {
        // Rows without a mark are left out.
        if (FCdsBaixar->ValorNaLinha(i, iBaixar).toInt() <= 0) continue;
        itens << QStringLiteral("%1|%2|%3|")
                     .arg(escrit)
                     .arg(FCdsBaixar->ValorNaLinha(i, iCab).toInt())
                     .arg(FCdsBaixar->ValorNaLinha(i, iTit).toInt());
    }
    // For office 1, title 25 of header 10 and title 26 of header 11 give "1|10|25|;1|11|26|": a
    // bar after each code and a semicolon between titles.
    FTitulosBaixa = itens.join(u';');
    if (FTitulosBaixa.trimmed().isEmpty()) {
        nMessageDlg(nDovraSAgendaSemSelecionados, mtInformation, ok);
        return;
    }
    QString texto = FormatarData(FDataSelecionada);
    // Asks again until the text is a valid date or the user cancels; FDataBaixa changes only with
    // a valid one.
    for (;;) {
        if (!SolicitarDado(QStringLiteral("Informe uma data"), QStringLiteral("Informe a data para a baixa dos títulos selecionados"),
                           texto))
            return;
        const QDate data = StrToDateBR(texto.trimmed());
        if (data.isValid()) {
            FDataBaixa = data;
            break;
        }
        nMessageDlg(nDovraSAgendaDataInvalida, mtInformation, ok);
    }
    chamaTransacao();
    // Reloads the calendar, so that the totals reflect whatever the transaction has written by
    // then.
    Atualizar();
}

void TnDovraDPAgendaFinanceira::chamaTransacao()
{
    // The payment or receipt needs the office's financial configuration:
    // without it nothing opens.
    if (!PegarTemRegistro(QStringLiteral("DOVRACFGFINANCEIRO"), TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escritorio()})))
        throw EnException(TDovraMensagens::ConfiguracaoNaoLocalizada());
    // The cast gives null for a missing module and for one of another type, and both are reported
    // as a class not registered.
    auto* area = dynamic_cast<TnDMPowerParam*>(CriarDM(kAreaTrabalho));
    if (!area) throw EnClasseNaoRegistrada(kAreaTrabalho);
    if (OnMostrarAreaTrabalho) OnMostrarAreaTrabalho(*area);
    auto* dp = dynamic_cast<TnDMPowerParam*>(CriarDM(kTransacao, nullptr, kDonoAreaTrabalho));
    if (!dp) throw EnClasseNaoRegistrada(kTransacao);
    if (OnMostrarTransacao) OnMostrarTransacao(*dp);
    // Parameters are set after the screen is shown, so a form already attached has to be told to
    // read them again before the process runs. The settlement and the person are cleared to leave
    // no earlier value in them.
    dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(escritorio());
    dp->Param(QStringLiteral("pCodigoAcerto")).SetValue(QVariant());
    dp->Param(QStringLiteral("pTipoOper")).SetValue(QString::number(FTipoOPeracao));
    dp->Param(QStringLiteral("pDataOper")).SetAsDate(FDataBaixa);
    dp->Param(QStringLiteral("pCodigoPessoaFin")).SetValue(QVariant());
    dp->Param(QStringLiteral("pListaTitulosBaixar")).SetValue(FTitulosBaixa);
    if (dp->Form()) dp->Form()->AtualizarParametros();
    dp->ExecutarProcesso();
}

// ------------------------------------------------------------- navigation

void TnDovraDPAgendaFinanceira::focar(int indice)
{
    // An index outside the calendar goes to cell 0, which covers a focus kept from a month with
    // more rows. EntrarCelula runs before the callback, so the screen finds the day already
    // selected.
    if (indice < 0 || indice >= FNumListView) indice = 0;
    EntrarCelula(indice);
    if (OnFocarCelula) OnFocarCelula(indice);
}

void TnDovraDPAgendaFinanceira::FocarCelula(int indice)
{
    focar(indice);
}

int TnDovraDPAgendaFinanceira::celulaNoFoco() const
{
    return FListViewComFoco;
}

void TnDovraDPAgendaFinanceira::Anterior()
{
    FDataMesAtual = primeiroDia(FDataMesAtual).addMonths(-1);
    esvaziarGrade();
    CarregaCalendario();
    // Going back lands on the last cell, and Proximo on the first, so that moving by arrow key
    // continues in the same direction.
    focar(FNumListView - 1);
}

void TnDovraDPAgendaFinanceira::Proximo()
{
    FDataMesAtual = primeiroDia(FDataMesAtual).addMonths(1);
    esvaziarGrade();
    CarregaCalendario();
    focar(0);
}

void TnDovraDPAgendaFinanceira::Atualizar()
{
    // The month follows the selected day: with a cell of a neighbouring month selected, refreshing
    // moves the calendar to that month. Without a valid selection it uses today.
    FDataMesAtual = primeiroDia(FDataSelecionada.isValid() ? FDataSelecionada : Date());
    esvaziarGrade();
    CarregaCalendario();
    focar(FListViewComFoco);
}

void TnDovraDPAgendaFinanceira::AoMostrar()
{
    FDataMesAtual = primeiroDia(Date());
    CarregaCalendario();
    // The agenda opens on today's cell.
    FListViewComFoco = int(FDataIni.daysTo(Date()));
    FDataSelecionada = FDataIni.addDays(FListViewComFoco);
    focar(FListViewComFoco);
}

void TnDovraDPAgendaFinanceira::AoTimer()
{
    // The index is -1 while another month without today is on screen.
    if (FIdxListViewHoje < 0 || FIdxListViewHoje >= kMaxCelulas) return;
    FCelulas[size_t(FIdxListViewHoje)].Caption = legendaHoje();
    avisarCalendario();
}

bool TnDovraDPAgendaFinanceira::TeclaForm(int tecla, Qt::KeyboardModifiers modificadores)
{
    // Keys from the numeric pad carry an extra modifier; removing it lets them match the same
    // shortcuts.
    modificadores &= ~Qt::KeypadModifier;
    if (modificadores == Qt::NoModifier) {
        if (tecla == Qt::Key_F5) Atualizar();
        else if (tecla == Qt::Key_F4) BaixarTitulos();
        // F4 and F5 do their work and still return false, as do Ctrl+PageUp and Ctrl+PageDown;
        // only Ctrl with an arrow returns true.
        return false;
    }
    if (modificadores != Qt::ControlModifier) return false;
    const int atual = celulaNoFoco();
    switch (tecla) {
    case Qt::Key_PageUp:
        Anterior();
        return false;
    case Qt::Key_PageDown:
        Proximo();
        return false;
    case Qt::Key_Left:
        if (atual <= 0) Anterior();
        else focar(atual - 1);
        return true;
    case Qt::Key_Right:
        if (atual >= FNumListView - 1) Proximo();
        else focar(atual + 1);
        return true;
    case Qt::Key_Up:
        if (atual - FTotColunas < 0) Anterior();
        else focar(atual - FTotColunas);
        return true;
    case Qt::Key_Down:
        // Moving down from the last row opens the next month. With 42 cells in seven columns, cell
        // 38 would lead to 45, so Proximo runs and the focus goes to cell 0, not to the same
        // weekday.
        if (atual + FTotColunas >= FNumListView) Proximo();
        else focar(atual + FTotColunas);
        return true;
    default:
        return false;
    }
}
