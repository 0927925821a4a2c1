// The invoice generation run: the texts of the transparency law.
#include "ApoioTesteGerarNota.h"

using namespace apoio_gerar_nota;

namespace {

// Rates configured per service: the line gets its amount and rate, the invoice
// the total with the average rate of its lines, and the source only while all
// its amounts come from one law.
TEST_F(GerarNotaTeste, TextosDaLeiDaTransparenciaNaExecucao)
{
    InserirLinha(QStringLiteral("LEITRANSPARENCIA"), {{"CODIGOLEITRANSP", 1}, {"DESCRLEITRANSP", "Lei 12.741"}});
    InserirLinha(QStringLiteral("LEITRANSPARENCIA"), {{"CODIGOLEITRANSP", 2}, {"DESCRLEITRANSP", "Lei municipal"}});
    for (const auto& [e, noItem] : std::vector<std::pair<int, const char*>>{{1, "1"}, {2, "0"}})
        Escritorio(e, {{"USALEITRANSPARENCIA", "1"}, {"LEITRANSPITEMNS", noItem}, {"CODIGOLEITRANSP", 1}, {"USAALIQUOTAPADRAOTRANSP", "1"},
                       {"ALIQUOTAPADRAOTRANSP", "10.55"}, {"VALORLIQUIDOTRANSP", "0"}});
    Servico(1, QStringLiteral("Contabilidade"), {{"USALEITRANSPARENCIA", "1"}, {"ALIQUOTALEITRANSP", "13.45"}});
    Servico(2, QStringLiteral("Folha"), {{"USALEITRANSPARENCIA", "0"}});
    Servico(3, QStringLiteral("Consultoria"), {{"USALEITRANSPARENCIA", "1"}, {"CODIGOLEITRANSP", 2}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    for (int e : {1, 2}) {
        Contrato(e, 10);
        Fixo(e, 10, 1, "1000.00");
        Fixo(e, 10, 2, "500.00");
    }
    Contrato(1, 20);
    Fixo(1, 20, 1, "1000.00");
    Fixo(1, 20, 3, "200.00");
    for (int e : {1, 2}) {
        TDP* dp = Processo(e);
        dp->Param(QStringLiteral("pObservacao")).SetAsString(QStringLiteral("Obs"));
        ASSERT_TRUE(dp->ExecutarProcesso()) << e;
    }
    auto item = [](int e, int numero, int seq, const char* coluna) {
        return Valor(QStringLiteral("select coalesce(%1, '') from SERVICONOTAITEM where CODIGOESCRIT = ? and NUMERONS = ? and SEQSERVNOTAITEM = ?")
                         .arg(QString::fromLatin1(coluna)),
                     {e, numero, seq})
            .toString();
    };
    auto nota = [](int e, int numero) {
        return Valor(QStringLiteral("select OBSERVNOTA from SERVICONOTA where CODIGOESCRIT = ? and NUMERONS = ?"), {e, numero}).toString();
    };
    const QString linha1 = QStringLiteral("Val Aprox. Tributos R$ 134,50 (13,45%). Fonte: Lei 12.741. ");
    // Client 10: 1,000.00 at 13.45% = 134.50; the payroll line (own setting off)
    // gets no text but its default rate 10.55 enters the average: 12.00.
    EXPECT_EQ(item(1, 1, 1, "OBSSERVNOTAITEM"), linha1);
    EXPECT_EQ(item(1, 1, 2, "OBSSERVNOTAITEM"), QString());
    EXPECT_EQ(nota(1, 1), QStringLiteral("Val Aprox. Tributos R$ 134,50 (12,00%). Fonte: Lei 12.741. Obs"));
    // Client 20: 134.50 and 200.00 at 10.55% = 21.10 from another law: the
    // invoice text names no source.
    EXPECT_EQ(item(1, 2, 1, "OBSSERVNOTAITEM"), linha1);
    EXPECT_EQ(item(1, 2, 2, "OBSSERVNOTAITEM"), QStringLiteral("Val Aprox. Tributos R$ 21,10 (10,55%). Fonte: Lei municipal. "));
    EXPECT_EQ(nota(1, 2), QStringLiteral("Val Aprox. Tributos R$ 155,60 (12,00%)Obs"));
    // Office 2 keeps the line text apart from the line's remark.
    EXPECT_EQ(item(2, 1, 1, "OBSERVLEITRANSP"), linha1);
    EXPECT_EQ(item(2, 1, 1, "OBSSERVNOTAITEM"), QString());
}

TEST_F(GerarNotaTeste, IndiceIbptSemAliquotaParaSemGravar)
{
    InserirLinha(QStringLiteral("LEITRANSPSERVICO"), {{"CODIGOSERVICOIBPT", 107}, {"DESCRSERVICOIBPT", "Contabilidade IBPT"}, {"TIPOSERVICOIBPT", 0}});
    Escritorio(1, {{"USALEITRANSPARENCIA", "2"}, {"CODIGOSERVICOIBPT", 107}});
    Servico(1, QStringLiteral("Contabilidade"), {{"USALEITRANSPARENCIA", "1"}});
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    TDP* dp = Processo();
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro),
              QStringList{QStringLiteral("Não foi encontrado registro de alíquotas para o serviço IBPT: 107 - Contabilidade IBPT. Acesse: "
                                         "Cadastros \\ Serviços / Índices (%) IBPT-Lei Transparência")});
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
}

} // namespace
