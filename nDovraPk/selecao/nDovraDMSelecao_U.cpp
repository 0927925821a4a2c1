/*
 * Puts a selection class over the base one and keeps two parameters derived from the office, named
 * in nDovraTemporariosSelecao, in step with CodigoEscrit. The pair is removed before the dialog
 * opens, recreated when values are updated, and restored on the way out if it is still absent.
 * After confirmation the parameters are published as external variables, and the office's name and
 * address are loaded into others. Loading and unloading are counted, so the override is set once
 * and removed with the last unload.
 */
#include "nDovraDMSelecao_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDireitoUsuario.h"
#include <QSqlQuery>
#include <QSqlRecord>

N_REGISTRAR_CLASSE(TnDovraDMSelecao);

namespace {

const QString kClasse = QStringLiteral("TnDovraDMSelecao");
const QString kEscritorio = QStringLiteral("CodigoEscrit");

// A static inside a function is set up on first use, so the count is ready even during the static
// initialisation below.
int& carregamentos()
{
    static int n = 0;
    return n;
}

// Sets the override when the program or library loads and removes it on unload. It must stay below
// kClasse: objects of one file are constructed in order and destroyed in reverse, and both calls
// use that name.
const struct TRegistroSelecaoDovra {
    TRegistroSelecaoDovra() { nDovraSelecaoCarregar(); }
    ~TRegistroSelecaoDovra() { nDovraSelecaoDescarregar(); }
} registroSelecao;

bool temParam(TnSelecao& s, const QString& nome) { return s.FindParam(nome) != nullptr; }

} // namespace

void nDovraSelecaoCarregar()
{
    // Only the step from 0 to 1 sets the override; after two loads and one unload the count is 1
    // and it stays.
    if (++carregamentos() == 1) nSobreporSelecao(kClasse);
}

void nDovraSelecaoDescarregar()
{
    // The first test keeps an extra unload from taking the count below zero.
    if (carregamentos() > 0 && --carregamentos() == 0) nRemoverSobreposicaoSelecao(kClasse);
}

// Joins and splits again because one entry may itself hold several names separated by ";". Spaces
// and case are ignored in the comparison, but the names kept are returned unchanged.
QStringList TnDovraDMSelecao::RemoverCamposSelecaoTemporarios(const QStringList& nomes)
{
    QStringList r;
    for (const QString& n : nomes.join(u';').split(u';'))
        if (!nDovraTemporariosSelecao.contains(n.trimmed(), Qt::CaseInsensitive)) r << n;
    return r;
}

void TnDovraDMSelecao::DeletarTemporariosSelecao()
{
    TnSelecao& s = Parametros();
    for (const QString& n : nDovraTemporariosSelecao)
        if (temParam(s, n)) s.Remover(n);
}

// Creates whichever of the pair is missing and gives both the value of CodigoEscrit, or a null
// when there is none. The office is looked up after the creation and its value copied before the
// settings, so no pointer into the list is held across a change.
void TnDovraDMSelecao::RecriarTemporarioAntesDeAtualizarDMDC()
{
    TnSelecao& s = Parametros();
    for (const QString& n : nDovraTemporariosSelecao)
        if (!temParam(s, n)) s.CriarParam(n);
    const TnParamSelecao* escritorio = s.FindParam(kEscritorio);
    const QVariant valor = escritorio ? escritorio->Valor : QVariant();
    s.SetParam(QStringLiteral("CodigoEscritorio"), valor);
    s.SetParam(QStringLiteral("CodigoEscritorio_Isnull"), valor);
}

bool TnDovraDMSelecao::ShowSelecionar(const QStringList& nomesVerificar)
{
    DeletarTemporariosSelecao();
    // An empty list is kept apart because join and split would turn it into a list with one empty
    // name.
    const QStringList nomes = nomesVerificar.isEmpty() ? QStringList() : RemoverCamposSelecaoTemporarios(nomesVerificar);
    // The derived pair is back after the dialog, whatever the class beneath
    // did with the list (a class that rebuilds its list from a copy drops
    // it): equal to the office confirmed, or to the one chosen before.
    struct TRecriar {
        TnDovraDMSelecao& s;
        ~TRecriar()
        {
            if (!temParam(s.Parametros(), nDovraTemporariosSelecao[0])
                || !temParam(s.Parametros(), nDovraTemporariosSelecao[1]))
                s.RecriarTemporarioAntesDeAtualizarDMDC();
        }
    } recriar{*this};
    // The destructor of recriar runs after this call, whether it returns or throws.
    return TnDMSelecao::ShowSelecionar(nomes);
}

