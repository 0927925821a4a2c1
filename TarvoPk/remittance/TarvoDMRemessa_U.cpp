#include "remittance/TarvoDMRemessa_U.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <utility>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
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

// The keys of the posting (named: a reading keeps them between calls).
namespace remessa_chaves {

// A receivable (office and document), one of its receipts, and what the
// existence check compares (date and value at two places).
struct TChaveDoc {
    int Escrit = 0;
    QString Dcto;
    friend bool operator==(const TChaveDoc&, const TChaveDoc&) = default;
};
size_t qHash(const TChaveDoc& k, size_t seed = 0) { return qHashMulti(seed, k.Escrit, k.Dcto); }

struct TChaveRecebimento {
    TChaveDoc Doc;
    qint64 Seq = 0;
    friend bool operator==(const TChaveRecebimento&, const TChaveRecebimento&) = default;
};
size_t qHash(const TChaveRecebimento& k, size_t seed = 0) { return qHashMulti(seed, k.Doc, k.Seq); }

struct TChaveExistencia {
    TChaveDoc Doc;
    qint64 Dia = 0;
    std::int64_t ValorHi = 0;
    std::uint64_t ValorLo = 0;
    friend bool operator==(const TChaveExistencia&, const TChaveExistencia&) = default;
};
size_t qHash(const TChaveExistencia& k, size_t seed = 0) { return qHashMulti(seed, k.Doc, k.Dia, k.ValorHi, k.ValorLo); }

TChaveExistencia chaveExistencia(const TChaveDoc& doc, const QDate& data, const Decimal& valor)
{
    const Decimal v = valor.round(2);
    return {doc, data.isValid() ? data.toJulianDay() : 0, v.mantissaHi(), v.mantissaLo()};
}

} // namespace remessa_chaves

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

using remessa_chaves::TChaveDoc;
using remessa_chaves::TChaveExistencia;
using remessa_chaves::TChaveRecebimento;
using remessa_chaves::chaveExistencia;

// Puts the receipt module back as it was found, whatever happens.
class TPreparoRecebimento {
public:
    explicit TPreparoRecebimento(TTarvoDMContaRecebida* dm) : m_dm(dm) {}
    ~TPreparoRecebimento()
    {
        m_dm->EncerrarLote();
        m_dm->nClientDataSet->OnReconcileError = nullptr;
        m_dm->SetImportacao(false);
        m_dm->SetPodeConfigurarVisual(true);
        m_dm->FIntegrarTransacao = false;
    }
private:
    TTarvoDMContaRecebida* m_dm;
};

// What the posting needs of a receivable.
struct TContaPostagem {
    int StatusCR = -1;     // -1: none, or null; before the reading
    int StatusAtual = -1;  // as read now
    bool DeNota = false;
    QVariant Plano;
};

// The receivables of the run and their stored receipts, read for all the
// rows at once (per office, in chunks of bound values).
struct TLeituraPostagem {
    QHash<TChaveDoc, TContaPostagem> Contas;
    QHash<TChaveExistencia, int> Existentes;  // the receipts stored before the reading, by key
    QHash<TChaveDoc, qint64> UltimaSeq;       // greatest sequence stored
};

// Documents per statement, bound as one list.
constexpr qsizetype kChavesPorConsulta = 1000;
// CONTARECEBIDA.ORIGEMDADO of a receipt a program wrote (the return of the
// earlier version among them).
constexpr int kOrigemRetornoAnterior = 3;

} // namespace

// One reading of a return: the receipts it added (by receivable, their
// sequences), the status each receivable had when the reading first met it,
// and how many rows each key of an earlier receipt has answered for.
struct TTarvoDMRemessa::TnLeitura {
    QHash<TChaveDoc, QSet<qint64>> Adicionados;
    QHash<TChaveDoc, int> StatusAntes;
    QHash<TChaveExistencia, int> Respondidos;

    bool DaLeitura(const TChaveDoc& doc, qint64 seq) const
    {
        const auto it = Adicionados.constFind(doc);
        return it != Adicionados.constEnd() && it->contains(seq);
    }
    // The status the receivable had before the reading (`lido` when the
    // reading meets it now).
    int Status(const TChaveDoc& doc, int lido)
    {
        const auto it = StatusAntes.constFind(doc);
        if (it != StatusAntes.constEnd()) return *it;
        StatusAntes.insert(doc, lido);
        return lido;
    }
};

