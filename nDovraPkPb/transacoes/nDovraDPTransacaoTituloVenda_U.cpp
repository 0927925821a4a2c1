/*
 * Loads the write-offs of one sales settlement into an in-memory dataset and shows them in a grid.
 * DepoisConfigurar runs Executar, which takes the office and code from the shared transaction,
 * empties the dataset and lets CarregarCds try four kinds of write-off in a fixed order. Each kind
 * hands its link table, labels and select to carregarTipo, which stops the search as soon as the
 * link table has a row for the settlement. DataModuleCreate has to run first, because the later
 * steps use the dataset it creates without testing the pointer.
 */
#include "nDovraDPTransacaoTituloVenda_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/Transacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include <QSqlRecord>

// Fields of the list of sale instalments (made in DataModuleCreate).
namespace campos::nDovraDPTransacaoTituloVenda {
// carregarTipo finds the dataset fields through these names, so each must match the text that
// DataModuleCreate passes to AddField.
const QString CodigoPessoaFin = QStringLiteral("CodigoPessoaFin");
const QString Acrescimo = QStringLiteral("Acrescimo");
const QString CodigoVenda = QStringLiteral("CodigoVenda");
const QString NomePessoa = QStringLiteral("NomePessoa");
const QString CodigoParcela = QStringLiteral("CodigoParcela");
const QString CodigoBaixa = QStringLiteral("CodigoBaixa");
const QString SituacaoDoc = QStringLiteral("SituacaoDoc");
const QString DataPgto = QStringLiteral("DataPgto");
const QString Nominal = QStringLiteral("Nominal");
const QString Juros = QStringLiteral("Juros");
const QString Multa = QStringLiteral("Multa");
const QString Desconto = QStringLiteral("Desconto");
const QString ValorTotal = QStringLiteral("ValorTotal");
} // namespace campos::nDovraDPTransacaoTituloVenda

N_REGISTRAR_CLASSE(TnDovraDPTransacaoTituloVenda);

namespace {

// Reduces what the driver returns for a date column to a plain date. Null gives an invalid date
// and a date-time loses its time. Other values are read as text, of which the first ten characters
// must be an ISO date: "2024-03-15 08:30:00" gives 15 March 2024, and text that does not parse
// gives an invalid date.
QDate dataVenda(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The select list every kind shares; the write-off is the one the link row
// names (its write-off code), so an instalment written off more than once
// shows the write-off of this settlement only.
QString sqlVenda(const QString& colunas, const QString& juncoes)
{
    // The joins passed in must give the link table the alias AC, since the fixed part of the
    // select uses it. Both pieces go in through one arg call, so a percent mark inside the first
    // is not taken for a place to put the second.
    return QStringLiteral("select AC.CODIGOVENDA, %1 from %2 where AC.CODIGOESCRIT = :pCODIGOESCRIT and "
                          "AC.CODIGOACERTO = :pCODIGOACERTO")
        .arg(colunas, juncoes);
}

} // namespace

TnDovraDPTransacaoTituloVenda::TnDovraDPTransacaoTituloVenda() = default;
// Defined here and not in the header because the dataset type is only declared there, and
// unique_ptr needs the complete type to delete it.
TnDovraDPTransacaoTituloVenda::~TnDovraDPTransacaoTituloVenda() = default;

// The name is compared without regard to case. The dataset stays owned by this object, and before
// DataModuleCreate the answer is null even for the right name.
TnClientDataSet* TnDovraDPTransacaoTituloVenda::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nCds"), Qt::CaseInsensitive) == 0 ? m_cds.get() : nullptr;
}

