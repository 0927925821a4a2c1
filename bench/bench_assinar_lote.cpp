// Signing an NFS-e lot as the transmitters do, against its floor: a lot of 5
// and of 50 declarations (ABRASF 2) signed by one AssinarXml2 call per
// declaration plus one for the lot, on text, each call taking the text the
// previous one returned (every declaration into its Rps, then the lot into
// the root). The floor: xmlsec signing the same elements in one parsed
// document, from the same text to a text, with the same key (nothing is
// written to the database). Prints, at each size, the medians over the
// repetitions and their ratio.
#include "nBenchComum.h"
#include "nBenchMedida.h"
#include "nTesteCertificados.h"

#include "xml/nAssinador.h"
#include "xml/nAssinadorXmlSec.h"
#include "xml/nCertificadoA1.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

#include <chrono>
#include <cstdio>

namespace {

// The measure is driven through file-level state: main sets this count, builds g_lote from it and
// only then runs the benchmarks. Both sides read the same g_lote and sign with the same key, so
// their times differ by the way of signing and not by the input.
int kDeclaracoes = 0; // the size running
// Times of each side gathered per size. They outlive the loop over the sizes in main, because the
// ratios are printed once, after the last size.
nbench::TnTemposPorTamanho g_tempoTexto, g_tempoDocumento;

using Relogio = std::chrono::steady_clock;

// The unsigned lot. Neither side changes it: each iteration signs from this text again.
QString g_lote;
QString g_certificado;        // identifier for AssinarXml2
xmlSecKeyPtr g_chave = nullptr; // the same key, for the floor
// Length of the last text signed by the AssinarXml2 side, in QString characters, printed after the
// size has run.
int g_tamanhoAssinado = 0;

// Fills one declaration from its position n. The text has no blanks between elements, and
// assinarElemento's callers rely on that: they take the first child of the outer Rps as the
// element to sign. For n = 5 the ids are rps5 and r5, the service value 1005.00, the ISS 20.10 (2%
// of 1005) and the customer's number 10000000000005.
QString declaracao(int n)
{
    // Every %1 takes n at the first arg; the later ones fill %2 to %4 in turn. The values put in
    // contain no percent sign, so none of them is taken for a placeholder by a later arg.
    return QStringLiteral(
               "<Rps><InfDeclaracaoPrestacaoServico Id=\"rps%1\"><Rps Id=\"r%1\"><IdentificacaoRps><Numero>%1</Numero>"
               "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps><DataEmissao>2024-03-15</DataEmissao>"
               "<Status>1</Status></Rps><Competencia>2024-03-01</Competencia><Servico><Valores>"
               "<ValorServicos>%2.00</ValorServicos><ValorDeducoes>0.00</ValorDeducoes><ValorPis>0.00</ValorPis>"
               "<ValorCofins>0.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIr>0.00</ValorIr>"
               "<ValorCsll>0.00</ValorCsll><OutrasRetencoes>0.00</OutrasRetencoes><ValorIss>%3</ValorIss>"
               "<Aliquota>2.00</Aliquota><DescontoIncondicionado>0.00</DescontoIncondicionado>"
               "<DescontoCondicionado>0.00</DescontoCondicionado></Valores><IssRetido>2</IssRetido>"
               "<ItemListaServico>17.19</ItemListaServico><CodigoTributacaoMunicipio>171901</CodigoTributacaoMunicipio>"
               "<Discriminacao>Honorários contábeis do mês de março de 2024 | Folha de pagamento | "
               "Escrituração fiscal</Discriminacao><CodigoMunicipio>4205407</CodigoMunicipio>"
               "<ExigibilidadeISS>1</ExigibilidadeISS></Servico><Prestador><CpfCnpj><Cnpj>12345678000195</Cnpj>"
               "</CpfCnpj><InscricaoMunicipal>123456</InscricaoMunicipal></Prestador><Tomador>"
               "<IdentificacaoTomador><CpfCnpj><Cnpj>%4</Cnpj></CpfCnpj></IdentificacaoTomador>"
               "<RazaoSocial>CLIENTE %1 COMERCIO LTDA</RazaoSocial><Endereco><Endereco>RUA DAS FLORES</Endereco>"
               "<Numero>%1</Numero><Bairro>CENTRO</Bairro><CodigoMunicipio>4205407</CodigoMunicipio><Uf>SC</Uf>"
               "<Cep>88000000</Cep></Endereco></Tomador><OptanteSimplesNacional>2</OptanteSimplesNacional>"
               "<IncentivoFiscal>2</IncentivoFiscal></InfDeclaracaoPrestacaoServico></Rps>")
        .arg(n)
        .arg(1000 + n)
        .arg(QString::number((1000 + n) * 0.02, 'f', 2))
        .arg(QStringLiteral("%1").arg(10000000000000LL + n, 14, 10, QLatin1Char('0')));
}

// Wraps the declarations in the lot and the root. LoteRps must stay the root's first child with no
// blank before it, since assinarNumDocumento reaches it as raiz->children. The default namespace
// declared on the root holds for every element below it, which is why the XPath expressions
// compare local-name().
QString montarLote()
{
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio "
                               "xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"lote1\" versao=\"2.02\">"
                               "<NumeroLote>1</NumeroLote><CpfCnpj><Cnpj>12345678000195</Cnpj></CpfCnpj>"
                               "<InscricaoMunicipal>123456</InscricaoMunicipal><QuantidadeRps>%1</QuantidadeRps>"
                               "<ListaRps>").arg(kDeclaracoes);
    // Counting starts at 1, as the XPath positions do, so declaration i is the one with Id "rps"
    // followed by i.
    for (int i = 1; i <= kDeclaracoes; ++i)
        t += declaracao(i);
    t += QStringLiteral("</ListaRps></LoteRps></EnviarLoteRpsEnvio>");
    return t;
}

