/*
 * Turns the user's answers about which office owns each bank account into an in-memory list.
 * DataModuleCreate builds two tables, m_tabela for the grid and m_lista for the result; Executar
 * fills the first from CAIXACONTA, and GravaDadosCDS copies it to the second, provided every row
 * has an office. DoPaint answers by itself when there is a single office; otherwise the user fills
 * the grid and closing the form builds the list. FGravouCDS marks the list as built, after which
 * Executar no longer reloads the rows and closing no longer rebuilds it.
 */
#include "nDPDadosBancariosPessoaContaBanc_U.h"
#include "nPesquisaGrade.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/AGENCIA.h"
#include "campos/BANCO.h"
#include "campos/ESCRITORIO.h"
#include <QVector>
#include <vector>

N_REGISTRAR_CLASSE(TnDPDadosBancariosPessoaContaBanc);

namespace {
const QString kBancoPessoaConta = QStringLiteral("CodigoBanco");
const QString kAgenciaPessoaConta = QStringLiteral("NumeroAgencia");
const QString kContaPessoaConta = QStringLiteral("NumeroConta");
const QString kDigitoPessoaConta = QStringLiteral("DigitoConta");
const QString kEscrit = QStringLiteral("CODIGOESCRIT");
const QString kNomeBancoPessoaConta = QStringLiteral("NomeBanco");
const QString kNomeAgenciaPessoaConta = QStringLiteral("NomeAgencia");
const QString kNome = QStringLiteral("Nome");
// Distinct works over all four columns: two cash accounts sharing bank 5, branch 12, account 900
// and digit 1 give one row, while digit 2 gives another. A comparison with null is not true, so an
// account with all three codes null or 0 is left out. Executar and DoPaint share this text, so
// both judge the same rows.
const QString kSqlContas = QStringLiteral(
    "SELECT DISTINCT CC.CODIGOBANCO, CC.NUMEROAGENCIA, CC.NUMEROCONTA, CC.DIGITOCONTA FROM CAIXACONTA CC "
    "where CC.CODIGOBANCO>0 or   CC.NUMEROAGENCIA>0 or   CC.NUMEROCONTA>0 "
    "order by CC.CODIGOBANCO, CC.NUMEROAGENCIA, CC.NUMEROCONTA, CC.DIGITOCONTA");

QVariant nomeBanco(const QVariant& banco)
{
    if (banco.isNull()) return {};
    return PegarValorCampo(campos::BANCO::Tabela, campos::BANCO::NOMEBANCO,
                           TnCondicao(QStringLiteral("CODIGOBANCO = ?"), {banco.toInt()}));
}
// Both codes are needed because a branch is searched within its bank; when one is null the name is
// null and no query runs.
QVariant nomeAgencia(const QVariant& banco, const QVariant& agencia)
{
    if (banco.isNull() || agencia.isNull()) return {};
    return PegarValorCampo(campos::AGENCIA::Tabela, campos::AGENCIA::NOMEAGENCIA,
                           TnCondicao(QStringLiteral("CODIGOBANCO = ? and NUMEROAGENCIA = ?"), {banco.toInt(), agencia.toInt()}));
}
} // namespace

// Defined here, where TnClientDataSet is complete, because the unique_ptr members must be able to
// delete it.
TnDPDadosBancariosPessoaContaBanc::TnDPDadosBancariosPessoaContaBanc() = default;
TnDPDadosBancariosPessoaContaBanc::~TnDPDadosBancariosPessoaContaBanc() = default;

