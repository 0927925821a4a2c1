/*
 * Lists an office's cheques with their movements and stores a new status for the marked ones.
 * Executar reads the parameters, and pesquisar fills the cheque list and the movement list linked
 * to it. A mark is a value in STATUSTROCA; on posting, antesGravar mirrors it as a TnCheque in the
 * shared TCompensacaoCheque, tied to the row by HASHCODE. actGravarExecute has that object save
 * its cheques and then makes each target the current status. The detail process edits the same
 * TnCheque through ChequeCurrent, so Detalhamento must set it before the dialog opens.
 */
#include "nDovraDPCompensacaoCheque_U.h"
#include "nDovraPkPbFuncoes_U.h"
#include "transacoes/CompensacaoCheque.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaCds.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include <QSqlQuery>
#include <QSqlRecord>

// Fields of the lists of cheques and their movements (made in DataModuleCreate).
namespace campos::nDovraDPCompensacaoCheque {
const QString VALORCHEQUE = QStringLiteral("VALORCHEQUE");
const QString SEQ = QStringLiteral("SEQ");
const QString STATUS = QStringLiteral("STATUS");
const QString DATA = QStringLiteral("DATA");
const QString HISTORICO = QStringLiteral("HISTORICO");
const QString NOMEPESSOA = QStringLiteral("NOMEPESSOA");
const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
} // namespace campos::nDovraDPCompensacaoCheque

N_REGISTRAR_CLASSE(TnDovraDPCompensacaoCheque);
// Registered because Detalhamento creates it from its class name.
N_REGISTRAR_CLASSE(TnDovraDPCompensacaoChequeDetalhamento);

namespace {

const QString kTroca = QStringLiteral("STATUSTROCA");
const QString kAtual = QStringLiteral("STATUSATUAL");
const QString kHash = QStringLiteral("HASHCODE");
const QString kCheque = QStringLiteral("CODIGOCHEQUE");
// Text shown for each stored code. The codes 1 to 6 must agree with the range in statusValido.
const QStringList kStatusCheque{QStringLiteral("Recebido=1"), QStringLiteral("Compensado=2"), QStringLiteral("Devolvido=3"),
                                 QStringLiteral("Reapresentado=4"), QStringLiteral("Repassado=5"), QStringLiteral("Emitido=6")};
constexpr int kLarguraDetalhe = 800, kAlturaDetalhe = 600;

// Zero lies outside the range on purpose: Detalhamento uses it for a cheque that has no target
// yet.
bool statusValido(int s) { return s >= 1 && s <= 6; }

// Zero when the selection has no office, which DepoisConfigurar also treats as not filled.
int escritorioSelecaoCompensacao()
{
    const TnParamSelecao* p = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
    return p && !p->IsNull() ? p->AsInteger() : 0;
}

// Text is cut to ten characters and read as YYYY-MM-DD, dropping a time part; null or unreadable
// input gives an invalid date.
QDate lerData(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

TnDovraDPCompensacaoCheque::TnDovraDPCompensacaoCheque() = default;
TnDovraDPCompensacaoCheque::~TnDovraDPCompensacaoCheque() = default;

// Product 2 names the office as a selection to be checked. Product 0 gets it in DepoisConfigurar
// as a visible, required parameter.
QString TnDovraDPCompensacaoCheque::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscrit") : QString();
}

void TnDovraDPCompensacaoCheque::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    m_cheque = std::make_unique<TnClientDataSet>();
    m_cheque->Name = QStringLiteral("CdsCheque");
    const auto campo = [this](const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho = 0, int precisao = 0) {
        TnField* f = m_cheque->AddField(QString::fromLatin1(nome), tipo, tamanho, precisao);
        f->DisplayLabel = rotulo;
        f->ReadOnly = true;
        return f;
    };
    campo("CODIGOCHEQUE", TnFieldType::Integer, QStringLiteral("Código Cheque"));
    campo("CODIGOBANCO", TnFieldType::Integer, QStringLiteral("Banco"));
    campo("CODIGOAGENCIA", TnFieldType::Integer, QStringLiteral("Agência"));
    campo("NRCONTABANC", TnFieldType::String, QStringLiteral("Nº Conta"), 15);
    campo("DIGCONTABANC", TnFieldType::String, QStringLiteral("Dig"), 10);
    campo("NUMEROCHEQUE", TnFieldType::Integer, QStringLiteral("Nº Cheque"));
    campo("VALORCHEQUE", TnFieldType::Decimal, QStringLiteral("Valor"), 2, 15);
    campo("DATAEMISSAO", TnFieldType::Date, QStringLiteral("Emissão"));
    campo("DATAPREVISAO", TnFieldType::Date, QStringLiteral("Previsão"));
    campo("NOMINAL", TnFieldType::String, QStringLiteral("Nominal"), 100);
    campo("STATUSATUAL", TnFieldType::Integer, QStringLiteral("Status Atual"))->Definicao.NomesValores = kStatusCheque;
    campo("STATUSTROCA", TnFieldType::Integer, QStringLiteral("Status Troca"))->Definicao.NomesValores = kStatusCheque;
    // Hidden working fields: HASHCODE ties a row to its TnCheque and CodigoEscrit is half of the
    // link to the movements. All are integers except the date and the history.
    for (const char* oculto : {"DATATROCA", "HISTORICO", "CODIGOPESSOAFIN", "HASHCODE", "CodigoEscrit"}) {
        const QString n = QString::fromLatin1(oculto);
        TnField* f = m_cheque->AddField(n, n == u"DATATROCA" ? TnFieldType::Date
                                            : n == u"HISTORICO" ? TnFieldType::String
                                                                : TnFieldType::Integer,
                                        n == u"HISTORICO" ? 100 : 0);
        f->Visible = false;
    }
    m_cheque->SetIndexFieldNames(QStringLiteral("CodigoEscrit;CODIGOCHEQUE"));
    m_cheque->CreateDataSet();
    // Runs before every post of the list, including those made by code, so methods that post for
    // other reasons first turn m_antesGravarLigado off.
    m_cheque->BeforePost = [this](TnClientDataSet& ds) { antesGravar(ds); };

