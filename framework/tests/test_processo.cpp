// The process base and user rights.
#include "nTestes.h"
#include "nFormTeste.h"
#include "registration/nDMPowerParam.h"
#include "registration/nDireitoUsuario.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/nDialogos.h"
#include <stdexcept>

namespace {
// Exercises the life of a process: parameters are set and checked, the run writes to VERSAO, and
// progress, messages and errors are reported to the message tree and an attached form. Two small
// processes serve as subjects, their public flags choosing whether a run writes, fails or handles
// its own transaction. The flags must be set before ExecutarProcesso, which wraps Executar in a
// transaction when UsaTransacao says so. User rights and the routine that shows errors are tested
// here too.
class TTesteDPProcesso : public TnDMPowerParam {
public:
    bool falhar = false;
    // How a run goes wrong past the framework's own errors.
    enum Desvio { Nenhum, ErroDaBiblioteca, TransacaoPropriaComErro, TransacaoPropriaAberta };
    Desvio desvio = Nenhum;
    // Makes UsaTransacao answer false, so the insert in Executar runs with no transaction around
    // it.
    bool semTransacao = false;
    bool UsaTransacao() const override { return !semTransacao; }
    // pDataIni is required, so leaving it empty makes ExecutarProcesso throw EnParam with that
    // name.
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        npqPowerParam.AddParam(QStringLiteral("pDataIni"), TnTipoParam::Date, QStringLiteral("Data Inicial")).Required = true;
        npqPowerParam.AddParam(QStringLiteral("pValor"), TnTipoParam::Float, QStringLiteral("Valor"));
    }
    // Only values below zero are refused; zero passes. The lookup says PVALOR while the parameter
    // was added as pValor, which works because names match in any case.
    void ValidarDado() override
    {
        TnDMPowerParam::ValidarDado();
        if (Param(QStringLiteral("PVALOR")).GetAsDecimal() < Decimal())
            throw EnParam(QStringLiteral("pValor"), QStringLiteral("Valor negativo"));
    }
    // The insert, the first step and the "gravado" message come before the point of failure, so a
    // failed run leaves a row to roll back. The second step and "concluído" are reached only when
    // nothing throws.
    void Executar() override
    {
        // The total matches the two IncProgressoTotal calls below, so a complete run ends at 2 of
        // 2.
        ConfigurarProgressoTotal(2);
        nDMConexao().Executar(QStringLiteral("insert into VERSAO (CHAVE, DADO) values ('X', ?)"),
                              {Param(QStringLiteral("pValor")).GetAsString()});
        IncProgressoTotal();
        Msg(ntMsgInformacao, QStringLiteral("gravado"));
        if (falhar) throw EnException(QStringLiteral("falhou no meio"));
        switch (desvio) {
        case Nenhum: break;
        case ErroDaBiblioteca: throw std::runtime_error("falha fora do framework");
        case TransacaoPropriaComErro:
            // Throws with this inner transaction still open, so the base has to close it as well
            // as its own.
            nDMConexao().StartTransaction();
            nDMConexao().Executar(QStringLiteral("insert into VERSAO (CHAVE, DADO) values ('Y', '1')"));
            throw EnException(QStringLiteral("falhou na transação própria"));
        case TransacaoPropriaAberta:
            // Leaves the switch normally and Executar runs to its end, so no exception points at
            // the open transaction; ExecutarProcesso must find it by itself and turn it into an
            // error.
            nDMConexao().StartTransaction();
            nDMConexao().Executar(QStringLiteral("insert into VERSAO (CHAVE, DADO) values ('Y', '1')"));
            break;
        }
        IncProgressoTotal();
        Msg(ntMsgConfirmacao, QStringLiteral("concluído"));
    }
};
// Registration lets CriarDMNovo create the class by name, with or without the leading T.
N_REGISTRAR_CLASSE(TTesteDPProcesso);

class Processo : public TnTesteBanco {};
}

