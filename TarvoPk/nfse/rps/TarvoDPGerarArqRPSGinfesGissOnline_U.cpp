/*
 * Generates a Ginfes lot of RPS as an XML file and then signs and sends it. Executar opens the
 * cursors, has GerarLote stream the file, closes the cursors and passes the finished file to
 * GerarNFSE. In GerarLote each invoice goes through ColetarValores, which gathers and checks its
 * values, and GerarInfRps, which writes them to a small tree, while PartesDoLote supplies the
 * document text around the list. Problems found in the invoices set FOcorreramErros, which stops
 * the lot from being written once all invoices were examined. Sending goes through EnviarLoteRPS,
 * and CriarRetornoEnviarLoteRPS turns the answer into either refusals or a protocol to record.
 */
#include "nfse/rps/TarvoDPGerarArqRPSGinfesGissOnline_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "xml/nXmlConversores.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "nfse/TarvoWSDLGinfesBase_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nArquivoXml.h"
#include "xml/nAssinador.h"
#include "xml/nArvoreXmlLeve.h"
#include "xml/nXmlUtils.h"
#include <QDir>
#include <QFile>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSGinfesGissOnline);

namespace {

// The element at the path below `pai` (each name created when first named)
// with the text `valor`.
void DefinirGinfes(const TnXmlNode& pai, std::initializer_list<const char*> caminho, const QString& valor)
{
    // The loop moves down one level per name, so the text lands on the last element of the path.
    // All names take the "p1" prefix, the types namespace declared on the root.
    TnXmlNode no = pai;
    for (const char* n : caminho) no = no.ChildNodes(QStringLiteral("p1:") + QLatin1String(n));
    no.SetText(valor);
}

QString doisDecimais(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

// Only "1" gives "1"; an empty or any other value is written as "2".
QString umOuDois(const QString& v) { return v.trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2"); }

// Closes the process's partial progress when the run leaves.
class ProgressoGinfes {
public:
    // The object's lifetime is the span of the progress display: the destructor resets it on early
    // returns and on exceptions as well.
    ProgressoGinfes(TnDMPowerParam& p, int total) : m_p(p) { m_p.ConfigurarProgressoParcial(total, QStringLiteral("Gerando XML")); }
    ~ProgressoGinfes() { m_p.ConfigurarProgressoParcial(0, QString()); }
    void Passo() { m_p.IncProgressoParcial(); }
private:
    TnDMPowerParam& m_p;
};

// The RPS go to the file in blocks of about this many bytes.
constexpr qsizetype kBlocoArquivoGinfes = 256 * 1024;

// A file written under a provisional name: removed when it leaves unless
// kept.
class TnArquivoProvisorio {
public:
    explicit TnArquivoProvisorio(const QString& nome) : m_arquivo(nome)
    {
        // Without Qt's buffer a failed write shows up in the call that made it, where Escrever can
        // report it, and not later when the file is closed.
        if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) falhar();
    }
    ~TnArquivoProvisorio()
    {
        // Removal is the default, so every way out before Manter, exceptions included, deletes the
        // file.
        if (m_manter) return;
        m_arquivo.close();
        QFile::remove(m_arquivo.fileName());
    }
    void Escrever(QByteArrayView bytes)
    {
        // A short write counts as a failure. An empty view is accepted and writes nothing, which
        // lets callers pass a block without testing it.
        if (!bytes.isEmpty() && m_arquivo.write(bytes.data(), bytes.size()) != bytes.size()) falhar();
    }
    // Over the first bytes of the file.
    void EscreverNoInicio(QByteArrayView bytes)
    {
        // Overwrites in place and moves nothing, so the bytes must be exactly as many as those
        // they replace; one more would run into the first RPS.
        if (!m_arquivo.seek(0)) falhar();
        Escrever(bytes);
    }
    // The file written again as `antes`, what follows its first `inicio`
    // bytes, then `depois`.
    void Reescrever(qsizetype inicio, QByteArrayView antes, QByteArrayView depois)
    {
        // The part to keep is read whole into memory before the file is truncated. Memory use here
        // grows with the lot, unlike in the block by block writing.
        m_arquivo.close();
        if (!m_arquivo.open(QIODevice::ReadOnly) || !m_arquivo.seek(inicio)) falhar();
        const QByteArray meio = m_arquivo.readAll();
        m_arquivo.close();
        if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) falhar();
        Escrever(antes);
        Escrever(meio);
        Escrever(depois);
    }
    // Closes the file; its name.
    QString Fechar()
    {
        m_arquivo.close();
        return m_arquivo.fileName();
    }
    void Manter() { m_manter = true; }

private:
    [[noreturn]] void falhar()
    {
        // The message is built while the file object still holds the error text of the failed
        // operation.
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(m_arquivo.fileName()), m_arquivo.errorString()));
    }
    QFile m_arquivo;
    bool m_manter = false;
};

} // namespace

