/*
 * Turns one billing receipt into a balanced set of cash entries and stores it as a transaction.
 * Importar checks the receipt's public fields, builds the entries in memory and copies the checked
 * amounts and accounts into private members; SalvarTransacao works from those copies, hands them
 * to TTransacao and records the new settlement code. Importar must therefore succeed before
 * SalvarTransacao is called. Removal of a settlement goes through TTransacao as well, and a
 * separate function resolves the path of the integration text file.
 */
#include "TarvoIntegracaoDovra.h"
#include "DovraMensagens.h"
#include "Transacao.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include "campos/DOVRAACERTO.h"
#include "campos/DOVRAACERTOCXFINCR.h"
#include "campos/DOVRACONTA.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

constexpr int kFinalidadeRecebimentoIntegracao = 1;
constexpr int kTipoAcertoFaturamento = 7;   // receipt of billing titles
constexpr int kOrigemAutomatica = 1;
// Histories are cut to this many characters.
constexpr int kTamanhoHistoricoIntegracao = 300;

// Standard histories of the office's financial configuration, by use.
struct THistoricos {
    int Recebimento = 0, Contrapartida = 0, Multa = 0, Juro = 0, Desconto = 0, Tarifa = 0;
};

// Missing histories fall back in two steps: the counterpart takes the receipt's history, and the
// fine, interest, discount and fee take the counterpart's. With 10 for the receipt, null for the
// counterpart and 12 for the fine, the result is 10, 10 and 12, and the interest gets 10. The
// assignments must keep this order. An office without a configuration row gets zeros throughout.
THistoricos lerHistoricos(int escrit)
{
    THistoricos h;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOHISTCRED, CODIGOHISTCONTCRED, CODIGOHISTMULTACRED, CODIGOHISTJUROCRED, "
                       "CODIGOHISTDESCONTOCRED, CODIGOHISTTARIFACRED from DOVRACFGFINANCEIRO where CODIGOESCRIT = ?"),
        {escrit});
    if (q.next()) {
        h.Recebimento = q.value(0).toInt();
        h.Contrapartida = q.value(1).isNull() ? h.Recebimento : q.value(1).toInt();
        h.Multa = q.value(2).isNull() ? h.Contrapartida : q.value(2).toInt();
        h.Juro = q.value(3).isNull() ? h.Contrapartida : q.value(3).toInt();
        h.Desconto = q.value(4).isNull() ? h.Contrapartida : q.value(4).toInt();
        h.Tarifa = q.value(5).isNull() ? h.Contrapartida : q.value(5).toInt();
    }
    q.finish();
    return h;
}

} // namespace

// ------------------------------------------------------------------ receipt

TTarvoIntegracaoDovraRecebCR::TTarvoIntegracaoDovraRecebCR(TnDataModule* owner) : m_owner(owner) {}

QString TTarvoIntegracaoDovraRecebCR::referencia() const
{
    // Built from the public fields, so it names the receipt they describe at the moment of the
    // call.
    return QStringLiteral("Recebimento do documento %1, seqüência %2").arg(NumeroDctoCR.trimmed()).arg(SeqCR);
}

void TTarvoIntegracaoDovraRecebCR::Limpar()
{
    // The code of the last stored settlement is left as it is.
    m_importado = false;
    m_lancamentos.clear();
}

Decimal TTarvoIntegracaoDovraRecebCR::TotalDebito() const
{
    Decimal t;
    for (const auto& l : m_lancamentos)
        if (l.TipoMovCaixa == 1) t += l.Valor;
    return t;
}

Decimal TTarvoIntegracaoDovraRecebCR::TotalCredito() const
{
    Decimal t;
    for (const auto& l : m_lancamentos)
        if (l.TipoMovCaixa == -1) t += l.Valor;
    return t;
}

