/*
 * Sums work records by company, establishment, office service, user and module into an in-memory
 * dataset. DataModuleCreate builds the dataset's structure and must run before Executar, which
 * reads the filter parameters, runs one grouped query and refills the dataset from its rows. Other
 * code reaches the result by name through FindDataSet. The field names are shared constants, so
 * the structure and the code that fills it cannot drift apart.
 */
#include "KudraDPCalculoApontamentoModulo_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>

// Fields of the calculation's dataset (made in DataModuleCreate).
namespace campos::KudraDPCalculoApontamentoModulo {
const QString CodigoEmpresa = QStringLiteral("CodigoEmpresa");
const QString CodigoEstab = QStringLiteral("CodigoEstab");
const QString CodigoServicoEscrit = QStringLiteral("CodigoServicoEscrit");
const QString CodigoUsuario = QStringLiteral("CodigoUsuario");
const QString CodigoModulo = QStringLiteral("CodigoModulo");
const QString QtdadeDigit = QStringLiteral("QtdadeDigit");
const QString QtdadeImport = QStringLiteral("QtdadeImport");
const QString QtdadeAutom = QStringLiteral("QtdadeAutom");
} // namespace campos::KudraDPCalculoApontamentoModulo

// Registration makes the classes available by name to code that does not include this header.
N_REGISTRAR_CLASSE(TKudraDPCalculoApontamentoModulo);
N_REGISTRAR_CLASSE(TKudraDMApontamento);

void TKudraDPCalculoApontamentoModulo::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_dados = std::make_unique<TnClientDataSet>();
    TnClientDataSet& d = *m_dados;
    d.Name = QStringLiteral("nClientDataSet");
    // Set, like the name and the fields, before CreateDataSet opens the dataset with this
    // structure.
    d.LogChanges = false;
    namespace F = campos::KudraDPCalculoApontamentoModulo;
    for (const QString& c : {F::CodigoEmpresa, F::CodigoEstab, F::CodigoServicoEscrit, F::CodigoUsuario})
        d.AddField(c, TnFieldType::Integer);
    d.AddField(QStringLiteral("NomeUsuario"), TnFieldType::String, 50);
    d.AddField(F::CodigoModulo, TnFieldType::Integer);
    d.AddField(QStringLiteral("NomeModulo"), TnFieldType::String, 50);
    for (const QString& c : {F::QtdadeDigit, F::QtdadeImport, F::QtdadeAutom}) d.AddField(c, TnFieldType::Integer);
    d.CreateDataSet();
}

// Matches the name without regard to case and returns null for any other. The module keeps
// ownership, so the pointer is valid only as long as the module lives.
TnClientDataSet* TKudraDPCalculoApontamentoModulo::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_dados.get() : nullptr;
}

void TKudraDPCalculoApontamentoModulo::Executar()
{
    TnDMPowerParam::Executar();
    // Both date limits are inclusive. Two records with the same five codes and a QTDADEDIGIT of 4
    // and 6 become one row with 10. The text ends in a space so that the filter fragments can
    // follow directly.
    QString sql = QStringLiteral(
        "select CODIGOEMPRESA, CODIGOESTAB, CODIGOSERVICOESCRIT, CODIGOUSUARIO, CODIGOMODULO, sum(QTDADEDIGIT), "
        "sum(QTDADEIMPORT), sum(QTDADEAUTOM) from APONTAMENTO where CODIGOCFGAPONT = ? and DATAAPONT >= ? and DATAAPONT <= ? ");
    // A configuration code that is empty or not a number becomes 0, and the query then looks for
    // configuration 0.
    QVariantList valores{VarToIntDef(Param(QStringLiteral("pCodigoCfgApont")).GetAsString().trimmed(), 0),
                         Param(QStringLiteral("pDataIni")).GetAsDate(), Param(QStringLiteral("pDataFim")).GetAsDate()};
    const TnCondicao empresas =
        FilterInterval(QStringLiteral("CODIGOEMPRESA"), Param(QStringLiteral("pInclusionEmpresa")).GetAsString().trimmed(), true);
    const TnCondicao estabs =
        FilterInterval(QStringLiteral("CODIGOESTAB"), Param(QStringLiteral("pInclusionEstab")).GetAsString().trimmed(), true);
    sql += empresas.Sql + u' ' + estabs.Sql
         + QStringLiteral(" group by CODIGOEMPRESA, CODIGOESTAB, CODIGOSERVICOESCRIT, CODIGOUSUARIO, CODIGOMODULO "
                          "order by 1, 2, 3, 4, 5");
    // Companies before establishments, as in the SQL text: the values are bound by position, so
    // swapping them here would filter the wrong columns.
    valores << empresas.Valores << estabs.Valores;
    TnClientDataSet& d = *m_dados;
    // The dataset is closed and created again before the query runs, so results do not pile up
    // over repeated runs and a failing query does not leave the previous figures on show.
    d.Close();
    d.CreateDataSet();
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    while (q.next()) {
        d.Append();
        d.FieldByName(campos::KudraDPCalculoApontamentoModulo::CodigoEmpresa)->SetValue(q.value(0).toInt());
        d.FieldByName(campos::KudraDPCalculoApontamentoModulo::CodigoEstab)->SetValue(q.value(1).toInt());
        d.FieldByName(campos::KudraDPCalculoApontamentoModulo::CodigoServicoEscrit)->SetValue(q.value(2).toInt());
        // A missing user or module stays null, so it can be told apart from code 0; the three
        // codes above turn null into 0.
        d.FieldByName(campos::KudraDPCalculoApontamentoModulo::CodigoUsuario)->SetValue(q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toInt()));
        d.FieldByName(campos::KudraDPCalculoApontamentoModulo::CodigoModulo)->SetValue(q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toInt()));
        // A sum over nothing but nulls is null in SQL, and it is stored as 0 so that the
        // quantities are always numbers.
        d.FieldByName(campos::KudraDPCalculoApontamentoModulo::QtdadeDigit)->SetValue(VarToIntDef(q.value(5), 0));
        d.FieldByName(campos::KudraDPCalculoApontamentoModulo::QtdadeImport)->SetValue(VarToIntDef(q.value(6), 0));
        d.FieldByName(campos::KudraDPCalculoApontamentoModulo::QtdadeAutom)->SetValue(VarToIntDef(q.value(7), 0));
        d.Post();
    }
    // Appending leaves the cursor on the last row; readers start from the first.
    d.First();
}
