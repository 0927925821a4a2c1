/*
 * Raises service prices by a percentage and, in a second class, puts the former prices back,
 * either for the registered prices or for those kept per client. The base class supplies both with
 * the filters, the reading and locking of prices, and the report. The adjustment remembers the
 * prices read at validation, then locks and reads them again inside a transaction and refuses to
 * run over one that is new or different. Each price is updated in an inner transaction, so one
 * failed update does not stop the others. Variable services can follow in the same outer
 * transaction, and the report is made after its commit.
 */
#include "TarvoDPReajusteServDiferenciado_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nFormataValor.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TTarvoDPReajusteServDiferenciado);
N_REGISTRAR_CLASSE(TTarvoDPCancelaReajServDif);

namespace {
const QString kMascara = QStringLiteral("#,##0.00");
const QString kNaoAlterado = QStringLiteral(" Não alterado.");

// True for a single nonzero code such as "12". An empty text, "0" or anything that is not one
// whole number, such as "1,5", gives false, so prefixo then names the client or service on each
// line.
bool codigoUnico(const QString& selecao)
{
    bool ok = false;
    const int v = selecao.trimmed().toInt(&ok);
    return ok && v != 0;
}

// Result 0 stands for the first button, "Sim"; any other result counts as a refusal.
bool confirmar(const QString& texto)
{
    return nMessageDlg(texto, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0;
}

// Pads with zeros to four digits: 7 gives "0007", while 12345 stays whole.
QString codigo4(int c) { return QStringLiteral("%1").arg(c, 4, 10, QChar(u'0')); }
} // namespace

// ---- shared

void TnReajusteServicosBase::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p); };
}

// Keeps the panel's fields in step with the choices they depend on. The first two blocks react to
// their own parameter; the last runs on whichever parameter changed.
void TnReajusteServicosBase::npqPowerParamParamChange(TnParamItem& p)
{
    if (p.Nome.compare(QStringLiteral("pArredondar"), Qt::CaseInsensitive) == 0) {
        // The rounding amount only for rounding up or down.
        const QString v = p.GetAsString().trimmed();
        const bool arredonda = v == u"2" || v == u"3";
        npqPowerParam.EdEnabledField(QStringLiteral("pValorArred"), arredonda);
        // The required mark changes only for modes 1, 2 and 3; with any other text it stays as it
        // was.
        if (arredonda || v == u"1") npqPowerParam.EdRequiredField(QStringLiteral("pValorArred"), arredonda);
    }
    if (p.Nome.compare(QStringLiteral("pReajustarServ"), Qt::CaseInsensitive) == 0) {
        // "2" chooses the prices kept per client, and only then are the client fields open to the
        // user.
        const bool diferenciados = p.GetAsString().trimmed() == u"2";
        npqPowerParam.EdEnabledField(QStringLiteral("pCodigoCliente"), diferenciados);
        npqPowerParam.EdEnabledField(QStringLiteral("pConsideraClieBaixa"), diferenciados);
    }
    const bool variaveis = Param(QStringLiteral("pReajustarServicosVariaveis")).GetAsString().trimmed() != u"0";
    npqPowerParam.EdEnabledField(QStringLiteral("pDataInicial"), variaveis);
    npqPowerParam.EdRequiredField(QStringLiteral("pDataInicial"), variaveis);
}

QString TnReajusteServicosBase::filtroServicos() const
{
    // "0" (the panel's default) selects every service.
    const QString s = const_cast<TnReajusteServicosBase*>(this)->Param(QStringLiteral("pCodigoServicoEscrit")).GetAsString().trimmed();
    return s == u"0" ? QString() : s;
}

QString TnReajusteServicosBase::filtroClientes() const
{
    const QString s = const_cast<TnReajusteServicosBase*>(this)->Param(QStringLiteral("pCodigoCliente")).GetAsString().trimmed();
    return s == u"0" ? QString() : s;
}

// Only an explicit "0" leaves terminated clients out; a null parameter counts them in.
bool TnReajusteServicosBase::semClientesBaixados() const
{
    const TnParamItem& p = const_cast<TnReajusteServicosBase*>(this)->Param(QStringLiteral("pConsideraClieBaixa"));
    return !p.IsNull() && p.GetAsString().trimmed() == u"0";
}

