/*
 * Lists open receivables that carry a boleto in an in-memory grid, lets rows be flagged in
 * EXCLUIR, and on save clears the boleto columns of the flagged ones in the database. Executar
 * reads the parameters, runs the query and fills the grid together with m_lidas, which keeps each
 * row as it was read under office and document. Marking touches only the grid and then recomputes
 * m_temAlteracao, which tells listeners whether there is something to save. actGravarExecute finds
 * the snapshot of each marked row by the same key and writes them all in one transaction, so the
 * grid and m_lidas must be filled from the same query.
 */
#include "TarvoDPExcluirBoletos_U.h"
#include "billing/TarvoGradeMarcacao_U.h"
#include "core/Decimal.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nLinhaLida.h"
#include "campos/CONTARECEBER.h"
#include <QSqlQuery>
#include <QPair>
#include <QSet>
#include <vector>

N_REGISTRAR_CLASSE(TTarvoDPExcluirBoletos);

namespace {
const QString kEbExcluir = QStringLiteral("EXCLUIR");
const QString kEbProtocolo = QStringLiteral("CODIGOPROTOCOLO");
const QString kEbSeqItem = QStringLiteral("SEQITEMPRO");
const QString kEbDocumento = QStringLiteral("NUMERODCTOCR");
const QString kEbEscrit = QStringLiteral("CODIGOESCRIT");

// Blank text gives padrao at once, and the same default goes to the conversion for text that is no
// number. With padrao -1, "  " gives -1 and "12" gives 12.
int inteiroOuBoleto(const TnParamItem& p, int padrao)
{
    const QString t = p.GetAsString().trimmed();
    return t.isEmpty() ? padrao : VarToIntDef(t, padrao);
}
} // namespace

TTarvoDPExcluirBoletos::TTarvoDPExcluirBoletos() = default;
TTarvoDPExcluirBoletos::~TTarvoDPExcluirBoletos() = default;

void TTarvoDPExcluirBoletos::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    m_grade = std::make_unique<TnClientDataSet>();
    m_grade->Name = QStringLiteral("nClientDataSet");
    nCriarCampos(*m_grade, Recurso().Fields, Recurso().Arquivo);
    m_grade->CreateDataSet();
    // The name test matters because AplicarFiltrar itself clears other parameters, and those
    // changes must not run it again.
    npqPowerParam.OnParamChange = [this](TnParamItem& p) {
        if (p.Nome.compare(QStringLiteral("pFiltrar"), Qt::CaseInsensitive) == 0) AplicarFiltrar();
    };
    // Run once by hand, so the fields agree with the initial pFiltrar before the user changes
    // anything.
    AplicarFiltrar();
}

void TTarvoDPExcluirBoletos::AplicarFiltrar()
{
    const bool documento = Param(QStringLiteral("pFiltrar")).GetAsString().trimmed() == QStringLiteral("1");
    // Enabled and required move together, so a disabled field can't block a run by being empty.
    // Switching a field off also empties it, so no value of the other mode lingers. With pFiltrar
    // "1" the document is required and the three invoice fields are off and blank.
    auto ligar = [this](const char* nome, bool v) {
        TnParamItem& p = Param(QString::fromLatin1(nome));
        p.Enabled = v;
        p.Required = v;
        if (!v) p.SetValue(QVariant());
    };
    ligar("pNumeroDcto", documento);
    ligar("pSerieNS", !documento);
    ligar("pNumeroNSInicial", !documento);
    ligar("pNumeroNSFinal", !documento);
    // The first call comes from DataModuleCreate, so the code does not count on a form being
    // there.
    if (Form()) Form()->AtualizarParametros();
}

