/*
 * Reads a bank statement file through the reconciliation entity and lists the descriptions that
 * DOVRACBEXTRATO lacks, so that the user can pick which to register. Executar fills FDescrExt with
 * the registered ones and CdsImportacao with the new ones, all marked; Alternar and
 * InverterSelecao flip the marks, and Salvar inserts the marked rows in one transaction and takes
 * them off the list. FItensMarcados follows the marks through AfterPost and decides whether Salvar
 * does anything, so code that removes rows has to recount.
 */
#include "nDovraDPBuscarDadosCadastraisExtrato_U.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "transacoes/ConciliacaoBancaria.h"
#include "transacoes/DovraMensagens.h"
#include <QSqlQuery>

// Fields of the lists of the statement's registrations (made in DataModuleCreate).
namespace campos::nDovraDPBuscarDadosCadastraisExtrato {
const QString Descricao = QStringLiteral("Descricao");
const QString Codigo = QStringLiteral("Codigo");
const QString Selecionar = QStringLiteral("Selecionar");
} // namespace campos::nDovraDPBuscarDadosCadastraisExtrato

N_REGISTRAR_CLASSE(TnDovraDPBuscarDadosCadastraisExtrato);

namespace {
// Longest description Salvar accepts. The list itself holds up to 100 characters, so a text of 71
// to 100 is shown whole but refused when saved.
constexpr int kTamanhoDescricao = 70;
}

QString TnDovraDPBuscarDadosCadastraisExtrato::MsgSalvas() { return QStringLiteral("Descrições bancárias salvas com sucesso!"); }
QString TnDovraDPBuscarDadosCadastraisExtrato::MsgInsercaoProibida()
{
    return QStringLiteral("Não é permitido inserir um registro neste módulo!");
}

TnClientDataSet* TnDovraDPBuscarDadosCadastraisExtrato::FindDataSet(const QString& nome)
{
    return nome.compare(CdsImportacao.Name, Qt::CaseInsensitive) == 0 ? &CdsImportacao : nullptr;
}

void TnDovraDPBuscarDadosCadastraisExtrato::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    CdsImportacao.Name = QStringLiteral("CdsImportacao");
    TnField* f = CdsImportacao.AddField(QStringLiteral("Codigo"), TnFieldType::Integer);
    f->DisplayLabel = QStringLiteral("Código");
    f->Visible = false;
    f = CdsImportacao.AddField(QStringLiteral("Descricao"), TnFieldType::String, 100);
    f->DisplayLabel = QStringLiteral("Descrição");
    f = CdsImportacao.AddField(QStringLiteral("Selecionar"), TnFieldType::Integer);
    f->DisplayLabel = QStringLiteral("Selecionar");
    f->Visible = false;
    CdsImportacao.LogChanges = false;
    CdsImportacao.CreateDataSet();
    // Rows enter the list only while Executar loads it; m_carregando tells that load from an
    // insertion made by the user in the grid.
    CdsImportacao.BeforeInsert = [this](TnClientDataSet&) {
        if (!m_carregando) throw EnException(MsgInsercaoProibida());
    };
    CdsImportacao.BeforePost = [this](TnClientDataSet& ds) {
        // Compared whole: a ';' inside a description does not split it.
        if (FDescrExt.contains(ds.FieldByName(campos::nDovraDPBuscarDadosCadastraisExtrato::Descricao)->AsString()))
            throw EnException(TDovraMensagens::DescricaoBancariaJaExiste());
    };
    // Each toggle ends in a Post, so counting here keeps the state of the save button right
    // without the callers doing it.
    CdsImportacao.AfterPost = [this](TnClientDataSet&) { contarMarcados(); };
}

void TnDovraDPBuscarDadosCadastraisExtrato::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    TnConciliacaoBancaria::GetInstance();
    if (form) {
        TnOpcoesGrade opcoes;
        opcoes.SomenteAlterar = true;
        const int iSel = CdsImportacao.FieldIndex(QStringLiteral("Selecionar"));
        opcoes.Destacar = [this, iSel](int linha) { return CdsImportacao.ValorNaLinha(linha, iSel).toInt() == 1; };
        form->CriarGrade(&CdsImportacao, QString(), {}, opcoes);
        nExecutarGancho(GanchoFormBuscarDescricoes, *this, form);
    }
}

