/*
 * Edits, in an in-memory grid, which accounting table each account uses for one link type (pTipo).
 * Executar loads the accounts with their links and keeps the loaded table in a hidden column
 * beside the editable one; the difference between the two is what actGravarExecute writes, in one
 * transaction. The dataset's events check a typed table against the current module and spread a
 * synthetic account's table over the rows below it. m_carregando and m_espalhando hold those
 * events back while code posts rows in bulk, so such code has to set one of them.
 */
#include "nDovraDPConfigurarTabelasContabeis_U.h"
#include "data/nLinhaLida.h"
#include "nDovraDMTabelaCtb_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/TABELACTB.h"
#include <QSqlQuery>
#include <vector>

N_REGISTRAR_CLASSE(TnDovraDPConfigurarTabelasContabeis);

namespace {
const QString fConta = QStringLiteral("CONTA"), fSA = QStringLiteral("SA"), fClassif = QStringLiteral("CLASSIFDESCR"),
              fTabela = QStringLiteral("CODIGOTABELACTB"), fOriginal = QStringLiteral("CODIGOTABELACTBORIGINAL");
}

TnDovraDPConfigurarTabelasContabeis::TnDovraDPConfigurarTabelasContabeis() = default;
TnDovraDPConfigurarTabelasContabeis::~TnDovraDPConfigurarTabelasContabeis() = default;

QString TnDovraDPConfigurarTabelasContabeis::MsgTabelaInvalida()
{
    return QStringLiteral("Tabela não cadastrada ou inválida para o módulo atual.");
}

QString TnDovraDPConfigurarTabelasContabeis::MsgAplicar()
{
    return QStringLiteral("Deseja aplicar as alterações?");
}

QString TnDovraDPConfigurarTabelasContabeis::MsgCarregandoPlano() { return QStringLiteral("Carregando Plano de Contas..."); }
QString TnDovraDPConfigurarTabelasContabeis::MsgAtualizandoPlano() { return QStringLiteral("Atualizando Plano de Contas..."); }
QString TnDovraDPConfigurarTabelasContabeis::MsgVinculosGravados()
{
    return QStringLiteral("%1 vínculo(s) de conta com tabela contábil gravado(s).");
}
QString TnDovraDPConfigurarTabelasContabeis::MsgVinculosRemovidos()
{
    return QStringLiteral("%1 vínculo(s) de conta com tabela contábil removido(s).");
}
QString TnDovraDPConfigurarTabelasContabeis::MsgNenhumVinculo()
{
    return QStringLiteral("Nenhum vínculo de conta com tabela contábil alterado: nada foi gravado.");
}

void TnDovraDPConfigurarTabelasContabeis::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    // m_cds owns the dataset; nCdsContas only points to it.
    m_cds = std::make_unique<TnClientDataSet>();
    nCdsContas = m_cds.get();
    nCdsContas->Name = QStringLiteral("nCdsContas");
    const auto campo = [this](const QString& nome, TnFieldType tipo, int tamanho, const QString& rotulo, bool visivel,
                              bool somenteLeitura) {
        TnField* f = nCdsContas->AddField(nome, tipo, tamanho);
        f->DisplayLabel = rotulo;
        f->Visible = visivel;
        f->ReadOnly = somenteLeitura;
        return f;
    };
    campo(fConta, TnFieldType::Integer, 0, QStringLiteral("Conta"), true, true);
    campo(fSA, TnFieldType::String, 2, QStringLiteral("S/A"), true, true);
    campo(fClassif, TnFieldType::String, 200, QStringLiteral("Classificação / Descrição"), true, true);
    TnField* tabela = campo(fTabela, TnFieldType::Integer, 0, QStringLiteral("Tabela Contábil"), true, false);
    tabela->Definicao.Dicionario = QStringLiteral("CODIGOTABELACTB");
    tabela->Definicao.LinkTabela = QStringLiteral("TABELACTB");
    tabela->Definicao.LinkKeyFields = QStringLiteral("CODIGOTABELACTB");
    tabela->Definicao.LinkDescricao = QStringLiteral("DESCRTABELACTB");
    tabela->Definicao.VerificarLink = false;   // checked with the module below
    // The table as loaded, hidden from the grid; saving and LinhaAlterada compare the chosen table
    // with it.
    campo(fOriginal, TnFieldType::Integer, 0, QString(), false, true);
    nCdsContas->LogChanges = false;
    nCdsContas->CreateDataSet();

    // Rows come only from the load; an insert at any other time is aborted.
    nCdsContas->BeforeInsert = [this](TnClientDataSet&) {
        if (!m_carregando) throw EAbort();
    };
    // Aborted even during a load, which empties the grid by recreating the dataset instead.
    nCdsContas->BeforeDelete = [](TnClientDataSet&) { throw EAbort(); };
    nCdsContas->BeforePost = [this](TnClientDataSet& ds) {
        // Loaded links are listed as stored, and a spread table was already checked when the
        // synthetic row itself was posted.
        if (m_carregando || m_espalhando) return;
        const int tabela = ds.FieldByName(fTabela)->AsInteger();
        // No table is a valid choice: on saving it removes the link.
        if (tabela <= 0) return;
        const QVariant modulo = PegarValorCampo(campos::TABELACTB::Tabela, campos::TABELACTB::CODIGOMODULO,
                                                TnCondicao(QStringLiteral("CODIGOTABELACTB = ?"), {tabela}));
        // With the default setting, 6, the table's module must be 7; a null module is refused too.
        if (modulo.isNull() || modulo.toInt() != PegarModuloAtual() + 1) throw EnField(fTabela, MsgTabelaInvalida());
    };
    nCdsContas->AfterPost = [this](TnClientDataSet& ds) {
        if (m_carregando) return;
        m_temAlteracao = true;
        // The rows espalhar posts come back through here with m_espalhando set, which keeps the
        // spreading from starting again.
        if (!m_espalhando && ds.FieldByName(fSA)->AsString() == QStringLiteral("S")) espalhar();
    };
}

