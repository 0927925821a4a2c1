/*
 * Builds a lot of RPS as dataset rows, has a generator object turn them into the lot text and a
 * transmitter object send it. GerarLote creates the RPS and item datasets, has the invoices
 * walked, and then ExecutarGeradorLote leaves the text in FLote. GravarLoteEmArquivo writes it to
 * FNomeArquivoLoteRPS and GerarNFSe reads that file back, so writing must come before sending. The
 * cursors' current row is shared state: helpers may move it, and primeiroItem brings it back
 * before item columns are read. FOcorreramErros, once raised, stops the generator unless the run
 * is a cancellation.
 */
#include "nfse/rps/TarvoDPGerarArqRpsObj_U.h"
#include "campos/SERVICOESCRIT.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/nUtilNFSE.h"
#include "faturamento/nServicosFaturamento.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "net/nMascaraLog.h"
#include "xml/nWexlaUtils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRpsObj);

namespace {

// A progress indicator of the provider classes on the process's partial
// progress; closed when it goes out of scope.
class ProgressoGeracaoObj : public InProgresso {
public:
    // The progress is opened at construction, so the destructor has something to close unless
    // Fechar was called earlier.
    ProgressoGeracaoObj(TnDMPowerParam& processo, const QString& texto, int total) : m_processo(processo)
    {
        Mostrar(texto, total);
    }
    ~ProgressoGeracaoObj() override { Fechar(); }
    void Mostrar(const QString& texto, int valor) override
    {
        m_aberto = true;
        m_processo.ConfigurarProgressoParcial(valor, texto);
    }
    void Passo() override { m_processo.IncProgressoParcial(); }
    void Fechar() override
    {
        // A second close does nothing. Fechar may be called by the provider class and again by the
        // destructor, and without the flag the later call would reset a progress that something
        // else had opened on the process meanwhile.
        if (!m_aberto) return;
        m_aberto = false;
        m_processo.ConfigurarProgressoParcial(0, QString());
    }
private:
    // Held by reference, so the process must outlive the indicator.
    TnDMPowerParam& m_processo;
    bool m_aberto = false;
};

// Tells a real address complement or trade name from filler: "-", "..." and an empty text give
// false, "AP 2" gives true. Callers put "SN" or the company name in the place of a text that
// fails.
bool temLetraOuDigito(const QString& texto)
{
    for (const QChar c : texto)
        if (c.isLetterOrNumber()) return true;
    return false;
}

// The last character is kept even when it is a zero, so " 00120 " gives "120" and "000" gives "0",
// not an empty text. For an empty text the signed limit is -1 and the loop does not start.
QString semZerosEsquerda(const QString& texto)
{
    QString t = texto.trimmed();
    qsizetype i = 0;
    while (i < t.size() - 1 && t.at(i) == u'0') ++i;
    return t.mid(i);
}

// The text of a file in the encoding its XML declaration names (UTF-8 when
// it names none; a byte-order mark wins).
QString lerArquivoTexto(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(QDir::toNativeSeparators(arquivo)));
    const QByteArray bytes = f.readAll();
    // One decoder serves both byte orders, since the UTF-16 decoder picks the order from the mark
    // itself.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16);
        return d.decode(bytes);
    }
    static const QRegularExpression re(QStringLiteral(R"(^\s*<\?xml[^>]*?\bencoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
    // The first 300 bytes are read as Latin-1 because each byte then maps to one character and the
    // search cannot fail on accented text. A UTF-8 mark in front of the declaration keeps the
    // pattern from matching, which leaves the name empty and leads to the UTF-8 reading below.
    const auto m = re.match(QString::fromLatin1(bytes.left(300)));
    const QString nome = m.hasMatch() ? m.captured(1).toLower() : QString();
    if (nome == QLatin1String("iso-8859-1") || nome == QLatin1String("latin1") || nome == QLatin1String("iso8859-1"))
        return QString::fromLatin1(bytes);
    QString t = QString::fromUtf8(bytes);
    // A mark that survives the decoding would stand before the XML declaration, where a parser
    // expects the text to begin.
    if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    return t;
}

} // namespace

// Pairs each column name with the member that receives its field. The names are those of the
// columns selected in CarregarAliquotasIbpt, apart from case, so a rate added to that query needs
// a pair here too. CODIGOSERVICOIBPT has none because it serves as the search key of Locate.
QList<TnFieldMapper::Referencia> TnMapperAliquotaIbpt::Referencias()
{
    return {{"PercentFederalAliquota", &PercentFederalAliquota},   {"PercentExportimportAliquota", &PercentExportimportAliquota},
            {"PercentEstadualAliquota", &PercentEstadualAliquota}, {"PercentMunicipalAliquota", &PercentMunicipalAliquota},
            {"ChaveAliquota", &ChaveAliquota},                     {"FonteAliquota", &FonteAliquota}};
}

TTarvoDPGerarArqRpsObj::TTarvoDPGerarArqRpsObj() = default;

// The rate dataset is given back through nDMSQLDataSet and has no owner that would free it by
// itself. The call does nothing to the data module when no rates are loaded.
TTarvoDPGerarArqRpsObj::~TTarvoDPGerarArqRpsObj() { liberarAliquotasIbpt(); }

// Milliseconds to wait between sending a lot and querying it. A missing setting, one that is no
// integer and a negative one give 1000; 0 is accepted as it stands.
int TTarvoDPGerarArqRpsObj::EsperaConsultaLoteMs()
{
    bool ok = false;
    const int ms = QSettings().value(SnChaveEsperaConsultaLote, 1000).toInt(&ok);
    return ok && ms >= 0 ? ms : 1000;
}

// ==== the run

void TTarvoDPGerarArqRpsObj::Executar()
{
    if (!FGeradorLote) throw EnException(SnProcessoSemGerador);
    // A certificate remembered from an earlier run of the same object must not reach the first lot
    // of this one. GerarNFSe fills the member after each sending.
    FCertificadoUtilizado.clear();
    TTarvoDPGerarArqRPSAbrasfWSGenerico::Executar();
}

