/*
 * Writes SICOOB's CNAB 240 remittance as a single lot and settles titles from its return files.
 * PrepararRemessa must come first, as it loads the agreement and protest days used in segment P;
 * MontarSegmentos then adds up FTotalLote, which the trailer prints at the end. On the return,
 * LerCabecalho240 must run before anything else, since the account it stores both limits the
 * receivables searched and is copied into each title. Payments above the title's value go through
 * CalcularValorRecebido, the one step the correspondent variant replaces.
 */
#include "remittance/TarvoRemDestSICOOB240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestBANCOOB240_U.h"
#include "remittance/TarvoRemDestCNAB400_U.h"
#include "campos/CAIXACONTA.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestSICOOB240> registroSicoob240("TTarvoRemDestSICOOB240");
// The correspondent variant has a key of its own; it inherits the whole remittance and differs in
// how an overpaid title is received.
static const TnRegistroDestinoRemessa<TTarvoRemDestSICOOBBB240> registroSicoobBB240("TTarvoRemDestSICOOBBB240");

namespace {

const QString kSicoob240 = QStringLiteral("SICOOB 240");

// The lot header and trailer are the outermost records, so no file-level records are laid out
// here. Bank code 756 is fixed in the header whatever bank the cash account belongs to, and the
// other records carry zeros for bank and lot, which is why the Montar methods set no bank code.
const TnRegistrosCnab240& registrosSICOOB240()
{
    // In segment P the protest code is fixed at "1", so the number of days is what tells a title
    // with protest from one without. "juro" is a Valor and takes the plain amount, which the field
    // itself scales. In segment Q the shared payer fields come first and this layout's own are
    // appended.
    static const TnRegistrosCnab240 r(kSicoob240, {
        {TnRegistroCnab240::HeaderLote,
         {
             Constante("código do banco", 1, "756"),
             Constante("lote", 4, "0000"),
             Constante("serviço", 10, "0000000"),
             Brancos(17, 2),
             Numero("agência", 19, 4),
             Numero("tipo de cobrança", 23, 7),
             Numero("conta", 30, 10),
             Texto("dígito da conta", 40, 1),
             Brancos(41, 30),
             Nome("nome da empresa", 71, 30).Cortado(),
             Brancos(101, 80),
             Numero("número da remessa", 181, 8),
             Data("data de gravação", 189, TnFormatoData::DDMMAAAA),
             Zeros(197, 11),
         }},
        {TnRegistroCnab240::SegmentoP,
         {
             Constante("banco e lote", 1, "0000000"),
             Brancos(18, 23),
             Texto("nosso número", 41, 17),
             Constante("carteira", 58, "9"),
             Texto("espécie do título", 59, 2),
             Brancos(62, 1),
             Zeros(101, 6),
             Constante("aceite", 107, "N"),
             Brancos(108, 2),
             Valor("juro", 119, 15),
             Zeros(134, 32),
             Brancos(166, 15),
             Constante("código de protesto", 221, "1"),
             Constante("baixa", 224, "0000"),
             Zeros(230, 11),
         }},
        {TnRegistroCnab240::SegmentoQ,
         PagadorSegmentoQSicoob() + QList<TnCampoFixo>{
             Constante("banco e lote", 1, "0000000"),
             Numero("tipo de inscrição do pagador", 18, 2),
             Numero("CNPJ/CPF do pagador", 20, 14),
             Constante("tipo de inscrição do avalista", 154, "00"),
             Brancos(170, 71),
         }},
        {TnRegistroCnab240::TrailerLote,
         {
             Constante("banco e lote", 1, "0000000"),
             Valor("valor total", 24, 17),
             Zeros(41, 6),
             Brancos(47, 194),
         }},
    });
    return r;
}

// Blank or non-numeric text gives 0, which the callers treat as no protest and no interest; "01"
// and "1" are the same.
int inteiroSICOOB240(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// ------------------------------------------------------------------ remittance

QList<int> TTarvoRemDestSICOOB240::PegarCodigosCaixaContaPorConta(int banco, int agencia, qint64 conta, int digito)
{
    QList<int> codigos;
    // The digit is bound as text, unlike the other three values, so a digit 5 is compared as "5".
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOCAIXACONTA from CAIXACONTA where CODIGOBANCO = ? and NUMEROAGENCIA = ? and "
                       "NUMEROCONTA = ? and DIGITOCONTA = ? order by CODIGOCAIXACONTA"),
        {banco, agencia, conta, QString::number(digito)});
    while (q.next()) codigos << q.value(0).toInt();
    return codigos;
}

