/*
 * Collects candidate fixed services with one query, then decides row by row in memory which ones
 * fall due inside the window, using DataReajuste for the month arithmetic. Executar leaves the
 * result in m_dados, and cdsDados and FindDataSet hand it out. Each run destroys the previous
 * dataset, so a pointer taken earlier must not be kept across runs. If the query returns no row
 * there is no dataset at all; if rows come back but none falls in the window, the dataset is open
 * and empty.
 */
#include "TarvoDPGerarDadosReajuste_U.h"
#include "billing/TarvoDatasLinha_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include <vector>

N_REGISTRAR_CLASSE(TTarvoDPGerarDadosReajuste);

namespace {
using tarvo_datas::dataDe;

using tarvo_datas::dataOuNulo;
} // namespace

TnClientDataSet* TTarvoDPGerarDadosReajuste::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("cdsDados"), Qt::CaseInsensitive) == 0 ? cdsDados() : nullptr;
}

// The loop carries months past December into the year, then the day is cut to the length of the
// month reached. With base 30/11/2023 and 3 months, month 14 becomes 2 of 2024 and the day min(30,
// 29), giving 29/02/2024.
QDate TTarvoDPGerarDadosReajuste::DataReajuste(const QDate& base, int meses)
{
    int mes = base.month() + meses;
    int ano = base.year();
    while (mes > 12) {
        mes -= 12;
        ++ano;
    }
    const QDate primeiro(ano, mes, 1);
    return QDate(ano, mes, qMin(base.day(), primeiro.daysInMonth()));
}

