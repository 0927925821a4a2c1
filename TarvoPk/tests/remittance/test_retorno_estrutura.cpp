// Every bank return is taken whole or not at all, whatever its layout: a
// damaged file (a line cut or too long, the header, a trailer or a lot
// record missing, a record after the file trailer, a record count that does
// not match, a blank line where a record belongs, a segment T without its
// U, a liquidation that pays nothing) is refused naming its line and field,
// and nothing of it is posted. Each layout of the layout table is run
// through the same damaged files, built from its own positions; a layout
// added to the table is checked by adding its row here.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestBB240_U.h"
#include "remittance/TarvoRemDestITAU400_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <chrono>
#include <functional>
#include <thread>

using namespace apoio_remessa400;

namespace {

using TnCampos = std::vector<std::pair<int, QString>>;

// A return layout of the table: its number, its record length, the bank of
// its header, the liquidation occurrence its table lists (empty: it reads
// none and pays by the amount alone) and the fields its detail needs to name
// the file's cash account.
struct TnLeiauteRetornoTeste {
    int Leiaute;
    int Tamanho;
    const char* Banco;
    const char* Liquidacao;
    TnCampos Conta;
};

const std::vector<TnLeiauteRetornoTeste>& Leiautes()
{
    static const std::vector<TnLeiauteRetornoTeste> l{
        {13, 400, "756", "06", {}},
        {39, 400, "756", "06", {}},
        {23, 400, "041", "06", {}},
        {9, 400, "027", "", {}},
        {15, 400, "237", "06", {{25, "01234"}, {30, "0098765"}}},
        {16, 400, "091", "06", {{25, "01234"}, {30, "0000000098765"}}},
        {25, 400, "104", "21", {}},
        {24, 400, "104", "21", {}},
        {19, 400, "341", "06", {}},
        {37, 400, "389", "06", {{18, "1234"}, {22, "0098765"}}},
        {38, 400, "004", "06", {{18, "1234"}, {24, "0098765"}}},
        {42, 400, "422", "06", {}},
        {7, 400, "748", "06", {}},
        {11, 400, "409", "", {}},
        {41, 400, "136", "06", {{18, "1234"}, {23, "00098765"}}},
        {31, 240, "085", "06", {}},
        {26, 240, "756", "06", {}},
        {33, 240, "756", "06", {}},
        {40, 240, "001", "06", {}},
        {1, 240, "001", "06", {}},
        {3, 240, "104", "", {}},
        {21, 240, "399", "06", {}},
        {5, 240, "356", "06", {}},
        {17, 240, "033", "06", {}},
        {50, 240, "136", "06", {}},
    };
    return l;
}

QString Linha(int tamanho, const TnCampos& campos)
{
    QString l(tamanho, u' ');
    for (const auto& [p, t] : campos) l.replace(p - 1, t.size(), t);
    return l;
}

// The records of one layout's return, by its positions.
struct TnArquivoRetornoTeste {
    const TnLeiauteRetornoTeste& L;
    bool Lotes() const { return L.Tamanho == 240; }
    QString Banco() const { return QString::fromLatin1(L.Banco); }