// Agreement 123456 and our-number 123456789 give 0000123456 followed by 3456789, the 17 characters
// of the field. Padding does not shorten, so the agreement must have no more than ten digits for
// the field to keep its width.
QString TTarvoRemDestSICOOB240::CampoNossoNumero(const QString& convenio, const QString& nossoNumero)
{
    return LimparStrToInteger(convenio, QStringLiteral("0")).rightJustified(10, u'0') +
           LimparStrToInteger(nossoNumero, QStringLiteral("0")).right(7).rightJustified(7, u'0');
}

void TTarvoRemDestSICOOB240::PrepararRemessa(const TnArgsRemessa& a)
{
    // The agreement is read from the cash account of the current Registro, and a null or blank one
    // stops the run here, before segment P needs it.
    const QVariant convenio = nDMSQLDataSet().PegarValorCampo(
        campos::CAIXACONTA::Tabela, campos::CAIXACONTA::NUMEROCONVENIOREMESSA,
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {Registro.CodigoCaixaConta}));
    if (convenio.isNull() || convenio.toString().trimmed().isEmpty())
        throw EnException(TTarvoRemDestCNAB400::TarvoSRemessaConvenioRemessa());
    m_convenio = convenio.toString().trimmed();
    const int protesto = inteiroSICOOB240(a.Protesto);
    // Protest codes 1 and 2 keep the days given; any other code sends "0".
    m_diasProtesto = protesto == 1 || protesto == 2 ? a.ProtestoDias.trimmed() : QStringLiteral("0");
}

// Produces the lot header record in the place of the file header. It carries FNumeroArquivo as it
// stands and today's date.
QString TTarvoRemDestSICOOB240::MontarHeaderArquivo(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("agência", r.NumeroAgencia)
        .Set("tipo de cobrança", LimparStrToInteger(a.TipoCobranca, QStringLiteral("0")))
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed().isEmpty() ? QStringLiteral("0") : r.DigitoConta.trimmed())
        .Set("nome da empresa", r.NomeEscrit)
        .Set("número da remessa", FNumeroArquivo)
        .Set("data de gravação", ::Date());
    return registrosSICOOB240().Registro(TnRegistroCnab240::HeaderLote).Escrever(v);
}

