/*
 * Reconciles the lines of a bank statement file with the cash entries of one bank account. The
 * rules, the file's lines and the open entries are loaded first; matching then joins entries and
 * lines into links, and saving stores all links in one database transaction. Links hold plain
 * pointers into the loaded entries and lines, so a list must not be reloaded while links to it are
 * still in use. Entries made here wait in a list of their own and are posted as transactions just
 * before the links are stored. The identity worked out for each line while loading decides whether
 * it is offered at all, and is what the save writes so that a later reading hides the line.
 */
#include "transacoes/ConciliacaoBancaria.h"
#include "data/nLinhaLida.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "campos/DOVRACAIXA.h"
#include "campos/DOVRACONCILIACAOCX.h"
#include "campos/DOVRACONTA.h"
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <map>

namespace {

// Created by the first GetInstance and dropped by Destruir; a reference kept from before Destruir
// is dangling afterwards.
std::unique_ptr<TnConciliacaoBancaria> g_instancia;

// Null or missing values read as zero, which lets an entry with no reconciled sum go through the
// same arithmetic as the others.
Decimal decimalDe(const QVariant& v)
{
    return (v.isNull() || !v.isValid()) ? Decimal() : Decimal::fromVariant(v, 2);
}

// A document compared as the bank writes it: blanks and leading zeros aside.
QString documentoNormal(const QString& d)
{
    // "000123" gives "123". The loop stops at one character, so "000" ends as "0", which the last
    // line turns into an empty text: a document of zeros counts as no document.
    QString t = d.trimmed();
    while (t.size() > 1 && t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
    return t == QLatin1String("0") ? QString() : t;
}

// The text is taken by value, so the rule's own text keeps its marks for the next line; every
// occurrence is replaced, whatever its case.
QString substituirMarca(QString texto, const QString& marca, const QString& valor)
{
    return texto.replace(marca, valor, Qt::CaseInsensitive);
}

} // namespace

// A rule that recognises statement lines by their description. It either makes a new entry for the
// line or narrows the entries the line may be matched with.
struct TnConciliacaoBancaria::TnComplemento {
    int Codigo = 0;
    // 2 makes a new entry from the rule; any other value hands Historicos to the one-to-one
    // matching.
    int Tipo = 0;
    int CodigoHistCtb = 0;
    QString DescrHistorico;
    QString Complemento;
    // The account on the other side of a new entry; the bank side is the account being reconciled.
    int ContaContrapartida = 0;
    QString DescrContaContrapartida;
    // (description, AVALIARDESCR)
    QList<std::pair<QString, int>> Descricoes;
    // The histories an entry may have to match a line of this rule. An empty list admits no entry,
    // so such a line stays for the user.
    QList<int> Historicos;