    // 400: the beneficiary code at 27-31 (Sicredi), the branch and account
    // at 101-112 (the SICOOB correspondent); 240: the branch and account at
    // 53-71 (BANCOOB, SICOOB, Unicred).
    QString Cabecalho() const
    {
        if (Lotes())
            return Linha(240, {{1, Banco() + "00000"}, {18, "2"}, {53, "03069"}, {58, "3"}, {59, "000000123456"}, {71, "9"}});
        return Linha(400, {{1, "02RETORNO"}, {27, "12345"}, {77, Banco()}, {101, "1234"}, {106, "0098765"}});
    }
    QString CabecalhoLote() const { return Linha(240, {{1, Banco() + "00011T01"}}); }
    QString TrailerLote() const { return Linha(240, {{1, Banco() + "00015"}}); }
    // The file trailer with its record count (blank: none).
    QString Trailer(const QString& registros = QString()) const
    {
        if (Lotes()) return Linha(240, {{1, Banco() + "99999"}, {18, "000001"}, {24, registros}});
        return Linha(400, {{1, "9"}, {395, registros}});
    }
    // A title of our-number `nosso` paid `pago` (cents, 13 or 15 digits)
    // with the layout's liquidation: one detail, or a segment T and its U.
    QStringList Titulo(int nosso, const QString& pago, const QString& ocorrencia) const
    {
        const QString n = QString::number(nosso);
        if (!Lotes()) {
            TnCampos c{{1, "1"}, {63, n.rightJustified(8, u'0')}, {109, ocorrencia}, {111, "150324"}, {254, pago}};
            c.insert(c.end(), L.Conta.begin(), L.Conta.end());
            return {Linha(400, c)};
        }
        return {Linha(240, {{1, Banco() + "00013"}, {9, "00001"}, {14, "T"}, {16, ocorrencia}, {18, "00328"}, {23, "6"},
                            {24, "000000007536"}, {36, "7"}, {38, ("3294860" + n.rightJustified(10, u'0'))},
                            {58, "1"}, {59, n.rightJustified(15, u'0')}, {74, "10032024"}, {82, "000000000010000"},
                            {194, QString(20, u'0')}}),
                Linha(240, {{1, Banco() + "00013"}, {9, "00002"}, {14, "U"}, {16, ocorrencia}, {18, QString(60, u'0')},
                            {78, pago}, {93, pago}, {108, QString(30, u'0')}, {138, "15032024"}, {146, "15032024"}})};
    }
    QString Pago(int reais) const
    {
        return QString::number(reais * 100).rightJustified(Lotes() ? 15 : 13, u'0');
    }
    QString Liquidacao() const { return *L.Liquidacao ? QString::fromLatin1(L.Liquidacao) : QStringLiteral("06"); }
    // The file: header (and lot header), the titles, (lot trailer and)
    // trailer.
    QStringList Inteiro(const QList<QStringList>& titulos, const QString& registros = QString()) const
    {
        QStringList l{Cabecalho()};
        if (Lotes()) l << CabecalhoLote();
        for (const QStringList& t : titulos) l << t;
        if (Lotes()) l << TrailerLote();
        l << Trailer(registros);
        return l;
    }
};

class EstruturaRetornoTeste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        for (int banco : {1, 4, 27, 41, 85, 91, 104, 136, 237, 341, 356, 389, 399, 409, 422, 748, 756})
            Conta(1000 + banco, banco, 1234, 98765, {{"CODIGOCEDENTE", "12345"}});
    }
    // Writes `linhas` ended by `fim` (the last line too unless `ultimaSemFim`).
    QString Gravar(const QString& nome, const QStringList& linhas, const QByteArray& fim = "\r\n",
                   bool ultimaSemFim = false)
    {
        QByteArray bytes;
        for (int i = 0; i < linhas.size(); ++i) {
            bytes += larguraFixa::ParaWindows1252(linhas[i]);
            if (i + 1 < linhas.size() || !ultimaSemFim) bytes += fim;
        }
        const QString c = Caminho(nome);
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return c;
    }
    void LerLeiaute(int leiaute, const QString& caminho)
    {
        auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(leiaute);
        TarvoValoresLeiautes400::EntregarRetorno(*d, [](const char*) { return QString(); });
        if (auto* bb = dynamic_cast<TTarvoRemDestBB240*>(d.get())) bb->ContCharConvenio = 7;
        Ler(std::move(d), caminho, {{"pTipoCobranca", "1"}});
    }
};

// The Itaú layout, a chunk per line, that runs `aoLer` before its second
// detail is read.
class TnItauInterrompido : public TTarvoRemDestITAU400 {
public:
    std::function<void()> aoLer;
    int lidas = 0;

protected:
    bool LerDetalheRetorno(TnDetalheRetorno& d) override
    {
        if (++lidas == 2 && aoLer) aoLer();
        return TTarvoRemDestITAU400::LerDetalheRetorno(d);
    }
};

} // namespace

