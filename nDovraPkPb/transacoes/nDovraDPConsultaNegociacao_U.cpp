/*
 * Lists negotiations in a read-only grid and opens the chosen one in the work area. The grid's
 * fields are built once, and a run empties the rows, checks the parameters, composes a statement
 * whose placeholders and bound values grow side by side, and fills the grid from the result. The
 * statement, its values and the office code stay in members after the run. Opening a negotiation
 * takes that kept office code and the current row, hands them to another process as parameters and
 * runs it, so a run must have come first.
 */
#include "nDovraDPConsultaNegociacao_U.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"
#include <QSqlQuery>

// Fields of the list of negotiations (made in DataModuleCreate).
namespace campos::nDovraDPConsultaNegociacao {
const QString ValorNegociacao = QStringLiteral("ValorNegociacao");
const QString CodigoNegociacao = QStringLiteral("CodigoNegociacao");
const QString DataNegociacao = QStringLiteral("DataNegociacao");
const QString CodigoCliente = QStringLiteral("CodigoCliente");
} // namespace campos::nDovraDPConsultaNegociacao

N_REGISTRAR_CLASSE(TnDovraDPConsultaNegociacao);

namespace {

// Takes a date, a date with time or a text. A text is cut to its first ten characters, so
// "2024-03-15 08:30:00" gives 2024-03-15; null or an unreadable text gives an invalid date.
QDate dataNegociacao(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

TnDovraDPConsultaNegociacao::TnDovraDPConsultaNegociacao() = default;
TnDovraDPConsultaNegociacao::~TnDovraDPConsultaNegociacao() = default;

void TnDovraDPConsultaNegociacao::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("nClientDataSet");
    // Adds a field with its caption and returns it, so a caller can set more on it, as
    // ValorNegociacao does with its display format. For a Decimal the size is the number of
    // decimals and the last argument the precision: 2 and 18.
    const auto campo = [this](const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho = 0, int precisao = 0) {
        TnField* f = m_cds->AddField(QString::fromLatin1(nome), tipo, tamanho, precisao);
        f->DisplayLabel = rotulo;
        f->ReadOnly = true;
        return f;
    };
    campo("CodigoNegociacao", TnFieldType::Integer, QStringLiteral("Negociação"));
    campo("CodigoCliente", TnFieldType::Integer, QStringLiteral("Cliente"));
    campo("NomeCliente", TnFieldType::String, QStringLiteral("Nome / Razão Social"), 100);
    campo("DataNegociacao", TnFieldType::Date, QStringLiteral("Data"));
    campo("ValorNegociacao", TnFieldType::Decimal, QStringLiteral("Total Negociado"), 2, 18)->DisplayFormat =
        QStringLiteral("#,##0.00");
    campo("QtdParcelaGerar", TnFieldType::Smallint, QStringLiteral("Qtd Parcelas"));
    campo("PrimeiroVctoNegociado", TnFieldType::Date, QStringLiteral("Primeiro Vcto"));
    campo("UltimoVctoNegociado", TnFieldType::Date, QStringLiteral("Último Vcto"));
    campo("CodigoReceberNovo", TnFieldType::Integer, QStringLiteral("Novo Conta Receber"));
    campo("CodigoConta", TnFieldType::Integer, QStringLiteral("Conta"));
    campo("DescriConta", TnFieldType::String, QStringLiteral("Descrição"), 100);
    // The rows are a copy of a query result and are not written back, so no change log is kept for
    // the appends and deletes of the runs.
    m_cds->LogChanges = false;
    m_cds->CreateDataSet();
}

void TnDovraDPConsultaNegociacao::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    TnParamItem& escrit = Param(QStringLiteral("pCodigoEscrit"));
    escrit.Visible = false;
    // An office already given is kept; otherwise the one of the connection's selection is taken.
    // The parameter is hidden, so the user cannot fill it in the form.
    if (escrit.IsNull()) {
        const TnParamSelecao* s = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
        if (s && !s->IsNull()) escrit.SetAsInteger(s->AsInteger());
    }
    // Without a form the process still works; just the grid setup is skipped.
    if (form) nExecutarGancho(GanchoFormConsultaNegociacao, *this, form);
}

TnClientDataSet* TnDovraDPConsultaNegociacao::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_cds.get() : nullptr;
}

