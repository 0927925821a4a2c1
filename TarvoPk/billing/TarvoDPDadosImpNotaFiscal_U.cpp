/*
 * Supplies the datasets an invoice report prints from, and Executar chooses among three kinds of
 * run by the parameters. One sums what was received on a single invoice, one works out a client's
 * earlier balance in total and by invoice, and the normal one opens office, invoices, taxes and
 * items. The normal run has a fixed order, because the taxes are chosen from the companies found
 * in the open invoices. Its query datasets stay open between runs and are refreshed when their SQL
 * is unchanged, while the balance and receipt lists are filled in memory.
 */
#include "TarvoDPDadosImpNotaFiscal_U.h"
#include "report/nrwReport.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "campos/CLIENTE.h"
#include <QSet>
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TTarvoDPDadosImpNotaFiscal);

namespace {

// A whole number of the panel; `padrao` when blank or not a number.
int inteiroOu(TnDMPowerParam& dm, const char* nome, int padrao)
{
    bool ok = false;
    const int v = dm.Param(QString::fromLatin1(nome)).GetAsString().trimmed().toInt(&ok);
    return ok ? v : padrao;
}

QString textoParam(TnDMPowerParam& dm, const char* nome) { return dm.Param(QString::fromLatin1(nome)).GetAsString().trimmed(); }

// A date of the panel: invalid when blank; a text that is no date stops the
// run naming the field when `obrigatoriaValida`.
QDate dataParam(TnDMPowerParam& dm, const char* nome, const QString& caption, bool recusarInvalida)
{
    TnParamItem& p = dm.Param(QString::fromLatin1(nome));
    // Blank is accepted even when bad text is refused: the check concerns text that cannot be read
    // as a date, not a missing one.
    if (p.IsNull()) return QDate();
    const QDate d = p.GetAsDate();
    if (!d.isValid() && recusarInvalida)
        throw EnParam(QString::fromLatin1(nome), QStringLiteral("%1: '%2' não é uma data válida.").arg(caption, p.GetAsString()));
    return d;
}

// Opens a read-only query dataset, or refreshes it when it is open on the
// same text: the queries are kept across runs, and rebuilt only when their
// text changes.
void abrirOuAtualizar(TnClientDataSet& ds, const QString& sql, const QVariantMap& params, const QVariantList& valores = {})
{
    // Values are set before the test below, so a refresh on the same text already runs with those
    // of the new selection.
    ds.Params = params;
    ds.ValoresCondicaoExtra = valores;
    if (ds.Active() && ds.CommandText == sql) {
        ds.Refresh();
        return;
    }
    ds.Close();
    ds.CommandText = sql;
    ds.Open();
}

// The name given here is the one FindDataSet answers to, in lower case there, so the two places
// change together.
std::unique_ptr<TnClientDataSet> novoDataSet(const char* nome)
{
    auto ds = std::make_unique<TnClientDataSet>();
    ds->Name = QString::fromLatin1(nome);
    ds->LogChanges = false;
    return ds;
}

// A SQL sum over no rows is null, and counts as 0 here.
Decimal dinheiro(const QVariant& v, const QString& nome) { return v.isNull() ? Decimal() : Decimal::fromVariant(v, 2, nome); }

// The money sum of a one-row query (none: 0).
Decimal somaDinheiro(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    return q.next() ? dinheiro(q.value(0), QStringLiteral("VALORCR")) : Decimal();
}

} // namespace

TTarvoDPDadosImpNotaFiscal::TTarvoDPDadosImpNotaFiscal() = default;

TTarvoDPDadosImpNotaFiscal::~TTarvoDPDadosImpNotaFiscal() = default;

void TTarvoDPDadosImpNotaFiscal::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_escrit = novoDataSet("sdsDadosEscrit");
    m_servico = novoDataSet("cdsServico");
    m_itens = novoDataSet("cdsItemsNota");
    m_imposto = novoDataSet("cdsImposto");
    // The sum of the tax values is a money amount on both engines.
    m_imposto->AddField(campos::TarvoDPDadosImpNotaFiscal::ValorImposto, TnFieldType::Decimal, 2, 18);
    // This and the next two lists have their fields declared in full, because code fills them
    // rather than a query.
    m_saldo = novoDataSet("cdsSaldoAnterior");
    m_saldo->AddField(campos::TarvoDPDadosImpNotaFiscal::SaldoAnterior, TnFieldType::Decimal, 2, 18);
    m_saldoPorNota = novoDataSet("cdsSaldoAnteriorPorNota");
    m_saldoPorNota->AddField(campos::TarvoDPDadosImpNotaFiscal::SerieNS, TnFieldType::String, 4);
    m_saldoPorNota->AddField(campos::TarvoDPDadosImpNotaFiscal::NumeroNS, TnFieldType::Integer);
    m_saldoPorNota->AddField(campos::TarvoDPDadosImpNotaFiscal::DataEmissao, TnFieldType::Date);
    m_saldoPorNota->AddField(campos::TarvoDPDadosImpNotaFiscal::Valor, TnFieldType::Decimal, 2, 18);
    m_saldoPorNota->AddField(campos::TarvoDPDadosImpNotaFiscal::CodigoCaixaConta, TnFieldType::Integer);
    m_recParcial = novoDataSet("cdsRecParcial");
    m_recParcial->AddField(campos::TarvoDPDadosImpNotaFiscal::valor, TnFieldType::Decimal, 2, 18);
}