    // True when one of the texts fits, blanks at the ends and case aside. With "TARIFA" against
    // "Tarifa mensal", mode 2 (starts with) and mode 3 (contains) fit, and any other mode asks for
    // the whole text and does not.
    bool Atende(const QString& descricao) const
    {
        const QString d = descricao.trimmed();
        for (const auto& [texto, modo] : Descricoes) {
            const QString t = texto.trimmed();
            // An empty text would start, and be contained in, every description, so the rule would
            // take every line.
            if (t.isEmpty()) continue;
            if (modo == 2 ? d.startsWith(t, Qt::CaseInsensitive)
                          : modo == 3 ? d.contains(t, Qt::CaseInsensitive) : d.compare(t, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
};

QString TnCaixa::Historico() const { return MontarHistoricoCaixa(DescrHistorico, Complemento); }

Decimal TnCaixaExtrato::TotalCaixa() const
{
    Decimal s;
    for (const TnCaixa* c : ListaCaixa) s += c->ValorConciliar;
    return RoundValor(s);
}

// Adds the values without looking at their sense. SalvarConciliacao demands that this equals
// TotalCaixa, and both are rounded so that they can be compared exactly.
Decimal TnCaixaExtrato::TotalExtrato() const
{
    Decimal s;
    for (const TnExtrato* e : ListaExtrato) s += e->ValorExtrato;
    return RoundValor(s);
}

// Constructor and destructor are defined here because TnComplemento is complete only in this
// source, and the rule list needs the full type to be built and destroyed.
TnConciliacaoBancaria::TnConciliacaoBancaria() = default;
TnConciliacaoBancaria::~TnConciliacaoBancaria() = default;

TnConciliacaoBancaria& TnConciliacaoBancaria::GetInstance()
{
    if (!g_instancia) g_instancia = std::make_unique<TnConciliacaoBancaria>();
    return *g_instancia;
}

// Links not yet saved are lost with the object; the next GetInstance starts from an empty one.
void TnConciliacaoBancaria::Destruir() { g_instancia.reset(); }

QString TnConciliacaoBancaria::MsgSemEscritorio()
{
    return QStringLiteral("Há Lançamentos de Caixa sem Informação do Escritório. Configure Através do Botão Adicionar "
                          "Caixa/Extrato (F6)");
}

QString TnConciliacaoBancaria::MsgTransacaoGerada(int numero)
{
    return QStringLiteral("Transação Nº %1 foi gerada com sucesso a partir da conciliação!").arg(numero);
}

void TnConciliacaoBancaria::Clear()
{
    // Links go first because they point into the lists cleared after them. The rules in
    // m_complementos stay, and m_proximoHash is not restarted, so a hash code kept from before
    // does not name a new item.
    m_ligacoes.clear();
    m_caixas.clear();
    m_caixasNovos.clear();
    m_extratos.clear();
    m_linhas.clear();
    m_lctoBanco.clear();
    m_acertoDoNovo.clear();
    ListaMensagens.clear();
    TransacoesGeradas.clear();
}

// ------------------------------------------------------------ configuration

void TnConciliacaoBancaria::CarregarConfiguracao()
{
    ListaMensagens.clear();
    // Emptied before the account is checked, so a refused account leaves no rules of an earlier
    // one behind.
    m_complementos.clear();
    // Days an entry may precede its statement line. Without a setting it is 3; a negative or
    // unreadable value becomes 0, which accepts the same day alone.
    DiasJanela = std::max(0, QSettings().value(QStringLiteral("conciliacao/diasjanela"), 3).toInt());
    if (CodigoConta <= 0 || !PegarTemRegistro(QStringLiteral("DOVRACONTA"), TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {CodigoConta}))) {
        erro(TDovraMensagens::ContaPlanoNaoPossuiContaBancaria());
        return;
    }
    auto& con = nDMConexao();
    // The left joins keep a rule whose history or account is absent, with an empty description.
    // The order matters: conciliarComplementos takes the first rule that fits, so the lowest code
    // wins.
    QSqlQuery q = con.Executar(QStringLiteral(
        "select C.CODIGOCOMPLEMENTO, C.TIPOCONCILIACAO, C.CODIGOHISTCTB, C.COMPLHISTCTB, C.CODIGOCONTACPART, "
        "H.DESCRHISTCTB, CT.DESCRCONTA from DOVRACBCOMPLEMENTO C "
        "left join DOVRAHISTORICO H on H.CODIGOHISTCTB = C.CODIGOHISTCTB "
        "left join DOVRACONTA CT on CT.CODIGOCONTA = C.CODIGOCONTACPART order by C.CODIGOCOMPLEMENTO"));
    // Rule code to its place in m_complementos. Places are kept instead of pointers because the
    // list may move its items as it grows.
    QHash<int, int> indice;
    while (q.next()) {
        TnComplemento c;
        c.Codigo = q.value(0).toInt();
        c.Tipo = q.value(1).toInt();
        c.CodigoHistCtb = q.value(2).toInt();
        c.Complemento = q.value(3).toString();
        c.ContaContrapartida = q.value(4).toInt();
        c.DescrHistorico = q.value(5).toString();
        c.DescrContaContrapartida = q.value(6).toString();
        indice.insert(c.Codigo, int(m_complementos.size()));
        m_complementos.push_back(c);
    }
    q = con.Executar(QStringLiteral("select EX.CODIGOCOMPLEMENTO, E.DESCREXTRATO, EX.AVALIARDESCR from DOVRACBCOMPLEMENTOEX EX "
                                    "join DOVRACBEXTRATO E on E.CODIGOEXTRATO = EX.CODIGOEXTRATO "
                                    "order by EX.CODIGOCOMPLEMENTO, EX.CODIGOEXTRATO"));
    // Rows of a rule code that was not loaded are skipped.
    while (q.next())
        if (indice.contains(q.value(0).toInt()))
            m_complementos[indice.value(q.value(0).toInt())].Descricoes << std::pair{q.value(1).toString(), q.value(2).toInt()};
    q = con.Executar(QStringLiteral("select CODIGOCOMPLEMENTO, CODIGOHISTCTB from DOVRACBCOMPLEMENTOCX"));
    while (q.next())
        if (indice.contains(q.value(0).toInt()))
            m_complementos[indice.value(q.value(0).toInt())].Historicos << q.value(1).toInt();
}

// ------------------------------------------------------------ loading

void TnConciliacaoBancaria::LerArquivo()
{
    // Emptied before reading, so that a reader that raises does not leave the previous file's
    // lines to be taken for the new one's.
    m_linhas.clear();
    m_linhas = TnLeitorExtrato::Criar(TipoArquivo)->Ler(CaminhoArquivo);
}

// Settles one identity per line in several steps, each allowed to replace the result of the one
// before, and then lists the lines whose final identity is not stored. The order of the steps
// matters, since the later ones test the identities left by the earlier ones. Needs CodigoConta
// set and LerArquivo done.
void TnConciliacaoBancaria::CarregarExtrato()
{
    m_extratos.clear();
    // The identities of the file's lines, and those reconciled before.
    QStringList ids;
    // Runs parallel to m_linhas: ids[i] belongs to line i through all the steps below.
    ids.reserve(m_linhas.size());
    for (const auto& l : m_linhas) ids << IdentidadeLinhaExtrato(CodigoConta, l.Chave);
    // Lines of a transaction id the file repeats: the identity of the id
    // alone, under which one of them may have been reconciled.
    QHash<QString, QList<qsizetype>> doBanco;
    // Lines whose id identifies nothing ("0" on every line): the identity
    // of the id alone, under which an earlier reading stored one line of
    // some day, which only a line holding what it holds may take.
    QHash<QString, QList<qsizetype>> degenerados;
    // Places are added in file order, so "first line" below means first in the file. Degenerate
    // ids are kept apart because they are matched more strictly, the date included.
    for (qsizetype i = 0; i < m_linhas.size(); ++i)
        if (!m_linhas.at(i).ChaveDoBanco.isEmpty())
            (m_linhas.at(i).IdDegenerado ? degenerados : doBanco)[IdentidadeLinhaExtrato(
                CodigoConta, m_linhas.at(i).ChaveDoBanco)]
                << i;
    // May hold the same identity more than once; the results go into a set, so repeats change
    // nothing.
    QStringList procuradas = ids;
    for (auto it = doBanco.cbegin(); it != doBanco.cend(); ++it) procuradas << it.key();
    for (auto it = degenerados.cbegin(); it != degenerados.cend(); ++it) procuradas << it.key();
    // Lines of a transaction id the file holds once: the identity each takes
    // in a file that repeats the id, under which a statement of an
    // overlapping period may have reconciled it.
    QHash<qsizetype, QString> comoRepetidas;
    for (qsizetype i = 0; i < m_linhas.size(); ++i)
        if (!m_linhas.at(i).ChaveDasRepetidas.isEmpty()) {
            const QString id = IdentidadeLinhaExtrato(CodigoConta, m_linhas.at(i).ChaveDasRepetidas);
            comoRepetidas.insert(i, id);
            procuradas << id;
        }
    // Looked up in lots, each bound as one array value (the identities are
    // hexadecimal digits: a JSON array read by json_each on SQLite, each of
    // its values sought in the key's index, a text array on PostgreSQL).
    QSet<QString> conciliadas;
    auto& con = nDMConexao();
    const bool pg = con.TipoBanco() == TnTipoBanco::PostgreSQL;
    const QString sql = pg ? QStringLiteral("select HASHCODE from DOVRAEXTRATO where HASHCODE = any(cast(? as varchar[]))")
                           : QStringLiteral("select J.value from json_each(?) J where exists "
                                            "(select 1 from DOVRAEXTRATO E where E.HASHCODE = J.value)");
    // Each lot is a single bound value, so the number of identities does not meet the limit on
    // bound parameters. 12000 identities take three queries, of 5000, 5000 and 2000.
    constexpr qsizetype kLote = 5000;
    for (qsizetype i = 0; i < procuradas.size(); i += kLote) {
        const QStringList parte = procuradas.mid(i, kLote);
        // Builds {a,b} for PostgreSQL and ["a","b"] for SQLite without escaping anything, so it
        // must be given identities alone and not free text.
        const QString lista = pg ? QLatin1Char('{') + parte.join(QLatin1Char(',')) + QLatin1Char('}')
                                 : QStringLiteral("[\"") + parte.join(QStringLiteral("\",\"")) + QStringLiteral("\"]");
        QSqlQuery q = con.Executar(sql, {lista});
        while (q.next()) conciliadas.insert(q.value(0).toString());
    }
    // What a stored line holds (date, sense, value, document), looked up
    // in lots as the identities were.
    struct TnGuardada {
        QDate Data;
        int Mov = 0;
        Decimal Valor;
        QString Documento;
        // The strict comparison, date included. It is tried first for repeated ids and is the sole
        // one used for degenerate ids.
        bool Igual(const TnLinhaExtratoLida& l) const { return l.Data == Data && MesmoLancamento(l); }
        // The same transaction, whatever its date.
        bool MesmoLancamento(const TnLinhaExtratoLida& l) const
        {
            // The document is cut to 40 because gravarLigacao stores it cut to 40; comparing the
            // full text would make a longer document look like another transaction.
            return l.TipoMov == Mov && l.Valor == Valor && l.Documento.left(40) == Documento;
        }
    };
    // Returns the stored contents by identity. An identity found in DOVRAEXTRATO but without a row
    // in DOVRACONCILIACAOEX is absent from the result, and each caller decides what that means.
    const auto lerGuardadas = [&](const QStringList& chaves) {
        QHash<QString, TnGuardada> guardadas;
        const QString sqlEx =
            pg ? QStringLiteral("select HASHCODE, DATAEXTRATO, TIPOMOVEXTRATO, VALOREXTRATO, NUMERODOC from "
                                "DOVRACONCILIACAOEX where HASHCODE = any(cast(? as varchar[]))")
               : QStringLiteral("select E.HASHCODE, E.DATAEXTRATO, E.TIPOMOVEXTRATO, E.VALOREXTRATO, E.NUMERODOC from "
                                "json_each(?) J join DOVRACONCILIACAOEX E on E.HASHCODE = J.value");
        for (qsizetype i = 0; i < chaves.size(); i += kLote) {
            const QStringList parte = chaves.mid(i, kLote);
            const QString lista = pg ? QLatin1Char('{') + parte.join(QLatin1Char(',')) + QLatin1Char('}')
                                     : QStringLiteral("[\"") + parte.join(QStringLiteral("\",\"")) + QStringLiteral("\"]");
            QSqlQuery q = con.Executar(sqlEx, {lista});
            while (q.next())
                guardadas.insert(q.value(0).toString(), {q.value(1).toDate(), q.value(2).toInt(), decimalDe(q.value(3)),
                                                         q.value(4).toString()});
        }
        return guardadas;
    };
    // On the statement a negative sense is a credit and anything else a debit; the document is
    // left out when empty.
    const auto descrever = [](const QDate& data, int mov, const Decimal& valor, const QString& documento) {
        return QStringLiteral("de %1 (%2 de %3%4)")
            .arg(data.toString(QStringLiteral("dd/MM/yyyy")),
                 mov < 0 ? QStringLiteral("crédito") : QStringLiteral("débito"), valor.toStringBR(2),
                 documento.isEmpty() ? QString() : QStringLiteral(", documento ") + documento);
    };
    // Just a warning: the line stays on offer. The id and the two descriptions go in one arg call,
    // so a percent mark inside the id is not taken for a place to fill.
    const auto avisarReusado = [&](const TnLinhaExtratoLida& l, const TnGuardada& g) {
        ListaMensagens << TMensagem{
            ntMsgAviso,
            QStringLiteral("Extrato %1, linha %2: o banco repetiu o identificador (FITID) %3, já conciliado no "
                           "lançamento %4; o lançamento %5 é outro e fica para conciliar.")
                .arg(QFileInfo(CaminhoArquivo).fileName())
                .arg(l.Linha)
                .arg(l.IdBanco, descrever(g.Data, g.Mov, g.Valor, g.Documento),
                     descrever(l.Data, l.TipoMov, l.Valor, l.Documento))};
    };
    // A line reconciled under the identity of its id alone, of an id the
    // file repeats: the first line of the id holding what the stored line
    // holds takes that identity; failing that, the first one of its sense,
    // value and document (a pending line the bank posted on a later day);
    // none, none takes it. Any other line of the id of another sense,
    // value or document is another transaction under an id the bank used
    // again: offered, and told.
    {
        // Identities of an id alone that are stored already; ids of the file that were not found
        // need no decision here.
        QStringList chaves;
        for (auto it = doBanco.cbegin(); it != doBanco.cend(); ++it)
            if (conciliadas.contains(it.key())) chaves << it.key();
        const QHash<QString, TnGuardada> guardadas = lerGuardadas(chaves);
        for (const QString& chave : std::as_const(chaves)) {
            const QList<qsizetype> linhas = doBanco.value(chave);
            const auto g = guardadas.constFind(chave);
            if (g == guardadas.constEnd()) {
                // Stored with nothing of what it held: one line of the id.
                ids[linhas.first()] = chave;
                continue;
            }
            // Example: stored as a debit of 50.00 on 05/03, and the file has under the same id
            // 50.00 on 06/03 and 80.00 on 05/03. The strict pass finds none, the second pass picks
            // the 50.00 line, which is then hidden, and the 80.00 line is offered with a warning.
            qsizetype escolhida = -1;
            for (const qsizetype i : linhas)
                if (g->Igual(m_linhas.at(i))) {
                    escolhida = i;
                    break;
                }
            // Runs only when no line agreed on the date too, so an exact match later in the file
            // is preferred to a looser one earlier in it.
            if (escolhida < 0)
                for (const qsizetype i : linhas)
                    if (g->MesmoLancamento(m_linhas.at(i))) {
                        escolhida = i;
                        break;
                    }
            if (escolhida >= 0) ids[escolhida] = chave;
            // A line equal in sense, value and document to the stored one but not chosen is
            // offered without a warning; a line already reconciled under its own identity is not
            // mentioned either.
            for (const qsizetype i : linhas)
                if (i != escolhida && !conciliadas.contains(ids.at(i)) && !g->MesmoLancamento(m_linhas.at(i)))
                    avisarReusado(m_linhas.at(i), *g);
        }
    }
    // A degenerate id stored alone: the first line of the file holding
    // what the stored line holds takes it; none does, none takes it (the
    // stored line is another day's).
    {
        QStringList chaves;
        for (auto it = degenerados.cbegin(); it != degenerados.cend(); ++it)
            if (conciliadas.contains(it.key())) chaves << it.key();
        const QHash<QString, TnGuardada> guardadas = lerGuardadas(chaves);
        for (const QString& chave : std::as_const(chaves)) {
            const auto g = guardadas.constFind(chave);
            // Unlike a repeated id, a degenerate one with no stored contents hides nothing: the id
            // gives no hint of which line was meant.
            if (g == guardadas.constEnd()) continue;
            // There is no second pass without the date here. A fee of 10.00 stored for 05/03 must
            // not hide an equal fee of 06/03 that carries the same meaningless id.
            for (const qsizetype i : degenerados.value(chave))
                if (g->Igual(m_linhas.at(i))) {
                    ids[i] = chave;
                    break;
                }
        }
    }
    // A line found stored under its other identity takes that identity, and the filter at the end
    // then hides it.
    for (auto it = comoRepetidas.cbegin(); it != comoRepetidas.cend(); ++it)
        if (conciliadas.contains(it.value())) ids[it.key()] = it.value();
    // A proper id stored before hides a line under it whatever its date (a
    // pending line the bank posts later); one whose sense, value or
    // document differs is another transaction under an id the bank used
    // again: offered, under what it holds, and told.
    {
        // Collects the lines still under their own identity and found stored under it; those moved
        // by the step above are left out by the comparison with id.
        QStringList chaves;
        for (const auto& [i, id] : comoRepetidas.asKeyValueRange())
            if (!m_linhas.at(i).IdDegenerado && ids.at(i) != id && conciliadas.contains(ids.at(i))) chaves << ids.at(i);
        const QHash<QString, TnGuardada> guardadas = lerGuardadas(chaves);
        for (const auto& [i, id] : comoRepetidas.asKeyValueRange()) {
            const TnLinhaExtratoLida& l = m_linhas.at(i);
            // Degenerate lines get the end iterator and are skipped, since the block above has
            // dealt with them. A line whose stored identity has no contents to compare is skipped
            // too and stays hidden.
            const auto g = l.IdDegenerado ? guardadas.constEnd() : guardadas.constFind(ids.at(i));
            if (g == guardadas.constEnd()) continue;
            // Same sense, value and document: the line keeps its stored identity and stays hidden,
            // even if the date moved.
            if (g->MesmoLancamento(l)) continue;
            // Under the other identity the line is no longer hidden by the row of the earlier
            // transaction, and the save can insert it without repeating that row's HASHCODE.
            ids[i] = id;
            if (conciliadas.contains(id)) continue;
            avisarReusado(l, *g);
        }
    }
    // The file's line count is the upper limit, so the list does not move its items while it is
    // filled.
    m_extratos.reserve(size_t(m_linhas.size()));
    int codigo = 0;
    for (qsizetype i = 0; i < m_linhas.size(); ++i) {
        const TnLinhaExtratoLida& l = m_linhas.at(i);
        // Counted before the filters, so the code is the line's place among the lines read: with
        // the first two hidden, the third still gets 3.
        ++codigo;
        // Both limits are inclusive, and an invalid date means no limit on that side. The
        // identities were settled over the whole file beforehand, so the period does not change
        // them.
        if (DataInicial.isValid() && l.Data < DataInicial) continue;
        if (DataFinal.isValid() && l.Data > DataFinal) continue;
        const QString& id = ids.at(i);
        if (conciliadas.contains(id)) continue;
        TnExtrato* e = &m_extratos.emplace_back();
        // One counter serves lines, entries and links, so a hash code is not shared between a line
        // and a loaded entry.
        e->HashCode = m_proximoHash++;
        e->CodigoExtrato = codigo;
        e->Linha = l.Linha;
        e->NumeroDocumento = l.Documento;
        e->DataExtrato = l.Data;
        e->TipoMovCaixa = l.TipoMov;
        e->Descricao = l.Descricao;
        e->ValorExtrato = l.Valor;
        // Stored as HASHCODE on saving, which is what makes the next reading recognise the line.
        e->Identidade = id;
        // IdentidadeDoId is the value locked while saving, and OutrasIdentidades are the further
        // identities checked then. A line with no bank key gets neither and is checked under
        // Identidade alone.
        if (l.IdDegenerado) {
            // Saved under the lock of its id; stored meanwhile under what it
            // holds by a desktop of the earlier version, the save is refused.
            e->IdentidadeDoId = IdentidadeLinhaExtrato(CodigoConta, l.ChaveDoBanco);
            e->OutrasIdentidades << comoRepetidas.value(i);
        } else if (!l.ChaveDoBanco.isEmpty()) {
            e->IdentidadeDoId = IdentidadeLinhaExtrato(CodigoConta, l.ChaveDoBanco);
            // When the identity of the id alone was stored at loading it belongs to a known
            // earlier row; adding it here would make the save refuse this line each time.
            if (!conciliadas.contains(e->IdentidadeDoId)) e->OutrasIdentidades << e->IdentidadeDoId;
        } else if (!l.ChaveDasRepetidas.isEmpty()) {
            // Taken from Chave again instead of e->Identidade, because the steps above may have
            // replaced the latter and the lock must stay on the id.
            e->IdentidadeDoId = IdentidadeLinhaExtrato(CodigoConta, l.Chave);
            e->OutrasIdentidades << comoRepetidas.value(i);
        }
    }
}

// Lists the entries of the account that still have something to reconcile. Links made over an
// earlier list must be gone before this runs, as it destroys the entries they point to.
void TnConciliacaoBancaria::CarregarCaixa()
{
    m_caixas.clear();
    // A null flag counts as open. gravarLigacao sets it to 1 when the parts of an entry reach its
    // value, so partly reconciled entries are still listed. All the queries below that use this
    // condition must name DOVRACAIXA as CX.
    TnCondicao onde(QStringLiteral("CX.CODIGOCONTA = ? and coalesce(CX.LCTOCONCICAIXA, 0) = 0"), {CodigoConta});
    onde = onde.E(FilterInterval(QStringLiteral("CX.CODIGOESCRIT"), CodigoEscrit));
    if (DataInicial.isValid()) onde = onde.E(TnCondicao(QStringLiteral("CX.DATACAIXA >= ?"), {DataInicial}));
    if (DataFinal.isValid()) onde = onde.E(TnCondicao(QStringLiteral("CX.DATACAIXA <= ?"), {DataFinal}));
    // The entries alone, and beside them, read once for the same entries,
    // what was reconciled of each, the first cheque settled by each and the
    // descriptions of their histories: no join repeated on every row.
    const QString sql =
        QStringLiteral("select CX.CODIGOESCRIT, CX.CODIGOCAIXA, CX.DATACAIXA, CX.TIPOMOVCAIXA, CX.ORIGEMLCTOCAIXA, "
                       "CX.CODIGOHISTCTB, CX.HISTORICOCAIXA, CX.VALORCAIXA from DOVRACAIXA CX where %1")
            .arg(onde.Sql);
    using TnChaveCaixa = std::pair<int, int>;
    // Keyed by office and entry code together, as the entry code is not used alone to find an
    // entry anywhere here. A missing key gives an invalid value, read as zero.
    QHash<TnChaveCaixa, QVariant> conciliado;
    QHash<TnChaveCaixa, QString> documento;
    QHash<int, QString> historicos;
    auto& con = nDMConexao();
    {
        QSqlQuery q = con.Executar(
            QStringLiteral("select R.CODIGOESCRIT, R.CODIGOCAIXA, ROUND(sum(R.VALORCONCILIADO), 2) from DOVRACONCILIACAOCX R "
                           "join DOVRACAIXA CX on CX.CODIGOESCRIT = R.CODIGOESCRIT and CX.CODIGOCAIXA = R.CODIGOCAIXA "
                           "where %1 group by R.CODIGOESCRIT, R.CODIGOCAIXA")
                .arg(onde.Sql),
            onde.Valores);
        while (q.next()) conciliado.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2));
        q = con.Executar(
            QStringLiteral("select AC.CODIGOESCRIT, AC.CODIGOCAIXA, min(CH.NUMEROCHEQUE) from DOVRAACERTOCH AC "
                           "join DOVRACHEQUE CH on CH.CODIGOESCRIT = AC.CODIGOESCRIT and CH.CODIGOCHEQUE = AC.CODIGOCHEQUE "
                           "join DOVRACAIXA CX on CX.CODIGOESCRIT = AC.CODIGOESCRIT and CX.CODIGOCAIXA = AC.CODIGOCAIXA "
                           "where %1 group by AC.CODIGOESCRIT, AC.CODIGOCAIXA")
                .arg(onde.Sql),
            onde.Valores);
        while (q.next())
            if (!q.value(2).isNull()) documento.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toString());
        q = con.Executar(QStringLiteral("select H.CODIGOHISTCTB, H.DESCRHISTCTB from DOVRAHISTORICO H where H.CODIGOHISTCTB in "
                                        "(select CX.CODIGOHISTCTB from DOVRACAIXA CX where %1)")
                             .arg(onde.Sql),
                         onde.Valores);
        while (q.next()) historicos.insert(q.value(0).toInt(), q.value(1).toString());
    }
    // Every entry is of the bank account.
    const QString descrConta = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::DESCRCONTA,
                                               TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {CodigoConta}))
                                   .toString();
    // The entries' storage taken once, at its size: no growth by copies
    // into fresh memory while the rows are read.
    {
        // The count is an upper limit, since entries with nothing left are taken out again below.
        QSqlQuery n = con.Executar(QStringLiteral("select count(*) from DOVRACAIXA CX where %1").arg(onde.Sql), onde.Valores);
        if (n.next()) m_caixas.reserve(size_t(n.value(0).toLongLong()));
    }
    QSqlQuery q = con.Executar(sql, onde.Valores);
    while (q.next()) {
        TnCaixa* c = &m_caixas.emplace_back();
        c->HashCode = m_proximoHash++;
        c->CodigoEscrit = q.value(0).toInt();
        c->CodigoCaixa = q.value(1).toInt();
        c->DataCaixa = q.value(2).toDate();
        c->TipoMovCaixa = q.value(3).toInt();
        c->CodigoConta = CodigoConta;
        c->CodigoOrigem = q.value(4).toInt();
        c->CodigoHistCtb = q.value(5).toInt();
        c->Complemento = q.value(6).toString();
        c->ValorCaixa = decimalDe(q.value(7));
        // A null history leaves the description empty instead of looking up code 0.
        const QVariant historico = q.value(5);
        if (!historico.isNull()) c->DescrHistorico = historicos.value(historico.toInt());
        c->DescrConta = descrConta;
        const TnChaveCaixa chave{c->CodigoEscrit, c->CodigoCaixa};
        c->ValorConciliado = decimalDe(conciliado.value(chave));
        c->Documento = documento.value(chave);
        // Can be judged only after ValorConciliado is filled. An entry of 100.00 with 40.00
        // reconciled stays with 60.00 left; one whose parts reach its value is removed even though
        // its flag is still open.
        if (c->Restante().sign() <= 0) m_caixas.pop_back();
    }
}

