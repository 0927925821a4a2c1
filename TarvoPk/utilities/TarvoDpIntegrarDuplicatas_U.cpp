/*
 * Copies an office's payables, receivables and their payments from the financial tables to the
 * fiscal DUPLICATA tables. Executar loads the fiscal postings, then runs up to four phases;
 * headers and instalments go before payments, because a payment is attached to an instalment
 * already written. A phase reads its rows, links persons where needed, moves headers whose person
 * or number changed, drops what was entered by hand, queues statements in FBlocoComandoSQL and
 * lets GravarComandos run them in one transaction. Headers and payments written here carry
 * ORIGEMDADO 3, by which later runs tell them from manual ones.
 */
#include "TarvoDpIntegrarDuplicatas_U.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "fiscal/nServicosFiscais.h"
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <deque>

N_REGISTRAR_CLASSE(TTarvoDpIntegrarDuplicatas);

namespace {

// The text of the yes value of the default-address flag.
const QString kIdSim = QStringLiteral("1");

// The value of column `c` of a row of a check query. The rows of one
// selection share their layout, so the position where a name was last found
// is tried first (and checked) before the name is looked for among the
// columns.
QVariant idValor(const QSqlRecord& r, const char* c)
{
    // The cache is keyed by the address of the name, not by its text, so it suits the string
    // literals passed here. A remembered position is compared with the field's name before use;
    // after a change of selection it costs one more search and cannot return another column.
    thread_local QHash<const char*, int> posicoes;
    const QLatin1StringView nome(c);
    int& i = posicoes[c];
    if (i >= r.count() || r.fieldName(i) != nome) {
        i = r.indexOf(QString(nome));
        // The entry goes back to 0, a valid first guess, so that -1 is not handed to fieldName on
        // the next call.
        if (i < 0) {
            i = 0;
            return r.value(QString(nome)); // the warning of a missing column
        }
    }
    return r.value(i);
}

// Gives rows held in memory the same access as a QSqlRecord, so idI, idT, idD and idData below
// serve both kinds.
const QVariant& idValor(const TTarvoDpIntegrarDuplicatas::TnLinha& r, const char* c) { return r.Valor(c); }

// A null or missing column gives 0. Callers lean on that: a person, company or establishment of 0
// counts as none.
template <class L>
int idI(const L& r, const char* c)
{
    return idValor(r, c).toInt();
}

template <class L>
QString idT(const L& r, const char* c)
{
    // For a QSqlRecord idValor returns a copy, which this reference keeps alive to the end of the
    // function; for a TnLinha it refers to the row's own value and nothing is copied.
    const QVariant& v = idValor(r, c);
    return v.isNull() ? QString() : v.toString();
}

template <class L>
Decimal idD(const L& r, const char* c)
{
    const QVariant& v = idValor(r, c);
    // A null amount counts as zero, so an empty interest or discount column adds nothing.
    return v.isNull() ? Decimal() : Decimal::fromVariant(v, Decimal::Scale, QString::fromLatin1(c));
}

template <class L>
QDate idData(const L& r, const char* c)
{
    const QVariant& v = idValor(r, c);
    // A date may arrive as a date or as text, with or without a time: "2024-03-05 10:30:00" is cut
    // to its first ten characters. A null or a text in another format gives an invalid date.
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// "<coluna> is one of the texts" with the list bound as one value
// (CondicaoEmLista): the statement is the same however many records a
// check holds, so its chunks share one prepared text.
QString idEmLista(const QString& coluna, const QStringList& textos, QVariantList& valores)
{
    // Appends to the caller's list instead of returning the values, so calls must follow the order
    // in which their texts are joined.
    const TnCondicao c = CondicaoEmLista(coluna, textos);
    valores << c.Valores;
    return c.Sql;
}

// The condition of the manual-entry checks of incoming records: their
// persons and trimmed numbers (`numero`), compared with CODIGOPESSOA and
// the trimmed number NUMEROAPARADO of the checked rows.
template <class R, class M>
QString idPessoaENumero(const QList<const R*>& t, M numero, QVariantList& v)
{
    // Persons and numbers are two separate lists, so the condition also admits crossed pairs:
    // records (1, A) and (2, B) let a row (1, B) through. validarManuais compares each row again
    // with its casa function for that reason.
    QList<qint64> pessoas;
    QStringList numeros;
    for (const R* r : t) {
        pessoas << r->CODIGOPESSOA;
        numeros << (r->*numero).trimmed();
    }
    // The values go in the order of the marks.
    const TnCondicao porPessoa = CondicaoEmLista(QStringLiteral("CODIGOPESSOA"), pessoas);
    v << porPessoa.Valores;
    return porPessoa.Sql + QStringLiteral(" and ") + idEmLista(QStringLiteral("NUMEROAPARADO"), numeros, v);
}

// The comparisons of the manual-entry checks as the database makes them: a
// null never matches; trim() takes the spaces off both ends.
bool idIgualI(const QSqlRecord& l, const char* c, int v)
{
    const QVariant x = idValor(l, c);
    return !x.isNull() && x.toInt() == v;
}
bool idIgualT(const QSqlRecord& l, const char* c, const QString& v)
{
    const QVariant x = idValor(l, c);
    return !x.isNull() && x.toString() == v;
}
bool idIgualTrim(const QSqlRecord& l, const char* c, const QString& v)
{
    const QVariant x = idValor(l, c);
    if (x.isNull()) return false;
    const QString t = x.toString();
    qsizetype de = 0, ate = t.size();
    while (de < ate && t[de] == u' ') ++de;
    while (ate > de && t[ate - 1] == u' ') --ate;
    // Only the column's side is stripped here. The callers pass their number already trimmed, so "
    // 123" in the table equals "123".
    return QStringView(t).mid(de, ate - de) == v;
}

// The day is left out: 2024-03-01 and 2024-03-31 match, 2024-03-31 and 2024-04-01 do not.
bool idMesmoMes(const QDate& a, const QDate& b) { return a.month() == b.month() && a.year() == b.year(); }

// Amounts go to the database with two decimals, the precision at which the state of an instalment
// compares them.
QVariant idDec(const Decimal& d) { return QVariant::fromValue(d.round(2)); }

// A key of the in-memory lookups.
QString idChave(std::initializer_list<QString> partes)
{
    // The bar after each part keeps keys apart: 1 and 23 give "1|23|", while 12 and 3 give
    // "12|3|".
    QString r;
    for (const QString& p : partes) r += p + u'|';
    return r;
}
QString idN(qint64 v) { return QString::number(v); }

// The integrated header of an incoming duplicate (company, person, number)
// and its key. Integrated rows are written only here, with the number
// right-aligned, so the number is compared as stored and the index finds it.
// An earlier version that gave one person to every supplier without a
// registration may have left two headers of one number under that person:
// the lowest key stands for them, so that the run neither fails nor
// rewrites both.
const QString kIdCondEnt = QStringLiteral("CODIGOEMPRESA = ? and CODIGOPESSOA = ? and NUMERODUPLICATAENT = ? "
                                          "and SERIEDUPLICATAENT is null and ORIGEMDADO = 3");
// Carries the three marks of kIdCondEnt with it. A statement that embeds it must bind company,
// person and number once more at that place; GerarDuplicatasEnt adds them as cabecalho. With no
// such header the subquery is null, and a delete or update that compares with it touches no row.
const QString kIdChaveEnt = QStringLiteral("(select min(CHAVEDUPLICATAENT) from DUPLICATAENT where ") + kIdCondEnt + u')';
// The integrated header of an outgoing duplicate (company, establishment,
// number as stored) and its key.
const QString kIdCondSai = QStringLiteral("CODIGOEMPRESA = ? and CODIGOESTAB = ? and NUMERODUPLICATASAI = ? "
                                          "and SERIEDUPLICATASAI is null and ORIGEMDADO = 3");
// There is no min() here: PostgreSQL refuses a subquery used as a value when it returns two rows,
// so a number has to be unique among an establishment's integrated outgoing headers.
const QString kIdChaveSai = QStringLiteral("(select CHAVEDUPLICATASAI from DUPLICATASAI where ") + kIdCondSai + u')';
// The inserts of a new integrated header, its key the greatest plus one.
// Each runs right after the update of the same header (kIdCondEnt,
// kIdCondSai) and only when that update changed no rows: the header does
// not exist yet.
const QString kIdInserirEnt =
    QStringLiteral("insert into DUPLICATAENT (CODIGOEMPRESA, CODIGOPESSOA, CHAVEDUPLICATAENT, NUMERODUPLICATAENT, "
                   "DATALCTOFIS, CODIGOESTAB, INDTITULO, CODIGOUSUARIO, DATAHORALCTOFIS, ORIGEMDADO, CHAVELCTOFISENT, "
                   "CODIGOESCRITORIGEM, CODIGOPAGARCABORIGEM) values (?, ?, coalesce((select max(CHAVEDUPLICATAENT) from "
                   "DUPLICATAENT where CODIGOEMPRESA = ? and CODIGOPESSOA = ?), 0) + 1, ?, ?, ?, ?, ?, ?, 3, ?, ?, ?)");
// Outgoing keys count up within company and establishment, incoming ones within company and
// person. The first header of such a pair finds no maximum and gets 0 + 1 = 1.
const QString kIdInserirSai =
    QStringLiteral("insert into DUPLICATASAI (CODIGOEMPRESA, CODIGOESTAB, CHAVEDUPLICATASAI, CODIGOPESSOA, "
                   "NUMERODUPLICATASAI, DATALCTOFIS, INDTITULO, CODIGOUSUARIO, DATAHORALCTOFIS, ORIGEMDADO, "
                   "CHAVELCTOFISSAI, NFSENUMERO) values (?, ?, coalesce((select max(CHAVEDUPLICATASAI) from DUPLICATASAI "
                   "where CODIGOEMPRESA = ? and CODIGOESTAB = ?), 0) + 1, ?, ?, ?, ?, ?, ?, 3, ?, ?)");

// The start of every delete of the retained-tax payments of outgoing
// duplicates: its first two values are the company and the establishment.
const QString kIdExcluirRetidos =
    QStringLiteral("delete from LCTOFISSAIRETIDOPAGAMENTO where CODIGOEMPRESA = ? and CODIGOESTAB = ?");

// The deletes that open the statements of an outgoing duplicate: the
// instalments "01" or "A" of its number left without an integrated header
// (its values: company, establishment, number as stored), then, after its
// header is updated or inserted, its instalment under the header's key (its
// values: company, establishment, instalment, then kIdCondSai's).
const QString kIdOrfasSai = QStringLiteral(
    "delete from DUPLICATASAIPARCELA where CODIGOEMPRESA = ? and CODIGOESTAB = ? and NUMERODUPLICATASAI = ? and "
    "(NUMEROPARCELA = '01' or NUMEROPARCELA = 'A') and not exists (select 1 from DUPLICATASAI D where D.CODIGOEMPRESA = "
    "DUPLICATASAIPARCELA.CODIGOEMPRESA and D.CODIGOESTAB = DUPLICATASAIPARCELA.CODIGOESTAB and D.CHAVEDUPLICATASAI = "
    "DUPLICATASAIPARCELA.CHAVEDUPLICATASAI and D.SERIEDUPLICATASAI is null and D.ORIGEMDADO = 3)");
// GravarComandos recognises this statement, the orphan delete and the two header inserts by
// comparing their text. They must be queued exactly as these constants, or its shortcuts and the
// rule that skips a needless insert stop applying.
const QString kIdExcluirParcelaSai =
    QStringLiteral("delete from DUPLICATASAIPARCELA where CODIGOEMPRESA = ? and CODIGOESTAB = ? and NUMEROPARCELA = ? and "
                   "CHAVEDUPLICATASAI = ")
    + kIdChaveSai;

// The state of an instalment from its payments: 1 none (or nothing paid),
// 3 paid plus discounts equal to its value, 2 otherwise. The key of the
// instalment is given by `chave` (a value or a subquery).
QString idSituacaoEnt(const QString& chave)
{
    // With a value of 100.00, payments of 90.00 plus a discount of 10.00 give state 3, 40.00 alone
    // gives 2 and no payment gives 1. Interest, fines and fees are not in the sum. The test for 0
    // comes first, so an instalment worth 0.00 without payments gets 1, not 3.
    return QStringLiteral(
               "update DUPLICATAENTPARCELA set DATAHORALCTOFIS = ?, SITUACAO = (case round(coalesce((select "
               "sum(P.VALORPAGO) + sum(P.VALORDESCONTO) from DUPLICATAENTPGTO P where P.CODIGOEMPRESA = "
               "DUPLICATAENTPARCELA.CODIGOEMPRESA and P.CODIGOPESSOA = DUPLICATAENTPARCELA.CODIGOPESSOA and "
               "P.CHAVEDUPLICATAENT = DUPLICATAENTPARCELA.CHAVEDUPLICATAENT and P.NUMEROPARCELA = "
               "DUPLICATAENTPARCELA.NUMEROPARCELA), 0), 2) when 0 then 1 when round(DUPLICATAENTPARCELA.VALORPARCELA, 2) "
               "then 3 else 2 end) where CODIGOEMPRESA = ? and CODIGOPESSOA = ? and CHAVEDUPLICATAENT = %1 and "
               "NUMEROPARCELA = ?")
        .arg(chave);
}

QString idSituacaoSai(const QString& chave)
{
    // The same rule as idSituacaoEnt, with the establishment in place of the person in the key. A
    // change to the cases has to be made in both, and in idSituacaoNova.
    return QStringLiteral(
               "update DUPLICATASAIPARCELA set DATAHORALCTOFIS = ?, SITUACAO = (case round(coalesce((select "
               "sum(P.VALORPAGO) + sum(P.VALORDESCONTO) from DUPLICATASAIPGTO P where P.CODIGOEMPRESA = "
               "DUPLICATASAIPARCELA.CODIGOEMPRESA and P.CODIGOESTAB = DUPLICATASAIPARCELA.CODIGOESTAB and "
               "P.CHAVEDUPLICATASAI = DUPLICATASAIPARCELA.CHAVEDUPLICATASAI and P.NUMEROPARCELA = "
               "DUPLICATASAIPARCELA.NUMEROPARCELA), 0), 2) when 0 then 1 when round(DUPLICATASAIPARCELA.VALORPARCELA, 2) "
               "then 3 else 2 end) where CODIGOEMPRESA = ? and CODIGOESTAB = ? and CHAVEDUPLICATASAI = %1 and "
               "NUMEROPARCELA = ?")
        .arg(chave);
}

// The state of a new instalment, as idSituacaoEnt and idSituacaoSai set it,
// from the payments already kept under its key: the value of an insert.
// Its values: the company, the person or establishment (`segunda`), the
// key's values, the instalment and its value.
QString idSituacaoNova(const char* pagamentos, const char* segunda, const char* colunaChave, const QString& chave)
{
    // Here the key and the value are bound instead of read from columns, since the row does not
    // exist yet. A caller that passes kIdChaveEnt or kIdChaveSai as chave binds its three values
    // between segunda and the instalment.
    return QStringLiteral("(case round(coalesce((select sum(P.VALORPAGO) + sum(P.VALORDESCONTO) from %1 P where "
                          "P.CODIGOEMPRESA = ? and P.%2 = ? and P.%3 = %4 and P.NUMEROPARCELA = ?), 0), 2) when 0 then 1 "
                          "when round(?, 2) then 3 else 2 end)")
        .arg(QLatin1String(pagamentos), QLatin1String(segunda), QLatin1String(colunaChave), chave);
}

// The document number of a payable: the invoice number when set and not 0,
// else the document description cut to 25, else the header's code.
QString idNumeroDctoCP(const char* cab)
{
    // cab is the alias whose CODIGOPAGARCAB serves as the last resort. moverDuplicatasEnt spells
    // out the same choice in its own query, so a change here must be made there as well, or
    // duplicates already integrated are no longer recognised.
    return QStringLiteral(
               "cast((case when (PC.NUMERONF is not null) and (PC.NUMERONF <> 0) then cast(PC.NUMERONF as varchar(25)) "
               "when (PC.DESCRTIPODOCCAB is not null) and (trim(PC.DESCRTIPODOCCAB) <> '') then "
               "substr(PC.DESCRTIPODOCCAB, 1, 25) else cast(%1.CODIGOPAGARCAB as varchar(25)) end) as varchar(25)) "
               "NUMERODCTOCP")
        .arg(QString::fromLatin1(cab));
}

// 0 to 24 give A to Y; 25 gives Z, and so does anything out of range, negative numbers included.
QString idLetra(int k) { return k >= 0 && k <= 24 ? QString(QChar(u'A' + k)) : QStringLiteral("Z"); }

// The digits of a text as a whole number; false when it is not one.
bool idInteiro(const QString& texto, qlonglong& v)
{
    // A sign, a point or a space inside makes it false, and so does a number too long for 64 bits.
    // Leading zeros are lost: "0044" gives 44.
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    bool ok = false;
    v = t.toLongLong(&ok);
    return ok;
}

// A statement prepared once and run with many sets of values. Its '?'
// become ":p1", ":p2" ... and the values are bound by those names: by
// position the driver formats each position's name anew at every value.
// A bound value stays from one run to the next, so only the values that
// differ from the ones it last ran with are bound again.
struct TnIdPreparado {
    QSqlQuery Consulta;
    // The name at position i belongs to the i-th mark, so values are still given in the order of
    // the marks.
    QStringList Nomes;
    QVariantList Ligados; // the values it last ran with; empty: none known
};

// The statement of `sql`, prepared and kept at the end of `lista`.
TnIdPreparado& idPreparar(std::deque<TnIdPreparado>& lista, const QString& sql)
{
    // A deque keeps its elements in place when it grows at the end, which matters because callers
    // hold on to the returned reference as a pointer while they prepare further statements.
    TnIdPreparado& p = lista.emplace_back(TnIdPreparado{QSqlQuery(nDMConexao().Database()), {}, {}});
    p.Consulta.setForwardOnly(true);
    // Numbers come back as text rather than as double, so amounts lose no digits on the way.
    p.Consulta.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // MarcasNomeadas returns the text with named marks and puts the names into p.Nomes, on which
    // idExecutar depends.
    if (!p.Consulta.prepare(TnDMConexao::MarcasNomeadas(sql, p.Nomes))) throw EnDatabaseError(p.Consulta.lastError().text(), sql);
    return p;
}

// The same value of the same type (a null and an empty text differ).
bool idMesmoValor(const QVariant& a, const QVariant& b)
{
    // The type counts as well: an int 1 after a 64-bit 1, or a typed null after an untyped one, is
    // bound again.
    return a.metaType() == b.metaType() && a.isNull() == b.isNull() && a == b;
}

void idExecutar(TnIdPreparado& p, const QString& sql, const QVariantList& valores)
{
    // One value too many or too few would shift the rest onto the wrong marks, so the call is
    // refused before anything is bound.
    if (valores.size() != p.Nomes.size())
        throw EnDatabaseError(QStringLiteral("Valores não casam com o comando."), sql);
    // What is bound is known again only once the statement ran.
    QVariantList antes;
    // Ligados stays empty while the statement runs. If it fails, the next call finds nothing known
    // and binds all its values again instead of trusting a half-changed set.
    antes.swap(p.Ligados);
    // The sizes differ on the first run and after a failure, and then each value is bound.
    // Otherwise the loop binds just those that changed.
    const bool todos = antes.size() != valores.size();
    for (int i = 0; i < valores.size(); ++i)
        if (todos || !idMesmoValor(antes.at(i), valores[i]))
            p.Consulta.bindValue(p.Nomes[i], TnDMConexao::ParaBind(valores[i]));
    if (!p.Consulta.exec()) throw EnDatabaseError(p.Consulta.lastError().text(), sql);
    p.Ligados = valores;
}

} // namespace

// ------------------------------------------------------------ small rules

QString TTarvoDpIntegrarDuplicatas::NumeroParcela(int forma, int parcela)
{
    // Form 2 counts in letters: 1 is A, 26 is Z, 27 is AA, 52 is AZ and 53 is BA. Other forms pad
    // the number to at least two digits: 3 is 03, and 100 stays 100. The payments phase finds an
    // instalment by this text, so it has to be built here in both phases.
    if (forma == 2) {
        const int n = parcela - 1;
        return n > 25 ? idLetra(n / 26 - 1) + idLetra(n % 26) : idLetra(n);
    }
    return QString::number(parcela).rightJustified(2, u'0');
}

QString TTarvoDpIntegrarDuplicatas::NumeroDocumento(const QString& numero)
{
    // Integrated numbers are right-aligned in 25 characters and compared as stored, so 123 is kept
    // as 22 spaces and 123. A lookup that does not trim has to pass its number through here first,
    // or it finds nothing.
    return PreencherEsquerda(numero, 25, u' ');
}

// Splits by length, first character and the place of a dot; in each chain the first branch that
// fits wins, so the order of the tests matters. "(11) 3333.4444" gives 11 and 33334444: the dot is
// at position 10, so positions 6 to 9 and 11 to 14 are joined. "3333.4444" gives no area code and
// the number 33334444.
TTarvoDpIntegrarDuplicatas::TnTelefone TTarvoDpIntegrarDuplicatas::DividirTelefone(const QVariant& fone)
{
    TnTelefone r;
    if (fone.isNull()) return r;
    const QString v = fone.toString();
    const qsizetype n = v.size();
    // Characters from the first to the last position (1-based, both in).
    auto sub = [&v](int de, int ate) { return de > ate ? QString() : v.mid(de - 1, ate - de + 1); };
    auto primeiro = [&v]() { return v.isEmpty() ? QChar() : v.at(0); };
    bool desconhecido = false;
    // Returns the digits without leading zeros, and sets desconhecido when a piece is empty or
    // holds anything but digits.
    auto inteiro = [&desconhecido](const QString& t) -> QVariant {
        qlonglong x = 0;
        if (!idInteiro(t, x)) {
            desconhecido = true;
            return QVariant();
        }
        return QString::number(x);
    };
    // The area code.
    if (primeiro() == u'0' && n == 9) {
    } else if (sub(1, 2) == QLatin1String("00")) {
    } else if (n == 8) {
    } else if (primeiro() == u'0' && [&] {
                   qlonglong x = 0;
                   return idInteiro(sub(2, 3), x) && QString::number(x).size() == 2;
               }()) {
        r.DDD = inteiro(sub(2, 3));
    } else if (n == 9 && sub(5, 5) != QLatin1String(".")) {
        // Nine characters with no dot in the fifth place: "113334444" gives area code 11 and
        // number 3334444.
        r.DDD = inteiro(sub(1, 2));
    } else if (primeiro() == u'(') {
        r.DDD = inteiro(sub(2, 3));
    } else if (n == 10 && primeiro() != u'0') {
        r.DDD = inteiro(sub(1, 2));
    }
    // The number.
    if (primeiro() == u'0' && n == 9)
        r.Numero = inteiro(sub(2, 9));
    else if (primeiro() == u'0' && n == 10)
        r.Numero = inteiro(sub(3, 10));
    else if (primeiro() == u'0' && n == 11)
        r.Numero = inteiro(sub(3, 11));
    else if (sub(1, 2) == QLatin1String("00"))
        r.Numero = inteiro(sub(3, int(n)));
    else if (n == 9 && sub(5, 5) != QLatin1String("."))
        r.Numero = inteiro(sub(3, 9));
    else if (n == 9 && sub(5, 5) == QLatin1String("."))
        r.Numero = inteiro(sub(1, 4) + sub(6, 9));
    else if (primeiro() == u'(' && sub(10, 10) == QLatin1String("."))
        r.Numero = inteiro(sub(6, 9) + sub(11, 14));
    else if (n == 10 && primeiro() != u'0')
        r.Numero = inteiro(sub(2, 10));
    else
        r.Numero = inteiro(v);
    // One unreadable piece drops both parts, so an area code does not come back without its number
    // or the other way round.
    if (desconhecido) return {};
    return r;
}

// ------------------------------------------------------------ the process

void TTarvoDpIntegrarDuplicatas::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
}

