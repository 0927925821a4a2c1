/*
 * Fills an in-memory grid with the whole chart of accounts and stores the opening balances typed
 * into it as cash entries. Executar works out the office and day, then loads the accounts with any
 * opening entry already stored, keeping a copy of those entries in m_lidos. The dataset events
 * mark each edited row as insert, change or delete in TipoAlter. actGravarExecute collects the
 * marked rows, checks them against m_lidos and the database, and writes them in one transaction.
 * m_carregando must be true whenever the code itself fills or updates rows, because the events
 * treat everything else as a user's edit.
 */
#include "nDovraDPImplantarSaldo_U.h"
#include "data/nLinhaLida.h"
#include "contas/nDovraDMDovraCfgFinanceiro_U.h"
#include "transacoes/ContasCaixa.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"
#include "campos/DOVRACFGFINANCEIRO.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

N_REGISTRAR_CLASSE(TnDovraDPImplantarSaldo);

namespace {

// Separates the opening entries from the other rows of DOVRACAIXA: the load and the check before
// saving filter by it and inserts write it, so the three must agree.
constexpr int kOrigemImplantacao = 9;
// States of a row, kept in TipoAlter. The value goes unchanged into TnContaCaixa's Estado when
// saving, and the grid highlights rows above 0, so the numbers cannot be rearranged freely.
enum { kNenhuma = 0, kInserir = 1, kAlterar = 2, kExcluir = 3 };

// Field names of the grid, spelt exactly as the header lists them, "DesrMoeda" and "SaldoIncial"
// included; code that looks a field up by name depends on that spelling.
const QString fCodigo = QStringLiteral("Codigo"), fTipo = QStringLiteral("Tipo"), fClassif = QStringLiteral("Classificacao"),
              fDescricao = QStringLiteral("Descricao"), fMoeda = QStringLiteral("CodigoMoeda"),
              fNomeMoeda = QStringLiteral("DesrMoeda"), fSaldo = QStringLiteral("SaldoIncial"),
              fMov = QStringLiteral("TipoMovimento"), fAlter = QStringLiteral("TipoAlter"), fBanco = QStringLiteral("DadoBanco"),
              fCaixa = QStringLiteral("CodigoCaixa");

} // namespace

TnDovraDPImplantarSaldo::TnDovraDPImplantarSaldo() = default;
// Defined here because the header only forward-declares TnClientDataSet, and the unique_ptr needs
// the complete type to delete it.
TnDovraDPImplantarSaldo::~TnDovraDPImplantarSaldo() = default;

QString TnDovraDPImplantarSaldo::MsgSemConfiguracao()
{
    // The entry's caption follows the program's edition.
    return QStringLiteral("É necessário fazer a configuração da empresa.\r\nAcesse: Configurações / %1")
        .arg(TnDovraDMDovraCfgFinanceiro::CaptionMenu());
}

QString TnDovraDPImplantarSaldo::MsgNaturezaZero()
{
    return QStringLiteral("Informe a natureza (Débito ou Crédito) do saldo inicial da conta %1.");
}
QString TnDovraDPImplantarSaldo::MsgSaldosGravados() { return QStringLiteral("%1 saldo(s) de implantação gravado(s)."); }
QString TnDovraDPImplantarSaldo::MsgNenhumSaldoAlterado() { return QStringLiteral("Nenhum saldo alterado a gravar."); }
// QString's arg fills the lowest-numbered marker first, so the caller must pass the office before
// the date.
QString TnDovraDPImplantarSaldo::MsgOutraListagem()
{
    return QStringLiteral("Os saldos da grade são do escritório %1 em %2: consulte novamente antes de gravar.");
}
QString TnDovraDPImplantarSaldo::MsgSaldoDeOutroUsuario()
{
    return nMsgRegistroAlterado(QStringLiteral("Saldo de implantação da conta %1"));
}

