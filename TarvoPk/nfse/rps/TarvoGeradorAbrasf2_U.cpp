#include "nfse/rps/TarvoGeradorAbrasf2_U.h"
#include "core/nTexto.h"
#include "nfse/nConfiguradorCamposNFSe.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlUtils.h"
#include <initializer_list>

namespace {

using A = TnAssinaturaLoteRps;
using F = TnFormaAliquotaRps;
using P = TnPosicaoAliquotaRps;

// The generator table, by system code.
const TnPerfilGeradorRps kPerfis[] = {
    {.Sistema = 25, .Classe = "TTarvoDPGerarArqRPSDigifred", .VersaoLote = "2.00",
     .Aliquota = F::Percentual5Inteiros, .Datas = TnFormaDataRps::DataHora, .MunicipioIncidencia = true,
     .InscricaoTomador = "000000", .ProblemaTomadorDoRps = true, .Telefone = TnTelefoneTomadorRps::Nenhum,
     .ConstrucaoCivil = true,
     .Assinatura = A::RpsSemNamespaceELote},
    {.Sistema = 37, .Classe = "TTarvoDPGerarArqRPSRO0017", .VersaoLote = "2.00",
     .Aliquota = F::Percentual4Decimais, .DataEmissao = TnDataEmissaoRps::DiaDaGeracao,
     .InscricaoPrestador = TnInscricaoPrestadorRps::Digitos, .CpfOuCnpjPrestador = false,
     .ValoresZeradosRemovidos = true, .TamanhoMaximoItemLista = 5, .CodigoCnae = true,
     .Telefone = TnTelefoneTomadorRps::Ate20Caracteres, .Email = TnEmailTomadorRps::PrimeiroDaLista,
     .RegimeEspecialPortoVelho = true, .EncodingEnvio = "ISO-8859-1", .Assinatura = A::RpsSemNamespaceELote},
    {.Sistema = 49, .Classe = "TTarvoDPGerarArqRPSRS0148", .Raiz = "EnviarLoteRpsSincronoEnvio",
     .VersaoEnvio = "2.01", .IdDeclaracao = TnIdDeclaracaoRps::Unico, .Aliquota = F::Percentual2Inteiros,
     .MunicipioIncidencia = true, .InscricaoTomador = "000000", .CodigoPaisTomador = true, .ConstrucaoCivil = true,
     .EncodingEnvio = "UTF-8", .Assinatura = A::SoLote, .Transporte = TnTransporteLoteRps::Sincrono},
    {.Sistema = 95, .Classe = "TTarvoDPGerarArqRPSPronimVersao2", .NamespaceAbrasf = false, .IdLote = "lote",
     .VersaoLote = "2.02", .PosicaoAliquota = P::Nenhuma, .CompetenciaDataBase = true, .CpfOuCnpjPrestador = false,
     .TributacaoMunicipioPeloCnae = true, .CodigoPaisServico = true, .ExigibilidadeIss = "1",
     .MunicipioIncidencia = true, .ComplementoTomador = false, .Email = TnEmailTomadorRps::Nenhum,
     .RegimeEspecial = false, .IncentivoFiscal = "2", .Assinatura = A::DeclaracaoNoLugarELote, .VersaoCabecalho = 2},
    {.Sistema = 96, .Classe = "TTarvoDPGerarArqRPSPronimVersao2", .NamespaceAbrasf = false, .IdLote = "lote",
     .VersaoLote = "2.03", .Aliquota = F::Percentual2Decimais, .PosicaoAliquota = P::AposValorServicos,
     .CpfOuCnpjPrestador = false, .TributacaoMunicipioPeloCnae = true, .CodigoPaisServico = true,
     .ExigibilidadeIss = "1", .MunicipioIncidencia = true, .ComplementoTomador = false,
     .Telefone = TnTelefoneTomadorRps::DddENumero, .Email = TnEmailTomadorRps::SemBrancos, .RegimeEspecial = false,
     .IncentivoFiscal = "2", .Assinatura = A::DeclaracaoNoLugarELote, .VersaoCabecalho = 3},
};

void Definir(const TnXmlNode& pai, std::initializer_list<QString> nomes, const QString& valor)
{
    TnXmlNode no = pai;
    for (const QString& n : nomes) no = no.ChildNodes(n);
    no.SetText(valor);
}

QString SimNao(bool sim) { return sim ? QStringLiteral("1") : QStringLiteral("2"); }

} // namespace

