// Bank return: the Sicredi return's receipts posted to the cash, and the
// faults while they are written.
#include "ApoioTesteSicredi.h"

using namespace apoio_sicredi;

namespace {

// The receipt module as the return creates it by name, with a fault put in:
// a document whose receipt the database refuses while the receipts are
// applied, or a failure once every receipt was written.
class RecebimentoFalhoRetornoSicredi : public TTarvoDMContaRecebidaTransacao {
public:
    static QString& DocumentoRecusado()
    {
        static QString d;
        return d;
    }
    static bool& FalharDepoisDeGravar()
    {
        static bool f = false;
        return f;
    }
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override
    {
        TTarvoDMContaRecebidaTransacao::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
        if (delta.Value("NUMERODCTOCR").toString() == DocumentoRecusado())
            throw EnDatabaseError("Recebimento recusado pelo banco de dados.");
    }
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override
    {
        TTarvoDMContaRecebidaTransacao::nClientDataSetAfterApplyUpdates(ds);
        if (FalharDepoisDeGravar()) throw EnDatabaseError("Conexão perdida.");
    }
};

// Puts the faulty module in the place of the real one while alive.
class TrocaRecebimentoRetornoSicredi {
public:
    TrocaRecebimentoRetornoSicredi()
    {
        while (nClasseRegistrada(kNome)) {
            nUnRegisterClass(kNome);
            ++m_vezes;
        }
        nRegisterClass(kNome, [] { return static_cast<TnDataModule*>(new RecebimentoFalhoRetornoSicredi()); });
    }
    ~TrocaRecebimentoRetornoSicredi()
    {
        nUnRegisterClass(kNome);
        for (int i = 0; i < m_vezes; ++i)
            nRegisterClass(kNome, [] { return static_cast<TnDataModule*>(new TTarvoDMContaRecebidaTransacao()); });
        RecebimentoFalhoRetornoSicredi::DocumentoRecusado().clear();
        RecebimentoFalhoRetornoSicredi::FalharDepoisDeGravar() = false;
    }
private:
    inline static const QString kNome = QStringLiteral("TTarvoDMContaRecebidaTransacao");
    int m_vezes = 0;
};

class PostagemRetornoSicrediTeste : public RetornoSicrediTeste {
protected:
    int StatusConta(const char* dcto)
    {
        return Valor("select STATUSCR from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = ?",
                     {QString::fromLatin1(dcto)}).toInt();
    }
};

} // namespace

TEST_F(PostagemRetornoSicrediTeste, IntegracaoComOCaixaCriaAsTransacoes)
{
    // The office posts receipts to the cash: its plan accounts for fine,
    // interest and discount; the bank account's plan 110; revenue 310.
    ConfigurarGrupos({1, 2, 3});
    for (const auto& [conta, classif] : {std::pair{110, "1.01.001"}, {310, "3.01.001"}, {320, "3.01.002"},
                                         {330, "3.01.003"}, {340, "3.01.004"}})
        ContaPlano(conta, classif, 2);
    ExecutarOutroDesktop("update CFGESCRITORIO set INTEGRARRCTOCAIXA = '1', CODIGOCAIXAPLANORCTOMULTA = 340, "
                         "CODIGOCAIXAPLANORCTOJURO = 330, CODIGOCAIXAPLANORCTODCTO = 320");
    ExecutarOutroDesktop("update CAIXACONTA set CODIGOCAIXAPLANO = 110 where CODIGOCAIXACONTA = 7");
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}, {"CODIGOCAIXAPLANO", 310}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}, {"CODIGOCAIXAPLANO", 310}});
    // 101: 105.00 with a fine of 2.00; 102: 80.00 with an abatement of 10.00
    // and a discount of 5.00.
    Ler(Gravar("caixa.ret", {Header(), Detalhe("00007", "06", "0000000010500", {{280, "0000000000200"}}),
                             Detalhe("00008", "06", "0000000008000", {{228, "0000000001000"}, {241, "0000000000500"}}),
                             Trailer()}));
    EXPECT_EQ(Status(), (QList<int>{0, 0}));
    EXPECT_TRUE(m_destino->ErrosRecebimento.isEmpty()) << m_destino->ErrosRecebimento.join("\n").toStdString();

    struct TLancamento {
        const char* dcto;
        int conta;
        const char* valor;
    };
    // The bank account takes what came in; revenue the amount settled (paid
    // plus discount); fine, interest and discount their own accounts.
    const TLancamento esperados[] = {
        {"101", 110, "105.00"}, {"101", 310, "100.00"}, {"101", 340, "2.00"}, {"101", 330, "3.00"},
        {"102", 110, "80.00"},  {"102", 310, "95.00"},  {"102", 320, "15.00"},
    };
    for (const TLancamento& e : esperados) {
        const int acerto = TTarvoDMContaRecebida::PegarCodigoAcerto(1, e.dcto, 1);
        ASSERT_NE(acerto, 0) << e.dcto;
        const QVariant soma = Valor("select sum(VALORCAIXA) from DOVRAACERTOCX where CODIGOESCRIT = 1 and "
                                    "CODIGOACERTO = ? and CODIGOCONTA = ?",
                                    {acerto, e.conta});
        EXPECT_EQ(Decimal::fromVariant(soma, 2).toString(2), e.valor) << e.dcto << " conta " << e.conta;
    }
    EXPECT_EQ(StatusConta("101"), 3);
    EXPECT_EQ(StatusConta("102"), 2);
    EXPECT_EQ(Valor("select CODIGOCAIXAPLANOCRJURO from CONTARECEBIDA where NUMERODCTOCR = '101'").toInt(), 330);
}

