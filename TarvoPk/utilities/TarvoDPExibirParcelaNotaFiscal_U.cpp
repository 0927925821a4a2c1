/*
 * Shows the receivables of one service invoice with their withheld taxes in a read-only grid and
 * sums four of its columns in the footer. DataModuleCreate builds the empty dataset,
 * DepoisConfigurar hangs the grid on the form, and Executar refills the dataset from CONTARECEBER
 * through the column map of colunas(). Sorting, enabling the controls and refreshing the footer
 * are left to a guard object, so they also happen when the load fails.
 */
#include "TarvoDPExibirParcelaNotaFiscal_U.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include "campos/CONTARECEBER.h"

N_REGISTRAR_CLASSE(TTarvoDPExibirParcelaNotaFiscal);

namespace {
namespace p = campos::ParcelaNotaFiscal;
namespace cr = campos::CONTARECEBER;

// Grid column <- column of CONTARECEBER.
const QList<std::pair<QString, QString>>& colunas()
{
    // Built once, on the first call. Columns are matched by name, so the order of the select does
    // not matter. The document number is missing here because Executar copies it as text.
    static const QList<std::pair<QString, QString>> c = {
        {p::DataVctoParcela, cr::DATAVCTOCR}, {p::ValorParcela, cr::VALORCR},
        {p::BaseCsll, cr::BASECSLL},          {p::AliquotaCsll, cr::ALIQCSLL},     {p::ValorCsll, cr::VALORCSLL},
        {p::BasePis, cr::BASEPIS},            {p::AliquotaPis, cr::ALIQPIS},       {p::ValorPis, cr::VALORPIS},
        {p::BaseCofins, cr::BASECOFINS},      {p::AliquotaCofins, cr::ALIQCOFINS}, {p::ValorCofins, cr::VALORCOFINS},
    };
    return c;
}

// Keeps the grid's controls disabled during a run and puts it in due-date
// order afterwards, also when the run fails.
class TFimExecucao {
public:
    explicit TFimExecucao(TnClientDataSet* ds) : m_ds(ds) {}
    // An exception leaving a destructor while another one unwinds ends the program, so the sort
    // and the callback swallow theirs. EnableControls stands outside the first try block, so a
    // failed sort can't keep the grid disabled.
    ~TFimExecucao()
    {
        try {
            m_ds->SetIndexFieldNames(p::DataVctoParcela);
            m_ds->First();
        } catch (...) {
        }
        m_ds->EnableControls();
        try {
            if (m_depois) m_depois();
        } catch (...) {
        }
    }
    std::function<void()> m_depois;
private:
    TnClientDataSet* m_ds;
};

} // namespace

void TTarvoDPExibirParcelaNotaFiscal::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cdsParcela = std::make_unique<TnClientDataSet>();
    // A plain alias of the dataset that m_cdsParcela owns; it must not be deleted through this
    // pointer.
    nClientDataSet = m_cdsParcela.get();
    nClientDataSet->Name = QStringLiteral("nClientDataSet");
    nCriarCampos(*nClientDataSet, Recurso().Fields, Recurso().Arquivo);
    nClientDataSet->LogChanges = false;
    nClientDataSet->CreateDataSet();
}

void TTarvoDPExibirParcelaNotaFiscal::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The view always shows the invoice its caller named.
    npqPowerParam.EdEnabledField(QStringLiteral("pCodigoEscrit"), false);
    npqPowerParam.EdEnabledField(QStringLiteral("pSerieNS"), false);
    npqPowerParam.EdEnabledField(QStringLiteral("pNumeroNS"), false);
    // The parameters are locked even without a form; only the grid and its footer need one.
    if (!form) return;
    form->AtualizarParametros();
    // The grid of the instalments, with its footer, below the parameters.
    form->CriarGrade(nClientDataSet, CaptionGrade(), [this](const TnField& f) { return TituloColuna(f.FieldName()); });
    AtualizarRodape();
}

