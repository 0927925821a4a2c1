// Rows of the processes a user runs on what a screen listed: the monthly
// copies of a payable, the interest on open invoices, the presumed billing
// of ticked services, the copy of variable services to other offices, the
// adjustment of prices by a percentage, the deletion of boletos and the
// change of a client's code.
#include "ApoioLotes.h"
#include "billing/TarvoDPGerarFatPresumido_U.h"
#include "billing/TarvoDPGerarJurosNotasAberto_U.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "pagar/nDovraDPReplicarContaPagar_U.h"
#include "utilities/TarvoDPDuplicarServicoVariavel_U.h"
#include "utilities/TarvoDPExcluirBoletos_U.h"
#include "data/nConexao.h"

namespace lotes_processos {

using namespace lotes;
using apoio_linhas::Linhas;

// ------------------------------------------------- payable replication

// Payable 1 of office 1: person 7, invoice 55, 100,00 issued 31/01/2025 and
// due 28/02/2025, one instalment.
void contaAPagar()
{
    InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPESSOAFIN", 7},
                                        {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 31)}, {"NUMERONF", 55}, {"SERIENF", "1"},
                                        {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1},
                                        {"DATAVENCTOPAGCAB", QDate(2025, 2, 28)}, {"VALORPAGCAB", "100.00"}, {"SITUACAOPAG", 1}});
    InserirLinha("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1},
                                     {"DATALANCAMENTOPAG", QDate(2025, 1, 31)}, {"DATAVENCIMENTOPAG", QDate(2025, 2, 28)},
                                     {"VALORPAG", "100.00"}, {"SALDOPAG", "100.00"}, {"NOMINALPAG", "100.00"}, {"SITUACAOPAG", 1},
                                     {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7}, {"DOCUMENTOPAG", "NF/1/55"},
                                     {"HISTORICOPAG", "Aluguel"}});
}

const TnRegistroLote kReplicarContaPagar({
    .Nome = QStringLiteral("ReplicarContaPagar"),
    .Classe = QStringLiteral("TnDovraDPReplicarContaPagar"),
    .Preparar = contaAPagar,
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            dp.Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
            dp.Param(QStringLiteral("pCodigoPagarCab")).SetAsInteger(1);
            dp.Param(QStringLiteral("pCODIGOPAGAR")).SetAsInteger(1);
            dp.Param(QStringLiteral("pDataEmissaoContaPagar")).SetAsDate(QDate(2025, 1, 31));
            dp.Param(QStringLiteral("pDataVencimentoContaPagar")).SetAsDate(QDate(2025, 2, 28));
            dp.Param(QStringLiteral("pPeriodoInicial")).SetAsDate(QDate(2025, 3, 1));
            dp.Param(QStringLiteral("pPeriodoFinal")).SetAsDate(QDate(2025, 5, 1));
            return Rodar(dp);
        },
    .Estado =
        [] {
            return Linhas(QStringLiteral("DOVRACONTAPAGARCAB"),
                          QStringLiteral("CODIGOPAGARCAB,CODIGOPESSOAFIN,DATALANCAMENTOPAGCAB,DATAVENCTOPAGCAB,#VALORPAGCAB,SITUACAOPAG"),
                          QStringLiteral("where CODIGOESCRIT = 1 order by CODIGOPAGARCAB")) +
                   Linhas(QStringLiteral("DOVRACONTAPAGAR"),
                          QStringLiteral("CODIGOPAGARCAB,CODIGOPAGAR,DATALANCAMENTOPAG,DATAVENCIMENTOPAG,#VALORPAG,#SALDOPAG"),
                          QStringLiteral("where CODIGOESCRIT = 1 order by CODIGOPAGARCAB, CODIGOPAGAR"));
        },
    // March, April and May once each: the day of the issue and of the due
    // date kept, or the month's last day.
    .Esperado = {{"1|7|2025-01-31|2025-02-28|100|1", "2|7|2025-03-31|2025-04-28|100|1", "3|7|2025-04-30|2025-05-28|100|1",
                  "4|7|2025-05-31|2025-06-28|100|1", "1|1|2025-01-31|2025-02-28|100|100", "2|2|2025-03-31|2025-04-28|100|100",
                  "3|3|2025-04-30|2025-05-28|100|100", "4|4|2025-05-31|2025-06-28|100|100"}},
    .Feito = QStringLiteral("3 conta(s) a pagar criada(s) com sucesso"),
    .Nada = {QStringLiteral("Nenhuma conta a pagar criada: todos os meses escolhidos já foram replicados.")},
});

