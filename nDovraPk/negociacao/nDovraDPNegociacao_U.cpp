/*
 * Drives the negotiation screen: it lists a client's titles, lets the user pick and adjust them,
 * turns them into instalments and saves, deletes or reprints the result. Executar loads
 * everything, and for a stored negotiation it also rebuilds the origins and destinations already
 * saved. The shared TnNegociacao object holds the real state; the two in-memory datasets are its
 * view, joined to its entries by HASHCODE. Two dialogs, opened by class name, change that same
 * object, so the screen re-reads it after they close. RecalcularTotais derives the button states
 * and the unsaved-change flag, and therefore follows changes to either side.
 */
#include "nDovraDPNegociacao_U.h"
#include "nDovraDPNegociacaoDetalhamento_U.h"
#include "nDovraDPNegociacaoTitulo_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDicionario.h"
#include "data/nFieldMapper.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"
#include "transacoes/DialogoTransacao.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/Negociacao.h"
#include "campos/DOVRAACERTO.h"
#include "campos/DOVRAACERTONEGOCIACAO.h"
#include "campos/DOVRACFGFINANCEIRO.h"
#include "campos/DOVRACONTA.h"
#include "campos/PESSOAFINANCEIRO.h"
#include <QSqlQuery>

// Fields of the lists of the negotiation's origins and destinations (made in
// criarDataSets).
namespace campos::nDovraDPNegociacao {
const QString CODIGOCONTA = QStringLiteral("CODIGOCONTA");
const QString HASHCODE = QStringLiteral("HASHCODE");
const QString VALORTOTAL = QStringLiteral("VALORTOTAL");
const QString JURO = QStringLiteral("JURO");
const QString TAXAJUROS = QStringLiteral("TAXAJUROS");
const QString MULTA = QStringLiteral("MULTA");
const QString DESCONTO = QStringLiteral("DESCONTO");
const QString SELECIONAR = QStringLiteral("SELECIONAR");
const QString SITUACAODOC = QStringLiteral("SITUACAODOC");
const QString MULTAMODULO = QStringLiteral("MULTAMODULO");
const QString VALORNOMINAL = QStringLiteral("VALORNOMINAL");
const QString CODIGOPESSOAFIN = QStringLiteral("CODIGOPESSOAFIN");
} // namespace campos::nDovraDPNegociacao

N_REGISTRAR_CLASSE(TnDovraDPNegociacao);

