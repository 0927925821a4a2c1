/*
 * Moves cash, cheque, payable and balance data into the DOVRA financial tables in thirteen ordered
 * steps. Executar takes a lock, reads the id of the last finished step from the VERSAO row with
 * key V, skips what that id covers and runs the rest. The steps write through emTransacao, which
 * stores the id in the same transaction, so a failed run resumes where it broke. Steps feed later
 * ones through CONVERSAOCONTAESCRIT (the office of a bank account) and CONVERSAOCONTABANCCX (the
 * bank account made for a cash account and office). The source tables are dropped only at the end,
 * because earlier steps read them.
 */
#include "TarvoDPConverterFinanceiro_U.h"
#include "TarvoDPEscritorioCliente_U.h"
#include "conversao/nDMConvBase.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "transacoes/TarvoIntegracaoDovra.h"
#include "transacoes/TarvoMigracaoDovra.h"
#include "transacoes/SaldoConta.h"
#include "core/Decimal.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "data/nTravaExecucao.h"
#include "campos/AGENCIA.h"
#include "campos/CONVERSAOCONTABANCCX.h"
#include "campos/PESSOACONTABANC.h"
#include "campos/VERSAO.h"
#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <set>
#include <vector>

// Fields of the list of the conversion's steps (made in DataModuleCreate).
namespace campos::TarvoDPConverterFinanceiro {
// Item equals both the step number and the record number of its row; marcar relies on this when it
// goes to a row by number.
const QString Item = QStringLiteral("Item");
const QString Descricao = QStringLiteral("Descricao");
const QString Situacao = QStringLiteral("Situacao");
} // namespace campos::TarvoDPConverterFinanceiro

N_REGISTRAR_CLASSE(TTarvoDPConverterFinanceiro);

namespace {

// Stored ids run one behind the step numbers, because Executar counts ids from 1 and steps from 2:
// step 2 stores 1, step 12 stores 11 and step 13 stores 12.
constexpr int kPassoFinal = 12;   // the id stored once step 13 has run

// Gives an account number one text form, so that values from different tables compare equal. A
// number loses its leading zeros, "00123" becoming "123"; text that is no whole number, such as
// "12-3", is only trimmed. Null gives an empty string.
QString textoConta(const QVariant& v)
{
    if (v.isNull()) return QString();
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok ? QString::number(n) : v.toString().trimmed();
}

// Turns a null that still carries a column type into a plain empty QVariant, so nulls read from a
// query are bound in one form.
QVariant nulo(const QVariant& v) { return v.isNull() ? QVariant() : v; }

// The office the user gave the bank account (step 4), -1 when none.
int escritorioDaConta(const QVariant& banco, const QVariant& agencia, const QVariant& conta, const QVariant& digito)
{
    // Bank, agency, account and digit must be put in the same form here as in the insert of step
    // 4: integers for the first two, textoConta for the account, trimmed text for the digit. If
    // one side changes alone, the office is no longer found and step 5 skips the account.
    const QVariant v = PegarValorCampo(
        QStringLiteral("CONVERSAOCONTAESCRIT"), QStringLiteral("CODIGOESCRIT"),
        TnCondicao(QStringLiteral("CODIGOBANCO = ? and NUMEROAGENCIA = ? and NUMEROCONTA = ? and DIGITOCONTA = ?"),
                   {banco.toInt(), agencia.toInt(), textoConta(conta), digito.toString().trimmed()}));
    return v.isNull() ? -1 : v.toInt();
}

QVariant codigoAgencia(const QVariant& banco, const QVariant& agencia)
{
    // Without this test toInt would turn a null into 0 and the search would run for bank or agency
    // 0. Callers take a null result as an agency that is not registered.
    if (banco.isNull() || agencia.isNull()) return QVariant();
    return PegarValorCampo(campos::AGENCIA::Tabela, campos::AGENCIA::CODIGOAGENCIABANC,
                           TnCondicao(QStringLiteral("CODIGOBANCO = ? and NUMEROAGENCIA = ?"), {banco.toInt(), agencia.toInt()}));
}

// The number is sought only among the rows where coluna equals valor, so two offices may hold the
// same code and the key is the pair. Callers ask for it anew before each insert, so that rows
// inserted earlier in the same loop are counted.
qint64 proximoCodigo(const QString& tabela, const QString& campo, const QString& coluna, const QVariant& valor)
{
    return nDMSQLDataSet().PegarProximoCodigo(tabela, campo, TnCondicao(coluna + QStringLiteral(" = ?"), {valor})).toLongLong();
}

// Records which bank account stands for a cash account in an office. The first record of a pair
// stays: a later call with the same cash account and office changes nothing. Steps 6 and 9 read it
// back.
void lembrarContaCaixa(int caixaConta, int escrit, qint64 contaBanc)
{
    const TnCondicao cond(QStringLiteral("CODIGOCAIXACONTA = ? and CODIGOESCRIT = ?"), {caixaConta, escrit});
    if (PegarTemRegistro(QStringLiteral("CONVERSAOCONTABANCCX"), cond)) return;
    nDMConexao().ExecuteDirect(QStringLiteral("insert into CONVERSAOCONTABANCCX (CODIGOCAIXACONTA, CODIGOESCRIT, CODIGOCONTABANC) "
                                              "values (?, ?, ?)"),
                               {caixaConta, escrit, contaBanc});
}

// Statement that makes a new bank account the person's default when it has
// none yet.
const QString kPadrao = QStringLiteral(
    "(select case when count(*) = 0 then 1 else 0 end from PESSOACONTABANC P2 where P2.CODIGOPESSOAFIN = ? and P2.PADRAO = 1)");

// Maps the situation of an issued cheque to STATUSCHEQUE: 1 and 5 become 6, 6 becomes 3, the rest
// stay. It must be applied once to the source value only, since a second pass would take 1 to 6
// and then to 3.
int statusEmitido(int s) { return (s == 1 || s == 5) ? 6 : (s == 6 ? 3 : s); }
// The map for received cheques differs from that for issued ones: 5 becomes 1, 6 becomes 3, 7
// becomes 5, the rest stay. Here too a second pass would be wrong, as 7 would go to 5 and then to
// 1.
int statusRecebido(int s) { return s == 5 ? 1 : (s == 6 ? 3 : (s == 7 ? 5 : s)); }

} // namespace

TTarvoDPConverterFinanceiro::TTarvoDPConverterFinanceiro() = default;
TTarvoDPConverterFinanceiro::~TTarvoDPConverterFinanceiro() = default;

