/*
 * Turns the secrets of an NFS-e configuration into their stored form as soon as they are typed: a
 * field change and the post run the same enciphering, which skips what is enciphered already. The
 * selected office gives the NFS-e system, whose traits decide which certificate and password
 * fields are open. When a save brings another certificate, the office's registered identifier is
 * cleared as well; a failure there becomes a warning, kept in a list until the updates are
 * applied.
 */
#include "TarvoDMCFGNFSE_U.h"
#include "campos/CFGNFSE.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "seguranca/nSegredo.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nDataModel.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"
#include "registration/nDireitoUsuario.h"
#include <QScopeGuard>

N_REGISTRAR_CLASSE(TTarvoDMCFGNFSE);

namespace C = campos::CFGNFSE;

namespace {

// Systems whose configuration carries the certificate they sign with, and
// those that send the web-service password.
bool usaCertificadoApi(int s) { return TnSistemasNfse::Sistema(s).CertificadoDaPropriaCfg; }
bool usaSenha(int s) { return TnSistemasNfse::Sistema(s).SenhaWebService; }

// Plain length a secret column accepts.
int tamanhoSegredo(const QString& campo) { return campo == C::SENHA ? 20 : 50; }

// Gives 0 when no office is selected; callers pass that 0 on to TnSistemasNfse::Sistema like any
// other system number.
int sistemaSelecionado()
{
    const int escrit = TTarvoDMCFGNFSE::EscritorioSelecionado();
    return escrit > 0 ? TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit) : 0;
}

} // namespace

int TTarvoDMCFGNFSE::EscritorioSelecionado()
{
    const TnParamSelecao* p = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
    return p && !p->IsNull() ? p->AsInteger() : 0;
}

void TTarvoDMCFGNFSE::Configurar()
{
    TnDMClientDataSet::Configurar();
    // Masks the displayed text only: CifrarSegredos reads the field and may write it back, so its
    // value has to stay the stored form.
    Campo(C::CONFIGURACOES)->OnGetText = [](const QVariant& v) { return MascararConfiguracoes(v.toString()); };
}

QString TTarvoDMCFGNFSE::SqlLimparIdCertificado() const
{
    return QStringLiteral("UPDATE ESCRITORIOAPITERCEIROS SET IDCERTIFICADO = NULL WHERE CODIGOESCRIT = ?");
}

void TTarvoDMCFGNFSE::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    if (EscritorioSelecionado() != 0) return;
    // Reached only with no office selected. Without a selection class, or if the object made is
    // not a TnDMSelecao, nothing is asked and the system counts as 0.
    const QString classe = nDMSelecaoClass(7);
    if (classe.isEmpty()) return;
    if (auto* sel = dynamic_cast<TnDMSelecao*>(CriarDM(classe)))
        sel->ShowSelecionar({QStringLiteral("CODIGOESCRIT")});
}

void TTarvoDMCFGNFSE::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    const bool certificado = usaCertificadoApi(sistemaSelecionado());
    for (const QString& c : {C::CERTCONTEUDO, C::CERTSENHA}) {
        // Enabled and required change together, so a closed certificate field is not demanded from
        // the user.
        EdEnabledField(c, certificado);
        EdRequiredField(c, certificado);
    }
}

void TTarvoDMCFGNFSE::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    if (!sender || sender->FieldName() == C::SENHA) EdEnabledField(C::SENHA, usaSenha(sistemaSelecionado()));
}

QString TTarvoDMCFGNFSE::EstruturaDefaultConfiguracoes(int sistemaNFSe)
{
    const char* modelo = TnSistemasNfse::Sistema(sistemaNFSe).ModeloConfiguracoes;
    // A system may have no template; the empty text then tells ConfigurarAutoValor that there is
    // nothing to propose.
    return modelo ? QString::fromUtf8(modelo) : QString();
}

QString TTarvoDMCFGNFSE::PegarEstruturaDefaultConfiguracoes()
{
    const QString escrit = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit")).toString().trimmed();
    if (escrit.isEmpty()) return QString();
    bool ok = false;
    const int codigo = escrit.toInt(&ok);
    // Text that is not a whole number, such as "12a", gives no template.
    return ok ? EstruturaDefaultConfiguracoes(TnUtilNFSE::PegarSistemaNFSeEscritorio(codigo)) : QString();
}

