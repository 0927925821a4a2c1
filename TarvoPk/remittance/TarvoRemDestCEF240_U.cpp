/*
 * Writes and reads CNAB 240 files in two forms, told apart by the SIGCB flag, which selects the
 * record definitions, the account fields and the positions read. For a remittance, PrepararRemessa
 * must come first: it derives the wallet, terms, account text and check digits that the headers
 * and segments then write. MontarSegmentos adds up the lot total that the lot trailer may show.
 * For a return, LerCabecalho240 sets the flag from the header before LerTitulo slices any title.
 * The beneficiary code read there then finds the cash account, which ContaDoTitulo keeps for
 * CaixaDosTitulos.
 */
#include "remittance/TarvoRemDestCEF240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "boleto/nBoleto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QSqlQuery>
#include <algorithm>

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestCEF240> registroCef240("TTarvoRemDestCEF240");

namespace {

const QString kCef240 = QStringLiteral("CEF 240");

// The records of the two forms: what they share, then the account and
// our-number of segment P (SIGCB: the beneficiary code, the wallet's
// modality and an our-number of 15), the blanks before the fine in segment R
// outside SIGCB, and the discounted collection of the lot trailer left blank
// by SIGCB.
const TnRegistrosCnab240& registrosCEF240(bool sigcb)
{
    // Fields both forms lay over the common CNAB 240 records, given by first position and width:
    // Brancos(30, 211) blanks 30 to 240. A change here reaches both forms, so anything particular
    // to one belongs in r3 or r27.
    static const TnRegistrosCnab240::TnDiferencas comum{
        {TnRegistroCnab240::HeaderArquivo,
         {
             Texto("identificação da conta", 33, 20),
             Numero("dígito da agência", 58, 1),
             Texto("conta ou beneficiário", 59, 14),
             Nome("nome da empresa", 73, 30),
             Texto("versão do leiaute", 164, 3),
             Texto("situação do arquivo", 192, 20),
         }},
        {TnRegistroCnab240::HeaderLote,
         {
             Constante("forma de lançamento", 12, "00"),
             Texto("versão do leiaute do lote", 14, 3),
             Texto("identificação da conta", 34, 20),
             Texto("dígito da agência", 59, 1).Direita(),
             Texto("conta ou beneficiário", 60, 14),
             Nome("nome da empresa", 74, 30),
             Nome("mensagem 1", 104, 40).Cortado(),
             Nome("mensagem 2", 144, 40),
         }},
        {TnRegistroCnab240::SegmentoP,
         {
             Numero("dígito da agência", 23, 1),
             Texto("código da carteira", 58, 1),
             Texto("forma de cadastramento", 59, 1),
             Constante("tipo de documento", 60, "2"),
             Texto("número do documento", 63, 11),
             Brancos(74, 4),
             Constante("dígito da agência cobradora", 106, "0"),
             Texto("código de baixa", 224, 1),
             Numero("prazo de devolução", 225, 3),
         }},
        {TnRegistroCnab240::SegmentoQ,
         {
             Nome("nome do pagador", 34, 40),
             Nome("bairro do pagador", 114, 15),
             Numero("CEP do pagador", 129, 8),
             Nome("cidade do pagador", 137, 15),
             Texto("tipo de inscrição do avalista", 154, 1),
             Brancos(170, 71),
         }},
        {TnRegistroCnab240::SegmentoR, {Brancos(90, 151)}},
        {TnRegistroCnab240::TrailerArquivo, {Brancos(30, 211)}},
    };
    // The form outside SIGCB: in segment P the joint check digit is at 37, blanks fill 38 to 46
    // and the our-number takes 47 to 57. Segment R is blank from 18 to 65.
    static const TnRegistrosCnab240 r3(kCef240, comum + TnRegistrosCnab240::TnDiferencas{
                                                            {TnRegistroCnab240::SegmentoP,
                                                             {
                                                                 Texto("dígito da agência e conta", 37, 1),
                                                                 Brancos(38, 9),
                                                                 Numero("nosso número", 47, 11),
                                                                 Brancos(230, 11),
                                                             }},
                                                            {TnRegistroCnab240::SegmentoR, {Brancos(18, 48)}},
                                                        });
    // The SIGCB form: in segment P the beneficiary code takes 24 to 39, a fixed zero 40, the
    // modality 41 and 42, and the our-number 43 to 57. These four fields adjoin, so widening one
    // means moving the next.
    static const TnRegistrosCnab240 r27(kCef240, comum + TnRegistrosCnab240::TnDiferencas{
                                                             {TnRegistroCnab240::SegmentoP,
                                                              {
                                                                  Numero("código do beneficiário", 24, 16).Direita(),
                                                                  Constante("uso da CAIXA", 40, "0"),
                                                                  Texto("modalidade da carteira", 41, 2),
                                                                  Numero("nosso número", 43, 15).Cortado(),
                                                              }},
                                                             {TnRegistroCnab240::TrailerLote, {Brancos(93, 23)}},
                                                         });
    return sigcb ? r27 : r3;
}

// Text that is no whole number gives the caller's default instead of an error, so the default must
// be a value the caller handles.
int inteiroCEF240(const QString& t, int padrao = 0)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : padrao;
}

