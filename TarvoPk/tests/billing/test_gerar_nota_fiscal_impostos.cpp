// The invoice generation run: the cumulative bases, the deduction chain, the
// tax lines and the INSS and ISS exceptions.
#include "ApoioTesteGerarNota.h"

using namespace apoio_gerar_nota;

namespace {

// The cumulative rule over three runs on one day: each invoice has an IRRF base of 300.00 at 1.5%,
// which is 4.50 alone and 9.00 with two invoices, both below the minimum of 10.00. The third run
// reaches 900.00 and 13.50, and the whole 13.50 is withheld from that invoice, so its net is
// 300.00 - 13.50 = 286.50.
TEST_F(GerarNotaTeste, IrrfAcumuladoNoMesmoDiaRetemNaTerceiraNota)
{
    // The two values of sistema give the same amounts; they differ in the links written for the
    // third invoice, checked at the end of the loop.
    for (const int sistema : {0, 5}) {
        // Each pass has an office of its own. The bases must not mix: office 2 bills the same
        // client on the same day and is still expected to withhold at its third invoice, not its
        // first.
        const int escrit = sistema == 0 ? 1 : 2;
        Escritorio(escrit, {{"VALORMINIMOIMPFEDERAL", "10.00"}}, sistema);
        // Client and service are created without an office and serve both passes, so they are
        // inserted once; contract and fixed charge name the office and are inserted in each pass.
        if (escrit == 1) {
            Cliente(10, QStringLiteral("Alfa Ltda"));
            Servico(1, QStringLiteral("Honorários"), {{"CODIGOMUNICIPAL", "0101"}});
        }
        Contrato(escrit, 10);
        Fixo(escrit, 10, 1, "300.00");
        TDP* dp = Processo(escrit);
        // One process object is run three times on purpose. Each run leaves pNumeroInicialNota at
        // the next free number, so the invoices become 1, 2 and 3 without the test setting it,
        // while FQtdNotasInseridas counts the current run alone and stays 1.
        for (int run = 1; run <= 3; ++run) {
            ASSERT_TRUE(dp->ExecutarProcesso()) << run;
            EXPECT_EQ(dp->FQtdNotasInseridas, 1);
            EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QString::number(run + 1));
        }
        EXPECT_EQ(NotaDec(escrit, 1, "VALORIRRF"), D("0.00"));
        EXPECT_EQ(NotaDec(escrit, 2, "VALORIRRF"), D("0.00"));
        EXPECT_EQ(NotaDec(escrit, 3, "VALORIRRF"), D("13.50"));
        EXPECT_EQ(NotaDec(escrit, 3, "VALORLIQUIDO"), D("286.50"));
        // The IRRF tax lines of the first two carry their base with no value.
        EXPECT_EQ(Dec("select BASEIMPOSTO from SERVICONOTAIMPOSTO where CODIGOESCRIT = ? and NUMERONS = 2 and TIPOIMPOSTO = 3", {escrit}),
                  D("300.00"));
        // SNBASEIMPDET records which invoices supplied the base of the tax withheld on invoice 3.
        // The query is ordered because the lists are compared element by element.
        QStringList links;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONSDET from SNBASEIMPDET where CODIGOESCRIT = ? and NUMERONS = 3 "
                                                           "and TIPOIMPOSTO = 3 order by NUMERONSDET"),
                                            {escrit});
        while (q.next()) links << q.value(0).toString();
        // With sistema 0 the links name the earlier invoices; with 5 the withholding invoice is
        // listed among its own bases too.
        EXPECT_EQ(links, sistema == 0 ? QStringList({"1", "2"}) : QStringList({"1", "2", "3"})) << sistema;
    }
}

