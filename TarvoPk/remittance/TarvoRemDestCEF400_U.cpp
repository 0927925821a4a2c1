#include "remittance/TarvoRemDestCEF400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "boleto/nBoleto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "registration/nDMClientDataSet.h"
#include <QFileInfo>
#include <vector>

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

// ------------------------------------------------------------------ remittance

void TTarvoRemDestCEF400::Gravar(const QString& ACodigoEscrit, const QString& AData, const QString& AMensagem,
                                 const QString& ACaminhoArquivo, const QString& AEmissaoBoleto,
                                 const QString& ANossoNumero, const QString& AJuro, const QString& AMulta,
                                 const QString& AProtesto, const QString& AProtestoDias, const QString& ACarteira,
                                 const QString& APostagemTitulo, const QString& ATipoCobranca,
                                 const QString& AEspecieTitulo, const QString& ABxaDevolucao,
                                 const QString& ABxaDevolucaoDias, const QString& AProducaoTeste, int ACaixaConta,
                                 const QString& APrefixoNossoNumero)
{
    // The file date, before anything is written.
    m_dataArquivo = StrToDateBR(AData.trimmed());
    if (!m_dataArquivo.isValid())
        throw EnException(QStringLiteral("Data do arquivo de remessa inválida: '%1'.").arg(AData));
    // The file number is the account of the row the data set stands on.
    m_contaAtual = 0;
    TnClientDataSet* ds = DMRemessa()->nClientDataSet;
    if (!ds->IsEmpty()) {
        LerRegistroAtual();
        m_contaAtual = Registro.CodigoCaixaConta;
    }
    TTarvoRemDestRetorno400::Gravar(ACodigoEscrit, AData, AMensagem, ACaminhoArquivo, AEmissaoBoleto, ANossoNumero, AJuro,
                                    AMulta, AProtesto, AProtestoDias, ACarteira, APostagemTitulo, ATipoCobranca,
                                    AEspecieTitulo, ABxaDevolucao, ABxaDevolucaoDias, AProducaoTeste, ACaixaConta,
                                    APrefixoNossoNumero);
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
    const QString dez = QStringLiteral("9") + Num(semZeros, 9);
    return dez + M11NossoNumeroCEF(dez);
}

QString TTarvoRemDestCEF400::MontarHeader(const TnArgsRemessa&, qint64 numeroArquivo)
{
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA01") + Texto(QStringLiteral("COBRANCA"), 15) + Texto(r.NumeroConvenioRem, 16) +
           Brancos(4) + Nome(r.NomeEscrit, 30) + QStringLiteral("104") + Texto(QStringLiteral("C ECON FEDERAL"), 15) +
           DDMMAA(m_dataArquivo) + Brancos(289) + Num(numeroArquivo, 5) + QStringLiteral("000001");
}

QStringList TTarvoRemDestCEF400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    QString dias;
    if (a.Protesto.trimmed() != QStringLiteral("3")) dias = a.ProtestoDias.trimmed();
    else dias = a.BxaDevolucao.trimmed() == QStringLiteral("1") ? a.BxaDevolucaoDias.trimmed() : QStringLiteral("00");
    const QString endereco = (r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + u' ' +
                              (r.NumEnderCliente == 0 ? QStringLiteral("SN") : QString::number(r.NumEnderCliente)) +
                              u' ' + r.ComplEnderCliente)
                                 .left(40);

    QString d;
    d.reserve(400);
    d += QStringLiteral("1") + Num(r.TipoInscr, 2);                                 // 1-3
    d += Num(LimparStrToInteger(r.InscrFederal, QStringLiteral("0")), 14);         // 4-17
    d += Texto(r.NumeroConvenioRem, 16) + Brancos(2) + QStringLiteral("00");        // 18-37
    d += Texto(r.NumeroDctoCR, 25);                                                 // 38-62
    d += NossoNumeroDetalhe(r.NossoNumero, r.NumeroDctoCR);                         // 63-73
    d += Brancos(3) + Texto(a.Mensagem, 30);                                        // 74-106
    d += Num(a.Carteira.trimmed(), 2) + QStringLiteral("01");                       // 107-110
    d += Texto(r.NumeroDctoCR, 10);                                                 // 111-120
    d += DDMMAA(r.DataVctoCR);                                                      // 121-126
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                             // 127-139
    d += QStringLiteral("104") + QStringLiteral("00000");                           // 140-147
    d += Num(a.EspecieTitulo.trimmed(), 2) + QStringLiteral("N");                   // 148-150
    d += DDMMAA(r.DataEmissaoCR);                                                   // 151-156
    d += QStringLiteral("0100");                                                    // 157-160
    d += Valor(juro, 13, QStringLiteral("juros"));                                  // 161-173
    d += QStringLiteral("000000") + Zeros(13) + Zeros(13) + Zeros(13);              // 174-218
    d += Num(r.TipoInscrCli, 2);                                                    // 219-220
    d += Num(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14);       // 221-234
    d += Nome(r.RazaoSocialCliente, 40) + Nome(endereco, 40);                       // 235-314
    d += Nome(r.BairroEnderCliente, 12);                                            // 315-326
    d += Num(TirarMascaraCEP(r.CEPEnderCliente), 8);                                // 327-334
    d += Nome(r.NomeMunic, 15) + Texto(r.SiglaEstado, 2);                           // 335-351
    d += QStringLiteral("000000") + Valor(r.TaxaMultaConta, 10, QStringLiteral("multa")); // 352-367
    d += Brancos(22) + QStringLiteral("0") + Num(dias, 2) + QStringLiteral("0") + QStringLiteral("9"); // 368-394
    d += Num(FQtdadeLote, 6);
    return {d};
}

