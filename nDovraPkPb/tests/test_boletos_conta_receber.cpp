// Boletos and promissory notes of the receivable headers: issued with a new
// header, removed, recreated or created when the configuration changes,
// following an instalment's value and due date, one note per parcel, the
// print offer and the printouts, and the header's accounting in the first
// edition (a warning, the header stored).
#include "ApoioTesteBoletosContaReceber.h"

namespace {

// Stores receivable headers through their data module and reads the outcome back from the test
// database. A typical test queues the answer to the print question, stores or changes a header,
// then compares the documents of the instalments, the number counter and how many questions were
// asked. The answer has to be queued first, because the question comes up while the header is
// being stored. The last test leaves the module aside and issues through TnListaTitulos on two
// connections at once.
TEST_F(TesteBoletosContaReceber, NovoCabecalhoEmiteUmBoletoPorParcelaEOfereceImpressao)
{
    Dlg().Responder(1); // "Não"
    NovoCabecalho({{"CODIGOEMPRESACFGBOLETO", 1}});
    // The total of 1000.00 does not divide evenly by three, so the last instalment takes the spare
    // cent: 333.33 + 333.33 + 333.34. The 31st falls back to 29/02 in February and returns to
    // 31/03, so a short month does not shift the later due dates.
    EXPECT_EQ(BoletosDasParcelas(),
              QStringList({QStringLiteral("1 333.33 31/01/2024 cfg1 n1 ") + kBarra1,
                           QStringLiteral("2 333.33 29/02/2024 cfg1 n2 ") + kBarra2,
                           QStringLiteral("3 333.34 31/03/2024 cfg1 n3 ") + kBarra3}));
    // The counter holds the next number to give, so after 1, 2 and 3 it stands at 4.
    EXPECT_EQ(ProximoNossoNumero(1), 4);
    // The last ten digits of the typed line are the amount in cents: 0000033333 is 333.33.
    EXPECT_EQ(Valor("select LINHADIGITAVEL from BOLETO where NOSSONUMERO = 1").toString(),
              QStringLiteral("23791.23405 90000.000001 01005.678907 4 96120000033333"));
    // The offer is made once for the header, not once per boleto.
    EXPECT_EQ(Perguntas(), 1);
}

// A number already on a boleto of the same bank account (issued by another
// desktop after this counter was read, or under another configuration of the
// account) is never given again.
TEST_F(TesteBoletosContaReceber, NossoNumeroNuncaRepeteNaMesmaConta)
{
    // Configuration 3 has a counter of its own but shares cash account 1, so the counters alone
    // cannot keep the numbers apart.
    Inserir("EMPRESACFGBOLETO", {{"CODIGOESCRIT", 1}, {"CODIGOEMPRESACFGBOLETO", 3}, {"DESCRCFGBOLETO", "Mesma conta"},
                                 {"CODIGOCAIXACONTA", 1}, {"CARTEIRA", 9}, {"NOSSONUMEROATUAL", 1}});
    // Number 5 is taken under configuration 3, while the counter of configuration 1 still stands
    // below it.
    Inserir("BOLETO", {{"CODIGOESCRIT", 1}, {"CODIGOBOLETO", 90}, {"CODIGOEMPRESACFGBOLETO", 3}, {"CODIGOPESSOAFIN", 7},
                       {"DATAEMISSAO", QDate(2024, 1, 2)}, {"DATAVENCIMENTO", QDate(2024, 2, 2)}, {"VALORBOLETO", "10.00"},
                       {"NOSSONUMERO", 5}});
    Dlg().Responder(1);
    NovoCabecalho({{"CODIGOEMPRESACFGBOLETO", 1}});
    // Boleto 90 is left out, or the minimum would be its own 5. The new numbers are 6, 7 and 8:
    // the issue moves past the highest number in use and does not fill the gap from 1 to 4.
    EXPECT_EQ(Valor("select min(NOSSONUMERO) from BOLETO where CODIGOBOLETO <> 90").toLongLong(), 6);
    EXPECT_EQ(Valor("select max(NOSSONUMERO) from BOLETO").toLongLong(), 8);
    // The counter has to jump along with the numbers given, from 8 to 9, or the next issue would
    // run into them.
    EXPECT_EQ(ProximoNossoNumero(1), 9);
}

// One header goes through configuration 1, 2, none and 1 again. The steps build on each other: the
// number counters and the count of questions carry over from one to the next.
TEST_F(TesteBoletosContaReceber, ConfiguracaoTrocadaRecriaLimpaOuCriaBoletos)
{
    Dlg().Responder(1);
    NovoCabecalho({{"CODIGOEMPRESACFGBOLETO", 1}});

    // To another configuration: new boletos on its account, from its counter.
    Dlg().Responder(1);
    AlterarCabecalho("CODIGOEMPRESACFGBOLETO", 2);
    const QStringList recriados = BoletosDasParcelas();
    // The loop below indexes three rows, so a wrong size has to stop the test here.
    ASSERT_EQ(recriados.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(recriados[i].contains(QStringLiteral(" cfg2 n%1 ").arg(50 + i))) << recriados[i].toStdString();
        // Under configuration 1 the barcodes end in 567890. The different ending shows that the
        // barcode was built anew and not carried over with a new number.
        EXPECT_TRUE(recriados[i].endsWith(QStringLiteral("00999990"))) << recriados[i].toStdString();
    }
    // Three and not six: the boletos of the former configuration are deleted when the new ones are
    // issued.
    EXPECT_EQ(Contar("BOLETO"), 3);
    EXPECT_EQ(ProximoNossoNumero(2), 53);
    EXPECT_EQ(Perguntas(), 2);

    // Cleared: the boletos and the instalments' codes go, no offer.
    AlterarCabecalho("CODIGOEMPRESACFGBOLETO", QVariant());
    EXPECT_EQ(Contar("BOLETO"), 0);
    // The instalments outlive their boletos, so their reference has to be emptied too, or it would
    // point to a deleted row.
    EXPECT_EQ(Contar("DOVRACONTARECEBER", "CODIGOBOLETO is not null"), 0);
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 3);
    EXPECT_EQ(Perguntas(), 2);