// Expects the cursor on the synthetic row just posted and leaves it on the next synthetic row or
// at the end. With rows S, A, B, S and table 5 posted on the first, A and B get 5 and the first is
// cleared; posted without a table, it clears A and B as well.
void TnDovraDPConfigurarTabelasContabeis::espalhar()
{
    // The synthetic row's table goes to each row below it up to the next
    // synthetic one; the synthetic row keeps none.
    TnClientDataSet& ds = *nCdsContas;
    // Read before the row is cleared below, or there would be nothing left to spread.
    const int tabela = ds.FieldByName(fTabela)->AsInteger();
    m_espalhando = true;
    struct TFim {
        bool& f;
        ~TFim() { f = false; }
    } fim{m_espalhando};
    ds.DisableControls();
    // The guards are destroyed in reverse order: the controls come back first, then m_espalhando
    // drops, also when a post throws.
    struct TReativar {
        TnClientDataSet& ds;
        ~TReativar() { ds.EnableControls(); }
    } reativar{ds};
    ds.Edit();
    ds.FieldByName(fTabela)->Clear();
    ds.Post();
    for (ds.Next(); !ds.Eof() && ds.FieldByName(fSA)->AsString() != QStringLiteral("S"); ds.Next()) {
        ds.Edit();
        if (tabela > 0) ds.FieldByName(fTabela)->SetValue(tabela);
        else ds.FieldByName(fTabela)->Clear();
        ds.Post();
    }
}

void TnDovraDPConfigurarTabelasContabeis::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (!form) return;
    TnOpcoesGrade opcoes;
    opcoes.SomenteAlterar = true;
    opcoes.TituloPagina = QStringLiteral("Configuração");
    form->CriarGrade(nCdsContas, Caption, {}, opcoes);
    nExecutarGancho(GanchoFormTabelasContabeis, *this, form);
}

