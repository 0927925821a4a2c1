/*
 * Matches the lines of a bank statement with cash entries, automatically and then by hand, and
 * saves the links. ValidarDado settles the account and the data of the run; Executar loads the
 * entity, lets it link what it can and spreads the result over three datasets: open cash entries,
 * open statement lines and links. The user marks rows, and AdicionarCaixaExtrato turns the marks
 * into a link that desfazerLigacao can take back. HashCode ties a grid row to its object in the
 * entity, so both sides have to change together until actGravarExecute saves or actCancelarExecute
 * undoes.
 */
#include "nDovraDPConciliacaoBancaria_U.h"
#include "campos/CAIXACONTA.h"
#include "conciliacao/nDovraDPConciliacaoBancariaAgrupamento_U.h"
#include "conciliacao/nDovraDPConciliacaoBancariaDetalhe_U.h"
#include "conciliacao/nDovraDPConciliacaoBancariaParcial_U.h"
#include "core/nAlteracoesPendentes.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "transacoes/ConciliacaoBancaria.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include <QSqlQuery>


N_REGISTRAR_CLASSE(TnDovraDPConciliacaoBancaria);

namespace {

// One column of a dataset as criarCampos reads it. For a decimal, tamanho is the number of
// decimals. The texts are kept as bare pointers, so they have to be literals or otherwise outlive
// the call.
struct TnCampoConc {
    const char* nome;
    TnFieldType tipo;
    int tamanho;
    const char* rotulo;
    bool visivel;
};

// Names the dataset, adds its columns in the order of the list and creates it, so all the columns
// have to be in the list before the call. The labels are read as UTF-8 for their accents.
void criarCampos(TnClientDataSet& ds, const char* nome, std::initializer_list<TnCampoConc> campos)
{
    ds.Name = QString::fromLatin1(nome);
    for (const TnCampoConc& c : campos) {
        TnField* f = ds.AddField(QString::fromLatin1(c.nome), c.tipo, c.tamanho, c.tipo == TnFieldType::Decimal ? 15 : 0);
        f->DisplayLabel = QString::fromUtf8(c.rotulo);
        f->Visible = c.visivel;
        if (c.tipo == TnFieldType::Decimal) f->DisplayFormat = QStringLiteral("#,##0.00");
    }
    ds.LogChanges = false;
    ds.CreateDataSet();
}

// Tells whether a cash row is selected: its ValorConciliar holds an amount. Null and zero both
// mean not selected, so clearing the cell and writing 0 count the same.
bool valorPreenchido(const TnField* f) { return !f->IsNull() && !f->AsDecimal().isZero(); }

} // namespace

TnDovraDPConciliacaoBancaria::TnDovraDPConciliacaoBancaria() = default;
TnDovraDPConciliacaoBancaria::~TnDovraDPConciliacaoBancaria() = default;

QString TnDovraDPConciliacaoBancaria::MsgPendentes() { return nMsgAlteracoesPendentes(); }
QString TnDovraDPConciliacaoBancaria::MsgRemoverLigacao() { return QStringLiteral("Deseja remover a ligação de Caixa/Extrato?"); }
QString TnDovraDPConciliacaoBancaria::MsgContaCaixaNaoCadastrada(int conta)
{
    return QStringLiteral("A conta %1 não está cadastrada no plano de contas.").arg(conta);
}
QString TnDovraDPConciliacaoBancaria::MsgContaNaoEhCaixa(int conta)
{
    return QStringLiteral("A conta %1 não é uma conta caixa: informe uma conta analítica de modalidade caixa ou bancária.")
        .arg(conta);
}
QString TnDovraDPConciliacaoBancaria::ContaDoPlanoDaContaCaixa(int conta)
{
    // The code typed may be a cash account's own (of its registration),
    // not its account in the chart: the message names the one to type.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select %1, %2 from %3 where %4 = ?")
            .arg(campos::CAIXACONTA::DESCRCAIXACONTA, campos::CAIXACONTA::CODIGOCAIXAPLANO, campos::CAIXACONTA::Tabela,
                 campos::CAIXACONTA::CODIGOCAIXACONTA),
        {conta});
    // No such cash account, or one without an account in the chart, gives empty text, and the
    // caller's message stands alone.
    if (!q.next() || q.value(1).isNull()) return QString();
    // Starts with a space because ValidarDado joins it to the end of another message.
    return QStringLiteral(" %1 é o código da conta caixa \"%2\"; aqui se informa a conta dela no plano de contas: %3.")
        .arg(conta)
        .arg(q.value(0).toString().trimmed())
        .arg(q.value(1).toInt());
}
QString TnDovraDPConciliacaoBancaria::MsgSucesso() { return QStringLiteral("Conciliação realizada com sucesso!"); }
QString TnDovraDPConciliacaoBancaria::MsgNenhumaLigacao()
{
    return QStringLiteral("Nenhum lançamento de caixa ligado ao extrato: nada foi conciliado.");
}
QString TnDovraDPConciliacaoBancaria::MsgConciliacaoAutomatica() { return QStringLiteral("Realizando conciliação automática.."); }

// The lists of entries, lines and links live in the entity, not in this class. The detail dialog
// reaches it through the same GetInstance, which is how the cash entry it creates can be linked or
// discarded here.
TnConciliacaoBancaria& TnDovraDPConciliacaoBancaria::ent() const { return TnConciliacaoBancaria::GetInstance(); }

TnClientDataSet* TnDovraDPConciliacaoBancaria::FindDataSet(const QString& nome)
{
    for (TnClientDataSet* ds : {&CdsCaixa, &CdsExtrato, &CdsCaixaExtrato})
        if (ds->Name.compare(nome, Qt::CaseInsensitive) == 0) return ds;
    return nullptr;
}

