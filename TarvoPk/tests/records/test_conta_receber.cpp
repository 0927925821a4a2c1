// Receivables registration and its consultation view.
#include "ApoioTesteFaturamento.h"
#include "nFormTeste.h"
#include "records/receivables/TarvoDCContaReceber_U.h"
#include "records/receivables/TarvoDMContaReceber_U.h"
#include "registration/nAction.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

using namespace apoio_faturamento;

namespace {

// Inserted by SetUp with TIPOCONTA 2, classified 1.1. PreencherEGravar puts this account on what
// it saves, since a receivable carrying the other one is refused in ValidacoesAoGravar.
constexpr int kContaAnalitica = 100;
// Inserted with TIPOCONTA 1, classified 1, the level above 1.1. It exists so that a test can offer
// an account the registration must refuse.
constexpr int kContaSintetica = 1;

// Fixture that owns one receivables module at a time. A test inserts its rows, calls Abrir so that
// they are loaded, and then drives the returned pointer. Rows inserted after Abrir go straight to
// the table, so such tests call Refresh before looking for them.
class ContaReceberTeste : public TnTesteBanco {
protected:
    // Both plan accounts are in the table before a test opens the module, so a test can name
    // either one without inserting it.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", kContaSintetica}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "1"},
                                                     {"DESCRCONTA", "ATIVO"}, {"NATURSALDO", 1}});
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", kContaAnalitica}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1"},
                                                     {"DESCRCONTA", "CLIENTES"}, {"NATURSALDO", 1}});
    }
    void TearDown() override
    {
        // The module is released first, while the base fixture is still up. The clock is a global
        // hook that one test freezes, so clearing it here keeps a fixed time from leaking into the
        // next test.
        m_dm.reset();
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // The returned pointer belongs to m_dm: it dies at the next Abrir or in TearDown. A form is
    // attached before the dataset opens, and DepoisConfigurar runs after it. Forms are locals of
    // the tests while the module outlives them, so each test that passes one detaches it with
    // nSetForm(nullptr) before the form goes out of scope.
    TTarvoDMContaReceber* Abrir(TnFormRegistro* form = nullptr)
    {
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDMContaReceber")));
        auto* dm = dynamic_cast<TTarvoDMContaReceber*>(m_dm->get());
        EXPECT_NE(dm, nullptr);
        if (form) dm->nSetForm(form);
        dm->Abrir();
        if (form) dm->DepoisConfigurar(form);
        return dm;
    }
    // Fills a new typed receivable and saves it.
    static void PreencherEGravar(TTarvoDMContaReceber* dm, const QString& documento)
    {
        dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetAsInteger(1);
        // A null string means "keep the number the module proposed". The test is isNull and not
        // isEmpty, so an empty but non-null string would be written to the field.
        if (!documento.isNull()) dm->Campo(QStringLiteral("NUMERODCTOCR"))->SetAsString(documento);
        dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetAsInteger(10);
        dm->Campo(QStringLiteral("DATAEMISSAOCR"))->SetAsDate(QDate(2024, 3, 1));
        dm->Campo(QStringLiteral("DATAVCTOCR"))->SetAsDate(QDate(2024, 3, 31));
        // ContabilizacaoAoIncluirUmaVez expects this same amount, the client 10 and the issue date
        // in the accounting call, so changing them here means changing them there.
        dm->Campo(QStringLiteral("VALORCR"))->SetAsDecimal(Decimal::fromString(QStringLiteral("250.40")));
        dm->Campo(QStringLiteral("CODIGOCAIXAPLANO"))->SetAsInteger(kContaAnalitica);
        dm->Gravar();
    }
    std::unique_ptr<TnDMGuard> m_dm;
};

