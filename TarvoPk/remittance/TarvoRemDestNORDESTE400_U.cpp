/*
 * Writes and reads the CNAB 400 files of two banks, Nordeste and Mercantil, whose classes share a
 * common base. The base supplies the payer's address, the split of the our-number into body and
 * check digit, the trailer and the reading of a return line; each bank adds its own header, title
 * record, return layout and paying occurrences. The shared reader works because both return
 * layouts use the same labels at different columns, so a label must keep its name in both. The
 * title builders take their data from Registro and FRemessa, not from their argument, so both must
 * be filled for the current title before the call.
 */
#include "remittance/TarvoRemDestNORDESTE400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

using namespace larguraFixa;

// Two layouts are registered from this one file, each under its own text name. The objects are not
// used again; constructing them at static initialisation is what matters.
static const TnRegistroDestinoRemessa<TTarvoRemDestNORDESTE400> registroNordeste400("TTarvoRemDestNORDESTE400");
static const TnRegistroDestinoRemessa<TTarvoRemDestMERCANTIL400> registroMercantil400("TTarvoRemDestMERCANTIL400");

// ------------------------------------------------------------------ records

namespace {

const TnRegistroFixo& trailerNordesteMercantil()
{
    // One layout serves both banks, as their trailers differ in nothing; a bank needing its own
    // field here would need a separate record.
    static const TnRegistroFixo r(QStringLiteral("Nordeste e Mercantil 400"), "trailer", 400, CamposTrailerCnab400());
    return r;
}

const QString kNordeste = QStringLiteral("Nordeste 400");

const TnRegistroFixo& headerNordeste()
{
    // The service literal is 15 characters with its seven leading spaces, which puts the word
    // itself at 19-26, just before the agency at 27. The account fills 33-39 and its digit 40. The
    // sequence is fixed at "000001", because the header is the first line, so MontarHeader sets
    // none.
    static const TnRegistroFixo r(kNordeste, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Constante("literal do serviço", 12, "       COBRANCA"),
                                                     Numero("agência", 27, 4).Cortado(),
                                                     Zeros(31, 2),
                                                     Numero("conta", 33, 7).Cortado(),
                                                     Numero("dígito da conta", 40, 1).Cortado(),
                                                     Constante("código do banco", 77, "004"),
                                                     Constante("nome do banco", 80, "B. DO NORDESTE "),
                                                     Zeros(101, 3),
                                                     Brancos(104, 291),
                                                     Constante("sequência", 395, "000001"),
                                                 }));
    return r;
}

const TnRegistroFixo& detalheNordeste()
{
    // The our-number body fills 63-69 and its check digit 70, followed by zeros from 71 to 99. The
    // fine has just two columns, 32-33, which is why it is sent as a whole number. Columns 315-326
    // carry the address complement, where Mercantil's builder sends the district. The protest
    // days, at 392-393, come right after the 40 columns of the "sacador".
    static const TnRegistroFixo r(kNordeste, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Numero("agência", 18, 4).Cortado(),
                                                     Zeros(22, 2),
                                                     Numero("conta", 24, 7).Cortado(),
                                                     Numero("dígito da conta", 31, 1).Cortado(),
                                                     Numero("multa", 32, 2),
                                                     Texto("controle da empresa", 38, 25),
                                                     Numero("nosso número", 63, 7),
                                                     Texto("dígito do nosso número", 70, 1),
                                                     Zeros(71, 29),
                                                     Texto("carteira", 108, 1).Cortado(),
                                                     Numero("número do documento", 111, 10),
                                                     Brancos(147, 1),
                                                     Texto("espécie do título", 148, 2),
                                                     Constante("aceite", 150, "S"),
                                                     Constante("instruções", 157, "0005"),
                                                     Numero("tipo de inscrição do cliente", 219, 2),
                                                     Nome("complemento do pagador", 315, 12).Cortado(),
                                                     Texto("UF do cliente", 350, 2),
                                                     Nome("sacador", 352, 40).Cortado(),
                                                     Numero("dias de protesto", 392, 2),
                                                 }));
    return r;
}

