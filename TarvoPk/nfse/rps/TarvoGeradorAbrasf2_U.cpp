/*
 * Builds an RPS lot in the ABRASF 2 layout and signs it, steered by one row of a profile table per
 * provider system. Raiz and Inicio make the frame in the chain's XML document. For each RPS,
 * Identificacao starts a light tree of its own, Servico, Prestador, Tomador and Fim fill it, and
 * Escrever appends its bytes to `l.Escritos`; Gravar then splices those bytes into the frame and
 * writes the file. The builder reads the invoice from the chain `g`, the choices from the profile
 * `p`, and keeps names and cached values in `l`. AssinarLoteNoPadrao works afterwards, on the
 * finished lot text.
 */
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "xml/nXmlConversores.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nSQLDataSet.h"
#include "nfse/TarvoWSDLBethaVersao2_U.h"
#include "nfse/TarvoWsdlGoianiaGO_U.h"
#include "nfse/nConfiguradorCamposNFSe.h"
#include "nfse/nInscricaoMunicipal.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlUtils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

using A = TnAssinaturaLoteRps;
using F = TnFormaAliquotaRps;
using P = TnPosicaoAliquotaRps;

// The root of the systems whose lot goes in no namespace.
QString SemNamespace() { return QString(); }

// The generator table, by the name the NFS-e system rows give.
const TnPerfilGeradorRps kPerfis[] = {
    // GovDigital and Coplan: one document, every declaration signed into its Rps, then the lot.
    {.Nome = "GovDigital", .Raiz = "EnviarLoteRpsSincronoEnvio",
     .VersaoLote = "2.01", .Aliquota = F::Fracao, .CondicaoAliquota = TnCondicaoAliquotaRps::RetidoEOptante,
     .InscricaoPrestador = TnInscricaoPrestadorRps::AjustadaAoMunicipio, .CodigoCnae = true,
     .MunicipioIncidencia = true, .RegraInscricaoTomador = TnInscricaoTomadorRps::DoCliente,
     .ProblemaTomadorDoRps = true, .ConstrucaoCivil = true, .EncodingEnvio = "UTF-8",
     .Assinatura = A::DeclaracaoNoLugarELote, .Transporte = TnTransporteLoteRps::Sincrono},
    {.Nome = "Digifred", .VersaoLote = "2.00",
     .Aliquota = F::Percentual5Inteiros, .MunicipioIncidencia = true,
     .InscricaoTomador = "000000", .ProblemaTomadorDoRps = true, .Telefone = TnTelefoneTomadorRps::Nenhum,
     .ConstrucaoCivil = true,
     .Assinatura = A::RpsSemNamespaceELote},
    {.Nome = "RO0017", .VersaoLote = "2.00",
     .Aliquota = F::Percentual4Decimais, .DataEmissao = TnDataEmissaoRps::DiaDaGeracao,
     .InscricaoPrestador = TnInscricaoPrestadorRps::Digitos, .CpfOuCnpjPrestador = false,
     .ValoresZeradosRemovidos = true, .TamanhoMaximoItemLista = 5, .CodigoCnae = true,
     .Telefone = TnTelefoneTomadorRps::Ate20Caracteres, .Email = TnEmailTomadorRps::PrimeiroDaLista,
     .RegimeEspecialPortoVelho = true, .EncodingEnvio = "UTF-8", .Assinatura = A::RpsSemNamespaceELote},
    {.Nome = "IssWeb", .Raiz = "GerarNfseEnvio", .NoLote = "Rps",
     .CabecalhoLote = false, .IdLote = nullptr, .PrefixoIdDeclaracao = "LoteRps", .Aliquota = F::Percentual2Decimais,
     .InscricaoPrestador = TnInscricaoPrestadorRps::Aparada, .ItemLista = TnItemListaRps::CincoCaracteres,
     .Discriminacao = TnDiscriminacaoRps::UmaLinha, .MunicipioIncidencia = true, .EnderecoTomadorLimpo = true,
     .Telefone = TnTelefoneTomadorRps::Zero, .ConstrucaoCivil = true, .Assinatura = A::SoDeclaracoes,
     .Transporte = TnTransporteLoteRps::Sincrono, .LimiteRps = 1},
    {.Nome = "RS0148", .Raiz = "EnviarLoteRpsSincronoEnvio",
     .VersaoLote = "2.01", .IdDeclaracao = TnIdDeclaracaoRps::Unico, .Aliquota = F::Percentual2Inteiros,
     .MunicipioIncidencia = true, .InscricaoTomador = "000000", .CodigoPaisTomador = true, .ConstrucaoCivil = true,
     .EncodingEnvio = "UTF-8", .Assinatura = A::SoLote, .Transporte = TnTransporteLoteRps::Sincrono},
    {.Nome = "GO0095", .Raiz = "GerarNfseEnvio", .NamespaceRaiz = NamespaceSchemaGoiania,
     .NoLote = "Rps", .CabecalhoLote = false, .IdLote = nullptr, .IdDeclaracao = TnIdDeclaracaoRps::Nenhum, .IdRps = "rps1",
     .SerieTesteNaHomologacao = true, .Competencia = false, .Aliquota = F::Percentual5Inteiros, .ValorIss = false,
     .IssRetido = false, .ExigibilidadeIss = false, .MunicipiosSecundarios = true, .Datas = TnFormaDataRps::DataHora,
     .DataEmissao = TnDataEmissaoRps::DiaDaGeracao, .ItemLista = TnItemListaRps::Nenhum, .InscricaoTomador = "000000",
     .ProblemaTomadorDoRps = true, .OptanteEIncentivo = false, .Assinatura = A::RpsAposDeclaracao,
     .Transporte = TnTransporteLoteRps::Sincrono, .LimiteRps = 1},
    {.Nome = "Coplan", .Raiz = "EnviarLoteRpsSincronoEnvio", .VersaoLote = "2.01",
     .Aliquota = F::Fracao, .CondicaoAliquota = TnCondicaoAliquotaRps::RetidoEOptante, .ValorIss = false, .ItemLista = TnItemListaRps::SemPontos,
     .CodigoCnae = true, .MunicipioIncidencia = true, .RegraInscricaoTomador = TnInscricaoTomadorRps::DoCliente,
     .ProblemaTomadorDoRps = true, .ConstrucaoCivil = true, .EncodingEnvio = "UTF-8", .Assinatura = A::DeclaracaoNoLugarELote,
     .Transporte = TnTransporteLoteRps::Sincrono},
    {.Nome = "PB0096", .Prefixo = "nfse", .VersaoLote = "1.02",
     .IdDeclaracao = TnIdDeclaracaoRps::Nenhum, .CompetenciaDataBase = true, .Aliquota = F::Percentual2Inteiros,
     .InscricaoPrestador = TnInscricaoPrestadorRps::Nenhuma, .DeducoesEDescontos = "0.00",
     .ItemLista = TnItemListaRps::SemPontos, .RegraInscricaoTomador = TnInscricaoTomadorRps::CnpjDoMunicipio,
     .Email = TnEmailTomadorRps::PrimeiroDaLista, .ConstrucaoCivil = true, .CodigoObra = true, .Intermediario = true,
     .Assinatura = A::SoLote},
    {.Nome = "PR0209", .Raiz = "EnviarLoteRpsSincronoEnvio",
     .LocalizacaoEsquema = "nfse_v2.01.xsd ", .IdLote = "InfRps1", .VersaoLote = "2.01",
     .IdDeclaracao = TnIdDeclaracaoRps::Nenhum, .IdRps = "rps", .StatusSempreNormal = true,
     .Aliquota = F::Percentual2Decimais, .DataEmissao = TnDataEmissaoRps::DiaDaGeracao, .ResponsavelRetencao = "1",
     .ItemLista = TnItemListaRps::SemPontos4Digitos, .CodigoCnae = true, .CodigoTributacaoMunicipio = false,
     .CodigoPaisServico = TnCodigoPaisServicoRps::DoEscritorio, .MunicipioIncidencia = true, .NumeroProcesso = true,
     .RegraInscricaoTomador = TnInscricaoTomadorRps::DoCliente, .CodigoPaisTomador = true,
     .ProblemaTomadorDoRps = true, .ProblemaTomadorComCodigo = true, .RazaoSocialComAcentos = true,
     .Telefone = TnTelefoneTomadorRps::NumeroGravado, .Email = TnEmailTomadorRps::PrimeiroDaLista,
     .Assinatura = A::SoLote, .RespostaEnvio = "EnviarLoteRpsSincronoResposta"},
    {.Nome = "BethaVersao2", .NamespaceRaiz = NamespaceDocumentosBetha2,
     .VersaoLote = "2.02", .RpsSubstituido = true, .CompetenciaInicioDoMes = true, .Aliquota = F::Percentual2Decimais,
     .CondicaoAliquota = TnCondicaoAliquotaRps::RetidoOuOptante, .ValorIss = false,
     .InscricaoPrestador = TnInscricaoPrestadorRps::ComoGravada, .InscricaoNoLote = false, .DeducoesEDescontos = "0",
     .ResponsavelRetencao = "1", .ResponsavelSoComRetencao = true, .ItemLista = TnItemListaRps::SemPontos,
     .Discriminacao = TnDiscriminacaoRps::SemQuebrasSemAcentos, .CodigoCnae = true, .CnaeDosItens = true,
     .MunicipioIncidencia = true, .EnderecoTomadorSemAcentos = true, .ProblemaTomadorDoRps = true,
     .ProblemaTomadorComCodigo = true, .Telefone = TnTelefoneTomadorRps::NumeroGravado,
     .Email = TnEmailTomadorRps::PrimeiroDaLista, .ConstrucaoCivil = true, .CodigoObra = true,
     .Assinatura = A::RpsSemNamespaceELote},
    {.Nome = "Pronim202", .NamespaceRaiz = SemNamespace, .IdLote = "lote",
     .VersaoLote = "2.02", .CompetenciaDataBase = true, .PosicaoAliquota = P::Nenhuma, .CpfOuCnpjPrestador = false,
     .TributacaoMunicipioPeloCnae = true, .CodigoPaisServico = TnCodigoPaisServicoRps::Brasil,
     .ExigibilidadeIssFixa = "1", .MunicipioIncidencia = true, .ComplementoTomador = false,
     .Email = TnEmailTomadorRps::Nenhum, .RegimeEspecial = false, .IncentivoFiscal = "2",
     .Assinatura = A::DeclaracaoNoLugarELote, .VersaoCabecalho = 2},
    {.Nome = "Pronim203", .NamespaceRaiz = SemNamespace, .IdLote = "lote",
     .VersaoLote = "2.03", .Aliquota = F::Percentual2Decimais, .PosicaoAliquota = P::AposValorServicos,
     .CpfOuCnpjPrestador = false, .TributacaoMunicipioPeloCnae = true, .CodigoPaisServico = TnCodigoPaisServicoRps::Brasil,
     .ExigibilidadeIssFixa = "1", .MunicipioIncidencia = true, .ComplementoTomador = false,
     .Telefone = TnTelefoneTomadorRps::DddENumero, .Email = TnEmailTomadorRps::SemBrancos, .RegimeEspecial = false,
     .IncentivoFiscal = "2", .Assinatura = A::DeclaracaoNoLugarELote, .VersaoCabecalho = 3},
};