void TnDovraDPConsultaNegociacao::Executar()
{
    TnDMPowerParam::Executar();
    m_cds->DisableControls();
    // The old rows go before the parameters are checked, so a refused run leaves an empty grid,
    // not the result of other filters.
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    m_cds->EnableControls();

    const QDate inicio = Param(QStringLiteral("pDataInicial")).GetAsDate();
    const QDate fim = Param(QStringLiteral("pDataFinal")).GetAsDate();
    if (inicio.isValid() && fim.isValid() && inicio > fim) throw EnParam(QStringLiteral("pDataFinal"), nDovraSDataFinalMenorInicial);
    // A text that is no number counts as 0.
    const auto valor = [this](const char* nome) {
        const TnParamItem& p = Param(QString::fromLatin1(nome));
        if (p.IsNull() || p.GetAsString().trimmed().isEmpty()) return Decimal();
        try {
            return p.GetAsDecimal();
        } catch (const EnException&) {
            return Decimal();
        }
    };
    const Decimal minimo = valor("pValorMinimo");
    if (minimo < Decimal()) throw EnParam(QStringLiteral("pValorMinimo"), nDovraSValorMinimoInvalido);
    const Decimal maximo = valor("pValorMaximo");
    if (maximo < Decimal()) throw EnParam(QStringLiteral("pValorMaximo"), nDovraSValorMaximoInvalido);
    // Zero means no limit, so the two are compared when both are above zero: 500 with 300 is
    // refused, 500 with 0 passes and sets a minimum alone.
    if (minimo > Decimal() && maximo > Decimal() && maximo < minimo)
        throw EnParam(QStringLiteral("pValorMaximo"), nDovraSValorMaximoMenor);
    // Kept for AbrirNegociacao, which must use the office the rows were read for.
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const QString contas = Param(QStringLiteral("pCodigoConta")).GetAsLista().join(u';').trimmed();
    const QString clientes = Param(QStringLiteral("pCodigoPessoaFin")).GetAsLista().join(u';').trimmed();
    const int ordenar = Param(QStringLiteral("pOrdenar")).GetAsInteger();

    // "Último Vcto" is the latest due date of the new instalments.
    m_sql = QStringLiteral(
        "select NE.CODIGOACERTO, AC.DATAACERTO, AC.VALORACERTO, NE.CODIGOPESSOAFIN, PF.NOME, NE.PARCELAS, NE.CODIGORECEBERCAB, "
        "NE.CODIGOCONTA, CO.CLASSIFCONTA || ' . ' || CO.DESCRCONTA DESCRCONTA, MIN(PA.DATAVENCIMENTOREC) PRIMEIROVCTO, "
        "MAX(PA.DATAVENCIMENTOREC) ULTIMOVCTO from DOVRAACERTONEGOCIACAO NE "
        "join DOVRAACERTO AC on AC.CODIGOESCRIT = NE.CODIGOESCRIT and AC.CODIGOACERTO = NE.CODIGOACERTO "
        "join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = NE.CODIGOPESSOAFIN "
        "join DOVRACONTA CO on CO.CODIGOCONTA = NE.CODIGOCONTA "
        "join DOVRACONTARECEBER PA on PA.CODIGOESCRIT = NE.CODIGOESCRIT and PA.CODIGORECEBERCAB = NE.CODIGORECEBERCAB "
        "where NE.CODIGOESCRIT = ? and AC.DATAACERTO between ? and ? ");
    // The values follow the order of the question marks in the text. A condition added below must
    // append its text and its values together, or the later ones are bound to the wrong places.
    m_valores = {FCodigoEscrit, inicio, fim};
    if (minimo > Decimal()) {
        m_sql += QStringLiteral("and AC.VALORACERTO >= ? ");
        m_valores << QVariant::fromValue(minimo);
    }
    if (maximo > Decimal()) {
        m_sql += QStringLiteral("and AC.VALORACERTO <= ? ");
        m_valores << QVariant::fromValue(maximo);
    }
    // An empty list gives an empty condition and does not restrict the query.
    for (const auto& [lista, coluna] : {std::pair{contas, QStringLiteral("NE.CODIGOCONTA")},
                                        std::pair{clientes, QStringLiteral("NE.CODIGOPESSOAFIN")}}) {
        const TnCondicao c = FilterInterval(coluna, lista, true);
        if (c.IsEmpty()) continue;
        m_sql += c.Sql + u' ';
        m_valores += c.Valores;
    }
    // The join brings one row per instalment, and the grouping folds them into one per
    // negotiation: three due on 10 January, 10 February and 10 March give one row with the first
    // and the last date. A plain column added to the select must be added here too. As the joins
    // are inner, a negotiation without instalments is not listed.
    m_sql += QStringLiteral("group by NE.CODIGOACERTO, AC.DATAACERTO, AC.VALORACERTO, NE.CODIGOPESSOAFIN, PF.NOME, NE.PARCELAS, "
                            "NE.CODIGORECEBERCAB, NE.CODIGOCONTA, CO.CLASSIFCONTA, CO.DESCRCONTA ");
    // 2 sorts by date, 3 by client, any other value by code. The code ends the first two orders as
    // well, so rows with equal dates or clients keep a stable order.
    m_sql += ordenar == 2   ? QStringLiteral("order by AC.DATAACERTO, NE.CODIGOACERTO")
             : ordenar == 3 ? QStringLiteral("order by NE.CODIGOPESSOAFIN, NE.CODIGOACERTO")
                            : QStringLiteral("order by NE.CODIGOACERTO");
    m_cds->DisableControls();
    try {
        QSqlQuery q = nDMConexao().Executar(m_sql, m_valores);
        while (q.next()) {
            m_cds->Append();
            const auto set = [this](const char* campo, const QVariant& v) {
                // A null column leaves the field of the new row as Append made it.
                if (!v.isNull()) m_cds->FieldByName(QString::fromLatin1(campo))->SetValue(v);
            };
            set("CodigoNegociacao", q.value(0).toInt());
            set("DataNegociacao", dataNegociacao(q.value(1)));
            m_cds->FieldByName(campos::nDovraDPConsultaNegociacao::ValorNegociacao)->SetAsDecimal(Decimal::fromVariant(q.value(2), 2));
            set("CodigoCliente", q.value(3));
            set("NomeCliente", q.value(4));
            set("QtdParcelaGerar", q.value(5));
            set("CodigoReceberNovo", q.value(6));
            set("CodigoConta", q.value(7));
            set("DescriConta", q.value(8));
            set("PrimeiroVctoNegociado", dataNegociacao(q.value(9)));
            set("UltimoVctoNegociado", dataNegociacao(q.value(10)));
            m_cds->Post();
        }
    } catch (...) {
        // The controls are enabled again before the error goes on, otherwise the grid would stay
        // frozen after a failed query.
        m_cds->First();
        m_cds->EnableControls();
        throw;
    }
    m_cds->First();
    m_cds->EnableControls();
}