    m_detalhe = std::make_unique<TnClientDataSet>();
    m_detalhe->Name = QStringLiteral("CdsDetalhe");
    m_detalhe->AddField(kCheque, TnFieldType::Integer)->Visible = false;
    TnField* st = m_detalhe->AddField(QStringLiteral("STATUS"), TnFieldType::Integer);
    st->DisplayLabel = QStringLiteral("Status Atual");
    st->Definicao.NomesValores = kStatusCheque;
    m_detalhe->AddField(QStringLiteral("DATA"), TnFieldType::Date)->DisplayLabel = QStringLiteral("Data");
    m_detalhe->AddField(QStringLiteral("HISTORICO"), TnFieldType::String, 100)->DisplayLabel = QStringLiteral("Histórico");
    m_detalhe->AddField(QStringLiteral("NOMEPESSOA"), TnFieldType::String, 100)->DisplayLabel =
        QStringLiteral("Nome do Cliente/Fornecedor");
    m_detalhe->AddField(QStringLiteral("SEQ"), TnFieldType::Integer)->Visible = false;
    m_detalhe->AddField(QStringLiteral("CodigoEscrit"), TnFieldType::Integer)->Visible = false;
    // The index starts with the two link fields, so the movements of one cheque stay together, and
    // ends with SEQ, which keeps them in sequence.
    m_detalhe->SetIndexFieldNames(QStringLiteral("CodigoEscrit;CODIGOCHEQUE;SEQ"));
    m_detalhe->CreateDataSet();
    m_detalhe->SetMasterSource(m_cheque.get(), QStringLiteral("CodigoEscrit;CODIGOCHEQUE"),
                               QStringLiteral("CodigoEscrit;CODIGOCHEQUE"));
}