namespace {

const QString pCodigoEscritNegociacao = QStringLiteral("pCODIGOESCRIT");
const QString pCodigoAcerto = QStringLiteral("pCodigoAcerto");
const QString pDataOper = QStringLiteral("pDataOper");
const QString pCodigoPessoaFinNegociacao = QStringLiteral("pCODIGOPESSOAFIN");

// Keys for Botao(), which compares them exactly, case included.
const QString kBtnExcluir = QStringLiteral("btnExcluirNegociacao");
const QString kBtnDetalhar = QStringLiteral("btnDetalhamento");
const QString kBtnNegociar = QStringLiteral("btnNegociar");
const QString kBtnBoleto = QStringLiteral("btnBoletos");

const QString kFormatoValor = QStringLiteral("#,##0.00");

// The columns of the titles query the screen reads.
class TMapTit : public TnFieldMapper {
public:
    static const char* NomeClasse() { return "TMapTit"; }
    // Pointers to the fields of the open query, not copies: they show the row the dataset stands
    // on, so one mapper serves a whole loop and must not be used after the dataset is freed.
    TnField *CODIGORECIBO = nullptr, *CodigoEscrit = nullptr, *CODIGOTITULO = nullptr, *CODIGOCABECALHO = nullptr,
            *CODIGOCONTA = nullptr, *CODIGOPESSOAFIN = nullptr, *CODIGOIMOVEL = nullptr, *SITUACAODOC = nullptr,
            *DOCUMENTO = nullptr, *HISTORICO = nullptr, *DTLCTO = nullptr, *DTVENCTO = nullptr, *VALOR = nullptr,
            *JURO = nullptr, *MULTA = nullptr, *DESCONTO = nullptr, *TARIFA = nullptr, *ORIGEMLCTOCAIXA = nullptr,
            *CODIGOBOLETO = nullptr, *PARCELA = nullptr, *TOTALPARCELA = nullptr;
    // Ties column names to the members above. A new column needs both a member and an entry here,
    // or its pointer stays null.
    QList<Referencia> Referencias() override
    {
        return {{"CODIGORECIBO", &CODIGORECIBO}, {"CodigoEscrit", &CodigoEscrit}, {"CODIGOTITULO", &CODIGOTITULO},
                {"CODIGOCABECALHO", &CODIGOCABECALHO}, {"CODIGOCONTA", &CODIGOCONTA}, {"CODIGOPESSOAFIN", &CODIGOPESSOAFIN},
                {"CODIGOIMOVEL", &CODIGOIMOVEL}, {"SITUACAODOC", &SITUACAODOC}, {"DOCUMENTO", &DOCUMENTO},
                {"HISTORICO", &HISTORICO}, {"DTLCTO", &DTLCTO}, {"DTVENCTO", &DTVENCTO}, {"VALOR", &VALOR},
                {"JURO", &JURO}, {"MULTA", &MULTA}, {"DESCONTO", &DESCONTO}, {"TARIFA", &TARIFA},
                {"ORIGEMLCTOCAIXA", &ORIGEMLCTOCAIXA}, {"CODIGOBOLETO", &CODIGOBOLETO}, {"PARCELA", &PARCELA},
                {"TOTALPARCELA", &TOTALPARCELA}};
    }
};

// Amounts of the query as they are stored: 2 decimals.
Decimal valor(const TnField* f) { return f->IsNull() ? Decimal() : Decimal::fromVariant(f->Value(), 2).round(2); }
// Null reads as 0, which the callers treat as "no code". The field is read as a large integer and
// narrowed to int.
int inteiro(const TnField* f) { return f->IsNull() ? 0 : int(f->AsLargeInt()); }
QString texto(const TnField* f) { return f->IsNull() ? QString() : f->AsString(); }
QVariant decNegociacao(const Decimal& d) { return QVariant::fromValue(d); }
QVariant dataOuNula(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// A local static, created on first use and shared by the instances of this screen.
TnDovraDPNegociacao::TnImprimirRelatorio& impressaoRelatorio()
{
    static TnDovraDPNegociacao::TnImprimirRelatorio f;
    return f;
}

// A dialog of the negotiation: created by name, shown modally at its size,
// freed afterwards.
void mostrarDialogo(const QString& classe, int codigoEscrit, int largura, int altura)
{
    // The guard owns the dialog object and frees it on leaving, also when an exception passes
    // through.
    TnDMGuard guarda(CriarDMNovo(classe));
    // Fails for a class that is not a parameter dialog, and the user gets a message instead of a
    // crash.
    auto* dlg = dynamic_cast<TnDMPowerParam*>(guarda.get());
    if (!dlg) throw EnException(QStringLiteral("Rotina ainda não disponível."));
    // Set before the dialog is shown, because the instalment dialog looks up the boleto
    // configuration within this office.
    dlg->Param(QStringLiteral("pCODIGOESCRIT")).SetValue(codigoEscrit);
    // The dialog is modal, so when this returns its results are already in the shared negotiation
    // and the callers can read them.
    MostrarDialogoTransacao(*dlg, largura, altura);
}

} // namespace

TnDovraDPNegociacao::TnDovraDPNegociacao() = default;
TnDovraDPNegociacao::~TnDovraDPNegociacao() = default;

// Hands back the previous function so that a caller can restore it later. Setting an empty
// function makes Boletos show a message instead of printing.
TnDovraDPNegociacao::TnImprimirRelatorio TnDovraDPNegociacao::SetImprimirRelatorio(TnImprimirRelatorio f)
{
    TnImprimirRelatorio anterior = std::move(impressaoRelatorio());
    impressaoRelatorio() = std::move(f);
    return anterior;
}

// Gives a pointer into m_botoes, or nullptr for an unknown name. The pointer holds until the list
// is rebuilt. The methods here use it without a test, so criarBotoes must have run.
TnDovraDPNegociacao::TBotao* TnDovraDPNegociacao::Botao(const QString& nome)
{
    for (TBotao& b : m_botoes)
        if (b.Nome == nome) return &b;
    return nullptr;
}

void TnDovraDPNegociacao::criarBotoes()
{
    const auto b = [this](const QString& nome, const char* caption, int imagem, const char* atalho, std::function<void()> acao) {
        m_botoes.push_back({nome, QString::fromUtf8(caption), imagem, QString::fromLatin1(atalho), false, std::move(acao)});
    };
    // Clearing first keeps a second call from doubling the buttons.
    m_botoes.clear();
    b(kBtnExcluir, "Excluir Negociação", 6, "Ctrl+Shift+E", [this] { ExcluirNegociacao(); });
    b(kBtnDetalhar, "Detalhamento", 100, "F6", [this] { Detalhamento(); });
    b(kBtnNegociar, "Negociar", 35, "Ctrl+Shift+N", [this] { Negociar(); });
    b(kBtnBoleto, "Imprimir Boletos", 43, "Ctrl+Shift+B", [this] { Boletos(); });
}

void TnDovraDPNegociacao::telaAlterada()
{
    // The callback is optional. It tells the view to read the labels, totals and button states
    // again.
    if (OnTelaAlterada) OnTelaAlterada();
}

// ------------------------------------------------------------ datasets

void TnDovraDPNegociacao::criarDataSets()
{
    // Builds both lists completely before CreateDataSet opens them. The names given here are the
    // ones FindDataSet answers to.
    m_cdsOrigem = std::make_unique<TnClientDataSet>();
    m_cdsOrigem->Name = QStringLiteral("CdsOrigem");
    m_cdsDestino = std::make_unique<TnClientDataSet>();
    m_cdsDestino->Name = QStringLiteral("CdsDestino");
    const auto campo = [](TnClientDataSet& c, const char* nome, TnFieldType tipo, const QString& rotulo, bool visivel,
                          int tamanho = 0, int precisao = 0) {
        TnField* f = c.AddField(QString::fromLatin1(nome), tipo, tamanho, precisao);
        f->DisplayLabel = rotulo;
        f->Visible = visivel;
        return f;
    };
    const auto dinheiro = [&campo](TnClientDataSet& c, const char* nome, const QString& rotulo, int largura) {
        TnField* f = campo(c, nome, TnFieldType::Decimal, rotulo, true, 2, 15);
        f->Definicao.Dicionario = QStringLiteral("DICVALOR");
        AplicarDicionario(*f);
        // Set a second time because AplicarDicionario may replace the caption; the dictionary
        // entry is applied for its other settings.
        f->DisplayLabel = rotulo;
        f->DisplayFormat = kFormatoValor;
        f->Definicao.DisplayWidth = largura;
        return f;
    };
    const auto data = [&campo](TnClientDataSet& c, const char* nome, const QString& rotulo) {
        TnField* f = campo(c, nome, TnFieldType::Date, rotulo, true);
        f->Definicao.Dicionario = QStringLiteral("DICDATA");
        AplicarDicionario(*f);
        f->DisplayLabel = rotulo;
        return f;
    };
    // Fields whose caption and values come from their dictionary entry.
    const auto doDicionario = [](TnField* f, const char* entrada) {
        f->Definicao.Dicionario = QString::fromLatin1(entrada);
        AplicarDicionario(*f);
        return f;
    };

    TnClientDataSet& o = *m_cdsOrigem;
    // The row number given by CarregarCdsOrigem. It is the key by which AddEntrada and DelEntrada
    // find the entry that belongs to a row.
    campo(o, "HASHCODE", TnFieldType::Integer, QString(), false);
    campo(o, "CODIGOCABECALHO", TnFieldType::Integer, QString(), false);
    campo(o, "CODIGORECIBO", TnFieldType::Integer, QStringLiteral("Recibo"), false)->Definicao.DisplayWidth = 7;
    doDicionario(campo(o, "CODIGOTITULO", TnFieldType::Integer, QString(), false), "CODIGOTITULO");
    campo(o, "TITULORECIBO", TnFieldType::String, QStringLiteral("Recibo/Título"), true, 20)->Definicao.DisplayWidth = 7;
    doDicionario(campo(o, "CODIGOPESSOAFIN", TnFieldType::Integer, QString(), false), "CODIGOPESSOAFIN");
    campo(o, "DOCUMENTO", TnFieldType::String, QStringLiteral("Documento"), true, 20)->Definicao.DisplayWidth = 10;
    data(o, "DTLCTO", QStringLiteral("Lançamento"));
    data(o, "DTVENCTO", QStringLiteral("Vencimento"));
    dinheiro(o, "VALORNOMINAL", QStringLiteral("Vlr Nominal"), 8);
    dinheiro(o, "TAXAJUROS", QStringLiteral("Tx. Juros"), 8);
    dinheiro(o, "JURO", QStringLiteral("Vlr Juros"), 8);
    dinheiro(o, "MULTA", QStringLiteral("Vlr Multa"), 8);
    dinheiro(o, "DESCONTO", QStringLiteral("Vlr Desconto"), 8);
    dinheiro(o, "VALORTOTAL", QStringLiteral("Vlr Total"), 8);
    TnField* origem = campo(o, "ORIGEMLCTOCAIXA", TnFieldType::Integer, QStringLiteral("Origem"), true);
    doDicionario(origem, "ORIGEMLCTOCAIXA")->Definicao.DisplayWidth = 7;
    TnField* conta = campo(o, "CODIGOCONTA", TnFieldType::Integer, QStringLiteral("Conta"), true);
    doDicionario(conta, "CODIGOCONTA")->Definicao.DisplayWidth = 7;
    campo(o, "DESCRCONTA", TnFieldType::String, QStringLiteral("Descrição Conta"), true, 100)->Definicao.DisplayWidth = 20;
    campo(o, "HISTORICO", TnFieldType::String, QStringLiteral("Histórico"), true, 100)->Definicao.DisplayWidth = 15;
    TnField* situacao = campo(o, "SITUACAODOC", TnFieldType::Integer, QStringLiteral("Situação"), true);
    doDicionario(situacao, "SITUACAODOC");
    // Makes sure that value 0, which is also what a null situation is loaded as, has a name to
    // show; the test avoids a second entry.
    if (!situacao->Definicao.NomesValores.contains(QStringLiteral("Aberto=0")))
        situacao->Definicao.NomesValores << QStringLiteral("Aberto=0");
    // 1 for a picked title and 0 for the others. MarcarOrigem reads it to decide between picking
    // and dropping.
    campo(o, "SELECIONAR", TnFieldType::Integer, QString(), false);
    // Keeps the fine as the query gave it, so that dropping a title can undo a fine typed in the
    // dialog.
    campo(o, "MULTAMODULO", TnFieldType::Float, QString(), false);
    campo(o, "CodigoEscrit", TnFieldType::Integer, QString(), false);
    campo(o, "CODIGOIMOVEL", TnFieldType::String, QStringLiteral("Imóvel"), false, 100);
    o.LogChanges = false;
    // Rows are never deleted by the user.
    o.BeforeDelete = [](TnClientDataSet&) { throw EAbort(); };

    TnClientDataSet& d = *m_cdsDestino;
    campo(d, "HASHCODE", TnFieldType::Integer, QString(), false);
    campo(d, "PARCELA", TnFieldType::Integer, QStringLiteral("Parcela"), true);
    data(d, "DTLCTO", QStringLiteral("Lançamento"));
    data(d, "DTVENCTO", QStringLiteral("Vencimento"));
    dinheiro(d, "VALORNOMINAL", QStringLiteral("Vlr Nominal"), 10);
    dinheiro(d, "JURO", QStringLiteral("Vlr Juros"), 10);
    dinheiro(d, "MULTA", QStringLiteral("Vlr Multa"), 10);
    dinheiro(d, "DESCONTO", QStringLiteral("Vlr Desconto"), 10);
    dinheiro(d, "TARIFA", QStringLiteral("Vlr Tarifa"), 10);
    // Declared directly and not through dinheiro: this total holds 4 decimals, although the
    // display format shows 2.
    TnField* total = campo(d, "VALORTOTAL", TnFieldType::Decimal, QStringLiteral("Vlr Total"), true, 4, 32);
    total->DisplayFormat = kFormatoValor;
    total->Definicao.DisplayWidth = 10;
    doDicionario(campo(d, "CODIGOPESSOAFIN", TnFieldType::Integer, QString(), false), "CODIGOPESSOAFIN");
    doDicionario(campo(d, "CODIGOCONTA", TnFieldType::Integer, QStringLiteral("Conta"), true), "CODIGOCONTA");
    campo(d, "DESCRCONTA", TnFieldType::String, QStringLiteral("Descrição Conta"), true, 100)->Definicao.DisplayWidth = 50;
    campo(d, "CodigoEscrit", TnFieldType::Integer, QString(), false);
    d.LogChanges = false;
    // Deletes are refused here as well; esvaziar clears a list by recreating it, which needs no
    // row deletes.
    d.BeforeDelete = [](TnClientDataSet&) { throw EAbort(); };
    for (TnClientDataSet* c : {&o, &d}) {
        // The dictionary may name them differently; the screen's labels hold.
        c->FieldByName(campos::nDovraDPNegociacao::CODIGOCONTA)->DisplayLabel = QStringLiteral("Conta");
        c->CreateDataSet();
    }
    // The origins start locked; code that writes to their rows has to unlock them first.
    PassarOrigemReadOnly(true);
}

// The test of c lets this be called before the datasets exist; the answer is then nullptr.
// Ownership stays with this object.
TnClientDataSet* TnDovraDPNegociacao::FindDataSet(const QString& nome)
{
    for (TnClientDataSet* c : {m_cdsOrigem.get(), m_cdsDestino.get()})
        if (c && nome.compare(c->Name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

// Empties a list while keeping its fields. A pending edit is cancelled first so that the close
// does not meet a half-written row.
void TnDovraDPNegociacao::esvaziar(TnClientDataSet& c)
{
    if (c.State() == TnDataSetState::Edit || c.State() == TnDataSetState::Insert) c.Cancel();
    c.DisableControls();
    c.Close();
    c.CreateDataSet();
    c.EnableControls();
}

// Locks or unlocks the origin columns as a block. SELECIONAR stays writable in both modes. A
// caller that unlocks must lock again on its error path too.
void TnDovraDPNegociacao::PassarOrigemReadOnly(bool somenteLeitura)
{
    for (const auto& f : m_cdsOrigem->Fields())
        f->ReadOnly = somenteLeitura && f->FieldName().compare(QStringLiteral("SELECIONAR"), Qt::CaseInsensitive) != 0;
}

// Looks an account's description up once and remembers it. An account that is not found is
// remembered as an empty text, so it is not queried again. Executar drops the cache at the start
// of a run.
QString TnDovraDPNegociacao::descricaoConta(int conta)
{
    if (conta <= 0) return QString();
    auto it = m_descricoesConta.find(conta);
    if (it == m_descricoesConta.end())
        it = m_descricoesConta.insert(conta, PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::DESCRCONTA,
                                                             TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {conta}))
                                                 .toString());
    return *it;
}

// ------------------------------------------------------------ creation

void TnDovraDPNegociacao::DataModuleCreate()
{
    // Buttons and datasets are created here because the later methods use them without null tests.
    TnDMPowerParam::DataModuleCreate();
    SetActionGravar(true);
    criarBotoes();
    criarDataSets();
    FNegociacao = &TnNegociacao::GetInstance();
}

void TnDovraDPNegociacao::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The office is the selected one unless the caller named it.
    if (TnParamItem& escrit = Param(pCodigoEscritNegociacao); escrit.IsNull()) {
        // The selected office may be missing or null; the parameter then stays empty.
        const TnParamSelecao* s = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
        if (s && !s->IsNull()) escrit.SetAsInteger(s->AsInteger());
    }
    // The hook runs before the handlers below are set, so parameters it changes do not reach them
    // on a first configuration.
    if (form) nExecutarGancho(GanchoFormNegociacao, *this, form);
    m_temAlteracao = false;
    // The negotiation code is handled both on change and on leaving the field;
    // ProcurarDadosNegociacao ignores the other parameters itself.
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { DoParamChange(p); };
    npqPowerParam.OnParamExit = [this](TnParamItem& p) { ProcurarDadosNegociacao(p); };
    FNegociacao = &TnNegociacao::GetInstance();
    telaAlterada();
}

// ------------------------------------------------------------ parameters

void TnDovraDPNegociacao::DoParamChange(TnParamItem& p)
{
    if (p.Nome.compare(pCodigoAcerto, Qt::CaseInsensitive) != 0) return;
    // Code 0 means a new negotiation, for which the user gives client and date. With a code they
    // come from the stored one and are locked.
    const bool nova = p.GetAsInteger() == 0;
    Param(pCodigoPessoaFinNegociacao).Enabled = nova;
    Param(pDataOper).Enabled = nova;
    ProcurarDadosNegociacao(p);
    if (Form()) Form()->AtualizarParametros();
}

void TnDovraDPNegociacao::ProcurarDadosNegociacao(TnParamItem& p)
{
    // Runs for a positive negotiation code alone; a new negotiation has nothing to fetch.
    if (p.Nome.compare(pCodigoAcerto, Qt::CaseInsensitive) != 0 || p.GetAsInteger() <= 0) return;
    const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                          {Param(pCodigoEscritNegociacao).GetAsInteger(), p.GetAsInteger()});
    // A missing negotiation gives a null value, hence 0. Client and date then stay as they are,
    // and ValidarDado reports the unknown code.
    const int pessoa = PegarValorCampo(campos::DOVRAACERTONEGOCIACAO::Tabela, campos::DOVRAACERTONEGOCIACAO::CODIGOPESSOAFIN, cond).toInt();
    if (pessoa > 0) {
        // Stored as text, since CarregarParametros reads this parameter as a string.
        Param(pCodigoPessoaFinNegociacao).SetValue(QString::number(pessoa));
        const QVariant data = PegarValorCampo(campos::DOVRAACERTO::Tabela, campos::DOVRAACERTO::DATAACERTO, cond);
        if (!data.isNull() && data.toDate().isValid()) Param(pDataOper).SetAsDate(data.toDate());
    }
    // Locked even when nothing was found: with a code present these two are not for the user to
    // set.
    Param(pCodigoPessoaFinNegociacao).Enabled = false;
    Param(pDataOper).Enabled = false;
    if (Form()) Form()->AtualizarParametros();
}

