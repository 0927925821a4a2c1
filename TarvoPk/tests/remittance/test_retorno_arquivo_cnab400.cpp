// What the return frame decides for every layout, read a chunk at a time: a
// damaged file (a line that does not hold, the header or the trailer
// missing, a record count that does not match, a liquidation without paid
// amount) is refused naming its line and field, and nothing of it stays
// even when chunks before the fault were already posted; an amount paid far
// above its title is posted and shown; an our-number held by several
// receivables pays the open one, or none when several are open; the rows
// of a run are its listing, in the order of the file.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoRemDestITAU400_U.h"
#include "remittance/TarvoRemDestSICREDI400_U.h"
#include "remittance/TarvoRRRemessa_U.h"

using namespace apoio_remessa400;

namespace {

class ArquivoRetorno400Teste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        Conta(7, 341, 1234, 98765);
        Conta(8, 237, 1234, 98765);
    }
    static QString Header() { return LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {77, "341"}, {395, "000001"}}); }
    // An Itaú detail: our-number (8 digits), occurrence, paid amount, and
    // its sequence, the record's place in the file.
    static QString Detalhe(const char* nosso, const char* ocorrencia, const QString& pago, int sequencia)
    {
        return LinhaRetorno({{1, "1"}, {63, nosso}, {109, ocorrencia}, {111, "150324"}, {254, pago},
                             {395, QString::number(sequencia).rightJustified(6, u'0')}});
    }
    static QString Trailer(const char* quantidade = "")
    {
        return LinhaRetorno({{1, "9"}, {395, QString::fromLatin1(quantidade)}});
    }
    // An Itaú layout that posts every line in a chunk of its own.
    static std::unique_ptr<TTarvoRemDestITAU400> ItauLinhaALinha()
    {
        auto d = std::make_unique<TTarvoRemDestITAU400>();
        d->LinhasPorLote = 1;
        return d;
    }
    static int StatusConta(const char* dcto)
    {
        return Valor("select STATUSCR from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = ?",
                     {QString::fromLatin1(dcto)})
            .toInt();
    }
    static qint64 LinhasListadas(TnDestinoRem& d)
    {
        return dynamic_cast<TTarvoDMRemessa&>(*d.DMRemessa()).Listagem().Quantidade();
    }
};

} // namespace

TEST_F(ArquivoRetorno400Teste, ArquivoDanificadoRecusadoInteiroComLinhaECampo)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 2}, {"CODIGOCAIXACONTA", 7}});
    const QString boa = Detalhe("00000001", "06", "0000000010000", 2);
    const QString segunda = Detalhe("00000002", "06", "0000000010000", 3);
    struct TCaso {
        const char* nome;
        QStringList linhas;
        const char* mensagem;
    };
    const TCaso casos[] = {
        {"detalhe cortado em 300", {Header(), boa, segunda.left(300), Trailer()},
         "ret.ret, linha 3: a linha tem 300 posições e corta o campo data de crédito (posições 296-301) do registro "
         "detalhe do retorno."},
        {"detalhe de 401 posições", {Header(), boa, segunda + "x", Trailer()},
         "ret.ret, linha 3: a linha tem 401 posições e o registro detalhe do retorno tem 400; o que passa do registro "
         "não está em branco."},
        {"header de 401 posições", {Header() + "x", boa, Trailer()},
         "ret.ret, linha 1: a linha tem 401 posições e o registro header do retorno tem 400; o que passa do registro "
         "não está em branco."},
        {"trailer cortado na quantidade de registros", {Header(), boa, segunda, Trailer("000004").left(397)},
         "ret.ret, linha 4: a linha tem 397 posições e termina no meio do campo quantidade de registros (posições "
         "395-400) do registro trailer do retorno: '000'; a linha foi cortada ou perdeu posições antes do fim, com os "
         "campos seguintes deslocados."},
        {"sem trailer", {Header(), boa, segunda},
         "ret.ret, linha 3: o arquivo termina sem o trailer: o campo identificação do registro da última linha não é o "
         "de um trailer."},
        {"sem header", {boa, segunda, Trailer()},
         "ret.ret, linha 1: o arquivo não começa pelo header: o campo identificação do arquivo da primeira linha não é "
         "o de um header."},
        {"linha depois do trailer", {Header(), boa, Trailer(), segunda},
         "ret.ret, linha 4: um registro depois do trailer da linha 3."},
        {"quantidade de registros errada", {Header(), boa, segunda, Trailer("000005")},
         "ret.ret, linha 4: campo quantidade de registros (posições 395-400) diz 5 e o arquivo tem 4 registros."},
        {"liquidação sem valor pago", {Header(), boa, Detalhe("00000002", "06", QString(13, u' '), 3), Trailer()},
         "ret.ret, linha 3: campo valor pago (posições 254-266) sem valor na liquidação (ocorrência 06): "
         "'             '"},
        {"liquidação de valor zero", {Header(), boa, Detalhe("00000002", "08", QString(13, u'0'), 3), Trailer()},
         "ret.ret, linha 3: campo valor pago (posições 254-266) sem valor na liquidação (ocorrência 08): "
         "'0000000000000'"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTarvoRemDestITAU400* d = nullptr;
        const QString caminho = Arquivo("ret.ret", c.linhas);
        EXPECT_EQ(MensagemDe([&] { d = &Ler(ItauLinhaALinha(), caminho); }), QString::fromUtf8(c.mensagem));
        // The good line before the fault was posted in a chunk of its own,
        // and undone with the rest.
        EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
        EXPECT_EQ(StatusConta("101"), 1);
        EXPECT_EQ(LinhasListadas(*m_destinos.back()), 0);
    }
    // The same file whole, its trailer counting its four records, posts
    // both lines, each in a chunk of its own; lines longer than their
    // record by blanks only (the header's too) are taken.
    auto& d = Ler(ItauLinhaALinha(), Arquivo("ret.ret", {Header() + "  ", boa + " ", segunda, Trailer("000004")}));
    EXPECT_EQ(Status(d), (QList<int>{0, 0}));
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "100.00");
    EXPECT_EQ(Recebido("102", 1).value("VALOR").toString(), "100.00");
}