void TnDovraDPConciliacaoBancaria::criarDatasets()
{
    using T = TnFieldType;
    // HashCode is hidden and holds the key for GetCaixa. ValorConciliado is what earlier links
    // took from the entry and ValorConciliar the part chosen for the next one, which is also the
    // row's selection mark.
    criarCampos(CdsCaixa, "CdsCaixa",
                {{"HashCode", T::Integer, 0, "HashCode", false},
                 {"CodigoEscrit", T::Integer, 0, "Escritório", true},
                 {"CodigoCaixa", T::Integer, 0, "Caixa", true},
                 {"CodigoConta", T::Integer, 0, "Conta", false},
                 {"DataCaixa", T::Date, 0, "Data", true},
                 {"TipoMovCaixa", T::Smallint, 0, "Movimento", true},
                 {"ValorCaixa", T::Decimal, 2, "Valor Caixa", true},
                 {"ValorConciliado", T::Decimal, 2, "Valor Conciliado", true},
                 {"ValorConciliar", T::Decimal, 2, "Valor Conciliar", true},
                 {"HistoricoCaixa", T::String, 100, "Histórico", true}});
    // Here the selection mark is a column of its own, Selecionado, with 0 or 1: a statement line
    // is linked whole, so there is no partial amount to keep.
    criarCampos(CdsExtrato, "CdsExtrato",
                {{"HashCode", T::Integer, 0, "HashCode", false},
                 {"CodigoExtrato", T::Integer, 0, "Extrato", false},
                 {"CodigoConta", T::Integer, 0, "Conta", false},
                 {"DataExtrato", T::Date, 0, "Data", true},
                 {"ValorExtrato", T::Decimal, 2, "Valor", true},
                 {"TipoMovCaixa", T::Smallint, 0, "Tipo", true},
                 {"HistoricoExtrato", T::String, 100, "Histórico", true},
                 {"NumeroCheque", T::String, 40, "Documento", true},
                 {"Selecionado", T::Integer, 0, "Selecionado", false}});
    // One row for each link. CodigoCaixa holds the code of a single cash entry or the number of
    // its group, and the two hidden flags tell whether either side groups several items.
    criarCampos(CdsCaixaExtrato, "CdsCaixaExtrato",
                {{"HashCode", T::Integer, 0, "HashCode", false},
                 {"CodigoCaixa", T::Integer, 0, "Caixa", true},
                 {"DescricaoCaixa", T::String, 100, "Histórico Caixa", true},
                 {"ValorCaixa", T::Decimal, 2, "Valor Conta", true},
                 {"DescricaoExtrato", T::String, 100, "Histórico Extrato", true},
                 {"ValorExtrato", T::Decimal, 2, "Valor Extrato", true},
                 {"CodigoConta", T::Integer, 0, "Conta", true},
                 {"DescrConta", T::String, 100, "Descrição da Conta de Contrapartida", true},
                 {"TemGrupoCaixa", T::Boolean, 0, "Grupo Caixa", false},
                 {"TemGrupoExtrato", T::Boolean, 0, "Grupo Extrato", false},
                 {"Data", T::Date, 0, "Data", true},
                 {"CodigoEscrit", T::Integer, 0, "Escritório", true}});
    for (auto* f : {CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::TipoMovCaixa), CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::TipoMovCaixa)})
        f->Definicao.Dicionario = QStringLiteral("TipoMovCaixa");
    for (auto* f : {CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoEscrit), CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoEscrit)})
        f->Definicao.Dicionario = QStringLiteral("CodigoEscrit");
    // This order is for showing the rows; desfazerLigacao changes it for a moment to look rows up
    // and then puts it back.
    CdsCaixa.SetIndexFieldNames(QStringLiteral("DataCaixa;TipoMovCaixa"));
    CdsExtrato.SetIndexFieldNames(QStringLiteral("DataExtrato;TipoMovCaixa"));
    // Open rows are not for the user to delete. The code that links a row sets this handler aside
    // for its own Delete, so a new place that removes rows has to do the same.
    CdsCaixa.BeforeDelete = [](TnClientDataSet&) { throw EnException(QStringLiteral("Não é possível remover um item de caixa!")); };
    CdsExtrato.BeforeDelete = [](TnClientDataSet&) {
        throw EnException(QStringLiteral("Não é possível remover um item de extrato!"));
    };
}

void TnDovraDPConciliacaoBancaria::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    criarDatasets();
    // The cash account typed shows its bank account (holder and number).
    Param(QStringLiteral("pCodigoConta")).OnChange = [this](TnParamItem& conta) {
        // Both start null, so a cleared or unknown account also clears the holder and the bank
        // account shown before.
        QVariant pessoa, banco;
        if (conta.GetAsInteger() > 0) {
            QSqlQuery q = nDMConexao().Executar(
                QStringLiteral("select CODIGOPESSOACONTA, CODIGOCONTABANC from DOVRACONTA where CODIGOCONTA = ?"),
                {conta.GetAsInteger()});
            if (q.next()) {
                pessoa = q.value(0);
                banco = q.value(1);
            }
        }
        Param(QStringLiteral("pCodigoPessoaFin")).SetValue(pessoa);
        Param(QStringLiteral("pContaBco")).SetValue(banco);
    };
}

void TnDovraDPConciliacaoBancaria::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    Param(QStringLiteral("pCodigoEscrit")).Visible = true;
    ent();
    m_pendente = false;
    if (form) nExecutarGancho(GanchoFormConciliacao, *this, form);
}

