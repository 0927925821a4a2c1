// Municipal taxation code written on the invoices' NFS-e complement.
#include "nTestes.h"
#include "ApoioTesteGatilho.h"
#include "ApoioTesteFaturamento.h"
#include "utilities/TarvoDPGerarCodigoTributMunicRps_U.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include <QSqlQuery>

using apoio_faturamento::InserirNota;

namespace {

// Writes or clears the municipal taxation code on the complements of invoices chosen by date,
// series and number. SetUp prepares invoices on both sides of the March 2024 limits, with "OLD" as
// the starting code, so an untouched row is easy to tell. Parametros fills the process parameters,
// the tests validate or execute, and Codigos and Ultima read back the stored codes and the closing
// message.
class CodigoTributMunicTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The blanks around the code are deliberate: the proposed value is expected without them.
        InserirLinha(QStringLiteral("ESCRITORIO"),
                     {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOTRIBMUNICSERVICO", " 1701 "}});
        // Series A: 3 issued on the first day, 7 inside, 60 on the last day,
        // 8 after the range, 9 without a complement; series B: 4.
        Nota("A", 3, QDate(2024, 3, 1));
        Nota("A", 7, QDate(2024, 3, 10));
        Nota("A", 60, QDate(2024, 3, 31));
        Nota("A", 8, QDate(2024, 4, 1));
        InserirNota(1, QStringLiteral("A"), 9, {{"DATAEMISSAONS", QDate(2024, 3, 12)}});
        Nota("B", 4, QDate(2024, 3, 12));
        // Set before the module is created; the first test expects pCodigoEscrit to be 1 without
        // assigning it.
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPGerarCodigoTributMunicRps")));
        p = dynamic_cast<TTarvoDPGerarCodigoTributMunicRps*>(m_dm->get());
        ASSERT_NE(p, nullptr);
    }
    void TearDown() override
    {
        m_dm.reset();
        DestruirTodosDM();
        // The variable lives outside the module, so it is set back to null to keep the office from
        // reaching the next test.
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QVariant());
        TnTesteBanco::TearDown();
    }
    // Inserts the invoice together with its complement; calling InserirNota alone, as for number
    // 9, leaves an invoice without one.
    static void Nota(const char* serie, int numero, const QDate& emissao)
    {
        InserirNota(1, QString::fromLatin1(serie), numero, {{"DATAEMISSAONS", emissao}});
        InserirLinha(QStringLiteral("SERVICONOTACOMPLEM"), {{"CODIGOESCRIT", 1}, {"SERIENS", QString::fromLatin1(serie)},
                                                            {"NUMERONS", numero}, {"CODIGOTRIBMUNICSERVICO", "OLD"}});
    }
    // Operation "1" writes a code and "0" clears it. Numbers of 0 leave that end of the range
    // open.
    void Parametros(const char* ini, const char* fim, const char* serie, int numIni, int numFim, const char* operacao)
    {
        p->Param(QStringLiteral("pDataIni")).SetAsString(QString::fromLatin1(ini));
        p->Param(QStringLiteral("pDataFim")).SetAsString(QString::fromLatin1(fim));
        p->Param(QStringLiteral("pSerieNS")).SetAsString(QString::fromLatin1(serie));
        p->Param(QStringLiteral("pNumeroNSIni")).SetAsInteger(numIni);
        p->Param(QStringLiteral("pNumeroNSFim")).SetAsInteger(numFim);
        p->Param(QStringLiteral("pOperacao")).SetAsString(QString::fromLatin1(operacao));
        // The change handler is called by hand and last. It rewrites pCodigoTribMunic, proposing
        // the office's code for "1" and emptying it for "0", so a test that wants another code
        // must set it after this method.
        p->npqPowerParam.OnParamChange(p->Param(QStringLiteral("pOperacao")));
    }
    // "serie numero=codigo" of every complement, NULL shown as "-".
    static QStringList Codigos()
    {
        QStringList l;
        // NUMERONS sorts as a number, which puts A60 after A8 in the expected lists.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select SERIENS, NUMERONS, CODIGOTRIBMUNICSERVICO from SERVICONOTACOMPLEM order by SERIENS, NUMERONS"));
        while (q.next())
            l << QStringLiteral("%1%2=%3").arg(q.value(0).toString()).arg(q.value(1).toInt())
                     .arg(q.value(2).isNull() ? QStringLiteral("-") : q.value(2).toString());
        return l;
    }
    // The run's closing message (beneath it, the framework may add that
    // nothing changed).
    QString Ultima() const
    {
        // Confirmations are appended after warnings, so the last confirmation wins when there is
        // one. No message of either kind gives an empty string.
        const QStringList t = p->MsgTree().Textos(ntMsgAviso) + p->MsgTree().Textos(ntMsgConfirmacao);
        return t.isEmpty() ? QString() : t.last();
    }
    TTarvoDPGerarCodigoTributMunicRps* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

TEST_F(CodigoTributMunicTeste, OperacaoPropoeOCodigoDoEscritorio)
{
    EXPECT_EQ(p->Param(QStringLiteral("pCodigoEscrit")).GetAsString(), QStringLiteral("1"));
    // Until an operation is chosen, the code cannot be entered.
    EXPECT_FALSE(p->Param(QStringLiteral("pCodigoTribMunic")).Enabled);
    Parametros("01/03/2024", "31/03/2024", "A", 0, 0, "1");
    EXPECT_TRUE(p->Param(QStringLiteral("pCodigoTribMunic")).Enabled);
    EXPECT_TRUE(p->Param(QStringLiteral("pCodigoTribMunic")).Required);
    // The office's " 1701 " arrives trimmed.
    EXPECT_EQ(p->Param(QStringLiteral("pCodigoTribMunic")).GetAsString(), QStringLiteral("1701"));
    // Going back to clearing drops the proposed code along with the requirement, so no leftover
    // value stays in the parameter.
    Parametros("01/03/2024", "31/03/2024", "A", 0, 0, "0");
    EXPECT_FALSE(p->Param(QStringLiteral("pCodigoTribMunic")).Required);
    EXPECT_TRUE(p->Param(QStringLiteral("pCodigoTribMunic")).IsNull());
}

// Combines the fixed March range with varying number limits. With 0 to 50, invoices 3 and 7 match
// and 60 is too high, giving 2; with 5 to 0 there is no upper limit, so 7 and 60 match. A8 falls
// out by its April date and B4 by its series in every case.
TEST_F(CodigoTributMunicTeste, FaixasDeDataENumero)
{
    struct Caso {
        int ini, fim;
        QStringList esperado;
        QString mensagem;
    };
    // Dates inclusive; only invoices with a complement; 0 = no bound.
    const QList<Caso> casos{
        {0, 0, {"A3=1701", "A7=1701", "A8=OLD", "A60=1701", "B4=OLD"}, "3 notas atualizadas!"},
        {0, 50, {"A3=1701", "A7=1701", "A8=OLD", "A60=OLD", "B4=OLD"}, "2 notas atualizadas!"},
        {5, 0, {"A3=OLD", "A7=1701", "A8=OLD", "A60=1701", "B4=OLD"}, "2 notas atualizadas!"},
        {7, 7, {"A3=OLD", "A7=1701", "A8=OLD", "A60=OLD", "B4=OLD"}, "1 nota atualizada!"},
        {10, 20, {"A3=OLD", "A7=OLD", "A8=OLD", "A60=OLD", "B4=OLD"}, "Nenhuma nota atualizada"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.ini).arg(c.fim).toStdString());
        // Puts back the starting code, since the previous case's updates would otherwise show up
        // in this one's list.
        nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set CODIGOTRIBMUNICSERVICO = 'OLD'"));
        // Ultima reads the whole message list, so an older case's message must not remain in it.
        p->LimparMsgLista();
        Parametros("01/03/2024", "31/03/2024", "A", c.ini, c.fim, "1");
        EXPECT_TRUE(p->ExecutarProcesso());
        EXPECT_EQ(Codigos(), c.esperado);
        EXPECT_EQ(Ultima(), c.mensagem);
    }
    // The list still holds the last case, 10 to 20, which matches no invoice: that outcome is a
    // warning, reported once.
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso), QStringList{QStringLiteral("Nenhuma nota atualizada")});
}

