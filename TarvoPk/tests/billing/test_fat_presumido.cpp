// Presumed billing: the list of open variable services, its total, the two
// sheets and what the invoice generation receives.
#include "ApoioTesteFatPresumido.h"

namespace {

// Exercises presumed billing through the process object p of the shared fixture. Services are
// ticked by their index in the list and feed a signed total; a run then either changes sheet or
// hands the ticked services to the invoice module, depending on the current page and on that
// total. The invoice module has its own parameters and messages, so the tests also check what
// passes between the two objects in each direction.
TEST_F(FatPresumidoTeste, ListaComSinalETotal)
{
    // The remark closes each line, so a service without one ends in a space. A discount is shown
    // in parentheses.
    EXPECT_EQ(Textos(), (QStringList{"01/03/2024 - 0001 Honorários - 30,00 Horas", "02/03/2024 - 0002 Desconto - (50,00) ",
                                     "03/03/2024 - 0003 Reembolso - 1.234,56 "}));
    EXPECT_EQ(p->TextoTotal(), QStringLiteral("0,00"));
    p->Marcar(1, true);
    // The discount's row holds a positive 50.00; it is the total that subtracts it. Adding the
    // third service then gives -50,00 + 1.234,56 = 1.184,56.
    EXPECT_EQ(p->TextoTotal(), QStringLiteral("-50,00"));
    p->Marcar(2, true);
    EXPECT_EQ(p->TextoTotal(), QStringLiteral("1.184,56"));
}

TEST_F(FatPresumidoTeste, TotalZeroPedeSelecaoESelecaoSoMudaDeFolha)
{
    // a service of 50,00 and a discount of 50,00 cancel out
    Variavel(1, QDate(2024, 3, 5), 1, "1.00", "50.00", "50.00");
    // The list has to be loaded again before index 3 exists: the new service comes after the three
    // of the fixture.
    p->SelecionarServicoVariavel();
    p->Marcar(1, true);
    p->Marcar(3, true);
    EXPECT_EQ(p->TextoTotal(), QStringLiteral("0,00"));
    p->SetPagina(TTarvoDPGerarFatPresumido::GeracaoNotaFiscal);
    // A total of zero counts as nothing selected, even with two services ticked. The run warns and
    // returns to the selection sheet, yet still returns true.
    EXPECT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso), QStringList{QStringLiteral("Selecione os serviços para gerar a nota fiscal.")});
    EXPECT_EQ(p->Pagina(), TTarvoDPGerarFatPresumido::Selecao);

    p->Marcar(3, false);
    // The total is now -50,00, which is accepted. Starting from the selection sheet, this run only
    // moves on to the invoice sheet.
    EXPECT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(p->Pagina(), TTarvoDPGerarFatPresumido::GeracaoNotaFiscal);
    EXPECT_EQ(p->cdsServicosSelecionados(), nullptr);  // the invoice generation was not run
}

TEST_F(FatPresumidoTeste, EscritorioLimpaSerieENumeroDaNota)
{
    TTarvoDPGerarNotaFiscal* nota = p->DMGerarNota();
    ASSERT_NE(nota, nullptr);
    nota->Param(QStringLiteral("pSerie")).SetAsString(QStringLiteral("A"));
    nota->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("7"));
    // Changing the office here also reaches the invoice module: it receives the new office and
    // loses the series and number set above, and the list is loaded again.
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("2"));
    EXPECT_TRUE(nota->Param(QStringLiteral("pSerie")).GetAsString().isEmpty());
    EXPECT_TRUE(nota->Param(QStringLiteral("pNumeroInicialNota")).GetAsString().isEmpty());
    EXPECT_EQ(nota->Param(QStringLiteral("pCodigoEscrit")).GetAsString(), QStringLiteral("2"));
    EXPECT_TRUE(p->Itens().isEmpty());  // office 2 has none
    for (const char* n : {"pDataInicial", "pGerarValorServicoFixo", "pPorcentagem", "pCliente", "pServico", "pCodigoEscrit"})
        EXPECT_FALSE(nota->Param(QString::fromLatin1(n)).Visible) << n;
}

TEST_F(FatPresumidoTeste, ServicosEntreguesANotaEMensagensDevolvidas)
{
    // All three together give 30,00 - 50,00 + 1.234,56 = 1.214,56, which is not zero, so the run
    // gets past the selection check.
    p->Marcar(0, true);
    p->Marcar(1, true);
    p->Marcar(2, true);
    p->SetPagina(TTarvoDPGerarFatPresumido::GeracaoNotaFiscal);
    // a cash remark naming an unknown field: the invoice generation stops
    // with a message of its own list, which comes back to this one
    p->DMGerarNota()->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("1"));
    p->DMGerarNota()->Param(QStringLiteral("pObservacaoCaixa")).SetAsString(QStringLiteral("[XYZ]"));
    EXPECT_FALSE(p->ExecutarProcesso());
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgErro).contains(QStringLiteral("Campo Observação Caixa não encontrou o campo desejado!")));
    // The messages are moved rather than copied: the invoice module's list ends up empty.
    EXPECT_TRUE(p->DMGerarNota()->MsgTree().Itens().isEmpty());
    // The dataset handed over can still be read after the failed run. The discount travels in it
    // as a positive 50.00.
    TnClientDataSet* ds = p->cdsServicosSelecionados();
    ASSERT_NE(ds, nullptr);
    QStringList linhas;
    for (ds->First(); !ds->Eof(); ds->Next())
        linhas << QStringLiteral("%1 %2 %3x%4=%5 %6 %7")
                      .arg(ds->FieldByName(QStringLiteral("CODIGOCLIENTE"))->AsInteger())
                      .arg(ds->FieldByName(QStringLiteral("CODIGOSERVICOESCRIT"))->AsInteger())
                      .arg(ds->FieldByName(QStringLiteral("QTDADESERVVAR"))->AsDecimal().toString(2),
                           ds->FieldByName(QStringLiteral("VALORUNITSERVVAR"))->AsDecimal().toString(2),
                           ds->FieldByName(QStringLiteral("VALORTOTALSERVVAR"))->AsDecimal().toString(2),
                           ds->FieldByName(QStringLiteral("NOMECLIENTE"))->AsString(),
                           ds->FieldByName(QStringLiteral("OBSERVSERVVAR"))->AsString());
    EXPECT_EQ(linhas, (QStringList{"10 1 1.50x20.00=30.00 Alfa Ltda Horas", "10 2 1.00x50.00=50.00 Alfa Ltda ",
                                   "10 3 1.00x1234.56=1234.56 Alfa Ltda "}));
}

} // namespace
