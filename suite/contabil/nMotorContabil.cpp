/*
 * Turns the single-sided entries of a run into postings and writes them to a text file, to the
 * accounting module's table or to the module's own preview tables. TnGerente::Gerar drives it: the
 * origin fills its TGrupoLancamento, then the destination reads it. The destinations take
 * Partidas() as they find it and pair nothing themselves, so pairing must be finished when the
 * origin's run returns. Postings refer to entries by index into the group's list, so that list
 * must not be reordered or shortened between pairing and writing. Both database destinations write
 * their whole run inside one transaction.
 */
#include "nMotorContabil.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "campos/CFGPLANOESPEC.h"
#include "campos/PESSOA.h"
#include "campos/PLANOESPEC.h"
#include <QHash>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// %1 receives the number of marks in the statement, not the number of values given.
const QString kValoresDoComando = QStringLiteral("O comando espera %1 valores.");

// A statement prepared once and run many times with values given in the
// order of its marks (bound by the names MarcasNomeadas gives them); the
// table it writes is recorded with the connection once.
class TComandoPreparado {
public:
    // Prepares in the body, once the members exist, because MarcasNomeadas fills m_nomes with the
    // names that Executar later binds by position.
    explicit TComandoPreparado(const QString& sql) : m_sql(sql), m_q(nDMConexao().Database())
    {
        m_q.setForwardOnly(true);
        if (!m_q.prepare(TnDMConexao::MarcasNomeadas(sql, m_nomes))) falha();
    }
    void Executar(std::initializer_list<QVariant> valores)
    {
        // The count is checked before anything is bound, so a list that is too short or too long
        // raises instead of running with values left from the previous call.
        if (qsizetype(valores.size()) != m_nomes.size()) throw EnDatabaseError(kValoresDoComando.arg(m_nomes.size()), m_sql);
        int i = 0;
        for (const QVariant& v : valores) m_q.bindValue(m_nomes[i++], TnDMConexao::ParaBind(v));
        if (!m_q.exec()) falha();
        // Reached only after a successful execution: a statement that fails throws first and
        // leaves its table unrecorded.
        if (!m_escreveu) {
            m_escreveu = true;
            nDMConexao().RegistrarTabelaAlterada(TnDMConexao::TabelaEscrita(m_sql));
        }
    }

private:
    // The message joins the driver's error text and the SQL. It serves both the failed prepare and
    // the failed execution, and control does not return to either.
    [[noreturn]] void falha() { throw EnDatabaseError(m_q.lastError().text() + QStringLiteral("\n") + m_sql); }
    QString m_sql;
    QSqlQuery m_q;
    QStringList m_nomes;
    bool m_escreveu = false;
};

// An entry holds 0 for the side it lacks. This turns that 0 into a typed null, so the account
// column receives NULL and not an account numbered 0.
QVariant contaOuNulo(qint64 conta) { return conta != 0 ? QVariant(conta) : QVariant(QMetaType(QMetaType::LongLong)); }

