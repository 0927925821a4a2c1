/*
 * Holds the rules by which an invoice becomes a fiscal posting, and removes the postings an
 * earlier run left. The first part works out natures, rates, amounts, keys and letters from its
 * arguments, and just the rates depend on the tax regime looked up for a company. The removal
 * takes lists of origins, keeps those that have a row in the header table, then deletes the detail
 * rows and after them the header rows. The deletes go straight to the shared connection without a
 * commit, so the caller must hold the transaction.
 */
#include "fiscal/TarvoIntegracaoFiscal.h"
#include "fiscal/nServicosFiscais.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace nIntegracaoFiscal {

int PegarNatureza(int vistaPrazo, TnMovimento movimento, TnMunicipioEscrit escrit,
                  const QString& siglaEstadoCliente, int codigoMunicCliente,
                  int naturezaAVista, int naturezaAPrazo)
{
    const bool aVista = vistaPrazo == 1;
    // With one of the two offices, the natures passed in are ignored for an outgoing posting. For
    // São Bento, a cash sale to a client of SC in municipality 237 gives 9201001, and a term sale
    // to another state gives 9203002.
    if (movimento == Saida && escrit != TnMunicipioEscrit::Outro) {
        const int municipio = escrit == TnMunicipioEscrit::Florianopolis ? 88 : 237;
        int base = 9203000;
        // The state is compared exactly, so the caller has to trim it first.
        if (siglaEstadoCliente == QLatin1String("SC"))
            base = codigoMunicCliente == municipio ? 9201000 : 9202000;
        return base + (aVista ? 1 : 2);
    }
    return aVista ? naturezaAVista : naturezaAPrazo;
}

TnAliquotasPisCofins PegarAliquotasPisCofins(int codigoEmpresa, const QDate& data)
{
    TnAliquotasPisCofins r{Decimal(), Decimal()};
    ControleLucroReal real;
    // The period is the single day of the posting, and it must be set before the option is looked
    // up.
    real.SetCodigoEmpresa(codigoEmpresa);
    real.SetDataInicial(data);
    real.SetDataFinal(data);
    real.ProcurarDataOpcao();
    if (real.ApuraLucroReal()) {
        switch (real.RegimeApuracao()) {
        case 1:
            r = {Decimal::fromString(QStringLiteral("1.65")), Decimal::fromString(QStringLiteral("7.6"))};
            break;
        case 3:
            r = {Decimal::fromString(QStringLiteral("0.65")), Decimal::fromString(QStringLiteral("3.0"))};
            break;
        default:
            break;
        }
    }
    ControleLucroPresumido presumido;
    presumido.SetCodigoEmpresa(codigoEmpresa);
    presumido.SetDataInicial(data);
    presumido.SetDataFinal(data);
    presumido.ProcurarDataOpcao();
    // Tested last and without regard to the result above, so presumed profit wins if both regimes
    // answer for the date.
    if (presumido.ApuraLucroPresumido())
        r = {Decimal::fromString(QStringLiteral("0.65")), Decimal::fromString(QStringLiteral("3.0"))};
    return r;
}

std::optional<TnIsentasOutras> AjustarIsentasOutras(const Decimal& valorContabil, const Decimal& base,
                                                    Decimal isentas, Decimal outras)
{
    // Worked case: accounting value 1000, base 600, exempt 300 and other 200. The difference is
    // 400 and the sum 500, so other becomes 400 / 500 * 200 = 160 and exempt takes the remaining
    // 240.
    const Decimal diferenca = valorContabil.round(2) - base.round(2);
    const Decimal soma = isentas + outras;
    // A sum that rounds to zero skips the split, which also keeps the division below from a zero
    // divisor.
    if (diferenca != soma.round(2) && !soma.round(2).isZero()) {
        // With one of the amounts at zero there is nothing to share out, and the other takes the
        // whole difference.
        if (isentas.isZero()) {
            outras = diferenca;
        } else if (outras.isZero()) {
            isentas = diferenca;
        } else {
            outras = (diferenca / soma * outras).round(2);
            // Taken by subtraction, so that the rounding of the first part can't leave the two
            // parts a cent away from the difference.
            isentas = diferenca - outras;
        }
    }
    // A base above the accounting value gives a negative difference; the negative parts are
    // cleared here and the test below then returns no value.
    if (isentas.sign() < 0) isentas = Decimal();
    if (outras.sign() < 0) outras = Decimal();
    if (diferenca.isZero() || (isentas.sign() <= 0 && outras.sign() <= 0))
        return std::nullopt;
    return TnIsentasOutras{isentas, outras};
}

