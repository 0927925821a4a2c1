#include "nfse/modelo/TarvoNfseMemory_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoWsdlMemory_U.h"
#include "nfse/nClienteSoap.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <functional>

namespace {

const TnRegistroGeradorLote<TnGeradorLoteMemory> kRegistroGeradorMemory("TnGeradorLoteMemory");
const TnRegistroTransmitidorLote<TnTransmitidorLoteMemory> kRegistroTransmissorMemory("TnTransmitidorLoteMemory");
const TnRegistroConsultadorNfse<TnConsultadorNfseMemory> kRegistroConsultorMemory("TnConsultadorNfseMemory");
const TnRegistroCanceladorNfse<TnCanceladorNfseMemory> kRegistroCanceladorMemory("TnCanceladorNfseMemory");

const QString kPrefixoErro = QStringLiteral("Serviço NFS-e Memory, operação %1: %2");

[[noreturn]] void falhar(const QString& operacao, const QString& texto)
{
    throw EnException(kPrefixoErro.arg(operacao, texto));
}

QString semCData(QString texto)
{
    texto.remove(QStringLiteral("<![CDATA["));
    texto.remove(QStringLiteral("]]>"));
    return texto;
}

void trocarPrimeira(QString& texto, const QString& de, const QString& para)
{
    const qsizetype i = texto.indexOf(de);
    if (i >= 0) texto.replace(i, de.size(), para);
}

QString textoDe(const TnField* f) { return !f || f->IsNull() ? QString() : f->AsString(); }
QString dinheiro(const TnField* f) { return TnNfseUtils::IntFormatFloat(f ? f->AsDecimal() : Decimal(0), 2); }

void definir(const TnXmlNode& pai, std::initializer_list<const char*> caminho, const QString& valor)
{
    TnXmlNode no = pai;
    for (const char* n : caminho) no = no.ChildNodes(QString::fromLatin1(n));
    no.SetText(valor);
}

// The configuration's address ("Url", may be empty: the provider's default)
// and the validation hash ("hashValidador", required).
struct TAcessoMemory {
    QString Url;
    QString Hash;
};

TAcessoMemory acessoDe(const TCfgNfse* cfg, const QString& operacao)
{
    if (!cfg) falhar(operacao, QStringLiteral("a configuração de sistema NFSe do escritório não foi informada."));
    return {cfg->ExtrairURLDaCfgNfse(QStringLiteral("Url"), false),
            cfg->ExtrairURLDaCfgNfse(QStringLiteral("hashValidador"), true)};
}

// Calls `operacao` of the service read through the description at the
// configuration's address; the answer text. A description that cannot be
// read is reported naming the operation too.
QString chamarMemory(const QString& operacao, const TAcessoMemory& acesso, const QString& pastaLog, const QString& nomeLog,
                     const std::function<QString(loterpswsdlPortType&)>& chamada)
{
    TnTransporteSoap transporte;
    transporte.PathLog = pastaLog;
    transporte.NomeLog = nomeLog;
    std::unique_ptr<loterpswsdlPortType> porta;
    try {
        porta = GetLoteRpsWsdlPort(true, acesso.Url, &transporte);
    } catch (const EnException& e) {
        falhar(operacao, e.Message());
    }
    return chamada(*porta);
}

// Loads an answer of `operacao`; an empty or malformed answer raises naming it.
void carregarResposta(TnXMLDocument& doc, const QString& resposta, const QString& operacao)
{
    if (resposta.trimmed().isEmpty()) falhar(operacao, QStringLiteral("o serviço não devolveu resposta."));
    try {
        doc.LoadFromXML(resposta, QStringLiteral("resposta de ") + operacao);
    } catch (const EnException& e) {
        falhar(operacao, e.Message());
    }
}

QStringList textosDe(const TnXmlNode& raiz, const QString& elemento)
{
    QStringList r;
    for (const TnXmlNode& n : TnXmlUtils::SelectNodes(raiz, TnXmlUtils::X(elemento))) r << n.Text();
    return r;
}

} // namespace

// ==== the lot document

