/*
 * Rebuilds the stored postings of an office and period in one pass through Executar. The selected
 * kinds are first filtered by the office's configuration into FGerar, then split into FGerarFin
 * and FGerarDovra, one list for each of the two generators. Deletion works from FGerar and
 * generation from the split lists, so both steps must come before the transaction's work. Each
 * generator's messages are copied into this process's own message tree.
 */
#include "nDovraDPGerarIntegracaoContabil_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nAction.h"
#include "transacoes/FuncoesTransacao.h"
#include <QSet>
#include <algorithm>
#include <functional>
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDPGerarIntegracaoContabil);

namespace {

// A new chunk of keys starts once the current one's text passes this length.
constexpr int kTamanhoLote = 900;

// The link table of a kind of origin.
QString tabelaVinculo(int tipo, bool edicaoZero)
{
    // The edition matters for kind 0 only. Kinds 2, 3 and 4 share the default table, which is why
    // the deletion also filters them by finality and settlement type.
    switch (tipo) {
    case 0: return edicaoZero ? QStringLiteral("CONTARECEBERCTB") : QStringLiteral("DOVRACONTARECEBERCABCTB");
    case 1: return QStringLiteral("DOVRACONTAPAGARCABCTB");
    case 5: return QStringLiteral("SERVICONOTACTB");
    case 6: return QStringLiteral("VENDACTB");
    case 7: return QStringLiteral("OBRAORCAMENTOCTB");
    case 8: return QStringLiteral("NOTAENTRADACTB");
    default: return QStringLiteral("DOVRAACERTOCTB");
    }
}

bool tipoTransacao(int tipo)
{
    // Either edition would do as the argument, since it changes only the table of kind 0 and
    // neither of its names is the settlement table.
    return tabelaVinculo(tipo, true) == QStringLiteral("DOVRAACERTOCTB");
}

// "?, ?, ?" and the values, appended to `valores`.
QString marcas(const QList<int>& lista, QVariantList& valores)
{
    // Marks and values grow together, so the caller must call this at the point where the marks
    // stand among its other parameters. The list [4, 7] gives "?, ?" and appends 4 and 7.
    QStringList m;
    for (int v : lista) {
        m << QStringLiteral("?");
        valores << v;
    }
    return m.join(QStringLiteral(", "));
}

} // namespace

QString TnDovraDPGerarIntegracaoContabil::MsgNaoContabiliza()
{
    return QStringLiteral("Escritório Selecionado está Configurado para não Contabilizar.");
}

QString TnDovraDPGerarIntegracaoContabil::MsgSucesso()
{
    return QStringLiteral("Dados Contábeis Gerados com Sucesso!");
}

QStringList TnDovraDPGerarIntegracaoContabil::OpcoesContabilizacaoGerarByModulo(const QSet<int>& modulos)
{
    QStringList r;
    // The number after "=" is the kind that filtrarTipos reads back from pGerar, so it must agree
    // with the cases of tabelaVinculo and separar. Having both modules still adds the six options
    // once.
    if (modulos.contains(nmTarvo) || modulos.contains(nmDovra))
        r << QStringLiteral("Conta Receber=0") << QStringLiteral("Conta Pagar=1") << QStringLiteral("Recebimento=2")
          << QStringLiteral("Pagamento=3") << QStringLiteral("Movimentação=4") << QStringLiteral("Faturamento=5");
    if (modulos.contains(nmSulma)) r << QStringLiteral("Vendas=6");
    if (modulos.contains(nmPelvo)) r << QStringLiteral("Empreendimento=7") << QStringLiteral("Nota Entrada=8");
    return r;
}

void TnDovraDPGerarIntegracaoContabil::AntesConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::AntesConfigurar(form);
    Param(QStringLiteral("pGerar")).Itens = OpcoesContabilizacaoGerarByModulo(ModulosDoPrograma());
}

int TnDovraDPGerarIntegracaoContabil::contabiliza(const QString& tabela) const
{
    // A table name cannot be bound as a parameter, so it is put into the text; the callers pass
    // fixed names. A null or non-numeric value counts as 0, as a missing row does.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CONTABILIZA from %1 where CODIGOESCRIT = ?").arg(tabela),
                                        {FCodigoEscrit});
    return q.next() ? q.value(0).toString().trimmed().toInt() : 0;
}