const TnPerfilGeradorRps* PerfilGeradorRps(int sistemaNFSe)
{
    for (const TnPerfilGeradorRps& p : kPerfis)
        if (p.Sistema == sistemaNFSe) return &p;
    return nullptr;
}

QString FormatarAliquotaRps(const Decimal& aliquota, TnFormaAliquotaRps forma)
{
    const int casas = forma == F::Percentual4Decimais ? 4 : 2;
    const int inteiros = forma == F::Percentual5Inteiros ? 5 : forma == F::Percentual2Inteiros ? 2 : 1;
    QString t = aliquota.round(casas).toString(casas);
    const bool negativo = t.startsWith(u'-');
    if (negativo) t.remove(0, 1);
    qsizetype ponto = t.indexOf(u'.');
    if (ponto < 0) ponto = t.size();
    if (ponto < inteiros) t.prepend(QString(inteiros - ponto, u'0'));
    return negativo ? QStringLiteral("-") + t : t;
}

// ==== the builder

void TnDeclaracaoAbrasf2::Raiz()
{
    const TnXmlNode raiz = g.FXmlDocument->AddChild(QString::fromLatin1(p.Raiz), p.NamespaceAbrasf ? SnNsAbrasfSchema : QString());
    g.FNodeLoteRps = raiz.AddChild(QStringLiteral("Lote") + g.FPref);
    if (p.IdLote) g.FNodeLoteRps.SetAttribute(g.FNomeElementoId, QString::fromLatin1(p.IdLote));
    if (p.VersaoLote) g.FNodeLoteRps.SetAttribute(QStringLiteral("versao"), QString::fromLatin1(p.VersaoLote));
}

namespace {
QString TipoInscricaoPrestador(const TTarvoDPGerarArqRPSAbrasf& g, const TnPerfilGeradorRps& p)
{
    return p.CpfOuCnpjPrestador && g.Nota().TipoInscrEstab.Valor != 2 ? QStringLiteral("Cpf") : QStringLiteral("Cnpj");
}
} // namespace

QString TnDeclaracaoAbrasf2::InscricaoPrestador()
{
    if (l.InscricaoLida) return l.Inscricao;
    // The registration's own checks (missing, too long) run in every form.
    const QString im = g.PegarInscrMunicEscrit();
    l.Inscricao = p.InscricaoPrestador == TnInscricaoPrestadorRps::Texto ? im : InscricaoMunicipalSemZeros(im);
    l.InscricaoLida = true;
    return l.Inscricao;
}

QString InscricaoMunicipalSemZeros(const QString& inscricao)
{
    // Its digits as text: a registration longer than any integer stays whole.
    QString digitos = LimparStrToInteger(inscricao);
    while (digitos.size() > 1 && digitos.startsWith(u'0')) digitos.remove(0, 1);
    return digitos;
}

void TnDeclaracaoAbrasf2::Inicio()
{
    const TnXmlNode lote = g.FNodeLoteRps;
    Definir(lote, {QStringLiteral("NumeroLote")}, QString::number(g.FParLote));
    Definir(lote, {QStringLiteral("CpfCnpj"), TipoInscricaoPrestador(g, p)}, g.PegarInscrFederalEscrit());
    Definir(lote, {QStringLiteral("InscricaoMunicipal")}, InscricaoPrestador());
    Definir(lote, {QStringLiteral("Quantidade") + g.FPref}, QStringLiteral("0"));
}