// The next number is worked out per office from documents made of digits alone. Office 1 holds 1,
// 2 and 7 besides A1, 12-2 and B, so the answer is 7 + 1 = 8; 12-2 does not count as 12. Office 2
// goes from 50 to 51, and office 3, with no documents, starts at 1.
TEST_F(ContaReceberTeste, NumeracaoSeguePeloMaiorDocumentoNumerico)
{
    for (const char* d : {"1", "2", "7", "A1", "12-2", "B"}) InserirContaReceber(1, QString::fromLatin1(d));
    InserirContaReceber(2, QStringLiteral("50"));
    EXPECT_EQ(TTarvoDMContaReceber::ProximoNumeroDocumento(1), QStringLiteral("8"));
    EXPECT_EQ(TTarvoDMContaReceber::ProximoNumeroDocumento(2), QStringLiteral("51"));
    EXPECT_EQ(TTarvoDMContaReceber::ProximoNumeroDocumento(3), QStringLiteral("1"));

    // A new record typed on the form takes the office of the selection and the
    // next number.
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
    TnFormRegistroTeste form;
    TTarvoDMContaReceber* dm = Abrir(&form);
    // Append alone must fill both fields; nothing is typed before the two checks that follow.
    dm->nClientDataSet->Append();
    EXPECT_EQ(dm->Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(), 1);
    EXPECT_EQ(dm->Campo(QStringLiteral("NUMERODCTOCR"))->AsString(), QStringLiteral("8"));
    // The null document leaves the proposed 8 in place, so the count below proves that the
    // proposal is what gets stored.
    PreencherEGravar(dm, QString());
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {1, QStringLiteral("8")}), 1);
    dm->nSetForm(nullptr);
}

// The digits-only rule holds while a record is being inserted by hand. Editing, the SetGravando
// flag, a save and a cancelled insertion each lift it, and the form's accepted characters must
// follow the module's answer each time.
TEST_F(ContaReceberTeste, DocumentoNovoAceitaSoDigitosAteGravar)
{
    InserirContaReceber(1, QStringLiteral("3"), {{"CODIGOCAIXAPLANO", kContaAnalitica}});
    TnFormRegistroTeste form;
    TTarvoDMContaReceber* dm = Abrir(&form);

    // Editing an existing record: unaffected.
    dm->nClientDataSet->Edit();
    // The one row inserted above is the current record, so the Edit needs no Locate. Letters are
    // accepted in it although its number is all digits: the state of the dataset decides, not the
    // content.
    EXPECT_TRUE(dm->DocumentoAceita(u'a'));
    dm->Campo(QStringLiteral("OBSERVCR"))->SetAsString(QStringLiteral("x1"));
    dm->nClientDataSet->Cancel();

    dm->nClientDataSet->Append();
    // The letter is dropped and the digits are kept, so 12a becomes 12 with no error raised.
    dm->Campo(QStringLiteral("NUMERODCTOCR"))->SetAsString(QStringLiteral("12a"));
    EXPECT_EQ(dm->Campo(QStringLiteral("NUMERODCTOCR"))->AsString(), QStringLiteral("12"));
    EXPECT_FALSE(dm->DocumentoAceita(u'a'));
    // The form receives its own copy of the permitted characters. An empty string there means no
    // restriction, and QString() equals both an empty entry and a key that is absent.
    EXPECT_EQ(form.Aceitos.value(QStringLiteral("NUMERODCTOCR")), QStringLiteral("0123456789"));
    // The split writing instalments types every character.
    dm->SetGravando(true);
    // The record is still being inserted here, so the flag alone is what lets the hyphen through.
    // It is put back before the save, which is made as an ordinary typed one.
    EXPECT_TRUE(dm->DocumentoAceita(u'-'));
    dm->SetGravando(false);
    PreencherEGravar(dm, QStringLiteral("12"));
    // Saving ended the insertion, so the same letter refused a few lines above is accepted again.
    EXPECT_TRUE(dm->DocumentoAceita(u'a'));
    EXPECT_EQ(form.Aceitos.value(QStringLiteral("NUMERODCTOCR")), QString());

    // A cancelled insertion frees the field as well.
    dm->nClientDataSet->Append();
    EXPECT_FALSE(dm->DocumentoAceita(u'x'));
    EXPECT_EQ(form.Aceitos.value(QStringLiteral("NUMERODCTOCR")), QStringLiteral("0123456789"));
    dm->nClientDataSet->Cancel();
    EXPECT_TRUE(dm->DocumentoAceita(u'x'));
    EXPECT_EQ(form.Aceitos.value(QStringLiteral("NUMERODCTOCR")), QString());
    dm->nSetForm(nullptr);
}

