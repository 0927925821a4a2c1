/*
 * Writes 400-character remittance files for bank 756 titles that go through the Bradesco
 * correspondent, and reads the returns that come back. The anonymous namespace describes the
 * records by position, and the Montar methods fill those descriptions by field name from Registro,
 * FRemessa and FQtdadeLote. On the return side, branch and account come from the header line, and
 * LerLinhaRetorno turns a detail line into a key, an occurrence and amounts. Field names are the
 * link between layouts and methods, so a name changed in a record must also change in the call
 * that sets or reads it.
 */
#include "remittance/TarvoRemDestSICOOBBradesco400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

// Nothing else here refers to this object: constructing it during static initialization ties the
// class to its textual name. Renaming the class does not change the text.
static const TnRegistroDestinoRemessa<TTarvoRemDestSICOOBBradesco400>
    registroSicoobBradesco400("TTarvoRemDestSICOOBBradesco400");

using namespace larguraFixa;

namespace {

const QString kLeiauteSICOOBBradesco400 = QStringLiteral("SICOOB 400 correspondente Bradesco");

// Lays the correspondent's fields over the common CNAB 400 header. The record is built on the
// first call and kept, so the returned reference stays valid afterwards. The sequence is a
// constant here, which is why MontarHeader sets none.
const TnRegistroFixo& headerSICOOBBradesco400()
{
    static const TnRegistroFixo r(kLeiauteSICOOBBradesco400, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Constante("literal do serviço", 12, "       COBRANCA"),
                                                     Numero("agência", 27, 13).Cortado(),
                                                     Numero("código do cedente", 40, 7),
                                                     Constante("código do banco", 77, "756"),
                                                     Constante("nome do banco", 80, "BANCOOB        "),
                                                     Constante("identificação do sistema", 109, "SX"),
                                                     Constante("sequência", 395, "000001"),
                                                 }));
    return r;
}

const TnRegistroFixo& detalheSICOOBBradesco400()
{
    // Names that MontarDetalhe sets but this list lacks, such as "vencimento" and "valor", come
    // from the common detail. Neighbouring fields touch: 21-30 is the branch, 31-37 the
    // beneficiary code, 71-81 the title and 82 its digit. Changing one width therefore means
    // moving the next start.
    static const TnRegistroFixo r(kLeiauteSICOOBBradesco400, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Zeros(2, 19),
                                                     Numero("agência", 21, 10).Cortado(),
                                                     Numero("código do cedente", 31, 7),
                                                     Zeros(63, 8),
                                                     Texto("identificação do título", 71, 11),
                                                     Texto("dígito do nosso número", 82, 1),
                                                     Zeros(83, 10),
                                                     Texto("emissão do boleto", 93, 1),
                                                     Constante("rateio", 94, "N"),
                                                     // Kept as the layout has it: in Bradesco's own CNAB 400 "02"
                                                     // asks for a write-off; the correspondent's manual was not
                                                     // available to verify it.
                                                     Constante("ocorrência", 109, "02"),
                                                     Texto("número do documento", 111, 10),
                                                     Constante("aceite", 150, "A"),
                                                     Constante("primeira instrução", 157, "01"),
                                                     Constante("segunda instrução", 159, "01"),
                                                     Data("data limite do desconto", 174, TnFormatoData::DDMMAA),
                                                     Numero("tipo de inscrição do cliente", 219, 2),
                                                     Brancos(315, 12),
                                                     Brancos(335, 1),
                                                     Numero("CNPJ/CPF do sacador", 336, 14),
                                                     Numero("tipo de inscrição do sacador", 350, 2),
                                                     Nome("sacador", 352, 43).Cortado(),
                                                 }));
    return r;
}

const TnRegistroFixo& trailerSICOOBBradesco400()
{
    static const TnRegistroFixo r(kLeiauteSICOOBBradesco400, "trailer", 400, CamposTrailerCnab400());
    return r;
}

