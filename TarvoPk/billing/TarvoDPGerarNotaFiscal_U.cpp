/*
 * Bills the fixed and variable services of one office, or a list handed over by a caller, as
 * numbered service invoices. Executar drives the path: parameters and sources are read, lines are
 * built, walked into invoices with their tax bases, taxed client by client, given the transparency
 * texts, and then stored in one transaction with receivables, receipts and accounting. The steps
 * share the cds vectors and FNumeroNota, and a dropped row is flagged instead of erased because
 * other rows refer to lines by position. When a report is the caller, the same computation runs
 * and the write is skipped.
 */
#include "TarvoDPGerarNotaFiscal_U.h"
#include "data/nLinhaLida.h"
#include "TarvoOrigemContab_U.h"
#include "campos/CAIXACONTA.h"
#include "campos/DOVRACFGFINANCEIRO.h"
#include "campos/ESCRITORIO.h"
#include "campos/MUNICIPIO.h"
#include "campos/OPCAOSISTEMA.h"
#include "campos/SERVICOESCRIT.h"
#include "campos/SERVICONOTA.h"
#include "campos/SERVICOVARIAVEL.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nDicionario.h"
#include "data/nErroBanco.h"
#include "data/nField.h"
#include "contabil/nMotorContabil.h"
#include "data/nSQLDataSet.h"
#include "registration/nDireitoUsuario.h"
#include "registration/nFormResource.h"
#include "report/nrwReport.h"
#include "faturamento/nServicosFaturamento.h"
#include "impostos/TarvoCalculoPisCofinsCsll.h"
#include "data/nTravaExecucao.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include <QMutex>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <climits>
#include <optional>
#include <tuple>

N_REGISTRAR_CLASSE(TTarvoDPGerarNotaFiscal);

// ---------------------------------------------------------------- hand-over
namespace {
// The handles are registered and read by the thread that runs the billing:
// the program's interface thread, or several at once where desktops run as
// threads of one process (the tests), so the registry is kept under a lock
// and every handle is a new number.
struct TRegistroDataSets {
    QMutex trava;
    QHash<qint64, TnClientDataSet*> dataSets;
    // Raised before it is handed out, so the first handle is 1. That leaves 0 and negative numbers
    // free to mean no handle, which is how DataSet reads them.
    qint64 ultimo = 0;
};
TRegistroDataSets& registroDataSets()
{
    // A static local is built at the first call, once even when several threads arrive together,
    // so the registry exists before the first handle is stored, whichever thread comes first.
    static TRegistroDataSets r;
    return r;
}
} // namespace

// Stores the bare pointer under a new number and takes no ownership. The data set has to outlive
// this object, since a run that was given the number as text reaches the same pointer through
// DataSet.
TTarvoHandleDataSet::TTarvoHandleDataSet(TnClientDataSet* dataSet)
{
    TRegistroDataSets& r = registroDataSets();
    QMutexLocker l(&r.trava);
    m_handle = ++r.ultimo;
    r.dataSets.insert(m_handle, dataSet);
}

// Removes the entry and leaves the data set itself alone. From here on the number is unknown, and
// DataSet answers null for it.
TTarvoHandleDataSet::~TTarvoHandleDataSet()
{
    TRegistroDataSets& r = registroDataSets();
    QMutexLocker l(&r.trava);
    r.dataSets.remove(m_handle);
}

// Turns the text of a parameter back into the registered data set. Text that is not a number,
// zero, a negative number and an unknown handle all give null, and Executar takes null as "no list
// handed over" and bills from the office's own tables. The lock covers the lookup; keeping the
// data set alive while it is used is up to whoever holds the handle.
TnClientDataSet* TTarvoHandleDataSet::DataSet(const QString& handle)
{
    bool ok = false;
    const qint64 h = handle.trimmed().toLongLong(&ok);
    if (!ok || h <= 0) return nullptr;
    TRegistroDataSets& r = registroDataSets();
    QMutexLocker l(&r.trava);
    return r.dataSets.value(h, nullptr);
}

// When this is set, OferecerRelatorios runs the chosen report itself and passes it here, and the
// registered hook for showing reports is not consulted.
std::function<void(TnDMPowerParam&)> TTarvoDPGerarNotaFiscal::OnMostrarRelatorio;

// ---------------------------------------------------------------- helpers
namespace {

// Null, invalid and blank text all read as zero, so the sums need no tests of their own. Amounts
// use the default of 2 for `casas`; rates are read with 4 and the prices of fixed services with 6,
// so that what lies beyond the cents is still there for the later multiplication.
Decimal dec(const QVariant& v, int casas = 2)
{
    if (!v.isValid() || v.isNull()) return Decimal();
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return Decimal();
    return Decimal::fromVariant(v, casas);
}

// Null and text that is not a number come out as 0. Where an empty column means something other
// than 0, the caller has to test isNull first, as CalcularValorImpostos does for its two options.
int inteiro(const QVariant& v) { return VarToIntDef(v, 0); }

// Accepts what a database driver or a parameter may hold: a date, a date with time (the time is
// dropped), or text. From "2024-03-05 10:00:00" the first ten characters parse as an ISO date;
// "05/03/2024" fails there and goes on to the Brazilian format. Null gives an invalid date, which
// the callers read as "no limit" or "not informed".
QDate data(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid()) d = StrToDateBR(s);
    return d;
}

// Just the text 1 counts as yes; null, empty and any other value are no.
bool sim(const QVariant& v) { return v.toString().trimmed() == u"1"; }


// Null values that still carry a type, for columns written as null: an empty QVariant would reach
// the statement without one.
QVariant nuloInt() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant nuloTexto() { return QVariant(QMetaType(QMetaType::QString)); }

QString mesAno(const QDate& d) { return d.toString(QStringLiteral("MM/yyyy")); }

// A month outside 1 to 12 gives an empty text instead of reading past the table. The names go
// through fromUtf8 because "Março" has a letter outside ASCII.
QString nomeMes(int m)
{
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho",
                                        "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    return (m >= 1 && m <= 12) ? QString::fromUtf8(nomes[m - 1]) : QString();
}

QString z4(int v) { return FormatarValor(Decimal(v), QStringLiteral("0000")); }

QString substituirMacro(QString texto, const QString& macro, const QString& valor)
{
    // The text is touched only if it holds the macro exactly as written here; once it does, the
    // replacement also takes occurrences in other letter case.
    if (!texto.contains(macro)) return texto;
    return texto.replace(macro, valor, Qt::CaseInsensitive);
}
} // namespace

// ---------------------------------------------------------------- life
void TTarvoDPGerarNotaFiscal::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // GravarNotasFiscais starts, commits and rolls back the transaction of the run by itself,
    // after the whole computation is done in memory.
    FNaoCriarTrans = true;
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p.Nome); };
    npqPowerParam.OnParamExit = [this](TnParamItem& p) { npqPowerParamParamExit(p.Nome); };
    npqPowerParam.OnParamEnter = [this](TnParamItem& p) { npqPowerParamParamEnter(p.Nome); };
    // Applies the rules of the payment form once at the start, so the fields that depend on it are
    // enabled and required correctly before the user touches the panel.
    npqPowerParamParamChange(QStringLiteral("pFormaPgto"));
}

void TTarvoDPGerarNotaFiscal::DataModuleDestroy() { TnDMPowerParam::DataModuleDestroy(); }

void TTarvoDPGerarNotaFiscal::Refresh()
{
    TnDMPowerParam::Refresh();
    cdsBaseIRRF.clear();
    cdsBasePCC.clear();
}

// The pointers lead into cdsServicoNota and hold until that vector is cleared or grows. Executar,
// the write and the accounting use this list, so an invoice flagged Excluida disappears from all
// of them at once.
std::vector<const TTarvoDPGerarNotaFiscal::TNota*> TTarvoDPGerarNotaFiscal::NotasGeradas() const
{
    std::vector<const TNota*> r;
    for (const TNota& n : cdsServicoNota)
        if (!n.Excluida) r.push_back(&n);
    return r;
}

// Like NotasGeradas, with pointers into cdsServicoNotaItem. The test is on Excluido alone, so a
// grouping marker that was not dropped is in the list too.
std::vector<const TTarvoDPGerarNotaFiscal::TItem*> TTarvoDPGerarNotaFiscal::ItensGerados() const
{
    std::vector<const TItem*> r;
    for (const TItem& i : cdsServicoNotaItem)
        if (!i.Excluido) r.push_back(&i);
    return r;
}

// ---------------------------------------------------------------- panel
void TTarvoDPGerarNotaFiscal::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    LigarBotaoObserv();
    nExecutarGancho(GanchoFormGerarNotaFiscal, form);
    // The office comes from the program's current one when there is one; 0 leaves the field empty
    // so that the user has to choose.
    const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
    if (escrit != 0) Param(QStringLiteral("pCodigoEscrit")).SetAsString(QString::number(escrit));
    else Param(QStringLiteral("pCodigoEscrit")).SetValue(QVariant());
    // Series and first number start empty: the number depends on office and series, and typing the
    // series makes npqPowerParamParamChange propose it.
    Param(QStringLiteral("pSerie")).SetValue(QVariant());
    Param(QStringLiteral("pNumeroInicialNota")).SetValue(QVariant());
}

void TTarvoDPGerarNotaFiscal::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    // A yes/no flag holds "1" or "0" (empty: its default), also when set by
    // code or hidden: a value not understood is refused, never read as "Não".
    for (const char* nome : {"pGerarValorServicoFixo", "pGerarValoresServicoVariavel", "pHonorarioBalanco", "pDesconsidDataVcto"}) {
        const TnParamItem* p = npqPowerParam.FindParam(QString::fromLatin1(nome));
        // A parameter the panel lacks, or one left empty, passes; LerParametrosNota gives an empty
        // flag its default later.
        if (!p || p->IsNull()) continue;
        const QString v = p->GetAsString().trimmed();
        if (v != u"1" && v != u"0")
            throw EnParam(p->Nome, MensagemForaDaLista(v, p->Caption.isEmpty() ? p->Nome : p->Caption,
                                                       p->Itens.isEmpty() ? QStringList{QStringLiteral("Sim=1"), QStringLiteral("Não=0")}
                                                                          : p->Itens));
    }
    const QString serie = Param(QStringLiteral("pSerie")).GetAsString().trimmed();
    // Plain ranges are compared, so digits, spaces and accented letters are refused, while an
    // empty series passes here. GravarRecebimentoNota joins series and number into one document
    // text such as "A12", and with letters alone in the series the two parts stay distinguishable.
    for (const QChar c : serie)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            throw EnParam(QStringLiteral("pSerie"), QStringLiteral("A série aceita somente letras de A a Z."));
    if (Param(QStringLiteral("pObservacao")).GetAsString().size() > 300)
        throw EnParam(QStringLiteral("pObservacao"), QStringLiteral("A observação da nota aceita no máximo 300 caracteres."));
}

void TTarvoDPGerarNotaFiscal::npqPowerParamParamChange(const QString& alias)
{
    // Enabled and Required move together, because a required field the user cannot reach would
    // block the run. `limpar` also empties a field being disabled, so that a value typed earlier
    // does not act unseen; a name the panel lacks is ignored.
    auto ativar = [this](const QString& nome, bool v, bool limpar) {
        TnParamItem* p = npqPowerParam.FindParam(nome);
        if (!p) return;
        p->Enabled = v;
        p->Required = v;
        if (!v && limpar) p->SetValue(QVariant());
    };
    auto valor = [this](const QString& nome) {
        TnParamItem* p = npqPowerParam.FindParam(nome);
        return p ? p->GetAsString().trimmed() : QString();
    };
    const QString a = alias.toLower();
    if (a == u"pgerarvaloresservicovariavel") {
        const bool v = valor(alias) == u"1";
        // The date range is needed only while variable services are billed; with "Não" both dates
        // are emptied and closed.
        ativar(QStringLiteral("pDataInicial"), v, true);
        ativar(QStringLiteral("pDataFinal"), v, true);
    } else if (a == u"pserie") {
        // Compared without regard to case, so typing the same series again keeps the number. For a
        // new series the number is set to 1 before the query on purpose: AtualizarProximoNumero
        // then finds a typed number that is not above the next one, and shows, say, 58 without
        // asking about a break in the sequence.
        if (valor(alias).compare(FSerie, Qt::CaseInsensitive) != 0) {
            FNumeroNota = 1;
            Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("1"));
            AtualizarProximoNumero();
        }
    } else if (a == u"phonorariobalanco") {
        const bool v = valor(alias) == u"1";
        ativar(QStringLiteral("pHBCodigoServicoEscrit"), v, true);
        ativar(QStringLiteral("pPorcentagem"), v, true);
    } else if (a == u"pformapgto") {
        const bool vista = valor(alias) == u"1";
        // Cash account and cash plan belong to invoices paid at once (form 1) and are emptied for
        // credit. The flag pDesconsidDataVcto is closed in the opposite case but keeps its value,
        // ready for when the user goes back to credit.
        ativar(QStringLiteral("pCodigoCaixaConta"), vista, true);
        ativar(QStringLiteral("pCodigoCaixaPlano"), vista, true);
        ativar(QStringLiteral("pDesconsidDataVcto"), !vista, false);
        // Only Enabled is changed here, since the cash remark is optional even when the invoice is
        // paid at once.
        if (TnParamItem* p = npqPowerParam.FindParam(QStringLiteral("pObservacaoCaixa"))) p->Enabled = vista;
        // Paid at once, there is no due date to type. On credit the date is required unless the
        // flag says "0"; an empty flag counts as yes, in line with the default 1 that
        // LerParametrosNota gives it.
        if (vista) ativar(QStringLiteral("pDataVcto"), false, true);
        else ativar(QStringLiteral("pDataVcto"), valor(QStringLiteral("pDesconsidDataVcto")) != u"0", false);
    } else if (a == u"pdesconsiddatavcto") {
        ativar(QStringLiteral("pDataVcto"), valor(alias) == u"1", true);
    }
}

void TTarvoDPGerarNotaFiscal::npqPowerParamParamExit(const QString& alias)
{
    const QString a = alias.toLower();
    if (a == u"pdatabase") {
        const QDate d = Param(alias).GetAsDate();
        TnParamItem& emissao = Param(QStringLiteral("pDataEmissao"));
        // The issue date follows the base date while it is empty or the
        // base date (as left before, or now); one the user typed otherwise is
        // theirs and stays.
        const QDate emitida = emissao.GetAsDate();
        // Suppose the base date goes from 31/01 to 28/02. An issue date of 31/01 equals the base
        // as last left and moves to 28/02; one typed as 05/02 equals neither and stays.
        const bool segue = emissao.IsNull() || (emitida.isValid() && (emitida == m_ultimaBase || emitida == d));
        // Updated after `segue` is worked out, because that test needs the base date as it was
        // before this change.
        m_ultimaBase = d;
        if (d.isValid()) {
            // A readable period such as "Fevereiro/2024", which LerParametrosNota later copies to
            // the invoices as their period text.
            Param(QStringLiteral("pPeriodoBase")).SetAsString(nomeMes(d.month()) + u'/' + QString::number(d.year()));
            if (segue) emissao.SetAsDate(d);
        } else {
            Param(QStringLiteral("pPeriodoBase")).SetValue(QVariant());
            if (segue) emissao.SetValue(QVariant());
        }
    } else if (a == u"pdatainicial") {
        const QDate d = Param(alias).GetAsDate();
        // The final date jumps to the end of the initial date's month: leaving 10/02/2024 gives
        // 29/02/2024, replacing what was in the field.
        if (d.isValid()) Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(d.year(), d.month(), d.daysInMonth()));
    } else if (a == u"pnumeroinicialnota") {
        bool ok = false;
        int n = Param(alias).GetAsString().trimmed().toInt(&ok);
        if (!ok) n = 1;
        // A number equal to the one last worked out changes nothing, so just passing through the
        // field causes neither a query nor a question. Text that is not a number was turned into 1
        // above.
        if (n != FNumeroNota) {
            FNumeroNota = n;
            AtualizarProximoNumero();
        }
    } else if (a == u"pcodigoescrit") {
        // A number typed for the previous office means nothing in the new one. It is emptied
        // first, so AtualizarProximoNumero proposes the next number without comparing it with the
        // old one.
        Param(QStringLiteral("pNumeroInicialNota")).SetValue(QVariant());
        AtualizarProximoNumero();
    }
}

void TTarvoDPGerarNotaFiscal::npqPowerParamParamEnter(const QString& alias)
{
    if (alias.compare(QStringLiteral("pObservacaoCaixa"), Qt::CaseInsensitive) == 0) LigarBotaoObserv();
}

void TTarvoDPGerarNotaFiscal::LigarBotaoObserv()
{
    // Running this again simply replaces the handler with an equal one, so it can be called both
    // when the panel is set up and whenever the field is entered.
    if (TnParamItem* p = npqPowerParam.FindParam(QStringLiteral("pObservacaoCaixa"))) p->OnBotao = [this] { ClicarObserv(); };
}

void TTarvoDPGerarNotaFiscal::AtualizarProximoNumero()
{
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    // Kept aside because the field is overwritten below with the next number before the two are
    // compared.
    const QString digitado = Param(QStringLiteral("pNumeroInicialNota")).GetAsString().trimmed();
    bool ok = false;
    FNumeroNota = digitado.toInt(&ok);
    if (!ok) FNumeroNota = 1;
    FSerie = Param(QStringLiteral("pSerie")).GetAsString().trimmed();
    // Numbers run per office and series, so without a series there is nothing to look up; the
    // number typed, or 1, stays in FNumeroNota.
    if (FSerie.isEmpty()) return;
    FNumeroNota = int(nDMSQLDataSet()
                          .PegarProximoCodigo(QStringLiteral("SERVICONOTA"), QStringLiteral("NUMERONS"),
                                              TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SERIENS = ?"), {FCodigoEscrit, FSerie}),
                                              1, 1)
                          .toLongLong());
    Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QString::number(FNumeroNota));
    const int tipado = digitado.toInt(&ok);
    // A typed number at or below the next one gives way to it. With 58 as the next number, 40
    // becomes 58 here and the method ends; 70 goes on to be put back in the field and questioned.
    if (digitado.isEmpty() || !ok || tipado <= FNumeroNota) return;
    Param(QStringLiteral("pNumeroInicialNota")).SetAsString(digitado);
    // The typed number is already back in the field while the question is open; answer 0 replaces
    // it with the next number in sequence, any other answer leaves it as typed.
    if (nMessageDlg(SMsgNumeroForaSequencia(), mtWarning, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0)
        Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QString::number(FNumeroNota));
}

void TTarvoDPGerarNotaFiscal::ClicarObserv()
{
    // The macros offered here have to be among those Executar strips when it checks the cash
    // remark; one missing there would leave its brackets in the text and stop the run.
    QStringList itens{QStringLiteral("Série Nota Fiscal [SERIENS]"), QStringLiteral("Número Nota Fiscal [NUMERONS]"),
                      QStringLiteral("Cliente [CODIGOCLIENTE]"), QStringLiteral("Nome Fantasia do Cliente [NOMEFANTASIA]"),
                      QStringLiteral("Razão Social do Cliente [RAZAOSOCIALCLIENTE]")};
    // Sorted before it is shown, since the index that comes back is used on this same list.
    itens.sort();
    const int i = EscolherItem(QStringLiteral("Dicionários"), itens);
    if (i < 0 || i >= itens.size()) return;
    const QString& e = itens[i];
    TnParamItem& p = Param(QStringLiteral("pObservacaoCaixa"));
    // Only the part from the bracket on is appended: "Cliente [CODIGOCLIENTE]" adds
    // [CODIGOCLIENTE] at the end of what the user already typed.
    p.SetAsString(p.GetAsString() + e.mid(e.indexOf(u'[')));
}

QList<std::pair<QString, QString>> TTarvoDPGerarNotaFiscal::RelatoriosOferecidos()
{
    // The menu entries the program builds: those of the registered classes'
    // resources whose modules meet the program's.
    struct TEntrada { QString caption, acao; int index = 0; };
    // Menu levels may start with an ordering number of up to three digits, so "010 Recibo ou Nota
    // Fiscal" still has to match the plain name.
    static const QRegularExpression numeroNivel(QStringLiteral("^\\d{1,3}\\s+"));
    const QString principal = QStringLiteral("TTarvoRRServicoNota");
    const QSet<int> modulos = ModulosDoPrograma();
    std::optional<TEntrada> notaFiscal;
    std::vector<TEntrada> menuRecibo;
    for (const QString& classe : nClassesRegistradas()) {
        TnFormResource recurso;
        try {
            const QString caminho = nCaminhoFormResource(classe);
            if (!QFile::exists(caminho)) continue;
            recurso = nLerFormResource(caminho);
        } catch (const std::exception&) {
            // A class whose resource cannot be read is passed over, so that one bad resource does
            // not take the whole list of reports away after the invoices are already written.
            continue;
        }
        for (const TnMenuDef& m : recurso.Menus) {
            if (!m.Modulo.intersects(modulos)) continue;
            // The action is "act" followed by the class name; OferecerRelatorios cuts these three
            // letters off again to create the report, so the prefix must keep its length.
            const TEntrada e{m.Caption, QStringLiteral("act") + classe, m.Index};
            // The main invoice report is recognised by its class and kept from its first matching
            // menu entry, wherever its menu places it and even if that entry would not be created.
            if (classe.compare(principal, Qt::CaseInsensitive) == 0 && !notaFiscal) {
                notaFiscal = e;
                continue;
            }
            if (!m.CriarMenu || m.Caption.trimmed() == u"-") continue;
            // The last level of the menu path decides whether an entry is offered; an entry
            // without levels belongs to no menu and is skipped.
            const QStringList niveis = m.Category.split(u'\\', Qt::SkipEmptyParts);
            if (niveis.isEmpty()) continue;
            QString ultimo = niveis.last().trimmed();
            ultimo.remove(numeroNivel);
            if (ultimo.compare(QStringLiteral("Recibo ou Nota Fiscal"), Qt::CaseInsensitive) == 0) menuRecibo.push_back(e);
        }
    }
    // The entries in the menu's order.
    std::stable_sort(menuRecibo.begin(), menuRecibo.end(), [](const TEntrada& a, const TEntrada& b) {
        if (a.index != b.index) return a.index < b.index;
        return a.caption.localeAwareCompare(b.caption) < 0;
    });
    QList<std::pair<QString, QString>> r;
    // Goes first, because OferecerRelatorios has the entry at index 0 filled by issue date and the
    // others by series and number range.
    if (notaFiscal) r.append({notaFiscal->caption, notaFiscal->acao});
    for (const TEntrada& e : menuRecibo) r.append({e.caption, e.acao});
    return r;
}

void TTarvoDPGerarNotaFiscal::RegistrarMensagem(TnTipoMensagem tipo, const QString& texto, bool parar)
{
    // A billing run keeps its messages in its own tree. When a report runs this computation, the
    // message has to go to the report, since that is what the user is looking at. With `parar` the
    // text is recorded first and the run then ends through Abort.
    if (FEhProcesso || !FReport) Msg(tipo, texto);
    else FReport->MsgMensagem(int(tipo), texto);
    if (parar) Abort();
}

