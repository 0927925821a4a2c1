/*
 * Shows the registry's services with one value of a chosen client beside each, and writes the
 * changed values back as inserts, updates and deletes. A derived class gives its table, statements
 * and value column through Config; loading, change detection and saving are common. carregar keeps
 * the loaded value in a hidden column and the stored row in m_lidas: the first tells which rows
 * the user changed, the second lets a save be refused when another desktop changed one. Edits stay
 * in memory until Gravar, which loads the grid again whether the save succeeded or not.
 */
#include "TarvoGradeServicosCliente_U.h"
#include "TarvoGradeMarcacao_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nLinhaLida.h"
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

N_REGISTRAR_CLASSE(TTarvoDPServicoDiferenciado);
N_REGISTRAR_CLASSE(TTarvoDPClienteServicoDesconsiderar);
N_REGISTRAR_CLASSE(TTarvoDPClienteServicoEscrit);

namespace {
const QString kCodigo = QStringLiteral("CodigoServicoEscrit");
const QString kDescricao = QStringLiteral("DESCRSERVICOESCRIT");
const QString kCarregado = QStringLiteral("ValorCarregado");
const QString kAnterior = QStringLiteral("VALORANTSERVICO");
} // namespace

// ---- the common grid

void TnGradeServicosCliente::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    const TnConfig c = Config();
    m_grade = std::make_unique<TnClientDataSet>();
    TnClientDataSet& g = *m_grade;
    g.Name = QStringLiteral("nClientDataSet");
    g.LogChanges = false;
    TnField* f = g.AddField(kCodigo, TnFieldType::Integer);
    f->DisplayLabel = QStringLiteral("Serviço");
    f->ReadOnly = true;
    f = g.AddField(kDescricao, TnFieldType::String, c.TamanhoDescricao);
    f->DisplayLabel = QStringLiteral("Descrição");
    f->ReadOnly = true;
    if (c.Inteiro) {
        f = g.AddField(c.CampoValor, TnFieldType::Integer);
        // The cell shows the names of 0 and 1 and is not typed into; the marking actions change it
        // through SetValor.
        f->Definicao.NomesValores = QStringList{QStringLiteral("Não=0"), QStringLiteral("Sim=1")};
        f->ReadOnly = true;
    } else {
        f = g.AddField(c.CampoValor, TnFieldType::Decimal, c.Casas, 18);
        // Two places are shown although the field keeps Casas of them, so two prices that look
        // alike can still differ.
        if (c.Casas > 0) f->DisplayFormat = QStringLiteral("#,##0.00");
    }
    f->DisplayLabel = c.RotuloValor;
    // The value as loaded: a row whose value differs was changed.
    f = g.AddField(kCarregado, TnFieldType::Decimal, c.Casas, 18);
    f->Visible = false;
    // Filled from the third column of SqlCliente; in a grid whose query has none it stays 0.
    f = g.AddField(kAnterior, TnFieldType::Decimal, 6, 18);
    f->Visible = false;
    // Ordered by service, so rows that carregar appends late take their place among the others,
    // and changing a value does not move a row while a loop walks the grid.
    g.SetIndexFieldNames(kCodigo);
    g.CreateDataSet();
    SetActionGravar(true);
}

TnClientDataSet* TnGradeServicosCliente::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_grade.get() : nullptr;
}

void TnGradeServicosCliente::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (!form) return;
    const TnConfig c = Config();
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = c.TituloAba;
    opcoes.SomenteAlterar = c.Editavel;
    TnClientDataSet* g = m_grade.get();
    const int valor = g->FieldByName(c.CampoValor)->Index();
    const int carregado = g->FieldByName(kCarregado)->Index();
    // Green: a row whose value differs from the one loaded.
    opcoes.Destacar = [g, valor, carregado](int linha) {
        return Decimal::fromVariant(g->ValorNaLinha(linha, valor)) != Decimal::fromVariant(g->ValorNaLinha(linha, carregado));
    };
    form->CriarGrade(g, QString(), nullptr, opcoes);
    // A derived class without a caption for clearing gets no such shortcut.
    if (!CaptionZerar().isEmpty()) nExecutarGancho(GanchoAtalhoZerar, form, CaptionZerar(), [this] { ZerarLinha(); });
    // The blocking grid gets its own with the marking buttons.
    if (c.Editavel) nExecutarGancho(GanchoBotaoCancelar, form, [this] { Cancelar(); });
}

