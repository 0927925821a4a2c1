#pragma once
// Splash form of the program.
#include "core/nGlobal.h"
#include <QStringList>
#include <QWidget>

class QLabel;
class QPaintEvent;

// Splash form shown while the program starts.
class NFW_UI_EXPORT TnFrmSplashZelbor : public QWidget {
    Q_OBJECT
public:
    explicit TnFrmSplashZelbor(QWidget* parent = nullptr);
    // The names shown on the splash (the suite's product areas).
    virtual QStringList GetListaSplashItens();
    // Builds the splash from GetListaSplashItens.
    void Configurar();
    void SetMensagem(const QString& texto);
    QString Mensagem() const;
    QStringList Itens() const { return m_itens; }
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    QStringList m_itens;
    QLabel* m_mensagem;
};
