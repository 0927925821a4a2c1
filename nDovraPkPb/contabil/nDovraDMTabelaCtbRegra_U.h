#pragma once
// Registration of the rules of an accounting table (TABELACTBREGRA): where
// the account comes from, debit or credit, history and complement, and the
// value formula. In edition 0 the rule names an account of the accounting
// module's chart of a company, which must be analytic.
#include "core/nGanchos.h"
#include "registration/nDMClientDataSet.h"
#include <QStringList>

class TnDovraDMTabelaCtbRegra : public TnDMClientDataSet {
public:
    void DataModuleCreate() override;
    void AntesConfigurar(TnFormRegistro* form) override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;

    bool UsaContabilidade() const { return FUsaContabilidade; }
    // The macros the complement editor offers ("Caption [Macro]").
    QStringList MacrosHistorico() const { return m_macros; }
    // The description of the rule's history (empty without one).
    QString HistoricoRegra() const;

    static QString MsgContaSintetica();

private:
    bool FUsaContabilidade = false;
    QStringList m_macros;
};

// The visual part: the complement editor's context menu (history shown,
// macros inserted at the cursor).
inline const TnGancho<void(TnDovraDMTabelaCtbRegra& dm, TnFormRegistro* form)>
    GanchoComplementoRegra{"TnDovraDMTabelaCtbRegra", "ConfigurarComplemento"};
