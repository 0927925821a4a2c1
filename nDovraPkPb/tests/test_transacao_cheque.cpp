// The cheque dialog of a transaction line, headless: the mode chosen from the
// operation and the line's account, the panel's rules, storing received and
// own cheques, picking stored ones, and the checks on release and on close.
#include "nTestes.h"
#include "transacoes/nDovraDPTransacaoCheque_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/DialogoTransacao.h"
#include "registration/nFormInterface.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "core/nDialogos.h"
#include <memory>

// The linkage has to match the definition, or the test does not link. SetUp calls the function and
// drops the text it returns.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteChequeTransacao : public TnTesteBanco {
protected:
    // Builds the smallest set of rows the dialog needs: one account of each kind the tests use,
    // two persons, one bank with two agencies, and one bank account.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        // 30 cash, 31 cheque account, 32 bank account of person 1's bank account 3.
        Conta(30, 1);
        Conta(31, 3);
        Conta(32, 4);
        // This link is what lets the dialog fix the bank account of an own cheque: account 32
        // leads to person 1 and bank account 3.
        ExecutarOutroDesktop("update DOVRACONTA set CODIGOPESSOACONTA = 1, CODIGOCONTABANC = 3 where CODIGOCONTA = 32");
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritório Um"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 41}, {"NOMEBANCO", "Banco 41"}});
        // Both agencies belong to bank 41 but serve different cheques: 9 is typed for received
        // ones, 5 is reached through bank account 3. The agency on a cheque therefore tells where
        // it came from.
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 9}, {"CODIGOBANCO", 41}, {"NUMEROAGENCIA", 100}});
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 5}, {"CODIGOBANCO", 41}, {"NUMEROAGENCIA", 200}});
        Inserir("PESSOACONTABANC", {{"CODIGOPESSOAFIN", 1}, {"CODIGOCONTABANC", 3}, {"CODIGOAGENCIABANC", 5},
                                    {"NRCONTABANC", "5500"}, {"DGCONTABANC", "4"}});
        // The transaction is shared through GetInstance, so any instance left by an earlier test
        // is dropped before this one starts.
        TTransacao::Destruir();
    }
    void TearDown() override
    {
        // The dialog goes first, while the transaction it works on still exists; the database of
        // the base class is taken down last.
        m_guarda.reset();
        TTransacao::Destruir();
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static void Conta(int codigo, int modalidade)
    {
        Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(codigo)},
                               {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1},
                               {"MODALIDADECONTA", modalidade}});
    }
    // Stores a received cheque directly in the table, past the dialog. Bank, agency and the value
    // of 40.00 are fixed; the number is derived from the code, so cheque 1 has number 901.
    static void ChequeGuardado(int codigo, int status, const QDate& emissao)
    {
        Inserir("DOVRACHEQUE", {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", codigo}, {"CODIGOBANCO", 41}, {"CODIGOAGENCIABANC", 9},
                                {"NUMEROCHEQUE", 900 + codigo}, {"DATAEMISSAO", emissao}, {"VALOR", "40.00"}, {"TIPOCHEQUE", 2},
                                {"NRCONTABANC", "77"}, {"STATUSCHEQUE", status}});
    }
    // The shared transaction with one line of `conta` of that kind.
    TConta& Linha(int finalidade, int codigoTransacao, int tipoChamada, int conta, const char* valor)
    {
        TTransacao& t = TTransacao::GetInstance();
        // Clearing discards the lines of the previous call, so a reference returned earlier must
        // not be used after calling this again.
        t.Clear();
        t.CodigoEscrit = 1;
        t.CodigoTransacao = codigoTransacao;
        t.FinalidadeAcerto = finalidade;
        // The two sides carry opposite signs: purpose 2 gives the origin 1 and the destination -1,
        // any other purpose the reverse.
        t.TipoMovCaixaOrg = finalidade == 2 ? 1 : -1;
        t.TipoMovCaixaDst = -t.TipoMovCaixaOrg;
        t.DataTransacao = QDate(2024, 3, 10);
        // Call type 1 puts the line among the origins, anything else among the destinations. Abrir
        // has to be given the same call type for the dialog to work on this line.
        TConta& c = tipoChamada == 1 ? t.AddOrigem() : t.AddDestino();
        c.SetCodigoConta(conta);
        c.SetValorConta(D(valor));
        return c;
    }
    // Opens the dialog without a form, making the calls a form would make. A closing operation of
    // 0 updates the line's value from the cheques; 1 checks the two against each other.
    TnDovraDPTransacaoCheque& Abrir(int tipoChamada, int tipoMovimento, int operacaoFechar = 0)
    {
        // The old dialog is released before a new one is created, so a test can open several in
        // turn.
        m_guarda.reset();
        m_dp = CriarDMNovoComo<TnDovraDPTransacaoCheque>(QStringLiteral("TnDovraDPTransacaoCheque"));
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->Param("pCodigoEscrit").SetAsInteger(1);
        m_dp->Param("pTipoChamada").SetAsInteger(tipoChamada);
        m_dp->Param("pTipoMovimento").SetAsInteger(tipoMovimento);
        m_dp->Param("pOperacaoFechar").SetAsInteger(operacaoFechar);
        // The parameters above must be set by now: the mode and the panel's rules that the tests
        // read right after Abrir depend on them.
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
        return *m_dp;
    }
    // "name:VR" per cheque parameter (V visible, R required).
    QStringList Regras() const
    {
        QStringList r;
        for (const char* n : {"pCodigoCliente", "pCodigoAgenciaBanc", "pNumeroConta", "pDigConta", "pCodigoConta",
                              "pNumeroChequeDovra", "pValor", "pDataEmissao", "pDataPrevisao", "pNominal", "pDataInicial"}) {
            const TnParamItem& p = m_dp->Param(QString::fromLatin1(n));
            // A parameter that is neither visible nor required is left out, so comparing the whole
            // list also proves which fields the mode hides.
            if (p.Visible || p.Required)
                r << QStringLiteral("%1:%2%3").arg(QString::fromLatin1(n), p.Visible ? "V" : "", p.Required ? "R" : "");
        }
        return r;
    }
    // Lists the cheques in grid order, one code each, with "*" after a selected one: "1*" is
    // cheque 1, picked.
    QStringList Codigos() const
    {
        QStringList r;
        TnClientDataSet* c = m_dp->CdsCheque();
        for (int i = 0; i < c->RecordCount(); ++i)
            r << QStringLiteral("%1%2")
                     .arg(c->ValorNaLinha(i, c->FieldIndex("CODIGOCHEQUE")).toInt())
                     .arg(c->ValorNaLinha(i, c->FieldIndex("SELECIONAR")).toInt() == 1 ? "*" : "");
        return r;
    }
    // Fills in every field a received cheque requires, but does not run the process, so a test can
    // still spoil a field first. The value is text with a decimal comma, as typed by a user.
    void Recebido(const char* valor, int numero)
    {
        m_dp->Param("pCodigoCliente").SetAsInteger(7);
        m_dp->Param("pCodigoAgenciaBanc").SetAsInteger(9);
        m_dp->Param("pNumeroConta").SetAsString("12345");
        m_dp->Param("pDigConta").SetAsString("6");
        m_dp->Param("pNumeroChequeDovra").SetAsInteger(numero);
        m_dp->Param("pValor").SetAsString(valor);
        m_dp->Param("pDataEmissao").SetAsDate(QDate(2024, 3, 10));
        m_dp->Param("pDataPrevisao").SetAsDate(QDate(2024, 4, 10));
    }

    // Usable only while m_guarda holds the same module; after the guard is reset the pointer must
    // not be followed until Abrir sets it again.
    TnDovraDPTransacaoCheque* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteChequeTransacao, RecebimentoEmContaChequeGuardaChequeDeTerceiro)
{
    TConta& linha = Linha(1, 0, 2, 31, "0.00");
    TTransacao& t = TTransacao::GetInstance();
    TConta& origem = t.AddOrigem();
    origem.SetCodigoConta(30);
    origem.SetValorConta(D("150.00"));
    // An origin was added after the line, so the line is made the current one again. The totals
    // are then recalculated, since the dialog takes its suggested value from them.
    t.ContaCurrent = &linha;
    t.RecalcularTotais();
    Abrir(2, 1);
    EXPECT_EQ(m_dp->TipoProcesso(), poCadChequeTerceiro);
    EXPECT_EQ(Regras(), (QStringList{"pCodigoCliente:VR", "pCodigoAgenciaBanc:VR", "pNumeroConta:VR", "pDigConta:V",
                                     "pNumeroChequeDovra:VR", "pValor:VR", "pDataEmissao:VR", "pDataPrevisao:VR", "pNominal:V"}));
    EXPECT_EQ(m_dp->Param("pValor").GetAsDecimal().toString(2), "150.00") << "what the origins still lack";

    // Each required field is asked for.
    EXPECT_EQ(MensagemDe([&] { m_dp->ExecutarProcesso(); }), "Parâmetro 'Cliente/Fornecedor' deve ser informado");
    EXPECT_TRUE(linha.Cheques.isEmpty());
    Recebido("100,00", 11);
    // An agency that is not in the table is refused. Only that field is corrected before the next
    // run, so the refusal must have left the other entries in place.
    m_dp->Param("pCodigoAgenciaBanc").SetAsInteger(99);
    EXPECT_EQ(MensagemDe([&] { m_dp->ExecutarProcesso(); }), TDovraMensagens::AgenciaNaoLocalizada());
    m_dp->Param("pCodigoAgenciaBanc").SetAsInteger(9);
    ASSERT_TRUE(m_dp->ExecutarProcesso());
    ASSERT_EQ(linha.Cheques.size(), 1);
    // The cheque is the line's until the transaction is saved: its log never
    // says that nothing was changed.
    EXPECT_FALSE(m_dp->MsgTree().TodosTextos().contains(QStringLiteral("Nenhum registro alterado.")))
        << m_dp->MsgTree().TodosTextos().join(u'|').toStdString();
    const TnCheque& c = linha.Cheques[0];
    EXPECT_EQ(c.StatusCheque, 1);
    EXPECT_EQ(c.TipoCheque, 2);
    // A received cheque is not drawn on one of the office's own accounts, so it carries no bank
    // account code; the typed number 12345 is kept as text instead.
    EXPECT_EQ(c.CodigoContaBanc, 0);
    EXPECT_EQ(c.CodigoBanco, 41) << "the bank of the agency";
    EXPECT_EQ(c.CodigoPessoaFin, 7);
    EXPECT_EQ(c.NrContaBanc, "12345");
    EXPECT_EQ(c.Valor.toString(2), "100.00");
    EXPECT_FALSE(c.Repassado);
    EXPECT_TRUE(TTransacao::GetInstance().TemAlteracao);
    // Client and dates stay for the next cheque; the rest is cleared and the
    // value suggested again.
    EXPECT_EQ(m_dp->Param("pCodigoCliente").GetAsInteger(), 7);
    EXPECT_EQ(m_dp->Param("pDataPrevisao").GetAsDate(), QDate(2024, 4, 10));
    EXPECT_TRUE(m_dp->Param("pNumeroChequeDovra").IsNull());
    EXPECT_TRUE(m_dp->Param("pCodigoAgenciaBanc").IsNull());
    // 150.00 of the origins less the 100.00 of the cheque just stored.
    EXPECT_EQ(m_dp->Param("pValor").GetAsDecimal().toString(2), "50.00");
    EXPECT_EQ(m_dp->CountCheque(), 1);

    // "Atualizar Valor Conta": the line is worth its cheques.
    m_dp->AoFecharForm();
    // The line started at 0.00 and takes the sum of its cheques, not the 150.00 of the origins.
    EXPECT_EQ(linha.ValorConta.toString(2), "100.00");
}

