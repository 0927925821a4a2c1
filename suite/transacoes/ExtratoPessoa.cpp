#include "transacoes/ExtratoPessoa.h"
#include "core/Decimal.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>

namespace {

Decimal decimalExtrato(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v, 2); }

QDate dataExtrato(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

struct TnMovimentoExtrato {
    QDate Data;
    int Ordem = 0;   // 0 instalment issued, 1 write-off
    int Cabecalho = 0, Parcela = 0, Seq = 0;
    QString Historico, Documento, Natureza;
    Decimal Valor;
    int Acerto = 0;
};

struct TnPessoaExtrato {
    QString Nome;
    Decimal Saldo;   // debits less credits before the start
    QList<TnMovimentoExtrato> Movimentos;
};

} // namespace

TnExtratoPessoa::TnExtratoPessoa(const QDate& inicio, const QDate& fim, const QString& escritorio, const QString& pessoas,
                                 TnOrigemExtrato origem)
    : m_inicio(inicio), m_fim(fim), m_escrit(escritorio.trimmed().toInt()), m_pessoas(pessoas.trimmed()),
      m_origem(std::move(origem)), m_itens(std::make_unique<TnClientDataSet>())
{
    TnClientDataSet& ds = *m_itens;
    ds.AddField(QStringLiteral("CODIGOESCRIT"), TnFieldType::Integer);
    ds.AddField(QStringLiteral("NOMEEMPRESA"), TnFieldType::String, 100);
    ds.AddField(QStringLiteral("INSCRFEDERALEMPRESA"), TnFieldType::String, 100);
    ds.AddField(m_origem.ColunaPessoa, TnFieldType::Integer);
    ds.AddField(m_origem.ColunaNomePessoa, TnFieldType::String, 100);
    ds.AddField(QStringLiteral("DATA"), TnFieldType::Date);
    ds.AddField(QStringLiteral("HISTORICO"), TnFieldType::String, 500);
    ds.AddField(QStringLiteral("DOCUMENTO"), TnFieldType::String, 100);
    ds.AddField(QStringLiteral("VALOR"), TnFieldType::Decimal, 2, 18);
    ds.AddField(QStringLiteral("NATUREZA"), TnFieldType::String, 1);
    ds.AddField(QStringLiteral("CODIGOACERTO"), TnFieldType::Integer);
    ds.AddField(m_origem.ColunaCabecalhoItem, TnFieldType::Integer);
    ds.LogChanges = false;
    ds.CreateDataSet();
}

TnExtratoPessoa::~TnExtratoPessoa() = default;