const TnRegistroFixo& retornoNordeste()
{
    // The our-number is read from the seven columns where the remittance wrote its body, 63-69;
    // the column after them falls in the bank's text, so the key has no check digit. The account
    // is at 24-30, again as in the title record.
    static const TnRegistroFixo r(kNordeste, "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("uso do banco", 22, 2),
                                                     Numero("conta", 24, 7),
                                                     Texto("uso da empresa", 31, 32),
                                                     Numero("nosso número", 63, 7),
                                                     Texto("uso do banco 2", 70, 39),
                                                     Texto("uso do banco 3", 166, 10),
                                                     Texto("uso do banco 4", 189, 52),
                                                     Texto("uso do banco 5", 280, 115),
                                                 }));
    return r;
}

const QString kMercantil = QStringLiteral("Mercantil 400");

const TnRegistroFixo& headerMercantil()
{
    // The first constant covers 1-9 at once, and the collection type follows at 10-11. Here the
    // service literal has no leading spaces, so its eight characters end at 19 and blanks fill
    // 20-26. The blanks from 101 stop at 381 to leave room for the density at 382-386; the file
    // number takes 390-394, up against the fixed sequence.
    static const TnRegistroFixo r(kMercantil, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Constante("identificação do arquivo", 1, "01REMESSA"),
                                                     Numero("tipo de cobrança", 10, 2),
                                                     Constante("literal do serviço", 12, "COBRANCA"),
                                                     Brancos(20, 7),
                                                     Numero("agência", 27, 4).Cortado(),
                                                     Numero("CNPJ/CPF do escritório", 31, 15),
                                                     Constante("código do banco", 77, "389"),
                                                     Constante("nome do banco", 80, "BANCANTIL      "),
                                                     Brancos(101, 281),
                                                     Constante("densidade", 382, "01600"),
                                                     Numero("número do arquivo", 390, 5),
                                                     Constante("sequência", 395, "000001"),
                                                 }));
    return r;
}

const TnRegistroFixo& detalheMercantil()
{
    // The fine is part of the title record: code at 2-3, type at 4, amount at 5-17 and date at
    // 18-23. Columns 63-66, where Nordeste begins its our-number, hold the agency; the ten-digit
    // our-number follows at 67-76 and its check digit at 77. The "sacador" has 30 columns here,
    // 352-381, against Nordeste's 40.
    static const TnRegistroFixo r(kMercantil, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Texto("código da multa", 2, 2),
                                                     Texto("tipo de multa", 4, 1),
                                                     Valor("multa", 5, 13),
                                                     Data("data da multa", 18, TnFormatoData::DDMMAA),
                                                     Numero("código do cedente", 29, 9),
                                                     Numero("agência", 63, 4).Cortado(),
                                                     Numero("nosso número", 67, 10),
                                                     Texto("dígito do nosso número", 77, 1),
                                                     Numero("CNPJ/CPF do escritório", 83, 15),
                                                     Zeros(98, 10),
                                                     Texto("tipo de cobrança", 108, 1),
                                                     Numero("número do documento", 111, 10),
                                                     Constante("código do banco", 140, "389"),
                                                     Texto("espécie do título", 148, 2),
                                                     Constante("aceite", 150, "S"),
                                                     Data("data limite do desconto", 174, TnFormatoData::DDMMAA),
                                                     Numero("tipo de inscrição do cliente", 219, 2),
                                                     Texto("UF do cliente", 350, 2),
                                                     Nome("sacador", 352, 30).Cortado(),
                                                     Constante("moeda", 394, "1"),
                                                 }));
    return r;
}

const TnRegistroFixo& retornoMercantil()
{
    // The account is at 22-28 and the our-number at 67-76, two and four columns away from
    // Nordeste's starts. Interest is given its own place, 202-214, cut out of the bank's text on
    // both sides; LerLinhaRetorno finds it by the label "juros".
    static const TnRegistroFixo r(kMercantil, "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Numero("conta", 22, 7),
                                                     Texto("uso da empresa", 29, 38),
                                                     Numero("nosso número", 67, 10),
                                                     Texto("uso do banco", 77, 32),
                                                     Texto("uso do banco 2", 166, 10),
                                                     Texto("uso do banco 3", 189, 13),
                                                     Valor("juros", 202, 13),
                                                     Texto("uso do banco 4", 215, 26),
                                                     Texto("uso do banco 5", 267, 128),
                                                 }));
    return r;
}

} // namespace

