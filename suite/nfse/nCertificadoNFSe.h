#pragma once
// The A1 certificate an office signs and sends its NFS-e with.
//
// The NFS-e systems 40, 156, 159 and 160 take it from the office's NFS-e
// configuration (CFGNFSE: CERTCONTEUDO, the PKCS#12 file, and CERTSENHA);
// every other system from the office's own setting (CERTIFICADOESCRIT: the
// file and its password). Both passwords are stored enciphered
// (seguranca/nSegredo.h) and deciphered only when the signer or the sender
// opens the certificate (xml/nCertificadoA1.h, CertificadoPorIdentificador),
// never by the code that chooses one: what is passed around is an
// identifier, "A1:CFGNFSE:<configuration>" or "A1:ESCRIT:<office>".
//
// The suite registers the resolvers of both identifiers, and the certificate
// choice of the COM signer's stand-in, when it loads.
#include "nSuiteGlobal.h"
#include <QString>

namespace nCertificadoNFSe {

// The systems whose configuration names the certificate.
NSUITE_EXPORT bool SistemaComCertificadoNaCfg(int sistemaNFSe);

// The identifier of the certificate the office names (its configuration's for
// the systems above, its own setting for the others); empty when it names
// none.
NSUITE_EXPORT QString CertificadoDoEscritorio(int codigoEscrit);

// Stores the office's own setting: the file and the password, enciphered. An
// empty `arquivo` removes the setting.
NSUITE_EXPORT void GravarCertificadoEscritorio(int codigoEscrit, const QString& arquivo, const QString& senha);

// The certificate for signing and sending: the one the office names; when it
// names none, the user chooses, through the dialogs, among the certificates
// stored for the offices and configurations (the choice is kept for the
// office until the program ends). Raises EnException when there is nothing to
// choose from or the user chooses nothing.
NSUITE_EXPORT QString PegarCertificado(int codigoEscrit);

// The office of the current selection ("CodigoEscrit"); 0 when none.
NSUITE_EXPORT int EscritorioSelecionado();

// Forgets the choices kept by PegarCertificado (tests; a new login).
NSUITE_EXPORT void EsquecerEscolhas();

} // namespace nCertificadoNFSe

inline const QString SnNenhumCertificadoCadastrado = QStringLiteral(
    "Nenhum certificado digital A1 está cadastrado: informe o arquivo do certificado e a senha do escritório %1.");
inline const QString SnNenhumCertificadoEscolhido = QStringLiteral("Nenhum certificado digital foi escolhido.");
inline const QString SnTituloEscolhaCertificado = QStringLiteral("Certificado digital do escritório %1");
inline const QString SnCfgSemCertificado =
    QStringLiteral("A configuração de sistema NFSe %1 não informa o arquivo do certificado digital.");
inline const QString SnEscritorioSemCertificado =
    QStringLiteral("O escritório %1 não tem certificado digital A1 cadastrado.");
