#pragma once
// Splash of the financial module.
#include "ui/nFrmMenuZelbor.h"

class TTarvoSSplash : public TnFrmSplashZelbor {
    Q_OBJECT
public:
    explicit TTarvoSSplash(QWidget* parent = nullptr);
    QStringList GetListaSplashItens() override;
};
