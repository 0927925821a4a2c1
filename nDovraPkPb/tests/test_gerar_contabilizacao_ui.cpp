// Accounting generation of the transactions module: the panel's rules, the
// office and period checks, and the debit/credit check of the stored
// postings with its question and conference report.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteGerarContabilizacao.h"


namespace {

TEST_F(TesteGerarContabilizacaoDovra, SimMostraAConferenciaEPara)
{
    m_dp->Param("pGerar").SetValue("1;3;4");
    // "Não" to each unbalanced kind: the run may go on.
    Dlg().Responder(1);
    Dlg().Responder(1);
    EXPECT_NO_THROW(m_dp->ValidarDado());
    EXPECT_EQ(Dlg().Perguntas,
              QStringList({"Pagamento - Existe divergência entre valores de débito e crédito, deseja verificar?",
                           "Movimentação - Existe divergência entre valores de débito e crédito, deseja verificar?"}));
    // "Sim": the conference of every chosen kind, then a silent stop.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("conferencia.pdf");
    Dlg().Responder(0);
    Dlg().ResponderTexto(pdf);
    EXPECT_THROW(m_dp->ValidarDado(), EAbort);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));

    TnDovraRRConferenciaLctoContabil r;
    r.SetParam("pCodigoEscrit", "1");
    r.SetParam("pDataInicial", "01/04/2024");
    r.SetParam("pDataFinal", "30/04/2024");
    r.SetParam("pTipo", "1;3;4");
    EXPECT_EQ(r.MontarLinhas(), (QList<QStringList>{{"Pagamento", "5", "100,00", "0,00"}, {"Movimentação", "7", "10,00", "0,00"}}));
}

} // namespace
