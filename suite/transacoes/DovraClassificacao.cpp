/*
 * Handles dotted classifications such as 1.02.003: reads the masks and types configured per group
 * (the first digit), lays typed text out by a mask, and guards the tree when a row is inserted,
 * changed or deleted. Parent and children are found by the text alone, by cutting at the last dot
 * or matching a prefix, so the checks rely on classifications stored in one uniform dotted form.
 * CheckInsert, CheckUpdate and CheckDelete take the registry lock before they read anything.
 */
#include "DovraClassificacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "campos/DOVRACFGCONTA.h"

int GrupoClassificacao(const QString& classificacao)
{
    const QString t = classificacao.trimmed();
    // A text that is empty or starts with a non-digit falls into group 1; 3.01 gives 3.
    if (t.isEmpty() || !t.at(0).isDigit()) return 1;
    return t.at(0).digitValue();
}

std::optional<QStringList> PegarMascGrupos(const QString& tabelaCfg)
{
    QStringList campos;
    for (int n = 1; n <= 9; ++n) campos << QStringLiteral("MASCGRUPO%1").arg(n);
    const QVariant v = PegarValorCampo(tabelaCfg, campos.join(u','));
    if (v.isNull() || !v.isValid()) return std::nullopt;
    QStringList r;
    // A null mask becomes an empty entry rather than being skipped, so the mask of group n stays
    // at index n - 1.
    for (const QVariant& m : v.toList()) r << (m.isNull() ? QString() : m.toString().trimmed());
    return r;
}

QString MascaraDoGrupo(const std::optional<QStringList>& mascaras, int n)
{
    // An empty first mask switches masks off for all groups, even when a later one is filled.
    if (!mascaras || mascaras->isEmpty() || mascaras->first().isEmpty() || n < 1 || n > 9 || n > mascaras->size())
        return QString();
    return mascaras->at(n - 1);
}

std::optional<int> TipoGrupoConta(const QString& classificacao)
{
    const QString t = classificacao.trimmed();
    // The character becomes part of a column name below (3.01 reads TIPOGRUPO3), so nothing but a
    // digit may pass. Unlike GrupoClassificacao, there is no fallback to group 1.
    if (t.isEmpty() || !t.at(0).isDigit() || t.at(0) == u'0') return std::nullopt;
    const QVariant v = PegarValorCampo(campos::DOVRACFGCONTA::Tabela, QStringLiteral("TIPOGRUPO") + t.at(0));
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return VarToIntDef(v, 0);
}

bool ValidarMascaraPlanoContas(const QString& mascara)
{
    // The first level is exactly one digit, as the group is read from one character: 9.99.999
    // passes, while 99.9 fails here and "9." fails below on its empty second level.
    if (!mascara.startsWith(QLatin1String("9."))) return false;
    const QStringList niveis = mascara.split(u'.');
    for (const QString& n : niveis) {
        if (n.isEmpty()) return false;
        for (QChar c : n)
            if (c != u'9') return false;
    }
    return niveis.size() >= 2;
}

QString FormatarClassificacao(const QString& mascara, const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || mascara.trimmed().isEmpty()) return texto;
    QList<int> larguras;
    for (const QString& n : mascara.trimmed().split(u'.', Qt::SkipEmptyParts)) larguras << int(n.size());
    const QString grupo = QString::number(GrupoClassificacao(t));
    // The three-argument arg replaces all markers in one pass, so a percent sign in the typed text
    // is not taken for a marker.
    auto recusar = [&](const QString& msg) { throw EnException(msg.arg(t, mascara.trimmed(), grupo)); };

    QStringList niveis;
    if (t.contains(u'.')) {
        niveis = t.split(u'.', Qt::SkipEmptyParts);
    } else {
        // Without dots the digits are dealt out by level width: under 9.99.999, 10203 becomes 1,
        // 02 and 03, later padded to 1.02.003. A seventh digit has no level left and is refused.
        qsizetype pos = 0;
        for (int w : larguras) {
            if (pos >= t.size()) break;
            niveis << t.mid(pos, w);
            pos += w;
        }
        if (pos < t.size()) recusar(SnClassificacaoDigitosMascara);
    }
    // These two limits only bite on text typed with dots, since the cut above cannot exceed the
    // mask. Typed as 1.2.3, the same mask gives 1.02.003.
    if (niveis.size() > larguras.size()) recusar(SnClassificacaoNiveisMascara);
    for (qsizetype i = 0; i < niveis.size(); ++i) {
        if (niveis[i].size() > larguras[i]) recusar(SnClassificacaoDigitosMascara);
        niveis[i] = PreencherEsquerda(niveis[i], larguras[i], u'0');
    }
    return niveis.join(u'.');
}

