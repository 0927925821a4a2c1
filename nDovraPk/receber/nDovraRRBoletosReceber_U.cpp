/*
 * Turns report parameters into rows ready to print, for boletos and for promissory notes. For
 * boletos, DataModuleCreate builds an empty in-memory dataset, Executar refills it from one query,
 * and FindDataSet hands it out by name. For promissory notes, MontarNotas returns a list of
 * formatted texts instead, adding the guarantors in a second pass of queries. Both paths need a
 * positive pCODIGOESCRIT and yield nothing without one, and in both a given code takes precedence
 * over the date filters.
 */
#include "nDovraRRBoletosReceber_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormResource.h"
#include <QSqlQuery>

// Fields of the boletos' data (declared in the form resource), which the
// boleto printout reads.
namespace campos::nDovraRRBoletosReceber {
const QString DataDocumento = QStringLiteral("DataDocumento");
const QString NumeroDcto = QStringLiteral("NumeroDcto");
const QString DataVencimento = QStringLiteral("DataVencimento");
const QString ValorDocumento = QStringLiteral("ValorDocumento");
const QString NossoNumero = QStringLiteral("NossoNumero");
const QString CodigoBarra = QStringLiteral("CodigoBarra");
const QString LinhaDigitavel = QStringLiteral("LinhaDigitavel");
// Filled with CODIGOPESSOAFIN, the code of the boleto's person, as text.
const QString CodigoClienteTxt = QStringLiteral("CodigoClienteTxt");
const QString Sacado = QStringLiteral("Sacado");
const QString InscrFederalSacado = QStringLiteral("InscrFederalSacado");
// Takes only the kind of street (DSTIPOLOGRADORO); the street's name goes to EnderSacado and the
// number to NumEnderSacado.
const QString LogradSacado = QStringLiteral("LogradSacado");
const QString EnderSacado = QStringLiteral("EnderSacado");
const QString NumEnderSacado = QStringLiteral("NumEnderSacado");
const QString ComplEnderSacado = QStringLiteral("ComplEnderSacado");
const QString BairroEnderSacado = QStringLiteral("BairroEnderSacado");
const QString CepEnderSacado = QStringLiteral("CepEnderSacado");
const QString MunicSacado = QStringLiteral("MunicSacado");
// Comes from the municipality, or from the address row when the municipality gives no state.
const QString EstadoSacado = QStringLiteral("EstadoSacado");
const QString Carteira = QStringLiteral("Carteira");
const QString NomeEscritorio = QStringLiteral("NomeEscritorio");
const QString InscrFederalCedente = QStringLiteral("InscrFederalCedente");
} // namespace campos::nDovraRRBoletosReceber

N_REGISTRAR_CLASSE(TnDovraDPBoletoGraficoReceber);

namespace {

// An absent parameter gives an empty string, so callers treat missing and blank alike, and toInt
// on it yields 0 with ok set to false.
QString textoParam(TnpqPowerParam& params, const char* nome)
{
    TnParamItem* p = params.FindParam(QString::fromLatin1(nome));
    return p ? p->GetAsString().trimmed() : QString();
}

// Tries day/month/year first and ISO second, so 05/03/2024 and 2024-03-05 both give 5 March. Empty
// or other text gives an invalid date, which the callers take as "no bound on this side".
QDate dataTexto(const QString& texto)
{
    QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(texto, Qt::ISODate);
    return d;
}

// "tipo logradouro número complemento" of a person's default address.
const char* kEnderecoPessoa =
    "left join PESSOAENDERECO PE on PE.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN and PE.PADRAO = '1' "
    "left join ENDERECO EN on EN.CODIGOENDERECO = PE.CODIGOENDERECO "
    "left join MUNICIPIO M on M.CODIGOMUNICIPIO = EN.CODIGOMUNICIPIO ";

} // namespace

TnDovraDPBoletoGraficoReceber::TnDovraDPBoletoGraficoReceber() = default;
TnDovraDPBoletoGraficoReceber::~TnDovraDPBoletoGraficoReceber() = default;

