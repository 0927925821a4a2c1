// The transaction screen's datasets: their fields, and their rows filled from
// the shared transaction's lines.
#include "ListaCds.h"
#include "Transacao.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <iterator>

// Fields of the screen's datasets of lines and of the cost-centre split
// (made in PrepararDataSetsTela).
namespace campos::ListaCdsTela {
// Each text has to equal the name passed to campo() in PrepararDataSetsTela, because the filling
// code reaches the cells through these constants. CODIGOTITULO and ContaSugerida have no constant
// here and are written as literals where they are used.
const QString INDICE = QStringLiteral("INDICE");
const QString TIPOMOVCAIXA = QStringLiteral("TIPOMOVCAIXA");
const QString CODIGOCONTA = QStringLiteral("CODIGOCONTA");
const QString DESCRCONTA = QStringLiteral("DESCRCONTA");
const QString DESCRTITULO = QStringLiteral("DESCRTITULO");
const QString MODALIDADECONTA = QStringLiteral("MODALIDADECONTA");
const QString VALOR = QStringLiteral("VALOR");
const QString HASHCODE = QStringLiteral("HASHCODE");
const QString COTACAO = QStringLiteral("COTACAO");
const QString VALORMOEDA = QStringLiteral("VALORMOEDA");
const QString TIPOCHAMADA = QStringLiteral("TIPOCHAMADA");
const QString CODIGOCENTROCUSTO = QStringLiteral("CODIGOCENTROCUSTO");
const QString DESCRCENTROCUSTO = QStringLiteral("DESCRCENTROCUSTO");
const QString PERCENTUALRATEIO = QStringLiteral("PERCENTUALRATEIO");
const QString VALORRATEIO = QStringLiteral("VALORRATEIO");
} // namespace campos::ListaCdsTela