// The limit belongs to the generator; the 0 lets the question be asked before one is set, a state
// in which Executar throws.
int TTarvoDPGerarArqRpsObj::PegarNroRPSLoteLimite() { return FGeradorLote ? FGeradorLote->PegarQtdeMaximaRps() : 0; }

std::unique_ptr<TCfgNfse> TTarvoDPGerarArqRpsObj::PegarCfgNfse()
{
    try {
        // Sending needs the office's real configuration, so the exception goes on to the caller.
        // When the lot is just generated, a default configuration with the environment set to "1"
        // takes its place and the lot can still be made.
        return std::make_unique<TCfgNfse>(TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit));
    } catch (const EnException&) {
        if (!IgnorarEnvio()) throw;
        auto cfg = std::make_unique<TCfgNfse>();
        cfg->TipoAmbiente = QStringLiteral("1");
        return cfg;
    }
}

void TTarvoDPGerarArqRpsObj::GerarLote()
{
    // The office's system is read once for the lot (the helpers of every RPS
    // ask for it) and forgotten after it, unless the caller set it.
    struct LiberarCfg {
        // The initialiser below names FSistemaNFSe twice: first bound as a reference to write back
        // through, then copied as the value to restore. The destructor also runs when the walk or
        // the generator throws, so a failed lot leaves no system or configuration behind for the
        // next one.
        std::unique_ptr<TCfgNfse>& cfg;
        int& sistema;
        int sistemaAntes;
        ~LiberarCfg()
        {
            cfg.reset();
            sistema = sistemaAntes;
        }
    } liberar{FCfgNfse, FSistemaNFSe, FSistemaNFSe};
    // A valid system set by the caller is kept. The assignment must stay after the guard above has
    // copied the old value, or the guard would restore this lot's system instead of the caller's.
    if (!TnSistemasNfse::TemSistema(FSistemaNFSe)) FSistemaNFSe = PegarSistemaNFSe();
    FCfgNfse = PegarCfgNfse();
    FCdsRps->CreateDataSet();
    FCdsItensNota->CreateDataSet();
    // The mappers are taken after both datasets have been created, because GerarRPS and
    // GerarItensNota write their columns through them.
    FMapperRps = PegarMapperRps(*FCdsRps);
    FMapperItensNota = PegarMapperItensNota(*FCdsItensNota);
    FParentForm = FForm;
    {
        // The item rows carry their RPS's number and series themselves: the
        // master link is set again before the generator stands on the rows.
        struct Religar {
            TnClientDataSet& itens;
            TnClientDataSet* mestre;
            QString camposMestre, camposDetalhe;
            ~Religar() { itens.SetMasterSource(mestre, camposMestre, camposDetalhe); }
        } religar{*FCdsItensNota, FCdsItensNota->MasterSource(), FCdsItensNota->MasterFields(),
                  FCdsItensNota->DetailFields()};
        // The link is cut after the guard has saved the source and both field lists; in the other
        // order there would be nothing left to restore. The inner block ends before
        // ExecutarGeradorLote, so the link is back when the generator reads the rows, and it is
        // also restored if the walk throws.
        FCdsItensNota->SetMasterSource(nullptr, QString(), QString());
        PercorrerNotasGerarRps();
    }
    ExecutarGeradorLote();
}

// ==== one RPS

