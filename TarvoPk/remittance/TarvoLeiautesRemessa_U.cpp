/*
 * Maps a layout number and a bank to the destination object that handles the bank's file. Two
 * tables built on first use, one for sending and one for returning, hold each layout's caption,
 * number, banks and destination class name; sending rows also carry the options the layout offers.
 * A separate registry links class names to factories, and a class has to be registered there
 * before a CriarDestino call can build it. ItensRemessa and ItensRetorno turn the tables into
 * choice lists, Opcoes and RecusaRemessa work from the chosen sending number, and the CriarDestino
 * functions go from number to class name to factory. Sending and return numbers are separate
 * series, so a number means something only together with its table.
 */
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestRetorno_U.h"
#include "core/nExceptions.h"
#include <QHash>

// Thrown as it stands by ClasseRemessa when no row joins the chosen layout with the bank; it has
// no placeholder to fill.
QString TarvoSCaixaContaLayout()
{
    return QStringLiteral("O leiaute escolhido não pertence ao banco da conta caixa informada. "
                          "Escolha o leiaute do banco da conta caixa.");
}

// The %1 takes the layout's caption, or the bare number when the return table does not know the
// layout. Callers go through indisponivel, which fills it.
QString TarvoSLeiauteIndisponivel() { return QStringLiteral("Leiaute \"%1\" ainda não disponível."); }

