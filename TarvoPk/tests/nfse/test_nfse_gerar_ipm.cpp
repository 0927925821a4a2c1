// The RPS of NFS-e systems 4 and 5: the provider's typed nodes, the document
// of each invoice as the provider's desktop client reads it, the
// municipalities that differ, and the exchange through the client's folders
// with a fake client (a thread answering in its answers folder).
#include "ApoioTesteAbrasf2.h"
#include "ApoioTesteCancelarNota.h"
#include "nfse/rps/TarvoDPGerarArqRPSIpm_U.h"
#include "nfse/nCertificadoNFSe.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <atomic>
#include <thread>

using namespace apoio_abrasf2;

namespace {

// ---- the binding

TEST(XmlRpsIpm, NosTipados)
{
    using namespace TarvoXMLRPSIPM;
    const TnXmlNoTipado lista = NewListaNfse();
    EXPECT_EQ(lista.XML(), QStringLiteral("<ListaNfse/>"));
    EXPECT_EQ(lista.Documento().XML(), QStringLiteral("<?xml version=\"1.0\"?><ListaNfse/>"));

    // Items in call order; insert before; reading an absent child leaves it empty, last.
    const TnXmlNoTipado a = lista.Adicionar();
    // Items compare by their underlying node through No(). Inserir(0) below puts a new item ahead
    // of a, so a moves from index 0 to index 1 while the handle kept in a still points at the same
    // node.
    const TnXmlNoTipado b = lista.Adicionar();
    a.Filho(QStringLiteral("nf")).DefinirTexto(QStringLiteral("valor_total"), QStringLiteral("1"));
    b.Filho(QStringLiteral("nf")).DefinirTexto(QStringLiteral("valor_total"), QStringLiteral("2"));
    EXPECT_EQ(lista.Item(0).No(), a.No());
    lista.Inserir(0).Filho(QStringLiteral("nf")).DefinirTexto(QStringLiteral("valor_total"), QStringLiteral("0"));
    EXPECT_EQ(lista.Quantidade(), 3);
    EXPECT_EQ(lista.Item(1).No(), a.No());
    EXPECT_EQ(lista.Item(2).Tipo(), &TXMLNfseType);

    const TnXmlNoTipado nf = a.Filho(QStringLiteral("nf"));
    // The order of the calls shapes the serialized nf. valor_total was created first, with "1", so
    // writing "3" later replaces its text in place. numero follows because it was written next,
    // and observacao comes last because merely reading it created it. Reading a child is therefore
    // not neutral: it changes the output.
    nf.DefinirTexto(QStringLiteral("numero"), QString());
    EXPECT_EQ(nf.Texto(QStringLiteral("observacao")), QString());
    nf.DefinirTexto(QStringLiteral("valor_total"), QStringLiteral("3"));
    const TnXmlNoTipado item = a.Filho(QStringLiteral("itens")).Adicionar();
    item.DefinirTexto(QStringLiteral("valor_issrf"), QStringLiteral("0"));
    EXPECT_EQ(item.Tipo(), &TXMLListaType);
    // Here empty children come out as an opening and a closing tag, whereas XML() gave the empty
    // list as a single self-closed tag. The expected files further down rely on the two-tag form.
    EXPECT_EQ(Serializar(a), QStringLiteral("<nfse><nf><valor_total>3</valor_total><numero></numero><observacao></observacao></nf>"
                                            "<itens><lista><valor_issrf>0</valor_issrf></lista></itens></nfse>"));
    // Child names are checked on writing: situacao_nota is refused under nf with an exception,
    // although numero accepted the same empty text above.
    EXPECT_THROW(nf.DefinirTexto(QStringLiteral("situacao_nota"), QString()), EnException);
}

// ---- the generator

using GeradorIpm = std::unique_ptr<TTarvoDPGerarArqRPSIpm, void (*)(TTarvoDPGerarArqRPSIpm*)>;
using IpmSemEnvio = GeradorSemTransmissao<TTarvoDPGerarArqRPSIpm>;

// Fixture for the generator tests. Gerador builds a generator through its registered class name,
// by default the variant that only counts transmissions, and the tests then read the files back
// from the temporary folder with Arquivos and Bytes. NotaCompleta gives an invoice its default
// item, which Itens can replace.
class GerarIpmTeste : public GerarArqRpsAbrasfTeste {
protected:
    void SetUp() override
    {
        GerarArqRpsAbrasfTeste::SetUp();
        // The counter is reached through the class and not through an instance, so it outlives a
        // test. Without this reset, a count left by an earlier run would break the exact
        // comparisons with 0 and 1.
        IpmSemEnvio::Transmissoes() = 0;
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 4");
        // Service 20 is the bonus: with TIPOSERVICO -1, its value is taken off the other items of
        // the invoice instead of being listed as an item of its own.
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 20}, {"DESCRSERVICOESCRIT", "BONIFICACAO"},
                                       {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", -1}, {"PIS", "1"}, {"COFINS", "1"},
                                       {"CSLL", "1"}, {"HONORARIOSALARIO", "0"},
                                       {"FORMAQTDADE", 1}});
    }
    // The class name decides whether anything is exchanged: the default is the counting variant,
    // while the folder tests pass "TTarvoDPGerarArqRPSIpm" to run the real exchange. Office 1,
    // series A and lot 10 are fixed here, and the expected names, messages and stored lot number
    // depend on them.
    GeradorIpm Gerador(int inicio, int fim, const char* classe = "TGeradorIpmSemEnvio")
    {
        GeradorIpm r = NovoNivelAbrasf<TTarvoDPGerarArqRPSIpm>(classe);
        TTarvoDPGerarArqRPSIpm* g = r.get();
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g->Param("pNumNotaFinal").SetValue(QString::number(fim));
        g->Param("pLote").SetValue("10");
        g->Param("pPath").SetValue(m_pasta.path());
        g->Param("pObservacao").SetValue(QStringLiteral("Prestação de serviço"));
        // Waits are recorded instead of slept, so a test can check their length and number without
        // losing time. The lambda holds the fixture's this, so the generator must not outlive the
        // test that created it.
        g->Esperar = [this](int ms) { m_esperas << ms; };
        return r;
    }
    // Returns full paths sorted by name. The prefix becomes a wildcard pattern, so characters such
    // as * or ? in it would act as wildcards.
    QStringList Arquivos(const QString& prefixo) const
    {
        QStringList r;
        for (const QString& n : QDir(m_pasta.path()).entryList({prefixo + QStringLiteral("*")}, QDir::Files, QDir::Name))
            r << m_pasta.filePath(n);
        return r;
    }
    QByteArray Bytes(int numero) const
    {
        // The end of the file name is not known here, so the file is found by its prefix. Keeping
        // _ENVIO_ right after the number stops invoice 5 from matching 50. No file, several files
        // and an unreadable file all give an empty array, so a duplicate fails the comparison just
        // as an absent file does.
        const QStringList a = Arquivos(QStringLiteral("IPM_NF_A-%1_ENVIO_").arg(numero));
        if (a.size() != 1) return QByteArray();
        QFile f(a.first());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The items of invoice `numero`: (service, value, municipal code, quantity).
    static void Itens(int numero, const QList<std::tuple<int, const char*, const char*, const char*>>& itens)
    {
        // Removes the items already on the invoice, so call this after NotaCompleta; otherwise the
        // default item would be added later or the sequence numbers, which restart at 1, could
        // clash.
        ExecutarOutroDesktop(QStringLiteral("delete from SERVICONOTAITEM where NUMERONS = %1").arg(numero));
        int seq = 0;
        // The same value is stored as unit value and as total, whatever the quantity. With value
        // 1000.00 and quantity 4, an expected unit value of 250,00 can therefore only come from
        // dividing the total, not from copying the stored unit value. A null code is stored as SQL
        // NULL.
        for (const auto& [servico, valor, codigo, qtde] : itens)
            InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", ++seq},
                                             {"CODIGOSERVICOESCRIT", servico}, {"QTDADESERVNOTAITEM", qtde},
                                             {"VALORUNITSERVNOTAITEM", valor}, {"VALORTOTALSERVNOTAITEM", valor},
                                             {"CODIGOMUNICIPAL", codigo ? QVariant(QString::fromLatin1(codigo)) : QVariant()}});
    }
    QList<int> m_esperas;
    // As a member, the registration is made when the fixture is constructed, before SetUp runs.
    // Its name must stay equal to the default argument of Gerador.
    RegistroGerador m_registro = RegistroGerador::De<IpmSemEnvio>("TGeradorIpmSemEnvio");
};

