#pragma once
// The scroll-box registration form generated from the field definitions of a
// registration (TnDMClientDataSet): one editor per field.
#include "core/nGlobal.h"
#include "ui/nFrmRegistroBase.h"
// The grid forms, for the callers that reach every registration form here.
#include "ui/nFrmGrid.h"
#include <QHash>
#include <QList>
#include <QSet>

class QGridLayout;
class QLabel;
class QRegularExpressionValidator;
class QValidator;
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
    bool EditoresPendentes() const override;
    void FocarCampo(const QString& campo) override;
    void LimitarCaracteres(const QString& campo, const QString& aceitos) override;
    std::optional<QString> TextoEditor(const QString& campo) const override;
    void AcrescentarFiltroLookup(const QString& campo, const TnCondicao& filtro) override;
    TnCondicao FiltroLookup(const QString& campo) const override;

protected:
    void Construir(QWidget* corpo, QVBoxLayout* layout) override;
    void LerRegistro() override;
    void AdicionarControleExibicao(QLabel* rotulo, QWidget* controle) override;
    void AoNotificar(TnEventoDataSet e, TnField* campo) override;
    // Entering and leaving an editor reach the module (EntrarCampo,
    // SairCampo); a change of window or a popup does not count.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Writes the editor's value to its field; false when the field refused it.
    bool aoAlterar(TnEditorCampo* editor);
    void entrarEditor(TnEditorCampo* editor);
    void sairEditor(TnEditorCampo* editor);
    QHash<QObject*, TnEditorCampo*> m_porFoco;
    // Validators of LimitarCaracteres and the editors' own, by field.
    QHash<QString, QRegularExpressionValidator*> m_limites;
    QHash<QString, const QValidator*> m_validadoresProprios;
    QGridLayout* m_grade = nullptr;
    QWidget* m_painel = nullptr;
    QList<TnEditorCampo*> m_editores;
    QHash<QString, TnEditorCampo*> m_porNome;
    // Editors typed in since the record was shown.
    QSet<TnEditorCampo*> m_digitados;
    int m_linha = 0;
};
