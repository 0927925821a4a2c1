#pragma once
// The history-text editor of a complement field (nDovraTextoHistorico.h), for
// the visual code; non-visual code reaches it through GanchoTextoHistorico.
#include <QStringList>
#include <functional>

class TnFormRegistro;

void ConfigurarTextoHistorico(TnFormRegistro* form, const QString& campo, std::function<QString()> historico,
                              const QStringList& marcadores);
