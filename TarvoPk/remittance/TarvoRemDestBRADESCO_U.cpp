#include "remittance/TarvoRemDestBRADESCO_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "boleto/nBoleto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include <QFileInfo>
#include <vector>

static const TnRegistroDestinoRemessa<TTarvoRemDestBRADESCO> registroBradesco("TTarvoRemDestBRADESCO");

const QStringList& TTarvoRemDestBRADESCO::OcorrenciasLiquidacao()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("17")};
    return l;
}

// ------------------------------------------------------------------ remittance

QString TTarvoRemDestBRADESCO::NossoNumero11(const QString& nossoNumero)
{
    QString t = nossoNumero.trimmed();
    const int barra = t.indexOf(u'/');
    if (barra >= 0) {
        t = t.mid(barra + 1);
        const int traco = t.indexOf(u'-');
        if (traco >= 0) t = t.left(traco);
    }
    return Num(t.left(11), 11);
}

int TTarvoRemDestBRADESCO::ContaNumeroArquivo(const TnArgsRemessa& a)
{
    // The file number is the run's cash account's.
    return a.CaixaConta != 0 ? a.CaixaConta : Registro.CodigoCaixaConta;
}

void TTarvoRemDestBRADESCO::PrepararArgumentos(TnArgsRemessa& a)
{
    bool ok = false;
    int protesto = a.Protesto.trimmed().toInt(&ok);
    if (!ok) protesto = 3;
    m_protesto = protesto == 1 || protesto == 2 ? QStringLiteral("06") + Num(a.ProtestoDias.trimmed(), 2)
                                                : QStringLiteral("0000");
    m_inscricaoEscritorio.clear();
    if (FLeiaute == 35) {
        bool okEscrit = false;
        const qint64 escrit = a.CodigoEscrit.trimmed().toLongLong(&okEscrit);
        if (okEscrit)
            m_inscricaoEscritorio = nDMSQLDataSet()
                                        .PegarValorCampo(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("INSCFEDERAL"),
                                                         TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {escrit}))
                                        .toString();
    }
}

QString TTarvoRemDestBRADESCO::MontarHeader(const TnArgsRemessa&, qint64 numeroArquivo)
{
    const TnRegistroRemessa& r = Registro;
    QString nome = r.NomeEscrit;
    if (FLeiaute == 35)
        nome = nDMSQLDataSet()
                   .PegarValorCampo(QStringLiteral("CAIXACONTA"), QStringLiteral("DESCRCAIXACONTA"),
                                    TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {r.CodigoCaixaConta}))
                   .toString();
    return QStringLiteral("01REMESSA01") + Texto(QStringLiteral("COBRANCA"), 15) + Num(r.NumeroConvenio.trimmed(), 20) +
           Nome(nome.left(30), 30) + QStringLiteral("237") + Texto(QStringLiteral("BRADESCO"), 15) + DDMMAA(Date()) +
           Brancos(8) + QStringLiteral("MX") + Num(numeroArquivo, 7) + Brancos(277) + Num(FQtdadeLote, 6);
}

QStringList TTarvoRemDestBRADESCO::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const QString nosso = NossoNumero11(r.NossoNumero);
    const QString carteira = LimparStrToInteger(a.Carteira, QStringLiteral("0"));
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    // The payer's address: "SN" without a number; the neighbourhood when
    // there is no complement.
    QString endereco;
    if (r.NumEnderCliente == 0) {
        endereco = r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + QStringLiteral(" SN ") + r.ComplEnderCliente;
    } else {
        endereco = r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + u' ' + QString::number(r.NumEnderCliente);
        endereco += u' ' + (r.ComplEnderCliente.trimmed().isEmpty() ? r.BairroEnderCliente : r.ComplEnderCliente);
    }

    QString d;
    d.reserve(400);
    d += QStringLiteral("1") + Brancos(19) + QStringLiteral("0");                   // 1-21
    d += Num(carteira, 3);                                                          // 22-24
    d += Num(r.NumeroAgencia, 5) + Num(r.NumeroConta, 7) + Num(r.DigitoConta.trimmed(), 1); // 25-37
    d += FLeiaute == 35 ? Brancos(14) + nosso : Zeros(25);                          // 38-62
    d += QStringLiteral("000");                                                     // 63-65
    d += Texto(a.Multa.left(1), 1);                                                 // 66
    d += Percentual(a.Multa == QStringLiteral("2") ? r.TaxaMultaConta : Decimal(0), 4, QStringLiteral("multa"));
    d += nosso + M11NossoNumeroBRA(carteira + nosso);                               // 71-82
    d += Zeros(10);                                                                 // 83-92
    d += Texto(a.EmissaoBoleto.left(1), 1) + Brancos(1) + Brancos(14);              // 93-108
    d += Num(FIdentificacaoOcorrencia.trimmed().left(2), 2);                        // 109-110
    d += PreencherEsquerda(r.NumeroDctoCR.left(10), 10, u' ');                      // 111-120
    d += DDMMAA(r.DataVctoCR);                                                      // 121-126
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                             // 127-139
    d += QStringLiteral("000") + QStringLiteral("00000");                           // 140-147
    d += Num(a.EspecieTitulo.trimmed(), 2) + QStringLiteral("N");                   // 148-150
    d += DDMMAA(r.DataEmissaoCR);                                                   // 151-156
    d += m_protesto;                                                                // 157-160
    d += Valor(juro, 13, QStringLiteral("juros"));                                  // 161-173
    d += Zeros(6) + Zeros(13) + Zeros(13) + Zeros(13);                              // 174-218
    d += Num(r.TipoInscrCli, 2);                                                    // 219-220
    d += Num(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14);       // 221-234
    d += Nome(r.RazaoSocialCliente, 40);                                            // 235-274
    d += Nome(endereco.left(40), 40);                                               // 275-314
    d += Nome(a.Mensagem.left(12), 12);                                             // 315-326
    d += PreencherDireita(TirarMascaraCEP(r.CEPEnderCliente), 8, u'0');             // 327-334
    if (FLeiaute == 16)
        d += Num(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 15) + Brancos(2) +
             Nome(r.RazaoSocialCliente, 43);
    else if (FLeiaute == 35)
        d += Num(LimparStrToInteger(m_inscricaoEscritorio, QStringLiteral("0")), 15) + Brancos(2) +
             Nome(LimparAcentuacao(r.NomeEscrit).toUpper().left(43), 43);
    else
        d += Brancos(60);                                                           // 335-394
    d += Num(FQtdadeLote, 6);
    return {d};
}

