// Bank return: the Sicredi CNAB 400 return file read and its rows posted as
// receipts. Return lines are written by hand from the layout's positions.
#include "ApoioTesteSicredi.h"

using namespace apoio_sicredi;

// The 105.00 paid exceeds the 100.00 title by 5.00. The 2.00 written at position 280 comes back as
// the fine and the remaining 3.00 as interest, so VALOR holds the title's own amount and not the
// total the bank received.
TEST_F(RetornoSicrediTeste, PagoAMaiorSeparaJurosEMulta)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("maior.ret", {Header(), Detalhe("00007", "06", "0000000010500", {{280, "0000000000200"}}), Trailer()}));
    EXPECT_EQ(Status(), QList<int>{0});
    const QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "100.00");
    EXPECT_EQ(r.value("JURO").toString(), "3.00");
    EXPECT_EQ(r.value("MULTA").toString(), "2.00");
    EXPECT_EQ(r.value("DATA").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(r.value("CONTA").toInt(), 7);
    // STATUSCR 3 is a settled title; a part payment leaves 2, as the next test expects.
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '101'").toInt(), 3);
}

// The 10.00 at position 228 and the 5.00 at 241 are summed into the one DESCONTO column. With the
// 80.00 paid they cover 95.00 of the 100.00, so the title ends in status 2 and not 3.
TEST_F(RetornoSicrediTeste, PagoAMenorRecebeOPagoComDescontoEAbatimento)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("menor.ret", {Header(),
                             Detalhe("00007", "06", "0000000008000", {{228, "0000000001000"}, {241, "0000000000500"}}),
                             Trailer()}));
    const QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "80.00");
    EXPECT_EQ(r.value("DESCONTO").toString(), "15.00");
    // 5.00 stays open.
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '101'").toInt(), 2);
}

// Ler without its second argument reads with the fee import off. A line whose paid amount equals
// its fee (1.50 and 1.50) then posts nothing and gets status 3, while the 100.00 line posts with
// its fee left out.
TEST_F(RetornoSicrediTeste, TarifaComImportacaoDesligada)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    // 101: a line paying exactly its fee; 102: paid with a fee.
    Ler(Gravar("tarifa.ret", {Header(),
                              Detalhe("00007", "06", "0000000000150", {{176, "0000000000150"}}),
                              Detalhe("00008", "06", "0000000010000", {{176, "0000000000150"}}), Trailer()}));
    EXPECT_EQ(Status(), (QList<int>{3, 0}));
    EXPECT_TRUE(Recebido("101", 1).isEmpty());
    EXPECT_EQ(Recebido("102", 1).value("TARIFA").toString(), "0.00");
    // The fee is zero in the row that was read too, not just in the receipt made from it.
    EXPECT_EQ(CampoLinha(2, "TarifaBancaria"), Decimal(0));
}

// The title starts out settled and the test sets up no receipt for it, so receipt 1 comes from
// this file. The 2.50 goes to TARIFA and VALOR stays 0.00, which keeps the fee from counting as a
// second payment of the title.
TEST_F(RetornoSicrediTeste, TarifaImportadaSoTarifaEmContaQuitada)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}, {"STATUSCR", 3}});
    // A fee line (type C, reason 03): only its fee is posted.
    Ler(Gravar("sotarifa.ret", {Header(),
                                Detalhe("00007", "28", "0000000000250", {{153, "0000000000250"}, {319, "03"}}, u'C'),
                                Trailer()}),
        true);
    EXPECT_EQ(Status(), QList<int>{0});
    const QVariantMap r = Recebido("101", 1);
    EXPECT_EQ(r.value("VALOR").toString(), "0.00");
    EXPECT_EQ(r.value("TARIFA").toString(), "2.50");
}

TEST_F(RetornoSicrediTeste, SoLiquidacaoBaixa)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    Receber("103", "100.00", {{"NOSSONUMERO", 9}, {"CODIGOCAIXACONTA", 7}});
    // "02" of type A adds no row; "02" of another type and "09" are listed,
    // not posted; "15" (liquidation at the notary) posts.
    Ler(Gravar("ocorrencias.ret", {Header(), Detalhe("00007", "02", "0000000010000"),
                                   Detalhe("00007", "02", "0000000010000", {}, u'B'),
                                   Detalhe("00008", "09", "0000000010000"), Detalhe("00009", "15", "0000000010000"),
                                   Trailer()}));
    // Four details give three statuses because the skipped one leaves no row behind. Status 3
    // marks a row that is listed but not posted, 0 a posted one.
    EXPECT_EQ(Status(), (QList<int>{3, 3, 0}));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
    EXPECT_FALSE(Recebido("103", 1).isEmpty());
    QStringList textos;
    for (const auto& m : m_mensagens) textos << m.Texto;
    EXPECT_TRUE(textos.contains("ocorrencias.ret, linha 3: ocorrência 02 do documento 101 não é liquidação; não baixado."))
        << textos.join("\n").toStdString();
    EXPECT_TRUE(textos.contains("ocorrencias.ret, linha 4: ocorrência 09 do documento 102 não é liquidação; não baixado."));
}

