#include "remittance/TarvoRemDestNORDESTE400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

static const TnRegistroDestinoRemessa<TTarvoRemDestNORDESTE400> registroNordeste400("TTarvoRemDestNORDESTE400");
static const TnRegistroDestinoRemessa<TTarvoRemDestMERCANTIL400> registroMercantil400("TTarvoRemDestMERCANTIL400");

namespace {

// A text field cut to its width.
QString cortado(const QString& texto, int largura) { return TTarvoRemDestCNAB400::Nome(texto.left(largura), largura); }

QString numero(qint64 n, int largura, const char* campo)
{
    return TTarvoRemDestCNAB400::NumCampo(QString::number(n), largura, QString::fromUtf8(campo));
}

} // namespace

// ------------------------------------------------------------------ shared

QString TnRemDestNordesteMercantil400::PegarEnderecoClienteRemessa() const
{
    const TnRegistroRemessa& r = Registro;
    return r.LogradCliente + u' ' + r.EnderecoCliente + u' ' +
           (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) + u' ' : QStringLiteral("SN ")) +
           r.ComplEnderCliente;
}

QString TnRemDestNordesteMercantil400::CorpoNossoNumero() const { return Registro.NossoNumero.trimmed().chopped(1); }

QString TnRemDestNordesteMercantil400::DigitoNossoNumero() const { return Registro.NossoNumero.trimmed().right(1); }

QString TnRemDestNordesteMercantil400::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Brancos(393) + Num(FQtdadeLote, 6);
}

Decimal TnRemDestNordesteMercantil400::PegarValorRetorno()
{
    return FRetorno.Linha.Valor(153, 165, QStringLiteral("valor do título"));
}

int TnRemDestNordesteMercantil400::PegarAgenciaRetorno()
{
    return int(FRetorno.Linha.Inteiro(18, 21, QStringLiteral("agência")));
}

void TnRemDestNordesteMercantil400::ProcessarDetalheRetorno(const QDate& ADataBaixa)
{
    const TnLinhaRetorno& l = FRetorno.Linha;
    TnRegistroRemessa& r = Registro;
    r.TarifaBancaria = l.Valor(176, 188, QStringLiteral("tarifa"));
    const QDate ocorrencia = l.DataDDMMAA(111, 116, QStringLiteral("data da ocorrência"));
    r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : ocorrencia;
    const Decimal desconto = l.Valor(241, 253, QStringLiteral("desconto"));
    const Decimal pago = l.Valor(254, 266, QStringLiteral("valor pago"));
    const int j = InicioJuroRetorno();
    const Decimal juro = l.Valor(j, j + 12, QStringLiteral("juros"));
    AplicarPagamentoRetorno(pago, juro, desconto);
}

// ------------------------------------------------------------------ Nordeste

QStringList TTarvoRemDestNORDESTE400::OcorrenciasLiquidacaoRetorno() const
{
    return {QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08")};
}

QString TTarvoRemDestNORDESTE400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA01") + QStringLiteral("COBRANCA").rightJustified(15, u' ') +
           Num(QString::number(r.NumeroAgencia).left(4), 4) + QStringLiteral("00") +
           Num(QString::number(r.NumeroConta).left(7), 7) + Num(r.DigitoConta.trimmed().left(1), 1) + Brancos(6) +
           cortado(r.NomeEscrit, 30) + QStringLiteral("004") + QStringLiteral("B. DO NORDESTE ") + DDMMAA(Date()) +
           QStringLiteral("000") + Brancos(291) + QStringLiteral("000001");
}

