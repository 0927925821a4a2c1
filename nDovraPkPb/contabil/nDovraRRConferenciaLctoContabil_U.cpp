#include "nDovraRRConferenciaLctoContabil_U.h"
#include "nDovraDPGerarContabilizacao_U.h"
#include "core/nTexto.h"

QList<QStringList> TnDovraRRConferenciaLctoContabil::MontarLinhas()
{
    const auto data = [this](const char* nome) {
        return QDate::fromString(Param(QString::fromLatin1(nome)).GetAsString().trimmed(), QStringLiteral("dd/MM/yyyy"));
    };
    const int escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed().toInt();
    QList<QStringList> linhas;
    for (const QString& parte : Param(QStringLiteral("pTipo")).GetAsString().split(u';', Qt::SkipEmptyParts)) {
        const int tipo = parte.trimmed().toInt();
        for (const auto& o : TnDovraDPGerarContabilizacao::OrigensDivergentes(tipo, escrit, data("pDataInicial"), data("pDataFinal")))
            linhas << QStringList{TnDovraDPGerarContabilizacao::NomeTipo(tipo), o.Chave, FormatarValor(o.Debito),
                                  FormatarValor(o.Credito)};
    }
    return linhas;
}