// Builds the structure in the order the dataset is then created from: fields first, then the index
// over two of them, and CreateDataSet last.
void TnDovraDPTransacaoTituloVenda::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("nCds");
    // Adds one read-only column. For a decimal the size argument is ignored, 2 and 15 are passed
    // in its place and the value is shown with two decimals. A width of 0 leaves the display width
    // as AddField set it.
    const auto campo = [this](const char* nome, TnFieldType tipo, const char* rotulo, int tamanho = 0, int largura = 0) {
        TnField* f = m_cds->AddField(QString::fromLatin1(nome), tipo, tipo == TnFieldType::Decimal ? 2 : tamanho,
                                     tipo == TnFieldType::Decimal ? 15 : 0);
        f->DisplayLabel = QString::fromUtf8(rotulo);
        f->ReadOnly = true;
        if (largura > 0) f->Definicao.DisplayWidth = largura;
        if (tipo == TnFieldType::Decimal) f->DisplayFormat = QStringLiteral("#,##0.00");
        return f;
    };
    campo("CodigoVenda", TnFieldType::Integer, "Venda", 0, 8);
    campo("CodigoPessoaFin", TnFieldType::Integer, "Pessoa");
    campo("NomePessoa", TnFieldType::String, "Nome / Razão Social", 100, 30);
    campo("CodigoParcela", TnFieldType::Integer, "Parcela", 0, 8);
    campo("CodigoBaixa", TnFieldType::Integer, "Baixa", 0, 8);
    campo("SituacaoDoc", TnFieldType::String, "Situação", 20, 15);
    campo("DataPgto", TnFieldType::Date, "Pagamento");
    campo("Nominal", TnFieldType::Decimal, "Nominal");
    campo("Juros", TnFieldType::Decimal, "Juros");
    campo("Multa", TnFieldType::Decimal, "Multa");
    campo("Acrescimo", TnFieldType::Decimal, "Acréscimo");
    campo("Desconto", TnFieldType::Decimal, "Desconto");
    campo("ValorTotal", TnFieldType::Decimal, "Valor Total");
    // Rows are ordered by sale and then by instalment. For the two commission kinds CodigoParcela
    // holds the commission code, so the same index orders those by commission.
    m_cds->SetIndexFieldNames(QStringLiteral("CodigoVenda;CodigoParcela"));
    // The rows come from a select and this class writes none of them back, so no log of changes is
    // kept.
    m_cds->LogChanges = false;
    m_cds->CreateDataSet();
}

// Executar has to come before the grid is made: carregarTipo decides the caption, the person label
// and whether the surcharge column is visible, and CriarGrade is given the result. Without a form
// the rows are still loaded.
void TnDovraDPTransacaoTituloVenda::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    Executar();
    if (form) {
        form->CriarGrade(m_cds.get(), Caption, {}, {});
        form->SetCaption(Caption);
    }
}

// Can run repeatedly. The old rows are removed and the transaction is read afresh, so the grid
// follows the shared transaction's current office and code.
void TnDovraDPTransacaoTituloVenda::Executar()
{
    TnDMPowerParam::Executar();
    FTransacao = &TTransacao::GetInstance();
    m_cds->DisableControls();
    // Enables the controls again on leaving the method, also when the query or a decimal
    // conversion throws. Otherwise the grid would stay frozen.
    struct TReabilitar {
        TnClientDataSet& ds;
        ~TReabilitar() { ds.EnableControls(); }
    } reabilitar{*m_cds};
    // Deletes from the top until nothing is left. Only rows go; the fields, labels and index made
    // in DataModuleCreate stay for the next load.
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    // Reset here because carregarTipo sets it only for a kind that has link rows; when none has,
    // it stays false.
    FHabilitarCampoAcrescimo = false;
    CarregarCds();
    m_cds->First();
}

// The order is a rule: a settlement with rows in two link tables shows the earlier kind alone. The
// last answer is not needed, since nothing follows it, and when no kind matches the grid stays
// empty.
void TnDovraDPTransacaoTituloVenda::CarregarCds()
{
    const int escrit = FTransacao->CodigoEscrit;
    const int acerto = FTransacao->CodigoTransacao;
    if (PegarParcelasBaixas(escrit, acerto)) return;
    if (PegarRepassesBaixas(escrit, acerto)) return;
    if (PegarComissoesRecebidas(escrit, acerto)) return;
    PegarComissoesPagas(escrit, acerto);
}

