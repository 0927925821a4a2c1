/*
 * Fills two in-memory datasets, a summary and its details, with current accounts, the balance
 * before the period and the flow items. ValidarDado copies the parameters into members, which
 * Executar and the report parameters then read, so it has to run before them. Executar gives
 * related master and detail rows the same TipoLinha and Chave, and the row detail panel filters
 * the detail dataset by that pair. The datasets are created with the data module and emptied at
 * each run.
 */
#include "nDovraDPConsultaFluxoCaixa_U.h"
#include "nDovraRRFluxoCaixaPrevisto_U.h"
#include "transacoes/FluxoCaixa.h"
#include "core/nDialogos.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

N_REGISTRAR_CLASSE(TnDovraDPConsultaFluxoCaixa);

namespace {

// The order must match the array "valores" in Executar, since both are walked with the same index.
const QStringList kValores{QStringLiteral("ValorReceber"), QStringLiteral("ValorRecebido"), QStringLiteral("ValorPagar"),
                           QStringLiteral("ValorPago")};

// Both datasets share one definition with two differences: the detail has Vencimento ahead of
// Descricao and gains Limite, while the master starts with a wider, untitled description.
void criarCampos(TnClientDataSet& ds, bool detalhe)
{
    const auto valor = [&ds](const QString& nome, const QString& rotulo) {
        TnField* f = ds.AddField(nome, TnFieldType::Decimal, 2, 18);
        f->DisplayLabel = rotulo;
        f->DisplayFormat = QStringLiteral("#,##0.00");
    };
    if (detalhe) ds.AddField(campos::nDovraDPConsultaFluxoCaixa::Vencimento, TnFieldType::Date)->DisplayLabel = QStringLiteral("Vencimento");
    TnField* d = ds.AddField(campos::nDovraDPConsultaFluxoCaixa::Descricao, TnFieldType::String, detalhe ? 100 : 200);
    d->DisplayLabel = detalhe ? QStringLiteral("Descrição") : QStringLiteral(" ");
    if (!detalhe) ds.AddField(campos::nDovraDPConsultaFluxoCaixa::Vencimento, TnFieldType::Date)->DisplayLabel = QStringLiteral("Vencimento");
    valor(QStringLiteral("ValorReceber"), QStringLiteral("Valor Receber R$"));
    valor(QStringLiteral("ValorRecebido"), QStringLiteral("Valor Recebido R$"));
    valor(QStringLiteral("ValorPagar"), QStringLiteral("Valor Pagar R$"));
    valor(QStringLiteral("ValorPago"), QStringLiteral("Valor Pago R$"));
    if (detalhe) valor(QStringLiteral("Limite"), QStringLiteral("Limite R$"));
    valor(QStringLiteral("SaldoSemLimite"), QStringLiteral("Saldo Sem Limite R$"));
    valor(QStringLiteral("SaldoComLimite"), QStringLiteral("Saldo Com Limite R$"));
    for (const char* n : {"TipoLinha", "Chave"}) {
        // The first letter picks the type: TipoLinha is a number, Chave a text of up to 40
        // characters. Both are hidden because they only link master and detail rows.
        TnField* f = n[0] == 'T' ? ds.AddField(QString::fromLatin1(n), TnFieldType::Smallint)
                                 : ds.AddField(QString::fromLatin1(n), TnFieldType::String, 40);
        f->Visible = false;
    }
    ds.LogChanges = false;
    ds.CreateDataSet();
}

} // namespace

TnDovraDPConsultaFluxoCaixa::TnDovraDPConsultaFluxoCaixa() = default;
TnDovraDPConsultaFluxoCaixa::~TnDovraDPConsultaFluxoCaixa() = default;

void TnDovraDPConsultaFluxoCaixa::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_master = std::make_unique<TnClientDataSet>();
    m_detalhe = std::make_unique<TnClientDataSet>();
    // The public pointers only borrow the datasets; the unique_ptr members own and free them.
    FClientDataSet = m_master.get();
    FClientDataSetDet = m_detalhe.get();
    FClientDataSet->Name = QStringLiteral("nClientDataSet");
    FClientDataSetDet->Name = QStringLiteral("nClientDataSetDet");
    criarCampos(*FClientDataSet, false);
    criarCampos(*FClientDataSetDet, true);
}

TnClientDataSet* TnDovraDPConsultaFluxoCaixa::FindDataSet(const QString& nome)
{
    if (nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0) return FClientDataSet;
    if (nome.compare(QStringLiteral("nClientDataSetDet"), Qt::CaseInsensitive) == 0) return FClientDataSetDet;
    return nullptr;
}

QString TnDovraDPConsultaFluxoCaixa::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscrit") : QString();
}

void TnDovraDPConsultaFluxoCaixa::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (PegarProduto() == 0) Param(QStringLiteral("pCodigoEscrit")).Visible = true;
    if (form) nExecutarGancho(GanchoFormFluxoCaixa, *this, form);
}

