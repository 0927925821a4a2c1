/*
 * Turns an office's receivables, payables and settlements into accounting entries and hands them
 * to a file import, an integration into LCTOCTB or a preview. TnContabilizacaoDovra::Gerar opens
 * one transaction and splits the kinds between the billing process and gerarTipo, which joins a
 * TOrigemTransacoes to a destination through TnGerente. The origin reads documents as lines,
 * applies the rules of each account's table and leaves debit and credit pairs in Lancamentos. The
 * integration first deletes what an earlier run registered, then writes and registers the new
 * postings. Messages from both sides end up in m_mensagens.
 */
#include "contabil/nContabilizacaoDovra.h"
#include "contabil/nRegraBaseCalculo.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "campos/ESCRITORIO.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

// A rule of an accounting table.
struct TRegra {
    int Codigo = 0;
    // Chooses the account: 0 and 6 take Conta as it is, 1 and 2 ask for the account of the line's
    // person, and another value rejects the document.
    int Origem = 0;
    // 1 puts the entry on the debit side, another value on the credit side. It also selects which
    // cost-centre shares the entry receives.
    int Natureza = 1;
    int Empresa = 0;
    qint64 Conta = 0;
    int Historico = 0;
    // May carry the marks [HistFin], [NomePessoa] and [DataPgto], which gerarAcerto fills in from
    // the line.
    QString Complemento;
    // Evaluated over the amounts gerarAcerto puts in its variable table, such as VALOR or
    // VALORLIQUIDO. A zero result means no entry.
    QString Formula;
};

// A cash line of a settlement.
struct TLinha {
    // The settlement's code, or the header's code for kinds 0 and 1. Neighbouring lines with the
    // same code are treated as one document.
    int Acerto = 0;
    QDate Data;
    // Caixa is the key into the cost-centre shares and stays 0 for headers. Movimento matters for
    // kind 4, where 1 selects the debit table and another value the credit table.
    int Caixa = 0, Conta = 0, Movimento = 0;
    Decimal Valor, Juro, Multa, Desconto, Tarifa;
    // 0 when the line settles neither a payable nor a receivable; rules that need a person's
    // account then reject the document.
    int Pessoa = 0;
    QString Historico, NomePessoa;
};

// The settlements of one kind as single-sided entries.
class TOrigemTransacoes : public TnOrigemContab {
public:
    // 0 and 1 read receivable and payable headers; 2, 3 and 4 read settlements, told apart by
    // Finalidade().
    int Tipo = 3;
    int Escrit = 0;
    QDate Inicio, Fim;
    int Destino = 3;
    // Above zero, restricts the run to the document with this code and ignores the period. For
    // kinds 0 and 1 it is compared with the header's code, not a settlement's.
    int SomenteAcerto = 0;
    int CodigoEstab = 0;
    // Borrowed from the caller and not freed here; while it is null, messages are dropped.
    QList<TnMensagemContabilizacao>* Mensagens = nullptr;

