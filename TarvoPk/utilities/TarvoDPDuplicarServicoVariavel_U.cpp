/*
 * Proposes copies of an office's variable services in an editable grid and writes the marked ones
 * to SERVICOVARIAVEL. ValidarDado keeps the parameters, carregar reads offices and services and
 * appends one row per pair, and actGravarExecute takes the marked rows out of the grid and inserts
 * them in one transaction. m_fontes ties a row, by its SeqLinha, to its source as it was read, so
 * that the save can check it. FCountDuplicar follows the number of marked rows, and m_interno
 * suspends the grid's event rules while the code itself writes. DataModuleCreate has to run before
 * anything touches the grid, since it creates it.
 */
#include "TarvoDPDuplicarServicoVariavel_U.h"
#include "core/Decimal.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include <map>
#include <set>
#include <vector>

N_REGISTRAR_CLASSE(TTarvoDPDuplicarServicoVariavel);

namespace {
// Field names of the grid, not columns of the table: the grid says DataServico where the table
// says DATASERVVAR. kOrdem repeats some of them as text, so a renamed field has to change there
// too.
const QString kCodigoEscrit = QStringLiteral("CodigoEscrit");
const QString kNomeEscrit = QStringLiteral("NomeEscrit");
const QString kCodigoCliente = QStringLiteral("CodigoCliente");
const QString kNomeCliente = QStringLiteral("NomeCliente");
const QString kCodigoServico = QStringLiteral("CodigoServicoEscrit");
const QString kDescrServico = QStringLiteral("DescrServico");
const QString kData = QStringLiteral("DataServico");
const QString kQuantidade = QStringLiteral("QuantidadeServico");
const QString kUnitario = QStringLiteral("ValorUnitServico");
const QString kTotal = QStringLiteral("ValorTotalServico");
const QString kObserv = QStringLiteral("ObservServico");
// Filled only on rows whose destination is the source office; null on the others.
const QString kOrigem = QStringLiteral("OrigemDado");
// 1 on a marked row, 0 on an unmarked one; FCountDuplicar has to move with it.
const QString kSelecionar = QStringLiteral("Selecionar");
// Rows of one key keep the order they were proposed in, also when one of
// them is edited (a hidden number of the row).
const QString kSeqLinha = QStringLiteral("SeqLinha");
// The date is part of the order and can be edited, so a row's position is no lasting identity;
// SeqLinha is.
const QString kOrdem = QStringLiteral("CodigoEscrit;CodigoCliente;DataServico;CodigoServicoEscrit;SeqLinha");

// A destination office, as the offices' query gives it.
struct TnMapperEscritorio {
    int CodigoEscrit;
    QString Nome;
};
// A source variable service, as the services' query gives it.
struct TnMapperServicoVar {
    // The members are filled by position in carregar, and their order differs from the query's
    // columns.
    int CodigoEscrit, CodigoCliente, CodigoServicoEscrit;
    QString NomeCliente, DescrServicoEscrit, ObservServVar;
    QDate DataServVar;
    Decimal QtdadeServVar, ValorUnitServVar, ValorTotalServVar;
    QVariant OrigemDado;
};
// A marked copy, read from the grid before its row leaves it.
struct TnCopia {
    int CodigoEscrit, CodigoCliente, CodigoServicoEscrit;
    QDate Data;
    Decimal Quantidade, Unitario, Total;
    QVariant Observ;
    // Its source service as listed.
    TnLinhaLida Fonte;
    // The copy as the stored duplicates of its office are told apart.
    QString Assinatura() const
    {
        // Used as a map key in the save. It holds the same fields that duplicadosGravados
        // compares, with the same two decimals; the remark is in neither, so copies differing only
        // in their remark share one signature.
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
            .arg(CodigoEscrit)
            .arg(CodigoCliente)
            .arg(CodigoServicoEscrit)
            .arg(Data.toString(Qt::ISODate), Quantidade.toString(2), Unitario.toString(2), Total.toString(2));
    }
};

// The insert in actGravarExecute and the test in CorLinha write this 4 as a literal, so the three
// have to stay equal.
constexpr int kOrigemDuplicado = 4;

// Whether the office of `c` holds its copy already: a copy records its
// source (the source's key, as listed) and is known by it at the copy's date.
bool copiaGravada(const TnCopia& c)
{
    // The source key's five values follow the three of the copy, so the columns here must keep the
    // order in which carregar builds the key: office, client, service, date, sequence. Quantity
    // and values are not compared: a copy saved with quantity 2 is still found when the row now
    // says 3.
    return nDMSQLDataSet().PegarTemRegistro(
        QStringLiteral("SERVICOVARIAVEL"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and DATASERVVAR = ? and ORIGEMDADO = ? and CODIGOESCRITORIGEM = ? and "
                                  "CODIGOCLIENTEORIGEM = ? and CODIGOSERVICOORIGEM = ? and DATASERVVARORIGEM = ? and "
                                  "SEQSERVVARORIGEM = ?"),
                   QVariantList{c.CodigoEscrit, c.Data, kOrigemDuplicado} + c.Fonte.Chave.Valores));
}

