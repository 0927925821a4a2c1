// Client preview: what one client will be billed for in a period.
#include "ApoioTesteCobranca.h"
#include "billing/TarvoDPPreviaCliente_U.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDireitoUsuario.h"
#include "data/nField.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

namespace {
using namespace apoio_cobranca;

// Runs the client preview process on a test database and checks the grid it fills, the header it
// computes and the messages it leaves. The fixture stores client 10 with a contract, an account
// and four registry services; a test adds fixed and variable services and then calls Executar,
// which creates the process, sets its parameters and runs it. The grid helpers and calls such as
// FecharGrupo or AbrirServico work on that process through m_p, so they need an Executar before
// them. The grid's current row is shared state: the group and registration calls act on it.
const QDate kPreviaInicio(2024, 5, 1);
const QDate kPreviaFim(2024, 5, 31);

class PreviaClienteTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Cliente(10, QStringLiteral("ALFA LTDA"));
        // The 3 has to match the CODIGOCAIXACONTA inserted next, or the header could not show "3
        // BANCO TRES". The 5 is the due day, shown as "05".
        Contrato(1, 10, QVariant(), 3, 5);
        InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 3}, {"DESCRCAIXACONTA", "BANCO TRES"},
                                                    {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
        ServicoRegistro(1, "100.00", QStringLiteral("Honorários"));
        ServicoRegistro(2, "50.00", QStringLiteral("Taxas"));
        // The -1 makes service 3 a discount: its rows show positive amounts, but the grand total
        // subtracts them.
        ServicoRegistro(3, "10.00", QStringLiteral("Desconto"), -1);
        ServicoRegistro(4, "10.00", QStringLiteral("Cópias"));
    }
    void TearDown() override
    {
        // The guard goes first, while the module it holds still exists; DestruirTodosDM then
        // clears what is left.
        m_guarda.reset();
        DestruirTodosDM();
        // One test switches the shared connection to user 2. Putting user 1 back keeps that from
        // reaching the next test.
        nDMConexao().SetUsuario(1, QStringLiteral("ADMIN"));
        TnTesteBanco::TearDown();
    }
    // A run for client 10 of office 1 in May 2024, base date 20/05/2024;
    // the error text, empty when none.
    QString Executar(const QString& separar = QStringLiteral("0"), const QDate& inicio = kPreviaInicio)
    {
        // A second Executar in the same test gets a fresh process. The new guard is built before
        // the assignment destroys the old one, and m_p dangles until the next line sets it again.
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPPreviaCliente")));
        m_p = dynamic_cast<TTarvoDPPreviaCliente*>(m_guarda->get());
        EXPECT_NE(m_p, nullptr);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed cast is
        // recorded by EXPECT_NE and the marker text makes the caller's comparison fail too.
        if (!m_p) return QStringLiteral("<sem processo>");
        m_p->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
        m_p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        m_p->Param(QStringLiteral("pDataInicial")).SetAsDate(inicio);
        m_p->Param(QStringLiteral("pDataFinal")).SetAsDate(kPreviaFim);
        m_p->Param(QStringLiteral("pDataBase")).SetAsDate(QDate(2024, 5, 20));
        m_p->Param(QStringLiteral("pSepararServicos")).SetAsString(separar);
        // MensagemDe yields the marker "<nada foi lançado>" when nothing is thrown. It is turned
        // into an empty string so that tests can compare a good run with QString().
        const QString erro = MensagemDe([&] { m_p->ExecutarProcesso(); });
        return erro == QStringLiteral("<nada foi lançado>") ? QString() : erro;
    }
    // "control|origin|code|qty|unit|total|date" of each row of the grid.
    QStringList Linhas() const
    {
        QStringList l;
        TnClientDataSet* d = m_p->cdsImpressao();
        // Reading the grid moves its cursor. The record number is kept so that a test can go on
        // using the current row after calling Linhas.
        const int atual = d->RecNo();
        for (d->First(); !d->Eof(); d->Next()) {
            // Only headings have text in Controle, "-" when open and "+" when closed. A heading
            // becomes "-|Serviços Fixos", while a service row starts with an empty control, as in
            // "|F|1|1.00|300.00|300.00|2024-01-01".
            const bool cabecalho = !d->FieldByName(QStringLiteral("Controle"))->AsString().isEmpty();
            l << (cabecalho ? d->FieldByName(QStringLiteral("Controle"))->AsString() + QStringLiteral("|")
                                  + d->FieldByName(QStringLiteral("DescrServicoEscrit"))->AsString()
                            : QStringLiteral("|%1|%2|%3|%4|%5|%6")
                                  .arg(d->FieldByName(QStringLiteral("Origem"))->AsString())
                                  .arg(d->FieldByName(QStringLiteral("CodigoServicoEscrit"))->AsInteger())
                                  .arg(d->FieldByName(QStringLiteral("Qtd"))->AsDecimal().toString(2),
                                       d->FieldByName(QStringLiteral("ValorUnit"))->AsDecimal().toString(2),
                                       d->FieldByName(QStringLiteral("ValorTotal"))->AsDecimal().toString(2),
                                       d->FieldByName(QStringLiteral("DataServ"))->AsDate().toString(Qt::ISODate)));
        }
        // An empty grid has no record number to go back to.
        if (atual > 0) d->SetRecNo(atual);
        return l;
    }
    // Makes the row with this origin ("F" fixed, "V" variable) and service code current, which
    // AbrirServico needs. False when no row matches.
    bool IrPara(const QString& origem, int servico)
    {
        return m_p->cdsImpressao()->Locate(QStringLiteral("Origem;CodigoServicoEscrit"), {origem, servico});
    }
    // Owns the process. It is a pointer so that Executar can replace it and TearDown can release
    // it before the base class closes down.
    std::unique_ptr<TnDMGuard> m_guarda;
    // Not owned: valid only while m_guarda holds the same process.
    TTarvoDPPreviaCliente* m_p = nullptr;
};

