#pragma once
// Test process of the VHSys integration API: runs one command chosen by
// "ptipoteste" and shows its outcome.
//
//   1  log in;
//   2  register the test certificate;
//   3  build a company update, a certificate and a login request, send none
//      and show "Não";
//   4  register the certificate of office 1's NFS-e configuration: shows the
//      success flag and the error text only;
//   5  look the test municipality up and show its id.
//
// The test account's user, keys, bearer credentials and certificate are
// settings (nfse/servicos/VHSys/teste/..., the secret ones stored enciphered
// through seguranca/nSegredo.h); none is built in, and each is masked in
// every log. The menu entry exists only while a file "habilitar.vhsys" is in
// the current working directory.
#include "registration/nDMPowerParam.h"

inline const QString SnChaveVHSysTesteUsuario = QStringLiteral("VHSys/teste/usuario");
inline const QString SnChaveVHSysTesteSenha = QStringLiteral("VHSys/teste/senha");
inline const QString SnChaveVHSysTesteSecretKey = QStringLiteral("VHSys/teste/secretKey");
inline const QString SnChaveVHSysTesteConsumerId = QStringLiteral("VHSys/teste/consumerId");
// The bearer credential of the municipality query and of test 4.
inline const QString SnChaveVHSysTesteAutorizacao = QStringLiteral("VHSys/teste/autorizacao");
// The bearer credential of the certificate registration and company update.
inline const QString SnChaveVHSysTesteAutorizacaoCertificado = QStringLiteral("VHSys/teste/autorizacaoCertificado");
inline const QString SnChaveVHSysTesteCertificado = QStringLiteral("VHSys/teste/certificado");
inline const QString SnChaveVHSysTesteSenhaCertificado = QStringLiteral("VHSys/teste/senhaCertificado");
inline const QString SnArquivoHabilitarVHSys = QStringLiteral("habilitar.vhsys");
inline const QString SnVHSysTesteMunicipio = QStringLiteral("4313300");

class TTarvoDPTesteVHSys : public TnDMPowerParam {
public:
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    void Executar() override;
};