    // Loads lines, cost-centre shares and account tables up front, then generates document by
    // document, so the per-line work needs no query for them. Rules are fetched once per table,
    // when first needed. Pairing runs after the last document, and stored postings are added after
    // that because they already have both accounts.
    void Gerar() override
    {
        TnOrigemContab::Gerar();
        auto& con = nDMConexao();
        TnDMRegraBaseCalculo motor;
        motor.RegistrarDOVRA();
        QHash<int, QList<TRegra>> regras;   // by table
        // Returns a reference into the hash, which a later insertion may invalidate. gerarAcerto
        // finishes its loop over one table's rules before it asks for another's. A table without
        // rules is cached as an empty list and is not queried again.
        const auto regrasDaTabela = [&](int tabela) -> const QList<TRegra>& {
            auto it = regras.find(tabela);
            if (it != regras.end()) return *it;
            QList<TRegra> lista;
            QSqlQuery q = con.Executar(QStringLiteral("select CODIGOREGRA, ORIGEMCONTACTB, NATUREZAREGRA, CODIGOEMPRESA, CONTACTB, "
                                                      "CODIGOHISTORICO, COMPLEMENTOHIST, REGRAVALOR from TABELACTBREGRA "
                                                      "where CODIGOTABELACTB = ? order by CODIGOREGRA"),
                                       {tabela});
            while (q.next())
                lista << TRegra{q.value(0).toInt(),      q.value(1).toInt(),      q.value(2).toInt(),
                                q.value(3).toInt(),      q.value(4).toLongLong(), q.value(5).toInt(),
                                q.value(6).toString(),   q.value(7).toString()};
            return *regras.insert(tabela, lista);
        };
        const QList<int> tiposAcerto = TnContabilizacaoDovra::TiposAcerto(Tipo);
        QStringList marcas;
        // Binding is by position, so values must be appended in the order of the marks in
        // condicaoAcertos: office, filter, purpose, settlement types.
        QVariantList valores{Escrit};
        // One settlement, or those of the period without postings (settlements
        // already linked keep theirs).
        const QString filtro = SomenteAcerto > 0
                                   ? QStringLiteral("A.CODIGOACERTO = ?")
                                   : QStringLiteral("A.DATAACERTO between ? and ? and not exists (select 1 from DOVRAACERTOCTB L "
                                                    "where L.CODIGOESCRIT = A.CODIGOESCRIT and L.CODIGOACERTO = A.CODIGOACERTO)");
        if (SomenteAcerto > 0) valores << SomenteAcerto;
        else valores << Inicio << Fim;
        // For kind 3 over a period the list ends up as office, start, end, 2, 1, 7, matching one
        // mark for the office, two for the dates, one for the purpose and two inside the in (...)
        // list.
        valores << Finalidade();
        for (int t : tiposAcerto) {
            marcas << QStringLiteral("?");
            valores << t;
        }
        // Shared by the query of the cash lines and the one of their cost centres, so both see the
        // same settlements. It expects DOVRAACERTO under the alias A.
        const QString condicaoAcertos =
            QStringLiteral("A.CODIGOESCRIT = ? and %2 and A.FINALIDADEACERTO = ? and A.TIPOACERTO in (%1)")
                .arg(marcas.join(QStringLiteral(", ")), filtro);
        const bool deAcertos = Tipo >= 2;
        QList<TLinha> linhas;
        // Headers build their own filter and values; the settlement condition above serves kinds 2
        // and up.
        if (Tipo == 1) lerCabecalhos(linhas, u'P');
        else if (Tipo == 0) lerCabecalhos(linhas, u'R');
        else {
            // The settlements' cash lines, in one read; the person is the
            // supplier of the payable or the client of the receivable the line
            // settles.
            QSqlQuery q = con.Executar(
                QStringLiteral("select A.CODIGOACERTO, A.DATAACERTO, X.CODIGOCAIXA, X.CODIGOCONTA, X.TIPOMOVCAIXA, X.VALORCAIXA, "
                               "X.VALORJURO, X.VALORMULTA, X.VALORDESCONTO, X.VALORTARIFA, "
                               "coalesce(P.CODIGOPESSOAFIN, R.CODIGOPESSOAFIN), C.HISTORICOCAIXA, PF.NOME "
                               "from DOVRAACERTOCX X join DOVRAACERTO A on A.CODIGOESCRIT = X.CODIGOESCRIT "
                               "and A.CODIGOACERTO = X.CODIGOACERTO "
                               "left join DOVRACAIXA C on C.CODIGOESCRIT = X.CODIGOESCRIT and C.CODIGOCAIXA = X.CODIGOCAIXA "
                               "left join DOVRACONTAPAGARCAB P on P.CODIGOESCRIT = X.CODIGOESCRIT "
                               "and P.CODIGOPAGARCAB = X.CODIGOPAGARCAB "
                               "left join DOVRACONTARECEBERCAB R on R.CODIGOESCRIT = X.CODIGOESCRIT "
                               "and R.CODIGORECEBERCAB = X.CODIGORECEBERCAB "
                               "left join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = coalesce(P.CODIGOPESSOAFIN, R.CODIGOPESSOAFIN) "
                               "where %1 order by A.DATAACERTO, A.CODIGOACERTO, X.CODIGOCAIXA")
                    .arg(condicaoAcertos),
                valores);
            while (q.next()) {
                const auto dec = [&q](int i) { return Decimal::fromVariant(q.value(i), 2); };
                // Filled by position, so the select list, these indexes and the field order of
                // TLinha must change together. The query's order keeps a settlement's lines side
                // by side, which the grouping further down depends on.
                linhas << TLinha{q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                                 dec(5), dec(6), dec(7), dec(8), dec(9), q.value(10).toInt(), q.value(11).toString().trimmed(),
                                 q.value(12).toString().trimmed()};
            }
        }
        // Their cost-centre shares, by cash entry and nature.
        QHash<int, QHash<int, QList<std::pair<qint64, Decimal>>>> cotas;
        if (deAcertos) {
            // The office is bound twice before valores because two marks come ahead of the shared
            // condition: for kind 3 over a period, office, office, office, start, end, 2, 1, 7.
            QSqlQuery r = con.Executar(QStringLiteral("select R.CODIGOCAIXA, R.CODIGOCENTROCUSTO, R.VALORCUSTO, R.NATURLCTOCUSTO "
                                                      "from DOVRACAIXACUSTO R where R.CODIGOESCRIT = ? and R.CODIGOCAIXA in "
                                                      "(select X.CODIGOCAIXA from DOVRAACERTOCX X where X.CODIGOESCRIT = ? and "
                                                      "X.CODIGOACERTO in (select A.CODIGOACERTO from DOVRAACERTO A where %1)) "
                                                      "order by R.CODIGOCAIXA, R.CODIGOCENTROCUSTO")
                                           .arg(condicaoAcertos),
                                       QVariantList{Escrit, Escrit} + valores);
            while (r.next())
                cotas[r.value(0).toInt()][r.value(3).toInt()] << std::pair{r.value(1).toLongLong(),
                                                                           Decimal::fromVariant(r.value(2), 2)};
        }
        // The accounts' tables of each link type, once per account.
        QHash<qint64, QVariant> tabelas;
        {
            // Account and link type are packed into one key: account 25 with type 1 becomes 251.
            // This stays unique while the type is a single digit; gerarAcerto looks up types 0 to
            // 3 with the same formula.
            QSqlQuery t = con.Executar(QStringLiteral("select CODIGOCONTA, TIPOCONTACTB, CODIGOTABELACTB from DOVRACONTATABELACTB"));
            while (t.next()) tabelas.insert(qint64(t.value(0).toInt()) * 10 + t.value(1).toInt(), t.value(2));
        }
        // Commonly two entries (a debit and a credit) per cash line: room
        // for them at once spares the list its growing copies.
        Lancamentos.Reservar(linhas.size() * 2);
        // Walks runs of equal Acerto: codes 7, 7, 9 give the slices [0, 2) and [2, 3). fim always
        // moves past i, so the loop ends, and an empty list skips it.
        for (int i = 0; i < linhas.size();) {
            int fim = i;
            while (fim < linhas.size() && linhas[fim].Acerto == linhas[i].Acerto) ++fim;
            gerarAcerto(linhas.mid(i, fim - i), motor, regrasDaTabela, tabelas, cotas);
            i = fim;
        }
        // Works over the whole list, so it has to wait until the last document has added its
        // single-sided entries.
        Lancamentos.GerarPartidasDobradas();
        // A file or an integration carries the postings already stored for
        // the period's linked documents as well.
        if (Destino != 3 && SomenteAcerto <= 0) lerArmazenados();
    }

private:
    // The FINALIDADEACERTO of the kind: 2 gives 1, 3 gives 2 and the rest 3. It keeps the
    // settlement kinds apart, since they share the same tables.
    int Finalidade() const { return Tipo == 2 ? 1 : Tipo == 3 ? 2 : 3; }