// The return names its branch and account in the header.
const TnRegistroFixo& headerRetorno()
{
    // The fields cover the line without gaps; the last text runs from 113 to 394, just before the
    // sequence. The date takes its name from CampoDataGeracao, so code that looks it up by that
    // name finds it.
    static const TnRegistroFixo r(kLeiauteSICOOBBradesco400, "header do retorno", 400,
                                  {
                                      Texto("identificação do arquivo", 1, 76),
                                      Texto("código do banco", 77, 3),
                                      Texto("dados do banco", 80, 15),
                                      Data(TTarvoRemDestRetorno::CampoDataGeracao(), 95, TnFormatoData::DDMMAA),
                                      Numero("agência", 101, 4),
                                      Texto("dígito da agência", 105, 1),
                                      Numero("conta", 106, 7),
                                      Texto("dados da conta", 113, 282).Opcional(),
                                      SequenciaRetornoCnab400(),
                                  });
    return r;
}

const TnRegistroFixo& detalheRetorno()
{
    // The overlay leaves 109-110, 153-165 and 228-266 to the common return fields. LerLinhaRetorno
    // reads "ocorrência", "valor do título", "abatimento", "desconto" and "valor pago" from that
    // common list, so a change there reaches this reader too.
    static const TnRegistroFixo r(kLeiauteSICOOBBradesco400, "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("identificação da empresa", 1, 75),
                                                     Numero("nosso número", 76, 6),
                                                     Texto("uso do banco", 82, 27),
                                                     Texto("dados do título", 111, 42),
                                                     Texto("uso do banco 2", 166, 23),
                                                     Valor("tarifa", 189, 13),
                                                     Valor("juros", 202, 13),
                                                     Texto("uso do banco 3", 215, 13),
                                                     Valor("juros de mora", 267, 13),
                                                     Texto("uso do banco 4", 280, 16),
                                                     Data("data do crédito", 296, TnFormatoData::DDMMAA),
                                                     Texto("uso do banco 5", 302, 93),
                                                 }));
    return r;
}

// The our-number as the boleto run writes it for this correspondent
// ("cc/aapppnnnnnn-d": wallet, then the 11 characters of the title and its
// digit): those 11 characters and the digit; empty for any other form.
bool formaCorrespondente(const QString& nosso, QString& titulo, QString& digito)
{
    // For "09/24123456789-5" the slash is at index 2 and the hyphen at 14, which leaves 14 - 2 - 1
    // = 11 characters for the title and "5" for the digit.
    const qsizetype barra = nosso.indexOf(u'/'), traco = nosso.lastIndexOf(u'-');
    // A missing hyphen gives -1, which is below any slash position, so the second test covers that
    // case as well.
    if (barra < 0 || traco < barra) return false;
    titulo = nosso.mid(barra + 1, traco - barra - 1);
    digito = nosso.mid(traco + 1);
    // Both outputs are already written when the lengths fail: "09/123-4" returns false with "123"
    // and "4" in them. Callers must go by the result, not by whether the strings are empty.
    return titulo.size() == 11 && digito.size() == 1;
}

} // namespace

QStringList TTarvoRemDestSICOOBBradesco400::OcorrenciasLiquidacaoRetorno() const
{
    // The codes are compared as text with a two-position field, so the leading zero matters: "6"
    // would not match "06".
    return {QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("17")};
}

QString TTarvoRemDestSICOOBBradesco400::IdentificadorTitulo() const
{
    QString titulo, digito;
    if (formaCorrespondente(Registro.NossoNumero.trimmed(), titulo, digito)) return titulo;
    // Any other form is rebuilt from its parts. With a 2024 issue date, prefix "123" and
    // our-number "4567895" the result is "24" + "123" + "456789". It reaches 11 characters when
    // the date is valid, the prefix has three characters and there are at least six digits; an
    // invalid date contributes nothing.
    const QString digitos = LimparStrToInteger(Registro.NossoNumero);
    return Registro.DataEmissaoCR.toString(QStringLiteral("yy")) + FRemessa.PrefixoNossoNumero + digitos.left(6);
}

QString TTarvoRemDestSICOOBBradesco400::DigitoIdentificadorTitulo() const
{
    QString titulo, digito;
    if (formaCorrespondente(Registro.NossoNumero.trimmed(), titulo, digito)) return digito;
    // Outside the correspondent's form the last digit serves as the check digit, so "4567895"
    // gives "5". An our-number without digits gives an empty string.
    return LimparStrToInteger(Registro.NossoNumero).right(1);
}

// The file number comes from FRemessa.NumeroArqRem; the number passed as the second argument is
// not used by this layout.
QString TTarvoRemDestSICOOBBradesco400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("agência", r.NumeroAgencia)
        .Set("código do cedente", LimparStrToInteger(r.CodigoCedente, QStringLiteral("0")))
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data da gravação", Date())
        .Set("número do arquivo", FRemessa.NumeroArqRem);
    return headerSICOOBBradesco400().Escrever(v);
}