QString ChaveOrigem(int codigoEscrit, const QString& serie, const QString& numero)
{
    // Office 3, series A and number 120 give "FN|3|A|120|". Series and number are put in together,
    // so a percent sign within the series isn't taken for a placeholder. A change of this format
    // would stop a later run from finding the postings already written.
    return QStringLiteral("FN|%1|%2|%3|").arg(codigoEscrit).arg(serie, numero);
}

TnNumeroNota NumeroNotaFiscal(int numeroNS, const QString& nfseNumero, int codigoCfop)
{
    TnNumeroNota r;
    const QString nfse = nfseNumero.trimmed();
    if (!nfse.isEmpty()) {
        r.NumeroNF = nServicosFiscais::FormatarNumeroNFSE(nfse);
        if (nfse.size() > 9) r.ComplHist = nfse;
        r.Modelo = 55;
        return r;
    }
    r.NumeroNF = numeroNS;
    const QString cfop = QString::number(codigoCfop);
    // A nature such as 9201001 gives model 99, and 5933 gives model 1.
    r.Modelo = cfop.startsWith(QLatin1Char('8')) || cfop.startsWith(QLatin1Char('9')) ? 99 : 1;
    return r;
}

QString LetraSituacaoISS(bool cancelada, const QString& siglaEstadoCliente, int codigoMunicCliente,
                         const Decimal& baseIssRetido)
{
    // Cancellation is tested first, so a cancelled invoice of a client elsewhere is "C" and not
    // "F".
    if (cancelada) return QStringLiteral("C");
    if (codigoMunicCliente != 137 || siglaEstadoCliente != QLatin1String("SC")) return QStringLiteral("F");
    return baseIssRetido.sign() > 0 ? QStringLiteral("S") : QStringLiteral("P");
}

