/*
 * Builds the path a remittance file is written to. NomeArquivo looks up the layout's options,
 * starts from the folder, ended by a separator, or from the path given, and appends a name made by
 * the bank's rule. Each rule reads the cash account through lerConta and adds the date it is
 * handed; nothing is kept between calls. A missing value raises in the two names built on the
 * account number and becomes a default in the other two.
 */
#include "remittance/TarvoNomeArquivoRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <QDir>
#include <QSqlQuery>

namespace TarvoNomeArquivoRemessa {

namespace {

// The columns of the cash account, as text; a null column gives a null
// QString.
QStringList lerConta(int caixaConta, const QString& colunas, int quantas)
{
    // `colunas` becomes part of the SQL text while the account code is bound, so it must be a
    // literal of the code, with `quantas` columns.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select %1 from CAIXACONTA where CODIGOCAIXACONTA = ?").arg(colunas), {caixaConta});
    QStringList r;
    const bool achou = q.next();
    // Without an account the list still has `quantas` entries, all null, so callers can index it
    // and test isNull.
    for (int i = 0; i < quantas; ++i) {
        const QVariant v = achou ? q.value(i) : QVariant();
        r << (v.isNull() || !v.isValid() ? QString() : v.toString().trimmed());
    }
    q.finish();
    return r;
}

QString nomeContaArquivo(const char* prefixo, int caixaConta, const QDate& data)
{
    const QStringList v = lerConta(caixaConta, QStringLiteral("NUMEROCONTA, DIGITOCONTA, NUMEROARQREM"), 3);
    if (v[0].isNull()) throw EnException(QStringLiteral("O Número da Conta não foi encontrado."));
    if (v[1].isNull()) throw EnException(QStringLiteral("O Digito da Conta não foi encontrado."));
    if (v[2].isNull()) throw EnException(QStringLiteral("O Número do Arquivo de Remessa não foi encontrado."));
    // With "R400_", account 12345, digit 6 and file number 7 on 5 March 2024 give
    // "R400_1234567_0060_05032024_7.REM".
    return QString::fromLatin1(prefixo) + v[0] + v[1] + v[2] + QStringLiteral("_0060_") +
           data.toString(QStringLiteral("ddMMyyyy")) + u'_' + v[2] + QStringLiteral(".REM");
}

} // namespace

QString PegarCodigoMesSicredi(const QDate& data)
{
    static const char* const codigos = "123456789OND";
    // An invalid date counts as January, which keeps the index within the twelve characters.
    const int mes = data.isValid() ? data.month() : 1;
    return QString(QLatin1Char(codigos[mes - 1]));
}

QString GerarNomeArquivoSicredi400(int caixaConta, const QDate& data)
{
    QString cedente = lerConta(caixaConta, QStringLiteral("CODIGOCEDENTE"), 1).first();
    if (cedente.isNull()) cedente = QStringLiteral("0");
    // Code 123 on 5 October gives "00123O05.CRM"; a longer code keeps its first five characters.
    return cedente.rightJustified(5, u'0').left(5) + PegarCodigoMesSicredi(data) + data.toString(QStringLiteral("dd")) +
           QStringLiteral(".CRM");
}

QString GerarNomeArquivoSicoob240(int caixaConta, const QDate& data)
{
    QString numero = lerConta(caixaConta, QStringLiteral("NUMEROARQREM"), 1).first();
    if (numero.isNull()) numero = QStringLiteral("01");
    return QStringLiteral("CBR") + data.toString(QStringLiteral("yyyyMMdd")) + numero.rightJustified(2, u'0') +
           QStringLiteral(".REM");
}

QString GerarNomeArquivoUnicred400(int caixaConta, const QDate& data)
{
    return nomeContaArquivo("R400_", caixaConta, data);
}

QString GerarNomeArquivoUniPrime400(int caixaConta, const QDate& data)
{
    return nomeContaArquivo("cb", caixaConta, data);
}

QString PastaComSeparador(const QString& pasta)
{
    QString p = QDir::fromNativeSeparators(pasta);
    // An empty folder stays empty, since a separator alone would point to the root.
    if (p.isEmpty()) return p;
    while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
    return p.endsWith(u'/') ? p : p + u'/';
}

QString NomeArquivo(int leiaute, int caixaConta, const QString& pasta, const QString& caminho, const QDate& data)
{
    const TnOpcoesLeiaute& o = TarvoLeiautesRemessa::Opcoes(leiaute);
    const QString inicio = o.GravaEmPasta ? PastaComSeparador(pasta) : caminho;
    switch (o.NomeArquivo) {
    case TnNomeArquivoLeiaute::Sicredi400: return inicio + GerarNomeArquivoSicredi400(caixaConta, data);
    case TnNomeArquivoLeiaute::Unicred400: return inicio + GerarNomeArquivoUnicred400(caixaConta, data);
    case TnNomeArquivoLeiaute::Sicoob240: return inicio + GerarNomeArquivoSicoob240(caixaConta, data);
    case TnNomeArquivoLeiaute::Uniprime400: return inicio + GerarNomeArquivoUniPrime400(caixaConta, data);
    case TnNomeArquivoLeiaute::Caminho: break;
    }
    return caminho;
}

} // namespace TarvoNomeArquivoRemessa
