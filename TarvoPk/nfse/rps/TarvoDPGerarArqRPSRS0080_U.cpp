#include "nfse/rps/TarvoDPGerarArqRPSRS0080_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/rps/TarvoXMLRPSBetha_U.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSRS0080);

namespace {

QString DoisDecimaisRS0080(const Decimal& v) { return TTarvoGerarArqRPS::IntFormatFloat(v, 2); }

QString UmOuDoisRS0080(const QString& v) { return v == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2"); }

} // namespace

QString TTarvoDPGerarArqRPSRS0080::FormatarItemListaServico(const QString& ACodigo) { return ACodigo; }

void TTarvoDPGerarArqRPSRS0080::CarregarParametros()
{
    ValidarCarregarParametros();
    CarregarAliquotaISSPadrao();
    FDeduzirRessarcimentos = PegarDeduzirRessarcimentosEscrit(FParCodigoEscrit);
    FSomarDescontos = PegarSomarDescontosEscrit(FParCodigoEscrit);
    FFilePath = FParPath;
}

void TTarvoDPGerarArqRPSRS0080::CriarDocumento()
{
    FDocumento = GetEnviarLoteRpsEnvio(SnNsLoteRS0080);
    FDocumento.Documento().SetEncoding(QStringLiteral("UTF-8"));
}

QString TTarvoDPGerarArqRPSRS0080::MontarDiscriminacaoRS0080()
{
    return MontarDiscriminacaoLinhas(
        [this](const TnItemRps& i) {
            const int tipo = i.TipoServico.Valor;
            return tipo == 1 || tipo == -1 || (tipo == -2 && !FSomarDescontos) || (tipo == 2 && !FDeduzirRessarcimentos);
        },
        false);
}

void TTarvoDPGerarArqRPSRS0080::GerarRps()
{
    const TnNotaRps& nota = Nota();
    const bool temComplemento = curSERVICONOTACOMPLEM
        && curSERVICONOTACOMPLEM->Locate(QStringLiteral("SERIENS;NUMERONS"), {nota.Serie.Texto(), nota.Numero.Valor});
    const TnComplementoRps& complemento = Complemento();

    // ---- the invoice's values
    const QString cnpj = LimparStrToAlphaNumeric(nota.InscrFederalEstab.Texto(), QStringLiteral("0"), false, QString());
    const TTomadorRps tomadorRps = VerificarTomadorRps();
    const QString discriminacao = MontarDiscriminacaoRS0080();
    Decimal aliquotaExcecao;
    const QString codigoMunicipal = FormatarCodigoMunicipal(BuscarCodigoMunicipal(aliquotaExcecao));
    if (curSERVICONOTAITEM->Eof()) curSERVICONOTAITEM->Last();
    const TnItemRps item = Item();
    if (nota.ValorBruto.Valor.sign() <= 0)
        RelatarProblema(QStringLiteral("Nota Fiscal") + nota.Numero.Texto() + QStringLiteral(" com Valor Total = 0,00"));
    if (codigoMunicipal.isEmpty())
        RelatarProblema(QStringLiteral("Serviço ") + item.CodigoServico.Texto() + QStringLiteral(" sem código municipal"));
    const Decimal aliquota = AliquotaRps(item, aliquotaExcecao);
    const TValoresRps valor = CalcularValoresRps(item, FDeduzirRessarcimentos, FSomarDescontos);

    // ---- the lot's header, with the first RPS
    const TnXmlNoTipado lote = FDocumento.Filho(QStringLiteral("LoteRps"));
    const QString inscricaoPrestador = LimparStrToInteger(nota.InscrMunicEstab.Texto());
    if (lote.Texto(QStringLiteral("NumeroLote")).isEmpty()) {
        lote.DefinirAtributo(QStringLiteral("Id"), QStringLiteral("1"));
        lote.DefinirTexto(QStringLiteral("NumeroLote"), QString::number(FParLote));
        lote.DefinirTexto(QStringLiteral("Cnpj"), cnpj);
        if (nota.InscrMunicEstab.Nulo) RelatarProblema(QStringLiteral("Prestador dos servicos sem INSCRIÇÃO MUNICIPAL."));
        lote.DefinirTexto(QStringLiteral("InscricaoMunicipal"), inscricaoPrestador);
    }
    ++FQtdeRps;
    lote.DefinirTexto(QStringLiteral("QuantidadeRps"), QString::number(FQtdeRps));
    const TnXmlNoTipado inf = lote.Filho(QStringLiteral("ListaRps")).Adicionar().Filho(QStringLiteral("InfRps"));

    // ---- the RPS
    inf.DefinirAtributo(QStringLiteral("Id"), QString::number(FQtdeRps));
    const TnXmlNoTipado ident = inf.Filho(QStringLiteral("IdentificacaoRps"));
    ident.DefinirTexto(QStringLiteral("Numero"), nota.Numero.Texto());
    ident.DefinirTexto(QStringLiteral("Serie"), nota.Serie.Texto().trimmed());
    ident.DefinirTexto(QStringLiteral("Tipo"), nota.TipoRps.Texto());
    inf.DefinirTexto(QStringLiteral("DataEmissao"), nota.DataEmissao.Valor.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    if (temComplemento) {
        inf.DefinirTexto(QStringLiteral("NaturezaOperacao"), complemento.NaturezaOperacao.Texto());
        inf.DefinirTexto(QStringLiteral("RegimeEspecialTributacao"), complemento.RegimeEspecialTributacao.Texto());
        inf.DefinirTexto(QStringLiteral("OptanteSimplesNacional"), UmOuDoisRS0080(complemento.OptanteSimplesNacional.Texto()));
        inf.DefinirTexto(QStringLiteral("IncentivadorCultural"), UmOuDoisRS0080(complemento.IncentivadorCultural.Texto()));
    }
    inf.DefinirTexto(QStringLiteral("Status"), nota.Operacao.Texto() == QStringLiteral("0") ? QStringLiteral("1") : QStringLiteral("2"));
    if (temComplemento && complemento.RpsSubstituido.Texto() == QStringLiteral("1")) {
        const TnXmlNoTipado sub = inf.Filho(QStringLiteral("RpsSubstituido"));
        sub.DefinirTexto(QStringLiteral("Numero"), complemento.NumeroRpsSubstituido.Texto());
        sub.DefinirTexto(QStringLiteral("Serie"), complemento.SerieRpsSubstituido.Texto().trimmed());
        sub.DefinirTexto(QStringLiteral("Tipo"), complemento.TipoRpsSubstituido.Texto());
    }

    const TnXmlNoTipado servico = inf.Filho(QStringLiteral("Servico"));
    const TnXmlNoTipado v = servico.Filho(QStringLiteral("Valores"));
    v.DefinirTexto(QStringLiteral("ValorServicos"), DoisDecimaisRS0080(valor.Servicos));
    for (const TRetencaoRps& t : kRetencoesRps)
        v.DefinirTexto(QString::fromLatin1(t.Elemento), DoisDecimaisRS0080((item.*t.Valor).Valor));
    v.DefinirTexto(QStringLiteral("IssRetido"), valor.IssRetido ? QStringLiteral("1") : QStringLiteral("2"));
    v.DefinirTexto(QStringLiteral("ValorIss"), DoisDecimaisRS0080(valor.Iss));
    v.DefinirTexto(QStringLiteral("ValorIssRetido"), valor.IssRetido ? DoisDecimaisRS0080(valor.Retido) : QStringLiteral("0"));
    v.DefinirTexto(QStringLiteral("BaseCalculo"), DoisDecimaisRS0080(valor.Servicos));
    if (aliquota.sign() > 0) v.DefinirTexto(QStringLiteral("Aliquota"), IntFormatFloat(aliquota / Decimal(100), 4));
    v.DefinirTexto(QStringLiteral("ValorLiquidoNfse"), DoisDecimaisRS0080(valor.Liquido));
    servico.DefinirTexto(QStringLiteral("ItemListaServico"), FormatarItemListaServico(codigoMunicipal));
    if (temComplemento) {
        servico.DefinirTexto(QStringLiteral("CodigoCnae"), complemento.CodigoCnaeServico.Texto());
        servico.DefinirTexto(QStringLiteral("CodigoTributacaoMunicipio"), complemento.CodigoTribMunicServico.Texto());
    }
    servico.DefinirTexto(QStringLiteral("Discriminacao"),
                         LimparTextoDocumento(QString(discriminacao).replace(QStringLiteral("\r\n"), QStringLiteral("\r"))));
    QString municipio = temComplemento ? complemento.CodigoRaisLocalPrest.Texto() : QString();
    if (municipio.trimmed().isEmpty()) municipio = nota.CodigoRaisEscrit.Texto();
    servico.DefinirTexto(QStringLiteral("CodigoMunicipio"), municipio);

    const TnXmlNoTipado prestador = inf.Filho(QStringLiteral("Prestador"));
    prestador.DefinirTexto(QStringLiteral("Cnpj"), cnpj);
    prestador.DefinirTexto(QStringLiteral("InscricaoMunicipal"), inscricaoPrestador);

    const TnXmlNoTipado tomador = inf.Filho(QStringLiteral("Tomador"));
    const TnXmlNoTipado identTomador = tomador.Filho(QStringLiteral("IdentificacaoTomador"));
    identTomador.Filho(QStringLiteral("CpfCnpj"))
        .DefinirTexto(nota.TomadorTipoInscr.Valor == 2 ? QStringLiteral("Cnpj") : QStringLiteral("Cpf"), tomadorRps.Documento);
    identTomador.DefinirTexto(QStringLiteral("InscricaoMunicipal"), nota.TomadorInscrMunic.Texto());
    tomador.DefinirTexto(QStringLiteral("RazaoSocial"), LimparTextoDocumento(tomadorRps.Razao));
    const TnXmlNoTipado endereco = tomador.Filho(QStringLiteral("Endereco"));
    endereco.DefinirTexto(QStringLiteral("Endereco"), LimparTextoDocumento(tomadorRps.Rua));
    endereco.DefinirTexto(QStringLiteral("Numero"), nota.TomadorNumero.Texto());
    endereco.DefinirTexto(QStringLiteral("Complemento"), LimparTextoDocumento(nota.TomadorComplemento.Texto()));
    endereco.DefinirTexto(QStringLiteral("Bairro"), LimparTextoDocumento(nota.TomadorBairro.Texto()));
    endereco.DefinirTexto(QStringLiteral("CodigoMunicipio"), nota.TomadorCodigoRais.Texto());
    endereco.DefinirTexto(QStringLiteral("Uf"), nota.TomadorUf.Texto());
    endereco.DefinirTexto(QStringLiteral("Cep"), tomadorRps.Cep);
    const TnXmlNoTipado contato = tomador.Filho(QStringLiteral("Contato"));
    QString fone = nota.TomadorNumeroFone.Texto();
    if (!fone.trimmed().isEmpty())
        while (fone.size() < 8) fone.prepend(u'0');
    contato.DefinirTexto(QStringLiteral("Telefone"), fone);
    contato.DefinirTexto(QStringLiteral("Email"), nota.TomadorEmail.Texto());

    if (temComplemento && complemento.Intermediario.Texto() == QStringLiteral("1")) {
        const TnXmlNoTipado interm = inf.Filho(QStringLiteral("IntermediarioServico"));
        interm.DefinirTexto(QStringLiteral("RazaoSocial"), LimparTextoDocumento(complemento.RazaoSocialIntermediario.Texto()));
        interm.Filho(QStringLiteral("CpfCnpj")).DefinirTexto(QStringLiteral("Cnpj"), complemento.DocumentoIntermediario.Texto());
        interm.DefinirTexto(QStringLiteral("InscricaoMunicipal"), complemento.InscrMunicIntermediario.Texto());
    }
    if (temComplemento && complemento.ConstrucaoCivil.Texto() == QStringLiteral("1")) {
        const TnXmlNoTipado obra = inf.Filho(QStringLiteral("ConstrucaoCivil"));
        obra.DefinirTexto(QStringLiteral("CodigoObra"), complemento.CodigoObraConstrucaoCivil.Texto());
        obra.DefinirTexto(QStringLiteral("Art"), complemento.ArtConstrucaoCivil.Texto());
    }
}

void TTarvoDPGerarArqRPSRS0080::GravarLote()
{
    const TnXmlNode raiz = FDocumento.No();
    TnXmlUtils::LimparNoVazio(raiz);
    QString texto = TrocarPrimeiro(raiz.XML(), SnNsLoteRS0080 + u'"', QStringLiteral("\""));
    texto.replace(QStringLiteral("InfRps Id"), QStringLiteral("InfRps id")).replace(QStringLiteral("LoteRps Id"), QStringLiteral("LoteRps id"));
    FArquivoLote = CriarArquivoNomeTemporal(texto, FParPath, QStringLiteral("xml"),
                                            QStringLiteral("LOTE_RPS_ABRASF_") + Param(QStringLiteral("pLote")).GetAsString().trimmed(), false);
    FFilePath = FArquivoLote;
}
