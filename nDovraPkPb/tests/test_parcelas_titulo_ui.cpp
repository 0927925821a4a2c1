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
        m_form.reset();
        m_guarda.reset();
        TnListaTitulos::Destruir();
        TnTesteBanco::TearDown();
    }
    // The dialog over the list, with its form (null when either failed).
    TnFrmPowerParam* Abrir()
    {
        m_form.reset();
        m_guarda.reset();
        m_dp = CriarDMNovoComo<TnDovraDPDetalhamentoTitulo>(QStringLiteral("TnDovraDPDetalhamentoTitulo"));
        if (!m_dp) return nullptr;
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_form.reset(CriarForm(m_dp));
        return qobject_cast<TnFrmPowerParam*>(m_form.get());
    }
    TnDovraDPDetalhamentoTitulo* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    std::unique_ptr<QDialog> m_form;
    // The title list of a document of person 7 issued on 5 January, its
    // first instalment due on the 31st.
    static void Documento(int tipo, const char* total, int parcelas)
    {
        TnListaTitulos& l = TnListaTitulos::GetInstance();
        l.Clear();
        l.TipoTitulo = tipo;
        l.CodigoEscrit = 1;
        l.CodigoPessoaFin = 7;
        l.DataEmissao = QDate(2025, 1, 5);
        l.PrimeiroVencimento = QDate(2025, 1, 31);
        l.ValorTotal = D(total);
        l.QuantidadeParcelas = parcelas;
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
        Documento(c.tipo, "100.00", 2);
        TnFrmPowerParam* f = Abrir();
        ASSERT_NE(f, nullptr);
        QLabel* rotulo = f->RotuloDoParametro(QStringLiteral("pCodigoPessoaFin"));
        ASSERT_NE(rotulo, nullptr);
        EXPECT_EQ(rotulo->text().remove(QStringLiteral(" *")), QString::fromLatin1(c.rotulo));
    }
}

// The instalments are generated as the dialog opens (the framework's modal
// display runs it) and again on "Executar"; they are stored only once it
// closes, so its log says that instead of "Nenhum registro alterado.".
TEST_F(TesteDialogoParcelasForm, LogDizQueAsParcelasSaoGravadasAoFechar)
{
    Documento(2, "300.00", 3);
    TnFrmPowerParam* f = Abrir();
    ASSERT_NE(f, nullptr);
    TnDovraDPDetalhamentoTitulo* dp = m_dp;
    const QStringList esperado{
        QStringLiteral("Parcelas geradas: confira vencimentos e valores; elas são gravadas ao fechar esta janela.")};
    ASSERT_TRUE(dp->ExecutarProcesso());   // as the modal display opens it
    EXPECT_EQ(dp->MsgTree().TodosTextos(), esperado);
    ASSERT_TRUE(f->Executar());            // "Executar"
    EXPECT_EQ(dp->MsgTree().TodosTextos(), esperado);
    EXPECT_EQ(dp->CdsParcela->RecordCount(), 3);
}

} // namespace
