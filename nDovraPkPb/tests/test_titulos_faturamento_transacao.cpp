// The billing title views of a transaction: the receipts and the invoices it
// settled, read for the shared transaction's office and code.
#include "nTestes.h"
#include "transacoes/nDovraDPTransacaoTituloFat_U.h"
#include "transacoes/Transacao.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteTitulosFaturamentoTransacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 8}, {"NOME", "Cliente Oito"}});
        for (int codigo : {70, 71})
            Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", codigo}, {"DATAACERTO", QDate(2024, 3, 20)},
                                    {"TIPOACERTO", 7}, {"FINALIDADEACERTO", 1}, {"VALORACERTO", "123.45"}, {"ORIGEMDADO", 1}});
        TTransacao::Destruir();
    }
    void TearDown() override
    {
        TTransacao::Destruir();
        TnTesteBanco::TearDown();
    }
    static QStringList Linhas(const QString& classe, int acerto, const QStringList& campos)
    {
        TTransacao& t = TTransacao::GetInstance();
        t.CodigoEscrit = 1;
        t.CodigoTransacao = acerto;
        TnDMGuard g(CriarDMNovo(classe));
        auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
        EXPECT_NE(p, nullptr);
        if (!p) return {};
        p->AntesConfigurar(nullptr);
        p->DepoisConfigurar(nullptr);
        TnClientDataSet* ds = p->FindDataSet("CdsTitulos");
        QStringList r;
        for (int i = 0; i < ds->RecordCount(); ++i) {
            QStringList l;
            for (const QString& c : campos) l << ds->ValorNaLinha(i, ds->FieldIndex(c)).toString();
            r << l.join(u'|');
        }
        return r;
    }
};

TEST_F(TesteTitulosFaturamentoTransacao, RecebimentosDoTitulo)
{
    Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A1"}, {"CODIGOCLIENTE", 8}, {"DATAEMISSAOCR", QDate(2024, 3, 1)},
                             {"DATAVCTOCR", QDate(2024, 3, 1)}, {"VALORCR", "200.00"}, {"STATUSCR", 3}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    for (int seq : {1, 2}) {
        Inserir("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A1"}, {"SEQCR", seq}, {"DATARCTOCR", QDate(2024, 3, 9 + seq)},
                                  {"VALORRCTOCR", seq == 1 ? "100.00" : "90.00"}, {"JURORCTOCR", seq == 1 ? "0" : "1.50"},
                                  {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 10), QTime(8, 0))},
                                  {"ORIGEMDADO", 1}});
        Inserir("DOVRAACERTOCXFINCR", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 70}, {"NUMERODCTOCR", "A1"}, {"SEQCR", seq}});
    }
    const QStringList campos{"NUMERODCTOCR", "NOME", "DATARCTOCR", "VALORRCTOCR", "JURORCTOCR"};
    const QStringList linhas = Linhas("TnDovraDPTransacaoTituloFatCR", 70, campos);
    ASSERT_EQ(linhas.size(), 2) << "two receipts of one receivable, two rows";
    EXPECT_TRUE(linhas[0].startsWith("A1|Cliente Oito|2024-03-10|100"));
    EXPECT_TRUE(linhas[1].startsWith("A1|Cliente Oito|2024-03-11|90"));
    EXPECT_TRUE(Linhas("TnDovraDPTransacaoTituloFatCR", 71, campos).isEmpty());
}

TEST_F(TesteTitulosFaturamentoTransacao, NotasComDataEValorDaTransacao)
{
    for (int numero : {100, 101}) {
        QVariantMap nota{{"CODIGOESCRIT", 1}, {"SERIENS", "1"}, {"NUMERONS", numero}, {"CODIGOCLIENTE", 8},
                         {"DATAEMISSAONS", QDate(2024, 3, 1)}, {"DATABASENS", QDate(2024, 3, 1)}, {"VISTAPRAZO", 1},
                         {"VALORBRUTO", "30.00"}, {"VALORSERVICO", "30.00"}, {"VALORBONIF", "0"}, {"VALORLIQUIDO", "30.00"},
                         {"CANCELADANS", "0"}, {"IMPRESSANS", "0"}, {"CODIGOUSUARIO", 1},
                         {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"})
            for (const char* p : {"BASE", "VALOR", "ALIQ"}) nota.insert(QString::fromLatin1(p) + QString::fromLatin1(c), "0");
        Inserir("SERVICONOTA", nota);
        Inserir("DOVRAACERTOCXFINSERVICONOTA", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 71}, {"SERIENS", "1"}, {"NUMERONS", numero}});
    }
    EXPECT_EQ(Linhas("TnDovraDPTransacaoTituloFatNF", 71, {"SERIENS", "NUMERONS", "NOME", "DATAACERTO", "VALORACERTO"}),
              (QStringList{"1|100|Cliente Oito|2024-03-20|123.45", "1|101|Cliente Oito|2024-03-20|123.45"}));
    EXPECT_TRUE(Linhas("TnDovraDPTransacaoTituloFatNF", 70, {"SERIENS"}).isEmpty());
}

} // namespace
