/*
 * Keeps a complement's fields in step with its two deciding fields, TIPOCHEQUE and
 * TIPOCONCILIACAO. Form set-up, an insert, a scroll and a change of either field all lead to
 * aplicarRegras, which sets what is required and enabled and empties what no longer applies.
 * ValidarDado then checks against the database what those field rules cannot: the kind of account
 * and the existing cash links.
 */
#include "nDovraDMDOVRACBCOMPLEMENTO_U.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormInterface.h"
#include "transacoes/DovraMensagens.h"
#include "nDovraTextoHistorico.h"
#include "campos/DOVRACBCOMPLEMENTO.h"
#include "campos/DOVRACONTA.h"
#include "campos/DOVRAHISTORICO.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRACBCOMPLEMENTO);

void TnDovraDMDOVRACBCOMPLEMENTO::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    // Without a form there are no detail grids or text hook to set up, and the rules are not
    // applied here.
    if (!form) return;
    form->CriarDetalhe(QStringLiteral("TnDovraDMDovraCbComplementoCx"), QStringLiteral("CODIGOCOMPLEMENTO"), QStringLiteral("Cx"));
    form->CriarDetalhe(QStringLiteral("TnDovraDMDovraCbComplementoEx"), QStringLiteral("CODIGOCOMPLEMENTO"), QStringLiteral("Ex"));
    // The lambda reads the history when it is called, so the text follows the code in the record
    // at that moment.
    nExecutarGancho(GanchoTextoHistorico, form, QStringLiteral("COMPLHISTCTB"), [this] { return HistoricoDoComplemento(); }, Marcadores());
    aplicarRegras();
}

QStringList TnDovraDMDOVRACBCOMPLEMENTO::Marcadores()
{
    return {QStringLiteral("Número do Documento [NUMDOC]"), QStringLiteral("Descrição Bancária [DESBAN]")};
}

QString TnDovraDMDOVRACBCOMPLEMENTO::HistoricoDoComplemento() const
{
    const TnField* f = Campo(campos::DOVRACBCOMPLEMENTO::CODIGOHISTCTB);
    // No history chosen gives an empty text without a query.
    if (!f || f->IsNull()) return QString();
    return PegarValorCampo(campos::DOVRAHISTORICO::Tabela, campos::DOVRAHISTORICO::DESCRHISTCTB,
                           TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {f->AsInteger()}))
        .toString()
        .trimmed();
}

void TnDovraDMDOVRACBCOMPLEMENTO::aplicarRegras()
{
    auto* ds = nClientDataSet;
    if (!ds->Active()) return;
    const bool editando = ds->State() == TnDataSetState::Edit || ds->State() == TnDataSetState::Insert;
    TnField* status = Campo(campos::DOVRACBCOMPLEMENTO::STATUSCHEQUE);
    const bool cheque = Campo(campos::DOVRACBCOMPLEMENTO::TIPOCHEQUE)->AsString().trimmed() == QLatin1String("1");
    status->Required = cheque;
    status->Definicao.Enabled = cheque;
    // Values are emptied only during an edit or insert; while browsing, a scroll changes just the
    // required and enabled marks.
    if (editando && !cheque && !status->IsNull()) status->Clear();
    const bool gera = Campo(campos::DOVRACBCOMPLEMENTO::TIPOCONCILIACAO)->AsInteger() == 2;
    // Type 2 needs both account and history, while the complement text is enabled but optional.
    // Changing from 2 to 1 during an edit disables and empties all three.
    for (const char* n : {"CODIGOCONTACPART", "CODIGOHISTCTB"}) Campo(QString::fromLatin1(n))->Required = gera;
    for (const char* n : {"CODIGOHISTCTB", "COMPLHISTCTB", "CODIGOCONTACPART"}) {
        TnField* f = Campo(QString::fromLatin1(n));
        f->Definicao.Enabled = gera;
        if (editando && !gera && !f->IsNull()) f->Clear();
    }
    if (Form()) Form()->AtualizarEstadosCampos();
}

void TnDovraDMDOVRACBCOMPLEMENTO::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    // A null sender counts as a change of everything; other fields don't affect the rules.
    if (!sender || sender->FieldName().compare(QStringLiteral("TIPOCHEQUE"), Qt::CaseInsensitive) == 0 ||
        sender->FieldName().compare(QStringLiteral("TIPOCONCILIACAO"), Qt::CaseInsensitive) == 0)
        aplicarRegras();
}

void TnDovraDMDOVRACBCOMPLEMENTO::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    aplicarRegras();
}

void TnDovraDMDOVRACBCOMPLEMENTO::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    aplicarRegras();
}

void TnDovraDMDOVRACBCOMPLEMENTO::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* conta = Campo(campos::DOVRACBCOMPLEMENTO::CODIGOCONTACPART);
    // An empty account passes here; for type 2 it is the Required mark that demands one.
    if (!conta->IsNull()) {
        const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                              TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {conta->AsInteger()}));
        if (tipo.toInt() != 2) throw EnField(conta->FieldName(), TDovraMensagens::ContaAnalitica());
    }
    // The same rule as in the cash link's own validation, seen from the other side: that one stops
    // a link being added to type 2, this one stops a complement with links from becoming type 2.
    if (Campo(campos::DOVRACBCOMPLEMENTO::TIPOCONCILIACAO)->AsInteger() == 2 &&
        PegarTemRegistro(QStringLiteral("DOVRACBCOMPLEMENTOCX"),
                         TnCondicao(QStringLiteral("CODIGOCOMPLEMENTO = ?"), {Campo(campos::DOVRACBCOMPLEMENTO::CODIGOCOMPLEMENTO)->AsInteger()})))
        throw EnException(TDovraMensagens::TipoLancamentoNaoDevePossuirItensCaixa());
}
