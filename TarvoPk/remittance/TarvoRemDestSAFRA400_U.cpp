#include "remittance/TarvoRemDestSAFRA400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QFileInfo>
#include <QSet>
#include <vector>

static const TnRegistroDestinoRemessa<TTarvoRemDestSAFRA400> registroSafra400("TTarvoRemDestSAFRA400");

using TnRemessaUtils::ForcarTamanho;
using TnRemessaUtils::ForcarTamanhoInt;

namespace {

using F = TTarvoRemDestCNAB400;

// Text without accents, upper case, made `largura` long.
QString textoSafra(const QString& t, int largura) { return ForcarTamanho(LimparAcentuacao(t).toUpper(), largura); }

QString digitos(const QString& t) { return LimparStrToInteger(t, QStringLiteral("0")); }

} // namespace

QStringList TTarvoRemDestSAFRA400::OcorrenciasLiquidacaoSafra()
{
    return {QStringLiteral("06")};
}

QString TTarvoRemDestSAFRA400::ProximaSequencia() { return ForcarTamanhoInt(++FSeqRegistro, 6, QStringLiteral("sequência")); }

// ------------------------------------------------------------------ remittance

void TTarvoRemDestSAFRA400::GravarComRecord()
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
    // The file number of the rows' own cash account.
    const int conta = Registro.CodigoCaixaConta;
    const QVariant lido = nDMSQLDataSet().PegarValorCampo(QStringLiteral("CAIXACONTA"), QStringLiteral("NUMEROARQREM"),
                                                          TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {conta}));
    FSeqArquivo = int((lido.isNull() ? 0 : lido.toLongLong()) + 1);
    AbrirArquivo(FParametros.CaminhoArquivo);
    TnFileWriterPadrao writer(*this);
    writer.Escrever(MontarHeader(), QStringLiteral("header"));
    int detalhes = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        LerRegistroAtual();
        const QString nn = Registro.NossoNumero.trimmed();
        if (nn.isEmpty() || nn == QStringLiteral("0")) {
            SetMensagem(FormatarTexto(TarvoSGerarRemessaNossoNumero(), {Registro.NumeroDctoCR}), ntMsgAviso);
            continue;
        }
        writer.Escrever(MontarDetalhe(), QStringLiteral("detalhe do documento %1").arg(Registro.NumeroDctoCR));
        FValorTotalTitulos += Registro.ValorCR;
        ++detalhes;
    }
    writer.Escrever(MontarTrailer(detalhes), QStringLiteral("trailer"));
    nDMConexao().Executar(QStringLiteral("update CAIXACONTA set NUMEROARQREM = ? where CODIGOCAIXACONTA = ?"),
                          {FSeqArquivo, conta});
}

QString TTarvoRemDestSAFRA400::MontarHeader()
{
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("0") + QStringLiteral("1") + QStringLiteral("REMESSA") + QStringLiteral("01") +
           QStringLiteral("COBRANCA") + F::Brancos(7) + ForcarTamanhoInt(r.NumeroAgencia, 5, QStringLiteral("agência")) +
           ForcarTamanhoInt(r.NumeroConta, 8, QStringLiteral("conta")) +
           ForcarTamanhoInt(digitos(r.DigitoConta), 1, QStringLiteral("dígito da conta")) + F::Brancos(6) +
           textoSafra(r.NomeEscrit, 30) + QStringLiteral("422") + QStringLiteral("BANCO SAFRA") + F::Brancos(4) +
           F::DDMMAA(Date()) + F::Brancos(291) + ForcarTamanhoInt(FSeqArquivo, 3, QStringLiteral("número do arquivo")) +
           ProximaSequencia();
}