TEST_F(PostagemRetornoSicrediTeste, RecebimentoRecusadoAoGravarFicaComStatus5)
{
    TrocaRecebimentoRetornoSicredi troca;
    RecebimentoFalhoRetornoSicredi::DocumentoRecusado() = "102";
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    Receber("103", "100.00", {{"NOSSONUMERO", 9}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("recusa.ret", {Header(), Detalhe("00007", "06", "0000000010000"), Detalhe("00008", "06", "0000000010000"),
                              Detalhe("00009", "06", "0000000004000"), Trailer()}));
    EXPECT_EQ(Status(), (QList<int>{0, 5, 0}));
    EXPECT_EQ(m_destino->ErrosRecebimento, QStringList{"Recebimento recusado pelo banco de dados."});
    EXPECT_FALSE(Recebido("101", 1).isEmpty());
    EXPECT_TRUE(Recebido("102", 1).isEmpty());
    EXPECT_EQ(Recebido("103", 1).value("VALOR").toString(), "40.00");
    EXPECT_EQ(StatusConta("101"), 3);
    EXPECT_EQ(StatusConta("102"), 1);
    EXPECT_EQ(StatusConta("103"), 2);
}

TEST_F(PostagemRetornoSicrediTeste, FalhaInesperadaDesfazTodosOsRecebimentos)
{
    TrocaRecebimentoRetornoSicredi troca;
    RecebimentoFalhoRetornoSicredi::FalharDepoisDeGravar() = true;
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    const QString c = Gravar("falha.ret", {Header(), Detalhe("00007", "06", "0000000010000"),
                                           Detalhe("00008", "06", "0000000005000"), Trailer()});
    EXPECT_EQ(MensagemDe([&] { Ler(c); }), "Conexão perdida.");
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_EQ(StatusConta("101"), 1);
    EXPECT_EQ(StatusConta("102"), 1);
    // Read again once the fault is gone, the file posts whole.
    RecebimentoFalhoRetornoSicredi::FalharDepoisDeGravar() = false;
    Ler(c);
    EXPECT_EQ(Status(), (QList<int>{0, 0}));
    EXPECT_EQ(StatusConta("101"), 3);
    EXPECT_EQ(StatusConta("102"), 2);
}

TEST_F(PostagemRetornoSicrediTeste, TarifaSozinhaNaoReabreContaQuitada)
{
    // A fee line (type C, reason 03) of 2.50 on a settled receivable, fee
    // import on: a receipt of value 0 is posted and the receivable stays
    // settled, whether nothing was to be received (an invoice whose advance
    // paid it all) or its receipts settled it.
    struct TCaso {
        const char* valorCR;
        const char* recebidoAntes; // nullptr: no receipt stored
    };
    const TCaso casos[] = {{"0.00", nullptr}, {"100.00", "100.00"}};
    for (const TCaso& caso : casos) {
        ExecutarOutroDesktop("delete from CONTARECEBIDA");
        ExecutarOutroDesktop("delete from LINHARETORNO");  // as the program deletes a receipt
        ExecutarOutroDesktop("delete from CONTARECEBER");
        Receber("101", caso.valorCR, {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}, {"STATUSCR", 3}});
        if (caso.recebidoAntes)
            InserirOutroDesktop("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "101"}, {"SEQCR", 1},
                                                  {"DATARCTOCR", QDate(2024, 3, 1)}, {"VALORRCTOCR", caso.recebidoAntes},
                                                  {"DESCONTORCTOCR", "0"}, {"CODIGOUSUARIO", 1},
                                                  {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                                  {"ORIGEMDADO", 4}});
        Ler(Gravar("sotarifa.ret", {Header(),
                                    Detalhe("00007", "28", "0000000000250", {{153, "0000000000250"}, {319, "03"}}, u'C'),
                                    Trailer()}),
            true);
        const int seq = caso.recebidoAntes ? 2 : 1;
        EXPECT_EQ(Recebido("101", seq).value("VALOR").toString(), "0.00") << caso.valorCR;
        EXPECT_EQ(Recebido("101", seq).value("TARIFA").toString(), "2.50") << caso.valorCR;
        EXPECT_EQ(StatusConta("101"), 3) << caso.valorCR;
    }
}
