/*
 * Lists, in a read-only grid, what the current transaction settled on the billing side: receipts
 * in one variant, service invoices in the other. The base class drives the sequence, while the
 * variants supply the columns and the query. DataModuleCreate must run first, since it creates the
 * data set that DepoisConfigurar empties, refills through the virtual carregar and hands to the
 * grid. The office and transaction codes are taken from the shared TTransacao at that moment, so
 * it must already hold the right transaction.
 */
#include "nDovraDPTransacaoTituloFat_U.h"
#include "transacoes/Transacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "campos/CONTARECEBIDA.h"
#include "campos/DOVRAACERTO.h"
#include "campos/DOVRAACERTOCXFINCR.h"
#include "campos/DOVRAACERTOCXFINSERVICONOTA.h"
#include "campos/PESSOAFINANCEIRO.h"
#include <QSqlQuery>

// The base class leaves carregar pure, so the two concrete variants are what gets registered.
N_REGISTRAR_CLASSE(TnDovraDPTransacaoTituloFatCR);
N_REGISTRAR_CLASSE(TnDovraDPTransacaoTituloFatNF);

namespace {

// Adds a display column. A Decimal gets size 2 and precision 15 whatever tamanho says; for the
// other types tamanho is the size, and 0 is passed on when the caller gives none.
TnField* campoTitulo(TnClientDataSet& ds, const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho = 0)
{
    TnField* f = ds.AddField(QString::fromLatin1(nome), tipo, tipo == TnFieldType::Decimal ? 2 : tamanho,
                             tipo == TnFieldType::Decimal ? 15 : 0);
    f->DisplayLabel = rotulo;
    f->ReadOnly = true;
    return f;
}

// Reduces a database value to a plain date, whether it arrives as a date, a date with time or
// text. Text is cut to its first 10 characters, so "2024-03-15 08:30:00" gives 2024-03-15; null,
// or text that is not an ISO date, gives an invalid QDate.
QDate dataTitulo(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// TnClientDataSet, and the unique_ptr needs the complete type to delete it.
TnDovraDPTransacaoTituloFat::TnDovraDPTransacaoTituloFat() = default;
TnDovraDPTransacaoTituloFat::~TnDovraDPTransacaoTituloFat() = default;

// The name is matched without regard to case. Another name gives null, and so does CdsTitulos
// itself until DataModuleCreate has run.
TnClientDataSet* TnDovraDPTransacaoTituloFat::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("CdsTitulos"), Qt::CaseInsensitive) == 0 ? m_cds.get() : nullptr;
}

void TnDovraDPTransacaoTituloFat::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    const TTransacao& t = TTransacao::GetInstance();
    Param(QStringLiteral("pCodigoEscrit")).Visible = false;
    // Rows of an earlier configuration have to go first: carregar only appends, so they would stay
    // in the list beside the new ones.
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    carregar(t.CodigoEscrit, t.CodigoTransacao);
    // Folds the deletions and insertions just made into the base data, so that loading does not
    // count as pending edits.
    m_cds->MergeChangeLog();
    m_cds->First();
    // Without a form the rows are still loaded and can be reached through CdsTitulos; just no grid
    // is made.
    if (form) form->CriarGrade(m_cds.get(), Caption, {}, {});
}

// ---------------------------------------------------------------- receipts

