/*
 * Writes the BESC remittance in records of 400 positions and reads the detail lines of its return.
 * Each record is a table of named fields: the Montar methods put values under those names and the
 * table's Escrever turns them into a line. PrepararArgumentos has to run before MontarDetalhe,
 * which writes ProtestoDias without looking at Protesto again. The record methods share Registro,
 * the title being written, and FQtdadeLote, the sequence number; both are only read here, so they
 * must already be set for the record when a method is called.
 */
#include "remittance/TarvoRemDestBESC400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "boleto/nBoleto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

using namespace larguraFixa;

// Constructing this object registers the class under the text given, so the text must stay equal
// to the name by which the layout is asked for.
static const TnRegistroDestinoRemessa<TTarvoRemDestBESC400> registroBesc400("TTarvoRemDestBESC400");

// ------------------------------------------------------------------ records

namespace {

const QString kLeiauteBesc = QStringLiteral("BESC 400");

// The bank's fields are laid over the common CNAB 400 header, which supplies those not listed
// here, such as the recording date and the sequence. The table is built at the first call and kept
// for the rest of the run.
const TnRegistroFixo& headerBesc()
{
    // Numbers are the first position and the width; a constant takes the width of its text. The
    // bank name therefore needs its trailing blank: 15 characters from 80 end at 94. The blanks
    // from 105 run for 285 positions to 389, right before the file number at 390.
    static const TnRegistroFixo r(kLeiauteBesc, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Numero("código do cedente", 27, 4),
                                                     TextoLivre("nome do escritório", 47, 30),
                                                     Constante("código do banco", 77, "027"),
                                                     Constante("nome do banco", 80, "BANCO BESC S/A "),
                                                     Constante("código do serviço", 103, "31"),
                                                     Brancos(105, 285),
                                                     Numero("número do arquivo", 390, 5),
                                                 }));
    return r;
}

// The due date, amount, title kind, issue date, client CNPJ/CPF and sequence are filled by
// MontarDetalhe but not listed here: they come from the common detail, so a rename there must be
// followed in both places.
const TnRegistroFixo& detalheBesc()
{
    // When a width changes, the next start must move with it: the message at 38 with 25 positions
    // ends at 62, and the our-number takes 63 to 70. The address is marked Cortado because it is
    // joined from three parts and may pass 40.
    static const TnRegistroFixo r(kLeiauteBesc, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Numero("tipo de inscrição do escritório", 2, 2),
                                                     Numero("CNPJ/CPF do escritório", 4, 14),
                                                     Numero("agência", 18, 3),
                                                     Numero("conta", 21, 6),
                                                     Numero("dígito da conta", 27, 1),
                                                     Nome("mensagem", 38, 25),
                                                     Texto("nosso número", 63, 8),
                                                     Numero("dias de protesto", 71, 2),
                                                     Zeros(73, 2),
                                                     Valor("multa", 75, 5),
                                                     Texto("chave ASBACE", 83, 25),
                                                     Constante("carteira", 108, "1"),
                                                     Texto("documento", 111, 10),
                                                     Constante("código do banco", 140, "027"),
                                                     Numero("agência cobradora", 143, 5),
                                                     Constante("primeira instrução", 157, "04"),
                                                     Constante("segunda instrução", 159, "00"),
                                                     Texto("tipo de juros", 161, 1),
                                                     Valor("juros", 162, 12),
                                                     Numero("tipo de inscrição do cliente", 219, 2),
                                                     Nome("razão social do cliente", 235, 40),
                                                     Nome("endereço do cliente", 275, 40).Cortado(),
                                                     Nome("bairro do cliente", 315, 12),
                                                     Numero("CEP do cliente", 327, 8).Direita(),
                                                     Nome("município do cliente", 335, 15),
                                                     Texto("UF do cliente", 350, 2).Direita(),
                                                 }));
    return r;
}

const TnRegistroFixo& trailerBesc()
{
    static const TnRegistroFixo r(kLeiauteBesc, "trailer", 400, CamposTrailerCnab400());
    return r;
}

// The first two fields cover 1 to 70, so the shared return fields have to start at 71.
const TnRegistroFixo& detalheRetornoBesc()
{
    // 63-70: the our-number as the remittance writes it, zero-filled.
    static const TnRegistroFixo r(kLeiauteBesc, "detalhe do retorno", 400,
                                  QList<TnCampoFixo>{
                                      Texto("identificação da empresa", 1, 62),
                                      Numero("nosso número", 63, 8),
                                  } + CamposRetornoLinha400(71));
    return r;
}

} // namespace

// ------------------------------------------------------------------ remittance

void TTarvoRemDestBESC400::PrepararArgumentos(TnArgsRemessa& a)
{
    // Days given along with any other protest choice are dropped here, so that positions 71-72
    // carry 0 unless Protesto is "1".
    a.ProtestoDias = a.Protesto == QStringLiteral("1") ? a.ProtestoDias : QStringLiteral("0");
}

