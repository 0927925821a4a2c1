// The transactions entity layer: the accounting inside the save.
#include "ApoioTesteTransacaoEntidade.h"

using namespace apoio_transacao_entidade;

namespace {

// Writes one posting per cash entry of the transaction: what the accounting
// rules of these kinds will write is not decided yet.
class TnTesteContabilTransacao : public TnDovraDMDOVRALCTOCTB {
public:
    // Reads the cash lines back from DOVRAACERTOCX, so it can only run once the transaction's
    // lines are stored. For each line it writes a posting and then a row in DOVRAACERTOCTB that
    // ties the posting to the transaction.
    void GerarContabilizacao() override
    {
        // Office, transaction and date arrive as parameters, which have to be filled in before
        // this method is called.
        const int escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
        const int acerto = Param(QStringLiteral("pCodigoCabecalho")).GetAsInteger();
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOCONTA, TIPOMOVCAIXA, VALORCAIXA from DOVRAACERTOCX where CODIGOESCRIT = ? "
                           "and CODIGOACERTO = ? order by CODIGOCAIXA"),
            {escrit, acerto});
        // The rows are copied and the query finished before the first insert, so no select stays
        // open on the connection while it writes.
        QList<QVariantList> linhas;
        while (q.next()) linhas << QVariantList{q.value(0), q.value(1), q.value(2)};
        q.finish();
        // Keys continue from the highest one of this office. With no postings yet coalesce gives
        // 0, and the first key is 1.
        int chave = Valor("select coalesce(max(DOVRACHAVELCTOCTB), 0) from DOVRALCTOCTB where CODIGOESCRIT = ?", {escrit}).toInt();
        for (const QVariantList& l : linhas) {
            ++chave;
            // The sign of the movement picks the side: above zero the account goes to the debit,
            // below zero to the credit, and the other side stays null. An entry {10, -1, 58.00}
            // becomes a credit of 58.00 to account 10.
            nDMConexao().Executar(QStringLiteral("insert into DOVRALCTOCTB (CODIGOESCRIT, DOVRACHAVELCTOCTB, DATALCTOCTB, "
                                                 "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB) values (?, ?, ?, ?, ?, ?)"),
                                  {escrit, chave, Param(QStringLiteral("pDataEmissao")).GetAsDate(),
                                   l[1].toInt() > 0 ? l[0] : QVariant(), l[1].toInt() < 0 ? l[0] : QVariant(), l[2]});
            // Without this link the posting could not be found from its transaction; the tests
            // count these rows per CODIGOACERTO.
            nDMConexao().Executar(QStringLiteral("insert into DOVRAACERTOCTB (CODIGOESCRIT, CODIGOACERTO, DOVRACHAVELCTOCTB) "
                                                 "values (?, ?, ?)"),
                                  {escrit, acerto, chave});
        }
    }
    // Returns the first column of the first row, or an invalid QVariant when there is no row.
    // Inside the class this name is found before any free function called Valor.
    static QVariant Valor(const char* sql, const QVariantList& v)
    {
        QSqlQuery q = nDMConexao().Executar(QString::fromLatin1(sql), v);
        return q.next() ? q.value(0) : QVariant();
    }
protected:
    // Points to the resource of TnDovraDMDOVRALCTOCTB, because this class has a name of its own
    // but uses that form's definition.
    QString CaminhoRecurso() const override { return nCaminhoFormResource(QStringLiteral("TnDovraDMDOVRALCTOCTB")); }
};
// Registered so that the class can be found by the name handed to SetClasseContabilizacao further
// down.
N_REGISTRAR_CLASSE(TnTesteContabilTransacao);

TEST_F(TesteTransacaoEntidade, ContabilizacaoDentroDaGravacao)
{
    // The accounting setting of the office has to be in place before the first save.
    nDMConexao().Executar("update DOVRACFGFINANCEIRO set CONTABILIZA = '2' where CODIGOESCRIT = 1");
    Pagar(5, "100.00");
    // Its accounts have no accounting table: a notice, never a failure.
    {
        TTransacao t;
        Pagamento(t, 5, "40.00", "40.00");
        t.Salvar();
        ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
        // A successful save may still leave a message, so success is read from OperacaoSucesso and
        // not from an empty list.
        ASSERT_EQ(t.ListaMensagens.size(), 1);
        EXPECT_EQ(t.ListaMensagens[0].Tipo, ntMsgAviso);
        EXPECT_TRUE(t.ListaMensagens[0].Texto.contains("tabela contábil")) << t.ListaMensagens[0].Texto.toStdString();
        EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    }
    // Set on the TTransacao class and not on one object, so it has to come before the save that
    // should use it.
    TTransacao::SetClasseContabilizacao(QStringLiteral("TnTesteContabilTransacao"));
    TTransacao t;
    // Settles the 60.00 left after the first 40.00. The discount of 2.00 brings the cash paid to
    // 58.00.
    Pagamento(t, 5, "60.00", "58.00", "0", "2.00");
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    // One posting for each cash entry: 60.00 of the title, 2.00 of discount and 58.00 of cash. The
    // zero fine makes no entry.
    EXPECT_EQ(Contar("DOVRAACERTOCTB", "CODIGOACERTO = ?", {t.CodigoTransacao}), 3);
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 3);
    // Deleting the transaction must take its postings along with the links, or they would remain
    // in the accounting with no origin.
    t.Deletar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    EXPECT_EQ(Contar("DOVRAACERTOCTB"), 0);
}