void TnDovraDPGerarIntegracaoContabil::Executar()
{
    TnDMPowerParam::Executar();
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    if (FDataInicial.isValid() && FDataFinal.isValid() && FDataFinal < FDataInicial)
        throw EnParam(QStringLiteral("pDataFinal"), QStringLiteral("A data final não pode anteceder a data inicial, verifique!"));
    FDeletarExistente = Param(QStringLiteral("pDeletar")).GetAsString().trimmed() == u"1";
    // The filter runs first because separar reads both FGerar and the financial setting that it
    // loads.
    filtrarTipos();
    separar();

    TnTransacaoScope transacao;
    // The office's postings are held from the reading of what exists to the
    // commit: a run of another desktop at the same time waits and then finds
    // this one's postings.
    TnContabilizacaoDovra::TravarPrevia(FCodigoEscrit);
    // Deletion must precede generation, or it would remove the postings just made.
    if (FDeletarExistente) excluirExistentes();
    if (!FGerarFin.isEmpty()) gerarFin();
    if (!FGerarDovra.isEmpty()) gerarDovra();
    // An exception from any step above skips this commit, so the old postings are not given up for
    // a generation that failed.
    transacao.Commit();
}

void TnDovraDPGerarIntegracaoContabil::filtrarTipos()
{
    // -1 means not read yet. Each setting is queried at most once, and one still at -1 after the
    // loop belongs to a module with no kind selected, which gives no message.
    FContabilizarFinDovra = -1;
    FContabilizarInc = -1;
    FGerar.clear();
    for (const QString& parte : Param(QStringLiteral("pGerar")).GetAsString().trimmed().split(u';', Qt::SkipEmptyParts)) {
        bool numero = false;
        int v = parte.trimmed().toInt(&numero);
        if (!numero) v = 0;
        // Kinds 0 to 5 share the financial setting. Any value but 0 lets them post; separar later
        // tells 2 from the others.
        if (v >= 0 && v < 6) {
            if (FContabilizarFinDovra < 0) FContabilizarFinDovra = contabiliza(QStringLiteral("DOVRACFGFINANCEIRO"));
            if (FContabilizarFinDovra != 0) FGerar << v;
        } else if (v == 6) {
            if (contabiliza(QStringLiteral("DOVRACFGVENDA")) != 0) FGerar << v;
            else MsgTree().Add(ntMsgErro, QStringLiteral("Módulo Vendas: ") + MsgNaoContabiliza());
        } else if (v == 7 || v == 8) {
            if (FContabilizarInc < 0) FContabilizarInc = contabiliza(QStringLiteral("DOVRACFGINCORPORACAO"));
            if (FContabilizarInc != 0) FGerar << v;
        }
    }
    // Reported after the loop so that a module with several refused kinds gives one line.
    if (FContabilizarFinDovra == 0) MsgTree().Add(ntMsgErro, QStringLiteral("Módulo Financeiro: ") + MsgNaoContabiliza());
    if (FContabilizarInc == 0) MsgTree().Add(ntMsgErro, QStringLiteral("Módulo Incorporação: ") + MsgNaoContabiliza());
}

void TnDovraDPGerarIntegracaoContabil::separar()
{
    FGerarDovra.clear();
    FGerarFin.clear();
    const bool edicaoZero = PegarProduto() == 0;
    QStringList fin;
    // Duplicates are dropped because a receipt may turn into kind 4 while 4 is selected as well;
    // "2;4" must not generate the movements twice.
    const auto dovra = [this](int tipo) {
        if (!FGerarDovra.contains(tipo)) FGerarDovra << tipo;
    };
    for (int tipo : FGerar) {
        // In edition 0 the kinds 0, 2 and 5 become "1;2;0" for the billing process and leave the
        // engine nothing. If the financial setting is 2, they become "1;0" and the engine gets
        // kind 4.
        switch (tipo) {
        case 0:
            if (edicaoZero) fin << QStringLiteral("1");
            else dovra(0);
            break;
        case 2:
            if (!edicaoZero) dovra(2);
            else if (FContabilizarFinDovra == 2) dovra(4);   // posted as movements
            else fin << QStringLiteral("2");
            break;
        case 5: fin << QStringLiteral("0"); break;
        default:
            if (tipo >= 1 && tipo <= 8) dovra(tipo);
            break;
        }
    }
    FGerarFin = fin.join(u';');
}

