/*
 * Builds the fixed-width 400-column remittance file for bank 422 and reads the matching return
 * file. Four record layouts, mostly laid over the common CNAB 400 ones, are addressed by field
 * name, so the names given to Set or read from a line must match the layouts exactly. When
 * writing, PrepararArgumentos clears a running total, each MontarDetalhe adds one title to it, and
 * MontarTrailer writes it out, so they must run in that order. When reading, LerDetalheRetorno
 * turns a line into a TnDetalheRetorno, which the later methods use to judge and apply the
 * payment.
 */
#include "remittance/TarvoRemDestSAFRA400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

using namespace larguraFixa;

// Constructing this namespace-scope object registers the class under its name as a start-up side
// effect. Nothing else here refers to the variable, so it can look unused, but it must stay.
static const TnRegistroDestinoRemessa<TTarvoRemDestSAFRA400> registroSafra400("TTarvoRemDestSAFRA400");

// Occurrence codes that mean a title was settled. They are kept as two-character text, so the
// leading zero matters: "6" would not equal "06".
QStringList TTarvoRemDestSAFRA400::OcorrenciasLiquidacaoSafra()
{
    return {QStringLiteral("06")};
}

// ------------------------------------------------------------------ records

namespace {

const QString kLeiauteSafra = QStringLiteral("Safra 400");

QString digitosSafra(const QString& t) { return LimparStrToInteger(t, QStringLiteral("0")); }

// The layout is built on the first call and then shared by reference. Fields that MontarHeader
// sets but that are not listed here, such as "nome da empresa" and "sequência", come from the
// common header. Positions count from 1: the opening constant has 19 characters and fills 1 to 19,
// so the blanks start at 20.
const TnRegistroFixo& headerSafra()
{
    static const TnRegistroFixo r(kLeiauteSafra, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Constante("identificação do arquivo", 1, "01REMESSA01COBRANCA"),
                                                     Brancos(20, 7),
                                                     Numero("agência", 27, 5),
                                                     Numero("conta", 32, 8),
                                                     Numero("dígito da conta", 40, 1),
                                                     Constante("código do banco", 77, "422"),
                                                     Constante("nome do banco", 80, "BANCO SAFRA    "),
                                                     Brancos(101, 291),
                                                     Numero("número do arquivo", 392, 3),
                                                 }));
    return r;
}

// Only what differs from the common detail record is listed; due date, amount, interest and the
// rest keep their common positions. When moving a field, check start plus width against its
// neighbour: agency 18 + 5 = 23, where the account begins, and 23 + 8 = 31, where its digit sits.
const TnRegistroFixo& detalheSafra()
{
    static const TnRegistroFixo r(kLeiauteSafra, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Texto("tipo de inscrição da empresa", 2, 2),
                                                     // Zero-filled on the right, as the layout has it.
                                                     Numero("CNPJ/CPF do escritório", 4, 14).Direita(),
                                                     Numero("agência", 18, 5),
                                                     Numero("conta", 23, 8),
                                                     Numero("dígito da conta", 31, 1),
                                                     Numero("nosso número", 63, 9),
                                                     Constante("código do IOF", 102, "0"),
                                                     Constante("código da moeda", 103, "00"),
                                                     Numero("dias de protesto", 106, 2),
                                                     Texto("tipo de cobrança", 108, 1),
                                                     Constante("código do banco", 140, "422"),
                                                     Numero("agência cobradora", 143, 5),
                                                     Texto("espécie do título", 148, 2),
                                                     Texto("aceite", 150, 1),
                                                     Constante("primeira instrução", 157, "01"),
                                                     Constante("segunda instrução", 159, "01"),
                                                     Texto("tipo de inscrição do pagador", 219, 2),
                                                     Nome("endereço do pagador", 275, 30).Cortado(),
                                                     Nome("complemento do pagador", 305, 10).Cortado(),
                                                     Nome("bairro do pagador", 315, 10).Cortado(),
                                                     Brancos(325, 2),
                                                     Numero("banco", 389, 3),
                                                     Numero("número do arquivo", 392, 3),
                                                 }));
    return r;
}

// Written in full rather than laid over a common record, so these fields must cover all 400
// columns themselves: 1, 2-368, 369-376, 377-391, 392-394 and 395-400.
const TnRegistroFixo& trailerSafra()
{
    static const TnRegistroFixo r(kLeiauteSafra, "trailer", 400,
                                  {
                                      Constante("identificação do registro", 1, "9"),
                                      Brancos(2, 367),
                                      Numero("quantidade", 369, 8),
                                      Valor("valor total", 377, 15),
                                      Numero("número do arquivo", 392, 3),
                                      Numero("sequência", 395, 6),
                                  });
    return r;
}

// Columns 109-110 and 228-279 are left to the common return record. The second gap is 52 columns,
// four amounts of 13 digits, matching the four values LerDetalheRetorno reads.
const TnRegistroFixo& detalheRetornoSafra()
{
    static const TnRegistroFixo r(kLeiauteSafra, "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("identificação da empresa", 1, 108),
                                                     Texto("dados do título", 111, 16),
                                                     Numero("nosso número", 127, 9),
                                                     Texto("uso do banco", 136, 92),
                                                     // 228-279: the amounts of 13 digits (9(11)V99) as the
                                                     // bank's manual has them, the common return's.
                                                     Texto("uso do banco 2", 280, 16),
                                                     Data("data do crédito", 296, TnFormatoData::DDMMAA),
                                                     Texto("uso do banco 3", 302, 93),
                                                 }));
    return r;
}

} // namespace

