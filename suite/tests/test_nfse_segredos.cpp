// Secrets at rest, the settings text of an NFS-e configuration, the office's
// NFS-e system and configuration, the NFS-e field configurator and the table
// of NFS-e systems.
#include "nTestes.h"
#include "seguranca/nSegredo.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nConfiguradorCamposNFSe.h"
#include "cadastros/KestuDMEscritorio_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QDir>
#include <QFile>
#include <QSet>

namespace {

const char* const kVarChave = "TARVO_CHAVE_SEGREDOS";

// Points the key of the secrets at a file of the test's own (created on
// first use), and back when the test ends.
class ChaveDeTeste {
public:
    // The old value is read in the initializer, before the body overwrites the variable. Nothing
    // is written to disk here. Tests that delete or spoil the key file pass a name of their own,
    // so they do not touch the key others use.
    explicit ChaveDeTeste(const QString& nome = QStringLiteral("chave_segredos_suite"))
        : m_antes(qgetenv(kVarChave)), m_arquivo(QDir(PastaTemporariaTestes()).filePath(nome))
    {
        qputenv(kVarChave, m_arquivo.toUtf8());
    }
    // Guards may be nested: the inner one puts back the path set by the outer one, which the
    // cipher test relies on to return to its first key.
    ~ChaveDeTeste() { qputenv(kVarChave, m_antes); }
    const QString& Arquivo() const { return m_arquivo; }
private:
    QByteArray m_antes;
    QString m_arquivo;
};

// Gives the message of an EnException, or an empty text when nothing was thrown. Comparing the
// result with an expected message therefore also proves that the call failed. Exceptions of other
// types pass through and fail the test.
QString erroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnException& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(Segredos, CifraQueSoAChaveDaInstalacaoAbre)
{
    const ChaveDeTeste chave(QStringLiteral("chave_cifra"));
    // A key left by an earlier run would hide whether the first use creates the file.
    QFile::remove(chave.Arquivo());
    // Accents and the euro sign take two and three bytes in UTF-8, so the round trip also covers
    // the text encoding.
    const QString claro = QStringLiteral("Sênha çom acentos € 123");
    const QString a = nSegredo::Cifrar(claro);
    const QString b = nSegredo::Cifrar(claro);
    EXPECT_TRUE(a.startsWith("cifra1:")) << a.toStdString();
    EXPECT_FALSE(a.contains(claro));
    EXPECT_NE(a, b) << "each value gets its own nonce";
    EXPECT_EQ(nSegredo::Decifrar(a), claro);
    EXPECT_EQ(nSegredo::Decifrar(b), claro);
    // Empty text stays empty both ways, without the prefix, so an unset password can be stored as
    // it is.
    EXPECT_EQ(nSegredo::Cifrar(QString()), QString());
    EXPECT_EQ(nSegredo::Decifrar(QString()), QString());

    // The key file was created on first use: 64 hex digits, its owner's only.
    QFile f(chave.Arquivo());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 64 hex digits are 32 bytes, a 256-bit key. trimmed() allows for a line end after them.
    EXPECT_EQ(f.readAll().trimmed().size(), 64);
    // Masks the group and other bits for reading and writing, and expects none of them set.
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                 | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // A changed byte, a plain text and another installation's key are refused.
    QByteArray bruto = QByteArray::fromBase64(a.mid(7).toLatin1());
    // Flipping one bit and encoding again keeps the prefix and the Base64 well formed, so the
    // refusal has to come from the integrity check and not from decoding.
    bruto[20] = char(bruto[20] ^ 0x01);
    const QString adulterado = QStringLiteral("cifra1:") + QString::fromLatin1(bruto.toBase64());
    EXPECT_EQ(erroDe([&] { nSegredo::Decifrar(adulterado); }), SnSegredoIlegivel);
    // Text without the prefix is refused, not handed back unchanged. Code that may meet either
    // kind has to ask nSegredo::Cifrado first.
    EXPECT_EQ(erroDe([&] { nSegredo::Decifrar(claro); }), SnSegredoIlegivel);
    {
        // The variable now names another file, which gets a fresh key on use. This works only
        // while the key follows the variable; one cached for the whole process would still open
        // the value.
        const ChaveDeTeste outra(QStringLiteral("chave_outra"));
        QFile::remove(outra.Arquivo());
        EXPECT_EQ(erroDe([&] { nSegredo::Decifrar(a); }), SnSegredoIlegivel);
    }
    // The inner guard has ended, so the first key is in force again and the value was not harmed
    // by the failed attempts.
    EXPECT_EQ(nSegredo::Decifrar(a), claro);
}

TEST(Segredos, ArquivoDeChaveInvalidoERecusado)
{
    const ChaveDeTeste chave(QStringLiteral("chave_invalida"));
    QFile f(chave.Arquivo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Seven digits instead of 64. The file must be refused and not silently replaced by a new key,
    // which would make existing secrets unreadable.
    f.write("0123abc\n");
    // Closing flushes the text to disk before Cifrar reads the file.
    f.close();
    const QString erro = erroDe([] { nSegredo::Cifrar(QStringLiteral("x")); });
    // The message names the file, so whoever reads it knows which one to restore.
    EXPECT_TRUE(erro.contains(chave.Arquivo())) << erro.toStdString();
    QFile::remove(chave.Arquivo());
}

TEST(Segredos, ConfiguracoesCiframSoOsValoresSecretos)
{
    const ChaveDeTeste chave;
    // Names come in mixed case, and the last line has neither a value nor a line end. TOKEN and
    // Token are the same name when case is ignored, which matters for the lookup further down.
    const QString texto = QStringLiteral(
        "UrlEnvio=https://nfse.exemplo/ws\r\nTOKEN=tok-111\r\ncpf=12345678900\r\nhashValidador=h@sh\r\n"
        "usuarioPrefeitura=prefeito\r\nCodigoUsuario=77\r\nLogin=eu\r\nChave=k3y\r\nTokenApi=api-9\r\nusuario=u1\r\n"
        "CodigoContribuinte=555\r\nToken=");
    const QString guardado = CifrarConfiguracoes(texto);
    const QStringList linhas = guardado.split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 12) << "lines and their CR LF ends are kept";
    EXPECT_EQ(linhas[0], QStringLiteral("UrlEnvio=https://nfse.exemplo/ws"));
    // CodigoUsuario is enciphered and CodigoContribuinte is not, so a shared beginning does not
    // make a setting secret.
    EXPECT_EQ(linhas[10], QStringLiteral("CodigoContribuinte=555"));
    EXPECT_EQ(linhas[11], QStringLiteral("Token=")) << "an empty secret stays empty";
    // Lines 1 to 9 hold secrets: each value is stored enciphered and reads
    // back as typed (the cipher text is random, so it is not searched for
    // the clear text, which it may hold by chance).
    const char* const claros[] = {"tok-111", "12345678900", "h@sh", "prefeito", "77", "eu", "k3y", "api-9", "u1"};
    for (int i = 1; i <= 9; ++i) {
        // Takes what follows the first '=', so that any '=' padding at the end of the Base64 stays
        // part of the value.
        const QString valor = linhas[i].section(QLatin1Char('='), 1);
        EXPECT_TRUE(nSegredo::Cifrado(valor)) << linhas[i].toStdString();
        EXPECT_EQ(nSegredo::Decifrar(valor), QString::fromUtf8(claros[i - 1])) << linhas[i].toStdString();
    }
    // Comparing whole texts is enough here: enciphering a value again would draw a new nonce and
    // change it.
    EXPECT_EQ(CifrarConfiguracoes(guardado), guardado) << "values already enciphered are kept";

    // The mask has eight characters whatever the value, so "eu" and an eleven-digit CPF look alike
    // and the length is not shown. An empty secret stays visibly empty.
    EXPECT_EQ(MascararConfiguracoes(guardado),
              QStringLiteral("UrlEnvio=https://nfse.exemplo/ws\r\nTOKEN=########\r\ncpf=########\r\n"
                             "hashValidador=########\r\nusuarioPrefeitura=########\r\nCodigoUsuario=########\r\n"
                             "Login=########\r\nChave=########\r\nTokenApi=########\r\nusuario=########\r\n"
                             "CodigoContribuinte=555\r\nToken="));

    // The text a view showed, edited and typed back: the masked values keep
    // what was stored, a value typed anew replaces it.
    TCfgNfse cfg;
    // The second argument supplies the stored values for lines still masked. Without it the mask
    // itself would be all there is to store. Here Chave becomes "nova" and TOKEN goes back to
    // tok-111.
    cfg.SetConfiguracoes(CifrarConfiguracoes(
        MascararConfiguracoes(guardado).replace(QStringLiteral("Chave=########"), QStringLiteral("Chave=nova")),
        guardado));
    // Both TOKEN=tok-111 and the final empty Token= match this name; the filled one is returned.
    EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("Token"), true), QStringLiteral("tok-111"));
    EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("CPF"), true), QStringLiteral("12345678900"));
    EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("Chave"), true), QStringLiteral("nova"));
}