TnGeradorLoteResponse TnGeradorLoteMemory::Exec(const TnGeradorLoteRequest& request)
{
    if (!request.CdsRps || !request.MapperRps)
        throw EnException(QStringLiteral("O gerador do lote RPS Memory não recebeu o dataset de RPS e seu mapeador."));
    TnClientDataSet& ds = *request.CdsRps;
    const TnMapperRps& m = *request.MapperRps;

    TnXMLDocument doc;
    doc.SetActive(true);
    doc.SetVersion(QStringLiteral("1.0"));
    doc.SetEncoding(QStringLiteral("UTF-16"));
    const TnXmlNode raiz = doc.AddChild(QStringLiteral("EnviarLoteRpsEnvio"));
    TnXmlNode lote = raiz.AddChild(QStringLiteral("LoteRps"));
    lote.SetAttribute(QStringLiteral("Id"), QStringLiteral("999999"));

    ds.First();
    definir(lote, {"NumeroLote"}, textoDe(m.NumeroLote));
    definir(lote, {"Cnpj"}, textoDe(m.PrestadorCnpj));
    definir(lote, {"InscricaoMunicipal"}, textoDe(m.PrestadorInscricaoMunicipal));
    definir(lote, {"QuantidadeRps"}, QString::number(ds.RecordCount()));

    // The lot reads no item: the items leave their RPS while the RPS are
    // walked (each step would filter all the items again) and follow it
    // again afterwards.
    struct ItensSoltosMemory {
        TnClientDataSet* itens;
        TnClientDataSet* mestre;
        QString camposMestre, camposDetalhe;
        ItensSoltosMemory(TnClientDataSet* i)
            : itens(i), mestre(i ? i->MasterSource() : nullptr),
              camposMestre(i ? i->MasterFields() : QString()), camposDetalhe(i ? i->DetailFields() : QString())
        {
            if (mestre) itens->SetMasterSource(nullptr, QString(), QString());
        }
        ~ItensSoltosMemory()
        {
            if (mestre) itens->SetMasterSource(mestre, camposMestre, camposDetalhe);
        }
    } itensSoltos(request.CdsItensNota);

    QString codMunicipio;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        codMunicipio = textoDe(m.PrestadorCodigoRAIS);
        const QString numero = QString::number(m.IdentificacaoRpsNumero->AsInteger());
        TnXmlNode inf = lote.ChildNodes(QStringLiteral("ListaRps")).AddChild(QStringLiteral("Rps")).AddChild(QStringLiteral("InfRps"));
        inf.SetAttribute(QStringLiteral("Id"), numero);
        definir(inf, {"IdentificacaoRps", "Numero"}, numero);
        definir(inf, {"IdentificacaoRps", "Serie"}, QString());
        definir(inf, {"IdentificacaoRps", "Tipo"}, textoDe(m.IdentificacaoRpsTipo));
        const QDateTime emissao = m.DataEmissao->AsDateTime();
        definir(inf, {"DataEmissao"}, emissao.isValid() ? emissao.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) : QString());
        definir(inf, {"NaturezaOperacao"}, textoDe(m.NaturezaOperacao));
        definir(inf, {"Status"}, m.Status->AsBoolean() ? QStringLiteral("1") : QStringLiteral("2"));
        const QString zero = QStringLiteral("0.00");
        definir(inf, {"Servico", "Valores", "ValorServicos"}, dinheiro(m.ServicoValorServicos));
        definir(inf, {"Servico", "Valores", "ValorDeducoes"}, zero);
        definir(inf, {"Servico", "Valores", "ValorPis"}, dinheiro(m.ServicoValorPis));
        definir(inf, {"Servico", "Valores", "ValorCofins"}, dinheiro(m.ServicoValorCofins));
        definir(inf, {"Servico", "Valores", "ValorInss"}, dinheiro(m.ServicoValorInss));
        definir(inf, {"Servico", "Valores", "ValorIr"}, dinheiro(m.ServicoValorIr));
        definir(inf, {"Servico", "Valores", "ValorCsll"}, dinheiro(m.ServicoValorCsll));
        definir(inf, {"Servico", "Valores", "IssRetido"}, m.ServicoIssRetido->AsBoolean() ? QStringLiteral("1") : QStringLiteral("2"));
        definir(inf, {"Servico", "Valores", "ValorIss"}, dinheiro(m.ServicoValorIss));
        definir(inf, {"Servico", "Valores", "OutrasRetencoes"}, zero);
        definir(inf, {"Servico", "Valores", "Aliquota"}, dinheiro(m.ServicoAliquota));
        definir(inf, {"Servico", "Valores", "DescontoIncondicionado"}, zero);
        definir(inf, {"Servico", "Valores", "DescontoCondicionado"}, zero);
        definir(inf, {"Servico", "CodigoTributacaoMunicipio"}, textoDe(m.ServicoItemListaServico));
        definir(inf, {"Servico", "CodigoCnae"}, textoDe(m.ServicoCodigoCnae));
        definir(inf, {"Servico", "Discriminacao"}, LimparAcentuacao(textoDe(m.ServicoDiscriminacao)));
        definir(inf, {"Servico", "CodigoMunicipio"}, textoDe(m.ServicoCodigoMunicipio));
        definir(inf, {"Prestador", "Cnpj"}, textoDe(m.PrestadorCnpj));
        definir(inf, {"Prestador", "InscricaoMunicipal"}, textoDe(m.PrestadorInscricaoMunicipal));
        if (m.TomadorInscrFederalTipo->AsInteger() == 2)
            definir(inf, {"Tomador", "IdentificacaoTomador", "CpfCnpj", "Cnpj"}, textoDe(m.TomadorInscrFederal));
        else
            definir(inf, {"Tomador", "IdentificacaoTomador", "CpfCnpj", "Cpf"}, textoDe(m.TomadorInscrFederal));
        definir(inf, {"Tomador", "RazaoSocial"}, LimparAcentuacao(textoDe(m.TomadorRazaoSocial)));
        definir(inf, {"Tomador", "Endereco", "Endereco"}, LimparAcentuacao(textoDe(m.TomadorEndereco)));
        definir(inf, {"Tomador", "Endereco", "Numero"}, textoDe(m.TomadorEnderecoNumero));
        definir(inf, {"Tomador", "Endereco", "Complemento"}, LimparAcentuacao(textoDe(m.TomadorEnderecoComplemento)));
        definir(inf, {"Tomador", "Endereco", "Bairro"}, LimparAcentuacao(textoDe(m.TomadorEnderecoBairro)));
        definir(inf, {"Tomador", "Endereco", "CodigoMunicipio"}, textoDe(m.TomadorEnderecoCodigoMunicipio));
        definir(inf, {"Tomador", "Endereco", "Uf"}, textoDe(m.TomadorEnderecoUf));
        definir(inf, {"Tomador", "Endereco", "Cep"}, textoDe(m.TomadorEnderecoCep));
        definir(inf, {"Tomador", "Email"}, textoDe(m.TomadorEmail));
        definir(inf, {"Tomador", "Telefone"}, textoDe(m.TomadorContatoTelefone));
    }

    QString texto = doc.XML();
    trocarPrimeira(texto, QStringLiteral("=\"UTF-16"), QStringLiteral("=\"UTF-8"));
    trocarPrimeira(texto, QStringLiteral("<EnviarLoteRpsEnvio"),
                   QStringLiteral("<EnviarLoteRpsEnvio xmlns:xs=\"")
                       + ConfiguracaoServicoNfse(SnChaveMemoryNamespaceLote, QStringLiteral("urn:loterpswsdl"))
                       + QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
    trocarPrimeira(texto, QStringLiteral("<LoteRps"),
                   QStringLiteral("<LoteRps codMunicipio=\"") + codMunicipio.toHtmlEscaped()
                       + QStringLiteral("\" versao=\"1\""));
    TnGeradorLoteResponse r;
    r.LoteGerado = texto;
    return r;
}