QString TTarvoRemDestSAFRA400::MontarDetalhe()
{
    const TnRegistroRemessa& r = Registro;
    const TnParametrosGravar& a = FParametros;
    const QString escrit = digitos(r.InscrFederal);
    const Decimal juro = r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30);
    QString d;
    d.reserve(400);
    d += QStringLiteral("1");
    d += escrit.size() == 11 ? QStringLiteral("01") : QStringLiteral("02");
    // Zero-filled on the right, as the layout has it.
    d += F::NumCampoDireita(escrit, 14, QStringLiteral("CNPJ/CPF do escritório"));                     // 4-17
    d += ForcarTamanhoInt(r.NumeroAgencia, 5, QStringLiteral("agência"));                              // 18-22
    d += ForcarTamanhoInt(r.NumeroConta, 8, QStringLiteral("conta"));                                  // 23-30
    d += ForcarTamanhoInt(digitos(r.DigitoConta), 1, QStringLiteral("dígito da conta"));               // 31
    d += F::Brancos(6) + F::Brancos(25);
    d += ForcarTamanhoInt(digitos(r.NossoNumero), 9, QStringLiteral("nosso número"));                  // 63-71
    d += F::Brancos(30);
    d += QStringLiteral("0") + QStringLiteral("00") + QStringLiteral(" ");
    d += ForcarTamanhoInt(digitos(a.ProtestoDias), 2, QStringLiteral("dias de protesto"));             // 106-107
    d += a.TipoCobranca == QStringLiteral("2") ? QStringLiteral("1") : QStringLiteral("2");            // 108
    d += QStringLiteral("01");
    d += ForcarTamanho(r.NumeroDctoCR, 10);                                                            // 111-120
    d += F::DDMMAA(r.DataVctoCR);
    d += F::Valor(r.ValorCR, 13, QStringLiteral("valor"));                                             // 127-139
    d += QStringLiteral("422");
    d += ForcarTamanhoInt(r.NumeroAgencia, 5, QStringLiteral("agência"));                              // 143-147
    d += F::TextoCampo(a.EspecieTitulo, 2, QStringLiteral("espécie do título"));                       // 148-149
    d += FAceite ? QStringLiteral("S") : QStringLiteral("N");
    d += F::DDMMAA(r.DataEmissaoCR);                                                                   // 151-156
    d += QStringLiteral("01") + QStringLiteral("01");
    d += F::Valor(juro, 13, QStringLiteral("juros"));                                                  // 161-173
    d += F::Zeros(6) + F::Zeros(39);
    d += r.TipoInscrCli == 1 ? QStringLiteral("01") : QStringLiteral("02");                            // 219-220
    d += ForcarTamanhoInt(digitos(r.InscrFederalCli), 14, QStringLiteral("CNPJ/CPF do cliente"));      // 221-234
    d += textoSafra(r.RazaoSocialCliente, 40);                                                         // 235-274
    d += textoSafra(r.LogradCliente + r.EnderecoCliente + QString::number(r.NumEnderCliente), 30);      // 275-304
    d += textoSafra(r.ComplEnderCliente, 10);                                                          // 305-314
    d += textoSafra(r.BairroEnderCliente, 10);                                                         // 315-324
    d += F::Brancos(2);
    d += ForcarTamanhoInt(digitos(TirarMascaraCEP(r.CEPEnderCliente)), 8, QStringLiteral("CEP do cliente"));
    d += textoSafra(r.NomeMunic, 15);                                                                  // 335-349
    d += ForcarTamanho(r.SiglaEstado, 2);                                                              // 350-351
    d += F::Brancos(30) + F::Brancos(7);
    d += ForcarTamanhoInt(r.CodigoBanco, 3, QStringLiteral("banco"));                                  // 389-391
    d += ForcarTamanhoInt(FSeqArquivo, 3, QStringLiteral("número do arquivo"));                        // 392-394
    d += ProximaSequencia();
    return d;
}

QString TTarvoRemDestSAFRA400::MontarTrailer(int detalhes)
{
    return QStringLiteral("9") + F::Brancos(367) + ForcarTamanhoInt(detalhes, 8, QStringLiteral("quantidade")) +
           F::Valor(FValorTotalTitulos, 15, QStringLiteral("valor total")) +
           ForcarTamanhoInt(FSeqArquivo, 3, QStringLiteral("número do arquivo")) + ProximaSequencia();
}

// ------------------------------------------------------------------ return

namespace {

struct TDetalheSafra {
    int Linha = 0;
    QString NossoNumero;
    qint64 Chave = 0;
    QString Ocorrencia;
    QDate Data;
    Decimal Desconto, Abatimento, Pago, Juro;
};

} // namespace

void TTarvoRemDestSAFRA400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString&,
                                const QDate& ADataBaixa)
{
    const QString arquivo = QFileInfo(ACaminhoArquivo).fileName();
    std::vector<TDetalheSafra> detalhes;
    QList<qint64> chaves;
    QSet<qint64> vistas;
    F::PercorrerRetorno400(ACaminhoArquivo, QStringLiteral("422"), nullptr, [&](const TnLinhaRetorno& ln) {
        TDetalheSafra d;
        d.Linha = ln.Numero();
        d.NossoNumero = ln.Pos(127, 135);
        d.Chave = ln.Inteiro(127, 135, QStringLiteral("nosso número"));
        d.Ocorrencia = ln.Pos(109, 110);
        d.Data = ln.DataDDMMAA(296, 301, QStringLiteral("data do crédito"));
        d.Abatimento = ln.Valor(228, 240, QStringLiteral("abatimento"));
        // Amounts of 13 digits (9(11)V99) as the bank's manual has them.
        d.Desconto = ln.Valor(241, 253, QStringLiteral("desconto"));
        d.Pago = ln.Valor(254, 266, QStringLiteral("valor pago"));
        d.Juro = ln.Valor(267, 279, QStringLiteral("juros"));
        if (!vistas.contains(d.Chave)) {
            vistas.insert(d.Chave);
            chaves << d.Chave;
        }
        detalhes.push_back(std::move(d));
    });
    if (detalhes.empty()) return;

    // Only the receivables of the bank's cash accounts answer.
    const QHash<qint64, TnMapperContaReceberRetorno> contas =
        F::CarregarContasReceber(chaves, F::CaixasContaBanco(422), ACodigoEscrit);

    const QStringList liquidacoes = OcorrenciasLiquidacaoSafra();
    for (const TDetalheSafra& d : detalhes) {
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        r.NossoNumero = d.NossoNumero;
        const auto it = contas.constFind(d.Chave);
        if (it == contas.constEnd() || d.Pago <= Decimal(0) || (!d.Data.isValid() && !ADataBaixa.isValid())) {
            r.ValorCR = d.Pago;
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            Adicionar(false);
            continue;
        }
        const TnMapperContaReceberRetorno& c = *it;
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        r.CodigoBanco = 422;
        r.DigitoAgencia = QStringLiteral("0");
        F::AtribuirContaReceber(r, c);
        r.TarifaBancaria = Decimal(0);
        r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : d.Data;
        F::AplicarPagamento(r, c.ValorCR, d.Pago, d.Juro, d.Desconto, d.Abatimento);
        if (!liquidacoes.contains(d.Ocorrencia)) F::RecusarOcorrencia(*this, arquivo, d.Linha, d.Ocorrencia, c.NumeroDctoCR);
        Adicionar(false);
    }
    F::InserirRecebimentos(*this);
}
