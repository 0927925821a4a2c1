/*
 * Enforces the two rules on guarantor rows, checking them on the client before the row is accepted
 * and again inside the save. Edits and deletions first pass through EhPromissoria, which prefers
 * the master's unsaved row to the stored header. The limit is tested twice with different counts:
 * ValidarDado counts the other stored rows plus this one, while the provider event counts what is
 * already written.
 */
#include "nDovraDMDOVRACONTARECEBERFIADOR_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDataSetProvider.h"
#include "transacoes/FuncoesTransacao.h"
#include "campos/DOVRACONTARECEBERCAB.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDMDOVRACONTARECEBERFIADOR);
N_REGISTRAR_CLASSE(TnDovraDCDOVRACONTARECEBERFIADOR);

namespace {
const QString kESCRIT = QStringLiteral("CODIGOESCRIT");
const QString kCAB = QStringLiteral("CODIGORECEBERCAB");
const QString kPESSOA = QStringLiteral("CODIGOPESSOAFIN");
const QString kMaisDeDois = QStringLiteral("Não é permitido informar mais do que dois fiadores.");

// Counts the stored guarantors of a header, leaving out the person `exceto` unless it is null.
int contarFiadores(int escrit, int cab, const QVariant& exceto)
{
    QString sql = QStringLiteral("select count(*) from DOVRACONTARECEBERFIADOR where CODIGOESCRIT = ? and CODIGORECEBERCAB = ?");
    QVariantList valores{escrit, cab};
    if (!exceto.isNull()) {
        sql += QStringLiteral(" and CODIGOPESSOAFIN <> ?");
        valores << exceto;
    }
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    return q.next() ? q.value(0).toInt() : 0;
}
} // namespace

bool TnDovraDMDOVRACONTARECEBERFIADOR::EhPromissoria()
{
    // With a master the answer comes from it alone, so a type just chosen and not yet saved
    // already counts; a null type means no.
    if (TnClientDataSet* master = nClientDataSet->MasterSource()) {
        TnField* tipo = master->FindField(campos::DOVRACONTARECEBERCAB::TIPODOCCAB);
        return tipo && !tipo->IsNull() && tipo->AsInteger() == 3;
    }
    const int escrit = Campo(kESCRIT)->AsInteger();
    if (escrit < 1) return false;
    const QVariant tipo = PegarValorCampo(campos::DOVRACONTARECEBERCAB::Tabela, campos::DOVRACONTARECEBERCAB::TIPODOCCAB,
                                          TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"),
                                                     {escrit, Campo(kCAB)->AsInteger()}));
    return !tipo.isNull() && tipo.toInt() == 3;
}

void TnDovraDMDOVRACONTARECEBERFIADOR::ValidarPodeAlterarCadastro()
{
    if (!EhPromissoria()) Abort();
}

void TnDovraDMDOVRACONTARECEBERFIADOR::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    ValidarPodeAlterarCadastro();
    // The stored guarantors of the header other than the one this row was.
    const QVariant antigo = nClientDataSet->State() == TnDataSetState::Edit ? Campo(kPESSOA)->OldValue() : QVariant();
    if (contarFiadores(Campo(kESCRIT)->AsInteger(), Campo(kCAB)->AsInteger(), antigo) + 1 > 2)
        throw EnException(kMaisDeDois);
}

void TnDovraDMDOVRACONTARECEBERFIADOR::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    ValidarPodeAlterarCadastro();
}

void TnDovraDMDOVRACONTARECEBERFIADOR::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                        TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    // Rows posted together, or by another desktop, are counted once written.
    if (kind != TnUpdateKind::Delete &&
        contarFiadores(delta.AsInteger(kESCRIT), delta.AsInteger(kCAB), QVariant()) > 2)
        throw EnException(kMaisDeDois);
}