// ==== sending

TnTransmitidorLoteResponse TnTransmitidorLoteMemory::Exec(const TnTransmitidorLoteRequest& request)
{
    FReq = request;
    const QString operacao = QStringLiteral("importarLoteRPS");
    const TAcessoMemory acesso = acessoDe(request.CfgNfse, operacao);
    QString codMunicipio, cnpj;
    try {
        codMunicipio = TnXmlUtils::GetTextTag(request.Lote, QStringLiteral("//*[local-name()='LoteRps']/@codMunicipio"),
                                              QString(), QStringLiteral("lote RPS"));
        cnpj = TnXmlUtils::GetTextTag(request.Lote, QStringLiteral("Prestador/Cnpj"), QString(), QStringLiteral("lote RPS"));
    } catch (const EnException& e) {
        falhar(operacao, e.Message());
    }
    TnTransmitidorLoteResponse r;
    r.Conteudo = chamarMemory(operacao, acesso, request.PastaLog,
                              QStringLiteral("Memory_importarLoteRPS_%1").arg(request.NumeroLote),
                              [&](loterpswsdlPortType& p) {
                                  return p.tm_lote_rps_service_importarLoteRPS(request.Lote, codMunicipio, cnpj, acesso.Hash);
                              });
    TnXMLDocument doc;
    carregarResposta(doc, r.Conteudo, operacao);
    const TnXmlNode raiz = doc.DocumentElement();
    for (const QString& erro : textosDe(raiz, QStringLiteral("erro"))) r.Erros << MontarMensagemErroEnvio(erro);
    r.Protocolo = TnXmlUtils::GetText(raiz, TnXmlUtils::X(QStringLiteral("protocolo"))).trimmed();
    return r;
}

