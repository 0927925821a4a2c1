/*
 * Copies the accounts of one company's PLANOESPEC into DOVRACONTA when that table is empty. The
 * company and the optional groups come in as parameters and are checked first, and the chosen
 * accounts are then read into memory. The table is tested twice for existing accounts, before the
 * work and again inside the transaction that inserts them. A refused group or a filled chart is
 * raised as an exception, while a company without accounts, or a failure once the transaction has
 * begun, ends in a message and a normal return.
 */
#include "TarvoDPImportarPlanoEspec_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTime>
#include <vector>

N_REGISTRAR_CLASSE(TTarvoDPImportarPlanoEspec);

namespace {

// An account of the specific chart, as the accounts' query gives it.
struct TnMapperPlanoEspecImport {
    // The variants keep a null of the source distinct from an empty text, which the insert relies
    // on; a null type is read as 0.
    qint64 ContaCtb = 0;
    int TipoConta = 0;
    QVariant ClassifConta, DescrConta, NaturSaldo;
};

bool planoComContas()
{
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select count(*) from DOVRACONTA"));
    return q.next() && q.value(0).toLongLong() != 0;
}

QString planoEspecTextoTempo(qint64 ms)
{
    // Counts the milliseconds on from midnight, so 65250 ms reads "00:01:05.250".
    return QTime(0, 0).addMSecs(int(ms)).toString(QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace

void TTarvoDPImportarPlanoEspec::Executar()
{
    TnDMPowerParam::Executar();
    QElapsedTimer tempo;
    tempo.start();
    LimparMsgLista();
    auto& con = nDMConexao();

    bool ok = false;
    int empresa = Param(QStringLiteral("pCodigoEmpresa")).GetAsString().trimmed().toInt(&ok);
    // A parameter that is no whole number becomes -1 and goes through the queries like any other
    // company code.
    if (!ok) empresa = -1;
    const QString classificacoes = Param(QStringLiteral("pClassifConta")).GetAsString().trimmed();

    if (planoComContas()) throw EnException(TarvoSCaixaPlanoComDados);

    // The chosen groups: each a first-level synthetic account, all with the
    // same mask (letter case aside).
    QStringList filtro;
    // The company comes first because its placeholder precedes those of the groups; each group
    // then adds one condition and one value in the same order.
    QVariantList valores{empresa};
    if (!classificacoes.isEmpty()) {
        QString mascaraAnterior;
        bool primeira = true;
        QStringList mascaras;
        for (QString classif : classificacoes.split(u';')) {
            classif = classif.trimmed();
            // A group may arrive in quotes: '3' with its quotes becomes 3.
            if (classif.size() >= 2 && classif.startsWith(u'\'') && classif.endsWith(u'\'')) classif = classif.mid(1, classif.size() - 2);
            filtro << QStringLiteral("(CLASSIFCONTA like ?)");
            valores << classif + u'%';
            if (classif.size() > 1) throw EnException(TarvoSApenasClassifInicial);
            {
                QSqlQuery q = con.Executar(
                    QStringLiteral("select TIPOCONTA from PLANOESPEC where CODIGOEMPRESA = ? and CLASSIFCONTA = ?"), {empresa, classif});
                // A group missing from the company's chart passes here; a row of type 2 is
                // refused.
                if (q.next() && !q.value(0).isNull() && q.value(0).toInt() == 2) throw EnException(TarvoSContaCtbAnalitica);
            }
            // Also catches the empty part of a list such as "1;;2". The index into the masks below
            // needs a digit from 1 to 9.
            if (classif.size() != 1 || classif[0] < u'1' || classif[0] > u'9')
                throw EnException(QStringLiteral("A classificação '%1' não é um grupo do plano de contas (1 a 9).").arg(classif));
            // The nine masks are read once for the list. Without a configuration row they stay
            // empty, so the chosen groups then compare as equal.
            if (primeira) {
                QSqlQuery q = con.Executar(QStringLiteral(
                    "select MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, MASCGRUPO5, MASCGRUPO6, MASCGRUPO7, MASCGRUPO8, "
                    "MASCGRUPO9 from CFGPLANOESPEC where CODIGOEMPRESA = ?"), {empresa});
                for (int i = 0; i < 9; ++i) mascaras << QString();
                if (q.next())
                    for (int i = 0; i < 9; ++i) mascaras[i] = q.value(i).isNull() ? QString() : q.value(i).toString();
            }
            // Group 3 takes the mask at index 2.
            const QString mascara = mascaras[classif[0].unicode() - u'1'];
            if (!primeira && mascara.compare(mascaraAnterior, Qt::CaseInsensitive) != 0)
                throw EnException(TarvoSGruposCtbMascaraDiferente);
            mascaraAnterior = mascara;
            primeira = false;
        }
    }

    std::vector<TnMapperPlanoEspecImport> contas;
    {
        QString sql = QStringLiteral(
            "select CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO from PLANOESPEC where CODIGOEMPRESA = ?");
        // The outer parentheses keep the "or" of the groups inside the company's condition. Groups
        // 1 and 3 bind the company, "1%" and "3%".
        if (!filtro.isEmpty()) sql += QStringLiteral(" and (") + filtro.join(QStringLiteral(" or ")) + u')';
        sql += QStringLiteral(" order by CONTACTB");
        QSqlQuery q = con.Executar(sql, valores);
        while (q.next())
            contas.push_back({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2), q.value(3), q.value(4)});
    }
    if (contas.empty()) {
        QString nome;
        QSqlQuery q = con.Executar(QStringLiteral("select NOMEEMPRESA from EMPRESA where CODIGOEMPRESA = ?"), {empresa});
        if (q.next()) nome = q.value(0).toString();
        // The company code is padded to four digits, so 7 shows as 0007.
        Msg(ntMsgErro, QStringLiteral("A empresa '%1 - %2' não possuí plano de contas específico cadastrado")
                           .arg(QStringLiteral("%1").arg(empresa, 4, 10, QLatin1Char('0')), nome));
        return;
    }

    // Whether the chart is still empty is asked again in the transaction,
    // under the lock of the chart's codes held to the commit: an import of
    // another desktop at the same time waits, then finds the accounts.
    bool comDados = false;
    try {
        TnTransacaoScope transacao;
        nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRACONTA"), QStringLiteral("CODIGOCONTA"));
        if (planoComContas()) {
            // Tells the handler below that this exception has its own text and must reach the
            // caller; other failures become a message.
            comDados = true;
            throw EnException(TarvoSCaixaPlanoComDados);
        }
        const QString insert = QStringLiteral(
            "insert into DOVRACONTA (CODIGOCONTA, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO, BALANCOFINANCEIRO, "
            "MODALIDADECONTA, CODIGOMOEDA, CODIGOPESSOACONTA, GERARSERVVAR, CODIGOCONTABANC) "
            "values (?, ?, ?, ?, ?, '0', 0, null, null, null, null)");
        for (const TnMapperPlanoEspecImport& c : contas) {
            // The accounts come in code order, so those that keep their code are inserted before
            // the first one above the limit asks for a new code. A new code therefore can't take
            // one that a later account would keep: 9999 stays, 10000 is renumbered.
            qint64 codigo = c.ContaCtb;
            if (codigo > kMaiorCodigoMantido) {
                codigo = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("DOVRACONTA"), QStringLiteral("CODIGOCONTA")).toLongLong();
                // Steps past codes already in the chart until a free one is found.
                for (;;) {
                    QSqlQuery q = con.Executar(QStringLiteral("select CODIGOCONTA from DOVRACONTA where CODIGOCONTA = ?"), {codigo});
                    if (!q.next()) break;
                    ++codigo;
                }
            }
            con.Executar(insert, {codigo, c.TipoConta, c.ClassifConta.isNull() ? QVariant() : QVariant(c.ClassifConta.toString()),
                                  c.DescrConta.isNull() ? QVariant() : QVariant(c.DescrConta.toString()), c.NaturSaldo});
        }
        transacao.Commit();
        Msg(ntMsgAviso, QStringLiteral("Operação concluída! Tempo decorrido: ") + planoEspecTextoTempo(tempo.elapsed()));
    } catch (const std::exception&) {
        if (comDados) throw;
        Msg(ntMsgErro, QStringLiteral("Ocorreu erro no processamento, processo cancelado!"));
    }
}