class CfgNfseEscritorio : public TnTesteBanco {
protected:
    // As a fixture member it sets the key path before the test body runs and restores it
    // afterwards, so rows enciphered in a test can be read again within it.
    ChaveDeTeste m_chave;
};

TEST_F(CfgNfseEscritorio, EscritorioLeSistemaEConfiguracao)
{
    // The spaces around the values are deliberate: the lookups below tell trimmed addresses from
    // untouched credentials.
    const QString cfgTexto = CifrarConfiguracoes(
        QStringLiteral("UrlEnvio= https://envio.exemplo/ws \r\nhashValidador= h1 \r\nToken=t0k"));
    Inserir("CFGNFSE", {{"CODIGOCFGNFSE", 4}, {"DESCRICAO", "Betha"}, {"TIPOAMBIENTE", "2"},
                        {"SENHA", nSegredo::Cifrar("senha-ws")}, {"CERTSENHA", nSegredo::Cifrar("senha-cert")},
                        {"CONFIGURACOES", cfgTexto}});

    // An office is a person registered first.
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "ESCRITORIO UM"}});
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 2}, {"NOME", "ESCRITORIO DOIS"}});
    auto* dm = CriarDMNovoComo<TKestuDMEscritorio>(QStringLiteral("TKestuDMEscritorio"));
    ASSERT_NE(dm, nullptr);
    TnDMGuard guarda(dm);
    // The choices have the form caption=code, and the caption repeats the code.
    EXPECT_TRUE(dm->Campo("SISTEMANFSE")->Definicao.NomesValores.contains(QStringLiteral("2 - Betha=2")));
    dm->Abrir();
    dm->nClientDataSet->Append();
    dm->Campo("CODIGOESCRIT")->SetValue(1);
    dm->Campo("NOMEESCRIT")->SetValue("Escritório Um");
    // Two separate numbers: 2 is the NFS-e system, 4 is the row of CFGNFSE inserted above.
    dm->Campo("SISTEMANFSE")->SetValue(2);
    dm->Campo("CODIGOCFGNFSE")->SetValue(4);
    dm->Gravar();
    dm->nClientDataSet->Append();
    dm->Campo("CODIGOESCRIT")->SetValue(2);
    dm->Campo("NOMEESCRIT")->SetValue("Escritório Dois");
    dm->Gravar();

    EXPECT_EQ(TnUtilNFSE::PegarSistemaNFSeEscritorio(1), 2);
    EXPECT_EQ(TnUtilNFSE::PegarSistemaNFSeEscritorio(2), 0) << "a new office has no NFS-e system";
    // An office that does not exist also gives 0, so this result alone does not tell it from an
    // office without a system.
    EXPECT_EQ(TnUtilNFSE::PegarSistemaNFSeEscritorio(9), 0);

    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(1);
    EXPECT_EQ(cfg.CodigoCfgNfse, 4);
    EXPECT_TRUE(cfg.EhAmbienteHomologacao());
    // The row holds cipher text, while the accessor returns the password in clear; the result
    // should not be logged or shown.
    EXPECT_EQ(cfg.SenhaWebService(), QStringLiteral("senha-ws"));
    EXPECT_EQ(cfg.SenhaCertificado(), QStringLiteral("senha-cert"));
    // Names are found whatever their case; addresses trimmed, credentials as typed.
    EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("URLEnvio"), false), QStringLiteral("https://envio.exemplo/ws"));
    // The last argument marks a credential: with true the value keeps its spaces, with false it is
    // trimmed.
    EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("HASHVALIDADOR"), true), QStringLiteral(" h1 "));
    // Finds the configuration through the office code and reads one setting in a single call.
    EXPECT_EQ(TnUtilNFSE::VarNfse(QStringLiteral("token"), 1, true), QStringLiteral("t0k"));
    // A setting that is not there gives an empty text, not an error.
    EXPECT_EQ(cfg.ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false), QString());
    EXPECT_FALSE(cfg.ConfiguracoesExibicao().contains(QStringLiteral("t0k")));

    // Two failures have their own messages: the office names no configuration, or, after the
    // update below, it names row 8, which is not in CFGNFSE.
    EXPECT_EQ(erroDe([] { TnUtilNFSE::PegarCfgNfsePorEscrit(2); }),
              FormatarTexto(SnEscritorioSemCfgNfse, {QStringLiteral("2")}));
    // The row is changed behind the data module's back, and the next call has to see the new code.
    ExecutarOutroDesktop(QStringLiteral("UPDATE ESCRITORIO SET CODIGOCFGNFSE = 8 WHERE CODIGOESCRIT = 2"));
    EXPECT_EQ(erroDe([] { TnUtilNFSE::PegarCfgNfsePorEscrit(2); }),
              FormatarTexto(SnCfgNfseInexistente, {QStringLiteral("8"), QStringLiteral("2")}));
}