TEST_F(EstruturaRetornoTeste, ArquivoDanificadoRecusadoEmTodoLeiaute)
{
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        const TnArquivoRetornoTeste a{l};
        const int t = l.Tamanho;
        const QStringList bom = a.Titulo(401, a.Pago(100), a.Liquidacao());
        const QStringList outro = a.Titulo(402, a.Pago(100), a.Liquidacao());
        // The lines before the titles: header (and lot header); the lines of
        // a title; the line number of line `k` of the file's title `j`.
        const int antes = a.Lotes() ? 2 : 1;
        const int bs = int(bom.size());
        auto linha = [&](int j, int k) { return antes + j * bs + k + 1; };
        const int primeiro = linha(0, 0);
        struct TCaso {
            const char* nome;
            QStringList linhas;
            int linha;            // the line the refusal names
            const char* trecho;   // what the refusal says of the field
        };
        // The line of the second title that carries its paid amount, cut
        // inside that amount.
        QStringList cortado = a.Inteiro({bom, outro});
        cortado[linha(1, bs - 1) - 1] = cortado[linha(1, bs - 1) - 1].left(t == 400 ? 260 : 85);
        QStringList longo = a.Inteiro({bom});
        longo[primeiro - 1] += u'x';
        QStringList semTrailer = a.Inteiro({bom});
        semTrailer.removeLast();
        QStringList semCabecalho = a.Inteiro({bom});
        semCabecalho.removeFirst();
        QStringList depois = a.Inteiro({});
        depois << bom;
        QStringList branco = a.Inteiro({bom});
        branco.insert(primeiro - 1, QString(t, u' '));
        QStringList nulo = a.Inteiro({bom});
        nulo.insert(primeiro - 1, QString(t, QChar(0)));
        QStringList quantidade = a.Inteiro({bom}, QStringLiteral("000099"));
        QStringList cabecalhoLongo = a.Inteiro({bom});
        cabecalhoLongo[0] += u'x';
        // The trailer cut inside its record count: the count it keeps no
        // longer matches.
        QStringList contagemCortada = a.Inteiro({bom}, QString::number(a.Inteiro({bom}).size()).rightJustified(6, u'0'));
        contagemCortada.last() = contagemCortada.last().left(t == 400 ? 397 : 26);
        std::vector<TCaso> casos{
            {"linha cortada", cortado, linha(1, bs - 1), "campo valor pago"},
            {"linha com uma posição a mais", longo, primeiro, "o que passa do registro não está em branco"},
            {"sem trailer", semTrailer, int(semTrailer.size()), "da última linha não é o de um trailer"},
            {"só o header", {a.Cabecalho()}, 1, "da última linha não é o de um trailer"},
            {"sem header", semCabecalho, 1, "da primeira linha não é o de um header"},
            {"registro depois do trailer", depois, int(depois.size()) - bs + 1, "depois do trailer"},
            {"linha em branco", branco, primeiro, "em branco onde devia haver um registro: campo"},
            {"linha de bytes nulos", nulo, primeiro, "em branco onde devia haver um registro: campo"},
            {"quantidade de registros errada", quantidade, int(quantidade.size()),
             "campo quantidade de registros (posições"},
            {"header com uma posição a mais", cabecalhoLongo, 1, "o que passa do registro não está em branco"},
            {"trailer cortado na quantidade de registros", contagemCortada, int(contagemCortada.size()),
             "campo quantidade de registros (posições"},
            {"valor pago com letra", a.Inteiro({a.Titulo(401, a.Pago(100).replace(3, 1, u'A'), a.Liquidacao())}),
             linha(0, bs - 1), "campo valor pago (posições"},
        };
        if (*l.Liquidacao) {
            casos.push_back({"liquidação de valor zero", a.Inteiro({bom, a.Titulo(402, a.Pago(0), a.Liquidacao())}),
                             linha(1, bs - 1), "campo valor pago (posições"});
            casos.push_back({"liquidação sem valor pago",
                             a.Inteiro({bom, a.Titulo(402, QString(a.Pago(0).size(), u' '), a.Liquidacao())}),
                             linha(1, bs - 1), "campo valor pago (posições"});
        }
        if (a.Lotes()) {
            // The download cut after a segment T; segments out of order; a
            // lone T before the lot trailer; a lone U.
            QStringList cortadoNoT = a.Inteiro({bom, outro});
            cortadoNoT = cortadoNoT.mid(0, linha(1, 0));
            QStringList foraDeOrdem{a.Cabecalho(), a.CabecalhoLote(), bom[0], outro[0], outro[1], a.TrailerLote(),
                                    a.Trailer()};
            QStringList soT{a.Cabecalho(), a.CabecalhoLote(), bom[0], a.TrailerLote(), a.Trailer()};
            QStringList soU{a.Cabecalho(), a.CabecalhoLote(), bom[1], a.TrailerLote(), a.Trailer()};
            QStringList semTrailerLote = a.Inteiro({bom});
            semTrailerLote.removeAt(semTrailerLote.size() - 2);
            QStringList semHeaderLote = a.Inteiro({bom});
            semHeaderLote.removeAt(1);
            QStringList semTrailers = a.Inteiro({bom});
            semTrailers = semTrailers.mid(0, semTrailers.size() - 2);
            casos.push_back({"cortado depois de um segmento T", cortadoNoT, linha(1, 0), "campo segmento (posições 14-14)"});
            casos.push_back({"segmentos fora de ordem", foraDeOrdem, 3, "campo segmento (posições 14-14)"});
            casos.push_back({"segmento T sozinho", soT, 3, "campo segmento (posições 14-14)"});
            casos.push_back({"segmento U sozinho", soU, 3, "campo segmento (posições 14-14)"});
            casos.push_back({"sem trailer do lote", semTrailerLote, int(semTrailerLote.size()),
                             "campo tipo de registro (posições 8-8)"});
            casos.push_back({"sem header do lote", semHeaderLote, 2, "campo tipo de registro (posições 8-8)"});
            casos.push_back({"sem trailer do lote nem do arquivo", semTrailers, int(semTrailers.size()),
                             "campo tipo de registro da última linha não é o de um trailer"});
        }
        for (const TCaso& c : casos) {
            SCOPED_TRACE(QStringLiteral("leiaute %1: %2").arg(l.Leiaute).arg(QString::fromUtf8(c.nome)).toStdString());
            Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", 1000 + QString::fromLatin1(l.Banco).toInt()}});
            const QString nome = QStringLiteral("dano_%1.ret").arg(l.Leiaute);
            const QString mensagem = MensagemDe([&] { LerLeiaute(l.Leiaute, Gravar(nome, c.linhas)); });
            EXPECT_TRUE(mensagem.startsWith(QStringLiteral("%1, linha %2:").arg(nome).arg(c.linha))) << mensagem.toStdString();
            EXPECT_TRUE(mensagem.contains(QString::fromUtf8(c.trecho))) << mensagem.toStdString();
            EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
        }
    }
}

