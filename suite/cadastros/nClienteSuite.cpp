/*
 * Reads client facts from the database: the write-off once, when its object is built, and the
 * state anew on each call.
 */
#include "cadastros/nClienteSuite.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include "campos/CLIENTE.h"
#include <QVariantList>

TnBaixaCliente::TnBaixaCliente(int codigoCliente) : m_codigo(codigoCliente)
{
    const QVariant v = PegarValorCampo(campos::CLIENTE::Tabela, QStringLiteral("DATABAIXACLIENTE,OBSERVBAIXACLIENTE"),
                                       TnCondicao(QStringLiteral("CODIGOCLIENTE = ?"), {codigoCliente}));
    const QVariantList l = v.toList();
    // With fewer than two values the date stays invalid, so Baixado() answers false.
    if (l.size() < 2) return;
    m_data = l.at(0).toDate();
    m_observ = l.at(1).toString();
}

QString SiglaEstadoCliente(int codigoCliente)
{
    const QVariant padrao = PegarValorCampo(
        QStringLiteral("VENDERECO EN join PESSOAENDERECO PE on PE.CODIGOENDERECO = EN.CODIGOENDERECO"),
        QStringLiteral("EN.SIGLAESTADO"),
        TnCondicao(QStringLiteral("PE.CODIGOPESSOAFIN = ? and PE.PADRAO = ?"), {codigoCliente, QStringLiteral("1")}));
    const QString uf = padrao.toString().trimmed();
    // A default address with a blank state falls back to CLIENTE just as a missing one does.
    if (!uf.isEmpty()) return uf.toUpper();
    return PegarValorCampo(campos::CLIENTE::Tabela, campos::CLIENTE::SIGLAESTADO,
                           TnCondicao(QStringLiteral("CODIGOCLIENTE = ?"), {codigoCliente}))
        .toString().trimmed().toUpper();
}

int PegarCategoriaEmpresaClienteDaEstab(int)
{
    return 0;
}

bool SelecaoCategoriaEmpresaClienteEhValida(int categoria)
{
    // Refuses 0, which PegarCategoriaEmpresaClienteDaEstab returns for no category, and negative
    // numbers.
    return categoria > 0;
}
