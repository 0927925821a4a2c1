/*
 * Splits a range of invoices into parts and runs the inherited generation and sending once for
 * each. When the range needs more than one part, it is first generated as a whole with
 * FSomenteConferirRps on, and a refusal there stops the run before anything is sent. The parts are
 * passed down through the process parameters, which are rewritten on every turn, together with the
 * current FNumeroLote.
 */
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSLimiteRps_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include <algorithm>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSAbrasfWSLimiteRps);

void TTarvoDPGerarArqRPSAbrasfWSLimiteRps::InicializarVariaveis()
{
    TTarvoDPGerarArqRPSAbrasfWS::InicializarVariaveis();
    FPodeIncrementarLote = false;
}

QString TTarvoDPGerarArqRPSAbrasfWSLimiteRps::PegarCertificadoAbrasf()
{
    // Executar clears this at the start, so each run chooses afresh and its parts share the
    // choice; an empty choice is not kept, and the next call chooses again.
    if (FCertificadoLimiteRps.isEmpty()) FCertificadoLimiteRps = EscolherCertificadoAbrasf();
    return FCertificadoLimiteRps;
}

int TTarvoDPGerarArqRPSAbrasfWSLimiteRps::PegarNroRPSLoteLimite()
{
    return PegarCodigoRaisMunicipioEscrit() == 4314902 ? 3 : 50;
}

bool TTarvoDPGerarArqRPSAbrasfWSLimiteRps::DeveIncrementarNumeroLote() { return true; }

int TTarvoDPGerarArqRPSAbrasfWSLimiteRps::PegarCodigoRaisMunicipioEscrit()
{
    const QVariant v = PegarValorCampo(
        QStringLiteral("MUNICIPIO MU join ESTAB ET on ET.SIGLAESTADO = MU.SIGLAESTADO and ET.CODIGOMUNIC = MU.CODIGOMUNIC "
                       "join ESCRITORIO ES on ES.CODIGOEMPRESA = ET.CODIGOEMPRESA and ES.CODIGOESTAB = ET.CODIGOESTAB "),
        QStringLiteral("MU.CODIGORAIS"),
        TnCondicao(QStringLiteral("ES.CODIGOESCRIT = ?"), {Param(QStringLiteral("pCodigoEscrit")).GetAsInteger()}));
    return VarToIntDef(v, 0);
}

bool TTarvoDPGerarArqRPSAbrasfWSLimiteRps::RpsDaFaixaAceitos(int AInicio, int AFinal)
{
    Param(QStringLiteral("pNumNotaInicio")).SetValue(QString::number(AInicio));
    Param(QStringLiteral("pNumNotaFinal")).SetValue(QString::number(AFinal));
    // Marks where the tree stood, so that the messages of a passed check can be dropped.
    const int mensagensAntes = MsgTree().Count();
    FSomenteConferirRps = true;
    bool temNotas = false;
    try {
        temNotas = PercorrerFaixa([this] { GerarLote(); });
    } catch (...) {
        // The flag must not survive a failure, or later lots would be generated but neither
        // written nor sent.
        FSomenteConferirRps = false;
        throw;
    }
    FSomenteConferirRps = false;
    // Errors in a range without invoices do not count as a refusal; the parts then run and report
    // them.
    if (FOcorreramErros && temNotas) {
        Msg(ntMsgAviso, QStringLiteral("Lote RPS não gerado."));
        return false;
    }
    // The parts say again what the check said of their invoices (a range
    // without any, each part).
    MsgTree().Manter(mensagensAntes);
    return true;
}

void TTarvoDPGerarArqRPSAbrasfWSLimiteRps::Executar()
{
    ValidarCarregarParametros();
    InicializarVariaveis();
    FCertificadoLimiteRps.clear();
    // Copied because the check and the loop overwrite the range parameters.
    const int inicio = FParNumNotaInicio, final = FParNumNotaFinal;
    int limite = PegarNroRPSLoteLimite();
    if (limite <= 0) limite = final;
    const bool umaPorVez = TnSistemasNfse::Sistema(PegarSistemaNFSe()).UmRpsPorLote;
    // At least 1, since a step of 0 would leave "de" where it is and the loop would not end.
    const int porLote = umaPorVez ? 1 : qMax(limite, 1);
    // Every RPS of the run is generated and checked before any lot goes: a
    // run with one refused sends none and uses up no lot number.
    if (FParCancelamento == 0 && final - inicio + 1 > porLote && !RpsDaFaixaAceitos(inicio, final)) return;
    int de = inicio;
    do {
        // With 50 per lot, invoices 1 to 120 go as 1-50, 51-100 and 101-120.
        const int ate = std::min(de + porLote - 1, final);
        Param(QStringLiteral("pNumNotaInicio")).SetValue(QString::number(de));
        Param(QStringLiteral("pNumNotaFinal")).SetValue(QString::number(ate));
        Param(QStringLiteral("pLote")).SetValue(FNumeroLote);
        TTarvoDPGerarArqRPSAbrasfWS::Executar();
        if (FParCancelamento == 0) {
            // Comes before the error test, so a part that failed moves the number on too; a
            // cancellation run leaves it alone.
            if (DeveIncrementarNumeroLote()) IncrementarNumeroLote();
            // A lot the provider's generator refused ends the run: the parts
            // after it do not go.
            if (FOcorreramErros && FQtdeRPSGerados > 0) break;
        }
        de = ate + 1;
    } while (de <= final);
}
