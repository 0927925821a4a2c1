#include "nfse/TarvoWsdlSimplISS_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "net/nMascaraLog.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"

namespace {

QString baseUri()
{
    QString b = ConfiguracaoServicoNfse(SnChaveSimplISSBaseUri, QStringLiteral("http://www.sistema.com.br"));
    while (b.endsWith(u'/')) b.chop(1);
    return b;
}

// ---- writing: elements with the prefix "nfse" (declared by the envelope)
QString el(const QString& nome, const QString& conteudo) { return QStringLiteral("<nfse:") + nome + u'>' + conteudo + QStringLiteral("</nfse:") + nome + u'>'; }
QString txt(const QString& nome, const TnOpcional<QString>& v) { return v.Stored() ? el(nome, EscaparXml(v.Valor)) : QString(); }

QString escrever(const tcIdentificacaoPrestador& p)
{
    return txt(QStringLiteral("Cnpj"), p.Cnpj) + txt(QStringLiteral("InscricaoMunicipal"), p.InscricaoMunicipal);
}
QString escrever(const tcIdentificacaoNfse& n)
{
    return txt(QStringLiteral("Numero"), n.Numero) + txt(QStringLiteral("Cnpj"), n.Cnpj)
           + txt(QStringLiteral("InscricaoMunicipal"), n.InscricaoMunicipal)
           + el(QStringLiteral("CodigoMunicipio"), QString::number(n.CodigoMunicipio));
}
QString abrir(const QString& nome, const TnOpcional<QString>& id)
{
    QString s = QStringLiteral("<nfse:") + nome;
    if (id.Stored()) s += QStringLiteral(" id=\"") + EscaparXml(id.Valor) + u'"';
    return s + u'>';
}
QString escrever(const tcInfPedidoCancelamento& i)
{
    QString s = abrir(QStringLiteral("InfPedidoCancelamento"), i.id);
    if (i.IdentificacaoNfse.Stored()) s += el(QStringLiteral("IdentificacaoNfse"), escrever(i.IdentificacaoNfse.Valor));
    s += txt(QStringLiteral("CodigoCancelamento"), i.CodigoCancelamento);
    return s + QStringLiteral("</nfse:InfPedidoCancelamento>");
}
QString escrever(const tcPedidoCancelamento& p)
{
    QString s;
    if (p.InfPedidoCancelamento.Stored()) s += escrever(p.InfPedidoCancelamento.Valor);
    if (p.Signature.Stored()) s += p.Signature.Valor;
    return s;
}

// ---- reading: members by local name, in any order; present ones are set
QList<TnXmlNode> filhos(const TnXmlNode& no, const QString& nome)
{
    QList<TnXmlNode> r;
    if (no.IsNull()) return r;
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == nome) r << f;
    return r;
}
TnXmlNode filho(const TnXmlNode& no, const QString& nome)
{
    const QList<TnXmlNode> l = filhos(no, nome);
    return l.isEmpty() ? TnXmlNode() : l.first();
}
void ler(const TnXmlNode& no, const QString& nome, TnOpcional<QString>& v)
{
    const TnXmlNode f = filho(no, nome);
    if (!f.IsNull()) v.Set(f.Text());
}
void ler(const TnXmlNode& no, const QString& nome, TnOpcional<qint32>& v)
{
    const TnXmlNode f = filho(no, nome);
    if (!f.IsNull()) v.Set(f.Text().trimmed().toInt());
}
void ler(const TnXmlNode& no, const QString& nome, TnOpcional<qint8>& v)
{
    const TnXmlNode f = filho(no, nome);
    if (!f.IsNull()) v.Set(static_cast<qint8>(f.Text().trimmed().toInt()));
}
void ler(const TnXmlNode& no, const QString& nome, TnOpcional<QDate>& v)
{
    const TnXmlNode f = filho(no, nome);
    if (!f.IsNull()) v.Set(QDate::fromString(f.Text().trimmed().left(10), Qt::ISODate));
}
QString texto(const TnXmlNode& no, const QString& nome) { return filho(no, nome).IsNull() ? QString() : filho(no, nome).Text(); }
qint8 byte(const TnXmlNode& no, const QString& nome) { return static_cast<qint8>(texto(no, nome).trimmed().toInt()); }
QDateTime dataHora(const TnXmlNode& no, const QString& nome) { return TnUtilNFSE::DateTimeXMLToDateTime(texto(no, nome).trimmed()); }
void atributo(const TnXmlNode& no, TnOpcional<QString>& id)
{
    if (no.HasAttribute(QStringLiteral("id"))) id.Set(no.Attribute(QStringLiteral("id")));
}
template <typename T>
void lerObjeto(const TnXmlNode& no, const QString& nome, TnOpcional<T>& v, void (*leitor)(const TnXmlNode&, T&))
{
    const TnXmlNode f = filho(no, nome);
    if (f.IsNull()) return;
    T obj;
    leitor(f, obj);
    v.Set(obj);
}
void assinatura(const TnXmlNode& no, TnOpcional<QString>& v)
{
    const TnXmlNode f = filho(no, QStringLiteral("Signature"));
    if (!f.IsNull()) v.Set(f.XML());
}
QStringList assinaturas(const TnXmlNode& no)
{
    QStringList r;
    for (const TnXmlNode& f : filhos(no, QStringLiteral("Signature"))) r << f.XML();
    return r;
}

