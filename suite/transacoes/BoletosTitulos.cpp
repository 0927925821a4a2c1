// Boletos of the receivable instalments carried by the title list: the
// boleto rows (BOLETO), their our-numbers taken from the configuration
// (EMPRESACFGBOLETO) under lock, and the barcode of the configuration's
// bank account (CAIXACONTA).
#include "ListaTitulos.h"
#include "FuncoesTransacao.h"
#include "boleto/nBoleto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "campos/BOLETO.h"
#include "campos/EMPRESACFGBOLETO.h"
#include <QSqlQuery>

namespace {

// Optional codes are stored as null rather than 0.
QVariant nuloSeZero(int v) { return v == 0 ? QVariant() : QVariant(v); }

// The bank data of a configuration's cash account, ready for the bank rules.
struct TnContaBoleto {
    int CodigoCaixaConta = 0;
    // Holds what all boletos of the account share; montarBoleto adds the number, dates, due-date
    // factor and value of each one.
    TnEntradaBoleto Base;
};

// Reads the configuration with its account and agency. Because of the left joins, a configuration
// without a valid account still returns a row, with empty bank fields that the second check
// refuses; only a missing configuration fails the first.
TnContaBoleto contaDaConfiguracao(int escrit, int cfg)
{
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select e.CODIGOCAIXACONTA, e.CARTEIRA, c.CODIGOBANCO, c.NUMEROAGENCIA, a.DIGITOAGENCIA, "
                       "c.NUMEROCONTA, c.DIGITOCONTA, c.NUMEROCONVENIO, c.CODIGOCEDENTE, c.POSTOBENEFICIARIO "
                       "from EMPRESACFGBOLETO e left join CAIXACONTA c on c.CODIGOCAIXACONTA = e.CODIGOCAIXACONTA "
                       "left join AGENCIA a on a.CODIGOBANCO = c.CODIGOBANCO and a.NUMEROAGENCIA = c.NUMEROAGENCIA "
                       "where e.CODIGOESCRIT = ? and e.CODIGOEMPRESACFGBOLETO = ?"),
        {escrit, cfg});
    if (!q.next()) throw EnException(TnListaTitulos::MsgCfgBoletoInexistente().arg(cfg));
    TnContaBoleto r;
    r.CodigoCaixaConta = q.value(0).toInt();
    auto t = [&](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed(); };
    const QString banco = t(2), agencia = t(3), conta = t(5), digito = t(6), cedente = t(8);
    // The agency digit is not demanded here, so an account whose agency has no AGENCIA row still
    // passes, with that digit empty. An account number of a single "0" counts as not filled in.
    if (banco.isEmpty() || agencia.isEmpty() || conta.isEmpty() || conta == QStringLiteral("0") || digito.isEmpty() ||
        cedente.isEmpty())
        throw EnException(TnListaTitulos::MsgDadosContaBoleto().arg(r.CodigoCaixaConta));
    TnEntradaBoleto& e = r.Base;
    // Padded to three digits before the comparison with "104" below, which a shorter code could
    // not match.
    e.B = PreencherEsquerda(banco, 3, u'0');
    e.AgenciaBruta = agencia;
    e.A = PreencherEsquerda(agencia, 4, u'0');
    e.C = conta;
    e.D = digito;
    e.G = t(4);
    e.P = e.G;
    // Only bank 104 has its cedente code completed first; the others use it as registered.
    e.K = e.B == QStringLiteral("104") ? CompletarCodigoCedenteCEF(cedente) : cedente;
    e.Q = t(7);
    e.Carteira = q.value(1).toInt();
    e.Hoje = Date();
    return r;
}

// Barcode, digitable line and printed our-number of one boleto.
TnBoletoMontado montarBoleto(const TnContaBoleto& conta, qint64 nosso, const QDate& emissao, const QDate& vencimento,
                             const Decimal& valor)
{
    // Works on a copy, so the same account data serves every boleto of a run.
    TnEntradaBoleto e = conta.Base;
    e.N = nosso;
    e.E = emissao;
    e.R = vencimento;
    e.F = CalcularFatorVencimento(e.B, vencimento);
    // A value that does not fit the barcode stops the whole operation, since the exception leaves
    // the callers before their Commit.
    if (!ValorCodigoBarra(valor, e.V))
        throw EnException(QStringLiteral("O valor %1 não cabe no código de barras do boleto.").arg(valor.toStringBR(2)));
    TnRegrasBoleto regras;
    return regras.Montar(e);
}

