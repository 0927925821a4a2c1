// The bank layouts of the remittance and return processes: the class each
// layout takes (by the bank of the cash account for a remittance), the
// refusals, and the layouts offered before their class is built.
#include "nTestes.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestSICREDI400_U.h"
#include "core/nExceptions.h"
#include <QSet>

namespace {

// Takes a layout class out of the registry while alive.
class SemDestinoLeiaute {
public:
    explicit SemDestinoLeiaute(const char* classe) : m_classe(QString::fromLatin1(classe))
    {
        TarvoLeiautesRemessa::RemoverDestino(m_classe);
    }
    ~SemDestinoLeiaute()
    {
        TarvoLeiautesRemessa::RegistrarDestino(m_classe, [] { return std::unique_ptr<TnDestinoRem>(new TTarvoRemDestSICREDI400()); });
    }
private:
    QString m_classe;
};

} // namespace

TEST(LeiautesRemessa, ClassePeloLeiauteEPeloBancoDaConta)
{
    struct TCaso {
        int leiaute, banco;
        const char* classe; // nullptr: refused
    };
    const TCaso casos[] = {
        {16, 237, "TTarvoRemDestBRADESCO"},
        {16, 91, "TTarvoRemDestUnicredBra400"},
        {16, 136, "TTarvoRemDestUnicredBra400"},
        {7, 748, "TTarvoRemDestSICREDI400"},
        {17, 351, "TTarvoRemDestSANTANDER240"},
        {27, 104, "TTarvoRemDestCEF240"},
        {29, 756, "TTarvoRemDestBANCOOB240"},
        {45, 237, nullptr},   // offered, never served
        {7, 237, nullptr},    // a layout of another bank
        {16, 1, nullptr},
        {7, 999, nullptr},    // a bank without layouts
    };
    for (const TCaso& c : casos) {
        if (c.classe)
            EXPECT_EQ(TarvoLeiautesRemessa::ClasseRemessa(c.leiaute, c.banco), c.classe) << c.leiaute << "/" << c.banco;
        else
            EXPECT_EQ(MensagemDe([&] { TarvoLeiautesRemessa::ClasseRemessa(c.leiaute, c.banco); }), TarvoSCaixaContaLayout())
                << c.leiaute << "/" << c.banco;
    }
}

TEST(LeiautesRemessa, ItensDosCombos)
{
    // One item per layout number, with the caption of its first row, in the
    // table's order: layout 16 is one item whatever its class; 45 is
    // offered.
    QStringList esperados;
    QSet<int> numeros;
    for (const TnLeiauteRemessa& l : TarvoLeiautesRemessa::Remessa())
        if (!numeros.contains(l.Leiaute)) {
            numeros.insert(l.Leiaute);
            esperados << QStringLiteral("%1=%2").arg(l.Caption).arg(l.Leiaute);
        }
    const QStringList remessa = TarvoLeiautesRemessa::ItensRemessa();
    EXPECT_EQ(remessa, esperados);
    EXPECT_EQ(remessa.count("Bradesco - Padrão 400 - Unicred=16"), 1);
    EXPECT_TRUE(remessa.contains("Bradesco - Padrão 240=45"));
    EXPECT_EQ(remessa.first(), "AILOS - Padrão CNAB 240=31");
    // A return item per row.
    const QStringList retorno = TarvoLeiautesRemessa::ItensRetorno();
    ASSERT_EQ(retorno.size(), TarvoLeiautesRemessa::Retorno().size());
    for (qsizetype i = 0; i < retorno.size(); ++i)
        EXPECT_EQ(retorno[i], QStringLiteral("%1=%2").arg(TarvoLeiautesRemessa::Retorno()[i].Caption)
                                  .arg(TarvoLeiautesRemessa::Retorno()[i].Leiaute));
    // Return numbers that differ from the remittance ones of the same bank.
    for (const char* item : {"CEF - Padrão CNAB 400=25", "Safra - Padrão CNAB 400=42", "Unicred - Padrão CNAB 400=41",
                             "SICOOB - Padrão 240=33", "CEF - Padrão CNAB SIGCB 400=24"})
        EXPECT_TRUE(retorno.contains(item)) << item;
    EXPECT_EQ(TarvoLeiautesRemessa::ClasseRetorno(16), "TTarvoRemDestUnicredBra400");
    EXPECT_EQ(TarvoLeiautesRemessa::ClasseRetorno(4), QString());
}

