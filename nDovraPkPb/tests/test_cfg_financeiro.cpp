// The financial configuration of an office: field states, defaults,
// checks, and the move of the opening balances when the start date changes.
#include "nTestes.h"
#include "contas/nDovraDMDovraCfgFinanceiro_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/SaldoConta.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nDireitoUsuario.h"

// Drives the configuration module of one office against a test database, with queued answers
// standing in for the user's replies. The date tests insert cash entries, open the module, change
// the start date in the configuration row and then read the tables by SQL. They keep two stages
// apart: Post runs the checks and asks the question, while Gravar writes the row and moves the
// opening entries. An answer must be queued before the Post that asks for it. The remaining tests
// look at field states, account checks, the menu action and the history complements, which vary
// with the edition chosen through SetProduto.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

// Office 1 starts with the date 01/01/2024. Its opening balances therefore belong to the day
// before, 31/12/2023, and the tests place them there.
class TesteCfgFinanceiro : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        // Account 1 is of type 1, which the account check refuses; the others are of type 2.
        // Accounts 40 and 41 carry currencies 2 and 3, so moving an opening entry on them needs a
        // quotation, while 22 has no currency and needs none.
        for (const auto& [codigo, tipo, modalidade, moeda] :
             {std::tuple{1, 1, 0, 0}, std::tuple{21, 2, 0, 0}, std::tuple{22, 2, 1, 0}, std::tuple{40, 2, 5, 2},
              std::tuple{41, 2, 5, 3}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1},
                                   {"MODALIDADECONTA", modalidade}, {"CODIGOMOEDA", moeda ? QVariant(moeda) : QVariant()}});
        Inserir("DOVRAMOEDA", {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "Dólar"}});
        Inserir("DOVRAMOEDA", {{"CODIGOMOEDA", 3}, {"NOMEMOEDA", "Euro"}});
        // The debit accounts all point to account 21 and the debit histories to code 1, so the
        // untouched row passes Post in edition 0. The receipt accounts stay empty, which that
        // edition accepts.
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "1"},
                 {"UTILCENTROCUSTO", "0"}, {"UTILCENTROCUSTOCTB", "0"}, {"CONTAMULTADEB", 21}, {"CODIGOHISTMULTADEB", 1},
                 {"CONTAJUROSDEB", 21}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 21}, {"CODIGOHISTDESCONTODEB", 1},
                 {"CONTATARIFADEB", 21}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1}, {"CODIGOHISTCONTDEB", 1},
                 {"CODIGOHISTMOVIMENTACAO", 1}, {"CODIGOHISTMVTOCONTRP", 1}});
    }
    void TearDown() override
    {
        // Undoes the edition set in SetUp or by a test, so that it does not carry over into the
        // next fixture.
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }

    // Inserts an entry of 10.00 directly into the table. The origin decides how a later start date
    // treats it: 9 marks an opening entry, which can be moved, and 0 an ordinary one, which blocks
    // the change when it lies between the two dates. A test that looks at the daily balances must
    // call RecalcularSaldoConta afterwards.
    static void Caixa(int codigo, int conta, const QDate& data, int origem)
    {
        Inserir("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", codigo}, {"DATACAIXA", data}, {"TIPOMOVCAIXA", 1},
                               {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", origem}, {"CODIGOHISTCTB", 0},
                               {"VALORCAIXA", "10.00"}, {"CODIGOUSUARIO", 1},
                               {"DATAHORALCTO", QDateTime(QDate(2024, 1, 1), QTime(8, 0))}});
    }

    // Creates a new module, hands it to the guard and loads the row. Anything inserted directly
    // has to be in the tables before this call, because the module works on what it read here.
    TnDovraDMDovraCfgFinanceiro* Abrir()
    {
        m_dm = CriarDMNovoComo<TnDovraDMDovraCfgFinanceiro>(QStringLiteral("TnDovraDMDovraCfgFinanceiro"));
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
        return m_dm;
    }
    // Edits the office's row to the new start date and posts it.
    void NovaData(const QDate& data)
    {
        m_dm->nClientDataSet->Edit();
        m_dm->Campo("DATAINICIOUTILDOVRA")->SetAsDate(data);
        // The date rule runs inside this Post, which may raise a message or ask the question. No
        // cash entry moves yet.
        m_dm->nClientDataSet->Post();
    }
    static QDate DataCaixa(int codigo)
    {
        return Valor("select DATACAIXA from DOVRACAIXA where CODIGOCAIXA = ?", {codigo}).toDate();
    }

    // Plain pointer for access only; m_guarda holds the module. After the guard is reset, m_dm
    // must not be used until Abrir sets it again.
    TnDovraDMDovraCfgFinanceiro* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteCfgFinanceiro, LancamentoComumEntreAsDatasRecusaAMudanca)
{
    // Origin 0 on 10/02/2024 lies between the old date 01/01/2024 and the new one 01/03/2024, so
    // the Post is refused.
    Caixa(1, 22, QDate(2024, 2, 10), 0);
    Abrir();
    EXPECT_EQ(MensagemDe([&] { NovaData(QDate(2024, 3, 1)); }), nDovraSLancamentosAnteriores);
    // Drops the refused date, so the next attempt starts from the stored row.
    m_dm->Cancelar();
    // Moving it earlier is never refused by this rule.
    NovaData(QDate(2023, 12, 1));
    m_dm->Gravar();
    EXPECT_EQ(Valor("select DATAINICIOUTILDOVRA from DOVRACFGFINANCEIRO").toDate(), QDate(2023, 12, 1));
}