    // The stored postings of the period's documents of this kind that are
    // linked to them (as the debit/credit check reads them), each as it was
    // stored.
    void lerArmazenados()
    {
        // The three names complete one query below: the table linking documents to postings, its
        // document column and, for settlements, an extra join.
        QString tabela, coluna, juncao;
        QVariantList valores{Escrit, Inicio, Fim};
        if (Tipo == 0) tabela = QStringLiteral("DOVRACONTARECEBERCABCTB"), coluna = QStringLiteral("CODIGORECEBERCAB");
        else if (Tipo == 1) tabela = QStringLiteral("DOVRACONTAPAGARCABCTB"), coluna = QStringLiteral("CODIGOPAGARCAB");
        else {
            tabela = QStringLiteral("DOVRAACERTOCTB");
            coluna = QStringLiteral("CODIGOACERTO");
            // Receipts, payments and movements share one link table, so the purpose has to come
            // from the settlement itself.
            juncao = QStringLiteral("join DOVRAACERTO TR on TR.CODIGOESCRIT = L.CODIGOESCRIT and TR.CODIGOACERTO = L.CODIGOACERTO "
                                    "and TR.FINALIDADEACERTO = ? ");
            // The join stands before the where clause in the SQL text, so its value must come
            // first: purpose, office, start, end.
            valores.prepend(Finalidade());
        }
        // The period is tested against the posting's date here, whereas the generation tests the
        // document's date.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select L.%2, CT.DATALCTOCTB, CT.CONTACTBDEB, CT.CONTACTBCRED, CT.VALORLCTOCTB, CT.CODIGOHISTCTB, "
                           "CT.COMPLHIST from %1 L join DOVRALCTOCTB CT on CT.CODIGOESCRIT = L.CODIGOESCRIT "
                           "and CT.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB %3"
                           "where L.CODIGOESCRIT = ? and CT.DATALCTOCTB between ? and ? "
                           "order by CT.DATALCTOCTB, L.%2, CT.DOVRACHAVELCTOCTB")
                .arg(tabela, coluna, juncao),
            valores);
        while (q.next()) {
            // The date passed is the stored posting's, so Chave is rebuilt from that date and not
            // from the document's.
            TnLancamentoContab l = lancamentoBase(q.value(0).toInt(), q.value(1).toDate());
            l.ContaDebito = q.value(2).toLongLong();
            l.ContaCredito = q.value(3).toLongLong();
            l.Valor = Decimal::fromVariant(q.value(4), 2);
            l.Historico = q.value(5).toInt();
            l.Complemento = q.value(6).toString();
            // Added as a ready pair with debit and credit both set, unlike the single-sided
            // entries of gerarAcerto.
            Lancamentos.AdicionarPartida(l);
        }
    }

    // Fills what the entries of a document have in common. Accounts, amount, history and
    // complement are left for the caller: gerarAcerto takes them from a rule, lerArmazenados from
    // a stored row.
    TnLancamentoContab lancamentoBase(int documento, const QDate& data) const
    {
        TnLancamentoContab l;
        l.CodigoEscrit = Escrit;
        l.CodigoEmpresa = CodigoEmpresa;
        l.CodigoEstab = CodigoEstab;
        // The same origin code by which TDestinoIntegraDovra and ExcluirVersaoAnterior select rows
        // of LCTOCTB; the three have to change together.
        l.CodigoOrigem = QStringLiteral("FN");
        l.Data = data;
        l.TipoGeracao = static_cast<TnGerarContabilizacao>(Tipo);
        // Made of date and kind alone, so two documents of one day and kind share it.
        // CodigoCabecalho is what tells them apart.
        l.Chave = FormatarData(data) + TDovraListDescricao::SiglaGerarContabilizacao(Tipo);
        l.CodigoCabecalho = documento;
        return l;
    }

    // Headers of the period without postings (or the one asked for), of
    // receivables (R) or payables (P): one line each, the header's account,
    // total and person.
    void lerCabecalhos(QList<TLinha>& linhas, QChar tipo)
    {
        // Both header tables have the same shape under different names, so the names are chosen
        // here and placed in a single query.
        const bool receber = tipo == u'R';
        const QString tabela = receber ? QStringLiteral("DOVRACONTARECEBERCAB") : QStringLiteral("DOVRACONTAPAGARCAB");
        const QString chave = receber ? QStringLiteral("CODIGORECEBERCAB") : QStringLiteral("CODIGOPAGARCAB");
        const QString data = receber ? QStringLiteral("DATALANCAMENTORECCAB") : QStringLiteral("DATALANCAMENTOPAGCAB");
        const QString valor = receber ? QStringLiteral("VALORRECCAB") : QStringLiteral("VALORPAGCAB");
        QVariantList valores{Escrit};
        // The filter is completed before it goes into the outer query. For receivables, %2CTB
        // becomes DOVRACONTARECEBERCABCTB, the link table that lerArmazenados also reads. A single
        // requested header skips the test for existing postings.
        const QString filtro = SomenteAcerto > 0
                                   ? QStringLiteral("C.%1 = ?").arg(chave)
                                   : QStringLiteral("C.%1 between ? and ? and not exists (select 1 from %2CTB L where "
                                                    "L.CODIGOESCRIT = C.CODIGOESCRIT and L.%3 = C.%3)")
                                         .arg(data, tabela, chave);
        if (SomenteAcerto > 0) valores << SomenteAcerto;
        else valores << Inicio << Fim;
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select C.%1, C.%2, C.CODIGOCONTA, C.%3, C.CODIGOPESSOAFIN, C.HISTORICOCAIXACAB, PF.NOME "
                           "from %4 C left join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN "
                           "where C.CODIGOESCRIT = ? and %5 order by C.%2, C.%1")
                .arg(chave, data, valor, tabela, filtro),
            valores);
        // Headers have no cash entry, so Caixa is 0 and interest, fine, discount and fee are zero;
        // VALORLIQUIDO then equals VALOR. The 1 in Movimento has no effect, as kinds 0 and 1
        // always look up link type 0.
        while (q.next())
            linhas << TLinha{q.value(0).toInt(), q.value(1).toDate(), 0, q.value(2).toInt(), 1,
                             Decimal::fromVariant(q.value(3), 2), Decimal(), Decimal(), Decimal(), Decimal(),
                             q.value(4).toInt(), q.value(5).toString().trimmed(), q.value(6).toString().trimmed()};
    }

    QString documento() const
    {
        return Tipo == 0 ? QStringLiteral("Conta a receber") : Tipo == 1 ? QStringLiteral("Conta a pagar") : QStringLiteral("Transação");
    }

    // The account's missing accounting table named as the user picks it in
    // its registration, and where that registration is.
    QString semTabela(int acerto, int conta, int vinculo) const
    {
        // Both lists are indexed by the link type gerarAcerto computes, 0 to 3, so their order
        // must follow that numbering. The texts hold accents and go through fromUtf8.
        static const char* const usos[] = {"títulos a pagar e a receber", "pagamentos e recebimentos", "movimentos a débito",
                                           "movimentos a crédito"};
        static const char* const tipos[] = {"Contas a Pagar", "Pagamentos", "Movimentos a Débito", "Movimentos a Crédito"};
        return QStringLiteral("%1 %2: a conta %3 não tem a tabela contábil de %4 (tipo \"%5\"). Informe-a no menu "
                              "Cadastros > Contas / Centro de Custos > Configurar Tabelas Contábeis.")
            .arg(documento(), QString::number(acerto), QString::number(conta), QString::fromUtf8(usos[vinculo]),
                 QString::fromUtf8(tipos[vinculo]));
    }

    void msg(TnTipoMensagem tipo, const QString& texto, bool detalhe = false)
    {
        if (Mensagens) Mensagens->append({tipo, texto, detalhe});
    }

    // Generates the entries of one document, all or nothing. They gather in doAcerto and reach
    // Lancamentos after the last line has succeeded, so an early return leaves no half-posted
    // document, just a message. It is a template because the rule lookup is a lambda, whose type
    // has no name to write here.
    template <class FRegras>
    void gerarAcerto(const QList<TLinha>& linhas, const TnDMRegraBaseCalculo& motor, FRegras& regrasDaTabela,
                     const QHash<qint64, QVariant>& tabelas,
                     const QHash<int, QHash<int, QList<std::pair<qint64, Decimal>>>>& cotas)
    {
        QList<TnLancamentoContab> doAcerto;
        doAcerto.reserve(linhas.size() * 2);
        for (const TLinha& x : linhas) {
            const int acerto = x.Acerto;
            // These are the names a rule's formula can use; a new one has to be added here before
            // formulas can refer to it.
            QHash<QString, Decimal> v{{QStringLiteral("VALOR"), x.Valor},       {QStringLiteral("VALORJURO"), x.Juro},
                                      {QStringLiteral("VALORMULTA"), x.Multa},  {QStringLiteral("VALORDESCONTO"), x.Desconto},
                                      {QStringLiteral("VALORTARIFA"), x.Tarifa}};
            // What actually moves in cash: 100 with interest 5, fine 2, discount 3 and fee 1 gives
            // 100 + 5 + 2 - 3 - 1 = 103.
            v.insert(QStringLiteral("VALORLIQUIDO"), x.Valor + x.Juro + x.Multa - x.Desconto - x.Tarifa);
            // Headers use their account's provision table; payments and
            // receipts the settlement table; movements the debit or credit
            // table by the line's sign.
            const int vinculo = Tipo <= 1 ? 0 : Tipo == 3 || Tipo == 2 ? 1 : (x.Movimento == 1 ? 2 : 3);
            // An account without a row for this link type and a row whose table is null both
            // arrive as a null QVariant, so one test covers the two.
            const QVariant tabela = tabelas.value(qint64(x.Conta) * 10 + vinculo);
            if (tabela.isNull()) {
                msg(ntMsgAviso, semTabela(acerto, x.Conta, vinculo));
                // Gives up the whole document, including entries already prepared from its earlier
                // lines. The run goes on with the next document.
                return;
            }
            // The line's cost-centre shares by nature: they go with the
            // entries of the same nature.
            QHash<int, TnListaRateio> rateio;
            // The share becomes a percentage by dividing by the line's amount, so a zero amount
            // must be kept out. A share of 30 on a line of 120 gives 30 * 100 / 120 = 25.
            if (!x.Valor.isZero()) {
                const auto porNatureza = cotas.value(x.Caixa);
                for (auto it = porNatureza.cbegin(); it != porNatureza.cend(); ++it)
                    for (const auto& [centro, valor] : it.value())
                        rateio[it.key()] << TnCfgRateioCentroCusto{0, centro,
                                                                   valor * Decimal::fromString(QStringLiteral("100")) / x.Valor};
            }
            // The rules run in code order, each giving at most one entry for the line.
            for (const TRegra& regra : regrasDaTabela(tabela.toInt())) {
                // Named in a message only.
                const auto nomeRegra = [&] { return QStringLiteral("tabela %1, regra %2").arg(tabela.toInt()).arg(regra.Codigo); };
                qint64 contaCtb = 0;
                switch (regra.Origem) {
                case 0:
                case 6: contaCtb = regra.Conta; break;
                case 1:
                case 2:
                    // Tested before the account is requested, since there is no person to request
                    // it for. Typically a movement that settles neither a payable nor a
                    // receivable.
                    if (x.Pessoa <= 0) {
                        msg(ntMsgErro, QStringLiteral("%1 %2: sem pessoa para a conta da %3.").arg(documento(), QString::number(acerto), nomeRegra()));
                        return;
                    }
                    contaCtb = GerarNovaContaCtbParaPessoa(CodigoEmpresa, x.Pessoa, regra.Origem == 1 ? u'C' : u'F');
                    break;
                // An origin not handled above stops the document rather than posting with account
                // 0.
                default:
                    msg(ntMsgErro, QStringLiteral("%1 %2: origem de conta %3 não atendida (%4).").arg(documento(), QString::number(acerto), QString::number(regra.Origem), nomeRegra()));
                    return;
                }
                Decimal valor;
                // Division by zero alone becomes a message and costs one document; another
                // exception leaves this method.
                try {
                    valor = motor.Calcular(regra.Formula, v);
                } catch (const EnDivisaoPorZeroFormula&) {
                    msg(ntMsgErro, QStringLiteral("%1 %2: divisão por zero na fórmula da %3.").arg(documento(), QString::number(acerto), nomeRegra()));
                    return;
                }
                // A rule on VALORJURO, for instance, gives nothing for a line without interest,
                // and the document carries on.
                if (valor.isZero()) continue;
                TnLancamentoContab l = lancamentoBase(acerto, x.Data);
                l.Historico = regra.Historico;
                QString complemento = regra.Complemento;
                // The marks are matched in either letter case. A mark whose value is empty simply
                // disappears from the text.
                complemento.replace(QStringLiteral("[HistFin]"), x.Historico, Qt::CaseInsensitive);
                complemento.replace(QStringLiteral("[NomePessoa]"), x.NomePessoa, Qt::CaseInsensitive);
                complemento.replace(QStringLiteral("[DataPgto]"), FormatarData(x.Data), Qt::CaseInsensitive);
                l.Complemento = complemento;
                // The entry gets one account, on the side of the rule's nature; the opposite side
                // comes from another rule and the two meet in GerarPartidasDobradas.
                l.Valor = valor;
                (regra.Natureza == 1 ? l.ContaDebito : l.ContaCredito) = contaCtb;
                // Shares of the other nature are not used here, and a nature without shares gives
                // an empty list.
                l.Rateio = rateio.value(regra.Natureza);
                doAcerto << std::move(l);
            }
        }
        // Reached when no line or rule rejected the document. Up to here Lancamentos is untouched.
        for (TnLancamentoContab& l : doAcerto) Lancamentos.Adicionar(std::move(l));
    }
};