void TTarvoDPExcluirBoletos::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (form) {
        TnOpcoesGrade opcoes;
        opcoes.TituloPagina = QStringLiteral("Boletos");
        // The grid asks this for a row by number, so the highlight follows EXCLUIR with no state
        // of its own.
        opcoes.Destacar = [this](int linha) { return Marcada(linha); };
        form->CriarGrade(m_grade.get(), QString(), nullptr, opcoes);
        TnGradeMarcacao g;
        g.DataSet = m_grade.get();
        g.NomeBotao = QStringLiteral("MarcarTodas");
        g.CaptionBotao = QStringLiteral("Marcar Todas");
        g.DicaBotao = QStringLiteral("Marcar todos os boletos para exclusão");
        g.Popup = {{QStringLiteral("Inverter Seleção"), [this] { MudarFlagExclusaoRegistroGridTodas(); }},
                   {QStringLiteral("Marcar todas para Sim"), [this] { SetarFlagExcluir(1); }},
                   {QStringLiteral("Marcar todas para Não"), [this] { SetarFlagExcluir(0); }}};
        // Enter (and a double click) toggles; no other key does anything here.
        g.Tecla = [this](QChar c) {
            if (c != u'\r') return true;
            MudarFlagExclusaoRegistroGrid();
            return true;
        };
        g.Cancelar = [this] { actCancelarExecute(); };
        // The callbacks in g capture this module, so whatever the hook builds on the form must not
        // call them after the module is gone.
        nExecutarGancho(GanchoGradeMarcacao, form, g);
    }
    // Nothing is marked yet. The listener is told even if the value did not change, so that it
    // starts from a known state.
    m_temAlteracao = false;
    if (OnEstadoAlterado) OnEstadoAlterado();
}

TnClientDataSet* TTarvoDPExcluirBoletos::FindDataSet(const QString& nome)
{
    // The grid dataset stays owned by m_grade; callers get a plain pointer, or null for any other
    // name.
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_grade.get() : nullptr;
}

void TTarvoDPExcluirBoletos::carregarParametros()
{
    FCodigoCaixaConta = -1;
    FNumeroNSInicial = -1;
    FNumeroNSFinal = -1;
    FNumeroDcto.clear();
    FSerieNS.clear();
    FCodigoEscrit = inteiroOuBoleto(Param(QStringLiteral("pCodigoEscrit")), 0);
    FFiltrar = inteiroOuBoleto(Param(QStringLiteral("pFiltrar")), 1);
    // A blank account becomes -1, which carregarDadosGrid takes as "no account filter".
    FCodigoCaixaConta = inteiroOuBoleto(Param(QStringLiteral("pCodigoCaixaConta")), -1);
    FNumeroDcto = Param(QStringLiteral("pNumeroDcto")).GetAsString();
    FSerieNS = Param(QStringLiteral("pSerieNS")).GetAsString();
    FNumeroNSInicial = inteiroOuBoleto(Param(QStringLiteral("pNumeroNSInicial")), -1);
    FNumeroNSFinal = inteiroOuBoleto(Param(QStringLiteral("pNumeroNSFinal")), -1);
}

void TTarvoDPExcluirBoletos::Executar()
{
    // The parameters must be read before the query is built from them. Each loaded row starts with
    // EXCLUIR at 0, so afterwards there is nothing to save.
    TnDMPowerParam::Executar();
    carregarParametros();
    carregarDadosGrid();
    m_temAlteracao = false;
    if (OnEstadoAlterado) OnEstadoAlterado();
}

