/*
 * Selects an office's receivables for a remittance through one cash account, settles each one's
 * our-number and hands it on through Registro and Adicionar. Gerar drives the run: parameters,
 * completeness check, numbering locks, numbers in use, the fixed row, then the titles in document
 * order. FConvenio, m_contador, m_numerosUsados and m_fixos carry state between titles, so the
 * methods that build a number work only after Gerar has set them. New numbers wait in
 * m_numerosDados and reach the receivables only once the selection is closed.
 */
#include "remittance/TarvoRemessaOrigem_U.h"
#include "campos/CAIXACONTA.h"
#include "billing/TarvoDPGerarBoletoGrafico_U.h"
#include "boleto/nBoleto.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <iterator>

namespace {

bool nulo(const QVariant& v) { return v.isNull() || !v.isValid(); }

// The office, its establishment and the cash account with its bank: the
// same for every title of the run, read once. In the order of their select
// list: the values are taken by position (the names are checked once per run
// against what the query returns).
enum TnColunaFixa : int {
    // Each value is the zero-based position in the select list of SelecionarFixos: cCODIGOBANCO is
    // 0 and cTIPOINSCR is 1. A column added there must be added at the same place here and in
    // kNomesColunasFixas.
    cCODIGOBANCO, cTIPOINSCR, cINSCRFEDERAL, cDESCRTIPOLOGRAD, cNUMENDERESTAB, cENDERECOESTAB, cCEPENDERESTAB,
    cCOMPLENDERESTAB, cBAIRROENDERESTAB, cSIGLAESTADOESCRIT, cMUNICESCRIT, cCODIGOCAIXACONTA, cNUMEROAGENCIA,
    cNUMEROCONTA, cDIGITOCONTA, cNUMEROCONVENIOREMESSA, cNUMEROCONVENIO, cCODIGOCEDENTE, cDIGITOAGENCIA, cNOME,
    cCODIGOESCRIT, cNOMEBANCO, cBANCOPOSTOBENEF, cTAXAJUROCONTA, cTAXAMULTACONTA, cPOSTOBENEFICIARIO,
    cTARIFABANCARIA, kQuantidadeColunasFixas
};

// These are the names the query returns, so an aliased column appears under its alias, as
// SIGLAESTADOESCRIT does for estab.SIGLAESTADO.
constexpr const char* kNomesColunasFixas[] = {
    "CODIGOBANCO", "TIPOINSCR", "INSCRFEDERAL", "DESCRTIPOLOGRAD", "NUMENDERESTAB", "ENDERECOESTAB", "CEPENDERESTAB",
    "COMPLENDERESTAB", "BAIRROENDERESTAB", "SIGLAESTADOESCRIT", "MUNICESCRIT", "CODIGOCAIXACONTA", "NUMEROAGENCIA",
    "NUMEROCONTA", "DIGITOCONTA", "NUMEROCONVENIOREMESSA", "NUMEROCONVENIO", "CODIGOCEDENTE", "DIGITOAGENCIA", "NOME",
    "CODIGOESCRIT", "NOMEBANCO", "BANCOPOSTOBENEF", "TAXAJUROCONTA", "TAXAMULTACONTA", "POSTOBENEFICIARIO",
    "TARIFABANCARIA"};
// Catches a column added to only one of the two lists; a wrong order is found at run time by
// conferirColunas.
static_assert(std::size(kNomesColunasFixas) == kQuantidadeColunasFixas);

// The columns of each title with its client, in the order of the select
// list of the titles.
enum TnColuna : int {
    // Positions in the select list of SqlSelecao. Only the select list counts; the conditions
    // added later do not move them.
    cVALORCR, cNOSSONUMERO, cNUMERODCTOCR, cDATAVCTOCR, cDATAEMISSAOCR, cCODIGOCLIENTE, cTIPOINSCRCLI,
    cINSCRFEDERALCLI, cRAZAOSOCIALCLIENTE, cLOGRADCLIENTE, cENDERECOCLIENTE, cNUMENDERCLIENTE, cCOMPLENDERCLIENTE,
    cBAIRROENDERCLIENTE, cCEPENDERCLIENTE, cNOMEMUNICCLI, cSIGLAESTADOCLI, cNOMEMUNICCOB, cSIGLAESTADOCOB,
    cLOGRADCOBRANCA, cENDERECOCOBRANCA, cNUMENDERCOBRANCA, cCOMPLENDERCOBRANCA, cBAIRROENDERCOBRANCA,
    cCEPENDERCOBRANCA, kQuantidadeColunas
};

constexpr const char* kNomesColunas[] = {
    "VALORCR", "NOSSONUMERO", "NUMERODCTOCR", "DATAVCTOCR", "DATAEMISSAOCR", "CODIGOCLIENTE", "TIPOINSCRCLI",
    "INSCRFEDERALCLI", "RAZAOSOCIALCLIENTE", "LOGRADCLIENTE", "ENDERECOCLIENTE", "NUMENDERCLIENTE",
    "COMPLENDERCLIENTE", "BAIRROENDERCLIENTE", "CEPENDERCLIENTE", "NOMEMUNICCLI", "SIGLAESTADOCLI", "NOMEMUNICCOB",
    "SIGLAESTADOCOB", "LOGRADCOBRANCA", "ENDERECOCOBRANCA", "NUMENDERCOBRANCA", "COMPLENDERCOBRANCA",
    "BAIRROENDERCOBRANCA", "CEPENDERCOBRANCA"};
static_assert(std::size(kNomesColunas) == kQuantidadeColunas);

// Compares the columns a query returned with the expected names. N comes from the array itself, so
// the length cannot be passed wrongly. It needs no row, and so works on an empty result too.
template <size_t N>
void conferirColunas(const QSqlQuery& q, const char* const (&nomes)[N])
{
    const QSqlRecord r = q.record();
    // The count is settled first: the loop then asks only for fields that exist, and a surplus
    // column is refused as well.
    bool ok = r.count() == int(N);
    // Case is ignored because database drivers differ in the case in which they report column
    // names.
    for (int i = 0; ok && i < int(N); ++i)
        ok = r.fieldName(i).compare(QLatin1StringView(nomes[i]), Qt::CaseInsensitive) == 0;
    if (!ok) throw EnException(QStringLiteral("As colunas da seleção da remessa não estão na ordem esperada."));
}

// The two sets of readers take different enum types, so a title's column cannot be used on the
// fixed row or the other way round: it does not compile.
QString txt(const QSqlQuery& r, TnColuna c) { return r.value(c).toString(); }
int inteiro(const QSqlQuery& r, TnColuna c) { return VarToIntDef(r.value(c), 0); }
Decimal dec(const QSqlQuery& r, TnColuna c) { return Decimal::fromVariant(r.value(c), 2); }
QDate data(const QSqlQuery& r, TnColuna c) { return r.value(c).toDate(); }
// at() needs the position to exist, so these may be called only while m_fixos holds a row.
QString txt(const QVariantList& f, TnColunaFixa c) { return f.at(c).toString(); }
int inteiro(const QVariantList& f, TnColunaFixa c) { return VarToIntDef(f.at(c), 0); }
Decimal dec(const QVariantList& f, TnColunaFixa c) { return Decimal::fromVariant(f.at(c), 2); }
QString pad(const QString& t, int n) { return PreencherEsquerda(t, n, u'0'); }
// Pads a number with zeros on the left: pad(42, 7) gives "0000042".
QString pad(qint64 n, int w) { return PreencherEsquerda(QString::number(n), w, u'0'); }

// The banks whose new our-number is built from the agreement (the bank code
// with three digits).
const QSet<int>& bancosConvenio()
{
    // Banks 91, 136 and 237 are absent because NossoNumeroNovo has a branch of its own for them.
    static const QSet<int> b{1, 4, 8, 27, 33, 41, 84, 85, 104, 275, 341, 351, 353, 356, 389, 399, 409, 422, 748, 756};
    return b;
}

} // namespace