// Trimming serves only the test: a text of blanks becomes null, while any other text is written
// with its outer blanks kept.
QVariant textoOuNulo(const QString& t)
{
    return t.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

// The entry whose federal registration a posting carries: the person's
// entry among its two, else the one whose amount it carries.
const TnLancamentoContab& entradaPessoa(const QList<TnLancamentoContab>& itens, const TnPartidaDobrada& p)
{
    // The debit side is looked at first, so it wins if both entries are marked as a person's. A
    // side with index -1 is skipped.
    for (int ix : {p.IxDebito, p.IxCredito})
        if (ix >= 0 && itens[ix].TipoLancamento != 0) return itens[ix];
    // Needs a valid IxPrincipal, which AdicionarPartida and both pairing helpers set on every
    // posting they make.
    return itens[p.IxPrincipal];
}

// Windows-1252 bytes of a text; characters outside it become '?'.
QByteArray ParaWindows1252(const QString& texto)
{
    // Holds just the characters whose Windows-1252 byte differs from their Unicode value; the euro
    // sign, 0x20AC, becomes byte 0x80. The table is built once, on the first call.
    static const QHash<char16_t, char> especiais{
        {0x20AC, char(0x80)}, {0x201A, char(0x82)}, {0x0192, char(0x83)}, {0x201E, char(0x84)}, {0x2026, char(0x85)},
        {0x2020, char(0x86)}, {0x2021, char(0x87)}, {0x02C6, char(0x88)}, {0x2030, char(0x89)}, {0x0160, char(0x8A)},
        {0x2039, char(0x8B)}, {0x0152, char(0x8C)}, {0x017D, char(0x8E)}, {0x2018, char(0x91)}, {0x2019, char(0x92)},
        {0x201C, char(0x93)}, {0x201D, char(0x94)}, {0x2022, char(0x95)}, {0x2013, char(0x96)}, {0x2014, char(0x97)},
        {0x02DC, char(0x98)}, {0x2122, char(0x99)}, {0x0161, char(0x9A)}, {0x203A, char(0x9B)}, {0x0153, char(0x9C)},
        {0x017E, char(0x9E)}, {0x0178, char(0x9F)}};
    QByteArray r;
    // Each UTF-16 unit gives exactly one byte, so this reservation is the final size. A character
    // outside the basic plane takes two units and therefore comes out as two '?'.
    r.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // In these two ranges the byte equals the code. The control codes 0x80 to 0x9F between
        // them are left out on purpose of the test: they go to the table, are not found and become
        // '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) r.append(char(u));
        else r.append(especiais.value(u, '?'));
    }
    return r;
}

// A null parameter set and a missing parameter both give an empty text, so the caller has one case
// to test.
QString textoParametro(TnpqPowerParam* p, const QString& nome)
{
    if (!p) return QString();
    TnParamItem* i = p->FindParam(nome);
    return i ? i->GetAsString() : QString();
}

} // namespace

QString MsgErroRateio(int codigo)
{
    switch (codigo) {
    case erRateioInexistente:
        return QStringLiteral("Não existe rateio de centro de custo cadastrado para o serviço no contrato do cliente.");
    case erRateioPercentual:
        return QStringLiteral("A soma dos percentuais do rateio de centro de custo do serviço no contrato do cliente "
                              "não é 100%.");
    // A code without its own text still yields a message, with the number in it.
    default:
        return QStringLiteral("Erro de rateio de centro de custo %1.").arg(codigo);
    }
}

// ---- entries and their pairing

void TGrupoLancamento::Limpar()
{
    // The three lists are emptied together because the postings hold indexes into the entries and
    // would point at nothing without them.
    m_itens.clear();
    m_partidas.clear();
    m_divergencias.clear();
}

QString TGrupoLancamento::ChaveDocumento(const TnLancamentoContab& l)
{
    // The '|' keeps series and number apart: series "A1" with number 5 gives "A1|5" and series "A"
    // with number 15 gives "A|15", which would both be "A15" without it.
    switch (l.TipoGeracao) {
    case gcFaturamento: return l.SerieNS + QLatin1Char('|') + QString::number(l.NumeroNS);
    case gcContaReceber:
        // The '#' separates the two ways of naming a receivable: header code 77 gives "#77", while
        // document number 77 gives "77".
        return l.NumeroDcto.isEmpty() && l.CodigoCabecalho > 0 ? QStringLiteral("#%1").arg(l.CodigoCabecalho) : l.NumeroDcto;
    case gcContaPagar:
    case gcRecebimento:
    case gcPagamento:
    case gcMovimentacao: return QString::number(l.CodigoCabecalho);
    // An empty key leaves such entries grouped by their kind and Chave alone.
    default: return QString();
    }
}