// The values of one invoice on their way from ColetarValores to GerarInfRps. A new object is made
// for each invoice, so nothing carries over from the one before.
struct TTarvoDPGerarArqRPSGinfesGissOnline::TnValoresRps {
    QString Numero, Serie, Tipo, Operacao;
    QDateTime Emissao;
    bool TemComplemento = false;
    QString TomadorDoc, TomadorRazao, TomadorInscrMunic, TomadorEmail, TomadorCep, TomadorEndereco;
    QString TomadorNumero, TomadorComplemento, TomadorBairro, TomadorUf;
    QString CodigoServico;
    Decimal Aliquota, ValorServicos, ValorIss, IssRetido, Ir, Inss, Pis, Cofins, Csll, Liquido;
    QString Descricao;
};

TTarvoDPGerarArqRPSGinfesGissOnline::TTarvoDPGerarArqRPSGinfesGissOnline() = default;
TTarvoDPGerarArqRPSGinfesGissOnline::~TTarvoDPGerarArqRPSGinfesGissOnline() = default;

// ==== the run

void TTarvoDPGerarArqRPSGinfesGissOnline::Executar()
{
    // Must come first: the lot number copied on the next line and the cursors depend on the
    // parameters it loads.
    ValidarCarregarParametros();
    FNumeroLote = QString::number(FParLote);
    AbrirCursorNotas();
    // No invoice in the range ends the run with a message; the cursors opened above still have to
    // be released.
    if (!curCFGESCRITORIO || curCFGESCRITORIO->IsEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada."));
        DestruirCursores();
        return;
    }
    bool gerou = false;
    try {
        gerou = GerarLote();
    } catch (...) {
        // Releases the cursors and lets the exception go on to the caller unchanged.
        DestruirCursores();
        throw;
    }
    DestruirCursores();
    // Sending needs only the file, so it starts after the cursors are closed. It is skipped when
    // no lot was written or when the run is set to leave it out.
    if (gerou && !IgnorarEnvio()) GerarNFSE(FPathArquivoGerado);
}