namespace {

// Name=value pairs: the cell holds 1 or -1 and the pair gives its wording.
// AtualizarValoresOrigemUnif applies the same sign rule by hand, because its column stores the
// word itself.
const QStringList kTiposMovimento{QStringLiteral("Débito=1"), QStringLiteral("Crédito=-1")};
const QString kFormatoValor = QStringLiteral("#,##0.00");

// Finds the field or adds it, so preparing a dataset a second time does not duplicate its columns.
// On a field that already exists only the label, visibility and display format are renewed; its
// type, size and precision stay as first created.
TnField* campo(TnClientDataSet& cds, const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho = 0,
               int precisao = 0, bool visivel = true)
{
    TnField* f = cds.FindField(QString::fromLatin1(nome));
    if (!f) f = cds.AddField(QString::fromLatin1(nome), tipo, tamanho, precisao);
    f->DisplayLabel = rotulo;
    f->Visible = visivel;
    // tamanho is the length of a String but the number of decimal places of a Decimal. Amounts
    // declared with "2, 15" therefore get the two-place format, while COTACAO, declared with 8
    // places, is left without it.
    if (tipo == TnFieldType::Decimal && tamanho == 2) f->DisplayFormat = kFormatoValor;
    return f;
}

// Empties a dataset by closing it and creating it again from its fields, which must already be
// defined. ReadOnly is lifted for the rebuild and then put back as it was found, so the computed
// dataset, locked in PrepararDataSetsTela, is still locked afterwards.
void abrirVazio(TnClientDataSet& cds)
{
    const bool somenteLeitura = cds.ReadOnly;
    cds.ReadOnly = false;
    if (cds.Active()) cds.Close();
    cds.LogChanges = false;
    cds.CreateDataSet();
    cds.ReadOnly = somenteLeitura;
}

// Origins and destinations share their columns.
void camposLinha(TnClientDataSet& cds, bool origem)
{
    campo(cds, "INDICE", TnFieldType::Smallint, QStringLiteral("Índice"), 0, 0, false)->Definicao.AutoIncrementar = true;
    TnField* conta = campo(cds, "CODIGOCONTA", TnFieldType::Integer, QStringLiteral("Conta"));
    conta->Required = true;
    conta->Definicao.Dicionario = QStringLiteral("CODIGOCONTA");
    conta->TamanhoTextoDigitado = 100;
    campo(cds, "DESCRCONTA", TnFieldType::String, origem ? QStringLiteral("Descrição Conta") : QStringLiteral("Descrição"), 100);
    // PreencherLinha writes these two title columns only when its own origem argument is true, so
    // both flags must agree for a given dataset.
    if (origem) {
        campo(cds, "CODIGOTITULO", TnFieldType::String, QStringLiteral("Título"), 10);
        campo(cds, "DESCRTITULO", TnFieldType::String, QStringLiteral("Descrição Título"), 100);
    }
    TnField* tipo = campo(cds, "TIPOMOVCAIXA", TnFieldType::Smallint, QStringLiteral("Tipo"));
    tipo->Required = true;
    tipo->Definicao.NomesValores = kTiposMovimento;
    campo(cds, "VALOR", TnFieldType::Decimal, QStringLiteral("Valor Operação"), 2, 15)->Required = true;
    campo(cds, "HASHCODE", TnFieldType::Integer, QStringLiteral("HashCode"), 0, 0, false);
    campo(cds, "MODALIDADECONTA", TnFieldType::Integer, QStringLiteral("Modalidade"), 0, 0, false);
    campo(cds, "VALORMOEDA", TnFieldType::Decimal, QStringLiteral("Valor Convertido"), 2, 15, false);
    campo(cds, "COTACAO", TnFieldType::Decimal, QStringLiteral("Cotação"), 8, 15, false);
    if (!origem) campo(cds, "ContaSugerida", TnFieldType::Smallint, QStringLiteral("Conta Sugerida"), 0, 0, false);
}

// Columns that PrepararDataSetsTela locks against typing, as opposed to the account, type and
// value, whose locks EnableOrigem and EnableDestino manage. The two lists differ as the columns
// do: title fields for origins, ContaSugerida for destinations.
const char* const kExpectadosOrigem[] = {"DESCRCONTA", "CODIGOTITULO", "DESCRTITULO", "HASHCODE", "MODALIDADECONTA",
                                         "VALORMOEDA", "COTACAO"};
const char* const kExpectadosDestino[] = {"DESCRCONTA", "HASHCODE", "MODALIDADECONTA", "VALORMOEDA", "COTACAO",
                                          "ContaSugerida"};

// Accepts a null dataset and skips names the dataset does not have, so it can run whichever
// datasets the screen supplied.
void somenteLeitura(TnClientDataSet* cds, const char* const* nomes, size_t n, bool v)
{
    if (!cds) return;
    for (size_t i = 0; i < n; ++i)
        if (TnField* f = cds->FindField(QString::fromLatin1(nomes[i]))) f->ReadOnly = v;
}

QVariant valor(const Decimal& d) { return QVariant::fromValue(d); }

// Appends one row per live line, numbered from 1.
void preencher(TnClientDataSet* cds, const std::vector<std::unique_ptr<TConta>>& linhas, bool origem)
{
    // A full rebuild: earlier rows are discarded and the cursor ends on the first row. The
    // dataset's fields must include those PreencherLinha asks for under the same origem flag.
    if (!cds) return;
    abrirVazio(*cds);
    // Read after abrirVazio, which has already restored the caller's setting. The lock is lifted
    // so that Append works on the read-only computed dataset, and is put back at the end.
    const bool somente = cds->ReadOnly;
    cds->ReadOnly = false;
    cds->DisableControls();
    int indice = 0;
    for (const auto& c : linhas) {
        // Skipped lines do not use up a number: with lines A, B, C and B no longer live, A gets 1
        // and C gets 2.
        if (!c->Viva()) continue;
        cds->Append();
        cds->FieldByName(campos::ListaCdsTela::INDICE)->SetValue(++indice);
        cds->FieldByName(campos::ListaCdsTela::TIPOMOVCAIXA)->SetValue(c->TipoMovimento);
        cds->FieldByName(campos::ListaCdsTela::CODIGOCONTA)->SetValue(c->CodigoConta);
        TListaCds::PreencherLinha(*cds, *c, origem);
        // PreencherLinha leaves VALOR alone unless the amount is positive. Writing it here as well
        // makes a new row show a zero amount as 0 instead of a blank.
        cds->FieldByName(campos::ListaCdsTela::VALOR)->SetValue(valor(c->ValorConta));
        cds->Post();
    }
    cds->First();
    cds->EnableControls();
    cds->ReadOnly = somente;
}

} // namespace

