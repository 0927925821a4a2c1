/*
 * Runs a work area whose buttons open financial processes as tabs. The button list is built once
 * on creation, and the edition then decides which buttons are shown and what each one runs. Almost
 * every click ends in AbrirClasse, which creates the process under a suffix shared by this area
 * and either adds a tab or goes back to the one already open for that class. The tab list, the
 * active index and the OnAba callbacks change together, so a listener can mirror the tabs by
 * index. EAbort is the silent way out: Clicar swallows it, while other errors are shown.
 */
#include "nDovraDPAreaTrabalho_U.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"

N_REGISTRAR_CLASSE(TnDovraDPAreaTrabalho);

namespace {

const QString kTransacao = QStringLiteral("TnDovraDPTransacao");

// Gives 0 when the selection has no office parameter or it is null, so the configuration check
// then looks for office 0.
int escritorioSelecao()
{
    const TnParamSelecao* p = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
    return p && !p->IsNull() ? p->AsInteger() : 0;
}

// The caption of a process form after its first ':' ("Financeiro: Transação" -> "Transação").
QString captionDoForm(const TnDMPowerParam& p)
{
    // Without a ':' indexOf gives -1 and the whole caption is kept, only trimmed.
    const int i = p.Caption.indexOf(u':');
    return (i < 0 ? p.Caption : p.Caption.mid(i + 1)).trimmed();
}

} // namespace

TnDovraDPAreaTrabalho::TnDovraDPAreaTrabalho() = default;
TnDovraDPAreaTrabalho::~TnDovraDPAreaTrabalho() = default;

void TnDovraDPAreaTrabalho::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    criarBotoes();
}

void TnDovraDPAreaTrabalho::DataModuleDestroy()
{
    // The tabs' processes are separate instances, so they are closed here, while this object's
    // list and callbacks still exist.
    FecharAbas();
    TnDMPowerParam::DataModuleDestroy();
}

// The names given here are the keys that aplicarEdicao looks up and dereferences without a null
// test, so a button renamed or removed here must change there too. Clearing first keeps a second
// call from doubling the list.
void TnDovraDPAreaTrabalho::criarBotoes()
{
    m_botoes.clear();
    const auto b = [this](const char* nome, const QString& caption, int imagem) {
        TBotao x;
        x.Nome = QString::fromLatin1(nome);
        x.Caption = caption;
        x.Imagem = imagem;
        m_botoes.push_back(std::move(x));
    };
    b("btnExTransacao", QStringLiteral("&Transação"), 74);
    b("btnExRecebimento", QStringLiteral("&Recebimentos"), 186);
    b("btnExPagamento", QStringLiteral("&Pagamentos"), 185);
    b("btnExMovimentacao", QStringLiteral("Mo&vimentação"), 126);
    b("btnExManutencao", QStringLiteral("&Manutenção de Transações"), 61);
    b("BtnExExcluir", QStringLiteral("E&xcluir Transações"), 6);
    b("BtnExCheque", QStringLiteral("Compensação C&heques"), 190);
    b("btnExConcBanc", QStringLiteral("Conciliação &Banc."), 194);
    b("btnExDescBanc", QStringLiteral("&Desc. Bancário"), 170);
    b("btnExNegociacao", QStringLiteral("N&egociação"), 126);
    Botao(QStringLiteral("btnExDescBanc"))->Visible = false;
}

