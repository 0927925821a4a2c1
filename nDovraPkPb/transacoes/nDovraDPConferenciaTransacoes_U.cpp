/*
 * Queries transactions by the user's filters and lays each one out as a block of lines in an
 * in-memory dataset: a header, its account entries and a total. Executar fills the dataset and the
 * transaction list together, because a header line stores its transaction's position in that list.
 * Opening a transaction from the grid turns the position back into the object. The PDF report runs
 * the same field and block writers on a dataset of its own, so it shows the same layout without
 * disturbing the grid.
 */
#include "nDovraDPConferenciaTransacoes_U.h"
#include "transacoes/nDovraAbrirTransacaoArea.h"
#include "transacoes/ConferenciaTransacoes.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/Transacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "report/nrwRelatorioConsulta.h"

// Fields of the conference's lines (made in CriarCampos).
namespace campos::nDovraDPConferenciaTransacoes {
const QString CONTA = QStringLiteral("CONTA");
const QString HISTORICO = QStringLiteral("HISTORICO");
const QString DEBITO = QStringLiteral("DEBITO");
const QString CREDITO = QStringLiteral("CREDITO");
const QString TRANSACAO = QStringLiteral("TRANSACAO");
const QString EHTOTAL = QStringLiteral("EHTOTAL");
const QString ORDEM = QStringLiteral("ORDEM");
} // namespace campos::nDovraDPConferenciaTransacoes

N_REGISTRAR_CLASSE(TnDovraDPConferenciaTransacoes);

namespace {

QString valorConferencia(const Decimal& v)
{
    return v.toStringBR(2);
}

// Appends one line. ORDEM takes the record count before the append, so lines number 0, 1, 2 and
// the index can restore the writing order. A header carries a transacao above 0 and a total line
// has total 1; account lines have 0 in both.
void escreverLinha(TnClientDataSet& ds, const QString& conta, const QString& historico, const QString& debito,
                   const QString& credito, int transacao, int total)
{
    const int ordem = ds.RecordCount();
    ds.Append();
    ds.FieldByName(campos::nDovraDPConferenciaTransacoes::CONTA)->SetAsString(conta);
    ds.FieldByName(campos::nDovraDPConferenciaTransacoes::HISTORICO)->SetAsString(historico);
    ds.FieldByName(campos::nDovraDPConferenciaTransacoes::DEBITO)->SetAsString(debito);
    ds.FieldByName(campos::nDovraDPConferenciaTransacoes::CREDITO)->SetAsString(credito);
    ds.FieldByName(campos::nDovraDPConferenciaTransacoes::TRANSACAO)->SetAsInteger(transacao);
    ds.FieldByName(campos::nDovraDPConferenciaTransacoes::EHTOTAL)->SetAsInteger(total);
    ds.FieldByName(campos::nDovraDPConferenciaTransacoes::ORDEM)->SetAsInteger(ordem);
    ds.Post();
}

} // namespace

TnDovraDPConferenciaTransacoes::TnDovraDPConferenciaTransacoes() = default;
TnDovraDPConferenciaTransacoes::~TnDovraDPConferenciaTransacoes() = default;

// Shared by the grid and the report. Debit and credit are text because they hold amounts already
// formatted, with the side that does not apply left blank. The last three fields are hidden and
// serve navigation, bold type and order.
void TnDovraDPConferenciaTransacoes::CriarCampos(TnClientDataSet& ds)
{
    const auto campo = [&ds](const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho, bool visivel) {
        TnField* f = ds.AddField(QString::fromLatin1(nome), tipo, tamanho, 0);
        f->DisplayLabel = rotulo;
        f->ReadOnly = true;
        f->Visible = visivel;
    };
    campo("CONTA", TnFieldType::String, QStringLiteral("Conta"), 150, true);
    campo("HISTORICO", TnFieldType::String, QStringLiteral("Histórico"), 200, true);
    campo("DEBITO", TnFieldType::String, QStringLiteral("Débito"), 30, true);
    campo("CREDITO", TnFieldType::String, QStringLiteral("Crédito"), 30, true);
    campo("TRANSACAO", TnFieldType::Integer, QString(), 0, false);
    campo("EHTOTAL", TnFieldType::Integer, QString(), 0, false);
    campo("ORDEM", TnFieldType::Integer, QString(), 0, false);
    // The lines are only for display and are rebuilt by each search, so no change log is kept for
    // them.
    ds.LogChanges = false;
    ds.CreateDataSet();
}

void TnDovraDPConferenciaTransacoes::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("nClientDataSet");
    CriarCampos(*m_cds);
    m_cds->SetIndexFieldNames(QStringLiteral("ORDEM"));
}

QString TnDovraDPConferenciaTransacoes::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscrit") : QString();
}

void TnDovraDPConferenciaTransacoes::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // Lines left from an earlier search no longer resolve to a transaction after this: with the
    // list empty, the upper bound test in TransacaoDaLinha rejects their positions.
    m_transacoes.clear();
    Param(QStringLiteral("pCodigoEscrit")).Visible = PegarProduto() == 0;
    if (form) nExecutarGancho(GanchoFormConferenciaTransacoes, *this, form);
}

