/*
 * Answers whether the logged-in user holds a right, and keeps the registries of rights hooks and
 * selection classes that modules fill in. Rights are read from and written to the database, while
 * the registries live in memory for the whole process. Selection layers form a stack shared by all
 * modules: its last entry hides each module's own class, and the order of laying decides what lies
 * beneath what.
 */
#include "registration/nDireitoUsuario.h"
#include "campos/DIREITOUSUARIO.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QHash>

namespace {
// These registries are built on first use, so a library can register during its own static
// initialization, whatever the load order.
QHash<int, TnGerarPrincActionMod>& hooks() { static QHash<int, TnGerarPrincActionMod> h; return h; }
QHash<int, QString>& selecoes() { static QHash<int, QString> h; return h; }
QStringList& camadas() { static QStringList l; return l; }
constexpr int UsuarioPadrao = 1;
}

TnDMDireitoUsuario& TnDMDireitoUsuario::Instance()
{
    static TnDMDireitoUsuario i;
    return i;
}

int TnDMDireitoUsuario::PegarDireito(const QString& nomeDireito) const
{
    const int usuario = nDMConexao().CodigoUsuario();
    // Answered before any query, so the default user needs no rows and cannot be denied a right by
    // one.
    if (usuario == UsuarioPadrao) return nDireitoConcedido;
    const QVariant v = PegarValorCampo(campos::DIREITOUSUARIO::Tabela, campos::DIREITOUSUARIO::PERMITIDO,
        TnCondicao(QStringLiteral("CODIGOUSUARIO = ? and UPPER(NOMEDIREITO) = ?"), {usuario, nomeDireito.toUpper()}));
    // Any value but "1" counts as not granted.
    return v.toString() == u"1" ? nDireitoConcedido : 0;
}

void TnDMDireitoUsuario::SetDireito(int codigoUsuario, const QString& nomeDireito, bool permitido)
{
    // The delete and the insert share one transaction scope, committed last; together they leave
    // one row per user and right, whatever letter case older rows used. A denial is stored as "0".
    TnTransacaoScope t;
    ExecutarSQLDireto(QStringLiteral("delete from DIREITOUSUARIO where CODIGOUSUARIO = ? and UPPER(NOMEDIREITO) = ?"),
                      {codigoUsuario, nomeDireito.toUpper()});
    ExecutarSQLDireto(QStringLiteral("insert into DIREITOUSUARIO (CODIGOUSUARIO, NOMEDIREITO, PERMITIDO) values (?, ?, ?)"),
                      {codigoUsuario, nomeDireito, permitido ? QStringLiteral("1") : QStringLiteral("0")});
    t.Commit();
}

TnActionList TnDMDireitoUsuario::ListaDireitos(const QSet<int>& modulos) const
{
    TnActionList l;
    // A module without a hook yields an empty function and is skipped. QSet has no fixed order, so
    // neither have the modules' groups in the list.
    for (int m : modulos) if (auto h = hooks().value(m)) h(l);
    return l;
}

void SetOnGerarPrincActionMod(int modulo, TnGerarPrincActionMod hook) { hooks().insert(modulo, std::move(hook)); }
TnGerarPrincActionMod OnGerarPrincActionMod(int modulo) { return hooks().value(modulo); }
void SetnDMSelecaoClass(int modulo, const QString& className) { selecoes().insert(modulo, className); }
QString nDMSelecaoClass(int modulo)
{
    return camadas().isEmpty() ? selecoes().value(modulo) : camadas().last();
}

void nSobreporSelecao(const QString& className)
{
    // The same name can be laid twice, and each laying then needs its own removal.
    if (!className.isEmpty()) camadas().append(className);
}

void nRemoverSobreposicaoSelecao(const QString& className)
{
    // Takes out the latest entry of that exact spelling, even from the middle of the stack; an
    // unknown name changes nothing.
    const qsizetype i = camadas().lastIndexOf(className);
    if (i >= 0) camadas().removeAt(i);
}

QString nDMSelecaoClassSob(const QString& className)
{
    const QStringList& l = camadas();
    qsizetype i = -1;
    for (qsizetype j = l.size() - 1; j >= 0 && i < 0; --j)
        if (l[j].compare(className, Qt::CaseInsensitive) == 0) i = j;
    // With layers A then B, B gives A, A goes on to the program's own class below, and an unknown
    // name gives empty text.
    if (i < 0) return QString();
    if (i > 0) return l[i - 1];
    const QHash<int, QString>& s = selecoes();
    const QString financeiro = s.value(nmTarvo);
    if (!financeiro.isEmpty()) return financeiro;
    int menor = -1;
    // The hash's order is arbitrary, so the lowest key is sought: with classes for modules 3 and
    // 7, module 3's is chosen.
    for (auto it = s.cbegin(); it != s.cend(); ++it)
        if (!it.value().isEmpty() && (menor < 0 || it.key() < menor)) menor = it.key();
    return menor < 0 ? QString() : s.value(menor);
}

QStringList nDMSelecaoClasses(int modulo)
{
    QStringList r;
    if (const QString propria = selecoes().value(modulo); !propria.isEmpty()) r << propria;
    r << camadas();
    return r;
}

QString actDireitoAgendaCompromisso() { return QStringLiteral("dirAgendaCompromissoOutrosUsuarios"); }