QStringList TTarvoRemDestNORDESTE400::MontarDetalhe(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    const TnRemessa& m = FRemessa;
    const QString corpo = CorpoNossoNumero();
    QString d;
    d.reserve(400);
    d += QStringLiteral("1") + Brancos(16);
    d += Num(QString::number(r.NumeroAgencia).left(4), 4) + QStringLiteral("00");                      // 18-23
    d += Num(QString::number(r.NumeroConta).left(7), 7) + Num(r.DigitoConta.trimmed().left(1), 1);    // 24-31
    // The fine as a whole number.
    d += NumCampo(PegarValorMulta().round(0).toString(0), 2, QStringLiteral("multa"));               // 32-33
    d += Brancos(4);
    d += TextoCampo(corpo, 25, QStringLiteral("nosso número"));                                       // 38-62
    d += NumCampo(corpo, 7, QStringLiteral("nosso número")) + TextoCampo(DigitoNossoNumero(), 1, QStringLiteral("dígito do nosso número"));
    d += Zeros(10) + Zeros(6) + Zeros(13) + Brancos(8);                                               // 71-107
    d += TextoCampo(m.Carteira.left(1), 1, QStringLiteral("carteira"));                              // 108
    d += QStringLiteral("01");
    d += NumCampo(corpo, 10, QStringLiteral("nosso número"));                                         // 111-120
    d += DDMMAA(r.DataVctoCR);
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                                               // 127-139
    d += QStringLiteral("000") + QStringLiteral("0000") + Brancos(1);
    d += TextoCampo(m.EspecieTitulo, 2, QStringLiteral("espécie do título"));                         // 148-149
    d += QStringLiteral("S");
    d += DDMMAA(r.DataEmissaoCR);                                                                     // 151-156
    d += QStringLiteral("0005");
    d += Valor(PegarValorJuroDia(), 13, QStringLiteral("juros"));                                     // 161-173
    d += Zeros(6) + Zeros(39);
    d += numero(r.TipoInscrCli, 2, "tipo de inscrição do cliente");                                   // 219-220
    d += NumCampo(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14, QStringLiteral("CNPJ/CPF do cliente"));
    d += cortado(r.RazaoSocialCliente, 40);                                                           // 235-274
    d += cortado(PegarEnderecoClienteRemessa(), 40);                                                  // 275-314
    d += cortado(r.ComplEnderCliente, 12);                                                            // 315-326
    d += PegarCepSacado();                                                                            // 327-334
    d += cortado(r.NomeMunic, 15);                                                                    // 335-349
    d += TextoCampo(r.SiglaEstado, 2, QStringLiteral("UF do cliente"));                               // 350-351
    d += cortado(r.RazaoSocialCliente, 40);                                                           // 352-391
    d += m.DiasProtesto.trimmed() == QStringLiteral("0") || m.DiasProtesto.trimmed().isEmpty()
             ? QStringLiteral("99")
             : NumCampo(m.DiasProtesto.trimmed(), 2, QStringLiteral("dias de protesto"));             // 392-393
    d += QStringLiteral("0");
    d += Num(FQtdadeLote, 6);
    return {d};
}

QString TTarvoRemDestNORDESTE400::PegarNossoNumeroRetorno()
{
    return QString::number(FRetorno.Linha.Inteiro(63, 69, QStringLiteral("nosso número")));
}

qint64 TTarvoRemDestNORDESTE400::PegarContaRetorno()
{
    return FRetorno.Linha.Inteiro(24, 30, QStringLiteral("conta"));
}

// ------------------------------------------------------------------ Mercantil

QStringList TTarvoRemDestMERCANTIL400::OcorrenciasLiquidacaoRetorno() const
{
    return {QStringLiteral("06")};
}

QString TTarvoRemDestMERCANTIL400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    const TnRemessa& m = FRemessa;
    return QStringLiteral("01REMESSA") + NumCampo(m.TipoCobranca, 2, QStringLiteral("tipo de cobrança")) +
           QStringLiteral("COBRANCA") + Brancos(7) + Num(QString::number(r.NumeroAgencia).left(4), 4) +
           NumCampo(m.InscrFederalEscrit, 15, QStringLiteral("CNPJ/CPF do escritório")) + Brancos(1) +
           cortado(r.NomeEscrit, 30) + QStringLiteral("389") + Texto(QStringLiteral("BANCANTIL"), 15) +
           DDMMAA(Date()) + Brancos(281) + QStringLiteral("01600") + Brancos(3) +
           numero(m.NumeroArqRem, 5, "número do arquivo") + QStringLiteral("000001");
}

