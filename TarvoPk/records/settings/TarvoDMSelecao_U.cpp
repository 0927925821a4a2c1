/*
 * Shows the office and one period, then carries that period into every later date range of the
 * selection. The code relies on positions: the office at 0, starts at odd places, ends at even
 * ones. ShowSelecionar keeps the full list in m_copia and trims nSelecao for the dialog; while
 * that copy exists, Atualizar rebuilds the full list from the values shown. FormCloseQuery checks
 * the office and the period before an OK closes the dialog, and DepoisConfirmacao publishes the
 * values as external variables.
 */
#include "TarvoDMSelecao_U.h"
#include "data/nDataModel.h"
#include "registration/nDireitoUsuario.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "campos/ESCRITORIO.h"
#include "campos/PESSOAFINANCEIRO.h"

N_REGISTRAR_CLASSE(TTarvoDMSelecao);

namespace {
// The financial module's selection class.
const struct TRegistroSelecao {
    // Runs while static objects are built, so module 7 gets its class, given by name, without an
    // explicit call.
    TRegistroSelecao() { SetnDMSelecaoClass(7, QStringLiteral("TTarvoDMSelecao")); }
} registroSelecao;

// Gives the position, ignoring case, because callers tell the office, a start and an end apart by
// it; -1 when the name is absent.
int indiceParam(const TnSelecao& selecao, const QString& nome)
{
    const auto& params = selecao.GetParams();
    for (int i = 0; i < params.size(); ++i)
        if (params[i].Nome.compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Gives the comparison a valid date in all cases: one that cannot be read counts as 30/12/1899.
QDate dataOuZero(const TnParamSelecao& p)
{
    const QDate d = p.AsDate();
    return d.isValid() ? d : QDate(1899, 12, 30);
}
} // namespace

// --------------------------------------------------------------- TTarvoDMSelecao

bool TTarvoDMSelecao::ShowSelecionar(const QStringList& nomesVerificar)
{
    QStringList nomes = nomesVerificar;
    // Taken before the trimming below, as it is the only record of the parameters removed.
    m_copia = std::make_unique<TnSelecao>(nSelecao);
    const auto& todos = m_copia->GetParams();
    // A range the caller asks to verify is verified on the period shown.
    for (QString& n : nomes) {
        const int i = indiceParam(*m_copia, n);
        // Position 0 is the office, which keeps its name, as does a name not found.
        if (i <= 0 || todos.size() < 3) continue;
        // Odd positions map to 1 and even ones to 2: for i = 3, (3 + 1) % 2 + 1 = 1; for i = 4, 5
        // % 2 + 1 = 2.
        n = todos[(i + 1) % 2 + 1].Nome;
    }
    while (nSelecao.GetParams().size() > QuantidadeDeParametrosMostrar())
        nSelecao.Remover(nSelecao.GetParams().last().Nome);

    bool confirmado = false;
    try {
        confirmado = TnDMSelecao::ShowSelecionar(nomes);
    } catch (...) {
        // Without this restore an exception would leave the selection cut down to the parameters
        // shown.
        nSelecao = *m_copia;
        m_copia.reset();
        throw;
    }
    if (!confirmado) nSelecao = *m_copia;
    m_copia.reset();
    return confirmado;
}

bool TTarvoDMSelecao::Atualizar(TnDialogoSelecao& dialogo, const QString& nomes)
{
    QStringList lista = nomes.split(u';', Qt::SkipEmptyParts);
    if (lista.isEmpty()) return false;
    // With no copy nothing was trimmed, so the names go to the base as they came.
    if (!m_copia) return TnDMSelecao::Atualizar(dialogo, nomes);

    // With seven parameters, a change at position 1 also reports 3 and 5, and one at 2 reports 4
    // and 6.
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
        const int origem = j == 0 ? 0 : (j % 2 == 1 ? 1 : 2);
        // The size check leaves a parameter at its kept value when its source is not among those
        // shown.
        if (origem < mostrados.size()) completa.SetParam(todos[j].Nome, mostrados[origem].Valor);
    }
    // Assigned only after the loop, since mostrados refers to the list inside nSelecao.
    nSelecao = completa;
    *m_copia = completa;
    return TnDMSelecao::Atualizar(dialogo, estendidos.join(u';'));
}

void TTarvoDMSelecao::FormCloseQuery(TnDialogoSelecao& dialogo, bool& podeFechar)
{
    TnDMSelecao::FormCloseQuery(dialogo, podeFechar);
    // The checks apply only to a confirmed dialog with all three controls; cancelling is never
    // held back by them.
    if (!podeFechar || dialogo.ModalResult != mrOk || dialogo.Controles.size() < 3) return;
    // The office typed must be registered.
    const TnParamSelecao& escritorio = dialogo.Controles[0];
    if (!escritorio.IsNull()) {
        bool numero = false;
        const int codigo = escritorio.AsString().trimmed().toInt(&numero);
        // Text that is not a number is refused like an unknown office, while 0 skips both lookups.
        if (!numero || (codigo != 0 && !PegarTemRegistro(campos::ESCRITORIO::Tabela,
                                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {codigo})))) {
            if (dialogo.PodeFocar(0)) dialogo.ControleFocado = 0;
            throw EnException(FormatarTexto(TarvoSEscritorioNaoCadastrado(), {escritorio.AsString().trimmed()}));
        }
        // The office is its person: without it nothing would show the office.
        if (codigo != 0 && !PegarTemRegistro(campos::PESSOAFINANCEIRO::Tabela,
                                             TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {codigo}))) {
            if (dialogo.PodeFocar(0)) dialogo.ControleFocado = 0;
            throw EnException(FormatarTexto(TarvoSEscritorioSemPessoa(), {escritorio.AsString().trimmed()}));
        }
    }
    TnParamSelecao& inicio = dialogo.Controles[1];
    TnParamSelecao& fim = dialogo.Controles[2];
    if (inicio.IsNull() || fim.IsNull()) {
        // Only one end: the period stays open.
        inicio.Clear();
        fim.Clear();
        return;
    }
    // Equal dates pass, so a period of a single day is valid.
    if (dataOuZero(inicio) > dataOuZero(fim)) {
        if (dialogo.PodeFocar(1)) dialogo.ControleFocado = 1;
        throw EnException(SorviSPeriodoSelecaoInvalido);
    }
}