// Only keeps the pointers; no field is defined and nothing is opened. Any of them may be null, and
// the methods that prepare, fill or lock a dataset skip a null one. PrepararDataSetsTela has to
// follow before the rows are filled.
void TListaCds::SetDataSetsTela(TnClientDataSet* origem, TnClientDataSet* origemUnif, TnClientDataSet* origemCalc,
                                TnClientDataSet* destino, TnClientDataSet* rateio)
{
    CdsOrigem = origem;
    CdsOrigemUnif = origemUnif;
    CdsOrigemCalc = origemCalc;
    CdsDestino = destino;
    CdsRateioCentroCusto = rateio;
}

// Works on each supplied dataset in the same order: fields first, then the index, then abrirVazio,
// which needs the fields in place. All datasets end up open and empty, ready for ProcessarTela.
void TListaCds::PrepararDataSetsTela()
{
    if (CdsOrigem) {
        camposLinha(*CdsOrigem, true);
        CdsOrigem->SetIndexFieldNames(QStringLiteral("INDICE;HASHCODE"));
        abrirVazio(*CdsOrigem);
    }
    if (CdsDestino) {
        camposLinha(*CdsDestino, false);
        CdsDestino->SetIndexFieldNames(QStringLiteral("INDICE"));
        abrirVazio(*CdsDestino);
    }
    if (CdsOrigemCalc) {
        TnClientDataSet& c = *CdsOrigemCalc;
        campo(c, "INDICE", TnFieldType::Smallint, QStringLiteral("Índice"), 0, 0, false);
        campo(c, "CODIGOCONTA", TnFieldType::Integer, QStringLiteral("Conta"));
        campo(c, "DESCRCONTA", TnFieldType::String, QStringLiteral("Descrição Conta"), 100);
        campo(c, "TIPOMOVCAIXA", TnFieldType::Smallint, QStringLiteral("Tipo"), 0, 0, false)->Definicao.NomesValores =
            kTiposMovimento;
        campo(c, "VALOR", TnFieldType::Decimal, QStringLiteral("Valor Operação"), 2, 15);
        campo(c, "HASHCODE", TnFieldType::Integer, QStringLiteral("HashCode"), 0, 0, false);
        campo(c, "MODALIDADECONTA", TnFieldType::Integer, QStringLiteral("Modalidade"), 0, 0, false);
        // Rows are ordered by account and modality here, not by INDICE, so the order seen can
        // differ from the numbering preencher gives.
        c.SetIndexFieldNames(QStringLiteral("CODIGOCONTA;MODALIDADECONTA"));
        // Can be set before the dataset is opened because abrirVazio and preencher both lift the
        // lock while they work and restore it.
        c.ReadOnly = true;
        abrirVazio(c);
    }
    if (CdsOrigemUnif) {
        TnClientDataSet& u = *CdsOrigemUnif;
        campo(u, "INDICE", TnFieldType::Smallint, QStringLiteral("Índice"), 0, 0, false)->Definicao.AutoIncrementar = true;
        campo(u, "CODIGOCONTA", TnFieldType::Integer, QStringLiteral("Conta"))->Required = true;
        campo(u, "DESCRCONTA", TnFieldType::String, QStringLiteral("Descrição Conta"), 100);
        campo(u, "DESCRTITULO", TnFieldType::String, QStringLiteral("Descrição Títulos"), 100);
        campo(u, "MODALIDADECONTA", TnFieldType::Integer, QStringLiteral("Modalidade"), 0, 0, false);
        // A String here, unlike the Smallint of the other datasets: the row stores the word
        // "Débito" or "Crédito", so no name=value list is attached.
        campo(u, "TIPOMOVCAIXA", TnFieldType::String, QStringLiteral("Operação"), 20);
        campo(u, "VALOR", TnFieldType::Decimal, QStringLiteral("Valor Operação"), 2, 15)->Required = true;
        campo(u, "HASHCODE", TnFieldType::Integer, QStringLiteral("HashCode"), 0, 0, false);
        campo(u, "VALORMOEDA", TnFieldType::Decimal, QStringLiteral("Valor Convertido"), 2, 15, false);
        campo(u, "COTACAO", TnFieldType::Decimal, QStringLiteral("Cotação"), 8, 15, false);
        u.SetIndexFieldNames(QStringLiteral("INDICE"));
        abrirVazio(u);
    }
    if (CdsRateioCentroCusto) {
        TnClientDataSet& r = *CdsRateioCentroCusto;
        campo(r, "INDICE", TnFieldType::Smallint, QStringLiteral("Índice"));
        campo(r, "TIPOCHAMADA", TnFieldType::Smallint, QStringLiteral("Chamada"));
        campo(r, "CODIGOCONTA", TnFieldType::Integer, QStringLiteral("Conta"));
        campo(r, "CODIGOCENTROCUSTO", TnFieldType::Largeint, QStringLiteral("Centro de Custo"));
        campo(r, "DESCRCENTROCUSTO", TnFieldType::String, QStringLiteral("Descrição"), 100);
        campo(r, "PERCENTUALRATEIO", TnFieldType::Decimal, QStringLiteral("Percentual"), 2, 15);
        campo(r, "VALORRATEIO", TnFieldType::Decimal, QStringLiteral("Valor"), 2, 15);
        campo(r, "HASHCODE", TnFieldType::Integer, QStringLiteral("HashCode"), 0, 0, false);
        r.SetIndexFieldNames(QStringLiteral("INDICE;TIPOCHAMADA"));
        abrirVazio(r);
    }
    // Comes last because the lock is set on existing fields; names not yet defined would be passed
    // over silently.
    ReadOnlyCamposExpectadoresOrigem(true);
    ReadOnlyCamposExpectadoresDestino(true);
}