TEST_F(RetornoSicrediTeste, MesmoArquivoDuasVezesNaoDuplicaEDuasLinhasDoTituloBaixam)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    // Two partial payments of one title in one file: both post.
    const QString c = Gravar("duas.ret", {Header(), Detalhe("00007", "06", "0000000004000"),
                                          Detalhe("00007", "06", "0000000006000", {{111, "160324"}}), Trailer()});
    Ler(c);
    // Both rows carry number 7 and differ in amount and in the date at position 111. They become
    // receipts 1 and 2 of the same title, and 40.00 + 60.00 settles it.
    EXPECT_EQ(Status(), (QList<int>{0, 0}));
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "40.00");
    EXPECT_EQ(Recebido("101", 2).value("VALOR").toString(), "60.00");
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = '101'").toInt(), 3);
    // Again: every row found as posted.
    Ler(c);
    // Status 2 marks a row whose receipt already exists. The count has to stay at 2: a second
    // posting would show here as 4 receipts.
    EXPECT_EQ(Status(), (QList<int>{2, 2}));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 2);
}

TEST_F(RetornoSicrediTeste, FimDeLinhaELinhasAparadas)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    // The stored number 100008 is what sequence 00008 with byte 3 must be matched to: the byte
    // adds the digit in front of the five of the sequence.
    Receber("102", "100.00", {{"NOSSONUMERO", 100008}, {"CODIGOCAIXACONTA", 7}});
    // LF only, a right-trimmed trailer, byte 3 (a 1 before the sequence),
    // and a last line without line end.
    const QString d1 = Detalhe("00007", "06", "0000000010000");
    const QString d2 = Detalhe("00008", "06", "0000000010000", {}, u'A', u'3');
    Ler(Gravar("lf.ret", {Header(), d1, d2, Trailer().trimmed()}, "\n"));
    EXPECT_EQ(Status(), (QList<int>{0, 0}));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 2);
    // Receipts, return lines and title status are reset together. Otherwise the next reading would
    // find its rows posted already, and the count of 2 would be left over from the first reading
    // and prove nothing.
    ExecutarOutroDesktop("delete from CONTARECEBIDA");
    ExecutarOutroDesktop("delete from LINHARETORNO");  // as the program deletes a receipt
    ExecutarOutroDesktop("update CONTARECEBER set STATUSCR = 1");
    // The same details again, now with a lone CR between the records.
    Ler(Gravar("cr.ret", {Header(), d1, d2, Trailer()}, "\r", true));
    EXPECT_EQ(Contar("CONTARECEBIDA"), 2);
    // A detail trimmed of the blanks after its paid amount lacks the fields
    // read after it, as any layout's detail would: the file is refused.
    ExecutarOutroDesktop("delete from CONTARECEBIDA");
    ExecutarOutroDesktop("delete from LINHARETORNO");  // as the program deletes a receipt
    ExecutarOutroDesktop("update CONTARECEBER set STATUSCR = 1");
    // Trimmed, d1 ends at 266, the last position of the paid amount (254-266), so the interest
    // field at 267-279 is missing. The good detail d2 is not posted either: one cut line refuses
    // the whole file.
    EXPECT_EQ(MensagemDe([&] { Ler(Gravar("aparado.ret", {Header(), d1.trimmed(), d2, Trailer()})); }),
              "aparado.ret, linha 2: a linha tem 266 posições e corta o campo juros (posições 267-279) do registro "
              "detalhe do retorno.");
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

TEST_F(RetornoSicrediTeste, ContaSemPlanoComIntegracaoNaoBaixa)
{
    // With this option on, a receipt needs a cash plan on its title, and the title below is
    // created without one. The row is kept with status 3, and its message tells the clerk which
    // field to fill in.
    ExecutarOutroDesktop("update CFGESCRITORIO set INTEGRARRCTOCAIXA = '1'");
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("semplano.ret", {Header(), Detalhe("00007", "06", "0000000010000"), Trailer()}));
    EXPECT_EQ(Status(), QList<int>{3});
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    QStringList textos;
    for (const auto& m : m_mensagens) textos << m.Texto;
    EXPECT_EQ(textos, QStringList{"A Conta Receber com Escritório = 1 e Documento = 101, não possui Plano Despesa/Receita "
                                  "informado! Informe o campo \"Plano Caixa\" do documento 101 na janela \"Contas a "
                                  "Receber\" (Movimentos > Financeiro) e leia o arquivo de retorno de novo."});
}

