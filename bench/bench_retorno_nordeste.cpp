// A Banco do Nordeste CNAB 400 return read and posted by the layout written
// as hooks of the CNAB 400 frame (TTarvoRemDestNORDESTE400), which names the
// cash account by the branch and account of the lines, beside the floor of
// nBenchRetorno.h, at two sizes a factor of ten apart (10,000 and 100,000
// lines; --grande: 100,000 and 1,000,000; --linhas=N: N alone). Line i pays
// the open receivable of our-number i (seven digits at 63-69).
#include "nBenchRetorno.h"

#include "remittance/TarvoRemDestNORDESTE400_U.h"

#include <QCoreApplication>

namespace {

using namespace nbench::retorno;

constexpr int kCaixaConta = 7;

QString linha(std::initializer_list<std::pair<int, QString>> campos) { return nbench::RegistroFixo(400, campos); }

TnLeiaute Nordeste()
{
    TnLeiaute l;
    l.Nome = "Banco do Nordeste";
    l.CaixaConta = kCaixaConta;
    l.CriarCadastros = [] { CriarCadastrosComuns(kCaixaConta, 4, 9999, 999, "Nordeste"); };
    l.CriarContas = [](int linhas) {
        TnInserirContas contas(kCaixaConta);
        for (int i = 1; i <= linhas; ++i) contas.Inserir(QString::number(i), i, true);
    };
    l.Linhas = [](int linhas, const std::function<void(const QString&)>& escrever) {
        escrever(linha({{1, "02RETORNO01COBRANCA"}, {27, "9999"}, {33, "0000999"}, {77, "004"}, {80, "B. DO NORDESTE"},
                        {395, "000001"}}));
        for (int i = 1; i <= linhas; ++i)
            escrever(linha({{1, "1"}, {18, "9999"}, {22, "00"}, {24, "0000999"}, {31, "9"},
                            {63, QString::number(i).rightJustified(7, u'0')}, {70, "0"}, {109, "06"}, {111, "150324"},
                            {153, "0000000010000"}, {176, "0000000000000"}, {241, "0000000000000"},
                            {254, "0000000010000"}, {267, "0000000000000"},
                            {395, Sequencia(i + 1)}}));
        escrever(linha({{1, "9"}, {395, QuantidadeRegistros(linhas + 2)}}));
    };
    // The fields the layout reads: branch, account, our-number, occurrence,
    // date and the amounts.
    l.Cortar = [](const QByteArray& t, TnLinhaPiso& p) {
        if (t.isEmpty() || t.at(0) != '1') return false;
        if (t.mid(17, 4).toInt() != 9999 || t.mid(23, 7).toLongLong() != 999) return false;
        p.NossoNumero = t.mid(62, 7).toLongLong();
        if (t.mid(108, 2) != "06") return false;
        p.Data = DataDDMMAA(t, 111);
        ValorTexto(t, 153, 13);  // the title's value
        p.Tarifa = ValorTexto(t, 176, 13);
        p.Desconto = ValorTexto(t, 241, 13);
        p.Valor = ValorTexto(t, 254, 13);
        p.Juro = ValorTexto(t, 267, 13);
        p.Multa = QStringLiteral("0.00");
        return true;
    };
    l.Destino = [] { return std::make_unique<TTarvoRemDestNORDESTE400>(); };
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TnBenchRetorno b(Nordeste());
    return b.Executar(argc, argv);
}