void lerCpfCnpj(const TnXmlNode& n, tcCpfCnpj& o)
{
    ler(n, QStringLiteral("Cnpj"), o.Cnpj);
    ler(n, QStringLiteral("Cpf"), o.Cpf);
}
void lerIdPrestador(const TnXmlNode& n, tcIdentificacaoPrestador& o)
{
    ler(n, QStringLiteral("Cnpj"), o.Cnpj);
    ler(n, QStringLiteral("InscricaoMunicipal"), o.InscricaoMunicipal);
}
void lerIdTomador(const TnXmlNode& n, tcIdentificacaoTomador& o)
{
    lerObjeto(n, QStringLiteral("CpfCnpj"), o.CpfCnpj, lerCpfCnpj);
    ler(n, QStringLiteral("InscricaoMunicipal"), o.InscricaoMunicipal);
}
void lerEndereco(const TnXmlNode& n, tcEndereco& o)
{
    ler(n, QStringLiteral("Endereco"), o.Endereco);
    ler(n, QStringLiteral("Numero"), o.Numero);
    ler(n, QStringLiteral("Complemento"), o.Complemento);
    ler(n, QStringLiteral("Bairro"), o.Bairro);
    ler(n, QStringLiteral("CodigoMunicipio"), o.CodigoMunicipio);
    ler(n, QStringLiteral("Uf"), o.Uf);
    ler(n, QStringLiteral("Cep"), o.Cep);
}
void lerContato(const TnXmlNode& n, tcContato& o)
{
    ler(n, QStringLiteral("Telefone"), o.Telefone);
    ler(n, QStringLiteral("Email"), o.Email);
}
void lerTomador(const TnXmlNode& n, tcDadosTomador& o)
{
    lerObjeto(n, QStringLiteral("IdentificacaoTomador"), o.IdentificacaoTomador, lerIdTomador);
    ler(n, QStringLiteral("RazaoSocial"), o.RazaoSocial);
    lerObjeto(n, QStringLiteral("Endereco"), o.Endereco, lerEndereco);
    lerObjeto(n, QStringLiteral("Contato"), o.Contato, lerContato);
}
void lerPrestador(const TnXmlNode& n, tcDadosPrestador& o)
{
    lerObjeto(n, QStringLiteral("IdentificacaoPrestador"), o.IdentificacaoPrestador, lerIdPrestador);
    ler(n, QStringLiteral("RazaoSocial"), o.RazaoSocial);
    ler(n, QStringLiteral("NomeFantasia"), o.NomeFantasia);
    lerObjeto(n, QStringLiteral("Endereco"), o.Endereco, lerEndereco);
    lerObjeto(n, QStringLiteral("Contato"), o.Contato, lerContato);
}
void lerIntermediario(const TnXmlNode& n, tcIdentificacaoIntermediarioServico& o)
{
    ler(n, QStringLiteral("RazaoSocial"), o.RazaoSocial);
    lerObjeto(n, QStringLiteral("CpfCnpj"), o.CpfCnpj, lerCpfCnpj);
    ler(n, QStringLiteral("InscricaoMunicipal"), o.InscricaoMunicipal);
}
void lerConstrucao(const TnXmlNode& n, tcDadosConstrucaoCivil& o)
{
    ler(n, QStringLiteral("CodigoObra"), o.CodigoObra);
    ler(n, QStringLiteral("Art"), o.Art);
}
void lerOrgao(const TnXmlNode& n, tcIdentificacaoOrgaoGerador& o)
{
    o.CodigoMunicipio = texto(n, QStringLiteral("CodigoMunicipio")).trimmed().toInt();
    ler(n, QStringLiteral("Uf"), o.Uf);
}
void lerIdRps(const TnXmlNode& n, tcIdentificacaoRps& o)
{
    ler(n, QStringLiteral("Numero"), o.Numero);
    ler(n, QStringLiteral("Serie"), o.Serie);
    o.Tipo = byte(n, QStringLiteral("Tipo"));
}
void lerValores(const TnXmlNode& n, tcValores& o)
{
    o.ValorServicos = texto(n, QStringLiteral("ValorServicos"));
    ler(n, QStringLiteral("ValorDeducoes"), o.ValorDeducoes);
    ler(n, QStringLiteral("ValorPis"), o.ValorPis);
    ler(n, QStringLiteral("ValorCofins"), o.ValorCofins);
    ler(n, QStringLiteral("ValorInss"), o.ValorInss);
    ler(n, QStringLiteral("ValorIr"), o.ValorIr);
    ler(n, QStringLiteral("ValorCsll"), o.ValorCsll);
    o.IssRetido = byte(n, QStringLiteral("IssRetido"));
    ler(n, QStringLiteral("ValorIss"), o.ValorIss);
    ler(n, QStringLiteral("ValorIssRetido"), o.ValorIssRetido);
    ler(n, QStringLiteral("OutrasRetencoes"), o.OutrasRetencoes);
    ler(n, QStringLiteral("BaseCalculo"), o.BaseCalculo);
    ler(n, QStringLiteral("Aliquota"), o.Aliquota);
    ler(n, QStringLiteral("ValorLiquidoNfse"), o.ValorLiquidoNfse);
    ler(n, QStringLiteral("DescontoIncondicionado"), o.DescontoIncondicionado);
    ler(n, QStringLiteral("DescontoCondicionado"), o.DescontoCondicionado);
}
void lerServico(const TnXmlNode& n, tcDadosServico& o)
{
    lerObjeto(n, QStringLiteral("Valores"), o.Valores, lerValores);
    ler(n, QStringLiteral("ItemListaServico"), o.ItemListaServico);
    ler(n, QStringLiteral("CodigoCnae"), o.CodigoCnae);
    ler(n, QStringLiteral("CodigoTributacaoMunicipio"), o.CodigoTributacaoMunicipio);
    ler(n, QStringLiteral("Discriminacao"), o.Discriminacao);
    o.CodigoMunicipio = texto(n, QStringLiteral("CodigoMunicipio")).trimmed().toInt();
    for (const TnXmlNode& i : filhos(n, QStringLiteral("ItensServico"))) {
        tcItemServico item;
        ler(i, QStringLiteral("Descricao"), item.Descricao);
        item.Quantidade = texto(i, QStringLiteral("Quantidade"));
        item.ValorUnitario = texto(i, QStringLiteral("ValorUnitario"));
        o.ItensServico << item;
    }
}
void lerInfNfse(const TnXmlNode& n, tcInfNfse& o)
{
    atributo(n, o.id);
    ler(n, QStringLiteral("Numero"), o.Numero);
    ler(n, QStringLiteral("CodigoVerificacao"), o.CodigoVerificacao);
    o.DataEmissao = dataHora(n, QStringLiteral("DataEmissao"));
    lerObjeto(n, QStringLiteral("IdentificacaoRps"), o.IdentificacaoRps, lerIdRps);
    ler(n, QStringLiteral("DataEmissaoRps"), o.DataEmissaoRps);
    o.NaturezaOperacao = byte(n, QStringLiteral("NaturezaOperacao"));
    ler(n, QStringLiteral("RegimeEspecialTributacao"), o.RegimeEspecialTributacao);
    o.OptanteSimplesNacional = byte(n, QStringLiteral("OptanteSimplesNacional"));
    o.IncentivadorCultural = byte(n, QStringLiteral("IncentivadorCultural"));
    o.Competencia = dataHora(n, QStringLiteral("Competencia"));
    ler(n, QStringLiteral("NfseSubstituida"), o.NfseSubstituida);
    ler(n, QStringLiteral("OutrasInformacoes"), o.OutrasInformacoes);
    lerObjeto(n, QStringLiteral("Servico"), o.Servico, lerServico);
    ler(n, QStringLiteral("ValorCredito"), o.ValorCredito);
    lerObjeto(n, QStringLiteral("PrestadorServico"), o.PrestadorServico, lerPrestador);
    lerObjeto(n, QStringLiteral("TomadorServico"), o.TomadorServico, lerTomador);
    lerObjeto(n, QStringLiteral("IntermediarioServico"), o.IntermediarioServico, lerIntermediario);
    lerObjeto(n, QStringLiteral("OrgaoGerador"), o.OrgaoGerador, lerOrgao);
    lerObjeto(n, QStringLiteral("ContrucaoCivil"), o.ContrucaoCivil, lerConstrucao);
}
void lerNfse(const TnXmlNode& n, tcNfse& o)
{
    lerObjeto(n, QStringLiteral("InfNfse"), o.InfNfse, lerInfNfse);
    o.Signature = assinaturas(n);
}
void lerIdNfse(const TnXmlNode& n, tcIdentificacaoNfse& o)
{
    ler(n, QStringLiteral("Numero"), o.Numero);
    ler(n, QStringLiteral("Cnpj"), o.Cnpj);
    ler(n, QStringLiteral("InscricaoMunicipal"), o.InscricaoMunicipal);
    o.CodigoMunicipio = texto(n, QStringLiteral("CodigoMunicipio")).trimmed().toInt();
}
void lerInfPedido(const TnXmlNode& n, tcInfPedidoCancelamento& o)
{
    atributo(n, o.id);
    lerObjeto(n, QStringLiteral("IdentificacaoNfse"), o.IdentificacaoNfse, lerIdNfse);
    ler(n, QStringLiteral("CodigoCancelamento"), o.CodigoCancelamento);
}
void lerPedido(const TnXmlNode& n, tcPedidoCancelamento& o)
{
    lerObjeto(n, QStringLiteral("InfPedidoCancelamento"), o.InfPedidoCancelamento, lerInfPedido);
    assinatura(n, o.Signature);
}
void lerConfirmacao(const TnXmlNode& n, tcConfirmacaoCancelamento& o)
{
    atributo(n, o.id);
    lerObjeto(n, QStringLiteral("Pedido"), o.Pedido, lerPedido);
    o.DataHoraCancelamento = dataHora(n, QStringLiteral("DataHoraCancelamento"));
}
void lerCancelamento(const TnXmlNode& n, tcCancelamentoNfse& o)
{
    lerObjeto(n, QStringLiteral("Confirmacao"), o.Confirmacao, lerConfirmacao);
    assinatura(n, o.Signature);
}
void lerInfSubstituicao(const TnXmlNode& n, tcInfSubstituicaoNfse& o)
{
    atributo(n, o.id);
    ler(n, QStringLiteral("NfseSubstituidora"), o.NfseSubstituidora);
}
void lerSubstituicao(const TnXmlNode& n, tcSubstituicaoNfse& o)
{
    lerObjeto(n, QStringLiteral("SubstituicaoNfse"), o.SubstituicaoNfse, lerInfSubstituicao);
    o.Signature = assinaturas(n);
}
void lerCompNfse(const TnXmlNode& n, tcCompNfse& o)
{
    lerObjeto(n, QStringLiteral("Nfse"), o.Nfse, lerNfse);
    lerObjeto(n, QStringLiteral("NfseCancelamento"), o.NfseCancelamento, lerCancelamento);
    lerObjeto(n, QStringLiteral("NfseSubstituicao"), o.NfseSubstituicao, lerSubstituicao);
}
void lerMensagens(const TnXmlNode& no, TnOpcional<QList<tcMensagemRetorno>>& v)
{
    const TnXmlNode lista = filho(no, QStringLiteral("ListaMensagemRetorno"));
    if (lista.IsNull()) return;
    QList<tcMensagemRetorno> l;
    for (const TnXmlNode& m : filhos(lista, QStringLiteral("MensagemRetorno"))) {
        tcMensagemRetorno r;
        ler(m, QStringLiteral("Codigo"), r.Codigo);
        ler(m, QStringLiteral("Mensagem"), r.Mensagem);
        ler(m, QStringLiteral("Correcao"), r.Correcao);
        l << r;
    }
    v.Set(l);
}