void TTarvoDPDadosImpNotaFiscal::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // Forgetting the last client filter makes abrirServico close and reopen the invoices on the
    // next run that names clients.
    FCodigoClienteInclAnterior.clear();
}

// Services, items and taxes answer to two names each, both leading to the same dataset. The
// comparison is made in lower case, so the names below must be written that way.
TnClientDataSet* TTarvoDPDadosImpNotaFiscal::FindDataSet(const QString& nome)
{
    const QString n = nome.toLower();
    if (n == u"sdsdadosescrit") return m_escrit.get();
    if (n == u"cdsservico" || n == u"nsqldatasetservico") return m_servico.get();
    if (n == u"cdsitemsnota" || n == u"sdsitemsnota") return m_itens.get();
    if (n == u"cdsimposto" || n == u"sdsimposto") return m_imposto.get();
    if (n == u"cdssaldoanterior") return m_saldo.get();
    if (n == u"cdssaldoanteriorpornota") return m_saldoPorNota.get();
    if (n == u"cdsrecparcial") return m_recParcial.get();
    return nullptr;
}

// The first complete criterion wins. Series "A" with notes 10 to 20 selects that range even if an
// issue date is filled in; with the final note at 0 the range is incomplete and the issue date
// decides.
TTarvoDPDadosImpNotaFiscal::TnModoSelecao TTarvoDPDadosImpNotaFiscal::modo() const
{
    if (!FSerie.isEmpty() && FNotaInicial != 0 && FNotaFinal != 0) return TnModoSelecao::Faixa;
    if (FDataEmissao.isValid()) return TnModoSelecao::Emissao;
    if (FSomenteNaoImpressas) return TnModoSelecao::NaoImpressas;
    return TnModoSelecao::Nenhum;
}

QVariantMap TTarvoDPDadosImpNotaFiscal::parametrosSelecao() const
{
    // One map serves the office, invoice, tax and item queries. The series goes in twice because
    // the invoice query calls it pSerie and the item query pSerieNs. A new placeholder in one of
    // those texts needs its entry here.
    return {{QStringLiteral("pCodigoEscrit"), FCodigoEscrit},     {QStringLiteral("pSerie"), FSerie},
            {QStringLiteral("pSerieNs"), FSerie},                 {QStringLiteral("pNotaInicial"), FNotaInicial},
            {QStringLiteral("pNotaFinal"), FNotaFinal},           {QStringLiteral("pDataEmissao"), FDataEmissao},
            {QStringLiteral("pDataIniImpressa"), FDataIniImpressa}, {QStringLiteral("pDataFinImpressa"), FDataFinImpressa},
            {QStringLiteral("pDataInicial"), FDataInicial},       {QStringLiteral("pDataFinal"), FDataFinal}};
}

// Values for the balance and receipt sums; each calculation picks from this map just the names its
// SQL contains.
QVariantMap TTarvoDPDadosImpNotaFiscal::parametrosCliente() const
{
    return {{QStringLiteral("pCodigoEscrit"), FCodigoEscrit},
            {QStringLiteral("pCodigoCliente"), FCodigoClienteSaldoAnt},
            {QStringLiteral("pDataVcto"), FDataSaldoAnterior},
            {QStringLiteral("pSerieNs"), FSerieNSParcial},
            {QStringLiteral("pNumeroNs"), FNumeroNSParcial}};
}

void TTarvoDPDadosImpNotaFiscal::avancarProgressoRelatorio()
{
    ++m_passo;
    // Without a report the step is counted and nothing is shown. A true answer from the report is
    // kept as a request to cancel.
    if (m_report && m_report->CSLShowProgress(m_passo, 4)) FCancelar = true;
}

