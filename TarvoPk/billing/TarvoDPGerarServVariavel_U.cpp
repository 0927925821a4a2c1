/*
 * Copies variable services from an origin office to a destination office, scaled by the ratio of
 * each client's fixed fees in the two, or deletes such copies again. Executar reads the parameters
 * into members that gerar and excluir share, and runs one of them inside a transaction. gerar
 * prepares the copies in memory, settles their sequence numbers against the destination and only
 * then writes them. The value "SV" in CHAVEORIGEM ties the two operations together: gerar puts it
 * on its rows and excluir deletes only rows that carry it.
 */
#include "TarvoDPGerarServVariavel_U.h"
#include "billing/TarvoDatasLinha_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nGravarCDS.h"
#include "data/nSQLDataSet.h"
#include "campos/SERVICOVARIAVEL.h"
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QDateTime>
#include <QSqlQuery>
#include <map>
#include <set>
#include <tuple>

N_REGISTRAR_CLASSE(TTarvoDPGerarServVariavel);

namespace {
// The columns GravarCDS is given as the row's key. The sequence is the last of them, which is why
// gerar settles it before writing.
const QString kChaveServVar = QStringLiteral("CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR");
// The columns carry the prefix S, so a query using this list must give the table that alias.
const QString kColunas = QStringLiteral(
    "S.CODIGOESCRIT, S.CODIGOCLIENTE, S.CODIGOSERVICOESCRIT, S.DATASERVVAR, S.SEQSERVVAR, S.SERIENS, S.NUMERONS, "
    "S.SEQSERVNOTAITEM, S.QTDADESERVVAR, S.VALORUNITSERVVAR, S.VALORTOTALSERVVAR, S.OBSERVSERVVAR, S.SITANTECIPACAO, "
    "S.SEQLCTO, S.CODIGOUSUARIO, S.DATAHORALCTO, S.ORIGEMDADO, S.CHAVEPGTOANTECIP, S.CHAVEORIGEM");

using tarvo_datas::dataDe;
} // namespace

// Both totals are rounded to cents first, and an origin of 0.00 gives 0 instead of a division. A
// ratio just under one counts as one: 1000.00 and 999.50 give 0.9995, which becomes 1, while
// 1000.00 and 999.00 give exactly 0.999 and stay so. A destination of 0.00 also gives 0, which
// gerar takes as "do not copy".
Decimal TTarvoDPGerarServVariavel::Razao(const Decimal& origem, const Decimal& destino)
{
    const Decimal o = origem.round(2), d = destino.round(2);
    if (o.isZero()) return Decimal(0);
    Decimal r = Dividir(d, o);
    if (r > Decimal::fromString(QStringLiteral("0.999")) && r < Decimal(1)) r = Decimal(1);
    return r;
}

void TTarvoDPGerarServVariavel::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) {
        // The two fields are read by gerar alone, so they are open for operation 1 and closed for
        // other values.
        if (p.Nome.compare(QStringLiteral("pOperacao"), Qt::CaseInsensitive) != 0) return;
        const bool gerar = p.GetAsString().trimmed() == u"1";
        npqPowerParam.EdEnabledField(QStringLiteral("pConsideraServVarFat"), gerar);
        npqPowerParam.EdEnabledField(QStringLiteral("pConsClienteBaixado"), gerar);
    };
}

// The column is a parameter because the selects use the alias S and the delete has none. Callers
// append the text straight after a finished condition, and must bind Valores at the same place in
// the order of the question marks.
TnCondicao TTarvoDPGerarServVariavel::filtroServicos(const QString& coluna) const
{
    return FilterInterval(coluna, const_cast<TTarvoDPGerarServVariavel*>(this)->Param(QStringLiteral("pCodigoServicoEscrit"))
                                      .GetAsString().trimmed(),
                          true);
}

TnCondicao TTarvoDPGerarServVariavel::filtroClientes(const QString& coluna) const
{
    return FilterInterval(
        coluna, const_cast<TTarvoDPGerarServVariavel*>(this)->Param(QStringLiteral("pCodigoCliente")).GetAsString().trimmed(), true);
}

