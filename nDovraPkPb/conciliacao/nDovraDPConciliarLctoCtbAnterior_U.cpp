/*
 * Lists the cash entries up to a chosen date that are not reconciled yet, lets the user mark them
 * and flags the marked ones as reconciled in DOVRACAIXA. ValidarDado stores the account and date
 * that Executar puts into its query, so it has to run first. Executar fills the list and, under
 * the same key, keeps in m_lidas the values as read, against which saving checks each entry.
 * FCountAlteracao must equal the number of rows with Conciliar at 1, because saving relies on it
 * to tell whether there is work. Rows leave the list only after the transaction is committed.
 */
#include "nDovraDPConciliarLctoCtbAnterior_U.h"
#include "data/nLinhaLida.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "transacoes/FuncoesTransacao.h"
#include "campos/DOVRACAIXA.h"
#include "campos/DOVRACONTA.h"
#include <QSqlQuery>

// Fields of the list of earlier entries (made in DataModuleCreate).
namespace campos::nDovraDPConciliarLctoCtbAnterior {
const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
const QString CodigoCaixa = QStringLiteral("CodigoCaixa");
const QString DataCaixa = QStringLiteral("DataCaixa");
const QString TipoMovCaixa = QStringLiteral("TipoMovCaixa");
const QString Historico = QStringLiteral("Historico");
const QString Valor = QStringLiteral("Valor");
const QString Conciliar = QStringLiteral("Conciliar");
} // namespace campos::nDovraDPConciliarLctoCtbAnterior

N_REGISTRAR_CLASSE(TnDovraDPConciliarLctoCtbAnterior);

QString TnDovraDPConciliarLctoCtbAnterior::MsgContaSintetica() { return QStringLiteral("Conta selecionada é sintética, verifique!"); }
QString TnDovraDPConciliarLctoCtbAnterior::MsgConciliados() { return QStringLiteral("%1 lançamento(s) conciliado(s)."); }
QString TnDovraDPConciliarLctoCtbAnterior::MsgNenhumMarcado() { return QStringLiteral("Nenhum lançamento marcado para conciliar."); }

// Knows one dataset, by a name compared without regard to case, and returns null for others. The
// name is assigned in DataModuleCreate.
TnClientDataSet* TnDovraDPConciliarLctoCtbAnterior::FindDataSet(const QString& nome)
{
    return nome.compare(nCdsLcto.Name, Qt::CaseInsensitive) == 0 ? &nCdsLcto : nullptr;
}

void TnDovraDPConciliarLctoCtbAnterior::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    nCdsLcto.Name = QStringLiteral("nCdsLcto");
    // For text fields tamanho is the length; for the Decimal it is the number of decimals, 2.
    // Conciliar is the one hidden column: its state is shown by highlighting the row.
    struct C { const char* nome; TnFieldType tipo; int tamanho; const char* rotulo; bool visivel; };
    const C campos[] = {{"CodigoEscrit", TnFieldType::Integer, 0, PegarProduto() == 0 ? "Escritório" : "Empresa", true},
                        {"CodigoCaixa", TnFieldType::Integer, 0, "Caixa", true},
                        {"DataCaixa", TnFieldType::DateTime, 0, "Data", true},
                        {"TipoMovCaixa", TnFieldType::String, 20, "Movimento", true},
                        {"Historico", TnFieldType::String, 500, "Histórico", true},
                        {"Valor", TnFieldType::Decimal, 2, "Valor", true},
                        {"Conciliar", TnFieldType::Smallint, 0, "Conciliar", false}};
    for (const C& c : campos) {
        TnField* f = nCdsLcto.AddField(QString::fromLatin1(c.nome), c.tipo, c.tamanho, c.tipo == TnFieldType::Decimal ? 18 : 0);
        f->DisplayLabel = QString::fromUtf8(c.rotulo);
        f->Visible = c.visivel;
        if (c.tipo == TnFieldType::Decimal) f->DisplayFormat = QStringLiteral("#,##0.00");
    }
    nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::CodigoEscrit)->Definicao.Dicionario = QStringLiteral("CodigoEscrit");
    // The rows are only working state, since saving goes through explicit SQL, so no log of
    // changes is kept.
    nCdsLcto.LogChanges = false;
    nCdsLcto.CreateDataSet();
}

void TnDovraDPConciliarLctoCtbAnterior::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    FCountAlteracao = 0;
    if (form) {
        TnOpcoesGrade opcoes;
        opcoes.TituloPagina = QStringLiteral("Lançamentos");
        const int iConc = nCdsLcto.FieldIndex(QStringLiteral("Conciliar"));
        // The column index is looked up once rather than for each painted row. It stays valid
        // because Executar recreates the dataset without changing its fields.
        opcoes.Destacar = [this, iConc](int linha) { return nCdsLcto.ValorNaLinha(linha, iConc).toInt() == 1; };
        form->CriarGrade(&nCdsLcto, QString(), {}, opcoes);
        nExecutarGancho(GanchoFormLctoAnterior, *this, form);
    }
}