void TTarvoDPExcluirBoletos::carregarDadosGrid()
{
    // Open receivables that carry a boleto; every value bound.
    // The conditions beyond office and document are kept: the save only
    // clears a boleto of a receivable the listing would still show.
    QString filtro = QStringLiteral(" and STATUSCR = 1");
    // The placeholders are positional, so each value must be added in the same order as its
    // condition is added to filtro.
    QVariantList valoresFiltro;
    if (FCodigoCaixaConta != -1) {
        filtro += QStringLiteral(" and CODIGOCAIXACONTA = ?");
        valoresFiltro << FCodigoCaixaConta;
    }
    if (FFiltrar == 1) {
        filtro += QStringLiteral(" and NUMERODCTOCR = ?");
        valoresFiltro << FNumeroDcto;
    } else {
        // Both ends belong to the range: 100 to 105 covers six invoice numbers.
        filtro += QStringLiteral(" and SERIENS = ? and NUMERONS >= ? and NUMERONS <= ?");
        valoresFiltro << FSerieNS << FNumeroNSInicial << FNumeroNSFinal;
    }
    QString sql = QStringLiteral(
        "select CR.CODIGOESCRIT, CR.NUMERODCTOCR, CR.CODIGOCLIENTE, CR.SERIENS, CR.NUMERONS, CR.DATAEMISSAOCR, "
        "CR.DATAVCTOCR, CR.VALORCR, CR.STATUSCR, CR.NOSSONUMERO, CR.CODIGOPROTOCOLO, CR.SEQITEMPRO, CR.CODIGOBARRA, "
        "CR.CODIGOCAIXACONTA, CR.EMISSOESBOLETO "
        "from CONTARECEBER CR where CR.CODIGOESCRIT = ? and CR.NUMERODCTOCR is not null "
        "and CR.NOSSONUMERO is not null");
    sql += filtro;
    // The office placeholder stands before the filter in the SQL text, so its value goes first.
    // Office 3, account 7 and document "A1" bind as 3, 7, "A1".
    QVariantList valores{FCodigoEscrit};
    valores << valoresFiltro;
    sql += QStringLiteral(" order by CR.CODIGOESCRIT, CR.NUMERODCTOCR");

    TnClientDataSet& g = *m_grade;
    g.DisableControls();
    try {
        // Closing and creating again empties the grid, and m_lidas is cleared with it, so no
        // snapshot of an earlier listing can be paired with a new row.
        g.Close();
        g.CreateDataSet();
        m_lidas.clear();
        QSqlQuery q = nDMConexao().Executar(sql, valores);
        SetProgressoVisivel(true);
        ConfigurarProgressoParcial(0, QStringLiteral("Carregando Boletos..."));
        // These names follow the first seven columns of the select, because the loop uses one
        // index for both. Reordering the select means changing this list, the numbered q.value
        // calls below and l.Colunas.
        static const char* const colunas[] = {"CODIGOESCRIT", "NUMERODCTOCR", "CODIGOCLIENTE", "SERIENS",
                                              "NUMERONS",     "DATAEMISSAOCR", "DATAVCTOCR"};
        while (q.next()) {
            IncProgressoParcial();
            g.Append();
            for (int i = 0; i < 7; ++i) g.FieldByName(QString::fromLatin1(colunas[i]))->SetValue(q.value(i));
            // Amounts arrive exact (text on PostgreSQL).
            g.FieldByName(campos::CONTARECEBER::VALORCR)->SetAsDecimal(Decimal::fromVariant(q.value(7), 2, QStringLiteral("VALORCR")));
            // The number is stored as text, and a null stays null instead of turning into an empty
            // string.
            g.FieldByName(campos::CONTARECEBER::NOSSONUMERO)->SetValue(q.value(9).isNull() ? QVariant() : QVariant(q.value(9).toString()));
            g.FieldByName(kEbProtocolo)->SetValue(q.value(10));
            g.FieldByName(kEbSeqItem)->SetValue(q.value(11));
            g.FieldByName(kEbExcluir)->SetValue(0);
            g.Post();
            // The whole boleto as listed, with the count of its issues: a
            // save clears it only while it is still this one, also when it
            // was deleted and issued again with the same our-number and bar
            // code.
            TnLinhaLida l;
            l.Tabela = campos::CONTARECEBER::Tabela;
            // actGravarExecute reads these two values back by position, office at 0 and document
            // at 1, so their order must stay.
            l.Chave = TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {q.value(0), q.value(1)});
            l.Colunas = QStringList{campos::CONTARECEBER::CODIGOCLIENTE, campos::CONTARECEBER::SERIENS,
                                    campos::CONTARECEBER::NUMERONS,      campos::CONTARECEBER::DATAEMISSAOCR,
                                    campos::CONTARECEBER::DATAVCTOCR,    campos::CONTARECEBER::VALORCR,
                                    campos::CONTARECEBER::STATUSCR,      campos::CONTARECEBER::NOSSONUMERO,
                                    campos::CONTARECEBER::CODIGOPROTOCOLO, campos::CONTARECEBER::SEQITEMPRO,
                                    campos::CONTARECEBER::CODIGOBARRA,   campos::CONTARECEBER::CODIGOCAIXACONTA,
                                    campos::CONTARECEBER::EMISSOESBOLETO};
            // Columns 2 to 14 of the select give 13 values, one for each name in l.Colunas and in
            // the same order. The two key columns, 0 and 1, are left out because l.Chave holds
            // them.
            for (int i = 2; i < 15; ++i) l.Valores << q.value(i);
            l.Nome = QStringLiteral("Boleto %1 do documento %2 do escritório %3")
                         .arg(q.value(9).toString(), q.value(1).toString())
                         .arg(q.value(0).toInt());
            // Same key types as in the lookup of actGravarExecute: the office as int, the document
            // as text. A second row with the same key would replace the first.
            m_lidas.insert({q.value(0).toInt(), q.value(1).toString()}, l);
        }
        g.First();
    } catch (...) {
        // Without this a failed query would leave the grid frozen and the progress bar on screen.
        // The error still goes on to the caller.
        g.EnableControls();
        SetProgressoVisivel(false);
        throw;
    }
    g.EnableControls();
    SetProgressoVisivel(false);
}