void TnDovraDPGerarIntegracaoContabil::excluirExistentes()
{
    auto& con = nDMConexao();
    const bool edicaoZero = PegarProduto() == 0;

    // The keys of the period's postings of every kind: a transaction counts
    // when its settlement, of the kind's finality and types, also lies in
    // the period.
    QList<qint64> chaves;
    QSet<qint64> vistas;
    for (int tipo : FGerar) {
        QVariantList valores;
        QString sql = QStringLiteral("select CT.DOVRACHAVELCTOCTB from DOVRALCTOCTB CT join %1 CO on CO.CODIGOESCRIT = "
                                     "CT.CODIGOESCRIT and CO.DOVRACHAVELCTOCTB = CT.DOVRACHAVELCTOCTB")
                          .arg(tabelaVinculo(tipo, edicaoZero));
        if (tipoTransacao(tipo)) {
            // The values must follow the marks in the text: finality and settlement types stand in
            // the join, so they come before the office and the dates of the where clause.
            valores << (tipo == 2 ? 1 : tipo == 3 ? 2 : 3);
            sql += QStringLiteral(" join DOVRAACERTO AC on AC.CODIGOESCRIT = CO.CODIGOESCRIT and AC.CODIGOACERTO = "
                                  "CO.CODIGOACERTO and AC.FINALIDADEACERTO = ? and AC.TIPOACERTO in (%1)")
                       .arg(marcas(TnContabilizacaoDovra::TiposAcerto(tipo), valores));
        }
        sql += QStringLiteral(" where CT.CODIGOESCRIT = ? and CT.DATALCTOCTB between ? and ?");
        valores << FCodigoEscrit << FDataInicial << FDataFinal;
        if (tipoTransacao(tipo)) {
            sql += QStringLiteral(" and AC.DATAACERTO between ? and ?");
            valores << FDataInicial << FDataFinal;
        }
        QSqlQuery q = con.Executar(sql, valores);
        while (q.next()) {
            const qint64 chave = q.value(0).toLongLong();
            // The joins can return the same key more than once, within a kind or across kinds; it
            // is kept once, in the order first met.
            if (!vistas.contains(chave)) {
                vistas.insert(chave);
                chaves << chave;
            }
        }
    }

    // Chunks of keys, each deleted by its own statements with the keys bound.
    QList<QList<qint64>> lotes;
    int tamanho = 0;
    for (qint64 chave : chaves) {
        // The length is tested before a key is added, so a chunk may end slightly over the limit.
        // With keys of 6 digits the first adds 6 and each later one 7 with its comma: 129 keys
        // make 902, and the 130th opens a new chunk.
        if (lotes.isEmpty() || tamanho > kTamanhoLote) {
            lotes.append(QList<qint64>());
            tamanho = 0;
        }
        const QString texto = QString::number(chave);
        tamanho += int(texto.size()) + (lotes.last().isEmpty() ? 0 : 1);
        lotes.last() << chave;
    }
    if (lotes.isEmpty()) return;

    QStringList tabelas;
    if (edicaoZero) tabelas << QStringLiteral("LCTOGERDOVRA") << QStringLiteral("LCTOCTBDOVRA");
    for (int tipo : FGerar) tabelas << tabelaVinculo(tipo, edicaoZero);
    // The posting tables come last, so link rows go before the postings they point to. A link
    // table listed twice, as for kinds 2 and 3, does no harm: the second delete finds nothing
    // left.
    tabelas << QStringLiteral("DOVRALCTOGER") << QStringLiteral("DOVRALCTOCTB");
    for (const QList<qint64>& lote : lotes) {
        QStringList m;
        QVariantList valores{FCodigoEscrit};
        for (qint64 chave : lote) {
            m << QStringLiteral("?");
            valores << chave;
        }
        const QString filtro =
            QStringLiteral(" where CODIGOESCRIT = ? and DOVRACHAVELCTOCTB in (%1)").arg(m.join(QStringLiteral(", ")));
        for (const QString& tabela : tabelas) {
            TnTransacaoScope comando;
            con.Executar(QStringLiteral("delete from ") + tabela + filtro, valores);
            comando.Commit();
        }
    }
}