void TnDovraDPTransacaoTituloFatCR::DataModuleCreate()
{
    TnDovraDPTransacaoTituloFat::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("CdsTitulos");
    // carregar finds the fields by these names, so renaming a column here means changing it there
    // too.
    campoTitulo(*m_cds, "NUMERODCTOCR", TnFieldType::String, QStringLiteral("Título"), 15);
    campoTitulo(*m_cds, "CODIGOPESSOAFIN", TnFieldType::Integer, QStringLiteral("Cliente"));
    campoTitulo(*m_cds, "NOME", TnFieldType::String, QStringLiteral("Nome"), 100);
    campoTitulo(*m_cds, "DATARCTOCR", TnFieldType::Date, QStringLiteral("Recebimento"));
    campoTitulo(*m_cds, "VALORRCTOCR", TnFieldType::Decimal, QStringLiteral("Valor"));
    campoTitulo(*m_cds, "MULTARCTOCR", TnFieldType::Decimal, QStringLiteral("Multa"));
    campoTitulo(*m_cds, "JURORCTOCR", TnFieldType::Decimal, QStringLiteral("Juros"));
    campoTitulo(*m_cds, "DESCONTORCTOCR", TnFieldType::Decimal, QStringLiteral("Desconto"));
    campoTitulo(*m_cds, "VALORTARIFA", TnFieldType::Decimal, QStringLiteral("Tarifa"));
    campoTitulo(*m_cds, "VALORDEVOLVER", TnFieldType::Decimal, QStringLiteral("Troco"));
    m_cds->SetIndexFieldNames(QStringLiteral("NUMERODCTOCR"));
    m_cds->CreateDataSet();
}

// Appends one row per receipt to whatever the data set holds. The inner joins drop a link whose
// receipt, receivable or client is missing. SEQCR is part of the grouping, so two receipts of one
// title (SEQCR 1 and 2) stay two rows, although that column is not shown.
void TnDovraDPTransacaoTituloFatCR::carregar(int codigoEscrit, int codigoAcerto)
{
    // Grouped by every column: a receipt linked twice is listed once.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select ACR.CODIGOESCRIT, ACR.CODIGOACERTO, ACR.NUMERODCTOCR, ACR.SEQCR, PC.CODIGOPESSOAFIN, PC.NOME, "
                       "CRB.DATARCTOCR, CRB.VALORRCTOCR, CRB.MULTARCTOCR, CRB.JURORCTOCR, CRB.DESCONTORCTOCR, CRB.VALORTARIFA, "
                       "CRB.VALORDEVOLVER from DOVRAACERTOCXFINCR ACR join CONTARECEBIDA CRB on CRB.CODIGOESCRIT = ACR.CODIGOESCRIT "
                       "and CRB.NUMERODCTOCR = ACR.NUMERODCTOCR and CRB.SEQCR = ACR.SEQCR join CONTARECEBER CR "
                       "on CR.CODIGOESCRIT = CRB.CODIGOESCRIT and CR.NUMERODCTOCR = CRB.NUMERODCTOCR join PESSOAFINANCEIRO PC "
                       "on PC.CODIGOPESSOAFIN = CR.CODIGOCLIENTE where ACR.CODIGOESCRIT = ? and ACR.CODIGOACERTO = ? "
                       "group by ACR.CODIGOESCRIT, ACR.CODIGOACERTO, ACR.NUMERODCTOCR, ACR.SEQCR, PC.CODIGOPESSOAFIN, PC.NOME, "
                       "CRB.DATARCTOCR, CRB.VALORRCTOCR, CRB.MULTARCTOCR, CRB.JURORCTOCR, CRB.DESCONTORCTOCR, CRB.VALORTARIFA, "
                       "CRB.VALORDEVOLVER order by ACR.NUMERODCTOCR, ACR.SEQCR"),
        {codigoEscrit, codigoAcerto});
    while (q.next()) {
        m_cds->Append();
        // Values are read by their position in the select, counted from 0; positions 0, 1 and 3
        // are keys without a grid column.
        m_cds->FieldByName(campos::DOVRAACERTOCXFINCR::NUMERODCTOCR)->SetValue(q.value(2));
        m_cds->FieldByName(campos::PESSOAFINANCEIRO::CODIGOPESSOAFIN)->SetValue(q.value(4));
        m_cds->FieldByName(campos::PESSOAFINANCEIRO::NOME)->SetValue(q.value(5));
        m_cds->FieldByName(campos::CONTARECEBIDA::DATARCTOCR)->SetValue(dataTitulo(q.value(6)));
        // The names below follow the select order, from VALORRCTOCR at 7 to VALORDEVOLVER at 12.
        // Reordering one list without the other would put amounts under the wrong heading.
        int i = 7;
        for (const char* c : {"VALORRCTOCR", "MULTARCTOCR", "JURORCTOCR", "DESCONTORCTOCR", "VALORTARIFA", "VALORDEVOLVER"})
            m_cds->FieldByName(QString::fromLatin1(c))->SetAsDecimal(Decimal::fromVariant(q.value(i++), 2));
        m_cds->Post();
    }
}

