/*
 * Writes the Bancoob CNAB 400 remittance and reads the detail lines of the bank's return file. The
 * record tables fix the positions, and the Montar methods and the return reader reach them by
 * field name, so a field renamed in a table must be renamed in the calls too. PrepararArgumentos
 * has to run before MontarDetalhe, because it leaves the protest days in a member. On the return,
 * LerCabecalhoRetorno comes first: it picks one of two line forms, and that choice decides the
 * detail table, the fields read and how an overpayment is split.
 */
#include "remittance/TarvoRemDestBANCOOB400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"

using namespace larguraFixa;

// Nothing else in the file refers to this object; it exists for what its constructor does with the
// class and its name, so it must not be removed as unused.
static const TnRegistroDestinoRemessa<TTarvoRemDestBANCOOB400> registroBancoob400("TTarvoRemDestBANCOOB400");

const QStringList& TTarvoRemDestBANCOOB400::OcorrenciasLiquidacao()
{
    // Built at the first call and then shared, so the reference handed out stays valid until the
    // program ends. The codes are text with their leading zero, the form in which
    // LerDetalheRetorno leaves the occurrence.
    static const QStringList l{QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("15")};
    return l;
}

// ------------------------------------------------------------------ records

namespace {

// First argument of every record table below. Those tables are static inside their functions and
// are built at the first call, not at start-up.
const QString kLeiauteBancoob = QStringLiteral("Bancoob 400");

const TnRegistroFixo& headerBancoob()
{
    // Only the bank's own fields are listed; agency, company name, recording date and sequence,
    // which MontarHeader also sets, have to come from the shared CNAB 400 header. A constant takes
    // its width from its text, so the trailing spaces count: "756BANCOOBCED" with its five spaces
    // is 18 characters and fills 77-94. "0000001" fills 101-107 and the blanks run on from 108 to
    // 394.
    static const TnRegistroFixo r(kLeiauteBancoob, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Constante("literal do serviço", 12, "COBRANÇA"),
                                                     Brancos(20, 7),
                                                     Texto("dígito da agência", 31, 1),
                                                     Numero("código do cedente", 32, 8),
                                                     Numero("dígito do código do cedente", 40, 1),
                                                     Constante("identificação do banco", 77, "756BANCOOBCED     "),
                                                     Constante("sequencial da remessa", 101, "0000001"),
                                                     Brancos(108, 287),
                                                 }));
    return r;
}

const TnRegistroFixo& detalheBancoob()
{
    // The second number is the position and the third the length, so neighbours can be checked by
    // adding: the our-number starts at 63 with 11 positions and ends at 73, its digit is at 74,
    // and the instalment constant starts at 75. Changing one length means moving the fields that
    // follow. Document number, due date, issue date, payer name and city are set by MontarDetalhe
    // but are not listed here, so they depend on the shared detail fields.
    static const TnRegistroFixo r(kLeiauteBancoob, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Numero("tipo de inscrição da empresa", 2, 2),
                                                     Numero("CNPJ/CPF da empresa", 4, 14),
                                                     Texto("dígito da agência", 22, 1),
                                                     Numero("conta", 23, 8).Cortado(),
                                                     Texto("dígito da conta", 31, 1),
                                                     Zeros(32, 6),
                                                     Numero("nosso número", 63, 11),
                                                     Texto("dígito do nosso número", 74, 1),
                                                     Constante("número da parcela", 75, "01"),
                                                     Constante("grupo de valor", 77, "00"),
                                                     Zeros(86, 16),
                                                     Texto("emissão do boleto", 106, 1),
                                                     Constante("distribuição do boleto", 107, "0"),
                                                     Texto("tipo de cobrança", 108, 1).Cortado(),
                                                     Numero("ocorrência", 109, 2).Cortado(),
                                                     Valor("valor do título", 127, 13),
                                                     Constante("banco cobrador", 140, "756"),
                                                     Numero("agência cobradora", 143, 4),
                                                     Texto("dígito da agência cobradora", 147, 1),
                                                     Constante("espécie do título", 148, "01"),
                                                     Constante("aceite", 150, "0"),
                                                     Valor("taxa de juros", 161, 6, 4),
                                                     Valor("taxa de multa", 167, 6, 4),
                                                     Constante("distribuição", 173, "2"),
                                                     Constante("tipo de desconto", 193, "9"),
                                                     Numero("CNPJ/CPF do pagador", 221, 14),
                                                     Nome("endereço do pagador", 275, 37).Cortado(),
                                                     Nome("bairro do pagador", 312, 15).Cortado(),
                                                     Numero("CEP do pagador", 327, 8).Direita().Cortado(),
                                                     Nome("UF do pagador", 350, 2).Cortado(),
                                                     Numero("dias de protesto", 392, 2),
                                                     Brancos(394, 1),
                                                 }));
    return r;
}

