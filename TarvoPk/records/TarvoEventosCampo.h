#pragma once
// Enter/exit and typed-character rules of a field's editor on a registration
// form. Registrations keep these handlers as plain methods (they run headless
// too); when a form is attached they are bound to the field's editor here.
#include <QString>
#include <functional>

class TnFormRegistro;

// Runs `handler` when the editor of `campo` receives the focus.
void TarvoLigarEntradaCampo(TnFormRegistro* form, const QString& campo, std::function<void()> handler);
// Runs `handler` when the user leaves the editor of `campo` after editing it.
// An error raised by the handler is shown and the focus returns to the editor.
void TarvoLigarSaidaCampo(TnFormRegistro* form, const QString& campo, std::function<void()> handler);
// Restricts what the user can type into the editor of `campo` to the
// characters of `aceitos`.
void TarvoLimitarCaracteres(TnFormRegistro* form, const QString& campo, const QString& aceitos);
// The text of the editor of `campo` (empty when the form has no such editor
// or it holds no text); `existe` tells whether an editor was found.
QString TarvoTextoEditor(TnFormRegistro* form, const QString& campo, bool* existe = nullptr);
// Adds `filtro` (an SQL condition) to the lookup filter of the link editor
// of `campo`.
void TarvoAcrescentarFiltroLookup(TnFormRegistro* form, const QString& campo, const QString& filtro);