void TTarvoIntegracaoDovraRecebCR::Importar()
{
    // Clearing first means that a refused receipt leaves nothing an earlier call had built, and
    // SalvarTransacao will not run.
    Limpar();
    const QString ref = referencia();
    auto erro = [&ref](const QString& texto) { return EnException(ref + QStringLiteral(": ") + texto); };

    if (CodigoEscrit <= 0) throw erro(QStringLiteral("escritório não informado."));
    if (NumeroDctoCR.trimmed().isEmpty()) throw erro(QStringLiteral("documento não informado."));
    if (SeqCR <= 0) throw erro(QStringLiteral("seqüência não informada."));
    if (!DataRecebimento.isValid()) throw erro(QStringLiteral("data do recebimento não informada."));

    // Rounding comes before the checks and sums, so that the entries are built from the same
    // amounts that were validated.
    const Decimal baixado = RoundValor(ValorBaixado);
    const Decimal multa = RoundValor(ValorMulta);
    const Decimal juro = RoundValor(ValorJuro);
    const Decimal desconto = RoundValor(ValorDesconto);
    const Decimal tarifa = RoundValor(ValorTarifa);
    const Decimal credito = RoundValor(ValorCredito);

    const struct { const Decimal& valor; const char* nome; } valores[] = {
        {baixado, "baixado"}, {multa, "da multa"}, {juro, "do juro"},
        {desconto, "do desconto"}, {tarifa, "da tarifa"}, {credito, "do crédito"},
    };
    for (const auto& v : valores)
        if (v.valor.sign() < 0)
            throw erro(QStringLiteral("o valor %1 não pode ser negativo.").arg(QString::fromUtf8(v.nome)));

    // With 100.00 written off and 10.00 of discount the client paid 90.00, which is also the
    // highest credit accepted. This limit keeps valorConta below from going negative.
    const Decimal recebido = baixado - desconto;   // what the client paid toward the receivable
    if (recebido.sign() < 0) throw erro(QStringLiteral("o desconto não pode ser maior que o valor baixado."));
    if (credito > recebido) throw erro(QStringLiteral("o crédito não pode ser maior que o valor recebido."));
    if ((baixado + multa + juro).isZero()) throw erro(QStringLiteral("não há valor a integrar ao caixa."));

    // The two formulas make both sides meet. With 100.00 written off, fine 2.00, interest 3.00,
    // discount 10.00, fee 1.00 and credit 20.00, the cash gets 94.00 and the receivable's account
    // 80.00. Debits are 94 + 10 + 1 = 105 and credits 80 + 20 + 2 + 3 = 105.
    const Decimal caixa = baixado + multa + juro - desconto - tarifa;
    const Decimal valorConta = baixado - credito;

    // Accounts each amount needs.
    struct TUso { const Decimal& valor; int conta; const char* falta; };
    // An account is demanded just where its amount is not zero, so a receipt without a fine needs
    // no fine account. The cash amount may be negative here and still needs its account.
    const TUso usos[] = {
        {caixa, CodigoContaCaixa, "conta do plano de despesas e receitas da conta caixa não informada."},
        {valorConta, CodigoContaValor, "conta do plano de despesas e receitas do valor não informada."},
        {multa, CodigoContaMulta, "conta do plano de despesas e receitas da multa não informada."},
        {juro, CodigoContaJuro, "conta do plano de despesas e receitas do juro não informada."},
        {desconto, CodigoContaDesconto, "conta do plano de despesas e receitas do desconto não informada."},
        {tarifa, CodigoContaTarifa, "conta do plano de despesas e receitas da tarifa não informada."},
        {credito, CodigoContaServicoCredito, "conta do plano de despesas e receitas do serviço de crédito não informada."},
    };
    QList<int> contas;
    for (const auto& u : usos) {
        if (u.valor.isZero()) continue;
        if (u.conta <= 0) throw erro(QString::fromUtf8(u.falta));
        // Several amounts may share an account; it is looked up once.
        if (!contas.contains(u.conta)) contas << u.conta;
    }
    for (int conta : contas) {
        // Entries may be booked only on accounts that exist and are not synthetic (type 1), whose
        // balances come from the accounts below them.
        const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                              TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {conta}));
        if (tipo.isNull()) throw erro(QStringLiteral("%1 (conta %2)").arg(TDovraMensagens::ContaNaoLocalizada()).arg(conta));
        if (tipo.toInt() == 1)
            throw erro(QStringLiteral("%1 (conta %2)").arg(TDovraMensagens::TipoContaSintetica()).arg(conta));
    }

    const THistoricos hist = lerHistoricos(CodigoEscrit);
    QString base = QStringLiteral("Recebimento doc. %1 seq. %2").arg(NumeroDctoCR.trimmed()).arg(SeqCR);
    if (!Observacao.trimmed().isEmpty()) base += QStringLiteral(" - ") + Observacao.trimmed();
    auto historico = [&base](const QString& prefixo) {
        // The cut falls at the end of the text, so a long observation is shortened while the
        // prefix and the document number stay.
        return (prefixo.isEmpty() ? base : prefixo + QStringLiteral(" - ") + base).left(kTamanhoHistoricoIntegracao);
    };
    // Returns the index of the new entry, not a reference, because a later append may move the
    // list's contents.
    auto adicionar = [this](int conta, int tipoMov, const Decimal& valor, int codHist, const QString& texto) {
        TnLancamentoAcerto l;
        l.CodigoConta = conta;
        l.TipoMovCaixa = tipoMov;
        l.Valor = valor;
        l.CodigoHistCtb = codHist;
        l.Historico = texto;
        m_lancamentos.append(l);
        return m_lancamentos.size() - 1;
    };

    // The cash account receives the money: debited, or credited when the
    // fee exceeds what came in.
    if (!caixa.isZero()) {
        // An entry's value stays positive and the sign moves into its type. With 5.00 written off
        // and a fee of 8.00 the cash amount is -3.00: 3.00 is credited to the cash account and
        // 5.00 to the receivable's, against 8.00 debited for the fee.
        const int i = adicionar(CodigoContaCaixa, caixa.sign() > 0 ? 1 : -1, caixa.abs(), hist.Recebimento, historico(QString()));
        TnLancamentoAcerto& l = m_lancamentos[i];
        // The components are kept on the cash entry for information; the amounts themselves are
        // booked by the separate entries below. When the cash amount is zero there is no cash
        // entry to carry them.
        l.ValorJuro = juro;
        l.ValorMulta = multa;
        l.ValorDesconto = desconto;
        l.ValorTarifa = tarifa;
    }
    if (!valorConta.isZero()) adicionar(CodigoContaValor, -1, valorConta, hist.Contrapartida, historico(QString()));
    if (!credito.isZero()) adicionar(CodigoContaServicoCredito, -1, credito, hist.Contrapartida, historico(QStringLiteral("Crédito")));
    if (!multa.isZero()) adicionar(CodigoContaMulta, -1, multa, hist.Multa, historico(QStringLiteral("Multa")));
    if (!juro.isZero()) adicionar(CodigoContaJuro, -1, juro, hist.Juro, historico(QStringLiteral("Juro")));
    if (!desconto.isZero()) adicionar(CodigoContaDesconto, 1, desconto, hist.Desconto, historico(QStringLiteral("Desconto")));
    if (!tarifa.isZero()) adicionar(CodigoContaTarifa, 1, tarifa, hist.Tarifa, historico(QStringLiteral("Tarifa")));

    // The formulas above already balance, so this guards later changes to them: an amount added to
    // one side and forgotten on the other stops here, before anything can be stored.
    if (TotalDebito() != TotalCredito()) {
        const QString msg = QStringLiteral("lançamentos não conferem (débito %1, crédito %2).")
                                .arg(FormatarValor(TotalDebito()), FormatarValor(TotalCredito()));
        m_lancamentos.clear();
        throw erro(msg);
    }

    // From here on the built transaction no longer depends on the public fields, which the holder
    // may refill for another receipt. The flag is set last, after every check has passed.
    m_escrit = CodigoEscrit;
    m_documento = NumeroDctoCR.trimmed();
    m_seq = SeqCR;
    m_data = DataRecebimento;
    m_valorConta = valorConta;
    m_multa = multa;
    m_juro = juro;
    m_desconto = desconto;
    m_tarifa = tarifa;
    m_credito = credito;
    m_caixa = caixa;
    m_contaValor = CodigoContaValor;
    m_contaCaixa = CodigoContaCaixa;
    m_contaMulta = CodigoContaMulta;
    m_contaJuro = CodigoContaJuro;
    m_contaDesconto = CodigoContaDesconto;
    m_contaTarifa = CodigoContaTarifa;
    m_contaCredito = CodigoContaServicoCredito;
    m_histRecebimento = hist.Recebimento;
    m_histContrapartida = hist.Contrapartida;
    m_historico = historico(QString());
    m_importado = true;
}

