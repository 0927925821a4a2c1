// Deleting the boletos of open receivables, protocolled or not.
#include "nTestes.h"
#include "ApoioTesteGatilho.h"
#include "ApoioTesteFaturamento.h"
#include "utilities/TarvoDPExcluirBoletos_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include <QSqlQuery>

using apoio_faturamento::InserirContaReceber;

namespace {

// Checks the removal of boletos from open receivables, from the listing to the saved rows. Boleto
// seeds receivables, PorNotas lists them by invoice number, and marking a protocolled row first
// asks a question that a scripted dialog answers in the order queued, so the answers must be
// queued before the rows are marked. Saving clears the boleto of each marked receivable, cancels
// its protocol item and drops the row from the grid. A save that fails changes nothing in the
// database and leaves the grid and its marks alone.
const QString kPergunta = QStringLiteral(
    "Atenção, o débito do conta a receber referente o boleto %1 já foi protocolado! Com a exclusão o respectivo "
    "protocolo será cancelado, deseja continuar?");

// Grade shows what the screen holds, while Receber and Cancelados read the tables, so the tests
// can check that a failed save left both untouched.
class ExcluirBoletosTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPExcluirBoletos")));
        p = dynamic_cast<TTarvoDPExcluirBoletos*>(m_dm->get());
        ASSERT_NE(p, nullptr);
    }
    void TearDown() override
    {
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // An open receivable of invoice A-n carrying a boleto; protocolled when
    // `protocolo` is given.
    static void Boleto(const char* documento, int nota, const QVariant& protocolo = QVariant(), QVariantMap extra = {})
    {
        // The numbers follow from the invoice: invoice 1 gets boleto 1001 and protocol item 1,
        // which is where "Boleto 1001" and "900/1" in the checks come from. The item number stays
        // null without a protocol.
        QVariantMap v{{"SERIENS", "A"}, {"NUMERONS", nota}, {"NOSSONUMERO", 1000 + nota}, {"CODIGOBARRA", QString(44, u'1')},
                      {"CODIGOPROTOCOLO", protocolo}, {"SEQITEMPRO", protocolo.isNull() ? QVariant() : QVariant(nota)}};
        // insert replaces a key already there, so a test can override a default, for instance with
        // a null NOSSONUMERO to seed a receivable without a boleto.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirContaReceber(1, QString::fromLatin1(documento), v);
        if (!protocolo.isNull())
            InserirLinha(QStringLiteral("PROTOCOLOITEM"), {{"CODIGOPROTOCOLO", protocolo}, {"SEQITEMPRO", nota}, {"CANCELADO", 0}});
    }
    void PorNotas(int ini, int fim)
    {
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pFiltrar")).SetAsString(QStringLiteral("2"));
        // The handler is called by hand and before the series and numbers are filled in, because a
        // change of pFiltrar can disable and empty parameters that belong to the other filter.
        p->npqPowerParam.OnParamChange(p->Param(QStringLiteral("pFiltrar")));
        p->Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("A"));
        p->Param(QStringLiteral("pNumeroNSInicial")).SetAsInteger(ini);
        p->Param(QStringLiteral("pNumeroNSFinal")).SetAsInteger(fim);
        ASSERT_TRUE(p->ExecutarProcesso());
    }
    // Reads by row index and leaves the cursor alone. The index starts at 0, whereas SetRecNo
    // starts at 1. A marked row gets a "*" after its document.
    QStringList Grade() const
    {
        QStringList l;
        TnClientDataSet* g = p->nClientDataSet();
        for (int i = 0; i < g->RecordCount(); ++i)
            l << g->ValorNaLinha(i, g->FieldByName(QStringLiteral("NUMERODCTOCR"))->Index()).toString()
                     + (p->Marcada(i) ? QStringLiteral("*") : QString());
        return l;
    }
    // "documento nossonumero/barra protocolo" of every receivable; "-" null.
    static QStringList Receber()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select NUMERODCTOCR, NOSSONUMERO, CODIGOBARRA, CODIGOPROTOCOLO from CONTARECEBER order by NUMERODCTOCR"));
        // The values themselves don't matter here, only whether they are null: "000123 xx -" has a
        // boleto number and a bar code but no protocol.
        auto t = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : QStringLiteral("x"); };
        while (q.next()) l << QStringLiteral("%1 %2%3 %4").arg(q.value(0).toString(), t(q.value(1)), t(q.value(2)), t(q.value(3)));
        return l;
    }
    static QStringList Cancelados()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOPROTOCOLO, SEQITEMPRO from PROTOCOLOITEM where CANCELADO = 1 order by 1, 2"));
        while (q.next()) l << QStringLiteral("%1/%2").arg(q.value(0).toString(), q.value(1).toString());
        return l;
    }
    TTarvoDPExcluirBoletos* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

