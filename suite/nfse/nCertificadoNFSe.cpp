/*
 * Chooses, stores and opens the A1 certificate for an office's NFS-e. Choosing yields only an
 * identifier, a prefix followed by a database code; the resolvers registered at load turn it back
 * into a path and a stored password, and abrir opens the file or returns the copy it kept. Opened
 * certificates and the user's choices live in one state under one mutex. The signing wrappers at
 * the end hand their arguments to nAssinador unchanged.
 */
#include "nfse/nCertificadoNFSe.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "seguranca/nSegredo.h"
#include "campos/CERTIFICADOESCRIT.h"
#include "campos/CFGNFSE.h"
#include "campos/ESCRITORIO.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "xml/nAssinador.h"
#include "xml/nCertificadoA1.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlQuery>

namespace {

namespace CE = campos::CERTIFICADOESCRIT;
namespace CF = campos::CFGNFSE;
namespace ES = campos::ESCRITORIO;

// These prefixes must stay defined above g_resolvedoresRegistrados: objects of one source file are
// initialised in order of definition, and the registration reads them.
const QString PrefixoCfg = QStringLiteral("A1:CFGNFSE:");
const QString PrefixoEscrit = QStringLiteral("A1:ESCRIT:");

// ---- certificates opened, kept while their file and stored password stay
// the same (a signature of every RPS of a lot opens the file once).
struct TnAberto {
    QString arquivo;
    QString senhaGuardada;
    QDateTime modificado;
    qint64 tamanho = -1;
    TnCertificadoA1 cert;
};

// One mutex guards both maps; it is not recursive, so code holding it must not call another
// function here that locks it.
struct TnEstadoCertificados {
    QMutex trava;
    QHash<QString, TnAberto> abertos;
    QHash<int, QString> escolhas;   // office -> identifier chosen in this run
};

// A function-local static is built on first use, so the state is ready even when reached during
// the loading of the suite.
TnEstadoCertificados& estadoCert()
{
    static TnEstadoCertificados e;
    return e;
}

// The certificate of `arquivo` with the password stored as `senhaGuardada`,
// deciphered here, only when the file has to be opened.
TnCertificadoA1 abrir(const QString& id, const QString& arquivo, const QString& senhaGuardada)
{
    // A hit needs the same path, the same stored password text and an existing file of unchanged
    // time and size. Comparing the password in its stored form means a hit deciphers nothing. A
    // file rewritten from 4000 to 4100 bytes misses and is opened again.
    const QFileInfo fi(arquivo);
    TnEstadoCertificados& e = estadoCert();
    {
        QMutexLocker l(&e.trava);
        const auto it = e.abertos.constFind(id);
        if (it != e.abertos.constEnd() && it->arquivo == arquivo && it->senhaGuardada == senhaGuardada &&
            fi.exists() && it->modificado == fi.lastModified() && it->tamanho == fi.size())
            return it->cert;
    }
    // Opened outside the lock, so a slow file does not hold up other threads. Two threads may both
    // miss and open it; the later insert simply replaces the entry for that identifier.
    const TnCertificadoA1 cert = TnCertificadoA1::AbrirArquivo(arquivo, nSegredo::Decifrar(senhaGuardada));
    QMutexLocker l(&e.trava);
    e.abertos.insert(id, TnAberto{arquivo, senhaGuardada, fi.lastModified(), fi.size(), cert});
    return cert;
}

// Cuts off as many characters as the prefix has, without comparing them, so the caller must pass
// the prefix that matches. With "A1:CFGNFSE:12" the first 11 go and 12 is returned; "A1:CFGNFSE:0"
// or a non-numeric rest raises EnCertificado.
int codigoDe(const QString& id, const QString& prefixo)
{
    bool ok = false;
    const int n = id.mid(prefixo.size()).trimmed().toInt(&ok);
    if (!ok || n <= 0)
        throw EnCertificado(id, QStringLiteral("O certificado digital \"%1\" não é conhecido: escolha novamente o "
                                               "certificado.").arg(id));
    return n;
}

TnCertificadoA1 resolverCfg(const QString& id)
{
    const int cod = codigoDe(id, PrefixoCfg);
    const QVariant v = PegarValorCampo(CF::Tabela, CF::CERTCONTEUDO + u',' + CF::CERTSENHA,
                                       TnCondicao(CF::CODIGOCFGNFSE + QStringLiteral(" = ?"), {cod}));
    // The two columns arrive as a list in the order requested: path, then stored password. value()
    // yields an empty variant past the end, so a missing result ends in the exception below and
    // not in an invalid index.
    const QVariantList l = v.toList();
    const QString arquivo = l.value(0).toString().trimmed();
    if (v.isNull() || arquivo.isEmpty())
        throw EnCertificado(id, SnCfgSemCertificado.arg(cod));
    return abrir(id, arquivo, l.value(1).toString());
}

// Works like resolverCfg, but the code in the identifier is the office's and the row comes from
// CERTIFICADOESCRIT.
TnCertificadoA1 resolverEscrit(const QString& id)
{
    const int cod = codigoDe(id, PrefixoEscrit);
    const QVariant v = PegarValorCampo(CE::Tabela, CE::ARQUIVOCERTIFICADO + u',' + CE::SENHACERTIFICADO,
                                       TnCondicao(CE::CODIGOESCRIT + QStringLiteral(" = ?"), {cod}));
    const QVariantList l = v.toList();
    const QString arquivo = l.value(0).toString().trimmed();
    if (v.isNull() || arquivo.isEmpty())
        throw EnCertificado(id, SnEscritorioSemCertificado.arg(cod));
    return abrir(id, arquivo, l.value(1).toString());
}

// Turns an EnException, such as the one raised when the user cancels the choice, into an empty
// identifier. Exceptions of other types still pass through.
QString escolhaDoAssinadorCom()
{
    try {
        return nCertificadoNFSe::PegarCertificado(nCertificadoNFSe::EscritorioSelecionado());
    } catch (const EnException&) {
        return QString();
    }
}

// Registered when the suite loads.
[[maybe_unused]] const bool g_resolvedoresRegistrados = [] {
    RegistrarResolvedorCertificado(PrefixoCfg, resolverCfg);
    RegistrarResolvedorCertificado(PrefixoEscrit, resolverEscrit);
    SetEscolhaCertificadoAssinador(escolhaDoAssinadorCom);
    return true;
}();

} // namespace

