/*
 * Adds entries to the action list it is given: one right concerning other users' appointments,
 * then one action per row of a constant table that crosses three kinds of transaction with four
 * operations. A static object passes nDovraDoGerarPrincAction to the hook setter during static
 * initialization, so the function is registered without an explicit call and runs when the hook is
 * invoked.
 */
#include "nDovraDireitoUsuario.h"
#include "registration/nDireitoUsuario.h"

namespace {

struct TDireitoDovra {
    const char* categoria;
    const char* caption;
    const char* nome;
    int indice;
};

// The order of the rows is the order in which the actions are created, while each index is written
// out. Moving a row therefore changes its place in the list but not its index.
const TDireitoDovra kDireitosTransacao[] = {
    {"02 Movimentos\\Área de Trabalho\\Transação\\Recebimento", "Leitura", "dirRecebimentoLeitura", 5},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Recebimento", "Inclusão", "dirRecebimentoInclusao", 6},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Recebimento", "Atualização", "dirRecebimentoAtualizacao", 7},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Recebimento", "Exclusão", "dirRecebimentoExclusao", 8},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Pagamento", "Leitura", "dirPagamentoLeitura", 20},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Pagamento", "Inclusão", "dirPagamentoInclusao", 21},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Pagamento", "Atualização", "dirPagamentoAtualizacao", 22},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Pagamento", "Exclusão", "dirPagamentoExclusao", 23},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Movimentação", "Leitura", "dirMovimentacaoLeitura", 30},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Movimentação", "Inclusão", "dirMovimentacaoInclusao", 31},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Movimentação", "Atualização", "dirMovimentacaoAtualizacao", 32},
    {"02 Movimentos\\Área de Trabalho\\Transação\\Movimentação", "Exclusão", "dirMovimentacaoExclusao", 33},
};

// The module's rights hook (module 51, the transactions module).
const struct TRegistroDireitosDovra {
    // The object holds no state and exists for the side effect of its constructor.
    TRegistroDireitosDovra() { SetOnGerarPrincActionMod(nmDovra, nDovraDoGerarPrincAction); }
} registroDireitos;

} // namespace

void nDovraDoGerarPrincAction(TnActionList& lista)
{
    TnAction* agenda = lista.Criar();
    agenda->Category = QStringLiteral("02 Movimentos\\50 Permissão Agenda Compromissos");
    agenda->Caption = QStringLiteral("Pode Agendar Compromissos para Outros Usuários");
    agenda->Name = actDireitoAgendaCompromisso();
    agenda->CriarMenu = false;
    agenda->SetControlaDireito(true);
    for (const TDireitoDovra& d : kDireitosTransacao) {
        TnAction* a = lista.Criar();
        // Categories and captions carry accented letters and are decoded as UTF-8; the names are
        // plain ASCII, for which Latin-1 is enough.
        a->Category = QString::fromUtf8(d.categoria);
        a->Caption = QString::fromUtf8(d.caption);
        a->Name = QString::fromLatin1(d.nome);
        a->Index = d.indice;
        a->Tag = 3;
    }
}
