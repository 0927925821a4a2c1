#include "TarvoDPAlterarClassifCaixaPlano_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "transacoes/DovraClassificacao.h"
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTime>
#include <vector>

N_REGISTRAR_CLASSE(TTarvoDPAlterarClassifCaixaPlano);

namespace {

QString alterarClassifParam(int grupo) { return QStringLiteral("pNewMasc%1").arg(grupo); }

// A level's value as a number; one that is not a number counts as 0.
qint64 alterarClassifValorNivel(const QString& nivel)
{
    bool ok = false;
    const qint64 v = nivel.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// The masks of the nine groups as stored (an empty text for none).
QStringList mascarasAtuais()
{
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, MASCGRUPO5, MASCGRUPO6, MASCGRUPO7, MASCGRUPO8, "
        "MASCGRUPO9 from DOVRACFGCONTA"));
    if (!q.next() || q.value(0).isNull()) throw EnException(TarvoSAlterarEstrCaixaPlanoInexistente);
    QStringList m;
    for (int i = 0; i < 9; ++i) m << (q.value(i).isNull() ? QString() : q.value(i).toString());
    return m;
}

} // namespace

void TTarvoDPAlterarClassifCaixaPlano::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    for (int n = 1; n <= 9; ++n) Param(alterarClassifParam(n)).SetValue(QVariant());
}

void TTarvoDPAlterarClassifCaixaPlano::Executar()
{
    TnDMPowerParam::Executar();
    FNaoConfirmado = false;
    auto& con = nDMConexao();
    try {
        const QStringList atuais = mascarasAtuais();
        QStringList novas;
        QStringList filtro;
        QVariantList valores;
        for (int n = 1; n <= 9; ++n) {
            QString nova = Param(alterarClassifParam(n)).GetAsString().trimmed();
            if (!nova.isEmpty()) {
                if (nova.size() > kTamanhoMaximoMascara) throw EnException(TarvoSAlterarEstrCaixaPlanoMascMaior.arg(n));
                if (!ValidarMascaraPlanoContas(nova)) throw EnException(TarvoSAlterarEstrCaixaPlanoMascFormatoIvalido.arg(n));
                if (nova.compare(atuais[n - 1], Qt::CaseInsensitive) != 0) {
                    filtro << QStringLiteral("CLASSIFCONTA like ?");
                    valores << QString::number(n) + u'%';
                } else {
                    Msg(ntMsgAviso, TarvoSAlterarEstrCaixaPlanoMascIgual.arg(n));
                    nova.clear();
                }
            }
            novas << nova;
        }
        if (filtro.isEmpty()) throw EnException(TarvoSAlterarEstrCaixaPlanoMascNaoInformada);

        struct Conta {
            QVariant codigo;
            QString classif;
        };
        const auto lerContas = [&] {
            std::vector<Conta> lidas;
            QSqlQuery q = con.Executar(QStringLiteral("select CODIGOCONTA, CLASSIFCONTA from DOVRACONTA where ")
                                           + filtro.join(QStringLiteral(" or ")) + QStringLiteral(" order by CODIGOCONTA"),
                                       valores);
            while (q.next()) lidas.push_back({q.value(0), q.value(1).toString()});
            return lidas;
        };
        std::vector<Conta> contas = lerContas();
        if (contas.empty()) throw EnException(TarvoSSemRegCaixaPlano);

        nMessageDlg(TarvoSAlterarEstrCaixaPlanoAtencao, mtInformation, {QStringLiteral("Ok")});
        if (nMessageDlg(TarvoSAlterarEstrCaixaPlanoConfirmacao, mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")})
            != 0) {
            FNaoConfirmado = true;
            return;
        }

        ConfigurarProgressoTotal(int(contas.size()));
        ConfigurarProgressoParcial(int(contas.size()), TarvoSAlterarEstrCaixaPlanoExecutar);
        QElapsedTimer tempo;
        tempo.start();
        try {
            TnTransacaoScope transacao;
            // The masks and accounts are read again under the lock of the
            // chart's configuration, held to the commit: masks another
            // desktop changed after they were read here (the same change run
            // at the same time) stop this run, and accounts added meanwhile
            // are laid out too.
            nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRACFGCONTA"), TnCondicao());
            if (mascarasAtuais() != atuais) throw EnException(TarvoSAlterarEstrCaixaPlanoAlteradaPorOutro);
            contas = lerContas();
            int alteradas = 0;
            for (Conta& c : contas) {
                const int grupo = GrupoClassificacao(c.classif);
                const QString mascara = grupo >= 1 && grupo <= 9 ? novas[grupo - 1] : QString();
                const QStringList niveis = c.classif.split(u'.');
                const QString nova = FormatarClassificacao(mascara, c.classif);
                const QStringList novosNiveis = nova.split(u'.');
                if (niveis.size() != novosNiveis.size())
                    throw EnException(TarvoSAlterarEstrCaixaPlanoErroFormato.arg(c.classif, nova));
                for (int i = 0; i < niveis.size(); ++i)
                    if (alterarClassifValorNivel(niveis[i]) != alterarClassifValorNivel(novosNiveis[i]))
                        throw EnException(TarvoSAlterarEstrCaixaPlanoErroFormato.arg(c.classif, nova));
                c.classif = nova;
                ++alteradas;
                IncProgressoTotal();
                IncProgressoParcial();
            }
            try {
                for (const Conta& c : contas)
                    con.Executar(QStringLiteral("update DOVRACONTA set CLASSIFCONTA = ? where CODIGOCONTA = ?"), {c.classif, c.codigo});
            } catch (const std::exception&) {
                throw EnException(TarvoSAlterarEstrCaixaPlanoQuebraEstrutura);
            }
            for (int n = 1; n <= 9; ++n)
                if (!novas[n - 1].isEmpty())
                    con.Executar(QStringLiteral("update DOVRACFGCONTA set MASCGRUPO%1 = ?").arg(n), {novas[n - 1]});
            transacao.Commit();
            Msg(ntMsgInformacao, TarvoSAlterarEstrCaixaPlanoResultado.arg(alteradas));
            Msg(ntMsgAviso, QStringLiteral("Tempo decorrido: ")
                                + QTime(0, 0).addMSecs(int(tempo.elapsed())).toString(QStringLiteral("hh:mm:ss.zzz")));
            Msg(ntMsgConfirmacao, QStringLiteral("Operação concluída!"));
        } catch (const std::exception& e) {
            throw EnException(TarvoSAlterarEstrCaixaPlanoErroFinal + QStringLiteral("\r\n") + nTextoErro(e));
        }
    } catch (const std::exception& e) {
        QString texto = nTextoErro(e);
        texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        Msg(ntMsgErro, texto);
        throw EnException(texto);
    }
}