void TTarvoDMSelecao::DepoisConfirmacao(TnDialogoSelecao& dialogo)
{
    TnDMSelecao::DepoisConfirmacao(dialogo);
    TnDMDBXDataModel& vars = nDMDBXDataModel();
    // Each value goes out under four names: a parameter X sets gX, pX, pX_Pad and gXAtiva.
    for (const TnParamSelecao& p : nSelecao.GetParams()) {
        const QString v = p.AsString();
        vars.SetExternalVar(QStringLiteral("g") + p.Nome, v);
        vars.SetExternalVar(QStringLiteral("p") + p.Nome, v);
        vars.SetExternalVar(QStringLiteral("p") + p.Nome + QStringLiteral("_Pad"), v);
        vars.SetExternalVar(QStringLiteral("g") + p.Nome + QStringLiteral("Ativa"), v);
    }
    CarregarDataPeridoAtivo(QStringLiteral("gDATAMOVFIN_MAIORIGUAL"));
    // Offered again at the next start.
    if (dialogo.Controles.size() >= 3) {
        const TnParamSelecao& escritorio = dialogo.Controles[0];
        // An empty office is remembered as 0.
        LembrarEscritorio(escritorio.IsNull() ? 0 : escritorio.AsInteger());
        LembrarPeriodo(dialogo.Controles[1].AsDate(), dialogo.Controles[2].AsDate());
    }
    ConfigurarVisualMenu();
}