void TTarvoDPGerarDadosReajuste::Executar()
{
    TnDMPowerParam::Executar();
    const QDate di = Param(QStringLiteral("DataIniReajuste")).GetAsDate();
    const QDate df = Param(QStringLiteral("DataFimReajuste")).GetAsDate();
    // An empty or non-numeric parameter counts as 0, so a flag that was not set takes the same
    // branch as one switched off.
    const auto inteiro = [this](const char* nome) {
        return VarToIntDef(Param(QString::fromLatin1(nome)).GetAsString().trimmed(), 0);
    };
    // The column order matters twice: rows are read below by position, l[0] to l[11], and the sort
    // uses columns 1 to 3. A new column belongs at the end, with the copy loop widened.
    QString sql = QStringLiteral(
        " select sf.CodigoEscrit, sf.CodigoCliente, sf.CodigoServicoEscrit, sf.CompetInicialValid, sf.TempoReajuste, "
        "sf.ValorServicoFixo, sf.CodigoMoeda, sf.CompetUltimoReajuste, sf.ValorAnteriorServico, "
        "sf.CompetAnteriorUltimoReajuste, c.RazaoSocialCliente, se.DescrServicoEscrit "
        "from ServicoFixo sf, Cliente c, ServicoContrato sc, ServicoEscrit se "
        "where sf.CodigoEscrit = sc.CodigoEscrit and sf.CodigoCliente = sc.CodigoCliente and sc.CodigoCliente = c.CodigoCliente "
        "and sf.CodigoServicoEscrit = se.CodigoServicoEscrit ");
    QVariantList valores;
    if (inteiro("ReajustarServicosIndexadosMoeda") == 0) sql += QStringLiteral(" and (sf.CodigoMoeda is Null or sf.CodigoMoeda = 0) ");
    // Valid on the first day of the window.
    sql += QStringLiteral(" and sf.CompetInicialValid <= ? and (sf.CompetFinalValid >= ? or sf.CompetFinalValid Is Null) ");
    // The placeholders are positional, so values must be added in the order their question marks
    // appear in the text; the window start fills both validity tests.
    valores << di << di;
    for (const auto& [param, coluna] : {std::pair{"CodigoEscrit", "sf.CodigoEscrit"},
                                        std::pair{"CodigoServicoEscrit", "sf.CodigoServicoEscrit"},
                                        std::pair{"CodigoCliente", "sf.CodigoCliente"}}) {
        // A blank filter adds no restriction. Otherwise the SQL fragment and its values are
        // appended together, which keeps the binding aligned.
        const QString texto = Param(QString::fromLatin1(param)).GetAsString().trimmed();
        if (texto.isEmpty()) continue;
        const TnCondicao c = FilterInterval(QString::fromLatin1(coluna), texto, true);
        sql += c.Sql + u'\n';
        valores << c.Valores;
    }
    if (inteiro("ConsiderCliebaixa") == 0) sql += QStringLiteral("and sc.DataBaixaCliente is null ");
    sql += QStringLiteral("order by 1, 2, 3");

    std::vector<QVector<QVariant>> linhas;
    {
        QSqlQuery q = nDMConexao().Executar(sql, valores);
        while (q.next()) {
            QVector<QVariant> l;
            for (int i = 0; i < 12; ++i) l << q.value(i);
            linhas.push_back(std::move(l));
        }
    }
    m_dados.reset();
    if (linhas.empty()) return;

    m_dados = std::make_unique<TnClientDataSet>();
    TnClientDataSet& d = *m_dados;
    d.Name = QStringLiteral("cdsDados");
    d.LogChanges = false;
    // The order of these AddField calls fixes the numbers used by d.Field(n) below.
    d.AddField(campos::TarvoDPGerarDadosReajuste::CodigoEscrit, TnFieldType::Integer);
    d.AddField(campos::TarvoDPGerarDadosReajuste::CodigoCliente, TnFieldType::Integer);
    d.AddField(campos::TarvoDPGerarDadosReajuste::CodigoServicoEscrit, TnFieldType::Integer);
    d.AddField(campos::TarvoDPGerarDadosReajuste::CompetInicialValid, TnFieldType::Date);
    d.AddField(campos::TarvoDPGerarDadosReajuste::TempoReajuste, TnFieldType::Integer);
    d.AddField(campos::TarvoDPGerarDadosReajuste::ValorServicoFixo, TnFieldType::Decimal, 6, 18);
    d.AddField(campos::TarvoDPGerarDadosReajuste::CodigoMoeda, TnFieldType::Integer);
    d.AddField(campos::TarvoDPGerarDadosReajuste::CompetUltimoReajuste, TnFieldType::Date);
    d.AddField(campos::TarvoDPGerarDadosReajuste::ValorAnteriorServico, TnFieldType::Decimal, 6, 18);
    d.AddField(campos::TarvoDPGerarDadosReajuste::CompetAnteriorUltimoReajuste, TnFieldType::Date);
    d.AddField(campos::TarvoDPGerarDadosReajuste::DataReajuste, TnFieldType::Date);
    d.AddField(campos::TarvoDPGerarDadosReajuste::RazaoSocialCliente, TnFieldType::String, 50);
    d.AddField(campos::TarvoDPGerarDadosReajuste::DescrServicoEscrit, TnFieldType::String, 50);
    d.CreateDataSet();

    // Unless this flag is 1, every row takes the window start as its adjustment date and so passes
    // the test whenever the window is not inverted.
    const bool considerarTempo = inteiro("ConsiderarTempoReajuste") == 1;
    // From the last row to the first: descending office, client, service.
    for (auto it = linhas.rbegin(); it != linhas.rend(); ++it) {
        const QVector<QVariant>& l = *it;
        QDate data = di;
        if (considerarTempo) {
            // The count starts at the last adjustment, or at the start of validity for a service
            // never adjusted. A last adjustment on 10/03/2023 with 12 months gives 10/03/2024.
            const QDate ultimo = dataDe(l[7]);
            data = DataReajuste(ultimo.isValid() ? ultimo : dataDe(l[3]), VarToIntDef(l[4], 0));
        }
        // Both ends are inclusive. A due date earlier than the window is dropped as well, not
        // brought forward to its start.
        if (!(di <= data && data <= df)) continue;
        d.Append();
        d.Field(0)->SetValue(VarToIntDef(l[0], 0));
        d.Field(1)->SetValue(VarToIntDef(l[1], 0));
        d.Field(2)->SetValue(VarToIntDef(l[2], 0));
        d.Field(3)->SetValue(dataOuNulo(dataDe(l[3])));
        d.Field(4)->SetValue(VarToIntDef(l[4], 0));
        d.Field(5)->SetAsDecimal(Decimal::fromVariant(l[5], 6, QStringLiteral("VALORSERVICOFIXO")));
        d.Field(6)->SetValue(VarToIntDef(l[6], 0));
        // Empty dates stay empty: the caller stores them as they come.
        d.Field(7)->SetValue(dataOuNulo(dataDe(l[7])));
        d.Field(8)->SetAsDecimal(Decimal::fromVariant(l[8], 6, QStringLiteral("VALORANTERIORSERVICO")));
        d.Field(9)->SetValue(dataOuNulo(dataDe(l[9])));
        // The computed date sits at position 10, so from here on the field number is one ahead of
        // the query column: l[10] goes to field 11.
        d.Field(10)->SetAsDate(data);
        d.Field(11)->SetValue(l[10].toString().trimmed().left(50));
        d.Field(12)->SetValue(l[11].toString().trimmed().left(50));
        d.Post();
    }
    d.First();
}
