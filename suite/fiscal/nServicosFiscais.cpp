/*
 * Matches federal registrations to persons, links financial persons to fiscal ones, and serves
 * smaller queries and dialogs for tax codes, ISS fields and the assessment option. Linking a
 * person is the part that writes to the database, inside a transaction it opens itself. The
 * withheld-tax routine instead returns its inserts as commands, and nothing is stored until the
 * caller runs them.
 */
#include "fiscal/nServicosFiscais.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nDialogos.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QHash>
#include <algorithm>
#include <QSqlQuery>
#include <optional>
#include "xml/nXmlConversores.h"
#include "campos/CFGEMPRESAFIS.h"

namespace nServicosFiscais {

bool ChecarConfiguracaoEstabFis(int codigoEmpresa, int codigoEstab)
{
    namespace c = campos::CFGEMPRESAFIS;
    return TnDMSQLDataSet::Instance().PegarTemRegistro(
        c::Tabela, TnCondicao(c::CODIGOEMPRESA + QStringLiteral(" = ? and ") + c::CODIGOESTAB + QStringLiteral(" = ?"),
                              {codigoEmpresa, codigoEstab}));
}

QString SelecionarCstImposto(int tipo, const QString& texto, const QDate& data)
{
    QString sql = QStringLiteral("select CODIGOCST, DESCRCST from CSTIMPOSTO where TIPOIMPOSTO = ?");
    QVariantList valores{tipo};
    // A null start or end leaves that side of the period open. Without a valid date, codes of
    // every period are offered.
    if (data.isValid()) {
        sql += QStringLiteral(" and (DATAINICIAL is null or DATAINICIAL <= ?) and (DATAFINAL is null or DATAFINAL >= ?)");
        valores << data << data;
    }
    sql += QStringLiteral(" order by CODIGOCST");
    QStringList codigos, itens;
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    const QString inicio = texto.trimmed();
    while (q.next()) {
        const QString codigo = q.value(0).toString().trimmed();
        // The typed text works as a prefix, and an empty one keeps the whole list. Codes and
        // display lines are added together, so the index chosen in one fits the other.
        if (!codigo.startsWith(inicio)) continue;
        codigos << codigo;
        itens << codigo + QStringLiteral(" - ") + q.value(1).toString().trimmed();
    }
    // With nothing to choose from, no dialog opens and the result is empty, the same as for an
    // index outside the list.
    if (itens.isEmpty()) return QString();
    const int i = EscolherItem(QStringLiteral("Selecione o CST"), itens);
    return i >= 0 && i < codigos.size() ? codigos.at(i) : QString();
}

int FormatarNumeroNFSE(const QString& numero)
{
    return TnXmlConversores::IntegerComMaxDigitos(numero.trimmed(), 9);
}

bool InscricaoFederalVazia(const QString& inscricao)
{
    const QString d = SoDigitos(inscricao);
    // The test is also true for no digits at all, so a blank text, a bare mask and
    // "000.000.000-00" all count as no registration.
    return std::all_of(d.cbegin(), d.cend(), [](QChar c) { return c == u'0'; });
}

int PessoaDaInscricao(const QString& inscricao, const QString& uf)
{
    if (InscricaoFederalVazia(inscricao)) return 0;
    // A database error goes up: read as "not found" it would make a second
    // person.
    const TnCondicao mesma = CondicaoMesmaInscricao(QStringLiteral("INSCRFEDERAL"), inscricao);
    // Several persons may share a registration within a state; taking the lowest code gives the
    // same one on each call. With no match, min still returns one row holding null, which reads as
    // 0.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select min(CODIGOPESSOA) from PESSOA where ") + mesma.Sql
                                            + QStringLiteral(" and SIGLAESTADO = ?"),
                                        mesma.Valores + QVariantList{uf.trimmed()});
    return q.next() ? q.value(0).toInt() : 0;
}

