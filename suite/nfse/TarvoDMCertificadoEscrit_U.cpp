/*
 * Enciphers the certificate password in the data set, both when the field changes and again before
 * the record is posted.
 */
#include "nfse/TarvoDMCertificadoEscrit_U.h"
#include "campos/CERTIFICADOESCRIT.h"
#include "seguranca/nSegredo.h"
#include "data/nField.h"
#include "core/nRegistro.h"

#include <QScopeGuard>

N_REGISTRAR_CLASSE(TTarvoDMCertificadoEscrit);

namespace {
namespace CE = campos::CERTIFICADOESCRIT;
}

void TTarvoDMCertificadoEscrit::cifrarSenha()
{
    // SetValue below can raise the field change event, which calls this method again; the flag
    // ends that recursion, and the scope guard clears it even on an exception.
    if (m_cifrando) return;
    m_cifrando = true;
    auto fim = qScopeGuard([this] { m_cifrando = false; });
    TnField* f = Campo(CE::SENHACERTIFICADO);
    const QString v = f->AsString();
    // An already enciphered value is left alone, so repeated calls do not encipher it twice.
    if (!v.isEmpty() && !nSegredo::Cifrado(v)) f->SetValue(nSegredo::Cifrar(v));
}

void TTarvoDMCertificadoEscrit::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    if (field.FieldName() == CE::SENHACERTIFICADO) cifrarSenha();
}

void TTarvoDMCertificadoEscrit::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    cifrarSenha();
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}