// "00120" gives "120", and text made of zeros gives an empty string, which MesmoBeneficiario takes
// as no code.
QString semZerosAEsquerda(const QString& digitos)
{
    qsizetype i = 0;
    while (i < digitos.size() && digitos.at(i) == u'0') ++i;
    return digitos.mid(i);
}

} // namespace

// ------------------------------------------------------------------ remittance

QString TTarvoRemDestCEF240::NossoNumeroLeiaute3(const QString& nossoNumero, const QString& documento)
{
    // A number over 11 digits is refused rather than cut, since a cut number would identify
    // another title. A shorter one is padded on the left: "1234567-8" becomes "00012345678".
    const QString d = LimparStrToInteger(nossoNumero, QStringLiteral("0"));
    if (d.size() > 11)
        throw EnException(
            QStringLiteral("Documento %1: o Nosso Número %2 tem mais de 11 dígitos e não cabe nas posições 47-57 do "
                           "segmento P.")
                .arg(documento, nossoNumero));
    return d.rightJustified(11, u'0');
}

void TTarvoRemDestCEF240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    bool ok = false;
    const int carteira = a.Carteira.trimmed().toInt(&ok);
    // An empty or non-numeric wallet stops the remittance here, before any record is built.
    if (!ok) throw EnException(QStringLiteral("Carteira \"%1\" inválida: informe o número da carteira.").arg(a.Carteira));
    // Wallets 11, 12 and 14 are written as "1"; any other number becomes "3".
    m_carteira = carteira == 11 || carteira == 12 || carteira == 14 ? QStringLiteral("1") : QStringLiteral("3");
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    // Decides the registration code in segment P and, in SIGCB, whether the lot trailer carries
    // totals.
    m_registrada = inteiroCEF240(a.TipoCobranca) == 1;
    // Protest and write-off terms count only when their code is exactly "1". Otherwise both are
    // zero, whatever days were given; write-off days that cannot be read are zero too.
    m_diasProtesto = a.Protesto == QStringLiteral("1") ? a.ProtestoDias.trimmed() : QStringLiteral("0");
    m_diasDevolucao = a.BxaDevolucao == QStringLiteral("1") ? inteiroCEF240(a.BxaDevolucaoDias) : 0;
    const QString agencia = QString::number(r.NumeroAgencia).rightJustified(4, u'0');
    if (SIGCB) {
        // This branch sets just the code and its length flag; the account text and check digits of
        // the other branch are not used by the SIGCB records. A seven-digit code changes the
        // layout versions and the lot header's account field.
        m_codigo = r.CodigoCedente.trimmed();
        m_sete = EhCodigoBeneficiario7DigitosCEF(m_codigo);
    } else {
        // With agency 123 and code "870.00001234.5", the digits are 870000012345 and the key is
        // "0123870000012345". The eight digits after the first three, "00001234", are the account,
        // padded to "000000001234" for the twelve-digit field.
        const QString cedente = LimparStrToInteger(r.CodigoCedente, QStringLiteral("0"));
        m_chaveConta = agencia + cedente.rightJustified(12, u'0');
        const QString conta8 = cedente.mid(3, 8).rightJustified(8, u'0');
        m_conta12 = conta8.rightJustified(12, u'0');
        // The three check digits are taken over different texts: the eight-digit account, the
        // agency plus that account, and the agency plus the twelve-digit account. The first two go
        // in the headers, the first and third in segment P, so they are not interchangeable.
        m_dvConta = M11NossoNumeroCEF(conta8);
        m_dvHeader = M11NossoNumeroCEF(agencia + conta8);
        m_dvSegmento = M11NossoNumeroCEF(agencia + m_conta12);
    }
}