// A payment out of a bank account writes a cheque of the office's own, so the panel drops client,
// agency and account number and asks for the bank account instead.
TEST_F(TesteChequeTransacao, PagamentoDeContaBancariaEmiteChequeProprio)
{
    TConta& linha = Linha(2, 0, 1, 32, "80.00");
    Abrir(1, 1);
    EXPECT_EQ(m_dp->TipoProcesso(), poCadChequeProprio);
    EXPECT_EQ(Regras(), (QStringList{"pCodigoConta:VR", "pNumeroChequeDovra:VR", "pValor:VR", "pDataEmissao:VR",
                                     "pDataPrevisao:VR", "pNominal:V"}));
    EXPECT_EQ(m_dp->Param("pCodigoConta").GetAsInteger(), 3) << "fixed from the chart";
    EXPECT_FALSE(m_dp->Param("pCodigoConta").Enabled);
    EXPECT_EQ(m_dp->Param("pCodigoPessoaFin").GetAsInteger(), 1);
    m_dp->Param("pNumeroChequeDovra").SetAsInteger(501);
    m_dp->Param("pValor").SetAsString("80,00");
    m_dp->Param("pDataEmissao").SetAsDate(QDate(2024, 3, 10));
    m_dp->Param("pDataPrevisao").SetAsDate(QDate(2024, 3, 30));
    ASSERT_TRUE(m_dp->ExecutarProcesso());
    ASSERT_EQ(linha.Cheques.size(), 1);
    const TnCheque& c = linha.Cheques[0];
    EXPECT_EQ(c.StatusCheque, 6);
    EXPECT_EQ(c.TipoCheque, 1);
    EXPECT_EQ(c.CodigoContaBanc, 3);
    // Agency, number and digit were not typed: they come from the row of person 1's bank account
    // 3, and the bank from agency 5.
    EXPECT_EQ(c.CodigoAgenciaBanc, 5);
    EXPECT_EQ(c.CodigoBanco, 41);
    EXPECT_EQ(c.NrContaBanc, "5500");
    EXPECT_EQ(c.DgContaBanc, "4");
}

