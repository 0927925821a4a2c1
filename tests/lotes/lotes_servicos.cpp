// Rows of the batches over the services billed: the adjustment of fixed
// fees and its cancellation, the cancellation of an adjustment of the
// registry's and the differentiated prices, the fixed services turned into
// variable services, the copy of variable services to another office (and
// its deletion), and the fetch of the time sheets into variable services.
#include "ApoioLotes.h"
#include "ApoioTesteCobranca.h"

namespace lotes_servicos {

using namespace lotes;
using namespace apoio_cobranca;
using apoio_linhas::Linhas;

// Sets the parameters of a process by name, as texts.
void parametros(TnDMPowerParam& dp, std::initializer_list<std::pair<const char*, const char*>> valores)
{
    for (const auto& [nome, valor] : valores) dp.Param(QString::fromLatin1(nome)).SetAsString(QString::fromLatin1(valor));
}

const QString kNenhumAlterado = QStringLiteral("Nenhum registro alterado.");

// For a batch that replaces its earlier work: the run after the other (the
// second in a row; at once, the one the other's lock held back) says that
// it replaced, the other one does not, and both did the work.
std::function<QString(const QStringList&, bool)> substituiu(QString feito, QString substituiu)
{
    return [feito, substituiu](const QStringList& t, bool aoMesmoTempo) {
        if (t.size() != 2 || !t[0].contains(feito) || !t[1].contains(feito)) return QStringLiteral("as duas não fizeram o trabalho");
        const int disseram = int(t[0].contains(substituiu)) + int(t[1].contains(substituiu));
        if (disseram != 1 || (!aoMesmoTempo && !t[1].contains(substituiu)))
            return QStringLiteral("a execução depois da outra não disse o que substituiu");
        return QString();
    };
}
const QString kAlteradoPorOutro = QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.");

// ------------------------------------------------------- fixed fees

// Client 10 of office 1 pays 100,00 a month of service 1 since 01/01/2023,
// adjusted every 12 months, never adjusted yet.
void servicoFixoDoCliente()
{
    ServicoRegistro(1, "0.00", QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa Comércio Ltda"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00", QDate(2023, 1, 1), QVariant(), QVariant(), {{"VALORANTERIORSERVICO", "0"}});
}

QStringList servicoFixoEHistorico()
{
    return Linhas(QStringLiteral("SERVICOFIXO"),
                  QStringLiteral("CODIGOESCRIT,CODIGOCLIENTE,CODIGOSERVICOESCRIT,COMPETINICIALVALID,#VALORSERVICOFIXO,"
                                 "COMPETULTIMOREAJUSTE,#VALORANTERIORSERVICO,COMPETANTERIORULTIMOREAJUSTE"),
                  QStringLiteral("order by 1, 2, 3")) +
           Linhas(QStringLiteral("SERVICOFIXOREAJUSTE"),
                  QStringLiteral("CODIGOESCRIT,CODIGOCLIENTE,CODIGOSERVICOESCRIT,SEQ,DATAREAJUSTE,#VALORSERVICOFIXO,"
                                 "COMPETULTIMOREAJUSTE,#VALORANTERIORSERVICO,COMPETANTERIORULTIMOREAJUSTE"),
                  QStringLiteral("order by 1, 2, 3, 4"));
}

// The fee of 100,00 raised by 10% in January 2024: 110,00, the former fee
// beside it and in the first history row.
const QStringList kFixoReajustado = {"1|10|1|2023-01-01|110|2024-01-01|100|-", "1|10|1|1|2024-01-01|100|-|0|-"};

TnLinhaLote reajusteServicoFixo(const char* nome, const char* considerarTempo)
{
    return {
        .Nome = QString::fromLatin1(nome),
        .Classe = QStringLiteral("TTarvoDPReajusteServicoFixo"),
        .Preparar = servicoFixoDoCliente,
        .Executar =
            [considerarTempo](TnDesktopLote& d) {
                auto& dp = Objeto<TnDMPowerParam>(d);
                parametros(dp, {{"DataIniReajuste", "01/01/2024"}, {"DataFimReajuste", "31/01/2024"}, {"Percentual", "10"},
                                {"ConsiderCliebaixa", "0"}, {"ConsiderarTempoReajuste", considerarTempo},
                                {"ReajustarServicosIndexadosMoeda", "0"}, {"pArredondar", "1"}, {"CodigoEscrit", "1"}});
                return Rodar(dp);
            },
        .Estado = servicoFixoEHistorico,
        .Esperado = {kFixoReajustado},
        .Feito = QStringLiteral("Vlr Atual: 100,00, Vlr Novo: 110,00."),
        // The fee adjusted already for the date, or changed by the other
        // desktop after this one chose it.
        .Nada = {QStringLiteral("Não foram encontrados serviços fixos para reajustar."), kAlteradoPorOutro},
    };
}

// Due by its term (12 months after the start of validity), and every fee
// valid on the first day of the window.
const TnRegistroLote kReajusteFixoPeloTempo(reajusteServicoFixo("ReajusteServicoFixoPeloTempo", "1"));
const TnRegistroLote kReajusteFixoSemTempo(reajusteServicoFixo("ReajusteServicoFixoSemTempo", "0"));

const TnRegistroLote kCancelaReajusteFixo({
    .Nome = QStringLiteral("CancelaReajusteServicoFixo"),
    .Classe = QStringLiteral("TTarvoDPCancelaReajusteServFixo"),
    .Preparar =
        [] {
            // The fee as the adjustment of January 2024 left it.
            ServicoRegistro(1, "0.00", QStringLiteral("Honorários"));
            Cliente(10, QStringLiteral("Alfa Comércio Ltda"));
            Contrato(1, 10);
            Fixo(1, 10, 1, "110.00", QDate(2023, 1, 1), QVariant(), QVariant(),
                 {{"VALORANTERIORSERVICO", "100.00"}, {"COMPETULTIMOREAJUSTE", QDate(2024, 1, 1)}});
            InserirLinha("SERVICOFIXOREAJUSTE", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 1},
                                                 {"COMPETINICIALVALID", QDate(2023, 1, 1)}, {"SEQ", 1},
                                                 {"DATAREAJUSTE", QDate(2024, 1, 1)}, {"VALORSERVICOFIXO", "100.00"},
                                                 {"VALORANTERIORSERVICO", "0"}});
        },
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            parametros(dp, {{"DataIniReajuste", "01/01/2024"}, {"DataFimReajuste", "31/01/2024"}});
            return Rodar(dp);
        },
    .Estado = servicoFixoEHistorico,
    // The fee of before, no date of adjustment, no history.
    .Esperado = {{"1|10|1|2023-01-01|100|-|0|-"}},
    .Feito = QStringLiteral("Concluído!"),
    .Nada = {kNenhumAlterado, kAlteradoPorOutro},
});

