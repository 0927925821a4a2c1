#pragma once
// The grid of a process whose rows the user marks ("Sim"/"Não"): a toolbar
// button opening a popup of marking actions, optionally a generation button,
// and the keys S, N and Enter (double click as Enter) on the grid. The
// visual part sits in TarvoGradeMarcacao_ui.cpp.
#include "core/nGanchos.h"
#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class TnFormProcesso;
class TnClientDataSet;

struct TnGradeMarcacao {
    TnClientDataSet* DataSet = nullptr;
    // The toolbar button that drops the popup down (Ctrl+Ins).
    QString NomeBotao, CaptionBotao, DicaBotao;
    QList<QPair<QString, std::function<void()>>> Popup;
    // A key on the current row (S, N, Enter); false when not handled.
    std::function<bool(QChar)> Tecla;
    // Further letter keys (upper case) that reach Tecla too.
    QString OutrasLetras;
    // Enter in this column moves to the neighbouring column instead (empty: none).
    QString CampoEdicao;
    // A second button (F4) with its caption; none when empty.
    QString CaptionGerar;
    std::function<void()> Gerar;
    // A button (Ctrl+Del) that clears the current row; none when empty.
    QString CaptionLimpar, DicaLimpar;
    std::function<void()> Limpar;
    // A "Cancelar" button that drops the user's marks; none when empty.
    std::function<void()> Cancelar;
};

// Adds the above to the form's grid (made by CriarGrade before).
inline const TnGancho<void(TnFormProcesso* form, const TnGradeMarcacao& g)>
    GanchoGradeMarcacao{"TnGradeMarcacao", "Configurar"};