const TnRegistroFixo& trailerBancoob()
{
    // The shared trailer is used as it stands; MontarTrailer has only the sequence to fill in.
    static const TnRegistroFixo r(kLeiauteBancoob, "trailer", 400, CamposTrailerCnab400());
    return r;
}

const TnRegistroFixo& headerRetornoBancoob()
{
    // The seven positions at 32 are a field of their own because LerCabecalhoRetorno tells the
    // line form by them. The date takes its name from TTarvoRemDestRetorno instead of a literal,
    // so that both sides keep using the same name.
    static const TnRegistroFixo r(kLeiauteBancoob, "header do retorno", 400,
                                  {
                                      Texto("identificação do arquivo", 1, 31),
                                      Texto("forma do arquivo", 32, 7),
                                      Texto("dados da empresa", 39, 38),
                                      Texto("código do banco", 77, 3),
                                      Texto("nome do banco", 80, 15).Opcional(),
                                      Data(TTarvoRemDestRetorno::CampoDataGeracao(), 95, TnFormatoData::DDMMAA).Opcional(),
                                      Texto("dados do banco", 101, 294).Opcional(),
                                      SequenciaRetornoCnab400(),
                                  });
    return r;
}

// Form A: agency, account and our-number in the Bancoob positions.
const TnRegistroFixo& detalheRetornoABancoob()
{
    // Positions 109-110 and 254-266 are left to the shared return fields; the occurrence and the
    // amount paid are read by names that this table does not define. The block 117-253 is one text
    // here and covers the places where form B has its fee (182) and its fine (189), which is why
    // the reader takes neither in form A.
    static const TnRegistroFixo r(kLeiauteBancoob, "detalhe do retorno (forma A)", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("identificação do registro", 1, 20),
                                                     Numero("agência", 21, 4),
                                                     Numero("conta", 25, 9),
                                                     Texto("dígito da conta", 34, 1),
                                                     Texto("uso da empresa", 35, 36),
                                                     Numero("nosso número", 71, 7),
                                                     Texto("uso do banco", 78, 31),
                                                     Data("data de crédito", 111, TnFormatoData::DDMMAA),
                                                     Texto("dados do título", 117, 137),
                                                     Texto("uso do banco 2", 267, 128),
                                                 }));
    return r;
}

// Form B: the positions of the remittance.
const TnRegistroFixo& detalheRetornoBBancoob()
{
    // The gap 228-279 is left to the shared fields, from which the reader takes abatement,
    // discount, amount paid and interest. Two date fields differ by one letter in their names:
    // "data de crédito" at 111 and "data do crédito" at 176. LerDetalheRetorno names the one at
    // 111, so mind the spelling when changing either.
    static const TnRegistroFixo r(kLeiauteBancoob, "detalhe do retorno (forma B)", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("dígito da agência", 22, 1),
                                                     Numero("conta", 23, 8),
                                                     Texto("dígito da conta", 31, 1),
                                                     Texto("uso da empresa", 32, 31),
                                                     Numero("nosso número", 63, 11),
                                                     Texto("uso do banco", 74, 35),
                                                     Data("data de crédito", 111, TnFormatoData::DDMMAA),
                                                     Texto("dados do título", 117, 59),
                                                     // The day the bank credits the account.
                                                     Data("data do crédito", 176, TnFormatoData::DDMMAA),
                                                     Valor("tarifa", 182, 7),
                                                     Valor("multa", 189, 13),
                                                     Texto("outros valores", 202, 26),
                                                     Texto("uso do banco 2", 280, 115),
                                                 }));
    return r;
}