// ---- the transmitters' way: 51 calls on text
QString assinarComoTransmissor()
{
    QString t = g_lote;
    // The parentheses in the XPath make [i] count over the whole document; without them it would
    // count within each parent, and [1] would match every declaration. The second path goes
    // through ListaRps because each outer Rps holds an inner element also named Rps, which must
    // not be counted.
    for (int i = 1; i <= kDeclaracoes; ++i)
        t = nAssinador::AssinarXml2(
            t, QStringLiteral("XPath:(//*[local-name()=\"InfDeclaracaoPrestacaoServico\"])[%1]").arg(i), g_certificado,
            QStringLiteral("XPath:(//*[local-name()=\"ListaRps\"]/*[local-name()=\"Rps\"])[%1]").arg(i), QString());
    // The lot comes last because its digest covers the declarations and the signatures already
    // inside them; a signature added to a declaration afterwards would make the lot's digest
    // wrong.
    return nAssinador::AssinarXml2(t, QStringLiteral("LoteRps"), g_certificado,
                                   QStringLiteral("XPath://*[local-name()=\"EnviarLoteRpsEnvio\"]"), QString());
}

// ---- the floor: one document, 51 signatures, one serialisation
void assinarElemento(xmlDocPtr doc, xmlNodePtr elemento, xmlNodePtr pai)
{
    // Signs one element that has an Id and appends the signature to pai, outside the signed
    // element. The template goes into the tree first, and xmlsec then fills in its digest,
    // signature value and certificate in place.
    xmlAttrPtr id = xmlHasProp(elemento, BAD_CAST "Id");
    xmlChar* v = xmlNodeListGetString(doc, id->children, 1);
    // Without a DTD, libxml2 does not know that "Id" is an identifier. Registering it lets xmlsec
    // resolve the reference "#rps1" to the element.
    xmlAddID(nullptr, doc, v, id);
    // The reference takes its own copy of the identifier, so v can be freed on the next line.
    const QByteArray uri = QByteArray("#") + reinterpret_cast<const char*>(v);
    xmlFree(v);
    xmlNodePtr sig = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    xmlAddChild(pai, sig);
    xmlNodePtr ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr,
                                                     reinterpret_cast<const xmlChar*>(uri.constData()), nullptr);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
    // An empty X509Data asks xmlsec to write the key's certificate there, which works because main
    // attaches the certificate to g_chave.
    xmlSecTmplKeyInfoAddX509Data(xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr));
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    // The context owns its signKey and destroys it with itself. The duplicate keeps g_chave usable
    // for the next signature.
    ctx->signKey = xmlSecKeyDuplicate(g_chave);
    if (xmlSecDSigCtxSign(ctx, sig) < 0)
        std::fprintf(stderr, "xmlsec: signing failed\n");
    xmlSecDSigCtxDestroy(ctx);
}