int TnDovraDPConsultaFluxoCaixa::TipoLinha(int linha) const
{
    // 0 is no value of TnTipoLinhaFluxo, so a caller comparing kinds matches nothing for a row
    // outside the data.
    if (linha < 0 || linha >= FClientDataSet->RecordCount()) return 0;
    return FClientDataSet->ValorNaLinha(linha, FClientDataSet->FieldByName(campos::nDovraDPConsultaFluxoCaixa::TipoLinha)->Index()).toInt();
}

QString TnDovraDPConsultaFluxoCaixa::actExibirRelatorioFluxoCaixa()
{
    TnDovraRRFluxoCaixaPrevisto relatorio;
    for (const auto& [nome, valor] : ParametrosRelatorio()) relatorio.SetParam(nome, valor);
    QString arquivo = QStringLiteral("FluxoCaixaPrevisto.pdf");
    // The dialog receives the suggested name and changes it in place; cancelling leaves before any
    // PDF is generated.
    if (!EscolherArquivoGravar(QStringLiteral("Fluxo de Caixa Previsto"), QStringLiteral("PDF (*.pdf)"), arquivo)) return {};
    relatorio.GerarPdf(arquivo);
    return arquivo;
}

void TnDovraDPConsultaFluxoCaixa::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    FCODIGOESCRIT = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    FCodigoConta = Param(QStringLiteral("pCodigoConta")).GetAsString().trimmed();
    FOrigemLcto = Param(QStringLiteral("pOrigemLctoCaixaCh")).GetAsString().trimmed();
    // An empty end date leaves the period open and is not compared. An empty start date passes
    // too, because an invalid QDate sorts before every valid one.
    if (FDataFinal.isValid() && FDataFinal < FDataInicial)
        throw EnException(QStringLiteral("Data inicial não pode ser maior que a data final. Verifique!"));
}

void TnDovraDPConsultaFluxoCaixa::Executar()
{
    TnDMPowerParam::Executar();
    LimparMsgLista();
    TnClientDataSet& m = *FClientDataSet;
    TnClientDataSet& d = *FClientDataSetDet;
    // The filter left by the detail panel and the order left by the last run are removed before
    // the rows are dropped, so the new rows are written to plain, empty datasets.
    for (TnClientDataSet* ds : {&m, &d}) {
        ds->DisableControls();
        ds->SetFiltered(false);
        ds->SetIndexFieldNames(QString());
        ds->Close();
        ds->CreateDataSet();
    }
    // The destructor restores order, position and controls on every way out, including an
    // exception while loading, so the grids don't stay frozen.
    struct TRestaurar {
        TnClientDataSet &m, &d;
        ~TRestaurar()
        {
            for (TnClientDataSet* ds : {&m, &d}) {
                ds->SetIndexFieldNames(QStringLiteral("Vencimento"));
                ds->First();
                ds->EnableControls();
            }
        }
    } restaurar{m, d};
    Decimal saldo, saldoLimite, limite;

    TnDadosContasCorrentes cc(FCODIGOESCRIT, FDataInicial, FCodigoConta, FOrigemLcto);
    cc.CarregarItensCC();
    TnItensFluxoCaixa itens(FCODIGOESCRIT, FDataInicial, FDataFinal, FCodigoConta, FOrigemLcto, false);
    itens.CarregarItens();
    itens.CarregarSaldoAnterior();

    // Starts a row and leaves it open, so the caller can add its values and must then call Post.
    const auto linha = [](TnClientDataSet& ds, int tipo, const QString& chave, const QString& descricao) {
        ds.Append();
        ds.FieldByName(campos::nDovraDPConsultaFluxoCaixa::TipoLinha)->SetValue(tipo);
        ds.FieldByName(campos::nDovraDPConsultaFluxoCaixa::Chave)->SetValue(chave);
        ds.FieldByName(campos::nDovraDPConsultaFluxoCaixa::Descricao)->SetValue(descricao);
    };
    const auto dec = [](TnClientDataSet& ds, const QString& campo, const Decimal& v) { ds.FieldByName(campo)->SetAsDecimal(v); };
    for (const TnContaCorrenteFluxo& c : cc.Itens()) {
        // The code is padded to four digits: account 12 is shown as "C/C0012" followed by its
        // description.
        const QString descricao = QStringLiteral("C/C%1 %2").arg(c.CodigoConta, 4, 10, QLatin1Char('0')).arg(c.DescrConta);
        linha(m, tlfContaCorrente, QString::number(c.CodigoConta), descricao);
        dec(m, QStringLiteral("SaldoSemLimite"), c.Saldo);
        // A limit of 500 with a balance of -200 leaves 300 available.
        dec(m, QStringLiteral("SaldoComLimite"), c.Limite + c.Saldo);
        m.Post();
        // The detail row repeats kind and key but carries the limit alone, the one column the
        // panel shows for an account.
        linha(d, tlfContaCorrente, QString::number(c.CodigoConta), descricao);
        dec(d, QStringLiteral("Limite"), c.Limite);
        d.Post();
        limite += c.Limite;
    }
    // The running balance starts from the previous balance of the items, not from the sum of the
    // account balances above; only the limits are added up from the accounts.
    saldo = itens.SaldoAnterior();
    saldoLimite = saldo + limite;
    for (TnClientDataSet* ds : {&m, &d}) {
        // The key is empty in both datasets, so the kind alone links this master row to its
        // detail.
        linha(*ds, tlfSaldoAnterior, QString(), QStringLiteral("Saldo Anterior"));
        dec(*ds, QStringLiteral("SaldoSemLimite"), saldo);
        dec(*ds, QStringLiteral("SaldoComLimite"), saldoLimite);
        ds->Post();
    }
    // The date rows: one per due date, with the balances after its last item.
    m.SetIndexFieldNames(QStringLiteral("Vencimento"));
    // Both balances run in the order of the list, so a date row shows the closing balance of its
    // day only when the items come sorted by due date.
    for (const TnItemFluxo& i : itens.Itens()) {
        const Decimal valores[] = {i.ValorReceber, i.ValorRecebido, i.ValorPagar, i.ValorPago};
        // Receipts raise and payments lower both balances alike. From 1000 without and 1500 with
        // limit, 300 to receive and 100 to pay give 200, hence 1200 and 1700.
        const Decimal variacao = (i.ValorReceber + i.ValorRecebido) - (i.ValorPagar + i.ValorPago);
        saldo += variacao;
        saldoLimite += variacao;
        const QString chave = i.Vencimento.toString(Qt::ISODate);
        // The kind is part of the search because account rows use the same key column for their
        // codes.
        if (m.Locate(QStringLiteral("TipoLinha;Chave"), QVariantList{int(tlfData), chave})) {
            m.Edit();
            // A further item of the same date adds to the four amounts, while the two balances
            // below are overwritten with the latest ones.
            for (int k = 0; k < 4; ++k) dec(m, kValores[k], m.FieldByName(kValores[k])->AsDecimal() + valores[k]);
        } else {
            linha(m, tlfData, chave, QString());
            m.FieldByName(campos::nDovraDPConsultaFluxoCaixa::Vencimento)->SetValue(i.Vencimento);
            for (int k = 0; k < 4; ++k) dec(m, kValores[k], valores[k]);
        }
        dec(m, QStringLiteral("SaldoSemLimite"), saldo);
        dec(m, QStringLiteral("SaldoComLimite"), saldoLimite);
        m.Post();
        // The detail gets one row per item, even where the master merges several into one date.
        linha(d, tlfData, chave, i.Descricao);
        d.FieldByName(campos::nDovraDPConsultaFluxoCaixa::Vencimento)->SetValue(i.Vencimento);
        for (int k = 0; k < 4; ++k) dec(d, kValores[k], valores[k]);
        d.Post();
    }
}

