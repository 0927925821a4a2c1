#include "remittance/TarvoRemDestCNAB400Linha_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include <QFileInfo>
#include <QSet>
#include <vector>

void TTarvoRemDestCNAB400Linha::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo,
                                    const QString& ATipoCobranca, const QDate& ADataBaixa)
{
    VerificarArgumentosRetorno(ATipoCobranca);
    const QString arquivo = QFileInfo(ACaminhoArquivo).fileName();
    const QString banco = QString::number(BancoRetorno()).rightJustified(3, u'0');

    // One pass over the file: a field that does not convert stops the
    // reading before anything is posted.
    std::vector<TnDetalheRetorno400> detalhes;
    QList<qint64> chaves;
    QSet<qint64> vistas;
    PercorrerRetorno400(ACaminhoArquivo, banco, nullptr, [&](const TnLinhaRetorno& ln) {
        TnDetalheRetorno400 d;
        d.Linha = ln.Numero();
        LerNossoNumero(ln, ATipoCobranca, d.NossoNumero, d.Chave);
        d.Ocorrencia = ln.Pos(109, 110);
        d.Data = ln.DataDDMMAA(111, 116, QStringLiteral("data do crédito"));
        d.ValorTitulo = ln.Valor(153, 165, QStringLiteral("valor do título"));
        d.Abatimento = ln.Valor(228, 240, QStringLiteral("abatimento"));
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
        CarregarContasReceber(chaves, CaixasContaBanco(BancoRetorno()), ACodigoEscrit);

    for (const TnDetalheRetorno400& d : detalhes) {
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        r.CodigoBanco = CodigoBancoLinha();
        r.NossoNumero = d.NossoNumero;
        const auto it = contas.constFind(d.Chave);
        if (it == contas.constEnd()) {
            r.ValorCR = ValorNaoLocalizado(d);
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            Adicionar(false);
            continue;
        }
        const TnMapperContaReceberRetorno& c = *it;
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        AtribuirContaReceber(r, c);
        r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : d.Data;
        if (d.Pago > Decimal(0)) {
            AplicarPagamento(r, c.ValorCR, d.Pago, d.Juro, d.Desconto, d.Abatimento);
        } else {
            // Nothing paid: listed, never posted.
            r.ValorCR = Decimal(0);
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            SetMensagem(QStringLiteral("%1, linha %2: ocorrência %3 do documento %4 sem valor pago; não baixado.")
                            .arg(arquivo).arg(d.Linha).arg(d.Ocorrencia, c.NumeroDctoCR),
                        ntMsgInformacao);
        }
        Adicionar(false);
    }
    InserirRecebimentos();
}