// What a kind of documents is called in the run's messages.
QString nomeTipo(int tipo)
{
    // Indexed by kind, in the same 0 to 4 numbering that gerarTipo accepts; a kind outside it is
    // shown as its number.
    static const char* const nomes[] = {"Contas a Receber", "Contas a Pagar", "Recebimentos", "Pagamentos", "Movimentações"};
    return tipo >= 0 && tipo < int(std::size(nomes)) ? QString::fromUtf8(nomes[tipo]) : QString::number(tipo);
}

// The integration of one kind of the module's documents: in one
// transaction, under the lock of the accounting keys, the postings that an
// earlier integration of the office and kind wrote dated in the period are
// deleted and the run's are written and recorded as this kind's, so that a
// run repeated, or run by two desktops at once, leaves one set.
class TDestinoIntegraDovra : public TnDestinoContabIntegra {
public:
    TDestinoIntegraDovra(TnMsgTree* mensagem, int escrit, int tipo, const QDate& inicio, const QDate& fim)
        : TnDestinoContabIntegra(mensagem), m_escrit(escrit), m_tipo(tipo), m_inicio(inicio), m_fim(fim)
    {
    }
    // The order of the steps matters: lock, delete what the register points to, tidy the register,
    // delete the earlier version's matches, write, register, commit. Registering comes last
    // because the keys exist only after the base class has written.
    void Gerar(const TnOrigemContab& origem, TnpqPowerParam* parametros) override
    {
        auto& con = nDMConexao();
        TnTransacaoScope transacao;
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("LCTOCTB"), QStringLiteral("CHAVELCTOCTB"));
        // Finds its postings through the register, so it must run before the register is cleaned.
        // Office, kind and date all limit it: rerunning kind 3 for one month leaves kind 2 of that
        // month and kind 3 of the next in place.
        const int substituidos = con.ExecuteDirect(
            QStringLiteral("delete from LCTOCTB where CODIGOORIGLCTOCTB = 'FN' and DATALCTOCTB between ? and ? and exists "
                           "(select 1 from LCTOCTBINTEGRADODOVRA I where I.CODIGOEMPRESA = LCTOCTB.CODIGOEMPRESA "
                           "and I.CHAVELCTOCTB = LCTOCTB.CHAVELCTOCTB and I.CODIGOESCRIT = ? and I.TIPOGERACAO = ?)"),
            {m_inicio, m_fim, m_escrit, m_tipo});
        // Drops the register rows whose posting no longer exists: those just deleted and, as no
        // period is tested here, others of this office and kind whose posting went away by another
        // route.
        con.Executar(QStringLiteral("delete from LCTOCTBINTEGRADODOVRA where CODIGOESCRIT = ? and TIPOGERACAO = ? and not exists "
                                    "(select 1 from LCTOCTB C where C.CODIGOEMPRESA = LCTOCTBINTEGRADODOVRA.CODIGOEMPRESA "
                                    "and C.CHAVELCTOCTB = LCTOCTBINTEGRADODOVRA.CHAVELCTOCTB)"),
                     {m_escrit, m_tipo});
        // These postings are registered under kTipoVersaoAnterior instead of m_tipo, so they are
        // found by comparing them with the new ones.
        const int anteriores = ExcluirAnterioresAoRegistro(origem);
        TnDestinoContabIntegra::Gerar(origem, parametros);
        // The record the next run depends on: a posting left out of it would not be found by the
        // delete above and would stay beside its replacement.
        for (const auto& [empresa, chave] : ChavesGravadas())
            con.Executar(QStringLiteral("insert into LCTOCTBINTEGRADODOVRA (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESCRIT, "
                                        "TIPOGERACAO) values (?, ?, ?, ?)"),
                         {empresa, chave, m_escrit, m_tipo});
        transacao.Commit();
        // Says nothing on a first integration. With 12 postings deleted through the register and 3
        // by comparison, it reports 15.
        if (substituidos + anteriores > 0)
            Msg(ntMsgInformacao, TnContabilizacaoDovra::MsgIntegracaoSubstituida()
                                     .arg(nomeTipo(m_tipo))
                                     .arg(substituidos + anteriores)
                                     .arg(ChavesGravadas().size()));
    }