QString TTarvoDPGerarNotaFiscal::RemoverQuebrasLinha(const QString& texto)
{
    QString s = texto;
    // Replaces the pair of carriage return and line feed by a space, so that a database error fits
    // on one line of the message list.
    return s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

// ---------------------------------------------------------------- run
void TTarvoDPGerarNotaFiscal::Executar()
{
    TnDMPowerParam::Executar();
    FDPContabiliza = nullptr;
    // The object can run more than once, so the lists of the last run are emptied before anything
    // is read. They are not emptied at the end: the caller still reads the invoices and lines
    // after Executar returns.
    cdsServicoNota.clear();
    cdsServicoNotaItem.clear();
    cdsServicoVariavel.clear();
    cdsMatrizFilial.clear();
    cdsBasePCC.clear();
    cdsBaseIRRF.clear();
    cdsBasePCCInf.clear();
    cdsBaseIRRFInf.clear();
    cdsServicoNotaComplem.clear();
    cdsServicoFixoFaturado.clear();
    cdsTmpExcecaoIRRF.clear();
    cdsTmpExcecaoINSS.clear();
    cdsTmpExcecaoISS.clear();
    m_avisoModo = false;
    FQtdNotasInseridas = 0;
    // Sums how far the write had to move the numbers; Executar uses it to tell the reports the
    // real first number.
    m_deslocamentoNumeros = 0;

    FReport = TnrwReport::PegarRelatorio(Param(QStringLiteral("pRelatorioProcesso")).GetAsString());
    // This decides the kind of run. Without a report as caller the invoices are written; with one,
    // the same lines and taxes are computed, nothing is stored and no lock is taken.
    FEhProcesso = FReport == nullptr;
    FPresumido = TTarvoHandleDataSet::DataSet(Param(QStringLiteral("pFatPresumido")).GetAsString());

    try {
        const QDate hoje = Date();
        FDataEmissao = Param(QStringLiteral("pDataEmissao")).GetAsDate();
        if (!FDataEmissao.isValid()) FDataEmissao = hoje;
        FDataBase = Param(QStringLiteral("pDataBase")).GetAsDate();
        if (!FDataBase.isValid()) FDataBase = hoje;
        const QString numero = Param(QStringLiteral("pNumeroInicialNota")).GetAsString().trimmed();
        bool ok = false;
        FNumeroNota = numero.toInt(&ok);
        // The number has no default at this point: an empty or unreadable one stops the run before
        // anything is read.
        if (!ok) throw EnParam(QStringLiteral("pNumeroInicialNota"), QStringLiteral("'%1' não é um valor inteiro válido.").arg(numero));
        int primeiroNumero = FNumeroNota;

        // working period of the selection
        QDate inicioPeriodo, fimPeriodo;
        if (ModoTeste) {
            // In test mode the period is the issue date itself, so the check below passes whatever
            // the working selection holds.
            inicioPeriodo = fimPeriodo = FDataEmissao;
        } else {
            // A bound missing from the selection leaves its date invalid, and the check below then
            // treats that side as open.
            TnSelecao& sel = nDMConexao().Selecao();
            if (TnParamSelecao* p = sel.FindParam(QStringLiteral("DATAEMISSAONS_MAIORIGUAL"))) inicioPeriodo = data(p->Valor);
            if (TnParamSelecao* p = sel.FindParam(QStringLiteral("DATAEMISSAONS_MENORIGUAL"))) fimPeriodo = data(p->Valor);
        }
        FObservacaoCaixa.clear();
        if (FEhProcesso) {
            FObservacaoCaixa = Param(QStringLiteral("pObservacaoCaixa")).GetAsString();
        }
        // Known macros are turned into a plain letter on a copy, and any bracket left over is a
        // macro nobody will replace. "NF [NUMERONS]" becomes "NF x" and passes; "NF [NUMERO]"
        // keeps its brackets and stops the run. The comparison is case-sensitive, so a macro in
        // small letters is refused as well.
        QString resto = FObservacaoCaixa;
        for (const char* m : {"[SERIENS]", "[NUMERONS]", "[CODIGOCLIENTE]", "[NOMEFANTASIA]", "[RAZAOSOCIALCLIENTE]"})
            resto.replace(QString::fromLatin1(m), QStringLiteral("x"));
        if (resto.contains(u'[') || resto.contains(u']')) {
            Msg(ntMsgErro, QStringLiteral("Campo Observação Caixa não encontrou o campo desejado!"));
            Abort();
        }
        if ((fimPeriodo.isValid() && FDataEmissao > fimPeriodo) || (inicioPeriodo.isValid() && FDataEmissao < inicioPeriodo))
            throw EnException(SMsgDataEmissaoForaPeriodo().arg(FormatarData(inicioPeriodo), FormatarData(fimPeriodo)));
        if (!FPresumido && !FEhProcesso) FReport->MsgLimparListaMensagem();

        const QDate pIni = Param(QStringLiteral("pDataInicial")).GetAsDate();
        const QDate pFim = Param(QStringLiteral("pDataFinal")).GetAsDate();
        // An empty date counts as 0. Two empty dates pass, a final date without an initial one
        // passes, and an initial date without a final one is refused as if it came later.
        if ((pIni.isValid() ? pIni.toJulianDay() : 0) > (pFim.isValid() ? pFim.toJulianDay() : 0))
            RegistrarMensagem(ntMsgErro, SMsgDataInicialMaior(), true);

        if (Param(QStringLiteral("pHonorarioBalanco")).GetAsString().trimmed() == u"1") {
            // A service with HONORARIOSALARIO set feeds the sum that the balance fee is a
            // percentage of (AbrirServicosEscritorio loads that column into HonorarioBalanco).
            // Billing the fee under such a service would make it part of its own base, so the run
            // stops.
            const QVariant hs = PegarValorCampo(campos::SERVICOESCRIT::Tabela, campos::SERVICOESCRIT::HONORARIOSALARIO,
                                                TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"),
                                                           {Param(QStringLiteral("pHBCodigoServicoEscrit")).GetAsInteger()}));
            if (!hs.isNull() && inteiro(hs) == 1) RegistrarMensagem(ntMsgErro, SMsgServicoHonorarioSalario(), true);
        }
        FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
        // The office is this run's from the reading of what it bills to the
        // commit of what it wrote: a run of the office on another desktop
        // meanwhile is refused at once, and the office's other writers of
        // invoices wait for it.
        std::unique_ptr<TnTravaExecucao> trava;
        // Only a run that writes takes the lock; a report reads beside other runs without waiting
        // or being refused.
        if (FEhProcesso) {
            trava = std::make_unique<TnTravaExecucao>(campos::SERVICONOTA::Tabela, campos::SERVICONOTA::NUMERONS, FCodigoEscrit);
            if (!trava->Tomada()) throw EnException(SMsgOutroDesktopGerando().arg(FCodigoEscrit).arg(trava->Detentor().Texto()));
        }
        // The newest issue date among the office's invoices that are not cancelled, across its
        // series. With one of 20/05 stored, a run dated 19/05 stops and one dated 20/05 goes on,
        // so numbers and dates rise together. No invoice gives an invalid date and no check.
        const QDate ultima = data(PegarValorCampo(campos::SERVICONOTA::Tabela, QStringLiteral("max(%1)").arg(campos::SERVICONOTA::DATAEMISSAONS),
                                                  TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CANCELADANS = '0'"), {FCodigoEscrit})));
        if (ultima.isValid() && ultima > FDataEmissao && FEhProcesso) RegistrarMensagem(ntMsgErro, SMsgNotaPosterior(), true);

        LerParametrosNota();
        ValidarPeriodoFaturamentoUsuario();

        FQtdNotasInseridas = 0;
        FSeqServNotaItem = 1;
        if (FEhProcesso) SetProgressoVisivel(true);
        ConfigurarProgressoTotal(10);
        // Has to come before the sources: AbrirServicosFixos takes names from the clients read
        // here and leaves out services of clients that are not among them.
        CarregarClientes();
        if (FPresumido) {
            // The result is not tested because with a handed-over list the lines come from the
            // list; the call still loads the office configuration, contracts, services and
            // exceptions that the taxes need.
            AbrirFontesFaturamento();
        } else if (!(FGerarValorServicoFixo || FGerarValoresServicoVariavel || FGerarHonorarioBalanco)) {
            MotivoSemAlteracao(SMsgNadaAGerar());
            LiberarCursores();
            return;
        } else if (!AbrirFontesFaturamento()) {
            // The reason is worked out from the lists just read, so it has to be asked for before
            // LiberarCursores empties them.
            MotivoSemAlteracao(MotivoSemNotas());
            LiberarCursores();
            return;
        }
        CriarDataSetsTrabalho();
        if (FPresumido) GerarItensFatPresumido();
        else GerarItensServicos();
        // The order of these steps is fixed. The bases create the invoices and give the lines
        // their numbers; the values need those invoices; the texts need the grouped lines; and the
        // variable services can take number and position only from lines that already have them.
        CalcularBasesImpostos();
        CalcularValorImpostos();
        GerarTextosLeiTransparencia();
        VincularServicosVariaveis();

        // the order the callers read the lines in
        {
            // Sorting moves the lines, so this has to stay after VincularServicosVariaveis:
            // TServVar::Item and the client and service index hold positions in this vector, and
            // they stop matching from here on.
            std::vector<TItem>& v = cdsServicoNotaItem;
            const bool porNome = FOrdenacao == 2;
            const bool porCodMun = TnSistemasNfse::TemSistema(FSistemaNFSe) && !TnSistemasNfse::Sistema(FSistemaNFSe).NotaSemQuebraPorCodigoMunicipal;
            const bool porServico = !FEhProcesso;
            const int ordServ = FOrdenaServicoEscrit;
            // A stable sort, so lines equal in every key keep the order in which they were
            // created. The name, when chosen, goes before the client code, and the code still
            // separates two clients of the same name.
            std::stable_sort(v.begin(), v.end(), [&](const TItem& a, const TItem& b) {
                if (porNome && a.NomeCliente != b.NomeCliente) return a.NomeCliente < b.NomeCliente;
                if (a.CodigoCliente != b.CodigoCliente) return a.CodigoCliente < b.CodigoCliente;
                if (porCodMun && a.CodigoMunicipal != b.CodigoMunicipal) return a.CodigoMunicipal < b.CodigoMunicipal;
                if (porServico) {
                    // Orders for reports: 3 and 4 put fixed lines ("F") before variable ones
                    // ("V"), 2 and 4 then go by description, and the service code decides the
                    // rest. A billing run skips this block and keeps the order of creation within
                    // client and code.
                    if ((ordServ == 3 || ordServ == 4) && a.FixoVariavel != b.FixoVariavel) return a.FixoVariavel < b.FixoVariavel;
                    if (ordServ == 2 || ordServ == 4) {
                        if (a.DescrServicoEscrit != b.DescrServicoEscrit) return a.DescrServicoEscrit < b.DescrServicoEscrit;
                    }
                    if (a.CodigoServicoEscrit != b.CodigoServicoEscrit) return a.CodigoServicoEscrit < b.CodigoServicoEscrit;
                }
                return false;
            });
        }

        if (FEhProcesso) {
            bool gravou = false;
            if (!NotasGeradas().empty()) {
                GravarNotasFiscais();
                gravou = FQtdNotasInseridas > 0;
                // If the write had to move the numbers, the first number moves with them: invoices
                // planned from 10 and shifted by 5 begin at 15, which is what the reports must be
                // given.
                if (gravou) primeiroNumero += m_deslocamentoNumeros;
            } else {
                IncProgressoTotal();
            }
            // The panel moves on only past numbers that were written.
            Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QString::number(gravou ? FNumeroNota : primeiroNumero));
            trava.reset(); // committed: the office is free before the reports are offered
            Msg(ntMsgInformacao, QStringLiteral("Foram geradas %1 nota(s)").arg(FQtdNotasInseridas));
            if (FQtdNotasInseridas == 0 && !FPresumido) MotivoSemAlteracao(MotivoSemNotas());
            if (FQtdNotasInseridas > 0) Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
            if (!NotasGeradas().empty()) {
                if (!ModoTeste) OferecerRelatorios(primeiroNumero);
            }
            // Once its services are written, the handed-over list is emptied, so running the same
            // list again finds nothing to bill. After a run that wrote nothing the list stays as
            // it was.
            if (FPresumido && gravou) {
                FPresumido->First();
                while (!FPresumido->IsEmpty()) FPresumido->Delete();
            }
        }
    } catch (...) {
        // Any failure frees what was read and hides the progress before going on to the caller.
        // The lock lives inside the try block, so it has already been given back at this point.
        LiberarCursores();
        SetProgressoVisivel(false);
        throw;
    }
    LiberarCursores();
    SetProgressoVisivel(false);
}

QString TTarvoDPGerarNotaFiscal::MotivoSemNotas() const
{
    // Builds the explanation shown when a run produces nothing. Missing clients are tested before
    // missing services, because without clients there can be no services either; the lack of an
    // NFS-e system is added to whichever reason was found. It reads the cursor lists, so it must
    // run before LiberarCursores.
    QStringList motivos;
    const QString faixa = FCliente.trimmed().isEmpty() ? QString() : QStringLiteral(" na faixa de clientes \"%1\"").arg(FCliente.trimmed());
    if (curCliente.isEmpty()) {
        motivos << SMsgSemClientes().arg(faixa);
    } else if (curServicoFixo.empty() && curServicoVariavel.empty()) {
        QString filtros = faixa;
        if (!FServico.trimmed().isEmpty()) filtros += QStringLiteral(" e serviços \"%1\"").arg(FServico.trimmed());
        if (FGerarValoresServicoVariavel)
            filtros += QStringLiteral(" (serviços variáveis de %1 a %2)").arg(FormatarData(FDataInicial), FormatarData(FDataFinal));
        motivos << SMsgSemServicos().arg(FCodigoEscrit).arg(FormatarData(FDataBase), filtros);
    }
    if (!TnSistemasNfse::TemSistema(FSistemaNFSe)) motivos << SMsgSemSistemaNFSe().arg(FCodigoEscrit);
    return motivos.join(u' ');
}

void TTarvoDPGerarNotaFiscal::LiberarCursores()
{
    // The accounting module is created at the first invoice that needs it, reused for the rest of
    // the run and destroyed here, on success and on failure alike.
    if (FDPContabiliza) {
        DestruirDMDefinitivo(FDPContabiliza);
        FDPContabiliza = nullptr;
    }
    curEscritorio.clear();
    m_temCfg = false;
    curCliente.clear();
    curServicoContrato.clear();
    curServicoEscrit.clear();
    curConsServicoEscrit.clear();
    curServicoFixo.clear();
    curServicoFixoFaturado.clear();
    curServicoVariavel.clear();
    curServContrExcecaoISS.clear();
    curServContrExcecaoIRRF.clear();
    curServContrExcecaoINSS.clear();
    FCdsALiquotaIbpt.clear();
    m_itensPorClienteServico.clear();
    // The stored bases per window have to go as well: the next run must see the invoices this one
    // has just written.
    m_basesPorJanela.clear();
}

void TTarvoDPGerarNotaFiscal::OferecerRelatorios(int primeiroNumero)
{
    const auto lista = RelatoriosOferecidos();
    if (lista.isEmpty()) return;
    QStringList captions;
    for (const auto& r : lista) captions << r.first;
    const int i = EscolherItem(QStringLiteral("Relatórios"), captions);
    if (i < 0 || i >= lista.size()) return;
    // The class name follows the three letters "act" of the action. A class that cannot be
    // created, or is not a parameter process, ends the offer quietly, as the invoices are already
    // committed.
    auto* rel = dynamic_cast<TnDMPowerParam*>(CriarDM(lista[i].second.mid(3)));
    if (!rel) return;
    const bool primeiro = i == 0;
    // Passed on as a function so that the hook can decide when to fill the parameters, for
    // instance after its own form has been set up.
    auto preencher = [this, rel, primeiro, primeiroNumero] { PreencherRelatorio(*rel, primeiro, primeiroNumero); };
    const auto mostrar = OnMostrarRelatorio ? nullptr : nGancho(GanchoMostrarRelatorioNotaFiscal);
    // A hook that answers true has taken over the report, and nothing more is done here. Without
    // one, or when it answers false, the report is filled and run directly.
    if (mostrar && mostrar(*rel, preencher)) return;
    preencher();
    try {
        rel->ExecutarProcesso();
    } catch (...) {
        // The report's own failure does not undo the run; its message tree holds it.
    }
    // Reached also after a failed report, so that whoever shows it can present the messages it
    // left.
    if (OnMostrarRelatorio) OnMostrarRelatorio(*rel);
}

void TTarvoDPGerarNotaFiscal::PreencherRelatorio(TnDMPowerParam& rel, bool primeiro, int primeiroNumero)
{
    // Reports differ in the parameters they have; a name the report does not know is skipped.
    auto setar = [&rel](const QString& nome, const QVariant& v) {
        if (TnParamItem* p = rel.npqPowerParam.FindParam(nome)) p->SetValue(v);
    };
    setar(QStringLiteral("pCodigoEscrit"), Param(QStringLiteral("pCodigoEscrit")).Value());
    if (primeiro) {
        setar(QStringLiteral("pDataInicial"), Param(QStringLiteral("pDataEmissao")).Value());
        setar(QStringLiteral("pDataFinal"), Param(QStringLiteral("pDataEmissao")).Value());
    } else {
        setar(QStringLiteral("pSerieNota"), Param(QStringLiteral("pSerie")).Value());
        setar(QStringLiteral("pNotaInicial"), QString::number(primeiroNumero));
        // FNumeroNota is already the next free number, so the last one written is one less:
        // invoices 15 to 17 leave it at 18, and the range given is 15 to 17.
        setar(QStringLiteral("pNotaFinal"), QString::number(FNumeroNota - 1));
    }
    const QList<std::pair<const char*, QVariant>> padroes{
        {"pOcultarRessarcimento", "0"}, {"pDataEmissao", Param(QStringLiteral("pDataEmissao")).Value()},
        {"pImprimirImpItens", "0"}, {"pListarImpostos", "3"}, {"pDemonsSaldoAnterior", "0"},
        {"pCalcularJuros", "0"}, {"pImprimirData", "0"}, {"pQuantItensNota", "1"}};
    // These are defaults: they fill parameters that are still empty and leave alone what the
    // report or the lines above have set.
    for (const auto& [nome, v] : padroes)
        if (TnParamItem* p = rel.npqPowerParam.FindParam(QString::fromLatin1(nome)); p && p->IsNull()) p->SetValue(v);
}

void TTarvoDPGerarNotaFiscal::LerParametrosNota()
{
    IncProgressoTotal();
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    // Missing limits of the variable services fall back to today, and a missing due date to the
    // issue date, so FDataEmissao has to be set before this method runs. Executar does that.
    if (!FDataInicial.isValid()) FDataInicial = Date();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    if (!FDataFinal.isValid()) FDataFinal = Date();
    FDataVcto = Param(QStringLiteral("pDataVcto")).GetAsDate();
    if (!FDataVcto.isValid()) FDataVcto = FDataEmissao;
    FCliente = Param(QStringLiteral("pCliente")).GetAsString();
    FServico = Param(QStringLiteral("pServico")).GetAsString();
    FObservacao = Param(QStringLiteral("pObservacao")).GetAsString();
    FPeriodoBase = Param(QStringLiteral("pPeriodoBase")).GetAsString();
    // An empty parameter and one holding 0 are different things: empty takes the default given
    // here, while a stored 0 is kept as 0.
    auto intPadrao = [this](const char* nome, int padrao) {
        const TnParamItem& p = Param(QString::fromLatin1(nome));
        return p.IsNull() ? padrao : p.GetAsInteger();
    };
    FFormaPgto = intPadrao("pFormaPgto", 1);
    FDesconsidDataVcto = intPadrao("pDesconsidDataVcto", 1);
    FCodigoCaixaConta = intPadrao("pCodigoCaixaConta", 0);
    FOrdenacao = intPadrao("pOrdenacao", 1);
    FOrdenaServicoEscrit = intPadrao("pOrdenaServicoEscrit", 1);
    FCodigoCaixaPlano = intPadrao("pCodigoCaixaPlano", 0);
    FSerie = Param(QStringLiteral("pSerie")).GetAsString().trimmed();
    if (FPresumido) {
        // A handed-over list is billed alone, so the three sources are switched off whatever the
        // panel says. Executar tests FPresumido before these flags, so that they are not taken as
        // "nothing to bill".
        FGerarValorServicoFixo = FGerarValoresServicoVariavel = FGerarHonorarioBalanco = false;
    } else {
        FGerarValorServicoFixo = intPadrao("pGerarValorServicoFixo", 1) == 1;
        FGerarValoresServicoVariavel = intPadrao("pGerarValoresServicoVariavel", 1) == 1;
        FGerarHonorarioBalanco = intPadrao("pHonorarioBalanco", 1) == 1;
    }
}

void TTarvoDPGerarNotaFiscal::ValidarPeriodoFaturamentoUsuario()
{
    // A user with this right may bill on any date. Everyone else is held to the office's billing
    // period, checked below with both limits included.
    if (PegarDireito(QStringLiteral("dirLctoFatur")) == nDireitoConcedido) return;
    const QVariantList v = PegarValorCampo(campos::ESCRITORIO::Tabela, campos::ESCRITORIO::DATAINICIALFATUSU + QStringLiteral(", ") + campos::ESCRITORIO::DATAFINALFATUSU,
                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {FCodigoEscrit}))
                               .toList();
    const QDate ini = data(v.value(0));
    // The start of the period is mandatory, and an office that is not found ends here too, because
    // the empty list gives an invalid date. The end may be missing, which leaves the period open
    // on that side.
    if (!ini.isValid()) throw EnException(SMsgPeriodoFatUsuNaoEspecificado());
    const QDate fim = data(v.value(1));
    if (ini > FDataEmissao || (fim.isValid() && FDataEmissao > fim))
        throw EnException(SMsgDataForaLimiteUsuario().arg(FormatarData(ini), FormatarData(fim)));
}

void TTarvoDPGerarNotaFiscal::CarregarClientes()
{
    curCliente.clear();
    cdsMatrizFilial.clear();
    // With true as last argument the condition continues an existing where clause, which is why
    // the statement starts with "0 = 0"; AbrirServicosEscritorio passes false because its
    // condition comes first.
    const TnCondicao f = FilterInterval(QStringLiteral("CLIENTE.CODIGOCLIENTE"), FCliente, true);
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CLIENTE.CODIGOCLIENTE, CLIENTE.RAZAOSOCIALCLIENTE, CLIENTE.SIGLAESTADO, CLIENTE.CODIGOMUNIC, "
                       "CLIENTE.INSCRFEDERAL, CLIENTE.DATAINICIOATIVCLIENTE, MUNICIPIO.NOMEMUNIC from CLIENTE left join MUNICIPIO "
                       "on CLIENTE.CODIGOMUNIC = MUNICIPIO.CODIGOMUNIC and CLIENTE.SIGLAESTADO = MUNICIPIO.SIGLAESTADO where 0 = 0 ")
            + f.Sql + QStringLiteral(" order by 5, 1"),
        f.Valores);
    // curCliente is a hash and has no order, so the order of the query (registration, then code)
    // is kept here for the pass over the related clients.
    QList<int> ordem;
    while (q.next()) {
        TCliente c;
        c.Codigo = q.value(0).toInt();
        c.RazaoSocial = q.value(1).toString();
        c.SiglaEstado = q.value(2).toString().trimmed();
        c.CodigoMunic = inteiro(q.value(3));
        c.InscrFederal = q.value(4).toString();
        c.DataInicioAtiv = data(q.value(5));
        c.NomeMunic = q.value(6).toString();
        curCliente.insert(c.Codigo, c);
        ordem.append(c.Codigo);
    }
    FJuntarMatrizFilial = false;
    const QVariant r = PegarValorCampo(campos::OPCAOSISTEMA::Tabela, campos::OPCAOSISTEMA::RETENCOESFIN);
    // With the value 2 here, the withholding of a client also counts the invoices of clients that
    // share the first ten characters of its registration. Otherwise the method ends and
    // cdsMatrizFilial stays empty.
    if (!r.isNull() && inteiro(r) == 2) FJuntarMatrizFilial = true;
    if (!FJuntarMatrizFilial) return;
    QMultiHash<QString, int> raizes;
    // Read for the whole client table and not just for the chosen range: a related client outside
    // the range still has stored invoices that count towards the accumulated bases.
    QSqlQuery o = nDMConexao().Executar(QStringLiteral(
        "select CODIGOCLIENTE, cast(SUBSTR(INSCRFEDERAL, 1, 10) as varchar(10)) INSCRFEDERAL from CLIENTE where TIPOINSCR = 2 order by 2, 1"));
    std::vector<std::pair<QString, int>> velhos;
    while (o.next()) velhos.emplace_back(o.value(1).toString(), o.value(0).toInt());
    for (int cli : ordem) {
        const QString raiz = curCliente[cli].InscrFederal.left(10);
        // Finds the first client of the same root by halving, which relies on the list being
        // ordered by root and then code; INT_MIN puts the search in front of every code. If
        // clients 4 and 9 share a root and both are billed, the result holds 4 with 9 and 9 with
        // 4, and no client is paired with itself.
        auto it = std::lower_bound(velhos.begin(), velhos.end(), std::make_pair(raiz, INT_MIN));
        for (; it != velhos.end() && it->first == raiz; ++it)
            if (it->second != cli) cdsMatrizFilial.push_back({cli, it->second});
    }
    std::stable_sort(cdsMatrizFilial.begin(), cdsMatrizFilial.end(),
                     [](const TMatrizFilial& a, const TMatrizFilial& b) { return a.ClienteOrigem < b.ClienteOrigem; });
}

// ---------------------------------------------------------------- sources
QVariant TTarvoDPGerarNotaFiscal::Cfg(const QString& coluna) const { return curEscritorio.value(coluna.toUpper()); }
// A column that is null or was not read gives zero. Names are looked up in capitals, as
// LerConfiguracaoEscritorio stores them.
Decimal TTarvoDPGerarNotaFiscal::CfgDec(const QString& coluna) const { return dec(Cfg(coluna), 4); }
int TTarvoDPGerarNotaFiscal::CfgInt(const QString& coluna) const { return inteiro(Cfg(coluna)); }