TEST_F(ArquivoRetorno400Teste, DetalheAparadoAntesDeUmCampoLidoRecusado)
{
    // A detail trimmed of the blanks after its paid amount lacks the
    // interest (267-279), which the layout reads: a Sicredi detail is 400
    // positions like every other, and its line is refused as Itaú's.
    Conta(9, 748, 1234, 98765, {{"CODIGOCEDENTE", "12345"}});
    Receber("101", "100.00", {{"NOSSONUMERO", 16}, {"CODIGOCAIXACONTA", 9}});
    const QString detalhe = LinhaRetorno({{1, "1"}, {14, "A"}, {48, "24"}, {50, "2"}, {51, "00016"}, {109, "06"},
                                          {111, "150324"}, {254, "0000000010000"}});
    ASSERT_EQ(detalhe.trimmed().size(), 266);
    EXPECT_EQ(MensagemDe([&] {
                  Ler(std::make_unique<TTarvoRemDestSICREDI400>(),
                      Arquivo("sicredi.ret", {LinhaRetorno({{1, "02RETORNO01COBRANCA"}, {27, "12345"}, {77, "748"}}),
                                              detalhe.trimmed(), LinhaRetorno({{1, "9"}})}));
              }),
              "sicredi.ret, linha 2: a linha tem 266 posições e corta o campo juros (posições 267-279) do registro "
              "detalhe do retorno.");
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_EQ(MensagemDe([&] {
                  Ler(std::make_unique<TTarvoRemDestITAU400>(),
                      Arquivo("itau.ret", {Header(), Detalhe("00000001", "06", "0000000010000", 2).left(266), Trailer()}));
              }),
              "itau.ret, linha 2: a linha tem 266 posições e corta o campo juros (posições 267-279) do registro detalhe "
              "do retorno.");
}

TEST_F(ArquivoRetorno400Teste, ValorPagoMuitoAcimaDoTituloBaixadoEListado)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 1}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 2}, {"CODIGOCAIXACONTA", 7}});
    // 99.999.999.999,99 on a title of 100,00; 200,00 on another: an excess
    // of once the title's value is still plausible.
    auto& d = Ler(std::make_unique<TTarvoRemDestITAU400>(),
                  Arquivo("alto.ret", {Header(), Detalhe("00000001", "06", "9999999999999", 2),
                                       Detalhe("00000002", "06", "0000000020000", 3), Trailer("000004")}));
    EXPECT_EQ(Status(d), (QList<int>{0, 0}));
    QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "100.00");
    EXPECT_EQ(r.value("JURO").toString(), "99999999899.99");
    r = Recebido("102", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "100.00");
    EXPECT_EQ(r.value("JURO").toString(), "100.00");
    EXPECT_EQ(m_mensagens, QStringList{"alto.ret, linha 2: o valor pago 99.999.999.999,99 passa o valor 100,00 do "
                                       "documento 101 em mais que o próprio valor do título; verifique."});
}