// Only 000123 and 000126 pass the first listing; each other row fails one condition, so a broken
// filter shows which one it is.
TEST_F(ExcluirBoletosTeste, ListaSoAbertosComBoleto)
{
    Boleto("000123", 1);
    Boleto("000124", 2, QVariant(), {{"STATUSCR", 3}});          // received
    Boleto("000125", 3, QVariant(), {{"NOSSONUMERO", QVariant()}}); // no boleto
    Boleto("000126", 4, QVariant(), {{"CODIGOCAIXACONTA", 5}});
    Boleto("000127", 60);                                          // outside the numbers
    PorNotas(1, 50);
    EXPECT_EQ(Grade(), (QStringList{"000123", "000126"}));
    p->Param(QStringLiteral("pCodigoCaixaConta")).SetAsString(QStringLiteral("5"));
    ASSERT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(Grade(), QStringList{"000126"});
    // by document
    p->Param(QStringLiteral("pCodigoCaixaConta")).SetValue(QVariant());
    p->Param(QStringLiteral("pFiltrar")).SetAsString(QStringLiteral("1"));
    p->npqPowerParam.OnParamChange(p->Param(QStringLiteral("pFiltrar")));
    EXPECT_TRUE(p->Param(QStringLiteral("pNumeroDcto")).Required);
    EXPECT_FALSE(p->Param(QStringLiteral("pSerieNS")).Enabled);
    EXPECT_TRUE(p->Param(QStringLiteral("pSerieNS")).IsNull());
    // Invoice 60 was outside the range 1 to 50 before; it is found now because the number range no
    // longer applies.
    p->Param(QStringLiteral("pNumeroDcto")).SetAsString(QStringLiteral("000127"));
    ASSERT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(Grade(), QStringList{"000127"});
}

TEST_F(ExcluirBoletosTeste, ProtocoloPerguntaACadaLinhaENaoDeixaDesmarcada)
{
    Boleto("000123", 1, 900);
    Boleto("000124", 2, 900);
    Boleto("000125", 3, 900);
    Boleto("000126", 4);
    PorNotas(1, 10);
    TnDialogosScriptScope dialogos;
    dialogos->Responder(0); // Sim
    dialogos->Responder(1); // Não
    dialogos->Responder(0);
    // Row by row in grid order: yes for 000123, no for 000124, yes for 000125, and 000126 is
    // marked without a question as it has no protocol.
    p->SetarFlagExcluir(1);
    EXPECT_EQ(dialogos->Perguntas, (QStringList{kPergunta.arg("000123"), kPergunta.arg("000124"), kPergunta.arg("000125")}));
    EXPECT_EQ(Grade(), (QStringList{"000123*", "000124", "000125*", "000126*"}));
    EXPECT_TRUE(p->TemAlteracao());
    // unmarking never asks; a receivable without protocol never asks
    p->nClientDataSet()->SetRecNo(1);
    p->MudarFlagExclusaoRegistroGrid();
    p->nClientDataSet()->SetRecNo(4);
    p->MudarFlagExclusaoRegistroGrid();
    p->MudarFlagExclusaoRegistroGrid();
    // Row 1 was unmarked, and row 4 was unmarked and marked again; the count stays at the 3
    // questions asked earlier.
    EXPECT_EQ(dialogos->Perguntas.size(), 3);
    EXPECT_EQ(Grade(), (QStringList{"000123", "000124", "000125*", "000126*"}));
    p->SetarFlagExcluir(0);
    EXPECT_FALSE(p->TemAlteracao());
    // "Inverter Seleção" asks for the protocolled rows it marks
    dialogos->Responder(1);
    dialogos->Responder(0);
    dialogos->Responder(0);
    p->MudarFlagExclusaoRegistroGridTodas();
    EXPECT_EQ(Grade(), (QStringList{"000123", "000124*", "000125*", "000126*"}));
    // All six queued answers were used, so no question was skipped.
    EXPECT_EQ(dialogos->Pendentes(), 0);
}

TEST_F(ExcluirBoletosTeste, GravarLimpaBoletoECancelaProtocolo)
{
    Boleto("000123", 1, 900);
    Boleto("000124", 2);
    Boleto("000125", 3);
    PorNotas(1, 10);
    TnDialogosScriptScope dialogos;
    dialogos->Responder(0);
    p->nClientDataSet()->SetRecNo(1);
    p->MudarFlagExclusaoRegistroGrid();
    p->nClientDataSet()->SetRecNo(2);
    p->MudarFlagExclusaoRegistroGrid();
    p->actGravarExecute();
    // The protocol code of 000123 goes together with its boleto, while the item itself stays in
    // PROTOCOLOITEM and is only flagged as cancelled.
    EXPECT_EQ(Receber(), (QStringList{"000123 -- -", "000124 -- -", "000125 xx -"}));
    EXPECT_EQ(Cancelados(), QStringList{"900/1"});
    EXPECT_EQ(Grade(), QStringList{"000125"});
    EXPECT_FALSE(p->TemAlteracao());
    p->SetarFlagExcluir(1);
    p->actGravarExecute();
    EXPECT_TRUE(Grade().isEmpty());
    EXPECT_FALSE(p->TemAlteracao());
}