QString TTarvoRemDestCEF240::MontarHeaderArquivo(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // The account field has 14 positions: outside SIGCB, twelve account digits and two check
    // digits; in SIGCB, the code followed by zeros, so "123456" becomes "12345600000000". In SIGCB
    // the file is marked as production only when ProducaoTeste is exactly "1"; an empty value
    // marks it as a test.
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("identificação da conta", SIGCB ? QString(20, u'0') : m_chaveConta)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", LimparStrToInteger(r.DigitoAgencia, QStringLiteral("0")))
        .Set("conta ou beneficiário", SIGCB ? m_codigo.leftJustified(14, u'0') : m_conta12 + m_dvConta + m_dvHeader)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("nome do banco", r.NomeBanco)
        .Set("data de geração", FDataArquivo)
        .Set("hora de geração", ::Now().time().toString(QStringLiteral("hhmmss")))
        .Set("número do arquivo", FNumeroArquivo)
        .Set("versão do leiaute", !SIGCB ? QStringLiteral("030") : m_sete ? QStringLiteral("107") : QStringLiteral("101"))
        .Set("situação do arquivo", !SIGCB ? QString()
                                    : a.ProducaoTeste == QStringLiteral("1") ? QStringLiteral("REMESSA-PRODUCAO")
                                                                             : QStringLiteral("REMESSA-TESTE"));
    return registrosCEF240(SIGCB).Registro(TnRegistroCnab240::HeaderArquivo).Escrever(v);
}

QString TTarvoRemDestCEF240::MontarHeaderLote(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    QString conta;
    if (!SIGCB) conta = m_conta12 + m_dvConta + m_dvHeader;
    else conta = (m_sete ? QStringLiteral("000000") : m_codigo) + QStringLiteral("00000000");
    TnValoresFixos v;
    // The message is split at 40 characters: one of 50 leaves 40 in the first field and 10 in the
    // second. The lot's layout version must go with the code's length, "067" for seven digits and
    // "060" otherwise, as "107" and "101" do in the file header.
    v.Set("código do banco", r.CodigoBanco)
        .Set("versão do leiaute do lote",
             !SIGCB ? QStringLiteral("020") : m_sete ? QStringLiteral("067") : QStringLiteral("060"))
        .Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("identificação da conta", SIGCB ? m_codigo.leftJustified(20, u'0') : m_chaveConta)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("conta ou beneficiário", conta)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("mensagem 1", a.Mensagem.left(40))
        .Set("mensagem 2", a.Mensagem.mid(40))
        .Set("número da remessa", FNumeroArquivo)
        .Set("data de gravação", FDataArquivo);
    return registrosCEF240(SIGCB).Registro(TnRegistroCnab240::HeaderLote).Escrever(v);
}