void TnDovraDPCompensacaoCheque::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (PegarProduto() == 0) {
        Param(QStringLiteral("pCodigoEscrit")).Visible = true;
        Param(QStringLiteral("pCodigoEscrit")).Required = true;
    }
    TnParamItem& escrit = Param(QStringLiteral("pCodigoEscrit"));
    // Zero counts as empty here, so the selection's office replaces it too.
    if (escrit.IsNull() || escrit.GetAsInteger() == 0) escrit.SetAsInteger(escritorioSelecaoCompensacao());
    // The compensation object is a shared instance, so it is cleared to drop cheques left from an
    // earlier use. The counter and flags start over with it, and the buttons stay off until a
    // search finds cheques.
    FCompensacaoCheque = &TCompensacaoCheque::GetInstance();
    FCompensacaoCheque->Clear();
    FItensMarcados = 0;
    m_temAlteracao = false;
    m_botoes = false;
    if (form) nExecutarGancho(GanchoFormCompensacaoCheque, *this, form);
}

void TnDovraDPCompensacaoCheque::estadoAlterado()
{
    if (OnEstadoAlterado) OnEstadoAlterado();
}

void TnDovraDPCompensacaoCheque::setTemAlteracao()
{
    // Derived from the counter, so unmarking the last row also removes the pending change that
    // Cancelar would ask about.
    m_temAlteracao = FItensMarcados > 0;
    estadoAlterado();
}

// Appends its values in the order of its placeholders, so the caller must add the text at the same
// point. With either date given, cheques without DATAPREVISAO are left out, since a comparison
// with null is not true; with none, there is no condition.
QString TnDovraDPCompensacaoCheque::condicaoPrevisao(QVariantList& valores) const
{
    if (FDataInicial.isValid() && FDataFinal.isValid()) {
        valores << FDataInicial << FDataFinal;
        return QStringLiteral(" and CHE.DATAPREVISAO between ? and ?");
    }
    if (FDataInicial.isValid()) {
        valores << FDataInicial;
        return QStringLiteral(" and CHE.DATAPREVISAO >= ?");
    }
    if (FDataFinal.isValid()) {
        valores << FDataFinal;
        return QStringLiteral(" and CHE.DATAPREVISAO <= ?");
    }
    return {};
}

void TnDovraDPCompensacaoCheque::Executar()
{
    TnDMPowerParam::Executar();
    // Covers a run in which DepoisConfigurar has not fetched the shared object.
    if (!FCompensacaoCheque) FCompensacaoCheque = &TCompensacaoCheque::GetInstance();
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FTipoCheque = Param(QStringLiteral("pTipoCheque")).GetAsInteger();
    FStatusTroca = Param(QStringLiteral("pStatusTroca")).GetAsInteger();
    // Statuses 1 and 4 become "1;4", the form FilterInterval receives.
    FStatusSelecao = Param(QStringLiteral("pStatusSelecao")).GetAsLista().join(u';');
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    pesquisar();
    if (m_cheque->IsEmpty()) Msg(ntMsgInformacao, nDovraSNenhumChequeNaSelecao);
}

