#pragma once
// Secrets kept in the database (web-service passwords, certificate passwords,
// tokens and keys of the NFS-e services) are stored enciphered with
// AES-256-GCM under the key of the installation, and shown masked.
//
// The key is 32 random bytes kept outside the database, in a file readable
// by its owner only. The file is named by the environment variable
// TARVO_CHAVE_SEGREDOS, else by the setting "seguranca/arquivoChave", else it
// is "chave_segredos" in the user's data folder. When the file does not
// exist it is created with a new key on first use. Every desktop of one
// database must use the same key file (copy it, or point the setting at a
// shared copy).
#include "nSuiteGlobal.h"
#include <QString>

namespace nSegredo {

// What every view shows in place of a secret.
inline const QString Mascara = QStringLiteral("########");

// Path of the key file (see above).
NSUITE_EXPORT QString ArquivoChave();

// The stored form of a secret: "cifra1:" followed by the nonce, the cipher
// text and the tag in base 64. An empty text stays empty.
NSUITE_EXPORT QString Cifrar(const QString& claro);
// The secret of a stored form; an empty text gives an empty text. Raises
// EnException when the text is not a stored form or the key of this
// installation does not open it (never returns the stored text itself).
NSUITE_EXPORT QString Decifrar(const QString& guardado);
// True when `texto` is a stored form (starts with "cifra1:").
NSUITE_EXPORT bool Cifrado(const QString& texto);

} // namespace nSegredo

// Messages of the key and of a stored secret that cannot be opened.
inline const QString SnChaveSegredosInvalida =
    QStringLiteral("O arquivo da chave dos segredos \"%s\" é inválido: deve conter 64 dígitos hexadecimais.");
inline const QString SnChaveSegredosGravar =
    QStringLiteral("Não foi possível criar o arquivo da chave dos segredos \"%s\".");
inline const QString SnSegredoIlegivel = QStringLiteral(
    "Não foi possível decifrar um valor protegido: a chave dos segredos desta instalação não é a que o cifrou.");