// The position carries meaning: entry i is step i + 1, and the steps fetch their own text by
// index, step 5 with value(4). A new, removed or moved entry therefore needs the indexes, the
// switch in executarPasso and the calls of marcar changed with it.
QStringList TTarvoDPConverterFinanceiro::ItensConversao()
{
    return {QStringLiteral("DLL de Conversão"),
            QStringLiteral("Transferência Código do Cliente / Escritório"),
            QStringLiteral("Conversão de Escritórios"),
            QStringLiteral("Seleção escritório para geração de Contas Bancárias e Planos de Contas"),
            QStringLiteral("Geração de Contas Bancárias"),
            QStringLiteral("Ajustes Planos de Contas"),
            QStringLiteral("Associação Plano de Contas nas Contas Caixa"),
            QStringLiteral("Popular tabela DOVRACFGFINANCEIRO"),
            QStringLiteral("Migrar Cheques Recebidos/Emitidos"),
            QStringLiteral("Migrar Contas a Pagar"),
            QStringLiteral("Geração de Transações no Caixa"),
            QStringLiteral("Migrar dados de CaixaPlanEscrit"),
            QStringLiteral("Renomear Tabelas Inutilizadas")};
}

// Steps are marked without gaps, so a count is enough to list them: with m_marcados at 3 the
// result is "1;2;3", and with 0 it is empty.
QString TTarvoDPConverterFinanceiro::ItensMarcados() const
{
    QStringList ids;
    for (int i = 1; i <= m_marcados; ++i) ids << QString::number(i);
    return ids.join(u';');
}

// Builds the in-memory list of steps that the form's grid shows. Situacao is left empty here and
// filled by marcar. The list must exist before DepoisConfigurar, which hands it to the grid.
void TTarvoDPConverterFinanceiro::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    FConvertido = false;
    m_itens = std::make_unique<TnClientDataSet>();
    m_itens->AddField(campos::TarvoDPConverterFinanceiro::Item, TnFieldType::Integer);
    m_itens->AddField(campos::TarvoDPConverterFinanceiro::Descricao, TnFieldType::String, 100)->DisplayLabel =
        QStringLiteral("Conversão Financeiro");
    m_itens->AddField(campos::TarvoDPConverterFinanceiro::Situacao, TnFieldType::String, 20)->DisplayLabel = QStringLiteral("Situação");
    m_itens->CreateDataSet();
    const QStringList itens = ItensConversao();
    for (int i = 0; i < itens.size(); ++i) {
        m_itens->Append();
        m_itens->FieldByName(campos::TarvoDPConverterFinanceiro::Item)->SetAsInteger(i + 1);
        m_itens->FieldByName(campos::TarvoDPConverterFinanceiro::Descricao)->SetValue(itens[i]);
        m_itens->Post();
    }
    m_itens->First();
}

// Marks the rows after the last marked one up to ate, so a call with a number already reached
// changes no row. Record numbers start at 1, like the steps.
void TTarvoDPConverterFinanceiro::marcar(int ate)
{
    for (int i = m_marcados + 1; i <= ate; ++i) {
        m_itens->SetRecNo(i);
        m_itens->Edit();
        m_itens->FieldByName(campos::TarvoDPConverterFinanceiro::Situacao)->SetValue(QStringLiteral("Concluído"));
        m_itens->Post();
    }
    m_marcados = std::max(m_marcados, ate);
    // A run may have no form, in which case only the list is updated.
    if (Form()) Form()->AtualizarMensagens();
}

void TTarvoDPConverterFinanceiro::DataModuleDestroy()
{
    TnDMPowerParam::DataModuleDestroy();
    // The dialog kept by step 4 belongs to this object and is released here, if one was kept.
    // Clearing the pointer prevents a second release.
    if (m_dialogoContas) {
        DestruirDMDefinitivo(m_dialogoContas);
        m_dialogoContas = nullptr;
    }
}

void TTarvoDPConverterFinanceiro::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (!form) return;
    form->SetCaption(QStringLiteral("Conversão Financeiro"));
    // The list only shows progress.
    form->CriarGrade(m_itens.get(), QStringLiteral("Conversão Financeiro"), {});
}

// Uses the conversion base set in FDMConvBase when there is one; otherwise creates its own on
// first use and keeps it, so that later calls work on the same object and its progress.
TnDMConvBase& TTarvoDPConverterFinanceiro::conv()
{
    if (FDMConvBase) return *FDMConvBase;
    if (!m_convPropria) m_convPropria = std::make_unique<TnDMConvBase>();
    return *m_convPropria;
}

// Writes FIdItemConversaoAtual, not the step number, as text in the row of key V. Executar makes
// sure that this row exists before the first step runs.
void TTarvoDPConverterFinanceiro::GravarItemConversao()
{
    nDMSQLDataSet().UpDateValorCampo(campos::VERSAO::Tabela, campos::VERSAO::DADO, QString::number(FIdItemConversaoAtual),
                                     TnCondicao(QStringLiteral("CHAVE = ?"), {QStringLiteral("V")}));
}

// Runs the work of one step and commits it together with its id. Either both are stored or neither
// is: an exception undoes the step, leaves the previous id in place and goes on to the caller,
// which ends the run. FIdItemConversaoAtual must already hold the step's id when this is called.
void TTarvoDPConverterFinanceiro::emTransacao(const std::function<void()>& trabalho)
{
    auto& con = nDMConexao();
    con.StartTransaction();
    try {
        trabalho();
        GravarItemConversao();
        con.Commit();
    } catch (...) {
        con.RollBack();
        throw;
    }
}

// Opens a dialog by class name and returns whether it was shown; an unregistered class or a failed
// creation gives false, not an exception. The dialog is destroyed here in every case but one: with
// manter set and the dialog shown, it goes to m_dialogoContas so the caller can still read its
// data.
bool TTarvoDPConverterFinanceiro::mostrarDialogo(const QString& classe, int largura, int altura, bool manter)
{
    if (!nClasseRegistrada(classe)) return false;
    TnDataModule* dm = CriarDMNovo(classe);
    if (!dm) return false;
    bool mostrado = false;
    try {
        // Process dialogs and plain forms are opened by different functions. The messages have to
        // be copied before the dialog is destroyed further down.
        if (auto* p = dynamic_cast<TnDMPowerParam*>(dm)) {
            mostrado = nMostrarProcessoModal(*p, largura, altura);
            // What a dialog that closes on saving said it saved stays in
            // this run's messages.
            for (const TnMensagem& m : p->MsgTree().Itens())
                if (m.Tipo == ntMsgConfirmacao) Msg(ntMsgConfirmacao, m.Texto);
        } else
            mostrado = nMostrarFormModal(dm);
    } catch (...) {
        DestruirDMDefinitivo(dm);
        throw;
    }
    // Only one dialog is kept at a time, so keeping a new one first releases the one before it.
    if (manter && mostrado) {
        if (m_dialogoContas) DestruirDMDefinitivo(m_dialogoContas);
        m_dialogoContas = dm;
    } else {
        DestruirDMDefinitivo(dm);
    }
    return mostrado;
}