// How many copies made before copies recorded their source (origin 4, no
// source) the office of `c` holds of the same client, service, date,
// quantity and values.
int duplicadosGravados(const TnCopia& c)
{
    // The null test on the source sequence keeps out the copies that copiaGravada recognises, so
    // no stored row is counted by both. Decimals are passed as text with two places, the form in
    // which the insert writes them.
    return nDMSQLDataSet().PegarQtdRegistro(
        QStringLiteral("SERVICOVARIAVEL"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and DATASERVVAR = ? and "
                                  "ORIGEMDADO = ? and QTDADESERVVAR = ? and VALORUNITSERVVAR = ? and VALORTOTALSERVVAR = ? "
                                  "and SEQSERVVARORIGEM is null"),
                   {c.CodigoEscrit, c.CodigoCliente, c.CodigoServicoEscrit, c.Data, kOrigemDuplicado, c.Quantidade.toString(2),
                    c.Unitario.toString(2), c.Total.toString(2)}));
}
} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// TnClientDataSet, and the unique_ptr needs the complete type to delete it.
TTarvoDPDuplicarServicoVariavel::TTarvoDPDuplicarServicoVariavel() = default;
TTarvoDPDuplicarServicoVariavel::~TTarvoDPDuplicarServicoVariavel() = default;

// Builds the grid's data set from the fields of the resource and hangs the user's rules on its
// events. Each handler looks at m_interno first, so loading and marking can append and post
// without setting them off.
void TTarvoDPDuplicarServicoVariavel::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    m_grade = std::make_unique<TnClientDataSet>();
    m_grade->Name = QStringLiteral("nClientDataSet");
    nCriarCampos(*m_grade, Recurso().Fields, Recurso().Arquivo);
    m_grade->LogChanges = false;
    m_grade->CreateDataSet();
    // What the user does in the grid: a posted edit marks its row; new rows
    // are not taken; the total follows quantity and unit value.
    m_grade->BeforeInsert = [this](TnClientDataSet&) {
        // Abort stops the insert; carregar's own Append passes because it raises m_interno
        // beforehand.
        if (m_interno == 0) Abort();
    };
    m_grade->BeforePost = [this](TnClientDataSet& g) {
        if (m_interno != 0) return;
        TnField* sel = g.FieldByName(kSelecionar);
        // A row marked already is not counted again, so editing the same row three times adds one
        // to FCountDuplicar, not three.
        if (sel->AsInteger() != 1) {
            sel->SetValue(1);
            ++FCountDuplicar;
        }
    };
    m_grade->AfterPost = [this](TnClientDataSet&) {
        // Told after the post rather than before it, when the mark and the counter are both in
        // place.
        if (m_interno == 0) avisar();
    };
    m_grade->OnFieldChange = [this](TnClientDataSet& g, TnField& f) {
        if (m_interno != 0) return;
        // Other fields leave the total alone, and so does a change of the total itself, which
        // therefore starts no further calculation.
        if (f.FieldName().compare(kQuantidade, Qt::CaseInsensitive) != 0
            && f.FieldName().compare(kUnitario, Qt::CaseInsensitive) != 0)
            return;
        TnField* q = g.FieldByName(kQuantidade);
        TnField* u = g.FieldByName(kUnitario);
        // With one factor missing the total keeps its last value.
        if (q->IsNull() || u->IsNull()) return;
        // In cents, as the variable service's own registration rounds it.
        g.FieldByName(kTotal)->SetAsDecimal(RoundValor(q->AsDecimal() * u->AsDecimal(), 2));
    };
}