bool TTarvoDPGerarArqRPSGinfesGissOnline::GerarLote()
{
    // The office's flags and default rate, read as the office stores them.
    CarregarCfgEscritorio();
    // These assignments follow the general load so that their values are the ones left in
    // FCfgEscritorio. ColetarValores uses the default rate as its last resort.
    FCfgEscritorio.AliquotaIssPadrao = PegarAliquotaIssPadraoEscrit(FParCodigoEscrit);
    FCfgEscritorio.DeduzirRessarcimentos = PegarDeduzirRessarcimentosEscrit(FParCodigoEscrit);
    FCfgEscritorio.SomarTroco = PegarSomarDescontosEscrit(FParCodigoEscrit);
    // Reset for each run. A problem sets it without stopping the loop, so the user sees the
    // problems of all invoices in one pass.
    FOcorreramErros = false;
    AbrirCursorServicoNotaComplem();

    FCfgNfse = std::make_unique<TCfgNfse>(TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit));
    // Both namespaces must be known before PartesDoLote is first called, since it declares them on
    // the root.
    FNsEnvio = FCfgNfse->ExtrairURLDaCfgNfse(QStringLiteral("NsEnviarLoteRpsEnvio"), true);
    FNsTipos = FCfgNfse->ExtrairURLDaCfgNfse(QStringLiteral("NsTipos"), true);

    ProgressoGinfes progresso(*this, curCFGESCRITORIO->RecordCount());
    // The provider's data are taken once, from the first invoice, and serve the lot header and
    // every RPS.
    curCFGESCRITORIO->First();
    // Leading zeros lost in storage are put back: 13 digits such as "1234567000195" become
    // "01234567000195".
    FCnpjPrestador = LimparStrToAlphaNumeric(Nota().InscrFederalEstab.Texto(), QStringLiteral("0"), false, QString())
                         .rightJustified(14, QLatin1Char('0'));
    // Leaves before the provisional file is created, so there is nothing to remove, and without
    // recording the lot number.
    if (Nota().InscrMunicEstab.Nulo) {
        Msg(ntMsgAviso, QStringLiteral("Prestador dos servicos sem INSCRIÇÃO MUNICIPAL."));
        Msg(ntMsgAviso, SnGinfesLoteNaoGerado);
        return false;
    }
    FInscrMunicPrestador = LimparStrToInteger(Nota().InscrMunicEstab.Texto());
    // Looked up once for the run; ColetarValores applies it to each client's list of addresses.
    FLimiteEmail = LimiteNoEsquema(QStringLiteral("Email"));

    // The lot goes to its file as it is built, under a provisional name
    // (removed unless the lot is written): first the document up to its list
    // of RPS as it reads with one RPS per invoice of the range, then each
    // RPS, built in a small tree of its own, in the file's bytes. At the end
    // the document's text around the list, with the RPS counted, takes the
    // place of the provisional one when it has the same size (the count has
    // as many digits), else the file is written again around the RPS.
    const QString nomeLote = QStringLiteral("GINFES_ENVIAR_LOTE_RPS_ENVIO");
    // From here on any exit before Manter deletes this file.
    TnArquivoProvisorio arquivo(ReservarNomeArquivo(CriarNomeArquivoXML(nomeLote, true) + QStringLiteral(".tmp")));
    // The record count is the highest number of RPS possible, because invoices without items are
    // skipped below. The text before the list is written on this assumption and corrected at the
    // end.
    const TnPartesLote previsto = PartesDoLote(curCFGESCRITORIO->RecordCount());
    arquivo.Escrever(previsto.Antes);
    // One tree serves all invoices and is started afresh for each, so the memory needed does not
    // grow with their number.
    TnArvoreXmlLeve rps("p1");
    QByteArray bloco;
    // Room for a block and the RPS that passes it.
    bloco.reserve(kBlocoArquivoGinfes + kBlocoArquivoGinfes / 8);
    int quantidade = 0;
    for (curCFGESCRITORIO->First(); !curCFGESCRITORIO->Eof(); curCFGESCRITORIO->Next()) {
        progresso.Passo();
        const QString serie = Nota().Serie.Texto();
        const int numero = Nota().Numero.Valor;
        // Has to precede ColetarValores, which reads the invoice's amounts and service codes
        // through this item cursor.
        AbrirCursorItensNota(Nota().CodigoEscrit.Valor, serie, numero);
        // An invoice without items makes no RPS.
        if (!curSERVICONOTAITEM || curSERVICONOTAITEM->IsEmpty()) continue;
        TnValoresRps v;
        v.TemComplemento = LocalizarComplementoDaNota();
        rps.Iniciar("Rps");
        ColetarValores(v);
        GerarInfRps(rps, rps.Filho(TnArvoreXmlLeve::Raiz, "InfRps"), v);
        // Appends to the block, which may already hold earlier RPS that have not reached the file.
        rps.EscreverLatin1(bloco);
        // Every text of the RPS, as written, within what the schema of the
        // lot allows it, and the RPS within the structure of its type.
        VerificarTextosNoEsquema(rps, true);
        // Counts the RPS really produced, the number the lot has to declare.
        ++quantidade;
        // The test comes after an RPS is complete, so a block may exceed the limit by part of one
        // RPS. Resizing to zero keeps the reserved memory for the next block, where clear() would
        // give it up.
        if (bloco.size() >= kBlocoArquivoGinfes) {
            arquivo.Escrever(bloco);
            bloco.resize(0);
        }
    }
    // Writes what is left below the block size; an empty rest is harmless.
    arquivo.Escrever(bloco);

    // The lot number is kept whether or not the file is written.
    const auto gravarLote = [this] { GravaLoteBanco(); };
    // Checked only after the loop, when RPS may already be in the provisional file; returning here
    // makes its destructor remove them.
    if (FOcorreramErros) {
        Msg(ntMsgAviso, SnGinfesLoteNaoGerado);
        gravarLote();
        return false;
    }
    // With 12 invoices expected and 10 RPS made, both counts have two digits and the header is
    // overwritten in place. With 10 expected and 9 made, the header is one byte shorter and the
    // file has to be written again.
    const TnPartesLote partes = PartesDoLote(quantidade);
    if (partes.Antes.size() == previsto.Antes.size()) {
        // The closing text goes first, while the file position is still at the end. After the jump
        // to the start it would land on top of the RPS.
        arquivo.Escrever(partes.Depois);
        arquivo.EscreverNoInicio(partes.Antes);
    } else {
        arquivo.Reescrever(previsto.Antes.size(), partes.Antes, partes.Depois);
    }
    // The file is closed before it gets its final name, and is kept only afterwards, so a failure
    // while naming it still removes the provisional one.
    FPathArquivoGerado = NomearArquivoXML(arquivo.Fechar(), nomeLote, true);
    arquivo.Manter();
    Msg(ntMsgInformacao, QStringLiteral("Arquivo gerado com sucesso em ") + FPathArquivoGerado);
    gravarLote();
    return true;
}