// The pointer refers to an element of m_botoes and stays valid only until that list is rebuilt.
TnDovraDPAreaTrabalho::TBotao* TnDovraDPAreaTrabalho::Botao(const QString& nome)
{
    for (TBotao& b : m_botoes)
        if (b.Nome.compare(nome, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

void TnDovraDPAreaTrabalho::Clicar(const QString& nome)
{
    TBotao* b = Botao(nome);
    // A button that is unknown, hidden, disabled or without an action is ignored without a
    // message.
    if (!b || !b->Visible || !b->Enabled || !b->Acao) return;
    try {
        b->Acao();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        nMostrarErro(e);
    }
}

void TnDovraDPAreaTrabalho::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    aplicarEdicao();
    // The hook comes after aplicarEdicao, so the form receives buttons whose state is already
    // settled; without a form it does not run.
    if (form) nExecutarGancho(GanchoFormAreaTrabalho, *this, form);
}

// Edition 0 gets separate buttons for receipts, payments, movements and maintenance; other
// editions get the single transaction button instead. It needs the list made by criarBotoes.
void TnDovraDPAreaTrabalho::aplicarEdicao()
{
    const bool edicao0 = PegarProduto() == 0;
    const auto ligar = [this](const char* nome, bool ligado, std::function<void()> acao) {
        TBotao* b = Botao(QString::fromLatin1(nome));
        b->Visible = ligado;
        b->Enabled = ligado;
        // Switching a button off also drops its action, so Clicar has nothing left to run even if
        // the button were made visible elsewhere.
        b->Acao = ligado ? std::move(acao) : std::function<void()>();
    };
    // Negotiation of open titles is offered in every edition.
    ligar("btnExNegociacao", true, [this] { abrirParametros(QStringLiteral("TnDovraDPNegociacao"), QString(), false); });
    ligar("btnExTransacao", !edicao0, [this] { abrirParametros(kTransacao, QString(), false); });
    ligar("btnExManutencao", edicao0, [this] {
        ValidarConfiguracaoEscritorio();
        TnDMPowerParam* p =
            AbrirClasse(QStringLiteral("TnDovraDPPesquisaTransacaoTitulo"), QStringLiteral("Manutenção de Transações"));
        // Reached only when the tab is new, since AbrirClasse raises EAbort for one already open.
        // Both parameters are emptied, and the form, if there is one, is then told to refresh
        // them.
        for (const char* n : {"pCodigoAcerto", "pFinalidadeAcerto"})
            if (TnParamItem* i = p->npqPowerParam.FindParam(QString::fromLatin1(n))) i->SetValue(QVariant());
        if (p->Form()) p->Form()->AtualizarParametros();
    });
    ligar("btnExRecebimento", edicao0, [this] { AbrirOperacao(1); });
    ligar("btnExPagamento", edicao0, [this] { AbrirOperacao(2); });
    ligar("btnExMovimentacao", edicao0, [this] { AbrirOperacao(3); });
    ligar("BtnExExcluir", true, [this] { abrirParametros(QStringLiteral("TnDovraDPExcluirTransacao"), QString(), false); });
    // Cheque compensation and bank reconciliation need no financial
    // configuration of the office.
    ligar("BtnExCheque", true, [this] { AbrirClasse(QStringLiteral("TnDovraDPCompensacaoCheque")); });
    ligar("btnExConcBanc", true, [this] { AbrirClasse(QStringLiteral("TnDovraDPConciliacaoBancaria")); });
    TBotao* desc = Botao(QStringLiteral("btnExDescBanc"));
    desc->Visible = false;
    desc->Acao = {};
    if (OnBotoesAlterados) OnBotoesAlterados();
}

// The office check comes first, so a failure raises before a process or tab exists.
TnDMPowerParam* TnDovraDPAreaTrabalho::abrirParametros(const QString& classe, const QString& caption, bool)
{
    ValidarConfiguracaoEscritorio();
    return AbrirClasse(classe, caption);
}

void TnDovraDPAreaTrabalho::Executar()
{
    // The base run comes first; afterwards the operation type is reset and the open tabs are
    // closed, so a run leaves an empty area.
    TnDMPowerParam::Executar();
    FTipoAcerto = 0;
    FecharAbas();
}

void TnDovraDPAreaTrabalho::FecharAbas()
{
    // Tabs are removed from the back, so the first one is made active beforehand and stays a valid
    // index until the last removal.
    if (!m_abas.empty()) ativar(0);
    while (!m_abas.empty()) {
        // A copy, because pop_back destroys the element while its class name is still needed
        // below.
        const TAba aba = m_abas.back();
        m_abas.pop_back();
        // After pop_back the new size equals the index just removed: with three tabs, the listener
        // gets 2, then 1, then 0.
        if (OnAbaFechada) OnAbaFechada(int(m_abas.size()));
        // The instance may be gone already (the framework frees every named
        // instance when the program ends).
        if (auto* p = dynamic_cast<TnDMPowerParam*>(PegarDM(aba.Classe, nDovraSufixoAreaTrabalho))) {
            p->nSetForm(nullptr);
            DestruirDMDefinitivo(p);
        }
    }
    m_abaAtiva = -1;
}

// Closes the tab of this class, ignoring case; a class with no tab changes nothing.
void TnDovraDPAreaTrabalho::FecharAba(const QString& classe)
{
    for (size_t i = 0; i < m_abas.size(); ++i) {
        if (m_abas[i].Classe.compare(classe, Qt::CaseInsensitive) != 0) continue;
        const TAba aba = m_abas[i];
        m_abas.erase(m_abas.begin() + std::ptrdiff_t(i));
        if (OnAbaFechada) OnAbaFechada(int(i));
        if (auto* p = dynamic_cast<TnDMPowerParam*>(PegarDM(aba.Classe, nDovraSufixoAreaTrabalho))) {
            p->nSetForm(nullptr);
            DestruirDMDefinitivo(p);
        }
        // The tab that moves into the gap becomes active, or the new last one. Of three tabs,
        // closing index 0 gives min(0, 1) = 0 and closing index 2 gives min(2, 1) = 1.
        if (m_abas.empty()) m_abaAtiva = -1;
        else ativar(std::min(int(i), int(m_abas.size()) - 1));
        return;
    }
}

// The pointer is into m_abas, so opening or closing a tab can invalidate it.
TnDovraDPAreaTrabalho::TAba* TnDovraDPAreaTrabalho::Aba(const QString& classe)
{
    for (TAba& a : m_abas)
        if (a.Classe.compare(classe, Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}

void TnDovraDPAreaTrabalho::ativar(int indice)
{
    m_abaAtiva = indice;
    if (OnAbaAtivada) OnAbaAtivada(indice);
}

// Raises when the selected office has no row in DOVRACFGFINANCEIRO; callers rely on the exception,
// as nothing is returned.
void TnDovraDPAreaTrabalho::ValidarConfiguracaoEscritorio()
{
    const int escrit = escritorioSelecao();
    if (!PegarTemRegistro(QStringLiteral("DOVRACFGFINANCEIRO"), TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit})))
        throw EnException(TDovraMensagens::ConfiguracaoNaoLocalizada());
}

// Returns the process of a new tab, or of the transaction tab when it is reused. For another class
// already open, it activates that tab and raises EAbort, so code after the call runs only for a
// fresh process.
TnDMPowerParam* TnDovraDPAreaTrabalho::AbrirClasse(const QString& classe, const QString& caption)
{
    // The user is told here, and EAbort then stops the caller without a second message.
    if (!nClasseRegistrada(classe)) {
        nShowMessage(MsgRotinaIndisponivel());
        throw EAbort();
    }
    auto* p = dynamic_cast<TnDMPowerParam*>(CriarDM(classe, nullptr, nDovraSufixoAreaTrabalho));
    if (!p) throw EAbort();
    const QString titulo = caption.trimmed().isEmpty() ? captionDoForm(*p) : caption;
    for (int i = 0; i < int(m_abas.size()); ++i) {
        if (m_abas[size_t(i)].Classe.compare(classe, Qt::CaseInsensitive) != 0) continue;
        ativar(i);
        auto* dp = dynamic_cast<TnDovraDPTransacao*>(p);
        if (!dp) throw EAbort();
        // The transaction on screen is saved or its changes discarded first.
        if (!dp->FecharJanela()) throw EAbort();
        const TTransacao& t = dp->Transacao();
        // Changes that remain after FecharJanela block the reuse in two cases: a stored
        // transaction whose save did not succeed, or a new one that has messages. For example,
        // code 15 with OperacaoSucesso false stops here, while code 0 with an empty message list
        // goes on.
        if (t.TemAlteracao && ((t.CodigoTransacao > 0 && !t.OperacaoSucesso) || (t.CodigoTransacao <= 0 && !t.ListaMensagens.isEmpty())))
            throw EAbort();
        m_abas[size_t(i)].Caption = titulo;
        // Raised again because ativar ran before the caption was replaced.
        if (OnAbaAtivada) OnAbaAtivada(i);
        return p;
    }
    TAba aba;
    // The first letter of the class name is dropped: "TnDovraDPTransacao" gives
    // "tabnDovraDPTransacao".
    aba.Nome = QStringLiteral("tab") + nNomeClasse(classe).mid(1);
    aba.Classe = nNomeClasse(classe);
    aba.Caption = titulo;
    aba.Processo = p;
    m_abas.push_back(aba);
    try {
        if (OnAbaCriada) {
            OnAbaCriada(m_abas.back());
        } else {
            // With no listener to build a form, the process is configured here without one.
            p->AntesConfigurar(nullptr);
            p->DepoisConfigurar(nullptr);
        }
    } catch (...) {
        // Undoes the registration so that a failed configuration leaves no tab behind; the
        // original exception then goes on to the caller. The tab was not yet active, as ativar
        // comes only after success.
        m_abas.pop_back();
        if (OnAbaFechada) OnAbaFechada(int(m_abas.size()));
        p->nSetForm(nullptr);
        DestruirDM(classe, nDovraSufixoAreaTrabalho);
        throw;
    }
    ativar(int(m_abas.size()) - 1);
    return p;
}

void TnDovraDPAreaTrabalho::AbrirOperacao(int tipoOper)
{
    ValidarConfiguracaoEscritorio();
    // Must be read before AbrirClasse, after which the tab exists in either case; it decides
    // whether a failure may remove the tab.
    const bool nova = !Aba(kTransacao);
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(
        AbrirClasse(kTransacao, TDovraListDescricao::DescricaoFinalidadeAcertoExtenso(tipoOper)));
    if (!dp) throw EAbort();
    try {
        dp->AbrirTransacao(escritorioSelecao(), 0, tipoOper, Date(), 0, QString());
    } catch (const EAbort&) {
        // An EAbort keeps the tab, even a new one; only real errors remove it.
        throw;
    } catch (...) {
        // A new tab whose first run failed goes; the error is raised again.
        if (nova) {
            for (size_t i = 0; i < m_abas.size(); ++i)
                if (m_abas[i].Classe == kTransacao) {
                    m_abas.erase(m_abas.begin() + std::ptrdiff_t(i));
                    if (OnAbaFechada) OnAbaFechada(int(i));
                    break;
                }
            dp->nSetForm(nullptr);
            DestruirDM(kTransacao, nDovraSufixoAreaTrabalho);
        }
        throw;
    }
}

// Takes the office from the caller and checks that one, not the office of the current selection.
void TnDovraDPAreaTrabalho::AbrirBaixaTitulos(int codigoEscrit, int tipoOper, const QDate& data, int codigoPessoaFin,
                                              const QString& lista)
{
    ValidarConfiguracao(codigoEscrit);
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(
        AbrirClasse(kTransacao, TDovraListDescricao::DescricaoFinalidadeAcertoExtenso(tipoOper)));
    if (!dp) throw EAbort();
    dp->AbrirTransacao(codigoEscrit, 0, tipoOper, data, codigoPessoaFin, lista);
}

void TnDovraDPAreaTrabalho::ValidarConfiguracao(int codigoEscrit)
{
    if (!PegarTemRegistro(QStringLiteral("DOVRACFGFINANCEIRO"), TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {codigoEscrit})))
        throw EnException(TDovraMensagens::ConfiguracaoNaoLocalizada());
}

TnDovraDPAreaTrabalho& TnDovraDPAreaTrabalho::Mostrar()
{
    auto* area = dynamic_cast<TnDovraDPAreaTrabalho*>(CriarDM(QStringLiteral("TnDovraDPAreaTrabalho")));
    if (!area) throw EnClasseNaoRegistrada(QStringLiteral("TnDovraDPAreaTrabalho"));
    nExecutarGancho(GanchoMostrarAreaTrabalho, *area);
    return *area;
}

// Opens the transaction identified by the parameters of another process; its purpose sets both the
// tab caption and the operation type.
void TnDovraDPAreaTrabalho::CriarDetalheTransacaoAutoEditar(TnDMPowerParam& origem)
{
    const auto valor = [&origem](const char* nome) {
        const TnParamItem* i = origem.npqPowerParam.FindParam(QString::fromLatin1(nome));
        // A missing parameter gives an empty QVariant, which toInt turns into 0 and toDate into a
        // null date.
        return i ? i->Value() : QVariant();
    };
    const int finalidade = valor("pFinalidadeAcerto").toInt();
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(
        AbrirClasse(kTransacao, TDovraListDescricao::DescricaoFinalidadeAcertoExtenso(finalidade)));
    if (!dp) throw EAbort();
    dp->AbrirTransacao(valor("pCodigoEscrit").toInt(), valor("pCodigoAcerto").toInt(), finalidade,
                       valor("pDataOper").toDate(), 0, QString());
}
