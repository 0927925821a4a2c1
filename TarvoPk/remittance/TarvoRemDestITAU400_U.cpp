#include "remittance/TarvoRemDestITAU400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QFileInfo>
#include <vector>

static const TnRegistroDestinoRemessa<TTarvoRemDestITAU400> registroItau400("TTarvoRemDestITAU400");

const QStringList& TTarvoRemDestITAU400::OcorrenciasLiquidacao()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("10"),
                               QStringLiteral("59")};
    return l;
}

bool TTarvoRemDestITAU400::PularLinha(const QString& linha)
{
    const QString o = linha.mid(108, 2);
    return o == QStringLiteral("02") || o == QStringLiteral("03") || o == QStringLiteral("09");
}

// ------------------------------------------------------------------ remittance

QString TTarvoRemDestITAU400::MontarHeader(const TnArgsRemessa&, qint64)
{
    // The header carries no file number; the account's number still rises.
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA01") + Texto(QStringLiteral("COBRANCA"), 15) + Num(r.NumeroAgencia, 4) +
           QStringLiteral("00") + Num(r.NumeroConta, 5) + Num(r.DigitoConta.trimmed(), 1) + Brancos(8) +
           Texto(r.NomeEscrit.left(30).toUpper(), 30) + QStringLiteral("341") + Texto(QStringLiteral("BANCO ITAU SA"), 15) +
           DDMMAA(Date()) + Brancos(294) + Num(FQtdadeLote, 6);
}

QStringList TTarvoRemDestITAU400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    Decimal juro(0);
    if (a.Juro == QStringLiteral("1")) juro = r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30);
    else if (a.Juro == QStringLiteral("2")) juro = r.TaxaJuroConta;
    // The term: the days given, or their last two characters of three.
    const QString prazoTexto = a.BxaDevolucaoDias.size() == 3 ? a.BxaDevolucaoDias.mid(1, 2) : a.BxaDevolucaoDias;
    bool ok = false;
    int prazo = prazoTexto.trimmed().toInt(&ok);
    if (!ok || prazo < 0) prazo = 0;

    QString d;
    d.reserve(400);
    d += QStringLiteral("102");
    d += Num(LimparStrToInteger(r.InscrFederal, QStringLiteral("0")), 14);        // 4-17
    d += Num(r.NumeroAgencia, 4) + QStringLiteral("00") + Num(r.NumeroConta, 5) + Num(r.DigitoConta.trimmed(), 1);
    d += Brancos(4) + QStringLiteral("0000") + Brancos(25);                        // 30-62
    d += Num(r.NossoNumero.left(8), 8);                                            // 63-70
    d += Zeros(13);                                                                // 71-83
    d += Texto(a.Carteira, 3);                                                     // 84-86
    d += Brancos(21) + QStringLiteral("I") + QStringLiteral("01");                 // 87-110
    d += Texto(r.NumeroDctoCR, 10);                                                // 111-120
    d += DDMMAA(r.DataVctoCR);                                                     // 121-126
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                            // 127-139
    d += QStringLiteral("341") + QStringLiteral("00000");                          // 140-147
    d += Num(a.EspecieTitulo.trimmed(), 2) + QStringLiteral("N");                  // 148-150
    d += DDMMAA(r.DataEmissaoCR);                                                  // 151-156
    d += QStringLiteral("9394");                                                   // 157-160
    d += Valor(juro, 13, QStringLiteral("juros"));                                 // 161-173
    d += QStringLiteral("000000") + Zeros(13) + Zeros(13) + Zeros(13);             // 174-218
    d += r.TipoInscrCli == 1 ? QStringLiteral("01") : QStringLiteral("02");
    d += Num(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14);      // 221-234
    d += Texto(r.RazaoSocialCliente, 30) + Brancos(10);                            // 235-274
    d += Texto((r.LogradCliente + r.EnderecoCliente + QString::number(r.NumEnderCliente) + r.ComplEnderCliente).left(40),
               40);                                                                // 275-314
    d += Texto(r.BairroEnderCliente.left(12), 12);                                 // 315-326
    d += Num(TirarMascaraCEP(r.CEPEnderCliente), 8);                               // 327-334
    d += Texto(r.NomeMunic.left(15), 15) + Texto(r.SiglaEstado.left(2), 2);        // 335-351
    d += Brancos(30) + Brancos(4);                                                 // 352-385
    d += DDMMAA(r.DataVctoCR);                                                     // 386-391
    d += Num(prazo, 2) + Brancos(1);                                               // 392-394
    d += Num(FQtdadeLote, 6);
    if (a.Multa != QStringLiteral("1") && a.Multa != QStringLiteral("2")) return {d};

    // The fine record, right after its title, counted in the sequence.
    const QDate dataMulta = r.DataVctoCR.isValid() ? r.DataVctoCR.addDays(FDiaCobrancaMulta) : QDate();
    QString m = QStringLiteral("2") + a.Multa +
                (dataMulta.isValid() ? dataMulta.toString(QStringLiteral("ddMMyyyy")) : Zeros(8)) +
                Valor(r.TaxaMultaConta, 13, QStringLiteral("multa")) + Brancos(371) + Num(FQtdadeLote + 1, 6);
    return {d, m};
}

