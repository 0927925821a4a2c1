/*
 * Closes the accounts of the configured groups at a base date with cash entries, or deletes those
 * entries again. ValidarDado confirms, checks the configuration and leaves date, office, group
 * filter, complement and user in fields; Executar relies on them and must come after it. Executar
 * takes the office's lock, has a second data module compute the balances, builds the entries in a
 * TnContas batch in memory and saves them together at the end. The cancellation finds the entries
 * by origin, date and office and sends them through the same kind of batch, marked for deletion.
 */
#include "nDovraDPZeramentoSaldo_U.h"
#include "nDovraDPGerarSaldoContaIndividual_U.h"
#include "transacoes/ContasCaixa.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRACFGZERAMENTO.h"
#include <QRegularExpression>
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDPZeramentoSaldo);
N_REGISTRAR_CLASSE(TnDovraDPCancelarZeramentoSaldo);

namespace {

// The mark by which jaZerado and the cancellation find the entries again; with another value,
// those already stored would no longer be recognised.
constexpr int kOrigemZeramento = 8;
const QString kConfirmar = QStringLiteral("Deseja continuar com o zeramento para esta Data Base?");
const QString kJaZerado =
    QStringLiteral("Não houve lançamentos para o zeramento. Verifique se o zeramento já foi realizado.");

// The office's cash entries are one number space: holding it until the
// run's commit, a run of another desktop (a zeroing, its cancellation, any
// batch of cash entries) waits, and what this run reads stays as read.
void travarCaixaEscritorio(int escrit)
{
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOCAIXA"), escrit);
}

bool jaZerado(int escrit, const QDate& data)
{
    // A single entry of this origin is enough, but at exactly this date: a zeroing at another date
    // does not count.
    return PegarTemRegistro(QStringLiteral("DOVRACAIXA"),
                            TnCondicao(QStringLiteral("ORIGEMLCTOCAIXA = ? and CODIGOESCRIT = ? and DATACAIXA = ?"),
                                       {kOrigemZeramento, escrit, data}));
}

QString substituir(QString texto, const QString& nome, const QString& classif)
{
    // The brackets are escaped because a bare [NOMCON] would be a character class matching single
    // letters. "Zer. [nomcon] ([CLACON])" with Vendas and 3.1.01 becomes "Zer. Vendas (3.1.01)"; a
    // text without the marks comes back unchanged.
    texto.replace(QRegularExpression(QStringLiteral("\\[NOMCON\\]"), QRegularExpression::CaseInsensitiveOption), nome);
    texto.replace(QRegularExpression(QStringLiteral("\\[CLACON\\]"), QRegularExpression::CaseInsensitiveOption), classif);
    return texto;
}

void edicaoEscritorio(TnDMPowerParam& dp)
{
    // The user picks the office in product 0 only; elsewhere the parameter keeps its settings.
    if (PegarProduto() == 0) {
        dp.Param(QStringLiteral("pCodigoEscrit")).Visible = true;
        dp.Param(QStringLiteral("pCodigoEscrit")).Required = true;
    }
}

} // namespace

TnDovraDPZeramentoSaldo::TnDovraDPZeramentoSaldo() = default;
TnDovraDPZeramentoSaldo::~TnDovraDPZeramentoSaldo()
{
    // The balance module is made by the first Executar that needs it, reused by later runs and
    // owned by this object until here.
    if (FDMGeraSaldo) DestruirDMDefinitivo(FDMGeraSaldo);
}

QString TnDovraDPZeramentoSaldo::MsgSemConfiguracao()
{
    return QStringLiteral("É necessário fazer a configuração do zeramento.\r\nAcesse: Configurações \\ Zeramento / Configuração");
}

void TnDovraDPZeramentoSaldo::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
}

QString TnDovraDPZeramentoSaldo::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscrit") : QString();
}

void TnDovraDPZeramentoSaldo::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // Stops the form as it opens when there is no configuration. ValidarDado and Executar look
    // again, because each reads the configuration afresh from the database.
    if (PegarValorCampo(campos::DOVRACFGZERAMENTO::Tabela, campos::DOVRACFGZERAMENTO::CODIGOZERAMENTO).isNull())
        throw EnException(MsgSemConfiguracao());
    edicaoEscritorio(*this);
}

