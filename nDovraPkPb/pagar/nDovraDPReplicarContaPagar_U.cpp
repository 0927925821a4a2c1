#include "nDovraDPReplicarContaPagar_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormInterface.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDPReplicarContaPagar);

namespace {
QDate primeiroDia(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// The first payable of the series of payable `cab`: the one its copies
// record as their origin (a copy records the payable it was made from's own
// origin, so that copies of copies are one series).
QVariant origemDaSerie(int escrit, int cab)
{
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select coalesce(CODIGOPAGARCABORIGEM, CODIGOPAGARCAB) from DOVRACONTAPAGARCAB "
                       "where CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
        {escrit, cab});
    return q.next() ? q.value(0) : QVariant();
}

// Whether `gravada`, a date of a copy stored in the month of `calculada`,
// is the date a replication would write there: the same day, or both at a
// month's end (a day clipped by a shorter month, taken over by the copies
// made from that copy).
bool mesmaDataDeCopia(const QDate& gravada, const QDate& calculada)
{
    if (gravada == calculada) return true;
    return gravada.isValid() && calculada.isValid() && gravada.year() == calculada.year() &&
           gravada.month() == calculada.month() && gravada.day() >= 28 && calculada.day() >= 28;
}

// The payable that holds the copy of payable `cab` (instalment `pagar`) for
// the month of `emissao`: another header of the office in that month of the
// series `origem` (a copy that records it as its origin, or the first
// payable itself). The month, not the exact dates, tells it: a run starting
// in a later month takes its dates from a different first copy (a day
// clipped by a shorter month), and the copy made by an earlier run is the
// same month's all the same.
// A copy made before copies recorded their origin is recognised by what the
// replication wrote then, never by a look-alike typed by hand: no origin and
// no copy recording it as theirs, the same person, invoice, value and
// account, no entry date, the issue and due dates this run would write
// (`emissao`, `vencimento`), and an instalment issued that day with the
// source instalment's document and history. Null when there is none.
QVariant copiaDoMes(int escrit, int cab, int pagar, const QVariant& origem, const QDate& emissao, const QDate& vencimento)
{
    const QDate inicio = primeiroDia(emissao);
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select c.CODIGOPAGARCAB from DOVRACONTAPAGARCAB c where c.CODIGOESCRIT = ? and c.CODIGOPAGARCAB <> ? "
                       "and c.DATALANCAMENTOPAGCAB >= ? and c.DATALANCAMENTOPAGCAB < ? "
                       "and (c.CODIGOPAGARCABORIGEM = ? or c.CODIGOPAGARCAB = ?) order by c.CODIGOPAGARCAB"),
        {escrit, cab, inicio, inicio.addMonths(1), origem, origem});
    if (q.next()) {
        const QVariant copia = q.value(0);
        q.finish();
        return copia;
    }
    q.finish();
    q = nDMConexao().Executar(
        QStringLiteral("select c.CODIGOPAGARCAB, c.DATALANCAMENTOPAGCAB, c.DATAVENCTOPAGCAB "
                       "from DOVRACONTAPAGARCAB c, DOVRACONTAPAGARCAB o, DOVRACONTAPAGAR op "
                       "where o.CODIGOESCRIT = ? and o.CODIGOPAGARCAB = ? and op.CODIGOESCRIT = o.CODIGOESCRIT "
                       "and op.CODIGOPAGARCAB = o.CODIGOPAGARCAB and op.CODIGOPAGAR = ? "
                       "and c.CODIGOESCRIT = o.CODIGOESCRIT and c.CODIGOPAGARCAB <> o.CODIGOPAGARCAB "
                       "and c.DATALANCAMENTOPAGCAB >= ? and c.DATALANCAMENTOPAGCAB < ? "
                       "and c.CODIGOPAGARCABORIGEM is null and c.DATAENTRADAPAGCAB is null "
                       "and c.CODIGOPESSOAFIN = o.CODIGOPESSOAFIN "
                       "and c.VALORPAGCAB = o.VALORPAGCAB and c.CODIGOCONTA = o.CODIGOCONTA "
                       "and (c.NUMERONF = o.NUMERONF or (c.NUMERONF is null and o.NUMERONF is null)) "
                       "and (c.SERIENF = o.SERIENF or (c.SERIENF is null and o.SERIENF is null)) "
                       "and not exists (select 1 from DOVRACONTAPAGARCAB s where s.CODIGOESCRIT = c.CODIGOESCRIT "
                       "and s.CODIGOPAGARCABORIGEM = c.CODIGOPAGARCAB) "
                       "and exists (select 1 from DOVRACONTAPAGAR cp where cp.CODIGOESCRIT = c.CODIGOESCRIT "
                       "and cp.CODIGOPAGARCAB = c.CODIGOPAGARCAB and cp.DATALANCAMENTOPAG = c.DATALANCAMENTOPAGCAB "
                       "and cp.VALORPAG = op.VALORPAG "
                       "and (cp.DOCUMENTOPAG = op.DOCUMENTOPAG or (cp.DOCUMENTOPAG is null and op.DOCUMENTOPAG is null)) "
                       "and (cp.HISTORICOPAG = op.HISTORICOPAG or (cp.HISTORICOPAG is null and op.HISTORICOPAG is null))) "
                       "order by c.CODIGOPAGARCAB"),
        {escrit, cab, pagar, inicio, inicio.addMonths(1)});
    QVariant copia;
    while (copia.isNull() && q.next())
        if (mesmaDataDeCopia(q.value(1).toDate(), emissao) && mesmaDataDeCopia(q.value(2).toDate(), vencimento))
            copia = q.value(0);
    q.finish();
    return copia;
}
} // namespace