QDate TnReajusteServicosBase::dataInicial() const
{
    const QDate d = const_cast<TnReajusteServicosBase*>(this)->Param(QStringLiteral("pDataInicial")).GetAsDate();
    // Without a valid date a very early one stands in, so the ">= ?" conditions still get a value
    // and exclude practically nothing.
    return d.isValid() ? d : QDate(1899, 12, 30);
}

QList<TnReajusteServicosBase::TnLinhaPreco> TnReajusteServicosBase::servicosRegistro()
{
    // A registered price belongs to no client, so its rows carry client 0 and the pair (0,
    // service) identifies them. The former price stays a raw variant, which lets the cancellation
    // tell null from zero.
    const TnCondicao f = FilterInterval(QStringLiteral("CODIGOSERVICOESCRIT"), filtroServicos());
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOSERVICOESCRIT, VALORSERVICOESCRIT, VALORANTSERVICOESCRIT, DESCRSERVICOESCRIT "
                       "from SERVICOESCRIT ")
            + (f.IsEmpty() ? QString() : QStringLiteral("where ") + f.Sql) + QStringLiteral(" order by 1"),
        f.Valores);
    QList<TnLinhaPreco> l;
    while (q.next())
        l.append({0, q.value(0).toInt(), q.value(3).toString().trimmed(),
                  Decimal::fromVariant(q.value(1), 6, QStringLiteral("VALORSERVICOESCRIT")), q.value(2)});
    return l;
}

// Each differentiated price once, of a client with a contract (an active
// one unless terminated clients count).
QList<TnReajusteServicosBase::TnLinhaPreco> TnReajusteServicosBase::precosDiferenciados()
{
    // The contract is tested with exists instead of a join: a client with two contracts would
    // otherwise bring the same price twice, and it would be raised twice.
    QString sql = QStringLiteral(
        "select SD.CODIGOCLIENTE, SD.CODIGOSERVICOESCRIT, SD.VALORANTERIORDIFEREN, SD.VALORSERVICODIFEREN, SE.DESCRSERVICOESCRIT "
        "from SERVICODIFERENCIADO SD join SERVICOESCRIT SE on SD.CODIGOSERVICOESCRIT = SE.CODIGOSERVICOESCRIT "
        "where exists (select 1 from SERVICOCONTRATO SC where SC.CODIGOCLIENTE = SD.CODIGOCLIENTE");
    // This goes into the subquery, whose parenthesis is closed only by the next append. One active
    // contract is enough for the client to stay in.
    if (semClientesBaixados()) sql += QStringLiteral(" and SC.DATABAIXACLIENTE is null");
    sql += QStringLiteral(") ");
    const TnCondicao fc = FilterInterval(QStringLiteral("SD.CODIGOCLIENTE"), filtroClientes(), true);
    const TnCondicao fs = FilterInterval(QStringLiteral("SD.CODIGOSERVICOESCRIT"), filtroServicos(), true);
    sql += fc.Sql + u' ' + fs.Sql + QStringLiteral(" order by 1, 2");
    // The values must follow the order of the conditions in the text, clients before services.
    QSqlQuery q = nDMConexao().Executar(sql, fc.Valores + fs.Valores);
    QList<TnLinhaPreco> l;
    while (q.next())
        l.append({q.value(0).toInt(), q.value(1).toInt(), q.value(4).toString().trimmed(),
                  Decimal::fromVariant(q.value(3), 6, QStringLiteral("VALORSERVICODIFEREN")), q.value(2)});
    return l;
}

// Call it inside the run's transaction and before reading the prices, so that what is read still
// holds when it is updated. For prices kept per client it goes by the two filters alone, so it
// also locks prices that precosDiferenciados leaves out for want of a contract.
void TnReajusteServicosBase::bloquearPrecos(bool registro)
{
    if (registro) {
        nDMSQLDataSet().BloquearRegistro(QStringLiteral("SERVICOESCRIT"),
                                         FilterInterval(QStringLiteral("CODIGOSERVICOESCRIT"), filtroServicos()));
        return;
    }
    nDMSQLDataSet().BloquearRegistro(
        QStringLiteral("SERVICODIFERENCIADO"),
        FilterInterval(QStringLiteral("CODIGOCLIENTE"), filtroClientes())
            .E(FilterInterval(QStringLiteral("CODIGOSERVICOESCRIT"), filtroServicos())));
}

