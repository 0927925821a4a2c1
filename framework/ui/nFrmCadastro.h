#pragma once
// The scroll-box registration form generated from the field definitions of a
// registration (TnDMClientDataSet): one editor per field.
#include "core/nGlobal.h"
#include "ui/nFrmRegistroBase.h"
// The grid forms, for the callers that reach every registration form here.
#include "ui/nFrmGrid.h"
#include <QHash>
#include <QList>

class QGridLayout;
class QLabel;
class QWidget;
class TnEditorCampo;

// The scroll-box registration form: one editor per field, with its label,
// group headings and required marks.
class NFW_EXPORT TnFrmCadastro : public TnFrmRegistroBase {
    Q_OBJECT
public:
    explicit TnFrmCadastro(TnDMClientDataSet* dm, QWidget* parent = nullptr);
    ~TnFrmCadastro() override;

    TnEditorCampo* Editor(const QString& campo) const;
    QLabel* Rotulo(const QString& campo) const;
    QWidget* ControleDoCampo(const QString& campo) override;
    void AtualizarEstadosCampos() override;
    void GravarEditores() override;
    void FocarCampo(const QString& campo) override;

protected:
    void Construir(QWidget* corpo, QVBoxLayout* layout) override;
    void LerRegistro() override;
    void AdicionarControleExibicao(QLabel* rotulo, QWidget* controle) override;
    void AoNotificar(TnEventoDataSet e, TnField* campo) override;

private:
    void aoAlterar(TnEditorCampo* editor);
    QGridLayout* m_grade = nullptr;
    QWidget* m_painel = nullptr;
    QList<TnEditorCampo*> m_editores;
    QHash<QString, TnEditorCampo*> m_porNome;
    int m_linha = 0;
};
