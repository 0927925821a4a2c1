#include "remittance/TarvoRemDestCEF400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "boleto/nBoleto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "registration/nDMClientDataSet.h"

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestCEF400> registroCef400("TTarvoRemDestCEF400");

const QStringList& TTarvoRemDestCEF400::OcorrenciasLiquidacao()
{
    static const QStringList l{QStringLiteral("21"), QStringLiteral("22")};
    return l;
}

qint64 TTarvoRemDestCEF400::PegarNossoNumeroLinha(const QString& linha)
{
    return LimparStrToInteger(linha.mid(64, 8), QStringLiteral("0")).toLongLong();
}

// ------------------------------------------------------------------ records

namespace {

const QString kLeiauteCef = QStringLiteral("CEF 400");

const TnRegistroFixo& headerCef()
{
    static const TnRegistroFixo r(kLeiauteCef, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Texto("código do beneficiário", 27, 16),
                                                     Constante("código do banco", 77, "104"),
                                                     Constante("nome do banco", 80, "C ECON FEDERAL "),
                                                     Brancos(101, 289),
                                                     Numero("número do arquivo", 390, 5),
                                                     Constante("sequência", 395, "000001"),
                                                 }));
    return r;
}

const TnRegistroFixo& detalheCef()
{
    static const TnRegistroFixo r(kLeiauteCef, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Numero("tipo de inscrição da empresa", 2, 2),
                                                     Numero("CNPJ/CPF da empresa", 4, 14),
                                                     Texto("código do beneficiário", 18, 16),
                                                     Zeros(36, 2),
                                                     Texto("uso da empresa", 38, 25).Cortado(),
                                                     Numero("nosso número", 63, 11),
                                                     Texto("mensagem", 77, 30).Cortado(),
                                                     Numero("carteira", 107, 2),
                                                     Valor("valor do título", 127, 13),
                                                     Constante("código do banco", 140, "104"),
                                                     Constante("instruções", 157, "0100"),
                                                     Valor("juros por dia", 161, 13),
                                                     Numero("CNPJ/CPF do pagador", 221, 14),
                                                     Numero("CEP do pagador", 327, 8),
                                                     Zeros(352, 6),
                                                     Valor("multa", 358, 10),
                                                     Zeros(390, 1),
                                                     Numero("prazo de protesto ou devolução", 391, 2),
                                                     Zeros(393, 1),
                                                     Constante("moeda", 394, "9"),
                                                 }));
    return r;
}

const TnRegistroFixo& trailerCef()
{
    static const TnRegistroFixo r(kLeiauteCef, "trailer", 400, CamposTrailerCnab400());
    return r;
}

const TnRegistroFixo& headerRetornoCef()
{
    static const TnRegistroFixo r(kLeiauteCef, "header do retorno", 400,
                                  {
                                      Texto("identificação do arquivo", 1, 26),
                                      Numero("agência", 27, 4),
                                      Numero("conta", 31, 5),
                                      Texto("dígito da conta", 36, 1),
                                      Texto("dados da empresa", 37, 40),
                                      Texto("código do banco", 77, 3),
                                      Texto("nome do banco", 80, 15).Opcional(),
                                      Data(TTarvoRemDestRetorno::CampoDataGeracao(), 95, TnFormatoData::DDMMAA).Opcional(),
                                      Texto("dados do banco", 101, 294).Opcional(),
                                      SequenciaRetornoCnab400(),
                                  });
    return r;
}

const TnRegistroFixo& detalheRetornoCef()
{
    static const TnRegistroFixo r(kLeiauteCef, "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("identificação da empresa", 1, 62),
                                                     Texto("nosso número", 63, 10),
                                                     Texto("dígito do nosso número", 73, 1),
                                                     Texto("uso do banco", 74, 35),
                                                     // Two-digit years read in the century 2000.
                                                     Data("data da ocorrência", 111, TnFormatoData::DDMMAA).NoSeculo(2000),
                                                     Texto("dados do título", 117, 59),
                                                     Texto("uso do banco 3", 267, 27),
                                                     Data("data do crédito", 294, TnFormatoData::DDMMAA)
                                                         .NoSeculo(2000)
                                                         .Opcional(),
                                                     Texto("uso do banco 4", 300, 95),
                                                 }));
    return r;
}

} // namespace

// ------------------------------------------------------------------ remittance

const TnArquivoFixo& TTarvoRemDestCEF400::ArquivoRemessa() const
{
    // The trailer ends the file without line end.
    static const TnArquivoFixo a = [] {
        TnArquivoFixo f(QStringLiteral("CEF 400"), 400);
        f.UltimoSemFimDeLinha = true;
        return f;
    }();
    return a;
}

void TTarvoRemDestCEF400::Gravar(const TnArgsRemessa& a)
{
    // The file date, before anything is written.
    m_dataArquivo = StrToDateBR(a.Data.trimmed());
    if (!m_dataArquivo.isValid())
        throw EnException(QStringLiteral("Data do arquivo de remessa inválida: '%1'.").arg(a.Data));
    // The file number is the account of the row the data set stands on.
    m_contaAtual = 0;
    TnClientDataSet* ds = DMRemessa()->nClientDataSet;
    if (!ds->IsEmpty()) {
        LerRegistroAtual();
        m_contaAtual = Registro.CodigoCaixaConta;
    }
    TTarvoRemDestCNAB400::Gravar(a);
}

