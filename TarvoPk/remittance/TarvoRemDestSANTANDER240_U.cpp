/*
 * Writes Santander's CNAB 240 remittance and reads its return by laying the bank's own fields over
 * the shared CNAB 240 records. PrepararRemessa must run first, because both headers take the tax
 * number and transmission code it leaves in the members, and segment P takes the protest days.
 * Each call of MontarSegmentos then turns the current Registro into segments P, Q and R and adds
 * the title's value to FTotalLote. On the return, LerTitulo takes identity and fee from segment T
 * and the amounts and date from segment U.
 */
#include "remittance/TarvoRemDestSANTANDER240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nTexto.h"

using namespace larguraFixa;

// Static construction registers the class under this text, so changing the text changes the key
// under which the destination is registered.
static const TnRegistroDestinoRemessa<TTarvoRemDestSANTANDER240> registroSantander240("TTarvoRemDestSANTANDER240");

namespace {

const QString kSantander240 = QStringLiteral("Santander 240");

// This form of the transmission code applies when the beneficiary code is "0": agency, its digit,
// account and its digit fill 4 + 1 + 9 + 1 = 15 positions.
const TnRegistroFixo& transmissaoPorConta()
{
    // A function-local static is built on the first call and then shared, so the returned
    // reference stays valid for the rest of the run. The other layout functions here do the same.
    static const TnRegistroFixo r(kSantander240, "código de transmissão", 15,
                                  {
                                      Numero("agência", 1, 4),
                                      Numero("dígito da agência", 5, 1),
                                      Numero("conta", 6, 9),
                                      Numero("dígito da conta", 15, 1),
                                  });
    return r;
}

// This form carries a beneficiary code: 4 digits of agency, a fixed zero and 10 digits of code,
// again 15 in all. The zero stands where the account form has the agency digit.
const TnRegistroFixo& transmissaoPorCodigo()
{
    static const TnRegistroFixo r(kSantander240, "código de transmissão", 15,
                                  {
                                      Numero("agência", 1, 4),
                                      Constante("zero", 5, "0"),
                                      Numero("código do beneficiário", 6, 10),
                                  });
    return r;
}

// Names that the Montar methods set but this table does not list, such as "vencimento" or "valor
// do título", must come from the shared CNAB 240 layout, so a field can't be renamed on one side
// alone. Positions count from 1 and are followed by a length: the blanks at 230 with length 11 end
// segment P exactly at 240.
const TnRegistrosCnab240& registrosSANTANDER240()
{
    // In segment P, "juro" is a Numero and not a Valor because JuroSegmentoP hands it digits that
    // are already scaled; declaring it as Valor would scale the amount twice. The discharge term
    // is split into a fixed zero at 225 and two digits at 226-227.
    static const TnRegistrosCnab240 r(kSantander240, {
        {TnRegistroCnab240::HeaderArquivo,
         {
             Texto("tipo de inscrição da empresa", 17, 1),
             Numero("CNPJ/CPF da empresa", 18, 15),
             Texto("código de transmissão", 33, 15),
             Brancos(48, 25),
             Constante("nome do banco", 103, QStringLiteral("BANCO SANTANDER").leftJustified(30)),
             Brancos(152, 6),
             Constante("versão do leiaute", 164, "040"),
             Brancos(167, 74),
         }},
        {TnRegistroCnab240::HeaderLote,
         {
             Constante("versão do leiaute do lote", 14, "030"),
             Brancos(34, 20),
             Texto("código de transmissão", 54, 15),
             Brancos(69, 5),
             Texto("mensagem", 104, 80).Cortado(),
             Brancos(200, 41),
         }},
        {TnRegistroCnab240::SegmentoP,
         {
             Numero("agência", 18, 4),
             Numero("dígito da agência", 22, 1),
             Numero("conta", 23, 9),
             Texto("dígito da conta", 32, 1).Direita(),
             Numero("conta cobrança", 33, 9),
             Texto("dígito da conta cobrança", 42, 1).Direita(),
             Brancos(43, 2),
             Numero("nosso número", 45, 13),
             Texto("tipo de cobrança", 59, 1),
             Brancos(61, 2),
             Numero("agência cobradora", 101, 4),
             Numero("dígito da agência cobradora", 105, 1),
             Numero("juro", 127, 15),
             Texto("código de baixa", 224, 1),
             Constante("zero", 225, "0"),
             Numero("prazo de baixa", 226, 2),
             Constante("moeda", 228, "00"),
             Brancos(230, 11),
         }},
        {TnRegistroCnab240::SegmentoQ,
         {
             Numero("tipo de inscrição do pagador", 18, 1),
             TextoLivre("nome do pagador", 34, 40),
             Numero("CEP do pagador", 129, 8),
             Texto("UF do pagador", 152, 2).Cortado(),
             Zeros(210, 12),
         }},
        {TnRegistroCnab240::SegmentoR,
         {
             Brancos(42, 24),
             Brancos(90, 151),
         }},
        {TnRegistroCnab240::TrailerLote,
         {
             Brancos(24, 217),
         }},
        {TnRegistroCnab240::TrailerArquivo,
         {
             Brancos(30, 211),
         }},
    });
    return r;
}

// The return's segment T as the bank lays it out (agency of 4 digits,
// account of 9, our-number at 41-53, the due date at 70-77 and the title's
// value at 78-92).
const TnRegistroFixo& segmentoTRetorno()
{
    // The listed fields are laid over the shared segment T, so fields that are not overlaid keep
    // their common definition. The our-number is split in two, 41-52 for the number and 53 for its
    // check digit, which lets LerTitulo build the key without the digit.
    static const TnRegistroFixo r(kSantander240, "segmento T", 240,
                                  SobreporCampos(SegmentoTRetornoCnab240().Campos(),
                                                 {
                                                     Texto("agência", 18, 4),
                                                     Texto("dígito da agência", 22, 1),
                                                     Texto("conta", 23, 9),
                                                     Texto("dígito da conta", 32, 1),
                                                     Texto("uso do banco", 33, 8),
                                                     Texto("nosso número", 41, 12),
                                                     Texto("dígito do nosso número", 53, 1),
                                                     Texto("carteira", 54, 1),
                                                     Texto("número do documento", 55, 15),
                                                     Data("vencimento", 70, TnFormatoData::DDMMAAAA),
                                                     Valor("valor do título", 78, 15),
                                                     Texto("dados do título", 93, 101),
                                                     Valor("tarifa", 194, 15),
                                                     Texto("motivos", 209, 32).Opcional(),
                                                 }));
    return r;
}

// Trims the text and turns a blank into "0", for numeric fields that may be empty in the record.
// It does not check that the rest is made of digits.
QString ouZero(const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral("0") : t.trimmed(); }

} // namespace