private:
    // The marks in the condition and the two dates go together; ExcluirVersaoAnterior binds them
    // between its own values.
    int ExcluirAnterioresAoRegistro(const TnOrigemContab& origem)
    {
        return TnContabilizacaoDovra::ExcluirVersaoAnterior(origem, QStringLiteral("DATALCTOCTB between ? and ?"),
                                                            {m_inicio, m_fim});
    }

    int m_escrit, m_tipo;
    QDate m_inicio, m_fim;
};

} // namespace

// Deletes stored postings, registered under kTipoVersaoAnterior, that the new pairs replace, and
// returns how many. Each stored posting is taken at most once, in three passes from the strictest
// match to the loosest, and one that matches nothing stays. The origin must already have its pairs
// built. The condition is SQL over LCTOCTB whose marks correspond to valores in number and order.
int TnContabilizacaoDovra::ExcluirVersaoAnterior(const TnOrigemContab& origem, const QString& condicao,
                                            const QVariantList& valores)
{
    struct TChaves {
        // Three views of a posting: Lancamento has company, establishment, date, accounts and
        // amount; Texto adds history and complement; Documento has history and complement but no
        // amount.
        QString Lancamento, Texto, Documento;
    };
    // kTipoVersaoAnterior is odr-used by the list below
    const int versaoAnterior = kTipoVersaoAnterior;
    // Used for new and stored postings alike, so the two sides are compared in the same form. The
    // amount is rounded to two places and the complement trimmed, so that neither extra decimals
    // nor outer blanks make equal postings differ.
    const auto chaves = [](int empresa, int estab, const QDate& data, qint64 debito, qint64 credito, const Decimal& valor,
                           int historico, const QString& complemento) {
        const QString lancamento = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                       .arg(empresa)
                                       .arg(estab)
                                       .arg(data.toString(Qt::ISODate))
                                       .arg(debito)
                                       .arg(credito)
                                       .arg(valor.round(2).toString(2));
        // The posting of one document by its text, whatever its amount.
        const QString documento = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                      .arg(empresa)
                                      .arg(estab)
                                      .arg(data.toString(Qt::ISODate))
                                      .arg(debito)
                                      .arg(credito)
                                      .arg(historico)
                                      .arg(complemento.trimmed());
        return TChaves{lancamento, lancamento + QStringLiteral("|%1|%2").arg(historico).arg(complemento.trimmed()), documento};
    };
    // Counts instead of sets, because equal postings can repeat: two identical new ones may
    // replace two stored ones, but not a third.
    QHash<QString, int> novos, novosIguais, novosDocumento;
    QSet<std::pair<int, int>> empresas;
    const auto& itens = origem.Lancamentos.Itens();
    // Accounts and amount come from the pair, as one entry may be split among several; company,
    // date and history come from its principal entry.
    for (const TnPartidaDobrada& p : origem.Lancamentos.Partidas()) {
        const TnLancamentoContab& l = itens[p.IxPrincipal];
        const TChaves c = chaves(l.CodigoEmpresa, l.CodigoEstab, l.Data, p.ContaDebito, p.ContaCredito, p.Valor, l.Historico,
                                 l.Complemento.left(300));
        ++novos[c.Lancamento];
        ++novosIguais[c.Texto];
        ++novosDocumento[c.Documento];
        empresas.insert({l.CodigoEmpresa, l.CodigoEstab});
    }
    // With nothing to compare against, no stored posting is read or deleted.
    if (novos.isEmpty()) return 0;
    struct TArmazenado {
        int Empresa;
        qint64 Chave;
        TChaves Chaves;
    };
    QList<TArmazenado> armazenados;
    auto& con = nDMConexao();
    for (const auto& [empresa, estab] : empresas) {
        // The condition sits in parentheses, so an "or" inside it cannot loosen the tests around
        // it. Values are bound in text order: company, establishment, the caller's, then the
        // register's type. Ordering by key means that, among equal postings, the oldest key is
        // taken first.
        QSqlQuery q = con.Executar(
            QStringLiteral("select CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                           "VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST from LCTOCTB where CODIGOORIGLCTOCTB = 'FN' and "
                           "CODIGOEMPRESA = ? and CODIGOESTAB = ? and (")
                + condicao
                + QStringLiteral(") and exists (select 1 from LCTOCTBINTEGRADODOVRA I where I.CODIGOEMPRESA = LCTOCTB.CODIGOEMPRESA and "
                           "I.CHAVELCTOCTB = LCTOCTB.CHAVELCTOCTB and I.TIPOGERACAO = ?) order by CHAVELCTOCTB"),
            QVariantList{empresa, estab} + valores + QVariantList{versaoAnterior});
        while (q.next())
            armazenados.append({q.value(0).toInt(), q.value(1).toLongLong(),
                                chaves(q.value(0).toInt(), q.value(2).toInt(), q.value(3).toDate(), q.value(4).toLongLong(),
                                       q.value(5).toLongLong(), Decimal::fromVariant(q.value(6), 2), q.value(7).toInt(),
                                       q.value(8).toString())});
    }
    // The identical ones first, then those whose history or complement
    // changed since, then those whose amount changed since (the document
    // corrected: same date, accounts, history and complement).
    QList<bool> tomado(armazenados.size(), false);
    QList<QPair<int, qint64>> excluir;
    // Lowers the counts the later passes consult, so a new posting already matched is not used
    // again. A count may drop below zero when the stored key has no new counterpart, which is why
    // those passes test for <= 0. The count by text is lowered in the first pass, the only one
    // that reads it.
    const auto tomar = [&](const TArmazenado& a, qsizetype i) {
        tomado[i] = true;
        --novos[a.Chaves.Lancamento];
        --novosDocumento[a.Chaves.Documento];
        excluir.append({a.Empresa, a.Chave});
    };
    // Identical postings go first so that a looser match cannot use up the place of an exact one.
    for (qsizetype i = 0; i < armazenados.size(); ++i) {
        const TArmazenado& a = armazenados[i];
        auto it = novosIguais.find(a.Chaves.Texto);
        if (it == novosIguais.end() || *it == 0) continue;
        --*it;
        tomar(a, i);
    }
    // Given two new postings of 100 and two stored ones, one identical and one with another
    // complement, the first pass leaves a count of 1 and this pass takes the second.
    for (qsizetype i = 0; i < armazenados.size(); ++i) {
        const TArmazenado& a = armazenados[i];
        if (tomado[i] || novos.value(a.Chaves.Lancamento) <= 0) continue;
        tomar(a, i);
    }
    // A document corrected from 100 to 120 is caught here: its two keys with the amount differ,
    // while the one without it is the same.
    for (qsizetype i = 0; i < armazenados.size(); ++i) {
        const TArmazenado& a = armazenados[i];
        if (tomado[i] || novosDocumento.value(a.Chaves.Documento) <= 0) continue;
        tomar(a, i);
    }
    // Posting and register row go together, so the register keeps no key of a deleted posting. The
    // table names are fixed literals, which is why they can be placed in the SQL text.
    for (const auto& [empresa, chaveLcto] : excluir)
        for (const char* tabela : {"LCTOCTB", "LCTOCTBINTEGRADODOVRA"})
            con.Executar(QStringLiteral("delete from %1 where CODIGOEMPRESA = ? and CHAVELCTOCTB = ?").arg(QLatin1String(tabela)),
                         {empresa, chaveLcto});
    return int(excluir.size());
}

