// Fixed and differentiated services: period checks (also against a row saved
// meanwhile by another desktop), the written-off client's question, months,
// origin, formats by currency, the complement, and the history and
// differentiated-price registrations.
#include "nTestes.h"
#include "nFormTeste.h"
#include "records/contracts/TarvoDMServicoFixo_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

namespace {

// Creates one fixed service module per test, on the test database. Novo fills a row through the
// module, Gravado puts one straight into the table, and Recusa posts and reports the refusal.
// Tests combine them to set a new row against rows already saved.
class ServicoFixoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_dm = CriarDMNovoComo<TTarvoDMServicoFixo>("TTarvoDMServicoFixo");
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    // Forms lent by the tests are locals of the test body and are gone by now, so the module first
    // lets go of its pointer. The module is then freed before the base class undoes its own
    // set-up.
    void TearDown() override
    {
        m_dm->nSetForm(nullptr);
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    // Leaves the row in insertion, not posted, so that the caller can still change fields and
    // choose between Post and Gravar. Without a valid end date COMPETFINALVALID is not touched,
    // which stands for an open period.
    void Novo(int servico, QDate inicio, QDate fim = QDate(), int cliente = 15)
    {
        m_dm->nClientDataSet->Append();
        m_dm->Campo("CODIGOESCRIT")->SetValue(2);
        m_dm->Campo("CODIGOCLIENTE")->SetValue(cliente);
        m_dm->Campo("CODIGOSERVICOESCRIT")->SetValue(servico);
        m_dm->Campo("COMPETINICIALVALID")->SetValue(inicio);
        if (fim.isValid()) m_dm->Campo("COMPETFINALVALID")->SetValue(fim);
        m_dm->Campo("VALORSERVICOFIXO")->SetAsDecimal(D("150.00"));
        m_dm->Campo("TEMPOREAJUSTE")->SetValue(12);
    }
    // Goes around the module, so neither its checks nor its automatic values apply; each needed
    // column is given here. A missing end date is stored as null.
    static void Gravado(int servico, QDate inicio, QDate fim = QDate())
    {
        InserirOutroDesktop("SERVICOFIXO", {{"CODIGOESCRIT", 2}, {"CODIGOCLIENTE", 15}, {"CODIGOSERVICOESCRIT", servico},
                                            {"COMPETINICIALVALID", inicio},
                                            {"COMPETFINALVALID", fim.isValid() ? QVariant(fim) : QVariant()},
                                            {"VALORSERVICOFIXO", "100"}, {"TEMPOREAJUSTE", 12}, {"ORIGEMDADO", 2}});
    }
    // Field and message of the refused post; empty when it posted.
    std::pair<QString, QString> Recusa()
    {
        try {
            m_dm->nClientDataSet->Post();
        } catch (const EnField& e) {
            // A refused row stays in insertion; cancelling it lets the next Novo start afresh and
            // keeps it out of the next Gravar.
            m_dm->nClientDataSet->Cancel();
            return {e.FieldName().toUpper(), e.Message()};
        }
        return {};
    }

    // Not owned: m_guarda frees it, so the pointer is not to be used after the guard is reset.
    TTarvoDMServicoFixo* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace

// Two services are saved beforehand, one closed on 30/06/2024 and one open, and new rows are
// posted against them. The last part changes a saved row to show that the comparison is made for
// new rows only.
TEST_F(ServicoFixoTeste, PeriodoDoServico)
{
    Gravado(1, QDate(2024, 1, 1), QDate(2024, 6, 30));
    Gravado(2, QDate(2024, 1, 1));  // no end date
    const std::pair<QString, QString> aceito;
    const std::pair<QString, QString> inicioInvalido{"COMPETINICIALVALID", TarvoSServicoFixoDataInicial};
    struct Caso { int servico; QDate inicio, fim; std::pair<QString, QString> esperado; };
    // A new row must start after the saved period ends. For service 1 the start of 30/06/2024 is
    // refused and 01/07/2024 passes, so the end day counts as taken. January 2023 is refused too,
    // though it does not overlap. Service 2 has no end, so neither an earlier nor a later start
    // passes. A period of a single day is valid, but an end before the start is blamed on the end
    // field.
    const Caso casos[] = {
        {3, QDate(2024, 1, 1), QDate(2023, 12, 31), {"COMPETFINALVALID", TarvoSServicoFixoInvalido}},
        {1, QDate(2024, 6, 30), QDate(), inicioInvalido},
        {1, QDate(2023, 1, 1), QDate(2023, 2, 1), inicioInvalido},
        {2, QDate(2030, 1, 1), QDate(), inicioInvalido},
        {2, QDate(2023, 1, 1), QDate(2023, 6, 1), inicioInvalido},
        {1, QDate(2024, 7, 1), QDate(), aceito},
        {3, QDate(2024, 1, 1), QDate(2024, 1, 1), aceito},
    };
    for (const Caso& c : casos) {
        Novo(c.servico, c.inicio, c.fim);
        EXPECT_EQ(Recusa(), c.esperado) << c.servico << " " << c.inicio.toString(Qt::ISODate).toStdString();
    }
    m_dm->Gravar();
    // Two rows saved beforehand plus the two accepted ones.
    EXPECT_EQ(Contar("SERVICOFIXO"), 4);

    // A row already saved is not checked against the others when changed.
    m_dm->Fechar();
    m_dm->Abrir();
    m_dm->nClientDataSet->First();
    while (!m_dm->nClientDataSet->Eof() && m_dm->Campo("CODIGOSERVICOESCRIT")->AsInteger() != 2) m_dm->nClientDataSet->Next();
    // This row has no end date; had it been compared with the saved periods, itself included, the
    // change would have been refused.
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("TEMPOREAJUSTE")->SetValue(6);
    m_dm->Gravar();
    EXPECT_EQ(Valor("select TEMPOREAJUSTE from SERVICOFIXO where CODIGOSERVICOESCRIT = 2").toInt(), 6);
}

TEST_F(ServicoFixoTeste, PeriodoConferidoNaGravacao)
{
    // The row passes the check on screen; another desktop then saves an
    // open-ended row of the same service before this one is saved.
    Novo(1, QDate(2024, 7, 1));
    m_dm->nClientDataSet->Post();
    Gravado(1, QDate(2024, 1, 1));
    // Post found no conflict, as the table was still empty. Gravar repeats the comparison against
    // the database and now finds the open period, so it fails with the same message as the check
    // on screen.
    EXPECT_EQ(MensagemDe([&] { m_dm->Gravar(); }), TarvoSServicoFixoDataInicial);
    // The one row left is the other desktop's; nothing of this one was written.
    EXPECT_EQ(Contar("SERVICOFIXO"), 1);
}

// The contract carries a write-off date, so posting a service for this client asks first. The
// answers are queued before each call, and the number of questions shows when one was asked.
TEST_F(ServicoFixoTeste, ClienteBaixadoPergunta)
{
    Inserir("SERVICOCONTRATO", {{"CODIGOESCRIT", 2}, {"CODIGOCLIENTE", 15}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                                {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "1"}, {"CODIGOCAIXACONTA", 1},
                                {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}, {"DATABAIXACLIENTE", QDate(2024, 1, 31)}});
    Novo(1, QDate(2024, 1, 1));
    Dlg().Responder(1);  // "Não": nothing saved, nothing said
    // Declining stops the post with an exception, but the row stays in insertion with its values.
    EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Post(); }), QStringLiteral("Operação cancelada"));
    EXPECT_EQ(Dlg().Perguntas.value(0), TarvoSClienteBaixado);
    EXPECT_TRUE(Dlg().Mensagens.isEmpty());
    Dlg().Responder(0);  // "Sim"
    // Gravar posts the row still pending, which asks the question again. That makes two questions
    // for a single saved row.
    m_dm->Gravar();
    EXPECT_EQ(Contar("SERVICOFIXO"), 1);
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    // Not asked while importing.
    m_dm->SetImportacao(true);
    Novo(2, QDate(2024, 1, 1));
    m_dm->Gravar();
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    // The import flag also decides the origin: 3 here.
    EXPECT_EQ(Valor("select ORIGEMDADO from SERVICOFIXO where CODIGOSERVICOESCRIT = 2").toInt(), 3);
}