// The one kind that shows the surcharge column. The person is the payer on the sale's receivable
// header, not on the instalment, and SITUACAO is renamed because carregarTipo looks its columns up
// by the names common to all kinds.
bool TnDovraDPTransacaoTituloVenda::PegarParcelasBaixas(int codigoEscrit, int codigoAcerto)
{
    return carregarTipo(
        "DOVRAACERTOCXVCRPARC", "Transação - Recebimento de parcelas", "Cliente", true,
        sqlVenda(QStringLiteral("VP.CODIGOPESSOAFIN, PE.NOME, AC.CODIGOPARCELA, AC.CODIGOBAIXA, VC.SITUACAO SITUACAODOC, "
                                "VB.DATABAIXA, VB.VALORBAIXA, VB.VALORJURO, VB.VALORMULTA, VB.VALORDESCONTO, "
                                "VB.VALORACRESCIMOCONTRATUAL"),
                 QStringLiteral("DOVRAACERTOCXVCRPARC AC "
                                "join VENDAPARCELARECEBERBAIXA VB on VB.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                "VB.CODIGOVENDA = AC.CODIGOVENDA and VB.CODIGOPARCELA = AC.CODIGOPARCELA and "
                                "VB.CODIGOBAIXA = AC.CODIGOBAIXA "
                                "join VENDAPARCELARECEBER VC on VC.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                "VC.CODIGOVENDA = AC.CODIGOVENDA and VC.CODIGOPARCELA = AC.CODIGOPARCELA "
                                "join VENDAPARCELARECEBERCAB VP on VP.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                "VP.CODIGOVENDA = AC.CODIGOVENDA "
                                "join PESSOAFINANCEIRO PE on PE.CODIGOPESSOAFIN = VP.CODIGOPESSOAFIN")),
        codigoEscrit, codigoAcerto);
}

// The person is part of the key here: an instalment can be transferred to several owners. Without
// CODIGOPESSOAFIN in the joins, one owner's link row would also pick up the other owners'
// write-offs. The constant 0 stands in for the surcharge, so the total can be worked out alike for
// each kind.
bool TnDovraDPTransacaoTituloVenda::PegarRepassesBaixas(int codigoEscrit, int codigoAcerto)
{
    return carregarTipo(
        "DOVRAACERTOCXVCPREP", "Transação - Repasses de parcelas", "Proprietário", false,
        sqlVenda(QStringLiteral("VC.CODIGOPESSOAFIN, PE.NOME, AC.CODIGOPARCELA, AC.CODIGOBAIXA, VC.SITUACAODOC, "
                                "VB.DATABAIXA, VB.VALORBAIXA, VB.VALORJURO, VB.VALORMULTA, VB.VALORDESCONTO, "
                                "0 as VALORACRESCIMOCONTRATUAL"),
                 QStringLiteral("DOVRAACERTOCXVCPREP AC "
                                "join VENDAPARCELAREPASSEBAIXA VB on VB.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                "VB.CODIGOVENDA = AC.CODIGOVENDA and VB.CODIGOPARCELA = AC.CODIGOPARCELA and "
                                "VB.CODIGOPESSOAFIN = AC.CODIGOPESSOAFIN and VB.CODIGOBAIXA = AC.CODIGOBAIXA "
                                "join VENDAPARCELAREPASSE VC on VC.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                "VC.CODIGOVENDA = AC.CODIGOVENDA and VC.CODIGOPARCELA = AC.CODIGOPARCELA and "
                                "VC.CODIGOPESSOAFIN = AC.CODIGOPESSOAFIN "
                                "join PESSOAFINANCEIRO PE on PE.CODIGOPESSOAFIN = VC.CODIGOPESSOAFIN")),
        codigoEscrit, codigoAcerto);
}