// ------------------------------------------------------------ items and links

QList<TnCaixa*> TnConciliacaoBancaria::Caixas() const
{
    QList<TnCaixa*> l;
    // The callers may change the entries through these pointers, which last until the next load or
    // Clear. Entries made by NovoCaixa or CopiarCaixa are not in this list.
    for (const TnCaixa& c : m_caixas) l << const_cast<TnCaixa*>(&c);
    return l;
}

QList<TnExtrato*> TnConciliacaoBancaria::Extratos() const
{
    QList<TnExtrato*> l;
    for (const TnExtrato& e : m_extratos) l << const_cast<TnExtrato*>(&e);
    return l;
}

QList<TnCaixaExtrato*> TnConciliacaoBancaria::CaixasExtratos() const
{
    QList<TnCaixaExtrato*> l;
    for (const auto& e : m_ligacoes) l << e.get();
    return l;
}

// Searches the loaded entries alone; null for an unknown code and for an entry made by NovoCaixa.
TnCaixa* TnConciliacaoBancaria::GetCaixa(int hashCode) const
{
    for (const TnCaixa& c : m_caixas)
        if (c.HashCode == hashCode) return const_cast<TnCaixa*>(&c);
    return nullptr;
}

TnExtrato* TnConciliacaoBancaria::GetExtrato(int hashCode) const
{
    for (const TnExtrato& e : m_extratos)
        if (e.HashCode == hashCode) return const_cast<TnExtrato*>(&e);
    return nullptr;
}

