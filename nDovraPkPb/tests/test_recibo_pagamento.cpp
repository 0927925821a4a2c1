// The receipt of payments of payables: which payments the parameters select,
// the amounts shown, and the PDF with one receipt a page.
#include "ApoioTesteReciboPagamento.h"

namespace {

TEST_F(TesteReciboPagamento, UmPagamentoOuOsDeUmAcerto)
{
    struct Caso { QString acerto, cab, pagar, baixa; QStringList datas; };
    const Caso casos[] = {
        {{}, "8", "2", "1", {"01/03/2025"}},                  // the payment of the grid's row
        {{}, "8", "2", "2", {"02/03/2025"}},
        {"30", {}, {}, {}, {"01/03/2025", "02/03/2025"}},     // every payment of the settlement
        {"31", {}, {}, {}, {"03/03/2025"}},
        {"32", {}, {}, {}, {}},                               // none
        {{}, "8", "2", "9", {}},
    };
    for (const Caso& c : casos) {
        TTarvoRRReciboTransacaoPagamento r;
        Parametros(r, c.acerto, c.cab, c.pagar, c.baixa);
        QStringList datas;
        for (const TnReciboPagamento& p : r.MontarRecibos()) datas << p.Data;
        EXPECT_EQ(datas, c.datas) << c.acerto.toStdString() << "/" << c.baixa.toStdString();
    }
    TTarvoRRReciboTransacaoPagamento r;
    Parametros(r, {}, "8", "2", "1");
    const QList<TnReciboPagamento> recibos = r.MontarRecibos();
    ASSERT_EQ(recibos.size(), 1);
    EXPECT_EQ(recibos[0].Escritorio, QStringLiteral("Contábil Um"));
    EXPECT_EQ(recibos[0].Favorecido, QStringLiteral("7 - Fornecedor Sete"));
    EXPECT_EQ(recibos[0].Documento, QStringLiteral("8/2 (NF 455)"));
    EXPECT_EQ(recibos[0].Valor, QStringLiteral("20,00"));
    EXPECT_EQ(recibos[0].Multa, QStringLiteral("1,50"));
    EXPECT_EQ(recibos[0].Juro, QStringLiteral("0,25"));
    EXPECT_EQ(recibos[0].Desconto, QStringLiteral("0,75"));
    // 20.00 + 1.50 + 0.25 - 0.75
    EXPECT_EQ(recibos[0].Total, QStringLiteral("21,00"));
    EXPECT_EQ(recibos[0].Historico, QStringLiteral("Pagamento 1"));
}

} // namespace
