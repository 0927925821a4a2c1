#include "remittance/TarvoRemDestBANRISUL400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include <QFileInfo>
#include <vector>

static const TnRegistroDestinoRemessa<TTarvoRemDestBANRISUL400> registroBanrisul400("TTarvoRemDestBANRISUL400");

const QStringList& TTarvoRemDestBANRISUL400::OcorrenciasLiquidacao()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("08"), QStringLiteral("25")};
    return l;
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestBANRISUL400::PrepararArgumentos(TnArgsRemessa& a)
{
    m_total = Decimal(0);
    // The fine rate is the cash account's.
    const Decimal taxaMulta = Decimal::fromVariant(
        nDMSQLDataSet().PegarValorCampo(QStringLiteral("CAIXACONTA"), QStringLiteral("TAXAMULTACONTA"),
                                        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {Registro.CodigoCaixaConta})),
        2, QStringLiteral("TAXAMULTACONTA"));
    const QString multa = a.Multa.trimmed();
    if (taxaMulta.sign() > 0 && multa != QStringLiteral("0")) {
        // The rate times ten in three digits: 2 % gives "020".
        const Decimal dez = taxaMulta * Decimal(10);
        if (dez.round(0) != dez || dez >= Decimal(1000))
            throw EnException(QStringLiteral("Campo multa: a taxa %1 da conta caixa não cabe nas 3 posições do arquivo "
                                             "(uma casa decimal).")
                                  .arg(taxaMulta.toStringBR(2)));
        m_multa = Num(dez.toString(0), 3);
        m_diasMulta = QStringLiteral("01");
    } else {
        m_multa = Brancos(3);
        m_diasMulta = Brancos(2);
    }
    const QString protesto = a.Protesto.trimmed();
    const bool protestar = protesto == QStringLiteral("1") || protesto == QStringLiteral("2");
    m_instrucao1 = protestar ? QStringLiteral("09") : QStringLiteral("23");
    m_diasProtesto = QStringLiteral("00");
    if (protestar) {
        bool ok = false;
        const int dias = a.ProtestoDias.trimmed().toInt(&ok);
        if (!ok || dias < 0)
            throw EnException(QStringLiteral("Dias de protesto '%1' não é um número.").arg(a.ProtestoDias.trimmed()));
        m_diasProtesto = dias == 0 ? Brancos(2) : Num(dias, 2);
    }
    m_instrucao2 = (protestar || protesto == QStringLiteral("3")) && multa != QStringLiteral("0") ? QStringLiteral("18")
                                                                                                 : Brancos(2);
    const QString juro = a.Juro.trimmed();
    m_codigoJuro = juro == QStringLiteral("1") ? QStringLiteral("0") : juro == QStringLiteral("2") ? QStringLiteral("1") : Brancos(1);
}

QString TTarvoRemDestBANRISUL400::MontarHeader(const TnArgsRemessa&, qint64)
{
    // The header carries no file number; the account's number still rises.
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA") + Brancos(17) + Num(r.NumeroAgencia, 4) +
           Num(LimparStrToInteger(r.CodigoCedente, QStringLiteral("0")), 9) + Brancos(7) + Nome(r.NomeEscrit, 30) +
           QStringLiteral("041BANRISUL") + Brancos(7) + DDMMAA(Date()) + Brancos(294) + QStringLiteral("000001");
}

