#include "remittance/TarvoRemDestUnicred400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

static const TnRegistroDestinoRemessa<TTarvoRemDestUnicredBra400> registroUnicredBra400("TTarvoRemDestUnicredBra400");
static const TnRegistroDestinoRemessa<TTarvoRemDestUnicred400> registroUnicred400("TTarvoRemDestUnicred400");

namespace {

QString cortado(const QString& texto, int largura) { return TTarvoRemDestCNAB400::Nome(texto.left(largura), largura); }

// Digits of a long return field, without leading zeros ("0" when none).
QString digitosSemZeros(const TnLinhaRetorno& l, int a, int b, const QString& nome)
{
    l.Inteiro(a, b - 9, nome);   // checks the field's characters
    l.Inteiro(b - 9 + 1, b, nome);
    QString t = l.Pos(a, b).trimmed();
    while (t.size() > 1 && t.startsWith(u'0')) t.remove(0, 1);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

} // namespace

// ------------------------------------------------------------------ Bradesco-based

QStringList TTarvoRemDestUnicredBra400::OcorrenciasLiquidacaoRetorno() const
{
    return {QStringLiteral("01"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("09")};
}

QString TTarvoRemDestUnicredBra400::PegarEnderecoSacado() const
{
    const TnRegistroRemessa& r = Registro;
    const QString sep = PegarSeparadorEndereco();
    return (r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + sep +
            (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) : QStringLiteral("SN")) + sep +
            r.ComplEnderCliente)
        .left(40);
}

QString TTarvoRemDestUnicredBra400::PegarSacadorAvalista() const
{
    return LimparAcentuacao(Registro.RazaoSocialCliente).toUpper();
}

QString TTarvoRemDestUnicredBra400::MontarBlocoMultaOcorrencia() const
{
    // 68-120; the document cut to 9 at 112-120.
    return Zeros(15) + Zeros(10) + QStringLiteral("  ") + Brancos(10) + QStringLiteral(" 0") + Brancos(2) +
           QStringLiteral("001") + Registro.NumeroDctoCR.left(9).rightJustified(9, u' ');
}

QString TTarvoRemDestUnicredBra400::MontarBlocoEmissaoJuro() const
{
    return Brancos(3) + DDMMAA(Registro.DataEmissaoCR) + QStringLiteral("00") + QStringLiteral("00") + Zeros(13);
}

QString TTarvoRemDestUnicredBra400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA01") + Texto(QStringLiteral("COBRANCA"), 15) +
           NumCampo(r.CodigoCedente.trimmed(), 20, QStringLiteral("código do cedente")) + cortado(r.NomeEscrit, 30) +
           Num(PegarCodigoBanco(), 3) + Texto(QStringLiteral("UNICRED"), 15) + DDMMAA(Date()) + Brancos(7) +
           PegarIdentificacaoSistema() +
           NumCampo(QString::number(FRemessa.NumeroArqRem), 7, QStringLiteral("número do arquivo")) + Brancos(277) +
           Num(FQtdadeLote, 6);
}

QStringList TTarvoRemDestUnicredBra400::MontarDetalhe(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    const bool bradesco = PegarNomeLeiaute().trimmed().toUpper() == QStringLiteral("UNICREDBRA400");
    const QString bairro = LimparAcentuacao(r.BairroEnderCliente.left(12)).toUpper();
    QString d;
    d.reserve(400);
    d += QStringLiteral("1");
    d += NumCampo(QString::number(r.NumeroAgencia), 5, QStringLiteral("agência"));                    // 2-6
    d += NumCampo(r.DigitoAgencia.trimmed(), 1, QStringLiteral("dígito da agência"));                 // 7
    d += NumCampo(QString::number(r.NumeroConta), 12, QStringLiteral("conta"));                       // 8-19
    d += NumCampo(r.DigitoConta.trimmed(), 1, QStringLiteral("dígito da conta"));                     // 20
    d += QStringLiteral("0");
    d += NumCampo(FRemessa.Carteira, 3, QStringLiteral("carteira"));                                  // 22-24
    d += Zeros(13);
    d += TextoCampo(PegarControleParticipante(), 25, QStringLiteral("controle do participante"));     // 38-62
    d += Num(PegarCodigoBanco(), 3) + QStringLiteral("00");                                           // 63-67
    d += MontarBlocoMultaOcorrencia();                                                                // 68-120
    d += DDMMAA(r.DataVctoCR);
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                                               // 127-139
    d += QString(3, PegarCaracterBancoCobranca()) + QStringLiteral("00000");                          // 140-147
    d += MontarBlocoEmissaoJuro();                                                                    // 148-173
    d += Zeros(6) + Zeros(13);
    d += NumCampo(LimparStrToInteger(r.NossoNumero, QStringLiteral("0")), 11, QStringLiteral("nosso número"));
    d += QStringLiteral("00") + Zeros(13);                                                            // 204-218
    d += Num(r.TipoInscrCli, 2);
    d += NumCampo(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14, QStringLiteral("CNPJ/CPF do cliente"));
    d += cortado(r.RazaoSocialCliente, 40);                                                           // 235-274
    d += PegarEnderecoSacado().leftJustified(40, u' ');                                               // 275-314
    d += bradesco ? bairro.rightJustified(12, u' ') : bairro.leftJustified(12, u' ');               // 315-326
    d += PegarCepSacado();                                                                            // 327-334
    d += Texto(r.NomeMunic.left(20), 20);                                                             // 335-354
    d += TextoCampo(r.SiglaEstado, 2, QStringLiteral("UF do cliente"));                               // 355-356
    d += Texto(PegarSacadorAvalista().left(38), 38);                                                  // 357-394
    d += Num(FQtdadeLote, 6);
    return {d};
}