void TTarvoIntegracaoDovraRecebCR::SalvarTransacao()
{
    if (!m_importado)
        throw EnException(referencia() + QStringLiteral(": a transação do recebimento não foi montada."));

    // An exception raised before Commit leaves this scope uncommitted, so what was written inside
    // it does not stay.
    TnTransacaoScope transacao;
    // Asked under the receivable's lock, held to the commit: an integration
    // of the same receipt by another desktop at the same time waits, then
    // finds it integrated.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("CONTARECEBER"),
                                     TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {m_escrit, m_documento}));
    // A receipt is identified by office, document and sequence; an existing link to a settlement
    // refuses it, so the same money is not posted twice.
    const QVariant existente = PegarValorCampo(
        campos::DOVRAACERTOCXFINCR::Tabela, campos::DOVRAACERTOCXFINCR::CODIGOACERTO,
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ? and SEQCR = ?"), {m_escrit, m_documento, m_seq}));
    if (!existente.isNull())
        throw EnException(QStringLiteral("Recebimento do documento %1, seqüência %2: já está integrado ao caixa na transação %3.")
                              .arg(m_documento).arg(m_seq).arg(existente.toInt()));

    TTransacao t;
    t.CodigoEscrit = m_escrit;
    t.DataTransacao = m_data;
    t.FinalidadeAcerto = kFinalidadeRecebimentoIntegracao;
    t.TipoAcerto = kTipoAcertoFaturamento;
    t.OrigemDado = kOrigemAutomatica;
    // The origin side is credited (-1) and the destination side debited (1), matching the entries
    // built by Importar.
    t.TipoMovCaixaOrg = -1;
    t.TipoMovCaixaDst = 1;
    // TTransacao books the extras under these accounts; the receipt's credit travels as its Troco.
    // An account may be 0 here when its amount is zero, since Importar did not ask for it.
    t.ContasFaturamento.Juro = m_contaJuro;
    t.ContasFaturamento.Multa = m_contaMulta;
    t.ContasFaturamento.Desconto = m_contaDesconto;
    t.ContasFaturamento.Tarifa = m_contaTarifa;
    t.ContasFaturamento.Troco = m_contaCredito;

    // The receivable's account settles the receipt; its extras become the
    // computed lines.
    TConta& origem = t.AddOrigem();
    // The account can be missing when the whole amount became credit: 50.00 written off with 50.00
    // of credit leaves a value of zero, for which Importar requires no account.
    if (m_contaValor > 0) origem.SetCodigoConta(m_contaValor);
    // The value excludes the credit, which is passed apart in Troco; passing the full written-off
    // amount would count the credit twice.
    origem.SetValorConta(m_valorConta);
    origem.Juro = m_juro;
    origem.Multa = m_multa;
    origem.Desconto = m_desconto;
    origem.Tarifa = m_tarifa;
    origem.Troco = m_credito;
    origem.CodigoHistCtb = m_histContrapartida;
    origem.Observacao = m_historico;
    origem.TemTitulo = true;
    origem.Titulo.CodigoEscrit = m_escrit;
    origem.Titulo.TitOrigem = otContaReceberFat;
    origem.Titulo.CodigoTitulo = m_documento;
    origem.Titulo.SeqCR = m_seq;
    // The cash account receives the money: debited, or credited when the
    // fee exceeds what came in.
    if (!m_caixa.isZero()) {
        TConta& caixa = t.AddDestino();
        caixa.SetCodigoConta(m_contaCaixa);
        // The value goes in without its sign, and the movement type set below carries the
        // direction, replacing the debit expected of a destination when the cash amount is
        // negative.
        caixa.SetValorConta(m_caixa.abs());
        caixa.TipoMovimento = m_caixa.sign() > 0 ? 1 : -1;
        caixa.CodigoHistCtb = m_histRecebimento;
        caixa.Observacao = m_historico;
    }
    t.Salvar();
    // A refusal by the entity is read from this flag and its message list. Turning it into an
    // exception is what leaves the scope without a commit; only messages of the error type enter
    // the text.
    if (!t.OperacaoSucesso) {
        QStringList textos;
        for (const TMensagem& m : t.ListaMensagens)
            if (m.Tipo == ntMsgErro) textos << m.Texto;
        throw EnException(referencia() + QStringLiteral(": ") + textos.join(QStringLiteral(" ")));
    }
    transacao.Commit();
    // Assigned after the commit, so a failed attempt does not replace the code of the last stored
    // settlement.
    m_codigoAcerto = t.CodigoTransacao;
}