// Neither row sets user, origin or duplication flag; saving has to supply them. The first row also
// leaves the months empty, while the second gives its own.
TEST_F(ServicoFixoTeste, ValoresAutomaticos)
{
    nDMConexao().SetUsuario(4, QStringLiteral("JOSE"));
    Novo(1, QDate(2024, 1, 1));
    m_dm->Gravar();
    Novo(2, QDate(2024, 1, 1));
    m_dm->Campo("PERIODOSERVICOFIXO")->SetValue("1;7");
    // Switched on after the fields are filled and still reflected in the row, so the origin is
    // decided while saving and not in Append.
    m_dm->SetModoCRM(true);
    m_dm->Gravar();
    struct Caso { int servico; const char* meses; int origem; };
    // Empty months become all twelve, while "1;7" is kept as given. Origin is 2 for the ordinary
    // row and 6 for the one saved in CRM mode.
    for (const Caso& c : {Caso{1, "1;2;3;4;5;6;7;8;9;10;11;12", 2}, Caso{2, "1;7", 6}}) {
        EXPECT_EQ(Valor("select PERIODOSERVICOFIXO from SERVICOFIXO where CODIGOSERVICOESCRIT = ?", {c.servico}).toString(), c.meses);
        EXPECT_EQ(Valor("select ORIGEMDADO from SERVICOFIXO where CODIGOSERVICOESCRIT = ?", {c.servico}).toInt(), c.origem);
        EXPECT_EQ(Valor("select CODIGOUSUARIO from SERVICOFIXO where CODIGOSERVICOESCRIT = ?", {c.servico}).toInt(), 4);
        EXPECT_EQ(Valor("select PODEDUPLICARSN from SERVICOFIXO where CODIGOSERVICOESCRIT = ?", {c.servico}).toString(), "1");
    }
}

