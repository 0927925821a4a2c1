/*
 * Shows the cash entries and the statement lines that belong to one link, each in its own dataset.
 * The caller hands over the link with DeterminarExtrato before the dialog is shown, because
 * DepoisConfigurar copies the link's lists into CdsCaixa and CdsExtrato and then passes the form
 * to the hook that sets up the grids. The rows are copies for display: nothing here writes back to
 * the link, and running the dialog just closes it.
 */
#include "nDovraDPConciliacaoBancariaAgrupamento_U.h"
#include "core/nExceptions.h"
#include "data/nField.h"
#include "transacoes/ConciliacaoBancaria.h"

// Fields of the grouping's lists of cash entries and statement lines (made in
// DataModuleCreate).
namespace campos::nDovraDPConciliacaoBancariaAgrupamento {
const QString TipoMovCaixa = QStringLiteral("TipoMovCaixa");
const QString CodigoCaixa = QStringLiteral("CodigoCaixa");
const QString DataCaixa = QStringLiteral("DataCaixa");
const QString ValorCaixa = QStringLiteral("ValorCaixa");
const QString HistoricoCaixa = QStringLiteral("HistoricoCaixa");
const QString CodigExtrato = QStringLiteral("CodigExtrato");
const QString DataExtrato = QStringLiteral("DataExtrato");
const QString ValorExtrato = QStringLiteral("ValorExtrato");
const QString HistoricoExtrato = QStringLiteral("HistoricoExtrato");
} // namespace campos::nDovraDPConciliacaoBancariaAgrupamento

N_REGISTRAR_CLASSE(TnDovraDPConciliacaoBancariaAgrupamento);

namespace {
// Adds one column with its label and visibility. For a decimal, tamanho is the number of decimals,
// 2 in the calls here, which the display format matches. The label is read as UTF-8 because it can
// carry accents, as in "Histórico"; the field names are plain ASCII.
void campo(TnClientDataSet& ds, const char* nome, TnFieldType tipo, int tamanho, const char* rotulo, bool visivel = true)
{
    TnField* f = ds.AddField(QString::fromLatin1(nome), tipo, tamanho, tipo == TnFieldType::Decimal ? 15 : 0);
    f->DisplayLabel = QString::fromUtf8(rotulo);
    f->Visible = visivel;
    if (tipo == TnFieldType::Decimal) f->DisplayFormat = QStringLiteral("#,##0.00");
}
} // namespace

TnClientDataSet* TnDovraDPConciliacaoBancariaAgrupamento::FindDataSet(const QString& nome)
{
    // The name is compared without regard to case; an unknown name gives null, which the caller
    // has to expect.
    for (TnClientDataSet* ds : {&CdsCaixa, &CdsExtrato})
        if (ds->Name.compare(nome, Qt::CaseInsensitive) == 0) return ds;
    return nullptr;
}

void TnDovraDPConciliacaoBancariaAgrupamento::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    CdsCaixa.Name = QStringLiteral("CdsCaixa");
    campo(CdsCaixa, "CodigoCaixa", TnFieldType::Integer, 0, "Caixa");
    campo(CdsCaixa, "DataCaixa", TnFieldType::Date, 0, "Data");
    campo(CdsCaixa, "TipoMovCaixa", TnFieldType::Smallint, 0, "Movimento");
    campo(CdsCaixa, "ValorCaixa", TnFieldType::Decimal, 2, "Valor");
    campo(CdsCaixa, "HistoricoCaixa", TnFieldType::String, 100, "Histórico");
    CdsExtrato.Name = QStringLiteral("CdsExtrato");
    campo(CdsExtrato, "CodigExtrato", TnFieldType::Integer, 0, "Extrato", false);
    campo(CdsExtrato, "DataExtrato", TnFieldType::Date, 0, "Data");
    campo(CdsExtrato, "ValorExtrato", TnFieldType::Decimal, 2, "Valor");
    campo(CdsExtrato, "TipoMovCaixa", TnFieldType::Smallint, 0, "Tipo");
    campo(CdsExtrato, "HistoricoExtrato", TnFieldType::String, 100, "Histórico");
    for (TnClientDataSet* ds : {&CdsCaixa, &CdsExtrato}) {
        // Both datasets have a TipoMovCaixa column, and both take the same dictionary entry, so
        // the loop can treat them alike.
        ds->FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::TipoMovCaixa)->Definicao.Dicionario = QStringLiteral("TipoMovCaixa");
        ds->LogChanges = false;
        ds->CreateDataSet();
        // The grids only show the link.
        ds->BeforeDelete = [](TnClientDataSet&) { throw EAbort(); };
    }
    // The statement lines are ordered by their code, whatever their order in the link.
    CdsExtrato.SetIndexFieldNames(QStringLiteral("CodigExtrato"));
}

void TnDovraDPConciliacaoBancariaAgrupamento::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    for (TnClientDataSet* ds : {&CdsCaixa, &CdsExtrato}) {
        // Closing and creating again empties both datasets, so rows from an earlier configuration
        // do not mix with those of the present link.
        ds->Close();
        ds->CreateDataSet();
    }
    // Without a link both grids stay empty; the form is still configured.
    if (FCaixaExtrato) {
        for (const TnCaixa* c : FCaixaExtrato->ListaCaixa) {
            CdsCaixa.Append();
            CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::CodigoCaixa)->SetValue(c->CodigoCaixa);
            CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::DataCaixa)->SetValue(c->DataCaixa);
            CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::TipoMovCaixa)->SetValue(c->TipoMovCaixa);
            CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::ValorCaixa)->SetAsDecimal(c->ValorCaixa);
            // The text is cut to the 100 characters of the column; the link keeps the whole
            // history.
            CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::HistoricoCaixa)->SetValue(c->Historico().left(100));
            CdsCaixa.Post();
        }
        for (const TnExtrato* x : FCaixaExtrato->ListaExtrato) {
            CdsExtrato.Append();
            CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::CodigExtrato)->SetValue(x->CodigoExtrato);
            CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::DataExtrato)->SetValue(x->DataExtrato);
            CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::ValorExtrato)->SetAsDecimal(x->ValorExtrato);
            CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::TipoMovCaixa)->SetValue(x->TipoMovCaixa);
            CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancariaAgrupamento::HistoricoExtrato)->SetValue(x->Descricao.left(100));
            CdsExtrato.Post();
        }
    }
    CdsCaixa.First();
    CdsExtrato.First();
    // The hook runs after the rows are loaded and the cursors are on the first one, and is skipped
    // when there is no form.
    if (form) nExecutarGancho(GanchoFormAgrupamento, *this, form);
}

void TnDovraDPConciliacaoBancariaAgrupamento::Executar()
{
    TnDMPowerParam::Executar();
    if (Form()) Form()->Fechar();
}
