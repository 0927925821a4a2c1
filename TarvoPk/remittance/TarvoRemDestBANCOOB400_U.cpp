#include "remittance/TarvoRemDestBANCOOB400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include <QFileInfo>
#include <vector>

static const TnRegistroDestinoRemessa<TTarvoRemDestBANCOOB400> registroBancoob400("TTarvoRemDestBANCOOB400");

const QStringList& TTarvoRemDestBANCOOB400::OcorrenciasLiquidacao()
{
    static const QStringList l{QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("15")};
    return l;
}

// ------------------------------------------------------------------ remittance

namespace {
QString primeiroOuZero(const QString& t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? QStringLiteral("0") : s.left(1);
}
} // namespace

QString TTarvoRemDestBANCOOB400::CodigoCedenteHeader(const QString& codigoCedente)
{
    const int traco = codigoCedente.indexOf(u'-');
    const QString codigo = traco < 0 ? codigoCedente : codigoCedente.left(traco);
    const QString digito = traco < 0 ? QStringLiteral("0") : codigoCedente.mid(traco + 1, 1);
    return Num(LimparStrToInteger(codigo, QStringLiteral("0")), 8) + Num(LimparStrToInteger(digito, QStringLiteral("0")), 1);
}

QString TTarvoRemDestBANCOOB400::NossoNumeroDetalhe(const QString& nossoNumero)
{
    const int traco = nossoNumero.indexOf(u'-');
    if (traco < 0) return Zeros(11) + Texto(nossoNumero.left(1), 1);
    return Num(nossoNumero.left(traco), 11) + Texto(nossoNumero.mid(traco + 1, 1), 1);
}

QString TTarvoRemDestBANCOOB400::Taxa6(const Decimal& taxa, const QString& campo)
{
    const Decimal t = taxa.round(4);
    if (taxa.sign() < 0 || t != taxa || t >= Decimal(100))
        throw EnException(QStringLiteral("Campo %1: a taxa %2 não cabe nas 6 posições do arquivo (00.0000).")
                              .arg(campo, taxa.toStringBR(4)));
    return Num(LimparStrToInteger(t.toString(4)), 6);
}

void TTarvoRemDestBANCOOB400::PrepararArgumentos(TnArgsRemessa& a)
{
    bool ok = false;
    const int dias = a.ProtestoDias.trimmed().toInt(&ok);
    m_diasProtesto = a.Protesto.trimmed() == QStringLiteral("1") && ok ? dias : 0;
}

QString TTarvoRemDestBANCOOB400::MontarHeader(const TnArgsRemessa&, qint64)
{
    // The header carries "0000001" where other banks put the file number.
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA01COBRANÇA") + Brancos(7) + Num(r.NumeroAgencia, 4) + primeiroOuZero(r.DigitoAgencia) +
           CodigoCedenteHeader(r.CodigoCedente) + Brancos(6) + Nome(r.NomeEscrit, 30) +
           Texto(QStringLiteral("756BANCOOBCED"), 18) + DDMMAA(Date()) + QStringLiteral("0000001") + Brancos(287) +
           Num(FQtdadeLote, 6);
}