void TnDovraDPZeramentoSaldo::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    if (nMessageDlg(kConfirmar, mtInformation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) throw EAbort();
    FDataBase = Param(QStringLiteral("pDataBase")).GetAsDate();
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    // The date is the key of the check below and of the balances, so an invalid one must not get
    // further.
    if (!FDataBase.isValid()) throw EnParam(QStringLiteral("pDataBase"), QStringLiteral("Data Base inválida."));
    // Asked early, without the lock, to spare the user a useless run; the binding check is in
    // Executar.
    if (jaZerado(FCodigoEscrit, FDataBase)) {
        Msg(ntMsgAviso, kJaZerado);
        throw EAbort();
    }
    // Null when there is no configuration and also when the counterpart account it names does not
    // exist, since the join then yields no row.
    const QVariant cfg = PegarValorCampo(
        QStringLiteral("DOVRACFGZERAMENTO CG join DOVRACONTA CO on CO.CODIGOCONTA = CG.CODIGOCONTACONPART"),
        QStringLiteral("CO.CLASSIFCONTA"));
    if (cfg.isNull()) throw EnException(MsgSemConfiguracao());
    const QVariantList grupos = PegarValorCampo(campos::DOVRACFGZERAMENTO::Tabela,
                                                QStringLiteral("ZERAGRUPO1, ZERAGRUPO2, ZERAGRUPO3, ZERAGRUPO4, ZERAGRUPO5, "
                                                               "ZERAGRUPO6, ZERAGRUPO7, ZERAGRUPO8, ZERAGRUPO9"))
                                    .toList();
    const QString classifConPart = cfg.toString();
    // Group g is at index g - 1 of the list. A group outside 1 to 9, or a value missing from the
    // list, counts as not marked.
    const auto marcado = [&](int g) { return g >= 1 && g <= 9 && grupos.value(g - 1).toString().trimmed() == QStringLiteral("1"); };
    // The group is the first digit of the classification: a counterpart "3.2.01" is refused when
    // ZERAGRUPO3 is "1". It would otherwise be zeroed itself while it receives the other side of
    // the entries.
    if (!classifConPart.isEmpty() && classifConPart.at(0).isDigit() && marcado(classifConPart.at(0).digitValue()))
        throw EnException(QStringLiteral("A conta de contrapartida não pode pertencer a um grupo que será zerado!"));
    QStringList filtro;
    // Groups 3 and 4 marked give "3;4", the account filter that Executar passes to the balance
    // module.
    for (int g = 1; g <= 9; ++g)
        if (marcado(g)) filtro << QString::number(g);
    FFiltroClassifGrupo = filtro.join(u';');
    if (FFiltroClassifGrupo.isEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Não há grupos configurados para o zeramento!"));
        throw EAbort();
    }
    FComplemento = Param(QStringLiteral("pComplemento")).GetAsString().trimmed();
    FCodUsuAtivo = nDMConexao().CodigoUsuario();
}