// This and ValorCarregado read the current record, so the grid has to stand on the wanted row.
Decimal TnGradeServicosCliente::Valor() const { return m_grade->FieldByName(Config().CampoValor)->AsDecimal(); }
Decimal TnGradeServicosCliente::ValorCarregado() const { return m_grade->FieldByName(kCarregado)->AsDecimal(); }

// Changes the current row and leaves its loaded value alone. The row counts as changed from then
// on, and setting the loaded value again undoes that.
void TnGradeServicosCliente::SetValor(const Decimal& v)
{
    TnClientDataSet& g = *m_grade;
    g.Edit();
    TnField* f = g.FieldByName(Config().CampoValor);
    if (Config().Inteiro) f->SetValue(v.toLongLong());
    else f->SetAsDecimal(v);
    g.Post();
}

bool TnGradeServicosCliente::TemAlteracao() const
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active()) return false;
    // Rows are read by number, so the test does not move the current record.
    const int valor = g.FieldByName(Config().CampoValor)->Index();
    const int carregado = g.FieldByName(kCarregado)->Index();
    for (int i = 0; i < g.RecordCount(); ++i)
        if (Decimal::fromVariant(g.ValorNaLinha(i, valor)) != Decimal::fromVariant(g.ValorNaLinha(i, carregado))) return true;
    // An edit not yet posted counts as a change, whatever its value.
    return g.State() == TnDataSetState::Edit;
}

void TnGradeServicosCliente::Executar()
{
    TnDMPowerParam::Executar();
    carregar();
}

// Builds the grid in two passes: first the client's own rows, then the service registry, which
// supplies the descriptions and the services the client has no row for. Changes not saved are
// lost; Gravar puts back the ones it wants to keep.
void TnGradeServicosCliente::carregar()
{
    const TnConfig c = Config();
    // The client is fixed at loading and the save uses this code, so values shown for one client
    // are not written to another typed in the panel afterwards.
    FCodigoCliente = VarToIntDef(Param(c.ParamCliente).GetAsString().trimmed(), -1);
    TnClientDataSet& g = *m_grade;
    g.DisableControls();
    // Enables the controls on every way out, a failed query included.
    auto reativar = qScopeGuard([&g] { g.EnableControls(); });
    if (g.Active()) g.Close();
    g.CreateDataSet();
    m_lidas.clear();
    // Rounded before it becomes both the shown and the loaded value, so rounding alone does not
    // mark a row as changed: with no decimal places a stored 2.4 is 2 in both columns.
    const auto por = [&](const QVariant& v) { return Decimal::fromVariant(v, 6).round(c.Casas); };
    QSqlQuery q = nDMConexao().Executar(c.SqlCliente, {FCodigoCliente});
    while (q.next()) {
        g.Append();
        g.FieldByName(kCodigo)->SetValue(q.value(0).toInt());
        // In a yes/no grid the row's existence is the value: a service found here is 1.
        const Decimal v = c.Inteiro ? Decimal(1) : por(q.value(1));
        if (c.Inteiro) g.FieldByName(c.CampoValor)->SetValue(1);
        else g.FieldByName(c.CampoValor)->SetAsDecimal(v);
        g.FieldByName(kCarregado)->SetAsDecimal(v);
        // Only a query with a third column brings a previous price.
        g.FieldByName(kAnterior)->SetAsDecimal(q.record().count() > 2 ? Decimal::fromVariant(q.value(2), 6) : Decimal(0));
        g.Post();
        // The client's row as listed: its stored values as read.
        TnLinhaLida l = linhaLida(q.value(0).toInt());
        l.Existia = true;
        // Column 0 is the service code, already part of the key. The others are kept unrounded in
        // the order of ColunasValor, so the select and that list have to agree.
        for (int i = 1; i < q.record().count(); ++i) l.Valores << q.value(i);
        m_lidas.insert(q.value(0).toInt(), l);
    }
    QSqlQuery r = nDMConexao().Executar(QStringLiteral("select CodigoServicoEscrit, DescrServicoEscrit from ServicoEscrit order by 1"));
    while (r.next()) {
        const int codigo = r.value(0).toInt();
        // Already listed for the client: only the description is missing. Otherwise the service is
        // appended with 0 as both value and loaded value, so it starts unchanged.
        if (g.Locate(kCodigo, {codigo})) {
            g.Edit();
        } else {
            g.Append();
            g.FieldByName(kCodigo)->SetValue(codigo);
            if (c.Inteiro) g.FieldByName(c.CampoValor)->SetValue(0);
            else g.FieldByName(c.CampoValor)->SetAsDecimal(Decimal(0));
            g.FieldByName(kCarregado)->SetAsDecimal(Decimal(0));
            g.FieldByName(kAnterior)->SetAsDecimal(Decimal(0));
            // Listed without a row of the client.
            TnLinhaLida l = linhaLida(codigo);
            l.Existia = false;
            // One null for each value column, so that values and columns have the same length.
            for (int i = 0; i < l.Colunas.size(); ++i) l.Valores << QVariant();
            m_lidas.insert(codigo, l);
        }
        // Cut to the size given to the description field.
        g.FieldByName(kDescricao)->SetValue(r.value(1).toString().left(c.TamanhoDescricao));
        g.Post();
    }
    g.First();
}