// A missing column is remembered as -1, so the warning comes once for a name in a table and not
// once a row. The method is const although it fills the cache m_pos.
int TTarvoDpIntegrarDuplicatas::TnLinhas::Pos(const char* coluna) const
{
    const auto it = m_pos.find(coluna);
    if (it != m_pos.end()) return it->second;
    // PostgreSQL names the columns in lower case.
    const QLatin1StringView nome(coluna);
    int i = 0;
    while (i < Colunas.size() && Colunas.at(i).compare(nome, Qt::CaseInsensitive) != 0) ++i;
    if (i == Colunas.size()) {
        i = -1;
        qWarning("The selection has no column %s", coluna);
    }
    m_pos.emplace(coluna, i);
    return i;
}

// Returns a reference into the row, or one shared null for an unknown column. The reference holds
// only until the row's list of values is changed.
const QVariant& TTarvoDpIntegrarDuplicatas::TnLinha::Valor(const char* coluna) const
{
    static const QVariant nulo;
    const int i = Tabela.Pos(coluna);
    return i < 0 ? nulo : Valores[i];
}

// Reads the whole result before returning, so that callers can run other statements, even on the
// same tables, while they walk through the rows. Values are kept by position and found by name
// later, through TnLinhas::Pos.
TTarvoDpIntegrarDuplicatas::TnLinhas TTarvoDpIntegrarDuplicatas::Ler(const QString& sql, const QVariantList& valores) const
{
    TnLinhas r;
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    const QSqlRecord colunas = q.record();
    const int n = colunas.count();
    for (int i = 0; i < n; ++i) r.Colunas << colunas.fieldName(i);
    while (q.next()) {
        QVariantList& l = r.Valores.emplace_back();
        l.reserve(n);
        for (int i = 0; i < n; ++i) l << q.value(i);
    }
    return r;
}

// The end date is stretched to the end of its month: 2024-02-10 gives 2024-02-29. The phases
// select up to this day, while FDataInicial is used as given.
QDate TTarvoDpIntegrarDuplicatas::FimDoMes() const
{
    return QDate(FDataFinal.year(), FDataFinal.month(), FDataFinal.daysInMonth());
}

// Adds a reason under the message that nothing was integrated. contagem must have three marks, for
// office, first day and last day, and end inside its where clause. With soDeNota it must also call
// the receivables CR, since a further condition on CR is appended to it.
void TTarvoDpIntegrarDuplicatas::ExplicarNadaIntegrado(const QString& documentos, const QString& contagem, bool soDeNota)
{
    const QVariantList periodo{FCodigoEscrit, FDataInicial, FimDoMes()};
    const auto contar = [&](const QString& sql) {
        QSqlQuery q = nDMConexao().Executar(sql, periodo);
        return q.next() ? q.value(0).toInt() : 0;
    };
    const int existentes = contar(contagem);
    // With no documents in the period there is nothing to explain, and the caller's message is
    // enough.
    if (existentes < 1) return;
    QString motivo;
    // The causes are tried from the most basic one on: no company for the office, no fiscal
    // configuration for that company, no service invoice behind the receivables. The second test
    // needs the company that the first one has established.
    if (FCodigoEmpresa == 0) {
        motivo = QStringLiteral("o escritório %1 não está ligado a uma empresa e estabelecimento do módulo Fiscal "
                                "(Empresa e Estabelecimento no cadastro do escritório).")
                     .arg(FCodigoEscrit);
    } else if (!nDMConexao()
                    .Executar(QStringLiteral("select 1 from CFGEMPRESAFIS where CODIGOEMPRESA = ? and CODIGOESTAB = ?"),
                              {FCodigoEmpresa, FCodigoEstab})
                    .next()) {
        motivo = QStringLiteral("a empresa %1, estabelecimento %2, do escritório não tem a configuração do módulo Fiscal.")
                     .arg(FCodigoEmpresa)
                     .arg(FCodigoEstab);
    } else if (soDeNota && contar(contagem + QStringLiteral(" and not exists (select 1 from SERVICONOTA SN where SN.CODIGOESCRIT = "
                                                            "CR.CODIGOESCRIT and SN.SERIENS = CR.SERIENS and SN.NUMERONS = "
                                                            "CR.NUMERONS)")) == existentes) {
        // Chosen only when the count of documents without an invoice equals the count of all of
        // them: with 5 in the period and 4 without an invoice this reason does not apply.
        motivo = QStringLiteral("só são integradas as de nota fiscal de serviço, e nenhuma delas tem nota.");
    } else {
        // None of the known causes fits, so no guess is added.
        return;
    }
    // The caller raises its message just before the call, so the last one in the tree is the
    // parent wanted.
    if (TnMensagem* ultima = MsgTree().Ultima())
        TnMsgTree::AddFilho(*ultima, ntMsgInformacao,
                            QStringLiteral("%1 %2 no período, mas %3").arg(existentes).arg(documentos, motivo));
}

void TTarvoDpIntegrarDuplicatas::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    const QDate inicio = Param(QStringLiteral("pDataInicial")).GetAsDate();
    const QDate fim = Param(QStringLiteral("pDataFinal")).GetAsDate();
    // Compared only when both dates are given; the same day as start and end is accepted.
    if (inicio.isValid() && fim.isValid() && fim < inicio)
        throw EnParam(QStringLiteral("pDataFinal"), QStringLiteral("Data final não pode ser menor que a inicial, verifique!"));
}

// Reads the parameters, loads what the phases share and runs those chosen in pTipoMovimento.
// Payables (1) and receivables (2) come before payments (3) and receipts (4), because the later
// phases look up in the database the duplicates that the earlier ones may just have written.
void TTarvoDpIntegrarDuplicatas::Executar()
{
    TnDMPowerParam::Executar();
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    FTipoMovimento = Param(QStringLiteral("pTipoMovimento")).GetAsString();
    FReceber = false;
    // One time for the whole run, so the rows it writes carry the same stamp.
    m_agora = QDateTime::currentDateTime();
    m_usuario = nDMConexao().CodigoUsuario();
    // Both stay 0 when the office is not found or has no company, which is the first thing
    // ExplicarNadaIntegrado tests.
    FCodigoEmpresa = FCodigoEstab = 0;
    {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from ESCRITORIO where CODIGOESCRIT = ?"), {FCodigoEscrit});
        if (q.next()) {
            FCodigoEmpresa = q.value(0).toInt();
            FCodigoEstab = q.value(1).toInt();
        }
    }
    // An entry that is not a number becomes 0 and selects no phase. A set is enough, as the phases
    // run in a fixed order whatever the order of the choices.
    QSet<int> tipos;
    for (const QString& t : Param(QStringLiteral("pTipoMovimento")).GetAsLista()) tipos.insert(t.trimmed().toInt());

    // These members outlive the call, so they are emptied on every way out, exceptions included. A
    // second run then loads them afresh instead of using postings of another office or period.
    const auto fim = qScopeGuard([this] {
        FBlocoComandoSQL.reset();
        FLctoFisEnt.clear();
        FChaveDuplicataEntParcela.clear();
        FChaveDuplicataEntParcelaAberto = false;
        SetProgressoVisivel(false);
    });
    // Both phases write incoming duplicates, the receivables as counterparts in the client
    // companies, and both ask PegarChaveLctoFisEnt for the posting.
    if (tipos.contains(1) || tipos.contains(2)) {
        SetProgressoVisivel(true);
        ConfigurarProgressoParcial(5, QStringLiteral("Carregando dados de Entradas..."));
        FLctoFisEnt.clear();
        // Dates ascend within a key, so each list is in date order and the month search in
        // PegarChaveLctoFisEnt finds the earliest posting of the month.
        for (const TnLinha r :
             Ler(QStringLiteral("select CHAVELCTOFISENT, CODIGOEMPRESA, CODIGOESTAB, SERIENF, NUMERONF, CODIGOPESSOA, "
                                "DATALCTOFIS from LCTOFISENT where DATALCTOFIS between ? and ? and ESPECIENF = 'NFS' and "
                                "SUBSERIENF = 'RPS' and ORIGEMDADO = 1 and CHAVEORIGEM like 'FN|%' order by CODIGOEMPRESA, "
                                "CODIGOESTAB, SERIENF, NUMERONF, CODIGOPESSOA, DATALCTOFIS"),
                 {FDataInicial, FimDoMes()}))
            FLctoFisEnt[idChave({idN(idI(r, "CODIGOEMPRESA")), idN(idI(r, "CODIGOESTAB")), idT(r, "SERIENF").trimmed(),
                                 idN(idI(r, "NUMERONF")), idN(idI(r, "CODIGOPESSOA"))})]
                .append({idData(r, "DATALCTOFIS"), idT(r, "CHAVELCTOFISENT")});
    }
    FBlocoComandoSQL = std::make_unique<TBlockCommand>(nDMConexao().PegarTipoCon(), 0);
    if (tipos.contains(1)) IntegrarContasPagar();
    if (tipos.contains(2)) IntegrarContasReceber();
    // Loaded only now, after the first two phases have written, so that a payment finds
    // instalments created in this same run.
    if (tipos.contains(3) || tipos.contains(4)) {
        SetProgressoVisivel(true);
        ConfigurarProgressoParcial(5, QStringLiteral("Carregando parcelas de entrada..."));
        CarregarParcelasEnt();
    }
    if (tipos.contains(3)) IntegrarPagamentos();
    if (tipos.contains(4)) IntegrarRecebimentos();
}

void TTarvoDpIntegrarDuplicatas::CarregarParcelasEnt()
{
    // Builds the lookup from company, establishment, person, number as stored and instalment to
    // the key of the header. Incoming payments are attached through it, and one with no entry here
    // is not written.
    FChaveDuplicataEntParcela.clear();
    for (const TnLinha r :
         Ler(QStringLiteral("select DU.CHAVEDUPLICATAENT, DU.CODIGOEMPRESA, DU.CODIGOESTAB, DU.CODIGOPESSOA, "
                            "DU.NUMERODUPLICATAENT, PA.NUMEROPARCELA from DUPLICATAENT DU join DUPLICATAENTPARCELA PA on "
                            "PA.CODIGOEMPRESA = DU.CODIGOEMPRESA and PA.CODIGOPESSOA = DU.CODIGOPESSOA and "
                            "PA.CHAVEDUPLICATAENT = DU.CHAVEDUPLICATAENT where DU.DATALCTOFIS <= ? and DU.ORIGEMDADO = 3 "
                            "and DU.SERIEDUPLICATAENT is null order by DU.CHAVEDUPLICATAENT"),
             {FimDoMes()}))
        FChaveDuplicataEntParcela.insert(idChave({idN(idI(r, "CODIGOEMPRESA")), idN(idI(r, "CODIGOESTAB")),
                                                  idN(idI(r, "CODIGOPESSOA")), idT(r, "NUMERODUPLICATAENT"),
                                                  idT(r, "NUMEROPARCELA").trimmed()}),
                                         idI(r, "CHAVEDUPLICATAENT"));
    FChaveDuplicataEntParcelaAberto = true;
    // m_movidas counts the headers moved since this load. Above 0 the map may hold former persons
    // or numbers, and the payment phases load it again.
    m_movidas = 0;
}

// ------------------------------------------------------------ writing

