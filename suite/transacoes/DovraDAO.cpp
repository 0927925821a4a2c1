/*
 * Reads a service invoice and an office's tax configuration from the database into plain structs.
 * The invoice is reached in two steps, from the receivable to the series and number it names, and
 * its items are then read with the key of the invoice row. The configuration comes from one joined
 * row, followed by a description lookup per configured account. Nothing is kept between calls; an
 * absent main row yields no value, while absent joined rows leave empty fields.
 */
#include "DovraDAO.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRACONTA.h"
#include <QSqlQuery>

namespace {

// A null amount becomes a default Decimal instead of going through the conversion; other amounts
// are brought to two places.
Decimal dec(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v, 2).round(2); }

// Reduces the stored type to its sign, so 5 gives 1 and -3 gives -1. An item whose service is not
// found has a null type, read as 0, and so gets 0.
int sinal(int tipoServico) { return tipoServico > 0 ? 1 : (tipoServico < 0 ? -1 : 0); }

} // namespace

std::optional<TnServicoNota> TnServicoNotaDAO::PegarServicoNotaByContaReceber(int codigoEscrit, const QString& numeroDctoCR)
{
    auto& con = nDMConexao();
    QString serie;
    int numero = 0;
    {
        QSqlQuery q = con.Executar(QStringLiteral("select SERIENS, NUMERONS from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                                   {codigoEscrit, numeroDctoCR});
        // A missing receivable and one with a null invoice number both leave numero at 0, which
        // ends the search below.
        if (q.next() && !q.value(1).isNull()) {
            serie = q.value(0).toString();
            numero = q.value(1).toInt();
        }
    }
    if (numero <= 0) return std::nullopt;
    QSqlQuery q = con.Executar(
        QStringLiteral("select SERIENS, NUMERONS, CODIGOCLIENTE, DATAEMISSAONS, CANCELADANS, VALORBRUTO, VALORLIQUIDO, "
                       "VALORIRRF, VALORCSLL, VALORPIS, VALORCOFINS, VALORINSS, VALORISSRETIDO from SERVICONOTA "
                       "where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
        {codigoEscrit, serie, numero});
    if (!q.next()) return std::nullopt;
    TnServicoNota n;
    n.CodigoEscrit = codigoEscrit;
    n.SerieNS = q.value(0).toString();
    n.NumeroNS = q.value(1).toInt();
    n.CodigoCliente = q.value(2).toInt();
    n.DataEmissao = q.value(3).toDate();
    n.NumeroDctoCR = numeroDctoCR;
    // Only "1" marks a cancelled invoice, with padding around it ignored; null or any other text
    // counts as not cancelled.
    n.Cancelada = q.value(4).toString().trimmed() == QStringLiteral("1");
    n.ValorBruto = dec(q.value(5));
    n.ValorLiquido = dec(q.value(6));
    n.ValorIRRF = dec(q.value(7));
    n.ValorCSLL = dec(q.value(8));
    n.ValorPIS = dec(q.value(9));
    n.ValorCOFINS = dec(q.value(10));
    n.ValorINSS = dec(q.value(11));
    n.ValorISS = dec(q.value(12));
    // The invoice columns must all be copied before this, since finish() releases the result they
    // are read from.
    q.finish();
    // The left join keeps an item whose service row is missing, with an empty description and
    // account 0, so the invoice does not lose its value.
    QSqlQuery qi = con.Executar(
        QStringLiteral("select I.SEQSERVNOTAITEM, I.CODIGOSERVICOESCRIT, SE.DESCRSERVICOESCRIT, SE.CODIGOCAIXAPLANO, SE.TIPOSERVICO, "
                       "I.VALORTOTALSERVNOTAITEM, I.OBSSERVNOTAITEM from SERVICONOTAITEM I "
                       "left join SERVICOESCRIT SE on SE.CODIGOSERVICOESCRIT = I.CODIGOSERVICOESCRIT "
                       "where I.CODIGOESCRIT = ? and I.SERIENS = ? and I.NUMERONS = ? order by I.SEQSERVNOTAITEM"),
        {codigoEscrit, n.SerieNS, n.NumeroNS});
    while (qi.next()) {
        TnServicoNotaItem i;
        i.Sequencia = qi.value(0).toInt();
        i.CodigoServico = qi.value(1).toInt();
        i.DescrServico = qi.value(2).toString();
        i.CodigoConta = qi.value(3).toInt();
        i.Sinal = sinal(qi.value(4).toInt());
        i.Valor = dec(qi.value(5));
        i.Observacao = qi.value(6).toString();
        n.Itens << i;
    }
    return n;
}

std::optional<TnCfgEscritorio> TnCfgEscritorioDAO::PegarCfgEscritorioByEscritorio(int codigoEscrit)
{
    auto& con = nDMConexao();
    QSqlQuery q = con.Executar(
        QStringLiteral("select F.CODIGOCONTAIRRF, F.CODIGOHISTIRRF, F.CODIGOCONTACSLL, F.CODIGOHISTCSLL, F.CODIGOCONTAPIS, "
                       "F.CODIGOHISTPIS, F.CODIGOCONTACOFINS, F.CODIGOHISTCOFINS, F.CODIGOCONTAISS, F.CODIGOHISTISS, "
                       "F.CODIGOCONTAINSS, F.CODIGOHISTINSS, F.CODIGOSERVICOESCRITTROCO, SE.CODIGOCAIXAPLANO, F.CODIGOHISTCRED, "
                       "F.COMPLHISTCRED from CFGESCRITORIO F "
                       "left join SERVICOESCRIT SE on SE.CODIGOSERVICOESCRIT = F.CODIGOSERVICOESCRITTROCO "
                       "where F.CODIGOESCRIT = ?"),
        {codigoEscrit});
    if (!q.next()) return std::nullopt;
    TnCfgEscritorio c;
    c.CodigoEscrit = codigoEscrit;
    // The order here must follow the select list, where tax k has its account in column 2k and its
    // history in 2k + 1. ISS, at k = 4, reads columns 8 and 9; swapping it with INSS would
    // exchange their accounts without any error.
    TnContaImpostoCfg* impostos[] = {&c.IRRF, &c.CSLL, &c.PIS, &c.COFINS, &c.ISS, &c.INSS};
    for (int k = 0; k < 6; ++k) {
        impostos[k]->CodigoConta = q.value(2 * k).toInt();
        impostos[k]->CodigoHistorico = q.value(2 * k + 1).toInt();
    }
    c.CodigoServicoTroco = q.value(12).toInt();
    c.CodigoContaTroco = q.value(13).toInt();
    c.CodigoHistCred = q.value(14).toInt();
    c.ComplHistCred = q.value(15).toString();
    q.finish();
    // Descriptions are fetched after the row has been released; a tax without an account (0) is
    // skipped and keeps an empty description.
    for (TnContaImpostoCfg* i : impostos)
        if (i->CodigoConta > 0)
            i->DescrConta = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::DESCRCONTA,
                                            TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {i->CodigoConta}))
                                .toString();
    return c;
}
