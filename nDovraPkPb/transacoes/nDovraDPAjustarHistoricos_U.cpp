/*
 * Lists an office's transactions that have accounting entries and runs a two-step adjustment on
 * the ones chosen. Executar fills the grid's data set from the parameters; AjustarTodas and
 * AjustarSelecionadas turn rows into transaction codes and hand them to ajustar. For each code,
 * ajustar calls the replaceable function held by executarPasso, first to redo the entries and
 * then, if that worked, to adjust the complements. The five result lists are shared state, cleared
 * at the start of each search and each adjustment, and they feed the message tree and decide which
 * rows leave the grid.
 */
#include "nDovraDPAjustarHistoricos_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/nDovraAjusteHistoricos.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>

// Fields of the list of transactions whose histories are adjusted (made in
// DataModuleCreate).
namespace campos::nDovraDPAjustarHistoricos {
const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
const QString CodigoAcerto = QStringLiteral("CodigoAcerto");
const QString Data = QStringLiteral("Data");
const QString Valor = QStringLiteral("Valor");
} // namespace campos::nDovraDPAjustarHistoricos

N_REGISTRAR_CLASSE(TnDovraDPAjustarHistoricos);

namespace {

// Kept as a function-local static, so it exists from the first call whatever the order of static
// initialization. Empty stands for the executable's folder, which GerarPrincAction resolves.
QString& pastaPrograma()
{
    static QString p;
    return p;
}

// Returns the stored function by reference, so that SetExecutarPasso can replace it in place. The
// initial lambda does the real work through an instance found by class name, which is why this
// unit needs only the InAjusteHistoricos interface.
TnDovraDPAjustarHistoricos::TnExecutarPassoAjuste& executarPasso()
{
    static TnDovraDPAjustarHistoricos::TnExecutarPassoAjuste f = [](const TnPassoAjusteHistorico& p) {
        // The transaction process of its own instance (never the one of the
        // user's work area tab), headless, in the row's office; each step in
        // its own database transaction; the instance freed after it.
        const QString classe = QStringLiteral("TnDovraDPTransacao");
        const QString sufixo = QStringLiteral("ajustehist");
        if (!nClasseRegistrada(classe)) throw EnException(MsgRotinaIndisponivel());
        // A transaction removed since the listing (or of another office) is
        // no success.
        if (!PegarTemRegistro(QStringLiteral("DOVRAACERTO"), TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                                                                        {p.CodigoEscrit, p.CodigoAcerto})))
            throw EnException(TDovraMensagens::TransacaoNaoLocalizada());
        // Declared before the instance is made, so it is destroyed on every way out, also when a
        // cast or the adjustment fails. Locals go in reverse order, so the transaction scope below
        // ends before the instance does.
        struct TLiberar {
            QString classe, sufixo;
            ~TLiberar() { DestruirDM(classe, sufixo); }
        } liberar{classe, sufixo};
        auto* dp = dynamic_cast<TnDMPowerParam*>(CriarDM(classe, nullptr, sufixo));
        // The interface is reached by a cross cast from the base class. A null dp gives a null
        // ajuste, so the test below covers a failed creation as well as a process without the
        // interface.
        auto* ajuste = dynamic_cast<InAjusteHistoricos*>(dp);
        if (!dp || !ajuste) throw EnException(MsgRotinaIndisponivel());
        // A null form means no window. The row's values are set after both configuration calls, so
        // they are the last ones written before the adjustment.
        dp->AntesConfigurar(nullptr);
        dp->DepoisConfigurar(nullptr);
        dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(p.CodigoEscrit);
        dp->Param(QStringLiteral("pCodigoAcerto")).SetAsInteger(p.CodigoAcerto);
        dp->Param(QStringLiteral("pDataOper")).SetAsDate(p.Data);
        dp->Param(QStringLiteral("pTipoOper")).SetValue(QStringLiteral("1"));
        // Both steps go through the same call and differ only in these flags: step 1 arrives with
        // RecriarContabilizacao true and AjustarHistoricos false, step 2 with the two reversed and
        // the complement text filled.
        TnAjusteHistoricosReq req;
        req.CodigoAcerto = p.CodigoAcerto;
        req.RecriarContabilizacao = p.RefazerContabilizacao;
        req.AjustarHistoricos = p.AjustarComplementos;
        req.Complemento = p.TextoComplemento;
        // Commit is reached only when the adjustment returns normally; an exception leaves the
        // scope uncommitted and goes up to ajustar, which records it as that transaction's error.
        TnTransacaoScope t;
        ajuste->RecriarContabilizacoes(req);
        t.Commit();
    };
    return f;
}