// The number is saved even when the bank rules built nothing: number 123 is then stored with the
// text "123", and the barcode and digitable line stay null.
void gravarMontagem(int escrit, int codigo, qint64 nosso, const TnBoletoMontado& m)
{
    nDMConexao().Executar(QStringLiteral("update BOLETO set NOSSONUMERO = ?, NOSSONUMEROTXT = ?, CODIGOBARRA = ?, LINHADIGITAVEL = ? "
                                         "where CODIGOESCRIT = ? and CODIGOBOLETO = ?"),
                          {nosso, m.Construido ? m.NossoNumero : QString::number(nosso),
                           m.Construido ? QVariant(m.CodigoBarra) : QVariant(),
                           m.Construido ? QVariant(m.LinhaDigitavel) : QVariant(), escrit, codigo});
}

} // namespace

// Inserts the boleto row without an our-number and queues its code in m_boletosRun; the number and
// barcode come later, from AtualizarNossoNumero. Returns 0, touching nothing, when the list has no
// boleto configuration.
int TnListaTitulos::GerarBoletos(TnTitulosFinanceiro& titulo)
{
    // The title's own office, person, heading and issue date win; the list's values fill in those
    // the title lacks.
    const int escrit = titulo.CodigoEscrit > 0 ? titulo.CodigoEscrit : CodigoEscrit;
    if (CodigoEmpresaCfgBoleto <= 0) return 0;
    TnTransacaoScope transacao;
    if (!PegarTemRegistro(QStringLiteral("EMPRESACFGBOLETO"),
                          TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOEMPRESACFGBOLETO = ?"), {escrit, CodigoEmpresaCfgBoleto})))
        throw EnException(MsgCfgBoletoInexistente().arg(CodigoEmpresaCfgBoleto));
    // Boleto codes are counted per office, so a code identifies a row only together with
    // CODIGOESCRIT.
    const int codigo = int(nDMSQLDataSet()
                               .PegarProximoCodigo(QStringLiteral("BOLETO"), QStringLiteral("CODIGOBOLETO"),
                                                   TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}))
                               .toLongLong());
    const QString cab = titulo.CodigoCabecalho.isEmpty() ? QString::number(CodigoCabecalho) : titulo.CodigoCabecalho;
    nDMConexao().Executar(
        QStringLiteral("insert into BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, CODIGORECEBERCAB, "
                       "CODIGORECEBER, PARCELA, DOCUMENTO, HISTORICO, DATAEMISSAO, DATAVENCIMENTO, VALORBOLETO) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {escrit, codigo, CodigoEmpresaCfgBoleto, titulo.CodigoPessoaFin > 0 ? titulo.CodigoPessoaFin : CodigoPessoaFin,
         nuloSeZero(cab.toInt()), nuloSeZero(titulo.CodigoTitulo.toInt()), titulo.Parcela, titulo.Documento.left(20),
         titulo.Historico.left(300), titulo.Lancamento.isValid() ? titulo.Lancamento : DataEmissao, titulo.Vencimento,
         QVariant::fromValue(RoundValor(titulo.Valor))});
    transacao.Commit();
    // The title and the queue change only after the insert went through, so a failure above leaves
    // no code waiting for a number.
    titulo.CodigoBoleto = codigo;
    m_boletosRun << codigo;
    return codigo;
}