// In the order of the columns VerificarInformacoes selects: entry i names what is missing when
// column i is null.
QStringList TnOrigemRemessa::LinhasVerificacao()
{
    return {QStringLiteral("Código da Filial em Escritório"), QStringLiteral("Codigo da Empresa em Escritório"),
            QStringLiteral("Código do Banco em Contas a Receber"), QStringLiteral("Número da Agência em Contas a Receber"),
            QStringLiteral("Código do Município em Cliente"), QStringLiteral("Sigla do Estado em Cliente")};
}

// A message is dropped silently when display is off or no list was given, so callers need not test
// for either.
void TnOrigemRemessa::Msg(TnTipoMensagem nivel, const QString& texto)
{
    if (MsgExibir && MsgLista) MsgLista->Add(nivel, texto);
}

// Warns about missing basic data before anything is locked or read for the file, and lets the user
// stop the run.
void TnOrigemRemessa::VerificarInformacoes(int conta)
{
    // The account is left joined on its code alone, so an unknown account still gives a row, with
    // the bank and agency null and therefore listed as missing.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select escrit.CODIGOESTAB, escrit.CODIGOEMPRESA, conta.CODIGOBANCO, conta.NUMEROAGENCIA, clie.CODIGOMUNIC, "
        "clie.SIGLAESTADO from CONTARECEBER contrec "
        "join ESCRITORIO escrit on escrit.CODIGOESCRIT = contrec.CODIGOESCRIT "
        "left join ESTAB estab on escrit.CODIGOESTAB = estab.CODIGOESTAB and escrit.CODIGOEMPRESA = estab.CODIGOEMPRESA "
        "left join CAIXACONTA conta on conta.CODIGOCAIXACONTA = ? "
        "join CLIENTE clie on contrec.CODIGOCLIENTE = clie.CODIGOCLIENTE "
        "where escrit.CODIGOESCRIT = ? limit 10"),
        {conta, FCodigoEscrit});
    const QStringList nomes = LinhasVerificacao();
    QString lista;
    // Only the first row is examined. Without a row, as for an office that has no receivables, all
    // six entries are listed.
    const bool temLinha = q.next();
    for (int i = 0; i < nomes.size(); ++i)
        if (!temLinha || nulo(q.value(i))) lista += nomes.at(i) + QStringLiteral("\r\n");
    // Closed before the dialog, so that no result stays open while the user decides.
    q.finish();
    if (lista.isEmpty()) return;
    const int r = nMessageDlg(MsgVerificacao() + lista, mtWarning, {QStringLiteral("Ok"), QStringLiteral("Cancelar")});
    // 0 is the first button, Ok. Any other result ends the run through Abort.
    if (r != 0) Abort();
}