// Gives three lines for every title, P, Q and R, even when there is no fine. Sequencia() is asked
// as each segment is filled, so the filling must follow the order of the lines.
QStringList TTarvoRemDestCEF240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const QString digitoAgencia = LimparStrToInteger(r.DigitoAgencia, QStringLiteral("0"));
    // Unreadable interest codes count as 3, which is neither 1 nor 2, so they lead to no interest
    // date and zero interest.
    const int juro = inteiroCEF240(a.Juro, 3);
    QStringList s;

    TnValoresFixos p;
    p.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", digitoAgencia);
    if (SIGCB) {
        // The our-number is padded to the field's 15 digits, so "123" goes as twelve zeros and
        // 123. The modality goes in its own field just before it and is not part of this text.
        p.Set("código do beneficiário", m_codigo)
            .Set("modalidade da carteira", a.TipoCobranca == QStringLiteral("1") ? QStringLiteral("14") : QStringLiteral("24"))
            .Set("nosso número", LimparStrToInteger(r.NossoNumero, QStringLiteral("0")).rightJustified(15, u'0'));
    } else {
        p.Set("conta", m_conta12)
            .Set("dígito da conta", m_dvConta)
            .Set("dígito da agência e conta", m_dvSegmento)
            .Set("nosso número", NossoNumeroLeiaute3(r.NossoNumero, r.NumeroDctoCR));
    }
    // Interest code 1 dates the interest the day after the due date and code 2 on the due date
    // itself: for a title due on 10 March, 11 March or 10 March. In SIGCB the posting value is
    // written as given; in the other form "S", in either case, becomes "1" and anything else "2".
    p.Set("código da carteira", m_carteira)
        .Set("forma de cadastramento", m_registrada ? QStringLiteral("1") : QStringLiteral("2"))
        .Set("emissão do boleto", a.EmissaoBoleto)
        .Set("distribuição do boleto",
             SIGCB ? a.PostagemTitulo
                   : a.PostagemTitulo.trimmed().toUpper() == QStringLiteral("S") ? QStringLiteral("1") : QStringLiteral("2"))
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("código do juro", a.Juro)
        .Set("data do juro", juro == 1 ? r.DataVctoCR.addDays(1) : juro == 2 ? r.DataVctoCR : QDate())
        .Set("juro", juro == 1 || juro == 2 ? r.TaxaJuroConta : Decimal(0))
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("código de protesto", a.Protesto)
        .Set("prazo de protesto", m_diasProtesto)
        .Set("código de baixa", a.BxaDevolucao)
        .Set("prazo de devolução", m_diasDevolucao);
    s << registrosCEF240(SIGCB).Registro(TnRegistroCnab240::SegmentoP).Escrever(p);

    TnValoresFixos q;
    q.Set("código do banco", r.CodigoBanco).Set("sequência", Sequencia());
    ValoresPagadorCnab240(q, r).Set("tipo de inscrição do avalista", SIGCB ? QStringLiteral("0") : QStringLiteral("1"));
    s << registrosCEF240(SIGCB).Registro(TnRegistroCnab240::SegmentoQ).Escrever(q);

    Decimal multa(0);
    // With code "1" the rate is divided by 100, so 2 becomes 0.02. Code "0" keeps the zero set
    // above, and any other code takes the rate unchanged.
    if (a.Multa == QStringLiteral("1")) multa = r.TaxaMultaConta / Decimal(100);
    else if (a.Multa != QStringLiteral("0")) multa = r.TaxaMultaConta;
    TnValoresFixos rr;
    // The fine is dated on the due date, and only in SIGCB with a code other than "0"; otherwise
    // the date is null.
    rr.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("código da multa", a.Multa)
        .Set("data da multa", SIGCB && a.Multa != QStringLiteral("0") ? r.DataVctoCR : QDate())
        .Set("multa", multa);
    s << registrosCEF240(SIGCB).Registro(TnRegistroCnab240::SegmentoR).Escrever(rr);

    // Added after the three segments have been written, once for each title. MontarTrailerLote
    // reads this sum, so it must run after the last title.
    FTotalLote = FTotalLote + r.ValorCR;
    return s;
}

QString TTarvoRemDestCEF240::MontarTrailerLote(const TnArgsRemessa&)
{
    // Only an unregistered SIGCB lot tells its totals. Three titles of 100 give 3 and 300 there; a
    // registered lot, or one of the other form, gives 0 and 0.
    const bool totais = SIGCB && !m_registrada;
    TnValoresFixos v;
    v.Set("código do banco", Registro.CodigoBanco)
        .Set("quantidade de registros", RegistrosLote())
        .Set("quantidade de títulos", totais ? FQtdTitulos : 0)
        .Set("valor total", totais ? FTotalLote : Decimal(0));
    return registrosCEF240(SIGCB).Registro(TnRegistroCnab240::TrailerLote).Escrever(v);
}

