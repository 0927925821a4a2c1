/*
 * Turns the withheld-tax lines of service invoices into DARF debts. Carregar queries the lines
 * with the panel's parameters, sums them by key in a map and writes one row per debt to an
 * in-memory data set; DocumentoDarfDaOrigem then turns the current row into a slip. The derived
 * class supplies only the tax types. SetParametros has to come before Carregar, which throws
 * without a panel.
 */
#include "TarvoOrigemDarf_U.h"
#include "data/nSQLDataSet.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "TarvoDocumentoDarf.h"
#include <QMap>
#include <QStringList>
#include <tuple>

namespace {
namespace od = campos::OrigemDarf;

// One debt while it is being summed. The key and client data come from the first line met; valor,
// emissao and notas are updated by each further line.
struct TDebito {
    int escrit = 0;
    int cliente = 0;
    QString nome, telefone, inscricao;
    int imposto = 0;
    int variacao = 0;
    QDate periodo;
    QDate emissao;
    Decimal valor;
    QStringList notas;
};

// Blanks alone count as empty for both parts. An area code 11 and the number 5555 give "(11)
// 5555".
QString Telefone(const QString& ddd, const QString& numero)
{
    if (numero.trimmed().isEmpty()) return QString();
    if (ddd.trimmed().isEmpty()) return numero.trimmed();
    return QStringLiteral("(%1) %2").arg(ddd.trimmed(), numero.trimmed());
}

} // namespace

TnOrigemDARF::TnOrigemDARF() = default;
TnOrigemDARF::~TnOrigemDARF() = default;

// Only the year and month of periodo matter. A day 20 on a Saturday becomes day 19 and on a Sunday
// day 18; December leads to January of the next year through addMonths.
QDate TnOrigemDARF::Vencimento(const QDate& periodo)
{
    const QDate seguinte = QDate(periodo.year(), periodo.month(), 1).addMonths(1);
    QDate venc(seguinte.year(), seguinte.month(), 20);
    while (venc.dayOfWeek() > 5) venc = venc.addDays(-1);
    return venc;
}

// Without a panel or a pOrdem parameter the order is 1, and an unknown number also sorts by client
// code. The client code follows the name or federal number so that clients who share one keep
// their rows together. Order 2 gives "VALOR1NOME;CODIGOCLIENTE;VALOR2;VALOR4;VARIACAOIMPOSTO". The
// office is not in it: Carregar puts it in front.
QString TnOrigemDARF::IndexFieldNames() const
{
    const int ordem = m_params && m_params->FindParam(QStringLiteral("pOrdem"))
                          ? m_params->Param(QStringLiteral("pOrdem")).GetAsInteger() : 1;
    const QString resto = QStringLiteral(";VALOR2;VALOR4;VARIACAOIMPOSTO");
    switch (ordem) {
    case 2: return od::VALOR1NOME + QStringLiteral(";") + od::CODIGOCLIENTE + resto;
    case 3: return od::VALOR3 + QStringLiteral(";") + od::CODIGOCLIENTE + resto;
    default: return od::CODIGOCLIENTE + resto;
    }
}