void TnDovraDPImplantarSaldo::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    m_cds = std::make_unique<TnClientDataSet>();
    nCdsConta = m_cds.get();
    nCdsConta->Name = QStringLiteral("nCdsConta");
    const auto campo = [this](const QString& nome, TnFieldType tipo, int tamanho, const QString& rotulo, bool visivel) {
        TnField* f = nCdsConta->AddField(nome, tipo, tamanho);
        f->DisplayLabel = rotulo;
        f->Visible = visivel;
        return f;
    };
    campo(fCodigo, TnFieldType::Integer, 0, QStringLiteral("Conta"), true);
    campo(fTipo, TnFieldType::String, 2, QStringLiteral("S/A"), true);
    campo(fClassif, TnFieldType::String, 100, QString(), false);
    campo(fDescricao, TnFieldType::String, 200, QStringLiteral("Classificação / Descrição"), true);
    campo(fMoeda, TnFieldType::Integer, 0, QString(), false);
    campo(fNomeMoeda, TnFieldType::String, 40, QStringLiteral("Moeda"), true);
    TnField* saldo = nCdsConta->AddField(fSaldo, TnFieldType::Decimal, 2, 18);
    saldo->DisplayLabel = QStringLiteral("Saldo Inicial");
    // Shown by name, as the column's pick list gives them.
    campo(fMov, TnFieldType::Smallint, 0, QStringLiteral("Natureza Saldo"), true)->Definicao.NomesValores =
        QStringList{QStringLiteral("Débito=1"), QStringLiteral("Crédito=-1")};
    campo(fAlter, TnFieldType::Smallint, 0, QString(), false);
    campo(fBanco, TnFieldType::Smallint, 0, QString(), false);
    campo(fCaixa, TnFieldType::Integer, 0, QString(), false);
    // Saving goes by the TipoAlter mark of each row, so the dataset need not log its own changes.
    nCdsConta->LogChanges = false;
    nCdsConta->CreateDataSet();

    // The rows mirror the chart, so a row may be added only while Executar loads them.
    nCdsConta->BeforeInsert = [this](TnClientDataSet&) {
        if (!m_carregando) throw EnException(QStringLiteral("Não é permitido inserir registros."));
    };
    // Refuses deletion at any time, loading included; a reload closes and recreates the dataset
    // instead. A user removes a balance by clearing it or setting it to zero, which marks the row
    // kExcluir.
    nCdsConta->BeforeDelete = [](TnClientDataSet&) { throw EAbort(); };
    nCdsConta->BeforeEdit = [this](TnClientDataSet& ds) {
        if (!m_carregando && ds.FieldByName(fTipo)->AsString() == QStringLiteral("S"))
            throw EnException(QStringLiteral("Não é permitido inserir saldo inicial em contas sintéticas!"));
    };
    // Decides what a save will do with the row. With no stored entry, a balance of 100.00 and
    // nature 1 gives kInserir; with a stored entry, zero gives kExcluir and another balance gives
    // kAlterar, even if the value is the same as before. Typing a balance and zeroing it again
    // before saving returns an unstored row to kNenhuma. Posts made by the load or the save return
    // early and keep the mark they set.
    nCdsConta->BeforePost = [this](TnClientDataSet& ds) {
        if (m_carregando) return;
        const Decimal saldo = ds.FieldByName(fSaldo)->AsDecimal();
        const bool temMov = !ds.FieldByName(fMov)->IsNull();
        const bool gravado = ds.FieldByName(fBanco)->AsInteger() == 1;
        // A balance without a debit or credit nature cannot be posted.
        if (temMov && ds.FieldByName(fMov)->AsInteger() == 0 && !saldo.isZero())
            throw EnField(fMov, MsgNaturezaZero().arg(ds.FieldByName(fCodigo)->AsInteger()));
        int alter = kNenhuma;
        if (!gravado && temMov && !saldo.isZero()) alter = kInserir;
        else if (gravado && saldo.isZero()) alter = kExcluir;
        else if (gravado) alter = kAlterar;
        ds.FieldByName(fAlter)->SetValue(alter);
        m_temAlteracao = alter != kNenhuma;
    };
}