QString TTarvoRemDestBRADESCO::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Brancos(393) + Num(FQtdadeLote, 6);
}

// ------------------------------------------------------------------ return

namespace {

struct TDetalheBradesco {
    int Linha = 0;
    QString Ocorrencia, NossoNumeroTexto, DigitoConta;
    qint64 NossoNumero = 0;
    int AgenciaVerificacao = 0, Agencia = 0;
    qint64 Conta = 0;
    QDate Credito;
    Decimal Pago, Desconto, Abatimento, Juro;
};

} // namespace

void TTarvoRemDestBRADESCO::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString&,
                                const QDate& ADataBaixa)
{
    const QString arquivo = QFileInfo(ACaminhoArquivo).fileName();
    std::vector<TDetalheBradesco> detalhes;
    QList<qint64> chaves;
    PercorrerRetorno400(ACaminhoArquivo, QStringLiteral("237"), nullptr, [&](const TnLinhaRetorno& ln) {
        TDetalheBradesco d;
        d.Linha = ln.Numero();
        d.AgenciaVerificacao = int(InteiroAparado(ln, 26, 29, QStringLiteral("agência")));
        d.Agencia = int(InteiroAparado(ln, 25, 29, QStringLiteral("agência")));
        d.Conta = InteiroAparado(ln, 30, 36, QStringLiteral("conta"));
        d.DigitoConta = ln.Pos(37, 37);
        d.NossoNumeroTexto = ln.Pos(71, 81);
        d.NossoNumero = InteiroAparado(ln, 71, 81, QStringLiteral("nosso número"));
        d.Ocorrencia = ln.Pos(109, 110);
        d.Abatimento = ln.Valor(228, 240, QStringLiteral("abatimento"));
        d.Desconto = ln.Valor(241, 253, QStringLiteral("desconto"));
        d.Pago = ln.Valor(254, 266, QStringLiteral("valor pago"));
        d.Juro = ln.Valor(267, 279, QStringLiteral("juros"));
        d.Credito = ln.DataDDMMAA(296, 301, QStringLiteral("data de crédito"));
        // Every line must belong to a cash account of the bank: otherwise
        // nothing of the file is posted.
        QVariant codigo;
        if (!VerificarCfgBancaria(codigo, 237, d.AgenciaVerificacao, d.Conta, QString()))
            throw EnException(MsgContaNaoLocalizada()
                                  .arg(arquivo)
                                  .arg(ln.Numero())
                                  .arg(237)
                                  .arg(d.AgenciaVerificacao)
                                  .arg(d.Conta));
        chaves << d.NossoNumero;
        detalhes.push_back(std::move(d));
    });
    if (detalhes.empty()) return;

    const QHash<qint64, TnMapperContaReceberRetorno> contas =
        CarregarContasReceber(chaves, CaixasContaBanco(237), ACodigoEscrit);
    for (const TDetalheBradesco& d : detalhes) {
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        r.NossoNumero = d.NossoNumeroTexto;
        r.NumeroAgencia = d.Agencia;
        r.NumeroConta = d.Conta;
        auto it = contas.constFind(d.NossoNumero);
        // A line matches with its title, an amount paid and a credit date.
        if (it == contas.constEnd() || d.Pago.sign() <= 0 || !d.Credito.isValid()) {
            r.ValorCR = d.Pago;
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            Adicionar(false);
            continue;
        }
        const TnMapperContaReceberRetorno& c = *it;
        QVariant codigo;
        VerificarCfgBancaria(codigo, 237, d.AgenciaVerificacao, d.Conta, QString());
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        r.CodigoBanco = 237;
        r.DigitoAgencia = QStringLiteral("0");
        r.DigitoConta = d.DigitoConta;
        AtribuirContaReceber(r, c);
        r.CodigoCaixaConta = codigo.isNull() ? c.CodigoCaixaConta : codigo.toInt();
        r.TarifaBancaria = Decimal(0);
        r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : d.Credito;
        r.DescontoConta = d.Desconto;
        r.TaxaJuroConta = d.Juro;
        AplicarValorPago(r, c.ValorCR, d.Pago, d.Abatimento);
        if (!OcorrenciasLiquidacao().contains(d.Ocorrencia)) RecusarOcorrencia(arquivo, d.Linha, d.Ocorrencia, c.NumeroDctoCR);
        Adicionar(false);
    }
    InserirRecebimentos();
}