// Names only what the user's selection leaves open. With client 12 and all services chosen, a line
// starts "Serv.: 0007 - " and the description; with one client and one service chosen the prefix
// is empty.
QString TnReajusteServicosBase::prefixo(const TnLinhaPreco& l, bool comCliente) const
{
    auto* self = const_cast<TnReajusteServicosBase*>(this);
    QString p;
    if (comCliente && !codigoUnico(self->Param(QStringLiteral("pCodigoCliente")).GetAsString()))
        p += QStringLiteral("Cliente: %1, ").arg(l.Cliente);
    if (!codigoUnico(self->Param(QStringLiteral("pCodigoServicoEscrit")).GetAsString()))
        p += QStringLiteral("Serv.: ") + codigo4(l.Servico) + QStringLiteral(" - ") + l.Descricao + QStringLiteral(", ");
    return p;
}

// Runs one update in a transaction of its own, inside the one the caller has open. On a database
// error only this inner part is rolled back and false is returned, so the caller can report the
// price as unchanged and go on.
bool TnReajusteServicosBase::executarNoSavepoint(const QString& sql, const QVariantList& valores)
{
    auto& con = nDMConexao();
    con.StartTransaction();
    try {
        con.ExecuteDirect(sql, valores);
        con.Commit();
        return true;
    } catch (const EnException&) {
        con.RollBack();
        return false;
    }
}

// Adds one confirmation node with a child per line; with no lines the node still appears alone.
void TnReajusteServicosBase::relatar(const QStringList& linhas)
{
    TnMensagem& concluido = MsgTree().Add(ntMsgConfirmacao, QStringLiteral("Concluído!"));
    for (const QString& l : linhas) TnMsgTree::AddFilho(concluido, ntMsgInformacao, l);
}

// ---- adjustment

Decimal TTarvoDPReajusteServDiferenciado::percentual() const
{
    // A percentage that cannot be read counts as zero, and Executar stops on zero.
    try {
        return const_cast<TTarvoDPReajusteServDiferenciado*>(this)->Param(QStringLiteral("pPercentual")).GetAsDecimal();
    } catch (const EnException&) {
        return Decimal(0);
    }
}

Decimal TTarvoDPReajusteServDiferenciado::NovoPreco(const Decimal& v) const
{
    auto* self = const_cast<TTarvoDPReajusteServDiferenciado*>(this);
    int modo = VarToIntDef(self->Param(QStringLiteral("pArredondar")).GetAsString().trimmed(), 1);
    const int valorArred = VarToIntDef(self->Param(QStringLiteral("pValorArred")).GetAsString().trimmed(), 0);
    Decimal novo = FormataValor(v + v * percentual() / Decimal(100), modo, valorArred);
    // Even without a chosen rounding the price must end at two decimals, so 36.663 becomes 36.66.
    if (modo == naoArredondar) novo = RoundValor(novo, 2);
    return novo;
}

QList<TnReajusteServicosBase::TnLinhaPreco> TTarvoDPReajusteServDiferenciado::precosAtuais(bool registro)
{
    return registro ? servicosRegistro() : precosDiferenciados();
}

void TTarvoDPReajusteServDiferenciado::ValidarDado()
{
    TnReajusteServicosBase::ValidarDado();
    // Only the first validation reads; later ones keep that reading until Executar takes it, so
    // the comparison is made with the prices as they stood when the run was first asked for.
    if (m_lidos) return;
    const bool registro = Param(QStringLiteral("pReajustarServ")).GetAsString().trimmed() != u"2";
    QMap<QPair<int, int>, Decimal> lidos;
    for (const TnLinhaPreco& l : precosAtuais(registro)) lidos.insert({l.Cliente, l.Servico}, l.Atual);
    m_lidos = lidos;
}