TEST(ConfiguradorCamposNFSe, ListasPorSistemaEVersao)
{
    using C = TnConfiguradorCamposNFSe;
    const QString regime = QStringLiteral("REGIMEESPECIALTRIBUTACAO");
    const QString natureza = QStringLiteral("NATUREZAOPERACAO");
    const QString situacao = QStringLiteral("SITUACAOTRIBUTARIAIPM");
    // A null ultimo marks an expected empty list, which has no last item to compare.
    struct Caso { QString campo; int sistema; int versao; int itens; const char* ultimo; };
    // For system 21 the list depends on the version: four items in version 1, six in version 2.
    // Codes need not run with the position either: the twelve items of system 4 end in code 15, so
    // a code must be read from its item and never computed from the index.
    const Caso casos[] = {
        {regime, 2, 0, 4, "Cooperativa=4"},
        {regime, 21, 1, 4, "Cooperativa=4"},
        {regime, 21, 2, 6, "Microempresário e Empresa de Pequeno Porte (ME EPP)=6"},
        {regime, 82, 0, 6, "Microempresário e Empresa de Pequeno Porte (ME EPP)=6"},
        {regime, 37, 0, 6, "Microempresário e Empresa de Pequeno Porte (ME EPP)=6"},
        {natureza, 0, 0, 6, "Exigibilidade suspensa por procedimento administrativo=6"},
        {natureza, 159, 2, 6, "Exigibilidade suspensa por procedimento administrativo=6"},
        {situacao, 4, 0, 12, "Não tributada - ato cooperado=15"},
        {situacao, 47, 0, 5, "Não tributada=5"},
        {situacao, 2, 0, 0, nullptr},
    };
    for (const Caso& c : casos) {
        const QStringList l = C::Lista(c.campo, c.sistema, c.versao);
        EXPECT_EQ(l.size(), c.itens) << c.campo.toStdString() << " " << c.sistema;
        if (c.ultimo) {
            // value() returns an empty string for an index out of range, where operator[] would
            // abort the whole run, so an empty list is a plain failure.
            EXPECT_EQ(l.value(l.size() - 1), QString::fromUtf8(c.ultimo)) << c.sistema;
        }
    }
    EXPECT_EQ(C::Lista(regime, 2).first(), QStringLiteral("Microempresa municipal=1"));

    // The per-system lists: one "caption=code" a line, CR LF between lines; a
    // code is found as "=" + code + line end.
    const QString pv = C::GetListaRegimeEspecialTributacaoPortoVelhoRO() + QStringLiteral("\r\n");
    for (const char* cod : {"1", "2", "3", "4", "5", "6"}) EXPECT_TRUE(pv.contains(QStringLiteral("=%1\r\n").arg(cod))) << cod;
    EXPECT_FALSE(pv.contains(QStringLiteral("=7\r\n")));
    const QString conam = C::GetListaSituacaoTributariaConam();
    EXPECT_EQ(conam.split(QStringLiteral("\r\n")).size(), 5);
    EXPECT_TRUE((conam + QStringLiteral("\r\n")).contains(QStringLiteral("=3\r\n")));
    EXPECT_FALSE(conam.endsWith(QStringLiteral("\r\n")));
}