TEST_F(TesteChequeTransacao, ChequesGuardadosOferecidosConformeOperacao)
{
    // The four cheques differ in status (1, 3, 2, 1) and issue date, so the lists below show which
    // of them a purpose offers and which a period keeps.
    ChequeGuardado(1, 1, QDate(2024, 3, 1));
    ChequeGuardado(2, 3, QDate(2024, 3, 5));
    ChequeGuardado(3, 2, QDate(2024, 3, 6));
    ChequeGuardado(4, 1, QDate(2024, 3, 8));
    const struct {
        int finalidade, codigo;
        QStringList esperado;
    } casos[] = {
        {2, 0, {"1", "4"}},
        {3, 0, {"1", "2", "4"}},
        {2, 8, {}},   // a stored transaction shows its line's cheques only
    };
    // Purpose 2 offers status 1 only, cheques 1 and 4; purpose 3 adds status 3, cheque 2. Cheque
    // 3, with status 2, is offered in neither case.
    for (const auto& c : casos) {
        Linha(c.finalidade, c.codigo, 1, 31, "40.00");
        Abrir(1, 1);
        EXPECT_EQ(m_dp->TipoProcesso(), poSelecionarCheque);
        EXPECT_EQ(Codigos(), c.esperado) << c.finalidade;
    }
    EXPECT_EQ(Regras(), (QStringList{"pDataInicial:V"}));

    // Picking one passes it on; the filter by issue date keeps the rows of
    // that period.
    TConta& linha = Linha(2, 0, 1, 31, "40.00");
    Abrir(1, 1);
    // Picks the current row, which after opening is the first one, cheque 1.
    m_dp->SelecionarCheque();
    EXPECT_EQ(Codigos(), (QStringList{"1*", "4"}));
    ASSERT_EQ(linha.Cheques.size(), 1);
    EXPECT_TRUE(linha.Cheques[0].Repassado);
    // The stored cheque has status 1; the copy on the line moves to 5 because it is being passed
    // on.
    EXPECT_EQ(linha.Cheques[0].StatusCheque, 5);
    EXPECT_EQ(linha.Cheques[0].CodigoCheque, 1);
    // Only the end of the period is set, and it is enough here: cheque 4, issued on 8 March, drops
    // out. Cheque 1 keeps its mark through the new filtering.
    m_dp->Param("pDataFinal").SetAsDate(QDate(2024, 3, 7));
    ASSERT_TRUE(m_dp->ExecutarProcesso());
    EXPECT_EQ(Codigos(), QStringList{"1*"});
    m_dp->CdsCheque()->First();
    // Selecting a marked cheque again releases it, so the line ends up empty.
    m_dp->SelecionarCheque();
    EXPECT_TRUE(linha.Cheques.isEmpty());
}

