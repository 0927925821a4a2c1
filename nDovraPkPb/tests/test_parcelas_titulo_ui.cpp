// The instalment dialog on its form: the person is named as the titles'
// kind has it (a payable's supplier, a receivable's client).
#include "nTestes.h"
#include "transacoes/ListaTitulos.h"
#include "core/nRegistro.h"
#include "pagar/nDovraDPDetalhamentoTitulo_U.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QDialog>
#include <QLabel>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteDialogoParcelasForm : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
    }
    void TearDown() override
    {
        TnListaTitulos::Destruir();
        TnTesteBanco::TearDown();
    }
};

TEST_F(TesteDialogoParcelasForm, PessoaNomeadaPeloTipoDosTitulos)
{
    const struct {
        int tipo;
        const char* rotulo;
    } casos[] = {{2, "Fornecedor"}, {1, "Cliente"}, {2, "Fornecedor"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        TnListaTitulos& l = TnListaTitulos::GetInstance();
        l.Clear();
        l.TipoTitulo = c.tipo;
        l.CodigoEscrit = 1;
        l.CodigoPessoaFin = 7;
        l.DataEmissao = QDate(2025, 1, 5);
        l.PrimeiroVencimento = QDate(2025, 1, 31);
        l.ValorTotal = D("100.00");
        l.QuantidadeParcelas = 2;
        auto* dp = CriarDMNovoComo<TnDovraDPDetalhamentoTitulo>(QStringLiteral("TnDovraDPDetalhamentoTitulo"));
        ASSERT_NE(dp, nullptr);
        TnDMGuard guarda(dp);
        std::unique_ptr<QDialog> d(CriarForm(dp));
        auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
        ASSERT_NE(f, nullptr);
        QLabel* rotulo = f->RotuloDoParametro(QStringLiteral("pCodigoPessoaFin"));
        ASSERT_NE(rotulo, nullptr);
        EXPECT_EQ(rotulo->text().remove(QStringLiteral(" *")), QString::fromLatin1(c.rotulo));
        d.reset();
    }
}

// The instalments are generated as the dialog opens (the framework's modal
// display runs it) and again on "Executar"; they are stored only once it
// closes, so its log says that instead of "Nenhum registro alterado.".
TEST_F(TesteDialogoParcelasForm, LogDizQueAsParcelasSaoGravadasAoFechar)
{
    TnListaTitulos& l = TnListaTitulos::GetInstance();
    l.Clear();
    l.TipoTitulo = 2;
    l.CodigoEscrit = 1;
    l.CodigoPessoaFin = 7;
    l.DataEmissao = QDate(2025, 1, 5);
    l.PrimeiroVencimento = QDate(2025, 1, 31);
    l.ValorTotal = D("300.00");
    l.QuantidadeParcelas = 3;
    auto* dp = CriarDMNovoComo<TnDovraDPDetalhamentoTitulo>(QStringLiteral("TnDovraDPDetalhamentoTitulo"));
    ASSERT_NE(dp, nullptr);
    TnDMGuard guarda(dp);
    std::unique_ptr<QDialog> d(CriarForm(dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    const QStringList esperado{
        QStringLiteral("Parcelas geradas: confira vencimentos e valores; elas são gravadas ao fechar esta janela.")};
    ASSERT_TRUE(dp->ExecutarProcesso());   // as the modal display opens it
    EXPECT_EQ(dp->MsgTree().TodosTextos(), esperado);
    ASSERT_TRUE(f->Executar());            // "Executar"
    EXPECT_EQ(dp->MsgTree().TodosTextos(), esperado);
    EXPECT_EQ(dp->CdsParcela->RecordCount(), 3);
    d.reset();
}

} // namespace