// ------------------------------------------------ interest on invoices

// Client 10 of office 1 owes receivable 1 of 1.000,00, due 10/01/2024, on
// cash account 1 (2% interest).
void receberEmAtraso()
{
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Conta 1"}, {"TAXAMULTACONTA", "0"},
                                {"TAXAJUROCONTA", "2.00"}, {"TARIFABANCARIA", "0"}});
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente 10"}});
    InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"IRRF", "0"}, {"PIS", "0"}, {"COFINS", "0"},
                                     {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                                     {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}});
    InserirLinha("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "1"}, {"CODIGOCLIENTE", 10},
                                  {"DATAEMISSAOCR", QDate(2024, 1, 1)}, {"DATAVCTOCR", QDate(2024, 1, 10)}, {"VALORCR", "1000.00"},
                                  {"STATUSCR", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 1, 1), QTime(8, 0))},
                                  {"ORIGEMDADO", 2}});
}

const TnRegistroLote kJurosNotasAberto({
    .Nome = QStringLiteral("GerarJurosNotasAberto"),
    .Classe = QStringLiteral("TTarvoDPGerarJurosNotasAberto"),
    .Ambiente = [] { SetRelogio([] { return QDateTime(QDate(2024, 2, 15), QTime(9, 0)); }); },
    .Depois = [] { SetRelogio(nullptr); },
    .Preparar = receberEmAtraso,
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TTarvoDPGerarJurosNotasAberto>(d);
            const auto p = [&dp](const char* n, const char* v) { dp.Param(QString::fromLatin1(n)).SetAsString(QString::fromLatin1(v)); };
            p("pCodigoEscrit", "1");
            p("pCodigoServicoEscrit", "7");
            p("pDataGeracao", "15/02/2024");
            p("pTipoCalculo", "3");
            p("pValorJuros", "2");
            p("pDataBaseJuros", "");
            p("pDataBaseCalculo", "10/02/2024");
            const QString calculo = Rodar(dp);
            // The grid of both desktops filled before either saves.
            d.Encontro(QStringLiteral("calculados"));
            return calculo + QStringLiteral(" | ") + Textos(dp, [&dp] { dp.actGravarExecute(); });
        },
    .Estado =
        [] {
            return Linhas(QStringLiteral("SERVICOVARIAVEL"),
                          QStringLiteral("CODIGOESCRIT,CODIGOCLIENTE,CODIGOSERVICOESCRIT,DATASERVVAR,SEQSERVVAR,#QTDADESERVVAR,"
                                         "#VALORUNITSERVVAR,#VALORTOTALSERVVAR,ORIGEMDADO"),
                          QStringLiteral("order by 1, 2, 3, 4, 5"));
        },
    // 2% of 1.000,00 once, a variable service of the generation date.
    .Esperado = {{"1|10|7|2024-02-15|1|1|20|20|2"}},
    .Feito = QStringLiteral("1 serviços variáveis gerados com sucesso."),
    // Run again, the listing sees the service and skips it; at once, the
    // desktop that saves second listed before the other charged the client
    // and is refused naming the client.
    .Nada = {QStringLiteral("Os juros do cliente 10 em 15/02/2024 já foram gerados neste serviço: não foram gerados de novo."),
             QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. (Juros do cliente 10)")},
    // Stale: after A's grid computed the interest, B corrects receivable 1
    // to 500,00 on the receivables' screen; the interest A's grid shows
    // (20,00) is no longer what is stored gives (10,00): A's save is refused
    // naming the client, nothing written.
    .Desatualizar =
        [] {
            nDMConexao().Executar(QStringLiteral("update CONTARECEBER set VALORCR = ? where CODIGOESCRIT = 1 and NUMERODCTOCR = '1'"),
                                  {QStringLiteral("500.00")});
        },
    .EsperadoDesatualizado = {{}},
    .DitoDesatualizado = {QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. "
                                         "(Juros do cliente 10)")},
});