// Gives a check digit of exactly one character: " X9" gives "X" and an empty or blank text gives
// "0". A letter is kept.
QString primeiroOuZeroBancoob(const QString& t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? QStringLiteral("0") : s.left(1);
}

} // namespace

// ------------------------------------------------------------------ remittance

QString TTarvoRemDestBANCOOB400::CodigoCedenteHeader(const QString& codigoCedente)
{
    // Only the first "-" splits, and one character after it is taken: "12345-67" gives "12345-6",
    // while "12345" gives "12345-0". Each part is cleaned separately with "0" as its default, so
    // that "-7" still has a code part. The "-" is put back in every case, and MontarHeader relies
    // on it.
    const int traco = codigoCedente.indexOf(u'-');
    const QString codigo = traco < 0 ? codigoCedente : codigoCedente.left(traco);
    const QString digito = traco < 0 ? QStringLiteral("0") : codigoCedente.mid(traco + 1, 1);
    return LimparStrToInteger(codigo, QStringLiteral("0")) + u'-' + LimparStrToInteger(digito, QStringLiteral("0"));
}

void TTarvoRemDestBANCOOB400::PrepararArgumentos(TnArgsRemessa& a)
{
    // The days count only when Protesto is "1" and the text is a whole number: "1" with " 5 "
    // gives 5, "1" with "abc" gives 0, and any other Protesto gives 0 whatever the days say. The
    // result is assigned on both paths, so no days are left over from an earlier run.
    bool ok = false;
    const int dias = a.ProtestoDias.trimmed().toInt(&ok);
    m_diasProtesto = a.Protesto.trimmed() == QStringLiteral("1") && ok ? dias : 0;
}

QString TTarvoRemDestBANCOOB400::MontarHeader(const TnArgsRemessa&, qint64)
{
    // The header carries "0000001" where other banks put the file number.
    const TnRegistroRemessa& r = Registro;
    // The split yields both parts because CodigoCedenteHeader puts a "-" in its result even for a
    // code without a digit; at(1) below would otherwise be out of range.
    const QStringList cedente = CodigoCedenteHeader(r.CodigoCedente).split(u'-');
    TnValoresFixos v;
    v.Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", primeiroOuZeroBancoob(r.DigitoAgencia))
        .Set("código do cedente", cedente.at(0))
        .Set("dígito do código do cedente", cedente.at(1))
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data da gravação", Date())
        .Set("sequência", FQtdadeLote);
    // The sequence is FQtdadeLote as it stands at the call; none of the Montar methods here
    // advances it.
    return headerBancoob().Escrever(v);
}