// The element of `nome` in the answer's Body (any depth), or raises.
TnXmlNode respostaTipada(TnXMLDocument& doc, const QString& resposta, const QString& nome, const QString& url)
{
    const TnXmlNode no = ElementoDaResposta(doc, resposta, nome, url);
    if (no.IsNull())
        throw EnException(QStringLiteral("A resposta do serviço \"%1\" não traz o elemento \"%2\".").arg(url, nome));
    return no;
}

} // namespace

QString NamespaceServicoSimplISS() { return baseUri() + QStringLiteral("/Sistema.Ws.Nfse"); }
QString NamespaceSchemaSimplISS() { return baseUri() + QStringLiteral("/Nfse/arquivos/nfse_3.xsd"); }
QString NamespaceContratoSimplISS() { return baseUri() + QStringLiteral("/Sistema.Ws.Nfse.Cn"); }

QString ConsultarLoteRpsEnvio::Xml() const
{
    QString s;
    if (Prestador.Stored()) s += el(QStringLiteral("Prestador"), escrever(Prestador.Valor));
    s += txt(QStringLiteral("Protocolo"), Protocolo);
    return el(QStringLiteral("ConsultarLoteRpsEnvio"), s);
}

QString CancelarNfseEnvio::Xml() const
{
    return el(QStringLiteral("CancelarNfseEnvio"),
              Pedido.Stored() ? el(QStringLiteral("Pedido"), escrever(Pedido.Valor)) : QString());
}

