/*
 * Lists the receivables due in a period that still have an open balance and stores a receipt for
 * each row left marked, for the balance that was listed. Executar fills an in-memory list from the
 * database, the marking actions and keys change that list alone, and GravarRecebimentos turns the
 * marked rows into records of the receipts data module inside one transaction. The list is the
 * state they share: a save takes office, document, amount and receipt date from it, not from the
 * panel. It has to be filled before a save, and a save that reaches its end fills it again.
 */
#include "TarvoDPRecebimentoColet_U.h"
#include "TarvoGradeMarcacao_U.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nProjeto.h"
#include <QSqlQuery>

// Fields of the list of receivables (declared in the form resource).
namespace campos::TarvoDPRecebimentoColet {
const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
const QString NumeroDcto = QStringLiteral("NumeroDcto");
const QString CodigoCliente = QStringLiteral("CodigoCliente");
const QString RazaoSocial = QStringLiteral("RazaoSocial");
const QString Valor = QStringLiteral("Valor");
const QString DataVcto = QStringLiteral("DataVcto");
} // namespace campos::TarvoDPRecebimentoColet

N_REGISTRAR_CLASSE(TTarvoDPRecebimentoColet);

namespace {
// The mark is kept twice: Baixar holds 1 or 0 and is what the code tests, BaixarTxt holds the
// matching "Sim" or "Não".
const QString kBaixar = QStringLiteral("Baixar");
const QString kBaixarTxt = QStringLiteral("BaixarTxt");
const QString kContaRecebida = QStringLiteral("TTarvoDMContaRecebida");
const QString kSufixoColetivo = QStringLiteral("RecebimentoColetivo");

// The open balance of a receivable: its value less what was received and
// discounted.
Decimal saldoEmAberto(int escrit, const QString& dcto)
{
    // The inner coalesce counts a receipt without a discount as discount 0; the outer one turns
    // the null sum of a receivable with no receipts into 0. A value of 100.00 with one receipt of
    // 30.00 and a discount of 5.00 leaves 65.00.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select cr.VALORCR, coalesce((select sum(cb.VALORRCTOCR + coalesce(cb.DESCONTORCTOCR, 0)) "
                       "from CONTARECEBIDA cb where cb.CODIGOESCRIT = cr.CODIGOESCRIT and cb.NUMERODCTOCR = cr.NUMERODCTOCR), 0) "
                       "from CONTARECEBER cr where cr.CODIGOESCRIT = ? and cr.NUMERODCTOCR = ?"),
        {escrit, dcto});
    // A receivable that is not found gives a default Decimal, so GravarRecebimentos tests that the
    // record exists before it asks for the balance.
    if (!q.next()) return Decimal();
    return Decimal::fromVariant(q.value(0), 2, QStringLiteral("VALORCR")) -
           Decimal::fromVariant(q.value(1), 2, QStringLiteral("VALORRCTOCR"));
}
} // namespace

void TTarvoDPRecebimentoColet::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_lista = std::make_unique<TnClientDataSet>();
    m_lista->Name = QStringLiteral("nClientDataSet");
    // The fields come from the form resource and have to exist before CreateDataSet builds the
    // empty list from them.
    nCriarCampos(*m_lista, Recurso().Fields, Recurso().Arquivo);
    m_lista->LogChanges = false;
    m_lista->CreateDataSet();
    SetActionGravar(true);
}

void TTarvoDPRecebimentoColet::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    const bool controla = nRecursoBiblioteca(QStringLiteral("TarvoPkPer"));
    // The definition is taken by value: the rights flag is set on this copy and the resource keeps
    // its own.
    for (TnMenuDef def : Recurso().Menus) {
        def.ControlaDireito = controla ? 1 : 0;
        nCriarActionMenu(lista, def, ClassName(), handler, modulos, PegarVerificaSelecao());
    }
}

void TTarvoDPRecebimentoColet::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (!form) return;
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Recebimentos");
    TnClientDataSet* ds = m_lista.get();
    // The index is looked up once here, so that painting a row needs no search by field name.
    const int ix = ds->FieldByName(kBaixar)->Index();
    // Green: a row whose mark the user changed (every row is listed "Sim").
    opcoes.Destacar = [ds, ix](int linha) {
        const QVariant v = ds->ValorNaLinha(linha, ix);
        // A row without a value is not highlighted; a mark of 0 is.
        return v.isValid() && v.toInt() != 1;
    };
    form->CriarGrade(ds, QString(), nullptr, opcoes);
    TnGradeMarcacao g;
    g.DataSet = ds;
    g.NomeBotao = QStringLiteral("MarcarTodas");
    g.CaptionBotao = QStringLiteral("Alterar baixa");
    g.Popup = {{QStringLiteral("Marcar todas para Sim"), [this] { actMarcarTodasSimExecuteClick(); }},
               {QStringLiteral("Marcar todas para Não"), [this] { actMarcarTodasNaoExecuteClick(); }}};
    g.Tecla = [this](QChar c) { return TeclaGrade(c); };
    g.Cancelar = [this] { actCancelarExecute(); };
    // Comes after CriarGrade because the hook searches the form for the grid and installs its key
    // filter there; without a grid the keys S, N and Enter would do nothing.
    nExecutarGancho(GanchoGradeMarcacao, form, g);
}