namespace {

// The condition on the rows of `cabecalho` of an origin (its key below
// the origin's limit, when it has one) and its values.
QString condicaoOrigem(const QString& chave, const TnOrigemLancamento& o, QVariantList& valores)
{
    // The values are appended in the order of the placeholders in the text returned; both change
    // together.
    valores << o.CodigoEmpresa << o.ChaveOrigem;
    if (o.ChaveAbaixoDe == 0) return QStringLiteral("CODIGOEMPRESA = ? and CHAVEORIGEM = ?");
    valores << o.ChaveAbaixoDe;
    return QStringLiteral("CODIGOEMPRESA = ? and CHAVEORIGEM = ? and %1 < ?").arg(chave);
}

// Deletes the rows of `detalhe` whose `chave` belongs to a row of `cabecalho`
// of the company with that origin key, then those rows of `cabecalho`.
void removerPorOrigem(const QString& cabecalho, const QString& chave, const QStringList& detalhes,
                      const TnOrigemLancamento& o)
{
    QVariantList valores;
    const QString condicao = condicaoOrigem(chave, o, valores);
    // The details go first because they are found through the header rows. The company is bound
    // once more in front, for the condition outside the subquery.
    for (const QString& detalhe : detalhes)
        nDMConexao().Executar(QStringLiteral("delete from %1 where CODIGOEMPRESA = ? and %2 in "
                                             "(select %2 from %3 where %4)")
                                  .arg(detalhe, chave, cabecalho, condicao),
                              QVariantList{o.CodigoEmpresa} + valores);
    nDMConexao().Executar(QStringLiteral("delete from %1 where %2").arg(cabecalho, condicao), valores);
}

// The origins (each once) that have a row in `cabecalho`: one prepared
// look-up by the origin index per origin, so that the deletes run only for
// the postings that exist.
QList<TnOrigemLancamento> existentes(const QString& cabecalho, const QString& chave,
                                    const QList<TnOrigemLancamento>& origens)
{
    QList<TnOrigemLancamento> r;
    if (origens.isEmpty()) return r;
    // One statement with the key limit, one without, each prepared at its
    // first use.
    QSqlQuery consultas[2] = {QSqlQuery(nDMConexao().Database()), QSqlQuery(nDMConexao().Database())};
    bool preparada[2] = {false, false};
    const QString sem = QStringLiteral("select 1 from %1 where CODIGOEMPRESA = ? and CHAVEORIGEM = ?").arg(cabecalho);
    const QString sqls[2] = {sem, sem + QStringLiteral(" and %1 < ?").arg(chave)};
    QSet<QString> vistas;
    for (const TnOrigemLancamento& o : origens) {
        // Company, origin and limit together identify an origin, so the same origin with another
        // limit is looked up again.
        const QString vista = QString::number(o.CodigoEmpresa) + u'|' + o.ChaveOrigem + u'|' + QString::number(o.ChaveAbaixoDe);
        if (vistas.contains(vista)) continue;
        vistas.insert(vista);
        // Serves as the index too: 0 is the statement without the limit, 1 the one with it.
        const int comLimite = o.ChaveAbaixoDe != 0;
        QSqlQuery& q = consultas[comLimite];
        const QString& sql = sqls[comLimite];
        if (!preparada[comLimite]) {
            q.setForwardOnly(true);
            if (!q.prepare(sql)) throw EnDatabaseError(q.lastError().text(), sql);
            preparada[comLimite] = true;
        }
        q.bindValue(0, o.CodigoEmpresa);
        q.bindValue(1, o.ChaveOrigem);
        if (comLimite) q.bindValue(2, o.ChaveAbaixoDe);
        if (!q.exec()) throw EnDatabaseError(q.lastError().text(), sql);
        if (q.next()) r.append(o);
        // Releases the result so that the same prepared statement can run for the next origin.
        q.finish();
    }
    return r;
}

} // namespace

void RemoverLancamentosAnteriores(const QList<TnOrigemLancamento>& entradas,
                                  const QList<TnOrigemLancamento>& retidosEntrada,
                                  const QList<TnOrigemLancamento>& saidas)
{
    for (const TnOrigemLancamento& o : existentes(QStringLiteral("LCTOFISENT"), QStringLiteral("CHAVELCTOFISENT"), entradas))
        removerPorOrigem(QStringLiteral("LCTOFISENT"), QStringLiteral("CHAVELCTOFISENT"),
                         {QStringLiteral("LCTOFISENTVALORISS"), QStringLiteral("LCTOFISENTCFOP"),
                          QStringLiteral("LCTOFISENTPRODUTO")}, o);
    // The withheld rows are removed by their own origin key, and not through the incoming posting
    // they belong to.
    for (const TnOrigemLancamento& o : existentes(QStringLiteral("LCTOFISENTRETIDO"), QStringLiteral("CHAVELCTOFISENTRETIDO"), retidosEntrada))
        removerPorOrigem(QStringLiteral("LCTOFISENTRETIDO"), QStringLiteral("CHAVELCTOFISENTRETIDO"),
                         {QStringLiteral("LCTOFISENTRETIDOVALORISS")}, o);
    // The payments stand ahead of the other details in the list, and the deletes follow the order
    // of the list.
    for (const TnOrigemLancamento& o : existentes(QStringLiteral("LCTOFISSAI"), QStringLiteral("CHAVELCTOFISSAI"), saidas))
        removerPorOrigem(QStringLiteral("LCTOFISSAI"), QStringLiteral("CHAVELCTOFISSAI"),
                         {QStringLiteral("LCTOFISSAIRETIDOPAGAMENTO"), QStringLiteral("LCTOFISSAIVALORISS"),
                          QStringLiteral("LCTOFISSAICFOP"), QStringLiteral("LCTOFISSAIRETIDO"),
                          QStringLiteral("LCTOFISSAIPRODUTO"), QStringLiteral("LCTOFISSAIPISCOFINS")}, o);
}

} // namespace nIntegracaoFiscal