// Adds lines to the end of the report by reading the whole file, appending and writing it back;
// with no lines the file is not touched. Steps call it after emTransacao has returned, so a step
// that was undone leaves nothing in the report.
void TTarvoDPConverterFinanceiro::relatorio(const QStringList& linhas)
{
    if (linhas.isEmpty()) return;
    const QString caminho = ArquivoIntegracaoFinDovra();
    QString texto = LerArquivo(caminho);
    AcrescentarLinhas(texto, linhas);
    GravarArquivo(texto, caminho);
}

void TTarvoDPConverterFinanceiro::Executar()
{
    TnDMPowerParam::Executar();
    // The conversion is one desktop's from the reading of its progress to
    // the end of its last step: another desktop that starts it meanwhile is
    // refused at once, naming this one, instead of running the steps this
    // one is running (an office renumbered twice).
    TnTravaExecucao trava(campos::VERSAO::Tabela, campos::VERSAO::DADO, QStringLiteral("V"));
    if (!trava.Tomada()) {
        const QString motivo = QStringLiteral("Outro desktop (%1) está executando a conversão neste momento: nada foi convertido "
                                              "por esta execução. Aguarde o término da outra e execute novamente.")
                                   .arg(trava.Detentor().Texto());
        Msg(ntMsgAviso, motivo);
        MotivoSemAlteracao(motivo);
        return;
    }
    // Already converted: the flag, the backup of CAIXAPLANESCRIT, or the
    // final id of a run that ended.
    const int guardado = PegarValorCampo(campos::VERSAO::Tabela, campos::VERSAO::DADO,
                                         TnCondicao(QStringLiteral("CHAVE = ?"), {QStringLiteral("V")}))
                             .toString().trimmed().toInt();
    // A database without CAIXAPLANESCRIT never gets that backup, so there the stored id is what
    // tells that the conversion ended. An id of 11 does not stop the run: step 12 is done but the
    // renaming of step 13 is still due.
    if (FConvertido || conv().TabelaCampoExiste(QStringLiteral("CAIXAPLANESCRITBACKUP")) || guardado >= kPassoFinal) {
        nMessageDlg(QStringLiteral("O processo de conversão já foi executado com sucesso."), mtConfirmation, {QStringLiteral("Ok")});
        return;
    }

    // Id 1 belongs to step 2, the first step that has code. Zero as the last executed id means
    // that nothing has been done yet.
    FIdItemConversaoAtual = 1;
    FIdUltimoItemConversaoExecutado = 0;
    const QVariant dado = PegarValorCampo(campos::VERSAO::Tabela, campos::VERSAO::DADO,
                                          TnCondicao(QStringLiteral("CHAVE = ?"), {QStringLiteral("V")}));
    // A stored value that is not a number also reads as 0 and starts from the first step. When the
    // row is missing it is created with 0, so that GravarItemConversao has a row to update.
    if (PegarTemRegistro(QStringLiteral("VERSAO"), TnCondicao(QStringLiteral("CHAVE = ?"), {QStringLiteral("V")})))
        FIdUltimoItemConversaoExecutado = dado.toString().trimmed().toInt();
    else
        nDMConexao().ExecuteDirect(QStringLiteral("insert into VERSAO (CHAVE, DADO) values (?, ?)"),
                                   {QStringLiteral("V"), QStringLiteral("0")});
    m_marcados = 0;
    // Step 1 has no work of its own and is only shown as done.
    marcar(1);

    // The data steps run on both engines.
    for (int passo = 2; passo <= 12; ++passo) {
        // With a stored id of 4, steps 2 to 5 carry the ids 1 to 4 and are skipped, and step 6,
        // with id 5, is the first to run. Skipped steps are still marked as done. The id grows
        // even when a step returns without storing it; the next step that commits stores a higher
        // one, which covers the gap.
        if (FIdUltimoItemConversaoExecutado < FIdItemConversaoAtual) executarPasso(passo);
        marcar(passo);
        ++FIdItemConversaoAtual;
    }
    // No test of the stored id is needed here, because an id of 12 has already ended the method
    // above.
    passoRenomearTabelas();
    marcar(13);
    FConvertido = true;
    Msg(ntMsgConfirmacao, QStringLiteral("Conversão concluída. Relatório: %1").arg(ArquivoIntegracaoFinDovra()));
}

void TTarvoDPConverterFinanceiro::executarPasso(int passo)
{
    switch (passo) {
    case 2: passoEscritorioCliente(); break;
    case 3: passoEscritorios(); break;
    case 4: passoContaEscritorio(); break;
    case 5: passoContasBancarias(); break;
    case 6: passoPlanoContas(); break;
    case 7: passoAssociarPlanoContas(); break;
    case 8: passoCfgFinanceiro(); break;
    case 9: passoCheques(); break;
    case 10: passoContasPagar(); break;
    case 11: passoCaixa(); break;
    case 12: passoSaldosIniciais(); break;
    default: break;
    }
}

// ------------------------------------------------------------ step 2

void TTarvoDPConverterFinanceiro::passoEscritorioCliente()
{
    // The dialog opens only when ClientesNecessarios counts at least one client. An exception from
    // it rolls the step back, so the next run asks again.
    emTransacao([this] {
        if (TTarvoDPEscritorioCliente::ClientesNecessarios() > 0)
            mostrarDialogo(QStringLiteral("TTarvoDPEscritorioCliente"), 833, 425, false);
        Msg(ntMsgInformacao, ItensConversao().value(1));
    });
}

// ------------------------------------------------------------ step 3

