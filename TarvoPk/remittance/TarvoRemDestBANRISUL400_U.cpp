/*
 * Writes the Banrisul CNAB 400 remittance and reads the detail lines of its return file.
 * PrepararArgumentos comes first: it zeroes the running total and works out the instruction, fine,
 * protest and interest codes that every title of the run shares. MontarDetalhe then writes one
 * line per title and adds its value to m_total, and MontarTrailer writes that total, so it must
 * come after the last detail. On the return, LerDetalheRetorno copies a line into d, and
 * AplicarValoresRetorno carries the amounts over to the title's record.
 */
#include "remittance/TarvoRemDestBANRISUL400_U.h"
#include "campos/CAIXACONTA.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"

using namespace larguraFixa;

// Kept for its constructor alone; no other line of the file uses the object.
static const TnRegistroDestinoRemessa<TTarvoRemDestBANRISUL400> registroBanrisul400("TTarvoRemDestBANRISUL400");

const QStringList& TTarvoRemDestBANRISUL400::OcorrenciasLiquidacao()
{
    // This bank's own set of codes. One list is built at the first call and shared by all callers.
    static const QStringList l{QStringLiteral("06"), QStringLiteral("08"), QStringLiteral("25")};
    return l;
}

// ------------------------------------------------------------------ records

const TnRegistroFixo& HeaderBanrisul400()
{
    // Sits outside the unnamed namespace, so other source files can link to it. The fixed parts
    // join without a gap: "01REMESSA" fills 1-9 and the blanks 10-26. The sequence is the constant
    // "000001", which is why MontarHeader sets none.
    static const TnRegistroFixo r(QStringLiteral("Banrisul 400"), "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Constante("identificação do arquivo", 1, "01REMESSA"),
                                                     Brancos(10, 17),
                                                     Numero("código do cedente", 31, 9),
                                                     Constante("código e nome do banco", 77, "041BANRISUL"),
                                                     Brancos(101, 294),
                                                     Constante("sequência", 395, "000001"),
                                                 }));
    return r;
}

const TnRegistroFixo& TrailerBanrisul400()
{
    // Built without the shared trailer fields, so these five must cover the line alone: 1, 2-27,
    // 28-40, 41-394 and 395-400. A total of zero leaves its 13 positions blank.
    static const TnRegistroFixo r(QStringLiteral("Banrisul 400"), "trailer", 400,
                                  {
                                      Constante("identificação do registro", 1, "9"),
                                      Brancos(2, 26),
                                      Valor("total dos títulos", 28, 13).EmBrancoSeZero(),
                                      Brancos(41, 354),
                                      Numero("sequência", 395, 6),
                                  });
    return r;
}

namespace {

const QString kLeiauteBanrisul = QStringLiteral("Banrisul 400");

const TnRegistroFixo& detalheBanrisul()
{
    // Instructions, interest code, fine rate, fine days and protest days are text fields:
    // PrepararArgumentos hands over strings that are already padded, such as "020" and "01", or
    // empty. Agency, document number, due date, issue date, address, city and state are not
    // listed, so MontarDetalhe depends on the shared fields for them.
    static const TnRegistroFixo r(kLeiauteBanrisul, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Numero("código do cedente", 22, 9),
                                                     Texto("uso da empresa", 38, 25).Cortado(),
                                                     Texto("nosso número", 63, 10),
                                                     Texto("mensagem", 73, 32).Cortado(),
                                                     Texto("carteira", 108, 1).Cortado(),
                                                     Valor("valor do título", 127, 13),
                                                     Constante("código do banco", 140, "041"),
                                                     Brancos(143, 5),
                                                     Texto("tipo de documento", 148, 2),
                                                     Texto("aceite", 150, 1),
                                                     Texto("primeira instrução", 157, 2),
                                                     Texto("segunda instrução", 159, 2),
                                                     Texto("código de juros", 161, 1),
                                                     Valor("taxa de juros", 162, 12).EmBrancoSeZero(),
                                                     Brancos(174, 45),
                                                     Numero("CNPJ/CPF do pagador", 221, 14),
                                                     Nome("nome do pagador", 235, 35).Cortado(),
                                                     Brancos(270, 5),
                                                     Brancos(315, 7),
                                                     Texto("taxa de multa", 322, 3),
                                                     Texto("dias da multa", 325, 2),
                                                     Numero("CEP do pagador", 327, 8),
                                                     Texto("dias de protesto", 370, 2),
                                                     Brancos(372, 23),
                                                 }));
    return r;
}