QString TnTransmitidorLoteMemory::MontarMensagemErroEnvio(const QString& erro) const
{
    QString texto = semCData(erro);
    const QString minusculo = texto.toLower();
    if (minusculo.contains(QStringLiteral("o código de tributação no município do serviço"))
        && minusculo.contains(QStringLiteral("não se refere ao cadastrado no sistema"))) {
        const QString id = ExtrairIdRps(texto);
        if (!id.isEmpty())
            texto += SnMemoryCodigoTributacaoUtilizado + id + QStringLiteral(": ") + PegarCodigoTributacaoRpsLote(id);
    }
    return texto;
}

QString TnTransmitidorLoteMemory::ExtrairIdRps(const QString& texto)
{
    const QString marca = QStringLiteral(" id \"");
    const qsizetype i = texto.indexOf(marca);
    if (i < 0) return QString();
    const qsizetype inicio = i + marca.size();
    const qsizetype fim = texto.indexOf(u'"', inicio);
    return fim < 0 ? texto.mid(inicio) : texto.mid(inicio, fim - inicio);
}

QString TnTransmitidorLoteMemory::PegarCodigoTributacaoRpsLote(const QString& id) const
{
    if (FReq.Lote.trimmed().isEmpty()) return QString();
    TnXMLDocument doc;
    doc.LoadFromXML(FReq.Lote, QStringLiteral("lote RPS"));
    const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("ListaRps"));
    if (lista.IsNull()) return QString();
    for (const TnXmlNode& rps : lista.ChildNodes()) {
        if (rps.LocalName() != QLatin1String("Rps")) continue;
        for (const TnXmlNode& inf : rps.ChildNodes())
            if (inf.LocalName() == QLatin1String("InfRps") && inf.Attribute(QStringLiteral("Id")) == id)
                return TnXmlUtils::GetText(rps, TnXmlUtils::X(QStringLiteral("CodigoTributacaoMunicipio")));
    }
    return QString();
}

// ==== lot query

QString TnConsultadorNfseMemory::MontarMensagemErroConsulta(const QString& erro, const QString& resposta)
{
    const QString texto = semCData(erro);
    if (texto.toLower().contains(QStringLiteral("não há notas geradas para o lote de protocolo"))
        && resposta.toLower().contains(QStringLiteral("o lote está na fila de processamento")))
        return SnMemoryFilaProcessamento;
    return texto;
}