namespace TarvoLeiautesRemessa {

namespace {

// The registry behind RegistrarDestino, RemoverDestino, DestinoDisponivel and both CriarDestino
// functions. It is handed out by reference, so a change made through one of them is seen by the
// others. Nothing here locks it, so registering must not run at the same time as another use.
QHash<QString, TnFabricaDestino>& fabricas()
{
    // A local static is built at the first call, so a registration made while other static objects
    // are still being initialised already finds a constructed table. A namespace-level variable
    // would depend on the initialisation order between source files.
    static QHash<QString, TnFabricaDestino> f;
    return f;
}

// The noreturn mark matters to the callers: they dereference the factory iterator right after the
// test that leads here, which is valid only because this call cannot come back.
[[noreturn]] void indisponivel(const QString& caption)
{
    throw EnException(TarvoSLeiauteIndisponivel().arg(caption));
}

} // namespace

namespace {

// ---------------------------------------------------------------- choices

// The title species of each layout.
TnItensParam especiesBB240() { return {{QStringLiteral("CH - Cheque=1"), QStringLiteral("DM - Duplicata Mercantil=2"), QStringLiteral("DMI - Duplicata Mercantil p/ Indicação=3"), QStringLiteral("DS - Duplicata de Serviço=4"), QStringLiteral("DSI - Duplicata de Serviço p/ Indicação=5"), QStringLiteral("DR - Duplicata Rural=6"), QStringLiteral("LC - Letra de Cambio=7"), QStringLiteral("NCC - Nota de Credito Comercial=8"), QStringLiteral("NCE - Nota de Credito A Exportação=9"), QStringLiteral("NCI - Nota de Credito Industrial=10"), QStringLiteral("NCR - Nota de Credito Rural=11"), QStringLiteral("NP - Nota Promissória=12"), QStringLiteral("NPR - Nota Promissória Rural=13"), QStringLiteral("TM - Triplicata Mercantil=14"), QStringLiteral("TS - Triplicata de Serviço=15"), QStringLiteral("NS - Nota de Seguro=16"), QStringLiteral("RC - Recibo=17"), QStringLiteral("FAT - Fatura=18"), QStringLiteral("ND - Nota de Debito=19"), QStringLiteral("AP - Apólice de Seguro=20"), QStringLiteral("ME - Mensalidade Escolar=21"), QStringLiteral("PC - Parcela de Consorcio=22"), QStringLiteral("Outros=23")}, QStringLiteral("2")}; }
// Each entry is the caption, an equals sign and the code; the last string repeats the code of one
// of the entries. This list matches the BB 240 one except for Outros, which is 99 here and 23
// there, so the two cannot be merged.
TnItensParam especiesCEF240() { return {{QStringLiteral("CH - Cheque=1"), QStringLiteral("DM - Duplicata Mercantil=2"), QStringLiteral("DMI - Duplicata Mercantil p/ Indicação=3"), QStringLiteral("DS - Duplicata de Serviço=4"), QStringLiteral("DSI - Duplicata de Serviço p/ Indicação=5"), QStringLiteral("DR - Duplicata Rural=6"), QStringLiteral("LC - Letra de Cambio=7"), QStringLiteral("NCC - Nota de Credito Comercial=8"), QStringLiteral("NCE - Nota de Credito A Exportação=9"), QStringLiteral("NCI - Nota de Credito Industrial=10"), QStringLiteral("NCR - Nota de Credito Rural=11"), QStringLiteral("NP - Nota Promissória=12"), QStringLiteral("NPR - Nota Promissória Rural=13"), QStringLiteral("TM - Triplicata Mercantil=14"), QStringLiteral("TS - Triplicata de Serviço=15"), QStringLiteral("NS - Nota de Seguro=16"), QStringLiteral("RC - Recibo=17"), QStringLiteral("FAT - Fatura=18"), QStringLiteral("ND - Nota de Debito=19"), QStringLiteral("AP - Apólice de Seguro=20"), QStringLiteral("ME - Mensalidade Escolar=21"), QStringLiteral("PC - Parcela de Consorcio=22"), QStringLiteral("Outros=99")}, QStringLiteral("2")}; }
// This numbering is the 400 layout's own: 2 is Nota Promissória here but Duplicata Mercantil in
// the CEF 240 list, so a code kept from one layout must not be reused in the other.
TnItensParam especiesCEF400() { return {{QStringLiteral("DM - Duplicata Mercantil=1"), QStringLiteral("NP - Nota Promissória=2"), QStringLiteral("DS - Duplicata de Prestação de Serviços=3"), QStringLiteral("NS - Nota de Seguro=5"), QStringLiteral("LC - Letra de Câmbio=6"), QStringLiteral("OU - Outros=9")}, QStringLiteral("2")}; }
// The codes agree with the BB 240 list, but 18 and everything above 20 are not offered, so there
// is no Outros entry to fall back on.
TnItensParam especiesReal240() { return {{QStringLiteral("CH - Cheque=1"), QStringLiteral("DM - Duplicata Mercantil=2"), QStringLiteral("DMI - Duplicata Mercantil p/ Indicação=3"), QStringLiteral("DS - Duplicata de Serviço=4"), QStringLiteral("DSI - Duplicata de Serviço p/ Indicação=5"), QStringLiteral("DR - Duplicata Rural=6"), QStringLiteral("LC - Letra de Câmbio=7"), QStringLiteral("NCC - Nota de Crédito Comercial=8"), QStringLiteral("NCE - Nota de Crédito a Exportação=9"), QStringLiteral("NCI - Nota de Crédito Industrial=10"), QStringLiteral("NCR - Nota de Crédito Rural=11"), QStringLiteral("NP - Nota Promissória=12"), QStringLiteral("NPR - Nota Promissória Rural=13"), QStringLiteral("TM - Triplicata Mercantil=14"), QStringLiteral("TS - Triplicata de Serviço=15"), QStringLiteral("NS - Nota de Seguro=16"), QStringLiteral("RC - Recibo=17"), QStringLiteral("ND - Nota de Débito=19"), QStringLiteral("AP - Apólice de Seguro=20")}, QStringLiteral("2")}; }
// The codes are letters and F is skipped, so they have to be handled as text and cannot be worked
// out from an entry's position.
TnItensParam especiesSicredi400() { return {{QStringLiteral("Duplicata Mercantil por Indicação (DMI)=A"), QStringLiteral("Duplicata Rural (DR)=B"), QStringLiteral("Nota Promissória (NP)=C"), QStringLiteral("Nota Promissória Rural (NR)=D"), QStringLiteral("Nota de Seguros (NS)=E"), QStringLiteral("Recibo (RC)=G"), QStringLiteral("Letra de Câmbio (LC)=H"), QStringLiteral("Nota de Débito (ND)=I"), QStringLiteral("Duplicata de Serviço por Indicação (DSI)=J"), QStringLiteral("Outros (OS)=K")}, QStringLiteral("A")}; }
// Goes into EspeciesBancoEmite of layout 9, beside especiesBesc in Especies. Both lists name the
// same species in the same order, so an entry added to one needs its counterpart in the other.
TnItensParam especiesBescBancoEmite() { return {{QStringLiteral("Duplicata=1"), QStringLiteral("Nota  Promissória=2"), QStringLiteral("Nota  de  Seguro=3"), QStringLiteral("Cobrança  Seriada=4"), QStringLiteral("Recibo=5"), QStringLiteral("Letra  de  Câmbio=10"), QStringLiteral("Duplicata  Prestação  de  Serviço=11"), QStringLiteral("Outros=99")}, QStringLiteral("1")}; }
// The codes are those of especiesBescBancoEmite plus 20, as in 1 and 21 or 11 and 31, except
// Outros, which goes from 99 to 39. Adding 20 is therefore no substitute for the second list.
TnItensParam especiesBesc() { return {{QStringLiteral("Duplicata=21"), QStringLiteral("Nota Promissória=22"), QStringLiteral("Nota de Seguro=23"), QStringLiteral("Cobrança Seriada=24"), QStringLiteral("Recibo=25"), QStringLiteral("Letra de Câmbio=30"), QStringLiteral("Duplicata Prestação de Serviço=31"), QStringLiteral("Outros=39")}, QStringLiteral("21")}; }
// Duplicata de Serviço is 11 here and 12 in the Bradesco list, where 11 is Nota de Débito,
// although the codes 1, 2, 5, 10 and 99 agree.
TnItensParam especiesUnibanco400() { return {{QStringLiteral("DM - Duplicata Mercantil=1"), QStringLiteral("NP - Nota Promissória=2"), QStringLiteral("RC - Recibo=5"), QStringLiteral("LC - Letra de Cambio=10"), QStringLiteral("DS - Duplicata de Serviço=11"), QStringLiteral("Outros=99")}, QStringLiteral("1")}; }
// Shared by layouts 15, 16, 32 and 35, so a change reaches the Unicred 400 layout as well as the
// Bradesco ones. The last string is 12, Duplicata de Serviço, and not the first entry.
TnItensParam especiesBradesco400() { return {{QStringLiteral("Duplicata=1"), QStringLiteral("Nota Promissória=2"), QStringLiteral("Nota de Seguro=3"), QStringLiteral("Cobrança Seriada=4"), QStringLiteral("Recibo=5"), QStringLiteral("Letras de Câmbio=10"), QStringLiteral("Nota de Débito=11"), QStringLiteral("Duplicata de Serviço=12"), QStringLiteral("Outros=99")}, QStringLiteral("12")}; }
// A subset of the BB 240 list with the same codes: 2, 4, 12, 17 and 20.
TnItensParam especiesSantander240() { return {{QStringLiteral("DM - Duplicata Mercantil=2"), QStringLiteral("DS - Duplicata de Serviço=4"), QStringLiteral("NP - Nota Promissória=12"), QStringLiteral("RC - Recibo=17"), QStringLiteral("AP - Apólice de Seguro=20")}, QStringLiteral("2")}; }
// Follows its own numbering: Duplicata de Serviço is 8 and Letra de Câmbio 9, where the Bradesco
// list has 12 and 10.
TnItensParam especiesItau400() { return {{QStringLiteral("Duplicata Mercantil=1"), QStringLiteral("Nota Promissória=2"), QStringLiteral("Nota de Seguro=3"), QStringLiteral("Mensalidade Escolar=4"), QStringLiteral("Recibo=5"), QStringLiteral("Contrato=6"), QStringLiteral("Cosseguros=7"), QStringLiteral("Duplicata de Serviço=8"), QStringLiteral("Letra de Câmbio=9"), QStringLiteral("Nota de Débitos=13"), QStringLiteral("Documento de Dívida=15"), QStringLiteral("Encargos Condominiais=16"), QStringLiteral("Conta de Prestação de Serviços=17"), QStringLiteral("Diversos=99")}, QStringLiteral("1")}; }
// Takes its codes from the same series as the BB 240 list with gaps at 1, 3, 5, 9, 11, 14, 15 and
// 18, and closes with Outros as 99 instead of 23.
TnItensParam especiesHSBC240() { return {{QStringLiteral("DM - DUPLICATA MERCANTIL=2"), QStringLiteral("DS - DUPLICATA DE SERVIÇO=4"), QStringLiteral("DR - DUPLICATA RURAL=6"), QStringLiteral("LC - LETRA DE CÂMBIO=7"), QStringLiteral("NCC - NOTA DE CRÉDITO COMERCIAL=8"), QStringLiteral("NCI - NOTA DE CRÉDITO INDUSTRIAL=10"), QStringLiteral("NP - NOTA PROMISSÓRIA=12"), QStringLiteral("NPR - NOTA PROMISSÓRIA RURAL=13"), QStringLiteral("NS - NOTA DE SEGURO=16"), QStringLiteral("RC - RECIBO=17"), QStringLiteral("ND - NOTA DE DÉBITO=19"), QStringLiteral("AP - APÓLICE DE SEGURO=20"), QStringLiteral("OUTROS=99")}, QStringLiteral("2")}; }
// Two-letter codes instead of numbers. They do not always follow the caption's initials: Nota de
// Seguro is SG and Dívida Ativa do Município is DP.
TnItensParam especiesBB250() { return {{QStringLiteral("Apólice de Seguro=AP"), QStringLiteral("Dívida Ativa da União=DU"), QStringLiteral("Dívida Ativa do Estado=DE"), QStringLiteral("Dívida Ativa do Município=DP"), QStringLiteral("Duplicata Mercantil=DM"), QStringLiteral("Duplicata de Prest. Serviço=DS"), QStringLiteral("Letra de Cambio=LC"), QStringLiteral("Nota de Débito=ND"), QStringLiteral("Recibo=RC"), QStringLiteral("Nota de Seguro=SG"), QStringLiteral("Nota Promissoria=NP")}, QStringLiteral("DM")}; }
// Shared by layouts 26, 28 and 29. The codes keep a leading zero, so "02" here is a different
// string from the "2" of the other 240 lists, and the last string must be written the same way to
// match its entry. Code 20 is Nota de Serviço here, while the BB 240 list uses it for Apólice de
// Seguro.
TnItensParam especiesSicoob240() { return {{QStringLiteral("DM – Duplicata Mercantil=02"), QStringLiteral("DS – Duplicata de Serviço=04"), QStringLiteral("DSI - Duplicata de serviço p/ Indicação=05"), QStringLiteral("LC – Letra de Câmbio=07"), QStringLiteral("NP – Nota Promissória=12"), QStringLiteral("RC – Recibo=17"), QStringLiteral("ND – Nota de Débito=19"), QStringLiteral("NS – Nota de Serviço=20"), QStringLiteral("Outros=99")}, QStringLiteral("02")}; }
// Two-digit codes. Up to 22 they mean the same as in the BB 240 list, but 23 is Nota Fiscal here
// and Outros there.
TnItensParam especiesAilos240() { return {{QStringLiteral("CH - Cheque=01"), QStringLiteral("DM - Duplicata Mercantil=02"), QStringLiteral("DMI - Duplicata Mercantil p/ Indicação=03"), QStringLiteral("DS - Duplicata de Serviço=04"), QStringLiteral("DSI - Duplicata de Serviço p/ Indicação=05"), QStringLiteral("DR - Duplicata Rural=06"), QStringLiteral("LC - Letra de Câmbio=07"), QStringLiteral("NCC - Nota de Crédito Comercial=08"), QStringLiteral("NCE - Nota de Crédito a Exportação=09"), QStringLiteral("NCI - Nota de Crédito Industrial=10"), QStringLiteral("NCR - Nota de Crédito Rural=11"), QStringLiteral("NP - Nota Promissória=12"), QStringLiteral("NPR - Nota Promissória Rural=13"), QStringLiteral("TM - Triplicata Mercantil=14"), QStringLiteral("TS - Triplicata de Serviço=15"), QStringLiteral("NS - Nota de Seguro=16"), QStringLiteral("RC - Recibo=17"), QStringLiteral("FAT - Fatura=18"), QStringLiteral("ND - Nota de Débito=19"), QStringLiteral("AP - Apólice de Seguro=20"), QStringLiteral("ME - Mensalidade Escolar=21"), QStringLiteral("PC - Parcela de Consórcio=22"), QStringLiteral("NF - Nota Fiscal=23"), QStringLiteral("DD - Documento de Dívida=24"), QStringLiteral("CPR - Cédula de Produto Rural =25"), QStringLiteral("WA - Warrant=26"), QStringLiteral("DAE - Dívida Ativa de Estado=27"), QStringLiteral("DAM - Dívida Ativa de Município=28"), QStringLiteral("DAU - Dívida Ativa da União=29"), QStringLiteral("EC - Encargos Condominais=30"), QStringLiteral("OU - Outros=99")}, QStringLiteral("02")}; }
// Recibo is 03 and Nota de Seguro 05, the reverse of what the Bradesco list does with 3 and 5.
TnItensParam especiesMercantil400() { return {{QStringLiteral("Duplicata Mercantil=01"), QStringLiteral("Nota Promissória=02"), QStringLiteral("Recibo=03"), QStringLiteral("Nota de Seguro=05"), QStringLiteral("Duplicata de Prestação de Serviços=06"), QStringLiteral("Outros Documentos=07"), QStringLiteral("Desconto Escritural=09")}, QStringLiteral("01")}; }
// Outros is 19 here and not the 99 that many of the other lists use.
TnItensParam especiesNordeste400() { return {{QStringLiteral("DM - Duplicata Mercantil=01"), QStringLiteral("NP - Nota Promissória=02"), QStringLiteral("CH - Cheque=03"), QStringLiteral("Carnê=04"), QStringLiteral("RC - Recibo=05"), QStringLiteral("DS - Duplicata de Prestação de Serviços=06"), QStringLiteral("OU - Outros Documentos=19")}, QStringLiteral("01")}; }
// Differs from especiesBradesco400 although layout 39 is also for bank 237: Recibo is 03 instead
// of 5, the codes have two digits, and the last string is 01 instead of 12.
TnItensParam especiesSicoobBradesco400() { return {{QStringLiteral("Duplicata=01"), QStringLiteral("Nota Promissória=02"), QStringLiteral("Recibo=03"), QStringLiteral("Letra de Câmbio=10"), QStringLiteral("Nota de Débito=11"), QStringLiteral("Duplicata de Serviço=12"), QStringLiteral("Outros=99")}, QStringLiteral("01")}; }
// Duplicata de Serviços is 09 here, where the Bradesco and Uniprime lists use 12.
TnItensParam especiesSafra400() { return {{QStringLiteral("Duplicata Mercantil=01"), QStringLiteral("Nota Promissória=02"), QStringLiteral("Nota de Seguro=03"), QStringLiteral("Recibo=05"), QStringLiteral("Duplicata de Serviços=09")}, QStringLiteral("01")}; }
// The Bradesco codes written with two digits, with Boleto de Proposta as 30 added and Duplicata
// Mercantil, 01, as the last string.
TnItensParam especiesUniprime400() { return {{QStringLiteral("Duplicata Mercantil=01"), QStringLiteral("Nota Promissória=02"), QStringLiteral("Nota de Seguro=03"), QStringLiteral("Cobrança Seriada=04"), QStringLiteral("Recibo=05"), QStringLiteral("Letras de Câmbio=10"), QStringLiteral("Nota de Débito=11"), QStringLiteral("Duplicata de Serviço=12"), QStringLiteral("Boleto de Proposta=30"), QStringLiteral("outros=99")}, QStringLiteral("01")}; }

// The occurrences of the layouts that ask one and state their own.
TnItensParam ocorrenciasBancoob400() { return {{QStringLiteral("Registro de Títulos=01"), QStringLiteral("Solicitação de Baixa=02"), QStringLiteral("Concessão de Abatimento=04"), QStringLiteral("Cancelamento de Abatimento=05"), QStringLiteral("Alteração de Vencimento=06"), QStringLiteral("Alteração de Seu Número=08"), QStringLiteral("Instrução para Protestar=09"), QStringLiteral("Instrução para Sustar Protesto=10"), QStringLiteral("Instrução para Dispensar Juros=11"), QStringLiteral("Alteração de Pagador=12"), QStringLiteral("Alteração de Outros Dados=31"), QStringLiteral("Baixa - Pagamento Direto ao Beneficiário=34")}, QStringLiteral("01")}; }
// Used by layout 32 only. The Unicred 240 layout has a list of its own because the same request
// can carry another code there.
TnItensParam ocorrenciasUnicred400() { return {{QStringLiteral("Remessa=01"), QStringLiteral("Pedido de baixa=02"), QStringLiteral("Concessão de Abatimento=04"), QStringLiteral("Cancelamento de Abatimento=05"), QStringLiteral("Alteração de vencimento=06"), QStringLiteral("Alteração de Seu Número=08"), QStringLiteral("Alteração de outros dados (Alteração de dados do pagador)=31")}, QStringLiteral("01")}; }
// Only 01, 02 and 06 are shared with the 400 list. A change of Seu Número is 22 here and 08 there,
// and a change of the payer's data is 23 here and 31 there.
TnItensParam ocorrenciasUnicred240() { return {{QStringLiteral("Entrada de Títulos - Remessa=01"), QStringLiteral("Pedido de Baixa=02"), QStringLiteral("Alteração de Vencimento=06"), QStringLiteral("Protestar=09"), QStringLiteral("Sustar Protesto e Manter em Carteira=11"), QStringLiteral("Alteração número controle do Participante - de Seu número=22"), QStringLiteral("Alterar dados do Pagador=23"), QStringLiteral("Sustar Protesto e Baixar Título=25"), QStringLiteral("Protesto automático=26"), QStringLiteral("Alteração de Carteira=40")}, QStringLiteral("01")}; }

TnItensParam postagemBB250()
{
    // Layout 24 states its own postal codes, which are numbers, unlike the S and N of
    // TarvoItensLeiaute::Postagem.
    return {{QStringLiteral("Bloqueto Envelopado e Expedido pelo BB=01"), QStringLiteral("Bloqueto Aberto e Devolvido ao Cliente=02"),
             QStringLiteral("Bloqueto Envelopado e Devolvido ao Cliente=03")},
            QStringLiteral("01")};
}
TnItensParam postagemSigcb()
{
    // One-digit codes from 0 to 4 for layout 27. The last string is 1, the post, and not the first
    // entry.
    return {{QStringLiteral("Postagem pelo Cedente=0"), QStringLiteral("Sacado via Correios=1"),
             QStringLiteral("Cedente via Agência CAIXA=2"), QStringLiteral("Sacado via e-mail=3"),
             QStringLiteral("Sacado via SMS=4")},
            QStringLiteral("1")};
}

// A single choice, so the monthly rate and the exemption of the shared list are not offered for
// layout 46.
TnItensParam jurosSafra400() { return {{QStringLiteral("Valor por Dia=1")}, QStringLiteral("1")}; }
TnItensParam jurosSantander240()
{
    // Takes a copy, since Juros returns a const reference to a list shared by the whole program.
    // The three entries below extend the copy alone, giving codes 1 to 6 and leaving the last
    // string at 1.
    TnItensParam j = TarvoItensLeiaute::Juros();
    j.Itens << QStringLiteral("Utilizar comissão permanência do Banco por dia de atraso=4")
            << QStringLiteral("Tolerância valor por dia (cobrar juros a partir de)=5")
            << QStringLiteral("Tolerância taxa mensal (cobrar juros a partir de)=6");
    return j;
}

TnItensParam emissoesBanrisul()
{
    // None of these codes equals the 1, 2 or 3 that RecusaRemessa compares the emission with, so
    // its tests for bank emission and for the bank's own number do not match them. Shortening 04
    // to 4 would still change the value passed on.
    return {{QStringLiteral("04 - Cobrança Direta=04"), QStringLiteral("06 - Cobrança Escritural=06"),
             QStringLiteral("08 - Cobrança Credenciada Banrisul=08"), QStringLiteral("09 - Títulos de Terceiros=09")},
            QStringLiteral("04")};
}

TnItensParam negativacoesSicoob240()
{
    // Code 1 of the shared negativação list is left out and 2 has another caption, so this list
    // replaces the shared one instead of adding to it.
    return {{QStringLiteral("Não Incluir=0"), QStringLiteral("Negativação Sem Protesto=2")}, QStringLiteral("0")};
}

// ---------------------------------------------------------------- what each layout offers

TnOpcoesLeiaute cef240()
{
    // Members left out of these initialisers keep the defaults of TnOpcoesLeiaute, and C++
    // requires the named ones to follow the order of their declaration. CedenteCefCnab240 is set
    // here and Sigcb in cefSigcb: layouts 3 and 27 name the same destination class, so the options
    // are where they differ.
    return {.PedePostagem = true, .Especies = especiesCEF240(), .PedeBaixaDevolucao = true, .BaixaDe5a120Dias = true,
            .PedeCarteira = true, .CedenteCefCnab240 = true};
}
TnOpcoesLeiaute cefSigcb()
{
    // Apart from the postal list and the Sigcb mark in place of CedenteCefCnab240, this repeats
    // cef240; an option meant for both CEF 240 layouts has to be set in both functions.
    return {.PedePostagem = true, .Postagem = postagemSigcb(), .Especies = especiesCEF240(), .PedeBaixaDevolucao = true,
            .BaixaDe5a120Dias = true, .PedeCarteira = true, .Sigcb = true};
}
TnOpcoesLeiaute bancoob400()
{
    // Serves layouts 13 and 30. SoClienteEmite, SemJuroPorDia and SemMultaFixa are enforced in
    // RecusaRemessa by exceptions whose texts name Bancoob 400, so setting these marks on another
    // layout would show the user the wrong name.
    return {.PedeOcorrencia = true, .Ocorrencias = ocorrenciasBancoob400(), .SemEspecie = true,
            .SoClienteEmite = true, .SemJuroPorDia = true, .SemMultaFixa = true,
            .ParametrosDestino = {QStringLiteral("pIdentificacaoOcorrencia")}};
}
TnOpcoesLeiaute bancoob240()
{
    // EmissaoProposta and BancoGeraNossoNumero belong together: without the second, RecusaRemessa
    // would turn down emission 3, the very one proposed here. RecusaBancoEmite rules out 1, which
    // leaves 2 and 3 of the shared emissions.
    return {.GravaEmPasta = true, .NomeArquivo = TnNomeArquivoLeiaute::Sicoob240, .EmissaoProposta = QStringLiteral("3"),
            .BancoGeraNossoNumero = true, .Especies = especiesSicoob240(), .PedeCarteira = true,
            .RecusaProtestoDiasUteis = QStringLiteral("A opção de Protesto selecionada não está disponível para o \"Leiaute BANCOOB - Padrão 240\"."),
            .RecusaBancoEmite = true, .ParametrosDestino = {QStringLiteral("pDiaCobrancaMulta")}};
}
TnOpcoesLeiaute sicoob240()
{
    // Layout 29 uses the same destination class as layout 26 but passes it more: the two
    // negativação parameters are named in ParametrosDestino as well as the day of the fine. It has
    // no RecusaProtestoDiasUteis, so protest 2, refused for layout 26, is accepted here.
    return {.GravaEmPasta = true, .NomeArquivo = TnNomeArquivoLeiaute::Sicoob240, .EmissaoProposta = QStringLiteral("3"),
            .BancoGeraNossoNumero = true, .PedeNegativacao = true, .Negativacoes = negativacoesSicoob240(),
            .Especies = especiesSicoob240(), .PedeCarteira = true, .PedeDiaCobrancaMulta = true, .RecusaBancoEmite = true,
            .ProtestoInformado = true,
            .ParametrosDestino = {QStringLiteral("pDiaCobrancaMulta"), QStringLiteral("pFormaNegativacao"),
                                  QStringLiteral("pNegativacaoDias")}};
}
// Layouts 23 and 25 differ in their options only by the acceptance, which is why it is the
// argument.
TnOpcoesLeiaute banrisul400(bool aceite)
{
    // The argument drives two members at once, so pAceite is named for the destination exactly
    // when the layout asks for it. Both branches are spelled as QStringList because a conditional
    // expression cannot take bare brace lists.
    return {.PedeAceite = aceite, .Emissoes = emissoesBanrisul(), .EmissoesComNossoNumero = {1, 8}, .SemEspecie = true,
            .PedeCarteira = true, .ParametrosDestino = aceite ? QStringList{QStringLiteral("pAceite")} : QStringList{}};
}
// Layout 16 has two table rows, one for bank 237 and one for 91 and 136, with different classes.
// Opcoes reads only the first row of a number, so both rows must offer the same options, and
// sharing this function keeps them equal.
TnOpcoesLeiaute bradescoUnicred400()
{
    return {.GravaEmPasta = true, .NomeArquivo = TnNomeArquivoLeiaute::Unicred400, .PedeOcorrencia = true,
            .Especies = especiesBradesco400(), .PedeCarteira = true, .Sacador = TnSacadorLeiaute::Pagador,
            .ParametrosDestino = {QStringLiteral("pIdentificacaoOcorrencia")}};
}

} // namespace

} // namespace TarvoLeiautesRemessa