void TnDovraDPConciliacaoBancaria::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    // The parameters are copied to fields that Executar reads, so a run works with the values that
    // were validated.
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    FCodigoPessoaFin = Param(QStringLiteral("pCodigoPessoaFin")).GetAsInteger();
    FContaBco = Param(QStringLiteral("pContaBco")).GetAsInteger();
    FTipoArquivo = Param(QStringLiteral("pTipoArquivo")).GetAsInteger();
    FCaminhoArq = Param(QStringLiteral("pCaminhoArq")).GetAsString();
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    // The period is checked only when both dates are filled; equal dates are accepted and give a
    // period of one day.
    if (FDataFinal.isValid() && FDataInicial.isValid() && FDataFinal < FDataInicial)
        throw EnException(QStringLiteral("Data inicial não pode ser maior que a data final. Verifique!"));
    const int conta = Param(QStringLiteral("pCodigoConta")).GetAsInteger();
    if (conta > 0) {
        // The cash account the user names: an analytic account of the chart
        // kept as cash or bank; its bank account comes from it.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select TIPOCONTA, MODALIDADECONTA, CODIGOPESSOACONTA, CODIGOCONTABANC from DOVRACONTA "
                           "where CODIGOCONTA = ?"),
            {conta});
        if (!q.next()) throw EnParam(QStringLiteral("pCodigoConta"), MsgContaCaixaNaoCadastrada(conta) + ContaDoPlanoDaContaCaixa(conta));
        // Type 2 is an analytic account, and a modality other than 0 marks it as cash or bank. A
        // null modality reads as 0 and is refused.
        if (q.value(0).toInt() != 2 || q.value(1).toInt() == 0)
            throw EnParam(QStringLiteral("pCodigoConta"), MsgContaNaoEhCaixa(conta) + ContaDoPlanoDaContaCaixa(conta));
        // The holder and bank account of the chart replace those of the parameters, so the three
        // values belong to the same account.
        FCodigoPessoaFin = q.value(2).toInt();
        FContaBco = q.value(3).toInt();
        FCodigoConta = conta;
    } else {
        // Without an account code, both the holder and the bank account number are needed to find
        // one.
        if (FCodigoPessoaFin <= 0 || FContaBco <= 0)
            throw EnParam(QStringLiteral("pCodigoConta"), QStringLiteral("Informe a conta caixa."));
        // Named by its bank account (holder and number), as a caller may.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CTA.CODIGOCONTA from DOVRACONTA CTA where CTA.CODIGOPESSOACONTA = ? and CTA.CODIGOCONTABANC = ? "
                           "order by CTA.CODIGOCONTA"),
            {FCodigoPessoaFin, FContaBco});
        if (!q.next()) throw EnException(TDovraMensagens::ContaPlanoNaoPossuiContaBancaria());
        // When several accounts share the bank account, the lowest code is taken, by the order of
        // the query.
        FCodigoConta = q.value(0).toInt();
    }
    ent().CodigoConta = FCodigoConta;
}

// Clears the counts, operations and totals of the selection. The marks inside the rows are not
// touched: in AdicionarCaixaExtrato the linked rows have already left their grid or lost their
// chosen amount by the time this is called.
void TnDovraDPConciliacaoBancaria::resetarSelecao()
{
    FQtdeItensCaixa = FQtdeItensExtrato = 0;
    FTipoMovCaixa = FTipoMovExtrato = 0;
    FTemSelecaoCaixa = FTemSelecaoExtrato = false;
    FTotalCaixa = FTotalExtrato = Decimal();
}

QString TnDovraDPConciliacaoBancaria::TextoTotalCaixa() const { return FTotalCaixa.toStringBR(2); }
QString TnDovraDPConciliacaoBancaria::TextoTotalExtrato() const { return FTotalExtrato.toStringBR(2); }

bool TnDovraDPConciliacaoBancaria::BtnAgrupamentoHabilitado() const
{
    // The flags belong to the current row, so an empty dataset is answered before any field is
    // read.
    if (CdsCaixaExtrato.IsEmpty()) return false;
    return CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::TemGrupoCaixa)->AsBoolean() ||
           CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::TemGrupoExtrato)->AsBoolean();
}

// Removes the links' rows one at a time from the top. With desfazer, each link's items first go
// back to the open grids and the link leaves the entity; after a save it is false, because the
// entity's links are already cleared and their items must not come back.
void TnDovraDPConciliacaoBancaria::esvaziarLigacoes(bool desfazer)
{
    while (!CdsCaixaExtrato.IsEmpty()) {
        CdsCaixaExtrato.First();
        // The hash code has to be read before the row is deleted, as it is the only way from the
        // row to its link.
        if (desfazer) desfazerLigacao(CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::HashCode)->AsInteger());
        CdsCaixaExtrato.Delete();
    }
    m_pendente = false;
}

// ------------------------------------------------------------------ run

void TnDovraDPConciliacaoBancaria::Executar()
{
    TnDMPowerParam::Executar();
    // Links not saved are settled first: saving and cancelling both need the link rows and the
    // entity's objects, which are emptied further down.
    if (m_pendente) {
        if (nConfirmar(MsgPendentes())) actGravarExecute();
        else actCancelarExecute();
    }
    resetarSelecao();
    FGrupoCaixa = FGrupoExtrato = 0;
    // Closing and creating again empties the datasets without calling BeforeDelete for each row.
    for (TnClientDataSet* ds : {&CdsCaixa, &CdsExtrato, &CdsCaixaExtrato}) {
        ds->Close();
        ds->CreateDataSet();
    }
    m_pendente = false;
    TnConciliacaoBancaria& e = ent();
    e.Clear();
    e.CodigoConta = FCodigoConta;
    e.CarregarConfiguracao();
    // A message from the configuration stops the run before the file is read; the three grids stay
    // empty and the messages say why.
    if (!e.ListaMensagens.isEmpty()) {
        LimparMsgLista();
        for (const TMensagem& m : e.ListaMensagens) Msg(m.Tipo, m.Texto);
        return;
    }
    e.TipoArquivo = FTipoArquivo;
    e.CodigoEscrit = FCodigoEscrit;
    e.CaminhoArquivo = FCaminhoArq;
    e.DataInicial = FDataInicial;
    e.DataFinal = FDataFinal;
    e.LerArquivo();
    e.CarregarExtrato();
    // What the reading of the lines told (an id the bank used again).
    for (const TMensagem& m : e.ListaMensagens) Msg(m.Tipo, m.Texto);
    // The cash entries are loaded after the statement, and the automatic matching comes after both
    // because it needs the two sides.
    e.CarregarCaixa();
    ConfigurarProgressoParcial(1, MsgConciliacaoAutomatica());
    e.ConciliarAutomaticamente();
    IncProgressoParcial();

    CdsExtrato.DisableControls();
    CdsCaixa.DisableControls();
    for (const TnExtrato* x : e.Extratos()) {
        // Lines the automatic matching linked are shown with their link below, not among the open
        // ones.
        if (x->Vinculado) continue;
        CdsExtrato.Append();
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::HashCode)->SetValue(x->HashCode);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoExtrato)->SetValue(x->CodigoExtrato);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoConta)->SetValue(FCodigoConta);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::DataExtrato)->SetValue(x->DataExtrato);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorExtrato)->SetAsDecimal(x->ValorExtrato);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::TipoMovCaixa)->SetValue(x->TipoMovCaixa);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::HistoricoExtrato)->SetValue(x->Descricao.left(100));
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::NumeroCheque)->SetValue(x->NumeroDocumento.left(40));
        // Rows start unmarked, in line with the counters that resetarSelecao puts at zero.
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::Selecionado)->SetValue(0);
        CdsExtrato.Post();
    }
    for (const TnCaixa* c : e.Caixas())
        if (!c->Vinculado) linhaCaixaDeItem(*c, c->ValorConciliado);
    // The automatic links get their rows through the same method as those made by hand, so they
    // also count as pending until saved.
    for (TnCaixaExtrato* l : e.CaixasExtratos()) linhaCaixaExtrato(*l);
    CdsExtrato.EnableControls();
    CdsCaixa.EnableControls();
    CdsCaixa.First();
    CdsExtrato.First();
    resetarSelecao();
    atualizarTela();
}