TEST_F(EstruturaRetornoTeste, OutroBancoRecusadoNomeandoOsDois)
{
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        SCOPED_TRACE(l.Leiaute);
        TnLeiauteRetornoTeste doOutro = l;
        doOutro.Banco = QByteArray(l.Banco) == "341" ? "237" : "341";
        const TnArquivoRetornoTeste a{doOutro};
        const QString caminho = Gravar(QStringLiteral("outro.ret"), a.Inteiro({}));
        auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(l.Leiaute);
        TnDestinoRem& destino = *d;
        m_destinos.push_back(std::move(d));
        EXPECT_EQ(MensagemDe([&] { destino.Ler("1", caminho, "1", QDate()); }), "Arquivo Inválido!");
        const QString esperado = QStringLiteral("outro.ret: o arquivo é do banco %1 e o leiaute escolhido lê ")
                                     .arg(QString::fromLatin1(doOutro.Banco));
        ASSERT_FALSE(destino.GetMensagens().isEmpty());
        const QString texto = destino.GetMensagens().first().Texto;
        EXPECT_TRUE(texto.startsWith(esperado)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromLatin1(l.Banco))) << texto.toStdString();
    }
}

TEST_F(EstruturaRetornoTeste, FinsDeLinhaEBrancosDoFimAceitos)
{
    // Itaú 400 and BB 240, each title paying its receivable of 100,00.
    Conta(40, 1, 328, 7536);
    const TnArquivoRetornoTeste itau{Leiautes()[8]}, bb{Leiautes()[19]};
    ASSERT_EQ(itau.L.Leiaute, 19);
    ASSERT_EQ(bb.L.Leiaute, 1);
    struct TCaso {
        const char* nome;
        QByteArray fim;
        bool misto;      // CR LF and LF by turns
        bool aparado;    // the trailers (and the lot header) trimmed of their blanks
        bool brancoAMais;  // each line a blank longer than its record
        bool ultimaSemFim;
    };
    const TCaso casos[] = {
        {"CR LF", "\r\n", false, false, false, false},
        {"LF", "\n", false, false, false, true},
        {"misto", "\r\n", true, false, false, false},
        {"aparado", "\r\n", false, true, false, false},
        {"uma posição em branco a mais", "\r\n", false, false, true, false},
    };
    for (const TnArquivoRetornoTeste* a : {&itau, &bb}) {
        for (const TCaso& c : casos) {
            SCOPED_TRACE(QStringLiteral("leiaute %1: %2").arg(a->L.Leiaute).arg(QString::fromUtf8(c.nome)).toStdString());
            Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a->Lotes() ? 40 : 1341}});
            QStringList linhas = a->Inteiro({a->Titulo(401, a->Pago(100), a->Liquidacao())});
            for (QString& l : linhas) {
                const bool registroSemDados = l.startsWith(u'9') || l.mid(7, 1) == u"1" || l.mid(7, 1) == u"5" ||
                                              l.mid(7, 1) == u"9";
                if (c.aparado && registroSemDados) l = l.trimmed();
                if (c.brancoAMais) l += u' ';
            }
            QByteArray bytes;
            for (int i = 0; i < linhas.size(); ++i) {
                bytes += larguraFixa::ParaWindows1252(linhas[i]);
                if (i + 1 < linhas.size() || !c.ultimaSemFim) bytes += c.misto && i % 2 ? QByteArray("\n") : c.fim;
            }
            const QString caminho = Caminho(QStringLiteral("bom.ret"));
            {
                QFile f(caminho);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(bytes);
            }
            LerLeiaute(a->L.Leiaute, caminho);
            EXPECT_EQ(Recebido("401", 1).value("VALOR").toString(), "100.00") << m_mensagens.join("\n").toStdString();
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
        }
    }
}