namespace TarvoItensLeiaute {

const TnItensParam& Postagem()
{
    // Built once at the first call and kept until the program ends, so the returned reference
    // stays valid. Callers that need a variant have to copy it, as jurosSantander240 does.
    static const TnItensParam i{{QStringLiteral("Postar o título=S"), QStringLiteral("Não postar e remeter para o Cedente=N")},
                                QStringLiteral("S")};
    return i;
}

const TnItensParam& Ocorrencias()
{
    // The general list. Layouts 13, 30, 32 and 50 state their own instead, with partly different
    // meanings: 09 is a protest in both this list and the Bancoob one, but 18 and 19 exist only
    // here.
    static const TnItensParam i{{QStringLiteral("Inclusão=01"), QStringLiteral("Pedido de baixa=02"),
                                 QStringLiteral("Alteração de vencimento=06"), QStringLiteral("Pedido de Protesto=09"),
                                 QStringLiteral("Sustar protesto e baixar título=18"),
                                 QStringLiteral("Sustar protesto e manter carteira=19")},
                                QStringLiteral("01")};
    return i;
}

const TnItensParam& Juros()
{
    // RecusaRemessa compares against code 1 literally when a layout has SemJuroPorDia, and
    // jurosSantander240 continues the numbering from 4, so these codes cannot be renumbered alone.
    static const TnItensParam i{{QStringLiteral("Valor por Dia=1"), QStringLiteral("Taxa Mensal=2"), QStringLiteral("Isento=3")},
                                QStringLiteral("1")};
    return i;
}

const TnItensParam& Emissoes()
{
    // These three codes are written out in RecusaRemessa: 1 is tested against RecusaBancoEmite, 3
    // against BancoGeraNossoNumero, and 2 is the one SoClienteEmite demands.
    static const TnItensParam i{{QStringLiteral("Banco Emite=1"), QStringLiteral("Cliente Emite=2"),
                                 QStringLiteral("Banco Emite e Gera Nosso Número=3")},
                                QStringLiteral("1")};
    return i;
}

const TnItensParam& Negativacoes()
{
    // Code 2 means an automatic negativação here but one without protest in negativacoesSicoob240,
    // so the layout has to be known before the code can be read.
    static const TnItensParam i{{QStringLiteral("Não Incluir=0"), QStringLiteral("Não negativar automaticamente=1"),
                                 QStringLiteral("Negativar automaticamente=2")},
                                QStringLiteral("0")};
    return i;
}

} // namespace TarvoItensLeiaute