void TnDPDadosBancariosPessoaContaBanc::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    FGravouCDS = false;
    m_tabela = std::make_unique<TnClientDataSet>();
    m_tabela->Name = QStringLiteral("kbmMemTable");
    m_tabela->AddField(kBancoPessoaConta, TnFieldType::Integer)->DisplayLabel = QStringLiteral("Banco");
    m_tabela->AddField(kNomeBancoPessoaConta, TnFieldType::String, 60)->DisplayLabel = QStringLiteral("Nome Banco");
    m_tabela->AddField(kAgenciaPessoaConta, TnFieldType::Integer)->DisplayLabel = QStringLiteral("Agência");
    m_tabela->AddField(kNomeAgenciaPessoaConta, TnFieldType::String, 60)->DisplayLabel = QStringLiteral("Nome Agência");
    m_tabela->AddField(kContaPessoaConta, TnFieldType::Largeint)->DisplayLabel = QStringLiteral("Número Conta Bancária");
    m_tabela->AddField(kDigitoPessoaConta, TnFieldType::String, 2)->DisplayLabel = QStringLiteral("Dígito Conta Bancária");
    m_tabela->AddField(kEscrit, TnFieldType::Smallint)->DisplayLabel = QStringLiteral("Escritório");
    m_tabela->AddField(kNome, TnFieldType::String, 100)->DisplayLabel = QStringLiteral("Nome");
    m_tabela->CreateDataSet();
    // The office must exist; a wrong code is cleared (without checking the
    // clearing again).
    m_tabela->OnFieldChange = [this](TnClientDataSet& ds, TnField& f) {
        // Other fields are ignored, so Executar sets the bank and branch names itself.
        if (f.FieldName().compare(kEscrit, Qt::CaseInsensitive) != 0 || !m_verificarEscrit) return;
        const QVariant nome = f.IsNull() ? QVariant()
                                         : PegarValorCampo(campos::ESCRITORIO::Tabela, campos::ESCRITORIO::NOMEESCRIT,
                                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {f.AsInteger()}));
        // Existence is asked apart from the name, so the check does not rest on the name's value.
        // Typing 7 with no office 7 clears both fields and raises the message with that code.
        if (!f.IsNull() && !PegarTemRegistro(QStringLiteral("ESCRITORIO"),
                                             TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {f.AsInteger()}))) {
            const QString codigo = f.AsString();
            m_verificarEscrit = false;
            f.Clear();
            ds.FieldByName(kNome)->Clear();
            m_verificarEscrit = true;
            throw EnException(codigo + QStringLiteral(" não é um código de escritório válido"));
        }
        ds.FieldByName(kNome)->SetValue(nome);
    };

    // Created here and later emptied in place, so a build does not change the pointer that
    // ListaContaEscrit hands out.
    m_lista = std::make_unique<TnClientDataSet>();
    m_lista->Name = QStringLiteral("nContaEscrit");
    m_lista->AddField(kBancoPessoaConta, TnFieldType::Integer);
    m_lista->AddField(kAgenciaPessoaConta, TnFieldType::Integer);
    // Text here although the grid holds a Largeint; GravaDadosCDS converts it.
    m_lista->AddField(kContaPessoaConta, TnFieldType::String, 20);
    m_lista->AddField(kDigitoPessoaConta, TnFieldType::String, 2);
    m_lista->AddField(campos::ContaEscrit::CodigoEscrit, TnFieldType::Integer);
    m_lista->CreateDataSet();
    m_lista->SetIndexFieldNames(QStringLiteral("CodigoBanco;NumeroAgencia;NumeroConta;DigitoConta"));
}

void TnDPDadosBancariosPessoaContaBanc::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The rows come first because DoPaint writes the single office into them. Without a form the
    // rows stay loaded and DoPaint does not run.
    Executar();
    if (!form) return;
    DoPaint();
    // The user types the offices in the grid; rows with an office are green.
    TnOpcoesGrade opcoes;
    opcoes.SomenteAlterar = true;
    opcoes.Destacar = [this](int linha) {
        return m_tabela->ValorNaLinha(linha, m_tabela->FieldByName(kEscrit)->Index()).toInt() > 0;
    };
    AdicionarPesquisa(opcoes, *m_tabela, kEscrit, QStringLiteral("TKestuDCEmpresa"), QStringLiteral("CODIGOESCRIT"));
    form->CriarGrade(m_tabela.get(), QStringLiteral("Associar Escritório"), {}, opcoes);
}

void TnDPDadosBancariosPessoaContaBanc::AoFecharForm()
{
    // GravaDadosCDS throws at a row without office, and that exception reaches the caller. After
    // the automatic answer of DoPaint the list exists and is not built again.
    if (!FGravouCDS) GravaDadosCDS();
}

void TnDPDadosBancariosPessoaContaBanc::Executar()
{
    TnDMPowerParam::Executar();
    // Once the list is built the rows stay as answered.
    if (FGravouCDS) return;
    m_tabela->Close();
    m_tabela->CreateDataSet();
    // An earlier run may have left these fields read-only and the office required; both are lifted
    // because the rows are filled and posted with no office yet.
    for (const QString& c : {kBancoPessoaConta, kAgenciaPessoaConta, kContaPessoaConta, kDigitoPessoaConta}) m_tabela->FieldByName(c)->ReadOnly = false;
    m_tabela->FieldByName(kEscrit)->Required = false;
    m_tabela->DisableControls();
    try {
        // The rows are read first: the lookups run queries of their own.
        std::vector<QVector<QVariant>> linhas;
        {
            QSqlQuery q = nDMConexao().Executar(kSqlContas);
            while (q.next()) linhas.push_back({q.value(0), q.value(1), q.value(2), q.value(3)});
        }
        for (const auto& l : linhas) {
            m_tabela->Append();
            m_tabela->FieldByName(kBancoPessoaConta)->SetValue(l[0]);
            m_tabela->FieldByName(kAgenciaPessoaConta)->SetValue(l[1]);
            m_tabela->FieldByName(kContaPessoaConta)->SetValue(l[2]);
            m_tabela->FieldByName(kDigitoPessoaConta)->SetValue(l[3]);
            m_tabela->FieldByName(kNomeBancoPessoaConta)->SetValue(nomeBanco(l[0]));
            m_tabela->FieldByName(kNomeAgenciaPessoaConta)->SetValue(nomeAgencia(l[0], l[1]));
            m_tabela->Post();
        }
    } catch (...) {
        m_tabela->EnableControls();
        throw;
    }
    m_tabela->EnableControls();
    if (!m_tabela->IsEmpty()) m_tabela->First();
    for (const QString& c : {kBancoPessoaConta, kAgenciaPessoaConta, kContaPessoaConta, kDigitoPessoaConta}) m_tabela->FieldByName(c)->ReadOnly = true;
    m_tabela->FieldByName(kEscrit)->Required = true;
}

