/*
 * Builds an office's accounting entries for a period from its invoices, receivables and receipts.
 * Gerar reads the parameters, the office settings and the link tables in that order, then runs the
 * enabled stages. A stage reads its query whole into memory, finds accounts through the hashes and
 * passes one-sided entries to adicionarLancamento. That method also takes data from members such
 * as FTipoContabiliza, FTipoLancamento and FInscrFederal, so the stage must set them before the
 * call. A document without a link gives a message and is skipped, while an exception after the
 * parameters are read ends the run with Abortado set.
 */
#include "TarvoOrigemContab_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <vector>

namespace {

// Throws on a missing column, so a query that no longer matches its mapper stops before a row is
// read instead of using index -1. indexOf ignores case, so the mixed-case aliases still match when
// the database returns them folded to one case.
int indice(const QSqlRecord& r, const char* coluna)
{
    const int i = r.indexOf(QString::fromLatin1(coluna));
    if (i < 0) throw EnException(QStringLiteral("Coluna %1 ausente na consulta da contabilização.").arg(QString::fromLatin1(coluna)));
    return i;
}

// The member's own name is turned into the column name, so renaming a mapper member or a query
// alias without the other compiles and then throws in indice.
#define MAPEAR(c) c = indice(r, #c)

Decimal dinheiro(const QVariant& v) { return Decimal::fromVariant(v, 2); }

// The rows of a query, read before the documents are processed: the
// look-ups made for each document must not run while the query is still
// being read (PostgreSQL hands rows over one at a time).
using TLinha = QVector<QVariant>;
// Values keep the order of the select, so an index taken from the query's record by a mapper is
// also the index into TLinha. finish() ends the read before the caller goes on to other queries.
std::vector<TLinha> lerLinhas(QSqlQuery& q)
{
    std::vector<TLinha> r;
    const int n = q.record().count();
    while (q.next()) {
        TLinha l(n);
        for (int i = 0; i < n; ++i) l[i] = q.value(i);
        r.push_back(std::move(l));
    }
    q.finish();
    return r;
}

// Runs a query and reads all its rows; `registro` receives its columns.
std::vector<TLinha> consultar(const QString& sql, const QVariantList& valores = {}, QSqlRecord* registro = nullptr)
{
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    // Taken before lerLinhas, which finishes the query.
    if (registro) *registro = q.record();
    return lerLinhas(q);
}

QString mesAnoOrigem(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("MM/yyyy")) : QString(); }

// %1 receives series and number joined (series A and number 15 give A15) and %2 the service code.
const QString kSemVinculoServico =
    QStringLiteral("Registro de nota fiscal %1 foi ignorado. Não possui vinculo do serviço %2 com a tabela contábil.");
const QString kSemVinculoPlano = QStringLiteral(
    "Registro de conta a receber documento %1 foi ignorado. Não possui vinculo da conta do plano com a tabela contábil.");
const QString kSemVinculoCaixa = QStringLiteral(
    "Registro de recebimento código %1 foi ignorado. Não possui vinculo da conta caixa com a tabela contábil.");

// The selection of the invoices of a billing pass: its text (alias SN) and
// the values of its placeholders.
QString selecaoNotas(bool umaNota)
{
    // The placeholders are, in order, office, payment form, cancelled flag, first date, last date
    // and office again, then series and number with umaNota; callers must bind them in this order.
    // The "not exists" leaves out invoices that already have a row in SERVICONOTACTB. The trailing
    // blank matters, since callers append "order by" directly.
    QString s = QStringLiteral(
        "where SN.CODIGOESCRIT = ? and SN.VISTAPRAZO = ? and SN.CANCELADANS = ? "
        "and SN.DATAEMISSAONS between ? and ? "
        "and not exists(select CT.CODIGOESCRIT from SERVICONOTACTB CT where CT.CODIGOESCRIT = ? "
        "and CT.SERIENS = SN.SERIENS and CT.NUMERONS = SN.NUMERONS) ");
    if (umaNota) s += QStringLiteral("and SN.SERIENS = ? and SN.NUMERONS = ? ");
    return s;
}

} // namespace

// The mappers resolve column names once per query; the loops then read by index. The record passed
// must come from a select holding the columns named here, otherwise indice throws.
void TnMapperServicoNota::Mapear(const QSqlRecord& r)
{
    MAPEAR(NUMERONS); MAPEAR(SERIENS); MAPEAR(DATAEMISSAONS); MAPEAR(VALORIRRF); MAPEAR(VALORCSLL); MAPEAR(VALORPIS);
    MAPEAR(VALORCOFINS); MAPEAR(VALORINSS); MAPEAR(VALORISSRETIDO); MAPEAR(UTILCENTROCUSTO);
    MAPEAR(INICIOUTILCENTROCUSTO); MAPEAR(VALORLIQUIDO); MAPEAR(CODIGOCLIENTE); MAPEAR(NomeCliente);
    MAPEAR(INSCFEDERAL); MAPEAR(CODIGOCAIXACONTA); MAPEAR(OBSERVNOTA);
}

void TnMapperServicoNotaItem::Mapear(const QSqlRecord& r)
{
    MAPEAR(SERIENS); MAPEAR(NUMERONS); MAPEAR(CODIGOSERVICOESCRIT); MAPEAR(DESCRSERVICOESCRIT); MAPEAR(TIPOSERVICO);
    MAPEAR(VALORTOTALSERVNOTAITEM);
}

void TnMapperCfgRateioServicoNota::Mapear(const QSqlRecord& r)
{
    MAPEAR(CodigoCliente); MAPEAR(CodigoServicoEscrit); MAPEAR(CodigoCentroCusto); MAPEAR(PercentualCC);
}

void TnMapperContaCentroCusto::Mapear(const QSqlRecord& r)
{
    MAPEAR(CodigoConta); MAPEAR(CodigoCentroCusto); MAPEAR(PercentualCC);
}

void TnMapperContaReceber::Mapear(const QSqlRecord& r)
{
    MAPEAR(CODIGOCLIENTE); MAPEAR(INSCFEDERAL); MAPEAR(DATAEMISSAOCR); MAPEAR(VALORCR); MAPEAR(CODIGOCAIXAPLANO);
    MAPEAR(NUMERODCTOCR); MAPEAR(OBSERVCR);
}

void TnMapperContaRecebida::Mapear(const QSqlRecord& r)
{
    MAPEAR(CODIGOCLIENTE); MAPEAR(INSCFEDERAL); MAPEAR(NUMERODCTOCR); MAPEAR(CODIGOCAIXAPLANOCR);
    MAPEAR(CODIGOCAIXAPLANOCRMULTA); MAPEAR(CODIGOCAIXAPLANOCRJURO); MAPEAR(CODIGOCAIXAPLANOCRDCTO); MAPEAR(VALORRCTOCR);
    MAPEAR(MULTARCTOCR); MAPEAR(JURORCTOCR); MAPEAR(DESCONTORCTOCR); MAPEAR(DATARCTOCR); MAPEAR(CODIGOCAIXACONTA);
    MAPEAR(VALORTARIFA); MAPEAR(CODIGOCAIXAPLANOTARIFA); MAPEAR(OBSERVRCTO); MAPEAR(CodigoAcerto);
}

#undef MAPEAR

// ---- run