// The layout's yes/no code, "1" for yes and "2" for no. Identificacao also uses it for Status,
// where "1" is the normal RPS.
QString SimNao(bool sim) { return sim ? QStringLiteral("1") : QStringLiteral("2"); }

// "yyyy-MM-dd", or "yyyy-MM-ddTHH:mm:ss" `comHora`; empty when invalid.
QString DataIso(const QDateTime& d, bool comHora) { return comHora ? DateTimeToDateTimeXML(d) : DateToDateXML(d.date()); }

} // namespace

// Finds a profile by its exact name, case included; a null or unknown name gives null, which the
// caller has to handle. The pointer leads into the static table, so it stays valid for the whole
// run and is not to be freed. The two overloads below end up here.
const TnPerfilGeradorRps* PerfilGeradorRps(const char* nome)
{
    if (!nome) return nullptr;
    for (const TnPerfilGeradorRps& p : kPerfis)
        if (std::strcmp(p.Nome, nome) == 0) return &p;
    return nullptr;
}

const TnPerfilGeradorRps* PerfilGeradorRps(const TnEntradaSistemaNfse& sistema)
{
    return PerfilGeradorRps(sistema.PerfilGerador);
}

const TnPerfilGeradorRps* PerfilGeradorRps(int sistemaNFSe) { return PerfilGeradorRps(TnSistemasNfse::Sistema(sistemaNFSe)); }

// Writes the rate as text with a fixed number of decimals and a least number of integer digits,
// filled with zeros. A rate of 5 gives "00005.00" as Percentual5Inteiros, "05.00" as
// Percentual2Inteiros and "5.0000" as Percentual4Decimais. The zeros go between the sign and the
// number: -2.5 as Percentual2Inteiros gives "-02.50".
QString FormatarAliquotaRps(const Decimal& aliquota, TnFormaAliquotaRps forma)
{
    const int casas = forma == F::Percentual4Decimais ? 4 : 2;
    // (A fraction is the chain's own text: the generator asks the chain.)
    // Percentual2Decimais: at least one integer digit, as Percentual4Decimais.
    const int inteiros = forma == F::Percentual5Inteiros ? 5 : forma == F::Percentual2Inteiros ? 2 : 1;
    // (toString rounds to the places it writes.)
    const QString t = aliquota.toString(casas);
    const bool negativo = t.startsWith(u'-');
    const QStringView numero = QStringView(t).sliced(negativo ? 1 : 0);
    qsizetype ponto = numero.indexOf(u'.');
    if (ponto < 0) ponto = numero.size();
    // The digits are a minimum, not a limit: 12.5 as Percentual2Inteiros leaves here as "12.50",
    // and a longer number is not cut.
    if (ponto >= inteiros) return t;
    // The sign, the zeros that fill the integer digits, the number: one buffer.
    QString r(t.size() + inteiros - ponto, u'0');
    if (negativo) r[0] = u'-';
    std::copy(numero.begin(), numero.end(), r.data() + r.size() - numero.size());
    return r;
}

// ==== the builder

QString TnDeclaracaoAbrasf2::N(const QString& nome) const
{
    // With the prefix "nfse" the name "NumeroLote" becomes "nfse:NumeroLote"; a profile without
    // prefix keeps the plain name.
    return p.Prefixo ? QString::fromLatin1(p.Prefixo) + u':' + nome : nome;
}

