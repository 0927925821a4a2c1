#pragma once
// NFS-e services of the suite: the office's NFS-e system and configuration,
// the settings text of a configuration and its secrets.
//
// A configuration (CFGNFSE) keeps its secrets enciphered (seguranca/nSegredo.h):
// the web-service password SENHA, the certificate password CERTSENHA and, in
// the settings text CONFIGURACOES (one "Name=value" a line), the values of the
// settings whose names EhConfiguracaoSecreta names. Views show them masked;
// the code that sends them reads them in the clear through TCfgNfse only.
#include "nSuiteGlobal.h"
#include "xml/nXMLDocument.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class IDSAssinador;

// True for the names of the settings whose values are secrets ("Token",
// "TokenApi", "Chave", "hashValidador", "Login", "usuario",
// "UsuarioPrefeitura", "CodigoUsuario", "CPF"), compared ignoring case.
NSUITE_EXPORT bool EhConfiguracaoSecreta(const QString& nome);

// The settings text as stored: the value of each secret setting enciphered.
// A value already enciphered is kept; a value equal to the mask
// (nSegredo::Mascara, as a view showed it) keeps the stored value of the same
// name in `anterior` (the text stored before), or is emptied when it had none.
// Lines keep their order and their separators.
NSUITE_EXPORT QString CifrarConfiguracoes(const QString& texto, const QString& anterior = QString());
// The settings text as every view shows it: the value of each secret setting
// replaced by the mask (empty values stay empty).
NSUITE_EXPORT QString MascararConfiguracoes(const QString& texto);
// A stored secret column (SENHA, CERTSENHA) as views show it.
NSUITE_EXPORT QString MascararSegredo(const QString& guardado);

// An NFS-e issued by a municipality, as an answer reports it (all text).
struct TNFSeGerada {
    QString CodigoEscrit;
    QString NumeroRps;
    QString SerieRps;
    QString Status;  // "1" issued, "2" cancelled (SERVICONOTACOMPLEM.NFSESTATUS)
    QString CodigoVerificacao;
    QString DataEmissao;
    QString DataCancelamento;
    QString NumeroNfse;
    QString CnpjPrestador;
    QString InscricaoMunicipal;
    QString CodigoMunicipio;
    QString CodigoVerificacaoCancelamento;
};
using TNFSeGeradaArray = QList<TNFSeGerada>;

// An NFS-e configuration as the generators, lot queries and cancellers read
// it. Holds the row as stored; the secrets are deciphered only when one of the
// accessors below is asked for them.
class NSUITE_EXPORT TCfgNfse {
public:
    int CodigoCfgNfse = 0;
    QString Descricao;
    // "1" production, "2" homologation (test environment).
    QString TipoAmbiente = QStringLiteral("1");
    // The certificate file of the NFS-e integration API.
    QString CertConteudo;

    // Reads the row of CFGNFSE `codigo`; false when there is none.
    bool Carregar(int codigo);
    bool EhAmbienteHomologacao() const { return TipoAmbiente.trimmed() == QLatin1String("2"); }

    // ---- the secrets in the clear: only for the code that sends them.
    // The web-service password (SENHA).
    QString SenhaWebService() const;
    // The certificate password (CERTSENHA).
    QString SenhaCertificado() const;
    // The value of the setting `nome` of the settings text, looked up ignoring
    // case ("URLEnvio" finds "UrlEnvio="). A secret setting's value
    // (EhConfiguracaoSecreta) comes deciphered and exactly as typed
    // (credentials); any other value comes trimmed (addresses, namespaces).
    //
    // `obrigatorio` is the required flag, the third argument every caller
    // passes:
    //   false: an absent or blank setting gives an empty text;
    //   true:  the setting is required: absent or blank, it raises
    //          EnException naming the setting, the configuration and the menu
    //          "Cadastros \ NFSe \ Configuração de Sistema NFSe" where it is
    //          filled (SnCfgNfseValorObrigatorio).
    QString ExtrairURLDaCfgNfse(const QString& nome, bool obrigatorio) const;
    // Whether the settings text has a line for `nome` (ignoring case), even
    // one with an empty value.
    bool TemConfiguracao(const QString& nome) const;

    // The settings text as stored (secrets enciphered) and as shown (masked).
    const QString& ConfiguracoesGuardadas() const { return m_configuracoes; }
    QString ConfiguracoesExibicao() const { return MascararConfiguracoes(m_configuracoes); }
    // Sets the stored settings text (the secrets of `texto` are enciphered).
    void SetConfiguracoes(const QString& texto) { m_configuracoes = CifrarConfiguracoes(texto); }

private:
    QString m_senha;          // stored form
    QString m_certSenha;      // stored form
    QString m_configuracoes;  // stored form
};