// ------------------------------------------------------ presumed billing

// Office 1 bills client 10; in March client 10 had a variable service of
// 150,00 of service 1, not billed yet.
void servicoVariavelAFaturar()
{
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"SISTEMANFSE", 0}});
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                   {"DETALHASERVICOSNF", 1}});
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "Honorários"}, {"VALORSERVICOESCRIT", "0"},
                                   {"TIPOSERVICO", 1}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                                   {"FORMAQTDADE", 1}});
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Alfa Ltda"}});
    InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"IRRF", "0"}, {"PIS", "0"}, {"COFINS", "0"},
                                     {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                                     {"DIAVCTO", 10}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    InserirLinha("SERVICOVARIAVEL", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 1},
                                     {"DATASERVVAR", QDate(2024, 3, 5)}, {"SEQSERVVAR", 1}, {"QTDADESERVVAR", "1"},
                                     {"VALORUNITSERVVAR", "150.00"}, {"VALORTOTALSERVVAR", "150.00"}, {"CODIGOUSUARIO", 1},
                                     {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}, {"ORIGEMDADO", 2}});
}

// Each desktop lists the services of client 10, ticks what it listed
// (both lists made before either bills, when at once) and bills it.
const TnRegistroLote kFatPresumido({
    .Nome = QStringLiteral("GerarFatPresumido"),
    .Classe = QStringLiteral("TTarvoDPGerarFatPresumido"),
    .Preparar = servicoVariavelAFaturar,
    .Executar =
        [](TnDesktopLote& d) {
            auto& fp = Objeto<TTarvoDPGerarFatPresumido>(d);
            fp.DepoisConfigurar(nullptr);
            fp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
            fp.Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
            const int listados = int(fp.Itens().size());
            d.Encontro(QStringLiteral("listados"));
            for (int i = 0; i < listados; ++i) fp.Marcar(i, true);
            QString r = QStringLiteral("listados: %1 | ").arg(listados) + Rodar(fp);
            TTarvoDPGerarNotaFiscal& nota = *fp.DMGerarNota();
            nota.ModoTeste = true;
            const auto p = [&nota](const char* n, const QVariant& v) { nota.Param(QString::fromLatin1(n)).SetValue(v); };
            p("pDataBase", QDate(2024, 3, 15));
            p("pDataEmissao", QDate(2024, 3, 15));
            p("pSerie", "A");
            p("pNumeroInicialNota", "1");
            p("pDesconsidDataVcto", "0");
            p("pFormaPgto", "2");
            return r + QStringLiteral(" | ") + Rodar(fp);
        },
    .Estado =
        [] {
            return Linhas(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT,SERIENS,NUMERONS,CODIGOCLIENTE,#VALORBRUTO"),
                          QStringLiteral("order by NUMERONS")) +
                   Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("SERIENS,NUMERONS,CODIGOCLIENTE,#VALORCR"),
                          QStringLiteral("order by NUMERODCTOCR")) +
                   Linhas(QStringLiteral("SERVICOVARIAVEL"),
                          QStringLiteral("CODIGOCLIENTE,CODIGOSERVICOESCRIT,DATASERVVAR,SEQSERVVAR,SERIENS,NUMERONS"),
                          QStringLiteral("order by 1, 2, 3, 4"));
        },
    // One invoice of 150,00 and its receivable; the service billed by it.
    .Esperado = {{"1|A|1|10|150", "A|1|10|150", "10|1|2024-03-05|1|A|1"}},
    .Feito = QStringLiteral("Foram geradas 1 nota(s)"),
    // The other listed nothing (the service billed), found what it listed
    // billed meanwhile, or was refused while the first billed.
    .Nada = {QStringLiteral("listados: 0"), QStringLiteral("não foi faturado de novo"),
             QStringLiteral("está gerando as notas fiscais do escritório 1 neste momento")},
    // Stale: after A listed and ticked the service, B changes its value to
    // 200,00 on the variable services' screen; A's billing, which marks the
    // listed service billed, is refused whole naming the service: no
    // invoice, B's value kept.
    .Desatualizar =
        [] {
            nDMConexao().Executar(QStringLiteral("update SERVICOVARIAVEL set VALORUNITSERVVAR = ?, VALORTOTALSERVVAR = ? "
                                                 "where CODIGOESCRIT = 1 and CODIGOCLIENTE = 10 and SEQSERVVAR = 1"),
                                  {QStringLiteral("200.00"), QStringLiteral("200.00")});
        },
    .EsperadoDesatualizado = {{"10|1|2024-03-05|1|-|-"}},
    .DitoDesatualizado = {QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. "
                                         "(Serviço variável 1 de 05/03/2024 do cliente 10)")},
});

