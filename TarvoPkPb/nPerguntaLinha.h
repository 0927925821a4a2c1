#pragma once
// Row-by-row asking for the processes whose grid is not edited on screen.
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

// Asks for a whole number for one field of the current row until the row
// posts; a value the row refuses shows its message and is asked again. Text
// that is not a number empties the field. False when the user cancels.
inline bool PerguntarInteiroDaLinha(TnClientDataSet& tabela, const QString& campo, const QString& titulo,
                                    const QString& rotulo, const QString& inicial = {})
{
    for (;;) {
        QString valor = inicial;
        if (!SolicitarDado(titulo, rotulo, valor)) return false;
        bool ok = false;
        const int numero = valor.trimmed().toInt(&ok);
        tabela.Edit();
        try {
            tabela.FieldByName(campo)->SetValue(ok ? QVariant(numero) : QVariant());
            tabela.Post();
            return true;
        } catch (const EnException& e) {
            tabela.Cancel();
            nShowMessage(e.Message());
        }
    }
}