TnClientDataSet* TTarvoDPRecebimentoColet::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_lista.get() : nullptr;
}

void TTarvoDPRecebimentoColet::Executar()
{
    TnDMPowerParam::Executar();
    const QDate inicial = Param(QStringLiteral("pDataInicialVcto")).GetAsDate();
    const QDate final_ = Param(QStringLiteral("pDataFinalVcto")).GetAsDate();
    const QDate recebimento = Param(QStringLiteral("pRecebimento")).GetAsDate();
    // An empty or unreadable choice becomes 1, the order by due date. A number other than 1, 2 or
    // 3 adds no order clause, and the rows come as the database returns them.
    const int ordem = VarToIntDef(Param(QStringLiteral("pOrdenar")).GetAsString().trimmed(), 1);
    const TnCondicao escritorios =
        FilterInterval(QStringLiteral("cr.CODIGOESCRIT"), Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed(), true);
    // The open balance: the value less what was received and discounted.
    QString sql = QStringLiteral(
        "select cr.CODIGOESCRIT, cr.NUMERODCTOCR, cr.DATAVCTOCR, cr.CODIGOCLIENTE, cl.RAZAOSOCIALCLIENTE, cr.VALORCR, "
        "coalesce((select sum(cb.VALORRCTOCR + coalesce(cb.DESCONTORCTOCR, 0)) from CONTARECEBIDA cb "
        "where cb.CODIGOESCRIT = cr.CODIGOESCRIT and cb.NUMERODCTOCR = cr.NUMERODCTOCR), 0) "
        "from CONTARECEBER cr join CLIENTE cl on cr.CODIGOCLIENTE = cl.CODIGOCLIENTE "
        "where cr.DATAVCTOCR >= ? and cr.DATAVCTOCR <= ? ");
    // The placeholders are positional: the two dates come first in the text, so the values of the
    // office filter are appended after them, together with its SQL.
    QVariantList valores{inicial, final_};
    sql += escritorios.Sql;
    valores << escritorios.Valores;
    switch (ordem) {
    case 1: sql += QStringLiteral(" order by cr.DATAVCTOCR desc, cr.CODIGOCLIENTE desc, cr.NUMERODCTOCR desc"); break;
    case 2: sql += QStringLiteral(" order by cl.RAZAOSOCIALCLIENTE desc, cr.DATAVCTOCR desc, cr.NUMERODCTOCR desc"); break;
    case 3: sql += QStringLiteral(" order by cr.CODIGOCLIENTE desc, cr.DATAVCTOCR desc, cr.NUMERODCTOCR desc"); break;
    default: break;
    }
    TnClientDataSet& l = *m_lista;
    l.DisableControls();
    try {
        // Closing and creating the data set again empties it, so marks that were not saved are
        // lost whenever the list is run.
        l.Close();
        l.CreateDataSet();
        QSqlQuery q = nDMConexao().Executar(sql, valores);
        while (q.next()) {
            const Decimal saldo = Decimal::fromVariant(q.value(5), 2, QStringLiteral("VALORCR")) -
                                  Decimal::fromVariant(q.value(6), 2, QStringLiteral("VALORRCTOCR"));
            // Nothing is left to receive, or more than the value was received. A value of 100.00
            // with 95.00 received and 5.00 discounted gives 0.00 and is not listed.
            if (saldo.sign() <= 0) continue;
            l.Append();
            l.FieldByName(kBaixar)->SetValue(1);
            l.FieldByName(kBaixarTxt)->SetValue(QStringLiteral("Sim"));
            l.FieldByName(campos::TarvoDPRecebimentoColet::CodigoEscrit)->SetValue(q.value(0).toInt());
            l.FieldByName(campos::TarvoDPRecebimentoColet::NumeroDcto)->SetValue(q.value(1).toString());
            l.FieldByName(campos::TarvoDPRecebimentoColet::CodigoCliente)->SetValue(q.value(3).toInt());
            l.FieldByName(campos::TarvoDPRecebimentoColet::RazaoSocial)->SetValue(q.value(4).toString());
            // Valor carries the open balance here, not the value of the receivable: it is the
            // amount the receipt will have and the one compared with the balance read again at the
            // save.
            l.FieldByName(campos::TarvoDPRecebimentoColet::Valor)->SetAsDecimal(saldo);
            // DataVcto carries the date the receipt will get: the one typed in the panel when
            // there is one, otherwise the receivable's own due date.
            l.FieldByName(campos::TarvoDPRecebimentoColet::DataVcto)->SetValue(recebimento.isValid() ? recebimento : q.value(2).toDate());
            l.Post();
        }
        l.First();
    } catch (...) {
        // The controls are enabled on this way out too, before the error goes on; otherwise the
        // grid would stay without updates.
        l.EnableControls();
        throw;
    }
    l.EnableControls();
}

