#include "remittance/TarvoRemDestRetorno400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <algorithm>

QHash<qint64, TnContaRetorno400> TTarvoRemDestRetorno400::CarregarContas(const QList<qint64>& nossosNumeros, int banco,
                                                                        const QString& codigoEscrit)
{
    const TnCondicao filtroEscrit = codigoEscrit.trimmed().isEmpty()
                                        ? TnCondicao()
                                        : FilterInterval(QStringLiteral("cr.CODIGOESCRIT"), codigoEscrit.trimmed());
    QList<qint64> chaves;
    for (qint64 n : nossosNumeros)
        if (!chaves.contains(n)) chaves << n;
    QHash<qint64, TnContaRetorno400> contas;
    for (qsizetype ini = 0; ini < chaves.size(); ini += TamanhoLoteChaves) {
        const qsizetype n = std::min<qsizetype>(TamanhoLoteChaves, chaves.size() - ini);
        QStringList marcas;
        QVariantList valores{banco};
        for (qsizetype k = 0; k < n; ++k) {
            marcas << QStringLiteral("?");
            valores << chaves.at(ini + k);
        }
        QString sql = QStringLiteral(
                          "select cr.CODIGOESCRIT, cr.CODIGOCLIENTE, cr.VALORCR, cr.NUMERODCTOCR, cr.CODIGOCAIXACONTA, "
                          "c.RAZAOSOCIALCLIENTE, pf.NOME, cr.NOSSONUMERO from CONTARECEBER cr "
                          "join CAIXACONTA cc on cc.CODIGOCAIXACONTA = cr.CODIGOCAIXACONTA "
                          "join CLIENTE c on c.CODIGOCLIENTE = cr.CODIGOCLIENTE "
                          "left join PESSOAFINANCEIRO pf on pf.CODIGOPESSOAFIN = cr.CODIGOESCRIT "
                          "where cc.CODIGOBANCO = ? and cr.NOSSONUMERO in (") +
                      marcas.join(u',') + QStringLiteral(") ");
        if (!filtroEscrit.IsEmpty()) {
            sql += QStringLiteral("and ") + filtroEscrit.Sql + u' ';
            valores += filtroEscrit.Valores;
        }
        sql += QStringLiteral("order by cr.NOSSONUMERO, cr.CODIGOESCRIT, cr.NUMERODCTOCR");
        QSqlQuery q = nDMConexao().Executar(sql, valores);
        while (q.next()) {
            const qint64 nn = q.value(7).toLongLong();
            if (contas.contains(nn)) continue;
            TnContaRetorno400 c;
            c.CodigoEscrit = q.value(0).toInt();
            c.CodigoCliente = q.value(1).toInt();
            c.ValorCR = Decimal::fromVariant(q.value(2), 2);
            c.NumeroDctoCR = q.value(3).toString();
            c.CodigoCaixaConta = q.value(4).toInt();
            c.RazaoSocialCliente = q.value(5).toString();
            c.Nome = q.value(6).toString();
            contas.insert(nn, c);
        }
    }
    return contas;
}

void TTarvoRemDestRetorno400::RecusarOcorrencia(const QString& arquivo, int linha, const QString& ocorrencia,
                                                const QString& documento)
{
    Registro.TipoInscr = TTarvoDMRemessa::stNaoPostar;
    SetMensagem(QStringLiteral("%1, linha %2: ocorrência %3 do documento %4 não é liquidação; não baixado.")
                    .arg(arquivo)
                    .arg(linha)
                    .arg(ocorrencia, documento),
                ntMsgInformacao);
}

void TTarvoRemDestRetorno400::PostarRetorno()
{
    TTarvoDMRemessa* dm = DMRem();
    dm->InserirCtRecebida();
    while (dm->ProximaMsg()) SetMensagem(dm->GetMensagem(), ntMsgAviso);
    ErrosRecebimento += dm->ErrosInserirRecebimento;
    dm->LimparMensagens();
}

qint64 TTarvoRemDestRetorno400::InteiroAparado(const TnLinhaRetorno& ln, int a, int b, const QString& nome)
{
    const QString t = ln.Pos(a, b).trimmed();
    qint64 n = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') ln.Invalido(a, b, nome);
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QDate TTarvoRemDestRetorno400::DataDDMMAASeculo20(const TnLinhaRetorno& ln, int a, int b, const QString& nome)
{
    const QString t = ln.Pos(a, b);
    if (t.trimmed().isEmpty() || t == QString(t.size(), u'0')) return QDate();
    for (const QChar c : t)
        if (c < u'0' || c > u'9') ln.Invalido(a, b, nome);
    const QDate d(2000 + t.mid(4, 2).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (!d.isValid()) ln.Invalido(a, b, nome);
    return d;
}