namespace {

QVariant dec(const Decimal& d) { return d.toVariant(); }

// A text for a text field (a whole number by its digits): an empty one is no
// value, as the field keeps it.
QVariant textoOuNulo(QString t) { return t.isEmpty() ? QVariant() : QVariant(std::move(t)); }

// A text that is blank, not a number or beyond the range of int becomes null and not 0, so that a
// missing value stays distinct from a real zero: "3" gives 3, "12A" gives null.
QVariant inteiroOuNulo(const QString& t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

} // namespace

// Puts the item cursor back on the invoice's first line. It is called again after helpers that may
// walk the lines, since Item() is then read for columns of the first one. A missing or empty
// cursor is left alone.
void TTarvoDPGerarArqRpsObj::primeiroItem()
{
    if (curSERVICONOTAITEM && !curSERVICONOTAITEM->IsEmpty()) curSERVICONOTAITEM->First();
}

// A null code counts as another municipality. The answer changes two fields: the special tax
// regime, which is then kept just when it is "0", and the provider's municipal registration, which
// loses its leading zeros.
bool TTarvoDPGerarArqRpsObj::tomadorNoMunicipio4204202() const
{
    const TnValorRps<int>& rais = Nota().TomadorCodigoRais;
    return !rais.Nulo && rais.Valor == 4204202;
}

void TTarvoDPGerarArqRpsObj::GerarRPS()
{
    const TnEntradaSistemaNfse& sistema = TnSistemasNfse::Sistema(PegarSistemaNFSe());
    // The total walks the lines when the office deducts reimbursements or
    // adds change; the lines' own columns are read from the first line.
    const Decimal total = CalcularValorTotalNota();
    primeiroItem();

    FCdsRps->Append();
    try {
        // The order matters. The test values further down overwrite fields set by the service and
        // provider steps, so they must come after both, and the transparency amounts need the
        // issue date that this first step writes into the row.
        preencherIdentificacaoRps(sistema);
        preencherValoresRps(total);
        preencherServicoRps(total);
        preencherPrestadorRps(sistema);
        preencherTomadorRps(sistema);
        TnMapperRps& m = *FMapperRps;
        // Both conditions must hold: the system asks for test values and the lot's configuration,
        // loaded by GerarLote, is for the test environment. Otherwise the real registration and
        // codes stay in the row.
        if (sistema.ValoresDeTesteNaHomologacao && FCfgNfse && FCfgNfse->EhAmbienteHomologacao()) {
            definir(m.PrestadorInscricaoMunicipal, QStringLiteral("555"));
            definir(m.ServicoCodigoTributacaoMunicipio, QStringLiteral("801110101"));
            definir(m.ServicoCodigoCnae, QStringLiteral("8011101"));
            definir(m.ServicoItemListaServico, QStringLiteral("1102"));
        }

        primeiroItem();
        preencherTransparencia(total);
        FCdsRps->Post();
    } catch (const EnField& e) {
        // A value its field cannot keep (a text beyond the field's size)
        // refuses this RPS, named, and nothing of it goes into the lot.
        FCdsRps->Cancel();
        // The row is cancelled before the problem is reported, and the return skips the item rows,
        // so a refused RPS leaves no lines in the item dataset that belong to no RPS.
        RelatarProblemaGeracaoRPS(e.Message(), true);
        return;
    }
    // Items are added after the RPS row has been posted, for the same reason: until then the row
    // may still be refused.
    GerarItensNota();
}

// The lot, the cursors' rows, the RPS's identification, nature, regime and status.
void TTarvoDPGerarArqRpsObj::preencherIdentificacaoRps(const TnEntradaSistemaNfse& sistema)
{
    TnMapperRps& m = *FMapperRps;
    const TnNotaRps& n = Nota();
    const TnComplementoRps& c = Complemento();
    definir(m.NumeroLote, FParLote);
    definir(m.IxCurEscritorio, curCFGESCRITORIO->RecNo());
    // The position 0 stands for an invoice without a complement cursor.
    definir(m.IxCurComplemento, curSERVICONOTACOMPLEM ? curSERVICONOTACOMPLEM->RecNo() : 0);
    definir(m.CodigoCliente, n.CodigoCliente.Variante());
    definir(m.IdentificacaoRpsNumero, n.Numero.Variante());
    definir(m.IdentificacaoRpsSerie, FParSerieNF);
    definir(m.IdentificacaoRpsTipo, QStringLiteral("1"));
    definir(m.DataEmissao, n.DataEmissao.Variante());
    definir(m.NaturezaOperacao, textoOuNulo(c.NaturezaOperacao.Texto()));
    definir(m.NaturezaTributacao, n.NaturezaTributacao.Variante());
    definir(m.SituacaoTributaria, c.SituacaoTributariaIpm.Variante());

    // A null regime leaves the field without a value. For a taker in municipality 4204202 a regime
    // of "3" is cleared as well, while "0" is kept; for other takers both are written.
    const QString regime = c.RegimeEspecialTributacao.Texto().trimmed();
    if (c.RegimeEspecialTributacao.Nulo || (tomadorNoMunicipio4204202() && regime != QLatin1String("0")))
        m.RegimeEspecialTributacao->Clear();
    else
        definir(m.RegimeEspecialTributacao, regime);

    // The same column is read in two ways. The situation field keeps its number, or null when it
    // is none. The yes/no field depends on the system: with OptanteSimplesPelaSituacao, "2" and
    // "3" mean yes and "1" means no; without it, "1" is the one value that means yes.
    const QString optante = c.OptanteSimplesNacional.Texto().trimmed();
    definir(m.SituacaoPeranteSimplesNacional, inteiroOuNulo(optante));
    definir(m.OptanteSimplesNacional, sistema.OptanteSimplesPelaSituacao
                                          ? (optante == QLatin1String("2") || optante == QLatin1String("3"))
                                          : optante == QLatin1String("1"));
    definir(m.IncentivadorCultural, c.IncentivadorCultural.Texto().trimmed() == QLatin1String("1"));
    definir(m.Status, n.Operacao.Texto().trimmed() == QLatin1String("0"));
}

// The values: services, gross, retentions and rates, ISS, the bases and the net value.
void TTarvoDPGerarArqRpsObj::preencherValoresRps(const Decimal& total)
{
    TnMapperRps& m = *FMapperRps;
    const TnNotaRps& n = Nota();
    const TnComplementoRps& c = Complemento();
    definir(m.ServicoValorServicosUnitarios, Item().ValorUnitario.Variante());
    definir(m.ServicoValorServicos, dec(total));

    // The gross value is computed before it is known whether it is needed, and the calculation may
    // walk the lines, hence the return to the first one. With TipoValorServico 1 the invoice's own
    // service value is written instead.
    const Decimal bruto = CalcularValorBruto();
    primeiroItem();
    definir(m.ServicoValorBruto, n.TipoValorServico.Valor == 1 ? dec(n.ValorServico.Valor) : dec(bruto));

    // The invoice's values come with every item.
    const TnItemRps& i = Item();
    // Copied while the first line is current. The same amounts are used again for the net value at
    // the end, after other helpers have run.
    const Decimal pis = i.ValorPis.Valor, cofins = i.ValorCofins.Valor, inss = i.ValorInss.Valor, ir = i.ValorIrrf.Valor,
                  csll = i.ValorCsll.Valor, issRetido = i.ValorIssRetido.Valor;
    definir(m.ServicoValorPis, dec(pis));
    definir(m.ServicoValorCofins, dec(cofins));
    definir(m.ServicoValorInss, dec(inss));
    definir(m.ServicoValorIr, dec(ir));
    definir(m.ServicoValorCsll, dec(csll));
    definir(m.ServicoAliqPis, n.AliqPis.Variante());
    definir(m.ServicoAliqCofins, n.AliqCofins.Variante());
    definir(m.ServicoAliqInss, n.AliqInss.Variante());
    definir(m.ServicoAliqIr, n.AliqIrrf.Variante());
    definir(m.ServicoAliqCsll, n.AliqCsll.Variante());
    definir(m.CodigoMunicRaisLocalTrib, textoOuNulo(c.CodigoRaisLocalTrib.Texto()));
    definir(m.NumeroProcesso, c.NumeroProcesso.Variante());

    const bool retido = ItemTemIssRetido();
    definir(m.ServicoIssRetido, retido);
    definir(m.ServicoValorIss, dec(PegarValorIss()));
    if (retido)
        definir(m.ServicoValorIssRetido, dec(issRetido));
    else
        m.ServicoValorIssRetido->Clear();
    definir(m.ServicoBaseCalculo, dec(total));
    // Option 0 sends the total as the tax base. With another option the base comes from the
    // invoice column that FBaseImpostos, a pointer to a member of the invoice record, selects;
    // when no column is selected the field is left without a value.
    if (n.OpcaoEnvioBaseCalculo.Valor == 0)
        definir(m.ServicoBaseCalculoImpostos, dec(total));
    else if (FBaseImpostos)
        definir(m.ServicoBaseCalculoImpostos, dec((n.*FBaseImpostos).Valor));
    else
        m.ServicoBaseCalculoImpostos->Clear();
    definir(m.ServicoAliquota, dec(PegarAliquota()));
    definir(m.UnidadeCodigo, Item().Unidade.Variante());
    // The ISS lowers the net value just when it is retained. With a total of 1000.00, PIS 6.50,
    // COFINS 30.00, INSS 0, IR 15.00 and CSLL 10.00 the result is 938.50; a retained ISS of 50.00
    // brings it to 888.50.
    Decimal liquido = total - pis - cofins - inss - ir - csll;
    if (retido) liquido = liquido - issRetido;
    definir(m.ServicoValorLiquidoNfse, dec(liquido));
    definir(m.TipoValorServico, n.TipoValorServico.Variante());
    definir(m.ServicoValorIncondicional, dec(CalcularTotalServicosPorTipo(-1) + CalcularTotalServicosPorTipo(-2)));
}

// The service: list item, CNAE and taxation codes, civil construction, the
// discrimination, the places of the service and of its taxation, the bases
// by tax, the due date and the form of payment.
void TTarvoDPGerarArqRpsObj::preencherServicoRps(const Decimal& total)
{
    TnMapperRps& m = *FMapperRps;
    const TnNotaRps& n = Nota();
    const TnComplementoRps& c = Complemento();
    // PegarCodigoMunicipalValidar and PegarDiscriminacao are each followed by a return to the
    // first line, so that what is read next does not depend on where they leave the cursor.
    primeiroItem();
    definir(m.ServicoItemListaServico, PegarCodigoMunicipalValidar());
    primeiroItem();
    definir(m.ServicoCodigoCnae, textoOuNulo(c.CodigoCnaeServico.Texto()));
    definir(m.ServicoCodigoTributacaoMunicipio, c.CodigoTribMunicServico.Variante());
    definir(m.ServicoCodigoTributacaoNacional, c.CodigoTribMunicServico.Variante());
    // Both fields are cleared first and filled for civil construction alone. A null flag, or one
    // that is no number, reads as 0 and leaves them without a value.
    m.ServicoARTContrucaoCivil->Clear();
    m.ServicoCodigoObraContrucaoCivil->Clear();
    if (VarToIntDef(c.ConstrucaoCivil.Variante(), 0) == 1) {
        definir(m.ServicoARTContrucaoCivil, c.ArtConstrucaoCivil.Variante());
        definir(m.ServicoCodigoObraContrucaoCivil, c.CodigoObraConstrucaoCivil.Variante());
    }
    definir(m.ServicoDiscriminacao, PegarDiscriminacao());
    primeiroItem();
    definir(m.ServicoCodigoMunicipio, PegarCodigoMunicipioPrestacaoServico());
    definir(m.PrestadorCodigoRAIS, textoOuNulo(n.CodigoRaisEscrit.Texto()));
    definir(m.ServicoUF, PegarUFPrestacaoServico());
    definir(m.ServicoCodigoPais, PegarCodigoPaisPrestacaoServico());
    // For PIS and COFINS the invoice's base acts as a switch: when it is positive the whole total
    // is written, otherwise 0. A PIS base of 800 on a total of 1000 therefore gives 1000. The
    // bases of the other taxes below are taken from the invoice as they are.
    definir(m.ServicoBasePIS, dec(n.BasePis.Valor > Decimal(0) ? total : Decimal(0)));
    definir(m.ServicoBaseCOFINS, dec(n.BaseCofins.Valor > Decimal(0) ? total : Decimal(0)));
    definir(m.ServicoBaseISS, n.BaseIss.Variante());
    definir(m.ServicoBaseIRRF, n.BaseIrrf.Nulo ? QVariant() : QVariant(n.BaseIrrf.Valor.toString()));
    definir(m.ServicoBaseINSS, n.BaseInss.Variante());
    definir(m.ServicoBaseCSLL, n.BaseCsll.Variante());
    definir(m.ServicoBaseISSRetido, n.BaseIssRetido.Variante());
    // An invoice without a due date gives an invalid date, which is written as null; a valid one
    // becomes midnight of that day, as the field takes a date with time.
    const QDate vencimento = PegarDataVencimentoNF(FParCodigoEscrit, n.Numero.Valor, FParSerieNF);
    definir(m.DataVencimento, vencimento.isValid() ? QVariant(QDateTime(vencimento, QTime(0, 0))) : QVariant());
    definir(m.ServicoVistaPrazo, n.VistaPrazo.Valor == 1 ? 1 : 3);
}

// The provider: the establishment's documents, municipality, address and contacts.
void TTarvoDPGerarArqRpsObj::preencherPrestadorRps(const TnEntradaSistemaNfse& sistema)
{
    TnMapperRps& m = *FMapperRps;
    const TnNotaRps& n = Nota();
    definir(m.PrestadorCnpj, PegarInscrFederalEscrit());
    QString imPrestador = PegarInscrMunicEscrit();
    // For these takers "0012340" becomes "12340". A blank registration is passed on unchanged to
    // the test below.
    if (tomadorNoMunicipio4204202() && !imPrestador.trimmed().isEmpty()) imPrestador = semZerosEsquerda(imPrestador);
    // A registration that reads as 0 (or as no integer) may have to be left out.
    if (sistema.OmiteInscricaoMunicipalZerada && VarToIntDef(imPrestador, 0) == 0)
        m.PrestadorInscricaoMunicipal->Clear();
    else
        definir(m.PrestadorInscricaoMunicipal, imPrestador);
    definir(m.PrestadorInscricaoEstadual, textoOuNulo(LimparStrToAlphaNumeric(n.InscrEstadEstab.Texto())));
    definir(m.PrestadorCodigoMunicipio, inteiroOuNulo(PegarCodigoMunicEstab()));
    definir(m.PrestadorEnderecoNomeMunic, n.NomeMunicEscrit.Variante());
    definir(m.PrestadorEnderecoBairro, n.BairroEstab.Variante());
    const QString complEstab = n.ComplementoEstab.Texto();
    definir(m.PrestadorEnderecoComplemento, temLetraOuDigito(complEstab) ? complEstab : QStringLiteral("SN"));
    definir(m.PrestadorEnderecoLogradouro, n.EnderecoEstab.Variante());
    definir(m.PrestadorEnderecoNumero, n.NumeroEnderecoEstab.Variante());
    definir(m.PrestadorEnderecoTipoLogradouro, n.TipoLogradouroEstab.Variante());
    definir(m.PrestadorNumeroFone, textoOuNulo(LimparNumeroTelefone(n.DddFoneEstab.Texto(), n.NumeroFoneEstab.Texto())));
    definir(m.PrestadorDDDFone, textoOuNulo(LimparDddSeparado(n.DddFoneEstab.Texto(), n.NumeroFoneEstab.Texto())));
    definir(m.PrestadorEmail, textoOuNulo(PegarEmailPrestadorUnico()));
    definir(m.TipoTributacaoISSRetido, n.TipoTributacaoIssRetido.Variante());
    definir(m.ResponsavelRetencaoISS, n.ResponsavelRetencaoIss.Variante());
}

// The taker (with the replaced RPS and the office's tax regime among its
// fields): documents, name, address, contacts and the number of items.
void TTarvoDPGerarArqRpsObj::preencherTomadorRps(const TnEntradaSistemaNfse& sistema)
{
    TnMapperRps& m = *FMapperRps;
    const TnNotaRps& n = Nota();
    const TnComplementoRps& c = Complemento();
    definir(m.TomadorInscrFederalTipo, n.TomadorTipoInscr.Variante());
    definir(m.TomadorInscrFederal, PegarInscrFederalTomador());
    definir(m.TemRPSSubstituido, VarToIntDef(c.RpsSubstituido.Variante(), 0) == 1);
    definir(m.NumeroRPSSubstituido, c.NumeroRpsSubstituido.Variante());
    definir(m.SerieRPSSubstituido, c.SerieRpsSubstituido.Variante());
    definir(m.TipoRPSSubstituido, c.TipoRpsSubstituido.Variante());
    definir(m.RegimeApuracaoTributaria, n.RegimeApuracaoTributaria.Variante());
    // A name of blanks is no name either.
    if (n.TomadorRazao.Texto().trimmed().isEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Cliente não possui RAZAO SOCIAL."));
        // A missing name does not end this RPS: the row is still filled and posted, so further
        // problems of the same walk are reported too. The flag then makes ExecutarGeradorLote
        // return without a lot, except on a cancellation.
        FOcorreramErros = true;
    }
    const QString razao = PegarRazaoSocialTomador();
    definir(m.TomadorRazaoSocial, razao);
    definir(m.TomadorEndereco, PegarEnderTomador(500));
    definir(m.TomadorEnderecoNumero, ValidarNumeroEnderecoTomador());
    definir(m.TomadorEnderecoLogradouro, n.TomadorEndereco.Variante());
    definir(m.TomadorEnderecoTipoLogradouro, n.TomadorLogradouro.Variante());
    const QString complCliente = n.TomadorComplemento.Texto();
    definir(m.TomadorEnderecoComplemento, temLetraOuDigito(complCliente) ? complCliente : QStringLiteral("SN"));
    definir(m.PrestadorUF, n.UfEstab.Variante());
    definir(m.TomadorEnderecoBairro, PegarBairroTomador(0));
    definir(m.TomadorEnderecoCodigoMunicipio, textoOuNulo(n.TomadorCodigoRais.Texto()));
    definir(m.TomadorEnderecoUf, n.TomadorUf.Variante());
    definir(m.TomadorEnderecoPais, n.TomadorCodigoPais.Variante());
    definir(m.TomadorEnderecoNomePais, n.TomadorNomePais.Variante());
    definir(m.TomadorEnderecoCep, PegarCEPTomador());
    // The area code apart from the number, out of the number when it was
    // typed there.
    definir(m.TomadorContatoTelefone,
            textoOuNulo(n.TomadorNumeroFone.Nulo ? QString() : LimparNumeroTelefone(n.TomadorDddFone.Texto(), n.TomadorNumeroFone.Texto())));
    definir(m.TomadorEmail, PegarEmailTomador());
    definir(m.PrestadorCEP, PegarCEPPrestador());
    definir(m.TomadorEnderecoNomeMunic, n.TomadorNomeMunic.Variante());
    const QString fantasia = n.TomadorFantasia.Texto();
    // A trade name without a letter or digit, such as "-", is replaced by the company name
    // obtained above.
    definir(m.TomadorNomeFantasia, temLetraOuDigito(fantasia) ? fantasia : razao);
    const QString imTomador = n.TomadorInscrMunic.Texto();
    if (sistema.OmiteInscricaoMunicipalZerada && VarToIntDef(imTomador, 0) == 0)
        m.TomadorInscricaoMunicipal->Clear();
    else
        definir(m.TomadorInscricaoMunicipal, imTomador);
    definir(m.TomadorInscricaoEstadual, n.TomadorInscrEstad.Variante());
    definir(m.TomadorContatoDDD, textoOuNulo(LimparDddSeparado(n.TomadorDddFone.Texto(), n.TomadorNumeroFone.Texto())));
    // Counts the invoice's lines. The rows that GerarItensNota adds come from another list,
    // GerarItensDiscriminacao, so the two numbers need not agree.
    definir(m.QuantidadeItemNF, int(Itens().size()));
}

void TTarvoDPGerarArqRpsObj::liberarAliquotasIbpt()
{
    // The mapper is forgotten first because it works on the fields of the dataset destroyed next.
    // Setting both pointers to null makes a repeated call harmless, which matters as loading, the
    // guard in preencherTransparencia and the destructor all come through here.
    FMapAliquotaIbpt = nullptr;
    if (FCdsALiquotaIbpt) nDMSQLDataSet().DestruirSQL(FCdsALiquotaIbpt);
    FCdsALiquotaIbpt = nullptr;
}

void TTarvoDPGerarArqRpsObj::CarregarAliquotasIbpt()
{
    liberarAliquotasIbpt();
    // The date is read from the RPS row being filled, so preencherIdentificacaoRps must have run
    // for it.
    const QDate emissao = FMapperRps->DataEmissao->AsDate();
    // The parameters are bound in order: the office, the taker's state, and the issue date twice,
    // for the start and the end of a rate's validity. Both ends are included, so a rate ending on
    // 30 June still serves an invoice of that day. The inner query joins the codes used by
    // services with the office's default code, because the later search may ask for either.
    FCdsALiquotaIbpt = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("SELECT S.CODIGOSERVICOIBPT, A.PERCENTFEDERALALIQUOTA, A.PERCENTEXPORTIMPORTALIQUOTA, "
                       "A.PERCENTESTADUALALIQUOTA, A.PERCENTMUNICIPALALIQUOTA, A.CHAVEALIQUOTA, A.FONTEALIQUOTA "
                       "FROM LEITRANSPSERVICO S "
                       "JOIN LEITRANSPSERVICOALIQUOTA A ON A.CODIGOSERVICOIBPT = S.CODIGOSERVICOIBPT "
                       "WHERE S.CODIGOSERVICOIBPT IN (SELECT SE.CODIGOSERVICOIBPT FROM SERVICOESCRIT SE "
                       "WHERE SE.CODIGOSERVICOIBPT IS NOT NULL UNION SELECT CFG.CODIGOSERVICOIBPT FROM CFGESCRITORIO CFG "
                       "WHERE CFG.CODIGOESCRIT = ? AND CFG.CODIGOSERVICOIBPT IS NOT NULL) "
                       "AND A.SIGLAESTADO = ? AND A.DATAINICIALALIQUOTA <= ? AND A.DATAFINALALIQUOTA >= ? "
                       "ORDER BY S.CODIGOSERVICOIBPT, A.SEQALIQUOTA"),
        {FParCodigoEscrit, Nota().TomadorUf.Texto().trimmed(), emissao, emissao});
    FCdsALiquotaIbpt->Name = QStringLiteral("FCdsALiquotaIbpt");
    // Indexed by the column that preencherTransparencia searches with Locate.
    FCdsALiquotaIbpt->SetIndexFieldNames(QStringLiteral("CODIGOSERVICOIBPT"));
    FMapAliquotaIbpt = PegarMapper<TnMapperAliquotaIbpt>(*FCdsALiquotaIbpt);
}