// Of the seven services stored, three must survive the filters. Fixed ones come first, then the
// variable ones by service code: 3 stands before 4 although it was inserted later and has a later
// date.
TEST_F(PreviaClienteTeste, ListaFixosValidosEVariaveisAbertosComTotalPorTipo)
{
    Fixo(1, 10, 1, "300.00", QDate(2024, 1, 1), QDate(2024, 12, 31));  // across the period
    Fixo(1, 10, 2, "70.00", QDate(2023, 1, 1), QDate(2024, 4, 30));    // ended before it
    Fixo(2, 10, 2, "90.00", QDate(2024, 1, 1));                         // another office
    // Quantity 2.00 at 15.00 each, so the row's total is 30.00.
    Variavel(1, 10, 4, QDate(2024, 5, 10), 1, "2.00", "15.00");
    Variavel(1, 10, 4, QDate(2024, 5, 11), 1, "1.00", "99.00", {{"SERIENS", "A"}, {"NUMERONS", 7}});  // invoiced
    Variavel(1, 10, 4, QDate(2024, 6, 1), 1, "1.00", "40.00");          // after the period
    Variavel(1, 10, 3, QDate(2024, 5, 12), 1, "1.00", "25.00");         // a discount
    ASSERT_EQ(Executar(), QString());
    EXPECT_EQ(Linhas(), (QStringList{"|F|1|1.00|300.00|300.00|2024-01-01", "|V|3|1.00|25.00|25.00|2024-05-12",
                                     "|V|4|2.00|15.00|30.00|2024-05-10"}));
    // 300 + 30 - 25
    EXPECT_EQ(m_p->Cabecalho().TotalGeral, QStringLiteral("305,00"));
    EXPECT_EQ(m_p->Cabecalho().Cliente, QStringLiteral("10 ALFA LTDA"));
    EXPECT_EQ(m_p->Cabecalho().Cobrador, QStringLiteral("3 BANCO TRES"));
    EXPECT_EQ(m_p->Cabecalho().DiasVencimento, QStringLiteral("05"));
}

