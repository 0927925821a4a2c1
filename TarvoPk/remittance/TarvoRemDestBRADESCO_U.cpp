/*
 * Writes the Bradesco remittance in records of 400 positions and turns the detail lines of its
 * return into values for posting. The options of the layout in FLeiaute decide the name in the
 * header, the participant control and whether a drawer is written. PrepararArgumentos works out
 * the protest instructions and the office's registration once and leaves them in members that
 * MontarDetalhe reads, so it must run first. On the return side LerDetalheRetorno fills a
 * TnDetalheRetorno and stops the reading when the account is unknown; the methods after it rely on
 * that check and copy from the filled detail into the row.
 */
#include "remittance/TarvoRemDestBRADESCO_U.h"
#include "campos/CAIXACONTA.h"
#include "campos/PESSOAFINANCEIRO.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "boleto/nBoleto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"

using namespace larguraFixa;

// The registration happens while static objects are constructed; the text is the key under which
// the class is found, so it must not be changed on its own.
static const TnRegistroDestinoRemessa<TTarvoRemDestBRADESCO> registroBradesco("TTarvoRemDestBRADESCO");

// The codes are text with their leading zero, the form in which LerDetalheRetorno reads the
// occurrence; a comparison with "6" would not match.
const QStringList& TTarvoRemDestBRADESCO::OcorrenciasLiquidacao()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("17")};
    return l;
}

// ------------------------------------------------------------------ records

namespace {

const QString kLeiauteBradesco = QStringLiteral("Bradesco 400");

// Company name, recording date, file number and sequence are filled by MontarHeader but come from
// the common header list. The bank name is padded to 15 characters so that it covers 80 to 94.
const TnRegistroFixo& headerBradesco()
{
    static const TnRegistroFixo r(kLeiauteBradesco, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Numero("código da empresa", 27, 20),
                                                     Constante("número do banco", 77, "237"),
                                                     Constante("nome do banco", 80, "BRADESCO       "),
                                                     Constante("identificação do sistema", 109, "MX"),
                                                 }));
    return r;
}

// Layout 15.
const TnRegistroFixo& detalheBradesco()
{
    // Without a drawer the 60 positions from 335 to 394 must be blanked here, since
    // CamposDetalheBradesco400 leaves that stretch to the record that uses it.
    static const TnRegistroFixo r(kLeiauteBradesco, "detalhe", 400,
                                  SobreporCampos(CamposDetalheBradesco400(), {Brancos(335, 60)}));
    return r;
}

// Layouts 16 and 35: the drawer at 335-394.
const TnRegistroFixo& detalheSacadorBradesco()
{
    // The three fields fill the same stretch as the blanks of the plain detail: 15 + 2 + 43 = 60
    // positions. A change in one width has to be made up in another.
    static const TnRegistroFixo r(kLeiauteBradesco, "detalhe com sacador", 400,
                                  SobreporCampos(CamposDetalheBradesco400(), {
                                                                             Numero("inscrição do sacador", 335, 15),
                                                                             Brancos(350, 2),
                                                                             Nome("nome do sacador", 352, 43).Cortado(),
                                                                         }));
    return r;
}

const TnRegistroFixo& trailerBradesco()
{
    static const TnRegistroFixo r(kLeiauteBradesco, "trailer", 400, CamposTrailerCnab400());
    return r;
}

// Occurrence, rebate, discount, amount paid and interest are read by LerDetalheRetorno under names
// that the common return list supplies. The fields here cover the parts where this bank's line has
// its own division.
const TnRegistroFixo& detalheRetornoBradesco()
{
    static const TnRegistroFixo r(kLeiauteBradesco, "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("identificação do registro", 1, 24),
                                                     Numero("agência", 25, 5),
                                                     Numero("conta", 30, 7),
                                                     Texto("dígito da conta", 37, 1),
                                                     Texto("controle do participante", 38, 33),
                                                     Numero("nosso número", 71, 11),
                                                     Texto("uso do banco", 82, 27),
                                                     Texto("dados do título", 111, 117),
                                                     Texto("outros créditos", 280, 16),
                                                     Data("data de crédito", 296, TnFormatoData::DDMMAA),
                                                     Texto("uso do banco 2", 302, 93),
                                                 }));
    return r;
}

} // namespace

