// Variable services registration: price proposal, total, checks and the
// refusals that protect billed rows and rows of the cash.
#include "nFormTeste.h"
#include "nTestes.h"
#include "records/contracts/TarvoDMServicoVariavel_U.h"
#include "registration/nAction.h"
#include "registration/nDireitoUsuario.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>

namespace {

// Must match the message letter for letter, and its two dates are the ones Periodo() sets. Erro()
// puts the field name in front, so the tests compare with "DATASERVVAR: " plus this text.
const QString kForaPeriodo = QStringLiteral("A data deve estar dentro do período selecionado: de 01/03/2024 a 31/03/2024.");

// Seeds a small price table and one open contract, then lets each test drive the data module as a
// user would: Abrir() creates and opens a module, Preencher() types a row, and Erro() turns a
// refusal into text that can be compared. Modules opened by Abrir() belong to m_guardas, so the
// raw pointers the tests hold stay usable until TearDown().
class ServicoVariavelTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Three prices for three situations: service 1 also has a differentiated price for client
        // 10, service 2 has only its own price, and service 3 is priced 0.00 to bring up the
        // question about zero values.
        Servico(1, "120.00");
        Servico(2, "80.00");
        Servico(3, "0.00");
        InserirLinha(QStringLiteral("SERVICODIFERENCIADO"),
                     {{"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 1}, {"VALORSERVICODIFEREN", "99.50"}});
        Contrato(10);
    }
    void TearDown() override
    {
        // The guards go first, while the base fixture is still up. The user and the clock are then
        // put back because several tests replace them, and they would otherwise carry over into
        // the next test.
        m_guardas.clear();
        DestruirTodosDM();
        nDMConexao().SetUsuario(1, QStringLiteral("ADMIN"));
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    static void Servico(int codigo, const char* valor)
    {
        InserirLinha(QStringLiteral("SERVICOESCRIT"),
                     {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", QStringLiteral("Serviço %1").arg(codigo)},
                      {"VALORSERVICOESCRIT", QString::fromLatin1(valor)}, {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"},
                      {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    }
    // With the default null date the contract is open. A date in DATABAIXACLIENTE makes it a
    // closed one, which leads to the question when a row of that client is saved.
    static void Contrato(int cliente, const QVariant& baixa = QVariant())
    {
        InserirLinha(QStringLiteral("SERVICOCONTRATO"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                      {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                      {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}, {"DATABAIXACLIENTE", baixa}});
    }
    // A stored variable service of office 1, client 10, service 1, 05/03/2024.
    static void Gravado(int seq, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 1},
                      {"DATASERVVAR", QDate(2024, 3, 5)}, {"SEQSERVVAR", seq}, {"QTDADESERVVAR", "1.00"},
                      {"VALORUNITSERVVAR", "10.00"}, {"VALORTOTALSERVVAR", "10.00"}, {"SITANTECIPACAO", 1},
                      {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))},
                      {"ORIGEMDADO", 2}};
        // QVariantMap::insert replaces the value of an existing key, so the entries of extra win
        // over the defaults: passing SITANTECIPACAO 2 stores 2 instead of 1, and new keys such as
        // SERIENS are simply added.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha(QStringLiteral("SERVICOVARIAVEL"), v);
    }
    // Both limits are inclusive: 31/03/2024 is accepted, while 29/02/2024 and 01/04/2024 are
    // refused.
    static void Periodo()
    {
        nDMConexao().Selecao().SetParam(QStringLiteral("DATASERVVAR_MAIORIGUAL"), QDate(2024, 3, 1));
        nDMConexao().Selecao().SetParam(QStringLiteral("DATASERVVAR_MENORIGUAL"), QDate(2024, 3, 31));
    }
    // The form has to be set before the module opens, and DepoisConfigurar() runs only after that.
    // Each call adds a new module and leaves the earlier ones alive. Without a form the module
    // works headless, which also turns off the question about repeated entries.
    TTarvoDMServicoVariavel* Abrir(TnFormRegistro* form = nullptr)
    {
        m_guardas.push_back(std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDMServicoVariavel"))));
        auto* dm = dynamic_cast<TTarvoDMServicoVariavel*>(m_guardas.back()->get());
        EXPECT_NE(dm, nullptr);
        if (form) dm->nSetForm(form);
        dm->Abrir();
        if (form) dm->DepoisConfigurar(form);
        return dm;
    }
    // Fills a new row as the user types it (the field exits included).
    static void Preencher(TTarvoDMServicoVariavel* dm, int cliente, int servico, const char* qtdade,
                          const QDate& data = QDate(2024, 3, 5))
    {
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
        dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetValue(cliente);
        TnField* s = dm->Campo(QStringLiteral("CODIGOSERVICOESCRIT"));
        s->SetValue(servico);
        dm->SairCampo(*s);
        TnField* d = dm->Campo(QStringLiteral("DATASERVVAR"));
        d->SetValue(data);
        dm->SairCampo(*d);
        TnField* q = dm->Campo(QStringLiteral("QTDADESERVVAR"));
        q->SetAsDecimal(D(qtdade));
        dm->SairCampo(*q);
    }
    // Gives the refusal as text: field errors carry the field name, a silent abort gets a marker,
    // and so does a call that threw nothing, so a missing refusal shows up as a plain difference
    // of strings. The specific types are caught before EnException to keep their own form. Other
    // exceptions pass through and fail the test.
    static QString Erro(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EnField& e) {
            return e.FieldName() + QStringLiteral(": ") + e.Message();
        } catch (const EAbort&) {
            return QStringLiteral("<abortado>");
        } catch (const EnException& e) {
            return e.Message();
        }
        return QStringLiteral("<nada foi lançado>");
    }
    static int Linhas() { return Contar(QStringLiteral("SERVICOVARIAVEL")); }
    // Brings the value read from the database to two decimals, so that a comparison with
    // D("80.00") does not depend on how the column's value comes back.
    static Decimal Dec(const QString& sql, const QVariantList& valores = {})
    {
        return Decimal::fromVariant(Valor(sql, valores), 2).round(2);
    }
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

} // namespace

// The lookup goes from the most specific price to the least. Client 10 with service 1 has both
// prices and gets 99.50, not 120.00. Service 9 has no row at all, and its 0.00 still replaces the
// typed 7.00.
TEST_F(ServicoVariavelTeste, ValorUnitarioPropostoPeloPrecoDiferenciadoDoServicoOuZero)
{
    const struct { int cliente, servico; const char* esperado; } casos[] = {
        {10, 1, "99.50"}, // the client's differentiated price
        {20, 1, "120.00"}, // another client: the service's price
        {10, 2, "80.00"},
        {10, 9, "0.00"},  // neither exists
    };
    TTarvoDMServicoVariavel* dm = Abrir();
    for (const auto& c : casos) {
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetValue(c.cliente);
        dm->Campo(QStringLiteral("VALORUNITSERVVAR"))->SetAsDecimal(D("7.00")); // a typed value is overwritten
        TnField* s = dm->Campo(QStringLiteral("CODIGOSERVICOESCRIT"));
        s->SetValue(c.servico);
        dm->SairCampo(*s);
        EXPECT_EQ(dm->Campo(QStringLiteral("VALORUNITSERVVAR"))->AsDecimal(), D(c.esperado)) << c.cliente << "/" << c.servico;
        dm->nClientDataSet->Cancel();
    }
    // Out of an insertion or edit nothing is proposed.
    Gravado(1);
    // Gravado() writes straight to the table, so the module has to be reopened to see the row.
    dm->Fechar();
    dm->Abrir();
    // The dataset is only browsing here. The stored 10.00 must survive, although client 10 and
    // service 1 would be offered 99.50 in an insertion.
    dm->SairCampo(*dm->Campo(QStringLiteral("CODIGOSERVICOESCRIT")));
    EXPECT_EQ(dm->Campo(QStringLiteral("VALORUNITSERVVAR"))->AsDecimal(), D("10.00"));
}

TEST_F(ServicoVariavelTeste, TotalEQuantidadeVezesValorComDuasCasas)
{
    TTarvoDMServicoVariavel* dm = Abrir();
    const struct { const char* qtdade; const char* unitario; const char* total; } casos[] = {
        {"2.50", "10.00", "25.00"},
        {"1.50", "0.33", "0.50"},    // 0.495 rounded half away from zero
        {"3.00", "33.33", "99.99"},
    };
    for (const auto& c : casos) {
        dm->nClientDataSet->Append();
        TnField* u = dm->Campo(QStringLiteral("VALORUNITSERVVAR"));
        u->SetAsDecimal(D(c.unitario));
        // The unit value is left first, with the quantity still null: the total must stay null
        // rather than become zero.
        dm->SairCampo(*u);
        EXPECT_TRUE(dm->Campo(QStringLiteral("VALORTOTALSERVVAR"))->IsNull()) << "sem quantidade";
        TnField* q = dm->Campo(QStringLiteral("QTDADESERVVAR"));
        q->SetAsDecimal(D(c.qtdade));
        dm->SairCampo(*q);
        EXPECT_EQ(dm->Campo(QStringLiteral("VALORTOTALSERVVAR"))->AsDecimal(), D(c.total)) << c.qtdade << " x " << c.unitario;
        // An emptied quantity leaves the total as it was.
        q->SetValue(QVariant());
        dm->SairCampo(*q);
        EXPECT_EQ(dm->Campo(QStringLiteral("VALORTOTALSERVVAR"))->AsDecimal(), D(c.total));
        dm->nClientDataSet->Cancel();
    }
    // The total is computed again when the row is saved.
    Preencher(dm, 10, 2, "2.00");
    // The quantity changes without SairCampo(), so the total in the row is still the 160.00 of
    // 2.00 x 80.00. Only the calculation inside Gravar() can turn it into 4.00 x 80.00 = 320.00.
    dm->Campo(QStringLiteral("QTDADESERVVAR"))->SetAsDecimal(D("4.00"));
    dm->Gravar();
    EXPECT_EQ(Dec(QStringLiteral("select VALORTOTALSERVVAR from SERVICOVARIAVEL")), D("320.00"));
}

// The three modes save rows with the same office, client, service and date, so they share one run
// of sequences: the typed row gets 1, the import brings 2, and the CRM row has to continue with 3.
TEST_F(ServicoVariavelTeste, GravacaoNumeraSequenciaEMarcaOrigem)
{
    const QDateTime agora(QDate(2024, 3, 20), QTime(10, 30));
    // A fixed clock allows DATAHORALCTO to be compared for equality.
    SetRelogio([agora] { return agora; });
    nDMConexao().SetUsuario(4, QStringLiteral("JOSE"));
    // This variable is where a new row takes its office from. An import ignores it and leaves
    // CODIGOESCRIT null, as the check after Append() shows.
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
    const struct { const char* modo; int origem; } casos[] = {{"usuario", 2}, {"importacao", 3}, {"crm", 6}};
    int seq = 0;
    for (const auto& c : casos) {
        TTarvoDMServicoVariavel* dm = Abrir();
        const QString modo = QString::fromLatin1(c.modo);
        // The modes are set before Append(), because the defaults given to the new row already
        // depend on them.
        dm->SetImportacao(modo == u"importacao");
        dm->SetModoCRM(modo == u"crm");
        dm->nClientDataSet->Append();
        if (modo == u"importacao") EXPECT_TRUE(dm->Campo(QStringLiteral("CODIGOESCRIT"))->IsNull()) << c.modo;
        else EXPECT_EQ(dm->Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(), 1) << c.modo;
        // The situation of an advance is "Normal" unless CRM leaves the disabled field alone.
        EXPECT_EQ(dm->Campo(QStringLiteral("SITANTECIPACAO"))->IsNull(), modo == u"crm") << c.modo;
        dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
        dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetValue(10);
        // No SairCampo() follows, so no price is proposed at this point. The typed modes fill in
        // 80.00 themselves, and for the import the price has to come from Gravar().
        dm->Campo(QStringLiteral("CODIGOSERVICOESCRIT"))->SetValue(2);
        dm->Campo(QStringLiteral("DATASERVVAR"))->SetValue(QDate(2024, 3, 5));
        dm->Campo(QStringLiteral("QTDADESERVVAR"))->SetAsDecimal(D("1.00"));
        ++seq;
        if (modo != u"importacao") dm->Campo(QStringLiteral("VALORUNITSERVVAR"))->SetAsDecimal(D("80.00"));
        else dm->Campo(QStringLiteral("SEQSERVVAR"))->SetValue(seq); // an import brings its own sequence
        dm->Gravar();
        const QVariantList w{seq};
        EXPECT_EQ(Valor(QStringLiteral("select ORIGEMDADO from SERVICOVARIAVEL where SEQSERVVAR = ?"), w).toInt(), c.origem) << c.modo;
        EXPECT_EQ(Valor(QStringLiteral("select CODIGOUSUARIO from SERVICOVARIAVEL where SEQSERVVAR = ?"), w).toInt(), 4);
        EXPECT_EQ(Valor(QStringLiteral("select DATAHORALCTO from SERVICOVARIAVEL where SEQSERVVAR = ?"), w).toDateTime(), agora);
        // An import without a unit value takes the proposed price.
        EXPECT_EQ(Dec(QStringLiteral("select VALORUNITSERVVAR from SERVICOVARIAVEL where SEQSERVVAR = ?"), w), D("80.00"))
            << c.modo;
    }
    EXPECT_EQ(Linhas(), 3);
}

TEST_F(ServicoVariavelTeste, ValorZeradoPedeConfirmacao)
{
    TTarvoDMServicoVariavel* dm = Abrir();
    Preencher(dm, 10, 3, "1.00"); // the service's price is 0.00
    // The answer numbers differ from question to question: 0 is "Não" here, while in the questions
    // about a closed contract and a repeated entry "Não" is 1.
    Dlg().Responder(0); // "Não"
    EXPECT_EQ(Erro([&] { dm->Gravar(); }), QStringLiteral("<abortado>"));
    EXPECT_EQ(Dlg().Perguntas.value(0), QStringLiteral("Deseja salvar serviço com valores zerados?"));
    // A refused save leaves the row in insertion with its values, so the next Gravar() can save it
    // without typing it again.
    EXPECT_EQ(dm->nClientDataSet->State(), TnDataSetState::Insert);
    EXPECT_EQ(Linhas(), 0);
    Dlg().Responder(1); // "Sim"
    dm->Gravar();
    EXPECT_EQ(Linhas(), 1);
    // Imports are not asked.
    dm->SetImportacao(true);
    Preencher(dm, 10, 3, "1.00");
    dm->Campo(QStringLiteral("SEQSERVVAR"))->SetValue(2);
    dm->Gravar();
    EXPECT_EQ(Linhas(), 2);
    // Both questions came from the first row, one for each attempt. The import added none.
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
}

TEST_F(ServicoVariavelTeste, DataForaDoPeriodoRecusadaQuandoDigitadaEAceitaNaImportacao)
{
    Periodo();
    TTarvoDMServicoVariavel* dm = Abrir();
    // On leaving the field.
    EXPECT_EQ(Erro([&] { Preencher(dm, 10, 2, "1.00", QDate(2024, 4, 1)); }), QStringLiteral("DATASERVVAR: ") + kForaPeriodo);
    dm->Campo(QStringLiteral("QTDADESERVVAR"))->SetAsDecimal(D("1.00"));
    // And again when saving.
    EXPECT_EQ(Erro([&] { dm->Gravar(); }), QStringLiteral("DATASERVVAR: ") + kForaPeriodo);
    // Now the day before the period starts. The field is not left, so only the check made when
    // saving can refuse it.
    dm->Campo(QStringLiteral("DATASERVVAR"))->SetValue(QDate(2024, 2, 29));
    EXPECT_EQ(Erro([&] { dm->Gravar(); }), QStringLiteral("DATASERVVAR: ") + kForaPeriodo);
    dm->Campo(QStringLiteral("DATASERVVAR"))->SetValue(QDate(2024, 3, 31));
    dm->Gravar();
    dm->SetImportacao(true);
    dm->nClientDataSet->Append();
    dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
    dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetValue(10);
    dm->Campo(QStringLiteral("CODIGOSERVICOESCRIT"))->SetValue(2);
    dm->Campo(QStringLiteral("DATASERVVAR"))->SetValue(QDate(2024, 4, 1));
    // Sequence 1 does not collide with the row already saved: the date is part of the primary key,
    // and that row is of 31/03/2024.
    dm->Campo(QStringLiteral("SEQSERVVAR"))->SetValue(1);
    dm->Campo(QStringLiteral("QTDADESERVVAR"))->SetAsDecimal(D("1.00"));
    dm->Gravar();
    EXPECT_EQ(Linhas(), 2);
}

TEST_F(ServicoVariavelTeste, ServicoBloqueadoEContratoBaixado)
{
    // The mere presence of a row for the client and service blocks the pair. Client 30 has no such
    // row and can still use service 2 further down.
    InserirLinha(QStringLiteral("CLIENTESERVICOESCRIT"), {{"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 2}});
    Contrato(30, QDate(2024, 2, 1));
    TTarvoDMServicoVariavel* dm = Abrir();
    Preencher(dm, 10, 2, "1.00");
    EXPECT_EQ(Erro([&] { dm->Gravar(); }), QStringLiteral("O serviço 2 está bloqueado para o cliente 10."));
    dm->SetImportacao(true); // imports are refused alike
    EXPECT_EQ(Erro([&] { dm->Gravar(); }), QStringLiteral("O serviço 2 está bloqueado para o cliente 10."));
    dm->SetImportacao(false);
    // Drops the row that was refused twice, so that the next one starts from a clean insertion.
    dm->Cancelar();

    // A closed contract is a question; "Não" leaves the row unsaved.
    Preencher(dm, 30, 2, "1.00");
    Dlg().Responder(1); // "Não"
    EXPECT_EQ(Erro([&] { dm->Gravar(); }), QStringLiteral("<abortado>"));
    EXPECT_EQ(Dlg().Perguntas.value(0), QStringLiteral("O contrato do cliente 30 está baixado. Deseja continuar?"));
    EXPECT_EQ(Linhas(), 0);
    Dlg().Responder(0); // "Sim"
    dm->Gravar();
    EXPECT_EQ(Linhas(), 1);
    // An open contract asks nothing.
    Preencher(dm, 10, 1, "1.00");
    dm->Gravar();
    EXPECT_EQ(Linhas(), 2);
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
}

// The comparison is with the last entry saved through this module while it has a form. Quantity
// and remark count in it: the same values ask for confirmation, and a remark of "extra" alone
// makes the entry a new one.
TEST_F(ServicoVariavelTeste, MesmoLancamentoDuasVezesNoFormularioPedeConfirmacao)
{
    TnFormRegistroTeste form;
    TTarvoDMServicoVariavel* dm = Abrir(&form);
    Preencher(dm, 10, 2, "2.00");
    dm->Gravar();
    EXPECT_EQ(dm->UltimoServicoVar().ValorUnitServVar, D("80.00"));

    Preencher(dm, 10, 2, "2.00");
    Dlg().Responder(1); // "Não"
    // Unlike the other questions, "Não" gives a message here instead of a silent abort. The row
    // stays in insertion, so the next Gravar() asks again and "Sim" saves it.
    EXPECT_EQ(Erro([&] { dm->Gravar(); }), QStringLiteral("Inclusão cancelada!"));
    EXPECT_EQ(Dlg().Perguntas.value(0),
              QStringLiteral("Lançamento igual ao último lançamento gravado! Confirmar a inclusão deste lançamento?"));
    Dlg().Responder(0); // "Sim"
    dm->Gravar();
    EXPECT_EQ(Linhas(), 2);

    // A different remark is another entry.
    Preencher(dm, 10, 2, "2.00");
    dm->Campo(QStringLiteral("OBSERVSERVVAR"))->SetValue(QStringLiteral("extra"));
    dm->Gravar();
    EXPECT_EQ(Dlg().Perguntas.size(), 2);

    // After a deletion the last entry is forgotten.
    dm->nClientDataSet->Locate(QStringLiteral("SEQSERVVAR"), {3});
    dm->Excluir();
    Preencher(dm, 10, 2, "2.00");
    dm->Campo(QStringLiteral("OBSERVSERVVAR"))->SetValue(QStringLiteral("extra"));
    dm->Gravar();
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    EXPECT_EQ(Linhas(), 3);

    // Headless nothing is asked.
    dm->nSetForm(nullptr);
    // This row equals the one just saved with the form attached, so only the missing form can
    // explain that no question comes.
    Preencher(dm, 10, 2, "2.00");
    dm->Campo(QStringLiteral("OBSERVSERVVAR"))->SetValue(QStringLiteral("extra"));
    dm->Gravar();
    EXPECT_EQ(Linhas(), 4);
}

TEST_F(ServicoVariavelTeste, LinhasFaturadasOuDoCaixaNaoSeAlteramNemSeExcluem)
{
    Gravado(1, {{"SERIENS", "A"}, {"NUMERONS", 7}, {"SEQSERVNOTAITEM", 1}}); // billed
    Gravado(2, {{"SEQUENCIACAIXA", 12}});                                       // of a cash entry
    Gravado(3, {{"CHAVEPGTOANTECIP", "00010000120001"}, {"SITANTECIPACAO", 2}}); // an advance payment
    Gravado(4);
    TTarvoDMServicoVariavel* dm = Abrir();
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this lambda,
    // not the test.
    auto em = [&](int seq) { ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("SEQSERVVAR"), {seq})); };
    // The edit, the change and the save are run as one step inside Erro(), so a refusal is caught
    // whichever of them raises it.
    auto alterar = [&] {
        dm->nClientDataSet->Edit();
        dm->Campo(QStringLiteral("OBSERVSERVVAR"))->SetValue(QStringLiteral("mudou"));
        dm->Gravar();
    };
    const struct { int seq; bool excluir; QString mensagem; } casos[] = {
        {1, true, QStringLiteral("Serviço já vinculado com Nota Fiscal. Não pode-se excluir o mesmo.")},
        {1, false, QStringLiteral("Serviço já vinculado com Nota Fiscal. Não pode-se alterar o mesmo.")},
        {2, true, QStringLiteral("Esse serviço tem vínculo com o caixa, qualquer exclusão deve ser feita no caixa.")},
        {2, false, QStringLiteral("Esse serviço tem vínculo com o caixa, qualquer alteração deve ser feita no caixa.")},
        {3, true, TarvoSServicoVariavelAntecipacao},
        {3, false, TarvoSServicoVariavelAntecipacao},
    };
    for (const auto& c : casos) {
        em(c.seq);
        EXPECT_EQ(Erro([&] { c.excluir ? dm->Excluir() : alterar(); }), c.mensagem) << c.seq << (c.excluir ? " exclusão" : " alteração");
        // Ends any edit the refused change left open, so the next case can move to another row.
        dm->Cancelar();
    }
    EXPECT_EQ(TarvoSServicoVariavelAntecipacao,
              QStringLiteral("Não é permitido Excluir/Alterar este registro!\r\nServiço gerado por antecipação de pagamento. (Conta Corrente)"));
    EXPECT_EQ(Linhas(), 4);
    // The refused changes must not have reached the table either: no row carries a remark yet.
    EXPECT_EQ(Contar(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("OBSERVSERVVAR is not null")), 0);

    // An instance without a form (the cash items' processes) keeps advance rows.
    dm->SetPodeConfigurarVisual(false);
    em(3);
    alterar();
    EXPECT_EQ(Contar(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("OBSERVSERVVAR = 'mudou'")), 1);
    // ... but never changes a billed row.
    em(1);
    EXPECT_EQ(Erro(alterar), QStringLiteral("Serviço já vinculado com Nota Fiscal. Não pode-se alterar o mesmo."));
    dm->Cancelar();

    // A row billed by another desktop after it was read is refused when saved.
    dm->SetPodeConfigurarVisual(true);
    em(4);
    // The update goes around the open dataset, whose copy of row 4 still shows no invoice. The
    // refusal therefore has to come from looking at the database again, not from the fields in
    // memory.
    ExecutarOutroDesktop(QStringLiteral("update SERVICOVARIAVEL set SERIENS = 'A', NUMERONS = 8 where SEQSERVVAR = 4"));
    EXPECT_EQ(Erro(alterar), QStringLiteral("Serviço já vinculado com Nota Fiscal. Não pode-se alterar o mesmo."));
    dm->Cancelar();
    ExecutarOutroDesktop(QStringLiteral("update SERVICOVARIAVEL set SERIENS = null, NUMERONS = null where SEQSERVVAR = 4"));
    // Row 4 is freed and read again as not billed, and only then billed anew, so that the deletion
    // also starts from an outdated copy.
    dm->Fechar();
    dm->Abrir();
    em(4);
    ExecutarOutroDesktop(QStringLiteral("update SERVICOVARIAVEL set SERIENS = 'A', NUMERONS = 9 where SEQSERVVAR = 4"));
    EXPECT_EQ(Erro([&] { dm->Excluir(); }), QStringLiteral("Serviço já vinculado com Nota Fiscal. Não pode-se excluir o mesmo."));
    EXPECT_EQ(Linhas(), 4);
}

// The instances differ by the suffix in the third argument, which is appended to the module's
// name. Only a save through the one without a suffix discards "_CaixaItem"; a save through "Fixo"
// leaves it alone. No guard holds these modules, so they are left to DestruirTodosDM() in
// TearDown().
TEST_F(ServicoVariavelTeste, GravarPelaInstanciaPrincipalDescartaADoCaixa)
{
    auto* principal = CriarDMComo<TTarvoDMServicoVariavel>(QStringLiteral("TTarvoDMServicoVariavel"));
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(principal->Name(), QStringLiteral("TarvoDMServicoVariavel"));
    auto* fixo = CriarDMComo<TTarvoDMServicoVariavel>(QStringLiteral("TTarvoDMServicoVariavel"), nullptr, QStringLiteral("Fixo"));
    ASSERT_NE(CriarDM(QStringLiteral("TTarvoDMServicoVariavel"), nullptr, QStringLiteral("_CaixaItem")), nullptr);
    EXPECT_EQ(PegarDM(QStringLiteral("TTarvoDMServicoVariavel"), QStringLiteral("_CaixaItem"))->Name(),
              QStringLiteral("TarvoDMServicoVariavel_CaixaItem"));

    // Another instance's save keeps it.
    fixo->Abrir();
    Preencher(fixo, 10, 1, "1.00");
    fixo->Gravar();
    EXPECT_NE(PegarDM(QStringLiteral("TTarvoDMServicoVariavel"), QStringLiteral("_CaixaItem")), nullptr);

    principal->Abrir();
    Preencher(principal, 10, 2, "1.00");
    principal->Gravar();
    // PegarDM() only looks an instance up, so null shows that the save removed it.
    EXPECT_EQ(PegarDM(QStringLiteral("TTarvoDMServicoVariavel"), QStringLiteral("_CaixaItem")), nullptr);
    EXPECT_EQ(Linhas(), 2);
}

TEST_F(ServicoVariavelTeste, ColunasPorDireitoEControleDeCaixa)
{
    struct Caso { int usuario; bool direito; int controleCaixa; };
    // User 4 without the right and with control 1 sees none of the four columns. With the right
    // and control 2 the same user sees them all. User 1 sees the values without any right being
    // granted, but not the cash columns, since 0 here means that OPCAOSISTEMA has no row.
    for (const Caso c : {Caso{4, false, 1}, Caso{4, true, 2}, Caso{1, false, 0}}) {
        ExecutarOutroDesktop(QStringLiteral("delete from OPCAOSISTEMA"));
        if (c.controleCaixa)
            InserirLinha(QStringLiteral("OPCAOSISTEMA"), {{"CODIGOOPCAOSISTEMA", 1}, {"TIPOCONTROLECAIXA", c.controleCaixa}});
        nDMConexao().SetUsuario(c.usuario, QStringLiteral("U"));
        if (c.usuario != 1) nDMDireitoUsuario().SetDireito(c.usuario, QStringLiteral("dirValorServVariavel"), c.direito);
        TnFormRegistroTeste form;
        TTarvoDMServicoVariavel* dm = Abrir(&form);
        const bool valores = c.usuario == 1 || c.direito; // the default user holds every right
        EXPECT_EQ(dm->Campo(QStringLiteral("VALORUNITSERVVAR"))->Visible, valores) << c.usuario << c.direito;
        EXPECT_EQ(dm->Campo(QStringLiteral("VALORTOTALSERVVAR"))->Visible, valores) << c.usuario << c.direito;
        EXPECT_EQ(dm->Campo(QStringLiteral("SEQLCTO"))->Visible, c.controleCaixa == 2) << c.controleCaixa;
        EXPECT_EQ(dm->Campo(QStringLiteral("SITANTECIPACAO"))->Visible, c.controleCaixa == 2) << c.controleCaixa;
        EXPECT_TRUE(dm->Campo(QStringLiteral("ORIGEMDADO"))->Visible);
        EXPECT_EQ(dm->Campo(QStringLiteral("ORIGEMDADO"))->Definicao.NomesValores,
                  (QStringList{QStringLiteral("Automático=1"), QStringLiteral("Digitado=2"), QStringLiteral("Importado=3"),
                               QStringLiteral("Duplicado=4"), QStringLiteral("CRM=6")}));
        EXPECT_EQ(form.Paineis, QList<int>{300});
        // The form dies at the end of each pass, while the module lives on in m_guardas until
        // TearDown(). Without this line the module would keep a pointer to a destroyed form.
        dm->nSetForm(nullptr);
    }
}

TEST_F(ServicoVariavelTeste, PainelMostraQuemGravou)
{
    SetRelogio([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 30, 5)); });
    TnFormRegistroTeste form;
    TTarvoDMServicoVariavel* dm = Abrir(&form);
    Preencher(dm, 10, 2, "1.00");
    dm->Gravar();
    dm->ConfigurarCampo(nullptr);
    // Only the ending is compared, which leaves the user's part of the text open. The 5 seconds of
    // the fixed clock show that the time is printed with seconds and leading zeros.
    EXPECT_TRUE(form.Textos.value(0).endsWith(QStringLiteral(" em 20/03/2024 10:30:05"))) << form.Textos.value(0).toStdString();
    dm->nSetForm(nullptr);
}

TEST_F(ServicoVariavelTeste, MenuChaveESaida)
{
    TTarvoDMServicoVariavel* dm = Abrir();
    EXPECT_EQ(dm->ChavePrimaria(), QStringLiteral("CODIGOESCRIT;CODIGOCLIENTE;CODIGOSERVICOESCRIT;DATASERVVAR;SEQSERVVAR"));
    EXPECT_EQ(dm->PegarVerificaSelecao(), QStringLiteral("DATASERVVAR_MAIORIGUAL;DATASERVVAR_MENORIGUAL"));
    EXPECT_EQ(dm->PegarTipoObjeto(), 1);
    TnActionList fora;
    // The last argument decides whether the action is offered: without nmTarvo in it the list
    // stays empty, and with it exactly one action is added.
    dm->GerarPrincAction(fora, {}, {nmRavla, nmDovra});
    EXPECT_EQ(fora.Count(), 0);
    TnActionList lista;
    dm->GerarPrincAction(lista, {}, {nmTarvo});
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.FindAction(QStringLiteral("actTTarvoDMServicoVariavel"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Category, QStringLiteral("02 Movimentos\\03 Faturamento"));
    EXPECT_EQ(a->Caption, QStringLiteral("Serviços Variáveis"));
    EXPECT_EQ(a->Index, 1);
    EXPECT_TRUE(a->CriarMenu);
    EXPECT_TRUE(a->ControlaDireito());
    // The same pair of parameters as PegarVerificaSelecao() returns, and the pair that Periodo()
    // fills in.
    EXPECT_EQ(a->VerificaSelecao, QStringLiteral("DATASERVVAR_MAIORIGUAL;DATASERVVAR_MENORIGUAL"));

    // The invoice consultation: created once, open.
    TnDataModule* saida = dm->DMSaida();
    ASSERT_NE(saida, nullptr);
    EXPECT_EQ(saida->ClassName(), QStringLiteral("TTarvoDCServicoNota"));
    EXPECT_TRUE(dynamic_cast<TnDMClientDataSet*>(saida)->nClientDataSet->Active());
    // A second call must give back the same module, not create another.
    EXPECT_EQ(dm->DMSaida(), saida);
}

// ---------------------------------------------------------------- several desktops

namespace {

// Dialogs shared by the threads: keeps the notes, answers no question.
class TDialogosDesktops : public TnDialogos {
public:
    // A question has nobody to answer it in a worker thread. Throwing its text ends that desktop's
    // work and brings the question into the list of errors.
    int MessageDlg(const QString& t, TnMsgDlgType, const QStringList&) override { throw EnException(t); }
    // Both desktops may show a note at the same moment, so the list is changed only under the
    // mutex.
    void ShowMessage(const QString& t) override
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_mensagens << t;
    }
    bool SolicitarDado(const QString& t, const QString&, QString&) override { throw EnException(t); }
    int EscolherItem(const QString& t, const QStringList&) override { throw EnException(t); }
    // Returns a copy made under the lock, so the caller can go through it without holding the
    // mutex.
    QStringList Mensagens()
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        return m_mensagens;
    }
private:
    std::mutex m_mutex;
    QStringList m_mensagens;
};

class ServicoVariavelDesktops : public ServicoVariavelTeste {
protected:
    // Each thread opens a connection of its own through UrlBanco(), so the database must be one
    // that several connections can share.
    bool BancoCompartilhado() const override { return true; }
};

} // namespace

// Two desktops type variable services of the same client, service and date
// at the same moments: each row is saved, each with a sequence of its own.
TEST_F(ServicoVariavelDesktops, SequenciasDistintasComDoisDesktops)
{
    constexpr int kPorDesktop = 25;
    TDialogosDesktops dialogos;
    // Installed before the threads start and replaced by Dlg() only after both have ended, because
    // the threads use it and it is a local of this test.
    SetDialogos(&dialogos);
    std::vector<TTarvoDMServicoVariavel*> dms;
    for (int d = 0; d < 2; ++d) {
        m_guardas.push_back(std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDMServicoVariavel"))));
        dms.push_back(dynamic_cast<TTarvoDMServicoVariavel*>(m_guardas.back()->get()));
        ASSERT_NE(dms.back(), nullptr);
    }
    std::mutex mutex;
    std::condition_variable cv;
    int chegaram = 0, rodada = 0;
    bool parou = false;
    // Both desktops start each save together.
    auto largada = [&] {
        std::unique_lock<std::mutex> trava(mutex);
        // The waiting thread watches the round number and not the count, because chegaram is
        // already back to 0, or counting for the next round, by the time it wakes up.
        const int minha = rodada;
        if (++chegaram == 2) {
            chegaram = 0;
            ++rodada;
            cv.notify_all();
            return;
        }
        // The condition also covers spurious wakeups. If the other desktop fails or does not come
        // within 60 seconds, this one gives up with an error instead of hanging the test.
        if (!cv.wait_for(trava, std::chrono::seconds(60), [&] { return rodada != minha || parou; }) || parou)
            throw EnException(QStringLiteral("o outro desktop parou"));
    };
    const QString url = UrlBanco();
    std::vector<std::future<QString>> fs;
    for (int d = 0; d < 2; ++d) {
        TTarvoDMServicoVariavel* dm = dms[size_t(d)];
        // std::launch::async is required: a deferred task would run only inside get() and wait at
        // the meeting point for a partner not yet started. dm and d are copied because they change
        // with each pass of the loop, while the rest is captured by reference and outlives the
        // threads.
        fs.push_back(std::async(std::launch::async, [&, dm, d] {
            try {
                TnDMConexao con;
                ConectarOutroDesktop(con, url);
                // Declared after con, so it is destroyed before the connection it refers to.
                TnConexaoAtual atual(con);
                dm->Abrir();
                for (int i = 0; i < kPorDesktop; ++i) {
                    Preencher(dm, 10, 2, "1.00");
                    dm->Campo(QStringLiteral("OBSERVSERVVAR"))->SetValue(QStringLiteral("desktop %1 linha %2").arg(d).arg(i));
                    // Placed after the typing and right before the save, so that both desktops
                    // number their rows at nearly the same time and compete for the same sequence.
                    largada();
                    dm->Gravar();
                }
                // Closes the dataset while this thread's connection still exists. The module
                // itself is destroyed later, with the guards.
                dm->Fechar();
                return QString();
            } catch (const std::exception& e) {
                {
                    // The flag is set under the mutex, so the other thread cannot miss it between
                    // checking the condition and going to sleep.
                    std::lock_guard<std::mutex> trava(mutex);
                    parou = true;
                }
                cv.notify_all();
                const auto* en = dynamic_cast<const EnException*>(&e);
                return en ? en->Message() : QString::fromUtf8(e.what());
            }
        }));
    }
    QStringList erros;
    // get() waits for each thread to end, so nothing below runs while a desktop is still saving.
    for (auto& f : fs) erros << f.get();
    SetDialogos(&Dlg());
    // Two empty results joined give exactly " | ", so any error text makes the comparison fail and
    // is printed with it.
    EXPECT_EQ(erros.join(QStringLiteral(" | ")).toStdString(), " | ");
    EXPECT_EQ(Linhas(), 2 * kPorDesktop);
    // As many distinct sequences as rows means none was repeated, and a maximum of 50 for 50 rows
    // means the numbers run from 1 without gaps, even after collisions.
    EXPECT_EQ(Valor(QStringLiteral("select count(distinct SEQSERVVAR) from SERVICOVARIAVEL")).toInt(), 2 * kPorDesktop);
    EXPECT_EQ(Valor(QStringLiteral("select max(SEQSERVVAR) from SERVICOVARIAVEL")).toInt(), 2 * kPorDesktop);
    // Every number taken meanwhile by the other desktop was told.
    for (const QString& m : dialogos.Mensagens())
        EXPECT_TRUE(m.contains(QStringLiteral("foi usado em outro registro antes da gravação"))) << m.toStdString();
}