// Takes the field definitions from the form resource, so the names used in Executar must exist
// there. Until this has run, FindDataSet returns null and Executar has no dataset to fill.
void TnDovraDPBoletoGraficoReceber::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_informBoleto = std::make_unique<TnClientDataSet>();
    m_informBoleto->Name = TnrwBoletoGrafico::NomeDataSet();
    nCriarCampos(*m_informBoleto, Recurso().Fields, Recurso().Arquivo);
    m_informBoleto->LogChanges = false;
    m_informBoleto->CreateDataSet();
}

// The module keeps ownership of the dataset, so the pointer is good only while the module lives.
// Case is ignored in the name, and another name gives null.
TnClientDataSet* TnDovraDPBoletoGraficoReceber::FindDataSet(const QString& nome)
{
    return nome.compare(TnrwBoletoGrafico::NomeDataSet(), Qt::CaseInsensitive) == 0 ? m_informBoleto.get() : nullptr;
}

// Builds the SQL text and its list of values side by side, then copies each row of the result into
// the dataset.
void TnDovraDPBoletoGraficoReceber::Executar()
{
    TnDMPowerParam::Executar();
    TnClientDataSet& bol = *m_informBoleto;
    // Emptied before the parameters are checked, so a run that returns early does not leave the
    // boletos of an earlier one behind.
    bol.Close();
    bol.CreateDataSet();
    bool ok = false;
    const int escrit = textoParam(npqPowerParam, "pCODIGOESCRIT").toInt(&ok);
    if (!ok || escrit <= 0) return;
    // The columns are read below by position, because NOME and INSCFEDERAL each occur twice: 9 and
    // 10 belong to the payer, 20 and 21 to the office. A column inserted in the middle shifts the
    // indexes after it. The configuration is an inner join, so a boleto without one is left out,
    // while a missing person or address only leaves nulls.
    QString sql = QStringLiteral(
        "select B.CODIGOBOLETO, B.DATAEMISSAO, B.DOCUMENTO, B.DATAVENCIMENTO, B.VALORBOLETO, B.NOSSONUMEROTXT, B.CODIGOBARRA, "
        "B.LINHADIGITAVEL, B.CODIGOPESSOAFIN, P.NOME, P.INSCFEDERAL, EN.DSTIPOLOGRADORO, EN.NOMELOGRADORO, PE.NRENDERECO, "
        "EN.COMPLEMENTO, EN.NOMEBAIRRO, EN.CEP, M.NOMEMUNIC, coalesce(M.SIGLAESTADO, EN.SIGLAESTADO), C.CARTEIRA, "
        "O.NOME, O.INSCFEDERAL from BOLETO B "
        "join EMPRESACFGBOLETO C on C.CODIGOESCRIT = B.CODIGOESCRIT and C.CODIGOEMPRESACFGBOLETO = B.CODIGOEMPRESACFGBOLETO "
        "left join PESSOAFINANCEIRO P on P.CODIGOPESSOAFIN = B.CODIGOPESSOAFIN ") +
                  QString::fromLatin1(kEnderecoPessoa) +
                  QStringLiteral("left join PESSOAFINANCEIRO O on O.CODIGOPESSOAFIN = B.CODIGOESCRIT where B.CODIGOESCRIT = ? ");
    // Holds one value for each "?" in the order the marks enter the SQL; escrit answers the one
    // already in the where clause. A new condition must append its text and its value together.
    QVariantList valores{escrit};
    const QString codigos = textoParam(npqPowerParam, "pCodigoBolRecibo");
    // With codes given, the configuration and the due dates are not looked at, but the office
    // condition still applies.
    if (!codigos.isEmpty()) {
        const TnCondicao c = FilterInterval(QStringLiteral("B.CODIGOBOLETO"), codigos);
        sql += QStringLiteral("and ") + c.Sql + u' ';
        valores << c.Valores;
    } else {
        // Missing or non-numeric text becomes 0, which means boletos of all the office's
        // configurations.
        const int cfg = textoParam(npqPowerParam, "pConfiguracaoBoleto").toInt();
        if (cfg > 0) {
            sql += QStringLiteral("and B.CODIGOEMPRESACFGBOLETO = ? ");
            valores << cfg;
        }
        // Each bound is inclusive and works alone: with only pCompetInicial valid, the range has
        // no upper end.
        const QDate ini = dataTexto(textoParam(npqPowerParam, "pCompetInicial"));
        const QDate fim = dataTexto(textoParam(npqPowerParam, "pCompetFinal"));
        if (ini.isValid()) {
            sql += QStringLiteral("and B.DATAVENCIMENTO >= ? ");
            valores << ini;
        }
        if (fim.isValid()) {
            sql += QStringLiteral("and B.DATAVENCIMENTO <= ? ");
            valores << fim;
        }
    }
    // Any value other than 1, a missing one included, orders by code. The code also breaks ties
    // between boletos due on the same day.
    sql += textoParam(npqPowerParam, "pOrdem") == QStringLiteral("1") ? QStringLiteral("order by B.DATAVENCIMENTO, B.CODIGOBOLETO")
                                                                       : QStringLiteral("order by B.CODIGOBOLETO");
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    // Trims text but keeps a null as a null, where a plain toString would turn it into an empty
    // string.
    auto t = [&](int i) { return q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toString().trimmed()); };
    while (q.next()) {
        bol.Append();
        bol.FieldByName(campos::nDovraRRBoletosReceber::DataDocumento)->SetValue(q.value(1));
        bol.FieldByName(campos::nDovraRRBoletosReceber::NumeroDcto)->SetValue(t(2));
        bol.FieldByName(campos::nDovraRRBoletosReceber::DataVencimento)->SetValue(q.value(3));
        bol.FieldByName(campos::nDovraRRBoletosReceber::ValorDocumento)
            ->SetAsDecimal(Decimal::fromVariant(q.value(4), 2, QStringLiteral("VALORBOLETO")));
        bol.FieldByName(campos::nDovraRRBoletosReceber::NossoNumero)->SetValue(t(5));
        bol.FieldByName(campos::nDovraRRBoletosReceber::CodigoBarra)->SetValue(t(6));
        bol.FieldByName(campos::nDovraRRBoletosReceber::LinhaDigitavel)->SetValue(t(7));
        // Does not go through t, so a boleto without a person gets an empty text here instead of a
        // null.
        bol.FieldByName(campos::nDovraRRBoletosReceber::CodigoClienteTxt)->SetValue(q.value(8).toString());
        bol.FieldByName(campos::nDovraRRBoletosReceber::Sacado)->SetValue(t(9));
        bol.FieldByName(campos::nDovraRRBoletosReceber::InscrFederalSacado)->SetValue(t(10));
        bol.FieldByName(campos::nDovraRRBoletosReceber::LogradSacado)->SetValue(t(11));
        bol.FieldByName(campos::nDovraRRBoletosReceber::EnderSacado)->SetValue(t(12));
        bol.FieldByName(campos::nDovraRRBoletosReceber::NumEnderSacado)->SetValue(t(13));
        bol.FieldByName(campos::nDovraRRBoletosReceber::ComplEnderSacado)->SetValue(t(14));
        bol.FieldByName(campos::nDovraRRBoletosReceber::BairroEnderSacado)->SetValue(t(15));
        bol.FieldByName(campos::nDovraRRBoletosReceber::CepEnderSacado)->SetValue(t(16));
        bol.FieldByName(campos::nDovraRRBoletosReceber::MunicSacado)->SetValue(t(17));
        bol.FieldByName(campos::nDovraRRBoletosReceber::EstadoSacado)->SetValue(t(18));
        bol.FieldByName(campos::nDovraRRBoletosReceber::Carteira)->SetValue(t(19));
        bol.FieldByName(campos::nDovraRRBoletosReceber::NomeEscritorio)->SetValue(t(20));
        bol.FieldByName(campos::nDovraRRBoletosReceber::InscrFederalCedente)->SetValue(t(21));
        bol.Post();
    }
}