// The whole file of an invoice of an ordinary municipality, system 4: UTF-8
// declared and carried, amounts the Brazilian way, the number emptied.
TEST_F(GerarIpmTeste, ArquivoDaNota)
{
    // SITUACAOTRIBUTARIAIPM "0" is what fills situacao_tributaria in the expected file. The
    // invoices of ElementosLista do not set it and expect the element empty.
    NotaCompleta(5, {}, "5", true, {{"SITUACAOTRIBUTARIAIPM", "0"}});
    auto g = Gerador(5, 5);
    g->Executar();
    // The comparison is made on raw bytes, so it also proves the encoding: \xC3\xA7 is the UTF-8
    // form of ç. Small details count too: the blank before Prestação, the blank after CONSULTORIA,
    // valor_rps as a bare 0 beside amounts with two decimals, and valor_deducao present but empty.
    const QByteArray esperado =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfse><nf><numero></numero><valor_total>1000,00</valor_total>"
        "<valor_desconto>0,00</valor_desconto><valor_ir>15,00</valor_ir><valor_inss>0,00</valor_inss>"
        "<valor_contribuicao_social>10,00</valor_contribuicao_social><valor_rps>0</valor_rps><valor_pis>6,50</valor_pis>"
        "<valor_cofins>30,00</valor_cofins><observacao> Presta\xC3\xA7\xC3\xA3o de servi\xC3\xA7o</observacao></nf>"
        "<prestador><cpfcnpj>11222333000181</cpfcnpj><cidade>4205</cidade></prestador>"
        "<tomador><tipo>J</tipo><cpfcnpj>11444777000161</cpfcnpj><ie></ie><nome_razao_social>Cliente Doze Ltda</nome_razao_social>"
        "<sobrenome_nome_fantasia></sobrenome_nome_fantasia><logradouro>AV Beira-Mar</logradouro><email></email>"
        "<numero_residencia>100</numero_residencia><complemento></complemento><ponto_referencia></ponto_referencia>"
        "<bairro>Centro</bairro><cidade>4205</cidade><cep>88015200</cep><ddd_fone_comercial>48</ddd_fone_comercial>"
        "<fone_comercial>33334444</fone_comercial><ddd_fone_residencial></ddd_fone_residencial>"
        "<fone_residencial></fone_residencial><ddd_fax></ddd_fax><fone_fax></fone_fax></tomador>"
        "<itens><lista><tributa_municipio_prestador>S</tributa_municipio_prestador>"
        "<codigo_local_prestacao_servico>4205</codigo_local_prestacao_servico>"
        "<codigo_item_lista_servico>1701</codigo_item_lista_servico><descritivo>10 - CONSULTORIA </descritivo>"
        "<aliquota_item_lista_servico>5,00</aliquota_item_lista_servico><situacao_tributaria>0</situacao_tributaria>"
        "<valor_tributavel>1000,00</valor_tributavel><valor_deducao></valor_deducao><valor_issrf>0,00</valor_issrf>"
        "</lista></itens></nfse>";
    EXPECT_EQ(Bytes(5), esperado);
    const QStringList arquivos = Arquivos(QStringLiteral("IPM_NF_A-5_ENVIO_"));
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_EQ(g->MsgTree().Textos(ntMsgInformacao),
              QStringList{QStringLiteral("Arquivo com RPS da nota Nº 5 (série A) gerado com sucesso em ") + arquivos.first()});
    EXPECT_EQ(IpmSemEnvio::Transmissoes(), 1);
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// The lista elements: bonus absorption, the item code forms per item and in
// the single element of the office's description, system 5's unit fields.
TEST_F(GerarIpmTeste, ElementosLista)
{
    struct Caso {
        const char* nome;
        int sistema;
        const char* descricaoPadrao;   // null: one element per item
        QList<std::tuple<int, const char*, const char*, const char*>> itens;
        QString esperado;              // the itens element
    };
    // Expected element when each item is listed by itself. unidade stays empty for system 4; for
    // system 5 it carries the three unit fields, which belong between the place of service and the
    // item code.
    const auto lista = [](const char* codigo, const char* valor, const char* unidade = "") {
        return QStringLiteral("<lista><tributa_municipio_prestador>S</tributa_municipio_prestador>"
                              "<codigo_local_prestacao_servico>4205</codigo_local_prestacao_servico>%3"
                              "<codigo_item_lista_servico>%1</codigo_item_lista_servico><descritivo>10 - CONSULTORIA </descritivo>"
                              "<aliquota_item_lista_servico>5,00</aliquota_item_lista_servico><situacao_tributaria></situacao_tributaria>"
                              "<valor_tributavel>%2</valor_tributavel><valor_deducao></valor_deducao><valor_issrf>0,00</valor_issrf></lista>")
            .arg(QString::fromLatin1(codigo), QString::fromLatin1(valor), QString::fromLatin1(unidade));
    };
    // Expected element when the office has a default description. Besides the different
    // descritivo, it has neither situacao_tributaria nor valor_deducao, and it carries the invoice
    // total of 1000,00.
    const auto unica = [](const char* codigo, const char* unidade = "") {
        return QStringLiteral("<lista><tributa_municipio_prestador>S</tributa_municipio_prestador>"
                              "<codigo_local_prestacao_servico>4205</codigo_local_prestacao_servico>%2"
                              "<codigo_item_lista_servico>%1</codigo_item_lista_servico><descritivo>Honorários</descritivo>"
                              "<aliquota_item_lista_servico>5,00</aliquota_item_lista_servico>"
                              "<valor_tributavel>1000,00</valor_tributavel><valor_issrf>0,00</valor_issrf></lista>")
            .arg(QString::fromLatin1(codigo), QString::fromLatin1(unidade));
    };
    // The bonus of 100 swallows the first item of 60, and the remaining 40 reduces the second from
    // 70 to 30,00, so one element is left. Codes: 105 becomes 0105, 1001 is unchanged and 12
    // becomes 0102. 1.5 gives 015 per item but 0015 in the single element. In system 5, 1000 with
    // quantity 4 gives 250,00 per unit, while the single element uses quantity 1 and 1000,00 even
    // though the item has quantity 4.
    const QList<Caso> casos{
        {"bonificação absorve o primeiro", 4, nullptr,
         {{20, "100.00", nullptr, "1"}, {10, "60.00", "105", "1"}, {10, "70.00", "105", "1"}},
         QStringLiteral("<itens>") + lista("0105", "30,00") + QStringLiteral("</itens>")},
        {"código 1001", 4, nullptr, {{10, "1000.00", "1001", "1"}}, QStringLiteral("<itens>") + lista("1001", "1000,00") + QStringLiteral("</itens>")},
        {"código 12", 4, nullptr, {{10, "1000.00", "12", "1"}}, QStringLiteral("<itens>") + lista("0102", "1000,00") + QStringLiteral("</itens>")},
        {"código 1.5 por item", 4, nullptr, {{10, "1000.00", "1.5", "1"}}, QStringLiteral("<itens>") + lista("015", "1000,00") + QStringLiteral("</itens>")},
        {"código 1.5 na descrição", 4, "Honorários", {{10, "1000.00", "1.5", "1"}}, QStringLiteral("<itens>") + unica("0015") + QStringLiteral("</itens>")},
        {"código 105 na descrição", 4, "Honorários", {{10, "1000.00", "105", "1"}}, QStringLiteral("<itens>") + unica("0105") + QStringLiteral("</itens>")},
        {"sistema 5 por item", 5, nullptr, {{10, "1000.00", "1701", "4"}},
         QStringLiteral("<itens>")
             + lista("1701", "1000,00", "<unidade_codigo>1</unidade_codigo><unidade_quantidade>4</unidade_quantidade>"
                                        "<unidade_valor_unitario>250,00</unidade_valor_unitario>")
             + QStringLiteral("</itens>")},
        {"sistema 5 na descrição", 5, "Honorários", {{10, "1000.00", "1701", "4"}},
         QStringLiteral("<itens>")
             + unica("1701", "<unidade_codigo>1</unidade_codigo><unidade_quantidade>1</unidade_quantidade>"
                             "<unidade_valor_unitario>1000,00</unidade_valor_unitario>")
             + QStringLiteral("</itens>")},
    };
    // The cases share one folder, so each takes its own invoice number, from 21 on; a repeated
    // number could leave two matching files, and Bytes would then return nothing.
    int numero = 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        ExecutarOutroDesktop(QStringLiteral("update ESCRITORIO set SISTEMANFSE = %1").arg(c.sistema));
        // Both settings are written for each case, the description as NULL when there is none, so
        // that a case does not inherit those of the one before.
        ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = ?",
                             {c.descricaoPadrao ? QVariant(QString::fromUtf8(c.descricaoPadrao)) : QVariant()});
        NotaCompleta(numero);
        Itens(numero, c.itens);
        auto g = Gerador(numero, numero);
        g->Executar();
        const QString texto = QString::fromUtf8(Bytes(numero));
        // Cuts out the text from the opening tag up to and including the closing one; 8 is the
        // length of </itens>. The expected text is not empty in any case, so a missing file fails
        // here.
        const int a = texto.indexOf(QStringLiteral("<itens>"));
        EXPECT_EQ(texto.mid(a, texto.indexOf(QStringLiteral("</itens>")) + 8 - a), c.esperado) << texto.toStdString();
    }
}