// The part shared by both detail records: the common CNAB 400 detail with the bank's fields laid
// over it. It returns a new list at each call, so a caller can lay further fields over it without
// touching the other record.
QList<TnCampoFixo> CamposDetalheBradesco400()
{
    return SobreporCampos(CamposDetalheCnab400(),
                          {
                              Brancos(2, 19),
                              Constante("zero", 21, "0"),
                              Numero("carteira", 22, 3),
                              Numero("agência", 25, 5),
                              Numero("conta", 30, 7),
                              Numero("dígito da conta", 37, 1),
                              Texto("controle do participante", 38, 25),
                              Zeros(63, 3),
                              Texto("tipo de multa", 66, 1).Cortado(),
                              Valor("percentual de multa", 67, 4),
                              Numero("nosso número", 71, 11),
                              Texto("dígito do nosso número", 82, 1),
                              Zeros(83, 10),
                              Texto("emissão do boleto", 93, 1).Cortado(),
                              Numero("ocorrência", 109, 2).Cortado(),
                              Texto("número do documento", 111, 10).Direita().Cortado(),
                              Valor("valor do título", 127, 13),
                              Numero("primeira instrução", 157, 2),
                              Numero("segunda instrução", 159, 2),
                              Valor("juros por dia", 161, 13),
                              Numero("CNPJ/CPF do pagador", 221, 14),
                              Nome("primeira mensagem", 315, 12).Cortado(),
                              Numero("CEP do pagador", 327, 8).Direita(),
                          });
}

// ------------------------------------------------------------------ remittance

QString TTarvoRemDestBRADESCO::NossoNumero11(const QString& nossoNumero)
{
    // Reduces a printed our-number to its middle part: "09/12345678901-5" loses the part up to the
    // slash, then the check digit from the dash on, and leaves "12345678901". The dash is looked
    // for only in what follows a slash.
    QString t = nossoNumero.trimmed();
    const int barra = t.indexOf(u'/');
    if (barra >= 0) {
        t = t.mid(barra + 1);
        const int traco = t.indexOf(u'-');
        if (traco >= 0) t = t.left(traco);
    }
    // The result has exactly 11 characters, as the check digit and the participant control in
    // MontarDetalhe need: "123" becomes "00000000123", and of a longer text the first 11 are kept.
    return t.left(11).rightJustified(11, u'0');
}

// A CaixaConta of 0 means that the run names no account; the one of the current title is then
// used, so Registro must already be loaded.
int TTarvoRemDestBRADESCO::ContaNumeroArquivo(const TnArgsRemessa& a)
{
    // The file number is the run's cash account's.
    return a.CaixaConta != 0 ? a.CaixaConta : Registro.CodigoCaixaConta;
}

// Looked up from FLeiaute at each call, so the layout must be chosen before any record is built
// and stay the same during the run.
const TnOpcoesLeiaute& TTarvoRemDestBRADESCO::Opcoes() const { return TarvoLeiautesRemessa::Opcoes(FLeiaute); }

void TTarvoRemDestBRADESCO::PrepararArgumentos(TnArgsRemessa& a)
{
    // An empty or unreadable choice counts as 3, which means no protest. For choices 1 and 2 the
    // first instruction is "06" and the second carries the days, for example "06" and "05";
    // otherwise both are "00".
    bool ok = false;
    int protesto = a.Protesto.trimmed().toInt(&ok);
    if (!ok) protesto = 3;
    const bool protestar = protesto == 1 || protesto == 2;
    m_instrucao = protestar ? QStringLiteral("06") : QStringLiteral("00");
    m_diasProtesto = protestar ? a.ProtestoDias.trimmed() : QStringLiteral("00");
    // Cleared first, so that a registration found in an earlier run of the same object does not
    // reach this one.
    m_inscricaoEscritorio.clear();
    // Only layouts that name the office as drawer need the query. It is made once here instead of
    // once per title; if the office code is not a number, the registration stays empty.
    if (Opcoes().Sacador == TnSacadorLeiaute::Escritorio) {
        bool okEscrit = false;
        const qint64 escrit = a.CodigoEscrit.trimmed().toLongLong(&okEscrit);
        if (okEscrit)
            m_inscricaoEscritorio = nDMSQLDataSet()
                                        .PegarValorCampo(campos::PESSOAFINANCEIRO::Tabela, campos::PESSOAFINANCEIRO::INSCFEDERAL,
                                                         TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {escrit}))
                                        .toString();
    }
}

