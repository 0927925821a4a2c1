// A client's free texts as offices type them (a name of 70 characters, a
// long address, district and message, a city whose name is longer than the
// field) never stop a remittance: every layout of the layout table writes
// its file, each text cut to its field and every record at its length.
#include "ApoioTesteRemessa.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QFile>
#include <set>
#include <tuple>

namespace {

const QString kNome = QStringLiteral("Associação Comercial Industrial e Agropecuária de São José dos Pinhais");
const QString kCidade = QStringLiteral("São José dos Pinhais");

// A text field of the payer's record: its first position and length and how
// many characters of the text it keeps (the length, unless the layout keeps
// fewer); none when `inicio` is 0.
struct TCampo {
    int inicio = 0, tamanho = 0, mantidos = 0;
};
TCampo campo(int inicio, int tamanho, int mantidos = 0) { return {inicio, tamanho, mantidos ? mantidos : tamanho}; }

// A remittance layout as its bank's layout manual lays out the payer: the
// length of its records, the record (from 1) holding the payer of the first
// title, and where the payer's name and city stand in it; the beneficiary
// code of the cash account in the form the layout reads it.
struct TLeiaute {
    int leiaute, banco, comprimento, registro;
    TCampo nome, cidade;
    const char* cedente = "1234";
};

// By layout and the first bank of its row.
const TLeiaute kLeiautes[] = {
    // CNAB 240: file header, lot header, P, Q.
    {1, 1, 240, 4, campo(34, 40), campo(137, 15)},       // BB
    {3, 104, 240, 4, campo(34, 40), campo(137, 15)},     // CEF
    {27, 104, 240, 4, campo(34, 40), campo(137, 15)},    // CEF SIGCB
    {5, 275, 240, 4, campo(34, 40), campo(137, 15)},     // Real
    {17, 8, 240, 4, campo(34, 40), campo(137, 15)},      // Santander
    {21, 399, 240, 4, campo(34, 40), campo(137, 15)},    // HSBC
    {26, 756, 240, 4, campo(34, 40), campo(137, 15)},    // BANCOOB
    {29, 756, 240, 4, campo(34, 40), campo(137, 15)},    // SICOOB
    // SICOOB through BB: lot header, P, Q (no file header).
    {28, 1, 240, 3, campo(34, 40), campo(137, 15)},
    {31, 85, 240, 4, campo(34, 40), campo(137, 15)},     // AILOS
    {50, 91, 240, 4, campo(34, 40), campo(137, 15)},     // Unicred
    // BB 250: header, detail; a wallet other than 17 keeps the texts whole,
    // the name as the remittance's data set holds it (50 characters).
    {24, 1, 250, 2, campo(19, 60, 50), campo(147, 18), "1234-5"},
    // CNAB 400: header, detail.
    {7, 748, 400, 2, campo(235, 40), {}},                // Sicredi (registered: no city)
    {9, 27, 400, 2, campo(235, 40), campo(335, 15)},     // BESC
    {11, 409, 400, 2, campo(235, 30), campo(335, 15)},   // Unibanco
    {13, 756, 400, 2, campo(235, 40), campo(335, 15)},   // Bancoob
    {30, 756, 400, 2, campo(235, 40), campo(335, 15)},   // SICOOB
    {15, 237, 400, 2, campo(235, 40), {}},               // Bradesco
    {16, 237, 400, 2, campo(235, 40), {}},               // Bradesco for Unicred
    {35, 237, 400, 2, campo(235, 40), {}},               // Bradesco for Unicred SC
    {16, 91, 400, 2, campo(235, 40), campo(335, 20)},    // Unicred through Bradesco
    {32, 91, 400, 2, campo(235, 40), campo(335, 20)},    // Unicred
    {19, 341, 400, 2, campo(235, 30), campo(335, 15)},   // Itaú
    {23, 41, 400, 2, campo(235, 35), campo(335, 15)},    // Banrisul
    {25, 41, 400, 2, campo(235, 35), campo(335, 15)},    // Banrisul, payer's detail
    {4, 104, 400, 2, campo(235, 40), campo(335, 15)},    // CEF
    {37, 389, 400, 2, campo(235, 40), campo(335, 15)},   // Mercantil
    {38, 4, 400, 2, campo(235, 40), campo(335, 15)},     // Nordeste
    {39, 237, 400, 2, campo(235, 40), {}},               // SICOOB through Bradesco
    {46, 422, 400, 2, campo(235, 40), campo(335, 15)},   // Safra
    {47, 84, 400, 2, campo(235, 40), {}},                // Uniprime
};

const TLeiaute* leiaute(int numero, int banco)
{
    for (const TLeiaute& l : kLeiautes)
        if (l.leiaute == numero && l.banco == banco) return &l;
    return nullptr;
}

// A text compared as every layout may write it: without accents, in upper
// case.
QString comparavel(const QString& t) { return LimparAcentuacao(t).toUpper(); }

class TextosLongosTeste : public apoio_remessa::TnTesteArquivoBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        CriarPasta(QStringLiteral("remessa_textos_longos"));
        InserirEscritorio();
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Conceição & Filhos Ltda"},
                          {"NOMEFANTASIA", "Conceição Contabilidade e Assessoria Empresarial"}, {"TIPOINSCR", 1},
                          {"INSCRFEDERAL", "12.345.678/0001-95"}, {"SIGLAESTADO", "PR"}});
        InserirCliente();
    }
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        SetRelogio(nullptr);
    }

    static void Conta(int codigo, int banco, const QString& cedente)
    {
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Cobrança Registrada Agência Centro"},
                               {"CODIGOBANCO", banco}, {"NUMEROAGENCIA", 123}, {"NUMEROCONTA", 12345},
                               {"DIGITOCONTA", "9"}, {"TAXAMULTACONTA", "2.00"}, {"TAXAJUROCONTA", "3.00"},
                               {"TARIFABANCARIA", "1.50"}, {"NUMEROCONVENIO", "1234567"},
                               {"NUMEROCONVENIOREMESSA", "123456"}, {"CODIGOCEDENTE", cedente}, {"NUMEROARQREM", 7}});
    }

    // The title of a client whose texts fill more than their fields.
    static TnRegistroRemessa Linha(int banco, int conta, const QString& cedente)
    {
        TnRegistroRemessa r = LinhaCompleta(banco, conta, 123, 12345, QStringLiteral("101"), QStringLiteral("1234"));
        r.NumeroConvenio = QStringLiteral("1234567");
        r.NumeroConvenioRem = QStringLiteral("123456");
        r.CodigoCedente = cedente;
        r.NomeBanco = QStringLiteral("Kirton Bank S.A. - Banco Múltiplo");
        r.NomeEscrit = QStringLiteral("Organização Contábil Conceição & Filhos Ltda ME");
        r.RazaoSocialCliente = kNome;
        r.LogradCliente = QStringLiteral("Avenida");
        r.EnderecoCliente = QStringLiteral("Rui Barbosa esquina com a Rua Desembargador Westphalen");
        r.NumEnderCliente = 12345;
        r.ComplEnderCliente = QStringLiteral("Condomínio Empresarial Torre Sul Bloco B Sala 1203 Fundos");
        r.BairroEnderCliente = QStringLiteral("Jardim Cidade Industrial Águas Belas");
        r.CEPEnderCliente = QStringLiteral("83005-000");
        r.NomeMunic = kCidade;
        r.SiglaEstado = QStringLiteral("PR");
        r.CodigoCliente = 10;
        return r;
    }

    // The records of a written file (the line end of the last one is the
    // layout's), read in the files' code page.
    static QStringList Registros(const QString& caminho)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList r;
        for (QByteArray l : f.readAll().split('\n')) {
            if (l.endsWith('\r')) l.chop(1);
            if (!l.isEmpty()) r << larguraFixa::DeWindows1252(l.constData(), l.size());
        }
        return r;
    }

    QVariantMap Parametros(const QString& arquivo, int conta) const
    {
        return {{"pCodigoEscrit", "1"},
                {"pContaCaixa", conta},
                {"pCaminhoArquivo", Caminho(arquivo)},
                {"pData", "05/03/2024"},
                {"pMensagem", "Após o vencimento cobrar multa de 2% e juros de mora de 1% ao mês; não receber após 30 dias"},
                {"pEmissaoBoleto", "2"},
                {"pNossoNumero", "1234"},
                {"pJuro", "1"},
                {"pMulta", "2"},
                {"pProtesto", "1"},
                {"pProtestoDias", "5"},
                {"pEspecieTitulo", "01"},
                {"pCarteira", "1"},
                {"pVariacao", "19"},
                {"pTipoCobranca", "1"},
                {"pPostagemTitulo", "S"},
                {"pAceite", "0"},
                {"pIdentificacaoOcorrencia", "01"},
                {"pPrefixoNossoNumero", "015"},
                {"pDiaCobrancaMulta", "1"},
                {"pBxaDevolucao", "2"},
                {"pBxaDevolucaoDias", "30"},
                {"pProducaoTeste", "1"}};
    }
};

} // namespace