QString TTarvoRemDestUnicredBra400::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Brancos(393) + Num(FQtdadeLote, 6);
}

QString TTarvoRemDestUnicredBra400::PegarNossoNumeroRetorno()
{
    return digitosSemZeros(FRetorno.Linha, 127, 146, QStringLiteral("nosso número"));
}

Decimal TTarvoRemDestUnicredBra400::PegarValorRetorno()
{
    return FRetorno.Linha.Valor(153, 165, QStringLiteral("valor do título"));
}

int TTarvoRemDestUnicredBra400::PegarAgenciaRetorno()
{
    return int(FRetorno.Linha.Inteiro(25, 29, QStringLiteral("agência")));
}

qint64 TTarvoRemDestUnicredBra400::PegarContaRetorno()
{
    return FRetorno.Linha.Inteiro(30, 42, QStringLiteral("conta"));
}

void TTarvoRemDestUnicredBra400::ProcessarDetalheRetorno(const QDate& ADataBaixa)
{
    const TnLinhaRetorno& l = FRetorno.Linha;
    TnRegistroRemessa& r = Registro;
    r.TarifaBancaria = Decimal(0);
    const QDate data = l.DataDDMMAA(147, 152, QStringLiteral("data"));
    r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : data;
    const Decimal desconto = l.Valor(241, 253, QStringLiteral("desconto"));
    const Decimal pago = l.Valor(254, 266, QStringLiteral("valor pago"));
    const Decimal juro = l.Valor(267, 279, QStringLiteral("juros"));
    AplicarPagamentoRetorno(pago, juro, desconto);
}

// ------------------------------------------------------------------ Unicred's own

QString TTarvoRemDestUnicred400::CodigoMulta() const
{
    return FRemessa.Multa == QStringLiteral("1") || FRemessa.Multa == QStringLiteral("2") ? FRemessa.Multa
                                                                                         : QStringLiteral("3");
}

QString TTarvoRemDestUnicred400::CodigoJuro() const
{
    return FRemessa.Juro == QStringLiteral("1") || FRemessa.Juro == QStringLiteral("2") ? FRemessa.Juro
                                                                                       : QStringLiteral("5");
}

void TTarvoRemDestUnicred400::PrepararArgumentos(TnArgsRemessa&)
{
    if (!ParamTexto(QStringLiteral("pIdentificacaoOcorrencia")).isEmpty())
        FIdentificacaoOcorrencia = ParamTexto(QStringLiteral("pIdentificacaoOcorrencia"));
}

QString TTarvoRemDestUnicred400::MontarBlocoMultaOcorrencia() const
{
    const QString multa = CodigoMulta();
    return Brancos(25) + QStringLiteral("0") + multa +
           (multa != QStringLiteral("3") ? Valor(Registro.TaxaMultaConta, 10, QStringLiteral("multa")) : Zeros(10)) +
           CodigoJuro() + QStringLiteral("0") + Brancos(2) +
           NumCampo(FIdentificacaoOcorrencia.trimmed(), 2, QStringLiteral("identificação da ocorrência")) +
           Texto(Registro.NumeroDctoCR.left(10), 10);
}

QString TTarvoRemDestUnicred400::MontarBlocoEmissaoJuro() const
{
    return QStringLiteral("000") + DDMMAA(Registro.DataEmissaoCR) + QStringLiteral("00") + QStringLiteral("00") +
           (CodigoJuro() != QStringLiteral("5") ? Valor(Registro.TaxaJuroConta, 13, QStringLiteral("juros")) : Zeros(13));
}

void TTarvoRemDestUnicred400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo,
                                  const QString& ATipoCobranca, const QDate& ADataBaixa)
{
    if (!ParamTexto(QStringLiteral("pImportarTarifa")).isEmpty())
        FImportarTarifa = ParamInteiro(QStringLiteral("pImportarTarifa")) == 1;
    TTarvoRemDestUnicredBra400::Ler(ACodigoEscrit, ACaminhoArquivo, ATipoCobranca, ADataBaixa);
}

QString TTarvoRemDestUnicred400::PegarNossoNumeroRetorno()
{
    return digitosSemZeros(FRetorno.Linha, 46, 61, QStringLiteral("nosso número"));
}

int TTarvoRemDestUnicred400::PegarAgenciaRetorno()
{
    return int(FRetorno.Linha.Inteiro(18, 21, QStringLiteral("agência")));
}

qint64 TTarvoRemDestUnicred400::PegarContaRetorno()
{
    return FRetorno.Linha.Inteiro(23, 30, QStringLiteral("conta"));
}

void TTarvoRemDestUnicred400::AposLerLinha() { Registro.DigitoConta = FRetorno.Linha.Pos(38, 38); }

void TTarvoRemDestUnicred400::ProcessarDetalheRetorno(const QDate& ADataBaixa)
{
    const TnLinhaRetorno& l = FRetorno.Linha;
    TnRegistroRemessa& r = Registro;
    const QDate data = l.DataDDMMAA(111, 116, QStringLiteral("data da ocorrência"));
    r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : data;
    r.TarifaBancaria = FImportarTarifa ? l.Valor(182, 188, QStringLiteral("tarifa")) : Decimal(0);
    r.DescontoConta = l.Valor(228, 240, QStringLiteral("abatimento")) + l.Valor(241, 253, QStringLiteral("desconto"));
    r.TaxaJuroConta = l.Valor(267, 279, QStringLiteral("juros"));
    r.ValorCR = l.Valor(254, 266, QStringLiteral("valor pago")) - r.TaxaJuroConta;
}
