/*
 * Validates the parameters of a posting run, checks what is already stored for balance and then
 * hands the work to the posting engine. ValidarDado reads the office, the period and the kinds
 * into members, and Executar works from those members, so it needs a validation just before it.
 * The balance check is the last step of validation and can end the run with EAbort before anything
 * is generated. Executar empties the list of kinds when it leaves, so each run starts from a fresh
 * reading.
 */
#include "nDovraDPGerarContabilizacao_U.h"
#include "nDovraRRConferenciaLctoContabil_U.h"
#include "contabil/nContabilizacaoDovra.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDPGerarContabilizacao);

QString TnDovraDPGerarContabilizacao::NomeTipo(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("Conta Receber");
    case 1: return QStringLiteral("Conta Pagar");
    case 2: return QStringLiteral("Recebimento");
    case 3: return QStringLiteral("Pagamento");
    case 5: return QStringLiteral("Faturamento");
    case 6: return QStringLiteral("Vendas");
    case 7: return QStringLiteral("Empreendimento");
    case 8: return QStringLiteral("Nota Entrada");
    // Kind 4 has no case of its own and gets its name here, as does any number not listed.
    default: return QStringLiteral("Movimentação");
    }
}

QString TnDovraDPGerarContabilizacao::MsgDivergencia()
{
    return QStringLiteral(" - Existe divergência entre valores de débito e crédito, deseja verificar?");
}

void TnDovraDPGerarContabilizacao::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p); };
}

void TnDovraDPGerarContabilizacao::AntesConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::AntesConfigurar(form);
    // Fixes the choice to export before the form is set up; DepoisConfigurar then disables the
    // field, so the user cannot change it.
    if (PegarProduto() == 2) Param(QStringLiteral("pTipoCtb")).SetValue(QStringLiteral("1"));
}

void TnDovraDPGerarContabilizacao::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The real-estate edition only exports.
    if (PegarProduto() == 2) npqPowerParam.EdEnabledField(QStringLiteral("pTipoCtb"), false);
}

void TnDovraDPGerarContabilizacao::npqPowerParamParamChange(TnParamItem& p)
{
    if (p.Nome.compare(QStringLiteral("pTipoCtb"), Qt::CaseInsensitive) != 0) return;
    // Blank or non-numeric text converts to 0 and so counts as not exporting.
    const bool exportacao = p.GetAsString().trimmed().toInt() == 1;
    npqPowerParam.EdEnabledField(QStringLiteral("pArquivoDestino"), exportacao);
    npqPowerParam.EdRequiredField(QStringLiteral("pArquivoDestino"), exportacao);
    // Executar reads this parameter whether or not its field is enabled, so a "1" ticked earlier
    // has to be reset before the field is disabled.
    if (!exportacao) Param(QStringLiteral("pGerarInscFederal")).SetValue(QStringLiteral("0"));
    npqPowerParam.EdEnabledField(QStringLiteral("pGerarInscFederal"), exportacao);
    npqPowerParam.EdRequiredField(QStringLiteral("pGerarInscFederal"), exportacao);
}

void TnDovraDPGerarContabilizacao::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    bool ok = false;
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed().toInt(&ok);
    if (!ok) FCodigoEscrit = 0;
    // Only edition 0 needs the office tied to a company and an establishment. A missing office row
    // gives the same message as a null company, and the second column is read only once a row is
    // known to exist.
    if (PegarProduto() == 0) {
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from ESCRITORIO where CODIGOESCRIT = ?"), {FCodigoEscrit});
        const bool achou = q.next();
        if (!achou || q.value(0).isNull())
            throw EnException(QStringLiteral("O escritório selecionado não possuí uma empresa vinculada"));
        if (q.value(1).isNull()) throw EnException(QStringLiteral("O escritório selecionado não possuí um estab vinculado"));
    }
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    // The order is tested only when both dates are filled in; equal dates pass and give a period
    // of one day.
    if (FDataInicial.isValid() && FDataFinal.isValid() && FDataInicial > FDataFinal)
        throw EnParam(QStringLiteral("pDataFinal"), QStringLiteral("A data final não pode anteceder a data inicial, verifique!"));
    FGerarCtb.clear();
    // Empty pieces are dropped and a piece that is not a number becomes kind 0: "2;;5" gives 2 and
    // 5, "2;x" gives 2 and 0.
    for (const QString& parte : Param(QStringLiteral("pGerar")).GetAsString().trimmed().split(u';', Qt::SkipEmptyParts)) {
        bool numero = false;
        const int v = parte.trimmed().toInt(&numero);
        FGerarCtb << (numero ? v : 0);
    }
    // Comes last because it uses the office, the dates and the kinds read above.
    verificarDebitoCredito();
}