QString TGrupoLancamento::NomeDocumento(const TnLancamentoContab& l)
{
    switch (l.TipoGeracao) {
    case gcFaturamento: return QStringLiteral("nota fiscal ") + l.SerieNS + QString::number(l.NumeroNS);
    case gcContaReceber:
        if (l.NumeroDcto.isEmpty() && l.CodigoCabecalho > 0)
            return QStringLiteral("conta a receber código ") + QString::number(l.CodigoCabecalho);
        return QStringLiteral("conta a receber documento ") + l.NumeroDcto;
    case gcRecebimento: return QStringLiteral("recebimento código ") + QString::number(l.CodigoCabecalho);
    // Kinds without a case above, such as payments and movements, are named by Chave, the entry's
    // date and kind code.
    default: return QStringLiteral("documento ") + l.Chave;
    }
}

void TGrupoLancamento::AdicionarPartida(const TnLancamentoContab& l)
{
    // The index is taken before the append, so it is the position the new entry will occupy.
    const int ix = int(m_itens.size());
    m_itens.append(l);
    TnPartidaDobrada p;
    p.IxPrincipal = ix;
    // Unlike the entries that get paired, this one may carry both accounts; both indexes then
    // point to the same entry.
    if (l.ContaDebito != 0) p.IxDebito = ix;
    if (l.ContaCredito != 0) p.IxCredito = ix;
    // An entry with no account at all counts as a debit, so a posting always has at least one side
    // that leads to an entry.
    if (p.IxDebito < 0 && p.IxCredito < 0) p.IxDebito = ix;
    p.ContaDebito = l.ContaDebito;
    p.ContaCredito = l.ContaCredito;
    p.Valor = l.Valor;
    m_partidas.append(p);
}

void TGrupoLancamento::GerarPartidasDobradas()
{
    // Starting from empty lists lets the pairing run again without doubling postings or messages.
    m_partidas.clear();
    m_divergencias.clear();
    // The documents in the order of their first entry.
    QHash<QString, int> posicao;
    // The hash has no order of its own, so it only maps a key to a position in this list, which
    // keeps the documents in order of appearance.
    QList<QList<int>> documentos;
    for (int i = 0; i < m_itens.size(); ++i) {
        const TnLancamentoContab& l = m_itens[i];
        // The kind is part of the key because payables, receipts, payments and movements all use a
        // bare CodigoCabecalho: payable 9 and receipt 9 would otherwise fall into one document.
        const QString chave = QString::number(int(l.TipoGeracao)) + QLatin1Char('|') + l.Chave + QLatin1Char('|') +
                              ChaveDocumento(l);
        auto it = posicao.find(chave);
        if (it == posicao.end()) {
            it = posicao.insert(chave, int(documentos.size()));
            documentos.append(QList<int>());
        }
        documentos[*it].append(i);
    }

    // Makes a one-sided posting. It tests ContaCredito just as the totals below do, so an entry
    // lands on the side where it was summed.
    auto sozinha = [this](int ix) {
        const TnLancamentoContab& l = m_itens[ix];
        TnPartidaDobrada p;
        p.IxPrincipal = ix;
        if (l.ContaCredito != 0) {
            p.IxCredito = ix;
            p.ContaCredito = l.ContaCredito;
        } else {
            p.IxDebito = ix;
            p.ContaDebito = l.ContaDebito;
        }
        p.Valor = l.Valor;
        m_partidas.append(p);
    };
    // Joins two entries, taking one account from each. The caller passes as principal the entry
    // from the more numerous side, whose amount must not be counted twice.
    auto par = [this](int debito, int credito, int principal) {
        TnPartidaDobrada p;
        p.IxDebito = debito;
        p.IxCredito = credito;
        p.IxPrincipal = principal;
        p.ContaDebito = m_itens[debito].ContaDebito;
        p.ContaCredito = m_itens[credito].ContaCredito;
        p.Valor = m_itens[principal].Valor;
        m_partidas.append(p);
    };

    for (const QList<int>& doc : documentos) {
        QList<int> debitos, creditos;
        Decimal somaDebito, somaCredito;
        for (int ix : doc) {
            // Any entry without a credit account is summed as a debit, including one that has
            // neither account.
            if (m_itens[ix].ContaCredito != 0) {
                creditos.append(ix);
                somaCredito += m_itens[ix].Valor;
            } else {
                debitos.append(ix);
                somaDebito += m_itens[ix].Valor;
            }
        }
        // doc.first() always exists, since a document's list is created only to receive an index
        // at once. The difference is reported but does not stop the run.
        if (somaDebito != somaCredito) {
            m_divergencias.append(QStringLiteral("Lançamentos contábeis da %1 não conferem: débito %2, crédito %3.")
                                      .arg(NomeDocumento(m_itens[doc.first()]), somaDebito.toStringBR(2),
                                           somaCredito.toStringBR(2)));
            for (int ix : doc) sozinha(ix);
        } else if (creditos.size() == 1) {
            // Example: one credit of 1000.00 against debits of 900.00 and 100.00 gives two
            // postings of 900.00 and 100.00, both on the same credit account, which together make
            // up the 1000.00. A single debit with a single credit also comes here.
            for (int d : debitos) par(d, creditos.first(), d);
        } else if (debitos.size() == 1) {
            for (int c : creditos) par(debitos.first(), c, c);
        } else {
            // With several entries on both sides nothing tells which debit belongs to which
            // credit, so no pair is made up.
            for (int ix : doc) sozinha(ix);
        }
    }
}

