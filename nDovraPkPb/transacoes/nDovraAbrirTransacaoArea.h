#pragma once
// Opens a stored transaction for maintenance in the work area's transaction
// tab (the work area created by name, or the open one). Queries that list
// transactions (conference, account ledger) open their lines through it.
// The opening can be replaced (tests); the previous one is returned.
#include <QDate>
#include <functional>

using TnAbrirTransacaoArea = std::function<void(int escrit, int codigo, int finalidade, const QDate& data)>;

void AbrirTransacaoNaAreaTrabalho(int escrit, int codigo, int finalidade, const QDate& data);
TnAbrirTransacaoArea SetAbrirTransacaoNaAreaTrabalho(TnAbrirTransacaoArea f);