// Tries three sources in turn: the existing link, a person with the same registration and state,
// and last the `criar` callback. Returns the person's code, and through `deixada` the person whose
// link was given up, or 0 when none was. If an exception comes after that point, `deixada` may
// already be set although the link was rolled back.
int PessoaDaPessoaFinanceira(int codigoFin, const QString& inscricao, const QString& uf, const std::function<int()>& criar,
                             int* deixada)
{
    if (deixada) *deixada = 0;
    const bool semInscricao = InscricaoFederalVazia(inscricao);
    auto& con = nDMConexao();
    con.StartTransaction();
    try {
        // Both BloquearNumeracao calls come before the first select, because the later writes
        // depend on what is read. Keep their order, financial person and then registration, the
        // same for every call.
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOA"), codigoFin);
        // The digits: one key whatever the mask the registration is typed with.
        if (!semInscricao)
            nDMSQLDataSet().BloquearNumeracao(QStringLiteral("PESSOA"), QStringLiteral("INSCRFEDERAL"), SoDigitos(inscricao));
        // The person the financial person was linked to, while it is there.
        QSqlQuery q = con.Executar(QStringLiteral("select PF.CODIGOPESSOA, P.INSCRFEDERAL from PESSOAFINANCEIRO PF join PESSOA P "
                                                  "on P.CODIGOPESSOA = PF.CODIGOPESSOA where PF.CODIGOPESSOAFIN = ?"),
                                   {codigoFin});
        int vinculada = 0;
        // The join drops a link whose person no longer exists, so such a financial person is
        // treated as unlinked and gets a new link.
        if (q.next()) {
            vinculada = q.value(0).toInt();
            // A registration typed since (another one, a digit corrected, one
            // where there was none) is no longer the linked person's: the
            // person of the new one is looked for, or made. A blank one
            // says nothing of whose it is and keeps the link.
            if (!semInscricao && SoDigitos(q.value(1).toString()) != SoDigitos(inscricao)) {
                if (deixada) *deixada = vinculada;
                vinculada = 0;
            }
        }
        // Closes the select before further statements run on the same connection.
        q.finish();
        int codigo = vinculada;
        // A blank registration skips the search, since it would match nobody, and goes straight to
        // `criar` when there is no link.
        if (codigo == 0 && !semInscricao) codigo = PessoaDaInscricao(inscricao, uf);
        // The callback runs inside the open transaction, so an exception from it also rolls back
        // and reaches the caller.
        if (codigo == 0) codigo = criar();
        // An unchanged link is not written again. A link given up above counts as 0 here, so the
        // new code is stored.
        if (codigo != vinculada)
            con.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = ? where CODIGOPESSOAFIN = ?"),
                         {codigo, codigoFin});
        con.Commit();
        return codigo;
    } catch (...) {
        con.RollBack();
        throw;
    }
}

QString MsgPessoaDeixada(const QString& papel, int codigoFin, const QString& inscricao, int deixada, int codigo)
{
    return QStringLiteral("%1 nº %2: a inscrição federal %3 não é a da pessoa nº %4 do módulo Fiscal; integrado com a "
                          "pessoa nº %5.")
        .arg(papel)
        .arg(codigoFin)
        .arg(inscricao.trimmed())
        .arg(deixada)
        .arg(codigo);
}

} // namespace nServicosFiscais

// The order by code is also the order in which PedirValoresISS puts its questions when given this
// list.
QList<TBontuServicosISS::TnCampoISS> TBontuServicosISS::CriarCamposISS(int codigoEmpresa, int codigoEstab)
{
    QList<TnCampoISS> campos;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOCAMPO, DESCRCAMPO from CAMPOISSESTAB "
                                                       "where CODIGOEMPRESA = ? and CODIGOESTAB = ? order by CODIGOCAMPO"),
                                        {codigoEmpresa, codigoEstab});
    while (q.next()) campos.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return campos;
}

QList<TBontuServicosISS::TnValorISS> TBontuServicosISS::PedirValoresISS(const QList<TnCampoISS>& campos,
                                                                         const QString& titulo)
{
    QList<TnValorISS> valores;
    for (const TnCampoISS& c : campos) {
        QString valor;
        // A field the user declines is passed over and the next one is still asked. Blank answers
        // are left out as well, so the result can be shorter than `campos` and must be matched by
        // CodigoCampo, not by position.
        if (!SolicitarDado(titulo, c.Descricao, valor)) continue;
        valor = valor.trimmed();
        if (!valor.isEmpty()) valores.append({c.CodigoCampo, valor});
    }
    return valores;
}

