/*
 * Writes a CNAB 400 remittance for bank 084 as three kinds of 400-character record, each described
 * by a table of fixed positions that starts from shared or Bradesco fields and replaces those that
 * differ. The builders take the current title from Registro, set values under the fields' names
 * and let the table place them. FQtdadeLote gives each record its sequence and is only read here,
 * so it must hold the record's number before each call. PrepararArgumentos zeroes the total that
 * the details then add up.
 */
#include "remittance/TarvoRemDestUniprime400_U.h"
#include "remittance/TarvoRemDestBRADESCO_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

using namespace larguraFixa;

// Built during static initialisation. The class's name is passed as text, which the compiler does
// not tie to the type: renaming the class leaves this text as it was.
static const TnRegistroDestinoRemessa<TTarvoRemDestUniprime400> registroUniprime400("TTarvoRemDestUniprime400");

// ------------------------------------------------------------------ records

namespace {

const QString kLeiauteUniprime400 = QStringLiteral("Uniprime 400");

QString digitos(const QString& t) { return LimparStrToInteger(t, QStringLiteral("0")); }

// The local static is built on first use and then shared by every header. A position is the first
// column and the width follows: the bank code fills 77 to 79, so the 15 characters of the name,
// trailing blanks included, run from 80 to 94.
const TnRegistroFixo& headerUniprime400()
{
    static const TnRegistroFixo r(kLeiauteUniprime400, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Brancos(27, 20),
                                                     Constante("código do banco", 77, "084"),
                                                     Constante("nome do banco", 80, "UNIPRIME       "),
                                                     Constante("identificação do sistema", 109, "MX"),
                                                 }));
    return r;
}

// The field names are the keys of the Set calls in MontarDetalhe and must match them to the
// letter. Names set there but not listed here, such as "carteira" and "vencimento", come from the
// Bradesco table. The replaced columns must keep their widths: the address takes 275 to 304, its
// complement 305 to 314, the district 315 to 326, the CEP 327 to 334 and the blanks 335 to 394.
const TnRegistroFixo& detalheUniprime400()
{
    static const TnRegistroFixo r(kLeiauteUniprime400, "detalhe", 400,
                                  SobreporCampos(CamposDetalheBradesco400(),
                                                 {
                                                     Brancos(38, 25),
                                                     Texto("campo de multa", 66, 1),
                                                     Zeros(82, 11),
                                                     Texto("emissão do boleto", 93, 1),
                                                     Constante("ocorrência", 109, "01"),
                                                     Texto("número do documento", 111, 10).Cortado(),
                                                     Valor("valor", 127, 13),
                                                     Texto("espécie do título", 148, 2),
                                                     Texto("aceite", 150, 1),
                                                     Zeros(157, 4),
                                                     Valor("juros", 161, 13),
                                                     Data("data limite do desconto", 174, TnFormatoData::DDMMAA),
                                                     Texto("tipo de inscrição do pagador", 219, 2),
                                                     Numero("CNPJ/CPF do cliente", 221, 14),
                                                     Nome("endereço do pagador", 275, 30).Cortado(),
                                                     Nome("complemento do pagador", 305, 10).Cortado(),
                                                     Nome("bairro do pagador", 315, 12).Cortado(),
                                                     Numero("CEP do cliente", 327, 8),
                                                     Brancos(335, 60),
                                                 }));
    return r;
}

const TnRegistroFixo& trailerUniprime400()
{
    static const TnRegistroFixo r(kLeiauteUniprime400, "trailer", 400, CamposTrailerCnab400());
    return r;
}

} // namespace

// Without this a second run on the same object would go on adding to the total of the first.
void TTarvoRemDestUniprime400::PrepararArgumentos(TnArgsRemessa&)
{
    FValorTotalTitulos = Decimal(0);
}

QString TTarvoRemDestUniprime400::MontarHeader(const TnArgsRemessa&, qint64)
{
    // The file number comes from FRemessa and not from the second parameter, which is left
    // unnamed. The recording date is the day of the run.
    TnValoresFixos v;
    v.Set("nome da empresa", Registro.NomeEscrit)
        .Set("data da gravação", Date())
        .Set("número do arquivo", FRemessa.NumeroArqRem)
        .Set("sequência", FQtdadeLote);
    return headerUniprime400().Escrever(v);
}

QStringList TTarvoRemDestUniprime400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    // Both fine codes lead to the same field value, "2", with the account's rate; any other code
    // writes "0" and a rate of zero, even when the account has a rate.
    const bool multa = a.Multa.trimmed() == QStringLiteral("1") || a.Multa.trimmed() == QStringLiteral("2");
    // Interest for one day, from a monthly rate over 30 days: 300.00 at 3 per cent is 9.00 a
    // month, so 0.30 is written.
    const Decimal juro = r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30);
    // Digits only, since their count picks the payer's type below: 14 digits give "02", every
    // other length gives "01".
    const QString cli = digitos(r.InscrFederalCli);
    TnValoresFixos v;
    // The order of the calls is free, as the table decides the columns. The discount limit repeats
    // the due date.
    v.Set("carteira", digitos(a.Carteira))
        .Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", digitos(r.DigitoConta))
        .Set("campo de multa", multa ? QStringLiteral("2") : QStringLiteral("0"))
        .Set("percentual de multa", multa ? r.TaxaMultaConta : Decimal(0))
        .Set("nosso número", digitos(r.NossoNumero))
        .Set("emissão do boleto", a.TipoCobranca == QStringLiteral("2") ? QStringLiteral("1") : QStringLiteral("2"))
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo)
        .Set("aceite", FAceite ? QStringLiteral("S") : QStringLiteral("N"))
        .Set("emissão", r.DataEmissaoCR)
        .Set("juros", juro)
        .Set("data limite do desconto", r.DataVctoCR)
        .Set("tipo de inscrição do pagador", cli.size() == 14 ? QStringLiteral("02") : QStringLiteral("01"))
        .Set("CNPJ/CPF do cliente", cli)
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", r.LogradCliente + r.EnderecoCliente + QString::number(r.NumEnderCliente))
        .Set("complemento do pagador", r.ComplEnderCliente)
        .Set("bairro do pagador", r.BairroEnderCliente)
        .Set("CEP do cliente", digitos(TirarMascaraCEP(r.CEPEnderCliente)))
        .Set("sequência", FQtdadeLote);
    // Summed here because each title passes through this method with its own Registro.
    FValorTotalTitulos += r.ValorCR;
    return {detalheUniprime400().Escrever(v)};
}

QString TTarvoRemDestUniprime400::MontarTrailer(const TnArgsRemessa&)
{
    return trailerUniprime400().Escrever(TnValoresFixos().Set("sequência", FQtdadeLote));
}