namespace {

void lerPostagem(int escrit, const QStringList& docs, TTarvoDMContaRecebida* rec, TLeituraPostagem& l,
                 TTarvoDMRemessa::TnLeitura& leitura, bool comIndecisas)
{
    TnDMConexao& con = nDMConexao();
    for (qsizetype ini = 0; ini < docs.size(); ini += kChavesPorConsulta) {
        const TnCondicao lista = CondicaoEmLista(QStringLiteral("NUMERODCTOCR"), docs.mid(ini, kChavesPorConsulta));
        QVariantList valores{escrit};
        valores += lista.Valores;
        const QString onde = QStringLiteral(" where CODIGOESCRIT = ? and ") + lista.Sql;
        // Locked before they are read: a receivable found here is still
        // there when its receipt is written (another desktop's delete waits
        // for this posting); one deleted before is not found, and its line
        // is not posted.
        nDMSQLDataSet().BloquearRegistro(QStringLiteral("CONTARECEBER"),
                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}).E(lista));
        QSqlQuery qc = con.Executar(
            QStringLiteral("select NUMERODCTOCR, STATUSCR, SERIENS, NUMERONS, CODIGOCAIXAPLANO from CONTARECEBER") + onde,
            valores);
        while (qc.next()) {
            const QString dcto = qc.value(0).toString();
            TContaPostagem c;
            c.StatusAtual = qc.value(1).isNull() ? -1 : VarToIntDef(qc.value(1), -1);
            // The status before the reading is kept only for the rows it
            // decides (those of no bank line the reading decided).
            c.StatusCR = comIndecisas ? leitura.Status(TChaveDoc{escrit, dcto}, c.StatusAtual) : c.StatusAtual;
            c.DeNota = !qc.value(2).toString().trimmed().isEmpty() || !qc.value(3).isNull();
            c.Plano = c.DeNota ? QVariant() : qc.value(4);
            l.Contas.insert(TChaveDoc{escrit, dcto}, c);
            rec->ConhecerContaLote(escrit, dcto, qc.value(2), qc.value(3));
        }
        qc.finish();
        QSqlQuery qr = con.Executar(
            QStringLiteral("select NUMERODCTOCR, SEQCR, DATARCTOCR, VALORRCTOCR from CONTARECEBIDA") + onde, valores);
        while (qr.next()) {
            const TChaveDoc doc{escrit, qr.value(0).toString()};
            const qint64 seq = qr.value(1).toLongLong();
            qint64& ultima = l.UltimaSeq[doc];
            ultima = std::max(ultima, seq);
            if (comIndecisas && !leitura.DaLeitura(doc, seq))
                ++l.Existentes[chaveExistencia(doc, qr.value(2).toDate(), Decimal::fromVariant(qr.value(3), 2))];
        }
        qr.finish();
    }
    for (const QString& dcto : docs)
        if (!l.Contas.contains(TChaveDoc{escrit, dcto})) rec->ConhecerContaLote(escrit, dcto, QVariant(), QVariant());
}

} // namespace

TTarvoDMRemessa::TTarvoDMRemessa() : m_leitura(std::make_unique<TnLeitura>()) {}

TTarvoDMRemessa::~TTarvoDMRemessa() = default;

void TTarvoDMRemessa::IniciarLeitura()
{
    *m_leitura = TnLeitura();
    m_leituraAberta = true;
}

void TTarvoDMRemessa::EncerrarLeitura()
{
    *m_leitura = TnLeitura();
    m_leituraAberta = false;
}

