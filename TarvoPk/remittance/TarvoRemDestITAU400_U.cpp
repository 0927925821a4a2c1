/*
 * Writes Itaú's CNAB 400 remittance and interprets the lines of its return file. Each record
 * layout is built once, on first use, and the builders fill it by label from the current Registro
 * and the caller's options; a title gives one line, or two when a fine is charged. On return, a
 * raw line is first tested for occurrences to pass over, then read into a detail, and the detail's
 * amounts are later applied to the receivable's record. Fee and interest are closely tied in that
 * last step, since a line with nothing paid may carry its fee in the interest field.
 */
#include "remittance/TarvoRemDestITAU400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestITAU400> registroItau400("TTarvoRemDestITAU400");

const QStringList& TTarvoRemDestITAU400::OcorrenciasLiquidacao()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("10"),
                               QStringLiteral("59")};
    return l;
}

// Works on the raw text, before fields are read: mid counts from 0, so mid(108, 2) is columns
// 109-110. A line too short to reach them yields an empty or shorter text, matches none of the
// codes and is not passed over.
bool TTarvoRemDestITAU400::PularLinha(const QString& linha)
{
    const QString o = linha.mid(108, 2);
    return o == QStringLiteral("02") || o == QStringLiteral("03") || o == QStringLiteral("09");
}

// ------------------------------------------------------------------ records

namespace {

const QString kLeiauteItau = QStringLiteral("Itaú 400");

const TnRegistroFixo& headerItau()
{
    // The bank's fields are laid over the shared CNAB 400 header. The account fills 33-37 and its
    // digit 38, right after the zeros at 31-32. The bank name's trailing spaces are part of its 15
    // characters, 80 to 94, and the blanks run from 101 to 394, just before the sequence.
    static const TnRegistroFixo r(kLeiauteItau, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Zeros(31, 2),
                                                     Numero("conta", 33, 5),
                                                     Numero("dígito da conta", 38, 1),
                                                     Texto("nome da empresa", 47, 30).Cortado(),
                                                     Constante("código do banco", 77, "341"),
                                                     Constante("nome do banco", 80, "BANCO ITAU SA  "),
                                                     Brancos(101, 294),
                                                 }));
    return r;
}

const TnRegistroFixo& detalheItau()
{
    // The registration type is fixed at "02", so the company number at 4-17 is always announced as
    // the same type, whatever the record's own type. Neighbouring fields meet exactly: our-number
    // 63-70, zeros 71-83, portfolio 84-86. At the end, the interest date fills 386-391, the term
    // 392-393 and one blank 394.
    static const TnRegistroFixo r(kLeiauteItau, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Constante("tipo de inscrição da empresa", 2, "02"),
                                                     Numero("CNPJ da empresa", 4, 14),
                                                     Zeros(22, 2),
                                                     Numero("conta", 24, 5),
                                                     Numero("dígito da conta", 29, 1),
                                                     Zeros(34, 4),
                                                     Numero("nosso número", 63, 8).Cortado(),
                                                     Zeros(71, 13),
                                                     Texto("carteira", 84, 3),
                                                     Constante("código da carteira", 108, "I"),
                                                     Valor("valor do título", 127, 13),
                                                     Constante("código do banco", 140, "341"),
                                                     Constante("instruções", 157, "9394"),
                                                     Valor("juros por dia", 161, 13),
                                                     Numero("CNPJ/CPF do pagador", 221, 14),
                                                     Texto("nome do pagador", 235, 30).Cortado(),
                                                     Brancos(265, 10),
                                                     Texto("endereço do pagador", 275, 40).Cortado(),
                                                     Texto("bairro do pagador", 315, 12).Cortado(),
                                                     Numero("CEP do pagador", 327, 8),
                                                     Texto("cidade do pagador", 335, 15).Cortado(),
                                                     Data("data de mora", 386, TnFormatoData::DDMMAA),
                                                     Numero("prazo", 392, 2),
                                                     Brancos(394, 1),
                                                 }));
    return r;
}