void TnExtratoPessoa::CarregarItens()
{
    const TnOrigemExtrato& o = m_origem;
    TnDMConexao& con = nDMConexao();
    const TnCondicao filtroPessoas = FilterInterval(QStringLiteral("T.CODIGOPESSOAFIN"), m_pessoas, true);
    const QString sinalTitulo = o.NaturezaTitulo;
    const QString sinalBaixa = o.NaturezaTitulo == u"D" ? QStringLiteral("C") : QStringLiteral("D");
    const auto comSinal = [](const QString& natureza, const Decimal& v) { return natureza == u"D" ? v : -v; };
    const QString juncaoBaixa = QStringLiteral(" from %1 B join %2 T on T.CODIGOESCRIT = B.CODIGOESCRIT and T.%3 = B.%3 and T.%4 = B.%4 "
                                               "left join PESSOAFINANCEIRO P on P.CODIGOPESSOAFIN = T.CODIGOPESSOAFIN ")
                                    .arg(o.Baixa, o.Titulo, o.Cabecalho, o.Parcela);
    const QString juncaoTitulo =
        QStringLiteral(" from %1 T left join PESSOAFINANCEIRO P on P.CODIGOPESSOAFIN = T.CODIGOPESSOAFIN ").arg(o.Titulo);
    const QString dataTitulo = QStringLiteral("T.DATALANCAMENTO") + o.Sufixo;

    QMap<int, TnPessoaExtrato> pessoas;
    const auto pessoa = [&pessoas](const QSqlQuery& q) -> TnPessoaExtrato& {
        TnPessoaExtrato& p = pessoas[q.value(0).toInt()];
        if (p.Nome.isEmpty()) p.Nome = q.value(1).toString();
        return p;
    };

    // The balance before the start: instalments issued and their write-offs.
    for (const bool baixa : {false, true}) {
        const QString sql =
            baixa ? QStringLiteral("select T.CODIGOPESSOAFIN, P.NOME, sum(B.VALORBAIXA)") + juncaoBaixa +
                        QStringLiteral("where B.CODIGOESCRIT = ? and B.DATALANCAMENTOBAIXA < ?")
                  : QStringLiteral("select T.CODIGOPESSOAFIN, P.NOME, sum(T.VALOR%1)").arg(o.Sufixo) + juncaoTitulo +
                        QStringLiteral("where T.CODIGOESCRIT = ? and %1 < ?").arg(dataTitulo);
        QSqlQuery q = con.Executar(sql + filtroPessoas.Sql + QStringLiteral(" group by T.CODIGOPESSOAFIN, P.NOME"),
                                   QVariantList{m_escrit, m_inicio} + filtroPessoas.Valores);
        while (q.next()) pessoa(q).Saldo += comSinal(baixa ? sinalBaixa : sinalTitulo, decimalExtrato(q.value(2)));
    }

    // The movements of the period.
    const QString ateFim = m_fim.isValid() ? QStringLiteral(" and %1 <= ?") : QString();
    QVariantList periodo{m_escrit, m_inicio};
    if (m_fim.isValid()) periodo << m_fim;
    {
        QSqlQuery q = con.Executar(
            QStringLiteral("select T.CODIGOPESSOAFIN, P.NOME, %1, T.HISTORICO%2, T.DOCUMENTO%2, T.VALOR%2, T.%3, T.%4, T.PARCELA%2")
                    .arg(dataTitulo, o.Sufixo, o.Cabecalho, o.Parcela) +
                juncaoTitulo + QStringLiteral("where T.CODIGOESCRIT = ? and %1 >= ?").arg(dataTitulo) + ateFim.arg(dataTitulo) +
                filtroPessoas.Sql,
            periodo + filtroPessoas.Valores);
        while (q.next()) {
            TnMovimentoExtrato m;
            m.Data = dataExtrato(q.value(2));
            m.Historico = q.value(3).toString().trimmed();
            if (m.Historico.isEmpty()) m.Historico = QStringLiteral("Emissão da parcela %1").arg(q.value(8).toInt());
            m.Documento = q.value(4).toString();
            m.Valor = decimalExtrato(q.value(5));
            m.Natureza = sinalTitulo;
            m.Cabecalho = q.value(6).toInt();
            m.Parcela = q.value(7).toInt();
            pessoa(q).Movimentos << m;
        }
    }
    {
        QSqlQuery q = con.Executar(
            QStringLiteral("select T.CODIGOPESSOAFIN, P.NOME, B.DATALANCAMENTOBAIXA, B.HISTORICOBAIXA, T.DOCUMENTO%1, B.VALORBAIXA, "
                           "B.%2, B.%3, B.%4, B.CODIGOACERTO, T.PARCELA%1")
                    .arg(o.Sufixo, o.Cabecalho, o.Parcela, o.SeqBaixa) +
                juncaoBaixa + QStringLiteral("where B.CODIGOESCRIT = ? and B.DATALANCAMENTOBAIXA >= ?") +
                ateFim.arg(QStringLiteral("B.DATALANCAMENTOBAIXA")) + filtroPessoas.Sql,
            periodo + filtroPessoas.Valores);
        while (q.next()) {
            TnMovimentoExtrato m;
            m.Data = dataExtrato(q.value(2));
            m.Ordem = 1;
            m.Historico = q.value(3).toString().trimmed();
            if (m.Historico.isEmpty()) m.Historico = QStringLiteral("%1 da parcela %2").arg(o.TextoBaixa).arg(q.value(10).toInt());
            m.Documento = q.value(4).toString();
            m.Valor = decimalExtrato(q.value(5));
            m.Natureza = sinalBaixa;
            m.Cabecalho = q.value(6).toInt();
            m.Parcela = q.value(7).toInt();
            m.Seq = q.value(8).toInt();
            m.Acerto = q.value(9).toInt();
            pessoa(q).Movimentos << m;
        }
    }

    QString nomeEmpresa, inscricao;
    {
        QSqlQuery q = con.Executar(QStringLiteral("select E.NOMEESCRIT, ES.INSCRFEDERAL from ESCRITORIO E left join ESTAB ES on "
                                                  "ES.CODIGOEMPRESA = E.CODIGOEMPRESA and ES.CODIGOESTAB = E.CODIGOESTAB "
                                                  "where E.CODIGOESCRIT = ?"),
                                   {m_escrit});
        if (q.next()) {
            nomeEmpresa = q.value(0).toString();
            inscricao = q.value(1).toString();
        }
    }

    TnClientDataSet& ds = *m_itens;
    ds.DisableControls();
    ds.Close();
    ds.CreateDataSet();
    const auto item = [&](int codigo, const TnPessoaExtrato& p, const QDate& data, const QString& historico,
                          const QString& documento, const Decimal& valor, const QString& natureza, int acerto, int cabecalho) {
        ds.Append();
        ds.Field(0)->SetValue(m_escrit);
        ds.Field(1)->SetValue(nomeEmpresa);
        ds.Field(2)->SetValue(inscricao);
        ds.Field(3)->SetValue(codigo);
        ds.Field(4)->SetValue(p.Nome);
        ds.Field(5)->SetValue(data);
        ds.Field(6)->SetValue(historico);
        ds.Field(7)->SetValue(documento);
        ds.Field(8)->SetAsDecimal(valor);
        ds.Field(9)->SetValue(natureza);
        ds.Field(10)->SetValue(acerto);
        ds.Field(11)->SetValue(cabecalho);
        ds.Post();
    };
    for (auto it = pessoas.begin(); it != pessoas.end(); ++it) {
        TnPessoaExtrato& p = it.value();
        if (p.Saldo.isZero() && p.Movimentos.isEmpty()) continue;
        item(it.key(), p, m_inicio, HistoricoSaldoAnterior(), QString(), p.Saldo.abs(),
             p.Saldo.sign() < 0 ? QStringLiteral("C") : QStringLiteral("D"), 0, 0);
        std::stable_sort(p.Movimentos.begin(), p.Movimentos.end(), [](const TnMovimentoExtrato& a, const TnMovimentoExtrato& b) {
            return std::tie(a.Data, a.Ordem, a.Cabecalho, a.Parcela, a.Seq) < std::tie(b.Data, b.Ordem, b.Cabecalho, b.Parcela, b.Seq);
        });
        for (const TnMovimentoExtrato& m : p.Movimentos)
            item(it.key(), p, m.Data, m.Historico, m.Documento, m.Valor, m.Natureza, m.Acerto, m.Cabecalho);
    }
    ds.First();
    ds.EnableControls();
}