// A date column can arrive as a date, a date with time or text. Text is cut to its first ten
// characters and read as YYYY-MM-DD, so a time part is ignored; null or unreadable text gives an
// invalid date.
QDate dataAjuste(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

void TnDovraDPAjustarHistoricos::SetPastaPrograma(const QString& pasta)
{
    pastaPrograma() = pasta;
}

// Hands back the previous function so the caller can restore it. The stored one is moved out and
// then assigned at once, so its moved-from state is not used.
TnDovraDPAjustarHistoricos::TnExecutarPassoAjuste TnDovraDPAjustarHistoricos::SetExecutarPasso(TnExecutarPassoAjuste f)
{
    TnExecutarPassoAjuste anterior = std::move(executarPasso());
    executarPasso() = std::move(f);
    return anterior;
}

TnDovraDPAjustarHistoricos::TnDovraDPAjustarHistoricos() = default;
// Defined here because the header only forward-declares TnClientDataSet, and destroying the
// unique_ptr needs the complete type.
TnDovraDPAjustarHistoricos::~TnDovraDPAjustarHistoricos() = default;

void TnDovraDPAjustarHistoricos::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("nCdsLcto");
    // The fields must be added before CreateDataSet. ReadOnly is set on all of them, and it is
    // Executar that fills them.
    const auto campo = [this](const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho, int precisao, bool visivel) {
        TnField* f = m_cds->AddField(QString::fromLatin1(nome), tipo, tamanho, precisao);
        f->DisplayLabel = rotulo;
        f->ReadOnly = true;
        f->Visible = visivel;
        return f;
    };
    // Hidden from the grid but needed: ajustar reads the office of each row from it.
    campo("CodigoEscrit", TnFieldType::Integer, QStringLiteral("Escritório"), 0, 0, false);
    campo("CodigoAcerto", TnFieldType::Integer, QStringLiteral("Transação"), 0, 0, true);
    campo("Data", TnFieldType::Date, QStringLiteral("Data"), 0, 0, true);
    campo("Valor", TnFieldType::Decimal, QStringLiteral("Valor (R$)"), 2, 18, true)->DisplayFormat = QStringLiteral("0.00");
    // The list is a working view that is not written back to the database, so its inserts and
    // deletes need no change log.
    m_cds->LogChanges = false;
    m_cds->CreateDataSet();
}

// Without the marker file the process adds no action at all. The file is looked for on each call,
// so the result follows the folder set at that moment.
void TnDovraDPAjustarHistoricos::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    const QString pasta = pastaPrograma().isEmpty() ? QCoreApplication::applicationDirPath() : pastaPrograma();
    if (!QFileInfo::exists(QDir(pasta).filePath(nDovraArquivoAjusteHistoricos))) return;
    TnDMPowerParam::GerarPrincAction(lista, handler, modulos);
}

void TnDovraDPAjustarHistoricos::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    TnParamItem& escrit = Param(QStringLiteral("pCodigoEscrit"));
    // Only a parameter still null takes the office of the connection's selection; a value already
    // given is kept.
    if (escrit.IsNull()) {
        const TnParamSelecao* s = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
        if (s && !s->IsNull()) escrit.SetAsInteger(s->AsInteger());
    }
    // The form is set up through a hook, so this unit does not depend on the widgets. Without a
    // form there is nothing to set up.
    if (form) nExecutarGancho(GanchoFormAjustarHistoricos, *this, form);
}

TnClientDataSet* TnDovraDPAjustarHistoricos::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nCdsLcto"), Qt::CaseInsensitive) == 0 ? m_cds.get() : nullptr;
}