void TnDeclaracaoAbrasf2::DefinirNoLote(const QString& nome, const QString& valor) const
{
    g.FNodeLoteRps.ChildNodes(N(nome)).SetText(valor);
}

// Creates the root and the lot node and must run before the other steps: Inicio, Quantidade and
// Gravar work on `g.FNodeLoteRps`, and Identificacao uses the names put in `l` at the end. FPref
// and FNomeElementoId therefore have to be set before this call.
void TnDeclaracaoAbrasf2::Raiz()
{
    if (p.Prefixo) g.FXmlDocument->SetEncoding(QStringLiteral("UTF-8"));
    // Three cases: no function in the profile gives the ABRASF schema, SemNamespace gives an empty
    // namespace, and another function gives the provider's own. A null entry is thus not the same
    // as an empty namespace.
    const QString ns = p.NamespaceRaiz ? p.NamespaceRaiz() : SnNsAbrasfSchema;
    TnXmlNode raiz = g.FXmlDocument->AddChild(N(QString::fromLatin1(p.Raiz)), ns);
    if (p.LocalizacaoEsquema) {
        raiz.DeclareNamespace(QStringLiteral("ds"), SnNsXmlDsig);
        raiz.DeclareNamespace(QStringLiteral("xsi"), SnNsXsi);
        // The attribute holds a pair, the namespace and the schema file, parted by one blank.
        raiz.SetAttribute(QStringLiteral("xsi:schemaLocation"), ns + u' ' + QString::fromLatin1(p.LocalizacaoEsquema));
    }
    g.FNodeLoteRps = raiz.AddChild(N(p.NoLote ? QString::fromLatin1(p.NoLote) : QStringLiteral("Lote") + g.FPref));
    if (p.IdLote) g.FNodeLoteRps.SetAttribute(g.FNomeElementoId, QString::fromLatin1(p.IdLote));
    if (p.VersaoLote) g.FNodeLoteRps.SetAttribute(QStringLiteral("versao"), QString::fromLatin1(p.VersaoLote));
    // The names of the RPS tree that depend on the run.
    l.NomeRps = g.FPref.toLatin1();
    // The light tree takes names as `const char*`; keeping the byte arrays in `l` keeps the
    // pointers Identificacao passes valid while the RPS is built.
    l.NomeIdentificacao = QByteArrayLiteral("Identificacao") + l.NomeRps;
    l.NomeId = g.FNomeElementoId.toLatin1();
}

namespace {
// The establishment's kind of registration; without one (the column is
// optional), its registration's digits tell: 14 a CNPJ, else a CPF.
const char* TipoInscricaoPrestadorDaNota(const TTarvoDPGerarArqRPSAbrasf& g, const TnPerfilGeradorRps& p)
{
    // A profile without CpfOuCnpjPrestador gets "Cnpj" whatever the invoice says.
    if (!p.CpfOuCnpjPrestador) return "Cnpj";
    const TnNotaRps& n = g.Nota();
    const bool cnpj = n.TipoInscrEstab.Nulo ? SoDigitos(n.InscrFederalEstab.Texto()).size() == 14 : n.TipoInscrEstab.Valor == 2;
    return cnpj ? "Cnpj" : "Cpf";
}
} // namespace

// Decided at the first call, from the invoice the chain is on then, and kept in `l`. The lot
// header and the Prestador of the RPS therefore name the same element. The stored pointer is a
// string literal and needs no owner.
const char* TnDeclaracaoAbrasf2::TipoInscricaoPrestador()
{
    if (!l.TipoInscricao) l.TipoInscricao = TipoInscricaoPrestadorDaNota(g, p);
    return l.TipoInscricao;
}

QString TnDeclaracaoAbrasf2::InscricaoFederalPrestador()
{
    // The flag, not the text, tells whether the value was read, so an empty answer does not make
    // the chain look it up again.
    if (!l.InscricaoFederalLida) {
        l.InscricaoFederal = g.PegarInscrFederalEscrit();
        l.InscricaoFederalLida = true;
    }
    return l.InscricaoFederal;
}

// The provider's municipal registration in the form the profile wants, worked out once and kept in
// `l` for the lot header and the RPS. With the rule Nenhuma it stays empty, and Inicio and
// Prestador then leave the element out.
QString TnDeclaracaoAbrasf2::InscricaoPrestador()
{
    if (l.InscricaoLida) return l.Inscricao;
    // Set before the lookup, so a later call returns what is in `l` and does not report the same
    // missing registration again.
    l.InscricaoLida = true;
    if (p.InscricaoPrestador == TnInscricaoPrestadorRps::Nenhuma) return l.Inscricao;
    // Taken from the column as it stands: neither trimmed nor passed through the checks of
    // PegarInscrMunicEscrit.
    if (p.InscricaoPrestador == TnInscricaoPrestadorRps::ComoGravada) return l.Inscricao = g.Nota().InscrMunicEstab.Texto();
    if (p.InscricaoPrestador == TnInscricaoPrestadorRps::Aparada) {
        l.Inscricao = g.Nota().InscrMunicEstab.Texto().trimmed();
        if (l.Inscricao.isEmpty())
            g.RelatarProblemaGeracaoRPS(QStringLiteral("Prestador dos serviços não possui INSCRIÇÃO MUNICIPAL."), true);
        return l.Inscricao;
    }
    // The registration's own checks (missing, too long) run in every other form.
    const QString im = g.PegarInscrMunicEscrit();
    // For a registration "000123-4", Digitos gives "1234". AjustadaAoMunicipio lets the office's
    // municipality code decide the form, and the remaining rule keeps the text the chain returned.
    switch (p.InscricaoPrestador) {
    case TnInscricaoPrestadorRps::Digitos: l.Inscricao = InscricaoMunicipalSemZeros(im); break;
    case TnInscricaoPrestadorRps::AjustadaAoMunicipio:
        l.Inscricao = AjustarInscrMunicipal(im, g.Nota().CodigoRaisEscrit.Valor);
        break;
    default: l.Inscricao = im; break;
    }
    return l.Inscricao;
}

// Keeps the last digit even when it is a zero: "000" gives "0", "00120" gives "120", and a text
// without digits is not lengthened.
QString InscricaoMunicipalSemZeros(const QString& inscricao)
{
    // Its digits as text: a registration longer than any integer stays whole.
    QString digitos = LimparStrToInteger(inscricao);
    while (digitos.size() > 1 && digitos.startsWith(u'0')) digitos.remove(0, 1);
    return digitos;
}

// Writes the lot header, after Raiz and before the first RPS. The profiles without CabecalhoLote,
// whose lot node takes the declaration directly, skip it whole.
void TnDeclaracaoAbrasf2::Inicio()
{
    if (!p.CabecalhoLote) return;
    DefinirNoLote(QStringLiteral("NumeroLote"), QString::number(g.FParLote));
    g.FNodeLoteRps.ChildNodes(N(QStringLiteral("CpfCnpj")))
        .ChildNodes(N(QString::fromLatin1(TipoInscricaoPrestador())))
        .SetText(InscricaoFederalPrestador());
    if (p.InscricaoNoLote && p.InscricaoPrestador != TnInscricaoPrestadorRps::Nenhuma)
        DefinirNoLote(QStringLiteral("InscricaoMunicipal"), InscricaoPrestador());
    // Only holds the element's place in the header, since the count is not known yet; Quantidade
    // puts the real number in.
    DefinirNoLote(QStringLiteral("Quantidade") + g.FPref, QStringLiteral("0"));
}