// Rebuilds the whole list from the database, so changes not saved are lost; actCancelarExecute
// relies on this.
void TnDovraDPConfigurarTabelasContabeis::Executar()
{
    TnDMPowerParam::Executar();
    FParTipo = Param(QStringLiteral("pTipo")).GetAsInteger();
    // The copied table is dropped with the old list, so Colar sets nothing until another copy is
    // made.
    FCodigoTabelaContabilCopiado.clear();
    TnClientDataSet& ds = *nCdsContas;
    // Raised before the first Append, which BeforeInsert would otherwise abort; the guard below
    // lowers it on every way out, exceptions included.
    m_carregando = true;
    ds.DisableControls();
    struct TFim {
        TnClientDataSet& ds;
        bool& carregando;
        ~TFim()
        {
            ds.First();
            ds.EnableControls();
            carregando = false;
        }
    } fim{ds, m_carregando};
    ds.Close();
    ds.CreateDataSet();
    // The type is tested in the join and not in a where, so accounts without a link of this type
    // are still listed, with a null table.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select C.CODIGOCONTA, C.CLASSIFCONTA, C.TIPOCONTA, C.DESCRCONTA, CT.CODIGOTABELACTB from DOVRACONTA C "
                       "left join DOVRACONTATABELACTB CT on CT.CODIGOCONTA = C.CODIGOCONTA and CT.TIPOCONTACTB = ? "
                       "order by C.CLASSIFCONTA, C.DESCRCONTA"),
        {FParTipo});
    // The rows are read first: the progress counts the accounts.
    std::vector<QVector<QVariant>> contas;
    while (q.next()) contas.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    q.finish();
    if (contas.empty()) {
        m_temAlteracao = false;
        return;
    }
    ConfigurarProgressoParcial(int(contas.size()), MsgCarregandoPlano());
    for (const QVector<QVariant>& conta : contas) {
        IncProgressoParcial();
        ds.Append();
        ds.FieldByName(fConta)->SetValue(conta.at(0).toInt());
        ds.FieldByName(fSA)->SetValue(conta.at(2).toInt() == 1 ? QStringLiteral("S") : QString());
        // Three blanks part the classification from the description. Saving cuts the text at them
        // to name the account, so both places must change together.
        ds.FieldByName(fClassif)->SetValue(conta.at(1).toString().trimmed() + QStringLiteral("   ") + conta.at(3).toString().trimmed());
        // Without a link both columns stay null, which LinhaAlterada reads as 0 on both sides.
        if (!conta.at(4).isNull()) {
            ds.FieldByName(fTabela)->SetValue(conta.at(4).toInt());
            ds.FieldByName(fOriginal)->SetValue(conta.at(4).toInt());
        }
        ds.Post();
    }
    m_temAlteracao = false;
}

void TnDovraDPConfigurarTabelasContabeis::actGravarExecute()
{
    if (!nConfirmar(MsgAplicar())) return;
    TnClientDataSet& ds = *nCdsContas;
    // Posts a pending edit while m_carregando is still down, so its table is checked and, on a
    // synthetic row, spread before the rows are compared.
    ds.CheckBrowseMode();
    m_carregando = true;
    ds.DisableControls();
    struct TFim {
        TnClientDataSet& ds;
        bool& carregando;
        ~TFim()
        {
            ds.First();
            ds.EnableControls();
            carregando = false;
        }
    } fim{ds, m_carregando};
    // Each row the user changed is written as it was listed: its link of
    // the type still as loaded (none, or the table shown), or the whole save
    // is refused naming the account, nothing of it stored. The rows not
    // changed are not written, so what another desktop saved of them stays.
    QList<TnLinhaLida> mudadas;
    QList<int> novas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int tabela = ds.FieldByName(fTabela)->AsInteger();
        const QVariant original = ds.FieldByName(fOriginal)->IsNull() ? QVariant() : ds.FieldByName(fOriginal)->Value();
        // Null counts as 0, so a row with no table before and after is skipped. Loaded with 3 and
        // now 5 is a change, and so is 3 now cleared.
        if (tabela == original.toInt()) continue;
        const int conta = ds.FieldByName(fConta)->AsInteger();
        TnLinhaLida lida;
        lida.Tabela = QStringLiteral("DOVRACONTATABELACTB");
        lida.Chave = TnCondicao(QStringLiteral("CODIGOCONTA = ? and TIPOCONTACTB = ?"), {conta, FParTipo});
        lida.Colunas = QStringList{QStringLiteral("CODIGOTABELACTB")};
        lida.Valores = QVariantList{original};
        // Chooses below between inserting a link and updating or deleting the one that was loaded.
        lida.Existia = original.toInt() > 0;
        // The text before the first three blanks: "1.1.01   Caixa" gives "Conta 1.1.01".
        lida.Nome = QStringLiteral("Conta %1").arg(ds.FieldByName(fClassif)->AsString().section(QStringLiteral("   "), 0, 0));
        // The two lists run in step: novas[i] is the table chosen for mudadas[i].
        mudadas << lida;
        novas << tabela;
    }
    // What the save says is what it wrote: the links stored (new or
    // changed) and removed, each row written checked to touch its one row.
    int gravados = 0, removidos = 0;
    {
        // The grid was read in full above, so the transaction spans only the writes.
        TnTransacaoScope t;
        ConfigurarProgressoParcial(int(mudadas.size()), MsgAtualizandoPlano());
        for (qsizetype i = 0; i < mudadas.size(); ++i) {
            const TnLinhaLida& lida = mudadas[i];
            const int tabela = novas[i];
            if (!lida.Existia) {
                // Reached by a value below zero: it differs from no table, but there is nothing to
                // insert.
                if (tabela <= 0) {
                    IncProgressoParcial();
                    continue;
                }
                nInserirLinhaLida(lida, {QStringLiteral("CODIGOCONTA"), QStringLiteral("TIPOCONTACTB"), QStringLiteral("CODIGOTABELACTB")},
                                  {lida.Chave.Valores.at(0), FParTipo, tabela});
                ++gravados;
            } else if (tabela <= 0) {
                nExcluirLinhaLida(lida);
                ++removidos;
            } else {
                nAtualizarLinhaLida(lida, {QStringLiteral("CODIGOTABELACTB")}, {tabela});
                ++gravados;
            }
            IncProgressoParcial();
        }
        t.Commit();
    }
    // The originals take the new tables only after the commit; if the write fails they keep the
    // loaded ones, and the same rows still count as changed. m_carregando is still set, so these
    // posts neither check nor spread.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        if (ds.FieldByName(fTabela)->IsNull()) ds.FieldByName(fOriginal)->Clear();
        else ds.FieldByName(fOriginal)->SetValue(ds.FieldByName(fTabela)->AsInteger());
        ds.Post();
    }
    m_temAlteracao = false;
    // Both messages can appear: two links changed and one removed are told as 2 and then 1.
    if (gravados > 0) Msg(ntMsgConfirmacao, MsgVinculosGravados().arg(gravados));
    if (removidos > 0) Msg(ntMsgConfirmacao, MsgVinculosRemovidos().arg(removidos));
    if (gravados == 0 && removidos == 0) Msg(ntMsgInformacao, MsgNenhumVinculo());
    if (Form()) Form()->AtualizarMensagens();
}

