// An office's transaction opened for editing in the work area by a caller
// that does not link it (the work area's hook).
#include "ApoioTesteAreaTrabalho.h"
#include "core/nExceptions.h"
#include "transacoes/AbrirTransacaoAreaTrabalho.h"

namespace {

TEST_F(TesteAreaTrabalho, GanchoAbreATransacaoNaAbaDaAreaDeTrabalho)
{
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 9}, {"DATAACERTO", QDate(2024, 3, 10)}, {"TIPOACERTO", 1},
                            {"FINALIDADEACERTO", 2}, {"ORIGEMDADO", 2},
                            {"DATAHORAALTERACAO", QDateTime(QDate(2024, 3, 10), QTime(9, 0))}});
    ASSERT_TRUE(nExecutarGancho(GanchoAbrirTransacaoAreaTrabalho, 1, 9, QDate(2024, 3, 15)));
    // The work area the user sees (its named instance), the transaction in
    // its tab, under its operation type.
    auto* area = dynamic_cast<TnDovraDPAreaTrabalho*>(PegarDM(QStringLiteral("TnDovraDPAreaTrabalho")));
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->Abas().size(), 1u);
    EXPECT_EQ(area->Abas()[0].Caption, QStringLiteral("Pagamento"));
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(area->Abas()[0].Processo);
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp->Transacao().CodigoTransacao, 9);
    EXPECT_EQ(dp->FinalidadeAcerto(), 2);

    // A transaction that does not exist is named; nothing more opens.
    QString erro;
    try {
        nExecutarGancho(GanchoAbrirTransacaoAreaTrabalho, 1, 10, QDate(2024, 3, 15));
    } catch (const EnException& e) {
        erro = e.Message();
    }
    EXPECT_EQ(erro, QStringLiteral("A transação 10 do escritório 1 não existe."));
    EXPECT_EQ(area->Abas().size(), 1u);
    DestruirDM(QStringLiteral("TnDovraDPAreaTrabalho"));
}

} // namespace