// ------------------------------------------------------------ deduction chain
TEST_F(GerarNotaTeste, InssAcimaDoBrutoZeraLiquidoEIssNormalNaoDeduz)
{
    // The rates are high enough for the chain to run out of money: INSS of 11% on 1,000.00 is
    // 110.00, against a gross of 10.00 for client 10.
    Escritorio(1, {{"ALIQINSS", "11.00"}, {"CODIGOIMPOSTOINSS", 2631}, {"VARIACAOIMPOSTOINSS", 1}, {"ALIQISS", "5.0000"},
                   {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    Contrato(1, 10);
    // With INSS and IRRF off in the contract, ISS is the one tax left to observe on client 20,
    // which shows that normal ISS does not reduce the net.
    Contrato(1, 20, {{"INSS", "0"}, {"IRRF", "0"}});
    Servico(1, QStringLiteral("Consultoria"));
    // TIPOSERVICO -1 makes the charge reduce the gross: 1,000.00 - 990.00 = 10.00. Its tax flags
    // are off, so the bases stay at 1,000.00; that is how the taxes come to exceed the gross.
    Servico(2, QStringLiteral("Desconto"), {{"TIPOSERVICO", -1}, {"INSS", "0"}, {"IRRF", "0"}, {"ISS", "0"}});
    Fixo(1, 10, 1, "1000.00");
    Fixo(1, 10, 2, "990.00");
    Fixo(1, 20, 1, "1000.00");
    TDP* dp = Processo();
    ASSERT_TRUE(dp->ExecutarProcesso());
    // A fatal check, as the expectations below read invoices 1 and 2 and mean nothing if one is
    // absent.
    ASSERT_EQ(dp->FQtdNotasInseridas, 2);
    // Client 10: gross 10.00, INSS 110.00 cut to 10.00; IRRF (15.00) and ISS (50.00) stay 0.
    EXPECT_EQ(NotaDec(1, 1, "VALORBRUTO"), D("10.00"));
    // INSS comes first in the chain and takes what the gross can bear. The taxes after it find
    // nothing left and are written as 0.00 rather than driving the net below zero.
    EXPECT_EQ(NotaDec(1, 1, "VALORINSS"), D("10.00"));
    EXPECT_EQ(NotaDec(1, 1, "VALORLIQUIDO"), D("0.00"));
    EXPECT_EQ(NotaDec(1, 1, "VALORIRRF"), D("0.00"));
    EXPECT_EQ(NotaDec(1, 1, "VALORISS"), D("0.00"));
    // Client 20: ISS 50.00 is not withheld, the net stays the gross.
    EXPECT_EQ(NotaDec(1, 2, "VALORISS"), D("50.00"));
    EXPECT_EQ(NotaDec(1, 2, "VALORLIQUIDO"), D("1000.00"));
    // The receivable is numbered by series and invoice, so A2 belongs to client 20. It carries the
    // net amount, here still the full gross.
    EXPECT_EQ(Dec("select VALORCR from CONTARECEBER where NUMERODCTOCR = 'A2'"), D("1000.00"));
    // An invoice with a net of zero still gets its receivable, in status 3.
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = 'A1'").toInt(), 3);
}

// ------------------------------------------------------------ combined tax line
TEST_F(GerarNotaTeste, LinhaUnicaDePisCofinsCsllComCodigoConjunto)
{
    // A limit of 0 lets amounts as small as 0.65 be withheld, and ALIQIRRF 0 keeps IRRF out of the
    // deductions, so the lines depend on the three contributions alone.
    const QVariantMap pcc{{"ALIQPIS", "0.65"}, {"ALIQCOFINS", "3.00"}, {"ALIQCSLL", "1.00"}, {"LIMITEPISCONFINSCSLL", "0"},
                          {"CODIGOIMPOSTOPIS", 5979}, {"VARIACAOIMPOSTOPIS", 1}, {"CODIGOIMPOSTOCOFINS", 5960},
                          {"VARIACAOIMPOSTOCOFINS", 1}, {"CODIGOIMPOSTOCSLL", 5987}, {"VARIACAOIMPOSTOCSLL", 1},
                          {"ALIQIRRF", "0"}};
    // The copy leaves pcc without the joint code. Office 1 gets the code and office 2 does not,
    // and that is the sole difference between their configurations.
    QVariantMap conjunto = pcc;
    conjunto.insert("CODIGOIMPOSTOPISCOFINSCSLL", 5952);
    conjunto.insert("VARIACAOIMPOSTOPISCOFINSCSLL", 1);
    Escritorio(1, conjunto);
    Escritorio(2, pcc);
    Cliente(10, QStringLiteral("Alfa"));
    Servico(1, QStringLiteral("Três"));
    // Service 1 enters all three bases, service 2 COFINS and CSLL, service 3 COFINS alone. That
    // gives three different bases: PIS 100.00, CSLL 100.00 + 20.00 = 120.00, COFINS 100.00 + 20.00
    // + 30.00 = 150.00.
    Servico(2, QStringLiteral("Cofins e Csll"), {{"PIS", "0"}});
    Servico(3, QStringLiteral("Cofins"), {{"PIS", "0"}, {"CSLL", "0"}});
    for (int e : {1, 2}) {
        Contrato(e, 10);
        Fixo(e, 10, 1, "100.00");
        Fixo(e, 10, 2, "20.00");
        Fixo(e, 10, 3, "30.00");
        ASSERT_TRUE(Processo(e)->ExecutarProcesso());
    }
    struct Linha { int tipo; const char* base; const char* valor; const char* aliq; };
    // The joint line takes the largest base, 150.00, the sum of the rates, 0.65 + 3.00 + 1.00 =
    // 4.65, and the sum of the values, 0.65 + 4.50 + 1.20 = 6.35. Its value is therefore not base
    // times rate, which would give 6.975.
    const std::vector<Linha> esperadas1{{7, "150.00", "6.35", "4.6500"}};
    const std::vector<Linha> esperadas2{{4, "100.00", "0.65", "0.6500"}, {5, "150.00", "4.50", "3.0000"}, {6, "120.00", "1.20", "1.0000"}};
    for (int e : {1, 2}) {
        // Type 3, the IRRF, is left out of the comparison. The order by SEQNOTAIMPOSTO matters,
        // because rows are matched to the expected lines by position.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select TIPOIMPOSTO, BASEIMPOSTO, VALORIMPOSTO, ALIQIMPOSTO, SEQNOTAIMPOSTO from "
                                                           "SERVICONOTAIMPOSTO where CODIGOESCRIT = ? and TIPOIMPOSTO <> 3 order by SEQNOTAIMPOSTO"),
                                            {e});
        const auto& esperadas = e == 1 ? esperadas1 : esperadas2;
        size_t i = 0;
        while (q.next()) {
            // Stops before indexing past the expected lines when there are too many rows; the
            // comparison of i with the size after the loop catches too few.
            ASSERT_LT(i, esperadas.size()) << e;
            EXPECT_EQ(q.value(0).toInt(), esperadas[i].tipo);
            EXPECT_EQ(Decimal::fromVariant(q.value(1), 2), D(esperadas[i].base));
            EXPECT_EQ(Decimal::fromVariant(q.value(2), 2), D(esperadas[i].valor));
            // Rates are compared at four decimals and amounts at two, matching the scale of the
            // expected texts.
            EXPECT_EQ(Decimal::fromVariant(q.value(3), 4), D(esperadas[i].aliq));
            ++i;
        }
        EXPECT_EQ(i, esperadas.size()) << e;
    }
}

// ------------------------------------------------------------ head office and branch
// With RETENCOESFIN 2 the legal-entity clients whose federal ids share their
// first 10 characters withhold IRRF on their joined bases.
TEST_F(GerarNotaTeste, MatrizEFilialJuntamAsBasesDoIrrf)
{
    Servico(1, QStringLiteral("Honorários"));
    // Clients 10 and 20 share the text 12.345.678, which is 10 characters with its dots; client 30
    // starts differently and must stay out of the group.
    Cliente(10, QStringLiteral("Matriz"), {{"TIPOINSCR", 2}, {"INSCRFEDERAL", "12.345.678/0001-95"}});
    Cliente(20, QStringLiteral("Filial"), {{"TIPOINSCR", 2}, {"INSCRFEDERAL", "12.345.678/0002-76"}});
    Cliente(30, QStringLiteral("Outra"), {{"TIPOINSCR", 2}, {"INSCRFEDERAL", "98.765.432/0001-10"}});
    // The same charges are billed twice, with the option at 2 for office 1 and at 1 for office 2.
    // The second pass shows that the joining comes from the option and not from the ids alone.
    for (const int retencoes : {2, 1}) {
        const int e = retencoes == 2 ? 1 : 2;
        Opcoes({{"RETENCOESFIN", retencoes}});
        Escritorio(e, {{"VALORMINIMOIMPFEDERAL", "10.00"}});
        for (int c : {10, 20, 30}) Contrato(e, c);
        Fixo(e, 10, 1, "600.00");
        Fixo(e, 20, 1, "500.00");
        Fixo(e, 30, 1, "500.00");
        TDP* dp = Processo(e);
        ASSERT_TRUE(dp->ExecutarProcesso()) << retencoes;
        // cdsMatrizFilial is read after the run that fills it. It holds each relation in both
        // directions, (10, 20) and (20, 10), so the partner can be found from either client; it
        // stays empty when the option is 1.
        std::vector<std::pair<int, int>> pares;
        for (const auto& m : dp->cdsMatrizFilial) pares.emplace_back(m.ClienteOrigem, m.ClienteOldFil);
        using Pares = std::vector<std::pair<int, int>>;
        const Pares esperados = retencoes == 2 ? Pares{{10, 20}, {20, 10}} : Pares{};
        EXPECT_EQ(pares, esperados) << retencoes;
        // 600.00 x 1.5% = 9.00 and 500.00 x 1.5% = 7.50 are below the minimum of
        // 10.00; joined, the branch withholds on 1,100.00: 16.50.
        EXPECT_EQ(NotaDec(e, 1, "VALORIRRF"), D("0.00"));
        // Invoices are made in client order, so the head office is billed before the branch has
        // any base, and its 9.00 stays unwithheld. The branch then bears the tax on both bases:
        // 500.00 - 16.50 = 483.50.
        EXPECT_EQ(NotaDec(e, 2, "VALORIRRF"), retencoes == 2 ? D("16.50") : D("0.00")) << retencoes;
        EXPECT_EQ(NotaDec(e, 2, "VALORLIQUIDO"), retencoes == 2 ? D("483.50") : D("500.00")) << retencoes;
        EXPECT_EQ(NotaDec(e, 3, "VALORIRRF"), D("0.00"));
        // The branch's IRRF, tax type 3, must point to invoice 1, which belongs to another client;
        // without joining there is no link.
        EXPECT_EQ(Vinculos(e, 2, 3), retencoes == 2 ? QStringList{"1"} : QStringList{}) << retencoes;
        EXPECT_TRUE(Vinculos(e, 3, 3).isEmpty());
    }
}

// ------------------------------------------------------------ INSS and ISS exceptions
TEST_F(GerarNotaTeste, ExcecoesDeInssEIssDaoBasesAliquotasELinhasProprias)
{
    // The office's own rates, INSS 11% and ISS 2%, are set so that they differ from those of the
    // exceptions, 3.5% and 5%. The results thus tell which rate was applied.
    Escritorio(1, {{"ALIQIRRF", "0"}, {"ALIQINSS", "11.00"}, {"CODIGOIMPOSTOINSS", 2631}, {"VARIACAOIMPOSTOINSS", 1},
                   {"ALIQISS", "2.0000"}, {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}});
    // Both services carry municipal code 0101, so the 0107 found on the invoice lines at the end
    // can only come from the ISS exceptions.
    Servico(1, QStringLiteral("Contabilidade"), {{"INSS", "1"}, {"ISS", "1"}, {"CODIGOMUNICIPAL", "0101"}});
    Servico(2, QStringLiteral("Folha"), {{"INSS", "1"}, {"ISS", "1"}, {"CODIGOMUNICIPAL", "0101"}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    Contrato(1, 10);
    // With INSS off in the contract and no INSS exception attached, client 20 is expected to have
    // base, value and rate of INSS all at zero.
    Contrato(1, 20, {{"INSS", "0"}});
    // INSS exception 7 at 3.5%: service 1 adds to its base, service 2 subtracts.
    InserirLinha(QStringLiteral("EXCECAOINSS"), {{"CODIGOEXCECAOINSS", 7}, {"CODIGOIMPOSTO", 1162}, {"VARIACAOIMPOSTO", 1},
                                                 {"DESCREXCECAOINSS", "Cessão de mão de obra"}, {"ALIQINSS", "3.50"}});
    InserirLinha(QStringLiteral("EXCECAOINSSSERVICOESCRIT"), {{"CODIGOEXCECAOINSS", 7}, {"CODIGOSERVICOESCRIT", 1}, {"BASEINSS", 1}});
    InserirLinha(QStringLiteral("EXCECAOINSSSERVICOESCRIT"), {{"CODIGOEXCECAOINSS", 7}, {"CODIGOSERVICOESCRIT", 2}, {"BASEINSS", -1}});
    // An exception takes effect through the contract: this row ties number 7 to client 10 of
    // office 1, and the ISS ones are tied the same way below.
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOINSS"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOINSS", 7}});
    // ISS exceptions at 5% with a minimum of 100.00: 5 retained, the office's rate below the
    // minimum, imposing code 0107; 6 normal, zero below the minimum.
    auto excecaoIss = [](int codigo, const char* normalRetido, int cfgMinimo) {
        // The tax code is derived from the exception number, 5550 + 5 = 5555 and 5550 + 6 = 5556,
        // so each tax line checked below identifies the exception it came from.
        InserirLinha(QStringLiteral("EXCECAOISS"), {{"CODIGOEXCECAOISS", codigo}, {"DESCREXCECAOISS", QStringLiteral("ISS %1").arg(codigo)},
                                                    {"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 1}, {"CODIGOIMPOSTO", 5550 + codigo},
                                                    {"VARIACAOIMPOSTO", 2}, {"ALIQISS", "5.0000"}, {"NORMALRETIDO", normalRetido},
                                                    {"CFGVALORMINIMOISSRETIDO", cfgMinimo}, {"VALORMINIMOISSRETIDO", "100.00"},
                                                    {"CODIGOMUNICIPAL", "0107"}});
        // Both services add to the ISS base, unlike the INSS one, where service 2 subtracts. For
        // client 10 that gives 1,000.00 + 200.00 = 1,200.00 of ISS base against 800.00 of INSS
        // base.
        for (int s : {1, 2})
            InserirLinha(QStringLiteral("EXCECAOISSSERVICOESCRIT"), {{"CODIGOEXCECAOISS", codigo}, {"CODIGOSERVICOESCRIT", s}, {"BASEISS", 1}});
    };
    excecaoIss(5, "2", 1);
    excecaoIss(6, "1", 0);
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOISS"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOISS", 5}});
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOISS"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 20}, {"CODIGOEXCECAOISS", 6}});
    Fixo(1, 10, 1, "1000.00");
    Fixo(1, 10, 2, "200.00");
    Fixo(1, 20, 1, "1000.00");
    ASSERT_TRUE(Processo()->ExecutarProcesso());
    // Client 10: INSS base 1000 - 200 = 800 at 3.5% = 28.00; retained ISS 5% of
    // 1,200.00 = 60.00 is below 100.00, so the office's 2% gives 24.00.
    struct Nota { int numero; const char* baseInss; const char* inss; const char* aliqInss; const char* baseIss; const char* iss;
                  const char* aliqIss; const char* baseRet; const char* ret; const char* aliqRet; const char* liquido; };
    // Client 10's net is 1,200.00 - 28.00 - 24.00 = 1,148.00. For client 20, 5% of 1,000.00 is
    // 50.00, below 100.00, so the value drops to zero while base and rate remain on the invoice.
    // Normal and retained ISS have separate columns, and the kind that does not apply is zero in
    // all three.
    for (const Nota& n : {Nota{1, "800.00", "28.00", "3.50", "0.00", "0.00", "0.0000", "1200.00", "24.00", "2.0000", "1148.00"},
                          Nota{2, "0.00", "0.00", "0.00", "1000.00", "0.00", "5.0000", "0.00", "0.00", "0.0000", "1000.00"}}) {
        EXPECT_EQ(NotaDec(1, n.numero, "BASEINSS"), D(n.baseInss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORINSS"), D(n.inss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "ALIQINSS"), D(n.aliqInss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "BASEISS"), D(n.baseIss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORISS"), D(n.iss)) << n.numero;
        // The ISS rates have four decimals, so they are read directly at that scale instead of
        // through NotaDec.
        EXPECT_EQ(Decimal::fromVariant(Valor("select ALIQISS from SERVICONOTA where CODIGOESCRIT = 1 and NUMERONS = ?", {n.numero}), 4),
                  D(n.aliqIss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "BASEISSRETIDO"), D(n.baseRet)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORISSRETIDO"), D(n.ret)) << n.numero;
        EXPECT_EQ(Decimal::fromVariant(Valor("select ALIQISSRETIDO from SERVICONOTA where CODIGOESCRIT = 1 and NUMERONS = ?", {n.numero}), 4),
                  D(n.aliqRet)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORLIQUIDO"), D(n.liquido)) << n.numero;
    }
    // The exceptions' lines carry their own codes and rates; a line with base and
    // rate is written with a value of 0.
    ConferirImpostos(1, 1, {{2, 5555, "1200.00", "24.00", "5.0000"}, {8, 1162, "800.00", "28.00", "3.5000"}});
    // Tax type 1 is normal ISS and type 2 retained ISS. On invoice 1 the type 2 line keeps the
    // exception's 5.0000 although its 24.00 was worked out at the office's 2%; the rate applied is
    // the one in ALIQISSRETIDO.
    ConferirImpostos(1, 2, {{1, 5556, "1000.00", "0.00", "5.0000"}});
    // The ISS exception imposes its municipal code on the lines.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM"), QStringLiteral("CODIGOMUNICIPAL = '0107'")), 3);
}

// Once a contract has exceptions, each billed service must fall in exactly one of them per tax.
// The run refuses both ways of breaking this, none and two, with one message and no invoice
// written.
TEST_F(GerarNotaTeste, ServicoForaDasExcecoesOuEmDuasParaSemGravar)
{
    Servico(1, QStringLiteral("Contabilidade"));
    Servico(2, QStringLiteral("Folha"));
    Cliente(10, QStringLiteral("Alfa"));
    InserirLinha(QStringLiteral("EXCECAOINSS"), {{"CODIGOEXCECAOINSS", 7}, {"CODIGOIMPOSTO", 1162}, {"VARIACAOIMPOSTO", 1},
                                                 {"DESCREXCECAOINSS", "Cessão"}, {"ALIQINSS", "3.50"}});
    InserirLinha(QStringLiteral("EXCECAOINSSSERVICOESCRIT"), {{"CODIGOEXCECAOINSS", 7}, {"CODIGOSERVICOESCRIT", 1}, {"BASEINSS", 1}});
    // Service 1 is placed in ISS exceptions 5 and 8. This is harmless to office 1, whose contract
    // has no ISS exception; the clash arises when both are attached to office 2's contract.
    for (int codigo : {5, 8}) {
        InserirLinha(QStringLiteral("EXCECAOISS"), {{"CODIGOEXCECAOISS", codigo}, {"DESCREXCECAOISS", "ISS"}, {"SIGLAESTADO", "SP"},
                                                    {"CODIGOMUNIC", 1}, {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 1}, {"ALIQISS", "5.0000"},
                                                    {"NORMALRETIDO", "1"}, {"CFGVALORMINIMOISSRETIDO", 0}, {"VALORMINIMOISSRETIDO", "0"}});
        InserirLinha(QStringLiteral("EXCECAOISSSERVICOESCRIT"), {{"CODIGOEXCECAOISS", codigo}, {"CODIGOSERVICOESCRIT", 1}, {"BASEISS", 1}});
    }
    // Office 1: service 2 is in no INSS exception of the client; office 2:
    // service 1 is in two ISS exceptions of the client.
    Escritorio(1);
    Contrato(1, 10);
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOINSS"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOINSS", 7}});
    Fixo(1, 10, 1, "100.00");
    // Service 1 is covered by exception 7 and service 2 is not, so this second charge is what
    // stops office 1.
    Fixo(1, 10, 2, "100.00");
    Escritorio(2);
    Contrato(2, 10);
    for (int codigo : {5, 8})
        InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOISS"), {{"CODIGOESCRIT", 2}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOISS", codigo}});
    Fixo(2, 10, 1, "100.00");
    // The texts are compared whole, including the client code padded to four digits.
    const std::vector<std::pair<int, QString>> casos{
        {1, QStringLiteral("Cliente 0010: não tem o serviço 2 configurado em nenhuma das exceções INSS.")},
        {2, QStringLiteral("Cliente 0010: tem o serviço 1 configurado nas exceções ISS 5 e 8.")}};
    for (const auto& [e, mensagem] : casos) {
        TDP* dp = Processo(e);
        EXPECT_FALSE(dp->ExecutarProcesso()) << e;
        // Comparing with a list of one requires the message to be the sole error, not just one
        // among several.
        EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro), QStringList{mensagem}) << e;
        // The count covers the whole table, not one office. A single bad service must keep the
        // client's valid charge from being written too.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
    }
}