// Works on the grid's current row, so the caller must have positioned it. A row with a null, zero
// or negative protocol passes without a question; otherwise only "Sim", at position 0 of the
// button list, counts as consent.
bool TTarvoDPExcluirBoletos::validarTemProtocoloPodeExcluir()
{
    TnClientDataSet& g = *m_grade;
    if (g.FieldByName(kEbProtocolo)->AsLargeInt() <= 0) return true;
    return nMessageDlg(QStringLiteral("Atenção, o débito do conta a receber referente o boleto %1 já foi protocolado! "
                                      "Com a exclusão o respectivo protocolo será cancelado, deseja continuar?")
                           .arg(g.FieldByName(kEbDocumento)->AsString()),
                       mtInformation, {QStringLiteral("Sim"), QStringLiteral("Não")})
           == 0;
}

// Needs a current row. Unmarking never asks; marking a protocolled row does, and a refusal leaves
// the row as it was. m_temAlteracao is not touched here, so callers run atualizarGravar
// afterwards, once for a whole batch.
void TTarvoDPExcluirBoletos::alternar()
{
    TnClientDataSet& g = *m_grade;
    const bool marcada = g.FieldByName(kEbExcluir)->AsInteger() == 1;
    if (!marcada && !validarTemProtocoloPodeExcluir()) return;
    g.Edit();
    g.FieldByName(kEbExcluir)->SetValue(marcada ? 0 : 1);
    g.Post();
}

void TTarvoDPExcluirBoletos::MudarFlagExclusaoRegistroGrid()
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active() || g.IsEmpty()) return;
    alternar();
    atualizarGravar();
}

void TTarvoDPExcluirBoletos::MudarFlagExclusaoRegistroGridTodas()
{
    TnClientDataSet& g = *m_grade;
    // Reset first, so that the early return below reports that there is nothing to save.
    m_temAlteracao = false;
    if (!g.Active() || g.IsEmpty()) {
        if (OnEstadoAlterado) OnEstadoAlterado();
        return;
    }
    // The loop moves the cursor to the end, so the user's row is remembered and restored.
    const int linha = g.RecNo();
    g.DisableControls();
    try {
        // Each row is inverted on its own: flags 1, 0, 0 become 0, 1, 1. Every unmarked
        // protocolled row raises its own question, and a refusal skips just that row.
        for (g.First(); !g.Eof(); g.Next()) alternar();
        g.SetRecNo(linha);
    } catch (...) {
        g.EnableControls();
        // Rows toggled before the error keep their new flag, so the state is recomputed before the
        // error goes on.
        atualizarGravar();
        throw;
    }
    g.EnableControls();
    atualizarGravar();
}