// Null means the service is outside the chosen range, or does not exist, so callers test it and go
// on with their defaults. The pointer leads into curServicoEscrit and must not be kept after that
// hash changes.
const TTarvoDPGerarNotaFiscal::TServico* TTarvoDPGerarNotaFiscal::Servico(int codigo) const
{
    auto it = curServicoEscrit.constFind(codigo);
    return it == curServicoEscrit.cend() ? nullptr : &*it;
}

bool TTarvoDPGerarNotaFiscal::AbrirFontesFaturamento()
{
    IncProgressoTotal();
    // Read first, because later steps depend on it: the detail mode sets the order of the variable
    // services, and the transparency setting decides whether the IBPT rates are read at all.
    LerConfiguracaoEscritorio();
    if (!FPresumido) {
        // The balance fee is a percentage of the fixed services, so they are read for it even when
        // they are not billed themselves.
        if (FGerarValorServicoFixo || FGerarHonorarioBalanco) AbrirServicosFixos();
        if (FGerarValorServicoFixo) AbrirServicosFixosFaturados();
        if (FGerarValoresServicoVariavel) AbrirServicosVariaveis();
        // Nothing to bill: the run ends here and is spared reading contracts, services, exceptions
        // and rates.
        if (curServicoFixo.empty() && curServicoVariavel.empty()) return false;
    }
    AbrirContratos();
    AbrirServicosEscritorio();
    AbrirExcecoesImpostos();
    AbrirAliquotasIbpt();
    return true;
}

void TTarvoDPGerarNotaFiscal::LerConfiguracaoEscritorio()
{
    curEscritorio.clear();
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral(
            "select cfg.AliqIRRF, cfg.CODIGOIMPOSTOIRRF, cfg.VARIACAOIMPOSTOIRRF, cfg.AliqCSLL, cfg.CODIGOIMPOSTOCSLL, "
            "cfg.VARIACAOIMPOSTOCSLL, cfg.AliqPIS, cfg.CODIGOIMPOSTOPIS, cfg.VARIACAOIMPOSTOPIS, cfg.AliqCOFINS, "
            "cfg.CODIGOIMPOSTOCOFINS, cfg.VARIACAOIMPOSTOCOFINS, cfg.AliqINSS, cfg.CODIGOIMPOSTOINSS, cfg.VARIACAOIMPOSTOINSS, "
            "cfg.AliqISS, cfg.CODIGOIMPOSTOISS, cfg.VARIACAOIMPOSTOISS, cfg.CODIGOIMPOSTOPISCOFINSCSLL, "
            "cfg.VARIACAOIMPOSTOPISCOFINSCSLL, cfg.LimitePISCONFINSCSLL, cfg.ValorMinimoImpFederal, cfg.ValorMinimoINSS, "
            "cfg.Contabiliza, cfg.DETALHASERVICOSNF, cfg.NATUREZAOPERACAO, cfg.REGIMEESPECIALTRIBUTACAO, "
            "cfg.OPTANTESIMPLESNACIONAL, cfg.INCENTIVADORCULTURAL, cfg.SITUACAOTRIBUTARIAIPM, cfg.LEITRANSPITEMNS, "
            "cfg.VALORLIQUIDOTRANSP, es.SiglaEstado, es.CodigoMunic, es.CODIGOATIVFEDERAL, es.nomeestab, es.CODIGOTABFERIADO, "
            "cfg.USALEITRANSPARENCIA, tr.DescrLeiTransp, cfg.CODIGOLEITRANSP, cfg.USAALIQUOTAPADRAOTRANSP, "
            "cfg.ALIQUOTAPADRAOTRANSP, cfg.CodigoServicoIbpt, ib.DescrServicoIbpt "
            "from CFGESCRITORIO cfg join ESCRITORIO e on cfg.CodigoEscrit = e.CodigoEscrit "
            "left join LEITRANSPARENCIA tr on tr.CODIGOLEITRANSP = cfg.CODIGOLEITRANSP "
            "left join LEITRANSPSERVICO ib on ib.CODIGOSERVICOIBPT = cfg.CODIGOSERVICOIBPT "
            "left join ESTAB es on e.CodigoEmpresa = es.CodigoEmpresa and e.CodigoEstab = es.CodigoEstab "
            "where e.CodigoEscrit = ?"),
        {FCodigoEscrit});
    // An office without a configuration row leaves curEscritorio empty, and Cfg, CfgDec and CfgInt
    // then answer null and zero.
    m_temCfg = q.next();
    if (m_temCfg) {
        const QSqlRecord r = q.record();
        // Every selected column is stored under its name in capitals, so adding one to the select
        // is enough to make it available through Cfg.
        for (int i = 0; i < r.count(); ++i) curEscritorio.insert(r.fieldName(i).toUpper(), q.value(i));
    }
    FDetalhaItens = CfgInt(QStringLiteral("DETALHASERVICOSNF"));
    FSistemaNFSe = TnUtilNFSE::PegarSistemaNFSeEscritorio(Param(QStringLiteral("pCodigoEscrit")).GetAsInteger());
    // The minimum withheld ISS of this one municipality lives in the municipality table instead of
    // the office configuration. ConfiguracaoImpostos passes it on, and EhRetencaoISSMunicipal
    // decides for which clients it applies.
    m_minISSJoinvile = PegarValorCampo(campos::MUNICIPIO::Tabela, campos::MUNICIPIO::VALORMINISSRETIDO,
                                       TnCondicao(QStringLiteral("SIGLAESTADO = 'SC' and CODIGOMUNIC = 137")));
}

void TTarvoDPGerarNotaFiscal::AbrirServicosFixos()
{
    const TnCondicao cliSf = FilterInterval(QStringLiteral("sf.CodigoCliente"), FCliente, true);
    const TnCondicao srvSf = FilterInterval(QStringLiteral("sf.CodigoServicoEscrit"), FServico, true);
    // The base date goes in twice: a service is valid when it starts on or before that date and
    // ends on or after it, or has no end. The values must follow the order of the marks in the
    // statement: office, dates, clients, services.
    QVariantList v{FCodigoEscrit, FDataBase, FDataBase};
    v += cliSf.Valores;
    v += srvSf.Valores;
    // The client's name comes from the clients already read (the same range
    // of clients): a fixed service of a client not among them is left out,
    // as a join with the clients would leave it.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select sf.CodigoCliente, sf.CodigoServicoEscrit, sf.PeriodoServicoFixo, "
                       "sf.ValorServicoFixo, sf.ComplDescr, sf.CompetUltimoReajuste, sf.ValorAnteriorServico, "
                       "sf.PodeDuplicarSN, sf.CodigoMoeda from SERVICOFIXO sf "
                       "where sf.CodigoEscrit = ? and sf.CompetInicialValid <= ? and ((sf.CompetFinalValid is null) or "
                       "(sf.CompetFinalValid >= ?)) ")
            + cliSf.Sql + u' ' + srvSf.Sql + QStringLiteral(" order by 1, 2"),
        v);
    // The rows come ordered by client, and GerarItensServicos needs that: it closes the sum of the
    // balance fee when the client of the next row differs.
    while (q.next()) {
        TFixo f;
        f.Cliente = q.value(0).toInt();
        const auto cliente = curCliente.constFind(f.Cliente);
        if (cliente == curCliente.cend()) continue;
        f.Servico = q.value(1).toInt();
        f.Periodo = q.value(2).toString();
        f.RazaoSocial = cliente->RazaoSocial;
        f.Valor = dec(q.value(3), 6);
        f.ComplDescr = q.value(4).toString();
        f.UltimoReajuste = data(q.value(5));
        f.ValorAnterior = dec(q.value(6), 6);
        f.PodeDuplicar = q.value(7).toString().trimmed();
        f.Moeda = inteiro(q.value(8));
        curServicoFixo.push_back(std::move(f));
    }
}

void TTarvoDPGerarNotaFiscal::AbrirServicosFixosFaturados()
{
    const TnCondicao cliFat = FilterInterval(QStringLiteral("sf.CodigoPessoaFin"), FCliente, true);
    const TnCondicao srvSf = FilterInterval(QStringLiteral("sf.CodigoServicoEscrit"), FServico, true);
    // A competence is stored as the first day of its month, so any base date in May 2024 looks for
    // 01/05/2024. GerarItensServicos records new ones with the same rule, and the two must agree
    // or a month could be billed twice.
    QVariantList v{FCodigoEscrit, QDate(FDataBase.year(), FDataBase.month(), 1)};
    v += cliFat.Valores;
    v += srvSf.Valores;
    // The select gives client and service, but the set holds service first and client second, the
    // order in which GerarItensServicos asks for them.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select sf.CODIGOPESSOAFIN, sf.CODIGOSERVICOESCRIT from SERVICOFIXOFATURADO sf "
                                                       "where sf.CODIGOESCRIT = ? and sf.COMPETENCIA = ? ")
                                            + cliFat.Sql + u' ' + srvSf.Sql,
                                        v);
    while (q.next()) curServicoFixoFaturado.insert({q.value(1).toInt(), q.value(0).toInt()});
}

void TTarvoDPGerarNotaFiscal::AbrirServicosVariaveis()
{
    const TnCondicao cli = FilterInterval(QStringLiteral("CodigoCliente"), FCliente, true);
    const TnCondicao srv = FilterInterval(QStringLiteral("CodigoServicoEscrit"), FServico, true);
    QVariantList v{FCodigoEscrit, FDataInicial, FDataFinal};
    v += cli.Valores;
    v += srv.Valores;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CodigoCliente, CodigoServicoEscrit, DATASERVVAR, SEQSERVVAR, QtdadeServVar, VALORUNITSERVVAR, "
                       "ValorTotalServVar, SitAntecipacao, ObservServVar from SERVICOVARIAVEL where CodigoEscrit = ? "
                       "and DataServVar >= ? and DataServVar <= ? ")
            + (FEhProcesso ? QStringLiteral(" and NumeroNS is null ") : QString()) + cli.Sql + u' ' + srv.Sql
            + (FDetalhaItens == 2 ? QStringLiteral(" order by 1, 2, 6, 3") : QStringLiteral(" order by 1, 2, 3, 4")),
        v);
    // A billing run sees just the services that have no invoice yet, while a report also sees the
    // billed ones. In detail mode 2 the rows come by unit price, so equal prices lie together; in
    // the other modes they come by date and sequence.
    while (q.next()) {
        TVariavel r;
        r.Cliente = q.value(0).toInt();
        r.Servico = q.value(1).toInt();
        r.Data = data(q.value(2));
        r.Seq = q.value(3).toInt();
        r.Qtdade = dec(q.value(4));
        r.ValorUnit = dec(q.value(5));
        r.ValorTotal = dec(q.value(6));
        r.SitAntecipacao = inteiro(q.value(7));
        r.Observ = q.value(8).toString();
        curServicoVariavel.push_back(std::move(r));
    }
}

void TTarvoDPGerarNotaFiscal::AbrirContratos()
{
    const TnCondicao cli = FilterInterval(QStringLiteral("CodigoCliente"), FCliente, true);
    QVariantList v{FCodigoEscrit};
    v += cli.Valores;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CodigoCliente, DiaVcto, IRRF, PIS, COFINS, CSLL, INSS, HonorarioBalanco, "
                                                       "VENCIMENTOFIXOVAR, VCTOSABDOMFER, LOCALPRESTACAOSERVICO from SERVICOCONTRATO "
                                                       "where CodigoEscrit = ? ")
                                            + cli.Sql,
                                        v);
    while (q.next()) {
        TContrato c;
        // Usually a day or a number of days, but 98 and 99 are special values that
        // CalcularVencimento treats before looking at anything else.
        c.DiaVcto = inteiro(q.value(1));
        c.IRRF = sim(q.value(2));
        c.PIS = sim(q.value(3));
        c.COFINS = sim(q.value(4));
        c.CSLL = sim(q.value(5));
        c.INSS = sim(q.value(6));
        c.HonorarioBalanco = sim(q.value(7));
        c.VencimentoFixoVar = inteiro(q.value(8));
        c.VctoSabDomFer = inteiro(q.value(9));
        c.LocalPrestacao = q.value(10).toString().trimmed();
        // One contract per client: the hash is keyed by the client alone, and a client missing
        // from it gets no invoice, as CalcularBasesImpostos drops it.
        curServicoContrato.insert(q.value(0).toInt(), c);
    }
}

// The office services (curServicoEscrit) follow the service selection; the
// descriptions (curConsServicoEscrit) cover every service.
void TTarvoDPGerarNotaFiscal::AbrirServicosEscritorio()
{
    auto& con = nDMConexao();
    QSqlQuery q = con.Executar(QStringLiteral(
        "select se.CodigoServicoEscrit, se.TipoServico, se.IRRF, se.PIS, se.COFINS, se.CSLL, se.ISS, se.INSS, "
        "se.CodigoServicoEscritAgrup, se.FormaQtdade, se.HonorarioSalario, se.UsaLeiTransparencia, se.CODIGOLEITRANSP, "
        "tr.DescrLeiTransp, se.ALIQUOTALEITRANSP, se.CodigoServicoIbpt, ib.DescrServicoIbpt, se.DESCRSERVICOESCRIT, "
        "se.CODIGOMUNICIPAL, se.CODIGOATIVFEDERAL from SERVICOESCRIT se "
        "left join LEITRANSPARENCIA tr on tr.CODIGOLEITRANSP = se.CODIGOLEITRANSP "
        "left join LEITRANSPSERVICO ib on ib.CODIGOSERVICOIBPT = se.CODIGOSERVICOIBPT order by 1"));
    QSet<int> selecionados;
    if (!FServico.trimmed().isEmpty()) {
        const TnCondicao srv = FilterInterval(QStringLiteral("CodigoServicoEscrit"), FServico, false);
        QSqlQuery qs = con.Executar(QStringLiteral("select CodigoServicoEscrit from SERVICOESCRIT where ") + srv.Sql, srv.Valores);
        while (qs.next()) selecionados.insert(qs.value(0).toInt());
    }
    while (q.next()) {
        const int codigo = q.value(0).toInt();
        // Stored before the filter below, so a service that others are grouped under has its
        // description and codes even when it is outside the chosen range.
        curConsServicoEscrit.insert(codigo, {q.value(17).toString(), q.value(18).toString(), q.value(19).toString()});
        // A service outside the range gets no TServico, and Servico then answers null for it.
        if (!FServico.trimmed().isEmpty() && !selecionados.contains(codigo)) continue;
        TServico s;
        s.Codigo = codigo;
        s.TipoServico = inteiro(q.value(1));
        s.IRRF = sim(q.value(2));
        s.PIS = sim(q.value(3));
        s.COFINS = sim(q.value(4));
        s.CSLL = sim(q.value(5));
        s.ISS = sim(q.value(6));
        s.INSS = sim(q.value(7));
        // Null is kept as an invalid value, because that is how the item steps tell a service
        // billed by itself from one billed under another code.
        s.Agrup = q.value(8).isNull() ? QVariant() : QVariant(q.value(8).toInt());
        s.FormaQtdade = inteiro(q.value(9));
        // The field is filled from the HonorarioSalario column; these are the services whose fixed
        // price counts towards the balance fee.
        s.HonorarioBalanco = sim(q.value(10));
        s.UsaLeiTransp = inteiro(q.value(11));
        s.CodigoLeiTransp = q.value(12).isNull() ? QVariant() : q.value(12);
        s.DescrLeiTransp = q.value(13).toString();
        s.AliquotaLeiTransp = q.value(14).isNull() ? QVariant() : q.value(14);
        s.CodigoServicoIbpt = q.value(15).isNull() ? QVariant() : q.value(15);
        s.DescrServicoIbpt = q.value(16).toString();
        curServicoEscrit.insert(codigo, s);
    }
}

// The exception cursors of the office's clients, each in client, service and
// exception order.
void TTarvoDPGerarNotaFiscal::AbrirExcecoesImpostos()
{
    const TnCondicao cli = FilterInterval(QStringLiteral("se.CodigoCliente"), FCliente, true);
    QVariantList v{FCodigoEscrit};
    v += cli.Valores;
    // One reader for the three taxes. Office and client values are the same in the three
    // statements, and the order by client, service and exception is what lets SomarItemExcecoes
    // search the result by halving.
    auto ler = [&](const QString& sql, std::vector<TExcCursor>& destino, bool iss) {
        QSqlQuery q = nDMConexao().Executar(sql + cli.Sql + QStringLiteral(" order by 1, 2, 3"), v);
        while (q.next()) {
            TExcCursor e;
            e.Cliente = q.value(0).toInt();
            e.Servico = q.value(1).toInt();
            e.Excecao = q.value(2).toInt();
            e.Base = inteiro(q.value(3));
            e.CodigoImposto = inteiro(q.value(4));
            e.VariacaoImposto = inteiro(q.value(5));
            e.Aliq = dec(q.value(6), 4);
            // Only the ISS statement selects these further columns; for the other two there is
            // nothing at positions 7 to 10.
            if (iss) {
                e.NormalRetido = q.value(7).toString().trimmed();
                e.CfgMin = inteiro(q.value(8));
                e.ValorMin = dec(q.value(9));
                e.CodigoMunicipal = q.value(10).toString();
            }
            destino.push_back(e);
        }
    };
    ler(QStringLiteral("select se.CODIGOCLIENTE, es.CODIGOSERVICOESCRIT, se.CODIGOEXCECAOISS, es.BASEISS, e.CODIGOIMPOSTO, "
                       "e.VARIACAOIMPOSTO, e.ALIQISS, e.NORMALRETIDO, e.CFGVALORMINIMOISSRETIDO, e.VALORMINIMOISSRETIDO, "
                       "e.CODIGOMUNICIPAL from EXCECAOISS e join SERVICOCONTRATOEXCECAOISS se on e.CODIGOEXCECAOISS = "
                       "se.CODIGOEXCECAOISS join EXCECAOISSSERVICOESCRIT es on e.CODIGOEXCECAOISS = es.CODIGOEXCECAOISS "
                       "where se.CODIGOESCRIT = ? "),
        curServContrExcecaoISS, true);
    ler(QStringLiteral("select se.CODIGOCLIENTE, es.CODIGOSERVICOESCRIT, se.CODIGOEXCECAOIRRF, es.BASEIRRF, e.CODIGOIMPOSTO, "
                       "e.VARIACAOIMPOSTO, e.ALIQIRRF from EXCECAOIRRF e join SERVICOCONTRATOEXCECAOIRRF se on "
                       "e.CODIGOEXCECAOIRRF = se.CODIGOEXCECAOIRRF join EXCECAOIRRFSERVICOESCRIT es on "
                       "e.CODIGOEXCECAOIRRF = es.CODIGOEXCECAOIRRF where se.CODIGOESCRIT = ? "),
        curServContrExcecaoIRRF, false);
    ler(QStringLiteral("select se.CODIGOCLIENTE, es.CODIGOSERVICOESCRIT, se.CODIGOEXCECAOINSS, es.BASEINSS, e.CODIGOIMPOSTO, "
                       "e.VARIACAOIMPOSTO, e.ALIQINSS from EXCECAOINSS e join SERVICOCONTRATOEXCECAOINSS se on "
                       "e.CODIGOEXCECAOINSS = se.CODIGOEXCECAOINSS join EXCECAOINSSSERVICOESCRIT es on "
                       "e.CODIGOEXCECAOINSS = es.CODIGOEXCECAOINSS where se.CODIGOESCRIT = ? "),
        curServContrExcecaoINSS, false);
}

// IBPT rates of the services in use, valid at the issue date.
void TTarvoDPGerarNotaFiscal::AbrirAliquotasIbpt()
{
    m_temIbpt = false;
    // The IBPT table is needed by the second method of the transparency texts alone; with any
    // other setting the rates stay empty.
    if (Cfg(QStringLiteral("USALEITRANSPARENCIA")).toString().trimmed() != u"2") return;
    m_temIbpt = true;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select SE.CODIGOSERVICOIBPT, AL.PERCENTFEDERALALIQUOTA, AL.PERCENTEXPORTIMPORTALIQUOTA, "
                       "AL.PERCENTESTADUALALIQUOTA, AL.PERCENTMUNICIPALALIQUOTA, AL.CHAVEALIQUOTA, AL.FONTEALIQUOTA "
                       "from LEITRANSPSERVICO SE join LEITRANSPSERVICOALIQUOTA AL on SE.CODIGOSERVICOIBPT = AL.CODIGOSERVICOIBPT "
                       "join (select distinct CODIGOSERVICOIBPT from SERVICOESCRIT union select CODIGOSERVICOIBPT from "
                       "CFGESCRITORIO where CODIGOESCRIT = ?) USO on USO.CODIGOSERVICOIBPT = SE.CODIGOSERVICOIBPT "
                       "where AL.SIGLAESTADO = ? and AL.DATAINICIALALIQUOTA <= ? and AL.DATAFINALALIQUOTA >= ? order by 1"),
        {FCodigoEscrit, Cfg(QStringLiteral("SIGLAESTADO")).toString(), FDataEmissao, FDataEmissao});
    while (q.next()) {
        const QString k = q.value(0).toString();
        // When more than one period of rates covers the issue date, the first row read for the
        // service counts and the rest are ignored.
        if (FCdsALiquotaIbpt.contains(k)) continue;
        FCdsALiquotaIbpt.insert(k, {dec(q.value(1)), dec(q.value(2)), dec(q.value(3)), dec(q.value(4)), q.value(5).toString(),
                                    q.value(6).toString()});
    }
}

void TTarvoDPGerarNotaFiscal::CriarDataSetsTrabalho()
{
    IncProgressoTotal();
    cdsServicoNotaItem.clear();
    // About an item per fixed and per variable service read.
    cdsServicoNotaItem.reserve(curServicoFixo.size() + curServicoVariavel.size());
    cdsServicoNota.clear();
    cdsServicoVariavel.clear();
    cdsTmpExcecaoIRRF.clear();
    cdsTmpExcecaoINSS.clear();
    cdsTmpExcecaoISS.clear();
    // The index holds positions in cdsServicoNotaItem, so it has to be emptied together with that
    // vector.
    m_itensPorClienteServico.clear();
    m_natural = 0;
}

// ---------------------------------------------------------------- items
int TTarvoDPGerarNotaFiscal::ModoDetalhe()
{
    // The mode decides how services become lines. Mode 1 adds a service to the client's existing
    // line of the same billed service, mode 2 does so for variable services of the same unit
    // price, and mode 3 gives each service its own line. An unset mode works as 1, and the notice
    // about it appears once per run.
    if (FDetalhaItens != 0) return FDetalhaItens;
    // The stored default 0 bills as "Agrupar fixos com variáveis".
    if (!m_avisoModo) {
        m_avisoModo = true;
        Msg(ntMsgAviso, SMsgModoDetalheZero());
    }
    return 1;
}

bool TTarvoDPGerarNotaFiscal::CortarCodigoMunicipal() const
{
    // Whether the municipal code of a service holds two parts separated by a bar depends on the
    // NFS-e system and on the state and municipality of the office.
    return TnSistemasNfse::Sistema(FSistemaNFSe).CodigoMunicipalComTributacao.Inclui(Cfg(QStringLiteral("SIGLAESTADO")).toString(),
                                                                    CfgInt(QStringLiteral("CODIGOMUNIC")));
}

QString TTarvoDPGerarNotaFiscal::PegarCodigoMunicipalServico(int servico) const
{
    auto it = curConsServicoEscrit.constFind(servico);
    if (it == curConsServicoEscrit.cend()) return QString();
    QString c = it->CodigoMunicipal;
    // The part before the bar is the municipal code and the part after it is the taxation code:
    // "12|34" gives 12 here and 34 in PegarCodigoTribMunicServico. A code without a bar is used
    // whole.
    if (c.contains(u'|') && CortarCodigoMunicipal()) c = c.left(c.indexOf(u'|'));
    return c;
}

QString TTarvoDPGerarNotaFiscal::PegarCodigoAtivFederalServico(int servico) const
{
    const QString c = curConsServicoEscrit.value(servico).CodigoAtivFederal.trimmed();
    // A code from which LimparStrToInteger leaves nothing counts as missing; otherwise the text is
    // returned as it was typed, trimmed at the ends.
    return LimparStrToInteger(c).isEmpty() ? QString() : c;
}