QStringList TTarvoRemDestBANCOOB400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    // Used twice in the line, for the account's own agency (22) and for the collecting agency
    // (147), which is filled with the same agency number.
    const QString digitoAgencia = primeiroOuZeroBancoob(r.DigitoAgencia);
    // The our-number: "digits-digit"; without "-" only its first character
    // as the digit.
    const int traco = r.NossoNumero.indexOf(u'-');
    // An our-number "1234567-8" is written as number 1234567 and digit "8"; "1234567", with no
    // "-", is written as number 0 and digit "1".
    TnValoresFixos v;
    // Any inscription type other than 1 becomes "02", for the company and the payer alike. The
    // slip issue code passes only as "1" or "2" and is otherwise left empty. The interest and fine
    // rates are written only when their argument is "2"; with another value the field gets 0 even
    // if the account has a rate.
    v.Set("tipo de inscrição da empresa", r.TipoInscr == 1 ? QStringLiteral("01") : QStringLiteral("02"))
        .Set("CNPJ/CPF da empresa", LimparStrToInteger(r.InscrFederal, QStringLiteral("0")))
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", digitoAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", primeiroOuZeroBancoob(r.DigitoConta))
        .Set("nosso número", traco < 0 ? QStringLiteral("0") : r.NossoNumero.left(traco))
        .Set("dígito do nosso número", (traco < 0 ? r.NossoNumero : r.NossoNumero.mid(traco + 1)).left(1))
        .Set("emissão do boleto", a.EmissaoBoleto == QStringLiteral("1") || a.EmissaoBoleto == QStringLiteral("2")
                                      ? a.EmissaoBoleto
                                      : QString())
        .Set("tipo de cobrança", a.TipoCobranca)
        .Set("ocorrência", FIdentificacaoOcorrencia.left(2))
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("agência cobradora", r.NumeroAgencia)
        .Set("dígito da agência cobradora", digitoAgencia)
        .Set("emissão", r.DataEmissaoCR)
        .Set("taxa de juros", a.Juro == QStringLiteral("2") ? r.TaxaJuroConta : Decimal(0))
        .Set("taxa de multa", a.Multa == QStringLiteral("2") ? r.TaxaMultaConta : Decimal(0))
        .Set("tipo de inscrição do pagador", r.TipoInscrCli == 1 ? QStringLiteral("01") : QStringLiteral("02"))
        .Set("CNPJ/CPF do pagador", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador",
             r.LogradCliente + u' ' + r.EnderecoCliente + u' ' + QString::number(r.NumEnderCliente))
        .Set("bairro do pagador", r.BairroEnderCliente)
        .Set("CEP do pagador", TirarMascaraCEP(r.CEPEnderCliente))
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do pagador", r.SiglaEstado)
        .Set("dias de protesto", m_diasProtesto)
        .Set("sequência", FQtdadeLote);
    // One title gives one line; the list is what the method's signature asks for.
    return {detalheBancoob().Escrever(v)};
}

QString TTarvoRemDestBANCOOB400::MontarTrailer(const TnArgsRemessa&)
{
    return trailerBancoob().Escrever(TnValoresFixos().Set("sequência", FQtdadeLote));
}

// ------------------------------------------------------------------ return

const TnRegistroFixo& TTarvoRemDestBANCOOB400::CabecalhoRetorno() const { return headerRetornoBancoob(); }

const TnRegistroFixo* TTarvoRemDestBANCOOB400::DetalheRetorno() const
{
    // Depends on m_formaA, so it has to be asked after the header was read; before that the member
    // is false and form B is the answer. The tables are static, so the pointer is never null and
    // the caller does not own it.
    return m_formaA ? &detalheRetornoABancoob() : &detalheRetornoBBancoob();
}

// Runs once per return file, before its details: the form found here holds for all the lines that
// follow.
void TTarvoRemDestBANCOOB400::LerCabecalhoRetorno(const TnLinhaFixa& cabecalho)
{
    // Form A: "0000000" at 32-38; any other header: form B.
    m_formaA = cabecalho.Texto("forma do arquivo") == QStringLiteral("0000000");
    // The digits looked up for an earlier file are dropped, so a change in the agency table is
    // seen by the next one.
    m_digitosAgencia.clear();
}

