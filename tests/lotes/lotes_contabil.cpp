// Rows of the accounting batches of the transactions module: the
// integration into the accounting module and the regeneration of the
// module's accounting preview.
#include "ApoioLotes.h"
#include "ApoioTesteGerarContabilizacao.h"
#include "transacoes/FuncoesTransacao.h"

namespace lotes_contabil {

using namespace lotes;

// The payment of 1.000,00 to supplier 60 of office 1 (company 3,
// establishment 4), in an office that posts to accounting.
void pagamentoDoFornecedor()
{
    apoio_motor_dovra::PagamentoDoFornecedorSessenta();
    ApoioSaldos::CfgFinanceiro(1, QDate(2024, 1, 1));
    ExecutarSQLDireto(QStringLiteral("update DOVRACFGFINANCEIRO set CONTABILIZA = '1' where CODIGOESCRIT = 1"));
}

// The payments of April of office 1 (kind 3).
void parametrosDoPeriodo(TnDMPowerParam& dp)
{
    dp.Param(QStringLiteral("pCodigoEscrit")).SetValue(1);
    dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 4, 1));
    dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 30));
    dp.Param(QStringLiteral("pGerar")).SetValue(QStringLiteral("3"));
}

const TnRegistroLote kIntegracao({
    .Nome = QStringLiteral("GerarContabilizacaoIntegracao"),
    .Classe = QStringLiteral("TnDovraDPGerarContabilizacao"),
    .Ambiente = [] { SetProduto(0); },
    .Depois = [] { SetProduto(-1); },
    .Preparar = pagamentoDoFornecedor,
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            parametrosDoPeriodo(dp);
            dp.Param(QStringLiteral("pTipoCtb")).SetValue(QStringLiteral("2"));
            dp.Param(QStringLiteral("pGerarInscFederal")).SetValue(QStringLiteral("0"));
            return Rodar(dp);
        },
    .Estado =
        [] {
            return apoio_linhas::Linhas(QStringLiteral("LCTOCTB"),
                                        QStringLiteral("CODIGOEMPRESA,CHAVELCTOCTB,CODIGOESTAB,DATALCTOCTB,CONTACTBDEB,CONTACTBCRED,"
                                                       "#VALORLCTOCTB,CODIGOHISTCTB,COMPLHIST,CODIGOORIGLCTOCTB,CHAVEORIGEM"),
                                        QStringLiteral("order by CODIGOEMPRESA, CHAVELCTOCTB")) +
                   apoio_linhas::Linhas(QStringLiteral("LCTOCTBINTEGRADODOVRA"),
                                        QStringLiteral("CODIGOEMPRESA,CHAVELCTOCTB,CODIGOESCRIT,TIPOGERACAO"),
                                        QStringLiteral("order by CODIGOEMPRESA, CHAVELCTOCTB"));
        },
    // The payment's one posting in the company's accounting, origin "FN"
    // and the period's first day; recorded as office 1's payments.
    .Esperado = {{"3|1|4|2024-04-02|2101|1101|1000|10|Pgto Fornecedor Sessenta|FN|01/04/2024", "3|1|1|3"}},
    .Feito = QString(),
    // A second integration of the period writes the posting again in place
    // of the first one's, and says so.
    .Nada = {QStringLiteral("Pagamentos: a integração anterior deste período foi substituída (1 lançamentos excluídos, 1 "
                            "gravados).")},
});

const TnRegistroLote kPrevia({
    .Nome = QStringLiteral("GerarDadosContabeisPrevia"),
    .Classe = QStringLiteral("TnDovraDPGerarIntegracaoContabil"),
    .Ambiente = [] { SetProduto(0); },
    .Depois = [] { SetProduto(-1); },
    .Preparar = pagamentoDoFornecedor,
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            parametrosDoPeriodo(dp);
            dp.Param(QStringLiteral("pDeletar")).SetValue(QStringLiteral("0"));
            return Rodar(dp);
        },
    .Estado =
        [] {
            return apoio_linhas::Linhas(QStringLiteral("DOVRALCTOCTB"),
                                        QStringLiteral("CODIGOESCRIT,DOVRACHAVELCTOCTB,DATALCTOCTB,CONTACTBDEB,CONTACTBCRED,"
                                                       "#VALORLCTOCTB,CODIGOHISTCTB,COMPLHIST"),
                                        QStringLiteral("order by CODIGOESCRIT, DOVRACHAVELCTOCTB")) +
                   apoio_linhas::Linhas(QStringLiteral("DOVRAACERTOCTB"), QStringLiteral("CODIGOESCRIT,CODIGOACERTO,DOVRACHAVELCTOCTB"),
                                        QStringLiteral("order by 1, 2, 3")) +
                   apoio_linhas::Linhas(QStringLiteral("DOVRALCTOGER"),
                                        QStringLiteral("CODIGOESCRIT,DOVRACHAVELCTOCTB,CODIGOCENTROCUSTO,SEQ,NATURLCTOCTB,"
                                                       "#VALORLCTOGER"),
                                        QStringLiteral("order by 1, 2, 3, 4"));
        },
    // The posting under the office's first key, its link to settlement 30
    // and the credit side's shares over the two centres.
    .Esperado = {{"1|1|2024-04-02|2101|1101|1000|10|Pgto Fornecedor Sessenta", "1|30|1", "1|1|11|1|-1|600",
                  "1|1|12|2|-1|400"}},
    .Feito = QString(),
    .Nada = {QStringLiteral("Nenhum registro alterado.")},
});

} // namespace lotes_contabil
