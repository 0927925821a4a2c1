/*
 * Posts service invoices to the cash, one settlement per invoice. Invoices are queued by AddNF;
 * Importar has montar read and validate each one and build its entries in memory, and, when
 * Integrar is set, has gravar write them all inside a single transaction. The invoice's net value
 * is debited to the cash account and shared out as credits among the plan accounts of its revenue
 * services. Because building ends before writing starts, a refused invoice stops the whole batch
 * with nothing stored.
 */
#include "TarvoIntegracaoDovraRecebNF.h"
#include "DovraMensagens.h"
#include "campos/DOVRAACERTO.h"
#include "campos/DOVRACAIXA.h"
#include "SaldoConta.h"
#include "campos/DOVRACONTA.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include <algorithm>

namespace {

constexpr int kFinalidadeRecebimento = 1;
constexpr int kTipoAcertoFaturamento = 7;   // receipt of billing titles
constexpr int kOrigemAutomatica = 1;
constexpr int kOrigemLctoReceber = 2;       // own receivable
constexpr int kTamanhoHistorico = 300;

// Numbers taken inside the saving transaction, under the office's lock of
// the table's numbering (held until the outermost commit).
qint64 proximoCodigoNF(const QString& tabela, const QString& campo, int escrit)
{
    return nDMSQLDataSet()
        .PegarProximoCodigo(tabela, campo, TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}))
        .toLongLong();
}

// Series "A " and number 12 give "A12", the name used in messages and in the default history.
QString nomeNota(const QString& serie, int numero) { return serie.trimmed() + QString::number(numero); }

} // namespace

TTarvoIntegracaoDovraRecebNF::TTarvoIntegracaoDovraRecebNF(TnDataModule* owner) : m_owner(owner) {}

void TTarvoIntegracaoDovraRecebNF::AddNF(const QString& serie, int numero, int caixaPlano, const QString& observacao)
{
    // Queues the invoice without checking it; the checks are made by montar when Importar runs.
    m_notas.append(TNotaAdicionada{serie, numero, caixaPlano, observacao});
}

QString TTarvoIntegracaoDovraRecebNF::SubstituirMacros(const QString& observacao, const QString& serie, int numero,
                                                      int cliente, const QString& nomeFantasia,
                                                      const QString& razaoSocial)
{
    // Tags are matched exactly, including case, and a text without tags comes back unchanged.
    // "Nota [SERIENS][NUMERONS]" for series A, number 12, becomes "Nota A12".
    QString r = observacao;
    r.replace(QStringLiteral("[SERIENS]"), serie.trimmed());
    r.replace(QStringLiteral("[NUMERONS]"), QString::number(numero));
    r.replace(QStringLiteral("[CODIGOCLIENTE]"), QString::number(cliente));
    r.replace(QStringLiteral("[NOMEFANTASIA]"), nomeFantasia.trimmed());
    r.replace(QStringLiteral("[RAZAOSOCIALCLIENTE]"), razaoSocial.trimmed());
    return r;
}