TEST_F(TextosLongosTeste, CadaLeiauteGravaComOsTextosCortadosAoCampo)
{
    int conta = 100;
    std::set<std::pair<int, int>> vistos;
    for (const TnLeiauteRemessa& l : TarvoLeiautesRemessa::Remessa()) {
        if (l.Classe.isEmpty() || l.Bancos.isEmpty()) continue;
        const int banco = l.Bancos.first();
        const std::string nome = QStringLiteral("%1 (%2) banco %3").arg(l.Caption).arg(l.Leiaute).arg(banco).toStdString();
        const TLeiaute* e = leiaute(l.Leiaute, banco);
        if (!e) {
            ADD_FAILURE() << "layout without its payer's fields in this table: " << nome;
            continue;
        }
        vistos.insert({l.Leiaute, banco});
        ++conta;
        Conta(conta, banco, QString::fromLatin1(e->cedente));
        const QString arquivo = QStringLiteral("leiaute%1_%2.rem").arg(l.Leiaute).arg(banco);
        const QVariantMap p = Parametros(arquivo, conta);
        std::unique_ptr<TnDestinoRem> d = TarvoLeiautesRemessa::CriarDestinoRemessa(l.Leiaute, banco);
        TarvoValoresLeiautes400::EntregarRemessa(*d, l.Leiaute, [&p](const char* n) {
            return p.value(QString::fromLatin1(n)).toString();
        });
        apoio_remessa::OrigemFixa origem;
        origem.Linhas = {Linha(banco, conta, QString::fromLatin1(e->cedente))};
        try {
            ExecutarRemessa(origem, *d, p, nullptr);
        } catch (const EnException& x) {
            ADD_FAILURE() << nome << ": refused: " << x.Message().toStdString();
            continue;
        }
        const QStringList registros = Registros(p.value("pCaminhoArquivo").toString());
        ASSERT_GE(registros.size(), e->registro) << nome;
        for (qsizetype i = 0; i < registros.size(); ++i)
            EXPECT_EQ(registros[i].size(), e->comprimento) << nome << ", record " << i + 1 << ": "
                                                           << registros[i].toStdString();
        const QString pagador = comparavel(registros[e->registro - 1]);
        for (const auto& [rotulo, c, texto] : {std::tuple{"name", e->nome, kNome}, std::tuple{"city", e->cidade, kCidade}}) {
            if (!c.inicio) continue;
            const QString esperado = comparavel(texto).left(c.mantidos).leftJustified(c.tamanho, u' ');
            EXPECT_EQ(pagador.mid(c.inicio - 1, c.tamanho).toStdString(), esperado.toStdString()) << nome << ": " << rotulo;
        }
        EXPECT_EQ(NumeroArquivo(conta), 8) << nome;
    }
    for (const TLeiaute& e : kLeiautes)
        EXPECT_TRUE(vistos.count({e.leiaute, e.banco})) << "not in the layout table: " << e.leiaute << "/" << e.banco;
}