// The form's hook runs before avisar, because it is the hook that sets OnEstadoAlterado. Without a
// form the hook is left out and avisar finds nobody to tell.
void TTarvoDPDuplicarServicoVariavel::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    FCountDuplicar = 0;
    if (form) nExecutarGancho(GanchoFormDuplicarServicoVariavel, *this, form);
    avisar();
}

TnClientDataSet* TTarvoDPDuplicarServicoVariavel::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_grade.get() : nullptr;
}

// Copies the parameters into members, so a later reload by actCancelarExecute or after a failed
// save uses the values validated here. The source office is a single number, 0 when it cannot be
// read as one; client, service and destination stay text because FilterInterval turns them into
// conditions.
void TTarvoDPDuplicarServicoVariavel::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    FCodigoEscritOrigem = VarToIntDef(Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed(), 0);
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    FDataServico = Param(QStringLiteral("pDataServicoDestino")).GetAsDate();
    FCodigoServico = Param(QStringLiteral("pCodigoServicoEscrit")).GetAsString().trimmed();
    FCodigoCliente = Param(QStringLiteral("pCodigoCliente")).GetAsString().trimmed();
    FCodigoEscritDestino = Param(QStringLiteral("pCodigoEscritDestino")).GetAsString().trimmed();
    // Equal dates pass and select a single day, as the query's between includes both ends.
    if (FDataInicial > FDataFinal)
        throw EnParam(QStringLiteral("pDataFinal"), QStringLiteral("A data final não pode anteceder a inicial, verifique!"));
}

void TTarvoDPDuplicarServicoVariavel::Executar()
{
    TnDMPowerParam::Executar();
    carregar();
}