TEST_F(ArquivoRetorno400Teste, NossoNumeroRepetidoPagaOTituloEmAberto)
{
    // 16: settled 100 and open 101. 12345678: open 201 and 202 in the bank's
    // account, open 203 in another bank's. 77: settled 300 and 301, 301 the
    // later issued.
    Receber("100", "100.00", {{"NOSSONUMERO", 16}, {"CODIGOCAIXACONTA", 7}, {"STATUSCR", 3}});
    Receber("101", "100.00", {{"NOSSONUMERO", 16}, {"CODIGOCAIXACONTA", 7}});
    Receber("201", "50.00", {{"NOSSONUMERO", 12345678}, {"CODIGOCAIXACONTA", 7}});
    Receber("202", "60.00", {{"NOSSONUMERO", 12345678}, {"CODIGOCAIXACONTA", 7}});
    Receber("203", "70.00", {{"NOSSONUMERO", 12345678}, {"CODIGOCAIXACONTA", 8}});
    Receber("301", "80.00", {{"NOSSONUMERO", 77}, {"CODIGOCAIXACONTA", 7}, {"STATUSCR", 3},
                             {"DATAEMISSAOCR", QDate(2024, 2, 20)}});
    Receber("300", "80.00", {{"NOSSONUMERO", 77}, {"CODIGOCAIXACONTA", 7}, {"STATUSCR", 3},
                             {"DATAEMISSAOCR", QDate(2024, 2, 10)}});
    auto& d = Ler(std::make_unique<TTarvoRemDestITAU400>(),
                  Arquivo("repetido.ret", {Header(), Detalhe("00000016", "06", "0000000010000", 2),
                                           Detalhe("12345678", "06", "0000000005000", 3),
                                           Detalhe("00000077", "06", "0000000008000", 4), Trailer("000005")}));
    EXPECT_EQ(Status(d), (QList<int>{TTarvoDMRemessa::stPostar, TTarvoDMRemessa::stVariasAbertas,
                                      TTarvoDMRemessa::stNaoAberta}));
    EXPECT_EQ(CampoLinha(d, 1, "NumeroDctoCR").toString(), "101");
    EXPECT_EQ(CampoLinha(d, 2, "NumeroDctoCR").toString(), "202/201");
    EXPECT_EQ(CampoLinha(d, 3, "NumeroDctoCR").toString(), "301");
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "100.00");
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
    EXPECT_EQ(StatusConta("201"), 1);
    EXPECT_EQ(StatusConta("202"), 1);
    EXPECT_EQ(StatusConta("203"), 1);
    EXPECT_TRUE(m_mensagens.contains("repetido.ret, linha 3: o nosso número 12345678 está em mais de um título em "
                                     "aberto (documentos 202, 201); nada foi baixado por esta linha."))
        << m_mensagens.join("\n").toStdString();
    EXPECT_EQ(TTarvoRRRetorno::Motivo(TTarvoDMRemessa::stVariasAbertas), "Nosso número em mais de um título em aberto.");
}

TEST_F(ArquivoRetorno400Teste, ListagemEmLotesSegueOArquivo)
{
    for (int n = 1; n <= 4; ++n)
        Receber(QStringLiteral("10%1").arg(n), "100.00", {{"NOSSONUMERO", n}, {"CODIGOCAIXACONTA", 7}});
    auto destino = std::make_unique<TTarvoRemDestITAU400>();
    destino->LinhasPorLote = 2;
    // Five lines in three chunks: 25 is no liquidation, 9 has no title.
    auto& d = Ler(std::move(destino),
                  Arquivo("lotes.ret", {Header(), Detalhe("00000001", "06", "0000000010000", 2),
                                        Detalhe("00000002", "25", "0000000010000", 3),
                                        Detalhe("00000009", "06", "0000000010000", 4),
                                        Detalhe("00000003", "06", "0000000009000", 5),
                                        Detalhe("00000004", "06", "0000000010000", 6), Trailer("000007")}));
    EXPECT_EQ(LinhasListadas(d), 5);
    EXPECT_EQ(Status(d), (QList<int>{0, 3, 3, 0, 0}));
    QStringList nossos;
    for (int i = 1; i <= 5; ++i) nossos << CampoLinha(d, i, "NossoNumero").toString();
    EXPECT_EQ(nossos, (QStringList{"00000001", "00000002", "00000009", "00000003", "00000004"}));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 3);
    EXPECT_EQ(Recebido("103", 1).value("VALOR").toString(), "90.00");
    // The listing of the run shows the same rows.
    auto* rel = CriarDMNovoComo<TTarvoRRRetorno>("TTarvoRRRetorno");
    ASSERT_NE(rel, nullptr);
    TnDMGuard guarda(rel);
    rel->Param("pClientDataSet").SetValue(QVariant::fromValue(d.DMRemessa()));
    TnClientDataSet lista;
    rel->MontarListagem(lista);
    QStringList linhas;
    for (lista.First(); !lista.Eof(); lista.Next())
        linhas << lista.FieldByName("NossoNumero")->AsString() + u'|' + lista.FieldByName("Motivo")->AsString();
    EXPECT_EQ(linhas, (QStringList{"00000001|", "00000002|Ocorrência não baixada.", "00000009|Ocorrência não baixada.",
                                   "00000003|", "00000004|"}));
}