void TnDovraDPConfigurarTabelasContabeis::actCancelarExecute()
{
    // The open edit is dropped first, so the reload does not meet a half-typed row.
    if (nCdsContas->Active()) nCdsContas->Cancel();
    Executar();
}

// Clears the row's table, not the row. The post goes through the dataset's events, so on a
// synthetic row the whole group below loses its tables; the database changes only on saving.
void TnDovraDPConfigurarTabelasContabeis::Excluir()
{
    if (nCdsContas->IsEmpty()) return;
    nCdsContas->Edit();
    nCdsContas->FieldByName(fTabela)->Clear();
    nCdsContas->Post();
}

void TnDovraDPConfigurarTabelasContabeis::Copiar()
{
    if (nCdsContas->IsEmpty()) return;
    nCdsContas->CheckBrowseMode();
    // A row without a table leaves the earlier copy in place.
    if (nCdsContas->FieldByName(fTabela)->AsInteger() > 0)
        FCodigoTabelaContabilCopiado = nCdsContas->FieldByName(fTabela)->AsString();
}

void TnDovraDPConfigurarTabelasContabeis::Colar()
{
    if (nCdsContas->IsEmpty()) return;
    nCdsContas->Edit();
    if (FCodigoTabelaContabilCopiado.isEmpty()) return;
    // Posted like a typed value: the table is checked against the module, and on a synthetic row
    // it spreads to the group.
    nCdsContas->FieldByName(fTabela)->SetValue(FCodigoTabelaContabilCopiado.toInt());
    nCdsContas->Post();
}

// Both tables go through toInt, so null and 0 are equal, as when saving. An index outside 0 to
// RecordCount - 1 gives false.
bool TnDovraDPConfigurarTabelasContabeis::LinhaAlterada(int linha) const
{
    if (linha < 0 || linha >= nCdsContas->RecordCount()) return false;
    return nCdsContas->ValorNaLinha(linha, nCdsContas->FieldByName(fTabela)->Index()).toInt() !=
           nCdsContas->ValorNaLinha(linha, nCdsContas->FieldByName(fOriginal)->Index()).toInt();
}

// Relies on the "S" that Executar writes for accounts of type 1; an index out of range gives
// false.
bool TnDovraDPConfigurarTabelasContabeis::LinhaSintetica(int linha) const
{
    if (linha < 0 || linha >= nCdsContas->RecordCount()) return false;
    return nCdsContas->ValorNaLinha(linha, nCdsContas->FieldByName(fSA)->Index()).toString() == QStringLiteral("S");
}
