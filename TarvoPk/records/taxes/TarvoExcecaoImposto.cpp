/*
 * Ties a tax-code checker to the life of the data module. The checker is made at creation,
 * receives the code and variation fields each time the data set opens, adds its controls to the
 * form and decides in ValidarDado whether the code belongs to the group. Each override runs the
 * base class step first.
 */
#include "TarvoExcecaoImposto.h"
#include "core/nExceptions.h"
#include "campos/EXCECAOISS.h"

// Columns every tax exception table (EXCECAOISS, EXCECAOIRRF, EXCECAOINSS)
// has, by the same name.
namespace campos::TarvoExcecaoImposto {
const QString& CODIGOIMPOSTO = campos::EXCECAOISS::CODIGOIMPOSTO;
const QString& VARIACAOIMPOSTO = campos::EXCECAOISS::VARIACAOIMPOSTO;
} // namespace campos::TarvoExcecaoImposto

TTarvoDMExcecaoImposto::TTarvoDMExcecaoImposto(QString grupo, QString detalhe, QString chave, QString mensagem)
    : m_grupo(std::move(grupo)), m_detalhe(std::move(detalhe)), m_chave(std::move(chave)), m_mensagem(std::move(mensagem))
{
}

void TTarvoDMExcecaoImposto::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    m_controle = std::make_unique<TnControleImposto>(m_grupo);
}

void TTarvoDMExcecaoImposto::DataModuleDestroy()
{
    TnDMClientDataSet::DataModuleDestroy();
    m_controle.reset();
}

void TTarvoDMExcecaoImposto::nClientDataSetAfterOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterOpen(ds);
    // The data set may open while no checker exists, before creation has finished or after
    // destruction.
    if (!m_controle) return;
    m_controle->SetCodigoImposto(Campo(campos::TarvoExcecaoImposto::CODIGOIMPOSTO));
    m_controle->SetVariacaoImposto(Campo(campos::TarvoExcecaoImposto::VARIACAOIMPOSTO));
}

void TTarvoDMExcecaoImposto::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    // The detail grid needs only the form, so it is made even when there is no checker.
    form->CriarDetalhe(m_detalhe, m_chave, QString());
    if (m_controle) m_controle->CriarControleImposto(form);
}

void TTarvoDMExcecaoImposto::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    const TnField* codigo = Campo(campos::TarvoExcecaoImposto::CODIGOIMPOSTO);
    // An empty or disabled code is not checked against the group.
    if (!codigo->Enabled() || codigo->IsNull()) return;
    // A missing checker counts as a refusal, so a filled code is not accepted unchecked.
    if (!m_controle || !m_controle->ValidarImpostoGrupo()) throw EnField(codigo->FieldName(), m_mensagem);
}