void TnOrigemDARF::Carregar()
{
    if (!m_params) throw EnException(QStringLiteral("Origem do DARF sem parâmetros."));
    const QDate inicial = m_params->Param(QStringLiteral("pDataInicial")).GetAsDate();
    const QDate final_ = m_params->Param(QStringLiteral("pDataFinal")).GetAsDate();
    // A parameter the panel does not have reads as empty text, like one left blank.
    auto texto = [this](const char* nome) {
        TnParamItem* p = m_params->FindParam(QString::fromLatin1(nome));
        return p ? p->GetAsString() : QString();
    };

    QStringList tipos;
    // The values must stand in the order of the question marks in the statement: the two dates,
    // the tax types, then the office and client filters.
    QVariantList valores{inicial, final_};
    // One mark per type: the types 4, 5, 6 and 7 give "?, ?, ?, ?" and four values after the
    // dates.
    for (int t : TiposImposto()) {
        tipos << QStringLiteral("?");
        valores << t;
    }
    QString sql = QStringLiteral(
        "select N.CODIGOESCRIT, N.SERIENS, N.NUMERONS, N.CODIGOCLIENTE, N.DATAEMISSAONS, "
        "C.RAZAOSOCIALCLIENTE, C.INSCRFEDERAL, C.DDDFONECLIENTE, C.NUMEROFONECLIENTE, "
        "I.CODIGOIMPOSTO, I.VARIACAOIMPOSTO, I.VALORIMPOSTO "
        "from SERVICONOTA N "
        "join SERVICONOTAIMPOSTO I on I.CODIGOESCRIT = N.CODIGOESCRIT and I.SERIENS = N.SERIENS "
        "and I.NUMERONS = N.NUMERONS "
        "join CLIENTE C on C.CODIGOCLIENTE = N.CODIGOCLIENTE "
        "where N.DATAEMISSAONS >= ? and N.DATAEMISSAONS <= ? and N.CANCELADANS <> '1' "
        "and I.VALORIMPOSTO > 0 and I.TIPOIMPOSTO in (") + tipos.join(QStringLiteral(", ")) + QStringLiteral(")");
    for (const TnCondicao& c : {FilterInterval(QStringLiteral("N.CODIGOESCRIT"), texto("pCodigoEscrit"), true),
                                FilterInterval(QStringLiteral("N.CODIGOCLIENTE"), texto("pCodigoCliente"), true)}) {
        // The filter's text is joined as it comes, so it has to bring its own leading "and"; its
        // values are added in the same step to stay aligned with its marks.
        sql += c.Sql;
        valores += c.Valores;
    }
    // This order decides which line opens a debt and the order in which its invoices are listed.
    sql += QStringLiteral(" order by N.CODIGOESCRIT, N.SERIENS, N.NUMERONS, I.SEQNOTAIMPOSTO");

    // Debts keyed by office, client, tax code, variation and month.
    QMap<std::tuple<int, int, int, int, QDate>, TDebito> debitos;
    std::unique_ptr<TnClientDataSet> linhas(nDMSQLDataSet().ExecutarSQL(sql, valores));
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        auto campo = [&](const char* nome) { return linhas->FieldByName(QString::fromLatin1(nome)); };
        const QDate emissao = campo("DATAEMISSAONS")->AsDate();
        // Every emission day of a month maps to its last day, so 3 and 17 April both give 30 April
        // and fall into the same debt.
        const QDate periodo(emissao.year(), emissao.month(), emissao.daysInMonth());
        const auto chave = std::make_tuple(campo("CODIGOESCRIT")->AsInteger(), campo("CODIGOCLIENTE")->AsInteger(),
                                           campo("CODIGOIMPOSTO")->AsInteger(), campo("VARIACAOIMPOSTO")->AsInteger(),
                                           periodo);
        // The first line of a key creates the debt with a zero value; its amount is then added
        // below like that of any other line.
        auto it = debitos.find(chave);
        if (it == debitos.end()) {
            TDebito d;
            d.escrit = std::get<0>(chave);
            d.cliente = std::get<1>(chave);
            d.imposto = std::get<2>(chave);
            d.variacao = std::get<3>(chave);
            d.periodo = periodo;
            d.emissao = emissao;
            d.nome = campo("RAZAOSOCIALCLIENTE")->AsString();
            d.inscricao = campo("INSCRFEDERAL")->AsString();
            d.telefone = Telefone(campo("DDDFONECLIENTE")->AsString(), campo("NUMEROFONECLIENTE")->AsString());
            it = debitos.insert(chave, d);
        }
        it->valor += campo("VALORIMPOSTO")->AsDecimal();
        // The lines come by invoice number, not by date, so a later one may carry an earlier
        // emission.
        if (emissao < it->emissao) it->emissao = emissao;
        const QString nota = campo("SERIENS")->AsString().trimmed() + QStringLiteral("-") + campo("NUMERONS")->AsString();
        // An invoice may have several lines of one debt: 10.00 and 5.00 on invoice A-7 add 15.00
        // to the value, but A-7 is listed once.
        if (!it->notas.contains(nota)) it->notas << nota;
    }

    // Replaces the data set of an earlier call, so a pointer taken from Dados() before is no
    // longer valid.
    m_dados = std::make_unique<TnClientDataSet>();
    TnClientDataSet& ds = *m_dados;
    ds.Name = QStringLiteral("cdsOrigemDarf");
    // The rows are a result to be read, so no log of changes is kept for them.
    ds.LogChanges = false;
    ds.AddField(od::CODIGOESCRIT, TnFieldType::Integer);
    ds.AddField(od::CODIGOCLIENTE, TnFieldType::Integer);
    ds.AddField(od::VALOR1NOME, TnFieldType::String, 100);
    ds.AddField(od::VALOR1TELEFONE, TnFieldType::String, 25);
    ds.AddField(od::VALOR2, TnFieldType::Date);
    ds.AddField(od::VALOR3, TnFieldType::String, 18);
    ds.AddField(od::VALOR4, TnFieldType::Integer);
    ds.AddField(od::VARIACAOIMPOSTO, TnFieldType::Integer);
    ds.AddField(od::VALOR5, TnFieldType::String, 30);
    ds.AddField(od::DATAVENCIMENTO, TnFieldType::Date);
    ds.AddField(od::VALOR7, TnFieldType::Decimal, 2, 18);
    ds.AddField(od::VALOR8, TnFieldType::Decimal, 2, 18);
    ds.AddField(od::VALOR9, TnFieldType::Decimal, 2, 18);
    ds.AddField(od::DATAEMISSAO, TnFieldType::Date);
    ds.AddField(od::TEXTOCOMPL1, TnFieldType::String, 1000);
    ds.CreateDataSet();
    // Iterating the map gives its values in key order; the order the user sees comes from the
    // index set after the loop.
    for (const TDebito& d : debitos) {
        ds.Append();
        ds.FieldByName(od::CODIGOESCRIT)->SetAsInteger(d.escrit);
        ds.FieldByName(od::CODIGOCLIENTE)->SetAsInteger(d.cliente);
        ds.FieldByName(od::VALOR1NOME)->SetAsString(d.nome);
        ds.FieldByName(od::VALOR1TELEFONE)->SetAsString(d.telefone);
        ds.FieldByName(od::VALOR2)->SetAsDate(d.periodo);
        ds.FieldByName(od::VALOR3)->SetAsString(d.inscricao);
        ds.FieldByName(od::VALOR4)->SetAsInteger(d.imposto);
        ds.FieldByName(od::VARIACAOIMPOSTO)->SetAsInteger(d.variacao);
        ds.FieldByName(od::VALOR5)->SetAsString(QString());
        ds.FieldByName(od::DATAVENCIMENTO)->SetAsDate(Vencimento(d.periodo));
        ds.FieldByName(od::VALOR7)->SetAsDecimal(d.valor);
        ds.FieldByName(od::VALOR8)->SetAsDecimal(Decimal());
        ds.FieldByName(od::VALOR9)->SetAsDecimal(Decimal());
        ds.FieldByName(od::DATAEMISSAO)->SetAsDate(d.emissao);
        ds.FieldByName(od::TEXTOCOMPL1)->SetAsString(QStringLiteral("NF ") + d.notas.join(QStringLiteral(", ")));
        ds.Post();
    }
    // The office leads the index, so the chosen order applies within each office.
    ds.SetIndexFieldNames(od::CODIGOESCRIT + QStringLiteral(";") + IndexFieldNames());
    // Leaves the first debt as the current row, ready for DocumentoDarfDaOrigem.
    ds.First();
    (void)m_configuracao;
}