// Starts from a clean state: earlier marks and their cheques are dropped, the rows are read again
// and the movements after them. Cancelar relies on this to discard pending marks.
void TnDovraDPCompensacaoCheque::pesquisar()
{
    FItensMarcados = 0;
    FCompensacaoCheque->Clear();
    // Rows being loaded are not marks, so their posts must not go through antesGravar until the
    // list is complete.
    m_antesGravarLigado = false;
    m_cheque->DisableControls();
    while (!m_cheque->IsEmpty()) {
        m_cheque->First();
        m_cheque->Delete();
    }
    // Own cheques show the office's bank account; received ones what the
    // cheque carries.
    const bool proprio = FTipoCheque == 1;
    // The single arg call replaces both %1 with the same alias, which is why the account and its
    // digit come from the same table.
    QString sql = QStringLiteral(
        "select CHE.CODIGOCHEQUE, CHE.CODIGOBANCO, CHE.CODIGOAGENCIABANC, CHE.NUMEROCHEQUE, CHE.DATAEMISSAO, CHE.NOMINAL, "
        "CHE.VALOR, CHE.DATAPREVISAO, %1.NRCONTABANC, %1.DGCONTABANC, CURRENT_DATE AS DATAHOJE, CHE.STATUSCHEQUE "
        "from DOVRACHEQUE CHE ")
                      .arg(proprio ? QStringLiteral("PCB") : QStringLiteral("CHE"));
    // These are inner joins, so an own cheque whose account is not registered for the office does
    // not appear.
    if (proprio)
        sql += QStringLiteral("inner join PESSOAFINANCEIRO PES on PES.CODIGOPESSOAFIN = CHE.CODIGOESCRIT "
                              "inner join PESSOACONTABANC PCB on PCB.CODIGOPESSOAFIN = PES.CODIGOPESSOAFIN "
                              "and PCB.CODIGOCONTABANC = CHE.CODIGOCONTABANC ");
    sql += QStringLiteral("where CHE.CODIGOESCRIT = ? and CHE.TIPOCHEQUE = ?");
    QVariantList valores{FCodigoEscrit, FTipoCheque};
    // The condition is joined directly to the text, so its values have to be added before those of
    // condicaoPrevisao to match the placeholders.
    const TnCondicao status = FilterInterval(QStringLiteral("CHE.STATUSCHEQUE"), FStatusSelecao, true);
    sql += status.Sql;
    valores += status.Valores;
    sql += condicaoPrevisao(valores);
    sql += QStringLiteral(" order by CHE.CODIGOCHEQUE");
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    while (q.next()) {
        m_cheque->Append();
        const auto set = [this](const char* campo, const QVariant& v) { m_cheque->FieldByName(QString::fromLatin1(campo))->SetValue(v); };
        set("CODIGOCHEQUE", q.value(0));
        set("CODIGOBANCO", q.value(1));
        set("CODIGOAGENCIA", q.value(2));
        set("NUMEROCHEQUE", q.value(3));
        set("DATAEMISSAO", lerData(q.value(4)));
        set("NOMINAL", q.value(5));
        m_cheque->FieldByName(campos::nDovraDPCompensacaoCheque::VALORCHEQUE)->SetAsDecimal(Decimal::fromVariant(q.value(6), 2));
        const QDate previsao = lerData(q.value(7));
        // Without a valid date the field is left null.
        if (previsao.isValid()) set("DATAPREVISAO", previsao);
        set("NRCONTABANC", q.value(8).toString().left(15));
        set("DIGCONTABANC", q.value(9));
        set("DATATROCA", lerData(q.value(10)));
        set("STATUSATUAL", q.value(11));
        set("CODIGOPESSOAFIN", FCodigoEscrit);
        set("HASHCODE", 0);
        set("CodigoEscrit", FCodigoEscrit);
        m_cheque->Post();
    }
    // The rows just read become the base state instead of counting as insertions.
    m_cheque->MergeChangeLog();
    carregarDetalhes();
    m_cheque->First();
    m_cheque->EnableControls();
    m_antesGravarLigado = true;
    // An empty list keeps marking and detail disabled; SelecionarTodos and Detalhamento both test
    // this flag.
    m_botoes = !m_cheque->IsEmpty();
    setTemAlteracao();
}