// Returns P and then Q, matching the two that SegmentosPorTitulo declares. The agreement and
// protest days must already be loaded.
QStringList TTarvoRemDestSICOOB240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const int juro = inteiroSICOOB240(a.Juro);
    QStringList s;

    TnValoresFixos p;
    // The our-number is filled in when the emission code is "2"; otherwise the field is sent
    // empty. Interest codes are translated: 1 becomes "2" with an amount per day, 2 becomes "3"
    // with the rate as given, and anything else becomes "1" with zero. For a title of 3000 at 1.5
    // a month, code 1 gives 3000 × 0.015 / 30 = 1.50 a day.
    p.Set("sequência", Sequencia())
        .Set("nosso número", a.EmissaoBoleto.trimmed() == QStringLiteral("2") ? CampoNossoNumero(m_convenio, r.NossoNumero)
                                                                             : QString())
        .Set("espécie do título", a.EspecieTitulo.trimmed())
        .Set("emissão do boleto", a.EmissaoBoleto.trimmed())
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("emissão", r.DataEmissaoCR)
        .Set("código do juro", juro == 1 ? QStringLiteral("2") : juro == 2 ? QStringLiteral("3") : QStringLiteral("1"))
        .Set("juro", juro == 1   ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                     : juro == 2 ? r.TaxaJuroConta
                                 : Decimal(0))
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("prazo de protesto", m_diasProtesto);
    s << registrosSICOOB240().Registro(TnRegistroCnab240::SegmentoP).Escrever(p);
    // The trailer prints this sum, so each title must be added exactly once.
    FTotalLote = FTotalLote + r.ValorCR;

    // A house number of 0 is written as SN, with the complement kept after it. The joined text is
    // cut to 40 characters, so a long street name can push out the number and complement.
    const QString endereco =
        (r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + u' ' +
         (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) + u' ' + r.ComplEnderCliente
                                 : QStringLiteral("SN ") + r.ComplEnderCliente))
            .left(40);
    // The postal code's first five and last three digits, with or without
    // its hyphen.
    const QString cep = TirarMascaraCEP(r.CEPEnderCliente);
    TnValoresFixos q;
    q.Set("sequência", Sequencia())
        .Set("tipo de inscrição do pagador", r.TipoInscrCli)
        .Set("CNPJ/CPF do pagador", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", TTarvoRemDestBANCOOB240::AjustarTexto(r.RazaoSocialCliente, 40))
        .Set("endereço do pagador", TTarvoRemDestBANCOOB240::AjustarTexto(endereco, 40))
        .Set("bairro do pagador", TTarvoRemDestBANCOOB240::AjustarTexto(r.BairroEnderCliente, 15))
        .Set("CEP do pagador", cep.left(5))
        .Set("sufixo do CEP", cep.mid(5, 3))
        .Set("cidade do pagador", TTarvoRemDestBANCOOB240::AjustarTexto(r.NomeMunic, 15))
        .Set("UF do pagador", r.SiglaEstado.trimmed());
    s << registrosSICOOB240().Registro(TnRegistroCnab240::SegmentoQ).Escrever(q);
    return s;
}

// Writes the lot trailer record in the place of the file trailer. It must come after the last
// title, because it prints the record count and the accumulated total.
QString TTarvoRemDestSICOOB240::MontarTrailerArquivo(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set("quantidade de registros", RegistrosLote()).Set("valor total", FTotalLote);
    return registrosSICOOB240().Registro(TnRegistroCnab240::TrailerLote).Escrever(v);
}

// ------------------------------------------------------------------ return

QStringList TTarvoRemDestSICOOB240::MovimentosLiquidacao() const
{
    return TTarvoRemDestBANCOOB240::MovimentosLiquidacaoSicoob();
}

// Reads the account once for the whole file. The numbers serve the cash account search, while the
// digits are also kept as text for the titles.
void TTarvoRemDestSICOOB240::LerCabecalho240(const TnLinhaFixa& cabecalho)
{
    // Agency 53-57 and its digit 58, account 59-70 and its digit 71.
    bool okAgencia = false, okDigito = false;
    m_agenciaRetorno = cabecalho.Pos(53, 57).trimmed().toInt(&okAgencia);
    const QString digito = LimparStrToInteger(cabecalho.Pos(71, 71));
    m_digitoContaRetorno = digito.toInt(&okDigito);
    const QString conta = LimparStrToInteger(cabecalho.Pos(59, 70));
    // An unreadable agency, account or digit stops the file here, since without them no receivable
    // could be matched. The message shows positions 53-71 as they came; the agency digit at 58 is
    // kept unchecked.
    if (!okAgencia || !okDigito || conta.isEmpty())
        throw EnException(QStringLiteral("%1, linha %2: agência (posições 53-57), conta (posições 59-70) ou dígito da "
                                         "conta (posição 71) do header inválido: '%3'")
                              .arg(FArquivoRetorno)
                              .arg(cabecalho.Numero())
                              .arg(cabecalho.Pos(53, 71)));
    // The account takes up to 12 digits, more than an int holds, hence the 64-bit conversion.
    m_contaRetorno = conta.toLongLong();
    m_digitoAgenciaTexto = cabecalho.Pos(58, 58).trimmed();
    m_digitoContaTexto = cabecalho.Pos(71, 71).trimmed();
}

