/*
 * Builds one SQL query that looks for inconsistencies in financial and accounting records, and
 * turns the findings into Portuguese text. MontarSQLAuditorias asks the caller which groups are
 * wanted, gets one SELECT per audit type from AudSql, joins them with UNION and collects the bound
 * values beside the text. The SELECTs share the columns CHAVE, DESCR, GRUPO, AUD and DOC and the
 * same five placeholders in the same order, so text and values must change together. On the
 * reading side, DocDaAuditoria tidies the document column and TextoAuditoria words a finding from
 * its type, key, description and document. The remaining functions map groups and types to labels
 * and class names. Nothing here runs the query or keeps state between calls.
 */
#include "TarvoAuditoriaCatalogo.h"

namespace {

const QString kAudQ = QStringLiteral("\"");

// Wraps message text for TextoAuditoria; quotes already inside s are not escaped, so it is not
// meant for building SQL literals.
QString AudQ(const QString& s) { return kAudQ + s + kAudQ; }

// The office and period condition of a statement: office, start and end
// are the last three values bound after the group and the type.
QString AudPeriodo(const QString& colEscrit, const QString& colData)
{
    // Column names are concatenated as they are, so they must be fixed names from this catalogue;
    // the office and dates go through placeholders. BETWEEN includes both end dates. The trailing
    // space lets the caller append AND or GROUP BY directly.
    return QStringLiteral("WHERE ") + colEscrit + QStringLiteral("=? AND ") + colData
           + QStringLiteral(" BETWEEN ? AND ? ");
}

// The select list of a statement: key, description, group, type, document.
QString AudColunas(bool distinct, const QString& chave, const QString& descr, const QString& doc)
{
    // The group and type placeholders sit in the select list, so they come before the office and
    // period ones even when the period condition is inside a derived table. The casts give these
    // two parameters a type, since in a select list there is no column to take it from.
    return QStringLiteral("SELECT ") + (distinct ? QStringLiteral("DISTINCT ") : QString()) + chave
           + QStringLiteral(" CHAVE ,") + descr + QStringLiteral(" DESCR ,CAST(? AS INTEGER) GRUPO ,CAST(? AS INTEGER) AUD ,")
           + doc + QStringLiteral(" DOC ");
}

// A statement of the common frame.
QString AudFrame(const QString& chave, const QString& descr, const QString& doc, const QString& from,
                 const QString& colEscrit, const QString& colData, const QString& demais)
{
    // The text of from must end in a space because AudPeriodo starts directly with WHERE. For the
    // same reason demais may only continue an existing WHERE, so it starts with AND.
    return AudColunas(true, chave, descr, doc) + from + AudPeriodo(colEscrit, colData) + demais;
}

// The account is analytic and its classification's group is a result group
// of the chart's configuration. The first character is compared as text.
QString AudContaResultado()
{
    // Builds one alternative for each leading digit 1 to 9. For k = 3 it reads: first character
    // '3' and TIPOGRUPO3 equal to 3. A classification starting with anything else matches no
    // alternative. The subselect is used as a single value, so DOVRACFGCONTA must not return more
    // than one row.
    QStringList alternativas;
    for (int k = 1; k <= 9; ++k)
        alternativas << QStringLiteral("(SUBSTR(CO.CLASSIFCONTA, 1, 1) = '%1' AND (SELECT CF.TIPOGRUPO%1 FROM DOVRACFGCONTA CF) = 3)")
                            .arg(k);
    // The outer parentheses keep the OR chain together, because callers put it after an AND.
    // Without them the account type and period conditions would bind to the first alternative
    // only. OR needs no spaces around it since each alternative has its own parentheses.
    return QStringLiteral("(") + alternativas.join(QStringLiteral("OR")) + QStringLiteral(")");
}

// Debits minus credits of a document's accounting postings, each sum
// rounded to cents (exact on both engines).
const QString kAudDif = QStringLiteral(
    ",ROUND(SUM(CASE WHEN FL.CONTACTBDEB IS NOT NULL THEN FL.VALORLCTOCTB ELSE 0 END), 2) - "
    "ROUND(SUM(CASE WHEN FL.CONTACTBCRED IS NOT NULL THEN FL.VALORLCTOCTB ELSE 0 END), 2) DIF ");

// Typed empty columns for audits that have no document or description to show, so that those
// SELECTs still deliver the five columns the UNION needs.
const QString kAudDocVazio = QStringLiteral("CAST('' AS VARCHAR(10))");
const QString kAudDescrVazia = QStringLiteral("CAST('' AS VARCHAR(50))");
// Shared fragments tied to table aliases: a statement using kAudDocNota must call SERVICONOTA SN,
// and one using kAudChavePessoa must call PESSOAFINANCEIRO PF. Series A and number 120 give
// "A-120".
const QString kAudDocNota = QStringLiteral("SN.SERIENS || '-' || CAST(SN.NUMERONS AS VARCHAR(20))");
const QString kAudChavePessoa = QStringLiteral("CAST(PF.CODIGOPESSOAFIN AS VARCHAR(100))");

// Returns the inner SELECT of one audit, with placeholders in the order group, type, office,
// start, end. vistaPrazo matters only to ttaNotaFiscalDifDebCred. Keys are cast to text because
// the audits are united in one column and some keys are composed strings. A type with no case
// yields an empty string, which MontarSQLAuditorias would still wrap as a derived table, so a new
// type needs its case here before it is added there.
QString AudSql(TnTipoAuditoria tipo, int vistaPrazo = 2)
{
    switch (tipo) {
    // The inner join limits this to clients with an invoice issued in the period. A client whose
    // addresses all lack PADRAO='1' is reported just like one with no address at all.
    case ttaClienteSemEnderPadrao:
        return AudFrame(QStringLiteral("CAST(C.CODIGOCLIENTE AS VARCHAR(100))"), QStringLiteral("C.RAZAOSOCIALCLIENTE"),
                        kAudDocNota,
                        QStringLiteral("FROM CLIENTE C JOIN SERVICONOTA SN ON SN.CODIGOCLIENTE=C.CODIGOCLIENTE "),
                        QStringLiteral("SN.CODIGOESCRIT"), QStringLiteral("SN.DATAEMISSAONS"),
                        QStringLiteral("AND NOT EXISTS (SELECT 1 FROM PESSOAENDERECO PE "
                                       "WHERE PE.CODIGOPESSOAFIN=C.CODIGOCLIENTE AND PE.PADRAO='1') "));
    // Receivables that carry an invoice series are left out here; ttaClienteNFSemPessoa makes the
    // same check starting from the invoices themselves.
    case ttaClienteCRSemPessoa:
        return AudFrame(kAudChavePessoa, QStringLiteral("PF.NOME"), QStringLiteral("CR.NUMERODCTOCR"),
                        QStringLiteral("FROM PESSOAFINANCEIRO PF JOIN CONTARECEBER CR ON CR.CODIGOCLIENTE=PF.CODIGOPESSOAFIN "),
                        QStringLiteral("CR.CODIGOESCRIT"), QStringLiteral("CR.DATAEMISSAOCR"),
                        QStringLiteral("AND CR.SERIENS IS NULL AND PF.CODIGOPESSOA IS NULL "));
    // Same test on PF.CODIGOPESSOA, reached through payables and dated by their posting date
    // instead of an issue date.
    case ttaClienteCPSemPessoa:
        return AudFrame(kAudChavePessoa, QStringLiteral("PF.NOME"), QStringLiteral("CAST(CP.CODIGOPAGARCAB AS VARCHAR(20))"),
                        QStringLiteral("FROM PESSOAFINANCEIRO PF JOIN DOVRACONTAPAGARCAB CP ON CP.CODIGOPESSOAFIN=PF.CODIGOPESSOAFIN "),
                        QStringLiteral("CP.CODIGOESCRIT"), QStringLiteral("CP.DATALANCAMENTOPAGCAB"),
                        QStringLiteral("AND PF.CODIGOPESSOA IS NULL "));
    case ttaClienteNFSemPessoa:
        return AudFrame(kAudChavePessoa, QStringLiteral("PF.NOME"), kAudDocNota,
                        QStringLiteral("FROM PESSOAFINANCEIRO PF JOIN SERVICONOTA SN ON SN.CODIGOCLIENTE=PF.CODIGOPESSOAFIN "),
                        QStringLiteral("SN.CODIGOESCRIT"), QStringLiteral("SN.DATAEMISSAONS"),
                        QStringLiteral("AND PF.CODIGOPESSOA IS NULL "));
    // Both audits walk the same invoice items and differ in where they look. The municipal code is
    // read from the invoice item, so correcting the service record does not clear a finding for an
    // invoice already issued. The account plan is read from the service itself, so there a
    // correction takes effect at once.
    case ttaServicoSemCodMunic:
    case ttaServicoSemConta:
        return AudFrame(QStringLiteral("CAST(SE.CODIGOSERVICOESCRIT AS VARCHAR(100))"), QStringLiteral("SE.DESCRSERVICOESCRIT"),
                        QStringLiteral("SNI.SERIENS || '-' || CAST(SNI.NUMERONS AS VARCHAR(20))"),
                        QStringLiteral("FROM SERVICOESCRIT SE "
                                       "JOIN SERVICONOTAITEM SNI ON SNI.CODIGOSERVICOESCRIT=SE.CODIGOSERVICOESCRIT "
                                       "JOIN SERVICONOTA SN ON SN.CODIGOESCRIT=SNI.CODIGOESCRIT AND SN.NUMERONS=SNI.NUMERONS "
                                       "AND SN.SERIENS=SNI.SERIENS "),
                        QStringLiteral("SN.CODIGOESCRIT"), QStringLiteral("SN.DATAEMISSAONS"),
                        tipo == ttaServicoSemCodMunic ? QStringLiteral("AND SNI.CODIGOMUNICIPAL IS NULL ")
                                                      : QStringLiteral("AND SE.CODIGOCAIXAPLANO IS NULL "));
    // Adds up the cost centre percentages of a client's contract for a service that had cash
    // entries in the period. Grouping by cash entry and settlement keeps the sum from growing with
    // the number of entries: two entries on a 100% contract give 100 twice, not 200. Shares of
    // 33.33, 33.33 and 33.34 pass; 60 and 39.5 give 99.5 and are reported. The inner join means a
    // contract with no cost rows does not appear.
    case ttaServicoContrato:
        return AudColunas(true, QStringLiteral("CAST(SUB.CODIGOCLIENTE AS VARCHAR(100))"), QStringLiteral("SUB.NOME"),
                          QStringLiteral("CAST(SUB.CODIGOSERVICOESCRIT AS VARCHAR(10)) || ' (' || SUB.DESCRSERVICOESCRIT || ')'"))
               + QStringLiteral("FROM (SELECT CX.CODIGOESCRIT, CX.CODIGOCAIXA, CO.CODIGOCLIENTE, PF.NOME, AX.CODIGOACERTO, "
                                "SE.CODIGOSERVICOESCRIT, SE.DESCRSERVICOESCRIT, ROUND(SUM(CC.PERCENTUALCC), 2) PERCENTUAL "
                                "FROM DOVRACAIXA CX "
                                "JOIN DOVRAACERTOCX AX ON AX.CODIGOESCRIT = CX.CODIGOESCRIT AND AX.CODIGOCAIXA = CX.CODIGOCAIXA "
                                "JOIN SERVICOESCRIT SE ON SE.CODIGOCAIXAPLANO = CX.CODIGOCONTA "
                                "JOIN SERVICOCONTRATOCUSTO CC ON CC.CODIGOESCRIT = CX.CODIGOESCRIT "
                                "AND CC.CODIGOSERVICOESCRIT = SE.CODIGOSERVICOESCRIT "
                                "JOIN SERVICOCONTRATO CO ON CO.CODIGOESCRIT = CX.CODIGOESCRIT AND CO.CODIGOCLIENTE = CC.CODIGOCLIENTE "
                                "JOIN PESSOAFINANCEIRO PF ON PF.CODIGOPESSOAFIN = CO.CODIGOCLIENTE ")
               + AudPeriodo(QStringLiteral("CX.CODIGOESCRIT"), QStringLiteral("CX.DATACAIXA"))
               + QStringLiteral("GROUP BY CX.CODIGOESCRIT, CX.CODIGOCAIXA, CO.CODIGOCLIENTE, PF.NOME, AX.CODIGOACERTO, "
                                "SE.CODIGOSERVICOESCRIT, SE.DESCRSERVICOESCRIT) SUB WHERE PERCENTUAL <> 100 ");
    // The LEFT JOIN with COALESCE makes an account without cost centre rows sum to 0, so it is
    // reported along with accounts whose shares miss 100. The cash entries are reduced to distinct
    // accounts before the join; joining them directly would multiply the percentages by the number
    // of entries. The period therefore only decides which accounts are looked at. Grouping already
    // yields one row per account and classification, hence no DISTINCT.
    case ttaContaResultado:
        return AudColunas(false, QStringLiteral("CAST(CODIGOCONTA AS VARCHAR(100))"), QStringLiteral("CLASSIFCONTA"), kAudDocVazio)
               + QStringLiteral("FROM (SELECT CO.CODIGOCONTA, CO.CLASSIFCONTA, ROUND(SUM(COALESCE(CC.PERCENTUALCC, 0)), 2) PERCENTUAL "
                                "FROM DOVRACONTA CO LEFT JOIN DOVRACONTACUSTO CC ON CC.CODIGOCONTA = CO.CODIGOCONTA "
                                "JOIN (SELECT DISTINCT CX.CODIGOCONTA FROM DOVRACAIXA CX ")
               + AudPeriodo(QStringLiteral("CX.CODIGOESCRIT"), QStringLiteral("CX.DATACAIXA"))
               + QStringLiteral(") CAIXA ON CAIXA.CODIGOCONTA = CO.CODIGOCONTA WHERE CO.TIPOCONTA = 2 AND ")
               + AudContaResultado() + QStringLiteral(" GROUP BY CO.CODIGOCONTA,CO.CLASSIFCONTA) PER WHERE PERCENTUAL <> 100");
    // The link to TABELACTBFINCAIXAPLANO is looked up per office, so an account linked only in
    // another office is still reported.
    case ttaContaCRSemTab:
        return AudFrame(QStringLiteral("CAST(C.CODIGOCONTA AS VARCHAR(100))"), QStringLiteral("C.DESCRCONTA"),
                        QStringLiteral("CAST(CR.CODIGORECEBER AS VARCHAR(100))"),
                        QStringLiteral("FROM DOVRACONTARECEBER CR JOIN DOVRACONTA C ON C.CODIGOCONTA=CR.CODIGOCONTA "),
                        QStringLiteral("CR.CODIGOESCRIT"), QStringLiteral("CR.DATALANCAMENTOREC"),
                        QStringLiteral("AND CR.CODIGOCONTA IS NOT NULL AND NOT EXISTS (SELECT 1 FROM TABELACTBFINCAIXAPLANO TC "
                                       "WHERE TC.CODIGOESCRIT=CR.CODIGOESCRIT AND TC.CODIGOCAIXAPLANO=CR.CODIGOCONTA)"));
    // Sums the postings tied to each receivable through CONTARECEBERCTB and keeps those whose
    // sides differ. Debits of 100.00 against credits of 60.00 and 39.99 give DIF 0.01 and are
    // reported. The comparison needs the outer SELECT because DIF is an aggregate and cannot be
    // tested in the WHERE of its own level. A receivable with no linked postings drops out in the
    // inner joins.
    case ttaContaRecebDifDebCred:
        return AudColunas(true, QStringLiteral("CAST(NUMERODCTOCR AS VARCHAR(100))"), kAudDescrVazia, kAudDocVazio)
               + QStringLiteral("FROM (SELECT CRC.CODIGOESCRIT ,CRC.NUMERODCTOCR ") + kAudDif
               + QStringLiteral("FROM CONTARECEBERCTB CRC "
                                "JOIN DOVRALCTOCTB FL ON FL.CODIGOESCRIT=CRC.CODIGOESCRIT AND FL.DOVRACHAVELCTOCTB=CRC.DOVRACHAVELCTOCTB "
                                "JOIN CONTARECEBER CR ON CR.CODIGOESCRIT=CRC.CODIGOESCRIT AND CR.NUMERODCTOCR=CRC.NUMERODCTOCR ")
               + AudPeriodo(QStringLiteral("CR.CODIGOESCRIT"), QStringLiteral("CR.DATAEMISSAOCR"))
               + QStringLiteral("GROUP BY CRC.CODIGOESCRIT ,CRC.NUMERODCTOCR) TAB WHERE DIF <> 0 ");
    // Same balance check for invoices, restricted to one VISTAPRAZO value: 1 when the caller
    // passes 1, otherwise 2. The argument is put into the text instead of being bound, which keeps
    // the number of placeholders at five for each audit.
    case ttaNotaFiscalDifDebCred:
        // Key and description hold the same two parts in different forms: number 120 of series A
        // gives the key "120|A" and the description "A-120". TextoAuditoria shows the description.
        return AudColunas(true, QStringLiteral("CAST((CAST(SUB.NUMERONS AS VARCHAR(20)) || '|' || SUB.SERIENS) AS VARCHAR(100))"),
                          QStringLiteral("CAST((SUB.SERIENS || '-' || CAST(SUB.NUMERONS AS VARCHAR(20))) AS VARCHAR(100))"),
                          kAudDocVazio)
               + QStringLiteral("FROM (SELECT SNC.NUMERONS ,SNC.SERIENS ") + kAudDif
               + QStringLiteral("FROM SERVICONOTACTB SNC "
                                "JOIN SERVICONOTA SN ON SN.CODIGOESCRIT=SNC.CODIGOESCRIT AND SN.NUMERONS=SNC.NUMERONS "
                                "AND SN.SERIENS=SNC.SERIENS AND SN.VISTAPRAZO=%1 "
                                "JOIN DOVRALCTOCTB FL ON FL.CODIGOESCRIT=SNC.CODIGOESCRIT AND FL.DOVRACHAVELCTOCTB=SNC.DOVRACHAVELCTOCTB ")
                     .arg(vistaPrazo == 1 ? 1 : 2)
               + AudPeriodo(QStringLiteral("SN.CODIGOESCRIT"), QStringLiteral("SN.DATAEMISSAONS"))
               + QStringLiteral("GROUP BY SNC.NUMERONS ,SNC.SERIENS) SUB WHERE DIF <> 0 ");
    // Only a link of type 0 satisfies this check; an account linked with other types is still
    // reported. Unlike the receivables check, the lookup in DOVRACONTATABELACTB does not depend on
    // the office.
    case ttaContaCPSemTabProv:
        return AudFrame(QStringLiteral("CAST(C.CODIGOCONTA AS VARCHAR(100))"), QStringLiteral("C.DESCRCONTA"),
                        QStringLiteral("CAST(CP.CODIGOPAGARCAB AS VARCHAR(100))"),
                        QStringLiteral("FROM DOVRACONTA C JOIN DOVRACONTAPAGARCAB CP ON CP.CODIGOCONTA=C.CODIGOCONTA "),
                        QStringLiteral("CP.CODIGOESCRIT"), QStringLiteral("CP.DATALANCAMENTOPAGCAB"),
                        QStringLiteral("AND NOT EXISTS (SELECT 1 FROM DOVRACONTATABELACTB CC "
                                       "WHERE CC.CODIGOCONTA=C.CODIGOCONTA AND CC.TIPOCONTACTB IN (0)) "));
    // Same structure as ttaContaRecebDifDebCred, with the payable header and its posting links in
    // place of the receivable.
    case ttaContaPagarDifDebCred:
        return AudColunas(true, QStringLiteral("CAST(CODIGOPAGARCAB AS VARCHAR(100))"), kAudDescrVazia, kAudDocVazio)
               + QStringLiteral("FROM (SELECT CPC.CODIGOESCRIT ,CPC.CODIGOPAGARCAB ") + kAudDif
               + QStringLiteral("FROM DOVRACONTAPAGARCABCTB CPC "
                                "JOIN DOVRALCTOCTB FL ON FL.CODIGOESCRIT=CPC.CODIGOESCRIT AND FL.DOVRACHAVELCTOCTB=CPC.DOVRACHAVELCTOCTB "
                                "JOIN DOVRACONTAPAGARCAB CP ON CP.CODIGOESCRIT=CPC.CODIGOESCRIT AND CP.CODIGOPAGARCAB=CPC.CODIGOPAGARCAB ")
               + AudPeriodo(QStringLiteral("CP.CODIGOESCRIT"), QStringLiteral("CP.DATALANCAMENTOPAGCAB"))
               + QStringLiteral("GROUP BY CPC.CODIGOESCRIT ,CPC.CODIGOPAGARCAB) TAB WHERE DIF <> 0 ");
    // Goes from the receivable's settlement to the receipt to learn which cash account took the
    // money, then looks for that account's link in the same office. The period is tested on the
    // settlement date, not on the date of the receivable.
    case ttaContaCaixaRecebSemTab:
        // The settlement's receivable number is text in the billing receipt.
        return AudFrame(QStringLiteral("CAST(CC.CODIGOCAIXACONTA AS VARCHAR(100))"), QStringLiteral("CC.DESCRCAIXACONTA"),
                        QStringLiteral("CAST(A.CODIGOACERTO AS VARCHAR(100))"),
                        QStringLiteral("FROM DOVRACONTARECEBERBAIXA CR "
                                       "JOIN DOVRAACERTO A ON A.CODIGOESCRIT=CR.CODIGOESCRIT AND A.CODIGOACERTO=CR.CODIGOACERTO "
                                       "JOIN CONTARECEBIDA CRB ON CRB.CODIGOESCRIT=CR.CODIGOESCRIT "
                                       "AND CRB.NUMERODCTOCR=CAST(CR.CODIGORECEBER AS VARCHAR(15)) AND CRB.SEQCR=CR.CODIGORECBAIXA "
                                       "JOIN CAIXACONTA CC ON CC.CODIGOCAIXACONTA=CRB.CODIGOCAIXACONTA "),
                        QStringLiteral("CR.CODIGOESCRIT"), QStringLiteral("A.DATAACERTO"),
                        QStringLiteral("AND NOT EXISTS (SELECT 1 FROM TABELACTBFINCAIXACONTA TC "
                                       "WHERE TC.CODIGOESCRIT=CR.CODIGOESCRIT AND TC.CODIGOCAIXACONTA=CRB.CODIGOCAIXACONTA ) "));
    // Three audits of accounts moved by settlements. They share joins and columns and differ only
    // in the settlement filter and in the link type that must exist.
    case ttaContaPagamentoSemTabPag:
    case ttaContaSemTabMovCred:
    case ttaContaSemTabMovDeb: {
        QString demais;
        // The start value 1 is the link type for payments; the two movement audits replace it. For
        // example, ttaContaSemTabMovCred selects purpose 3 with TIPOMOVCAIXA -1 and requires a
        // link of type 3, while the debit audit takes TIPOMOVCAIXA 1 and type 2. Filter and type
        // must stay paired, because TextoAuditoria names the link type in its message.
        int tabela = 1;
        if (tipo == ttaContaPagamentoSemTabPag) {
            demais = QStringLiteral("AND A.FINALIDADEACERTO=2 ");
        } else if (tipo == ttaContaSemTabMovCred) {
            demais = QStringLiteral("AND A.FINALIDADEACERTO=3 AND ACX.TIPOMOVCAIXA=-1 ");
            tabela = 3;
        } else {
            demais = QStringLiteral("AND A.FINALIDADEACERTO=3 AND ACX.TIPOMOVCAIXA=1 ");
            tabela = 2;
        }
        // The filter in demais follows the period condition, so it adds no placeholder and the
        // binding order stays the same. The arg call applies only to the last literal, where %1
        // stands for the link type.
        return AudFrame(QStringLiteral("CAST(C.CODIGOCONTA AS VARCHAR(100))"), QStringLiteral("C.DESCRCONTA"),
                        QStringLiteral("CAST(A.CODIGOACERTO AS VARCHAR(100))"),
                        QStringLiteral("FROM DOVRACONTA C JOIN DOVRAACERTOCX ACX ON ACX.CODIGOCONTA=C.CODIGOCONTA "
                                       "JOIN DOVRAACERTO A ON A.CODIGOESCRIT=ACX.CODIGOESCRIT AND A.CODIGOACERTO=ACX.CODIGOACERTO "),
                        QStringLiteral("A.CODIGOESCRIT"), QStringLiteral("A.DATAACERTO"),
                        demais
                            + QStringLiteral("AND NOT EXISTS (SELECT 1 FROM DOVRACONTATABELACTB CC "
                                             "WHERE CC.CODIGOCONTA=C.CODIGOCONTA AND CC.TIPOCONTACTB IN (%1)) ")
                                  .arg(tabela));
    }
    // Here the office is tested on the posting and the date on the settlement; the joins require
    // equal offices, so both describe the same office.
    case ttaTransDifDebCred:
        return AudColunas(true, QStringLiteral("CAST(CODIGOACERTO AS VARCHAR(100))"), kAudDescrVazia, kAudDocVazio)
               + QStringLiteral("FROM (SELECT A.CODIGOACERTO ") + kAudDif
               + QStringLiteral("FROM DOVRALCTOCTB FL "
                                "JOIN DOVRAACERTOCTB FC ON FC.CODIGOESCRIT=FL.CODIGOESCRIT AND FC.DOVRACHAVELCTOCTB=FL.DOVRACHAVELCTOCTB "
                                "JOIN DOVRAACERTO A ON A.CODIGOESCRIT=FC.CODIGOESCRIT AND A.CODIGOACERTO=FC.CODIGOACERTO ")
               + AudPeriodo(QStringLiteral("FL.CODIGOESCRIT"), QStringLiteral("A.DATAACERTO"))
               + QStringLiteral("GROUP BY A.CODIGOACERTO ) TAB WHERE DIF <> 0 ");
    // Compares the amount allocated to cost centres with what the account's configured percentage
    // gives. A cash value of 250.00 at 100% expects 250.00, so an allocated total of 249.99 is
    // reported. The percentages are summed per account in their own subquery, because joining the
    // raw rows would repeat the allocated costs once per percentage row. The period condition is
    // written out instead of using AudPeriodo, but its placeholders keep the order office, start,
    // end.
    case ttaTransDifRateioCC:
        return AudColunas(false, QStringLiteral("CAST(Tab.CODIGOACERTO AS VARCHAR(100))"), QStringLiteral("CAST('' AS VARCHAR(2))"),
                          QStringLiteral("CAST(Tab.CODIGOCONTA AS VARCHAR(9)) || ' (' || Tab.DESCRCONTA || ')'"))
               + QStringLiteral("FROM (SELECT CX.CODIGOESCRIT, AX.CODIGOACERTO, CO.CODIGOCONTA, CO.DESCRCONTA, CX.VALORCAIXA, "
                                "COALESCE(CS.PERCENTUAL, 0) PERCENTUAL, ROUND(SUM(COALESCE(CC.VALORCUSTO, 0)), 2) TOTALRATEIO "
                                "FROM DOVRACONTA CO "
                                "LEFT JOIN (SELECT CS2.CODIGOCONTA, ROUND(SUM(CS2.PERCENTUALCC), 2) PERCENTUAL "
                                "FROM DOVRACONTACUSTO CS2 GROUP BY CS2.CODIGOCONTA) CS ON CS.CODIGOCONTA = CO.CODIGOCONTA "
                                "JOIN DOVRACAIXA CX ON CX.CODIGOCONTA = CO.CODIGOCONTA "
                                "JOIN DOVRAACERTOCX AX ON AX.CODIGOESCRIT = CX.CODIGOESCRIT AND AX.CODIGOCAIXA = CX.CODIGOCAIXA "
                                "LEFT JOIN DOVRACAIXACUSTO CC ON CC.CODIGOESCRIT = CX.CODIGOESCRIT AND CC.CODIGOCAIXA = CX.CODIGOCAIXA "
                                "WHERE CX.CODIGOESCRIT=? AND CO.TIPOCONTA = 2 AND CX.DATACAIXA BETWEEN ? AND ? AND ")
               + AudContaResultado()
               + QStringLiteral(" GROUP BY CX.CODIGOESCRIT,AX.CODIGOACERTO,CO.CODIGOCONTA,CO.DESCRCONTA,CX.VALORCAIXA,CS.PERCENTUAL) Tab "
                                "WHERE Tab.PERCENTUAL IS NOT NULL "
                                "AND ROUND((Tab.VALORCAIXA * Tab.PERCENTUAL) / 100.0, 2) <> Tab.TOTALRATEIO");
    }
    // Reached only by a value without a case above.
    return QString();
}

} // namespace