void TTarvoDMCFGNFSE::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    TnField* cfg = Campo(C::CONFIGURACOES);
    // Only blank settings take the template, so a text already entered is kept. Without a template
    // a null field stays null, while one holding just spaces is set to empty.
    if (cfg->AsString().trimmed().isEmpty()) {
        const QString modelo = PegarEstruturaDefaultConfiguracoes();
        if (!modelo.isEmpty() || !cfg->IsNull()) cfg->SetValue(modelo);
    }
}

void TTarvoDMCFGNFSE::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    // A new row has no earlier settings. The baseline is cleared before the template is set, as
    // that change can lead to CifrarSegredos, which compares with it.
    m_configuracoesAnterior.clear();
    ConfigurarAutoValor(nullptr);
}

void TTarvoDMCFGNFSE::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    // The baseline follows the current row, so a later change is not compared with the settings of
    // another one.
    m_configuracoesAnterior = Campo(C::CONFIGURACOES)->AsString();
}

void TTarvoDMCFGNFSE::CifrarSegredos()
{
    // The SetValue calls below can raise the field change that leads back here; the flag ends that
    // inner call at once. The scope guard lowers it even when a length check throws.
    if (m_cifrando) return;
    m_cifrando = true;
    auto fim = qScopeGuard([this] { m_cifrando = false; });
    for (const QString& c : {C::SENHA, C::CERTSENHA}) {
        TnField* f = Campo(c);
        const QString v = f->AsString();
        // This test lets the method run on each change and again before the post without
        // enciphering a value twice.
        if (v.isEmpty() || nSegredo::Cifrado(v)) continue;
        // The limit counts the plain characters, before enciphering: a SENHA of 20 passes, one of
        // 21 throws.
        if (v.size() > tamanhoSegredo(c))
            throw EnField(c, FormatarTexto(TarvoSSegredoTamanho, {f->Caption(), QString::number(tamanhoSegredo(c))}));
        f->SetValue(nSegredo::Cifrar(v));
    }
    TnField* cfg = Campo(C::CONFIGURACOES);
    const QString texto = cfg->AsString();
    const QString guardado = CifrarConfiguracoes(texto, m_configuracoesAnterior);
    if (guardado != texto) {
        // Unlike the passwords, the settings are measured in their enciphered form, since that is
        // the text the field has to hold.
        if (guardado.size() > cfg->Size())
            throw EnField(C::CONFIGURACOES, FormatarTexto(TarvoSSegredoTamanho, {cfg->Caption(), QString::number(cfg->Size())}));
        cfg->SetValue(guardado);
    }
    // Baseline for the next change; a throw above leaves the earlier one in place.
    m_configuracoesAnterior = guardado;
}

void TTarvoDMCFGNFSE::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    const QString& n = field.FieldName();
    if (n == C::SENHA || n == C::CERTSENHA || n == C::CONFIGURACOES) CifrarSegredos();
}

void TTarvoDMCFGNFSE::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    // Comes before the base handler, so that it meets the secrets in stored form even if no field
    // change enciphered them.
    CifrarSegredos();
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

void TTarvoDMCFGNFSE::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                         TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    if (kind == TnUpdateKind::Delete) return;
    const QString antigo = delta.OldValue(C::CERTCONTEUDO).toString();
    const QString novo = delta.NewValue(C::CERTCONTEUDO).toString();
    // Null and empty both read as empty text here, so going from one to the other does not count
    // as a new certificate.
    if (antigo == novo) return;
    // A new certificate is no longer the one registered at the integration
    // API: its identifier is cleared with the save. Failing that, the
    // configuration is still saved and the user is told.
    const int escrit = EscritorioSelecionado();
    TnDMConexao& con = nDMConexao();
    con.StartTransaction();
    try {
        ExecutarSQLDireto(SqlLimparIdCertificado(), {escrit});
        con.Commit();
    } catch (const std::exception& e) {
        // A rollback that fails too is swallowed, so the warning tells the first error and the
        // save goes on.
        try { con.RollBack(); } catch (...) {}
        // Queued instead of shown, because a dialog at this point would hold the save open until
        // the user answered.
        m_avisos << FormatarTexto(TarvoSCfgNfseIdCertificado, {QString::number(escrit), nTextoErro(e)});
    }
}

void TTarvoDMCFGNFSE::nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeApplyUpdates(ds);
    // Drops warnings left by a save that failed before it could show them.
    m_avisos.clear();
}

void TTarvoDMCFGNFSE::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    // The list is emptied before the first dialog opens, so code that runs while it is up does not
    // find the same warnings again.
    const QStringList avisos = std::exchange(m_avisos, QStringList());
    for (const QString& a : avisos) nMessageDlg(a, mtWarning, {QStringLiteral("OK")});
}