// ------------------------------------------------------------------ remittance

void TTarvoRemDestSAFRA400::PrepararArgumentos(TnArgsRemessa&)
{
    // Without this reset, a second remittance made with the same object would carry the first
    // one's total into its trailer.
    FValorTotalTitulos = Decimal(0);
}

QString TTarvoRemDestSAFRA400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", digitosSafra(r.DigitoConta))
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data da gravação", Date())
        .Set("número do arquivo", FRemessa.NumeroArqRem)
        .Set("sequência", FQtdadeLote);
    return headerSafra().Escrever(v);
}

// Returns a single line per title and also adds the title to the trailer total, so it must be
// called exactly once for each title written.
QStringList TTarvoRemDestSAFRA400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const QString escrit = digitosSafra(r.InscrFederal);
    // Interest for one day, taking the rate as a monthly percentage over 30 days: 1000.00 at 3
    // gives 1000 * 0.03 / 30 = 1.00.
    const Decimal juro = r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30);
    TnValoresFixos v;
    // Eleven digits mark a CPF and give "01"; any other length, including an empty number, gives
    // "02". The test uses the value already passed through digitosSafra, since punctuation would
    // change the length.
    v.Set("tipo de inscrição da empresa", escrit.size() == 11 ? QStringLiteral("01") : QStringLiteral("02"))
        .Set("CNPJ/CPF do escritório", escrit)
        .Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", digitosSafra(r.DigitoConta))
        .Set("nosso número", digitosSafra(r.NossoNumero))
        .Set("dias de protesto", digitosSafra(a.ProtestoDias))
        .Set("tipo de cobrança", a.TipoCobranca == QStringLiteral("2") ? QStringLiteral("1") : QStringLiteral("2"))
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor", r.ValorCR)
        .Set("agência cobradora", r.NumeroAgencia)
        .Set("espécie do título", a.EspecieTitulo)
        .Set("aceite", FAceite ? QStringLiteral("S") : QStringLiteral("N"))
        .Set("emissão", r.DataEmissaoCR)
        .Set("juros", juro)
        .Set("tipo de inscrição do pagador", r.TipoInscrCli == 1 ? QStringLiteral("01") : QStringLiteral("02"))
        .Set("CNPJ/CPF do cliente", digitosSafra(r.InscrFederalCli))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", r.LogradCliente + r.EnderecoCliente + QString::number(r.NumEnderCliente))
        .Set("complemento do pagador", r.ComplEnderCliente)
        .Set("bairro do pagador", r.BairroEnderCliente)
        .Set("CEP do cliente", digitosSafra(TirarMascaraCEP(r.CEPEnderCliente)))
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do pagador", r.SiglaEstado)
        .Set("banco", r.CodigoBanco)
        .Set("número do arquivo", FRemessa.NumeroArqRem)
        .Set("sequência", FQtdadeLote);
    // Adds the same ValorCR that was set in the "valor" field, so the trailer total agrees with
    // the sum of the detail lines.
    FValorTotalTitulos += r.ValorCR;
    return {detalheSafra().Escrever(v)};
}

QString TTarvoRemDestSAFRA400::MontarTrailer(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set("quantidade", FQtdadeLote - 2)
        .Set("valor total", FValorTotalTitulos)
        .Set("número do arquivo", FRemessa.NumeroArqRem)
        .Set("sequência", FQtdadeLote);
    return trailerSafra().Escrever(v);
}

// ------------------------------------------------------------------ return

const TnRegistroFixo* TTarvoRemDestSAFRA400::DetalheRetorno() const { return &detalheRetornoSafra(); }

bool TTarvoRemDestSAFRA400::LerDetalheRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& ln = d.Linha;
    d.NossoNumero = ln.Texto("nosso número");
    // The same nine columns are kept twice: as text above, and here as a number, where leading
    // zeros vanish, so "000012345" becomes 12345.
    d.Chave = ln.Inteiro("nosso número");
    d.Ocorrencia = ln.Texto("ocorrência");
    LerDataPagamento(d, ln, QStringLiteral("data do crédito"));
    d.Abatimento = ln.Valor("abatimento");
    d.Desconto = ln.Valor("desconto");
    d.Pago = ln.Valor("valor pago");
    d.Juro = ln.Valor("juros");
    return true;
}

// A line can be settled only with a paid amount above zero and at least one valid date, either its
// own or the one passed in. A line with zero paid is refused whatever its dates.
bool TTarvoRemDestSAFRA400::LinhaBaixavel(const TnDetalheRetorno& d, const QDate& ADataBaixa) const
{
    return d.Pago > Decimal(0) && (d.Data.isValid() || ADataBaixa.isValid());
}

bool TTarvoRemDestSAFRA400::ContaDaLinha(const TnDetalheRetorno&, TnRegistroRemessa& r, QVariant&)
{
    // The bank is fixed and nothing is taken from the line, so the result is the same for each
    // one. The QVariant argument is left untouched.
    r.CodigoBanco = 422;
    r.DigitoAgencia = QStringLiteral("0");
    return true;
}

void TTarvoRemDestSAFRA400::AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                                  TnRegistroRemessa& r)
{
    // LerDetalheRetorno reads no fee from the line, so the fee is set to zero rather than leaving
    // an earlier value in the record.
    r.TarifaBancaria = Decimal(0);
    // The title's value comes from the stored receivable, while paid, interest, discount and
    // rebate come from the return line.
    AplicarPagamento(r, c.ValorCR, d.Pago, d.Juro, d.Desconto, d.Abatimento);
}