// ---------------------------------------------- prices of the registry

// Service 1 of the registry adjusted from 100,00 to 110,00; client 10's
// differentiated price of it adjusted from 80,00 to 88,00.
void precosReajustados()
{
    ServicoRegistro(1, "110.00", QStringLiteral("Honorários"), 1, "100.00");
    Cliente(10, QStringLiteral("Alfa Comércio Ltda"));
    Contrato(1, 10);
    Diferenciado(10, 1, "88.00", "80.00");
}

QStringList precos()
{
    return Linhas(QStringLiteral("SERVICOESCRIT"), QStringLiteral("CODIGOSERVICOESCRIT,#VALORSERVICOESCRIT,#VALORANTSERVICOESCRIT"),
                  QStringLiteral("order by 1")) +
           Linhas(QStringLiteral("SERVICODIFERENCIADO"),
                  QStringLiteral("CODIGOCLIENTE,CODIGOSERVICOESCRIT,#VALORSERVICODIFEREN,#VALORANTERIORDIFEREN"),
                  QStringLiteral("order by 1, 2"));
}

TnLinhaLote cancelaReajusteDePrecos(const char* nome, const char* quais, QStringList esperado, const char* feito)
{
    return {
        .Nome = QString::fromLatin1(nome),
        .Classe = QStringLiteral("TTarvoDPCancelaReajServDif"),
        .Preparar = precosReajustados,
        .Executar =
            [quais](TnDesktopLote& d) {
                auto& dp = Objeto<TnDMPowerParam>(d);
                parametros(dp, {{"pReajustarServ", quais}, {"pConsideraClieBaixa", "1"}, {"pReajustarServicosVariaveis", "0"},
                                {"pCodigoServicoEscrit", "1"}, {"pCodigoCliente", "10"}});
                return Rodar(dp);
            },
        .Estado = precos,
        .Esperado = {std::move(esperado)},
        .Feito = QString::fromUtf8(feito),
        // The price is its former one already: nothing to put back.
        .Nada = {kNenhumAlterado},
    };
}

