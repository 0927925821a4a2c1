// A Sicredi CNAB 400 return read and posted by its layout
// (TTarvoRemDestSICREDI400), beside the floor of nBenchRetorno.h, at two
// sizes a factor of ten apart (10,000 and 100,000 lines; --grande: 80,000
// and 800,000; --linhas=N: N alone, at most 800,000).
//
// The file pays one open receivable per line, each line its own our-number.
// Sicredi's our-number as the layout matches it is the byte (position 50, 2
// to 9) and the sequence (51-55): 800,000 numbers, so no file of more lines
// gives every line a number of its own (a number twice in one file with both
// titles open pays neither: the posting is right to refuse it). The large
// run is therefore 800,000 lines, ten times its small one.
#include "nBenchRetorno.h"

#include "remittance/TarvoRemDestSICREDI400_U.h"

#include <QCoreApplication>

namespace {

using namespace nbench::retorno;

constexpr int kCaixaConta = 7;
constexpr int kNumeros = 800000;

QString linha(std::initializer_list<std::pair<int, QString>> campos) { return nbench::RegistroFixo(400, campos); }

TnLeiaute Sicredi()
{
    TnLeiaute l;
    l.Nome = "Sicredi";
    l.CaixaConta = kCaixaConta;
    l.CriarCadastros = [] { CriarCadastrosComuns(kCaixaConta, 748, 123, 98765, "Sicredi"); };
    l.CriarContas = [](int linhas) {
        TnInserirContas contas(kCaixaConta);
        if (linhas > kNumeros) throw std::runtime_error("a Sicredi file of more than 800,000 lines repeats our-numbers");
        for (int i = 1; i <= linhas; ++i) contas.Inserir(QString::number(i), i - 1, true);
    };
    l.Linhas = [](int linhas, const std::function<void(const QString&)>& escrever) {
        escrever(linha({{1, "02RETORNO01COBRANCA"}, {27, "12345"}, {77, "748"}, {80, "SICREDI"}, {395, "000001"}}));
        for (int i = 1; i <= linhas; ++i) {
            const int numero = i - 1;
            escrever(linha({{1, "1"}, {14, "A"}, {48, "24"}, {50, QString::number(2 + numero / 100000)},
                            {51, QString::number(numero % 100000).rightJustified(5, u'0')}, {109, "06"}, {111, "150324"},
                            {153, "0000000000000"}, {176, "0000000000000"}, {228, "0000000000000"},
                            {241, "0000000000000"}, {254, "0000000010000"}, {267, "0000000000000"},
                            {280, "0000000000000"}, {395, Sequencia(i + 1)}}));
        }
        escrever(linha({{1, "9"}, {395, QuantidadeRegistros(linhas + 2)}}));
    };
    // The fields the layout reads: type, our-number, occurrence, date and
    // the amounts.
    l.Cortar = [](const QByteArray& t, TnLinhaPiso& p) {
        if (t.isEmpty() || t.at(0) != '1' || t.at(13) != 'A' || t.mid(108, 2) == "02") return false;
        const int byte = t.at(49) - '0';
        p.NossoNumero = qint64(byte - 2) * 100000 + t.mid(50, 5).toLongLong();
        p.Data = DataDDMMAA(t, 111);
        p.Tarifa = ValorTexto(t, 176, 13);
        p.Desconto = ValorTexto(t, 241, 13);
        p.Valor = ValorTexto(t, 254, 13);
        p.Juro = ValorTexto(t, 267, 13);
        p.Multa = ValorTexto(t, 280, 13);
        ValorTexto(t, 228, 13);  // abatement
        return true;
    };
    l.Destino = [] { return std::make_unique<TTarvoRemDestSICREDI400>(); };
    l.TamanhosGrandes = {kNumeros / 10, kNumeros};
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TnBenchRetorno b(Sicredi());
    return b.Executar(argc, argv);
}