// ------------------------------------------------------------ retained ISS of 137/SC
TEST_F(GerarNotaTeste, IssRetidoDoMunicipioAbaixoDoMinimoViraIssNormal)
{
    Escritorio(1, {{"ALIQIRRF", "0"}, {"ALIQISS", "2.0000"}, {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}});
    // The office's establishment is placed in the same municipality, SC 137, as clients 10 and 20.
    // The rule under test depends on this place as well as on the clients' addresses.
    Estabelecimento(1, QStringLiteral("SC"), 137);
    // The minimum for retained ISS comes from the municipality's record here, not from an ISS
    // exception as in the earlier test.
    InserirLinha(QStringLiteral("MUNICIPIO"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"NOMEMUNIC", "Município 137"},
                                               {"VALORMINISSRETIDO", "15.00"}});
    Servico(1, QStringLiteral("Contabilidade"), {{"ISS", "1"}});
    Cliente(10, QStringLiteral("Alfa"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}});
    Cliente(20, QStringLiteral("Beta"), {{"SIGLAESTADO", "sc"}, {"CODIGOMUNIC", 137}});
    // Same state but another municipality, so the state alone must not lead to retention.
    Cliente(30, QStringLiteral("Gama"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 100}});
    for (int c : {10, 20, 30}) Contrato(1, c);
    Fixo(1, 10, 1, "1000.00");
    Fixo(1, 20, 1, "500.00");
    Fixo(1, 30, 1, "1000.00");
    ASSERT_TRUE(Processo()->ExecutarProcesso());
    // 10: 2% of 1,000.00 = 20.00 withheld; 20: 10.00 is below 15.00 and becomes
    // normal ISS on its base; 30 (another municipality): normal ISS, not deducted.
    struct Nota { int numero; const char* baseIss; const char* iss; const char* baseRet; const char* ret; const char* liquido; };
    // Falling below the minimum moves both base and value to the normal columns. The 10.00 of
    // invoice 2 is still calculated but no longer deducted, so its net stays 500.00, while invoice
    // 1 gives 1,000.00 - 20.00 = 980.00.
    for (const Nota& n : {Nota{1, "0.00", "0.00", "1000.00", "20.00", "980.00"}, Nota{2, "500.00", "10.00", "0.00", "0.00", "500.00"},
                          Nota{3, "1000.00", "20.00", "0.00", "0.00", "1000.00"}}) {
        EXPECT_EQ(NotaDec(1, n.numero, "BASEISS"), D(n.baseIss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORISS"), D(n.iss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "BASEISSRETIDO"), D(n.baseRet)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORISSRETIDO"), D(n.ret)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORLIQUIDO"), D(n.liquido)) << n.numero;
    }
    // The change of kind also shows in the tax lines: type 2 for the retained ISS of invoice 1 and
    // type 1 for invoice 2, both under the office's ISS code.
    ConferirImpostos(1, 1, {{2, 1, "1000.00", "20.00", "2.0000"}});
    ConferirImpostos(1, 2, {{1, 1, "500.00", "10.00", "2.0000"}});
    EXPECT_EQ(Dec("select VALORCR from CONTARECEBER where NUMERODCTOCR = 'A1'"), D("980.00"));
}

