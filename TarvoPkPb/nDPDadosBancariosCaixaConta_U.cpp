/*
 * Fills an in-memory grid with incomplete cash accounts, takes the missing bank data from the user
 * and updates the accounts together. DataModuleCreate builds the table and its change handler,
 * DepoisConfigurar loads the rows through Executar and shows them, and actGravarExecute saves,
 * either as an action or when the form closes. Executar also keeps each account's values as read
 * in m_lidas, which the save passes on so that an account changed meanwhile is refused. FGravouDB
 * is set after the commit and stops later reloads and the save on closing.
 */
#include "nDPDadosBancariosCaixaConta_U.h"
#include "data/nLinhaLida.h"
#include "nPesquisaGrade.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "transacoes/TarvoMigracaoDovra.h"
#include <QVector>
#include <vector>

N_REGISTRAR_CLASSE(TnDPDadosBancariosCaixaConta);

namespace {
const QString kCaixa = QStringLiteral("CodigoCaixaConta");
const QString kBanco = QStringLiteral("CodigoBanco");
const QString kAgencia = QStringLiteral("NumeroAgencia");
const QString kContaCaixaConta = QStringLiteral("NumeroConta");
const QString kDigito = QStringLiteral("DigitoConta");
const QString kAtualizar = QStringLiteral("Atualizar");
const QString kDescrCaixaContaCaixaConta = QStringLiteral("DescrCaixaConta");
const QString kNomeBanco = QStringLiteral("NomeBanco");
const QString kNomeAgencia = QStringLiteral("NomeAgencia");

// Looks up one column, or gives null without a query when a condition value is null: a row with
// bank 5 and no branch asks for no branch name.
QVariant pegar(const char* tabela, const char* campo, const char* cond, const QVariantList& valores)
{
    for (const QVariant& v : valores)
        if (v.isNull()) return {};
    return PegarValorCampo(QString::fromLatin1(tabela), QString::fromLatin1(campo), TnCondicao(QString::fromLatin1(cond), valores));
}
} // namespace

// Defaulted here and not in the header, where TnClientDataSet is only forward-declared and
// unique_ptr could not delete it.
TnDPDadosBancariosCaixaConta::TnDPDadosBancariosCaixaConta() = default;
TnDPDadosBancariosCaixaConta::~TnDPDadosBancariosCaixaConta() = default;

void TnDPDadosBancariosCaixaConta::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    FGravouDB = false;
    m_tabela = std::make_unique<TnClientDataSet>();
    m_tabela->Name = QStringLiteral("kbmMemTable");
    m_tabela->AddField(kCaixa, TnFieldType::Integer)->DisplayLabel = QStringLiteral("Conta Caixa");
    m_tabela->AddField(kDescrCaixaContaCaixaConta, TnFieldType::String, 50)->DisplayLabel = QStringLiteral("Descrição");
    m_tabela->AddField(kBanco, TnFieldType::Integer)->DisplayLabel = QStringLiteral("Banco");
    m_tabela->AddField(kNomeBanco, TnFieldType::String, 60)->DisplayLabel = QStringLiteral("Nome Banco");
    m_tabela->AddField(kAgencia, TnFieldType::Integer)->DisplayLabel = QStringLiteral("Agência");
    m_tabela->AddField(kNomeAgencia, TnFieldType::String, 60)->DisplayLabel = QStringLiteral("Nome Agência");
    // Largeint because an account number may pass 2147483647, the limit of a 32-bit integer.
    TnField* conta = m_tabela->AddField(kContaCaixaConta, TnFieldType::Largeint);
    conta->DisplayLabel = QStringLiteral("Número Conta Bancária");
    m_tabela->AddField(kDigito, TnFieldType::String, 2)->DisplayLabel = QStringLiteral("Dígito Conta Bancária");
    m_tabela->AddField(kAtualizar, TnFieldType::Smallint);
    m_tabela->CreateDataSet();
    m_tabela->FieldByName(kCaixa)->Required = true;
    // A positive bank code marks the row to be written.
    m_tabela->OnFieldChange = [this](TnClientDataSet& ds, TnField& f) {
        // Bank 5 sets Atualizar to 1 and a later 0 sets it back to 0, so the mark follows the
        // current code.
        if (f.FieldName().compare(kBanco, Qt::CaseInsensitive) == 0) {
            const bool positivo = f.AsInteger() > 0;
            ds.FieldByName(kAtualizar)->SetValue(positivo ? 1 : 0);
            if (positivo) m_temAlteracao = true;
        }
        // Both names are looked up again when either code changes, since a branch number has
        // meaning only within its bank. Setting the name fields may call this handler again, but
        // their names match neither test, so it ends there.
        if (f.FieldName().compare(kBanco, Qt::CaseInsensitive) == 0 || f.FieldName().compare(kAgencia, Qt::CaseInsensitive) == 0) {
            const QVariant banco = ds.FieldByName(kBanco)->Value(), agencia = ds.FieldByName(kAgencia)->Value();
            ds.FieldByName(kNomeBanco)->SetValue(pegar("BANCO", "NOMEBANCO", "CODIGOBANCO = ?", {banco}));
            ds.FieldByName(kNomeAgencia)
                ->SetValue(pegar("AGENCIA", "NOMEAGENCIA", "CODIGOBANCO = ? and NUMEROAGENCIA = ?", {banco, agencia}));
        }
    };
}