// Gives consecutive our-numbers to the queued boletos, in the order they were queued, and stores
// the next free one in the configuration. Does nothing when the queue is empty.
void TnListaTitulos::AtualizarNossoNumero()
{
    if (m_boletosRun.isEmpty() || CodigoEmpresaCfgBoleto <= 0) return;
    TnTransacaoScope transacao;
    const TnCondicao daCfg(QStringLiteral("CODIGOESCRIT = ? and CODIGOEMPRESACFGBOLETO = ?"), {CodigoEscrit, CodigoEmpresaCfgBoleto});
    // One taker at a time of the configuration's numbers.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("EMPRESACFGBOLETO"), QStringLiteral("NOSSONUMEROATUAL"), CodigoEscrit);
    // Both locks come before the counter is read; otherwise two runs could read the same value and
    // print the same number twice.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("EMPRESACFGBOLETO"), daCfg);
    const TnContaBoleto conta = contaDaConfiguracao(CodigoEscrit, CodigoEmpresaCfgBoleto);
    qint64 proximo = PegarValorCampo(campos::EMPRESACFGBOLETO::Tabela, campos::EMPRESACFGBOLETO::NOSSONUMEROATUAL, daCfg).toLongLong();
    // A number already printed on a boleto of the same bank account is never given again.
    const QVariant maior = PegarValorCampo(
        QStringLiteral("BOLETO B join EMPRESACFGBOLETO E on E.CODIGOESCRIT = B.CODIGOESCRIT and "
                       "E.CODIGOEMPRESACFGBOLETO = B.CODIGOEMPRESACFGBOLETO"),
        QStringLiteral("max(B.NOSSONUMERO)"), TnCondicao(QStringLiteral("B.CODIGOESCRIT = ? and E.CODIGOCAIXACONTA = ?"),
                                                         {CodigoEscrit, conta.CodigoCaixaConta}));
    // With the counter at 50 and 80 as the highest number used, the run starts at 81; with the
    // counter at 100 it stays at 100.
    if (!maior.isNull() && maior.toLongLong() >= proximo) proximo = maior.toLongLong() + 1;
    // A counter that is null, zero or negative, with no boleto numbered yet, starts at 1.
    if (proximo < 1) proximo = 1;
    for (const int codigo : std::as_const(m_boletosRun)) {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select DATAEMISSAO, DATAVENCIMENTO, VALORBOLETO from BOLETO where CODIGOESCRIT = ? and CODIGOBOLETO = ?"),
            {CodigoEscrit, codigo});
        // A queued boleto whose row no longer exists is passed over without using up a number.
        if (!q.next()) continue;
        // Starting at 81, three boletos take 81, 82 and 83, and 84 is what the configuration
        // receives after the loop.
        const qint64 nosso = proximo++;
        const TnBoletoMontado m = montarBoleto(conta, nosso, q.value(0).toDate(), q.value(1).toDate(),
                                               Decimal::fromVariant(q.value(2), 2, QStringLiteral("VALORBOLETO")));
        // Closes the read before the same row is updated.
        q.finish();
        gravarMontagem(CodigoEscrit, codigo, nosso, m);
    }
    nDMConexao().Executar(QStringLiteral("update EMPRESACFGBOLETO set NOSSONUMEROATUAL = ? where ") + daCfg.Sql,
                          QVariantList{proximo} + daCfg.Valores);
    transacao.Commit();
    // Emptied after the commit, so a second call finds nothing to do and does not renumber the
    // same boletos.
    m_boletosRun.clear();
}

// Discards the queue without numbering it.
void TnListaTitulos::FinalizarConfiguracoesBoleto() { m_boletosRun.clear(); }

void TnListaTitulos::EmitirBoletos() { emitirBoletos(Titulos); }

// Creates a boleto for each title, links the receivable row to it, then numbers them all, inside
// one outer transaction. Without a configuration it returns before touching the links.
void TnListaTitulos::emitirBoletos(QList<TnTitulosFinanceiro>& titulos)
{
    if (CodigoEmpresaCfgBoleto <= 0) return;
    try {
        TnTransacaoScope transacao;
        for (TnTitulosFinanceiro& t : titulos) {
            const int codigo = GerarBoletos(t);
            // The office and heading fall back just as in GerarBoletos, so the link goes to the
            // instalment the boleto was made for.
            nDMConexao().Executar(QStringLiteral("update DOVRACONTARECEBER set CODIGOBOLETO = ? "
                                                 "where CODIGOESCRIT = ? and CODIGORECEBERCAB = ? and CODIGORECEBER = ?"),
                                  {codigo, t.CodigoEscrit > 0 ? t.CodigoEscrit : CodigoEscrit,
                                   t.CodigoCabecalho.isEmpty() ? CodigoCabecalho : t.CodigoCabecalho.toInt(), t.CodigoTitulo.toInt()});
        }
        // Runs after the loop, so the configuration is locked once and the numbers follow the
        // order of the titles.
        AtualizarNossoNumero();
        transacao.Commit();
    } catch (...) {
        // Codes left in the queue by a failed run would otherwise be picked up by the next call
        // that assigns numbers.
        FinalizarConfiguracoesBoleto();
        throw;
    }
    FinalizarConfiguracoesBoleto();
}