// ---------------------------------------------------------------- invoices

void TnDovraDPTransacaoTituloFatNF::DataModuleCreate()
{
    TnDovraDPTransacaoTituloFat::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("CdsTitulos");
    campoTitulo(*m_cds, "SERIENS", TnFieldType::String, QStringLiteral("Série Nota"), 4);
    campoTitulo(*m_cds, "NUMERONS", TnFieldType::Integer, QStringLiteral("Número Nota"));
    campoTitulo(*m_cds, "CODIGOPESSOAFIN", TnFieldType::Integer, QStringLiteral("Cliente"));
    campoTitulo(*m_cds, "NOME", TnFieldType::String, QStringLiteral("Nome"), 100);
    campoTitulo(*m_cds, "DATAACERTO", TnFieldType::Date, QStringLiteral("Recebimento"));
    campoTitulo(*m_cds, "VALORACERTO", TnFieldType::Decimal, QStringLiteral("Valor"));
    m_cds->SetIndexFieldNames(QStringLiteral("NUMERONS"));
    m_cds->CreateDataSet();
}

// The amount is not split among the invoices: a transaction of 300.00 that settled two of them
// shows 300.00 on both rows, so adding up the column would give 600.00.
void TnDovraDPTransacaoTituloFatNF::carregar(int codigoEscrit, int codigoAcerto)
{
    // The transaction's own date and value on every invoice.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select ASN.CODIGOESCRIT, ASN.CODIGOACERTO, ASN.SERIENS, ASN.NUMERONS, PC.CODIGOPESSOAFIN, PC.NOME, "
                       "A.DATAACERTO, A.VALORACERTO from DOVRAACERTOCXFINSERVICONOTA ASN join SERVICONOTA SN "
                       "on SN.CODIGOESCRIT = ASN.CODIGOESCRIT and SN.NUMERONS = ASN.NUMERONS and SN.SERIENS = ASN.SERIENS "
                       "join PESSOAFINANCEIRO PC on PC.CODIGOPESSOAFIN = SN.CODIGOCLIENTE join DOVRAACERTO A "
                       "on A.CODIGOESCRIT = ASN.CODIGOESCRIT and A.CODIGOACERTO = ASN.CODIGOACERTO "
                       "where ASN.CODIGOESCRIT = ? and ASN.CODIGOACERTO = ? group by ASN.CODIGOESCRIT, ASN.CODIGOACERTO, "
                       "ASN.SERIENS, ASN.NUMERONS, PC.CODIGOPESSOAFIN, PC.NOME, A.DATAACERTO, A.VALORACERTO "
                       "order by ASN.NUMERONS, ASN.SERIENS"),
        {codigoEscrit, codigoAcerto});
    while (q.next()) {
        m_cds->Append();
        // Positions again follow the select: 0 and 1 are the office and transaction codes, which
        // the grid does not carry.
        m_cds->FieldByName(campos::DOVRAACERTOCXFINSERVICONOTA::SERIENS)->SetValue(q.value(2));
        m_cds->FieldByName(campos::DOVRAACERTOCXFINSERVICONOTA::NUMERONS)->SetValue(q.value(3));
        m_cds->FieldByName(campos::PESSOAFINANCEIRO::CODIGOPESSOAFIN)->SetValue(q.value(4));
        m_cds->FieldByName(campos::PESSOAFINANCEIRO::NOME)->SetValue(q.value(5));
        m_cds->FieldByName(campos::DOVRAACERTO::DATAACERTO)->SetValue(dataTitulo(q.value(6)));
        m_cds->FieldByName(campos::DOVRAACERTO::VALORACERTO)->SetAsDecimal(Decimal::fromVariant(q.value(7), 2));
        m_cds->Post();
    }
}