// Puts a cash entry on the open grid, both after loading and when a link is undone. The
// conciliated amount is passed in because an undone link has to leave its own part out of it.
// ValorConciliar is not set, so the row comes in unselected.
void TnDovraDPConciliacaoBancaria::linhaCaixaDeItem(const TnCaixa& c, const Decimal& conciliado)
{
    CdsCaixa.Append();
    CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::HashCode)->SetValue(c.HashCode);
    CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoEscrit)->SetValue(c.CodigoEscrit);
    CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoCaixa)->SetValue(c.CodigoCaixa);
    CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoConta)->SetValue(c.CodigoConta);
    CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::DataCaixa)->SetValue(c.DataCaixa);
    CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::TipoMovCaixa)->SetValue(c.TipoMovCaixa);
    CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorCaixa)->SetAsDecimal(c.ValorCaixa);
    // Zero is left as an empty cell.
    if (conciliado.sign() > 0) CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliado)->SetAsDecimal(conciliado);
    CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::HistoricoCaixa)->SetValue(c.Historico().left(100));
    CdsCaixa.Post();
}

// ------------------------------------------------------------------ selection

void TnDovraDPConciliacaoBancaria::DefinirValorConciliar(const QVariant& valor)
{
    // Selects, changes or clears the current cash row by its amount. FQtdeItensCaixa counts the
    // rows with an amount, FTotalCaixa is their sum and FTipoMovCaixa the operation they share, so
    // an amount written straight to the column would leave the three wrong.
    if (CdsCaixa.IsEmpty()) return;
    TnField* fConciliar = CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliar);
    const bool antes = valorPreenchido(fConciliar);
    const Decimal antigo = antes ? fConciliar->AsDecimal() : Decimal();
    // Null and invalid values become zero, which clears the selection.
    const Decimal novo = (valor.isNull() || !valor.isValid()) ? Decimal() : Decimal::fromVariant(valor, 2);
    const bool depois = !novo.isZero();
    const int tipo = CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::TipoMovCaixa)->AsInteger();
    if (!antes && depois) {
        // All the selected cash rows share one operation, and it has to differ from that of the
        // selected statement lines. Both checks come before any counter or row changes, so a
        // refusal leaves the selection as it was.
        if (FQtdeItensCaixa > 0 && tipo != FTipoMovCaixa) throw EnException(TDovraMensagens::AgruparItensMesmoTipoOperacao());
        if (FTemSelecaoExtrato && tipo == FTipoMovExtrato)
            throw EnException(TDovraMensagens::AgruparItensInversaTipoOperacao());
        if (++FQtdeItensCaixa == 1) FTipoMovCaixa = tipo;
    } else if (antes && !depois) {
        // With the last row cleared the operation is forgotten, and the next selection may be of
        // either kind.
        if (--FQtdeItensCaixa <= 0) {
            FQtdeItensCaixa = 0;
            FTipoMovCaixa = 0;
        }
    }
    CdsCaixa.Edit();
    if (depois) fConciliar->SetAsDecimal(novo);
    else fConciliar->Clear();
    CdsCaixa.Post();
    // Adding the difference covers all the cases: from nothing to 100 adds 100, from 100 to 60
    // takes 40 off, and clearing 60 takes 60 off.
    FTotalCaixa += novo - antigo;
    FTemSelecaoCaixa = FQtdeItensCaixa > 0;
}

void TnDovraDPConciliacaoBancaria::AlternarCaixa()
{
    if (CdsCaixa.IsEmpty()) return;
    // A selected row is cleared whatever its amount, even one chosen in the partial dialog;
    // selecting it again proposes all that is left.
    if (valorPreenchido(CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliar))) {
        DefinirValorConciliar(QVariant());
        return;
    }
    // An entry of 500 with 100 already conciliated is selected with 400.
    const Decimal resto = CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorCaixa)->AsDecimal() -
                          CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliado)->AsDecimal();
    DefinirValorConciliar(QVariant::fromValue(resto));
}

void TnDovraDPConciliacaoBancaria::AlternarExtrato()
{
    if (CdsExtrato.IsEmpty()) return;
    TnField* fSel = CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::Selecionado);
    const bool antes = fSel->AsInteger() == 1;
    const int tipo = CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::TipoMovCaixa)->AsInteger();
    const Decimal valor = CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorExtrato)->AsDecimal();
    // The same rules as for the cash rows, seen from the other side: one operation among the
    // statement lines, different from that of the selected cash. They are checked before the
    // counters change.
    if (!antes) {
        if (FQtdeItensExtrato > 0 && tipo != FTipoMovExtrato) throw EnException(TDovraMensagens::AgruparItensMesmoTipoOperacao());
        if (FTemSelecaoCaixa && tipo == FTipoMovCaixa) throw EnException(TDovraMensagens::AgruparItensInversaTipoOperacao());
        if (++FQtdeItensExtrato == 1) FTipoMovExtrato = tipo;
        FTotalExtrato += valor;
    } else {
        if (--FQtdeItensExtrato <= 0) {
            FQtdeItensExtrato = 0;
            FTipoMovExtrato = 0;
        }
        // The line's full value leaves the total, as it entered whole when marked.
        FTotalExtrato -= valor;
    }
    CdsExtrato.Edit();
    fSel->SetValue(antes ? 0 : 1);
    CdsExtrato.Post();
    FTemSelecaoExtrato = FQtdeItensExtrato > 0;
}

// ------------------------------------------------------------------ partial