// Gives the values in the order of the placeholders of SqlInsert. The value comes from the current
// row, so it has to be called while the grid stands on that service.
QVariantList TnGradeServicosCliente::ValoresInsert(int cliente, int servico) const
{
    if (Config().Inteiro) return {cliente, servico};
    return {cliente, servico, QVariant::fromValue(Valor())};
}

QVariantList TnGradeServicosCliente::ValoresUpdate(int cliente, int servico) const
{
    // The value comes first because the set clause precedes the where clause in SqlUpdate.
    return {QVariant::fromValue(Valor()), cliente, servico};
}

void TnGradeServicosCliente::actGravarExecute()
{
    TnDMPowerParam::actGravarExecute();
    Gravar();
}

// Describes the client's row for a service without reading it: table, key, columns and the name
// used in messages. carregar adds whether the row existed and what it held.
TnLinhaLida TnGradeServicosCliente::linhaLida(int servico) const
{
    const TnConfig c = Config();
    TnLinhaLida l;
    l.Tabela = c.Tabela;
    l.Chave = TnCondicao(QStringLiteral("CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?"), {FCodigoCliente, servico});
    l.Colunas = c.ColunasValor;
    l.Nome = QStringLiteral("Serviço %1 do cliente %2").arg(servico).arg(FCodigoCliente);
    return l;
}