void TTarvoDPGerarServVariavel::Executar()
{
    TnDMPowerParam::Executar();
    FOperacao = VarToIntDef(Param(QStringLiteral("pOperacao")).GetAsString().trimmed(), 0);
    FOrigem = VarToIntDef(Param(QStringLiteral("pCodigoEscritOrig")).GetAsString().trimmed(), 0);
    FDestino = VarToIntDef(Param(QStringLiteral("pCodigoEscritDest")).GetAsString().trimmed(), 0);
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    FIncluirFaturados = Param(QStringLiteral("pConsideraServVarFat")).GetAsString().trimmed() == u"1";
    // "Sim" takes the terminated clients too, as the caption says.
    FSoClientesAtivos = Param(QStringLiteral("pConsClienteBaixado")).GetAsString().trimmed() != u"1";

    // Set before the progress is shown, so that it is hidden on every way out, exceptions
    // included.
    auto fim = qScopeGuard([this] { SetProgressoVisivel(false); });
    SetProgressoVisivel(true);
    ConfigurarProgressoParcial(0, QStringLiteral("Gerando serviços variáveis..."));
    try {
        // The count belongs to one run; without the reset a second run on this object would add to
        // the first.
        FSubstituidos = 0;
        TnTransacaoScope transacao;
        if (FOperacao == 1) gerar();
        else excluir();
        // Reached only when the operation returned normally. The confirmation comes after it, so
        // success is not announced for work that is not yet committed.
        transacao.Commit();
        Msg(ntMsgConfirmacao, MsgConcluido());
        if (FSubstituidos > 0) Msg(ntMsgInformacao, MsgSubstituidos().arg(FSubstituidos));
    } catch (const EAbort&) {
        // An abort goes on to the caller without a message here, while an EnException ends in this
        // method as an error message and the caller sees a normal return.
        throw;
    } catch (const EnException& e) {
        Msg(ntMsgErro, e.Message() + QStringLiteral("\r\n") + MsgCancelado());
    }
}

