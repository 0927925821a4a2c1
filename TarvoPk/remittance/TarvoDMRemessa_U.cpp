#include "remittance/TarvoDMRemessa_U.h"
#include "records/TarvoDMContaRecebida_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QHash>
#include <QSet>
#include <algorithm>

N_REGISTRAR_CLASSE(TTarvoDMRemessa);

void TTarvoDMRemessa::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    // The rows live in memory only: the query of the resource is never run.
    nClientDataSet->CreateDataSet();
}

bool TTarvoDMRemessa::TextoEmLista(const QString& texto, const QStringList& lista)
{
    for (const QString& t : lista)
        if (t == texto) return true;
    return false;
}

namespace {

// What the posting needs of an office's configuration, read once per run.
struct TCfgRecebimento {
    bool Integrar = false;
    QVariant Multa, Juro, Desconto, Tarifa;
    QVariant Troco;
};

QVariant planoOuNulo(const QVariant& v) { return VarToIntDef(v, 0) > 0 ? v : QVariant(); }

TCfgRecebimento lerCfg(int escrit)
{
    TCfgRecebimento c;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select INTEGRARRCTOCAIXA, CODIGOCAIXAPLANORCTOMULTA, CODIGOCAIXAPLANORCTOJURO, "
                       "CODIGOCAIXAPLANORCTODCTO, CODIGOCAIXAPLANORCTOTARIFA, CODIGOSERVICOESCRITTROCO "
                       "from CFGESCRITORIO where CODIGOESCRIT = ?"),
        {escrit});
    if (q.next()) {
        c.Integrar = !q.value(0).isNull() && VarToIntDef(q.value(0), 0) == 1;
        c.Multa = planoOuNulo(q.value(1));
        c.Juro = planoOuNulo(q.value(2));
        c.Desconto = planoOuNulo(q.value(3));
        c.Tarifa = planoOuNulo(q.value(4));
        c.Troco = planoOuNulo(q.value(5));
    }
    return c;
}

QString chaveRecebimento(const QVariant& escrit, const QVariant& dcto, const QVariant& seq)
{
    return QString::number(VarToIntDef(escrit, 0)) + u'|' + dcto.toString() + u'|' + QString::number(VarToIntDef(seq, 0));
}

// Puts the receipt module back as it was found, whatever happens.
class TPreparoRecebimento {
public:
    explicit TPreparoRecebimento(TTarvoDMContaRecebida* dm) : m_dm(dm) {}
    ~TPreparoRecebimento()
    {
        m_dm->nClientDataSet->OnReconcileError = nullptr;
        m_dm->SetImportacao(false);
        m_dm->SetPodeConfigurarVisual(true);
        m_dm->FIntegrarTransacao = false;
    }
private:
    TTarvoDMContaRecebida* m_dm;
};

} // namespace