QString TTarvoDPDadosImpNotaFiscal::GerarDadosEscritorio() const
{
    // Street type and municipality as left joins: an establishment without
    // them still gives its row.
    return QStringLiteral(
        "select ESC.CODIGOEMPRESA, ESC.CODIGOESTAB, EST.NOMEESTAB, TL.DESCRTIPOLOGRAD, EST.ENDERECOESTAB, EST.NUMENDERESTAB, "
        "EST.COMPLENDERESTAB, EST.BAIRROENDERESTAB, EST.CEPENDERESTAB, EST.SIGLAESTADO, MU.NOMEMUNIC, EST.INSCRMUNIC, "
        "EST.INSCRFEDERAL "
        "from ESCRITORIO ESC "
        "left join ESTAB EST on ESC.CODIGOEMPRESA = EST.CODIGOEMPRESA and ESC.CODIGOESTAB = EST.CODIGOESTAB "
        "left join TIPOLOGRADOURO TL on TL.CODIGOTIPOLOGRAD = EST.CODIGOTIPOLOGRAD "
        "left join MUNICIPIO MU on EST.CODIGOMUNIC = MU.CODIGOMUNIC and EST.SIGLAESTADO = MU.SIGLAESTADO "
        "where ESC.CODIGOESCRIT = :pCodigoEscrit order by 1");
}

QString TTarvoDPDadosImpNotaFiscal::GerarDadosServico(const QString& filtro) const
{
    // The subquery ties the invoice to its earliest due date: with instalments due in 30, 60 and
    // 90 days, the one of 30 is shown and the invoice is not repeated for the others. The plain
    // joins are conditions too: an invoice whose client has no SERVICOCONTRATO row for the office
    // is not returned, while missing complement, receivable, person or municipality just leaves
    // blanks.
    QString sql = QStringLiteral(
        "select sn.CODIGOESCRIT, sn.SERIENS, sn.NUMERONS, sn.DATAEMISSAONS, sn.DATABASENS, sn.VISTAPRAZO, sn.BASEIRRF, "
        "sn.BASECSLL, sn.BASEPIS, sn.BASECOFINS, sn.BASEISS, sn.BASEINSS, sn.VALORIRRF, sn.VALORCSLL, sn.VALORPIS, "
        "sn.VALORCOFINS, sn.VALORISS, sn.VALORINSS, sn.VALORLIQUIDO, sn.VALORBRUTO, sn.PERIODONOTA, cr.CODIGOCAIXACONTA, "
        "sn.VALORSERVICO, sn.VALORBONIF, sn.OBSERVNOTA, cl.RAZAOSOCIALCLIENTE, cl.EMAILCLIENTE, cl.LOGRADCLIENTE, "
        "cl.ENDERECOCLIENTE, cl.COMPLENDERCLIENTE, cl.NUMENDERCLIENTE, cl.BAIRROENDERCLIENTE, cl.SIGLAESTADO, cl.CODIGOMUNIC, "
        "cl.DDDFONECLIENTE, cl.NUMEROFONECLIENTE, cl.CEPENDERCLIENTE, cl.INSCRESTAD, cl.TIPOINSCR, cl.INSCRFEDERAL, "
        "cr.NUMERODCTOCR, cr.DATAVCTOCR, sn.ALIQISS, mu.NOMEMUNIC, sn.CODIGOCLIENTE, sn.BASEISSRETIDO, sn.VALORISSRETIDO, "
        "sn.ALIQISSRETIDO, cl.CODIGOEMPRESA, cl.CODIGOESTAB, cl.CODIGOCLIENTE, cc.DESCRCAIXACONTA, cc.TAXAMULTACONTA, "
        "cc.TAXAJUROCONTA, sc.CODIGOCAIXACONTA CAIXACONTAJUROMULTA, sc.OBSERVBAIXACLIENTE, sn.ALIQIRRF, sn.ALIQCSLL, "
        "sn.ALIQPIS, sn.ALIQCOFINS, sn.ALIQINSS, sn.CODIGOCAIXACONTA CODIGOCAIXACONTASN, cl.NOMEFANTASIACLIENTE, "
        "municPrest.NOMEMUNIC LOCALMUNICPRESTACAO, cl.SITUACAOCLIENTE, cfg.NUMEROCADMOBCONTRIB, snc.NFSENUMERO, "
        "snc.NFSECODIGOVERIF, snc.NATUREZAOPERACAO NATUREZAOPERACAOCOMPLEM, "
        "snc.REGIMEESPECIALTRIBUTACAO REGIMEESPECIALTRIBUTACAOCOMPLEM, snc.SITUACAOTRIBUTARIAIPM SITUACAOTRIBUTARIAIPMCOMPLEM, "
        "snc.CODIGOTRIBMUNICSERVICO CODIGOTRIBMUNICSERVICOCOMPLEM, PES.INSCRMUNIC, cfg.SITUACAOTRIBUTARIAIPM, "
        "cfg.REGIMEESPECIALTRIBUTACAO, cfg.NATUREZAOPERACAO "
        "from SERVICONOTA sn "
        "join CFGESCRITORIO cfg on sn.CODIGOESCRIT = cfg.CODIGOESCRIT "
        "join SERVICOCONTRATO sc on sn.CODIGOESCRIT = sc.CODIGOESCRIT and sn.CODIGOCLIENTE = sc.CODIGOCLIENTE "
        "join CAIXACONTA cc on sc.CODIGOCAIXACONTA = cc.CODIGOCAIXACONTA "
        "join CLIENTE cl on sn.CODIGOCLIENTE = cl.CODIGOCLIENTE "
        "left join SERVICONOTACOMPLEM snc on sn.CODIGOESCRIT = snc.CODIGOESCRIT and sn.SERIENS = snc.SERIENS "
        "and sn.NUMERONS = snc.NUMERONS "
        "left join MUNICIPIO municPrest on snc.SIGLAESTADOLOCALPREST = municPrest.SIGLAESTADO "
        "and snc.CODIGOMUNICLOCALPREST = municPrest.CODIGOMUNIC "
        "left join CONTARECEBER cr on sn.CODIGOESCRIT = cr.CODIGOESCRIT and sn.SERIENS = cr.SERIENS "
        "and sn.NUMERONS = cr.NUMERONS and cr.DATAVCTOCR = (select min(cr1.DATAVCTOCR) from CONTARECEBER cr1 "
        "where cr1.CODIGOESCRIT = sn.CODIGOESCRIT and cr1.SERIENS = sn.SERIENS and cr1.NUMERONS = sn.NUMERONS) "
        "left join PESSOA PES on PES.CODIGOPESSOA = cl.CODIGOPESSOA "
        "left join MUNICIPIO mu on cl.SIGLAESTADO = mu.SIGLAESTADO and cl.CODIGOMUNIC = mu.CODIGOMUNIC "
        "where sn.CODIGOESCRIT = :pCodigoEscrit ");
    // The client condition comes without its own "and"; an empty one adds nothing and keeps the
    // clients unrestricted.
    if (!filtro.isEmpty()) sql += QStringLiteral("and ") + filtro + u' ';
    // "0" leaves out cancelled invoices. "1" also admits cancelled ones, but just those without a
    // complement row. Another value adds no condition on cancellation.
    if (FExibirCancelada == u"0")
        sql += QStringLiteral("and sn.CANCELADANS = '0' ");
    else if (FExibirCancelada == u"1")
        sql += QStringLiteral("and ((sn.CANCELADANS = '0') or (sn.CANCELADANS = '1' and snc.CODIGOESCRIT is null)) ");
    switch (modo()) {
    case TnModoSelecao::Faixa:
        sql += QStringLiteral("and sn.SERIENS = :pSerie and sn.NUMERONS between :pNotaInicial and :pNotaFinal ");
        break;
    case TnModoSelecao::Emissao: sql += QStringLiteral("and sn.DATAEMISSAONS = :pDataEmissao "); break;
    case TnModoSelecao::NaoImpressas:
        sql += QStringLiteral("and sn.IMPRESSANS = '0' and sn.DATAEMISSAONS between :pDataIniImpressa and :pDataFinImpressa ");
        break;
    // With no criterion the invoices are limited by the office and, where given, by the client
    // filter and the cancellation rule.
    case TnModoSelecao::Nenhum: break;
    }
    // The items are sorted by the same three columns first, so both lists run through the invoices
    // in the same order.
    sql += QStringLiteral("order by sn.CODIGOESCRIT, sn.SERIENS, sn.NUMERONS");
    return sql;
}