// The order of the stages matters: fee totals decide which clients take part, the origin rows
// become copies in memory, the sequences are settled against the destination, the rows to be
// overwritten are counted, and the copies are written last.
void TTarvoDPGerarServVariavel::gerar()
{
    auto& con = nDMConexao();
    // The fixed fees per client valid at some time in the period.
    const auto totais = [&](int escrit) {
        QString sql = QStringLiteral("select S.CODIGOCLIENTE, sum(S.VALORSERVICOFIXO) from SERVICOFIXO S");
        if (FSoClientesAtivos)
            sql += QStringLiteral(" join CLIENTE C on S.CODIGOCLIENTE = C.CODIGOCLIENTE and C.DATABAIXACLIENTE is null ");
        // A fee counts when its validity overlaps the period, hence the final date is bound before
        // the initial one. For 1 to 31 March, a fee from 15 January with no end counts, and one
        // that ended on 28 February does not. The whole amount is summed, however short the
        // overlap.
        sql += QStringLiteral(" where S.CODIGOESCRIT = ? and (S.COMPETINICIALVALID <= ? and (S.COMPETFINALVALID >= ? "
                              "or S.COMPETFINALVALID is null)) ");
        // The client filter is applied here and not to the origin services: a client filtered out
        // has no total, and the copying loop skips clients without one.
        const TnCondicao c = filtroClientes(QStringLiteral("S.CODIGOCLIENTE"));
        sql += c.Sql + QStringLiteral(" group by S.CODIGOCLIENTE");
        QHash<int, Decimal> t;
        QSqlQuery q = con.Executar(sql, QVariantList{escrit, FDataFinal, FDataInicial} + c.Valores);
        while (q.next()) t.insert(q.value(0).toInt(), Decimal::fromVariant(q.value(1), 6, QStringLiteral("VALORSERVICOFIXO")));
        return t;
    };
    const QHash<int, Decimal> origem = totais(FOrigem);
    const QHash<int, Decimal> destino = totais(FDestino);

    // The origin variable services.
    const TnCondicao fs = filtroServicos(QStringLiteral("S.CODIGOSERVICOESCRIT"));
    QString sql = QStringLiteral("select ") + kColunas
                + QStringLiteral(" from SERVICOVARIAVEL S where S.CODIGOESCRIT = ? and S.DATASERVVAR between ? and ? ") + fs.Sql;
    if (!FIncluirFaturados) sql += QStringLiteral(" and (S.SERIENS is null and S.NUMERONS is null ) ");
    // Client order is needed by the copying loop, which works out the ratio anew whenever the
    // client changes.
    sql += QStringLiteral(" order by S.CODIGOESCRIT, S.CODIGOCLIENTE, S.CODIGOSERVICOESCRIT, S.DATASERVVAR, S.SEQSERVVAR");
    TnClientDataSet* orig = nDMSQLDataSet().ExecutarSQL(sql, QVariantList{FOrigem, FDataInicial, FDataFinal} + fs.Valores);
    // Releases the origin data set also when copying, numbering or writing throws.
    auto liberar = qScopeGuard([&orig] { nDMSQLDataSet().DestruirSQL(orig); });

    // The copies.
    TnClientDataSet copias;
    copias.LogChanges = false;
    // Each name must also appear in kColunas, because the copying loop looks every one of these
    // fields up by name in the origin data set.
    const struct {
        const char* nome;
        TnFieldType tipo;
        int tamanho, precisao;
    } campos[] = {{"CODIGOESCRIT", TnFieldType::Smallint, 0, 0},     {"CODIGOCLIENTE", TnFieldType::Integer, 0, 0},
                  {"CODIGOSERVICOESCRIT", TnFieldType::Smallint, 0, 0}, {"DATASERVVAR", TnFieldType::Date, 0, 0},
                  {"SEQSERVVAR", TnFieldType::Smallint, 0, 0},       {"SERIENS", TnFieldType::String, 4, 0},
                  {"NUMERONS", TnFieldType::Integer, 0, 0},          {"SEQSERVNOTAITEM", TnFieldType::Smallint, 0, 0},
                  {"QTDADESERVVAR", TnFieldType::Decimal, 2, 18},    {"VALORUNITSERVVAR", TnFieldType::Decimal, 2, 18},
                  {"VALORTOTALSERVVAR", TnFieldType::Decimal, 2, 18}, {"OBSERVSERVVAR", TnFieldType::String, 50, 0},
                  {"SITANTECIPACAO", TnFieldType::Smallint, 0, 0},   {"SEQLCTO", TnFieldType::Integer, 0, 0},
                  {"CODIGOUSUARIO", TnFieldType::Smallint, 0, 0},    {"DATAHORALCTO", TnFieldType::DateTime, 0, 0},
                  {"ORIGEMDADO", TnFieldType::Smallint, 0, 0},       {"CHAVEPGTOANTECIP", TnFieldType::String, 16, 0},
                  {"CHAVEORIGEM", TnFieldType::String, 20, 0}};
    for (const auto& c : campos) copias.AddField(QString::fromLatin1(c.nome), c.tipo, c.tamanho, c.precisao);
    copias.CreateDataSet();
    // A value of the origin as the copy's field keeps it.
    const auto copiar = [&](TnField* destino, const QVariant& v) {
        // Null is handled first, so that an empty origin value stays empty instead of turning into
        // a converted zero or date. A date and time that arrives as text, such as "2024-03-05
        // 10:20:00", gets a T for its space before it is read as ISO.
        if (v.isNull() || !v.isValid()) destino->Clear();
        else if (destino->DataType() == TnFieldType::Date) destino->SetAsDate(dataDe(v));
        else if (destino->DataType() == TnFieldType::DateTime)
            destino->SetAsDateTime(v.typeId() == QMetaType::QDateTime ? v.toDateTime()
                                                                      : QDateTime::fromString(v.toString().replace(u' ', u'T'), Qt::ISODate));
        else if (destino->DataType() == TnFieldType::Decimal) destino->SetAsDecimal(Decimal::fromVariant(v, 2, destino->FieldName()));
        else destino->SetValue(v);
    };
    try {
        int ultimoCliente = -1;
        bool aceito = false;
        Decimal razao;
        QSet<int> avisados;
        for (orig->First(); !orig->Eof(); orig->Next()) {
            const int cliente = orig->FieldByName(campos::SERVICOVARIAVEL::CODIGOCLIENTE)->AsInteger();
            if (cliente != ultimoCliente) {
                ultimoCliente = cliente;
                // Zero stands for "not accepted" until a ratio is found. A client with no fixed
                // fee total in one of the offices keeps it and is skipped without a message.
                razao = Decimal(0);
                if (origem.contains(cliente) && destino.contains(cliente)) {
                    if (origem.value(cliente).round(2).isZero()) {
                        // No ratio can be formed: the client is left out.
                        if (!avisados.contains(cliente)) Msg(ntMsgAviso, MsgTotalOrigemZero().arg(cliente));
                        avisados.insert(cliente);
                    } else {
                        razao = Razao(origem.value(cliente), destino.value(cliente));
                    }
                }
                aceito = !razao.isZero();
            }
            if (!aceito) continue;
            // With fees of 1000.00 in the origin and 250.00 in the destination the ratio is 0.25,
            // so a service of 80.00 is copied as 20.00.
            const Decimal valor =
                (Decimal::fromVariant(orig->FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->Value(), 2) * razao).round(2);
            copias.Append();
            // Takes over every field first; the assignments below must follow, or this loop would
            // put the origin's values back.
            for (int i = 0; i < copias.FieldCount(); ++i)
                copiar(copias.Field(i), orig->FieldByName(copias.Field(i)->FieldName())->Value());
            copias.FieldByName(campos::SERVICOVARIAVEL::CODIGOESCRIT)->SetValue(FDestino);
            // With a quantity of one, the unit value equals the total and no second rounding can
            // make them differ.
            copias.FieldByName(campos::SERVICOVARIAVEL::QTDADESERVVAR)->SetAsDecimal(Decimal(1));
            copias.FieldByName(campos::SERVICOVARIAVEL::VALORUNITSERVVAR)->SetAsDecimal(valor);
            copias.FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->SetAsDecimal(valor);
            // This mark lets excluir and the count of replaced rows recognise a copy.
            copias.FieldByName(campos::SERVICOVARIAVEL::CHAVEORIGEM)->SetValue(QStringLiteral("SV"));
            // A copy starts as not invoiced, even when the origin row was already on an invoice.
            for (const char* c : {"SERIENS", "NUMERONS", "SEQSERVNOTAITEM"}) copias.FieldByName(QString::fromLatin1(c))->Clear();
            copias.FieldByName(campos::SERVICOVARIAVEL::ORIGEMDADO)->SetValue(1);
            copias.Post();
        }
    } catch (const EnException&) {
        throw EnException(MsgProblemasGeracao());
    }

    // The destination rows a copy may meet: invoiced rows and rows without
    // an origin key. Another desktop numbering the destination's variable
    // services waits for this run.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("SEQSERVVAR"), FDestino);
    // Sequences in use for each client, service and date. They are read after the numbering lock
    // is taken, so that a number found free below is still free when the copies are written.
    std::map<std::tuple<int, int, QDate>, QSet<int>> ocupadas;
    {
        const TnCondicao f = filtroServicos(QStringLiteral("S.CODIGOSERVICOESCRIT"));
        // Copies of an earlier run that are not invoiced are left out on purpose: their sequences
        // count as free, so a new copy with the same key takes their place.
        QSqlQuery q = con.Executar(
            QStringLiteral("select S.CODIGOCLIENTE, S.CODIGOSERVICOESCRIT, S.DATASERVVAR, S.SEQSERVVAR from SERVICOVARIAVEL S "
                           "where S.CODIGOESCRIT = ? and S.DATASERVVAR between ? and ? ")
                + f.Sql
                + QStringLiteral(" and ((S.SERIENS is not null and S.NUMERONS is not null) or (S.CHAVEORIGEM is null)) "
                                 "order by 1, 2, 3, 4"),
            QVariantList{FDestino, FDataInicial, FDataFinal} + f.Valores);
        while (q.next()) ocupadas[{q.value(0).toInt(), q.value(1).toInt(), dataDe(q.value(2))}].insert(q.value(3).toInt());
    }
    // A copy meeting such a row follows the last sequence of its client,
    // service and date; two copies never take one sequence.
    std::map<std::tuple<int, int, QDate>, QSet<int>> dadas;
    for (copias.First(); !copias.Eof(); copias.Next()) {
        const std::tuple<int, int, QDate> k{copias.FieldByName(campos::SERVICOVARIAVEL::CODIGOCLIENTE)->AsInteger(),
                                            copias.FieldByName(campos::SERVICOVARIAVEL::CODIGOSERVICOESCRIT)->AsInteger(),
                                            dataDe(copias.FieldByName(campos::SERVICOVARIAVEL::DATASERVVAR)->Value())};
        int seq = copias.FieldByName(campos::SERVICOVARIAVEL::SEQSERVVAR)->AsInteger();
        // An unseen key gets an empty set from the map, so a group without destination rows needs
        // no special case.
        const QSet<int>& o = ocupadas[k];
        QSet<int>& d = dadas[k];
        // A copy keeps the origin's sequence when nobody holds it. With 1, 2 and 5 occupied, a
        // copy numbered 2 goes to 6, or to 7 when an earlier copy already received 6.
        if (o.contains(seq) || d.contains(seq)) {
            int ultimo = seq;
            for (int s : o)
                if (s > ultimo) ultimo = s;
            seq = ultimo + 1;
            while (o.contains(seq) || d.contains(seq)) ++seq;
            copias.Edit();
            copias.FieldByName(campos::SERVICOVARIAVEL::SEQSERVVAR)->SetValue(seq);
            copias.Post();
        }
        // Unmoved sequences are recorded too, otherwise a later copy pushed forward could land on
        // one of them.
        d.insert(seq);
    }
    // The copies of an earlier run, not invoiced, that these write over.
    {
        // Counted after the renumbering, because the final key decides what is overwritten, and
        // before the writing, after which old and new copies would look alike.
        std::set<std::tuple<int, int, QDate, int>> anteriores;
        QSqlQuery q = con.Executar(
            QStringLiteral("select CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR from SERVICOVARIAVEL "
                           "where CODIGOESCRIT = ? and DATASERVVAR between ? and ? and CHAVEORIGEM = ? and SERIENS is null "
                           "and NUMERONS is null"),
            {FDestino, FDataInicial, FDataFinal, QStringLiteral("SV")});
        while (q.next()) anteriores.insert({q.value(0).toInt(), q.value(1).toInt(), dataDe(q.value(2)), q.value(3).toInt()});
        for (copias.First(); !copias.Eof(); copias.Next())
            if (anteriores.count({copias.FieldByName(campos::SERVICOVARIAVEL::CODIGOCLIENTE)->AsInteger(),
                                     copias.FieldByName(campos::SERVICOVARIAVEL::CODIGOSERVICOESCRIT)->AsInteger(),
                                     dataDe(copias.FieldByName(campos::SERVICOVARIAVEL::DATASERVVAR)->Value()),
                                     copias.FieldByName(campos::SERVICOVARIAVEL::SEQSERVVAR)->AsInteger()}))
                ++FSubstituidos;
    }
    GravarCDS(copias, QStringLiteral("SERVICOVARIAVEL"), kChaveServVar);
}