void TnDeclaracaoAbrasf2::Identificacao(const QString& id)
{
    const TnXmlNode rps = g.FNodeLoteRps.ChildNodes(QStringLiteral("Lista") + g.FPref).AddChild(g.FPref);
    g.FNodeInfRps = rps.AddChild(QStringLiteral("InfDeclaracaoPrestacaoServico"));
    g.FNodeInfRps.SetAttribute(g.FNomeElementoId, id);
    const auto data = [this](const QDateTime& d) {
        return p.Datas == TnFormaDataRps::DataHora ? d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                                   : d.date().toString(QStringLiteral("yyyy-MM-dd"));
    };
    const QDateTime emitida = g.Nota().DataEmissao.Valor;
    const QDateTime emissaoRps = p.DataEmissao == TnDataEmissaoRps::DiaDaGeracao ? Now() : emitida;
    const TnXmlNode inf = g.FNodeInfRps.AddChild(g.FPref);
    const QString ident = QStringLiteral("Identificacao") + g.FPref;
    Definir(inf, {ident, QStringLiteral("Numero")}, g.Nota().Numero.Texto().trimmed());
    Definir(inf, {ident, QStringLiteral("Serie")}, g.FParSerieNF);
    Definir(inf, {ident, QStringLiteral("Tipo")}, QStringLiteral("1"));
    Definir(inf, {QStringLiteral("DataEmissao")}, data(emissaoRps));
    Definir(inf, {QStringLiteral("Status")}, SimNao(g.Nota().Operacao.Texto() == QStringLiteral("0")));
    Definir(g.FNodeInfRps, {QStringLiteral("Competencia")},
            p.CompetenciaDataBase ? g.PegarDataBaseNS() : data(emitida));
}

void TnDeclaracaoAbrasf2::Servico()
{
    const Decimal total = g.CalcularValorTotalNota();
    const TnItemRps& item = g.Item();
    const auto valor = [this](const Decimal& v) {
        return p.ValoresZeradosRemovidos ? TTarvoGerarArqRPS::IntFormatFloatForcarZerado(v)
                                         : TTarvoGerarArqRPS::IntFormatFloat(v, 2);
    };
    const QString zero = QStringLiteral("{sub}");
    const TnXmlNode servico = g.FNodeInfRps.ChildNodes(QStringLiteral("Servico"));
    const TnXmlNode valores = servico.ChildNodes(QStringLiteral("Valores"));
    Definir(valores, {QStringLiteral("ValorServicos")}, TTarvoGerarArqRPS::IntFormatFloat(total, 2));
    if (p.PosicaoAliquota == P::AposValorServicos) Definir(valores, {QStringLiteral("Aliquota")}, g.PegarAliquotaStr());
    if (p.ValoresZeradosRemovidos) Definir(valores, {QStringLiteral("ValorDeducoes")}, zero);
    Definir(valores, {QStringLiteral("ValorPis")}, valor(item.ValorPis.Valor));
    Definir(valores, {QStringLiteral("ValorCofins")}, valor(item.ValorCofins.Valor));
    Definir(valores, {QStringLiteral("ValorInss")}, valor(item.ValorInss.Valor));
    Definir(valores, {QStringLiteral("ValorIr")}, valor(item.ValorIrrf.Valor));
    Definir(valores, {QStringLiteral("ValorCsll")}, valor(item.ValorCsll.Valor));
    if (p.ValoresZeradosRemovidos) Definir(valores, {QStringLiteral("OutrasRetencoes")}, zero);
    Definir(valores, {QStringLiteral("ValorIss")}, valor(g.PegarValorIss()));
    if (p.PosicaoAliquota == P::AposValorIss) Definir(valores, {QStringLiteral("Aliquota")}, g.PegarAliquotaStr());
    if (p.ValoresZeradosRemovidos) {
        Definir(valores, {QStringLiteral("DescontoIncondicionado")}, zero);
        Definir(valores, {QStringLiteral("DescontoCondicionado")}, zero);
    }
    Definir(servico, {QStringLiteral("IssRetido")}, SimNao(g.ItemTemIssRetido()));
    const QString codigo = g.PegarCodigoMunicipalValidar();
    if (p.TamanhoMaximoItemLista > 0 && codigo.size() > p.TamanhoMaximoItemLista) {
        g.Msg(ntMsgAviso, QStringLiteral("Serviço %1 com código municipal inválido: %2 (deve possuir no máximo %3 "
                                         "caracteres, incluindo o ponto).")
                              .arg(g.Item().DescrServico.Texto(), codigo)
                              .arg(p.TamanhoMaximoItemLista));
        g.FOcorreramErros = true;
    } else {
        Definir(servico, {QStringLiteral("ItemListaServico")}, codigo);
    }
    if (p.CodigoCnae) Definir(servico, {QStringLiteral("CodigoCnae")}, g.Complemento().CodigoCnaeServico.Texto());
    Definir(servico, {QStringLiteral("CodigoTributacaoMunicipio")},
            p.TributacaoMunicipioPeloCnae ? g.Complemento().CodigoCnaeServico.Texto()
                                          : g.Complemento().CodigoTribMunicServico.Texto());
    Definir(servico, {QStringLiteral("Discriminacao")}, g.PegarDiscriminacao());
    const QString municipio = QString::number(g.PegarCodigoMunicipioPrestacaoServico());
    Definir(servico, {QStringLiteral("CodigoMunicipio")}, municipio);
    if (p.CodigoPaisServico) Definir(servico, {QStringLiteral("CodigoPais")}, QStringLiteral("1058"));
    Definir(servico, {QStringLiteral("ExigibilidadeISS")},
            p.ExigibilidadeIss ? QString::fromLatin1(p.ExigibilidadeIss) : g.Complemento().NaturezaOperacao.Texto());
    if (p.MunicipioIncidencia) Definir(servico, {QStringLiteral("MunicipioIncidencia")}, municipio);
}