void TTarvoDMRemessa::InserirCtRecebida()
{
    ErrosInserirRecebimento.clear();
    auto* rec = CriarDMNovoComo<TTarvoDMContaRecebidaTransacao>(QStringLiteral("TTarvoDMContaRecebidaTransacao"));
    if (!rec) throw EnException(QStringLiteral("O módulo de recebimentos não está disponível."));
    TnDMGuard guardaRec(rec);
    TPreparoRecebimento preparo(rec);
    rec->FIntegrarTransacao = true;
    rec->SetImportacao(true);
    rec->SetPodeConfigurarVisual(false);
    if (rec->nClientDataSet->Active()) rec->Refresh();
    else rec->Abrir();

    TnClientDataSet* ds = nClientDataSet;
    TnField* fStatus = ds->FieldByName(QStringLiteral("TipoInscr"));
    TnField* fEscrit = ds->FieldByName(QStringLiteral("CodigoEscrit"));
    TnField* fDcto = ds->FieldByName(QStringLiteral("NumeroDctoCR"));
    TnField* fData = ds->FieldByName(QStringLiteral("DataEmissaoCR"));
    TnField* fValor = ds->FieldByName(QStringLiteral("ValorCR"));
    TnField* fMulta = ds->FieldByName(QStringLiteral("TaxaMultaConta"));
    TnField* fJuro = ds->FieldByName(QStringLiteral("TaxaJuroConta"));
    TnField* fDesconto = ds->FieldByName(QStringLiteral("DescontoConta"));
    TnField* fTarifa = ds->FieldByName(QStringLiteral("TarifaBancaria"));
    TnField* fConta = ds->FieldByName(QStringLiteral("CodigoCaixaConta"));
    auto status = [&](int s) {
        ds->Edit();
        fStatus->SetValue(s);
        ds->Post();
    };

    TnClientDataSet* r = rec->nClientDataSet;
    auto campo = [r](const char* n) { return r->FieldByName(QString::fromLatin1(n)); };
    TnField *rEscrit = campo("CODIGOESCRIT"), *rDcto = campo("NUMERODCTOCR"), *rSeq = campo("SEQCR"),
            *rData = campo("DATARCTOCR"), *rValor = campo("VALORRCTOCR"), *rMulta = campo("MULTARCTOCR"),
            *rJuro = campo("JURORCTOCR"), *rDesconto = campo("DESCONTORCTOCR"), *rTarifa = campo("VALORTARIFA"),
            *rConta = campo("CODIGOCAIXACONTA"), *rUsuario = campo("CODIGOUSUARIO"), *rHora = campo("DATAHORALCTO"),
            *rOrigem = campo("ORIGEMDADO"), *rDevolver = campo("VALORDEVOLVER"), *rObserv = campo("OBSERVRCTO"),
            *rDataDev = campo("DATADEVVALOR"), *rPlano = campo("CODIGOCAIXAPLANOCR"),
            *rServDev = campo("CODIGOSERVICOESCRITDEV"), *rPlanoMulta = campo("CODIGOCAIXAPLANOCRMULTA"),
            *rPlanoJuro = campo("CODIGOCAIXAPLANOCRJURO"), *rPlanoDcto = campo("CODIGOCAIXAPLANOCRDCTO"),
            *rPlanoTarifa = campo("CODIGOCAIXAPLANOTARIFA");

    // Receipts added in this run: their keys (with the row that added them),
    // the last sequence given per receivable, and what the existence check
    // compares.
    QHash<QString, int> linhaDoRecebimento;
    QHash<QString, int> ultimaSeq;
    QSet<QString> existentesNaExecucao;
    QSet<QString> falhas;
    QHash<int, TCfgRecebimento> cfgs;
    QStringList erros;
    auto anotarErro = [&erros](const QString& t) {
        if (!erros.contains(t)) erros << t;
    };
    r->OnReconcileError = [rec, &falhas](TnClientDataSet& d, const TnReconcileError& e, TnDeltaRecord& delta,
                                         TnReconcileAction& acao) {
        rec->DoReconcileErrorContaRecebida(d, e, delta, acao);
        falhas.insert(chaveRecebimento(delta.Value(QStringLiteral("CODIGOESCRIT")),
                                       delta.Value(QStringLiteral("NUMERODCTOCR")), delta.Value(QStringLiteral("SEQCR"))));
    };

    TnDMConexao& con = nDMConexao();
    con.StartTransaction();
    const int nivel = con.TransactionDepth();
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (fStatus->AsInteger() == stNaoPostar) continue;
            const int escrit = fEscrit->AsInteger();
            const QString dcto = fDcto->AsString();
            const QDate dataRcto = fData->AsDate();
            const Decimal valor = fValor->AsDecimal();
            const Decimal tarifa = fTarifa->AsDecimal();
            auto itCfg = cfgs.constFind(escrit);
            if (itCfg == cfgs.constEnd()) itCfg = cfgs.insert(escrit, lerCfg(escrit));
            const TCfgRecebimento& cfg = *itCfg;

            QSqlQuery qc = con.Executar(QStringLiteral("select STATUSCR, SERIENS, NUMERONS, CODIGOCAIXAPLANO from CONTARECEBER "
                                                       "where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                                        {escrit, dcto});
            const bool achou = qc.next();
            const int statusCR = achou && !qc.value(0).isNull() ? VarToIntDef(qc.value(0), -1) : -1;
            const bool deNota = achou && (!qc.value(1).toString().trimmed().isEmpty() || !qc.value(2).isNull());
            const QVariant planoConta = achou && !deNota ? qc.value(3) : QVariant();
            qc.finish();

            if (cfg.Integrar && !deNota && planoOuNulo(planoConta).isNull()) {
                SetMensagem(FormatarTexto(MsgSemPlano(), {QString::number(escrit), dcto}));
                status(stNaoPostar);
                continue;
            }

            // A receipt of the same document, date and value, stored or
            // added earlier in this run: the line was posted before.
            const QString chaveExiste = QString::number(escrit) + u'|' + dcto + u'|' +
                                        dataRcto.toString(Qt::ISODate) + u'|' + valor.toString(2);
            bool existe = existentesNaExecucao.contains(chaveExiste);
            if (!existe) {
                QSqlQuery qe = con.Executar(
                    QStringLiteral("select 1 from CONTARECEBIDA where CODIGOESCRIT = ? and NUMERODCTOCR = ? "
                                   "and DATARCTOCR = ? and VALORRCTOCR = ?"),
                    {escrit, dcto, dataRcto, TnDMConexao::ParaBind(valor.toVariant())});
                existe = qe.next();
            }
            if (existe) {
                status(stRecebimentoExiste);
                continue;
            }

            const bool soTarifa = valor.isZero() && tarifa.sign() > 0;
            if (statusCR != 1 && !soTarifa) {
                status(stNaoAberta);
                continue;
            }

            // The next sequence of the receivable: after the stored ones and
            // after those this run has already given.
            const QString chaveDoc = QString::number(escrit) + u'|' + dcto;
            qint64 seq = nDMSQLDataSet()
                             .PegarProximoCodigo(QStringLiteral("CONTARECEBIDA"), QStringLiteral("SEQCR"),
                                                 TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERODCTOCR = ?"), {escrit, dcto}))
                             .toLongLong();
            seq = std::max<qint64>(seq, ultimaSeq.value(chaveDoc, 0) + 1);
            const QString chave = chaveRecebimento(escrit, dcto, seq);
            if (linhaDoRecebimento.contains(chave)) {
                status(stChaveExiste);
                continue;
            }
            status(stPostar);

            r->Append();
            rEscrit->SetValue(escrit);
            rDcto->SetValue(dcto);
            rSeq->SetValue(seq);
            rData->SetValue(dataRcto);
            rValor->SetAsDecimal(valor);
            rMulta->SetAsDecimal(fMulta->AsDecimal());
            rJuro->SetAsDecimal(fJuro->AsDecimal());
            rDesconto->SetAsDecimal(fDesconto->AsDecimal());
            rTarifa->SetAsDecimal(tarifa);
            rConta->SetValue(fConta->IsNull() ? QVariant() : QVariant(fConta->AsInteger()));
            rUsuario->SetValue(con.CodigoUsuario());
            rHora->SetValue(Now());
            rOrigem->SetValue(3);
            rDevolver->SetAsDecimal(Decimal(0));
            rObserv->SetValue(QVariant());
            rDataDev->SetValue(QVariant());
            rPlano->SetValue(QVariant());
            rServDev->SetValue(cfg.Troco);
            if (cfg.Integrar) {
                rPlano->SetValue(planoOuNulo(planoConta));
                rPlanoMulta->SetValue(cfg.Multa);
                rPlanoJuro->SetValue(cfg.Juro);
                rPlanoDcto->SetValue(cfg.Desconto);
                rPlanoTarifa->SetValue(cfg.Tarifa);
            } else {
                rPlanoMulta->SetValue(QVariant());
                rPlanoJuro->SetValue(QVariant());
                rPlanoDcto->SetValue(QVariant());
                rPlanoTarifa->SetValue(QVariant());
            }
            try {
                r->Post();
            } catch (const EnDatabaseError&) {
                throw;
            } catch (const EnException& e) {
                // The receipt module refused the row (its checks): the row
                // is not posted, the others go on.
                r->Cancel();
                anotarErro(e.Message());
                status(stErroGravar);
                continue;
            }
            linhaDoRecebimento.insert(chave, ds->RecNo());
            ultimaSeq.insert(chaveDoc, seq);
            existentesNaExecucao.insert(chaveExiste);
        }

        // The receipts of the file, applied once; a failed row is skipped
        // by the reconcile handler and its line marked.
        if (r->ChangeCount() > 0) r->ApplyUpdates(-1);
        for (const QString& f : std::as_const(falhas)) {
            const int linha = linhaDoRecebimento.value(f, 0);
            if (linha <= 0) continue;
            ds->SetRecNo(linha);
            status(stErroGravar);
        }
        con.Commit();
    } catch (...) {
        while (con.TransactionDepth() >= nivel) con.RollBack();
        throw;
    }
    for (const QString& e : std::as_const(rec->FErrosInserirRecebimento)) anotarErro(e);
    ErrosInserirRecebimento = erros;
}