// Brings the boletos in line with edited titles. A boleto of the list's current configuration is
// updated in place; one of another configuration is deleted and replaced, or only removed when the
// list has no configuration. The instalment's link is rewritten in the second case alone, as the
// first keeps the boleto code.
void TnListaTitulos::RecriarBoleto()
{
    TnTransacaoScope transacao;
    try {
        for (TnTitulosFinanceiro& t : Titulos) {
            const int escrit = t.CodigoEscrit > 0 ? t.CodigoEscrit : CodigoEscrit;
            int cfgAtual = 0;
            if (t.CodigoBoleto > 0) {
                const QVariant v = PegarValorCampo(campos::BOLETO::Tabela, campos::BOLETO::CODIGOEMPRESACFGBOLETO,
                                                   TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOBOLETO = ?"),
                                                              {escrit, t.CodigoBoleto}));
                // Stays 0 when the title has no boleto or its row is gone, which sends the title
                // down the replacement path.
                cfgAtual = v.isNull() ? 0 : v.toInt();
            }
            if (cfgAtual > 0 && cfgAtual == CodigoEmpresaCfgBoleto) {
                // Same bank account: the boleto keeps its our-number.
                nDMConexao().Executar(
                    QStringLiteral("update BOLETO set DATAVENCIMENTO = ?, VALORBOLETO = ?, DOCUMENTO = ?, HISTORICO = ?, "
                                   "PARCELA = ? where CODIGOESCRIT = ? and CODIGOBOLETO = ?"),
                    {t.Vencimento, QVariant::fromValue(RoundValor(t.Valor)), t.Documento.left(20), t.Historico.left(300),
                     t.Parcela, escrit, t.CodigoBoleto});
                const QVariant nosso = PegarValorCampo(campos::BOLETO::Tabela, campos::BOLETO::NOSSONUMERO,
                                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOBOLETO = ?"),
                                                                  {escrit, t.CodigoBoleto}));
                // A boleto that never received a number joins the queue and gets one after the
                // loop.
                if (nosso.isNull()) {
                    m_boletosRun << t.CodigoBoleto;
                } else {
                    // The barcode carries the due date and the value, so it is built again from
                    // the title's new data under the old number.
                    const TnContaBoleto conta = contaDaConfiguracao(escrit, CodigoEmpresaCfgBoleto);
                    const QDate emissao = t.Lancamento.isValid() ? t.Lancamento : DataEmissao;
                    gravarMontagem(escrit, t.CodigoBoleto, nosso.toLongLong(),
                                   montarBoleto(conta, nosso.toLongLong(), emissao, t.Vencimento, t.Valor));
                }
                continue;
            }
            if (t.CodigoBoleto > 0)
                nDMConexao().Executar(QStringLiteral("delete from BOLETO where CODIGOESCRIT = ? and CODIGOBOLETO = ?"),
                                      {escrit, t.CodigoBoleto});
            // Cleared before GerarBoletos, which sets it only when there is a configuration;
            // otherwise the 0 left here becomes a null link below.
            t.CodigoBoleto = 0;
            if (CodigoEmpresaCfgBoleto > 0) GerarBoletos(t);
            nDMConexao().Executar(QStringLiteral("update DOVRACONTARECEBER set CODIGOBOLETO = ? "
                                                 "where CODIGOESCRIT = ? and CODIGORECEBERCAB = ? and CODIGORECEBER = ?"),
                                  {nuloSeZero(t.CodigoBoleto), escrit,
                                   t.CodigoCabecalho.isEmpty() ? CodigoCabecalho : t.CodigoCabecalho.toInt(), t.CodigoTitulo.toInt()});
        }
        // Covers the new boletos and the ones found without a number; when each boleto kept its
        // number the queue is empty and the counter is not touched.
        AtualizarNossoNumero();
        transacao.Commit();
    } catch (...) {
        FinalizarConfiguracoesBoleto();
        throw;
    }
    FinalizarConfiguracoesBoleto();
}