// Builds the lot document without its RPS and returns the bytes before and after the place where
// they belong. GerarLote calls it twice, with the expected and with the real count, so it starts
// by clearing the shared document.
TTarvoDPGerarArqRPSGinfesGissOnline::TnPartesLote TTarvoDPGerarArqRPSGinfesGissOnline::PartesDoLote(int AQuantidade)
{
    nXMLDocument1.Clear();
    nXMLDocument1.SetNome(QStringLiteral("Lote RPS"));
    nXMLDocument1.SetEncoding(QStringLiteral("UTF-16"));
    nXMLDocument1.SetVersion(QStringLiteral("1.0"));
    TnXmlNode raiz = nXMLDocument1.AddChild(QStringLiteral("p:EnviarLoteRpsEnvio"), FNsEnvio);
    raiz.DeclareNamespace(QStringLiteral("p1"), FNsTipos);
    TnXmlNode lote = raiz.AddChild(QStringLiteral("p:LoteRps"));
    DefinirGinfes(lote, {"NumeroLote"}, QString::number(FParLote));
    DefinirGinfes(lote, {"Cnpj"}, FCnpjPrestador);
    DefinirGinfes(lote, {"InscricaoMunicipal"}, FInscrMunicPrestador);
    lote.SetAttribute(QStringLiteral("Id"), QStringLiteral("Lote1"));
    DefinirGinfes(lote, {"QuantidadeRps"}, QString::number(AQuantidade));
    TnXmlNode lista = lote.ChildNodes(QStringLiteral("p1:ListaRps"));
    // The list, the last element of the lot, stands as one mark while the
    // document is written; the RPS take the mark's place. Without RPS the
    // empty list is left out.
    const QChar marca = u'#';
    // The mark also gives the list a content; without it the cleaning on the next line would drop
    // the list and the place would be lost.
    if (AQuantidade > 0) lista.SetText(marca);
    TnXmlUtils::LimparNoVazio(raiz);
    QString xml = nXMLDocument1.XML();
    // Only the first occurrence is replaced, the one in the XML declaration, so that the name
    // agrees with the single-byte text written for the RPS. The 6 is the length of "UTF-16".
    const qsizetype i = xml.indexOf(QStringLiteral("UTF-16"), 0, Qt::CaseInsensitive);
    if (i >= 0) xml.replace(i, 6, QStringLiteral("ISO-8859-1"));
    const QByteArray documento = BytesNaCodificacaoDeclarada(xml, QStringLiteral("GINFES_ENVIAR_LOTE_RPS_ENVIO"));
    qsizetype lugar = documento.size();
    if (AQuantidade > 0) {
        // The list is searched for together with its mark, because the mark's character alone
        // could also occur elsewhere in the document. The last match is taken, as the list closes
        // the lot.
        const QByteArray listaComMarca = lista.XML().toLatin1();
        lugar = documento.lastIndexOf(listaComMarca) + listaComMarca.indexOf(char(marca.unicode()));
    }
    // One byte, the mark, is left out between the two parts. Without RPS the place is the end of
    // the document, and the limit keeps the second part empty and not out of range.
    return {documento.first(lugar), documento.sliced(qMin(lugar + 1, documento.size()))};
}

// Reads the current invoice and its items, so both cursors must stand on it. A problem is reported
// and collecting goes on, so one invoice can show several problems at once.
void TTarvoDPGerarArqRPSGinfesGissOnline::ColetarValores(TnValoresRps& v)
{
    const TnNotaRps& nota = Nota();
    // The client's code is written only in a problem's message.
    const auto cliente = [&nota] { return nota.CodigoCliente.Texto(); };
    const auto relatar = [this](const QString& texto) {
        Msg(ntMsgAviso, texto);
        // A single report is enough to keep the whole lot from being written, not just this RPS.
        FOcorreramErros = true;
    };
    v.Numero = nota.Numero.Texto().trimmed();
    v.Serie = nota.Serie.Texto().trimmed();
    v.Tipo = nota.TipoRps.Texto();
    v.Operacao = nota.Operacao.Texto().trimmed();
    // Without an issue date the field stays an invalid QDateTime.
    if (!nota.DataEmissao.Nulo) v.Emissao = nota.DataEmissao.Valor;

    const QString doc = nota.TomadorDoc.Texto();
    // The document is checked and later written in this cleaned form, while the message shows it
    // as stored, the way the user will find it in the records.
    v.TomadorDoc = LimparStrToAlphaNumeric(doc, QStringLiteral("0"), false, QString());
    if (!ValidarInscrFederal(v.TomadorDoc))
        relatar(QStringLiteral("Cliente ") + cliente() + QStringLiteral(" com CPF/CNPJ invalidos :") + doc);
    if (nota.TomadorRazao.Nulo)
        relatar(QStringLiteral("Cliente ") + cliente() + QStringLiteral(" com RAZAO SOCIAL incorreto :"));
    v.TomadorRazao = TarvoTextosNfse::CortarCaracteres(nota.TomadorRazao.Texto(), 60);
    v.TomadorInscrMunic = nota.TomadorInscrMunic.Texto();
    v.TomadorEmail = EmailsAteOLimite(nota.TomadorEmail.Texto(), FLimiteEmail.Maximo);
    v.TomadorCep = PegarCEPTomador();  // reports a postal code without 8 characters
    const QString logradouro = nota.TomadorLogradouro.Texto();
    if (logradouro.isEmpty())
        relatar(QStringLiteral("Cliente ") + cliente() + QStringLiteral(" com LOGRADOURO incorreto :") + logradouro);
    // The two columns are joined with a blank: "RUA" and "DAS FLORES" give "RUA DAS FLORES".
    v.TomadorEndereco = logradouro + QStringLiteral(" ") + nota.TomadorEndereco.Texto();
    v.TomadorNumero = nota.TomadorNumero.Texto();
    v.TomadorComplemento = nota.TomadorComplemento.Texto();
    v.TomadorBairro = PegarBairroTomador(0);  // reports an empty district
    v.TomadorUf = nota.TomadorUf.Texto();
    const Decimal bruto = nota.ValorBruto.Valor;
    if (bruto.sign() <= 0)
        relatar(QStringLiteral("Nota Fiscal") + nota.Numero.Texto() + QStringLiteral(" com Valor Total = 0,00"));

    v.Descricao = MontarDiscriminacao();
    Decimal aliquotaExcecao;
    // Moves the item cursor. The message below and the amounts read further down use whichever
    // item it stops on.
    v.CodigoServico = PegarCodigoServico(aliquotaExcecao);
    if (v.CodigoServico.trimmed().isEmpty())
        relatar(QStringLiteral("Serviço ") + Item().CodigoServico.Texto()
                + QStringLiteral(" sem código municipal"));

    // The first positive rate wins: the invoice's ISS rate, its withheld rate, the client's
    // exception, then the office's default. With 0 for the first and 3 for the second, the
    // percentage is 3 and the fraction kept is 0.03.
    Decimal aliquota = nota.AliqIss.Valor;
    if (aliquota.sign() <= 0) aliquota = nota.AliqIssRetido.Valor;
    if (aliquota.sign() <= 0) aliquota = aliquotaExcecao;
    if (aliquota.sign() <= 0) aliquota = FCfgEscritorio.AliquotaIssPadrao;
    static const Decimal cem(100);
    v.Aliquota = aliquota / cem;

    v.ValorServicos = CalcularValorTotalNota();
    // The invoice's values come with every item.
    const TnItemRps& item = Item();
    v.IssRetido = item.ValorIssRetido.Valor;
    // The tax written is the sum of the item's own and withheld ISS: 0 and 50.00 give 50.00.
    v.ValorIss = item.ValorIss.Valor + v.IssRetido;
    v.Ir = item.ValorIrrf.Valor;
    v.Inss = item.ValorInss.Valor;
    v.Pis = item.ValorPis.Valor;
    v.Cofins = item.ValorCofins.Valor;
    v.Csll = item.ValorCsll.Valor;
    // Only the withheld ISS is deducted, not the full tax. Services of 1000.00 with PIS 6.50,
    // COFINS 30.00, IR 15.00, CSLL 10.00 and withheld ISS 50.00 leave 888.50.
    v.Liquido = v.ValorServicos - v.Pis - v.Cofins - v.Inss - v.Ir - v.Csll - v.IssRetido;
}

