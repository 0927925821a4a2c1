/*
 * Describes the tail of a 400-position return line and carries its values into a row. The reading
 * step finds amounts by the names the field table gives, so both must change together. The paid
 * amount then decides between applying a payment and listing the row with a message.
 */
#include "remittance/TarvoRemDestCNAB400Linha_U.h"
#include "remittance/TarvoDMRemessa_U.h"

using namespace larguraFixa;

// The first field fills the gap before 109, so `inicio` must be below 109: 74 gives 35 positions,
// 74-108.
QList<TnCampoFixo> CamposRetornoLinha400(int inicio)
{
    return {
        Texto("uso do banco", inicio, 109 - inicio),
        Texto("ocorrência", 109, 2),
        Data("data do crédito", 111, TnFormatoData::DDMMAA),
        Texto("dados do título", 117, 36),
        Valor("valor do título", 153, 13),
        Texto("uso do banco 2", 166, 62),
        Valor("abatimento", 228, 13),
        Valor("desconto", 241, 13),
        Valor("valor pago", 254, 13),
        Valor("juros", 267, 13),
        Texto("uso do banco 3", 280, 115),
        Numero("sequência", 395, 6),
    };
}

void TTarvoRemDestCNAB400Linha::LerValoresLinha(TnDetalheRetorno& d) const
{
    const TnLinhaFixa& ln = d.Linha;
    d.Ocorrencia = ln.Texto("ocorrência");
    LerDataPagamento(d, ln, QStringLiteral("data do crédito"));
    d.ValorTitulo = ln.Valor("valor do título");
    d.Abatimento = ln.Valor("abatimento");
    d.Desconto = ln.Valor("desconto");
    d.Pago = ln.Valor("valor pago");
    d.Juro = ln.Valor("juros");
}

void TTarvoRemDestCNAB400Linha::PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r)
{
    r.CodigoBanco = CodigoBancoLinha();
    r.NossoNumero = d.NossoNumero;
}

void TTarvoRemDestCNAB400Linha::AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                                      TnRegistroRemessa& r)
{
    // Same test as LiquidaTitulo; at zero this method leaves `r` untouched.
    if (d.Pago > Decimal(0)) AplicarPagamento(r, c.ValorCR, d.Pago, d.Juro, d.Desconto, d.Abatimento);
}

void TTarvoRemDestCNAB400Linha::RecusarLinha(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c)
{
    // Nothing paid: listed, never posted.
    Registro.ValorCR = Decimal(0);
    Registro.TipoInscr = TTarvoDMRemessa::stNaoPostar;
    // Occurrence and document go in one arg call, so a "%4" inside the occurrence text is not
    // replaced.
    SetMensagem(QStringLiteral("%1, linha %2: ocorrência %3 do documento %4 sem valor pago; não baixado.")
                    .arg(FArquivoRetorno)
                    .arg(d.Linha.Numero())
                    .arg(d.Ocorrencia, c.NumeroDctoCR),
                ntMsgInformacao);
}