// Rebuilds the title list from the heading in CodigoCabecalho and its instalments, leaving it
// ready for EmitirBoletos or RecriarBoleto. When the heading is not found the list ends up empty
// and the other header fields keep their previous values.
void TnListaTitulos::CarregarParcelas()
{
    Titulos.clear();
    Erro.clear();
    QSqlQuery c = nDMConexao().Executar(
        QStringLiteral("select CODIGOPESSOAFIN, DATALANCAMENTORECCAB, CODIGOEMPRESACFGBOLETO, HISTORICOCAIXACAB, ESPECIENF, "
                       "SERIENF, NUMERONF, TIPODOCCAB from DOVRACONTARECEBERCAB where CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"),
        {CodigoEscrit, CodigoCabecalho});
    if (!c.next()) return;
    TipoTitulo = 1;
    CodigoPessoaFin = c.value(0).toInt();
    DataEmissao = c.value(1).toDate();
    CodigoEmpresaCfgBoleto = c.value(2).toInt();
    Observacao = c.value(3).toString();
    EspecieNF = c.value(4).toString().trimmed();
    SerieNF = c.value(5).toString().trimmed();
    NumeroNF = c.value(6).toInt();
    // Document type 3 is the only one that marks the heading as promissory.
    Promissoria = c.value(7).toInt() == 3;
    c.finish();
    // The slash belongs to the part before it: species NF, series 1 and number 25 give "NF/1/25",
    // and without a series "NF/25".
    QStringList partes;
    if (!EspecieNF.isEmpty()) partes << EspecieNF + u'/';
    if (!SerieNF.isEmpty()) partes << SerieNF + u'/';
    if (NumeroNF != 0) partes << QString::number(NumeroNF);
    const QString documento = partes.join(QString());
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGORECEBER, DATAVENCIMENTOREC, VALORREC, CODIGOBOLETO, PARCELAREC from DOVRACONTARECEBER "
                       "where CODIGOESCRIT = ? and CODIGORECEBERCAB = ? order by CODIGORECEBER"),
        {CodigoEscrit, CodigoCabecalho});
    while (q.next()) {
        TnTitulosFinanceiro t;
        t.CodigoEscrit = CodigoEscrit;
        t.CodigoTitulo = QString::number(q.value(0).toInt());
        t.CodigoPessoaFin = CodigoPessoaFin;
        t.CodigoCabecalho = QString::number(CodigoCabecalho);
        t.Documento = documento;
        t.Historico = MontarHistoricoCaixa(QString(), Observacao);
        t.Lancamento = DataEmissao;
        t.Vencimento = q.value(1).toDate();
        t.Valor = Decimal::fromVariant(q.value(2), 2, QStringLiteral("VALORREC"));
        // The query reads no payments, so balance and nominal value both start at the full value
        // of the instalment.
        t.Saldo = t.Valor;
        t.Nominal = t.Valor;
        // A null link reads as 0, which RecriarBoleto takes as having no boleto.
        t.CodigoBoleto = q.value(3).toInt();
        t.Parcela = q.value(4).toInt();
        Titulos << t;
    }
}