ConsultarLoteRpsResposta ConsultarLoteRpsResposta::Ler(const TnXmlNode& no)
{
    ConsultarLoteRpsResposta r;
    lerMensagens(no, r.ListaMensagemRetorno);
    const TnXmlNode lista = filho(no, QStringLiteral("ListaNfse"));
    if (!lista.IsNull()) {
        QList<tcCompNfse> l;
        for (const TnXmlNode& c : filhos(lista, QStringLiteral("CompNfse"))) {
            tcCompNfse comp;
            lerCompNfse(c, comp);
            l << comp;
        }
        r.ListaNfse.Set(l);
    }
    return r;
}

CancelarNfseResposta CancelarNfseResposta::Ler(const TnXmlNode& no)
{
    CancelarNfseResposta r;
    lerObjeto(no, QStringLiteral("Cancelamento"), r.Cancelamento, lerCancelamento);
    lerMensagens(no, r.ListaMensagemRetorno);
    return r;
}

// ---- the interface

INfseService::INfseService(QString url, QString pathLog, QString nomeLog)
    : m_url(std::move(url)), m_pathLog(std::move(pathLog)), m_nomeLog(std::move(nomeLog))
{
}

QString INfseService::chamar(const QString& operacao, const QString& mensagem, const ddDuasStrings& pParam)
{
    // The same envelope as the lot's: the request, then the credentials.
    TWsdlServicoSimplISS envelope(m_url, QString(), QString(), pParam.P1.Valor, pParam.P2.Valor);
    const QString acao = NamespaceServicoSimplISS() + QStringLiteral("/INfseService/") + operacao;
    return EnviarMensagemSoap2(envelope.MontarEnvelope(mensagem, operacao), m_url, acao, m_pathLog,
                               m_nomeLog.isEmpty() ? operacao : m_nomeLog, false);
}

