/*
 * Builds one XML lot of RPS in memory, saves it, then signs, sends and reports it. The steps
 * depend on each other through fields: the parameters give the configuration, VerificarPrestador
 * gives the provider's registration numbers, and CriarDocumento needs both before GerarRps can
 * append to FListaRps. GravarLote fills in the count and stores the path that Transmitir hands to
 * GerarNFSE. Sending works from the saved file, not from the document in memory. RPS whose tax
 * regime may be refused are noted while the lot is built, so that a later refusal can be explained
 * to the user.
 */
#include "nfse/rps/TarvoDPGerarArqRPSNotaControl_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/TarvoWSDLNotaControl_U.h"
#include "xml/nAssinador.h"
#include "xml/nXmlUtils.h"
#include <QFile>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSNotaControl);

namespace {

// A row here turns on the extra explanation that GerarNFSE gives after a refusal. The refusal code
// must be in capitals, because it is searched for in an upper-cased message, and the name must be
// UTF-8, because it is read with fromUtf8.
const TTarvoDPGerarArqRPSNotaControl::TMunicipio kMunicipiosNotaControl[] = {
    {.CodigoRais = 3543402, .CodigoRecusaRegime = "E160", .NomeMunicipio = "Ribeirão Preto-SP"},
};

QString LetrasEDigitosNotaControl(const QString& s) { return LimparStrToAlphaNumeric(s, QStringLiteral("0"), false, QString()); }

QString DinheiroNotaControl(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

// A value above 0 with two decimals, else the zero marker (the element goes).
QString PositivoOuMarcaNotaControl(const Decimal& v)
{
    // A negative amount is treated like zero: 12.5 is formatted with two decimals, while 0 and -3
    // both give the marker.
    return v.sign() > 0 ? DinheiroNotaControl(v) : QStringLiteral("{sub}");
}

// Only the exact text "1" counts as yes. An empty value, "0" or "1" with a blank beside it gives
// "2".
QString UmOuDoisNotaControl(const QString& v) { return v == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2"); }


} // namespace

// Defined here and not in the header because the header only forward-declares ServicosSoap, and a
// unique_ptr can delete its object only where the type is complete.
TTarvoDPGerarArqRPSNotaControl::~TTarvoDPGerarArqRPSNotaControl() = default;

TTarvoDPGerarArqRPSNotaControl::TMunicipio TTarvoDPGerarArqRPSNotaControl::Municipio(int ACodigoRais)
{
    for (const TMunicipio& m : kMunicipiosNotaControl)
        if (m.CodigoRais == ACodigoRais) return m;
    // A municipality outside the table gets its code back with both text pointers null, so callers
    // must test CodigoRecusaRegime before they read either text.
    return TMunicipio{.CodigoRais = ACodigoRais};
}

void TTarvoDPGerarArqRPSNotaControl::CarregarParametros()
{
    ValidarCarregarParametros();
    // Results of an earlier run on the same object are dropped, otherwise a refusal could list RPS
    // that are not in this lot.
    FLstRpsComRegimeInvalido.clear();
    FPathArquivoGerado.clear();
    CarregarAliquotaISSPadrao();
    FDeduzirRessarcimentos = PegarDeduzirRessarcimentosEscrit(FParCodigoEscrit);
    FSomarDescontos = PegarSomarDescontosEscrit(FParCodigoEscrit);
    // An office without configuration writes its lot; its sending has no address.
    FCfgNfse = TCfgNfse();
    // When the lookup throws, the assignment does not take place and FCfgNfse keeps the default
    // set just above, not the configuration of an earlier run. Exceptions other than EnException
    // still leave the method.
    try {
        FCfgNfse = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    } catch (const EnException&) {
    }
}

void TTarvoDPGerarArqRPSNotaControl::VerificarPrestador()
{
    const TnNotaRps& nota = Nota();
    FCnpjPrestador = LetrasEDigitosNotaControl(nota.InscrFederalEstab.Texto());
    FCodigoRaisEscrit = nota.CodigoRaisEscrit.Valor;
    // Without the municipal registration the run is told to end through FEncerrarRun, and
    // FInscricaoPrestador is not set. The test comes before the lot is created, since
    // CriarDocumento writes that number into the lot's head.
    if (nota.InscrMunicEstab.Nulo) {
        Msg(ntMsgAviso, QStringLiteral("Prestador dos servicos sem INSCRIÇÃO MUNICIPAL."));
        Msg(ntMsgAviso, QStringLiteral("Lote RPS não gerado"));
        FEncerrarRun = true;
        return;
    }
    FInscricaoPrestador = LimparStrToInteger(nota.InscrMunicEstab.Texto());
}

// ChildNodes is used here as "find or create": CriarDocumento calls it just to make an empty
// element. Naming a child is therefore enough to put it in the XML, so optional groups must be
// named only inside their condition. Where a repeated element is wanted, as for Rps, AddChild is
// used instead.
TnXmlNode TTarvoDPGerarArqRPSNotaControl::filho(const TnXmlNode& APai, const QString& ANome) const
{
    return APai.ChildNodes(QStringLiteral("tc:") + ANome);
}

// Because the child is found before it is created, a second call with the same parent and name
// replaces the text. GravarLote relies on this for QuantidadeRps.
void TTarvoDPGerarArqRPSNotaControl::texto(const TnXmlNode& APai, const QString& ANome, const QString& AValor) const
{
    filho(APai, ANome).SetText(AValor);
}

void TTarvoDPGerarArqRPSNotaControl::CriarDocumento()
{
    FDocumento = std::make_unique<TnXMLDocument>();
    FDocumento->SetVersion(QStringLiteral("1.0"));
    // GravarLote searches for this very encoding name in quotes to replace it in the declaration,
    // so the two places must change together.
    FDocumento->SetEncoding(QStringLiteral("UTF-16"));
    const QString ns = TnUtilNFSE::ExtrairURLDaCfgNfse(FCfgNfse, QStringLiteral("XmlNsEnviarLoteRpsEnvio"), true);
    FNsTipos = TnUtilNFSE::ExtrairURLDaCfgNfse(FCfgNfse, QStringLiteral("NsTiposComplexos"), true);
    TnXmlNode raiz = FDocumento->AddChild(QStringLiteral("EnviarLoteRpsEnvio"), ns);
    // The prefix is declared on the root before any child is added, because filho and GerarRps
    // write "tc:" into the names beneath it.
    raiz.DeclareNamespace(QStringLiteral("tc"), FNsTipos);
    // LoteRps itself has no prefix, unlike its children. GravarLote looks it up and GerarNFSE has
    // it signed under this plain name.
    TnXmlNode lote = raiz.AddChild(QStringLiteral("LoteRps"));
    lote.SetAttribute(QStringLiteral("id"), QStringLiteral("lote"));
    texto(lote, QStringLiteral("NumeroLote"), QString::number(FParLote));
    texto(filho(lote, QStringLiteral("CpfCnpj")), QStringLiteral("Cnpj"), FCnpjPrestador);
    texto(lote, QStringLiteral("InscricaoMunicipal"), FInscricaoPrestador);
    // The count is not known yet. The empty element is created now to hold its place ahead of
    // ListaRps, and GravarLote fills it.
    filho(lote, QStringLiteral("QuantidadeRps"));
    FListaRps = filho(lote, QStringLiteral("ListaRps"));
}

bool TTarvoDPGerarArqRPSNotaControl::NotaEntraNoLote()
{
    // A note without items is reported to the user as a cancelled RPS. The pointer is tested
    // first, so a cursor that was never opened takes the same path.
    if (!curSERVICONOTAITEM || curSERVICONOTAITEM->IsEmpty()) {
        RelatarProblemaGeracaoRPS(QStringLiteral("Não foi possível incluir o RPS no lote pois já está cancelado."), false);
        return false;
    }
    // preencherInfRps reads Complemento() without a test of its own, so a note gets into the lot
    // only after its complement has been located.
    if (!LocalizarComplementoDaNota()) {
        RelatarProblemaGeracaoRPS(QStringLiteral("RPS não foi incluído no lote pois não possui complemento cadastrado."), false);
        return false;
    }
    curSERVICONOTAITEM->First();
    return true;
}

void TTarvoDPGerarArqRPSNotaControl::GerarRps()
{
    const TnXmlNode inf = FListaRps.AddChild(QStringLiteral("tc:Rps")).AddChild(QStringLiteral("tc:InfRps"));
    preencherInfRps(inf);
    // This counter becomes QuantidadeRps, and a value of 0 triggers the message in
    // ConcluirDocumento, so it must rise once for each Rps element added.
    ++FQtdeRps;
}

// Works in two stages: values are collected and checked first, then the elements are written. A
// failed check is reported but does not return from here. The item cursor is shared with the
// helper methods, which is why it is repositioned between some of the steps.
void TTarvoDPGerarArqRPSNotaControl::preencherInfRps(const TnXmlNode& AInfRps)
{
    const TnNotaRps& nota = Nota();
    const TnComplementoRps& k = Complemento();
    const bool homologacao = EhAmbienteHomologacao();

    // ---- the RPS's values and their checks
    const QString numero = nota.Numero.Texto();
    QString serie = nota.Serie.Texto();
    // The series is chosen in this order: "8" in the homologation environment, then the note's RPS
    // series if it is not blank, then the series of the note itself. With Serie "1" and SerieRps
    // "E" the result is "E", or "8" in homologation.
    if (homologacao)
        serie = QStringLiteral("8");
    else if (!nota.SerieRps.Texto().trimmed().isEmpty())
        serie = nota.SerieRps.Texto();
    const QString doc = LetrasEDigitosNotaControl(nota.TomadorDoc.Texto());
    VerificarTomadorRps([this](const QString& m) { RelatarProblemaGeracaoRPS(m, true); });
    const QString cep = LetrasEDigitosNotaControl(nota.TomadorCep.Texto());
    if (nota.ValorBruto.Valor.sign() <= 0)
        RelatarProblemaGeracaoRPS(QStringLiteral("Nota Fiscal") + numero + QStringLiteral(" com Valor Total = 0,00"), true);
    // Filled by BuscarCodigoMunicipal as an output argument, and used below as the last candidate
    // for the tax rate.
    Decimal aliquotaExcecao;
    const QString codigoMunicipal = BuscarCodigoMunicipal(aliquotaExcecao);
    if (codigoMunicipal.trimmed().isEmpty()) {
        // The search can leave the cursor past the last row. It is moved back so that Item() has a
        // row from which to read the service code for the message.
        if (curSERVICONOTAITEM->Eof()) curSERVICONOTAITEM->Last();
        RelatarProblemaGeracaoRPS(QStringLiteral("Serviço ") + Item().CodigoServico.Texto() + QStringLiteral(" sem código municipal"),
                                  true);
    }
    const QString discriminacao = MontarDiscriminacao();
    // The steps above may have moved the cursor. Rates and amounts are to come from the first
    // item, so it is put back before the item is read.
    curSERVICONOTAITEM->First();
    // Held by value, so a later move of the cursor does not change the rates and withholdings used
    // further down.
    const TnItemRps item = Item();
    // The first rate above zero wins, in the order item rate, withheld rate, exception rate; the
    // office's default stays if none is. Rates of 0, 3 and 5 give 3, and three zeros give the
    // default.
    Decimal aliquota = FAliquotaISSPadrao;
    for (const Decimal& a : {item.AliqIss.Valor, item.AliqIssRetido.Valor, aliquotaExcecao})
        if (a.sign() > 0) {
            aliquota = a;
            break;
        }
    const TValoresRps valor = CalcularValoresRps(item, FDeduzirRessarcimentos, FSomarDescontos);

    // ---- the elements, in the order the provider's schema gives them
    const TnXmlNode ident = filho(AInfRps, QStringLiteral("IdentificacaoRps"));
    texto(ident, QStringLiteral("Numero"), numero);
    texto(ident, QStringLiteral("Serie"), serie);
    texto(ident, QStringLiteral("Tipo"), nota.TipoRps.Texto());
    // The quotes make T a literal letter in the format. The text carries neither fractions of a
    // second nor a time zone.
    texto(AInfRps, QStringLiteral("DataEmissao"), nota.DataEmissao.Valor.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    texto(AInfRps, QStringLiteral("NaturezaOperacao"), k.NaturezaOperacao.Texto());
    const QString regime = k.RegimeEspecialTributacao.Texto();
    texto(AInfRps, QStringLiteral("RegimeEspecialTributacao"), regime);
    // The RPS still goes into the lot. Its number and series, as sent, are only remembered so that
    // GerarNFSE can name it if the municipality refuses the lot over the regime.
    if (regime == QStringLiteral("5") || regime == QStringLiteral("6"))
        FLstRpsComRegimeInvalido << QStringLiteral("Número: ") + numero + QStringLiteral(", série: ") + serie;
    texto(AInfRps, QStringLiteral("OptanteSimplesNacional"), UmOuDoisNotaControl(k.OptanteSimplesNacional.Texto()));
    texto(AInfRps, QStringLiteral("IncentivadorCultural"), UmOuDoisNotaControl(k.IncentivadorCultural.Texto()));
    // Operation "0" gives status 1; any other text, an empty one included, gives 2.
    texto(AInfRps, QStringLiteral("Status"), nota.Operacao.Texto() == QStringLiteral("0") ? QStringLiteral("1") : QStringLiteral("2"));
    // The group is named only inside the condition, because naming it would already create the
    // element.
    if (k.RpsSubstituido.Texto() == QStringLiteral("1")) {
        const TnXmlNode sub = filho(AInfRps, QStringLiteral("RpsSubstituido"));
        texto(sub, QStringLiteral("Numero"), k.NumeroRpsSubstituido.Texto());
        texto(sub, QStringLiteral("Serie"), k.SerieRpsSubstituido.Texto().trimmed());
        texto(sub, QStringLiteral("Tipo"), k.TipoRpsSubstituido.Texto());
    }
    const TnXmlNode servico = filho(AInfRps, QStringLiteral("Servico"));
    const TnXmlNode v = filho(servico, QStringLiteral("Valores"));
    texto(v, QStringLiteral("ValorServicos"), DinheiroNotaControl(valor.Servicos));
    // The table pairs an element name with a pointer to the item's field, so its order is the
    // order of the elements in the XML. A withholding of zero is written too, unlike ValorIss and
    // Aliquota, which take the marker.
    for (const TRetencaoRps& t : kRetencoesRps)
        texto(v, QString::fromLatin1(t.Elemento), DinheiroNotaControl((item.*t.Valor).Valor));
    texto(v, QStringLiteral("IssRetido"), valor.IssRetido ? QStringLiteral("1") : QStringLiteral("2"));
    texto(v, QStringLiteral("ValorIss"), PositivoOuMarcaNotaControl(valor.Iss));
    texto(v, QStringLiteral("ValorIssRetido"), DinheiroNotaControl(valor.Retido));
    texto(v, QStringLiteral("BaseCalculo"), DinheiroNotaControl(valor.Servicos));
    texto(v, QStringLiteral("Aliquota"), PositivoOuMarcaNotaControl(aliquota));
    texto(v, QStringLiteral("ValorLiquidoNfse"), DinheiroNotaControl(valor.Liquido));
    texto(servico, QStringLiteral("ItemListaServico"), CodigoSemPrimeiroPonto(codigoMunicipal));
    texto(servico, QStringLiteral("CodigoCnae"), k.CodigoCnaeServico.Texto());
    texto(servico, QStringLiteral("CodigoTributacaoMunicipio"), PegarCodigoTributacaoMunicipio(true));
    texto(servico, QStringLiteral("Discriminacao"), discriminacao);
    QString municipio = k.CodigoRaisLocalPrest.Texto();
    // The place of service falls back to the office's own municipality when the complement has
    // none. The homologation code is applied last, so it replaces either of them.
    if (municipio.trimmed().isEmpty()) municipio = nota.CodigoRaisEscrit.Texto();
    if (homologacao) municipio = QStringLiteral("999");
    texto(servico, QStringLiteral("MunicipioPrestacaoServico"), municipio);

    const TnXmlNode prestador = filho(AInfRps, QStringLiteral("Prestador"));
    texto(filho(prestador, QStringLiteral("CpfCnpj")), QStringLiteral("Cnpj"), FCnpjPrestador);
    texto(prestador, QStringLiteral("InscricaoMunicipal"), FInscricaoPrestador);

    const TnXmlNode tomador = filho(AInfRps, QStringLiteral("Tomador"));
    const TnXmlNode identTomador = filho(tomador, QStringLiteral("IdentificacaoTomador"));
    // Registration type 2 is written as Cnpj, and every other value as Cpf.
    texto(filho(identTomador, QStringLiteral("CpfCnpj")),
          nota.TomadorTipoInscr.Valor == 2 ? QStringLiteral("Cnpj") : QStringLiteral("Cpf"), doc);
    texto(identTomador, QStringLiteral("InscricaoMunicipal"), nota.TomadorInscrMunic.Texto());
    texto(tomador, QStringLiteral("RazaoSocial"), LimparTextoDocumento(Cortar(nota.TomadorRazao.Texto(), 60)));
    const TnXmlNode endereco = filho(tomador, QStringLiteral("Endereco"));
    texto(endereco, QStringLiteral("Endereco"),
          LimparTextoDocumento(nota.TomadorLogradouro.Texto() + QStringLiteral(" ") + nota.TomadorEndereco.Texto()));
    texto(endereco, QStringLiteral("Numero"), nota.TomadorNumero.Texto());
    texto(endereco, QStringLiteral("Complemento"), LimparTextoDocumento(nota.TomadorComplemento.Texto()));
    texto(endereco, QStringLiteral("Bairro"), LimparTextoDocumento(nota.TomadorBairro.Texto()));
    texto(endereco, QStringLiteral("Cidade"), nota.TomadorCodigoRais.Texto());
    texto(endereco, QStringLiteral("Estado"), nota.TomadorUf.Texto());
    texto(endereco, QStringLiteral("Cep"), cep);
    const TnXmlNode contato = filho(tomador, QStringLiteral("Contato"));
    QString telefone = LimparTelefone(nota.TomadorNumeroFone.Texto());
    // A number of 1 to 7 characters is filled with zeros on the left up to 8, so "123456" becomes
    // "00123456". A blank one is left alone, otherwise a customer without a telephone would get
    // eight zeros.
    if (!telefone.trimmed().isEmpty() && telefone.size() < 8) telefone = PreencherEsquerda(telefone, 8, u'0');
    texto(contato, QStringLiteral("Telefone"), telefone);
    texto(contato, QStringLiteral("Email"), PegarEmailTomadorUnico());
    if (k.Intermediario.Texto() == QStringLiteral("1")) {
        const TnXmlNode inter = filho(AInfRps, QStringLiteral("IntermediarioServico"));
        texto(inter, QStringLiteral("RazaoSocial"), LimparTextoDocumento(k.RazaoSocialIntermediario.Texto()));
        texto(filho(inter, QStringLiteral("CpfCnpj")), QStringLiteral("Cnpj"), k.DocumentoIntermediario.Texto());
        texto(inter, QStringLiteral("InscricaoMunicipal"), k.InscrMunicIntermediario.Texto());
    }
    if (k.ConstrucaoCivil.Texto() == QStringLiteral("1")) {
        const TnXmlNode obra = filho(AInfRps, QStringLiteral("ConstrucaoCivil"));
        texto(obra, QStringLiteral("CodigoObra"), k.CodigoObraConstrucaoCivil.Texto());
        texto(obra, QStringLiteral("Art"), k.ArtConstrucaoCivil.Texto());
    }
}

void TTarvoDPGerarArqRPSNotaControl::ConcluirDocumento()
{
    // An empty lot is only reported here; this method neither throws nor sets FEncerrarRun.
    if (FQtdeRps == 0) RelatarProblema(QStringLiteral("Nenhuma nota da faixa informa pôde ser incluída no lote RPS"));
}

void TTarvoDPGerarArqRPSNotaControl::GravarLote()
{
    const TnXmlNode raiz = FDocumento->DocumentElement();
    // The count goes into the element reserved by CriarDocumento, before the tree is cleaned and
    // turned into text.
    texto(raiz.ChildNodes(QStringLiteral("LoteRps")), QStringLiteral("QuantidadeRps"), QString::number(FQtdeRps));
    TnXmlUtils::LimparNoVazio(raiz);
    // The file holds the bytes its declaration names (ISO-8859-1).
    const QString xml = TrocarPrimeiro(FDocumento->XML(), QStringLiteral("\"UTF-16\""), QStringLiteral("\"ISO-8859-1\""));
    FPathArquivoGerado =
        NomeArquivoTemporal(FParPath, QStringLiteral("xml"), QStringLiteral("NOTACONTROL_ENVIO_LOTE_") + QString::number(FParLote));
    TnUtilNFSE::SalvarArquivoComoUTF8(xml, FPathArquivoGerado);
    // The same path is kept twice: FArquivoLote for the inherited code, and FPathArquivoGerado for
    // Transmitir.
    FArquivoLote = FPathArquivoGerado;
}

QString TTarvoDPGerarArqRPSNotaControl::PegarURLWSEnvioLote()
{
    // A configuration code of 0 means that none was loaded for the office, so the address is empty
    // and no lookup is made.
    if (FCfgNfse.CodigoCfgNfse == 0) return QString();
    return TnUtilNFSE::ExtrairURLDaCfgNfse(FCfgNfse, QStringLiteral("URLAmbiente"), false);
}

ServicosSoap& TTarvoDPGerarArqRPSNotaControl::GetServicosSoapInstancia()
{
    // Created on first use and then kept for the life of this object, so the address is read only
    // once. The reference returned belongs to this object.
    if (!FServicosSoap) FServicosSoap = GetServicosSoap(PegarURLWSEnvioLote());
    return *FServicosSoap;
}

// Signs, sends, then reads the answer, and records a protocol only when the lot was accepted. A
// failure of the call is reported and thrown on to the caller, while a refusal or an answer
// without a lot number is reported and ends here.
void TTarvoDPGerarArqRPSNotaControl::GerarNFSE(const QString& ANomeArquivoLoteRPS)
{
    nXMLDocAux.LoadFromFile(ANomeArquivoLoteRPS);
    // Only the root element is taken, so the declaration saved in the file stays behind and a new
    // one can be put in front after signing.
    QString lote = nXMLDocAux.DocumentElement().XML();
    const std::shared_ptr<IDSAssinador> assinador = TnUtilNFSE::GetCoDSAssinadorInstancia();
    const QString certificado = assinador->SelecionarCertificado();
    // The signer reports a missing choice through its text, not through an exception. Returning
    // here means that nothing has been signed or sent.
    if (certificado.contains(QStringLiteral("Nenhum"))) {
        Msg(ntMsgErro, QStringLiteral("Para enviar o Lote RPS, você deve escolher um certificado da lista."));
        return;
    }
    // The signature covers LoteRps, so nothing inside that element may change afterwards. The
    // declaration added next lies outside it.
    lote = assinador->AssinarTag(lote, QStringLiteral("LoteRps"), certificado, {});
    // Declared in the encoding of the request that carries it.
    lote = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + lote;
    // Saved before the call, so the signed text is on disk even when the sending fails.
    TnUtilNFSE::SalvarArquivoComoUTF8(lote, NomeArquivoTemporal(FParPath, QStringLiteral("xml"),
                                                                QStringLiteral("NOTACONTROL_ENVIO_LOTE_") + QString::number(FParLote)
                                                                    + QStringLiteral("_ASSINADO")));
    QString resposta;
    try {
        // The service object may be created here for the first time, so an error in creating it is
        // reported as a sending error as well.
        resposta = GetServicosSoapInstancia().RecepcionarLoteRps(lote);
    } catch (const std::exception& e) {
        Msg(ntMsgErro, QStringLiteral("Erro ao enviar o Lote RPS para o sistema da prefeitura: ") + QString::fromUtf8(e.what()));
        throw;
    }
    TRetornoWS r;
    try {
        r = CriarRetornoEnviarLoteRPS(resposta);
    } catch (const EnException& e) {
        Msg(ntMsgErro, e.Message());
        return;
    }
    if (!r.Sucesso) {
        MostrarMensagemNaTree(QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a ") + QString::number(r.Mensagens.size())
                                  + QStringLiteral(" problema(s)."),
                              ntMsgErro, r.Mensagens);
        const TMunicipio m = Municipio(FCodigoRaisEscrit);
        // The regime explanation needs all four conditions: a code known for the municipality,
        // exactly one message, that code inside the message, and at least one RPS with regime 5 or
        // 6. With two messages the regime may not be the only cause, so just the provider's texts
        // are shown.
        if (m.CodigoRecusaRegime && r.Mensagens.size() == 1
            && r.Mensagens.first().toUpper().contains(QString::fromLatin1(m.CodigoRecusaRegime))
            && !FLstRpsComRegimeInvalido.isEmpty()) {
            MostrarMensagemNaTree(QStringLiteral("A estrutura do XML foi rejeitada devido a ")
                                      + QString::number(FLstRpsComRegimeInvalido.size())
                                      + QStringLiteral(" RPSs com \"Regime Especial Tributação\" inválido para o município de ")
                                      + QString::fromUtf8(m.NomeMunicipio),
                                  ntMsgErro, FLstRpsComRegimeInvalido);
            Msg(ntMsgErro, QStringLiteral("Por favor, verifique o campo \"Regime Especial Tributação\" dos RPSs listados acima no menu "
                                          "Movimentos \\ Faturamento \\ Complemento Nota Fiscal - RPS"));
        }
        Msg(ntMsgSemTipo, QStringLiteral("Para mais informações, consulte o arquivo: ") + r.ArquivoRetorno);
        return;
    }
    Msg(ntMsgConfirmacao, QStringLiteral("O lote RPS nº ") + QString::number(r.NumeroLote)
                              + QStringLiteral(" foi recebido com sucesso pelo site da prefeitura. O protocolo de recebimento é ")
                              + r.Protocolo + QStringLiteral("."));
    CadastrarLoteRPSProtocolo(r.Protocolo);
}

TRetornoWS TTarvoDPGerarArqRPSNotaControl::CriarRetornoEnviarLoteRPS(const QString& AXmlEnviarLoteRPSRetorno)
{
    TRetornoWS r;
    r.ArquivoRetorno = NomeArquivoTemporal(FParPath, QStringLiteral("xml"),
                                           QStringLiteral("NOTACONTROL_LOTE_") + QString::number(FParLote)
                                               + QStringLiteral("_ENVIO_RESPOSTA"));
    // The answer is kept whatever it holds.
    TnUtilNFSE::SalvarArquivoComoUTF8(AXmlEnviarLoteRPSRetorno, r.ArquivoRetorno);
    nXMLDocAux2.LoadFromXML(AXmlEnviarLoteRPSRetorno, r.ArquivoRetorno);
    const TnXmlNode raiz = nXMLDocAux2.DocumentElement();
    TnXmlNode lista;
    // The name is matched by its content because the answer may put a namespace prefix in front of
    // it. The first match is enough to treat the answer as a refusal.
    for (const TnXmlNode& c : raiz.ChildNodes())
        if (c.NodeName().contains(QStringLiteral("ListaMensagemRetorno"))) {
            lista = c;
            break;
        }
    if (!lista.IsNull()) {
        for (const TnXmlNode& m : raiz.ChildNodes(0).ChildNodes())
            r.Mensagens << m.ChildNodes(0).Text() + QStringLiteral(" - ") + m.ChildNodes(1).Text();
        r.Sucesso = false;
        return r;
    }
    bool ok = false;
    // An accepted answer is read by position: the first child is the lot number and the third is
    // the protocol. If the first is not a number, the exception prevents the answer from passing
    // as a success with lot 0.
    r.NumeroLote = raiz.ChildNodes(0).Text().trimmed().toInt(&ok);
    if (!ok)
        throw EnException(QStringLiteral("A resposta do envio do lote RPS não traz o número do lote; nenhum protocolo foi "
                                         "gravado. Consulte o arquivo: ")
                          + r.ArquivoRetorno);
    r.Protocolo = raiz.ChildNodes(2).Text();
    r.Sucesso = true;
    return r;
}

void TTarvoDPGerarArqRPSNotaControl::CadastrarLoteRPSProtocolo(const QString& AProtocolo)
{
    // The protocol is stored under the lot number of this run's parameters, not under the number
    // returned in the answer.
    GravarLoteRPSProtocolo(AProtocolo, FParLote);
}
