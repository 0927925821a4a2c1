/*
 * Computes previous balance, debits, credits and period balance per account, converts currency
 * accounts, and writes the result as rows of an in-memory dataset. ValidarDado turns the
 * parameters into members, and Executar builds bound SQL conditions from them, sums values by
 * office and account, and loads the chart and its group natures. Each office pass then feeds its
 * own TnPlanoContas, whose items become the rows. Executar clears most of its parameters at the
 * end, so they must be set and validated again before another run.
 */
#include "nDovraDPGerarSaldoContaIndividual_U.h"
#include "transacoes/PlanoContas.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormResource.h"
#include <QHash>
#include <QSqlQuery>
#include <array>

N_REGISTRAR_CLASSE(TnDovraDPGerarSaldoContaIndividual);

namespace {

const QString kMsgDatas = QStringLiteral("Data inicial informada é maior que data final, verifique!");
// The placeholders are, in order, the currency code, its name, the end date asked for and the date
// of the quotation used.
const QString kMsgCotacao = QStringLiteral(
    "Não encontrada cotação para a moeda %1 - %2, na data de %3 . Conversão realizada conforme cotação da data de %4");
constexpr int kModalidadeMoeda = 5;

// Accepts a date, a date with time or a text, of which only the first ten characters are read as
// an ISO date. Null gives an invalid QDate.
QDate comoData(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Null counts as zero, so rows can be added up without further checks.
Decimal dec(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v, 2); }

// Debits and credits of an (office, account).
struct TValores {
    Decimal Deb, Cred;
};
using TChave = std::pair<int, int>;

// The values of a grouped query: office, account, debit, credit.
QHash<TChave, TValores> lerValores(const QString& sql, const QVariantList& valores)
{
    QHash<TChave, TValores> r;
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    while (q.next()) {
        // operator[] creates a missing entry with zeros, so repeated keys add up instead of
        // replacing each other.
        TValores& v = r[TChave{q.value(0).toInt(), q.value(1).toInt()}];
        v.Deb += dec(q.value(2));
        v.Cred += dec(q.value(3));
    }
    q.finish();
    return r;
}

// Appends "cond" to a where clause joined with " and ".
void juntar(TnCondicao& w, const TnCondicao& c)
{
    // Skipping empty conditions keeps a stray " and " out of the SQL.
    if (!c.IsEmpty()) w = w.E(c);
}

} // namespace

TnDovraDPGerarSaldoContaIndividual::TnDovraDPGerarSaldoContaIndividual() = default;
TnDovraDPGerarSaldoContaIndividual::~TnDovraDPGerarSaldoContaIndividual() = default;

void TnDovraDPGerarSaldoContaIndividual::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_resultado = std::make_unique<TnClientDataSet>();
    nClientDataSet = m_resultado.get();
    nClientDataSet->Name = QStringLiteral("nClientDataSet");
    // The columns come from the form resource, so the field names used in Executar must exist
    // there.
    nCriarCampos(*nClientDataSet, Recurso().Fields, Recurso().Arquivo);
    nClientDataSet->LogChanges = false;
    nClientDataSet->CreateDataSet();
}

TnClientDataSet* TnDovraDPGerarSaldoContaIndividual::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? nClientDataSet : nullptr;
}

void TnDovraDPGerarSaldoContaIndividual::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    const auto data = [this](const char* nome) { return Param(QString::fromLatin1(nome)).GetAsDate(); };
    const auto texto = [this](const char* nome) { return Param(QString::fromLatin1(nome)).GetAsString().trimmed(); };
    FDataInicial = data("pDataInicial");
    FDataFinal = data("pDataFinal");
    FImprimirSaldoZero = texto("pImpContaSaldoZero") == QStringLiteral("1");
    FGerarSaldoAnterior = texto("pGerarSaldoAnterior") == QStringLiteral("1");
    FEscritorios = texto("pCODIGOESCRIT");
    FOrigemLctoCaixa = texto("pOrigemLctoCaixa");
    FCodigoConta = texto("pCodigoConta");
    FOmitirCodigoConta = texto("pOmitirContaContabil");
    bool ok = false;
    FQuebra = texto("pQuebra").toInt(&ok);
    // A text that isn't a number counts as 0, which is neither the merged mode (1) nor the
    // one-chart-per-office mode (2).
    if (!ok) FQuebra = 0;
    // Spaces are dropped anywhere, so "1.1; 2.3" becomes "1.1;2.3" and both parts work as
    // prefixes.
    FClassifConta = texto("pClassifConta").remove(u' ');
    // An empty date counts as the earliest one.
    const qint64 ini = FDataInicial.isValid() ? FDataInicial.toJulianDay() : 0;
    const qint64 fim = FDataFinal.isValid() ? FDataFinal.toJulianDay() : 0;
    // An empty start passes with any end. A start without an end is refused, because the empty end
    // counts as 0.
    if (ini > fim) throw EnException(kMsgDatas);
}