int TTarvoDPGerarNotaFiscal::IncluirItemNota(int centralizado, int servico, int servicoOriginal, int cliente, int sitAntecipacao,
                                            const Decimal& qtd, const Decimal& unit, const Decimal& total, const QString& nome,
                                            const QString& fv, const QString& obs, int seqVar, const QDate& dataVar)
{
    // Builds one line and returns its position, which stays valid while the vector grows, where a
    // pointer would not. `servico` is the code billed and `servicoOriginal` the one it came from;
    // they differ when a service is grouped under another. With `centralizado` 1 the row is a
    // marker that carries the original service without quantity or value.
    TItem i;
    i.CodigoEscrit = FCodigoEscrit;
    i.SerieNS = FSerie;
    i.CodigoCliente = cliente;
    i.CodigoServicoEscrit = servico;
    i.CodigoServicoOriginal = servicoOriginal;
    i.NomeCliente = nome;
    // Looked up among the descriptions of all services, since the billed code may lie outside the
    // chosen range.
    if (auto it = curConsServicoEscrit.constFind(servico); it != curConsServicoEscrit.cend()) i.DescrServicoEscrit = it->Descr;
    i.FixoVariavel = fv;
    i.Qtdade = qtd;
    i.ValorUnit = unit;
    i.ValorTotal = total;
    i.DataServVar = dataVar;
    i.SeqServVar = seqVar;
    i.SitAntecipacao = sitAntecipacao;
    i.Centralizado = centralizado;
    i.CodigoMunicipal = PegarCodigoMunicipalServico(servico);
    i.CodigoAtivFederal = TnSistemasNfse::Sistema(FSistemaNFSe).CnaeDoServico ? PegarCodigoAtivFederalServico(servico) : QString();
    i.ObsServNotaItem = obs;
    i.Natural = ++m_natural;
    cdsServicoNotaItem.push_back(std::move(i));
    const int idx = int(cdsServicoNotaItem.size()) - 1;
    // Markers are kept out of the index, so ProcurarItem and ProcurarItemUnit cannot pick one and
    // add money to it.
    if (centralizado == 0) m_itensPorClienteServico[cliente * 65536 + servico].push_back(idx);
    return idx;
}

void TTarvoDPGerarNotaFiscal::SomarItemNota(int item, const Decimal& qtd, const Decimal& total)
{
    TItem& i = cdsServicoNotaItem[size_t(item)];
    i.Qtdade += qtd;
    i.ValorTotal += total;
    // The unit price follows from the new totals. A line of 2 at 50,00 that takes 1 more worth
    // 80,00 becomes 3 worth 180,00, at 60,00 each. A quantity of zero divides by 1, so the unit
    // price then equals the total.
    i.ValorUnit = RoundValor(i.ValorTotal / (i.Qtdade.isZero() ? Decimal(1) : i.Qtdade), 2);
}

int TTarvoDPGerarNotaFiscal::ProcurarItem(int cliente, int servico) const
{
    auto it = m_itensPorClienteServico.constFind(cliente * 65536 + servico);
    if (it == m_itensPorClienteServico.cend()) return -1;
    // Among the lines of the client and service, a fixed one ("F") wins over a variable one ("V"),
    // then the lower unit price wins, and between equals the one created first stays. The answer
    // is a position, or -1 when there is no such line.
    int melhor = -1;
    for (int idx : *it) {
        const TItem& i = cdsServicoNotaItem[size_t(idx)];
        if (melhor < 0) { melhor = idx; continue; }
        const TItem& m = cdsServicoNotaItem[size_t(melhor)];
        if (i.FixoVariavel.toUpper() != m.FixoVariavel.toUpper()) {
            if (i.FixoVariavel.toUpper() < m.FixoVariavel.toUpper()) melhor = idx;
        } else if (i.ValorUnit < m.ValorUnit) {
            melhor = idx;
        }
    }
    return melhor;
}

int TTarvoDPGerarNotaFiscal::ProcurarItemUnit(int cliente, int servico, const Decimal& unit) const
{
    auto it = m_itensPorClienteServico.constFind(cliente * 65536 + servico);
    if (it == m_itensPorClienteServico.cend()) return -1;
    for (int idx : *it) {
        const TItem& i = cdsServicoNotaItem[size_t(idx)];
        // Only variable lines are compared, so in mode 2 a variable service does not land on a
        // fixed line even when the price is the same. The price compared is the line's current
        // one.
        if (i.FixoVariavel == u"V" && i.ValorUnit == unit) return idx;
    }
    return -1;
}

Decimal TTarvoDPGerarNotaFiscal::ConverterValorMoeda(int moeda, const Decimal& valor)
{
    // Code 0 means the value is already in the local currency and is returned without rounding.
    if (moeda == 0) return valor;
    auto it = m_cotacoes.find(moeda);
    if (it == m_cotacoes.end()) {
        QDate dataCotacao;
        const Decimal c = PegarCotacaoMoeda(moeda, FDataBase, &dataCotacao);
        // The rate is read once per currency and run, along with the date it was found for, which
        // the error message shows. GerarItensServicos empties this store, since the next run may
        // have another base date.
        it = m_cotacoes.insert(moeda, {c, dataCotacao});
    }
    // Without a rate the service would be billed at zero, so the run stops instead.
    if (it->first.isZero())
        RegistrarMensagem(ntMsgErro, QStringLiteral("Não existe valor da cotação da moeda %1 no dia %2").arg(moeda).arg(FormatarData(it->second)),
                          true);
    return RoundValor(valor * it->first, 2);
}

void TTarvoDPGerarNotaFiscal::IncluirItemServicoFixo(const TFixo& linha, int servico, int cliente, Decimal valor, const QString& nome,
                                                    bool converter)
{
    // The balance fee comes in already converted and asks for no conversion.
    if (converter) valor = ConverterValorMoeda(linha.Moeda, valor);
    const TServico* s = Servico(servico);
    const bool agrupado = s && s->Agrup.isValid();
    // A grouped service is billed under the code of its group, so several services of a client can
    // end up on a single line.
    const int faturado = agrupado ? s->Agrup.toInt() : servico;
    QString obs = linha.ComplDescr;
    // These macros let a remark name the month billed: with a base date in March 2024, "Honorários
    // [DICDATABASE]" becomes "Honorários 03/2024".
    obs = substituirMacro(obs, QStringLiteral("[DICDATABASE]"), mesAno(FDataBase));
    obs = substituirMacro(obs, QStringLiteral("[DICDATAEMISSAO]"), mesAno(FDataEmissao));
    const int modo = ModoDetalhe();
    int achado = modo == 3 ? -1 : ProcurarItem(cliente, faturado);
    // Added to an existing line, the service counts with its FormaQtdade as quantity, where 0 adds
    // the value alone. A service that opens a line counts as 1.
    if (achado >= 0) SomarItemNota(achado, Decimal(s ? s->FormaQtdade : 1), valor);
    else IncluirItemNota(0, faturado, faturado, cliente, 1, Decimal(1), valor, valor, nome, QStringLiteral("F"), obs, 0, QDate());
    // The group's line no longer shows which service it came from, so a marker row without value
    // is added under the original code.
    if (agrupado)
        IncluirItemNota(1, servico, servico, cliente, 0, Decimal(), Decimal(), Decimal(), nome, QStringLiteral("F"), QString(), 0, QDate());
}

void TTarvoDPGerarNotaFiscal::GerarItensServicos()
{
    IncProgressoTotal();
    m_cotacoes.clear();
    int servicoHB = 0;
    Decimal percentual;
    if (FGerarHonorarioBalanco) {
        servicoHB = Param(QStringLiteral("pHBCodigoServicoEscrit")).GetAsInteger();
        const QString p = Param(QStringLiteral("pPorcentagem")).GetAsString().trimmed();
        bool ok = false;
        Decimal d = Decimal::fromStringBR(p, &ok);
        if (!ok) d = Decimal::fromString(p, &ok);
        // A percentage of 12,5 becomes the factor 0,125. Text that cannot be read gives zero, and
        // the fee then comes to zero as well.
        percentual = ok ? d / Decimal(100) : Decimal();
        // The fee's service must not also be billed as an ordinary service in the same run, since
        // both would meet on one line. The message does not abort here; returning leaves the list
        // of lines empty, so no invoice is made.
        bool entre = std::any_of(curServicoFixo.begin(), curServicoFixo.end(), [&](const TFixo& f) { return f.Servico == servicoHB; });
        if (!entre && FGerarValoresServicoVariavel)
            entre = std::any_of(curServicoVariavel.begin(), curServicoVariavel.end(), [&](const TVariavel& v) { return v.Servico == servicoHB; });
        if (entre) {
            RegistrarMensagem(ntMsgErro, SMsgHonorarioEntreServicos(), false);
            return;
        }
    }
    if (FGerarValorServicoFixo) {
        const int mes = FDataBase.month();
        const QDate competencia(FDataBase.year(), FDataBase.month(), 1);
        // Prevents recording the same service and client twice for the month when several fixed
        // rows of theirs are billed.
        QSet<QPair<int, int>> registrados;
        // Whether a period text holds the month, once per distinct text (the
        // office's services share a few).
        QHash<QString, bool> devidoPorPeriodo;
        auto ehDevido = [&](const QString& texto) {
            auto it = devidoPorPeriodo.constFind(texto);
            if (it != devidoPorPeriodo.cend()) return *it;
            QString periodo = texto;
            // The months due are a list such as ";1;4;7;10;". One separator is cut at each end,
            // and a base date in April matches the 4.
            if (periodo.startsWith(u';')) periodo.remove(0, 1);
            if (periodo.endsWith(u';')) periodo.chop(1);
            bool devido = false;
            for (const QString& peca : periodo.split(u';')) {
                bool ok = false;
                const int m = peca.trimmed().toInt(&ok);
                // A piece that is not a number becomes -1, which equals no month, so an empty or
                // odd period text means the service is not due.
                if ((ok ? m : -1) == mes) devido = true;
            }
            devidoPorPeriodo.insert(texto, devido);
            return devido;
        };
        ConfigurarProgressoParcial(int(curServicoFixo.size()), QStringLiteral("Gerando itens do Serviço Fixo"));
        for (const TFixo& f : curServicoFixo) {
            IncProgressoParcial();
            if (!ehDevido(f.Periodo)) continue;
            const bool faturado = curServicoFixoFaturado.contains({f.Servico, f.Cliente});
            // A service already billed for the month is skipped with a warning unless it may be
            // billed twice; a client who allows it gets the line again.
            if (!(f.PodeDuplicar == u"1" || !faturado)) {
                Msg(ntMsgAviso, QStringLiteral("Serviço fixo ") + QString::number(f.Servico) + QStringLiteral(" - ")
                                    + curConsServicoEscrit.value(f.Servico).Descr + QStringLiteral(", cliente ") + QString::number(f.Cliente)
                                    + QStringLiteral(" - ") + f.RazaoSocial
                                    + QStringLiteral(", configurado para não faturar duplicado no período!"));
                continue;
            }
            // A month already recorded is not recorded again, even when billing it twice is
            // allowed.
            if (!faturado && !registrados.contains({f.Servico, f.Cliente})) {
                registrados.insert({f.Servico, f.Cliente});
                cdsServicoFixoFaturado.push_back({FCodigoEscrit, f.Cliente, f.Servico, competencia});
            }
            // A price change takes effect from its own date. If the last adjustment is dated 01/06
            // and the invoice is issued on 20/05, the previous price is billed; issued on 01/06 or
            // later, the new one.
            const Decimal valor = (!f.UltimoReajuste.isValid() || f.UltimoReajuste <= FDataEmissao) ? f.Valor : f.ValorAnterior;
            IncluirItemServicoFixo(f, f.Servico, f.Cliente, valor, f.RazaoSocial, true);
        }
    }
    if (FGerarHonorarioBalanco) {
        Decimal soma;
        ConfigurarProgressoParcial(int(curServicoFixo.size()), QStringLiteral("Gerando itens do Honorário de Balanço"));
        for (size_t i = 0; i < curServicoFixo.size(); ++i) {
            IncProgressoParcial();
            const TFixo& f = curServicoFixo[i];
            const TServico* s = Servico(f.Servico);
            // The fee counts a fixed service only when both the service and the client's contract
            // are marked for it. The period of the service is not looked at here, so services not
            // due this month count as well.
            if (s && s->HonorarioBalanco) {
                auto c = curServicoContrato.constFind(f.Cliente);
                if (c != curServicoContrato.cend() && c->HonorarioBalanco) {
                    const Decimal v = ConverterValorMoeda(f.Moeda, f.Valor);
                    // A negative service type lowers the base. Services of 1.000,00 and 200,00,
                    // the second with a negative type, give 800,00, and at 50 percent the fee is
                    // 400,00.
                    if (s->TipoServico < 0) soma -= v;
                    else soma += v;
                }
            }
            // The last row of a client is recognised by looking at the next row, which works
            // because the rows are ordered by client.
            const bool fim = i + 1 == curServicoFixo.size() || curServicoFixo[i + 1].Cliente != f.Cliente;
            if (!fim) continue;
            // A sum of zero or less gives no fee line. The sum starts again from zero for the next
            // client in either case.
            if (soma.sign() > 0) {
                const Decimal fee = RoundValor(soma * percentual, 2);
                // The fee line carries no remark of the fixed services it comes from.
                TFixo semObs = f;
                semObs.ComplDescr.clear();
                // The sum was converted service by service, so the copy loses its currency and the
                // call asks for no conversion; otherwise the rate would apply twice.
                semObs.Moeda = 0;
                IncluirItemServicoFixo(semObs, servicoHB, f.Cliente, fee, curCliente.value(f.Cliente).RazaoSocial, false);
            }
            soma = Decimal();
        }
    }
    if (FGerarValoresServicoVariavel) GerarItensServicoVariavel();
}

void TTarvoDPGerarNotaFiscal::GerarItensServicoVariavel()
{
    const int modo = ModoDetalhe();
    ConfigurarProgressoParcial(int(curServicoVariavel.size()), QStringLiteral("Gerando itens do Serviço Variável"));
    for (const TVariavel& v : curServicoVariavel) {
        IncProgressoParcial();
        Decimal qtd = v.Qtdade;
        int faturado = v.Servico;
        int multiplicador = 1;
        const TServico* s = Servico(v.Servico);
        const bool agrupado = s && s->Agrup.isValid();
        if (s) {
            multiplicador = s->FormaQtdade;
            if (agrupado) {
                faturado = s->Agrup.toInt();
                // With FormaQtdade 0 a grouped service brings only its value. Its quantity is set
                // to zero, which leaves the quantity of the group's line as it is when the value
                // is added.
                if (s->FormaQtdade == 0) qtd = Decimal();
            }
        }
        // Worked out from the total instead of copied, so quantity and price agree with it to the
        // cent where the division allows: 3 for 90,00 gives 30,00. A zero quantity divides by 1.
        const Decimal unit = RoundValor(v.ValorTotal / (qtd.isZero() ? Decimal(1) : qtd), 2);
        const QString nome = curCliente.value(v.Cliente).RazaoSocial;
        int item = -1;
        if (modo == 1 || modo == 2) {
            // Mode 1 accepts any line of the billed service, fixed ones included; mode 2 looks for
            // the unit price as stored on the variable service.
            item = modo == 1 ? ProcurarItem(v.Cliente, faturado) : ProcurarItemUnit(v.Cliente, faturado, v.ValorUnit);
            if (item >= 0) SomarItemNota(item, qtd * Decimal(multiplicador), v.ValorTotal);
            else item = IncluirItemNota(0, faturado, v.Servico, v.Cliente, v.SitAntecipacao, qtd, unit, v.ValorTotal, nome,
                                        QStringLiteral("V"), QString(), v.Seq, v.Data);
        } else if (modo == 3) {
            item = IncluirItemNota(0, faturado, v.Servico, v.Cliente, v.SitAntecipacao, qtd, unit, v.ValorTotal, nome,
                                   QStringLiteral("V"), v.Observ, v.Seq, v.Data);
        }
        // A link is kept for each variable service that reached a line, whether it opened the line
        // or was added to one. VincularServicosVariaveis later copies number and position through
        // it, and the write marks the service as billed.
        if (item >= 0) {
            TServVar l;
            l.CodigoEscrit = FCodigoEscrit;
            l.SerieNS = FSerie;
            l.CodigoCliente = v.Cliente;
            l.CodigoServicoEscrit = faturado;
            l.CodigoServicoOriginal = v.Servico;
            l.DataServVar = v.Data;
            l.SeqServVar = v.Seq;
            l.ValorUnit = unit;
            l.Item = item;
            cdsServicoVariavel.push_back(l);
        }
        if (agrupado)
            IncluirItemNota(1, v.Servico, v.Servico, v.Cliente, 0, Decimal(), Decimal(), Decimal(), nome, QStringLiteral("V"), QString(),
                            v.Seq, v.Data);
    }
}

void TTarvoDPGerarNotaFiscal::GerarItensFatPresumido()
{
    TnClientDataSet& ds = *FPresumido;
    const int modo = ModoDetalhe();
    ds.First();
    while (!ds.Eof()) {
        // Reads a field of the current row of the list by name, so it follows the list as it moves
        // to the next row.
        auto f = [&](const char* n) { return ds.FieldByName(QString::fromLatin1(n))->Value(); };
        const int cliente = inteiro(f("CODIGOCLIENTE"));
        const int servico = inteiro(f("CODIGOSERVICOESCRIT"));
        Decimal qtd = dec(f("QTDADESERVVAR"));
        const Decimal total = dec(f("VALORTOTALSERVVAR"));
        const Decimal unitRow = dec(f("VALORUNITSERVVAR"));
        const QString nome = f("NOMECLIENTE").toString();
        const QString obs = f("OBSERVSERVVAR").toString();
        const QDate dataVar = data(f("DATASERVVAR"));
        const int seq = inteiro(f("SEQSERVVAR"));
        // The list was read before this run took the office: a service
        // another run billed since is not billed again.
        if (PegarTemRegistro(campos::SERVICOVARIAVEL::Tabela,
                             TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and "
                                                       "DATASERVVAR = ? and SEQSERVVAR = ? and (SERIENS is not null or NUMERONS is not null)"),
                                        {FCodigoEscrit, cliente, servico, dataVar, seq}))) {
            Msg(ntMsgAviso, SMsgServicoJaFaturado().arg(servico).arg(FormatarData(dataVar)).arg(cliente));
            // The list has to move on before the loop starts again, or the same row would be
            // tested forever.
            ds.Next();
            continue;
        }
        // What is billed is what the list showed: a service another desktop
        // changed or removed since stops the run whole, naming it.
        TnLinhaLida listado;
        listado.Tabela = campos::SERVICOVARIAVEL::Tabela;
        listado.Chave = TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and "
                                                  "DATASERVVAR = ? and SEQSERVVAR = ?"),
                                   {FCodigoEscrit, cliente, servico, dataVar, seq});
        listado.Colunas = {campos::SERVICOVARIAVEL::QTDADESERVVAR, campos::SERVICOVARIAVEL::VALORUNITSERVVAR,
                           campos::SERVICOVARIAVEL::VALORTOTALSERVVAR};
        // Taken as the list holds them, before dec turns them into amounts, so the comparison is
        // with what was read and shown.
        listado.Valores = {f("QTDADESERVVAR"), f("VALORUNITSERVVAR"), f("VALORTOTALSERVVAR")};
        listado.Nome = QStringLiteral("Serviço variável %1 de %2 do cliente %3").arg(servico).arg(FormatarData(dataVar)).arg(cliente);
        nConferirLinhaLida(listado);
        int faturado = servico;
        int multiplicador = 1;
        const TServico* s = Servico(servico);
        const bool agrupado = s && s->Agrup.isValid();
        if (s) {
            multiplicador = s->FormaQtdade;
            if (agrupado) {
                faturado = s->Agrup.toInt();
                if (s->FormaQtdade == 0) qtd = Decimal();
            }
        }
        const Decimal unit = RoundValor(total / (qtd.isZero() ? Decimal(1) : qtd), 2);
        // From here on a row is treated like one in GerarItensServicoVariavel, with the unit price
        // of the list as the one searched for in mode 2.
        int item = -1;
        if (modo == 1 || modo == 2) {
            item = modo == 1 ? ProcurarItem(cliente, faturado) : ProcurarItemUnit(cliente, faturado, unitRow);
            if (item >= 0) SomarItemNota(item, qtd * Decimal(multiplicador), total);
            else item = IncluirItemNota(0, faturado, servico, cliente, 0, qtd, unit, total, nome, QStringLiteral("V"), QString(), seq, dataVar);
        } else if (modo == 3) {
            item = IncluirItemNota(0, faturado, servico, cliente, 0, qtd, unit, total, nome, QStringLiteral("V"), obs, seq, dataVar);
        }
        if (item >= 0) {
            TServVar l;
            l.CodigoEscrit = FCodigoEscrit;
            l.SerieNS = FSerie;
            l.CodigoCliente = cliente;
            l.CodigoServicoEscrit = faturado;
            l.CodigoServicoOriginal = servico;
            l.DataServVar = dataVar;
            l.SeqServVar = seq;
            l.ValorUnit = unit;
            l.Item = item;
            cdsServicoVariavel.push_back(l);
        }
        if (agrupado)
            IncluirItemNota(1, servico, servico, cliente, 0, Decimal(), Decimal(), Decimal(), nome, QStringLiteral("V"), QString(), seq, dataVar);
        ds.Next();
    }
}

// ---------------------------------------------------------------- bases
bool TTarvoDPGerarNotaFiscal::EhRetencaoISSMunicipal(int cliente) const
{
    // True only when client and office are both in municipality 137 of SC; an unknown client gives
    // false. It goes to the tax computation together with the minimum value read from the
    // municipality table.
    auto c = curCliente.constFind(cliente);
    if (c == curCliente.cend() || c->CodigoMunic != 137 || c->SiglaEstado.compare(QStringLiteral("SC"), Qt::CaseInsensitive) != 0)
        return false;
    return Cfg(QStringLiteral("SIGLAESTADO")).toString().trimmed().compare(QStringLiteral("SC"), Qt::CaseInsensitive) == 0
           && CfgInt(QStringLiteral("CODIGOMUNIC")) == 137;
}

bool TTarvoDPGerarNotaFiscal::EhRelatorioConferenciaMovimento() const
{
    // The name may carry a folder before a backslash, which is cut off before comparing. In
    // CalcularBasesImpostos this report keeps invoices that would be dropped for their bonus or a
    // missing code, so the user can see them.
    if (FEhProcesso || !FReport) return false;
    QString nome = FReport->NomeRelatorio;
    const int i = nome.indexOf(u'\\');
    if (i >= 0) nome = nome.mid(i + 1);
    return nome.toUpper() == u"HOVANORCONFERENCIAMOVIMENTO";
}

bool TTarvoDPGerarNotaFiscal::UsaCodigoAtivFederalEscritorio() const
{
    return TnSistemasNfse::Sistema(FSistemaNFSe).TributacaoPelaAtividadeFederal.Inclui(Cfg(QStringLiteral("SIGLAESTADO")).toString(),
                                                                      CfgInt(QStringLiteral("CODIGOMUNIC")));
}

QString TTarvoDPGerarNotaFiscal::PegarCodigoTribMunicServico(int servico) const
{
    // Where the municipal code has two parts, the answer is the part after the bar, or empty when
    // there is no bar. Elsewhere it is the office's federal activity code, if the municipality
    // taxes by it, and otherwise empty.
    if (CortarCodigoMunicipal()) {
        const QString c = curConsServicoEscrit.value(servico).CodigoMunicipal;
        const int i = c.indexOf(u'|');
        return i < 0 ? QString() : c.mid(i + 1);
    }
    if (UsaCodigoAtivFederalEscritorio())
        return LimparStrToInteger(Cfg(QStringLiteral("CODIGOATIVFEDERAL")).toString(), QStringLiteral("0"));
    return QString();
}

// The invoice being built while CalcularBasesImpostos walks the lines.
struct TTarvoDPGerarNotaFiscal::TMontagemNota {
    std::vector<int> ordem;              // the lines in invoice order
    size_t p = 0;                        // the current line
    size_t inicioNota = 0;               // the invoice's first line
    bool achouContrato = false;          // the invoice's client has a contract
    bool quebraCodMun = false;           // a change of municipal code starts an invoice
    QSet<int> comIRRF, comINSS, comISS;  // clients with exceptions of the tax
    TTarvoCfgImpostosNota cfg;
    TTarvoBasesNota somas;
    QString obsNota;
    QString semContrato, naoInseridos, semCodigo;   // clients dropped, per reason
};