// Looks for the code in three places, each tried only if the one before gave none: the items
// themselves, the client's exception, and the office's service table. The result goes through
// FormatarCodigoMunicipal in every case.
QString TTarvoDPGerarArqRPSGinfesGissOnline::PegarCodigoServico(Decimal& AAliquotaExcecao)
{
    // Starts at zero, which the caller's chain of rates passes over. It stays zero when an item
    // brings its own code, because the exception is then not looked up.
    AAliquotaExcecao = Decimal();
    TnClientDataSet* itens = curSERVICONOTAITEM;
    QString codigo;
    // The first item with a code that is not empty decides for the whole invoice.
    for (itens->First(); !itens->Eof() && codigo.isEmpty(); itens->Next())
        if (!Item().CodigoMunicipal.Nulo) codigo = Item().CodigoMunicipal.Valor;
    if (codigo.isEmpty()) {
        // The loop above ran to the end, so the cursor is brought back to an item before the
        // exception is looked up.
        itens->First();
        // The client's ISS exception of this office, then the first item
        // whose service has a municipal code (the cursor stays on it).
        PegarCamposExcecaoIss(FParCodigoEscrit, Nota().CodigoCliente.Valor, codigo,
                              AAliquotaExcecao);
        if (codigo.isEmpty()) {
            for (itens->First(); !itens->Eof(); itens->Next()) {
                const QVariant c = PegarValorCampo(
                    QStringLiteral("SERVICOESCRIT"), QStringLiteral("CODIGOMUNICIPAL"),
                    TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {Item().CodigoServico.Valor}));
                // A missing row and a blank code are treated alike, and the search moves on to the
                // next item.
                if (!c.isNull() && !c.toString().isEmpty()) {
                    codigo = c.toString();
                    break;
                }
            }
            // After a search without result the cursor returns to the last item, so that the
            // caller's message and amounts come from a real record.
            if (itens->Eof()) itens->Last();
        }
    }
    return FormatarCodigoMunicipal(codigo);
}