// Copies the parameters into the members and into the negotiation. It must be called again after
// FNegociacao->Clear(), which is what Executar and actCancelarExecute do.
void TnDovraDPNegociacao::CarregarParametros()
{
    FCODIGOESCRIT = Param(pCodigoEscritNegociacao).GetAsInteger();
    FCODIGOPESSOAFIN = Param(pCodigoPessoaFinNegociacao).GetAsString();
    FCodigoAcerto = Param(pCodigoAcerto).GetAsInteger();
    FDataOper = Param(pDataOper).GetAsDate();
    FNegociacao->CodigoEscrit = FCODIGOESCRIT;
    FNegociacao->CodigoAcerto = FCodigoAcerto;
    FNegociacao->DataNegociacao = FDataOper;
    bool ok = false;
    // The client is held as text and may not be one number: " 15 " gives 15, "15;16" gives 0. The
    // raw text is kept in FCODIGOPESSOAFIN, which is what the titles query receives.
    const int pessoa = FCODIGOPESSOAFIN.trimmed().toInt(&ok);
    FNegociacao->CodigoPessoaFin = ok ? pessoa : 0;
}

// Two sets of rules: a new negotiation is checked for its date and client, a stored one for its
// existence and type. The parameters are copied first because the checks read the members.
void TnDovraDPNegociacao::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    CarregarParametros();
    if (FCodigoAcerto <= 0) {
        // An office without a financial configuration has no start date.
        const QVariant inicio = PegarValorCampo(campos::DOVRACFGFINANCEIRO::Tabela, campos::DOVRACFGFINANCEIRO::DATAINICIOUTILDOVRA,
                                                TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {FCODIGOESCRIT}));
        // The start date itself is allowed: with a start on the 1st, an operation on the 1st
        // passes and one on the day before is refused.
        if (!inicio.isNull() && inicio.toDate().isValid() && inicio.toDate() > FDataOper) {
            // The negotiation was just filled by CarregarParametros, so it is emptied again before
            // the date is refused.
            FNegociacao->Clear();
            throw EnParam(pDataOper, TDovraMensagens::DataMenorQueInicialControleCaixa());
        }
        if (PegarQtdRegistro(QStringLiteral("PESSOAFINANCEIRO"),
                             TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {FNegociacao->CodigoPessoaFin})) == 0)
            throw EnParam(pCodigoPessoaFinNegociacao, nDovraSClienteNaoLocalizado);
        // The type check below needs a stored negotiation, so a new one ends here.
        return;
    }
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select TIPOACERTO from DOVRAACERTO where CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                                        {FCODIGOESCRIT, FCodigoAcerto});
    if (!q.next()) throw EnParam(pCodigoAcerto, TnNegociacao::MsgNegociacaoNaoLocalizada());
    const int tipo = q.value(0).toInt();
    // The value is already copied, so the query is released before the check that may throw.
    q.finish();
    // Records of other types share this table; type 2 is the one this screen may open.
    if (tipo != 2) throw EnParam(pCodigoAcerto, TnNegociacao::MsgNaoEhNegociacao());
}