void TTarvoDPGerarArqRpsObj::preencherTransparencia(const Decimal& valorServicos)
{
    TnMapperRps& m = *FMapperRps;
    const TnNotaRps& n = Nota();
    // Three ways to reach the approximate taxes: mode 0, which a null or non-numeric setting also
    // gives, writes zeros; mode 1 applies one percentage; any other mode uses the IBPT table.
    const int modo = VarToIntDef(n.UsaLeiTransparencia.Texto(), 0);
    // The arguments are in the order state, federal, municipal. All are decimals, so the compiler
    // would not notice two of them exchanged.
    auto totais = [&m](const Decimal& estadual, const Decimal& federal, const Decimal& municipal) {
        m.ValorTotalTributacaoEstadual->SetValue(estadual.toVariant());
        m.ValorTotalTributacaoFederal->SetValue(federal.toVariant());
        m.ValorTotalTributacaoMunicipal->SetValue(municipal.toVariant());
    };
    if (modo == 0) {
        totais(Decimal(0), Decimal(0), Decimal(0));
        return;
    }
    // The loaded rates hold for one RPS, since they depend on the taker's state and the issue
    // date. The guard releases them on each way out below, including an exception.
    struct Liberar {
        TTarvoDPGerarArqRpsObj* p;
        ~Liberar() { p->liberarAliquotasIbpt(); }
    } liberar{this};
    if (modo == 1) {
        Decimal taxa;
        const TnItemRps& i = Item();
        // The line's own rate comes first, provided it is not null and the line is marked to use
        // it; after that the invoice's default rate, if that is switched on.
        if (!i.AliquotaLeiTransp.Nulo && VarToIntDef(i.UsaLeiTransparencia.Texto(), 0) == 1)
            taxa = i.AliquotaLeiTransp.Valor;
        else if (VarToIntDef(n.UsaAliquotaPadraoTransp.Texto(), 0) == 1)
            taxa = n.AliquotaPadraoTransp.Valor;
        // A total of 1000.00 at 13.45 percent gives 134.50, and this one amount is written to the
        // state, federal and municipal fields alike.
        const Decimal v = RoundValor(valorServicos * taxa / Decimal(100), 2);
        totais(v, v, v);
        return;
    }
    // The IBPT table: the rates of the IBPT service of the invoice's first
    // line, or of the office's when that service has none.
    CarregarAliquotasIbpt();
    QVariant codigo = PegarValorCampo(campos::SERVICOESCRIT::Tabela, campos::SERVICOESCRIT::CODIGOSERVICOIBPT,
                                      TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"),
                                                 {Item().CodigoServico.Valor}));
    if (codigo.isNull() || !codigo.isValid()) codigo = n.CodigoServicoIbpt.Variante();
    // The -1 marks that neither the service nor the office has a code, which chooses between the
    // two messages below. A code of 0 is still looked up.
    const int codigoIbpt = VarToIntDef(codigo, -1);
    if (codigoIbpt < 0 || !FCdsALiquotaIbpt->Locate(QStringLiteral("CODIGOSERVICOIBPT"), {codigoIbpt})) {
        totais(Decimal(0), Decimal(0), Decimal(0));
        // Reported with false, where a refused RPS is reported with true: the zeros are kept and
        // GerarRPS goes on to post the row.
        RelatarProblemaGeracaoRPS(
            codigoIbpt < 0 ? QStringLiteral("O serviço não tem código IBPT nem o escritório um código IBPT padrão; os "
                                            "valores aproximados de tributos ficam zerados.")
                           : QStringLiteral("Não foi encontrado registro de alíquotas IBPT para o serviço IBPT %1 no "
                                            "estado %2 na data de emissão; os valores aproximados de tributos ficam zerados.")
                                 .arg(codigoIbpt)
                                 .arg(n.TomadorUf.Texto().trimmed()),
            false);
        return;
    }
    // Locate has just placed the dataset on the matching rate, and the mapper's fields read from
    // that current row. Moving the dataset before the values are copied would mix rates of
    // different services.
    const TnMapperAliquotaIbpt& a = *FMapAliquotaIbpt;
    TnValorIBPT calc(n.TomadorUf.Texto(), n.DescrLeiTransp.Texto());
    // The amount, the rates and the texts must be set before CalcularImpostos runs, and the three
    // results are read after it.
    calc.Valor = valorServicos;
    calc.Mascara = QStringLiteral("#,##0.00");
    calc.AliqFederal = a.PercentFederalAliquota->AsDecimal();
    calc.AliqMunicipal = a.PercentMunicipalAliquota->AsDecimal();
    calc.AliqEstadual = a.PercentEstadualAliquota->AsDecimal();
    calc.AliqImportado = a.PercentExportimportAliquota->AsDecimal();
    calc.Chave = a.ChaveAliquota->AsString();
    calc.Fonte = a.FonteAliquota->AsString();
    calc.CalcularImpostos();
    totais(calc.ValorEstadual(), calc.ValorFederal(), calc.ValorMunicipal());
}

