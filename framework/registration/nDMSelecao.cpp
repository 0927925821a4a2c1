/*
 * Runs the selection dialog over a list of parameters and, on confirmation, writes the typed
 * values to that list and from there to the connection's current selection. Instances can form a
 * chain of layers: a slot called on a layer lends its list to the instance beneath and passes the
 * call down. The bottom instance builds and closes the dialog, yet calls the close and
 * confirmation slots on the topmost layer, so that overrides take part. DataModuleCreate links the
 * chain before the slots are used, and DataModuleDestroy takes it apart.
 */
#include "registration/nDMSelecao.h"
#include "core/nTexto.h"
#include "data/nDataModel.h"
#include "registration/nDireitoUsuario.h"
#include "registration/nFormInterface.h"
#include "registration/nFormResource.h"
#include <QFile>
#include <QSettings>

namespace {
// For user code 7, "DataInicial" becomes "selecao/usuario7/DataInicial", so users sharing the
// settings keep separate choices.
QString chaveSelecao(const char* nome)
{
    return QStringLiteral("selecao/usuario%1/%2").arg(nDMConexao().CodigoUsuario()).arg(QLatin1String(nome));
}
}

void TnDMSelecao::LembrarEscritorio(int codigoEscrit)
{
    QSettings().setValue(chaveSelecao("CodigoEscrit"), codigoEscrit > 0 ? codigoEscrit : 0);
}

void TnDMSelecao::LembrarPeriodo(const QDate& inicio, const QDate& fim)
{
    // An invalid date is written as empty text, which reads back as an invalid date; an open end
    // thus replaces a date remembered earlier.
    QSettings s;
    s.setValue(chaveSelecao("DataInicial"), inicio.isValid() ? inicio.toString(Qt::ISODate) : QString());
    s.setValue(chaveSelecao("DataFinal"), fim.isValid() ? fim.toString(Qt::ISODate) : QString());
}

TnSelecaoLembrada TnDMSelecao::SelecaoLembrada()
{
    const QSettings s;
    TnSelecaoLembrada r;
    r.CodigoEscrit = std::max(0, s.value(chaveSelecao("CodigoEscrit")).toInt());
    r.Inicio = QDate::fromString(s.value(chaveSelecao("DataInicial")).toString(), Qt::ISODate);
    r.Fim = QDate::fromString(s.value(chaveSelecao("DataFinal")).toString(), Qt::ISODate);
    return r;
}

// Removes the whole group, so the choices of every user code go, not just the current user's.
void TnDMSelecao::EsquecerSelecao() { QSettings().remove(QStringLiteral("selecao")); }

// Lends the layer's parameter list to the class beneath for one call (the
// outermost call only; nested calls find it lent already).
class TnDMSelecao::TEmprestimo {
public:
    explicit TEmprestimo(TnDMSelecao& s) : m_s(s), m_ativo(!s.m_emprestada)
    {
        // A nested call finds the lists already exchanged, and a second swap would undo the loan
        // in the middle of the outer call. The destructor repeats this test, so only the guard
        // that swapped gives the list back, also on an exception.
        if (!m_ativo) return;
        std::swap(m_s.nSelecao, m_s.m_base->nSelecao);
        m_s.m_emprestada = true;
    }
    ~TEmprestimo()
    {
        if (!m_ativo) return;
        std::swap(m_s.nSelecao, m_s.m_base->nSelecao);
        m_s.m_emprestada = false;
    }
    TEmprestimo(const TEmprestimo&) = delete;
    TEmprestimo& operator=(const TEmprestimo&) = delete;
private:
    TnDMSelecao& m_s;
    bool m_ativo;
};

TnDMSelecao& TnDMSelecao::Topo() { return m_acima ? m_acima->Topo() : *this; }

// With C over B over A and a call from C running in A, both C and B are lent, so the search ends
// at A's nSelecao, which then holds C's list.
TnSelecao& TnDMSelecao::Parametros() { return m_emprestada ? m_base->Parametros() : nSelecao; }

