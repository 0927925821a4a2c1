// Every bank return is taken whole or not at all, whatever its layout: a
// damaged file (a line cut or too long, a character lost or gained in the
// middle of a line or inside a number, a date or a fixed text, trimmed or
// not, the file saved again in UTF-8 in sequences of any length, the
// header, a trailer or a lot record missing, a record or NUL bytes after
// the file trailer, a record count or a sequence that does not match, a
// blank line where a record belongs, a segment T without its U, a
// liquidation that pays nothing or has no date) is refused naming its line
// and field, and nothing of it is posted; what a good file may carry
// (accents in the bank's code page, blank lines and a Ctrl-Z after the
// trailer, records trimmed of their blanks or longer only by blanks) reads
// as the file without it; a title paid twice never receives more than its
// value.
// Each layout of the layout table is run through the same files, built from
// its own positions; a layout added to the table is checked by adding its
// row here.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestBB240_U.h"
#include "remittance/TarvoRemDestCNAB240_U.h"
#include "remittance/TarvoRemDestCNAB400_U.h"
#include "remittance/TarvoRemDestITAU400_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nSchema.h"
#include <chrono>
#include <functional>
#include <thread>

using namespace apoio_remessa400;

namespace {

using TnCampos = std::vector<std::pair<int, QString>>;

// `n` zero-filled to `largura` digits.
QString Num(qint64 n, int largura) { return QString::number(n).rightJustified(largura, u'0'); }

// Segment T's bank account as FEBRABAN lays it out: agency 18-22 and its
// digit, account 24-35 and its digit (the cash accounts' 1234 / 98765-4).
const TnCampos kContaT{{18, "01234"}, {23, "0"}, {24, "000000098765"}, {36, "4"}};

// A return layout of the table, by its own positions: its number, its record
// length, the bank of its header, the liquidation occurrence its table lists
// (empty: it reads none and pays by the amount alone), where a line names
// title `n` by its our-number as the layout reads it (400: the detail; 240:
// segment T), the fields that name the file's cash account (of the detail or
// segment T, and of the header), where the payment date the layout reads
// starts (400: the detail, DDMMAA; 240: segment U, DDMMAAAA), the cash
// account of its receivables (0: 1000 + the bank) and, in a 240 layout,
// where segment T carries the title's due date, its value following it.
struct TnLeiauteRetornoTeste {
    int Leiaute;
    int Tamanho;
    const char* Banco;
    const char* Liquidacao;
    TnCampos (*Nosso)(int n);
    TnCampos Conta;
    TnCampos ContaCabecalho;
    int Data;
    int Caixa = 0;
    int Vencimento = 74;
};

const std::vector<TnLeiauteRetornoTeste>& Leiautes()
{
    static const std::vector<TnLeiauteRetornoTeste> l{
        {13, 400, "756", "06", [](int n) { return TnCampos{{63, Num(n, 11)}}; }, {{18, "1234"}, {23, "00098765"}}, {}, 111},
        {39, 400, "756", "06", [](int n) { return TnCampos{{76, Num(n, 6)}}; }, {}, {}, 296, 1237},
        {23, 400, "041", "06", [](int n) { return TnCampos{{63, Num(n, 10)}}; }, {}, {}, 111},
        {9, 400, "027", "", [](int n) { return TnCampos{{63, Num(n, 8)}}; }, {}, {}, 111},
        {15, 400, "237", "06", [](int n) { return TnCampos{{71, Num(n, 11)}}; }, {{25, "01234"}, {30, "0098765"}}, {}, 296},
        {16, 400, "091", "06", [](int n) { return TnCampos{{127, Num(n, 20)}}; },
         {{25, "01234"}, {30, "0000000098765"}}, {}, 111},
        {25, 400, "104", "21", [](int n) { return TnCampos{{65, Num(n, 8)}}; }, {}, {{27, "1234"}, {31, "98765"}, {36, "4"}},
         111},
        {24, 400, "104", "21", [](int n) { return TnCampos{{65, Num(n, 9)}}; }, {}, {{27, "1234"}, {31, "98765"}, {36, "4"}},
         111},
        {19, 400, "341", "06", [](int n) { return TnCampos{{63, Num(n, 8)}}; }, {}, {}, 111},
        {37, 400, "389", "06", [](int n) { return TnCampos{{67, Num(n, 10)}}; }, {{18, "1234"}, {22, "0098765"}}, {}, 111},
        {38, 400, "004", "06", [](int n) { return TnCampos{{63, Num(n, 7)}}; }, {{18, "1234"}, {24, "0098765"}}, {}, 111},
        {42, 400, "422", "06", [](int n) { return TnCampos{{127, Num(n, 9)}}; }, {}, {}, 296},
        {7, 400, "748", "06", [](int n) { return TnCampos{{50, Num(2 + n / 100000, 1)}, {51, Num(n % 100000, 5)}}; }, {}, {},
         111},
        {11, 400, "409", "", [](int n) { return TnCampos{{63, Num(n, 10)}, {73, "0"}}; }, {}, {}, 111},
        {41, 400, "136", "06", [](int n) { return TnCampos{{46, Num(n, 16)}}; }, {{18, "1234"}, {23, "00098765"}}, {}, 111},
        {31, 240, "085", "06", [](int n) { return TnCampos{{38, Num(n, 20)}}; }, kContaT, {}, 138},
        {26, 240, "756", "06", [](int n) { return TnCampos{{59, Num(n, 15)}}; }, kContaT, {}, 138},
        {33, 240, "756", "06", [](int n) { return TnCampos{{38, Num(n, 9)}}; }, kContaT, {}, 146},
        {40, 240, "001", "06", [](int n) { return TnCampos{{38, Num(n, 9)}}; }, kContaT, {}, 146},
        {1, 240, "001", "06", [](int n) { return TnCampos{{38, "3294860" + Num(n, 10)}}; }, kContaT, {}, 138},
        {3, 240, "104", "", [](int n) { return TnCampos{{49, Num(n, 8)}}; }, kContaT, {}, 138},
        {21, 240, "399", "06", [](int n) { return TnCampos{{43, Num(n, 5)}}; }, kContaT, {}, 138},
        {5, 240, "356", "06", [](int n) { return TnCampos{{45, Num(n, 13)}}; }, kContaT, {}, 146},
        {17, 240, "033", "06", [](int n) { return TnCampos{{41, Num(n, 12)}}; },
         {{18, "1234"}, {22, "0"}, {23, "000098765"}, {32, "4"}}, {}, 138, 0, 70},
        {50, 240, "136", "06", [](int n) { return TnCampos{{39, Num(n, 19)}}; }, kContaT, {}, 138},
    };
    return l;
}

// Where the detail (400) or segment T (240) of a layout carries the bank's
// fee, and its length (none: the layout reads no fee from the line).
std::pair<int, int> PosicaoTarifa(int leiaute)
{
    switch (leiaute) {
    case 13: case 41: return {182, 7};
    case 39: return {189, 13};
    case 23: case 25: case 19: case 38: case 7: return {176, 13};
    case 17: return {194, 15};
    case 31: case 26: case 33: case 40: case 1: case 3: case 21: case 5: case 50: return {199, 15};
    default: return {0, 0};
    }
}

// Where the detail of a CNAB 400 layout carries the date the bank credits
// the payment, apart from the payment date the layout reads, its length
// (6: DDMMAA; 8: AAAAMMDD) and its name (none: the layout has no such date).
struct TnCreditoTeste {
    int Inicio = 0, Tamanho = 6;
    const char* Nome = "data do crédito";
};
TnCreditoTeste PosicaoCredito(int leiaute)
{
    switch (leiaute) {
    case 19: return {296, 6, "data de crédito"};
    case 23: case 16: return {296};
    case 25: case 24: return {294};
    case 13: case 41: return {176};
    case 7: return {329, 8};
    default: return {0};
    }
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
    int Caixa() const { return L.Caixa ? L.Caixa : 1000 + Banco().toInt(); }

    // 400: the beneficiary code at 27-31 (Sicredi), the branch and account
    // at 101-112 (the SICOOB correspondent); 240: the branch and account at
    // 53-71 (BANCOOB, SICOOB, Unicred).
    QString Cabecalho() const
    {
        if (Lotes())
            return Linha(240, {{1, Banco() + "00000"}, {18, "2"}, {53, "01234"}, {58, "0"}, {59, "000000098765"}, {71, "4"}});
        TnCampos c{{1, "02RETORNO"}, {27, "12345"}, {77, Banco()}, {101, "1234"}, {106, "0098765"}};
        c.insert(c.end(), L.ContaCabecalho.begin(), L.ContaCabecalho.end());
        return Linha(400, c);
    }
    QString CabecalhoLote() const { return Linha(240, {{1, Banco() + "00011T01"}}); }
    QString TrailerLote() const { return Linha(240, {{1, Banco() + "00015"}}); }
    // The file trailer with its record count (400: its sequence when none
    // is given).
    QString Trailer(const QString& registros = QString()) const
    {
        if (Lotes()) return Linha(240, {{1, Banco() + "99999"}, {18, "000001"}, {24, registros}});
        return Linha(400, {{1, "9"}, {395, registros}});
    }
    // A title of our-number `nosso` paid `pago` (cents, 13 or 15 digits)
    // with the layout's liquidation on `data` (DDMMAA; 240: DDMMAAAA): one
    // detail, or a segment T and its U. The title's value is 100,00; a text
    // (the payer's name) precedes its amounts.
    QStringList Titulo(int nosso, const QString& pago, const QString& ocorrencia, const QString& data = QString(),
                       const QString& texto = QStringLiteral("SAO JOSE")) const
    {
        if (!Lotes()) {
            TnCampos c{{1, "1"}, {109, ocorrencia}, {111, "150324"}, {117, texto}, {153, "0000000010000"}, {254, pago}};
            c.insert(c.end(), L.Conta.begin(), L.Conta.end());
            const TnCampos n = L.Nosso(nosso);
            c.insert(c.end(), n.begin(), n.end());
            c.push_back({L.Data, data.isNull() ? QStringLiteral("150324") : data});
            return {Linha(400, c)};
        }
        TnCampos t{{1, Banco() + "00013"}, {9, "00001"}, {14, "T"}, {16, ocorrencia}, {58, "1"}, {L.Vencimento, "10032024"},
                   {L.Vencimento + 8, "000000000010000"}, {149, texto}, {194, QString(20, u'0')}};
        t.insert(t.end(), L.Conta.begin(), L.Conta.end());
        const TnCampos n = L.Nosso(nosso);
        t.insert(t.end(), n.begin(), n.end());
        TnCampos u{{1, Banco() + "00013"}, {9, "00002"}, {14, "U"}, {16, ocorrencia}, {18, QString(60, u'0')},
                   {78, pago}, {93, pago}, {108, QString(30, u'0')}, {138, "15032024"}, {146, "15032024"}};
        u.push_back({L.Data, data.isNull() ? QStringLiteral("15032024") : data});
        return {Linha(240, t), Linha(240, u)};
    }
    QString Pago(int reais) const
    {
        return QString::number(reais * 100).rightJustified(Lotes() ? 15 : 13, u'0');
    }
    QString Liquidacao() const { return *L.Liquidacao ? QString::fromLatin1(L.Liquidacao) : QStringLiteral("06"); }
    // The file: header (and lot header), the titles, (lot trailer and)
    // trailer; a CNAB 400 file numbers each record at 395-400.
    QStringList Inteiro(const QList<QStringList>& titulos, const QString& registros = QString()) const
    {
        QStringList l{Cabecalho()};
        if (Lotes()) l << CabecalhoLote();
        for (const QStringList& t : titulos) l << t;
        if (Lotes()) l << TrailerLote();
        l << Trailer(registros);
        if (!Lotes())
            for (int i = 0; i < l.size(); ++i)
                if (i + 1 < l.size() || registros.isNull()) l[i].replace(394, 6, Num(i + 1, 6));
        return l;
    }
};

class EstruturaRetornoTeste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        // The CEF 400 header names its beneficiary by the account and digit
        // at 31-36.
        for (int banco : {1, 4, 27, 33, 41, 85, 91, 104, 136, 237, 341, 356, 389, 399, 409, 422, 748, 756})
            Conta(1000 + banco, banco, 1234, 98765, {{"CODIGOCEDENTE", banco == 104 ? "987654" : "12345"}});
    }
    // The bytes of `linhas` in the bank's code page, each ended by `fim`
    // (the last too unless `ultimaSemFim`).
    static QByteArray Bytes(const QStringList& linhas, const QByteArray& fim = "\r\n", bool ultimaSemFim = false)
    {
        QByteArray bytes;
        for (int i = 0; i < linhas.size(); ++i) {
            bytes += larguraFixa::ParaWindows1252(linhas[i]);
            if (i + 1 < linhas.size() || !ultimaSemFim) bytes += fim;
        }
        return bytes;
    }
    // The same lines saved in UTF-8.
    static QByteArray Utf8(const QStringList& linhas) { return (linhas.join(QStringLiteral("\r\n")) + "\r\n").toUtf8(); }
    QString GravarBytes(const QString& nome, const QByteArray& bytes)
    {
        const QString c = Caminho(nome);
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return c;
    }
    // Writes `linhas` ended by `fim` (the last line too unless `ultimaSemFim`).
    QString Gravar(const QString& nome, const QStringList& linhas, const QByteArray& fim = "\r\n",
                   bool ultimaSemFim = false)
    {
        return GravarBytes(nome, Bytes(linhas, fim, ultimaSemFim));
    }
    void LerLeiaute(int leiaute, const QString& caminho)
    {
        auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(leiaute);
        TarvoValoresLeiautes400::EntregarRetorno(*d, [](const char*) { return QString(); });
        if (auto* bb = dynamic_cast<TTarvoRemDestBB240*>(d.get())) bb->ContCharConvenio = 7;
        Ler(std::move(d), caminho, {{"pTipoCobranca", "1"}});
    }
    // The receipts of a document as "value interest discount fee date",
    // one after the other.
    static std::string Recebimentos(const QString& dcto)
    {
        QStringList r;
        for (const QString& l : Recebidos(dcto)) r << l.section(u' ', 0, 4);
        return r.join(QStringLiteral(" | ")).toStdString();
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

// The tables a CNAB 400 layout reads its return by.
struct TnTabelas400 : TTarvoRemDestCNAB400 {
    static const larguraFixa::TnRegistroFixo* Tabela(const TTarvoRemDestCNAB400& d, QChar tipo)
    {
        if (tipo == u'0') return &(d.*&TnTabelas400::CabecalhoRetorno)();
        if (tipo == u'9') return &(d.*&TnTabelas400::TrailerRetorno)();
        return (d.*&TnTabelas400::DetalheRetorno)();
    }
};

// Where the run of text fields of `t` that ends right before the sequence
// (395) starts; 395 when a field of another kind ends at 394.
int InicioDoTextoFinal(const larguraFixa::TnRegistroFixo& t)
{
    int inicio = 395;
    for (bool achou = true; achou;) {
        achou = false;
        for (const larguraFixa::TnCampoFixo& c : t.Campos())
            if (c.Fim() == inicio - 1 &&
                (c.Tipo == larguraFixa::TnTipoCampo::Texto || c.Tipo == larguraFixa::TnTipoCampo::Brancos)) {
                inicio = c.Inicio;
                achou = true;
                break;
            }
    }
    return inicio;
}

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
        // A damaged file is refused: the line its refusal names and what
        // the refusal says of the field. Any other file reads as the
        // control, the good file: the title paid its 100,00 on 15/03/2024;
        // or, paid 50,00 then 100,00 by two lines, receives 50,00 and then
        // what was left open, the rest as interest.
        enum class TEsperado { Recusa, Controle, ParcialETotal };
        struct TCaso {
            const char* nome;
            QByteArray bytes;
            int linha = 0;
            QString trecho;
            TEsperado esperado = TEsperado::Recusa;
            TCaso(const char* n, const QStringList& linhas, int l, const char* t)
                : nome(n), bytes(Bytes(linhas)), linha(l), trecho(QString::fromUtf8(t))
            {
            }
            TCaso(const char* n, const QByteArray& b, int l, const QString& t) : nome(n), bytes(b), linha(l), trecho(t) {}
            TCaso(const char* n, const QByteArray& b, TEsperado e) : nome(n), bytes(b), esperado(e) {}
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
        // A character lost, or gained, in the middle of the line that
        // carries the paid amount, before it.
        const int linhaValor = linha(0, bs - 1);
        const int meio = t == 400 ? 200 : 50;
        QStringList perdido = a.Inteiro({bom});
        perdido[linhaValor - 1].remove(meio - 1, 1);
        QStringList ganho = a.Inteiro({bom});
        ganho[linhaValor - 1].insert(meio - 1, u'0');
        casos.push_back({"um caractere perdido antes de um valor", perdido, linhaValor,
                         t == 400 ? "corta o campo sequência (posições 395-400)" : "faltam posições no meio da linha"});
        // (240: the line, longer only by a blank, is taken, and the
        // character gained shows in the date it shifts.)
        casos.push_back({"um caractere a mais antes de um valor", ganho, linhaValor,
                         t == 400 ? "o que passa do registro não está em branco"
                                  : "campo data da ocorrência (posições 138-145)"});
        // The payer's name with accents before the amounts: in the bank's
        // code page as the control; saved again in UTF-8, with or without
        // its byte-order mark, refused at the first line that shows it.
        const QStringList acentos = a.Inteiro({a.Titulo(401, a.Pago(100), a.Liquidacao(), QString(), QStringLiteral("SÃO JOSÉ"))});
        const QString utf8 = QStringLiteral("não está na página de código de 8 bits do banco (Windows-1252)");
        casos.push_back({"UTF-8 com a marca de ordem de bytes", "\xEF\xBB\xBF" + Utf8(acentos), 1, utf8});
        casos.push_back({"UTF-8 sem a marca de ordem de bytes", Utf8(acentos), primeiro, utf8});
        casos.push_back({"acentos na página de código do banco", Bytes(acentos), TEsperado::Controle});
        // A liquidation without its date, the run giving none.
        const QString semData = QStringLiteral("(posições %1-%2) sem data na liquidação")
                                    .arg(l.Data)
                                    .arg(l.Data + (t == 400 ? 5 : 7));
        const int largData = t == 400 ? 6 : 8;
        casos.push_back({"liquidação com data zerada",
                         Bytes(a.Inteiro({a.Titulo(401, a.Pago(100), a.Liquidacao(), QString(largData, u'0'))})),
                         linhaValor, semData});
        casos.push_back({"liquidação com data em branco",
                         Bytes(a.Inteiro({a.Titulo(401, a.Pago(100), a.Liquidacao(), QString(largData, u' '))})),
                         linhaValor, semData});
        // What follows the trailer and is blank.
        casos.push_back({"Ctrl-Z depois do trailer", Bytes(a.Inteiro({bom})) + "\x1A", TEsperado::Controle});
        casos.push_back({"Ctrl-Z colado ao trailer", Bytes(a.Inteiro({bom}), "\r\n", true) + "\x1A", TEsperado::Controle});
        casos.push_back({"linhas em branco depois do trailer", Bytes(a.Inteiro({bom}) << QString(t, u' ') << QString()),
                         TEsperado::Controle});
        // Each kind of record the layout reads, trimmed of its blanks.
        const QList<QPair<int, QString>> tipos =
            a.Lotes() ? QList<QPair<int, QString>>{{8, "0"}, {8, "1"}, {8, "3T"}, {8, "3U"}, {8, "5"}, {8, "9"}}
                      : QList<QPair<int, QString>>{{1, "0"}, {1, "1"}, {1, "9"}};
        for (const auto& [posicao, tipo] : tipos) {
            QStringList aparado = a.Inteiro({bom});
            for (QString& linhaTipo : aparado) {
                const QString marca = linhaTipo.mid(posicao - 1, 1) + (tipo.size() > 1 ? linhaTipo.mid(13, 1) : QString());
                if (marca == tipo) {
                    while (linhaTipo.endsWith(u' ')) linhaTipo.chop(1);
                }
            }
            casos.push_back({"registro aparado", Bytes(aparado), TEsperado::Controle});
        }
        // A title paid in part and then in full by two lines of the file.
        casos.push_back({"liquidação parcial e depois a total",
                         Bytes(a.Inteiro({a.Titulo(401, a.Pago(50), a.Liquidacao()), bom})), TEsperado::ParcialETotal});
        if (!a.Lotes()) {
            // Every record numbered at 395-400 by its place in the file.
            QStringList foraDoLugar = a.Inteiro({bom});
            foraDoLugar[primeiro - 1].replace(394, 6, "000009");
            QStringList semSequencia = a.Inteiro({bom});
            semSequencia[primeiro - 1].replace(394, 6, "      ");
            casos.push_back({"sequência fora do lugar", foraDoLugar, primeiro,
                             "campo sequência (posições 395-400) diz '000009' e a linha é o registro 2 do arquivo"});
            casos.push_back({"registro sem sequência num arquivo numerado", semSequencia, primeiro,
                             "campo sequência (posições 395-400) em branco"});
        }
        // A character lost inside a field the layout reads, one of each
        // kind, with the line's blank end trimmed and not: a number (the
        // our-number, on the line that names the title), a date (the
        // payment date, on the line that carries the amount) and a fixed
        // text (400: the record's type at 1; 240: the lot number of segment
        // T at 4-7). The fields after it are shifted and the line is
        // refused: by its length where it ends in a blank; trimmed, by the
        // field a shifted field cuts or breaks (400: the record's sequence,
        // which ends the line either way, or the type, which becomes no
        // record's; 240: a field of the line named, save a lot number
        // lost, which makes the line a second header).
        struct TPerda {
            const char* nome;
            const char* aparado;
            int linha;
            int posicao;
            const char* trecho;
            const char* trechoAparado;
        };
        const char* sequencia = "campo sequência (posições 395-400)";
        const char* tipo400 = "campo identificação do registro (posições 1-1) traz ' ', que não é o tipo de nenhum registro";
        const TPerda perdas[] = {
            {"um caractere perdido num número", "um caractere perdido num número, linha aparada", primeiro,
             l.Nosso(401).front().first + 2, t == 400 ? sequencia : "faltam posições no meio da linha",
             t == 400 ? sequencia : "campo "},
            {"um caractere perdido numa data", "um caractere perdido numa data, linha aparada", linhaValor, l.Data + 2,
             t == 400 ? sequencia : "faltam posições no meio da linha", t == 400 ? sequencia : "campo "},
            {"um caractere perdido num texto fixo", "um caractere perdido num texto fixo, linha aparada", primeiro,
             t == 400 ? 1 : 5, t == 400 ? tipo400 : "faltam posições no meio da linha",
             t == 400 ? tipo400 : "um segundo header no arquivo"},
        };
        for (const TPerda& p : perdas)
            for (const bool aparar : {false, true}) {
                QStringList perda = a.Inteiro({bom});
                QString& linhaPerda = perda[p.linha - 1];
                linhaPerda.remove(p.posicao - 1, 1);
                if (aparar)
                    while (linhaPerda.endsWith(u' ')) linhaPerda.chop(1);
                casos.push_back({aparar ? p.aparado : p.nome, perda, p.linha, aparar ? p.trechoAparado : p.trecho});
            }
        // A character of three or of four bytes in UTF-8 in the header and
        // in the payer's name of a detail: the header, stretched as much
        // as the detail, makes neither acceptable.
        for (const QString& letra : {QStringLiteral("\u2019"), QStringLiteral("\U0001F600")}) {
            QStringList estirado = a.Inteiro({a.Titulo(401, a.Pago(100), a.Liquidacao(), QString(), "D" + letra + "AVILA")});
            estirado[0].replace(t == 400 ? 46 : 72, 8, "EMPRESA" + letra);
            casos.push_back({letra.size() == 1 ? "UTF-8 de três bytes no header e num detalhe"
                                               : "UTF-8 de quatro bytes no header e num detalhe",
                             Utf8(estirado), 1, utf8});
        }
        // Lines longer than their records only by blanks read as the file
        // without them.
        QStringList brancosAMais = a.Inteiro({bom});
        brancosAMais[primeiro - 1] += u' ';
        brancosAMais[linhaValor - 1] += QStringLiteral("   ");
        casos.push_back({"linhas mais longas só por brancos", Bytes(brancosAMais), TEsperado::Controle});
        if (!a.Lotes()) {
            // The same in a file that does not number its records.
            QStringList semNumeros = a.Inteiro({bom});
            for (QString& linhaSemNumero : semNumeros) linhaSemNumero.replace(394, 6, QString(6, u' '));
            semNumeros[primeiro - 1] += QStringLiteral("  ");
            casos.push_back({"linha mais longa só por brancos num arquivo sem sequência", Bytes(semNumeros),
                             TEsperado::Controle});
            // Its lines trimmed of their blank end, the sequence's
            // positions with it (what precedes them ends in what the
            // bank wrote at 394).
            QStringList aparadasSemNumeros = a.Inteiro({bom});
            for (QString& linhaSemNumero : aparadasSemNumeros) {
                linhaSemNumero.replace(393, 7, QStringLiteral("0      "));
                while (linhaSemNumero.endsWith(u' ')) linhaSemNumero.chop(1);
            }
            casos.push_back({"linhas aparadas num arquivo sem sequência", Bytes(aparadasSemNumeros), TEsperado::Controle});
            // Trimmed where the bank left blank the text it reserves
            // before the sequence: that text goes with the sequence.
            const auto destino = TarvoLeiautesRemessa::CriarDestinoRetorno(l.Leiaute);
            const auto* d400 = dynamic_cast<const TTarvoRemDestCNAB400*>(destino.get());
            ASSERT_NE(d400, nullptr) << l.Leiaute;
            QStringList aparadasNoTexto = a.Inteiro({bom});
            for (QString& linhaSemNumero : aparadasNoTexto) {
                const larguraFixa::TnRegistroFixo* tabela = TnTabelas400::Tabela(*d400, linhaSemNumero.at(0));
                ASSERT_NE(tabela, nullptr) << l.Leiaute;
                const int inicio = InicioDoTextoFinal(*tabela);
                linhaSemNumero.replace(394, 6, QString(6, u' '));
                // Trimmed into that text where it is blank and what
                // precedes it is written; else at 394, as above.
                if (inicio == 395 || !linhaSemNumero.mid(inicio - 1, 395 - inicio).trimmed().isEmpty() ||
                    linhaSemNumero.at(inicio - 2) == u' ')
                    linhaSemNumero[393] = u'0';
                while (linhaSemNumero.endsWith(u' ')) linhaSemNumero.chop(1);
            }
            casos.push_back({"linhas aparadas antes do texto em branco do banco num arquivo sem sequência",
                             Bytes(aparadasNoTexto), TEsperado::Controle});
        }
        // A Ctrl-Z on a line of its own before the records: no end of the
        // file, a line where a record belongs.
        QStringList ctrlZ = a.Inteiro({bom});
        ctrlZ.insert(primeiro - 1, QStringLiteral("\x1A"));
        casos.push_back({"Ctrl-Z numa linha no meio", ctrlZ, primeiro,
                         "a marca de fim de arquivo (Ctrl-Z) antes do trailer"});
        // NUL bytes after the trailer are no blanks: a record after it.
        const int aposTrailer = int(a.Inteiro({bom}).size()) + 1;
        const QString depoisDoTrailer = QStringLiteral("depois do trailer");
        casos.push_back({"NUL depois do trailer", Bytes(a.Inteiro({bom})) + QByteArray(1, '\0'), aposTrailer,
                         depoisDoTrailer});
        casos.push_back({"NUL e fim de linha depois do trailer", Bytes(a.Inteiro({bom})) + QByteArray("\0\r\n", 3),
                         aposTrailer, depoisDoTrailer});
        casos.push_back({"linha de NULs depois do trailer",
                         Bytes(a.Inteiro({bom})) + QByteArray(t, '\0') + QByteArray("\r\n"), aposTrailer,
                         depoisDoTrailer});
        if (!a.Lotes()) {
            // The trailer that lost a character in the middle: its count,
            // shifted, is cut by the line's end.
            QStringList trailerPerdido = a.Inteiro({bom});
            trailerPerdido.last().remove(199, 1);
            casos.push_back({"trailer com um caractere perdido no meio", trailerPerdido, int(trailerPerdido.size()),
                             "campo quantidade de registros (posições 395-400)"});
        }
        for (const TCaso& c : casos) {
            SCOPED_TRACE(QStringLiteral("leiaute %1: %2").arg(l.Leiaute).arg(QString::fromUtf8(c.nome)).toStdString());
            Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
            const QString nome = QStringLiteral("dano_%1.ret").arg(l.Leiaute);
            const QString mensagem = MensagemDe([&] { LerLeiaute(l.Leiaute, GravarBytes(nome, c.bytes)); });
            switch (c.esperado) {
            case TEsperado::Recusa:
                EXPECT_TRUE(mensagem.startsWith(QStringLiteral("%1, linha %2:").arg(nome).arg(c.linha))) << mensagem.toStdString();
                EXPECT_TRUE(mensagem.contains(c.trecho)) << mensagem.toStdString();
                EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
                break;
            case TEsperado::Controle:
                EXPECT_EQ(mensagem.toStdString(), "<nada foi lançado>");
                EXPECT_EQ(Recebimentos("401"), "100.00 0.00 0.00 0.00 15/03/2024")
                    << m_mensagens.join("\n").toStdString();
                break;
            case TEsperado::ParcialETotal:
                EXPECT_EQ(mensagem.toStdString(), "<nada foi lançado>");
                EXPECT_EQ(Recebimentos("401"), "50.00 0.00 0.00 0.00 15/03/2024 | 50.00 50.00 0.00 0.00 15/03/2024")
                    << m_mensagens.join("\n").toStdString();
                EXPECT_TRUE(m_mensagens.contains(
                    QStringLiteral("%1, linha %2: a liquidação do documento 401 repete a da linha %3; o título tinha "
                                   "50,00 em aberto, e esta linha recebe 50,00 e 50,00 de juros.")
                        .arg(nome)
                        .arg(linha(1, 0))
                        .arg(primeiro)))
                    << m_mensagens.join("\n").toStdString();
                break;
            }
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
        }
    }
}

