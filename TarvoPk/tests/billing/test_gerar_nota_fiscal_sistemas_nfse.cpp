// The invoice generation run: what the office's NFS-e system decides.
#include "ApoioTesteGerarNota.h"

using namespace apoio_gerar_nota;

namespace {

// System 51 keeps the nature of operation in line with the place of service;
// system 82 puts the service's federal activity on the line and no CNAE on
// the complement, which other systems take from the establishment.
TEST_F(GerarNotaTeste, ComplementoDaNotaSegueORegraDoSistema)
{
    // The service has a federal activity in the runs of all four offices, so the empty activity
    // expected for systems 51 and 5 means they leave it off the line, not that there was none to
    // copy.
    Servico(1, QStringLiteral("Contabilidade"), {{"CODIGOMUNICIPAL", "0101"}, {"CODIGOATIVFEDERAL", "6920-6/01"}});
    Cliente(10, QStringLiteral("Local"), {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 100}});
    Cliente(20, QStringLiteral("De fora"), {{"SIGLAESTADO", "RJ"}, {"CODIGOMUNIC", 5}});
    struct Caso { int escrit; int sistema; int natureza; };
    // Each system 51 office starts with a nature that suits one client and not the other: 61 must
    // turn to 51 for client 10 and stay for client 20, while 52 stays for client 10 and turns to
    // 62 for client 20. Systems 82 and 5 must leave the configured 1 alone in both places.
    for (const Caso& c : {Caso{1, 51, 61}, Caso{2, 51, 52}, Caso{3, 82, 1}, Caso{4, 5, 1}}) {
        Escritorio(c.escrit, {{"NATUREZAOPERACAO", c.natureza}}, c.sistema);
        Estabelecimento(c.escrit, QStringLiteral("SP"), 100, QStringLiteral("6820-1/02"));
        // "E" takes the place of service from the establishment (SP, 100); "C" on the next
        // contract takes it from the client (RJ, 5).
        Contrato(c.escrit, 10, {{"LOCALPRESTACAOSERVICO", "E"}});
        Contrato(c.escrit, 20, {{"LOCALPRESTACAOSERVICO", "C"}});
        Fixo(c.escrit, 10, 1, "100.00");
        Fixo(c.escrit, 20, 1, "100.00");
        ASSERT_TRUE(Processo(c.escrit)->ExecutarProcesso()) << c.escrit;
    }
    struct Complemento { int escrit; int numero; int natureza; const char* uf; int municipio; int cnae; const char* atividadeItem; };
    const std::vector<Complemento> esperados{
        {1, 1, 51, "SP", 100, 6820102, ""}, {1, 2, 61, "RJ", 5, 6820102, ""},   // 61 at home becomes 51
        {2, 1, 52, "SP", 100, 6820102, ""}, {2, 2, 62, "RJ", 5, 6820102, ""},   // 52 away becomes 62
        {3, 1, 1, "SP", 100, 0, "6920-6/01"}, {3, 2, 1, "RJ", 5, 0, "6920-6/01"},
        {4, 1, 1, "SP", 100, 6820102, ""}, {4, 2, 1, "RJ", 5, 6820102, ""}};
    for (const Complemento& e : esperados) {
        // The join gives one row per invoice line. These invoices have a single line, so reading
        // the first row is enough.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select c.NATUREZAOPERACAO, c.SIGLAESTADOLOCALPREST, c.CODIGOMUNICLOCALPREST, "
                                                           "c.CODIGOCNAESERVICO, coalesce(i.CODIGOATIVFEDERAL, '') from SERVICONOTACOMPLEM c "
                                                           "join SERVICONOTAITEM i on i.CODIGOESCRIT = c.CODIGOESCRIT and i.SERIENS = "
                                                           "c.SERIENS and i.NUMERONS = c.NUMERONS where c.CODIGOESCRIT = ? and c.NUMERONS = ?"),
                                            {e.escrit, e.numero});
        ASSERT_TRUE(q.next()) << e.escrit << '/' << e.numero;
        EXPECT_EQ(q.value(0).toInt(), e.natureza) << e.escrit << '/' << e.numero;
        EXPECT_EQ(q.value(1).toString().trimmed(), QString::fromLatin1(e.uf)) << e.escrit << '/' << e.numero;
        EXPECT_EQ(q.value(2).toInt(), e.municipio) << e.escrit << '/' << e.numero;
        // toInt also gives 0 for NULL, so the 0 expected of system 82 accepts an empty or a zero
        // CNAE. For the other systems "6820-1/02" must arrive as the bare digits 6820102.
        EXPECT_EQ(q.value(3).toInt(), e.cnae) << e.escrit << '/' << e.numero;
        EXPECT_EQ(q.value(4).toString(), QString::fromLatin1(e.atividadeItem)) << e.escrit << '/' << e.numero;
    }
}