// The three fees have the same amount, so the value shown tells which quotation was used.
TEST_F(PreviaClienteTeste, ConverteMoedaPelaDataDoTipoEListaCotacaoAusente)
{
    // Currency 9 gets quotation type 2, like currency 2, so its missing quotation is looked for on
    // 01/05/2024, the date the message names.
    for (int moeda : {2, 5, 9}) {
        InserirLinha(QStringLiteral("MOEDA"), {{"CODIGOMOEDA", moeda}, {"NOMEMOEDA", QStringLiteral("M%1").arg(moeda)},
                                                {"TIPOCOTACAO", moeda == 9 ? 2 : moeda}});
    }
    // The date used shows in the value: 01/05 gives 3, 20/05 gives 4.
    for (int moeda : {2, 5}) {
        InserirLinha(QStringLiteral("COTACAO"), {{"CODIGOMOEDA", moeda}, {"DATACOTACAO", QDate(2024, 5, 1)}, {"VALORCOTACAO", "3"}});
        InserirLinha(QStringLiteral("COTACAO"), {{"CODIGOMOEDA", moeda}, {"DATACOTACAO", QDate(2024, 5, 20)}, {"VALORCOTACAO", "4"}});
    }
    Fixo(1, 10, 1, "10.00", QDate(2024, 1, 1), QVariant(), 2);  // type 2: 01/05
    Fixo(1, 10, 2, "10.00", QDate(2024, 1, 1), QVariant(), 5);  // another type: the base date
    Fixo(1, 10, 4, "10.00", QDate(2024, 1, 1), QVariant(), 9);  // no quotation: shown as it is, and listed
    // A missing quotation does not stop the run: no error is thrown, and the notice is found only
    // in the message tree.
    ASSERT_EQ(Executar(), QString());
    EXPECT_EQ(Linhas(), (QStringList{"|F|1|1.00|30.00|30.00|2024-01-01", "|F|2|1.00|40.00|40.00|2024-01-01",
                                     "|F|4|1.00|10.00|10.00|2024-01-01"}));
    EXPECT_EQ(m_p->MsgTree().Textos(ntMsgErro),
              QStringList{QStringLiteral("Não existe cotação da moeda 9 no dia 01/05/2024: valor mostrado sem conversão.")});
    // 30 + 40 + 10: the fee without a quotation enters the total at its unconverted amount.
    EXPECT_EQ(m_p->Cabecalho().TotalGeral, QStringLiteral("80,00"));
}

TEST_F(PreviaClienteTeste, CabecalhoFechadoTiraSuasLinhasEAbertoAsDevolveEmOrdem)
{
    // Service 2 is stored before service 1 on purpose: the rows must come out by code, not in
    // order of insertion.
    Fixo(1, 10, 2, "70.00", QDate(2024, 1, 1));
    Fixo(1, 10, 1, "300.00", QDate(2024, 1, 1));
    Variavel(1, 10, 4, QDate(2024, 5, 10), 1, "1.00", "15.00");
    // "1" asks for separate groups, which is what adds the heading rows.
    ASSERT_EQ(Executar(QStringLiteral("1")), QString());
    const QStringList completo{"-|Serviços Fixos", "|F|1|1.00|300.00|300.00|2024-01-01", "|F|2|1.00|70.00|70.00|2024-01-01",
                               "-|Serviços Variáveis", "|V|4|1.00|15.00|15.00|2024-05-10"};
    EXPECT_EQ(Linhas(), completo);
    TnClientDataSet* d = m_p->cdsImpressao();
    // A heading carries the origin of its group, so control and origin together pick out the open
    // heading of the fixed services.
    ASSERT_TRUE(d->Locate(QStringLiteral("Controle;Origem"), {QStringLiteral("-"), QStringLiteral("F")}));
    EXPECT_TRUE(m_p->FecharGrupo());
    EXPECT_EQ(Linhas(), (QStringList{"+|Serviços Fixos", "-|Serviços Variáveis", "|V|4|1.00|15.00|15.00|2024-05-10"}));
    // The heading stays current after its rows leave the grid, and the calls below rely on that.
    // It also shows that Linhas put the cursor back.
    EXPECT_EQ(d->FieldByName(QStringLiteral("Controle"))->AsString(), QStringLiteral("+"));
    // a closed heading does not close again, a service row is no heading
    EXPECT_FALSE(m_p->FecharGrupo());
    // The hidden rows must return between the two headings, not at the end of the grid.
    EXPECT_TRUE(m_p->AbrirGrupo());
    EXPECT_EQ(Linhas(), completo);
    EXPECT_EQ(d->FieldByName(QStringLiteral("Controle"))->AsString(), QStringLiteral("-"));
    // the total is not counted twice
    EXPECT_EQ(m_p->Cabecalho().TotalGeral, QStringLiteral("385,00"));
}

