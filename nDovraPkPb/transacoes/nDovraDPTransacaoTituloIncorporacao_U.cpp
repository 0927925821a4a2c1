/*
 * Shows the instalment write-offs of supplier invoices linked to the current transaction, with a
 * total computed for each row. DataModuleCreate builds an in-memory data set, and PegarDadosBaixa
 * empties and refills it from the database. DepoisConfigurar reaches that load by calling
 * Executar, so opening the view and running it again follow the same path. The office and
 * transaction codes are read from the shared TTransacao on each load, so a later run follows
 * whatever transaction it holds by then.
 */
#include "nDovraDPTransacaoTituloIncorporacao_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/Transacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include <QSqlQuery>
#include <QSqlRecord>

// Fields of the list of supplier-invoice instalments (made in DataModuleCreate).
namespace campos::nDovraDPTransacaoTituloIncorporacao {
// These constants must stay spelled like the names given to campo in DataModuleCreate, since
// PegarDadosBaixa uses them to find the fields it fills.
const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
const QString CodigoNotaEnt = QStringLiteral("CodigoNotaEnt");
const QString CodigoNotaEntParcela = QStringLiteral("CodigoNotaEntParcela");
const QString CodigoNotaEntParcelaBaixa = QStringLiteral("CodigoNotaEntParcelaBaixa");
const QString CodigoPessoaFin = QStringLiteral("CodigoPessoaFin");
const QString NomePessoa = QStringLiteral("NomePessoa");
// The grid's names are not always the query's: this field is filled from the column
// SituacaoPgtoParc, without the "a", as NomePessoa is from Nome and DataPgto from DataBaixa.
const QString SituacaoPagtoParc = QStringLiteral("SituacaoPagtoParc");
const QString DataPgto = QStringLiteral("DataPgto");
const QString Nominal = QStringLiteral("Nominal");
const QString Juros = QStringLiteral("Juros");
const QString Multa = QStringLiteral("Multa");
const QString Desconto = QStringLiteral("Desconto");
// Has no column in the query; PegarDadosBaixa computes it from the four amounts before it.
const QString ValorTotal = QStringLiteral("ValorTotal");
} // namespace campos::nDovraDPTransacaoTituloIncorporacao

N_REGISTRAR_CLASSE(TnDovraDPTransacaoTituloIncorporacao);

namespace {

// Accepts a date, a date with time or text, and keeps just the day. For text the first 10
// characters must be an ISO date, as in "2024-03-15T08:30:00"; otherwise, and for null, the result
// is an invalid QDate.
QDate dataIncorporacao(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

// Kept out of the header, where TnClientDataSet is an incomplete type that the unique_ptr could
// not delete.
TnDovraDPTransacaoTituloIncorporacao::TnDovraDPTransacaoTituloIncorporacao() = default;
TnDovraDPTransacaoTituloIncorporacao::~TnDovraDPTransacaoTituloIncorporacao() = default;

// Gives null for another name, and also before DataModuleCreate has made the data set.
TnClientDataSet* TnDovraDPTransacaoTituloIncorporacao::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_cds.get() : nullptr;
}

void TnDovraDPTransacaoTituloIncorporacao::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("nClientDataSet");
    // Adds a column and returns its field, so that a caller can adjust it further, as is done to
    // hide CodigoEscrit. For a Decimal the size is fixed at 2 with precision 15, and tamanho is
    // ignored.
    const auto campo = [this](const char* nome, TnFieldType tipo, const char* rotulo, int tamanho = 0) {
        TnField* f = m_cds->AddField(QString::fromLatin1(nome), tipo, tipo == TnFieldType::Decimal ? 2 : tamanho,
                                     tipo == TnFieldType::Decimal ? 15 : 0);
        // The labels carry accents, so they are decoded as UTF-8, while the plain ASCII field
        // names can go through fromLatin1.
        f->DisplayLabel = QString::fromUtf8(rotulo);
        f->ReadOnly = true;
        if (tipo == TnFieldType::Decimal) f->DisplayFormat = QStringLiteral("#,##0.00");
        return f;
    };
    campo("CodigoEscrit", TnFieldType::Integer, "Escritório")->Visible = false;
    campo("CodigoNotaEnt", TnFieldType::Integer, "Chave Nota");
    campo("CodigoPessoaFin", TnFieldType::Integer, "Fornecedor");
    campo("NomePessoa", TnFieldType::String, "Nome / Razão Social", 100);
    campo("CodigoNotaEntParcela", TnFieldType::Integer, "Parcela");
    campo("CodigoNotaEntParcelaBaixa", TnFieldType::Integer, "Baixa");
    campo("SituacaoPagtoParc", TnFieldType::String, "Situação", 20);
    campo("DataPgto", TnFieldType::Date, "Pagamento");
    campo("Nominal", TnFieldType::Decimal, "Nominal");
    campo("Juros", TnFieldType::Decimal, "Juros");
    campo("Multa", TnFieldType::Decimal, "Multa");
    campo("Desconto", TnFieldType::Decimal, "Desconto");
    campo("ValorTotal", TnFieldType::Decimal, "Valor Total");
    // With no change log, emptying and refilling the rows on each run leaves no pending edits
    // behind.
    m_cds->LogChanges = false;
    m_cds->CreateDataSet();
}

void TnDovraDPTransacaoTituloIncorporacao::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    Param(QStringLiteral("pCodigoEscrit")).Visible = false;
    // Loads the rows before the grid is created. The data set must exist by now, so
    // DataModuleCreate has to come before this method.
    Executar();
    if (form) form->CriarGrade(m_cds.get(), Caption, {}, {});
}