QHash<QPair<int, QString>, TTarvoDMRemessa::TnSituacaoTitulo>
TTarvoDMRemessa::LerTitulosRetorno(const QList<QPair<int, QString>>& titulos)
{
    QMap<int, QStringList> porEscrit;
    {
        QSet<QPair<int, QString>> vistos;
        for (const auto& t : titulos)
            if (!vistos.contains(t)) {
                vistos.insert(t);
                porEscrit[t.first] << t.second;
            }
    }
    QHash<QPair<int, QString>, TnSituacaoTitulo> lidos;
    TnDMConexao& con = nDMConexao();
    for (auto it = porEscrit.cbegin(); it != porEscrit.cend(); ++it) {
        const int escrit = it.key();
        for (qsizetype ini = 0; ini < it->size(); ini += kChavesPorConsulta) {
            const QStringList docs = it->mid(ini, kChavesPorConsulta);
            const TnCondicao cond =
                TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}).E(CondicaoEmLista(QStringLiteral("NUMERODCTOCR"), docs));
            // Locked before they are read, as when their receipts are
            // written: what the reading takes as open, and the lines it
            // takes as stored, are what it posts against.
            nDMSQLDataSet().BloquearRegistro(QStringLiteral("CONTARECEBER"), cond);
            QSqlQuery qc = con.Executar(
                QStringLiteral("select NUMERODCTOCR, VALORCR from CONTARECEBER where ") + cond.Sql, cond.Valores);
            while (qc.next()) {
                TnSituacaoTitulo& t = lidos[{escrit, qc.value(0).toString()}];
                t.Existe = true;
                t.Valor = Decimal::fromVariant(qc.value(1), 2).round(2);
            }
            qc.finish();
            const TnCondicao condR = TnCondicao(QStringLiteral("r.CODIGOESCRIT = ?"), {escrit})
                                         .E(CondicaoEmLista(QStringLiteral("r.NUMERODCTOCR"), docs));
            QSqlQuery qr = con.Executar(
                QStringLiteral("select r.NUMERODCTOCR, r.SEQCR, r.DATARCTOCR, r.VALORRCTOCR, r.JURORCTOCR, r.MULTARCTOCR, "
                               "r.DESCONTORCTOCR, r.VALORTARIFA, l.SEQCR, l.LEIAUTE, l.NOSSONUMERO, l.OCORRENCIA, "
                               "l.DATAPAGAMENTO, l.VALORPAGO, l.VALORTARIFA, l.ORDEMLINHA, r.CODIGOCAIXACONTA, "
                               "r.DATAHORALCTO, r.ORIGEMDADO "
                               "from CONTARECEBIDA r left join LINHARETORNO l on l.CODIGOESCRIT = r.CODIGOESCRIT and "
                               "l.NUMERODCTOCR = r.NUMERODCTOCR and l.SEQCR = r.SEQCR where ") +
                    condR.Sql + QStringLiteral(" order by r.NUMERODCTOCR, r.SEQCR"),
                condR.Valores);
            while (qr.next()) {
                const auto t = lidos.find({escrit, qr.value(0).toString()});
                if (t == lidos.end()) continue;
                TnRecebimentoAnterior a;
                a.Seq = qr.value(1).toLongLong();
                a.Data = qr.value(2).toDate();
                a.Valor = Decimal::fromVariant(qr.value(3), 2).round(2);
                a.Juro = Decimal::fromVariant(qr.value(4), 2).round(2);
                a.Multa = Decimal::fromVariant(qr.value(5), 2).round(2);
                a.Desconto = Decimal::fromVariant(qr.value(6), 2).round(2);
                a.Tarifa = Decimal::fromVariant(qr.value(7), 2).round(2);
                a.Baixado = a.Valor + a.Desconto;
                a.Caixa = VarToIntDef(qr.value(16), 0);
                // (A QDateTime, or ISO text on SQLite.)
                a.Gravado = qr.value(17).typeId() == QMetaType::QDateTime
                                ? qr.value(17).toDateTime().date()
                                : QDate::fromString(qr.value(17).toString().left(10), QStringLiteral("yyyy-MM-dd"));
                if (qr.value(8).isNull()) {
                    // No line beside it: a return of the earlier version
                    // marked its receipts by their origin (a program's
                    // import, 3); one keyed by hand or at the counter was no
                    // bank line.
                    a.DeRetornoAnterior = VarToIntDef(qr.value(18), 0) == kOrigemRetornoAnterior;
                } else {
                    if (qr.value(15).isNull()) {
                        a.DeRetornoAnterior = true;
                        a.Linha.NossoNumero = qr.value(10).toLongLong();
                    } else {
                        a.Linha.Leiaute = qr.value(9).toInt();
                        a.Linha.NossoNumero = qr.value(10).toLongLong();
                        a.Linha.Ocorrencia = qr.value(11).toString();
                        a.Linha.Data = qr.value(12).toDate();
                        a.Linha.Pago = Decimal::fromVariant(qr.value(13), 2).round(2);
                        a.Linha.Tarifa = Decimal::fromVariant(qr.value(14), 2).round(2);
                        a.Linha.Ordem = qr.value(15).toInt();
                    }
                }
                t->Recebimentos.push_back(std::move(a));
            }
            qr.finish();
        }
    }
    return lidos;
}