// ------------------------------------- variable services to other offices

// Offices 1 and 2; in January office 1 recorded 2 × 100,00 of service 7 for
// client 10.
void servicoVariavelADuplicar()
{
    for (int e : {1, 2}) {
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", e}, {"NOMEESCRIT", QStringLiteral("E%1").arg(e)}});
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", e}, {"NOME", QStringLiteral("Escritório %1").arg(e)}});
    }
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 10}, {"NOME", "ACME"}});
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 7}, {"DESCRSERVICOESCRIT", "Consultoria"}, {"VALORSERVICOESCRIT", "100.00"},
                                   {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    InserirLinha("SERVICOVARIAVEL", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 7},
                                     {"DATASERVVAR", QDate(2024, 1, 10)}, {"SEQSERVVAR", 1}, {"QTDADESERVVAR", "2"},
                                     {"VALORUNITSERVVAR", "100.00"}, {"VALORTOTALSERVVAR", "200.00"}, {"CODIGOUSUARIO", 1},
                                     {"DATAHORALCTO", QDateTime(QDate(2024, 1, 10), QTime(8, 0))}, {"ORIGEMDADO", 2}});
}

// Each desktop lists the copies of January's services for office 2, marks
// them all (both grids filled before either saves, when at once) and saves.
const TnRegistroLote kDuplicarServicoVariavel({
    .Nome = QStringLiteral("DuplicarServicoVariavel"),
    .Classe = QStringLiteral("TTarvoDPDuplicarServicoVariavel"),
    .Ambiente = [] { SetRelogio([] { return QDateTime(QDate(2024, 2, 1), QTime(9, 0)); }); },
    .Depois = [] { SetRelogio(nullptr); },
    .Preparar = servicoVariavelADuplicar,
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TTarvoDPDuplicarServicoVariavel>(d);
            const auto p = [&dp](const char* n, const char* v) { dp.Param(QString::fromLatin1(n)).SetAsString(QString::fromLatin1(v)); };
            p("pCodigoEscrit", "1");
            p("pDataInicial", "01/01/2024");
            p("pDataFinal", "31/01/2024");
            p("pCodigoEscritDestino", "2");
            p("pDataServicoDestino", "");
            QString r = Rodar(dp);
            dp.MarcarTodos();
            d.Encontro(QStringLiteral("listados"));
            return r + QStringLiteral(" | ") + Textos(dp, [&dp] { dp.actGravarExecute(); });
        },
    .Estado =
        [] {
            return Linhas(QStringLiteral("SERVICOVARIAVEL"),
                          QStringLiteral("CODIGOESCRIT,CODIGOCLIENTE,CODIGOSERVICOESCRIT,DATASERVVAR,SEQSERVVAR,#QTDADESERVVAR,"
                                         "#VALORUNITSERVVAR,#VALORTOTALSERVVAR,ORIGEMDADO"),
                          QStringLiteral("order by 1, 2, 3, 4, 5"));
        },
    // The source, and its copy in office 2 one month on, as a duplicate.
    .Esperado = {{"1|10|7|2024-01-10|1|2|100|200|2", "2|10|7|2024-02-10|1|2|100|200|4"}},
    .Feito = QStringLiteral("Serviços variáveis duplicados com sucesso."),
    .Nada = {QStringLiteral("Nenhum serviço variável duplicado: as cópias marcadas já estavam gravadas.")},
    // Stale: after A listed and marked January's service, B changes its
    // quantity to 3 on the variable services' screen; A's copy of it (2 ×
    // 100,00) no longer copies what is stored: A's save is refused naming
    // the source, no copy written, B's change kept.
    .Desatualizar =
        [] {
            nDMConexao().Executar(QStringLiteral("update SERVICOVARIAVEL set QTDADESERVVAR = ?, VALORTOTALSERVVAR = ? "
                                                 "where CODIGOESCRIT = ? and SEQSERVVAR = ?"),
                                  {QStringLiteral("3"), QStringLiteral("300.00"), 1, 1});
        },
    .EsperadoDesatualizado = {{"1|10|7|2024-01-10|1|3|100|300|2"}},
    .DitoDesatualizado = {QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. "
                                         "(Serviço 7 de 10/01/2024 do cliente 10 no escritório 1, seqüência 1)")},
});

