/*
 * Supplies the Portuguese texts of the transactions module: refusals and notices for the user, and
 * the names and abbreviations of stored codes. The functions keep no state and check nothing
 * themselves; the caller decides when a message applies and how it is shown. Most messages are
 * fixed, and two fill in values given by the caller. The functions that turn a code into text
 * return an empty string for a code they do not know, so a caller can test for that.
 */
#include "DovraMensagens.h"
#include <iterator>

QString TDovraMensagens::AgenciaNaoLocalizada() { return QStringLiteral("Agência não localizada."); }
QString TDovraMensagens::CentroCustoAnalitica()
{
    return QStringLiteral("O centro de custo do rateio deve ser analítico. Informe um centro de custo analítico.");
}
QString TDovraMensagens::CentroCustoJaCadastrado() { return QStringLiteral("Centro de custo já cadastrado."); }
QString TDovraMensagens::ClienteFornecedorNaoLocalizada() { return QStringLiteral("Cliente/Fornecedor não localizado."); }
QString TDovraMensagens::CodigoCentroCustoInvalido() { return QStringLiteral("Código do centro de custo inválido."); }
QString TDovraMensagens::CodigoCentroCustoNaoLocalizado() { return QStringLiteral("Código do centro de custo não localizado."); }
QString TDovraMensagens::ConfiguracaoNaoLocalizada()
{
    // The two literals are joined at compile time, so the space that ends the first one is what
    // separates ">" from the next menu name.
    return QStringLiteral("Configuração financeira do escritório não localizada. Informe-a no menu Configurações > "
                          "Configuração Escritório - Novo.");
}
// The name states what is required, an analytic account. TipoContaSintetica, further down, is
// named after the opposite, the synthetic account that was found, though both texts ask for an
// analytic one.
QString TDovraMensagens::ContaAnalitica() { return QStringLiteral("A conta deve ser analítica."); }
QString TDovraMensagens::ContaBancNaoLocalizada() { return QStringLiteral("Conta bancária não localizada."); }
QString TDovraMensagens::ContaMaiorQueTitulo() { return QStringLiteral("O valor da conta é maior que o valor do título."); }
QString TDovraMensagens::ContaNaoLocalizada() { return QStringLiteral("Conta não localizada."); }
QString TDovraMensagens::ContaSelecionadaJaEstaVinculada(const QString& codigoConta)
{
    // The account code is inserted as given, so any mask has to be applied by the caller.
    return QStringLiteral("A conta %1 já está vinculada.").arg(codigoConta);
}
QString TDovraMensagens::ContaSemRateio() { return QStringLiteral("A conta não possui rateio de centro de custo."); }
QString TDovraMensagens::DataLctoMenorVcto() { return QStringLiteral("A data do lançamento é anterior à data de vencimento."); }
QString TDovraMensagens::DataMenorQueInicialControleCaixa()
{
    return QStringLiteral("A data da operação é anterior à data inicial do controle de caixa.");
}
QString TDovraMensagens::DescontoMenorQueNegociacao()
{
    return QStringLiteral("O desconto não pode ser menor que o desconto da negociação.");
}
QString TDovraMensagens::ErroInserirCheque() { return QStringLiteral("Erro ao inserir o cheque."); }
QString TDovraMensagens::HistoricoNaoLocalizado() { return QStringLiteral("Histórico não localizado."); }
QString TDovraMensagens::JurosMenorQueNegociacao() { return QStringLiteral("Os juros não podem ser menores que os juros da negociação."); }
QString TDovraMensagens::MoedaSemCotacao(const QString& nomeMoeda, const QDate& data)
{
    // Both values go through one arg call, which replaces the markers in a single pass: a currency
    // name that happened to contain "%2" would stay as it is, whereas chained calls would put the
    // date into it. In the date format, capital MM is the month (mm means minutes), so 5 March
    // 2024 reads 05/03/2024. An invalid date gives an empty text in its place.
    return QStringLiteral("A moeda %1 não possui cotação na data %2.")
        .arg(nomeMoeda, data.toString(QStringLiteral("dd/MM/yyyy")));
}
QString TDovraMensagens::MultaMenorQueNegociacao() { return QStringLiteral("A multa não pode ser menor que a multa da negociação."); }
QString TDovraMensagens::NaoEhTransacao()
{
    return QStringLiteral("O código informado é de uma negociação e não de uma transação.");
}
QString TDovraMensagens::NaoPodeTrocarValor() { return QStringLiteral("Não é possível alterar o valor."); }
QString TDovraMensagens::NumeroDeParcelasMaiorQueZero() { return QStringLiteral("O número de parcelas deve ser maior que zero."); }
QString TDovraMensagens::PrazoEntreParcelasMaiorQueZero() { return QStringLiteral("O prazo entre as parcelas deve ser maior que zero."); }
QString TDovraMensagens::RateioMaiorLimite() { return QStringLiteral("O total do rateio ultrapassa o valor da conta."); }
QString TDovraMensagens::RelContaCenCustoValConta()
{
    return QStringLiteral("Somente contas sintéticas podem ter rateio de centros de custo. Informe uma conta sintética.");
}
QString TDovraMensagens::StatusNaoPodeSerIgual() { return QStringLiteral("A nova situação não pode ser igual à situação atual."); }
QString TDovraMensagens::TipoContaSintetica()
{
    return QStringLiteral("A conta informada é sintética. Informe uma conta analítica.");
}
QString TDovraMensagens::TransacaoNaoLocalizada() { return QStringLiteral("Transação não localizada."); }
QString TDovraMensagens::TrocarModalidadeContaComLcto()
{
    return QStringLiteral("Não é possível alterar a modalidade ou os dados bancários de uma conta que possui lançamentos.");
}
QString TDovraMensagens::TrocarTipoCentroCustoComLcto()
{
    return QStringLiteral("Não é possível alterar o tipo de um centro de custo que possui lançamentos.");
}
QString TDovraMensagens::TrocarTipoContaComLcto()
{
    return QStringLiteral("Não é possível alterar o tipo de uma conta que possui lançamentos.");
}
QString TDovraMensagens::ZeroNegativo() { return QStringLiteral("O valor não pode ser zero ou negativo."); }
QString TDovraMensagens::ZeroNegativoTitulo() { return QStringLiteral("O valor do título não pode ser zero ou negativo."); }