// Belongs after the last RPS, when FQtdeRPSGerados has its final value; called earlier it would
// write a count that is too low.
void TnDeclaracaoAbrasf2::Quantidade()
{
    DefinirNoLote(QStringLiteral("Quantidade") + g.FPref, QString::number(g.FQtdeRPSGerados));
}

// Starts the tree of one RPS and sets `l.Declaracao`, the node that Servico, Prestador, Tomador
// and Fim write under. It must come first for each invoice: without it those steps would still
// write into the tree of the RPS before.
void TnDeclaracaoAbrasf2::Identificacao(const QString& id)
{
    // Each RPS is a tree of its own: the Rps of the list, or the declaration
    // itself in a lot without header.
    TnArvoreXmlLeve& f = l.Rps;
    const char* const declaracao = "InfDeclaracaoPrestacaoServico";
    // In a lot with header the tree's root is the Rps of the list and the declaration hangs below
    // it. Without header the declaration is the root, because the lot node itself already is the
    // outer Rps.
    if (p.CabecalhoLote) {
        f.Iniciar(l.NomeRps.constData());
        l.Declaracao = f.Filho(TnArvoreXmlLeve::Raiz, declaracao);
    } else {
        f.Iniciar(declaracao);
        l.Declaracao = TnArvoreXmlLeve::Raiz;
    }
    if (p.IdDeclaracao != TnIdDeclaracaoRps::Nenhum) f.Atributo(l.Declaracao, l.NomeId.constData(), id);
    const auto data = [this](const QDateTime& d) { return DataIso(d, p.Datas == TnFormaDataRps::DataHora); };
    const QDateTime emitida = g.Nota().DataEmissao.Valor;
    // The clock is read once per RPS, and the text made from it is used again below.
    const QDateTime emissaoRps = p.DataEmissao == TnDataEmissaoRps::DiaDaGeracao ? Now() : emitida;
    const TNo inf = f.Filho(l.Declaracao, l.NomeRps.constData());
    if (p.IdRps) f.Atributo(inf, l.NomeId.constData(), QString::fromLatin1(p.IdRps));
    const char* const ident = l.NomeIdentificacao.constData();
    Definir(inf, {ident, "Numero"}, g.Nota().Numero.Texto().trimmed());
    // In the test environment such a profile sends the series "TESTE" in place of the one given as
    // parameter.
    Definir(inf, {ident, "Serie"},
            p.SerieTesteNaHomologacao && g.EhAmbienteHomologacao() ? QStringLiteral("TESTE") : g.FParSerieNF);
    Definir(inf, {ident, "Tipo"}, QStringLiteral("1"));
    const QString textoEmissao = data(emissaoRps);
    Definir(inf, {"DataEmissao"}, textoEmissao);
    // Operation "0" gives "1"; another operation gives "2", unless the profile fixes the status as
    // normal.
    Definir(inf, {"Status"},
            SimNao(p.StatusSempreNormal || g.Nota().Operacao.Texto() == QStringLiteral("0")));
    const TnComplementoRps& c = g.Complemento();
    if (p.RpsSubstituido && c.RpsSubstituido.Texto().trimmed() == QStringLiteral("1")) {
        const char* const substituido = "RpsSubstituido";
        Definir(inf, {substituido, "Numero"}, c.NumeroRpsSubstituido.Texto());
        Definir(inf, {substituido, "Serie"}, c.SerieRpsSubstituido.Texto());
        Definir(inf, {substituido, "Tipo"}, QStringLiteral("1"));
    }
    const QDate dia = emitida.date();
    // The first rule that fits wins: the chain's base date, then the first day of the emission
    // month (17 May gives 1 May), then the very text of DataEmissao. The last branch serves
    // profiles that stamp DataEmissao with the day of generation: their Competencia still follows
    // the invoice's own date.
    if (p.Competencia)
        Definir(l.Declaracao, {"Competencia"},
                p.CompetenciaDataBase      ? g.PegarDataBaseNS()
                : p.CompetenciaInicioDoMes ? data(QDateTime(QDate(dia.year(), dia.month(), 1), QTime(0, 0)))
                : p.DataEmissao == TnDataEmissaoRps::EmissaoDaNota ? textoEmissao
                                                                   : data(emitida));
}

// The municipal service code in the profile's form. "7.02" gives "7.02" as registered, "07.02"
// with CincoCaracteres, "702" with SemPontos and "0702" with SemPontos4Digitos. Nenhum gives an
// empty text, and Servico then writes no element.
QString TnDeclaracaoAbrasf2::ItemListaServico()
{
    switch (p.ItemLista) {
    case TnItemListaRps::ComoCadastrado: return g.PegarCodigoMunicipalValidar();
    case TnItemListaRps::CincoCaracteres: return PreencherEsquerda(g.PegarCodigoMunicipalValidar(), 5, u'0');
    case TnItemListaRps::SemPontos: return g.PegarCodigoMunicipalValidar().remove(u'.');
    case TnItemListaRps::Nenhum: return QString();
    case TnItemListaRps::SemPontos4Digitos: break;
    }
    // This form asks for the code without the chain's validation and reports a missing one with
    // its own text. rightJustified fills up to four characters and does not cut a longer code.
    const QString codigo = g.PegarCodigoMunicipal(false).remove(u'.');
    if (codigo.trimmed().isEmpty())
        g.RelatarProblemaGeracaoRPS(QStringLiteral("Serviço ") + g.Item().CodigoServico.Texto() +
                                        QStringLiteral(" não possui código municipal"),
                                    true);
    return codigo.rightJustified(4, u'0');
}

