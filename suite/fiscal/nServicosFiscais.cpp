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