void TTarvoOrigemContab::Gerar()
{
    TnOrigemContab::Gerar();
    // The error data set is optional, and without it the cost centre checks of
    // carregarRateioServico are skipped. It is created again at the start so that a run does not
    // add to the rows of the one before.
    if (CdsErroRateio) {
        if (CdsErroRateio->Active()) CdsErroRateio->Close();
        CdsErroRateio->CreateDataSet();
    }
    FCfgRateioCentroCusto.clear();
    FErros = 0;
    FInscrFederal.clear();
    FTipoLancamento = 0;
    // These two caches live for one run: emptying them here makes the next run read client names
    // and accounts again. Within the run they are shared by the billing, receivable and receipt
    // stages.
    FLookups.clear();
    FContaPessoa.clear();

    // Kept outside the try, so a refused parameter reaches the caller as an exception instead of
    // becoming a message with Abortado set.
    lerParametros();
    try {
        carregarEscritorio();
        validarEscritorio();
        carregarTabelas();
        // An office with "2" passes validarEscritorio but goes through none of the stages.
        if (FEscritorio.Contabiliza == QLatin1String("1")) {
            if (ContabilizaFaturamento) {
                // One pass per payment form: 1 posts the net value to the cash account, 2 to the
                // client's account, and each takes its own table code for the services.
                contabilizarFaturamento(1);
                contabilizarFaturamento(2);
            }
            if (ContabilizaContasReceber) contabilizarContasReceber();
            if (ContabilizaRecebimentos) contabilizarRecebimentos();
        }
        // Clients without a person are counted and reported one by one in contaCliente, and the
        // run fails only here, so a single run lists them together instead of stopping at the
        // first.
        if (FErros > 0)
            throw EnException(QStringLiteral("Foram encontrados (%1) registros com problemas. Operação abortada!").arg(FErros));
    } catch (const EnException& e) {
        Abortado = true;
        if (Mensagem) Mensagem->Add(ntMsgAviso, e.Message());
    } catch (const std::exception& e) {
        Abortado = true;
        if (Mensagem) Mensagem->Add(ntMsgAviso, QString::fromUtf8(e.what()));
    }
    // Also reached after a caught exception, with the entries gathered up to then; a caller tells
    // the two cases apart by Abortado.
    Lancamentos.GerarPartidasDobradas();

    // The tables have to be empty before the next carregarTabelas. FContaCC is filled by
    // appending, so a second run would double its cost centres, and FTabelaCtbFinCaixaPlano keeps
    // the first link it gets, so an old one would win over a changed one.
    FTabelaCtbFin.clear();
    FTabelaCtbFinCaixaPlano.clear();
    FTabelaCtbFinCaixaConta.clear();
    FServicoEscritCtb.clear();
    FPessoaFinanceiro.clear();
    FCfgPlanoEspec.clear();
    FContaCC.clear();
    FRateioServicoNota.clear();
    FCfgRateioCentroCusto.clear();
}

// Progress is optional: without Processo this and avancarEtapa do nothing.
void TTarvoOrigemContab::iniciarEtapa(int total, const QString& caption)
{
    if (Processo) Processo->ConfigurarProgressoParcial(total, caption);
}

void TTarvoOrigemContab::avancarEtapa()
{
    if (Processo) Processo->IncProgressoParcial();
}

void TTarvoOrigemContab::lerParametros()
{
    auto texto = [this](const char* nome) -> QString {
        TnParamItem* p = Parametros ? Parametros->FindParam(QString::fromLatin1(nome)) : nullptr;
        return p ? p->GetAsString().trimmed() : QString();
    };
    // An absent parameter and an unreadable date are refused alike; the message quotes the text
    // received.
    auto data = [this, &texto](const char* nome) {
        TnParamItem* p = Parametros ? Parametros->FindParam(QString::fromLatin1(nome)) : nullptr;
        const QDate d = p ? p->GetAsDate() : QDate();
        if (!d.isValid())
            throw EnParam(QString::fromLatin1(nome), QStringLiteral("'%1' não é uma data válida.").arg(texto(nome)));
        return d;
    };
    // An empty text gives the default in both modes; recusar matters only for text that is not a
    // number. With "abc", pDestino throws, while pCodigoCabecalho becomes 0, which means no filter
    // by settlement.
    auto inteiro = [&texto](const char* nome, int padrao, bool recusar) {
        const QString t = texto(nome);
        if (t.isEmpty()) return padrao;
        bool ok = false;
        const int v = t.toInt(&ok);
        if (!ok && recusar)
            throw EnParam(QString::fromLatin1(nome), QStringLiteral("'%1' não é um número inteiro válido.").arg(t));
        return ok ? v : padrao;
    };
    // A missing or unreadable office becomes -1 and is not refused here; when the query in
    // carregarEscritorio finds no row for it, that method throws.
    FParamCodigoEscrit = inteiro("pCodigoEscrit", -1, false);
    FDataInicial = data("pDataInicial");
    FDataFinal = data("pDataFinal");
    FDestino = inteiro("pDestino", 0, true);
    FNumeroDcto = texto("pNumeroDcto");
    FCodigoCabecalho = inteiro("pCodigoCabecalho", 0, false);
    FValidarJaExiste = inteiro("pValidarJaExiste", 0, false) == 1;
}

void TTarvoOrigemContab::carregarEscritorio()
{
    // The join needs a row in both tables, so an office without a CFGESCRITORIO row ends in the
    // same exception as an unknown office.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select esc.CODIGOESCRIT, esc.CODIGOEMPRESA, esc.CODIGOESTAB, cfg.CONTABILIZA, "
                       "cfg.CODIGOHISTCTBCLIENTE, cfg.COMPLHISTCTBCLIENTE, cfg.CODIGOHISTCTBCLIENTERECEB, "
                       "cfg.COMPLHISTCTBCLIENTERECEB, cfg.CODIGOTABCTBFINIRRF, cfg.CODIGOTABCTBFINCSLL, "
                       "cfg.CODIGOTABCTBFINPIS, cfg.CODIGOTABCTBFINCOFINS, cfg.CODIGOTABCTBFININSS, "
                       "cfg.CODIGOTABCTBFINISSRETIDO from ESCRITORIO esc, CFGESCRITORIO cfg "
                       "where esc.CODIGOESCRIT = cfg.CODIGOESCRIT and esc.CODIGOESCRIT = ? order by esc.CODIGOESCRIT"),
        {FParamCodigoEscrit});
    if (!q.next()) throw EnException(QStringLiteral("Favor realizar as configurações deste escritório."));
    TEscritorio& e = FEscritorio;
    e = TEscritorio();
    // Company, establishment and the tax table codes stay as variants because null must remain
    // distinct from 0: validarEscritorio refuses a null company or establishment, and tabela
    // answers a null code with no table.
    e.CodigoEmpresa = q.value(1);
    e.CodigoEstab = q.value(2);
    e.Contabiliza = q.value(3).toString().trimmed();
    e.HistCliente = q.value(4).toInt();
    e.ComplCliente = q.value(5).toString();
    e.HistClienteReceb = q.value(6).toInt();
    e.ComplClienteReceb = q.value(7).toString();
    e.TabIRRF = q.value(8);
    e.TabCSLL = q.value(9);
    e.TabPIS = q.value(10);
    e.TabCOFINS = q.value(11);
    e.TabINSS = q.value(12);
    e.TabISSRetido = q.value(13);
    // lerClientes and contaCliente look the company up through this member. A null company becomes
    // 0 here, but validarEscritorio, which runs next, stops the run on it.
    CodigoEmpresa = e.CodigoEmpresa.toInt();
}