// Reads and checks one invoice and returns its entries without writing anything, so it also serves
// when Integrar is off. A problem is raised as an exception that names the invoice.
TTarvoIntegracaoDovraRecebNF::TnTransacaoNF TTarvoIntegracaoDovraRecebNF::montar(const TNotaAdicionada& nota,
                                                                                 int histCaixa, int histContra)
{
    const QString nome = nomeNota(nota.Serie, nota.Numero);
    auto erro = [&nome](const QString& texto) {
        return EnException(QStringLiteral("Nota fiscal %1: %2").arg(nome, texto));
    };
    auto& con = nDMConexao();

    // The left join keeps an invoice whose client row is missing; its names then come back null
    // and the name tags become empty.
    QSqlQuery q = con.Executar(
        QStringLiteral("select SN.DATAEMISSAONS, SN.VALORLIQUIDO, SN.CODIGOCLIENTE, CL.NOMEFANTASIACLIENTE, "
                       "CL.RAZAOSOCIALCLIENTE from SERVICONOTA SN left join CLIENTE CL on CL.CODIGOCLIENTE = SN.CODIGOCLIENTE "
                       "where SN.CODIGOESCRIT = ? and SN.SERIENS = ? and SN.NUMERONS = ?"),
        {CodigoEscrit, nota.Serie, nota.Numero});
    if (!q.next()) throw erro(QStringLiteral("não encontrada no escritório %1.").arg(CodigoEscrit));
    TnTransacaoNF t;
    t.SerieNS = nota.Serie;
    t.NumeroNS = nota.Numero;
    t.Data = q.value(0).toDate();
    const Decimal liquido = Decimal::fromVariant(q.value(1), 2);
    const int cliente = q.value(2).toInt();
    t.Historico = SubstituirMacros(nota.Observacao, nota.Serie, nota.Numero, cliente, q.value(3).toString(),
                                   q.value(4).toString())
                      .trimmed();
    q.finish();
    // The default is chosen after the tags are replaced and the text trimmed, so an observation
    // made up of tags that turn out empty also gets "NF A12".
    if (t.Historico.isEmpty()) t.Historico = QStringLiteral("NF ") + nome;
    t.Historico = t.Historico.left(kTamanhoHistorico);
    // The net value becomes the cash debit and the amount to share out, so it has to be positive.
    if (liquido.sign() <= 0) throw erro(QStringLiteral("o valor líquido deve ser maior que zero."));

    const QVariant ligada = PegarValorCampo(
        QStringLiteral("DOVRAACERTOCXFINSERVICONOTA"), QStringLiteral("CODIGOACERTO"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"), {CodigoEscrit, nota.Serie, nota.Numero}));
    if (!ligada.isNull())
        throw erro(QStringLiteral("já está integrada ao caixa na transação %1.").arg(ligada.toInt()));

    // Used for both sides of the posting: the account must exist and must not be synthetic (type
    // 1). The second argument tells the user where the wrong account was configured.
    auto conferirConta = [&erro](int conta, const QString& uso) {
        const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                              TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {conta}));
        if (tipo.isNull())
            throw erro(QStringLiteral("%1 (%2 %3)").arg(TDovraMensagens::ContaNaoLocalizada(), uso).arg(conta));
        if (tipo.toInt() == 1)
            throw erro(QStringLiteral("%1 (%2 %3)").arg(TDovraMensagens::TipoContaSintetica(), uso).arg(conta));
    };
    if (nota.CaixaPlano <= 0)
        throw erro(QStringLiteral("a conta caixa não tem conta do plano de despesas e receitas."));
    conferirConta(nota.CaixaPlano, QStringLiteral("plano da conta caixa"));

    // The revenue services of the invoice, grouped by plan account in the
    // order of their first item.
    struct TContra {
        int Conta = 0;
        Decimal Peso;
    };
    QList<TContra> contras;
    Decimal pesoTotal;
    QSqlQuery qi = con.Executar(
        QStringLiteral("select SE.CODIGOSERVICOESCRIT, SE.DESCRSERVICOESCRIT, SE.CODIGOCAIXAPLANO, I.VALORTOTALSERVNOTAITEM "
                       "from SERVICONOTAITEM I join SERVICOESCRIT SE on SE.CODIGOSERVICOESCRIT = I.CODIGOSERVICOESCRIT "
                       "where I.CODIGOESCRIT = ? and I.SERIENS = ? and I.NUMERONS = ? and SE.TIPOSERVICO >= 1 "
                       "order by I.SEQSERVNOTAITEM"),
        {CodigoEscrit, nota.Serie, nota.Numero});
    // The items are copied out and the query finished before the account checks below run queries
    // of their own.
    struct TItemNF {
        int Servico;
        QString Descricao;
        QVariant Plano;
        Decimal Valor;
    };
    QList<TItemNF> itens;
    while (qi.next())
        itens.append(TItemNF{qi.value(0).toInt(), qi.value(1).toString(), qi.value(2), Decimal::fromVariant(qi.value(3), 2)});
    qi.finish();
    for (const TItemNF& i : itens) {
        // Items of zero or negative value are skipped before their account is looked at, so they
        // need none and carry no weight. It also means that pesoTotal is above zero whenever there
        // is a group.
        if (i.Valor.sign() <= 0) continue;
        if (i.Plano.isNull() || i.Plano.toInt() <= 0)
            throw erro(QStringLiteral("o serviço %1 - %2 não tem conta do plano de despesas e receitas.")
                           .arg(i.Servico)
                           .arg(i.Descricao.trimmed()));
        const int conta = i.Plano.toInt();
        // Services sharing a plan account add up to one credit entry, placed where the account
        // first appeared.
        auto it = std::find_if(contras.begin(), contras.end(), [conta](const TContra& c) { return c.Conta == conta; });
        if (it == contras.end()) contras.append(TContra{conta, i.Valor});
        else it->Peso += i.Valor;
        pesoTotal += i.Valor;
    }
    // Besides refusing an invoice without revenue services, this keeps the division by pesoTotal
    // below from meeting zero.
    if (contras.isEmpty()) throw erro(QStringLiteral("não há serviço de receita para a contrapartida do caixa."));
    for (const TContra& c : contras) conferirConta(c.Conta, QStringLiteral("plano do serviço"));

    TnLancamentoAcerto caixa;
    caixa.CodigoConta = nota.CaixaPlano;
    caixa.TipoMovCaixa = 1;
    caixa.Valor = liquido;
    caixa.CodigoHistCtb = histCaixa;
    caixa.Historico = t.Historico;
    t.Lancamentos.append(caixa);
    Decimal distribuido;
    for (int i = 0; i < contras.size(); ++i) {
        // Item values serve only as weights, since their sum need not equal the net value. The
        // last account takes what is left, so the credits add up exactly to the debit: 100.00 over
        // three equal weights gives 33.33, 33.33 and 33.34.
        const Decimal cota = i + 1 < contras.size() ? RoundValor(liquido * contras[i].Peso / pesoTotal, 2)
                                                    : liquido - distribuido;
        distribuido += cota;
        // A very small weight can round to nothing: 1.00 shared by weights 1 and 999 gives 0.00
        // and 1.00, and the first account gets no entry.
        if (cota.isZero()) continue;
        TnLancamentoAcerto l;
        l.CodigoConta = contras[i].Conta;
        l.TipoMovCaixa = -1;
        l.Valor = cota;
        l.CodigoHistCtb = histContra;
        l.Historico = t.Historico;
        t.Lancamentos.append(l);
    }
    return t;
}

