#include "remittance/TarvoRemDestUniprime400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"

static const TnRegistroDestinoRemessa<TTarvoRemDestUniprime400> registroUniprime400("TTarvoRemDestUniprime400");

using TnRemessaUtils::ForcarTamanho;
using TnRemessaUtils::ForcarTamanhoInt;

namespace {

using F = TTarvoRemDestCNAB400;

QString textoUniprime(const QString& t, int largura) { return ForcarTamanho(LimparAcentuacao(t).toUpper(), largura); }

QString digitos(const QString& t) { return LimparStrToInteger(t, QStringLiteral("0")); }

} // namespace

QString TTarvoRemDestUniprime400::ProximaSequencia()
{
    return ForcarTamanhoInt(++FSeqRegistro, 6, QStringLiteral("sequência"));
}

void TTarvoRemDestUniprime400::GravarComRecord()
{
    TnClientDataSet* ds = DMRemessa()->nClientDataSet;
    if (ds->IsEmpty()) {
        SetMensagem(TarvoSRemessaSemRegistros(), ntMsgAviso);
        return;
    }
    if (!ParamTexto(QStringLiteral("pAceite")).isEmpty()) FAceite = ParamInteiro(QStringLiteral("pAceite")) == 1;
    ds->First();
    LerRegistroAtual();
    FSeqRegistro = 0;
    FValorTotalTitulos = Decimal(0);
    const int conta = Registro.CodigoCaixaConta;
    const QVariant lido = nDMSQLDataSet().PegarValorCampo(QStringLiteral("CAIXACONTA"), QStringLiteral("NUMEROARQREM"),
                                                          TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {conta}));
    FSeqArquivo = int((lido.isNull() ? 0 : lido.toLongLong()) + 1);
    AbrirArquivo(FParametros.CaminhoArquivo);
    TnFileWriterPadrao writer(*this);
    writer.Escrever(MontarHeader(), QStringLiteral("header"));
    for (ds->First(); !ds->Eof(); ds->Next()) {
        LerRegistroAtual();
        const QString nn = Registro.NossoNumero.trimmed();
        if (nn.isEmpty() || nn == QStringLiteral("0")) {
            SetMensagem(FormatarTexto(TarvoSGerarRemessaNossoNumero(), {Registro.NumeroDctoCR}), ntMsgAviso);
            continue;
        }
        writer.Escrever(MontarDetalhe(), QStringLiteral("detalhe do documento %1").arg(Registro.NumeroDctoCR));
        FValorTotalTitulos += Registro.ValorCR;
    }
    writer.Escrever(MontarTrailer(), QStringLiteral("trailer"));
    nDMConexao().Executar(QStringLiteral("update CAIXACONTA set NUMEROARQREM = ? where CODIGOCAIXACONTA = ?"),
                          {FSeqArquivo, conta});
}

QString TTarvoRemDestUniprime400::MontarHeader()
{
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("0") + QStringLiteral("1") + QStringLiteral("REMESSA") + QStringLiteral("01") +
           F::Texto(QStringLiteral("COBRANCA"), 15) + F::Brancos(20) + textoUniprime(r.NomeEscrit, 30) +
           QStringLiteral("084") + F::Texto(QStringLiteral("UNIPRIME"), 15) + F::DDMMAA(Date()) + F::Brancos(8) +
           QStringLiteral("MX") + ForcarTamanhoInt(FSeqArquivo, 7, QStringLiteral("número do arquivo")) +
           F::Brancos(277) + ProximaSequencia();
}

QString TTarvoRemDestUniprime400::MontarDetalhe()
{
    const TnRegistroRemessa& r = Registro;
    const TnParametrosGravar& a = FParametros;
    const bool multa = a.Multa.trimmed() == QStringLiteral("1") || a.Multa.trimmed() == QStringLiteral("2");
    const Decimal juro = r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30);
    QString d;
    d.reserve(400);
    d += QStringLiteral("1") + F::Brancos(19);                                                         // 1-20
    d += QStringLiteral("0");
    d += ForcarTamanhoInt(digitos(a.Carteira), 3, QStringLiteral("carteira"));                         // 22-24
    d += ForcarTamanhoInt(r.NumeroAgencia, 5, QStringLiteral("agência"));                              // 25-29
    d += ForcarTamanhoInt(r.NumeroConta, 7, QStringLiteral("conta"));                                  // 30-36
    d += ForcarTamanhoInt(digitos(r.DigitoConta), 1, QStringLiteral("dígito da conta"));               // 37
    d += F::Brancos(25);                                                                               // 38-62
    d += QStringLiteral("000");                                                                        // 63-65
    d += multa ? QStringLiteral("2") : QStringLiteral("0");                                            // 66
    d += multa ? F::Percentual(r.TaxaMultaConta, 4, QStringLiteral("multa")) : QStringLiteral("0000"); // 67-70
    d += ForcarTamanhoInt(digitos(r.NossoNumero), 11, QStringLiteral("nosso número")) + QStringLiteral("0"); // 71-82
    d += F::Zeros(10);                                                                                 // 83-92
    d += a.TipoCobranca == QStringLiteral("2") ? QStringLiteral("1") : QStringLiteral("2");            // 93
    d += F::Brancos(15);                                                                               // 94-108
    d += QStringLiteral("01");                                                                         // 109-110
    d += ForcarTamanho(r.NumeroDctoCR, 10);                                                            // 111-120
    d += F::DDMMAA(r.DataVctoCR);                                                                      // 121-126
    d += F::Valor(r.ValorCR, 13, QStringLiteral("valor"));                                             // 127-139
    d += QStringLiteral("000") + QStringLiteral("00000");                                              // 140-147
    d += F::TextoCampo(a.EspecieTitulo, 2, QStringLiteral("espécie do título"));                       // 148-149
    d += FAceite ? QStringLiteral("S") : QStringLiteral("N");                                          // 150
    d += F::DDMMAA(r.DataEmissaoCR);                                                                   // 151-156
    d += QStringLiteral("0000");                                                                       // 157-160
    d += F::Valor(juro, 13, QStringLiteral("juros"));                                                  // 161-173
    d += F::DDMMAA(r.DataVctoCR);                                                                      // 174-179
    d += F::Zeros(13) + F::Zeros(13) + F::Zeros(13);                                                   // 180-218
    const QString cli = digitos(r.InscrFederalCli);
    d += cli.size() == 14 ? QStringLiteral("02") : QStringLiteral("01");                              // 219-220
    d += ForcarTamanhoInt(cli, 14, QStringLiteral("CNPJ/CPF do cliente"));                             // 221-234
    d += textoUniprime(r.RazaoSocialCliente, 40);                                                      // 235-274
    d += textoUniprime(r.LogradCliente + r.EnderecoCliente + QString::number(r.NumEnderCliente), 30);  // 275-304
    d += textoUniprime(r.ComplEnderCliente, 10);                                                       // 305-314
    d += textoUniprime(r.BairroEnderCliente, 12);                                                      // 315-326
    d += ForcarTamanhoInt(digitos(TirarMascaraCEP(r.CEPEnderCliente)), 8, QStringLiteral("CEP do cliente")); // 327-334
    d += F::Brancos(60);                                                                               // 335-394
    d += ProximaSequencia();
    return d;
}

QString TTarvoRemDestUniprime400::MontarTrailer()
{
    return QStringLiteral("9") + F::Brancos(393) + ProximaSequencia();
}