// Sets the rows to one value instead of inverting them, so running it twice with the same flag
// changes nothing more, except that protocolled rows refused before are asked about again.
void TTarvoDPExcluirBoletos::SetarFlagExcluir(int flag)
{
    TnClientDataSet& g = *m_grade;
    m_temAlteracao = false;
    if (!g.Active() || g.IsEmpty()) {
        if (OnEstadoAlterado) OnEstadoAlterado();
        return;
    }
    const int linha = g.RecNo();
    g.DisableControls();
    try {
        for (g.First(); !g.Eof(); g.Next()) {
            if (g.FieldByName(kEbExcluir)->AsInteger() == flag) continue; // asks only for a change
            // Clearing a mark cancels no protocol, so the question is asked only when flag is not
            // 0.
            if (flag == 0 || validarTemProtocoloPodeExcluir()) {
                g.Edit();
                g.FieldByName(kEbExcluir)->SetValue(flag);
                g.Post();
            }
        }
        g.SetRecNo(linha);
    } catch (...) {
        g.EnableControls();
        atualizarGravar();
        throw;
    }
    g.EnableControls();
    atualizarGravar();
}

// Reads the cell by row number without moving the cursor, so it can serve the drawing of the grid
// and the loops over all rows. An invalid value counts as not marked.
bool TTarvoDPExcluirBoletos::Marcada(int linha) const
{
    const QVariant v = m_grade->ValorNaLinha(linha, m_grade->FieldByName(kEbExcluir)->Index());
    return v.isValid() && v.toInt() == 1;
}

void TTarvoDPExcluirBoletos::atualizarGravar()
{
    // The loop condition reads this flag, so it has to start false; a leftover true would end the
    // loop before the first row. The loop stops at the first marked row.
    m_temAlteracao = false;
    for (int i = 0; i < m_grade->RecordCount() && !m_temAlteracao; ++i) m_temAlteracao = Marcada(i);
    if (OnEstadoAlterado) OnEstadoAlterado();
}

void TTarvoDPExcluirBoletos::actCancelarExecute()
{
    TnClientDataSet& g = *m_grade;
    // A half-made edit is dropped before SetarFlagExcluir walks the rows and starts edits of its
    // own.
    if (g.State() == TnDataSetState::Edit || g.State() == TnDataSetState::Insert) g.Cancel();
    SetarFlagExcluir(0);
    m_temAlteracao = false;
    if (OnEstadoAlterado) OnEstadoAlterado();
}