// Every line of a file is a bank event of its own, in every layout: two
// liquidations of one title in one file, equal or not, are both payments
// (what passes what the title has open is interest), a chunk per line or
// the file in one; a title partly received by an earlier file is paid off
// by a later one, on the same day too (the receipt stored before is not
// taken for the new line); a file read again adds nothing and says so for
// each line; a title with nothing open is said, not posted.
TEST_F(EstruturaRetornoTeste, CadaLinhaUmEventoDoBancoEmTodoLeiaute)
{
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        const TnArquivoRetornoTeste a{l};
        const int antes = a.Lotes() ? 2 : 1;
        const int bs = a.Lotes() ? 2 : 1;
        // The file line of the file's title `j`.
        auto linha = [&](int j) { return antes + j * bs + 1; };
        // Title 401 paid `reais` on 15/03/2024 (or on `data`).
        auto pago = [&](int reais, const QString& data = QString()) {
            return a.Titulo(401, a.Pago(reais), a.Liquidacao(), data);
        };
        const QString dia20 = a.Lotes() ? QStringLiteral("20032024") : QStringLiteral("200324");
        const char* r30 = "30.00 0.00 0.00 0.00 15/03/2024";
        const char* r50 = "50.00 0.00 0.00 0.00 15/03/2024";
        struct TLeitura {
            QByteArray bytes;
            QString recebimentos;  // of 401 after the reading, " | " between receipts
            QList<int> status;     // of the rows of 401
            QStringList mensagens; // among the reading's messages
            std::function<void()> antes = {};  // done before the reading (by hand)
            QVariantMap extra = {};            // parameters of the run
        };
        struct TCaso {
            const char* nome;
            std::vector<TLeitura> leituras;
            const char* antes = nullptr;  // a receipt stored first: "value date"
            int statusFinal = 3;
            bool tambemPorLinha = true;   // also read a chunk per line
            int origem = 1;               // of the receipt stored first
        };
        const QString nome = QStringLiteral("evento_%1.ret").arg(l.Leiaute);
        auto repete = [&](int j, int primeira, const char* aberto, const char* recebe, const char* juros) {
            return QStringLiteral("%1, linha %2: a liquidação do documento 401 repete a da linha %3; o título tinha %4 "
                                  "em aberto, e esta linha recebe %5 e %6 de juros.")
                .arg(nome)
                .arg(linha(j))
                .arg(linha(primeira))
                .arg(QString::fromLatin1(aberto), QString::fromLatin1(recebe), QString::fromLatin1(juros));
        };
        const QByteArray tres = Bytes(a.Inteiro({pago(30), pago(30), pago(50)}));
        const QString recebidosTres = QStringLiteral("%1 | %1 | 40.00 10.00 0.00 0.00 15/03/2024").arg(r30);
        const QStringList mensagensTres{repete(1, 0, "70,00", "30,00", "0,00"), repete(2, 0, "40,00", "40,00", "10,00")};
        const QByteArray duas = Bytes(a.Inteiro({pago(50), pago(50)}));
        const QString recebidosDuas = QStringLiteral("%1 | %1").arg(r50);
        const QByteArray depois = Bytes(a.Inteiro({pago(70, dia20)}));
        const QString recebidosDepois = QStringLiteral("%1 | 70.00 0.00 0.00 0.00 20/03/2024").arg(r30);
        const int p = TTarvoDMRemessa::stPostar, e = TTarvoDMRemessa::stRecebimentoExiste,
                  n = TTarvoDMRemessa::stNaoAberta;
        // Line `j` taken for a receipt of `valor` on 15/03 stored before.
        auto recebida = [&](int j, const char* valor) {
            return QStringLiteral("%1, linha %2: a liquidação do documento 401 já foi recebida (o recebimento de %3 em "
                                  "15/03/2024 está gravado); não foi baixada de novo.")
                .arg(nome)
                .arg(linha(j))
                .arg(QString::fromLatin1(valor));
        };
        // A receipt deleted by hand (the receivable partly received again),
        // the title's value corrected.
        auto apagar = [](int seq) {
            return [seq] {
                nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA where CODIGOESCRIT = 1 and "
                                                     "NUMERODCTOCR = '401' and SEQCR = ?"),
                                      {seq});
                nDMConexao().Executar(QStringLiteral("update CONTARECEBER set STATUSCR = 2 where NUMERODCTOCR = '401'"));
                // Its bank line went with it.
                EXPECT_EQ(Contar("LINHARETORNO", "NUMERODCTOCR = '401'"), 2);
                EXPECT_EQ(Contar("LINHARETORNO", "NUMERODCTOCR = '401' and SEQCR = ?", {seq}), 0);
            };
        };
        auto corrigir = [] {
            nDMConexao().Executar(
                QStringLiteral("update CONTARECEBER set VALORCR = 120, STATUSCR = 2 where NUMERODCTOCR = '401'"));
        };
        const char* r40 = "40.00 10.00 0.00 0.00 15/03/2024";
        const QString recebidaEm = QStringLiteral("%1, linha %2: a liquidação do documento 401 já foi recebida (o "
                                                  "recebimento de 40,00 em 20/03/2024 está gravado); não foi baixada de "
                                                  "novo.")
                                       .arg(nome)
                                       .arg(linha(0));
        // Title 401 paid 100,00 with a fee of 1,50, where the layout reads one.
        QStringList comTarifa = pago(100);
        if (const auto [posicao, largura] = PosicaoTarifa(l.Leiaute); posicao)
            comTarifa[0].replace(posicao - 1, largura, QStringLiteral("150").rightJustified(largura, u'0'));
        const QString naoAberto = QStringLiteral("%1, linha %2: o documento 401 não está em aberto (já recebido: o "
                                                 "recebimento de 100,00 em 15/03/2024 está gravado); a liquidação de "
                                                 "100,00 não foi baixada.")
                                      .arg(nome)
                                      .arg(linha(0));
        const QByteArray cinquenta = Bytes(a.Inteiro({pago(50)}));
        const QByteArray sessenta = Bytes(a.Inteiro({pago(60)}));
        const QString recebidosSessenta = QStringLiteral("%1 | 50.00 10.00 0.00 0.00 15/03/2024").arg(r50);
        std::vector<TCaso> casos{
            {"30 + 30 + 50 num dia", {{tres, recebidosTres, {p, p, p}, mensagensTres}}},
            {"50 + 50 num dia", {{duas, recebidosDuas, {p, p}, {repete(1, 0, "50,00", "50,00", "0,00")}}}},
            {"30 + 30 + 50 lido de novo",
             {{tres, recebidosTres, {p, p, p}, {}},
              {tres, recebidosTres, {e, e, e}, {recebida(0, "30,00"), recebida(1, "30,00"), recebida(2, "40,00")}}}},
            {"50 + 50 lido de novo",
             {{duas, recebidosDuas, {p, p}, {}}, {duas, recebidosDuas, {e, e}, {recebida(0, "50,00"), recebida(1, "50,00")}}}},
            {"parcial num arquivo, o resto e juros no mesmo dia noutro arquivo, cada um lido de novo",
             {{cinquenta, QString::fromLatin1(r50), {p}, {}},
              {sessenta, recebidosSessenta, {p}, {}},
              {sessenta, recebidosSessenta, {e}, {recebida(0, "50,00")}},
              {cinquenta, recebidosSessenta, {e}, {recebida(0, "50,00")}}}},
            {"parcial num arquivo, o resto e um centavo no mesmo dia noutro arquivo",
             {{cinquenta, QString::fromLatin1(r50), {p}, {}},
              {Bytes(a.Inteiro(
                   {a.Titulo(401, QString::number(5001).rightJustified(a.Lotes() ? 15 : 13, u'0'), a.Liquidacao())})),
               QStringLiteral("%1 | 50.00 0.01 0.00 0.00 15/03/2024").arg(r50),
               {p},
               {}}}},
            {"parcial num arquivo, o resto no seguinte, lido de novo",
             {{Bytes(a.Inteiro({pago(30)})), QString::fromLatin1(r30), {p}, {}},
              {depois, recebidosDepois, {p}, {}},
              {depois, recebidosDepois, {e}, {}}}},
            {"parcial num arquivo, mais que o resto no seguinte",
             {{Bytes(a.Inteiro({pago(30)})), QString::fromLatin1(r30), {p}, {}},
              {Bytes(a.Inteiro({pago(100, dia20)})),
               QStringLiteral("%1 | 70.00 30.00 0.00 0.00 20/03/2024").arg(r30),
               {p},
               {}}}},
            {"recebimento anterior e o resto no mesmo dia",
             {{Bytes(a.Inteiro({pago(70)})), QStringLiteral("30.00 0.00 0.00 0.00 15/03/2024 | 70.00 0.00 0.00 0.00 15/03/2024"),
               {p}, {}}},
             "30.00 15/03/2024"},
            {"título já recebido",
             {{Bytes(a.Inteiro({pago(100, dia20)})),
               QStringLiteral("100.00 0.00 0.00 0.00 15/03/2024"),
               {n},
               {naoAberto}}},
             "100.00 15/03/2024"},
            // The file read again after each of its receipts is deleted in
            // turn: only that receipt comes back, against what is open.
            {"30 + 30 + 50, o primeiro recebimento apagado, lido de novo",
             {{tres, recebidosTres, {p, p, p}, {}},
              {tres, QStringLiteral("%1 | %2 | %1").arg(r30, r40), {p, e, e},
               {recebida(1, "30,00"), recebida(2, "40,00")}, apagar(1)}},
             nullptr, 3, false},
            {"30 + 30 + 50, o segundo recebimento apagado, lido de novo",
             {{tres, recebidosTres, {p, p, p}, {}},
              {tres, QStringLiteral("%1 | %2 | %1").arg(r30, r40), {e, p, e},
               {recebida(0, "30,00"), recebida(2, "40,00")}, apagar(2)}}},
            {"30 + 30 + 50, o terceiro recebimento apagado, lido de novo",
             {{tres, recebidosTres, {p, p, p}, {}},
              {tres, recebidosTres, {e, e, p}, {recebida(0, "30,00"), repete(2, 0, "40,00", "40,00", "10,00")},
               apagar(3)}},
             nullptr, 3, false},
            // Nor the value of the title corrected, nor the date of the run
            // makes a line stored before a new one.
            {"30 + 30 + 50, o valor do título corrigido, lido de novo",
             {{tres, recebidosTres, {p, p, p}, {}},
              {tres, recebidosTres, {e, e, e}, {recebida(0, "30,00"), recebida(1, "30,00"), recebida(2, "40,00")},
               corrigir}},
             nullptr, 2, false},
            {"lido com uma data de baixa, com outra e sem nenhuma",
             {{Bytes(a.Inteiro({pago(40)})), QStringLiteral("40.00 0.00 0.00 0.00 20/03/2024"), {p}, {}, {},
               {{"pDataBaixa", QDate(2024, 3, 20)}}},
              {Bytes(a.Inteiro({pago(40)})), QStringLiteral("40.00 0.00 0.00 0.00 20/03/2024"), {e}, {recebidaEm}, {},
               {{"pDataBaixa", QDate(2024, 3, 21)}}},
              {Bytes(a.Inteiro({pago(40)})), QStringLiteral("40.00 0.00 0.00 0.00 20/03/2024"), {e}, {recebidaEm}}},
             nullptr, 2, false},
            // Received in full at the counter, then liquidated by the bank
            // with a fee: listed, nothing booked (on the counter's own day
            // and amount too: a receipt keyed at the counter is no bank
            // line).
            {"recebido no balcão e liquidado pelo banco com tarifa",
             {{Bytes(a.Inteiro({comTarifa})), QStringLiteral("100.00 0.00 0.00 0.00 12/03/2024"), {n},
               {QString(naoAberto).replace(QStringLiteral("15/03/2024"), QStringLiteral("12/03/2024"))}, {},
               {{"pImportarTarifa", "1"}}}},
             "100.00 12/03/2024", 3, false},
            {"recebido no balcão no dia e liquidado pelo banco com tarifa",
             {{Bytes(a.Inteiro({comTarifa})), QStringLiteral("100.00 0.00 0.00 0.00 15/03/2024"), {n}, {naoAberto}, {},
               {{"pImportarTarifa", "1"}}}},
             "100.00 15/03/2024", 3, false},
        };
        // 30,00 received with no bank line stored beside it, then the file
        // with that payment: keyed by hand or at the counter (origin 1, 2),
        // the line is posted beside it; written by a program (origin 3, as
        // a return of the earlier version marked its receipts), the line is
        // the receipt's.
        for (const int origem : {1, 2})
            casos.push_back({"30 recebidos à mão em 15/03, depois o arquivo com os 30",
                             {{Bytes(a.Inteiro({pago(30)})), QStringLiteral("%1 | %1").arg(r30), {p}, {}}},
                             "30.00 15/03/2024", 2, false, origem});
        casos.push_back({"30 recebidos por um retorno anterior em 15/03, depois o arquivo com os 30",
                         {{Bytes(a.Inteiro({pago(30)})), QString::fromLatin1(r30), {e}, {recebida(0, "30,00")}}},
                         "30.00 15/03/2024", 2, false, 3});
        for (const TCaso& c : casos) {
            for (const int porLote : {5000, 1}) {
                if (porLote == 1 && !c.tambemPorLinha) continue;
                SCOPED_TRACE(QStringLiteral("leiaute %1: %2, %3 por lote")
                                 .arg(l.Leiaute)
                                 .arg(QString::fromUtf8(c.nome))
                                 .arg(porLote)
                                 .toStdString());
                Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
                if (c.antes) {
                    // Received at the counter before any file.
                    const QStringList v = QString::fromLatin1(c.antes).split(u' ');
                    Inserir("CONTARECEBIDA",
                            {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "401"}, {"SEQCR", 1}, {"DATARCTOCR",
                              QDate::fromString(v[1], "dd/MM/yyyy")}, {"VALORRCTOCR", v[0]}, {"MULTARCTOCR", "0"},
                             {"JURORCTOCR", "0"}, {"DESCONTORCTOCR", "0"}, {"VALORTARIFA", "0"}, {"VALORDEVOLVER", "0"},
                             {"CODIGOCAIXACONTA", a.Caixa()}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", c.origem}});
                    nDMConexao().Executar(QStringLiteral("update CONTARECEBER set STATUSCR = ? where NUMERODCTOCR = '401'"),
                                          {v[0] == u"100.00" ? 3 : 2});
                }
                for (size_t i = 0; i < c.leituras.size(); ++i) {
                    SCOPED_TRACE(i + 1);
                    const TLeitura& t = c.leituras[i];
                    auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(l.Leiaute);
                    TarvoValoresLeiautes400::EntregarRetorno(*d, [](const char*) { return QString(); });
                    if (auto* bb = dynamic_cast<TTarvoRemDestBB240*>(d.get())) bb->ContCharConvenio = 7;
                    if (auto* d240 = dynamic_cast<TTarvoRemDestCNAB240*>(d.get())) d240->LinhasPorLote = porLote;
                    if (auto* d400 = dynamic_cast<TTarvoRemDestCNAB400*>(d.get())) d400->LinhasPorLote = porLote;
                    TnDestinoRem* destino = d.get();
                    const QString caminho = GravarBytes(nome, t.bytes);
                    if (t.antes) t.antes();
                    QVariantMap parametros{{"pTipoCobranca", "1"}};
                    parametros.insert(t.extra);
                    EXPECT_EQ(MensagemDe([&] { Ler(std::move(d), caminho, parametros); }), "<nada foi lançado>");
                    EXPECT_EQ(Recebimentos("401"), t.recebimentos.toStdString()) << m_mensagens.join("\n").toStdString();
                    EXPECT_EQ(Status(*destino), t.status) << m_mensagens.join("\n").toStdString();
                    for (const QString& m : t.mensagens)
                        EXPECT_TRUE(m_mensagens.contains(m)) << m.toStdString() << "\n" << m_mensagens.join("\n").toStdString();
                }
                QSqlQuery q = nDMConexao().Executar(QStringLiteral("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '401'"));
                ASSERT_TRUE(q.next());
                EXPECT_EQ(q.value(0).toInt(), c.statusFinal);
                q = QSqlQuery();
                nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
                nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
            }
        }
    }
}

