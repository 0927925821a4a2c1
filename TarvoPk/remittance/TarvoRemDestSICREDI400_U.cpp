#include "remittance/TarvoRemDestSICREDI400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

static const TnRegistroDestinoRemessa<TTarvoRemDestSICREDI400> registroSicredi400("TTarvoRemDestSICREDI400");

const QStringList& TTarvoRemDestSICREDI400::OcorrenciasLiquidacao()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("17")};
    return l;
}

const QStringList& TTarvoRemDestSICREDI400::MotivosTarifa()
{
    static const QStringList l{QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("08"), QStringLiteral("A9"),
                               QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("E1"), QStringLiteral("F5")};
    return l;
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestSICREDI400::PrepararArgumentos(TnArgsRemessa& a)
{
    // Settings given as parameters of the run (the process sets the fields
    // otherwise).
    if (!ParamTexto(QStringLiteral("pFormaNegativacao")).isEmpty())
        FFormaNegativacao = TnFormaNegativacao(ParamInteiro(QStringLiteral("pFormaNegativacao")));
    if (!ParamTexto(QStringLiteral("pNegativacaoDias")).isEmpty())
        FNumeroDiasNegativacaoAutomatica = int(ParamInteiro(QStringLiteral("pNegativacaoDias")));

    if (FFormaNegativacao != TnFormaNegativacao::Nenhuma) a.Protesto = QStringLiteral("3");
    a.ProtestoDias = a.Protesto == QStringLiteral("1") || a.Protesto == QStringLiteral("2") ? a.ProtestoDias
                                                                                          : QStringLiteral("0");
    bool ok = false;
    m_comRegistro = a.TipoCobranca.trimmed().toInt(&ok) == 1 && ok;
}

QString TTarvoRemDestSICREDI400::MontarHeader(const TnArgsRemessa&, qint64 numeroArquivo)
{
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA01") + Texto(QStringLiteral("COBRANCA"), 15) + Num(r.CodigoCedente, 5) +
           Num(LimparStrToInteger(r.InscrFederal, QStringLiteral("0")), 14) + Brancos(31) + QStringLiteral("748") +
           Texto(QStringLiteral("SICREDI"), 15) + AAAAMMDD(Date()) + Brancos(8) + Num(numeroArquivo, 7) +
           Brancos(273) + QStringLiteral("2.00") + Num(FQtdadeLote, 6);
}

QStringList TTarvoRemDestSICREDI400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const bool reg = m_comRegistro;
    const bool negativa = FFormaNegativacao == TnFormaNegativacao::NegativacaoAutomatica;
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    bool ok = false;
    int protesto = a.Protesto.trimmed().toInt(&ok);
    if (!ok) protesto = 3;

    QString d;
    d.reserve(400);
    d += QStringLiteral("1");
    d += reg ? QStringLiteral("AA") : QStringLiteral("C ");
    d += QStringLiteral("A") + Brancos(12) + QStringLiteral("A") + QStringLiteral("A");
    d += a.Juro == QStringLiteral("2") ? QStringLiteral("B") : QStringLiteral("A");
    d += Brancos(28);
    d += Num(r.NossoNumero, 9);                                                        // 48-56
    if (reg)
        d += Brancos(6) + AAAAMMDD(Date()) + Brancos(1) + Texto(a.PostagemTitulo, 1) + Brancos(1) +
             (a.EmissaoBoleto == QStringLiteral("1") ? QStringLiteral("A") : QStringLiteral("B"));
    else
        d += QStringLiteral(" B") + Brancos(13) + Texto(a.PostagemTitulo, 1) + Brancos(2);   // 57-74
    d += QStringLiteral("0000") + Brancos(4) + Zeros(10);                              // 75-92
    d += Percentual(r.TaxaMultaConta, 4, QStringLiteral("multa"));                    // 93-96
    d += Brancos(12);                                                                  // 97-108
    d += FFormaNegativacao == TnFormaNegativacao::Nenhuma ? QStringLiteral("01") : QStringLiteral("45");
    d += Texto(r.NumeroDctoCR.left(10), 10);                                           // 111-120
    d += DDMMAA(r.DataVctoCR);                                                         // 121-126
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                                // 127-139
    d += Brancos(9) + Texto(a.EspecieTitulo, 1) + (reg ? QStringLiteral("N") : Brancos(1));
    d += DDMMAA(r.DataEmissaoCR);                                                      // 151-156
    if (reg)
        d += (protesto == 3 ? QStringLiteral("00") : QStringLiteral("06")) + Num(a.ProtestoDias, 2);
    else
        d += Brancos(4);                                                               // 157-160
    d += Valor(juro, 13, QStringLiteral("juros"));                                     // 161-173
    d += DDMMAA(r.DataVctoCR.isValid() ? r.DataVctoCR.addDays(-1) : QDate());          // 174-179
    d += Zeros(13);                                                                    // 180-192
    d += negativa ? QStringLiteral("06") : QStringLiteral("00");
    d += Num(negativa ? QString::number(FNumeroDiasNegativacaoAutomatica) : QStringLiteral("0"), 2);
    d += Zeros(9) + Zeros(13);                                                         // 197-218
    d += r.TipoInscrCli == 1 ? QStringLiteral("1") : QStringLiteral("2");
    d += reg ? QStringLiteral("0") : Brancos(1);
    d += Num(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14);          // 221-234
    d += Nome(r.RazaoSocialCliente, 40);                                               // 235-274
    d += Nome(r.LogradCliente + u' ' + r.EnderecoCliente + u' ' + QString::number(r.NumEnderCliente) + u' ' +
                  r.ComplEnderCliente,
              40);                                                                     // 275-314
    d += Zeros(5) + Zeros(6) + Brancos(1);                                             // 315-326
    d += Num(TirarMascaraCEP(r.CEPEnderCliente), 8);                                   // 327-334
    if (reg)
        d += Zeros(5) + Brancos(55);
    else
        d += Texto(r.NomeMunic, 25) + Texto(r.SiglaEstado, 2) + Zeros(5) + Brancos(28); // 335-394
    d += Num(FQtdadeLote, 6);
    return {d};
}