void TnDovraDPAjustarHistoricos::Executar()
{
    TnDMPowerParam::Executar();
    FListaTransacoesAjustadas.clear();
    FListaSucessoRefazerContab.clear();
    FListaErrosRefazerContab.clear();
    FListaSucessoAjustarHist.clear();
    FListaErrosAjustarHist.clear();
    // Codes 3 and 7 become "3;7", the form FilterInterval receives. No code gives an empty text.
    const QString codigos = Param(QStringLiteral("pCodigoAcerto")).GetAsLista().join(u';').trimmed();
    const QDate inicio = Param(QStringLiteral("pDataInicial")).GetAsDate();
    const QDate fim = Param(QStringLiteral("pDataFinal")).GetAsDate();
    if (codigos.isEmpty() && !inicio.isValid() && !fim.isValid()) throw EnException(nDovraSInformeParametroAjuste);

    QString sql = QStringLiteral(
        "select AC.CODIGOESCRIT, ACT.CODIGOACERTO, AC.DATAACERTO, AC.VALORACERTO from DOVRALCTOCTB LC "
        "join DOVRAACERTOCTB ACT on ACT.CODIGOESCRIT = LC.CODIGOESCRIT and ACT.DOVRACHAVELCTOCTB = LC.DOVRACHAVELCTOCTB "
        "join DOVRAACERTO AC on AC.CODIGOESCRIT = ACT.CODIGOESCRIT and AC.CODIGOACERTO = ACT.CODIGOACERTO "
        "where LC.CODIGOESCRIT = ? ");
    // The values must follow the order of the placeholders in the text: office, codes, initial
    // date, final date. A new condition has to add its text and its value at the same point.
    QVariantList v{Param(QStringLiteral("pCodigoEscrit")).GetAsInteger()};
    const TnCondicao c = FilterInterval(QStringLiteral("AC.CODIGOACERTO"), codigos, true);
    if (!c.IsEmpty()) {
        sql += c.Sql + u' ';
        v += c.Valores;
    }
    if (inicio.isValid()) {
        sql += QStringLiteral("and AC.DATAACERTO >= ? ");
        v << inicio;
    }
    if (fim.isValid()) {
        sql += QStringLiteral("and AC.DATAACERTO <= ? ");
        v << fim;
    }
    // The joins give one row per accounting entry, so a transaction with three entries would come
    // three times; the grouping reduces it to one.
    sql += QStringLiteral("group by AC.CODIGOESCRIT, ACT.CODIGOACERTO, AC.DATAACERTO, AC.VALORACERTO "
                          "order by AC.DATAACERTO desc, ACT.CODIGOACERTO desc");
    m_cds->DisableControls();
    try {
        while (!m_cds->IsEmpty()) {
            m_cds->First();
            m_cds->Delete();
        }
        // The rows are read into memory first, so their number is known for the progress bar and
        // the query is gone before the grid's data set is filled.
        QList<QVariantList> linhas;
        {
            QSqlQuery q = nDMConexao().Executar(sql, v);
            while (q.next()) linhas << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
        }
        ConfigurarProgressoParcial(int(linhas.size()), QStringLiteral("Carregando..."));
        for (const QVariantList& l : linhas) {
            IncProgressoParcial();
            m_cds->Append();
            m_cds->FieldByName(campos::nDovraDPAjustarHistoricos::CodigoEscrit)->SetAsInteger(l[0].toInt());
            m_cds->FieldByName(campos::nDovraDPAjustarHistoricos::CodigoAcerto)->SetAsInteger(l[1].toInt());
            m_cds->FieldByName(campos::nDovraDPAjustarHistoricos::Data)->SetValue(dataAjuste(l[2]));
            m_cds->FieldByName(campos::nDovraDPAjustarHistoricos::Valor)->SetAsDecimal(Decimal::fromVariant(l[3], 2));
            m_cds->Post();
        }
    } catch (...) {
        // The controls are enabled again before the error goes on; otherwise the grid would stay
        // frozen.
        m_cds->First();
        m_cds->EnableControls();
        throw;
    }
    m_cds->First();
    m_cds->EnableControls();
    LimparMsgLista();
    if (m_cds->IsEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Sem transações para ajustar"));
    } else {
        Msg(ntMsgInformacao, QStringLiteral("Total de transações para ajustar: %1").arg(m_cds->RecordCount()));
        Msg(ntMsgInformacao, QStringLiteral("Para iniciar a manutenção, pressione o botão \"Iniciar Manutenção\""));
    }
}

void TnDovraDPAjustarHistoricos::AjustarTodas()
{
    // The codes are collected before any adjustment, because ajustar moves the cursor and deletes
    // rows, after which row numbers no longer point to the same transactions.
    QList<int> codigos;
    for (int i = 1; i <= m_cds->RecordCount(); ++i) {
        m_cds->SetRecNo(i);
        codigos << m_cds->FieldByName(campos::nDovraDPAjustarHistoricos::CodigoAcerto)->AsInteger();
    }
    ajustar(codigos);
}

void TnDovraDPAjustarHistoricos::AjustarSelecionadas(const QList<int>& linhas)
{
    QList<int> codigos;
    for (int l : linhas)
        if (l >= 1 && l <= m_cds->RecordCount()) {
            m_cds->SetRecNo(l);
            codigos << m_cds->FieldByName(campos::nDovraDPAjustarHistoricos::CodigoAcerto)->AsInteger();
        }
    ajustar(codigos);
}