TEST_F(Processo, ParametersByAnyCaseAndTheirChecks)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TesteDPProcesso")));
    auto* p = dynamic_cast<TTesteDPProcesso*>(g.get());
    ASSERT_TRUE(p);
    EXPECT_THROW(p->Param(QStringLiteral("pNaoExiste")), EnParamNaoEncontrado);
    p->Param(QStringLiteral("PDATAINI")).SetAsString(QStringLiteral("01/03/2024"));
    EXPECT_EQ(p->Param(QStringLiteral("pdataini")).GetAsDate(), QDate(2024, 3, 1));
    // Text is read with a point for thousands and a comma for decimals, so "1.234,56" gives
    // 1234.56.
    p->Param(QStringLiteral("pValor")).SetAsString(QStringLiteral("1.234,56"));
    EXPECT_EQ(p->Param(QStringLiteral("pValor")).GetAsDecimal(), Decimal::fromString("1234.56"));

    // pValor holds a valid amount here, so the empty date alone causes the refusal.
    p->Param(QStringLiteral("pDataIni")).SetAsString(QString());
    try { p->ExecutarProcesso(); FAIL(); } catch (const EnParam& e) { EXPECT_EQ(e.ParamName(), QStringLiteral("pDataIni")); }
    // The date is filled again so that the negative value is the only thing left to refuse.
    p->Param(QStringLiteral("pDataIni")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pValor")).SetAsString(QStringLiteral("-1"));
    EXPECT_THROW(p->ExecutarProcesso(), EnParam);
    EXPECT_EQ(Contar("VERSAO", "CHAVE = 'X'"), 0);
}

TEST_F(Processo, RunsInsideATransaction)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTesteDPProcesso")));
    auto* p = static_cast<TTesteDPProcesso*>(g.get());
    p->Param(QStringLiteral("pDataIni")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pValor")).SetAsString(QStringLiteral("5"));
    int avisos = 0;
    p->OnProgresso = [&](int, int) { ++avisos; };

    p->falhar = true;
    // The error is passed on to the caller and also kept in the message tree, where the check
    // below expects it exactly once.
    EXPECT_THROW(p->ExecutarProcesso(), EnException);
    EXPECT_EQ(Contar("VERSAO", "CHAVE = 'X'"), 0); // rolled back
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro), QStringList{QStringLiteral("falhou no meio")});
    EXPECT_FALSE(nDMConexao().InTransaction());

    // The tree keeps its messages between runs; without clearing it, the earlier error would make
    // TemErro true after the good run.
    p->LimparMsgLista();
    p->falhar = false;
    EXPECT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(Contar("VERSAO", "CHAVE = 'X'"), 1);
    EXPECT_EQ(p->GetProgresso(), 2);
    EXPECT_EQ(p->ProgressoTotal(), 2);
    // At least one notice for the total and one for each of the two steps. The counter is not
    // reset between the runs, so this is a lower bound.
    EXPECT_GE(avisos, 3);
    EXPECT_EQ(p->MsgTree().Count(ntMsgConfirmacao), 1);
    EXPECT_FALSE(p->MsgTree().TemErro());
}

