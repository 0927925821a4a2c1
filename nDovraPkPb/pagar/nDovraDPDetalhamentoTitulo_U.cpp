/*
 * Generates the instalments of the document held in the shared title list, lets the user edit them
 * in a grid and passes them back when the dialog closes. m_regras holds the working instalments
 * and CdsParcela is their editable copy, the two matched by row position. DepoisConfigurar creates
 * the rules and runs the first generation. After that a posted edit goes from grid to rules, and a
 * changed value returns as new values for the rows. m_gerando marks the code's own writes, so the
 * dataset events let them through without reacting.
 */
#include "nDovraDPDetalhamentoTitulo_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nFormInterface.h"
#include "registration/nFormResource.h"
#include "transacoes/ListaTitulos.h"

N_REGISTRAR_CLASSE(TnDovraDPDetalhamentoTitulo);

namespace {
const QString kPARCELA = QStringLiteral("PARCELA");
const QString kDTLCTO = QStringLiteral("DTLCTO");
const QString kDTVENCTO = QStringLiteral("DTVENCTO");
// Holds the value of one instalment, in spite of the column's name.
const QString kVALORDetalhamento = QStringLiteral("VALORTOTAL");
} // namespace

TnDovraDPDetalhamentoTitulo::TnDovraDPDetalhamentoTitulo() = default;
TnDovraDPDetalhamentoTitulo::~TnDovraDPDetalhamentoTitulo() = default;

void TnDovraDPDetalhamentoTitulo::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    CdsParcela = m_cds.get();
    CdsParcela->Name = QStringLiteral("CdsParcela");
    nCriarCampos(*CdsParcela, Recurso().Fields, Recurso().Arquivo);
    CdsParcela->LogChanges = false;
    CdsParcela->CreateDataSet();
    // The user neither adds nor deletes rows.
    CdsParcela->BeforeInsert = [this](TnClientDataSet&) { if (!m_gerando) Abort(); };
    CdsParcela->BeforeDelete = [this](TnClientDataSet&) { if (!m_gerando) Abort(); };
    // The comparison is made before the post, while the old value can still be told from the new
    // one, and AfterPost acts on the flag. Changing 100.00 to 90.00 sets it; changing only the due
    // date leaves it false. Clearing it first keeps an earlier post's answer from leaking in.
    CdsParcela->BeforePost = [this](TnClientDataSet& ds) {
        m_recalcular = false;
        if (m_gerando || ds.State() != TnDataSetState::Edit) return;
        const QVariant antigo = ds.FieldByName(kVALORDetalhamento)->OldValue();
        const Decimal velho = antigo.isNull() ? Decimal() : Decimal::fromVariant(antigo, 2);
        m_recalcular = velho != ds.FieldByName(kVALORDetalhamento)->AsDecimal();
    };
    CdsParcela->AfterPost = [this](TnClientDataSet& ds) {
        if (m_gerando || !m_regras) return;
        // RecNo counts from 1 and Parcelas from 0, so row 2 is index 1. Index and value are taken
        // now because the steps below move the cursor.
        const int indice = ds.RecNo() - 1;
        const Decimal novo = ds.FieldByName(kVALORDetalhamento)->AsDecimal();
        const bool recalcular = m_recalcular;
        m_recalcular = false;
        // When a value changed, only due dates are read: the rules must still hold the old values
        // when AlterarValor receives the new one. Otherwise the grid's values are read as well.
        lerGrade(!recalcular);
        if (!recalcular) return;
        m_regras->AlterarValor(indice, novo);
        atualizarValores();
        // Rewriting the values left the cursor elsewhere; the user is put back on the edited row.
        ds.SetRecNo(indice + 1);
    };
}

TnClientDataSet* TnDovraDPDetalhamentoTitulo::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("CdsParcela"), Qt::CaseInsensitive) == 0 ? CdsParcela : nullptr;
}