QString TTarvoRemDestBRADESCO::MontarHeader(const TnArgsRemessa&, qint64 numeroArquivo)
{
    const TnRegistroRemessa& r = Registro;
    // Layouts with ContaNoHeader show the description of the cash account in place of the office's
    // name. The account is that of the title in Registro, so a title must be loaded before the
    // header is built.
    QString nome = r.NomeEscrit;
    if (Opcoes().ContaNoHeader)
        nome = nDMSQLDataSet()
                   .PegarValorCampo(campos::CAIXACONTA::Tabela, campos::CAIXACONTA::DESCRCAIXACONTA,
                                    TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {r.CodigoCaixaConta}))
                   .toString();
    TnValoresFixos v;
    v.Set("código da empresa", r.NumeroConvenio.trimmed())
        .Set("nome da empresa", nome)
        .Set("data da gravação", Date())
        .Set("número do arquivo", numeroArquivo)
        .Set("sequência", FQtdadeLote);
    return headerBradesco().Escrever(v);
}

QStringList TTarvoRemDestBRADESCO::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const QString nosso = NossoNumero11(r.NossoNumero);
    // The wallet is reduced to its digits before use because it goes both into its own field and
    // in front of the our-number for the check digit: "09" and "00000000123" are computed together
    // as "0900000000123".
    const QString carteira = LimparStrToInteger(a.Carteira, QStringLiteral("0"));
    // For Juro "1" the monthly percentage becomes an amount per day: 1.5% on 2000.00 is 30.00 a
    // month, so 1.00 a day. Any other choice sends the account's value unchanged.
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    // The payer's address: "SN" without a number; the neighbourhood when
    // there is no complement.
    QString endereco;
    // A number of 0 stands for an address without one: "RUA", "FLORES" and "SALA 2" give "RUA
    // FLORES SN SALA 2". The neighbourhood is not used in this branch, even when the complement is
    // empty.
    if (r.NumEnderCliente == 0) {
        endereco = r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + QStringLiteral(" SN ") + r.ComplEnderCliente;
    } else {
        // With number 10, no complement and the neighbourhood "CENTRO" the result is "RUA FLORES
        // 10 CENTRO".
        endereco = r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + u' ' + QString::number(r.NumEnderCliente);
        endereco += u' ' + (r.ComplEnderCliente.trimmed().isEmpty() ? r.BairroEnderCliente : r.ComplEnderCliente);
    }

    // The participant control must fill its 25 positions from 38: 14 blanks and the 11 digits put
    // the our-number at 52 to 62, and layouts without it send 25 zeros. The penalty percentage
    // goes out only with Multa "2"; for other choices it is 0, whatever the account holds.
    TnValoresFixos v;
    v.Set("carteira", carteira)
        .Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("controle do participante", Opcoes().NossoNumeroNoControle ? QString(14, u' ') + nosso : QString(25, u'0'))
        .Set("tipo de multa", a.Multa)
        .Set("percentual de multa", a.Multa == QStringLiteral("2") ? r.TaxaMultaConta : Decimal(0))
        .Set("nosso número", nosso)
        .Set("dígito do nosso número", M11NossoNumeroBRA(carteira + nosso))
        .Set("emissão do boleto", a.EmissaoBoleto)
        .Set("ocorrência", FIdentificacaoOcorrencia.trimmed())
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("primeira instrução", m_instrucao)
        .Set("segunda instrução", m_diasProtesto)
        .Set("juros por dia", juro)
        .Set("tipo de inscrição do pagador", r.TipoInscrCli)
        .Set("CNPJ/CPF do pagador", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", endereco)
        .Set("primeira mensagem", a.Mensagem)
        .Set("CEP do pagador", TirarMascaraCEP(r.CEPEnderCliente))
        .Set("sequência", FQtdadeLote);
    // The drawer is either the payer himself or the office, whose registration was fetched by
    // PrepararArgumentos. With Nenhum neither field is set.
    const TnSacadorLeiaute sacador = Opcoes().Sacador;
    if (sacador == TnSacadorLeiaute::Pagador)
        v.Set("inscrição do sacador", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
            .Set("nome do sacador", r.RazaoSocialCliente);
    else if (sacador == TnSacadorLeiaute::Escritorio)
        v.Set("inscrição do sacador", LimparStrToInteger(m_inscricaoEscritorio, QStringLiteral("0")))
            .Set("nome do sacador", r.NomeEscrit);
    // This choice has to agree with the branches above: the drawer's fields exist only in the
    // second record, so a new kind of drawer needs its values set there as well.
    return {(sacador != TnSacadorLeiaute::Nenhum ? detalheSacadorBradesco() : detalheBradesco()).Escrever(v)};
}

QString TTarvoRemDestBRADESCO::MontarTrailer(const TnArgsRemessa&)
{
    return trailerBradesco().Escrever(TnValoresFixos().Set("sequência", FQtdadeLote));
}

// ------------------------------------------------------------------ return

const TnRegistroFixo* TTarvoRemDestBRADESCO::DetalheRetorno() const { return &detalheRetornoBradesco(); }

int TTarvoRemDestBRADESCO::AgenciaCaixaConta(const TnDetalheRetorno& d)
{
    // The cash accounts hold the agency in four digits (26-29 of the line).
    return d.Agencia % 10000;
}

bool TTarvoRemDestBRADESCO::LerDetalheRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& ln = d.Linha;
    // The names read here must exist in detalheRetornoBradesco or in the common list below it. The
    // our-number is taken twice: as text with its zeros for the row, and as a number for the key,
    // "00000000123" giving 123.
    d.Agencia = int(ln.Inteiro("agência"));
    d.Conta = ln.Inteiro("conta");
    d.DigitoConta = ln.Texto("dígito da conta");
    d.NossoNumero = ln.Texto("nosso número");
    d.Chave = ln.Inteiro("nosso número");
    d.Ocorrencia = ln.Texto("ocorrência");
    d.Abatimento = ln.Valor("abatimento");
    d.Desconto = ln.Valor("desconto");
    d.Pago = ln.Valor("valor pago");
    d.Juro = ln.Valor("juros");
    LerDataPagamento(d, ln, QStringLiteral("data de crédito"));
    // Every line must belong to a cash account of the bank: otherwise
    // nothing of the file is posted.
    QVariant codigo;
    // The account code found is not kept; ContaDaLinha looks it up again when the row is filled.
    // The message carries file, line, bank, agency and account, so that the missing cash account
    // can be identified.
    if (!VerificarCfgBancaria(codigo, 237, AgenciaCaixaConta(d), d.Conta, QString()))
        throw EnException(MsgContaNaoLocalizada()
                              .arg(FArquivoRetorno)
                              .arg(ln.Numero())
                              .arg(237)
                              .arg(AgenciaCaixaConta(d))
                              .arg(d.Conta));
    return true;
}

