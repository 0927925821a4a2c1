// The record sequence of a CNAB 240 remittance (five digits, one number per
// segment of the lot): a run of more titles than it can number is refused
// before the file number is taken or a record written, naming the limit;
// one at the limit is written whole, its last segment numbered 99999.
#include "ApoioTesteRemessa240.h"
#include "remittance/TarvoRemDestBB240_U.h"
#include "remittance/TarvoRemDestCNAB240_U.h"
#include <map>
#include <set>

namespace {

using namespace apoio_remessa240;

class Cnab240LimiteTeste : public TnTesteRemessa240 {
protected:
    void SetUp() override
    {
        TnTesteRemessa240::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco do Brasil"}});
        Conta(40, 1, 328, 7536, 7);
    }
    static QList<TnRegistroRemessa> Linhas(int n)
    {
        QList<TnRegistroRemessa> l;
        l.reserve(n);
        for (int i = 1; i <= n; ++i) {
            TnRegistroRemessa r = LinhaBase(1, 40, 328, 7536, QString::number(i), QString::number(i));
            r.NomeBanco = "Banco do Brasil";
            l << r;
        }
        return l;
    }
    QVariantMap Parametros(const QString& arquivo) const
    {
        return {{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", Caminho(arquivo)}, {"pEmissaoBoleto", "2"},
                {"pJuro", "1"},         {"pMulta", "2"},                     {"pProtesto", "1"},
                {"pProtestoDias", "5"}, {"pEspecieTitulo", "01"},           {"pCarteira", "17"},
                {"pData", "05/03/2024"}};
    }
};

} // namespace

// Every CNAB 240 remittance layout of the table: its segments per title (the
// bank's layout manual) give the titles its five-digit sequence numbers;
// one title more is refused naming that limit, with no file and the cash
// account's file number as it was.
TEST_F(Cnab240LimiteTeste, CadaLeiaute240RecusaUmTituloAlemDaSequencia)
{
    // Class -> segments a title takes at most.
    const std::map<QString, int> segmentos{
        {"TTarvoRemDestBB240", 3},        {"TTarvoRemDestBANCOOB240", 4}, {"TTarvoRemDestCECRED240", 3},
        {"TTarvoRemDestCEF240", 3},       {"TTarvoRemDestHSBC240", 3},    {"TTarvoRemDestREAL240", 3},
        {"TTarvoRemDestSANTANDER240", 3}, {"TTarvoRemDestSICOOB240", 2},
        {"TTarvoRemDestUnicred240", 3},
    };
    std::set<QString> vistos;
    std::map<int, QList<TnRegistroRemessa>> linhas;
    for (const TnLeiauteRemessa& l : TarvoLeiautesRemessa::Remessa()) {
        if (l.Classe.isEmpty() || l.Bancos.isEmpty() || vistos.count(l.Classe)) continue;
        std::unique_ptr<TnDestinoRem> d = TarvoLeiautesRemessa::CriarDestinoRemessa(l.Leiaute, l.Bancos.first());
        auto* cnab240 = dynamic_cast<TTarvoRemDestCNAB240*>(d.get());
        if (!cnab240) continue;
        vistos.insert(l.Classe);
        // The 250-byte layout numbers no segment: it has no such limit.
        if (l.Classe == "TTarvoRemDestBB250") {
            EXPECT_EQ(cnab240->TitulosMaximos(), 0);
            continue;
        }
        const auto it = segmentos.find(l.Classe);
        ASSERT_NE(it, segmentos.end()) << "layout without its segments in this table: " << l.Classe.toStdString();
        const int maximo = 99999 / it->second;
        EXPECT_EQ(cnab240->TitulosMaximos(), maximo) << l.Classe.toStdString();
        if (!linhas.count(maximo + 1)) linhas[maximo + 1] = Linhas(maximo + 1);
        const QVariantMap p = Parametros(l.Classe + ".rem");
        try {
            RemeterPor(*d, linhas[maximo + 1], p);
            ADD_FAILURE() << l.Classe.toStdString() << ": not refused";
        } catch (const EnException& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("no máximo %1 ").arg(maximo)))
                << l.Classe.toStdString() << ": " << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("%1 títulos").arg(maximo + 1))) << e.Message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(p.value("pCaminhoArquivo").toString())) << l.Classe.toStdString();
        EXPECT_EQ(NumeroArquivo(40), 7) << l.Classe.toStdString();
    }
    for (const auto& [classe, n] : segmentos)
        EXPECT_TRUE(vistos.count(classe)) << "not in the layout table: " << classe.toStdString();
}

// At the limit the file is written whole: 33,333 titles of three segments,
// the last numbered 99999, the lot counting 100,001 records.
TEST_F(Cnab240LimiteTeste, BB240NoLimiteGravaOArquivoInteiro)
{
    TTarvoRemDestBB240 destino;
    destino.Carteira = 17;
    destino.VariacaoCarteira = 19;
    const QStringList r = RemeterPor(destino, Linhas(33333), Parametros("limite.rem"));
    ASSERT_EQ(r.size(), 99999 + 4);
    EXPECT_EQ(r[r.size() - 3].mid(8, 6), "99999R");
    EXPECT_EQ(r[r.size() - 2].mid(7, 1), "5");
    EXPECT_EQ(r[r.size() - 2].mid(17, 6), "100001");
    EXPECT_EQ(r.last().mid(23, 6), "100003");
    EXPECT_EQ(NumeroArquivo(40), 8);
}