// Removes all boletos of a heading in three steps whose order matters: read the codes, clear the
// links, delete the rows. Once the links are null the codes can no longer be found from the
// instalments.
void TnListaTitulos::ExcluirBoletos(int codigoEscrit, int codigoCabecalho)
{
    TnTransacaoScope transacao;
    const TnCondicao doCab(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"), {codigoEscrit, codigoCabecalho});
    QStringList codigos;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOBOLETO from DOVRACONTARECEBER where CODIGOBOLETO is not null and ") + doCab.Sql, doCab.Valores);
    while (q.next())
        if (q.value(0).toInt() != 0) codigos << QString::number(q.value(0).toInt());
    q.finish();
    // Done before the delete, so no instalment points at a boleto that is gone.
    nDMConexao().Executar(QStringLiteral("update DOVRACONTARECEBER set CODIGOBOLETO = null where ") + doCab.Sql, doCab.Valores);
    if (!codigos.isEmpty()) {
        // The codes go to the filter as one text, such as "12;15;18". The office value comes first
        // in the list because its question mark precedes those of the filter.
        const TnCondicao faixa = FilterInterval(QStringLiteral("CODIGOBOLETO"), codigos.join(u';'));
        nDMConexao().Executar(QStringLiteral("delete from BOLETO where CODIGOESCRIT = ? and ") + faixa.Sql,
                              QVariantList{codigoEscrit} + faixa.Valores);
    }
    transacao.Commit();
}

// Creates one promissory note per instalment of the heading, numbered with the instalment's own
// number, and links the instalment to it. Returns how many were made, 0 for a heading without
// instalments.
int TnListaTitulos::CriarNotasPromissorias(int codigoEscrit, int codigoCabecalho)
{
    TnTransacaoScope transacao;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select VALORREC, DATALANCAMENTOREC, DATAVENCIMENTOREC, PARCELAREC, CODIGOPESSOAFIN from DOVRACONTARECEBER "
                       "where CODIGOESCRIT = ? and CODIGORECEBERCAB = ? order by PARCELAREC, CODIGORECEBER"),
        {codigoEscrit, codigoCabecalho});
    struct TParcela {
        QVariant Valor, Emissao, Vencimento;
        int Parcela = 0;
        QVariant Pessoa;
    };
    // The instalments are copied out first, so the query is closed before the loop updates the
    // table it was reading.
    QList<TParcela> parcelas;
    while (q.next()) parcelas << TParcela{q.value(0), q.value(1), q.value(2), q.value(3).toInt(), q.value(4)};
    q.finish();
    const TnCondicao doEscrit(QStringLiteral("CODIGOESCRIT = ?"), {codigoEscrit});
    int feitas = 0;
    for (const TParcela& p : std::as_const(parcelas)) {
        // Taken inside the loop, after the previous note was inserted, so that each note gets the
        // code following it.
        const int codigo = int(nDMSQLDataSet()
                                   .PegarProximoCodigo(QStringLiteral("NOTAPROMISSORIA"), QStringLiteral("CODIGONOTAPROMISSORIA"), doEscrit)
                                   .toLongLong());
        nDMConexao().Executar(QStringLiteral("insert into NOTAPROMISSORIA (CODIGOESCRIT, CODIGONOTAPROMISSORIA, VALORPROMISSORIA, "
                                             "DATAEMISSAO, DATAVENCIMENTO, NUMERONOTAPROMISSORIA, CODIGOPESSOAFIN) "
                                             "values (?, ?, ?, ?, ?, ?, ?)"),
                              {codigoEscrit, codigo, p.Valor, p.Emissao, p.Vencimento, QString::number(p.Parcela), p.Pessoa});
        nDMConexao().Executar(QStringLiteral("update DOVRACONTARECEBER set CODIGONOTAPROMISSORIA = ? "
                                             "where CODIGOESCRIT = ? and CODIGORECEBERCAB = ? and PARCELAREC = ?"),
                              {codigo, codigoEscrit, codigoCabecalho, p.Parcela});
        ++feitas;
    }
    transacao.Commit();
    return feitas;
}

// Works like ExcluirBoletos, on the note links: the codes are collected before the links are
// cleared, and the notes are deleted last.
void TnListaTitulos::ExcluirNotasPromissorias(int codigoEscrit, int codigoCabecalho)
{
    TnTransacaoScope transacao;
    const TnCondicao doCab(QStringLiteral("CODIGOESCRIT = ? and CODIGORECEBERCAB = ?"), {codigoEscrit, codigoCabecalho});
    QStringList codigos;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGONOTAPROMISSORIA from DOVRACONTARECEBER where CODIGONOTAPROMISSORIA is not null and ") + doCab.Sql,
        doCab.Valores);
    while (q.next())
        if (q.value(0).toInt() != 0) codigos << QString::number(q.value(0).toInt());
    q.finish();
    nDMConexao().Executar(QStringLiteral("update DOVRACONTARECEBER set CODIGONOTAPROMISSORIA = null where ") + doCab.Sql,
                          doCab.Valores);
    // With no linked notes there is nothing to filter by, so the delete is skipped.
    if (!codigos.isEmpty()) {
        const TnCondicao faixa = FilterInterval(QStringLiteral("CODIGONOTAPROMISSORIA"), codigos.join(u';'));
        nDMConexao().Executar(QStringLiteral("delete from NOTAPROMISSORIA where CODIGOESCRIT = ? and ") + faixa.Sql,
                              QVariantList{codigoEscrit} + faixa.Valores);
    }
    transacao.Commit();
}