void TTarvoDpIntegrarDuplicatas::GravarComandos(const QString& tipo)
{
    // Runs the queued statements in order, in one transaction, and leaves out those known to have
    // no effect. The order inside a duplicate's group matters, because the header insert depends
    // on the row count of the update just before it.
    SetProgressoVisivel(true);
    // The queue is emptied even after a failure; otherwise the next phase would run these
    // statements again along with its own.
    const auto fim = qScopeGuard([this] {
        FBlocoComandoSQL->LimparCommands();
        SetProgressoVisivel(false);
    });
    const QList<TnComandoSQL>& lista = FBlocoComandoSQL->ToCommandList();
    ConfigurarProgressoParcial(int(lista.size()), QStringLiteral("Gravando Dados no Banco de Dados... ") + tipo);
    auto& con = nDMConexao();
    // Each text of statement is prepared once and run with the values of
    // each of its statements; freed after the transaction ends. The
    // statements of a text mostly share its one copy: found by where it is
    // kept before the text is compared (the list keeps every text alive).
    std::deque<TnIdPreparado> consultas;
    QHash<QString, TnIdPreparado*> preparados;
    struct TnPreparado {
        TnIdPreparado* Consulta = nullptr;
        bool SoSemAnterior = false; // runs only when the statement before changed no rows
        bool Orfas = false;         // kIdOrfasSai
        bool ExcluiParcela = false; // kIdExcluirParcelaSai
        bool ExcluiRetidos = false; // deletes retained-tax payments (kIdExcluirRetidos)
        bool GravaRetidos = false;  // writes them otherwise
    };
    // Whether a company and establishment have retained-tax payments, read
    // (under the lock of their numbering) the first time a delete of them
    // comes: a delete where there are none is left out. A statement that
    // writes them otherwise has them read again.
    QHash<QPair<int, int>, bool> comRetidos;
    const QString tabelaRetidos = QStringLiteral("LCTOFISSAIRETIDOPAGAMENTO");
    QHash<const QChar*, TnPreparado> porCopia;
    const QString progresso = QStringLiteral("Gravando Dados no Banco de Dados... ") + tipo;
    con.StartTransaction();
    try {
        // The keys of new headers are the greatest plus one: one writer of
        // them at a time.
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DUPLICATAENT"), QStringLiteral("CHAVEDUPLICATAENT"));
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DUPLICATASAI"), QStringLiteral("CHAVEDUPLICATASAI"));
        // This lock is what lets the answers kept in comRetidos hold for the rest of the run,
        // apart from what the list itself writes.
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("LCTOFISSAIRETIDOPAGAMENTO"), QStringLiteral("SEQ"));
        // Outgoing deletes whose rows cannot exist, read now that no other
        // run writes these duplicates: by company and establishment, the
        // numbers of the list that have instalments left without an
        // integrated header (kIdOrfasSai deletes nothing for the others),
        // and whether no instalment has a key above the greatest header key:
        // then a header inserted here takes a key no instalment has (the
        // greatest plus one), and the instalment delete after it
        // (kIdExcluirParcelaSai) is left out. This list's own writes keep
        // both true: its instalments go under keys of headers.
        struct TnEstab {
            QSet<QString> comOrfas;
            // False until the database shows otherwise, and then the instalment delete still runs.
            bool chavesNovasLivres = false;
        };
        QHash<QPair<int, int>, TnEstab> estabs;
        // The statements handed to it must begin with company and establishment, in that order.
        auto estab = [](const QVariantList& v) { return qMakePair(v.at(0).toInt(), v.at(1).toInt()); };
        {
            // Numbers are gathered by establishment first, so that one query answers for many
            // duplicates in place of one delete for each.
            QHash<QPair<int, int>, QStringList> numeros;
            for (const TnComandoSQL& c : lista)
                if (c.Sql == kIdOrfasSai) numeros[estab(c.Valores)] << c.Valores.at(2).toString();
            for (auto it = numeros.cbegin(); it != numeros.cend(); ++it) {
                TnEstab& e = estabs[it.key()];
                const TnCondicao porNumero = CondicaoEmLista(QStringLiteral("P.NUMERODUPLICATASAI"), it.value());
                // The conditions repeat those of kIdOrfasSai. If the two drift apart, a delete
                // that has work to do could be left out.
                QSqlQuery q = con.Executar(
                    QStringLiteral("select distinct P.NUMERODUPLICATASAI from DUPLICATASAIPARCELA P where P.CODIGOEMPRESA = ? "
                                   "and P.CODIGOESTAB = ? and ")
                        + porNumero.Sql
                        + QStringLiteral(" and (P.NUMEROPARCELA = '01' or P.NUMEROPARCELA = 'A') and not exists (select 1 "
                                         "from DUPLICATASAI D where D.CODIGOEMPRESA = P.CODIGOEMPRESA and D.CODIGOESTAB = "
                                         "P.CODIGOESTAB and D.CHAVEDUPLICATASAI = P.CHAVEDUPLICATASAI and "
                                         "D.SERIEDUPLICATASAI is null and D.ORIGEMDADO = 3)"),
                    QVariantList{it.key().first, it.key().second} + porNumero.Valores);
                while (q.next()) e.comOrfas.insert(q.value(0).toString());
                // With 40 as the greatest instalment key and 42 as the greatest header key, a new
                // header takes 43 and no instalment can be waiting under it. With 45 against 42
                // the flag stays false and the delete runs. An establishment without instalments
                // counts as free too.
                QSqlQuery m = con.Executar(
                    QStringLiteral("select (select max(CHAVEDUPLICATASAI) from DUPLICATASAIPARCELA where CODIGOEMPRESA = ? "
                                   "and CODIGOESTAB = ?), (select max(CHAVEDUPLICATASAI) from DUPLICATASAI where "
                                   "CODIGOEMPRESA = ? and CODIGOESTAB = ?)"),
                    {it.key().first, it.key().second, it.key().first, it.key().second});
                if (m.next())
                    e.chavesNovasLivres = m.value(0).isNull() || (!m.value(1).isNull() && m.value(0).toLongLong() <= m.value(1).toLongLong());
            }
        }
        // A statement that is left out below sets this to 0, just as if it had run and found
        // nothing.
        int anteriorMudou = 0;       // rows the statement before changed
        bool cabecalhoNovo = false; // the header statements before inserted the header
        for (const TnComandoSQL& c : lista) {
            IncProgressoParcial(progresso);
            if (QStringView(c.Sql).trimmed().isEmpty()) continue;
            // The address of the characters identifies a shared copy of the text without comparing
            // it. On a miss the text itself is looked up in preparados, so equal texts held in
            // separate copies still share one prepared statement.
            TnPreparado& p = porCopia[c.Sql.constData()];
            if (!p.Consulta) {
                TnIdPreparado*& porTexto = preparados[c.Sql];
                if (!porTexto) {
                    TnIdPreparado& novo = idPreparar(consultas, c.Sql);
                    // Once for a text is enough, since each run of it writes the same table.
                    con.RegistrarTabelaAlterada(TnDMConexao::TabelaEscrita(c.Sql));
                    porTexto = &novo;
                }
                p.Consulta = porTexto;
                p.SoSemAnterior = c.Sql == kIdInserirEnt || c.Sql == kIdInserirSai;
                p.Orfas = c.Sql == kIdOrfasSai;
                p.ExcluiParcela = c.Sql == kIdExcluirParcelaSai;
                // The size test covers the two values that estab reads further down.
                p.ExcluiRetidos = c.Sql.startsWith(kIdExcluirRetidos) && c.Valores.size() >= 2;
                p.GravaRetidos =
                    !p.ExcluiRetidos && TnDMConexao::TabelaEscrita(c.Sql).compare(tabelaRetidos, Qt::CaseInsensitive) == 0;
            }
            // Such a statement may add the first payment of an establishment, so a remembered
            // "none" can no longer be relied on.
            if (p.GravaRetidos) comRetidos.clear();
            if (p.ExcluiRetidos) {
                const QPair<int, int> e = estab(c.Valores);
                auto it = comRetidos.find(e);
                if (it == comRetidos.end()) {
                    QSqlQuery q = con.Executar(QStringLiteral("select 1 from LCTOFISSAIRETIDOPAGAMENTO where CODIGOEMPRESA = ? "
                                                              "and CODIGOESTAB = ? limit 1"),
                                               {e.first, e.second});
                    it = comRetidos.insert(e, q.next());
                }
                if (!*it) {
                    // The establishment has no retained-tax payments, so for the statement that
                    // follows this equals a delete of no rows.
                    anteriorMudou = 0;
                    continue;
                }
            }
            if (p.SoSemAnterior) {
                // After an update that changed 1 row the header exists: the insert is left out and
                // the instalment delete runs. After 0 rows the insert runs and its key is new. Qt
                // reports -1 when the count is unknown, and that is taken as no row.
                cabecalhoNovo = anteriorMudou <= 0;
                if (!cabecalhoNovo) {
                    anteriorMudou = 0;
                    continue;
                }
            }
            // Two deletes that could find nothing: orphans of a number that has none, and
            // instalments under a key just created in an establishment where no instalment lies
            // above the header keys.
            if ((p.Orfas && !estabs.value(estab(c.Valores)).comOrfas.contains(c.Valores.at(2).toString()))
                || (p.ExcluiParcela && cabecalhoNovo && estabs.value(estab(c.Valores)).chavesNovasLivres)) {
                anteriorMudou = 0;
                continue;
            }
            idExecutar(*p.Consulta, c.Sql, c.Valores);
            // Kept for the header insert that may come next. For that reason no other statement
            // may be queued between a header's update and its insert.
            anteriorMudou = p.Consulta->Consulta.numRowsAffected();
        }
        con.Commit();
    } catch (...) {
        // Takes back the whole phase, not just the duplicate that failed.
        con.RollBack();
        throw;
    }
}

// ------------------------------------------------------------ manual entries

template <class R>
void TTarvoDpIntegrarDuplicatas::validarManuais(QList<R>& lista, int porConsulta, const QString& cabeca,
                                                const std::function<QVariantList(const R&)>& grupo,
                                                const std::function<QString(const QList<const R*>&, QVariantList&)>& filtro,
                                                const QString& rotulo,
                                                const std::function<bool(const R&, const QSqlRecord&)>& casa,
                                                const QString& colunaNumero)
{
    // Takes out of lista the records that already exist as manual entries and warns about the rows
    // found. Records are marked in fora first and removed at the end, because trecho holds
    // pointers into lista while the queries run.
    std::vector<bool> fora(size_t(lista.size()), false);
    QList<QVariantList> grupos;
    QHash<QString, QList<int>> membros;
    for (int i = 0; i < lista.size(); ++i) {
        // Records are grouped by the values that open the query, such as the company, and grupos
        // keeps the order in which the groups first appear.
        const QVariantList g = grupo(lista[i]);
        QString chave;
        for (const QVariant& v : g) chave += v.toString() + u'|';
        if (!membros.contains(chave)) grupos.append(g);
        membros[chave].append(i);
    }
    // The chunks share one text (their values bound as lists): each text is
    // prepared once.
    std::deque<TnIdPreparado> consultas;
    QHash<QString, TnIdPreparado*> preparados;
    for (const QVariantList& g : grupos) {
        QString chave;
        for (const QVariant& v : g) chave += v.toString() + u'|';
        const QList<int>& idx = membros[chave];
        // Chunks limit the size of the bound lists: at 1535 a query, 3200 records of a group make
        // chunks of 1535, 1535 and 130.
        for (int inicio = 0; inicio < idx.size(); inicio += porConsulta) {
            const int ate = std::min<int>(int(idx.size()), inicio + porConsulta);
            // The group's values come first because their marks stand in cabeca; the filter
            // appends its own after them.
            QVariantList valores = g;
            QList<const R*> trecho;
            for (int j = inicio; j < ate; ++j) trecho << &lista[idx[j]];
            m_consultasManuais << int(trecho.size());
            // cabeca ends in an open bracket, which is closed here after the filter's text.
            const QString sql = cabeca + filtro(trecho, valores) + u')';
            TnIdPreparado*& preparado = preparados[sql];
            if (!preparado) preparado = &idPreparar(consultas, sql);
            idExecutar(*preparado, sql, valores);
            QSqlQuery& q = preparado->Consulta;
            while (q.next()) {
                const QSqlRecord linha = q.record();
                // The filter lets through rows that match no record.
                bool casou = false;
                // Goes through the whole chunk without stopping at a match, as several records may
                // share the number of one manual entry and all of them have to go.
                for (int j = ate - 1; j >= inicio; --j)
                    if (casa(lista[idx[j]], linha)) {
                        casou = true;
                        fora[size_t(idx[j])] = true;
                    }
                // One warning for a row of the database, however many records it put out.
                if (casou)
                    Msg(ntMsgAviso, QStringLiteral("%1 documento %2 não foi integrado, lançamento já realizado de forma manual.")
                                        .arg(rotulo, linha.value(colunaNumero).toString().trimmed()));
            }
            // Releases the result, so that the same prepared statement can run again for the next
            // chunk.
            q.finish();
        }
    }
    // The records that remain keep their order, so the duplicates are still written in the order
    // of the selection.
    QList<R> restantes;
    for (int i = 0; i < lista.size(); ++i)
        if (!fora[size_t(i)]) restantes.append(lista[i]);
    lista = restantes;
}

// A payable counts as entered by hand when a header of the same company, person and number has an
// origin other than 3, or none at all. The number is compared without its outer spaces, so a
// manual entry matches even when it is not right-aligned like the integrated ones.
void TTarvoDpIntegrarDuplicatas::ValidarManuaisEnt(QList<TnInsDuplicataEnt>& lista, const QString& tipo)
{
    validarManuais<TnInsDuplicataEnt>(
        lista, 1535,
        QStringLiteral("select CODIGOEMPRESA, CODIGOPESSOA, NUMERODUPLICATAENT from (select CODIGOEMPRESA, CODIGOPESSOA, "
                       "NUMERODUPLICATAENT, trim(NUMERODUPLICATAENT) NUMEROAPARADO from DUPLICATAENT where CODIGOEMPRESA = ? "
                       "and SERIEDUPLICATAENT is null and coalesce(ORIGEMDADO, 0) <> 3) M where ("),
        [](const TnInsDuplicataEnt& r) { return QVariantList{r.CODIGOEMPRESA}; },
        [](const QList<const TnInsDuplicataEnt*>& t, QVariantList& v) {
            return idPessoaENumero(t, &TnInsDuplicataEnt::NUMERODUPLICATA, v);
        },
        QStringLiteral("Conta ") + tipo,
        [](const TnInsDuplicataEnt& r, const QSqlRecord& l) {
            return idIgualI(l, "CODIGOPESSOA", r.CODIGOPESSOA)
                   && idIgualTrim(l, "NUMERODUPLICATAENT", r.NUMERODUPLICATA.trimmed());
        },
        QStringLiteral("NUMERODUPLICATAENT"));
}

// Here the person is not compared: within a company and establishment the number alone identifies
// an outgoing duplicate, as it does in kIdCondSai.
void TTarvoDpIntegrarDuplicatas::ValidarManuaisSai(QList<TnInsDuplicataSai>& lista)
{
    validarManuais<TnInsDuplicataSai>(
        lista, 1535,
        QStringLiteral("select NUMERODUPLICATASAI from (select NUMERODUPLICATASAI, trim(NUMERODUPLICATASAI) NUMEROAPARADO "
                       "from DUPLICATASAI where CODIGOEMPRESA = ? and CODIGOESTAB = ? and SERIEDUPLICATASAI is null and "
                       "coalesce(ORIGEMDADO, 0) <> 3) M where ("),
        [](const TnInsDuplicataSai& r) { return QVariantList{r.CODIGOEMPRESA, r.CODIGOESTAB}; },
        [](const QList<const TnInsDuplicataSai*>& t, QVariantList& v) {
            QStringList numeros;
            for (const TnInsDuplicataSai* r : t) numeros << r->NUMERODUPLICATA.trimmed();
            return idEmLista(QStringLiteral("NUMEROAPARADO"), numeros, v);
        },
        QStringLiteral("Conta receber"),
        [](const TnInsDuplicataSai& r, const QSqlRecord& l) {
            return idIgualTrim(l, "NUMERODUPLICATASAI", r.NUMERODUPLICATA.trimmed());
        },
        QStringLiteral("NUMERODUPLICATASAI"));
}

// A payment needs more than its number to match: person, instalment and sequence must agree too.
// The query filters by person and number, and the last function settles the rest. Another payment
// of the same duplicate, entered by hand under a different sequence, does not block this one.
void TTarvoDpIntegrarDuplicatas::ValidarManuaisPgtoEnt(QList<TnInsDuplicataEntPgto>& lista, const QString& rotulo)
{
    validarManuais<TnInsDuplicataEntPgto>(
        lista, 1535,
        QStringLiteral("select CODIGOPESSOA, NUMERODUPLICATAENT, NUMEROPARCELA, SEQ from (select CODIGOPESSOA, "
                       "NUMERODUPLICATAENT, NUMEROPARCELA, SEQ, trim(NUMERODUPLICATAENT) NUMEROAPARADO from DUPLICATAENTPGTO "
                       "where CODIGOEMPRESA = ? and coalesce(ORIGEMDADO, 0) <> 3) M where ("),
        [](const TnInsDuplicataEntPgto& r) { return QVariantList{r.CODIGOEMPRESA}; },
        [](const QList<const TnInsDuplicataEntPgto*>& t, QVariantList& v) {
            return idPessoaENumero(t, &TnInsDuplicataEntPgto::NUMERODUPLICATAENT, v);
        },
        rotulo,
        [](const TnInsDuplicataEntPgto& r, const QSqlRecord& l) {
            return idIgualI(l, "CODIGOPESSOA", r.CODIGOPESSOA)
                   && idIgualTrim(l, "NUMERODUPLICATAENT", r.NUMERODUPLICATAENT.trimmed())
                   && idIgualT(l, "NUMEROPARCELA", r.NUMEROPARCELA) && idIgualI(l, "SEQ", r.SEQ);
        },
        QStringLiteral("NUMERODUPLICATAENT"));
}

// Works as for incoming payments, but by establishment instead of person and with at most 50
// records in a query. The query filters by number alone; instalment and sequence are compared on
// the rows it returns.
void TTarvoDpIntegrarDuplicatas::ValidarManuaisPgtoSai(QList<TnInsDuplicataSaiPgto>& lista)
{
    validarManuais<TnInsDuplicataSaiPgto>(
        lista, 50,
        QStringLiteral("select NUMERODUPLICATASAI, NUMEROPARCELA, SEQ from (select NUMERODUPLICATASAI, NUMEROPARCELA, SEQ, "
                       "trim(NUMERODUPLICATASAI) NUMEROAPARADO from DUPLICATASAIPGTO where CODIGOEMPRESA = ? and "
                       "CODIGOESTAB = ? and coalesce(ORIGEMDADO, 0) <> 3) M where ("),
        [](const TnInsDuplicataSaiPgto& r) { return QVariantList{r.CODIGOEMPRESA, r.CODIGOESTAB}; },
        [](const QList<const TnInsDuplicataSaiPgto*>& t, QVariantList& v) {
            QStringList numeros;
            for (const TnInsDuplicataSaiPgto* r : t) numeros << r->NUMERODUPLICATASAI.trimmed();
            return idEmLista(QStringLiteral("NUMEROAPARADO"), numeros, v);
        },
        QStringLiteral("Recebimento"),
        [](const TnInsDuplicataSaiPgto& r, const QSqlRecord& l) {
            return idIgualTrim(l, "NUMERODUPLICATASAI", r.NUMERODUPLICATASAI.trimmed())
                   && idIgualT(l, "NUMEROPARCELA", r.NUMEROPARCELA) && idIgualI(l, "SEQ", r.SEQ);
        },
        QStringLiteral("NUMERODUPLICATASAI"));
}