Decimal TnDovraDPConciliacaoBancaria::ValorPropostoParcial() const
{
    if (CdsCaixa.IsEmpty()) return Decimal();
    const TnField* fConciliar = CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliar);
    // An amount already chosen is proposed again, so that opening the dialog a second time does
    // not lose it.
    if (valorPreenchido(fConciliar)) return fConciliar->AsDecimal();
    const Decimal resto = CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorCaixa)->AsDecimal() -
                          CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliado)->AsDecimal();
    // With 400 left in the entry, a selected statement total of 250 is proposed as it is, while
    // 450 does not fit and the 400 is proposed. When some cash is already selected, this row no
    // longer has to cover the total alone, so all that is left is proposed too.
    if (FTotalExtrato.sign() > 0 && FTotalExtrato <= resto && FTotalCaixa.isZero()) return FTotalExtrato;
    return resto;
}

void TnDovraDPConciliacaoBancaria::ConciliacaoParcial()
{
    if (CdsCaixa.IsEmpty()) return;
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TnDovraDPConciliacaoBancariaParcial")));
    auto* dlg = dynamic_cast<TnDovraDPConciliacaoBancariaParcial*>(guarda.get());
    if (!dlg) return;
    // Worked out before the dialog opens, from the selection as it stands.
    const Decimal proposto = ValorPropostoParcial();
    MostrarDialogoTransacao(*dlg, 500, 350, [&] {
        dlg->Param(QStringLiteral("pCodigoEscrit")).SetValue(CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoEscrit)->Value());
        dlg->Param(QStringLiteral("pCodigoCaixa")).SetValue(CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoCaixa)->Value());
        dlg->Param(QStringLiteral("pValorCaixa")).SetValue(
            QVariant::fromValue(CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorCaixa)->AsDecimal()));
        dlg->Param(QStringLiteral("pValorConciliado")).SetValue(
            QVariant::fromValue(CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliado)->AsDecimal()));
        dlg->Param(QStringLiteral("pValorConciliar")).SetValue(QVariant::fromValue(proposto));
        // The balance is calculated after the three amounts it depends on are in place.
        dlg->RecalcularSaldo();
    });
    // A dialog closed without confirmation leaves the row and its selection unchanged.
    if (!dlg->Confirmado) return;
    // The amount goes through DefinirValorConciliar, so the checks on the operation and the totals
    // hold for a partial amount as well.
    DefinirValorConciliar(QVariant::fromValue(dlg->Param(QStringLiteral("pValorConciliar")).GetAsDecimal()));
}

// ------------------------------------------------------------------ links

bool TnDovraDPConciliacaoBancaria::linhaCaixaExtrato(TnCaixaExtrato& l)
{
    LimparMsgLista();
    // A link needs a cash side; without one there is no row, and the caller takes the false as a
    // refusal.
    if (l.ListaCaixa.isEmpty()) return false;
    int codigoCaixa = 0, conta = 0, grupoCaixa = 0, grupoExtrato = 0;
    QString descrCaixa, descrConta, descrExtrato;
    Decimal valorCaixa, valorExtrato;
    const TnCaixa* primeiro = l.ListaCaixa.first();
    if (l.ListaCaixa.size() == 1) {
        codigoCaixa = primeiro->CodigoCaixa;
        descrCaixa = primeiro->Historico();
        // The link counts the part taken from the entry, not its full value: 150 out of an entry
        // of 500 has to meet a statement line of 150.
        valorCaixa = primeiro->ValorConciliar;
        conta = primeiro->CodigoConta;
        descrConta = primeiro->DescrConta;
    } else {
        // The next group number is tried here but kept only after the values agree, so a refused
        // link leaves no gap in the numbering.
        grupoCaixa = FGrupoCaixa + 1;
        descrCaixa = QStringLiteral("Grupo Caixa %1").arg(grupoCaixa);
        for (const TnCaixa* c : l.ListaCaixa) valorCaixa += c->ValorConciliar;
    }
    if (l.ListaExtrato.size() == 1) {
        descrExtrato = l.ListaExtrato.first()->Descricao;
        valorExtrato = l.ListaExtrato.first()->ValorExtrato;
    } else {
        grupoExtrato = FGrupoExtrato + 1;
        descrExtrato = QStringLiteral("Grupo Extrato %1").arg(grupoExtrato);
        for (const TnExtrato* x : l.ListaExtrato) valorExtrato += x->ValorExtrato;
    }
    // Both sides are rounded before they are compared. Cash parts of 60 and 40 meet a line of 100;
    // parts of 60 and 30 are refused with a message and no row is added.
    if (RoundValor(valorCaixa) != RoundValor(valorExtrato)) {
        Msg(ntMsgErro, TDovraMensagens::ValorCaixaDiferenteValorExtrato());
        return false;
    }
    if (grupoCaixa) FGrupoCaixa = grupoCaixa;
    if (grupoExtrato) FGrupoExtrato = grupoExtrato;
    CdsCaixaExtrato.Append();
    CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::HashCode)->SetValue(l.HashCode);
    // The column shows the group number when several entries are joined, so "Grupo Caixa 2" has 2
    // here. It is not a cash code then, and the link is to be found by HashCode.
    if (codigoCaixa > 0) CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoCaixa)->SetValue(codigoCaixa);
    else if (grupoCaixa) CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoCaixa)->SetValue(grupoCaixa);
    CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::DescricaoCaixa)->SetValue(descrCaixa.left(100));
    CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorCaixa)->SetAsDecimal(RoundValor(valorCaixa));
    CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::DescricaoExtrato)->SetValue(descrExtrato.left(100));
    CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorExtrato)->SetAsDecimal(RoundValor(valorExtrato));
    CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::TemGrupoCaixa)->SetValue(l.ListaCaixa.size() > 1);
    CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::TemGrupoExtrato)->SetValue(l.ListaExtrato.size() > 1);
    // The counterpart columns are filled only for a single entry whose account is not the one
    // being reconciled; in a group conta stays 0 and they remain empty. actGravarExecute uses the
    // filled account to tell which rows need an office.
    if (conta > 0 && conta != FCodigoConta) {
        CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoConta)->SetValue(conta);
        CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::DescrConta)->SetValue(descrConta.left(100));
        if (!l.ListaExtrato.isEmpty())
            CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::Data)->SetValue(l.ListaExtrato.first()->DataExtrato);
    }
    // The office is shown here for a single entry that has no cash code, as is the case of one
    // made in the detail dialog.
    if (codigoCaixa == 0 && l.ListaCaixa.size() == 1 && primeiro->CodigoEscrit > 0)
        CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoEscrit)->SetValue(primeiro->CodigoEscrit);
    CdsCaixaExtrato.Post();
    m_pendente = true;
    return true;
}