namespace TarvoLeiautesRemessa {

// The sending layouts. A number may stand in more than one row when the class depends on the bank,
// as 16 does. Lookups that go by number alone take the first such row, so rows with the same
// number need the same caption and options. The order of the rows is the order of the choice list.
const QList<TnLeiauteRemessa>& Remessa()
{
    using N = TnNomeArquivoLeiaute;
    // Each row gives the caption, the number, the banks, the destination class and the options.
    // Banks are integers, so their codes carry no leading zeros. Several rows may name one class,
    // as 15, 16 and 35 do for bank 237; the class name must be spelled exactly as it is
    // registered, because the registry is searched by that text.
    static const QList<TnLeiauteRemessa> t{
        {QStringLiteral("AILOS - Padrão CNAB 240"), 31, {85}, QStringLiteral("TTarvoRemDestCECRED240"),
         {.Especies = especiesAilos240(), .PedeBaixaDevolucao = true, .PedeCarteira = true}},
        {QStringLiteral("BANCOOB - Padrão 400"), 13, {756}, QStringLiteral("TTarvoRemDestBANCOOB400"), bancoob400()},
        {QStringLiteral("BANCOOB - Padrão 240"), 26, {756}, QStringLiteral("TTarvoRemDestBANCOOB240"), bancoob240()},
        {QStringLiteral("Banrisul - Padrão 400"), 23, {41}, QStringLiteral("TTarvoRemDestBANRISUL400"), banrisul400(true)},
        {QStringLiteral("Banrisul - Padrão 400 Verso Sacado"), 25, {41}, QStringLiteral("TTarvoRemDestBANRISULSacado"),
         banrisul400(false)},
        {QStringLiteral("BB - Padrão CNAB 240"), 1, {1}, QStringLiteral("TTarvoRemDestBB240"),
         {.BancoGeraNossoNumero = true, .Especies = especiesBB240(), .PedeCarteira = true, .PedeVariacao = true,
          .ParametrosDestino = {QStringLiteral("pCarteira"), QStringLiteral("pVariacao")}}},
        {QStringLiteral("BB - Padrão 250"), 24, {1}, QStringLiteral("TTarvoRemDestBB250"),
         {.PedePostagem = true, .Postagem = postagemBB250(), .Especies = especiesBB250(), .PedeCarteira = true}},
        {QStringLiteral("BESC - Padrão 400"), 9, {27}, QStringLiteral("TTarvoRemDestBESC400"),
         {.Especies = especiesBesc(), .EspeciesBancoEmite = especiesBescBancoEmite()}},
        {QStringLiteral("Bradesco - Padrão 400"), 15, {237}, QStringLiteral("TTarvoRemDestBRADESCO"),
         {.Especies = especiesBradesco400(), .PedeCarteira = true}},
        {QStringLiteral("Bradesco - Padrão 400 - Unicred"), 16, {237}, QStringLiteral("TTarvoRemDestBRADESCO"),
         bradescoUnicred400()},
        {QStringLiteral("Bradesco - Padrão 400 - Unicred"), 16, {91, 136}, QStringLiteral("TTarvoRemDestUnicredBra400"),
         bradescoUnicred400()},
        {QStringLiteral("Bradesco - Padrão 400 - Unicred - SC"), 35, {237}, QStringLiteral("TTarvoRemDestBRADESCO"),
         {.Especies = especiesBradesco400(), .PedeCarteira = true, .Sacador = TnSacadorLeiaute::Escritorio,
          .ContaNoHeader = true, .NossoNumeroNoControle = true}},
        {QStringLiteral("Bradesco - Padrão 240"), 45, {}, QString(), {}},
        {QStringLiteral("CEF - Padrão CNAB 240"), 3, {104}, QStringLiteral("TTarvoRemDestCEF240"), cef240()},
        {QStringLiteral("CEF - Padrão CNAB 240 SIGCB"), 27, {104}, QStringLiteral("TTarvoRemDestCEF240"), cefSigcb()},
        {QStringLiteral("CEF - Padrão CNAB 400"), 4, {104}, QStringLiteral("TTarvoRemDestCEF400"),
         {.PedePostagem = true, .Especies = especiesCEF400(), .PedeBaixaDevolucao = true, .PedeCarteira = true}},
        {QStringLiteral("HSBC - Padrão CNAB 240"), 21, {399}, QStringLiteral("TTarvoRemDestHSBC240"),
         {.Especies = especiesHSBC240()}},
        {QStringLiteral("Itaú - Padrão 400"), 19, {341}, QStringLiteral("TTarvoRemDestITAU400"),
         {.Especies = especiesItau400(), .PedeBaixaDevolucao = true, .PedeCarteira = true, .PedeDiaCobrancaMulta = true,
          .ParametrosDestino = {QStringLiteral("pDiaCobrancaMulta")}}},
        {QStringLiteral("Mercantil - Padrão CNAB 400"), 37, {389}, QStringLiteral("TTarvoRemDestMERCANTIL400"),
         {.Especies = especiesMercantil400()}},
        {QStringLiteral("Nordeste - Padrão CNAB 400"), 38, {4}, QStringLiteral("TTarvoRemDestNORDESTE400"),
         {.Especies = especiesNordeste400(), .PedeCarteira = true}},
        {QStringLiteral("Real - Padrão CNAB 240"), 5, {275, 356}, QStringLiteral("TTarvoRemDestREAL240"),
         {.Especies = especiesReal240()}},
        {QStringLiteral("Safra - Padrão CNAB 400"), 46, {422}, QStringLiteral("TTarvoRemDestSAFRA400"),
         {.PedeAceite = true, .Juros = jurosSafra400(), .Especies = especiesSafra400(),
          .RecusaProtestoDiasUteis = QStringLiteral("A opção de Protesto selecionada não está disponível para o leiaute \"Safra - Padrão CNAB 400\"."),
          .ParametrosDestino = {QStringLiteral("pAceite")}}},
        {QStringLiteral("Santander - Padrão 240"), 17, {8, 33, 351, 353}, QStringLiteral("TTarvoRemDestSANTANDER240"),
         {.MultaObrigatoria = true, .Juros = jurosSantander240(), .Especies = especiesSantander240(),
          .PedeBaixaDevolucao = true, .PedeDiaCobrancaMulta = true, .ParametrosDestino = {QStringLiteral("pDiaCobrancaMulta")}}},
        {QStringLiteral("SICOOB - Padrão 240 - PR"), 28, {1}, QStringLiteral("TTarvoRemDestSICOOB240"),
         {.Especies = especiesSicoob240()}},
        {QStringLiteral("SICOOB - Padrão 240"), 29, {756}, QStringLiteral("TTarvoRemDestBANCOOB240"), sicoob240()},
        {QStringLiteral("SICOOB - Padrão 400"), 30, {756}, QStringLiteral("TTarvoRemDestBANCOOB400"), bancoob400()},
        {QStringLiteral("SICOOB - Padrão CNAB 400 - Corresp. Bradesco"), 39, {237},
         QStringLiteral("TTarvoRemDestSICOOBBradesco400"),
         {.Especies = especiesSicoobBradesco400(), .PedeCarteira = true, .PedePrefixoNossoNumero = true,
          .BancoCorrespondente = 237}},
        {QStringLiteral("Sicredi - Padrão 400"), 7, {748}, QStringLiteral("TTarvoRemDestSICREDI400"),
         {.PedePostagem = true, .GravaEmPasta = true, .NomeArquivo = N::Sicredi400, .PedeNegativacao = true,
          .Especies = especiesSicredi400(), .PedeByte = true,
          .ParametrosDestino = {QStringLiteral("pFormaNegativacao"), QStringLiteral("pNegativacaoDias")}}},
        {QStringLiteral("Unibanco - Padrão 400"), 11, {409}, QStringLiteral("TTarvoRemDestUNIBANCO400"),
         {.Especies = especiesUnibanco400()}},
        {QStringLiteral("Unicred - Padrão CNAB 240"), 50, {91, 136}, QStringLiteral("TTarvoRemDestUnicred240"),
         {.PedeOcorrencia = true, .Ocorrencias = ocorrenciasUnicred240(), .TipoCobrancaFixo = true, .SemEspecie = true,
          .ParametrosDestino = {QStringLiteral("pIdentificacaoOcorrencia")}}},
        {QStringLiteral("Unicred - Padrão CNAB 400"), 32, {91, 136}, QStringLiteral("TTarvoRemDestUnicred400"),
         {.GravaEmPasta = true, .NomeArquivo = N::Sicoob240, .PedeOcorrencia = true, .Ocorrencias = ocorrenciasUnicred400(),
          .Especies = especiesBradesco400(), .PedeCarteira = true,
          .ParametrosDestino = {QStringLiteral("pIdentificacaoOcorrencia")}}},
        {QStringLiteral("Uniprime - Padrão CNAB 400"), 47, {84}, QStringLiteral("TTarvoRemDestUniprime400"),
         {.NomeArquivo = N::Uniprime400, .PedeAceite = true, .Especies = especiesUniprime400(), .PedeCarteira = true,
          .ParametrosDestino = {QStringLiteral("pAceite")}}},
    };
    return t;
}

// The return layouts, each number in a single row, so the number alone finds the class. The
// numbers are not those of the sending table: 24 is BB 250 there and CEF SIGCB 400 here, and
// Unicred 400 is 32 there and 41 here. A number from one table must not be looked up in the other.
const QList<TnLeiauteRetorno>& Retorno()
{
    // The flags at the end of a row are given by position, and rows without them keep the defaults
    // of TnLeiauteRetorno. A new member in the middle of that struct would silently shift the
    // flags written here.
    static const QList<TnLeiauteRetorno> t{
        {QStringLiteral("AILOS Padrão CNAB 240"), 31, {85}, QStringLiteral("TTarvoRemDestCECRED240")},
        {QStringLiteral("BANCOOB - Padrão 400"), 13, {756}, QStringLiteral("TTarvoRemDestBANCOOB400")},
        {QStringLiteral("BANCOOB - Padrão 240"), 26, {756}, QStringLiteral("TTarvoRemDestBANCOOB240")},
        {QStringLiteral("SICOOB - Padrão 240"), 33, {756}, QStringLiteral("TTarvoRemDestSICOOB240")},
        {QStringLiteral("SICOOB - Padrão 240 - Corresp. BB"), 40, {1, 756}, QStringLiteral("TTarvoRemDestSICOOBBB240")},
        {QStringLiteral("SICOOB - Padrão CNAB 400 - Corresp. Bradesco"), 39, {756}, QStringLiteral("TTarvoRemDestSICOOBBradesco400")},
        {QStringLiteral("Banrisul - Padrão 400"), 23, {41}, QStringLiteral("TTarvoRemDestBANRISUL400")},
        {QStringLiteral("BB - Padrão CNAB 240"), 1, {1}, QStringLiteral("TTarvoRemDestBB240"), false, true, true},
        {QStringLiteral("BESC - Padrão 400"), 9, {27}, QStringLiteral("TTarvoRemDestBESC400")},
        {QStringLiteral("Bradesco - Padrão 400"), 15, {237}, QStringLiteral("TTarvoRemDestBRADESCO")},
        {QStringLiteral("Bradesco - Padrão 400 - Unicred"), 16, {91}, QStringLiteral("TTarvoRemDestUnicredBra400")},
        {QStringLiteral("CEF - Padrão CNAB 240"), 3, {104}, QStringLiteral("TTarvoRemDestCEF240"), false, false, true},
        {QStringLiteral("CEF - Padrão CNAB SIGCB 400"), 24, {104}, QStringLiteral("TTarvoRemDestCEFSIGCB400")},
        {QStringLiteral("CEF - Padrão CNAB 400"), 25, {104}, QStringLiteral("TTarvoRemDestCEF400")},
        {QStringLiteral("HSBC - Padrão CNAB 240"), 21, {399}, QStringLiteral("TTarvoRemDestHSBC240")},
        {QStringLiteral("Itaú - Padrão 400"), 19, {341}, QStringLiteral("TTarvoRemDestITAU400"), false, false, true},
        {QStringLiteral("Mercantil - Padrão CNAB 400"), 37, {389}, QStringLiteral("TTarvoRemDestMERCANTIL400")},
        {QStringLiteral("Nordeste - Padrão CNAB 400"), 38, {4}, QStringLiteral("TTarvoRemDestNORDESTE400")},
        {QStringLiteral("Real - Padrão CNAB 240"), 5, {275, 356}, QStringLiteral("TTarvoRemDestREAL240")},
        {QStringLiteral("Safra - Padrão CNAB 400"), 42, {422}, QStringLiteral("TTarvoRemDestSAFRA400")},
        {QStringLiteral("Santander - Padrão 240"), 17, {8, 33, 275, 351, 353, 356}, QStringLiteral("TTarvoRemDestSANTANDER240")},
        {QStringLiteral("Sicredi - Padrão 400"), 7, {748}, QStringLiteral("TTarvoRemDestSICREDI400"), false, false, true},
        {QStringLiteral("Unibanco - Padrão 400"), 11, {409}, QStringLiteral("TTarvoRemDestUNIBANCO400"), true, false, false},
        {QStringLiteral("Unicred - Padrão CNAB 240"), 50, {136}, QStringLiteral("TTarvoRemDestUnicred240"), false, false, true},
        {QStringLiteral("Unicred - Padrão CNAB 400"), 41, {136}, QStringLiteral("TTarvoRemDestUnicred400"), false, false, true},
    };
    return t;
}

const TnOpcoesLeiaute& Opcoes(int leiaute)
{
    // The first row with the number decides. The reference points into the static table and stays
    // valid for the rest of the program.
    for (const TnLeiauteRemessa& l : Remessa())
        if (l.Leiaute == leiaute) return l.Opcoes;
    // An unknown number gives default options instead of an error. They are static because a
    // reference to a local object would dangle after the return.
    static const TnOpcoesLeiaute nenhum;
    return nenhum;
}

// Gives the row itself, or null for an unknown number, so the caller has to test it. The row
// belongs to the static table and must not be deleted.
const TnLeiauteRetorno* LinhaRetorno(int leiaute)
{
    for (const TnLeiauteRetorno& l : Retorno())
        if (l.Leiaute == leiaute) return &l;
    return nullptr;
}

// Builds the choices as caption, equals sign and number, for example "BB - Padrão 250=24", in the
// order of the table.
QStringList ItensRemessa()
{
    QStringList itens;
    QList<int> vistos;
    for (const TnLeiauteRemessa& l : Remessa()) {
        // Layout 16 stands in two rows with one caption; without this test the user would see it
        // twice, with nothing to tell the entries apart. The bank picks between the rows later, in
        // ClasseRemessa.
        if (vistos.contains(l.Leiaute)) continue;
        vistos << l.Leiaute;
        itens << l.Caption + u'=' + QString::number(l.Leiaute);
    }
    return itens;
}

QStringList ItensRetorno()
{
    QStringList itens;
    // No test for repeated numbers is needed as long as each return layout keeps to one row.
    for (const TnLeiauteRetorno& l : Retorno()) itens << l.Caption + u'=' + QString::number(l.Leiaute);
    return itens;
}

// Number and bank together choose the class. Layout 16 with bank 237 gives TTarvoRemDestBRADESCO,
// with bank 91 TTarvoRemDestUnicredBra400, and with bank 1 it throws.
QString ClasseRemessa(int leiaute, int banco)
{
    // The search goes on past a row whose number fits but whose bank does not, since a later row
    // may serve that bank. A row with no banks or no class never matches.
    for (const TnLeiauteRemessa& l : Remessa())
        if (l.Leiaute == leiaute && l.Bancos.contains(banco) && !l.Classe.isEmpty()) return l.Classe;
    // An unknown layout number ends here too and shows the same message as a wrong bank.
    throw EnException(TarvoSCaixaContaLayout());
}

// Unlike ClasseRemessa, takes no bank and does not throw: an unknown number gives an empty name,
// and the caller decides what that means.
QString ClasseRetorno(int leiaute)
{
    for (const TnLeiauteRetorno& l : Retorno())
        if (l.Leiaute == leiaute) return l.Classe;
    return QString();
}

// Finds the class for layout and bank, then asks its factory for a new object, which the caller
// owns. There are two separate failures: ClasseRemessa throws when the bank does not fit, and
// indisponivel throws when the class has no factory.
std::unique_ptr<TnDestinoRem> CriarDestinoRemessa(int leiaute, int banco)
{
    const QString classe = ClasseRemessa(leiaute, banco);
    // constFind leaves the registry as it is. The non-const operator[] would insert an empty entry
    // for a missing class, and DestinoDisponivel would then report that class as present.
    const auto it = fabricas().constFind(classe);
    if (it == fabricas().constEnd()) {
        QString caption;
        // Only the message needs the caption. The last row with the number wins here, which makes
        // no difference while rows sharing a number share their caption.
        for (const TnLeiauteRemessa& l : Remessa())
            if (l.Leiaute == leiaute) caption = l.Caption;
        indisponivel(caption);
    }
    // Reached only with a valid iterator, since the branch above always throws.
    return (*it)();
}

// Goes from number to class to factory without asking for a bank, then hands the layout's settings
// to the new object before the caller gets it.
std::unique_ptr<TnDestinoRem> CriarDestinoRetorno(int leiaute)
{
    // The number stands in for the caption of an unknown layout, so that 99 is reported as Leiaute
    // "99" and not with an empty name.
    QString caption = QString::number(leiaute);
    for (const TnLeiauteRetorno& l : Retorno())
        if (l.Leiaute == leiaute) caption = l.Caption;
    // An unknown layout and a known one whose class is not registered both fail at this lookup and
    // give the same kind of message.
    const auto it = fabricas().constFind(ClasseRetorno(leiaute));
    if (it == fabricas().constEnd()) indisponivel(caption);
    std::unique_ptr<TnDestinoRem> d = (*it)();
    // The banks whose header the layout reads, and how they number records.
    if (auto* r = dynamic_cast<TTarvoRemDestRetorno*>(d.get()))
        for (const TnLeiauteRetorno& l : Retorno())
            if (l.Leiaute == leiaute) {
                // A destination that does not derive from TTarvoRemDestRetorno fails the cast and
                // is returned without these settings. The pointer only borrows the object; d keeps
                // the ownership until the return.
                r->BancosRetorno = l.Bancos;
                r->NumeraRegistros400 = l.NumeraRegistros400;
                r->Leiaute = leiaute;
            }
    return d;
}

// Checks the user's choices against the options of the sending layout and reports in two ways:
// some refusals come back as text, while the three limits at the end are thrown as EnException. An
// empty result means accepted, so a caller has to handle both. The first rule broken is the only
// one reported.
QString RecusaRemessa(int leiaute, const QString& protesto, const QString& emissao, const QString& juro,
                      const QString& multa)
{
    const TnOpcoesLeiaute& o = Opcoes(leiaute);
    // The codes are compared as text, so surrounding blanks would otherwise make "2 " slip past
    // the tests. The interest and fine codes are trimmed where they are tested.
    const QString p = protesto.trimmed(), e = emissao.trimmed();
    // The option serves as both switch and message: an empty text means that the layout accepts
    // protest code 2.
    if (!o.RecusaProtestoDiasUteis.isEmpty() && p == u"2") return o.RecusaProtestoDiasUteis;
    if (o.RecusaBancoEmite && e == u"1") {
        QString caption;
        // Keeps the first caption found. For layout 26 the message then names "Leiaute BANCOOB -
        // Padrão 240".
        for (const TnLeiauteRemessa& l : Remessa())
            if (l.Leiaute == leiaute && caption.isEmpty()) caption = l.Caption;
        return QStringLiteral("A Emissão de Boleto selecionada não está disponível para o \"Leiaute %1\".").arg(caption);
    }
    // The text lists the layouts by hand. BancoGeraNossoNumero is set for 1, 26 and 29, the same
    // three, so giving the option to another layout means changing this sentence too.
    if (e == u"3" && !o.BancoGeraNossoNumero)
        return QStringLiteral("A Emissão de Boleto selecionada disponibiliza apenas os Leiautes \"BB - Padrão CNAB 240\", "
                              "\"Leiaute BANCOOB - Padrão 240\" e \"Leiaute SICOOB - Padrão 240\".");
    // Anything but 2 is refused, an empty emission included, unlike the tests above, which look
    // for one particular code.
    if (o.SoClienteEmite && e != u"2")
        throw EnException(QStringLiteral(
            "A única opção de Emissão de Boleto disponível para o layout Bancoob 400 é a \"Cliente Emite\""));
    // Refuses only the value per day; the codes 2 and 3 of the shared interest list pass, as does
    // an empty one.
    if (o.SemJuroPorDia && juro.trimmed() == u"1")
        throw EnException(QStringLiteral("As únicas opções de Tipo de Juro disponíveis para o layout Bancoob 400 são: "
                                         "\"Taxa Mensal\" e \"Isento\""));
    if (o.SemMultaFixa && multa.trimmed() == u"1")
        throw EnException(QStringLiteral("As únicas opções de Tipo de Multa disponíveis para o layout Bancoob 400 são: "
                                         "\"Sem Multa\" e \"Percentual\""));
    // The empty text tells the caller that none of the rules was broken.
    return QString();
}

// Registering a name again replaces its earlier factory, because QHash::insert overwrites. The
// name must equal the Classe text of the table rows, upper and lower case included, or the layout
// stays unavailable.
void RegistrarDestino(const QString& classe, TnFabricaDestino fabrica) { fabricas().insert(classe, std::move(fabrica)); }
// Removing a name that is not registered does nothing. Objects already built by the factory are
// not touched, since the registry does not hold them.
void RemoverDestino(const QString& classe) { fabricas().remove(classe); }
// Tells beforehand whether a class has a factory, which is the condition the CriarDestino
// functions test before they build. It says nothing of whether the bank fits the layout.
bool DestinoDisponivel(const QString& classe) { return fabricas().contains(classe); }

} // namespace TarvoLeiautesRemessa