int TTarvoRemDestCEF400::ContaNumeroArquivo(const TnArgsRemessa&)
{
    return m_contaAtual != 0 ? m_contaAtual : Registro.CodigoCaixaConta;
}

QString TTarvoRemDestCEF400::NossoNumeroDetalhe(const QString& nossoNumero, const QString& documento)
{
    const int traco = nossoNumero.indexOf(u'-');
    const QString numero = LimparStrToInteger(traco < 0 ? nossoNumero : nossoNumero.left(traco), QStringLiteral("0"));
    const QString semZeros = QString::number(numero.toLongLong());
    if (semZeros.size() > 9)
        throw EnException(QStringLiteral("Documento %1: o Nosso Número %2 não cabe nas 9 posições do arquivo.")
                              .arg(documento, semZeros));
    const QString dez = QStringLiteral("9") + semZeros.rightJustified(9, u'0');
    return dez + M11NossoNumeroCEF(dez);
}

QString TTarvoRemDestCEF400::MontarHeader(const TnArgsRemessa&, qint64 numeroArquivo)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("código do beneficiário", r.NumeroConvenioRem)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data da gravação", m_dataArquivo)
        .Set("número do arquivo", numeroArquivo);
    return headerCef().Escrever(v);
}

QStringList TTarvoRemDestCEF400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    QString dias;
    if (a.Protesto.trimmed() != QStringLiteral("3")) dias = a.ProtestoDias.trimmed();
    else dias = a.BxaDevolucao.trimmed() == QStringLiteral("1") ? a.BxaDevolucaoDias.trimmed() : QStringLiteral("00");
    const QString endereco = r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + u' ' +
                             (r.NumEnderCliente == 0 ? QStringLiteral("SN") : QString::number(r.NumEnderCliente)) +
                             u' ' + r.ComplEnderCliente;
    TnValoresFixos v;
    v.Set("tipo de inscrição da empresa", r.TipoInscr)
        .Set("CNPJ/CPF da empresa", LimparStrToInteger(r.InscrFederal, QStringLiteral("0")))
        .Set("código do beneficiário", r.NumeroConvenioRem)
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("nosso número", NossoNumeroDetalhe(r.NossoNumero, r.NumeroDctoCR))
        .Set("mensagem", a.Mensagem)
        .Set("carteira", a.Carteira.trimmed())
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("juros por dia", juro)
        .Set("tipo de inscrição do pagador", r.TipoInscrCli)
        .Set("CNPJ/CPF do pagador", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", endereco)
        .Set("bairro do pagador", r.BairroEnderCliente)
        .Set("CEP do pagador", TirarMascaraCEP(r.CEPEnderCliente))
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do pagador", r.SiglaEstado)
        .Set("multa", r.TaxaMultaConta)
        .Set("prazo de protesto ou devolução", dias)
        .Set("sequência", FQtdadeLote);
    return {detalheCef().Escrever(v)};
}

QString TTarvoRemDestCEF400::MontarTrailer(const TnArgsRemessa&)
{
    return trailerCef().Escrever(TnValoresFixos().Set("sequência", FQtdadeLote));
}

// ------------------------------------------------------------------ return

const TnRegistroFixo& TTarvoRemDestCEF400::CabecalhoRetorno() const { return headerRetornoCef(); }
const TnRegistroFixo* TTarvoRemDestCEF400::DetalheRetorno() const { return &detalheRetornoCef(); }

void TTarvoRemDestCEF400::LerCabecalhoRetorno(const TnLinhaFixa& cabecalho)
{
    // The agency and account of the file, its beneficiary code for the
    // check of each line.
    m_agencia = int(cabecalho.Inteiro("agência"));
    m_conta = cabecalho.Inteiro("conta");
    m_digitoConta = cabecalho.Texto("dígito da conta");
    m_cedente = cabecalho.Pos(31, 36);
}

bool TTarvoRemDestCEF400::LerDetalheRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& ln = d.Linha;
    d.Chave = PegarNossoNumeroLinha(ln.Texto());
    if (d.Chave == 0) return false;
    d.Ocorrencia = ln.Texto("ocorrência");
    d.NossoNumero = ln.Texto("nosso número") + u'-' + ln.Texto("dígito do nosso número");
    d.Tarifa = ln.Valor("tarifa");
    LerDataPagamento(d, ln, QStringLiteral("data da ocorrência"));
    d.Abatimento = ln.Valor("abatimento");
    d.Desconto = ln.Valor("desconto");
    d.Pago = ln.Valor("valor pago");
    return true;
}

void TTarvoRemDestCEF400::PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r)
{
    r.CodigoBanco = 104;
    r.NumeroAgencia = m_agencia;
    r.NumeroConta = m_conta;
    r.DigitoAgencia = QStringLiteral("0");
    r.DigitoConta = m_digitoConta;
    r.NossoNumero = d.NossoNumero;
}

bool TTarvoRemDestCEF400::ContaDaLinha(const TnDetalheRetorno&, TnRegistroRemessa&, QVariant& caixa)
{
    // A line of a bank configuration no cash account has is passed over;
    // the others pay titles of the account the header names.
    return VerificarCfgBancaria(caixa, 104, m_agencia, m_conta, m_cedente);
}

void TTarvoRemDestCEF400::AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                                TnRegistroRemessa& r)
{
    r.TarifaBancaria = d.Tarifa;
    r.DescontoConta = d.Desconto;
    r.TaxaJuroConta = Decimal(0);
    AplicarValorPago(r, c.ValorCR, d.Pago, d.Abatimento);
}