// The fine, right after its title.
const TnRegistroFixo& multaItau()
{
    // Built from nothing rather than laid over shared fields, so these widths alone must make up
    // the record: 1 + 1 + 8 + 13 + 371 + 6 = 400.
    static const TnRegistroFixo r(kLeiauteItau, "multa", 400,
                                  {
                                      Constante("identificação do registro", 1, "2"),
                                      Texto("código da multa", 2, 1),
                                      Data("data da multa", 3, TnFormatoData::DDMMAAAA),
                                      Valor("multa", 11, 13),
                                      Brancos(24, 371),
                                      Numero("sequência", 395, 6),
                                  });
    return r;
}

const TnRegistroFixo& trailerItau()
{
    static const TnRegistroFixo r(kLeiauteItau, "trailer", 400, CamposTrailerCnab400());
    return r;
}

const TnRegistroFixo& detalheRetornoItau()
{
    // The our-number sits at 63-70, the same columns as in the remittance, so the number sent can
    // be matched with the one returned. The credit date, at 296-301, lies between two stretches
    // kept as plain text.
    static const TnRegistroFixo r(kLeiauteItau, "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("identificação da empresa", 1, 62),
                                                     Numero("nosso número", 63, 8),
                                                     Texto("uso do banco", 71, 38),
                                                     Texto("dados do título", 117, 59),
                                                     Texto("uso do banco 3", 280, 16),
                                                     Data("data de crédito", 296, TnFormatoData::DDMMAA),
                                                     Texto("uso do banco 4", 302, 93),
                                                 }));
    return r;
}

} // namespace

// ------------------------------------------------------------------ remittance

QString TTarvoRemDestITAU400::MontarHeader(const TnArgsRemessa&, qint64)
{
    // The header carries no file number; the account's number still rises.
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // The name is cut to 30 characters, the width of its field, before being put in capitals.
    v.Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nome da empresa", r.NomeEscrit.left(30).toUpper())
        .Set("data da gravação", Date())
        .Set("sequência", FQtdadeLote);
    return headerItau().Escrever(v);
}

QStringList TTarvoRemDestITAU400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    Decimal juro(0);
    // Code "1" treats the rate as a monthly percentage of the title and spreads it over 30 days:
    // 1500.00 at 3 gives 45.00 a month, so 1.50 a day. Code "2" takes the rate as the daily amount
    // itself. Other codes leave zero.
    if (a.Juro == QStringLiteral("1")) juro = r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30);
    else if (a.Juro == QStringLiteral("2")) juro = r.TaxaJuroConta;
    // The term: the days given, or their last two characters of three.
    const QString prazoTexto = a.BxaDevolucaoDias.size() == 3 ? a.BxaDevolucaoDias.mid(1, 2) : a.BxaDevolucaoDias;
    bool ok = false;
    // A term of "045" has already become "45" and gives 45. Text that is not a number, blank text
    // or a negative value gives 0, so the two-column field never receives a sign.
    int prazo = prazoTexto.trimmed().toInt(&ok);
    if (!ok || prazo < 0) prazo = 0;

    TnValoresFixos v;
    // The our-number is held to its first eight characters, the width of its field. The payer's
    // type is "01" when TipoInscrCli is 1 and "02" for other values. Interest runs from the due
    // date itself.
    v.Set("CNPJ da empresa", LimparStrToInteger(r.InscrFederal, QStringLiteral("0")))
        .Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nosso número", r.NossoNumero.left(8))
        .Set("carteira", a.Carteira)
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("juros por dia", juro)
        .Set("tipo de inscrição do pagador", r.TipoInscrCli == 1 ? QStringLiteral("01") : QStringLiteral("02"))
        .Set("CNPJ/CPF do pagador", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador",
             r.LogradCliente + r.EnderecoCliente + QString::number(r.NumEnderCliente) + r.ComplEnderCliente)
        .Set("bairro do pagador", r.BairroEnderCliente)
        .Set("CEP do pagador", TirarMascaraCEP(r.CEPEnderCliente))
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do pagador", r.SiglaEstado)
        .Set("data de mora", r.DataVctoCR)
        .Set("prazo", prazo)
        .Set("sequência", FQtdadeLote);
    const QString d = detalheItau().Escrever(v);
    // Codes other than "1" and "2" mean no fine, and the title line goes alone.
    if (a.Multa != QStringLiteral("1") && a.Multa != QStringLiteral("2")) return {d};

    // The fine record, right after its title, counted in the sequence.
    TnValoresFixos m;
    // The fine starts FDiaCobrancaMulta days after the due date: due on 10 March with 5 days gives
    // 15 March. The fine takes the number after its title's, so if the title is 7 the fine is 8.
    // FQtdadeLote is only read here; moving it past both lines is left to the caller, which can
    // tell from the size of the list.
    m.Set("código da multa", a.Multa)
        .Set("data da multa", r.DataVctoCR.isValid() ? r.DataVctoCR.addDays(FDiaCobrancaMulta) : QDate())
        .Set("multa", r.TaxaMultaConta)
        .Set("sequência", FQtdadeLote + 1);
    return {d, multaItau().Escrever(m)};
}