void TTarvoDPReajusteServDiferenciado::Executar()
{
    TnDMPowerParam::Executar();
    const bool registro = Param(QStringLiteral("pReajustarServ")).GetAsString().trimmed() != u"2";
    // What the run was asked on is this run's only: the next one reads again.
    if (!m_lidos) ValidarDado();
    // Copied and cleared before the confirmation, because Abort or the refusal further down leaves
    // the method early and the next run must still start with a new reading.
    const QMap<QPair<int, int>, Decimal> lidos = *m_lidos;
    m_lidos.reset();
    if (!confirmar(registro ? MsgConfirmaServicos() : MsgConfirmaDiferenciados())) Abort();
    // Stopping here also protects the former prices: a run at zero percent would overwrite each of
    // them with the current price.
    if (percentual().isZero()) Abort();
    const bool variaveis = Param(QStringLiteral("pReajustarServicosVariaveis")).GetAsString().trimmed() == u"1";

    // Hides the progress on every way out, exceptions included.
    auto fim = qScopeGuard([this] { SetProgressoVisivel(false); });
    // In standard SQL the right-hand sides see the row as it was before the update, so the former
    // price gets the old value: 100.00 raised to 110.00 leaves 100.00 as the former one. The new
    // price is the first placeholder and the key follows.
    const QString sql = registro ? QStringLiteral("update SERVICOESCRIT set VALORANTSERVICOESCRIT = VALORSERVICOESCRIT, "
                                                  "VALORSERVICOESCRIT = ? where CODIGOSERVICOESCRIT = ?")
                                 : QStringLiteral("update SERVICODIFERENCIADO set VALORANTERIORDIFEREN = VALORSERVICODIFEREN, "
                                                  "VALORSERVICODIFEREN = ? where CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?");
    QStringList linhas;
    {
        TnTransacaoScope transacao;
        // Another desktop's change of these prices waits for the run.
        bloquearPrecos(registro);
        // Read after the lock, not before it; otherwise a price could change between the reading
        // and the update.
        const QList<TnLinhaPreco> precos = precosAtuais(registro);
        // A price another run changed since it was read (or a price that
        // came or went) is not adjusted over: the run is refused, naming it.
        QStringList alterados;
        for (const TnLinhaPreco& l : precos) {
            // The key is client and service, with client 0 for registered prices, as ValidarDado
            // stored it.
            const auto lido = lidos.constFind({l.Cliente, l.Servico});
            if (lido == lidos.cend())
                alterados << prefixo(l, !registro) + QStringLiteral("incluído depois de lido.");
            else if (lido.value() != l.Atual)
                alterados << prefixo(l, !registro) + QStringLiteral("Vlr Lido: ") + FormatarValor(lido.value(), kMascara)
                                 + QStringLiteral(", Vlr Atual: ") + FormatarValor(l.Atual, kMascara) + QStringLiteral(".");
        }
        // Thrown before the first update and after the whole list was compared, so one message
        // names all the prices found new or changed and none has been touched.
        if (!alterados.isEmpty()) throw EnException(MsgPrecosAlterados().arg(alterados.join(u'\n')));
        ConfigurarProgressoTotal(int(precos.size()));
        SetProgressoVisivel(!precos.isEmpty());
        for (const TnLinhaPreco& l : precos) {
            IncProgressoTotal();
            const Decimal novo = NovoPreco(l.Atual);
            const QString p = prefixo(l, !registro);
            const QVariantList valores = registro ? QVariantList{QVariant::fromValue(novo), l.Servico}
                                                  : QVariantList{QVariant::fromValue(novo), l.Cliente, l.Servico};
            if (executarNoSavepoint(sql, valores))
                linhas << p + QStringLiteral("Vlr Atual: ") + FormatarValor(l.Atual, kMascara) + QStringLiteral(", Vlr Novo: ")
                              + FormatarValor(novo, kMascara) + QStringLiteral(".");
            else
                linhas << p + kNaoAlterado;
        }
        // Registered prices carry along the variable services without a price for that client, and
        // prices kept per client carry along those that have one. A variable service thus follows
        // the price that applies to it.
        if (variaveis) ReajustarServicosVariaveis(!registro);
        transacao.Commit();
    }
    // Told only once the run is stored.
    relatar(linhas);
}