QString TTarvoRemDestITAU400::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Brancos(393) + Num(FQtdadeLote, 6);
}

// ------------------------------------------------------------------ return

namespace {

struct TDetalheItau {
    int Linha = 0;
    QString Ocorrencia, NossoNumeroTexto;
    qint64 NossoNumero = 0;
    QDate Data;
    Decimal Tarifa, Desconto, Abatimento, Pago, Juro;
};

} // namespace

void TTarvoRemDestITAU400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString&,
                               const QDate& ADataBaixa)
{
    if (!ParamTexto(QStringLiteral("pImportarTarifa")).isEmpty())
        FImportarTarifa = ParamInteiro(QStringLiteral("pImportarTarifa")) == 1;
    const QString arquivo = QFileInfo(ACaminhoArquivo).fileName();
    std::vector<TDetalheItau> detalhes;
    QList<qint64> chaves;
    PercorrerRetorno400(ACaminhoArquivo, QStringLiteral("341"), nullptr, [&](const TnLinhaRetorno& ln) {
        if (PularLinha(ln.Pos(1, 400))) return;
        TDetalheItau d;
        d.Linha = ln.Numero();
        d.Ocorrencia = ln.Pos(109, 110);
        d.NossoNumeroTexto = ln.Pos(63, 70);
        d.NossoNumero = InteiroAparado(ln, 63, 70, QStringLiteral("nosso número"));
        d.Data = ln.DataDDMMAA(111, 116, QStringLiteral("data da ocorrência"));
        d.Tarifa = FImportarTarifa ? ln.Valor(176, 188, QStringLiteral("tarifa")) : Decimal(0);
        d.Abatimento = ln.Valor(228, 240, QStringLiteral("abatimento"));
        d.Desconto = ln.Valor(241, 253, QStringLiteral("desconto"));
        d.Pago = ln.Valor(254, 266, QStringLiteral("valor pago"));
        d.Juro = ln.Valor(267, 279, QStringLiteral("juros"));
        chaves << d.NossoNumero;
        detalhes.push_back(std::move(d));
    });
    if (detalhes.empty()) return;

    // Titles are searched among the cash accounts of bank 341 only.
    const QHash<qint64, TnMapperContaReceberRetorno> contas =
        CarregarContasReceber(chaves, CaixasContaBanco(341), ACodigoEscrit);
    for (const TDetalheItau& d : detalhes) {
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
        // The fee taken is part of what the title received.
        const Decimal pago = d.Pago + d.Tarifa;
        if (pago.isZero() && r.TaxaJuroConta.sign() > 0) {
            r.TarifaBancaria = r.TaxaJuroConta;
            r.TaxaJuroConta = Decimal(0);
        }
        // Nothing paid adds no abatement to the discount.
        AplicarValorPago(r, c.ValorCR, pago, pago.isZero() ? Decimal(0) : d.Abatimento);
        if (!OcorrenciasLiquidacao().contains(d.Ocorrencia)) RecusarOcorrencia(arquivo, d.Linha, d.Ocorrencia, c.NumeroDctoCR);
        Adicionar(false);
    }
    InserirRecebimentos();
}