// ---------------------------------------------------------------- run

QString TnDovraDPNegociacao::rotuloPessoa(int pessoa) const
{
    // Builds code, two spaces and name, such as "15  Maria". An unknown client leaves the code
    // with nothing after the spaces.
    const QString nome = PegarValorCampo(campos::PESSOAFINANCEIRO::Tabela, campos::PESSOAFINANCEIRO::NOME,
                                         TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {pessoa}))
                             .toString()
                             .trimmed();
    return QString::number(pessoa) + QStringLiteral("  ") + nome;
}

// Starts from nothing and reloads both sides. The lists and the negotiation are emptied first,
// then the parameters are copied in, then the titles are loaded. The closing RecalcularTotais sets
// the final button states, so it must stay last.
void TnDovraDPNegociacao::Executar()
{
    TnDMPowerParam::Executar();
    // Reset so that a run without titles does not label the origins with the client of the
    // previous run.
    FCODIGOPESSOAFINOrigem = 0;
    for (const QString& b : {kBtnExcluir, kBtnNegociar, kBtnBoleto}) Botao(b)->Enabled = false;
    esvaziar(*m_cdsOrigem);
    esvaziar(*m_cdsDestino);
    m_temAlteracao = false;
    m_descricoesConta.clear();
    FNegociacao->Clear();
    // Has to come after Clear and before CarregarCds, which decides by FCodigoAcerto whether the
    // rows are entered into the negotiation.
    CarregarParametros();
    CarregarCds();
    // The focus moves to the origins when the form is on screen and the view has set the callback.
    if (Form() && Form()->Visible() && OnFocarGrade) OnFocarGrade(gnOrigem);
    if (FCodigoAcerto <= 0) {
        m_labelDestino.clear();
        bool ok = false;
        // The client text may not be a number. The lookup is then skipped and the label shows the
        // text without a name.
        const int cliente = FCODIGOPESSOAFIN.trimmed().toInt(&ok);
        const QString nome = ok ? PegarValorCampo(campos::PESSOAFINANCEIRO::Tabela, campos::PESSOAFINANCEIRO::NOME,
                                                  TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {cliente}))
                                      .toString()
                                      .trimmed()
                                : QString();
        m_labelOrigem = FCODIGOPESSOAFIN + QStringLiteral("  ") + nome;
    } else {
        // Must precede the label below, which uses the client that the stored negotiation brings
        // in.
        CarregarNegociacao();
        m_labelDestino = rotuloPessoa(FNegociacao->CodigoPessoaFin);
        // The origins may belong to another client than the new instalments, so they have a label
        // of their own.
        if (FCODIGOPESSOAFINOrigem > 0) m_labelOrigem = rotuloPessoa(FCODIGOPESSOAFINOrigem);
    }
    ExibirInformacoesRodape();
    RecalcularTotais();
}

void TnDovraDPNegociacao::ExibirInformacoesRodape()
{
    m_labelRodape = QStringLiteral("Escritório: %1 | Data: %2").arg(FCODIGOESCRIT).arg(FDataOper.toString(QStringLiteral("dd/MM/yyyy")));
}

void TnDovraDPNegociacao::CarregarCds()
{
    SetProgressoVisivel(true);
    TnClientDataSet* titulos = nullptr;
    // Clean-up shared by the normal and the error path. It captures by reference, so it sees
    // titulos as it stands when called and frees the query if it was opened.
    auto depois = [&] {
        ConfigurarProgressoParcial(0, QString());
        SetProgressoVisivel(false);
        PassarOrigemReadOnly(true);
        if (titulos) TnDMSQLDataSet::Instance().DestruirSQL(titulos);
        m_cdsOrigem->First();
        // RecalcularTotais sets this button again by another rule, namely whether the destination
        // list is empty.
        Botao(kBtnDetalhar)->Enabled = !m_cdsOrigem->IsEmpty();
    };
    try {
        esvaziar(*m_cdsOrigem);
        PassarOrigemReadOnly(false);
        // 1 asks for the origin titles; CarregarCdsDestinos uses 2 for the destinations.
        const TnCondicao sql = TnNegociacaoSQL::GetSQLTitulos(1, FCODIGOESCRIT, FCodigoAcerto, FCODIGOPESSOAFIN);
        titulos = TnDMSQLDataSet::Instance().ExecutarSQL(sql.Sql, sql.Valores);
        if (!titulos->IsEmpty()) {
            titulos->First();
            // The client of the first title stands for the whole list and is used for the origin
            // label.
            FCODIGOPESSOAFINOrigem = inteiro(PegarMapper<TMapTit>(*titulos)->CODIGOPESSOAFIN);
        }
        CarregarCdsOrigem(*titulos);
        // Follows the origins because it ends in RecalcularTotais, which needs their entries.
        CarregarCdsDestinos();
    } catch (...) {
        depois();
        throw;
    }
    depois();
}