// Everything but the office is left joined, so a missing establishment, account or agency leaves
// nulls and does not lose the row. The bank is joined through the agency: without a registered
// agency its name and its post flag are null too.
QSqlQuery TnOrigemRemessa::SelecionarFixos(int conta) const
{
    // One row at most: the office by its key, everything else joined by
    // its key.
    return nDMConexao().Executar(QStringLiteral(
        "select conta.CODIGOBANCO, "
        // An office without an establishment is known by its person's tax
        // id; the person's kinds are CNPJ 1 and CPF 2, the file's CPF 1 and
        // CNPJ 2.
        "coalesce(estab.TIPOINSCR, case pf.TIPOINSCFEDERAL when 1 then 2 when 2 then 1 else pf.TIPOINSCFEDERAL end) TIPOINSCR, "
        "coalesce(estab.INSCRFEDERAL, pf.INSCFEDERAL) INSCRFEDERAL, TL.DESCRTIPOLOGRAD, estab.NUMENDERESTAB, "
        "estab.ENDERECOESTAB, estab.CEPENDERESTAB, estab.COMPLENDERESTAB, estab.BAIRROENDERESTAB, "
        "estab.SIGLAESTADO SIGLAESTADOESCRIT, municesc.NOMEMUNIC MUNICESCRIT, conta.CODIGOCAIXACONTA, "
        "conta.NUMEROAGENCIA, conta.NUMEROCONTA, conta.DIGITOCONTA, conta.NUMEROCONVENIOREMESSA, conta.NUMEROCONVENIO, "
        "conta.CODIGOCEDENTE, agenc.DIGITOAGENCIA, pf.NOME, escrit.CODIGOESCRIT, banco.NOMEBANCO, "
        "banco.POSTOBENEFICIARIO BANCOPOSTOBENEF, conta.TAXAJUROCONTA, conta.TAXAMULTACONTA, conta.POSTOBENEFICIARIO, "
        "conta.TARIFABANCARIA "
        "from ESCRITORIO escrit "
        "left join PESSOAFINANCEIRO pf on escrit.CODIGOESCRIT = pf.CODIGOPESSOAFIN "
        "left join ESTAB estab on escrit.CODIGOESTAB = estab.CODIGOESTAB and escrit.CODIGOEMPRESA = estab.CODIGOEMPRESA "
        "left join TIPOLOGRADOURO TL on TL.CODIGOTIPOLOGRAD = estab.CODIGOTIPOLOGRAD "
        "left join CAIXACONTA conta on conta.CODIGOCAIXACONTA = ? "
        "left join AGENCIA agenc on conta.CODIGOBANCO = agenc.CODIGOBANCO and conta.NUMEROAGENCIA = agenc.NUMEROAGENCIA "
        "left join BANCO banco on agenc.CODIGOBANCO = banco.CODIGOBANCO "
        "left join MUNICIPIO municesc on estab.CODIGOMUNIC = municesc.CODIGOMUNIC and estab.SIGLAESTADO = municesc.SIGLAESTADO "
        "where escrit.CODIGOESCRIT = ?"),
        {conta, FCodigoEscrit});
}