void TTarvoDPExibirParcelaNotaFiscal::AtualizarRodape()
{
    if (!Form()) return;
    QStringList partes;
    for (const QString& campo : CamposTotalizados())
        partes << TituloColuna(campo) + QStringLiteral(": ") + FormatarValor(Totalizar(campo));
    Form()->SetTextoRodapeGrade(partes.join(QStringLiteral("    ")));
}

void TTarvoDPExibirParcelaNotaFiscal::Executar()
{
    TnDMPowerParam::Executar();
    TnClientDataSet* ds = nClientDataSet;
    ds->DisableControls();
    // Created right after DisableControls, so every way out of this method enables the controls
    // again.
    TFimExecucao fim(ds);
    fim.m_depois = [this] { AtualizarRodape(); };
    // The order by due date is dropped while rows are added, and the guard sets it again at the
    // end.
    ds->SetIndexFieldNames(QString());
    ds->Close();
    ds->CreateDataSet();

    TnClientDataSet* parcelas = nDMSQLDataSet().ExecutarSQL(QStringLiteral(
        "select CR.NUMERODCTOCR , CR.DATAVCTOCR , CR.VALORCR , CR.BASECSLL , CR.BASEPIS , CR.BASECOFINS , "
        "CR.ALIQCSLL , CR.ALIQPIS , CR.ALIQCOFINS , CR.VALORCSLL , CR.VALORPIS , CR.VALORCOFINS "
        "from CONTARECEBER CR where CR.CODIGOESCRIT = :pCODIGOESCRIT and CR.SERIENS = :pSERIENS "
        "and CR.NUMERONS = :pNUMERONS "),
        QVariantMap{{QStringLiteral("pCODIGOESCRIT"), Param(QStringLiteral("pCodigoEscrit")).GetAsInteger()},
                    {QStringLiteral("pSERIENS"), Param(QStringLiteral("pSerieNS")).GetAsString()},
                    {QStringLiteral("pNUMERONS"), Param(QStringLiteral("pNumeroNS")).GetAsInteger()}});
    // Takes ownership of the query result, so it is freed even when copying a row throws.
    std::unique_ptr<TnClientDataSet> guarda(parcelas);
    for (parcelas->First(); !parcelas->Eof(); parcelas->Next()) {
        ds->Append();
        ds->FieldByName(p::NumeroDctoCr)->SetAsString(parcelas->FieldByName(cr::NUMERODCTOCR)->AsString());
        for (const auto& [campo, coluna] : colunas()) {
            TnField* origem = parcelas->FieldByName(coluna);
            TnField* destino = ds->FieldByName(campo);
            // A null due date stays null instead of becoming some default date. The other mapped
            // columns are copied as Decimal, so the amounts don't pass through floating point.
            if (destino->DataType() == TnFieldType::DateTime)
                destino->SetValue(origem->IsNull() ? QVariant() : QVariant(origem->AsDateTime()));
            else
                destino->SetAsDecimal(origem->AsDecimal());
        }
        ds->Post();
    }
}

// Used for both the grid header and the footer, so a column has the same title in each.
QString TTarvoDPExibirParcelaNotaFiscal::TituloColuna(const QString& campo) const
{
    TnField* f = nClientDataSet->FieldByName(campo);
    return f->Definicao.CaptionSeparador.isEmpty() ? f->Caption()
                                                   : f->Definicao.CaptionSeparador + QStringLiteral(" | ") + f->Caption();
}

Decimal TTarvoDPExibirParcelaNotaFiscal::Totalizar(const QString& campo) const
{
    Decimal soma;
    TnClientDataSet* ds = nClientDataSet;
    if (!ds->Active()) return soma;
    const int atual = ds->RecNo();
    for (ds->First(); !ds->Eof(); ds->Next()) soma += ds->FieldByName(campo)->AsDecimal();
    // Restores the row only if there was a current one.
    if (atual > 0) ds->SetRecNo(atual);
    return soma;
}
