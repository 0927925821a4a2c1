#include "contabil/nContabilizacaoDovra.h"
#include "contabil/nRegraBaseCalculo.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QHash>
#include <QSqlQuery>

namespace {

// A rule of an accounting table.
struct TRegra {
    int Codigo = 0;
    int Origem = 0;
    int Natureza = 1;
    int Empresa = 0;
    qint64 Conta = 0;
    int Historico = 0;
    QString Complemento;
    QString Formula;
};

// A cash line of a settlement.
struct TLinha {
    int Acerto = 0;
    QDate Data;
    int Caixa = 0, Conta = 0, Movimento = 0;
    Decimal Valor, Juro, Multa, Desconto, Tarifa;
    int Pessoa = 0;
    QString Historico, NomePessoa;
};

// The settlements of one kind as single-sided entries.
class TOrigemTransacoes : public TnOrigemContab {
public:
    int Tipo = 3;
    int Escrit = 0;
    QDate Inicio, Fim;
    int Destino = 3;
    int SomenteAcerto = 0;
    QList<TnMensagemContabilizacao>* Mensagens = nullptr;

    void Gerar() override
    {
        TnOrigemContab::Gerar();
        auto& con = nDMConexao();
        TnDMRegraBaseCalculo motor;
        motor.RegistrarDOVRA();
        QHash<int, QList<TRegra>> regras;   // by table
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
        QVariantList valores{Escrit};
        // One settlement, or those of the period without postings (settlements
        // already linked keep theirs).
        const QString filtro = SomenteAcerto > 0
                                   ? QStringLiteral("A.CODIGOACERTO = ?")
                                   : QStringLiteral("A.DATAACERTO between ? and ? and not exists (select 1 from DOVRAACERTOCTB L "
                                                    "where L.CODIGOESCRIT = A.CODIGOESCRIT and L.CODIGOACERTO = A.CODIGOACERTO)");
        if (SomenteAcerto > 0) valores << SomenteAcerto;
        else valores << Inicio << Fim;
        valores << (Tipo == 2 ? 1 : Tipo == 3 ? 2 : 3);
        for (int t : tiposAcerto) {
            marcas << QStringLiteral("?");
            valores << t;
        }
        const QString dosAcertos =
            QStringLiteral("from DOVRAACERTO A where A.CODIGOESCRIT = ? and %2 and A.FINALIDADEACERTO = ? and A.TIPOACERTO in (%1)")
                .arg(marcas.join(QStringLiteral(", ")), filtro);
        // The settlements' cash lines, in one read (payable headers are
        // read apart).
        QSqlQuery q = Tipo == 1 ? QSqlQuery() : con.Executar(
            QStringLiteral("select A.CODIGOACERTO, A.DATAACERTO, X.CODIGOCAIXA, X.CODIGOCONTA, X.TIPOMOVCAIXA, X.VALORCAIXA, "
                           "X.VALORJURO, X.VALORMULTA, X.VALORDESCONTO, X.VALORTARIFA, P.CODIGOPESSOAFIN, C.HISTORICOCAIXA, PF.NOME "
                           "%1 and A.CODIGOESCRIT = X.CODIGOESCRIT and A.CODIGOACERTO = X.CODIGOACERTO ")
                .arg(QStringLiteral("from DOVRAACERTOCX X join DOVRAACERTO A on A.CODIGOESCRIT = X.CODIGOESCRIT "
                                    "and A.CODIGOACERTO = X.CODIGOACERTO "
                                    "left join DOVRACAIXA C on C.CODIGOESCRIT = X.CODIGOESCRIT and C.CODIGOCAIXA = X.CODIGOCAIXA "
                                    "left join DOVRACONTAPAGARCAB P on P.CODIGOESCRIT = X.CODIGOESCRIT "
                                    "and P.CODIGOPAGARCAB = X.CODIGOPAGARCAB "
                                    "left join PESSOAFINANCEIRO PF on PF.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN where ") +
                     dosAcertos.mid(dosAcertos.indexOf(QStringLiteral(" where ")) + 7)) +
                QStringLiteral("order by A.DATAACERTO, A.CODIGOACERTO, X.CODIGOCAIXA"),
            valores);
        QList<TLinha> linhas;
        if (Tipo == 1) lerContasPagar(linhas);
        while (q.isActive() && q.next()) {
            const auto dec = [&q](int i) { return Decimal::fromVariant(q.value(i), 2); };
            linhas << TLinha{q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                             dec(5), dec(6), dec(7), dec(8), dec(9), q.value(10).toInt(), q.value(11).toString().trimmed(),
                             q.value(12).toString().trimmed()};
        }
        // Their cost-centre shares, by cash entry and nature.
        QHash<int, QHash<int, QList<std::pair<qint64, Decimal>>>> cotas;
        if (Tipo != 1) {
            QSqlQuery r = con.Executar(QStringLiteral("select R.CODIGOCAIXA, R.CODIGOCENTROCUSTO, R.VALORCUSTO, R.NATURLCTOCUSTO "
                                                      "from DOVRACAIXACUSTO R where R.CODIGOESCRIT = ? and R.CODIGOCAIXA in "
                                                      "(select X.CODIGOCAIXA from DOVRAACERTOCX X where X.CODIGOESCRIT = ? and "
                                                      "X.CODIGOACERTO in (select A.CODIGOACERTO %1)) "
                                                      "order by R.CODIGOCAIXA, R.CODIGOCENTROCUSTO")
                                           .arg(dosAcertos),
                                       QVariantList{Escrit, Escrit} + valores);
            while (r.next())
                cotas[r.value(0).toInt()][r.value(3).toInt()] << std::pair{r.value(1).toLongLong(),
                                                                           Decimal::fromVariant(r.value(2), 2)};
        }
        // The accounts' tables of each link type, once per account.
        QHash<qint64, QVariant> tabelas;
        {
            QSqlQuery t = con.Executar(QStringLiteral("select CODIGOCONTA, TIPOCONTACTB, CODIGOTABELACTB from DOVRACONTATABELACTB"));
            while (t.next()) tabelas.insert(qint64(t.value(0).toInt()) * 10 + t.value(1).toInt(), t.value(2));
        }
        for (int i = 0; i < linhas.size();) {
            int fim = i;
            while (fim < linhas.size() && linhas[fim].Acerto == linhas[i].Acerto) ++fim;
            gerarAcerto(linhas.mid(i, fim - i), motor, regrasDaTabela, tabelas, cotas);
            i = fim;
        }
        Lancamentos.GerarPartidasDobradas();
    }

private:
    // Payable headers of the period without postings (or the one asked
    // for): one line each, the header's account and total.
    void lerContasPagar(QList<TLinha>& linhas)
    {
        QVariantList valores{Escrit};
        const QString filtro = SomenteAcerto > 0
                                   ? QStringLiteral("P.CODIGOPAGARCAB = ?")
                                   : QStringLiteral("P.DATALANCAMENTOPAGCAB between ? and ? and not exists (select 1 from "
                                                    "DOVRACONTAPAGARCABCTB L where L.CODIGOESCRIT = P.CODIGOESCRIT and "
                                                    "L.CODIGOPAGARCAB = P.CODIGOPAGARCAB)");
        if (SomenteAcerto > 0) valores << SomenteAcerto;
        else valores << Inicio << Fim;
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select P.CODIGOPAGARCAB, P.DATALANCAMENTOPAGCAB, P.CODIGOCONTA, P.VALORPAGCAB, P.CODIGOPESSOAFIN, "
                           "P.HISTORICOCAIXACAB, PF.NOME from DOVRACONTAPAGARCAB P left join PESSOAFINANCEIRO PF "
                           "on PF.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN where P.CODIGOESCRIT = ? and %1 "
                           "order by P.DATALANCAMENTOPAGCAB, P.CODIGOPAGARCAB")
                .arg(filtro),
            valores);
        while (q.next())
            linhas << TLinha{q.value(0).toInt(), q.value(1).toDate(), 0, q.value(2).toInt(), 1,
                             Decimal::fromVariant(q.value(3), 2), Decimal(), Decimal(), Decimal(), Decimal(),
                             q.value(4).toInt(), q.value(5).toString().trimmed(), q.value(6).toString().trimmed()};
    }

    QString documento() const { return Tipo == 1 ? QStringLiteral("Conta a pagar") : QStringLiteral("Transação"); }

    void msg(TnTipoMensagem tipo, const QString& texto, bool detalhe = false)
    {
        if (Mensagens) Mensagens->append({tipo, texto, detalhe});
    }

    template <class FRegras>
    void gerarAcerto(const QList<TLinha>& linhas, const TnDMRegraBaseCalculo& motor, FRegras& regrasDaTabela,
                     const QHash<qint64, QVariant>& tabelas,
                     const QHash<int, QHash<int, QList<std::pair<qint64, Decimal>>>>& cotas)
    {
        QList<TnLancamentoContab> doAcerto;
        for (const TLinha& x : linhas) {
            const int acerto = x.Acerto;
            QHash<QString, Decimal> v{{QStringLiteral("VALOR"), x.Valor},       {QStringLiteral("VALORJURO"), x.Juro},
                                      {QStringLiteral("VALORMULTA"), x.Multa},  {QStringLiteral("VALORDESCONTO"), x.Desconto},
                                      {QStringLiteral("VALORTARIFA"), x.Tarifa}};
            v.insert(QStringLiteral("VALORLIQUIDO"), x.Valor + x.Juro + x.Multa - x.Desconto - x.Tarifa);
            const int vinculo = Tipo == 1 ? 0 : Tipo == 3 || Tipo == 2 ? 1 : (x.Movimento == 1 ? 2 : 3);
            const QVariant tabela = tabelas.value(qint64(x.Conta) * 10 + vinculo);
            if (tabela.isNull()) {
                msg(ntMsgAviso,
                    QStringLiteral("%1 %2: a conta %3 não tem tabela contábil do tipo %4.")
                        .arg(documento(), QString::number(acerto)).arg(x.Conta).arg(vinculo));
                return;
            }
            // The line's cost-centre shares by nature: they go with the
            // entries of the same nature.
            QHash<int, TnListaRateio> rateio;
            if (!x.Valor.isZero()) {
                const auto porNatureza = cotas.value(x.Caixa);
                for (auto it = porNatureza.cbegin(); it != porNatureza.cend(); ++it)
                    for (const auto& [centro, valor] : it.value())
                        rateio[it.key()] << TnCfgRateioCentroCusto{0, centro,
                                                                   valor * Decimal::fromString(QStringLiteral("100")) / x.Valor};
            }
            for (const TRegra& regra : regrasDaTabela(tabela.toInt())) {
                const QString nomeRegra = QStringLiteral("tabela %1, regra %2").arg(tabela.toInt()).arg(regra.Codigo);
                qint64 contaCtb = 0;
                switch (regra.Origem) {
                case 0:
                case 6: contaCtb = regra.Conta; break;
                case 1:
                case 2:
                    if (x.Pessoa <= 0) {
                        msg(ntMsgErro, QStringLiteral("%1 %2: sem pessoa para a conta da %3.").arg(documento(), QString::number(acerto), nomeRegra));
                        return;
                    }
                    contaCtb = GerarNovaContaCtbParaPessoa(CodigoEmpresa, x.Pessoa, regra.Origem == 1 ? u'C' : u'F');
                    break;
                default:
                    msg(ntMsgErro, QStringLiteral("%1 %2: origem de conta %3 não atendida (%4).").arg(documento(), QString::number(acerto), QString::number(regra.Origem), nomeRegra));
                    return;
                }
                Decimal valor;
                try {
                    valor = motor.Calcular(regra.Formula, v);
                } catch (const EnDivisaoPorZeroFormula&) {
                    msg(ntMsgErro, QStringLiteral("%1 %2: divisão por zero na fórmula da %3.").arg(documento(), QString::number(acerto), nomeRegra));
                    return;
                }
                if (valor.isZero()) continue;
                TnLancamentoContab l;
                l.CodigoEscrit = Escrit;
                l.CodigoEmpresa = CodigoEmpresa;
                l.CodigoOrigem = QStringLiteral("FN");
                l.Data = x.Data;
                l.TipoGeracao = static_cast<TnGerarContabilizacao>(Tipo);
                l.Chave = FormatarData(x.Data) + TDovraListDescricao::SiglaGerarContabilizacao(Tipo);
                l.CodigoCabecalho = acerto;
                l.Historico = regra.Historico;
                QString complemento = regra.Complemento;
                complemento.replace(QStringLiteral("[HistFin]"), x.Historico, Qt::CaseInsensitive);
                complemento.replace(QStringLiteral("[NomePessoa]"), x.NomePessoa, Qt::CaseInsensitive);
                complemento.replace(QStringLiteral("[DataPgto]"), FormatarData(x.Data), Qt::CaseInsensitive);
                l.Complemento = complemento;
                l.Valor = valor;
                (regra.Natureza == 1 ? l.ContaDebito : l.ContaCredito) = contaCtb;
                l.Rateio = rateio.value(regra.Natureza);
                doAcerto << l;
            }
        }
        for (const TnLancamentoContab& l : doAcerto) Lancamentos.Adicionar(l);
    }
};

} // namespace
TnContabilizacaoDovra::TnContabilizacaoDovra(const QDate& inicio, const QDate& fim, int escrit, int destino,
                                             const QList<int>& tipos, const QString& arquivo)
    : m_inicio(inicio), m_fim(fim), m_escrit(escrit), m_destino(destino), m_tipos(tipos), m_arquivo(arquivo)
{
}