// Builds the statement and its values side by side: each condition that adds a question mark must
// append its value in the same branch, or every later value would move to the wrong place.
// Receivables whose STATUSCR is 3 stay out, and so do those without a client row.
QString TnOrigemRemessa::SqlSelecao(QVariantList& valores, int conta) const
{
    // The titles in the order of the office's key (office, document): read
    // as the key's index gives them, without a sort.
    QString sql = QStringLiteral(
        "select contrec.VALORCR, contrec.NOSSONUMERO, contrec.NUMERODCTOCR, contrec.DATAVCTOCR, contrec.DATAEMISSAOCR, "
        "clie.CODIGOCLIENTE, clie.TIPOINSCR TIPOINSCRCLI, clie.INSCRFEDERAL INSCRFEDERALCLI, clie.RAZAOSOCIALCLIENTE, "
        "clie.LOGRADCLIENTE, clie.ENDERECOCLIENTE, clie.NUMENDERCLIENTE, clie.COMPLENDERCLIENTE, clie.BAIRROENDERCLIENTE, "
        "clie.CEPENDERCLIENTE, municcli.NOMEMUNIC NOMEMUNICCLI, municcli.SIGLAESTADO SIGLAESTADOCLI, "
        "municcob.NOMEMUNIC NOMEMUNICCOB, municcob.SIGLAESTADO SIGLAESTADOCOB, "
        "cobra.LOGRADCOBRANCA, cobra.ENDERECOCOBRANCA, cobra.NUMENDERCOBRANCA, cobra.COMPLENDERCOBRANCA, "
        "cobra.BAIRROENDERCOBRANCA, cobra.CEPENDERCOBRANCA "
        "from CONTARECEBER contrec "
        "join CLIENTE clie on contrec.CODIGOCLIENTE = clie.CODIGOCLIENTE "
        "left join MUNICIPIO municcli on clie.CODIGOMUNIC = municcli.CODIGOMUNIC and clie.SIGLAESTADO = municcli.SIGLAESTADO "
        "left join CLIENTECOBRANCA cobra on clie.CODIGOCLIENTE = cobra.CODIGOCLIENTE "
        "left join MUNICIPIO municcob on cobra.CODIGOMUNIC = municcob.CODIGOMUNIC and cobra.SIGLAESTADO = municcob.SIGLAESTADO "
        "where contrec.CODIGOESCRIT = ? and contrec.STATUSCR <> 3 ");
    // Assigned, not appended, so whatever the caller's list held is dropped. The office answers
    // the first question mark.
    valores = {FCodigoEscrit};
    if (FFiltrarCliente) {
        // Only clients whose service contract names this cash account.
        sql += QStringLiteral("and exists (select 1 from SERVICOCONTRATO sc where sc.CODIGOCLIENTE = clie.CODIGOCLIENTE "
                              "and sc.CODIGOCAIXACONTA = ? and sc.CODIGOESCRIT = contrec.CODIGOESCRIT) ");
        valores << conta;
    }
    // A blank series adds no condition and takes every series.
    const QString serie = ParamTexto(QStringLiteral("pSerieNS"));
    if (!serie.isEmpty()) {
        sql += QStringLiteral("and contrec.SERIENS = ? ");
        valores << serie;
    }
    // Invoice numbers are whole numbers; a bound that is not one is refused.
    auto numeroNota = [this](const char* nome) -> QVariant {
        const QString t = ParamTexto(QString::fromLatin1(nome));
        // A blank parameter is an open end, told by a null QVariant. "0" is a real bound and gives
        // a value that is not null.
        if (t.isEmpty()) return QVariant();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        // Text such as "12a" or "10.5" stops here instead of reaching the query.
        if (!ok) throw EnParam(QString::fromLatin1(nome), QStringLiteral("Número de nota inválido: '%1'.").arg(t));
        return n;
    };
    const QVariant notaIni = numeroNota("pNotaInicial"), notaFim = numeroNota("pNotaFinal");
    // Both ends belong to the range: 10 and 20 take 10 to 20, 10 alone takes 10 and above, 20
    // alone takes up to 20.
    if (!notaIni.isNull() && !notaFim.isNull()) {
        sql += QStringLiteral("and contrec.NUMERONS between ? and ? ");
        valores << notaIni << notaFim;
    } else if (!notaIni.isNull()) {
        sql += QStringLiteral("and contrec.NUMERONS >= ? ");
        valores << notaIni;
    } else if (!notaFim.isNull()) {
        sql += QStringLiteral("and contrec.NUMERONS <= ? ");
        valores << notaFim;
    }
    // A document range counts only with both bounds.
    const QString dctoIni = ParamTexto(QStringLiteral("pNumeroDctoInicial"));
    const QString dctoFim = ParamTexto(QStringLiteral("pNumeroDctoFinal"));
    if (!dctoIni.isEmpty() && !dctoFim.isEmpty()) {
        sql += QStringLiteral("and contrec.NUMERODCTOCR between ? and ? ");
        valores << dctoIni << dctoFim;
    }
    // The order also decides which title takes which new number and its place in the batch, since
    // Gerar counts along it.
    sql += QStringLiteral("order by contrec.CODIGOESCRIT, contrec.NUMERODCTOCR");
    return sql;
}

// Gives the digits or the agreement that precede the number in the calculation. For banks 4, 389
// and 748 the number itself is part of the result, so it changes with each title. It reads m_fixos
// and therefore needs LerFixos to have found a row.
QString TnOrigemRemessa::Base(const QSqlQuery& r, qint64 numero) const
{
    switch (FCodigoBanco) {
    case 4:
        return pad(numero, 7);
    case 85:
        return txt(m_fixos, cNUMEROCONTA) + txt(m_fixos, cDIGITOCONTA);
    case 237:
        // With correspondent bank 237 the base is the portfolio, the issue year and the prefix:
        // portfolio 9, issued in 2024, prefix 12 gives "09" + "24" + "012". Otherwise the
        // agreement is used.
        if (ParamInteiro(QStringLiteral("pCodigoBancoCorrespondente")) == 237)
            return pad(QString::number(FCarteira), 2) + data(r, cDATAEMISSAOCR).toString(QStringLiteral("yy")) +
                   pad(ParamTexto(QStringLiteral("pPrefixoNossoNumero")), 3);
        return FConvenio.toString();
    case 341:
        // Agency 123, account 4567 and portfolio 109 give "0123" + "04567" + "109".
        return pad(txt(m_fixos, cNUMEROAGENCIA), 4) + pad(txt(m_fixos, cNUMEROCONTA), 5) + pad(QString::number(FCarteira), 3);
    case 389:
        // Agency 12 and number 42 give "0012" + "0000000042".
        return pad(txt(m_fixos, cNUMEROAGENCIA), 4) + pad(numero, 10);
    case 748: {
        // The post: the account's when the bank uses posts, else the
        // agency's digit.
        const QString postoConta = txt(m_fixos, cPOSTOBENEFICIARIO).trimmed();
        // The account's post counts only when the bank's flag is "1" and the post is filled;
        // either one missing leads to the agency's digit.
        const QString posto = !postoConta.isEmpty() && txt(m_fixos, cBANCOPOSTOBENEF).trimmed() == QStringLiteral("1")
                                  ? postoConta
                                  : txt(m_fixos, cDIGITOAGENCIA).trimmed();
        return pad(txt(m_fixos, cNUMEROAGENCIA), 4) + pad(posto, 2) + pad(txt(m_fixos, cCODIGOCEDENTE).left(5), 5) +
               pad(QString::number(Date().year()), 2) + QString::number(ParamInteiro(QStringLiteral("pByte"), 2)) +
               pad(numero, 5);
    }
    case 756:
        // The agency goes in as stored, without padding, while the assignor's code is padded to
        // ten places.
        return txt(m_fixos, cNUMEROAGENCIA) + pad(LimparStrToInteger(txt(m_fixos, cCODIGOCEDENTE)), 10);
    default:
        return FConvenio.toString();
    }
}

