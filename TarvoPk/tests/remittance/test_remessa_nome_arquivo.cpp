// The names of the remittance files written into a chosen folder, built
// from the cash account and the date.
#include "nTestes.h"
#include "remittance/TarvoNomeArquivoRemessa_U.h"
#include "core/nExceptions.h"

namespace {

class NomeArquivoRemessaTeste : public TnTesteBanco {
protected:
    // The defaults leave out CODIGOCEDENTE, NUMEROARQREM, NUMEROCONTA and DIGITOCONTA, so a test
    // decides through extra which of them the account lacks.
    static void ContaNome(int codigo, const QVariantMap& extra)
    {
        QVariantMap v{{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Banco"}, {"CODIGOBANCO", 748},
                      {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}};
        // QVariantMap::insert replaces the value of a key already present, so extra also wins over
        // a default.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        Inserir("CAIXACONTA", v);
    }
};

// November turns the month code into a letter, and day 7 shows that the leading zero is kept: N07
// in one kind of name, 20241107 in another.
const QDate kDataNomeArquivo(2024, 11, 7);

} // namespace

TEST_F(NomeArquivoRemessaTeste, CodigoDoMesSicredi)
{
    // The month has to fit in one character, so 1 to 9 stand for themselves and the last three
    // months take letters. The array starts at zero, hence mes - 1 below.
    const char* esperado[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "O", "N", "D"};
    for (int mes = 1; mes <= 12; ++mes)
        EXPECT_EQ(TarvoNomeArquivoRemessa::PegarCodigoMesSicredi(QDate(2024, mes, 15)), esperado[mes - 1]) << mes;
}

TEST_F(NomeArquivoRemessaTeste, NomesPelaContaCaixa)
{
    ContaNome(1, {{"CODIGOCEDENTE", "123"}, {"NUMEROARQREM", 7}, {"NUMEROCONTA", 12345}, {"DIGITOCONTA", "6"}});
    ContaNome(2, {{"CODIGOCEDENTE", "1234567"}, {"NUMEROARQREM", 123}});
    ContaNome(3, {});
    using namespace TarvoNomeArquivoRemessa;
    struct TCaso {
        QString (*gerar)(int, const QDate&);
        int conta;
        const char* esperado;
    };
    // In the .CRM names the code fills five characters: 123 becomes 00123, 1234567 is cut to its
    // first five digits, and a missing code gives 00000. In the CBR names the file number has at
    // least two digits: 7 becomes 07, 123 stays whole, and a missing number counts as 01.
    const TCaso casos[] = {
        {GerarNomeArquivoSicredi400, 1, "00123N07.CRM"},
        {GerarNomeArquivoSicredi400, 2, "12345N07.CRM"},
        {GerarNomeArquivoSicredi400, 3, "00000N07.CRM"},
        {GerarNomeArquivoSicoob240, 1, "CBR2024110707.REM"},
        {GerarNomeArquivoSicoob240, 2, "CBR20241107123.REM"},
        {GerarNomeArquivoSicoob240, 3, "CBR2024110701.REM"},
        {GerarNomeArquivoUnicred400, 1, "R400_1234567_0060_07112024_7.REM"},
        {GerarNomeArquivoUniPrime400, 1, "cb1234567_0060_07112024_7.REM"},
    };
    for (const TCaso& c : casos) EXPECT_EQ(c.gerar(c.conta, kDataNomeArquivo), c.esperado) << c.esperado;
}

TEST_F(NomeArquivoRemessaTeste, ContaSemNumeroDigitoOuArquivo)
{
    // Each account lacks what the message names (the account first, then the
    // digit, then the file number).
    ContaNome(1, {{"NUMEROARQREM", 7}, {"DIGITOCONTA", "6"}});
    ContaNome(2, {{"NUMEROARQREM", 7}, {"NUMEROCONTA", 12345}});
    ContaNome(3, {{"NUMEROCONTA", 12345}, {"DIGITOCONTA", "6"}});
    ContaNome(4, {});
    const std::pair<int, const char*> casos[] = {
        {1, "O Número da Conta não foi encontrado."},
        {2, "O Digito da Conta não foi encontrado."},
        {3, "O Número do Arquivo de Remessa não foi encontrado."},
        {4, "O Número da Conta não foi encontrado."},
    };
    for (const auto& [conta, msg] : casos) {
        // Only the message is compared, so the returned name is dropped. Both generators must
        // refuse with the same text.
        EXPECT_EQ(MensagemDe([&] { TarvoNomeArquivoRemessa::GerarNomeArquivoUnicred400(conta, kDataNomeArquivo); }), msg)
            << conta;
        EXPECT_EQ(MensagemDe([&] { TarvoNomeArquivoRemessa::GerarNomeArquivoUniPrime400(conta, kDataNomeArquivo); }), msg)
            << conta;
    }
}

TEST_F(NomeArquivoRemessaTeste, PastaComUmSeparadorFinal)
{
    // Missing, single and doubled separators all end as one, and the root must stay "/" instead of
    // becoming empty or "//".
    const std::pair<const char*, const char*> casos[] = {
        {"/tmp/saida", "/tmp/saida/"}, {"/tmp/saida/", "/tmp/saida/"}, {"/tmp/saida//", "/tmp/saida/"}, {"/", "/"}};
    for (const auto& [pasta, esperado] : casos)
        EXPECT_EQ(TarvoNomeArquivoRemessa::PastaComSeparador(pasta), esperado) << pasta;
}

TEST_F(NomeArquivoRemessaTeste, ArquivoDaRemessaPorLeiaute)
{
    ContaNome(1, {{"CODIGOCEDENTE", "123"}, {"NUMEROARQREM", 7}, {"NUMEROCONTA", 12345}, {"DIGITOCONTA", "6"}});
    // Layouts 7, 16, 26, 29 and 32 put the generated name inside the folder. Layout 47 ignores the
    // folder and appends its name to the given path, while 15 returns that path unchanged.
    const std::pair<int, const char*> casos[] = {
        {7, "/saida/00123N07.CRM"},
        {16, "/saida/R400_1234567_0060_07112024_7.REM"},
        {26, "/saida/CBR2024110707.REM"},
        {29, "/saida/CBR2024110707.REM"},
        {32, "/saida/CBR2024110707.REM"},
        {47, "/arquivos/remessa_cb1234567_0060_07112024_7.REM"},
        {15, "/arquivos/remessa_"},
    };
    for (const auto& [leiaute, esperado] : casos)
        EXPECT_EQ(TarvoNomeArquivoRemessa::NomeArquivo(leiaute, 1, "/saida", "/arquivos/remessa_", kDataNomeArquivo), esperado)
            << leiaute;
}
