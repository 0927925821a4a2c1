/*
 * Decides which fields of the zeroing configuration can be edited and which values are forced,
 * from the group types of the chart and the automatic-posting flag. The field-state pass and the
 * default-value pass both read the group types afresh and treat type 3 as the only one that may be
 * zeroed. The complement and history pairs feed the history lookup here and the form hook, which
 * runs after the base class has configured the form.
 */
#include "nDovraDMCfgZeramento_U.h"
#include "core/nRegistro.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRACFGCONTA.h"
#include "campos/DOVRACFGZERAMENTO.h"
#include "campos/DOVRAHISTORICO.h"

N_REGISTRAR_CLASSE(TnDovraDMCfgZeramento);

namespace {

// TIPOGRUPO1..9 of the chart's configuration; a missing one counts as 3.
QList<int> tiposGrupo()
{
    QString colunas;
    for (int g = 1; g <= 9; ++g) colunas += (g > 1 ? QStringLiteral(", ") : QString()) + QStringLiteral("TIPOGRUPO%1").arg(g);
    const QVariantList v = PegarValorCampo(campos::DOVRACFGCONTA::Tabela, colunas).toList();
    QList<int> r;
    // QList::value gives a null QVariant past the end, so a short or empty result still yields
    // nine entries.
    for (int g = 0; g < 9; ++g) r << (v.value(g).isNull() ? 3 : v.value(g).toInt());
    return r;
}

} // namespace

void TnDovraDMCfgZeramento::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    const QString nome = sender ? sender->FieldName().toUpper() : QString();
    // A null sender means the whole record is being configured; a change to one field skips this
    // block and its query.
    if (!sender) {
        const QList<int> tipos = tiposGrupo();
        // Field names count from 1 and the list from 0, so ZERAGRUPO4 follows tipos[3].
        for (int g = 1; g <= 9; ++g) EdEnabledField(QStringLiteral("ZERAGRUPO%1").arg(g), tipos[g - 1] == 3);
    }
    if (!sender || nome == QStringLiteral("GERALCTOAUTO")) {
        // Only "0" turns the automatic posting off; an empty field counts as on, which makes the
        // four columns below editable and required.
        const bool automatico = Campo(campos::DOVRACFGZERAMENTO::GERALCTOAUTO)->AsString().trimmed() != QStringLiteral("0");
        for (const char* c : {"CODIGOCONTALUCRO", "CODIGOHISTCONLUCRO", "CODIGOCONTAPREJU", "CODIGOHISTCONPREJU"}) {
            EdEnabledField(QString::fromLatin1(c), automatico);
            EdRequiredField(QString::fromLatin1(c), automatico);
        }
    }
}

void TnDovraDMCfgZeramento::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    if (sender) return;
    namespace C = campos::DOVRACFGZERAMENTO;
    const QString* const zera[] = {&C::ZERAGRUPO1, &C::ZERAGRUPO2, &C::ZERAGRUPO3, &C::ZERAGRUPO4, &C::ZERAGRUPO5,
                                   &C::ZERAGRUPO6, &C::ZERAGRUPO7, &C::ZERAGRUPO8, &C::ZERAGRUPO9};
    const QList<int> tipos = tiposGrupo();
    // Type 3 groups keep what they have; with type 1 in group 2, ZERAGRUPO2 becomes "0", matching
    // the field that ConfigurarCampo disables.
    for (int g = 1; g <= 9; ++g)
        if (tipos[g - 1] != 3) Campo(*zera[g - 1])->SetAsString(QStringLiteral("0"));
}

QList<std::pair<QString, QString>> TnDovraDMCfgZeramento::Complementos()
{
    return {{QStringLiteral("COMPLHISTCONPART"), QStringLiteral("CODIGOHISTCONPART")},
            {QStringLiteral("COMPLHISTCONREST"), QStringLiteral("CODIGOHISTCONREST")}};
}

QStringList TnDovraDMCfgZeramento::Marcadores()
{
    return {QStringLiteral("Nome da Conta [NOMCON]"), QStringLiteral("Classificação da Conta [CLACON]")};
}

QString TnDovraDMCfgZeramento::HistoricoDoComplemento(const QString& campoComplemento) const
{
    for (const auto& [complemento, historico] : Complementos()) {
        if (complemento.compare(campoComplemento, Qt::CaseInsensitive) != 0) continue;
        const TnField* f = Campo(historico);
        // An empty history ends here without a query.
        if (!f || f->IsNull()) return QString();
        return PegarValorCampo(campos::DOVRAHISTORICO::Tabela, campos::DOVRAHISTORICO::DESCRHISTCTB,
                               TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {f->AsInteger()}))
            .toString()
            .trimmed();
    }
    return QString();
}

void TnDovraDMCfgZeramento::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (form) nExecutarGancho(GanchoComplementosZeramento, *this, form);
}