// ------------------------------------------------------------ postings

QString TTarvoDpIntegrarDuplicatas::PegarChaveLctoFisEnt(const TnRecLctoFis& k, const QDate& emissao) const
{
    // The key must be built exactly as Executar built it when it loaded FLctoFisEnt, with the
    // trimmed series. The month of issue then picks among the postings that share it.
    const auto it = FLctoFisEnt.constFind(idChave({idN(k.CodigoEmpresa), idN(k.CodigoEstab), k.SerieNF.trimmed(),
                                                   idN(k.NumeroNF), idN(k.CodigoPessoa)}));
    if (it == FLctoFisEnt.constEnd()) return QString();
    for (const auto& [data, chave] : *it)
        if (idMesmoMes(data, emissao)) return chave;
    // Empty text means that no posting was found. The callers' toLongLong turns it into 0, and
    // GerarDuplicatasEnt writes 0 as null.
    return QString();
}

// Outgoing postings are loaded for the office's company and establishment alone, so the key holds
// just series, number and person.
QString TTarvoDpIntegrarDuplicatas::PegarChaveLctoFisSai(const TnLinha& linha, int codigoPessoa) const
{
    const QString nfse = idT(linha, "NFSENUMERO").trimmed();
    // The NFS-e number takes precedence; NUMERONS serves only while none is recorded.
    const int numero = nfse.isEmpty() ? idI(linha, "NUMERONS") : nServicosFiscais::FormatarNumeroNFSE(nfse);
    const auto it = FLctoFisSai.constFind(idChave({idT(linha, "SERIENS").trimmed(), idN(numero), idN(codigoPessoa)}));
    if (it == FLctoFisSai.constEnd()) return QString();
    const QDate emissao = idData(linha, "DATAEMISSAOCR");
    // Several postings may share the key, for instance in different months; the first one in the
    // month of issue is taken.
    for (const auto& [data, chave] : *it)
        if (idMesmoMes(data, emissao)) return chave;
    return QString();
}

// ------------------------------------------------------------ incoming

void TTarvoDpIntegrarDuplicatas::GerarDuplicatasEnt(const QList<TnInsDuplicataEnt>& lista, const QString& tipo)
{
    // A record queues five statements in a fixed order: this delete of instalments that lost their
    // header, the update of the header, its insert, the delete of the instalment and its insert.
    // The instalment goes last because its key is read from a header that must exist by then.
    const QString sqlOrfas = QStringLiteral(
        "delete from DUPLICATAENTPARCELA where CODIGOEMPRESA = ? and CODIGOPESSOA = ? and NUMERODUPLICATAENT = ? and "
        "(NUMEROPARCELA = '01' or NUMEROPARCELA = 'A') and not exists (select 1 from DUPLICATAENT D where "
        "D.CODIGOEMPRESA = DUPLICATAENTPARCELA.CODIGOEMPRESA and D.CODIGOPESSOA = DUPLICATAENTPARCELA.CODIGOPESSOA and "
        "D.CHAVEDUPLICATAENT = DUPLICATAENTPARCELA.CHAVEDUPLICATAENT and D.SERIEDUPLICATAENT is null and "
        "D.ORIGEMDADO = 3)");
    // A header found by its number that has no payable recorded (an
    // earlier version's) takes this one's.
    const QString sqlAtualizar = QStringLiteral("update DUPLICATAENT set DATALCTOFIS = ?, CODIGOESTAB = ?, INDTITULO = ?, "
                                                "CODIGOUSUARIO = ?, DATAHORALCTOFIS = ?, CHAVELCTOFISENT = ?, "
                                                "CODIGOESCRITORIGEM = coalesce(CODIGOESCRITORIGEM, ?), CODIGOPAGARCABORIGEM = "
                                                "coalesce(CODIGOPAGARCABORIGEM, ?) where CODIGOEMPRESA = ? and CODIGOPESSOA = ? "
                                                "and CHAVEDUPLICATAENT = ")
                                 + kIdChaveEnt;
    // Only the instalment about to be written is deleted, so the header's other instalments stay.
    const QString sqlExcluirParcela =
        QStringLiteral("delete from DUPLICATAENTPARCELA where CODIGOEMPRESA = ? and CODIGOPESSOA = ? and NUMEROPARCELA = ? "
                       "and CHAVEDUPLICATAENT = ")
        + kIdChaveEnt;
    // The instalment takes its state from the payments already under its
    // key as it is written.
    const QString sqlInserirParcela =
        QStringLiteral("insert into DUPLICATAENTPARCELA (CODIGOEMPRESA, CODIGOPESSOA, CHAVEDUPLICATAENT, NUMEROPARCELA, "
                       "NUMERODUPLICATAENT, CODIGOESTAB, DATALCTOFIS, DATAVENCIMENTO, VALORPARCELA, DATAHORALCTOFIS, "
                       "SITUACAO) values (?, ?, %1, ?, ?, ?, ?, ?, ?, ?, %2)")
            .arg(kIdChaveEnt, idSituacaoNova("DUPLICATAENTPGTO", "CODIGOPESSOA", "CHAVEDUPLICATAENT", kIdChaveEnt));
    for (const TnInsDuplicataEnt& r : lista) {
        IncProgressoParcial(QStringLiteral("Gerando duplicata para conta ") + tipo + QStringLiteral(": ") + r.NUMERODUPLICATA);
        // The values of kIdCondEnt, bound again wherever kIdChaveEnt is embedded.
        const QVariantList cabecalho{r.CODIGOEMPRESA, r.CODIGOPESSOA, r.NUMERODUPLICATA};
        // A key of 0 is written as a null of the column's kind, not as 0.
        const QVariant chaveLcto = r.CHAVELCTOFISENT > 0 ? QVariant(r.CHAVELCTOFISENT) : QVariant(QMetaType::fromType<qlonglong>());
        // The payable is recorded as office and header together or not at all. IntegrarContasPagar
        // sets both to 0 when several payables share the number.
        const bool comOrigem = r.CODIGOESCRITORIGEM > 0 && r.CODIGOPAGARCABORIGEM > 0;
        const QVariant escritOrigem = comOrigem ? QVariant(r.CODIGOESCRITORIGEM) : QVariant(QMetaType::fromType<int>());
        const QVariant cabOrigem = comOrigem ? QVariant(r.CODIGOPAGARCABORIGEM) : QVariant(QMetaType::fromType<int>());
        FBlocoComandoSQL->Add(sqlOrfas, {r.CODIGOEMPRESA, r.CODIGOPESSOA, r.NUMERODUPLICATA});
        // The row count of this update decides whether the insert after it runs. The second
        // instalment of a payable finds the header that the first has just inserted, so one header
        // serves them all.
        FBlocoComandoSQL->Add(sqlAtualizar, QVariantList{r.DATALCTOFIS, r.CODIGOESTAB, r.INDTITULO, r.CODIGOUSUARIO,
                                                         r.DATAHORALCTOFIS, chaveLcto, escritOrigem, cabOrigem,
                                                         r.CODIGOEMPRESA, r.CODIGOPESSOA}
                                                + cabecalho);
        // Company and person appear twice, once for the row and once for the subquery that finds
        // the next key.
        FBlocoComandoSQL->Add(kIdInserirEnt, {r.CODIGOEMPRESA, r.CODIGOPESSOA, r.CODIGOEMPRESA, r.CODIGOPESSOA,
                                              r.NUMERODUPLICATA, r.DATALCTOFIS, r.CODIGOESTAB, r.INDTITULO,
                                              r.CODIGOUSUARIO, r.DATAHORALCTOFIS, chaveLcto, escritOrigem, cabOrigem});
        FBlocoComandoSQL->Add(sqlExcluirParcela, QVariantList{r.CODIGOEMPRESA, r.CODIGOPESSOA, r.NUMEROPARCELA} + cabecalho);
        // cabecalho is bound twice: for the key of the row, and again for the key inside the
        // state, which sums payments that stayed when the instalment was deleted. Without that sum
        // a paid instalment would go back to state 1 at each new run of the payables.
        FBlocoComandoSQL->Add(sqlInserirParcela,
                              QVariantList{r.CODIGOEMPRESA, r.CODIGOPESSOA} + cabecalho
                                  + QVariantList{r.NUMEROPARCELA, r.NUMERODUPLICATA, r.CODIGOESTAB, r.DATALCTOFIS,
                                                 r.DATAVENCIMENTO, idDec(r.VALORPARCELA), m_agora, r.CODIGOEMPRESA,
                                                 r.CODIGOPESSOA}
                                  + cabecalho + QVariantList{r.NUMEROPARCELA, idDec(r.VALORPARCELA)});
    }
}

// Replaces a payment: the delete removes an earlier copy with the same number, instalment and
// sequence, the insert writes the new one, and the state of the instalment is computed last so
// that its sum includes the new amount.
void TTarvoDpIntegrarDuplicatas::GerarPagamentoEnt(const TnInsDuplicataEntPgto& r)
{
    FBlocoComandoSQL->Add(QStringLiteral("delete from DUPLICATAENTPGTO where CODIGOEMPRESA = ? and CODIGOPESSOA = ? and "
                                         "NUMERODUPLICATAENT = ? and NUMEROPARCELA = ? and SEQ = ?"),
                          {r.CODIGOEMPRESA, r.CODIGOPESSOA, r.NUMERODUPLICATAENT, r.NUMEROPARCELA, r.SEQ});
    FBlocoComandoSQL->Add(
        QStringLiteral("insert into DUPLICATAENTPGTO (CODIGOEMPRESA, CODIGOPESSOA, CHAVEDUPLICATAENT, NUMEROPARCELA, SEQ, "
                       "NUMERODUPLICATAENT, CODIGOESTAB, DATALCTOFIS, DATAPGTO, VALORTARIFA, VALORPAGO, VALORJUROS, "
                       "VALORMULTA, VALORDESCONTO, CODIGOUSUARIO, DATAHORALCTOFIS, ORIGEMDADO) values (?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, 3)"),
        {r.CODIGOEMPRESA, r.CODIGOPESSOA, r.CHAVEDUPLICATAENT, r.NUMEROPARCELA, r.SEQ, r.NUMERODUPLICATAENT, r.CODIGOESTAB,
         r.DATALCTOFIS, r.DATAPGTO, idDec(r.VALORTARIFA), idDec(r.VALORPAGO), idDec(r.VALORJUROS), idDec(r.VALORMULTA),
         idDec(r.VALORDESCONTO), r.CODIGOUSUARIO, r.DATAHORALCTOFIS});
    // Built once and shared, so GravarComandos recognises the text by its copy and prepares it a
    // single time.
    static const QString sqlSituacao = idSituacaoEnt(QStringLiteral("?"));
    FBlocoComandoSQL->Add(sqlSituacao, {m_agora, r.CODIGOEMPRESA, r.CODIGOPESSOA, r.CHAVEDUPLICATAENT, r.NUMEROPARCELA});
}

// Adds progress steps around GerarPagamentoEnt, for the receipts that are also payments of a
// client company.
void TTarvoDpIntegrarDuplicatas::GerarPagamentosEnt(const QList<TnInsDuplicataEntPgto>& lista, const QString& tipo)
{
    for (const TnInsDuplicataEntPgto& r : lista) {
        IncProgressoParcial(QStringLiteral("Gerando duplicata para conta ") + tipo + QStringLiteral(": ") + r.NUMERODUPLICATAENT);
        GerarPagamentoEnt(r);
    }
}

// Moving headers comes before the manual check and the writing, because the header update finds a
// duplicate by the person and number it has now. Without the move, a payable whose supplier
// changed person would be written a second time.
void TTarvoDpIntegrarDuplicatas::IntegrarContasPagar()
{
    SetProgressoVisivel(true);
    const auto fim = qScopeGuard([this] { SetProgressoVisivel(false); });
    ConfigurarProgressoParcial(5, QStringLiteral("Carregando dados de Contas a Pagar..."));
    // CODIGOPESSOA is selected as 0 only to reserve a column, which ValidarPessoas fills in. The
    // join with CFGEMPRESAFIS leaves out an office without fiscal configuration, one of the causes
    // ExplicarNadaIntegrado names when nothing is found.
    TnLinhas linhas = Ler(
        QStringLiteral("select distinct ES.CODIGOEMPRESA, ES.CODIGOESTAB, CG.FORMADUPLICATAPARCELA, PF.INSCFEDERAL, "
                       "PF.CODIGOPESSOAFIN, cast(0 as integer) CODIGOPESSOA, %1, PC.SERIENF, PC.NUMERONF, PC.ESPECIENF, "
                       "PG.CODIGOESCRIT CODIGOESCRITCP, PG.CODIGOPAGARCAB CODIGOPAGARCABCP, "
                       "PG.PARCELAPAG NUMEROPARCELA, PG.DATALANCAMENTOPAG DATAEMISSAOCP, PG.DATAVENCIMENTOPAG DATAVCTOCP, "
                       "PG.VALORPAG VALORCP, VE.SIGLAESTADO from DOVRACONTAPAGAR PG join DOVRACONTAPAGARCAB PC on "
                       "PC.CODIGOESCRIT = PG.CODIGOESCRIT and PC.CODIGOPAGARCAB = PG.CODIGOPAGARCAB join ESCRITORIO ES on "
                       "ES.CODIGOESCRIT = PG.CODIGOESCRIT join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = "
                       "PG.CODIGOPESSOAFIN left join PESSOAENDERECO PE on PE.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN and "
                       "PE.PADRAO = ? left join VENDERECO VE on VE.CODIGOENDERECO = PE.CODIGOENDERECO join CFGEMPRESAFIS CG "
                       "on CG.CODIGOEMPRESA = ES.CODIGOEMPRESA and CG.CODIGOESTAB = ES.CODIGOESTAB where PG.CODIGOESCRIT = ? "
                       "and PG.DATALANCAMENTOPAG >= ? and PG.DATALANCAMENTOPAG <= ? order by PF.CODIGOPESSOAFIN, "
                       "NUMERODCTOCP, NUMEROPARCELA")
            .arg(idNumeroDctoCP("PG")),
        {kIdSim, FCodigoEscrit, FDataInicial, FimDoMes()});
    IncProgressoParcial(QStringLiteral("Validando dados de cliente/fornecedor..."));
    // Must come before the loop below: the posting search, the duplicate's key and the moves all
    // use the person it writes into the rows.
    ValidarPessoas(linhas);
    IncProgressoParcial(QStringLiteral("Montando lista de duplicatas de Contas a Pagar..."));
    QList<TnInsDuplicataEnt> lista;
    QList<TnIdDocEnt> documentos;
    for (const TnLinha l : linhas) {
        TnInsDuplicataEnt r;
        TnRecLctoFis k;
        k.CodigoEmpresa = idI(l, "CODIGOEMPRESA");
        k.CodigoEstab = idI(l, "CODIGOESTAB");
        k.CodigoPessoa = idI(l, "CODIGOPESSOA");
        k.NumeroNF = idI(l, "NUMERONF");
        k.SerieNF = idT(l, "SERIENF");
        r.CHAVELCTOFISENT = PegarChaveLctoFisEnt(k, idData(l, "DATAEMISSAOCP")).toLongLong();
        r.CODIGOEMPRESA = k.CodigoEmpresa;
        r.CODIGOESTAB = k.CodigoEstab;
        r.CODIGOPESSOA = k.CodigoPessoa;
        r.NUMERODUPLICATA = NumeroDocumento(idT(l, "NUMERODCTOCP"));
        r.DATALCTOFIS = idData(l, "DATAEMISSAOCP");
        r.DATAVENCIMENTO = idData(l, "DATAVCTOCP");
        r.VALORPARCELA = idD(l, "VALORCP");
        r.CODIGOUSUARIO = m_usuario;
        r.DATAHORALCTOFIS = m_agora;
        r.NUMEROPARCELA = NumeroParcela(idI(l, "FORMADUPLICATAPARCELA"), idI(l, "NUMEROPARCELA"));
        r.CODIGOESCRITORIGEM = idI(l, "CODIGOESCRITCP");
        r.CODIGOPAGARCABORIGEM = idI(l, "CODIGOPAGARCABCP");
        lista.append(r);
        // Taken here, before origins are cleared below, so the search by recorded payable still
        // has the codes of payables that share a number.
        documentos.append({r.CODIGOEMPRESA, r.CODIGOPESSOA, idI(l, "CODIGOPESSOAFIN"), r.NUMERODUPLICATA,
                           r.CODIGOESCRITORIGEM, r.CODIGOPAGARCABORIGEM});
    }
    {
        // Payables of one person that share a number are written on one
        // duplicate: it records none of them.
        QHash<QString, int> origemPorNumero;
        QSet<QString> repetidos;
        for (const TnInsDuplicataEnt& r : std::as_const(lista)) {
            const QString chave = idChave({idN(r.CODIGOEMPRESA), idN(r.CODIGOPESSOA), r.NUMERODUPLICATA});
            const auto it = origemPorNumero.constFind(chave);
            // Instalments of payable 7 repeat the same code and are no conflict. If payable 9
            // brings the same number for the same person, the key goes to repetidos and the
            // records with it lose their origin, which is then written as null.
            if (it == origemPorNumero.constEnd()) origemPorNumero.insert(chave, r.CODIGOPAGARCABORIGEM);
            else if (*it != r.CODIGOPAGARCABORIGEM) repetidos.insert(chave);
        }
        if (!repetidos.isEmpty())
            for (TnInsDuplicataEnt& r : lista)
                if (repetidos.contains(idChave({idN(r.CODIGOEMPRESA), idN(r.CODIGOPESSOA), r.NUMERODUPLICATA})))
                    r.CODIGOESCRITORIGEM = r.CODIGOPAGARCABORIGEM = 0;
    }
    // Commits the moves on their own, before the phase's statements are queued; a conflict throws
    // and ends the run with no payable written.
    if (!documentos.isEmpty()) MoverJaIntegradas(documentos);
    if (!lista.isEmpty()) {
        IncProgressoParcial(QStringLiteral("Validando duplicatas com lançamentos manuais de Contas a Pagar..."));
        ValidarManuaisEnt(lista, QStringLiteral("Pagar"));
    }
    ConfigurarProgressoParcial(int(lista.size()), QString());
    GerarDuplicatasEnt(lista, QStringLiteral("Pagar"));
    GravarComandos(QStringLiteral("Contas a Pagar"));
    // Counts instalments, after those entered by hand were taken out, so the list may be empty
    // although the query found rows.
    if (lista.size() < 1) {
        Msg(ntMsgAviso, QStringLiteral("Não há Contas a Pagar para integração."));
        ExplicarNadaIntegrado(QStringLiteral("Contas a Pagar"),
                              QStringLiteral("select count(*) from DOVRACONTAPAGAR where CODIGOESCRIT = ? and "
                                             "DATALANCAMENTOPAG >= ? and DATALANCAMENTOPAG <= ?"));
    } else
        Msg(ntMsgConfirmacao, QString::number(lista.size()) + QStringLiteral(" Contas a Pagar integradas com sucesso."));
}

