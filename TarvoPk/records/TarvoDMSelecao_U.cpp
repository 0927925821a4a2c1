/*
 * Runs the selection dialog and spreads its one period over the module's date ranges.
 * TTarvoDMSelecao keeps the full parameter list in m_copia and cuts nSelecao to the three shown;
 * on confirmation Atualizar rebuilds the full list before the base publishes it. A cancelled or
 * failed dialog gets the old list back. The list is positional: index 0 is the office, odd indexes
 * are range starts and later even ones are range ends, so a new parameter must keep that order.
 */
#include "TarvoDMSelecao_U.h"
#include "data/nDataModel.h"
#include "registration/nDireitoUsuario.h"
#include "core/nExceptions.h"
#include "registration/nFormResource.h"
#include "core/nTexto.h"
#include <QFile>

N_REGISTRAR_CLASSE(TTarvoDMSelecao);

namespace {
// The financial module's selection class.
const struct TRegistroSelecao {
    // The constructor of a namespace-scope object does the registration, so no function has to
    // call it.
    TRegistroSelecao() { SetnDMSelecaoClass(7, QStringLiteral("TTarvoDMSelecao")); }
} registroSelecao;

int indiceParam(const TnSelecao& selecao, const QString& nome)
{
    const auto& params = selecao.GetParams();
    for (int i = 0; i < params.size(); ++i)
        if (params[i].Nome.compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A value that is not a valid date becomes 30 December 1899, day zero of Delphi dates, and so
// compares as earlier than ordinary dates.
QDate dataOuZero(const TnParamSelecao& p)
{
    const QDate d = p.AsDate();
    return d.isValid() ? d : QDate(1899, 12, 30);
}
} // namespace

std::function<bool(TnDMSelecao&, TnDialogoSelecao&)> TnDMSelecao::OnExecutarDialogo;
std::function<void()> TnDMSelecao::OnConfigurarVisualMenu;

// ------------------------------------------------------------------ TnDMSelecao

void TnDMSelecao::DataModuleCreate()
{
    TnDataModule::DataModuleCreate();
    const QString caminho = nCaminhoFormResource(ClassName());
    if (!QFile::exists(caminho)) return;
    const TnFormResource recurso = nLerFormResource(caminho);
    TnSelecao& atual = nDMConexao().Selecao();
    for (const TnParamDef& d : recurso.Params) {
        TnParamSelecao& p = nSelecao.CriarParam(d.Nome);
        // A parameter the current selection does not have keeps the value it was created with.
        if (const TnParamSelecao* a = atual.FindParam(d.Nome)) p.Valor = a->Valor;
    }
}

int TnDMSelecao::QuantidadeDeParametrosMostrar() { return int(nSelecao.GetParams().size()); }

bool TnDMSelecao::Atualizar(TnDialogoSelecao&, const QString& nomes)
{
    const QStringList lista = nomes.split(u';', Qt::SkipEmptyParts);
    if (lista.isEmpty()) return false;
    TnSelecao& atual = nDMConexao().Selecao();
    // Names not found in nSelecao are skipped, and the result is still true.
    for (const QString& n : lista)
        if (const TnParamSelecao* p = nSelecao.FindParam(n.trimmed())) atual.SetParam(p->Nome, p->Valor);
    return true;
}

void TnDMSelecao::FormCloseQuery(TnDialogoSelecao&, bool& podeFechar) { podeFechar = true; }

void TnDMSelecao::DepoisConfirmacao(TnDialogoSelecao&) {}

bool TnDMSelecao::ShowSelecionar(const QStringList& nomesVerificar)
{
    TnDialogoSelecao dialogo;
    dialogo.NomesVerificar = nomesVerificar;
    for (const TnParamSelecao& p : nSelecao.GetParams()) dialogo.Controles << p;
    m_ultimoDialogo = dialogo;

    // A queued answer serves one opening. It is cleared before it runs, so even if it throws, the
    // next opening goes back to OnExecutarDialogo.
    auto resposta = std::move(m_resposta);
    m_resposta = nullptr;
    bool confirmado = false;
    try {
        if (resposta) confirmado = resposta(dialogo);
        else if (OnExecutarDialogo) confirmado = OnExecutarDialogo(*this, dialogo);
    } catch (...) {
        m_ultimoDialogo = dialogo;
        throw;
    }
    m_ultimoDialogo = dialogo;
    // Both tests are needed: FecharDialogo also returns true for a cancelled dialog, and only
    // ModalResult tells the two apart.
    return confirmado && dialogo.ModalResult == mrOk;
}

bool TnDMSelecao::FecharDialogo(TnDialogoSelecao& dialogo, bool confirmar)
{
    // Set before the close check because FormCloseQuery overrides read it to tell OK from cancel.
    dialogo.ModalResult = confirmar ? mrOk : mrCancel;
    bool podeFechar = true;
    FormCloseQuery(dialogo, podeFechar);
    if (!podeFechar) {
        dialogo.ModalResult = mrNone;
        return false;
    }
    if (confirmar) {
        QStringList nomes;
        // The values must reach nSelecao before Atualizar, which publishes from there and not from
        // the dialog.
        for (const TnParamSelecao& c : dialogo.Controles) {
            if (TnParamSelecao* p = nSelecao.FindParam(c.Nome)) p->Valor = c.Valor;
            nomes << c.Nome;
        }
        Atualizar(dialogo, nomes.join(u';'));
        DepoisConfirmacao(dialogo);
    }
    return true;
}

bool TnDMSelecao::Confirmar(const QVariant& codigoEscrit, const QDate& inicio, const QDate& fim,
                            const QStringList& nomesVerificar)
{
    m_resposta = [this, codigoEscrit, inicio, fim](TnDialogoSelecao& d) {
        const QVariant valores[] = {codigoEscrit, inicio.isValid() ? QVariant(inicio) : QVariant(),
                                    fim.isValid() ? QVariant(fim) : QVariant()};
        // Values go in by position: office, start, end. A dialog with fewer controls takes just
        // the first ones.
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
    m_dataPeriodoAtivo = v.typeId() == QMetaType::QDate ? v.toDate() : StrToDateBR(v.toString().trimmed());
}

// --------------------------------------------------------------- TTarvoDMSelecao

bool TTarvoDMSelecao::ShowSelecionar(const QStringList& nomesVerificar)
{
    QStringList nomes = nomesVerificar;
    // While m_copia exists, Atualizar knows the dialog is open on a shortened list, so each way
    // out of this method resets it.
    m_copia = std::make_unique<TnSelecao>(nSelecao);
    const auto& todos = m_copia->GetParams();
    // A range the caller asks to verify is verified on the period shown.
    for (QString& n : nomes) {
        const int i = indiceParam(*m_copia, n);
        if (i <= 0 || todos.size() < 3) continue;
        // Odd indexes map to 1 and even ones to 2: index 5 gives 6 % 2 + 1 = 1, the start shown,
        // and index 6 gives 7 % 2 + 1 = 2, the end shown.
        n = todos[(i + 1) % 2 + 1].Nome;
    }
    while (nSelecao.GetParams().size() > QuantidadeDeParametrosMostrar())
        nSelecao.Remover(nSelecao.GetParams().last().Nome);

    bool confirmado = false;
    try {
        confirmado = TnDMSelecao::ShowSelecionar(nomes);
    } catch (...) {
        nSelecao = *m_copia;
        m_copia.reset();
        throw;
    }
    // After a confirmation nSelecao already holds the full list, rebuilt by Atualizar.
    if (!confirmado) nSelecao = *m_copia;
    m_copia.reset();
    return confirmado;
}

bool TTarvoDMSelecao::Atualizar(TnDialogoSelecao& dialogo, const QString& nomes)
{
    QStringList lista = nomes.split(u';', Qt::SkipEmptyParts);
    if (lista.isEmpty()) return false;
    // With no dialog open, nSelecao is not shortened and the base can publish the names as given.
    if (!m_copia) return TnDMSelecao::Atualizar(dialogo, nomes);

    const auto& todos = m_copia->GetParams();
    const int total = int(todos.size());
    QStringList estendidos = lista;
    for (const QString& n : lista) {
        const int i = indiceParam(*m_copia, n.trimmed());
        if (i < 0) continue;
        if (i == 0) {
            estendidos << todos[0].Nome;
            continue;
        }
        // The same end of every later range.
        for (int j = (i % 2 == 1 ? 3 : 4); j < total; j += 2) estendidos << todos[j].Nome;
    }

    const auto& mostrados = nSelecao.GetParams();
    TnSelecao completa = *m_copia;
    for (int j = 0; j < total; ++j) {
        // Picks the shown parameter that feeds each position: 0 for the office, 1 for odd
        // positions and 2 for the other even ones. If that one is not shown, the position keeps
        // its value from m_copia.
        const int origem = j == 0 ? 0 : (j % 2 == 1 ? 1 : 2);
        if (origem < mostrados.size()) completa.SetParam(todos[j].Nome, mostrados[origem].Valor);
    }
    // Assigned after the loop because mostrados refers into nSelecao, and before the base call,
    // which looks up the extended names there.
    nSelecao = completa;
    *m_copia = completa;
    return TnDMSelecao::Atualizar(dialogo, estendidos.join(u';'));
}

void TTarvoDMSelecao::FormCloseQuery(TnDialogoSelecao& dialogo, bool& podeFechar)
{
    TnDMSelecao::FormCloseQuery(dialogo, podeFechar);
    if (!podeFechar || dialogo.ModalResult != mrOk || dialogo.Controles.size() < 3) return;
    // These are references, so clearing an end changes the controls that FecharDialogo then copies
    // into nSelecao.
    TnParamSelecao& inicio = dialogo.Controles[1];
    TnParamSelecao& fim = dialogo.Controles[2];
    if (inicio.IsNull() || fim.IsNull()) {
        // Only one end: the period stays open.
        inicio.Clear();
        fim.Clear();
        return;
    }
    // Equal dates pass, giving a period of one day. The exception leaves FecharDialogo before any
    // value is taken.
    if (dataOuZero(inicio) > dataOuZero(fim)) {
        if (dialogo.PodeFocar(1)) dialogo.ControleFocado = 1;
        throw EnException(SorviSPeriodoSelecaoInvalido);
    }
}

void TTarvoDMSelecao::DepoisConfirmacao(TnDialogoSelecao& dialogo)
{
    TnDMSelecao::DepoisConfirmacao(dialogo);
    TnDMDBXDataModel& vars = nDMDBXDataModel();
    // nSelecao is the full list again here, so later ranges get their variables too. A parameter
    // named X sets gX, pX, pX_Pad and gXAtiva to the same text.
    for (const TnParamSelecao& p : nSelecao.GetParams()) {
        const QString v = p.AsString();
        vars.SetExternalVar(QStringLiteral("g") + p.Nome, v);
        vars.SetExternalVar(QStringLiteral("p") + p.Nome, v);
        vars.SetExternalVar(QStringLiteral("p") + p.Nome + QStringLiteral("_Pad"), v);
        vars.SetExternalVar(QStringLiteral("g") + p.Nome + QStringLiteral("Ativa"), v);
    }
    // Read after the loop, which may have just set this variable.
    CarregarDataPeridoAtivo(QStringLiteral("gDATAMOVFIN_MAIORIGUAL"));
    if (OnConfigurarVisualMenu) OnConfigurarVisualMenu();
}
