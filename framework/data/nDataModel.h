#pragma once
// Report data model: the working-context variables (gCodigoEscritAtiva,
// pCODIGOESCRIT ...) that reports and the shell read. Names are matched
// without regard to letter case.
#include "core/nGlobal.h"
#include <QString>
#include <QVariant>
#include <QMap>
#include <QStringList>

class NFW_EXPORT TnDMDBXDataModel {
public:
    static TnDMDBXDataModel& Instance();
    // Value of the variable; an invalid QVariant when it does not exist.
    QVariant ExternalVar(const QString& nome) const;
    void SetExternalVar(const QString& nome, const QVariant& valor);
    bool Existe(const QString& nome) const;
    void Limpar() { m_vars.clear(); }
    QStringList Nomes() const;
private:
    QMap<QString, std::pair<QString, QVariant>> m_vars; // upper name -> (name, value)
};

inline TnDMDBXDataModel& nDMDBXDataModel() { return TnDMDBXDataModel::Instance(); }
