#pragma once
// Configuration of the balance zeroing (DOVRACFGZERAMENTO): the counterpart
// account and histories, the groups to zero (only statement groups) and the
// automatic posting of the result to a profit or a loss account.
#include "core/nGanchos.h"
#include "registration/nDMClientDataSet.h"
#include <QStringList>

class TnDovraDMCfgZeramento;
// The visual part: the complement editors' context menus (history shown,
// placeholders inserted).
inline const TnGancho<void(TnDovraDMCfgZeramento& dm, TnFormRegistro* form)>
    GanchoComplementosZeramento{"TnDovraDMCfgZeramento", "ConfigurarComplementos"};

class TnDovraDMCfgZeramento : public TnDMClientDataSet {
public:
    QString ChavePrimaria() override { return QStringLiteral("CODIGOZERAMENTO"); }
    int PegarTipoObjeto() override { return 1; }
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void DepoisConfigurar(TnFormRegistro* form) override;

    // The complement columns with the history column each one goes with.
    static QList<std::pair<QString, QString>> Complementos();
    // The placeholders a complement offers.
    static QStringList Marcadores();
    // The description of the history a complement goes with (empty when the
    // history column is empty).
    QString HistoricoDoComplemento(const QString& campoComplemento) const;
};