void TnDPDadosBancariosCaixaConta::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (form) form->SetCaption(QStringLiteral("Dados Bancários da Conta Caixa"));
    Executar();
    // Loading a row that already has a bank code runs the change handler and sets the flag, so it
    // is cleared before the user starts.
    m_temAlteracao = false;
    if (!form) return;
    // The user types the bank data in the grid; rows to be written are green.
    TnOpcoesGrade opcoes;
    opcoes.SomenteAlterar = true;
    opcoes.Destacar = [this](int linha) {
        return m_tabela->ValorNaLinha(linha, m_tabela->FieldByName(kAtualizar)->Index()).toInt() > 0;
    };
    AdicionarPesquisa(opcoes, *m_tabela, kBanco, QStringLiteral("TRavlaDCBanco"), QStringLiteral("CodigoBanco"));
    AdicionarPesquisa(opcoes, *m_tabela, kAgencia, QStringLiteral("TRavlaDCAgencia"), QStringLiteral("NumeroAgencia"));
    form->CriarGrade(m_tabela.get(), QStringLiteral("Dados Bancários da Conta Caixa"), {}, opcoes);
}

void TnDPDadosBancariosCaixaConta::AoFecharForm()
{
    if (!FGravouDB) actGravarExecute();
}

void TnDPDadosBancariosCaixaConta::Executar()
{
    TnDMPowerParam::Executar();
    // Once written the rows stay as they were saved.
    if (FGravouDB) return;
    m_tabela->Close();
    m_tabela->CreateDataSet();
    // Lifts the read-only state an earlier run left, and allows null banks while the listed rows
    // are posted.
    m_tabela->FieldByName(kCaixa)->ReadOnly = false;
    m_tabela->FieldByName(kBanco)->Required = false;
    m_tabela->DisableControls();
    try {
        // Without the old cheques there is nothing to complete. The rows are
        // read first: the lookups run queries of their own.
        std::vector<QVector<QVariant>> linhas;
        if (TabelaExisteBanco(QStringLiteral("CHEQUEEMITIDOBACKUP"))) {
            // The join repeats an account for each of its cheques and distinct folds them: three
            // cheques give one row. Only null counts as missing, so an account with number 0 and
            // the other two codes filled is not listed.
            QSqlQuery q = nDMConexao().Executar(QStringLiteral(
                "select distinct CC.CodigoCaixaConta, CC.CodigoBanco, CC.NumeroAgencia, CC.NumeroConta, CC.DigitoConta, "
                "CC.DescrCaixaConta from CaixaConta CC join ChequeEmitidoBackup CE on CE.CodigoCaixaConta = CC.CodigoCaixaConta "
                "where CC.CodigoBanco is null or CC.NumeroAgencia is null or CC.NumeroConta is null "
                "order by CC.CodigoCaixaConta"));
            while (q.next()) linhas.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
        }
        m_lidas.clear();
        for (const auto& l : linhas) {
            // The cash account's bank data as listed.
            TnLinhaLida lida;
            lida.Tabela = QStringLiteral("CAIXACONTA");
            lida.Chave = TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {l[0]});
            lida.Colunas = QStringList{QStringLiteral("CODIGOBANCO"), QStringLiteral("NUMEROAGENCIA"), QStringLiteral("NUMEROCONTA"),
                                       QStringLiteral("DIGITOCONTA")};
            lida.Valores = QVariantList{l[1], l[2], l[3], l[4]};
            lida.Nome = QStringLiteral("Conta caixa %1").arg(l[0].toInt());
            m_lidas.insert(l[0].toInt(), lida);
            m_tabela->Append();
            // Atualizar goes first because the bank code set below may raise it to 1; set
            // afterwards, 0 would erase the mark.
            m_tabela->FieldByName(kAtualizar)->SetValue(0);
            m_tabela->FieldByName(kCaixa)->SetValue(l[0]);
            m_tabela->FieldByName(kDescrCaixaContaCaixaConta)->SetValue(l[5]);
            // The branch goes before the bank: with the bank still null its change runs no lookup,
            // and the bank's change then finds both names.
            m_tabela->FieldByName(kAgencia)->SetValue(l[2]);
            m_tabela->FieldByName(kBanco)->SetValue(l[1]);
            m_tabela->FieldByName(kContaCaixaConta)->SetValue(l[3]);
            m_tabela->FieldByName(kDigito)->SetValue(l[4]);
            m_tabela->Post();
        }
    } catch (...) {
        m_tabela->EnableControls();
        throw;
    }
    m_tabela->EnableControls();
    if (!m_tabela->IsEmpty()) m_tabela->First();
    // From here the account code cannot be edited and a row needs a bank code.
    m_tabela->FieldByName(kCaixa)->ReadOnly = true;
    m_tabela->FieldByName(kBanco)->Required = true;
}