// Attaches payments to instalments integrated before, in this run or an earlier one. A payment
// whose instalment is not found is reported and left out, and the others go on.
void TTarvoDpIntegrarDuplicatas::IntegrarPagamentos()
{
    SetProgressoVisivel(true);
    const auto fim = qScopeGuard([this] { SetProgressoVisivel(false); });
    ConfigurarProgressoParcial(5, QStringLiteral("Carregando dados de Pagamentos..."));
    // Payments are chosen by their own posting date, so the payable may belong to an earlier
    // month. SEQCP, the code of the payment, becomes the sequence by which a later run finds and
    // replaces it.
    TnLinhas linhas = Ler(
        QStringLiteral("select distinct ES.CODIGOEMPRESA, ES.CODIGOESTAB, CG.FORMADUPLICATAPARCELA, PG.CODIGOPESSOAFIN, "
                       "PF.INSCFEDERAL, cast(0 as integer) CODIGOPESSOA, PB.CODIGOPAGBAIXA SEQCP, %1, PB.CODIGOESCRIT CODIGOESCRITCP, "
                       "PB.CODIGOPAGARCAB CODIGOPAGARCABCP, "
                       "PB.DATALANCAMENTOBAIXA DATAPGTOCP, PB.VALORBAIXA VALORPGTOCP, PB.VALORJUROBAIXA JUROPGTOCP, "
                       "PB.VALORMULTABAIXA MULTAPGTOCP, PB.VALORDESCBAIXA DESCONTOPGTOCP, VE.SIGLAESTADO, PG.PARCELAPAG "
                       "NUMEROPARCELA from DOVRACONTAPAGARBAIXA PB join DOVRACONTAPAGAR PG on PG.CODIGOESCRIT = "
                       "PB.CODIGOESCRIT and PG.CODIGOPAGARCAB = PB.CODIGOPAGARCAB and PG.CODIGOPAGAR = PB.CODIGOPAGAR join "
                       "DOVRACONTAPAGARCAB PC on PC.CODIGOESCRIT = PB.CODIGOESCRIT and PC.CODIGOPAGARCAB = "
                       "PB.CODIGOPAGARCAB left join ESCRITORIO ES on ES.CODIGOESCRIT = PB.CODIGOESCRIT join CFGEMPRESAFIS CG "
                       "on CG.CODIGOEMPRESA = ES.CODIGOEMPRESA and CG.CODIGOESTAB = ES.CODIGOESTAB join PESSOAFINANCEIRO PF "
                       "on PF.CODIGOPESSOAFIN = PG.CODIGOPESSOAFIN left join PESSOAENDERECO PE on PE.CODIGOPESSOAFIN = "
                       "PF.CODIGOPESSOAFIN and PE.PADRAO = ? left join VENDERECO VE on VE.CODIGOENDERECO = "
                       "PE.CODIGOENDERECO where PB.CODIGOESCRIT = ? and PB.DATALANCAMENTOBAIXA >= ? and "
                       "PB.DATALANCAMENTOBAIXA <= ? order by PG.CODIGOPESSOAFIN, NUMERODCTOCP, NUMEROPARCELA, SEQCP")
            .arg(idNumeroDctoCP("PB")),
        {kIdSim, FCodigoEscrit, FDataInicial, FimDoMes()});
    IncProgressoParcial(QStringLiteral("Validando dados de fornecedor..."));
    ValidarPessoas(linhas);
    {
        // The payables of these payments already integrated under another
        // person than their supplier's now (its registration corrected
        // since) follow it first, as in a run of the payables, so that each
        // payment finds its instalment where the supplier stands now.
        QList<TnIdDocEnt> documentos;
        for (const TnLinha l : linhas)
            documentos.append({idI(l, "CODIGOEMPRESA"), idI(l, "CODIGOPESSOA"), idI(l, "CODIGOPESSOAFIN"),
                               NumeroDocumento(idT(l, "NUMERODCTOCP")), idI(l, "CODIGOESCRITCP"), idI(l, "CODIGOPAGARCABCP")});
        if (!documentos.isEmpty()) MoverJaIntegradas(documentos);
        // A link changed by ValidarPessoas or a header moved just above makes the loaded map out
        // of date. Without this reload the payments of moved duplicates would be reported as
        // having no payable.
        if (m_movidas > 0) CarregarParcelasEnt();
    }
    IncProgressoParcial(QStringLiteral("Montando lista de duplicatas de Pagamentos..."));
    QList<TnInsDuplicataEntPgto> lista;
    for (const TnLinha l : linhas) {
        TnInsDuplicataEntPgto r;
        r.CODIGOEMPRESA = idI(l, "CODIGOEMPRESA");
        r.CODIGOPESSOA = idI(l, "CODIGOPESSOA");
        r.CODIGOESTAB = idI(l, "CODIGOESTAB");
        r.NUMERODUPLICATAENT = NumeroDocumento(idT(l, "NUMERODCTOCP"));
        // The instalment as the payables phase writes it.
        r.NUMEROPARCELA = NumeroParcela(idI(l, "FORMADUPLICATAPARCELA"), idI(l, "NUMEROPARCELA"));
        // The same five parts, in the same order, as CarregarParcelasEnt uses. The number is the
        // padded one, as stored, and the instalment is the text that NumeroParcela gives.
        const auto it = FChaveDuplicataEntParcela.constFind(
            idChave({idN(r.CODIGOEMPRESA), idN(r.CODIGOESTAB), idN(r.CODIGOPESSOA), r.NUMERODUPLICATAENT, r.NUMEROPARCELA}));
        if (it == FChaveDuplicataEntParcela.constEnd()) {
            const QString numero = idT(l, "NUMERODCTOCP");
            Msg(ntMsgAviso, QStringLiteral("Pagamento nº ") + numero + QStringLiteral(" ")
                                + QStringLiteral("não pode ser integrado com o módulo Fiscal pois a ")
                                + QStringLiteral("Conta a Pagar relacionada (nº ") + numero + QStringLiteral(" Fornecedor nº ")
                                + idN(r.CODIGOPESSOA) + QStringLiteral(") ") + QStringLiteral("deve ser lançada/exportada antes."));
            // The payment is not lost: once its payable is integrated, a later run over the same
            // period takes it.
            continue;
        }
        r.CHAVEDUPLICATAENT = *it;
        r.SEQ = idI(l, "SEQCP");
        r.DATALCTOFIS = r.DATAPGTO = idData(l, "DATAPGTOCP");
        r.VALORPAGO = idD(l, "VALORPGTOCP");
        r.VALORJUROS = idD(l, "JUROPGTOCP");
        r.VALORMULTA = idD(l, "MULTAPGTOCP");
        r.VALORDESCONTO = idD(l, "DESCONTOPGTOCP");
        r.CODIGOUSUARIO = m_usuario;
        r.DATAHORALCTOFIS = m_agora;
        lista.append(r);
    }
    if (!lista.isEmpty()) {
        IncProgressoParcial(QStringLiteral("Validando duplicatas com lançamentos manuais de Pagamentos..."));
        // A payment typed in the fiscal module stays as it is, and the one from the financial
        // module is dropped.
        ValidarManuaisPgtoEnt(lista, QStringLiteral("Pagamento"));
    }
    ConfigurarProgressoParcial(int(lista.size()), QString());
    for (const TnInsDuplicataEntPgto& r : lista) {
        IncProgressoParcial(QStringLiteral("Gerando baixa duplicata de Pagamento: ") + r.NUMERODUPLICATAENT);
        GerarPagamentoEnt(r);
    }
    GravarComandos(QStringLiteral("Pagamentos"));
    if (lista.size() < 1) {
        Msg(ntMsgAviso, QStringLiteral("Não há Pagamentos para integração."));
        ExplicarNadaIntegrado(QStringLiteral("Pagamentos"),
                              QStringLiteral("select count(*) from DOVRACONTAPAGARBAIXA where CODIGOESCRIT = ? and "
                                             "DATALANCAMENTOBAIXA >= ? and DATALANCAMENTOBAIXA <= ?"));
    } else
        Msg(ntMsgConfirmacao, QString::number(lista.size()) + QStringLiteral(" Pagamentos integradas com sucesso."));
}

// ------------------------------------------------------------ outgoing

void TTarvoDpIntegrarDuplicatas::GerarDuplicatasSai(const TnInsDuplicataSai& r)
{
    // The texts are built once: every duplicate's statements share them.
    static const QString sqlRetidos =
        kIdExcluirRetidos + QStringLiteral(" and CHAVEDUPLICATASAI in (select CHAVEDUPLICATASAI from DUPLICATASAI where "
                                           "CODIGOEMPRESA = ? and CODIGOESTAB = ? and NUMERODUPLICATASAI = ?)");
    // CODIGOPESSOA is among the updated columns because outgoing headers are found without it. A
    // client whose person changed is corrected here, with no move like that of the incoming
    // duplicates.
    static const QString sqlAtualizar = QStringLiteral("update DUPLICATASAI set CODIGOPESSOA = ?, DATALCTOFIS = ?, INDTITULO = ?, "
                                                       "CODIGOUSUARIO = ?, DATAHORALCTOFIS = ?, CHAVELCTOFISSAI = ?, NFSENUMERO = ? where ")
                                        + kIdCondSai;
    // The instalment takes its state from the payments already under its
    // key as it is written.
    static const QString sqlInserirParcela =
        QStringLiteral("insert into DUPLICATASAIPARCELA (CODIGOEMPRESA, CODIGOESTAB, CHAVEDUPLICATASAI, NUMEROPARCELA, "
                       "NUMERODUPLICATASAI, DATALCTOFIS, DATAVENCIMENTO, VALORPARCELA, VALORBRUTO, DATAHORALCTOFIS, "
                       "SITUACAO) values (?, ?, %1, ?, ?, ?, ?, ?, ?, ?, %2)")
            .arg(kIdChaveSai, idSituacaoNova("DUPLICATASAIPGTO", "CODIGOESTAB", "CHAVEDUPLICATASAI", kIdChaveSai));
    // Company, establishment and number: the values of kIdCondSai, bound again wherever
    // kIdChaveSai is embedded.
    const QVariantList cabecalho{r.CODIGOEMPRESA, r.CODIGOESTAB, r.NUMERODUPLICATA};
    // Retained-tax payments are cleared only for a duplicate that has a fiscal posting;
    // IntegrarRecebimentos queues new ones under the same condition.
    if (!r.CHAVELCTOFISSAI.isEmpty())
        FBlocoComandoSQL->Add(sqlRetidos, {r.CODIGOEMPRESA, r.CODIGOESTAB, r.CODIGOEMPRESA, r.CODIGOESTAB, r.NUMERODUPLICATA});
    FBlocoComandoSQL->Add(kIdOrfasSai, {r.CODIGOEMPRESA, r.CODIGOESTAB, r.NUMERODUPLICATA});
    const QVariant chaveLcto =
        r.CHAVELCTOFISSAI.isEmpty() ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(r.CHAVELCTOFISSAI.toLongLong());
    const QString nfse = r.NFSENUMERO.trimmed();
    // Stored in the formatted form, the same one PegarChaveLctoFisSai searches with; a blank
    // number becomes null.
    const QVariant numeroNfse =
        nfse.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::number(nServicosFiscais::FormatarNumeroNFSE(nfse)));
    // Must stay directly before the insert, which GravarComandos runs only when this update
    // changed no row.
    FBlocoComandoSQL->Add(sqlAtualizar, QVariantList{r.CODIGOPESSOA, r.DATALCTOFIS, r.INDTITULO, r.CODIGOUSUARIO,
                                                     r.DATAHORALCTOFIS, chaveLcto, numeroNfse}
                                            + cabecalho);
    // Here the key is counted within company and establishment, so these two are bound again for
    // the subquery and the person comes after them.
    FBlocoComandoSQL->Add(kIdInserirSai, {r.CODIGOEMPRESA, r.CODIGOESTAB, r.CODIGOEMPRESA, r.CODIGOESTAB, r.CODIGOPESSOA,
                                          r.NUMERODUPLICATA, r.DATALCTOFIS, r.INDTITULO, r.CODIGOUSUARIO, r.DATAHORALCTOFIS,
                                          chaveLcto, numeroNfse});
    // Queued as the shared constant, so that GravarComandos can leave it out after a new header.
    FBlocoComandoSQL->Add(kIdExcluirParcelaSai, QVariantList{r.CODIGOEMPRESA, r.CODIGOESTAB, r.NUMEROPARCELA} + cabecalho);
    // Seven plain values follow the key of the row. The company and establishment after them
    // already belong to the state, then come its key, the instalment and the value to compare,
    // which is VALORPARCELA and not the gross value.
    FBlocoComandoSQL->Add(sqlInserirParcela,
                          QVariantList{r.CODIGOEMPRESA, r.CODIGOESTAB} + cabecalho
                              + QVariantList{r.NUMEROPARCELA, r.NUMERODUPLICATA, r.DATALCTOFIS, r.DATAVENCIMENTO,
                                             idDec(r.VALORPARCELA), idDec(r.VALORBRUTO), m_agora, r.CODIGOEMPRESA,
                                             r.CODIGOESTAB}
                              + cabecalho + QVariantList{r.NUMEROPARCELA, idDec(r.VALORPARCELA)});
}