// The pair is refreshed before the base update, and its names join the list when the office is in
// it, so "CodigoEscrit;X" becomes "CodigoEscrit;X;" followed by both names.
bool TnDovraDMSelecao::Atualizar(TnDialogoSelecao& dialogo, const QString& nomes)
{
    RecriarTemporarioAntesDeAtualizarDMDC();
    QString lista = nomes;
    for (const QString& n : nomes.split(u';')) {
        if (n.trimmed().toUpper() == u"CODIGOESCRIT") {
            lista += u';' + nDovraTemporariosSelecao.join(u';');
            break;
        }
    }
    const bool r = TnDMSelecao::Atualizar(dialogo, lista);
    // A class beneath that rebuilt its list from a copy of its own dropped the
    // pair: it is recreated and published here.
    if (!temParam(Parametros(), nDovraTemporariosSelecao[0]) || !temParam(Parametros(), nDovraTemporariosSelecao[1])) {
        RecriarTemporarioAntesDeAtualizarDMDC();
        // Published only when the office was among the names, the one case in which lista was
        // extended.
        if (lista != nomes) PublicarSelecao(nDovraTemporariosSelecao);
    }
    return r;
}

// Closing by cancel brings back the pair that ShowSelecionar removed, from the office still in the
// parameters.
void TnDovraDMSelecao::FormCloseQuery(TnDialogoSelecao& dialogo, bool& podeFechar)
{
    TnDMSelecao::FormCloseQuery(dialogo, podeFechar);
    if (dialogo.ModalResult == mrCancel && !temParam(Parametros(), QStringLiteral("CodigoEscritorio")))
        RecriarTemporarioAntesDeAtualizarDMDC();
}

// Each parameter's text goes out under four names: CodigoEscrit gives gCodigoEscrit,
// pCodigoEscrit, pCodigoEscrit_Pad and gCodigoEscritAtiva.
void TnDovraDMSelecao::DepoisConfirmacao(TnDialogoSelecao& dialogo)
{
    TnDMSelecao::DepoisConfirmacao(dialogo);
    TnDMDBXDataModel& vars = nDMDBXDataModel();
    for (const TnParamSelecao& p : Parametros().GetParams()) {
        const QString v = p.AsString();
        vars.SetExternalVar(QStringLiteral("g") + p.Nome, v);
        vars.SetExternalVar(QStringLiteral("p") + p.Nome, v);
        vars.SetExternalVar(QStringLiteral("p") + p.Nome + QStringLiteral("_Pad"), v);
        vars.SetExternalVar(QStringLiteral("g") + p.Nome + QStringLiteral("Ativa"), v);
    }
    ConfigurarVisualMenu();
}

// Reads the office from the dialog's controls, not from the parameters. Without an office, or when
// the query finds none, the name and address variables are not touched here.
void TnDovraDMSelecao::CarregarExternalVal(TnDialogoSelecao& dialogo)
{
    TnDMSelecao::CarregarExternalVal(dialogo);
    QString escritorio;
    for (const TnParamSelecao& c : dialogo.Controles) {
        // The dialog's field of the office (bound to the dictionary field
        // CODIGOESCRIT, whatever the spelling of the parameter).
        if (c.Nome.toUpper() == u"CODIGOESCRIT") {
            escritorio = c.AsString().trimmed();
            break;
        }
    }
    if (escritorio.isEmpty()) return;
    bool numero = false;
    int codigo = escritorio.toInt(&numero);
    if (!numero) codigo = 0;
    // The office's financial person (same code as the office) and the street
    // and district of its address, the default address first.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select PF.NOME as NOMEEMPRESA, EN.NOMELOGRADORO as LOGRADEMPRE, EN.NOMEBAIRRO as BAIRROEMPRE "
        "from ESCRITORIO ES "
        "join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = ES.CODIGOESCRIT "
        "left join PESSOAENDERECO PE on PE.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN "
        "left join ENDERECO EN on EN.CODIGOENDERECO = PE.CODIGOENDERECO "
        "where ES.CODIGOESCRIT = ? "
        "order by case when PE.PADRAO = '1' then 0 else 1 end, PE.CODIGOENDERECO"),
        {codigo});
    // Only the first row counts, which the ordering makes the default address if there is one. An
    // office without an address still gives a row, with its name and two nulls.
    if (!q.next()) return;
    TnDMDBXDataModel& vars = nDMDBXDataModel();
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        const QVariant v = q.value(i);
        // The column aliases form the variable names, such as pNOMEEMPRESA_Pad, so renaming an
        // alias renames the variable; toUpper evens out drivers that report names in lower case. A
        // null is written as an empty text, which replaces the previous office's value.
        vars.SetExternalVar(QStringLiteral("p") + r.fieldName(i).toUpper() + QStringLiteral("_Pad"),
                            v.isNull() ? QString() : v.toString());
    }
}