// Takes the next free number from m_contador, reserves it for this title, notes it for the later
// update and returns the text the bank's rule makes of it. With the counter at 10, and 10 and 11
// held by other titles, it takes 12 and leaves the counter at 13.
QString TnOrigemRemessa::NossoNumeroNovo(const QSqlQuery& r, int conta)
{
    const QString dcto = txt(r, cNUMERODCTOCR);
    // Office and document together identify a receivable, as in "3|1001". Gerar builds the same
    // text when it loads the numbers in use, and the two forms must stay equal or a title would
    // not recognise its own number.
    const QString chave = QString::number(FCodigoEscrit) + u'|' + dcto;
    const bool sicredi = FCodigoBanco == 748;
    // A number another open receivable of the account holds is not given
    // again: the next free one is taken.
    qint64 n = m_contador;
    if (sicredi && n > 99999) n = 1;
    // Taken after the return to 1, so that the wrap alone does not count as a collision below.
    const qint64 pedido = n;
    for (int voltas = 0;; ++voltas) {
        // A number is free when nobody holds it or when this title is its single holder. One
        // shared with another title is passed over, even for one of its own holders.
        auto it = m_numerosUsados.constFind(n);
        if (it == m_numerosUsados.constEnd() || (it->size() == 1 && it->contains(chave))) break;
        // Bounds the search: with Sicredi's five digits all taken, the loop would otherwise go
        // round forever.
        if (voltas > 1000000) throw EnException(QStringLiteral("Não há Nosso Número livre para a conta caixa %1.").arg(conta));
        ++n;
        if (sicredi && n > 99999) n = 1;
    }
    // Told once per run, with the number first tried and the one given; later collisions are
    // resolved without a message.
    if (n != pedido && !m_avisouColisao) {
        m_avisouColisao = true;
        Msg(ntMsgAviso, TTarvoDPGerarBoletoGrafico::MsgNossoNumeroEmUso().arg(pedido));
        Msg(ntMsgInformacao, TTarvoDPGerarBoletoGrafico::MsgProximoDisponivel().arg(n));
    }
    // Written once the selection is read (no statement runs while it is
    // open: a server's driver would drop its rows).
    m_numerosDados.push_back({n, dcto});
    const QVariant antigoV = r.value(cNOSSONUMERO);
    const qint64 antigo = antigoV.isNull() ? 0 : antigoV.toLongLong();
    // Comes before the insert below, because the new number can be the title's old one and the
    // reverse order would erase the fresh mark. The test with contains keeps operator[] from
    // creating an entry for a number that was not loaded.
    if (antigo != 0 && m_numerosUsados.contains(antigo)) m_numerosUsados[antigo].remove(chave);
    // Marked at once, so that a later title of this run does not get the same number, although the
    // database does not hold it yet.
    m_numerosUsados[n].insert(chave);

    const QString base = Base(r, n);
    // Must come before the call below, which passes FConvenio for these banks: each title needs
    // the base built with its own number.
    if (FCodigoBanco == 4 || FCodigoBanco == 389 || FCodigoBanco == 748) FConvenio = base;
    const QString numero = QString::number(n);
    QString resultado;
    // Banks 91 and 136 share the rule of 91, which takes the issue date and no agreement. Bank 237
    // uses the composed base only with itself as correspondent, and otherwise the portfolio alone.
    if (bancosConvenio().contains(FCodigoBanco))
        resultado = GerarNossoNumero(FCodigoBanco, FConvenio.toString(), numero, false, FCarteira, QDate(), 0, 0);
    else if (FCodigoBanco == 91 || FCodigoBanco == 136)
        resultado = GerarNossoNumero(91, QString(), numero, false, FCarteira,
                                     data(r, cDATAEMISSAOCR), 0, 0);
    else if (FCodigoBanco == 237 && ParamInteiro(QStringLiteral("pCodigoBancoCorrespondente")) == 237)
        resultado = GerarNossoNumero(237, base, numero, false, 0, QDate(), 237, 0);
    else if (FCodigoBanco == 237)
        resultado = GerarNossoNumero(237, QString::number(FCarteira), numero, false, 0, QDate(), 0, 0);
    else
        resultado = GerarNossoNumero(FCodigoBanco, FConvenio.toString(), numero, false, FCarteira, QDate(), 0, 0);

    // Counts on from the number given and not from the one tried, so numbers passed over are not
    // tried again for the next title. After Sicredi's 99999 comes 1.
    m_contador = n + 1;
    if (sicredi && m_contador > 99999) m_contador = 1;
    return resultado;
}