void TnDovraDPNegociacao::CarregarCdsOrigem(TnClientDataSet& titulos)
{
    const int n = titulos.RecordCount();
    ConfigurarProgressoParcial(n, QStringLiteral("Processando origens: ") + FormatarValor(Decimal(n), QStringLiteral("#,##0")));
    m_cdsOrigem->DisableControls();
    try {
        // Hash codes count 1, 2, 3 in query order, so they are unique within one load and change
        // meaning with the next.
        int hash = 0;
        for (titulos.First(); !titulos.Eof(); titulos.Next()) {
            CarregarCdsOrigemInserir(titulos, ++hash);
            // The titles of a stored negotiation are its origins already, so they go straight into
            // its entries. AdicionarOrigem reads the current row, which is the one just posted.
            if (FCodigoAcerto > 0) {
                AdicionarOrigem();
                RecalcularTotais();
            }
            IncProgressoParcial();
        }
    } catch (...) {
        m_cdsOrigem->EnableControls();
        throw;
    }
    m_cdsOrigem->EnableControls();
}

// Appends one title to the origins. The caller must have unlocked the columns, and it supplies a
// hash code not yet used in this load.
void TnDovraDPNegociacao::CarregarCdsOrigemInserir(TnClientDataSet& titulos, int hashCode)
{
    const TMapTit& m = *PegarMapper<TMapTit>(titulos);
    TnClientDataSet& o = *m_cdsOrigem;
    const auto set = [&o](const char* campo, const QVariant& v) { o.FieldByName(QString::fromLatin1(campo))->SetValue(v); };
    o.Append();
    set("HASHCODE", hashCode);
    const int titulo = inteiro(m.CODIGOTITULO), recibo = inteiro(m.CODIGORECIBO), cabecalho = inteiro(m.CODIGOCABECALHO);
    // A later reference replaces an earlier one: header form, then receipt,
    // then the bare title.
    if (titulo >= 1) {
        set("CODIGOTITULO", titulo);
        set("TITULORECIBO", QString::number(titulo));
    }
    if (recibo >= 1) {
        set("CODIGORECIBO", recibo);
        set("TITULORECIBO", QString::number(recibo) + QStringLiteral("(R)"));
    }
    // With title 50, receipt 12 and header 7 for instalment 2 of 5, the column ends as "7  2/5";
    // without the header it would be "12(R)". The codes themselves are kept side by side in their
    // own fields.
    if (cabecalho >= 1) {
        set("CODIGOCABECALHO", cabecalho);
        set("TITULORECIBO", QStringLiteral("%1  %2/%3").arg(cabecalho).arg(inteiro(m.PARCELA)).arg(inteiro(m.TOTALPARCELA)));
    }
    set("CodigoEscrit", inteiro(m.CodigoEscrit));
    set("CODIGOIMOVEL", texto(m.CODIGOIMOVEL));
    set("CODIGOPESSOAFIN", inteiro(m.CODIGOPESSOAFIN));
    set("SITUACAODOC", inteiro(m.SITUACAODOC));
    set("DOCUMENTO", texto(m.DOCUMENTO).trimmed());
    set("HISTORICO", texto(m.HISTORICO));
    set("DTLCTO", dataOuNula(m.DTLCTO->AsDate()));
    set("DTVENCTO", dataOuNula(m.DTVENCTO->AsDate()));
    // The total starts as nominal plus fine, since interest and discount begin at zero: 100,00 and
    // 2,00 give 102,00.
    const Decimal nominal = valor(m.VALOR), multa = valor(m.MULTA);
    set("VALORNOMINAL", decNegociacao(nominal));
    set("DESCONTO", decNegociacao(Decimal()));
    set("JURO", decNegociacao(Decimal()));
    set("MULTA", decNegociacao(multa));
    set("MULTAMODULO", multa.toDouble());
    set("ORIGEMLCTOCAIXA", inteiro(m.ORIGEMLCTOCAIXA));
    set("VALORTOTAL", decNegociacao(nominal + multa));
    const int conta = inteiro(m.CODIGOCONTA);
    // Without an account both fields stay null, so the grid shows blanks and not a 0.
    if (conta > 0) {
        set("CODIGOCONTA", conta);
        set("DESCRCONTA", descricaoConta(conta));
    }
    set("SELECIONAR", FCodigoAcerto > 0 ? 1 : 0);
    o.Post();
}

void TnDovraDPNegociacao::CarregarCdsDestinos()
{
    // A new negotiation has no stored instalments; they come from the instalment dialog later.
    if (FCodigoAcerto <= 0) return;
    // Emptied first, so that loading again does not add the same destinations twice.
    FNegociacao->ClearSaidas();
    TnClientDataSet* titulos = nullptr;
    try {
        const TnCondicao sql = TnNegociacaoSQL::GetSQLTitulos(2, FCODIGOESCRIT, FCodigoAcerto, FCODIGOPESSOAFIN);
        titulos = TnDMSQLDataSet::Instance().ExecutarSQL(sql.Sql, sql.Valores);
        const int n = titulos->RecordCount();
        ConfigurarProgressoParcial(n, QStringLiteral("Processando destinos: ") + FormatarValor(Decimal(n), QStringLiteral("#,##0")));
        // Fetched once for the whole loop, as its fields follow the dataset from row to row.
        const TMapTit& m = *PegarMapper<TMapTit>(*titulos);
        int parcela = 0;
        for (titulos->First(); !titulos->Eof(); titulos->Next()) {
            TnNegociacaoTitulos t;
            // Numbered from 1 in query order; the PARCELA column is not used here.
            t.Parcela = ++parcela;
            t.CodigoEscrit = inteiro(m.CodigoEscrit);
            t.CodigoTitulo = inteiro(m.CODIGOTITULO);
            t.CodigoCabecalho = inteiro(m.CODIGOCABECALHO);
            t.CodigoPessoaFin = inteiro(m.CODIGOPESSOAFIN);
            t.Documento = texto(m.DOCUMENTO).trimmed();
            t.Historico = texto(m.HISTORICO);
            t.CodigoConta = inteiro(m.CODIGOCONTA);
            t.CodigoBoleto = inteiro(m.CODIGOBOLETO);
            t.Origem = inteiro(m.ORIGEMLCTOCAIXA);
            t.DataLancamento = m.DTLCTO->AsDate();
            t.DataVencimento = m.DTVENCTO->AsDate();
            t.Situacao = 1;
            // With 100,00 nominal, 5,00 interest, 2,00 fine and 3,00 discount the total below is
            // 104,00, whatever the tariff.
            t.ValorNominal = valor(m.VALOR);
            t.Juro = valor(m.JURO);
            t.Multa = valor(m.MULTA);
            t.Desconto = valor(m.DESCONTO);
            t.Tarifa = valor(m.TARIFA);
            // The tariff is kept apart from the instalment's total.
            t.ValorTotal = t.ValorNominal + t.Juro + t.Multa - t.Desconto;
            FNegociacao->AddSaida(t);
            IncProgressoParcial();
        }
    } catch (...) {
        if (titulos) TnDMSQLDataSet::Instance().DestruirSQL(titulos);
        throw;
    }
    // The mapper's fields go with this dataset, so m may not be read from here on.
    // CarregarParcelas works from the negotiation's own list.
    TnDMSQLDataSet::Instance().DestruirSQL(titulos);
    CarregarParcelas();
}

