/*
 * Reads the invoices of a period into memory, then settles the ISS code and writes the tax lines
 * in one transaction. Executar() holds the whole sequence, and its order matters: lock, read the
 * existing lines and ISS codes, choose or create the ISS code, hand it to the office
 * configurations, read those configurations, then write the lines. The helpers turn query rows
 * into TnGiCfgEscrit and TnGiNota and build the key that matches invoices with existing lines. A
 * standard exception after the invoices are read becomes messages and a normal return, so the
 * caller sees no exception.
 */
#include "TarvoDPGerarImpostoNFImportadas_U.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <vector>

N_REGISTRAR_CLASSE(TTarvoDPGerarImpostoNFImportadas);

namespace {

constexpr int kGiCodigoIssInicial = 9986;
const QString kGiGrupoIss = QStringLiteral("3.01");

// One tax of the office configuration: its code and variation (null code:
// the office does not charge it) and its rate.
struct TnGiImpostoCfg {
    QVariant codigo, variacao;
    Decimal aliquota;
};

// The member federais stands for PIS, COFINS and CSLL charged under one code. Its rate keeps the
// default value, because Executar() adds up the rates of the three taxes instead.
struct TnGiCfgEscrit {
    TnGiImpostoCfg iss, irrf, inss, pis, cofins, csll, federais;
};

// Amounts are fetched by column name, so their order in a select may change freely; the columns
// read by number in this unit are the ones tied to their position.
Decimal giDecimal(const QSqlQuery& q, const char* coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    return Decimal::fromVariant(q.value(nome), Decimal::Scale, nome);
}

TnGiImpostoCfg giImposto(const QSqlQuery& q, const char* codigo, const char* variacao, const char* aliquota)
{
    TnGiImpostoCfg i;
    i.codigo = q.value(QString::fromLatin1(codigo));
    i.variacao = q.value(QString::fromLatin1(variacao));
    // A null column name means that the tax has no rate of its own, and the rate stays as
    // constructed.
    if (aliquota) i.aliquota = giDecimal(q, aliquota);
    return i;
}

// Gives the configurations by office code. The filter must hold a real condition, since its Sql
// stands alone between "where" and "order by"; an empty one would break the statement. Offices
// outside the filter are absent from the result, which the caller takes as a reason to skip their
// invoices.
QHash<int, TnGiCfgEscrit> giLerConfiguracoes(const TnCondicao& filtro)
{
    QHash<int, TnGiCfgEscrit> cfgs;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOESCRIT, ALIQIRRF, CODIGOIMPOSTOIRRF, VARIACAOIMPOSTOIRRF, ALIQCSLL, CODIGOIMPOSTOCSLL, "
                       "VARIACAOIMPOSTOCSLL, ALIQPIS, CODIGOIMPOSTOPIS, VARIACAOIMPOSTOPIS, ALIQCOFINS, CODIGOIMPOSTOCOFINS, "
                       "VARIACAOIMPOSTOCOFINS, ALIQINSS, CODIGOIMPOSTOINSS, VARIACAOIMPOSTOINSS, ALIQISS, CODIGOIMPOSTOISS, "
                       "VARIACAOIMPOSTOISS, CODIGOIMPOSTOPISCOFINSCSLL, VARIACAOIMPOSTOPISCOFINSCSLL from CFGESCRITORIO where ")
            + filtro.Sql + QStringLiteral(" order by CODIGOESCRIT"),
        filtro.Valores);
    while (q.next()) {
        TnGiCfgEscrit c;
        c.iss = giImposto(q, "CODIGOIMPOSTOISS", "VARIACAOIMPOSTOISS", "ALIQISS");
        c.irrf = giImposto(q, "CODIGOIMPOSTOIRRF", "VARIACAOIMPOSTOIRRF", "ALIQIRRF");
        c.inss = giImposto(q, "CODIGOIMPOSTOINSS", "VARIACAOIMPOSTOINSS", "ALIQINSS");
        c.pis = giImposto(q, "CODIGOIMPOSTOPIS", "VARIACAOIMPOSTOPIS", "ALIQPIS");
        c.cofins = giImposto(q, "CODIGOIMPOSTOCOFINS", "VARIACAOIMPOSTOCOFINS", "ALIQCOFINS");
        c.csll = giImposto(q, "CODIGOIMPOSTOCSLL", "VARIACAOIMPOSTOCSLL", "ALIQCSLL");
        c.federais = giImposto(q, "CODIGOIMPOSTOPISCOFINSCSLL", "VARIACAOIMPOSTOPISCOFINSCSLL", nullptr);
        cfgs.insert(q.value(0).toInt(), c);
    }
    return cfgs;
}