class NSUITE_EXPORT TnUtilNFSE {
public:
    // The office's NFS-e system code (ESCRITORIO.SISTEMANFSE); 0 when the
    // office has none or does not exist.
    static int PegarSistemaNFSeEscritorio(int codigoEscrit);
    // ---- certificate and signing (nfse/nCertificadoNFSe.cpp, xml/nAssinador.h)
    // The certificate of the selected office for signing and sending: an
    // identifier, never the password (nCertificadoNFSe::PegarCertificado).
    static QString PegarCertificado();
    // nAssinador::AssinarXml2 and AssinarTagXML.
    static QString AssinarXml2(const QString& xml, const QString& elemento, const QString& certificado,
                               const QString& pai, const QString& transformacoes);
    static void AssinarTagXML(QString& xml, const QString& tag, const QString& certificado,
                              const QString& transformacoes = QString());
    // The COM signer's stand-in.
    static std::shared_ptr<IDSAssinador> GetCoDSAssinadorInstancia();
    // The NFS-e configuration the office uses (ESCRITORIO.CODIGOCFGNFSE).
    // Raises EnException when the office names none or names one that does
    // not exist.
    static TCfgNfse PegarCfgNfsePorEscrit(int codigoEscrit);
    // TCfgNfse::ExtrairURLDaCfgNfse of `cfg` (`obrigatorio`: the required flag).
    static QString ExtrairURLDaCfgNfse(const TCfgNfse& cfg, const QString& nome, bool obrigatorio)
    {
        return cfg.ExtrairURLDaCfgNfse(nome, obrigatorio);
    }
    // The value of the setting `nome` of the configuration of the office
    // (`obrigatorio`: the required flag of TCfgNfse::ExtrairURLDaCfgNfse).
    static QString VarNfse(const QString& nome, int codigoEscrit, bool obrigatorio)
    {
        return PegarCfgNfsePorEscrit(codigoEscrit).ExtrairURLDaCfgNfse(nome, obrigatorio);
    }

    // ---- reading answers and writing files (framework/xml underneath)
    // The first element named `nome` at or below `no` (TnXmlUtils::PegarNodePorNome).
    static TnXmlNode PegarNodePorNome(const TnXmlNode& no, const QString& nome);
    // xsd:dateTime text and back (framework/xml/nXmlConversores.h).
    static QDateTime DateTimeXMLToDateTime(const QString& texto);
    static QString DateTimeToDateTimeXML(const QDateTime& valor);
    // The document an escaped text carries (TWexlaUtils::ConverterTextoParaXML).
    static QString ConverterTextoParaXML(const QString& texto);
    // Writes `texto` to `arquivo` in the encoding its XML declaration names:
    // UTF-8 (no byte-order mark) for a text that declares UTF-8 or nothing,
    // ISO-8859-1 for one that declares it, and so on
    // (framework/xml/nArquivoXml.h). The folder is created when missing.
    static void SalvarArquivoComoUTF8(const QString& texto, const QString& arquivo);

    // ---- texts of answers
    // The description of an ABRASF lot situation: "1" "Lote ainda não
    // recebido", "2" "Lote ainda não processado", "3" "Lote processado com
    // erros", "4" "Lote processado com sucesso"; empty for any other value.
    static QString GetDescricaoSituacaoLote(const QString& situacao);
    // One line describing an issued NFS-e: "NFSe nº <NumeroNfse>", then the
    // parts that are filled, each after ", ": "RPS nº <NumeroRps>" (with
    // " série <SerieRps>" when it has one), "código de verificação
    // <CodigoVerificacao>", "emitida em <DataEmissao>", "cancelada em
    // <DataCancelamento>".
    static QString MontarDescrNFSe(const TNFSeGerada& nfse);
    // The text of one ABRASF return message (a MensagemRetorno element, or an
    // element laid out like one): its code ("Codigo", or "CodigoErro"),
    // " - " and its text ("Mensagem", or "MensagemErro" / "Descricao"), then
    // " - " and "Correcao" when the message has one; children looked up by
    // local name. A message without these children gives the texts of its
    // child elements that are not blank, joined by " - ".
    static QString MontarMensagemRetornoPadraoAbrasf(const TnXmlNode& mensagem);
};

inline const QString SnCfgNfseValorObrigatorio = QStringLiteral(
    "O valor \"%s\" não está informado na configuração de sistema NFSe %s - %s. "
    "Informe-o em Cadastros \\ NFSe \\ Configuração de Sistema NFSe.");

inline const QString SnEscritorioSemCfgNfse =
    QStringLiteral("O escritório %s não está vinculado a uma configuração de sistema NFSe (Cadastro de Escritórios).");
inline const QString SnCfgNfseInexistente =
    QStringLiteral("A configuração de sistema NFSe %s do escritório %s não existe.");

// ---- the NFS-e systems an office can be linked to
struct TnSistemaNFSeInfo {
    int Codigo;
    const char* Nome;
};
// The codes that have a generation, a lot query or a canceller, with the
// provider or municipality each stands for, in code order.
NSUITE_EXPORT const QList<TnSistemaNFSeInfo>& SistemasNFSe();
// The value list of the office's NFS-e system: "Nenhum=0" and then
// "<code> - <name>=<code>" for each of SistemasNFSe().
NSUITE_EXPORT QStringList NomesValoresSistemaNFSe();