// Turns the selected rows into one link, or opens the detail dialog when no cash is selected. The
// entity's items are changed first and the link's row is then tried; if that is refused or fails,
// desfazer puts the items back. The open grids change only after the link is accepted.
void TnDovraDPConciliacaoBancaria::AdicionarCaixaExtrato()
{
    if (FQtdeItensCaixa == 0) {
        adicionarSoExtrato();
        return;
    }
    if (!BtnAdicionarHabilitado()) return;
    TnConciliacaoBancaria& e = ent();
    auto lig = e.NovoCaixaExtrato();
    // The amounts of an item before this link touched it, or the mark of a copy made for it, which
    // is discarded instead of restored.
    struct TnAntes { TnCaixa* item; Decimal conciliado, conciliar; bool copia; };
    QList<TnAntes> antes;
    QList<TnExtrato*> linhas;
    QList<int> linhasCaixa, linhasExtrato;   // hash codes of the rows taken
    const auto desfazer = [&] {
        for (const TnAntes& a : antes) {
            if (a.copia) {
                e.DescartarCaixa(a.item);
                continue;
            }
            a.item->ValorConciliado = a.conciliado;
            a.item->ValorConciliar = a.conciliar;
        }
        for (TnExtrato* x : linhas) x->Vinculado = false;
    };
    bool aceito = false;
    try {
        const int iHash = CdsCaixa.FieldIndex(QStringLiteral("HashCode"));
        const int iConciliar = CdsCaixa.FieldIndex(QStringLiteral("ValorConciliar"));
        for (int r = 0; r < CdsCaixa.RecordCount(); ++r) {
            const QVariant v = CdsCaixa.ValorNaLinha(r, iConciliar);
            if (v.isNull() || !v.isValid() || Decimal::fromVariant(v, 2).sign() <= 0) continue;
            const int hash = CdsCaixa.ValorNaLinha(r, iHash).toInt();
            // The amounts are taken from the grid, but the link holds the entity's object; a row
            // whose hash code the entity does not know is passed over.
            TnCaixa* item = e.GetCaixa(hash);
            if (!item) continue;
            bool copia = false;
            // An amount here means that another link already holds this item. With 200 of an entry
            // of 500 in a first link, the 300 of a second one goes into a copy, because writing
            // 300 to the shared item would change the first link's value as well.
            if (!item->ValorConciliar.isZero()) {
                item = e.CopiarCaixa(*item);
                copia = true;
            }
            // Saved before the two amounts change, as desfazer writes these values back.
            antes << TnAntes{item, item->ValorConciliado, item->ValorConciliar, copia};
            const Decimal parte = Decimal::fromVariant(v, 2);
            item->ValorConciliar = parte;
            item->ValorConciliado += parte;
            lig->ListaCaixa << item;
            linhasCaixa << hash;
        }
        const int iHashE = CdsExtrato.FieldIndex(QStringLiteral("HashCode"));
        const int iSel = CdsExtrato.FieldIndex(QStringLiteral("Selecionado"));
        for (int r = 0; r < CdsExtrato.RecordCount(); ++r) {
            if (CdsExtrato.ValorNaLinha(r, iSel).toInt() != 1) continue;
            TnExtrato* x = e.GetExtrato(CdsExtrato.ValorNaLinha(r, iHashE).toInt());
            if (!x) continue;
            x->Vinculado = true;
            linhas << x;
            lig->ListaExtrato << x;
            linhasExtrato << x->HashCode;
        }
        // The values of both sides are compared here, and the link gets its row. Until the entity
        // takes it below, the link belongs to this method and is dropped on a return.
        aceito = linhaCaixaExtrato(*lig);
    } catch (const EnException& ex) {
        // A failure while linking is told, and nothing is linked.
        desfazer();
        Msg(ntMsgErro, QStringLiteral("Erro ao tentar ligar Caixa/Extrato: %1").arg(ex.Message()));
        return;
    }
    if (!aceito) {
        desfazer();
        return;
    }
    // From here on the entity owns the link and finds it by the hash code in its row, which
    // editing, removing and grouping rely on.
    e.AddCaixaExtrato(std::move(lig));
    // Rows wholly linked leave their grid; a part keeps the rest open.
    for (int hash : linhasCaixa) {
        if (!CdsCaixa.Locate(QStringLiteral("HashCode"), {hash})) continue;
        const Decimal valor = CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorCaixa)->AsDecimal();
        const Decimal conciliado = CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliado)->AsDecimal();
        const Decimal parte = CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliar)->AsDecimal();
        // For an entry of 500 with 100 conciliated, a part of 150 leaves the row open with 250
        // conciliated and no amount chosen, while a part of 400 uses it up and the row goes.
        if (valor != conciliado + parte) {
            CdsCaixa.Edit();
            CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliado)->SetAsDecimal(conciliado + parte);
            CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliar)->Clear();
            CdsCaixa.Post();
        } else {
            // The handler that refuses deletions is set aside for this one row and put back, so
            // the user still cannot delete open rows.
            auto guarda = std::move(CdsCaixa.BeforeDelete);
            CdsCaixa.Delete();
            CdsCaixa.BeforeDelete = std::move(guarda);
        }
    }
    for (int hash : linhasExtrato) {
        if (!CdsExtrato.Locate(QStringLiteral("HashCode"), {hash})) continue;
        auto guarda = std::move(CdsExtrato.BeforeDelete);
        CdsExtrato.Delete();
        CdsExtrato.BeforeDelete = std::move(guarda);
    }
    // The selected rows are all in the link now, so the counts and totals start again from zero.
    resetarSelecao();
}