// Produces one line per title from the current Registro. The sequence is FQtdadeLote as it stands
// on entry; nothing in this method advances it.
QStringList TTarvoRemDestSICOOBBradesco400::MontarDetalhe(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    const TnRemessa& m = FRemessa;
    const QString titulo = IdentificadorTitulo();
    const QString cli = LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0"));
    TnValoresFixos v;
    // The address always has something in the number's place: a zero house number becomes "SN ",
    // so "RUA", "DAS FLORES" and 0 give "RUA DAS FLORES SN " before the complement. The discount
    // limit is the due date itself.
    v.Set("agência", r.NumeroAgencia)
        .Set("código do cedente", LimparStrToInteger(r.CodigoCedente, QStringLiteral("0")))
        .Set("identificação do título", titulo)
        .Set("dígito do nosso número", DigitoIdentificadorTitulo())
        .Set("emissão do boleto", m.EmissaoBoleto)
        .Set("número do documento", titulo.mid(5, 5))
        .Set("vencimento", r.DataVctoCR)
        .Set("valor", r.ValorCR)
        .Set("espécie do título", m.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("juros", PegarValorJuroDia())
        .Set("data limite do desconto", r.DataVctoCR)
        .Set("tipo de inscrição do cliente", r.TipoInscrCli)
        .Set("CNPJ/CPF do cliente", cli)
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador",
             r.LogradCliente + u' ' + r.EnderecoCliente + u' ' +
                 (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) + u' ' : QStringLiteral("SN ")) +
                 r.ComplEnderCliente)
        .Set("CEP do cliente", PegarCepSacado())
        .Set("CNPJ/CPF do sacador", cli)
        .Set("tipo de inscrição do sacador", r.TipoInscrCli)
        .Set("sacador", r.RazaoSocialCliente)
        .Set("sequência", FQtdadeLote);
    return {detalheSICOOBBradesco400().Escrever(v)};
}

QString TTarvoRemDestSICOOBBradesco400::MontarTrailer(const TnArgsRemessa&)
{
    // The trailer is numbered with FQtdadeLote unchanged, so the counter must already stand at the
    // trailer's own line number when this runs.
    return trailerSICOOBBradesco400().Escrever(TnValoresFixos().Set("sequência", FQtdadeLote));
}

// ------------------------------------------------------------------ return

const TnRegistroFixo& TTarvoRemDestSICOOBBradesco400::CabecalhoRetorno() const { return headerRetorno(); }
// Points at the function's static record, so the pointer is not null and the caller must not
// delete it.
const TnRegistroFixo* TTarvoRemDestSICOOBBradesco400::DetalheRetorno() const { return &detalheRetorno(); }

// The field has four positions, at most 9999, so narrowing to int loses nothing. The line passed
// here must be the header.
int TTarvoRemDestSICOOBBradesco400::AgenciaRetorno(const TnLinhaFixa& linha) { return int(linha.Inteiro("agência")); }
// The name "conta" is declared in this layout's header record, so this too expects the header
// line.
qint64 TTarvoRemDestSICOOBBradesco400::ContaRetorno(const TnLinhaFixa& linha) { return linha.Inteiro("conta"); }

void TTarvoRemDestSICOOBBradesco400::LerLinhaRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& l = d.Linha;
    // The key is the number in 76-81, and the text is made from that number, not from the
    // characters. Leading zeros are dropped: "001234" gives key 1234 and text "1234".
    d.Chave = l.Inteiro("nosso número");
    d.NossoNumero = QString::number(d.Chave);
    d.Ocorrencia = l.Texto("ocorrência");
    d.ValorTitulo = l.Valor("valor do título");
    d.Tarifa = l.Valor("tarifa");
    LerDataPagamento(d, l, QStringLiteral("data do crédito"));
    // Abatement and discount are merged, so 5.00 and 2.00 arrive as a discount of 7.00 and the
    // split is lost to later steps.
    d.Desconto = l.Valor("abatimento") + l.Valor("desconto");
    d.Pago = l.Valor("valor pago");
    // Interest is likewise the sum of two fields, the one at 202 and the one at 267.
    d.Juro = l.Valor("juros") + l.Valor("juros de mora");
}