// A quote would close a badly built SQL literal, so the number O'12 exercises the insert, the
// duplicate check and the queries. Import mode is set first because a hand insertion keeps digits
// alone and would reduce the number to 12.
TEST_F(ContaReceberTeste, DocumentoComAspaEGravadoEEncontrado)
{
    TTarvoDMContaReceber* dm = Abrir();
    dm->SetImportacao(true);
    dm->nClientDataSet->Append();
    PreencherEGravar(dm, QStringLiteral("O'12"));
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR = ?"), {QStringLiteral("O'12")}), 1);
    // Import mode also decides the origin stamped on the row: 3 here, against 2 for the hand edit
    // in GravacaoCarimbaUsuarioEOrigem.
    EXPECT_EQ(Valor(QStringLiteral("select ORIGEMDADO from CONTARECEBER where NUMERODCTOCR = ?"), {QStringLiteral("O'12")}).toInt(), 3);

    dm->nClientDataSet->Append();
    try {
        // Same office and same number as the stored row, so the duplicate check has to find a
        // value containing a quote.
        PreencherEGravar(dm, QStringLiteral("O'12"));
        FAIL() << "documento repetido";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Já existe um lançamento com o número do documento informado!"));
    }
    // Drops the refused record; the count then shows that the first receivable is the one row
    // stored.
    dm->nClientDataSet->Cancel();
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);
}

TEST_F(ContaReceberTeste, GravacaoCarimbaUsuarioEOrigem)
{
    // A frozen clock lets the stored timestamp be compared for equality instead of within a
    // tolerance.
    const QDateTime agora(QDate(2024, 7, 1), QTime(9, 15, 0));
    SetRelogio([agora] { return agora; });
    nDMConexao().SetUsuario(4, QStringLiteral("JOSE"));
    // Inserted directly and left as the table's only receivable, so the Edit below falls on it
    // without a Locate.
    InserirContaReceber(1, QStringLiteral("5"), {{"CODIGOCAIXAPLANO", kContaAnalitica}});
    TTarvoDMContaReceber* dm = Abrir();
    dm->nClientDataSet->Edit();
    dm->Campo(QStringLiteral("OBSERVCR"))->SetAsString(QStringLiteral("negociado"));
    dm->Gravar();
    const QVariantList w{1, QStringLiteral("5")};
    // Saving an edit made by hand stamps origin 2 together with the current user and time,
    // although the test typed nothing but the remark.
    EXPECT_EQ(Valor(QStringLiteral("select ORIGEMDADO from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"), w).toInt(), 2);
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOUSUARIO from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"), w).toInt(), 4);
    EXPECT_EQ(Valor(QStringLiteral("select DATAHORALCTO from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"), w).toDateTime(), agora);
}