void TTarvoDPConverterFinanceiro::passoEscritorios()
{
    struct TEscrit { int codigo; };
    std::vector<TEscrit> escritorios;
    {
        // Offices whose code is still free among the financial persons come first and take their
        // own code. Those that clash come after, so a vacant code picked for them cannot be one
        // that another office was about to use. With offices 3 and 8, where only 3 clashes, 8 is
        // inserted as 8 before 3 gets its new number. The rows are read into a vector and the
        // query ends with the block, before any write.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select ES.CODIGOESCRIT, PF.CODIGOPESSOAFIN from ESCRITORIO ES "
            "left join PESSOAFINANCEIRO PF on ES.CODIGOESCRIT = PF.CODIGOPESSOAFIN "
            "order by case when PF.CODIGOPESSOAFIN is null then 0 else 1 end, PF.CODIGOPESSOAFIN, ES.CODIGOESCRIT"));
        while (q.next()) escritorios.push_back({q.value(0).toInt()});
    }
    QStringList linhas;
    emTransacao([&] {
        auto& con = nDMConexao();
        for (const TEscrit& e : escritorios) {
            int novo = e.codigo;
            // The test is made again at this point, not taken from the query, because persons
            // inserted earlier in this loop also occupy codes.
            if (PegarTemRegistro(QStringLiteral("PESSOAFINANCEIRO"), TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {e.codigo})))
                novo = int(nDMSQLDataSet().PegarCodigoVago(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN"), {}, 1));
            // The person is filled from ESCRITORIO under the office's present code, so this has to
            // run before the office is moved to the new one. On a clash the federal registration
            // comes from the person who already holds the code; without one the type is 1 and the
            // number empty. The CAST gives the parameter a type in the select list.
            con.ExecuteDirect(QStringLiteral(
                "insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, NOME, APELIDO, "
                "TIPOINSCFEDERAL, INSCFEDERAL, DTCADASTRO, SEQUENCIA, INSCRESTAD, INSCRMUNIC, OBSERVACAO) "
                "select CAST(? AS INTEGER), ES.CODIGOEMPRESA, ES.CODIGOESTAB, NULL, ES.NOMEESCRIT, ES.NOMEESCRIT, "
                "COALESCE(PF.TIPOINSCFEDERAL, 1), COALESCE(PF.INSCFEDERAL, ''), CURRENT_DATE, 0, NULL, NULL, NULL "
                "from ESCRITORIO ES left join PESSOAFINANCEIRO PF on (PF.CODIGOPESSOAFIN = ES.CODIGOESCRIT) "
                "where ES.CODIGOESCRIT = ?"),
                {novo, e.codigo});
            if (novo != e.codigo) {
                CopiarLinhasTabela(QStringLiteral("PESSOACONTABANC"), QStringLiteral("CODIGOPESSOAFIN"), e.codigo, novo, false);
                // The office moves to its new code with what depends on it.
                TnCopiarTabelas copiar;
                copiar.AddEntityByTable(QStringLiteral("ESCRITORIO"), false);
                copiar.Clear();
                copiar.SetarValorFiltro(QStringLiteral("CodigoEscrit"), e.codigo, novo);
                copiar.Executar(true, false, true);
                linhas << QStringLiteral("Escritório %1 renumerado para %2.").arg(e.codigo).arg(novo);
            }
        }
        Msg(ntMsgInformacao, ItensConversao().value(2));
    });
    // The renumbering is reported only after the commit, so that no line speaks of a change that
    // was rolled back.
    relatorio(linhas);
    for (const QString& l : linhas) Msg(ntMsgInformacao, l);
}

// ------------------------------------------------------------ step 4

void TTarvoDPConverterFinanceiro::passoContaEscritorio()
{
    emTransacao([this] {
        // The user's answers replace what an earlier run kept; without a
        // dialog (a run without forms) the kept list stands.
        if (mostrarDialogo(QStringLiteral("TnDPDadosBancariosPessoaContaBanc"), 989, 663, true)) {
            // The list lives inside the dialog, which is why it was opened with manter set and is
            // still alive here. A dialog that offers no such list gives a null pointer, and the
            // rows already kept stay as they are.
            auto* fonte = dynamic_cast<TnFonteContaEscrit*>(m_dialogoContas);
            TnClientDataSet* lista = fonte ? fonte->ListaContaEscrit() : nullptr;
            if (lista) {
                auto& con = nDMConexao();
                // The deletion and the inserts share the step's transaction, so a failure half way
                // brings the former answers back.
                con.ExecuteDirect(QStringLiteral("delete from CONVERSAOCONTAESCRIT"));
                lista->First();
                while (!lista->Eof()) {
                    // The account goes through textoConta and the digit is trimmed because
                    // escritorioDaConta searches with exactly those forms; an account typed as
                    // "00123" is stored as "123".
                    con.ExecuteDirect(QStringLiteral("insert into CONVERSAOCONTAESCRIT (CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
                                                     "DIGITOCONTA, CODIGOESCRIT) values (?, ?, ?, ?, ?)"),
                                      {lista->FieldByName(campos::ContaEscrit::CodigoBanco)->AsInteger(),
                                       lista->FieldByName(campos::ContaEscrit::NumeroAgencia)->AsInteger(),
                                       textoConta(lista->FieldByName(campos::ContaEscrit::NumeroConta)->Value()),
                                       lista->FieldByName(campos::ContaEscrit::DigitoConta)->AsString().trimmed(),
                                       lista->FieldByName(campos::ContaEscrit::CodigoEscrit)->AsInteger()});
                    lista->Next();
                }
            }
        }
        Msg(ntMsgInformacao, ItensConversao().value(3));
    });
}

// ------------------------------------------------------------ step 5

void TTarvoDPConverterFinanceiro::passoContasBancarias()
{
    struct TConta { int caixaConta; QString descr; QVariant banco, agencia, conta, digito; };
    std::vector<TConta> contas;
    {
        // Only cash accounts with bank, agency, number and digit are candidates; the others get no
        // bank account in this step. The order by code makes the numbering of the new accounts
        // repeatable.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CC.CODIGOCAIXACONTA, CC.DESCRCAIXACONTA, CC.CODIGOBANCO, CC.NUMEROAGENCIA, CC.NUMEROCONTA, CC.DIGITOCONTA "
            "from CAIXACONTA CC where CC.CODIGOBANCO is not null and CC.NUMEROAGENCIA is not null "
            "and CC.NUMEROCONTA is not null and CC.DIGITOCONTA is not null order by CC.CODIGOCAIXACONTA"));
        while (q.next())
            contas.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2), q.value(3), q.value(4), q.value(5)});
    }
    emTransacao([&] {
        auto& con = nDMConexao();
        for (const TConta& c : contas) {
            const int escrit = escritorioDaConta(c.banco, c.agencia, c.conta, c.digito);
            // Covers both the -1 of an account without an answer and a stored office of 0.
            if (escrit <= 0) continue;
            const qint64 codigo = proximoCodigo(QStringLiteral("PESSOACONTABANC"), QStringLiteral("CODIGOCONTABANC"),
                                                QStringLiteral("CODIGOPESSOAFIN"), escrit);
            // The last parameter belongs to the subquery of kPadrao and repeats the office. The
            // first account of an office without a default gets PADRAO 1; the next one finds that
            // row and gets 0. The description is cut to 30 characters. The agency may be null when
            // it is not registered, and the account is inserted all the same.
            con.ExecuteDirect(QStringLiteral("insert into PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOPESSOATITULAR, "
                                             "TIPOCONTA, CODIGOAGENCIABANC, NRCONTABANC, DGCONTABANC, DSCONTABANC, DTABERTURA, "
                                             "LIMITE, PADRAO) values (?, ?, ?, 1, ?, ?, ?, ?, NULL, NULL, ") +
                                  kPadrao + QStringLiteral(")"),
                              {escrit, codigo, escrit, nulo(codigoAgencia(c.banco, c.agencia)), textoConta(c.conta),
                               c.digito.toString().trimmed(), c.descr.left(30), escrit});
            // Steps 6 and 9 find the new account through this record instead of comparing bank
            // data.
            lembrarContaCaixa(c.caixaConta, escrit, codigo);
        }
        Msg(ntMsgInformacao, ItensConversao().value(4));
    });
}

