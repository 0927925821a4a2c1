#include "nfse/modelo/TarvoNfseMemory_U.h"
#include "xml/nXmlConversores.h"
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

// The text of a field (a null value reads as the empty text): a text the
// row keeps is read where it is, without a copy, while the row is not
// changed.
class TextoDe {
public:
    explicit TextoDe(const TnField* f)
    {
        if (f && f->DataSet() && f->Index() >= 0) {
            const QVariant& v = f->DataSet()->nValorGuardado(f->Index());
            if (v.typeId() == QMetaType::QString) {
                m_texto = static_cast<const QString*>(v.constData());
                return;
            }
        }
        if (f) m_copia = f->AsString();
    }
    TextoDe(const TextoDe&) = delete;
    TextoDe& operator=(const TextoDe&) = delete;
    operator const QString&() const { return *m_texto; }

private:
    QString m_copia;
    const QString* m_texto = &m_copia;
};
TextoDe textoDe(const TnField* f) { return TextoDe(f); }
QString dinheiro(const Decimal& d) { return TnNfseUtils::IntFormatFloat(d, 2); }

// The elements of the lot written in order as text, as the XML document
// writes them: an element without text as <Name/>; in a text < > & and a
// carriage return escaped (&lt; &gt; &amp; &#13;), every character a
// document cannot hold (a control character other than tab, LF and CR, a
// NUL among them; U+FFFE, U+FFFF) as a blank, as the XML library writes
// every text (TnXmlNode::SetText), every other character as itself; a lone
// surrogate becomes what the UTF-8 form of the text makes of it. Names are
// ASCII literals, their lengths known where they are written.
class TEscritaMemory {
public:
    template <size_t N>
    void Abrir(const char (&nome)[N]) { marca(nome, "<", ">"); }
    // An element with the attribute Id (a number: nothing to escape).
    template <size_t N>
    void AbrirComId(const char (&nome)[N], const QString& id)
    {
        char16_t* o = reservar(qsizetype(N - 1) + id.size() + 8);
        *o++ = u'<';
        o = copiar(o, nome);
        o = copiar(o, " Id=\"");
        o = copiarTexto(o, id);
        avancar(copiar(o, "\">"));
    }
    template <size_t N>
    void Fechar(const char (&nome)[N]) { marca(nome, "</", ">"); }
    template <size_t N>
    void Definir(const char (&nome)[N], const QString& texto)
    {
        if (texto.isEmpty()) {
            marca(nome, "<", "/>");
            return;
        }
        // Written in place in room made for the longest form of the
        // element ("&amp;" for every character).
        const qsizetype inicio = m_n;
        char16_t* o = reservar(2 * qsizetype(N - 1) + 5 + 5 * texto.size());
        *o++ = u'<';
        o = copiar(o, nome);
        *o++ = u'>';
        o = escapar(o, texto);
        if (!o) {
            // A surrogate: written again from its start, through the UTF-8 form.
            m_n = inicio;
            Abrir(nome);
            escreverComSubstitutos(texto);
            Fechar(nome);
            return;
        }
        *o++ = u'<';
        *o++ = u'/';
        o = copiar(o, nome);
        *o++ = u'>';
        avancar(o);
    }
    // An amount of a field with two decimals, as IntFormatFloat writes it
    // (no character to escape), without a text made for it.
    template <size_t N>
    void DefinirDinheiro(const char (&nome)[N], const TnField* f)
    {
        const Decimal d = f ? f->AsDecimal() : Decimal(0);
        char16_t buf[Decimal::TamanhoTexto];
        char16_t* const fim = buf + Decimal::TamanhoTexto;
        const char16_t* t = d.textoEm(fim, 2);
        if (!t) {
            Definir(nome, dinheiro(d));
            return;
        }
        char16_t* o = reservar(2 * qsizetype(N - 1) + 5 + (fim - t));
        *o++ = u'<';
        o = copiar(o, nome);
        *o++ = u'>';
        o = std::copy(t, const_cast<const char16_t*>(fim), o);
        *o++ = u'<';
        *o++ = u'/';
        o = copiar(o, nome);
        *o++ = u'>';
        avancar(o);
    }
    void Acrescentar(QLatin1String texto)
    {
        avancar(copiar(reservar(texto.size()), texto.data(), texto.size()));
    }
    void Acrescentar(const QString& texto) { avancar(copiarTexto(reservar(texto.size()), texto)); }
    // Room for `n` characters in all, made at once.
    void Prever(qsizetype n)
    {
        if (m_t.size() < n) crescer(n);
    }
    qsizetype Tamanho() const { return m_n; }
    QString Texto() &&
    {
        m_t.truncate(m_n);
        return std::move(m_t);
    }

private:
    // Whether a document cannot hold `u` (the XML library's rule): a
    // control character other than tab, LF and CR, or U+FFFE, U+FFFF.
    static bool foraDoXml(char16_t u) { return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u >= 0xFFFE; }
    // The text escaped from `o` on; where it ends, or null at a surrogate
    // (nothing of the text kept).
    static char16_t* escapar(char16_t* o, const QString& texto)
    {
        // Every character is itself but the controls other than tab and LF
        // (blanks, CR escaped), the escaped ones (all below 64), U+FFFE,
        // U+FFFF and a surrogate.
        constexpr quint64 kProprios = ~(((quint64(1) << 0x20) - 1) | (quint64(1) << u'&') | (quint64(1) << u'<')
                                        | (quint64(1) << u'>'))
                                      | (quint64(1) << u'\t') | (quint64(1) << u'\n');
        for (const QChar *c = texto.constData(), *fim = c + texto.size(); c < fim; ++c) {
            const char16_t u = c->unicode();
            if (u < 64 ? ((kProprios >> u) & 1) != 0 : !QChar::isSurrogate(u) && u < 0xFFFE) {
                *o++ = u;
                continue;
            }
            switch (u) {
            case u'<': o = copiar(o, "&lt;"); break;
            case u'>': o = copiar(o, "&gt;"); break;
            case u'&': o = copiar(o, "&amp;"); break;
            case u'\r': o = copiar(o, "&#13;"); break;
            default:
                if (foraDoXml(u)) *o++ = u' ';
                else return nullptr;
            }
        }
        return o;
    }
    // Room for `n` more characters after the `m_n` written; where they
    // start. The text is kept as long as its room: what is written is
    // counted by `m_n` (avancar), not by resizing the text each time.
    char16_t* reservar(qsizetype n)
    {
        // The room grows by halves of what is held: copied a few times, not once per element.
        if (m_t.size() < m_n + n) crescer(qMax(m_n + n, m_n + m_n / 2));
        return reinterpret_cast<char16_t*>(m_t.data()) + m_n;
    }
    // The room made exactly `n` long (a text resized past its capacity
    // would take more than asked).
    void crescer(qsizetype n)
    {
        m_t.reserve(n);
        m_t.resize(n);
    }
    // What was written ends at `o`.
    void avancar(const char16_t* o) { m_n = o - reinterpret_cast<const char16_t*>(m_t.constData()); }
    static char16_t* copiar(char16_t* o, const char* s, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i) *o++ = char16_t(uchar(s[i]));
        return o;
    }
    // A literal, its length known here.
    template <size_t N>
    static char16_t* copiar(char16_t* o, const char (&s)[N])
    {
        for (size_t i = 0; i + 1 < N; ++i) *o++ = char16_t(uchar(s[i]));
        return o;
    }
    static char16_t* copiarTexto(char16_t* o, const QString& s)
    {
        const char16_t* c = reinterpret_cast<const char16_t*>(s.constData());
        return std::copy(c, c + s.size(), o);
    }
    template <size_t N, size_t A, size_t D>
    void marca(const char (&nome)[N], const char (&antes)[A], const char (&depois)[D])
    {
        char16_t* o = reservar(qsizetype(A - 1) + qsizetype(N - 1) + qsizetype(D - 1));
        o = copiar(o, antes);
        o = copiar(o, nome);
        avancar(copiar(o, depois));
    }
    // A text with a surrogate: in its UTF-8 form and back (a lone surrogate
    // becomes what that form makes of it).
    void escreverComSubstitutos(const QString& texto)
    {
        const QString t = QString::fromUtf8(texto.toUtf8());
        char16_t* o = reservar(5 * t.size());
        for (const QChar c : t) {
            switch (c.unicode()) {
            case u'<': o = copiar(o, "&lt;", 4); break;
            case u'>': o = copiar(o, "&gt;", 4); break;
            case u'&': o = copiar(o, "&amp;", 5); break;
            case u'\r': o = copiar(o, "&#13;", 5); break;
            default: *o++ = foraDoXml(c.unicode()) ? u' ' : c.unicode();
            }
        }
        avancar(o);
    }

    QString m_t;      // the text written and the room after it
    qsizetype m_n = 0; // characters written
};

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

    // The lot is written as the RPS are read, into one text made room for
    // once; the lot's own elements come from the first RPS.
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

    ds.First();
    const QString numeroLote = textoDe(m.NumeroLote), cnpj = textoDe(m.PrestadorCnpj),
                  inscricao = textoDe(m.PrestadorInscricaoMunicipal);
    const int quantidade = ds.RecordCount();

    // LoteRps names the municipality of the last RPS.
    QString codMunicipio;
    if (quantidade > 0) {
        ds.Last();
        codMunicipio = textoDe(m.PrestadorCodigoRAIS);
    }
    TEscritaMemory x;
    x.Acrescentar(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio xmlns:xs=\""));
    x.Acrescentar(ConfiguracaoServicoNfse(SnChaveMemoryNamespaceLote, QStringLiteral("urn:loterpswsdl")));
    x.Acrescentar(QLatin1String("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><LoteRps codMunicipio=\""));
    x.Acrescentar(codMunicipio.toHtmlEscaped());
    x.Acrescentar(QLatin1String("\" versao=\"1\" Id=\"999999\">"));
    x.Definir("NumeroLote", numeroLote);
    x.Definir("Cnpj", cnpj);
    x.Definir("InscricaoMunicipal", inscricao);
    x.Definir("QuantidadeRps", QString::number(quantidade));

    const QString zero = QStringLiteral("0.00");
    bool lista = false;
    qsizetype inicioRps = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (!lista) x.Abrir("ListaRps");
        lista = true;
        inicioRps = x.Tamanho();
        const QString numero = TextoDeInteiro(m.IdentificacaoRpsNumero->AsInteger());
        x.Abrir("Rps");
        x.AbrirComId("InfRps", numero);
        x.Abrir("IdentificacaoRps");
        x.Definir("Numero", numero);
        x.Definir("Serie", QString());
        x.Definir("Tipo", textoDe(m.IdentificacaoRpsTipo));
        x.Fechar("IdentificacaoRps");
        x.Definir("DataEmissao", DateTimeToDateTimeXML(m.DataEmissao->AsDateTime()));
        x.Definir("NaturezaOperacao", textoDe(m.NaturezaOperacao));
        x.Definir("Status", m.Status->AsBoolean() ? QStringLiteral("1") : QStringLiteral("2"));
        x.Abrir("Servico");
        x.Abrir("Valores");
        x.DefinirDinheiro("ValorServicos", m.ServicoValorServicos);
        x.Definir("ValorDeducoes", zero);
        x.DefinirDinheiro("ValorPis", m.ServicoValorPis);
        x.DefinirDinheiro("ValorCofins", m.ServicoValorCofins);
        x.DefinirDinheiro("ValorInss", m.ServicoValorInss);
        x.DefinirDinheiro("ValorIr", m.ServicoValorIr);
        x.DefinirDinheiro("ValorCsll", m.ServicoValorCsll);
        x.Definir("IssRetido", m.ServicoIssRetido->AsBoolean() ? QStringLiteral("1") : QStringLiteral("2"));
        x.DefinirDinheiro("ValorIss", m.ServicoValorIss);
        x.Definir("OutrasRetencoes", zero);
        x.DefinirDinheiro("Aliquota", m.ServicoAliquota);
        x.Definir("DescontoIncondicionado", zero);
        x.Definir("DescontoCondicionado", zero);
        x.Fechar("Valores");
        x.Definir("CodigoTributacaoMunicipio", textoDe(m.ServicoItemListaServico));
        x.Definir("CodigoCnae", textoDe(m.ServicoCodigoCnae));
        x.Definir("Discriminacao", LimparAcentuacao(textoDe(m.ServicoDiscriminacao)));
        x.Definir("CodigoMunicipio", textoDe(m.ServicoCodigoMunicipio));
        x.Fechar("Servico");
        x.Abrir("Prestador");
        x.Definir("Cnpj", textoDe(m.PrestadorCnpj));
        x.Definir("InscricaoMunicipal", textoDe(m.PrestadorInscricaoMunicipal));
        x.Fechar("Prestador");
        x.Abrir("Tomador");
        x.Abrir("IdentificacaoTomador");
        x.Abrir("CpfCnpj");
        if (m.TomadorInscrFederalTipo->AsInteger() == 2)
            x.Definir("Cnpj", textoDe(m.TomadorInscrFederal));
        else
            x.Definir("Cpf", textoDe(m.TomadorInscrFederal));
        x.Fechar("CpfCnpj");
        x.Fechar("IdentificacaoTomador");
        x.Definir("RazaoSocial", LimparAcentuacao(textoDe(m.TomadorRazaoSocial)));
        x.Abrir("Endereco");
        x.Definir("Endereco", LimparAcentuacao(textoDe(m.TomadorEndereco)));
        x.Definir("Numero", textoDe(m.TomadorEnderecoNumero));
        x.Definir("Complemento", LimparAcentuacao(textoDe(m.TomadorEnderecoComplemento)));
        x.Definir("Bairro", LimparAcentuacao(textoDe(m.TomadorEnderecoBairro)));
        x.Definir("CodigoMunicipio", textoDe(m.TomadorEnderecoCodigoMunicipio));
        x.Definir("Uf", textoDe(m.TomadorEnderecoUf));
        x.Definir("Cep", textoDe(m.TomadorEnderecoCep));
        x.Fechar("Endereco");
        x.Definir("Email", textoDe(m.TomadorEmail));
        x.Definir("Telefone", textoDe(m.TomadorContatoTelefone));
        x.Fechar("Tomador");
        x.Fechar("InfRps");
        x.Fechar("Rps");
        // The lot's room made once, from the size of its first RPS.
        if (ds.RecNo() == 1) x.Prever(x.Tamanho() + (x.Tamanho() - inicioRps) * (quantidade - 1) * 9 / 8 + 64);
    }
    if (lista) x.Fechar("ListaRps");
    x.Acrescentar(QLatin1String("</LoteRps></EnviarLoteRpsEnvio>"));

    TnGeradorLoteResponse r;
    r.LoteGerado = std::move(x).Texto();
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