TEST_F(TesteChequeTransacao, ValidarTotalContaAoFechar)
{
    TConta& linha = Linha(1, 0, 2, 31, "90.00");
    Abrir(2, 1, 1);
    // An empty list passes although the line is worth 90.00: the totals are compared only once
    // there are cheques.
    m_dp->AoFecharForm();   // no cheques: it closes
    Recebido("60,00", 1);
    ASSERT_TRUE(m_dp->ExecutarProcesso());
    Recebido("40,00", 2);
    ASSERT_TRUE(m_dp->ExecutarProcesso());
    // 60.00 and 40.00 make 100.00 against a line of 90.00. In this mode closing is refused and the
    // line's value is left alone, whereas closing operation 0 would overwrite it.
    EXPECT_EQ(MensagemDe([&] { m_dp->AoFecharForm(); }), "O total dos cheques difere do total da conta, verifique!");
    EXPECT_EQ(linha.ValorConta.toString(2), "90.00");

    // Editing the second down to 30,00 balances the line.
    m_dp->CdsCheque()->Last();
    m_dp->EditarCheque();
    EXPECT_EQ(m_dp->TextoStatus(), "Editando ");
    // 100.00 less the 40.00 under edit. Leaving it out keeps it from being counted twice when its
    // new value is stored.
    EXPECT_EQ(m_dp->TotalCheque().toString(2), "60.00") << "the cheque being edited is out of the totals";
    m_dp->Param("pValor").SetAsString("30,00");
    ASSERT_TRUE(m_dp->ExecutarProcesso());
    EXPECT_EQ(m_dp->TextoStatus(), "Inserindo ");
    // Still two cheques: running the process while editing replaces the cheque instead of adding a
    // third. The dialog then goes back to inserting.
    EXPECT_EQ(linha.Cheques.size(), 2);
    EXPECT_EQ(m_dp->TotalCheque().toString(2), "90.00");
    m_dp->AoFecharForm();

    // Deleting asks first.
    Dlg().Responder(0);
    m_dp->ExcluirCheque();
    EXPECT_EQ(Dlg().Perguntas, QStringList{"Deseja excluir o registro atual?"});
    EXPECT_EQ(linha.Cheques.size(), 1);
    EXPECT_EQ(m_dp->CountCheque(), 1);
}