// Collects one statement for each changed row, runs them in one transaction, then reloads the
// grid. An exception while they run becomes a message, and the changes return to the grid as
// pending.
void TnGradeServicosCliente::Gravar()
{
    const TnConfig c = Config();
    TnClientDataSet& g = *m_grade;
    if (!g.Active()) return;
    // Posts a cell still being edited, so that its value takes part in the save.
    g.CheckBrowseMode();
    g.DisableControls();
    // The rows the user changed: after the save (or its refusal) the grid is
    // loaded again, and the changes of rows no other desktop changed
    // meanwhile are kept pending; a row another desktop changed shows what
    // is stored now.
    struct TnPendente {
        int servico;
        Decimal valor, carregado, anterior;
    };
    QList<TnPendente> pendentes;
    // Runs when the method ends, after the transaction scope inside the try block has closed, so
    // the reload reads what was really stored.
    auto fim = qScopeGuard([&] {
        // The guard runs from a destructor, and an exception leaving it would end the program; a
        // failed reload is therefore reported here.
        try {
            carregar();
            for (const TnPendente& p : pendentes) {
                // With 12 typed over a loaded 10, the 12 returns as pending while the stored value
                // is still 10; if another desktop saved 11, the row keeps showing 11.
                if (!g.Locate(kCodigo, {p.servico}) || ValorCarregado() != p.carregado) continue;
                SetValor(p.valor);
                g.Edit();
                // The reload replaced the previous price with the stored one; this restores the
                // one the row had, such as the 0 that ZerarLinha sets.
                g.FieldByName(kAnterior)->SetAsDecimal(p.anterior);
                g.Post();
            }
            g.First();
        } catch (const std::exception& e) {
            Msg(ntMsgErro, nTextoErro(e));
        }
        g.EnableControls();
    });
    struct TnComando {
        QString sql;
        QVariantList valores;
        TnLinhaLida lida;
    };
    // The statements are gathered before any runs, with their values already taken, because Valor
    // depends on the row the loop stands on.
    QList<TnComando> inserts, deletes, updates;
    const int cliente = FCodigoCliente;
    for (g.First(); !g.Eof(); g.Next()) {
        const Decimal valor = Valor();
        const Decimal carregado = ValorCarregado();
        if (valor == carregado) continue;
        const int servico = g.FieldByName(kCodigo)->AsInteger();
        pendentes << TnPendente{servico, valor, carregado, g.FieldByName(kAnterior)->AsDecimal()};
        const TnLinhaLida lida = m_lidas.value(servico, linhaLida(servico));
        if (c.Inteiro) {
            // A changed yes/no row went either from 0 to 1, which inserts it, or from 1 to 0,
            // which deletes it; there is no value to update.
            if (carregado.isZero()) inserts << TnComando{c.SqlInsert, ValoresInsert(cliente, servico), lida};
            else deletes << TnComando{c.SqlDelete, {cliente, servico}, lida};
        } else if (valor.isZero()) {
            // A value brought to zero removes the client's row: 10 to 0 deletes, 0 to 10 inserts
            // and 10 to 12 updates.
            deletes << TnComando{c.SqlDelete, {cliente, servico}, lida};
        } else if (carregado.isZero()) {
            inserts << TnComando{c.SqlInsert, ValoresInsert(cliente, servico), lida};
        } else {
            updates << TnComando{c.SqlUpdate, ValoresUpdate(cliente, servico), lida};
        }
    }
    try {
        // Each row written only while it is as listed (another desktop's
        // change or removal refuses the whole save, naming the row), and
        // each statement touching its row.
        TnTransacaoScope transacao;
        // The lists are walked by address, which is how the loop below tells an insert from the
        // other two.
        for (const QList<TnComando>* lista : {&inserts, &deletes, &updates})
            for (const TnComando& k : *lista) {
                // Checked inside the transaction, right before the row's own statement; a
                // difference throws and none of the earlier statements is kept.
                nConferirLinhaLida(k.lida);
                if (lista == &inserts) {
                    // Another desktop can insert the same service between the check and this
                    // statement. The duplicate key is then reported as a changed row, like the
                    // other conflicts.
                    try {
                        nDMConexao().Executar(k.sql, k.valores);
                    } catch (const EnChaveDuplicada&) {
                        throw EnRegistroAlterado(nMsgRegistroAlterado(k.lida.Nome));
                    }
                } else {
                    nExecutarUmaLinha(k.sql, k.valores, k.lida.Nome);
                }
            }
        transacao.Commit();
        // Emptied only after the commit: whatever is still here when the guard runs is put back in
        // the grid as not saved.
        pendentes.clear();
        Msg(ntMsgConfirmacao, MsgConcluido());
    } catch (const std::exception& e) {
        Msg(ntMsgErro, nTextoErro(e));
    }
}

void TnGradeServicosCliente::Cancelar()
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active()) return;
    if (g.State() == TnDataSetState::Edit || g.State() == TnDataSetState::Insert) {
        // Drops the open edit without posting it, so that it does not count as a change in the
        // test below.
        g.Cancel();
    }
    // Reloads only when posted changes remain; otherwise the grid already shows what was loaded.
    if (TemAlteracao()) carregar();
}

// ---- differentiated prices