QString TTarvoDPDadosImpNotaFiscal::GerarDadosImposto(const QString& condicaoEmpresas) const
{
    // Each tax once: its payments are not joined (a join would count a tax
    // once per payment).
    QString sql = QStringLiteral(
        "select IC.CHAVECONTROLEIMPOSTO, IC.CODIGOIMPOSTO, IC.CODIGOEMPRESA, IC.CODIGOESTAB, I.DESCRIMPOSTO, "
        "IC.DATAINICIALAPURACAO, IC.DATAFINALAPURACAO, IC.DATAVCTOIMPOSTO, cast(0 as smallint) as IMPRIMIU, "
        "sum(IC.VALORIMPOSTO) VALORIMPOSTO "
        "from IMPOSTOCONTROLE IC "
        "join IMPOSTO I on IC.CODIGOIMPOSTO = I.CODIGOIMPOSTO and IC.VARIACAOIMPOSTO = I.VARIACAOIMPOSTO "
        "where IC.STATUSIMPOSTO in (1, 2) and ");
    // The text above ends in "and", so the condition must not be empty; abrirImposto passes "1 =
    // 0" when there is no company.
    sql += condicaoEmpresas + u' ';
    // The due-date period applies to option 1. Option 2 takes the taxes of status 1 and 2 whatever
    // their due date.
    if (FListarImpostos == 1) sql += QStringLiteral("and IC.DATAVCTOIMPOSTO between :pDataInicial and :pDataFinal ");
    sql += QStringLiteral(
        "group by IC.CHAVECONTROLEIMPOSTO, IC.CODIGOEMPRESA, IC.CODIGOESTAB, IC.CODIGOIMPOSTO, I.DESCRIMPOSTO, "
        "IC.DATAINICIALAPURACAO, IC.DATAFINALAPURACAO, IC.DATAVCTOIMPOSTO "
        "order by IC.CODIGOEMPRESA, IC.CODIGOESTAB, IC.CODIGOIMPOSTO");
    return sql;
}