void TTarvoDPGerarNotaFiscal::CalcularBasesImpostos()
{
    IncProgressoTotal();
    ConfigurarProgressoParcial(int(cdsServicoNotaItem.size()), QStringLiteral("Calculando base dos impostos"));
    // Done before the walk, so that lines without value take neither a number nor a position on an
    // invoice.
    ExcluirItensValorZero();
    TMontagemNota m;
    m.ordem = OrdemItensNota();
    m.quebraCodMun = TnSistemasNfse::TemSistema(FSistemaNFSe) && !TnSistemasNfse::Sistema(FSistemaNFSe).NotaSemQuebraPorCodigoMunicipal;
    auto clientesCom = [](const std::vector<TExcCursor>& v) {
        QSet<int> s;
        for (const TExcCursor& e : v) s.insert(e.Cliente);
        return s;
    };
    m.comIRRF = clientesCom(curServContrExcecaoIRRF);
    m.comINSS = clientesCom(curServContrExcecaoINSS);
    m.comISS = clientesCom(curServContrExcecaoISS);
    m.cfg = ConfiguracaoImpostos();
    // The next statement looks at the first line, so an empty run has to leave here.
    if (m.ordem.empty()) return;
    m.achouContrato = curServicoContrato.contains(ItemNaOrdem(m, 0).CodigoCliente);
    while (m.p < m.ordem.size()) {
        IncProgressoParcial();
        TItem& it = ItemNaOrdem(m, m.p);
        const int cli = it.CodigoCliente;
        // The number is stamped before it is known whether the invoice survives. If it is dropped,
        // its lines are flagged and the number goes to the next invoice.
        it.NumeroNS = FNumeroNota;
        it.SeqServNotaItem = FSeqServNotaItem;
        if (it.Centralizado == 0) SomarItemBases(m, it);
        // Comes after SomarItemBases, because an ISS exception may have replaced the municipal
        // code of the line, and the new code is the one to check.
        ConferirCodigoMunicipalItem(it);
        // A line remark starting with STT, in any letter case, is meant for the whole invoice: the
        // rest of it goes to the invoice remark. If several lines have one, the last counts.
        if (it.ObsServNotaItem.toUpper().startsWith(u"STT")) m.obsNota = it.ObsServNotaItem.mid(3);
        // Copied before moving on, because FechaNota compares the next line with this one and the
        // steps after it still need these values.
        const int servicoAnt = it.CodigoServicoEscrit;
        const QString codMunAnt = it.CodigoMunicipal;
        ++m.p;
        ++FSeqServNotaItem;
        if (!FechaNota(m, cli, codMunAnt)) continue;
        const bool faltaCodigo = m.quebraCodMun && codMunAnt.isEmpty();
        // Without a contract an invoice is dropped in any case. A bonus above the services, or a
        // missing code where the code splits invoices, drops it too, except for the checking
        // report, which has to show such cases. A bonus equal to the services passes.
        const bool descartar =
            (((m.somas.ValorBonif > m.somas.ValorServico) || faltaCodigo) && !EhRelatorioConferenciaMovimento()) || !m.achouContrato;
        if (descartar) DescartarNota(m, cli, servicoAnt, faltaCodigo);
        else CriarNota(m, cli, servicoAnt);
        RelatarClientesNaoInseridos(m);
        m.somas = TTarvoBasesNota();
        m.obsNota.clear();
        // Taken from the current position and not from the line after this invoice, since
        // DescartarNota may have skipped further lines of the same client.
        m.inicioNota = m.p;
        if (m.p < m.ordem.size()) m.achouContrato = curServicoContrato.contains(ItemNaOrdem(m, m.p).CodigoCliente);
    }
}

TTarvoDPGerarNotaFiscal::TItem& TTarvoDPGerarNotaFiscal::ItemNaOrdem(const TMontagemNota& m, size_t posicao)
{
    return cdsServicoNotaItem[size_t(m.ordem[posicao])];
}

// Lines of zero value, first in unit-value order, are dropped.
void TTarvoDPGerarNotaFiscal::ExcluirItensValorZero()
{
    std::vector<TItem>& itens = cdsServicoNotaItem;
    std::vector<int> ordem;
    for (int i = 0; i < int(itens.size()); ++i)
        if (!itens[size_t(i)].Excluido) ordem.push_back(i);
    // With the lines in order of unit price, the pass can stop at the first line that has a total.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return itens[size_t(a)].ValorUnit < itens[size_t(b)].ValorUnit; });
    for (int idx : ordem) {
        TItem& it = itens[size_t(idx)];
        if (!it.ValorTotal.isZero()) break;
        Msg(ntMsgAviso, QStringLiteral("Serviço %1 %2 - %3, cliente %4 - %5, com valor zero, Item da Nota de Serviço não foi gerado. Favor verificar!")
                            .arg(it.FixoVariavel.toUpper() == u"F" ? QStringLiteral("fixo") : QStringLiteral("variável"))
                            .arg(it.CodigoServicoEscrit).arg(it.DescrServicoEscrit).arg(it.CodigoCliente).arg(it.NomeCliente));
        it.Excluido = true;
    }
}

// The remaining lines in invoice order.
std::vector<int> TTarvoDPGerarNotaFiscal::OrdemItensNota() const
{
    const std::vector<TItem>& itens = cdsServicoNotaItem;
    // Positions are sorted and the lines stay where they are, because the links of the variable
    // services refer to lines by position.
    std::vector<int> ordem;
    for (int i = 0; i < int(itens.size()); ++i)
        if (!itens[size_t(i)].Excluido) ordem.push_back(i);
    // Any order other than 1 goes by name first. The client code follows in both cases, so two
    // clients with the same name are not mixed on one invoice.
    const bool porNome = FOrdenacao != 1;
    std::stable_sort(ordem.begin(), ordem.end(), [&](int ia, int ib) {
        const TItem& a = itens[size_t(ia)];
        const TItem& b = itens[size_t(ib)];
        if (porNome && a.NomeCliente != b.NomeCliente) return a.NomeCliente < b.NomeCliente;
        if (a.CodigoCliente != b.CodigoCliente) return a.CodigoCliente < b.CodigoCliente;
        // Before the service code, so that the lines sharing a municipal code lie together and
        // each change of code marks the start of one invoice.
        if (a.CodigoMunicipal != b.CodigoMunicipal) return a.CodigoMunicipal < b.CodigoMunicipal;
        if (a.CodigoServicoEscrit != b.CodigoServicoEscrit) return a.CodigoServicoEscrit < b.CodigoServicoEscrit;
        return a.SeqServVar < b.SeqServVar;
    });
    return ordem;
}

// The office's tax configuration as the tax computation takes it.
TTarvoCfgImpostosNota TTarvoDPGerarNotaFiscal::ConfiguracaoImpostos() const
{
    TTarvoCfgImpostosNota c;
    c.AliqIRRF = CfgDec(QStringLiteral("ALIQIRRF"));
    c.AliqINSS = CfgDec(QStringLiteral("ALIQINSS"));
    c.AliqISS = CfgDec(QStringLiteral("ALIQISS"));
    c.AliqPIS = CfgDec(QStringLiteral("ALIQPIS"));
    c.AliqCOFINS = CfgDec(QStringLiteral("ALIQCOFINS"));
    c.AliqCSLL = CfgDec(QStringLiteral("ALIQCSLL"));
    c.ValorMinimoINSS = CfgDec(QStringLiteral("VALORMINIMOINSS"));
    c.ValorMinimoImpFederal = CfgDec(QStringLiteral("VALORMINIMOIMPFEDERAL"));
    // The column is spelled this way in the select of LerConfiguracaoEscritorio too; with another
    // spelling Cfg would find nothing and the limit would read as zero.
    c.LimitePISCOFINSCSLL = CfgDec(QStringLiteral("LIMITEPISCONFINSCSLL"));
    c.ValorMinimoISSRetidoMunicipal = dec(m_minISSJoinvile);
    c.SistemaNFSe = FSistemaNFSe;
    return c;
}

// A line (not a grouping marker) into its exception rows and the invoice's
// totals and bases.
void TTarvoDPGerarNotaFiscal::SomarItemBases(TMontagemNota& m, TItem& it)
{
    const int cli = it.CodigoCliente;
    TTarvoTributacaoItem t;
    // A service outside the chosen range has no entry, and its flags keep the defaults of the
    // structure.
    if (const TServico* s = Servico(it.CodigoServicoEscrit)) {
        t.TipoServico = s->TipoServico;
        t.ServicoIRRF = s->IRRF;
        t.ServicoINSS = s->INSS;
        t.ServicoPIS = s->PIS;
        t.ServicoCOFINS = s->COFINS;
        t.ServicoCSLL = s->CSLL;
        t.ServicoISS = s->ISS;
    }
    t.TemContrato = m.achouContrato;
    // A tax depends on the service and on the client's contract, and both sets of flags are handed
    // over apart so that the computation can combine them.
    if (m.achouContrato) {
        const TContrato ct = curServicoContrato.value(cli);
        t.ContratoIRRF = ct.IRRF;
        t.ContratoINSS = ct.INSS;
        t.ContratoPIS = ct.PIS;
        t.ContratoCOFINS = ct.COFINS;
        t.ContratoCSLL = ct.CSLL;
    }
    t.ExcecaoIRRF = m.comIRRF.contains(cli);
    t.ExcecaoINSS = m.comINSS.contains(cli);
    t.ExcecaoISS = m.comISS.contains(cli);
    t.RetencaoISSMunicipal = EhRetencaoISSMunicipal(cli);
    // Goes first: it stops the run when the exceptions are inconsistent, before the line reaches
    // the totals. The flags in `t` tell SomarItem which taxes are handled by exception rows.
    SomarItemExcecoes(it, t);
    TTarvoCalculoImpostosNota::SomarItem(m.somas, m.cfg, t, it.ValorTotal, it.SitAntecipacao == 2);
}

// A client with exceptions of a tax has each service in exactly one of them;
// the line goes to that exception's row, and an ISS exception gives the line
// its municipal code.
void TTarvoDPGerarNotaFiscal::SomarItemExcecoes(TItem& it, const TTarvoTributacaoItem& t)
{
    const int cli = it.CodigoCliente;
    // The exception rows of the client and service (the cursor is in client
    // and service order).
    auto linhasExcecao = [cli, srv = it.CodigoServicoEscrit](const std::vector<TExcCursor>& v) {
        std::vector<const TExcCursor*> r;
        // Jumps to the first row that is not below this client and service, then collects
        // neighbours while both still match. It depends on the order by client and service given
        // by AbrirExcecoesImpostos.
        auto e = std::lower_bound(v.begin(), v.end(), std::make_pair(cli, srv), [](const TExcCursor& x, const std::pair<int, int>& k) {
            return std::make_pair(x.Cliente, x.Servico) < k;
        });
        for (; e != v.end() && e->Cliente == cli && e->Servico == srv; ++e) r.push_back(&*e);
        return r;
    };
    struct TCaso { const std::vector<TExcCursor>* cursor; std::vector<TExcecao>* destino; bool tem; const char* nome; bool iss; };
    const TCaso casos[] = {{&curServContrExcecaoIRRF, &cdsTmpExcecaoIRRF, t.ExcecaoIRRF, "IRRF", false},
                           {&curServContrExcecaoINSS, &cdsTmpExcecaoINSS, t.ExcecaoINSS, "INSS", false},
                           {&curServContrExcecaoISS, &cdsTmpExcecaoISS, t.ExcecaoISS, "ISS", true}};
    for (const TCaso& c : casos) {
        const auto linhas = linhasExcecao(*c.cursor);
        // Two exceptions for one service would leave it open which rate applies, so the run stops
        // and names the first two. One is used. None is an error only for a client that has
        // exceptions of this tax; other clients simply take the office's rate.
        if (linhas.size() >= 2) {
            RegistrarMensagem(ntMsgErro, QStringLiteral("Cliente %1: tem o serviço %2 configurado nas exceções %3 %4 e %5.")
                                             .arg(z4(cli)).arg(it.CodigoServicoEscrit).arg(QString::fromLatin1(c.nome))
                                             .arg(linhas[0]->Excecao).arg(linhas[1]->Excecao),
                              true);
        } else if (linhas.size() == 1) {
            AdicionarItemExcecao(*c.destino, *linhas[0], it, t.TipoServico);
            // The code of the ISS exception replaces the one of the service, also when it is
            // empty, and is what gets stored with the line.
            if (c.iss) it.CodigoMunicipal = linhas[0]->CodigoMunicipal;
        } else if (c.tem) {
            RegistrarMensagem(ntMsgErro, QStringLiteral("Cliente %1: não tem o serviço %2 configurado em nenhuma das exceções %3.")
                                             .arg(z4(cli)).arg(it.CodigoServicoEscrit).arg(QString::fromLatin1(c.nome)),
                              true);
        }
    }
}

// The line into the current invoice's row of the exception, created at its
// first line.
void TTarvoDPGerarNotaFiscal::AdicionarItemExcecao(std::vector<TExcecao>& destino, const TExcCursor& e, const TItem& it, int tipoServico)
{
    // The flag matters here: a number given back by a dropped invoice is used again by the next
    // one, and the dropped rows with that same number must not collect its lines.
    auto x = std::find_if(destino.begin(), destino.end(), [&](const TExcecao& x) {
        return !x.Excluida && x.NumeroNS == FNumeroNota && x.SerieNS == FSerie && x.CodigoExcecao == e.Excecao;
    });
    if (x == destino.end()) {
        TExcecao n;
        n.CodigoEscrit = FCodigoEscrit;
        n.SerieNS = FSerie;
        n.NumeroNS = FNumeroNota;
        n.CodigoExcecao = e.Excecao;
        // The settings of the exception are copied to the row, so the tax computation and the
        // write need not return to the cursor.
        n.NormalRetido = e.NormalRetido;
        n.CodigoImposto = e.CodigoImposto;
        n.VariacaoImposto = e.VariacaoImposto;
        n.AliqImposto = e.Aliq;
        n.CfgValMinISSRetido = e.CfgMin;
        n.ValMinISSRetido = e.ValorMin;
        destino.push_back(n);
        // Adding to the vector may move its contents, so the position is taken again from the end.
        x = std::prev(destino.end());
    }
    TTarvoCalculoImpostosNota::SomarItemExcecao(*x, it.ValorTotal, tipoServico, e.Base);
}

void TTarvoDPGerarNotaFiscal::ConferirCodigoMunicipalItem(const TItem& it)
{
    if (TnSistemasNfse::Sistema(FSistemaNFSe).ExigeCodigoMunicipalAtividadeCnae && !it.CodigoMunicipal.contains(u'|'))
        RegistrarMensagem(ntMsgErro, QStringLiteral("Serviço %1: deve possuir um código municipal com o seguinte formato: Código Atividade | Identificador CNAE")
                                         .arg(z4(it.CodigoServicoEscrit)),
                          true);
}

// The line before the current one closed an invoice: the client changes,
// the lines end, or (where each invoice holds one) the municipal code changes.
bool TTarvoDPGerarNotaFiscal::FechaNota(const TMontagemNota& m, int cliente, const QString& codMunAnt)
{
    // The end of the lines is tested first, because past it there is no next line to compare with.
    if (m.p >= m.ordem.size()) return true;
    const TItem& proximo = ItemNaOrdem(m, m.p);
    return proximo.CodigoCliente != cliente || (m.quebraCodMun && proximo.CodigoMunicipal != codMunAnt);
}

// Copies the rows of one invoice, in the order they are stored. AplicarImpostosExcecoes pairs the
// results with the rows by that order, so both must use the same conditions.
std::vector<TTarvoExcecaoImposto> TTarvoDPGerarNotaFiscal::ExcecoesDaNota(const std::vector<TExcecao>& v, const QString& serie, int numero)
{
    std::vector<TTarvoExcecaoImposto> r;
    for (const TExcecao& x : v)
        if (!x.Excluida && x.NumeroNS == numero && x.SerieNS == serie) r.push_back(x);
    return r;
}

void TTarvoDPGerarNotaFiscal::DescartarExcecoesNota(const QString& serie, int numero)
{
    // Rows are flagged and kept; the searches by number skip flagged ones, so the number can be
    // given to another invoice.
    for (std::vector<TExcecao>* v : {&cdsTmpExcecaoIRRF, &cdsTmpExcecaoINSS, &cdsTmpExcecaoISS})
        for (TExcecao& x : *v)
            if (x.NumeroNS == numero && x.SerieNS == serie) x.Excluida = true;
}

// The invoice is not issued: its lines go (with an NFS-e system, every line
// and invoice of the client), its number is not used, and the reason is
// listed.
void TTarvoDPGerarNotaFiscal::DescartarNota(TMontagemNota& m, int cli, int servico, bool faltaCodigo)
{
    // Must run before DescartarNotasCliente, which may set FNumeroNota back and so lose the number
    // these rows were filed under.
    DescartarExcecoesNota(FSerie, FNumeroNota);
    // Where the NFS-e system does not treat a client's invoices as independent, one bad invoice
    // takes the whole client out, and the lines of the client still ahead are passed over.
    if (TnSistemasNfse::TemSistema(FSistemaNFSe) && !TnSistemasNfse::Sistema(FSistemaNFSe).NotasDoClienteIndependentes) {
        DescartarNotasCliente(cli);
        while (m.p < m.ordem.size() && ItemNaOrdem(m, m.p).CodigoCliente == cli) ++m.p;
    } else {
        // Otherwise just the lines of this invoice go: m.p already points at the line after it.
        for (size_t k = m.inicioNota; k < m.p; ++k) ItemNaOrdem(m, k).Excluido = true;
    }
    if (!m.achouContrato)
        m.semContrato += u' ' + QString::number(cli);
    else if (faltaCodigo)
        m.semCodigo += QStringLiteral(" Cliente: %1 - Código Serviço: %2").arg(z4(cli), z4(servico));
    else
        m.naoInseridos += QStringLiteral(" Cliente: %1 - Valor Bonificação: %2 - Valor Serviço: %3")
                              .arg(z4(cli), FormatarValor(m.somas.ValorBonif, QStringLiteral("##,###,##0.00")),
                                   FormatarValor(m.somas.ValorServico, QStringLiteral("##,###,##0.00")));
    // FNumeroNota is not raised for a dropped invoice, and the positions start again at 1, so the
    // next invoice begins like a first one.
    FSeqServNotaItem = 1;
}

// Every line of the client goes, and every invoice already made for it with
// its complement and exception rows; the next invoice takes the first number
// given back, so the run leaves no gap.
void TTarvoDPGerarNotaFiscal::DescartarNotasCliente(int cli)
{
    for (TItem& x : cdsServicoNotaItem)
        if (x.CodigoCliente == cli) x.Excluido = true;
    int primeiroRemovido = 0;
    for (TNota& n : cdsServicoNota) {
        if (n.Excluida || n.CodigoCliente != cli) continue;
        n.Excluida = true;
        // If the client already has invoices 20 and 21 and the third, planned as 22, fails,
        // numbering goes back to 20. That leaves no conflict because the lines of a client lie
        // together, so its invoices are the last ones made.
        if (primeiroRemovido == 0 || n.NumeroNS < primeiroRemovido) primeiroRemovido = n.NumeroNS;
        for (TComplem& c : cdsServicoNotaComplem)
            if (c.NumeroNS == n.NumeroNS && c.SerieNS == n.SerieNS) c.Excluido = true;
        DescartarExcecoesNota(n.SerieNS, n.NumeroNS);
    }
    if (primeiroRemovido > 0) FNumeroNota = primeiroRemovido;
}

// The invoice with its totals and bases (the exception rows' included), its
// NFS-e complement; the next invoice takes the next number.
void TTarvoDPGerarNotaFiscal::CriarNota(const TMontagemNota& m, int cli, int servico)
{
    // The exception rows are still filed under the current number, so they can be collected here
    // and closed into the bases before the number moves on.
    const TTarvoBasesNota b = TTarvoCalculoImpostosNota::FecharBases(m.somas, ExcecoesDaNota(cdsTmpExcecaoIRRF, FSerie, FNumeroNota),
                                                                     ExcecoesDaNota(cdsTmpExcecaoINSS, FSerie, FNumeroNota),
                                                                     ExcecoesDaNota(cdsTmpExcecaoISS, FSerie, FNumeroNota));
    const TCliente c = curCliente.value(cli);
    TNota n;
    n.CodigoEscrit = FCodigoEscrit;
    n.SerieNS = FSerie;
    n.NumeroNS = FNumeroNota;
    n.CodigoCliente = cli;
    n.RazaoSocialCliente = c.RazaoSocial;
    n.DataInicioAtivCliente = c.DataInicioAtiv;
    n.DataEmissaoNS = FDataEmissao;
    n.DataBaseNS = FDataBase;
    n.VistaPrazo = FFormaPgto;
    n.ValorBruto = b.ValorBruto;
    n.ValorServico = b.ValorServico;
    n.ValorBonif = b.ValorBonif;
    n.ValorAntecipado = b.ValorAntecipado;
    // The remark taken from a line is cut to 100 characters and put in front of the one from the
    // panel; without it the panel's remark is used as typed.
    n.ObservNota = m.obsNota.trimmed().isEmpty() ? FObservacao : m.obsNota.trimmed().left(100) + u' ' + FObservacao.trimmed();
    n.PeriodoNota = FPeriodoBase;
    n.BaseIRRF = b.BaseIRRF;
    n.BaseCSLL = b.BaseCSLL;
    n.BasePIS = b.BasePIS;
    n.BaseCOFINS = b.BaseCOFINS;
    n.BaseINSS = b.BaseINSS;
    n.BaseISS = b.BaseISS;
    n.BaseISSRetido = b.BaseISSRetido;
    n.CodigoUsuario = nDMConexao().CodigoUsuario();
    n.DataHoraLcto = Now();
    n.OrigemDado = 1;
    // The cash account is kept only for invoices paid at once in an office that does accounting;
    // otherwise the field stays invalid and GravarNotas stores null.
    if (FFormaPgto == 1 && CfgInt(QStringLiteral("CONTABILIZA")) == 1) n.CodigoCaixaConta = FCodigoCaixaConta;
    cdsServicoNota.push_back(n);
    // Made before the number is raised, because ComplementoNota reads FNumeroNota. Offices without
    // an NFS-e system get no complement.
    if (TnSistemasNfse::TemSistema(FSistemaNFSe)) cdsServicoNotaComplem.push_back(ComplementoNota(cli, servico, m.achouContrato));
    FSeqServNotaItem = 1;
    ++FNumeroNota;
}

TTarvoDPGerarNotaFiscal::TComplem TTarvoDPGerarNotaFiscal::ComplementoNota(int cli, int servico, bool temContrato)
{
    const TCliente c = curCliente.value(cli);
    TComplem cp;
    cp.CodigoEscrit = FCodigoEscrit;
    cp.SerieNS = FSerie;
    cp.NumeroNS = FNumeroNota;
    cp.NaturezaOperacao = Cfg(QStringLiteral("NATUREZAOPERACAO"));
    cp.RegimeEspecialTributacao = Cfg(QStringLiteral("REGIMEESPECIALTRIBUTACAO"));
    cp.OptanteSimplesNacional = Cfg(QStringLiteral("OPTANTESIMPLESNACIONAL"));
    cp.IncentivadorCultural = Cfg(QStringLiteral("INCENTIVADORCULTURAL"));
    cp.SituacaoTributariaIPM = Cfg(QStringLiteral("SITUACAOTRIBUTARIAIPM"));
    cp.CodigoTribMunicServico = PegarCodigoTribMunicServico(servico);
    const QString ufEstab = Cfg(QStringLiteral("SIGLAESTADO")).toString().trimmed();
    const int munEstab = CfgInt(QStringLiteral("CODIGOMUNIC"));
    if (temContrato) {
        // "C" in the contract places the service in the client's municipality; anything else
        // places it at the office's establishment.
        const bool noCliente = curServicoContrato.value(cli).LocalPrestacao.toUpper() == u"C";
        cp.SiglaEstadoLocalPrest = noCliente ? c.SiglaEstado : ufEstab;
        cp.CodigoMunicLocalPrest = noCliente ? c.CodigoMunic : munEstab;
        if (TnSistemasNfse::Sistema(FSistemaNFSe).TributacaoNoEstabelecimento) {
            cp.SiglaEstadoLocalTrib = ufEstab;
            cp.CodigoMunicLocalTrib = munEstab;
        }
    }
    // When the system takes the activity code from the service, the lines already carry it (see
    // IncluirItemNota); otherwise the office's code goes into the complement, with two zeros added
    // where the municipality expects them.
    if (!TnSistemasNfse::Sistema(FSistemaNFSe).CnaeDoServico) {
        QString cnae = LimparStrToInteger(Cfg(QStringLiteral("CODIGOATIVFEDERAL")).toString(), QStringLiteral("0"));
        if (TnSistemasNfse::Sistema(FSistemaNFSe).CnaeComZerosAoFim.Inclui(ufEstab, munEstab)) cnae += QStringLiteral("00");
        cp.CodigoCnaeServico = cnae;
    }
    if (TnSistemasNfse::Sistema(FSistemaNFSe).NaturezaOperacaoPeloLocal) {
        const int nat = inteiro(cp.NaturezaOperacao);
        const bool proprio = cp.SiglaEstadoLocalPrest.toString() == ufEstab && inteiro(cp.CodigoMunicLocalPrest) == munEstab;
        // Pairs of operation codes for the same case, outside and inside the office's
        // municipality. With 61 configured and the service done in the office's own municipality,
        // 51 is stored; with 51 configured and the service done elsewhere, the reverse lookup
        // gives 61. Codes not in the table stay as configured.
        const QHash<int, int> de6para5{{61, 51}, {62, 52}, {68, 58}, {69, 59}};
        if (proprio && de6para5.contains(nat)) cp.NaturezaOperacao = de6para5.value(nat);
        else if (!proprio && de6para5.key(nat, 0) != 0) cp.NaturezaOperacao = de6para5.key(nat);
    }
    ConferirSituacaoTributariaIPM(cp);
    return cp;
}