// ------------------------------------------------------------------ shared

QString TnRemDestNordesteMercantil400::PegarEnderecoClienteRemessa() const
{
    const TnRegistroRemessa& r = Registro;
    // Joins the parts with spaces and writes "SN" for a street number of 0: "RUA", "DAS FLORES", 0
    // and "CASA 2" give "RUA DAS FLORES SN CASA 2", and number 12 gives "RUA DAS FLORES 12 CASA
    // 2". With an empty complement the text ends in a space.
    return r.LogradCliente + u' ' + r.EnderecoCliente + u' ' +
           (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) + u' ' : QStringLiteral("SN ")) +
           r.ComplEnderCliente;
}

// The last character of the stored number is its check digit: "12345678" gives the body "1234567".
// The number must have at least one character after trimming, since QString::chopped may not be
// asked to remove more than there is.
QString TnRemDestNordesteMercantil400::CorpoNossoNumero() const { return Registro.NossoNumero.trimmed().chopped(1); }

// Trims just as the body does, so the two cut at the same point: "12345678 " gives "8", not the
// trailing space.
QString TnRemDestNordesteMercantil400::DigitoNossoNumero() const { return Registro.NossoNumero.trimmed().right(1); }

QString TnRemDestNordesteMercantil400::MontarTrailer(const TnArgsRemessa&)
{
    // FQtdadeLote must already stand at the trailer's own line number when this is called, as it
    // is written unchanged.
    return trailerNordesteMercantil().Escrever(TnValoresFixos().Set("sequência", FQtdadeLote));
}

void TnRemDestNordesteMercantil400::LerLinhaRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& l = d.Linha;
    // The key is the number in the our-number field, and the shown text is made from the key, so
    // leading zeros are lost in both: "0001234" gives 1234 and "1234". Both remittances send the
    // body without its check digit in this field, so a search by this key has to leave the digit
    // out too.
    d.Chave = l.Inteiro("nosso número");
    d.NossoNumero = QString::number(d.Chave);
    d.Ocorrencia = l.Texto("ocorrência");
    d.ValorTitulo = l.Valor("valor do título");
    d.Tarifa = l.Valor("tarifa");
    LerDataPagamento(d, l, QStringLiteral("data da ocorrência"));
    d.Desconto = l.Valor("desconto");
    d.Pago = l.Valor("valor pago");
    d.Juro = l.Valor("juros");
}

int TnRemDestNordesteMercantil400::AgenciaRetorno(const TnLinhaFixa& linha) { return int(linha.Inteiro("agência")); }
// The label "conta" resolves to 24-30 for Nordeste and 22-28 for Mercantil, so the line must have
// been read with the layout of its own bank.
qint64 TnRemDestNordesteMercantil400::ContaRetorno(const TnLinhaFixa& linha) { return linha.Inteiro("conta"); }

// ------------------------------------------------------------------ Nordeste

QStringList TTarvoRemDestNORDESTE400::OcorrenciasLiquidacaoRetorno() const
{
    // These two-character codes are the ones that count as payment for Nordeste; Mercantil accepts
    // fewer, so the lists are kept apart.
    return {QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08")};
}

QString TTarvoRemDestNORDESTE400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data da gravação", Date());
    return headerNordeste().Escrever(v);
}