TEST(LeiautesRemessa, CriacaoERecusaDoQueAindaNaoExiste)
{
    auto remessa = TarvoLeiautesRemessa::CriarDestinoRemessa(7, 748);
    EXPECT_NE(dynamic_cast<TTarvoRemDestSICREDI400*>(remessa.get()), nullptr);
    auto retorno = TarvoLeiautesRemessa::CriarDestinoRetorno(7);
    EXPECT_NE(dynamic_cast<TTarvoRemDestSICREDI400*>(retorno.get()), nullptr);
    // A return number outside the table is named by its number.
    EXPECT_EQ(MensagemDe([] { TarvoLeiautesRemessa::CriarDestinoRetorno(99); }), "Leiaute \"99\" ainda não disponível.");
    // The bank's refusal comes before the class is looked for.
    EXPECT_EQ(MensagemDe([] { TarvoLeiautesRemessa::CriarDestinoRemessa(45, 237); }), TarvoSCaixaContaLayout());
    {
        SemDestinoLeiaute sem("TTarvoRemDestSICREDI400");
        EXPECT_EQ(MensagemDe([] { TarvoLeiautesRemessa::CriarDestinoRemessa(7, 748); }),
                  "Leiaute \"Sicredi - Padrão 400\" ainda não disponível.");
        EXPECT_EQ(MensagemDe([] { TarvoLeiautesRemessa::CriarDestinoRetorno(7); }),
                  "Leiaute \"Sicredi - Padrão 400\" ainda não disponível.");
    }
    EXPECT_TRUE(TarvoLeiautesRemessa::DestinoDisponivel("TTarvoRemDestSICREDI400"));
}

TEST(LeiautesRemessa, RecusasDaRemessaPorLeiaute)
{
    struct TCaso {
        int leiaute;
        const char *protesto, *emissao, *juro, *multa;
        const char* mensagem; // "": none
        bool excecao;
    };
    const TCaso casos[] = {
        {26, "2", "1", "2", "2", "A opção de Protesto selecionada não está disponível para o \"Leiaute BANCOOB - Padrão 240\".", false},
        {26, " 1 ", "1", "2", "2", "A Emissão de Boleto selecionada não está disponível para o \"Leiaute BANCOOB - Padrão 240\".", false},
        {29, "2", "1", "2", "2", "A Emissão de Boleto selecionada não está disponível para o \"Leiaute SICOOB - Padrão 240\".", false},
        {29, "2", "3", "2", "2", "", false},
        {46, "2", "2", "2", "2", "A opção de Protesto selecionada não está disponível para o leiaute \"Safra - Padrão CNAB 400\".", false},
        {7, "1", "3", "2", "2",
         "A Emissão de Boleto selecionada disponibiliza apenas os Leiautes \"BB - Padrão CNAB 240\", \"Leiaute BANCOOB - Padrão "
         "240\" e \"Leiaute SICOOB - Padrão 240\".",
         false},
        {1, "1", "3", "2", "2", "", false},
        {13, "1", "1", "2", "2", "A única opção de Emissão de Boleto disponível para o layout Bancoob 400 é a \"Cliente Emite\"", true},
        {30, "1", "2", "1", "2",
         "As únicas opções de Tipo de Juro disponíveis para o layout Bancoob 400 são: \"Taxa Mensal\" e \"Isento\"", true},
        {13, "1", "2", "2", "1",
         "As únicas opções de Tipo de Multa disponíveis para o layout Bancoob 400 são: \"Sem Multa\" e \"Percentual\"", true},
        {13, "1", "2", "3", "0", "", false},
        {7, "2", "1", "1", "1", "", false},
    };
    for (const TCaso& c : casos) {
        auto recusa = [&] { return TarvoLeiautesRemessa::RecusaRemessa(c.leiaute, c.protesto, c.emissao, c.juro, c.multa); };
        if (c.excecao)
            EXPECT_EQ(MensagemDe([&] { recusa(); }), c.mensagem) << c.leiaute;
        else
            EXPECT_EQ(recusa(), c.mensagem) << c.leiaute << " " << c.emissao;
    }
}

// A layout takes from the process only the parameters its row names; the
// text trimmed, a whole number read as 0 when blank or not a number.
TEST(LeiautesRemessa, ParametrosQueALinhaNomeia)
{
    const QVariantMap valores{{"pAceite", " 1 "}, {"pDiaCobrancaMulta", "x"}, {"pCarteira", "17"}};
    const auto texto = [&valores](const char* n) { return valores.value(QString::fromLatin1(n)).toString(); };
    const TnParametrosLeiaute p(46, {QStringLiteral("pAceite"), QStringLiteral("pDiaCobrancaMulta")}, texto);
    EXPECT_EQ(p.Leiaute(), 46);
    EXPECT_EQ(p.Texto("pAceite"), "1");
    EXPECT_EQ(p.Inteiro("pAceite"), 1);
    EXPECT_EQ(p.Inteiro("pDiaCobrancaMulta"), 0);
    EXPECT_TRUE(p.Nomeado("pAceite"));
    EXPECT_FALSE(p.Nomeado("pCarteira"));
    EXPECT_EQ(MensagemDe([&] { p.Texto("pCarteira"); }),
              "O leiaute 46 lê o parâmetro pCarteira, que a sua linha da tabela de leiautes não nomeia.");
    // The return process hands whatever it asks.
    const TnParametrosLeiaute r(0, {}, texto, false);
    EXPECT_EQ(r.Inteiro("pCarteira"), 17);
}