void TnDovraDPZeramentoSaldo::Executar()
{
    TnDMPowerParam::Executar();
    // Asked again in the run's transaction, under the office's lock: another
    // desktop may have zeroed the date since the parameters were checked.
    travarCaixaEscritorio(FCodigoEscrit);
    if (jaZerado(FCodigoEscrit, FDataBase)) {
        Msg(ntMsgAviso, kJaZerado);
        throw EAbort();
    }
    // The balances at the base date, the whole of each one.
    if (!FDMGeraSaldo)
        FDMGeraSaldo = dynamic_cast<TnDovraDPGerarSaldoContaIndividual*>(
            CriarDMNovo(QStringLiteral("TnDovraDPGerarSaldoContaIndividual")));
    // The cast leaves null when the object created is not of the expected type; the run then stops
    // before any entry is built.
    if (!FDMGeraSaldo) throw EnException(QStringLiteral("Rotina ainda não disponível."));
    FDMGeraSaldo->Param(QStringLiteral("pCODIGOESCRIT")).SetAsString(QString::number(FCodigoEscrit));
    FDMGeraSaldo->Param(QStringLiteral("pDataInicial")).SetAsDate(FDataBase);
    FDMGeraSaldo->Param(QStringLiteral("pDataFinal")).SetAsDate(FDataBase);
    FDMGeraSaldo->Param(QStringLiteral("pClassifConta")).SetAsString(FFiltroClassifGrupo);
    FDMGeraSaldo->Param(QStringLiteral("pGerarSaldoAnterior")).SetAsString(QStringLiteral("1"));
    FDMGeraSaldo->Param(QStringLiteral("pQuebra")).SetAsString(QStringLiteral("2"));
    // The parameters have to be set before these two calls, in this order; the resulting rows are
    // then read from the module's nClientDataSet.
    FDMGeraSaldo->ValidarDado();
    FDMGeraSaldo->Executar();
    TnClientDataSet* contas = FDMGeraSaldo->nClientDataSet;
    // The loop below follows this index, so the entries are numbered in order of account code.
    contas->SetIndexFieldNames(QStringLiteral("CodigoConta"));
    if (contas->IsEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Não houve lançamentos para o zeramento. "));
        return;
    }

    // The configuration with its accounts.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select CG.CODIGOCONTACONPART, CO.CLASSIFCONTA, CO.DESCRCONTA, CG.CODIGOHISTCONPART, CG.COMPLHISTCONPART, "
        "CG.CODIGOHISTCONREST, CG.COMPLHISTCONREST, CG.GERALCTOAUTO, CG.CODIGOCONTALUCRO, CG.CODIGOHISTCONLUCRO, "
        "CG.CODIGOCONTAPREJU, CG.CODIGOHISTCONPREJU from DOVRACFGZERAMENTO CG "
        "join DOVRACONTA CO on CO.CODIGOCONTA = CG.CODIGOCONTACONPART order by CG.CODIGOZERAMENTO"));
    // The first row, that of the lowest CODIGOZERAMENTO, is the one used; further rows are
    // ignored.
    if (!q.next()) throw EnException(MsgSemConfiguracao());
    const int contaConPart = q.value(0).toInt();
    const QString classifConPart = q.value(1).toString(), descrConPart = q.value(2).toString();
    const int histConPart = q.value(3).toInt();
    const QString complConPart = q.value(4).toString();
    const int histConRest = q.value(5).toInt();
    const QString complConRest = q.value(6).toString();
    // "0" alone turns the profit or loss entry off; an empty or null column counts as on.
    const bool geraAuto = q.value(7).toString().trimmed() != QStringLiteral("0");
    const int contaLucro = q.value(8).toInt(), histLucro = q.value(9).toInt();
    const int contaPreju = q.value(10).toInt(), histPreju = q.value(11).toInt();
    q.finish();

    TnContas lote;
    // One less than the next free code, because lancar increments before use: with 501 free,
    // codigo starts at 500 and the first entry gets 501. The numbers are handed out in memory from
    // here on, which holds only while the office's lock keeps other runs from taking them.
    int codigo = nDMSQLDataSet()
                     .PegarProximoCodigo(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOCAIXA"),
                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {FCodigoEscrit}))
                     .toInt() -
                 1;
    // Adds an entry to the batch; nothing reaches the database before SalvarNoDB. The callers pass
    // absolute values, so the direction lies in mov alone.
    const auto lancar = [&](int conta, int hist, const QString& historico, const Decimal& valor, int mov) {
        TnContaCaixa c;
        c.CodigoEscrit = FCodigoEscrit;
        c.CodigoCaixa = ++codigo;
        c.DataCaixa = FDataBase;
        c.CodigoConta = conta;
        c.TipoMovimento = mov;
        c.OrigemLctoCaixa = kOrigemZeramento;
        c.CodigoHistCtb = hist;
        c.Observacao = historico;
        c.ValorConta = valor;
        c.CodigoUsuario = FCodUsuAtivo;
        c.Estado = ecInserir;
        lote.AddConta(c);
    };
    // Built once, as it names the counterpart account and not the account being zeroed; the
    // closing entry uses it too.
    const QString complContrapartida = substituir(complConPart, descrConPart, classifConPart) + QStringLiteral("  ") + FComplemento;
    Decimal total;
    SetProgressoVisivel(true);
    ConfigurarProgressoParcial(contas->RecordCount(), QStringLiteral("Zeramento dos Saldos..."));
    for (contas->First(); !contas->Eof(); contas->Next()) {
        const Decimal saldo = contas->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::Saldo)->AsDecimal();
        // Rows of type "S" are left out, so the amounts they group are not zeroed a second time on
        // top of their analytic accounts.
        if (contas->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::TipoConta)->AsString() == QStringLiteral("S") || saldo.isZero()) continue;
        const int n = contas->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::NaturSaldo)->AsInteger();
        const QString classif = contas->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::ClassifConta)->AsString();
        const QString descr = contas->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::DescrConta)->AsString();
        IncProgressoParcial(QStringLiteral("Zerando Conta ") + classif + QStringLiteral(" - ") + descr);
        // The movement goes against the balance. With nature -1, a balance of 500 gives 1 and one
        // of -500 gives -1; with any other nature the signs are reversed, so 300 gives -1.
        const int mov = n == -1 ? (saldo.sign() < 0 ? -1 : 1) : (saldo.sign() < 0 ? 1 : -1);
        lancar(contas->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::CodigoConta)->AsInteger(), histConRest,
               substituir(complConRest, descr, classif) + QStringLiteral("  ") + FComplemento, saldo.abs(), mov);
        // Same value, opposite movement: each pair balances by itself.
        lancar(contaConPart, histConPart, complContrapartida, saldo.abs(), -mov);
        // The 500 of nature -1 and the 300 of nature 1 give 500 - 300 = 200, while the counterpart
        // has received -500 + 300 = -200.
        total += saldo.abs() * Decimal(mov);   // value x (- counterpart movement)
    }
    if (lote.Count() == 0) {
        // Every account already at zero: no closing entry of 0,00 either.
        SetProgressoVisivel(false);
        Msg(ntMsgAviso, QStringLiteral("Não houve lançamentos para o zeramento. "));
        return;
    }
    IncProgressoParcial(QStringLiteral("Gerando Lançamento Lucro/Prejuízo"));
    // Brings the counterpart back to zero: the total of 200 is entered with 1 against the -200
    // gathered there. When the balances cancel out, the total is zero and the entry is still made,
    // with value 0 and movement 1.
    lancar(contaConPart, histConPart, complContrapartida, total.abs(), total.sign() < 0 ? -1 : 1);
    if (geraAuto) {
        // Takes the opposite movement of the closing entry, so these two also balance. A negative
        // total goes to the loss account with 1; a positive or zero one goes to the profit account
        // with -1.
        if (total.sign() < 0) lancar(contaPreju, histPreju, FComplemento, total.abs(), 1);
        else lancar(contaLucro, histLucro, FComplemento, total.abs(), -1);
    }
    IncProgressoParcial(QStringLiteral("Salvando Lançamentos de Zeramento no Banco de Dados"));
    lote.SalvarNoDB();
    SetProgressoVisivel(false);
    // Two zeroed accounts with the automatic result make 2 x 2 + 1 + 1 = 6 entries.
    Msg(ntMsgConfirmacao,
        QStringLiteral("Zeramento com sucesso! Foram criados %1 lançamentos automáticos.").arg(lote.Count()));
}