// Formats the number the receivable already has. Neither the counter nor the numbers in use
// change, and nothing is noted for the update, so the stored value stays as it is.
QString TnOrigemRemessa::NossoNumeroMantido(const QSqlQuery& r, qint64 guardado)
{
    const QString base = Base(r, guardado);
    if (FCodigoBanco == 4 || FCodigoBanco == 389 || FCodigoBanco == 748) FConvenio = base;
    return GerarNossoNumero(FCodigoBanco, base, QString::number(guardado), false, FCarteira,
                            data(r, cDATAEMISSAOCR),
                            int(ParamInteiro(QStringLiteral("pCodigoBancoCorrespondente"))),
                            int(ParamInteiro(QStringLiteral("pByte"), 2)));
}

// Reads the row shared by all titles into m_fixos, by position, and into m_fixo, the template that
// CopiarRegistro copies.
void TnOrigemRemessa::LerFixos(int conta)
{
    // Emptied first: if the office is not found the list stays empty, and Gerar takes that as no
    // titles.
    m_fixos.clear();
    TnRegistroRemessa& g = m_fixo;
    g.Limpar();
    QSqlQuery q = SelecionarFixos(conta);
    conferirColunas(q, kNomesColunasFixas);
    if (!q.next()) return;
    m_fixos.reserve(kQuantidadeColunasFixas);
    for (int i = 0; i < kQuantidadeColunasFixas; ++i) m_fixos << q.value(i);
    q.finish();
    const QVariantList& f = m_fixos;
    g.CodigoBanco = inteiro(f, cCODIGOBANCO);
    g.TipoInscr = inteiro(f, cTIPOINSCR);
    g.InscrFederal = txt(f, cINSCRFEDERAL);
    g.NumeroAgencia = inteiro(f, cNUMEROAGENCIA);
    // Read as 64 bits, since an account number above 2147483647 does not fit the int the other
    // numbers use.
    g.NumeroConta = f.at(cNUMEROCONTA).toLongLong();
    g.DigitoConta = txt(f, cDIGITOCONTA);
    g.NumeroConvenio = txt(f, cNUMEROCONVENIO);
    g.NumeroConvenioRem = txt(f, cNUMEROCONVENIOREMESSA);
    g.CodigoCedente = txt(f, cCODIGOCEDENTE);
    g.DigitoAgencia = txt(f, cDIGITOAGENCIA);
    g.NomeEscrit = txt(f, cNOME);
    g.CodigoEscrit = inteiro(f, cCODIGOESCRIT);
    g.NomeBanco = txt(f, cNOMEBANCO);
    g.LogradEscrit = txt(f, cDESCRTIPOLOGRAD);
    g.NumEnderEscrit = inteiro(f, cNUMENDERESTAB);
    g.EnderecoEscrit = txt(f, cENDERECOESTAB);
    g.CepEnderEscrit = txt(f, cCEPENDERESTAB);
    g.ComplEnderEscrit = txt(f, cCOMPLENDERESTAB);
    g.BairroEnderEscrit = txt(f, cBAIRROENDERESTAB);
    g.SiglaEstadoEscrit = txt(f, cSIGLAESTADOESCRIT);
    g.MunicEscrit = txt(f, cMUNICESCRIT);
    g.TaxaJuroConta = dec(f, cTAXAJUROCONTA);
    g.TaxaMultaConta = dec(f, cTAXAMULTACONTA);
    g.TarifaBancaria = dec(f, cTARIFABANCARIA);
    // No column supplies this discount, so it is set to zero for every title.
    g.DescontoConta = Decimal(0);
    // Taken from the argument, as the joined column is null when the account does not exist.
    g.CodigoCaixaConta = conta;
}