void TTarvoDPGerarNotaFiscal::ConferirSituacaoTributariaIPM(const TComplem& cp)
{
    if (TnSistemasNfse::Sistema(FSistemaNFSe).VersaoCamposPelaEmissao && !cp.SituacaoTributariaIPM.isNull()) {
        const bool posterior = FDataEmissao >= QDate(2015, 2, 23);
        bool numerico = false;
        cp.SituacaoTributariaIPM.toString().trimmed().toInt(&numerico);
        // From 23/02/2015 on the situation has to be something other than a number, and before
        // that date it has to be a number. A 1 on an invoice of 2016 makes both sides differ and
        // stops the run, while a letter passes. An empty situation is not checked.
        if (posterior != !numerico)
            RegistrarMensagem(ntMsgErro, TarvoSSituacaoRPSInvalidaSaoPauloSP().arg(
                                             posterior ? QStringLiteral("posterior ou igual") : QStringLiteral("anterior"),
                                             QStringLiteral("23/02/2015"), posterior ? QStringLiteral("2") : QStringLiteral("1")),
                              true);
    }
}

void TTarvoDPGerarNotaFiscal::RelatarClientesNaoInseridos(TMontagemNota& m)
{
    // Called after each invoice, and the texts are emptied once reported, so a dropped client is
    // named with its own reason and not repeated in the next message.
    if (!m.semContrato.trimmed().isEmpty()) {
        Msg(ntMsgInformacao, QStringLiteral("Clientes não inseridos (Falta configurar o Contrato do Cliente): ") + m.semContrato);
        m.semContrato.clear();
    } else if (!m.naoInseridos.trimmed().isEmpty()) {
        Msg(ntMsgInformacao, QStringLiteral("Clientes não inseridos (Bonificação maior que Valor do Serviço): ") + m.naoInseridos);
        m.naoInseridos.clear();
    }
    if (!m.semCodigo.trimmed().isEmpty()) {
        Msg(ntMsgInformacao, QStringLiteral("Clientes com serviço sem código municipal: ") + m.semCodigo);
        m.semCodigo.clear();
    }
}
// ---------------------------------------------------------------- values
QDate TTarvoDPGerarNotaFiscal::AjustarDataValida(int ano, int mes, int dia)
{
    // Steps back to the last day the month has: day 31 in February 2024 tries 31 and 30 and
    // settles on 29.
    QDate d(ano, mes, dia);
    while (!d.isValid() && dia > 1) d = QDate(ano, mes, --dia);
    return d;
}

QDate TTarvoDPGerarNotaFiscal::CalcularVencimento(const TNota& nota)
{
    const TContrato c = curServicoContrato.value(nota.CodigoCliente);
    // With FDesconsidDataVcto at 1, this date from the panel holds for all invoices and the days
    // of the contracts are not used.
    QDate vcto = FDataVcto;
    if (FDesconsidDataVcto != 1) {
        const QDate prox = FDataBase.addMonths(1);
        // 98 is the last day of the base month and 99 the last day of the month after it. These
        // come first, since they would otherwise be read as an ordinary day or as a number of
        // days.
        if (c.DiaVcto == 98) {
            vcto = QDate(FDataBase.year(), FDataBase.month(), FDataBase.daysInMonth());
        } else if (c.DiaVcto == 99) {
            vcto = QDate(prox.year(), prox.month(), prox.daysInMonth());
        } else if (c.VencimentoFixoVar == 1 || c.VencimentoFixoVar == 2) {
            if (c.DiaVcto <= 0) {
                // Emptied before the message aborts the run, so that a caller reading the results
                // afterwards finds no half-computed invoices.
                cdsServicoNota.clear();
                RegistrarMensagem(ntMsgErro, TarvoSServicoContratoDiaVctoNF().arg(nota.CodigoCliente), true);
            }
            // Here DiaVcto is a day of the month, in the base month for 1 and in the next for 2.
            // With a base date of 15/01/2024, day 31 and option 2, the due date is 29/02/2024.
            vcto = c.VencimentoFixoVar == 1 ? AjustarDataValida(FDataBase.year(), FDataBase.month(), c.DiaVcto)
                                            : AjustarDataValida(prox.year(), prox.month(), c.DiaVcto);
        } else {
            // Without a fixed day, DiaVcto is a number of days counted from the base date: 10/05
            // with 15 gives 25/05.
            vcto = FDataBase.addDays(c.DiaVcto);
        }
    }
    // Applied to the panel's date as well as to one from the contract. Option 0 leaves the date as
    // it is, even on a weekend or holiday.
    if (c.VctoSabDomFer != 0) vcto = PegarDiaUtil(vcto, CfgInt(QStringLiteral("CODIGOTABFERIADO")), c.VctoSabDomFer == 1, 1);
    return vcto;
}

const TTarvoDPGerarNotaFiscal::TBasesJanela& TTarvoDPGerarNotaFiscal::BasesDaJanela(int opcao, const QDate& dataRef, bool pcc)
{
    // The earlier invoices of a window (an issue date, or a due date for
    // invoices on credit) are read once per run for every client, grouped
    // by client: each invoice then looks its client up, so the run costs
    // what the window holds, not the window once per invoice. The invoices
    // of this run are not stored yet; they are added from memory.
    const QString chave = QStringLiteral("%1|%2|%3").arg(opcao).arg(dataRef.toString(Qt::ISODate)).arg(pcc);
    auto it = m_basesPorJanela.find(chave);
    // The reference leads into the hash, and a later call with another window may insert and move
    // it, so callers use it at once and do not keep it.
    if (it != m_basesPorJanela.end()) return *it;
    TBasesJanela j;
    auto& con = nDMConexao();
    if (!pcc) {
        const QString juncao = QStringLiteral(" from SERVICONOTA sn join SERVICONOTAIMPOSTO sni on sn.CODIGOESCRIT = sni.CODIGOESCRIT and "
                                              "sn.SERIENS = sni.SERIENS and sn.NUMERONS = sni.NUMERONS ");
        const QString cr = QStringLiteral(" join CONTARECEBER cr on sn.CODIGOESCRIT = cr.CODIGOESCRIT and sn.SERIENS = cr.SERIENS and "
                                          "sn.NUMERONS = cr.NUMERONS ");
        const QString grupo = QStringLiteral(" group by sn.CODIGOCLIENTE, sni.ALIQIMPOSTO, sni.CODIGOIMPOSTO, sni.VARIACAOIMPOSTO");
        const QString sel = QStringLiteral("select sni.ALIQIMPOSTO, sni.CODIGOIMPOSTO, sni.VARIACAOIMPOSTO, sum(sni.BASEIMPOSTO), "
                                           "sum(sni.VALORIMPOSTO), sn.CODIGOCLIENTE");
        QString sqlSoma, sqlLista;
        QVariantList v;
        // Option 1 gathers by issue date. Otherwise the invoices on credit are gathered by the due
        // date of their receivables, and those paid at once, which have none, by their issue date;
        // this is why office and date are given twice.
        if (opcao == 1) {
            sqlSoma = sel + juncao + QStringLiteral("where sn.CODIGOESCRIT = ? and sn.DATAEMISSAONS = ? and sni.TIPOIMPOSTO = 3") + grupo
                      + QStringLiteral(" order by 6, 1");
            sqlLista = QStringLiteral("select sni.SERIENS, sni.NUMERONS, sn.CODIGOCLIENTE") + juncao
                       + QStringLiteral("where sn.CODIGOESCRIT = ? and sn.DATAEMISSAONS = ? and sni.TIPOIMPOSTO = 3 "
                                        "order by sn.CODIGOCLIENTE, sni.ALIQIMPOSTO");
            v = {FCodigoEscrit, dataRef};
        } else {
            sqlSoma = sel + juncao + cr + QStringLiteral("where sn.CODIGOESCRIT = ? and cr.DATAVCTOCR = ? and sn.VISTAPRAZO = 2 and "
                                                         "sni.TIPOIMPOSTO = 3") + grupo + QStringLiteral(" union ")
                      + sel + juncao + QStringLiteral("where sn.CODIGOESCRIT = ? and sn.DATAEMISSAONS = ? and sn.VISTAPRAZO = 1 and "
                                                      "sni.TIPOIMPOSTO = 3") + grupo + QStringLiteral(" order by 6, 1");
            sqlLista = QStringLiteral("select sni.SERIENS, sni.NUMERONS, sn.CODIGOCLIENTE") + juncao + cr
                       + QStringLiteral("where sn.CODIGOESCRIT = ? and cr.DATAVCTOCR = ? and sn.VISTAPRAZO = 2 and sni.TIPOIMPOSTO = 3 "
                                        "union all select sni.SERIENS, sni.NUMERONS, sn.CODIGOCLIENTE") + juncao
                       + QStringLiteral("where sn.CODIGOESCRIT = ? and sn.DATAEMISSAONS = ? and sn.VISTAPRAZO = 1 and "
                                        "sni.TIPOIMPOSTO = 3 order by 3, 1");
            v = {FCodigoEscrit, dataRef, FCodigoEscrit, dataRef};
        }
        // The first statement gives the sums per client, rate and tax code; the second lists the
        // invoices behind them, which are stored later as the detail of the accumulated base. Both
        // must select the same invoices.
        QSqlQuery q = con.Executar(sqlSoma, v);
        while (q.next()) {
            TBaseIRRF b;
            b.AliqImposto = dec(q.value(0), 4);
            b.CodigoImposto = inteiro(q.value(1));
            b.VariacaoImposto = inteiro(q.value(2));
            b.BaseIRRF = dec(q.value(3));
            b.ValorIRRF = dec(q.value(4));
            j.Irrf[q.value(5).toInt()].push_back(b);
        }
        QSqlQuery l = con.Executar(sqlLista, v);
        while (l.next()) j.Notas[l.value(2).toInt()].push_back({l.value(0).toString(), l.value(1).toInt()});
    } else {
        // PIS, COFINS and CSLL are read from the columns of the invoice itself, while IRRF above
        // comes from the tax lines of type 3, because the IRRF bases are kept apart by rate and
        // code.
        const QString somas = QStringLiteral("sum(sn.BASECSLL), sum(sn.BASEPIS), sum(sn.BASECOFINS), sum(sn.VALORCSLL), sum(sn.VALORPIS), "
                                             "sum(sn.VALORCOFINS), sn.CODIGOCLIENTE from SERVICONOTA sn where sn.CODIGOESCRIT = ? and "
                                             "sn.DATAEMISSAONS = ? ");
        // Invoices on credit count by their receivables due that day (the
        // receivable's own bases, as the receivable form counts them).
        const QString prazo = QStringLiteral(
            "select coalesce(sum(cr.BASECSLL), 0), coalesce(sum(cr.BASEPIS), 0), coalesce(sum(cr.BASECOFINS), 0), "
            "coalesce(sum(cr.VALORCSLL), 0), coalesce(sum(cr.VALORPIS), 0), coalesce(sum(cr.VALORCOFINS), 0), sn.CODIGOCLIENTE "
            "from SERVICONOTA sn join CONTARECEBER cr on cr.CODIGOESCRIT = sn.CODIGOESCRIT and cr.SERIENS = sn.SERIENS and "
            "cr.NUMERONS = sn.NUMERONS where sn.CODIGOESCRIT = ? and cr.DATAVCTOCR = ? and sn.VISTAPRAZO = 2 group by sn.CODIGOCLIENTE ");
        QSqlQuery q = opcao == 1
                          ? con.Executar(QStringLiteral("select ") + somas + QStringLiteral("group by sn.CODIGOCLIENTE"), {FCodigoEscrit, dataRef})
                          : con.Executar(prazo + QStringLiteral("union select ") + somas
                                             + QStringLiteral("and sn.VISTAPRAZO = 1 group by sn.CODIGOCLIENTE"),
                                         {FCodigoEscrit, dataRef, FCodigoEscrit, dataRef});
        while (q.next())
            j.Pcc[q.value(6).toInt()].push_back(
                {dec(q.value(0)), dec(q.value(1)), dec(q.value(2)), dec(q.value(3)), dec(q.value(4)), dec(q.value(5))});
        QSqlQuery l = opcao == 1
                          ? con.Executar(QStringLiteral("select SERIENS, NUMERONS, CODIGOCLIENTE from SERVICONOTA sn where sn.CODIGOESCRIT = ? "
                                                        "and sn.DATAEMISSAONS = ?"),
                                         {FCodigoEscrit, dataRef})
                          : con.Executar(QStringLiteral("select sn.SERIENS, sn.NUMERONS, sn.CODIGOCLIENTE from SERVICONOTA sn, CONTARECEBER cr "
                                                        "where sn.CODIGOESCRIT = cr.CODIGOESCRIT and sn.SERIENS = cr.SERIENS and "
                                                        "sn.NUMERONS = cr.NUMERONS and sn.CODIGOESCRIT = ? and cr.DATAVCTOCR = ? and "
                                                        "sn.VISTAPRAZO = 2 union select sn.SERIENS, sn.NUMERONS, sn.CODIGOCLIENTE from "
                                                        "SERVICONOTA sn where sn.CODIGOESCRIT = ? and sn.DATAEMISSAONS = ? and "
                                                        "sn.VISTAPRAZO = 1"),
                                         {FCodigoEscrit, dataRef, FCodigoEscrit, dataRef});
        while (l.next()) j.Notas[l.value(2).toInt()].push_back({l.value(0).toString(), l.value(1).toInt()});
    }
    // A client without earlier invoices in the window has no entry in the result, so the callers
    // test for the client before reading.
    return *m_basesPorJanela.insert(chave, std::move(j));
}

void TTarvoDPGerarNotaFiscal::IncluirBaseInf(std::vector<TBaseInf>& destino, const TNota& nota, const QString& serie, int numero, int tipo,
                                             bool daExecucao)
{
    TBaseInf b;
    // A provisional id: GravarBasesAcumuladas gives the final ones inside the transaction.
    b.id = FID++;
    b.CodigoEscrit = FCodigoEscrit;
    b.SerieNS = nota.SerieNS;
    b.NumeroNS = nota.NumeroNS;
    b.SerieNSDet = serie;
    b.NumeroNSDet = numero;
    b.TipoImposto = tipo;
    // Marks a detail invoice that belongs to this run. If the write has to move the numbers,
    // RenumerarNotas moves the marked ones, while invoices stored earlier keep theirs.
    b.DetDaExecucao = daExecucao;
    destino.push_back(b);
}

void TTarvoDPGerarNotaFiscal::CopiarBasesIRRF(int opcao, const QDate& d, int cliente, const TNota& nota)
{
    // Used twice below without another call in between, so the reference is still valid for the
    // second lookup.
    const TBasesJanela& j = BasesDaJanela(opcao, d, false);
    if (auto s = j.Irrf.constFind(cliente); s != j.Irrf.cend()) cdsBaseIRRF.insert(cdsBaseIRRF.end(), s->begin(), s->end());
    if (auto l = j.Notas.constFind(cliente); l != j.Notas.cend())
        for (const auto& n : *l) IncluirBaseInf(cdsBaseIRRFInf, nota, n.first, n.second, 3);
}

void TTarvoDPGerarNotaFiscal::SomarBasesIRRFCliente(int cliente, bool outroEstab, const TNota& nota, int opcao, const QDate& d)
{
    for (const TNota& n : cdsServicoNota) {
        // Invoices of this run are not stored yet and are taken from memory, but only after their
        // values exist; the one being computed still has CalculouImp unset and is not counted as
        // its own predecessor.
        if (n.Excluida || n.CodigoCliente != cliente || n.CalculouImp != 1) continue;
        TBaseIRRF b;
        b.BaseIRRF = n.BaseIRRF;
        b.ValorIRRF = n.ValorIRRF;
        cdsBaseIRRF.push_back(b);
        IncluirBaseInf(cdsBaseIRRFInf, nota, n.SerieNS, n.NumeroNS, 3, true);
    }
    // For a related client the stored invoices are still to be read. For the client itself
    // BuscarBasesIRRFAcumuladas has read them, so only the link of the invoice to itself is added.
    if (outroEstab) CopiarBasesIRRF(opcao, d, cliente, nota);
    else IncluirBaseInf(cdsBaseIRRFInf, nota, nota.SerieNS, nota.NumeroNS, 3, true);
}

void TTarvoDPGerarNotaFiscal::BuscarBasesIRRFAcumuladas(int opcao, const QDate& d, const TNota& nota)
{
    // The list serves one invoice at a time: it is filled here, read by EntradaImpostosNota and
    // marked by AplicarImpostosExcecoes before the next invoice. The links in cdsBaseIRRFInf, in
    // contrast, pile up for the whole run.
    cdsBaseIRRF.clear();
    CopiarBasesIRRF(opcao, d, nota.CodigoCliente, nota);
    for (const TMatrizFilial& m : cdsMatrizFilial)
        if (m.ClienteOrigem == nota.CodigoCliente) SomarBasesIRRFCliente(m.ClienteOldFil, true, nota, opcao, d);
    // The client's own earlier invoices of this run count only where the system does not treat a
    // client's invoices as independent.
    if (TnSistemasNfse::TemSistema(FSistemaNFSe) && !TnSistemasNfse::Sistema(FSistemaNFSe).NotasDoClienteIndependentes) SomarBasesIRRFCliente(nota.CodigoCliente, false, nota, opcao, d);
    // The rows come from several sources, each in its own order, and are brought together by rate
    // here.
    std::stable_sort(cdsBaseIRRF.begin(), cdsBaseIRRF.end(), [](const TBaseIRRF& a, const TBaseIRRF& b) { return a.AliqImposto < b.AliqImposto; });
}

void TTarvoDPGerarNotaFiscal::CopiarBasesPCC(int opcao, const QDate& d, int cliente, const TNota& nota)
{
    const TBasesJanela& j = BasesDaJanela(opcao, d, true);
    if (auto s = j.Pcc.constFind(cliente); s != j.Pcc.cend()) cdsBasePCC.insert(cdsBasePCC.end(), s->begin(), s->end());
    if (auto l = j.Notas.constFind(cliente); l != j.Notas.cend())
        for (const auto& n : *l) IncluirBaseInf(cdsBasePCCInf, nota, n.first, n.second, 7);
}

void TTarvoDPGerarNotaFiscal::SomarBasesPCCCliente(int cliente, bool outroEstab, const TNota& nota, int opcao, const QDate& d)
{
    for (const TNota& n : cdsServicoNota) {
        // The same rule as for IRRF: invoices of this run count once their taxes are computed,
        // which is why CalcularValorImpostos goes client by client.
        if (n.Excluida || n.CodigoCliente != cliente || n.CalculouImp != 1) continue;
        cdsBasePCC.push_back({n.BaseCSLL, n.BasePIS, n.BaseCOFINS, n.ValorCSLL, n.ValorPIS, n.ValorCOFINS});
        IncluirBaseInf(cdsBasePCCInf, nota, n.SerieNS, n.NumeroNS, 7, true);
    }
    if (outroEstab) CopiarBasesPCC(opcao, d, cliente, nota);
    else IncluirBaseInf(cdsBasePCCInf, nota, nota.SerieNS, nota.NumeroNS, 7, true);
}

void TTarvoDPGerarNotaFiscal::BuscarBasesPCCAcumuladas(int opcao, const QDate& d, const TNota& nota)
{
    // With option 1 the window is the issue date, whatever due date the caller passes. The
    // replaced date is also used for the related clients, so all the bases come from the same
    // window.
    const QDate ref = opcao == 1 ? FDataEmissao : d;
    cdsBasePCC.clear();
    CopiarBasesPCC(opcao, ref, nota.CodigoCliente, nota);
    for (const TMatrizFilial& m : cdsMatrizFilial)
        if (m.ClienteOrigem == nota.CodigoCliente) SomarBasesPCCCliente(m.ClienteOldFil, true, nota, opcao, ref);
    if (TnSistemasNfse::TemSistema(FSistemaNFSe) && !TnSistemasNfse::Sistema(FSistemaNFSe).NotasDoClienteIndependentes) SomarBasesPCCCliente(nota.CodigoCliente, false, nota, opcao, ref);
}

void TTarvoDPGerarNotaFiscal::CalcularValorImpostos()
{
    IncProgressoTotal();
    const QVariantList opcoes = PegarValorCampo(campos::OPCAOSISTEMA::Tabela, campos::OPCAOSISTEMA::VENCIMENTOIRRF + QStringLiteral(", ") + campos::OPCAOSISTEMA::VENCIMENTOPISCOFINSCSLL).toList();
    // An option never set behaves like 1, accumulation by issue date; it is tested as null because
    // inteiro would turn it into 0.
    const int opIRRF = opcoes.value(0).isNull() ? 1 : inteiro(opcoes.value(0));
    const int opPCC = opcoes.value(1).isNull() ? 1 : inteiro(opcoes.value(1));
    ConfigurarProgressoParcial(int(NotasGeradas().size()), QStringLiteral("Calculando valor dos impostos"));
    FID = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("SNBASEIMPDET"), QStringLiteral("ID")).toLongLong();
    const TTarvoCfgImpostosNota cfg = ConfiguracaoImpostos();
    // Invoices of one client follow each other, so each finds the earlier ones of its client
    // already computed.
    for (size_t idx : NotasPorCliente()) {
        IncProgressoParcial();
        TNota& n = cdsServicoNota[idx];
        const QDate vcto = CalcularVencimento(n);
        // An invoice paid at once has no receivable to fall due, so its issue date is used even
        // when the option asks for the due date.
        BuscarBasesIRRFAcumuladas(opIRRF, (opIRRF == 1 || FFormaPgto == 1) ? FDataEmissao : vcto, n);
        BuscarBasesPCCAcumuladas(opPCC, vcto, n);
        // Needs the lists of earlier bases exactly as the two calls above left them; moving it
        // before them would tax this invoice with the previous client's bases.
        const TTarvoImpostosNota impostos = TTarvoCalculoImpostosNota::Calcular(EntradaImpostosNota(n), cfg);
        AplicarImpostosExcecoes(n, impostos);
        ConferirVencimentoNota(n, vcto);
        // Comes last because it sets CalculouImp, which makes the invoice visible as an earlier
        // one to the next invoices.
        PreencherImpostosNota(n, impostos, vcto);
    }
}

// The invoices still in the run, in client order.
std::vector<size_t> TTarvoDPGerarNotaFiscal::NotasPorCliente() const
{
    std::vector<size_t> ordem;
    for (size_t i = 0; i < cdsServicoNota.size(); ++i)
        if (!cdsServicoNota[i].Excluida) ordem.push_back(i);
    // The sort is stable, so within a client the invoices stay in the order of their numbers.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](size_t a, size_t b) { return cdsServicoNota[a].CodigoCliente < cdsServicoNota[b].CodigoCliente; });
    return ordem;
}

// The invoice as the tax computation takes it, with its client's earlier
// bases just read.
TTarvoEntradaImpostosNota TTarvoDPGerarNotaFiscal::EntradaImpostosNota(const TNota& n) const
{
    TTarvoEntradaImpostosNota e;
    e.ValorBruto = n.ValorBruto;
    e.BaseIRRF = n.BaseIRRF;
    e.BaseINSS = n.BaseINSS;
    e.BaseCSLL = n.BaseCSLL;
    e.BasePIS = n.BasePIS;
    e.BaseCOFINS = n.BaseCOFINS;
    e.BaseISS = n.BaseISS;
    e.BaseISSRetido = n.BaseISSRetido;
    e.ExcecoesINSS = ExcecoesDaNota(cdsTmpExcecaoINSS, n.SerieNS, n.NumeroNS);
    e.ExcecoesIRRF = ExcecoesDaNota(cdsTmpExcecaoIRRF, n.SerieNS, n.NumeroNS);
    e.ExcecoesISS = ExcecoesDaNota(cdsTmpExcecaoISS, n.SerieNS, n.NumeroNS);
    e.RetencaoISSMunicipal = EhRetencaoISSMunicipal(n.CodigoCliente);
    // Earlier IRRF goes in row by row with its rates, whereas the sums of the other three
    // contributions are handed over as they were gathered.
    e.IrrfAnterior.assign(cdsBaseIRRF.begin(), cdsBaseIRRF.end());
    e.PccAnterior = cdsBasePCC;
    return e;
}