    // Set again on a header without boletos: created and offered.
    Dlg().Responder(1);
    AlterarCabecalho("CODIGOEMPRESACFGBOLETO", 1);
    EXPECT_EQ(BoletosDasParcelas().join(u'|').count(QStringLiteral(" cfg1 n")), 3);
    // The counter of configuration 1 was left at 4 by the first issue. Deleting boletos 1 to 3
    // does not turn it back, so their numbers are not given again.
    EXPECT_EQ(Valor("select min(NOSSONUMERO) from BOLETO").toLongLong(), 4);
    EXPECT_EQ(Perguntas(), 3);
}

TEST_F(TesteBoletosContaReceber, BoletoSegueValorEVencimentoDaParcela)
{
    Dlg().Responder(1);
    NovoCabecalho({{"CODIGOEMPRESACFGBOLETO", 1}});
    auto* parcelas = CriarDMNovoComo<TnDovraDMDovraContaReceber>(QStringLiteral("TnDovraDMDovraContaReceber"));
    // The guard is kept in the fixture, so the instalments' module outlives this test body.
    m_guardaParcelas = std::make_unique<TnDMGuard>(parcelas);
    parcelas->Abrir();
    ASSERT_TRUE(parcelas->nClientDataSet->Locate(QStringLiteral("PARCELAREC"), {2}));
    parcelas->nClientDataSet->Edit();
    // Both values that go into the barcode change: 333.33 to 400.00 and 29/02/2024 to 01/03/2024.
    parcelas->Campo("VALORREC")->SetAsDecimal(D("400.00"));
    parcelas->Campo("DATAVENCIMENTOREC")->SetValue(QDate(2024, 3, 1));
    parcelas->nClientDataSet->Post();
    parcelas->Gravar();
    // Same configuration: the boleto keeps its our-number.
    EXPECT_EQ(BoletosDasParcelas().value(1),
              QStringLiteral("2 400.00 01/03/2024 cfg1 n2 23799964200000400001234090000000000200567890"));
    EXPECT_EQ(Contar("BOLETO"), 3);
    EXPECT_EQ(ProximoNossoNumero(1), 4);
}