void TnDMSelecao::PublicarSelecao(const QStringList& nomes)
{
    TnSelecao& atual = nDMConexao().Selecao();
    TnSelecao& lista = Parametros();
    // Names without a parameter in the list are skipped, leaving the current selection's other
    // values untouched.
    for (const QString& n : nomes)
        if (const TnParamSelecao* p = lista.FindParam(n.trimmed())) atual.SetParam(p->Nome, p->Valor);
}

std::function<bool(TnDMSelecao&, TnDialogoSelecao&)> TnDMSelecao::OnExecutarDialogo;
std::function<void()> TnDMSelecao::OnConfigurarVisualMenu;

void TnDMSelecao::DataModuleCreate()
{
    TnDataModule::DataModuleCreate();
    const QString sob = nDMSelecaoClassSob(ClassName());
    // The comparison with the class's own name stops a class laid over itself from creating
    // instances of itself without end.
    if (!sob.isEmpty() && sob.compare(ClassName(), Qt::CaseInsensitive) != 0 && nClasseRegistrada(sob)) {
        TnDataModule* dm = CriarDMNovo(sob, Action());
        m_base = dynamic_cast<TnDMSelecao*>(dm);
        if (!m_base && dm) DestruirDMDefinitivo(dm);
        if (m_base) {
            m_base->m_acima = this;
            // The layer starts with a copy of the parameters beneath; its own resource adds to
            // them below.
            nSelecao = m_base->nSelecao;
        }
    }
    const QString caminho = nCaminhoFormResource(ClassName());
    if (!QFile::exists(caminho)) return;
    const TnFormResource recurso = nLerFormResource(caminho);
    TnSelecao& atual = nDMConexao().Selecao();
    for (const TnParamDef& d : recurso.Params) {
        TnParamSelecao& p = nSelecao.CriarParam(d.Nome);
        if (const TnParamSelecao* a = atual.FindParam(d.Nome)) p.Valor = a->Valor;
    }
}

void TnDMSelecao::DataModuleDestroy()
{
    if (m_base) {
        TnDMSelecao* base = m_base;
        // Cleared before the destruction, so a slot called meanwhile cannot forward to an instance
        // that is going away.
        m_base = nullptr;
        DestruirDMDefinitivo(base);
    }
    TnDataModule::DataModuleDestroy();
}

int TnDMSelecao::QuantidadeDeParametrosMostrar()
{
    if (m_base) {
        TEmprestimo e(*this);
        return m_base->QuantidadeDeParametrosMostrar();
    }
    return int(nSelecao.GetParams().size());
}

bool TnDMSelecao::Atualizar(TnDialogoSelecao& dialogo, const QString& nomes)
{
    if (m_base) {
        TEmprestimo e(*this);
        return m_base->Atualizar(dialogo, nomes);
    }
    // "A;;B" gives A and B; an empty text or one of separators alone publishes nothing and returns
    // false.
    const QStringList lista = nomes.split(u';', Qt::SkipEmptyParts);
    if (lista.isEmpty()) return false;
    PublicarSelecao(lista);
    return true;
}

void TnDMSelecao::FormCloseQuery(TnDialogoSelecao& dialogo, bool& podeFechar)
{
    if (m_base) {
        TEmprestimo e(*this);
        m_base->FormCloseQuery(dialogo, podeFechar);
        return;
    }
    podeFechar = true;
}

void TnDMSelecao::DepoisConfirmacao(TnDialogoSelecao& dialogo)
{
    if (m_base) {
        TEmprestimo e(*this);
        m_base->DepoisConfirmacao(dialogo);
    }
}

void TnDMSelecao::CarregarExternalVal(TnDialogoSelecao& dialogo)
{
    if (m_base) {
        TEmprestimo e(*this);
        m_base->CarregarExternalVal(dialogo);
    }
}