QString TTarvoDPDadosImpNotaFiscal::GerarDadosItensNota() const
{
    // Renumbers the service type for sorting and output: 1 and 2 stay, -1 becomes 3 and -2 becomes
    // 4. Sorting on the raw column would put the negative types first. Other types give null.
    const QString tipo = QStringLiteral(
        "case se.TIPOSERVICO when 1 then 1 when 2 then 2 when -1 then 3 when -2 then 4 end");
    QString sql = QStringLiteral(
        "select sni.CODIGOESCRIT, sni.SERIENS, sni.NUMERONS, sni.CODIGOSERVICOESCRIT, sni.QTDADESERVNOTAITEM, "
        "sni.VALORUNITSERVNOTAITEM, sni.VALORTOTALSERVNOTAITEM, cast(se.DESCRSERVICOESCRIT as varchar(100)) DESCRSERVICOESCRIT, "
        "se.UNIDSERVICOESCRIT, sni.CODIGOMUNICIPAL, sni.OBSSERVNOTAITEM, %1 as TIPOSERVICO, sni.SEQSERVNOTAITEM, "
        "se.CODIGOMUNICIPAL CODIGOMUNICIPSERVICO "
        "from SERVICONOTAITEM sni join SERVICOESCRIT se on sni.CODIGOSERVICOESCRIT = se.CODIGOSERVICOESCRIT ")
                      .arg(tipo);
    // This piece brings its own "where", so what follows it starts with "and". A range needs no
    // join, as the item table has series and number itself.
    const QString juntarNota = QStringLiteral(
        "join SERVICONOTA sn on sni.CODIGOESCRIT = sn.CODIGOESCRIT and sni.SERIENS = sn.SERIENS "
        "and sni.NUMERONS = sn.NUMERONS where sn.CODIGOESCRIT = :pCodigoEscrit ");
    switch (modo()) {
    case TnModoSelecao::Faixa:
        sql += QStringLiteral("where sni.CODIGOESCRIT = :pCodigoEscrit and sni.SERIENS = :pSerieNs "
                              "and sni.NUMERONS between :pNotaInicial and :pNotaFinal ");
        break;
    case TnModoSelecao::Emissao: sql += juntarNota + QStringLiteral("and sn.DATAEMISSAONS = :pDataEmissao "); break;
    case TnModoSelecao::NaoImpressas:
        sql += juntarNota +
               QStringLiteral("and sn.IMPRESSANS = '0' and sn.DATAEMISSAONS between :pDataIniImpressa and :pDataFinImpressa ");
        break;
    case TnModoSelecao::Nenhum:
        // Still the office's items only.
        sql += QStringLiteral("where sni.CODIGOESCRIT = :pCodigoEscrit ");
        break;
    }
    // Option 0 sorts by service code, other values by description.
    const QString porServico = FOrdenacaoServ != 0 ? QStringLiteral("se.DESCRSERVICOESCRIT") : QStringLiteral("sni.CODIGOSERVICOESCRIT");
    sql += QStringLiteral("order by sni.CODIGOESCRIT, sni.SERIENS, sni.NUMERONS, ");
    // The same case expression is repeated in the order, so the items of one type stand together
    // within an invoice.
    if (FSepararTipoServ == 1) sql += tipo + QStringLiteral(", ");
    // The item sequence settles ties, which keeps a fixed order when an invoice has the same
    // service twice.
    sql += porServico + QStringLiteral(", sni.SEQSERVNOTAITEM");
    return sql;
}

void TTarvoDPDadosImpNotaFiscal::abrirEscritorio()
{
    abrirOuAtualizar(*m_escrit, GerarDadosEscritorio(), parametrosSelecao());
}