ConsultarLoteRpsResposta INfseService::ConsultarLoteRps(const ConsultarLoteRpsEnvio& envio, const ddDuasStrings& pParam)
{
    const QString resposta = chamar(QStringLiteral("ConsultarLoteRps"), envio.Xml(), pParam);
    TnXMLDocument doc;
    return ConsultarLoteRpsResposta::Ler(respostaTipada(doc, resposta, QStringLiteral("ConsultarLoteRpsResult"), m_url));
}

CancelarNfseResposta INfseService::CancelarNfse(const CancelarNfseEnvio& envio, const ddDuasStrings& pParam)
{
    const QString resposta = chamar(QStringLiteral("CancelarNfse"), envio.Xml(), pParam);
    TnXMLDocument doc;
    return CancelarNfseResposta::Ler(respostaTipada(doc, resposta, QStringLiteral("CancelarNfseResult"), m_url));
}

std::unique_ptr<INfseService> GetINfseService(bool usarWsdl, const QString& endereco, const QString& pathLog,
                                              const QString& nomeLog)
{
    QString e = endereco;
    if (e.trimmed().isEmpty()) {
        QString host = ConfiguracaoServicoNfse(SnChaveSimplISSHost, QStringLiteral("https://wsnfse.simpliss.invalid"));
        while (host.endsWith(u'/')) host.chop(1);
        e = host + QStringLiteral("/ws_nfse/nfseservice.svc") + (usarWsdl ? QStringLiteral("?singleWsdl") : QString());
    }
    if (usarWsdl) e = LerDescricaoServico(e, QStringLiteral("NfseService"), QStringLiteral("BasicHttpBinding_INfseService")).Endereco;
    return std::make_unique<INfseService>(e, pathLog, nomeLog);
}