QString TnDovraDPImplantarSaldo::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscrit") : QString();
}

// Prepares the parameters and the grid, then loads at once. Executar comes last because it reads
// the office parameter filled in here. Without a form the grid is not built but the data is still
// loaded.
void TnDovraDPImplantarSaldo::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (PegarProduto() == 0) {
        Param(QStringLiteral("pCodigoEscrit")).Visible = true;
        Param(QStringLiteral("pCodigoEscrit")).Required = true;
    }
    Param(QStringLiteral("pDataInicioUtilDovra")).Enabled = false;
    // The office is the selected one unless the caller named it.
    if (TnParamItem& escrit = Param(QStringLiteral("pCodigoEscrit")); escrit.IsNull()) {
        const TnParamSelecao* s = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
        if (s && !s->IsNull()) escrit.SetAsInteger(s->AsInteger());
    }
    if (form) {
        TnOpcoesGrade opcoes;
        opcoes.SomenteAlterar = true;
        opcoes.Destacar = [this](int linha) {
            return nCdsConta->ValorNaLinha(linha, nCdsConta->FieldByName(fAlter)->Index()).toInt() > 0;
        };
        form->CriarGrade(nCdsConta, Caption, {}, opcoes);
        // Runs after CriarGrade because the hook adds the grid's keys and row colours.
        nExecutarGancho(GanchoFormImplantarSaldo, *this, form);
    }
    Executar();
}

// The opening balance belongs to the day before the first day of use, so a first day that opens a
// month gives the last day of the previous month. An office with no configuration row, or with no
// valid date in it, raises the configuration message instead of giving a date.
QDate TnDovraDPImplantarSaldo::dataImplantacao(int escrit)
{
    const QVariant d = PegarValorCampo(campos::DOVRACFGFINANCEIRO::Tabela, campos::DOVRACFGFINANCEIRO::DATAINICIOUTILDOVRA,
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}));
    if (d.isNull() || !d.toDate().isValid()) throw EnException(MsgSemConfiguracao());
    return d.toDate().addDays(-1);
}

void TnDovraDPImplantarSaldo::calcularDataImplantacao()
{
    const int escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    // Computed before any member changes: if it throws, FCodigoEscrit and FDataImplantacao still
    // describe the rows in the grid, which actGravarExecute relies on.
    const QDate data = dataImplantacao(escrit);
    FCodigoEscrit = escrit;
    FDataImplantacao = data;
    Param(QStringLiteral("pDataInicioUtilDovra")).SetAsDate(FDataImplantacao);
}

// Takes the default nature from the first digit of the classification: "3.1.02" reads position 2
// of m_naturezas, which is NATURGRUPO3. A leading 0, or a list left empty because DOVRACFGCONTA
// has no row, gives 0, meaning no default. An empty classification or one that starts with another
// character throws.
int TnDovraDPImplantarSaldo::naturezaDoGrupo(const QString& classif) const
{
    const QChar c = classif.isEmpty() ? QChar() : classif.at(0);
    if (!c.isDigit()) throw EnException(QStringLiteral("'%1' não é um número inteiro válido.").arg(classif.left(1)));
    const int n = c.digitValue();
    return n >= 1 && n <= 9 ? m_naturezas.value(n - 1) : 0;
}