// Fills Registro for the current row; FSeqRegLote must already hold this title's place in the
// batch.
void TnOrigemRemessa::CopiarRegistro(const QSqlQuery& r, const QString& nossoNumero)
{
    TnRegistroRemessa& g = Registro;
    // The whole template is copied over the previous title, so no field of that title can remain.
    g = m_fixo;
    g.ValorCR = dec(r, cVALORCR);
    g.NossoNumero = nossoNumero;
    g.SeqRegLote = FSeqRegLote;
    g.NumeroDctoCR = txt(r, cNUMERODCTOCR);
    g.DataVctoCR = data(r, cDATAVCTOCR);
    g.DataEmissaoCR = data(r, cDATAEMISSAOCR);
    g.TipoInscrCli = inteiro(r, cTIPOINSCRCLI);
    g.InscrFederalCli = txt(r, cINSCRFEDERALCLI);
    g.RazaoSocialCliente = txt(r, cRAZAOSOCIALCLIENTE);
    g.CodigoCliente = inteiro(r, cCODIGOCLIENTE);
    // The billing address's LOGRADCOBRANCA alone decides. When it is filled, all eight fields come
    // from the billing address, even those that are blank there; otherwise all come from the
    // client. The two addresses are never mixed.
    if (!txt(r, cLOGRADCOBRANCA).trimmed().isEmpty()) {
        g.LogradCliente = txt(r, cLOGRADCOBRANCA);
        g.EnderecoCliente = txt(r, cENDERECOCOBRANCA);
        g.NumEnderCliente = inteiro(r, cNUMENDERCOBRANCA);
        g.ComplEnderCliente = txt(r, cCOMPLENDERCOBRANCA);
        g.BairroEnderCliente = txt(r, cBAIRROENDERCOBRANCA);
        g.CEPEnderCliente = txt(r, cCEPENDERCOBRANCA);
        g.NomeMunic = txt(r, cNOMEMUNICCOB);
        g.SiglaEstado = txt(r, cSIGLAESTADOCOB);
    } else {
        g.LogradCliente = txt(r, cLOGRADCLIENTE);
        g.EnderecoCliente = txt(r, cENDERECOCLIENTE);
        g.NumEnderCliente = inteiro(r, cNUMENDERCLIENTE);
        g.ComplEnderCliente = txt(r, cCOMPLENDERCLIENTE);
        g.BairroEnderCliente = txt(r, cBAIRROENDERCLIENTE);
        g.CEPEnderCliente = txt(r, cCEPENDERCLIENTE);
        g.NomeMunic = txt(r, cNOMEMUNICCLI);
        g.SiglaEstado = txt(r, cSIGLAESTADOCLI);
    }
}

