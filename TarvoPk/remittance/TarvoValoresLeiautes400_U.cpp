#include "remittance/TarvoValoresLeiautes400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestBANCOOB400_U.h"
#include "remittance/TarvoRemDestBANRISUL400_U.h"
#include "remittance/TarvoRemDestBB240_U.h"
#include "remittance/TarvoRemDestCEF240_U.h"
#include "remittance/TarvoRemDestBRADESCO_U.h"
#include "remittance/TarvoRemDestITAU400_U.h"
// CNAB 240 layouts handed values by the processes.
#include "remittance/TarvoRemDestBANCOOB240_U.h"
#include "remittance/TarvoRemDestCECRED240_U.h"
#include "remittance/TarvoRemDestSANTANDER240_U.h"
#include "remittance/TarvoRemDestUnicred240_U.h"

namespace TarvoValoresLeiautes400 {

namespace {
int inteiro(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}
} // namespace

void EntregarRemessa(TnDestinoRem& destino, int leiaute, const TnParametroTexto& parametro)
{
    const TnOpcoesLeiaute& opcoes = TarvoLeiautesRemessa::Opcoes(leiaute);
    if (auto* bancoob = dynamic_cast<TTarvoRemDestBANCOOB400*>(&destino)) {
        bancoob->SetIdentificacaoOcorrencia(parametro("pIdentificacaoOcorrencia").trimmed());
    } else if (auto* bradesco = dynamic_cast<TTarvoRemDestBRADESCO*>(&destino)) {
        bradesco->SetLeiaute(leiaute);
        bradesco->SetIdentificacaoOcorrencia(opcoes.PedeOcorrencia ? parametro("pIdentificacaoOcorrencia").trimmed()
                                                           : QStringLiteral("01"));
    } else if (auto* itau = dynamic_cast<TTarvoRemDestITAU400*>(&destino)) {
        itau->SetDiaCobrancaMulta(inteiro(parametro("pDiaCobrancaMulta")));
    } else if (auto* banrisul = dynamic_cast<TTarvoRemDestBANRISUL400*>(&destino)) {
        banrisul->SetAceite(static_cast<quint8>(inteiro(parametro("pAceite"))));
    } else if (auto* bb = dynamic_cast<TTarvoRemDestBB240*>(&destino)) {
        bb->Carteira = inteiro(parametro("pCarteira"));
        bb->VariacaoCarteira = inteiro(parametro("pVariacao"));
    } else if (auto* santander = dynamic_cast<TTarvoRemDestSANTANDER240*>(&destino)) {
        santander->FDiaCobrancaMulta = inteiro(parametro("pDiaCobrancaMulta"));
    } else if (auto* bancoob240 = dynamic_cast<TTarvoRemDestBANCOOB240*>(&destino)) {
        bancoob240->Leiaute = leiaute;
        bancoob240->DiaCobrancaMulta = inteiro(parametro("pDiaCobrancaMulta"));
        if (opcoes.PedeNegativacao) {
            bancoob240->FormaNegativacao = static_cast<TnFormaNegativacao>(inteiro(parametro("pFormaNegativacao")));
            bancoob240->NumeroDiasNegativacaoAutomatica = inteiro(parametro("pNegativacaoDias"));
        }
    } else if (auto* unicred240 = dynamic_cast<TTarvoRemDestUnicred240*>(&destino)) {
        const QString ocorrencia = parametro("pIdentificacaoOcorrencia").trimmed();
        unicred240->IdentificacaoOcorrencia = ocorrencia.isEmpty() ? QStringLiteral("01") : ocorrencia;
    }
}

void EntregarRetorno(TnDestinoRem& destino, const TnParametroTexto& parametro)
{
    const bool tarifa = parametro("pImportarTarifa").trimmed() == QStringLiteral("1");
    if (auto* itau = dynamic_cast<TTarvoRemDestITAU400*>(&destino)) {
        itau->SetImportarTarifa(tarifa);
    } else if (auto* bb = dynamic_cast<TTarvoRemDestBB240*>(&destino)) {
        bb->ContCharConvenio = inteiro(parametro("pConvenioSeisDigitos")) != 0 ? 6 : 7;
        bb->ImportarTarifa = tarifa;
    } else if (auto* cef = dynamic_cast<TTarvoRemDestCEF240*>(&destino)) {
        cef->ImportarTarifa = tarifa;
    } else if (auto* ailos = dynamic_cast<TTarvoRemDestCECRED240*>(&destino)) {
        ailos->ContCharConvenio = 8;
    } else if (auto* unicred240 = dynamic_cast<TTarvoRemDestUnicred240*>(&destino)) {
        unicred240->ImportarTarifa = tarifa;
    }
}

} // namespace TarvoValoresLeiautes400