// ---- the services

TWsdlServicoSimplISS::TWsdlServicoSimplISS(QString url, QString descr, QString pathLog, QString login, QString senha)
    : TWsdlServico(std::move(url), std::move(descr), std::move(pathLog), false), FLogin(std::move(login)), FSenha(std::move(senha))
{
    MostrarExceptionPadrao = false;
    RegistrarSegredoLog(FSenha);
}

QString TWsdlServicoSimplISS::MontarEnvelope(const QString& xml, const QString& operacao) const
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?><soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
           + QStringLiteral("\" xmlns:sis=\"") + EscaparXml(NamespaceServicoSimplISS()) + QStringLiteral("\" xmlns:nfse=\"")
           + EscaparXml(NamespaceSchemaSimplISS()) + QStringLiteral("\" xmlns:xd=\"") + SnNsXmlDsig + QStringLiteral("\" xmlns:sis1=\"")
           + EscaparXml(NamespaceContratoSimplISS()) + QStringLiteral("\"><soapenv:Header/><soapenv:Body><sis:") + operacao
           + QStringLiteral(" xmlns=\"") + EscaparXml(NamespaceSchemaSimplISS()) + QStringLiteral("\">") + xml
           + QStringLiteral("<sis:pParam><sis1:P1>") + EscaparXml(FLogin) + QStringLiteral("</sis1:P1><sis1:P2>") + EscaparXml(FSenha)
           + QStringLiteral("</sis1:P2></sis:pParam></sis:") + operacao + QStringLiteral("></soapenv:Body></soapenv:Envelope>");
}