// Each case starts from a record that would be accepted and spoils one field, so the message can
// come from that field alone. The refusals are expected at Post, before anything is sent to the
// database.
TEST_F(ContaReceberTeste, ValidacoesAoGravar)
{
    // Takes number 9 in office 1, which the first case then tries to use again.
    InserirContaReceber(1, QStringLiteral("9"));
    // An empty campo tells the loop to expect a plain EnException; a filled one expects an EnField
    // naming that field.
    struct Caso { const char* nome; std::function<void(TTarvoDMContaReceber*)> preparar; QString campo; QString mensagem; };
    const Caso casos[] = {
        {"documento repetido", [](TTarvoDMContaReceber* dm) { dm->Campo(QStringLiteral("NUMERODCTOCR"))->SetAsString(QStringLiteral("9")); },
         QString(), QStringLiteral("Já existe um lançamento com o número do documento informado!")},
        {"vencimento antes da emissão", [](TTarvoDMContaReceber* dm) { dm->Campo(QStringLiteral("DATAVCTOCR"))->SetAsDate(QDate(2024, 2, 29)); },
         QStringLiteral("DATAVCTOCR"), SorviSDataVctoMenorEmissao},
        {"conta sintética", [](TTarvoDMContaReceber* dm) { dm->Campo(QStringLiteral("CODIGOCAIXAPLANO"))->SetAsInteger(kContaSintetica); },
         QStringLiteral("CODIGOCAIXAPLANO"), SorviSPlanoCaixaSintetico},
    };
    TTarvoDMContaReceber* dm = Abrir();
    for (const Caso& c : casos) {
        dm->nClientDataSet->Append();
        dm->Campo(QStringLiteral("CODIGOESCRIT"))->SetAsInteger(1);
        dm->Campo(QStringLiteral("NUMERODCTOCR"))->SetAsString(QStringLiteral("10"));
        dm->Campo(QStringLiteral("CODIGOCLIENTE"))->SetAsInteger(10);
        dm->Campo(QStringLiteral("DATAEMISSAOCR"))->SetAsDate(QDate(2024, 3, 1));
        // Issue and due date are equal in the base record, so the due date case has to go back
        // just one day, to 29 February 2024.
        dm->Campo(QStringLiteral("DATAVCTOCR"))->SetAsDate(QDate(2024, 3, 1));
        dm->Campo(QStringLiteral("CODIGOCAIXAPLANO"))->SetAsInteger(kContaAnalitica);
        c.preparar(dm);
        try {
            dm->nClientDataSet->Post();
            // ADD_FAILURE records the failure and lets the loop go on, so one accepted case does
            // not hide the others.
            ADD_FAILURE() << c.nome;
        } catch (const EnField& e) {
            EXPECT_EQ(e.FieldName(), c.campo) << c.nome;
            EXPECT_EQ(e.Message(), c.mensagem) << c.nome;
        } catch (const EnException& e) {
            // Reached when the exception is not an EnField, which is right just for the case that
            // names no field.
            EXPECT_TRUE(c.campo.isEmpty()) << c.nome;
            EXPECT_EQ(e.Message(), c.mensagem) << c.nome;
        }
        // The refused Post leaves the record pending; without the Cancel it would still be there
        // when the next case appends.
        dm->nClientDataSet->Cancel();
    }
    // Same dates are accepted.
    dm->nClientDataSet->Append();
    PreencherEGravar(dm, QStringLiteral("10"));
    // Document 9 from the start and document 10 saved just above: none of the refused records
    // reached the table.
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 2);
}

// Which fields may be changed depends on the current record's status and on whether it came from
// an invoice. The cases run without and with a form, because the states belong to the fields and
// must not need a screen.
TEST_F(ContaReceberTeste, EstadoDosCamposPorSituacaoEOrigem)
{
    InserirContaReceber(1, QStringLiteral("1"), {{"STATUSCR", 3}, {"CODIGOCAIXAPLANO", kContaAnalitica}});
    InserirContaReceber(1, QStringLiteral("2"), {{"STATUSCR", 1}, {"CODIGOCAIXAPLANO", kContaAnalitica}});
    InserirContaReceber(1, QStringLiteral("3"), {{"STATUSCR", 1}, {"SERIENS", "A"}, {"NUMERONS", 4}});
    // Settled (STATUSCR 3) closes client, due date and value but leaves the plan account open. A
    // row with series and number of an invoice closes client, plan account and accounting, yet its
    // due date and value stay free while it is open.
    struct { const char* doc; bool cliente, vencimentoValor, planoHabilitado, planoRequerido, integracao; } casos[] = {
        {"1", false, false, true, true, true},   // settled typed receivable
        {"2", true, true, true, true, true},     // open typed receivable
        {"3", false, true, false, false, false}, // receivable of an invoice
    };
    for (bool comForm : {false, true}) {
        TnFormRegistroTeste form;
        TTarvoDMContaReceber* dm = Abrir(comForm ? &form : nullptr);
        for (const auto& c : casos) {
            // Moving to another record is what brings the field states up to date; no edit is
            // started.
            ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {1, QString::fromLatin1(c.doc)}));
            const std::string ctx = std::string(c.doc) + (comForm ? " com formulário" : " sem formulário");
            EXPECT_EQ(dm->Campo(QStringLiteral("CODIGOCLIENTE"))->Enabled(), c.cliente) << ctx;
            EXPECT_EQ(dm->Campo(QStringLiteral("DATAVCTOCR"))->Enabled(), c.vencimentoValor) << ctx;
            EXPECT_EQ(dm->Campo(QStringLiteral("VALORCR"))->Enabled(), c.vencimentoValor) << ctx;
            EXPECT_EQ(dm->Campo(QStringLiteral("CODIGOCAIXAPLANO"))->Enabled(), c.planoHabilitado) << ctx;
            EXPECT_EQ(dm->Campo(QStringLiteral("CODIGOCAIXAPLANO"))->Required, c.planoRequerido) << ctx;
            EXPECT_EQ(dm->IntegracaoCtbHabilitada(), c.integracao) << ctx;
        }
        if (comForm) {
            EXPECT_NE(form.BotaoPorAtalho(QStringLiteral("Ctrl+I")), nullptr);
            EXPECT_TRUE(form.Paineis.contains(300));
            // The form is a local of this loop pass, so it is detached before it is destroyed.
            dm->nSetForm(nullptr);
        }
    }
}

