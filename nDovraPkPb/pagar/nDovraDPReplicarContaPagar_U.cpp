#include "nDovraDPReplicarContaPagar_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormInterface.h"

N_REGISTRAR_CLASSE(TnDovraDPReplicarContaPagar);

namespace {
QDate primeiroDia(const QDate& d) { return QDate(d.year(), d.month(), 1); }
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
    // inside the run's transaction.
    TnTransacaoScope transacao;
    auto& sql = nDMSQLDataSet();
    const TnCondicao doEscritorio(QStringLiteral("CODIGOESCRIT = ?"), {escrit});
    for (int i = 0; i < n; ++i) {
        const QDate e = DeslocarMeses(primeiraEmissao, i);
        const QDate v = DeslocarMeses(primeiroVencimento, i);
        const int novoCab = sql.PegarProximoCodigo(QStringLiteral("DOVRACONTAPAGARCAB"), QStringLiteral("CODIGOPAGARCAB"),
                                                   doEscritorio).toInt();
        const int novaParcela =
            sql.PegarProximoCodigo(QStringLiteral("DOVRACONTAPAGAR"), QStringLiteral("CODIGOPAGAR"), doEscritorio).toInt();
        const int cabecalhos = sql.ExecutarSQLDireto(
            QStringLiteral("insert into DOVRACONTAPAGARCAB (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPESSOAFIN, DATALANCAMENTOPAGCAB, "
                           "DATAENTRADAPAGCAB, NUMERONF, ESPECIENF, SERIENF, CHAVENFECAB, TIPODOCCAB, DESCRTIPODOCCAB, PARCELASCAB, "
                           "VALORPAGCAB, DATAVENCTOPAGCAB, TIPOVENCTOCAB, DIASVENCTOCAB, CODIGOCONTA, CODIGOHISTCTB, "
                           "HISTORICOCAIXACAB, ORIGEMPAG, SITUACAOPAG) "
                           "select CODIGOESCRIT, ?, CODIGOPESSOAFIN, ?, null, NUMERONF, ESPECIENF, SERIENF, CHAVENFECAB, TIPODOCCAB, "
                           "DESCRTIPODOCCAB, PARCELASCAB, VALORPAGCAB, ?, TIPOVENCTOCAB, DIASVENCTOCAB, CODIGOCONTA, CODIGOHISTCTB, "
                           "HISTORICOCAIXACAB, ORIGEMPAG, 1 from DOVRACONTAPAGARCAB where CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"),
            {novoCab, e, v, escrit, cab});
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
    Msg(ntMsgInformacao, nDovraSReplicacaoCriadas.arg(n));
    nShowMessage(nDovraSReplicacaoCriadas.arg(n));
    if (Form()) Form()->Fechar();
}