// Links a single statement line that has no cash entry: the detail dialog supplies a new one.
// Nothing selected does nothing, and more than one line is refused, since the dialog completes one
// line at a time.
void TnDovraDPConciliacaoBancaria::adicionarSoExtrato()
{
    const int iSel = CdsExtrato.FieldIndex(QStringLiteral("Selecionado"));
    const int iHash = CdsExtrato.FieldIndex(QStringLiteral("HashCode"));
    QList<int> selecionadas;
    for (int r = 0; r < CdsExtrato.RecordCount(); ++r)
        if (CdsExtrato.ValorNaLinha(r, iSel).toInt() == 1) selecionadas << CdsExtrato.ValorNaLinha(r, iHash).toInt();
    if (selecionadas.isEmpty()) return;
    if (selecionadas.size() > 1) throw EnException(TDovraMensagens::ExtratoApenasUmLcto());
    TnConciliacaoBancaria& e = ent();
    TnExtrato* x = e.GetExtrato(selecionadas.first());
    if (!x) return;
    auto lig = e.NovoCaixaExtrato();
    lig->ListaExtrato << x;
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TnDovraDPConciliacaoBancariaDetalhe")));
    auto* dlg = dynamic_cast<TnDovraDPConciliacaoBancariaDetalhe*>(guarda.get());
    if (!dlg) return;
    // The dialog works on the link itself and adds the new entry to its list. The link has to
    // outlive the dialog, so it is declared before the guard.
    dlg->DeterminarExtrato(lig.get());
    MostrarDialogoTransacao(*dlg, 800, 500, {});
    if (!dlg->Confirmado || lig->ListaCaixa.isEmpty()) {
        // The entity made the cash entry at the dialog's request, so dropping the link is not
        // enough: each entry is given back too.
        for (TnCaixa* c : lig->ListaCaixa) e.DescartarCaixa(c);
        return;
    }
    x->Vinculado = true;
    if (!linhaCaixaExtrato(*lig)) {
        // A refused link frees the statement line again, and its row stays on the open grid.
        x->Vinculado = false;
        for (TnCaixa* c : lig->ListaCaixa) e.DescartarCaixa(c);
        return;
    }
    e.AddCaixaExtrato(std::move(lig));
    if (CdsExtrato.Locate(QStringLiteral("HashCode"), {x->HashCode})) {
        auto g = std::move(CdsExtrato.BeforeDelete);
        CdsExtrato.Delete();
        CdsExtrato.BeforeDelete = std::move(g);
    }
    resetarSelecao();
}

// Brings the current link row up to date with its first cash entry after an edit. The caller has
// to place the cursor on the row of this same link.
void TnDovraDPConciliacaoBancaria::recarregarLinhaLigacao(TnCaixaExtrato& l)
{
    if (l.ListaCaixa.isEmpty()) return;
    const TnCaixa* c = l.ListaCaixa.first();
    CdsCaixaExtrato.Edit();
    TnField* escrit = CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoEscrit);
    if (c->CodigoEscrit > 0) escrit->SetValue(c->CodigoEscrit);
    else escrit->Clear();
    if (c->CodigoConta > 0 && c->CodigoConta != FCodigoConta) {
        CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoConta)->SetValue(c->CodigoConta);
        CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::DescrConta)->SetValue(c->DescrConta.left(100));
    }
    // The text of a group is its number, so only a single entry's history is written over it.
    if (l.ListaCaixa.size() == 1) CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::DescricaoCaixa)->SetValue(c->Historico().left(100));
    CdsCaixaExtrato.Post();
}

void TnDovraDPConciliacaoBancaria::EditarCaixaExtrato(const QList<int>& marcadas)
{
    if (CdsCaixaExtrato.IsEmpty()) return;
    TnConciliacaoBancaria& e = ent();
    // With fewer than two rows marked, the current row is edited in full through the detail
    // dialog. With more, only the office is asked for and given to all of them.
    if (marcadas.size() < 2) {
        TnCaixaExtrato* l = e.GetCaixaExtrato(CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::HashCode)->AsInteger());
        if (!l) return;
        TnDMGuard guarda(CriarDMNovo(QStringLiteral("TnDovraDPConciliacaoBancariaDetalhe")));
        auto* dlg = dynamic_cast<TnDovraDPConciliacaoBancariaDetalhe*>(guarda.get());
        if (!dlg) return;
        dlg->DeterminarExtrato(l);
        MostrarDialogoTransacao(*dlg, 800, 500, {});
        if (dlg->Confirmado) recarregarLinhaLigacao(*l);
        return;
    }
    QString escritorio = TnDMDBXDataModel::Instance().ExternalVar(QStringLiteral("pCODIGOESCRIT")).toString();
    // Cancelling the question leaves the links as they are.
    if (!SolicitarDado(QStringLiteral("Escritório"), QStringLiteral("Escritório"), escritorio)) return;
    // Text that is not a number gives 0, which empties the office of the marked links; those with
    // a counterpart account are then refused by actGravarExecute until they have one.
    const int codigo = escritorio.trimmed().toInt();
    const int iHash = CdsCaixaExtrato.FieldIndex(QStringLiteral("HashCode"));
    QList<int> hashes;
    // The row numbers are turned into hash codes before anything is edited, so the loop below does
    // not depend on rows keeping their places.
    for (int r : marcadas) hashes << CdsCaixaExtrato.ValorNaLinha(r, iHash).toInt();
    for (int hash : hashes) {
        TnCaixaExtrato* l = e.GetCaixaExtrato(hash);
        if (!l || l->ListaCaixa.isEmpty() || !CdsCaixaExtrato.Locate(QStringLiteral("HashCode"), {hash})) continue;
        l->ListaCaixa.first()->CodigoEscrit = codigo;
        recarregarLinhaLigacao(*l);
    }
}