void TTarvoDPGerarArqRpsObj::GerarItensNota()
{
    // Number and series are written into each item because the master link is off during the walk
    // and cannot supply them. An invoice that yields no items adds no rows here.
    const int numero = Nota().Numero.Valor;
    TnMapperItensNota& m = *FMapperItensNota;
    for (const TnItemDiscriminacao& item : GerarItensDiscriminacao()) {
        FCdsItensNota->Append();
        definir(m.NumeroNS, numero);
        definir(m.SerieNS, FParSerieNF);
        definir(m.Quantidade, dec(item.Quantidade));
        definir(m.Descricao, item.Descricao);
        definir(m.DescricaoServico, item.DescricaoServico);
        definir(m.ValorUnitario, dec(item.ValorUnitario));
        definir(m.ItemListaServico, item.ItemListaServico);
        definir(m.ValorInss, dec(item.ValorInss));
        definir(m.AliqIss, dec(item.AliqIss));
        definir(m.AliqIssRetido, dec(item.AliqIssRetido));
        definir(m.ValorIss, dec(item.ValorIss));
        definir(m.ValorIssRetido, dec(item.ValorIssRetido));
        FCdsItensNota->Post();
    }
}

// ==== the generator

void TTarvoDPGerarArqRpsObj::ExecutarGeradorLote()
{
    // A lot with an RPS refused is not made: the provider's class is not
    // run (some send what they are given by themselves), nor on no RPS at
    // all, where it would read the fields of no row as blanks. A refused
    // RPS's row may be gone from the rows (a value its field cannot keep).
    if (!FCdsRps || FCdsRps->IsEmpty() || (FOcorreramErros && FParCancelamento == 0)) return;
    TnGeradorLoteRequest req;
    req.CodigoEscrit = FParCodigoEscrit;
    req.Cancelamento = FParCancelamento;
    // The request borrows the datasets, mappers, configuration and progress as plain pointers.
    // Their owners are this object and the locals of this method, so they stay valid for the call
    // to Exec and must not be kept beyond it.
    req.CdsItensNota = FCdsItensNota.get();
    req.CdsRps = FCdsRps.get();
    req.MapperRps = FMapperRps;
    req.MapperItensNota = FMapperItensNota;
    req.SomenteGeracao = IgnorarEnvio();
    // Obtained separately from FCfgNfse and owned by this local until the method ends, so
    // releasing the lot's configuration does not touch the one lent to the generator.
    const std::unique_ptr<TCfgNfse> cfg = PegarCfgNfse();
    req.CfgNfse = cfg.get();
    req.PathArquivo = FParPath;
    req.ParObservacao = FParObservacao;
    ProgressoGeracaoObj progresso(*this, SnGerandoNFSe, 4);
    req.Progresso = &progresso;

    const TnGeradorLoteResponse resp = FGeradorLote->Exec(req);

    // Errors are of the lot: they name the last invoice of the walk.
    if (!resp.Erros.isEmpty() && curCFGESCRITORIO && !curCFGESCRITORIO->IsEmpty()) curCFGESCRITORIO->Last();
    for (const QString& erro : resp.Erros) RelatarProblemaGeracaoRPS(erro, true);
    // These errors carry the number of their RPS in the text, so they do not rely on the cursor's
    // position as the lot's errors do. They raise the flag here directly, while the warnings that
    // follow leave it alone.
    for (const auto& [rps, erro] : resp.ErrosDoRps) {
        Msg(ntMsgAviso, QStringLiteral("RPS \"%1\": ").arg(rps) + erro);
        FOcorreramErros = true;
    }
    for (const QString& aviso : resp.Avisos) Msg(ntMsgAviso, aviso);
    if (req.Cancelamento == 1) FRetornoCancelamento = resp.RetornoCancelamento;
    // The text is taken whatever was reported above, so its presence does not show that the lot is
    // free of errors. A blank extension becomes "xml".
    FLote = resp.LoteGerado;
    FExtensao = resp.ExtensaoArquivo.trimmed().isEmpty() ? QStringLiteral("xml") : resp.ExtensaoArquivo.trimmed();
}

