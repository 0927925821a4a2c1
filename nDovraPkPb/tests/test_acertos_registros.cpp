// The settlement-record and cash registrations of the transactions module:
// keys, selection checks, captions, menu paths, module 51 only, and the
// receipts grid that only shows rows.
#include "ApoioTesteAcertosRegistros.h"

namespace {

TEST_F(RegistrosAcertoTeste, ChavesSelecaoCaptionsEMenusDoModulo51)
{
    // One row per registration class. An empty key means the key is not checked, while an empty
    // selection, caption or category is itself the expected value.
    struct Caso { const char* classe; const char* chave; const char* selecao; const char* caption; const char* categoria; int indice; };
    const Caso casos[] = {
        {"TnDovraDMDovraAcerto", "CODIGOESCRIT;CODIGOACERTO", "CODIGOESCRIT", "Transação", "01 Cadastros", 0},
        {"TnDovraDMDOVRAACERTOCH", "", "", "Acerto - Cheque", "01 Cadastros", 0},
        {"TnDovraDMDOVRAACERTOCP", "CODIGOESCRIT;CODIGOACERTO;CODIGOPAGARCAB;CODIGOPAGAR", "", "Acerto - Cp", "01 Cadastros", 0},
        {"TnDovraDMDOVRAACERTOCR", "CODIGOESCRIT;CODIGOACERTO;CODIGORECEBERCAB;CODIGORECEBER", "", "Acerto - CR", "01 Cadastros", 0},
        {"TnDovraDMDOVRAACERTOCX", "CODIGOESCRIT;CODIGOACERTO;CODIGOCAIXA", "", "Acerto - CX", "01 Cadastros", 0},
        {"TnDovraDMDOVRACAIXA", "CODIGOESCRIT;CODIGOCAIXA", "CODIGOESCRIT", "Caixa", "01 Cadastros", 0},
        {"TnDovraDMDOVRACAIXACUSTO", "CODIGOESCRIT;CODIGOCAIXA;CODIGOCENTROCUSTO", "", "Caixa - Custo", "01 Cadastros", 0},
        {"TnDovraDMDovraAcertoCxTT", "CODIGOESCRIT;CODIGOTITULO;CODIGOTITULOBAIXA;CODIGOACERTO;CODIGOCAIXA;CODIGOCONTA", "",
         "Acerto/Titulos", "01 Cadastros\\", 40},
        {"TnDovraDMDovraAcertoRemessa", "", "", "Acerto/Remessa", "01 Cadastros\\", 40},
        {"TnDovraDMDOVRAACERTOTT", "CODIGOESCRIT;CODIGOACERTO;CODIGOTITULO", "", "Negociação - Titulos (ARRUMAR)", "01 Cadastros", 0},
        {"TSulmaDMDovraAcertoCXVCR", "CODIGOESCRIT;CODIGOVENDA;CODIGOCOMISSAOREC;CODIGOBAIXA;CODIGOACERTO;CODIGOCAIXA;CODIGOCONTA", "",
         "", "", 0},
        {"TnDovraDMDOVRAContaReceberBaixa", "CODIGOESCRIT;CODIGORECEBERCAB;CODIGORECEBER;CODIGORECBAIXA", "CODIGOESCRIT",
         "Recebimentos", "02 Movimentos", 10},
        {"TnDovraDMChequeDetalhe", "CODIGOESCRIT;CODIGOCHEQUE;SEQCHEQUEDET", "", "Cheque - detalhe", "01 Cadastros", 0},
        {"TnDovraDMDOVRACONTASALDO", "CODIGOESCRIT;CODIGOCONTA;DATACAIXA", "", "Gerais da Empresa", "01 Cadastros", 0},
        {"TnDovraDMDovraContaReceber", "CODIGOESCRIT;CODIGORECEBERCAB;CODIGORECEBER", "CODIGOESCRIT", "Parcelamento",
         "02 Movimentos", 10},
        {"TnDovraDMDOVRACONTARECEBERFIADOR", "CODIGOESCRIT;CODIGORECEBERCAB;CODIGOPESSOAFIN", "", "Fiador", "02 Faturamento\\", 5},
        {"TnDovraDMDovraExtrato", "HASHCODE", "", "Extrato", "01 Cadastros\\040 Tabelas", 100},
    };
    for (const Caso& c : casos) {
        const QString classe = QString::fromLatin1(c.classe);
        // A new instance for each class, held by a guard that lives for one turn of the loop.
        TnDMGuard g(CriarDMNovo(classe));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr) << c.classe;
        // Two classes, the cheque and the remittance settlements, have no key listed and skip this
        // check.
        if (*c.chave) {
            EXPECT_EQ(dm->ChavePrimaria(), QString::fromLatin1(c.chave)) << c.classe;
        }
        EXPECT_EQ(dm->PegarVerificaSelecao(), QString::fromLatin1(c.selecao)) << c.classe;
        EXPECT_EQ(dm->PegarTipoObjeto(), 1) << c.classe;
        // Opening runs the class's own query against the test database, so a column or table it
        // cannot find shows up here.
        dm->nClientDataSet->Open();
        EXPECT_TRUE(dm->nClientDataSet->Active()) << c.classe;

        TnActionList lista;
        // Asked for module 51 alone, the class must offer exactly one action, named "act" plus the
        // class name.
        dm->GerarPrincAction(lista, {}, {51});
        ASSERT_EQ(lista.Count(), 1) << c.classe;
        const TnAction* act = lista.Actions().front().get();
        EXPECT_EQ(act->Name, QStringLiteral("act") + classe);
        EXPECT_EQ(act->Caption, QString::fromUtf8(c.caption)) << c.classe;
        EXPECT_EQ(act->Category, QString::fromUtf8(c.categoria)) << c.classe;
        EXPECT_EQ(act->Index, c.indice) << c.classe;
        EXPECT_FALSE(act->CriarMenu) << c.classe;
        EXPECT_FALSE(act->ControlaDireito()) << c.classe;

        for (int modulo : {5, 7, 50, 52, 53, 54}) {
            // A new list for each module, so that an action added for one cannot be counted for
            // the next.
            TnActionList outra;
            dm->GerarPrincAction(outra, {}, {modulo});
            EXPECT_EQ(outra.Count(), 0) << c.classe << " " << modulo;
        }
    }
}