// The cases share one preview and one database and run in order, so each expected grid includes
// the earlier edits: the quantity of 3 from the first case is still there in the last. Moving a
// case changes the results of those after it.
TEST_F(PreviaClienteTeste, LinhaSegueOQueOUsuarioFezNoCadastro)
{
    InserirLinha(QStringLiteral("MOEDA"), {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "M2"}, {"TIPOCOTACAO", 2}});
    InserirLinha(QStringLiteral("COTACAO"), {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 5, 1)}, {"VALORCOTACAO", "2"}});
    Fixo(1, 10, 1, "100.00", QDate(2024, 1, 1), QVariant(), 2);
    Variavel(1, 10, 4, QDate(2024, 5, 10), 1, "1.00", "15.00");
    Variavel(1, 10, 2, QDate(2024, 5, 10), 1, "1.00", "50.00");
    ASSERT_EQ(Executar(), QString());
    // The fixed fee of 100.00 at quotation 2 gives 200, plus 15 and 50.
    EXPECT_EQ(m_p->Cabecalho().TotalGeral, QStringLiteral("265,00"));

    struct Caso {
        const char* nome;
        QString origem;
        int servico;
        // Plays the user's part: it is installed as MostrarRegistro and receives the registration
        // module opened for the current row.
        std::function<void(TnDMClientDataSet*)> usuario;
        QStringList linhas;
        const char* total;
    };
    const Caso casos[] = {
        {"quantity of the variable service raised", QStringLiteral("V"), 4,
         [](TnDMClientDataSet* dm) {
             // The module must hold just the chosen row's record, or the edit could land on
             // another service. A failed ASSERT leaves only this lambda, not the test.
             ASSERT_EQ(dm->nClientDataSet->RecordCount(), 1);
             dm->nClientDataSet->Edit();
             dm->Campo(QStringLiteral("QTDADESERVVAR"))->SetAsDecimal(D("3"));
             // Acts as the user leaving the field. Only the quantity is typed in, yet the row must
             // show 3 x 15.00 = 45.00.
             dm->SairCampo(*dm->Campo(QStringLiteral("QTDADESERVVAR")));
             dm->Gravar();
         },
         {"|F|1|1.00|200.00|200.00|2024-01-01", "|V|2|1.00|50.00|50.00|2024-05-10", "|V|4|3.00|15.00|45.00|2024-05-10"},
         "295,00"},
        {"fee edited: converted at the row's quotation", QStringLiteral("F"), 1,
         [](TnDMClientDataSet* dm) {
             ASSERT_EQ(dm->nClientDataSet->RecordCount(), 1);
             dm->nClientDataSet->Edit();
             // The fee is typed in its own currency. The row must show it converted, 120 x 2 =
             // 240.00, and the total becomes 240 + 50 + 45 = 335.
             dm->Campo(QStringLiteral("VALORSERVICOFIXO"))->SetAsDecimal(D("120"));
             dm->Gravar();
         },
         {"|F|1|1.00|240.00|240.00|2024-01-01", "|V|2|1.00|50.00|50.00|2024-05-10", "|V|4|3.00|15.00|45.00|2024-05-10"},
         "335,00"},
        {"variable service deleted", QStringLiteral("V"), 2, [](TnDMClientDataSet* dm) { dm->Excluir(); },
         {"|F|1|1.00|240.00|240.00|2024-01-01", "|V|4|3.00|15.00|45.00|2024-05-10"}, "285,00"},
    };
    for (const Caso& c : casos) {
        // AbrirServico opens the current row, so a failed search has to stop the test before the
        // wrong record is edited.
        ASSERT_TRUE(IrPara(c.origem, c.servico)) << c.nome;
        m_p->MostrarRegistro = c.usuario;
        m_p->AbrirServico();
        EXPECT_EQ(Linhas(), c.linhas) << c.nome;
        EXPECT_EQ(m_p->Cabecalho().TotalGeral, QString::fromLatin1(c.total)) << c.nome;
    }
    // Two variable services were stored; one left shows that the deletion reached the table and
    // not just the grid.
    EXPECT_EQ(Contar(QStringLiteral("SERVICOVARIAVEL")), 1);
}