// Runs after carregarEscritorio, whose values it tests, and before the tables are read, so a badly
// configured office fails without touching any document.
void TTarvoOrigemContab::validarEscritorio()
{
    if (FEscritorio.Contabiliza != QLatin1String("1") && FEscritorio.Contabiliza != QLatin1String("2"))
        throw EnException(QStringLiteral("Verifique o campo contabilizar nas configurações deste escritório."));
    if (FEscritorio.CodigoEmpresa.isNull() || FEscritorio.CodigoEstab.isNull())
        throw EnException(QStringLiteral("Não foi possível gerar a contabilização pois não existe empresa configurada "
                                         "neste escritório."));
}

// Loads the links once per run so the stages need no query per document to find an account. Most
// sets are limited to the office, but persons, companies and the cost centres of accounts are read
// whole.
void TTarvoOrigemContab::carregarTabelas()
{
    const QVariantList escrit{FParamCodigoEscrit};
    for (const TLinha& q : consultar(QStringLiteral("select CODIGOTABCTBFIN, CONTACTB, CODIGOHISTCTB, COMPLHISTCTB from "
                                                    "TABELACTBFIN where CODIGOESCRIT = ? order by CODIGOESCRIT, CODIGOTABCTBFIN"),
                                     escrit))
        FTabelaCtbFin.insert(q.value(0).toInt(), TTabela{q.value(1).toLongLong(), q.value(2).toInt(), q.value(3).toString()});

    // The first link of a plan account wins, and the order by makes that the lowest table code: an
    // account linked to tables 7 and 3 gets 3. Dropping the order would leave the choice to the
    // database.
    for (const TLinha& q : consultar(QStringLiteral("select CODIGOCAIXAPLANO, CODIGOTABCTBFIN from TABELACTBFINCAIXAPLANO where "
                                                    "CODIGOESCRIT = ? order by CODIGOESCRIT, CODIGOCAIXAPLANO, CODIGOTABCTBFIN"),
                                     escrit))
        if (!FTabelaCtbFinCaixaPlano.contains(q.value(0).toInt())) FTabelaCtbFinCaixaPlano.insert(q.value(0).toInt(), q.value(1).toInt());

    // A null table code is stored as 0. The cash account then counts as linked for the check in
    // contabilizarRecebimentos, and whether it yields an entry depends on tabela finding a table
    // 0.
    for (const TLinha& q : consultar(QStringLiteral("select CODIGOCAIXACONTA, CODIGOTABCTBFINDEB from TABELACTBFINCAIXACONTA where "
                                                    "CODIGOESCRIT = ? order by CODIGOESCRIT, CODIGOCAIXACONTA"),
                                     escrit))
        FTabelaCtbFinCaixaConta.insert(q.value(0).toInt(), q.value(1).toInt());

    // First is the table for cash invoices, second the one for invoices on term. A null code is
    // stored as 0, so the service still counts as linked, and an item is skipped when tabela finds
    // no table 0.
    for (const TLinha& q : consultar(QStringLiteral("select CODIGOSERVICOESCRIT, CODIGOTABCTBFINVISTA, CODIGOTABCTBFINPRAZO from "
                                                    "SERVICOESCRITCTB where CODIGOESCRIT = ? order by CODIGOESCRIT, "
                                                    "CODIGOSERVICOESCRIT"),
                                     escrit))
        FServicoEscritCtb.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toInt()});

    // A null person becomes 0, which contaCliente reports as an error, unlike a client absent from
    // this hash, for which it just returns false.
    for (const TLinha& q : consultar(QStringLiteral("select CODIGOPESSOAFIN, CODIGOPESSOA from PESSOAFINANCEIRO order by CODIGOPESSOAFIN")))
        FPessoaFinanceiro.insert(q.value(0).toInt(), q.value(1).toInt());

    // Only companies in this set get client entries; contaCliente returns false for the others.
    for (const TLinha& q : consultar(QStringLiteral("select CODIGOEMPRESA, CODIGOGRUPESSOA from CFGPLANOESPEC order by CODIGOEMPRESA")))
        FCfgPlanoEspec.insert(q.value(0).toInt());

    // Only the receivables stage uses the cost centres of a plan account, so they are not read
    // without it. The service code is left at 0, because these shares belong to an account and not
    // to a service.
    if (ContabilizaContasReceber) {
        QSqlRecord registro;
        const std::vector<TLinha> linhas = consultar(
            QStringLiteral("select CCU.CODIGOCONTA as CodigoConta, CCU.CODIGOCENTROCUSTO as CodigoCentroCusto, "
                           "CCU.PERCENTUALCC as PercentualCC from DOVRACONTACUSTO CCU order by CODIGOCONTA, CODIGOCENTROCUSTO"),
            {}, &registro);
        TnMapperContaCentroCusto m;
        m.Mapear(registro);
        for (const TLinha& q : linhas)
            FContaCC[q.value(m.CodigoConta).toInt()].append(
                TnCfgRateioCentroCusto{0, q.value(m.CodigoCentroCusto).toLongLong(), dinheiro(q.value(m.PercentualCC))});
    }
}

// Returns null for a null code as well as for a code the office has no table for, and callers
// treat both as "no entry". The pointer leads into FTabelaCtbFin, so it holds only while that hash
// is unchanged; the stages run between its filling and its clearing in Gerar.
const TTarvoOrigemContab::TTabela* TTarvoOrigemContab::tabela(const QVariant& codigo) const
{
    if (codigo.isNull()) return nullptr;
    const auto it = FTabelaCtbFin.constFind(codigo.toInt());
    return it == FTabelaCtbFin.constEnd() ? nullptr : &*it;
}

// On true the account is in FContaContabil; on false that member keeps the account of an earlier
// client and must not be used. False means the company is not in CFGPLANOESPEC, the client has no
// PESSOAFINANCEIRO row, or its person is 0. Only the last case counts as an error and so makes
// Gerar abort at the end.
bool TTarvoOrigemContab::contaCliente(int cliente)
{
    if (!FCfgPlanoEspec.contains(CodigoEmpresa)) return false;
    const auto it = FPessoaFinanceiro.constFind(cliente);
    if (it == FPessoaFinanceiro.constEnd()) return false;
    const int pessoa = *it;
    if (pessoa == 0) {
        if (Mensagem)
            Mensagem->Add(ntMsgErro, QStringLiteral("Não existe Fornecedor/Cliente cadastrado para o Cliente de Código %1").arg(cliente));
        ++FErros;
        return false;
    }
    // Usually answered from what lerClientes read ahead. On a miss GerarNovaContaCtbParaPessoa is
    // called and its result kept, so two clients that share a person get the same account and the
    // call is not repeated in the run.
    auto conta = FContaPessoa.find(pessoa);
    if (conta == FContaPessoa.end())
        conta = FContaPessoa.insert(pessoa, GerarNovaContaCtbParaPessoa(CodigoEmpresa, pessoa, QLatin1Char('C')));
    FContaContabil = *conta;
    return true;
}

