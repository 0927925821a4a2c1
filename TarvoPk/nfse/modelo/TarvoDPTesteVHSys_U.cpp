/*
 * Runs one manual check of the VHSys API per execution and shows the outcome in a dialog.
 * GerarPrincAction decides whether the action is offered at all, and Executar picks the check by
 * the parameter ptipoteste. The helpers in the unnamed namespace turn the stored test credentials
 * into requests, so the checks that need the same request share one definition. Check 4 is the
 * exception, as it mixes those credentials with an office's own certificate.
 */
#include "nfse/modelo/TarvoDPTesteVHSys_U.h"
#include "nfse/modelo/TarvoNfseVHSysComandos_U.h"
#include "nfse/nUtilNFSE.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include <QDir>
#include <QFileInfo>

N_REGISTRAR_CLASSE(TTarvoDPTesteVHSys);

namespace {

QString tvCredencial(const QString& chave) { return vhsys::TnSincronizadorEmpresa::Credencial(chave); }

vhsys::TnWSLoginRequest tvLogin()
{
    // Filled by position, so the order must stay that of the structure's members: user, password,
    // secret key.
    return {tvCredencial(SnChaveVHSysTesteUsuario), tvCredencial(SnChaveVHSysTesteSenha), tvCredencial(SnChaveVHSysTesteSecretKey)};
}

// Used by tests 2 and 3. Test 4 fills its own request, because its certificate and password come
// from an office's configuration.
vhsys::TnWSCadastroCertificadoRequest tvCertificado()
{
    vhsys::TnWSCadastroCertificadoRequest r;
    r.Base64 = tvCredencial(SnChaveVHSysTesteCertificado);
    r.Senha = tvCredencial(SnChaveVHSysTesteSenhaCertificado);
    r.ConsumerId = tvCredencial(SnChaveVHSysTesteConsumerId);
    r.SecretKey = tvCredencial(SnChaveVHSysTesteSecretKey);
    r.Authorization = tvCredencial(SnChaveVHSysTesteAutorizacaoCertificado);
    return r;
}

} // namespace

// Without the marker file the base method is not called, so this class adds no action to the list.
// isFile also turns down a folder of that name.
void TTarvoDPTesteVHSys::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    // The working directory, not the program's folder.
    if (QFileInfo(QDir::current().filePath(SnArquivoHabilitarVHSys)).isFile())
        TnDMPowerParam::GerarPrincAction(lista, handler, modulos);
}

void TTarvoDPTesteVHSys::Executar()
{
    TnDMPowerParam::Executar();
    switch (Param(QStringLiteral("ptipoteste")).GetAsInteger()) {
    case 1: {
        const vhsys::TnWSLoginRequest q = tvLogin();
        const vhsys::TnWSLoginResponse r = vhsys::TnWSLogin::New()->Exec(q.Login, q.Password, q.SecretKey);
        nShowMessage(r.Sucesso ? QStringLiteral("sim  ") + r.Token : QStringLiteral("nao: ") + r.Erro);
        break;
    }
    case 2: {
        const vhsys::TnWSCadastroCertificadoResponse r = vhsys::TnWSCadastroCertificado::New()->Exec(tvCertificado());
        nShowMessage(r.Sucesso ? QStringLiteral("Sim") : r.Erro);
        break;
    }
    case 3: {
        // Building these requests still reads their settings, although nothing is sent.
        vhsys::TnWSAtualizacaoEmpresaRequest empresa;
        empresa.Authorization = tvCredencial(SnChaveVHSysTesteAutorizacaoCertificado);
        const vhsys::TnWSCadastroCertificadoRequest certificado = tvCertificado();
        const vhsys::TnWSLoginRequest login = tvLogin();
        // The three objects are not used further; the macro keeps the compiler from warning about
        // them.
        Q_UNUSED(empresa);
        Q_UNUSED(certificado);
        Q_UNUSED(login);
        nShowMessage(QStringLiteral("Não"));
        break;
    }
    case 4: {
        // The certificate and its password are those of office 1, while the consumer id and keys
        // remain the test account's. The bearer credential also differs from the one tvCertificado
        // uses.
        const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(1);
        vhsys::TnWSCadastroCertificadoRequest q;
        q.Base64 = cfg.CertConteudo;
        q.Senha = cfg.SenhaCertificado();
        q.Authorization = tvCredencial(SnChaveVHSysTesteAutorizacao);
        q.ConsumerId = tvCredencial(SnChaveVHSysTesteConsumerId);
        q.SecretKey = tvCredencial(SnChaveVHSysTesteSecretKey);
        const vhsys::TnWSCadastroCertificadoResponse r = vhsys::TnWSCadastroCertificado::New()->Exec(q);
        // The configuration's certificate and its secret are never shown.
        nShowMessage((r.Sucesso ? QStringLiteral("True") : QStringLiteral("False")) + QStringLiteral("\r\n") + r.Erro);
        break;
    }
    case 5: {
        const vhsys::TnMunicipioResponse r =
            vhsys::TnWSConsultadorMunicipio::New()->GetId(SnVHSysTesteMunicipio, tvCredencial(SnChaveVHSysTesteAutorizacao));
        if (r.Sucesso) nShowMessage(r.ID);
        break;
    }
    // A value outside 1 to 5 does nothing and shows no message.
    default:
        break;
    }
}