QStringList TTarvoRemDestMERCANTIL400::MontarDetalhe(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    const TnRemessa& m = FRemessa;
    const QString corpo = CorpoNossoNumero();
    const QString cep = PegarCepSacado();
    QString d;
    d.reserve(400);
    d += QStringLiteral("1");
    d += m.Multa == QStringLiteral("0") ? QStringLiteral("00") : QStringLiteral("09");                // 2-3
    d += TextoCampo(m.Multa, 1, QStringLiteral("tipo de multa"));                                     // 4
    d += Valor(PegarValorMulta(), 13, QStringLiteral("multa"));                                       // 5-17
    d += DDMMAA(r.DataVctoCR) + Brancos(5);                                                           // 18-28
    d += NumCampo(LimparStrToInteger(r.CodigoCedente, QStringLiteral("0")), 9, QStringLiteral("código do cedente"));
    d += Brancos(25);
    d += Num(QString::number(r.NumeroAgencia).left(4), 4);                                            // 63-66
    d += NumCampo(corpo, 10, QStringLiteral("nosso número"));                                         // 67-76
    d += TextoCampo(DigitoNossoNumero(), 1, QStringLiteral("dígito do nosso número"));                // 77
    d += Brancos(5);
    d += NumCampo(m.InscrFederalEscrit, 15, QStringLiteral("CNPJ/CPF do escritório"));                // 83-97
    d += Zeros(10);
    d += m.TipoCobranca + QStringLiteral("01");                                                       // 108-110
    d += NumCampo(corpo, 10, QStringLiteral("nosso número"));                                         // 111-120
    d += DDMMAA(r.DataVctoCR);
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                                               // 127-139
    d += QStringLiteral("389") + QStringLiteral("00000");
    d += TextoCampo(m.EspecieTitulo, 2, QStringLiteral("espécie do título"));                         // 148-149
    d += QStringLiteral("S");
    d += DDMMAA(r.DataEmissaoCR);                                                                     // 151-156
    d += QStringLiteral("00") + QStringLiteral("00");
    d += Valor(PegarValorJuroDia(), 13, QStringLiteral("juros"));                                     // 161-173
    d += DDMMAA(r.DataVctoCR);                                                                        // 174-179
    d += Zeros(39);
    d += numero(r.TipoInscrCli, 2, "tipo de inscrição do cliente");                                   // 219-220
    d += NumCampo(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14, QStringLiteral("CNPJ/CPF do cliente"));
    d += cortado(r.RazaoSocialCliente, 40);                                                           // 235-274
    d += cortado(PegarEnderecoClienteRemessa(), 40);                                                  // 275-314
    d += cortado(r.BairroEnderCliente, 12);                                                           // 315-326
    d += cep.left(5) + cep.mid(5, 3);                                                                 // 327-334
    d += cortado(r.NomeMunic, 15);                                                                    // 335-349
    d += TextoCampo(r.SiglaEstado, 2, QStringLiteral("UF do cliente"));                               // 350-351
    d += cortado(r.RazaoSocialCliente, 30);                                                           // 352-381
    d += Brancos(12) + QStringLiteral("1");
    d += Num(FQtdadeLote, 6);
    return {d};
}

QString TTarvoRemDestMERCANTIL400::PegarNossoNumeroRetorno()
{
    return QString::number(FRetorno.Linha.Inteiro(67, 76, QStringLiteral("nosso número")));
}

qint64 TTarvoRemDestMERCANTIL400::PegarContaRetorno()
{
    return FRetorno.Linha.Inteiro(22, 28, QStringLiteral("conta"));
}