// The former price back as the price; the former one stays beside it.
const TnRegistroLote kCancelaReajusteRegistro(cancelaReajusteDePrecos(
    "CancelaReajusteServicosRegistro", "1", {"1|100|100", "10|1|88|80"}, "Concluído! | Vlr Atual: 110,00, Vlr Retornado: 100,00."));
const TnRegistroLote kCancelaReajusteDiferenciados(cancelaReajusteDePrecos(
    "CancelaReajusteServicosDiferenciados", "2", {"1|110|100", "10|1|80|80"}, "Concluído! | Vlr Atual: 88,00, Vlr Retornado: 80,00."));

// ------------------------------------------ fixed into variable services

const TnRegistroLote kFixoVariavel({
    .Nome = QStringLiteral("GerarFixoVariavel"),
    .Classe = QStringLiteral("TTarvoDPGerarFixoVariavel"),
    .Preparar = [] { Fixo(1, 10, 1, "250.00", QDate(2024, 1, 1)); },
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            parametros(dp, {{"pCodigoEscrit", "1"}, {"pDataEmissao", "20/03/2024"}, {"pDataAtual", "17/03/2024"}});
            return Rodar(dp);
        },
    .Estado =
        [] {
            return Linhas(QStringLiteral("SERVICOVARIAVEL"),
                          QStringLiteral("CODIGOESCRIT,CODIGOCLIENTE,CODIGOSERVICOESCRIT,DATASERVVAR,SEQSERVVAR,#QTDADESERVVAR,"
                                         "#VALORUNITSERVVAR,#VALORTOTALSERVVAR,OBSERVSERVVAR,NUMERONS"),
                          QStringLiteral("order by 1, 2, 3, 4, 5"));
        },
    // One variable service of the issue date, marked as the fixed fee's.
    .Esperado = {{"1|10|1|2024-03-20|1|1|250|250|Serviço Fixo|-"}},
    .Feito = QStringLiteral("Concluído com sucesso!"),
    .Nada = {kNenhumAlterado},
});

// ------------------------------------ variable services of another office

// Client 10 pays fixed fees of 1.000,00 in office 1 and 500,00 in office 2;
// in March office 1 recorded 2 × 60,00 of service 1 for it.
void variaveisDaOrigem()
{
    ServicoRegistro(1, "60.00", QStringLiteral("Consultoria"));
    Cliente(10, QStringLiteral("Alfa Comércio Ltda"));
    Fixo(1, 10, 1, "1000.00", QDate(2024, 1, 1));
    Fixo(2, 10, 1, "500.00", QDate(2024, 1, 1));
    Variavel(1, 10, 1, QDate(2024, 3, 10), 1, "2.00", "60.00");
}

QStringList variaveisDoDestino()
{
    return Linhas(QStringLiteral("SERVICOVARIAVEL"),
                  QStringLiteral("CODIGOESCRIT,CODIGOCLIENTE,CODIGOSERVICOESCRIT,DATASERVVAR,SEQSERVVAR,#QTDADESERVVAR,"
                                 "#VALORUNITSERVVAR,#VALORTOTALSERVVAR,CHAVEORIGEM,ORIGEMDADO"),
                  QStringLiteral("where CODIGOESCRIT = 2 order by 1, 2, 3, 4, 5"));
}

QString gerarOuExcluirVariaveis(TnDesktopLote& d, const char* operacao)
{
    auto& dp = Objeto<TnDMPowerParam>(d);
    parametros(dp, {{"pOperacao", operacao}, {"pCodigoEscritOrig", "1"}, {"pCodigoEscritDest", "2"},
                    {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}, {"pConsideraServVarFat", "0"},
                    {"pConsClienteBaixado", "1"}});
    return Rodar(dp);
}