QList<TnDovraDPGerarContabilizacao::TOrigemDivergente>
TnDovraDPGerarContabilizacao::OrigensDivergentes(int tipo, int escrit, const QDate& inicio, const QDate& fim)
{
    QString tabela, chaves;
    QString juncao, condicao;
    // The values follow the order of the question marks in the statement: office, first date, last
    // date, and for settlements the finality, whose condition stands after the dates.
    QVariantList valores{escrit, inicio, fim};
    switch (tipo) {
    case 0:
        if (PegarProduto() == 0) tabela = QStringLiteral("CONTARECEBERCTB"), chaves = QStringLiteral("CC.NUMERODCTOCR");
        else tabela = QStringLiteral("DOVRACONTARECEBERCABCTB"), chaves = QStringLiteral("CC.CODIGORECEBERCAB");
        break;
    case 1: tabela = QStringLiteral("DOVRACONTAPAGARCABCTB"), chaves = QStringLiteral("CC.CODIGOPAGARCAB"); break;
    case 5: tabela = QStringLiteral("SERVICONOTACTB"), chaves = QStringLiteral("CC.SERIENS, CC.NUMERONS"); break;
    case 6: tabela = QStringLiteral("VENDACTB"), chaves = QStringLiteral("CC.CODIGOVENDA"); break;
    case 7: tabela = QStringLiteral("OBRAORCAMENTOCTB"), chaves = QStringLiteral("CC.CODIGOOBRAORCAMENTO"); break;
    case 8: tabela = QStringLiteral("NOTAENTRADACTB"), chaves = QStringLiteral("CC.CODIGONOTAENTRADA"); break;
    default:
        tabela = QStringLiteral("DOVRAACERTOCTB");
        chaves = QStringLiteral("CC.CODIGOACERTO");
        juncao = QStringLiteral(" join DOVRAACERTO TR on TR.CODIGOESCRIT = CC.CODIGOESCRIT and TR.CODIGOACERTO = CC.CODIGOACERTO");
        condicao = QStringLiteral(" and TR.FINALIDADEACERTO = ?");
        // Receipts (2) have finality 1, payments (3) finality 2 and the remaining kinds finality
        // 3; all of them share one table, so only this value tells them apart.
        valores << (tipo == 2 ? 1 : tipo == 3 ? 2 : 3);
        break;
    }
    // A posting with both accounts adds its value to both sums, one with a single account to that
    // side only. An origin with debits of 100.00 and credits of 80.00 is returned, one with 100.00
    // on each side is not. The inner join leaves out origins without postings in the period.
    // Column 1 is the office, so "order by 2" sorts by the first key column.
    const QString sql =
        QStringLiteral("select * from (select CC.CODIGOESCRIT, %2, "
                       "sum(case when CT.CONTACTBDEB is not null then CT.VALORLCTOCTB else 0 end) VALORDEBITO, "
                       "sum(case when CT.CONTACTBCRED is not null then CT.VALORLCTOCTB else 0 end) VALORCREDITO "
                       "from %1 CC join DOVRALCTOCTB CT on CT.CODIGOESCRIT = CC.CODIGOESCRIT "
                       "and CT.DOVRACHAVELCTOCTB = CC.DOVRACHAVELCTOCTB%3 "
                       "where CC.CODIGOESCRIT = ? and CT.DATALCTOCTB between ? and ?%4 group by CC.CODIGOESCRIT, %2) TAB "
                       "where VALORDEBITO <> VALORCREDITO or VALORDEBITO = 0 or VALORCREDITO = 0 order by 2")
            .arg(tabela, chaves, juncao, condicao);
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    // The number of key columns gives the position of the sums: for kind 5, with two keys, columns
    // 1 and 2 are the key, 3 the debit and 4 the credit.
    const int nChaves = int(chaves.count(u',')) + 1;
    QList<TOrigemDivergente> r;
    while (q.next()) {
        QStringList chave;
        for (int i = 1; i <= nChaves; ++i) chave << q.value(i).toString().trimmed();
        r << TOrigemDivergente{chave.join(u'/'), Decimal::fromVariant(q.value(nChaves + 1), 2),
                               Decimal::fromVariant(q.value(nChaves + 2), 2)};
    }
    return r;
}