void TTarvoDPDadosImpNotaFiscal::abrirServico()
{
    const QString clientes = textoParam(*this, "pCodigoCliente");
    // Another client selection closes the dataset, which forces abrirOuAtualizar to open it anew
    // even if the SQL text has not changed.
    if (clientes != FCodigoClienteInclAnterior) {
        FCodigoClienteInclAnterior = clientes;
        m_servico->Close();
    }
    // The condition comes back as text and separate values; both must be passed on, since the text
    // alone lacks the client codes.
    const TnCondicao filtro = FilterInterval(QStringLiteral("cl.CODIGOCLIENTE"), FCodigoClienteInclAnterior);
    abrirOuAtualizar(*m_servico, GerarDadosServico(filtro.Sql), parametrosSelecao(), filtro.Valores);
}

// Needs the invoices open, as it walks through them to collect companies, so it has to run after
// abrirServico.
void TTarvoDPDadosImpNotaFiscal::abrirImposto()
{
    if (FListarImpostos != 1 && FListarImpostos != 2) {
        // Options other than 1 and 2 mean no taxes. Clearing the key as well makes a later run
        // with taxes start afresh.
        m_imposto->Close();
        m_chaveImposto.clear();
        return;
    }
    // The companies of the invoices' clients, each once, in order.
    QStringList empresas;
    // The set finds repeats and the list keeps the order of first appearance. Invoices of
    // companies 3, 7, 3 and a client without a company give 3 and 7.
    QSet<QString> vistas;
    TnClientDataSet& s = *m_servico;
    if (TnField* f = s.FindField(campos::CLIENTE::CODIGOEMPRESA)) {
        for (s.First(); !s.Eof(); s.Next()) {
            const QString e = f->AsString().trimmed();
            if (!e.isEmpty() && !vistas.contains(e)) {
                vistas.insert(e);
                empresas << e;
            }
        }
        // Puts the invoices back on the first one, where a reader of the dataset expects to begin.
        s.First();
    }
    // Rebuilt when the companies or the period change.
    const QString chave = empresas.join(u';') + u'|' + QString::number(FListarImpostos) + u'|' +
                          FDataInicial.toString(Qt::ISODate) + u'|' + FDataFinal.toString(Qt::ISODate);
    // The same key keeps the open taxes without a new query. The Active test is needed too: the
    // key is stored before the query is opened, so after a failed opening it would match with
    // nothing loaded.
    if (m_imposto->Active() && chave == m_chaveImposto) {
        avancarProgressoRelatorio();
        return;
    }
    m_chaveImposto = chave;
    // No company: no tax (never every company's).
    const TnCondicao c = empresas.isEmpty() ? TnCondicao(QStringLiteral("1 = 0"))
                                            : FilterInterval(QStringLiteral("IC.CODIGOEMPRESA"), empresas.join(u';'));
    m_imposto->Close();
    abrirOuAtualizar(*m_imposto, GerarDadosImposto(c.Sql), parametrosSelecao(), c.Valores);
    avancarProgressoRelatorio();
}

void TTarvoDPDadosImpNotaFiscal::abrirItens()
{
    abrirOuAtualizar(*m_itens, GerarDadosItensNota(), parametrosSelecao());
}

// Balance is what fell due before the date less what was received on those same receivables,
// discounts included. Dues of 300 and 200 with 180 received and 20 discounted leave 500 - 200 =
// 300.
void TTarvoDPDadosImpNotaFiscal::calcularSaldoAnterior()
{
    const QVariantMap p = parametrosCliente();
    const QVariantMap v{{"pCodigoEscrit", p["pCodigoEscrit"]}, {"pCodigoCliente", p["pCodigoCliente"]}, {"pDataVcto", p["pDataVcto"]}};
    const Decimal receber = somaDinheiro(
        QStringLiteral("select sum(VALORCR) from CONTARECEBER where CODIGOESCRIT = :pCodigoEscrit "
                       "and CODIGOCLIENTE = :pCodigoCliente and DATAVCTOCR < :pDataVcto and STATUSCR <> 3"),
        v);
    // Repeats the date and status conditions of the first sum; if one changed without the other,
    // receipts would be subtracted for dues that were not counted.
    const Decimal recebido = somaDinheiro(
        QStringLiteral("select sum(i.VALORRCTOCR + i.DESCONTORCTOCR) from CONTARECEBIDA i "
                       "join CONTARECEBER c on i.CODIGOESCRIT = c.CODIGOESCRIT and i.NUMERODCTOCR = c.NUMERODCTOCR "
                       "where c.CODIGOESCRIT = :pCodigoEscrit and c.CODIGOCLIENTE = :pCodigoCliente "
                       "and c.DATAVCTOCR < :pDataVcto and c.STATUSCR <> 3"),
        v);
    TnClientDataSet& ds = *m_saldo;
    ds.CreateDataSet();
    ds.Append();
    // One row is written even when nothing is owed, so the reader finds 0 rather than an empty
    // list.
    ds.FieldByName(campos::TarvoDPDadosImpNotaFiscal::SaldoAnterior)->SetAsDecimal(receber - recebido);
    ds.Post();
}