// Raises the unit value of variable services from the initial date on that have no NUMERONS yet,
// and recomputes their totals. The argument chooses between services whose client has a price of
// its own and the rest. It relies on the caller's transaction.
void TTarvoDPReajusteServDiferenciado::ReajustarServicosVariaveis(bool ADeveSerServicoDiferenciado)
{
    QSet<QPair<int, int>> pares;
    {
        // Read without the user's filters: the set only answers whether a pair has its own price,
        // and rows outside the selection do no harm.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "SELECT CODIGOCLIENTE, CODIGOSERVICOESCRIT FROM SERVICODIFERENCIADO ORDER BY CODIGOCLIENTE, CODIGOSERVICOESCRIT"));
        while (q.next()) pares.insert({q.value(0).toInt(), q.value(1).toInt()});
    }
    QString sql = QStringLiteral(
        "SELECT SV.CODIGOESCRIT, SV.CODIGOCLIENTE, SV.CODIGOSERVICOESCRIT, SV.DATASERVVAR, SV.SEQSERVVAR, SV.QTDADESERVVAR, "
        "SV.VALORUNITSERVVAR, SV.VALORTOTALSERVVAR FROM SERVICOVARIAVEL SV JOIN SERVICOCONTRATO SC ON SV.CODIGOESCRIT = "
        "SC.CODIGOESCRIT AND SV.CODIGOCLIENTE = SC.CODIGOCLIENTE WHERE SV.DATASERVVAR >= ? AND SV.NUMERONS IS NULL ");
    // The date's placeholder stands first in the text, so its value goes in before those of the
    // filters.
    QVariantList valores{dataInicial()};
    if (semClientesBaixados()) sql += QStringLiteral(" AND SC.DATABAIXACLIENTE IS NULL ");
    const TnCondicao fc = FilterInterval(QStringLiteral("SV.CODIGOCLIENTE"), filtroClientes(), true);
    const TnCondicao fs = FilterInterval(QStringLiteral("SV.CODIGOSERVICOESCRIT"), filtroServicos(), true);
    sql += fc.Sql + u' ' + fs.Sql
         + QStringLiteral(" ORDER BY SV.CODIGOESCRIT, SV.CODIGOCLIENTE, SV.CODIGOSERVICOESCRIT, SV.DATASERVVAR, SV.SEQSERVVAR");
    valores << fc.Valores << fs.Valores;
    // The lock comes before the reading and is wider than it: it covers all rows from the date on
    // without NUMERONS, whatever the client and service filters say.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("SERVICOVARIAVEL"),
                                     TnCondicao(QStringLiteral("DATASERVVAR >= ? and NUMERONS is null"), {dataInicial()}));
    struct TnVariavel {
        // Holds the five key columns in the order of the update's where clause, so it can be
        // appended to the values as it is.
        QVariantList chave;
        int cliente, servico;
        Decimal qtd, unit;
    };
    // The rows are gathered first, so the query is closed before the same table is updated.
    QList<TnVariavel> lista;
    {
        QSqlQuery q = nDMConexao().Executar(sql, valores);
        while (q.next())
            lista.append({{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)},
                          q.value(1).toInt(),
                          q.value(2).toInt(),
                          Decimal::fromVariant(q.value(5), 2, QStringLiteral("QTDADESERVVAR")),
                          Decimal::fromVariant(q.value(6), 2, QStringLiteral("VALORUNITSERVVAR"))});
    }
    const QString update = QStringLiteral(
        "UPDATE SERVICOVARIAVEL SET VALORUNITSERVVAR = ?, VALORTOTALSERVVAR = ?, VALORANTERIORUNITSERVVAR = ? "
        "WHERE CODIGOESCRIT = ? AND CODIGOCLIENTE = ? AND CODIGOSERVICOESCRIT = ? AND DATASERVVAR = ? AND SEQSERVVAR = ?");
    for (const TnVariavel& v : lista) {
        if (pares.contains({v.cliente, v.servico}) != ADeveSerServicoDiferenciado) continue;
        const Decimal novo = NovoPreco(v.unit);
        // The total comes from the rounded unit value so that the two agree: 36.66 times 3 is
        // 109.98, where the unrounded 36.663 would give 109.99. The old unit value is kept for the
        // cancellation. Unlike the price updates, a failure here is not caught and ends the run
        // before its commit.
        nDMConexao().ExecuteDirect(update, QVariantList{QVariant::fromValue(novo), QVariant::fromValue((novo * v.qtd).round(2)),
                                                        QVariant::fromValue(v.unit)}
                                               + v.chave);
    }
}

// ---- cancellation

