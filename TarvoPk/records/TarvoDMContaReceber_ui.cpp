// Visual part of the unit: what needs the form's widgets.
#include "TarvoDMContaReceber_U.h"
#include "ui/nFormularios.h"
#include <QLineEdit>
#include <QRegularExpressionValidator>

// Keeps the choice in m_documentoSomenteDigitos before testing the form, so
// DocumentoSomenteDigitos answers without one; with a form, NUMERODCTOCR's editor gets a digits
// validator, or none while m_gravando is set.
void TTarvoDMContaReceber::LimitarDocumento(bool somenteDigitos)
{
    m_documentoSomenteDigitos = somenteDigitos;
    if (!Form()) return;
    if (auto* le = qobject_cast<QLineEdit*>(Form()->ControleDoCampo(QStringLiteral("NUMERODCTOCR")))) {
        if (somenteDigitos && !m_gravando)
            le->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), le));
        else
            le->setValidator(nullptr);
    }
}
