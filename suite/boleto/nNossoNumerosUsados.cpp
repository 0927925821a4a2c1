#include "boleto/nNossoNumerosUsados.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>

void TnNossoNumerosUsados::Limpar()
{
    if (!m_dono.isEmpty()) m_reserva = m_dono.size();
    m_dono.clear();
    m_outros.clear();
}

void TnNossoNumerosUsados::Bloquear(qint64 codigoEscrit)
{
    Limpar();
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CONTARECEBER"), QStringLiteral("NOSSONUMERO"), codigoEscrit);
}

void TnNossoNumerosUsados::Carregar(qint64 codigoEscrit, qint64 codigoCaixaConta, qint64 aPartirDe)
{
    Bloquear(codigoEscrit);
    // As many as the last run held, at least: no growing on the way.
    m_dono.reserve(m_reserva);
    QSqlQuery& q = m_consulta.Executar(QStringLiteral("select NOSSONUMERO, NUMERODCTOCR from CONTARECEBER "
                                                      "where CODIGOESCRIT = ? and CODIGOCAIXACONTA = ? and NOSSONUMERO >= ?"),
                                       {codigoEscrit, codigoCaixaConta, aPartirDe});
    while (q.next()) Ocupar(q.value(0).toLongLong(), q.value(1).toString());
    q.finish();
}

bool TnNossoNumerosUsados::EmUsoPorOutro(qint64 numero, const QString& documento) const
{
    const auto it = m_dono.constFind(numero);
    if (it == m_dono.constEnd()) return false;
    if (*it != documento) return true;
    // The document holds it; any other holder makes it taken all the same.
    return m_outros.contains(numero);
}

qint64 TnNossoNumerosUsados::PrimeiroLivre(qint64 pedido, const QString& documento) const
{
    qint64 n = pedido;
    while (EmUsoPorOutro(n, documento)) ++n;
    return n;
}

void TnNossoNumerosUsados::Ocupar(qint64 numero, const QString& documento)
{
    const auto it = m_dono.constFind(numero);
    if (it == m_dono.constEnd()) {
        m_dono.insert(numero, documento);
    } else if (*it != documento) {
        const auto outros = m_outros.equal_range(numero);
        for (auto o = outros.first; o != outros.second; ++o)
            if (*o == documento) return;
        m_outros.insert(numero, documento);
    }
}

void TnNossoNumerosUsados::Liberar(qint64 numero, const QString& documento)
{
    auto it = m_dono.find(numero);
    if (it == m_dono.end()) return;
    if (*it == documento) {
        // Another holder, if any, becomes the holder.
        auto o = m_outros.find(numero);
        if (o == m_outros.end()) {
            m_dono.erase(it);
        } else {
            *it = *o;
            m_outros.erase(o);
        }
    } else {
        m_outros.remove(numero, documento);
    }
}