void TnDovraDPDetalhamentoTitulo::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    FListaTitulos = &TnListaTitulos::GetInstance();
    m_regras = std::make_unique<TnParcelasTitulo>(*FListaTitulos);
    Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(FListaTitulos->CodigoEscrit);
    // The dialog serves payables and receivables: the person is named as
    // the titles' kind has it.
    TnParamItem& pessoa = Param(QStringLiteral("pCodigoPessoaFin"));
    pessoa.Caption = FListaTitulos->TipoTitulo == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    pessoa.SetAsInteger(FListaTitulos->CodigoPessoaFin);
    Param(QStringLiteral("pCodigoConta")).SetAsInteger(FListaTitulos->CodigoConta);
    Param(QStringLiteral("pParcela")).SetAsInteger(FListaTitulos->QuantidadeParcelas);
    Param(QStringLiteral("pValorTitulo")).SetValue(QVariant::fromValue(FListaTitulos->ValorTotal));
    Param(QStringLiteral("pDataVencto")).SetAsDate(FListaTitulos->PrimeiroVencimento);
    Param(QStringLiteral("pTipoVencimento")).SetAsInteger(FListaTitulos->TipoVencimento);
    Param(QStringLiteral("pPrazo")).SetAsInteger(FListaTitulos->Prazo);
    if (form) {
        form->AtualizarParametros();
        form->CriarGrade(CdsParcela, Caption, [](const TnField& f) { return f.Caption(); });
    }
    // Comes last because it needs m_regras. It also runs without a form, so a caller can generate
    // the instalments and call Fechar directly.
    Executar();
}

void TnDovraDPDetalhamentoTitulo::Executar()
{
    TnDMPowerParam::Executar();
    if (!m_regras) return;
    m_regras->Gerar();
    preencher();
    MotivoSemAlteracao(nDovraSParcelasGravadasAoFechar);
}

void TnDovraDPDetalhamentoTitulo::preencher()
{
    // Without the flag BeforeInsert would abort the first Append, and AfterPost would read a
    // half-filled grid back into the rules.
    m_gerando = true;
    CdsParcela->Close();
    CdsParcela->CreateDataSet();
    for (const TnParcelaTitulo& p : m_regras->Parcelas) {
        CdsParcela->Append();
        CdsParcela->FieldByName(kPARCELA)->SetAsInteger(p.Parcela);
        CdsParcela->FieldByName(kDTLCTO)->SetValue(p.Lancamento);
        CdsParcela->FieldByName(kDTVENCTO)->SetValue(p.Vencimento);
        CdsParcela->FieldByName(kVALORDetalhamento)->SetAsDecimal(p.Valor);
        CdsParcela->Post();
    }
    CdsParcela->First();
    m_gerando = false;
}

void TnDovraDPDetalhamentoTitulo::atualizarValores()
{
    m_gerando = true;
    int i = 0;
    for (CdsParcela->First(); !CdsParcela->Eof() && i < m_regras->Parcelas.size(); CdsParcela->Next(), ++i) {
        // Rows that already agree are not opened for editing, so only the values the rules changed
        // are posted.
        if (CdsParcela->FieldByName(kVALORDetalhamento)->AsDecimal() == m_regras->Parcelas[i].Valor) continue;
        CdsParcela->Edit();
        CdsParcela->FieldByName(kVALORDetalhamento)->SetAsDecimal(m_regras->Parcelas[i].Valor);
        CdsParcela->Post();
    }
    m_gerando = false;
}

void TnDovraDPDetalhamentoTitulo::lerGrade(bool valores)
{
    const int atual = CdsParcela->RecNo();
    QList<TnParcelaTitulo> lidas;
    for (CdsParcela->First(); !CdsParcela->Eof(); CdsParcela->Next()) {
        TnParcelaTitulo p;
        p.Parcela = CdsParcela->FieldByName(kPARCELA)->AsInteger();
        p.Lancamento = CdsParcela->FieldByName(kDTLCTO)->AsDate();
        p.Vencimento = CdsParcela->FieldByName(kDTVENCTO)->AsDate();
        p.Valor = CdsParcela->FieldByName(kVALORDetalhamento)->AsDecimal();
        lidas << p;
    }
    // The scan moved the cursor, so the row current on entry is restored; a record number of 0 or
    // less is left alone.
    if (atual > 0) CdsParcela->SetRecNo(atual);
    // Bounded by the shorter list. Only the due date and, when asked, the value are written back;
    // the number and issue date in the rules stay as generated.
    for (int i = 0; i < lidas.size() && i < m_regras->Parcelas.size(); ++i) {
        m_regras->Parcelas[i].Vencimento = lidas[i].Vencimento;
        if (valores) m_regras->Parcelas[i].Valor = lidas[i].Valor;
    }
}

bool TnDovraDPDetalhamentoTitulo::Fechar()
{
    if (!m_regras) return true;
    // A row still being edited is posted first, so that its AfterPost can spread a changed value
    // before the whole grid is read for the closing check.
    if (CdsParcela->State() == TnDataSetState::Edit) CdsParcela->Post();
    m_recalcular = false;
    lerGrade(true);
    const bool fecha = m_regras->Fechar();
    CdsParcela->First();
    return fecha;
}

void TnDovraDPDetalhamentoTitulo::AoFecharForm()
{
    // Abort leaves by an exception, so a refused check stops the closing here.
    if (!Fechar()) Abort();
}