// Reads the stored header into the negotiation: client, account, plan and boleto configuration. It
// adds no titles; those come from CarregarCds.
void TnDovraDPNegociacao::CarregarNegociacao()
{
    TnClientDataSet* acerto = nullptr;
    try {
        acerto = TnDMSQLDataSet::Instance().ExecutarSQL(
            QStringLiteral("select CODIGOESCRIT , CODIGOACERTO , CODIGORECEBERCAB , CODIGOPESSOAFIN , CODIGOCONTA , CODIGOHISTCTB , "
                           "COMPLEMENTO , PARCELAS , VALORNEGOCIACAO , DATAVENCTO , TIPOVENCTO , DIASVENCTO , TAXAJURO , TARIFA , "
                           "CODIGOEMPRESACFGBOLETO from DOVRAACERTONEGOCIACAO where CODIGOESCRIT = ?  and CODIGOACERTO  = ?"),
            QVariantList{FCODIGOESCRIT, FCodigoAcerto});
        // Without a row the negotiation keeps what CarregarParametros put into it.
        if (!acerto->IsEmpty()) {
            acerto->First();
            const auto f = [acerto](const char* nome) { return acerto->FieldByName(QString::fromLatin1(nome)); };
            TnNegociacao& n = *FNegociacao;
            n.CodigoEscrit = inteiro(f("CODIGOESCRIT"));
            n.CodigoAcerto = inteiro(f("CODIGOACERTO"));
            n.CodigoReceberCab = inteiro(f("CODIGORECEBERCAB"));
            n.CodigoPessoaFin = inteiro(f("CODIGOPESSOAFIN"));
            n.CodigoConta = inteiro(f("CODIGOCONTA"));
            n.CodigoHistCtb = inteiro(f("CODIGOHISTCTB"));
            n.Complemento = texto(f("COMPLEMENTO"));
            n.Parcelas = inteiro(f("PARCELAS"));
            n.DataVencto = f("DATAVENCTO")->AsDate();
            n.TipoVencto = inteiro(f("TIPOVENCTO"));
            n.DiasVencto = inteiro(f("DIASVENCTO"));
            // The rate is kept with 4 decimals, unlike the amounts read through valor(), which
            // have 2.
            n.TaxaJuro = f("TAXAJURO")->IsNull() ? Decimal() : Decimal::fromVariant(f("TAXAJURO")->Value(), 4).round(4);
            n.Tarifa = valor(f("TARIFA"));
            n.CodigoEmpresaCfgBoleto = inteiro(f("CODIGOEMPRESACFGBOLETO"));
        }
    } catch (...) {
        if (acerto) TnDMSQLDataSet::Instance().DestruirSQL(acerto);
        // The totals and buttons are brought up to date on failure too, before the error travels
        // on.
        RecalcularTotais();
        throw;
    }
    TnDMSQLDataSet::Instance().DestruirSQL(acerto);
    RecalcularTotais();
}

// Rebuilds the destination grid from the negotiation's list, so it may be called at any time to
// bring the two together. The loading of a stored negotiation and both dialogs end here.
void TnDovraDPNegociacao::CarregarParcelas()
{
    const QList<TnNegociacaoTitulos>& saidas = FNegociacao->Saidas();
    const int n = int(saidas.size());
    ConfigurarProgressoParcial(n, QStringLiteral("Processando registros: ") + FormatarValor(Decimal(n), QStringLiteral("#,##0")));
    TnClientDataSet& d = *m_cdsDestino;
    esvaziar(d);
    // Paired with EnableControls below and in the catch block; missing either would leave the grid
    // frozen.
    d.DisableControls();
    try {
        for (const TnNegociacaoTitulos& t : saidas) {
            const auto set = [&d](const char* campo, const QVariant& v) { d.FieldByName(QString::fromLatin1(campo))->SetValue(v); };
            d.Append();
            set("PARCELA", t.Parcela);
            set("CODIGOPESSOAFIN", t.CodigoPessoaFin);
            set("CODIGOCONTA", t.CodigoConta > 0 ? QVariant(t.CodigoConta) : QVariant());
            set("DESCRCONTA", descricaoConta(t.CodigoConta));
            set("VALORNOMINAL", decNegociacao(t.ValorNominal));
            set("VALORTOTAL", decNegociacao(t.ValorTotal));
            set("JURO", decNegociacao(t.Juro));
            set("MULTA", decNegociacao(t.Multa));
            set("TARIFA", decNegociacao(t.Tarifa));
            set("DESCONTO", decNegociacao(t.Desconto));
            set("DTLCTO", dataOuNula(t.DataLancamento));
            set("DTVENCTO", dataOuNula(t.DataVencimento));
            set("CodigoEscrit", t.CodigoEscrit);
            d.Post();
            IncProgressoParcial();
        }
        d.First();
    } catch (...) {
        d.EnableControls();
        ConfigurarProgressoParcial(0, QString());
        throw;
    }
    d.EnableControls();
    ConfigurarProgressoParcial(0, QString());
    // Comes after the refill because the state of the Detalhamento button depends on whether this
    // list is empty.
    RecalcularTotais();
}

// ------------------------------------------------------------ picking

void TnDovraDPNegociacao::AtribuirTituloAtual()
{
    // Takes a snapshot of the current origin row, including values set during an edit that is not
    // posted yet.
    const TnClientDataSet& o = *m_cdsOrigem;
    const auto f = [&o](const char* nome) { return o.FieldByName(QString::fromLatin1(nome)); };
    TnNegociacaoTitulos t;
    t.HashCode = f("HASHCODE")->AsInteger();
    t.CodigoEscrit = f("CodigoEscrit")->AsInteger();
    t.CodigoRecibo = f("CODIGORECIBO")->AsInteger();
    t.CodigoImovel = f("CODIGOIMOVEL")->AsString();
    t.CodigoCabecalho = f("CODIGOCABECALHO")->AsInteger();
    t.CodigoTitulo = f("CODIGOTITULO")->AsInteger();
    t.CodigoPessoaFin = f("CODIGOPESSOAFIN")->AsInteger();
    t.Documento = f("DOCUMENTO")->AsString();
    t.Situacao = f("SITUACAODOC")->AsInteger();
    t.DataLancamento = f("DTLCTO")->AsDate();
    t.DataVencimento = f("DTVENCTO")->AsDate();
    t.ValorNominal = f("VALORNOMINAL")->AsDecimal();
    t.ValorTotal = f("VALORTOTAL")->AsDecimal();
    t.Juro = f("JURO")->AsDecimal();
    t.TaxaJuro = f("TAXAJUROS")->AsDecimal();
    t.Desconto = f("DESCONTO")->AsDecimal();
    t.Multa = f("MULTA")->AsDecimal();
    t.Historico = f("HISTORICO")->AsString();
    t.CodigoConta = f("CODIGOCONTA")->AsInteger();
    t.Origem = f("ORIGEMLCTOCAIXA")->AsInteger();
    // Replaced as a whole, so nothing of the title handled before is left over. The title dialog
    // and AddEntrada both work from this copy.
    FNegociacao->TituloAtual = t;
}

void TnDovraDPNegociacao::AdicionarOrigem()
{
    // The row is read again rather than trusting the present TituloAtual, so the entry matches
    // what the grid shows.
    AtribuirTituloAtual();
    // The entity replaces an origin of the same hash code in place.
    FNegociacao->AddEntrada(FNegociacao->TituloAtual);
}