// The commission code is returned under the name CODIGOPARCELA, so it lands in the instalment
// column. The person is read from the header of the sale's receivable commissions.
bool TnDovraDPTransacaoTituloVenda::PegarComissoesRecebidas(int codigoEscrit, int codigoAcerto)
{
    return carregarTipo(
        "DOVRAACERTOCXVCR", "Transação - Recebimento de Comissões", "Pessoa Pagamento", false,
        sqlVenda(QStringLiteral("VP.CODIGOPESSOAFIN, PE.NOME, AC.CODIGOCOMISSAOREC as CODIGOPARCELA, AC.CODIGOBAIXA, "
                                "VC.SITUACAODOC, VB.DATABAIXA, VB.VALORBAIXA, VB.VALORJURO, VB.VALORMULTA, "
                                "VB.VALORDESCONTO, 0 as VALORACRESCIMOCONTRATUAL"),
                 QStringLiteral("DOVRAACERTOCXVCR AC "
                                "join VENDACOMISSAORECEBERBAIXA VB on VB.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                "VB.CODIGOVENDA = AC.CODIGOVENDA and VB.CODIGOCOMISSAOREC = AC.CODIGOCOMISSAOREC and "
                                "VB.CODIGOBAIXA = AC.CODIGOBAIXA "
                                "join VENDACOMISSAORECEBER VC on VC.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                "VC.CODIGOVENDA = AC.CODIGOVENDA and VC.CODIGOCOMISSAOREC = AC.CODIGOCOMISSAOREC "
                                "join VENDACOMISSAORECEBERCAB VP on VP.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                "VP.CODIGOVENDA = AC.CODIGOVENDA "
                                "join PESSOAFINANCEIRO PE on PE.CODIGOPESSOAFIN = VP.CODIGOPESSOAFIN")),
        codigoEscrit, codigoAcerto);
}

// Unlike commissions received, the person stands on the commission row itself, so no header table
// is joined.
bool TnDovraDPTransacaoTituloVenda::PegarComissoesPagas(int codigoEscrit, int codigoAcerto)
{
    return carregarTipo(
        "DOVRAACERTOCXVCP", "Transação - Pagamento de Comissões", "Angariador", false,
        sqlVenda(QStringLiteral("VC.CODIGOPESSOAFIN, PE.NOME, AC.CODIGOCOMISSAOPAG as CODIGOPARCELA, AC.CODIGOBAIXA, "
                                "VC.SITUACAODOC, VB.DATABAIXA, VB.VALORBAIXA, VB.VALORJURO, VB.VALORMULTA, "
                                "VB.VALORDESCONTO, 0 as VALORACRESCIMOCONTRATUAL"),
                 QStringLiteral("DOVRAACERTOCXVCP AC "
                                "join VENDACOMISSAOPAGARBAIXA VB on VB.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                "VB.CODIGOVENDA = AC.CODIGOVENDA and VB.CODIGOCOMISSAOPAG = AC.CODIGOCOMISSAOPAG and "
                                "VB.CODIGOBAIXA = AC.CODIGOBAIXA "
                                "join VENDACOMISSAOPAGAR VC on VC.CODIGOESCRIT = AC.CODIGOESCRIT and "
                                "VC.CODIGOVENDA = AC.CODIGOVENDA and VC.CODIGOCOMISSAOPAG = AC.CODIGOCOMISSAOPAG "
                                "join PESSOAFINANCEIRO PE on PE.CODIGOPESSOAFIN = VC.CODIGOPESSOAFIN")),
        codigoEscrit, codigoAcerto);
}