// The base class's run comes first; if it throws, the rows already listed are left as they were.
void TnDovraDPTransacaoTituloIncorporacao::Executar()
{
    TnDMPowerParam::Executar();
    PegarDadosBaixa();
}

// Replaces all rows with the write-offs of the current transaction. The query runs before anything
// is deleted, so an exception there leaves the previous rows in place. The inner joins leave out a
// link whose invoice, supplier, instalment or write-off is missing.
void TnDovraDPTransacaoTituloIncorporacao::PegarDadosBaixa()
{
    const TTransacao& t = TTransacao::GetInstance();
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "Select AE.CodigoEscrit, AE.CodigoNotaEnt, AE.CodigoNotaEntParcela, AE.CodigoNotaEntParcelaBaixa, "
        "NE.CodigoPessoaFin, PF.Nome, NP.SituacaoPgtoParc, NB.DataBaixa, NB.ValorBaixa, NB.ValorJuros, NB.ValorMulta, "
        "NB.ValorDesconto from DOVRAACERTOCXNE AE "
        "join NotaEntrada NE on NE.CodigoEscrit = AE.CodigoEscrit and NE.CodigoNotaEnt = AE.CodigoNotaEnt "
        "join PessoaFinanceiro PF on PF.CodigoPessoaFin = NE.CodigoPessoaFin "
        "join NotaEntradaParcela NP on NP.CodigoEscrit = AE.CodigoEscrit and NP.CodigoNotaEnt = AE.CodigoNotaEnt and "
        "NP.CodigoNotaEntParcela = AE.CodigoNotaEntParcela "
        "join NotaEntradaParcelaBaixa NB on NB.CodigoEscrit = AE.CodigoEscrit and NB.CodigoNotaEnt = AE.CodigoNotaEnt and "
        "NB.CodigoNotaEntParcela = AE.CodigoNotaEntParcela and NB.CodigoNotaEntParcelaBaixa = AE.CodigoNotaEntParcelaBaixa "
        "where AE.CodigoEscrit = :pCodigoEscrit and AE.CodigoAcerto = :pCodigoAcerto"),
        QVariantMap{{QStringLiteral(":pCodigoEscrit"), t.CodigoEscrit}, {QStringLiteral(":pCodigoAcerto"), t.CodigoTransacao}});
    // Stops the grid from following the deletions and insertions one by one; the guard below turns
    // it back on.
    m_cds->DisableControls();
    // Whatever happens, the order is cleared again and the grid follows.
    struct TReabilitar {
        // Held by reference, so the data set must outlive this block. The destructor runs on
        // leaving the method, after the final First, or earlier if a conversion or Post throws.
        TnClientDataSet& ds;
        ~TReabilitar()
        {
            ds.SetIndexFieldNames(QString());
            ds.EnableControls();
        }
    } reabilitar{*m_cds};
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    // No index is active while appending and the select has no order by, so the rows stand in the
    // order in which the database returns them.
    m_cds->SetIndexFieldNames(QString());
    const QSqlRecord r = q.record();
    // Columns are located by name once, before the loop. QSqlRecord::indexOf ignores case, so it
    // does not matter if the driver returns the names in upper case; a name not found gives -1.
    const auto col = [&r](const char* nome) { return r.indexOf(QString::fromLatin1(nome)); };
    const int iEscrit = col("CodigoEscrit"), iNota = col("CodigoNotaEnt"), iParcela = col("CodigoNotaEntParcela"),
              iBaixa = col("CodigoNotaEntParcelaBaixa"), iPessoa = col("CodigoPessoaFin"), iNome = col("Nome"),
              iSituacao = col("SituacaoPgtoParc"), iData = col("DataBaixa"), iValor = col("ValorBaixa"),
              iJuros = col("ValorJuros"), iMulta = col("ValorMulta"), iDesconto = col("ValorDesconto");
    const auto dec = [&q](int i, const QString& campo) { return Decimal::fromVariant(q.value(i), 2, campo); };
    while (q.next()) {
        // InserirBaixa
        m_cds->Append();
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::CodigoEscrit)->SetValue(q.value(iEscrit));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::CodigoNotaEnt)->SetValue(q.value(iNota));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::CodigoNotaEntParcela)->SetValue(q.value(iParcela));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::CodigoNotaEntParcelaBaixa)->SetValue(q.value(iBaixa));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::CodigoPessoaFin)->SetValue(q.value(iPessoa));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::NomePessoa)->SetValue(q.value(iNome));
        // The stored code is turned into its description. A null code becomes 0 in toInt, so it
        // gets the same text as code 0.
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::SituacaoPagtoParc)
            ->SetValue(TDovraListDescricao::PegarSituacaoDoc(q.value(iSituacao).toInt()));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::DataPgto)->SetValue(dataIncorporacao(q.value(iData)));
        // The amounts are kept in variables because they are used twice, for their own columns and
        // for the total. With 1000.00 nominal, 12.50 interest, 20.00 fine and 50.00 discount,
        // ValorTotal is 982.50.
        const Decimal nominal = dec(iValor, QStringLiteral("Nominal"));
        const Decimal juros = dec(iJuros, QStringLiteral("Juros"));
        const Decimal multa = dec(iMulta, QStringLiteral("Multa"));
        const Decimal desconto = dec(iDesconto, QStringLiteral("Desconto"));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::Nominal)->SetAsDecimal(nominal);
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::Juros)->SetAsDecimal(juros);
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::Multa)->SetAsDecimal(multa);
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::Desconto)->SetAsDecimal(desconto);
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloIncorporacao::ValorTotal)->SetAsDecimal(nominal + juros + multa - desconto);
        m_cds->Post();
    }
    // Moves to the first row while the controls are still disabled, so the grid comes back already
    // positioned there.
    m_cds->First();
}
