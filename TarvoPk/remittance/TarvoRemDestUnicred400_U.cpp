/*
 * Writes and reads two variants of a 400-column layout that share most of their columns.
 * TTarvoRemDestUnicredBra400 builds the header, detail and trailer; its MontarDetalhe sets the
 * common values, then leaves the extra ones to PreencherVariante and the choice of table to
 * DetalheRemessa. TTarvoRemDestUnicred400 gives its own answer to both and adds penalty, interest
 * and occurrence. For the return, DetalheRetorno names the table and LerLinhaRetorno moves its
 * fields into the detail structure. TTarvoRemDestUnicred400 then copies them to the record in
 * PrepararLinhaRetorno and AplicarValoresRetorno.
 */
#include "remittance/TarvoRemDestUnicred400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

using namespace larguraFixa;

// One object per class, constructed during static initialisation with the class name as text.
// Nothing else in the file refers to either variable.
static const TnRegistroDestinoRemessa<TTarvoRemDestUnicredBra400> registroUnicredBra400("TTarvoRemDestUnicredBra400");
static const TnRegistroDestinoRemessa<TTarvoRemDestUnicred400> registroUnicred400("TTarvoRemDestUnicred400");

// ------------------------------------------------------------------ records

namespace {

const TnRegistroFixo& headerUnicred400()
{
    // The bank code is a value and not a constant, because MontarHeader takes it from
    // PegarCodigoBanco. The bank's name carries its own blanks up to 15 characters, filling 80-94.
    static const TnRegistroFixo r(QStringLiteral("Unicred 400"), "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Numero("código do cedente", 27, 20),
                                                     Numero("código do banco", 77, 3),
                                                     Constante("nome do banco", 80, "UNICRED        "),
                                                     Texto("identificação do sistema", 108, 3),
                                                 }));
    return r;
}

// The records of the two layouts part at 68-120, 140-142, 148-173, 315-326
// and 357-394.
QList<TnCampoFixo> detalheUnicred(bool bradesco)
{
    // The fields are listed in column order and must leave no gap: this first block ends at 67,
    // and whatever follows has to start at 68.
    QList<TnCampoFixo> c{
        Constante("identificação do registro", 1, "1"),
        Numero("agência", 2, 5),
        Numero("dígito da agência", 7, 1),
        Numero("conta", 8, 12),
        Numero("dígito da conta", 20, 1),
        Zeros(21, 1),
        Numero("carteira", 22, 3),
        Zeros(25, 13),
        Texto("controle do participante", 38, 25),
        Numero("código do banco", 63, 3),
        Zeros(66, 2),
    };
    // Both branches must cover 68-120 exactly, since the common fields resume at 121. The
    // Bradesco-based one has constants, zeros and blanks here apart from the document number,
    // while the other has real penalty, interest and occurrence fields. Their document numbers
    // differ as well: 9 columns from 112 against 10 from 111.
    if (bradesco)
        c << Zeros(68, 15) << Zeros(83, 10) << Brancos(93, 2) << Brancos(95, 10) << Constante("código de juros", 105, " 0")
          << Brancos(107, 2) << Constante("ocorrência", 109, "001") << Texto("número do documento", 112, 9).Direita().Cortado();
    else
        c << Brancos(68, 25) << Zeros(93, 1) << Texto("código da multa", 94, 1) << Valor("multa", 95, 10)
          << Texto("código de juros", 105, 1) << Zeros(106, 1) << Brancos(107, 2)
          << Numero("identificação da ocorrência", 109, 2) << Texto("número do documento", 111, 10).Cortado();
    // Positions 140-142 are one field in both tables; the layouts part there through the character
    // MontarDetalhe repeats in it.
    c << Data("vencimento", 121, TnFormatoData::DDMMAA) << Valor("valor", 127, 13)
      << Texto("banco cobrador", 140, 3) << Zeros(143, 5);
    if (bradesco) c << Brancos(148, 3);
    else c << Zeros(148, 3);
    c << Data("emissão", 151, TnFormatoData::DDMMAA) << Zeros(157, 2) << Zeros(159, 2);
    // The Bradesco-based table has no "juros" field at all, so a value for it may be set just by
    // the variant that owns the other table.
    if (bradesco) c << Zeros(161, 13);
    else c << Valor("juros", 161, 13);
    c << Zeros(174, 6) << Zeros(180, 13) << Numero("nosso número", 193, 11) << Zeros(204, 2) << Zeros(206, 13)
      << Numero("tipo de inscrição do cliente", 219, 2) << Numero("CNPJ/CPF do cliente", 221, 14)
      << Nome("nome do pagador", 235, 40).Cortado() << Texto("endereço do pagador", 275, 40).Cortado();
    // Same columns in both; the difference is the side on which the name is aligned.
    if (bradesco) c << Nome("bairro do pagador", 315, 12).Direita().Cortado();
    else c << Nome("bairro do pagador", 315, 12).Cortado();
    // Closes the line: CEP 327-334, town 335-354, state 355-356, "sacador" 357-394 and sequence
    // 395-400.
    c << Numero("CEP do cliente", 327, 8) << Texto("cidade do pagador", 335, 20).Cortado()
      << Texto("UF do cliente", 355, 2) << Texto("sacador", 357, 38).Cortado() << Numero("sequência", 395, 6);
    return c;
}