// Rebuilds the grid from the database and drops all marks and edits. Three services and two
// destination offices give six rows, each unmarked and with its own entry in m_fontes. Both ways
// out restore the sort order, the controls and m_interno, reset the counter and tell the form.
void TTarvoDPDuplicarServicoVariavel::carregar()
{
    TnClientDataSet& g = *m_grade;
    ++m_interno;
    g.DisableControls();
    try {
        g.Close();
        // No sort order applies while rows are appended; it is set once after the loop.
        g.SetIndexFieldNames(QString());
        g.CreateDataSet();
        // The row numbers start over with the emptied grid, so the old sources must go with it.
        m_fontes.clear();
        auto& con = nDMConexao();
        std::vector<TnMapperEscritorio> escritorios;
        {
            QString sql = QStringLiteral(
                "select ES.CODIGOESCRIT, PF.NOME from ESCRITORIO ES "
                "join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = ES.CODIGOESCRIT");
            QVariantList valores;
            // An empty condition adds no where clause, and every office of the query becomes a
            // destination, the source office included.
            const TnCondicao destino = FilterInterval(QStringLiteral("ES.CODIGOESCRIT"), FCodigoEscritDestino, false);
            if (!destino.IsEmpty()) {
                sql += QStringLiteral(" where ") + destino.Sql;
                valores = destino.Valores;
            }
            QSqlQuery q = con.Executar(sql, valores);
            while (q.next()) escritorios.push_back({q.value(0).toInt(), q.value(1).toString()});
        }
        // Without a destination there is nothing to propose, so the services are not read and the
        // grid stays empty.
        if (!escritorios.empty()) {
            QString sql = QStringLiteral(
                "select SV.CODIGOESCRIT, SV.CODIGOCLIENTE, CL.NOME, SV.CODIGOSERVICOESCRIT, SE.DESCRSERVICOESCRIT, "
                "SV.DATASERVVAR, SV.QTDADESERVVAR, SV.VALORUNITSERVVAR, SV.VALORTOTALSERVVAR, SV.OBSERVSERVVAR, "
                "SV.ORIGEMDADO, SV.SEQSERVVAR from SERVICOVARIAVEL SV "
                "join PESSOAFINANCEIRO CL on CL.CODIGOPESSOAFIN = SV.CODIGOCLIENTE "
                "join SERVICOESCRIT SE on SE.CODIGOSERVICOESCRIT = SV.CODIGOSERVICOESCRIT "
                "where SV.CODIGOESCRIT = ? and SV.DATASERVVAR between ? and ?");
            QVariantList valores{FCodigoEscritOrigem, FDataInicial, FDataFinal};
            for (const auto& [coluna, lista] : {std::pair{QStringLiteral("SV.CODIGOCLIENTE"), FCodigoCliente},
                                                std::pair{QStringLiteral("SV.CODIGOSERVICOESCRIT"), FCodigoServico}}) {
                // The third argument is true here, unlike for the offices: the text is appended
                // straight after an existing condition. Values are added in the same order as the
                // text, since the placeholders are matched by position.
                const TnCondicao c = FilterInterval(coluna, lista, true);
                if (c.IsEmpty()) continue;
                sql += u' ' + c.Sql;
                valores += c.Valores;
            }
            QSqlQuery q = con.Executar(sql, valores);
            while (q.next()) {
                // Column indexes follow the struct's member order, not the select list: the three
                // codes come first, so the client's name (2) stands after the service code (3).
                TnMapperServicoVar s{q.value(0).toInt(),
                                     q.value(1).toInt(),
                                     q.value(3).toInt(),
                                     q.value(2).toString(),
                                     q.value(4).toString(),
                                     q.value(9).toString(),
                                     q.value(5).toDate(),
                                     Decimal::fromVariant(q.value(6), 2, QStringLiteral("QTDADESERVVAR")),
                                     Decimal::fromVariant(q.value(7), 2, QStringLiteral("VALORUNITSERVVAR")),
                                     Decimal::fromVariant(q.value(8), 2, QStringLiteral("VALORTOTALSERVVAR")),
                                     q.value(10)};
                // Keeps a null remark null; toString alone would have made it an empty text.
                const QVariant observ = q.value(9).isNull() ? QVariant() : QVariant(s.ObservServVar);
                // One month on; a day the next month lacks becomes its last.
                const QDate data = FDataServico.isValid() ? FDataServico : s.DataServVar.addMonths(1);
                // What a copy takes from its source, as listed.
                TnLinhaLida fonte;
                fonte.Tabela = QStringLiteral("SERVICOVARIAVEL");
                fonte.Chave = TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? "
                                                        "and DATASERVVAR = ? and SEQSERVVAR = ?"),
                                         {s.CodigoEscrit, s.CodigoCliente, s.CodigoServicoEscrit, s.DataServVar, q.value(11)});
                // Colunas and Valores run in parallel. The values are the raw ones of the query,
                // not the grid's, so what the user edits in the row does not alter what the source
                // is checked against.
                fonte.Colunas = QStringList{QStringLiteral("QTDADESERVVAR"), QStringLiteral("VALORUNITSERVVAR"),
                                            QStringLiteral("VALORTOTALSERVVAR"), QStringLiteral("OBSERVSERVVAR")};
                fonte.Valores = QVariantList{q.value(6), q.value(7), q.value(8), q.value(9)};
                // Contains all five parts of the key, so it is unique per source; the save relies
                // on that to check each source once.
                fonte.Nome = QStringLiteral("Serviço %1 de %2 do cliente %3 no escritório %4, seqüência %5")
                                 .arg(s.CodigoServicoEscrit)
                                 .arg(FormatarData(s.DataServVar))
                                 .arg(s.CodigoCliente)
                                 .arg(s.CodigoEscrit)
                                 .arg(q.value(11).toInt());
                for (const TnMapperEscritorio& e : escritorios) {
                    g.Append();
                    g.FieldByName(kCodigoEscrit)->SetValue(e.CodigoEscrit);
                    g.FieldByName(kNomeEscrit)->SetValue(e.Nome);
                    g.FieldByName(kCodigoCliente)->SetValue(s.CodigoCliente);
                    g.FieldByName(kNomeCliente)->SetValue(s.NomeCliente);
                    g.FieldByName(kCodigoServico)->SetValue(s.CodigoServicoEscrit);
                    g.FieldByName(kDescrServico)->SetValue(s.DescrServicoEscrit);
                    g.FieldByName(kData)->SetValue(data);
                    g.FieldByName(kQuantidade)->SetAsDecimal(s.QtdadeServVar);
                    g.FieldByName(kUnitario)->SetAsDecimal(s.ValorUnitServVar);
                    g.FieldByName(kTotal)->SetAsDecimal(s.ValorTotalServVar);
                    g.FieldByName(kObserv)->SetValue(observ);
                    // In another office the copy starts without an origin, so only rows that stay
                    // in the source office can turn grey in CorLinha.
                    g.FieldByName(kOrigem)->SetValue(e.CodigoEscrit == FCodigoEscritOrigem ? s.OrigemDado : QVariant());
                    g.FieldByName(kSelecionar)->SetValue(0);
                    const int seqLinha = g.RecordCount() + 1;
                    g.FieldByName(kSeqLinha)->SetValue(seqLinha);
                    g.Post();
                    // Rows of one source for several offices each get their own entry, though the
                    // content is the same.
                    m_fontes.insert(seqLinha, fonte);
                }
            }
        }
    } catch (...) {
        // Without this release before the rethrow the grid would stay frozen, and a raised
        // m_interno would switch off the marking of edited rows for good.
        g.SetIndexFieldNames(kOrdem);
        g.EnableControls();
        --m_interno;
        FCountDuplicar = 0;
        avisar();
        throw;
    }
    g.SetIndexFieldNames(kOrdem);
    g.First();
    g.EnableControls();
    --m_interno;
    FCountDuplicar = 0;
    avisar();
}

