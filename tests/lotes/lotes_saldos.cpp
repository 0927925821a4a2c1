// Rows of the batches of balances: the zeroing of the result accounts and
// the managerial zeroing, their cancellations, and the opening balances
// saved from a screen opened before the other desktop saved.
#include "ApoioLotes.h"
#include "ApoioTesteSaldos.h"
#include "saldos/nDovraDPImplantarSaldo_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/SaldoConta.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

namespace lotes_saldos {

using namespace lotes;

const QString kJaZerado = QStringLiteral("Não houve lançamentos para o zeramento. Verifique se o zeramento já foi realizado.");
const QString kNadaCancelado = QStringLiteral("Não foram encontrados lançamentos de zeramento nesta data.");

// Runs the zeroing or a cancellation of office 1 at 30/06/2024.
QString rodarZeramento(TnDesktopLote& d)
{
    auto& dp = Objeto<TnDMPowerParam>(d);
    dp.Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
    dp.Param(QStringLiteral("pDataBase")).SetAsDate(QDate(2024, 6, 30));
    if (TnParamItem* c = dp.npqPowerParam.FindParam(QStringLiteral("pComplemento"))) c->SetAsString(QStringLiteral("2024"));
    return Rodar(dp);
}

// The daily balances that do not follow the cash entries, one text each.
QStringList saldosDiariosErrados()
{
    QStringList r;
    for (const TnDiferencaSaldoConta& e : VerificarSaldoConta())
        r << QStringLiteral("saldo diário errado: conta %1, %2").arg(e.Dia.CodigoConta).arg(e.Dia.Data.toString(Qt::ISODate));
    return r;
}

// Revenue 3.1.01 of 100,00 and expense 3.2.01 of 60,00 in June, the
// counterpart 2.1.01 and the profit and loss accounts; group 3 zeroed with
// the automatic posting.
void planoDoZeramento()
{
    ApoioSaldos::ResultadoDeJunho();
    ApoioSaldos::ConfigurarZeramento("1");
}

QStringList lancamentosDeZeramento()
{
    return apoio_linhas::Linhas(QStringLiteral("DOVRACAIXA"),
                                QStringLiteral("CODIGOCAIXA,DATACAIXA,CODIGOCONTA,TIPOMOVCAIXA,#VALORCAIXA,CODIGOHISTCTB,"
                                               "HISTORICOCAIXA"),
                                QStringLiteral("where CODIGOESCRIT = 1 and ORIGEMLCTOCAIXA = 8 order by CODIGOCAIXA")) +
           saldosDiariosErrados();
}

// The six entries of the zeroing: the revenue's debit and the expense's
// credit against the counterpart, the counterpart closed by the profit of
// 40.00, credited to the profit account.
const QStringList kSeisLancamentos = {
    "6|2024-06-30|311|1|100|6|Zer. Receitas (3.1.01)  2024", "7|2024-06-30|211|-1|100|5|Apur. Apuração  2024",
    "8|2024-06-30|321|-1|60|6|Zer. Despesas (3.2.01)  2024", "9|2024-06-30|211|1|60|5|Apur. Apuração  2024",
    "10|2024-06-30|211|1|40|5|Apur. Apuração  2024",          "11|2024-06-30|231|-1|40|7|2024"};

const TnRegistroLote kZeramento({
    .Nome = QStringLiteral("ZeramentoSaldo"),
    .Classe = QStringLiteral("TnDovraDPZeramentoSaldo"),
    .Ambiente = [] { SetProduto(0); },
    .Depois = [] { SetProduto(-1); },
    .Preparar = planoDoZeramento,
    .Executar = rodarZeramento,
    .Estado = lancamentosDeZeramento,
    .Esperado = {kSeisLancamentos},
    .Feito = QStringLiteral("Zeramento com sucesso! Foram criados 6 lançamentos automáticos."),
    .Nada = {kJaZerado},
});

const TnRegistroLote kCancelarZeramento({
    .Nome = QStringLiteral("CancelarZeramentoSaldo"),
    .Classe = QStringLiteral("TnDovraDPCancelarZeramentoSaldo"),
    .Ambiente = [] { SetProduto(0); },
    .Depois = [] { SetProduto(-1); },
    .Preparar =
        [] {
            planoDoZeramento();
            // The six entries of a zeroing at 30/06, as it writes them.
            const struct {
                int caixa, conta, mov;
                const char* valor;
            } zeramento[] = {{6, 311, 1, "100.00"}, {7, 211, -1, "100.00"}, {8, 321, -1, "60.00"},
                             {9, 211, 1, "60.00"},  {10, 211, 1, "40.00"},  {11, 231, -1, "40.00"}};
            for (const auto& z : zeramento) ApoioSaldos::Caixa(1, z.caixa, z.conta, QDate(2024, 6, 30), z.mov, z.valor, 8);
        },
    .Executar = rodarZeramento,
    .Estado = lancamentosDeZeramento,
    .Esperado = {{}},
    .Feito = QStringLiteral("Foram cancelados 6 lançamentos de zeramento."),
    .Nada = {kNadaCancelado},
});

// Cost centres 1.01 and 2.01 (group 2 of credit nature) with 300.00 each in
// June, of accounts 311 and 321.
void centrosDoZeramentoGerencial()
{
    QVariantMap cfg{{"CODIGOCFGCUSTO", "1"}};
    for (int g = 1; g <= 9; ++g) {
        cfg.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.99");
        cfg.insert(QStringLiteral("NATURGRUPO%1").arg(g), g == 2 ? -1 : 1);
    }
    InserirLinha("DOVRACFGCENTROCUSTO", cfg);
    const struct {
        qint64 codigo;
        int tipo;
        const char* classif;
    } centros[] = {{1, 1, "1"}, {101, 2, "1.01"}, {2, 1, "2"}, {201, 2, "2.01"}};
    for (const auto& c : centros)
        InserirLinha("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", c.codigo}, {"TIPOCENTROCUSTO", c.tipo},
                                          {"CLASSIFCENTROCUSTO", c.classif}, {"DESCRCENTROCUSTO", c.classif}});
    ApoioSaldos::CfgFinanceiro(1, QDate(2024, 1, 1));
    const struct {
        int caixa, conta, mov;
        qint64 centro;
    } rateios[] = {{1, 311, 1, 101}, {2, 321, -1, 201}};
    for (const auto& r : rateios) {
        ApoioSaldos::Caixa(1, r.caixa, r.conta, QDate(2024, 6, 10), r.mov, "300.00");
        InserirLinha("DOVRACAIXACUSTO", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", r.caixa}, {"CODIGOCENTROCUSTO", r.centro},
                                         {"VALORCUSTO", "300.00"}, {"NATURLCTOCUSTO", r.mov}});
    }
}

