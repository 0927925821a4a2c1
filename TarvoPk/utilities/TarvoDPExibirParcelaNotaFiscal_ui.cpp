/*
 * Shows the instalments of one service invoice and the taxes withheld in each, in a Qt table that
 * this class builds and places on the form itself. Executar copies the query result into an
 * in-memory dataset, which reaches the table through TnDataSetModel and a proxy that changes only
 * the column titles. When the run ends, well or not, a guard object sorts the rows, enables the
 * controls and has the footer label recalculated. The dataset must exist before the table is
 * built, so DataModuleCreate has to run before DepoisConfigurar.
 */
#include "TarvoDPExibirParcelaNotaFiscal_ui.h"
#include "data/nSQLDataSet.h"
#include "ui/nDataSetModel.h"
#include "core/nTexto.h"
#include "campos/CONTARECEBER.h"
#include <QBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTableView>

N_REGISTRAR_CLASSE(TTarvoDPExibirParcelaNotaFiscal);

namespace {
namespace p = campos::ParcelaNotaFiscal;
namespace cr = campos::CONTARECEBER;

// Grid column <- column of CONTARECEBER.
const QList<std::pair<QString, QString>>& colunas()
{
    // To show another tax column, add its pair here and the source column to the select in
    // Executar; the copy loop looks both sides up by name.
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
    // Runs on normal exit and during unwinding alike, so errors of the sort and of the callback
    // are swallowed: one escaping here while another is in flight would end the program. The
    // callback comes last and sees the rows already sorted.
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
    // May stay empty; the destructor tests it before the call.
    std::function<void()> m_depois;
private:
    TnClientDataSet* m_ds;
};

// Column titles of the grid: "CSLL | Base" for the tax groups.
class TTitulosParcela : public QIdentityProxyModel {
public:
    // Keeps plain pointers to the module and the source model, so both must outlive any use of
    // this proxy.
    TTitulosParcela(TTarvoDPExibirParcelaNotaFiscal* dp, TnDataSetModel* fonte, QObject* pai)
        : QIdentityProxyModel(pai), m_dp(dp), m_fonte(fonte)
    {
        setSourceModel(fonte);
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        // Replaces only the text of the horizontal header. Other roles, such as alignment, the
        // vertical header and columns without a field go to the base class.
        if (o == Qt::Horizontal && papel == Qt::DisplayRole)
            if (TnField* f = m_fonte->CampoDaColuna(secao)) return m_dp->TituloColuna(f->FieldName());
        return QIdentityProxyModel::headerData(secao, o, papel);
    }
private:
    TTarvoDPExibirParcelaNotaFiscal* m_dp;
    TnDataSetModel* m_fonte;
};

// The layout that holds `w` among the layouts of `raiz`.
QBoxLayout* layoutDe(QLayout* raiz, QWidget* w)
{
    // Searches depth first. indexOf sees only the direct items of a layout, hence the recursion,
    // and an item that is a widget or a spacer has a null layout(), which ends here. If the layout
    // found is not a box layout the cast gives null.
    if (!raiz) return nullptr;
    if (raiz->indexOf(w) >= 0) return qobject_cast<QBoxLayout*>(raiz);
    for (int i = 0; i < raiz->count(); ++i)
        if (QBoxLayout* l = layoutDe(raiz->itemAt(i)->layout(), w)) return l;
    return nullptr;
}

} // namespace

void TTarvoDPExibirParcelaNotaFiscal::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cdsParcela = std::make_unique<TnClientDataSet>();
    // The public pointer only refers to the dataset; m_cdsParcela frees it.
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
    if (!form) return;
    form->AtualizarParametros();
    // A form without a widget gets no table; the dataset still works through Executar and
    // Totalizar.
    if (QWidget* w = form->Widget()) CriarGrade(w);
}