// The new date 01/03/2024 has 29/02/2024 as its eve, 2024 being a leap year, and both opening
// entries must land there.
TEST_F(TesteCfgFinanceiro, ImplantacaoVaiParaOVesperaDaNovaData)
{
    Caixa(1, 22, QDate(2023, 12, 31), 9);
    Caixa(2, 40, QDate(2023, 12, 31), 9);
    // Builds the daily balances for 31/12/2023. Without this step the later count of zero on that
    // date would hold even if no balance had been moved.
    RecalcularSaldoConta(1);
    // Account 40 is in currency 2, so the move needs this quotation on exactly the target day.
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 2, 29)}, {"VALORCOTACAO", "4.95"}});
    Abrir();
    Dlg().Responder(0);   // "Sim"
    NovaData(QDate(2024, 3, 1));
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSConfirmaImplantacao});
    EXPECT_EQ(DataCaixa(1), QDate(2023, 12, 31)) << "nothing moves before the save";
    m_dm->Gravar();
    EXPECT_EQ(DataCaixa(1), QDate(2024, 2, 29));
    EXPECT_EQ(DataCaixa(2), QDate(2024, 2, 29));
    // The daily balances moved with them.
    EXPECT_EQ(Contar("DOVRACONTASALDO", "DATACAIXA = ?", {QDate(2023, 12, 31)}), 0);
    // The old date being empty is not enough: each account must also show its 10.00 on the new
    // day, so a balance that was deleted and not rebuilt would fail here.
    for (const int conta : {22, 40})
        EXPECT_EQ(Decimal::fromVariant(Valor("select VALORDEB from DOVRACONTASALDO where CODIGOCONTA = ? and DATACAIXA = ?",
                                             {conta, QDate(2024, 2, 29)}), 2),
                  D("10.00"));
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());
    EXPECT_TRUE(Dlg().Mensagens.contains(nDovraSImplantacaoAtualizada));
    EXPECT_EQ(Valor("select DATAINICIOUTILDOVRA from DOVRACFGFINANCEIRO").toDate(), QDate(2024, 3, 1));
}

// Answering no refuses only the move, not the date change: the entry stays on 31/12/2023 while the
// row is saved with 01/03/2024. No quotation or balance is needed on this path.
TEST_F(TesteCfgFinanceiro, NaoMantemAImplantacaoEGravaANovaData)
{
    Caixa(1, 22, QDate(2023, 12, 31), 9);
    Abrir();
    Dlg().Responder(1);   // "Não"
    NovaData(QDate(2024, 3, 1));
    m_dm->Gravar();
    EXPECT_EQ(DataCaixa(1), QDate(2023, 12, 31));
    EXPECT_EQ(Valor("select DATAINICIOUTILDOVRA from DOVRACFGFINANCEIRO").toDate(), QDate(2024, 3, 1));
    EXPECT_TRUE(Dlg().Mensagens.isEmpty());
}