TEST_F(TesteChequeTransacao, ChequeMovimentadoPorTransacaoPosteriorERecusado)
{
    ChequeGuardado(1, 5, QDate(2024, 3, 1));
    // The same cheque belongs to two transactions: receipt 50 of 10 March, which took it in, and
    // payment 57 of 12 March, which passed it on.
    for (int codigo : {50, 57}) {
        Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", codigo}, {"DATAACERTO", QDate(2024, 3, codigo == 50 ? 10 : 12)},
                                {"TIPOACERTO", 1}, {"FINALIDADEACERTO", codigo == 50 ? 1 : 2}, {"ORIGEMDADO", 2}});
        Inserir("DOVRAACERTOCH", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", codigo}, {"CODIGOCAIXA", 1}, {"CODIGOCHEQUE", 1}});
    }
    // The receipt 50 that took the cheque in, opened again.
    TConta& linha = Linha(1, 50, 2, 31, "40.00");
    TnCheque c;
    // The code ties the line's cheque to the stored one; through it the dialog can find the later
    // transaction.
    c.CodigoCheque = 1;
    c.TipoCheque = 2;
    c.StatusCheque = 1;
    c.Valor = D("40.00");
    linha.AddCheque(c);
    Abrir(2, 1);
    // The message names 57, the later transaction, and not 50, the one being edited.
    const QString recusa = "Não é possível manipular o cheque pois está sendo movimentado em transação posterior: 57";
    EXPECT_EQ(MensagemDe([&] { m_dp->EditarCheque(); }), recusa);
    EXPECT_EQ(MensagemDe([&] { m_dp->ExcluirCheque(); }), recusa);
    EXPECT_EQ(MensagemDe([&] { m_dp->SelecionarCheque(); }), recusa);
    EXPECT_EQ(linha.Cheques.size(), 1);
}