QString TiraNivel(const QString& classificacao)
{
    // 1.02.003 gives 1.02; a first-level classification gives an empty text, which
    // verificarNovaPosicao takes as having no parent.
    const QString t = classificacao.trimmed();
    const qsizetype p = t.lastIndexOf(u'.');
    return p < 0 ? QString() : t.left(p);
}

// ---- TnClassification

bool TnClassification::temSubordinadas(const QString& classificacao)
{
    // The dot before the wildcard keeps 1.1 from counting 1.10 as its child; descendants of any
    // depth match.
    return PegarTemRegistro(NomeTabela, TnCondicao(Classificacao + QStringLiteral(" like ?"),
                                                   {classificacao + QStringLiteral(".%")}));
}

void TnClassification::verificarNovaPosicao(const QString& classificacao, int tipo, const QVariant& chave)
{
    const QString c = classificacao.trimmed();
    TnCondicao mesma(Classificacao + QStringLiteral(" = ?"), {c});
    // On an update the row's own key is left out, or a row keeping its classification would
    // collide with itself. An insert passes no key.
    if (!chave.isNull() && chave.isValid())
        mesma = mesma.E(TnCondicao(ChaveLocal + QStringLiteral(" <> ?"), {TnDMConexao::ParaBind(chave)}));
    const QVariant tipoExistente = PegarValorCampo(NomeTabela, TipoConta, mesma);
    if (!tipoExistente.isNull() && tipoExistente.isValid())
        throw EnException(VarToIntDef(tipoExistente, 0) == 1 ? MsgAnaliticaSinteticaIgual : MsgTituloExistente);

    const QString pai = TiraNivel(c);
    if (pai.isEmpty()) {
        if (PrimeiroNivel1 && !PrimeiroNivelAnalitico && tipo != 0) throw EnException(MsgCom1NivelDevemSerTitulo);
        return;
    }
    const TnCondicao condPai(Classificacao + QStringLiteral(" = ?"), {pai});
    // Locked before its type is read, so the parent cannot be changed or deleted by another
    // transaction between this check and the save.
    nDMSQLDataSet().BloquearRegistro(NomeTabela, condPai);
    const QVariant tipoPai = PegarValorCampo(NomeTabela, TipoConta, condPai);
    if (tipoPai.isNull() || !tipoPai.isValid()) throw EnException(MsgFaltaTituloNivelAnterior);
    if (VarToIntDef(tipoPai, 0) != 1) throw EnException(MsgFaltaTitulo);
}

// Inside a transaction the savers of one registry's rows take turns (always
// this lock first, then the rows), so that a tree check sees every row saved
// before it and two desktops never wait on each other's rows.
void TnClassification::bloquear()
{
    nDMSQLDataSet().BloquearNumeracao(NomeTabela, Classificacao);
}

void TnClassification::CheckInsert(const QString& classificacao, int tipo, const QVariant& chave)
{
    bloquear();
    verificarNovaPosicao(classificacao, tipo, chave);
}

void TnClassification::CheckUpdate(const QString& classificacao, int tipo, const QVariant& chave)
{
    bloquear();
    const TnCondicao propria(ChaveLocal + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(chave)});
    nDMSQLDataSet().BloquearRegistro(NomeTabela, propria);
    const QVariant atual = PegarValorCampo(NomeTabela, Classificacao + u',' + TipoConta, propria);
    if (atual.isNull() || !atual.isValid()) throw EnException(MsgNaoEncontrada);
    const QVariantList l = atual.toList();
    // Children are looked up under the stored classification, not the new one: moving 1.02 to 1.03
    // would leave 1.02.001 without its parent.
    const QString classifAtual = l.value(0).toString().trimmed();
    const bool mudouClassif = classifAtual != classificacao.trimmed();
    if ((mudouClassif || tipo != 0) && temSubordinadas(classifAtual)) throw EnException(MsgComSubordinadasNoPlano);
    verificarNovaPosicao(classificacao, tipo, chave);
}

void TnClassification::CheckDelete(const QVariant& chave)
{
    bloquear();
    const TnCondicao propria(ChaveLocal + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(chave)});
    nDMSQLDataSet().BloquearRegistro(NomeTabela, propria);
    const QVariant classif = PegarValorCampo(NomeTabela, Classificacao, propria);
    // A row whose classification is null is reported as not found, just like a missing key.
    if (classif.isNull() || !classif.isValid()) throw EnException(MsgNaoEncontrada);
    if (temSubordinadas(classif.toString().trimmed())) throw EnException(MsgComSubordinadasNoPlano);
}

void NotificarCacheDovra(const QString& sujeito)
{
    // Where the cache class is not registered, or the object is no TnObservadorCacheDovra, the
    // notice is silently dropped, so savers can call this unconditionally.
    if (!nClasseRegistrada(QStringLiteral("TListaCds"))) return;
    if (auto* cache = dynamic_cast<TnObservadorCacheDovra*>(PegarDM(QStringLiteral("TListaCds"))))
        cache->AtualizarCache(sujeito);
}