// Only the dollar may be named in the message. The euro has its quotation on 29/02/2024, the
// dollar has one a day too early, on 28/02/2024, and account 22 has no currency. The refusal comes
// from Post, so none of the three entries moves.
TEST_F(TesteCfgFinanceiro, MoedaSemCotacaoNaVesperaBloqueiaEDizQual)
{
    Caixa(1, 22, QDate(2023, 12, 31), 9);
    Caixa(2, 40, QDate(2023, 12, 31), 9);
    Caixa(3, 41, QDate(2023, 12, 31), 9);
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 3}, {"DATACOTACAO", QDate(2024, 2, 29)}, {"VALORCOTACAO", "5.40"}});
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 2, 28)}, {"VALORCOTACAO", "4.95"}});
    Abrir();
    Dlg().Responder(0);
    const QString esperado = QStringLiteral("Não é possível atualizar os lançamentos de implantação de saldo. \r\n"
                                            "Não há cotações na data 29/02/2024 para as moedas: \r\n2 - Dólar\r\n\r\n"
                                            "Favor cadastrar, acesse o menu: Cadastros \\ Tabelas / Corações da Moedas");
    EXPECT_EQ(MensagemDe([&] { NovaData(QDate(2024, 3, 1)); }), esperado);
    for (int c : {1, 2, 3}) EXPECT_EQ(DataCaixa(c), QDate(2023, 12, 31));
}

TEST_F(TesteCfgFinanceiro, GravacaoQueFalhaDepoisDoMovimentoNaoMoveNada)
{
    Caixa(1, 22, QDate(2023, 12, 31), 9);
    Abrir();
    // Another desktop changes the row after this one read it: the save fails
    // after the move was made in its transaction.
    ExecutarOutroDesktop("update DOVRACFGFINANCEIRO set DATAINICIOUTILDOVRA = ? where CODIGOESCRIT = 1", {QDate(2024, 1, 2)});
    Dlg().Responder(0);
    NovaData(QDate(2024, 3, 1));
    EXPECT_EQ(MensagemDe([&] { m_dm->Gravar(); }),
              QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente."));
    // The move and the row share one transaction, so the failed save takes the move back as well.
    // The date read next is 02/01/2024, the other desktop's value, which must not be overwritten.
    EXPECT_EQ(DataCaixa(1), QDate(2023, 12, 31));
    EXPECT_EQ(Valor("select DATAINICIOUTILDOVRA from DOVRACFGFINANCEIRO").toDate(), QDate(2024, 1, 2));
    // The success message may appear only after a save that went through.
    EXPECT_FALSE(Dlg().Mensagens.contains(nDovraSImplantacaoAtualizada));
}

TEST_F(TesteCfgFinanceiro, EstadosDosCamposEPadroes)
{
    // Office 4 has its own general configuration with CONTABILIZA 2. It differs from the 1 in the
    // row of office 1, so the default seen below can only come from here.
    Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 4}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                              {"CONTABILIZA", "2"}, {"CODIGOHISTCRED", 0}, {"CODIGOHISTCONTCRED", 0}});
    Abrir();
    // Edition 0: the receipt columns are hidden and not required.
    for (const char* c : {"CONTAMULTACRED", "CODIGOHISTCRED", "CODIGOHISTCONTCRED", "COMPLHISTCRED", "CONTABILIZA"})
        EXPECT_FALSE(m_dm->Campo(c)->Visible) << c;
    EXPECT_FALSE(m_dm->Campo("CONTATARIFACRED")->Required);
    EXPECT_TRUE(m_dm->Campo("CONTAMULTADEB")->Visible);

    m_dm->nClientDataSet->Append();
    // Setting the office code is what triggers the default, so it has to come before CONTABILIZA
    // is read.
    m_dm->Campo("CODIGOESCRIT")->SetValue(4);
    EXPECT_EQ(m_dm->Campo("CONTABILIZA")->AsString(), "2") << "taken from the office configuration";
    struct Caso { const char* contabiliza; const char* cc; const char* ccctb; bool inicioCC, utilCtb, inicioCtb; };
    // With 1, 1, 1 everything opens. With 0, 0, 1 the accounting start date stays closed although
    // its own flag is on, since the flag does not count by itself. With 2, 1, 0 the flag can be
    // edited, but its date is neither open nor required.
    for (const Caso& c : {Caso{"1", "1", "1", true, true, true}, Caso{"0", "0", "1", false, false, false},
                          Caso{"2", "1", "0", true, true, false}}) {
        m_dm->Campo("CONTABILIZA")->SetValue(c.contabiliza);
        m_dm->Campo("UTILCENTROCUSTO")->SetValue(c.cc);
        m_dm->Campo("UTILCENTROCUSTOCTB")->SetValue(c.ccctb);
        SCOPED_TRACE(std::string(c.contabiliza) + c.cc + c.ccctb);
        EXPECT_EQ(m_dm->Campo("INICIOUTILCENTROCUSTO")->Enabled(), c.inicioCC);
        EXPECT_EQ(m_dm->Campo("INICIOUTILCENTROCUSTO")->Required, c.inicioCC);
        EXPECT_EQ(m_dm->Campo("UTILCENTROCUSTOCTB")->Enabled(), c.utilCtb);
        EXPECT_EQ(m_dm->Campo("INICIOUTILCENTROCUSTOCTB")->Enabled(), c.inicioCtb);
        EXPECT_EQ(m_dm->Campo("INICIOUTILCENTROCUSTOCTB")->Required, c.inicioCtb);
    }
    // The appended row was never completed, so it is dropped instead of posted.
    m_dm->nClientDataSet->Cancel();
}