QStringList zeramentosGerenciais()
{
    return apoio_linhas::Linhas(QStringLiteral("DOVRAZERAMENTOGER"),
                                QStringLiteral("CODIGOESCRIT,DATAZERAGER,CODIGOCENTROCUSTO,CODIGOCONTA,NATURLCTOCUSTO,#VALORZERAGER"),
                                QStringLiteral("order by CODIGOESCRIT, DATAZERAGER, CODIGOCENTROCUSTO, CODIGOCONTA"));
}

// Each centre's account brought to zero: a debit centre's debit balance by
// a credit, a credit centre's credit balance by a debit.
const QStringList kDoisZeramentosGerenciais = {"1|2024-06-30|101|311|-1|300", "1|2024-06-30|201|321|1|300"};

const TnRegistroLote kZeramentoGerencial({
    .Nome = QStringLiteral("ZeramentoSaldoGerencial"),
    .Classe = QStringLiteral("TnDovraDPZeramentoSaldoGer"),
    .Ambiente = [] { SetProduto(0); },
    .Depois = [] { SetProduto(-1); },
    .Preparar = centrosDoZeramentoGerencial,
    .Executar = rodarZeramento,
    .Estado = zeramentosGerenciais,
    .Esperado = {kDoisZeramentosGerenciais},
    .Feito = QStringLiteral("Zeramento com sucesso! Foram criados 2  lançamentos automáticos."),
    .Nada = {kJaZerado},
});

const TnRegistroLote kCancelarZeramentoGerencial({
    .Nome = QStringLiteral("CancelarZeramentoSaldoGerencial"),
    .Classe = QStringLiteral("TnDovraDPCancelarZeramentoSaldoGer"),
    .Ambiente = [] { SetProduto(0); },
    .Depois = [] { SetProduto(-1); },
    .Preparar =
        [] {
            centrosDoZeramentoGerencial();
            for (const auto& [centro, conta, natureza] : {std::tuple{101, 311, -1}, std::tuple{201, 321, 1}})
                InserirLinha("DOVRAZERAMENTOGER", {{"CODIGOESCRIT", 1}, {"DATAZERAGER", QDate(2024, 6, 30)},
                                                   {"CODIGOCENTROCUSTO", centro}, {"CODIGOCONTA", conta},
                                                   {"NATURLCTOCUSTO", natureza}, {"VALORZERAGER", "300.00"}});
        },
    .Executar = rodarZeramento,
    .Estado = zeramentosGerenciais,
    .Esperado = {{}},
    .Feito = QStringLiteral("Foram cancelados 2 lançamentos de zeramento."),
    .Nada = {kNadaCancelado},
});

