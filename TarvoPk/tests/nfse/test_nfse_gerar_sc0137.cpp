// The Joinville RPS lot file of NFS-e system 11 (SC0137): the document as
// written, the place of the service and the integer elements.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSSC0137_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorSC0137 = std::unique_ptr<TTarvoDPGerarArqRPSSC0137, void (*)(TTarvoDPGerarArqRPSSC0137*)>;

// Removes one leading byte order mark if the text read still has it, so the expected document can
// start at the XML declaration. The parameter is a copy, and the caller's text is not changed.
QString SemBomSC0137(QString t)
{
    if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    return t;
}

} // namespace

class GerarSC0137Teste : public GerarArqRpsAbrasfTeste {
protected:
    GeradorSC0137 Gerador(int inicio, int fim)
    {
        return GeradorDeArquivo<TTarvoDPGerarArqRPSSC0137>("TTarvoDPGerarArqRPSSC0137", inicio, fim, m_pasta.path());
    }
};

TEST_F(GerarSC0137Teste, LoteComoOArquivoEsperado)
{
    NotaCompleta(5);
    GeradorSC0137 g = Gerador(5, 5);
    g->Executar();
    ASSERT_EQ(g->MsgTree().Textos(ntMsgAviso).join(u'\n'), QString());
    EXPECT_TRUE(QFileInfo(g->FArquivoLote).fileName().startsWith(QStringLiteral("LOTE_RPS_JOINVILLE_10_")));
    // Here the rate is a percentage, 5.00, and 5% of 1000.00 gives valor_iss 50.00. The date has
    // no time part, and the description's lines end in &#13; followed by a real line feed. The
    // element "numero" occurs three times with different meanings by position: lot 10, invoice 5
    // and street number 100.
    EXPECT_EQ(SemBomSC0137(Ler(g->FArquivoLote)),
              QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lote xmlns=\"http://nfse.sc0137.invalid/rps\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://nfse.sc0137.invalid/rps "
                  "rps_1.0.xsd\"><versao>1.0</versao><numero>10</numero><tipo>1</tipo><prestador><documento>11222333000181"
                  "</documento><razao_social>Contábil Um</razao_social></prestador><rps><serie>A</serie><data>2024-03-05</data>"
                  "<numero>5</numero><operacao>I</operacao><tipo>1</tipo><tomador><documento>11444777000161</documento>"
                  "<nome>Cliente Doze Ltda</nome><inscricao_municipal>0</inscricao_municipal>"
                  "<situacao_especial>0</situacao_especial><cep>88015200</cep><endereco>AV Beira-Mar</endereco>"
                  "<numero>100</numero><bairro>Centro</bairro><cidade>Florianópolis</cidade><estado>SC</estado></tomador>"
                  "<descricao_servicos>10 - CONSULTORIA  - R$ 1.000,00&#13;\nRetenção IRRF: R$ 15,00&#13;\n"
                  "Retenção CSLL: R$ 10,00&#13;\nRetenção PIS: R$ 6,50&#13;\nRetenção COFINS: R$ 30,00&#13;\n"
                  "Líquido da NF: R$ 1.000,00</descricao_servicos><valor_total>1000.00</valor_total><servico>17.01</servico>"
                  "<aliquota_iss>5.00</aliquota_iss><valor_iss>50.00</valor_iss><iss_retido>0</iss_retido>"
                  "<valor_irrf>15.00</valor_irrf><valor_inss>0.00</valor_inss><valor_pis>6.50</valor_pis>"
                  "<valor_cofins>30.00</valor_cofins><valor_csll>10.00</valor_csll><local_servico>Florianópolis"
                  "</local_servico></rps></lote>"));
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

TEST_F(GerarSC0137Teste, LocalDoServico)
{
    // The second municipality gets key 20, used by the cases below. Its name ends in a space, and
    // the service must still be recognised as being in Joinville.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Joinville "},
                               {"CODIGORAIS", 4209102}, {"CODIGOFEDERAL", 4209102}});
    // The complement's municipality wins over the office's whenever there is a complement, so the
    // first two cases set the two to opposite values. Without a complement the office's own
    // municipality decides. Joinville is written as "0" and another place by its name.
    const struct {
        const char* caso;
        bool complemento;
        int municipioComplemento;
        int municipioEscritorio;
        const char* esperado;
    } casos[] = {
        {"complemento em Joinville", true, 20, 10, "0"},
        {"complemento em Florianópolis", true, 10, 20, "Florianópolis"},
        {"sem complemento", false, 0, 10, "Florianópolis"},
        {"sem complemento, escritório em Joinville", false, 0, 20, "0"},
    };
    // The cases share one database, so each takes an invoice number of its own, 5 to 8, and asks
    // for a range of that single number. Earlier invoices stay in place without entering the lot.
    int numero = 5;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // This moves the office itself, which matters to the result just in the cases without a
        // complement. In the others it is there to be overruled.
        ExecutarOutroDesktop("update ESTAB set CODIGOMUNIC = ?", {c.municipioEscritorio});
        NotaCompleta(numero, {}, "5", c.complemento, {{"CODIGOMUNICLOCALPREST", c.municipioComplemento}});
        GeradorSC0137 g = Gerador(numero, numero);
        g->Executar();
        ASSERT_EQ(g->MsgTree().Textos(ntMsgAviso).join(u'\n'), QString());
        EXPECT_TRUE(Ler(g->FArquivoLote)
                        .contains(QStringLiteral("<local_servico>%1</local_servico>").arg(QString::fromUtf8(c.esperado))));
        ++numero;
    }
}

TEST_F(GerarSC0137Teste, NumeroDaRuaQueNaoEInteiroEProblemaDoRps)
{
    NotaCompleta(5);
    // The street number is free text in the client's record but an integer element in this layout,
    // so "S/N" cannot be written.
    ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = 'S/N'");
    GeradorSC0137 g = Gerador(5, 5);
    g->Executar();
    // The order is part of the check: first the problem, naming the invoice, the element and the
    // value, then the line saying that no lot was generated. The parentheses keep the commas
    // inside the braces from being read as separate macro arguments.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("RPS \"A 5\": O campo \"numero\" deve ser um número inteiro, mas vale \"S/N\"."),
                           QStringLiteral("Lote RPS não gerado")}));
    // Both sides are checked, the path the generator reports and the folder itself, because a
    // partly written file could remain on disk while the path is empty.
    EXPECT_TRUE(g->FArquivoLote.isEmpty());
    EXPECT_TRUE(QDir(m_pasta.path()).entryList({QStringLiteral("LOTE_RPS_JOINVILLE_*")}, QDir::Files).isEmpty());
}