void TTarvoDPCancelaReajServDif::Executar()
{
    TnDMPowerParam::Executar();
    const bool registro = Param(QStringLiteral("pReajustarServ")).GetAsString().trimmed() != u"2";
    if (!confirmar(registro ? MsgConfirmaServicos() : MsgConfirmaDiferenciados())) Abort();
    const bool variaveis = Param(QStringLiteral("pReajustarServicosVariaveis")).GetAsString().trimmed() == u"1";
    auto fim = qScopeGuard([this] { SetProgressoVisivel(false); });
    // The former price stays in its column, so after a cancellation both are equal: 110.00 with
    // former 100.00 becomes 100.00 and 100.00. The loop recognises a price already put back by
    // that equality.
    const QString sql = registro ? QStringLiteral("update SERVICOESCRIT set VALORSERVICOESCRIT = VALORANTSERVICOESCRIT "
                                                  "where CODIGOSERVICOESCRIT = ?")
                                 : QStringLiteral("update SERVICODIFERENCIADO set VALORSERVICODIFEREN = VALORANTERIORDIFEREN "
                                                  "where CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?");
    QStringList linhas;
    {
        TnTransacaoScope transacao;
        // Another desktop's change of these prices waits for the run.
        bloquearPrecos(registro);
        // Read under the lock, so the values reported are the ones the update replaces and
        // restores.
        const QList<TnLinhaPreco> precos = registro ? servicosRegistro() : precosDiferenciados();
        ConfigurarProgressoTotal(int(precos.size()));
        SetProgressoVisivel(!precos.isEmpty());
        for (const TnLinhaPreco& l : precos) {
            IncProgressoTotal();
            // The price is its former one already (a cancellation done
            // before): nothing to put back.
            if (!l.Anterior.isNull() && Decimal::fromVariant(l.Anterior, 6) == l.Atual) continue;
            // Reached only by prices that still differ from their former one or have none; those
            // skipped above get no line in the report.
            const QString p = prefixo(l, !registro);
            const QVariantList valores = registro ? QVariantList{l.Servico} : QVariantList{l.Cliente, l.Servico};
            // A price without a previous one keeps it: the price may not
            // become empty, so its update fails.
            if (executarNoSavepoint(sql, valores))
                linhas << p + QStringLiteral("Vlr Atual: ") + FormatarValor(l.Atual, kMascara)
                              + QStringLiteral(", Vlr Retornado: ")
                              + FormatarValor(Decimal::fromVariant(l.Anterior, 6), kMascara) + QStringLiteral(".");
            else
                linhas << p + kNaoAlterado;
        }
        // Runs even when every price was skipped, since the variable services keep their own
        // former values.
        if (variaveis) CancelarReajusteServicosVariaveis(!registro);
        transacao.Commit();
    }
    relatar(linhas);
}

// Puts back the unit values in a single update, without reading the rows first. A filled
// VALORANTERIORUNITSERVVAR marks an adjusted row; clearing it means a second cancellation passes
// the row by. A row of 3 at 11.00, formerly 10.00, returns to 10.00 with a total of 30.00.
void TTarvoDPCancelaReajServDif::CancelarReajusteServicosVariaveis(bool ADeveSerServicoDiferenciado)
{
    QString sql = QStringLiteral(
        "update SERVICOVARIAVEL set VALORUNITSERVVAR = VALORANTERIORUNITSERVVAR, "
        "VALORTOTALSERVVAR = round(VALORANTERIORUNITSERVVAR * QTDADESERVVAR, 2), VALORANTERIORUNITSERVVAR = null "
        "where DATASERVVAR >= ? and NUMERONS is null and VALORANTERIORUNITSERVVAR is not null and ");
    // Makes the same split as the adjustment: rows whose client and service have a price of their
    // own, or those without one.
    sql += ADeveSerServicoDiferenciado ? QStringLiteral("exists") : QStringLiteral("not exists");
    sql += QStringLiteral(" (select 1 from SERVICODIFERENCIADO SD where SD.CODIGOCLIENTE = SERVICOVARIAVEL.CODIGOCLIENTE "
                          "and SD.CODIGOSERVICOESCRIT = SERVICOVARIAVEL.CODIGOSERVICOESCRIT) ");
    // The values follow the placeholders: date, then clients, then services. The subqueries
    // between them take none.
    QVariantList valores{dataInicial()};
    // A row drops out when the contract of its own CODIGOESCRIT and client is terminated; a
    // terminated contract under another CODIGOESCRIT does not count.
    if (semClientesBaixados())
        sql += QStringLiteral("and not exists (select 1 from SERVICOCONTRATO SC where SC.CODIGOESCRIT = SERVICOVARIAVEL.CODIGOESCRIT "
                              "and SC.CODIGOCLIENTE = SERVICOVARIAVEL.CODIGOCLIENTE and SC.DATABAIXACLIENTE is not null) ");
    const TnCondicao fc = FilterInterval(QStringLiteral("CODIGOCLIENTE"), filtroClientes(), true);
    const TnCondicao fs = FilterInterval(QStringLiteral("CODIGOSERVICOESCRIT"), filtroServicos(), true);
    sql += fc.Sql + u' ' + fs.Sql;
    valores << fc.Valores << fs.Valores;
    nDMConexao().ExecuteDirect(sql, valores);
}