// Copies a line into the row being edited; the caller does the Append and the Post. Blank texts,
// zero codes and amounts that are not positive leave the cell as it was, whereas the title code,
// quotation and converted value are written each time.
void TListaCds::PreencherLinha(TnClientDataSet& cds, const TConta& c, bool origem)
{
    // Every dataset of lines has these; the computed one lacks the quotation.
    auto f = [&cds](const char* nome) { return cds.FieldByName(QString::fromLatin1(nome)); };
    if (c.HashCode > 0) f("HASHCODE")->SetValue(c.HashCode);
    if (c.CodigoConta > 0) f("CODIGOCONTA")->SetValue(c.CodigoConta);
    if (!c.DescrConta.trimmed().isEmpty()) f("DESCRCONTA")->SetValue(c.DescrConta);
    if (origem) {
        // A line without a title gets a null, which clears a code left in the row, rather than an
        // empty string.
        f("CODIGOTITULO")->SetValue(c.TemTitulo ? QVariant(c.Titulo.CodigoTitulo) : QVariant());
        // Cut to the 100 characters declared for DESCRTITULO.
        if (!c.Titulo.Observacao.trimmed().isEmpty()) f("DESCRTITULO")->SetValue(c.Titulo.Observacao.left(100));
    }
    if (c.ValorConta.sign() > 0) f("VALOR")->SetValue(valor(c.ValorConta));
    if (c.ModalidadeConta != 0) f("MODALIDADECONTA")->SetValue(c.ModalidadeConta);
    // FindField rather than FieldByName, so a dataset without these two columns is filled without
    // them. The converted value is derived from the line, not from the VALOR cell: 100.00 at a
    // quotation of 5.25 gives 525.00.
    if (TnField* cot = cds.FindField(campos::ListaCdsTela::COTACAO)) cot->SetValue(valor(c.Cotacao));
    if (TnField* conv = cds.FindField(campos::ListaCdsTela::VALORMOEDA)) conv->SetValue(valor(RoundValor(c.ValorConta * c.Cotacao)));
}

// Rebuilds all the screen's datasets from the shared transaction. Outside a billing receipt the
// unified dataset is emptied, so rows from a previous transaction do not stay on show.
void TListaCds::ProcessarTela()
{
    const TTransacao& t = TTransacao::GetInstance();
    ProcessarOrigem();
    ProcessarDestino();
    ProcessarOrigemCalc();
    ProcessarRateioCentroCusto();
    if (t.EhRecebimentoFaturamento()) AtualizarValoresOrigemUnif();
    else if (CdsOrigemUnif) abrirVazio(*CdsOrigemUnif);
}

void TListaCds::ProcessarOrigem()
{
    preencher(CdsOrigem, TTransacao::GetInstance().Origem(), true);
    // Has to follow the filling: the lock on VALOR depends on the current row, which preencher has
    // just set to the first.
    EnableOrigem();
}