// ------------------------------------------------------------ step 6

void TTarvoDPConverterFinanceiro::passoPlanoContas()
{
    struct TConta { int caixaConta; QVariant banco, agencia, conta, digito, plano; };
    std::vector<TConta> contas;
    {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CC.CODIGOCAIXACONTA, CC.CODIGOBANCO, CC.NUMEROAGENCIA, CC.NUMEROCONTA, CC.DIGITOCONTA, CC.CODIGOCAIXAPLANO "
            "from CAIXACONTA CC order by CC.CODIGOCAIXACONTA"));
        while (q.next()) contas.push_back({q.value(0).toInt(), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
    }
    emTransacao([&] {
        for (const TConta& c : contas) {
            // The update below is made by chart account, so a cash account without one has nothing
            // to update; step 7 deals with those.
            if (c.plano.isNull()) continue;
            int escrit = -1;
            QVariant agencia, contaBanc;
            // The four values are needed together. If one is null, no search is made, escrit stays
            // -1 and the chart account is treated as plain cash.
            if (!c.banco.isNull() && !c.agencia.isNull() && !c.conta.isNull() && !c.digito.isNull()) {
                escrit = escritorioDaConta(c.banco, c.agencia, c.conta, c.digito);
                agencia = codigoAgencia(c.banco, c.agencia);
                // The account step 5 made of this cash account, or the
                // office's account with the same data.
                contaBanc = PegarValorCampo(campos::CONVERSAOCONTABANCCX::Tabela, campos::CONVERSAOCONTABANCCX::CODIGOCONTABANC,
                                            TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ? and CODIGOESCRIT = ?"), {c.caixaConta, escrit}));
                // This second search covers accounts the office already had before the conversion,
                // such as those not made by step 5. It needs the agency's code, so it is left out
                // when the agency is not registered.
                if (contaBanc.isNull() && !agencia.isNull())
                    contaBanc = PegarValorCampo(campos::PESSOACONTABANC::Tabela, campos::PESSOACONTABANC::CODIGOCONTABANC,
                                                TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ? and CODIGOAGENCIABANC = ? and "
                                                                          "NRCONTABANC = ? and DGCONTABANC = ?"),
                                                           {escrit, agencia, textoConta(c.conta), c.digito.toString().trimmed()}));
            }
            // A bank account only for an office: without one the cash
            // account stays a cash account.
            const bool bancaria = escrit > 0 && !(agencia.isNull() && contaBanc.isNull());
            // Modality 4 goes with an office, modality 1 with both references cleared. An office
            // with a known agency but no matching account still gives 4, with CODIGOCONTABANC
            // null. If two cash accounts share a chart account, the one with the higher code is
            // written last and its values remain.
            nDMConexao().ExecuteDirect(QStringLiteral("update DOVRACONTA set MODALIDADECONTA = ?, CODIGOPESSOACONTA = ?, "
                                                      "CODIGOCONTABANC = ? where CODIGOCONTA = ?"),
                                       {bancaria ? 4 : 1, bancaria ? QVariant(escrit) : QVariant(),
                                        bancaria ? nulo(contaBanc) : QVariant(), c.plano.toInt()});
        }
        Msg(ntMsgInformacao, ItensConversao().value(5));
    });
}

// ------------------------------------------------------------ step 7

void TTarvoDPConverterFinanceiro::passoAssociarPlanoContas()
{
    // With nothing to associate the step ends without a transaction and without storing its id; on
    // a resumed run this cheap test is simply made again.
    if (!PegarTemRegistro(QStringLiteral("CAIXACONTA"), TnCondicao(QStringLiteral("CODIGOCAIXAPLANO is null")))) return;
    emTransacao([this] {
        auto& con = nDMConexao();
        // The row with key J exists only while the dialog is open. Deleting it first avoids a
        // second row with the same key, and it is removed on both ways out, after a normal close
        // and after an exception.
        con.ExecuteDirect(QStringLiteral("delete from VERSAO where CHAVE = ?"), {QStringLiteral("J")});
        con.ExecuteDirect(QStringLiteral("insert into VERSAO (CHAVE, DADO) values (?, ?)"), {QStringLiteral("J"), QStringLiteral("1")});
        try {
            // The dialog works on the same cash accounts the test above looked for, those without
            // a chart account. It runs its update on closing if the user has not run it, so no
            // separate call is needed here.
            mostrarDialogo(QStringLiteral("TTarvoDPAssociarContaCaixaPlanoContas"), 833, 425, false);
        } catch (...) {
            con.ExecuteDirect(QStringLiteral("delete from VERSAO where CHAVE = ?"), {QStringLiteral("J")});
            throw;
        }
        con.ExecuteDirect(QStringLiteral("delete from VERSAO where CHAVE = ?"), {QStringLiteral("J")});
        Msg(ntMsgInformacao, ItensConversao().value(6));
    });
}

// ------------------------------------------------------------ step 8