// Parses once, signs each declaration and then the lot in the same tree, and serialises once. The
// conversions from QString to UTF-8 and back are part of the work, so that this side too goes from
// text to text.
QString assinarNumDocumento()
{
    const QByteArray utf8 = g_lote.toUtf8();
    xmlDocPtr doc = xmlReadMemory(utf8.constData(), int(utf8.size()), "lote.xml", "UTF-8", XML_PARSE_NONET);
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    xmlNodePtr lote = raiz->children;
    xmlNodePtr lista = nullptr;
    // ListaRps is looked up by name because the lot's number, taxpayer and quantity come before
    // it.
    for (xmlNodePtr n = lote->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "ListaRps"))
            lista = n;
    for (xmlNodePtr rps = lista->children; rps; rps = rps->next)
        if (rps->type == XML_ELEMENT_NODE)
            assinarElemento(doc, rps->children, rps);
    // As on the text side, the lot is signed after the declarations it contains.
    assinarElemento(doc, lote, raiz);
    xmlChar* saida = nullptr;
    int tam = 0;
    xmlDocDumpMemoryEnc(doc, &saida, &tam, "UTF-8");
    // fromUtf8 copies the bytes, so the buffer that libxml2 allocated can be freed right after.
    QString r = QString::fromUtf8(reinterpret_cast<const char*>(saida), tam);
    xmlFree(saida);
    xmlFreeDoc(doc);
    return r;
}

void BM_AssinarXml2Texto(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = Relogio::now();
        const QString r = assinarComoTransmissor();
        // The clock is read before the size is stored and before r is destroyed, so neither is
        // counted.
        g_tempoTexto.Marcar(state, std::chrono::duration<double>(Relogio::now() - t0).count());
        g_tamanhoAssinado = int(r.size());
    }
}

void BM_XmlSecUmDocumento(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = Relogio::now();
        const QString r = assinarNumDocumento();
        g_tempoDocumento.Marcar(state, std::chrono::duration<double>(Relogio::now() - t0).count());
        // Nothing else reads r here; this keeps the compiler from treating the result as unused.
        benchmark::DoNotOptimize(r);
    }
}

// Several short repetitions of each, interleaved (see main), so that a change
// in the machine's load falls on both sides alike.
BENCHMARK(BM_AssinarXml2Texto)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_XmlSecUmDocumento)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({5, 50});
    nbench::TnArgumentos args(argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=6"});
    benchmark::Initialize(args.Argc(), args.Argv());
    if (benchmark::ReportUnrecognizedArguments(*args.Argc(), args.Argv()))
        return 1;
    try {
        // xmlsec has to be initialised before the key is loaded and before assinarElemento builds
        // its templates.
        nAssinador::IniciarXmlSec();
        auto& certs = TnTesteCertificados::Padrao();
        const QByteArray pfx = certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), true);
        const TnCertificadoA1 a1 = TnCertificadoA1::AbrirConteudo(pfx, QStringLiteral("1234"), QStringLiteral("bench"));
        // The text side receives only this identifier, while the floor loads the key and
        // certificate of the same a1 directly.
        g_certificado = GuardarCertificadoNaSessao(a1);
        const QByteArray pem = a1.ChavePrivadaPem();
        const QByteArray der = a1.CertificadoDer();
        g_chave = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(pem.constData()),
                                               static_cast<xmlSecSize>(pem.size()), xmlSecKeyDataFormatPem, nullptr,
                                               nullptr, nullptr);
        // Attaches the certificate to the private key just loaded, so that the floor's signatures
        // carry it in their KeyInfo.
        xmlSecCryptoAppKeyCertLoadMemory(g_chave, reinterpret_cast<const xmlSecByte*>(der.constData()),
                                         static_cast<xmlSecSize>(der.size()), xmlSecKeyDataFormatDer);
        for (int n : tamanhos) {
            kDeclaracoes = n;
            nbench::TamanhoAtual() = n;
            std::printf("== size %d\n", n);
            // Depends on kDeclaracoes, so it must follow the assignment above. The certificate and
            // key stay the same for all sizes.
            g_lote = montarLote();
            // A reporter of its own each time: the library's default one does not
            // survive a second run in the same program.
            benchmark::ConsoleReporter relator;
            benchmark::RunSpecifiedBenchmarks(&relator);
            // Both lengths count QString characters and not UTF-8 bytes: an accented letter such
            // as ç counts as one.
            std::printf("lot of %d declarations: %d characters, %d signed\n", kDeclaracoes, int(g_lote.size()),
                        g_tamanhoAssinado);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    nbench::ImprimirRazoes("lot signed", "declarations", "AssinarXml2 on text", g_tempoTexto,
                           "xmlsec signing the same elements in one parsed document, from the same text to a text, "
                           "with the same key (nothing is written to the database)",
                           g_tempoDocumento, tamanhos);
    return 0;
}