// Forms that run a process before showing it, as the program's forms do
// with a process shown through nMostrarProcessoModal (the window is not
// opened here).
class TServicoFormsQueExecutaCheque final : public TnServicoForms {
public:
    bool MostrarModal(TnDataModule*) override { return false; }
    // Counts the call and runs the process at once. If the cheque dialog were shown this way, the
    // run would come before the user had typed anything, and the counter would reveal it.
    bool MostrarProcessoModal(TnDMPowerParam& processo, int, int) override
    {
        ++Executados;
        processo.ExecutarProcesso();
        return true;
    }
    bool ExecutarDialogoSelecao(TnDMSelecao&, TnDialogoSelecao&) override { return false; }
    void AtualizarMenuPrincipal() override {}
    int Executados = 0;
};

TEST_F(TesteChequeTransacao, AbrirChequesMostraODialogoSemGuardarNada)
{
    // A receipt into the cheque account: the panel asks for a received
    // cheque, its value already suggested.
    TConta& linha = Linha(1, 0, 2, 31, "0.00");
    TTransacao& t = TTransacao::GetInstance();
    TConta& origem = t.AddOrigem();
    origem.SetCodigoConta(30);
    origem.SetValorConta(D("150.00"));
    t.ContaCurrent = &linha;
    t.RecalcularTotais();

    TServicoFormsQueExecutaCheque servico;
    // The service in place is remembered before the test's own is installed, because the
    // replacement lives on this function's stack and must be taken out before it ends.
    TnServicoForms* const servicoAnterior = nServicoForms();
    nInstalarServicoForms(&servico);
    QStringList visto;
    // The hook configures the dialog, runs the caller's follow-up step and then only records the
    // size and parameters; it does not run or close the process.
    TnMostrarDialogoTransacao anterior =
        nRegistrarGancho(GanchoMostrarDialogoTransacao, [&](TnDMPowerParam& d, int largura, int altura, const std::function<void()>& depois) {
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            if (depois) depois();
            // The cast tells whether the module handed over really is the cheque dialog; any other
            // is recorded as "outro".
            auto* cheque = dynamic_cast<TnDovraDPTransacaoCheque*>(&d);
            visto << QStringLiteral("%1x%2 %3").arg(largura).arg(altura).arg(cheque ? "cheques" : "outro");
            for (const char* n : {"pCodigoEscrit", "pTipoChamada", "pTipoMovimento", "pOperacaoFechar", "pDataInicial",
                                  "pDataFinal", "pCodigoPessoaFin", "pFiltro"})
                visto << QStringLiteral("%1=%2").arg(QString::fromLatin1(n), d.Param(QString::fromLatin1(n)).GetAsString());
            visto << QStringLiteral("pValor=%1").arg(d.Param(QStringLiteral("pValor")).GetAsDecimal().toString(2));
        });
    // The destructor puts the service and the hook back even when the test leaves early. It is
    // declared after everything it refers to and everything the hook captures, so it runs while
    // they still exist.
    struct TRestaurar {
        TnServicoForms* servico;
        TnMostrarDialogoTransacao& mostrar;
        ~TRestaurar()
        {
            nInstalarServicoForms(servico);
            nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(mostrar));
        }
    } restaurar{servicoAnterior, anterior};

    TnDialogosScriptScope dlg;
    EXPECT_TRUE(AbrirCheques(2, QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 7, 1, QStringLiteral("CODIGOBANCO = 41")));
    // The call does not pass 150.00: the value is suggested from the current transaction, whose
    // origin holds that much and whose line is still at 0.00.
    EXPECT_EQ(visto, (QStringList{"800x500 cheques", "pCodigoEscrit=1", "pTipoChamada=2", "pTipoMovimento=1",
                                  "pOperacaoFechar=1", "pDataInicial=01/03/2024", "pDataFinal=31/03/2024",
                                  "pCodigoPessoaFin=7", "pFiltro=CODIGOBANCO = 41", "pValor=150.00"}));
    EXPECT_EQ(servico.Executados, 0) << "the dialog is not run before it is shown";
    // Opening has no effect on the data: no cheque on the line, none in the table, and no message
    // about missing fields.
    EXPECT_TRUE(linha.Cheques.isEmpty());
    EXPECT_EQ(Contar("DOVRACHEQUE"), 0);
    EXPECT_TRUE(dlg->Mensagens.isEmpty()) << dlg->Mensagens.join(u'|').toStdString();
}

} // namespace