TEST_F(ExcluirBoletosTeste, GravarDizQuantosExcluiuOuQueNadaFoiMarcado)
{
    Boleto("000123", 1);
    Boleto("000124", 2);
    Boleto("000125", 3);
    PorNotas(1, 10);
    // Each save marks the first rows the grid still holds.
    const struct {
        int marcar;
        TnTipoMensagem tipo;
        QString mensagem;
        QStringList grade;
    } casos[] = {
        {0, ntMsgInformacao, QStringLiteral("Nenhum boleto marcado para exclusão."), {"000123", "000124", "000125"}},
        {2, ntMsgConfirmacao, QStringLiteral("2 boleto(s) excluído(s)."), {"000125"}},
        {1, ntMsgConfirmacao, QStringLiteral("1 boleto(s) excluído(s)."), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // The cases build on each other, since each save shrinks the same grid: 3 rows, still 3,
        // then 1, then none. Their order can't be changed.
        for (int i = 1; i <= c.marcar; ++i) {
            p->nClientDataSet()->SetRecNo(i);
            p->MudarFlagExclusaoRegistroGrid();
        }
        p->actGravarExecute();
        ASSERT_NE(p->MsgTree().Ultima(), nullptr);
        EXPECT_EQ(p->MsgTree().Ultima()->Tipo, c.tipo);
        EXPECT_EQ(p->MsgTree().Ultima()->Texto, c.mensagem);
        EXPECT_EQ(Grade(), c.grade);
    }
    EXPECT_EQ(Receber(), (QStringList{"000123 -- -", "000124 -- -", "000125 -- -"}));
}

TEST_F(ExcluirBoletosTeste, FalhaNaGravacaoDesfazTudoEMantemAGrade)
{
    Boleto("000123", 1);
    Boleto("000124", 2, 900);
    PorNotas(1, 10);
    // The protocol item cannot be cancelled: the first receivable's change is undone too.
    TnGatilhoFalha falha(QStringLiteral("falha_item_protocolo"), QStringLiteral("PROTOCOLOITEM"), QStringLiteral("update"));
    TnDialogosScriptScope dialogos;
    dialogos->Responder(0);
    p->SetarFlagExcluir(1);
    // The error leaves the save as an exception. 000123 has no protocol and would have saved
    // alone, yet it keeps its boleto too: both tables change together or not at all.
    EXPECT_ANY_THROW(p->actGravarExecute());
    EXPECT_EQ(Receber(), (QStringList{"000123 xx -", "000124 xx x"}));
    EXPECT_EQ(Grade(), (QStringList{"000123*", "000124*"}));
    EXPECT_TRUE(p->TemAlteracao());
}

// The grid was listed; another desktop then received one receivable (its
// boleto kept) and moved another to a different account than the listing
// asked for. Saving everything is refused whole, naming the first of them:
// every boleto and protocol stays, and the grid keeps its marks.
TEST_F(ExcluirBoletosTeste, GravarRecusaTudoQuandoUmBoletoMudouDepoisDeListado)
{
    Boleto("000123", 1, 900, {{"CODIGOCAIXACONTA", 5}});
    Boleto("000124", 2, QVariant(), {{"CODIGOCAIXACONTA", 5}});
    Boleto("000125", 3, QVariant(), {{"CODIGOCAIXACONTA", 5}});
    // Set before PorNotas runs the listing, so the account is part of what the rows were listed
    // by.
    p->Param(QStringLiteral("pCodigoCaixaConta")).SetAsString(QStringLiteral("5"));
    PorNotas(1, 10);
    ASSERT_EQ(Grade(), (QStringList{"000123", "000124", "000125"}));
    auto& con = nDMConexao();
    // The updates go straight to the table, so the grid still shows the old state when the save
    // starts.
    con.Executar(QStringLiteral("update CONTARECEBER set STATUSCR = ? where NUMERODCTOCR = ?"), {3, QStringLiteral("000123")});
    con.Executar(QStringLiteral("update CONTARECEBER set CODIGOCAIXACONTA = ? where NUMERODCTOCR = ?"),
                 {6, QStringLiteral("000124")});
    TnDialogosScriptScope dialogos;
    dialogos->Responder(0);
    p->SetarFlagExcluir(1);
    // Stays empty when nothing is thrown, so the comparison below fails then too; any other
    // exception type is not caught and fails the test.
    QString erro;
    try {
        p->actGravarExecute();
    } catch (const EnRegistroAlterado& e) {
        erro = e.Message();
    }
    EXPECT_EQ(erro, QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. "
                                   "(Boleto 1001 do documento 000123 do escritório 1)"));
    EXPECT_EQ(Receber(), (QStringList{"000123 xx x", "000124 xx -", "000125 xx -"}));
    EXPECT_TRUE(Cancelados().isEmpty());
    EXPECT_EQ(Grade(), (QStringList{"000123*", "000124*", "000125*"}));
}

} // namespace