// Reads the row the cursor is on and does not move it, so the caller walks the data set. The
// columns must be those Carregar creates. Office, client code, variation and emission date are not
// carried into the slip; the invoice list becomes its observation.
TnDocumentoDarf DocumentoDarfDaOrigem(const TnClientDataSet& ds)
{
    TnDocumentoDarf d;
    d.Nome = ds.FieldByName(od::VALOR1NOME)->AsString();
    d.Telefone = ds.FieldByName(od::VALOR1TELEFONE)->AsString();
    d.PeriodoApuracao = ds.FieldByName(od::VALOR2)->AsDate();
    d.InscricaoFederal = ds.FieldByName(od::VALOR3)->AsString();
    d.CodigoReceita = ds.FieldByName(od::VALOR4)->AsInteger();
    d.Referencia = ds.FieldByName(od::VALOR5)->AsString();
    d.Vencimento = ds.FieldByName(od::DATAVENCIMENTO)->AsDate();
    d.Principal = ds.FieldByName(od::VALOR7)->AsDecimal();
    d.Multa = ds.FieldByName(od::VALOR8)->AsDecimal();
    d.Juros = ds.FieldByName(od::VALOR9)->AsDecimal();
    d.Observacao = ds.FieldByName(od::TEXTOCOMPL1)->AsString();
    return d;
}
