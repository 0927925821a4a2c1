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

void TTarvoDPGerarArqRPSAbrasfWSLimiteRps::Executar()
{
    ValidarCarregarParametros();
    InicializarVariaveis();
    FCertificadoLimiteRps.clear();
    const int inicio = FParNumNotaInicio, final = FParNumNotaFinal;
    int limite = PegarNroRPSLoteLimite();
    if (limite <= 0) limite = final;
    const bool umaPorVez = TnSistemasNfse::Sistema(PegarSistemaNFSe()).UmRpsPorLote;
    int de = inicio;
    do {
        const int ate = std::min(de + limite - 1, final);
        Param(QStringLiteral("pNumNotaInicio")).SetValue(QString::number(de));
        Param(QStringLiteral("pNumNotaFinal")).SetValue(QString::number(umaPorVez ? de : ate));
        Param(QStringLiteral("pLote")).SetValue(FNumeroLote);
        TTarvoDPGerarArqRPSAbrasfWS::Executar();
        if (FParCancelamento == 0 && DeveIncrementarNumeroLote()) IncrementarNumeroLote();
        de += umaPorVez ? 1 : limite;
    } while (de <= final);
}
