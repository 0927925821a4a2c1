/*
 * Guards the registration of bank branches with lookups in the database. On validation it confirms
 * that the bank exists and that no other row holds the same bank and branch number; on a delete,
 * the provider's hook gathers the captions of the tables that still name the branch. Either check
 * stops the operation by throwing, with the bank shown by its three-digit code.
 */
#include "cadastros/KestuDMAgencia_U.h"
#include "campos/AGENCIA.h"
#include "campos/BANCO.h"
#include "campos/CAIXACONTA.h"
#include "campos/DOVRACHEQUE.h"
#include "campos/PESSOACONTABANC.h"
#include "core/nExceptions.h"
#include "data/nDataSetProvider.h"
#include "data/nSQLDataSet.h"

N_REGISTRAR_CLASSE(TKestuDMAgencia);

namespace Ag = campos::AGENCIA;

namespace {
QString banco3(int codigo) { return QStringLiteral("%1").arg(codigo, 3, 10, QChar(u'0')); }
}

QStringList TKestuDMAgencia::UsosDaAgencia(int codigoAgencia, int codigoBanco, int numeroAgencia)
{
    const TnCondicao daChave(QStringLiteral("CODIGOAGENCIABANC = ?"), {codigoAgencia});
    QStringList usos;
    // Cash accounts are matched by bank and branch number, the other two tables by the branch's
    // key, so a caller must pass all three values of the same stored branch.
    if (PegarTemRegistro(campos::CAIXACONTA::Tabela,
                         TnCondicao(QStringLiteral("CODIGOBANCO = ? and NUMEROAGENCIA = ?"), {codigoBanco, numeroAgencia})))
        usos << QStringLiteral("Contas Caixa");
    if (PegarTemRegistro(campos::PESSOACONTABANC::Tabela, daChave)) usos << QStringLiteral("Dados Bancários de Pessoas");
    if (PegarTemRegistro(campos::DOVRACHEQUE::Tabela, daChave)) usos << QStringLiteral("Cheques");
    return usos;
}

void TKestuDMAgencia::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    const TnField* banco = Campo(Ag::CODIGOBANCO);
    const TnField* numero = Campo(Ag::NUMEROAGENCIA);
    // With the bank or the number still null there is nothing to look up, and this method reports
    // neither as missing.
    if (!banco || banco->IsNull() || !numero || numero->IsNull()) return;
    if (!PegarTemRegistro(campos::BANCO::Tabela, TnCondicao(QStringLiteral("CODIGOBANCO = ?"), {banco->AsInteger()})))
        throw EnField(banco->FieldName(), KestuSBancoNaoCadastrado().arg(banco3(banco->AsInteger())));
    TnCondicao mesma(QStringLiteral("CODIGOBANCO = ? and NUMEROAGENCIA = ?"), {banco->AsInteger(), numero->AsInteger()});
    // A row that already has its key is left out of the search; otherwise saving an existing
    // branch would find itself and be refused as repeated.
    if (const TnField* chave = Campo(Ag::CODIGOAGENCIABANC); chave && !chave->IsNull())
        mesma = mesma.E(TnCondicao(QStringLiteral("CODIGOAGENCIABANC <> ?"), {chave->AsInteger()}));
    if (PegarTemRegistro(Ag::Tabela, mesma))
        throw EnField(numero->FieldName(), KestuSAgenciaRepetida().arg(numero->AsInteger()).arg(banco3(banco->AsInteger())));
}

void TKestuDMAgencia::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                                         bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    if (kind != TnUpdateKind::Delete) return;
    // Takes the value from before the edit, and the current one when the old is null.
    auto antigo = [&](const QString& c) {
        const QVariant v = delta.OldValue(c);
        return v.isNull() ? delta.Value(c) : v;
    };
    const int banco = antigo(Ag::CODIGOBANCO).toInt();
    const int numero = antigo(Ag::NUMEROAGENCIA).toInt();
    const QStringList usos = UsosDaAgencia(antigo(Ag::CODIGOAGENCIABANC).toInt(), banco, numero);
    if (!usos.isEmpty())
        throw EnException(KestuSAgenciaEmUso().arg(numero).arg(banco3(banco), usos.join(QStringLiteral(", "))));
}
