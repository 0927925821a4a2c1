/*
 * Gives a web service exchange its shared frame: a derived class supplies the call, and the answer
 * can be kept on disk. ChamarAndLog runs the virtual Chamar, then passes the answer to
 * GravarArquivoResponse before returning it. Chamar must be overridden, since the base one raises.
 */
#include "nfse/nWsdlServico.h"
#include "net/nEnviarSoap.h"
#include "net/nMascaraLog.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QFile>

TWsdlServico::TWsdlServico(QString url, QString descr, QString pathLog, bool mostrarExceptionPadrao)
    : Url(std::move(url)), Descr(std::move(descr)), PathLog(std::move(pathLog)), MostrarExceptionPadrao(mostrarExceptionPadrao)
{
}

TWsdlServico::~TWsdlServico() = default;

QString TWsdlServico::Chamar(const QString&)
{
    throw EnException(FormatarTexto(SnWsdlServicoSemChamar, {Descr}));
}

QString TWsdlServico::ChamarAndLog(const QString& xml)
{
    const QString resposta = Chamar(xml);
    GravarArquivoResponse(resposta);
    return resposta;
}

void TWsdlServico::GravarArquivoResponse(const QString& resposta)
{
    // A blank PathLog turns logging off.
    if (PathLog.trimmed().isEmpty()) return;
    QDir dir(PathLog);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        throw EnException(FormatarTexto(SnSoapPastaLog, {PathLog}));
    QFile f(PegarNomeArqLogResponse());
    // The name depends on PathLog and Descr alone, so a new answer replaces the previous one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EnException(FormatarTexto(SnSoapGravarLog, {f.fileName()}));
    f.write(CodificarComoDeclarado(MascararSegredosLog(resposta)));
}

QString TWsdlServico::PegarNomeArqLogResponse() const
{
    return QDir(PathLog).filePath(Descr + QStringLiteral("_response.xml"));
}