TEST_F(TesteBoletosContaReceber, PromissoriaUmaNotaPorParcela)
{
    // Reads the notes through the instalments that refer to them. The inner join drops an
    // instalment without a note, so a missing one shortens the list and fails the comparison.
    auto notas = [] {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select R.PARCELAREC, N.NUMERONOTAPROMISSORIA, N.VALORPROMISSORIA, N.DATAEMISSAO, N.DATAVENCIMENTO, N.CODIGOPESSOAFIN "
            "from DOVRACONTARECEBER R join NOTAPROMISSORIA N on N.CODIGOESCRIT = R.CODIGOESCRIT and "
            "N.CODIGONOTAPROMISSORIA = R.CODIGONOTAPROMISSORIA order by R.PARCELAREC"));
        while (q.next())
            r << QStringLiteral("%1 nº%2 %3 %4 %5 p%6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toString().trimmed(), Decimal::fromVariant(q.value(2), 2).toString(2),
                          q.value(3).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                          q.value(4).toDate().toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(q.value(5).toInt());
        return r;
    };
    // The issue date is the header's 10/01/2024 on all three notes, while value and due date come
    // from the instalment.
    const QStringList esperadas{QStringLiteral("1 nº1 333.33 10/01/2024 31/01/2024 p7"),
                                QStringLiteral("2 nº2 333.33 10/01/2024 29/02/2024 p7"),
                                QStringLiteral("3 nº3 333.34 10/01/2024 31/03/2024 p7")};
    Dlg().Responder(1);
    NovoCabecalho({{"TIPODOCCAB", 3}});
    EXPECT_EQ(notas(), esperadas);
    EXPECT_EQ(Contar("BOLETO"), 0);
    EXPECT_EQ(Perguntas(), 1);

    // Leaving type 3 deletes the notes and empties the references to them. Nothing is issued in
    // their place, so no question is asked and no answer is queued.
    AlterarCabecalho("TIPODOCCAB", 1);
    EXPECT_EQ(Contar("NOTAPROMISSORIA"), 0);
    EXPECT_EQ(Contar("DOVRACONTARECEBER", "CODIGONOTAPROMISSORIA is not null"), 0);
    EXPECT_EQ(Perguntas(), 1);

    Dlg().Responder(1);
    AlterarCabecalho("TIPODOCCAB", 3);
    // The same list is expected again, numbers included: the recreated notes start at 1, unlike
    // recreated boletos, which go on from the counter.
    EXPECT_EQ(notas(), esperadas);
    EXPECT_EQ(Perguntas(), 2);
}

TEST_F(TesteBoletosContaReceber, ExcluirCabecalhoLevaBoletos)
{
    Dlg().Responder(1);
    NovoCabecalho({{"CODIGOEMPRESACFGBOLETO", 1}});
    // The deletion reaches the database without a separate call to Gravar.
    m_cab->Excluir();
    EXPECT_EQ(Contar("DOVRACONTARECEBERCAB"), 0);
    EXPECT_EQ(Contar("BOLETO"), 0);
}