QString TTarvoRemDestSICREDI400::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("91748") + Num(Registro.CodigoCedente, 5) + Brancos(384) + Num(FQtdadeLote, 6);
}

// ------------------------------------------------------------------ return

namespace {

// One detail line of the return, its fields converted.
struct TDetalheSicredi {
    int Linha = 0;
    QChar Tipo;            // position 14
    QString Ocorrencia;    // 109-110
    bool Tarifa = false;   // a fee line
    bool ByteValido = false;
    QChar Byte;            // position 50
    QString Sequencia;     // 51-55, trimmed
    qint64 Chave = 0;
    QDate DataOcorrencia;  // 111-116
    Decimal TarifaC, TarifaDetalhe, Abatimento, Desconto, Pago, Juro, Multa;
};

} // namespace

void TTarvoRemDestSICREDI400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString&,
                                  const QDate& ADataBaixa)
{
    if (!ParamTexto(QStringLiteral("pImportarTarifa")).isEmpty())
        FImportarTarifa = ParamInteiro(QStringLiteral("pImportarTarifa")) == 1;
    const QString arquivo = QFileInfo(ACaminhoArquivo).fileName();
    int conta = 0, banco = 0, agencia = 0;
    qint64 numeroConta = 0;
    QString digitoConta;

    // One pass over the file: the header names the cash account; every
    // detail is read and converted, and a field that does not convert stops
    // the reading before anything is posted.
    std::vector<TDetalheSicredi> detalhes;
    QList<qint64> chaves;
    QSet<qint64> vistas;
    PercorrerRetorno400(
        ACaminhoArquivo, QStringLiteral("748"),
        [&](const TnLinhaRetorno& header) {
            // The cash account of the file, by the beneficiary code of its header.
            const QString cedente = header.Pos(27, 31);
            QSqlQuery qc = nDMConexao().Executar(
                QStringLiteral("select CODIGOCAIXACONTA, CODIGOBANCO, NUMEROCONTA, DIGITOCONTA, NUMEROAGENCIA from CAIXACONTA "
                               "where CODIGOBANCO = ? and CODIGOCEDENTE = ? order by CODIGOCAIXACONTA"),
                {748, cedente});
            if (!qc.next() || VarToIntDef(qc.value(0), 0) == 0)
                throw EnException(QStringLiteral("Nenhuma conta caixa localizada para o código cedente ") + cedente +
                                  QStringLiteral(", verifique!"));
            conta = qc.value(0).toInt();
            banco = VarToIntDef(qc.value(1), 0);
            numeroConta = qc.value(2).isNull() ? 0 : qc.value(2).toLongLong();
            digitoConta = qc.value(3).toString();
            agencia = VarToIntDef(qc.value(4), 0);
            qc.finish();
        },
        [&](const TnLinhaRetorno& ln) {
            TDetalheSicredi d;
            d.Linha = ln.Numero();
            d.Tipo = ln.Em(14);
            d.Ocorrencia = ln.Pos(109, 110);
            d.Tarifa = d.Tipo == u'C' && MotivosTarifa().contains(ln.Pos(319, 320).trimmed());
            d.Byte = ln.Em(50);
            d.Sequencia = ln.Pos(51, 55).trimmed();
            const qint64 seq = ln.Inteiro(51, 55, QStringLiteral("nosso número"));
            d.ByteValido = d.Byte >= u'2' && d.Byte <= u'9';
            if (d.ByteValido) d.Chave = qint64(d.Byte.unicode() - u'2') * 100000 + seq;
            d.DataOcorrencia = ln.DataDDMMAA(111, 116, QStringLiteral("data da ocorrência"));
            d.TarifaC = ln.Valor(153, 165, QStringLiteral("valor da tarifa"));
            d.TarifaDetalhe = ln.Valor(176, 188, QStringLiteral("tarifa de cobrança"));
            d.Abatimento = ln.Valor(228, 240, QStringLiteral("abatimento"));
            d.Desconto = ln.Valor(241, 253, QStringLiteral("desconto"));
            d.Pago = ln.Valor(254, 266, QStringLiteral("valor pago"));
            d.Juro = ln.Valor(267, 279, QStringLiteral("juros"));
            d.Multa = ln.Valor(280, 292, QStringLiteral("multa"));
            if (d.ByteValido && !vistas.contains(d.Chave)) {
                vistas.insert(d.Chave);
                chaves << d.Chave;
            }
            detalhes.push_back(std::move(d));
        });
    if (detalhes.empty()) return;

    // The receivables of the file's cash account holding its our-numbers.
    const QHash<qint64, TnMapperContaReceberRetorno> contas = CarregarContasReceber(
        chaves, TnCondicao(QStringLiteral("cr.CODIGOCAIXACONTA = ?"), {conta}), ACodigoEscrit);

    // Second pass: one row per line.
    for (const TDetalheSicredi& d : detalhes) {
        if (d.Tipo == u'A' && d.Ocorrencia == QStringLiteral("02")) continue;
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        r.CodigoBanco = banco;
        r.NumeroConta = numeroConta;
        r.DigitoConta = digitoConta;
        r.NumeroAgencia = agencia;
        r.NossoNumero = d.ByteValido && d.Byte != u'2' ? QString::number(d.Byte.unicode() - u'2') + d.Sequencia
                                                        : d.Sequencia;
        auto it = d.ByteValido ? contas.constFind(d.Chave) : contas.constEnd();
        if (!d.ByteValido)
            SetMensagem(QStringLiteral("%1, linha %2: posição 50 do nosso número '%3' fora de 2 a 9; título não localizado.")
                            .arg(arquivo).arg(d.Linha).arg(QString(d.Byte)),
                        ntMsgAviso);
        if (it == contas.constEnd()) {
            r.ValorCR = d.Pago;
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            Adicionar(d.Tipo == u'C');
            continue;
        }
        const TnMapperContaReceberRetorno& c = *it;
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        AtribuirContaReceber(r, c);
        r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : d.DataOcorrencia;
        r.DescontoConta = d.Desconto;
        r.TaxaJuroConta = d.Juro;
        r.TaxaMultaConta = d.Multa;
        r.TarifaBancaria = d.Tarifa ? d.TarifaC : d.TarifaDetalhe;
        const Decimal pago = d.Pago;
        const Decimal v = c.ValorCR;
        if (pago == v) {
            r.ValorCR = pago;
        } else if (pago < v) {
            if (FImportarTarifa && pago == r.TarifaBancaria) {
                r.ValorCR = Decimal(0);
            } else {
                // Paid short: the amount paid is received and the bank's
                // discount and abatement are the discount; the rest stays open.
                r.ValorCR = pago;
                r.DescontoConta = d.Desconto + d.Abatimento;
            }
        } else {
            r.TaxaJuroConta = pago - v - r.TaxaMultaConta;
            r.ValorCR = v;
        }
        if (!FImportarTarifa) {
            if (pago == r.TarifaBancaria) r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            else r.TarifaBancaria = Decimal(0);
        }
        // Only liquidations pay the title (fee lines stay as they are).
        if (!d.Tarifa && !OcorrenciasLiquidacao().contains(d.Ocorrencia))
            RecusarOcorrencia(arquivo, d.Linha, d.Ocorrencia, c.NumeroDctoCR);
        Adicionar(d.Tipo == u'C');
    }

    InserirRecebimentos();
}