void TTarvoDPConverterFinanceiro::passoCfgFinanceiro()
{
    // One existing row is enough to leave the table alone, so settings already made are not
    // overwritten or duplicated.
    if (PegarQtdRegistro(QStringLiteral("DOVRACFGFINANCEIRO")) > 0) return;
    QVariant padrao;
    {
        // The first account of type 2 in classification order stands in wherever an office has no
        // account configured. If there is none, 0 is used.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOCONTA from DOVRACONTA where TIPOCONTA = 2 order by CLASSIFCONTA limit 1"));
        if (q.next()) padrao = q.value(0);
    }
    const int conta = padrao.isNull() ? 0 : padrao.toInt();
    // The start date is the earliest entry of the office in CAIXA, or today when it has no
    // entries. When the table does not exist the statement must not name it at all, since the
    // subquery would fail, so the text is chosen beforehand.
    const QString inicio = TabelaExisteBanco(QStringLiteral("CAIXA"))
                               ? QStringLiteral("coalesce((select min(CX.DATALCTO) from CAIXA CX where CX.CODIGOESCRIT = CF.CODIGOESCRIT), CURRENT_DATE)")
                               : QStringLiteral("CURRENT_DATE");
    emTransacao([&] {
        // A template for one account column: %1 takes the column name and the question mark the
        // default account. It is used eight times below, hence the eight equal parameters; adding
        // or removing a use needs the same change in that list.
        const QString contaOu = QStringLiteral("coalesce(CF.%1, CAST(? AS INTEGER))");
        // Select list and column list match by position only: after the office and the date come
        // pairs of account and history code, the history always 0. The closing five zeros and '0'
        // fill the last tariff history, the four general history codes and UTILCENTROCUSTO. One
        // row is made per row of CFGESCRITORIO.
        nDMConexao().ExecuteDirect(
            QStringLiteral("insert into DOVRACFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILDOVRA, CONTAMULTACRED, CODIGOHISTMULTACRED, "
                           "CONTAJUROSCRED, CODIGOHISTJUROCRED, CONTADESCONTOCRED, CODIGOHISTDESCONTOCRED, CONTATARIFACRED, "
                           "CODIGOHISTTARIFACRED, CONTAMULTADEB, CODIGOHISTMULTADEB, CONTAJUROSDEB, CODIGOHISTJURODEB, "
                           "CONTADESCONTODEB, CODIGOHISTDESCONTODEB, CONTATARIFADEB, CODIGOHISTTARIFADEB, CODIGOHISTCRED, "
                           "CODIGOHISTDEB, CODIGOHISTCONTCRED, CODIGOHISTCONTDEB, UTILCENTROCUSTO) "
                           "select CF.CODIGOESCRIT, ") + inicio + QStringLiteral(", ") +
                contaOu.arg(QStringLiteral("CODIGOCAIXAPLANORCTOMULTA")) + QStringLiteral(", 0, ") +
                contaOu.arg(QStringLiteral("CODIGOCAIXAPLANORCTOJURO")) + QStringLiteral(", 0, ") +
                contaOu.arg(QStringLiteral("CODIGOCAIXAPLANORCTODCTO")) + QStringLiteral(", 0, ") +
                contaOu.arg(QStringLiteral("CODIGOCAIXAPLANORCTOTARIFA")) + QStringLiteral(", 0, ") +
                contaOu.arg(QStringLiteral("CODIGOCAIXAPLANOPGTOMULTA")) + QStringLiteral(", 0, ") +
                contaOu.arg(QStringLiteral("CODIGOCAIXAPLANOPGTOJURO")) + QStringLiteral(", 0, ") +
                contaOu.arg(QStringLiteral("CODIGOCAIXAPLANOPGTODCTO")) + QStringLiteral(", 0, ") +
                // the office configuration has no payment tariff account
                contaOu.arg(QStringLiteral("CODIGOCAIXAPLANORCTOTARIFA")) +
                QStringLiteral(", 0, 0, 0, 0, 0, '0' from CFGESCRITORIO CF"),
            {conta, conta, conta, conta, conta, conta, conta, conta});
        Msg(ntMsgInformacao, ItensConversao().value(7));
    });
    relatorio({QStringLiteral("Utilizado uma conta padrão para as configurações gerais do escritório, verifique e corrija em: "
                              "Configurações/Gerais do Escritório - Novo")});
}

// ------------------------------------------------------------ step 9