TEST_F(TesteCfgFinanceiro, ContasDeMultaJuroEDescontoAnaliticas)
{
    Abrir();
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("CONTAJUROSDEB")->SetValue(1);
    // Caught by hand because the field name matters too: it tells which of several account columns
    // was refused, while the message is the same for each.
    try {
        m_dm->nClientDataSet->Post();
        ADD_FAILURE() << "aceitou conta sintética";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "CONTAJUROSDEB");
        EXPECT_EQ(e.Message(), TDovraMensagens::ContaAnalitica());
    }
    // The tariff account is not checked.
    m_dm->Campo("CONTAJUROSDEB")->SetValue(21);
    // Account 1, just refused for interest, is accepted here. The edit is still open after the
    // failed Post, so no second Edit is needed.
    m_dm->Campo("CONTATARIFADEB")->SetValue(1);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();

    // Other editions check the receipts' accounts too.
    SetProduto(2);
    m_dm->nClientDataSet->Edit();
    // Account 99 is not in the plan at all, and it gets the same message as an account of the
    // wrong type.
    m_dm->Campo("CONTAMULTACRED")->SetValue(99);
    EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Post(); }), TDovraMensagens::ContaAnalitica());
    m_dm->nClientDataSet->Cancel();
}

// The edition is set before each module is created. Edition 0 gives an action that needs no
// selected row, while edition 2 changes the caption and asks for CODIGOESCRIT.
TEST_F(TesteCfgFinanceiro, MenuPorEdicao)
{
    for (const auto& [produto, caption, selecao] :
         {std::tuple{0, "Configuração Escritório - Novo", ""}, std::tuple{2, "Gerais da Empresa", "CODIGOESCRIT"}}) {
        SetProduto(produto);
        auto* dm = CriarDMNovoComo<TnDovraDMDovraCfgFinanceiro>(QStringLiteral("TnDovraDMDovraCfgFinanceiro"));
        TnDMGuard g(dm);
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {51});
        ASSERT_EQ(lista.Count(), 1);
        const TnAction* a = lista.Actions()[0].get();
        EXPECT_EQ(a->Caption, QString::fromUtf8(caption));
        EXPECT_EQ(a->Category, "10 Configurações");
        EXPECT_EQ(a->Index, 10);
        EXPECT_EQ(a->ImageIndex, 101);
        EXPECT_EQ(a->VerificaSelecao, QString::fromLatin1(selecao));
    }
}

