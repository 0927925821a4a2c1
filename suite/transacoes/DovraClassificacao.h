#pragma once
// Classified registries of the transactions module (chart of accounts, cost
// centres): masks of the nine groups, formatting of a classification under
// its group's mask and the hierarchy checks of a registry's rows.
//
// A mask is a text of "9" and "." that begins with "9.": one "9" per digit
// of a level, "." between levels; the first level is the group digit.
#include "nSuiteGlobal.h"
#include "data/nSQLDataSet.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Texts of the mask registrations; %d is the group number.
inline const QString SorviSValidarPrimDigClassificacao =
    QStringLiteral("A máscara do grupo %d deve começar com \"9.\".");
inline const QString SorviSFormatoMascGrupoInvalido =
    QStringLiteral("Máscara do grupo %d inválida. Use um \"9\" para cada dígito e um \".\" entre os níveis (exemplo: 9.99.999).");
inline const QString SorviSFaltaConfigCentroCusto =
    QStringLiteral("Faça a configuração do centro de custos antes de cadastrar os centros de custo.");
// Refusals of FormatarClassificacao: classification, mask, group.
inline const QString SnClassificacaoNiveisMascara =
    QStringLiteral("A classificação \"%1\" tem mais níveis que a máscara \"%2\" do grupo %3.");
inline const QString SnClassificacaoDigitosMascara =
    QStringLiteral("A classificação \"%1\" tem mais dígitos em um nível que a máscara \"%2\" do grupo %3 permite.");

// Characters a classification accepts.
inline QString CaracteresClassificacao() { return QStringLiteral("0123456789."); }

// Group of a classification: its first character as a number; 1 when the
// text is empty or does not begin with a digit ("0..." gives 0, which has no
// mask).
NSUITE_EXPORT int GrupoClassificacao(const QString& classificacao);
// The nine MASCGRUPO1..MASCGRUPO9 of the configuration row of `tabelaCfg`
// (DOVRACFGCONTA, DOVRACFGCENTROCUSTO), read now; no value when the table
// has no row.
NSUITE_EXPORT std::optional<QStringList> PegarMascGrupos(const QString& tabelaCfg);
// Mask of group `n`: empty when there are no masks, the first one is empty,
// or n is outside 1..9.
NSUITE_EXPORT QString MascaraDoGrupo(const std::optional<QStringList>& mascaras, int n);
// Type of the top-level group of an account classification as the chart's
// mask configuration (DOVRACFGCONTA.TIPOGRUPOn) gives it: 1 asset, 2
// liability, 3 statement; no value without a configuration row or for a
// group outside 1..9.
NSUITE_EXPORT std::optional<int> TipoGrupoConta(const QString& classificacao);
// True when the mask is well formed: "9." first, then levels of "9"
// separated by single dots, no dot at the end.
NSUITE_EXPORT bool ValidarMascaraPlanoContas(const QString& mascara);
// The classification under the mask:
// - a text with dots is read level by level; each level is filled on the
//   left with zeros to its width ("1.1.5" under 9.9.99.999 -> "1.1.05");
// - a text of digits only fills the levels in order, the last one reached
//   filled on the left with zeros ("11015" -> "1.1.01.005");
// - an empty text, or an empty mask, gives the text unchanged.
// A text with more levels, or a level with more digits, than the mask holds
// raises EnException with SnClassificacaoNiveisMascara or
// SnClassificacaoDigitosMascara (the caller binds it to its field).
NSUITE_EXPORT QString FormatarClassificacao(const QString& mascara, const QString& texto);
// The classification less its last level ("1.01.005" -> "1.01"); empty for
// a one-level classification.
NSUITE_EXPORT QString TiraNivel(const QString& classificacao);

// Hierarchy checks of a classified registry, read from the database at each
// call (several desktops keep one tree). Inside a transaction the registry's
// savers take turns and the rows a check depends on (the row itself and the
// one of the level above) are locked, so that two desktops changing the tree
// check one after the other. Each refusal raises EnException with the
// message configured.
class NSUITE_EXPORT TnClassification {
public:
    // Table and column names (plain identifiers of the registry).
    QString Classificacao;   // "ClassifConta"
    QString TipoConta;       // "TipoConta": 1 synthetic, 2 analytic
    QString ChaveLocal;      // "CODIGOCONTA"
    QString NomeTabela;      // "DovraConta"
    bool PrimeiroNivel1 = true;          // a one-level row must be synthetic
    bool PrimeiroNivelAnalitico = false; // ... unless this is set

    QString MsgTituloExistente = QStringLiteral("Conta existente!");
    QString MsgAnaliticaSinteticaIgual = QStringLiteral("Classificação já existe para conta título!");
    QString MsgCom1NivelDevemSerTitulo = QStringLiteral("Contas c/ 1 nível devem ser Título!");
    QString MsgFaltaTituloNivelAnterior = QStringLiteral("Falta conta título nivel anterior!");
    QString MsgFaltaTitulo = QStringLiteral("Falta conta título!");
    QString MsgNaoEncontrada = QStringLiteral("Conta não encontrada!");
    QString MsgComSubordinadasNoPlano = QStringLiteral("Conta com subordinadas no plano!");

    void Ativar(bool ativo) { m_ativo = ativo; }
    bool Ativo() const { return m_ativo; }

    // `tipo` is the kind: 0 synthetic, 1 analytic. A new row: its
    // classification is not taken; a one-level row is synthetic; the row of
    // the level above exists (MsgFaltaTituloNivelAnterior) and is synthetic
    // (MsgFaltaTitulo: an analytic row holds no rows below it).
    void CheckInsert(const QString& classificacao, int tipo, const QVariant& chave);
    // A changed row: it exists (MsgNaoEncontrada); with the checks of a new
    // row for a changed classification; a row with rows below it keeps its
    // classification and stays synthetic (MsgComSubordinadasNoPlano).
    void CheckUpdate(const QString& classificacao, int tipo, const QVariant& chave);
    // A row deleted: it exists and has no rows below it.
    void CheckDelete(const QVariant& chave);

private:
    void bloquear();
    void verificarNovaPosicao(const QString& classificacao, int tipo, const QVariant& chave);
    bool temSubordinadas(const QString& classificacao);
    bool m_ativo = false;
};

// The transactions module's dataset cache hears of saved accounts and cost
// centres through subjects: a registered class "TListaCds" whose live
// instance is a TnObservadorCacheDovra is attached on the first
// notification after it exists. Without it, notifying does nothing.
class NSUITE_EXPORT TnObservadorCacheDovra {
public:
    virtual ~TnObservadorCacheDovra() = default;
    // `sujeito`: "TnSujeitoConta" or "TnSujeitoCentroCusto".
    virtual void AtualizarCache(const QString& sujeito) = 0;
};
NSUITE_EXPORT void NotificarCacheDovra(const QString& sujeito);