TnGradeServicosCliente::TnConfig TTarvoDPServicoDiferenciado::Config() const
{
    TnConfig c;
    c.ParamCliente = QStringLiteral("pCodigoCliente");
    c.TituloAba = QStringLiteral("Serviços Diferenciados");
    c.CampoValor = QStringLiteral("VALORSERVICO");
    c.RotuloValor = QStringLiteral("Valor");
    c.Casas = 6;
    c.Tabela = QStringLiteral("SERVICODIFERENCIADO");
    // Both price columns are compared before a write, so a change made elsewhere to either of them
    // refuses the save.
    c.ColunasValor = QStringList{QStringLiteral("VALORSERVICODIFEREN"), QStringLiteral("VALORANTERIORDIFEREN")};
    c.SqlCliente = QStringLiteral("select CodigoServicoEscrit, ValorServicoDiferen, ValorAnteriorDiferen from ServicoDiferenciado "
                                  "where CodigoCliente = ? order by 1");
    c.SqlInsert = QStringLiteral("insert into SERVICODIFERENCIADO(CODIGOCLIENTE, CODIGOSERVICOESCRIT, VALORSERVICODIFEREN, "
                                 "VALORANTERIORDIFEREN) values(?, ?, ?, ?)");
    c.SqlDelete = QStringLiteral("delete from SERVICODIFERENCIADO where CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?");
    // The order of the placeholders is that of ValoresUpdate: new price, previous price, client,
    // service.
    c.SqlUpdate = QStringLiteral("update SERVICODIFERENCIADO set VALORSERVICODIFEREN = ?, VALORANTERIORDIFEREN = ? "
                                 "where CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?");
    return c;
}

QVariantList TTarvoDPServicoDiferenciado::ValoresInsert(int cliente, int servico) const
{
    // The previous price is the one in the hidden column, which carregar sets to 0 for a service
    // the client had no row for.
    return {cliente, servico, QVariant::fromValue(Valor()),
            QVariant::fromValue(m_grade->FieldByName(kAnterior)->AsDecimal())};
}

// The previous price is the one loaded before the edit.
QVariantList TTarvoDPServicoDiferenciado::ValoresUpdate(int cliente, int servico) const
{
    // Edits from 10.00 to 11.00 and then to 12.00 before one save store 12.00 with 10.00 as the
    // previous price; the 11.00 leaves no trace.
    return {QVariant::fromValue(Valor()), QVariant::fromValue(ValorCarregado()), cliente, servico};
}

// Clears the price and the previous price in one post, which SetValor would not do. The row is
// deleted from the table at the next save if its loaded price was not zero.
void TTarvoDPServicoDiferenciado::ZerarLinha()
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active() || g.IsEmpty()) return;
    g.Edit();
    g.FieldByName(Config().CampoValor)->SetAsDecimal(Decimal(0));
    g.FieldByName(kAnterior)->SetAsDecimal(Decimal(0));
    g.Post();
}

// ---- quantities to disregard

TnGradeServicosCliente::TnConfig TTarvoDPClienteServicoDesconsiderar::Config() const
{
    TnConfig c;
    c.ParamCliente = QStringLiteral("pCliente");
    c.TituloAba = QStringLiteral("Quantidades Serviços Desconsiderar");
    c.TamanhoDescricao = 100;
    c.CampoValor = QStringLiteral("QUANTIDADEDESCONSIDERAR");
    c.RotuloValor = QStringLiteral("Quantidade Desconsiderar");
    // Whole numbers: a typed fraction is rounded.
    c.Casas = 0;
    c.Tabela = QStringLiteral("CLISERVDESCONS");
    c.ColunasValor = QStringList{QStringLiteral("QUANTIDADEDESCONSIDERAR")};
    c.SqlCliente = QStringLiteral("select CodigoServicoEscrit, QuantidadeDesconsiderar from CliServDescons "
                                  "where CodigoCliente = ? order by 1");
    c.SqlInsert = QStringLiteral("insert into CLISERVDESCONS(CODIGOCLIENTE, CODIGOSERVICOESCRIT, QUANTIDADEDESCONSIDERAR) "
                                 "values(?, ?, ?)");
    c.SqlDelete = QStringLiteral("delete from CLISERVDESCONS where CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?");
    c.SqlUpdate = QStringLiteral("update CLISERVDESCONS set QUANTIDADEDESCONSIDERAR = ? "
                                 "where CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?");
    return c;
}

void TTarvoDPClienteServicoDesconsiderar::ZerarLinha()
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active() || g.IsEmpty()) return;
    // Only the grid changes here; the save then deletes the client's row if a quantity had been
    // loaded.
    SetValor(Decimal(0));
}

// ---- blocked services