QList<int> TnContabilizacaoDovra::TiposAcerto(int tipo)
{
    if (tipo == 2 || tipo == 3) return {1, 7};
    return {1, 2, 4, 5, 6, 8};
}

void TnContabilizacaoDovra::Gerar()
{
    for (int tipo : m_tipos) gerarTipo(tipo);
}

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
    if (tipo != 1 && tipo != 3 && tipo != 4) {
        m_mensagens.append({ntMsgAviso,
                            QStringLiteral("Geração contábil do tipo %1 ainda não disponível neste módulo.").arg(tipo), false});
        return;
    }
    TOrigemTransacoes origem;
    origem.Tipo = tipo;
    origem.Escrit = m_escrit;
    origem.Inicio = m_inicio;
    origem.Fim = m_fim;
    origem.Destino = m_destino;
    origem.SomenteAcerto = SomenteAcerto;
    origem.Mensagens = &m_mensagens;
    origem.GerarInscricaoFederal = GerarInscricaoFederal;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOEMPRESA from ESCRITORIO where CODIGOESCRIT = ?"), {m_escrit});
    if (q.next()) origem.CodigoEmpresa = q.value(0).toInt();
    TnpqPowerParam parametros;
    parametros.AddParam(QStringLiteral("pDataInicial"), TnTipoParam::Date, QStringLiteral("Data Inicial"))
        .SetAsDate(m_inicio);
    parametros.AddParam(QStringLiteral("pCaminhoArquivo"), TnTipoParam::String, QStringLiteral("Arquivo")).SetValue(m_arquivo);
    TnMsgTree arvore;
    std::unique_ptr<TnDestinoContab> destino;
    if (m_destino == 1) destino = std::make_unique<TnDestinoContabImport>(&arvore);
    else if (m_destino == 2) destino = std::make_unique<TnDestinoContabIntegra>(&arvore);
    else destino = std::make_unique<TnDestinoContabPrevia>(&arvore);
    TnGerente gerente;
    gerente.Origem = &origem;
    gerente.Destino = destino.get();
    gerente.Parametros = &parametros;
    gerente.Gerar();
    for (const QString& t : arvore.Textos(ntMsgAviso)) m_mensagens.append({ntMsgAviso, t, false});
}

std::unique_ptr<TnContabilizacaoDovra> TnFactoryContabilizacaoDovra::NovaContabilizacao(const QDate& inicio, const QDate& fim,
                                                                                         int escrit, int destino,
                                                                                         const QList<int>& tipos,
                                                                                         const QString& arquivo, int)
{
    return std::make_unique<TnContabilizacaoDovra>(inicio, fim, escrit, destino, tipos, arquivo);
}