// The municipalities that differ: the rps block first (4201307, 4215802);
// id="nota", no number, a signature that verifies and a deduction of "0"
// (4214805); the others keep the empty number.
TEST_F(GerarIpmTeste, Municipios)
{
    auto& certs = TnTesteCertificados::Padrao();
    // The signed municipality needs a certificate stored for office 1. The PKCS#12 file is written
    // with the same password that is registered with it.
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
        QStringLiteral("1234"));
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    // The selected office and the remembered certificate choices live outside the fixture. The
    // guard clears them even when the ASSERT in the loop leaves the test early, so later tests do
    // not see them.
    const auto limpar = qScopeGuard([] {
        nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
        nCertificadoNFSe::EsquecerEscolhas();
    });
    // The blanks around NF are deliberate: the rps block below expects the series trimmed.
    ExecutarOutroDesktop("update CFGESCRITORIO set SERIERPS = ' NF '");
    const QString rps = QStringLiteral("<nfse><rps><nro_recibo_provisorio>%1</nro_recibo_provisorio>"
                                       "<serie_recibo_provisorio>NF</serie_recibo_provisorio>"
                                       "<data_emissao_recibo_provisorio>05/03/2024</data_emissao_recibo_provisorio>"
                                       "<hora_emissao_recibo_provisorio>00:00:01</hora_emissao_recibo_provisorio></rps><nf>"
                                       "<numero></numero>");
    struct Caso {
        int rais;
        bool comRps, assinado;
    };
    // Each municipality uses two fresh numbers: 41 and 42, then 43 and 44, up to 47 and 48.
    // Running two invoices at once shows that each gets its own file, with its own number in the
    // rps block or its own signature.
    int numero = 40;
    for (const Caso& c : {Caso{4201307, true, false}, Caso{4215802, true, false}, Caso{4214805, false, true}, Caso{4205407, false, false}}) {
        SCOPED_TRACE(c.rais);
        numero += 2;
        ExecutarOutroDesktop("update MUNICIPIO set CODIGORAIS = ?", {c.rais});
        NotaCompleta(numero - 1);
        NotaCompleta(numero);
        auto g = Gerador(numero - 1, numero);
        g->Executar();
        for (int n : {numero - 1, numero}) {
            const QString texto = QString::fromUtf8(Bytes(n));
            // The root tag is left open in this check because the signed document has an id
            // attribute after nfse.
            ASSERT_TRUE(texto.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfse"))) << texto.toStdString();
            // 38 is the length of the XML declaration checked just above, so corpo starts at the
            // root element.
            const QString corpo = texto.mid(38);
            // Comparing with the flag checks both directions: the block must be there for the
            // first two municipalities and must be absent for the others.
            EXPECT_EQ(corpo.startsWith(rps.arg(n)), c.comRps) << corpo.toStdString();
            EXPECT_EQ(corpo.startsWith(QStringLiteral("<nfse><nf><numero></numero>")), !c.comRps && !c.assinado);
            if (!c.assinado) {
                EXPECT_TRUE(corpo.contains(QStringLiteral("<valor_deducao></valor_deducao>")));
                EXPECT_EQ(ContarAssinaturasXml(texto), 0);
                continue;
            }
            EXPECT_TRUE(corpo.startsWith(QStringLiteral("<nfse id=\"nota\"><nf><valor_total>1000,00</valor_total>")))
                << corpo.toStdString();
            // Searching without the opening bracket catches both the opening and the closing tag.
            // numero_residencia does not match, since an underscore follows numero there.
            EXPECT_FALSE(corpo.contains(QStringLiteral("numero>")));
            EXPECT_TRUE(corpo.contains(QStringLiteral("<valor_deducao>0</valor_deducao><valor_issrf>")));
            // The signature is checked on the text read back from the file, against the test
            // authority's certificate. The reference must be #nota, the id of the root element, or
            // the signature would cover something else.
            const TnVerificacaoXml v = VerificarAssinaturaXml(texto, certs.AC().CertificadoDer);
            EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
            EXPECT_EQ(v.Referencia, QStringLiteral("#nota"));
        }
    }
}