// Follows one row through the form: leaving a field fills others, the button adds a tag to the
// complement, and the currency sets the number of decimals shown.
TEST_F(ServicoFixoTeste, CamposDoFormulario)
{
    TnFormRegistroTeste form;
    m_dm->nSetForm(&form);
    m_dm->DepoisConfigurar(&form);
    EXPECT_EQ(form.Paineis, QList<int>{300});

    // The complement ends in a blank on purpose: the tag is added directly after it, so the blank
    // becomes the space in "Honorários [DICDATABASE]".
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 7}, {"DESCRSERVICOESCRIT", "Folha"}, {"COMPLDESCRSERVICOESCRIT", "Honorários "},
                                   {"VALORSERVICOESCRIT", "10"}, {"TIPOSERVICO", 1}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                                   {"CSLL", "1"}, {"ISS", "1"}, {"INSS", "1"}, {"HONORARIOSALARIO", "1"}, {"FORMAQTDADE", 1}});
    Novo(7, QDate(2024, 3, 1));
    m_dm->SairCampo(*m_dm->Campo("CODIGOSERVICOESCRIT"));
    EXPECT_EQ(m_dm->Campo("COMPLDESCR")->AsString(), QStringLiteral("Honorários "));
    // On a new service the last adjustment starts out equal to the initial date.
    m_dm->SairCampo(*m_dm->Campo("COMPETINICIALVALID"));
    EXPECT_EQ(m_dm->Campo("COMPETULTIMOREAJUSTE")->AsDate(), QDate(2024, 3, 1));
    Dlg().Responder(0);  // sorted: "Data base [DICDATABASE]" first
    m_dm->nClientDataSetCOMPLDESCRDefIntButtonClick();
    EXPECT_EQ(m_dm->Campo("COMPLDESCR")->AsString(), QStringLiteral("Honorários [DICDATABASE]"));

    struct Caso { QVariant moeda; const char* formato; };
    // A null currency and currency 0 both show two decimals; 3 shows six. The current and the
    // previous price must change together.
    for (const Caso& c : {Caso{QVariant(), "##,###,##0.00"}, Caso{0, "##,###,##0.00"}, Caso{3, "##,###,##0.000000"}}) {
        m_dm->Campo("CODIGOMOEDA")->SetValue(c.moeda);
        m_dm->SairCampo(*m_dm->Campo("CODIGOMOEDA"));
        EXPECT_EQ(m_dm->Campo("VALORSERVICOFIXO")->DisplayFormat, c.formato) << c.moeda.toInt();
        EXPECT_EQ(m_dm->Campo("VALORANTERIORSERVICO")->DisplayFormat, c.formato) << c.moeda.toInt();
    }
    EXPECT_FALSE(m_dm->Campo("VALORANTERIORSERVICO")->Enabled());
    EXPECT_FALSE(m_dm->Campo("COMPETANTERIORULTIMOREAJUSTE")->Enabled());
    m_dm->Gravar();
    EXPECT_EQ(Valor("select COMPLDESCR from SERVICOFIXO").toString(), QStringLiteral("Honorários [DICDATABASE]"));
    EXPECT_FALSE(form.TextoPainelStatus(0).isEmpty());
}