const QStringList& TTarvoRemDestSANTANDER240::MovimentosLiquidacaoSantander()
{
    // The codes are kept as two-character text, leading zero included.
    static const QStringList l{QStringLiteral("06"), QStringLiteral("17")};
    return l;
}

// Picks the form by the beneficiary code. A blank code is not "0", so it takes the second form
// with a code of zero, not the account form.
QString TTarvoRemDestSANTANDER240::CodigoTransmissao(const TnRegistroRemessa& r)
{
    TnValoresFixos v;
    v.Set("agência", r.NumeroAgencia);
    // With agency 1234, digit 5, account 678 and digit 9, this branch gives 123450000006789.
    if (r.CodigoCedente.trimmed() == QStringLiteral("0")) {
        v.Set("dígito da agência", ouZero(r.DigitoAgencia))
            .Set("conta", r.NumeroConta)
            .Set("dígito da conta", ouZero(r.DigitoConta));
        return transmissaoPorConta().Escrever(v);
    }
    // With agency 1234 and code 567890 the result is 123400000567890. The cut to ten characters
    // comes before the trim in ouZero, so leading spaces count towards the ten.
    v.Set("código do beneficiário", ouZero(r.CodigoCedente.left(10)));
    return transmissaoPorCodigo().Escrever(v);
}