// The opening balance of account 1.1.01 typed on a screen: each desktop
// opens the screen, both screens are open before either saves, and a
// desktop types 1.500,00 (debit) only where the screen shows no balance.
const TnRegistroLote kImplantarSaldo({
    .Nome = QStringLiteral("ImplantarSaldo"),
    .Classe = QStringLiteral("TnDovraDPImplantarSaldo"),
    .Ambiente = [] { SetProduto(0); },
    .Depois = [] { SetProduto(-1); },
    .Preparar =
        [] {
            ApoioSaldos::ConfigurarGrupos({1, -1, -1, 1, 1, 1, 1, 1, 1});
            ApoioSaldos::Escritorio(1);
            ApoioSaldos::Conta(1, "1", "Ativo", 1);
            ApoioSaldos::Conta(101, "1.1.01", "Caixa");
            ApoioSaldos::Conta(102, "1.1.02", "Banco");
            ApoioSaldos::CfgFinanceiro(1, QDate(2024, 3, 1));
            ApoioSaldos::Caixa(1, 40, 101, QDate(2024, 3, 5), 1, "1.00");   // the office's last code is 40
        },
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDovraDPImplantarSaldo>(d);
            dp.Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
            dp.Executar();
            d.Encontro(QStringLiteral("tela_aberta"));
            TnClientDataSet& g = *dp.nCdsConta;
            if (!g.Locate(QStringLiteral("Codigo"), QVariantList{101})) throw EnException(QStringLiteral("conta 101 fora da grade"));
            if (g.FieldByName(QStringLiteral("DadoBanco"))->AsInteger() == 0) {
                g.Edit();
                g.FieldByName(QStringLiteral("SaldoIncial"))->SetAsDecimal(D("1500.00"));
                g.FieldByName(QStringLiteral("TipoMovimento"))->SetValue(1);
                g.Post();
            }
            return Textos(dp, [&dp] { dp.actGravarExecute(); });
        },
    .Estado =
        [] {
            return apoio_linhas::Linhas(QStringLiteral("DOVRACAIXA"),
                                        QStringLiteral("CODIGOCAIXA,DATACAIXA,CODIGOCONTA,TIPOMOVCAIXA,#VALORCAIXA,"
                                                       "HISTORICOCAIXA"),
                                        QStringLiteral("where CODIGOESCRIT = 1 and ORIGEMLCTOCAIXA = 9 order by CODIGOCAIXA")) +
                   saldosDiariosErrados();
        },
    // One entry of origin 9 the day before the start of use, under the
    // office's next code.
    .Esperado = {{"41|2024-02-29|101|1|1500|Implantação de Saldo"}},
    .Feito = QStringLiteral("1 saldo(s) de implantação gravado(s)."),
    .Nada = {QStringLiteral("Nenhum saldo alterado a gravar."),
             QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. "
                            "(Saldo de implantação da conta 101)")},
    // Stale: while A's screen shows no balance, B types 1.000,00 on its own
    // screen and saves; A's save is refused naming the account, B's balance
    // stays.
    .Desatualizar =
        [] {
            TnDMGuard guarda(CriarDMNovo(QStringLiteral("TnDovraDPImplantarSaldo")));
            auto& b = dynamic_cast<TnDovraDPImplantarSaldo&>(*guarda.get());
            b.Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
            b.Executar();
            TnClientDataSet& g = *b.nCdsConta;
            if (!g.Locate(QStringLiteral("Codigo"), QVariantList{101})) throw EnException(QStringLiteral("conta 101 fora da grade"));
            g.Edit();
            g.FieldByName(QStringLiteral("SaldoIncial"))->SetAsDecimal(D("1000.00"));
            g.FieldByName(QStringLiteral("TipoMovimento"))->SetValue(1);
            g.Post();
            b.actGravarExecute();
        },
    .EsperadoDesatualizado = {{"41|2024-02-29|101|1|1000|Implantação de Saldo"}},
    .DitoDesatualizado = {QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. "
                                         "(Saldo de implantação da conta 101)")},
});

} // namespace lotes_saldos