// --------------------------------------------- prices by a percentage

QStringList precoDoRegistro()
{
    return Linhas(QStringLiteral("SERVICOESCRIT"), QStringLiteral("CODIGOSERVICOESCRIT,#VALORSERVICOESCRIT,#VALORANTSERVICOESCRIT"),
                  QStringLiteral("order by 1"));
}
const QStringList kReajustadoUmaVez = {"1|110|100"};
const QStringList kReajustadoDuasVezes = {"1|121|110"};
const QString kReajustou = QStringLiteral("Vlr Atual: 100,00, Vlr Novo: 110,00.");
const QString kReajustouDeNovo = QStringLiteral("Vlr Atual: 110,00, Vlr Novo: 121,00.");
const QString kRecusado = QStringLiteral("Os preços foram alterados por outra execução depois de lidos por esta:");

// Service 1 of the registry costs 100,00; each desktop asks for 10% more
// (both panels checked before either runs, when at once). Run again, the
// adjustment is made again over the new price, by design; two desktops at
// once adjust once: the one that runs second is refused, naming the price
// the other changed.
const TnRegistroLote kReajustePercentual({
    .Nome = QStringLiteral("ReajusteServDiferenciado"),
    .Classe = QStringLiteral("TTarvoDPReajusteServDiferenciado"),
    .PorProjeto = QStringLiteral("um reajuste por percentual, sem data nem período: executado de novo, reajusta de novo os "
                                 "preços de agora (100,00, 110,00, 121,00), como o usuário pediu"),
    .Preparar =
        [] {
            InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "Honorários"},
                                           {"VALORSERVICOESCRIT", "100.00"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                                           {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
        },
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            const auto p = [&dp](const char* n, const char* v) { dp.Param(QString::fromLatin1(n)).SetAsString(QString::fromLatin1(v)); };
            p("pReajustarServ", "1");
            p("pPercentual", "10");
            p("pArredondar", "1");
            p("pValorArred", "");
            p("pCodigoServicoEscrit", "1");
            p("pCodigoCliente", "");
            p("pReajustarServicosVariaveis", "0");
            p("pConsideraClieBaixa", "0");
            // The panel checked as the user asks for the run.
            const QString validado = Textos(dp, [&dp] { dp.ValidarDado(); });
            d.Encontro(QStringLiteral("validados"));
            return validado + Rodar(dp);
        },
    .Estado = precoDoRegistro,
    .Esperado = {kReajustadoUmaVez, kReajustadoDuasVezes},
    .Conferir =
        [](const QStringList& t, bool aoMesmoTempo) {
            if (t.size() != 2) return QStringLiteral("faltou uma execução");
            if (!aoMesmoTempo)
                return t[0].contains(kReajustou) && t[1].contains(kReajustouDeNovo) && precoDoRegistro() == kReajustadoDuasVezes
                           ? QString()
                           : QStringLiteral("a segunda execução não reajustou de novo os preços de agora");
            const int reajustaram = int(t[0].contains(kReajustou)) + int(t[1].contains(kReajustou));
            const int recusadas = int(t[0].contains(kRecusado)) + int(t[1].contains(kRecusado));
            if (reajustaram != 1 || recusadas != 1 || precoDoRegistro() != kReajustadoUmaVez)
                return QStringLiteral("dois desktops ao mesmo tempo não reajustaram uma vez só");
            return QString();
        },
    // Stale: after A checked its panel, B changes service 1 to 150,00 on the
    // registry's screen; A's run is refused naming the price, and B's price
    // stays.
    .Desatualizar =
        [] {
            nDMConexao().Executar(QStringLiteral("update SERVICOESCRIT set VALORSERVICOESCRIT = ? where CODIGOSERVICOESCRIT = ?"),
                                  {QStringLiteral("150.00"), 1});
        },
    .EsperadoDesatualizado = {{"1|150|-"}},
    .DitoDesatualizado = {kRecusado},
});

