/*
 * Builds and runs the receipt query from the run's parameters and keeps its data set open for
 * later reading. Executar takes the parameters, asks GerarNumeroDcto for the documents' condition
 * when a list was given, then refreshes the open query or replaces it. The last SQL text is kept
 * beside the data set to decide between the two, and passo can end the run before or after the
 * query.
 */
#include "TarvoDPGerarReciboDuplicata_U.h"
#include "report/nrwReport.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarReciboDuplicata);

TTarvoDPGerarReciboDuplicata::~TTarvoDPGerarReciboDuplicata()
{
    if (m_consulta) nDMSQLDataSet().DestruirSQL(m_consulta);
}

TnClientDataSet* TTarvoDPGerarReciboDuplicata::FindDataSet(const QString& nome)
{
    // Null for other names, and also for this name until a run has opened the query.
    return nome.compare(QStringLiteral("nSQLReciboDuplicata"), Qt::CaseInsensitive) == 0 ? m_consulta : nullptr;
}

TnCondicao TTarvoDPGerarReciboDuplicata::GerarNumeroDcto(const QString& lista)
{
    QString semAspas = lista;
    semAspas.remove(u'\'');
    QStringList termos;
    QVariantList valores;
    for (const QString& numero : semAspas.split(u';')) {
        termos << QStringLiteral("(CRA.NUMERODCTOCR = ?)");
        valores << numero;
    }
    // The unmatched parenthesis closes the one Executar opens with " and (", so the ordering falls
    // outside the group. The list 10;20 gives two comparisons joined by "or", with 10 and 20 bound
    // in that order.
    return TnCondicao(termos.join(QStringLiteral(" or ")) + QStringLiteral(") order by CL.CODIGOCLIENTE, CRA.NUMERODCTOCR"),
                      valores);
}

void TTarvoDPGerarReciboDuplicata::passo()
{
    ++m_passo;
    TnrwReport* r = m_relatorio.isEmpty() ? nullptr : TnrwReport::PegarRelatorio(m_relatorio);
    // The report's answer true: the user stopped it.
    if (r && r->CSLShowProgress(m_passo, TotalPassos)) throw EAbort();
}

void TTarvoDPGerarReciboDuplicata::Executar()
{
    TnDMPowerParam::Executar();
    m_passo = 0;
    m_relatorio = Param(QStringLiteral("pReferReport")).GetAsString().trimmed();
    if (m_relatorio == QStringLiteral("0")) m_relatorio.clear();
    bool ok = false;
    int escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed().toInt(&ok);
    if (!ok) escrit = 0;
    const QString documentos = Param(QStringLiteral("pNumeroDcto")).GetAsString();
    auto data = [&](const char* nome) {
        TnParamItem& p = Param(QString::fromLatin1(nome));
        const QDate d = p.GetAsDate();
        if (!d.isValid())
            throw EnParam(p.Nome, QStringLiteral("'%1' não é uma data válida.").arg(p.GetAsString().trimmed()));
        return d;
    };
    const QDate inicial = data("pDataInicial"), final_ = data("pDataFinal");
    passo();

    QString sql = QStringLiteral(
        " select CRA.CODIGOESCRIT ,CRA.NUMERODCTOCR ,CRA.DATARCTOCR ,CRA.VALORRCTOCR ,CRA.MULTARCTOCR ,CRA.JURORCTOCR "
        ",CRA.DESCONTORCTOCR ,CRA.VALORTARIFA ,CRA.OBSERVRCTO ,CL.CODIGOCLIENTE ,CL.RAZAOSOCIALCLIENTE ,CRE.VALORCR "
        "from CONTARECEBIDA CRA join CONTARECEBER CRE on CRA.CODIGOESCRIT = CRE.CODIGOESCRIT "
        "and CRA.NUMERODCTOCR = CRE.NUMERODCTOCR join CLIENTE CL on CRE.CODIGOCLIENTE = CL.CODIGOCLIENTE "
        "where CRA.CODIGOESCRIT = ? and CRA.DATARCTOCR between ? and ?");
    QVariantList valores{escrit, inicial, final_};
    if (!documentos.isEmpty()) {
        const TnCondicao c = GerarNumeroDcto(documentos);
        sql += QStringLiteral(" and (") + c.Sql;
        valores << c.Valores;
    }
    // The text depends only on how many documents are listed: 10;20 and then 30;40 give the same
    // text and just rebind the values, while 10 alone needs a new data set.
    if (m_consulta && sql == m_textoConsulta) {
        nDMSQLDataSet().RefreshSQL(m_consulta, valores);
        m_consulta->First();
    } else {
        if (m_consulta) nDMSQLDataSet().DestruirSQL(m_consulta);
        m_consulta = nDMSQLDataSet().ExecutarSQL(sql, valores);
        m_textoConsulta = sql;
    }
    passo();
}