// One receivable can give two duplicates: an outgoing one in the office's company and, when the
// client has a company and establishment of its own, an incoming one there under the office's
// person.
void TTarvoDpIntegrarDuplicatas::IntegrarContasReceber()
{
    SetProgressoVisivel(true);
    const auto fim = qScopeGuard([this] {
        FLctoFisSai.clear();
        SetProgressoVisivel(false);
    });
    ConfigurarProgressoParcial(5, QStringLiteral("Carregando dados de Contas a Receber..."));
    // The inner join with SERVICONOTA drops receivables that have no service invoice. CL is the
    // financial person whose code equals the office's, and its CODIGOPESSOA stands for the office
    // in the client companies.
    TnLinhas linhas = Ler(
        QStringLiteral("select E.CODIGOEMPRESA, E.CODIGOESTAB, CFG.FORMADUPLICATAPARCELA, CR.CODIGOESCRIT, CR.NUMERODCTOCR, "
                       "CR.CODIGOCLIENTE, CR.DATAEMISSAOCR, CR.DATAVCTOCR, SN.VALORBRUTO VALORBRUTONOTA, CR.VALORCR, "
                       "PF.CODIGOPESSOAFIN, PF.CODIGOPESSOA, PF.INSCFEDERAL, MN.SIGLAESTADO, CR.SERIENS, CR.NUMERONS, "
                       "CO.NFSENUMERO, CL.CODIGOPESSOA CODIGOPESSOAESCRIT, PF.CODIGOEMPRESA CODIGOEMPRESAPESSOAFIN, "
                       "PF.CODIGOESTAB CODIGOESTABPESSOAFIN from CONTARECEBER CR join SERVICONOTA SN on SN.CODIGOESCRIT = "
                       "CR.CODIGOESCRIT and SN.SERIENS = CR.SERIENS and SN.NUMERONS = CR.NUMERONS join ESCRITORIO E on "
                       "E.CODIGOESCRIT = CR.CODIGOESCRIT join PESSOAFINANCEIRO CL on E.CODIGOESCRIT = CL.CODIGOPESSOAFIN "
                       "join CFGEMPRESAFIS CFG on CFG.CODIGOEMPRESA = E.CODIGOEMPRESA and CFG.CODIGOESTAB = E.CODIGOESTAB "
                       "left join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = CR.CODIGOCLIENTE left join PESSOAENDERECO PE "
                       "on PE.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN and PE.PADRAO = ? left join ENDERECO ED on "
                       "ED.CODIGOENDERECO = PE.CODIGOENDERECO left join MUNICIPIO MN on MN.CODIGOMUNICIPIO = "
                       "ED.CODIGOMUNICIPIO left join SERVICONOTACOMPLEM CO on CO.CODIGOESCRIT = CR.CODIGOESCRIT and "
                       "CO.SERIENS = CR.SERIENS and CO.NUMERONS = CR.NUMERONS where CR.CODIGOESCRIT = ? and "
                       "CR.DATAEMISSAOCR >= ? and CR.DATAEMISSAOCR <= ? order by CR.NUMERODCTOCR"),
        {kIdSim, FCodigoEscrit, FDataInicial, FimDoMes()});
    IncProgressoParcial(QStringLiteral("Carregando dados de Saídas..."));
    FLctoFisSai.clear();
    for (const TnLinha r :
         Ler(QStringLiteral("select CHAVELCTOFISSAI, SERIENF, NUMERONF, CODIGOPESSOA, DATALCTOFIS from LCTOFISSAI where "
                            "CODIGOEMPRESA = ? and CODIGOESTAB = ? and DATALCTOFIS between ? and ? and ESPECIENF = 'NFS' and "
                            "SUBSERIENF = 'RPS' and ORIGEMDADO = 1 and CHAVEORIGEM like 'FN|%' order by SERIENF, NUMERONF, "
                            "CODIGOPESSOA, DATALCTOFIS"),
             {FCodigoEmpresa, FCodigoEstab, FDataInicial, FimDoMes()}))
        FLctoFisSai[idChave({idT(r, "SERIENF").trimmed(), idN(idI(r, "NUMERONF")), idN(idI(r, "CODIGOPESSOA"))})].append(
            {idData(r, "DATALCTOFIS"), idT(r, "CHAVELCTOFISSAI")});
    IncProgressoParcial(QStringLiteral("Validando dados de clientes..."));
    {
        FReceber = true;
        // FReceber makes ValidarPessoas and VincularPessoa treat the rows as clients. The guard
        // resets it even when ValidarPessoas aborts; otherwise a later phase would take suppliers
        // for clients and not move their duplicates.
        const auto volta = qScopeGuard([this] { FReceber = false; });
        ValidarPessoas(linhas);
    }
    IncProgressoParcial(QStringLiteral("Montando lista de duplicatas de Contas a Receber..."));
    QList<TnInsDuplicataSai> saidas;
    QList<TnInsDuplicataEnt> entradas;
    for (const TnLinha l : linhas) {
        // Fills what the two duplicates share. A receivable is one instalment, so its number is
        // fixed to A or 01, which is what NumeroParcela gives for instalment 1.
        auto preencher = [&](TnInsDuplicata& r, int empresa, int estab, int pessoa) {
            r.CODIGOEMPRESA = empresa;
            r.CODIGOESTAB = estab;
            r.CODIGOPESSOA = pessoa;
            r.DATAHORALCTOFIS = m_agora;
            r.CODIGOUSUARIO = m_usuario;
            r.DATALCTOFIS = idData(l, "DATAEMISSAOCR");
            r.DATAVENCIMENTO = idData(l, "DATAVCTOCR");
            r.VALORPARCELA = idD(l, "VALORCR");
            r.NUMEROPARCELA = idI(l, "FORMADUPLICATAPARCELA") == 2 ? QStringLiteral("A") : QStringLiteral("01");
            r.NUMERODUPLICATA = NumeroDocumento(idT(l, "NUMERODCTOCR"));
        };
        TnInsDuplicataSai s;
        preencher(s, idI(l, "CODIGOEMPRESA"), idI(l, "CODIGOESTAB"), idI(l, "CODIGOPESSOA"));
        s.CHAVELCTOFISSAI = PegarChaveLctoFisSai(l, s.CODIGOPESSOA);
        // A dash in the number, as in 123-1, makes the receivable's own value the gross value;
        // otherwise that of the invoice is used. IntegrarRecebimentos applies the same test, and
        // the two have to agree.
        s.VALORBRUTO = idT(l, "NUMERODCTOCR").contains(u'-') ? idD(l, "VALORCR") : idD(l, "VALORBRUTONOTA");
        s.NFSENUMERO = idT(l, "NFSENUMERO");
        saidas.append(s);
        TnRecLctoFis k;
        k.CodigoEmpresa = idI(l, "CODIGOEMPRESAPESSOAFIN");
        k.CodigoEstab = idI(l, "CODIGOESTABPESSOAFIN");
        k.CodigoPessoa = idI(l, "CODIGOPESSOAESCRIT");
        k.NumeroNF = idI(l, "NUMERONS");
        k.SerieNF = idT(l, "SERIENS");
        // A client without company and establishment, or an office without a person of its own,
        // gives no incoming duplicate.
        if (k.CodigoEmpresa > 0 && k.CodigoEstab > 0 && k.CodigoPessoa > 0) {
            TnInsDuplicataEnt e;
            preencher(e, k.CodigoEmpresa, k.CodigoEstab, k.CodigoPessoa);
            e.CHAVELCTOFISENT = PegarChaveLctoFisEnt(k, idData(l, "DATAEMISSAOCR")).toLongLong();
            entradas.append(e);
        }
    }
    // The incoming duplicates of the client companies stand under the
    // office's own person: those integrated under the person it stood for
    // before (its registration corrected since) follow it, never written
    // again.
    if (!entradas.isEmpty()) {
        QList<TnIdDocEnt> documentos;
        // The office's code goes where a supplier's code would, since in these companies the
        // office is the supplier.
        for (const TnInsDuplicataEnt& e : entradas)
            documentos.append({e.CODIGOEMPRESA, e.CODIGOPESSOA, FCodigoEscrit, e.NUMERODUPLICATA});
        MoverJaIntegradas(documentos);
    }
    int total = 0;
    ConfigurarProgressoParcial(int(2 * entradas.size() + saidas.size()), QString());
    if (!saidas.isEmpty()) {
        IncProgressoParcial(QStringLiteral("Validando duplicatas com lançamentos manuais de Contas a Receber..."));
        ValidarManuaisSai(saidas);
        // Added after the manual entries are out, so the closing message counts duplicates that
        // were queued. A receivable that gives an outgoing and an incoming one counts twice.
        total += int(saidas.size());
        for (const TnInsDuplicataSai& s : saidas) {
            IncProgressoParcial(QStringLiteral("Gerando duplicata para conta receber: ") + s.NUMERODUPLICATA);
            GerarDuplicatasSai(s);
        }
    }
    if (!entradas.isEmpty()) {
        IncProgressoParcial(QStringLiteral("Validando duplicatas com lançamentos manuais de Contas a Receber..."));
        ValidarManuaisEnt(entradas, QStringLiteral("Receber"));
        GerarDuplicatasEnt(entradas, QStringLiteral("Receber"));
        total += int(entradas.size());
    }
    // Outgoing and incoming duplicates go in one transaction, so a failure in either leaves
    // neither.
    GravarComandos(QStringLiteral("Conta a Receber"));
    if (total < 1) {
        Msg(ntMsgAviso, QStringLiteral("Não há Contas a Receber para integração."));
        const QString deReceber = QStringLiteral("select count(*) from CONTARECEBER CR where CR.CODIGOESCRIT = ? and "
                                                 "CR.DATAEMISSAOCR >= ? and CR.DATAEMISSAOCR <= ?");
        // The last argument is true because the selection takes only receivables that have an
        // invoice; that makes a lack of invoices a possible cause.
        ExplicarNadaIntegrado(QStringLiteral("Contas a Receber"), deReceber, true);
    } else
        Msg(ntMsgConfirmacao, QString::number(total) + QStringLiteral(" Contas a Receber integradas com sucesso."));
}

// One receipt can settle two duplicates: the outgoing one of the office and the incoming one in
// the client's company. Problems on the outgoing side are reported; an incoming payment with no
// duplicate to settle is passed over without a message.
void TTarvoDpIntegrarDuplicatas::IntegrarRecebimentos()
{
    SetProgressoVisivel(true);
    const auto fim = qScopeGuard([this] { SetProgressoVisivel(false); });
    ConfigurarProgressoParcial(5, QStringLiteral("Carregando dados de Recebimentos..."));
    // Rows that hold a fee but no amount received are left out; a row with both at 0 stays in.
    const TnLinhas linhas = Ler(
        QStringLiteral("select E.CODIGOEMPRESA, E.CODIGOESTAB, CFG.FORMADUPLICATAPARCELA, CR.CODIGOCLIENTE, CRB.SEQCR, "
                       "CRB.NUMERODCTOCR, CRB.DATARCTOCR, CRB.VALORTARIFA, CRB.VALORRCTOCR, CRB.VALORDEVOLVER, CRB.JURORCTOCR, "
                       "CRB.MULTARCTOCR, CRB.DESCONTORCTOCR, CR.SERIENS, CR.NUMERONS, CR.DATAEMISSAOCR, CR.VALORCR, "
                       "SN.VALORBRUTO VALORBRUTONOTA, CO.NFSENUMERO, PF.CODIGOPESSOA, CL.CODIGOPESSOA CODIGOPESSOAESCRIT, "
                       "PF.CODIGOEMPRESA CODIGOEMPRESAPESSOAFIN, PF.CODIGOESTAB CODIGOESTABPESSOAFIN from CONTARECEBIDA CRB "
                       "join ESCRITORIO E on E.CODIGOESCRIT = CRB.CODIGOESCRIT join PESSOAFINANCEIRO CL on E.CODIGOESCRIT = "
                       "CL.CODIGOPESSOAFIN join CONTARECEBER CR on CR.CODIGOESCRIT = CRB.CODIGOESCRIT and CR.NUMERODCTOCR = "
                       "CRB.NUMERODCTOCR left join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = CR.CODIGOCLIENTE join "
                       "SERVICONOTA SN on SN.CODIGOESCRIT = CR.CODIGOESCRIT and SN.SERIENS = CR.SERIENS and SN.NUMERONS = "
                       "CR.NUMERONS join CFGEMPRESAFIS CFG on CFG.CODIGOEMPRESA = E.CODIGOEMPRESA and CFG.CODIGOESTAB = "
                       "E.CODIGOESTAB left join SERVICONOTACOMPLEM CO on CO.CODIGOESCRIT = CR.CODIGOESCRIT and CO.SERIENS = "
                       "CR.SERIENS and CO.NUMERONS = CR.NUMERONS where CRB.CODIGOESCRIT = ? and CRB.DATARCTOCR >= ? and "
                       "CRB.DATARCTOCR <= ? and (not ((CRB.VALORRCTOCR = 0) and (CRB.VALORTARIFA > 0))) order by "
                       "CRB.NUMERODCTOCR, CRB.SEQCR"),
        {FCodigoEscrit, FDataInicial, FimDoMes()});
    IncProgressoParcial(QStringLiteral("Carregando parcelas de saída..."));
    struct TnChaveSai {
        int Chave = 0;
        QString ChaveLcto, Parcela;
    };
    // Outgoing headers by number as stored. The query takes the highest instalment of each: with a
    // single one it is that one, while 02 or more shows that others were added in the fiscal
    // module.
    QHash<QString, TnChaveSai> chavesSai;
    for (const TnLinha r :
         Ler(QStringLiteral("select DS.CHAVEDUPLICATASAI, DS.CHAVELCTOFISSAI, DS.NUMERODUPLICATASAI, max(DSP.NUMEROPARCELA) "
                            "NUMEROPARCELA from DUPLICATASAI DS join DUPLICATASAIPARCELA DSP on DSP.CODIGOEMPRESA = "
                            "DS.CODIGOEMPRESA and DSP.CODIGOESTAB = DS.CODIGOESTAB and DSP.CHAVEDUPLICATASAI = "
                            "DS.CHAVEDUPLICATASAI where DS.CODIGOEMPRESA = ? and DS.CODIGOESTAB = ? and DS.DATALCTOFIS <= ? "
                            "and DS.SERIEDUPLICATASAI is null and DS.ORIGEMDADO = 3 group by DS.CHAVEDUPLICATASAI, "
                            "DS.CHAVELCTOFISSAI, DS.NUMERODUPLICATASAI order by DS.CHAVEDUPLICATASAI"),
             {FCodigoEmpresa, FCodigoEstab, FimDoMes()})) {
        const QString numero = idT(r, "NUMERODUPLICATASAI");
        // Rows come by ascending key, so a repeated number keeps its lowest key.
        if (!chavesSai.contains(numero))
            chavesSai.insert(numero, {idI(r, "CHAVEDUPLICATASAI"), idT(r, "CHAVELCTOFISSAI"), idT(r, "NUMEROPARCELA").trimmed()});
    }
    {
        // The office's incoming duplicates in its client companies, where
        // its own person stands now (as in a run of the receivables).
        QList<TnIdDocEnt> documentos;
        for (const TnLinha l : linhas)
            if (idI(l, "CODIGOEMPRESAPESSOAFIN") != 0 && idI(l, "CODIGOESTABPESSOAFIN") != 0 && idI(l, "CODIGOPESSOAESCRIT") != 0)
                documentos.append({idI(l, "CODIGOEMPRESAPESSOAFIN"), idI(l, "CODIGOPESSOAESCRIT"), FCodigoEscrit,
                                   NumeroDocumento(idT(l, "NUMERODCTOCR"))});
        if (!documentos.isEmpty()) MoverJaIntegradas(documentos);
        // The incoming lookup below goes by person, so headers that were moved have to be read
        // again before it.
        if (m_movidas > 0) CarregarParcelasEnt();
    }
    IncProgressoParcial(QStringLiteral("Montando lista de duplicatas de Recebimentos..."));
    QList<TnInsDuplicataSaiPgto> saidas;
    QList<TnInsDuplicataEntPgto> entradas;
    for (const TnLinha l : linhas) {
        // The two payments share dates, sequence and amounts; they differ in the duplicate they
        // settle.
        auto preencher = [&](TnInsDuplicataPgto& r, int empresa, int estab) {
            r.CODIGOEMPRESA = empresa;
            r.CODIGOESTAB = estab;
            r.DATALCTOFIS = r.DATAPGTO = idData(l, "DATARCTOCR");
            r.CODIGOUSUARIO = m_usuario;
            r.DATAHORALCTOFIS = m_agora;
            r.SEQ = idI(l, "SEQCR");
            r.VALORTARIFA = idD(l, "VALORTARIFA");
            // The part to be given back does not count as paid: 100.00 received with 10.00 to
            // return gives 90.00.
            r.VALORPAGO = idD(l, "VALORRCTOCR") - idD(l, "VALORDEVOLVER");
            r.VALORJUROS = idD(l, "JURORCTOCR");
            r.VALORMULTA = idD(l, "MULTARCTOCR");
            r.VALORDESCONTO = idD(l, "DESCONTORCTOCR");
        };
        const QString numero = idT(l, "NUMERODCTOCR");
        // The outgoing receipt.
        TnInsDuplicataSaiPgto s;
        preencher(s, FCodigoEmpresa, FCodigoEstab);
        s.NUMERODUPLICATASAI = NumeroDocumento(numero);
        const auto it = chavesSai.constFind(s.NUMERODUPLICATASAI);
        if (it == chavesSai.constEnd()) {
            Msg(ntMsgAviso, QStringLiteral("Recebimento nº ") + numero + QStringLiteral(" ")
                                + QStringLiteral("não pode ser integrado com o módulo Fiscal pois a ")
                                + QStringLiteral("Conta a Receber relacionada (nº ") + numero + QStringLiteral(" Cliente nº ")
                                + idT(l, "CODIGOCLIENTE") + QStringLiteral(") ")
                                + QStringLiteral("deve ser lançada/exportada antes."));
        } else if (it->Parcela.toInt() >= 2) {
            // The highest instalment decides: 01 reads as 1 and is accepted, 02 reads as 2 and the
            // receipt is refused, as the duplicate must have a single instalment.
            Msg(ntMsgAviso, QStringLiteral("Recebimento duplicata de saída ") + idN(it->Chave)
                                + QStringLiteral(" não foi integrado, lançamento de múltiplas parcelas foi realizado de forma")
                                + QStringLiteral(" manual no módulo Fiscal, deve conter apenas uma parcela. ")
                                + QStringLiteral("Realize o ajuste das parcelas no módulo fiscal ou integre novamente o "
                                                 "registro da duplicata. "));
        } else {
            // Key and instalment come from the stored duplicate, not from the office's current
            // numbering form, so a change of form since then does not lose the outgoing receipt.
            s.CHAVEDUPLICATASAI = it->Chave;
            s.NUMEROPARCELA = it->Parcela;
            s.CHAVELCTOFISSAI = it->ChaveLcto;
            s.VALORPARCELA = idD(l, "VALORCR");
            s.VALORBRUTO = numero.contains(u'-') ? idD(l, "VALORCR") : idD(l, "VALORBRUTONOTA");
            saidas.append(s);
        }
        // The payment of the client company's incoming duplicate.
        const int empresa = idI(l, "CODIGOEMPRESAPESSOAFIN"), estab = idI(l, "CODIGOESTABPESSOAFIN"),
                  pessoa = idI(l, "CODIGOPESSOAESCRIT");
        if (empresa != 0 && estab != 0 && pessoa != 0) {
            TnInsDuplicataEntPgto e;
            preencher(e, empresa, estab);
            e.CODIGOPESSOA = pessoa;
            e.NUMERODUPLICATAENT = NumeroDocumento(numero);
            e.NUMEROPARCELA = idI(l, "FORMADUPLICATAPARCELA") == 2 ? QStringLiteral("A") : QStringLiteral("01");
            // The key has the parts of CarregarParcelasEnt in the same order, with the client's
            // company and establishment and the office's person.
            const auto ent = FChaveDuplicataEntParcela.constFind(
                idChave({idN(empresa), idN(estab), idN(pessoa), e.NUMERODUPLICATAENT, e.NUMEROPARCELA}));
            if (ent != FChaveDuplicataEntParcela.constEnd()) {
                e.CHAVEDUPLICATAENT = *ent;
                entradas.append(e);
            }
        }
    }
    int total = 0;
    if (!saidas.isEmpty()) {
        IncProgressoParcial(QStringLiteral("Validando duplicatas com lançamentos manuais de Recebimentos..."));
        ValidarManuaisPgtoSai(saidas);
        total += int(saidas.size());
        ConfigurarProgressoParcial(int(saidas.size()), QString());
    }
    QList<TPagamentoDuplicataInfo> retidos;
    // The retained-tax deletes by instalment (given or not) and sequence
    // (given or not): each text built once, its receipts sharing it.
    QString sqlRetidos[4];
    // Bit 1 adds the instalment, bit 2 the sequence, and the key comes last. A receipt with
    // instalment 01 and sequence 2 takes text 1 + 2 = 3 and binds company, establishment, 01, 2
    // and the key.
    for (int k = 0; k < 4; ++k) {
        sqlRetidos[k] = kIdExcluirRetidos;
        if (k & 1) sqlRetidos[k] += QStringLiteral(" and NUMEROPARCELA = ?");
        if (k & 2) sqlRetidos[k] += QStringLiteral(" and SEQDUPLICATA = ?");
        sqlRetidos[k] += QStringLiteral(" and CHAVEDUPLICATASAI = ?");
    }
    const QString sqlSituacao = idSituacaoSai(QStringLiteral("?"));
    for (const TnInsDuplicataSaiPgto& r : saidas) {
        IncProgressoParcial(QStringLiteral("Gerando baixa duplicata de conta receber: ") + r.NUMERODUPLICATASAI);
        // The optional values go in under the same conditions and in the same order as in the
        // texts above; otherwise they would land on the wrong marks.
        QVariantList v{r.CODIGOEMPRESA, r.CODIGOESTAB};
        if (!r.NUMEROPARCELA.isEmpty()) v << r.NUMEROPARCELA;
        if (r.SEQ > 0) v << r.SEQ;
        v << r.CHAVEDUPLICATASAI;
        FBlocoComandoSQL->Add(sqlRetidos[(r.NUMEROPARCELA.isEmpty() ? 0 : 1) + (r.SEQ > 0 ? 2 : 0)], v);
        // ORIGEMDADO 3 limits the delete to integrated receipts, so one entered by hand is not
        // removed.
        FBlocoComandoSQL->Add(QStringLiteral("delete from DUPLICATASAIPGTO where CODIGOEMPRESA = ? and CODIGOESTAB = ? and "
                                             "NUMERODUPLICATASAI = ? and ORIGEMDADO = 3 and NUMEROPARCELA = ? and SEQ = ?"),
                              {r.CODIGOEMPRESA, r.CODIGOESTAB, r.NUMERODUPLICATASAI, r.NUMEROPARCELA, r.SEQ});
        FBlocoComandoSQL->Add(
            QStringLiteral("insert into DUPLICATASAIPGTO (CODIGOEMPRESA, CODIGOESTAB, CHAVEDUPLICATASAI, NUMEROPARCELA, SEQ, "
                           "NUMERODUPLICATASAI, DATALCTOFIS, DATAPGTO, VALORTARIFA, VALORPAGO, VALORJUROS, VALORMULTA, "
                           "VALORDESCONTO, CODIGOUSUARIO, DATAHORALCTOFIS, ORIGEMDADO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, 3)"),
            {r.CODIGOEMPRESA, r.CODIGOESTAB, r.CHAVEDUPLICATASAI, r.NUMEROPARCELA, r.SEQ, r.NUMERODUPLICATASAI, r.DATALCTOFIS,
             r.DATAPGTO, idDec(r.VALORTARIFA), idDec(r.VALORPAGO), idDec(r.VALORJUROS), idDec(r.VALORMULTA),
             idDec(r.VALORDESCONTO), r.CODIGOUSUARIO, r.DATAHORALCTOFIS});
        // Queued after the insert, so that the sum already includes this receipt.
        FBlocoComandoSQL->Add(sqlSituacao, {m_agora, r.CODIGOEMPRESA, r.CODIGOESTAB, r.CHAVEDUPLICATASAI, r.NUMEROPARCELA});
        // Retained taxes are tied to a fiscal posting, so a duplicate without one gives none.
        if (!r.CHAVELCTOFISSAI.isEmpty()) {
            TPagamentoDuplicataInfo i;
            i.CodigoEmpresa = r.CODIGOEMPRESA;
            i.CodigoEstab = r.CODIGOESTAB;
            i.ChaveLctoFisSai = r.CHAVELCTOFISSAI.toLongLong();
            i.ChaveDuplicataSai = r.CHAVEDUPLICATASAI;
            i.NumeroParcela = r.NUMEROPARCELA;
            i.DataPagamento = r.DATAPGTO;
            i.Seq = r.SEQ;
            i.ValorPago = r.VALORPAGO;
            i.ValorDesconto = r.VALORDESCONTO;
            i.ValorParcela = r.VALORPARCELA;
            i.ValorBruto = r.VALORBRUTO;
            retidos.append(i);
        }
    }
    if (!retidos.isEmpty()) {
        ConfigurarProgressoParcial(int(retidos.size()), QStringLiteral("Gerando recebimentos de impostos retidos..."));
        // Queued after the deletes of all the receipts above, so that no delete of one receipt
        // removes what was written for another.
        for (const TnComandoSQL& c : TBontuServicosRetidoDuplicataIntegracaoFin::GerarListaComandoPagamentoSaidaRetidos(retidos))
            FBlocoComandoSQL->Add(c);
    }
    if (!entradas.isEmpty()) {
        IncProgressoParcial(QStringLiteral("Validando duplicatas com lançamentos manuais de Contas Recebidas..."));
        // Run again for the incoming side, because the same receipt may have been entered by hand
        // in the client's company and not in the office's. Each side is then kept or dropped on
        // its own.
        ValidarManuaisPgtoEnt(entradas, QStringLiteral("Recebidas"));
        GerarPagamentosEnt(entradas, QStringLiteral("Recebida"));
        total += int(entradas.size());
    }
    GravarComandos(QStringLiteral("Recebimentos"));
    if (total < 1) {
        Msg(ntMsgAviso, QStringLiteral("Não há Recebimentos para integração."));
        const QString recebidas = QStringLiteral("select count(*) from CONTARECEBIDA CRB join CONTARECEBER CR on "
                                                 "CR.CODIGOESCRIT = CRB.CODIGOESCRIT and CR.NUMERODCTOCR = CRB.NUMERODCTOCR "
                                                 "where CRB.CODIGOESCRIT = ? and CRB.DATARCTOCR >= ? and CRB.DATARCTOCR <= ?");
        ExplicarNadaIntegrado(QStringLiteral("Recebimentos"), recebidas, true);
    } else
        Msg(ntMsgConfirmacao, QString::number(total) + QStringLiteral(" Recebimentos integradas com sucesso."));
}