// Covers the modules that share this area: differentiated prices, the adjustment history and the
// two consults. They are created by their registered names and used through the common base class.
TEST_F(ServicoFixoTeste, DiferenciadosEHistorico)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDMServicoDiferenciado")));
    auto* dif = dynamic_cast<TnDMClientDataSet*>(g.get());
    ASSERT_NE(dif, nullptr);
    dif->Abrir();
    dif->nClientDataSet->Append();
    dif->Campo("CODIGOCLIENTE")->SetValue(15);
    dif->Campo("CODIGOSERVICOESCRIT")->SetValue(7);
    // Six decimals must come back unchanged from the database, hence decimals throughout and no
    // floating point.
    dif->Campo("VALORSERVICODIFEREN")->SetAsDecimal(D("80.123456"));
    dif->ConfigurarCampo(nullptr);
    EXPECT_FALSE(dif->Campo("VALORANTERIORDIFEREN")->Enabled());
    dif->Gravar();
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORSERVICODIFEREN from SERVICODIFERENCIADO")), D("80.123456"));

    TnDMGuard h(CriarDMNovo(QStringLiteral("TTarvoDMServicoFixoReajuste")));
    auto* hist = dynamic_cast<TnDMClientDataSet*>(h.get());
    ASSERT_NE(hist, nullptr);
    // SEQ closes the key, so one service period can hold several adjustments.
    EXPECT_EQ(hist->ChavePrimaria(), QStringLiteral("CODIGOESCRIT;CODIGOCLIENTE;CODIGOSERVICOESCRIT;COMPETINICIALVALID;SEQ"));
    EXPECT_EQ(hist->PegarTipoObjeto(), 1);
    TnActionList lista;
    hist->GerarPrincAction(lista, {}, {nmTarvo});
    ASSERT_EQ(lista.Count(), 1);
    // The history has an action but no menu entry of its own.
    EXPECT_FALSE(lista.Actions()[0]->CriarMenu);
    for (const char* c : {"TTarvoDCServicoFixo", "TTarvoDCServicoDiferenciado"}) {
        TnDMGuard v(CriarDMNovo(QString::fromLatin1(c)));
        auto* dc = dynamic_cast<TnDMClientDataSet*>(v.get());
        ASSERT_NE(dc, nullptr) << c;
        dc->Abrir();
        EXPECT_EQ(dc->PegarTipoObjeto(), 2) << c;
    }
}