// Receipts of returns read before the bank lines were kept, in every
// layout: the database as that version left it (the receipts of a file
// read, no line stored beside them), then brought up to date by its schema
// step. The same file read again posts nothing; a new file posts once, and
// read again nothing more.
TEST_F(EstruturaRetornoTeste, RecebimentosDeRetornosAnterioresReconhecidos)
{
    QFile arquivo(QStringLiteral(":/schema/suite/060_linha_retorno_anterior.sql"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QStringList passo =
        TnSchema::Comandos(QString::fromUtf8(arquivo.readAll()), nDMConexao().TipoBanco());
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        SCOPED_TRACE(l.Leiaute);
        const TnArquivoRetornoTeste a{l};
        const QString dia20 = a.Lotes() ? QStringLiteral("20032024") : QStringLiteral("200324");
        const QString primeiro = Gravar(QStringLiteral("anterior.ret"),
                                        a.Inteiro({a.Titulo(401, a.Pago(30), a.Liquidacao()),
                                                   a.Titulo(401, a.Pago(30), a.Liquidacao())}));
        Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
        const std::string dois = "30.00 0.00 0.00 0.00 15/03/2024 | 30.00 0.00 0.00 0.00 15/03/2024";
        LerLeiaute(l.Leiaute, primeiro);
        ASSERT_EQ(Recebimentos("401"), dois) << m_mensagens.join("\n").toStdString();
        // As the earlier version left it, then the step.
        nDMConexao().Executar(QStringLiteral("delete from LINHARETORNO"));
        for (const QString& c : passo) nDMConexao().Executar(c);
        EXPECT_EQ(Contar("LINHARETORNO", "ORDEMLINHA is null and NOSSONUMERO = 401"), 2);

        LerLeiaute(l.Leiaute, primeiro);
        EXPECT_EQ(Recebimentos("401"), dois) << m_mensagens.join("\n").toStdString();
        {
            // Read again with a date given: its receipts are dated by the
            // bank's payment date.
            auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(l.Leiaute);
            TarvoValoresLeiautes400::EntregarRetorno(*d, [](const char*) { return QString(); });
            if (auto* bb = dynamic_cast<TTarvoRemDestBB240*>(d.get())) bb->ContCharConvenio = 7;
            Ler(std::move(d), primeiro, {{"pTipoCobranca", "1"}, {"pDataBaixa", QDate(2024, 3, 25)}});
            EXPECT_EQ(Recebimentos("401"), dois) << m_mensagens.join("\n").toStdString();
        }
        const QString novo =
            Gravar(QStringLiteral("novo.ret"), a.Inteiro({a.Titulo(401, a.Pago(40), a.Liquidacao(), dia20)}));
        for (int vez = 0; vez < 2; ++vez) {
            LerLeiaute(l.Leiaute, novo);
            EXPECT_EQ(Recebimentos("401"), dois + " | 40.00 0.00 0.00 0.00 20/03/2024") << m_mensagens.join("\n").toStdString();
        }
        LerLeiaute(l.Leiaute, primeiro);
        EXPECT_EQ(Recebimentos("401"), dois + " | 40.00 0.00 0.00 0.00 20/03/2024") << m_mensagens.join("\n").toStdString();
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
    }
}

// The same receipts, written by a run given a date of its own (the receipt
// dated by the run, not by the bank), in every layout: the file read again
// under another date, or none, posts nothing; a later payment of the same
// amount posts once, and read again nothing more.
TEST_F(EstruturaRetornoTeste, RecebimentosDeRetornosAnterioresComDataDaBaixa)
{
    QFile arquivo(QStringLiteral(":/schema/suite/060_linha_retorno_anterior.sql"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QStringList passo =
        TnSchema::Comandos(QString::fromUtf8(arquivo.readAll()), nDMConexao().TipoBanco());
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        SCOPED_TRACE(l.Leiaute);
        const TnArquivoRetornoTeste a{l};
        auto ler = [&](const QString& caminho, const QDate& baixa) {
            auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(l.Leiaute);
            TarvoValoresLeiautes400::EntregarRetorno(*d, [](const char*) { return QString(); });
            if (auto* bb = dynamic_cast<TTarvoRemDestBB240*>(d.get())) bb->ContCharConvenio = 7;
            QVariantMap parametros{{"pTipoCobranca", "1"}};
            if (baixa.isValid()) parametros.insert(QStringLiteral("pDataBaixa"), baixa);
            Ler(std::move(d), caminho, parametros);
        };
        // 30,00 paid on 15/03, read on 22/03 with that date given.
        const QString primeiro =
            Gravar(QStringLiteral("anterior.ret"), a.Inteiro({a.Titulo(401, a.Pago(30), a.Liquidacao())}));
        Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
        ler(primeiro, QDate(2024, 3, 22));
        const std::string um = "30.00 0.00 0.00 0.00 22/03/2024";
        ASSERT_EQ(Recebimentos("401"), um) << m_mensagens.join("\n").toStdString();
        // As the earlier version left it, then the step.
        nDMConexao().Executar(QStringLiteral("delete from LINHARETORNO"));
        nDMConexao().Executar(QStringLiteral("update CONTARECEBIDA set DATAHORALCTO = ?"),
                              {QDateTime(QDate(2024, 3, 22), QTime(10, 0))});
        for (const QString& c : passo) nDMConexao().Executar(c);

        for (const QDate& baixa : {QDate(2024, 3, 25), QDate()}) {
            SCOPED_TRACE(baixa.toString().toStdString());
            ler(primeiro, baixa);
            EXPECT_EQ(Recebimentos("401"), um) << m_mensagens.join("\n").toStdString();
        }
        // 30,00 more paid on 24/03, after that receipt was written.
        const QString novo = Gravar(
            QStringLiteral("novo.ret"),
            a.Inteiro({a.Titulo(401, a.Pago(30), a.Liquidacao(),
                                QDate(2024, 3, 24).toString(a.Lotes() ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy")))}));
        const std::string dois = um + " | 30.00 0.00 0.00 0.00 24/03/2024";
        for (int vez = 0; vez < 2; ++vez) {
            ler(novo, QDate());
            EXPECT_EQ(Recebimentos("401"), dois) << m_mensagens.join("\n").toStdString();
        }
        ler(primeiro, QDate(2024, 3, 26));
        EXPECT_EQ(Recebimentos("401"), dois) << m_mensagens.join("\n").toStdString();
        nDMConexao().Executar(QStringLiteral("delete from LINHARETORNO"));
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
    }
}

// Receipts of an earlier version's return (no line kept), written on 21/03,
// against a new file generated on 20/03, in every layout: a line paid on
// 18/03 is another payment than a receipt dated 15/03 (posted; listed on a
// title with nothing open, naming that receipt); a receipt of 100,00 and
// 10,00 of interest is the line paying 110,00 after the title's value was
// corrected to 120,00 (nothing posted, with or without a run date).
TEST_F(EstruturaRetornoTeste, RecebimentoAnteriorSoRespondePeloMesmoPagamento)
{
    QFile arquivo(QStringLiteral(":/schema/suite/060_linha_retorno_anterior.sql"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QStringList passo = TnSchema::Comandos(QString::fromUtf8(arquivo.readAll()), nDMConexao().TipoBanco());
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        SCOPED_TRACE(l.Leiaute);
        const TnArquivoRetornoTeste a{l};
        const bool lotes = a.Lotes();
        auto dia = [&](int d) { return QDate(2024, 3, d).toString(lotes ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy")); };
        // Generated on 20/03.
        auto gravar = [&](const QString& nome, const QStringList& titulo) {
            QStringList linhas = a.Inteiro({titulo});
            if (lotes) linhas[0].replace(143, 8, QStringLiteral("20032024"));
            else if (l.Leiaute == 7) linhas[0].replace(94, 8, QStringLiteral("20240320"));
            else linhas[0].replace(94, 6, QStringLiteral("200324"));
            return GravarBytes(nome, Bytes(linhas));
        };
        auto ler = [&](const QString& caminho, const QDate& baixa) {
            auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(l.Leiaute);
            TarvoValoresLeiautes400::EntregarRetorno(*d, [](const char*) { return QString(); });
            if (auto* bb = dynamic_cast<TTarvoRemDestBB240*>(d.get())) bb->ContCharConvenio = 7;
            QVariantMap parametros{{"pTipoCobranca", "1"}};
            if (baixa.isValid()) parametros.insert(QStringLiteral("pDataBaixa"), baixa);
            Ler(std::move(d), caminho, parametros);
        };
        // The earlier version's receipt of a line paying `reais` on day
        // `paga` (read with no run date), written on 21/03, then the step.
        auto anterior = [&](int reais, int paga) {
            ler(gravar(QStringLiteral("anterior.ret"), a.Titulo(401, a.Pago(reais), a.Liquidacao(), dia(paga))), QDate());
            nDMConexao().Executar(QStringLiteral("delete from LINHARETORNO"));
            nDMConexao().Executar(QStringLiteral("update CONTARECEBIDA set DATAHORALCTO = ?, ORIGEMDADO = 3"),
                                  {QDateTime(QDate(2024, 3, 21), QTime(10, 0))});
            for (const QString& c : passo) nDMConexao().Executar(c);
        };
        auto limpar = [] {
            nDMConexao().Executar(QStringLiteral("delete from LINHARETORNO"));
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
        };
        {
            SCOPED_TRACE("50 em 15/03, depois 50 pagos em 18/03");
            Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
            anterior(50, 15);
            const QString novo = gravar(QStringLiteral("segunda.ret"), a.Titulo(401, a.Pago(50), a.Liquidacao(), dia(18)));
            for (int vez = 0; vez < 2; ++vez) {
                ler(novo, QDate());
                EXPECT_EQ(Recebimentos("401"), "50.00 0.00 0.00 0.00 15/03/2024 | 50.00 0.00 0.00 0.00 18/03/2024")
                    << m_mensagens.join("\n").toStdString();
            }
            limpar();
        }
        {
            SCOPED_TRACE("100 em 15/03, depois 100 pagos de novo em 18/03");
            Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
            anterior(100, 15);
            ler(gravar(QStringLiteral("dobro.ret"), a.Titulo(401, a.Pago(100), a.Liquidacao(), dia(18))), QDate());
            EXPECT_EQ(Recebimentos("401"), "100.00 0.00 0.00 0.00 15/03/2024") << m_mensagens.join("\n").toStdString();
            EXPECT_TRUE(m_mensagens.join(u'\n').contains(
                QStringLiteral("o documento 401 não está em aberto (já recebido: o recebimento de 100,00 em 15/03/2024 "
                               "está gravado); a liquidação de 100,00 não foi baixada.")))
                << m_mensagens.join("\n").toStdString();
            limpar();
        }
        {
            SCOPED_TRACE("100 + 10 de juros em 18/03, valor corrigido para 120");
            Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
            anterior(110, 18);
            // (As the layout books it: 100,00 and 10,00 of interest, or
            // 110,00 where the layout books what was paid.)
            const std::string antes = Recebimentos("401");
            ASSERT_TRUE(antes == "100.00 10.00 0.00 0.00 18/03/2024" || antes == "110.00 0.00 0.00 0.00 18/03/2024")
                << antes << "\n" << m_mensagens.join("\n").toStdString();
            nDMConexao().Executar(QStringLiteral("update CONTARECEBER set VALORCR = 120, STATUSCR = 2"));
            const QString mesmo = gravar(QStringLiteral("corrigido.ret"), a.Titulo(401, a.Pago(110), a.Liquidacao(), dia(18)));
            for (const QDate& baixa : {QDate(), QDate(2024, 3, 25)}) {
                ler(mesmo, baixa);
                EXPECT_EQ(Recebimentos("401"), antes) << m_mensagens.join("\n").toStdString();
            }
            limpar();
        }
    }
}

// The dates of a line against the file's own: a payment (or occurrence)
// date after the header's generation date, a credit date more than 30
// days after it, or a payment date before the title's issue date is
// refused naming file, line and field, in every layout whose header
// carries the date; a credit within the float is taken.
TEST_F(EstruturaRetornoTeste, DatasForaDoArquivoRecusadasEmTodoLeiaute)
{
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        const TnArquivoRetornoTeste a{l};
        const bool lotes = a.Lotes();
        // The header generated on 15/03/2024 (Sicredi 400: AAAAMMDD at 95-102).
        auto arquivo = [&](const QStringList& titulo, const QString& geracao = QString()) {
            QStringList linhas = a.Inteiro({titulo});
            if (lotes) linhas[0].replace(143, 8, QStringLiteral("15032024"));
            else if (l.Leiaute == 7) linhas[0].replace(94, 8, geracao.isNull() ? QStringLiteral("20240315") : geracao);
            else linhas[0].replace(94, 6, QStringLiteral("150324"));
            return Bytes(linhas);
        };
        auto data = [&](const QDate& d) { return d.toString(lotes ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy")); };
        const int linhaValor = lotes ? 4 : 2;
        const QString campo = QStringLiteral("(posições %1-%2) traz ").arg(l.Data).arg(l.Data + (lotes ? 7 : 5));
        struct TCaso {
            const char* nome;
            QByteArray bytes;
            QString trecho;  // empty: posted on `recebido`
            QDate recebido;
        };
        std::vector<TCaso> casos{
            {"pago no dia da geração", arquivo(a.Titulo(401, a.Pago(100), a.Liquidacao())), QString(), QDate(2024, 3, 15)},
            {"pago um ano depois da geração",
             arquivo(a.Titulo(401, a.Pago(100), a.Liquidacao(), data(QDate(2025, 3, 15)))),
             campo + QStringLiteral("15/03/2025, "), {}},
            {"pago antes da emissão do título",
             arquivo(a.Titulo(401, a.Pago(100), a.Liquidacao(), data(QDate(2024, 1, 31)))),
             campo + QStringLiteral("31/01/2024, antes da emissão do documento 401 (01/02/2024)"), {}},
        };
        if (lotes) {
            // The credit date at 146 of segment U, the payment's at 138.
            auto credito = [&](const QDate& d) {
                QStringList t = a.Titulo(401, a.Pago(100), a.Liquidacao());
                t[1].replace(145, 8, d.toString(QStringLiteral("ddMMyyyy")));
                if (l.Data == 138) t[1].replace(137, 8, QStringLiteral("15032024"));
                return arquivo(t);
            };
            casos.push_back({"crédito 30 dias depois da geração", credito(QDate(2024, 4, 14)), QString(),
                             l.Data == 146 ? QDate(2024, 4, 14) : QDate(2024, 3, 15)});
            casos.push_back({"crédito 31 dias depois da geração", credito(QDate(2024, 4, 15)),
                             QStringLiteral("campo data do crédito (posições 146-153) traz 15/04/2024, mais de 30 dias "
                                            "depois da data de geração do arquivo (15/03/2024, no header)"),
                             {}});
            casos.push_back({"crédito antes da emissão do título", credito(QDate(2024, 1, 31)),
                             QStringLiteral("campo data do crédito (posições 146-153) traz 31/01/2024, antes da emissão "
                                            "do documento 401 (01/02/2024)"),
                             {}});
        } else if (const TnCreditoTeste cr = PosicaoCredito(l.Leiaute); cr.Inicio) {
            // The credit date the bank writes beside the payment date.
            auto credito = [&](const QString& texto) {
                QStringList t = a.Titulo(401, a.Pago(100), a.Liquidacao());
                t[0].replace(cr.Inicio - 1, cr.Tamanho, texto);
                return arquivo(t);
            };
            auto dia = [&](const QDate& d) {
                return d.toString(cr.Tamanho == 8 ? QStringLiteral("yyyyMMdd") : QStringLiteral("ddMMyy"));
            };
            const QString campoCredito = QStringLiteral("campo %1 (posições %2-%3) ")
                                             .arg(QString::fromUtf8(cr.Nome))
                                             .arg(cr.Inicio)
                                             .arg(cr.Inicio + cr.Tamanho - 1);
            casos.push_back({"crédito 30 dias depois da geração", credito(dia(QDate(2024, 4, 14))), QString(),
                             QDate(2024, 3, 15)});
            casos.push_back({"crédito 31 dias depois da geração", credito(dia(QDate(2024, 4, 15))),
                             campoCredito + QStringLiteral("traz 15/04/2024, mais de 30 dias depois da data de geração "
                                                           "do arquivo (15/03/2024, no header)"),
                             {}});
            casos.push_back({"crédito antes da emissão do título", credito(dia(QDate(2024, 1, 31))),
                             campoCredito + QStringLiteral("traz 31/01/2024, antes da emissão do documento 401 "
                                                           "(01/02/2024)"),
                             {}});
            casos.push_back({"crédito danificado", credito(QStringLiteral("3X0324").leftJustified(cr.Tamanho, u'0')),
                             campoCredito + QStringLiteral("inválido"), {}});
        }
        if (l.Leiaute == 7) {
            // Sicredi's header date in the form of its older files (DDMMAA
            // and two zeros) is read as well; a damaged one is refused.
            casos.push_back({"geração DDMMAA", arquivo(a.Titulo(401, a.Pago(100), a.Liquidacao()), "15032400"),
                             QString(), QDate(2024, 3, 15)});
            casos.push_back({"geração DDMMAA, pago depois",
                             arquivo(a.Titulo(401, a.Pago(100), a.Liquidacao(), data(QDate(2024, 3, 16))), "15032400"),
                             campo + QStringLiteral("16/03/2024, "), {}});
            casos.push_back({"geração danificada",
                             arquivo(a.Titulo(401, a.Pago(100), a.Liquidacao()), "20241315"),
                             QStringLiteral("campo data de geração (posições 95-102) inválido"), {}});
        }
        for (const TCaso& c : casos) {
            SCOPED_TRACE(QStringLiteral("leiaute %1: %2").arg(l.Leiaute).arg(QString::fromUtf8(c.nome)).toStdString());
            Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
            const QString nome = QStringLiteral("datas_%1.ret").arg(l.Leiaute);
            const QString mensagem = MensagemDe([&] { LerLeiaute(l.Leiaute, GravarBytes(nome, c.bytes)); });
            if (c.trecho.isEmpty()) {
                EXPECT_EQ(mensagem.toStdString(), "<nada foi lançado>");
                EXPECT_EQ(Recebimentos("401"),
                          QStringLiteral("100.00 0.00 0.00 0.00 %1").arg(c.recebido.toString("dd/MM/yyyy")).toStdString())
                    << m_mensagens.join("\n").toStdString();
            } else {
                // The header's own date is told on its line.
                const int linha = c.trecho.contains(QStringLiteral("data de geração (")) ? 1 : linhaValor;
                EXPECT_TRUE(mensagem.startsWith(QStringLiteral("%1, linha %2: campo ").arg(nome).arg(linha)))
                    << mensagem.toStdString();
                EXPECT_TRUE(mensagem.contains(c.trecho)) << mensagem.toStdString();
                EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
            }
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
        }
    }
}

// A segment U that lost a character inside its payment date, in every
// CNAB 240 layout, followed by what the public samples carry after their
// dates (the payer's occurrence code, date and amount zero-filled, its
// complement blank, the correspondent bank "000"): whether the line keeps
// its blank end or not, the shifted date, or a field after it, breaks and
// the file is refused naming its line; nothing is posted.
TEST_F(EstruturaRetornoTeste, DataDoSegmentoUComUmCaracterePerdidoRecusadaEmTodoLeiaute240)
{
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        if (l.Tamanho != 240) continue;
        const TnArquivoRetornoTeste a{l};
        for (int k = 0; k < 8; ++k)
            for (const bool aparar : {false, true}) {
                SCOPED_TRACE(QStringLiteral("leiaute %1: posição %2 da data%3")
                                 .arg(l.Leiaute)
                                 .arg(l.Data + k)
                                 .arg(aparar ? QStringLiteral(", linha aparada") : QString())
                                 .toStdString());
                QStringList linhas = a.Inteiro({a.Titulo(401, a.Pago(100), a.Liquidacao())});
                linhas[0].replace(143, 8, QStringLiteral("15032024"));
                QString& u = linhas[3];
                u.replace(153, 27, QString(27, u'0'));
                u.replace(210, 3, QStringLiteral("000"));
                u.remove(l.Data - 1 + k, 1);
                if (aparar)
                    while (u.endsWith(u' ')) u.chop(1);
                else
                    u += u' ';
                Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
                const QString nome = QStringLiteral("perdido_%1.ret").arg(l.Leiaute);
                const QString mensagem = MensagemDe([&] { LerLeiaute(l.Leiaute, Gravar(nome, linhas)); });
                EXPECT_TRUE(mensagem.startsWith(QStringLiteral("%1, linha 4: ").arg(nome))) << mensagem.toStdString();
                EXPECT_EQ(Contar("CONTARECEBIDA"), 0) << mensagem.toStdString();
                nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
                nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
            }
    }
}

// A file read with its layout, then with every other layout of its record
// length: one that also takes it (the same bank's lines read by another of
// its layouts) finds the lines posted, whatever layout read them first;
// nothing is posted twice.
TEST_F(EstruturaRetornoTeste, UmArquivoLidoPorOutroLeiauteNaoBaixaDeNovo)
{
    int reconhecidos = 0;
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        const TnArquivoRetornoTeste a{l};
        const QString caminho =
            Gravar(QStringLiteral("outro_%1.ret").arg(l.Leiaute), a.Inteiro({a.Titulo(401, a.Pago(40), a.Liquidacao())}));
        Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
        LerLeiaute(l.Leiaute, caminho);
        const std::string recebido = Recebimentos("401");
        ASSERT_EQ(recebido.substr(0, 5), "40.00") << l.Leiaute << "\n" << m_mensagens.join("\n").toStdString();
        for (const TnLeiauteRetornoTeste& outro : Leiautes()) {
            if (outro.Leiaute == l.Leiaute || outro.Tamanho != l.Tamanho) continue;
            SCOPED_TRACE(QStringLiteral("leiaute %1 lido pelo %2").arg(l.Leiaute).arg(outro.Leiaute).toStdString());
            auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(outro.Leiaute);
            TarvoValoresLeiautes400::EntregarRetorno(*d, [](const char*) { return QString(); });
            if (auto* bb = dynamic_cast<TTarvoRemDestBB240*>(d.get())) bb->ContCharConvenio = 7;
            TnDestinoRem* destino = d.get();
            MensagemDe([&] { Ler(std::move(d), caminho, {{"pTipoCobranca", "1"}}); });
            EXPECT_EQ(Recebimentos("401"), recebido) << m_mensagens.join("\n").toStdString();
            const QList<int> status = Status(*destino);
            EXPECT_FALSE(status.contains(TTarvoDMRemessa::stPostar)) << m_mensagens.join("\n").toStdString();
            if (status.contains(TTarvoDMRemessa::stRecebimentoExiste)) ++reconhecidos;
        }
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
    }
    // Sicoob 240 is taken by its own layout and by the one it shares with BB.
    EXPECT_GE(reconhecidos, 1);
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
            Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a->Caixa()}});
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
    // twice (the second, on a title with nothing open, listed and said,
    // never booked as interest); a file without titles.
    const TnArquivoRetornoTeste a{Leiautes()[19]};
    ASSERT_EQ(a.L.Leiaute, 1);
    Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}});
    Receber("402", "100.00", {{"NOSSONUMERO", 402}, {"CODIGOCAIXACONTA", a.Caixa()}});
    LerLeiaute(1, Gravar("alto.ret", a.Inteiro({a.Titulo(401, "999999999999999", "06"), a.Titulo(402, a.Pago(100), "06"),
                                                a.Titulo(402, a.Pago(100), "06")})));
    EXPECT_EQ(Recebido("401", 1).value("VALOR").toString(), "100.00");
    EXPECT_EQ(Recebido("401", 1).value("JURO").toString(), "9999999999899.99");
    EXPECT_TRUE(m_mensagens.contains("alto.ret, linha 4: o valor pago 9.999.999.999.999,99 passa o valor 100,00 do documento "
                                     "401 em mais que o próprio valor do título; verifique."))
        << m_mensagens.join("\n").toStdString();
    EXPECT_TRUE(m_mensagens.contains("alto.ret, linha 7: o documento 402 não está em aberto (já recebido: o "
                                     "recebimento de 100,00 em 15/03/2024 está gravado); a liquidação de 100,00 não "
                                     "foi baixada."))
        << m_mensagens.join("\n").toStdString();
    EXPECT_EQ(Recebidos("402").size(), 1);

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

// One our-number on titles of two cash accounts of the bank, in every
// layout whose file names its account (in its lines or its header): a
// line pays the title of the account the file is read for, never the
// other account's, whether the file's title is open or already received;
// with no title of its own account (status 0 below) the line is listed
// naming the other account's title.
TEST_F(EstruturaRetornoTeste, NossoNumeroDeDuasContasBaixaODaContaDoArquivo)
{
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        // (BANCOOB 240 names its titles by their document, one per office.)
        if ((l.Conta.empty() && l.ContaCabecalho.empty() && l.Leiaute != 7 && l.Leiaute != 39) || l.Leiaute == 26) continue;
        const TnArquivoRetornoTeste a{l};
        QSqlQuery qb = nDMConexao().Executar(QStringLiteral("select CODIGOBANCO from CAIXACONTA where CODIGOCAIXACONTA = ?"),
                                             {a.Caixa()});
        ASSERT_TRUE(qb.next());
        const int outra = 5000 + l.Leiaute;
        Conta(outra, qb.value(0).toInt(), 4321, 55555, {{"CODIGOCEDENTE", "99999"}});
        const QByteArray arquivo = Bytes(a.Inteiro({a.Titulo(1, a.Pago(100), a.Liquidacao())}));
        for (const int statusDoArquivo : {1, 3, 0}) {
            SCOPED_TRACE(QStringLiteral("leiaute %1, título da conta do arquivo com status %2")
                             .arg(l.Leiaute)
                             .arg(statusDoArquivo)
                             .toStdString());
            if (statusDoArquivo)
                Receber("401", "100.00",
                        {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", a.Caixa()}, {"STATUSCR", statusDoArquivo}});
            Receber("402", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", outra}});
            const QString mensagem =
                MensagemDe([&] { LerLeiaute(l.Leiaute, GravarBytes(QStringLiteral("duas_contas.ret"), arquivo)); });
            EXPECT_EQ(mensagem.toStdString(), "<nada foi lançado>");
            EXPECT_EQ(Recebimentos("402"), "") << m_mensagens.join("\n").toStdString();
            if (statusDoArquivo == 0) {
                // The line names the other account's title.
                const QString aviso = QStringLiteral("não localizado nesta conta; título 402 está na conta %1.").arg(outra);
                EXPECT_TRUE(std::any_of(m_mensagens.cbegin(), m_mensagens.cend(),
                                        [&](const QString& m) { return m.contains(aviso); }))
                    << m_mensagens.join("\n").toStdString();
            }
            EXPECT_EQ(Recebimentos("401"), statusDoArquivo == 1 ? "100.00 0.00 0.00 0.00 15/03/2024" : "")
                << m_mensagens.join("\n").toStdString();
            nDMConexao().Executar(QStringLiteral("delete from LINHARETORNO"));
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
        }
        nDMConexao().Executar(QStringLiteral("delete from CAIXACONTA where CODIGOCAIXACONTA = ?"), {outra});
    }
}

// A line posted to a title is known by its stored identity whichever title
// of its our-number is open now: a later title given the same our-number
// (an instalment copying it) is never paid by the file read again.
TEST_F(EstruturaRetornoTeste, LinhaGravadaReconhecidaEmOutroTituloDoMesmoNossoNumero)
{
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        // (BANCOOB 240 names its titles by their document.)
        if (l.Leiaute == 26) continue;
        const TnArquivoRetornoTeste a{l};
        SCOPED_TRACE(QStringLiteral("leiaute %1").arg(l.Leiaute).toStdString());
        const QByteArray arquivo = Bytes(a.Inteiro({a.Titulo(1, a.Pago(100), a.Liquidacao())}));
        Receber("401", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", a.Caixa()}});
        LerLeiaute(l.Leiaute, GravarBytes(QStringLiteral("parcela.ret"), arquivo));
        ASSERT_EQ(Recebimentos("401"), "100.00 0.00 0.00 0.00 15/03/2024") << m_mensagens.join("\n").toStdString();
        Receber("402", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", a.Caixa()}});
        LerLeiaute(l.Leiaute, GravarBytes(QStringLiteral("parcela.ret"), arquivo));
        EXPECT_EQ(Recebimentos("402"), "") << m_mensagens.join("\n").toStdString();
        EXPECT_EQ(Recebimentos("401"), "100.00 0.00 0.00 0.00 15/03/2024");
        nDMConexao().Executar(QStringLiteral("delete from LINHARETORNO"));
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
    }
}

// A cash account whose number is one digit longer than the file's account is
// another account of the agency, in every layout whose file names its
// account, whenever a cash account is the file's account as written (here
// 98765-4): 0987650-1, 0987654-1 and 0987654 with no digit alike (two
// accounts 12345-7 and 123457 are two customers), whether the file's title
// is open, received or missing.
TEST_F(EstruturaRetornoTeste, ContaComUmDigitoAMaisEOutraContaAoLadoDaDoArquivo)
{
    struct TnVizinha {
        qint64 Numero;
        const char* Digito;
        bool Mesma;
    };
    const TnVizinha vizinhas[] = {{987650, "1", false}, {987654, "1", false}, {987654, "", false}};
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        if ((l.Conta.empty() && l.ContaCabecalho.empty() && l.Leiaute != 7 && l.Leiaute != 39) || l.Leiaute == 26) continue;
        const TnArquivoRetornoTeste a{l};
        const int banco = Valor("select CODIGOBANCO from CAIXACONTA where CODIGOCAIXACONTA = ?", {a.Caixa()}).toInt();
        const int outra = 5000 + l.Leiaute;
        const QByteArray arquivo = Bytes(a.Inteiro({a.Titulo(1, a.Pago(100), a.Liquidacao())}));
        for (const TnVizinha& v : vizinhas) {
            // (The CEF cash account's beneficiary code is 987654: an account
            // of that number is the beneficiary's own.)
            if (banco == 104 && v.Numero == 987654) continue;
            // (Sicredi 400 and SICOOB 240 read the titles of the file's own
            // cash account alone.)
            if (v.Mesma && (l.Leiaute == 7 || l.Leiaute == 33 || l.Leiaute == 40)) continue;
            // (Unicred 240 reads the account with its digit inside the
            // number, T 24-37: 0987654 is the file's account as written.)
            const bool mesma = v.Mesma || (l.Leiaute == 50 && v.Numero == 987654 && !*v.Digito);
            Conta(outra, banco, 1234, v.Numero, {{"CODIGOCEDENTE", "99999"}, {"DIGITOCONTA", v.Digito}});
            for (const int statusDoArquivo : {1, 3, 0}) {
                SCOPED_TRACE(QStringLiteral("leiaute %1, conta %2-%3, título da conta do arquivo com status %4")
                                 .arg(l.Leiaute)
                                 .arg(v.Numero)
                                 .arg(QString::fromLatin1(v.Digito))
                                 .arg(statusDoArquivo)
                                 .toStdString());
                if (statusDoArquivo)
                    Receber("401", "100.00",
                            {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", a.Caixa()}, {"STATUSCR", statusDoArquivo}});
                Receber("402", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", outra}});
                LerLeiaute(l.Leiaute, GravarBytes(QStringLiteral("conta_digito.ret"), arquivo));
                const std::string pago = "100.00 0.00 0.00 0.00 15/03/2024";
                // The same account: its title is the file's (both open: none
                // can be told, none is paid).
                EXPECT_EQ(Recebimentos("402"), mesma && statusDoArquivo != 1 ? pago : "")
                    << m_mensagens.join("\n").toStdString();
                EXPECT_EQ(Recebimentos("401"), !mesma && statusDoArquivo == 1 ? pago : "")
                    << m_mensagens.join("\n").toStdString();
                nDMConexao().Executar(QStringLiteral("delete from LINHARETORNO"));
                nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
                nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
            }
            nDMConexao().Executar(QStringLiteral("delete from CAIXACONTA where CODIGOCAIXACONTA = ?"), {outra});
        }
    }
}

// The cooperative answers under two bank codes (091 and 136): in every layout
// of either code, a title of the file's bank account registered under the
// other code with the check digit inside its number is paid by the file to
// that title's cash account when no cash account is the file's account as
// written; beside one that is (another customer's account one digit
// longer), or under the other code but another account, it is not.
TEST_F(EstruturaRetornoTeste, ContaDaCooperativaDigitadaSobOOutroCodigoEmTodoLeiaute)
{
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        const QString bancoArquivo = QString::fromLatin1(l.Banco);
        if (bancoArquivo != QStringLiteral("091") && bancoArquivo != QStringLiteral("136")) continue;
        const TnArquivoRetornoTeste a{l};
        const int irmao = bancoArquivo == QStringLiteral("091") ? 136 : 91;
        const int outra = 5000 + l.Leiaute;
        // The file's account with its check digit apart, where the layout
        // has a place for it (a 400 detail without one gives the account
        // alone).
        QStringList titulo = a.Titulo(1, a.Pago(100), a.Liquidacao());
        bool comDigito = a.Lotes();
        if (!comDigito) {
            auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(l.Leiaute);
            auto* cnab = dynamic_cast<TTarvoRemDestCNAB400*>(d.get());
            ASSERT_TRUE(cnab);
            const larguraFixa::TnRegistroFixo* detalhe = TnTabelas400::Tabela(*cnab, u'1');
            comDigito = detalhe->TemCampo(QStringLiteral("dígito da conta"));
            if (comDigito) titulo[0].replace(detalhe->Campo(QStringLiteral("dígito da conta")).Inicio - 1, 1, u'4');
        }
        const QByteArray arquivo = Bytes(a.Inteiro({titulo}));
        struct TnCaso {
            qint64 Numero;
            const char* Digito;
            bool SoEla;  // the file's own cash account is another agency's
        };
        for (const TnCaso& c : {TnCaso{987654, "", false}, TnCaso{987654, "", true}, TnCaso{987650, "1", false}}) {
            if (c.SoEla && !comDigito) continue;
            SCOPED_TRACE(QStringLiteral("leiaute %1, conta %2 %3-%4%5")
                             .arg(l.Leiaute)
                             .arg(irmao)
                             .arg(c.Numero)
                             .arg(QString::fromLatin1(c.Digito), c.SoEla ? QStringLiteral(", só ela") : QString())
                             .toStdString());
            Conta(outra, irmao, 1234, c.Numero, {{"CODIGOCEDENTE", "99999"}, {"DIGITOCONTA", c.Digito}});
            // The fixture's cash account of the other code (the file's
            // account typed alike) is another agency's here.
            const QString agencia = QStringLiteral("update CAIXACONTA set NUMEROAGENCIA = ? where CODIGOCAIXACONTA = ?");
            nDMConexao().Executar(agencia, {4321, 1000 + irmao});
            if (c.SoEla) nDMConexao().Executar(agencia, {4321, a.Caixa()});
            Receber("402", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", outra}});
            const QString mensagem =
                MensagemDe([&] { LerLeiaute(l.Leiaute, GravarBytes(QStringLiteral("cooperativa.ret"), arquivo)); });
            // (Unicred 240 reads the account with its digit inside the
            // number: 0987654 is the file's account as written.)
            const bool mesma = c.Numero == 987654 && (c.SoEla || l.Leiaute == 50);
            EXPECT_EQ(Recebidos("402").join(QStringLiteral(" | ")).toStdString(),
                      mesma ? QStringLiteral("100.00 0.00 0.00 0.00 15/03/2024 %1").arg(c.SoEla ? outra : a.Caixa()).toStdString()
                            : std::string())
                << mensagem.toStdString() << "\n" << m_mensagens.join("\n").toStdString();
            nDMConexao().Executar(agencia, {1234, a.Caixa()});
            nDMConexao().Executar(agencia, {1234, 1000 + irmao});
            nDMConexao().Executar(QStringLiteral("delete from LINHARETORNO"));
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
            nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
            nDMConexao().Executar(QStringLiteral("delete from CAIXACONTA where CODIGOCAIXACONTA = ?"), {outra});
        }
    }
}

// A receipt keyed at the counter was no bank line: in every layout, a run
// given the counter receipt's date as its own reads a line of the bank
// paying the same amount (on another day): the line is posted beside the
// receipt, never taken for it.
TEST_F(EstruturaRetornoTeste, RecebimentoDoBalcaoNaDataDaBaixaNaoTomaALinhaDoBanco)
{
    const QDate baixa(2024, 3, 18);
    for (const TnLeiauteRetornoTeste& l : Leiautes()) {
        SCOPED_TRACE(l.Leiaute);
        const TnArquivoRetornoTeste a{l};
        const QString caminho =
            Gravar(QStringLiteral("balcao.ret"), a.Inteiro({a.Titulo(401, a.Pago(50), a.Liquidacao())}));
        Receber("401", "100.00", {{"NOSSONUMERO", 401}, {"CODIGOCAIXACONTA", a.Caixa()}, {"STATUSCR", 2}});
        Inserir("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "401"}, {"SEQCR", 1}, {"DATARCTOCR", baixa},
                                  {"VALORRCTOCR", "50.00"}, {"MULTARCTOCR", "0"}, {"JURORCTOCR", "0"},
                                  {"DESCONTORCTOCR", "0"}, {"VALORTARIFA", "0"}, {"CODIGOUSUARIO", 1},
                                  {"DATAHORALCTO", QDateTime(baixa, QTime(9, 0))}, {"ORIGEMDADO", 2}});
        auto d = TarvoLeiautesRemessa::CriarDestinoRetorno(l.Leiaute);
        TarvoValoresLeiautes400::EntregarRetorno(*d, [](const char*) { return QString(); });
        if (auto* bb = dynamic_cast<TTarvoRemDestBB240*>(d.get())) bb->ContCharConvenio = 7;
        Ler(std::move(d), caminho, {{"pTipoCobranca", "1"}, {"pDataBaixa", baixa}});
        const QStringList r = Recebidos("401");
        ASSERT_EQ(r.size(), 2) << m_mensagens.join("\n").toStdString();
        EXPECT_EQ(r[1].section(u' ', 0, 3), QStringLiteral("50.00 0.00 0.00 0.00")) << m_mensagens.join("\n").toStdString();
        EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '401'").toInt(), 3);
        nDMConexao().Executar(QStringLiteral("delete from LINHARETORNO"));
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA"));
        nDMConexao().Executar(QStringLiteral("delete from CONTARECEBER"));
    }
}