// ------------------------------------------------- deletion of boletos

// Receivable 000123 of office 1 (invoice A-1 of client 10) carries boleto
// 1001.
void contaComBoleto()
{
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente 10"}});
    InserirLinha("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "000123"}, {"CODIGOCLIENTE", 10},
                                  {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 10)}, {"VALORCR", "100.00"},
                                  {"STATUSCR", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                  {"ORIGEMDADO", 2}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"NOSSONUMERO", 1001},
                                  {"CODIGOBARRA", QString(44, u'1')}});
}

QStringList boletos()
{
    return Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,NOSSONUMERO,CODIGOBARRA"),
                  QStringLiteral("where CODIGOESCRIT = 1 order by NUMERODCTOCR"));
}

// Lists the boletos of invoices of office 1 and marks them all;
// the grid of both desktops filled before either saves (when at once).
QString listarEMarcarBoletos(TTarvoDPExcluirBoletos& dp)
{
    dp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    dp.Param(QStringLiteral("pFiltrar")).SetAsString(QStringLiteral("2"));
    dp.npqPowerParam.OnParamChange(dp.Param(QStringLiteral("pFiltrar")));
    dp.Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("A"));
    dp.Param(QStringLiteral("pNumeroNSInicial")).SetAsInteger(1);
    dp.Param(QStringLiteral("pNumeroNSFinal")).SetAsInteger(10);
    const QString r = Rodar(dp);
    dp.SetarFlagExcluir(1);
    return r;
}

const QString kBoletoMudou = QStringLiteral(
    "Registro alterado por outro usuário. Atualize os dados e tente novamente. "
    "(Boleto 1001 do documento 000123 do escritório 1)");

// Another boleto of receivable 000123, as the boleto run issues it.
void reemitirBoleto(int nossoNumero, const QString& codigoBarra)
{
    nDMConexao().Executar(QStringLiteral("update CONTARECEBER set NOSSONUMERO = ?, CODIGOBARRA = ? where CODIGOESCRIT = ? and "
                                         "NUMERODCTOCR = ?"),
                          {nossoNumero, codigoBarra, 1, QStringLiteral("000123")});
}
const QString kCodigoBarraReemitido(44, u'3');

const TnRegistroLote kExcluirBoletos({
    .Nome = QStringLiteral("ExcluirBoletos"),
    .Classe = QStringLiteral("TTarvoDPExcluirBoletos"),
    .Preparar = contaComBoleto,
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TTarvoDPExcluirBoletos>(d);
            const QString r = listarEMarcarBoletos(dp);
            d.Encontro(QStringLiteral("listados"));
            return r + QStringLiteral(" | ") + Textos(dp, [&dp] { dp.actGravarExecute(); });
        },
    .Estado = boletos,
    // The receivable stays, without its boleto.
    .Esperado = {{"000123|-|-"}},
    .Feito = QStringLiteral("1 boleto(s) excluído(s)."),
    // The other listed none, or found the boleto it listed gone.
    .Nada = {QStringLiteral("Nenhum boleto marcado para exclusão."), kBoletoMudou},
    // Stale: after A listed the boletos, B deletes boleto 1001 and the
    // boleto run issues the receivable's boleto again as 1001, with another
    // bar code; A's deletion is refused and the new boleto stays.
    .Desatualizar = [] { reemitirBoleto(1001, kCodigoBarraReemitido); },
    .EsperadoDesatualizado = {{QStringLiteral("000123|1001|") + kCodigoBarraReemitido}},
    .DitoDesatualizado = {kBoletoMudou},
});