// The row shows the agency as the line has it, not cut to four digits as in the lookup.
void TTarvoRemDestBRADESCO::PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r)
{
    r.NossoNumero = d.NossoNumero;
    r.NumeroAgencia = d.Agencia;
    r.NumeroConta = d.Conta;
}

// The occurrence is not tested here, so a line with a settlement code but nothing paid is still
// left out; an unreadable credit date has the same effect. The date argument plays no part.
bool TTarvoRemDestBRADESCO::LinhaBaixavel(const TnDetalheRetorno& d, const QDate&) const
{
    // A line posts with an amount paid and a credit date.
    return d.Pago.sign() > 0 && d.Data.isValid();
}

bool TTarvoRemDestBRADESCO::ContaDaLinha(const TnDetalheRetorno& d, TnRegistroRemessa& r, QVariant& caixa)
{
    // The result can be ignored because LerDetalheRetorno made the same lookup with the same
    // values and threw if it failed. If that check is ever removed, this call has to test its
    // result.
    VerificarCfgBancaria(caixa, 237, AgenciaCaixaConta(d), d.Conta, QString());
    r.CodigoBanco = 237;
    r.DigitoAgencia = QStringLiteral("0");
    r.DigitoConta = d.DigitoConta;
    return true;
}

// In the row of a return, TaxaJuroConta and DescontoConta hold the amounts of the line, whereas
// the remittance uses TaxaJuroConta as a rate. Code that receives such a row must not apply them
// as percentages.
void TTarvoRemDestBRADESCO::AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                                  TnRegistroRemessa& r)
{
    r.TarifaBancaria = Decimal(0);
    r.DescontoConta = d.Desconto;
    r.TaxaJuroConta = d.Juro;
    // Called last because it receives the row itself, with fee, discount and interest already
    // replaced by those of this line; before that they could still be those of the account.
    AplicarValorPago(r, c.ValorCR, d.Pago, d.Abatimento);
}