// Problems of the range: every one reported, no file at all, the lot number
// still stored.
TEST_F(GerarIpmTeste, ProblemasDaFaixa)
{
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        QStringList avisos;
    };
    // Every case spoils invoice 61. A bonus of 100 exceeds an item of 60; a zero quantity matters
    // in system 5 because the unit value is total divided by quantity. In the last case the
    // client's data are wrong, so the CEP and BAIRRO warnings come once for 61 and again for 62,
    // which has the same client, while the zero total is reported for 61 alone.
    const QList<Caso> casos{
        {"nota sem itens", [] { InserirNota(1, "A", 61, {{"CODIGOCLIENTE", 12}}); },
         {QStringLiteral("Nota 61 A não possui ítens."), QStringLiteral("Lote RPS não gerado")}},
        {"bonificação maior", [] {
             NotaCompleta(61);
             Itens(61, {{20, "100.00", nullptr, "1"}, {10, "60.00", "105", "1"}});
         },
         {QStringLiteral("RPS 61 (Série A) com bonificação/desconto maior que faturamento/ressarcimento."),
          QStringLiteral("Lote RPS não gerado")}},
        {"quantidade zero no sistema 5", [] {
             ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = 5");
             NotaCompleta(61);
             Itens(61, {{10, "1000.00", "1701", "0"}});
         },
         {QStringLiteral("RPS \"A 61\": o serviço 10 - CONSULTORIA tem quantidade 0; o valor unitário não pode ser calculado."),
          QStringLiteral("Lote RPS não gerado")}},
        {"cliente e valor", [] {
             ExecutarOutroDesktop("update CLIENTE set CEPENDERCLIENTE = '8801', BAIRROENDERCLIENTE = ''");
             NotaCompleta(61, {{"VALORBRUTO", "0"}});
         },
         {QStringLiteral("Cliente 12 com CEP incorreto :8801"), QStringLiteral("Cliente 12 com BAIRRO incorreto :"),
          QStringLiteral("Nota Fiscal 61 com Valor Total = 0,00"), QStringLiteral("Cliente 12 com CEP incorreto :8801"),
          QStringLiteral("Cliente 12 com BAIRRO incorreto :"), QStringLiteral("Lote RPS não gerado")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Runs the fixture cycle by hand so that each case starts from fresh data and can reuse
        // numbers 61 and 62. TearDown comes first because the framework has already called SetUp;
        // its own final TearDown then pairs with the last SetUp here. This also puts the system
        // back to 4 after the case that sets 5.
        TearDown();
        SetUp();
        c.preparar();
        // Invoice 62 has nothing wrong of its own, so the absence of files below shows that one
        // bad invoice holds back the whole range.
        NotaCompleta(62);
        auto g = Gerador(61, 62);
        g->Executar();
        EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), c.avisos);
        EXPECT_TRUE(Arquivos(QStringLiteral("IPM_")).isEmpty());
        EXPECT_EQ(IpmSemEnvio::Transmissoes(), 0);
        EXPECT_EQ(NumeroLoteGravado(), 10);
    }
}

