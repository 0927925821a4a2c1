// The test frame's search for the secrets of the tests in the files they
// write: as they stand and in base 64 at any alignment, the frame's own
// databases left out, and only the files changed since a moment when one is
// given.
#include "nTestes.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void stGravar(const QString& caminho, const QByteArray& conteudo, const QDateTime& quando = QDateTime())
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    f.write(conteudo);
    f.flush();
    if (quando.isValid()) {
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
}

TEST(SegredosDosTestes, ArquivosQueGuardamUmSegredoSaoApontados)
{
    const QString segredo = QStringLiteral("Segr3do-de-teste-42");
    RegistrarSegredoTeste(segredo);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    EXPECT_TRUE(pasta.path().startsWith(PastaRaizTestes() + u'/')) << "every temporary folder lies below the run's";
    const QDir d(pasta.path());
    QDir().mkpath(d.filePath(QStringLiteral("sub")));
    const QByteArray claro = segredo.toUtf8();
    stGravar(d.filePath(QStringLiteral("claro.txt")), "senha=" + claro + "\r\n");
    // In base 64 after 0, 1 and 2 other bytes, inside a longer text.
    for (int desvio = 0; desvio < 3; ++desvio)
        stGravar(d.filePath(QStringLiteral("sub/b64_%1.json").arg(desvio)),
               "{\"arquivo\":\"" + (QByteArray("xyz").left(desvio) + claro + "-resto do documento").toBase64() + "\"}");
    stGravar(d.filePath(QStringLiteral("limpo.txt")), "senha=########");
    stGravar(d.filePath(QStringLiteral("compartilhado_7.db")), claro);
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-3600);
    stGravar(d.filePath(QStringLiteral("antigo.txt")), claro, antes.addSecs(-60));

    auto achado = [&](const QString& arquivo, bool base64) {
        return QStringLiteral("O arquivo %1 guarda o segredo de teste \"%2\"%3.")
            .arg(d.filePath(arquivo), segredo, base64 ? QStringLiteral(" em base 64") : QString());
    };
    QStringList esperado{achado(QStringLiteral("claro.txt"), false), achado(QStringLiteral("sub/b64_0.json"), true),
                         achado(QStringLiteral("sub/b64_1.json"), true), achado(QStringLiteral("sub/b64_2.json"), true)};
    QStringList achados = ProcurarSegredosTeste(pasta.path(), antes);
    achados.sort();
    esperado.sort();
    EXPECT_EQ(achados, esperado);
    // Without a moment, the older file too.
    esperado << achado(QStringLiteral("antigo.txt"), false);
    achados = ProcurarSegredosTeste(pasta.path());
    achados.sort();
    esperado.sort();
    EXPECT_EQ(achados, esperado);
    // The files go with the folder, before the search that follows the run.
}

} // namespace
