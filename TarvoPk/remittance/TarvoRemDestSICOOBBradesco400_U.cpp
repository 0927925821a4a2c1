#include "remittance/TarvoRemDestSICOOBBradesco400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

static const TnRegistroDestinoRemessa<TTarvoRemDestSICOOBBradesco400>
    registroSicoobBradesco400("TTarvoRemDestSICOOBBradesco400");

namespace {

QString cortado(const QString& texto, int largura) { return TTarvoRemDestCNAB400::Nome(texto.left(largura), largura); }

// The our-number as the boleto run writes it for this correspondent
// ("cc/aapppnnnnnn-d": wallet, then the 11 characters of the title and its
// digit): those 11 characters and the digit; empty for any other form.
bool formaCorrespondente(const QString& nosso, QString& titulo, QString& digito)
{
    const qsizetype barra = nosso.indexOf(u'/'), traco = nosso.lastIndexOf(u'-');
    if (barra < 0 || traco < barra) return false;
    titulo = nosso.mid(barra + 1, traco - barra - 1);
    digito = nosso.mid(traco + 1);
    return titulo.size() == 11 && digito.size() == 1;
}

} // namespace

QStringList TTarvoRemDestSICOOBBradesco400::OcorrenciasLiquidacaoRetorno() const
{
    return {QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("17")};
}

QString TTarvoRemDestSICOOBBradesco400::IdentificadorTitulo() const
{
    QString titulo, digito;
    if (formaCorrespondente(Registro.NossoNumero.trimmed(), titulo, digito)) return titulo;
    const QString digitos = LimparStrToInteger(Registro.NossoNumero);
    return Registro.DataEmissaoCR.toString(QStringLiteral("yy")) + FRemessa.PrefixoNossoNumero + digitos.left(6);
}

QString TTarvoRemDestSICOOBBradesco400::DigitoIdentificadorTitulo() const
{
    QString titulo, digito;
    if (formaCorrespondente(Registro.NossoNumero.trimmed(), titulo, digito)) return digito;
    return LimparStrToInteger(Registro.NossoNumero).right(1);
}

QString TTarvoRemDestSICOOBBradesco400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA01") + QStringLiteral("COBRANCA").rightJustified(15, u' ') +
           Num(QString::number(r.NumeroAgencia).left(13), 13) +
           NumCampo(LimparStrToInteger(r.CodigoCedente, QStringLiteral("0")), 7, QStringLiteral("código do cedente")) +
           cortado(r.NomeEscrit, 30) + QStringLiteral("756") + Texto(QStringLiteral("BANCOOB"), 15) + DDMMAA(Date()) +
           Brancos(8) + QStringLiteral("SX") +
           NumCampo(QString::number(FRemessa.NumeroArqRem), 7, QStringLiteral("número do arquivo")) + Brancos(277) +
           QStringLiteral("000001");
}