// A receivable tied to an invoice can be deleted once that invoice is cancelled. One whose invoice
// cannot be found is treated like one whose invoice stands, and one without an invoice is free of
// this rule.
TEST_F(ContaReceberTeste, ExclusaoSoDeNotaCancelada)
{
    InserirNota(1, QStringLiteral("A"), 1, {{"CANCELADANS", "1"}});
    InserirNota(1, QStringLiteral("A"), 2, {{"CANCELADANS", "0"}});
    InserirContaReceber(1, QStringLiteral("1"), {{"SERIENS", "A"}, {"NUMERONS", 1}});
    InserirContaReceber(1, QStringLiteral("2"), {{"SERIENS", "A"}, {"NUMERONS", 2}});
    InserirContaReceber(1, QStringLiteral("3"), {{"SERIENS", "Z"}, {"NUMERONS", 9}}); // invoice not found
    InserirContaReceber(1, QStringLiteral("4"), {{"CODIGOCAIXAPLANO", kContaAnalitica}});
    const struct { const char* doc; bool exclui; } casos[] = {{"1", true}, {"2", false}, {"3", false}, {"4", true}};
    TTarvoDMContaReceber* dm = Abrir();
    for (const auto& c : casos) {
        ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {1, QString::fromLatin1(c.doc)}));
        if (c.exclui) {
            EXPECT_NO_THROW(dm->Excluir()) << c.doc;
        } else {
            try {
                dm->Excluir();
                ADD_FAILURE() << c.doc;
            } catch (const EnException& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("O conta a receber não pode ser excluído pois está associado a uma nota fiscal não cancelada."));
            }
        }
        // Excluir saves by itself: the row count is read from the table right after it, with no
        // Gravar in between.
        EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR = ?"), {QString::fromLatin1(c.doc)}), c.exclui ? 0 : 1) << c.doc;
    }
}

