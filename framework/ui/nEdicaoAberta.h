#pragma once
// What is typed is what is saved: an edit open in a grid's cell or in a
// form's field is ended, as Enter would end it (the field's checks
// included), before anything else happens in its window: a click on a
// button, a tool button, a menu item or a tab, a shortcut of an action, the
// window closing. A value the field refuses stops what was asked (its
// message said why) and nothing else runs. The program's application
// filter does it for every window; forms need not ask.
#include "core/nGlobal.h"

class QAbstractItemView;
class QObject;
class QWidget;

// Ends the edit open where the keys are in `janela` (its focus widget): a
// grid's cell editor is committed and closed, a record or process form
// writes what its editors hold into their fields. False when a value was
// refused (its message shown, the editor open again on it).
NFW_UI_EXPORT bool nEncerrarEdicaoAberta(QWidget* janela);
// Ends the cell edit open in `grade`: committed and closed as Enter does, or
// with `descartar` closed without taking what it holds. False when the
// value was refused.
NFW_UI_EXPORT bool nEncerrarEdicaoGrade(QAbstractItemView* grade, bool descartar = false);
// The editor open on the grid's current cell, null while none is.
NFW_UI_EXPORT QWidget* nEditorAberto(const QAbstractItemView* grade);
// How many texts typed into the cells of the grids over a dataset were
// refused so far (a value the field does not take): a commit that raised it
// was refused.
NFW_UI_EXPORT int nRecusasCelula();
// A button or action that drops what is being typed ("Cancelar"): a click on
// it closes a cell's editor without taking its value, and never stops on a
// value the field would refuse.
NFW_UI_EXPORT void nDescartaEdicaoAberta(QObject* botaoOuAcao);
