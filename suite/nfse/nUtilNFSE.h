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
    // case ("URLEnvio" finds "UrlEnvio="); a secret setting's value comes
    // deciphered. `semAjuste` false: the value trimmed (addresses); true: the
    // value exactly as typed (credentials). Empty when the setting is absent.
    QString ExtrairURLDaCfgNfse(const QString& nome, bool semAjuste) const;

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
    // TCfgNfse::ExtrairURLDaCfgNfse of `cfg`.
    static QString ExtrairURLDaCfgNfse(const TCfgNfse& cfg, const QString& nome, bool semAjuste)
    {
        return cfg.ExtrairURLDaCfgNfse(nome, semAjuste);
    }
    // The value of the setting `nome` of the configuration of the office.
    static QString VarNfse(const QString& nome, int codigoEscrit, bool semAjuste)
    {
        return PegarCfgNfsePorEscrit(codigoEscrit).ExtrairURLDaCfgNfse(nome, semAjuste);
    }
};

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