// Each complement column is paired with the history column at the same position in the lists.
// Edition 0 links only the two payment pairs; edition 1 adds the two receipt pairs.
TEST_F(TesteCfgFinanceiro, ComplementosDeHistoricoLigadosAosSeusHistoricos)
{
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", "Pagamento de títulos"}});
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 2}, {"DESCRHISTCTB", "Recebimento de títulos"}});
    // Only COMPLHISTDEB gets a text, so only its control starts with a history description; the
    // others start empty although their history codes are filled.
    ExecutarSQLDireto("update DOVRACFGFINANCEIRO set COMPLHISTDEB = ?, CODIGOHISTCRED = ?, CODIGOHISTCONTCRED = ?",
                      {QStringLiteral("[NRDOCUMENTO] [NOMECLIFOR]"), 2, 2});
    const struct { int produto; QStringList complementos, historicos, historios; } casos[] = {
        {0, {"COMPLHISTDEB", "COMPLHISTCONTDEB"}, {"CODIGOHISTDEB", "CODIGOHISTCONTDEB"}, {"Pagamento de títulos", ""}},
        {1,
         {"COMPLHISTDEB", "COMPLHISTCONTDEB", "COMPLHISTCRED", "COMPLHISTCONTCRED"},
         {"CODIGOHISTDEB", "CODIGOHISTCONTDEB", "CODIGOHISTCRED", "CODIGOHISTCONTCRED"},
         {"Pagamento de títulos", "", "", ""}},
    };
    for (const auto& c : casos) {
        SetProduto(c.produto);
        Abrir();
        m_dm->DepoisConfigurar(nullptr);
        QStringList complementos, historicos, historios;
        for (const TnControleHistorico& h : m_dm->ControlesHistorico()) {
            complementos << h.CampoComplemento;
            historicos << h.CampoHistorico;
            historios << h.Historio;
        }
        EXPECT_EQ(complementos, c.complementos) << c.produto;
        EXPECT_EQ(historicos, c.historicos) << c.produto;
        EXPECT_EQ(historios, c.historios) << c.produto;
        // The editor asks for the history of its column when it is filled.
        EXPECT_EQ(m_dm->HistoricoDoControle(QStringLiteral("COMPLHISTCONTDEB")), QStringLiteral("Pagamento de títulos"));
        EXPECT_EQ(m_dm->HistoricoDoControle(QStringLiteral("COMPLHISTCRED")),
                  c.produto == 0 ? QString() : QStringLiteral("Recebimento de títulos"));
        // Releases the module before the next edition, which needs one opened under its own
        // setting.
        m_guarda.reset();
    }
}

TEST_F(TesteCfgFinanceiro, EtiquetasDosComplementos)
{
    SetProduto(1);
    Abrir();
    m_dm->DepoisConfigurar(nullptr);
    const auto& controles = m_dm->ControlesHistorico();
    // A fatal check, because the lines below index up to 3 and would read past the end of a
    // shorter list.
    ASSERT_EQ(controles.size(), 4);
    EXPECT_EQ(controles[0].Tags, (QStringList{"Nº Documento [NRDOCUMENTO]", "Nome Fornecedor [NOMECLIFOR]", "Pagar [CODPAGAR]",
                                              "Documento [DESCRDOC]", "Observação [OBSERV]", "Parcelas [QTDPARC]"}));
    // The same tag NOMECLIFOR is labelled as supplier for payments and as customer for receipts.
    // The last control, for receipts, offers only two tags.
    EXPECT_EQ(controles[3].Tags, (QStringList{"Nº Documento [NRDOCUMENTO]", "Nome Cliente [NOMECLIFOR]"}));
    const struct { const char* tag; const char* texto; } casos[] = {
        {"Pagar [CODPAGAR]", "[CODPAGAR]"}, {"Nº Documento [NRDOCUMENTO]", "[NRDOCUMENTO]"}};
    // Only the bracketed part goes into the text: "Pagar [CODPAGAR]" yields "[CODPAGAR]".
    for (const auto& c : casos)
        EXPECT_EQ(TnDovraDMDovraCfgFinanceiro::TextoTag(QString::fromUtf8(c.tag)), QString::fromLatin1(c.texto));
}

} // namespace