// Loads the movements of the whole office once; the link to the cheque list then shows those of
// the current cheque. It runs after a search and again after saving, when new movements may exist.
void TnDovraDPCompensacaoCheque::carregarDetalhes()
{
    m_detalhe->DisableControls();
    // The link has to be removed first. While linked, the data set shows only the current cheque's
    // movements, so the loop below would stop early and leave the others behind.
    m_detalhe->SetMasterSource(nullptr, {}, {});
    while (!m_detalhe->IsEmpty()) {
        m_detalhe->First();
        m_detalhe->Delete();
    }
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select distinct CHD.CODIGOCHEQUE, CHD.SEQCHEQUEDET, CHD.STATUSCHEQUE, CHD.DATADETALHE, CHD.HISTORICODETALHE, "
                       "CHD.CODIGOPESSOAFIN, PES.NOME from CHEQUEDETALHE CHD left outer join PESSOAFINANCEIRO PES "
                       "on PES.CODIGOPESSOAFIN = CHD.CODIGOPESSOAFIN where CHD.CODIGOESCRIT = ? "
                       "order by CHD.CODIGOCHEQUE, CHD.SEQCHEQUEDET"),
        {FCodigoEscrit});
    while (q.next()) {
        m_detalhe->Append();
        m_detalhe->FieldByName(kCheque)->SetValue(q.value(0));
        m_detalhe->FieldByName(campos::nDovraDPCompensacaoCheque::SEQ)->SetValue(q.value(1));
        m_detalhe->FieldByName(campos::nDovraDPCompensacaoCheque::STATUS)->SetValue(q.value(2));
        m_detalhe->FieldByName(campos::nDovraDPCompensacaoCheque::DATA)->SetValue(lerData(q.value(3)));
        m_detalhe->FieldByName(campos::nDovraDPCompensacaoCheque::HISTORICO)->SetValue(q.value(4).toString().left(100));
        // Code 12 and its name become "12 - name", cut to the field's 100 characters. The outer
        // join keeps movements whose person is not found; their name is empty.
        m_detalhe->FieldByName(campos::nDovraDPCompensacaoCheque::NOMEPESSOA)
            ->SetValue(QStringLiteral("%1 - %2").arg(q.value(5).toString(), q.value(6).toString()).left(100));
        m_detalhe->FieldByName(campos::nDovraDPCompensacaoCheque::CodigoEscrit)->SetValue(FCodigoEscrit);
        m_detalhe->Post();
    }
    m_detalhe->MergeChangeLog();
    m_detalhe->SetMasterSource(m_cheque.get(), QStringLiteral("CodigoEscrit;CODIGOCHEQUE"),
                               QStringLiteral("CodigoEscrit;CODIGOCHEQUE"));
    m_detalhe->EnableControls();
}

// Builds the compensation's view of the current row, with a new HashCode at each call.
// StatusCheque takes the target and StatusAtual the present status, so the two must not be
// swapped.
TnCheque TnDovraDPCompensacaoCheque::chequeDaLinha() const
{
    const auto f = [this](const char* nome) { return m_cheque->FieldByName(QString::fromLatin1(nome)); };
    TnCheque c;
    c.HashCode = TnCheque::NovoHashCode();
    c.HashConta = 0;
    c.CodigoEscrit = f("CodigoEscrit")->AsInteger();
    c.CodigoTransacao = 0;
    c.CodigoCheque = f("CODIGOCHEQUE")->AsInteger();
    c.CodigoBanco = f("CODIGOBANCO")->AsInteger();
    c.CodigoAgenciaBanc = f("CODIGOAGENCIA")->AsInteger();
    c.NrContaBanc = f("NRCONTABANC")->AsString();
    c.DgContaBanc = f("DIGCONTABANC")->AsString();
    c.CodigoContaBanc = 0;
    c.NumeroCheque = f("NUMEROCHEQUE")->AsInteger();
    c.DataEmissao = f("DATAEMISSAO")->AsDate();
    c.DataPrevisao = f("DATAPREVISAO")->AsDate();
    c.Nominal = f("NOMINAL")->AsString();
    c.Valor = f("VALORCHEQUE")->AsDecimal();
    c.Situacao = 0;
    c.StatusCheque = f("STATUSTROCA")->AsInteger();
    c.StatusAtual = f("STATUSATUAL")->AsInteger();
    c.CodigoPessoaFin = f("CODIGOPESSOAFIN")->AsInteger();
    c.Inserido = false;
    c.TipoCheque = FTipoCheque;
    // Computed from the target and the date assigned above, so it has to come after both.
    c.Historico = TCompensacaoCheque::Historico(c.StatusCheque, c.DataEmissao);
    return c;
}

// Keeps one TnCheque for each marked row. If a row has hash 41 and is posted with a target, cheque
// 41 is removed and a new one takes its place with its own code; if the target was cleared, 41 is
// removed and the field returns to 0.
void TnDovraDPCompensacaoCheque::antesGravar(TnClientDataSet& ds)
{
    if (!m_antesGravarLigado) return;
    TnField* hash = ds.FieldByName(kHash);
    // Removing the old cheque comes first, because its code is lost once the field is overwritten,
    // and the cheque would then be saved without a row.
    if (hash->AsInteger() != 0) FCompensacaoCheque->DelCheque(hash->AsInteger());
    if (ds.FieldByName(kTroca)->IsNull()) {
        hash->SetValue(0);
        return;
    }
    const TnCheque c = chequeDaLinha();
    FCompensacaoCheque->AddCheque(c);
    hash->SetValue(c.HashCode);
}