// Fills d from its line and answers whether the line is to be processed; false passes it over.
bool TTarvoRemDestBANCOOB400::LerDetalheRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& ln = d.Linha;
    // Amount and occurrence are read before the first exit, so they are filled even for a line
    // that paid nothing, while the other fields are then left untouched.
    d.Pago = ln.Valor("valor pago");
    d.Ocorrencia = ln.Texto("ocorrência");
    // A line that paid nothing is passed over (a liquidation that paid
    // nothing refuses the file).
    if (d.Pago.isZero()) return false;
    LerDataPagamento(d, ln, QStringLiteral("data de crédito"));
    d.Agencia = int(ln.Inteiro("agência"));
    d.Conta = ln.Inteiro("conta");
    d.DigitoConta = ln.Texto("dígito da conta");
    d.NossoNumero = ln.Texto("nosso número").trimmed();
    // The our-number as an integer, which makes the field's width irrelevant: "0001234" in the 7
    // positions of form A and "00000001234" in the 11 of form B both give 1234.
    d.Chave = ln.Inteiro("nosso número");
    if (m_formaA) {
        // The agency's digit is not in the line: the bank's agency table.
        if (!m_digitosAgencia.contains(d.Agencia)) {
            // Asked once per agency and file. The answer is stored even when the table gives no
            // digit, and the test above is contains(), so an agency without one is not queried
            // again on every line.
            const QVariant dv = nDMSQLDataSet().PegarValorCampo(
                QStringLiteral("AGENCIA"), QStringLiteral("DIGITOAGENCIA"),
                TnCondicao(QStringLiteral("CODIGOBANCO = ? and NUMEROAGENCIA = ?"), {756, d.Agencia}));
            m_digitosAgencia.insert(d.Agencia, LimparStrToInteger(dv.toString()));
        }
        d.DigitoAgencia = m_digitosAgencia.value(d.Agencia);
    } else {
        // Fee, fine, discount and interest are filled in this form only; in form A they keep the
        // values d came with.
        d.DigitoAgencia = ln.Texto("dígito da agência");
        d.Tarifa = ln.Valor("tarifa");
        d.Multa = ln.Valor("multa");
        // Discount and abatement become one amount: 10.00 and 5.00 give 15.00.
        // AplicarValoresRetorno uses it only when the title was paid short.
        d.Desconto = ln.Valor("desconto") + ln.Valor("abatimento");
        d.Juro = ln.Valor("juros");
    }
    // Write-offs (09, 10) are passed over.
    return d.Ocorrencia != QStringLiteral("09") && d.Ocorrencia != QStringLiteral("10");
}

bool TTarvoRemDestBANCOOB400::ContaDaLinha(const TnDetalheRetorno& d, TnRegistroRemessa& r, QVariant& caixa)
{
    // The account is copied into r before the check, so r carries the line's bank, agency and
    // account even when the answer is false. The check itself gets the numbers but not the two
    // digits.
    r.CodigoBanco = 756;
    r.NumeroAgencia = d.Agencia;
    r.DigitoAgencia = d.DigitoAgencia;
    r.NumeroConta = d.Conta;
    r.DigitoConta = d.DigitoConta;
    // A line of an agency and account no cash account has is passed over.
    return VerificarCfgBancaria(caixa, 756, d.Agencia, d.Conta, QString());
}

void TTarvoRemDestBANCOOB400::AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                                    TnRegistroRemessa& r)
{
    // The starting values, which the cases below correct. The discount is set to zero first
    // because only a short payment takes the line's discount; in the other cases it is not booked.
    r.TarifaBancaria = d.Tarifa;
    r.DescontoConta = Decimal(0);
    r.TaxaJuroConta = d.Juro;
    r.TaxaMultaConta = d.Multa;
    // The title's value as recorded in c, against which the amount paid is measured; r.ValorCR
    // receives the amount to book.
    const Decimal v = c.ValorCR;
    if (d.Pago == v) {
        r.ValorCR = d.Pago;
    } else if (d.Pago < v) {
        // Paid short: the amount paid is received and the line's discount
        // and abatement are the discount; the rest stays open.
        r.ValorCR = d.Pago;
        // A title of 100.00 paid with 90.00 and a line discount of 10.00 books 90.00 received and
        // 10.00 discount.
        r.DescontoConta = d.Desconto;
    } else if (m_formaA) {
        // Form A lines bring no interest to the reader, so the whole excess is taken as interest:
        // 105.00 paid on 100.00 books 100.00 and 5.00. This replaces the value copied from d
        // above.
        r.TaxaJuroConta = d.Pago - v;
        r.ValorCR = v;
    } else {
        // Form B lines state interest and fine, so they are taken out of the amount paid: 107.00
        // with 5.00 interest and 2.00 fine books 100.00.
        r.ValorCR = d.Pago - d.Juro - d.Multa;
    }
}