// Writes the service and its amounts. The order of the calls is the order of the elements in the
// document, so a new element has to be placed where the layout expects it. The total is the whole
// invoice's, while the withheld taxes come from the chain's current item.
void TnDeclaracaoAbrasf2::Servico()
{
    const Decimal total = g.CalcularValorTotalNota();
    const TnItemRps& item = g.Item();
    const auto valor = [this](const Decimal& v) {
        return p.ValoresZeradosRemovidos ? TTarvoGerarArqRPS::IntFormatFloatForcarZerado(v)
                                         : TTarvoGerarArqRPS::IntFormatFloat(v, 2);
    };
    // The optional amounts, when the row writes them.
    const QString zero = p.ValoresZeradosRemovidos ? QStringLiteral("{sub}") : QString::fromLatin1(p.DeducoesEDescontos);
    const TNo servico = Filho(l.Declaracao, "Servico");
    const TNo valores = Filho(servico, "Valores");
    Definir(valores, {"ValorServicos"}, TTarvoGerarArqRPS::IntFormatFloat(total, 2));
    // In this position the rate does not depend on CondicaoAliquota, which is tested further down
    // for AposValorIss alone. With the position Nenhuma neither place writes it.
    if (p.PosicaoAliquota == P::AposValorServicos) Definir(valores, {"Aliquota"}, g.PegarAliquotaStr());
    // An empty `zero` means the profile has no text for these amounts; deductions, other
    // withholdings and both discounts are then left out together.
    if (!zero.isEmpty()) Definir(valores, {"ValorDeducoes"}, zero);
    Definir(valores, {"ValorPis"}, valor(item.ValorPis.Valor));
    Definir(valores, {"ValorCofins"}, valor(item.ValorCofins.Valor));
    Definir(valores, {"ValorInss"}, valor(item.ValorInss.Valor));
    Definir(valores, {"ValorIr"}, valor(item.ValorIrrf.Valor));
    Definir(valores, {"ValorCsll"}, valor(item.ValorCsll.Valor));
    if (!zero.isEmpty()) Definir(valores, {"OutrasRetencoes"}, zero);
    if (p.ValorIss) Definir(valores, {"ValorIss"}, valor(g.PegarValorIss()));
    const bool retido = g.ItemTemIssRetido();
    const bool optante = g.Complemento().OptanteSimplesNacional.Texto().trimmed() == QStringLiteral("1");
    // For an invoice without withheld ISS from a provider under Simples Nacional, RetidoEOptante
    // (GovDigital) gives no rate and RetidoOuOptante (BethaVersao2) gives one. With both
    // conditions met, the two rules agree.
    const bool comAliquota = p.CondicaoAliquota == TnCondicaoAliquotaRps::Sempre ||
                             (p.CondicaoAliquota == TnCondicaoAliquotaRps::RetidoEOptante ? retido && optante
                                                                                         : retido || optante);
    if (p.PosicaoAliquota == P::AposValorIss && comAliquota)
        Definir(valores, {"Aliquota"}, g.PegarAliquotaStr());
    if (!zero.isEmpty()) {
        Definir(valores, {"DescontoIncondicionado"}, zero);
        Definir(valores, {"DescontoCondicionado"}, zero);
    }
    if (p.IssRetido) Definir(servico, {"IssRetido"}, SimNao(retido));
    // PR0209 writes its "1" in every RPS; BethaVersao2, which sets ResponsavelSoComRetencao,
    // writes it only when the ISS is withheld.
    if (p.ResponsavelRetencao && (retido || !p.ResponsavelSoComRetencao))
        Definir(servico, {"ResponsavelRetencao"}, QString::fromLatin1(p.ResponsavelRetencao));
    const QString codigo = ItemListaServico();
    // The dot counts. With the limit 5 of RO0017, "14.01" passes and "14.011" is refused. The RPS
    // is marked as refused and the element left out, but the method goes on filling the rest.
    if (p.TamanhoMaximoItemLista > 0 && codigo.size() > p.TamanhoMaximoItemLista) {
        g.Msg(ntMsgAviso, QStringLiteral("Serviço %1 com código municipal inválido: %2 (deve possuir no máximo %3 "
                                         "caracteres, incluindo o ponto).")
                              .arg(g.Item().DescrServico.Texto(), codigo)
                              .arg(p.TamanhoMaximoItemLista));
        g.RecusarRpsDito();
    } else if (p.ItemLista != TnItemListaRps::Nenhum) {
        Definir(servico, {"ItemListaServico"}, codigo);
    }
    // The first CNAE of the items (CnaeDosItens).
    QString cnaeItem;
    // The first item that has a CNAE speaks for the whole invoice; the items after it are not
    // looked at.
    if (p.CnaeDosItens)
        for (const TnItemRps& i : g.Itens())
            if (!i.CodigoAtivFederal.Nulo) {
                cnaeItem = i.CodigoAtivFederal.Texto();
                break;
            }
    // "6201-5/01" gives "6201501". A blank CNAE is returned before the conversion, so that it
    // stays blank.
    const auto digitos = [](const QString& cnae) { return cnae.trimmed().isEmpty() ? cnae : LimparStrToInteger(cnae); };
    if (p.CodigoCnae)
        Definir(servico, {"CodigoCnae"},
                p.CnaeDosItens ? digitos(cnaeItem) : g.Complemento().CodigoCnaeServico.Texto());
    // Three sources, by profile: the items' CNAE, falling back to the establishment's; the CNAE of
    // the complement; or the municipal taxation code of the complement. The fallback is made here
    // alone, so CodigoCnae above can be empty while this element is filled.
    if (p.CodigoTributacaoMunicipio)
        Definir(servico, {"CodigoTributacaoMunicipio"},
                p.CnaeDosItens ? digitos(cnaeItem.trimmed().isEmpty() ? g.Nota().CnaeEstab.Texto() : cnaeItem)
                : p.TributacaoMunicipioPeloCnae ? g.Complemento().CodigoCnaeServico.Texto()
                                                : g.Complemento().CodigoTribMunicServico.Texto());
    QString discriminacao = g.PegarDiscriminacao();
    // Every line break, CR LF, CR or LF, becomes one blank.
    if (p.Discriminacao == TnDiscriminacaoRps::UmaLinha)
        discriminacao.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    // The chain's text keeps a lone CR for each line break: removing the CR
    // LF pairs alone would leave them.
    if (p.Discriminacao == TnDiscriminacaoRps::SemQuebrasSemAcentos)
        discriminacao = LimparAcentuacao(discriminacao).remove(QStringLiteral("\r\n")).remove(u'\r');
    Definir(servico, {"Discriminacao"}, discriminacao);
    const QString municipio = QString::number(g.PegarCodigoMunicipioPrestacaoServico());
    // GO0095 wants the city's own code table, so the municipality code is exchanged for the
    // secondary code of its record. A municipality without one is reported by CodigoSecundario and
    // gives "0".
    Definir(servico, {"CodigoMunicipio"},
            p.MunicipiosSecundarios
                ? QString::number(CodigoSecundario(municipio.toInt(), QStringLiteral("Município da prestação do serviço")))
                : municipio);
    switch (p.CodigoPaisServico) {
    case TnCodigoPaisServicoRps::Nenhum: break;
    case TnCodigoPaisServicoRps::DoEscritorio:
        if (g.Nota().CodigoPaisEscrit.Nulo)
            g.RelatarProblemaGeracaoRPS(QStringLiteral("Escritório sem CÓDIGO DE PAÍS associado."), true);
        Definir(servico, {"CodigoPais"}, g.Nota().CodigoPaisEscrit.Texto());
        break;
    case TnCodigoPaisServicoRps::Brasil: Definir(servico, {"CodigoPais"}, QStringLiteral("1058")); break;
    }
    // Without a fixed value in the profile, the complement's nature of operation is written here
    // as it stands.
    if (p.ExigibilidadeIss)
        Definir(servico, {"ExigibilidadeISS"},
                p.ExigibilidadeIssFixa ? QString::fromLatin1(p.ExigibilidadeIssFixa)
                                       : g.Complemento().NaturezaOperacao.Texto());
    if (p.MunicipioIncidencia) Definir(servico, {"MunicipioIncidencia"}, municipio);
    if (p.NumeroProcesso) Definir(servico, {"NumeroProcesso"}, g.Complemento().NumeroProcesso.Texto());
}

// Uses the same cached kind, number and registration as the lot header, so the two cannot differ
// within a lot.
void TnDeclaracaoAbrasf2::Prestador()
{
    const TNo prestador = Filho(l.Declaracao, "Prestador");
    Definir(prestador, {"CpfCnpj", TipoInscricaoPrestador()}, InscricaoFederalPrestador());
    if (p.InscricaoPrestador != TnInscricaoPrestadorRps::Nenhuma)
        Definir(prestador, {"InscricaoMunicipal"}, InscricaoPrestador());
}

