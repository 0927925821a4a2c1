/*
 * Writes remittance lines for bank 409 in 400 columns and reads the lines of its return. The
 * records are tables of named fields, and the Montar methods set values by field name and let the
 * table place them in the line. PrepararArgumentos has to run before MontarDetalhe, since it
 * leaves the instruction code in m_instrucao and rewrites the protest days inside the arguments.
 * For the return, PrepararRetorno stores in m_registrada which of two detail tables applies.
 * DetalheRetorno hands out that table, and LerDetalheRetorno then reads the our-number by names
 * that both tables share.
 */
#include "remittance/TarvoRemDestUNIBANCO400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

using namespace larguraFixa;

// The rest of the file does not use this variable. It exists for what its constructor does with
// the class name during static initialisation.
static const TnRegistroDestinoRemessa<TTarvoRemDestUNIBANCO400> registroUnibanco400("TTarvoRemDestUNIBANCO400");

QString TTarvoRemDestUNIBANCO400::MsgTipoCobranca()
{
    return QStringLiteral("Leiaute Unibanco: o parâmetro \"Tipo Cobrança\" deve ser \"Cobrança com registro\" ou "
                          "\"Cobrança sem registro\".");
}

// ------------------------------------------------------------------ records

namespace {

const QString kLeiauteUnibanco = QStringLiteral("Unibanco 400");

// The table is a function-local static: it is built at the first call, once, and the reference
// stays valid until the program ends.
const TnRegistroFixo& headerUnibanco()
{
    // The list is laid over the shared header fields, so names that MontarHeader sets but that are
    // absent here, such as "agência" or "sequência", come from CamposHeaderCnab400. The first
    // constant has 19 characters and fills 1-19, which is why the blanks start at 20. The zeros
    // from 109 run to 394 and stop right before the sequence.
    static const TnRegistroFixo r(kLeiauteUnibanco, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Constante("identificação do arquivo", 1, "01REMESSA01COBRANCA"),
                                                     Brancos(20, 7),
                                                     Numero("conta", 31, 6),
                                                     Numero("dígito da conta", 37, 1),
                                                     Zeros(38, 9),
                                                     Constante("código do banco", 77, "409"),
                                                     Constante("nome do banco", 80, "UNIBANCO"),
                                                     Constante("densidade", 101, "01600"),
                                                     Constante("identificação do sistema", 106, "BPI"),
                                                     Zeros(109, 286),
                                                 }));
    return r;
}

// The payer's address fields stand back to back: street 275-304, complement 305-314, district
// 315-326, CEP 327-334, town 335-349, state 350-351. Widening one of them means moving the start
// of those after it. The field names are the keys MontarDetalhe uses, so a renamed field must be
// renamed there too.
const TnRegistroFixo& detalheUnibanco()
{
    // Registration, account and CEP zero-filled on the right, as the layout
    // has them.
    static const TnRegistroFixo r(kLeiauteUnibanco, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Constante("tipo de inscrição do escritório", 2, "02"),
                                                     Numero("CNPJ/CPF do escritório", 4, 14).Direita(),
                                                     Numero("conta", 22, 6).Direita(),
                                                     Numero("dígito da conta", 28, 1),
                                                     Zeros(29, 9),
                                                     Numero("nosso número", 63, 10),
                                                     Texto("dígito do nosso número", 73, 1),
                                                     Constante("moeda", 104, "R$14"),
                                                     Constante("carteira", 108, "4"),
                                                     Texto("documento", 111, 10).Direita(),
                                                     Constante("código do banco", 140, "409"),
                                                     Numero("agência cobradora", 144, 4),
                                                     Texto("primeira instrução", 157, 2),
                                                     Constante("segunda instrução", 159, "01"),
                                                     Numero("tipo de inscrição do cliente", 219, 2),
                                                     Nome("razão social do cliente", 235, 30),
                                                     Brancos(265, 10),
                                                     Nome("endereço do cliente", 275, 30).Cortado(),
                                                     Nome("complemento do cliente", 305, 10).Cortado(),
                                                     Nome("bairro do cliente", 315, 12).Cortado(),
                                                     Numero("CEP do cliente", 327, 8).Direita(),
                                                     Nome("município do cliente", 335, 15).Cortado(),
                                                     Texto("UF do cliente", 350, 2).Cortado(),
                                                     Zeros(382, 10),
                                                     Texto("dias de protesto", 392, 2),
                                                 }));
    return r;
}

const TnRegistroFixo& trailerUnibanco()
{
    // Built without the shared fields: 1 column, 393 zeros and 6 columns of sequence give exactly
    // 400.
    static const TnRegistroFixo r(kLeiauteUnibanco, "trailer", 400,
                                  {Constante("identificação do registro", 1, "9"), Zeros(2, 393), Numero("sequência", 395, 6)});
    return r;
}

// Registered titles: 11 positions of our-number (63-73); unregistered: 15
// (63-77). The last one is the check digit, the positions before it the
// sequence.
const TnRegistroFixo& detalheRetornoUnibanco(bool registrada)
{
    // The argument of CamposRetornoLinha400 is the column where the common tail begins: 62 + 10 +
    // 1 = 73 columns are taken, so it starts at 74.
    static const TnRegistroFixo comRegistro(kLeiauteUnibanco, "detalhe do retorno (com registro)", 400,
                                            QList<TnCampoFixo>{
                                                Texto("identificação da empresa", 1, 62),
                                                Numero("nosso número", 63, 10),
                                                Numero("dígito do nosso número", 73, 1),
                                            } + CamposRetornoLinha400(74));
    // Four more digits of our-number push the tail on: 62 + 14 + 1 = 77, so it starts at 78. The
    // field names match the other table, which lets one reader serve both.
    static const TnRegistroFixo semRegistro(kLeiauteUnibanco, "detalhe do retorno (sem registro)", 400,
                                            QList<TnCampoFixo>{
                                                Texto("identificação da empresa", 1, 62),
                                                Numero("nosso número", 63, 14),
                                                Numero("dígito do nosso número", 77, 1),
                                            } + CamposRetornoLinha400(78));
    // Both tables are built on the first call, whichever one is asked for.
    return registrada ? comRegistro : semRegistro;
}

} // namespace

