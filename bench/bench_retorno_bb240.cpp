// A Banco do Brasil CNAB 240 return read and posted by its layout on the
// CNAB 240 frame (TTarvoRemDestBB240: segments T and U, the key after the
// agreement's seven digits), beside the floor of nBenchRetorno.h, at two
// sizes a factor of ten apart (10,000 and 100,000 titles; --grande: 100,000
// and 1,000,000; --linhas=N: N alone). Title i pays the open receivable of
// our-number i.
#include "nBenchRetorno.h"

#include "remittance/TarvoRemDestBB240_U.h"

#include <QCoreApplication>
#include <memory>

namespace {

using namespace nbench::retorno;

constexpr int kCaixaConta = 7;

QString linha(std::initializer_list<std::pair<int, QString>> campos) { return nbench::RegistroFixo(240, campos); }

QString seq(int n) { return QString::number(n).rightJustified(5, u'0'); }

TnLeiaute BancoDoBrasil()
{
    TnLeiaute l;
    l.Nome = "Banco do Brasil 240";
    l.CaixaConta = kCaixaConta;
    l.CriarCadastros = [] { CriarCadastrosComuns(kCaixaConta, 1, 328, 7536, "Banco do Brasil"); };
    l.CriarContas = [](int linhas) {
        TnInserirContas contas(kCaixaConta);
        for (int i = 1; i <= linhas; ++i) contas.Inserir(QString::number(i), i, true);
    };
    l.Linhas = [](int linhas, const std::function<void(const QString&)>& escrever) {
        escrever(linha({{1, "00100000"}, {18, "2"}, {143, "2"}}));
        escrever(linha({{1, "00100011T01"}}));
        const QString zeros(15, u'0');
        for (int i = 1; i <= linhas; ++i) {
            const QString nn = QStringLiteral("3294860") + QString::number(i).rightJustified(10, u'0');
            escrever(linha({{1, "00100013"}, {9, seq(2 * i - 1)}, {14, "T"}, {16, "06"}, {18, "00328"}, {23, "6"},
                            {24, "000000007536"}, {36, "7"}, {38, nn}, {82, "000000000010000"}, {199, zeros}}));
            escrever(linha({{1, "00100013"}, {9, seq(2 * i)}, {14, "U"}, {16, "06"}, {18, zeros}, {33, zeros},
                            {48, zeros}, {63, zeros}, {78, "000000000010000"}, {93, "000000000010000"},
                            {108, zeros + zeros}, {138, "15032024"}, {146, "15032024"}}));
        }
        escrever(linha({{1, "00100015"}}));
        escrever(linha({{1, "00199999"}}));
    };
    // The fields the layout reads: from T the account, the key and the fee;
    // from U the amounts and the date.
    l.Cortar = [t = std::make_shared<QByteArray>()](const QByteArray& linha, TnLinhaPiso& p) {
        if (linha.size() < 14 || linha.at(7) != '3') return false;
        if (linha.at(13) == 'T') {
            *t = linha;
            return false;
        }
        if (linha.at(13) != 'U' || t->isEmpty()) return false;
        if (t->mid(17, 5).toInt() != 328 || t->mid(23, 12).toLongLong() != 7536 || t->mid(15, 2) != "06") return false;
        p.NossoNumero = t->mid(44, 10).toLongLong();
        p.Tarifa = ValorTexto(*t, 199, 15);
        p.Juro = ValorTexto(linha, 18, 15);
        p.Desconto = ValorTexto(linha, 33, 15);
        ValorTexto(linha, 48, 15);  // abatement
        p.Valor = ValorTexto(linha, 78, 15);
        p.Data = QDate::fromString(QString::fromLatin1(linha.mid(137, 8)), QStringLiteral("ddMMyyyy"));
        p.Multa = QStringLiteral("0.00");
        t->clear();
        return true;
    };
    l.Destino = [] { return std::make_unique<TTarvoRemDestBB240>(); };
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TnBenchRetorno b(BancoDoBrasil());
    return b.Executar(argc, argv);
}