// Built once from the shared function, under its own layout name so that the two tables can be
// told apart.
const TnRegistroFixo& detalheBradesco()
{
    static const TnRegistroFixo r(QStringLiteral("Unicred 400 (Bradesco)"), "detalhe", 400, detalheUnicred(true));
    return r;
}

const TnRegistroFixo& detalheProprio()
{
    static const TnRegistroFixo r(QStringLiteral("Unicred 400"), "detalhe", 400, detalheUnicred(false));
    return r;
}

const TnRegistroFixo& trailerUnicred400()
{
    // The shared trailer fields are used unchanged.
    static const TnRegistroFixo r(QStringLiteral("Unicred 400"), "trailer", 400, CamposTrailerCnab400());
    return r;
}

const TnRegistroFixo& retornoBradesco()
{
    // Replaces the shared return fields where this variant differs. Fields read later but not
    // listed, such as "ocorrência" or "valor pago", stay at their shared columns. The due date and
    // the credit date are marked optional, the occurrence date is not.
    static const TnRegistroFixo r(QStringLiteral("Unicred 400 (Bradesco)"), "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("identificação do registro", 1, 24),
                                                     Numero("agência", 25, 5),
                                                     Numero("conta", 30, 13),
                                                     Texto("uso da empresa", 43, 66),
                                                     Data("data da ocorrência", 111, TnFormatoData::DDMMAA),
                                                     Texto("número do documento", 117, 10),
                                                     Numero("nosso número", 127, 20),
                                                     Data("vencimento", 147, TnFormatoData::DDMMAA).Opcional(),
                                                     Texto("uso do banco 2", 166, 75),
                                                     Texto("uso do banco 3", 280, 16),
                                                     Data("data do crédito", 296, TnFormatoData::DDMMAA).Opcional(),
                                                     Texto("uso do banco 4", 302, 93),
                                                 }));
    return r;
}

const TnRegistroFixo& retornoProprio()
{
    // Here the account has 8 columns from 23, its digit stands apart at 38, and the our-number
    // takes 46-61. The fee at 182-188 has a field of its own, which LerLinhaRetorno reads on
    // request.
    static const TnRegistroFixo r(QStringLiteral("Unicred 400"), "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("dígito da agência", 22, 1),
                                                     Numero("conta", 23, 8),
                                                     Texto("uso da empresa", 31, 7),
                                                     Texto("dígito da conta", 38, 1),
                                                     Texto("uso da empresa 2", 39, 7),
                                                     Numero("nosso número", 46, 16),
                                                     Texto("uso do banco", 62, 47),
                                                     Texto("uso do banco 2", 166, 10),
                                                     Data("data do crédito", 176, TnFormatoData::DDMMAA),
                                                     Valor("tarifa", 182, 7),
                                                     Texto("uso do banco 3", 189, 39),
                                                     Texto("uso do banco 4", 280, 115),
                                                 }));
    return r;
}

} // namespace

// ------------------------------------------------------------------ Bradesco-based

QStringList TTarvoRemDestUnicredBra400::OcorrenciasLiquidacaoRetorno() const
{
    return {QStringLiteral("01"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("09")};
}

QString TTarvoRemDestUnicredBra400::PegarEnderecoSacado() const
{
    const TnRegistroRemessa& r = Registro;
    const QString sep = PegarSeparadorEndereco();
    // With ", " as separator this gives "RUA DAS FLORES, 120, AP 3", and a number of 0 is written
    // "SN". The cut at 40 matches the width of the field at 275-314, so a long address loses its
    // end, the complement first.
    return (r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + sep +
            (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) : QStringLiteral("SN")) + sep +
            r.ComplEnderCliente)
        .left(40);
}