TnCondicao TTarvoRemDestSICOOB240::RestricaoRetorno()
{
    // The header's account under the file's bank, or under bank 1, whose
    // cash accounts this layout's remittance serves.
    QList<int> caixas = PegarCodigosCaixaContaPorConta(FBancoRetorno, m_agenciaRetorno, m_contaRetorno,
                                                        m_digitoContaRetorno);
    // Bank 1 is searched a second time unless it is already the file's bank, which would list the
    // same accounts twice.
    if (FBancoRetorno != 1)
        caixas += PegarCodigosCaixaContaPorConta(1, m_agenciaRetorno, m_contaRetorno, m_digitoContaRetorno);
    // With no matching cash account the condition is one that no row meets, so no receivable is
    // selected instead of every one.
    if (caixas.isEmpty()) return TnCondicao(QStringLiteral("1 = 0"), {});
    QList<qint64> codigos;
    for (int c : caixas) codigos << c;
    return CondicaoEmLista(QStringLiteral("cr.CODIGOCAIXACONTA"), codigos);
}

// Bank, agency and account are the header's, the same for every title of the file; segment T
// supplies the our-number and the fee.
bool TTarvoRemDestSICOOB240::LerTitulo(TnTituloRetorno240& t)
{
    // The our-number: the digits of T 38-46.
    const QString nosso = LimparStrToInteger(t.T.Pos(38, 46), QStringLiteral("0"));
    // Conversion to a number drops leading zeros, so 000012345 becomes 12345, and NossoNumero is
    // rebuilt from that number without them.
    t.Chave = nosso.toLongLong();
    t.NossoNumero = QString::number(t.Chave);
    t.Banco = FBancoRetorno;
    t.Agencia = m_agenciaRetorno;
    t.Conta = m_contaRetorno;
    t.DigitoAgencia = m_digitoAgenciaTexto;
    t.DigitoConta = m_digitoContaTexto;
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    // The interest with the further charges.
    t.Juro = ValorExigido(t.U, QStringLiteral("juros, multa e encargos")) +
             ValorExigido(t.U, QStringLiteral("outras despesas"));
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    // The payment is dated by the credit date of segment U.
    LerDataPagamento(t, t.U, QStringLiteral("data do crédito"));
    return true;
}

// Leaves the account empty and accepts the title, as RestricaoRetorno has already limited the
// receivables to those of the header's account.
bool TTarvoRemDestSICOOB240::ContaDoTitulo(const TnTituloRetorno240&, QVariant& caixa)
{
    caixa.clear();
    return true;
}

void TTarvoRemDestSICOOB240::AplicarPagamentoTitulo(TnRegistroRemessa& r, const Decimal& valorTitulo,
                                                    const TnTituloRetorno240& t)
{
    // An overpaid title loses its discount and takes the line's interest. The interest must be set
    // before CalcularValorRecebido, which reads it and may replace it. A title paid at or below
    // its value follows the shared rule instead, with discount and rebate.
    if (t.Pago > valorTitulo) {
        r.DescontoConta = Decimal(0);
        r.TaxaJuroConta = t.Juro;
        r.ValorCR = CalcularValorRecebido(r, valorTitulo, t);
        return;
    }
    TTarvoRemDestRetorno::AplicarPagamento(r, valorTitulo, t.Pago, t.Juro, PegarValorDesconto(t), t.Abatimento);
}

Decimal TTarvoRemDestSICOOB240::CalcularValorRecebido(TnRegistroRemessa& r, const Decimal& valorTitulo,
                                                      const TnTituloRetorno240& t) const
{
    // For a title of 100 paid with 105, a line without interest gives 5 of interest and 100
    // received; a line telling 3 of interest gives 102 received. The row's interest is changed as
    // a side effect.
    if (r.TaxaJuroConta.isZero()) r.TaxaJuroConta = t.Pago - valorTitulo;
    return t.Pago - r.TaxaJuroConta;
}

Decimal TTarvoRemDestSICOOBBB240::CalcularValorRecebido(TnRegistroRemessa& r, const Decimal&,
                                                        const TnTituloRetorno240& t) const
{
    // Here a line without interest leaves the row's interest at zero and the whole payment is
    // received: 105 paid for a title of 100 gives 105, and 102 when the line tells 3 of interest.
    return r.TaxaJuroConta.sign() > 0 ? t.Pago - r.TaxaJuroConta : t.Pago;
}

const TnRegistrosCnab240* TTarvoRemDestSICOOB240::Registros240() const { return &registrosSICOOB240(); }