void TnDeclaracaoAbrasf2::Prestador()
{
    const TnXmlNode prestador = g.FNodeInfRps.ChildNodes(QStringLiteral("Prestador"));
    Definir(prestador, {QStringLiteral("CpfCnpj"), TipoInscricaoPrestador(g, p)}, g.PegarInscrFederalEscrit());
    Definir(prestador, {QStringLiteral("InscricaoMunicipal")}, InscricaoPrestador());
}

void TnDeclaracaoAbrasf2::Tomador()
{
    const TnNotaRps& nota = g.Nota();
    const TnXmlNode tomador = g.FNodeInfRps.ChildNodes(QStringLiteral("Tomador"));
    const QString tipo = nota.TomadorTipoInscr.Texto().trimmed() == QStringLiteral("2") ? QStringLiteral("Cnpj")
                                                                                        : QStringLiteral("Cpf");
    const QString identificacao = QStringLiteral("IdentificacaoTomador");
    Definir(tomador, {identificacao, QStringLiteral("CpfCnpj"), tipo}, g.PegarInscrFederalTomador());
    if (p.InscricaoTomador)
        Definir(tomador, {identificacao, QStringLiteral("InscricaoMunicipal")}, QString::fromLatin1(p.InscricaoTomador));
    if (nota.TomadorRazao.Nulo) {
        const QString problema = QStringLiteral("Cliente não possui RAZAO SOCIAL.");
        if (p.ProblemaTomadorDoRps) {
            g.RelatarProblemaGeracaoRPS(problema, true);
        } else {
            g.Msg(ntMsgAviso, problema);
            g.FOcorreramErros = true;
        }
    }
    Definir(tomador, {QStringLiteral("RazaoSocial")}, g.PegarRazaoSocialTomador());
    const TnXmlNode endereco = tomador.ChildNodes(QStringLiteral("Endereco"));
    Definir(endereco, {QStringLiteral("Endereco")}, g.PegarEnderTomador(125));
    Definir(endereco, {QStringLiteral("Numero")}, TTarvoGerarArqRPS::ForcarTag(g.ValidarNumeroEnderecoTomador(p.ProblemaTomadorDoRps)));
    if (p.ComplementoTomador) Definir(endereco, {QStringLiteral("Complemento")}, nota.TomadorComplemento.Texto().left(60));
    Definir(endereco, {QStringLiteral("Bairro")}, g.PegarBairroTomador(60));
    Definir(endereco, {QStringLiteral("CodigoMunicipio")}, nota.TomadorCodigoRais.Texto());
    Definir(endereco, {QStringLiteral("Uf")}, nota.TomadorUf.Texto());
    if (p.CodigoPaisTomador) Definir(endereco, {QStringLiteral("CodigoPais")}, nota.TomadorCodigoPais.Texto());
    Definir(endereco, {QStringLiteral("Cep")}, g.PegarCEPTomador());
    Definir(tomador, {QStringLiteral("Contato"), QStringLiteral("Telefone")}, g.PegarTelefoneCliente());
    Definir(tomador, {QStringLiteral("Contato"), QStringLiteral("Email")}, g.PegarEmailTomador());
}