// Does the work for all four kinds. The answer depends on the link table alone: once it has a row
// for the office and settlement the result is true and CarregarCds stops, even if the inner joins
// then return fewer rows than there are links.
bool TnDovraDPTransacaoTituloVenda::carregarTipo(const char* tabelaVinculo, const char* caption, const char* rotuloPessoa,
                                                 bool acrescimo, const QString& sql, int codigoEscrit, int codigoAcerto)
{
    if (!PegarTemRegistro(QString::fromLatin1(tabelaVinculo),
                          TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"), {codigoEscrit, codigoAcerto})))
        return false;
    Caption = QString::fromUtf8(caption);
    // During the first load DepoisConfigurar sets the caption again afterwards; on a later run
    // this line is what updates the window when the kind has changed.
    if (Form()) Form()->SetCaption(Caption);
    m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::CodigoPessoaFin)->DisplayLabel = QString::fromUtf8(rotuloPessoa);
    FHabilitarCampoAcrescimo = acrescimo;
    m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::Acrescimo)->Visible = FHabilitarCampoAcrescimo;

    QSqlQuery q = nDMConexao().Executar(sql, QVariantMap{{QStringLiteral(":pCODIGOESCRIT"), codigoEscrit},
                                                         {QStringLiteral(":pCODIGOACERTO"), codigoAcerto}});
    // Positions are looked up once, before the loop, by column name. A select for a new kind must
    // therefore return all these names, as indexOf answers -1 for a name it does not find.
    const QSqlRecord r = q.record();
    const auto col = [&r](const char* nome) { return r.indexOf(QString::fromLatin1(nome)); };
    const int iVenda = col("CODIGOVENDA"), iPessoa = col("CODIGOPESSOAFIN"), iNome = col("NOME"),
              iParcela = col("CODIGOPARCELA"), iBaixa = col("CODIGOBAIXA"), iSituacao = col("SITUACAODOC"),
              iData = col("DATABAIXA"), iValor = col("VALORBAIXA"), iJuro = col("VALORJURO"), iMulta = col("VALORMULTA"),
              iDesconto = col("VALORDESCONTO"), iAcrescimo = col("VALORACRESCIMOCONTRATUAL");
    const auto dec = [&q](int i, const QString& campo) { return Decimal::fromVariant(q.value(i), 2, campo); };
    while (q.next()) {
        // InserirParcelaCds
        m_cds->Append();
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::CodigoVenda)->SetValue(q.value(iVenda));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::CodigoPessoaFin)->SetValue(q.value(iPessoa));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::NomePessoa)->SetValue(q.value(iNome));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::CodigoParcela)->SetValue(q.value(iParcela));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::CodigoBaixa)->SetValue(q.value(iBaixa));
        // The grid shows the description of the status, not its code. A null status is read as
        // code 0.
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::SituacaoDoc)
            ->SetValue(TDovraListDescricao::PegarSituacaoDoc(q.value(iSituacao).toInt()));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::DataPgto)->SetValue(dataVenda(q.value(iData)));
        const Decimal nominal = dec(iValor, QStringLiteral("Nominal"));
        const Decimal juros = dec(iJuro, QStringLiteral("Juros"));
        const Decimal multa = dec(iMulta, QStringLiteral("Multa"));
        const Decimal desconto = dec(iDesconto, QStringLiteral("Desconto"));
        const Decimal acrescimoValor = dec(iAcrescimo, QStringLiteral("Acréscimo"));
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::Nominal)->SetAsDecimal(nominal);
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::Juros)->SetAsDecimal(juros);
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::Multa)->SetAsDecimal(multa);
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::Desconto)->SetAsDecimal(desconto);
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::Acrescimo)->SetAsDecimal(acrescimoValor);
        // The discount is subtracted and the other amounts are added: 1000.00 nominal, 10.00
        // interest, 20.00 fine, 5.00 surcharge and 15.00 discount give 1020.00. For kinds without
        // a surcharge that term is the 0 from their select.
        m_cds->FieldByName(campos::nDovraDPTransacaoTituloVenda::ValorTotal)->SetAsDecimal(nominal + juros + multa + acrescimoValor - desconto);
        m_cds->Post();
    }
    return true;
}