// Null when no registered link has the code; a link from NovoCaixaExtrato is found only after
// AddCaixaExtrato.
TnCaixaExtrato* TnConciliacaoBancaria::GetCaixaExtrato(int hashCode) const
{
    for (const auto& e : m_ligacoes)
        if (e->HashCode == hashCode) return e.get();
    return nullptr;
}

// Makes an entry not yet in the database. Its CodigoCaixa is left unset, and that is how matching
// and saving tell it from a listed one. It counts as linked from the start, being made for a link.
TnCaixa* TnConciliacaoBancaria::NovoCaixa()
{
    auto c = std::make_unique<TnCaixa>();
    c->HashCode = m_proximoHash++;
    c->CodigoOrigem = 2;
    c->Vinculado = true;
    // Each new entry has its own allocation, so the pointers held by links stay good while this
    // list grows.
    m_caixasNovos.push_back(std::move(c));
    return m_caixasNovos.back().get();
}

// The copy keeps the codes of its source, HashCode included, so GetCaixa with that code still
// gives the listed entry. Nothing is taken from the source: the caller sets what the copy is to
// reconcile.
TnCaixa* TnConciliacaoBancaria::CopiarCaixa(const TnCaixa& item)
{
    auto c = std::make_unique<TnCaixa>(item);
    c->ValorConciliar = Decimal();
    m_caixasNovos.push_back(std::move(c));
    return m_caixasNovos.back().get();
}