// Deletes the copies not invoiced for the chosen services and clients, then lists rows of the
// period that the delete does not touch.
void TTarvoDPGerarServVariavel::excluir()
{
    auto& con = nDMConexao();
    const TnCondicao fs = filtroServicos(QStringLiteral("CODIGOSERVICOESCRIT"));
    const TnCondicao fc = filtroClientes(QStringLiteral("CODIGOCLIENTE"));
    try {
        // The values follow the text: office, both dates, services, clients and last the mark.
        // Swapping the two filters in one place only would bind values to the wrong column.
        con.ExecuteDirect(QStringLiteral("delete from SERVICOVARIAVEL where CODIGOESCRIT = ? and DATASERVVAR between ? and ? ")
                              + fs.Sql + u' ' + fc.Sql
                              + QStringLiteral(" and SERIENS is null and NUMERONS is null and CHAVEORIGEM = ?"),
                          QVariantList{FDestino, FDataInicial, FDataFinal} + fs.Valores + fc.Valores
                              + QVariantList{QStringLiteral("SV")});
    } catch (const EnException& e) {
        throw EnException(MsgNaoDeletou() + e.Message());
    }
    // What remains of the period in the destination.
    const TnCondicao f = filtroServicos(QStringLiteral("S.CODIGOSERVICOESCRIT"));
    // Two kinds of row are looked for: copies already invoiced, and rows with no origin key, which
    // gerar did not create. The delete passes over both because it asks for the mark and for an
    // empty series and number.
    QSqlQuery q = con.Executar(
        QStringLiteral("select S.CODIGOESCRIT, S.CODIGOCLIENTE, S.CODIGOSERVICOESCRIT from SERVICOVARIAVEL S "
                       "where S.CODIGOESCRIT = ? and S.DATASERVVAR between ? and ? ")
            + f.Sql
            + QStringLiteral(" and ((S.SERIENS is not null and S.NUMERONS is not null and S.CHAVEORIGEM = ?) "
                             "or (S.CHAVEORIGEM is null)) order by S.CODIGOESCRIT, S.CODIGOCLIENTE, S.CODIGOSERVICOESCRIT, "
                             "S.DATASERVVAR, S.SEQSERVVAR"),
        QVariantList{FDestino, FDataInicial, FDataFinal} + f.Valores + QVariantList{QStringLiteral("SV")});
    TnMensagem* aviso = nullptr;
    while (q.next()) {
        // The warning is created at the first row found, so nothing is shown when there is none.
        // Each row becomes a child of it, and a service with three rows is listed three times.
        if (!aviso) aviso = &MsgTree().Add(ntMsgAviso, MsgNaoExcluidos());
        TnMsgTree::AddFilho(*aviso, ntMsgInformacao,
                            QStringLiteral("Escritório: %1  Cliente: %2  Serviço: %3")
                                .arg(q.value(0).toInt())
                                .arg(q.value(1).toInt())
                                .arg(q.value(2).toInt()));
    }
}