// Must run inside the transaction opened by Importar: the codes it draws and the rows it inserts
// in several tables belong together. The settlement goes in first, then the cash entries with
// their ties, and last the link to the invoice that montar looks for.
void TTarvoIntegracaoDovraRecebNF::gravar(TnTransacaoNF& t)
{
    auto& con = nDMConexao();
    const QDateTime agora = Now();
    const int usuario = con.CodigoUsuario();
    // The settlement's value is the debit side alone; adding the credits would double it.
    Decimal valor;
    for (const TnLancamentoAcerto& l : t.Lancamentos)
        if (l.TipoMovCaixa == 1) valor += l.Valor;
    const qint64 acerto = proximoCodigoNF(campos::DOVRAACERTO::Tabela, campos::DOVRAACERTO::CODIGOACERTO, CodigoEscrit);
    con.Executar(QStringLiteral("insert into DOVRAACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, TIPOACERTO, "
                                "FINALIDADEACERTO, VALORACERTO, TEMEXTORNO, CODIGOUSUARIO, DATAHORAALTERACAO, ORIGEMDADO) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {CodigoEscrit, acerto, t.Data, kTipoAcertoFaturamento, kFinalidadeRecebimento, QVariant::fromValue(valor), 0,
                  usuario, agora, kOrigemAutomatica});
    // One code is drawn and then counted up for the remaining entries, which the numbering lock
    // makes possible: entries of an invoice with two plan accounts get, for example, 501, 502 and
    // 503.
    qint64 caixa = proximoCodigoNF(campos::DOVRACAIXA::Tabela, campos::DOVRACAIXA::CODIGOCAIXA, CodigoEscrit);
    for (const TnLancamentoAcerto& l : t.Lancamentos) {
        con.Executar(QStringLiteral("insert into DOVRACAIXA (CODIGOESCRIT, CODIGOCAIXA, DATACAIXA, TIPOMOVCAIXA, "
                                    "CODIGOCONTA, ORIGEMLCTOCAIXA, CODIGOHISTCTB, HISTORICOCAIXA, VALORCAIXA, "
                                    "CODIGOUSUARIO, DATAHORALCTO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {CodigoEscrit, caixa, t.Data, l.TipoMovCaixa, l.CodigoConta, kOrigemLctoReceber, l.CodigoHistCtb,
                      l.Historico, QVariant::fromValue(l.Valor), usuario, agora});
        // Comes after the insert because the daily balance is summed again from the stored cash
        // entries, this one included.
        AtualizarSaldoConta(CodigoEscrit, l.CodigoConta, t.Data);
        con.Executar(QStringLiteral("insert into DOVRAACERTOCX (CODIGOESCRIT, CODIGOACERTO, CODIGOCAIXA, CODIGOCONTA, "
                                    "TIPOMOVCAIXA, VALORCAIXA, ORIGEMCAIXA) values (?, ?, ?, ?, ?, ?, ?)"),
                     {CodigoEscrit, acerto, caixa, l.CodigoConta, l.TipoMovCaixa, QVariant::fromValue(l.Valor),
                      kOrigemLctoReceber});
        ++caixa;
    }
    con.Executar(QStringLiteral("insert into DOVRAACERTOCXFINSERVICONOTA (CODIGOESCRIT, CODIGOACERTO, SERIENS, NUMERONS) "
                                "values (?, ?, ?, ?)"),
                 {CodigoEscrit, acerto, t.SerieNS, t.NumeroNS});
    // Written into the caller's object, so that the list Importar publishes carries the stored
    // codes.
    t.CodigoAcerto = int(acerto);
}