void TnDovraDPConsultaNegociacao::AbrirNegociacao()
{
    if (m_cds->IsEmpty()) return;
    const int codigo = m_cds->FieldByName(campos::nDovraDPConsultaNegociacao::CodigoNegociacao)->AsInteger();
    // A row without a code has nothing to open.
    if (codigo == 0) return;
    auto* area = dynamic_cast<TnDovraDPAreaTrabalho*>(CriarDM(QStringLiteral("TnDovraDPAreaTrabalho")));
    // The abort ends the double click without a message, since the form's handler swallows EAbort.
    if (!area) throw EAbort();
    // Not registered: the work area says the routine is not available.
    TnDMPowerParam* p = area->AbrirClasse(QStringLiteral("TnDovraDPNegociacao"));
    // Parameters are looked up by name, and one the opened process does not have is skipped.
    const auto definir = [p](const char* nome, const QVariant& v) {
        if (TnParamItem* i = p->npqPowerParam.FindParam(QString::fromLatin1(nome))) i->SetValue(v);
    };
    definir("pCODIGOESCRIT", FCodigoEscrit);
    definir("pCodigoAcerto", codigo);
    definir("pDataOper", m_cds->FieldByName(campos::nDovraDPConsultaNegociacao::DataNegociacao)->AsDate());
    definir("pCodigoPessoaFin", m_cds->FieldByName(campos::nDovraDPConsultaNegociacao::CodigoCliente)->AsInteger());
    // The inputs are refreshed before the run, so the form shows the values the process runs with.
    if (p->Form()) p->Form()->AtualizarParametros();
    p->Executar();
}