// The fields are cleared first, so a false result leaves no option from an earlier search.
bool TnControleApuracao::ProcurarDataOpcao()
{
    m_dataOpcao = QDate();
    m_tipo = 0;
    m_regime = 0;
    // Newest first with only the first row read gives the option in force at m_inicial: with
    // options of 1 January and 1 July, a start of 1 March takes January's.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select DATAOPCAO, TIPOAPURACAO, REGIMEAPURACAO from OPCAOAPURACAOEMPRESA "
                                                       "where CODIGOEMPRESA = ? and DATAOPCAO <= ? order by DATAOPCAO desc"),
                                        {m_empresa, m_inicial});
    if (!q.next()) return false;
    m_dataOpcao = q.value(0).toDate();
    m_tipo = q.value(1).toInt();
    m_regime = q.value(2).toInt();
    return true;
}

// Shares the taxes withheld on a posting among its payments, in the proportion of the amount paid
// to the installment, and gives one insert per payment. A posting without a withheld row yields no
// command.
QList<TnComandoSQL> TBontuServicosRetidoDuplicataIntegracaoFin::GerarListaComandoPagamentoSaidaRetidos(
    const QList<TPagamentoDuplicataInfo>& lista)
{
    // This order ties together the selected columns, the inserted columns and the bound values.
    // Another tax here also needs another placeholder in the insert text.
    static const char* const impostos[] = {"VALORINSS", "VALORIRPJ", "VALORISSQN", "VALORIRRF",
                                           "VALORPIS", "VALORCOFINS", "VALORCSLL"};
    QString colunas;
    for (const char* c : impostos) colunas += (colunas.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromLatin1(c);
    const QString consulta =
        QStringLiteral("select %1 from LCTOFISSAIRETIDO where CODIGOEMPRESA = ? and CHAVELCTOFISSAI = ?").arg(colunas);
    // SEQ is worked out when the insert runs, not when the list is built, so two payments of one
    // posting in the same list get successive numbers if run in turn.
    const QString insercao = QStringLiteral(
        "insert into LCTOFISSAIRETIDOPAGAMENTO (CODIGOEMPRESA, CHAVELCTOFISSAI, SEQ, DATAPAGAMENTO, VALORPAGO, CODIGOESTAB, "
        "CHAVEDUPLICATASAI, NUMEROPARCELA, SEQDUPLICATA, %1) values (?, ?, (select coalesce(max(SEQ), 0) + 1 from "
        "LCTOFISSAIRETIDOPAGAMENTO where CODIGOEMPRESA = ? and CHAVELCTOFISSAI = ?), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                 .arg(colunas);
    // The withheld amounts of each posting, read once.
    QHash<QPair<int, qint64>, std::optional<QList<Decimal>>> retidos;
    QList<TnComandoSQL> r;
    for (const TPagamentoDuplicataInfo& i : lista) {
        // The installment is the divisor below, so zero must not pass; negative ones are left out
        // too.
        if (i.ValorParcela.sign() <= 0) continue;
        const QPair<int, qint64> chave{i.CodigoEmpresa, i.ChaveLctoFisSai};
        auto it = retidos.find(chave);
        if (it == retidos.end()) {
            std::optional<QList<Decimal>> valores;
            QSqlQuery q = nDMConexao().Executar(consulta, {i.CodigoEmpresa, i.ChaveLctoFisSai});
            if (q.next()) {
                valores.emplace();
                for (int c = 0; c < int(std::size(impostos)); ++c)
                    valores->append(q.value(c).isNull() ? Decimal()
                                                        : Decimal::fromVariant(q.value(c), Decimal::Scale,
                                                                               QString::fromLatin1(impostos[c])));
            }
            it = retidos.insert(chave, valores);
        }
        if (!it->has_value()) continue;
        // Company and posting are bound twice, for the new row and for the subquery that numbers
        // it.
        QVariantList v{i.CodigoEmpresa, i.ChaveLctoFisSai, i.CodigoEmpresa, i.ChaveLctoFisSai, i.DataPagamento};
        QVariantList partes;
        Decimal total;
        for (const Decimal& valor : **it) {
            // A tax of 110 on an installment of 1000 with 400 paid gives 110 x 400 / 1000 = 44.00.
            const Decimal parte = (valor * i.ValorPago / i.ValorParcela).round(2);
            // Summing the rounded shares makes VALORPAGO equal to the tax columns of its row to
            // the cent; rounding a separate total could differ.
            total += parte;
            partes << QVariant::fromValue(parte);
        }
        v << QVariant::fromValue(total) << i.CodigoEstab << i.ChaveDuplicataSai << i.NumeroParcela << i.Seq << partes;
        r.append({insercao, v});
    }
    return r;
}