// Frees the entry, so no link still in use may hold it. A pointer that is not in the list of new
// entries is ignored.
void TnConciliacaoBancaria::DescartarCaixa(TnCaixa* item)
{
    m_caixasNovos.erase(std::remove_if(m_caixasNovos.begin(), m_caixasNovos.end(),
                                       [item](const auto& c) { return c.get() == item; }),
                        m_caixasNovos.end());
}

// The caller owns the link until it hands it to AddCaixaExtrato; dropping it before then leaves no
// trace in the lists.
std::unique_ptr<TnCaixaExtrato> TnConciliacaoBancaria::NovoCaixaExtrato()
{
    auto l = std::make_unique<TnCaixaExtrato>();
    l->HashCode = m_proximoHash++;
    return l;
}

// Takes ownership. It neither marks the items as linked nor compares the totals: the caller does
// the first, SalvarConciliacao the second.
TnCaixaExtrato* TnConciliacaoBancaria::AddCaixaExtrato(std::unique_ptr<TnCaixaExtrato> ligacao)
{
    m_ligacoes.push_back(std::move(ligacao));
    return m_ligacoes.back().get();
}

void TnConciliacaoBancaria::DelCaixaExtrato(int hashCode)
{
    const auto it = std::find_if(m_ligacoes.begin(), m_ligacoes.end(), [hashCode](const auto& l) { return l->HashCode == hashCode; });
    if (it == m_ligacoes.end()) return;
    // Moved out before the erase so that its lists can still be walked below; the link itself is
    // freed on return.
    std::unique_ptr<TnCaixaExtrato> l = std::move(*it);
    m_ligacoes.erase(it);
    for (TnCaixa* c : l->ListaCaixa) {
        // Entries made here exist for their link alone and are freed with it; listed ones are
        // given back below.
        const bool novo = std::any_of(m_caixasNovos.begin(), m_caixasNovos.end(), [c](const auto& n) { return n.get() == c; });
        if (novo) {
            DescartarCaixa(c);
            continue;
        }
        // Must come before ValorConciliar is zeroed. An entry of 100.00 with 40.00 reconciled
        // before and 60.00 taken by this link goes from 100.00 back to 40.00.
        c->ValorConciliado -= c->ValorConciliar;
        c->ValorConciliar = Decimal();
        c->Vinculado = false;
    }
    for (TnExtrato* e : l->ListaExtrato) e->Vinculado = false;
}