// Returns the 15 digits ready for the record, in a scale that depends on the interest code, which
// is why the scaling is done here and not by the field.
QString TTarvoRemDestSANTANDER240::JuroSegmentoP(const QString& juro, const Decimal& valor, const Decimal& taxa)
{
    bool ok = false;
    int codigo = juro.trimmed().toInt(&ok);
    // Blank or non-numeric text falls to 3, which has no case of its own and so writes zero
    // interest.
    if (!ok) codigo = 3;
    // Valor() writes an amount times 100; a rate of five decimals is the
    // amount times 100000.
    switch (codigo) {
    // The daily amount is worked out from the title's value and the rate. JuroDia receives the
    // literal "1" because the code was already parsed here, so a text such as "01" takes the same
    // path.
    case 1: return Valor(JuroDia(QStringLiteral("1"), valor, taxa), 15, QStringLiteral("juro"));
    case 5: return Valor(taxa, 15, QStringLiteral("juro"));
    case 2:
    // A rate of 2.5 becomes 2500 here and Valor makes it 250000, which is 2.50000 with five
    // decimals; under code 5 the same 2.5 is written as 250.
    case 6: return Valor(taxa * Decimal(1000), 15, QStringLiteral("juro"));
    default: return Valor(Decimal(0), 15, QStringLiteral("juro"));
    }
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestSANTANDER240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    m_transmissao = CodigoTransmissao(r);
    m_diasProtesto = ouZero(a.ProtestoDias);
}

QString TTarvoRemDestSANTANDER240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("código de transmissão", m_transmissao)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data de geração", FDataArquivo)
        .Set("número do arquivo", FNumeroArquivo);
    return registrosSANTANDER240().Registro(TnRegistroCnab240::HeaderArquivo).Escrever(v);
}

// Repeats the company's identification from the file header, but dates the lot with today's date,
// while the file header uses FDataArquivo. The two can differ when the file is generated for
// another day.
QString TTarvoRemDestSANTANDER240::MontarHeaderLote(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // The lot carries the number stored for the next file.
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("código de transmissão", m_transmissao)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("mensagem", a.Mensagem)
        .Set("número da remessa", FNumeroArquivo + 1)
        .Set("data de gravação", ::Date());
    return registrosSANTANDER240().Registro(TnRegistroCnab240::HeaderLote).Escrever(v);
}