// An account whose TIPOCONTA is 1 is refused with an error tied to its parameter. An account of 0
// skips this check and later leaves the query without an account filter.
void TnDovraDPConciliarLctoCtbAnterior::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    FCodigoConta = Param(QStringLiteral("pCodigoConta")).GetAsInteger();
    if (FCodigoConta > 0 &&
        PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA, TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {FCodigoConta}))
                .toInt() == 1)
        throw EnParam(QStringLiteral("pCodigoConta"), MsgContaSintetica());
    FDataConcilicao = Param(QStringLiteral("pDataConciliacao")).GetAsDate();
}

void TnDovraDPConciliarLctoCtbAnterior::Executar()
{
    TnDMPowerParam::Executar();
    // Closing and recreating the dataset empties the list, so a second run doesn't add to the rows
    // of the first.
    nCdsLcto.Close();
    nCdsLcto.CreateDataSet();
    // A null LCTOCONCICAIXA counts as 0, that is, not reconciled. The date limit is inclusive, and
    // the inner join leaves out entries with no matching row in DOVRAHISTORICO.
    QString sql = QStringLiteral(
        "select CX.CODIGOESCRIT, CX.CODIGOCAIXA, CX.DATACAIXA, CX.TIPOMOVCAIXA, HT.DESCRHISTCTB, CX.HISTORICOCAIXA, CX.VALORCAIXA, "
        "CX.CODIGOCONTA "
        "from DOVRACAIXA CX join DOVRAHISTORICO HT on HT.CODIGOHISTCTB = CX.CODIGOHISTCTB "
        "where coalesce(CX.LCTOCONCICAIXA, 0) = 0 and CX.DATACAIXA <= ? ");
    // The values are bound by position: the date first, then the account, in the order in which
    // their placeholders enter the text.
    QVariantList valores{FDataConcilicao};
    if (FCodigoConta > 0) {
        sql += QStringLiteral("and CX.CODIGOCONTA = ? ");
        valores << FCodigoConta;
    }
    sql += QStringLiteral("order by CX.CODIGOESCRIT, CX.DATACAIXA, CX.CODIGOCAIXA");
    nCdsLcto.DisableControls();
    m_lidas.clear();
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    while (q.next()) {
        // Snapshot of the entry for the check made on saving. Colunas and Valores run in parallel
        // and the numbers are positions in the select list (2 date, 3 direction, 6 amount, 7
        // account), so a change to that list has to be carried over here.
        TnLinhaLida l;
        namespace cx = campos::DOVRACAIXA;
        l.Tabela = cx::Tabela;
        l.Chave = TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCAIXA = ?"), {q.value(0), q.value(1)});
        l.Colunas = QStringList{cx::DATACAIXA, cx::TIPOMOVCAIXA, cx::VALORCAIXA, cx::CODIGOCONTA};
        l.Valores = QVariantList{q.value(2), q.value(3), q.value(6), q.value(7)};
        l.Nome = QStringLiteral("Lançamento %1 do escritório %2").arg(q.value(1).toInt()).arg(q.value(0).toInt());
        m_lidas.insert({q.value(0).toInt(), q.value(1).toInt()}, l);
        nCdsLcto.Append();
        nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::CodigoEscrit)->SetValue(q.value(0).toInt());
        nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::CodigoCaixa)->SetValue(q.value(1).toInt());
        nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::DataCaixa)->SetValue(QDateTime(q.value(2).toDate(), QTime(0, 0)));
        // Only -1 reads as a credit; other values are shown as a debit.
        nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::TipoMovCaixa)->SetValue(q.value(3).toInt() == -1 ? QStringLiteral("Crédito")
                                                                                                : QStringLiteral("Débito"));
        nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::Historico)->SetValue(MontarHistoricoCaixa(q.value(4).toString(), q.value(5).toString()));
        nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::Valor)->SetAsDecimal(Decimal::fromVariant(q.value(6), 2));
        nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::Conciliar)->SetValue(0);
        nCdsLcto.Post();
    }
    nCdsLcto.EnableControls();
    nCdsLcto.First();
    FCountAlteracao = 0;
}

// Flips the mark of the current row and moves the count with it, so marking a third row takes
// FCountAlteracao from 2 to 3 and unmarking it brings back 2. An empty list is left alone.
void TnDovraDPConciliarLctoCtbAnterior::Alternar()
{
    if (nCdsLcto.IsEmpty()) return;
    TnField* f = nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::Conciliar);
    nCdsLcto.Edit();
    if (f->AsInteger() == 1) {
        f->SetValue(0);
        --FCountAlteracao;
    } else {
        f->SetValue(1);
        ++FCountAlteracao;
    }
    nCdsLcto.Post();
}