// The exchange with the desktop client through its folders.
class TrocaIpmTeste : public GerarIpmTeste {
protected:
    void SetUp() override
    {
        GerarIpmTeste::SetUp();
        // Only the answers folder is created and configured. The requests folder is expected
        // beside it under the name entrada, and it is left uncreated so that ClienteParado can
        // show that nothing was handed over.
        m_entrada = QDir(m_pasta.filePath(QStringLiteral("eletron/entrada")));
        m_retorno = QDir(m_pasta.filePath(QStringLiteral("eletron/retorno")));
        QDir().mkpath(m_retorno.path());
        QSettings cfg;
        cfg.setValue(QStringLiteral("nfse/servicos/IPM/pastaRetorno"), m_retorno.path());
        // The test's own executable stands in for the desktop client, because a program of that
        // name is certain to be running during the test. ClienteParado replaces it with a name
        // that is not.
        cfg.setValue(QStringLiteral("nfse/ipm/programa"), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        for (int n : {5, 6, 7}) NotaCompleta(n);
    }
    void TearDown() override
    {
        QSettings cfg;
        // These settings are stored outside the fixture and would outlast the test. Removing a
        // group key also removes the keys below it.
        cfg.remove(QStringLiteral("nfse/servicos/IPM"));
        cfg.remove(QStringLiteral("nfse/ipm"));
        GerarIpmTeste::TearDown();
    }
    QDir m_entrada, m_retorno;
};

TEST_F(TrocaIpmTeste, ClienteParado)
{
    QSettings().setValue(QStringLiteral("nfse/ipm/programa"), QStringLiteral("nao_ha_tal_programa.exe"));
    auto g = Gerador(5, 5, "TTarvoDPGerarArqRPSIpm");
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro),
              QStringList{QStringLiteral("Para efetuar a geração das NFSe, você deve executar e logar no sistema Eletron (ele deve "
                                         "estar instalado no diretório de instalação do Zelbor, na pasta NFSe/IPM). ")});
    // With the client not running, the run stops before the exchange: no requests folder, no
    // protocol row and no wait. The RPS file itself has already been written and stays in the
    // output folder.
    EXPECT_FALSE(m_entrada.exists());
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);
    EXPECT_EQ(Arquivos(QStringLiteral("IPM_NF_A-5_ENVIO_")).size(), 1);
    EXPECT_TRUE(m_esperas.isEmpty());
}