// Reads accounts and names for a whole stage in at most two queries. The text in clientes must be
// a select with one column named CODIGOCLIENTE, since it is nested in both, and valores must hold
// exactly its placeholders.
void TTarvoOrigemContab::lerClientes(const QString& clientes, const QVariantList& valores)
{
    if (FCfgPlanoEspec.contains(CodigoEmpresa)) {
        // Company and person type go first because their placeholders stand before the nested
        // select.
        const QVariantList v = QVariantList{CodigoEmpresa, QStringLiteral("C")} + valores;
        for (const TLinha& q : consultar(QStringLiteral("select PL.CODIGOPESSOA, PL.CONTACTB from PLANOESPEC PL where "
                                                        "PL.CODIGOEMPRESA = ? and PL.TIPOPESSOA = ? and PL.CODIGOPESSOA in "
                                                        "(select PC.CODIGOPESSOA from PESSOAFINANCEIRO PC where "
                                                        "PC.CODIGOPESSOAFIN in (%1))")
                                             .arg(clientes),
                                         v)) {
            // A person without an account (0) is left to contaCliente.
            const qint64 conta = q.value(1).toLongLong();
            if (conta != 0 && !FContaPessoa.contains(q.value(0).toInt())) FContaPessoa.insert(q.value(0).toInt(), conta);
        }
    }
    const QLatin1String macro("[NOMCLI]");
    // Names are read ahead only when a template uses the client name macro. They are stored under
    // the key lookup builds, such as CLIENTE|42 for client 42, so MontarComplemento finds them
    // without a query.
    bool nomeia = FEscritorio.ComplCliente.contains(macro) || FEscritorio.ComplClienteReceb.contains(macro);
    for (auto it = FTabelaCtbFin.cbegin(); !nomeia && it != FTabelaCtbFin.cend(); ++it) nomeia = it->Complemento.contains(macro);
    if (!nomeia) return;
    // A client without a row gets its null name, as its own look-up would.
    for (const TLinha& q : consultar(QStringLiteral("select X.CODIGOCLIENTE, C.RAZAOSOCIALCLIENTE from (select distinct "
                                                    "CODIGOCLIENTE from (%1) Y) X left join CLIENTE C on "
                                                    "C.CODIGOCLIENTE = X.CODIGOCLIENTE")
                                         .arg(clientes),
                                     valores))
        FLookups.insert(QStringLiteral("CLIENTE|") + q.value(0).toString(), q.value(1));
}

void TTarvoOrigemContab::adicionarErroRateio(int cliente, const QString& nomeCliente, int servico,
                                             const QString& nomeServico, int codigo)
{
    // Used without a null test: carregarRateioServico checks the data set before calling. Names
    // are cut to 100 characters before they are stored.
    TnClientDataSet* ds = CdsErroRateio;
    ds->Append();
    ds->FieldByName(campos::TarvoOrigemContab::CodigoCliente)->SetValue(cliente);
    ds->FieldByName(campos::TarvoOrigemContab::NomeCliente)->SetValue(nomeCliente.left(100));
    ds->FieldByName(campos::TarvoOrigemContab::CodigoServico)->SetValue(servico);
    ds->FieldByName(campos::TarvoOrigemContab::NomeServico)->SetValue(nomeServico.left(100));
    ds->FieldByName(campos::TarvoOrigemContab::CodigoErroRateio)->SetValue(codigo);
    ds->Post();
}

// Leaves the contract's cost centres for this client and service in FCfgRateioCentroCusto, where
// the next adicionarLancamento with comRateio picks them up. Faults found go to CdsErroRateio and
// do not raise FErros, so the entry is still made and the run is not aborted by them.
void TTarvoOrigemContab::carregarRateioServico(int cliente, int servico, const QString& nomeCliente,
                                               const QString& nomeServico)
{
    FCfgRateioCentroCusto.clear();
    const TnListaRateio linhas = FRateioServicoNota.value({cliente, servico});
    bool semLinhas = false;
    // A missing apportionment gets its own error code, and semLinhas keeps its sum of 0 from being
    // reported a second time as a wrong percentage.
    if (CdsErroRateio && linhas.isEmpty()) {
        adicionarErroRateio(cliente, nomeCliente, servico, nomeServico, erRateioInexistente);
        semLinhas = true;
    }
    Decimal soma;
    for (const TnCfgRateioCentroCusto& l : linhas) {
        FCfgRateioCentroCusto.append(l);
        soma += l.PercentualCC;
    }
    // The comparison is exact: 60 and 40 pass, while three shares of 33.33 add up to 99.99 and are
    // reported. The shares are kept in the list either way.
    if (CdsErroRateio && !semLinhas && soma != Decimal(100))
        adicionarErroRateio(cliente, nomeCliente, servico, nomeServico, erRateioPercentual);
}

// Completes the shared Lancamento and adds it. Besides the arguments it reads FTipoContabiliza,
// FTipoLancamento, FInscrFederal and the document fields of the stage, which must already belong
// to the current document. Callers give one account and pass 0 for the other side.
void TTarvoOrigemContab::adicionarLancamento(const Decimal& valor, const QDate& data, const QString& complemento,
                                             int historico, qint64 debito, qint64 credito, bool comRateio)
{
    // Zero amounts end here, which lets callers pass fines, interest or taxes without testing them
    // first.
    if (valor.isZero()) return;
    // A reference to the member and not a new entry: what the caller put there before, such as
    // Multa and Juro of a receipt, is not touched here.
    TnLancamentoContab& l = Lancamento;
    l.CodigoEscrit = FParamCodigoEscrit;
    l.CodigoEmpresa = FEscritorio.CodigoEmpresa.toInt();
    l.CodigoEstab = FEscritorio.CodigoEstab.toInt();
    l.CodigoOrigem = QStringLiteral("FN");
    l.Indicador = 1;
    l.InscrFederal = FInscrFederal;
    l.Data = data;
    l.Historico = historico;
    l.Complemento = complemento;
    l.Valor = valor;
    l.ContaDebito = debito;
    l.ContaCredito = credito;
    l.TipoGeracao = FTipoContabiliza;
    l.Chave = FormatarData(data) + TDovraListDescricao::SiglaGerarContabilizacao(FTipoContabiliza);
    // Only the entry the list was filled for is apportioned.
    if (comRateio) l.Rateio = FCfgRateioCentroCusto;
    else l.Rateio.clear();
    // Only the identification of the running stage is written: document number, settlement code,
    // or series and number of the invoice.
    switch (FTipoContabiliza) {
    case gcContaReceber: l.NumeroDcto = FNumeroDcto; break;
    case gcRecebimento: l.CodigoCabecalho = FCodigoCabecalho; break;
    case gcFaturamento:
        l.SerieNS = FSerieNS;
        l.NumeroNS = FNumeroNS;
        break;
    default: break;
    }
    l.TipoLancamento = FTipoLancamento;
    // Tells on which side the client stands: an entry of type 1 with a credit account, as in
    // receipts, gives -1, and one with a debit account, as in billing and receivables, gives 1.
    // The other entries of the three stages have type 0 and get 0.
    l.LadoPessoa = (FTipoLancamento == 1 || FTipoLancamento == 2) ? (credito != 0 ? -1 : 1) : 0;
    Adicionar();
}

// ---- complement

QVariant TTarvoOrigemContab::lookup(const QString& tabela, const QString& campo, const QString& chave, const QVariant& valor)
{
    // The key holds table and value but not the field. That works because each table is asked here
    // for one field only; reading a second field of the same table would return the first one's
    // cached value unless the key were extended.
    const QString k = tabela + QLatin1Char('|') + valor.toString();
    const auto it = FLookups.constFind(k);
    if (it != FLookups.constEnd()) return *it;
    const QVariant v = PegarValorCampo(tabela, campo, TnCondicao(chave + QStringLiteral(" = ?"), {valor}));
    // A null result is stored too, so a code without a row is queried once per run.
    FLookups.insert(k, v);
    return v;
}

