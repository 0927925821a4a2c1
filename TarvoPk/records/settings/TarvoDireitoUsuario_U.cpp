/*
 * Holds the financial module's user rights as a fixed table and turns each row into an action. A
 * static object hands TarvoDoGerarPrincAction to the framework as the hook of module 7; when
 * called, it appends the rows to the list in table order.
 */
#include "TarvoDireitoUsuario_U.h"
#include "registration/nDireitoUsuario.h"

namespace {

// One right: the category and caption are shown as text, nome is the name code asks for, and
// numero becomes the action's Index.
struct TDireito {
    const char* categoria;
    const char* caption;
    const char* nome;
    int numero;
};

// The numbers are written out and have gaps, so a row's place in the table does not give its
// Index. Doubled backslashes stand for single ones in the category.
const TDireito kDireitos[] = {
    {"800 Outros", "Mostrar Valor Unitário e Valor Total no Serviço Variável", "dirValorServVariavel", 1},
    {"03 Lançamento Faturamento", "Usuário pode Lançar Faturamento fora do Período Definido", "dirLctoFatur", 999},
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

// The module's rights hook (module 7, the financial module).
const struct TRegistroDireitos {
    TRegistroDireitos() { SetOnGerarPrincActionMod(7, TarvoDoGerarPrincAction); }
} registroDireitos;

} // namespace

void TarvoDoGerarPrincAction(TnActionList& lista)
{
    for (const TDireito& d : kDireitos) {
        TnAction* a = lista.Criar();
        // Category and caption hold accented letters, so they are read as UTF-8; Latin-1 would
        // garble "Inclusão". The names are plain ASCII.
        a->Category = QString::fromUtf8(d.categoria);
        a->Caption = QString::fromUtf8(d.caption);
        a->Hint = a->Caption;
        a->Name = QString::fromLatin1(d.nome);
        a->Index = d.numero;
        a->Tag = 3;
    }
}
