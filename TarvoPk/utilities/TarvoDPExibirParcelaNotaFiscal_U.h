#pragma once
// Read-only view of the instalments (receivables) of one service invoice with
// the CSLL, PIS and COFINS withheld in each, opened by the invoice
// registration for the invoice on screen.
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include "core/Decimal.h"
#include <QStringList>
#include <memory>

// Fields of the grid's dataset (the form resource's "Fields").
namespace campos::ParcelaNotaFiscal {
inline const QString NumeroDctoCr    = QStringLiteral("NumeroDctoCr");
inline const QString DataVctoParcela = QStringLiteral("DataVctoParcela");
inline const QString ValorParcela    = QStringLiteral("ValorParcela");
inline const QString BaseCsll        = QStringLiteral("BaseCsll");
inline const QString AliquotaCsll    = QStringLiteral("AliquotaCsll");
inline const QString ValorCsll       = QStringLiteral("ValorCsll");
inline const QString BasePis         = QStringLiteral("BasePis");
inline const QString AliquotaPis     = QStringLiteral("AliquotaPis");
inline const QString ValorPis        = QStringLiteral("ValorPis");
inline const QString BaseCofins      = QStringLiteral("BaseCofins");
inline const QString AliquotaCofins  = QStringLiteral("AliquotaCofins");
inline const QString ValorCofins     = QStringLiteral("ValorCofins");
} // namespace campos::ParcelaNotaFiscal

class TTarvoDPExibirParcelaNotaFiscal : public TnDMPowerParam {
public:
    // Caption of the form's grid.
    static QString CaptionGrade() { return QStringLiteral("Visualizar Impostos Retidos nas Parcelas"); }
    // Columns summed in the grid's footer.
    static QStringList CamposTotalizados()
    {
        namespace p = campos::ParcelaNotaFiscal;
        return {p::ValorParcela, p::ValorCsll, p::ValorPis, p::ValorCofins};
    }

    // The grid's rows, ordered by due date after a run.
    TnClientDataSet* nClientDataSet = nullptr;

    void DataModuleCreate() override;
    QString GetFormClass() const { return QStringLiteral("TTarvoFPExibirParcelaNotaFiscal"); }
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }

    // Title of a grid column: "CSLL | Base" for the tax groups, the label
    // otherwise.
    QString TituloColuna(const QString& campo) const;
    // Footer sum of a column over the grid's rows.
    Decimal Totalizar(const QString& campo) const;

private:
    // The sums of the footer of the form's grid.
    void AtualizarRodape();
    std::unique_ptr<TnClientDataSet> m_cdsParcela;
};