// ------------------------------------------------------------------ remittance

void TTarvoRemDestUNIBANCO400::PrepararArgumentos(TnArgsRemessa& a)
{
    // Protest after 30 days or more is told by the code "03".
    if (a.Protesto == QStringLiteral("1")) {
        // The code travels to MontarDetalhe in the member, which writes it at positions 157-158.
        m_instrucao = QStringLiteral("06");
        bool ok = false;
        // toInt clears ok for empty or non-numeric text, and such text then counts as 0 days.
        const int dias = a.ProtestoDias.trimmed().toInt(&ok);
        // "5" becomes "05", "30" and "45" become "03", and an empty text becomes "00".
        a.ProtestoDias = ok && dias >= 30 ? QStringLiteral("03") : QString::number(ok ? dias : 0).rightJustified(2, u'0');
    } else {
        // Without protest the instruction changes and the days are emptied, so that days left over
        // in the arguments do not reach positions 392-393.
        m_instrucao = QStringLiteral("07");
        a.ProtestoDias.clear();
    }
}

// Neither parameter is used: the company comes from Registro, the date is the day of the run and
// the line number is FQtdadeLote.
QString TTarvoRemDestUNIBANCO400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data da gravação", Date())
        .Set("sequência", FQtdadeLote);
    return headerUnibanco().Escrever(v);
}

QStringList TTarvoRemDestUNIBANCO400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    // With code "1" the rate is a monthly percentage, turned into an amount per day: 1000.00 at 3
    // gives 1000 * 0.03 / 30 = 1.00. With another code the stored figure goes out unchanged.
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    const QString nosso = r.NossoNumero.trimmed();
    // Refuses the title instead of cutting the number, because a cut our-number would identify a
    // different title. Surrounding blanks were trimmed before and do not count towards the 11.
    if (nosso.size() > 11) throw EnException(QStringLiteral("Campo nosso número: '%1' não cabe nas 11 posições do arquivo.").arg(nosso));
    TnValoresFixos v;
    // The our-number is split into ten characters and a check digit: "12345678901" gives
    // "1234567890" and "1". With ten characters or fewer there is no eleventh to take, and the
    // digit goes out as "0".
    v.Set("CNPJ/CPF do escritório", LimparStrToInteger(r.InscrFederal, QStringLiteral("0")))
        .Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nosso número", nosso.left(10))
        .Set("dígito do nosso número", nosso.size() > 10 ? nosso.mid(10, 1) : QStringLiteral("0"))
        .Set("documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor", r.ValorCR)
        .Set("agência cobradora", r.NumeroAgencia)
        .Set("espécie do título", a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("primeira instrução", m_instrucao)
        .Set("juros", juro)
        .Set("tipo de inscrição do cliente", r.TipoInscrCli == 1 ? QStringLiteral("01") : QStringLiteral("02"))
        .Set("CNPJ/CPF do cliente", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("razão social do cliente", r.RazaoSocialCliente)
        // Street type, street and number joined as they are; each cut.
        .Set("endereço do cliente", r.LogradCliente + r.EnderecoCliente + QString::number(r.NumEnderCliente))
        .Set("complemento do cliente", r.ComplEnderCliente)
        .Set("bairro do cliente", r.BairroEnderCliente)
        .Set("CEP do cliente", TirarMascaraCEP(r.CEPEnderCliente))
        .Set("município do cliente", r.NomeMunic)
        .Set("UF do cliente", r.SiglaEstado)
        .Set("dias de protesto", a.ProtestoDias)
        .Set("sequência", FQtdadeLote);
    return {detalheUnibanco().Escrever(v)};
}

QString TTarvoRemDestUNIBANCO400::MontarTrailer(const TnArgsRemessa&)
{
    // The trailer carries no totals, just its own line number.
    return trailerUnibanco().Escrever(TnValoresFixos().Set("sequência", FQtdadeLote));
}

// ------------------------------------------------------------------ return

void TTarvoRemDestUNIBANCO400::PrepararRetorno(const QString& ATipoCobranca)
{
    // Runs before the detail table is asked for, since m_registrada decides its columns. Blanks
    // around the type are tolerated; an empty type is refused like an unknown one.
    const QString t = ATipoCobranca.trimmed();
    if (t != QStringLiteral("1") && t != QStringLiteral("2")) throw EnException(MsgTipoCobranca());
    m_registrada = t == QStringLiteral("1");
}

// Points to a static table, so the caller must not delete it.
const TnRegistroFixo* TTarvoRemDestUNIBANCO400::DetalheRetorno() const { return &detalheRetornoUnibanco(m_registrada); }

bool TTarvoRemDestUNIBANCO400::LerDetalheRetorno(TnDetalheRetorno& d)
{
    // The key leaves the check digit out, while the displayed number has it appended: 1234567890
    // with digit 1 shows "12345678901". Leading zeros are lost on the way through the integer, so
    // 0000000012 with digit 3 shows "123".
    d.Chave = d.Linha.Inteiro("nosso número");
    d.NossoNumero = QString::number(d.Chave * 10 + d.Linha.Inteiro("dígito do nosso número"));
    LerValoresLinha(d);
    return true;
}
