/*
 * Lists the rental titles written off by the current transaction, one row per title, in a
 * read-only grid. DataModuleCreate defines the columns, and DepoisConfigurar then clears the old
 * rows, loads the new ones through carregar and builds the grid. One table of names and labels
 * serves both the creation of the amount columns and their reading, which ties its order to that
 * of the select.
 */
#include "nDovraDPTransacaoTituloLocacao_U.h"
#include "transacoes/Transacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "campos/PESSOAFINANCEIRO.h"
#include "campos/TITULOS.h"
#include "campos/TITULOSBAIXA.h"
#include <QSet>
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDPTransacaoTituloLocacao);

namespace {

// The order must match the amounts in carregar's select, which are read by position from
// VLRNOMINAL at 4 to VLRPAGO at 10. A new amount needs an entry here and a column at the same
// place there.
const char* const kValoresLocacao[][2] = {
    {"VLRNOMINAL", "Nominal"}, {"VLRBONIFICADO", "Bonificado"}, {"VLRDESCONTO", "Desconto"}, {"VLRMULTA", "Multa"},
    {"VLRJUROS", "Juros"},     {"VLRTARIFAS", "Tarifas"},       {"VLRPAGO", "Valor Pago"},
};

// Drops the time of day: "2024-03-15 08:30:00" as text gives 2024-03-15. Null or text that does
// not start with an ISO date gives an invalid QDate.
QDate dataLocacao(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

TnDovraDPTransacaoTituloLocacao::TnDovraDPTransacaoTituloLocacao() = default;
// Needs the complete TnClientDataSet, which the unique_ptr deletes here.
TnDovraDPTransacaoTituloLocacao::~TnDovraDPTransacaoTituloLocacao() = default;

TnClientDataSet* TnDovraDPTransacaoTituloLocacao::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("CdsTitulos"), Qt::CaseInsensitive) == 0 ? m_cds.get() : nullptr;
}

void TnDovraDPTransacaoTituloLocacao::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("CdsTitulos");
    // Decimals share one size, precision and display format, so tamanho matters just for the other
    // types.
    const auto campo = [this](const char* nome, TnFieldType tipo, const char* rotulo, int tamanho = 0) {
        TnField* f = m_cds->AddField(QString::fromLatin1(nome), tipo, tipo == TnFieldType::Decimal ? 2 : tamanho,
                                     tipo == TnFieldType::Decimal ? 15 : 0);
        f->DisplayLabel = QString::fromUtf8(rotulo);
        f->ReadOnly = true;
        if (tipo == TnFieldType::Decimal) f->DisplayFormat = QStringLiteral("#,##0.00");
        return f;
    };
    campo("CODIGOTITULO", TnFieldType::Integer, "Título");
    campo("CODIGOPESSOAFIN", TnFieldType::Integer, "Pessoa");
    campo("NOME", TnFieldType::String, "Nome", 100);
    campo("DTPAGAMENTO", TnFieldType::Date, "Pagamento");
    for (const auto& v : kValoresLocacao) campo(v[0], TnFieldType::Decimal, v[1]);
    m_cds->SetIndexFieldNames(QStringLiteral("CODIGOTITULO"));
    // Clearing and reloading the rows at each opening then records no changes.
    m_cds->LogChanges = false;
    m_cds->CreateDataSet();
}

void TnDovraDPTransacaoTituloLocacao::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    Param(QStringLiteral("pCodigoEscrit")).Visible = false;
    FTransacao = &TTransacao::GetInstance();
    // The view is kept between openings: the rows of the last one go.
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    // carregar only appends, so it has to come after the clearing loop.
    carregar(FTransacao->CodigoEscrit, FTransacao->CodigoTransacao);
    if (form) form->CriarGrade(m_cds.get(), Caption, {}, {});
}

void TnDovraDPTransacaoTituloLocacao::carregar(int codigoEscrit, int codigoAcerto)
{
    // A title written off more than once by the settlement shows its first
    // write-off (the lowest write-off code).
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select TIB.CODIGOTITULO, PES.CODIGOPESSOAFIN, PES.NOME, TIB.DTPAGAMENTO, TIB.VLRNOMINAL, TIB.VLRBONIFICADO, "
        "TIB.VLRDESCONTO, TIB.VLRMULTA, TIB.VLRJUROS, TIB.VLRTARIFAS, TIB.VLRPAGO "
        "from TITULOSBAIXA TIB "
        "inner join TITULOS TIT on TIT.CODIGOESCRIT = TIB.CODIGOESCRIT and TIT.CODIGOTITULO = TIB.CODIGOTITULO "
        "inner join PESSOAFINANCEIRO PES on PES.CODIGOPESSOAFIN = TIT.CODIGOPESSOAFIN "
        "inner join DOVRAACERTOCXTT ACT on ACT.CODIGOESCRIT = TIB.CODIGOESCRIT and ACT.CODIGOTITULO = TIB.CODIGOTITULO "
        "and ACT.CODIGOTITULOBAIXA = TIB.CODIGOTITULOBAIXA "
        "where ACT.CODIGOESCRIT = ? and ACT.CODIGOACERTO = ? "
        "order by TIT.CODIGOTITULO, TIB.CODIGOTITULOBAIXA"),
        {codigoEscrit, codigoAcerto});
    // Titles already listed. The query sorts by title and then by write-off code, so the first row
    // met for a title is the one kept: if title 10 has write-offs 1 and 2, the row shows the
    // amounts of 1, and those of 2 are neither shown nor added in.
    QSet<qlonglong> vistos;
    while (q.next()) {
        const qlonglong titulo = q.value(0).toLongLong();
        if (vistos.contains(titulo)) continue;
        vistos.insert(titulo);
        m_cds->Append();
        m_cds->FieldByName(campos::TITULOS::CODIGOTITULO)->SetValue(q.value(0));
        m_cds->FieldByName(campos::PESSOAFINANCEIRO::CODIGOPESSOAFIN)->SetValue(q.value(1));
        m_cds->FieldByName(campos::PESSOAFINANCEIRO::NOME)->SetValue(q.value(2));
        m_cds->FieldByName(campos::TITULOSBAIXA::DTPAGAMENTO)->SetValue(dataLocacao(q.value(3)));
        int i = 4;
        for (const auto& v : kValoresLocacao) {
            const QVariant valor = q.value(i++);
            TnField* f = m_cds->FieldByName(QString::fromLatin1(v[0]));
            // A null amount stays null, so it can be told apart from a real 0.00.
            if (valor.isNull()) f->SetValue(QVariant());
            else f->SetAsDecimal(Decimal::fromVariant(valor, 2, f->DisplayLabel));
        }
        m_cds->Post();
    }
    m_cds->First();
}