void TnDovraDPNegociacao::RemoverOrigem()
{
    // Goes by the hash code of the current row, so the dataset must still stand on the title being
    // dropped.
    FNegociacao->DelEntrada(m_cdsOrigem->FieldByName(campos::nDovraDPNegociacao::HASHCODE)->AsInteger());
}

void TnDovraDPNegociacao::NegociarTitulo()
{
    // The dialog edits TituloAtual, so AtribuirTituloAtual has to be called before this.
    mostrarDialogo(QStringLiteral("TnDovraDPNegociacaoTitulo"), FCODIGOESCRIT, 900, 450);
    CarregarParcelas();
}

// Opens the dialog for the current row and carries its result into the row and the negotiation.
// The caller must have unlocked the columns, and it also posts the row.
void TnDovraDPNegociacao::MarcarTituloANegociar()
{
    TnClientDataSet& o = *m_cdsOrigem;
    // MarcarOrigem comes here with the row already in edit, Detalhamento does not, so both cases
    // are accepted.
    if (o.State() != TnDataSetState::Edit && o.State() != TnDataSetState::Insert) o.Edit();
    AtribuirTituloAtual();
    NegociarTitulo();
    // Read after the dialog has closed, when doClose has written the new fine, rate, interest,
    // discount and total into it.
    const TnNegociacaoTitulos& t = FNegociacao->TituloAtual;
    o.FieldByName(campos::nDovraDPNegociacao::VALORTOTAL)->SetValue(decNegociacao(t.ValorTotal));
    o.FieldByName(campos::nDovraDPNegociacao::JURO)->SetValue(decNegociacao(t.Juro));
    o.FieldByName(campos::nDovraDPNegociacao::TAXAJUROS)->SetValue(decNegociacao(t.TaxaJuro));
    o.FieldByName(campos::nDovraDPNegociacao::MULTA)->SetValue(decNegociacao(t.Multa));
    o.FieldByName(campos::nDovraDPNegociacao::DESCONTO)->SetValue(decNegociacao(t.Desconto));
    o.FieldByName(campos::nDovraDPNegociacao::SELECIONAR)->SetValue(1);
    // Comes after the fields are set, because it builds the entry from the row.
    AdicionarOrigem();
}