TEST_F(CfgNfseEscritorio, ConfiguradorPreencheAsListasDoEscritorioDaLinha)
{
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Um"}, {"SISTEMANFSE", 4}});
    TnClientDataSet ds;
    ds.AddField(QStringLiteral("CODIGOESCRIT"), TnFieldType::Integer);
    ds.AddField(QStringLiteral("REGIMEESPECIALTRIBUTACAO"), TnFieldType::Smallint);
    ds.AddField(QStringLiteral("SITUACAOTRIBUTARIAIPM"), TnFieldType::String, 2);
    // A marker list, to see whether Configurar replaces it or leaves it alone.
    ds.FieldByName("SITUACAOTRIBUTARIAIPM")->Definicao.NomesValores = QStringList{QStringLiteral("Antes=X")};
    ds.CreateDataSet();
    ds.Append();
    // Configurar takes the office from the current row, so the row and its code must be there
    // before the call.
    ds.FieldByName("CODIGOESCRIT")->SetValue(1);
    TnConfiguradorCamposNFSe conf(&ds, 214);
    // Without an argument the system comes from the office of the row: office 1 has system 4,
    // which gives four tax regimes and a tax-situation list starting with code 0.
    conf.Configurar();
    EXPECT_EQ(ds.FieldByName("REGIMEESPECIALTRIBUTACAO")->Definicao.NomesValores.size(), 4);
    EXPECT_EQ(ds.FieldByName("SITUACAOTRIBUTARIAIPM")->Definicao.NomesValores.first(),
              QStringLiteral("Tributada integralmente=0"));
    // A system without a tax-situation list leaves that list as it was.
    ds.FieldByName("SITUACAOTRIBUTARIAIPM")->Definicao.NomesValores = QStringList{QStringLiteral("Antes=X")};
    // An explicit system overrides the office's own. The regime list goes from four items to six,
    // not ten, so it is replaced and not extended.
    conf.Configurar(82);
    EXPECT_EQ(ds.FieldByName("SITUACAOTRIBUTARIAIPM")->Definicao.NomesValores, QStringList{QStringLiteral("Antes=X")});
    EXPECT_EQ(ds.FieldByName("REGIMEESPECIALTRIBUTACAO")->Definicao.NomesValores.size(), 6);
}