// Turns a history template into the text of an entry: macros are replaced first, then the fixed
// history text is put in front when FDestino is 1, and last a macro left over is cut out. For
// invoice 15, "NF [NUMNOT]." loses its last character and becomes "NF 15".
QString TTarvoOrigemContab::MontarComplemento(int historico, int servico, int cliente, int pessoa, const QString& modelo,
                                              const QString& numero, const QString& observacao,
                                              const QDate& dataGeracao, const QString& serie, const QDate& emissao)
{
    QString r = modelo;
    // The stored template ends with a character of its own; a template whose
    // last character closes a macro keeps it.
    if (!r.endsWith(QLatin1Char(']'))) r.chop(1);

    // Called where the macro was found.
    auto trocar = [&r](const char* macro, const QVariant& valor) {
        // A null value leaves the macro in the text for the removal at the end.
        if (valor.isNull()) return;
        r.replace(QLatin1String(macro), valor.toString(), Qt::CaseInsensitive);
    };
    if (r.contains(QLatin1String("[NUMNOT]"))) trocar("[NUMNOT]", numero);
    // The macro is looked for first so that the look-up, which may run a query, is made only for
    // templates that use it.
    if (r.contains(QLatin1String("[NOMSER]")))
        trocar("[NOMSER]", lookup(QStringLiteral("SERVICOESCRIT"), QStringLiteral("DESCRSERVICOESCRIT"),
                                  QStringLiteral("CODIGOSERVICOESCRIT"), servico));
    if (r.contains(QLatin1String("[NOMCLI]")))
        trocar("[NOMCLI]", lookup(QStringLiteral("CLIENTE"), QStringLiteral("RAZAOSOCIALCLIENTE"),
                                  QStringLiteral("CODIGOCLIENTE"), cliente));
    if (r.contains(QLatin1String("[NOMFOR]")))
        trocar("[NOMFOR]", lookup(QStringLiteral("PESSOA"), QStringLiteral("NOMEPESSOA"), QStringLiteral("CODIGOPESSOA"), pessoa));
    if (r.contains(QLatin1String("[OBSERV]"))) trocar("[OBSERV]", observacao);
    // [COMPET] takes the month of the generation date, for which the stages pass the current day,
    // whereas [DTEMISSAONF] takes the month of the invoice.
    if (r.contains(QLatin1String("[COMPET]"))) trocar("[COMPET]", mesAnoOrigem(dataGeracao));
    if (r.contains(QLatin1String("[DTEMISSAONF]"))) trocar("[DTEMISSAONF]", mesAnoOrigem(emissao));
    // Receivables and receipts pass an empty series and so skip this query. It does not go through
    // lookup because its key has three columns, so it runs again for each entry whose template has
    // the macro.
    if (r.contains(QLatin1String("[NUMNFS]")) && !serie.trimmed().isEmpty()) {
        const QVariant nfse = PegarValorCampo(
            QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("NFSENUMERO"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERONS = ? and SERIENS = ?"),
                       {FParamCodigoEscrit, numero.toInt(), serie}));
        if (!nfse.toString().trimmed().isEmpty()) trocar("[NUMNFS]", nfse);
    }

    if (FDestino == 1) {
        QString fixo = lookup(QStringLiteral("HISTORICOCTB"), QStringLiteral("DESCRHISTCTB"), QStringLiteral("CODIGOHISTCTB"),
                              historico)
                           .toString();
        // Just the part before the first bracket is used: "Recebimento [NOMCLI]" contributes
        // "Recebimento " with its blank, which then separates it from the complement.
        const int colchete = fixo.indexOf(QLatin1Char('['));
        if (colchete >= 0) fixo = fixo.left(colchete);
        r = fixo + r;
    }

    const int abre = r.indexOf(QLatin1Char('['));
    const int fecha = r.indexOf(QLatin1Char(']'));
    // Removes one stretch, from the first "[" to the first "]", both included. In "Nota [OBSERV]
    // 15" the brackets are at 5 and 12, so 12 - 5 + 1 = 8 characters go and both blanks stay. The
    // test before it skips a "]" that comes ahead of the "[".
    if (abre >= 0 && fecha >= abre) r.remove(abre, fecha - abre + 1);
    return r;
}

// ---- billing