void TTarvoDPExcluirBoletos::actGravarExecute()
{
    TnDMPowerParam::actGravarExecute();
    TnClientDataSet& g = *m_grade;
    // A pending edit is posted first, so that its mark counts in this save.
    if (g.State() == TnDataSetState::Edit || g.State() == TnDataSetState::Insert) g.Post();
    // The two lists run in parallel: entry k of protocolos belongs to entry k of marcadas, so both
    // are always appended together.
    QList<TnLinhaLida> marcadas;
    QList<QPair<qint64, int>> protocolos;
    for (int i = 0; i < g.RecordCount(); ++i) {
        if (!Marcada(i)) continue;
        auto valor = [&](const QString& campo) { return g.ValorNaLinha(i, g.FieldByName(campo)->Index()); };
        const auto lida = m_lidas.constFind({valor(kEbEscrit).toInt(), valor(kEbDocumento).toString()});
        // Without a snapshot there is nothing to compare the database row with, so such a row is
        // left out of the save.
        if (lida == m_lidas.cend()) continue;
        marcadas << *lida;
        protocolos << QPair<qint64, int>{valor(kEbProtocolo).toLongLong(), valor(kEbSeqItem).toInt()};
    }
    // Checked before the transaction opens, so an empty save touches no data.
    if (marcadas.empty()) {
        Msg(ntMsgInformacao, MsgNenhumMarcado());
        if (Form()) Form()->AtualizarMensagens();
        return;
    }
    auto& con = nDMConexao();
    QSet<QPair<int, QString>> excluidas;
    {
        // Only the boletos the grid showed, each still as listed: one that
        // another desktop deleted, issued again, re-printed or settled since
        // refuses the whole save, naming it.
        TnTransacaoScope transacao;
        // An exception on any row leaves this block before Commit, so the earlier rows of the same
        // save are not kept either.
        for (qsizetype k = 0; k < marcadas.size(); ++k) {
            const TnLinhaLida& l = marcadas[k];
            const auto [protocolo, seq] = protocolos[k];
            // The deletion counts as a change of the boleto: a list read
            // before it no longer matches.
            const qsizetype ixEmissoes = l.Colunas.indexOf(campos::CONTARECEBER::EMISSOESBOLETO);
            // A count read as 2 is written as 3, and a null count becomes 1. The comparison with
            // the row as read still uses the old value in l.Valores.
            const QVariant emissoes = l.Valores.at(ixEmissoes).toLongLong() + 1;
            // A protocolled receivable also loses its link to the protocol item. The item is then
            // found through the protocol and sequence collected from the grid, as the receivable's
            // own columns are null by now.
            if (protocolo > 0) {
                nAtualizarLinhaLida(l,
                                    {campos::CONTARECEBER::NOSSONUMERO, campos::CONTARECEBER::CODIGOBARRA,
                                     campos::CONTARECEBER::CODIGOPROTOCOLO, campos::CONTARECEBER::SEQITEMPRO,
                                     campos::CONTARECEBER::EMISSOESBOLETO},
                                    {QVariant(), QVariant(), QVariant(), QVariant(), emissoes});
                con.Executar(QStringLiteral("update PROTOCOLOITEM set CANCELADO = 1 where CODIGOPROTOCOLO = ? and SEQITEMPRO = ?"),
                             {protocolo, seq});
            } else {
                // The new values pair with the columns by position. The protocol columns are left
                // alone here, since there is no item to detach.
                nAtualizarLinhaLida(l,
                                    {campos::CONTARECEBER::NOSSONUMERO, campos::CONTARECEBER::CODIGOBARRA,
                                     campos::CONTARECEBER::EMISSOESBOLETO},
                                    {QVariant(), QVariant(), emissoes});
            }
            // Collected by key and not by row number, because row numbers shift as the rows are
            // deleted from the grid below.
            excluidas.insert({l.Chave.Valores.at(0).toInt(), l.Chave.Valores.at(1).toString()});
        }
        transacao.Commit();
    }
    // Only a committed save takes its rows out of the grid: after a refusal
    // the grid still shows every row, marked.
    g.DisableControls();
    g.First();
    while (!g.Eof()) {
        // After a Delete the loop does not step on, because the following row has taken the place
        // of the deleted one; calling Next there would skip it. With A and B both marked, deleting
        // A leaves B to be tested next.
        if (g.FieldByName(kEbExcluir)->AsInteger() == 1 &&
            excluidas.contains({g.FieldByName(kEbEscrit)->AsInteger(), g.FieldByName(kEbDocumento)->AsString()}))
            g.Delete();
        else g.Next();
    }
    g.First();
    g.EnableControls();
    // Recomputed from the rows that remain, so save and cancel are offered again only if one of
    // them is still marked.
    atualizarGravar();
    Msg(ntMsgConfirmacao, MsgExcluidos().arg(excluidas.size()));
    if (Form()) Form()->AtualizarMensagens();
}