void TTarvoDMRemessa::GravarLinhaBanco(const TnRegistroRemessa& r, qint64 seq)
{
    if (!m_gravarLinha) m_gravarLinha = std::make_unique<TnComandoGuardado>();
    const TnRegistroRemessa::TnLinhaBanco& l = r.LinhaBanco;
    m_gravarLinha->Executar(
        QStringLiteral("insert into LINHARETORNO (CODIGOESCRIT, NUMERODCTOCR, SEQCR, CODIGOCAIXACONTA, LEIAUTE, "
                       "NOSSONUMERO, OCORRENCIA, DATAPAGAMENTO, VALORPAGO, VALORTARIFA, ORDEMLINHA) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       // A line left behind by a receipt of the key deleted
                       // outside the program is no line of this one: replaced.
                       "on conflict (CODIGOESCRIT, NUMERODCTOCR, SEQCR) do update set "
                       "CODIGOCAIXACONTA = excluded.CODIGOCAIXACONTA, LEIAUTE = excluded.LEIAUTE, "
                       "NOSSONUMERO = excluded.NOSSONUMERO, OCORRENCIA = excluded.OCORRENCIA, "
                       "DATAPAGAMENTO = excluded.DATAPAGAMENTO, VALORPAGO = excluded.VALORPAGO, "
                       "VALORTARIFA = excluded.VALORTARIFA, ORDEMLINHA = excluded.ORDEMLINHA"),
        {r.CodigoEscrit, r.NumeroDctoCR, seq, r.CodigoCaixaConta > 0 ? QVariant(r.CodigoCaixaConta) : QVariant(),
         l.Leiaute, l.NossoNumero, l.Ocorrencia, l.Data.isValid() ? QVariant(l.Data) : QVariant(),
         l.Pago.round(2).toVariant(), l.Tarifa.round(2).toVariant(), l.Ordem});
}

void TTarvoDMRemessa::InserirCtRecebida()
{
    // The rows of the data set are a reading of their own.
    EncerrarLeitura();
    TnClientDataSet* ds = nClientDataSet;
    TnField* fStatus = ds->FieldByName(campos::Remessa::TipoInscr);
    TnField* fEscrit = ds->FieldByName(campos::Remessa::CodigoEscrit);
    TnField* fDcto = ds->FieldByName(campos::Remessa::NumeroDctoCR);
    TnField* fData = ds->FieldByName(campos::Remessa::DataEmissaoCR);
    TnField* fValor = ds->FieldByName(campos::Remessa::ValorCR);
    TnField* fMulta = ds->FieldByName(campos::Remessa::TaxaMultaConta);
    TnField* fJuro = ds->FieldByName(campos::Remessa::TaxaJuroConta);
    TnField* fDesconto = ds->FieldByName(campos::Remessa::DescontoConta);
    TnField* fTarifa = ds->FieldByName(campos::Remessa::TarifaBancaria);
    TnField* fConta = ds->FieldByName(campos::Remessa::CodigoCaixaConta);
    std::vector<TnRegistroRemessa> linhas;
    linhas.reserve(size_t(ds->RecordCount()));
    for (ds->First(); !ds->Eof(); ds->Next()) {
        TnRegistroRemessa r;
        r.TipoInscr = fStatus->AsInteger();
        r.CodigoEscrit = fEscrit->AsInteger();
        r.NumeroDctoCR = fDcto->AsString();
        r.DataEmissaoCR = fData->AsDate();
        r.ValorCR = fValor->AsDecimal();
        r.TaxaMultaConta = fMulta->AsDecimal();
        r.TaxaJuroConta = fJuro->AsDecimal();
        r.DescontoConta = fDesconto->AsDecimal();
        r.TarifaBancaria = fTarifa->AsDecimal();
        r.CodigoCaixaConta = fConta->IsNull() ? 0 : fConta->AsInteger();
        linhas.push_back(std::move(r));
    }
    InserirCtRecebida(linhas);
    // The statuses the posting gave, back in the rows.
    int i = 0;
    for (ds->First(); !ds->Eof(); ds->Next(), ++i) {
        const int status = linhas[size_t(i)].TipoInscr;
        if (!fStatus->IsNull() && fStatus->AsInteger() == status) continue;
        ds->Edit();
        fStatus->SetValue(status);
        ds->Post();
    }
}