// Runs both steps for each code and reports the outcome. A transaction that passes step 1 and
// fails step 2 appears among the successes of the first and the errors of the second, and its row
// stays in the list.
void TnDovraDPAjustarHistoricos::ajustar(const QList<int>& codigosNaOrdem)
{
    FListaTransacoesAjustadas.clear();
    FListaSucessoRefazerContab.clear();
    FListaErrosRefazerContab.clear();
    FListaSucessoAjustarHist.clear();
    FListaErrosAjustarHist.clear();
    // Turns a failure into an entry in the error list and a false result, so one bad transaction
    // does not stop the others. With no function set, the step does nothing and counts as done.
    const auto passo = [](const TnPassoAjusteHistorico& p, const char* log, QStringList& sucesso, QStringList& erros) {
        try {
            if (executarPasso()) executarPasso()(p);
            sucesso << QString::number(p.CodigoAcerto);
            return true;
        } catch (const std::exception& e) {
            const QString msg = nTextoErro(e);
            qDebug().noquote() << QString::fromUtf8(log) + QString::number(p.CodigoAcerto) + QStringLiteral(": ") + msg;
            erros << QStringLiteral("Transação %1: %2").arg(p.CodigoAcerto).arg(msg);
            return false;
        }
    };
    try {
        for (int codigo : codigosNaOrdem) {
            // Locate also places the cursor on the row whose office and date are read below; a
            // code no longer in the list is skipped.
            if (!m_cds->Locate(QStringLiteral("CodigoAcerto"), {codigo})) continue;
            TnPassoAjusteHistorico p;
            // Each row in its own office.
            p.CodigoEscrit = m_cds->FieldByName(campos::nDovraDPAjustarHistoricos::CodigoEscrit)->AsInteger();
            p.CodigoAcerto = codigo;
            p.Data = m_cds->FieldByName(campos::nDovraDPAjustarHistoricos::Data)->AsDate();
            p.RefazerContabilizacao = true;
            if (!passo(p, "transação - refazer - ", FListaSucessoRefazerContab, FListaErrosRefazerContab)) continue;
            // The same record is reused for step 2, keeping office, code and date, so the first
            // flag has to be turned off or the entries would be generated again.
            p.RefazerContabilizacao = false;
            p.AjustarComplementos = true;
            p.TextoComplemento = nDovraTextoComplementoAjuste;
            if (passo(p, "transação - ajustar historico - ", FListaSucessoAjustarHist, FListaErrosAjustarHist))
                FListaTransacoesAjustadas << codigo;
        }
        LimparMsgLista();
        const auto grupo = [this](const QStringList& itens, TnTipoMensagem tipoCab, const QString& texto, TnTipoMensagem tipoItem) {
            if (itens.isEmpty()) return;
            TnMensagem& cab = MsgTree().Add(tipoCab, QString::number(itens.size()) + texto);
            for (const QString& i : itens) TnMsgTree::AddFilho(cab, tipoItem, i);
        };
        grupo(FListaErrosRefazerContab, ntMsgErro, QStringLiteral(" transações apresentaram problemas ao refazer a contabilização"),
              ntMsgErro);
        grupo(FListaErrosAjustarHist, ntMsgErro,
              QStringLiteral(" transações apresentaram problemas ao redefinir os dados do histórico"), ntMsgErro);
        grupo(FListaSucessoRefazerContab, ntMsgConfirmacao,
              QStringLiteral(" transações tiveram a contabilização redefinida com sucesso"), ntMsgInformacao);
        grupo(FListaSucessoAjustarHist, ntMsgConfirmacao,
              QStringLiteral(" transações tiveram os dados do histórico ajustados com sucesso"), ntMsgInformacao);
    } catch (...) {
        // An error that the steps did not catch still removes the rows already completed, so a
        // second run does not repeat them.
        for (int codigo : FListaTransacoesAjustadas)
            if (m_cds->Locate(QStringLiteral("CodigoAcerto"), {codigo})) m_cds->Delete();
        m_cds->First();
        throw;
    }
    // The rows fully adjusted leave the list.
    for (int codigo : FListaTransacoesAjustadas)
        if (m_cds->Locate(QStringLiteral("CodigoAcerto"), {codigo})) m_cds->Delete();
    m_cds->First();
    if (Form()) Form()->AtualizarMensagens();
}

void TnDovraDPAjustarHistoricos::Descartar(const QList<int>& linhas)
{
    if (linhas.isEmpty()) return;
    // The dialog answers with the index of the button, so 0 is "Sim" and everything else keeps the
    // rows.
    if (nMessageDlg(nDovraSDescartarAjuste, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) return;
    QList<int> ordem = linhas;
    // Deleting from the highest row down keeps the remaining numbers valid: for rows 2 and 5,
    // removing 2 first would turn row 5 into row 4.
    std::sort(ordem.begin(), ordem.end(), std::greater<int>());
    for (int l : ordem)
        if (l >= 1 && l <= m_cds->RecordCount()) {
            m_cds->SetRecNo(l);
            m_cds->Delete();
        }
    if (!m_cds->IsEmpty()) m_cds->First();
}