void TnDovraDPGerarIntegracaoContabil::gerarFin()
{
    const QString classe = QStringLiteral("TTarvoDPGerarContabilizacao");
    const QString sufixo = QStringLiteral("DovraLctoCtbFinVelho");
    auto* dp = dynamic_cast<TnDMPowerParam*>(CriarDM(classe, nullptr, sufixo));
    // The cast also gives null for an object of another type, so both cases end in this message.
    // The test comes before the guard below, which needs an object to destroy.
    if (!dp) throw EnException(QStringLiteral("Classe %1 não registrada.").arg(classe));
    struct TDestruir {
        TnDMPowerParam* dp;
        ~TDestruir() { DestruirDMDefinitivo(dp); }
    } destruir{dp};
    dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(FCodigoEscrit);
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(FDataInicial);
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(FDataFinal);
    // The same destination that gerarDovra gives the engine, so both halves of the run go to one
    // place.
    dp->Param(QStringLiteral("pDestino")).SetAsInteger(3);
    dp->Param(QStringLiteral("pGerar")).SetAsString(FGerarFin);
    // The configuration its form would run.
    dp->DepoisConfigurar(nullptr);

    // Its lines are shown also when it fails; success is told only when it
    // ended without a failure and said nothing.
    const auto mostrar = [this, dp](bool falhou) {
        const QList<TnMensagem>& itens = dp->MsgTree().Itens();
        if (itens.isEmpty()) {
            if (!falhou) MsgTree().Add(ntMsgInformacao, MsgSucesso());
            return;
        }
        // The parent line takes the lowest type value among the process's top lines; the starting
        // value remains when none is lower.
        TnTipoMensagem nivel = ntMsgConfirmacao;
        for (const TnMensagem& m : itens) nivel = std::min(nivel, m.Tipo);
        TnMensagem& no = MsgTree().Add(nivel, QStringLiteral("Gerar Integração Contábil"));
        // AddFilho takes only a type and a text, so the deeper lines are copied over separately.
        // They have to be copied because the process and its tree are destroyed on return.
        for (const TnMensagem& m : itens) TnMsgTree::AddFilho(no, m.Tipo, m.Texto).Filhos = m.Filhos;
    };
    try {
        dp->Executar();
    } catch (...) {
        // Must run before the exception leaves, since the guard then destroys the process together
        // with its messages.
        mostrar(true);
        throw;
    }
    // Stands outside the try block, so a failure while showing the lines does not show them a
    // second time.
    mostrar(false);
}

void TnDovraDPGerarIntegracaoContabil::gerarDovra()
{
    auto motor = TnFactoryContabilizacaoDovra::NovaContabilizacao(FDataInicial, FDataFinal, FCodigoEscrit, 3, FGerarDovra,
                                                                  QString(), 0);
    motor->Gerar();
    MostrarMensagensMotor(MsgTree(), motor->Mensagens(), PegarProduto() == 0);
}

void TnDovraDPGerarIntegracaoContabil::MostrarMensagensMotor(TnMsgTree& arvore,
                                                             const QList<TnMensagemContabilizacao>& mensagens, bool comRaiz)
{
    // Without this an empty list would leave a root line with nothing under it.
    if (mensagens.isEmpty()) return;
    // The lines as a tree first (parent of each line, -1 at the top or under
    // the root), then written depth first.
    const int n = int(mensagens.size());
    QList<int> pai(n, -1);
    for (int i = 1; i < n - 1; ++i)
        if (mensagens[i].Detalhe) pai[i] = i - 1;
    QList<QList<int>> filhos(n);
    QList<int> topo;
    for (int i = 0; i < n; ++i) (pai[i] < 0 ? topo : filhos[pai[i]]) << i;

    // A std::function, because the lambda has to call itself by name. While `no` is in use only
    // its own children are added.
    const std::function<void(TnMensagem&, int)> escrever = [&](TnMensagem& acima, int i) {
        TnMensagem& no = TnMsgTree::AddFilho(acima, mensagens[i].Tipo, mensagens[i].Texto);
        for (int f : filhos[i]) escrever(no, f);
    };
    if (comRaiz) {
        TnMensagem& raiz = arvore.Add(ntMsgInformacao, QStringLiteral("Gerar Integração Contábil - Novo"));
        // The root is filled completely before other lines join the tree, so the last message
        // stands above the middle ones: of three plain lines, 0 and 2 go under the root and 1
        // follows it at the top level. A single message is both first and last and is written
        // once.
        for (int i : topo) {
            // Lines that are neither the first nor the last, without the
            // detail flag, stay at the top level.
            if (i != 0 && i != n - 1) continue;
            escrever(raiz, i);
        }
        for (int i : topo)
            if (i != 0 && i != n - 1) {
                TnMensagem& no = arvore.Add(mensagens[i].Tipo, mensagens[i].Texto);
                for (int f : filhos[i]) escrever(no, f);
            }
        return;
    }
    // Without a root the first and the last line get no special place, and the top lines keep the
    // engine's order.
    for (int i : topo) {
        TnMensagem& no = arvore.Add(mensagens[i].Tipo, mensagens[i].Texto);
        for (int f : filhos[i]) escrever(no, f);
    }
}