// ---------------------------------------------------------------- cancellation

QString TnDovraDPCancelarZeramentoSaldo::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscrit") : QString();
}

void TnDovraDPCancelarZeramentoSaldo::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    edicaoEscritorio(*this);
}

void TnDovraDPCancelarZeramentoSaldo::Executar()
{
    TnDMPowerParam::Executar();
    // Read here because this class has no ValidarDado of its own to keep them in fields.
    const int escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const QDate data = Param(QStringLiteral("pDataBase")).GetAsDate();
    // The entries are read under the office's lock: a cancellation of
    // another desktop at the same time finds them gone, not half gone.
    travarCaixaEscritorio(escrit);
    // Through the batch, so the daily balances follow.
    TnContas lote;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOCAIXA, CODIGOCONTA from DOVRACAIXA where ORIGEMLCTOCAIXA = ? and DATACAIXA = ? "
                       "and CODIGOESCRIT = ? order by CODIGOCAIXA"),
        {kOrigemZeramento, data, escrit});
    while (q.next()) {
        // The key, the account and the delete state are all that is filled in; value and movement
        // stay at their defaults.
        TnContaCaixa c;
        c.CodigoEscrit = escrit;
        c.CodigoCaixa = q.value(0).toInt();
        c.CodigoConta = q.value(1).toInt();
        c.Estado = ecExcluir;
        lote.AddConta(c);
    }
    // Releases the cursor before the batch runs its own statements.
    q.finish();
    if (lote.Count() <= 0) {
        Msg(ntMsgAviso, QStringLiteral("Não foram encontrados lançamentos de zeramento nesta data."));
        return;
    }
    lote.SalvarNoDB();
    Msg(ntMsgConfirmacao, QStringLiteral("Foram cancelados %1 lançamentos de zeramento.").arg(lote.Count()));
}