void TTarvoIntegracaoDovraRecebNF::Importar()
{
    // Results of an earlier call are dropped at once, so after a failure the list is empty and not
    // out of date.
    m_transacoes.clear();
    if (m_notas.isEmpty()) return;
    if (CodigoEscrit <= 0) throw EnException(QStringLiteral("Integração das notas fiscais à vista: escritório não informado."));

    int histCaixa = 0, histContra = 0;
    {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOHISTCRED, CODIGOHISTCONTCRED from DOVRACFGFINANCEIRO where CODIGOESCRIT = ?"),
            {CodigoEscrit});
        if (q.next()) {
            histCaixa = q.value(0).toInt();
            // The counterpart's history falls back to the cash one; without a configuration row
            // both stay 0.
            histContra = q.value(1).isNull() ? histCaixa : q.value(1).toInt();
        }
    }

    // Results are gathered in a local list and published at the end, so a failure halfway shows no
    // partial batch.
    QList<TnTransacaoNF> transacoes;
    for (const TNotaAdicionada& n : m_notas) transacoes.append(montar(n, histCaixa, histContra));
    if (Integrar) {
        TnTransacaoScope transacao;
        // One scope covers the whole batch: if the third invoice fails, the first two are not kept
        // either.
        for (TnTransacaoNF& t : transacoes) gravar(t);
        transacao.Commit();
        // The queue is emptied only after the commit. After a failure, or when Integrar is off,
        // the invoices remain queued and Importar can be called again for them.
        m_notas.clear();
    }
    m_transacoes = transacoes;
}