void TTarvoDPConverterFinanceiro::passoCheques()
{
    // The two kinds of cheque are independent: a backup table that does not exist only leaves out
    // its own half.
    const bool emitidos = TabelaExisteBanco(QStringLiteral("CHEQUEEMITIDOBACKUP"));
    const bool recebidos = TabelaExisteBanco(QStringLiteral("CHEQUERECEBIDOBACKUP"));
    QStringList avisos;
    emTransacao([&] {
        auto& con = nDMConexao();
        if (emitidos) {
            const int semBanco = PegarQtdRegistro(
                QStringLiteral("CHEQUEEMITIDOBACKUP CE join CAIXACONTA CC on CC.CODIGOCAIXACONTA = CE.CODIGOCAIXACONTA"),
                TnCondicao(QStringLiteral("CC.CODIGOBANCO is null or CC.NUMEROAGENCIA is null or CC.NUMEROCONTA is null")));
            // The dialog has to come before the query below, which reads the bank data of the cash
            // accounts, so that what the user fills in reaches the cheques.
            if (semBanco > 0) mostrarDialogo(QStringLiteral("TnDPDadosBancariosCaixaConta"), 989, 663, false);

            // Field order must follow the select, as the rows are filled by position. The office
            // is kept twice because toInt turns a null into 0 and only escritOrig still shows it
            // was missing. The field agencia holds the code of the registered agency, numAgencia
            // the number as typed in the cash account.
            struct TCheque { QVariant escritOrig; int escrit; QVariant banco, agencia, numAgencia, numero, data, nominal, valor, predata, conta, digito;
                             int situacao; QVariant caixaConta; bool temCaixaConta; };
            std::vector<TCheque> cheques;
            {
                QSqlQuery q = con.Executar(QStringLiteral(
                    "select CE.CODIGOESCRIT, CC.CODIGOBANCO, AG.CODIGOAGENCIABANC, CC.NUMEROAGENCIA, CE.NUMEROCHEQUEEMITIDO, "
                    "CE.DATACHEQUEEMITIDO, CE.NOMINALEMITIDO, CE.VALORCHEQUEEMITIDO, CE.PREDATADOEMITIDO, CC.NUMEROCONTA, "
                    "CC.DIGITOCONTA, CE.SITUACAOCHEMIT, CE.CODIGOCAIXACONTA, CC.CODIGOCAIXACONTA "
                    "from CHEQUEEMITIDOBACKUP CE "
                    "left join CAIXACONTA CC on CC.CODIGOCAIXACONTA = CE.CODIGOCAIXACONTA "
                    "left join AGENCIA AG on AG.CODIGOBANCO = CC.CODIGOBANCO and AG.NUMEROAGENCIA = CC.NUMEROAGENCIA "
                    "order by CE.CODIGOESCRIT, CE.DATACHEQUEEMITIDO, CE.NUMEROCHEQUEEMITIDO"));
                while (q.next())
                    cheques.push_back({q.value(0), q.value(0).toInt(), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                                       q.value(6), q.value(7), q.value(8), q.value(9), q.value(10), q.value(11).toInt(),
                                       q.value(12), !q.value(13).isNull()});
            }
            for (const TCheque& c : cheques) {
                // A cheque needs an office for its key. The exception undoes the whole step,
                // including cheques already inserted, so the step starts from nothing once the
                // data is corrected.
                if (c.escritOrig.isNull())
                    throw EnException(QStringLiteral("Cheque emitido %1 sem escritório (CHEQUEEMITIDOBACKUP): informe o escritório "
                                                     "e execute a conversão novamente.").arg(c.numero.toString()));
                const qint64 codigo = proximoCodigo(QStringLiteral("DOVRACHEQUE"), QStringLiteral("CODIGOCHEQUE"),
                                                    QStringLiteral("CODIGOESCRIT"), c.escrit);
                // The bank account of the cash account for the cheque's office.
                QVariant contaBanc;
                if (!c.caixaConta.isNull()) {
                    contaBanc = PegarValorCampo(campos::CONVERSAOCONTABANCCX::Tabela, campos::CONVERSAOCONTABANCCX::CODIGOCONTABANC,
                                                TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ? and CODIGOESCRIT = ?"),
                                                           {c.caixaConta.toInt(), c.escrit}));
                    // The cash account may belong to another office than the cheque. In that case
                    // the bank account of the lowest office code is copied to the cheque's office.
                    // If cash account 4 is known only for office 1, a cheque of office 7 creates a
                    // copy under 7.
                    if (contaBanc.isNull()) {
                        QVariant outro, contaOutro;
                        {
                            QSqlQuery q = con.Executar(QStringLiteral("select CODIGOESCRIT, CODIGOCONTABANC from CONVERSAOCONTABANCCX "
                                                                      "where CODIGOCAIXACONTA = ? order by CODIGOESCRIT limit 1"),
                                                       {c.caixaConta.toInt()});
                            if (q.next()) { outro = q.value(0); contaOutro = q.value(1); }
                        }
                        // If no office has a bank account for this cash account there is nothing
                        // to copy, and the cheque is written with a null CODIGOCONTABANC.
                        if (!outro.isNull()) {
                            const qint64 nova = proximoCodigo(QStringLiteral("PESSOACONTABANC"), QStringLiteral("CODIGOCONTABANC"),
                                                              QStringLiteral("CODIGOPESSOAFIN"), c.escrit);
                            // Parameters follow the text: new office, new code and holder, then
                            // the office for kPadrao, and last the two that find the account to
                            // copy. The copy becomes the default only if its office has none.
                            con.ExecuteDirect(QStringLiteral("insert into PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, "
                                                             "CODIGOPESSOATITULAR, TIPOCONTA, CODIGOAGENCIABANC, NRCONTABANC, "
                                                             "DGCONTABANC, DSCONTABANC, DTABERTURA, LIMITE, PADRAO) "
                                                             "select CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), "
                                                             "PC.TIPOCONTA, PC.CODIGOAGENCIABANC, PC.NRCONTABANC, PC.DGCONTABANC, "
                                                             "PC.DSCONTABANC, PC.DTABERTURA, PC.LIMITE, ") +
                                                  kPadrao + QStringLiteral(" from PESSOACONTABANC PC where PC.CODIGOPESSOAFIN = ? "
                                                                           "and PC.CODIGOCONTABANC = ?"),
                                              {c.escrit, nova, c.escrit, c.escrit, outro.toInt(), contaOutro.toInt()});
                            // Once recorded, further cheques of this cash account and office find
                            // the copy in the first search and no second one is made.
                            lembrarContaCaixa(c.caixaConta.toInt(), c.escrit, nova);
                            contaBanc = nova;
                        }
                    }
                }
                // Incomplete bank data does not stop a cheque: it is inserted with nulls and the
                // user is told. The flag temCaixaConta is false when the cash account named in the
                // cheque no longer exists, as the left join then returns nothing for it.
                if (!c.temCaixaConta || c.banco.isNull() || c.agencia.isNull() || c.conta.isNull())
                    avisos << QStringLiteral("Cheque emitido %1 do escritório %2 migrado com dados bancários incompletos "
                                             "(conta caixa %3: banco, agência cadastrada ou conta ausente).")
                                  .arg(c.numero.toString()).arg(c.escrit).arg(c.caixaConta.toString());
                // Issued cheques are written with TIPOCHEQUE 1 and keep their cash account;
                // received ones, further down, get 2.
                con.ExecuteDirect(QStringLiteral("insert into DOVRACHEQUE (CODIGOESCRIT, CODIGOCHEQUE, CODIGOBANCO, CODIGOAGENCIABANC, "
                                                 "CODIGOCONTABANC, NUMEROCHEQUE, DATAEMISSAO, NOMINAL, VALOR, TIPOCHEQUE, NRCONTABANC, "
                                                 "DGCONTABANC, DATAPREVISAO, STATUSCHEQUE, CODIGOCAIXACONTA) "
                                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"),
                                  {c.escrit, codigo, nulo(c.banco), nulo(c.agencia), nulo(contaBanc), nulo(c.numero), nulo(c.data),
                                   nulo(c.nominal), QVariant::fromValue(Decimal::fromVariant(c.valor, 2)),
                                   c.conta.isNull() ? QVariant() : QVariant(textoConta(c.conta)),
                                   c.digito.isNull() ? QVariant() : QVariant(c.digito.toString().trimmed()), nulo(c.predata),
                                   statusEmitido(c.situacao), nulo(c.caixaConta)});
            }
        }
        if (recebidos) {
            // Each cheque its own code, consecutive per office after the
            // office's highest.
            struct TCheque { QVariant escritOrig; int escrit; QVariant banco, agencia, numAgencia, numero, data, nominal, valor, predata, conta; int situacao; };
            std::vector<TCheque> cheques;
            {
                // Bank, agency and account come from the cheque itself here, not from a cash
                // account, so no bank account is looked up or created for this half.
                QSqlQuery q = con.Executar(QStringLiteral(
                    "select CR.CODIGOESCRIT, CR.CODIGOBANCO, AG.CODIGOAGENCIABANC, CR.NUMEROAGENCIA, CR.NUMEROCHEQUERECEBIDO, "
                    "CR.DATACHEQUERECEBIDO, CR.NOMESAIDACHEQUE, CR.VALORCHEQUERECEBIDO, CR.PREDATADORECEBIDO, CR.NUMEROCONTA, "
                    "CR.SITUACAOCHREC from CHEQUERECEBIDOBACKUP CR "
                    "left join AGENCIA AG on AG.CODIGOBANCO = CR.CODIGOBANCO and AG.NUMEROAGENCIA = CR.NUMEROAGENCIA "
                    "order by CR.CODIGOESCRIT, CR.DATACHEQUERECEBIDO, CR.NUMEROCHEQUERECEBIDO"));
                while (q.next())
                    cheques.push_back({q.value(0), q.value(0).toInt(), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                                       q.value(6), q.value(7), q.value(8), q.value(9), q.value(10).toInt()});
            }
            for (const TCheque& c : cheques) {
                if (c.escritOrig.isNull())
                    throw EnException(QStringLiteral("Cheque recebido %1 sem escritório (CHEQUERECEBIDOBACKUP): informe o escritório "
                                                     "e execute a conversão novamente.").arg(c.numero.toString()));
                // Both kinds share the table and the numbering per office: if the issued cheques
                // of an office end at 5, its first received cheque gets 6.
                const qint64 codigo = proximoCodigo(QStringLiteral("DOVRACHEQUE"), QStringLiteral("CODIGOCHEQUE"),
                                                    QStringLiteral("CODIGOESCRIT"), c.escrit);
                // The agency counts as missing when its number has no match in AGENCIA, even if
                // the cheque carries one; that is why the message shows the number and not the
                // code.
                if (c.banco.isNull() || c.agencia.isNull())
                    avisos << QStringLiteral("Cheque recebido %1 do escritório %2 migrado com dados bancários incompletos "
                                             "(banco %3, agência %4 não cadastrada).")
                                  .arg(c.numero.toString()).arg(c.escrit).arg(c.banco.toString(), c.numAgencia.toString());
                con.ExecuteDirect(QStringLiteral("insert into DOVRACHEQUE (CODIGOESCRIT, CODIGOCHEQUE, CODIGOBANCO, CODIGOAGENCIABANC, "
                                                 "NUMEROCHEQUE, DATAEMISSAO, NOMINAL, VALOR, TIPOCHEQUE, DATAPREVISAO, NRCONTABANC, "
                                                 "STATUSCHEQUE) values (?, ?, ?, ?, ?, ?, ?, ?, 2, ?, ?, ?)"),
                                  {c.escrit, codigo, nulo(c.banco), nulo(c.agencia), nulo(c.numero), nulo(c.data), nulo(c.nominal),
                                   QVariant::fromValue(Decimal::fromVariant(c.valor, 2)), nulo(c.predata),
                                   c.conta.isNull() ? QVariant() : QVariant(textoConta(c.conta)), statusRecebido(c.situacao)});
            }
        }
        Msg(ntMsgInformacao, ItensConversao().value(8));
    });
    // Given only after the commit: if the step is rolled back, none of the cheques named in the
    // warnings was migrated.
    for (const QString& a : avisos) Msg(ntMsgAviso, a);
    relatorio(avisos);
}

