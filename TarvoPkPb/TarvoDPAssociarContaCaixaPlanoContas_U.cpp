/*
 * Lists the cash accounts that have no plan account in an in-memory table, lets the user give each
 * a chart account and writes them back in one transaction. DataModuleCreate builds the table and
 * its handlers, DepoisConfigurar loads it and shows the grid, and ValidarLinha checks a row when
 * it is posted. Executar asks for confirmation, saves and closes the form. FExecutou links the
 * last steps: while it is false, closing the form runs Executar.
 */
#include "TarvoDPAssociarContaCaixaPlanoContas_U.h"
#include "nPesquisaGrade.h"
#include "transacoes/DovraMensagens.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nLinhaLida.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include "campos/CAIXACONTA.h"
#include "campos/DOVRACFGCONTA.h"
#include "campos/DOVRACONTA.h"

N_REGISTRAR_CLASSE(TTarvoDPAssociarContaCaixaPlanoContas);

namespace {
const QString kCaixaConta = QStringLiteral("CodigoCaixaConta");
const QString kConta = QStringLiteral("CodigoConta");
const QString kDescrCaixaConta = QStringLiteral("DescrCaixaConta");
const QString kDescrConta = QStringLiteral("DescrConta");
const QString kAjuda = QStringLiteral("Para realizar a configuração da modalidade das contas, utilize o botão Plano Receita/Despesa");

QString D(int m) { return TDovraListDescricao::DescricaoModalidadeConta(m); }
QString Q(const QString& s) { return QStringLiteral("\"") + s + QStringLiteral("\""); }

// Shows the form of a registration of the chart modally and frees it.
void mostrarCadastro(const QString& classe)
{
    TnDataModule* dm = CriarDM(classe);
    // The class is looked up by name at run time, so a program that does not register it fails
    // here, when the form is asked for.
    if (!dm) throw EnClasseNaoRegistrada(classe);
    try {
        // A dataset found open is closed first, so the form starts from a closed one.
        if (auto* cad = dynamic_cast<TnDMClientDataSet*>(dm); cad && cad->nClientDataSet && cad->nClientDataSet->Active())
            cad->nClientDataSet->Close();
        nMostrarFormModal(dm);
    } catch (...) {
        // The module is destroyed on the failing path too, and the exception goes on to the
        // caller.
        DestruirDM(classe);
        throw;
    }
    DestruirDM(classe);
}
} // namespace

// Constructor and destructor are defined where TnClientDataSet is a complete type, which deleting
// the owned table requires.
TTarvoDPAssociarContaCaixaPlanoContas::TTarvoDPAssociarContaCaixaPlanoContas() = default;
TTarvoDPAssociarContaCaixaPlanoContas::~TTarvoDPAssociarContaCaixaPlanoContas() = default;

void TTarvoDPAssociarContaCaixaPlanoContas::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_tabela = std::make_unique<TnClientDataSet>();
    m_tabela->Name = QStringLiteral("kbmMemTable1");
    m_tabela->AddField(kCaixaConta, TnFieldType::Integer)->DisplayLabel = QStringLiteral("Conta Caixa");
    m_tabela->AddField(kDescrCaixaConta, TnFieldType::String, 50)->DisplayLabel = QStringLiteral("Descrição");
    m_tabela->AddField(kConta, TnFieldType::Integer)->DisplayLabel = QStringLiteral("Conta");
    TnField* descr = m_tabela->AddField(kDescrConta, TnFieldType::String, 100);
    descr->DisplayLabel = QStringLiteral("Descrição Conta");
    descr->Definicao.DisplayWidth = 58;
    m_tabela->CreateDataSet();
    // An exception from ValidarLinha stops the post. The handler also runs for the rows
    // PrepararTabela posts, which pass because their account is still null.
    m_tabela->BeforePost = [this](TnClientDataSet&) { ValidarLinha(); };
    // The description follows the account.
    m_tabela->OnFieldChange = [](TnClientDataSet& ds, TnField& f) {
        // Only the account column is handled, so writing the description below does not set off
        // another lookup. A null account empties the description.
        if (f.FieldName().compare(kConta, Qt::CaseInsensitive) != 0) return;
        ds.FieldByName(kDescrConta)->SetValue(
            f.IsNull() ? QVariant()
                       : PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::DESCRCONTA,
                                         TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {f.AsInteger()})));
    };
}