TEST_F(TesteBoletosContaReceber, ContabilizacaoNaPrimeiraEdicaoAvisaSemFalhar)
{
    // Without a boleto configuration no documents are issued, so no print question comes up and no
    // answer is queued.
    NovoCabecalho({});
    EXPECT_EQ(Contar("DOVRACONTARECEBERCAB"), 1);
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 3);
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    // The next line reads the first element, so the size is asserted before it.
    ASSERT_EQ(m_cab->MensagensContabeis.size(), 1);
    EXPECT_EQ(m_cab->MensagensContabeis[0].first, 1);
    ASSERT_EQ(Dlg().Mensagens.size(), 1);
    const QString aviso = QStringLiteral("Contabilização da conta a receber 10 não gerada: nesta edição as contas a receber são "
                                         "contabilizadas pelo faturamento.");
    // The same text is kept in the module's list and shown to the user once.
    EXPECT_EQ(m_cab->MensagensContabeis[0].second, aviso);
    EXPECT_EQ(Dlg().Mensagens[0], aviso);
    EXPECT_EQ(Perguntas(), 0);

    // "Integração Contábil" hands the current header to the accounting module,
    // which lives as long as the header's module.
    m_cab->ExibirIntegracaoContabil();
    TnDMContabilizacaoDovra* ctb = m_cab->DMIntegracaoCtb();
    ASSERT_NE(ctb, nullptr);
    EXPECT_EQ(ctb->Param(QStringLiteral("pCodigoCabecalho")).GetAsInteger(), 10);
    EXPECT_EQ(ctb->Param(QStringLiteral("pCodigoPessoaFin")).GetAsInteger(), 7);
    EXPECT_EQ(ctb->Param(QStringLiteral("pDataEmissao")).Value().toDate(), QDate(2024, 1, 10));
    // Releasing the guard destroys the header's module. From here m_cab and ctb would both dangle,
    // so m_cab is cleared and ctb is not used again.
    m_guardaCab.reset();
    m_cab = nullptr;
    // The lookup by class and name finds nothing, which shows that the accounting module went with
    // the header's.
    EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDMDOVRALCTOCTB"), QStringLiteral("DovraContaReceberCab")), nullptr);
}

// Two threads issue boletos for headers 10 and 11 under the same configuration at the same moment,
// each on its own connection. The headers and instalments are inserted directly, so they start
// without boletos.
TEST_F(TesteBoletosDesktops, DoisDesktopsNaoRepetemNossoNumero)
{
    for (int cab : {10, 11}) {
        Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGOPESSOAFIN", 7},
                                         {"DATALANCAMENTORECCAB", QDate(2024, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPODOCCAB", 1},
                                         {"CODIGOEMPRESACFGBOLETO", 1}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 3},
                                         {"DATAVENCTORECCAB", QDate(2024, 1, 31)}, {"VALORRECCAB", "300.00"}});
        for (int p : {1, 2, 3})
            Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGORECEBER", p}, {"PARCELAREC", p},
                                          {"DATALANCAMENTOREC", QDate(2024, 1, 10)}, {"DATAVENCIMENTOREC", QDate(2024, p, 20)},
                                          {"VALORREC", "100.00"}, {"SALDOREC", "100.00"}, {"NOMINALREC", "100.00"},
                                          {"SITUACAOREC", 1}, {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7}});
    }
    // Both threads wait here until the other is connected, so that their transactions start
    // together and compete for the counter.
    std::latch prontos(2);
    std::vector<std::future<QString>> fs;
    for (int cab : {10, 11})
        fs.push_back(std::async(std::launch::async, [&, cab] {
            try {
                // A Qt SQL connection may be used only in the thread that opened it, so it is
                // created here. The locals are destroyed in reverse order, which ends the
                // transaction before its connection goes.
                TnDMConexao con;
                ConectarOutroDesktop(con, UrlBanco());
                TnConexaoAtual atual(con);
                TnListaTitulos lista;
                lista.CodigoEscrit = 1;
                lista.CodigoCabecalho = cab;
                prontos.arrive_and_wait();
                TnTransacaoScope transacao;
                lista.CarregarParcelas();
                lista.EmitirBoletos();
                transacao.Commit();
                return QString();
            } catch (const std::exception& e) {
                // The error text is handed back as the result, so a failure shows its message in
                // the main thread.
                return QString::fromUtf8(e.what());
            }
        }));
    // get() waits for each thread, so both are finished before the counts below are taken.
    for (auto& f : fs) EXPECT_EQ(f.get(), QString());
    EXPECT_EQ(Contar("BOLETO"), 6);
    EXPECT_EQ(Valor("select count(distinct NOSSONUMERO) from BOLETO").toInt(), 6);
    // Six distinct numbers with a highest of 6 leave neither a repeat nor a gap, and the counter
    // ends at 7.
    EXPECT_EQ(Valor("select max(NOSSONUMERO) from BOLETO").toLongLong(), 6);
    EXPECT_EQ(ProximoNossoNumero(1), 7);
    EXPECT_EQ(Contar("DOVRACONTARECEBER", "CODIGOBOLETO is null"), 0);
}

} // namespace