QString TTarvoRemDestUnicredBra400::PegarSacadorAvalista() const
{
    // Goes to the 38 columns from 357 without accents and in capitals; a longer name is cut by the
    // field.
    return LimparAcentuacao(Registro.RazaoSocialCliente).toUpper();
}

const TnRegistroFixo& TTarvoRemDestUnicredBra400::DetalheRemessa() const { return detalheBradesco(); }

// Empty because the Bradesco-based table has nothing further to fill: its own columns for penalty,
// interest and occurrence are constants, zeros or blanks.
void TTarvoRemDestUnicredBra400::PreencherVariante(TnValoresFixos&) const {}

QString TTarvoRemDestUnicredBra400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // The file number is taken from FRemessa.NumeroArqRem, and the number passed as a parameter is
    // ignored.
    v.Set("código do cedente", r.CodigoCedente.trimmed())
        .Set("nome da empresa", r.NomeEscrit)
        .Set("código do banco", PegarCodigoBanco())
        .Set("data da gravação", Date())
        .Set("identificação do sistema", PegarIdentificacaoSistema())
        .Set("número do arquivo", FRemessa.NumeroArqRem)
        .Set("sequência", FQtdadeLote);
    return headerUnicred400().Escrever(v);
}

QStringList TTarvoRemDestUnicredBra400::MontarDetalhe(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // These keys exist in both detail tables, so one list serves the two variants. QString(3, c)
    // repeats the character three times to fill 140-142. The address, CEP, control text and
    // "sacador" come from Pegar methods, so those fields are changed there and not in this list.
    v.Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("carteira", FRemessa.Carteira)
        .Set("controle do participante", PegarControleParticipante())
        .Set("código do banco", PegarCodigoBanco())
        .Set("número do documento", Registro.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor", r.ValorCR)
        .Set("banco cobrador", QString(3, PegarCaracterBancoCobranca()))
        .Set("emissão", r.DataEmissaoCR)
        .Set("nosso número", LimparStrToInteger(r.NossoNumero, QStringLiteral("0")))
        .Set("tipo de inscrição do cliente", r.TipoInscrCli)
        .Set("CNPJ/CPF do cliente", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", PegarEnderecoSacado())
        .Set("bairro do pagador", r.BairroEnderCliente)
        .Set("CEP do cliente", PegarCepSacado())
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do cliente", r.SiglaEstado)
        .Set("sacador", PegarSacadorAvalista())
        .Set("sequência", FQtdadeLote);
    // Comes after the common values because a variant may set one of them again:
    // TTarvoRemDestUnicred400 sets "número do documento" to its first 10 characters.
    PreencherVariante(v);
    // One title gives one line, returned as a list with a single entry.
    return {DetalheRemessa().Escrever(v)};
}

QString TTarvoRemDestUnicredBra400::MontarTrailer(const TnArgsRemessa&)
{
    return trailerUnicred400().Escrever(TnValoresFixos().Set("sequência", FQtdadeLote));
}

// The table is static and outlives the object, so the pointer is not the caller's to free.
const TnRegistroFixo* TTarvoRemDestUnicredBra400::DetalheRetorno() const { return &retornoBradesco(); }

// This and the next method read by field name, so the columns are those of the table the line was
// read with. The account, for example, is at 30-42 in one table and at 23-30 in the other.
int TTarvoRemDestUnicredBra400::AgenciaRetorno(const TnLinhaFixa& linha) { return int(linha.Inteiro("agência")); }
qint64 TTarvoRemDestUnicredBra400::ContaRetorno(const TnLinhaFixa& linha) { return linha.Inteiro("conta"); }

void TTarvoRemDestUnicredBra400::LerLinhaRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& l = d.Linha;
    // The number passes through an integer, so the key and the displayed text agree and leading
    // zeros vanish: "00000000000000012345" gives 12345 and "12345".
    d.Chave = l.Inteiro("nosso número");
    d.NossoNumero = QString::number(d.Chave);
    d.Ocorrencia = l.Texto("ocorrência");
    d.ValorTitulo = l.Valor("valor do título");
    LerDataPagamento(d, l, QStringLiteral("data da ocorrência"));
    // Takes the discount field alone, without the rebate, and leaves the fee unset.
    d.Desconto = l.Valor("desconto");
    d.Pago = l.Valor("valor pago");
    d.Juro = l.Valor("juros");
}

// ------------------------------------------------------------------ Unicred's own

QString TTarvoRemDestUnicred400::CodigoMulta() const
{
    // Anything but "1" or "2", an empty text included, becomes "3", the code PreencherVariante
    // pairs with a zero penalty. The comparison is exact, so a code with a blank beside it also
    // becomes "3".
    return FRemessa.Multa == QStringLiteral("1") || FRemessa.Multa == QStringLiteral("2") ? FRemessa.Multa
                                                                                         : QStringLiteral("3");
}

QString TTarvoRemDestUnicred400::CodigoJuro() const
{
    // Works like CodigoMulta, with "5" as the code that goes with zero interest.
    return FRemessa.Juro == QStringLiteral("1") || FRemessa.Juro == QStringLiteral("2") ? FRemessa.Juro
                                                                                       : QStringLiteral("5");
}

void TTarvoRemDestUnicred400::TomarParametrosRemessa(const TnParametrosLeiaute& p)
{
    const QString ocorrencia = p.Texto("pIdentificacaoOcorrencia");
    // A missing parameter keeps the occurrence the object already holds instead of blanking it.
    if (!ocorrencia.isEmpty()) FIdentificacaoOcorrencia = ocorrencia;
}

const TnRegistroFixo& TTarvoRemDestUnicred400::DetalheRemessa() const { return detalheProprio(); }

void TTarvoRemDestUnicred400::PreencherVariante(TnValoresFixos& v) const
{
    // Worked out once so that the code and the amount cannot disagree.
    const QString multa = CodigoMulta();
    // The rates go out as the account holds them, with no calculation: penalty code "2" and a rate
    // of 2 send 2. For "3" and "5" the amounts are forced to zero, or a rate left on the account
    // would travel beside a code for no charge. The document number is cut to the 10 columns of
    // 111-120.
    v.Set("código da multa", multa)
        .Set("multa", multa != QStringLiteral("3") ? Registro.TaxaMultaConta : Decimal(0))
        .Set("código de juros", CodigoJuro())
        .Set("identificação da ocorrência", FIdentificacaoOcorrencia.trimmed())
        .Set("número do documento", Registro.NumeroDctoCR.left(10))
        .Set("juros", CodigoJuro() != QStringLiteral("5") ? Registro.TaxaJuroConta : Decimal(0));
}

void TTarvoRemDestUnicred400::PrepararRetorno(const QString&)
{
    // The text is tested first to tell a missing parameter from a 0. When missing, FImportarTarifa
    // stays as it was; when given, 1 turns the fee on and any other number turns it off.
    if (!ParamTexto(QStringLiteral("pImportarTarifa")).isEmpty())
        FImportarTarifa = ParamInteiro(QStringLiteral("pImportarTarifa")) == 1;
}

const TnRegistroFixo* TTarvoRemDestUnicred400::DetalheRetorno() const { return &retornoProprio(); }

void TTarvoRemDestUnicred400::LerLinhaRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& l = d.Linha;
    // As in the other variant, the our-number loses its leading zeros on its way through the
    // integer.
    d.Chave = l.Inteiro("nosso número");
    d.NossoNumero = QString::number(d.Chave);
    d.Ocorrencia = l.Texto("ocorrência");
    d.ValorTitulo = l.Valor("valor do título");
    LerDataPagamento(d, l, QStringLiteral("data da ocorrência"));
    // The fee column is not even read unless fees were asked for, so the default result is a fee
    // of zero.
    d.Tarifa = FImportarTarifa ? l.Valor("tarifa") : Decimal(0);
    // Rebate and discount are merged, because the record takes a single discount: 5.00 and 3.00
    // arrive as 8.00.
    d.Desconto = l.Valor("abatimento") + l.Valor("desconto");
    d.Pago = l.Valor("valor pago");
    d.Juro = l.Valor("juros");
    // The account digit is kept in the detail so that PrepararLinhaRetorno can pass it to the
    // record.
    d.DigitoConta = l.Texto("dígito da conta");
}

void TTarvoRemDestUnicred400::PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r)
{
    // Replaces the record's our-number and account digit with those of the return line.
    r.NossoNumero = d.NossoNumero;
    r.DigitoConta = d.DigitoConta;
}

void TTarvoRemDestUnicred400::AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno&,
                                                    TnRegistroRemessa& r)
{
    // These fields now hold what the bank reported: TaxaJuroConta receives an amount of interest
    // here and no longer a rate.
    r.TarifaBancaria = d.Tarifa;
    r.DescontoConta = d.Desconto;
    r.TaxaJuroConta = d.Juro;
    // The paid value includes the interest, which is taken out because it is kept apart above:
    // 102.00 paid with 2.00 of interest leaves 100.00. Discount and fee do not enter this sum.
    r.ValorCR = d.Pago - d.Juro;
}
