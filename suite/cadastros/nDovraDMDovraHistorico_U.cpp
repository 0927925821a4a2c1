/*
 * Keeps a standard history from being deleted while some other table still names its code. A fixed
 * list of tables and columns drives the search, which runs one existence query per table and
 * gathers the captions to show the user. The same check runs twice for a stored row: when it is
 * deleted on screen, and again when the deletion is saved. A code found in use raises an
 * exception, which is what stops the deletion.
 */
#include "nDovraDMDovraHistorico_U.h"
#include "core/nExceptions.h"
#include "data/nDataModel.h"
#include "data/nDataSetProvider.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRAHISTORICO.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraHistorico);
N_REGISTRAR_CLASSE(TnDovraDCDovraHistorico);

namespace {

// One table and its columns that may hold a history code. Tables can share a caption, and then the
// user sees them as one place.
struct TReferenciaHistorico {
    const char* tabela;
    const char* colunas;  // ';'-separated
    const char* lugar;    // said to the user
};

// Every column of the schema that holds a standard history code.
const TReferenciaHistorico kReferenciasHistorico[] = {
    {"DOVRACFGFINANCEIRO",
     "CODIGOHISTMULTACRED;CODIGOHISTJUROCRED;CODIGOHISTDESCONTOCRED;CODIGOHISTTARIFACRED;CODIGOHISTCRED;"
     "CODIGOHISTCONTCRED;CODIGOHISTMULTADEB;CODIGOHISTJURODEB;CODIGOHISTDESCONTODEB;CODIGOHISTTARIFADEB;"
     "CODIGOHISTDEB;CODIGOHISTCONTDEB;CODIGOHISTMOVIMENTACAO;CODIGOHISTMVTOCONTRP",
     "Configuração Escritório - Novo"},
    {"DOVRACFGZERAMENTO", "CODIGOHISTCONPART;CODIGOHISTCONREST;CODIGOHISTCONLUCRO;CODIGOHISTCONPREJU",
     "Configuração dos Zeramentos Contábeis"},
    {"CFGESCRITORIO",
     "CODIGOHISTCTBCLIENTE;CODIGOHISTCTBCLIENTERECEB;CODIGOHISTCTBFORN;CODIGOHISTCTBFORNRECEB;CODIGOHISTCRED;"
     "CODIGOHISTCONTCRED;CODIGOHISTMULTAREC;CODIGOHISTJUROSREC;CODIGOHISTDESCONTOREC;CODIGOHISTTARIFASREC;"
     "CODIGOHISTTROCOREC;CODIGOHISTIRRF;CODIGOHISTCSLL;CODIGOHISTPIS;CODIGOHISTCOFINS;CODIGOHISTISS;CODIGOHISTINSS",
     "Configuração Escritório"},
    {"DOVRACAIXA", "CODIGOHISTCTB", "lançamentos de caixa"},
    {"DOVRALCTOCTB", "CODIGOHISTCTB", "lançamentos contábeis"},
    {"DOVRACONTAPAGARCAB", "CODIGOHISTCTB", "contas a pagar"},
    {"DOVRAACERTONEGOCIACAO", "CODIGOHISTCTB", "negociações"},
    {"DOVRACBCOMPLEMENTO", "CODIGOHISTCTB", "conciliação bancária"},
    {"DOVRACBCOMPLEMENTOCX", "CODIGOHISTCTB", "conciliação bancária"},
    {"DOVRACBDEFINICAO", "CODIGOHISTCTB", "conciliação bancária"},
    {"TABELACTBREGRA", "CODIGOHISTORICO", "regras de contabilização"},
};

// Returns quietly when the code is free. A null code leaves before toInt() could turn it into 0
// and search for that.
void verificarExclusaoHistorico(const QVariant& codigo)
{
    if (codigo.isNull() || !codigo.isValid()) return;
    const QStringList lugares = TnDovraDMDovraHistorico::LugaresDoHistorico(codigo.toInt());
    if (!lugares.isEmpty()) throw EnException(nDovraSHistoricoEmUso.arg(lugares.join(QStringLiteral(", "))));
}

} // namespace

QStringList TnDovraDMDovraHistorico::LugaresDoHistorico(int codigo)
{
    QStringList lugares;
    for (const TReferenciaHistorico& r : kReferenciasHistorico) {
        const QString lugar = QString::fromUtf8(r.lugar);
        // A caption already listed needs no further query: once DOVRACBCOMPLEMENTO matches, the
        // two other reconciliation tables are skipped.
        if (lugares.contains(lugar)) continue;
        QStringList condicoes;
        QVariantList valores;
        // Each column gets its own placeholder and its own copy of the code, so the two lists stay
        // equal in length: DOVRACFGZERAMENTO gives four comparisons joined by "or" and four
        // values.
        for (const QString& coluna : QString::fromLatin1(r.colunas).split(u';')) {
            condicoes << coluna + QStringLiteral(" = ?");
            valores << codigo;
        }
        if (PegarTemRegistro(QString::fromLatin1(r.tabela),
                                             TnCondicao(condicoes.join(QStringLiteral(" or ")), valores)))
            lugares << lugar;
    }
    return lugares;
}

void TnDovraDMDovraHistorico::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    if (ds.UpdateStatus() == TnUpdateStatus::Inserted) return; // never saved
    verificarExclusaoHistorico(Campo(campos::DOVRAHISTORICO::CODIGOHISTCTB)->Value());
}

// Takes the code from the old values of the delta, since the row is being removed. The flag
// applied is not set here, so a free code lets the deletion follow its normal course.
void TnDovraDMDovraHistorico::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                 TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    // Checked again inside the saving transaction: another desktop may have
    // named the history since the row was deleted on screen.
    if (kind == TnUpdateKind::Delete) verificarExclusaoHistorico(delta.OldValue(QStringLiteral("CODIGOHISTCTB")));
}