QStringList TTarvoRemDestBANRISUL400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    bool ok = false;
    int emissao = a.EmissaoBoleto.trimmed().toInt(&ok);
    if (!ok) emissao = 0;
    const QString carteira = a.Carteira.trimmed();
    const QString taxaJuro = r.TaxaJuroConta.sign() > 0 && a.Juro.trimmed() != QStringLiteral("3")
                                 ? Valor(r.TaxaJuroConta, 12, QStringLiteral("taxa de juros"))
                                 : Brancos(12);

    QString d;
    d.reserve(400);
    d += QStringLiteral("1") + Brancos(16);                                         // 1-17
    d += Num(r.NumeroAgencia, 4) + Num(LimparStrToInteger(r.CodigoCedente, QStringLiteral("0")), 9); // 18-30
    d += Brancos(7) + Texto(r.NumeroDctoCR, 25);                                    // 31-62
    d += emissao == 8 ? Num(r.NossoNumero, 10) : Brancos(10);                       // 63-72
    d += carteira == QStringLiteral("R") || carteira == QStringLiteral("S") ? Brancos(32)
                                                                              : Texto(LimparAcentuacao(a.Mensagem), 32);
    d += Brancos(3) + Texto(a.Carteira, 1) + QStringLiteral("01");                 // 105-110
    d += Texto(r.NumeroDctoCR, 10);                                                 // 111-120
    d += DDMMAA(r.DataVctoCR);                                                      // 121-126
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                             // 127-139
    d += QStringLiteral("041") + Brancos(5);                                        // 140-147
    d += Texto(a.EmissaoBoleto, 2);                                                 // 148-149
    d += FAceite == 1 ? QStringLiteral("A") : QStringLiteral("N");                 // 150
    d += DDMMAA(r.DataEmissaoCR);                                                   // 151-156
    d += m_instrucao1 + m_instrucao2 + m_codigoJuro + taxaJuro;                     // 157-173
    d += Brancos(6) + Brancos(13) + Brancos(13) + Brancos(13);                      // 174-218
    d += Num(r.TipoInscrCli, 2);                                                    // 219-220
    d += Num(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14);       // 221-234
    d += Nome(r.RazaoSocialCliente, 35) + Brancos(5);                               // 235-274
    d += Nome(r.LogradCliente + u' ' + r.EnderecoCliente + u' ' + QString::number(r.NumEnderCliente) + u' ' +
                  r.ComplEnderCliente,
              40);                                                                  // 275-314
    d += Brancos(7) + m_multa + m_diasMulta;                                        // 315-326
    d += Num(TirarMascaraCEP(r.CEPEnderCliente), 8);                                // 327-334
    d += Nome(r.NomeMunic, 15) + Texto(r.SiglaEstado, 2);                           // 335-351
    d += Brancos(4) + Brancos(1) + Brancos(13);                                     // 352-369
    d += m_diasProtesto + Brancos(23);                                              // 370-394
    d += Num(FQtdadeLote, 6);
    m_total += r.ValorCR;
    return {d};
}

QString TTarvoRemDestBANRISUL400::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Brancos(26) +
           (m_total.sign() > 0 ? Valor(m_total, 13, QStringLiteral("total dos títulos")) : Brancos(13)) + Brancos(354) +
           Num(FQtdadeLote, 6);
}

// ------------------------------------------------------------------ return

namespace {

struct TDetalheBanrisul {
    int Linha = 0;
    QString Ocorrencia, NossoNumeroTexto;
    qint64 NossoNumero = 0;
    QDate Data;
    Decimal Tarifa, Desconto, Abatimento, Pago, Juro;
};

} // namespace

void TTarvoRemDestBANRISUL400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString&,
                                   const QDate& ADataBaixa)
{
    const QString arquivo = QFileInfo(ACaminhoArquivo).fileName();
    std::vector<TDetalheBanrisul> detalhes;
    QList<qint64> chaves;
    PercorrerRetorno400(ACaminhoArquivo, QStringLiteral("041"), nullptr, [&](const TnLinhaRetorno& ln) {
        TDetalheBanrisul d;
        d.Linha = ln.Numero();
        d.Ocorrencia = ln.Pos(109, 110);
        // Devolutions (09) are passed over.
        if (d.Ocorrencia == QStringLiteral("09")) return;
        // The our-number is read where the remittance writes it (63-72).
        d.NossoNumeroTexto = ln.Pos(63, 72).trimmed();
        d.NossoNumero = InteiroAparado(ln, 63, 72, QStringLiteral("nosso número"));
        d.Data = ln.DataDDMMAA(111, 116, QStringLiteral("data da ocorrência"));
        d.Tarifa = ln.Valor(176, 188, QStringLiteral("tarifa"));
        d.Abatimento = ln.Valor(228, 240, QStringLiteral("abatimento"));
        d.Desconto = ln.Valor(241, 253, QStringLiteral("desconto"));
        d.Pago = ln.Valor(254, 266, QStringLiteral("valor pago"));
        d.Juro = ln.Valor(267, 279, QStringLiteral("juros"));
        chaves << d.NossoNumero;
        detalhes.push_back(std::move(d));
    });
    if (detalhes.empty()) return;

    const QHash<qint64, TnMapperContaReceberRetorno> contas =
        CarregarContasReceber(chaves, CaixasContaBanco(41), ACodigoEscrit);
    for (const TDetalheBanrisul& d : detalhes) {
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
        const TnMapperContaReceberRetorno& c = *it;
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        AtribuirContaReceber(r, c);
        r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : d.Data;
        r.TarifaBancaria = d.Tarifa;
        r.DescontoConta = d.Desconto;
        r.TaxaJuroConta = d.Juro;
        AplicarValorPago(r, c.ValorCR, d.Pago, d.Abatimento);
        if (!OcorrenciasLiquidacao().contains(d.Ocorrencia)) RecusarOcorrencia(arquivo, d.Linha, d.Ocorrencia, c.NumeroDctoCR);
        Adicionar(false);
    }
    InserirRecebimentos();
}
