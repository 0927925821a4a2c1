/*
 * Reads and rewrites settings texts of "name=value" lines, loads NFS-e configurations and office
 * links from the database, and composes Portuguese texts from NFS-e answers. The settings
 * functions share one path: linhas splits the text, transformarSecretos changes the values of
 * secret names, and juntar puts the lines back with their own endings. TCfgNfse keeps its two
 * passwords and the settings text in stored form after Carregar, and its accessors decipher on
 * request. An office reaches its configuration through PegarCfgNfsePorEscrit, which raises
 * EnException instead of returning an unloaded object. The system lists at the end are derived
 * from TnSistemasNfse::Tabela.
 */
#include "nfse/nUtilNFSE.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "seguranca/nSegredo.h"
#include "campos/CFGNFSE.h"
#include "campos/ESCRITORIO.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "xml/nArquivoXml.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"
#include <functional>
#include <optional>

namespace {

// A name added here is enciphered on the next CifrarConfiguracoes and masked at once in views.
// Values still stored in the clear under it stay readable, because ExtrairURLDaCfgNfse deciphers
// only what nSegredo recognises as enciphered.
const QStringList& nomesSecretos()
{
    static const QStringList nomes{QStringLiteral("Token"),         QStringLiteral("TokenApi"),
                                   QStringLiteral("Chave"),         QStringLiteral("hashValidador"),
                                   QStringLiteral("Login"),         QStringLiteral("usuario"),
                                   QStringLiteral("UsuarioPrefeitura"), QStringLiteral("CodigoUsuario"),
                                   QStringLiteral("CPF")};
    return nomes;
}

// One line of a settings text: the name, the value and what ended the line.
struct TLinha {
    QString texto;   // without its end
    QString fim;     // "\r\n", "\n" or "" (last line)
    // The first "=" separates name from value, so a value may itself contain "=", as "Url=x?a=1"
    // gives "x?a=1". A line without one gives -1 and is no setting.
    qsizetype igual() const { return texto.indexOf(u'='); }
    QString nome() const { const auto p = igual(); return p < 0 ? QString() : texto.left(p).trimmed(); }
    // Not trimmed: blanks around a credential belong to it, and callers that want trimmed text do
    // it themselves.
    QString valor() const { const auto p = igual(); return p < 0 ? QString() : texto.mid(p + 1); }
    // Needs a line with "=". Without one, igual() is -1, left(0) is empty and the whole line would
    // be replaced by the value.
    void setValor(const QString& v) { texto = texto.left(igual() + 1) + v; }
};

// Splits without losing anything, so that juntar(linhas(t)) gives t again. "A=1\r\nB=2" becomes
// "A=1" ending in "\r\n" and "B=2" ending in "". A text that ends in a line break gets no extra
// empty line, and an empty text gives an empty list.
QList<TLinha> linhas(const QString& texto)
{
    QList<TLinha> r;
    qsizetype ini = 0;
    while (ini < texto.size()) {
        const qsizetype nl = texto.indexOf(u'\n', ini);
        if (nl < 0) {
            r.append({texto.mid(ini), QString()});
            break;
        }
        // The test nl > ini keeps an empty line from looking at the character before it, which
        // belongs to the previous line or, at the start of the text, does not exist.
        const bool cr = nl > ini && texto.at(nl - 1) == u'\r';
        r.append({texto.mid(ini, nl - ini - (cr ? 1 : 0)), cr ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        ini = nl + 1;
    }
    return r;
}

QString juntar(const QList<TLinha>& ls)
{
    QString r;
    for (const TLinha& l : ls) r += l.texto + l.fim;
    return r;
}

// The value of `nome` in a settings text (ignoring case); null when absent.
std::optional<QString> linhaDe(const QString& texto, const QString& nome)
{
    // When a name is repeated, the first line with it wins.
    for (const TLinha& l : linhas(texto))
        if (l.igual() >= 0 && l.nome().compare(nome.trimmed(), Qt::CaseInsensitive) == 0) return l.valor();
    return std::nullopt;
}

// Absent and empty look the same here; linhaDe is the one to use when the difference matters.
QString valorDe(const QString& texto, const QString& nome) { return linhaDe(texto, nome).value_or(QString()); }

// Runs `f` on the secret lines and stores what it returns as the new value. Other lines, including
// those without "=", pass through untouched.
QString transformarSecretos(const QString& texto, const std::function<QString(const TLinha&)>& f)
{
    QList<TLinha> ls = linhas(texto);
    for (TLinha& l : ls)
        if (l.igual() >= 0 && EhConfiguracaoSecreta(l.nome())) l.setValor(f(l));
    return juntar(ls);
}

} // namespace

bool EhConfiguracaoSecreta(const QString& nome)
{
    const QString n = nome.trimmed();
    for (const QString& s : nomesSecretos())
        if (s.compare(n, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString CifrarConfiguracoes(const QString& texto, const QString& anterior)
{
    return transformarSecretos(texto, [&anterior](const TLinha& l) {
        const QString v = l.valor();
        if (v.isEmpty() || nSegredo::Cifrado(v)) return v;
        // The mask must be recognised before the general case below, or the mask itself would be
        // enciphered and replace the real credential. The stored value is looked up by name, so
        // lines may have been reordered in the view. One found still in the clear is enciphered
        // now.
        if (v == nSegredo::Mascara) {
            const QString antes = valorDe(anterior, l.nome());
            return nSegredo::Cifrado(antes) ? antes : nSegredo::Cifrar(antes);
        }
        return nSegredo::Cifrar(v);
    });
}

QString MascararConfiguracoes(const QString& texto)
{
    // The mask is the same whatever the value, enciphered or not, and CifrarConfiguracoes relies
    // on getting exactly this text back to recognise an unedited secret.
    return transformarSecretos(texto, [](const TLinha& l) {
        return l.valor().isEmpty() ? QString() : nSegredo::Mascara;
    });
}

QString MascararSegredo(const QString& guardado)
{
    return guardado.isEmpty() ? QString() : nSegredo::Mascara;
}

// ------------------------------------------------------------------ TCfgNfse

bool TCfgNfse::Carregar(int codigo)
{
    namespace C = campos::CFGNFSE;
    // The values come back as a list in the order of the columns named here, and the indexes 0 to
    // 5 below depend on it: a column added or moved must be matched there.
    const QVariant v = PegarValorCampo(C::Tabela,
                                       QStringList{C::DESCRICAO, C::TIPOAMBIENTE, C::SENHA, C::CONFIGURACOES,
                                                   C::CERTCONTEUDO, C::CERTSENHA}.join(u','),
                                       TnCondicao(C::CODIGOCFGNFSE + QStringLiteral(" = ?"), {codigo}));
    // Returns before any assignment, so a failed load leaves the object as it was.
    if (v.isNull()) return false;
    const QVariantList l = v.toList();
    CodigoCfgNfse = codigo;
    Descricao = l.value(0).toString();
    TipoAmbiente = l.value(1).toString();
    m_senha = l.value(2).toString();
    m_configuracoes = l.value(3).toString();
    CertConteudo = l.value(4).toString();
    m_certSenha = l.value(5).toString();
    return true;
}

// Deciphers on each call; the clear text is not kept in the object.
QString TCfgNfse::SenhaWebService() const { return nSegredo::Decifrar(m_senha); }
QString TCfgNfse::SenhaCertificado() const { return nSegredo::Decifrar(m_certSenha); }

QString TCfgNfse::ExtrairURLDaCfgNfse(const QString& nome, bool obrigatorio) const
{
    QString v = valorDe(m_configuracoes, nome);
    const bool secreta = EhConfiguracaoSecreta(nome);
    // A secret that is not enciphered is returned as stored.
    if (secreta && nSegredo::Cifrado(v)) v = nSegredo::Decifrar(v);
    // Tested after deciphering, so a secret whose clear text is blank also counts as missing. The
    // message carries the setting's name and the configuration, not the value.
    if (obrigatorio && v.trimmed().isEmpty())
        throw EnException(FormatarTexto(SnCfgNfseValorObrigatorio,
                                        {nome.trimmed(), QString::number(CodigoCfgNfse), Descricao}));
    return secreta ? v : v.trimmed();
}

bool TCfgNfse::TemConfiguracao(const QString& nome) const { return linhaDe(m_configuracoes, nome).has_value(); }

// ------------------------------------------------------------------ TnUtilNFSE

int TnUtilNFSE::PegarSistemaNFSeEscritorio(int codigoEscrit)
{
    namespace E = campos::ESCRITORIO;
    return VarToIntDef(PegarValorCampo(E::Tabela, E::SISTEMANFSE,
                                       TnCondicao(E::CODIGOESCRIT + QStringLiteral(" = ?"), {codigoEscrit})),
                       0);
}

TCfgNfse TnUtilNFSE::PegarCfgNfsePorEscrit(int codigoEscrit)
{
    namespace E = campos::ESCRITORIO;
    const QVariant cod = PegarValorCampo(E::Tabela, E::CODIGOCFGNFSE,
                                         TnCondicao(E::CODIGOESCRIT + QStringLiteral(" = ?"), {codigoEscrit}));
    // A null, zero or negative code means the office has no link, which is reported apart from a
    // link to a configuration that does not exist.
    if (cod.isNull() || VarToIntDef(cod, 0) <= 0)
        throw EnException(FormatarTexto(SnEscritorioSemCfgNfse, {QString::number(codigoEscrit)}));
    TCfgNfse cfg;
    if (!cfg.Carregar(VarToIntDef(cod, 0)))
        throw EnException(FormatarTexto(SnCfgNfseInexistente, {cod.toString(), QString::number(codigoEscrit)}));
    return cfg;
}

TnXmlNode TnUtilNFSE::PegarNodePorNome(const TnXmlNode& no, const QString& nome)
{
    return TnXmlUtils::PegarNodePorNome(no, nome);
}

// The "::" picks the free function; without it the name would resolve to this member, which would
// call itself without end.
QDateTime TnUtilNFSE::DateTimeXMLToDateTime(const QString& texto) { return ::DateTimeXMLToDateTime(texto); }
QString TnUtilNFSE::DateTimeToDateTimeXML(const QDateTime& valor) { return ::DateTimeToDateTimeXML(valor); }
QString TnUtilNFSE::ConverterTextoParaXML(const QString& texto) { return TWexlaUtils::ConverterTextoParaXML(texto); }

void TnUtilNFSE::SalvarArquivoComoUTF8(const QString& texto, const QString& arquivo)
{
    GravarTextoNaCodificacaoDeclarada(texto, arquivo);
}

QString TnUtilNFSE::GetDescricaoSituacaoLote(const QString& situacao)
{
    // Compared as text after trimming, so " 4 " is found but "04" gives an empty description.
    const QString s = situacao.trimmed();
    if (s == QLatin1String("1")) return QStringLiteral("Lote ainda não recebido");
    if (s == QLatin1String("2")) return QStringLiteral("Lote ainda não processado");
    if (s == QLatin1String("3")) return QStringLiteral("Lote processado com erros");
    if (s == QLatin1String("4")) return QStringLiteral("Lote processado com sucesso");
    return QString();
}

QString TnUtilNFSE::MontarDescrNFSe(const TNFSeGerada& nfse)
{
    // The number opens the line even when blank, while later parts appear only when filled. Number
    // 15 with RPS 7 of series A gives "NFSe nº 15, RPS nº 7 série A"; a series without an RPS
    // number is left out.
    QStringList partes{QStringLiteral("NFSe nº ") + nfse.NumeroNfse.trimmed()};
    if (!nfse.NumeroRps.trimmed().isEmpty()) {
        QString rps = QStringLiteral("RPS nº ") + nfse.NumeroRps.trimmed();
        if (!nfse.SerieRps.trimmed().isEmpty()) rps += QStringLiteral(" série ") + nfse.SerieRps.trimmed();
        partes << rps;
    }
    if (!nfse.CodigoVerificacao.trimmed().isEmpty())
        partes << QStringLiteral("código de verificação ") + nfse.CodigoVerificacao.trimmed();
    if (!nfse.DataEmissao.trimmed().isEmpty()) partes << QStringLiteral("emitida em ") + nfse.DataEmissao.trimmed();
    if (!nfse.DataCancelamento.trimmed().isEmpty())
        partes << QStringLiteral("cancelada em ") + nfse.DataCancelamento.trimmed();
    return partes.join(QStringLiteral(", "));
}

QString TnUtilNFSE::MontarMensagemRetornoPadraoAbrasf(const TnXmlNode& mensagem)
{
    if (!mensagem) return QString();
    auto filho = [&mensagem](std::initializer_list<const char*> nomes) {
        // The names are the outer loop, so their order sets the preference, not the order of the
        // children in the message. The first child found ends the search even when its text is
        // blank.
        for (const char* n : nomes)
            for (const TnXmlNode& c : mensagem.ChildNodes())
                if (c.LocalName() == QLatin1String(n)) return c.Text().trimmed();
        return QString();
    };
    const QString codigo = filho({"Codigo", "CodigoErro"});
    const QString texto = filho({"Mensagem", "MensagemErro", "Descricao"});
    const QString correcao = filho({"Correcao"});
    QStringList partes;
    if (!codigo.isEmpty() || !texto.isEmpty()) {
        // Both are added even if one is empty, so the separator still shows which is which: a text
        // without code reads " - text".
        partes << codigo << texto;
        if (!correcao.isEmpty()) partes << correcao;
    } else {
        // Also reached when the message has just a correction, which then comes out as plain text.
        for (const TnXmlNode& c : mensagem.ChildNodes())
            if (!c.Text().trimmed().isEmpty()) partes << c.Text().trimmed();
    }
    return partes.join(QStringLiteral(" - "));
}

// ------------------------------------------------------------------ systems

const QList<TnSistemaNFSeInfo>& SistemasNFSe()
{
    // Built once, on the first call. Only the pointers to the names are held, so those texts must
    // last as long as the program.
    static const QList<TnSistemaNFSeInfo> lista = [] {
        QList<TnSistemaNFSeInfo> l;
        for (const TnEntradaSistemaNfse& e : TnSistemasNfse::Tabela()) l.append({e.Codigo, e.Nome});
        return l;
    }();
    return lista;
}

QStringList NomesValoresSistemaNFSe()
{
    QStringList r{QStringLiteral("Nenhum=0")};
    for (const TnSistemaNFSeInfo& s : SistemasNFSe())
        r << QStringLiteral("%1 - %2=%1").arg(s.Codigo).arg(QString::fromUtf8(s.Nome));
    return r;
}
