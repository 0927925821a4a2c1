#include "remittance/TarvoRemDestCEFSIGCB400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nTexto.h"

static const TnRegistroDestinoRemessa<TTarvoRemDestCEFSIGCB400> registroCefSigcb400("TTarvoRemDestCEFSIGCB400");

qint64 TTarvoRemDestCEFSIGCB400::PegarNossoNumeroLinha(const QString& linha)
{
    return LimparStrToInteger(linha.mid(64, 9), QStringLiteral("0")).toLongLong();
}