QStringList TTarvoRemDestSICOOBBradesco400::MontarDetalhe(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    const TnRemessa& m = FRemessa;
    const QString titulo = IdentificadorTitulo();
    const QString cli = NumCampo(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14,
                                 QStringLiteral("CNPJ/CPF do cliente"));
    const QString tipoCli = NumCampo(QString::number(r.TipoInscrCli), 2, QStringLiteral("tipo de inscrição do cliente"));
    QString d;
    d.reserve(400);
    d += QStringLiteral("1") + Zeros(19);
    d += Num(QString::number(r.NumeroAgencia).left(10), 10);                                           // 21-30
    d += NumCampo(LimparStrToInteger(r.CodigoCedente, QStringLiteral("0")), 7, QStringLiteral("código do cedente"));
    d += Brancos(25) + Zeros(8);                                                                      // 38-70
    d += TextoCampo(titulo, 11, QStringLiteral("identificação do título"));                           // 71-81
    d += TextoCampo(DigitoIdentificadorTitulo(), 1, QStringLiteral("dígito do nosso número"));        // 82
    d += Zeros(10);
    d += TextoCampo(m.EmissaoBoleto, 1, QStringLiteral("emissão do boleto"));                         // 93
    d += QStringLiteral("N") + Brancos(14);
    // Kept as the layout has it: in Bradesco's own CNAB 400 "02" asks for a
    // write-off; the correspondent's manual was not available to verify it.
    d += QStringLiteral("02");                                                                        // 109-110
    d += Texto(titulo.mid(5, 5), 10);                                                                 // 111-120
    d += DDMMAA(r.DataVctoCR);
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                                               // 127-139
    d += Zeros(8);
    d += NumCampo(m.EspecieTitulo.trimmed(), 2, QStringLiteral("espécie do título"));                 // 148-149
    d += QStringLiteral("A");
    d += DDMMAA(r.DataEmissaoCR);                                                                     // 151-156
    d += QStringLiteral("01") + QStringLiteral("01");
    d += Valor(PegarValorJuroDia(), 13, QStringLiteral("juros"));                                     // 161-173
    d += DDMMAA(r.DataVctoCR);                                                                        // 174-179
    d += Zeros(39);
    d += tipoCli + cli;                                                                               // 219-234
    d += cortado(r.RazaoSocialCliente, 40);                                                           // 235-274
    d += cortado(r.LogradCliente + u' ' + r.EnderecoCliente + u' ' +
                     (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) + u' ' : QStringLiteral("SN ")) +
                     r.ComplEnderCliente,
                 40);                                                                                 // 275-314
    d += Brancos(12);
    d += PegarCepSacado();                                                                            // 327-334
    d += Brancos(1) + cli + tipoCli;                                                                  // 335-351
    d += cortado(r.RazaoSocialCliente, 43);                                                           // 352-394
    d += Num(FQtdadeLote, 6);
    return {d};
}

QString TTarvoRemDestSICOOBBradesco400::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Brancos(393) + Num(FQtdadeLote, 6);
}

// ------------------------------------------------------------------ return

void TTarvoRemDestSICOOBBradesco400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo,
                                         const QString&, const QDate& ADataBaixa)
{
    AbrirArquivoRetorno(ACaminhoArquivo);
    // Branch and account of the header itself.
    FRetorno.NumeroAgencia = PegarAgenciaRetorno();
    FRetorno.NumeroConta = PegarContaRetorno();
    LocalizarCaixaConta();
    const QList<qint64> nossos = MontarFiltroNossoNumero();
    if (nossos.isEmpty()) return;
    CarregarContasReceberRetorno(nossos, ACodigoEscrit);
    ProcessarRetorno(ADataBaixa);
    InserirRecebimentos();
}

QString TTarvoRemDestSICOOBBradesco400::PegarNossoNumeroRetorno()
{
    return QString::number(FRetorno.Linha.Inteiro(76, 81, QStringLiteral("nosso número")));
}

Decimal TTarvoRemDestSICOOBBradesco400::PegarValorRetorno()
{
    return FRetorno.Linha.Valor(153, 165, QStringLiteral("valor do título"));
}

int TTarvoRemDestSICOOBBradesco400::PegarAgenciaRetorno()
{
    return int(FRetorno.Linha.Inteiro(101, 104, QStringLiteral("agência")));
}

qint64 TTarvoRemDestSICOOBBradesco400::PegarContaRetorno()
{
    return FRetorno.Linha.Inteiro(106, 112, QStringLiteral("conta"));
}

void TTarvoRemDestSICOOBBradesco400::ProcessarDetalheRetorno(const QDate& ADataBaixa)
{
    const TnLinhaRetorno& l = FRetorno.Linha;
    TnRegistroRemessa& r = Registro;
    r.TarifaBancaria = l.Valor(189, 201, QStringLiteral("tarifa"));
    const QDate credito = l.DataDDMMAA(296, 301, QStringLiteral("data do crédito"));
    r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : credito;
    const Decimal desconto = l.Valor(228, 240, QStringLiteral("abatimento")) + l.Valor(241, 253, QStringLiteral("desconto"));
    const Decimal pago = l.Valor(254, 266, QStringLiteral("valor pago"));
    const Decimal juro = l.Valor(202, 214, QStringLiteral("juros")) + l.Valor(267, 279, QStringLiteral("juros de mora"));
    AplicarPagamentoRetorno(pago, juro, desconto);
}
