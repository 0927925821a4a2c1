#include "fiscal/nServicosFiscais.h"
#include "core/nDialogos.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include "xml/nXmlConversores.h"
#include "campos/CFGEMPRESAFIS.h"

namespace nServicosFiscais {

bool ChecarConfiguracaoEstabFis(int codigoEmpresa, int codigoEstab)
{
    namespace c = campos::CFGEMPRESAFIS;
    return TnDMSQLDataSet::Instance().PegarTemRegistro(
        c::Tabela, TnCondicao(c::CODIGOEMPRESA + QStringLiteral(" = ? and ") + c::CODIGOESTAB + QStringLiteral(" = ?"),
                              {codigoEmpresa, codigoEstab}));
}

QString SelecionarCstImposto(int tipo, const QString& texto, const QDate& data)
{
    QString sql = QStringLiteral("select CODIGOCST, DESCRCST from CSTIMPOSTO where TIPOIMPOSTO = ?");
    QVariantList valores{tipo};
    if (data.isValid()) {
        sql += QStringLiteral(" and (DATAINICIAL is null or DATAINICIAL <= ?) and (DATAFINAL is null or DATAFINAL >= ?)");
        valores << data << data;
    }
    sql += QStringLiteral(" order by CODIGOCST");
    QStringList codigos, itens;
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    const QString inicio = texto.trimmed();
    while (q.next()) {
        const QString codigo = q.value(0).toString().trimmed();
        if (!codigo.startsWith(inicio)) continue;
        codigos << codigo;
        itens << codigo + QStringLiteral(" - ") + q.value(1).toString().trimmed();
    }
    if (itens.isEmpty()) return QString();
    const int i = EscolherItem(QStringLiteral("Selecione o CST"), itens);
    return i >= 0 && i < codigos.size() ? codigos.at(i) : QString();
}

int FormatarNumeroNFSE(const QString& numero)
{
    return TnXmlConversores::IntegerComMaxDigitos(numero.trimmed(), 9);
}

} // namespace nServicosFiscais

QList<TBontuServicosISS::TnCampoISS> TBontuServicosISS::CriarCamposISS(int codigoEmpresa, int codigoEstab)
{
    QList<TnCampoISS> campos;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOCAMPO, DESCRCAMPO from CAMPOISSESTAB "
                                                       "where CODIGOEMPRESA = ? and CODIGOESTAB = ? order by CODIGOCAMPO"),
                                        {codigoEmpresa, codigoEstab});
    while (q.next()) campos.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return campos;
}

QList<TBontuServicosISS::TnValorISS> TBontuServicosISS::PedirValoresISS(const QList<TnCampoISS>& campos,
                                                                         const QString& titulo)
{
    QList<TnValorISS> valores;
    for (const TnCampoISS& c : campos) {
        QString valor;
        if (!SolicitarDado(titulo, c.Descricao, valor)) continue;
        valor = valor.trimmed();
        if (!valor.isEmpty()) valores.append({c.CodigoCampo, valor});
    }
    return valores;
}

bool TnControleApuracao::ProcurarDataOpcao()
{
    m_dataOpcao = QDate();
    m_tipo = 0;
    m_regime = 0;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select DATAOPCAO, TIPOAPURACAO, REGIMEAPURACAO from OPCAOAPURACAOEMPRESA "
                                                       "where CODIGOEMPRESA = ? and DATAOPCAO <= ? order by DATAOPCAO desc"),
                                        {m_empresa, m_inicial});
    if (!q.next()) return false;
    m_dataOpcao = q.value(0).toDate();
    m_tipo = q.value(1).toInt();
    m_regime = q.value(2).toInt();
    return true;
}
