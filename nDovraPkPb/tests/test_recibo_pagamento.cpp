// The receipt of payments of payables: which payments the parameters select,
// the amounts shown, and the PDF with one receipt a page.
#include "nTestes.h"
#include "pagar/TarvoRRReciboTransacaoPagamento_U.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteReciboPagamento : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Contábil Um"}});
        InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 7}, {"NOME", "Fornecedor Sete"}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "20"}, {"DESCRCONTA", "Conta 20"},
                               {"NATURSALDO", 1}});
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 8}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                       {"PARCELASCAB", 2}, {"DATAVENCTOPAGCAB", QDate(2025, 2, 10)}, {"VALORPAGCAB", "100.00"},
                                       {"SITUACAOPAG", 2}, {"NUMERONF", 455}});
        // instalment 2: two payments of settlement 30, one of another settlement
        Baixa(2, 1, QDate(2025, 3, 1), "20.00", "1.50", "0.25", "0.75", 30);
        Baixa(2, 2, QDate(2025, 3, 2), "10.00", {}, {}, {}, 30);
        Baixa(1, 1, QDate(2025, 3, 3), "50.00", {}, {}, {}, 31);
    }
    static void Baixa(int pagar, int baixa, const QDate& data, const char* valor, const QVariant& multa, const QVariant& juro,
                      const QVariant& desconto, int acerto)
    {
        Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 8}, {"CODIGOPAGAR", pagar},
                                         {"CODIGOPAGBAIXA", baixa}, {"DATALANCAMENTOBAIXA", data},
                                         {"VALORBAIXA", QString::fromLatin1(valor)}, {"VALORMULTABAIXA", multa},
                                         {"VALORJUROBAIXA", juro}, {"VALORDESCBAIXA", desconto}, {"CODIGOACERTO", acerto},
                                         {"HISTORICOBAIXA", QStringLiteral("Pagamento %1").arg(baixa)}});
    }
    static void Parametros(TTarvoRRReciboTransacaoPagamento& r, const QString& acerto, const QString& cab,
                           const QString& pagar, const QString& baixa)
    {
        r.SetParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        r.SetParam(QStringLiteral("pCodigoAcerto"), acerto);
        r.SetParam(QStringLiteral("pCodigoPagarCab"), cab);
        r.SetParam(QStringLiteral("pCodigoPagar"), pagar);
        r.SetParam(QStringLiteral("pCodigoPagBaixa"), baixa);
    }
};

TEST_F(TesteReciboPagamento, UmPagamentoOuOsDeUmAcerto)
{
    struct Caso { QString acerto, cab, pagar, baixa; QStringList datas; };
    const Caso casos[] = {
        {{}, "8", "2", "1", {"01/03/2025"}},                  // the payment of the grid's row
        {{}, "8", "2", "2", {"02/03/2025"}},
        {"30", {}, {}, {}, {"01/03/2025", "02/03/2025"}},     // every payment of the settlement
        {"31", {}, {}, {}, {"03/03/2025"}},
        {"32", {}, {}, {}, {}},                               // none
        {{}, "8", "2", "9", {}},
    };
    for (const Caso& c : casos) {
        TTarvoRRReciboTransacaoPagamento r;
        Parametros(r, c.acerto, c.cab, c.pagar, c.baixa);
        QStringList datas;
        for (const TnReciboPagamento& p : r.MontarRecibos()) datas << p.Data;
        EXPECT_EQ(datas, c.datas) << c.acerto.toStdString() << "/" << c.baixa.toStdString();
    }
    TTarvoRRReciboTransacaoPagamento r;
    Parametros(r, {}, "8", "2", "1");
    const QList<TnReciboPagamento> recibos = r.MontarRecibos();
    ASSERT_EQ(recibos.size(), 1);
    EXPECT_EQ(recibos[0].Escritorio, QStringLiteral("Contábil Um"));
    EXPECT_EQ(recibos[0].Favorecido, QStringLiteral("7 - Fornecedor Sete"));
    EXPECT_EQ(recibos[0].Documento, QStringLiteral("8/2 (NF 455)"));
    EXPECT_EQ(recibos[0].Valor, QStringLiteral("20,00"));
    EXPECT_EQ(recibos[0].Multa, QStringLiteral("1,50"));
    EXPECT_EQ(recibos[0].Juro, QStringLiteral("0,25"));
    EXPECT_EQ(recibos[0].Desconto, QStringLiteral("0,75"));
    // 20.00 + 1.50 + 0.25 - 0.75
    EXPECT_EQ(recibos[0].Total, QStringLiteral("21,00"));
    EXPECT_EQ(recibos[0].Historico, QStringLiteral("Pagamento 1"));
}

TEST_F(TesteReciboPagamento, PdfUmReciboPorPagina)
{
    TTarvoRRReciboTransacaoPagamento r;
    Parametros(r, QStringLiteral("30"), {}, {}, {});
    const QString arq = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("ReciboPagamento.pdf"));
    QFile::remove(arq);
    EXPECT_EQ(r.GerarPdf(arq), 2);
    ASSERT_TRUE(QFile::exists(arq));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not available";
    QProcess proc;
    proc.start(pdftotext, {QStringLiteral("-layout"), arq, QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    const QString texto = QString::fromUtf8(proc.readAllStandardOutput());
    EXPECT_EQ(texto.count(QStringLiteral("RECIBO DE PAGAMENTO")), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("21,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Fornecedor Sete")));
    EXPECT_TRUE(texto.contains(QStringLiteral("02/03/2025")));
    // an empty selection writes no file
    TTarvoRRReciboTransacaoPagamento vazio;
    Parametros(vazio, QStringLiteral("32"), {}, {}, {});
    const QString nada = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("ReciboPagamentoVazio.pdf"));
    QFile::remove(nada);
    EXPECT_EQ(vazio.GerarPdf(nada), 0);
    EXPECT_FALSE(QFile::exists(nada));
}

} // namespace