// Flips the mark of the current row and moves the counter by one. It does not call avisar, so that
// MarcarTodos can tell the form once for the whole pass.
void TTarvoDPDuplicarServicoVariavel::alternar()
{
    TnClientDataSet& g = *m_grade;
    TnField* sel = g.FieldByName(kSelecionar);
    const bool marcar = sel->AsInteger() != 1;
    // Without this BeforePost would see the 0 being posted, set it back to 1 and count the row
    // again.
    ++m_interno;
    try {
        g.Edit();
        sel->SetValue(marcar ? 1 : 0);
        g.Post();
    } catch (...) {
        --m_interno;
        throw;
    }
    --m_interno;
    // Reached only when the post succeeded, so a failed one leaves the counter as it was.
    FCountDuplicar += marcar ? 1 : -1;
}

void TTarvoDPDuplicarServicoVariavel::Marcar()
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active() || g.IsEmpty()) return;
    // A pending edit is posted as the user's own, with m_interno at 0, so its rules still apply
    // before the mark is toggled.
    if (g.State() == TnDataSetState::Edit) g.Post();
    alternar();
    avisar();
}

// Inverts each row rather than setting it: with 2 of 5 rows marked, 3 are marked afterwards and
// the counter goes from 2 to 3.
void TTarvoDPDuplicarServicoVariavel::MarcarTodos()
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active() || g.IsEmpty()) return;
    if (g.State() == TnDataSetState::Edit) g.Post();
    const int linha = g.RecNo();
    g.DisableControls();
    try {
        g.First();
        while (!g.Eof()) {
            alternar();
            g.Next();
        }
        // The pass ends past the last row, so the cursor is put back where the user had it.
        g.SetRecNo(linha);
    } catch (...) {
        g.EnableControls();
        avisar();
        throw;
    }
    g.EnableControls();
    avisar();
}