// Takes the locks of the preview and must be called inside the transaction that will write it,
// before reading which documents lack postings. Keep the order, chart of accounts and then
// postings: two runs taking the same locks in opposite orders could block each other.
void TnContabilizacaoDovra::TravarPrevia(int escrit)
{
    const QVariant empresa = PegarValorCampo(campos::ESCRITORIO::Tabela, campos::ESCRITORIO::CODIGOEMPRESA,
                                             TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}));
    // The chart of accounts is locked per company, so an office without one has nothing to lock
    // here.
    if (!empresa.isNull()) nDMSQLDataSet().BloquearNumeracao(QStringLiteral("PLANOESPEC"), QStringLiteral("CONTACTB"), empresa);
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRALCTOCTB"), QStringLiteral("DOVRACHAVELCTOCTB"), escrit);
}

// The marks are filled in sequence by the caller: the kind's name, the postings deleted, the
// postings written.
QString TnContabilizacaoDovra::MsgIntegracaoSubstituida()
{
    return QStringLiteral("%1: a integração anterior deste período foi substituída (%2 lançamentos excluídos, %3 "
                          "gravados).");
}

// Stores the request and does no work. SomenteAcerto and GerarInscricaoFederal are not arguments,
// so they have to be set on the object before Gerar.
TnContabilizacaoDovra::TnContabilizacaoDovra(const QDate& inicio, const QDate& fim, int escrit, int destino,
                                             const QList<int>& tipos, const QString& arquivo)
    : m_inicio(inicio), m_fim(fim), m_escrit(escrit), m_destino(destino), m_tipos(tipos), m_arquivo(arquivo)
{
}

