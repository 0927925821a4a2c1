/*
 * Maintains accounting table rows and helps the user build the history complement from macros.
 * Entering and leaving the complement field switches a flag, and the form's macro button reads
 * that flag before offering the list and appending the chosen tag. New rows start with the current
 * office, and validation checks the code's range and then the account against the accounting
 * chart. An import changes two of these steps: no office is filled in, and an unknown account is
 * accepted.
 */
#include "TarvoDMTabelaCtbFin_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nDataModel.h"
#include "campos/HISTORICOCTB.h"
#include "campos/PLANOESPEC.h"
#include "campos/TABELACTBFIN.h"

N_REGISTRAR_CLASSE(TTarvoDMTabelaCtbFin);

namespace {
const QString kComplemento = QStringLiteral("COMPLHISTCTB");
const QString kConta = QStringLiteral("CONTACTB");
}

QStringList TTarvoDMTabelaCtbFin::ListaMacros()
{
    return {QStringLiteral("Número da Nota Fiscal [NUMNOT]"), QStringLiteral("Nome do Serviço [NOMSER]"),
            QStringLiteral("Nome do Cliente [NOMCLI]"), QStringLiteral("Nome do Fornecedor/Cliente [NOMFOR]"),
            QStringLiteral("Observação do Caixa [OBSERV]"), QStringLiteral("Data Geração [COMPET]"),
            QStringLiteral("Número da NFSE [NUMNFS]"), QStringLiteral("Data Emissção Nota Fiscal [DTEMISSAONF]")};
}

// The first part of each pair is the bare name that InserirMacro wraps in brackets; the second is
// only the text shown to the user.
QList<QPair<QString, QString>> TTarvoDMTabelaCtbFin::ItensMenuMacros()
{
    return {{QStringLiteral("NUMNOT"), QStringLiteral("[NUMNOT] - Número da Nota Fiscal")},
            {QStringLiteral("NOMSER"), QStringLiteral("[NOMSER] - Nome do Serviço")},
            {QStringLiteral("NOMCLI"), QStringLiteral("[NOMCLI] - Nome do Cliente")},
            {QStringLiteral("NOMFOR"), QStringLiteral("[NOMFOR] - Nome do Fornecedor/Cliente")},
            {QStringLiteral("OBSERV"), QStringLiteral("[OBSERV] - Observação do Caixa")},
            {QStringLiteral("COMPET"), QStringLiteral("[COMPET] - Data Geração")},
            {QStringLiteral("DTEMISSAONF"), QStringLiteral(" [DTEMISSAONF] - Data Emissão Nota Fiscal")}};
}

// Adds the macro button once the base class has configured the form; without a form there is
// nothing to add.
void TTarvoDMTabelaCtbFin::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    // The macros go into the complement while its editor has the focus.
    form->CriarToolButton(QStringLiteral("Macros"), QStringLiteral("Macros para Complementos"), 129, QStringLiteral("F6"),
                          [this] {
                              // Outside the complement field the button and its F6 shortcut do
                              // nothing.
                              if (!m_macros) return;
                              const QStringList itens = [] {
                                  QStringList l;
                                  for (const auto& i : ItensMenuMacros()) l << i.second;
                                  return l;
                              }();
                              const int escolhido = EscolherItem(QStringLiteral("Macros para Complementos"), itens);
                              // The captions were built from this same list in the same order, so
                              // the chosen position selects the matching name. A negative result
                              // means no choice.
                              if (escolhido >= 0) InserirMacro(ItensMenuMacros().at(escolhido).first);
                          });
    m_macros = false;
}

void TTarvoDMTabelaCtbFin::EntrarCampo(TnField& campo)
{
    TnDMClientDataSet::EntrarCampo(campo);
    // Names are compared without regard to case, here and in SairCampo, so the flag is set and
    // cleared for the same field.
    if (campo.FieldName().compare(kComplemento, Qt::CaseInsensitive) == 0) m_macros = true;
}

void TTarvoDMTabelaCtbFin::SairCampo(TnField& campo)
{
    TnDMClientDataSet::SairCampo(campo);
    if (campo.FieldName().compare(kComplemento, Qt::CaseInsensitive) == 0) m_macros = false;
}

void TTarvoDMTabelaCtbFin::InserirMacro(const QString& nome)
{
    auto* ds = nClientDataSet;
    // A row being inserted or edited keeps its state; any other state must enter editing before
    // the value can change.
    if (ds->State() != TnDataSetState::Edit && ds->State() != TnDataSetState::Insert) ds->Edit();
    TnField* c = Campo(kComplemento);
    // The name is put in upper case, so "numnot" appended to "NF " gives "NF [NUMNOT]".
    c->SetValue(c->AsString() + u'[' + nome.toUpper() + u']');
}

// Looks the description up on each call, so it follows the row's current history code. A code with
// no match also gives an empty string.
QString TTarvoDMTabelaCtbFin::PegarDescrHistorico() const
{
    TnField* h = Campo(campos::TABELACTBFIN::CODIGOHISTCTB);
    if (h->IsNull()) return QString();
    const QVariant v = PegarValorCampo(campos::HISTORICOCTB::Tabela, campos::HISTORICOCTB::DESCRHISTCTB,
                                       TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {h->AsInteger()}));
    return (v.isNull() || !v.isValid()) ? QString() : v.toString();
}

void TTarvoDMTabelaCtbFin::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    // Imported rows keep the office that the import supplies.
    if (GetImportacao()) return;
    const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
    // Zero stands for no current office, and the field is then left untouched.
    if (escrit != 0) Campo(campos::TABELACTBFIN::CODIGOESCRIT)->SetValue(escrit);
}

void TTarvoDMTabelaCtbFin::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* codigo = Campo(campos::TABELACTBFIN::CODIGOTABCTBFIN);
    if (!codigo->IsNull() && (codigo->AsInteger() < 1 || codigo->AsInteger() > 9999))
        throw EnField(codigo->FieldName(), TarvoSCodigoContabilInvalido);
    TnField* conta = Campo(kConta);
    if (conta->IsNull()) return;
    // The account is read as a 64-bit integer, so numbers above 2147483647 keep their value.
    const QVariant tipo = PegarValorCampo(campos::PLANOESPEC::Tabela, campos::PLANOESPEC::TIPOCONTA,
                                          TnCondicao(QStringLiteral("CONTACTB = ?"), {conta->AsLargeInt()}));
    const bool achou = !tipo.isNull() && tipo.isValid();
    // An import may bring an account the chart does not hold, but one that is found with type 1 is
    // refused below even then.
    if (!achou && !GetImportacao()) throw EnField(kConta, TarvoSFaltaContaCtb);
    if (achou && VarToIntDef(tipo, 0) == 1) throw EnField(kConta, SorviSTipoContaInvalida);
}