QString TTarvoRemDestBESC400::MontarHeader(const TnArgsRemessa&, qint64 numeroArquivo)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // The names passed to Set must match the field names of the record letter by letter, accents
    // included.
    v.Set("código do cedente", r.CodigoCedente.trimmed())
        .Set("nome do escritório", LimparAcentuacao(r.NomeEscrit))
        .Set("data da gravação", Date())
        .Set("número do arquivo", numeroArquivo)
        .Set("sequência", FQtdadeLote);
    return headerBesc().Escrever(v);
}

QStringList TTarvoRemDestBESC400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    bool ok = false;
    // Both checks are needed: toInt fails on an empty text or "X", but accepts "12" or "-1", which
    // the range test then refuses. The exception comes before anything of this title is written.
    const int digito = r.DigitoConta.trimmed().toInt(&ok);
    if (!ok || digito < 0 || digito > 9)
        throw EnException(QStringLiteral("Campo dígito da conta: '%1' não é um dígito.").arg(r.DigitoConta));
    // With Juro "1" the account's rate is a monthly percentage and becomes an amount per day: 3%
    // on 2000.00 gives 60.00 a month, so 2.00 a day. Otherwise the account's value goes as it
    // stands. The field "tipo de juros" must follow the same test, "0" for the first case and "1"
    // for the second.
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    // Account and agency enter the key at fixed widths, 12345 as "0012345" and 7 as "007".
    // rightJustified only fills here; it does not shorten a longer number.
    const QString chave = GerarChaveASBACE(r.NossoNumero, QString::number(r.NumeroConta).rightJustified(7, u'0'),
                                           QString::number(r.NumeroAgencia).rightJustified(3, u'0'));
    // The our-number stays blank when EmissaoBoleto is "1"; otherwise it is filled to eight,
    // "1234" becoming "00001234", which is the form the return is read in. Any registration type
    // other than 1 is written as "02", for the office and for the client.
    TnValoresFixos v;
    v.Set("tipo de inscrição do escritório", r.TipoInscr == 1 ? QStringLiteral("01") : QStringLiteral("02"))
        .Set("CNPJ/CPF do escritório", LimparStrToInteger(r.InscrFederal, QStringLiteral("0")))
        .Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", digito)
        .Set("mensagem", a.Mensagem)
        .Set("nosso número", a.EmissaoBoleto == QStringLiteral("1") ? QString()
                                                                     : r.NossoNumero.trimmed().rightJustified(8, u'0'))
        .Set("dias de protesto", a.ProtestoDias.trimmed())
        .Set("multa", r.TaxaMultaConta)
        .Set("chave ASBACE", chave)
        .Set("documento", r.NumeroDctoCR)
        // The day before the due date.
        .Set("vencimento", r.DataVctoCR.isValid() ? r.DataVctoCR.addDays(-1) : QDate())
        .Set("valor", r.ValorCR)
        .Set("agência cobradora", r.NumeroAgencia)
        .Set("espécie do título", a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("tipo de juros", a.Juro == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1"))
        .Set("juros", juro)
        .Set("tipo de inscrição do cliente", r.TipoInscrCli == 1 ? QStringLiteral("01") : QStringLiteral("02"))
        .Set("CNPJ/CPF do cliente", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("razão social do cliente", r.RazaoSocialCliente)
        // Street type, street and number joined as they are, cut to 40.
        .Set("endereço do cliente", r.LogradCliente + r.EnderecoCliente + QString::number(r.NumEnderCliente))
        .Set("bairro do cliente", r.BairroEnderCliente)
        .Set("CEP do cliente", TirarMascaraCEP(r.CEPEnderCliente))
        .Set("município do cliente", r.NomeMunic)
        .Set("UF do cliente", r.SiglaEstado)
        .Set("sequência", FQtdadeLote);
    return {detalheBesc().Escrever(v)};
}

QString TTarvoRemDestBESC400::MontarTrailer(const TnArgsRemessa&)
{
    return trailerBesc().Escrever(TnValoresFixos().Set("sequência", FQtdadeLote));
}

// ------------------------------------------------------------------ return

const TnRegistroFixo* TTarvoRemDestBESC400::DetalheRetorno() const { return &detalheRetornoBesc(); }

// Only the our-number is specific to this bank's line; the remaining values are left to the shared
// LerValoresLinha.
bool TTarvoRemDestBESC400::LerDetalheRetorno(TnDetalheRetorno& d)
{
    // The our-number trimmed and read as a number finds the title; the row
    // shows it as the line has it.
    d.NossoNumero = d.Linha.Texto("nosso número").trimmed();
    // Reading it as a number drops the zero fill of the remittance: "00001234" gives the key 1234.
    d.Chave = d.Linha.Inteiro("nosso número");
    LerValoresLinha(d);
    return true;
}
