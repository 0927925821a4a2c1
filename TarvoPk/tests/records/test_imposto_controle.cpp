// Tax entries and tax payments: the entry's checks, the payment's proposal
// and refusals when its entry is chosen, and the entry's status kept by every
// stored, changed or deleted payment.
#include "nTestes.h"
#include "nFormTeste.h"
#include "records/taxes/TarvoDMImpostoControle_U.h"
#include "records/taxes/TarvoDMImpostoBaixa_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"

namespace {

// Runs tax entries and their payments through the data modules and reads the stored results back
// with SQL. Entrada writes an entry straight to the table, Escolher starts a payment against it
// and returns the refusal message or an empty string, and Status reads the entry's stored status.
// In the payment test that status is 1 with nothing paid, 2 when partly paid and 3 when wholly
// paid. An accepted Escolher leaves the new payment open, so the caller has to save or cancel it
// before starting another.
class ImpostoControle : public TnTesteBanco {
protected:
    // Only the key and the amount vary. The tests rely on the fixed values: the due date of 20
    // April 2024 comes back as the proposed payment date, and company 7 and tax 10 as the panel's
    // texts.
    static void Entrada(int chave, const char* valor)
    {
        InserirOutroDesktop("IMPOSTOCONTROLE", {{"CHAVECONTROLEIMPOSTO", chave}, {"CODIGOEMPRESA", 7}, {"CODIGOIMPOSTO", 10},
                                                {"VARIACAOIMPOSTO", 1}, {"DATAINICIALAPURACAO", QDate(2024, 3, 1)},
                                                {"DATAFINALAPURACAO", QDate(2024, 3, 31)}, {"DATAVCTOIMPOSTO", QDate(2024, 4, 20)},
                                                {"VALORIMPOSTO", valor}, {"STATUSIMPOSTO", 1}, {"CODIGOUSUARIO", 1},
                                                {"DATAHORALCTO", QDateTime(QDate(2024, 4, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}});
    }
    static int Status(int chave) { return Valor("select STATUSIMPOSTO from IMPOSTOCONTROLE where CHAVECONTROLEIMPOSTO = ?", {chave}).toInt(); }
    // A new payment of the entry: the message refusing the key, empty when accepted.
    static QString Escolher(TTarvoDMImpostoBaixa& dm, int chave)
    {
        dm.nClientDataSet->Append();
        dm.Campo("CHAVECONTROLEIMPOSTO")->SetValue(chave);
        try {
            // Leaving the field is the step expected to refuse the key or fill in the proposal.
            // The assignment above stays outside the try, so an exception from it would fail the
            // test instead of passing for a refusal.
            dm.SairCampo(*dm.Campo("CHAVECONTROLEIMPOSTO"));
        } catch (const EnField& e) {
            EXPECT_EQ(e.FieldName().toUpper(), QStringLiteral("CHAVECONTROLEIMPOSTO"));
            // Drops the refused row so that the next call can append from a settled dataset.
            dm.nClientDataSet->Cancel();
            return e.Message();
        }
        return QString();
    }
};

} // namespace

TEST_F(ImpostoControle, PagamentosMantemSituacao)
{
    Entrada(1, "1000.00");
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDMImpostoBaixa")));
    auto* dm = dynamic_cast<TTarvoDMImpostoBaixa*>(g.get());
    ASSERT_NE(dm, nullptr);
    dm->Abrir();

    // proposto is what the entry still owes before this payment. The ASSERT inside the lambda only
    // leaves the lambda, not the test.
    auto pagar = [&](const char* valor, const char* proposto) {
        ASSERT_EQ(Escolher(*dm, 1), QString());
        EXPECT_EQ(dm->Campo("VALORPGTOIMPOSTO")->AsDecimal(), D(proposto));
        EXPECT_EQ(dm->Campo("DATAPGTOIMPOSTO")->AsDate(), QDate(2024, 4, 20));
        dm->Campo("VALORPGTOIMPOSTO")->SetAsDecimal(D(valor));
        dm->Gravar();
    };
    // The entry is worth 1000.00: after 300.00 the next proposal is 700.00, after another 300.00
    // it is 400.00, and paying that brings the status to 3.
    pagar("300.00", "1000.00");
    EXPECT_EQ(Status(1), 2);
    pagar("300.00", "700.00");
    EXPECT_EQ(Status(1), 2);
    pagar("400.00", "400.00");
    EXPECT_EQ(Status(1), 3);
    EXPECT_EQ(Valor("select ORIGEMDADO from IMPOSTOBAIXA where SEQIMPOSTOBAIXA = 3").toInt(), 2);

    // A wholly paid entry and a key naming no entry are refused; a blank key too.
    EXPECT_EQ(Escolher(*dm, 1), TarvoSImpostoJaPago);
    // A key without an entry gets the same message as a paid one, so callers cannot tell the two
    // apart by it.
    EXPECT_EQ(Escolher(*dm, 99), TarvoSImpostoJaPago);
    // Escolher always assigns a key, so the blank one is tried by hand, with its own Cancel
    // afterwards.
    dm->nClientDataSet->Append();
    EXPECT_EQ(MensagemDe([&] { dm->SairCampo(*dm->Campo("CHAVECONTROLEIMPOSTO")); }), TarvoSChaveImpostoVazia);
    dm->nClientDataSet->Cancel();

    // A changed payment and deleted ones bring the status back.
    dm->nClientDataSet->Last();
    dm->nClientDataSet->Edit();
    // One cent less makes the total 999.99 against 1000.00, enough to take the status from 3 back
    // to 2.
    dm->Campo("VALORPGTOIMPOSTO")->SetAsDecimal(D("399.99"));
    dm->Gravar();
    EXPECT_EQ(Status(1), 2);
    // Two payments remain after this deletion, so the entry is still partly paid.
    dm->Excluir();
    EXPECT_EQ(Status(1), 2);
    while (!dm->nClientDataSet->IsEmpty()) dm->Excluir();
    EXPECT_EQ(Status(1), 1);
}

TEST_F(ImpostoControle, PeriodoVencimentoEFaixas)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDMImpostoControle")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    struct Caso { int chave; int imposto; QDate fim, vcto; QString campo, mensagem; };
    // Each of the first four cases breaks one rule: due date before the period's end, end before
    // the start of 1 March, key too large, tax code zero. The last is valid and shows that a due
    // date equal to the period's end is accepted.
    const Caso casos[] = {
        {1, 10, QDate(2024, 3, 31), QDate(2024, 3, 30), "DATAVCTOIMPOSTO", TarvoSVencimentoMenorApuracao},
        {1, 10, QDate(2024, 2, 28), QDate(2024, 3, 31), "DATAFINALAPURACAO", TarvoSApuracaoFinalMenor},
        {1000000000, 10, QDate(2024, 3, 31), QDate(2024, 3, 31), "CHAVECONTROLEIMPOSTO", TarvoSChaveControleImpostoInvalida},
        {1, 0, QDate(2024, 3, 31), QDate(2024, 3, 31), "CODIGOIMPOSTO", TarvoSCodigoImpostoInvalido},
        {1, 10, QDate(2024, 3, 31), QDate(2024, 3, 31), "", ""},
    };
    for (const Caso& c : casos) {
        dm->nClientDataSet->Append();
        dm->Campo("CHAVECONTROLEIMPOSTO")->SetValue(c.chave);
        dm->Campo("CODIGOEMPRESA")->SetValue(7);
        dm->Campo("CODIGOIMPOSTO")->SetValue(c.imposto);
        dm->Campo("VARIACAOIMPOSTO")->SetValue(1);
        dm->Campo("DATAINICIALAPURACAO")->SetAsDate(QDate(2024, 3, 1));
        dm->Campo("DATAFINALAPURACAO")->SetAsDate(c.fim);
        dm->Campo("DATAVCTOIMPOSTO")->SetAsDate(c.vcto);
        dm->Campo("VALORIMPOSTO")->SetAsDecimal(D("10.00"));
        // Both stay empty when Post succeeds, which is what the valid case expects.
        QString campo, mensagem;
        try {
            dm->nClientDataSet->Post();
        } catch (const EnField& e) {
            campo = e.FieldName().toUpper();
            mensagem = e.Message();
            // Only refused rows are cancelled; the valid one, last in the table, stays in the
            // dataset for the save after the loop.
            dm->nClientDataSet->Cancel();
        }
        EXPECT_EQ(campo, c.campo) << c.chave << " " << c.imposto;
        EXPECT_EQ(mensagem, c.mensagem);
    }
    dm->Gravar();
    // The test never sets a status on this entry, yet it is stored with 1.
    EXPECT_EQ(Status(1), 1);