// Reads the row by its index, counted from 0, without moving the cursor, so it can be called while
// the grid paints. The mark is tested first: a marked copy of a copy is green, not grey.
int TTarvoDPDuplicarServicoVariavel::CorLinha(int linha) const
{
    const TnClientDataSet& g = *m_grade;
    const QVariant sel = g.ValorNaLinha(linha, g.FieldByName(kSelecionar)->Index());
    if (sel.isValid() && sel.toInt() == 1) return 1;
    const QVariant origem = g.ValorNaLinha(linha, g.FieldByName(kOrigem)->Index());
    return !origem.isNull() && origem.toInt() == 4 ? 2 : 0;
}

void TTarvoDPDuplicarServicoVariavel::avisar()
{
    // Empty when no form has set it, and again once the form has closed.
    if (OnEstadoAlterado) OnEstadoAlterado();
}

void TTarvoDPDuplicarServicoVariavel::actCancelarExecute()
{
    TnClientDataSet& g = *m_grade;
    if (g.State() == TnDataSetState::Edit || g.State() == TnDataSetState::Insert) {
        // The open edit is thrown away, not posted, so it cannot mark a row just before the
        // reload.
        ++m_interno;
        g.Cancel();
        --m_interno;
    }
    carregar();
}

// Works in two stages: the marked rows are first moved from the grid into a list, then the list is
// written in one transaction. A failure in the second stage reloads the grid, because its rows are
// already gone from it.
void TTarvoDPDuplicarServicoVariavel::actGravarExecute()
{
    TnDMPowerParam::actGravarExecute();
    TnClientDataSet& g = *m_grade;
    // Posted under the user's rules, so a row still being edited gets its mark here and is saved
    // with the others.
    if (g.State() == TnDataSetState::Edit || g.State() == TnDataSetState::Insert) g.Post();
    // The marked rows leave the grid; the others stay where they were.
    std::vector<TnCopia> copias;
    const int linha = g.RecNo();
    ++m_interno;
    g.DisableControls();
    try {
        g.First();
        while (!g.Eof()) {
            if (g.FieldByName(kSelecionar)->AsInteger() != 1) {
                g.Next();
                continue;
            }
            // The values follow the member order of TnCopia. A SeqLinha without an entry yields a
            // default source with an empty table name, which the save refuses below.
            copias.push_back({g.FieldByName(kCodigoEscrit)->AsInteger(), g.FieldByName(kCodigoCliente)->AsInteger(),
                              g.FieldByName(kCodigoServico)->AsInteger(), g.FieldByName(kData)->AsDate(),
                              g.FieldByName(kQuantidade)->AsDecimal(), g.FieldByName(kUnitario)->AsDecimal(),
                              g.FieldByName(kTotal)->AsDecimal(), g.FieldByName(kObserv)->Value(),
                              m_fontes.value(g.FieldByName(kSeqLinha)->AsInteger())});
            // No Next here: after the delete the cursor already stands on the following row, and
            // another step would skip it.
            g.Delete();
        }
        if (!g.IsEmpty() && linha < g.RecordCount()) g.SetRecNo(linha);
    } catch (...) {
        g.EnableControls();
        --m_interno;
        throw;
    }
    g.EnableControls();
    --m_interno;

    if (copias.empty()) {
        Msg(ntMsgInformacao, MsgNenhumMarcado());
        FCountDuplicar = 0;
        avisar();
        return;
    }
    auto& con = nDMConexao();
    QStringList jaGravadas;
    int novas = 0;
    try {
        TnTransacaoScope transacao;
        const QString insert = QStringLiteral(
            "insert into SERVICOVARIAVEL (CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, "
            "QTDADESERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR, OBSERVSERVVAR, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO, "
            "CODIGOESCRITORIGEM, CODIGOCLIENTEORIGEM, CODIGOSERVICOORIGEM, DATASERVVARORIGEM, SEQSERVVARORIGEM) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 4, ?, ?, ?, ?, ?)");
        const QDateTime agora = Now();
        // The destination offices' variable services are their number
        // spaces: under their locks (taken in one order by every desktop)
        // until the commit, the copies stored already (an earlier save of
        // the same grid, another desktop meanwhile) are counted, and as many
        // of the same copy are not written again.
        std::set<int> destinos;
        // A set gives each office once and in ascending order: copies for offices 7, 2 and 7 lock
        // 2, then 7. The fixed order keeps two saves from each waiting for the other's lock.
        for (const TnCopia& c : copias) destinos.insert(c.CodigoEscrit);
        for (int e : destinos)
            nDMSQLDataSet().BloquearNumeracao(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("SEQSERVVAR"), e);
        // Each source still as listed (locked until the commit): a source
        // another desktop changed or removed since refuses the whole save.
        std::set<QString> conferidas;
        for (const TnCopia& c : copias) {
            if (c.Fonte.Tabela.isEmpty()) throw EnException(QStringLiteral("Cópia sem o serviço de origem listado"));
            // One source copied to five offices is checked once, not five times.
            if (conferidas.insert(c.Fonte.Nome).second) nConferirLinhaLida(c.Fonte);
        }
        // Counted once per signature before anything is inserted; the loop below then uses the
        // count up.
        std::map<QString, int> gravados;
        for (const TnCopia& c : copias)
            if (!gravados.count(c.Assinatura())) gravados[c.Assinatura()] = duplicadosGravados(c);
        for (const TnCopia& c : copias) {
            int& n = gravados[c.Assinatura()];
            const bool gravada = copiaGravada(c);
            if (gravada || n > 0) {
                // Only a copy matched by its values uses up one of the counted rows. With one such
                // row stored and two equal copies marked, the first is skipped and n falls to 0,
                // and the second is written. A copy known by its source leaves n for the others.
                if (!gravada) --n;
                jaGravadas << MsgJaGravada()
                                  .arg(c.CodigoServicoEscrit)
                                  .arg(FormatarData(c.Data))
                                  .arg(c.CodigoCliente)
                                  .arg(c.CodigoEscrit);
                continue;
            }
            ++novas;
            // Each copy takes the next sequence of its key when it is written,
            // so two copies of one key in a save follow each other.
            const QVariant seq = nDMSQLDataSet().PegarProximoCodigo(
                QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("SEQSERVVAR"),
                TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and DATASERVVAR = ?"),
                           {c.CodigoEscrit, c.CodigoCliente, c.CodigoServicoEscrit, c.Data}));
            // Eleven values of the copy, then the five of the source's key; the origin between
            // them is a literal in the statement and takes no value.
            con.Executar(insert, QVariantList{c.CodigoEscrit, c.CodigoCliente, c.CodigoServicoEscrit, c.Data, seq,
                                              c.Quantidade.toString(2), c.Unitario.toString(2), c.Total.toString(2),
                                              c.Observ, con.CodigoUsuario(), agora}
                                     + c.Fonte.Chave.Valores);
        }
        transacao.Commit();
        // The messages wait until after the commit, so the locks are not held while the user reads
        // them.
        for (const QString& t : jaGravadas) Msg(ntMsgAviso, t);
        Msg(ntMsgConfirmacao, novas > 0 ? MsgSucesso() : MsgNenhumaNova());
    } catch (const std::exception& e) {
        Msg(ntMsgErro, MsgErro() + QStringLiteral("\r\n") + nTextoErro(e));
        FCountDuplicar = 0;
        // Brings the removed rows back from the database, unmarked and without the user's edits.
        carregar();
        return;
    }
    FCountDuplicar = 0;
    avisar();
}