void TnDovraDPConciliarLctoCtbAnterior::SelecionarTodos()
{
    // The walk moves the cursor, so its place is kept and restored afterwards. Each row is flipped
    // through Alternar, which keeps the count in step with the marks.
    const int linha = nCdsLcto.RecNo();
    nCdsLcto.DisableControls();
    for (nCdsLcto.First(); !nCdsLcto.Eof(); nCdsLcto.Next()) Alternar();
    nCdsLcto.EnableControls();
    if (linha > 0) nCdsLcto.SetRecNo(linha);
}

// Saves all marked entries or none, then removes them from the list. With nothing marked it only
// gives a message and doesn't touch the database.
void TnDovraDPConciliarLctoCtbAnterior::actGravarExecute()
{
    if (FCountAlteracao <= 0) {
        Msg(ntMsgInformacao, MsgNenhumMarcado());
        if (Form()) Form()->AtualizarMensagens();
        return;
    }
    const int iEscrit = nCdsLcto.FieldIndex(QStringLiteral("CodigoEscrit"));
    const int iCaixa = nCdsLcto.FieldIndex(QStringLiteral("CodigoCaixa"));
    const int iConc = nCdsLcto.FieldIndex(QStringLiteral("Conciliar"));
    // The keys are collected first, by row index and without moving the cursor. The same list
    // later drives both the updates and the removal of rows.
    QList<std::pair<int, int>> marcados;
    for (int r = 0; r < nCdsLcto.RecordCount(); ++r)
        if (nCdsLcto.ValorNaLinha(r, iConc).toInt() == 1)
            marcados << std::pair{nCdsLcto.ValorNaLinha(r, iEscrit).toInt(), nCdsLcto.ValorNaLinha(r, iCaixa).toInt()};
    ConfigurarProgressoParcial(int(marcados.size()), QStringLiteral("Gravando conciliação no banco de dados..."));
    try {
        TnTransacaoScope transacao;
        for (const auto& [escrit, caixa] : marcados) {
            // Only an entry still as listed (same date, direction, amount
            // and account, not reconciled): one another desktop changed,
            // reconciled or removed since refuses the whole save.
            const auto lida = m_lidas.constFind({escrit, caixa});
            if (lida != m_lidas.cend()) nConferirLinhaLida(*lida);
            // The snapshot doesn't include LCTOCONCICAIXA, so the condition is repeated here: an
            // entry reconciled since it was listed matches no row.
            nExecutarUmaLinha(QStringLiteral("update DOVRACAIXA set LCTOCONCICAIXA = 1 where CODIGOESCRIT = ? and CODIGOCAIXA = ? "
                                             "and coalesce(LCTOCONCICAIXA, 0) = 0"),
                              {escrit, caixa}, QStringLiteral("Lançamento %1 do escritório %2").arg(caixa).arg(escrit));
            IncProgressoParcial();
        }
        // Reached only when each entry passed its check and its update; an exception before this
        // point leaves the scope without a commit.
        transacao.Commit();
    } catch (const std::exception& ex) {
        // Nothing saved: the error is shown and the rows stay marked.
        const auto* en = dynamic_cast<const EnException*>(&ex);
        Msg(ntMsgErro, en ? en->Message() : QString::fromUtf8(ex.what()));
        return;
    }
    // Deleting shifts the rows, so the old position is restored only if it still exists. With 5
    // rows, the cursor on the fifth and 2 deleted, 3 remain and the cursor stays where the
    // deletions left it.
    const int linha = nCdsLcto.RecNo();
    for (const auto& [escrit, caixa] : marcados)
        if (nCdsLcto.Locate(QStringLiteral("CodigoEscrit;CodigoCaixa"), {escrit, caixa})) nCdsLcto.Delete();
    if (linha > 0 && linha <= nCdsLcto.RecordCount()) nCdsLcto.SetRecNo(linha);
    FCountAlteracao = 0;
    Msg(ntMsgConfirmacao, MsgConciliados().arg(marcados.size()));
    if (Form()) Form()->AtualizarMensagens();
}

// Clears the marks in the list without touching the database. The field is set directly instead of
// through Alternar, so the count is put back to zero once at the end.
void TnDovraDPConciliarLctoCtbAnterior::actCancelarExecute()
{
    const int linha = nCdsLcto.RecNo();
    nCdsLcto.DisableControls();
    for (nCdsLcto.First(); !nCdsLcto.Eof(); nCdsLcto.Next())
        if (nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::Conciliar)->AsInteger() == 1) {
            nCdsLcto.Edit();
            nCdsLcto.FieldByName(campos::nDovraDPConciliarLctoCtbAnterior::Conciliar)->SetValue(0);
            nCdsLcto.Post();
        }
    nCdsLcto.EnableControls();
    if (linha > 0) nCdsLcto.SetRecNo(linha);
    FCountAlteracao = 0;
}