TnGradeServicosCliente::TnConfig TTarvoDPClienteServicoEscrit::Config() const
{
    TnConfig c;
    c.ParamCliente = QStringLiteral("pCodigoCliente");
    c.TituloAba = QStringLiteral("Configuração dos Serviços");
    c.CampoValor = QStringLiteral("BLOQUEAR");
    c.RotuloValor = QStringLiteral("Bloquear Serviço");
    // The table has no value to store: a client's row for a service means blocked, no row means
    // not blocked. That is why ColunasValor stays empty and there is no update statement.
    c.Inteiro = true;
    c.Casas = 0;
    // Also keeps the common code from adding its cancel button, since the marking grid brings its
    // own.
    c.Editavel = false;
    c.Tabela = QStringLiteral("CLIENTESERVICOESCRIT");
    c.SqlCliente = QStringLiteral("select CodigoServicoEscrit from ClienteServicoEscrit where CodigoCliente = ? order by 1");
    c.SqlInsert = QStringLiteral("insert into CLIENTESERVICOESCRIT(CODIGOCLIENTE, CODIGOSERVICOESCRIT) values(?, ?)");
    c.SqlDelete = QStringLiteral("delete from CLIENTESERVICOESCRIT where CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ?");
    return c;
}

void TTarvoDPClienteServicoEscrit::DepoisConfigurar(TnFormProcesso* form)
{
    // The base creates the grid that the marking hook looks for, so it has to run first.
    TnGradeServicosCliente::DepoisConfigurar(form);
    if (!form) return;
    TnGradeMarcacao g;
    g.DataSet = m_grade.get();
    g.NomeBotao = QStringLiteral("MarcarTodas");
    g.CaptionBotao = QStringLiteral("Alterar bloqueio do serviço");
    g.Popup = {{QStringLiteral("Inverter Seleção"), [this] { actMarcarTodasExecuteClick(); }},
               {QStringLiteral("Marcar todas para Sim"), [this] { actMarcarTodasSimExecuteClick(); }},
               {QStringLiteral("Marcar todas para Não"), [this] { actMarcarTodasNaoExecuteClick(); }}};
    g.Tecla = [this](QChar c) { return TeclaGrade(c); };
    g.Cancelar = [this] { Cancelar(); };
    nExecutarGancho(GanchoGradeMarcacao, form, g);
}

bool TTarvoDPClienteServicoEscrit::TeclaGrade(QChar tecla)
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active() || g.IsEmpty()) return false;
    // The mark stays in the grid until the save. Enter turns 0 into 1 and anything else into 0.
    if (tecla == u'S' || tecla == u's') SetValor(Decimal(1));
    else if (tecla == u'N' || tecla == u'n') SetValor(Decimal(0));
    else if (tecla == u'\r' || tecla == u'\n') SetValor(Valor().isZero() ? Decimal(1) : Decimal(0));
    else return false;
    return true;
}

// 0 inverts, 1 blocks every service, 2 unblocks every one.
void TTarvoDPClienteServicoEscrit::marcarTodas(int modo)
{
    TnClientDataSet& g = *m_grade;
    if (!g.Active()) return;
    g.DisableControls();
    // Controls stay disabled during the loop, so the grid is not redrawn for each row, and are
    // enabled again even if a row fails.
    auto reativar = qScopeGuard([&g] { g.EnableControls(); });
    SetProgressoVisivel(true);
    ConfigurarProgressoParcial(g.RecordCount(), QStringLiteral("Atualizando..."));
    for (g.First(); !g.Eof(); g.Next()) {
        // Inverting a service loaded as 1 gives 0, a pending delete; inverting it again gives 1,
        // equal to the loaded value, and nothing is left to save.
        SetValor(modo == 0 ? (Valor().isZero() ? Decimal(1) : Decimal(0)) : (modo == 1 ? Decimal(1) : Decimal(0)));
        IncProgressoParcial();
    }
    SetProgressoVisivel(false);
    g.First();
}

void TTarvoDPClienteServicoEscrit::actMarcarTodasExecuteClick() { marcarTodas(0); }
void TTarvoDPClienteServicoEscrit::actMarcarTodasSimExecuteClick() { marcarTodas(1); }
void TTarvoDPClienteServicoEscrit::actMarcarTodasNaoExecuteClick() { marcarTodas(2); }