TEST_F(PreviaClienteTeste, ErroAoPreencherEMostradoEAPreviaFicaVazia)
{
    // The only quotation is on 20/05, the base date that Executar sets, and type 1 is converted by
    // that date.
    InserirLinha(QStringLiteral("MOEDA"), {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "M2"}, {"TIPOCOTACAO", 1}});
    InserirLinha(QStringLiteral("COTACAO"), {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 5, 20)}, {"VALORCOTACAO", "10"}});
    // A fee that fits, so the empty grid checked below shows that no partial preview is kept.
    Fixo(1, 10, 1, "100.00", QDate(2024, 1, 1));
    // converted, the fee no longer fits the preview's value
    Fixo(1, 10, 2, "500000000000", QDate(2024, 1, 1), QVariant(), 2);
    const QString erro = Executar();
    EXPECT_TRUE(erro.contains(QStringLiteral("excede a precisão do campo 'Valor Unitário'"))) << erro.toStdString();
    // The error is both thrown and kept in the message tree, with the same text.
    EXPECT_TRUE(m_p->MsgTree().Textos(ntMsgErro).contains(erro));
    EXPECT_TRUE(m_p->cdsImpressao()->IsEmpty());
    EXPECT_EQ(m_p->Cabecalho().TotalGeral, QStringLiteral("0,00"));
}

TEST_F(PreviaClienteTeste, LimitesDoUsuarioNoEscritorio)
{
    Inserir(QStringLiteral("ESCRITORIO"), {{QStringLiteral("CODIGOESCRIT"), 1}, {QStringLiteral("NOMEESCRIT"), QStringLiteral("UM")},
                                           {QStringLiteral("DATAINICIALFATUSU"), QDate(2024, 3, 1)},
                                           {QStringLiteral("DATAFINALFATUSU"), QDate(2024, 3, 31)}});
    // Valid from January with no end, so only the user's limits can keep it out of the preview.
    Fixo(1, 10, 1, "100.00", QDate(2024, 1, 1));
    // The limits are tested with an ordinary user whose right is set explicitly, first denied and
    // then granted.
    nDMConexao().SetUsuario(2, QStringLiteral("JOAO"));
    nDMDireitoUsuario().SetDireito(2, QStringLiteral("dirLctoFatur"), false);
    // The period starts on 01/02/2024, before the March limits, so the run is refused before any
    // row is listed.
    EXPECT_EQ(Executar(QStringLiteral("0"), QDate(2024, 2, 1)),
              QStringLiteral("A data de lançamento deve estar dentro do limite de lançamentos do usuário: 01/03/2024 a 31/03/2024."));
    EXPECT_TRUE(m_p->cdsImpressao()->IsEmpty());
    // with the right the limits do not count
    nDMDireitoUsuario().SetDireito(2, QStringLiteral("dirLctoFatur"), true);
    // The same period as before; only the right has changed. Executar builds a new process, so
    // nothing is left over from the refused run.
    EXPECT_EQ(Executar(QStringLiteral("0"), QDate(2024, 2, 1)), QString());
    EXPECT_EQ(m_p->cdsImpressao()->RecordCount(), 1);
}

} // namespace