// ---- origin

void TnOrigemContab::Gerar()
{
    Lancamentos.Limpar();
    // Resetting the mark matters when an origin is run again: a mark left from an earlier run
    // would make the manager skip the destination.
    Abortado = false;
}

// Looks for the account, takes the numbering lock, looks again and only then creates it. Both the
// account number and the classification are worked out under that lock.
qint64 GerarNovaContaCtbParaPessoa(int codigoEmpresa, int codigoPessoa, QChar tipo)
{
    auto& con = nDMConexao();
    const QString tipoPessoa(tipo);
    auto achar = [&]() -> qint64 {
        QSqlQuery q = con.Executar(QStringLiteral("select CONTACTB from PLANOESPEC where CODIGOEMPRESA = ? and "
                                                  "CODIGOPESSOA = ? and TIPOPESSOA = ?"),
                                   {codigoEmpresa, codigoPessoa, tipoPessoa});
        return q.next() ? q.value(0).toLongLong() : 0;
    };
    // The usual case ends here, without opening a transaction or taking the lock.
    if (const qint64 conta = achar()) return conta;

    TnTransacaoScope transacao;
    // Two desktops creating the account of one person meet here: the second
    // finds the first one's account.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("PLANOESPEC"), QStringLiteral("CONTACTB"), codigoEmpresa);
    if (const qint64 conta = achar()) {
        transacao.Commit();
        return conta;
    }
    // A missing configuration row and an empty group both convert to 0, so the one test below
    // covers them.
    const qint64 grupo = PegarValorCampo(campos::CFGPLANOESPEC::Tabela, campos::CFGPLANOESPEC::CODIGOGRUPESSOA,
                                         TnCondicao(QStringLiteral("CODIGOEMPRESA = ?"), {codigoEmpresa}))
                             .toLongLong();
    if (grupo == 0)
        throw EnException(QStringLiteral("O plano de contas da empresa %1 não tem grupo configurado para as contas "
                                         "de pessoas.").arg(codigoEmpresa));
    const QVariant classifGrupo =
        PegarValorCampo(campos::PLANOESPEC::Tabela, campos::PLANOESPEC::CLASSIFCONTA,
                        TnCondicao(QStringLiteral("CODIGOEMPRESA = ? and CONTACTB = ?"), {codigoEmpresa, grupo}));
    if (classifGrupo.isNull())
        throw EnException(QStringLiteral("A conta %1 do grupo de pessoas não existe no plano de contas da empresa %2.")
                              .arg(grupo).arg(codigoEmpresa));
    const qint64 conta = nDMSQLDataSet()
                             .PegarProximoCodigo(QStringLiteral("PLANOESPEC"), QStringLiteral("CONTACTB"),
                                                 TnCondicao(QStringLiteral("CODIGOEMPRESA = ?"), {codigoEmpresa}))
                             .toLongLong();
    // Counts the accounts already directly under the group; the new one takes the next position in
    // the classification.
    const int filhos = PegarQtdRegistro(QStringLiteral("PLANOESPEC"),
                                        TnCondicao(QStringLiteral("CODIGOEMPRESA = ? and CODIGOCONTAPAI = ?"),
                                                   {codigoEmpresa, grupo}));
    QString nome = PegarValorCampo(campos::PESSOA::Tabela, campos::PESSOA::NOMEPESSOA,
                                   TnCondicao(QStringLiteral("CODIGOPESSOA = ?"), {codigoPessoa}))
                       .toString()
                       .trimmed();
    // A person that is missing or has a blank name still gets an account, described for instance
    // as "Pessoa 12".
    if (nome.isEmpty()) nome = QStringLiteral("Pessoa %1").arg(codigoPessoa);
    QString classif = classifGrupo.toString().trimmed();
    classif = (classif.isEmpty() ? QString() : classif + QLatin1Char('.')) + QString::number(filhos + 1);
    // Writing the group into CODIGOCONTAPAI is what makes the next count include this account, so
    // the next person gets the following number.
    con.Executar(QStringLiteral("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                                "CODIGOCONTAPAI, CODIGOPESSOA, TIPOPESSOA) values (?, ?, 2, ?, ?, ?, ?, ?)"),
                 {codigoEmpresa, conta, classif.left(60), nome.left(100), grupo, codigoPessoa, tipoPessoa});
    transacao.Commit();
    return conta;
}