// Receipts block the deletion even when the invoice rule would allow it, and the message lists
// them so that the user knows what to remove first.
TEST_F(ContaReceberTeste, ExclusaoComRecebimentosRecusadaNomeandoOsRecebimentos)
{
    // Writes the receipt straight into its table, which leaves the receivable's status alone; that
    // is why documents 5 and 6 are inserted with STATUSCR 2.
    auto recebimento = [](const QString& documento, int seq, const QDate& data) {
        InserirLinha(QStringLiteral("CONTARECEBIDA"),
                     {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", documento}, {"SEQCR", seq}, {"DATARCTOCR", data},
                      {"VALORRCTOCR", "10.00"}, {"DESCONTORCTOCR", "0"}, {"CODIGOUSUARIO", 5},
                      {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}, {"ORIGEMDADO", 4}});
    };
    InserirNota(1, QStringLiteral("A"), 1, {{"CANCELADANS", "1"}});
    InserirContaReceber(1, QStringLiteral("5"), {{"CODIGOCAIXAPLANO", kContaAnalitica}, {"STATUSCR", 2}});
    // Its invoice is cancelled, so the rule about invoices is met and the receipt is the one
    // reason left to refuse.
    InserirContaReceber(1, QStringLiteral("6"), {{"SERIENS", "A"}, {"NUMERONS", 1}, {"STATUSCR", 2}}); // cancelled invoice
    InserirContaReceber(1, QStringLiteral("7"), {{"CODIGOCAIXAPLANO", kContaAnalitica}});
    // Sequence 2 goes in before sequence 1, while the expected message names 1 first: the list
    // follows the sequence and not the order of insertion.
    recebimento(QStringLiteral("5"), 2, QDate(2024, 3, 12));
    recebimento(QStringLiteral("5"), 1, QDate(2024, 3, 5));
    recebimento(QStringLiteral("6"), 1, QDate(2024, 3, 7));
    const struct { const char* doc; QString mensagem; } casos[] = {
        {"5", QStringLiteral("A conta a receber 5 não pode ser excluída pois possui recebimentos: "
                             "seqüência 1 de 05/03/2024, seqüência 2 de 12/03/2024. Exclua os recebimentos antes.")},
        {"6", QStringLiteral("A conta a receber 6 não pode ser excluída pois possui recebimentos: "
                             "seqüência 1 de 07/03/2024. Exclua os recebimentos antes.")},
    };
    TTarvoDMContaReceber* dm = Abrir();
    for (const auto& c : casos) {
        const QString doc = QString::fromLatin1(c.doc);
        ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {1, doc}));
        try {
            dm->Excluir();
            ADD_FAILURE() << c.doc;
        } catch (const EnException& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
        }
        EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR = ?"), {doc}), 1) << c.doc;
    }

    // A receipt stored by another desktop after the deletion was made on this
    // one is found when the deletion is saved: nothing is deleted.
    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {1, QStringLiteral("7")}));
    // Delete on the dataset passes, because document 7 has no receipt yet, and stays pending. The
    // receipt arrives in the gap before Gravar, which therefore has to look at the database again.
    dm->nClientDataSet->Delete();
    recebimento(QStringLiteral("7"), 1, QDate(2024, 3, 20));
    try {
        dm->Gravar();
        ADD_FAILURE() << "exclusão gravada";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A conta a receber 7 não pode ser excluída pois possui recebimentos: "
                                              "seqüência 1 de 20/03/2024. Exclua os recebimentos antes."));
    }
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR = '7'")), 1);
    // Three receipts inserted at the start and the late one of document 7.
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBIDA")), 4);
}

// The value of a settled receivable is guarded twice: against the loaded status when the record is
// posted, and against the status in the database when it is saved. The first half of the test gets
// past the former to reach the latter.
TEST_F(ContaReceberTeste, ValorDeContaQuitadaConferidoNoBancoAoGravar)
{
    InserirContaReceber(1, QStringLiteral("8"), {{"CODIGOCAIXAPLANO", kContaAnalitica}});
    TTarvoDMContaReceber* dm = Abrir();
    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {1, QStringLiteral("8")}));
    // Open when this desktop changes the value; settled by another before it saves.
    dm->nClientDataSet->Edit();
    dm->Campo(QStringLiteral("VALORCR"))->SetAsDecimal(Decimal::fromString(QStringLiteral("90.00")));
    // Post succeeds since the loaded copy still says open; the change to 90.00 now waits for
    // Gravar.
    dm->nClientDataSet->Post();
    ExecutarOutroDesktop(QStringLiteral("update CONTARECEBER set STATUSCR = 3 where NUMERODCTOCR = '8'"));
    try {
        dm->Gravar();
        ADD_FAILURE() << "valor de conta quitada gravado";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), TarvoSValorContaQuitada);
    }
    // The row keeps the 100.00 it was inserted with, so the refused save wrote nothing.
    EXPECT_EQ(Decimal::fromVariant(Valor(QStringLiteral("select VALORCR from CONTARECEBER where NUMERODCTOCR = '8'")), 2),
              Decimal::fromString(QStringLiteral("100.00")));

    // Loaded as settled: the value is refused when posted; other columns are saved.
    dm->Cancelar();
    // Cancelar has dropped the pending 90.00; Refresh then loads status 3, which the check at Post
    // depends on.
    dm->nClientDataSet->Refresh();
    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {1, QStringLiteral("8")}));
    dm->nClientDataSet->Edit();
    dm->Campo(QStringLiteral("VALORCR"))->SetAsDecimal(Decimal::fromString(QStringLiteral("80.00")));
    EXPECT_THROW(dm->nClientDataSet->Post(), EnField);
    // The refused Post left the record in edit, so typing goes on without another Edit. Putting
    // back the stored 100.00 means the value no longer differs, and the remark can be saved.
    dm->Campo(QStringLiteral("VALORCR"))->SetAsDecimal(Decimal::fromString(QStringLiteral("100.00")));
    dm->Campo(QStringLiteral("OBSERVCR"))->SetAsString(QStringLiteral("quitada"));
    dm->Gravar();
    EXPECT_EQ(Valor(QStringLiteral("select OBSERVCR from CONTARECEBER where NUMERODCTOCR = '8'")).toString(),
              QStringLiteral("quitada"));
}