// ------------------------------------------------------------ persons

void TTarvoDpIntegrarDuplicatas::ValidarPessoas(TnLinhas& linhas)
{
    // Messages are gathered, without repeats, so that one run names all the persons to correct
    // before it aborts.
    QStringList semEndereco;
    // Looked up once for the whole table; -1 when the selection has no such column, and then
    // nothing is written back.
    const int colunaPessoa = linhas.Pos("CODIGOPESSOA");
    for (QVariantList& valores : linhas.Valores) {
        // r reads the same list that is written below, so the phase later sees the linked person
        // as if it had been selected.
        const TnLinha r{linhas, valores};
        // A client's stored link too is taken through VincularPessoa, which
        // keeps it while its person's registration is the client's; without
        // a default address it is kept as it is.
        const int fin = idI(r, "CODIGOPESSOAFIN");
        const QString uf = idT(r, "SIGLAESTADO").trimmed();
        if (uf.isEmpty() && FReceber && idI(r, "CODIGOPESSOA") > 0) continue;
        if (uf.isEmpty()) {
            const QString m = QStringLiteral("Pessoa %1 não possui endereço padrão cadastrado. Verifique !").arg(fin);
            if (!semEndereco.contains(m)) semEndereco << m;
            continue;
        }
        // The link of every financial person to its fiscal person is kept
        // as it is found or made (PessoaDaPessoaFinanceira).
        const int codigo = VincularPessoa(fin, idT(r, "INSCFEDERAL"), uf);
        if (colunaPessoa >= 0) valores[colunaPessoa] = codigo;
    }
    if (!semEndereco.isEmpty()) {
        for (const QString& m : semEndereco) Msg(ntMsgErro, m);
        // Stops the phase before any of its duplicates is queued.
        Abort();
    }
}

namespace {

// The integrated header (company, key) under person `de` given to person
// `para` with its instalments and payments, under a key of its own there
// (returned).
int moverCabecalhoEnt(int empresa, int de, int chave, int para)
{
    // Has to run in a transaction under the lock of the header keys: the greatest key is read
    // first and used afterwards, and another writer in between would take the same number.
    auto& con = nDMConexao();
    QSqlQuery q = con.Executar(QStringLiteral("select coalesce(max(CHAVEDUPLICATAENT), 0) + 1 from DUPLICATAENT where "
                                              "CODIGOEMPRESA = ? and CODIGOPESSOA = ?"),
                               {empresa, para});
    const int nova = q.next() ? q.value(0).toInt() : 1;
    q.finish();
    // Header, instalments and payments are tied by company, person and key, so the three tables
    // change together; rows left behind would lose their header.
    for (const char* tabela : {"DUPLICATAENT", "DUPLICATAENTPARCELA", "DUPLICATAENTPGTO"})
        con.Executar(QStringLiteral("update %1 set CODIGOPESSOA = ?, CHAVEDUPLICATAENT = ? where CODIGOEMPRESA = ? and "
                                    "CODIGOPESSOA = ? and CHAVEDUPLICATAENT = ?")
                         .arg(QLatin1String(tabela)),
                     {para, nova, empresa, de, chave});
    return nova;
}

// The incoming duplicates already integrated of the payables of supplier
// `fin` that stand under person `de`, moved under person `para` with their
// instalments and payments (each header a key of its own under `para`), so
// that the integration finds each again under the supplier's person and
// never writes it a second time. A header stands for one of the supplier's
// payables by the document itself: company of the payable's office, the
// document's number and posting date, and an instalment of the payable's
// value and due date. The number of headers moved.
int moverDuplicatasEnt(int fin, int de, int para)
{
    // Works in two passes: the first checks that the headers can move and throws before anything
    // is changed, the second moves them. VincularPessoa calls it inside the transaction that
    // changes the link.
    auto& con = nDMConexao();
    QList<std::pair<int, int>> cabecalhos;
    {
        // The distinct is needed because a header with several matching instalments would
        // otherwise come back, and be moved, more than once. One matching instalment is enough for
        // the whole header. The number follows the same choice as idNumeroDctoCP, and amounts are
        // rounded to two decimals on both sides.
        QSqlQuery q = con.Executar(
            QStringLiteral("select distinct D.CODIGOEMPRESA, D.CHAVEDUPLICATAENT from DUPLICATAENT D join DUPLICATAENTPARCELA DP "
                           "on DP.CODIGOEMPRESA = D.CODIGOEMPRESA and DP.CODIGOPESSOA = D.CODIGOPESSOA and "
                           "DP.CHAVEDUPLICATAENT = D.CHAVEDUPLICATAENT where D.CODIGOPESSOA = ? and D.ORIGEMDADO = 3 and "
                           "D.SERIEDUPLICATAENT is null and exists (select 1 from DOVRACONTAPAGAR PG join DOVRACONTAPAGARCAB PC "
                           "on PC.CODIGOESCRIT = PG.CODIGOESCRIT and PC.CODIGOPAGARCAB = PG.CODIGOPAGARCAB join ESCRITORIO ES "
                           "on ES.CODIGOESCRIT = PG.CODIGOESCRIT where PG.CODIGOPESSOAFIN = ? and ES.CODIGOEMPRESA = "
                           "D.CODIGOEMPRESA and PG.DATALANCAMENTOPAG = D.DATALCTOFIS and round(PG.VALORPAG, 2) = "
                           "round(DP.VALORPARCELA, 2) and PG.DATAVENCIMENTOPAG = DP.DATAVENCIMENTO and trim(D.NUMERODUPLICATAENT) "
                           "= trim(case when (PC.NUMERONF is not null) and (PC.NUMERONF <> 0) then cast(PC.NUMERONF as "
                           "varchar(25)) when (PC.DESCRTIPODOCCAB is not null) and (trim(PC.DESCRTIPODOCCAB) <> '') then "
                           "substr(PC.DESCRTIPODOCCAB, 1, 25) else cast(PC.CODIGOPAGARCAB as varchar(25)) end)) "
                           "order by D.CODIGOEMPRESA, D.CHAVEDUPLICATAENT"),
            {de, fin});
        while (q.next()) cabecalhos.append({q.value(0).toInt(), q.value(1).toInt()});
    }
    // One key stands for one document under a person (company, person,
    // number): a header never joins another of its number, under `para`
    // already or moved with it, where one document's instalments and
    // payments would be taken for the other's.
    QHash<QPair<int, QString>, int> ocupadas;
    for (const auto& [empresa, chave] : cabecalhos) {
        QSqlQuery n = con.Executar(QStringLiteral("select trim(NUMERODUPLICATAENT) from DUPLICATAENT where CODIGOEMPRESA = ? "
                                                  "and CODIGOPESSOA = ? and CHAVEDUPLICATAENT = ?"),
                                   {empresa, de, chave});
        const QString numero = n.next() ? n.value(0).toString() : QString();
        n.finish();
        // ocupadas holds the numbers claimed by headers of this same move. They still stand under
        // de, so the query on para cannot show them: two headers numbered 123 under de would both
        // seem free to go.
        int outra = ocupadas.value({empresa, numero}, 0);
        if (outra == 0) {
            QSqlQuery o = con.Executar(QStringLiteral("select min(CHAVEDUPLICATAENT) from DUPLICATAENT where CODIGOEMPRESA = ? "
                                                      "and CODIGOPESSOA = ? and trim(NUMERODUPLICATAENT) = ? and "
                                                      "SERIEDUPLICATAENT is null and ORIGEMDADO = 3"),
                                       {empresa, para, numero});
            if (o.next() && !o.value(0).isNull()) outra = o.value(0).toInt();
        }
        // The exception also undoes the new link, since VincularPessoa rolls its transaction back.
        if (outra != 0)
            throw EnException(QStringLiteral("Fornecedor nº %1: a duplicata nº %2 já integrada (empresa %3, chave %4) não pode "
                                             "passar da pessoa nº %5 para a pessoa nº %6, que já tem a duplicata nº %2 (chave "
                                             "%7) de outro documento; corrija o número de um dos documentos ou o cadastro do "
                                             "fornecedor. Nada foi gravado.")
                                  .arg(fin)
                                  .arg(numero)
                                  .arg(empresa)
                                  .arg(chave)
                                  .arg(de)
                                  .arg(para)
                                  .arg(outra));
        ocupadas.insert({empresa, numero}, chave);
    }
    for (const auto& [empresa, chave] : cabecalhos) moverCabecalhoEnt(empresa, de, chave, para);
    return int(cabecalhos.size());
}

// A header already integrated that was moved to the supplier's person.
struct TnIdMovida {
    int Fin = 0;
    int De = 0;
    int Para = 0;
    QString Numero;
};


// The payables of `docs` already integrated under another person, whatever
// changed the supplier's link since (a corrected registration, the
// receivables or fiscal integration that linked it first), moved under the
// supplier's person, so that the integration updates them instead of
// writing them again. A header is the supplier's document by what the
// integration records of it, never by what the user may edit afterwards
// (value, due date): the company and the document's number, under a person
// that has none of that number yet and that no other financial person
// (supplier, client or office) stands for: another supplier's document of
// that number is never taken for this one's (the office's own receivables
// in its client companies are found the same way, `Fin` the office). Runs
// in the caller's transaction, under the lock of the headers' keys.
QList<TnIdMovida> recolherDuplicatasEnt(const QList<TnIdDocEnt>& docs)
{
    // Works in three steps: it lists the distinct numbers, reads their headers in bulk, then
    // decides for each document whether one may be moved. A document that finds no suitable header
    // is left alone, and the writing phase inserts it as new.
    auto& con = nDMConexao();
    using TnChave = QPair<int, QString>; // company, number as stored
    QHash<int, QStringList> numerosPorEmpresa;
    QSet<TnChave> vistos;
    // A person of 0 was not resolved, and there is nowhere to move its documents. The same number
    // within a company is asked for once.
    for (const TnIdDocEnt& d : docs)
        if (d.Pessoa > 0 && !vistos.contains({d.Empresa, d.Numero})) {
            vistos.insert({d.Empresa, d.Numero});
            numerosPorEmpresa[d.Empresa] << d.Numero;
        }
    // the integrated headers of those numbers, under any person
    struct TnCab {
        int Pessoa = 0;
        int Chave = 0;
    };
    QHash<TnChave, QList<TnCab>> cabecalhos;
    for (auto it = numerosPorEmpresa.cbegin(); it != numerosPorEmpresa.cend(); ++it)
        for (qsizetype de = 0; de < it.value().size(); de += 500) {
            // At most 500 numbers in a query: 1200 numbers of a company make queries of 500, 500
            // and 200.
            const TnCondicao porNumero = CondicaoEmLista(QStringLiteral("NUMERODUPLICATAENT"), it.value().mid(de, 500));
            // Headers that recorded their payable are left out, as seguirOrigemEnt finds those by
            // it.
            QSqlQuery q = con.Executar(QStringLiteral("select CODIGOPESSOA, CHAVEDUPLICATAENT, NUMERODUPLICATAENT from "
                                                      "DUPLICATAENT where CODIGOEMPRESA = ? and SERIEDUPLICATAENT is null and "
                                                      "ORIGEMDADO = 3 and CODIGOPAGARCABORIGEM is null and ")
                                           + porNumero.Sql + QStringLiteral(" order by CODIGOPESSOA, CHAVEDUPLICATAENT"),
                                       QVariantList{it.key()} + porNumero.Valores);
            while (q.next())
                cabecalhos[{it.key(), q.value(2).toString()}].append({q.value(0).toInt(), q.value(1).toInt()});
        }
    // A header without its payable is the supplier's only when the person it
    // stands under stands for no other financial person: a person another
    // supplier, client or office stands for holds that one's documents,
    // whatever their numbers now (one renumbered or deleted in the financial
    // module is never taken for this one's); one no other stands for is the
    // person this supplier was linked to before its registration changed.
    const QString outraPessoaFin = QStringLiteral(
        "select 1 from PESSOAFINANCEIRO F where F.CODIGOPESSOA = ? and F.CODIGOPESSOAFIN <> ? limit 1");
    QList<TnIdMovida> movidas;
    QSet<QString> feitos;
    for (const TnIdDocEnt& d : docs) {
        const QString chave = idChave({idN(d.Empresa), idN(d.Pessoa), d.Numero});
        if (d.Pessoa <= 0 || feitos.contains(chave)) continue;
        // Instalments of one document repeat company, person and number, so the document is
        // decided once.
        feitos.insert(chave);
        QList<TnCab>& lista = cabecalhos[{d.Empresa, d.Numero}];
        if (lista.isEmpty()) continue;
        // The person already has this number, so the header update will find it and nothing needs
        // to move.
        if (std::any_of(lista.cbegin(), lista.cend(), [&d](const TnCab& c) { return c.Pessoa == d.Pessoa; })) continue;
        for (TnCab& c : lista) {
            QSqlQuery q = con.Executar(outraPessoaFin, {c.Pessoa, d.Fin});
            const bool deOutro = q.next();
            q.finish();
            // Another financial person uses this person too, so the header may be a document of
            // that one; the next candidate is tried.
            if (deOutro) continue;
            moverCabecalhoEnt(d.Empresa, c.Pessoa, c.Chave, d.Pessoa);
            movidas.append({d.Fin, c.Pessoa, d.Pessoa, d.Numero.trimmed()});
            // Keeps the list in step with the table: a later document with this number sees the
            // header under its new person.
            c.Pessoa = d.Pessoa;
            // One header for a document; further ones of the same number stay where they are.
            break;
        }
    }
    return movidas;
}

// A header found by the payable it recorded, put where its payable stands
// now: another person, another number or both.
struct TnIdSeguida {
    int Fin = 0;
    int Cab = 0;
    int De = 0;
    int Para = 0;
    QString NumeroDe, NumeroPara;
};

// The payables of `docs` already integrated that recorded their payable
// (office and payable header), found by it whatever number or person they
// stand under: each header that stands under another person or number than
// its payable's now is moved there (with its instalments and payments,
// renumbered), so that the integration updates it instead of writing the
// payable again. A place already taken by another duplicate of that number
// (one not moved away by this run) refuses the run, nothing written. Runs
// in the caller's transaction, under the lock of the headers' keys.
QList<TnIdSeguida> seguirOrigemEnt(const QList<TnIdDocEnt>& docs)
{
    // Collects the moves first, then checks the places they go to, and writes only when none is
    // refused. Knowing all the moves beforehand lets a header take a place that another one leaves
    // in the same run.
    auto& con = nDMConexao();
    // company and office -> the payable headers of the run
    QHash<QPair<int, int>, QList<qint64>> cabs;
    QHash<QString, const TnIdDocEnt*> porOrigem;
    for (const TnIdDocEnt& d : docs) {
        // Documents without a resolved person or without their payable's codes cannot be followed
        // this way.
        if (d.Pessoa <= 0 || d.Escrit <= 0 || d.Cab <= 0) continue;
        const QString chave = idChave({idN(d.Empresa), idN(d.Escrit), idN(d.Cab)});
        // The instalments of one payable repeat its codes; the first record stands for them.
        if (porOrigem.contains(chave)) continue;
        // Points into docs, which stays untouched for the whole call.
        porOrigem.insert(chave, &d);
        cabs[{d.Empresa, d.Escrit}] << d.Cab;
    }
    struct TnMover {
        const TnIdDocEnt* Doc = nullptr;
        int Empresa = 0, Pessoa = 0, Chave = 0;
        QString Numero;
    };
    QList<TnMover> mover;
    QSet<QString> saem; // company, person, key of the headers moved
    for (auto it = cabs.cbegin(); it != cabs.cend(); ++it)
        for (qsizetype de = 0; de < it.value().size(); de += 500) {
            const TnCondicao porCab = CondicaoEmLista(QStringLiteral("CODIGOPAGARCABORIGEM"), it.value().mid(de, 500));
            QSqlQuery q = con.Executar(
                QStringLiteral("select CODIGOPESSOA, CHAVEDUPLICATAENT, NUMERODUPLICATAENT, CODIGOPAGARCABORIGEM from "
                               "DUPLICATAENT where CODIGOEMPRESA = ? and CODIGOESCRITORIGEM = ? and ")
                    + porCab.Sql
                    + QStringLiteral(" and SERIEDUPLICATAENT is null and ORIGEMDADO = 3 order by CODIGOPAGARCABORIGEM, "
                                     "CHAVEDUPLICATAENT"),
                QVariantList{it.key().first, it.key().second} + porCab.Valores);
            QSet<int> vistos;
            while (q.next()) {
                const int cab = q.value(3).toInt();
                if (vistos.contains(cab)) continue; // the lowest key stands for the payable
                vistos.insert(cab);
                const TnIdDocEnt* d = porOrigem.value(idChave({idN(it.key().first), idN(it.key().second), idN(cab)}));
                if (!d) continue;
                const int pessoa = q.value(0).toInt();
                const QString numero = q.value(2).toString();
                // The number is compared as stored, with its padding, so Numero must have gone
                // through NumeroDocumento.
                if (pessoa == d->Pessoa && numero == d->Numero) continue;
                mover.append({d, it.key().first, pessoa, q.value(1).toInt(), numero});
                // Identified by the key held now, before a move gives the header another one.
                saem.insert(idChave({idN(it.key().first), idN(pessoa), idN(q.value(1).toInt())}));
            }
        }
    // Where each goes must be free: no other duplicate of that number under
    // that person (of any origin), unless it is moved away too, nor two
    // moved there.
    QSet<QString> destinos;
    for (const TnMover& m : mover) {
        const QString destino = idChave({idN(m.Empresa), idN(m.Doc->Pessoa), m.Doc->Numero});
        // -1 marks a place that an earlier move of this run has already claimed; a positive value
        // is the key of a duplicate found there. Either one refuses the run.
        int outra = destinos.contains(destino) ? -1 : 0;
        destinos.insert(destino);
        if (outra == 0) {
            QSqlQuery o = con.Executar(QStringLiteral("select CHAVEDUPLICATAENT from DUPLICATAENT where CODIGOEMPRESA = ? and "
                                                      "CODIGOPESSOA = ? and NUMERODUPLICATAENT = ? and SERIEDUPLICATAENT is "
                                                      "null order by CHAVEDUPLICATAENT"),
                                       {m.Empresa, m.Doc->Pessoa, m.Doc->Numero});
            // Headers in saem leave their place free: if number 10 becomes 20 while the old 20
            // becomes 30, the first may go ahead. The loop stops at the first duplicate that
            // stays.
            while (outra == 0 && o.next())
                if (!saem.contains(idChave({idN(m.Empresa), idN(m.Doc->Pessoa), idN(o.value(0).toInt())})))
                    outra = o.value(0).toInt();
        }
        if (outra != 0)
            throw EnException(QStringLiteral("Fornecedor nº %1: a duplicata nº %2 já integrada da conta a pagar nº %3 (empresa "
                                             "%4, pessoa nº %5) não pode passar para o nº %6 da pessoa nº %7, que já tem "
                                             "outra duplicata desse número; corrija o número de um dos documentos. Nada foi "
                                             "gravado.")
                                  .arg(m.Doc->Fin)
                                  .arg(m.Numero.trimmed())
                                  .arg(m.Doc->Cab)
                                  .arg(m.Empresa)
                                  .arg(m.Pessoa)
                                  .arg(m.Doc->Numero.trimmed())
                                  .arg(m.Doc->Pessoa));
    }
    QList<TnIdSeguida> seguidas;
    for (const TnMover& m : mover) {
        // A change of number alone keeps the key. A change of person brings a new key, and the
        // renumbering below has to use that one.
        const int chave = m.Pessoa == m.Doc->Pessoa ? m.Chave : moverCabecalhoEnt(m.Empresa, m.Pessoa, m.Chave, m.Doc->Pessoa);
        // The number is repeated in the three tables, and GerarPagamentoEnt deletes payments by
        // it, so it has to change in all of them.
        if (m.Numero != m.Doc->Numero)
            for (const char* tabela : {"DUPLICATAENT", "DUPLICATAENTPARCELA", "DUPLICATAENTPGTO"})
                con.Executar(QStringLiteral("update %1 set NUMERODUPLICATAENT = ? where CODIGOEMPRESA = ? and CODIGOPESSOA = ? "
                                            "and CHAVEDUPLICATAENT = ?")
                                 .arg(QLatin1String(tabela)),
                             {m.Doc->Numero, m.Empresa, m.Doc->Pessoa, chave});
        seguidas.append({m.Doc->Fin, m.Doc->Cab, m.Pessoa, m.Doc->Pessoa, m.Numero.trimmed(), m.Doc->Numero.trimmed()});
    }
    return seguidas;
}

} // namespace