QDate TnDovraDPReplicarContaPagar::DeslocarMeses(const QDate& data, int meses)
{
    if (!data.isValid()) return data;
    const QDate mes = primeiroDia(data).addMonths(meses);
    return QDate(mes.year(), mes.month(), std::min(data.day(), mes.daysInMonth()));
}

void TnDovraDPReplicarContaPagar::Executar()
{
    TnDMPowerParam::Executar();
    m_criados.clear();
    const int escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const int cab = Param(QStringLiteral("pCodigoPagarCab")).GetAsInteger();
    const int pagar = Param(QStringLiteral("pCODIGOPAGAR")).GetAsInteger();
    const QDate emissao = Param(QStringLiteral("pDataEmissaoContaPagar")).GetAsDate();
    const QDate vencimento = Param(QStringLiteral("pDataVencimentoContaPagar")).GetAsDate();
    const QDate inicial = primeiroDia(Param(QStringLiteral("pPeriodoInicial")).GetAsDate());
    const QDate final_ = primeiroDia(Param(QStringLiteral("pPeriodoFinal")).GetAsDate());

    if (inicial > final_) throw EnParam(QStringLiteral("pPeriodoInicial"), nDovraSReplicacaoPeriodoInvertido);
    const int n = MesesEntreDataInicialEFinal(inicial, final_) + 1;
    if (n > MaximoPeriodos)
        throw EnParam(QStringLiteral("pPeriodoFinal"), nDovraSReplicacaoMaximo.arg(MaximoPeriodos));
    if (primeiroDia(emissao) >= inicial)
        throw EnParam(QStringLiteral("pPeriodoInicial"), nDovraSReplicacaoPeriodoInicial.arg(FormatarData(emissao)));
    const int m0 = MesesEntreDataInicialEFinal(emissao, inicial);
    const QDate primeiraEmissao = DeslocarMeses(emissao, m0);
    const QDate primeiroVencimento = DeslocarMeses(vencimento, m0);

    // One open payable per month; numbers taken under the office's lock
    // inside the run's transaction. Under the same lock, a month whose copy
    // is stored already (an earlier run, another desktop meanwhile) is not
    // copied again.
    TnTransacaoScope transacao;
    auto& sql = nDMSQLDataSet();
    sql.BloquearNumeracao(QStringLiteral("DOVRACONTAPAGARCAB"), QStringLiteral("CODIGOPAGARCAB"), escrit);
    const TnCondicao doEscritorio(QStringLiteral("CODIGOESCRIT = ?"), {escrit});
    const QVariant origem = origemDaSerie(escrit, cab);
    QStringList jaFeitas;
    for (int i = 0; i < n; ++i) {
        const QDate e = DeslocarMeses(primeiraEmissao, i);
        const QDate v = DeslocarMeses(primeiroVencimento, i);
        const QVariant copia = copiaDoMes(escrit, cab, pagar, origem, e, v);
        if (!copia.isNull()) {
            jaFeitas << nDovraSReplicacaoJaFeita.arg(e.toString(QStringLiteral("MM/yyyy"))).arg(copia.toInt());
            continue;
        }
        const int novoCab = sql.PegarProximoCodigo(QStringLiteral("DOVRACONTAPAGARCAB"), QStringLiteral("CODIGOPAGARCAB"),
                                                   doEscritorio).toInt();
        const int novaParcela =
            sql.PegarProximoCodigo(QStringLiteral("DOVRACONTAPAGAR"), QStringLiteral("CODIGOPAGAR"), doEscritorio).toInt();
        const int cabecalhos = sql.ExecutarSQLDireto(
            QStringLiteral("insert into DOVRACONTAPAGARCAB (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPESSOAFIN, DATALANCAMENTOPAGCAB, "
                           "DATAENTRADAPAGCAB, NUMERONF, ESPECIENF, SERIENF, CHAVENFECAB, TIPODOCCAB, DESCRTIPODOCCAB, PARCELASCAB, "
                           "VALORPAGCAB, DATAVENCTOPAGCAB, TIPOVENCTOCAB, DIASVENCTOCAB, CODIGOCONTA, CODIGOHISTCTB, "
                           "HISTORICOCAIXACAB, ORIGEMPAG, SITUACAOPAG, CODIGOPAGARCABORIGEM) "
                           "select CODIGOESCRIT, ?, CODIGOPESSOAFIN, ?, null, NUMERONF, ESPECIENF, SERIENF, CHAVENFECAB, TIPODOCCAB, "
                           "DESCRTIPODOCCAB, PARCELASCAB, VALORPAGCAB, ?, TIPOVENCTOCAB, DIASVENCTOCAB, CODIGOCONTA, CODIGOHISTCTB, "
                           "HISTORICOCAIXACAB, ORIGEMPAG, 1, ? from DOVRACONTAPAGARCAB where CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
            {novoCab, e, v, origem, escrit, cab});
        const int parcelas = sql.ExecutarSQLDireto(
            QStringLiteral("insert into DOVRACONTAPAGAR (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPAGAR, CODIGOCONTA, CODIGOPESSOAFIN, "
                           "SITUACAOPAG, DOCUMENTOPAG, HISTORICOPAG, DATALANCAMENTOPAG, DATAVENCIMENTOPAG, VALORPAG, SALDOPAG, "
                           "CODIGOBARRAS, NOMINALPAG, JUROPAG, MULTAPAG, DESCONTOPAG, TARIFAPAG, ORIGEMPAG, PARCELAPAG) "
                           "select CODIGOESCRIT, ?, ?, CODIGOCONTA, CODIGOPESSOAFIN, 1, DOCUMENTOPAG, HISTORICOPAG, ?, ?, VALORPAG, "
                           "VALORPAG, CODIGOBARRAS, VALORPAG, 0, 0, 0, 0, ORIGEMPAG, PARCELAPAG from DOVRACONTAPAGAR "
                           "where CODIGOESCRIT = ? and CODIGOPAGARCAB = ? and CODIGOPAGAR = ?"),
            {novoCab, novaParcela, e, v, escrit, cab, pagar});
        if (cabecalhos != 1 || parcelas != 1)
            throw EnException(QStringLiteral("Conta a pagar %1, parcela %2 não localizada.").arg(cab).arg(pagar));
        m_criados << novoCab;
    }
    transacao.Commit();
    for (const QString& t : jaFeitas) Msg(ntMsgAviso, t);
    const QString resumo = m_criados.isEmpty() ? nDovraSReplicacaoNenhuma : nDovraSReplicacaoCriadas.arg(m_criados.size());
    if (m_criados.isEmpty()) MotivoSemAlteracao(resumo);
    else Msg(ntMsgInformacao, resumo);
    nShowMessage(jaFeitas.isEmpty() ? resumo : (jaFeitas + QStringList{resumo}).join(u'\n'));
    if (Form()) Form()->Fechar();
}