// Inserting a receivable asks for its accounting entries once, with the saved record's data;
// altering it asks for nothing more. The preview is a separate request, recorded as carregar
// instead of gerar.
TEST_F(ContaReceberTeste, ContabilizacaoAoIncluirUmaVez)
{
    // Keeps the test accounting in place for the length of the test.
    // SemModuloDeTransacoesGravaSemContabilizar leaves it out to get the opposite situation.
    TRegistroContabilizacaoTeste registro;
    TTarvoDMContaReceber* dm = Abrir();
    dm->nClientDataSet->Append();
    PreencherEGravar(dm, QStringLiteral("77"));
    ASSERT_EQ(TContabilizacaoTeste::Chamadas().size(), 1);
    const auto c = TContabilizacaoTeste::Chamadas().first();
    EXPECT_EQ(c.tipo, QStringLiteral("gerar"));
    EXPECT_EQ(c.kind, int(gcContaReceber));
    EXPECT_FALSE(c.exibirExcessao);
    EXPECT_EQ(c.params.value("pCodigoEscrit").toInt(), 1);
    EXPECT_EQ(c.params.value("pNumeroDcto").toString(), QStringLiteral("77"));
    EXPECT_EQ(c.params.value("pCodigoCliente").toInt(), 10);
    EXPECT_EQ(c.params.value("pDataEmissao").toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(Decimal::fromVariant(c.params.value("pValor")), Decimal::fromString(QStringLiteral("250.40")));

    dm->nClientDataSet->Edit();
    dm->Campo(QStringLiteral("OBSERVCR"))->SetAsString(QStringLiteral("alterado"));
    dm->Gravar();
    EXPECT_EQ(TContabilizacaoTeste::Chamadas().size(), 1) << "alterar não gera contabilização";

    // The preview: nothing for office 0, the postings of the record otherwise.
    InserirContaReceber(0, QStringLiteral("5"));
    // The office 0 row was inserted behind the dataset's back, so Locate could not find it without
    // this.
    dm->nClientDataSet->Refresh();
    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {0, QStringLiteral("5")}));
    dm->AbrirIntegracaoContabil();
    // Still the single call of the insertion: the preview of an office 0 record returns without
    // asking for anything.
    EXPECT_EQ(TContabilizacaoTeste::Chamadas().size(), 1);
    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), {1, QStringLiteral("77")}));
    dm->AbrirIntegracaoContabil();
    ASSERT_EQ(TContabilizacaoTeste::Chamadas().size(), 2);
    EXPECT_EQ(TContabilizacaoTeste::Chamadas().last().tipo, QStringLiteral("carregar"));
    EXPECT_EQ(TContabilizacaoTeste::Chamadas().last().params.value("pNumeroDcto").toString(), QStringLiteral("77"));
}

// With no accounting registered, saving goes on normally, since the entries are an extra there.
// Opening the preview has nothing to show and raises an error instead.
TEST_F(ContaReceberTeste, SemModuloDeTransacoesGravaSemContabilizar)
{
    TTarvoDMContaReceber* dm = Abrir();
    dm->nClientDataSet->Append();
    PreencherEGravar(dm, QStringLiteral("1"));
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);
    EXPECT_THROW(dm->AbrirIntegracaoContabil(), EnException);
}

