// The NFS-e object model: record operations, the numbers written into
// documents whatever the locale, the readers of provider answers, the
// conversion of issued NFS-e and the field mappers of the run's datasets.
#include "nTestes.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "xml/nXMLDocument.h"
#include <QLocale>
#include <clocale>

namespace {

// The machine's locale set to Brazilian for the scope (numbers with ',').
class LocaleBrasilNfse {
public:
    // The initializer reads the default locale before the body replaces it. QLocale() copies the
    // default in force at that moment, so reading it any later would save the Brazilian one.
    LocaleBrasilNfse() : m_anterior(QLocale()) { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    // Runs on each way out of the scope, including an ASSERT that returns early, so later tests do
    // not inherit the comma.
    ~LocaleBrasilNfse() { QLocale::setDefault(m_anterior); }
private:
    QLocale m_anterior;
};

// The document belongs to the caller and has to outlive the node returned. Tests that load a
// second text into the same document take the new root from this return value instead of reusing
// the old one.
TnXmlNode raizNfse(TnXMLDocument& doc, const QString& xml)
{
    doc.LoadFromXML(xml, QStringLiteral("resposta"));
    return doc.DocumentElement();
}

} // namespace

TEST(NfseObjetoRegistros, DescricaoEInitDasRespostas)
{
    TnNfseResumo r;
    r.NfseNumero = QStringLiteral("123");
    r.NumeroNS = 45;
    r.SerieNS = QStringLiteral("A");
    // The NFS-e number comes first, and the RPS number and series follow in brackets. NumeroNS is
    // a number here while NfseNumero is text.
    EXPECT_EQ(r.GetDescricao(), QStringLiteral("Nfs-e nº 123 (RPS 45 série A)"));

    // Init empties errors (and warnings) and keeps the rest.
    TnCanceladorNfseResponse c;
    c.Sucesso = true;
    c.SomenteSolicitacao = true;
    c.AddErro(QStringLiteral("E1"));
    c.Conteudo = QStringLiteral("x");
    c.Init();
    EXPECT_TRUE(c.Sucesso);
    // The one flag that Init puts back to its default; Sucesso and Conteudo, set in the same way
    // just before, survive.
    EXPECT_FALSE(c.SomenteSolicitacao);
    EXPECT_TRUE(c.Erros.isEmpty());
    EXPECT_EQ(c.Conteudo, QStringLiteral("x"));

    TnGeradorLoteResponse g;
    g.AddErro(QStringLiteral("E"));
    g.AddAviso(QStringLiteral("A"));
    g.LoteGerado = QStringLiteral("<Lote/>");
    g.Init();
    EXPECT_TRUE(g.Erros.isEmpty());
    EXPECT_TRUE(g.Avisos.isEmpty());
    EXPECT_EQ(g.LoteGerado, QStringLiteral("<Lote/>"));
}

TEST(NfseObjetoRegistros, IntFormatFloatComPontoQualquerQueSejaOLocale)
{
    LocaleBrasilNfse brasil;
    // Number formatting can follow Qt's default locale or the C library's LC_NUMERIC, so both are
    // made Brazilian. Where pt_BR.UTF-8 is not installed, setlocale changes nothing and the Qt
    // half alone is exercised.
    std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
    struct Caso {
        const char* valor;
        int casas;
        const char* esperado;
    };
    // Missing decimals are padded (-3 gives -3.00), no thousands separator appears (1234567.891
    // gives 1234567.89), a half rounds away from zero (0.125 gives 0.13, where rounding to even
    // would give 0.12), and zero places leave no point at all.
    for (const Caso& c : {Caso{"-3", 2, "-3.00"}, Caso{"2468.5", 4, "2468.5000"}, Caso{"1234.5", 2, "1234.50"},
                          Caso{"1234567.891", 2, "1234567.89"}, Caso{"0.125", 2, "0.13"}, Caso{"7", 0, "7"}})
        EXPECT_EQ(TnNfseUtils::IntFormatFloat(D(c.valor), c.casas), QString::fromLatin1(c.esperado)) << c.valor;
    // LC_NUMERIC belongs to the whole process and has no guard object here, so it is put back by
    // hand.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(NfseObjetoLeitores, MensagensGenericas)
{
    TnXMLDocument doc;
    // Three shapes of entry: one with line breaks between its elements, one holding nothing but
    // blanks, and one whose message sits a level deeper, inside Detalhe.
    const TnXmlNode raiz = raizNfse(doc, QStringLiteral(
        "<Resposta><Erros>"
        "<Erro>\n  <Codigo>E10</Codigo>\n  <Mensagem>Erro</Mensagem>\n</Erro>"
        "<Erro><Codigo>  </Codigo><Mensagem> </Mensagem></Erro>"
        "<Erro><Codigo>E20</Codigo><Detalhe><Mensagem>Outro</Mensagem></Detalhe></Erro>"
        "</Erros></Resposta>"));
    TnLeitorMensagensRetornoGenerico& leitor = LeitorMensagensRetornoGenerico();
    // With no names given, code and message are joined by " - ". The blank entry adds no item, so
    // three Erro elements give two texts, and the nested message is still found.
    EXPECT_EQ(leitor.Exec(raiz, QStringLiteral("Erro")), (QStringList{QStringLiteral("E10 - Erro"), QStringLiteral("E20 - Outro")}));
    // Naming the elements narrows what is read: with Mensagem alone the code and its separator
    // disappear.
    EXPECT_EQ(leitor.Exec(raiz, QStringLiteral("Erro"), {QStringLiteral("Mensagem")}),
              (QStringList{QStringLiteral("Erro"), QStringLiteral("Outro")}));
    // The code still comes first although Mensagem is named first, so the order of the names does
    // not set the order of the text.
    EXPECT_EQ(leitor.Exec(raiz, QStringLiteral("Erro"), {QStringLiteral("Mensagem"), QStringLiteral("Codigo")}),
              (QStringList{QStringLiteral("E10 - Erro"), QStringLiteral("E20 - Outro")}));
    EXPECT_TRUE(leitor.Exec(raiz, QStringLiteral("Aviso")).isEmpty());
    // One shared instance.
    EXPECT_EQ(&LeitorMensagensRetornoGenerico(), &leitor);
}

TEST(NfseObjetoLeitores, MensagensAbrasf)
{
    TnXMLDocument doc;
    // The reader is handed the root of the SOAP envelope, so it has to find the message list below
    // Body by itself. The empty second MensagemRetorno must not become a blank message.
    TnXmlNode raiz = raizNfse(doc, QStringLiteral(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><EnviarLoteRpsResposta>"
        "<ListaMensagemRetorno><MensagemRetorno><Codigo>E4</Codigo><Mensagem>RPS já informado</Mensagem>"
        "</MensagemRetorno><MensagemRetorno/></ListaMensagemRetorno>"
        "</EnviarLoteRpsResposta></s:Body></s:Envelope>"));
    EXPECT_EQ(LeitorMensagensRetornoAbrasf().Exec(raiz), QStringList{QStringLiteral("E4 - RPS já informado")});
    // Both spellings of an empty element, self-closed and open-close, count as no message. Callers
    // can then take an empty list to mean that the provider reported nothing.
    raiz = raizNfse(doc, QStringLiteral("<R><ListaMensagemRetorno><MensagemRetorno/><MensagemRetorno></MensagemRetorno>"
                                        "</ListaMensagemRetorno></R>"));
    EXPECT_TRUE(LeitorMensagensRetornoAbrasf().Exec(raiz).isEmpty());
    raiz = raizNfse(doc, QStringLiteral("<R><Protocolo>1</Protocolo></R>"));
    EXPECT_TRUE(LeitorMensagensRetornoAbrasf().Exec(raiz).isEmpty());
}

TEST(NfseObjetoLeitores, NfseAbrasfDaListaEDeUmaCompNfse)
{
    // QString::arg fills every occurrence of the lowest marker left, so the first arg sets %1 in
    // the number, the verification code, the day and the last CNPJ digit, and the second sets %2,
    // the RPS number. arg(1).arg(15) gives note 1 of 2025-03-01 with RPS 15.
    const QString comp = QStringLiteral(
        "<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>V%1</CodigoVerificacao>"
        "<DataEmissao>2025-03-0%1T10:00:00</DataEmissao>"
        "<IdentificacaoRps><Numero>%2</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
        "<PrestadorServico><IdentificacaoPrestador><Cnpj>1122233300018%1</Cnpj></IdentificacaoPrestador></PrestadorServico>"
        "<Prestador><Cnpj>1122233300018%1</Cnpj></Prestador>"
        "</InfNfse></Nfse></CompNfse>");
    TnXMLDocument doc;
    // The outer elements carry the ns2 prefix and the CompNfse ones do not, so the list must be
    // found whatever its prefix.
    TnXmlNode raiz = raizNfse(doc, QStringLiteral("<ns2:ConsultarLoteRpsResposta xmlns:ns2=\"urn:x\"><ns2:ListaNfse>")
                                       + comp.arg(1).arg(15) + comp.arg(2).arg(16)
                                       + QStringLiteral("</ns2:ListaNfse></ns2:ConsultarLoteRpsResposta>"));
    const TNFSeGeradaArray l = LeitorNfseAbrasf().Exec(raiz, 7);
    ASSERT_EQ(l.size(), 2);
    // The office code is not in the XML: it is the second argument of Exec, returned as text on
    // each entry.
    EXPECT_EQ(l[0].CodigoEscrit, QStringLiteral("7"));
    EXPECT_EQ(l[0].NumeroNfse, QStringLiteral("1"));
    // Two elements are called Numero. The one inside IdentificacaoRps gives 15, and the one
    // directly under InfNfse gives the note number 1 checked above.
    EXPECT_EQ(l[0].NumeroRps, QStringLiteral("15"));
    EXPECT_EQ(l[0].SerieRps, QStringLiteral("A"));
    // The answer has no status element; an NFS-e read this way is reported with status 1.
    EXPECT_EQ(l[0].Status, QStringLiteral("1"));
    EXPECT_EQ(l[0].CodigoVerificacao, QStringLiteral("V1"));
    // The date stays exactly as the provider wrote it, unlike CriarNFSeGeradaArray, which formats
    // it as day/month/year.
    EXPECT_EQ(l[0].DataEmissao, QStringLiteral("2025-03-01T10:00:00"));
    EXPECT_EQ(l[0].CnpjPrestador, QStringLiteral("11222333000181"));
    EXPECT_EQ(l[1].NumeroRps, QStringLiteral("16"));
    EXPECT_TRUE(l[1].InscricaoMunicipal.isEmpty());

    // A single CompNfse: one entry per child of it.
    raiz = raizNfse(doc, QStringLiteral("<Resposta>") + comp.arg(3).arg(17) + QStringLiteral("</Resposta>"));
    const TNFSeGeradaArray u = LeitorNfseAbrasf().Exec(raiz, 8);
    // This CompNfse has a single child, Nfse, hence one entry.
    ASSERT_EQ(u.size(), 1);
    EXPECT_EQ(u[0].NumeroNfse, QStringLiteral("3"));
    EXPECT_EQ(u[0].CodigoEscrit, QStringLiteral("8"));

    raiz = raizNfse(doc, QStringLiteral("<Resposta><Protocolo>9</Protocolo></Resposta>"));
    EXPECT_TRUE(LeitorNfseAbrasf().Exec(raiz, 8).isEmpty());
}

TEST(NfseObjetoUtils, CriarNFSeGeradaArray)
{
    EXPECT_TRUE(TnNfseUtils::CriarNFSeGeradaArray({}, 1).isEmpty());
    TnNfseResumo emitida;
    emitida.NfseNumero = QStringLiteral("900");
    emitida.NumeroNS = 12;
    emitida.SerieNS = QStringLiteral("U");
    emitida.CodigoVerif = QStringLiteral("ABC");
    emitida.DataEmissao = QDateTime(QDate(2025, 3, 4), QTime(13, 5));
    // Copied from the issued note, so the two differ just in status and cancellation data.
    TnNfseResumo cancelada = emitida;
    cancelada.Status = QStringLiteral("2");
    cancelada.DataCancelamento = QDateTime(QDate(2025, 3, 20), QTime(8, 0));
    cancelada.CodigoVerifCancel = QStringLiteral("C1");
    const TNFSeGeradaArray l = TnNfseUtils::CriarNFSeGeradaArray({emitida, cancelada}, 3);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Status, QStringLiteral("1"));
    // Day first and without the time: 4 March 2025 at 13:05 becomes 04/03/2025.
    EXPECT_EQ(l[0].DataEmissao, QStringLiteral("04/03/2025"));
    // A note without a cancellation date gets 30/12/1899, not an empty text, so a consumer has to
    // look at Status to know whether the note was cancelled.
    EXPECT_EQ(l[0].DataCancelamento, QStringLiteral("30/12/1899"));
    EXPECT_EQ(l[0].NumeroNfse, QStringLiteral("900"));
    EXPECT_EQ(l[0].NumeroRps, QStringLiteral("12"));
    EXPECT_EQ(l[0].SerieRps, QStringLiteral("U"));
    EXPECT_EQ(l[0].CodigoEscrit, QStringLiteral("3"));
    EXPECT_EQ(l[0].CodigoVerificacao, QStringLiteral("ABC"));
    EXPECT_EQ(l[1].Status, QStringLiteral("2"));
    EXPECT_EQ(l[1].DataCancelamento, QStringLiteral("20/03/2025"));
    EXPECT_EQ(l[1].CodigoVerificacaoCancelamento, QStringLiteral("C1"));
}

TEST(NfseObjetoMapeadores, LigaIgnorandoCaixaGuardaPorDataSetERecusaColunaAusente)
{
    TnClientDataSet itens;
    itens.Name = QStringLiteral("FCdsItensNota");
    // The item dataset's own spelling: NumeroNs, ValorISs.
    for (const char* n : {"NumeroNs", "SerieNS", "Quantidade", "DescricaoServico", "Descricao", "ValorUnitario",
                          "ItemListaServico", "ValorInss", "AliqIss", "ValorISs", "AliqIssRetido", "ValorIssRetido"})
        itens.AddField(QString::fromLatin1(n), TnFieldType::String, 20);
    itens.CreateDataSet();
    TnMapperItensNota* m = PegarMapperItensNota(itens);
    ASSERT_NE(m, nullptr);
    // The pointers are compared, not the values: the mapper holds the dataset's own field objects,
    // so it must not be used after the dataset is gone.
    EXPECT_EQ(m->NumeroNS, itens.FieldByName(QStringLiteral("NumeroNs")));
    EXPECT_EQ(m->ValorIss, itens.FieldByName(QStringLiteral("ValorISs")));
    EXPECT_EQ(m->ValorIssRetido, itens.FieldByName(QStringLiteral("ValorIssRetido")));
    // One reference for each of the twelve columns added above. A column added to the mapper must
    // be added to that list too, or binding fails.
    EXPECT_EQ(m->Referencias().size(), 12);
    // Campo points at the mapper's member, so one dereference gives the bound field and shows that
    // none was left null.
    for (const auto& r : m->Referencias()) EXPECT_NE(*r.Campo, nullptr) << r.Nome;
    // The same object on later calls; another dataset gets its own.
    EXPECT_EQ(PegarMapperItensNota(itens), m);
    itens.Append();
    // Written through the mapper and read back through the dataset, between Append and Post as
    // with a direct field.
    m->Descricao->SetValue(QStringLiteral("Consultoria"));
    itens.Post();
    EXPECT_EQ(itens.FieldByName(QStringLiteral("Descricao"))->AsString(), QStringLiteral("Consultoria"));

    // NumeroNS is its sole column, so binding must fail with a message naming a missing column,
    // the dataset and the mapper.
    TnClientDataSet faltando;
    faltando.Name = QStringLiteral("Incompleto");
    faltando.AddField(QStringLiteral("NumeroNS"), TnFieldType::Integer);
    faltando.CreateDataSet();
    const QString erro = MensagemDe([&] { PegarMapperItensNota(faltando); });
    EXPECT_TRUE(erro.contains(QStringLiteral("\"SerieNS\""))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Incompleto"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("TnMapperItensNota"))) << erro.toStdString();

    TnMapperRps rps;
    // A mapper lists its references before it is bound to a dataset.
    EXPECT_EQ(rps.Referencias().size(), 108);
}