void TnDovraDPImplantarSaldo::Executar()
{
    TnDMPowerParam::Executar();
    // Done before the grid is closed, so an office without configuration raises its message and
    // leaves the rows already shown in place.
    calcularDataImplantacao();
    m_carregando = true;
    nCdsConta->DisableControls();
    nCdsConta->Close();
    nCdsConta->CreateDataSet();
    try {
        auto& con = nDMConexao();
        m_naturezas.clear();
        {
            QSqlQuery q = con.Executar(QStringLiteral(
                "select NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, NATURGRUPO5, NATURGRUPO6, NATURGRUPO7, "
                "NATURGRUPO8, NATURGRUPO9 from DOVRACFGCONTA"));
            if (q.next())
                for (int g = 0; g < 9; ++g) m_naturezas << q.value(g).toInt();
        }
        // Filled by reference, so the entries used to build the rows are the same ones
        // verificarLido later compares with. Accounts are the keys: if one has several opening
        // entries, the last one read is kept.
        QHash<int, TGravado>& gravados = m_lidos;
        gravados.clear();
        {
            QSqlQuery q = con.Executar(QStringLiteral("select CODIGOCAIXA, CODIGOCONTA, VALORCAIXA, TIPOMOVCAIXA from DOVRACAIXA "
                                                      "where CODIGOESCRIT = ? and DATACAIXA = ? and ORIGEMLCTOCAIXA = ? "
                                                      "order by CODIGOCONTA"),
                                       {FCodigoEscrit, FDataImplantacao, kOrigemImplantacao});
            while (q.next())
                gravados.insert(q.value(1).toInt(), {q.value(0).toInt(), Decimal::fromVariant(q.value(2), 2), q.value(3).toInt()});
        }
        // The join brings a currency only for accounts whose MODALIDADECONTA equals the parameter.
        // The others get a null currency, which exempts them from the quotation check when saving.
        QSqlQuery q = con.Executar(
            QStringLiteral("select CA.CODIGOCONTA, CA.CLASSIFCONTA, CA.DESCRCONTA, case when CA.TIPOCONTA = 1 then 'S' else '' end, "
                           "MO.CODIGOMOEDA, MO.NOMEMOEDA from DOVRACONTA CA left join DOVRAMOEDA MO "
                           "on MO.CODIGOMOEDA = CA.CODIGOMOEDA and CA.MODALIDADECONTA = ? order by CA.CLASSIFCONTA, CA.CODIGOCONTA"),
            {5});
        while (q.next()) {
            const int conta = q.value(0).toInt();
            const QString classif = q.value(1).toString();
            // Trimmed because a database may pad the CASE result with blanks, while the later
            // tests compare with exactly "S".
            const QString tipo = q.value(3).toString().trimmed();
            nCdsConta->Append();
            nCdsConta->FieldByName(fCodigo)->SetValue(conta);
            nCdsConta->FieldByName(fTipo)->SetValue(tipo);
            nCdsConta->FieldByName(fClassif)->SetValue(classif);
            nCdsConta->FieldByName(fAlter)->SetValue(kNenhuma);
            nCdsConta->FieldByName(fDescricao)->SetValue(classif + QStringLiteral("     ") + q.value(2).toString());
            if (!q.value(4).isNull()) {
                nCdsConta->FieldByName(fMoeda)->SetValue(q.value(4).toInt());
                nCdsConta->FieldByName(fNomeMoeda)->SetValue(q.value(5).toString());
            }
            if (gravados.contains(conta)) {
                const TGravado& g = gravados[conta];
                nCdsConta->FieldByName(fBanco)->SetValue(1);
                nCdsConta->FieldByName(fSaldo)->SetAsDecimal(g.valor);
                nCdsConta->FieldByName(fMov)->SetValue(g.mov);
                nCdsConta->FieldByName(fCaixa)->SetValue(g.caixa);
            } else {
                nCdsConta->FieldByName(fBanco)->SetValue(0);
                // An analytic account without an entry starts with its group's nature, so the user
                // normally types only the balance. A classification that does not start with a
                // digit throws here and stops the whole load. Synthetic rows skip this and keep no
                // nature.
                if (tipo != QStringLiteral("S")) {
                    const int n = naturezaDoGrupo(classif);
                    if (n != 0) nCdsConta->FieldByName(fMov)->SetValue(n);
                }
            }
            nCdsConta->Post();
        }
    } catch (...) {
        // Controls and flag are restored before rethrowing; with m_carregando left true, users
        // could insert rows and edit synthetic ones, and their edits would not be marked.
        nCdsConta->First();
        nCdsConta->EnableControls();
        m_carregando = false;
        throw;
    }
    nCdsConta->First();
    nCdsConta->EnableControls();
    m_carregando = false;
    m_temAlteracao = false;
}