// The copy: quantity 1, the origin's 120,00 at the ratio 500 / 1.000.
const QStringList kCopiaNoDestino = {"2|10|1|2024-03-10|1|1|60|60|SV|1"};

const TnRegistroLote kGerarServVariavel({
    .Nome = QStringLiteral("GerarServVariavel"),
    .Classe = QStringLiteral("TTarvoDPGerarServVariavel"),
    .PorProjeto = QStringLiteral("copia de novo sobre as cópias ainda não faturadas do período, pela mesma chave (o que mudou "
                                 "na origem chega ao destino), e diz quantas substituiu"),
    .Preparar = variaveisDaOrigem,
    .Executar = [](TnDesktopLote& d) { return gerarOuExcluirVariaveis(d, "1"); },
    .Estado = variaveisDoDestino,
    .Esperado = {kCopiaNoDestino},
    .Conferir = substituiu(QStringLiteral("Processo concluído! "),
                           QStringLiteral("1 serviço(s) variável(is) copiado(s) antes substituído(s).")),
});

// The copy deleted; a second run finds none.
const TnRegistroLote kExcluirServVariavel({
    .Nome = QStringLiteral("ExcluirServVariavelCopiados"),
    .Classe = QStringLiteral("TTarvoDPGerarServVariavel"),
    .Preparar =
        [] {
            variaveisDaOrigem();
            Variavel(2, 10, 1, QDate(2024, 3, 10), 1, "1.00", "60.00", {{"CHAVEORIGEM", "SV"}, {"ORIGEMDADO", 1}});
        },
    .Executar = [](TnDesktopLote& d) { return gerarOuExcluirVariaveis(d, "2"); },
    .Estado = variaveisDoDestino,
    .Esperado = {{}},
    .Feito = QStringLiteral("Processo concluído! "),
    .Nada = {kNenhumAlterado},
});

// ------------------------------------------------- fetch of time sheets

// Company 5 (establishment 1), client 10 of office 1, had 2 typed and 1
// imported entries of service 1 (100,00) in March 2024.
void apontamentosDoCliente()
{
    ServicoRegistro(1, "100.00", QStringLiteral("Lançamentos"));
    Cliente(10, QStringLiteral("Alfa Comércio Ltda"), 5, 1);
    InserirLinha("APONTAMENTO", {{"CODIGOCFGAPONT", 1}, {"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 1}, {"CODIGOSERVICOESCRIT", 1},
                                 {"DATAAPONT", QDate(2024, 3, 10)}, {"SEQAPONT", 1}, {"QTDADEDIGIT", 2}, {"QTDADEIMPORT", 1},
                                 {"QTDADEAUTOM", 0}});
}

const TnRegistroLote kBuscarDadosFat({
    .Nome = QStringLiteral("BuscarDadosFat"),
    .Classe = QStringLiteral("TTarvoDPBuscarDadosFat"),
    .PorProjeto = QStringLiteral("a busca do mesmo período e data de geração substitui o que a anterior gerou e ainda não foi "
                                 "faturado (os apontamentos que mudaram chegam à cobrança), e diz quantos substituiu"),
    .Preparar = apontamentosDoCliente,
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            parametros(dp, {{"pDataGeracao", "05/04/2024"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"},
                            {"pCodigoEscrit", "1"}, {"pCodigoCfgApont", "1"}});
            return Rodar(dp);
        },
    .Estado =
        [] {
            return Linhas(QStringLiteral("SERVICOVARIAVEL"),
                          QStringLiteral("CODIGOESCRIT,CODIGOCLIENTE,CODIGOSERVICOESCRIT,DATASERVVAR,SEQSERVVAR,#QTDADESERVVAR,"
                                         "#VALORUNITSERVVAR,#VALORTOTALSERVVAR,CHAVEORIGEM,SERIENS"),
                          QStringLiteral("order by 1, 2, 3, 4, 5"));
        },
    // The three entries at the registry's price, keyed by the period.
    .Esperado = {{"1|10|1|2024-04-05|1|3|100|300|0103202431032024|-"}},
    .Conferir = substituiu(QStringLiteral("Processo concluído."),
                           QStringLiteral("1 serviço(s) variável(is) da busca anterior substituído(s).")),
});

} // namespace lotes_servicos