TEST_F(TesteTransacaoEntidade, PagamentoERecebimentoGravadosVinculamSeusLancamentos)
{
    // Accounts 20 (payables) and 30 (receivables) take table 7, which debits
    // 9001 and credits 9002 by the line's value; cash account 10 takes table
    // 8, which has no rule.
    SetProduto(2);
    nDMConexao().Executar("update DOVRACFGFINANCEIRO set CONTABILIZA = '1' where CODIGOESCRIT = 1");
    // Ties office 1 to company 3, the same company the rules below are written for.
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 4}});
    for (int tabela : {7, 8}) Inserir("TABELACTB", {{"CODIGOTABELACTB", tabela}, {"DESCRTABELACTB", "T"}, {"CODIGOMODULO", 51}});
    // Nature 1 marks the debited account and -1 the credited one, so the two rules of table 7
    // together form one posting.
    for (const auto& [regra, natureza, conta] : {std::tuple{1, 1, 9001}, std::tuple{2, -1, 9002}})
        Inserir("TABELACTBREGRA", {{"CODIGOTABELACTB", 7}, {"CODIGOREGRA", regra}, {"ORIGEMCONTACTB", 0}, {"NATUREZAREGRA", natureza},
                                   {"CODIGOEMPRESA", 3}, {"CONTACTB", conta}, {"CODIGOHISTORICO", 1}, {"REGRAVALOR", "VALOR"}});
    // Account 10 needs a table even though table 8 has no rule: with it the save gives no notice,
    // and the cash line adds no posting.
    for (const auto& [conta, tabela] : {std::pair{20, 7}, std::pair{30, 7}, std::pair{10, 8}})
        Inserir("DOVRACONTATABELACTB", {{"CODIGOCONTA", conta}, {"TIPOCONTACTB", 1}, {"CODIGOTABELACTB", tabela}});
    // Starts from the links and joins the postings by office and key, so a posting stored without
    // its link would be missing from the result.
    const auto vinculados = [](int acerto) {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(
            "select C.CONTACTBDEB, C.CONTACTBCRED, C.VALORLCTOCTB from DOVRAACERTOCTB L join DOVRALCTOCTB C "
            "on C.CODIGOESCRIT = L.CODIGOESCRIT and C.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB where L.CODIGOACERTO = ?",
            {acerto});
        while (q.next()) r << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), Dec(q.value(2)));
        return r;
    };

    Pagar(5, "40.00");
    TTransacao p;
    Pagamento(p, 5, "40.00", "40.00");
    p.Salvar();
    ASSERT_TRUE(p.OperacaoSucesso) << Textos(p).join('\n').toStdString();
    // Unlike the previous test, no notice is expected, since both accounts of this payment have a
    // table.
    EXPECT_TRUE(p.ListaMensagens.isEmpty()) << Textos(p).join('\n').toStdString();
    // One posting of 40.00 and not two: only the line of account 20 has rules to apply.
    EXPECT_EQ(vinculados(p.CodigoTransacao), QStringList{"9001 9002 40.00"});

    Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 20}, {"CODIGOPESSOAFIN", 7},
                                     {"DATALANCAMENTORECCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 30}, {"TIPOVENCTOCAB", 0},
                                     {"PARCELASCAB", 1}, {"DATAVENCTORECCAB", QDate(2024, 3, 1)}, {"VALORRECCAB", "80.00"}});
    Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 20}, {"CODIGORECEBER", 3}, {"CODIGOPESSOAFIN", 7},
                                  {"DATALANCAMENTOREC", QDate(2024, 2, 1)}, {"DATAVENCIMENTOREC", QDate(2024, 3, 1)},
                                  {"VALORREC", "80.00"}, {"SALDOREC", "80.00"}, {"CODIGOCONTA", 30}, {"SITUACAOREC", 1}});
    // The receipt mirrors the payment: the receivable is the origin and cash account 10 the
    // destination, both at 80.00.
    TTransacao r;
    r.CodigoEscrit = 1;
    r.DataTransacao = QDate(2024, 3, 15);
    r.FinalidadeAcerto = 1;
    TConta& o = r.AddOrigem();
    o.SetCodigoConta(30);
    o.SetValorConta(D("80.00"));
    o.TemTitulo = true;
    o.Titulo.TitOrigem = otContaReceberDovra;
    // The codes are given as text but must match the numbers stored above, header 20 and
    // instalment 3.
    o.Titulo.CodigoCabecalho = QStringLiteral("20");
    o.Titulo.CodigoTitulo = QStringLiteral("3");
    r.AddDestino().SetCodigoConta(10);
    r.Destino()[0]->SetValorConta(D("80.00"));
    r.Salvar();
    ASSERT_TRUE(r.OperacaoSucesso) << Textos(r).join('\n').toStdString();
    EXPECT_TRUE(r.ListaMensagens.isEmpty()) << Textos(r).join('\n').toStdString();
    // The value comes from the receivable's line, so the posting carries 80.00 on the same two
    // accounts.
    EXPECT_EQ(vinculados(r.CodigoTransacao), QStringList{"9001 9002 80.00"});
}

} // namespace