void TnDeclaracaoAbrasf2::Fim()
{
    const TnComplementoRps& c = g.Complemento();
    if (p.ConstrucaoCivil)
        Definir(g.FNodeInfRps, {QStringLiteral("ConstrucaoCivil"), QStringLiteral("Art")}, c.ArtConstrucaoCivil.Texto());
    const QString regime = c.RegimeEspecialTributacao.Texto();
    // A whole code of the list: "=" + code at a line's end. No regime: the
    // element goes with the empty ones.
    if (p.RegimeEspecialPortoVelho && !regime.isEmpty() &&
        !TTarvoDPGerarArqRPSAbrasf::ContemValorNaLista(
            regime, TnConfiguradorCamposNFSe::GetListaRegimeEspecialTributacaoPortoVelhoRO()))
        g.RelatarProblemaGeracaoRPS(
            QStringLiteral("\"Regime Especial Tributação\" inválido. Por favor verifique o complemento do RPS."), true);
    if (p.RegimeEspecial) Definir(g.FNodeInfRps, {QStringLiteral("RegimeEspecialTributacao")}, regime);
    Definir(g.FNodeInfRps, {QStringLiteral("OptanteSimplesNacional")},
            SimNao(c.OptanteSimplesNacional.Texto() == QStringLiteral("1")));
    Definir(g.FNodeInfRps, {QStringLiteral("IncentivoFiscal")},
            p.IncentivoFiscal ? QString::fromLatin1(p.IncentivoFiscal)
                              : SimNao(c.IncentivadorCultural.Texto() == QStringLiteral("1")));
}

QString TnDeclaracaoAbrasf2::Telefone()
{
    switch (p.Telefone) {
    case TnTelefoneTomadorRps::Nenhum: return QString();
    case TnTelefoneTomadorRps::Ate20Caracteres: return g.TTarvoDPGerarArqRPSAbrasf::PegarTelefoneCliente().left(20);
    case TnTelefoneTomadorRps::DddENumero: {
        const TnNotaRps& nota = g.Nota();
        const QString cliente = QString::number(nota.CodigoCliente.Valor);
        if (nota.TomadorDddFone.Nulo)
            g.RelatarProblemaGeracaoRPS(
                QStringLiteral("Cliente ") + cliente + QStringLiteral(" não possui DDD informado no cadastro de Pessoa"), true);
        if (nota.TomadorNumeroFone.Nulo)
            g.RelatarProblemaGeracaoRPS(QStringLiteral("Cliente ") + cliente +
                                            QStringLiteral(" não possui telefone informado no cadastro de Pessoa"),
                                        true);
        return nota.TomadorDddFone.Texto() + nota.TomadorNumeroFone.Texto();
    }
    case TnTelefoneTomadorRps::Padrao: break;
    }
    return g.TTarvoDPGerarArqRPSAbrasf::PegarTelefoneCliente();
}

QString TnDeclaracaoAbrasf2::Email()
{
    if (p.Email == TnEmailTomadorRps::Nenhum) return QString();
    const QString email = g.TTarvoDPGerarArqRPSAbrasf::PegarEmailTomador();
    switch (p.Email) {
    case TnEmailTomadorRps::PrimeiroDaLista: return email.section(u';', 0, 0);
    case TnEmailTomadorRps::SemBrancos: return email.trimmed();
    case TnEmailTomadorRps::Padrao:
    case TnEmailTomadorRps::Nenhum: break;
    }
    return email;
}

// ==== signing