void TTarvoDMRemessa::InserirCtRecebida(std::vector<TnRegistroRemessa>& linhas)
{
    ErrosInserirRecebimento.clear();
    // Outside a reading, the call is one.
    if (!m_leituraAberta) *m_leitura = TnLeitura();
    TnLeitura& leitura = *m_leitura;
    auto* rec = CriarDMNovoComo<TTarvoDMContaRecebidaTransacao>(QStringLiteral("TTarvoDMContaRecebidaTransacao"));
    if (!rec) throw EnException(QStringLiteral("O módulo de recebimentos não está disponível."));
    TnDMGuard guardaRec(rec);
    TPreparoRecebimento preparo(rec);
    rec->FIntegrarTransacao = true;
    rec->SetImportacao(true);
    rec->SetPodeConfigurarVisual(false);
    if (rec->nClientDataSet->Active()) rec->Refresh();
    else rec->Abrir();
    // The table the receipts are written to, told once rather than read
    // from the module's query at every row.
    if (rec->nDataSetProvider->TableName.trimmed().isEmpty())
        rec->nDataSetProvider->TableName = rec->nDataSetProvider->NomeTabela();

    TnClientDataSet* r = rec->nClientDataSet;
    auto campo = [r](const char* n) { return r->FieldByName(QString::fromLatin1(n)); };
    TnField *rEscrit = campo("CODIGOESCRIT"), *rDcto = campo("NUMERODCTOCR"), *rSeq = campo("SEQCR"),
            *rData = campo("DATARCTOCR"), *rValor = campo("VALORRCTOCR"), *rMulta = campo("MULTARCTOCR"),
            *rJuro = campo("JURORCTOCR"), *rDesconto = campo("DESCONTORCTOCR"), *rTarifa = campo("VALORTARIFA"),
            *rConta = campo("CODIGOCAIXACONTA"), *rDevolver = campo("VALORDEVOLVER"), *rObserv = campo("OBSERVRCTO"),
            *rDataDev = campo("DATADEVVALOR"), *rPlano = campo("CODIGOCAIXAPLANOCR"),
            *rServDev = campo("CODIGOSERVICOESCRITDEV"), *rPlanoMulta = campo("CODIGOCAIXAPLANOCRMULTA"),
            *rPlanoJuro = campo("CODIGOCAIXAPLANOCRJURO"), *rPlanoDcto = campo("CODIGOCAIXAPLANOCRDCTO"),
            *rPlanoTarifa = campo("CODIGOCAIXAPLANOTARIFA");
    // A value into a field of the new receipt; a null where the new row
    // already holds one is left as it is.
    auto valor = [](TnField* f, const QVariant& v) {
        if (!v.isNull() || !f->IsNull()) f->SetValue(v);
    };

    // Receipts added in this run: their keys (with the row that added them),
    // the last sequence given per receivable, and what the existence check
    // compares.
    QHash<TChaveRecebimento, size_t> linhaDoRecebimento;
    // The rows of bank lines posted, with their receipts' sequences.
    std::vector<std::pair<size_t, qint64>> linhasBanco;
    // A row the call looks at: not one never posted, nor one whose status
    // the reading already decided.
    auto aPostar = [](const TnRegistroRemessa& l) {
        return !StatusNaoPosta(l.TipoInscr) && !(l.Decidida() && l.TipoInscr != stPostar);
    };
    QSet<TChaveRecebimento> falhas;
    QHash<int, TCfgRecebimento> cfgs;
    QStringList erros;
    auto anotarErro = [&erros](const QString& t) {
        if (!erros.contains(t)) erros << t;
    };
    auto tratarFalha = [rec, &falhas](TnClientDataSet& d, const TnReconcileError& e, TnDeltaRecord& delta,
                                      TnReconcileAction& acao) {
        rec->DoReconcileErrorContaRecebida(d, e, delta, acao);
        falhas.insert(TChaveRecebimento{{VarToIntDef(delta.Value(QStringLiteral("CODIGOESCRIT")), 0),
                                         delta.Value(QStringLiteral("NUMERODCTOCR")).toString()},
                                        VarToIntDef(delta.Value(QStringLiteral("SEQCR")), 0)});
    };

    TnDMConexao& con = nDMConexao();
    con.StartTransaction();
    const int nivel = con.TransactionDepth();
    try {
        rec->IniciarLote();
        // The documents of the rows to post, by office; then, per office, its
        // configuration, the lock of its receipt numbers (the sequences are
        // taken from what is read now), its receivables and their receipts.
        QMap<int, QStringList> documentos;
        bool indecisas = false;
        {
            QSet<TChaveDoc> vistos;
            for (const TnRegistroRemessa& l : linhas) {
                if (!aPostar(l)) continue;
                indecisas = indecisas || !l.Decidida();
                const int escrit = l.CodigoEscrit;
                const QString& dcto = l.NumeroDctoCR;
                if (vistos.contains(TChaveDoc{escrit, dcto})) continue;
                vistos.insert(TChaveDoc{escrit, dcto});
                documentos[escrit] << dcto;
            }
        }
        TLeituraPostagem lido;
        for (auto it = documentos.cbegin(); it != documentos.cend(); ++it) {
            cfgs.insert(it.key(), lerCfg(it.key()));
            nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CONTARECEBIDA"), QStringLiteral("SEQCR"), it.key());
            lerPostagem(it.key(), it.value(), rec, lido, leitura, indecisas);
        }

        for (size_t i = 0; i < linhas.size(); ++i) {
            TnRegistroRemessa& l = linhas[i];
            if (!aPostar(l)) continue;
            auto status = [&l](int s) { l.TipoInscr = s; };
            const int escrit = l.CodigoEscrit;
            const QString& dcto = l.NumeroDctoCR;
            const QDate& dataRcto = l.DataEmissaoCR;
            const Decimal& valorRcto = l.ValorCR;
            const Decimal& tarifa = l.TarifaBancaria;
            const TCfgRecebimento& cfg = *cfgs.constFind(escrit);
            const TChaveDoc chaveDoc{escrit, dcto};
            const TContaPostagem conta = lido.Contas.value(chaveDoc);
            const int statusCR = conta.StatusCR;
            const bool deNota = conta.DeNota;
            const QVariant planoConta = conta.Plano;

            if (cfg.Integrar && !deNota && planoOuNulo(planoConta).isNull()) {
                SetMensagem(FormatarTexto(MsgSemPlano(), {QString::number(escrit), dcto}) +
                            FormatarTexto(MsgInformarPlano(), {dcto}));
                status(stNaoPostar);
                continue;
            }

            if (l.Decidida()) {
                // The reading decided the line against what the receivable
                // has open: it posts while the receivable is open or partly
                // received (a fee-only line, while it is there).
                if (!(conta.StatusAtual == 1 || conta.StatusAtual == 2 || (l.SoTarifa && lido.Contas.contains(chaveDoc)))) {
                    status(stNaoAberta);
                    continue;
                }
            } else {
                // A receipt of the same document, date and value stored
                // before the reading, not yet answering for another row: the
                // line was posted before. Receipts of this reading never
                // answer: two equal lines of one file are two payments.
                const TChaveExistencia chaveExiste = chaveExistencia(chaveDoc, dataRcto, valorRcto);
                if (lido.Existentes.value(chaveExiste) > leitura.Respondidos.value(chaveExiste)) {
                    ++leitura.Respondidos[chaveExiste];
                    status(stRecebimentoExiste);
                    continue;
                }
                // Open, or partly received: the line pays what is open. A
                // bank fee alone is posted to a receivable of any status, but
                // never to one that is gone.
                const bool soTarifa = valorRcto.isZero() && tarifa.sign() > 0 && lido.Contas.contains(chaveDoc);
                if (statusCR != 1 && statusCR != 2 && !soTarifa) {
                    status(stNaoAberta);
                    continue;
                }
            }

            // The next sequence of the receivable: after the stored ones and
            // after those this run has already given.
            const qint64 seq = lido.UltimaSeq.value(chaveDoc, 0) + 1;
            const TChaveRecebimento chave{chaveDoc, seq};
            if (linhaDoRecebimento.contains(chave)) {
                status(stChaveExiste);
                continue;
            }
            status(stPostar);

            // The office, the user, the time and the origin of the receipt
            // are the receipt module's to set when the row is posted.
            r->Append();
            rec->PreencherLote([&] {
                rEscrit->SetValue(escrit);
                rDcto->SetValue(dcto);
                rSeq->SetValue(seq);
                rData->SetValue(dataRcto);
                rValor->SetAsDecimal(valorRcto);
                rMulta->SetAsDecimal(l.TaxaMultaConta);
                rJuro->SetAsDecimal(l.TaxaJuroConta);
                rDesconto->SetAsDecimal(l.DescontoConta);
                rTarifa->SetAsDecimal(tarifa);
                valor(rConta, l.CodigoCaixaConta > 0 ? QVariant(l.CodigoCaixaConta) : QVariant());
                // No credit: the new row's default, unless a default says other.
                if (!rDevolver->AsDecimal().isZero()) rDevolver->SetAsDecimal(Decimal(0));
                valor(rObserv, QVariant());
                valor(rDataDev, QVariant());
                valor(rServDev, cfg.Troco);
                valor(rPlano, cfg.Integrar ? planoOuNulo(planoConta) : QVariant());
                valor(rPlanoMulta, cfg.Integrar ? cfg.Multa : QVariant());
                valor(rPlanoJuro, cfg.Integrar ? cfg.Juro : QVariant());
                valor(rPlanoDcto, cfg.Integrar ? cfg.Desconto : QVariant());
                valor(rPlanoTarifa, cfg.Integrar ? cfg.Tarifa : QVariant());
            });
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
            linhaDoRecebimento.insert(chave, i);
            lido.UltimaSeq.insert(chaveDoc, seq);
            // A decided row's receipt is recognised by its line.
            if (l.Decidida()) linhasBanco.push_back({i, seq});
            else leitura.Adicionados[chaveDoc].insert(seq);
        }

        // The receipts applied at once, all or none; should a row fail, they
        // are applied again one by one, each in a savepoint of its own, and
        // a failed row is skipped by the reconcile handler and its line
        // marked. Either way the same rows are written with the same
        // messages; a savepoint per row costs more than the rows.
        if (r->ChangeCount() > 0) {
            bool linhaFalhou = false;
            r->OnReconcileError = [&linhaFalhou](TnClientDataSet&, const TnReconcileError&, TnDeltaRecord&,
                                                 TnReconcileAction& acao) {
                linhaFalhou = true;
                acao = TnReconcileAction::Abort;
            };
            r->ApplyUpdates(0);
            if (linhaFalhou) {
                r->OnReconcileError = tratarFalha;
                r->ApplyUpdates(-1);
            }
        }
        for (const TChaveRecebimento& f : std::as_const(falhas)) {
            const auto it = linhaDoRecebimento.constFind(f);
            if (it != linhaDoRecebimento.constEnd()) linhas[*it].TipoInscr = stErroGravar;
        }
        // Each bank line beside the receipt it wrote.
        for (const auto& [i, seq] : linhasBanco)
            if (linhas[i].TipoInscr == stPostar) GravarLinhaBanco(linhas[i], seq);
        con.Commit();
    } catch (...) {
        while (con.TransactionDepth() >= nivel) con.RollBack();
        throw;
    }
    for (const QString& e : std::as_const(rec->FErrosInserirRecebimento)) anotarErro(e);
    ErrosInserirRecebimento = erros;
}