TnClientDataSet* TnDovraDPConferenciaTransacoes::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_cds.get() : nullptr;
}

QString TnDovraDPConferenciaTransacoes::TextoOperacao(int finalidade)
{
    switch (finalidade) {
    case 1: return QStringLiteral("Recebimento");
    case 2: return QStringLiteral("Pagamento");
    case 3: return QStringLiteral("Movimentação");
    default: return QString();
    }
}

// Writes one block per transaction, in list order. The optional passo is called once per
// transaction and lets the grid advance its progress bar; the report leaves it out.
void TnDovraDPConferenciaTransacoes::EscreverBlocos(TnClientDataSet& ds,
                                                    const std::vector<std::unique_ptr<TTransacao>>& transacoes,
                                                    const std::function<void()>& passo)
{
    int posicao = 0;
    for (const auto& t : transacoes) {
        // Raised before use, so positions start at 1 and 0 stays free to mean "not a header".
        ++posicao;
        if (passo) passo();
        // The last three texts go into a single arg call, so a percent sign inside one of them is
        // not taken for a placeholder.
        escreverLinha(ds, QString(),
                      QStringLiteral("Transação: %1    Data: %2   Valor: %3    Operação: %4")
                          .arg(t->CodigoTransacao)
                          .arg(t->DataTransacao.toString(QStringLiteral("dd/MM/yyyy")), valorConferencia(t->TotalOrigem()),
                               TextoOperacao(t->FinalidadeAcerto)),
                      QString(), QString(), posicao, 0);
        Decimal debitos, creditos;
        for (const auto* lista : {&t->Origem(), &t->OrigemCalc(), &t->Destino()})
            for (const auto& c : *lista) {
                // Entries that are not Viva() are left out of the lines and of the sums alike, so
                // the total matches what is listed.
                if (!c->Viva()) continue;
                // TipoMovimento 1 is a debit and any other value a credit. An entry of 100 with
                // type 1 adds 100 to debitos and fills the debit column; with type 2 it adds to
                // creditos and fills the other.
                const bool debito = c->TipoMovimento == 1;
                (debito ? debitos : creditos) += c->ValorConta;
                escreverLinha(ds, QString::number(c->CodigoConta) + u' ' + c->DescrConta, c->Observacao,
                              debito ? valorConferencia(c->ValorConta) : QString(),
                              debito ? QString() : valorConferencia(c->ValorConta), 0, 0);
            }
        escreverLinha(ds, QString(), QStringLiteral("Total"), valorConferencia(debitos), valorConferencia(creditos), 0, 1);
    }
}

