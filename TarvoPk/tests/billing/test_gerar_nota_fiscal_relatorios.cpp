// The invoice generation run: the reports offered at its end.
#include "ApoioTesteGerarNota.h"

using namespace apoio_gerar_nota;

namespace {

// Reports of the invoice menu, for the report offer (resources beside this
// file): they note that they ran.
class TTarvoRRNotaTeste : public TnDMPowerParam {
public:
    void Executar() override { Msg(ntMsgInformacao, QStringLiteral("Relatório executado")); }
};
class TTarvoRRReciboTeste : public TnDMPowerParam {};
class TTarvoRRClienteTeste : public TnDMPowerParam {};
class TTarvoRRNotaOutroModuloTeste : public TnDMPowerParam {};
N_REGISTRAR_CLASSE(TTarvoRRNotaTeste);
N_REGISTRAR_CLASSE(TTarvoRRReciboTeste);
N_REGISTRAR_CLASSE(TTarvoRRClienteTeste);
N_REGISTRAR_CLASSE(TTarvoRRNotaOutroModuloTeste);

// ------------------------------------------------------------ report offer
// The entries of the menu "Recibo ou Nota Fiscal" of the registered reports
// (test reports of this program), in the menu's order; the chosen one opens
// with the run's office and invoice range.
TEST_F(GerarNotaTeste, RelatoriosOferecidosAbremComAFaixaDaExecucao)
{
    using Lista = QList<std::pair<QString, QString>>;
    EXPECT_EQ(TDP::RelatoriosOferecidos(), (Lista{{QStringLiteral("Recibo Teste"), QStringLiteral("actTTarvoRRReciboTeste")},
                                                  {QStringLiteral("Notas Emitidas Teste"), QStringLiteral("actTTarvoRRNotaTeste")}}));
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    for (int e : {1, 2, 3}) {
        Escritorio(e);
        Contrato(e, 10);
        Contrato(e, 20);
        Fixo(e, 10, 1, "100.00");
        Fixo(e, 20, 1, "100.00");
    }
    TnDMPowerParam* mostrado = nullptr;
    TDP::OnMostrarRelatorio = [&](TnDMPowerParam& r) { mostrado = &r; };
    auto valor = [&](const char* nome) { return mostrado->Param(QString::fromLatin1(nome)).GetAsString(); };
    // Office 1: the second entry takes the series and the numbers 1 to 2.
    TDP* dp = Processo(1);
    dp->ModoTeste = false;
    Dlg().Responder(1);
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_NE(mostrado, nullptr);
    EXPECT_EQ(mostrado->ClassName(), QStringLiteral("TTarvoRRNotaTeste"));
    EXPECT_EQ(valor("pCodigoEscrit"), QStringLiteral("1"));
    EXPECT_EQ(valor("pSerieNota"), QStringLiteral("A"));
    EXPECT_EQ(valor("pNotaInicial"), QStringLiteral("1"));
    EXPECT_EQ(valor("pNotaFinal"), QStringLiteral("2"));
    EXPECT_EQ(mostrado->Param(QStringLiteral("pDataEmissao")).GetAsDate(), QDate(2024, 3, 15));
    EXPECT_EQ(valor("pListarImpostos"), QStringLiteral("2"));   // not empty: kept
    EXPECT_EQ(valor("pQuantItensNota"), QStringLiteral("1"));
    // The fake report writes nothing and says its own line: nothing beside it.
    EXPECT_EQ(mostrado->MsgTree().Textos(ntMsgInformacao), QStringList{QStringLiteral("Relatório executado")});
    // Office 2: the first entry takes the issue date as its period.
    mostrado = nullptr;
    dp = Processo(2);
    dp->ModoTeste = false;
    Dlg().Responder(0);
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_NE(mostrado, nullptr);
    EXPECT_EQ(mostrado->ClassName(), QStringLiteral("TTarvoRRReciboTeste"));
    EXPECT_EQ(mostrado->Param(QStringLiteral("pDataInicial")).GetAsDate(), QDate(2024, 3, 15));
    EXPECT_EQ(mostrado->Param(QStringLiteral("pDataFinal")).GetAsDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(mostrado->Param(QStringLiteral("pSerieNota")).IsNull());
    // Office 3: the user cancels the chooser: no report.
    mostrado = nullptr;
    dp = Processo(3);
    dp->ModoTeste = false;
    Dlg().ResponderTexto(QString(), false);
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(mostrado, nullptr);
    EXPECT_EQ(Dlg().Perguntas, (QStringList{QStringLiteral("Relatórios"), QStringLiteral("Relatórios"), QStringLiteral("Relatórios")}));
}

} // namespace