bool nCertificadoNFSe::SistemaComCertificadoNaCfg(int sistemaNFSe)
{
    return TnSistemasNfse::Sistema(sistemaNFSe).CertificadoDaPropriaCfg;
}

QString nCertificadoNFSe::CertificadoDoEscritorio(int codigoEscrit)
{
    if (codigoEscrit <= 0)
        return QString();
    // The office's system decides which table counts, with no fallback between them. If the system
    // uses the configuration and office 7 points to configuration 3 with a file, the result is
    // "A1:CFGNFSE:3"; if that file is blank the result is empty, even when office 7 has its own
    // setting. For other systems it would be "A1:ESCRIT:7".
    if (SistemaComCertificadoNaCfg(TnUtilNFSE::PegarSistemaNFSeEscritorio(codigoEscrit))) {
        const int cfg = VarToIntDef(PegarValorCampo(ES::Tabela, ES::CODIGOCFGNFSE,
                                                    TnCondicao(ES::CODIGOESCRIT + QStringLiteral(" = ?"), {codigoEscrit})),
                                    0);
        if (cfg > 0 && !PegarValorCampo(CF::Tabela, CF::CERTCONTEUDO,
                                        TnCondicao(CF::CODIGOCFGNFSE + QStringLiteral(" = ?"), {cfg}))
                            .toString()
                            .trimmed()
                            .isEmpty())
            return PrefixoCfg + QString::number(cfg);
        return QString();
    }
    if (!PegarValorCampo(CE::Tabela, CE::ARQUIVOCERTIFICADO,
                         TnCondicao(CE::CODIGOESCRIT + QStringLiteral(" = ?"), {codigoEscrit}))
             .toString()
             .trimmed()
             .isEmpty())
        return PrefixoEscrit + QString::number(codigoEscrit);
    return QString();
}

void nCertificadoNFSe::GravarCertificadoEscritorio(int codigoEscrit, const QString& arquivo, const QString& senha)
{
    // Delete and insert share one transaction, committed last, so the new row replaces the old
    // one. A blank path skips the insert and leaves the office without a setting. The path is
    // trimmed, the password is enciphered exactly as given.
    TnTransacaoScope t;
    TnDMConexao& con = nDMConexao();
    con.Executar(QStringLiteral("DELETE FROM CERTIFICADOESCRIT WHERE CODIGOESCRIT = ?"), {codigoEscrit});
    if (!arquivo.trimmed().isEmpty())
        con.Executar(QStringLiteral("INSERT INTO CERTIFICADOESCRIT (CODIGOESCRIT, ARQUIVOCERTIFICADO, SENHACERTIFICADO) "
                                    "VALUES (?, ?, ?)"),
                     {codigoEscrit, arquivo.trimmed(), nSegredo::Cifrar(senha)});
    t.Commit();
}