void TnDovraDPBuscarDadosCadastraisExtrato::contarMarcados()
{
    const int iSel = CdsImportacao.FieldIndex(QStringLiteral("Selecionar"));
    int n = 0;
    for (int r = 0; r < CdsImportacao.RecordCount(); ++r)
        if (CdsImportacao.ValorNaLinha(r, iSel).toInt() == 1) ++n;
    FItensMarcados = n;
}

void TnDovraDPBuscarDadosCadastraisExtrato::Executar()
{
    TnDMPowerParam::Executar();
    FItensMarcados = 0;
    // Read again on each run, so that descriptions saved since the last one are left out of the
    // new list.
    FDescrExt.clear();
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOEXTRATO, DESCREXTRATO from DOVRACBEXTRATO"));
    while (q.next()) FDescrExt << q.value(1).toString();
    TnConciliacaoBancaria& e = TnConciliacaoBancaria::GetInstance();
    e.TipoArquivo = Param(QStringLiteral("pTipoArquivo")).GetAsInteger();
    e.CodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString();
    e.CaminhoArquivo = Param(QStringLiteral("pCaminhoArq")).GetAsString();
    e.LerArquivo();
    if (e.LinhasLidas().isEmpty())
        throw EnException(QStringLiteral("O arquivo %1 não possui lançamentos de extrato.").arg(e.CaminhoArquivo));
    CdsImportacao.Close();
    CdsImportacao.CreateDataSet();
    // Descriptions already listed in this run. With lines A, B, A and B registered, the list gets
    // A once: B is stopped by FDescrExt and the second A by this list.
    QStringList listadas;
    // Opens the BeforeInsert check for the load. The catch below closes it again before passing
    // the error on; otherwise a failed load would leave insertion open to the user.
    m_carregando = true;
    try {
        int codigo = 0;
        for (const TnLinhaExtratoLida& l : e.LinhasLidas()) {
            // A line without description gives nothing to register.
            if (l.Descricao.isEmpty() || FDescrExt.contains(l.Descricao) || listadas.contains(l.Descricao)) continue;
            listadas << l.Descricao;
            CdsImportacao.Append();
            CdsImportacao.FieldByName(campos::nDovraDPBuscarDadosCadastraisExtrato::Codigo)->SetValue(++codigo);
            CdsImportacao.FieldByName(campos::nDovraDPBuscarDadosCadastraisExtrato::Descricao)->SetValue(l.Descricao.left(100));
            CdsImportacao.FieldByName(campos::nDovraDPBuscarDadosCadastraisExtrato::Selecionar)->SetValue(1);
            CdsImportacao.Post();
        }
    } catch (...) {
        m_carregando = false;
        throw;
    }
    m_carregando = false;
    CdsImportacao.First();
    if (OnAtualizarTela) OnAtualizarTela();
}

void TnDovraDPBuscarDadosCadastraisExtrato::Alternar()
{
    if (CdsImportacao.IsEmpty()) return;
    // The row may already be in edit by way of the grid, and then that edit is carried on and
    // posted with the toggle.
    if (CdsImportacao.State() != TnDataSetState::Edit && CdsImportacao.State() != TnDataSetState::Insert) CdsImportacao.Edit();
    TnField* f = CdsImportacao.FieldByName(campos::nDovraDPBuscarDadosCadastraisExtrato::Selecionar);
    f->SetValue(f->AsInteger() == 1 ? 0 : 1);
    CdsImportacao.Post();
}

void TnDovraDPBuscarDadosCadastraisExtrato::InverterSelecao()
{
    // Alternar works on the current row, so the loop moves the cursor through the whole list; the
    // controls are off meanwhile and the cursor ends on the first row.
    CdsImportacao.DisableControls();
    for (CdsImportacao.First(); !CdsImportacao.Eof(); CdsImportacao.Next()) Alternar();
    CdsImportacao.EnableControls();
    CdsImportacao.First();
}