QDate TnConsultadorNfseMemory::LerDataEmissao(const QString& texto)
{
    const QString t = texto.trimmed().section(u' ', 0, 0);
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

TnConsultadorNfseResponse TnConsultadorNfseMemory::Exec(const TnConsultadorNfseRequest& request)
{
    const QString operacao = QStringLiteral("consultarLoteRPS");
    const TAcessoMemory acesso = acessoDe(request.CfgNfse, operacao);
    TnConsultadorNfseResponse r;
    r.XML = chamarMemory(operacao, acesso, request.PastaLogs,
                         QStringLiteral("Memory_consultarLoteRPS_%1").arg(request.NumeroLoteRPS),
                         [&](loterpswsdlPortType& p) {
                             return p.tm_lote_rps_service_consultarLoteRPS(request.Protocolo, request.CodigoRAISEscrit,
                                                                           request.CnpjEscrit, acesso.Hash);
                         });
    TnXMLDocument doc;
    carregarResposta(doc, r.XML, operacao);
    const TnXmlNode raiz = doc.DocumentElement();
    for (const QString& erro : textosDe(raiz, QStringLiteral("erro"))) r.Erros << MontarMensagemErroConsulta(erro, r.XML);

    r.NfseGeradas.clear();
    for (const TnXmlNode& nota : TnXmlUtils::SelectNodes(raiz, TnXmlUtils::X(QStringLiteral("nota")))) {
        const TnXmlNode xml = TnXmlUtils::PegarNodePorNome(nota, QStringLiteral("xml"));
        if (xml.IsNull() || xml == nota) continue;
        // The NFS-e comes escaped as text (unescaped whole) or inside a CDATA
        // section (as it is).
        QString t = xml.XML();
        const bool escapada = !t.contains(QLatin1String("<![CDATA["));
        for (const char* marca : {"<xml>", "</xml>", "<![CDATA[", "]]>"}) t.remove(QString::fromLatin1(marca));
        if (escapada) t = TWexlaUtils::ConverterTextoParaXML(t);
        TnXMLDocument nfse;
        carregarResposta(nfse, t, operacao);
        const TnXmlNode n = nfse.DocumentElement();
        auto valor = [&n](const char* nome) { return semCData(TnXmlUtils::GetText(n, TnXmlUtils::X(QString::fromLatin1(nome)))); };
        TnNfseResumo resumo;
        resumo.NfseNumero = valor("Numero");
        const QString numeroRps = valor("NumeroRps").trimmed();
        bool ok = false;
        resumo.NumeroNS = numeroRps.toInt(&ok);
        if (!ok) falhar(operacao, QStringLiteral("o elemento NumeroRps \"%1\" não é um número inteiro.").arg(numeroRps));
        resumo.SerieNS = request.SerieRPSOriginal;
        resumo.CodigoVerif = valor("CodigoVerificacao");
        const QString emissao = valor("DataEmissao");
        const QDate data = LerDataEmissao(emissao);
        if (!data.isValid()) falhar(operacao, QStringLiteral("o elemento DataEmissao \"%1\" não é uma data.").arg(emissao));
        resumo.DataEmissao = QDateTime(data, QTime(0, 0));
        r.NfseGeradas << resumo;
    }
    return r;
}

// ==== cancellation

TnCanceladorNfseResponse TnCanceladorNfseMemory::Exec(const TnCanceladorNfseRequest& request)
{
    const QString operacao = QStringLiteral("cancelarNFSE");
    TnCanceladorNfseResponse r;
    r.Init();
    r.Sucesso = false;
    const TAcessoMemory acesso = acessoDe(request.CfgNfse, operacao);
    r.Conteudo = chamarMemory(operacao, acesso, request.PastaLogs,
                              QStringLiteral("Memory_cancelarNFSE_%1").arg(request.NfseResumo.NfseNumero),
                              [&](loterpswsdlPortType& p) {
                                  return p.tm_lote_rps_service_cancelarNFSE(request.NfseResumo.NfseNumero,
                                                                            request.CodigoMunicipioNota,
                                                                            request.CnpjEscrit, acesso.Hash);
                              });
    TnXMLDocument doc;
    carregarResposta(doc, r.Conteudo, operacao);
    const TnXmlNode raiz = doc.DocumentElement();
    for (const QString& erro : textosDe(raiz, QStringLiteral("erro"))) r.Erros << semCData(erro);
    const TnXmlNode confirmacao = TnXmlUtils::SelectNode(raiz, TnXmlUtils::X(QStringLiteral("confirmacao")));
    r.Sucesso = r.Erros.isEmpty() && !confirmacao.IsNull() && !confirmacao.Text().trimmed().isEmpty();
    r.SomenteSolicitacao = r.Conteudo.toLower().contains(
        QStringLiteral("pedido de cancelamento foi enviado e requer aprovação do fiscal da prefeitura"));
    r.DataCancelamento = Now();
    return r;
}
