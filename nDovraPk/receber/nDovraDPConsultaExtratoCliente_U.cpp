/*
 * Supplies what the shared statement needs for clients: the names it works with, the entity built
 * from the validated members, and an explanation for an empty run, which the shared run asks for
 * only when no row was produced.
 */
#include "nDovraDPConsultaExtratoCliente_U.h"
#include "transacoes/ExtratoPessoa.h"
#include "core/nRegistro.h"
#include "data/nSQLDataSet.h"
#include "campos/CFGESCRITORIO.h"
#include "campos/CONTARECEBER.h"

N_REGISTRAR_CLASSE(TnDovraDPConsultaExtratoCliente);

TnDovraDPConsultaExtrato::TnDefinicaoExtrato TnDovraDPConsultaExtratoCliente::Definicao() const
{
    TnDefinicaoExtrato d;
    d.ParamPessoa = QStringLiteral("pCodigoCliente");
    d.TextoPessoa = QStringLiteral("Cliente: ");
    d.CampoCabecalho = QStringLiteral("CODIGORECEBERCAB");
    d.ClasseCabecalho = QStringLiteral("TnDovraDMDovraContaReceberCab");
    d.Relatorio = QStringLiteral("nDovraRRExtratoCliente");
    d.BotaoRelatorio = QStringLiteral("RelatorioExtratoCliente");
    d.FormClass = QStringLiteral("TnFrmConsultaExtratoCliente");
    // A balance of -30 is shown in parentheses, one of 30 without.
    d.ParentesesQuandoPositivo = false;
    return d;
}

std::unique_ptr<TnExtratoPessoa> TnDovraDPConsultaExtratoCliente::CriarExtrato() const
{
    return std::make_unique<TnExtratoCliente>(FDataInicial, FDataFinal, QString::number(FCodigoEscrit), FCodigoPessoa);
}

QString TnDovraDPConsultaExtratoCliente::MotivoExtratoVazio() const
{
    namespace CR = campos::CONTARECEBER;
    namespace Cfg = campos::CFGESCRITORIO;
    QString motivo = nDovraSExtratoClienteVazio;
    // The period is not part of this condition, so a billing receivable of any date counts.
    const TnCondicao doFaturamento = TnCondicao(QStringLiteral("%1 = ?").arg(CR::CODIGOESCRIT), {FCodigoEscrit})
                                         .E(FilterInterval(CR::CODIGOCLIENTE, FCodigoPessoa));
    // With no billing receivable for these clients, the reason ends after its first sentence.
    if (!PegarTemRegistro(CR::Tabela, doFaturamento)) return motivo;
    motivo += u' ' + nDovraSExtratoSemFaturamento;
    // Only a stored 1 counts as integrating and closes the sentence with a full stop.
    const QVariant integra = PegarValorCampo(Cfg::Tabela, Cfg::INTEGRARRCTOCAIXA,
                                             TnCondicao(QStringLiteral("%1 = ?").arg(Cfg::CODIGOESCRIT), {FCodigoEscrit}));
    // Without a configuration the office integrates nothing.
    return motivo + (integra.toString().trimmed() == QLatin1String("1") ? QStringLiteral(".") : nDovraSEscritorioNaoIntegra);
}