// Makes the same calculation as calcularSaldoAnterior, split by invoice and due date. The
// conditions of the two must stay alike for the totals to agree.
void TTarvoDPDadosImpNotaFiscal::calcularSaldoAnteriorPorNota()
{
    const QVariantMap p = parametrosCliente();
    const QVariantMap v{{"pCodigoEscrit", p["pCodigoEscrit"]}, {"pCodigoCliente", p["pCodigoCliente"]}, {"pDataVcto", p["pDataVcto"]}};
    auto& con = nDMConexao();
    TnClientDataSet& ds = *m_saldoPorNota;
    // The rows are filled in without an index and sorted afterwards, when Locate needs them in
    // order.
    ds.SetIndexFieldNames(QString());
    ds.CreateDataSet();
    // Fetched once after the dataset is created and used by both loops. Note that DataEmissao
    // receives the due date, DATAVCTOCR, not an issue date.
    TnField *fSerie = ds.FieldByName(campos::TarvoDPDadosImpNotaFiscal::SerieNS), *fNumero = ds.FieldByName(campos::TarvoDPDadosImpNotaFiscal::NumeroNS),
            *fData = ds.FieldByName(campos::TarvoDPDadosImpNotaFiscal::DataEmissao), *fValor = ds.FieldByName(campos::TarvoDPDadosImpNotaFiscal::Valor),
            *fConta = ds.FieldByName(campos::TarvoDPDadosImpNotaFiscal::CodigoCaixaConta);
    {
        // An invoice's rows in due-date order: a receipt is taken from the
        // first of them.
        QSqlQuery q = con.Executar(
            QStringLiteral("select SERIENS, NUMERONS, DATAVCTOCR, CODIGOCAIXACONTA, sum(VALORCR) from CONTARECEBER "
                           "where CODIGOESCRIT = :pCodigoEscrit and CODIGOCLIENTE = :pCodigoCliente "
                           "and DATAVCTOCR < :pDataVcto and STATUSCR <> 3 "
                           "group by SERIENS, NUMERONS, DATAVCTOCR, CODIGOCAIXACONTA order by 1, 2, 3"),
            v);
        while (q.next()) {
            ds.Append();
            fSerie->SetValue(q.value(0));
            fNumero->SetValue(q.value(1));
            fData->SetValue(q.value(2));
            fConta->SetValue(q.value(3));
            fValor->SetAsDecimal(dinheiro(q.value(4), QStringLiteral("VALORCR")));
            ds.Post();
        }
    }
    ds.SetIndexFieldNames(QStringLiteral("SerieNS;NumeroNS;DataEmissao"));
    QSqlQuery r = con.Executar(
        QStringLiteral("select c.SERIENS, c.NUMERONS, sum(i.VALORRCTOCR + i.DESCONTORCTOCR) from CONTARECEBIDA i "
                       "join CONTARECEBER c on i.CODIGOESCRIT = c.CODIGOESCRIT and i.NUMERODCTOCR = c.NUMERODCTOCR "
                       "where c.CODIGOESCRIT = :pCodigoEscrit and c.CODIGOCLIENTE = :pCodigoCliente "
                       "and c.DATAVCTOCR < :pDataVcto and c.STATUSCR <> 3 group by c.SERIENS, c.NUMERONS order by 1, 2"),
        v);
    while (r.next()) {
        // A receipt whose invoice has no row in the list is passed over.
        if (!ds.Locate(QStringLiteral("SerieNS;NumeroNS"), {r.value(0), r.value(1)})) continue;
        ds.Edit();
        // The whole receipt is taken from the invoice's first row, which may turn negative. Dues
        // of 100 and 100 with 150 received become -50 and 100, so the invoice still adds up to 50.
        fValor->SetAsDecimal(fValor->AsDecimal() - dinheiro(r.value(2), QStringLiteral("VALORRCTOCR")));
        ds.Post();
    }
    ds.First();
}