// Passes the data module to the base report by class name, as text; it matches the class
// registered above, so a renaming has to change both.
TFimraRRBoletoGrafico::TFimraRRBoletoGrafico() : TnrwBoletoGrafico(QStringLiteral("TnDovraDPBoletoGraficoReceber"))
{
    NomeRelatorio = Nome();
}

// Reads the notes completely first and then queries the guarantors note by note. Without a valid
// office the list is empty, which the callers take as nothing to print.
QList<TnNotaPromissoriaImpressa> TSulmaRRNotaPromissoria::MontarNotas()
{
    QList<TnNotaPromissoriaImpressa> notas;
    bool ok = false;
    const int escrit = textoParam(GetParams(), "pCODIGOESCRIT").toInt(&ok);
    if (!ok || escrit <= 0) return notas;
    // The left join keeps notes that have no receivable, with a null CODIGORECEBERCAB. They appear
    // in a search by due date but not in one by header, since a null equals no code.
    QString sql = QStringLiteral(
        "select N.NUMERONOTAPROMISSORIA, N.DATAEMISSAO, N.DATAVENCIMENTO, N.VALORPROMISSORIA, P.NOME, P.INSCFEDERAL, "
        "O.NOME, O.INSCFEDERAL, R.CODIGORECEBERCAB from NOTAPROMISSORIA N "
        "left join PESSOAFINANCEIRO P on P.CODIGOPESSOAFIN = N.CODIGOPESSOAFIN "
        "left join PESSOAFINANCEIRO O on O.CODIGOPESSOAFIN = N.CODIGOESCRIT "
        "left join DOVRACONTARECEBER R on R.CODIGOESCRIT = N.CODIGOESCRIT and R.CODIGONOTAPROMISSORIA = N.CODIGONOTAPROMISSORIA "
        "where N.CODIGOESCRIT = ? ");
    QVariantList valores{escrit};
    // A header code above zero replaces the date range; missing, zero or non-numeric text falls
    // through to the dates.
    const int cab = textoParam(GetParams(), "pCodigoReceberCab").toInt();
    if (cab > 0) {
        sql += QStringLiteral("and R.CODIGORECEBERCAB = ? ");
        valores << cab;
    } else {
        const QDate ini = dataTexto(textoParam(GetParams(), "pDataVencIni"));
        const QDate fim = dataTexto(textoParam(GetParams(), "pDataVencFim"));
        if (ini.isValid()) {
            sql += QStringLiteral("and N.DATAVENCIMENTO >= ? ");
            valores << ini;
        }
        if (fim.isValid()) {
            sql += QStringLiteral("and N.DATAVENCIMENTO <= ? ");
            valores << fim;
        }
    }
    sql += QStringLiteral("order by N.DATAVENCIMENTO, N.CODIGONOTAPROMISSORIA");
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    // Runs parallel to notas: entry i is the header code of note i, so both lists must grow
    // together in the loop.
    QList<int> cabecalhos;
    while (q.next()) {
        TnNotaPromissoriaImpressa n;
        n.Numero = q.value(0).toString().trimmed();
        // A null date prints as blank.
        n.Emissao = q.value(1).isNull() ? QString() : FormatarData(q.value(1).toDate());
        n.Vencimento = q.value(2).isNull() ? QString() : FormatarData(q.value(2).toDate());
        n.Valor = FormatarValor(Decimal::fromVariant(q.value(3), 2, QStringLiteral("VALORPROMISSORIA")));
        n.Emitente = q.value(4).toString().trimmed();
        n.InscricaoEmitente = q.value(5).toString().trimmed();
        n.Beneficiario = q.value(6).toString().trimmed();
        n.InscricaoBeneficiario = q.value(7).toString().trimmed();
        notas << n;
        cabecalhos << q.value(8).toInt();
    }
    // Releases the finished result before the guarantor queries start.
    q.finish();
    // The guarantors of each note's receivable.
    for (int i = 0; i < notas.size(); ++i) {
        // A note without a receivable had a null code, which toInt made 0, so there are no
        // guarantors to look up.
        if (cabecalhos[i] <= 0) continue;
        QSqlQuery f = nDMConexao().Executar(
            QStringLiteral("select P.NOME, P.INSCFEDERAL from DOVRACONTARECEBERFIADOR F left join PESSOAFINANCEIRO P "
                           "on P.CODIGOPESSOAFIN = F.CODIGOPESSOAFIN where F.CODIGOESCRIT = ? and F.CODIGORECEBERCAB = ? "
                           "order by F.CODIGOPESSOAFIN"),
            {escrit, cabecalhos[i]});
        while (f.next()) notas[i].Fiadores << f.value(0).toString().trimmed() + QStringLiteral(" - ") + f.value(1).toString().trimmed();
    }
    return notas;
}