// Writes one RPS into the tree from the collected values, reading the complement and a few columns
// straight from the cursors. The finished RPS is checked against the structure of its type, so the
// order of these calls should be kept when fields are added.
void TTarvoDPGerarArqRPSGinfesGissOnline::GerarInfRps(TnArvoreXmlLeve& f, TnArvoreXmlLeve::TNo AInfRps,
                                                      const TnValoresRps& v)
{
    const TnNotaRps& nota = Nota();
    // Without a complement every column of it reads as empty.
    static const TnComplementoRps semComplemento{};
    const TnComplementoRps& c = v.TemComplemento ? Complemento() : semComplemento;
    const bool complem = v.TemComplemento;
    f.Definir(AInfRps, {"IdentificacaoRps", "Numero"}, v.Numero);
    f.Definir(AInfRps, {"IdentificacaoRps", "Serie"}, v.Serie);
    f.Definir(AInfRps, {"IdentificacaoRps", "Tipo"}, v.Tipo);
    f.Definir(AInfRps, {"DataEmissao"}, DateTimeToDateTimeXML(v.Emissao));
    // Without a complement these four elements are not written at all, rather than written with a
    // default.
    if (complem) {
        f.Definir(AInfRps, {"NaturezaOperacao"}, c.NaturezaOperacao.Texto());
        f.Definir(AInfRps, {"RegimeEspecialTributacao"}, c.RegimeEspecialTributacao.Texto());
        f.Definir(AInfRps, {"OptanteSimplesNacional"}, umOuDois(c.OptanteSimplesNacional.Texto()));
        f.Definir(AInfRps, {"IncentivadorCultural"}, umOuDois(c.IncentivadorCultural.Texto()));
    }
    // Operation "0" gives status 1; everything else, an empty operation included, gives 2.
    f.Definir(AInfRps, {"Status"}, v.Operacao == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("2"));
    if (complem && c.RpsSubstituido.Texto().trimmed() == QLatin1String("1")) {
        f.Definir(AInfRps, {"RpsSubstituido", "Numero"}, c.NumeroRpsSubstituido.Texto());
        f.Definir(AInfRps, {"RpsSubstituido", "Serie"}, c.SerieRpsSubstituido.Texto().trimmed());
        f.Definir(AInfRps, {"RpsSubstituido", "Tipo"}, c.TipoRpsSubstituido.Texto());
    }
    const TnArvoreXmlLeve::TNo servico = f.Filho(AInfRps, "Servico");
    const TnArvoreXmlLeve::TNo valores = f.Filho(servico, "Valores");
    // The base of the tax is the services' value.
    const QString valorServicos = doisDecimais(v.ValorServicos);
    f.Definir(valores, {"ValorServicos"}, valorServicos);
    f.Definir(valores, {"ValorPis"}, doisDecimais(v.Pis));
    f.Definir(valores, {"ValorCofins"}, doisDecimais(v.Cofins));
    f.Definir(valores, {"ValorInss"}, doisDecimais(v.Inss));
    f.Definir(valores, {"ValorIr"}, doisDecimais(v.Ir));
    f.Definir(valores, {"ValorCsll"}, doisDecimais(v.Csll));
    // The flag follows from the amount: 1 if any ISS was withheld, otherwise 2.
    f.Definir(valores, {"IssRetido"}, v.IssRetido.sign() > 0 ? QStringLiteral("1") : QStringLiteral("2"));
    f.Definir(valores, {"ValorIss"}, doisDecimais(v.ValorIss));
    f.Definir(valores, {"ValorIssRetido"}, doisDecimais(v.IssRetido));
    f.Definir(valores, {"BaseCalculo"}, valorServicos);
    f.Definir(valores, {"Aliquota"}, IntFormatFloat(v.Aliquota, 4));
    f.Definir(valores, {"ValorLiquidoNfse"}, doisDecimais(v.Liquido));
    QString item = v.CodigoServico;
    // "14.01" becomes "1401"; "1.05" becomes "105" and, being shorter than four characters,
    // "0105".
    const qsizetype ponto = item.indexOf(QLatin1Char('.'));
    if (ponto >= 0) item.remove(ponto, 1);
    item = item.trimmed();
    if (item.size() < 4) item.prepend(QLatin1Char('0'));
    f.Definir(servico, {"ItemListaServico"}, item);
    if (complem) f.Definir(servico, {"CodigoTributacaoMunicipio"}, c.CodigoTribMunicServico.Texto());
    f.Definir(servico, {"Discriminacao"}, v.Descricao);
    // The place of service comes from the complement. The empty complement has no such value, so
    // an invoice without one falls back to the office's municipality.
    const QString municipio =
        c.CodigoRaisLocalPrest.Nulo ? nota.CodigoRaisEscrit.Texto() : c.CodigoRaisLocalPrest.Texto();
    f.Definir(servico, {"CodigoMunicipio"}, municipio);
    f.Definir(AInfRps, {"Prestador", "Cnpj"}, FCnpjPrestador);
    f.Definir(AInfRps, {"Prestador", "InscricaoMunicipal"}, FInscrMunicPrestador);

    const TnArvoreXmlLeve::TNo tomador = f.Filho(AInfRps, "Tomador");
    // Only registration type 2 is written as a CNPJ; a missing type counts as a CPF.
    const char* tipoDoc = !nota.TomadorTipoInscr.Nulo && nota.TomadorTipoInscr.Valor == 2 ? "Cnpj" : "Cpf";
    f.Definir(tomador, {"IdentificacaoTomador", "CpfCnpj", tipoDoc}, v.TomadorDoc);
    f.Definir(tomador, {"IdentificacaoTomador", "InscricaoMunicipal"}, v.TomadorInscrMunic);
    // Every text of the RPS is held to the schema's length once the RPS is
    // written (GerarLote).
    f.Definir(tomador, {"RazaoSocial"}, LimparTextoDocumento(v.TomadorRazao));
    f.Definir(tomador, {"Endereco", "Endereco"}, LimparTextoDocumento(v.TomadorEndereco));
    // A number that is blank or made up of zeros is written as "SN".
    f.Definir(tomador, {"Endereco", "Numero"},
              v.TomadorNumero.trimmed().isEmpty() || EhZeros(v.TomadorNumero) ? QStringLiteral("SN") : v.TomadorNumero);
    f.Definir(tomador, {"Endereco", "Complemento"}, LimparTextoDocumento(v.TomadorComplemento));
    f.Definir(tomador, {"Endereco", "Bairro"}, LimparTextoDocumento(v.TomadorBairro));
    f.Definir(tomador, {"Endereco", "CodigoMunicipio"}, nota.TomadorCodigoRais.Texto());
    f.Definir(tomador, {"Endereco", "Uf"}, v.TomadorUf);
    f.Definir(tomador, {"Endereco", "Cep"}, v.TomadorCep);
    // The number cleaned the same way on every engine; the area code as its
    // digits, as the provider's phone takes at most 11 characters.
    QString fone = LimparTelefone(nota.TomadorDddFone.Texto(), nota.TomadorNumeroFone.Texto());
    // Shorter numbers are filled with zeros to 8 digits, "1234567" to "01234567", and longer ones
    // stay as they are. An empty phone is left empty so that it does not turn into eight zeros.
    if (!fone.isEmpty()) fone = fone.rightJustified(8, QLatin1Char('0'));
    f.Definir(tomador, {"Contato", "Telefone"}, fone);
    f.Definir(tomador, {"Contato", "Email"}, v.TomadorEmail);
    if (complem && c.Intermediario.Texto().trimmed() == QLatin1String("1")) {
        f.Definir(AInfRps, {"IntermediarioServico", "RazaoSocial"}, LimparTextoDocumento(c.RazaoSocialIntermediario.Texto()));
        f.Definir(AInfRps, {"IntermediarioServico", "CpfCnpj", "Cnpj"}, c.DocumentoIntermediario.Texto());
        f.Definir(AInfRps, {"IntermediarioServico", "InscricaoMunicipal"}, c.InscrMunicIntermediario.Texto());
    }
    if (complem && c.ConstrucaoCivil.Texto().trimmed() == QLatin1String("1")) {
        f.Definir(AInfRps, {"ConstrucaoCivil", "CodigoObra"}, c.CodigoObraConstrucaoCivil.Texto());
        f.Definir(AInfRps, {"ConstrucaoCivil", "Art"}, c.ArtConstrucaoCivil.Texto());
    }
}