// Adds up receipts and discounts of one invoice, with no limit on the due date, unlike the balance
// calculations. An invoice without receipts gives a row of 0.
void TTarvoDPDadosImpNotaFiscal::calcularRecebimentoParcial()
{
    const QVariantMap p = parametrosCliente();
    const Decimal soma = somaDinheiro(
        QStringLiteral("select sum(i.VALORRCTOCR + i.DESCONTORCTOCR) from CONTARECEBIDA i "
                       "join CONTARECEBER c on i.CODIGOESCRIT = c.CODIGOESCRIT and i.NUMERODCTOCR = c.NUMERODCTOCR "
                       "where c.CODIGOESCRIT = :pCodigoEscrit and c.CODIGOCLIENTE = :pCodigoCliente "
                       "and c.SERIENS = :pSerieNs and c.NUMERONS = :pNumeroNs and c.STATUSCR <> 3"),
        QVariantMap{{"pCodigoEscrit", p["pCodigoEscrit"]}, {"pCodigoCliente", p["pCodigoCliente"]},
                    {"pSerieNs", p["pSerieNs"]}, {"pNumeroNs", p["pNumeroNs"]}});
    TnClientDataSet& ds = *m_recParcial;
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(campos::TarvoDPDadosImpNotaFiscal::valor)->SetAsDecimal(soma);
    ds.Post();
}

void TTarvoDPDadosImpNotaFiscal::Executar()
{
    // 1.
    TnDMPowerParam::Executar();
    // The module is kept between runs, so the step count and the cancel mark of the last one have
    // to be reset.
    m_passo = 0;
    FCancelar = false;
    // 2. parameters
    FCodigoEscrit = inteiroOu(*this, "pCodigoEscrit", 0);
    FSerie = textoParam(*this, "pSerie");
    FNotaInicial = inteiroOu(*this, "pNotaInicial", 0);
    FNotaFinal = inteiroOu(*this, "pNotaFinal", 0);
    // Text that is no date is treated here like a blank, so modo() moves on to the next criterion
    // instead of stopping the run.
    FDataEmissao = dataParam(*this, "pDataEmissao", QStringLiteral("Data Emissão"), false);
    m_report = TnrwReport::PegarRelatorio(textoParam(*this, "pReferReport"));
    FDataSaldoAnterior = dataParam(*this, "pDataSaldoAnt", QStringLiteral("Data Saldo Anterior"), false);
    FCodigoClienteSaldoAnt = inteiroOu(*this, "pCodigoClienteSaldoAnt", 0);
    FSomenteNaoImpressas = textoParam(*this, "pSomenteNaoImpressas") == u"1";
    // Both parameters must be "1"; with one alone the normal run follows.
    const bool modoSaldo = textoParam(*this, "pDemonsSaldoAnt") == u"1" && textoParam(*this, "pDemonsSaldoAntInterno") == u"1";
    // The default 3 is neither of the options that list taxes, so a blank parameter means none.
    FListarImpostos = inteiroOu(*this, "pListarImpostos", 3);
    FSepararTipoServ = inteiroOu(*this, "pSepararTipoServ", 1);
    FOrdenacaoServ = inteiroOu(*this, "pOrdenacaoServ", 0);
    FDataIniImpressa = dataParam(*this, "pDataIniImpressa", QStringLiteral("Data Inicial Impressão"), false);
    FDataFinImpressa = dataParam(*this, "pDataFinImpressa", QStringLiteral("Data Final Impressão"), false);
    FExibirCancelada = textoParam(*this, "pExibirCancelada");
    // Blank counts as "0", which leaves cancelled invoices out.
    if (FExibirCancelada.isEmpty()) FExibirCancelada = QStringLiteral("0");
    FSerieNSParcial = textoParam(*this, "pSerieNSParcial");
    FNumeroNSParcial = inteiroOu(*this, "pNumeroNSParcial", 0);
    FImprimiParcial = textoParam(*this, "pImprimiParcial") == u"1";
    // 3.
    if (FImprimiParcial) {
        // Tested first, so it wins when the balance parameters are set as well. No invoice query
        // is opened and the progress is not advanced.
        calcularRecebimentoParcial();
        return;
    }
    // 4.
    if (FListarImpostos == 1) {
        // The period is read for option 1 alone. A text that is no date raises an error here,
        // before the balance or the invoice queries are run.
        FDataInicial = dataParam(*this, "pDataInicial", QStringLiteral("Data Inicial"), true);
        FDataFinal = dataParam(*this, "pDataFinal", QStringLiteral("Data Final"), true);
    }
    // 5.
    if (modoSaldo) {
        // A balance run fills these two lists and ends, leaving the invoice datasets as the last
        // normal run left them.
        calcularSaldoAnterior();
        calcularSaldoAnteriorPorNota();
        return;
    }
    // 6.
    avancarProgressoRelatorio();
    abrirEscritorio();
    avancarProgressoRelatorio();
    abrirServico();
    avancarProgressoRelatorio();
    // Has to follow abrirServico, whose rows tell which companies' taxes to fetch.
    abrirImposto();
    abrirItens();
    avancarProgressoRelatorio();
}