const QString kEmitido = QStringLiteral("boleto 1099 emitido");
const QString kBoletoNovo = QStringLiteral("000123|1099|") + QString(44, u'2');

// Desktop 1 lists the boletos and deletes the one it listed; desktop 2
// issues another boleto of the receivable after desktop 1 listed it. In
// either order the new boleto stays: desktop 1 deletes the boleto it
// listed, or is told that the boleto changed.
const TnRegistroLote kExcluirBoletosDeGradeAntiga({
    .Nome = QStringLiteral("ExcluirBoletosDeGradeAntiga"),
    .Classe = QStringLiteral("TTarvoDPExcluirBoletos"),
    .Preparar = contaComBoleto,
    .Executar =
        [](TnDesktopLote& d) {
            if (d.Numero == 2) {
                d.Encontro(QStringLiteral("listados"));
                reemitirBoleto(1099, QString(44, u'2'));
                return kEmitido;
            }
            auto& dp = Objeto<TTarvoDPExcluirBoletos>(d);
            const QString r = listarEMarcarBoletos(dp);
            d.Encontro(QStringLiteral("listados"));
            return r + QStringLiteral(" | ") + Textos(dp, [&dp] { dp.actGravarExecute(); });
        },
    .Estado = boletos,
    // Desktop 1 alone: the boleto it listed deleted; then desktop 2's new
    // boleto, whoever went first.
    .Esperado = {{"000123|-|-"}, {kBoletoNovo}},
    .Conferir =
        [](const QStringList& t, bool) {
            const bool excluiuOListado = t.value(0).contains(QStringLiteral("1 boleto(s) excluído(s)."));
            const bool disseQueMudou = t.value(0).contains(kBoletoMudou);
            return t.value(1) == kEmitido && excluiuOListado != disseQueMudou && boletos() == QStringList{kBoletoNovo}
                       ? QString()
                       : QStringLiteral("a exclusão não excluiu só o boleto listado, ou não disse que ele mudou");
        },
    // Stale: desktop 2's boleto issued between A's list and A's save.
    .Desatualizar = [] { reemitirBoleto(1099, QString(44, u'2')); },
    .EsperadoDesatualizado = {{kBoletoNovo}},
    .DitoDesatualizado = {kBoletoMudou},
});

// ----------------------------------------------- a client's new code

// Client 10 ("Alfa Ltda") owes receivable 42 of office 1; the user gives it
// code 20.
const TnRegistroLote kTrocarCliente({
    .Nome = QStringLiteral("TrocarCliente"),
    .Classe = QStringLiteral("TTarvoDPTrocarCliente"),
    .Preparar =
        [] {
            InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 10}, {"NOME", "Alfa Ltda"}});
            InserirLinha("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "42"}, {"CODIGOCLIENTE", 10},
                                          {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 10)},
                                          {"VALORCR", "100.00"}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                                          {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}});
        },
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            dp.Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
            dp.Param(QStringLiteral("pCodigoClienteDest")).SetAsString(QStringLiteral("20"));
            return Rodar(dp);
        },
    .Estado =
        [] {
            return Linhas(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN,NOME"),
                          QStringLiteral("where CODIGOPESSOAFIN in (10, 20) order by 1")) +
                   Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,CODIGOCLIENTE"), QStringLiteral("order by 1"));
        },
    // The person and its receivable under code 20.
    .Esperado = {{"20|Alfa Ltda", "42|20"}},
    .Feito = QStringLiteral("Concluído!"),
    // The other found code 10 gone: renumbered already.
    .Nada = {QStringLiteral("Pessoa 10 não encontrada.")},
});

} // namespace lotes_processos