QStringList TTarvoRemDestBANCOOB400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const QString digitoAgencia = primeiroOuZero(r.DigitoAgencia);
    QString d;
    d.reserve(400);
    d += QStringLiteral("1");
    d += r.TipoInscr == 1 ? QStringLiteral("01") : QStringLiteral("02");
    d += Num(LimparStrToInteger(r.InscrFederal, QStringLiteral("0")), 14);        // 4-17
    d += Num(r.NumeroAgencia, 4) + digitoAgencia;                                   // 18-22
    d += Num(QString::number(r.NumeroConta).left(8), 8) + primeiroOuZero(r.DigitoConta); // 23-31
    d += Zeros(6) + Brancos(25);                                                    // 32-62
    d += NossoNumeroDetalhe(r.NossoNumero);                                         // 63-74
    d += QStringLiteral("0100") + Brancos(7) + Zeros(16) + Brancos(4);              // 75-105
    d += a.EmissaoBoleto == QStringLiteral("1") || a.EmissaoBoleto == QStringLiteral("2") ? a.EmissaoBoleto
                                                                                           : Brancos(1);
    d += QStringLiteral("0");                                                       // 107
    d += Texto(a.TipoCobranca.left(1), 1);                                          // 108
    d += Num(FIdentificacaoOcorrencia.left(2), 2);                                  // 109-110
    d += Texto(r.NumeroDctoCR.left(10), 10);                                        // 111-120
    d += DDMMAA(r.DataVctoCR);                                                      // 121-126
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                             // 127-139
    d += QStringLiteral("756") + Num(r.NumeroAgencia, 4) + digitoAgencia;           // 140-147
    d += QStringLiteral("010");                                                     // 148-150
    d += DDMMAA(r.DataEmissaoCR);                                                   // 151-156
    d += QStringLiteral("0000");                                                    // 157-160
    d += a.Juro == QStringLiteral("2") ? Taxa6(r.TaxaJuroConta, QStringLiteral("taxa de juros")) : Zeros(6);
    d += a.Multa == QStringLiteral("2") ? Taxa6(r.TaxaMultaConta, QStringLiteral("taxa de multa")) : Zeros(6);
    d += QStringLiteral("2") + Zeros(19) + QStringLiteral("9") + Zeros(25);         // 173-218
    d += r.TipoInscrCli == 1 ? QStringLiteral("01") : QStringLiteral("02");
    d += Num(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14);       // 221-234
    d += Nome(r.RazaoSocialCliente, 40);                                            // 235-274
    d += Nome(r.LogradCliente + u' ' + r.EnderecoCliente + u' ' + QString::number(r.NumEnderCliente), 37);
    d += Nome(r.BairroEnderCliente, 15);                                            // 312-326
    d += PreencherDireita(TirarMascaraCEP(r.CEPEnderCliente), 8, u'0');             // 327-334
    d += Nome(r.NomeMunic, 15) + Nome(r.SiglaEstado, 2);                            // 335-351
    d += Brancos(40);                                                               // 352-391
    d += Num(m_diasProtesto, 2) + Brancos(1);                                       // 392-394
    d += Num(FQtdadeLote, 6);
    return {d};
}

QString TTarvoRemDestBANCOOB400::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Brancos(393) + Num(FQtdadeLote, 6);
}

// ------------------------------------------------------------------ return

namespace {

struct TDetalheBancoob {
    int Linha = 0;
    QString Ocorrencia, NossoNumeroTexto;
    qint64 NossoNumero = 0;
    int Agencia = 0;
    QString DigitoAgencia;
    qint64 Conta = 0;
    QString DigitoConta;
    QDate Credito;
    Decimal Pago, Tarifa, Multa, Desconto, Juro;
};

} // namespace