// --------------------------------------------------------------------- util

void TTarvoIntegracaoDovraUtil::DeletarTransacao(int codigoEscrit, int codigoAcerto)
{
    // Receipts with no settlement carry code 0, and a settlement already removed is not an error
    // either, so callers may ask for the removal without checking first.
    if (codigoAcerto == 0) return;
    if (!PegarTemRegistro(campos::DOVRAACERTO::Tabela,
                          TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"), {codigoEscrit, codigoAcerto})))
        return;
    TTransacao t;
    t.CodigoEscrit = codigoEscrit;
    t.CodigoTransacao = codigoAcerto;
    // The linked receipts must survive here, as their own registration deletes them.
    t.ExcluirRecebimentosVinculados = false;
    t.Deletar();
    if (!t.OperacaoSucesso) {
        QStringList textos;
        // Messages of every type are joined, not just the errors as in SalvarTransacao.
        for (const TMensagem& m : t.ListaMensagens) textos << m.Texto;
        throw EnException(textos.join(QStringLiteral(" ")));
    }
}

// ------------------------------------------------------------- file path

QString ArquivoIntegracaoFinDovra()
{
    const QString padrao = QStringLiteral("IntegracaoFinDovra.txt");
    // A setting that is absent or holds just blanks falls back to the default name.
    QString nome = QSettings().value(QStringLiteral("integracao/arquivoFinDovra")).toString().trimmed();
    if (nome.isEmpty()) nome = padrao;
    QString caminho;
    if (QFileInfo(nome).isAbsolute()) {
        caminho = QDir::cleanPath(nome);
    } else {
        // the program's data folder, beside the default database
        QString pasta = TnDMConexao::PastaDados();
        // Used when the connection layer gives no data folder, so that a relative name is not
        // resolved against the current directory.
        if (pasta.isEmpty()) pasta = QDir::homePath() + QStringLiteral("/.local/share/Tarvo");
        // A relative name may contain folders: "fin/saida.txt" ends up in a "fin" folder below the
        // data folder, which the mkpath below creates. The file itself is not created.
        caminho = QDir::cleanPath(QDir(pasta).filePath(nome));
    }
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    return caminho;
}