// Unlike DelCaixaExtrato, this gives nothing back: listed entries and lines keep their amounts and
// linked marks until they are loaded again.
void TnConciliacaoBancaria::LimparCaixasExtratos()
{
    m_ligacoes.clear();
    m_caixasNovos.clear();
}

// ------------------------------------------------------------ matching

void TnConciliacaoBancaria::ligar(TnCaixa* caixa, TnExtrato* extrato)
{
    auto l = NovoCaixaExtrato();
    // A listed entry gives all it has left; a new one comes with ValorConciliar already set by its
    // maker.
    if (caixa->CodigoCaixa > 0) {
        // What is left is read before ValorConciliado grows: 100.00 with 40.00 reconciled gives
        // 60.00 here, and then ValorConciliado becomes 100.00.
        caixa->ValorConciliar = caixa->Restante();
        caixa->ValorConciliado += caixa->ValorConciliar;
    }
    caixa->Vinculado = true;
    extrato->Vinculado = true;
    l->ListaCaixa << caixa;
    l->ListaExtrato << extrato;
    AddCaixaExtrato(std::move(l));
}

// Applies the first fitting rule to each free line. It either links the line to a new entry or
// leaves in historicosDaLinha, under the line's hash code, the histories conciliarUmParaUm must
// respect.
void TnConciliacaoBancaria::conciliarComplementos(QHash<int, QList<int>>& historicosDaLinha)
{
    if (m_complementos.empty()) return;
    // The office of a new entry: the one office named, else left for the user.
    bool umEscritorio = false;
    // "3" gives office 3. An empty text or one naming several offices is not a number, so the new
    // entry gets 0, and the save is refused until the user fills the office.
    const int escritorio = CodigoEscrit.trimmed().toInt(&umEscritorio);
    for (TnExtrato& item : m_extratos) {
        TnExtrato* e = &item;
        if (e->Vinculado) continue;
        const auto it = std::find_if(m_complementos.begin(), m_complementos.end(),
                                     [&](const TnComplemento& c) { return c.Atende(e->Descricao); });
        if (it == m_complementos.end()) continue;
        // The line stays free; it is merely restricted in the next pass.
        if (it->Tipo != 2) {
            historicosDaLinha.insert(e->HashCode, it->Historicos);
            continue;
        }
        TnCaixa* c = NovoCaixa();
        c->CodigoEscrit = umEscritorio ? escritorio : 0;
        c->DataCaixa = e->DataExtrato;
        // Same sense as the statement line, because this entry is on the counterpart account;
        // gravarTransacoes posts the bank side with the opposite sense.
        c->TipoMovCaixa = e->TipoMovCaixa;
        c->CodigoConta = it->ContaContrapartida;
        c->DescrConta = it->DescrContaContrapartida;
        c->CodigoHistCtb = it->CodigoHistCtb;
        c->DescrHistorico = it->DescrHistorico;
        // The document goes in first and the description last, so a mark written inside the bank's
        // description is left as it is. "Tarifa [NUMDOC]" with document 123 gives "Tarifa 123".
        c->Complemento = substituirMarca(substituirMarca(it->Complemento, QStringLiteral("[NUMDOC]"), e->NumeroDocumento),
                                         QStringLiteral("[DESBAN]"), e->Descricao);
        c->ValorCaixa = e->ValorExtrato;
        // Set here because ligar leaves the amounts of new entries alone.
        c->ValorConciliar = e->ValorExtrato;
        ligar(c, e);
    }
}

