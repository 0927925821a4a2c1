#pragma once
// What a settlement of the sales finality wrote off, read only: of four kinds
// (instalments received, instalment transfers to owners, commissions
// received, commissions paid) the first that has rows for the shared
// transaction's office and code; the kind names the window and the person
// column. Read when the view is built and on every run.
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;
class TTransacao;

class TnDovraDPTransacaoTituloVenda : public TnDMPowerParam {
public:
    TnDovraDPTransacaoTituloVenda();
    ~TnDovraDPTransacaoTituloVenda() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;
    TnClientDataSet* nCds() const { return m_cds.get(); }
    // Show the surcharge column (instalments received only).
    bool HabilitarCampoAcrescimo() const { return FHabilitarCampoAcrescimo; }

    // The four kinds, in the order they are asked; each answers whether it
    // had rows (and then filled the grid).
    bool PegarParcelasBaixas(int codigoEscrit, int codigoAcerto);
    bool PegarRepassesBaixas(int codigoEscrit, int codigoAcerto);
    bool PegarComissoesRecebidas(int codigoEscrit, int codigoAcerto);
    bool PegarComissoesPagas(int codigoEscrit, int codigoAcerto);

private:
    void CarregarCds();
    bool carregarTipo(const char* tabelaVinculo, const char* caption, const char* rotuloPessoa, bool acrescimo,
                      const QString& sql, int codigoEscrit, int codigoAcerto);
    TTransacao* FTransacao = nullptr;
    bool FHabilitarCampoAcrescimo = false;
    std::unique_ptr<TnClientDataSet> m_cds;
};