void TnDPDadosBancariosCaixaConta::actGravarExecute()
{
    // Settles a row still being edited before the rows are read.
    m_tabela->CheckBrowseMode();
    auto& con = nDMConexao();
    // UsaTransacao is false, so the transaction is opened, committed and rolled back here.
    con.StartTransaction();
    int contas = 0;
    try {
        m_tabela->First();
        while (!m_tabela->Eof()) {
            // Stops on the first unmarked row, which stays current. With three rows and the second
            // unmarked, the update of the first is rolled back.
            if (m_tabela->FieldByName(kAtualizar)->AsInteger() == 0)
                throw EnException(QStringLiteral("Faltou informar os dados bancários da conta caixa ") +
                                  m_tabela->FieldByName(kCaixa)->AsString());
            // Only a cash account still as listed: one another desktop
            // completed or changed meanwhile refuses the whole save.
            const int caixa = m_tabela->FieldByName(kCaixa)->AsInteger();
            const auto lida = m_lidas.constFind(caixa);
            if (lida == m_lidas.cend()) throw EnRegistroAlterado(nMsgRegistroAlterado(QStringLiteral("Conta caixa %1").arg(caixa)));
            nAtualizarLinhaLida(*lida,
                                {QStringLiteral("CODIGOBANCO"), QStringLiteral("NUMEROAGENCIA"), QStringLiteral("NUMEROCONTA"),
                                 QStringLiteral("DIGITOCONTA")},
                                {m_tabela->FieldByName(kBanco)->Value(), m_tabela->FieldByName(kAgencia)->Value(),
                                 m_tabela->FieldByName(kContaCaixaConta)->Value(), m_tabela->FieldByName(kDigito)->Value()});
            ++contas;
            m_tabela->Next();
        }
        con.Commit();
    } catch (...) {
        con.RollBack();
        throw;
    }
    // Set only after the commit and before Fechar, so that a failed save can be tried again and
    // closing after a good one does not repeat it.
    FGravouDB = true;
    m_temAlteracao = false;
    if (contas > 0) Msg(ntMsgConfirmacao, MsgGravados().arg(contas));
    else Msg(ntMsgInformacao, MsgNenhumaConta());
    if (Form()) Form()->Fechar();
}