// The reload is what discards changes already posted to rows, since Executar rebuilds them from
// the database with TipoAlter at kNenhuma. Cancel only drops an edit still open.
void TnDovraDPImplantarSaldo::actCancelarExecute()
{
    if (nCdsConta->Active() && m_temAlteracao) nCdsConta->Cancel();
    Executar();
}

// Reads the given row rather than the current one, so it can be asked about any row; an index
// outside the grid gives false.
bool TnDovraDPImplantarSaldo::LinhaSintetica(int linha) const
{
    if (linha < 0 || linha >= nCdsConta->RecordCount()) return false;
    return nCdsConta->ValorNaLinha(linha, nCdsConta->FieldByName(fTipo)->Index()).toString() == QStringLiteral("S");
}

bool TnDovraDPImplantarSaldo::nDBGridKeyPress(QChar tecla, const QString& campo)
{
    if (nCdsConta->IsEmpty()) return false;
    const bool comSaldo = !nCdsConta->FieldByName(fSaldo)->IsNull();
    // Works from any column, but only when there is a balance to remove. A refused confirmation
    // still returns true, so the key counts as handled.
    if (tecla == u'.' && comSaldo) {
        if (!nConfirmar(QStringLiteral("Deseja remover o saldo inicial?"))) return true;
        nCdsConta->Edit();
        nCdsConta->FieldByName(fSaldo)->Clear();
        // Puts back the nature the load would give an account without an entry. The Post then runs
        // BeforePost, which marks a stored row for deletion and an unstored one as unchanged.
        const int n = naturezaDoGrupo(nCdsConta->FieldByName(fClassif)->AsString());
        if (n != 0) nCdsConta->FieldByName(fMov)->SetValue(n);
        else nCdsConta->FieldByName(fMov)->Clear();
        nCdsConta->Post();
        return true;
    }
    if (campo.compare(fMov, Qt::CaseInsensitive) != 0) return false;
    // The natures as the column's pick list gives them: "Débito=1",
    // "Crédito=-1".
    int valor;
    if (tecla == u'D' || tecla == u'd') valor = 1;
    else if (tecla == u'R' || tecla == u'r') valor = -1;
    else if (tecla == QChar(8)) valor = 0;
    else return false;
    // The dataset events still apply: Edit throws on a synthetic account, and Post throws when
    // Backspace sets 0 on a row whose balance is not zero.
    nCdsConta->Edit();
    nCdsConta->FieldByName(fMov)->SetValue(valor);
    nCdsConta->Post();
    return true;
}

void TnDovraDPImplantarSaldo::verificarLido(int conta, bool inserir) const
{
    // The account's opening entry as stored now, against the one the grid
    // read (none for an insert).
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOCAIXA, VALORCAIXA, TIPOMOVCAIXA from DOVRACAIXA "
                                                       "where CODIGOESCRIT = ? and DATACAIXA = ? and ORIGEMLCTOCAIXA = ? "
                                                       "and CODIGOCONTA = ? order by CODIGOCAIXA"),
                                        {FCodigoEscrit, FDataImplantacao, kOrigemImplantacao, conta});
    QList<TGravado> agora;
    while (q.next()) agora << TGravado{q.value(0).toInt(), Decimal::fromVariant(q.value(1), 2), q.value(2).toInt()};
    q.finish();
    // An insert needs the account to have no opening entry at all. A change or deletion needs one
    // stored entry equal to the copy in code, value and nature: if the grid read 100.00 debit and
    // 150.00 is stored now, the save stops. Both sides are read with the same two-decimal
    // conversion, so equal amounts compare equal.
    const auto lido = m_lidos.constFind(conta);
    const bool igual = inserir ? agora.isEmpty()
                               : lido != m_lidos.cend() && std::any_of(agora.cbegin(), agora.cend(), [&](const TGravado& g) {
                                     return g.caixa == lido->caixa && g.valor == lido->valor && g.mov == lido->mov;
                                 });
    if (!igual) throw EnRegistroAlterado(MsgSaldoDeOutroUsuario().arg(conta));
}