TEST_F(EstruturaRetornoTeste, OQueNaoFoiBaixadoComoVeioEDito)
{
    // BB 240, titles of 100,00: a payment of 9.999.999.999.999,99 (the
    // excess booked as interest, and said); the same title liquidated
    // twice (the second said to repeat the first); a file without titles.
    Conta(40, 1, 328, 7536);
    const TnArquivoRetornoTeste a{Leiautes()[19]};
    ASSERT_EQ(a.L.Leiaute, 1);
    Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", 40}});
    Receber("402", "100.00", {{"NOSSONUMERO", 402}, {"CODIGOCAIXACONTA", 40}});
    LerLeiaute(1, Gravar("alto.ret", a.Inteiro({a.Titulo(401, "999999999999999", "06"), a.Titulo(402, a.Pago(100), "06"),
                                                a.Titulo(402, a.Pago(100), "06")})));
    EXPECT_EQ(Recebido("401", 1).value("VALOR").toString(), "100.00");
    EXPECT_EQ(Recebido("401", 1).value("JURO").toString(), "9999999999899.99");
    EXPECT_TRUE(m_mensagens.contains("alto.ret, linha 4: o valor pago 9.999.999.999.999,99 passa o valor 100,00 do documento "
                                     "401 em mais que o próprio valor do título; verifique."))
        << m_mensagens.join("\n").toStdString();
    EXPECT_TRUE(m_mensagens.contains("alto.ret, linha 7: a liquidação do documento 402 repete a da linha 5."))
        << m_mensagens.join("\n").toStdString();
    EXPECT_EQ(Recebido("402", 1).value("VALOR").toString(), "100.00");

    LerLeiaute(1, Gravar("vazio.ret", a.Inteiro({})));
    EXPECT_EQ(m_mensagens, QStringList{"vazio.ret: o arquivo não traz nenhum título; nada foi baixado."});
    // Itaú 400 says the same.
    LerLeiaute(19, Gravar("vazio400.ret", TnArquivoRetornoTeste{Leiautes()[8]}.Inteiro({})));
    EXPECT_EQ(m_mensagens, QStringList{"vazio400.ret: o arquivo não traz nenhum título; nada foi baixado."});
}

TEST_F(EstruturaRetornoTeste, ConexaoPerdidaNoMeioDoRetornoDizQueNadaFoiGravado)
{
    if (!EhPostgres()) GTEST_SKIP() << "só no PostgreSQL";
    Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", 1341}});
    Receber("402", "100.00", {{"NOSSONUMERO", 402}, {"CODIGOCAIXACONTA", 1341}});
    const TnArquivoRetornoTeste a{Leiautes()[8]};
    ASSERT_EQ(a.L.Leiaute, 19);
    const QString caminho =
        Gravar("caiu.ret", a.Inteiro({a.Titulo(401, a.Pago(100), "06"), a.Titulo(402, a.Pago(100), "06")}));

    TnDMConexao vitima;
    ConectarOutroDesktop(vitima, UrlBanco());
    QString mensagem;
    {
        TnConexaoAtual atual(vitima);
        QSqlQuery q = vitima.Executar(QStringLiteral("select pg_backend_pid()"));
        ASSERT_TRUE(q.next());
        const int pid = q.value(0).toInt();
        q = QSqlQuery();
        auto d = std::make_unique<TnItauInterrompido>();
        d->LinhasPorLote = 1;
        // The first line was posted in its chunk; the session ends before
        // the second is.
        d->aoLer = [pid] {
            auto& principal = TnDMConexao::Instance();
            principal.Executar(QStringLiteral("select pg_terminate_backend(?)"), {pid});
            for (int i = 0; i < 200; ++i) {
                QSqlQuery c = principal.Executar(QStringLiteral("select count(*) from pg_stat_activity where pid = ?"), {pid});
                if (c.next() && c.value(0).toInt() == 0) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        };
        mensagem = MensagemDe([&] { Ler(std::move(d), caminho); });
    }
    EXPECT_EQ(mensagem, "A conexão com o servidor do banco de dados foi perdida: nada foi gravado. Verifique a rede e o "
                        "servidor e repita a operação.");
    EXPECT_EQ(vitima.TransactionDepth(), 0);
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}