// ------------------------------------------------------------ cumulative options
// With the options at 2 the reference date of an invoice on credit is its due
// date: an earlier invoice whose receivable falls due that day (its share of
// the bases on the receivable) enters the cumulative IRRF and PIS/COFINS/CSLL.
TEST_F(GerarNotaTeste, OpcoesAcumuladasPeloVencimentoSomamNotasDoMesmoVencimento)
{
    // Both options are set before any run, and they apply to both offices, whose data differ just
    // in the due date of the earlier receivable.
    Opcoes({{"VENCIMENTOIRRF", 2}, {"VENCIMENTOPISCOFINSCSLL", 2}});
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    const QVariantMap cfg{{"VALORMINIMOIMPFEDERAL", "10.00"}, {"ALIQPIS", "0.65"}, {"ALIQCOFINS", "3.00"}, {"ALIQCSLL", "1.00"},
                          {"LIMITEPISCONFINSCSLL", "20.00"}, {"CODIGOIMPOSTOPIS", 5979}, {"VARIACAOIMPOSTOPIS", 1},
                          {"CODIGOIMPOSTOCOFINS", 5960}, {"VARIACAOIMPOSTOCOFINS", 1}, {"CODIGOIMPOSTOCSLL", 5987},
                          {"VARIACAOIMPOSTOCSLL", 1}};
    for (int e : {1, 2}) {
        Escritorio(e, cfg);
        Contrato(e, 10);   // due 10 days after the base date: 25/03/2024
        Fixo(e, 10, 1, "400.00");
        // Invoice A1 of 05/03 on credit, due 25/03 (office 1) or 26/03 (office 2):
        // 400.00 of IRRF base with nothing withheld, its receivable carrying
        // 400.00 of each PIS/COFINS/CSLL base with nothing withheld.
        NotaAnterior(e, 1, 10, QDate(2024, 3, 5), 2, {{"VALORBRUTO", "400.00"}, {"BASEIRRF", "400.00"}, {"BASEPIS", "400.00"},
                                                       {"BASECOFINS", "400.00"}, {"BASECSLL", "400.00"}});
        // The earlier invoice needs its IRRF tax line as well: 400.00 x 1.5% = 6.00 was below the
        // minimum, so the base is recorded with a value of 0 and is still open for a later
        // invoice.
        InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"), {{"CODIGOESCRIT", e}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"SEQNOTAIMPOSTO", 1},
                                                            {"TIPOIMPOSTO", 3}, {"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 6},
                                                            {"VALORBRUTO", "400"}, {"VALORSERVICO", "400"}, {"VALORBONIF", "0"},
                                                            {"BASEIMPOSTO", "400.00"}, {"VALORIMPOSTO", "0"}, {"ALIQIMPOSTO", "1.5"}});
        // DATAVCTOCR decides the outcome: 25/03 equals the due date of the new invoice and 26/03
        // does not. The zero PIS, COFINS and CSLL values mark the bases as not yet withheld.
        InserirLinha(QStringLiteral("CONTARECEBER"), {{"CODIGOESCRIT", e}, {"NUMERODCTOCR", "A1"}, {"CODIGOCLIENTE", 10}, {"SERIENS", "A"},
                                                      {"NUMERONS", 1}, {"DATAEMISSAOCR", QDate(2024, 3, 5)},
                                                      {"DATAVCTOCR", e == 1 ? QDate(2024, 3, 25) : QDate(2024, 3, 26)}, {"VALORCR", "400.00"},
                                                      {"BASEPIS", "400.00"}, {"BASECOFINS", "400.00"}, {"BASECSLL", "400.00"},
                                                      {"VALORPIS", "0"}, {"VALORCOFINS", "0"}, {"VALORCSLL", "0"}, {"CODIGOUSUARIO", 1},
                                                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}, {"ORIGEMDADO", 1}});
        TDP* dp = Processo(e);
        // Number 1 of series A is taken by the earlier invoice, so the run starts at 2, the number
        // read in the checks below.
        dp->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("2"));
        ASSERT_TRUE(dp->ExecutarProcesso()) << e;
    }
    // Office 1: IRRF (400 + 400) x 1.5% = 12.00; PIS/COFINS/CSLL on 800.00:
    // 5.20 + 24.00 + 8.00 = 37.20, above the limit of 20.00.
    struct Nota { int escrit; const char* irrf; const char* pis; const char* cofins; const char* csll; const char* liquido; };
    // The new invoice bears the taxes on both bases, out of its own 400.00: 400.00 - 12.00 - 37.20
    // = 350.80.
    for (const Nota& n : {Nota{1, "12.00", "5.20", "24.00", "8.00", "350.80"},
                          // Office 2: nothing falls due on 25/03; alone 6.00 and 18.60 stay below minimum and limit.
                          Nota{2, "0.00", "0.00", "0.00", "0.00", "400.00"}}) {
        EXPECT_EQ(NotaDec(n.escrit, 2, "VALORIRRF"), D(n.irrf)) << n.escrit;
        EXPECT_EQ(NotaDec(n.escrit, 2, "VALORPIS"), D(n.pis)) << n.escrit;
        EXPECT_EQ(NotaDec(n.escrit, 2, "VALORCOFINS"), D(n.cofins)) << n.escrit;
        EXPECT_EQ(NotaDec(n.escrit, 2, "VALORCSLL"), D(n.csll)) << n.escrit;
        EXPECT_EQ(NotaDec(n.escrit, 2, "VALORLIQUIDO"), D(n.liquido)) << n.escrit;
    }
    EXPECT_EQ(Vinculos(1, 2, 3), QStringList{"1"});
    // The PIS/COFINS/CSLL links stand under type 7 even though this office has no joint tax code;
    // the three contributions accumulate as a group against one limit.
    EXPECT_EQ(Vinculos(1, 2, 7), QStringList{"1"});
    EXPECT_TRUE(Vinculos(2, 2, 3).isEmpty());
    EXPECT_TRUE(Vinculos(2, 2, 7).isEmpty());
}