void TnDovraDPImplantarSaldo::actGravarExecute()
{
    // The grid is saved into the office and on the day it was read for: an
    // office changed on the panel since, or a first day changed since, is
    // refused (the grid read again shows that office's balances).
    {
        const int escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
        if (escrit != FCodigoEscrit || dataImplantacao(escrit) != FDataImplantacao)
            throw EnException(MsgOutraListagem().arg(FCodigoEscrit).arg(FormatarData(FDataImplantacao)));
    }
    LimparMsgLista();
    // Must come before m_carregando is set, so that an edit posted here still passes through
    // BeforePost and gets its mark.
    nCdsConta->CheckBrowseMode();
    m_carregando = true;
    nCdsConta->DisableControls();
    QStringList errosConta, errosMoeda;
    TnContas lote;
    struct TLinha { int linha; int alter; int caixa; int conta; Decimal valor; int mov; };
    QList<TLinha> feitas;
    try {
        // The office's cash entries are held from the first check to the
        // commit: the entries read below stay as read, and the codes taken
        // are this save's.
        TnTransacaoScope transacao;
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOCAIXA"), FCodigoEscrit);
        QSet<int> cotadas;
        bool leuCotadas = false;
        int caixa = 0;
        const int usuario = nDMConexao().CodigoUsuario();
        int linha = 0;
        // linha counts every row, skipped ones included, because the increment also runs on
        // continue; it is the row's position in the grid, used again after the commit.
        for (nCdsConta->First(); !nCdsConta->Eof(); nCdsConta->Next(), ++linha) {
            const int alter = nCdsConta->FieldByName(fAlter)->AsInteger();
            if (alter <= kNenhuma || nCdsConta->FieldByName(fTipo)->AsString() == QStringLiteral("S")) continue;
            const int moeda = nCdsConta->FieldByName(fMoeda)->AsInteger();
            if (moeda != 0) {
                // The quotations of the day are read once, and only if a marked row has a
                // currency.
                if (!leuCotadas) {
                    QSqlQuery q = nDMConexao().Executar(
                        QStringLiteral("select CODIGOMOEDA from DOVRACOTACAO where DATACOTACAO = ? order by CODIGOMOEDA"),
                        {FDataImplantacao});
                    while (q.next()) cotadas.insert(q.value(0).toInt());
                    leuCotadas = true;
                }
                // A row without a quotation is left out and keeps its mark, while the other rows
                // are still saved. This differs from a failed verificarLido, which throws and ends
                // the whole save.
                if (!cotadas.contains(moeda)) {
                    errosConta << nCdsConta->FieldByName(fCodigo)->AsString();
                    errosMoeda << QStringLiteral("%1 - %2").arg(moeda).arg(nCdsConta->FieldByName(fNomeMoeda)->AsString());
                    continue;
                }
            }
            TnContaCaixa c;
            c.CodigoEscrit = FCodigoEscrit;
            c.CodigoConta = nCdsConta->FieldByName(fCodigo)->AsInteger();
            verificarLido(c.CodigoConta, alter == kInserir);
            c.DataCaixa = FDataImplantacao;
            c.TipoMovimento = nCdsConta->FieldByName(fMov)->AsInteger();
            c.ValorConta = nCdsConta->FieldByName(fSaldo)->AsDecimal();
            c.Estado = alter;
            if (alter == kInserir) {
                // Only the first insert asks for a code; the next ones count on from it, because
                // the earlier entries are still in the batch and not in the table. If the first
                // code is 120, three inserts get 120, 121 and 122. The numbering lock taken above
                // keeps other saves from using them.
                caixa = caixa == 0 ? nDMSQLDataSet()
                                         .PegarProximoCodigo(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOCAIXA"),
                                                             TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {FCodigoEscrit}))
                                         .toInt()
                                   : caixa + 1;
                c.CodigoCaixa = caixa;
                c.OrigemLctoCaixa = kOrigemImplantacao;
                c.CodigoHistCtb = 0;
                c.Observacao = QStringLiteral("Implantação de Saldo");
                c.Conciliado = true;
                c.CodigoUsuario = usuario;
            } else {
                // The code read with the grid, which verificarLido has just confirmed is still
                // stored.
                c.CodigoCaixa = nCdsConta->FieldByName(fCaixa)->AsInteger();
            }
            lote.AddConta(c);
            feitas << TLinha{linha, alter, c.CodigoCaixa, c.CodigoConta, c.ValorConta, c.TipoMovimento};
        }
        if (lote.Count() > 0) lote.SalvarNoDB();
        transacao.Commit();
        // Brings the copies in line with what was just stored; otherwise the next save of the same
        // account would be refused as changed by someone else. This waits for the commit, so a
        // failure before it leaves copies and marks as they were and the save can be tried again.
        for (const TLinha& f : feitas) {
            if (f.alter == kExcluir) m_lidos.remove(f.conta);
            else m_lidos.insert(f.conta, {f.caixa, f.valor, f.mov});
        }
        // The rows now stand for what is stored.
        int atual = 0;
        nCdsConta->First();
        // feitas is in grid order, so one pass forward is enough: for rows 4 and 9 it moves four
        // rows, then five more.
        for (const TLinha& f : feitas) {
            while (atual < f.linha) {
                nCdsConta->Next();
                ++atual;
            }
            nCdsConta->Edit();
            // A deleted entry leaves its row as one never stored, so a balance typed there later
            // becomes an insert; an inserted one gets its code, so later edits become changes or
            // deletions.
            nCdsConta->FieldByName(fBanco)->SetValue(f.alter == kExcluir ? 0 : 1);
            if (f.alter == kInserir) nCdsConta->FieldByName(fCaixa)->SetValue(f.caixa);
            if (f.alter == kExcluir) nCdsConta->FieldByName(fCaixa)->Clear();
            nCdsConta->FieldByName(fAlter)->SetValue(kNenhuma);
            nCdsConta->Post();
        }
    } catch (...) {
        nCdsConta->First();
        nCdsConta->EnableControls();
        m_carregando = false;
        throw;
    }
    nCdsConta->First();
    nCdsConta->EnableControls();
    m_carregando = false;
    m_temAlteracao = false;
    // The count includes deletions. With three marked rows, one of them lacking a quotation, the
    // user sees 2 saved and then the warning; if every marked row lacks one, only the warning
    // appears.
    if (feitas.size() > 0) Msg(ntMsgConfirmacao, MsgSaldosGravados().arg(feitas.size()));
    else if (errosConta.isEmpty()) Msg(ntMsgInformacao, MsgNenhumSaldoAlterado());
    if (!errosConta.isEmpty() && !errosMoeda.isEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Erro nos lançamentos das contas: ") + errosConta.join(QStringLiteral("; ")) +
                            QStringLiteral("\r\nNão há cotações na data ") + FormatarData(FDataImplantacao) +
                            QStringLiteral(" para as moedas: ") + errosMoeda.join(QStringLiteral("; ")) +
                            QStringLiteral("\r\nFavor cadastrar, acesse o menu: Cadastros \\ Tabelas / Corações da Moedas"));
        // The rows left out still carry their marks, so a change is still pending and they can be
        // saved once the quotations exist.
        m_temAlteracao = true;
    }
}
