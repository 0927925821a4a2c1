// The database address: the forms an address takes (an SQLite file, a
// PostgreSQL server), the percent-decoding of its parts, the options passed
// to the server, and messages that name what is wrong without ever showing
// the password.
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Append it after the message's own arg calls: "%2F" and the others look like place markers, and a
// later arg would fill them.
const QString kSufixoCodificar = QStringLiteral(
    " (no endereço, um usuário ou senha com / # ? @ : vai codificado como %2F %23 %3F %40 %3A)");

// Does not return, so the code after each check can rely on the condition it tested.
[[noreturn]] void enderecoInvalido(const QString& problema)
{
    throw EnDatabaseError(QStringLiteral("Endereço do banco de dados inválido: %1.").arg(problema));
}

// Percent-decoding of one part of an address; false when a '%' is not
// followed by two hexadecimal digits.
bool decodificar(const QString& texto, QString& saida)
{
    // Checked beforehand because fromPercentEncoding reports no error. "%4" and "%zz" are refused,
    // "%40" passes.
    static const QRegularExpression malFormado(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (malFormado.match(texto).hasMatch()) return false;
    // The bytes are read as UTF-8, so "%C3%A3" gives "ã"; a '+' stays a '+'.
    saida = QUrl::fromPercentEncoding(texto.toUtf8());
    return true;
}

// The connection options the program passes to libpq, and their checks.
const QStringList& opcoesAceitas()
{
    // The names are in lower case because the parser lowers an option's name before looking it up
    // here.
    static const QStringList o{QStringLiteral("sslmode"),         QStringLiteral("sslrootcert"),
                               QStringLiteral("sslcert"),         QStringLiteral("sslkey"),
                               QStringLiteral("sslcrl"),          QStringLiteral("connect_timeout"),
                               QStringLiteral("application_name")};
    return o;
}

// Receives the decoded value, so a ';' written as %3B is found as well.
void conferirOpcao(const QString& nome, const QString& valor)
{
    if (valor.isEmpty()) enderecoInvalido(QStringLiteral("a opção \"%1\" está sem valor").arg(nome));
    // the driver turns ';' into the separator of its options
    if (valor.contains(u';'))
        enderecoInvalido(QStringLiteral("o valor da opção \"%1\" não pode ter \";\"").arg(nome));
    if (nome == u"sslmode") {
        // The match is exact: "Require" is refused.
        static const QStringList modos{QStringLiteral("disable"), QStringLiteral("allow"),  QStringLiteral("prefer"),
                                       QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        if (!modos.contains(valor))
            enderecoInvalido(QStringLiteral("sslmode \"%1\" não existe (use %2)").arg(valor, modos.join(QStringLiteral(", "))));
    } else if (nome == u"connect_timeout") {
        // One to six digits: "30" passes, while "-1", "30s" and "1.5" are refused.
        static const QRegularExpression re(QStringLiteral("^[0-9]{1,6}$"));
        if (!re.match(valor).hasMatch())
            enderecoInvalido(QStringLiteral("connect_timeout deve ser um número de segundos"));
    }
}

// Splits the address while it is still encoded and decodes each part afterwards, so an encoded
// separator inside a password cannot move the cuts. inicioAutoridade is the position just after
// "//", and the password's limits are kept as positions in url so that it can be cut out at the
// end.
TnEnderecoBanco interpretarPostgres(const QString& url, qsizetype inicioAutoridade)
{
    TnEnderecoBanco e;
    e.Tipo = TnTipoBanco::PostgreSQL;
    if (url.contains(u'#'))
        enderecoInvalido(QStringLiteral("há um \"#\" no endereço") + kSufixoCodificar);

    qsizetype fimAutoridade = inicioAutoridade;
    while (fimAutoridade < url.size() && url[fimAutoridade] != u'/' && url[fimAutoridade] != u'?') ++fimAutoridade;
    const QString autoridade = url.mid(inicioAutoridade, fimAutoridade - inicioAutoridade);
    // Keeps its leading '/' or '?', which the database part below tests for.
    const QString resto = url.mid(fimAutoridade);

    // user:password@host:port
    const qsizetype arroba = autoridade.indexOf(u'@');
    // With two of them the end of the password is ambiguous, so the address is refused instead of
    // guessed at.
    if (arroba >= 0 && autoridade.indexOf(u'@', arroba + 1) >= 0)
        enderecoInvalido(QStringLiteral("há mais de um \"@\" antes do servidor") + kSufixoCodificar);
    // The test covers the whole rest: without a user, a literal '@' in the database name or in an
    // option is refused too and has to be written %40.
    if (arroba < 0 && resto.contains(u'@'))
        // "user:pa/ss@host": the password's '/' or '?' ended the server part
        enderecoInvalido(QStringLiteral("o usuário e a senha não terminam antes do servidor") + kSufixoCodificar);
    QString servidorPorta = autoridade;
    qsizetype inicioSenha = -1, fimSenha = -1;
    if (arroba >= 0) {
        const QString info = autoridade.left(arroba);
        servidorPorta = autoridade.mid(arroba + 1);
        // The first ':' ends the user, so "user:a:b" has the password "a:b".
        const qsizetype doisPontos = info.indexOf(u':');
        const QString usuario = doisPontos < 0 ? info : info.left(doisPontos);
        if (!decodificar(usuario, e.Usuario))
            enderecoInvalido(QStringLiteral("o usuário tem um \"%\" que não é seguido de dois dígitos hexadecimais"));
        if (doisPontos >= 0) {
            if (!decodificar(info.mid(doisPontos + 1), e.Senha))
                enderecoInvalido(QStringLiteral("a senha tem um \"%\" que não é seguido de dois dígitos hexadecimais"));
            inicioSenha = inicioAutoridade + doisPontos;            // the ':' goes with the password
            fimSenha = inicioAutoridade + arroba;
        }
        if (e.Usuario.isEmpty()) enderecoInvalido(QStringLiteral("o usuário está vazio antes do \"@\""));
    }

    QString servidor = servidorPorta;
    QString porta;
    // The brackets keep the address's own colons apart from the port's: "[::1]:5433" gives the
    // server "::1" and the port "5433".
    if (servidorPorta.startsWith(u'[')) {
        const qsizetype fecha = servidorPorta.indexOf(u']');
        if (fecha < 0) enderecoInvalido(QStringLiteral("o endereço IPv6 do servidor não tem \"]\""));
        servidor = servidorPorta.mid(1, fecha - 1);
        const QString depois = servidorPorta.mid(fecha + 1);
        if (!depois.isEmpty()) {
            if (!depois.startsWith(u':')) enderecoInvalido(QStringLiteral("depois do endereço IPv6 só pode vir \":porta\""));
            porta = depois.mid(1);
            if (porta.isEmpty()) enderecoInvalido(QStringLiteral("a porta do servidor está vazia"));
        }
        static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
        if (!ipv6.match(servidor).hasMatch()) enderecoInvalido(QStringLiteral("o endereço IPv6 do servidor é inválido"));
    } else {
        // An IPv6 address without brackets is cut at its first colon: "::1" leaves an empty server
        // and is refused below.
        const qsizetype doisPontos = servidorPorta.indexOf(u':');
        if (doisPontos >= 0) {
            servidor = servidorPorta.left(doisPontos);
            porta = servidorPorta.mid(doisPontos + 1);
            if (porta.isEmpty()) enderecoInvalido(QStringLiteral("a porta do servidor está vazia"));
        }
        // Decoded only after the port is split off, so an encoded ':' does not start a port. A
        // socket folder has to come encoded, as a plain '/' would have ended the server part.
        QString decodificado;
        if (!decodificar(servidor, decodificado))
            enderecoInvalido(QStringLiteral("o servidor tem um \"%\" que não é seguido de dois dígitos hexadecimais"));
        servidor = decodificado;
        static const QRegularExpression nome(QStringLiteral("^[A-Za-z0-9._-]+$"));
        // a folder of the server's socket ("%2Fvar%2Frun%2Fpostgresql") or a name
        if (!servidor.isEmpty() && !servidor.startsWith(u'/') && !nome.match(servidor).hasMatch())
            enderecoInvalido(QStringLiteral("o nome do servidor é inválido") + kSufixoCodificar);
    }
    if (servidor.isEmpty()) enderecoInvalido(QStringLiteral("o servidor não foi informado"));
    e.Servidor = servidor;
    if (!porta.isEmpty()) {
        bool ok = false;
        const int p = porta.toInt(&ok);
        // toInt also takes a sign or surrounding spaces, so the digits are checked apart: "+5432"
        // is refused. Without a port the structure's default, 5432, stays.
        static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
        if (!ok || !digitos.match(porta).hasMatch() || p < 1 || p > 65535)
            enderecoInvalido(QStringLiteral("a porta do servidor deve ser um número de 1 a 65535") + kSufixoCodificar);
        e.Porta = p;
    }

    // /database?options
    const qsizetype interrogacao = resto.indexOf(u'?');
    const QString caminho = interrogacao < 0 ? resto : resto.left(interrogacao);
    const QString consulta = interrogacao < 0 ? QString() : resto.mid(interrogacao + 1);
    QString banco;
    // A missing '/', a malformed '%' and an empty name share this message.
    if (!caminho.startsWith(u'/') || !decodificar(caminho.mid(1), banco) || banco.isEmpty())
        enderecoInvalido(QStringLiteral("o nome do banco não foi informado (postgresql://usuário@servidor:porta/banco)"));
    // Tested on the decoded name, so "a%2Fb" is refused like "a/b".
    if (banco.contains(u'/')) enderecoInvalido(QStringLiteral("o nome do banco não pode ter \"/\""));
    e.Banco = banco;
    if (interrogacao >= 0) {
        // Split before decoding, so a value can hold an '&' written as %26.
        for (const QString& par : consulta.split(u'&')) {
            // Empty pieces, as in "a=1&&b=2" or after a final '&', are skipped.
            if (par.isEmpty()) continue;
            const qsizetype igual = par.indexOf(u'=');
            QString nome, valor;
            if (igual < 0 || !decodificar(par.left(igual), nome) || !decodificar(par.mid(igual + 1), valor))
                enderecoInvalido(QStringLiteral("as opções vão como nome=valor separados por \"&\""));
            // Only the name is trimmed and lowered; the value stays as decoded.
            nome = nome.trimmed().toLower();
            // Comes before the general check to tell the user where the password goes. SemSenha
            // loses only the password before the server, so one given here would stay in the
            // address shown.
            if (nome == u"password")
                enderecoInvalido(QStringLiteral("a senha não vai nas opções: ponha-a antes do servidor "
                                                "(usuário:senha@servidor), em PGPASSWORD ou no arquivo de senhas do PostgreSQL"));
            if (!opcoesAceitas().contains(nome))
                enderecoInvalido(QStringLiteral("a opção \"%1\" não é aceita (aceitas: %2)")
                                     .arg(nome.left(40), opcoesAceitas().join(QStringLiteral(", "))));
            conferirOpcao(nome, valor);
            // A repeated option keeps its last value and moves to the end, so Opcoes holds a name
            // once. That is why the search can stop at the first match, right after the removal
            // has shifted the positions.
            for (int i = 0; i < e.Opcoes.size(); ++i)
                if (e.Opcoes[i].first == nome) {
                    e.Opcoes.removeAt(i);
                    break;
                }
            e.Opcoes.append({nome, valor});
        }
    }
    e.SemSenha = inicioSenha < 0 ? url : url.left(inicioSenha) + url.mid(fimSenha);
    return e;
}

// caminho is the path without its scheme and url the address as given, kept for display. The path
// is not percent-decoded: a "%20" in it stays.
TnEnderecoBanco interpretarSqlite(const QString& caminho, const QString& url)
{
    TnEnderecoBanco e;
    e.Tipo = TnTipoBanco::SQLite;
    if (caminho.isEmpty()) enderecoInvalido(QStringLiteral("o caminho do arquivo SQLite não foi informado"));
    // Taken before the path checks, since it is no absolute path and would be refused there.
    if (caminho == u":memory:") {
        e.Arquivo = caminho;
        e.SemSenha = url;
        return e;
    }
    // The path is not shown: a mistyped server address may hold a password.
    if (caminho.contains(QStringLiteral("://")))
        enderecoInvalido(QStringLiteral("o caminho do arquivo SQLite parece um endereço de servidor; "
                                        "para o PostgreSQL use postgresql://usuário@servidor:porta/banco"));
    if (!QDir::isAbsolutePath(caminho))
        enderecoInvalido(QStringLiteral("o caminho do arquivo SQLite deve ser absoluto (por exemplo sqlite:/home/usuario/tarvo.db)"));
    // Works on the text alone: "/a/../b//x.db" becomes "/b/x.db".
    e.Arquivo = QDir::cleanPath(caminho);
    e.SemSenha = url;
    return e;
}

} // namespace

QString TnEnderecoBanco::OpcoesDriver() const
{
    QStringList partes;
    for (const auto& [nome, valor] : Opcoes) {
        QString v = valor;
        // Backslashes go first; done after the quotes, this would double the ones added before
        // them. The value o'b becomes o\'b.
        v.replace(u'\\', QStringLiteral("\\\\"));
        v.replace(u'\'', QStringLiteral("\\'"));
        partes << QStringLiteral("%1='%2'").arg(nome, v);
    }
    // conferirOpcao has refused values with ';', so the separator cannot appear inside one.
    return partes.join(u';');
}

// Chooses the parser by the scheme. Text without one is taken as a file path, which covers
// "/dados/x.db", "C:/x.db" and ":memory:", while "localhost:5432/db" has the scheme "localhost"
// and ends in the refusal below.
TnEnderecoBanco TnDMConexao::InterpretarEndereco(const QString& urlInformada)
{
    const QString url = urlInformada.trimmed();
    if (url.isEmpty()) enderecoInvalido(QStringLiteral("o endereço está vazio"));
    // A scheme is two letters or more ("C:" is a Windows drive).
    static const QRegularExpression esquema(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch m = esquema.match(url);
    if (!m.hasMatch()) return interpretarSqlite(url, url);
    const QString nome = m.captured(1).toLower();
    const qsizetype depois = m.capturedEnd(0);
    if (nome == u"postgresql" || nome == u"postgres") {
        if (url.mid(depois, 2) != u"//")
            enderecoInvalido(QStringLiteral("depois de \"%1:\" vem \"//\" (%1://usuário@servidor:porta/banco)").arg(nome));
        return interpretarPostgres(url, depois + 2);
    }
    if (nome == u"sqlite") {
        QString caminho = url.mid(depois);
        if (caminho.startsWith(QStringLiteral("//"))) caminho.remove(0, 2);
        return interpretarSqlite(caminho, url);
    }
    // Only the text before the first ':' is quoted, up to 20 characters, so what follows it is not
    // shown.
    enderecoInvalido(QStringLiteral("o tipo \"%1\" não é aceito; use postgresql://, postgres://, sqlite: "
                                    "ou o caminho de um arquivo").arg(m.captured(1).left(20)));
}
