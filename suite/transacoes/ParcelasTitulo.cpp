/*
 * Splits a document's total into instalments, lets one value be edited and turns the result into
 * open titles of the list. Gerar fills Parcelas, AlterarValor adjusts it, and Fechar calls
 * GravarNaLista once Conferir finds nothing wrong. The input and the resulting titles both live in
 * the referenced list, which must outlive this object.
 */
#include "ParcelasTitulo.h"
#include "FuncoesTransacao.h"
#include "ListaTitulos.h"
#include "core/nDialogos.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRAHISTORICO.h"

namespace {

bool ultimoDiaDoMes(const QDate& d) { return d.isValid() && d.day() == d.daysInMonth(); }

} // namespace

QString TnParcelasTitulo::MsgValorZerado() { return QStringLiteral("Não pode existir título com valor zerado!"); }

QString TnParcelasTitulo::MsgVencimentoMenor(int parcela)
{
    return QStringLiteral("A data de vencimento da parcela %1 não pode ser menor que a anterior informada!").arg(parcela);
}

QString TnParcelasTitulo::MsgTotalDifere(const Decimal& calculado, const Decimal& cabecalho)
{
    return QStringLiteral("O valor informado nos títulos difere do total informado no cabeçalho! \rValor Calculado: %1\r"
                          "Valor Cabeçalho: %2")
        .arg(FormatarValor(calculado), FormatarValor(cabecalho));
}

void TnParcelasTitulo::Gerar()
{
    Parcelas.clear();
    // A quantity of 0 or less still gives one instalment, which also keeps the division below from
    // dividing by zero.
    const int n = std::max(1, m_lista.QuantidadeParcelas);
    const Decimal total = m_lista.ValorTotal;
    const Decimal v = RoundValor(total / Decimal(n), 2);
    const QDate primeiro = m_lista.PrimeiroVencimento;
    QDate d = primeiro;
    Decimal soma;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) {
            if (m_lista.TipoVencimento != 0) {
                d = d.addDays(m_lista.Prazo);
            } else {
                d = d.addMonths(1);
                // addMonths keeps the day number, so 30 April gives 30 May; a first date on a
                // month's end moves that to 31 May.
                if (ultimoDiaDoMes(primeiro)) d = QDate(d.year(), d.month(), d.daysInMonth());
            }
        }
        TnParcelaTitulo p;
        p.Parcela = i;
        p.Lancamento = m_lista.DataEmissao;
        p.Vencimento = d;
        soma += v;
        // soma already includes this v, so it is added back: the last instalment gets the total
        // less the n - 1 before it. 100.00 in 3 gives 33.33, 33.33 and 33.34.
        p.Valor = i == n ? RoundValor(total - soma + v, 2) : v;
        Parcelas << p;
    }
}

void TnParcelasTitulo::AlterarValor(int indice, const Decimal& valor)
{
    if (indice < 0 || indice >= Parcelas.size()) return;
    const Decimal diferenca = Parcelas[indice].Valor - valor;
    Parcelas[indice].Valor = valor;
    const int n = int(Parcelas.size());
    const int k = indice + 1;
    // After the last instalment there is nothing to spread over, so the sum may then differ from
    // the total, which Conferir reports.
    if (diferenca.isZero() || k >= n) return;
    const Decimal d = diferenca / Decimal(n - k);
    Decimal soma;
    for (int j = 0; j < k; ++j) soma += Parcelas[j].Valor;
    for (int j = k; j < n; ++j) {
        Decimal e = RoundValor(Parcelas[j].Valor + d, 2);
        soma += e;
        // soma already holds the rounded e, so only the remainder is added. Four of 25.00 with the
        // first set to 30.00: d is about -1.67, the next two become 23.33 and the last 23.34.
        if (j == n - 1) e += m_lista.ValorTotal - soma;
        Parcelas[j].Valor = e;
    }
}

QString TnParcelasTitulo::Conferir() const
{
    Decimal soma;
    for (int i = 0; i < Parcelas.size(); ++i) {
        const TnParcelaTitulo& p = Parcelas[i];
        if (p.Valor.sign() <= 0) return MsgValorZerado();
        soma += p.Valor;
        // Equal due dates pass; only an earlier one is refused.
        if (i + 1 < Parcelas.size() && Parcelas[i + 1].Vencimento < p.Vencimento)
            return MsgVencimentoMenor(Parcelas[i + 1].Parcela);
    }
    if (RoundValor(soma, 2) != RoundValor(m_lista.ValorTotal, 2)) return MsgTotalDifere(soma, m_lista.ValorTotal);
    return QString();
}

bool TnParcelasTitulo::Fechar()
{
    // Cleared first so that a failed check leaves the list unconfirmed whichever button is chosen.
    // A true result only lets the dialog close; Confirmado tells whether the titles were written.
    m_lista.Confirmado = false;
    const QString erro = Conferir();
    if (erro.isEmpty()) {
        GravarNaLista();
        m_lista.Confirmado = true;
        return true;
    }
    return nMessageDlg(erro, mtError, {QStringLiteral("Corrigir"), QStringLiteral("Cancelar")}) == 1;
}

void TnParcelasTitulo::GravarNaLista() const
{
    // The method is const, yet the list behind the reference is emptied and refilled, so a second
    // call does not duplicate titles.
    m_lista.Titulos.clear();
    const QString descricao =
        m_lista.CodigoHistorico > 0
            ? PegarValorCampo(campos::DOVRAHISTORICO::Tabela, campos::DOVRAHISTORICO::DESCRHISTCTB,
                              TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {m_lista.CodigoHistorico}))
                  .toString()
            : QString();
    const QString historico = MontarHistoricoCaixa(descricao, m_lista.Observacao).left(100);
    QString documento;
    if (!m_lista.EspecieNF.trimmed().isEmpty()) documento += m_lista.EspecieNF.trimmed() + u'/';
    if (!m_lista.SerieNF.trimmed().isEmpty()) documento += m_lista.SerieNF.trimmed() + u'/';
    if (m_lista.NumeroNF != 0) documento += QString::number(m_lista.NumeroNF);
    for (const TnParcelaTitulo& p : Parcelas) {
        TnTitulosFinanceiro t;
        t.CodigoEscrit = m_lista.CodigoEscrit;
        t.CodigoCabecalho = QString::number(m_lista.CodigoCabecalho);
        t.Parcela = p.Parcela;
        t.CodigoConta = m_lista.CodigoConta;
        t.CodigoPessoaFin = m_lista.CodigoPessoaFin;
        t.Origem = 1;
        t.Documento = documento;
        t.Historico = historico;
        t.Lancamento = m_lista.DataEmissao;
        t.Vencimento = p.Vencimento;
        t.Valor = t.Saldo = t.Nominal = p.Valor;
        t.Situacao = 1;
        t.QuantidadeParcela = int(Parcelas.size());
        m_lista.Titulos << t;
    }
}