// The checks go from account type to group to modality, and the first failure throws. The first
// two also clear the account; a modality failure leaves it in the row, since the user may correct
// the modality in the chart instead.
void TTarvoDPAssociarContaCaixaPlanoContas::ValidarLinha()
{
    TnField* conta = m_tabela->FieldByName(kConta);
    // A row may be posted without an account; Executar is where a missing one is refused.
    if (conta->IsNull()) return;
    const int codigo = conta->AsInteger();
    const int caixa = m_tabela->FieldByName(kCaixaConta)->AsInteger();
    const TnCondicao condConta(QStringLiteral("CODIGOCONTA = ?"), {codigo});
    const QString prefixo = QStringLiteral("A conta %1, associada à conta caixa %2,").arg(codigo).arg(caixa);

    // Only type 2 is accepted. A null answer converts to 0, so an account with no type is refused
    // here as well.
    if (PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA, condConta).toInt() != 2) {
        conta->Clear();
        throw EnException(prefixo + QStringLiteral(" não é analítica"));
    }
    // The group's type: TIPOGRUPO1 to TIPOGRUPO9 after the first digit of
    // the classification.
    const QString classif = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::CLASSIFCONTA, condConta).toString();
    // Starting from 0 means a classification without a leading digit from 1 to 9 is refused.
    // "1.1.01" reads TIPOGRUPO1, which must hold 1.
    int tipoGrupo = 0;
    if (!classif.isEmpty() && classif[0] >= u'1' && classif[0] <= u'9')
        tipoGrupo = PegarValorCampo(campos::DOVRACFGCONTA::Tabela, QStringLiteral("TIPOGRUPO") + classif[0]).toInt();
    if (tipoGrupo != 1) {
        conta->Clear();
        throw EnException(prefixo + QStringLiteral(" não pertence a um grupo do tipo ATIVO"));
    }

    const int m = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::MODALIDADECONTA, condConta).toInt();
    const TnCondicao condCaixa(QStringLiteral("CODIGOCAIXACONTA = ?"), {caixa});
    // One positive value among bank, agency and account number is enough: a null bank and agency
    // with account 5512 count as bank data. Null or non-numeric text converts to 0 and does not
    // count.
    bool temBanco = false;
    for (const char* c : {"CODIGOBANCO", "NUMEROAGENCIA", "NUMEROCONTA"})
        if (PegarValorCampo(campos::CAIXACONTA::Tabela, QString::fromLatin1(c), condCaixa).toLongLong() > 0) temBanco = true;
    const QString inicio = QStringLiteral("A conta %1 tem modalidade ").arg(codigo);
    // Modality 4 requires a cash account with bank data, and 1 to 3 require one without. Modality
    // 4 without a bank stops here, modality 2 with a bank stops at the next test, and anything
    // else, such as a null read as 0, falls to the last one.
    if (m == 4 && !temBanco)
        throw EnException(inicio + Q(D(4)) + QStringLiteral(" ") +
                          QStringLiteral("e não pode ser associada a uma conta caixa que não possui informações bancárias. ") +
                          QStringLiteral("Utilize uma conta com modalidade ") + Q(D(1)) + QStringLiteral(" ou ") + Q(D(3)) +
                          QStringLiteral(". ") + QStringLiteral("\r\n") + kAjuda);
    if (m >= 1 && m <= 3 && temBanco)
        throw EnException(inicio + Q(D(m)) + QStringLiteral(" ") +
                          QStringLiteral("e não pode ser associada a uma conta caixa que possui informações bancárias. ") +
                          QStringLiteral("Utilize uma conta com modalidade ") + Q(D(4)) + QStringLiteral(". ") +
                          QStringLiteral("\r\n") + kAjuda);
    if (m < 1 || m > 4)
        throw EnException(inicio + Q(D(m)) + QStringLiteral(".") + QStringLiteral("\r\n") +
                          QStringLiteral("A modalidade dever ser: ") + D(1) + QStringLiteral(", ") + D(2) +
                          QStringLiteral(", ") + D(3) + QStringLiteral(" ou ") + D(4) + QStringLiteral(".") +
                          QStringLiteral("\r\n") +
                          QStringLiteral("Utilize o botão Plano Receita/Despesa para realizar a configuração da modalidade das contas"));
}

void TTarvoDPAssociarContaCaixaPlanoContas::PrepararTabela()
{
    // Closing and creating again drops the rows of an earlier load.
    m_tabela->Close();
    m_tabela->CreateDataSet();
    // An earlier load left this column read-only, and the loop below has to write it.
    m_tabela->FieldByName(kCaixaConta)->ReadOnly = false;
    // Controls stay off while the rows are appended; both the normal and the failing path turn
    // them on again.
    m_tabela->DisableControls();
    try {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("SELECT CODIGOCAIXACONTA, DESCRCAIXACONTA FROM CAIXACONTA WHERE CODIGOCAIXAPLANO IS NULL "
                           "ORDER BY CODIGOCAIXACONTA"));
        while (q.next()) {
            m_tabela->Append();
            m_tabela->FieldByName(kCaixaConta)->SetValue(q.value(0).toInt());
            m_tabela->FieldByName(kDescrCaixaConta)->SetValue(q.value(1));
            m_tabela->Post();
        }
    } catch (...) {
        m_tabela->EnableControls();
        throw;
    }
    m_tabela->EnableControls();
    if (!m_tabela->IsEmpty()) m_tabela->First();
    // From here on the user can change the chart account but not which cash account the row stands
    // for.
    m_tabela->FieldByName(kCaixaConta)->ReadOnly = true;
    // A fresh list has not been saved yet, so closing the form will offer the update.
    FExecutou = false;
}