// ==== the lot file

void TTarvoDPGerarArqRpsObj::GravarLoteEmArquivo()
{
    // The suffix of the file name, in upper or lower case, decides how the lot is written. Other
    // files get the plain UTF-8 bytes without a byte-order mark, and truncation keeps the tail of
    // a longer earlier lot from staying behind. A file that cannot be opened raises an exception.
    if (QFileInfo(FNomeArquivoLoteRPS).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        TnUtilNFSE::SalvarArquivoComoUTF8(FLote, FNomeArquivoLoteRPS);
        return;
    }
    QFile f(FNomeArquivoLoteRPS);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".")
                              .arg(QDir::toNativeSeparators(FNomeArquivoLoteRPS)));
    f.write(FLote.toUtf8());
}

// ==== sending

void TTarvoDPGerarArqRpsObj::GerarNFSe()
{
    // Without a transmitter, or when sending is to be skipped, the run ends with the file that was
    // generated.
    if (!FTransmitidorLote || IgnorarEnvio()) return;
    TnTransmitidorLoteRequest req;
    req.NumeroNsInicial = Param(QStringLiteral("pNumNotaInicio")).GetAsInteger();
    req.NumeroNsFinal = Param(QStringLiteral("pNumNotaFinal")).GetAsInteger();
    req.Serie = FParSerieNF;
    req.NumeroLote = FParLote;
    // The lot is read back from its file and not taken from FLote, so the file must already have
    // been written. The certificate passed below is empty for the first lot of a run, as Executar
    // clears it.
    req.Lote = lerArquivoTexto(FNomeArquivoLoteRPS);
    req.PastaLog = FParPath;
    req.Certificado = FCertificadoUtilizado;
    req.QtdeRPSGerados = FQtdeRPSGerados;
    TnTransmitidorLoteResponse resp;
    {
        // Loaded directly and not through PegarCfgNfse, whose default configuration is meant for
        // generation without sending; here a failure goes up as an exception. The inner block also
        // closes the progress before the messages are shown, while the response lives on.
        const auto cfg = std::make_unique<TCfgNfse>(TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit));
        req.CfgNfse = cfg.get();
        ProgressoGeracaoObj progresso(*this, SnGerandoNFSe, 4);
        req.Progresso = &progresso;
        resp = FTransmitidorLote->Exec(req);
    }
    // The next lot of the run uses the same certificate.
    FCertificadoUtilizado = resp.CertificadoUtilizado;
    const QString lote = QString::number(FParLote);

    // Generated invoices, a protocol and errors are tested one by one and do not exclude each
    // other, so an answer that brings more than one of them is reported in full.
    if (!resp.NfseGeradas.isEmpty()) {
        TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(
            TnNfseUtils::CriarNFSeGeradaArray(resp.NfseGeradas, FParCodigoEscrit), *this);
        QStringList linhas;
        for (const TnNfseResumo& n : resp.NfseGeradas) linhas << n.GetDescricao();
        MostrarMensagemNaTree(SnPrefeituraGerouNfse.arg(resp.NfseGeradas.size()), ntMsgConfirmacao, linhas);
    }
    if (!resp.Protocolo.isEmpty()) {
        // The protocol is recorded before the wait and the query below, so it is already stored if
        // the query fails.
        GravarLoteRPSProtocolo(resp.Protocolo, FParLote);
        Msg(ntMsgConfirmacao, QStringLiteral("O lote RPS nº ") + lote
                                  + QStringLiteral(" foi recebido com sucesso pelo site da prefeitura. ")
                                  + QStringLiteral("O protocolo de recebimento é ") + resp.Protocolo + QStringLiteral("."));
    }
    if (!resp.Erros.isEmpty()) {
        // One heading holds the provider's errors as its children, which keeps the errors of this
        // lot together in the message tree.
        TnMensagem& m = MsgTree().Add(ntMsgErro, SnPrefeituraRetornouErros);
        for (const QString& e : resp.Erros) TnMsgTree::AddFilho(m, ntMsgErro, e);
    }
    // The answer as the provider gave it, with the office's secrets masked.
    const QString arquivo = TWexlaUtils::GravarArquivoERetornarNome(
        MascararSegredosLog(resp.Conteudo), FParPath, QStringLiteral("Envio_Lote_") + lote + QStringLiteral("_Retorno"),
        resp.ExtensaoArquivo.trimmed().isEmpty() ? QStringLiteral("xml") : resp.ExtensaoArquivo.trimmed());
    Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + arquivo);
    // The answer's file has been written by now, also for a refused lot. Without a protocol there
    // is nothing to query, so the method ends here.
    if (resp.Protocolo.isEmpty()) return;
    // The pause gives the provider time to process the lot. When no wait function is set the query
    // follows at once, with the certificate the sending has just used.
    if (Esperar) Esperar(EsperaConsultaLoteMs());
    ChamarConsultaLote(FCertificadoUtilizado);
}