void TnDeclaracaoAbrasf2::Tomador()
{
    const TnNotaRps& nota = g.Nota();
    const TNo tomador = Filho(l.Declaracao, "Tomador");
    // A client without a kind of registration is written as "Cpf"; 2 is the code of a CNPJ.
    const bool cnpj = !nota.TomadorTipoInscr.Nulo && nota.TomadorTipoInscr.Valor == 2;
    const char* const tipo = cnpj ? "Cnpj" : "Cpf";
    const char* const identificacao = "IdentificacaoTomador";
    Definir(tomador, {identificacao, "CpfCnpj", tipo}, g.PegarInscrFederalTomador());
    QString inscricao;
    // A fixed text in the profile wins over the rule. CnpjDoMunicipio gives a registration only to
    // a CNPJ whose municipality is the one where the service is rendered, taken from the linked
    // company's establishment when the client has one, and a "0" there counts as none. An empty
    // result leaves the element out.
    if (p.InscricaoTomador) {
        inscricao = QString::fromLatin1(p.InscricaoTomador);
    } else if (p.RegraInscricaoTomador == TnInscricaoTomadorRps::DoCliente) {
        inscricao = nota.TomadorInscrMunic.Texto().trimmed();
    } else if (p.RegraInscricaoTomador == TnInscricaoTomadorRps::CnpjDoMunicipio && cnpj &&
               g.PegarCodigoRaisMunicipioTomador() == g.PegarCodigoMunicipioPrestacaoServico()) {
        inscricao = nota.CodigoEmpresaCliente.Valor > 0 ? nota.InscrMunicEstabCliente.Texto() : nota.TomadorInscrMunic.Texto();
        if (inscricao.trimmed() == QStringLiteral("0")) inscricao.clear();
    }
    if (!inscricao.isEmpty()) Definir(tomador, {identificacao, "InscricaoMunicipal"}, inscricao);
    const QString cliente = p.ProblemaTomadorComCodigo ? QStringLiteral("Cliente ") + nota.CodigoCliente.Texto() + u' '
                                                       : QStringLiteral("Cliente ");
    // With ProblemaTomadorDoRps the missing name is reported as a problem of this RPS. Otherwise
    // it is a warning, and FOcorreramErros has to be set by hand so that the run still counts as
    // one with errors.
    if (nota.TomadorRazao.Nulo) {
        const QString problema = cliente + QStringLiteral("não possui RAZAO SOCIAL.");
        if (p.ProblemaTomadorDoRps) {
            g.RelatarProblemaGeracaoRPS(problema, true);
        } else {
            g.Msg(ntMsgAviso, problema);
            g.FOcorreramErros = true;
        }
    }
    Definir(tomador, {"RazaoSocial"},
            p.RazaoSocialComAcentos ? TarvoTextosNfse::CortarCaracteres(nota.TomadorRazao.Texto(), 115) : g.PegarRazaoSocialTomador());
    const TNo endereco = Filho(tomador, "Endereco");
    Definir(endereco, {"Endereco"}, g.PegarEnderTomador(125));
    const QString semNumero = p.ProblemaTomadorComCodigo
                                  ? cliente + QStringLiteral("não possui NUMERO de Endereço: ") + nota.TomadorNumero.Texto()
                                  : QString();
    // Written even when empty (a tree written uncleaned keeps the marks).
    const QString numero = g.ValidarNumeroEnderecoTomador(p.ProblemaTomadorDoRps, semNumero);
    // Two ways to keep an empty number: with the cleaning off, ForcarTag prepares the text; with
    // it on, DefinirTextoMantido marks the node so that Escrever does not drop it with the empty
    // ones.
    if (g.FNaoLimparNoVazio)
        Definir(endereco, {"Numero"}, TTarvoGerarArqRPS::ForcarTag(numero));
    else
        l.Rps.DefinirTextoMantido(Filho(endereco, "Numero"), numero);
    if (p.ComplementoTomador)
        Definir(endereco, {"Complemento"},
                p.EnderecoTomadorSemAcentos ? TarvoTextosNfse::CortarCaracteres(LimparAcentuacao(nota.TomadorComplemento.Texto()), 60)
                                            : TarvoTextosNfse::CortarCaracteres(nota.TomadorComplemento.Texto(), 60));
    Definir(endereco, {"Bairro"}, g.PegarBairroTomador(60));
    Definir(endereco, {"CodigoMunicipio"},
            p.MunicipiosSecundarios
                ? QString::number(CodigoSecundario(nota.TomadorCodigoRais.Valor, QStringLiteral("Município do tomador")))
                : nota.TomadorCodigoRais.Texto());
    Definir(endereco, {"Uf"}, nota.TomadorUf.Texto());
    // The check and the element hang on different settings: BethaVersao2 reports a client without
    // country although it does not write CodigoPais.
    if (p.ProblemaTomadorComCodigo && nota.TomadorCodigoPais.Nulo)
        g.RelatarProblemaGeracaoRPS(cliente + QStringLiteral("sem CÓDIGO DE PAÍS associado."), true);
    if (p.CodigoPaisTomador) Definir(endereco, {"CodigoPais"}, nota.TomadorCodigoPais.Texto());
    Definir(endereco, {"Cep"}, g.PegarCEPTomador());
    Definir(tomador, {"Contato", "Telefone"}, g.PegarTelefoneCliente());
    Definir(tomador, {"Contato", "Email"}, g.PegarEmailTomador());
}

// Written only when the complement marks the invoice with "1"; otherwise not even an empty element
// is created.
void TnDeclaracaoAbrasf2::Intermediario()
{
    const TnComplementoRps& c = g.Complemento();
    if (c.Intermediario.Texto().trimmed() != QStringLiteral("1")) return;
    const TNo intermediario = Filho(l.Declaracao, "Intermediario");
    const char* const tipo = c.TipoInscrIntermediario.Valor == 2 ? "Cnpj" : "Cpf";
    const char* const identificacao = "IdentificacaoIntermediario";
    Definir(intermediario, {identificacao, tipo}, LimparStrToAlphaNumeric(c.DocumentoIntermediario.Texto(), QStringLiteral("0")));
    Definir(intermediario, {identificacao, "InscricaoMunicipal"}, c.InscrMunicIntermediario.Texto());
    Definir(intermediario, {"RazaoSocial"}, c.RazaoSocialIntermediario.Texto());
}