void TTarvoDPAssociarContaCaixaPlanoContas::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The table is loaded before the form is tested, so it is ready for Executar even when there
    // is no form.
    PrepararTabela();
    if (!form) return;
    form->SetCaption(QStringLiteral("Associação Plano Conta / Conta Caixa"));
    // The user types (or picks, F4) the chart account of each cash account.
    TnOpcoesGrade opcoes;
    // The rows are exactly the cash accounts read from the database, so the grid is set to alter
    // them only.
    opcoes.SomenteAlterar = true;
    // The search is offered only when its class is registered, because SelecionarConta throws
    // without it.
    if (nClasseRegistrada(QStringLiteral("TnDovraDCDOVRACONTA"))) opcoes.Pesquisas.insert(kConta, [this] { SelecionarConta(); });
    form->CriarGrade(m_tabela.get(), QStringLiteral("Associação Plano Conta / Conta Caixa"), {}, opcoes);
}

void TTarvoDPAssociarContaCaixaPlanoContas::AoFecharForm()
{
    // Closing the form without having saved still leads to the confirmation question; a completed
    // run is not repeated.
    if (!FExecutou) Executar();
}

void TTarvoDPAssociarContaCaixaPlanoContas::btnCadPlanoContaClick()
{
    mostrarCadastro(QStringLiteral("TnDovraDMDOVRACONTA"));
}

void TTarvoDPAssociarContaCaixaPlanoContas::btnConfigPlanoContasClick()
{
    mostrarCadastro(QStringLiteral("TnDovraDMDOVRACFGCONTA"));
}

void TTarvoDPAssociarContaCaixaPlanoContas::SelecionarConta()
{
    TnDataModule* dm = CriarDMNovo(QStringLiteral("TnDovraDCDOVRACONTA"));
    if (!dm) throw EnClasseNaoRegistrada(QStringLiteral("TnDovraDCDOVRACONTA"));
    // The guard keeps the search module under control on every way out, exceptions included, so
    // the chosen value has to be read before this method ends.
    TnDMGuard guarda(dm);
    auto* dc = dynamic_cast<TnDMClientDataSet*>(dm);
    if (dc && nMostrarFormModal(dm)) {
        // The row must be in edit state before the account is set. Setting it brings the
        // description along, while ValidarLinha waits until the row is posted.
        m_tabela->Edit();
        m_tabela->FieldByName(kConta)->SetValue(dc->Campo(campos::DOVRACONTA::CODIGOCONTA)->Value());
    }
}

void TTarvoDPAssociarContaCaixaPlanoContas::Executar()
{
    TnDMPowerParam::Executar();
    // A row still being edited is posted first, so its check runs before the question and its
    // value is part of the update.
    m_tabela->CheckBrowseMode();
    // Declining writes nothing and leaves FExecutou false, so the question returns when the form
    // closes.
    if (!nConfirmar(QStringLiteral("As contas caixa abaixo serão atualizadas. Deseja continuar?"))) return;
    if (!m_tabela->IsEmpty()) {
        auto& con = nDMConexao();
        // The update is all or nothing: if the third of three rows has no account, the first two
        // are undone as well.
        con.StartTransaction();
        try {
            m_tabela->First();
            while (!m_tabela->Eof()) {
                const int caixa = m_tabela->FieldByName(kCaixaConta)->AsInteger();
                TnField* conta = m_tabela->FieldByName(kConta);
                if (conta->IsNull())
                    throw EnException(QStringLiteral("Você deve informar um plano de conta para a conta caixa %1").arg(caixa));
                // Listed as still without a chart account: one another
                // desktop associated meanwhile refuses the whole update.
                TnLinhaLida lida;
                lida.Tabela = campos::CAIXACONTA::Tabela;
                lida.Chave = TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {caixa});
                lida.Colunas = QStringList{campos::CAIXACONTA::CODIGOCAIXAPLANO};
                // The values pair up with Colunas by position; the null here matches the IS NULL
                // condition PrepararTabela read the row under.
                lida.Valores = QVariantList{QVariant()};
                lida.Nome = QStringLiteral("Conta caixa %1").arg(caixa);
                nAtualizarLinhaLida(lida, {campos::CAIXACONTA::CODIGOCAIXAPLANO}, {conta->AsInteger()});
                m_tabela->Next();
            }
            con.Commit();
        } catch (...) {
            // After a failure FExecutou is still false, so the update can be tried again from the
            // same table.
            con.RollBack();
            throw;
        }
        nShowMessage(QStringLiteral("Contas Caixa atualizadas com sucesso!"));
    }
    // Set before Fechar, so that AoFecharForm does not start a second run. An empty table also
    // gets here, with no transaction opened.
    FExecutou = true;
    if (Form()) Form()->Fechar();
}
