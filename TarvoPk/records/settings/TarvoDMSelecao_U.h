#pragma once
// The office selection of the financial module: the dialog shows the office
// and one period, and that period applies to every date range of the
// module's selection.
#include "registration/nDMSelecao.h"
#include <memory>

// Framework message of a period whose start is after its end.
inline const QString SorviSPeriodoSelecaoInvalido =
    QStringLiteral("Período inválido: a data inicial é posterior à data final.");

// An office typed in the selection that is not registered.
inline QString TarvoSEscritorioNaoCadastrado() { return QStringLiteral("Escritório %s não cadastrado."); }
// An office registered without its person.
inline QString TarvoSEscritorioSemPessoa()
{
    return QStringLiteral("O escritório %s não tem pessoa cadastrada com o mesmo código. Cadastre a pessoa do "
                          "escritório em Cadastros > Clientes > Pessoas.");
}

class TTarvoDMSelecao : public TnDMSelecao {
public:
    bool Atualizar(TnDialogoSelecao& dialogo, const QString& nomes) override;
    void FormCloseQuery(TnDialogoSelecao& dialogo, bool& podeFechar) override;
    bool ShowSelecionar(const QStringList& nomesVerificar) override;
    void DepoisConfirmacao(TnDialogoSelecao& dialogo) override;
    int QuantidadeDeParametrosMostrar() override { return 3; }

private:
    // Full parameter list kept while the dialog is open.
    std::unique_ptr<TnSelecao> m_copia;
};