// The closing elements of the declaration, after the taker: intermediary, construction work,
// special regime, Simples Nacional and incentive, in that order. Profiles without
// OptanteEIncentivo stop before the last two.
void TnDeclaracaoAbrasf2::Fim()
{
    const TnComplementoRps& c = g.Complemento();
    if (p.Intermediario) Intermediario();
    if (p.ConstrucaoCivil) {
        if (p.CodigoObra)
            Definir(l.Declaracao, {"ConstrucaoCivil", "CodigoObra"},
                    c.CodigoObraConstrucaoCivil.Texto());
        Definir(l.Declaracao, {"ConstrucaoCivil", "Art"}, c.ArtConstrucaoCivil.Texto());
    }
    const QString regime = c.RegimeEspecialTributacao.Texto();
    // A whole code of the list: "=" + code at a line's end. No regime: the
    // element goes with the empty ones.
    if (p.RegimeEspecialPortoVelho && !regime.isEmpty() &&
        !TTarvoDPGerarArqRPSAbrasf::ContemValorNaLista(
            regime, TnConfiguradorCamposNFSe::GetListaRegimeEspecialTributacaoPortoVelhoRO()))
        g.RelatarProblemaGeracaoRPS(
            QStringLiteral("\"Regime Especial Tributação\" inválido. Por favor verifique o complemento do RPS."), true);
    if (p.RegimeEspecial) Definir(l.Declaracao, {"RegimeEspecialTributacao"}, regime);
    if (!p.OptanteEIncentivo) return;
    Definir(l.Declaracao, {"OptanteSimplesNacional"},
            SimNao(c.OptanteSimplesNacional.Texto() == QStringLiteral("1")));
    Definir(l.Declaracao, {"IncentivoFiscal"},
            p.IncentivoFiscal ? QString::fromLatin1(p.IncentivoFiscal)
                              : SimNao(c.IncentivadorCultural.Texto() == QStringLiteral("1")));
}

// Turns the filled tree into UTF-8 bytes at the end of `l.Escritos`, without its empty elements
// unless the run keeps them. InicioUltimo remembers where this RPS begins. The room is an estimate
// with an eighth to spare: a first RPS of 4000 bytes and 50 rows reserve 4000 * 9 / 8 * 50 =
// 225000 bytes.
void TnDeclaracaoAbrasf2::Escrever()
{
    l.InicioUltimo = l.Escritos.size();
    l.Rps.EscreverUtf8(l.Escritos, !g.FNaoLimparNoVazio);
    // Room for the range's RPS at about the size of the first, taken once
    // instead of growing as the lot grows.
    if (++l.QuantidadeEscrita == 1 && g.curCFGESCRITORIO)
        l.Escritos.reserve(l.Escritos.size() * 9 / 8 * g.curCFGESCRITORIO->RecordCount());
}

// Writes the file as three pieces: the frame up to the mark, the RPS bytes, the frame after it.
// This way the RPS are not parsed again or held in the XML document. It is meant to run once per
// lot, after Quantidade, because the bytes are dropped at the end.
void TnDeclaracaoAbrasf2::Gravar(const QString& arquivo)
{
    // The element the RPS go in (the list, or the lot node of a lot without
    // header) holds one mark while the frame is written: the RPS take its place.
    TnXmlNode conteiner;
    if (l.QuantidadeEscrita > 0) {
        // Besides showing the place, the mark gives the container a text, which keeps the cleaning
        // below from taking it for an empty element.
        conteiner = p.CabecalhoLote ? g.FNodeLoteRps.ChildNodes(N(QStringLiteral("Lista") + g.FPref)) : g.FNodeLoteRps;
        conteiner.SetText(QStringLiteral("#"));
    }
    if (!g.FNaoLimparNoVazio) TnXmlUtils::LimparNoVazio(g.FXmlDocument->DocumentElement());
    QString xml = g.FXmlDocument->XML();
    const QString de = QStringLiteral("=\"UTF-16");
    // The pieces are written as UTF-8, so the declaration must not name UTF-16. Only the first
    // match is replaced, which leaves the rest of the text alone.
    const qsizetype i = xml.indexOf(de);
    if (i >= 0) xml.replace(i, de.size(), QStringLiteral("=\"UTF-8"));
    // Without RPS there is no mark: the place is the text's end and `depois` stays empty.
    qsizetype lugar = xml.size();
    if (l.QuantidadeEscrita > 0) {
        // Looks for the container's whole text, not for a bare "#", which may also occur in a
        // namespace or a value. In "<ListaRps>#</ListaRps>" the mark is at 10, counted from the
        // container's start. The last "#" is taken because the start tag's attributes may hold one
        // too.
        const QString comMarca = conteiner.XML();
        const qsizetype onde = xml.lastIndexOf(comMarca);
        // Raised before the file is opened, so an earlier file at the same path is still whole.
        if (onde < 0) throw EnException(QStringLiteral("O lote RPS não pôde ser montado."));
        lugar = onde + comMarca.lastIndexOf(u'#');
    }
    const QStringView texto(xml);
    // The text is cut before it is converted, since `lugar` counts characters and not UTF-8 bytes.
    // The +1 in the next line skips the mark itself.
    const QByteArray antes = texto.left(lugar).toUtf8();
    const QByteArray depois = lugar < xml.size() ? texto.mid(lugar + 1).toUtf8() : QByteArray();
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    const auto gravar = [&f](const QByteArray& bytes) { return f.write(bytes) == bytes.size(); };
    // The order of the conditions is the order of writing; the first failure stops the chain and
    // raises with the file's error text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !gravar(antes) || !gravar(l.Escritos) || !gravar(depois))
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
    // The RPS are in the file: their bytes are not kept.
    l.Escritos = QByteArray();
}

// Looks up the city's own code in the municipality's record. A list of three values means the
// record was found. A missing record and an empty, non-numeric or zero code all end in the
// reported problem and return 0; `contexto` tells the user which municipality is meant.
int TnDeclaracaoAbrasf2::CodigoSecundario(int codigoRais, const QString& contexto)
{
    const QVariantList m =
        PegarValorCampo(QStringLiteral("MUNICIPIO"), QStringLiteral("NOMEMUNIC, SIGLAESTADO, CODIGOSECUND"),
                        TnCondicao(QStringLiteral("CODIGORAIS = ?"), {codigoRais}))
            .toList();
    bool ok = false;
    const int codigo = m.size() == 3 ? m[2].toString().trimmed().toInt(&ok) : 0;
    if (ok && codigo != 0) return codigo;
    g.RelatarProblemaGeracaoRPS(QStringLiteral("Município de ") + (m.size() == 3 ? m[0].toString() : QString()) +
                                    QStringLiteral("-") + (m.size() == 3 ? m[1].toString() : QString()) +
                                    QStringLiteral(" (") + contexto +
                                    QStringLiteral(") deve possuir o código específico da tabela da prefeitura de Goiânia-GO. "
                                                   "Por favor abra cadastro de municípios e informe o código correto no "
                                                   "campo \"Código Secundário\""),
                                true);
    return 0;
}

// Cleaning comes first and accent removal second; a profile with neither setting gets the text
// back unchanged.
QString TnDeclaracaoAbrasf2::TextoEndereco(const QString& texto) const
{
    const QString t = p.EnderecoTomadorLimpo ? TTarvoGerarArqRPS::LimparTextoDocumento(texto) : texto;
    return p.EnderecoTomadorSemAcentos ? LimparAcentuacao(t) : t;
}