void TListaCds::ProcessarDestino()
{
    preencher(CdsDestino, TTransacao::GetInstance().Destino(), false);
    EnableDestino();
}

void TListaCds::ProcessarOrigemCalc()
{
    if (!CdsOrigemCalc) return;
    // origem is false because this dataset has no CODIGOTITULO or DESCRTITULO column.
    preencher(CdsOrigemCalc, TTransacao::GetInstance().OrigemCalc(), false);
}

// Makes one row per cost-centre share of each live line, taking origins, destinations and computed
// lines in turn. INDICE runs on across the three lists: two shares among the origins and one among
// the destinations are numbered 1, 2, 3.
void TListaCds::ProcessarRateioCentroCusto()
{
    if (!CdsRateioCentroCusto) return;
    TnClientDataSet& r = *CdsRateioCentroCusto;
    abrirVazio(r);
    const TTransacao& t = TTransacao::GetInstance();
    int indice = 0;
    for (const auto* lista : {&t.Origem(), &t.Destino(), &t.OrigemCalc()})
        for (const auto& c : *lista) {
            if (!c->Viva()) continue;
            for (const TRateioCentroCusto& rc : c->Rateios) {
                r.Append();
                r.FieldByName(campos::ListaCdsTela::INDICE)->SetValue(++indice);
                r.FieldByName(campos::ListaCdsTela::TIPOCHAMADA)->SetValue(c->OrigemCaixa);
                r.FieldByName(campos::ListaCdsTela::CODIGOCONTA)->SetValue(c->CodigoConta);
                r.FieldByName(campos::ListaCdsTela::CODIGOCENTROCUSTO)->SetValue(rc.CodigoCentroCusto);
                // The cost-centre table is optional; without it the description stays blank and
                // the row is still made.
                if (CdsDovraCentroCusto) {
                    const QVariant d = CdsDovraCentroCusto->Lookup(QStringLiteral("CODIGOCENTROCUSTO"),
                                                                   {rc.CodigoCentroCusto}, QStringLiteral("DESCRCENTROCUSTO"));
                    r.FieldByName(campos::ListaCdsTela::DESCRCENTROCUSTO)->SetValue(d);
                }
                r.FieldByName(campos::ListaCdsTela::VALORRATEIO)->SetValue(valor(rc.Valor));
                // The share as a percentage of its line: 30.00 of 120.00 gives 30 * 100 / 120 =
                // 25. A line whose amount is zero or negative gets no percentage, which also
                // avoids dividing by zero.
                if (c->ValorConta.sign() > 0)
                    r.FieldByName(campos::ListaCdsTela::PERCENTUALRATEIO)
                        ->SetValue(valor(RoundValor(rc.Valor * Decimal(100) / c->ValorConta)));
                r.FieldByName(campos::ListaCdsTela::HASHCODE)->SetValue(c->HashCode);
                r.Post();
            }
        }
    r.First();
}

// The totals are recalculated first because both datasets refreshed afterwards read the computed
// lines. CdsOrigem and CdsDestino are not rebuilt, so their rows and cursor stay where the user
// left them.
void TListaCds::ProcessarContasAdicionaisOrigem()
{
    TTransacao::GetInstance().RecalcularTotais();
    ProcessarOrigemCalc();
    if (TTransacao::GetInstance().EhRecebimentoFaturamento()) AtualizarValoresOrigemUnif();
}