bool TnDMSelecao::ShowSelecionar(const QStringList& nomesVerificar)
{
    if (m_base) {
        TEmprestimo e(*this);
        // Declared after the loan, so it is destroyed first; it copies the dialog upwards even
        // when the call beneath throws.
        struct TCopiaDialogo {
            TnDMSelecao& s;
            ~TCopiaDialogo() { s.m_ultimoDialogo = s.m_base->m_ultimoDialogo; }
        } copia{*this};
        return m_base->ShowSelecionar(nomesVerificar);
    }
    TnDialogoSelecao dialogo;
    dialogo.NomesVerificar = nomesVerificar;
    for (const TnParamSelecao& p : nSelecao.GetParams()) dialogo.Controles << p;
    m_ultimoDialogo = dialogo;

    // Headless answers are set on the topmost layer.
    TnDMSelecao& topo = Topo();
    auto resposta = std::move(topo.m_resposta);
    // The answer serves one dialog only. It is emptied explicitly because a moved-from
    // std::function has no guaranteed state, and a leftover would answer the next dialog.
    topo.m_resposta = nullptr;
    bool confirmado = false;
    try {
        if (resposta) confirmado = resposta(dialogo);
        else if (OnExecutarDialogo) confirmado = OnExecutarDialogo(*this, dialogo);
        else if (TnServicoForms* forms = nServicoForms()) confirmado = forms->ExecutarDialogoSelecao(*this, dialogo);
    } catch (...) {
        m_ultimoDialogo = dialogo;
        throw;
    }
    m_ultimoDialogo = dialogo;
    // Both tests are needed: a cancelled headless dialog makes FecharDialogo return true because
    // it closed, but ModalResult is then mrCancel and the result is false.
    return confirmado && dialogo.ModalResult == mrOk;
}

bool TnDMSelecao::FecharDialogo(TnDialogoSelecao& dialogo, bool confirmar)
{
    if (m_base) {
        TEmprestimo e(*this);
        return m_base->FecharDialogo(dialogo, confirmar);
    }
    // The slots are the topmost layer's; each hands on to the class beneath.
    TnDMSelecao& topo = Topo();
    // Set before the close check so that FormCloseQuery, which also runs on cancel, can tell the
    // two apart; a refusal resets it to mrNone.
    dialogo.ModalResult = confirmar ? mrOk : mrCancel;
    bool podeFechar = true;
    topo.FormCloseQuery(dialogo, podeFechar);
    if (!podeFechar) {
        dialogo.ModalResult = mrNone;
        return false;
    }
    if (confirmar) {
        QStringList nomes;
        for (const TnParamSelecao& c : dialogo.Controles) {
            // The values must reach the list before Atualizar, which publishes from the list and
            // not from the controls.
            if (TnParamSelecao* p = nSelecao.FindParam(c.Nome)) p->Valor = c.Valor;
            nomes << c.Nome;
        }
        topo.Atualizar(dialogo, nomes.join(u';'));
        topo.CarregarExternalVal(dialogo);
        topo.DepoisConfirmacao(dialogo);
    }
    return true;
}

bool TnDMSelecao::Confirmar(const QVariant& codigoEscrit, const QDate& inicio, const QDate& fim,
                            const QStringList& nomesVerificar)
{
    // Values go in by position: office, start, end. With two controls only the office and the
    // start are filled, and controls after the third keep their values.
    m_resposta = [this, codigoEscrit, inicio, fim](TnDialogoSelecao& d) {
        const QVariant valores[] = {codigoEscrit, inicio.isValid() ? QVariant(inicio) : QVariant(),
                                    fim.isValid() ? QVariant(fim) : QVariant()};
        for (int i = 0; i < 3 && i < d.Controles.size(); ++i) d.Controles[i].Valor = valores[i];
        return FecharDialogo(d, true);
    };
    return ShowSelecionar(nomesVerificar);
}

bool TnDMSelecao::Cancelar(const QStringList& nomesVerificar)
{
    m_resposta = [this](TnDialogoSelecao& d) { return FecharDialogo(d, false); };
    return ShowSelecionar(nomesVerificar);
}

void TnDMSelecao::CarregarDataPeridoAtivo(const QString& variavel)
{
    const QVariant v = nDMDBXDataModel().ExternalVar(variavel);
    // A variable that is not a QDate is parsed as Brazilian date text.
    m_dataPeriodoAtivo = v.typeId() == QMetaType::QDate ? v.toDate() : StrToDateBR(v.toString().trimmed());
}

void TnDMSelecao::ConfigurarVisualMenu()
{
    if (OnConfigurarVisualMenu) OnConfigurarVisualMenu();
    else if (TnServicoForms* forms = nServicoForms()) forms->AtualizarMenuPrincipal();
}