    struct Menu { const char* classe; const char* categoria; const char* caption; int ordem; bool criar; };
    // criar does double duty: it is the expected menu flag and also picks the expected object
    // type, 1 when true and 2 when false.
    for (const Menu& m : {Menu{"TTarvoDMImpostoControle", "02 Movimentos\\01 Controle Impostos", "Lançamento Impostos", 30, true},
                          Menu{"TTarvoDCImpostoControle", "02 Movimentos\\01 Controle Impostos\\00 Consultas", "Pagamentos Impostos", 10, false},
                          Menu{"TTarvoDMImpostoBaixa", "02 Movimentos\\03 Controle Impostos", "Recebimentos Impostos", 31, true},
                          Menu{"TTarvoDCImpostoBaixa", "02 Movimentos\\03 Controle Impostos\\00 Consultas", "Recebimentos Clientes", 11, false}}) {
        TnDMGuard v(CriarDMNovo(QString::fromLatin1(m.classe)));
        auto* r = dynamic_cast<TnDMClientDataSet*>(v.get());
        ASSERT_NE(r, nullptr) << m.classe;
        TnActionList lista;
        r->GerarPrincAction(lista, {}, {nmTarvo});
        ASSERT_EQ(lista.Count(), 1) << m.classe;
        EXPECT_EQ(lista.Actions()[0]->Category, QString::fromUtf8(m.categoria));
        EXPECT_EQ(lista.Actions()[0]->Caption, QString::fromUtf8(m.caption));
        EXPECT_EQ(lista.Actions()[0]->Index, m.ordem);
        EXPECT_EQ(lista.Actions()[0]->CriarMenu, m.criar);
        EXPECT_EQ(r->PegarTipoObjeto(), m.criar ? 1 : 2) << m.classe;
    }
}

TEST_F(ImpostoControle, PainelDoImpostoBaixado)
{
    Entrada(1, "1234.50");
    Entrada(2, "10.00");
    // Company 8 gets no EMPRESA row, so that choosing entry 2 later shows an empty company.
    ExecutarOutroDesktop("update IMPOSTOCONTROLE set CODIGOEMPRESA = 8, CODIGOESTAB = 2 where CHAVECONTROLEIMPOSTO = 2");
    InserirOutroDesktop("EMPRESA", {{"CODIGOEMPRESA", 7}, {"NOMEEMPRESA", "EMPRESA SETE"}});
    InserirOutroDesktop("IMPOSTO", {{"CODIGOIMPOSTO", 10}, {"VARIACAOIMPOSTO", 1}, {"DESCRIMPOSTO", "IRRF"}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDMImpostoBaixa")));
    auto* dm = dynamic_cast<TTarvoDMImpostoBaixa*>(g.get());
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    TnFormRegistroTeste form;
    dm->nSetForm(&form);
    // The form has to be set first; the test form then keeps the filter, captions and hints
    // checked below.
    dm->DepoisConfigurar(&form);
    // Wholly paid entries are not offered by the key's lookup.
    EXPECT_EQ(form.FiltroLookup("CHAVECONTROLEIMPOSTO").Sql, QStringLiteral("STATUSIMPOSTO <> 3"));
    EXPECT_EQ(form.CaptionsControles.value("edtEmpresa"), QStringLiteral("Empresa"));
    // every control of the panel says what it shows
    EXPECT_EQ(form.DicasControles.size(), 9);
    for (const QString& d : form.DicasControles) EXPECT_EQ(d, QStringLiteral("Informações sobre o imposto que está sendo baixado"));

    dm->nClientDataSet->Append();
    dm->Campo("CHAVECONTROLEIMPOSTO")->SetValue(1);
    dm->SairCampo(*dm->Campo("CHAVECONTROLEIMPOSTO"));
    // Codes are padded to four digits (7 gives 0007, 10 gives 0010) but the variation is not, and
    // 1234.50 is shown as 1.234,50. The branch is empty because Entrada sets no CODIGOESTAB. The
    // whole map is compared, so an extra control would fail too.
    const QMap<QString, QString> esperado{
        {"edtEmpresa", "0007 EMPRESA SETE"}, {"edtFilial", ""}, {"edtImposto", "0010 IRRF"}, {"edtVariacao", "1"},
        {"edtDataInicialApuracao", "01/03/2024"}, {"edtDataFinalApuracao", "31/03/2024"},
        {"edtDataVencimento", "20/04/2024"}, {"edtValorImposto", "1.234,50"}, {"edtSituacao", "Aberto"}};
    EXPECT_EQ(form.Controles, esperado);
    // No amount is typed, so the proposed one is saved and pays the entry in full. The panel must
    // show this without the key field being left again.
    dm->Gravar();
    EXPECT_EQ(form.TextoControle("edtSituacao"), QStringLiteral("Total"));

    // A company not in the registry shows nothing.
    dm->nClientDataSet->Append();
    dm->Campo("CHAVECONTROLEIMPOSTO")->SetValue(2);
    dm->SairCampo(*dm->Campo("CHAVECONTROLEIMPOSTO"));
    EXPECT_EQ(form.TextoControle("edtEmpresa"), QString());
    EXPECT_EQ(form.TextoControle("edtValorImposto"), QStringLiteral("10,00"));
    dm->nClientDataSet->Cancel();
    // The form is declared after the guard and dies before the data module, which must not keep a
    // pointer to it.
    dm->nSetForm(nullptr);
}
