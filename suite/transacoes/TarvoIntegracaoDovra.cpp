#include "TarvoIntegracaoDovra.h"
#include "DovraMensagens.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include "campos/DOVRAACERTO.h"
#include "campos/DOVRAACERTOCXFINCR.h"
#include "campos/DOVRACAIXA.h"
#include "campos/DOVRACONTA.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

constexpr int kFinalidadeRecebimento = 1;
constexpr int kTipoAcertoFaturamento = 7;   // receipt of billing titles
constexpr int kOrigemAutomatica = 1;
constexpr int kOrigemLctoReceber = 2;       // own receivable
constexpr int kTamanhoHistorico = 300;

// Standard histories of the office's financial configuration, by use.
struct THistoricos {
    int Recebimento = 0, Contrapartida = 0, Multa = 0, Juro = 0, Desconto = 0, Tarifa = 0;
};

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

// Taken inside the saving transaction: PegarProximoCodigo holds the office's
// lock of these numbers until the commit, so desktops posting at once never
// take the same settlement or cash code.
qint64 proximoCodigo(const QString& tabela, const QString& campo, int escrit)
{
    return nDMSQLDataSet()
        .PegarProximoCodigo(tabela, campo, TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}))
        .toLongLong();
}

QVariant valorOuNulo(const Decimal& v)
{
    return v.isZero() ? QVariant() : QVariant::fromValue(v);
}

} // namespace

// ------------------------------------------------------------------ receipt

TTarvoIntegracaoDovraRecebCR::TTarvoIntegracaoDovraRecebCR(TnDataModule* owner) : m_owner(owner) {}

QString TTarvoIntegracaoDovraRecebCR::referencia() const
{
    return QStringLiteral("Recebimento do documento %1, seqüência %2").arg(NumeroDctoCR.trimmed()).arg(SeqCR);
}

void TTarvoIntegracaoDovraRecebCR::Limpar()
{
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
    Limpar();
    const QString ref = referencia();
    auto erro = [&ref](const QString& texto) { return EnException(ref + QStringLiteral(": ") + texto); };

    if (CodigoEscrit <= 0) throw erro(QStringLiteral("escritório não informado."));
    if (NumeroDctoCR.trimmed().isEmpty()) throw erro(QStringLiteral("documento não informado."));
    if (SeqCR <= 0) throw erro(QStringLiteral("seqüência não informada."));
    if (!DataRecebimento.isValid()) throw erro(QStringLiteral("data do recebimento não informada."));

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

    const Decimal recebido = baixado - desconto;   // what the client paid toward the receivable
    if (recebido.sign() < 0) throw erro(QStringLiteral("o desconto não pode ser maior que o valor baixado."));
    if (credito > recebido) throw erro(QStringLiteral("o crédito não pode ser maior que o valor recebido."));
    if ((baixado + multa + juro).isZero()) throw erro(QStringLiteral("não há valor a integrar ao caixa."));

    const Decimal caixa = baixado + multa + juro - desconto - tarifa;
    const Decimal valorConta = baixado - credito;

    // Accounts each amount needs.
    struct TUso { const Decimal& valor; int conta; const char* falta; };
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
        if (!contas.contains(u.conta)) contas << u.conta;
    }
    for (int conta : contas) {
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
        return (prefixo.isEmpty() ? base : prefixo + QStringLiteral(" - ") + base).left(kTamanhoHistorico);
    };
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
        const int i = adicionar(CodigoContaCaixa, caixa.sign() > 0 ? 1 : -1, caixa.abs(), hist.Recebimento, historico(QString()));
        TnLancamentoAcerto& l = m_lancamentos[i];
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

    if (TotalDebito() != TotalCredito()) {
        const QString msg = QStringLiteral("lançamentos não conferem (débito %1, crédito %2).")
                                .arg(FormatarValor(TotalDebito()), FormatarValor(TotalCredito()));
        m_lancamentos.clear();
        throw erro(msg);
    }

    m_escrit = CodigoEscrit;
    m_documento = NumeroDctoCR.trimmed();
    m_seq = SeqCR;
    m_data = DataRecebimento;
    m_importado = true;
}