namespace TnAuditoriaCatalogo {

// Takes a plain int, as the selection callback and the GRUPO column do, and answers an unknown
// group with an empty string.
QString DescricaoGrupo(int grupo)
{
    switch (grupo) {
    case tgaCadastrosPessoas: return QStringLiteral("Cadastros - Pessoas");
    case tgaCadastrosServicos: return QStringLiteral("Cadastros - Serviços");
    case tgaCadastrosContratos: return QStringLiteral("Cadastros - Contratos");
    case tgaCadastrosContaResultado: return QStringLiteral("Cadastros - Contas Resultado");
    case tgaMovimentosContasReceber: return QStringLiteral("Movimentos - Contas a Receber");
    case tgaMovimentosContasPagar: return QStringLiteral("Movimentos - Contas a Pagar");
    case tgaMovimentosAreaTrabalho: return QStringLiteral("Movimentos - Área de trabalho (Transações)");
    case tgaTransDifRateioCC: return QStringLiteral("Rateio Centros de Custo - Área de trabalho (Transações)");
    default: return QString();
    }
}

// Names the kind of record a finding belongs to, so several audit types share one label. A type
// without a case falls through to the empty string after the switch.
QString DescricaoCadastro(TnTipoAuditoria tipo)
{
    switch (tipo) {
    case ttaClienteSemEnderPadrao:
    case ttaClienteCRSemPessoa:
    case ttaClienteCPSemPessoa:
    case ttaClienteNFSemPessoa: return QStringLiteral("Pessoa Financeiro");
    case ttaServicoSemCodMunic:
    case ttaServicoSemConta: return QStringLiteral("Serviços");
    case ttaServicoContrato: return QStringLiteral("Contratos");
    case ttaContaResultado: return QStringLiteral("Contas Resultado");
    case ttaContaCRSemTab: return QStringLiteral("Tabelas Contábeis Plano Despesa / Receita");
    case ttaContaRecebDifDebCred: return QStringLiteral("Conta a Receber");
    case ttaNotaFiscalDifDebCred: return QStringLiteral("Nota Fiscal");
    case ttaContaCPSemTabProv:
    case ttaContaPagamentoSemTabPag:
    case ttaContaSemTabMovCred:
    case ttaContaSemTabMovDeb: return QStringLiteral("Plano de Contas");
    case ttaContaPagarDifDebCred: return QStringLiteral("Conta a Pagar");
    case ttaContaCaixaRecebSemTab: return QStringLiteral("Tabelas Contábeis Conta");
    case ttaTransDifDebCred:
    case ttaTransDifRateioCC: return QStringLiteral("Transação");
    }
    return QString();
}

// Gives the class name that goes with the record kind, grouped as in DescricaoCadastro. The two
// transaction audits have a label there but no class here, so callers must be ready for an empty
// result.
QString ClasseCadastro(TnTipoAuditoria tipo)
{
    switch (tipo) {
    case ttaClienteSemEnderPadrao:
    case ttaClienteCRSemPessoa:
    case ttaClienteCPSemPessoa:
    case ttaClienteNFSemPessoa: return QStringLiteral("TKestuDMPessoa");
    case ttaServicoSemCodMunic:
    case ttaServicoSemConta: return QStringLiteral("TTarvoDMServicoEscrit");
    case ttaServicoContrato: return QStringLiteral("TTarvoDMServicoContrato");
    case ttaContaResultado: return QStringLiteral("TnDovraDMDOVRACONTA");
    case ttaContaCRSemTab: return QStringLiteral("TTarvoDMTabelaCtbFinCaixaPlano");
    case ttaContaRecebDifDebCred: return QStringLiteral("TTarvoDMContaReceber");
    case ttaNotaFiscalDifDebCred: return QStringLiteral("TTarvoDMServicoNota");
    case ttaContaCPSemTabProv:
    case ttaContaPagamentoSemTabPag:
    case ttaContaSemTabMovCred:
    case ttaContaSemTabMovDeb: return QStringLiteral("TnDovraDMDovraConta");
    case ttaContaPagarDifDebCred: return QStringLiteral("TnDovraDMDovraContaPagarCab");
    case ttaContaCaixaRecebSemTab: return QStringLiteral("TTarvoDMTabelaCtbFinCaixaConta");
    case ttaTransDifDebCred:
    case ttaTransDifRateioCC: return QString();
    }
    return QString();
}

// Removes space characters from the document, so that "A  -120" becomes "A-120". The contract and
// allocation audits are exempt because AudSql builds their document as a code followed by a
// description in parentheses, where the spaces separate words.
QString DocDaAuditoria(TnTipoAuditoria tipo, const QString& doc)
{
    if (tipo == ttaServicoContrato || tipo == ttaTransDifRateioCC) return doc;
    QString s = doc;
    s.remove(QLatin1Char(' '));
    return s;
}

// Words one finding. It prints a.Doc as it stands and does not call DocDaAuditoria, so tidying has
// to happen before the structure is filled or passed in. The texts repeat facts fixed in AudSql,
// such as the link type or the 100% limit, and must follow changes made there.
QString TextoAuditoria(const TnAuditoriaFin& a)
{
    const QString& c = a.Chave;
    const QString& d = a.Descricao;
    const QString& doc = a.Doc;
    // Common form "key (description)". The debit and credit audits and the allocation audit do not
    // use it, since their description is empty or already holds the whole identification.
    const QString cd = c + QStringLiteral(" (") + d + QStringLiteral(")");
    switch (a.TipoAuditoria) {
    case ttaClienteSemEnderPadrao:
        return QStringLiteral("Cliente ") + cd + QStringLiteral(", associado à nota fiscal ") + AudQ(doc)
               + QStringLiteral(", não possui endereço padrão");
    case ttaClienteCRSemPessoa:
        return QStringLiteral("Pessoa ") + cd + QStringLiteral(", associada à conta a receber ") + AudQ(doc)
               + QStringLiteral(", não está associado a um cliente/fornecedor");
    case ttaClienteCPSemPessoa:
        return QStringLiteral("Pessoa ") + cd + QStringLiteral(", associada à conta a pagar ") + AudQ(doc)
               + QStringLiteral(", não está associado a um cliente/fornecedor");
    case ttaClienteNFSemPessoa:
        return QStringLiteral("Pessoa ") + cd + QStringLiteral(", associada à nota fiscal ") + AudQ(doc)
               + QStringLiteral(", não está associado a um cliente/fornecedor");
    // The text asks for the invoice to be generated again because the audit reads the code stored
    // on the invoice item, not the one in the service record.
    case ttaServicoSemCodMunic:
        return QStringLiteral("Serviço ") + cd + QStringLiteral(" não possuia código municipal na geração da nota fiscal ")
               + AudQ(doc) + QStringLiteral(". Por favor, verifique o campo ") + AudQ(QStringLiteral("Código Municipal"))
               + QStringLiteral(" deste serviço e gere a nota fiscal novamente");
    case ttaServicoSemConta:
        return QStringLiteral("Serviço ") + cd + QStringLiteral(", incluido na nota fiscal ") + AudQ(doc)
               + QStringLiteral(", não está vinculado a um plano de contas");
    // The document goes in without quotes, as it already has the form "code (description)";
    // ttaTransDifRateioCC treats it the same way.
    case ttaServicoContrato:
        return QStringLiteral("Contrato do cliente ") + cd + QStringLiteral(" para o serviço ") + doc
               + QStringLiteral(" possui somatório do percentual de rateio diferente de 100%");
    case ttaContaResultado:
        return QStringLiteral("Conta ") + cd
               + QStringLiteral(" não possui rateio configurado ou o somatório do percentual difere de 100%");
    case ttaContaCRSemTab:
        return QStringLiteral("Plano de contas ") + cd + QStringLiteral(" associado a conta a receber ") + AudQ(doc)
               + QStringLiteral(", porém sem ligação com tabela contábil");
    case ttaContaRecebDifDebCred:
        return QStringLiteral("Conta a receber ") + AudQ(c) + QStringLiteral(" com diferença de débitos e créditos nos lançamentos contábeis");
    // Uses the description because the key of this audit joins its parts with a vertical bar.
    case ttaNotaFiscalDifDebCred:
        return QStringLiteral("Nota fiscal ") + d + QStringLiteral(" com diferença de débitos e créditos nos lançamentos contábeis");
    case ttaContaCPSemTabProv:
        return QStringLiteral("Plano de contas ") + cd + QStringLiteral(" associado a conta a pagar ") + AudQ(doc)
               + QStringLiteral(", porém sem ligação com tabela contábil (Tipo ") + AudQ(QStringLiteral("Provisão"))
               + QStringLiteral(")");
    case ttaContaPagarDifDebCred:
        return QStringLiteral("Conta a pagar ") + AudQ(c) + QStringLiteral(" com diferença de débitos e créditos nos lançamentos contábeis");
    case ttaContaCaixaRecebSemTab:
        return QStringLiteral("Conta caixa ") + cd + QStringLiteral(" associado a recebimento efetuado na transação ") + AudQ(doc)
               + QStringLiteral(", porém sem ligação com tabela contábil");
    case ttaContaPagamentoSemTabPag:
        return QStringLiteral("Plano de contas ") + cd + QStringLiteral(" associado a pagamento efetuado na transação ") + AudQ(doc)
               + QStringLiteral(", porém sem ligação com tabela contábil (Tipo ")
               + AudQ(QStringLiteral("Recebimento/Pagamento")) + QStringLiteral(")");
    case ttaTransDifDebCred:
        return QStringLiteral("Transação ") + AudQ(c) + QStringLiteral(" com diferença de débitos e créditos nos lançamentos contábeis");
    case ttaContaSemTabMovCred:
        return QStringLiteral("Plano de contas ") + cd + QStringLiteral(" associado a movimentação de crédito (transação ")
               + AudQ(doc) + QStringLiteral("), porém sem ligação com tabela contábil (Tipo ")
               + AudQ(QStringLiteral("Movimento Crédito")) + QStringLiteral(")");
    case ttaContaSemTabMovDeb:
        return QStringLiteral("Plano de contas ") + cd + QStringLiteral(" associado a movimentação de débito (transação ")
               + AudQ(doc) + QStringLiteral("), porém sem ligação com tabela contábil (Tipo ")
               + AudQ(QStringLiteral("Movimento Débito")) + QStringLiteral(")");
    case ttaTransDifRateioCC:
        return QStringLiteral("O percentual rateado para os centros de custos na conta ") + doc + QStringLiteral(" da transação ")
               + AudQ(c) + QStringLiteral(" difere do configurado no cadastro Plano de Contas");
    }
    return QString();
}

// Returns the complete statement with its values in binding order, five for each SELECT: choosing
// only tgaCadastrosServicos gives two SELECTs and ten values. With no group chosen, both text and
// values stay empty, so callers should check Sql before executing. The callback is asked once per
// group and must hold a callable target.
TnCondicao MontarSQLAuditorias(const std::function<bool(int grupo)>& selecionado, int codigoEscrit,
                               const QDate& dataIni, const QDate& dataFim)
{
    TnCondicao uniao;
    // Appends one audit to both the text and the value list in one step, so the two cannot get out
    // of line. The group is passed separately from the type because one type can be reported under
    // a group other than the one that was selected.
    auto adicionar = [&](TnTipoAuditoria tipo, int grupo, int vistaPrazo = 2) {
        if (!uniao.Sql.isEmpty()) uniao.Sql += QStringLiteral(" UNION ");
        // Reduces an audit to one row per key and description, keeping the smallest document as an
        // example. Where the document is a number cast to text the comparison is textual, so of 9
        // and 10 it keeps "10". An account found through fifty payables thus gives one finding,
        // not fifty.
        uniao.Sql += QStringLiteral(" SELECT CHAVE,DESCR,GRUPO,AUD,MIN(DOC) DOC FROM(") + AudSql(tipo, vistaPrazo)
                     + QStringLiteral(") AUDSUB GROUP BY AUDSUB.CHAVE,AUDSUB.DESCR,AUDSUB.GRUPO,AUDSUB.AUD ");
        // This order must match the placeholders of AudSql: two in the select list, then office,
        // start and end. A mismatch could go unnoticed by the database, since group, type and
        // office are all integers.
        uniao.Valores << grupo << int(tipo) << codigoEscrit << dataIni << dataFim;
    };
    if (selecionado(tgaCadastrosPessoas))
        for (TnTipoAuditoria t : {ttaClienteSemEnderPadrao, ttaClienteCRSemPessoa, ttaClienteCPSemPessoa, ttaClienteNFSemPessoa})
            adicionar(t, tgaCadastrosPessoas);
    if (selecionado(tgaCadastrosServicos))
        for (TnTipoAuditoria t : {ttaServicoSemCodMunic, ttaServicoSemConta}) adicionar(t, tgaCadastrosServicos);
    if (selecionado(tgaCadastrosContratos)) adicionar(ttaServicoContrato, tgaCadastrosContratos);
    if (selecionado(tgaCadastrosContaResultado)) adicionar(ttaContaResultado, tgaCadastrosContaResultado);
    if (selecionado(tgaTransDifRateioCC)) adicionar(ttaTransDifRateioCC, tgaTransDifRateioCC);
    if (selecionado(tgaMovimentosContasReceber))
        for (TnTipoAuditoria t : {ttaContaCRSemTab, ttaContaRecebDifDebCred, ttaNotaFiscalDifDebCred})
            adicionar(t, tgaMovimentosContasReceber);
    if (selecionado(tgaMovimentosContasPagar))
        for (TnTipoAuditoria t : {ttaContaCPSemTabProv, ttaContaPagarDifDebCred}) adicionar(t, tgaMovimentosContasPagar);
    // Selecting the work area adds six SELECTs: the five listed types and the cash invoices. The
    // latter return rows under tgaMovimentosContasReceber even when that group was not selected.
    // If it was, the invoice audit appears twice in the union, once for VISTAPRAZO 2 and once for
    // 1, so the two do not overlap.
    if (selecionado(tgaMovimentosAreaTrabalho)) {
        for (TnTipoAuditoria t : {ttaContaCaixaRecebSemTab, ttaContaPagamentoSemTabPag, ttaTransDifDebCred,
                                  ttaContaSemTabMovCred, ttaContaSemTabMovDeb})
            adicionar(t, tgaMovimentosAreaTrabalho);
        // Cash invoices: found with the work area, shown with the receivables.
        adicionar(ttaNotaFiscalDifDebCred, tgaMovimentosContasReceber, 1);
    }
    // Leaves before the final wrapping, which would otherwise turn an empty selection into a
    // non-empty but invalid statement.
    if (uniao.Sql.isEmpty()) return uniao;
    // The outer SELECT lets the sort apply to the whole union by column name. Rows of the same
    // group and type come in no defined order.
    uniao.Sql = QStringLiteral("SELECT * FROM (") + uniao.Sql + QStringLiteral(") TAB ORDER BY GRUPO,AUD");
    return uniao;
}

} // namespace TnAuditoriaCatalogo
