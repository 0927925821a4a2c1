/*
 * Builds one XML lot out of a range of invoices and writes it to disk. Executar passes GerarLote
 * to PercorrerFaixa, which loads the parameters, opens the cursors, runs the callback and closes
 * them again. GerarLote creates the root and lot header, then adds an Rps branch for each invoice
 * that has items and a complement, and finally fills in the count. The Criar methods share
 * FNodeLoteRps and FNodeInfRps, so the root must exist before the header, and CriarTagsLoteRps
 * must run before the other branches of an RPS. Problems set FOcorreramErros while building goes
 * on, and Executar then refuses to write the file.
 */
#include "nfse/rps/TarvoDPGerarArqRPSAbrasf_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlServico.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSAbrasf);

TTarvoDPGerarArqRPSAbrasf::TTarvoDPGerarArqRPSAbrasf() = default;
TTarvoDPGerarArqRPSAbrasf::~TTarvoDPGerarArqRPSAbrasf() = default;

namespace {

QString DoisDecimais(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

// Walks from pai down the names and sets the text of the last element. ChildNodes creates a
// missing element on first touch, so the order of the calls to Definir fixes the order of the
// elements in the lot, while a second call with the same path overwrites the text in place.
void Definir(const TnXmlNode& pai, std::initializer_list<QString> nomes, const QString& valor)
{
    TnXmlNode no = pai;
    for (const QString& n : nomes) no = no.ChildNodes(n);
    no.SetText(valor);
}

} // namespace

// ==== the run

bool TTarvoDPGerarArqRPSAbrasf::PercorrerFaixa(const std::function<void()>& AGerar)
{
    // The parameters must be loaded before InicializarVariaveis, which copies FParLote into
    // FNumeroLote.
    ValidarCarregarParametros();
    InicializarVariaveis();
    AbrirCursorNotas();
    // An empty range ends here with false, before any document exists, and Executar then stops
    // without a second message.
    if (!curCFGESCRITORIO || curCFGESCRITORIO->IsEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada."));
        DestruirCursores();
        return false;
    }
    try {
        CarregarCfgEscritorio();
        AbrirCursorServicoNotaComplem();
        AGerar();
    } catch (...) {
        // The cursors are closed before the exception travels on, so a failed run leaves none open
        // for the next one.
        DestruirCursores();
        throw;
    }
    DestruirCursores();

    // A range whose invoices were all skipped still returns true; it is FOcorreramErros that keeps
    // Executar from writing an empty lot.
    if (FQtdeRPSGerados == 0) {
        Msg(ntMsgAviso, QStringLiteral("Todos os RPS informados já foram cancelados."));
        FOcorreramErros = true;
    }
    return true;
}

void TTarvoDPGerarArqRPSAbrasf::Executar()
{
    if (!PercorrerFaixa([this] { GerarLote(); })) return;
    // With a nonzero FParCancelamento the run ends after the range was walked: no file, no closing
    // message and no new lot number.
    if (FParCancelamento != 0) return;
    if (FOcorreramErros) {
        Msg(ntMsgAviso, QStringLiteral("Lote RPS não gerado."));
        return;
    }
    const TnEntradaSistemaNfse& sistema = TnSistemasNfse::Sistema(PegarSistemaNFSe());
    // FNomeArquivoLoteRPS is set only for systems that use a lot file. Lot 12 with the default
    // extension becomes Lote_RPS_12.xml inside FParPath.
    if (!sistema.SemArquivoDeLote) {
        FNomeArquivoLoteRPS = QDir(FParPath).filePath(QStringLiteral("Lote_RPS_") + QString::number(FParLote) +
                                                      QStringLiteral(".") + PegarExtensaoArquivoLote());
        GravarLoteEmArquivo();
    }
    // The closing message depends on the system's row: the API text names the RPS and lot found in
    // the current record of FCdsRps, the other names the file just written. Any other value of
    // AvisoFimLote ends silently.
    if (sistema.AvisoFimLote == TnAvisoFimLote::EnviadoPelaApi) {
        auto campo = [this](const char* nome) { return FCdsRps->FieldByName(QString::fromLatin1(nome))->AsString(); };
        Msg(ntMsgConfirmacao,
            QStringLiteral("RPS número ") + campo("IdentificacaoRpsNumero") + QStringLiteral(" série ") +
                campo("IdentificacaoRpsSerie") +
                QStringLiteral(" enviado para prefeitura por meio da API de integração. Para acompanhar o status da "
                               "NFS-e, consulte o lote ") +
                campo("NumeroLote") + QStringLiteral(" através do menu: Arquivos/Consultar Lote de RPS"));
    } else if (sistema.AvisoFimLote == TnAvisoFimLote::ArquivoGerado) {
        Msg(ntMsgInformacao, QStringLiteral("Arquivo gerado com sucesso em ") + FNomeArquivoLoteRPS);
    }
    // Comes last, so an exception while writing the file leaves the lot number unused.
    // FPodeIncrementarLote starts as true in each run and can be turned off by a derived
    // generator.
    if (FPodeIncrementarLote) IncrementarNumeroLote();
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSAbrasf::CriarWsdlServicoEnviar()
{
    throw EnException(QStringLiteral("\"TTarvoDPGerarArqRPSAbrasf.CriarWsdlServicoEnviar: TWsdlServico\" não implementado."));
}

// Restores every per-run field, so that an object executed twice does not carry over the count or
// the error flag. An override that changes FPref or FNomeElementoId has to do so here or earlier
// than CriarTagRaiz, since the element names are composed from them.
void TTarvoDPGerarArqRPSAbrasf::InicializarVariaveis()
{
    FNaoLimparNoVazio = false;
    FPodeIncrementarLote = true;
    FOcorreramErros = false;
    FNumeroLote = QString::number(FParLote);
    FQtdeRPSGerados = 0;
    FPref = QStringLiteral("Rps");
    FNomeElementoId = QStringLiteral("id");
}

// The count goes in last because it is known only after the loop has skipped the invoices it
// cannot include.
void TTarvoDPGerarArqRPSAbrasf::GerarLote()
{
    CriarXmlDocument();
    CriarTagRaiz();
    CriarTagsInicio();
    PercorrerNotasGerarRps();
    SetarValorTagQtdeRps();
}

void TTarvoDPGerarArqRPSAbrasf::PercorrerNotasGerarRps()
{
    // Each invoice gets its own item cursor, keyed by office, series and number, and the hooks
    // read that cursor together with the current invoice. An override must therefore not move the
    // invoice cursor.
    TnClientDataSet* notas = curCFGESCRITORIO;
    for (notas->First(); !notas->Eof(); notas->Next()) {
        const QString serie = Nota().Serie.Texto();
        const int numero = Nota().Numero.Valor;
        AbrirCursorItensNota(Nota().CodigoEscrit.Valor, serie, numero);
        // An invoice without items is reported as cancelled and skipped; the loop goes on, so one
        // such invoice does not stop the rest of the range.
        if (!curSERVICONOTAITEM || curSERVICONOTAITEM->IsEmpty()) {
            RelatarProblemaGeracaoRPS(QStringLiteral("Não foi possível incluir o RPS no lote pois já está cancelado."), false);
            continue;
        }
        // Must succeed before GerarRPS, whose hooks read Complemento() without checking that there
        // is one.
        if (!LocalizarComplementoDaNota()) {
            RelatarProblemaGeracaoRPS(
                QStringLiteral("RPS não foi incluído no lote pois não possui complemento cadastrado."), false);
            continue;
        }
        GerarRPS();
        // Every text of the RPS within the length the schema of the lot
        // allows it, before anything is written.
        if (TemEsquemaLote()) VerificarTextosNoEsquema(TextoRpsGerado());
        // Raised only after the RPS is complete, because CriarTagsLoteRps uses the current count
        // plus one as the number in the element's id.
        ++FQtdeRPSGerados;
    }
}

// FNodeInfRps still points at the newest RPS here, and its parent is the enclosing Rps element, so
// the text covers that one invoice and not the whole lot.
QString TTarvoDPGerarArqRPSAbrasf::TextoRpsGerado() { return FNodeInfRps.ParentNode().XML(); }

// CriarTagsLoteRps has to stay first: it moves FNodeInfRps to a new element, and without it the
// other three would write over the previous invoice's branches.
void TTarvoDPGerarArqRPSAbrasf::GerarRPS()
{
    CriarTagsLoteRps();
    CriarTagsServico();
    CriarTagsPrestador();
    CriarTagsTomador();
}

// ==== the document

void TTarvoDPGerarArqRPSAbrasf::CriarXmlDocument()
{
    FXmlDocument = std::make_unique<TnXMLDocument>();
    FXmlDocument->SetNome(QStringLiteral("Lote RPS"));
    FXmlDocument->SetActive(true);
    FXmlDocument->SetVersion(QStringLiteral("1.0"));
    // The declaration says UTF-16 while the lot is in memory; GravarLoteEmArquivo changes it when
    // the text is saved as UTF-8.
    FXmlDocument->SetEncoding(QStringLiteral("UTF-16"));
}

void TTarvoDPGerarArqRPSAbrasf::CriarTagRaiz()
{
    // With FPref "Rps" the root is EnviarLoteRpsEnvio and its child LoteRps. That child is kept in
    // FNodeLoteRps, under which the header and the list of RPS are placed.
    const TnXmlNode raiz = FXmlDocument->AddChild(QStringLiteral("EnviarLote") + FPref + QStringLiteral("Envio"),
                                                  NamespaceAbrasf());
    FNodeLoteRps = raiz.AddChild(QStringLiteral("Lote") + FPref);
    FNodeLoteRps.SetAttribute(FNomeElementoId, QStringLiteral("lote1"));
}

void TTarvoDPGerarArqRPSAbrasf::CriarTagsInicio()
{
    Definir(FNodeLoteRps, {QStringLiteral("NumeroLote")}, QString::number(FParLote));
    Definir(FNodeLoteRps, {QStringLiteral("Cnpj")}, PegarInscrFederalEscrit());
    Definir(FNodeLoteRps, {QStringLiteral("InscricaoMunicipal")}, PegarInscrMunicEscrit());
    // The zero reserves the element's place ahead of the list of RPS; SetarValorTagQtdeRps
    // replaces it later without moving it.
    Definir(FNodeLoteRps, {QStringLiteral("Quantidade") + FPref}, QStringLiteral("0"));
}

void TTarvoDPGerarArqRPSAbrasf::SetarValorTagQtdeRps()
{
    Definir(FNodeLoteRps, {QStringLiteral("Quantidade") + FPref}, QString::number(FQtdeRPSGerados));
}

void TTarvoDPGerarArqRPSAbrasf::CriarTagsLoteRps()
{
    // ChildNodes reuses the single list element, whereas AddChild makes a new Rps on each call.
    // Using ChildNodes for both would merge all invoices into one.
    const TnXmlNode rps = FNodeLoteRps.ChildNodes(QStringLiteral("Lista") + FPref).AddChild(FPref);
    FNodeInfRps = rps.AddChild(QStringLiteral("Inf") + FPref);
    // Numbers count generated RPS, not invoices read: if the second of three invoices is skipped,
    // the ids are InfRps1 and InfRps2, without a gap.
    FNodeInfRps.SetAttribute(FNomeElementoId, QStringLiteral("Inf") + FPref + QString::number(FQtdeRPSGerados + 1));
    const QString ident = QStringLiteral("Identificacao") + FPref;
    Definir(FNodeInfRps, {ident, QStringLiteral("Numero")}, Nota().Numero.Texto().trimmed());
    Definir(FNodeInfRps, {ident, QStringLiteral("Serie")}, FParSerieNF);
    Definir(FNodeInfRps, {ident, QStringLiteral("Tipo")}, QStringLiteral("1"));
    Definir(FNodeInfRps, {QStringLiteral("DataEmissao")}, PegarDataEmissao());
    const TnComplementoRps& complemento = Complemento();
    Definir(FNodeInfRps, {QStringLiteral("NaturezaOperacao")}, complemento.NaturezaOperacao.Texto());
    Definir(FNodeInfRps, {QStringLiteral("RegimeEspecialTributacao")}, complemento.RegimeEspecialTributacao.Texto());
    // Only the exact text "1" counts as yes; "0", an empty text or anything else becomes "2".
    const auto simNao = [](const QString& v) { return v == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2"); };
    Definir(FNodeInfRps, {QStringLiteral("OptanteSimplesNacional")}, simNao(complemento.OptanteSimplesNacional.Texto()));
    Definir(FNodeInfRps, {QStringLiteral("IncentivadorCultural")}, simNao(complemento.IncentivadorCultural.Texto()));
    // Operation "0" gives status "1"; any other operation, an empty one included, gives "2".
    Definir(FNodeInfRps, {QStringLiteral("Status")},
            Nota().Operacao.Texto() == QStringLiteral("0") ? QStringLiteral("1") : QStringLiteral("2"));
}

// Fills the Servico branch: amounts first, then the service codes, the description and the
// municipality. The total is calculated over the invoice, while the taxes are read from the
// current item.
void TTarvoDPGerarArqRPSAbrasf::CriarTagsServico()
{
    const Decimal total = CalcularValorTotalNota();
    // The invoice's values come with every item.
    const TnItemRps& item = Item();
    // Read once and not summed over the items, since each item repeats the invoice's values and a
    // sum would multiply them by the number of items.
    const Decimal pis = item.ValorPis.Valor, cofins = item.ValorCofins.Valor, inss = item.ValorInss.Valor,
                  ir = item.ValorIrrf.Valor, csll = item.ValorCsll.Valor, issRetido = item.ValorIssRetido.Valor;
    const bool retido = ItemTemIssRetido();
    const TnXmlNode servico = FNodeInfRps.ChildNodes(QStringLiteral("Servico"));
    const TnXmlNode valores = servico.ChildNodes(QStringLiteral("Valores"));
    Definir(valores, {QStringLiteral("ValorServicos")}, DoisDecimais(total));
    Definir(valores, {QStringLiteral("ValorPis")}, DoisDecimais(pis));
    Definir(valores, {QStringLiteral("ValorCofins")}, DoisDecimais(cofins));
    Definir(valores, {QStringLiteral("ValorInss")}, DoisDecimais(inss));
    Definir(valores, {QStringLiteral("ValorIr")}, DoisDecimais(ir));
    Definir(valores, {QStringLiteral("ValorCsll")}, DoisDecimais(csll));
    Definir(valores, {QStringLiteral("IssRetido")}, retido ? QStringLiteral("1") : QStringLiteral("2"));
    Definir(valores, {QStringLiteral("ValorIss")}, PegarValorIssStr());
    // The withheld amount has an element only when there is one; otherwise IssRetido "2" stands
    // alone.
    if (retido) Definir(valores, {QStringLiteral("ValorIssRetido")}, DoisDecimais(issRetido));
    Definir(valores, {QStringLiteral("BaseCalculo")}, DoisDecimais(total));
    Definir(valores, {QStringLiteral("Aliquota")}, PegarAliquotaStr());
    // Net value: a total of 1000.00 less PIS 6.50, COFINS 30.00, IR 15.00 and CSLL 10.00 gives
    // 938.50, and a withheld ISS of 50.00 brings it to 888.50. ISS that is not withheld is not
    // deducted.
    Decimal liquido = total - pis - cofins - inss - ir - csll;
    if (retido) liquido = liquido - issRetido;
    Definir(valores, {QStringLiteral("ValorLiquidoNfse")}, DoisDecimais(liquido));
    Definir(servico, {QStringLiteral("ItemListaServico")}, PegarCodigoMunicipalValidar());
    Definir(servico, {QStringLiteral("CodigoCnae")}, Complemento().CodigoCnaeServico.Texto());
    Definir(servico, {QStringLiteral("CodigoTributacaoMunicipio")}, Complemento().CodigoTribMunicServico.Texto());
    Definir(servico, {QStringLiteral("Discriminacao")}, PegarDiscriminacao());
    Definir(servico, {QStringLiteral("CodigoMunicipio")}, QString::number(PegarCodigoMunicipioPrestacaoServico()));
}

void TTarvoDPGerarArqRPSAbrasf::CriarTagsPrestador()
{
    Definir(FNodeInfRps, {QStringLiteral("Prestador"), QStringLiteral("Cnpj")}, PegarInscrFederalEscrit());
    Definir(FNodeInfRps, {QStringLiteral("Prestador"), QStringLiteral("InscricaoMunicipal")}, PegarInscrMunicEscrit());
}

void TTarvoDPGerarArqRPSAbrasf::CriarTagsTomador()
{
    const TnXmlNode tomador = FNodeInfRps.ChildNodes(QStringLiteral("Tomador"));
    // Inscription type "2" selects Cnpj; every other value, an empty one included, selects Cpf.
    const QString tipo =
        Nota().TomadorTipoInscr.Texto().trimmed() == QStringLiteral("2") ? QStringLiteral("Cnpj") : QStringLiteral("Cpf");
    Definir(tomador, {QStringLiteral("IdentificacaoTomador"), QStringLiteral("CpfCnpj"), tipo}, PegarInscrFederalTomador());
    // The null is tested on the field itself, and the branch is still completed, so further
    // problems of the same invoice are reported in the same run.
    if (Nota().TomadorRazao.Nulo) {
        Msg(ntMsgAviso, QStringLiteral("Cliente não possui RAZAO SOCIAL."));
        FOcorreramErros = true;
    }
    Definir(tomador, {QStringLiteral("RazaoSocial")}, PegarRazaoSocialTomador());
    Definir(tomador, {QStringLiteral("Endereco"), QStringLiteral("Endereco")}, PegarEnderTomador(125));
    Definir(tomador, {QStringLiteral("Endereco"), QStringLiteral("Numero")}, ForcarTag(ValidarNumeroEnderecoTomador()));
    // Called between number and district because its position decides where Complemento lands
    // within Endereco.
    CriarTagsTomadorComplemEnder();
    Definir(tomador, {QStringLiteral("Endereco"), QStringLiteral("Bairro")}, PegarBairroTomador(60));
    Definir(tomador, {QStringLiteral("Endereco"), QStringLiteral("CodigoMunicipio")}, Nota().TomadorCodigoRais.Texto());
    Definir(tomador, {QStringLiteral("Endereco"), QStringLiteral("Uf")}, Nota().TomadorUf.Texto());
    Definir(tomador, {QStringLiteral("Endereco"), QStringLiteral("Cep")}, PegarCEPTomador());
    Definir(tomador, {QStringLiteral("Contato"), QStringLiteral("Telefone")}, PegarTelefoneCliente());
    CriarTagsTomadorEmail();
}

// Kept apart from CriarTagsTomador so that a derived generator can rename or drop the complement
// alone. The text is cut to 60 characters without a message.
void TTarvoDPGerarArqRPSAbrasf::CriarTagsTomadorComplemEnder()
{
    Definir(FNodeInfRps, {QStringLiteral("Tomador"), QStringLiteral("Endereco"), QStringLiteral("Complemento")},
            TarvoTextosNfse::CortarCaracteres(Nota().TomadorComplemento.Texto(), 60));
}

void TTarvoDPGerarArqRPSAbrasf::CriarTagsTomadorEmail()
{
    Definir(FNodeInfRps, {QStringLiteral("Tomador"), QStringLiteral("Contato"), QStringLiteral("Email")},
            PegarEmailTomador());
}

// ==== the file

void TTarvoDPGerarArqRPSAbrasf::GravarLoteEmArquivo()
{
    // Pruning must come before XML() is taken, or the empty elements would still be in the saved
    // text.
    if (!FNaoLimparNoVazio) TnXmlUtils::LimparNoVazio(FXmlDocument->DocumentElement());
    QString xml = FXmlDocument->XML();
    // The search text includes the equals sign and quote, and only the first match is replaced, so
    // the declaration at the top changes while later text stays as it is. Leaving UTF-16 there
    // would contradict the bytes written, and a parser could reject the file.
    const QString de = QStringLiteral("=\"UTF-16");
    const qsizetype i = xml.indexOf(de);
    if (i >= 0) xml.replace(i, de.size(), QStringLiteral("=\"UTF-8"));
    TnUtilNFSE::SalvarArquivoComoUTF8(xml, FNomeArquivoLoteRPS);
}

QString TTarvoDPGerarArqRPSAbrasf::PegarExtensaoArquivoLote() { return QStringLiteral("xml"); }

// ==== values

QString TTarvoDPGerarArqRPSAbrasf::PegarInscrMunicEscrit()
{
    // Punctuation goes before the length is measured: "123.456-7" counts as 7 characters. The
    // method serves the lot header and each RPS, so it needs a current invoice even before the
    // loop starts.
    const QString im = LimparStrToAlphaNumeric(Nota().InscrMunicEstab.Texto());
    const bool opcional = TnSistemasNfse::Sistema(SistemaNfseDoEscritorio()).InscricaoMunicipalOpcional;
    if (!opcional && im.trimmed().isEmpty())
        RelatarProblemaGeracaoRPS(QStringLiteral("Prestador dos serviços não possui INSCRIÇÃO MUNICIPAL."), true);
    if (im.size() > 15)
        RelatarProblemaGeracaoRPS(QStringLiteral("Prestador dos serviços possui INSCRIÇÃO MUNICIPAL inválida. A mesma "
                                                 "deve ter no máximo 15 dígitos."),
                                  true);
    return im;
}

QString TTarvoDPGerarArqRPSAbrasf::PegarCodigoMunicEstab() { return Nota().CodigoMunicEstab.Texto(); }

QString TTarvoDPGerarArqRPSAbrasf::PegarEmailTomador()
{
    // 80 characters, or fewer where the lot's schema allows fewer.
    const int esquema = LimiteNoEsquema(QStringLiteral("Email")).Maximo;
    // A negative schema value means no limit was given, so 80 applies. A schema limit of 60 gives
    // 60, and one of 100 still gives 80.
    const int limite = esquema >= 0 && esquema < 80 ? esquema : 80;
    return VerificarTamanho("Email", EmailsAteOLimite(Nota().TomadorEmail.Texto(), limite), limite);
}

QString TTarvoDPGerarArqRPSAbrasf::PegarTelefoneCliente()
{
    // A null phone returns an empty text, and the resulting empty element is removed at saving
    // unless FNaoLimparNoVazio is set.
    if (Nota().TomadorNumeroFone.Nulo) return QString();
    return LimparTelefone(Nota().TomadorNumeroFone.Texto());
}

QString TTarvoDPGerarArqRPSAbrasf::PegarDataEmissao()
{
    return DateTimeToDateTimeXML(Nota().DataEmissao.Valor);
}

QString TTarvoDPGerarArqRPSAbrasf::PegarDataBaseNS()
{
    const QDate d = Nota().DataBase.Valor;
    // An invalid date becomes an empty text.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString TTarvoDPGerarArqRPSAbrasf::PegarValorIssStr() { return DoisDecimais(PegarValorIss()); }

QString TTarvoDPGerarArqRPSAbrasf::PegarDiscriminacao() { return MontarDiscriminacao(); }

QString TTarvoDPGerarArqRPSAbrasf::PegarRazaoSocialTomador()
{
    // Accents are removed first, so the limit of 115 applies to the text that is really sent.
    return TarvoTextosNfse::CortarCaracteres(LimparAcentuacao(Nota().TomadorRazao.Texto()), 115);
}

QString TTarvoDPGerarArqRPSAbrasf::PegarCodigoMunicipalValidar()
{
    const QString codigo = PegarCodigoMunicipal(false);
    // The empty code is returned all the same; FOcorreramErros makes sure that the lot is not
    // written with it.
    if (codigo.trimmed().isEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Serviço ") + Item().CodigoServico.Texto() +
                            QStringLiteral(" não possui código municipal"));
        FOcorreramErros = true;
    }
    return codigo;
}

QString TTarvoDPGerarArqRPSAbrasf::PegarAliquotaStr()
{
    // The rate as a fraction with the 4 decimals an ABRASF rate allows: 5 %
    // is 0.05 and 2.5 % is 0.025 (two decimals would send 0.03).
    const Decimal fracao = (PegarAliquota() / Decimal(100)).round(4);
    // Trailing zeros are dropped down to two decimals: "0.0500" becomes "0.05", "0.0250" becomes
    // "0.025" and a zero rate stays "0.00".
    QString t = fracao.toString(4);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    while (t.size() > ponto + 3 && t.endsWith(QLatin1Char('0'))) t.chop(1);
    // The sign is taken off before padding, so the zeros go between it and the digits instead of
    // in front of it.
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo) t.remove(0, 1);
    const qsizetype inteiros = t.indexOf(QLatin1Char('.'));
    // The integer part is filled to five digits: "0.05" has one, gets four zeros and becomes
    // "00000.05".
    if (inteiros < 5) t.prepend(QString(5 - inteiros, QLatin1Char('0')));
    return negativo ? QStringLiteral("-") + t : t;
}

// Strictly greater than zero: a withheld value of zero counts as not withheld, which also leaves
// out ValorIssRetido.
bool TTarvoDPGerarArqRPSAbrasf::ItemTemIssRetido() { return Item().ValorIssRetido.Valor > Decimal(0); }

// Returns an empty text for a null number after reporting it. The default call from
// CriarTagsTomador takes the plain message branch, which sets FOcorreramErros and so blocks the
// file.
QString TTarvoDPGerarArqRPSAbrasf::ValidarNumeroEnderecoTomador(bool AProblemaDoRps, const QString& AMensagem)
{
    // Only a missing number is a problem; an empty one is sent as an empty element.
    if (Nota().TomadorNumero.Nulo) {
        const QString mensagem = AMensagem.isEmpty() ? QStringLiteral("Cliente não possui NUMERO de Endereço:") : AMensagem;
        if (AProblemaDoRps) {
            RelatarProblemaGeracaoRPS(mensagem, true);
        } else {
            Msg(ntMsgAviso, mensagem);
            FOcorreramErros = true;
        }
        return QString();
    }
    return Nota().TomadorNumero.Texto();
}

bool TTarvoDPGerarArqRPSAbrasf::ContemValorNaLista(const QString& AValor, const QString& ALista)
{
    // The added line break lets the last line match too, and the equals sign and break enclose the
    // value, so "12" does not match "a=123". Lines must be separated by CR LF.
    return (ALista + QStringLiteral("\r\n")).contains(QStringLiteral("=") + AValor + QStringLiteral("\r\n"));
}