void TnDovraDPBuscarDadosCadastraisExtrato::Salvar()
{
    if (!BtnSalvarHabilitado()) return;
    // The marked rows are copied first, because the saved ones are deleted from the dataset at the
    // end. The row code finds the row again; it is the counter given by Executar, not the
    // CODIGOEXTRATO of the table.
    QList<std::pair<int, QString>> escolhidas;   // row code, description
    const int iSel = CdsImportacao.FieldIndex(QStringLiteral("Selecionar"));
    const int iCod = CdsImportacao.FieldIndex(QStringLiteral("Codigo"));
    const int iDesc = CdsImportacao.FieldIndex(QStringLiteral("Descricao"));
    for (int r = 0; r < CdsImportacao.RecordCount(); ++r)
        if (CdsImportacao.ValorNaLinha(r, iSel).toInt() == 1)
            escolhidas << std::pair{CdsImportacao.ValorNaLinha(r, iCod).toInt(), CdsImportacao.ValorNaLinha(r, iDesc).toString()};
    LimparMsgLista();
    // The lengths are checked before the transaction starts, so one description that is too long
    // stops the whole save with nothing written.
    for (const auto& [codigo, descricao] : escolhidas)
        if (descricao.size() > kTamanhoDescricao) {
            Msg(ntMsgErro, QStringLiteral("A descrição \"%1\" tem %2 caracteres; o máximo é %3. Nada foi salvo.")
                               .arg(descricao)
                               .arg(descricao.size())
                               .arg(kTamanhoDescricao));
            return;
        }
    // The descriptions another desktop registered since the listing: already
    // there, not saved twice.
    QStringList jaCadastradas;
    try {
        TnTransacaoScope transacao;
        // Whether a description is registered is read under the lock that
        // numbers the descriptions, held to the commit.
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRACBEXTRATO"), QStringLiteral("CODIGOEXTRATO"));
        for (const auto& [codigo, descricao] : escolhidas) {
            // A description found here was registered after the list was made. It is skipped
            // without failing the others and reported after the commit.
            if (PegarQtdRegistro(QStringLiteral("DOVRACBEXTRATO"), TnCondicao(QStringLiteral("DESCREXTRATO = ?"), {descricao})) > 0) {
                jaCadastradas << descricao;
                continue;
            }
            const int novo = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("DOVRACBEXTRATO"), QStringLiteral("CODIGOEXTRATO")).toInt();
            nDMConexao().Executar(QStringLiteral("insert into DOVRACBEXTRATO (CODIGOEXTRATO, DESCREXTRATO) values (?, ?)"),
                                  {novo, descricao});
        }
        transacao.Commit();
    } catch (const std::exception& ex) {
        // On a failure the method leaves before the commit and before any row is deleted, so the
        // list and its marks stay for another try.
        const auto* en = dynamic_cast<const EnException*>(&ex);
        Msg(ntMsgErro, en ? en->Message() : QString::fromUtf8(ex.what()));
        return;
    }
    for (const auto& [codigo, descricao] : escolhidas) {
        // Descriptions already registered by others leave the list as well as the new ones, since
        // both are now in the table.
        FDescrExt << descricao;
        if (CdsImportacao.Locate(QStringLiteral("Codigo"), {codigo})) CdsImportacao.Delete();
    }
    // Delete does not go through AfterPost, so the marks are counted here.
    contarMarcados();
    for (const QString& d : std::as_const(jaCadastradas))
        Msg(ntMsgAviso, QStringLiteral("%1 (%2)").arg(TDovraMensagens::DescricaoBancariaJaExiste(), d));
    // With three chosen and one already registered, both the warning and the success message
    // appear; with all three registered, only the warnings do.
    if (jaCadastradas.size() < escolhidas.size()) Msg(ntMsgConfirmacao, MsgSalvas());
}