QString TnDeclaracaoAbrasf2::Telefone()
{
    switch (p.Telefone) {
    case TnTelefoneTomadorRps::Nenhum: return QString();
    case TnTelefoneTomadorRps::Zero: return QStringLiteral("0");
    // The qualified call goes straight to that class's version, without virtual dispatch. An
    // override in `g` that comes through this method would otherwise call itself without end.
    case TnTelefoneTomadorRps::Ate20Caracteres: return g.TTarvoDPGerarArqRPSAbrasf::PegarTelefoneCliente().left(20);
    case TnTelefoneTomadorRps::NumeroGravado: return g.LimparTelefone(g.Nota().TomadorNumeroFone.Texto());
    case TnTelefoneTomadorRps::DddENumero: {
        const TnNotaRps& nota = g.Nota();
        const QString cliente = QString::number(nota.CodigoCliente.Valor);
        // The area code typed in front of the number is the area code.
        if (g.LimparDddSeparado(nota.TomadorDddFone.Texto(), nota.TomadorNumeroFone.Texto()).isEmpty())
            g.RelatarProblemaGeracaoRPS(
                QStringLiteral("Cliente ") + cliente + QStringLiteral(" não possui DDD informado no cadastro de Pessoa"), true);
        // Checked apart from the area code, so a client lacking both can have both reported.
        if (nota.TomadorNumeroFone.Nulo)
            g.RelatarProblemaGeracaoRPS(QStringLiteral("Cliente ") + cliente +
                                            QStringLiteral(" não possui telefone informado no cadastro de Pessoa"),
                                        true);
        return g.LimparTelefone(nota.TomadorDddFone.Texto(), nota.TomadorNumeroFone.Texto());
    }
    case TnTelefoneTomadorRps::Padrao: break;
    }
    return g.TTarvoDPGerarArqRPSAbrasf::PegarTelefoneCliente();
}

QString TnDeclaracaoAbrasf2::Email()
{
    if (p.Email == TnEmailTomadorRps::Nenhum) return QString();
    // The whole addresses of the list (never blanks around them), or its first.
    if (p.Email == TnEmailTomadorRps::PrimeiroDaLista) return g.PegarEmailTomadorUnico();
    return g.TTarvoDPGerarArqRPSAbrasf::PegarEmailTomador();
}

// ==== signing

namespace {

// Each Rps of the list signed as a text of its own (its declaration), the
// texts spliced back in place of the list; the namespace declaration that
// the Rps text takes out of the lot is dropped again when `tirarNamespace`.
QString AssinarCadaRps(TTarvoDPGerarArqRPSAbrasfWS& g, const QString& lote, const QString& certificado,
                       bool tirarNamespace)
{
    // The parsed copy serves to find the RPS; the result is spliced into the original string, so
    // what lies outside the list keeps its exact characters.
    g.nXMLDocAux.LoadFromXML(lote, QStringLiteral("lote RPS"));
    const TnXmlNode raiz = g.nXMLDocAux.DocumentElement();
    const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("Lista") + g.FPref);
    // Without a list there is nothing to sign, and the lot goes back as it came.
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
        // Done after signing. The root declares the same namespace, so the Rps inherits it once it
        // is back in the lot and the signed content keeps its meaning.
        if (tirarNamespace && !ns.isEmpty() && t.startsWith(comNamespace)) t.replace(0, comNamespace.size(), abertura);
        assinados += t;
    }
    const QString inicio = QStringLiteral("<Lista") + g.FPref, fim = QStringLiteral("</Lista") + g.FPref + QStringLiteral(">");
    const qsizetype i = lote.indexOf(inicio);
    const qsizetype f = lote.indexOf(fim);
    // A list that is not found as plain start and end tags, such as a self-closed "<ListaRps/>",
    // leaves the lot unchanged.
    if (i < 0 || f < i) return lote;
    QString r = lote;
    r.replace(i, f + fim.size() - i, inicio + QStringLiteral(">") + assinados + fim);
    return r;
}

// Each declaration signed in place, its signature put last in its parent (its Rps).
QString AssinarCadaDeclaracao(TTarvoDPGerarArqRPSAbrasfWS& g, const QString& lote, const QString& certificado)
{
    g.nXMLDocAux.LoadFromXML(lote, QStringLiteral("lote RPS"));
    // Counted once, before signing: an added signature neither adds nor reorders declarations, so
    // the k-th one stays the k-th. XPath counts from 1, hence the loop from 1 to n; with no
    // declaration the lot is returned as it came.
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

// The declaration's Rps signed as a text of its own; its signature put right
// after the declaration's end tag.
QString AssinarRpsAposDeclaracao(TTarvoDPGerarArqRPSAbrasfWS& g, const QString& lote, const QString& certificado)
{
    g.nXMLDocAux.LoadFromXML(lote, QStringLiteral("lote RPS"));
    // The Rps is looked for inside the declaration, not above it; in this layout the outer element
    // of the lot may carry the same name.
    const TnXmlNode inf =
        TnXmlUtils::PegarNodePorNome(g.nXMLDocAux.DocumentElement(), QStringLiteral("InfDeclaracaoPrestacaoServico"));
    const TnXmlNode rps = inf.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(inf, g.FPref);
    if (rps.IsNull()) return lote;
    QString t = rps.XML();
    // Signed with the namespace it has in the lot, so that its digest is the
    // one a verifier computes in place.
    const QString ns = rps.NamespaceURI(), abertura = QStringLiteral("<") + g.FPref;
    if (!ns.isEmpty() && t.startsWith(abertura) && !t.startsWith(abertura + QStringLiteral(" xmlns=")))
        t.insert(abertura.size(), QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\""));
    TnUtilNFSE::AssinarTagXML(t, g.FPref, certificado, QString());
    // Cuts the signature out of the signed copy, from its start tag through its end tag. Only this
    // part goes into the lot; the copy with its added namespace is thrown away.
    const qsizetype i = t.indexOf(QStringLiteral("<Signature"));
    const QString fimAssinatura = QStringLiteral("</Signature>");
    const qsizetype f = t.indexOf(fimAssinatura, i);
    const QString fimDeclaracao = QStringLiteral("</InfDeclaracaoPrestacaoServico>");
    // The first end tag is the place, which fits a lot of one declaration; GO0095, the profile
    // with this pattern, has LimiteRps 1.
    const qsizetype onde = lote.indexOf(fimDeclaracao);
    if (i < 0 || f < 0 || onde < 0) return lote;
    QString r = lote;
    r.insert(onde + fimDeclaracao.size(), t.mid(i, f + fimAssinatura.size() - i));
    return r;
}

} // namespace

// Signs the lot text in the way the profile names. The patterns that sign both levels leave the
// switch and get the lot's signature at the end; the others return at once. The inner signatures
// must come first: the lot's digest covers them, and adding one later would break it.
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
    case A::SoDeclaracoes: return AssinarCadaDeclaracao(g, lote, certificado);
    case A::RpsAposDeclaracao: return AssinarRpsAposDeclaracao(g, lote, certificado);
    }
    TnUtilNFSE::AssinarTagXML(r, QStringLiteral("Lote") + g.FPref, certificado, QString());
    return r;
}

// Adds an attribute to the first element of that name, compared without regard to case. For
// "<LoteRps Id="L1" versao="2.02">" it lands between Id and versao. `elemento` has to include a
// prefix if the tag has one, `valor` goes in as it stands and so must be escaped already, and the
// caller must know that the attribute is not there yet.
QString AcrescentarAtributoNaTag(const QString& lote, const QString& elemento, const QString& atributo,
                                 const QString& valor)
{
    const QString abertura = QStringLiteral("<") + elemento;
    qsizetype i = lote.indexOf(abertura, 0, Qt::CaseInsensitive);
    while (i >= 0) {
        const qsizetype depois = i + abertura.size();
        // The name must end here, so that a search for "Lote" does not stop at "<LoteRps".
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
    // An "=" beyond the tag's end belongs to a later element; this tag then has no attribute and
    // the insertion stays at its end.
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