TEST_F(CodigoTributMunicTeste, LimparDeixaSemCodigo)
{
    // The same day at both ends is a valid range and takes in the invoices issued on it.
    Parametros("10/03/2024", "10/03/2024", "a", 0, 0, "0");
    // the series is compared as typed; "a" finds none of "A"
    EXPECT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(Ultima(), QStringLiteral("Nenhuma nota atualizada"));
    Parametros("10/03/2024", "10/03/2024", "A", 0, 0, "0");
    EXPECT_TRUE(p->ExecutarProcesso());
    // A7 is the series A invoice issued on 10 March. Its code becomes NULL, shown as "-", not an
    // empty text.
    EXPECT_EQ(Codigos(), (QStringList{"A3=OLD", "A7=-", "A8=OLD", "A60=OLD", "B4=OLD"}));
}

// Each case breaks one rule and must be refused with the parameter at fault and its exact message.
// Validation alone is called, so nothing is executed.
TEST_F(CodigoTributMunicTeste, ParametrosRecusados)
{
    struct Caso {
        const char *ini, *fim, *serie;
        int numIni, numFim;
        QString codigo, param, mensagem;
    };
    const QList<Caso> casos{
        {"02/03/2024", "01/03/2024", "A", 0, 0, "X", "pDataFim", "A data final não pode anteceder a data inicial, verifique!"},
        {"01/03/2024", "31/03/2024", "A", 9, 8, "X", "pNumeroNSFim", "Número final da nota não pode ser menor que o incial, verifique!"},
        {"01/03/2024", "31/03/2024", "A1", 0, 0, "X", "pSerieNS", "A série aceita apenas letras (A a Z)."},
        {"01/03/2024", "31/03/2024", "A", 0, 0, QString(21, u'9'), "pCodigoTribMunic",
         "O valor do campo 'Código Tributação Município/Código Municipal do Serviço' excede o tamanho máximo de 20 "
         "caracteres (21 informados)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.param.toStdString());
        Parametros(c.ini, c.fim, c.serie, c.numIni, c.numFim, "1");
        // Has to follow Parametros, whose change handler has just put 1701 here. The 21 nines
        // exceed the limit of 20 by one.
        p->Param(QStringLiteral("pCodigoTribMunic")).SetAsString(c.codigo);
        // Reaching the line after ValidarDado means the value was accepted, which is recorded as a
        // failure. An exception of another type is not caught here and fails the test too.
        try {
            p->ValidarDado();
            ADD_FAILURE() << "accepted";
        } catch (const EnParam& e) {
            EXPECT_EQ(e.ParamName(), c.param);
            EXPECT_EQ(e.Message(), c.mensagem);
        }
    }
    // a final number below the initial is refused only when both are given
    Parametros("01/03/2024", "31/03/2024", "A", 9, 0, "1");
    // A final number of 0 means no upper limit, so 9 to 0 is not a reversed range.
    EXPECT_NO_THROW(p->ValidarDado());
    // None of the validations changed a stored code; A7 still has its starting value.
    EXPECT_EQ(Codigos().count(QStringLiteral("A7=OLD")), 1);
}

TEST_F(CodigoTributMunicTeste, FalhaNaoAlteraNenhumaNotaNemDizQueAtualizou)
{
    // A trigger makes the second update fail: the first is undone with it.
    TnGatilhoFalha falha(QStringLiteral("falha_nota_60"), QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("update"),
                         QStringLiteral("new.NUMERONS = 60"));
    // Invoices 3, 7 and 60 fall in this range, and the trigger rejects the last of them.
    Parametros("01/03/2024", "31/03/2024", "A", 0, 0, "1");
    EXPECT_ANY_THROW(p->ExecutarProcesso());
    // A3 and A7 would be accepted by themselves, but they keep "OLD" because the run is undone as
    // a whole.
    EXPECT_EQ(Codigos(), (QStringList{"A3=OLD", "A7=OLD", "A8=OLD", "A60=OLD", "B4=OLD"}));
    // A confirmation would claim updates that were rolled back; the tree must hold an error
    // instead.
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    EXPECT_TRUE(p->MsgTree().TemErro());
}

} // namespace