// The values of the invoice's exception rows, in the order ExcecoesDaNota
// gave them; the IRRF rows of earlier rates are added to the invoice.
void TTarvoDPGerarNotaFiscal::AplicarImpostosExcecoes(const TNota& n, const TTarvoImpostosNota& impostos)
{
    auto aplicar = [&](std::vector<TExcecao>& v, const std::vector<TTarvoExcecaoImposto>& calculadas) {
        size_t i = 0;
        // The rows are visited with the same conditions and in the same order as in
        // ExcecoesDaNota, so the first result belongs to the first row found, the second to the
        // second, and so on.
        for (TExcecao& x : v)
            if (!x.Excluida && x.NumeroNS == n.NumeroNS && x.SerieNS == n.SerieNS) x.ValorImposto = calculadas[i++].ValorImposto;
        for (; i < calculadas.size(); ++i) {
            // Results beyond the rows the invoice had are new rows from the computation. They get
            // the invoice's keys here, so the write finds them like any other.
            TExcecao x;
            static_cast<TTarvoExcecaoImposto&>(x) = calculadas[i];
            x.CodigoEscrit = n.CodigoEscrit;
            x.SerieNS = n.SerieNS;
            x.NumeroNS = n.NumeroNS;
            v.push_back(x);
        }
    };
    aplicar(cdsTmpExcecaoINSS, impostos.ExcecoesINSS);
    aplicar(cdsTmpExcecaoIRRF, impostos.ExcecoesIRRF);
    aplicar(cdsTmpExcecaoISS, impostos.ExcecoesISS);
    if (impostos.IrrfAnteriorUtilizado)
        for (TBaseIRRF& b : cdsBaseIRRF) b.UtilizadoIRRF = QStringLiteral("1");
    if (impostos.IrrfRetidoAMais.sign() > 0)
        Msg(ntMsgAviso, QStringLiteral("Nota fiscal %1 %2: o IRRF retido em notas anteriores excede em R$ %3 o devido sobre a base "
                                       "acumulada; o IRRF desta nota é 0,00.")
                            .arg(n.SerieNS).arg(n.NumeroNS).arg(FormatarValor(impostos.IrrfRetidoAMais)));
}

// A due date before the issue date stops the run with no invoice.
void TTarvoDPGerarNotaFiscal::ConferirVencimentoNota(const TNota& n, const QDate& vcto)
{
    // Falling due on the day of issue is allowed.
    if (FDataEmissao <= vcto) return;
    nMessageDlg(QStringLiteral("Atenção! A Data de Vencimento gerada é menor que a Data de Emissão.\n"
                               "Verifique a Data Base informada nos parâmetros ou o Número Dia Vecimento,\n"
                               "em Cadastros\\Clientes\\Contratos, para o cliente %1").arg(n.CodigoCliente),
                mtError, {QStringLiteral("Ok")});
    // Emptied before Abort, so that no invoice of the run remains for a caller to read. References
    // to the current invoice are dead from here on, which is harmless only because Abort leaves at
    // once.
    cdsServicoNota.clear();
    Abort();
}

void TTarvoDPGerarNotaFiscal::PreencherImpostosNota(TNota& n, const TTarvoImpostosNota& impostos, const QDate& vcto)
{
    // The two ISS bases are taken back from the computation as well, since the minimum value for
    // withholding can change them.
    n.BaseISS = impostos.BaseISS;
    n.BaseISSRetido = impostos.BaseISSRetido;
    n.ValorLiquido = impostos.ValorLiquido;
    n.ValorINSS = impostos.ValorINSS;
    n.ValorIRRF = impostos.ValorIRRF;
    n.ValorPIS = impostos.ValorPIS;
    n.ValorCOFINS = impostos.ValorCOFINS;
    n.ValorCSLL = impostos.ValorCSLL;
    n.ValorISS = impostos.ValorISS;
    n.ValorISSRetido = impostos.ValorISSRetido;
    n.AliqISSRetido = impostos.AliqISSRetido;
    n.AliqISS = impostos.AliqISS;
    n.AliqIRRF = impostos.AliqIRRF;
    n.AliqINSS = impostos.AliqINSS;
    n.AliqCSLL = impostos.AliqCSLL;
    n.AliqPIS = impostos.AliqPIS;
    n.AliqCOFINS = impostos.AliqCOFINS;
    n.DataVcto = vcto;
    n.CalculouImp = 1;
}
// ---------------------------------------------------------------- tax-transparency texts
void TTarvoDPGerarNotaFiscal::GerarTextosLeiTransparencia()
{
    // 0 writes no text, 1 uses the rates typed on the services or the office, and the remaining
    // values go by the IBPT rates.
    const int metodo = inteiro(Cfg(QStringLiteral("USALEITRANSPARENCIA")));
    if (metodo == 0) return;
    const bool noItem = inteiro(Cfg(QStringLiteral("LEITRANSPITEMNS"))) != 0;
    const bool liquido = Cfg(QStringLiteral("VALORLIQUIDOTRANSP")).toString().trimmed() == u"1";
    const QString descrEscrit = Cfg(QStringLiteral("DESCRLEITRANSP")).toString();
    QHash<QString, std::vector<TItem*>> porNota;
    std::vector<TItem*> itens;
    for (TItem& i : cdsServicoNotaItem)
        if (!i.Excluido) itens.push_back(&i);
    // Ordered by number and position, so the lines of an invoice are visited as they will be
    // printed. The pointers hold because no line is added while they are in use.
    std::stable_sort(itens.begin(), itens.end(), [](const TItem* a, const TItem* b) {
        return std::tie(a->NumeroNS, a->SeqServNotaItem) < std::tie(b->NumeroNS, b->SeqServNotaItem);
    });
    for (TItem* i : itens) porNota[i->SerieNS + u'|' + QString::number(i->NumeroNS)].push_back(i);
    auto textoItem = [&](TItem* i, const QString& t) {
        QString& campo = noItem ? i->ObsServNotaItem : i->ObservLeiTransp;
        // Put in front of what is already there, so a remark of the line is kept behind the tax
        // text.
        campo = t + campo;
    };
    auto montar = [](const Decimal& valor, const Decimal& aliq, const QString& fonte) {
        QString s = QStringLiteral("Val Aprox. Tributos R$ ") + FormatarValor(valor);
        if (aliq.sign() > 0) s += QStringLiteral(" (") + FormatarValor(aliq) + QStringLiteral("%)");
        else s += QStringLiteral("(0.00%)");
        if (!fonte.isEmpty()) s += QStringLiteral(". Fonte: ") + fonte + QStringLiteral(". ");
        return s;
    };
    if (metodo == 1) {
        for (TNota& n : cdsServicoNota) {
            if (n.Excluida) continue;
            Decimal total, somaAliq;
            int conta = 0;
            QString fonte, anterior;
            bool diferem = false;
            for (TItem* i : porNota.value(n.SerieNS + u'|' + QString::number(n.NumeroNS))) {
                const TServico* s = Servico(i->CodigoServicoEscrit);
                const TServico vazio;
                const TServico& sv = s ? *s : vazio;
                if (sv.TipoServico == -2) continue;
                // The source named is the service's own when the service uses the law with a
                // source of its own, and the office's otherwise.
                fonte = (!sv.CodigoLeiTransp.isValid() || sv.UsaLeiTransp != 1) ? descrEscrit : sv.DescrLeiTransp;
                Decimal aliq;
                // The rate of the service goes first, then the office's standard rate if it is
                // switched on, then zero.
                if (sv.AliquotaLeiTransp.isValid() && sv.UsaLeiTransp == 1) aliq = dec(sv.AliquotaLeiTransp);
                else if (inteiro(Cfg(QStringLiteral("USAALIQUOTAPADRAOTRANSP"))) == 1) aliq = CfgDec(QStringLiteral("ALIQUOTAPADRAOTRANSP"));
                // Summed before the sign is turned, so the rate shown on the invoice is the plain
                // average over its lines: lines at 10 and 5 percent show 7,5, whatever their
                // values.
                somaAliq += aliq;
                ++conta;
                // With the net option, services of type -1 lower the tax shown. A line of 1.000,00
                // at 10 percent gives 100,00, a type -1 line of 200,00 at 10 percent gives -20,00,
                // and the invoice shows 80,00.
                if (!aliq.isZero() && sv.TipoServico == -1 && liquido) aliq = -aliq;
                const Decimal valor = i->ValorTotal * aliq / Decimal(100);
                if (valor.sign() > 0 && sv.UsaLeiTransp == 1) {
                    total += valor;
                    textoItem(i, montar(valor, aliq, fonte));
                    // When lines name different sources, the text of the invoice leaves the source
                    // out, as no single one is right for the total.
                    if (!diferem && !anterior.isEmpty() && anterior != fonte) diferem = true;
                } else if (valor.sign() < 0) {
                    total += valor;
                }
                anterior = fonte;
            }
            if (total.sign() > 0)
                n.ObservNota = montar(total, conta ? somaAliq / Decimal(conta) : Decimal(), diferem ? QString() : fonte) + n.ObservNota;
        }
        return;
    }
    TnValorIBPT calc(Cfg(QStringLiteral("SIGLAESTADO")).toString(), descrEscrit);
    // Ends the run through RegistrarMensagem, so the code after its calls can rely on having found
    // a rate.
    auto semAliquota = [this](const QString& codigo, const QString& descr) {
        RegistrarMensagem(ntMsgErro, QStringLiteral("Não foi encontrado registro de alíquotas para o serviço IBPT: %1 - %2. Acesse: Cadastros \\ "
                                                    "Serviços / Índices (%) IBPT-Lei Transparência").arg(codigo, descr),
                          true);
    };
    for (TNota& n : cdsServicoNota) {
        if (n.Excluida) continue;
        Decimal valor, fed, mun, est, imp;
        for (TItem* i : porNota.value(n.SerieNS + u'|' + QString::number(n.NumeroNS))) {
            const TServico* s = Servico(i->CodigoServicoEscrit);
            if (!s || s->TipoServico == -2 || s->UsaLeiTransp == 0) continue;
            const bool deducao = s->TipoServico == -1 && liquido;
            // Deductions enter the sums of the invoice with a minus sign when the net option is
            // on.
            const Decimal sinal(deducao ? -1 : 1);
            valor += i->ValorTotal * sinal;
            QString codigo = s->CodigoServicoIbpt.isValid() ? s->CodigoServicoIbpt.toString() : Cfg(QStringLiteral("CODIGOSERVICOIBPT")).toString();
            QString descr = s->CodigoServicoIbpt.isValid() ? s->DescrServicoIbpt : Cfg(QStringLiteral("DESCRSERVICOIBPT")).toString();
            auto it = FCdsALiquotaIbpt.constFind(codigo);
            if (it == FCdsALiquotaIbpt.cend()) {
                // A deduction without rates adds no tax and is no reason to stop; any other line
                // without rates ends the run.
                if (deducao) continue;
                semAliquota(codigo, descr);
            }
            calc.Valor = i->ValorTotal;
            calc.Mascara = QStringLiteral("#,##0.00");
            calc.AliqFederal = it->Federal;
            calc.AliqMunicipal = it->Municipal;
            calc.AliqEstadual = it->Estadual;
            calc.AliqImportado = it->ExportImport;
            calc.Chave = it->Chave;
            calc.Fonte = it->Fonte;
            calc.CalcularImpostos();
            // The text of the line is built from the line's own value and rates, before the same
            // object is filled again for the next line.
            if (!deducao) textoItem(i, calc.MontarMensagem() + u' ');
            fed += calc.ValorFederal() * sinal;
            mun += calc.ValorMunicipal() * sinal;
            est += calc.ValorEstadual() * sinal;
            imp += calc.ValorImportado() * sinal;
        }
        const QString codEscrit = Cfg(QStringLiteral("CODIGOSERVICOIBPT")).toString();
        // The text of the whole invoice takes key and source from the office's own IBPT service,
        // so that service needs rates too, even when the lines use others.
        auto it = FCdsALiquotaIbpt.constFind(codEscrit);
        if (it == FCdsALiquotaIbpt.cend()) semAliquota(codEscrit, Cfg(QStringLiteral("DESCRSERVICOIBPT")).toString());
        calc.Valor = valor;
        calc.Mascara = QStringLiteral("#,####0.0000");
        // Turns a summed tax back into a percentage of the invoice. With 30,00 of federal tax on
        // 1.000,00, 100 / 1.000 is 0,1 and 30 times that gives 3 percent.
        auto taxa = [&](const Decimal& v) { return RoundValor(v * RoundValor(Dividir(Decimal(100), valor), 4), 4); };
        calc.AliqFederal = taxa(fed);
        calc.AliqMunicipal = taxa(mun);
        calc.AliqEstadual = taxa(est);
        calc.AliqImportado = taxa(imp);
        calc.Chave = it->Chave;
        calc.Fonte = it->Fonte;
        calc.CalcularImpostos();
        n.ObservNota = calc.MontarMensagem() + u' ' + n.ObservNota;
    }
}

void TTarvoDPGerarNotaFiscal::VincularServicosVariaveis()
{
    IncProgressoTotal();
    ConfigurarProgressoParcial(int(ItensGerados().size()), QStringLiteral("Atualizando itens do Serviço Variável"));
    if (cdsServicoVariavel.empty()) return;
    ModoDetalhe();
    // Each variable service goes with the line it was billed on; a line
    // dropped later takes none.
    for (TServVar& v : cdsServicoVariavel) {
        // A service that reached no line, or already has its number, is passed over.
        if (v.Item < 0 || v.NumeroNS != 0) continue;
        // Read by position, which is valid only as long as the lines have not been sorted;
        // Executar sorts them after this step.
        const TItem& i = cdsServicoNotaItem[size_t(v.Item)];
        if (i.Excluido) continue;
        v.NumeroNS = i.NumeroNS;
        v.SeqServNotaItem = i.SeqServNotaItem;
    }
    IncProgressoParcial(ProgressoParcialTotal());
}

// ---------------------------------------------------------------- write
namespace {
QVariant dv(const Decimal& d) { return QVariant::fromValue(d); }
} // namespace

// The statements of the write (freed before the transaction ends) and what
// the write gathers on the way.
struct TTarvoDPGerarNotaFiscal::TGravacao {
    // One statement prepared once and run per row, its values given in the
    // order of its marks (bound by the names MarcasNomeadas gives them).
    struct TComando {
        QSqlQuery q;
        QString sql;
        QStringList nomes;
        TComando(const QSqlDatabase& db, const QString& texto) : q(db), sql(texto)
        {
            // The names are filled in by the same call that rewrites the text, so exec can bind by
            // position without knowing them.
            if (!q.prepare(TnDMConexao::MarcasNomeadas(texto, nomes))) nLancarErroBanco(q.lastError(), texto);
        }
        int exec(const QVariantList& valores)
        {
            // A wrong number of values is refused before anything is bound. A wrong order is not
            // noticed here, so each list of values has to be kept in step with its column list.
            if (valores.size() != nomes.size())
                throw EnDatabaseError(QStringLiteral("O comando espera %1 valores.").arg(nomes.size()), sql);
            for (int i = 0; i < valores.size(); ++i) q.bindValue(nomes[i], TnDMConexao::ParaBind(valores[i]));
            if (!q.exec()) nLancarErroBanco(q.lastError(), sql);
            // For an insert this is 1; GravarNotas adds it up as the count of invoices written.
            return q.numRowsAffected();
        }
    };
    QSqlDatabase db;
    // Some of these are prepared before the first row and the others when first needed, so a null
    // pointer means the statement is not in use yet.
    std::unique_ptr<TComando> nota, imposto, conta, complem, item, variavel, existe, baseDet, fixo;
    std::optional<int> caixaPlano;           // of the cash account, read at the first invoice paid at once
    // The pointers lead into cdsServicoNota, which neither grows nor is cleared during the write.
    std::vector<const TNota*> aVista;        // the invoices paid at once
    QSet<QString> documentos;                // receivable documents of the series already in use
};

void TTarvoDPGerarNotaFiscal::GravarNotasFiscais()
{
    IncProgressoTotal();
    std::vector<TNota*> notas;
    for (TNota& n : cdsServicoNota)
        if (!n.Excluida) notas.push_back(&n);
    if (notas.empty()) return;
    auto& con = nDMConexao();
    auto g = std::make_unique<TGravacao>();
    g->db = con.Database();
    con.StartTransaction();
    try {
        // Runs before anything is inserted: after that, a change of number would no longer reach
        // the rows already stored.
        TomarNumerosNotas(notas);
        PrepararComandosGravacao(*g);
        if (const TNota* repetida = GravarNotas(*g, notas)) {
            con.RollBack();
            g.reset();
            // GravarNotas has counted the invoices it inserted before the clash, and the rollback
            // has undone them.
            FQtdNotasInseridas = 0;
            RegistrarMensagem(ntMsgErro, QStringLiteral("Não foi possível gerar nota fiscal! Verifique a existência da Conta a Receber: ")
                                             + repetida->SerieNS + QString::number(repetida->NumeroNS),
                              false);
            return;
        }
        if (TnSistemasNfse::TemSistema(FSistemaNFSe)) GravarComplementos(*g);
        GravarItens(*g);
        AtualizarServicosVariaveis(*g);
        GravarBasesAcumuladas(*g);
        GravarServicosFixosFaturados(*g);
        // Tells the connection which tables this transaction has touched, since the statements of
        // TComando do not pass through its Executar.
        for (const char* t : {"SERVICONOTA", "SERVICONOTAIMPOSTO", "CONTARECEBER", "SERVICONOTACOMPLEM", "SERVICONOTAITEM",
                              "SERVICOVARIAVEL", "SNBASEIMPDET", "SERVICOFIXOFATURADO"})
            con.RegistrarTabelaAlterada(QString::fromLatin1(t));
        // Still inside the transaction, so a failure in the receipts or the accounting leaves no
        // invoice behind.
        IntegrarRecebimentosEContabilidade(g->aVista);
        g.reset();
        con.Commit();
        // Emptied only after the commit. These rows now exist in the database, and keeping them
        // would store them a second time.
        cdsBasePCCInf.clear();
        cdsBaseIRRFInf.clear();
        cdsServicoFixoFaturado.clear();
    } catch (...) {
        FQtdNotasInseridas = 0;
        // Rolled back first: a failed statement is freed only once its
        // transaction has ended.
        try {
            // A failing rollback is swallowed, so that the error that caused it is the one that
            // reaches the caller.
            con.RollBack();
        } catch (...) {
        }
        g.reset();
        throw;
    }
}

// Inside the write, under the lock of the office's invoice numbers (which
// the run holds since it began reading its sources): numbers taken before
// the run began (a number proposed on the panel earlier) move the run's
// invoices past the greatest one.
void TTarvoDPGerarNotaFiscal::TomarNumerosNotas(const std::vector<TNota*>& notas)
{
    const TnCondicao serie(QStringLiteral("CODIGOESCRIT = ? and SERIENS = ?"), {FCodigoEscrit, FSerie});
    const qint64 proximo = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("SERVICONOTA"), QStringLiteral("NUMERONS"), serie).toLongLong();
    int primeiro = INT_MAX, ultimo = INT_MIN;
    for (const TNota* n : notas) {
        primeiro = std::min(primeiro, n->NumeroNS);
        ultimo = std::max(ultimo, n->NumeroNS);
    }
    // As long as no number of the run's range is taken, the planned numbers stay, even when the
    // series has greater ones.
    if (!PegarTemRegistro(QStringLiteral("SERVICONOTA"),
                          serie.E(TnCondicao(QStringLiteral("NUMERONS between ? and ?"), {primeiro, ultimo}))))
        return;
    // If the run planned 10 to 12 and the greatest stored number is 14, the next is 15 and every
    // number moves by 5, to 15 to 17. Moving all by the same amount keeps their order and leaves
    // no gaps.
    RenumerarNotas(int(proximo - primeiro));
    RegistrarMensagem(ntMsgAviso, SMsgNumerosTomados().arg(primeiro).arg(proximo), false);
}

// Every row of the run moves its invoice number by `deslocamento`, and the
// links of the cumulative bases to the run's own invoices with it.
void TTarvoDPGerarNotaFiscal::RenumerarNotas(int deslocamento)
{
    // Every invoice of the run is of its series; a row without one (0) stays.
    const auto mover = [deslocamento](int& numero) {
        if (numero != 0) numero += deslocamento;
    };
    for (TNota& n : cdsServicoNota) mover(n.NumeroNS);
    for (TItem& i : cdsServicoNotaItem) mover(i.NumeroNS);
    for (TServVar& v : cdsServicoVariavel) mover(v.NumeroNS);
    for (auto* v : {&cdsTmpExcecaoIRRF, &cdsTmpExcecaoINSS, &cdsTmpExcecaoISS})
        for (TExcecao& x : *v) mover(x.NumeroNS);
    for (TComplem& c : cdsServicoNotaComplem) mover(c.NumeroNS);
    for (auto* v : {&cdsBasePCCInf, &cdsBaseIRRFInf})
        for (TBaseInf& b : *v) {
            mover(b.NumeroNS);
            // The detail side may name an invoice stored by an earlier run, whose number is fixed;
            // only those of this run move.
            if (b.DetDaExecucao) mover(b.NumeroNSDet);
        }
    // The next free number moves too, as the panel is set from it, and the shift is remembered so
    // that Executar can correct the first number given to the reports.
    FNumeroNota += deslocamento;
    m_deslocamentoNumeros += deslocamento;
}