// Writes the number and its text in one post, so that the two agree. It works on the current row,
// and the callers see to it that there is one.
void TTarvoDPRecebimentoColet::marcar(TnClientDataSet& ds, int valor)
{
    ds.Edit();
    ds.FieldByName(kBaixar)->SetValue(valor);
    ds.FieldByName(kBaixarTxt)->SetValue(valor == 1 ? QStringLiteral("Sim") : QStringLiteral("Não"));
    ds.Post();
}

void TTarvoDPRecebimentoColet::actCancelarExecute()
{
    TnClientDataSet& l = *m_lista;
    if (!l.Active()) return;
    // An edit not yet posted is dropped before the loop leaves the row. If it was the sole change,
    // the loop finds every mark at 1 and the list is not run again.
    if (l.State() == TnDataSetState::Edit || l.State() == TnDataSetState::Insert) l.Cancel();
    // Every row is listed "Sim": one that is not was changed by the user.
    bool alterada = false;
    for (l.First(); !l.Eof(); l.Next())
        if (l.FieldByName(kBaixar)->AsInteger() != 1) {
            marcar(l, 1);
            alterada = true;
        }
    l.First();
    // The marks are back at 1 by now; running again also brings in what changed in the database
    // since the list was read.
    if (alterada) Executar();
}

void TTarvoDPRecebimentoColet::actMarcarTodasSimExecuteClick()
{
    TnClientDataSet& l = *m_lista;
    if (!l.Active()) return;
    // marcar edits the row the loop stands on, so the list ends with its last row current and
    // First takes the user back to the top.
    for (l.First(); !l.Eof(); l.Next()) marcar(l, 1);
    l.First();
}

void TTarvoDPRecebimentoColet::actMarcarTodasNaoExecuteClick()
{
    TnClientDataSet& l = *m_lista;
    if (!l.Active()) return;
    for (l.First(); !l.Eof(); l.Next()) marcar(l, 0);
    l.First();
}

bool TTarvoDPRecebimentoColet::TeclaGrade(QChar tecla)
{
    TnClientDataSet& l = *m_lista;
    if (!l.Active() || l.IsEmpty()) return false;
    // S and N set the mark whatever it was. Enter reads it first: 1 becomes 0, and any other value
    // becomes 1.
    if (tecla == u'S' || tecla == u's') marcar(l, 1);
    else if (tecla == u'N' || tecla == u'n') marcar(l, 0);
    else if (tecla == u'\r' || tecla == u'\n') marcar(l, l.FieldByName(kBaixar)->AsInteger() == 1 ? 0 : 1);
    else return false;
    // True tells the key filter of the grid that the key was used, so the grid does not handle it
    // again.
    return true;
}

void TTarvoDPRecebimentoColet::actGravarExecute()
{
    // The base action runs first; an exception from it leaves before any receipt is stored.
    TnDMPowerParam::actGravarExecute();
    GravarRecebimentos();
}