void TTarvoRemDestBANCOOB400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString&,
                                  const QDate& ADataBaixa)
{
    const QString arquivo = QFileInfo(ACaminhoArquivo).fileName();
    bool formaA = false;
    std::vector<TDetalheBancoob> detalhes;
    QList<qint64> chaves;
    QHash<int, QString> digitosAgencia;

    // The whole file is read and converted first: a field that does not
    // convert stops the reading before anything is posted.
    PercorrerRetorno400(
        ACaminhoArquivo, QStringLiteral("756"),
        [&](const TnLinhaRetorno& ln) {
            // Form A: "0000000" at 32-38; any other header: form B.
            formaA = ln.Pos(32, 38) == QStringLiteral("0000000");
        },
        [&](const TnLinhaRetorno& ln) {
            TDetalheBancoob d;
            d.Linha = ln.Numero();
            d.Pago = ln.Valor(254, 266, QStringLiteral("valor pago"));
            if (d.Pago.isZero()) return;
            d.Ocorrencia = ln.Pos(109, 110);
            d.Credito = ln.DataDDMMAA(111, 116, QStringLiteral("data de crédito"));
            if (formaA) {
                d.Agencia = int(InteiroAparado(ln, 21, 24, QStringLiteral("agência")));
                d.Conta = InteiroAparado(ln, 25, 33, QStringLiteral("conta"));
                d.DigitoConta = ln.Pos(34, 34);
                d.NossoNumeroTexto = ln.Pos(71, 77).trimmed();
                d.NossoNumero = InteiroAparado(ln, 71, 77, QStringLiteral("nosso número"));
                // The agency's digit is not in the line: the bank's agency table.
                if (!digitosAgencia.contains(d.Agencia)) {
                    const QVariant dv = nDMSQLDataSet().PegarValorCampo(
                        QStringLiteral("AGENCIA"), QStringLiteral("DIGITOAGENCIA"),
                        TnCondicao(QStringLiteral("CODIGOBANCO = ? and NUMEROAGENCIA = ?"), {756, d.Agencia}));
                    digitosAgencia.insert(d.Agencia, LimparStrToInteger(dv.toString()));
                }
                d.DigitoAgencia = digitosAgencia.value(d.Agencia);
            } else {
                d.Agencia = int(InteiroAparado(ln, 18, 21, QStringLiteral("agência")));
                d.DigitoAgencia = ln.Pos(22, 22);
                d.Conta = InteiroAparado(ln, 23, 30, QStringLiteral("conta"));
                d.DigitoConta = ln.Pos(31, 31);
                d.NossoNumeroTexto = ln.Pos(63, 73).trimmed();
                d.NossoNumero = InteiroAparado(ln, 63, 73, QStringLiteral("nosso número"));
                d.Tarifa = ln.Valor(182, 188, QStringLiteral("tarifa"));
                d.Multa = ln.Valor(189, 201, QStringLiteral("multa"));
                d.Desconto = ln.Valor(241, 253, QStringLiteral("desconto")) + ln.Valor(228, 240, QStringLiteral("abatimento"));
                d.Juro = ln.Valor(267, 279, QStringLiteral("juros"));
            }
            // Write-offs (09, 10) are passed over.
            if (d.Ocorrencia == QStringLiteral("09") || d.Ocorrencia == QStringLiteral("10")) return;
            chaves << d.NossoNumero;
            detalhes.push_back(std::move(d));
        });
    if (detalhes.empty()) return;

    const QHash<qint64, TnMapperContaReceberRetorno> contas =
        CarregarContasReceber(chaves, CaixasContaBanco(756), ACodigoEscrit);
    for (const TDetalheBancoob& d : detalhes) {
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        r.NossoNumero = d.NossoNumeroTexto;
        auto it = contas.constFind(d.NossoNumero);
        if (it == contas.constEnd()) {
            r.ValorCR = d.Pago;
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            Adicionar(false);
            continue;
        }
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        r.CodigoBanco = 756;
        r.NumeroAgencia = d.Agencia;
        r.DigitoAgencia = d.DigitoAgencia;
        r.NumeroConta = d.Conta;
        r.DigitoConta = d.DigitoConta;
        // A line of an agency and account no cash account has is passed over.
        QVariant codigo;
        if (!VerificarCfgBancaria(codigo, 756, d.Agencia, d.Conta, QString())) continue;
        const TnMapperContaReceberRetorno& c = *it;
        AtribuirContaReceber(r, c);
        r.CodigoCaixaConta = codigo.isNull() ? c.CodigoCaixaConta : codigo.toInt();
        r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : d.Credito;
        r.TarifaBancaria = d.Tarifa;
        r.DescontoConta = Decimal(0);
        r.TaxaJuroConta = d.Juro;
        r.TaxaMultaConta = d.Multa;
        const Decimal v = c.ValorCR;
        if (d.Pago == v) {
            r.ValorCR = d.Pago;
        } else if (d.Pago < v) {
            // Paid short: the amount paid is received and the line's
            // discount and abatement are the discount; the rest stays open.
            r.ValorCR = d.Pago;
            r.DescontoConta = d.Desconto;
        } else if (formaA) {
            r.TaxaJuroConta = d.Pago - v;
            r.ValorCR = v;
        } else {
            r.ValorCR = d.Pago - d.Juro - d.Multa;
        }
        if (!OcorrenciasLiquidacao().contains(d.Ocorrencia)) RecusarOcorrencia(arquivo, d.Linha, d.Ocorrencia, c.NumeroDctoCR);
        Adicionar(false);
    }
    InserirRecebimentos();
}