// Toggles the current row: an empty target receives the chosen status, a filled one is cleared.
// The post runs antesGravar, which adds or removes the cheque. With levantar false a refusal
// becomes a message instead of an exception.
void TnDovraDPCompensacaoCheque::MarcarCheque(bool levantar)
{
    if (!m_cheque->Active() || m_cheque->IsEmpty()) return;
    m_cheque->Edit();
    TnField* troca = m_cheque->FieldByName(kTroca);
    if (troca->IsNull()) {
        if (m_cheque->FieldByName(kAtual)->AsInteger() == FStatusTroca) {
            // The edit is cancelled before the refusal is reported, so the row does not stay in
            // edit mode on either path.
            m_cheque->Cancel();
            const QString motivo = TDovraMensagens::StatusNaoPodeSerIgual();
            if (levantar) throw EnException(motivo);
            Msg(ntMsgErro, nDovraSChequeNaoSelecionado.arg(m_cheque->FieldByName(kCheque)->AsInteger()).arg(motivo));
            return;
        }
        troca->SetValue(FStatusTroca);
        ++FItensMarcados;
    } else {
        troca->Clear();
        --FItensMarcados;
    }
    m_cheque->Post();
    setTemAlteracao();
}

void TnDovraDPCompensacaoCheque::SelecionarTodos()
{
    if (!m_botoes) return;
    LimparMsgLista();
    m_cheque->DisableControls();
    ConfigurarProgressoTotal(m_cheque->RecordCount());
    for (m_cheque->First(); !m_cheque->Eof(); m_cheque->Next()) {
        // With false, a row already in the target status only adds a message and the pass goes on
        // to the next.
        MarcarCheque(false);
        IncProgressoTotal();
    }
    m_cheque->First();
    m_cheque->EnableControls();
    if (Form()) Form()->AtualizarMensagens();
}

// Opens the detail dialog on the current cheque and brings its target back to the row. A row
// without a mark gets a temporary cheque, which is kept only if the dialog ends with a status from
// 1 to 6.
void TnDovraDPCompensacaoCheque::Detalhamento()
{
    if (!m_botoes || m_cheque->IsEmpty()) return;
    const QString classe = QStringLiteral("TnDovraDPCompensacaoChequeDetalhamento");
    TnDMGuard guarda(CriarDMNovo(classe));
    auto* dialogo = dynamic_cast<TnDMPowerParam*>(guarda.get());
    if (!dialogo) return;
    const bool marcado = !m_cheque->FieldByName(kTroca)->IsNull();
    // Off during the whole method. With the handler active, posting the hash of an unmarked row
    // would delete the cheque just added, since its target is still null, and posting a target
    // would replace the edited cheque with one rebuilt from the row.
    m_antesGravarLigado = false;
    // Turns the handler on again at every exit, including the early returns below.
    struct TReligar {
        bool& ligado;
        ~TReligar() { ligado = true; }
    } religar{m_antesGravarLigado};
    int hash = m_cheque->FieldByName(kHash)->AsInteger();
    if (!marcado) {
        // Its cheque joins the compensation with no target yet.
        TnCheque c = chequeDaLinha();
        c.StatusCheque = 0;
        FCompensacaoCheque->AddCheque(c);
        hash = c.HashCode;
        m_cheque->Edit();
        m_cheque->FieldByName(kHash)->SetValue(hash);
        m_cheque->Post();
    }
    // The dialog reads and changes this very object, so the pointer must be set before the dialog
    // is configured.
    FCompensacaoCheque->ChequeCurrent = FCompensacaoCheque->GetCheque(hash);
    dialogo->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(FCodigoEscrit);
    try {
        MostrarDialogoTransacao(*dialogo, kLarguraDetalhe, kAlturaDetalhe);
    } catch (...) {
        // Whatever happened, the row follows its cheque (below).
    }
    dialogo->nSetForm(nullptr);
    // Looked up again by hash after the dialog; if the cheque is gone, the row is left as it is.
    TnCheque* c = FCompensacaoCheque->GetCheque(hash);
    FCompensacaoCheque->ChequeCurrent = nullptr;
    if (!c) return;
    const int alvo = c->StatusCheque;
    TnField* troca = m_cheque->FieldByName(kTroca);
    if (statusValido(alvo)) {
        if (alvo != troca->AsInteger() || troca->IsNull()) {
            m_cheque->Edit();
            troca->SetValue(alvo);
            m_cheque->Post();
            // Only a row that had no mark raises the counter; changing the target of a marked one
            // does not count twice.
            if (!marcado) ++FItensMarcados;
            setTemAlteracao();
        }
    } else if (!marcado) {
        // No target: an unmarked row stays unmarked.
        FCompensacaoCheque->DelCheque(hash);
        m_cheque->Edit();
        m_cheque->FieldByName(kHash)->SetValue(0);
        m_cheque->Post();
    } else {
        // A marked row keeps its earlier target.
        c->StatusCheque = troca->AsInteger();
    }
}