// ---- destinations

void TnDestinoContab::Msg(TnTipoMensagem tipo, const QString& texto)
{
    // Without a message tree the text is dropped and the run goes on.
    if (Mensagem) Mensagem->Add(tipo, texto);
}

void TnDestinoContab::ReportarDivergencias(const TnOrigemContab& origem)
{
    // Differences are warnings: the postings of those documents are still written by the
    // destination that calls this.
    for (const QString& d : origem.Lancamentos.Divergencias()) Msg(ntMsgAviso, d);
}

QString TnDestinoContabImport::Linha(const TnLancamentoContab& principal, const TnPartidaDobrada& p, bool inscricao)
{
    QString complemento = principal.Complemento;
    // One blank replaces each character, so a CRLF pair becomes two blanks. Left in place, these
    // characters would add fields or lines to the file.
    for (const QChar c : {QChar(u';'), QChar(u'\r'), QChar(u'\n')}) complemento.replace(c, QLatin1Char(' '));
    QStringList campos{principal.CodigoOrigem,
                       FormatarData(principal.Data),
                       p.ContaDebito != 0 ? QString::number(p.ContaDebito) : QString(),
                       p.ContaCredito != 0 ? QString::number(p.ContaCredito) : QString(),
                       p.Valor.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')),
                       QString::number(principal.Historico),
                       complemento.trimmed()};
    // The eighth field is added even when registrations are off, so every line has the same number
    // of separators.
    campos << (inscricao ? principal.InscrFederal.trimmed() : QString());
    return campos.join(QLatin1Char(';'));
}