// Returns the three records in the order P, Q, R, the number that SegmentosPorTitulo declares;
// adding or dropping a segment means changing both.
QStringList TTarvoRemDestSANTANDER240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    QStringList s;
    // Decides whether the discharge days are sent. With any code other than "1" the term goes as
    // 0, while the code itself is written as it came.
    const bool baixa = a.BxaDevolucao.trimmed() == QStringLiteral("1");

    TnValoresFixos p;
    // Sequencia() is called once per segment, in the order the segments are written, so building
    // them in another order would change the numbering. Charging type "1" selects portfolio 5 and
    // any other selects 1. Protest code "3" is written as "0", but the protest days are written in
    // either case. Interest counts from the due date itself.
    p.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", ouZero(r.DigitoAgencia))
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("conta cobrança", r.NumeroConta)
        .Set("dígito da conta cobrança", r.DigitoConta.trimmed())
        .Set("nosso número", r.NossoNumero.trimmed().left(13))
        .Set("carteira", a.TipoCobranca == QStringLiteral("1") ? QStringLiteral("5") : QStringLiteral("1"))
        .Set("tipo de cobrança", a.TipoCobranca)
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("agência cobradora", r.NumeroAgencia)
        .Set("dígito da agência cobradora", ouZero(r.DigitoAgencia))
        .Set("espécie do título", ouZero(a.EspecieTitulo))
        .Set("emissão", r.DataEmissaoCR)
        .Set("código do juro", a.Juro)
        .Set("data do juro", r.DataVctoCR)
        .Set("juro", JuroSegmentoP(a.Juro, r.ValorCR, r.TaxaJuroConta))
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("código de protesto", a.Protesto == QStringLiteral("3") ? QStringLiteral("0") : a.Protesto)
        .Set("prazo de protesto", m_diasProtesto)
        .Set("código de baixa", a.BxaDevolucao)
        .Set("prazo de baixa", baixa ? ouZero(a.BxaDevolucaoDias) : QStringLiteral("0"));
    s << registrosSANTANDER240().Registro(TnRegistroCnab240::SegmentoP).Escrever(p);
    // The title's value is added once per title, not once per segment, or the total would be
    // tripled.
    FTotalLote = FTotalLote + r.ValorCR;

    // The parts are joined with single spaces even when one is empty, and a house number of 0 is
    // written as 0.
    const QString endereco = r.LogradCliente + u' ' + r.EnderecoCliente + u' ' + QString::number(r.NumEnderCliente) +
                             u' ' + r.ComplEnderCliente;
    TnValoresFixos q;
    q.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("tipo de inscrição do pagador", r.TipoInscrCli)
        .Set("CNPJ/CPF do pagador", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", endereco)
        .Set("bairro do pagador", r.BairroEnderCliente)
        .Set("CEP do pagador", ouZero(TirarMascaraCEP(r.CEPEnderCliente).left(8)))
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do pagador", r.SiglaEstado);
    s << registrosSANTANDER240().Registro(TnRegistroCnab240::SegmentoQ).Escrever(q);

    // The fine is written whatever its code, dated the days after the due
    // date the process names.
    TnValoresFixos rr;
    // With FDiaCobrancaMulta at its default of 0 the fine is dated on the due date itself; with 5,
    // a title due on the 10th is dated the 15th.
    rr.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("código da multa", a.Multa)
        .Set("data da multa", r.DataVctoCR.addDays(FDiaCobrancaMulta))
        .Set("multa", r.TaxaMultaConta);
    s << registrosSANTANDER240().Registro(TnRegistroCnab240::SegmentoR).Escrever(rr);
    return s;
}



// ------------------------------------------------------------------ return

const TnRegistroFixo& TTarvoRemDestSANTANDER240::SegmentoTRetorno() const { return segmentoTRetorno(); }

QString TTarvoRemDestSANTANDER240::MensagemContaNaoConfigurada(const TnTituloRetorno240& t) const
{
    // The placeholders are filled one after another, which is sound here because the three values
    // are numbers and can't bring in a new %1 or %2.
    return QStringLiteral("Verifique se o Banco: %1 / Agência: %2 / Conta: %3 do arquivo estão configurados em "
                          "Cadastros/Conta Caixa. Os retornos com esses dados foram ignorados.")
        .arg(t.Banco)
        .arg(t.Agencia)
        .arg(t.Conta);
}

// Fills the title from the pair of segments T and U; it has no case that skips a title, so the
// result is true whenever it returns.
bool TTarvoRemDestSANTANDER240::LerTitulo(TnTituloRetorno240& t)
{
    t.Banco = int(InteiroExigido(t.T, QStringLiteral("código do banco")));
    t.Agencia = int(InteiroExigido(t.T, QStringLiteral("agência")));
    t.DigitoAgencia = t.T.Texto(QStringLiteral("dígito da agência")).trimmed();
    t.Conta = InteiroExigido(t.T, QStringLiteral("conta"));
    t.DigitoConta = t.T.Texto(QStringLiteral("dígito da conta")).trimmed();
    // The key is the 12-digit number without its check digit, although the remittance writes up to
    // 13 characters in its our-number field. NossoNumero keeps the text of the same field, so
    // leading zeros survive there but not in the key.
    t.Chave = InteiroExigido(t.T, QStringLiteral("nosso número"));
    t.NossoNumero = t.T.Texto(QStringLiteral("nosso número"));
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    // Interest is only what is paid above the title.
    t.Juro = Decimal(0);
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    // The payment is dated by the occurrence date of segment U, not by its credit date.
    LerDataPagamento(t, t.U, QStringLiteral("data da ocorrência"));
    return true;
}

const TnRegistrosCnab240* TTarvoRemDestSANTANDER240::Registros240() const { return &registrosSANTANDER240(); }
