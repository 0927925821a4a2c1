/*
 * Reads an office's Simples Nacional data through a replaceable repository and hands them over
 * only when the office is marked to include them. PreencherDados guarantees an empty structure
 * whenever it returns false.
 */
#include "impostos/nEscritorioSimplesNacional.h"
#include "data/nSQLDataSet.h"

TnEscritorioSimplesNacionalRepository::~TnEscritorioSimplesNacionalRepository() = default;

bool TnEscritorioSimplesNacionalRepository::Carregar(int codigoEscrit, TnEscritorioSimplesNacionalDados& dados)
{
    // The left join keeps an office that has no matching establishment; its start date then comes
    // back null and becomes an invalid QDate.
    const QVariant v = PegarValorCampo(
        QStringLiteral("ESCRITORIOSIMPLESNACIONAL S JOIN ESCRITORIO E ON E.CODIGOESCRIT = S.CODIGOESCRIT "
                       "LEFT JOIN ESTAB ES ON ES.CODIGOEMPRESA = E.CODIGOEMPRESA AND ES.CODIGOESTAB = E.CODIGOESTAB"),
        QStringLiteral("S.INCLUIRNFSE, S.RECEITABRUTA, S.ANEXOENQSIMPLES, ES.DATAINICIOATIV"),
        TnCondicao(QStringLiteral("S.CODIGOESCRIT = ?"), {codigoEscrit}));
    if (v.isNull()) return false;
    const QVariantList l = v.toList();
    if (l.value(0).toString().trimmed() != QLatin1String("1")) return false;
    dados.ReceitaBruta = l.value(1).isNull() ? Decimal(0) : Decimal::fromVariant(l.value(1));
    dados.AnexoEnqSimples = l.value(2).toString().trimmed();
    dados.DataInicioAtividade = l.value(3).toDate();
    return true;
}

bool TnEscritorioSimplesNacional::PreencherDados(int codigoEscrit, TnEscritorioSimplesNacionalDados& dados)
{
    dados = TnEscritorioSimplesNacionalDados();
    if (!m_repositorio) return false;
    if (m_repositorio->Carregar(codigoEscrit, dados)) return true;
    // Carregar is virtual and may have filled part of the structure before returning false, so it
    // is emptied again.
    dados = TnEscritorioSimplesNacionalDados();
    return false;
}