const TnRegistroFixo& detalheRetornoBanrisul()
{
    // Positions 109-116 and 176-279 are left to the shared return fields, which must supply the
    // occurrence, its date, the fee and the amounts that LerDetalheRetorno reads by name. The
    // our-number keeps the place it has in the remittance.
    static const TnRegistroFixo r(kLeiauteBanrisul, "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("identificação da empresa", 1, 62),
                                                     Numero("nosso número", 63, 10),
                                                     Texto("uso do banco", 73, 36),
                                                     Texto("dados do título", 117, 59),
                                                     Texto("uso do banco 3", 280, 16),
                                                     Data("data do crédito", 296, TnFormatoData::DDMMAA).Opcional(),
                                                     Texto("uso do banco 4", 302, 93),
                                                 }));
    return r;
}

} // namespace

// ------------------------------------------------------------------ remittance

void TTarvoRemDestBANRISUL400::PrepararArgumentos(TnArgsRemessa& a)
{
    // Without this, a second remittance from the same object would carry the first one's sum into
    // its trailer.
    m_total = Decimal(0);
    // The fine rate is the cash account's.
    const Decimal taxaMulta = Decimal::fromVariant(
        nDMSQLDataSet().PegarValorCampo(campos::CAIXACONTA::Tabela, campos::CAIXACONTA::TAXAMULTACONTA,
                                        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {Registro.CodigoCaixaConta})),
        2, campos::CAIXACONTA::TAXAMULTACONTA);
    const QString multa = a.Multa.trimmed();
    // The fine needs both a positive account rate and an argument other than "0"; an empty
    // argument does not switch it off.
    if (taxaMulta.sign() > 0 && multa != QStringLiteral("0")) {
        // The rate times ten in three digits: 2 % gives "020".
        const Decimal dez = taxaMulta * Decimal(10);
        // Refuses what three digits with one decimal cannot hold: 2.25 gives 22.5, which is not
        // whole, and 100 gives 1000, which is too long. The highest rate that passes is 99.9. The
        // exception leaves before the later codes are worked out.
        if (dez.round(0) != dez || dez >= Decimal(1000))
            throw EnException(QStringLiteral("Campo multa: a taxa %1 da conta caixa não cabe nas 3 posições do arquivo "
                                             "(uma casa decimal).")
                                  .arg(taxaMulta.toStringBR(2)));
        m_multa = dez.toString(0).rightJustified(3, u'0');
        m_diasMulta = QStringLiteral("01");
    } else {
        // The members outlive a run, so the rate and days of an earlier one have to be emptied
        // here.
        m_multa.clear();
        m_diasMulta.clear();
    }
    const QString protesto = a.Protesto.trimmed();
    const bool protestar = protesto == QStringLiteral("1") || protesto == QStringLiteral("2");
    // Protesto "1" and "2" count as protest and give "09"; every other value, "3" included, gives
    // "23" and leaves the days at "00".
    m_instrucao1 = protestar ? QStringLiteral("09") : QStringLiteral("23");
    m_diasProtesto = QStringLiteral("00");
    if (protestar) {
        bool ok = false;
        const int dias = a.ProtestoDias.trimmed().toInt(&ok);
        // The days are checked only when there is a protest. An empty text is not a number either,
        // so it stops the remittance here.
        if (!ok || dias < 0)
            throw EnException(QStringLiteral("Dias de protesto '%1' não é um número.").arg(a.ProtestoDias.trimmed()));
        // Zero days leave the field empty instead of "00", the value used when there is no
        // protest; 5 gives "05".
        m_diasProtesto = dias == 0 ? QString() : QString::number(dias).rightJustified(2, u'0');
    }
    // "18" goes out for Protesto "1", "2" or "3" unless Multa is "0"; any other combination leaves
    // the second instruction empty. Note that "3" counts here although it is no protest above.
    m_instrucao2 = (protestar || protesto == QStringLiteral("3")) && multa != QStringLiteral("0") ? QStringLiteral("18")
                                                                                                 : QString();
    const QString juro = a.Juro.trimmed();
    // The code written is one lower than the argument: "1" gives "0" and "2" gives "1". Other
    // values leave it empty.
    m_codigoJuro = juro == QStringLiteral("1") ? QStringLiteral("0") : juro == QStringLiteral("2") ? QStringLiteral("1") : QString();
}

QString TTarvoRemDestBANRISUL400::MontarHeader(const TnArgsRemessa&, qint64)
{
    // The header carries no file number; the account's number still rises.
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("agência", r.NumeroAgencia)
        .Set("código do cedente", LimparStrToInteger(r.CodigoCedente, QStringLiteral("0")))
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data da gravação", Date());
    return HeaderBanrisul400().Escrever(v);
}