// Every save of the cash registration leaves the day sums of the cash in the
// daily balances: the day a row leaves and the day it reaches, next to an
// entry of the same day that the registration never touched.
TEST_F(RegistrosAcertoTeste, CaixaGravadoMantemOsSaldosDoDia)
{
    ApoioSaldos::Conta(10, "1.1.01", QStringLiteral("Caixa"));
    ApoioSaldos::Conta(30, "1.1.02", QStringLiteral("Banco"));
    // This is the entry the registration never touches: 50.00 on account 10 on 10/03. It has cash
    // code 1, the steps below work on code 2, and its 50.00 must survive every step.
    ApoioSaldos::Caixa(1, 1, 10, QDate(2024, 3, 10), 1, "50.00");
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACAIXA")));
    auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
    ASSERT_NE(dm, nullptr);
    dm->Abrir();
    TnClientDataSet* ds = dm->nClientDataSet;
    const auto editar = [&](const char* campo, const QVariant& valor) {
        // The row is located by its key before each edit, so a step does not depend on where the
        // previous save left the cursor. A failed ASSERT leaves the lambda only; the loop then
        // still compares the balances.
        ASSERT_TRUE(ds->Locate(QStringLiteral("CODIGOESCRIT;CODIGOCAIXA"), {1, 2}));
        ds->Edit();
        dm->Campo(QString::fromLatin1(campo))->SetValue(valor);
        dm->Gravar();
    };
    // Reads the table with SQL instead of through the registration, so it shows what was really
    // saved. Each line is account, day, debit and credit, as in "10 10/03 80.00 0.00", and the
    // ordering keeps the comparison stable.
    const auto saldos = [] {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCONTA, DATACAIXA, VALORDEB, VALORCRED from DOVRACONTASALDO order by CODIGOCONTA, DATACAIXA"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toDate().toString(QStringLiteral("dd/MM")),
                          Decimal::fromVariant(q.value(2), 2).toString(2), Decimal::fromVariant(q.value(3), 2).toString(2));
        return r;
    };
    struct Passo { const char* nome; std::function<void()> fazer; QStringList esperado; };
    // The steps build on each other and cannot be reordered. On account 10, 50.00 + 30.00 gives
    // 80.00, and raising the entry to 70.00 gives 120.00. Moving it to 11/03 splits the sum into
    // 50.00 and 70.00. Changing the account to 30 takes the 70.00 along and leaves no zero row for
    // account 10 on 11/03. Movement -1 shifts it from debit to credit, and the deletion leaves
    // only the first 50.00.
    const Passo passos[] = {
        {"inclusão",
         [&] {
             ds->Append();
             const QVariantMap v{{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", 2}, {"DATACAIXA", QDate(2024, 3, 10)},
                                 {"TIPOMOVCAIXA", 1}, {"CODIGOCONTA", 10}, {"ORIGEMLCTOCAIXA", 0}, {"CODIGOHISTCTB", 0},
                                 {"VALORCAIXA", QVariant::fromValue(D("30.00"))}, {"CODIGOUSUARIO", 1},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 3, 10), QTime(9, 0))}};
             // The map hands the fields over in alphabetical order, not in the order written
             // above, so CODIGOCAIXA is set first and VALORCAIXA last.
             for (auto it = v.begin(); it != v.end(); ++it) dm->Campo(it.key())->SetValue(it.value());
             dm->Gravar();
         },
         {"10 10/03 80.00 0.00"}},
        {"valor", [&] { editar("VALORCAIXA", QVariant::fromValue(D("70.00"))); }, {"10 10/03 120.00 0.00"}},
        {"data", [&] { editar("DATACAIXA", QDate(2024, 3, 11)); }, {"10 10/03 50.00 0.00", "10 11/03 70.00 0.00"}},
        {"conta", [&] { editar("CODIGOCONTA", 30); }, {"10 10/03 50.00 0.00", "30 11/03 70.00 0.00"}},
        {"movimento", [&] { editar("TIPOMOVCAIXA", -1); }, {"10 10/03 50.00 0.00", "30 11/03 0.00 70.00"}},
        {"exclusão",
         [&] {
             ASSERT_TRUE(ds->Locate(QStringLiteral("CODIGOESCRIT;CODIGOCAIXA"), {1, 2}));
             dm->Excluir();
         },
         {"10 10/03 50.00 0.00"}},
    };
    for (const Passo& p : passos) {
        p.fazer();
        // Joined into one string so that a failure prints both states whole, next to the step's
        // name.
        EXPECT_EQ(saldos().join(" | ").toStdString(), p.esperado.join(" | ").toStdString()) << p.nome;
        // A second check that does not use the expected text: the balance verification must find
        // nothing to report after any step.
        EXPECT_TRUE(VerificarSaldoConta().isEmpty()) << p.nome;
    }
}

} // namespace