void TListaCds::AtualizarValoresOrigemUnif()
{
    if (!CdsOrigemUnif) return;
    TnClientDataSet& u = *CdsOrigemUnif;
    // The current line's HASHCODE has to be taken before abrirVazio discards the rows; it is used
    // at the end to return to the same line.
    const QVariant atual = u.Active() && !u.IsEmpty() ? u.FieldByName(campos::ListaCdsTela::HASHCODE)->Value() : QVariant();
    abrirVazio(u);
    const TTransacao& t = TTransacao::GetInstance();
    QList<TConta> linhas = t.PegarContasUnificadas();
    // Live computed lines go after the unified ones and share their numbering.
    for (const auto& c : t.OrigemCalc())
        if (c->Viva()) linhas << *c;
    u.DisableControls();
    int indice = 0;
    for (const TConta& c : linhas) {
        u.Append();
        u.FieldByName(campos::ListaCdsTela::INDICE)->SetValue(++indice);
        // A computed line whose account is not configured shows 0 (the save
        // refuses it by name).
        u.FieldByName(campos::ListaCdsTela::CODIGOCONTA)->SetValue(c.CodigoConta);
        u.FieldByName(campos::ListaCdsTela::DESCRCONTA)->SetValue(c.DescrConta);
        u.FieldByName(campos::ListaCdsTela::DESCRTITULO)->SetValue(c.TemTitulo ? QVariant(c.Titulo.Observacao.left(100)) : QVariant());
        u.FieldByName(campos::ListaCdsTela::MODALIDADECONTA)->SetValue(c.ModalidadeConta);
        // Zero counts as "Débito"; only a negative type gives "Crédito".
        u.FieldByName(campos::ListaCdsTela::TIPOMOVCAIXA)
            ->SetValue(c.TipoMovimento < 0 ? QStringLiteral("Crédito") : QStringLiteral("Débito"));
        u.FieldByName(campos::ListaCdsTela::VALOR)->SetValue(valor(c.ValorConta));
        u.FieldByName(campos::ListaCdsTela::HASHCODE)->SetValue(c.HashCode);
        u.FieldByName(campos::ListaCdsTela::COTACAO)->SetValue(valor(c.Cotacao));
        u.FieldByName(campos::ListaCdsTela::VALORMOEDA)->SetValue(valor(RoundValor(c.ValorConta * c.Cotacao)));
        u.Post();
    }
    // Goes to the first row when there was no current line or when that line is no longer in the
    // list.
    if (atual.isNull() || !u.Locate(QStringLiteral("HASHCODE"), {atual})) u.First();
    u.EnableControls();
}

// Sets the origin locks for the current row. ReadOnly belongs to the field and not to a row, so
// the result holds only until the cursor moves and must then be worked out again.
void TListaCds::EnableOrigem()
{
    if (!CdsOrigem || !CdsOrigem->Active()) return;
    const TTransacao& t = TTransacao::GetInstance();
    const bool travado = t.DesabilitarOrigem;
    CdsOrigem->ReadOnly = travado;
    // An empty dataset has no line to look up. The test on c below also covers a HASHCODE for
    // which the transaction returns no line.
    const TConta* c = CdsOrigem->IsEmpty() ? nullptr
                                           : t.GetContaOrigem(CdsOrigem->FieldByName(campos::ListaCdsTela::HASHCODE)->AsInteger());
    CdsOrigem->FieldByName(campos::ListaCdsTela::CODIGOCONTA)->ReadOnly = travado;
    CdsOrigem->FieldByName(campos::ListaCdsTela::TIPOMOVCAIXA)->ReadOnly = travado;
    // A line with cheques keeps its amount locked even when the origin as a whole is open to
    // editing.
    CdsOrigem->FieldByName(campos::ListaCdsTela::VALOR)->ReadOnly = travado || (c && !c->Cheques.isEmpty());
}

// Unlike the origin, no transaction-wide lock is applied: account and type are opened each time,
// and only the amount depends on whether the current line has cheques.
void TListaCds::EnableDestino()
{
    if (!CdsDestino || !CdsDestino->Active()) return;
    const TTransacao& t = TTransacao::GetInstance();
    const TConta* c = CdsDestino->IsEmpty() ? nullptr
                                            : t.GetContaDestino(CdsDestino->FieldByName(campos::ListaCdsTela::HASHCODE)->AsInteger());
    CdsDestino->FieldByName(campos::ListaCdsTela::CODIGOCONTA)->ReadOnly = false;
    CdsDestino->FieldByName(campos::ListaCdsTela::TIPOMOVCAIXA)->ReadOnly = false;
    CdsDestino->FieldByName(campos::ListaCdsTela::VALOR)->ReadOnly = c && !c->Cheques.isEmpty();
}

// Passing false opens the same columns that PrepararDataSetsTela locked.
void TListaCds::ReadOnlyCamposExpectadoresOrigem(bool v)
{
    somenteLeitura(CdsOrigem, kExpectadosOrigem, std::size(kExpectadosOrigem), v);
}

void TListaCds::ReadOnlyCamposExpectadoresDestino(bool v)
{
    somenteLeitura(CdsDestino, kExpectadosDestino, std::size(kExpectadosDestino), v);
}