// Returns the fiscal person of a financial person and remembers it in m_pessoaPorFin. The link, a
// person created on the way and the move of a supplier's duplicates share one transaction, so a
// refused move leaves the former link in place.
int TTarvoDpIntegrarDuplicatas::VincularPessoa(int codigoPessoaFin, const QString& inscFederal, const QString& siglaEstado)
{
    // A blank registration, or one of zeros, is nobody's: never looked up,
    // its person found again through the financial person's link alone.
    const bool semInscricao = nServicosFiscais::InscricaoFederalVazia(inscFederal);
    const QString digitos = SoDigitos(inscFederal);
    // A remembered person is used only while the digits of the registration are the same, so a
    // corrected registration is looked up again. With a blank registration there is nothing to
    // compare, and the remembered one is taken.
    if (const auto it = m_pessoaPorFin.constFind(codigoPessoaFin);
        it != m_pessoaPorFin.constEnd() && (semInscricao || it->second == digitos))
        return it->first;
    // The person of the registration in the supplier's or client's state is
    // found in the database alone, as every integration finds it.
    // A supplier moved to another person takes its integrated duplicates
    // with it, in the transaction of the link (an outgoing duplicate is
    // found without its person, and follows at its next integration).
    int deixada = 0, movidas = 0;
    auto& con = nDMConexao();
    con.StartTransaction();
    int codigo = 0;
    try {
        // InserirPessoa is passed as a callback, so a person it creates belongs to this
        // transaction. deixada receives the person that the link has left, and stays 0 when there
        // is none.
        codigo = nServicosFiscais::PessoaDaPessoaFinanceira(
            codigoPessoaFin, inscFederal, siglaEstado, [&] { return InserirPessoa(codigoPessoaFin); }, &deixada);
        if (deixada != 0 && codigo != 0 && codigo != deixada && !FReceber)
            movidas = moverDuplicatasEnt(codigoPessoaFin, deixada, codigo);
        con.Commit();
    } catch (...) {
        con.RollBack();
        throw;
    }
    // Messages wait until after the commit, so none speaks of a change that was rolled back.
    if (deixada != 0)
        Msg(ntMsgAviso, nServicosFiscais::MsgPessoaDeixada(FReceber ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"),
                                                           codigoPessoaFin, inscFederal, deixada, codigo));
    // Lets the payments phase know that its loaded instalments stand under former persons.
    m_movidas += movidas;
    if (movidas > 0)
        Msg(ntMsgAviso, QStringLiteral("Fornecedor nº %1: %2 duplicata(s) já integrada(s) passada(s) da pessoa nº %3 para a "
                                       "pessoa nº %4.")
                            .arg(codigoPessoaFin)
                            .arg(movidas)
                            .arg(deixada)
                            .arg(codigo));
    // Remembered only after the commit and only when a person was found, so a failed attempt is
    // made again on the next call.
    if (codigo != 0) m_pessoaPorFin.insert(codigoPessoaFin, {codigo, digitos});
    return codigo;
}

// Runs both searches for displaced headers in one transaction and reports the moves afterwards. A
// conflict thrown by seguirOrigemEnt undoes what was moved here and stops the phase.
void TTarvoDpIntegrarDuplicatas::MoverJaIntegradas(const QList<TnIdDocEnt>& documentos)
{
    auto& con = nDMConexao();
    QList<TnIdMovida> movidas;
    QList<TnIdSeguida> seguidas;
    con.StartTransaction();
    try {
        // Both searches may give new keys as the greatest plus one, so the lock is taken before
        // either starts.
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DUPLICATAENT"), QStringLiteral("CHAVEDUPLICATAENT"));
        // Matches by recorded payable, the stronger evidence, are moved first; the search by
        // number then reads the table as those moves left it.
        seguidas = seguirOrigemEnt(documentos);
        movidas = recolherDuplicatasEnt(documentos);
        con.Commit();
    } catch (...) {
        con.RollBack();
        throw;
    }
    // A count above 0 makes the payment phases load the instalments again.
    m_movidas += int(seguidas.size() + movidas.size());
    for (const TnIdSeguida& m : seguidas) {
        // Either part can be absent. A header that changed both number and person reads "do nº 10
        // para o nº 20 e da pessoa nº 1 para a pessoa nº 2".
        QStringList onde;
        if (m.NumeroDe != m.NumeroPara) onde << QStringLiteral("do nº %1 para o nº %2").arg(m.NumeroDe, m.NumeroPara);
        if (m.De != m.Para) onde << QStringLiteral("da pessoa nº %1 para a pessoa nº %2").arg(m.De).arg(m.Para);
        Msg(ntMsgAviso, QStringLiteral("Fornecedor nº %1: duplicata já integrada da conta a pagar nº %2 passada %3.")
                            .arg(m.Fin)
                            .arg(m.Cab)
                            .arg(onde.join(QStringLiteral(" e "))));
    }
    for (const TnIdMovida& m : movidas)
        Msg(ntMsgAviso, QStringLiteral("Fornecedor nº %1: duplicata nº %2 já integrada passada da pessoa nº %3 para a pessoa nº %4.")
                            .arg(m.Fin)
                            .arg(m.Numero)
                            .arg(m.De)
                            .arg(m.Para));
}

// Only asks for the person of a registration and state; unlike VincularPessoa it does not consult
// or fill m_pessoaPorFin.
int TTarvoDpIntegrarDuplicatas::ProcurarPessoa(const QString& inscFederal, const QString& siglaEstado)
{
    return nServicosFiscais::PessoaDaInscricao(inscFederal, siglaEstado);
}

// Creates a fiscal person from a financial one and returns its code. VincularPessoa passes it as a
// callback, so an exception here also ends that transaction and no link is left to a person that
// was not written.
int TTarvoDpIntegrarDuplicatas::InserirPessoa(int codigoPessoaFin)
{
    // The joins are left joins, so a person without address or client data still gives a row, with
    // nulls in those columns. E-mail and telephone are each the contact with the lowest code among
    // the types listed.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select PF.NOME, PF.TIPOINSCFEDERAL, PF.INSCFEDERAL, VE.DSTIPOLOGRADORO, VE.NOMELOGRADORO, "
                       "PE.NRENDERECO, VE.COMPLEMENTO, VE.NOMEBAIRRO, VE.SIGLAESTADO, MU.CODIGOMUNIC, VE.CEP, "
                       "PC.PRODUTRURAL, PC.INSCRPROD, PC.INSCRESTAD, PC.PAGINAINTERNETCLIENTE, "
                       "(select C.VALOR from PESSOACONTATO C where C.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN and "
                       "C.TIPOCONTATO in (7, 8, 9) order by C.CODIGOPESSOACONTATO limit 1) EMAIL, "
                       "(select C.VALOR from PESSOACONTATO C where C.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN and "
                       "C.TIPOCONTATO in (0, 1, 2, 3, 4) order by C.CODIGOPESSOACONTATO limit 1) FONE "
                       "from PESSOAFINANCEIRO PF left join PESSOAENDERECO PE on PE.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN "
                       "and PE.PADRAO = ? left join VENDERECO VE on VE.CODIGOENDERECO = PE.CODIGOENDERECO left join "
                       "MUNICIPIO MU on MU.CODIGOMUNICIPIO = VE.CODIGOMUNICIPIO left join PESSOAFINCLIENTE PC on "
                       "PC.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN where PF.CODIGOPESSOAFIN = ?"),
        {kIdSim, codigoPessoaFin});
    if (!q.next()) throw EnException(QStringLiteral("Pessoa %1 não encontrada.").arg(codigoPessoaFin));
    // r is a copy of the row, so the query can be closed before the transaction starts.
    const QSqlRecord r = q.record();
    q.finish();
    const TnTelefone fone = DividirTelefone(r.value(QStringLiteral("FONE")));
    const QString produtRural = idT(r, "PRODUTRURAL").trimmed();
    // The sequence among the persons of the same registration and state.
    const TnCondicao mesma = CondicaoMesmaInscricao(QStringLiteral("PS.INSCRFEDERAL"), idT(r, "INSCFEDERAL"));
    auto& con = nDMConexao();
    con.StartTransaction();
    try {
        const int codigo = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("PESSOA"), QStringLiteral("CODIGOPESSOA")).toInt();
        // The text of mesma stands inside the subquery for SEQUENCIA, so its value is bound right
        // after the registration and before the state. at(0) relies on the condition having
        // exactly one mark. Name and district are cut to 50 characters and the street type to 15.
        // SIGLAESTADO is bound twice, once for the subquery and once for the row.
        con.Executar(
            QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, SEQUENCIA, LOGRADPESSOA, "
                           "ENDERECOPESSOA, NUMENDERPESSOA, COMPLENDERPESSOA, BAIRROENDERPESSOA, SIGLAESTADO, CODIGOMUNIC, "
                           "CEPENDERPESSOA, DDDFONE, NUMEROFONE, PRODUTRURAL, INSCRPROD, INSCRESTAD, EMAIL, PAGINAINTERNET, "
                           "TIPOFORNECEDOR, ALIQSIMPLESNACIONAL) values (?, ?, ?, ?, (select coalesce(max(PS.SEQUENCIA), 0) + 1 "
                           "from PESSOA PS where %1 and PS.SIGLAESTADO = ?), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, 0, 0)")
                .arg(mesma.Sql),
            {codigo, idT(r, "NOME").left(50), r.value(QStringLiteral("TIPOINSCFEDERAL")), r.value(QStringLiteral("INSCFEDERAL")),
             mesma.Valores.at(0), r.value(QStringLiteral("SIGLAESTADO")),
             r.value(QStringLiteral("DSTIPOLOGRADORO")).isNull() ? QVariant() : QVariant(idT(r, "DSTIPOLOGRADORO").left(15)),
             r.value(QStringLiteral("NOMELOGRADORO")), r.value(QStringLiteral("NRENDERECO")),
             r.value(QStringLiteral("COMPLEMENTO")),
             r.value(QStringLiteral("NOMEBAIRRO")).isNull() ? QVariant() : QVariant(idT(r, "NOMEBAIRRO").left(50)),
             r.value(QStringLiteral("SIGLAESTADO")), r.value(QStringLiteral("CODIGOMUNIC")), r.value(QStringLiteral("CEP")),
             fone.DDD, fone.Numero, produtRural.isEmpty() ? QStringLiteral("0") : produtRural,
             r.value(QStringLiteral("INSCRPROD")), r.value(QStringLiteral("INSCRESTAD")), r.value(QStringLiteral("EMAIL")),
             r.value(QStringLiteral("PAGINAINTERNETCLIENTE"))});
        con.Commit();
        return codigo;
    } catch (...) {
        con.RollBack();
        throw;
    }
}