QStringList TTarvoRemDestBANRISUL400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    bool ok = false;
    // Compared as a number so that "8", " 8 " and "08" mean the same; text that is not a number
    // counts as 0. The document type field below still gets the argument as it was passed.
    int emissao = a.EmissaoBoleto.trimmed().toInt(&ok);
    if (!ok) emissao = 0;
    const QString carteira = a.Carteira.trimmed();
    TnValoresFixos v;
    // The our-number is sent only for issue type 8, filled with zeros on the left ("12345" gives
    // "0000012345"); otherwise it stays blank. Portfolios "R" and "S" carry no message. The
    // interest rate is written unless Juro is "3" or the account's rate is not positive, and the
    // zero used then shows as blanks. The document number goes out twice, in the company's own
    // area and in its regular field.
    v.Set("agência", r.NumeroAgencia)
        .Set("código do cedente", LimparStrToInteger(r.CodigoCedente, QStringLiteral("0")))
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("nosso número", emissao == 8 ? r.NossoNumero.rightJustified(10, u'0') : QString())
        .Set("mensagem", carteira == QStringLiteral("R") || carteira == QStringLiteral("S") ? QString()
                                                                                             : LimparAcentuacao(a.Mensagem))
        .Set("carteira", a.Carteira)
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("tipo de documento", a.EmissaoBoleto)
        .Set("aceite", FAceite == 1 ? QStringLiteral("A") : QStringLiteral("N"))
        .Set("emissão", r.DataEmissaoCR)
        .Set("primeira instrução", m_instrucao1)
        .Set("segunda instrução", m_instrucao2)
        .Set("código de juros", m_codigoJuro)
        .Set("taxa de juros", a.Juro.trimmed() != QStringLiteral("3") && r.TaxaJuroConta.sign() > 0 ? r.TaxaJuroConta
                                                                                                     : Decimal(0))
        .Set("tipo de inscrição do pagador", r.TipoInscrCli)
        .Set("CNPJ/CPF do pagador", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", r.LogradCliente + u' ' + r.EnderecoCliente + u' ' +
                                        QString::number(r.NumEnderCliente) + u' ' + r.ComplEnderCliente)
        .Set("taxa de multa", m_multa)
        .Set("dias da multa", m_diasMulta)
        .Set("CEP do pagador", TirarMascaraCEP(r.CEPEnderCliente))
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do pagador", r.SiglaEstado)
        .Set("dias de protesto", m_diasProtesto)
        .Set("sequência", FQtdadeLote);
    // Adds the same amount that this line carries, so the trailer matches the details: titles of
    // 100.00 and 50.50 give 150.50.
    m_total += r.ValorCR;
    return {detalheBanrisul().Escrever(v)};
}

QString TTarvoRemDestBANRISUL400::MontarTrailer(const TnArgsRemessa&)
{
    // A total that is not positive is replaced by zero, which the trailer shows as blanks.
    return TrailerBanrisul400().Escrever(
        TnValoresFixos().Set("total dos títulos", m_total.sign() > 0 ? m_total : Decimal(0)).Set("sequência", FQtdadeLote));
}

// ------------------------------------------------------------------ return

const TnRegistroFixo* TTarvoRemDestBANRISUL400::DetalheRetorno() const { return &detalheRetornoBanrisul(); }

// Answers false only for occurrence 09, and then nothing but the occurrence has been filled. A
// line with no amount paid is still handed on.
bool TTarvoRemDestBANRISUL400::LerDetalheRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& ln = d.Linha;
    d.Ocorrencia = ln.Texto("ocorrência");
    // Devolutions (09) are passed over.
    if (d.Ocorrencia == QStringLiteral("09")) return false;
    // The our-number is read where the remittance writes it (63-72).
    d.NossoNumero = ln.Texto("nosso número").trimmed();
    // As an integer the zeros that the remittance put in front fall away: "0000012345" gives
    // 12345.
    d.Chave = ln.Inteiro("nosso número");
    // The payment takes the date of the occurrence; the optional credit date at 296 is not the one
    // passed.
    LerDataPagamento(d, ln, QStringLiteral("data da ocorrência"));
    d.Tarifa = ln.Valor("tarifa");
    // Abatement and discount stay apart because they go different ways later: the discount into
    // the record, the abatement to AplicarValorPago.
    d.Abatimento = ln.Valor("abatimento");
    d.Desconto = ln.Valor("desconto");
    d.Pago = ln.Valor("valor pago");
    d.Juro = ln.Valor("juros");
    return true;
}

void TTarvoRemDestBANRISUL400::AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                                     TnRegistroRemessa& r)
{
    // Fee, discount and interest are taken from the line as they are. They are set before the call
    // below, so r already holds them when AplicarValorPago gets it with the title's value, the
    // amount paid and the abatement.
    r.TarifaBancaria = d.Tarifa;
    r.DescontoConta = d.Desconto;
    r.TaxaJuroConta = d.Juro;
    AplicarValorPago(r, c.ValorCR, d.Pago, d.Abatimento);
}