QString TTarvoRemDestCEF240::MontarTrailerArquivo(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set("código do banco", Registro.CodigoBanco).Set("quantidade de registros", RegistrosArquivo());
    return registrosCEF240(SIGCB).Registro(TnRegistroCnab240::TrailerArquivo).Escrever(v);
}

// ------------------------------------------------------------------ return

bool TTarvoRemDestCEF240::MesmoBeneficiario(const QString& codigoCedente, const QString& chave)
{
    // The key is compared as digits without leading zeros. One with no digit left matches nothing,
    // or it would pair with any cash account whose code is also blank or zero.
    const QString k = semZerosAEsquerda(LimparStrToInteger(chave, QStringLiteral("0")));
    if (k.isEmpty()) return false;
    const QString d = LimparStrToInteger(codigoCedente, QStringLiteral("0"));
    // The plain comparison comes first, so "123456-7" already matches the key "1234567" here; the
    // forms below are tried when the key holds just part of the typed code.
    if (semZerosAEsquerda(d) == k) return true;
    // "000.00000000.0": the eight account digits.
    if (d.size() == 12 && semZerosAEsquerda(d.mid(3, 8)) == k) return true;
    // "123456-7": the code and its check digit.
    const qsizetype traco = codigoCedente.lastIndexOf(u'-');
    // Covers both a code with no hyphen and one that starts with it, where no number stands before
    // the digit.
    if (traco <= 0) return false;
    const QString digito = codigoCedente.mid(traco + 1).trimmed();
    // Exactly one digit must follow the last hyphen, so "1234-56" is not taken as a code with its
    // check digit.
    if (digito.size() != 1 || !digito.at(0).isDigit()) return false;
    const QString codigo = codigoCedente.left(traco).trimmed();
    // The part before the hyphen must be plain digits: "123456-7" matches the key "123456", while
    // "123.456-7" does not.
    return std::all_of(codigo.cbegin(), codigo.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }) &&
           semZerosAEsquerda(codigo) == k;
}

bool TTarvoRemDestCEF240::VerificarCfgBancaria(QVariant& codigo, int banco, int agencia, qint64 conta,
                                               const QString& codigoCedente)
{
    // The beneficiary code first: two codes on one agency and account are
    // two cash accounts.
    codigo.clear();
    // Without a code there is nothing to compare, so bank, agency and account decide through the
    // base class.
    if (codigoCedente.trimmed().isEmpty()) return TnDestinoRem::VerificarCfgBancaria(codigo, banco, agencia, conta, QString());
    // The cash accounts of the bank whose beneficiary code has the key's
    // digits; one of the line's agency first.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOCAIXACONTA, NUMEROAGENCIA, CODIGOCEDENTE from CAIXACONTA where CODIGOBANCO = ? "
                       "order by CODIGOCAIXACONTA"),
        {banco});
    while (q.next()) {
        if (!MesmoBeneficiario(q.value(2).toString(), codigoCedente)) continue;
        // The first match is kept until one of the line's agency replaces it and ends the search.
        // If accounts 3 (agency 10) and 5 (agency 20) share the code, a line of agency 20 gets 5
        // and a line of agency 99 gets 3.
        if (codigo.isNull() || q.value(1).toInt() == agencia) codigo = q.value(0).toInt();
        if (q.value(1).toInt() == agencia) break;
    }
    if (!codigo.isNull()) return true;
    // No cash account has the code, so the line gets a second chance by bank, agency and account.
    // The empty code keeps the base search off the beneficiary code.
    return TnDestinoRem::VerificarCfgBancaria(codigo, banco, agencia, conta, QString());
}

void TTarvoRemDestCEF240::LerCabecalho240(const TnLinhaFixa& cabecalho)
{
    // SIGCB when positions 65-72 hold no number but zero.
    bool ok = false;
    // In the file header written above, a six-digit code ends at position 64 and zeros follow; in
    // the other form these positions hold the end of the account and its two check digits. Text
    // that is no number also means SIGCB.
    const qint64 n = cabecalho.Pos(65, 72).trimmed().toLongLong(&ok);
    SIGCB = !ok || n == 0;
}

