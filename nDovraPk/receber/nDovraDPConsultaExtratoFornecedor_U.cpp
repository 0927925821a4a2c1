/*
 * Supplies the shared statement with the supplier names and the entity built from the validated
 * members. It gives no reason for an empty run, so such a run adds no message to the log.
 */
#include "nDovraDPConsultaExtratoFornecedor_U.h"
#include "transacoes/ExtratoPessoa.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TnDovraDPConsultaExtratoFornecedor);

TnDovraDPConsultaExtrato::TnDefinicaoExtrato TnDovraDPConsultaExtratoFornecedor::Definicao() const
{
    TnDefinicaoExtrato d;
    d.ParamPessoa = QStringLiteral("pCodigoFornecedor");
    d.TextoPessoa = QStringLiteral("Fornecedor: ");
    d.CampoCabecalho = QStringLiteral("CODIGOPAGARCAB");
    d.ClasseCabecalho = QStringLiteral("TnDovraDMDovraContaPagarCab");
    d.Relatorio = QStringLiteral("nDovraRRExtratoFornecedor");
    d.BotaoRelatorio = QStringLiteral("RelatorioExtratoFornecedor");
    d.FormClass = QStringLiteral("TnFrmConsultaExtratoFornecedor");
    // The reverse of the client rule: a balance of 30 is shown in parentheses, one of -30 without.
    d.ParentesesQuandoPositivo = true;
    return d;
}

std::unique_ptr<TnExtratoPessoa> TnDovraDPConsultaExtratoFornecedor::CriarExtrato() const
{
    return std::make_unique<TnExtratoFornecedor>(FDataInicial, FDataFinal, QString::number(FCodigoEscrit), FCodigoPessoa);
}