void TTarvoIntegracaoDovraRecebCR::SalvarTransacao()
{
    if (!m_importado)
        throw EnException(referencia() + QStringLiteral(": a transação do recebimento não foi montada."));

    auto& con = nDMConexao();
    TnTransacaoScope transacao;

    const QVariant existente = PegarValorCampo(
        campos::DOVRAACERTOCXFINCR::Tabela, campos::DOVRAACERTOCXFINCR::CODIGOACERTO,
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ? and SEQCR = ?"), {m_escrit, m_documento, m_seq}));
    if (!existente.isNull())
        throw EnException(QStringLiteral("Recebimento do documento %1, seqüência %2: já está integrado ao caixa na transação %3.")
                              .arg(m_documento).arg(m_seq).arg(existente.toInt()));

    const QDateTime agora = Now();
    const int usuario = con.CodigoUsuario();
    const qint64 acerto = proximoCodigo(campos::DOVRAACERTO::Tabela, campos::DOVRAACERTO::CODIGOACERTO, m_escrit);

    con.Executar(QStringLiteral("insert into DOVRAACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, TIPOACERTO, "
                                "FINALIDADEACERTO, VALORACERTO, TEMEXTORNO, CODIGOUSUARIO, DATAHORAALTERACAO, ORIGEMDADO) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {m_escrit, acerto, m_data, kTipoAcertoFaturamento, kFinalidadeRecebimento,
                  QVariant::fromValue(ValorAcerto()), 0, usuario, agora, kOrigemAutomatica});

    qint64 caixa = proximoCodigo(campos::DOVRACAIXA::Tabela, campos::DOVRACAIXA::CODIGOCAIXA, m_escrit);
    for (const TnLancamentoAcerto& l : m_lancamentos) {
        con.Executar(QStringLiteral("insert into DOVRACAIXA (CODIGOESCRIT, CODIGOCAIXA, DATACAIXA, TIPOMOVCAIXA, "
                                    "CODIGOCONTA, ORIGEMLCTOCAIXA, CODIGOHISTCTB, HISTORICOCAIXA, VALORCAIXA, "
                                    "CODIGOUSUARIO, DATAHORALCTO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {m_escrit, caixa, m_data, l.TipoMovCaixa, l.CodigoConta, kOrigemLctoReceber, l.CodigoHistCtb,
                      l.Historico, QVariant::fromValue(l.Valor), usuario, agora});
        con.Executar(QStringLiteral("insert into DOVRAACERTOCX (CODIGOESCRIT, CODIGOACERTO, CODIGOCAIXA, CODIGOCONTA, "
                                    "TIPOMOVCAIXA, VALORCAIXA, VALORJURO, VALORMULTA, VALORDESCONTO, VALORTARIFA, "
                                    "ORIGEMCAIXA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {m_escrit, acerto, caixa, l.CodigoConta, l.TipoMovCaixa, QVariant::fromValue(l.Valor),
                      valorOuNulo(l.ValorJuro), valorOuNulo(l.ValorMulta), valorOuNulo(l.ValorDesconto),
                      valorOuNulo(l.ValorTarifa), kOrigemLctoReceber});
        ++caixa;
    }

    con.Executar(QStringLiteral("insert into DOVRAACERTOCXFINCR (CODIGOESCRIT, CODIGOACERTO, NUMERODCTOCR, SEQCR) "
                                "values (?, ?, ?, ?)"),
                 {m_escrit, acerto, m_documento, m_seq});

    transacao.Commit();
    m_codigoAcerto = int(acerto);
}

// --------------------------------------------------------------------- util

void TTarvoIntegracaoDovraUtil::DeletarTransacao(int codigoEscrit, int codigoAcerto)
{
    if (codigoAcerto == 0) return;
    auto& con = nDMConexao();
    const QVariantList chave{codigoEscrit, codigoAcerto};
    TnTransacaoScope transacao;

    const QString caixasDoAcerto = QStringLiteral(
        "CODIGOESCRIT = ? and CODIGOCAIXA in (select AX.CODIGOCAIXA from DOVRAACERTOCX AX "
        "where AX.CODIGOESCRIT = ? and AX.CODIGOACERTO = ?)");
    const QVariantList valoresCaixas{codigoEscrit, codigoEscrit, codigoAcerto};
    con.Executar(QStringLiteral("delete from DOVRACAIXACUSTO where ") + caixasDoAcerto, valoresCaixas);
    con.Executar(QStringLiteral("delete from DOVRACAIXA where ") + caixasDoAcerto, valoresCaixas);
    con.Executar(QStringLiteral("delete from DOVRAACERTOCX where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);
    con.Executar(QStringLiteral("delete from DOVRAACERTOCXFINCR where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);
    con.Executar(QStringLiteral("delete from DOVRAACERTOCXFINSERVICONOTA where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);

    // Accounting postings generated for the settlement.
    const QString lctosDoAcerto = QStringLiteral(
        "CODIGOESCRIT = ? and DOVRACHAVELCTOCTB in (select AC.DOVRACHAVELCTOCTB from DOVRAACERTOCTB AC "
        "where AC.CODIGOESCRIT = ? and AC.CODIGOACERTO = ?)");
    con.Executar(QStringLiteral("delete from DOVRALCTOGER where ") + lctosDoAcerto, valoresCaixas);
    con.Executar(QStringLiteral("delete from DOVRALCTOCTB where ") + lctosDoAcerto, valoresCaixas);
    con.Executar(QStringLiteral("delete from DOVRAACERTOCTB where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);

    con.Executar(QStringLiteral("delete from DOVRAACERTO where CODIGOESCRIT = ? and CODIGOACERTO = ?"), chave);
    transacao.Commit();
}

// ------------------------------------------------------------- file path

QString ArquivoIntegracaoFinDovra()
{
    const QString padrao = QStringLiteral("IntegracaoFinDovra.txt");
    QString nome = QSettings().value(QStringLiteral("integracao/arquivoFinDovra")).toString().trimmed();
    if (nome.isEmpty()) nome = padrao;
    QString caminho;
    if (QFileInfo(nome).isAbsolute()) {
        caminho = QDir::cleanPath(nome);
    } else {
        // the program's data folder, beside the default database
        QString pasta = TnDMConexao::PastaDados();
        if (pasta.isEmpty()) pasta = QDir::homePath() + QStringLiteral("/.local/share/Tarvo");
        caminho = QDir::cleanPath(QDir(pasta).filePath(nome));
    }
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    return caminho;
}