void TTarvoDPExibirParcelaNotaFiscal::CriarGrade(QWidget* form)
{
    // Qt's parent chain owns what is made here: the form owns the table and the label, and the
    // table owns both models, so nothing is deleted by hand.
    auto* grade = new QTableView(form);
    grade->setObjectName(QStringLiteral("nDBGrid"));
    grade->setToolTip(CaptionGrade());
    auto* fonte = new TnDataSetModel(nClientDataSet, false, grade);
    // The proxy passes rows and cells through unchanged, so row numbers in the table are those of
    // the source model.
    grade->setModel(new TTitulosParcela(this, fonte, grade));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setAlternatingRowColors(true);
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // From here on AtualizarRodape has a label to write to; before that it returns at once.
    m_rodape = new QLabel(form);
    m_rodape->setObjectName(QStringLiteral("nRodape"));

    QWidget* painel = form->findChild<QWidget*>(QStringLiteral("npqPowerParam"));
    QBoxLayout* l = layoutDe(form->layout(), painel);
    // When the panel's own box layout can't be found, the form's outer layout takes the table
    // instead.
    if (!l) l = qobject_cast<QBoxLayout*>(form->layout());
    if (!l) return;
    // The table goes right below the parameter panel: with the panel at index 0 the table takes 1
    // and the footer 2. Without a panel both go to the end.
    const int pos = painel ? l->indexOf(painel) + 1 : l->count();
    // The stretch of 3 against the label's default of 0 gives the table the spare height.
    l->insertWidget(pos, grade, 3);
    l->insertWidget(pos + 1, m_rodape);
    // Fills the label at once, with the sums of the rows held so far.
    AtualizarRodape();
}

void TTarvoDPExibirParcelaNotaFiscal::AtualizarRodape()
{
    if (!m_rodape) return;
    QStringList partes;
    for (const QString& campo : CamposTotalizados())
        partes << TituloColuna(campo) + QStringLiteral(": ") + FormatarValor(Totalizar(campo));
    m_rodape->setText(partes.join(QStringLiteral("    ")));
}

void TTarvoDPExibirParcelaNotaFiscal::Executar()
{
    TnDMPowerParam::Executar();
    TnClientDataSet* ds = nClientDataSet;
    ds->DisableControls();
    // Stands after DisableControls and before anything that may throw, so the two calls stay
    // paired on every path.
    TFimExecucao fim(ds);
    fim.m_depois = [this] { AtualizarRodape(); };
    // Rows are added with no index set, in the order the query gives them; the guard brings back
    // the order by due date.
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
    // The query result belongs to this method, and the smart pointer frees it also when the loop
    // throws.
    std::unique_ptr<TnClientDataSet> guarda(parcelas);
    for (parcelas->First(); !parcelas->Eof(); parcelas->Next()) {
        ds->Append();
        ds->FieldByName(p::NumeroDctoCr)->SetAsString(parcelas->FieldByName(cr::NUMERODCTOCR)->AsString());
        for (const auto& [campo, coluna] : colunas()) {
            TnField* origem = parcelas->FieldByName(coluna);
            TnField* destino = ds->FieldByName(campo);
            // The type of the target field decides the copy. Dates keep null as null; the other
            // mapped columns go over as Decimal, which keeps the cents exact.
            if (destino->DataType() == TnFieldType::DateTime)
                destino->SetValue(origem->IsNull() ? QVariant() : QVariant(origem->AsDateTime()));
            else
                destino->SetAsDecimal(origem->AsDecimal());
        }
        ds->Post();
    }
}

QString TTarvoDPExibirParcelaNotaFiscal::TituloColuna(const QString& campo) const
{
    // The prefix and its bar appear only for a field with a CaptionSeparador; any other field
    // shows its plain caption.
    TnField* f = nClientDataSet->FieldByName(campo);
    return f->Definicao.CaptionSeparador.isEmpty() ? f->Caption()
                                                   : f->Definicao.CaptionSeparador + QStringLiteral(" | ") + f->Caption();
}

Decimal TTarvoDPExibirParcelaNotaFiscal::Totalizar(const QString& campo) const
{
    Decimal soma;
    TnClientDataSet* ds = nClientDataSet;
    if (!ds->Active()) return soma;
    // The sum moves the cursor of the same dataset the table shows, so the current row is noted
    // and set again. With no current row there is nothing to restore.
    const int atual = ds->RecNo();
    for (ds->First(); !ds->Eof(); ds->Next()) soma += ds->FieldByName(campo)->AsDecimal();
    if (atual > 0) ds->SetRecNo(atual);
    return soma;
}