// ==== sending

std::shared_ptr<IDSAssinador> TTarvoDPGerarArqRPSGinfesGissOnline::Assinador()
{
    // Created on first use and then kept, so the certificate is chosen and the lot signed through
    // the same instance.
    if (!FDSAssinador) FDSAssinador = TnUtilNFSE::GetCoDSAssinadorInstancia();
    return FDSAssinador;
}

void TTarvoDPGerarArqRPSGinfesGissOnline::GerarNFSE(const QString& ANomeArquivoLoteRPS)
{
    // The lot is read back from the file, so what is signed is what was saved. Only the root
    // element is passed on, without the XML declaration.
    nXMLDocAux.LoadFromFile(ANomeArquivoLoteRPS);
    const QString lote = nXMLDocAux.DocumentElement().XML();
    const QString cert = Assinador()->SelecionarCertificado();
    // The signer tells through its returned text that no certificate was chosen. The run ends
    // here, and the generated file stays on disk.
    if (cert.contains(QLatin1String("Nenhum"))) {
        Msg(ntMsgErro, SnGinfesEscolherCertificado);
        return;
    }
    const TRetornoWS r = EnviarLoteRPS(lote, cert);
    // A refused lot shows its messages and the answer file, and leaves before any protocol is
    // recorded.
    if (!r.Mensagens.isEmpty()) {
        MostrarMensagemNaTree(QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a ")
                                  + QString::number(r.Mensagens.size()) + QStringLiteral(" problema(s)."),
                              ntMsgErro, r.Mensagens);
        MostrarNomeArquivoRetornoNaTree(r.ArquivoRetorno);
        return;
    }
    Msg(ntMsgConfirmacao, QStringLiteral("O lote RPS nº ") + QString::number(r.NumeroLote)
                              + QStringLiteral(" foi recebido com sucesso pelo site da prefeitura. ")
                              + QStringLiteral("O protocolo de recebimento é ") + r.Protocolo + QStringLiteral("."));
    MostrarNomeArquivoRetornoNaTree(r.ArquivoRetorno);
    // The protocol belongs to the lot the provider recorded: the row and the
    // query both use the answer's number.
    if (r.NumeroLote != FParLote)
        Msg(ntMsgAviso, QStringLiteral("O lote RPS foi enviado com o nº %1 e a prefeitura o recebeu como lote nº %2; "
                                       "o protocolo e a consulta usam o lote nº %2.")
                            .arg(FParLote)
                            .arg(r.NumeroLote));
    // The protocol is recorded before the query is opened, so it is already stored if the query
    // fails.
    GravarLoteRPSProtocolo(r.Protocolo, r.NumeroLote);
    ChamarConsultaLote(cert, r.NumeroLote);
}