TnExtratoCliente::TnExtratoCliente(const QDate& inicio, const QDate& fim, const QString& escritorio, const QString& clientes)
    : TnExtratoPessoa(inicio, fim, escritorio, clientes,
                      {QStringLiteral("DOVRACONTARECEBER"), QStringLiteral("DOVRACONTARECEBERBAIXA"), QStringLiteral("REC"),
                       QStringLiteral("CODIGORECEBERCAB"), QStringLiteral("CODIGORECEBER"), QStringLiteral("CODIGORECBAIXA"),
                       QStringLiteral("D"), QStringLiteral("Recebimento"), QStringLiteral("CODIGOCLIENTE"),
                       QStringLiteral("NOMECLIENTE"), QStringLiteral("CODIGORECEBERCAB")})
{
}

TnExtratoFornecedor::TnExtratoFornecedor(const QDate& inicio, const QDate& fim, const QString& escritorio,
                                         const QString& fornecedores)
    : TnExtratoPessoa(inicio, fim, escritorio, fornecedores,
                      {QStringLiteral("DOVRACONTAPAGAR"), QStringLiteral("DOVRACONTAPAGARBAIXA"), QStringLiteral("PAG"),
                       QStringLiteral("CODIGOPAGARCAB"), QStringLiteral("CODIGOPAGAR"), QStringLiteral("CODIGOPAGBAIXA"),
                       QStringLiteral("C"), QStringLiteral("Pagamento"), QStringLiteral("CODIGOFORNECEDOR"),
                       QStringLiteral("NOMEFORNECEDOR"), QStringLiteral("CODIGOPAGARCAB")})
{
}