void TnDovraDPGerarSaldoContaIndividual::Executar()
{
    TnDMPowerParam::Executar();
    nClientDataSet->DisableControls();
    // The last run left the rows sorted by description; the order is dropped before the dataset is
    // emptied and refilled.
    nClientDataSet->SetIndexFieldNames(QString());
    nClientDataSet->Close();
    nClientDataSet->CreateDataSet();
    FEhRelMovCaixa = Param(QStringLiteral("pEhRelMovCaixa")).GetAsString().trimmed() == QStringLiteral("1");

    // ---- filters, every value bound
    TnCondicao filtroClassif;
    if (!FCodigoConta.isEmpty()) juntar(filtroClassif, FilterInterval(QStringLiteral("CO.CODIGOCONTA"), FCodigoConta));
    if (!FOmitirCodigoConta.isEmpty()) {
        const TnCondicao omitir = FilterInterval(QStringLiteral("CO.CODIGOCONTA"), FOmitirCodigoConta);
        // The negated condition keeps the bound values of the original, in the same order as its
        // placeholders.
        juntar(filtroClassif, TnCondicao(QStringLiteral("not ") + omitir.Sql, omitir.Valores));
    }
    const QStringList prefixos = FClassifConta.split(u';', Qt::SkipEmptyParts);
    if (!prefixos.isEmpty()) {
        QStringList termos;
        QVariantList valores;
        for (const QString& p : prefixos) {
            termos << QStringLiteral("(CO.CLASSIFCONTA like ?)");
            // Each part matches by prefix: "1.1;2" selects classifications starting with 1.1 or
            // with 2, so 1.10 is included as well. The alternatives are bracketed as a group so
            // that " and " can't split them.
            valores << p + u'%';
        }
        juntar(filtroClassif, TnCondicao(u'(' + termos.join(QStringLiteral(" or ")) + u')', valores));
    }
    // The value tables are joined to the accounts only when a condition names CO.
    const QString joinContas = filtroClassif.IsEmpty() ? QString()
                                                       : QStringLiteral(" left join DOVRACONTA CO on CO.CODIGOCONTA = CA.CODIGOCONTA");
    // The office condition names CA, an alias the accounts query doesn't have, so filtroClassif
    // stays separate for that query.
    TnCondicao filtroContas = filtroClassif;
    if (!FEscritorios.isEmpty()) juntar(filtroContas, FilterInterval(QStringLiteral("CA.CODIGOESCRIT"), FEscritorios));
    TnCondicao origens;
    if (!FOrigemLctoCaixa.isEmpty()) {
        const TnCondicao o = FilterInterval(QStringLiteral("CA.ORIGEMLCTOCAIXA"), FOrigemLctoCaixa);
        // The parameter lists the origins to leave out. A non-empty condition here also makes the
        // queries below read DOVRACAIXA instead of DOVRACONTASALDO.
        origens = TnCondicao(QStringLiteral("not ") + o.Sql, o.Valores);
    }
    // Mode 1 reports every value under office 0, which is the key its single pass looks up later.
    const QString colEscrit = FQuebra == 1 ? QStringLiteral(" 0 CODIGOESCRIT ") : QStringLiteral(" CA.CODIGOESCRIT ");
    const auto onde = [](const TnCondicao& w) { return w.IsEmpty() ? QString() : QStringLiteral(" where ") + w.Sql; };

    // ---- accounts, each currency account with its latest quotation on or before the end date
    struct TConta {
        int codigo = 0;
        QString classif, descr, nomeMoeda;
        int moeda = 0, escritorio = 0;
        bool contaMoeda = false;
        QDate dataCotacao;
        Decimal cotacao;
    };
    std::vector<TConta> contas;
    {
        QVariantList v;
        QString sql = QStringLiteral(
            "select CO.CODIGOCONTA, CO.CLASSIFCONTA, CO.DESCRCONTA, CO.CODIGOMOEDA, MO.NOMEMOEDA, CT.DATACOTACAO, "
            "CT.VALORCOTACAO, CO.CODIGOESCRITORIO, MO.CODIGOMOEDA from DOVRACONTA CO "
            "left join DOVRAMOEDA MO on MO.CODIGOMOEDA = CO.CODIGOMOEDA and CO.MODALIDADECONTA = ? "
            "left join DOVRACOTACAO CT on CT.CODIGOMOEDA = MO.CODIGOMOEDA and CT.DATACOTACAO = "
            "(select max(CT2.DATACOTACAO) from DOVRACOTACAO CT2 where CT2.CODIGOMOEDA = CT.CODIGOMOEDA");
        // Values are bound by position: first the modality in the join, then the end date in the
        // subquery, then the account filter.
        v << kModalidadeMoeda;
        // Without an end date the latest quotation of the currency is taken.
        if (FDataFinal.isValid()) {
            sql += QStringLiteral(" and CT2.DATACOTACAO <= ?");
            v << FDataFinal;
        }
        // Only accounts of type 2 receive values; accounts of other types reach the result through
        // the chart loaded below.
        sql += QStringLiteral(") where CO.TIPOCONTA = 2");
        if (FEhRelMovCaixa) sql += QStringLiteral(" and CO.MODALIDADECONTA <> 0");
        if (!filtroClassif.IsEmpty()) {
            sql += QStringLiteral(" and ") + filtroClassif.Sql;
            v += filtroClassif.Valores;
        }
        sql += QStringLiteral(" order by CO.CLASSIFCONTA, CO.CODIGOCONTA");
        QSqlQuery q = nDMConexao().Executar(sql, v);
        while (q.next()) {
            TConta c;
            c.codigo = q.value(0).toInt();
            c.classif = q.value(1).toString();
            c.descr = q.value(2).toString();
            c.moeda = q.value(3).toInt();
            c.nomeMoeda = q.value(4).toString();
            c.dataCotacao = comoData(q.value(5));
            c.cotacao = q.value(6).isNull() ? Decimal() : Decimal::fromVariant(q.value(6));
            c.escritorio = q.value(7).toInt();
            // The currency join matches only for the currency modality, so a null MO.CODIGOMOEDA
            // marks an account that must not be converted, even if it has a currency code.
            c.contaMoeda = !q.value(8).isNull();
            contas.push_back(c);
        }
    }

    // ---- period values: the daily balances, or the cash entries less the origins left out
    QHash<TChave, TValores> valoresPeriodo;
    {
        TnCondicao w = filtroContas;
        if (FDataInicial.isValid()) juntar(w, TnCondicao(QStringLiteral("(CA.DATACAIXA >= ?)"), {FDataInicial}));
        if (FDataFinal.isValid()) juntar(w, TnCondicao(QStringLiteral("(CA.DATACAIXA <= ?)"), {FDataFinal}));
        juntar(w, origens);
        QString interno;
        QVariantList v;
        // The balance table already has separate debit and credit columns. The cash entries have
        // one value and a movement sign, so they are read in two selects, one per sign.
        if (origens.IsEmpty()) {
            interno = QStringLiteral("select") + colEscrit + QStringLiteral(", CA.CODIGOCONTA, CA.VALORDEB, CA.VALORCRED "
                                                                            "from DOVRACONTASALDO CA") +
                      joinContas + onde(w);
            v = w.Valores;
        } else {
            // Besides returning the SQL, each call appends its bound values to v, so calls must
            // follow the order of the selects in the final text.
            const auto lado = [&](int mov) {
                const TnCondicao m = w.E(TnCondicao(QStringLiteral("CA.TIPOMOVCAIXA = ?"), {mov}));
                v += m.Valores;
                return QStringLiteral("select") + colEscrit +
                       (mov == 1 ? QStringLiteral(", CA.CODIGOCONTA, CA.VALORCAIXA VALORDEB, 0 VALORCRED ")
                                 : QStringLiteral(", CA.CODIGOCONTA, 0 VALORDEB, CA.VALORCAIXA VALORCRED ")) +
                       QStringLiteral("from DOVRACAIXA CA") + joinContas + onde(m);
            };
            // Kept in a variable to run first: inside one expression the order of the two calls
            // isn't fixed, and swapped values would put debits in the credit column.
            const QString creditos = lado(-1);
            interno = creditos + QStringLiteral(" union all ") + lado(1);
        }
        valoresPeriodo = lerValores(QStringLiteral("select CODIGOESCRIT, CODIGOCONTA, sum(VALORDEB), sum(VALORCRED) from (") +
                                        interno + QStringLiteral(") TAB group by CODIGOESCRIT, CODIGOCONTA"),
                                    v);
    }

    // ---- previous values
    QHash<TChave, TValores> valoresAnteriores;
    if (FGerarSaldoAnterior) {
        TnCondicao w = filtroContas;
        // Strictly before the start date, so the first day counts in the period and not twice.
        if (FDataInicial.isValid()) juntar(w, TnCondicao(QStringLiteral("(CA.DATACAIXA < ?)"), {FDataInicial}));
        juntar(w, origens);
        // The sign is resolved with "case" in a single select, so the conditions appear once and
        // w.Valores can be bound as it is.
        const QString interno =
            QStringLiteral("select") + colEscrit +
            (origens.IsEmpty() ? QStringLiteral(", CA.CODIGOCONTA, CA.VALORDEB, CA.VALORCRED from DOVRACONTASALDO CA")
                               : QStringLiteral(", CA.CODIGOCONTA, case when CA.TIPOMOVCAIXA = 1 then CA.VALORCAIXA else 0 end "
                                                "VALORDEB, case when CA.TIPOMOVCAIXA = -1 then CA.VALORCAIXA else 0 end "
                                                "VALORCRED from DOVRACAIXA CA")) +
            joinContas + onde(w);
        valoresAnteriores = lerValores(
            QStringLiteral("select CODIGOESCRIT, CODIGOCONTA, sum(coalesce(VALORDEB, 0)), sum(coalesce(VALORCRED, 0)) from (") +
                interno + QStringLiteral(") TAB group by CODIGOESCRIT, CODIGOCONTA"),
            w.Valores);
    }

    // ---- the chart, the group natures and the offices
    QList<TnContaPlano> plano;
    {
        // The chart is read whole, without the account filters.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOCONTA, TIPOCONTA, CLASSIFCONTA, DESCRCONTA from DOVRACONTA order by CLASSIFCONTA"));
        while (q.next()) plano << TnContaPlano{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
    }
    // Slot 0 stays unused, so the group digit works directly as the index. Without a configuration
    // row all natures are 0.
    std::array<int, 10> naturezas{};
    {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, NATURGRUPO5, NATURGRUPO6, NATURGRUPO7, NATURGRUPO8, "
            "NATURGRUPO9 from DOVRACFGCONTA"));
        if (q.next())
            for (int g = 1; g <= 9; ++g) naturezas[size_t(g)] = q.value(g - 1).toInt();
    }
    // The first character of the classification names the group: "3.1.02" takes naturezas[3]. An
    // empty classification, a leading 0 or a non-digit stops the run with an exception.
    const auto natureza = [&](const QString& classif) {
        const QChar c = classif.isEmpty() ? QChar() : classif.at(0);
        if (!c.isDigit() || c == u'0')
            throw EnException(QStringLiteral("Campo NATURGRUPO%1 não encontrado.").arg(classif.left(1)));
        return naturezas[size_t(c.digitValue())];
    };
    QList<int> escritorios;
    // Only mode 2 makes one pass per office, limited to the chosen offices.
    if (FQuebra == 2) {
        const TnCondicao f = FEscritorios.isEmpty() ? TnCondicao() : FilterInterval(QStringLiteral("CODIGOESCRIT"), FEscritorios);
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOESCRIT from ESCRITORIO") + onde(f) + QStringLiteral(" order by CODIGOESCRIT"), f.Valores);
        while (q.next()) escritorios << q.value(0).toInt();
    }
    // The other modes, and an empty office list, make a single pass with office 0.
    if (escritorios.isEmpty()) escritorios << 0;

    // ---- one chart per office pass
    FPlanos.clear();
    FMsgErro.clear();
    Param(QStringLiteral("pMsgErro")).SetAsString(QString());
    for (const int escrit : escritorios) {
        FCodigoEscrit = escrit;
        FPlanos.push_back(TnPlanoContas::NovoPlanoConta(escrit, plano, FImprimirSaldoZero));
        TnPlanoContas& p = *FPlanos.back();
        for (const TConta& c : contas) {
            // An account without an office belongs to every pass, an account with one only to its
            // own; pass 0 takes them all.
            if (c.escritorio != 0 && c.escritorio != escrit && escrit != 0) continue;
            const int n = natureza(c.classif);
            const TChave chave{escrit, c.codigo};
            const TValores ant = valoresAnteriores.value(chave);
            // A copy, because the conversion below changes it; a key without movement gives zeros.
            TValores per = valoresPeriodo.value(chave);
            // Only a currency account is converted, its values before and in the period alike.
            Decimal anterior = n == 1 ? ant.Deb - ant.Cred : ant.Cred - ant.Deb;
            // The previous balance is rounded right after conversion: 100.00 at 5.1234 gives
            // 512.34. The period values stay unrounded until they are used below.
            if (c.contaMoeda) {
                anterior = (anterior * c.cotacao).round(2);
                per.Deb *= c.cotacao;
                per.Cred *= c.cotacao;
            }
            // The balance of the period alone; the previous one is passed separately. Debit 300
            // and credit 120 give 180 for nature 1 and -180 for any other. Rounding each side
            // first makes the balance agree with the debit and credit shown.
            const Decimal saldo = n == 1 ? per.Deb.round(2) - per.Cred.round(2) : per.Cred.round(2) - per.Deb.round(2);
            // Debit and credit are tested one by one, so an account with 50 on each side stays
            // although its balance is zero.
            if (!FImprimirSaldoZero && per.Cred.isZero() && per.Deb.isZero() && anterior.isZero()) continue;
            p.AdicionarValor(TRecInfoValorPlano{c.codigo, c.classif, saldo, anterior, per.Deb.round(2), per.Cred.round(2), n});
            // Comes after the zero test, so an account left out gives no warning. With several
            // office passes, an account without an office can be reported once for each.
            if (FDataFinal.isValid() && c.contaMoeda && c.dataCotacao != FDataFinal) {
                if (!FMsgErro.isEmpty()) FMsgErro += QStringLiteral("\r\n");
                FMsgErro += kMsgCotacao.arg(QString::number(c.moeda), c.nomeMoeda, FormatarData(FDataFinal),
                                            FormatarData(c.dataCotacao));
            }
        }
    }

    // ---- the rows
    auto* ds = nClientDataSet;
    TnField* fEscrit = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::CodigoEscrit);
    TnField* fConta = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::CodigoConta);
    TnField* fTipo = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::TipoConta);
    TnField* fClassif = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::ClassifConta);
    TnField* fDescr = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::DescrConta);
    TnField* fNatur = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::NaturSaldo);
    TnField* fAnt = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::SaldoAnterior);
    TnField* fDeb = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::ValorDebito);
    TnField* fCred = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::ValorCredito);
    TnField* fSaldo = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::Saldo);
    TnField* fMov = ds->FieldByName(campos::nDovraDPGerarSaldoContaIndividual::Movimento);
    // The charts of all passes go into one dataset, where CodigoEscrit tells them apart.
    for (const auto& p : FPlanos)
        for (const TnItemPlano* i : p->Itens()) {
            ds->Append();
            fEscrit->SetAsInteger(i->CodigoEscrit);
            fConta->SetAsInteger(i->CodigoConta);
            // Type 1 is marked with "S"; other types stay blank.
            fTipo->SetAsString(i->TipoConta == 1 ? QStringLiteral("S") : QString());
            fClassif->SetAsString(i->ClassifConta);
            fDescr->SetAsString(i->DescrConta);
            int n = i->NaturSaldo;
            // An item without a nature takes that of its group by the same digit rule as above,
            // but one without a usable digit keeps 0 instead of raising an exception.
            if (n == 0 && !i->ClassifConta.isEmpty() && i->ClassifConta.at(0).isDigit() && i->ClassifConta.at(0) != u'0')
                n = naturezas[size_t(i->ClassifConta.at(0).digitValue())];
            fNatur->SetAsInteger(n);
            fAnt->SetAsDecimal(i->SaldoAnterior);
            fDeb->SetAsDecimal(i->ValorDebito);
            fCred->SetAsDecimal(i->ValorCredito);
            fSaldo->SetAsDecimal(i->Saldo);
            fMov->SetAsDecimal(i->Movimento);
            ds->Post();
        }

    // The warnings stay readable until the next run.
    if (!FMsgErro.trimmed().isEmpty()) Param(QStringLiteral("pMsgErro")).SetAsString(FMsgErro);
    // Sorting is set only after the last row is written, with the code deciding between equal
    // descriptions.
    ds->SetIndexFieldNames(QStringLiteral("DescrConta;CodigoConta"));
    ds->First();
    ds->EnableControls();
    // These parameters don't carry over to the next run, while pMsgErro is left out of the list so
    // that its text survives. The members filled by ValidarDado keep their values.
    for (const char* nome : {"pGerarSaldoAnterior", "pOrigemLctoCaixa", "pCODIGOESCRIT", "pClassifConta", "pCodigoConta",
                             "pDataInicial", "pDataFinal", "pEhRelMovCaixa"})
        Param(QString::fromLatin1(nome)).SetValue(QVariant());
}
