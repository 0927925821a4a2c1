#include "FuncoesTransacao.h"
#include "DovraMensagens.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "registration/nDireitoUsuario.h"
#include <QSettings>
#include <atomic>

namespace {
std::atomic<int> g_produto{-1};
}

int PegarProduto()
{
    const int p = g_produto.load();
    if (p >= 0) return p;
    return QSettings().value(QStringLiteral("transacoes/produto"), 0).toInt();
}

void SetProduto(int produto) { g_produto.store(produto); }

QString NomeDireitoTransacao(int direito, int finalidade)
{
    static const char* const operacoes[] = {"Recebimento", "Pagamento", "Movimentacao"};
    static const char* const tipos[] = {"Ler", "Inserir", "Alterar", "Excluir"};
    const QString op = finalidade >= 1 && finalidade <= 3 ? QString::fromLatin1(operacoes[finalidade - 1]) : QString();
    const QString tipo = direito >= 0 && direito <= 3 ? QString::fromLatin1(tipos[direito]) : QString();
    return QStringLiteral("dirTransacao%1%2").arg(op, tipo);
}

bool UsuarioTemDireito(int direito, int finalidade)
{
    return nDMDireitoUsuario().TemDireito(NomeDireitoTransacao(direito, finalidade));
}

void ValidarUsuarioTemDireito(int direito, int finalidade)
{
    if (UsuarioTemDireito(direito, finalidade)) return;
    static const char* const acoes[] = {"consultar", "incluir", "alterar", "excluir"};
    const QString acao = direito >= 0 && direito <= 3 ? QString::fromLatin1(acoes[direito]) : QString();
    throw EnException(QStringLiteral("Usuário sem permissão para %1 transações de %2.")
                          .arg(acao, TDovraListDescricao::DescricaoFinalidadeAcertoExtenso(finalidade)));
}

QString MsgForaPeriodoSelecionado(const QDate& data)
{
    TnSelecao& sel = nDMConexao().Selecao();
    const TnParamSelecao* ini = sel.FindParam(QStringLiteral("DataAcerto_MAIORIGUAL"));
    const TnParamSelecao* fim = sel.FindParam(QStringLiteral("DataAcerto_MENORIGUAL"));
    const bool temIni = ini && !ini->IsNull() && ini->AsDate().isValid();
    const bool temFim = fim && !fim->IsNull() && fim->AsDate().isValid();
    if ((temIni && data < ini->AsDate()) || (temFim && data > fim->AsDate()))
        return QStringLiteral("A data %1 está fora do período de movimento selecionado: de %2 a %3.")
            .arg(FormatarData(data), temIni ? FormatarData(ini->AsDate()) : QString(),
                 temFim ? FormatarData(fim->AsDate()) : QString());
    return QString();
}

void ValidarLancamentoPeriodoDentroSelecionado(const QDate& data)
{
    const QString msg = MsgForaPeriodoSelecionado(data);
    if (!msg.isEmpty()) throw EnException(msg);
}

bool HabilitarParamTransaoPorTitulo(int finalidade) { return finalidade == 1; }