// Links a line and an entry only if each is the other's sole candidate; in any doubt both are left
// for the user. Needs the map filled by conciliarComplementos; a line absent from it accepts any
// history.
void TnConciliacaoBancaria::conciliarUmParaUm(const QHash<int, QList<int>>& historicosDaLinha)
{
    // Entries by what is left of them (in cents) and their movement, in one
    // list sorted by that key. Amounts kept with 2 places: equal amounts
    // have equal mantissas.
    using TnChaveValor = std::pair<quint64, qint64>;
    // The movement, -1 to 1, becomes 0 to 2 and fits in the room made by the factor 4. 150.00 has
    // mantissa 15000, so it gives (15000, 2) for movement 1 and (15000, 0) for -1. The order means
    // nothing beyond bringing equal keys together.
    const auto chave = [](const Decimal& v, int mov) { return TnChaveValor{v.mantissaLo(), v.mantissaHi() * 4 + (mov + 1)}; };
    std::vector<std::pair<TnChaveValor, TnCaixa*>> porValor;
    porValor.reserve(m_caixas.size());
    for (TnCaixa& c : m_caixas)
        if (!c.Vinculado && c.Restante().sign() > 0) porValor.emplace_back(chave(c.Restante(), c.TipoMovCaixa), &c);
    std::stable_sort(porValor.begin(), porValor.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Per line its candidates' number and the first of them (a place in
    // porValor); per entry the lines it is a candidate of.
    struct TnCandidatos {
        TnExtrato* Extrato;
        int Quantos;
        size_t Primeiro;
    };
    std::vector<TnCandidatos> candidatos;
    candidatos.reserve(m_extratos.size());
    // Runs parallel to porValor: how many lines accept each entry.
    std::vector<int> vezes(porValor.size(), 0);
    for (TnExtrato& item : m_extratos) {
        TnExtrato* e = &item;
        if (e->Vinculado) continue;
        // The sense is inverted because the bank writes its statement from its own side: a line of
        // -1, a credit, looks for an entry of movement 1.
        const TnChaveValor k = chave(e->ValorExtrato, -e->TipoMovCaixa);
        auto it = std::lower_bound(porValor.cbegin(), porValor.cend(), k,
                                   [](const auto& p, const TnChaveValor& v) { return p.first < v; });
        if (it == porValor.cend() || it->first != k) continue;
        const auto hist = historicosDaLinha.constFind(e->HashCode);
        // With a window of 3 days, a line of 10/03 accepts entries of 07/03 to 10/03; an entry
        // dated after the line is refused.
        const QDate inicio = e->DataExtrato.addDays(-DiasJanela);
        const QString docExtrato = documentoNormal(e->NumeroDocumento);
        TnCandidatos l{e, 0, 0};
        for (; it != porValor.cend() && it->first == k; ++it) {
            const TnCaixa* c = it->second;
            if (c->DataCaixa > e->DataExtrato || c->DataCaixa < inicio) continue;
            // Documents can rule an entry out only when both sides have one after normalising:
            // "000123" agrees with "123", while "0" or an empty text agrees with anything.
            if (!docExtrato.isEmpty() && !c->Documento.isEmpty()) {
                const QString docCaixa = documentoNormal(c->Documento);
                if (!docCaixa.isEmpty() && docExtrato != docCaixa) continue;
            }
            if (hist != historicosDaLinha.constEnd() && !hist->contains(c->CodigoHistCtb)) continue;
            const size_t lugar = size_t(it - porValor.cbegin());
            // Keeps the place of the first candidate alone; with more than one the line is not
            // linked, so the others need no record.
            if (l.Quantos++ == 0) l.Primeiro = lugar;
            ++vezes[lugar];
        }
        candidatos.push_back(l);
    }
    // Links are made after all lines are counted, so the result does not depend on their order.
    // Two lines of 50.00 and one entry of 50.00 give one candidate per line but two lines for the
    // entry, and nothing is linked.
    for (const TnCandidatos& l : candidatos)
        if (l.Quantos == 1 && vezes[l.Primeiro] == 1) ligar(porValor[l.Primeiro].second, l.Extrato);
}

// The rules run first: they take their lines out of the second pass and supply the histories that
// restrict the rest.
void TnConciliacaoBancaria::ConciliarAutomaticamente()
{
    QHash<int, QList<int>> historicosDaLinha;
    conciliarComplementos(historicosDaLinha);
    conciliarUmParaUm(historicosDaLinha);
}

// ------------------------------------------------------------ saving

void TnConciliacaoBancaria::gravarTransacoes()
{
    // The new entries by office and date, in the order of the links.
    std::map<std::pair<int, QDate>, QList<TnCaixa*>> grupos;
    // Posts the new entries, one transaction per office and date, and records for each the bank
    // entry it produced, which gravarLigacao needs. Raises on failure, so it must run inside the
    // transaction of the save.
    for (const auto& l : m_ligacoes)
        for (TnCaixa* c : l->ListaCaixa) {
            if (c->CodigoCaixa > 0) continue;
            // An entry without a date takes that of the first line of its link, before grouping,
            // because the date is part of the group.
            if (!c->DataCaixa.isValid() && !l->ListaExtrato.isEmpty()) c->DataCaixa = l->ListaExtrato.first()->DataExtrato;
            grupos[{c->CodigoEscrit, c->DataCaixa}] << c;
        }
    for (const auto& [chave, itens] : grupos) {
        TTransacao t;
        t.CodigoEscrit = chave.first;
        t.DataTransacao = chave.second;
        t.FinalidadeAcerto = 3;
        t.TipoAcerto = 1;
        t.OrigemDado = 1;
        t.TipoMovCaixaOrg = -1;
        t.TipoMovCaixaDst = 1;
        QList<std::pair<TnCaixa*, TConta*>> bancos;
        for (TnCaixa* c : itens) {
            // Adds one side of an entry: origin for a negative movement, destination otherwise.
            const auto linha = [&](int conta, int mov) -> TConta& {
                TConta& l = mov < 0 ? t.AddOrigem() : t.AddDestino();
                l.TipoMovimento = mov;
                l.CodigoEscrit = chave.first;
                l.SetCodigoConta(conta);
                l.SetValorConta(c->ValorCaixa);
                l.CodigoHistCtb = c->CodigoHistCtb;
                l.Observacao = c->Complemento;
                return l;
            };
            linha(c->CodigoConta, c->TipoMovCaixa);
            // Each entry gives two lines of equal value and opposite movement, so the transaction
            // balances: movement 1 puts the counterpart in the destinations and the bank account
            // in the origins. The pointer to the bank line is read after Salvar, so t must keep
            // its lines in place as others are added.
            bancos << std::pair{c, &linha(CodigoConta, -c->TipoMovCaixa)};
        }
        t.Salvar();
        // Failure is reported by a flag, so it is turned into an exception here to stop the whole
        // save and carry the messages to the user.
        if (!t.OperacaoSucesso) {
            QStringList textos;
            for (const TMensagem& m : t.ListaMensagens) textos << m.Texto;
            throw EnException(textos.join(QLatin1Char('\n')));
        }
        for (const auto& [c, banco] : bancos) {
            // The bank side is what the statement reconciles, so its code is recorded, not that of
            // the counterpart.
            m_lctoBanco.insert(c, {chave.first, banco->CodigoCaixa});
            m_acertoDoNovo.insert(c, t.CodigoTransacao);
        }
        TransacoesGeradas << t.CodigoTransacao;
    }
}

// Stores one link: its header, the part taken from each entry and its statement lines. It raises
// as soon as something no longer is as it was read, leaving the caller to undo the whole save.
void TnConciliacaoBancaria::gravarLigacao(TnCaixaExtrato& l)
{
    auto& sql = nDMSQLDataSet();
    auto& con = nDMConexao();
    const int codigo = sql.PegarProximoCodigo(QStringLiteral("DOVRACONCILIACAO"), QStringLiteral("CODIGOCONCILIACAO")).toInt();
    con.Executar(QStringLiteral("insert into DOVRACONCILIACAO (CODIGOCONCILIACAO, CODIGOCONTA, CODIGOUSUARIO, DATAHORALCTO) "
                                "values (?, ?, ?, ?)"),
                 {codigo, CodigoConta, con.CodigoUsuario(), Now()});
    // The parts of each entry (an entry appears once per link).
    QMap<std::pair<int, int>, Decimal> partes;
    // Each listed entry as it was listed (the entries this save posts are
    // its own and are not compared).
    QMap<std::pair<int, int>, const TnCaixa*> listados;
    // Office and transaction written with the statement lines. A new entry sets both, the last one
    // winning; listed entries alone give the first one's office and no transaction.
    int escritAcerto = 0, acerto = 0;
    for (TnCaixa* c : l.ListaCaixa) {
        if (c->CodigoCaixa > 0) {
            partes[{c->CodigoEscrit, c->CodigoCaixa}] += c->ValorConciliar;
            listados.insert({c->CodigoEscrit, c->CodigoCaixa}, c);
            if (escritAcerto == 0) escritAcerto = c->CodigoEscrit;
        } else {
            // Filled by gravarTransacoes, which must have run before.
            const auto banco = m_lctoBanco.value(c);
            partes[banco] += c->ValorCaixa;
            escritAcerto = banco.first;
            acerto = m_acertoDoNovo.value(c);
        }
    }
    for (auto it = partes.cbegin(); it != partes.cend(); ++it) {
        const auto [escrit, caixa] = it.key();
        const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOCAIXA = ?"), {escrit, caixa});
        const QString nome = QStringLiteral("Lançamento de caixa %1 do escritório %2").arg(caixa).arg(escrit);
        // Locked before it is read, so the comparison and the sum below hold until the transaction
        // ends.
        sql.BloquearRegistro(QStringLiteral("DOVRACAIXA"), chave);
        // The entry as listed: changed (its value, day, kind, account) or
        // removed by another desktop since, the whole save is refused.
        if (const TnCaixa* c = listados.value(it.key())) {
            TnLinhaLida lida;
            lida.Tabela = QStringLiteral("DOVRACAIXA");
            lida.Chave = chave;
            lida.Colunas = QStringList{QStringLiteral("VALORCAIXA"), QStringLiteral("DATACAIXA"), QStringLiteral("TIPOMOVCAIXA"),
                                       QStringLiteral("CODIGOCONTA")};
            lida.Valores = QVariantList{QVariant::fromValue(c->ValorCaixa), c->DataCaixa, c->TipoMovCaixa, c->CodigoConta};
            lida.Nome = nome;
            nConferirLinhaLida(lida);
        }
        const QVariant valor = PegarValorCampo(campos::DOVRACAIXA::Tabela, campos::DOVRACAIXA::VALORCAIXA, chave);
        // No value means that the entry is gone; this also covers entries posted by this save,
        // which skip the comparison above.
        if (valor.isNull()) throw EnRegistroAlterado(nMsgRegistroAlterado(nome));
        con.Executar(QStringLiteral("insert into DOVRACONCILIACAOCX (CODIGOCONCILIACAO, CODIGOESCRIT, CODIGOCAIXA, VALORCONCILIADO) "
                                    "values (?, ?, ?, ?)"),
                     {codigo, escrit, caixa, QVariant::fromValue(RoundValor(it.value()))});
        // Read after the insert, so it includes this part. For an entry of 100.00 with 40.00
        // stored and 60.00 added, the sum reaches the total and the entry is closed; had another
        // 10.00 been stored meanwhile, 110.00 would be refused.
        const Decimal soma = decimalDe(PegarValorCampo(campos::DOVRACONCILIACAOCX::Tabela,
                                                       QStringLiteral("ROUND(sum(VALORCONCILIADO), 2)"), chave));
        const Decimal total = decimalDe(valor);
        // Reconciled meanwhile by another desktop beyond what this one saw.
        if (soma > total) throw EnRegistroAlterado(nMsgRegistroAlterado(nome));
        // Below the total the flag is left alone, and CarregarCaixa lists the entry again with
        // what remains.
        if (soma == total)
            con.Executar(QStringLiteral("update DOVRACAIXA set LCTOCONCICAIXA = 1 where CODIGOESCRIT = ? and CODIGOCAIXA = ?"),
                         {escrit, caixa});
    }
    for (const TnExtrato* e : l.ListaExtrato) {
        bool conciliada = false;
        // Looks for the line under every identity it may have been stored with since it was read,
        // not just the one about to be inserted.
        for (const QString& id : QStringList{e->Identidade} + e->OutrasIdentidades)
            conciliada = conciliada || PegarTemRegistro(QStringLiteral("DOVRAEXTRATO"), TnCondicao(QStringLiteral("HASHCODE = ?"), {id}));
        if (conciliada)
            throw EnRegistroAlterado(nMsgRegistroAlterado(QStringLiteral("Linha %1 do extrato, %2, %3")
                                                              .arg(e->Linha)
                                                              .arg(e->DataExtrato.toString(QStringLiteral("dd/MM/yyyy")),
                                                                   e->ValorExtrato.toStringBR())));
        // This row is what hides the line in later readings; a missing office or transaction is
        // stored as null, not as 0.
        con.Executar(QStringLiteral("insert into DOVRAEXTRATO (HASHCODE, CODIGOESCRIT, CODIGOACERTO) values (?, ?, ?)"),
                     {e->Identidade, escritAcerto > 0 ? QVariant(escritAcerto) : QVariant(),
                      acerto > 0 ? QVariant(acerto) : QVariant()});
        // Keeps what the line held, so that a later file reusing the bank id can be told from the
        // same transaction. The cut of the document must agree with the comparison in
        // CarregarExtrato.
        con.Executar(QStringLiteral("insert into DOVRACONCILIACAOEX (HASHCODE, CODIGOCONCILIACAO, DATAEXTRATO, TIPOMOVEXTRATO, "
                                    "VALOREXTRATO, DESCREXTRATO, NUMERODOC) values (?, ?, ?, ?, ?, ?, ?)"),
                     {e->Identidade, codigo, e->DataExtrato, e->TipoMovCaixa, QVariant::fromValue(e->ValorExtrato),
                      e->Descricao.left(100), e->NumeroDocumento.left(40)});
    }
}

// Stores all links or none. A failed check or a standard exception ends up as a message instead of
// reaching the caller, and the links stay in memory either way.
void TnConciliacaoBancaria::SalvarConciliacao(const std::function<void(int, int)>& progresso)
{
    ListaMensagens.clear();
    TransacoesGeradas.clear();
    m_lctoBanco.clear();
    m_acertoDoNovo.clear();
    for (const auto& l : m_ligacoes) {
        // Checked before the database is touched: a new entry cannot be posted without an office.
        for (const TnCaixa* c : l->ListaCaixa)
            if (c->CodigoCaixa == 0 && c->CodigoEscrit <= 0) {
                erro(MsgSemEscritorio());
                return;
            }
        // A link needs at least one entry, and its totals must agree to the cent: entries of 60.00
        // and 40.00 settle a line of 100.00.
        if (l->ListaCaixa.isEmpty() || l->TotalCaixa() != l->TotalExtrato()) {
            erro(TDovraMensagens::ValorCaixaDiferenteValorExtrato());
            return;
        }
    }
    try {
        TnTransacaoScope transacao;
        // The lines of a bank transaction id are checked and stored under the
        // lock of the id (taken in one order), whatever identity each has:
        // another desktop reading the id otherwise waits for this save.
        QStringList doId;
        for (const auto& l : m_ligacoes)
            for (const TnExtrato* e : l->ListaExtrato)
                if (!e->IdentidadeDoId.isEmpty()) doId << e->IdentidadeDoId;
        // Sorted so that two desktops saving the same ids take the locks in the same order and do
        // not wait for each other in a circle.
        doId.sort();
        doId.removeDuplicates();
        for (const QString& id : std::as_const(doId))
            nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRAEXTRATO"), QStringLiteral("HASHCODE"), id);
        // Goes before the links, which need the codes of the bank entries posted here.
        gravarTransacoes();
        const int total = int(m_ligacoes.size());
        for (int i = 0; i < total; ++i) {
            // Called before each link is stored, counting from 1: three links give (1, 3), (2, 3)
            // and (3, 3). It runs inside the transaction, so a standard exception raised by it
            // also cancels the save.
            if (progresso) progresso(i + 1, total);
            gravarLigacao(*m_ligacoes[size_t(i)]);
        }
        transacao.Commit();
    } catch (const std::exception& e) {
        // The transactions posted so far were not committed, so their numbers must not be shown,
        // nor their codes used by another attempt.
        TransacoesGeradas.clear();
        m_lctoBanco.clear();
        m_acertoDoNovo.clear();
        // The program's own exceptions carry a message meant for the user; for others the text of
        // what() is shown.
        const auto* en = dynamic_cast<const EnException*>(&e);
        erro(en ? en->Message() : QString::fromUtf8(e.what()));
    }
}