QString TDovraPercentual::MaximoPercentual()
{
    // The percent sign needs no escaping, because the text is returned without a call to arg.
    return QStringLiteral("A soma dos percentuais do rateio não pode ultrapassar 100%.");
}

// Code 0 has a text of its own, "Não se aplica", which keeps an account without a modality apart
// from an unknown code, whose text is empty.
QString TDovraListDescricao::DescricaoModalidadeConta(int modalidade)
{
    switch (modalidade) {
    case 0: return QStringLiteral("Não se aplica");
    case 1: return QStringLiteral("Conta Caixa");
    case 2: return QStringLiteral("Conta Cheque Pré-Datado");
    case 3: return QStringLiteral("Conta Cheque");
    case 4: return QStringLiteral("Conta Bancária");
    case 5: return QStringLiteral("Conta Moeda");
    default: return QString();
    }
}

// Covers 1 to 3. The dictionary's FINALIDADEACERTO also lists 5, 6 and 8 as "Integração"; those
// fall to the default and give an empty text.
QString TDovraListDescricao::DescricaoFinalidadeAcertoExtenso(int finalidade)
{
    switch (finalidade) {
    case 1: return QStringLiteral("Recebimento");
    case 2: return QStringLiteral("Pagamento");
    case 3: return QStringLiteral("Movimentação");
    default: return QString();
    }
}

// The situations start at 1, so a field left at 0 gives an empty text and not "Aberto".
QString TDovraListDescricao::PegarSituacaoDoc(int situacao)
{
    switch (situacao) {
    case 1: return QStringLiteral("Aberto");
    case 2: return QStringLiteral("Parcialmente Quitado");
    case 3: return QStringLiteral("Quitado");
    case 4: return QStringLiteral("Negociado");
    case 5: return QStringLiteral("Cancelado");
    default: return QString();
    }
}

QString TDovraListDescricao::SiglaGerarContabilizacao(int tipo)
{
    // The position in the table is the code, counted from 0: 0 gives "CR" and 4 gives "MV". An
    // abbreviation inserted in the middle would shift the meaning of the codes after it, so a new
    // one belongs at the end.
    static const char* const siglas[] = {"CR", "CP", "RE", "PG", "MV", "FT", "VD", "EM", "NE"};
    // Both bounds are tested before the table is read, so -1 and 9 give an empty text. The size is
    // cast to int to keep the comparison signed, and it follows the table when an entry is added.
    return tipo >= 0 && tipo < int(std::size(siglas)) ? QString::fromLatin1(siglas[tipo]) : QString();
}