// Switches the current title between picked and not picked. Picking goes through the dialog;
// dropping puts the row back to its loaded values and removes the entry.
void TnDovraDPNegociacao::MarcarOrigem()
{
    TnClientDataSet& o = *m_cdsOrigem;
    if (!o.Active() || o.IsEmpty()) return;
    // A title in situation 4 cannot be picked or dropped.
    if (o.FieldByName(campos::nDovraDPNegociacao::SITUACAODOC)->AsInteger() == 4) return;
    // Instalments already generated were based on the present set of origins, so changing the set
    // discards them, after the user agrees.
    if (!FNegociacao->Saidas().isEmpty()) {
        // The dialog answers with the index of the button: 0 is "Sim", and another answer leaves
        // everything as it was.
        if (nMessageDlg(nDovraSNegociacaoJaCalculada, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) return;
        CancelarNegociacao();
    }
    PassarOrigemReadOnly(false);
    try {
        o.Edit();
        if (o.FieldByName(campos::nDovraDPNegociacao::SELECIONAR)->AsInteger() == 1) {
            // Undoes what the dialog set. With nominal 100,00 and a loaded fine of 2,00, the total
            // returns to 102,00 whatever fine, interest or discount was typed.
            for (const char* c : {"JURO", "TAXAJUROS", "DESCONTO"}) o.FieldByName(QString::fromLatin1(c))->SetValue(decNegociacao(Decimal()));
            const TnField* modulo = o.FieldByName(campos::nDovraDPNegociacao::MULTAMODULO);
            const Decimal multa = modulo->IsNull() ? Decimal() : Decimal::fromDouble(modulo->AsFloat(), 2);
            o.FieldByName(campos::nDovraDPNegociacao::MULTA)->SetValue(decNegociacao(multa));
            o.FieldByName(campos::nDovraDPNegociacao::VALORTOTAL)
                ->SetValue(decNegociacao(o.FieldByName(campos::nDovraDPNegociacao::VALORNOMINAL)->AsDecimal() + multa));
            o.FieldByName(campos::nDovraDPNegociacao::SELECIONAR)->SetValue(0);
            RemoverOrigem();
        } else {
            MarcarTituloANegociar();
        }
        o.Post();
    } catch (...) {
        // Post ends the edit and keeps the values written so far; the row must be out of edit
        // before the columns are locked again.
        if (o.State() == TnDataSetState::Edit) o.Post();
        PassarOrigemReadOnly(true);
        RecalcularTotais();
        throw;
    }
    PassarOrigemReadOnly(true);
    RecalcularTotais();
}

// Opens the dialog for the current row whether or not it is picked. A title picked before is not
// entered twice, since AddEntrada replaces the entry with the same hash code. Unlike MarcarOrigem
// it does not ask about existing instalments; RecalcularTotais enables its button only while there
// are none.
void TnDovraDPNegociacao::Detalhamento()
{
    TnClientDataSet& o = *m_cdsOrigem;
    if (!o.Active() || o.IsEmpty()) return;
    PassarOrigemReadOnly(false);
    try {
        MarcarTituloANegociar();
        o.Post();
    } catch (...) {
        // Same recovery as in MarcarOrigem: finish the edit, lock the columns, refresh the totals,
        // pass the error on.
        if (o.State() == TnDataSetState::Edit) o.Post();
        PassarOrigemReadOnly(true);
        RecalcularTotais();
        throw;
    }
    PassarOrigemReadOnly(true);
    RecalcularTotais();
}

// Drops the generated instalments from the grid and from the negotiation together, so that the two
// stay equal. The picked origins remain.
void TnDovraDPNegociacao::CancelarNegociacao()
{
    esvaziar(*m_cdsDestino);
    FNegociacao->ClearSaidas();
    RecalcularTotais();
}

// ------------------------------------------------------------ totals

Decimal TnDovraDPNegociacao::TotalOrigem() const
{
    // Adds up the negotiation's entries, not the grid rows, so titles that are listed but not
    // picked do not count.
    Decimal s;
    for (const TnNegociacaoTitulos& t : FNegociacao->Entradas()) s += t.ValorTotal;
    return s;
}

Decimal TnDovraDPNegociacao::TotalDestino() const
{
    // For destinations loaded by CarregarCdsDestinos this leaves the tariff out, as ValorTotal
    // does not contain it.
    Decimal s;
    for (const TnNegociacaoTitulos& t : FNegociacao->Saidas()) s += t.ValorTotal;
    return s;
}

// Derives the totals, the buttons and the change flag from the negotiation as it now is, then
// tells the view. It changes no titles, so calling it once too often does no harm.
void TnDovraDPNegociacao::RecalcularTotais()
{
    const TnNegociacao& n = *FNegociacao;
    const Decimal origem = TotalOrigem();
    Botao(kBtnDetalhar)->Enabled = m_cdsDestino->IsEmpty();
    m_textoTotalOrigem = FormatarValor(origem);
    // Needs a picked amount and a negotiation not yet stored; a stored one can be deleted but not
    // generated again.
    Botao(kBtnNegociar)->Enabled = !origem.isZero() && n.CodigoAcerto == 0;
    Botao(kBtnExcluir)->Enabled = n.CodigoAcerto > 0;
    // Boletos need a stored negotiation with a configuration, because they are printed from its
    // saved records.
    Botao(kBtnBoleto)->Enabled = !origem.isZero() && n.CodigoAcerto > 0 && n.CodigoEmpresaCfgBoleto > 0;
    m_textoTotalDestino = FormatarValor(n.GetTotalSaida());
    // There is something to save when a new negotiation has value on both sides: 500,00 in and
    // 500,00 out with code 0 sets the flag, the same amounts with code 8 do not.
    m_temAlteracao = n.GetTotalEntrada().sign() > 0 && n.GetTotalSaida().sign() > 0 && n.CodigoAcerto == 0;
    telaAlterada();
}

void TnDovraDPNegociacao::doPageControlChange()
{
    // Both commands stay off after a page change until RecalcularTotais runs again.
    Botao(kBtnNegociar)->Enabled = false;
    Botao(kBtnExcluir)->Enabled = false;
    telaAlterada();
}

// ------------------------------------------------------------ commands

void TnDovraDPNegociacao::Negociar()
{
    // The dialog leaves the instalments in the shared negotiation. The grid is then reloaded from
    // there, even if the user closed it without a new run.
    mostrarDialogo(QStringLiteral("TnDovraDPNegociacaoDetalhamento"), FCODIGOESCRIT, 1000, 800);
    CarregarParcelas();
    if (!m_cdsDestino->IsEmpty()) {
        m_cdsDestino->First();
        // The label takes the client of the first instalment and stays as it was when there is
        // none.
        const int pessoa = m_cdsDestino->FieldByName(campos::nDovraDPNegociacao::CODIGOPESSOAFIN)->AsInteger();
        if (pessoa > 0) m_labelDestino = rotuloPessoa(pessoa);
    }
    telaAlterada();
}

// Adds the negotiation's messages to the list on screen without clearing it, so callers empty that
// list first.
void TnDovraDPNegociacao::listarMensagens()
{
    for (const TMensagem& m : FNegociacao->ListaMensagens) Msg(m.Tipo, m.Texto);
    if (Form()) Form()->AtualizarMensagens();
}

void TnDovraDPNegociacao::actGravarExecute()
{
    // Nothing to save: the user gets a note and the negotiation is not touched.
    if (!m_temAlteracao) {
        LimparMsgLista();
        Msg(ntMsgInformacao, nDovraSNegociacaoSemAlteracao);
        if (Form()) Form()->AtualizarMensagens();
        return;
    }
    // Old messages are removed so that the list shows what this save reports.
    FNegociacao->ListaMensagens.clear();
    FNegociacao->Salvar();
    // Kept in a local because the negotiation is cleared further down, while the outcome is still
    // needed.
    const bool sucesso = FNegociacao->OperacaoSucesso;
    // Printing is offered before the clean-up, since Boletos reads the codes of the negotiation
    // just saved. The question appears only after a successful save with a configuration.
    if (sucesso && FNegociacao->CodigoEmpresaCfgBoleto > 0 &&
        nMessageDlg(nDovraSImprimirBoletos, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0) {
        m_temAlteracao = false;
        Botao(kBtnBoleto)->Enabled = true;
        Boletos();
        Botao(kBtnBoleto)->Enabled = false;
    }
    LimparMsgLista();
    // A refused save keeps the screen as it was, so the user can correct it.
    if (sucesso) esvaziar(*m_cdsOrigem);
    // The messages are copied out before Clear is called on the negotiation that holds them.
    listarMensagens();
    if (sucesso) {
        CancelarNegociacao();
        FNegociacao->Clear();
        RecalcularTotais();
        // After a successful save the screen is empty and there is nothing left to save.
        m_temAlteracao = false;
        m_labelOrigem.clear();
        m_labelDestino.clear();
    }
    telaAlterada();
}

void TnDovraDPNegociacao::ExcluirNegociacao()
{
    // Index 0 is "Sim"; another answer skips the deletion.
    if (nMessageDlg(nDovraSRemoverNegociacao, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0) {
        FNegociacao->ListaMensagens.clear();
        FNegociacao->Excluir();
        LimparMsgLista();
        listarMensagens();
        // The screen is emptied on success alone. After a refusal the negotiation stays visible
        // with the messages that explain it.
        if (FNegociacao->OperacaoSucesso) {
            CancelarNegociacao();
            esvaziar(*m_cdsOrigem);
            FNegociacao->Clear();
            // Puts the user back on the negotiation code, ready for the next one.
            if (OnFocarParametro) OnFocarParametro(pCodigoAcerto);
        }
    }
    // Runs after a refusal or a "Não" as well, so that the buttons match the negotiation.
    RecalcularTotais();
}

QString TnDovraDPNegociacao::GetListaBoleto() const
{
    QStringList codigos;
    // Finds the receivables by the negotiation's CodigoReceberCab and takes them in the order they
    // were numbered.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select   REC.CODIGOBOLETO from DOVRACONTARECEBER REC where REC.CODIGOESCRIT = ?  "
                                                       "and REC.CODIGORECEBERCAB  = ? order by REC.CODIGORECEBER"),
                                        {FNegociacao->CodigoEscrit, FNegociacao->CodigoReceberCab});
    while (q.next())
        if (!q.value(0).isNull() && q.value(0).toInt() > 0) codigos << QString::number(q.value(0).toInt());
    return codigos.join(u';');
}

void TnDovraDPNegociacao::Boletos()
{
    const TnNegociacao& n = *FNegociacao;
    // Used as both ends of the period, so the report covers the day of the negotiation.
    const QString data = n.DataNegociacao.toString(QStringLiteral("dd/MM/yyyy"));
    const QMap<QString, QString> parametros{{QStringLiteral("pCODIGOESCRIT"), QString::number(n.CodigoEscrit)},
                                            {QStringLiteral("pCompetInicial"), data},
                                            {QStringLiteral("pCompetFinal"), data},
                                            {QStringLiteral("pConfiguracaoBoleto"), QString::number(n.CodigoEmpresaCfgBoleto)},
                                            {QStringLiteral("pBanco"), QStringLiteral("0")},
                                            {QStringLiteral("pCodigoBolRecibo"), GetListaBoleto()},
                                            {QStringLiteral("pOrigemLctoCaixa"), QStringLiteral("2")},
                                            {QStringLiteral("pOrdem"), QStringLiteral("0")}};
    // Printing belongs to whoever registered a function through SetImprimirRelatorio; without one
    // the user gets a message.
    if (const TnImprimirRelatorio& f = impressaoRelatorio()) f(QStringLiteral("FimraRRBoletoGrafico"), parametros);
    else nShowMessage(QStringLiteral("Rotina ainda não disponível."));
}

void TnDovraDPNegociacao::actCancelarExecute()
{
    TnClientDataSet& o = *m_cdsOrigem;
    // A new negotiation is thrown away and its titles are unmarked. For a stored one the screen
    // goes back to the first title and refreshes, with nothing removed.
    if (FCodigoAcerto == 0) {
        CancelarNegociacao();
        FNegociacao->Clear();
        PassarOrigemReadOnly(false);
        // Clears the mark on the loaded titles, so the grid agrees with the negotiation, which no
        // longer has entries.
        for (o.First(); !o.Eof(); o.Next()) {
            o.Edit();
            o.FieldByName(campos::nDovraDPNegociacao::SELECIONAR)->SetValue(0);
            o.Post();
        }
        PassarOrigemReadOnly(true);
    }
    o.First();
    RecalcularTotais();
    // Gives the negotiation its office, code, date and client again after the Clear above, so the
    // user can go on picking titles without a new run.
    CarregarParametros();
}