// The TIPOACERTO values that count for a kind. Type 1 is in both lists, so this list alone does
// not separate the kinds; the purpose tested beside it does.
QList<int> TnContabilizacaoDovra::TiposAcerto(int tipo)
{
    if (tipo == 2 || tipo == 3) return {1, 7};
    return {1, 2, 4, 5, 6, 8};
}

// The billing module's option number for a kind, or -1 when gerarTipo handles it. Edition 0 sends
// receivables and receipts to billing as well; in other editions they stay here. Gerar tests the
// sign in both of its loops, so a kind goes exactly one way.
int TnContabilizacaoDovra::OpcaoFaturamento(int tipo, int edicao)
{
    if (tipo == gcFaturamento) return 0;
    if (edicao == 0 && tipo == gcContaReceber) return 1;
    if (edicao == 0 && tipo == gcRecebimento) return 2;
    return -1;
}

// Runs the requested kinds once each inside a single transaction. Problems found in a document
// become messages and do not stop the remaining kinds.
void TnContabilizacaoDovra::Gerar()
{
    const int edicao = PegarProduto();
    QList<int> tipos;
    // A kind listed twice would otherwise be generated twice; the order of first appearance is
    // kept.
    for (int t : m_tipos)
        if (!tipos.contains(t)) tipos << t;
    // The preview writes the postings of the documents that have none yet:
    // which have none is read under the lock of the office's postings, held
    // to the commit, so two runs at once never write a document's twice.
    TnTransacaoScope transacao;
    // Just the preview needs these locks. The integration takes its own, on the keys of LCTOCTB,
    // in TDestinoIntegraDovra::Gerar.
    if (m_destino == 3) TravarPrevia(m_escrit);
    // The billing module's documents in one run of its own process, first: its
    // integration replaces what the module integrated for the period before.
    QStringList faturamento;
    for (int t : tipos)
        if (const int opcao = OpcaoFaturamento(t, edicao); opcao >= 0) faturamento << QString::number(opcao);
    // The options travel as one text, such as 0;1;2, so billing replaces its earlier integration
    // once and not once per kind.
    if (!faturamento.isEmpty()) gerarFaturamento(faturamento.join(u';'));
    for (int t : tipos)
        if (OpcaoFaturamento(t, edicao) < 0) gerarTipo(t);
    // Comes after the last kind, so that postings of different kinds are confirmed together.
    transacao.Commit();
}

// Flattens the tree into the list: top messages are marked false, and their direct children follow
// them marked true, as details.
void TnContabilizacaoDovra::copiarMensagens(const TnMsgTree& arvore)
{
    for (const TnMensagem& m : arvore.Itens()) {
        m_mensagens.append({m.Tipo, m.Texto, false});
        for (const TnMensagem& f : m.Filhos) m_mensagens.append({f.Tipo, f.Texto, true});
    }
}