void TnDestinoContabImport::Gerar(const TnOrigemContab& origem, TnpqPowerParam* parametros)
{
    ReportarDivergencias(origem);
    const QString caminho = textoParametro(parametros, QStringLiteral("pCaminhoArquivo")).trimmed();
    if (caminho.isEmpty()) {
        Msg(ntMsgErro, QStringLiteral("Informe o arquivo de destino da exportação."));
        return;
    }
    const auto& itens = origem.Lancamentos.Itens();
    QByteArray dados;
    for (const TnPartidaDobrada& p : origem.Lancamentos.Partidas()) {
        // Works on a copy because the registration may come from the other entry of the pair,
        // while the date, history and complement must stay those of the principal entry.
        TnLancamentoContab principal = itens[p.IxPrincipal];
        principal.InscrFederal = entradaPessoa(itens, p).InscrFederal;
        dados += ParaWindows1252(Linha(principal, p, origem.GerarInscricaoFederal));
        dados += "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the destination only at commit, so a
    // failure leaves an earlier file as it was. A run without postings still writes an empty file.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(dados) != dados.size() || !arquivo.commit()) {
        Msg(ntMsgErro, QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
        return;
    }
}

QString TnDestinoContabIntegra::ChaveOrigem(TnpqPowerParam* parametros)
{
    TnParamItem* p = parametros ? parametros->FindParam(QStringLiteral("pDataInicial")) : nullptr;
    if (!p) return QString();
    const QDate d = p->GetAsDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : p->GetAsString().trimmed();
}

void TnDestinoContabIntegra::Gerar(const TnOrigemContab& origem, TnpqPowerParam* parametros)
{
    ReportarDivergencias(origem);
    // Cleared before the early return, so a run without postings does not leave the keys of the
    // previous one.
    m_gravadas.clear();
    const auto& partidas = origem.Lancamentos.Partidas();
    if (partidas.isEmpty()) return;
    const auto& itens = origem.Lancamentos.Itens();
    const QString chaveOrigem = ChaveOrigem(parametros);

    TnTransacaoScope transacao;
    TComandoPreparado inserir(QStringLiteral(
        "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, "
        "VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, INSCRFEDERAL, CODIGOORIGLCTOCTB, CHAVEORIGEM) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Holds the next key of each company. The table is asked once per company and the rest is
    // counted here: from 501, three postings take 501, 502 and 503.
    QHash<int, qint64> proxima;
    for (const TnPartidaDobrada& p : partidas) {
        const TnLancamentoContab& l = itens[p.IxPrincipal];
        auto it = proxima.find(l.CodigoEmpresa);
        if (it == proxima.end()) {
            it = proxima.insert(l.CodigoEmpresa,
                                nDMSQLDataSet()
                                    .PegarProximoCodigo(QStringLiteral("LCTOCTB"), QStringLiteral("CHAVELCTOCTB"),
                                                        TnCondicao(QStringLiteral("CODIGOEMPRESA = ?"), {l.CodigoEmpresa}))
                                    .toLongLong());
            // Keys past the greatest belong to no posting: a record of one
            // (its posting deleted since) must not claim the new one.
            nDMConexao().Executar(
                QStringLiteral("delete from LCTOCTBINTEGRADODOVRA where CODIGOEMPRESA = ? and CHAVELCTOCTB >= ?"),
                {l.CodigoEmpresa, *it});
        }
        // The increment goes through the iterator into the hash, so the company's next posting
        // sees it.
        const qint64 chave = (*it)++;
        // The key is listed before its insert runs, so the list can be relied on only after Gerar
        // has returned without an exception.
        m_gravadas.append({l.CodigoEmpresa, chave});
        // The values must follow the column order of the insert, as they are bound by position.
        // Accounts and amount come from the posting, the rest from its principal entry, save the
        // registration, which may come from the other side.
        inserir.Executar({l.CodigoEmpresa, chave, l.CodigoEstab, l.Data, contaOuNulo(p.ContaDebito),
                          contaOuNulo(p.ContaCredito), QVariant::fromValue(p.Valor), l.Historico,
                          textoOuNulo(l.Complemento.left(300)),
                          textoOuNulo(origem.GerarInscricaoFederal ? entradaPessoa(itens, p).InscrFederal.left(18)
                                                                    : QString()),
                          l.CodigoOrigem, chaveOrigem});
    }
    transacao.Commit();
}

QList<Decimal> TnDestinoContabPrevia::Cotas(const Decimal& valor, const TnListaRateio& rateio)
{
    QList<Decimal> r;
    // Without this return the last step would append a share that belongs to no row. The result
    // has one share per row, in the same order, and the caller indexes it that way.
    if (rateio.isEmpty()) return r;
    const Decimal cem(100);
    Decimal soma;
    for (const TnCfgRateioCentroCusto& c : rateio) soma += c.PercentualCC;
    // Percentages need not total 100: 10.00 over rows adding up to 50 shares out only 5.00.
    const Decimal total = (valor * soma / cem).round(2);
    Decimal distribuido;
    for (int i = 0; i < rateio.size() - 1; ++i) {
        const Decimal cota = (valor * rateio[i].PercentualCC / cem).round(2);
        r.append(cota);
        distribuido += cota;
    }
    // Example: 10.00 over 33.33, 33.33 and 33.34 gives 3.33 and 3.33, and the last takes 10.00 -
    // 6.66 = 3.34. Rounding it by itself would give 3.33 and lose a cent.
    r.append(total - distribuido);
    return r;
}

void TnDestinoContabPrevia::Gerar(const TnOrigemContab& origem, TnpqPowerParam* parametros)
{
    (void)parametros;
    ReportarDivergencias(origem);
    const auto& partidas = origem.Lancamentos.Partidas();
    if (partidas.isEmpty()) return;
    const auto& itens = origem.Lancamentos.Itens();

    TnTransacaoScope transacao;
    TComandoPreparado lcto(QStringLiteral(
        "insert into DOVRALCTOCTB (CODIGOESCRIT, DOVRACHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, "
        "VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST) values (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Each of these statements is prepared when the first row for its table turns up, so a run
    // without such documents never prepares it.
    std::unique_ptr<TComandoPreparado> ger, nota, conta, receber, acerto, pagar;
    QHash<int, qint64> proxima;
    for (const TnPartidaDobrada& p : partidas) {
        const TnLancamentoContab& l = itens[p.IxPrincipal];
        // Keys run per office here, not per company as in the integration.
        auto it = proxima.find(l.CodigoEscrit);
        if (it == proxima.end())
            it = proxima.insert(l.CodigoEscrit,
                                nDMSQLDataSet()
                                    .PegarProximoCodigo(QStringLiteral("DOVRALCTOCTB"), QStringLiteral("DOVRACHAVELCTOCTB"),
                                                        TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {l.CodigoEscrit}))
                                    .toLongLong());
        const qint64 chave = (*it)++;
        // The posting goes in before its links and shares, which all carry its key.
        lcto.Executar({l.CodigoEscrit, chave, l.Data, contaOuNulo(p.ContaDebito), contaOuNulo(p.ContaCredito),
                       QVariant::fromValue(p.Valor), l.Historico, textoOuNulo(l.Complemento.left(300))});

        switch (l.TipoGeracao) {
        case gcFaturamento:
            if (!nota)
                nota = std::make_unique<TComandoPreparado>(QStringLiteral(
                    "insert into SERVICONOTACTB (CODIGOESCRIT, SERIENS, NUMERONS, DOVRACHAVELCTOCTB) values (?, ?, ?, ?)"));
            nota->Executar({l.CodigoEscrit, l.SerieNS, l.NumeroNS, chave});
            break;
        case gcContaReceber:
            // The same test as in ChaveDocumento, so a receivable grouped by its header is also
            // linked by its header.
            if (l.NumeroDcto.isEmpty() && l.CodigoCabecalho > 0) {
                if (!receber)
                    receber = std::make_unique<TComandoPreparado>(QStringLiteral(
                        "insert into DOVRACONTARECEBERCABCTB (CODIGOESCRIT, CODIGORECEBERCAB, DOVRACHAVELCTOCTB) "
                        "values (?, ?, ?)"));
                receber->Executar({l.CodigoEscrit, l.CodigoCabecalho, chave});
                break;
            }
            if (!conta)
                conta = std::make_unique<TComandoPreparado>(QStringLiteral(
                    "insert into CONTARECEBERCTB (CODIGOESCRIT, NUMERODCTOCR, DOVRACHAVELCTOCTB) values (?, ?, ?)"));
            conta->Executar({l.CodigoEscrit, l.NumeroDcto, chave});
            break;
        case gcContaPagar:
            // Without a header code there is nothing to link to; the posting itself stays written.
            if (l.CodigoCabecalho <= 0) break;
            if (!pagar)
                pagar = std::make_unique<TComandoPreparado>(QStringLiteral(
                    "insert into DOVRACONTAPAGARCABCTB (CODIGOESCRIT, CODIGOPAGARCAB, DOVRACHAVELCTOCTB) values (?, ?, ?)"));
            pagar->Executar({l.CodigoEscrit, l.CodigoCabecalho, chave});
            break;
        case gcRecebimento:
        case gcPagamento:
        case gcMovimentacao:
            // The three settlement kinds share one link table, and here too a posting without a
            // settlement code is left unlinked.
            if (l.CodigoCabecalho <= 0) break;
            if (!acerto)
                acerto = std::make_unique<TComandoPreparado>(QStringLiteral(
                    "insert into DOVRAACERTOCTB (CODIGOESCRIT, CODIGOACERTO, DOVRACHAVELCTOCTB) values (?, ?, ?)"));
            acerto->Executar({l.CodigoEscrit, l.CodigoCabecalho, chave});
            break;
        default:
            break;
        }

        // Cost-centre shares of the posting, for each of its entries that
        // carries an apportionment: nature 1 for the debit entry, -1 for the
        // credit entry.
        int seq = 0;
        for (const auto& [ix, natureza] : {std::pair{p.IxDebito, 1}, std::pair{p.IxCredito, -1}}) {
            if (ix < 0 || itens[ix].Rateio.isEmpty()) continue;
            const TnListaRateio& rateio = itens[ix].Rateio;
            // Shares the posting's amount, not the entry's. If a credit of 1000.00 split 60/40 was
            // paired with debits of 900.00 and 100.00, its shares are 540.00 and 360.00, then
            // 60.00 and 40.00, adding up to 600.00 and 400.00.
            const QList<Decimal> cotas = Cotas(p.Valor, rateio);
            for (int i = 0; i < rateio.size(); ++i) {
                // A share of zero, such as that of a 0% row, writes no record.
                if (cotas[i].isZero()) continue;
                if (!ger)
                    ger = std::make_unique<TComandoPreparado>(QStringLiteral(
                        "insert into DOVRALCTOGER (CODIGOESCRIT, DOVRACHAVELCTOCTB, CODIGOCENTROCUSTO, SEQ, NATURLCTOCTB, "
                        "CODIGOSERVICOESCRIT, VALORLCTOGER) values (?, ?, ?, ?, ?, ?, ?)"));
                // The service means something for billing alone; the other kinds store null
                // instead of the row's 0.
                const QVariant servico = itens[ix].TipoGeracao == gcFaturamento
                                             ? QVariant(rateio[i].CodigoServico)
                                             : QVariant(QMetaType(QMetaType::Int));
                // The sequence advances only when a share is written and runs on from the debit
                // side to the credit side, so it has no gaps or repeats within a posting.
                ger->Executar({l.CodigoEscrit, chave, rateio[i].CodigoCentroCusto, ++seq, natureza, servico,
                               QVariant::fromValue(cotas[i])});
            }
        }
    }
    transacao.Commit();
}

// ---- manager

void TnGerente::Gerar()
{
    if (!Origem) throw EnException(QStringLiteral("Origem da contabilização não informada."));
    // Set before the run because the origin takes its parameters from this member, while the
    // destination gets them as an argument.
    Origem->Parametros = Parametros;
    Origem->Gerar();
    // Abortado can be tested only now, since the origin's run is what resets and sets it. A
    // missing destination is accepted, unlike a missing origin, and leaves the postings in the
    // origin for the caller to read.
    if (!Destino || Origem->Abortado) return;
    Destino->Gerar(*Origem, Parametros);
}