QString nCertificadoNFSe::PegarCertificado(int codigoEscrit)
{
    // Looked up before the remembered choice, so a certificate registered after the user chose
    // takes precedence at the next call.
    const QString doEscritorio = CertificadoDoEscritorio(codigoEscrit);
    if (!doEscritorio.isEmpty())
        return doEscritorio;
    TnEstadoCertificados& e = estadoCert();
    {
        // The lock covers only this lookup. It is released before the queries and the dialog, so
        // other threads can go on opening certificates while the user decides.
        QMutexLocker l(&e.trava);
        const QString escolhido = e.escolhas.value(codigoEscrit);
        if (!escolhido.isEmpty())
            return escolhido;
    }
    // The certificates stored for the offices and for the configurations.
    QStringList ids, itens;
    TnDMConexao& con = nDMConexao();
    QSqlQuery q = con.Executar(QStringLiteral("SELECT CODIGOESCRIT, ARQUIVOCERTIFICADO FROM CERTIFICADOESCRIT "
                                              "ORDER BY CODIGOESCRIT"));
    while (q.next()) {
        const QString arq = q.value(1).toString().trimmed();
        if (arq.isEmpty())
            continue;
        ids << PrefixoEscrit + QString::number(q.value(0).toInt());
        itens << QStringLiteral("Escritório %1 - %2").arg(q.value(0).toInt()).arg(QFileInfo(arq).fileName());
    }
    QSqlQuery c = con.Executar(QStringLiteral("SELECT CODIGOCFGNFSE, DESCRICAO, CERTCONTEUDO FROM CFGNFSE "
                                              "ORDER BY CODIGOCFGNFSE"));
    while (c.next()) {
        const QString arq = c.value(2).toString().trimmed();
        if (arq.isEmpty())
            continue;
        ids << PrefixoCfg + QString::number(c.value(0).toInt());
        itens << QStringLiteral("Configuração NFSe %1 (%2) - %3")
                     .arg(c.value(0).toInt())
                     .arg(c.value(1).toString().trimmed(), QFileInfo(arq).fileName());
    }
    if (ids.isEmpty())
        throw EnException(SnNenhumCertificadoCadastrado.arg(codigoEscrit));
    const int i = EscolherItem(SnTituloEscolhaCertificado.arg(codigoEscrit), itens);
    // An index outside the list counts as no choice; nothing is remembered, so the next call asks
    // again.
    if (i < 0 || i >= ids.size())
        throw EnException(SnNenhumCertificadoEscolhido);
    QMutexLocker l(&e.trava);
    e.escolhas.insert(codigoEscrit, ids.at(i));
    return ids.at(i);
}

// Both a missing parameter and a null one give 0, for which CertificadoDoEscritorio names no
// certificate and PegarCertificado goes on to a kept choice or the dialog.
int nCertificadoNFSe::EscritorioSelecionado()
{
    const TnParamSelecao* p = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
    return p && !p->IsNull() ? p->AsInteger() : 0;
}

// Clears only the choices; certificates already opened stay cached.
void nCertificadoNFSe::EsquecerEscolhas()
{
    QMutexLocker l(&estadoCert().trava);
    estadoCert().escolhas.clear();
}

// ------------------------------------------------------------------ TnUtilNFSE

QString TnUtilNFSE::PegarCertificado()
{
    return nCertificadoNFSe::PegarCertificado(nCertificadoNFSe::EscritorioSelecionado());
}

QString TnUtilNFSE::AssinarXml2(const QString& xml, const QString& elemento, const QString& certificado,
                                const QString& pai, const QString& transformacoes)
{
    return nAssinador::AssinarXml2(xml, elemento, certificado, pai, transformacoes);
}

void TnUtilNFSE::AssinarTagXML(QString& xml, const QString& tag, const QString& certificado,
                               const QString& transformacoes)
{
    nAssinador::AssinarTagXML(xml, tag, certificado, transformacoes);
}

std::shared_ptr<IDSAssinador> TnUtilNFSE::GetCoDSAssinadorInstancia()
{
    // The leading :: selects the global function; without it the method would call itself
    // endlessly.
    return ::GetCoDSAssinadorInstancia();
}