// Saves the marked cheques and, on success, brings the list in line without a new search. On
// failure it returns before touching marks or compensation.
void TnDovraDPCompensacaoCheque::actGravarExecute()
{
    TnDMPowerParam::actGravarExecute();
    if (!FCompensacaoCheque) return;
    // Taken before Salvar, so the message tells how many cheques were handed over.
    const int quantos = FCompensacaoCheque->Count();
    FCompensacaoCheque->Salvar();
    LimparMsgLista();
    if (!FCompensacaoCheque->ListaMensagens.isEmpty()) {
        for (const TMensagem& m : FCompensacaoCheque->ListaMensagens) Msg(m.Tipo, m.Texto);
    } else {
        Msg(ntMsgConfirmacao, nDovraSChequesSalvos.arg(quantos));
    }
    if (!FCompensacaoCheque->OperacaoSucesso) {
        // Nothing was stored: the marks stay for another try.
        if (Form()) Form()->AtualizarMensagens();
        return;
    }
    FCompensacaoCheque->Clear();
    // The marks are cleared by code here, and the compensation is already empty, so the posts must
    // not pass through antesGravar.
    m_antesGravarLigado = false;
    bool alterou = false;
    m_cheque->DisableControls();
    for (m_cheque->First(); !m_cheque->Eof(); m_cheque->Next()) {
        TnField* troca = m_cheque->FieldByName(kTroca);
        if (troca->IsNull()) continue;
        m_cheque->Edit();
        // The target becomes the present status before it is cleared. A row that went from 1 to 2
        // now shows 2 and has no mark.
        m_cheque->FieldByName(kAtual)->SetValue(troca->AsInteger());
        troca->Clear();
        m_cheque->FieldByName(kHash)->SetValue(0);
        m_cheque->Post();
        alterou = true;
    }
    m_cheque->MergeChangeLog();
    m_antesGravarLigado = true;
    FItensMarcados = 0;
    carregarDetalhes();
    m_cheque->First();
    m_cheque->EnableControls();
    if (alterou) {
        // The transactions' cheque cache reads the cheques again.
        if (!FSujeitoCheque) {
            // Made at the first save that changes a row and reused later. The cache is attached
            // only if it already exists, so saving cheques does not bring one into being.
            FSujeitoCheque = std::make_unique<TnSujeitoCheque>();
            FSujeitoCheque->CodigoEscrit = FCodigoEscrit;
            if (TListaCds::ExisteObjeto()) FSujeitoCheque->Attach(&TListaCds::GetInstance());
        }
        FSujeitoCheque->Notify();
    }
    setTemAlteracao();
    if (Form()) Form()->AtualizarMensagens();
}

