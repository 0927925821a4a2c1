/*
 * Opens a stored transaction in the work area through a replaceable function kept in one static
 * variable. The default finds the work area by name, opens the transaction tab in it and loads the
 * transaction, and it raises EAbort when either cannot be had.
 */
#include "transacoes/nDovraAbrirTransacaoArea.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

namespace {

TnAbrirTransacaoArea& abertura()
{
    static TnAbrirTransacaoArea f = [](int escrit, int codigo, int finalidade, const QDate& data) {
        auto* area = dynamic_cast<TnDovraDPAreaTrabalho*>(CriarDM(QStringLiteral("TnDovraDPAreaTrabalho")));
        if (!area) throw EAbort();
        auto* dp = dynamic_cast<TnDovraDPTransacao*>(area->AbrirClasse(
            QStringLiteral("TnDovraDPTransacao"), TDovraListDescricao::DescricaoFinalidadeAcertoExtenso(finalidade)));
        if (!dp) throw EAbort();
        dp->AbrirTransacao(escrit, codigo, finalidade, data, 0, QString());
    };
    return f;
}

} // namespace

void AbrirTransacaoNaAreaTrabalho(int escrit, int codigo, int finalidade, const QDate& data)
{
    // After an empty function has been set, the call does nothing.
    if (abertura()) abertura()(escrit, codigo, finalidade, data);
}

TnAbrirTransacaoArea SetAbrirTransacaoNaAreaTrabalho(TnAbrirTransacaoArea f)
{
    TnAbrirTransacaoArea anterior = std::move(abertura());
    abertura() = std::move(f);
    return anterior;
}