// Works on the current master row, so the caller must position the master first.
QStringList TnDovraDPConsultaFluxoCaixa::nDBGridEhRowDetailPanelShow()
{
    TnClientDataSet& m = *FClientDataSet;
    TnClientDataSet& d = *FClientDataSetDet;
    const int tipo = m.FieldByName(campos::nDovraDPConsultaFluxoCaixa::TipoLinha)->AsInteger();
    const QString chave = m.FieldByName(campos::nDovraDPConsultaFluxoCaixa::Chave)->AsString();
    // The old filter is switched off before its predicate is replaced. The new one holds kind and
    // key by value, so it keeps selecting the same rows if the master moves on.
    d.SetFiltered(false);
    // By the row's kind and key, never by its text.
    d.Filter = [tipo, chave](const TnClientDataSet& ds) {
        return ds.FieldByName(campos::nDovraDPConsultaFluxoCaixa::TipoLinha)->AsInteger() == tipo &&
               ds.FieldByName(campos::nDovraDPConsultaFluxoCaixa::Chave)->AsString() == chave;
    };
    d.SetFiltered(true);
    d.First();
    // The returned columns are those that Executar filled for this kind of row; the others would
    // be blank.
    if (tipo == tlfContaCorrente) return {QStringLiteral("Limite")};
    if (tipo == tlfSaldoAnterior) return {QStringLiteral("SaldoSemLimite"), QStringLiteral("SaldoComLimite")};
    return kValores;
}

// Uses the values of the last ValidarDado, not the current parameters. An empty date becomes an
// empty text.
QList<std::pair<QString, QString>> TnDovraDPConsultaFluxoCaixa::ParametrosRelatorio() const
{
    return {{QStringLiteral("ReportFor"), QStringLiteral("1")},
            {QStringLiteral("pDataInicial"), FDataInicial.toString(QStringLiteral("dd/MM/yyyy"))},
            {QStringLiteral("pDataFinal"), FDataFinal.toString(QStringLiteral("dd/MM/yyyy"))},
            {QStringLiteral("pCODIGOESCRIT"), QString::number(FCODIGOESCRIT)},
            {QStringLiteral("pOrigemLctoCaixaCh"), FOrigemLcto},
            {QStringLiteral("pCodigodaConta"), FCodigoConta}};
}