// Runs the selection from parameters to updates. The order matters: the agreement must be known
// before a number is built, the locks must be held before the numbers in use are read, and the
// updates must wait for the end of the reading.
void TnOrigemRemessa::Gerar()
{
    // 1. Parameters.
    FCodigoEscrit = int(ParamInteiro(QStringLiteral("pCodigoEscrit")));
    FCodigoCaixaConta = ParamTexto(QStringLiteral("pContaCaixa"));
    bool ok = false;
    const int conta = FCodigoCaixaConta.toInt(&ok);
    // An account that is blank or not a whole number stops the run before the database is asked
    // anything.
    if (!ok) throw EnParam(QStringLiteral("pContaCaixa"), QStringLiteral("Conta caixa inválida: '%1'.").arg(FCodigoCaixaConta));
    FEmissaoBoleto = ParamTexto(QStringLiteral("pEmissaoBoleto"));
    FCarteira = int(ParamInteiro(QStringLiteral("pCarteira")));
    FFiltrarCliente = ParamInteiro(QStringLiteral("pFiltrarCliente")) == 1;
    FSeqRegLote = 1;
    // The run's memory of messages is reset here, so that a second run on the same object reports
    // again.
    m_mensagensCep.clear();
    m_avisouColisao = false;
    {
        const QString t = ParamTexto(QStringLiteral("pNossoNumero"));
        bool okN = false;
        const double d = t.toDouble(&okN);
        // The text is read as a double and its fraction dropped: "12.7" starts at 12. Blank or
        // unreadable text gives 0, which the next step raises to 1.
        m_contador = okN ? qint64(d) : 0;
        // 0 is a receivable without our-number: none is given.
        if (m_contador < 1) m_contador = 1;
    }

    // 2. Completeness check.
    VerificarInformacoes(conta);

    // 3. The cash account's bank and agreement; the selection.
    const QVariant cfg = nDMSQLDataSet().PegarValorCampo(campos::CAIXACONTA::Tabela, campos::CAIXACONTA::CODIGOBANCO + QStringLiteral(", ") + campos::CAIXACONTA::NUMEROCONVENIO,
                                                         TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {conta}));
    const QVariantList c = cfg.toList();
    // The two columns arrive as a list. The sizes are tested because a result that is not a list
    // turns into an empty one; the bank is then 0 and the agreement null.
    FCodigoBanco = c.size() > 0 ? VarToIntDef(c.at(0), 0) : 0;
    FConvenio = c.size() > 1 ? c.at(1) : QVariant();
    // A blank agreement ends the run for every bank, including those whose number does not use it,
    // and before a lock is taken.
    if (nulo(FConvenio) || FConvenio.toString().trimmed().isEmpty()) throw EnException(TarvoSRemessaConvenio());

    // The our-numbers open receivables of the account hold, of every office,
    // read under the numbering lock of the office (the boleto run takes the
    // same one) and then under that of the cash account (the remittances of
    // the other offices through the same account take it): no two desktops
    // give one number of the account at once. Always in this order.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CONTARECEBER"), QStringLiteral("NOSSONUMERO"), FCodigoEscrit);
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CAIXACONTA"), QStringLiteral("NOSSONUMERO"), conta);
    // New numbers are given only when the office emits the boletos; they
    // start at the run's counter and only rise (Sicredi's five digits start
    // again at 1 past 99999): the numbers held below the start are never
    // looked at, and are not read.
    m_numerosUsados.clear();
    if (FEmissaoBoleto == QStringLiteral("1")) {
        const bool sicredi = FCodigoBanco == 748;
        // With a start of 500, other banks load the numbers from 500 up. Sicredi loads all up to
        // 99999, since its counter can return to 1 and meet those below the start.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select NOSSONUMERO, CODIGOESCRIT, NUMERODCTOCR from CONTARECEBER "
                           "where CODIGOCAIXACONTA = ? and STATUSCR = 1 and NOSSONUMERO is not null and ") +
                (sicredi ? QStringLiteral("NOSSONUMERO <= ?") : QStringLiteral("NOSSONUMERO >= ?")),
            {conta, sicredi ? qint64(99999) : m_contador});
        // One number can belong to several receivables, so each entry holds a set of holders and
        // not just one.
        while (q.next())
            m_numerosUsados[q.value(0).toLongLong()].insert(q.value(1).toString() + u'|' + q.value(2).toString());
    }

    // 4.
    m_avisouSemNossoNumero = false;
    // No answer yet: the first title that already has a number brings up the question.
    FResposta = -1;

    // 5. Each row, as the forward-only selection gives it: only the
    // current row is held.
    m_numerosDados.clear();
    QVariantList valores;
    const QString sql = SqlSelecao(valores, conta);
    // The office (and its account), once; without it there is no title.
    LerFixos(conta);
    QSqlQuery r = nDMConexao().Executar(sql, valores);
    conferirColunas(r, kNomesColunas);
    while (!m_fixos.isEmpty() && r.next()) {
        const QString dcto = txt(r, cNUMERODCTOCR);
        const QVariant nnv = r.value(cNOSSONUMERO);
        // Null and 0 mean the same here: the receivable has no our-number.
        const qint64 guardado = nulo(nnv) ? 0 : nnv.toLongLong();
        QString nosso;
        if (FEmissaoBoleto == QStringLiteral("1")) {
            bool novo = guardado == 0;
            if (!novo) {
                // Answers 1 and 3, the ones for all, hold for the rest of the run. After 0 or 2
                // the question comes back for the next title that has a number.
                if (FResposta != 1 && FResposta != 3) {
                    FResposta = nMessageDlg(QStringLiteral("Conta: ") + dcto + QStringLiteral("\r\n") + TarvoSRemessaBoletoEmitido(),
                                            mtWarning,
                                            {QStringLiteral("Sim"), QStringLiteral("Sim Todos"), QStringLiteral("Não"),
                                             QStringLiteral("Não Todos")});
                    // A negative result, from no button, counts as No for this title, so its
                    // stored number is kept.
                    if (FResposta < 0) FResposta = 2;
                }
                // 0 and 1 replace the stored number; 2 and 3 keep it.
                novo = FResposta == 0 || FResposta == 1;
            }
            nosso = novo ? NossoNumeroNovo(r, conta) : NossoNumeroMantido(r, guardado);
        } else if (guardado == 0) {
            // The warning is the heading, given once; the document of each title concerned then
            // follows on a line of its own.
            if (!m_avisouSemNossoNumero) {
                m_avisouSemNossoNumero = true;
                Msg(ntMsgAviso, TarvoSRemessaBoletoNaoEmitido());
            }
            Msg(ntMsgInformacao, dcto);
            nosso = QStringLiteral("ERRO");
        } else if (SIGCB) {
            // With SIGCB set, the stored number goes on as plain digits, without passing through
            // GerarNossoNumero.
            nosso = QString::number(guardado);
        } else {
            nosso = NossoNumeroMantido(r, guardado);
        }
        // A title marked this way is left out before it is copied, and FSeqRegLote does not
        // advance, so the places in the batch have no gaps.
        if (nosso == QStringLiteral("ERRO")) continue;

        CopiarRegistro(r, nosso);
        // A true result is what brings the message. It only informs: the title is still handed to
        // Adicionar.
        if (ValidarCEP(Registro.CEPEnderCliente)) {
            const QString m = MsgCEP().arg(Registro.CodigoCliente).arg(Registro.RazaoSocialCliente);
            // A client with several titles is reported once, since code and name make the same
            // text each time.
            if (!m_mensagensCep.contains(m)) {
                m_mensagensCep << m;
                Msg(ntMsgInformacao, m);
            }
        }
        Adicionar(false);
        // Raised after the title is added, so the first one carries 1.
        ++FSeqRegLote;
    }
    // Closes the selection before the updates start. They touch only receivables that got a new
    // number: each takes the number and the account, loses its bar code, so that none made with an
    // earlier number remains, and has its issue count raised by one.
    r.finish();
    // 6. The new our-numbers, each to its receivable, in the run's
    // transaction.
    for (const auto& [numero, documento] : m_numerosDados)
        nDMConexao().Executar(QStringLiteral("update CONTARECEBER set NOSSONUMERO = ?, CODIGOCAIXACONTA = ?, "
                                             "CODIGOBARRA = NULL, EMISSOESBOLETO = EMISSOESBOLETO + 1 "
                                             "where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                              {numero, conta, FCodigoEscrit, documento});
    // Already written, so nothing is left to be applied again.
    m_numerosDados.clear();
}