TRetornoWS TTarvoDPGerarArqRPSGinfesGissOnline::EnviarLoteRPS(const QString& AXMLLoteRPS, const QString& ACert)
{
    QString xml = AXMLLoteRPS;
    AssinarTagXML(xml, QStringLiteral("p:LoteRps"), ACert);
    // The signed text is saved before the call, so it can be examined even when sending fails.
    SalvarArquivoXML(xml, QStringLiteral("GINFES_ENVIAR_LOTE_RPS_ENVIO_ASSINADO"), true);
    QString resposta;
    try {
        const std::unique_ptr<TnWsdlGinfes> servico = GetServiceGinfesInstancia(ACert);
        resposta = servico->RecepcionarLoteRpsV3(MontarCabecalho(), xml);
    } catch (const EnException& e) {
        // The failure is shown to the user here and then passed on; the exception still ends the
        // run. The second handler does the same for other exceptions, whose text is taken as
        // UTF-8.
        Msg(ntMsgErro, SnGinfesErroEnvio + e.Message());
        throw;
    } catch (const std::exception& e) {
        Msg(ntMsgErro, SnGinfesErroEnvio + QString::fromUtf8(e.what()));
        throw;
    }
    return CriarRetornoEnviarLoteRPS(resposta);
}

void TTarvoDPGerarArqRPSGinfesGissOnline::AssinarTagXML(QString& AXML, const QString& ANomeTag, const QString& ACert)
{
    // The signed document replaces the caller's text, so the caller goes on with the signed
    // version.
    AXML = Assinador()->AssinarTag(AXML, ANomeTag, ACert, TnWsdlGinfes::OpcoesAssinatura());
}

std::unique_ptr<TnWsdlGinfes> TTarvoDPGerarArqRPSGinfesGissOnline::GetServiceGinfesInstancia(const QString& ACertificado)
{
    // The configuration is read anew and held by the member, because the factory receives only a
    // plain pointer to it.
    FCfgNfse = std::make_unique<TCfgNfse>(TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit));
    std::unique_ptr<TnWsdlGinfes> s = TnWsdlGinfesFactory::Build(FCfgNfse.get(), PegarSistemaNFSe(), QString());
    // Only this kind of service takes the certificate here; for another kind the cast gives null
    // and the step is skipped.
    if (auto* padrao = dynamic_cast<TnWsdlGinfesPadrao*>(s.get())) padrao->Certificado = ACertificado;
    return s;
}

QString TTarvoDPGerarArqRPSGinfesGissOnline::MontarCabecalho()
{
    return TnWsdlGinfes::MontarCabecalhoV3(TnUtilNFSE::VarNfse(QStringLiteral("NsCabecalho"), FParCodigoEscrit, false));
}

TRetornoWS TTarvoDPGerarArqRPSGinfesGissOnline::CriarRetornoEnviarLoteRPS(const QString& AXMLEnviarLoteRPSRetorno)
{
    // Saved before it is parsed, so that an unreadable answer is still on disk and the error can
    // name its file.
    const QString arquivo = SalvarArquivoXML(AXMLEnviarLoteRPSRetorno, QStringLiteral("GINFES_ENVIAR_LOTE_RPS_RESPOSTA"), true);
    TRetornoWS r;
    try {
        nXMLDocAux2.LoadFromXML(AXMLEnviarLoteRPSRetorno, arquivo);
        const TnXmlNode raiz = nXMLDocAux2.DocumentElement();
        TnXmlUtils::LimparNoVazio(raiz);
        if (!PegarNodeFilho(raiz, QStringLiteral("ListaMensagemRetorno")).IsNull()) {
            r = CriarRetornoComMensagensErro(raiz.ChildNodes(0));
        } else {
            // The provider's order: NumeroLote, DataRecebimento, Protocolo.
            bool ok = false;
            // The fields are taken by position, 0 for the lot number and 2 for the protocol. A
            // number that does not convert or an empty protocol is treated as a failure, so a
            // success has both.
            r.NumeroLote = raiz.ChildNodes(0).Text().trimmed().toInt(&ok);
            r.Protocolo = raiz.ChildNodes(2).Text().trimmed();
            if (!ok || r.Protocolo.isEmpty())
                throw EnException(QStringLiteral("A resposta do envio do lote RPS \"%1\" não traz o número do lote e o "
                                                 "protocolo de recebimento.")
                                      .arg(arquivo));
            r.Sucesso = true;
        }
    } catch (...) {
        // The auxiliary document is emptied on this path too, so no answer stays loaded after a
        // failure.
        nXMLDocAux2.Clear();
        throw;
    }
    nXMLDocAux2.Clear();
    r.ArquivoRetorno = arquivo;
    return r;
}

TnXmlNode TTarvoDPGerarArqRPSGinfesGissOnline::PegarNodeFilho(const TnXmlNode& ANodePai, const QString& ANomeNodeFilho)
{
    // Compares by containment, so a name with any namespace prefix matches. Only direct children
    // are examined, and a null node is returned when none fits.
    for (const TnXmlNode& filho : ANodePai.ChildNodes())
        if (filho.NodeName().contains(ANomeNodeFilho)) return filho;
    return TnXmlNode();
}

TRetornoWS TTarvoDPGerarArqRPSGinfesGissOnline::CriarRetornoComMensagensErro(const TnXmlNode& ANodeListaMensagemRetorno)
{
    TRetornoWS r;
    // Takes the first two children of each message by position and joins them, as in "code -
    // text".
    for (const TnXmlNode& m : ANodeListaMensagemRetorno.ChildNodes())
        r.Mensagens << m.ChildNodes(0).Text() + QStringLiteral(" - ") + m.ChildNodes(1).Text();
    r.Sucesso = false;
    return r;
}