QString TTarvoRemDestITAU400::MontarTrailer(const TnArgsRemessa&)
{
    return trailerItau().Escrever(TnValoresFixos().Set("sequência", FQtdadeLote));
}

// ------------------------------------------------------------------ return

const TnRegistroFixo* TTarvoRemDestITAU400::DetalheRetorno() const { return &detalheRetornoItau(); }

void TTarvoRemDestITAU400::PrepararRetorno(const QString&)
{
    // An empty parameter keeps the choice already made through SetImportarTarifa; a filled one
    // replaces it, and only 1 turns the fee on.
    if (!ParamTexto(QStringLiteral("pImportarTarifa")).isEmpty())
        FImportarTarifa = ParamInteiro(QStringLiteral("pImportarTarifa")) == 1;
}

bool TTarvoRemDestITAU400::LerDetalheRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& ln = d.Linha;
    // Leaves before a field of d is written, so on false the caller must not use its contents.
    if (PularLinha(ln.Texto())) return false;
    d.Ocorrencia = ln.Texto("ocorrência");
    d.NossoNumero = ln.Texto("nosso número");
    // The same eight columns are read as text and as a number, so "00001234" gives the key 1234.
    d.Chave = ln.Inteiro("nosso número");
    LerDataPagamento(d, ln, QStringLiteral("data da ocorrência"));
    // With the fee turned off it counts as zero from here on: it is not added to the amount paid
    // later, and it cannot by itself mark the line as a fee line.
    d.Tarifa = FImportarTarifa ? ln.Valor("tarifa") : Decimal(0);
    d.Abatimento = ln.Valor("abatimento");
    d.Desconto = ln.Valor("desconto");
    d.Pago = ln.Valor("valor pago");
    d.Juro = ln.Valor("juros");
    // Nothing paid but a fee or interest: the line only charges a fee (the
    // interest is taken as the fee).
    d.LinhaTarifa = d.Pago.isZero() && (d.Tarifa.sign() > 0 || d.Juro.sign() > 0);
    return true;
}

TnCondicao TTarvoRemDestITAU400::RestricaoRetorno()
{
    // Titles are searched among the cash accounts of bank 341 only.
    return CaixasContaBanco(341);
}

void TTarvoRemDestITAU400::AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                                 TnRegistroRemessa& r)
{
    // The record's rate fields are reused for amounts here: TaxaJuroConta now holds the interest
    // read from the line, not a percentage. With 98.50 paid and a fee of 1.50, the title is
    // treated as having received 100.00.
    r.TarifaBancaria = d.Tarifa;
    r.DescontoConta = d.Desconto;
    r.TaxaJuroConta = d.Juro;
    // The fee taken is part of what the title received.
    const Decimal pago = d.Pago + d.Tarifa;
    // Nothing paid, no fee, but interest of 3.20: the 3.20 becomes the fee and the interest goes
    // to zero. Since the fee is already part of pago, a line with its own positive fee and nothing
    // paid does not enter here and its fee is not overwritten. The sum is taken before this swap,
    // so interest moved to the fee does not count as money received.
    if (pago.isZero() && r.TaxaJuroConta.sign() > 0) {
        r.TarifaBancaria = r.TaxaJuroConta;
        r.TaxaJuroConta = Decimal(0);
    }
    // Nothing paid adds no abatement to the discount.
    AplicarValorPago(r, c.ValorCR, pago, pago.isZero() ? Decimal(0) : d.Abatimento);
}