// Hands the billing kinds to a process found by class name at run time, so this module needs no
// header of it. Where the class is not registered, an error message is left and the other kinds
// still run.
void TnContabilizacaoDovra::gerarFaturamento(const QString& opcoes)
{
    const QString classe = QStringLiteral("TTarvoDPGerarContabilizacao");
    if (!nClasseRegistrada(classe)) {
        m_mensagens.append({ntMsgErro,
                            QStringLiteral("Contabilização do faturamento não gerada: módulo de faturamento não disponível."),
                            false});
        return;
    }
    auto* processo = CriarDMNovoComo<TnDMPowerParam>(classe);
    if (!processo) return;
    TnDMGuard dono(processo);
    // Skips a parameter the process does not have, so one that lacks, say, pGerarInscFederal can
    // still be run.
    const auto definir = [processo](const char* nome, const QVariant& valor) {
        if (TnParamItem* p = processo->npqPowerParam.FindParam(QString::fromLatin1(nome))) p->SetValue(valor);
    };
    definir("pCodigoEscrit", QString::number(m_escrit));
    definir("pDestino", QString::number(m_destino));
    definir("pGerar", opcoes);
    definir("pCaminhoArquivo", m_arquivo);
    definir("pGerarInscFederal", GerarInscricaoFederal ? QStringLiteral("1") : QStringLiteral("0"));
    // The preview leaves the documents already linked to postings alone.
    definir("pValidarJaExiste", m_destino == 3 && SomenteAcerto <= 0 ? QStringLiteral("1") : QStringLiteral("0"));
    if (SomenteAcerto > 0) {
        // One receipt settlement, whatever its date.
        definir("pCodigoCabecalho", QString::number(SomenteAcerto));
        processo->npqPowerParam.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(1900, 1, 1));
        processo->npqPowerParam.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(9999, 12, 31));
    } else {
        processo->npqPowerParam.Param(QStringLiteral("pDataInicial")).SetAsDate(m_inicio);
        processo->npqPowerParam.Param(QStringLiteral("pDataFinal")).SetAsDate(m_fim);
    }
    // The parameters must all be set by now. The process's messages are copied once it has
    // finished, before it goes out of scope.
    processo->Executar();
    copiarMensagens(processo->MsgTree());
}

// Builds origin, parameters and destination for one kind and lets TnGerente run them. Kinds
// outside 0 to 4 leave a warning and touch no data.
void TnContabilizacaoDovra::gerarTipo(int tipo)
{
    if (tipo >= 6 && tipo <= 8) {
        // Sales, developments and incoming invoices are modules this product
        // does not have.
        static const char* const nomes[] = {"Vendas", "Empreendimento", "Nota Entrada"};
        m_mensagens.append({ntMsgAviso,
                            QStringLiteral("%1: módulo não disponível neste produto, nada foi gerado.")
                                .arg(QString::fromUtf8(nomes[tipo - 6])),
                            false});
        return;
    }
    if (tipo < 0 || tipo > 4) {
        m_mensagens.append({ntMsgAviso, QStringLiteral("Geração contábil do tipo %1 não disponível neste módulo.").arg(tipo), false});
        return;
    }
    TOrigemTransacoes origem;
    origem.Tipo = tipo;
    origem.Escrit = m_escrit;
    origem.Inicio = m_inicio;
    origem.Fim = m_fim;
    origem.Destino = m_destino;
    origem.SomenteAcerto = SomenteAcerto;
    // The origin writes straight into the run's list, so its messages come before the
    // destination's, which are copied from the tree at the end.
    origem.Mensagens = &m_mensagens;
    origem.GerarInscricaoFederal = GerarInscricaoFederal;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from ESCRITORIO where CODIGOESCRIT = ?"),
                                        {m_escrit});
    // If the office is not found, company and establishment keep the origin's initial values.
    if (q.next()) {
        origem.CodigoEmpresa = q.value(0).toInt();
        origem.CodigoEstab = q.value(1).toInt();
    }
    // Releases the result before the generation issues its own statements on the connection.
    q.finish();
    TnpqPowerParam parametros;
    parametros.AddParam(QStringLiteral("pDataInicial"), TnTipoParam::Date, QStringLiteral("Data Inicial"))
        .SetAsDate(m_inicio);
    parametros.AddParam(QStringLiteral("pCaminhoArquivo"), TnTipoParam::String, QStringLiteral("Arquivo")).SetValue(m_arquivo);
    TnMsgTree arvore;
    std::unique_ptr<TnDestinoContab> destino;
    // Values other than 1 and 2 fall to the preview, but the lock in Gerar and the test for stored
    // postings look for exactly 3, so callers wanting a preview should pass 3.
    if (m_destino == 1) destino = std::make_unique<TnDestinoContabImport>(&arvore);
    else if (m_destino == 2) destino = std::make_unique<TDestinoIntegraDovra>(&arvore, m_escrit, tipo, m_inicio, m_fim);
    else destino = std::make_unique<TnDestinoContabPrevia>(&arvore);
    // Receives plain pointers to objects of this method, which must all outlive the call to Gerar.
    TnGerente gerente;
    gerente.Origem = &origem;
    gerente.Destino = destino.get();
    gerente.Parametros = &parametros;
    gerente.Gerar();
    copiarMensagens(arvore);
}

// The caller owns the result and still has to call Gerar. The last argument is accepted but has no
// effect.
std::unique_ptr<TnContabilizacaoDovra> TnFactoryContabilizacaoDovra::NovaContabilizacao(const QDate& inicio, const QDate& fim,
                                                                                         int escrit, int destino,
                                                                                         const QList<int>& tipos,
                                                                                         const QString& arquivo, int)
{
    return std::make_unique<TnContabilizacaoDovra>(inicio, fim, escrit, destino, tipos, arquivo);
}