// Three RPS: the client answers the first with an NFS-e, the second with a
// refusal and leaves the third; one wait of 5000 ms.
TEST_F(TrocaIpmTeste, TresRetornos)
{
    // Both flags are shared between the test thread and the client thread, hence atomic: fim tells
    // the client to give up, respondeu tells the test that the answers are on disk.
    std::atomic<bool> fim{false}, respondeu{false};
    std::thread cliente([&] {
        const QStringList pedidos{QStringLiteral("10-A-5.xml"), QStringLiteral("10-A-6.xml"), QStringLiteral("10-A-7.xml")};
        while (!fim) {
            bool todos = true;
            for (const QString& p : pedidos) todos = todos && m_entrada.exists(p);
            // The client answers only once all three requests are there. Request names are lot,
            // series and number, as in 10-A-5.xml, and an answer repeats the name of its request
            // with s_ in front.
            if (todos) {
                const auto escrever = [this](const QString& nome, const QByteArray& texto) {
                    QFile f(m_retorno.filePath(nome));
                    if (f.open(QIODevice::WriteOnly)) f.write(texto);
                };
                // The answer breaks off inside codigo_html and closes neither that element nor the
                // root, so it is not well-formed XML. The number, date and verification code must
                // still be read from it.
                escrever(QStringLiteral("s_10-A-5.xml"),
                         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><retorno><mensagem><codigo>00001 - Sucesso</codigo>"
                         "</mensagem><numero_nfse>771</numero_nfse><data_nfse>07/03/2024</data_nfse>"
                         "<cod_verificador_autenticidade>ABC9</cod_verificador_autenticidade><codigo_html>&lt;html&gt;");
                // A refusal: a code other than 00001 and an empty numero_nfse. This answer is cut
                // short too and has no XML declaration; its text is UTF-8, and the accent must
                // reach the message intact.
                escrever(QStringLiteral("s_10-A-6.xml"),
                         "<retorno><mensagem><codigo>00139 - Tomador inv\xC3\xA1lido</codigo></mensagem><numero_nfse></numero_nfse>"
                         "<codigo_html>x");
                // Set only after both files are written and closed, so the generator does not
                // resume on a half-written answer.
                respondeu = true;
                return;
            }
            QThread::msleep(10);
        }
    });
    // Destroying a thread that is still joinable ends the program, so the join must happen even
    // when an ASSERT returns early. fim is set first; otherwise the join would hang if the
    // requests never appeared.
    const auto parar = qScopeGuard([&] {
        fim = true;
        cliente.join();
    });
    auto g = Gerador(5, 7, "TTarvoDPGerarArqRPSIpm");
    // Replaces the recorder of Gerador, because here the answers must really arrive before the
    // generator goes on. It notes the requested time but waits for the client, at most 500 steps
    // of 10 ms, so a silent client makes the test fail instead of hang.
    g->Esperar = [&](int ms) {
        m_esperas << ms;
        for (int i = 0; i < 500 && !respondeu; ++i) QThread::msleep(10);
    };
    g->Executar();
    // Invoice 7 stays unanswered, and still there is a single wait: a missing answer is reported
    // as pending and not waited for again.
    EXPECT_EQ(m_esperas, QList<int>{5000});
    // The files handed over are the files written.
    EXPECT_EQ(m_entrada.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("10-A-5.xml"), QStringLiteral("10-A-6.xml"), QStringLiteral("10-A-7.xml")}));
    QFile copia(m_entrada.filePath(QStringLiteral("10-A-6.xml")));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), Bytes(6));

    const QStringList l = apoio_cancelar_nota::cancExcLinhas(g->MsgTree());
    const QStringList esperadas{
        QStringLiteral("5|NFSe nº 771 gerada pelo sistema da prefeitura com sucesso"),
        QStringLiteral(">4|RPS \"A 5\""),
        QStringLiteral("4|Para mais informações, consulte o arquivo ") + m_retorno.filePath(QStringLiteral("s_10-A-5.xml")),
        QStringLiteral("0|RPS A 6 apresentou problemas ao ser processado pelo sistema da prefeitura. NFSe não gerada"),
        QStringLiteral(">4|00139 - Tomador inválido"),
        QStringLiteral("4|Para mais informações, consulte o arquivo ") + m_retorno.filePath(QStringLiteral("s_10-A-6.xml")),
        QStringLiteral("1|1 RPS ainda não foram processados pelo sistema da prefeitura:"),
        QStringLiteral(">4|A 7"),
    };
    // Messages that come before the exchange results are skipped by looking for the first expected
    // line. From there to the end everything must match, so an extra message at the end fails as
    // well.
    const int k = l.indexOf(esperadas.first());
    ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());

    EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 5").toString(), QStringLiteral("771"));
    EXPECT_EQ(Valor("select NFSECODIGOVERIF from SERVICONOTACOMPLEM where NUMERONS = 5").toString(), QStringLiteral("ABC9"));
    // The answer's 07/03/2024 is read day first, as 7 March.
    EXPECT_EQ(Valor("select NFSEDATAEMISSAO from SERVICONOTACOMPLEM where NUMERONS = 5").toDate(), QDate(2024, 3, 7));
    EXPECT_EQ(Valor("select count(*) from SERVICONOTACOMPLEM where NFSENUMERO is not null").toInt(), 1);
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 1);
    // One row stands for the whole lot: its range runs from 5 to 7, including the refused and the
    // pending invoice. Joining the columns checks them in one go, and a NULL in any of them would
    // make the whole text NULL and fail the test.
    EXPECT_EQ(Valor("select PROTOCOLORECEB || '|' || STATUS || '|' || SERIERPSORIGINAL || '|' || NUMERONSINICIO || '|' || NUMERONSFIM "
                    "from LOTERPSPROTOCOLO where CODIGOESCRIT = 1 and NUMEROLOTERPS = 10")
                  .toString(),
              QStringLiteral("sp|2|A|5|7"));
}

} // namespace