void TTarvoDPGerarNotaFiscal::PrepararComandosGravacao(TGravacao& g)
{
    // Columns here and values in GravarNotas are two lists in the same order. exec compares just
    // their length, so a new column has to go to the same place in both.
    g.nota = std::make_unique<TGravacao::TComando>(g.db, QStringLiteral(
        "insert into SERVICONOTA (CODIGOESCRIT, SERIENS, NUMERONS, CODIGOCLIENTE, DATAEMISSAONS, DATABASENS, VISTAPRAZO, "
        "CODIGOCAIXACONTA, VALORBRUTO, VALORSERVICO, VALORBONIF, VALORLIQUIDO, CANCELADANS, IMPRESSANS, OBSERVNOTA, PERIODONOTA, "
        "BASEIRRF, BASECSLL, BASEPIS, BASECOFINS, BASEISS, BASEINSS, BASEISSRETIDO, VALORIRRF, VALORCSLL, VALORPIS, VALORCOFINS, "
        "VALORISS, VALORINSS, VALORISSRETIDO, ALIQISSRETIDO, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO, ALIQISS, ALIQIRRF, ALIQINSS, "
        "ALIQCSLL, ALIQPIS, ALIQCOFINS) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    g.imposto = std::make_unique<TGravacao::TComando>(g.db, QStringLiteral(
        "insert into SERVICONOTAIMPOSTO (CodigoEscrit, SerieNS, NumeroNS, SeqNotaImposto, TipoImposto, CodigoImposto, "
        "VariacaoImposto, ValorBruto, ValorServico, ValorBonif, BaseImposto, ValorImposto, AliqImposto) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    g.conta = std::make_unique<TGravacao::TComando>(g.db, QStringLiteral(
        "insert into CONTARECEBER (CodigoEscrit, NumeroDctoCR, CodigoCliente, SerieNS, NumeroNS, DataEmissaoCR, DataVctoCR, "
        "ValorCR, CodigoCaixaPlano, StatusCR, ObservCR, CodigoCaixaConta, NossoNumero, CodigoBarra, CodigoUsuario, DataHoraLcto, "
        "OrigemDado) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    g.item = std::make_unique<TGravacao::TComando>(g.db, QStringLiteral(
        "insert into SERVICONOTAITEM (CodigoEscrit, SerieNS, NumeroNS, SeqServNotaItem, CodigoServicoEscrit, ObsServNotaItem, "
        "QtdadeServNotaItem, ValorUnitServNotaItem, ValorTotalServNotaItem, SitAntecipacao, CodigoMunicipal, ObservLeiTransp, "
        "CodigoAtivFederal) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    g.complem = std::make_unique<TGravacao::TComando>(g.db, QStringLiteral(
        "insert into SERVICONOTACOMPLEM (CODIGOESCRIT, SERIENS, NUMERONS, NATUREZAOPERACAO, REGIMEESPECIALTRIBUTACAO, "
        "OPTANTESIMPLESNACIONAL, INCENTIVADORCULTURAL, SIGLAESTADOLOCALPREST, CODIGOMUNICLOCALPREST, CODIGOCNAESERVICO, "
        "TIPOINSCRINTERMEDIARIO, RPSSUBSTITUIDO, INTERMSERVICO, CONSTRUCAOCIVIL, SITUACAOTRIBUTARIAIPM, CODIGOTRIBMUNICSERVICO, "
        "DATAPRESTACAOSERVICO, SIGLAESTADOLOCALTRIB, CODIGOMUNICLOCALTRIB) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
}

// The invoices with their tax lines and their receivables or cash receipts.
// An invoice on credit whose receivable document exists already stops the
// write: it is given back, the rest unwritten.
const TTarvoDPGerarNotaFiscal::TNota* TTarvoDPGerarNotaFiscal::GravarNotas(TGravacao& g, const std::vector<TNota*>& notas)
{
    ConfigurarProgressoParcial(int(notas.size()), QStringLiteral("Gerando nota fiscal"));
    // The receipt integrator of the invoices paid at once.
    FIntegracaoReceb = std::make_unique<TTarvoIntegracaoDovraRecebNF>(this);
    // The integrator collects the invoices paid at once during the loop and brings them in later,
    // through Importar, when all rows of the run are written.
    FIntegracaoReceb->CodigoEscrit = notas.front()->CodigoEscrit;
    FIntegracaoReceb->Integrar = true;
    for (TNota* n : notas) {
        IncProgressoParcial();
        FQtdNotasInseridas += g.nota->exec({
            n->CodigoEscrit, n->SerieNS, n->NumeroNS, n->CodigoCliente, n->DataEmissaoNS, n->DataBaseNS, n->VistaPrazo,
            n->CodigoCaixaConta.isValid() ? n->CodigoCaixaConta : nuloInt(), dv(n->ValorBruto), dv(n->ValorServico),
            dv(n->ValorBonif), dv(n->ValorLiquido), n->CanceladaNS, n->ImpressaNS, n->ObservNota, n->PeriodoNota, dv(n->BaseIRRF),
            dv(n->BaseCSLL), dv(n->BasePIS), dv(n->BaseCOFINS), dv(n->BaseISS), dv(n->BaseINSS), dv(n->BaseISSRetido),
            dv(n->ValorIRRF), dv(n->ValorCSLL), dv(n->ValorPIS), dv(n->ValorCOFINS), dv(n->ValorISS), dv(n->ValorINSS),
            dv(n->ValorISSRetido), dv(n->AliqISSRetido), n->CodigoUsuario, n->DataHoraLcto, n->OrigemDado, dv(n->AliqISS),
            dv(n->AliqIRRF), dv(n->AliqINSS), dv(n->AliqCSLL), dv(n->AliqPIS), dv(n->AliqCOFINS)});
        // The tax lines and the receivable carry the invoice's keys, so the invoice itself is
        // inserted first.
        GravarLinhasImpostoNota(g, *n);
        if (!GravarRecebimentoNota(g, *n)) return n;
    }
    return nullptr;
}

// The tax lines: one per exception row of the tax, else one at the office's
// rate when the office has the tax's payment code (PIS, COFINS and CSLL on one
// line under the joint code when there is one). A line with no base at a rate
// and no value is not written.
void TTarvoDPGerarNotaFiscal::GravarLinhasImpostoNota(TGravacao& g, const TNota& n)
{
    // Raised only for lines really written, so the sequence within an invoice has no gaps.
    int seq = 1;
    auto inserir = [&](int tipo, const QVariant& codigo, const QVariant& variacao, const Decimal& serv, const Decimal& bonif,
                       const Decimal& base, const Decimal& valor, const Decimal& aliq) {
        // A line needs either a base with a rate or a value. A base with a rate but no value is
        // still written, which keeps the base of a tax below its minimum on record for later
        // accumulation.
        if (!((base.sign() > 0 && aliq.sign() > 0) || valor.sign() > 0)) return;
        g.imposto->exec({n.CodigoEscrit, n.SerieNS, n.NumeroNS, seq++, tipo, inteiro(codigo), inteiro(variacao),
                         dv(RoundValor(serv - bonif, 2)), dv(serv), dv(bonif), dv(RoundValor(base, 2)), dv(RoundValor(valor, 2)),
                         dv(RoundValor(aliq, 4))});
    };
    auto excecao = [&](int tipo, const TExcecao& x) {
        inserir(tipo, x.CodigoImposto, x.VariacaoImposto, x.ValorServico, x.ValorBonif, x.BaseImposto, x.ValorImposto, x.AliqImposto);
    };
    auto daNota = [&](const std::vector<TExcecao>& v) {
        std::vector<const TExcecao*> r;
        for (const TExcecao& x : v)
            if (!x.Excluida && x.NumeroNS == n.NumeroNS && x.SerieNS == n.SerieNS) r.push_back(&x);
        return r;
    };
    const auto cod = [&](const char* c) { return Cfg(QString::fromLatin1(c)); };
    const auto cfgD = [&](const char* c) { return CfgDec(QString::fromLatin1(c)); };
    const auto irrf = daNota(cdsTmpExcecaoIRRF);
    // An invoice with exception rows gets these instead of the office's line, not in addition to
    // it.
    for (const TExcecao* x : irrf) excecao(3, *x);
    if (irrf.empty() && !cod("CODIGOIMPOSTOIRRF").isNull())
        inserir(3, cod("CODIGOIMPOSTOIRRF"), cod("VARIACAOIMPOSTOIRRF"), n.ValorServico, n.ValorBonif, n.BaseIRRF, n.ValorIRRF, cfgD("ALIQIRRF"));
    const auto iss = daNota(cdsTmpExcecaoISS);
    for (const TExcecao* x : iss) {
        // The setting may hold one option or several separated by semicolons: 1 writes the row as
        // normal ISS (type 1), 2 as withheld ISS (type 2), and "1;2" writes both from the same
        // row.
        const QStringList ops = x->NormalRetido.split(u';', Qt::SkipEmptyParts);
        if (ops.contains(QStringLiteral("1")) || x->NormalRetido == u"1") excecao(1, *x);
        if (ops.contains(QStringLiteral("2")) || x->NormalRetido == u"2") excecao(2, *x);
    }
    if (iss.empty() && !cod("CODIGOIMPOSTOISS").isNull()) {
        inserir(1, cod("CODIGOIMPOSTOISS"), cod("VARIACAOIMPOSTOISS"), n.ValorServico, n.ValorBonif, n.BaseISS, n.ValorISS, cfgD("ALIQISS"));
        inserir(2, cod("CODIGOIMPOSTOISS"), cod("VARIACAOIMPOSTOISS"), n.ValorServico, n.ValorBonif, n.BaseISSRetido, n.ValorISSRetido,
                cfgD("ALIQISS"));
    }
    const auto inss = daNota(cdsTmpExcecaoINSS);
    for (const TExcecao* x : inss) excecao(8, *x);
    if (inss.empty() && !cod("CODIGOIMPOSTOINSS").isNull())
        inserir(8, cod("CODIGOIMPOSTOINSS"), cod("VARIACAOIMPOSTOINSS"), n.ValorServico, n.ValorBonif, n.BaseINSS, n.ValorINSS, cfgD("ALIQINSS"));
    // Without a joint payment code the three contributions get separate lines, and each of them
    // only if it has a code of its own.
    if (cod("CODIGOIMPOSTOPISCOFINSCSLL").isNull()) {
        if (!cod("CODIGOIMPOSTOPIS").isNull())
            inserir(4, cod("CODIGOIMPOSTOPIS"), cod("VARIACAOIMPOSTOPIS"), n.ValorServico, n.ValorBonif, n.BasePIS, n.ValorPIS, cfgD("ALIQPIS"));
        if (!cod("CODIGOIMPOSTOCOFINS").isNull())
            inserir(5, cod("CODIGOIMPOSTOCOFINS"), cod("VARIACAOIMPOSTOCOFINS"), n.ValorServico, n.ValorBonif, n.BaseCOFINS, n.ValorCOFINS,
                    cfgD("ALIQCOFINS"));
        if (!cod("CODIGOIMPOSTOCSLL").isNull())
            inserir(6, cod("CODIGOIMPOSTOCSLL"), cod("VARIACAOIMPOSTOCSLL"), n.ValorServico, n.ValorBonif, n.BaseCSLL, n.ValorCSLL, cfgD("ALIQCSLL"));
    } else {
        // The joint line has a single base, so the greatest of the three is used, with values and
        // rates added up: rates of 0,65, 3 and 1 are stored as 4,65.
        const Decimal base = std::max({n.BasePIS, n.BaseCOFINS, n.BaseCSLL});
        inserir(7, cod("CODIGOIMPOSTOPISCOFINSCSLL"), cod("VARIACAOIMPOSTOPISCOFINSCSLL"), n.ValorServico, n.ValorBonif, base,
                n.ValorPIS + n.ValorCOFINS + n.ValorCSLL, cfgD("ALIQPIS") + cfgD("ALIQCOFINS") + cfgD("ALIQCSLL"));
    }
}

// An invoice paid at once goes to the receipt integrator; one on credit gets
// its receivable of what is still open. False, with nothing written, when
// the receivable's document exists already.
bool TTarvoDPGerarNotaFiscal::GravarRecebimentoNota(TGravacao& g, const TNota& n)
{
    // What was already paid in advance is not charged again: the receivable is for the rest.
    const Decimal aberto = RoundValor(n.ValorLiquido - n.ValorAntecipado, 2);
    if (FFormaPgto == 1 && n.ValorLiquido.sign() > 0) {
        g.aVista.push_back(&n);
        // Read once, since every invoice of a run uses the same cash account.
        if (!g.caixaPlano) g.caixaPlano = PegarCaixaPlanoConta(FCodigoCaixaConta);
        FIntegracaoReceb->AddNF(n.SerieNS, n.NumeroNS, *g.caixaPlano, FObservacaoCaixa);
    } else if (FFormaPgto == 2 && aberto.sign() >= 0) {
        const QString documento = n.SerieNS + QString::number(n.NumeroNS);
        // The documents of the series already in use, read once under the
        // transaction.
        if (!g.existe) {
            g.existe = std::make_unique<TGravacao::TComando>(g.db, QStringLiteral(
                "select NUMERODCTOCR from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR like ?"));
            // The pattern may also bring documents of longer series that start with the same
            // letters. That does no harm, because the test below compares the whole document.
            g.existe->exec({FCodigoEscrit, n.SerieNS + QStringLiteral("%")});
            while (g.existe->q.next()) g.documentos.insert(g.existe->q.value(0).toString());
            g.existe->q.finish();
        }
        // The set is not extended with the documents of this run; the numbers within a run differ,
        // so they cannot clash with each other.
        if (g.documentos.contains(documento)) return false;
        g.conta->exec({n.CodigoEscrit, documento, n.CodigoCliente, n.SerieNS, n.NumeroNS, n.DataEmissaoNS, n.DataVcto, dv(aberto),
                       nuloInt(), aberto.sign() <= 0 ? 3 : 1, FObservacao, nuloInt(), 0, nuloTexto(), nDMConexao().CodigoUsuario(), Now(),
                       1});
    }
    return true;
}

void TTarvoDPGerarNotaFiscal::GravarComplementos(TGravacao& g)
{
    ConfigurarProgressoParcial(int(std::count_if(cdsServicoNotaComplem.begin(), cdsServicoNotaComplem.end(),
                                                 [](const TComplem& c) { return !c.Excluido; })),
                               QStringLiteral("Gerando complemento de nota fiscal"));
    // A null setting takes the given default, while an empty text that was really configured is
    // kept.
    auto texto = [](const QVariant& v, const QString& padrao) { return (v.isNull() || !v.isValid()) ? padrao : v.toString(); };
    for (const TComplem& c : cdsServicoNotaComplem) {
        if (c.Excluido) continue;
        IncProgressoParcial();
        // An operation that was never configured is stored as 1, and a missing municipality of
        // taxation as null instead of 0.
        g.complem->exec({c.CodigoEscrit, c.SerieNS, c.NumeroNS,
                         c.NaturezaOperacao.isNull() || !c.NaturezaOperacao.isValid() ? 1 : inteiro(c.NaturezaOperacao),
                         inteiro(c.RegimeEspecialTributacao), texto(c.OptanteSimplesNacional, QStringLiteral("1")),
                         texto(c.IncentivadorCultural, QStringLiteral("0")), texto(c.SiglaEstadoLocalPrest, QString()),
                         inteiro(c.CodigoMunicLocalPrest), inteiro(c.CodigoCnaeServico), 0, QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0"), texto(c.SituacaoTributariaIPM, QStringLiteral("0")), texto(c.CodigoTribMunicServico, QString()),
                         FDataBase, texto(c.SiglaEstadoLocalTrib, QString()),
                         inteiro(c.CodigoMunicLocalTrib) == 0 ? nuloInt() : QVariant(inteiro(c.CodigoMunicLocalTrib))});
    }
}

void TTarvoDPGerarNotaFiscal::GravarItens(TGravacao& g)
{
    ConfigurarProgressoParcial(int(std::count_if(cdsServicoNotaItem.begin(), cdsServicoNotaItem.end(),
                                                 [](const TItem& i) { return !i.Excluido; })),
                               QStringLiteral("Gerando itens da nota fiscal"));
    for (const TItem& i : cdsServicoNotaItem) {
        // Dropped lines and grouping markers are not part of the stored invoice.
        if (i.Excluido || i.Centralizado != 0) continue;
        IncProgressoParcial();
        // A quantity of zero is stored as 1, the same divisor used for its unit price, so quantity
        // times price still gives the total.
        g.item->exec({i.CodigoEscrit, i.SerieNS, i.NumeroNS, i.SeqServNotaItem, i.CodigoServicoEscrit, i.ObsServNotaItem,
                      dv(i.Qtdade.isZero() ? Decimal(1) : RoundValor(i.Qtdade, 2)), dv(RoundValor(i.ValorUnit, 2)),
                      dv(RoundValor(i.ValorTotal, 2)), i.SitAntecipacao, i.CodigoMunicipal, i.ObservLeiTransp, i.CodigoAtivFederal});
    }
}

// The variable services billed take their invoice and line.
void TTarvoDPGerarNotaFiscal::AtualizarServicosVariaveis(TGravacao& g)
{
    ConfigurarProgressoParcial(int(cdsServicoVariavel.size()), QStringLiteral("Atualizando itens do Serviço Variável"));
    for (const TServVar& v : cdsServicoVariavel) {
        // Services whose line was dropped have no number and stay open for a later run.
        if (v.NumeroNS == 0) continue;
        IncProgressoParcial();
        if (!g.variavel)
            g.variavel = std::make_unique<TGravacao::TComando>(g.db, QStringLiteral(
                "update SERVICOVARIAVEL set SERIENS = ?, NUMERONS = ?, SEQSERVNOTAITEM = ? where CODIGOESCRIT = ? and "
                "CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and DATASERVVAR = ? and SEQSERVVAR = ? and NUMERONS is null"));
        // The row is found by the service it was entered under, not by the group it was billed in,
        // because the table knows only the original code.
        g.variavel->exec({v.SerieNS, v.NumeroNS, v.SeqServNotaItem, v.CodigoEscrit, v.CodigoCliente, v.CodigoServicoOriginal,
                          v.DataServVar, v.SeqServVar});
    }
}

// Detail rows of the cumulative bases: ids taken now, under the transaction,
// so two desktops never take the same ones.
void TTarvoDPGerarNotaFiscal::GravarBasesAcumuladas(TGravacao& g)
{
    ConfigurarProgressoParcial(int(cdsBasePCCInf.size() + cdsBaseIRRFInf.size()), QStringLiteral("Inserindo Impostos acumulados"));
    if (cdsBasePCCInf.empty() && cdsBaseIRRFInf.empty()) return;
    // The ids given while computing were provisional; here they are replaced in one run over both
    // lists, starting from the next free id.
    qint64 id = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("SNBASEIMPDET"), QStringLiteral("ID")).toLongLong();
    g.baseDet = std::make_unique<TGravacao::TComando>(g.db, QStringLiteral(
        "insert into SNBASEIMPDET (ID, CODIGOESCRIT, SERIENS, NUMERONS, SERIENSDET, NUMERONSDET, TIPOIMPOSTO) values (?, ?, ?, ?, ?, ?, ?)"));
    for (auto* lista : {&cdsBasePCCInf, &cdsBaseIRRFInf}) {
        for (TBaseInf& b : *lista) {
            b.id = id++;
            g.baseDet->exec({b.id, b.CodigoEscrit, b.SerieNS, b.NumeroNS, b.SerieNSDet, b.NumeroNSDet, b.TipoImposto});
        }
        IncProgressoParcial(int(lista->size()));
    }
}

// The fixed services billed per competence; a competence another desktop
// recorded meanwhile is kept as it is.
void TTarvoDPGerarNotaFiscal::GravarServicosFixosFaturados(TGravacao& g)
{
    ConfigurarProgressoParcial(int(cdsServicoFixoFaturado.size()), QStringLiteral("Gravando Serviços Fixos Faturados..."));
    if (cdsServicoFixoFaturado.empty()) return;
    TGravacao::TComando existeFixo(g.db, QStringLiteral("select 1 from SERVICOFIXOFATURADO where CODIGOESCRIT = ? and CODIGOPESSOAFIN = ? "
                                             "and CODIGOSERVICOESCRIT = ? and COMPETENCIA = ?"));
    g.fixo = std::make_unique<TGravacao::TComando>(g.db, QStringLiteral(
        "insert into SERVICOFIXOFATURADO (CODIGOESCRIT, CODIGOPESSOAFIN, CODIGOSERVICOESCRIT, COMPETENCIA) values (?, ?, ?, ?)"));
    for (const TFixoFaturado& f : cdsServicoFixoFaturado) {
        // Check and insert use the same four values in the same order, so one list serves both
        // statements.
        const QVariantList chave{f.CodigoEscrit, f.CodigoPessoaFin, f.CodigoServicoEscrit, f.Competencia};
        existeFixo.exec(chave);
        const bool existe = existeFixo.q.next();
        // Closes the result before the statement is run again for the next row.
        existeFixo.q.finish();
        if (!existe) g.fixo->exec(chave);
    }
    IncProgressoParcial(int(cdsServicoFixoFaturado.size()));
}

// The receipts of the invoices paid at once (a failure is reported on one
// line and rolls the whole run back), the accounting, and the caller's hook.
void TTarvoDPGerarNotaFiscal::IntegrarRecebimentosEContabilidade(const std::vector<const TNota*>& aVista)
{
    try {
        FIntegracaoReceb->Importar();
    } catch (const std::exception& e) {
        // Recorded before the error goes on, with its line breaks removed; GravarNotasFiscais then
        // rolls the transaction back.
        RegistrarMensagem(ntMsgErro, RemoverQuebrasLinha(nTextoErro(e)), false);
        throw;
    }
    GerarIntegracaoContabil();
    // An optional step of the caller, run before the commit, so an error in it also undoes the
    // whole write.
    if (GancoContabilCaixa) GancoContabilCaixa(*this, aVista);
}
// ---------------------------------------------------------------- accounting
int TTarvoDPGerarNotaFiscal::PegarCaixaPlanoConta(int codigoCaixaConta)
{
    // An account that is not found, or has no plan, gives 0.
    return VarToIntDef(PegarValorCampo(campos::CAIXACONTA::Tabela, campos::CAIXACONTA::CODIGOCAIXAPLANO,
                                       TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {codigoCaixaConta})),
                       0);
}

void TTarvoDPGerarNotaFiscal::GerarIntegracaoContabil()
{
    // This flag comes from the finance configuration and is not the one of the office
    // configuration that CriarNota tests for the cash account.
    const QVariant contabiliza = PegarValorCampo(campos::DOVRACFGFINANCEIRO::Tabela, campos::DOVRACFGFINANCEIRO::CONTABILIZA,
                                                 TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {FCodigoEscrit}));
    if (contabiliza.toString().trimmed() != u"1") return;
    const std::vector<const TNota*> notas = NotasGeradas();
    const QString rotulo = QStringLiteral("Gerando integração contábil");
    ConfigurarProgressoTotal(int(notas.size()));
    ConfigurarProgressoParcial(int(notas.size()), rotulo);
    // The accounting is asked for the whole month of issue: an issue date of 10/02/2024 gives
    // 01/02 to 29/02.
    const QDate inicio(FDataEmissao.year(), FDataEmissao.month(), 1);
    const QDate fim = inicio.addMonths(1).addDays(-1);

    // One header per run; the lines of the accounting process shown once.
    TnMensagem* cabecalho = nullptr;
    QSet<QString> linhasVistas;
    // The heading is created with the first thing to report, so a run without notices shows none.
    auto pegarCabecalho = [&]() -> TnMensagem& {
        if (!cabecalho) cabecalho = &MsgTree().Add(ntMsgAviso, SMsgCabecalhoContabil());
        return *cabecalho;
    };
    for (const TNota* n : notas) {
        IncProgressoTotal();
        IncProgressoParcial(rotulo + QStringLiteral("... NF ") + n->SerieNS + QString::number(n->NumeroNS));
        if (!FDPContabiliza) {
            // Created once and used for all invoices of the run; LiberarCursores destroys it. If
            // the class is missing, the exception undoes the write, since this runs inside the
            // transaction.
            FDPContabiliza = dynamic_cast<TnDMPowerParam*>(
                CriarDM(QStringLiteral("TTarvoDPGerarContabilizacao"), nullptr, QStringLiteral("DovraLctoCtbFaturamento")));
            if (!FDPContabiliza)
                throw EnException(QStringLiteral("Classe TTarvoDPGerarContabilizacao não registrada."));
            // The configuration of its form, which a headless run does not build.
            if (!FDPContabiliza->Form()) FDPContabiliza->DepoisConfigurar(nullptr);
        }
        TnDMPowerParam& dp = *FDPContabiliza;
        // Set again for each invoice, because the same object serves them all and series and
        // number change.
        dp.Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(FCodigoEscrit);
        dp.Param(QStringLiteral("pSerieNS")).SetAsString(n->SerieNS);
        dp.Param(QStringLiteral("pNumeroNS")).SetAsInteger(n->NumeroNS);
        dp.Param(QStringLiteral("pDataInicial")).SetAsDate(inicio);
        dp.Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        dp.Param(QStringLiteral("pDestino")).SetAsInteger(3);
        dp.Param(QStringLiteral("pGerar")).SetAsString(QStringLiteral("0"));
        dp.Executar();

        // What the accounting process said of the invoice (a skipped or
        // aborted invoice), each line once per run.
        for (const TnMensagem& m : dp.MsgTree().Itens()) {
            if (m.Tipo != ntMsgErro && m.Tipo != ntMsgAviso) continue;
            // The same notice often comes back for many invoices. It is compared by its text over
            // the whole run, so the user sees it once.
            if (linhasVistas.contains(m.Texto)) continue;
            linhasVistas.insert(m.Texto);
            TnMsgTree::AddFilho(pegarCabecalho(), m.Tipo, m.Texto);
        }

        // Its apportionment errors: one client line per change of client.
        TnClientDataSet* erros = dp.FindDataSet(QStringLiteral("nCdsErroRateio"));
        // An accounting run without apportionment errors has nothing to add, and the heading is
        // not created for it.
        if (!erros || !erros->Active() || erros->IsEmpty()) continue;
        TnMensagem& cab = pegarCabecalho();
        TnMensagem* cliente = nullptr;
        int ultimoCliente = 0;
        for (erros->First(); !erros->Eof(); erros->Next()) {
            const int codigoCliente = erros->FieldByName(campos::TarvoOrigemContab::CodigoCliente)->AsInteger();
            // The rows are compared with the one before, so a client's errors share a heading
            // while they lie together. The null test opens the first heading even if the first
            // client code is 0.
            if (!cliente || codigoCliente != ultimoCliente)
                cliente = &TnMsgTree::AddFilho(cab, ntMsgAviso,
                                               QStringLiteral("Cliente %1 - %2").arg(codigoCliente).arg(
                                                   erros->FieldByName(campos::TarvoOrigemContab::NomeCliente)->AsString()));
            TnMsgTree::AddFilho(*cliente, ntMsgAviso,
                                QStringLiteral("Serviço %1 - %2. ")
                                        .arg(erros->FieldByName(campos::TarvoOrigemContab::CodigoServico)->AsInteger())
                                        .arg(erros->FieldByName(campos::TarvoOrigemContab::NomeServico)->AsString()) +
                                    MsgErroRateio(erros->FieldByName(campos::TarvoOrigemContab::CodigoErroRateio)->AsInteger()));
            ultimoCliente = codigoCliente;
        }
    }
}