bool TTarvoRemDestCEF240::LerTitulo(TnTituloRetorno240& t)
{
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    t.Banco = int(InteiroExigido(t.T, QStringLiteral("código do banco")));
    if (SIGCB) {
        // These slices depend on the flag set by LerCabecalho240. The agency is read only in the
        // other form, so in SIGCB the beneficiary code carries the search for the cash account.
        t.NossoNumero = t.T.Pos(42, 56);
        t.CodigoCedente = t.T.Pos(24, 29);
    } else {
        t.NossoNumero = t.T.Pos(47, 56) + u'-' + t.T.Pos(57, 57);
        t.CodigoCedente = t.T.Pos(24, 35);
        t.Agencia = int(InteiroExigido(t.T, QStringLiteral("agência")));
        t.DigitoAgencia = t.T.Texto(QStringLiteral("dígito da agência")).trimmed();
    }
    // The key is not the displayed our-number in both forms. Outside SIGCB it leaves out positions
    // 47 and 48 and the check digit at 57: "82123456789" is shown as "8212345678-9" and has the
    // key 12345678.
    t.Chave = ChaveExigida(t.T, (SIGCB ? t.T.Pos(42, 56) : t.T.Pos(49, 56)).trimmed(), QStringLiteral("nosso número"));
    t.Conta = InteiroExigido(t.T, QStringLiteral("conta"));
    t.DigitoConta = t.T.Texto(QStringLiteral("dígito da conta")).trimmed();
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    LerDataPagamento(t, t.U, QStringLiteral("data da ocorrência"));
    // The interest is not read: a payment above the title makes it.
    t.Juro = Decimal(0);
    return true;
}

QString TTarvoRemDestCEF240::MensagemContaNaoConfigurada(const TnTituloRetorno240& t) const
{
    // The positions named in the message must stay equal to those LerTitulo slices for the code in
    // each form.
    return QStringLiteral("%1, linha %2: nenhuma conta caixa do banco %3 com o código do beneficiário %4 (posições %5 do "
                          "segmento T); os títulos desse código não foram baixados.")
        .arg(FArquivoRetorno)
        .arg(t.T.Numero())
        .arg(t.Banco)
        .arg(t.CodigoCedente, SIGCB ? QStringLiteral("24-29") : QStringLiteral("24-35"));
}

// The account found goes to m_caixaDaLinha and not to the caller, whose caixa comes back null even
// on success. The return value alone tells whether an account was found.
bool TTarvoRemDestCEF240::ContaDoTitulo(const TnTituloRetorno240& t, QVariant& caixa)
{
    // The receipt goes to the receivable's own cash account.
    m_caixaDaLinha.clear();
    const bool ok = VerificarCfgBancaria(m_caixaDaLinha, t.Banco, t.Agencia, t.Conta, t.CodigoCedente);
    caixa.clear();
    return ok;
}

// Must be asked after ContaDoTitulo for the same line, since the member holds just the last line's
// account; both arguments are ignored.
QVariant TTarvoRemDestCEF240::CaixaDosTitulos(const TnDetalheRetorno&, const QVariant&)
{
    // The line pays a title of the account its beneficiary code names.
    return m_caixaDaLinha;
}

bool TTarvoRemDestCEF240::MesmaContaDoBanco(const TnContaDoBanco& a, const TnContaDoBanco& b) const
{
    // The beneficiary code names the account: two codes on one agency and
    // account are two accounts; one code typed two ways is one.
    if (a.Banco != b.Banco) return false;
    // If either side has no code, the codes cannot tell the accounts apart, and the base
    // comparison decides.
    if (a.Cedente.isEmpty() || b.Cedente.isEmpty()) return TTarvoRemDestRetorno::MesmaContaDoBanco(a, b);
    // Tried both ways because the typed forms are recognised in the first argument only:
    // "123456-7" against "123456" matches, but the reverse order does not.
    return MesmoBeneficiario(a.Cedente, b.Cedente) || MesmoBeneficiario(b.Cedente, a.Cedente);
}

// The definitions follow the flag at the moment of the call, so a pointer taken before
// LerCabecalho240 may belong to the other form.
const TnRegistrosCnab240* TTarvoRemDestCEF240::Registros240() const { return &registrosCEF240(SIGCB); }