QStringList TTarvoRemDestNORDESTE400::MontarDetalhe(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    // The options come from here rather than from the argument, which has no name and cannot be
    // read.
    const TnRemessa& m = FRemessa;
    const QString corpo = CorpoNossoNumero();
    const QString dias = m.DiasProtesto.trimmed();
    TnValoresFixos v;
    // The same body is written in three places: the company's control, the our-number and the
    // document number, so a title can be recognised by any of them. The fine is rounded to a whole
    // number, 2.00 becoming "2", and must stay below 100 to fit its two columns. Protest days of
    // "0" or blank are sent as "99", while "5" stays "5". The payer's name also fills the
    // "sacador".
    v.Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        // The fine as a whole number.
        .Set("multa", PegarValorMulta().round(0).toString(0))
        .Set("controle da empresa", corpo)
        .Set("nosso número", corpo)
        .Set("dígito do nosso número", DigitoNossoNumero())
        .Set("carteira", m.Carteira)
        .Set("número do documento", corpo)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor", r.ValorCR)
        .Set("espécie do título", m.EspecieTitulo)
        .Set("emissão", r.DataEmissaoCR)
        .Set("juros", PegarValorJuroDia())
        .Set("tipo de inscrição do cliente", r.TipoInscrCli)
        .Set("CNPJ/CPF do cliente", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", PegarEnderecoClienteRemessa())
        .Set("complemento do pagador", r.ComplEnderCliente)
        .Set("CEP do cliente", PegarCepSacado())
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do cliente", r.SiglaEstado)
        .Set("sacador", r.RazaoSocialCliente)
        .Set("dias de protesto", dias == QStringLiteral("0") || dias.isEmpty() ? QStringLiteral("99") : dias)
        .Set("sequência", FQtdadeLote);
    // A title always gives a single line, so the list has one element and the sequence moves by
    // one per title.
    return {detalheNordeste().Escrever(v)};
}

const TnRegistroFixo* TTarvoRemDestNORDESTE400::DetalheRetorno() const { return &retornoNordeste(); }

// ------------------------------------------------------------------ Mercantil

QStringList TTarvoRemDestMERCANTIL400::OcorrenciasLiquidacaoRetorno() const
{
    // Only "06" pays a title here; "07" and "08", which Nordeste also accepts, do not.
    return {QStringLiteral("06")};
}

QString TTarvoRemDestMERCANTIL400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    const TnRemessa& m = FRemessa;
    TnValoresFixos v;
    // The file number comes from FRemessa, not from the number passed as an argument, so
    // NumeroArqRem must be set before the header is built. The header's sequence is a constant in
    // the layout and is not set here.
    v.Set("tipo de cobrança", m.TipoCobranca)
        .Set("agência", r.NumeroAgencia)
        .Set("CNPJ/CPF do escritório", m.InscrFederalEscrit)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data da gravação", Date())
        .Set("número do arquivo", m.NumeroArqRem);
    return headerMercantil().Escrever(v);
}

QStringList TTarvoRemDestMERCANTIL400::MontarDetalhe(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    const TnRemessa& m = FRemessa;
    const QString corpo = CorpoNossoNumero();
    TnValoresFixos v;
    // Fine code "0" gives "00" and other codes, even an empty one, give "09"; the code itself goes
    // beside it as the type. The amount keeps its decimals, unlike Nordeste's. The due date is
    // used three times: as due date, as the fine's date and as the last day for the discount. The
    // body of the our-number also serves as document number, and the payer's name as "sacador".
    v.Set("código da multa", m.Multa == QStringLiteral("0") ? QStringLiteral("00") : QStringLiteral("09"))
        .Set("tipo de multa", m.Multa)
        .Set("multa", PegarValorMulta())
        .Set("data da multa", r.DataVctoCR)
        .Set("código do cedente", LimparStrToInteger(r.CodigoCedente, QStringLiteral("0")))
        .Set("agência", r.NumeroAgencia)
        .Set("nosso número", corpo)
        .Set("dígito do nosso número", DigitoNossoNumero())
        .Set("CNPJ/CPF do escritório", m.InscrFederalEscrit)
        .Set("tipo de cobrança", m.TipoCobranca)
        .Set("número do documento", corpo)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor", r.ValorCR)
        .Set("espécie do título", m.EspecieTitulo)
        .Set("emissão", r.DataEmissaoCR)
        .Set("juros", PegarValorJuroDia())
        .Set("data limite do desconto", r.DataVctoCR)
        .Set("tipo de inscrição do cliente", r.TipoInscrCli)
        .Set("CNPJ/CPF do cliente", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", PegarEnderecoClienteRemessa())
        .Set("bairro do pagador", r.BairroEnderCliente)
        .Set("CEP do cliente", PegarCepSacado())
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do cliente", r.SiglaEstado)
        .Set("sacador", r.RazaoSocialCliente)
        .Set("sequência", FQtdadeLote);
    return {detalheMercantil().Escrever(v)};
}

// The layout chosen here decides which columns the shared reader's labels point to; its address
// stays valid because the record is a function static.
const TnRegistroFixo* TTarvoRemDestMERCANTIL400::DetalheRetorno() const { return &retornoMercantil(); }