void TnDovraDPConferenciaTransacoes::Executar()
{
    TnDMPowerParam::Executar();
    // A multiple choice becomes one text joined by semicolons, so choices 3 and 7 give "3;7";
    // other parameters give their trimmed text.
    const auto texto = [this](const char* nome) {
        const TnParamItem& p = Param(QString::fromLatin1(nome));
        return p.Tipo == TnTipoParam::Multi ? p.GetAsLista().join(u';').trimmed() : p.GetAsString().trimmed();
    };
    // A blank amount becomes zero, which the range check below treats as "no limit given".
    const auto valor = [this](const char* nome) {
        const TnParamItem& p = Param(QString::fromLatin1(nome));
        return p.IsNull() || p.GetAsString().trimmed().isEmpty() ? Decimal() : p.GetAsDecimal();
    };
    TnConferenciaTransacoes c;
    c.DataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    c.DataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    c.CodigoEscritIncl = texto("pCodigoEscrit");
    c.TipoOperacaoIncl = texto("pTipoOperacao");
    c.CodigoAcertoIncl = texto("pCodigoAcerto");
    c.Documento = texto("pDocumento");
    c.ClienteFornecedor = texto("pCodigoPessoaFin");
    c.CodigoConta = texto("pCodigoConta");
    c.CodigoHistCtb = texto("pCodigoHistCtbDovra");
    c.ComplHistorico = texto("pComplHistorico");
    c.ValorMinimo = valor("pValorMinimo");
    c.ValorMaximo = valor("pValorMaximo");
    c.Ordenar = Param(QStringLiteral("pOrdenar")).GetAsInteger();
    // The order of the dates is checked only when both are valid, so an open period passes.
    if (c.DataInicial.isValid() && c.DataFinal.isValid() && c.DataInicial > c.DataFinal)
        throw EnException(nDovraSDataInicialMaior);
    // Compared only when both are above zero: 500 with a blank maximum passes, 500 with a maximum
    // of 100 raises.
    if (c.ValorMinimo > Decimal() && c.ValorMaximo > Decimal() && c.ValorMinimo > c.ValorMaximo)
        throw EnException(nDovraSValorMinimoMaior);

    // The lines point into the list: both are replaced together.
    auto lista = c.Consultar();
    m_cds->DisableControls();
    // The index is taken off during the rewrite; lines are appended in ORDEM sequence anyway, and
    // fim puts it back.
    m_cds->SetIndexFieldNames(QString());
    SetProgressoVisivel(true);
    // Must run on success and on failure alike: it restores the index, goes to the first line,
    // hides the progress bar and balances DisableControls.
    const auto fim = [this] {
        m_cds->SetIndexFieldNames(QStringLiteral("ORDEM"));
        if (!m_cds->IsEmpty()) m_cds->First();
        SetProgressoVisivel(false);
        m_cds->EnableControls();
    };
    try {
        while (!m_cds->IsEmpty()) {
            m_cds->First();
            m_cds->Delete();
        }
        // Replaced after the old lines are gone and before new ones are written, so even a load
        // that breaks off halfway leaves headers whose positions belong to this list.
        m_transacoes = std::move(lista);
        if (!m_transacoes.empty()) {
            ConfigurarProgressoParcial(int(m_transacoes.size()), QStringLiteral("Carregando dados..."));
            EscreverBlocos(*m_cds, m_transacoes, [this] { IncProgressoParcial(); });
        }
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

// Only header lines lead to a transaction; account and total lines hold 0 and give null. Position
// 1 is element 0 of the list. The pointer belongs to m_transacoes and is valid until the next
// search or configuration.
TTransacao* TnDovraDPConferenciaTransacoes::TransacaoDaLinha() const
{
    if (m_cds->IsEmpty()) return nullptr;
    const int posicao = m_cds->FieldByName(campos::nDovraDPConferenciaTransacoes::TRANSACAO)->AsInteger();
    if (posicao <= 0 || posicao > int(m_transacoes.size())) return nullptr;
    return m_transacoes[size_t(posicao - 1)].get();
}

void TnDovraDPConferenciaTransacoes::AbrirTransacaoLinha()
{
    const TTransacao* t = TransacaoDaLinha();
    if (!t) return;
    AbrirTransacaoNaAreaTrabalho(t->CodigoEscrit, t->CodigoTransacao, t->FinalidadeAcerto, t->DataTransacao);
}

// Builds the selection text printed on the report. The period and the order are always written;
// the other filters appear only when filled in.
QStringList TnDovraDPConferenciaTransacoes::ParametrosRelatorio()
{
    const auto texto = [this](const char* nome) {
        const TnParamItem& p = Param(QString::fromLatin1(nome));
        return p.Tipo == TnTipoParam::Multi ? p.GetAsLista().join(u';').trimmed() : p.GetAsString().trimmed();
    };
    const auto data = [this](const char* nome) {
        return Param(QString::fromLatin1(nome)).GetAsDate().toString(QStringLiteral("dd/MM/yyyy"));
    };
    QStringList r{QStringLiteral("Período: %1 a %2").arg(data("pDataInicial"), data("pDataFinal"))};
    const std::pair<const char*, QString> outros[] = {
        {"pCodigoEscrit", QStringLiteral("Escritório")}, {"pTipoOperacao", QStringLiteral("Tipo Operação")},
        {"pCodigoAcerto", QStringLiteral("Transação")},  {"pValorMinimo", QStringLiteral("Valor Mínimo")},
        {"pValorMaximo", QStringLiteral("Valor Máximo")}};
    for (const auto& [nome, rotulo] : outros)
        if (const QString t = texto(nome); !t.isEmpty()) r << rotulo + QStringLiteral(": ") + t;
    // 2 prints "Data"; any other value prints "Transação".
    r << QStringLiteral("Ordenar: ") + (Param(QStringLiteral("pOrdenar")).GetAsInteger() == 2 ? QStringLiteral("Data")
                                                                                              : QStringLiteral("Transação"));
    return r;
}

// Reports from the loaded transactions without querying again, so a search must have found lines
// first. Returns true only when the report gives a count above zero.
bool TnDovraDPConferenciaTransacoes::GerarRelatorio(const QString& arquivo)
{
    if (m_cds->IsEmpty()) return false;
    return nDovraRRConferenciaTransacoes(m_transacoes, ParametrosRelatorio(), arquivo) > 0;
}

// Rebuilds the lines from the transactions in a local dataset, leaving the grid's current record
// and index alone. Returns 0 without creating a PDF when there is nothing to list.
int nDovraRRConferenciaTransacoes(const std::vector<std::unique_ptr<TTransacao>>& transacoes, const QStringList& parametros,
                                  const QString& arquivo)
{
    TnClientDataSet ds;
    TnDovraDPConferenciaTransacoes::CriarCampos(ds);
    TnDovraDPConferenciaTransacoes::EscreverBlocos(ds, transacoes);
    if (ds.IsEmpty()) return 0;
    TnrwRelatorioConsulta r(&ds);
    r.Titulo = QStringLiteral("Conferência Transações");
    r.Selecao = parametros;
    return r.GerarPdf(arquivo);
}

// Bold is for total lines, those with EHTOTAL 1. A row outside the dataset, or a missing field,
// gives false.
bool TnDovraDPConferenciaTransacoes::LinhaEmNegrito(int linha) const
{
    const int iTotal = m_cds->FieldIndex(QStringLiteral("EHTOTAL"));
    return linha >= 0 && linha < m_cds->RecordCount() && iTotal >= 0 && m_cds->ValorNaLinha(linha, iTotal).toInt() == 1;
}