void TTarvoOrigemContab::contabilizarFaturamento(int formaPgto)
{
    auto& con = nDMConexao();
    FTipoContabiliza = gcFaturamento;
    TnParamItem* pSerie = Parametros ? Parametros->FindParam(QStringLiteral("pSerieNS")) : nullptr;
    TnParamItem* pNumero = Parametros ? Parametros->FindParam(QStringLiteral("pNumeroNS")) : nullptr;
    const QString serieFiltro = pSerie ? pSerie->GetAsString().trimmed() : QString();
    const int numeroFiltro = pNumero ? pNumero->GetAsInteger() : 0;
    // The number filter counts only together with a series; a number given alone is ignored and
    // the whole period is processed.
    const bool umaNota = !serieFiltro.isEmpty();
    const QString selecao = selecaoNotas(umaNota);
    // Must follow the placeholder order of selecaoNotas. The same list serves the cost centre,
    // item and invoice queries and the client look-up, because they all embed that selection.
    QVariantList valores{FParamCodigoEscrit, formaPgto, QStringLiteral("0"), FDataInicial, FDataFinal, FParamCodigoEscrit};
    if (umaNota) valores << serieFiltro << numeroFiltro;

    // Contract cost centres of the pass's invoices.
    FRateioServicoNota.clear();
    {
        // The distinct is needed because the join repeats the contract rows for each invoice of
        // the client: with two invoices, shares of 50 and 50 would otherwise be read twice and add
        // up to 200.
        QSqlQuery q = con.Executar(
            QStringLiteral("select distinct SN.CODIGOCLIENTE as CodigoCliente, CC.CODIGOSERVICOESCRIT as CodigoServicoEscrit, "
                           "CC.CODIGOCENTROCUSTO as CodigoCentroCusto, CC.PERCENTUALCC as PercentualCC from SERVICONOTA SN "
                           "join SERVICOCONTRATOCUSTO CC on CC.CODIGOESCRIT = SN.CODIGOESCRIT and CC.CODIGOCLIENTE = SN.CODIGOCLIENTE ") +
                selecao + QStringLiteral("order by CodigoCliente, CodigoServicoEscrit, CodigoCentroCusto"),
            valores);
        TnMapperCfgRateioServicoNota m;
        m.Mapear(q.record());
        // In the range expression q is still the query; inside the body the same name is the row.
        for (const TLinha& q : lerLinhas(q))
            FRateioServicoNota[{q.value(m.CodigoCliente).toInt(), q.value(m.CodigoServicoEscrit).toInt()}].append(
                TnCfgRateioCentroCusto{q.value(m.CodigoServicoEscrit).toInt(), q.value(m.CodigoCentroCusto).toLongLong(),
                                       dinheiro(q.value(m.PercentualCC))});
    }

    // Items of the pass's invoices, by invoice.
    struct TItem {
        int Servico = 0;
        QString Descricao;
        int Tipo = 0;
        Decimal Valor;
    };
    // Keyed by series and number with a separator, so series 1 number 12 and series 11 number 2 do
    // not fall together. The invoice loop has to build the key in the same way.
    QHash<QString, QList<TItem>> itens;
    {
        QSqlQuery q = con.Executar(
            QStringLiteral("select n.SERIENS, n.NUMERONS, se.TIPOSERVICO, se.CODIGOSERVICOESCRIT, se.DESCRSERVICOESCRIT, "
                           "n.VALORTOTALSERVNOTAITEM from SERVICONOTA SN join SERVICONOTAITEM n on n.CODIGOESCRIT = SN.CODIGOESCRIT "
                           "and n.SERIENS = SN.SERIENS and n.NUMERONS = SN.NUMERONS join SERVICOESCRIT se on "
                           "se.CODIGOSERVICOESCRIT = n.CODIGOSERVICOESCRIT ") +
                selecao + QStringLiteral("order by n.SERIENS, n.NUMERONS, se.CODIGOSERVICOESCRIT, n.SEQSERVNOTAITEM"),
            valores);
        TnMapperServicoNotaItem m;
        m.Mapear(q.record());
        for (const TLinha& q : lerLinhas(q))
            itens[q.value(m.SERIENS).toString() + QLatin1Char('|') + q.value(m.NUMERONS).toString()].append(
                TItem{q.value(m.CODIGOSERVICOESCRIT).toInt(), q.value(m.DESCRSERVICOESCRIT).toString(),
                      q.value(m.TIPOSERVICO).toInt(), dinheiro(q.value(m.VALORTOTALSERVNOTAITEM))});
    }

    // The inner joins leave out invoices whose office has no DOVRACFGFINANCEIRO row or whose
    // client has no PESSOAFINANCEIRO row.
    QSqlQuery q = con.Executar(
        QStringLiteral("select SN.CODIGOESCRIT, SN.SERIENS, SN.NUMERONS, SN.CODIGOCLIENTE, PC.NOME as NomeCliente, PC.INSCFEDERAL, "
                       "SN.DATAEMISSAONS, SN.VISTAPRAZO, SN.CODIGOCAIXACONTA, SN.VALORLIQUIDO, SN.OBSERVNOTA, SN.VALORIRRF, "
                       "SN.VALORCSLL, SN.VALORPIS, SN.VALORCOFINS, SN.VALORINSS, SN.VALORISSRETIDO, CFG.UTILCENTROCUSTO, "
                       "CFG.INICIOUTILCENTROCUSTO from SERVICONOTA SN join DOVRACFGFINANCEIRO CFG on CFG.CODIGOESCRIT = SN.CODIGOESCRIT "
                       "join PESSOAFINANCEIRO PC on PC.CODIGOPESSOAFIN = SN.CODIGOCLIENTE ") +
            selecao + QStringLiteral("order by SN.SERIENS, SN.NUMERONS"),
        valores);
    TnMapperServicoNota m;
    m.Mapear(q.record());
    const std::vector<TLinha> notas = lerLinhas(q);
    lerClientes(QStringLiteral("select SN.CODIGOCLIENTE from SERVICONOTA SN ") + selecao, valores);
    // Read once, so that texts with [COMPET] agree even when the run passes midnight at the end of
    // a month.
    const QDate hoje = Date();
    // At most an entry per item and seven more per invoice (six taxes and
    // the receivable or cash side).
    {
        qsizetype maximo = qsizetype(notas.size()) * 7;
        for (const QList<TItem>& l : std::as_const(itens)) maximo += l.size();
        Lancamentos.Reservar(maximo);
    }
    iniciarEtapa(int(notas.size()), QStringLiteral("Contabilizando Faturamento"));
    for (const TLinha& q : notas) {
        avancarEtapa();
        // These three members are copied into the entries by adicionarLancamento, so they have to
        // be set before the first entry of the invoice.
        FInscrFederal = q.value(m.INSCFEDERAL).toString();
        FNumeroNS = q.value(m.NUMERONS).toInt();
        FSerieNS = q.value(m.SERIENS).toString();
        const QDate emissao = q.value(m.DATAEMISSAONS).toDate();
        const int cliente = q.value(m.CODIGOCLIENTE).toInt();
        const QString nomeCliente = q.value(m.NomeCliente).toString();
        const QString numero = QString::number(FNumeroNS);
        const QString observNota = q.value(m.OBSERVNOTA).toString();
        const QList<TItem> itensNota = itens.value(FSerieNS + QLatin1Char('|') + numero);

        // The items are checked in a loop of their own before an entry is made, so an invoice with
        // an unlinked service is left out whole instead of being posted in part. Each unlinked
        // item gives its message. Items of type -2 need no link because they make no entry.
        bool semVinculo = false;
        for (const TItem& i : itensNota) {
            if (i.Tipo == -2 || FServicoEscritCtb.contains(i.Servico)) continue;
            if (Mensagem) Mensagem->Add(ntMsgAviso, kSemVinculoServico.arg(FSerieNS + numero).arg(i.Servico));
            semVinculo = true;
        }
        if (semVinculo) continue;

        const QVariant inicioCC = q.value(m.INICIOUTILCENTROCUSTO);
        // Cost centres apply from the start date on, that day included; without a start date the
        // switch alone decides.
        const bool utilizaCC = q.value(m.UTILCENTROCUSTO).toString().trimmed() == QLatin1String("1") &&
                               (inicioCC.isNull() || emissao >= inicioCC.toDate());

        Decimal credito;
        for (const TItem& i : itensNota) {
            FTipoLancamento = 0;
            // Items of type -2 make no entry of their own; their sum is added to the net value
            // further down.
            if (i.Tipo == -2) {
                credito += i.Valor;
                continue;
            }
            // The check above guarantees the key for items of other types, so this operator[] does
            // not insert an empty pair.
            const auto& ctb = FServicoEscritCtb[i.Servico];
            const TTabela* t = tabela(formaPgto == 1 ? ctb.first : ctb.second);
            if (!t) continue;
            const QString textoCompl = MontarComplemento(t->Historico, i.Servico, cliente, 0, t->Complemento, numero,
                                                    QStringLiteral(" "), hoje, FSerieNS, emissao);
            // Has to come before adicionarLancamento, which copies the list filled here; otherwise
            // the entry would carry the shares of the item before.
            if (utilizaCC) carregarRateioServico(cliente, i.Servico, nomeCliente, i.Descricao);
            // Types from 1 up are credited to the service's account; the remaining types, such as
            // 0, are debited.
            if (i.Tipo >= 1) adicionarLancamento(i.Valor, emissao, textoCompl, t->Historico, 0, t->Conta, utilizaCC);
            else adicionarLancamento(i.Valor, emissao, textoCompl, t->Historico, t->Conta, 0, utilizaCC);
        }

        const std::pair<int, const QVariant*> impostos[] = {
            {m.VALORIRRF, &FEscritorio.TabIRRF},   {m.VALORCSLL, &FEscritorio.TabCSLL}, {m.VALORPIS, &FEscritorio.TabPIS},
            {m.VALORCOFINS, &FEscritorio.TabCOFINS}, {m.VALORINSS, &FEscritorio.TabINSS},
            {m.VALORISSRETIDO, &FEscritorio.TabISSRetido}};
        // Each withheld tax is debited to the account of its own table. A tax with a null value or
        // no table in the office settings is left out, and a zero one is dropped in
        // adicionarLancamento.
        for (const auto& [coluna, tab] : impostos) {
            const QVariant valor = q.value(coluna);
            const TTabela* t = tabela(*tab);
            if (valor.isNull() || !t) continue;
            FTipoLancamento = 0;
            const QString textoCompl = MontarComplemento(t->Historico, 0, cliente, 0, t->Complemento, numero, observNota, hoje,
                                                    FSerieNS, emissao);
            adicionarLancamento(dinheiro(valor), emissao, textoCompl, t->Historico, t->Conta, 0);
        }

        // The type -2 items are put back on top of the net value: a net value of 90 with such
        // items of 10 gives a debit of 100.
        const Decimal debito = dinheiro(q.value(m.VALORLIQUIDO)) + credito;
        if (formaPgto == 1) {
            const QVariant caixa = q.value(m.CODIGOCAIXACONTA);
            // A null cash account is sent to the "not found" case explicitly, since toInt would
            // turn it into account 0.
            const auto cc = caixa.isNull() ? FTabelaCtbFinCaixaConta.constEnd() : FTabelaCtbFinCaixaConta.constFind(caixa.toInt());
            const TTabela* t = cc == FTabelaCtbFinCaixaConta.constEnd() ? nullptr : tabela(*cc);
            if (t) {
                FTipoLancamento = 0;
                const QString textoCompl = MontarComplemento(t->Historico, 0, cliente, 0, t->Complemento, numero, observNota,
                                                        hoje, FSerieNS, emissao);
                adicionarLancamento(debito, emissao, textoCompl, t->Historico, t->Conta, 0);
            }
        } else if (contaCliente(cliente)) {
            // Type 1 marks the entry as the client's and must be set before the call.
            // FContaContabil was filled by the contaCliente call in the condition.
            FTipoLancamento = 1;
            const QString textoCompl = MontarComplemento(FEscritorio.HistCliente, 0, cliente, 0, FEscritorio.ComplCliente, numero,
                                                    observNota, hoje, FSerieNS, emissao);
            adicionarLancamento(debito, emissao, textoCompl, FEscritorio.HistCliente, FContaContabil, 0);
            FTipoLancamento = 0;
        }
    }
    FRateioServicoNota.clear();
}