// ------------------------------------------------------ steps 10 and 11

void TTarvoDPConverterFinanceiro::passoContasPagar()
{
    // Without the source table there is nothing to migrate, and the step passes without storing an
    // id.
    if (!conv().TabelaCampoExiste(QStringLiteral("CONTAPAGAR"))) return;
    emTransacao([this] {
        // The migration runs inside the transaction opened by emTransacao, so an exception from it
        // reaches the rollback there and the step's id is not stored.
        TTarvoMigracaoContasPagar migracao(this);
        migracao.Migrar();
        Msg(ntMsgInformacao, ItensConversao().value(9));
    });
}

void TTarvoDPConverterFinanceiro::passoCaixa()
{
    if (!conv().TabelaCampoExiste(QStringLiteral("CAIXA"))) return;
    emTransacao([this] {
        TTarvoMigracaoDovra migracao(this);
        migracao.MigrarDadosCaixa();
        Msg(ntMsgInformacao, ItensConversao().value(10));
    });
}

// ------------------------------------------------------------ step 12

void TTarvoDPConverterFinanceiro::passoSaldosIniciais()
{
    // The table is also missing when there were never such balances; the step then passes without
    // an id of its own.
    if (!conv().TabelaCampoExiste(QStringLiteral("CAIXAPLANESCRIT"))) return;
    conv().IncProgressoParcial(QStringLiteral("Migrando dados de CaixaPlanEscrit para DovraCaixa..."));
    emTransacao([this] {
        auto& con = nDMConexao();
        struct TSaldo { int escrit; QVariant data; int despesaReceita; QVariant plano, saldo; };
        std::vector<TSaldo> saldos;
        {
            QSqlQuery q = con.Executar(QStringLiteral("select CP.CODIGOESCRIT, CP.DATASALDO, CP.DESPESARECEITA, CP.CODIGOCAIXAPLANO, "
                                                      "CP.SALDOINICIAL from CAIXAPLANESCRIT CP "
                                                      "order by CP.CODIGOESCRIT, CP.DATASALDO, CP.CODIGOCAIXAPLANO"));
            while (q.next()) saldos.push_back({q.value(0).toInt(), q.value(1), q.value(2).toInt(), q.value(3), q.value(4)});
        }
        // One time is taken for the whole step, so the entries it creates carry the same
        // DATAHORALCTO.
        const QDateTime agora = QDateTime::currentDateTime();
        for (const TSaldo& s : saldos) {
            // Consecutive codes per office after the office's highest.
            const qint64 codigo = proximoCodigo(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOCAIXA"),
                                                QStringLiteral("CODIGOESCRIT"), s.escrit);
            // The movement type is the source value with its sign reversed: 1 is stored as -1 and
            // -1 as 1. The balance is written with two decimals.
            con.ExecuteDirect(QStringLiteral("insert into DOVRACAIXA (CODIGOESCRIT, CODIGOCAIXA, DATACAIXA, TIPOMOVCAIXA, CODIGOCONTA, "
                                             "ORIGEMLCTOCAIXA, CODIGOHISTCTB, VALORCAIXA, CODIGOUSUARIO, DATAHORALCTO) "
                                             "values (?, ?, ?, ?, ?, 2, 0, ?, ?, ?)"),
                              {s.escrit, codigo, s.data, -s.despesaReceita, s.plano,
                               QVariant::fromValue(Decimal::fromVariant(s.saldo, 2)), con.CodigoUsuario(), agora});
        }
        // Balances are recalculated after the last insert and once per office, not per row; the
        // set removes the repeated offices. This is still inside the transaction, so entries and
        // recalculated balances are stored together.
        std::set<int> escritorios;
        for (const TSaldo& s : saldos) escritorios.insert(s.escrit);
        for (const int escrit : escritorios) RecalcularSaldoConta(escrit);
        Msg(ntMsgInformacao, ItensConversao().value(11));
    });
}

// ------------------------------------------------------------ step 13

void TTarvoDPConverterFinanceiro::passoRenomearTabelas()
{
    TnDMConvBase& c = conv();
    // The total of 4 is the number of tables in the list below and has to change with it.
    c.ConfigurarProgressoTotal(0, 4);
    const QStringList tabelas{QStringLiteral("CONTAPAGA"), QStringLiteral("CONTAPAGAR"), QStringLiteral("CAIXA"),
                              QStringLiteral("CAIXAPLANESCRIT")};
    // The loop in Executar already leaves this value; setting it here ties the id that ends the
    // conversion to the step that completes it.
    FIdItemConversaoAtual = kPassoFinal;
    // Every copy is made before any table is dropped, all in one
    // transaction.
    emTransacao([&] {
        QStringList copiadas;
        for (const QString& t : tabelas) {
            // Databases may lack some of the tables; those are passed over and not counted as an
            // error.
            if (!c.TabelaCampoExiste(t)) continue;
            c.IncProgressoParcial(QStringLiteral("Renomeando tabela %1...").arg(t));
            // Only a table whose backup reported success enters the list, and only listed tables
            // are dropped. The backup of CAIXAPLANESCRIT is also one of the signs by which
            // Executar recognises a finished conversion.
            if (c.CriarBackupTabela(t)) copiadas << t;
        }
        for (const QString& t : copiadas) c.DeletarTabela(t);
        Msg(ntMsgInformacao, ItensConversao().value(12));
    });
}