// Paid at once, the IRRF reference is the issue date whatever the option; the
// PIS/COFINS/CSLL reference follows its option (the due date here).
TEST_F(GerarNotaTeste, AVistaOIrrfAcumulaPelaEmissao)
{
    // The options are the same as in the test above, so the different treatment of IRRF comes from
    // the form of payment alone.
    Opcoes({{"VENCIMENTOIRRF", 2}, {"VENCIMENTOPISCOFINSCSLL", 2}});
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Escritorio(1, {{"VALORMINIMOIMPFEDERAL", "10.00"}});
    Contrato(1, 10);
    Fixo(1, 10, 1, "400.00");
    // A1 paid at once the same day: 400.00 of IRRF base, nothing withheld.
    NotaAnterior(1, 1, 10, QDate(2024, 3, 15), 1, {{"VALORBRUTO", "400.00"}, {"BASEIRRF", "400.00"}});
    // The earlier base is recorded in this tax line, and the test adds no receivable for A1. Its
    // issue date, equal to that of the new invoice, is therefore what brings it into the sum.
    InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"), {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"SEQNOTAIMPOSTO", 1},
                                                        {"TIPOIMPOSTO", 3}, {"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 6},
                                                        {"VALORBRUTO", "400"}, {"VALORSERVICO", "400"}, {"VALORBONIF", "0"},
                                                        {"BASEIMPOSTO", "400.00"}, {"VALORIMPOSTO", "0"}, {"ALIQIMPOSTO", "1.5"}});
    // Paid at once into cash account 1 (plan 1101), the service on plan 3101.
    for (int conta : {1101, 3101})
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", conta}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(conta)},
                                                    {"DESCRCONTA", "Conta"}, {"NATURSALDO", 1}});
    InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Caixa"}, {"CODIGOCAIXAPLANO", 1101},
                                                {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
    // The update has no condition because service 1 is the only one in this test. It runs before
    // the process so that the service already has its plan when the invoice is made.
    ExecutarOutroDesktop(QStringLiteral("update SERVICOESCRIT set CODIGOCAIXAPLANO = 3101"));
    TDP* dp = Processo();
    // pFormaPgto 1 makes the new invoice paid at once, the same form given to A1 above. The cash
    // account parameters go with it, and numbering starts at 2 because A1 holds number 1.
    for (const auto& [nome, valor] : std::vector<std::pair<const char*, const char*>>{
             {"pFormaPgto", "1"}, {"pCodigoCaixaConta", "1"}, {"pCodigoCaixaPlano", "1"}, {"pNumeroInicialNota", "2"}})
        dp->Param(QString::fromLatin1(nome)).SetAsString(QString::fromLatin1(valor));
    ASSERT_TRUE(dp->ExecutarProcesso());
    // The joined base is 400.00 + 400.00 = 800.00, and 1.5% of it is 12.00. Alone, the new invoice
    // would reach 6.00, below the minimum of 10.00, and withhold nothing, so this value proves
    // that A1 was counted.
    EXPECT_EQ(NotaDec(1, 2, "VALORIRRF"), D("12.00"));
    EXPECT_EQ(Vinculos(1, 2, 3), QStringList{"1"});
}

} // namespace