void TnDovraDPGerarContabilizacao::verificarDebitoCredito()
{
    for (int tipo : FGerarCtb) {
        // Billing is checked in edition 0 only.
        if (tipo == 5 && PegarProduto() != 0) continue;
        if (OrigensDivergentes(tipo, FCodigoEscrit, FDataInicial, FDataFinal).isEmpty()) continue;
        // Any answer but the first button accepts the divergence, and the check goes on to the
        // next kind.
        if (nMessageDlg(NomeTipo(tipo) + MsgDivergencia(), mtWarning, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0)
            continue;
        TnDovraRRConferenciaLctoContabil relatorio;
        relatorio.SetParam(QStringLiteral("pCodigoEscrit"), QString::number(FCodigoEscrit));
        relatorio.SetParam(QStringLiteral("pDataInicial"), FDataInicial.toString(QStringLiteral("dd/MM/yyyy")));
        relatorio.SetParam(QStringLiteral("pDataFinal"), FDataFinal.toString(QStringLiteral("dd/MM/yyyy")));
        // The report gets the whole selection, not just the kind that stopped the loop, so it also
        // covers kinds not checked yet.
        relatorio.SetParam(QStringLiteral("pTipo"), Param(QStringLiteral("pGerar")).GetAsString().trimmed());
        relatorio.SetParam(QStringLiteral("pOrdenacao"), QStringLiteral("0"));
        relatorio.SetParam(QStringLiteral("pSomenteDiferenca"), QStringLiteral("1"));
        QString arquivo = QStringLiteral("ConferenciaLctoContabil.pdf");
        if (EscolherArquivoGravar(QStringLiteral("Conferência dos lançamentos contábeis"), QStringLiteral("PDF (*.pdf)"), arquivo))
            relatorio.GerarPdf(arquivo);
        // The run ends even if no file was chosen for the report; the user has to start it again.
        throw EAbort();
    }
}

void TnDovraDPGerarContabilizacao::Executar()
{
    TnDMPowerParam::Executar();
    // Empties the list on every way out, an exception from the engine included, so the kinds of
    // one run never carry over to the next.
    struct TLiberar {
        QList<int>& l;
        ~TLiberar() { l.clear(); }
    } liberar{FGerarCtb};
    bool ok = false;
    int destino = Param(QStringLiteral("pTipoCtb")).GetAsString().trimmed().toInt(&ok);
    if (!ok) destino = 0;
    const QString arquivo = Param(QStringLiteral("pArquivoDestino")).GetAsString().trimmed();
    auto contabilizacao =
        TnFactoryContabilizacaoDovra::NovaContabilizacao(FDataInicial, FDataFinal, FCodigoEscrit, destino, FGerarCtb, arquivo, 0);
    // Has to be set before Gerar, which does the work.
    contabilizacao->GerarInscricaoFederal = Param(QStringLiteral("pGerarInscFederal")).GetAsString().trimmed() == u"1";
    contabilizacao->Gerar();
    MostrarMensagens(MsgTree(), contabilizacao->Mensagens());
}

void TnDovraDPGerarContabilizacao::MostrarMensagens(TnMsgTree& arvore, const QList<TnMensagemContabilizacao>& mensagens)
{
    // A detail line goes under the last top-level line of the list (the
    // tree's last one, as the list adds top-level lines only at the end).
    bool temNo = false;
    // `temNo` tells whether this call has added a top-level line yet, so a leading detail is not
    // hung under a line that was in the tree before. That detail goes to the top itself and takes
    // the details after it: detail, detail, plain, detail gives two top lines with one child each.
    for (const TnMensagemContabilizacao& m : mensagens) {
        if (m.Detalhe && temNo) {
            TnMsgTree::AddFilho(*arvore.Ultima(), m.Tipo, m.Texto);
        } else {
            arvore.Add(m.Tipo, m.Texto);
            temNo = true;
        }
    }
}