// ---- receivables

void TTarvoOrigemContab::contabilizarContasReceber()
{
    FTipoContabiliza = gcContaReceber;
    // Receivables that carry an invoice's series and number are left out here, and so are
    // documents that already have a row in CONTARECEBERCTB.
    QString sql = QStringLiteral(
        "select CR.CODIGOCLIENTE, PC.INSCFEDERAL, CR.DATAEMISSAOCR, CR.VALORCR, CR.CODIGOCAIXAPLANO, CR.NUMERODCTOCR, "
        "CR.OBSERVCR from CONTARECEBER CR join PESSOAFINANCEIRO PC on PC.CODIGOPESSOAFIN = CR.CODIGOCLIENTE "
        "where CR.CODIGOESCRIT = ? and CR.DATAEMISSAOCR between ? and ? and CR.SERIENS is null and CR.NUMERONS is null "
        "and not exists(select CT.CODIGOESCRIT from CONTARECEBERCTB CT where CT.CODIGOESCRIT = ? "
        "and CT.NUMERODCTOCR = CR.NUMERODCTOCR) ");
    QVariantList valores{FParamCodigoEscrit, FDataInicial, FDataFinal, FParamCodigoEscrit};
    // FNumeroDcto is the filter from the parameters at this point, but the loop below overwrites
    // it with each document's number for adicionarLancamento. The filter must therefore be bound
    // before the loop.
    const QString documento = FNumeroDcto;
    if (!documento.isEmpty()) {
        sql += QStringLiteral("and CR.NUMERODCTOCR = ? ");
        valores << documento;
    }
    QSqlQuery q = nDMConexao().Executar(sql + QStringLiteral("order by CR.NUMERODCTOCR"), valores);
    TnMapperContaReceber m;
    m.Mapear(q.record());
    const std::vector<TLinha> contas = lerLinhas(q);
    // The client select reuses the query text from its "from" on, so the wording searched for must
    // match the text above exactly. sql has no "order by" at this point, as that is appended only
    // in the call that runs it.
    lerClientes(QStringLiteral("select CR.CODIGOCLIENTE ") + sql.mid(sql.indexOf(QLatin1String("from CONTARECEBER CR"))), valores);
    const QDate hoje = Date();
    for (const TLinha& q : contas) {
        FNumeroDcto = q.value(m.NUMERODCTOCR).toString();
        const QVariant plano = q.value(m.CODIGOCAIXAPLANO);
        // A null plan account and one without a link are handled alike: the document gets a
        // message and neither of its two entries.
        const auto vinculo = plano.isNull() ? FTabelaCtbFinCaixaPlano.constEnd() : FTabelaCtbFinCaixaPlano.constFind(plano.toInt());
        if (vinculo == FTabelaCtbFinCaixaPlano.constEnd()) {
            if (Mensagem) Mensagem->Add(ntMsgAviso, kSemVinculoPlano.arg(FNumeroDcto));
            continue;
        }
        FInscrFederal = q.value(m.INSCFEDERAL).toString();
        FCfgRateioCentroCusto.clear();
        // An account without cost centres yields an empty list, and the entry then has no
        // apportionment.
        if (plano.toInt() != 0) FCfgRateioCentroCusto = FContaCC.value(plano.toInt());

        const int cliente = q.value(m.CODIGOCLIENTE).toInt();
        const QDate emissao = q.value(m.DATAEMISSAOCR).toDate();
        const Decimal valor = dinheiro(q.value(m.VALORCR));
        const QString observ = q.value(m.OBSERVCR).toString();
        // The client is debited when it has an account. The credit below is made whether or not
        // this entry was.
        if (contaCliente(cliente)) {
            FTipoLancamento = 1;
            const QString textoCompl = MontarComplemento(FEscritorio.HistCliente, 0, cliente, 0, FEscritorio.ComplCliente,
                                                    FNumeroDcto, observ, hoje, QString(), QDate());
            adicionarLancamento(valor, emissao, textoCompl, FEscritorio.HistCliente, FContaContabil, 0);
        }
        // The registration belongs to the client's entry alone, so it is emptied before the entry
        // of the plan account is built.
        FInscrFederal.clear();
        FTipoLancamento = 0;
        if (const TTabela* t = tabela(*vinculo)) {
            const QString textoCompl = MontarComplemento(t->Historico, 0, cliente, 0, t->Complemento, FNumeroDcto, observ, hoje,
                                                    QString(), QDate());
            adicionarLancamento(valor, emissao, textoCompl, t->Historico, 0, t->Conta, true);
        }
    }
    FCfgRateioCentroCusto.clear();
}

// ---- receipts