// Ends the work on the list. Pending marks are saved when the answer is "Sim", index 0; otherwise
// pesquisar drops them and reads the cheques again. The buttons go off in both cases.
void TnDovraDPCompensacaoCheque::Cancelar()
{
    if (m_temAlteracao) {
        if (nMessageDlg(nDovraSAlteracoesPendentes, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0) {
            actGravarExecute();
        } else {
            pesquisar();
        }
    }
    m_botoes = false;
    estadoAlterado();
}

// Only the buttons go off; the marks and the compensation stay until the next search.
void TnDovraDPCompensacaoCheque::PaginaParametros()
{
    m_botoes = false;
    estadoAlterado();
}

// ------------------------------------------------------------------ detail

void TnDovraDPCompensacaoChequeDetalhamento::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    const TnCheque* c = TCompensacaoCheque::GetInstance().ChequeCurrent;
    // Without a current cheque the parameters keep what the base configuration gave them.
    if (!c) return;
    // Copies the cheque into the parameters. Account 12345 with digit 6 shows as 12345/6, and a
    // target outside 1 to 6 shows as empty rather than as a number.
    const auto set = [this](const char* nome, const QVariant& v) { Param(QString::fromLatin1(nome)).SetValue(v); };
    set("pCheque", c->CodigoCheque);
    set("pCodigoBanco", c->CodigoBanco);
    set("pCodigoAgencia", c->CodigoAgenciaBanc);
    set("pNrConta", c->DgContaBanc.trimmed().isEmpty() ? c->NrContaBanc : c->NrContaBanc + u'/' + c->DgContaBanc);
    set("pNrCheque", c->NumeroCheque);
    set("pValorCheque", QVariant::fromValue(c->Valor));
    set("pDtEmissao", c->DataEmissao);
    set("pDtPrevisao", c->DataPrevisao.isValid() ? QVariant(c->DataPrevisao) : QVariant());
    set("pNominal", c->Nominal);
    set("pStatusCheque", c->StatusAtual);
    set("pStatusTroca", statusValido(c->StatusCheque) ? QVariant(c->StatusCheque) : QVariant());
    set("pCodigoPessoaFin", c->CodigoPessoaFin);
    set("pDataDetalhe", c->DataEmissao);
    set("pHistorico", c->Historico);
    // The values were set after the form was configured, so its controls have to be told to read
    // them again.
    if (form) form->AtualizarParametros();
}

void TnDovraDPCompensacaoChequeDetalhamento::Executar()
{
    TnDMPowerParam::Executar();
    // Confirming just closes the form; the values are written to the cheque by AoFecharForm.
    if (Form()) Form()->Fechar();
}

// The person may be left empty but must exist when given, and the target may not repeat the
// present status. An empty target passes and means that none was chosen. Errors carry the
// parameter's name.
void TnDovraDPCompensacaoChequeDetalhamento::ValidarDado()
{
    const TnCheque* c = TCompensacaoCheque::GetInstance().ChequeCurrent;
    TnParamItem& pessoa = Param(QStringLiteral("pCodigoPessoaFin"));
    if (!pessoa.IsNull() && pessoa.GetAsString().trimmed() != QString()
        && !PegarTemRegistro(QStringLiteral("PESSOAFINANCEIRO"),
                             TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {pessoa.GetAsInteger()})))
        throw EnParam(pessoa.Nome, TDovraMensagens::ClienteFornecedorNaoLocalizada());
    TnParamItem& troca = Param(QStringLiteral("pStatusTroca"));
    if (c && !troca.IsNull() && troca.GetAsInteger() == c->StatusAtual)
        throw EnParam(troca.Nome, TDovraMensagens::StatusNaoPodeSerIgual());
}

void TnDovraDPCompensacaoChequeDetalhamento::AoFecharForm()
{
    // Validation comes first, so a refused value raises before the shared cheque has been changed
    // at all.
    ValidarDado();
    TnCheque* c = TCompensacaoCheque::GetInstance().ChequeCurrent;
    if (!c) return;
    // Detalhamento reads this value after the dialog and applies it only when it is from 1 to 6.
    c->StatusCheque = Param(QStringLiteral("pStatusTroca")).GetAsInteger();
    c->CodigoPessoaFin = Param(QStringLiteral("pCodigoPessoaFin")).GetAsInteger();
    // The movement's date travels in DataEmissao, the same member from which DepoisConfigurar
    // filled pDataDetalhe.
    c->DataEmissao = Param(QStringLiteral("pDataDetalhe")).GetAsDate();
    c->Historico = Param(QStringLiteral("pHistorico")).GetAsString();
}
