/*
 * Registers the editing and consulting classes of client segments and checks a row before it is
 * saved. A new row needs its client, and a start date earlier than a stored one has to be
 * confirmed.
 */
#include "TarvoDMPessoaFinClienteSegmento_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "campos/PESSOAFINCLIENTESEGMENTO.h"

N_REGISTRAR_CLASSE(TTarvoDMPessoaFinClienteSegmento);
N_REGISTRAR_CLASSE(TTarvoDCPessoaFinClienteSegmento);

void TTarvoDMPessoaFinClienteSegmento::ValidarDado()
{
    const bool inserindo = nClientDataSet->State() == TnDataSetState::Insert;
    TnField* cliente = Campo(campos::PESSOAFINCLIENTESEGMENTO::CODIGOPESSOAFIN);
    if (inserindo && cliente->IsNull()) throw EnException(TarvoSSegmentacaoSemCliente);
    TnDMClientDataSet::ValidarDado();
    if (!inserindo) return;
    TnField* inicio = Campo(campos::PESSOAFINCLIENTESEGMENTO::DATAINICIOSEGMENTO);
    if (inicio->IsNull()) return;
    // Strictly later: with 2024-03-01 stored, a new row dated 2024-02-01 asks, one dated
    // 2024-03-01 does not.
    const bool posterior = PegarTemRegistro(
        QStringLiteral("PESSOAFINCLIENTESEGMENTO"),
        TnCondicao(QStringLiteral("DATAINICIOSEGMENTO > ? and CODIGOPESSOAFIN = ?"), {inicio->AsDate(), cliente->AsInteger()}));
    // The answer is the button's position, so 0 is "Sim".
    if (posterior && nMessageDlg(TarvoSSegmentacaoRetroativa, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
        Abort();
}