QString TTarvoRemDestCEF400::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Brancos(393) + Num(FQtdadeLote, 6);
}

// ------------------------------------------------------------------ return

namespace {

struct TDetalheCef {
    int Linha = 0;
    QString Ocorrencia, NossoNumeroTexto;
    qint64 NossoNumero = 0;
    QDate Data;
    Decimal Tarifa, Desconto, Abatimento, Pago;
};

} // namespace

void TTarvoRemDestCEF400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString&,
                              const QDate& ADataBaixa)
{
    const QString arquivo = QFileInfo(ACaminhoArquivo).fileName();
    int banco = 0, agencia = 0;
    qint64 conta = 0;
    QString digitoConta, cedente;
    std::vector<TDetalheCef> detalhes;
    QList<qint64> chaves;
    PercorrerRetorno400(
        ACaminhoArquivo, QStringLiteral("104"),
        [&](const TnLinhaRetorno& ln) {
            // The agency and account of the file, its beneficiary code for
            // the check of each line.
            banco = 104;
            agencia = int(InteiroAparado(ln, 27, 30, QStringLiteral("agência")));
            conta = InteiroAparado(ln, 31, 35, QStringLiteral("conta"));
            digitoConta = ln.Pos(36, 36);
            cedente = ln.Pos(31, 36);
        },
        [&](const TnLinhaRetorno& ln) {
            TDetalheCef d;
            d.Linha = ln.Numero();
            d.NossoNumero = PegarNossoNumeroLinha(ln.Pos(1, 400));
            if (d.NossoNumero == 0) return;
            d.Ocorrencia = ln.Pos(109, 110);
            d.NossoNumeroTexto = ln.Pos(63, 72) + u'-' + ln.Pos(73, 73);
            d.Tarifa = ln.Valor(176, 188, QStringLiteral("tarifa"));
            d.Data = DataDDMMAASeculo20(ln, 111, 116, QStringLiteral("data da ocorrência"));
            d.Abatimento = ln.Valor(228, 240, QStringLiteral("abatimento"));
            d.Desconto = ln.Valor(241, 253, QStringLiteral("desconto"));
            d.Pago = ln.Valor(254, 266, QStringLiteral("valor pago"));
            chaves << d.NossoNumero;
            detalhes.push_back(std::move(d));
        });
    if (detalhes.empty()) return;

    const QHash<qint64, TnMapperContaReceberRetorno> contas =
        CarregarContasReceber(chaves, CaixasContaBanco(banco), ACodigoEscrit);
    for (const TDetalheCef& d : detalhes) {
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        r.CodigoBanco = banco;
        r.NumeroAgencia = agencia;
        r.NumeroConta = conta;
        r.DigitoAgencia = QStringLiteral("0");
        r.DigitoConta = digitoConta;
        r.NossoNumero = d.NossoNumeroTexto;
        auto it = contas.constFind(d.NossoNumero);
        if (it == contas.constEnd()) {
            r.ValorCR = d.Pago;
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            Adicionar(false);
            continue;
        }
        // A line of a bank configuration no cash account has is passed over.
        QVariant codigo;
        if (!VerificarCfgBancaria(codigo, banco, agencia, conta, cedente)) continue;
        const TnMapperContaReceberRetorno& c = *it;
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        AtribuirContaReceber(r, c);
        r.TarifaBancaria = d.Tarifa;
        r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : d.Data;
        r.DescontoConta = d.Desconto;
        r.TaxaJuroConta = Decimal(0);
        AplicarValorPago(r, c.ValorCR, d.Pago, d.Abatimento);
        if (!OcorrenciasLiquidacao().contains(d.Ocorrencia)) RecusarOcorrencia(arquivo, d.Linha, d.Ocorrencia, c.NumeroDctoCR);
        Adicionar(false);
    }
    InserirRecebimentos();
}