namespace {

// Each Rps of the list signed as a text of its own (its declaration), the
// texts spliced back in place of the list; the namespace declaration that
// the Rps text takes out of the lot is dropped again when `tirarNamespace`.
QString AssinarCadaRps(TTarvoDPGerarArqRPSAbrasfWS& g, const QString& lote, const QString& certificado,
                       bool tirarNamespace)
{
    g.nXMLDocAux.LoadFromXML(lote, QStringLiteral("lote RPS"));
    const TnXmlNode raiz = g.nXMLDocAux.DocumentElement();
    const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("Lista") + g.FPref);
    if (lista.IsNull()) return lote;
    const QString ns = raiz.NamespaceURI();
    const QString abertura = QStringLiteral("<") + g.FPref;
    const QString comNamespace = abertura + QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\"");
    QString assinados;
    for (const TnXmlNode& rps : lista.ChildNodes()) {
        QString t = rps.XML();
        // Signed with the namespace it has in the lot, so that its digest is
        // the one a verifier computes in place.
        if (!ns.isEmpty() && !t.startsWith(comNamespace)) t.insert(abertura.size(), comNamespace.mid(abertura.size()));
        TnUtilNFSE::AssinarTagXML(t, QStringLiteral("InfDeclaracaoPrestacaoServico"), certificado, QString());
        if (tirarNamespace && !ns.isEmpty() && t.startsWith(comNamespace)) t.replace(0, comNamespace.size(), abertura);
        assinados += t;
    }
    const QString inicio = QStringLiteral("<Lista") + g.FPref, fim = QStringLiteral("</Lista") + g.FPref + QStringLiteral(">");
    const qsizetype i = lote.indexOf(inicio);
    const qsizetype f = lote.indexOf(fim);
    if (i < 0 || f < i) return lote;
    QString r = lote;
    r.replace(i, f + fim.size() - i, inicio + QStringLiteral(">") + assinados + fim);
    return r;
}

// Each declaration signed in place, its signature put in its Rps.
QString AssinarCadaDeclaracao(TTarvoDPGerarArqRPSAbrasfWS& g, const QString& lote, const QString& certificado)
{
    g.nXMLDocAux.LoadFromXML(lote, QStringLiteral("lote RPS"));
    const int n = TnXmlUtils::SelectNodes(g.nXMLDocAux.DocumentElement(),
                                          TnXmlUtils::X(QStringLiteral("InfDeclaracaoPrestacaoServico")))
                      .size();
    QString r = lote;
    for (int k = 1; k <= n; ++k)
        r = TnUtilNFSE::AssinarXml2(
            r, QStringLiteral("XPath:(//*[local-name()='InfDeclaracaoPrestacaoServico'])[%1]").arg(k), certificado,
            QString(), QString());
    return r;
}

} // namespace

QString AssinarLoteNoPadrao(TTarvoDPGerarArqRPSAbrasfWS& g, const QString& lote, const QString& certificado,
                            TnAssinaturaLoteRps padrao)
{
    QString r;
    switch (padrao) {
    case A::Nenhuma: return lote;
    case A::SoLote: return g.AssinarLote(lote, certificado, true, QString());
    case A::RpsELote: r = AssinarCadaRps(g, lote, certificado, false); break;
    case A::RpsSemNamespaceELote: r = AssinarCadaRps(g, lote, certificado, true); break;
    case A::DeclaracaoNoLugarELote: r = AssinarCadaDeclaracao(g, lote, certificado); break;
    }
    TnUtilNFSE::AssinarTagXML(r, QStringLiteral("Lote") + g.FPref, certificado, QString());
    return r;
}

QString AcrescentarAtributoNaTag(const QString& lote, const QString& elemento, const QString& atributo,
                                 const QString& valor)
{
    const QString abertura = QStringLiteral("<") + elemento;
    qsizetype i = lote.indexOf(abertura, 0, Qt::CaseInsensitive);
    while (i >= 0) {
        const qsizetype depois = i + abertura.size();
        if (depois < lote.size() && (lote.at(depois).isSpace() || lote.at(depois) == u'>' || lote.at(depois) == u'/'))
            break;
        i = lote.indexOf(abertura, depois, Qt::CaseInsensitive);
    }
    if (i < 0) return lote;
    const qsizetype fimTag = lote.indexOf(u'>', i);
    if (fimTag < 0) return lote;
    // After the first attribute's closing quote, or before the tag's end.
    qsizetype onde = lote.at(fimTag - 1) == u'/' ? fimTag - 1 : fimTag;
    const qsizetype igual = lote.indexOf(u'=', i);
    if (igual > 0 && igual < fimTag) {
        qsizetype q = igual + 1;
        while (q < fimTag && lote.at(q).isSpace()) ++q;
        const QChar aspa = q < fimTag ? lote.at(q) : QChar();
        const qsizetype fecha = (aspa == u'"' || aspa == u'\'') ? lote.indexOf(aspa, q + 1) : -1;
        if (fecha > 0 && fecha < fimTag) onde = fecha + 1;
    }
    QString r = lote;
    r.insert(onde, QStringLiteral(" ") + atributo + QStringLiteral("=\"") + valor + QStringLiteral("\""));
    return r;
}