// System 21: a tax situation that is a whole number belongs to issue dates
// before 23/02/2015, one that is not to dates from it on.
TEST_F(GerarNotaTeste, SituacaoTributariaDoSistema21ConfereComADataDeEmissao)
{
    Servico(1, QStringLiteral("Contabilidade"), {{"CODIGOMUNICIPAL", "0101"}});
    Cliente(10, QStringLiteral("Alfa"));
    struct Caso { int escrit; const char* situacao; QDate emissao; QString erro; };
    // Both "T" and "1" are tried on either side of the change: 20/02/2015 is three days before it,
    // 15/03/2024 well after. An empty erro means the run must succeed.
    const std::vector<Caso> casos{
        {1, "T", QDate(2024, 3, 15), QString()},
        {2, "1", QDate(2024, 3, 15), TDP::TarvoSSituacaoRPSInvalidaSaoPauloSP().arg(QStringLiteral("posterior ou igual"),
                                                                                     QStringLiteral("23/02/2015"), QStringLiteral("2"))},
        {3, "1", QDate(2015, 2, 20), QString()},
        {4, "T", QDate(2015, 2, 20), TDP::TarvoSSituacaoRPSInvalidaSaoPauloSP().arg(QStringLiteral("anterior"), QStringLiteral("23/02/2015"),
                                                                                     QStringLiteral("1"))}};
    for (const Caso& c : casos) {
        Escritorio(c.escrit, {{"SITUACAOTRIBUTARIAIPM", c.situacao}}, 21);
        Contrato(c.escrit, 10);
        // The validity opens in January 2015 so that the service can be billed on the 2015 dates
        // as well as in 2024.
        Fixo(c.escrit, 10, 1, "100.00", {{"COMPETINICIALVALID", QDate(2015, 1, 1)}});
        TDP* dp = Processo(c.escrit, c.emissao);
        EXPECT_EQ(dp->ExecutarProcesso(), c.erro.isEmpty()) << c.escrit;
        // The count is limited to the office because invoices made by earlier cases stay in the
        // table.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = ?"), {c.escrit}), c.erro.isEmpty() ? 1 : 0) << c.escrit;
        if (!c.erro.isEmpty()) {
            // Comparing the whole list also proves that the refusal is the run's sole error.
            EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro), QStringList{c.erro}) << c.escrit;
        }
    }
}

// System 41 cuts the ISS to cents (12.345 gives 12.34); any other rounds it.
// System 18 needs "activity | CNAE" in every municipal code.
TEST_F(GerarNotaTeste, IssDoSistema41ECodigoMunicipalDoSistema18)
{
    Servico(1, QStringLiteral("Contabilidade"), {{"ISS", "1"}, {"CODIGOMUNICIPAL", "0101|6920601"}});
    Servico(2, QStringLiteral("Folha"), {{"ISS", "1"}, {"CODIGOMUNICIPAL", "0102"}});
    Cliente(10, QStringLiteral("Alfa"));
    const QVariantMap iss{{"ALIQIRRF", "0"}, {"ALIQISS", "5.0000"}, {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}};
    for (const auto& [e, sistema] : std::vector<std::pair<int, int>>{{1, 41}, {2, 5}}) {
        Escritorio(e, iss, sistema);
        Contrato(e, 10);
        Fixo(e, 10, 1, "246.90");
        ASSERT_TRUE(Processo(e)->ExecutarProcesso()) << sistema;
    }
    // 246.90 x 5% = 12.345
    EXPECT_EQ(NotaDec(1, 1, "VALORISS"), D("12.34"));
    // The exact half cent goes up here. Rounding half to even would give 12.34 as well and could
    // not be told from the cut.
    EXPECT_EQ(NotaDec(2, 1, "VALORISS"), D("12.35"));
    ConferirImpostos(1, 1, {{1, 1, "246.90", "12.34", "5.0000"}});
    // System 18: one invoice for both codes, but a code without "|" stops the run.
    Escritorio(3, iss, 18);
    Contrato(3, 10);
    Fixo(3, 10, 1, "100.00");
    Fixo(3, 10, 2, "100.00");
    TDP* dp = Processo(3);
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro),
              QStringList{QStringLiteral("Serviço 0002: deve possuir um código municipal com o seguinte formato: Código Atividade | Identificador CNAE")});
    // Service 1 has a well-formed code, yet it is not billed either: the refusal covers the whole
    // invoice, not just the bad line.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 3")), 0);
    nDMConexao().Executar(QStringLiteral("update SERVICOESCRIT set CODIGOMUNICIPAL = '0102|6920601' where CODIGOSERVICOESCRIT = 2"));
    // The stopped run left both fixed services open, so a new run bills them once the code is
    // corrected.
    ASSERT_TRUE(Processo(3)->ExecutarProcesso());
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 3")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM"), QStringLiteral("CODIGOESCRIT = 3")), 2);
}

} // namespace