TEST_F(RetornoSicrediTeste, ByteForaDaFaixaDeixaALinhaSemTitulo)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("byte.ret", {Header(), Detalhe("00007", "06", "0000000010000", {}, u'A', u'X'), Trailer()}));
    // A bad byte costs only its own line: the reading goes on without an exception and the row is
    // kept with status 3, unlike the invalid amount in the next test, which stops the file.
    EXPECT_EQ(Status(), QList<int>{3});
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    ASSERT_FALSE(m_mensagens.isEmpty());
    EXPECT_EQ(m_mensagens[0].Texto, "byte.ret, linha 2: posição 50 do nosso número 'X' fora de 2 a 9; título não localizado.");
}

TEST_F(RetornoSicrediTeste, CampoInvalidoParaALeituraSemBaixarNada)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "100.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    const QString c = Gravar("invalido.ret", {Header(), Detalhe("00007", "06", "0000000010000"),
                                               Detalhe("00008", "06", "00000000A0000"), Trailer()});
    EXPECT_EQ(MensagemDe([&] { Ler(c); }),
              "invalido.ret, linha 3: campo valor pago (posições 254-266) inválido: '00000000A0000'");
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

TEST_F(RetornoSicrediTeste, ArquivoDeExemploDoSicredi)
{
    const QString exemplo = QStringLiteral(TARVO_DADOS_TESTE_TARVOPK) + "/cnab400/sicredi.ret";
    ASSERT_TRUE(QFileInfo::exists(exemplo)) << exemplo.toStdString();
    EXPECT_EQ(MensagemDe([&] { Ler(exemplo); }),
              "Nenhuma conta caixa localizada para o código cedente 99999, verifique!");
    // Once a cash account has the beneficiary code 99999, the same file gets past the lookup that
    // stopped it above and yields one row, which is not posted.
    Conta(9, "99999", 0);
    Receber("101", "100.00", {{"NOSSONUMERO", 16}, {"CODIGOCAIXACONTA", 9}});
    Ler(exemplo);
    EXPECT_EQ(Status(), QList<int>{3});
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

TEST_F(RetornoSicrediTeste, ArquivoDeOutroBanco)
{
    QString h = Header();
    // The index counts from 0, so this overwrites positions 77-79, the bank code of the header.
    // The file has no detail, so the refusal comes from the header alone.
    h.replace(76, 3, "341");
    EXPECT_EQ(MensagemDe([&] { Ler(Gravar("itau.ret", {h, Trailer()})); }), "Arquivo Inválido!");
}

TEST_F(RetornoSicrediTeste, ListagemDoRetornoComMotivoDasLinhasNaoBaixadas)
{
    Receber("101", "100.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 7}});
    Receber("102", "80.00", {{"NOSSONUMERO", 8}, {"CODIGOCAIXACONTA", 7}});
    Ler(Gravar("listagem.ret", {Header(), Detalhe("00007", "06", "0000000010000"),
                                Detalhe("00008", "09", "0000000008000"), Trailer()}));
    auto* rel = CriarDMNovoComo<TTarvoRRRetorno>("TTarvoRRRetorno");
    ASSERT_NE(rel, nullptr);
    TnDMGuard guarda(rel);
    // The listing takes its rows from the reading just done, so Ler has to run before this.
    rel->Param("pClientDataSet").SetValue(QVariant::fromValue(m_destino->DMRemessa()));
    TnClientDataSet lista;
    rel->MontarListagem(lista);
    struct TLinha {
        const char* documento;
        const char* valor;
        int situacao;
        const char* motivo;
    };
    const TLinha esperadas[] = {{"101", "100.00", 0, ""}, {"102", "80.00", 3, "Ocorrência não baixada."}};
    int i = 0;
    for (lista.First(); !lista.Eof(); lista.Next(), ++i) {
        // Stops before esperadas is indexed past its two entries if the listing has extra rows;
        // the check of i after the loop catches missing ones.
        ASSERT_LT(i, 2);
        EXPECT_EQ(lista.FieldByName("NumeroDctoCR")->AsString().trimmed(), esperadas[i].documento);
        EXPECT_EQ(lista.FieldByName("ValorCR")->AsDecimal().toString(2), esperadas[i].valor);
        // TipoInscr carries the posting status of the row here, with the same values that Status
        // returns.
        EXPECT_EQ(lista.FieldByName("TipoInscr")->AsInteger(), esperadas[i].situacao);
        EXPECT_EQ(lista.FieldByName("Motivo")->AsString(), QString::fromUtf8(esperadas[i].motivo));
    }
    EXPECT_EQ(i, 2);
    EXPECT_EQ(lista.FieldByName("ValorCR")->Caption(), "Valor");
}