// Works in two stages under one transaction: the loop locks and checks each marked receivable and
// appends its receipt to the data module, then dm->Gravar writes them together. An EnException at
// either stage skips the Commit, becomes a message and makes the result 0.
int TTarvoDPRecebimentoColet::GravarRecebimentos()
{
    TnClientDataSet& l = *m_lista;
    if (!l.Active() || l.IsEmpty()) return 0;
    // A mark still in edit is cancelled, so the save goes by the marks already posted.
    if (l.State() == TnDataSetState::Edit || l.State() == TnDataSetState::Insert) l.Cancel();
    auto* dm = CriarDMComo<TTarvoDMContaRecebida>(kContaRecebida, nullptr, kSufixoColetivo);
    // Thrown before the try block, so it reaches the caller and not the message list.
    if (!dm) throw EnClasseNaoRegistrada(kContaRecebida);
    dm->SetPodeConfigurarVisual(false);
    dm->FIntegrarTransacao = false;
    dm->FOrigemDadoFixa = 1;  // automatic
    dm->Abrir();
    // Account, plan and note are read once from the panel and are the same in every receipt of the
    // run.
    const int conta = VarToIntDef(Param(QStringLiteral("pCodigoContaCaixa")).GetAsString().trimmed(), 0);
    const int plano = VarToIntDef(Param(QStringLiteral("pCodigoCaixaPlano")).GetAsString().trimmed(), 0);
    const QString observacao = Param(QStringLiteral("pObservacao")).GetAsString().trimmed();
    LimparMsgLista();
    SetProgressoVisivel(true);
    ConfigurarProgressoTotal(l.RecordCount());
    int n = 0;
    TnClientDataSet* ds = dm->nClientDataSet;
    try {
        // Opened before the first lock: a row lock lasts until its transaction ends, so a
        // receivable checked early in the loop stays as checked until the receipts are written.
        TnTransacaoScope transacao;
        for (l.First(); !l.Eof(); l.Next()) {
            // Counted before the mark is tested, because the total is the number of rows listed
            // and not of rows marked.
            IncProgressoTotal();
            if (l.FieldByName(kBaixar)->AsInteger() != 1) continue;
            const int escrit = l.FieldByName(campos::TarvoDPRecebimentoColet::CodigoEscrit)->AsInteger();
            const QString dcto = l.FieldByName(campos::TarvoDPRecebimentoColet::NumeroDcto)->AsString();
            // The balance listed must still be the open one: the receivable
            // is locked and its receipts summed again, so that a receipt
            // another desktop saved since the list was read is never
            // received a second time.
            const TnCondicao daConta(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {escrit, dcto});
            nDMSQLDataSet().BloquearRegistro(QStringLiteral("CONTARECEBER"), daConta);
            // Asked after the lock, so that the answer still holds when the receipt is written. A
            // receivable deleted since it was listed ends the whole save.
            if (!PegarTemRegistro(QStringLiteral("CONTARECEBER"), daConta))
                throw EnException(TarvoSContaExcluida.arg(dcto.trimmed()).arg(escrit));
            // Listed with 65.00 and with 20.00 received elsewhere meanwhile, the balance is now
            // 45.00: the two differ and no row of the save is stored.
            if (saldoEmAberto(escrit, dcto) != l.FieldByName(campos::TarvoDPRecebimentoColet::Valor)->AsDecimal())
                throw EnException(MsgSaldoAlterado().arg(dcto).arg(escrit));
            // The sequence is counted within the document and taken while the receivable is
            // locked, so that two desktops saving here do not get the same number.
            const QVariant seq = nDMSQLDataSet().PegarProximoCodigo(
                QStringLiteral("CONTARECEBIDA"), QStringLiteral("SEQCR"),
                TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {escrit, dcto}));
            ds->Append();
            auto campo = [&](const char* nome) { return ds->FieldByName(QString::fromLatin1(nome)); };
            campo("CODIGOESCRIT")->SetValue(escrit);
            campo("NUMERODCTOCR")->SetValue(dcto);
            campo("SEQCR")->SetValue(seq);
            campo("DATARCTOCR")->SetValue(l.FieldByName(campos::TarvoDPRecebimentoColet::DataVcto)->AsDate());
            campo("VALORRCTOCR")->SetAsDecimal(l.FieldByName(campos::TarvoDPRecebimentoColet::Valor)->AsDecimal());
            // An empty note is stored as null, not as an empty text.
            campo("OBSERVRCTO")->SetValue(observacao.isEmpty() ? QVariant() : QVariant(observacao));
            campo("CODIGOCAIXACONTA")->SetValue(conta);
            campo("CODIGOCAIXAPLANOCR")->SetValue(plano);
            ds->Post();
            ++n;
        }
        // Writes the appended receipts while the locks are still held; the Commit and the
        // confirmation follow only if this does not throw.
        dm->Gravar();
        transacao.Commit();
        Msg(ntMsgConfirmacao, MsgConcluido());
    } catch (const EnChaveDuplicada&) {
        // Drops the receipts still pending in the data module; n returns to 0 because nothing was
        // committed.
        dm->Cancelar();
        Msg(ntMsgErro, MsgChaveDuplicada());
        n = 0;
    } catch (const EnException& e) {
        // Cancelling can fail as well; that second error is swallowed so that the message shows
        // the first one.
        try {
            dm->Cancelar();
        } catch (...) {
        }
        // The error's lines, the blank ones left out, in one line.
        QStringList linhas;
        for (const QString& s : e.Message().split(u'\n'))
            if (!s.trimmed().isEmpty()) linhas << s.trimmed();
        Msg(ntMsgErro, linhas.join(QStringLiteral(" - ")));
        n = 0;
    }
    SetProgressoVisivel(false);
    // Runs after a success and after a reported failure: receivables now paid in full leave the
    // list, the balances are read again and the remaining rows are marked "Sim".
    Executar();
    return n;
}
