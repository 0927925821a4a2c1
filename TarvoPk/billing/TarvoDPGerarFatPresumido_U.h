#pragma once
// Presumed billing: the variable services of one client of an office that no
// invoice holds yet, listed to be ticked; running on the first sheet moves to
// the second, where the invoice generation's own panel is filled; running
// there bills exactly the ticked services through the invoice generation
// (handed over in cdsServicosSelecionados), with its messages in this list.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include <QDate>
#include <QVector>
#include <functional>
#include <memory>

class TTarvoDPGerarNotaFiscal;
class TTarvoDPGerarFatPresumido;

// The two sheets of the form: "Seleção" (the check list and its total) and
// "Geração Nota Fiscal" (the invoice generation's own panel); visual part.
inline const TnGancho<void(TTarvoDPGerarFatPresumido& dp, TnFormProcesso* form)>
    GanchoFormFatPresumido{"TTarvoDPGerarFatPresumido", "ConfigurarForm"};

class TTarvoDPGerarFatPresumido : public TnDMPowerParam {
public:
    ~TTarvoDPGerarFatPresumido() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;

    // One variable service of the list; the total carries the service's
    // sign (negative for discounts and credits).
    struct TnItem {
        int CodigoEscrit = 0;
        int CodigoServicoEscrit = 0;
        Decimal Quantidade, ValorUnit, ValorTotal;
        QDate Data;
        int Seq = 0;
        QString Observacao;
        QString Texto;
        bool Marcado = false;
    };
    enum TnPagina { Selecao = 0, GeracaoNotaFiscal = 1 };

    void SelecionarServicoVariavel();
    const QVector<TnItem>& Itens() const { return FItens; }
    void Marcar(int indice, bool marcado);
    Decimal Total() const;
    QString TextoTotal() const { return Total().toStringBR(2); }
    TnPagina Pagina() const { return FPagina; }
    void SetPagina(TnPagina p)
    {
        FPagina = p;
        if (OnPaginaAlterada) OnPaginaAlterada();
    }
    // The embedded invoice generation (created with the form).
    TTarvoDPGerarNotaFiscal* DMGerarNota() const { return FDMGerarNota; }
    TnClientDataSet* cdsServicosSelecionados() const { return m_selecionados.get(); }

    // Told when the list is built again and when the sheet changes (the
    // form follows them).
    std::function<void()> OnListaAlterada;
    std::function<void()> OnPaginaAlterada;
    // Told after a generation, the list built again (the form puts the
    // focus on the invoice panel's base date).
    std::function<void()> OnNotaGerada;

    static QString MsgSelecione() { return QStringLiteral("Selecione os serviços para gerar a nota fiscal."); }
    static QString SufixoNota() { return QStringLiteral("FatPresumido"); }

private:
    void gerarNota();
    int FCodigoEscrit = 0;
    int FCodigoCliente = 0;
    QVector<TnItem> FItens;
    TnPagina FPagina = Selecao;
    TTarvoDPGerarNotaFiscal* FDMGerarNota = nullptr;
    std::unique_ptr<TnClientDataSet> m_selecionados;
};