// Gives the items of a link back to the open grids and removes the link from the entity. The
// link's own row is left for the caller to delete, as RemoverCaixaExtrato and esvaziarLigacoes do.
void TnDovraDPConciliacaoBancaria::desfazerLigacao(int hashCode)
{
    TnConciliacaoBancaria& e = ent();
    TnCaixaExtrato* l = e.GetCaixaExtrato(hashCode);
    if (!l) return;
    // The rows are looked up by office and cash code, so the dataset is ordered by these two
    // during the loop and the order shown to the user is restored after it.
    const QString indice = CdsCaixa.IndexFieldNames();
    CdsCaixa.SetIndexFieldNames(QStringLiteral("CodigoEscrit;CodigoCaixa"));
    for (const TnCaixa* c : l->ListaCaixa) {
        // An entry without a cash code was made for the link and never stood on the open grid, so
        // there is no row to give back.
        if (c->CodigoCaixa <= 0) continue;
        if (CdsCaixa.Locate(QStringLiteral("CodigoEscrit;CodigoCaixa"), {c->CodigoEscrit, c->CodigoCaixa})) {
            TnField* fConciliar = CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliar);
            if (valorPreenchido(fConciliar)) {
                // A selected row loses its selection with the part it gives back.
                FTotalCaixa -= fConciliar->AsDecimal();
                // The count, the total and the operation are corrected by hand here, as this path
                // does not go through DefinirValorConciliar.
                if (--FQtdeItensCaixa <= 0) {
                    FQtdeItensCaixa = 0;
                    FTipoMovCaixa = 0;
                }
                FTemSelecaoCaixa = FQtdeItensCaixa > 0;
            }
            CdsCaixa.Edit();
            // The row loses only this link's part: with 250 conciliated and 150 in the link, 100
            // remains. When nothing remains the cell is emptied, as for an entry never
            // conciliated.
            const Decimal resto = CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliado)->AsDecimal() - c->ValorConciliar;
            if (resto.sign() > 0) CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliado)->SetAsDecimal(resto);
            else CdsCaixa.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorConciliado)->Clear();
            fConciliar->Clear();
            CdsCaixa.Post();
        } else {
            linhaCaixaDeItem(*c, c->ValorConciliado - c->ValorConciliar);
        }
    }
    CdsCaixa.SetIndexFieldNames(indice);
    for (const TnExtrato* x : l->ListaExtrato) {
        // A statement line is linked whole and its row was removed, so it is always added anew,
        // and unmarked.
        CdsExtrato.Append();
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::HashCode)->SetValue(x->HashCode);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoExtrato)->SetValue(x->CodigoExtrato);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::CodigoConta)->SetValue(FCodigoConta);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::DataExtrato)->SetValue(x->DataExtrato);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::ValorExtrato)->SetAsDecimal(x->ValorExtrato);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::TipoMovCaixa)->SetValue(x->TipoMovCaixa);
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::HistoricoExtrato)->SetValue(x->Descricao.left(100));
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::NumeroCheque)->SetValue(x->NumeroDocumento.left(40));
        CdsExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::Selecionado)->SetValue(0);
        CdsExtrato.Post();
    }
    // Comes after both loops because they read the lists of the link, which must not be used once
    // the entity has removed it.
    e.DelCaixaExtrato(hashCode);
    CdsCaixa.First();
    CdsExtrato.First();
}

void TnDovraDPConciliacaoBancaria::RemoverCaixaExtrato()
{
    if (CdsCaixaExtrato.IsEmpty()) return;
    if (!nConfirmar(MsgRemoverLigacao())) return;
    // Undoing comes before the row is deleted, since the hash code is read from it.
    desfazerLigacao(CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::HashCode)->AsInteger());
    CdsCaixaExtrato.Delete();
    // Links that remain, automatic ones included, are still to be saved.
    m_pendente = !CdsCaixaExtrato.IsEmpty();
}

// ------------------------------------------------------------------ save, cancel

void TnDovraDPConciliacaoBancaria::actGravarExecute()
{
    // Without links there is nothing to save: the message is shown at once on the form, and the
    // entity is not called.
    if (ent().CaixasExtratos().isEmpty()) {
        LimparMsgLista();
        Msg(ntMsgInformacao, MsgNenhumaLigacao());
        if (Form()) Form()->AtualizarMensagens();
        return;
    }
    const int iConta = CdsCaixaExtrato.FieldIndex(QStringLiteral("CodigoConta"));
    const int iEscrit = CdsCaixaExtrato.FieldIndex(QStringLiteral("CodigoEscrit"));
    for (int r = 0; r < CdsCaixaExtrato.RecordCount(); ++r) {
        const QVariant escrit = CdsCaixaExtrato.ValorNaLinha(r, iEscrit);
        // A row with a counterpart account needs an office. All the rows are checked before saving
        // starts, so one without it stops the save with every link in place.
        if (CdsCaixaExtrato.ValorNaLinha(r, iConta).toInt() > 0 && (escrit.isNull() || escrit.toInt() <= 0)) {
            Msg(ntMsgErro, TnConciliacaoBancaria::MsgSemEscritorio());
            return;
        }
    }
    TnConciliacaoBancaria& e = ent();
    ConfigurarProgressoParcial(CdsCaixaExtrato.RecordCount(),
                               QStringLiteral("Processando conciliação: %1").arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                                                    .toString(CdsCaixaExtrato.RecordCount())));
    // The two numbers passed by the entity are not used; each call moves the progress by one step,
    // against a total of one step for each link row.
    e.SalvarConciliacao([this](int, int) { IncProgressoParcial(); });
    LimparMsgLista();
    if (!e.ListaMensagens.isEmpty()) {
        // The links stay, on the screen and in the entity, to be saved again.
        for (const TMensagem& m : e.ListaMensagens) Msg(m.Tipo, m.Texto);
        return;
    }
    Msg(ntMsgConfirmacao, MsgSucesso());
    for (int n : e.TransacoesGeradas)
        if (n > 0) Msg(ntMsgConfirmacao, TnConciliacaoBancaria::MsgTransacaoGerada(n));
    // The entity's links are cleared before their rows, which are then removed without undoing:
    // the items just saved must not return to the open grids.
    e.LimparCaixasExtratos();
    resetarSelecao();
    // With no groups left on the screen, the numbering starts again at 1.
    FGrupoCaixa = FGrupoExtrato = 0;
    esvaziarLigacoes(false);
    atualizarTela();
}

void TnDovraDPConciliacaoBancaria::actCancelarExecute()
{
    // Undoes each link, so that its cash entries and statement lines are open again for a new
    // match.
    esvaziarLigacoes(true);
    resetarSelecao();
    atualizarTela();
}

void TnDovraDPConciliacaoBancaria::AgruparCaixaExtrato()
{
    // The details are offered only when the current link groups several items on at least one
    // side; a link of one to one already shows everything in its row.
    if (!BtnAgrupamentoHabilitado()) return;
    TnCaixaExtrato* l = ent().GetCaixaExtrato(CdsCaixaExtrato.FieldByName(campos::nDovraDPConciliacaoBancaria::HashCode)->AsInteger());
    if (!l) return;
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TnDovraDPConciliacaoBancariaAgrupamento")));
    auto* dlg = dynamic_cast<TnDovraDPConciliacaoBancariaAgrupamento*>(guarda.get());
    if (!dlg) return;
    // The link has to be given before the dialog is shown, because the lists are filled while it
    // is being configured.
    dlg->DeterminarExtrato(l);
    MostrarDialogoTransacao(*dlg, 800, 500, {});
}