// An invoice of the period with its amounts.
struct TnGiNota {
    int escrit = 0;
    QString serie;
    int numero = 0;
    Decimal bruto, servico, bonif;
    Decimal baseIrrf, baseCsll, basePis, baseCofins, baseIss, baseInss, baseIssRetido;
    Decimal valorIrrf, valorCsll, valorPis, valorCofins, valorIss, valorIssRetido, valorInss;
};

// Office 1, series "A", number 25 gives "1|A|25". The bars keep neighbouring parts apart: without
// them office 1 with series "12" and office 11 with series "2" would begin alike.
QString giChave(int escrit, const QString& serie, int numero)
{
    return QStringLiteral("%1|%2|%3").arg(escrit).arg(serie).arg(numero);
}

} // namespace

void TTarvoDPGerarImpostoNFImportadas::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
}

void TTarvoDPGerarImpostoNFImportadas::Executar()
{
    TnDMPowerParam::Executar();
    auto& con = nDMConexao();
    const QString escrits = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    // A blank office selection becomes a condition that is true for every row, so the three
    // queries below can put it after "where" and even add "and" to it without a special case.
    const TnCondicao filtro = escrits.isEmpty() ? TnCondicao(QStringLiteral(" 0=0 "))
                                                : FilterInterval(QStringLiteral("CODIGOESCRIT"), escrits);
    const QDate dataIni = Param(QStringLiteral("pDataInicial")).GetAsDate();
    const QDate dataFim = Param(QStringLiteral("pDataFinal")).GetAsDate();

    // The period's invoices, read before the transaction.
    std::vector<TnGiNota> notas;
    {
        // The office condition comes first in the statement, so its values are bound ahead of the
        // two dates.
        QVariantList valores = filtro.Valores;
        valores << dataIni << dataFim;
        QSqlQuery q = con.Executar(
            QStringLiteral("select CODIGOESCRIT, SERIENS, NUMERONS, VALORBRUTO, VALORSERVICO, VALORBONIF, BASEIRRF, BASECSLL, "
                           "BASEPIS, BASECOFINS, BASEISS, BASEINSS, BASEISSRETIDO, VALORIRRF, VALORCSLL, VALORPIS, VALORCOFINS, "
                           "VALORISS, VALORISSRETIDO, VALORINSS from SERVICONOTA where ")
                + filtro.Sql
                + QStringLiteral(" and DATAEMISSAONS between ? and ? order by CODIGOESCRIT, SERIENS, NUMERONS"),
            valores);
        // The rows are copied out here and the query ends with this block, so no open cursor on
        // SERVICONOTA remains while the lines are written.
        while (q.next()) {
            TnGiNota n;
            n.escrit = q.value(0).toInt();
            n.serie = q.value(1).toString();
            n.numero = q.value(2).toInt();
            n.bruto = giDecimal(q, "VALORBRUTO");
            n.servico = giDecimal(q, "VALORSERVICO");
            n.bonif = giDecimal(q, "VALORBONIF");
            n.baseIrrf = giDecimal(q, "BASEIRRF");
            n.baseCsll = giDecimal(q, "BASECSLL");
            n.basePis = giDecimal(q, "BASEPIS");
            n.baseCofins = giDecimal(q, "BASECOFINS");
            n.baseIss = giDecimal(q, "BASEISS");
            n.baseInss = giDecimal(q, "BASEINSS");
            n.baseIssRetido = giDecimal(q, "BASEISSRETIDO");
            n.valorIrrf = giDecimal(q, "VALORIRRF");
            n.valorCsll = giDecimal(q, "VALORCSLL");
            n.valorPis = giDecimal(q, "VALORPIS");
            n.valorCofins = giDecimal(q, "VALORCOFINS");
            n.valorIss = giDecimal(q, "VALORISS");
            n.valorIssRetido = giDecimal(q, "VALORISSRETIDO");
            n.valorInss = giDecimal(q, "VALORINSS");
            notas.push_back(std::move(n));
        }
    }
    SetProgressoVisivel(true);
    // The three extra steps are the ones counted below before the invoice loop: existing rows
    // read, configurations updated, configurations loaded. Ten invoices give 13 steps.
    ConfigurarProgressoParcial(int(notas.size()) + 3, QStringLiteral("Atualizando Notas Fiscais..."));

    const QString insertLinha = QStringLiteral(
        "insert into SERVICONOTAIMPOSTO (CODIGOESCRIT, SERIENS, NUMERONS, SEQNOTAIMPOSTO, TIPOIMPOSTO, CODIGOIMPOSTO, "
        "VARIACAOIMPOSTO, VALORBRUTO, VALORSERVICO, VALORBONIF, BASEIMPOSTO, VALORIMPOSTO, ALIQIMPOSTO) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    try {
        // Nothing below is kept unless Commit() at the end of the block is reached.
        TnTransacaoScope transacao;
        // Read under the lock of the invoices' tax lines, held to the commit:
        // a run of another desktop at the same time waits, then finds the
        // lines and the ISS code this one wrote.
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("SERVICONOTAIMPOSTO"), QStringLiteral("SEQNOTAIMPOSTO"));
        // The registry's ISS codes and the invoices that already have tax lines.
        struct IssRegistro { QVariant codigo, variacao, periodo; };
        std::vector<IssRegistro> issRegistro;
        {
            QSqlQuery q = con.Executar(QStringLiteral("select CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO from IMPOSTO "
                                                      "where CODIGOGRUPOIMPOSTO = ?"),
                                       {kGiGrupoIss});
            while (q.next()) issRegistro.push_back({q.value(0), q.value(1), q.value(2)});
        }
        // Filtered by office and not by period, so it may hold keys of invoices that the loop will
        // not ask for. It is read after the lock, unlike the invoices, so that lines written
        // meanwhile by another run are seen.
        QSet<QString> comLinhas;
        {
            QSqlQuery q = con.Executar(
                QStringLiteral("select CODIGOESCRIT, SERIENS, NUMERONS from SERVICONOTAIMPOSTO where ") + filtro.Sql,
                filtro.Valores);
            while (q.next()) comLinhas.insert(giChave(q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()));
        }
        IncProgressoParcial();

        // The ISS code: the last of calculation period 5 in group "3.01",
        // else the group's first; a group without codes gets a new one, the
        // first free code from 9986 downwards.
        QVariant codigoIss, variacaoIss;
        if (issRegistro.empty()) {
            // The test looks at the code alone, in any group and with any variation. With 9986 and
            // 9985 taken, the new code is 9984.
            int c = kGiCodigoIssInicial;
            while (nDMSQLDataSet().PegarTemRegistro(QStringLiteral("IMPOSTO"),
                                                               TnCondicao(QStringLiteral("CODIGOIMPOSTO = ?"), {c})))
                --c;
            // Inserted with variation 0, period 5 and this group, so the next run finds it among
            // the group's codes and creates no second one.
            con.Executar(QStringLiteral("insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, "
                                        "CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, CODIGOMOEDA, VCTOSABDOMFER, CODIGOIMPOSTODCTF, "
                                        "VARIACAOIMPOSTODCTF, PERIODOAPURACAODCTF) values (?, 0, 5, ?, 'ISS', null, 0, null, null, 5)"),
                         {c, kGiGrupoIss});
            codigoIss = c;
            variacaoIss = 0;
        } else {
            // The first row is the fallback. The loop has no break, so a later match replaces an
            // earlier one: codes 100 (period 2), 200 (period 5) and 300 (period 5), read in that
            // order, give 300. Code and variation are taken from the same row and must stay
            // together.
            codigoIss = issRegistro.front().codigo;
            variacaoIss = issRegistro.front().variacao;
            for (const IssRegistro& r : issRegistro) {
                if (!r.codigo.isNull() && !r.periodo.isNull() && r.periodo.toInt() == 5) {
                    codigoIss = r.codigo;
                    variacaoIss = r.variacao;
                }
            }
        }
        // Every office that charges ISS without a code receives it, whatever
        // the office selection.
        con.Executar(QStringLiteral("update CFGESCRITORIO set CODIGOIMPOSTOISS = ?, VARIACAOIMPOSTOISS = ? "
                                    "where ALIQISS > 0 and CODIGOIMPOSTOISS is null and VARIACAOIMPOSTOISS is null"),
                     {codigoIss, variacaoIss});
        IncProgressoParcial();
        // The configurations as the update leaves them, so that an office
        // that has just received its ISS code gets its ISS lines now.
        const QHash<int, TnGiCfgEscrit> cfgs = giLerConfiguracoes(filtro);
        IncProgressoParcial();

        for (const TnGiNota& n : notas) {
            // Counted before the skip below, so that invoices left alone also move the progress
            // bar.
            IncProgressoParcial();
            const auto cfg = cfgs.constFind(n.escrit);
            // Two reasons to leave an invoice alone: its office has no configuration row, or it
            // already has at least one tax line.
            if (cfg == cfgs.constEnd() || comLinhas.contains(giChave(n.escrit, n.serie, n.numero))) continue;
            // Starts again at 1 for each invoice and grows only after a line is written, so taxes
            // left out leave no gap in the numbering.
            int seq = 1;
            // Writes one tax line, or nothing when the tax does not apply. The amounts are those
            // stored on the invoice; none is recalculated from base and rate.
            auto gravar = [&](int tipo, const TnGiImpostoCfg& imp, const Decimal& base, const Decimal& valor,
                              const Decimal& aliquota) {
                // Without a code in the office configuration the tax gets no line, even if the
                // invoice carries an amount for it.
                if (imp.codigo.isNull()) return;
                // A line needs a positive base together with a positive rate, or else a positive
                // amount. Base 1000 at rate 2 is written even with amount 0; base 1000 at rate 0
                // with amount 0 is not; base 0 with amount 50 is.
                if (!((base.sign() > 0 && aliquota.sign() > 0) || valor.sign() > 0)) return;
                con.Executar(insertLinha, {n.escrit, n.serie, n.numero, seq, tipo, imp.codigo, imp.variacao,
                                           n.bruto.toVariant(), n.servico.toVariant(), n.bonif.toVariant(),
                                           base.toVariant(), valor.toVariant(), aliquota.toVariant()});
                ++seq;
            };
            const TnGiCfgEscrit& c = *cfg;
            gravar(1, c.iss, n.baseIss, n.valorIss, c.iss.aliquota);
            // The withheld ISS shares code, variation and rate with type 1; only base and amount
            // differ. An invoice can get both lines.
            gravar(2, c.iss, n.baseIssRetido, n.valorIssRetido, c.iss.aliquota);
            gravar(3, c.irrf, n.baseIrrf, n.valorIrrf, c.irrf.aliquota);
            gravar(8, c.inss, n.baseInss, n.valorInss, c.inss.aliquota);
            // The office has either one combined line or up to three separate ones. A combined
            // code switches the separate lines off, or the same amounts would be written twice.
            if (c.federais.codigo.isNull()) {
                gravar(4, c.pis, n.basePis, n.valorPis, c.pis.aliquota);
                gravar(5, c.cofins, n.baseCofins, n.valorCofins, c.cofins.aliquota);
                gravar(6, c.csll, n.baseCsll, n.valorCsll, c.csll.aliquota);
            } else {
                // The three bases describe the same invoice, so the largest is taken and not their
                // sum, while amounts and rates are added. Bases 1000, 1000 and 900 with amounts
                // 6.50, 30 and 9 at rates 0.65, 3 and 1 give one line with base 1000, amount 45.50
                // and rate 4.65.
                const Decimal base = std::max({n.basePis, n.baseCofins, n.baseCsll});
                gravar(7, c.federais, base, n.valorPis + n.valorCofins + n.valorCsll,
                       c.pis.aliquota + c.cofins.aliquota + c.csll.aliquota);
            }
        }
        transacao.Commit();
    } catch (const std::exception& e) {
        SetProgressoVisivel(false);
        Msg(ntMsgErro, QStringLiteral("Geração de Impostos Cancelado! Não foi possivel gerar todos os impostos."));
        // EnException carries its text as a QString through Message(); for other exceptions what()
        // is decoded as UTF-8.
        const auto* en = dynamic_cast<const EnException*>(&e);
        Msg(ntMsgErro, QStringLiteral("Mensagem original: ") + (en ? en->Message() : QString::fromUtf8(e.what())));
        // The error ends here: the caller gets a normal return and learns of the failure from the
        // messages alone.
        return;
    }
    SetProgressoVisivel(false);
    Msg(ntMsgConfirmacao, QStringLiteral("Geração de Impostos Concluído!"));
}
