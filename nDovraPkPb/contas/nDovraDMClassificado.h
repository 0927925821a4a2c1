#pragma once
// Common behaviour of the classified registries (chart of accounts, cost
// centres): the classification accepts digits and dots, is formatted by its
// group's mask when assigned, and is checked against the registry's tree
// before a row is posted or deleted and again inside the saving transaction.
// After a save the transactions module's cache hears of it.
#include "registration/nDMClientDataSet.h"
#include "transacoes/DovraClassificacao.h"
#include <optional>

class TnDovraDMClassificado : public TnDMClientDataSet {
public:
    // The masks of the registry's nine groups, read now; no value when the
    // registry has no mask configuration.
    std::optional<QStringList> GetMascGrupos() const { return PegarMascGrupos(TabelaCfg()); }
    QString MascaraGrupo(int n) const { return MascaraDoGrupo(GetMascGrupos(), n); }
    TnClassification& Classificacao() { return m_classificacao; }

    void DepoisConfigurar(TnFormRegistro* form) override;
    void ValidarDado() override;
    void nClientDataSetAfterOpen(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& f) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;

protected:
    struct TnDefClassificado {
        QString tabelaCfg;      // mask configuration
        QString tabela;         // registry table (as the component names it)
        QString chave;          // key column
        QString classificacao;  // classification column
        QString tipo;           // type column (1 synthetic, 2 analytic)
        QString sujeito;        // subject of the transactions module's cache
    };
    virtual TnDefClassificado Definicao() const = 0;
    QString TabelaCfg() const { return Definicao().tabelaCfg; }
    void Configurar() override;
    // The classification formatted by its group's mask (unchanged without a
    // mask); a refusal is bound to the classification field.
    QString Formatar(const QString& texto) const;

private:
    // The hierarchy check of one row: kind 0 insert, 1 update, 2 delete.
    void verificar(TnUpdateKind kind, const QString& classif, const QVariant& tipo, const QVariant& chave);
    TnClassification m_classificacao;
    bool m_formatando = false;
};
