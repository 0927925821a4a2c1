/*
 * Range and date checks of a tax control entry, plus a status panel telling who saved it and when.
 * ValidarDado runs the base checks first and throws EnField at the first rule that fails, so one
 * error is reported at a time. DepoisConfigurar creates the panel and keeps its index in
 * FPainelStatusUsuario, which ConfigurarCampo needs to rewrite the text.
 */
#include "TarvoDMImpostoControle_U.h"
#include "core/nExceptions.h"
#include "campos/IMPOSTOCONTROLE.h"

N_REGISTRAR_CLASSE(TTarvoDMImpostoControle);

namespace {
// A code of 1 to 999999999.
void conferirFaixa(TnField* f, const QString& mensagem)
{
    // A null code passes, so this check doesn't make the field mandatory.
    if (f->IsNull()) return;
    const qint64 v = f->AsLargeInt();
    if (v < 1 || v > 999999999) throw EnField(f->FieldName(), mensagem);
}
}

void TTarvoDMImpostoControle::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    conferirFaixa(Campo(campos::IMPOSTOCONTROLE::CHAVECONTROLEIMPOSTO), TarvoSChaveControleImpostoInvalida);
    conferirFaixa(Campo(campos::IMPOSTOCONTROLE::CODIGOIMPOSTO), TarvoSCodigoImpostoInvalido);
    const QDate inicial = Campo(campos::IMPOSTOCONTROLE::DATAINICIALAPURACAO)->AsDate();
    const QDate final_ = Campo(campos::IMPOSTOCONTROLE::DATAFINALAPURACAO)->AsDate();
    const QDate vencimento = Campo(campos::IMPOSTOCONTROLE::DATAVCTOIMPOSTO)->AsDate();
    // Equal dates pass, and a missing date skips the comparison. A period from 1 to 31 March may
    // fall due on 31 March but not on 30 March.
    if (inicial.isValid() && final_.isValid() && final_ < inicial)
        throw EnField(QStringLiteral("DATAFINALAPURACAO"), TarvoSApuracaoFinalMenor);
    if (final_.isValid() && vencimento.isValid() && vencimento < final_)
        throw EnField(QStringLiteral("DATAVCTOIMPOSTO"), TarvoSVencimentoMenorApuracao);
}

// Who saved the entry and when, on a status panel.
void TTarvoDMImpostoControle::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    FPainelStatusUsuario = form->AdicionarPainelStatus(300);
    // Fills the new panel at once, without waiting for a field to change.
    ConfigurarCampo(nullptr);
}

void TTarvoDMImpostoControle::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    // The index stays -1 until DepoisConfigurar has made the panel, so earlier calls write
    // nothing.
    if (!GetImportacao() && PodeConfigurarVisual() && Form() && FPainelStatusUsuario >= 0)
        Form()->SetTextoPainelStatus(FPainelStatusUsuario,
                                     FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO")));
}
