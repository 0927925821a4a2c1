#pragma once
// Base of the service objects through which the NFS-e processes send one
// request to a web service and receive its answer.
#include "nSuiteGlobal.h"
#include <QString>

class NSUITE_EXPORT TWsdlServico {
public:
    TWsdlServico(QString url, QString descr, QString pathLog, bool mostrarExceptionPadrao = true);
    virtual ~TWsdlServico();

    QString Url;
    QString Descr;    // names the exchange's log files
    QString PathLog;  // the log folder
    // Kept for the callers that set it; errors always reach the caller.
    bool MostrarExceptionPadrao = true;

    // The exchange: the answer text. The base has none (raises).
    virtual QString Chamar(const QString& xml);
    // Chamar, then GravarArquivoResponse of the answer; the answer.
    virtual QString ChamarAndLog(const QString& xml);
    // Writes the answer into PegarNomeArqLogResponse (in the encoding its
    // declaration names, secrets masked).
    virtual void GravarArquivoResponse(const QString& resposta);
    // <PathLog>/<Descr>_response.xml.
    QString PegarNomeArqLogResponse() const;
};

inline const QString SnWsdlServicoSemChamar = QStringLiteral("O serviço \"%s\" não implementa a chamada.");