void TTarvoOrigemContab::contabilizarRecebimentos()
{
    FTipoContabiliza = gcRecebimento;
    // The join with DOVRAACERTOCXFINCR supplies the settlement code and leaves out receipts that
    // have none.
    QString sql = QStringLiteral(
        "select distinct RE.NUMERODCTOCR, RE.DATARCTOCR, RE.VALORRCTOCR, RE.MULTARCTOCR, RE.JURORCTOCR, RE.DESCONTORCTOCR, "
        "RE.VALORTARIFA, RE.OBSERVRCTO, RE.CODIGOCAIXAPLANOTARIFA, RE.CODIGOCAIXACONTA, RE.CODIGOCAIXAPLANOCR, "
        "RE.CODIGOCAIXAPLANOCRMULTA, RE.CODIGOCAIXAPLANOCRJURO, RE.CODIGOCAIXAPLANOCRDCTO, RC.CODIGOCLIENTE, PC.INSCFEDERAL, "
        "AC.CODIGOACERTO as CodigoAcerto from CONTARECEBIDA RE join CONTARECEBER RC on RC.CODIGOESCRIT = RE.CODIGOESCRIT "
        "and RC.NUMERODCTOCR = RE.NUMERODCTOCR join PESSOAFINANCEIRO PC on PC.CODIGOPESSOAFIN = RC.CODIGOCLIENTE "
        "join DOVRAACERTOCXFINCR AC on AC.CODIGOESCRIT = RE.CODIGOESCRIT and AC.NUMERODCTOCR = RE.NUMERODCTOCR "
        "and AC.SEQCR = RE.SEQCR where RE.CODIGOESCRIT = ? and RE.DATARCTOCR between ? and ? ");
    QVariantList valores{FParamCodigoEscrit, FDataInicial, FDataFinal};
    // Skipping settlements already in DOVRAACERTOCTB is optional here, unlike in the other two
    // stages, where the matching test is fixed in the query.
    if (FValidarJaExiste) {
        sql += QStringLiteral("and not exists(select CT.CODIGOESCRIT from DOVRAACERTOCTB CT where CT.CODIGOESCRIT = ? "
                              "and CT.CODIGOACERTO = AC.CODIGOACERTO) ");
        valores << FParamCodigoEscrit;
    }
    // Still the filter from the parameters at this point; the loop overwrites the member with the
    // settlement code of each receipt.
    if (FCodigoCabecalho > 0) {
        sql += QStringLiteral("and AC.CODIGOACERTO = ? ");
        valores << FCodigoCabecalho;
    }
    QSqlQuery q = nDMConexao().Executar(sql + QStringLiteral("order by CodigoAcerto, RE.NUMERODCTOCR, RE.DATARCTOCR"), valores);
    TnMapperContaRecebida m;
    m.Mapear(q.record());
    const std::vector<TLinha> recebimentos = lerLinhas(q);
    lerClientes(QStringLiteral("select RC.CODIGOCLIENTE ") + sql.mid(sql.indexOf(QLatin1String("from CONTARECEBIDA RE"))), valores);
    const QDate hoje = Date();
    iniciarEtapa(int(recebimentos.size()), QStringLiteral("Contabilizando Contas Recebidas"));
    for (const TLinha& q : recebimentos) {
        avancarEtapa();
        FCodigoCabecalho = q.value(m.CodigoAcerto).toInt();
        const Decimal valor = dinheiro(q.value(m.VALORRCTOCR));
        const Decimal multa = dinheiro(q.value(m.MULTARCTOCR));
        const Decimal juro = dinheiro(q.value(m.JURORCTOCR));
        const Decimal desconto = dinheiro(q.value(m.DESCONTORCTOCR));
        const Decimal tarifa = dinheiro(q.value(m.VALORTARIFA));
        const QVariant caixa = q.value(m.CODIGOCAIXACONTA);
        const auto cc = caixa.isNull() ? FTabelaCtbFinCaixaConta.constEnd() : FTabelaCtbFinCaixaConta.constFind(caixa.toInt());
        const bool temCaixa = cc != FTabelaCtbFinCaixaConta.constEnd();
        // A receipt without a linked cash account is refused unless it is a pure discount: value 0
        // with discount 50 needs no cash entry and goes on, while value 30 with discount 50 is
        // skipped with a message.
        if (!temCaixa && !(desconto.sign() > 0 && valor.isZero())) {
            if (Mensagem) Mensagem->Add(ntMsgAviso, kSemVinculoCaixa.arg(FCodigoCabecalho));
            continue;
        }
        FNumeroDcto = q.value(m.NUMERODCTOCR).toString();
        // Set once per receipt on the shared entry, before the first call to adicionarLancamento,
        // which does not write these four fields.
        Lancamento.Multa = multa;
        Lancamento.Juro = juro;
        Lancamento.Desconto = desconto;
        Lancamento.Tarifa = tarifa;
        FTipoLancamento = 0;
        const int cliente = q.value(m.CODIGOCLIENTE).toInt();
        const QDate data = q.value(m.DATARCTOCR).toDate();
        const QString observ = q.value(m.OBSERVRCTO).toString();

        // Every entry of the receipt carries the client's registration when
        // its client entry is built, none otherwise.
        const bool comCliente = contaCliente(cliente);
        FInscrFederal = comCliente ? q.value(m.INSCFEDERAL).toString() : QString();

        // Builds the entry for one part of the receipt on the account of its own plan column. It
        // returns without a message when the column is null, the plan account has no link or the
        // link has no table; a zero amount is dropped in adicionarLancamento.
        auto contaPlano = [&](int coluna, const Decimal& v, bool aDebito, const QString& observacao) {
            const QVariant plano = q.value(coluna);
            if (plano.isNull()) return;
            const auto vinculo = FTabelaCtbFinCaixaPlano.constFind(plano.toInt());
            if (vinculo == FTabelaCtbFinCaixaPlano.constEnd()) return;
            const TTabela* t = tabela(*vinculo);
            if (!t) return;
            const QString textoCompl = MontarComplemento(t->Historico, 0, cliente, 0, t->Complemento, FNumeroDcto, observacao,
                                                    hoje, QString(), QDate());
            adicionarLancamento(v, data, textoCompl, t->Historico, aDebito ? t->Conta : 0, aDebito ? 0 : t->Conta);
        };
        // Tariff and discount are debited, fine and interest credited. The discount passes the
        // document number where the others pass the receipt's remark, so [OBSERV] shows the number
        // there.
        contaPlano(m.CODIGOCAIXAPLANOTARIFA, tarifa, true, observ);
        contaPlano(m.CODIGOCAIXAPLANOCRMULTA, multa, false, observ);
        contaPlano(m.CODIGOCAIXAPLANOCRJURO, juro, false, observ);
        contaPlano(m.CODIGOCAIXAPLANOCRDCTO, desconto, true, FNumeroDcto);

        if (comCliente) {
            FTipoLancamento = 1;
            const QString textoCompl = MontarComplemento(FEscritorio.HistClienteReceb, 0, cliente, 0, FEscritorio.ComplClienteReceb,
                                                    FNumeroDcto, observ, hoje, QString(), QDate());
            // The client is credited with the debt that was settled, discount included: 90
            // received with a discount of 10 clears 100.
            adicionarLancamento(valor + desconto, data, textoCompl, FEscritorio.HistClienteReceb, 0, FContaContabil);
            FTipoLancamento = 0;
        }

        // With value 90, interest 2, fine 3 and tariff 1 the cash side is 94. With a discount of
        // 10 the debits are 94 + 1 + 10 = 105 and the credits 100 + 2 + 3 = 105, so the sides
        // agree when every account is linked.
        Decimal caixaValor = valor + juro + multa - tarifa;
        const TTabela* t = temCaixa ? tabela(*cc) : nullptr;
        if (t) {
            const QString textoCompl = MontarComplemento(t->Historico, 0, cliente, 0, t->Complemento, FNumeroDcto, observ, hoje,
                                                    QString(), QDate());
            // A tariff larger than the rest turns the side around: value 5 with tariff 8 gives -3,
            // posted as a credit of 3 to the cash account, so the amount stays positive.
            if (caixaValor.sign() < 0) adicionarLancamento(caixaValor.abs(), data, textoCompl, t->Historico, 0, t->Conta);
            else adicionarLancamento(caixaValor, data, textoCompl, t->Historico, t->Conta, 0);
        }
    }
}
