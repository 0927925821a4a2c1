#include "nDovraDPConsultaExtratoCliente_U.h"
#include "transacoes/ExtratoPessoa.h"
#include "core/nRegistro.h"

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
    d.ParentesesQuandoPositivo = false;
    return d;
}

std::unique_ptr<TnExtratoPessoa> TnDovraDPConsultaExtratoCliente::CriarExtrato() const
{
    return std::make_unique<TnExtratoCliente>(FDataInicial, FDataFinal, QString::number(FCodigoEscrit), FCodigoPessoa);
}