// Both modules add their menu action for nmTarvo and none for the other two modules. The second
// half checks the rows of the consultation view.
TEST_F(ContaReceberTeste, MenuEConsulta)
{
    auto lista = std::make_unique<TnActionList>();
    for (const char* c : {"TTarvoDMContaReceber", "TTarvoDCContaReceber"}) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr);
        // Counted anew for each class, because the list already holds the first action when the
        // second class is tried.
        const int antes = lista->Count();
        dm->GerarPrincAction(*lista, {}, {nmDovra, nmRavla});
        EXPECT_EQ(lista->Count(), antes) << c;
        dm->GerarPrincAction(*lista, {}, {nmTarvo});
    }
    ASSERT_EQ(lista->Count(), 2);
    const TnAction* dm = lista->FindAction(QStringLiteral("actTTarvoDMContaReceber"));
    EXPECT_EQ(dm->Category, QStringLiteral("02 Movimentos\\03 Financeiro"));
    EXPECT_EQ(dm->Caption, QStringLiteral("Contas a Receber"));
    EXPECT_EQ(dm->Index, 20);
    EXPECT_EQ(dm->ShortCut, QStringLiteral("Shift+Ctrl+E"));
    EXPECT_EQ(dm->ImageIndex, 186);
    EXPECT_TRUE(dm->Separador);
    EXPECT_TRUE(dm->CriarMenu);
    EXPECT_TRUE(dm->ControlaDireito());
    EXPECT_EQ(dm->VerificaSelecao, QStringLiteral("DataVctoCR_MAIORIGUAL;DataVctoCR_MENORIGUAL"));
    const TnAction* dc = lista->FindAction(QStringLiteral("actTTarvoDCContaReceber"));
    EXPECT_EQ(dc->Category, QStringLiteral("02 Movimentos\\03 Financeiro\\00 Consultas"));
    EXPECT_EQ(dc->Index, 17);
    // Unlike the registration, the consultation creates no menu entry and is not subject to access
    // rights, though it asks for the same due date selection.
    EXPECT_FALSE(dc->CriarMenu);
    EXPECT_FALSE(dc->ControlaDireito());
    EXPECT_EQ(dc->VerificaSelecao, QStringLiteral("DataVctoCR_MAIORIGUAL;DataVctoCR_MENORIGUAL"));

    // The view joins the client's name.
    InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "ALFA LTDA"}});
    InserirContaReceber(1, QStringLiteral("1"));
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDCContaReceber")));
    auto* dc2 = dynamic_cast<TTarvoDCContaReceber*>(g.get());
    ASSERT_NE(dc2, nullptr);
    dc2->Abrir();
    dc2->AntesConfigurar(nullptr);
    ASSERT_EQ(dc2->nClientDataSet->RecordCount(), 1);
    EXPECT_EQ(dc2->Campo(QStringLiteral("RAZAOSOCIALCLIENTE"))->AsString(), QStringLiteral("ALFA LTDA"));
    EXPECT_EQ(dc2->Campo(QStringLiteral("RAZAOSOCIALCLIENTE"))->DisplayLabel, QStringLiteral("Razão Social"));
    EXPECT_EQ(dc2->PegarTipoObjeto(), 2);

    // A receivable whose client row is missing still shows in the view.
    InserirContaReceber(1, QStringLiteral("2"), {{"CODIGOCLIENTE", 99}});
    // A new module is opened so that the row inserted after dc2 was loaded is read too.
    TnDMGuard g3(CriarDMNovo(QStringLiteral("TTarvoDCContaReceber")));
    auto* dc3 = dynamic_cast<TTarvoDCContaReceber*>(g3.get());
    ASSERT_NE(dc3, nullptr);
    dc3->Abrir();
    ASSERT_EQ(dc3->nClientDataSet->RecordCount(), 2);
    ASSERT_TRUE(dc3->nClientDataSet->Locate(QStringLiteral("NUMERODCTOCR"), {QStringLiteral("2")}));
    EXPECT_EQ(dc3->Campo(QStringLiteral("CODIGOCLIENTE"))->AsInteger(), 99);
    // Client 99 has no CLIENTE row. The receivable must still come back, with its code filled and
    // the name null, so the join may not drop rows lacking a match.
    EXPECT_TRUE(dc3->Campo(QStringLiteral("RAZAOSOCIALCLIENTE"))->IsNull());
}

} // namespace