TEST_F(Processo, EveryErrorOfARunReachesTheTreeAndRollsBack)
{
    struct Caso {
        TTesteDPProcesso::Desvio desvio;
        bool semTransacao;
        QString mensagem;
    };
    // Each way of failing is tried with and without the surrounding transaction, and the message
    // must be the same in both.
    const Caso casos[] = {
        {TTesteDPProcesso::ErroDaBiblioteca, false, QStringLiteral("falha fora do framework")},
        {TTesteDPProcesso::ErroDaBiblioteca, true, QStringLiteral("falha fora do framework")},
        {TTesteDPProcesso::TransacaoPropriaComErro, false, QStringLiteral("falhou na transação própria")},
        {TTesteDPProcesso::TransacaoPropriaComErro, true, QStringLiteral("falhou na transação própria")},
        {TTesteDPProcesso::TransacaoPropriaAberta, false,
         QStringLiteral("O processo terminou com uma transação aberta; nada foi gravado.")},
        {TTesteDPProcesso::TransacaoPropriaAberta, true,
         QStringLiteral("O processo terminou com uma transação aberta; nada foi gravado.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.desvio)).arg(c.semTransacao).toStdString());
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTesteDPProcesso")));
        auto* p = static_cast<TTesteDPProcesso*>(g.get());
        p->Param(QStringLiteral("pDataIni")).SetAsDate(QDate(2024, 3, 1));
        p->desvio = c.desvio;
        p->semTransacao = c.semTransacao;
        // The error may be a std::runtime_error or one of the framework's, so any type is accepted
        // and the text in the tree tells the cases apart.
        EXPECT_ANY_THROW(p->ExecutarProcesso());
        EXPECT_EQ(p->MsgTree().Textos(ntMsgErro), QStringList{c.mensagem});
        // Zero depth shows that every level was closed, including one the process opened and left;
        // a level still open would swallow the writes of the next case.
        EXPECT_EQ(nDMConexao().TransactionDepth(), 0);
        if (c.semTransacao) // the statement before the process's own transaction was its own to keep
            nDMConexao().Executar(QStringLiteral("delete from VERSAO where CHAVE = 'X'"));
        EXPECT_EQ(Contar("VERSAO", "CHAVE in ('X', 'Y')"), 0);
    }
}

TEST_F(Processo, OneRoutineShowsErrors)
{
    nMostrarErro(EnField(QStringLiteral("VALOR"), QStringLiteral("Valor inválido")));
    // EAbort ends an operation silently: three errors go in and only two messages come out.
    nMostrarErro(EAbort());
    nMostrarErro(std::runtime_error("sem memória"));
    EXPECT_EQ(Dlg().Mensagens, (QStringList{QStringLiteral("Valor inválido"), QStringLiteral("sem memória")}));
}

TEST_F(Processo, RightsAnswer56WhenGranted)
{
    EXPECT_EQ(PegarDireito(QStringLiteral("dirLctoFatur")), 56); // default user holds every right
    // User 9 has been given nothing yet, so the same right that the default user holds is now
    // denied.
    nDMConexao().SetUsuario(9, QStringLiteral("JOAO"));
    EXPECT_NE(PegarDireito(QStringLiteral("dirLctoFatur")), 56);
    nDMDireitoUsuario().SetDireito(9, QStringLiteral("dirLctoFatur"), true);
    // A right stored as false is denied just like one that was never stored.
    nDMDireitoUsuario().SetDireito(9, QStringLiteral("dirValorServVariavel"), false);
    EXPECT_EQ(PegarDireito(QStringLiteral("DIRLCTOFATUR")), 56);
    EXPECT_NE(PegarDireito(QStringLiteral("dirValorServVariavel")), 56);
    // Taking the right back shows in the next PegarDireito, with no need to set the user again.
    nDMDireitoUsuario().SetDireito(9, QStringLiteral("dirLctoFatur"), false);
    EXPECT_NE(PegarDireito(QStringLiteral("dirLctoFatur")), 56);
}

TEST_F(Processo, FormOuvePassosEMensagensDaExecucao)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTesteDPProcesso")));
    auto* p = static_cast<TTesteDPProcesso*>(g.get());
    TnFormProcessoTeste form;
    p->nSetForm(&form);
    p->Param(QStringLiteral("pDataIni")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pValor")).SetAsString(QStringLiteral("5"));
    EXPECT_TRUE(p->ExecutarProcesso());
    // the total and each of the two steps; the messages by the end of the run
    EXPECT_GE(form.AtualizacoesProgresso, 3);
    EXPECT_GE(form.AtualizacoesMensagens, 1);

    // a failed run shows its error in the message tree
    const int antes = form.AtualizacoesMensagens;
    p->falhar = true;
    EXPECT_THROW(p->ExecutarProcesso(), EnException);
    EXPECT_GT(form.AtualizacoesMensagens, antes);
    // The form is declared after the guard and so is destroyed before the data module; detaching
    // it here keeps the process from holding a pointer to a dead form.
    p->nSetForm(nullptr);
}

namespace {
// A process whose run writes only when asked to, sending a closing message
// or none; `propria`: in transactions of its own.
class TTesteDPHonesto : public TnDMPowerParam {
public:
    bool gravar = false;
    bool mensagem = true;
    bool propria = false;
    bool carga = false;   // its run loads rows its "Gravar" stores
    // A process with its own transactions must not be wrapped in another, so Executar opens and
    // commits one itself.
    bool UsaTransacao() const override { return !propria; }
    void Executar() override
    {
        // Set on each run from the flag; true marks the run as a load, which is then not reported
        // as having altered nothing.
        SetActionGravar(carga);
        if (propria) nDMConexao().StartTransaction();
        // A statement that finds no row changes nothing.
        nDMConexao().Executar(QStringLiteral("update VERSAO set DADO = 'z' where CHAVE = 'nenhuma'"));
        if (gravar) nDMConexao().Executar(QStringLiteral("insert into VERSAO (CHAVE, DADO) values ('H', '1')"));
        if (propria) nDMConexao().Commit();
        if (mensagem) Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
    }
};
N_REGISTRAR_CLASSE(TTesteDPHonesto);

}

// A run that wrote nothing says "Nenhum registro alterado." alone: never
// beside its success text, which it is not told; one that wrote keeps its
// text alone.
TEST_F(Processo, ExecucaoSemAlteracaoDizNenhumRegistroAlterado)
{
    const QString nada = QStringLiteral("Nenhum registro alterado.");
    // carga comes last with a default so that only the load case has to spell it out.
    struct Caso { bool gravar, mensagem, propria, transacaoDeFora; QStringList textos; bool carga = false; };
    const Caso casos[] = {
        {false, true, false, false, {nada}},
        {true, true, false, false, {QStringLiteral("Concluído!")}},
        {false, false, false, false, {nada}},
        {false, true, true, false, {nada}},
        {true, true, true, false, {QStringLiteral("Concluído!")}},
        // run inside a transaction of its caller: its own level tells
        {false, true, false, true, {nada}},
        {true, true, false, true, {QStringLiteral("Concluído!")}},
        // a load of the rows its "Gravar" stores says only its own text
        {false, true, false, false, {QStringLiteral("Concluído!")}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.textos.join(u'|').toStdString() + (c.propria ? " própria" : "") + (c.transacaoDeFora ? " de fora" : ""));
        // Cases that write without an outer transaction commit 'H', so it is removed before each
        // case.
        ExecutarOutroDesktop(QStringLiteral("delete from VERSAO where CHAVE = 'H'"));
        // the caller's transaction has written already
        if (c.transacaoDeFora) {
            // The row 'F' is written before the process starts; if the run were judged by
            // everything the connection had changed, the case that writes nothing would wrongly
            // count as a write.
            nDMConexao().StartTransaction();
            nDMConexao().Executar(QStringLiteral("insert into VERSAO (CHAVE, DADO) values ('F', '1')"));
        }
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTesteDPHonesto")));
        auto* p = dynamic_cast<TTesteDPHonesto*>(g.get());
        ASSERT_TRUE(p);
        p->gravar = c.gravar;
        p->mensagem = c.mensagem;
        p->propria = c.propria;
        p->carga = c.carga;
        ASSERT_TRUE(p->ExecutarProcesso());
        // Undoes 'F', and with it the 'H' that the run wrote inside the caller's transaction.
        if (c.transacaoDeFora) nDMConexao().RollBack();
        EXPECT_EQ(p->MsgTree().TodosTextos(), c.textos);
        // The count confirms that exactly one message is there, with no second one beside the
        // expected text.
        EXPECT_EQ(p->MsgTree().Count(), 1);
    }
}

// A process whose first run wrote nothing (a listing) and whose next run
// stores: the tree it keeps shows what the second did, without the first
// run's "Nenhum registro alterado." beside it.
TEST_F(Processo, RunQueGravaTiraONenhumRegistroAlteradoDeAntes)
{
    ExecutarOutroDesktop(QStringLiteral("delete from VERSAO where CHAVE = 'H'"));
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTesteDPHonesto")));
    auto* p = dynamic_cast<TTesteDPHonesto*>(g.get());
    ASSERT_TRUE(p);
    p->mensagem = false;
    ASSERT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(p->MsgTree().TodosTextos(), QStringList{QStringLiteral("Nenhum registro alterado.")});
    // What a later action of the same screen says (a grid's save, its
    // refusal) does not stand beside it either.
    p->Msg(ntMsgErro, QStringLiteral("Registro alterado por outro usuário."));
    EXPECT_EQ(p->MsgTree().TodosTextos(), QStringList{QStringLiteral("Registro alterado por outro usuário.")});
    // Removes the refusal, so the next run, which still writes nothing, puts its notice into an
    // empty tree.
    p->LimparMsgLista();
    ASSERT_TRUE(p->ExecutarProcesso());
    // The tree is not cleared between the last run and this one, so it is ExecutarProcesso itself
    // that has to take the old notice out.
    p->gravar = true;
    p->mensagem = true;
    ASSERT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(p->MsgTree().TodosTextos(), QStringList{QStringLiteral("Concluído!")});
    // The last run committed 'H', so it is removed to keep it from later tests.
    ExecutarOutroDesktop(QStringLiteral("delete from VERSAO where CHAVE = 'H'"));
}