ddDuasStrings TWsdlServicoSimplISS::CriarCredenciais() const
{
    ddDuasStrings d;
    d.P1.Set(FLogin);
    d.P2.Set(FSenha);
    return d;
}

QString TWsdlServicoSimplISS::ExtrairResultado(const QString& resposta)
{
    if (!XmlDoc) throw EnException(QStringLiteral("O serviço \"%1\" não recebeu o documento XML da resposta.").arg(Descr));
    return NoDaResposta(*XmlDoc, resposta, 2, Descr).XML();
}

QString TWsdlServicoSimplISSEnviar::Chamar(const QString& xml)
{
    const QString op = QStringLiteral("RecepcionarLoteRps");
    const QString resposta = EnviarMensagemSoap2(MontarEnvelope(xml, op), Url,
                                                 NamespaceServicoSimplISS() + QStringLiteral("/INfseService/") + op, PathLog, op, false);
    return ExtrairResultado(resposta);
}

const ConsultarLoteRpsResposta& TWsdlServicoSimplISSConsultar::ChamarConsultarLoteRps(const QString& protocolo,
                                                                                     const QString& inscricaoMunicipal)
{
    FProtocolo = protocolo;
    FInscricaoMunicipal = inscricaoMunicipal;
    try {
        Chamar(QString());
    } catch (const EnException&) {
        if (MostrarExceptionPadrao) throw EnException(SnSimplISSSemConexao);
        throw;
    }
    return FRespostaConsultarLoteRps;
}

QString TWsdlServicoSimplISSConsultar::Chamar(const QString&)
{
    ConsultarLoteRpsEnvio req;
    req.Protocolo.Set(FProtocolo);
    tcIdentificacaoPrestador p;
    p.InscricaoMunicipal.Set(FInscricaoMunicipal);
    p.Cnpj.Set(FLogin);
    req.Prestador.Set(p);
    FRespostaConsultarLoteRps = GetINfseService(false, Url, PathLog, Descr)->ConsultarLoteRps(req, CriarCredenciais());
    return QString();
}

const CancelarNfseResposta& TWsdlServicoSimplISSCancelar::ChamarCancelarNfse(const QString& numeroNFse,
                                                                            const QString& inscricaoMunicipal,
                                                                            qint32 codigoRaisMunic)
{
    FNumeroNFse = numeroNFse;
    FInscricaoMunicipal = inscricaoMunicipal;
    FCodigRaisMunic = codigoRaisMunic;
    try {
        Chamar(QString());
    } catch (const EnException&) {
        if (MostrarExceptionPadrao) throw EnException(SnSimplISSSemConexao);
        throw;
    }
    return FRespostaCancelarNFse;
}

QString TWsdlServicoSimplISSCancelar::Chamar(const QString&)
{
    tcIdentificacaoNfse id;
    id.Numero.Set(FNumeroNFse);  // the text as given: leading zeros stay
    id.Cnpj.Set(FLogin);
    id.InscricaoMunicipal.Set(FInscricaoMunicipal);
    id.CodigoMunicipio = FCodigRaisMunic;
    tcInfPedidoCancelamento inf;
    inf.CodigoCancelamento.Set(QStringLiteral("1"));
    inf.IdentificacaoNfse.Set(id);
    tcPedidoCancelamento pedido;
    pedido.InfPedidoCancelamento.Set(inf);
    CancelarNfseEnvio req;
    req.Pedido.Set(pedido);
    FRespostaCancelarNFse = GetINfseService(false, Url, PathLog, Descr)->CancelarNfse(req, CriarCredenciais());
    return QString();
}