void TnDPDadosBancariosPessoaContaBanc::DoPaint()
{
    if (!nDMConexao().Executar(kSqlContas).next()) {
        if (Form()) Form()->Fechar();
        return;
    }
    QList<int> escritorios;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select codigoescrit from escritorio"));
    while (q.next()) escritorios << q.value(0).toInt();
    // With offices 3 and 8, or with none, the choice is left to the user; with 3 alone every row
    // gets 3.
    if (escritorios.size() != 1) return;
    m_tabela->DisableControls();
    try {
        m_tabela->First();
        while (!m_tabela->Eof()) {
            m_tabela->Edit();
            // Goes through the change handler, which checks the code and fills Nome.
            m_tabela->FieldByName(kEscrit)->SetValue(escritorios.first());
            m_tabela->Post();
            m_tabela->Next();
        }
    } catch (...) {
        m_tabela->EnableControls();
        throw;
    }
    m_tabela->EnableControls();
    // Built before closing, so FGravouCDS is already true when AoFecharForm runs.
    GravaDadosCDS();
    if (Form()) Form()->Fechar();
}

void TnDPDadosBancariosPessoaContaBanc::GravaDadosCDS()
{
    m_tabela->CheckBrowseMode();
    auto esvaziar = [this] {
        while (!m_lista->IsEmpty()) {
            m_lista->First();
            m_lista->Delete();
        }
    };
    // Drops the rows of an earlier build; a second call with four accounts would otherwise leave
    // eight.
    esvaziar();
    try {
        m_tabela->First();
        while (!m_tabela->Eof()) {
            // An office of 0 or less counts as unanswered. The message names the account, and the
            // failing row stays current in the grid.
            if (m_tabela->FieldByName(kEscrit)->AsInteger() <= 0)
                throw EnException(QStringLiteral("Faltou informar os dados do escritorio para:\r\nBanco = ") +
                                  m_tabela->FieldByName(kBancoPessoaConta)->AsString() + QStringLiteral("\r\n") +
                                  QStringLiteral("Agência = ") + m_tabela->FieldByName(kAgenciaPessoaConta)->AsString() +
                                  QStringLiteral("\r\n") + QStringLiteral("Conta/DV = ") +
                                  m_tabela->FieldByName(kContaPessoaConta)->AsString() + QStringLiteral("-") +
                                  m_tabela->FieldByName(kDigitoPessoaConta)->AsString() + QStringLiteral("\r\n"));
            m_lista->Append();
            m_lista->FieldByName(kBancoPessoaConta)->SetValue(m_tabela->FieldByName(kBancoPessoaConta)->Value());
            m_lista->FieldByName(kAgenciaPessoaConta)->SetValue(m_tabela->FieldByName(kAgenciaPessoaConta)->Value());
            m_lista->FieldByName(kContaPessoaConta)->SetValue(m_tabela->FieldByName(kContaPessoaConta)->AsString());
            m_lista->FieldByName(kDigitoPessoaConta)->SetValue(m_tabela->FieldByName(kDigitoPessoaConta)->Value());
            m_lista->FieldByName(campos::ContaEscrit::CodigoEscrit)->SetValue(m_tabela->FieldByName(kEscrit)->AsInteger());
            m_lista->Post();
            m_tabela->Next();
        }
    } catch (...) {
        // A failure between Append and Post leaves a row half inserted; it is cancelled before the
        // rest is deleted, so no partial list remains.
        if (m_lista->State() != TnDataSetState::Browse) m_lista->Cancel();
        esvaziar();
        throw;
    }
    // Reached only when every row was copied; with no rows the list is empty and still counts as
    // built.
    FGravouCDS = true;
}
