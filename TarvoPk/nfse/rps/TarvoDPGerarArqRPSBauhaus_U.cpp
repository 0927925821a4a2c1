/*
 * Turns each invoice into one line of fixed width, driven by a table in which a field has a name,
 * a width, a kind and a function that fetches its value from the generator. GerarRPS computes the
 * invoice total and hands the table to EscreverLinha; the field functions then call back into the
 * Montar and Pegar methods. Table and methods share FValorTotal and FQtde, so the order of the
 * steps and of the fields matters. Missing registration data does not stop the line: the method
 * concerned reports it, sets FOcorreramErros and yields 0.
 */
#include "nfse/rps/TarvoDPGerarArqRPSBauhaus_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSBauhaus);

namespace {

using GerBauhaus = TTarvoDPGerarArqRPSBauhaus;
using TipoBauhaus = TnTipoCampoRps;

// A field with the same content in every RPS. The text need not fill the field: the "zeros"
// entries pass a single "0" for 15 or 5 positions, and the width alone sets the length.
TnCampoRps<GerBauhaus> fixoBauhaus(const char* nome, int tamanho, const char* valor)
{
    return {QString::fromUtf8(nome), tamanho, TipoBauhaus::Numerico, ConstanteRps<GerBauhaus>(valor)};
}
// The lambda keeps its own copy of `fonte`, so the table may outlive the temporary function passed
// in. The three builders below do the same and differ in the field kind and in the type their
// source returns.
TnCampoRps<GerBauhaus> textoBauhaus(const char* nome, int tamanho, std::function<QString(GerBauhaus&)> fonte)
{
    return {QString::fromUtf8(nome), tamanho, TipoBauhaus::Texto, [fonte](GerBauhaus& g) -> TnValorCampoRps { return fonte(g); }};
}
TnCampoRps<GerBauhaus> numeroBauhaus(const char* nome, int tamanho, std::function<QString(GerBauhaus&)> fonte)
{
    return {QString::fromUtf8(nome), tamanho, TipoBauhaus::Numerico, [fonte](GerBauhaus& g) -> TnValorCampoRps { return fonte(g); }};
}
// The width is 15 unless given; only the taker's registration type (2) and "um 3331" (1) are
// narrower.
TnCampoRps<GerBauhaus> inteiroBauhaus(const char* nome, std::function<qint64(GerBauhaus&)> fonte, int tamanho = 15)
{
    return {QString::fromUtf8(nome), tamanho, TipoBauhaus::Inteiro, [fonte](GerBauhaus& g) -> TnValorCampoRps { return fonte(g); }};
}
// Every decimal field takes 16 positions, the rate as well as the amounts.
TnCampoRps<GerBauhaus> decimalBauhaus(const char* nome, std::function<Decimal(GerBauhaus&)> fonte)
{
    return {QString::fromUtf8(nome), 16, TipoBauhaus::DecimalVirgula, [fonte](GerBauhaus& g) -> TnValorCampoRps { return fonte(g); }};
}

// The table is built on the first call and shared by later ones. Its functions receive the
// generator as an argument and capture no instance, so no state of an earlier run can stay behind
// in it.
const TnRegistroRps<GerBauhaus>& rpsBauhaus()
{
    // Feeds three fields (total, services and net value), which therefore carry the same amount:
    // the one GerarRPS stored just before writing the line.
    const auto total = [](GerBauhaus& g) { return g.FValorTotal; };
    const auto zero = [](GerBauhaus&) { return Decimal(); };
    // The widths must add up to 3443. Names such as "zeros 42" give the starting position counted
    // from 1: the fields before it take 15 + 1 + 19 + 6 = 41. Widening or inserting a field shifts
    // all that follow. "discriminação" must stay ahead of "quantidade de itens", because building
    // the former sets the FQtde that the latter prints. The ISS value is the sum of the normal and
    // the retained ISS, and the flag after it is 1 when ISS is retained, 2 otherwise.
    static const TnRegistroRps<GerBauhaus> r(QStringLiteral("Bauhaus"), QStringLiteral("RPS"), 3443, {
        fixoBauhaus("zeros 1", 15, "0"),
        fixoBauhaus("um 16", 1, "1"),
        {QString(), 19, TipoBauhaus::Brancos, {}},
        textoBauhaus("mês da prestação", 6, [](GerBauhaus& g) { return g.PegarDataPrestacaoServico().toString(QStringLiteral("yyyyMM")); }),
        fixoBauhaus("zeros 42", 15, "0"),
        numeroBauhaus("natureza da operação", 2, [](GerBauhaus& g) { return g.Complemento().NaturezaOperacao.Texto(); }),
        numeroBauhaus("número da nota", 15, [](GerBauhaus& g) { return g.Nota().Numero.Texto(); }),
        fixoBauhaus("zeros 74", 5, "0"),
        fixoBauhaus("um 79", 1, "1"),
        textoBauhaus("data de emissão", 10, [](GerBauhaus& g) { return g.Nota().DataEmissao.Valor.date().toString(QStringLiteral("dd/MM/yyyy")); }),
        fixoBauhaus("um 90", 1, "1"),
        fixoBauhaus("zeros 91", 15, "0"),
        fixoBauhaus("zeros 106", 5, "0"),
        decimalBauhaus("valor total", total),
        textoBauhaus("CNAE", 7, [](GerBauhaus& g) { return g.Complemento().CodigoCnaeServico.Texto(); }),
        numeroBauhaus("código do serviço", 15, [](GerBauhaus& g) { return g.PegarCodigoMunicipalNumeric(); }),
        decimalBauhaus("valor dos serviços", total),
        decimalBauhaus("alíquota", [](GerBauhaus& g) { return g.PegarAliquota(); }),
        decimalBauhaus("valor do ISS", [](GerBauhaus& g) { return g.Nota().ValorIss.Valor + g.Nota().ValorIssRetido.Valor; }),
        numeroBauhaus("ISS retido", 1, [](GerBauhaus& g) { return QString::fromLatin1(g.TemIssRetido() ? "1" : "2"); }),
        textoBauhaus("discriminação", 2000, [](GerBauhaus& g) { return g.MontarDiscriminacao(); }),
        inteiroBauhaus("município da prestação", [](GerBauhaus& g) {
            // The second argument only completes the error message ("Município da prestação do
            // serviço ..."), so the user can tell which of the three municipalities of the record
            // lacks its code.
            return g.PegarCodigoSecundarioMunicipio(g.PegarCodigoMunicipioPrestacaoServico(), QStringLiteral("da prestação do serviço")); }),
        inteiroBauhaus("quantidade de itens", [](GerBauhaus& g) { return qint64(g.FQtde); }),
        decimalBauhaus("valor líquido", total),
        inteiroBauhaus("cadastro CMC", [](GerBauhaus& g) { return g.PegarNumeroCadastroCMC(); }),
        textoBauhaus("razão social do prestador", 115, [](GerBauhaus& g) { return g.PegarRazaoSocialEscrit(); }),
        textoBauhaus("nome fantasia do prestador", 60, [](GerBauhaus& g) { return g.PegarNomeFantasiaEscrit(); }),
        numeroBauhaus("CPF/CNPJ do prestador", 14, [](GerBauhaus& g) { return LimparStrToInteger(g.PegarInscrFederalEscrit(), QString()); }),
        textoBauhaus("logradouro do prestador", 125, [](GerBauhaus& g) {
            return g.Nota().TipoLogradouroEstab.Texto() + QStringLiteral(" ") + g.Nota().EnderecoEstab.Texto(); }),
        textoBauhaus("número do prestador", 10, [](GerBauhaus& g) { return g.Nota().NumeroEnderecoEstab.Texto(); }),
        textoBauhaus("complemento do prestador", 60, [](GerBauhaus& g) { return g.Nota().ComplementoEstab.Texto(); }),
        textoBauhaus("bairro do prestador", 60, [](GerBauhaus& g) { return g.Nota().BairroEstab.Texto(); }),
        inteiroBauhaus("município do prestador", [](GerBauhaus& g) {
            return g.PegarCodigoSecundarioMunicipio(g.Nota().CodigoRaisEscrit.Valor, QStringLiteral("do prestador de serviço")); }),
        textoBauhaus("UF do prestador", 2, [](GerBauhaus& g) { return g.Nota().UfEscrit.Texto(); }),
        numeroBauhaus("CEP do prestador", 8, [](GerBauhaus& g) { return g.PegarCEPPrestador(); }),
        {QStringLiteral("e-mail do prestador"), 80, TipoBauhaus::Emails, [](GerBauhaus& g) -> TnValorCampoRps { return g.Nota().EmailEstab.Texto(); }},
        textoBauhaus("telefone do prestador", 11, [](GerBauhaus& g) { return g.LimparTelefone(g.Nota().DddFoneEstab.Texto(), g.Nota().NumeroFoneEstab.Texto()); }),
        numeroBauhaus("CPF/CNPJ do tomador", 14, [](GerBauhaus& g) { return LimparStrToInteger(g.PegarDocumentoTomador(), QString()); }),
        inteiroBauhaus("tipo da inscrição do tomador", [](GerBauhaus& g) { return qint64(g.Nota().TomadorTipoInscr.Valor); }, 2),
        textoBauhaus("nome do tomador", 115, [](GerBauhaus& g) { return g.Nota().TomadorRazao.Texto(); }),
        textoBauhaus("logradouro do tomador", 125, [](GerBauhaus& g) {
            return g.Nota().TomadorLogradouro.Texto() + QStringLiteral(" ") + g.Nota().TomadorEndereco.Texto(); }),
        textoBauhaus("número do tomador", 10, [](GerBauhaus& g) { return g.Nota().TomadorNumero.Texto(); }),
        textoBauhaus("complemento do tomador", 60, [](GerBauhaus& g) { return g.Nota().TomadorComplemento.Texto(); }),
        textoBauhaus("bairro do tomador", 60, [](GerBauhaus& g) { return g.Nota().TomadorBairro.Texto(); }),
        inteiroBauhaus("município do tomador", [](GerBauhaus& g) {
            return g.PegarCodigoSecundarioMunicipio(g.Nota().TomadorCodigoRais.Valor, QStringLiteral("do tomador de serviço")); }),
        textoBauhaus("UF do tomador", 2, [](GerBauhaus& g) { return g.Nota().TomadorUf.Texto(); }),
        numeroBauhaus("CEP do tomador", 8, [](GerBauhaus& g) { return g.PegarCEPTomador(); }),
        {QStringLiteral("e-mail do tomador"), 80, TipoBauhaus::Emails, [](GerBauhaus& g) -> TnValorCampoRps { return g.Nota().TomadorEmail.Texto(); }},
        textoBauhaus("telefone do tomador", 11, [](GerBauhaus& g) { return g.LimparTelefone(g.Nota().TomadorDddFone.Texto(), g.Nota().TomadorNumeroFone.Texto()); }),
        {QString(), 10, TipoBauhaus::Brancos, {}},
        inteiroBauhaus("um 3331", [](GerBauhaus&) { return qint64(1); }, 1),
        decimalBauhaus("zero 3332", zero),
        decimalBauhaus("valor do PIS", [](GerBauhaus& g) { return g.Nota().ValorPis.Valor; }),
        decimalBauhaus("valor do COFINS", [](GerBauhaus& g) { return g.Nota().ValorCofins.Valor; }),
        decimalBauhaus("valor do INSS", [](GerBauhaus& g) { return g.Nota().ValorInss.Valor; }),
        decimalBauhaus("valor do IRRF", [](GerBauhaus& g) { return g.Nota().ValorIrrf.Valor; }),
        decimalBauhaus("valor da CSLL", [](GerBauhaus& g) { return g.Nota().ValorCsll.Valor; }),
        decimalBauhaus("zero 3428", zero),
    });
    return r;
}

// One item in the "~" notation: unit UN, quantity 1, description, unit value and total. As the
// quantity is fixed at 1, both values are the same. Any "~" inside the description is removed,
// since it would be read as a separator: "Apoio~A" becomes "~UN~1~ApoioA~", followed by the value
// twice.
QString itemBauhaus(const QString& descricao, const Decimal& valor)
{
    QString d = descricao;
    d.remove(u'~');
    const QString v = TTarvoGerarArqRPS::IntFormatFloat(valor, 2);
    return QStringLiteral("~UN~1~") + d + u'~' + v + u'~' + v;
}

} // namespace

// FValorTotal must be set before the line is written: the total fields read it, and so does
// MontarDiscriminacao when the office has a standard description.
void TTarvoDPGerarArqRPSBauhaus::GerarRPS()
{
    FValorTotal = CalcularValorTotalNota();
    EscreverLinha(*this, rpsBauhaus());
}

// Walks the item cursor from the start and leaves it at the end, so code that needs the current
// item has to reposition it. FQtde restarts at 0 on each call and ends as the number of items
// listed.
QString TTarvoDPGerarArqRPSBauhaus::MontarDiscriminacao()
{
    FQtde = 0;
    QString texto;
    // A standard description replaces the whole item list: one item with the invoice total. The
    // "~@@" mark, the retentions and the due date are then left out, while the observations below
    // still follow.
    if (!FCfgEscritorio.DescrPadraoServicos.isEmpty()) {
        FQtde = 1;
        texto = itemBauhaus(FCfgEscritorio.DescrPadraoServicos, FValorTotal);
    } else {
        for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
            const TnItemRps& i = Item();
            const int tipo = i.TipoServico.Valor;
            // Types 1 and -1 are always listed. Type -2 is listed only when the office does not
            // add change (SomarTroco), and type 2 only when it does not deduct reimbursements.
            // Skipped items do not count in FQtde.
            if (!(tipo == 1 || tipo == -1 || (tipo == -2 && !FCfgEscritorio.SomarTroco) ||
                  (tipo == 2 && !FCfgEscritorio.DeduzirRessarcimentos)))
                continue;
            ++FQtde;
            texto += itemBauhaus(i.CodigoServico.Texto() + QStringLiteral(" - ") + i.DescrServico.Texto() + QStringLiteral(" ") +
                                     i.Observacao.Texto(),
                                 i.ValorTotal.Valor);
        }
        // Closes the item list; what follows is free text, not items.
        texto += QStringLiteral("~@@");
        const QString crlf = QStringLiteral("\r\n");
        const TnNotaRps& n = Nota();
        const std::pair<const char*, const TnValorRps<Decimal>*> retencoes[] = {
            {"IRRF", &n.ValorIrrf}, {"CSLL", &n.ValorCsll}, {"PIS", &n.ValorPis},
            {"COFINS", &n.ValorCofins}, {"INSS", &n.ValorInss}, {"ISS", &n.ValorIssRetido}};
        for (const auto& [imposto, valor] : retencoes)
            texto += VerificaGeraValor(QStringLiteral("Retenção %1: R$ ").arg(QString::fromLatin1(imposto)), *valor, crlf);
        texto += QStringLiteral(" ");
        // Only invoices with VistaPrazo 2 show a due date, and only when a valid one is found.
        if (n.VistaPrazo.Valor == 2) {
            const QDate vencimento = PegarDataVencimentoNF(FParCodigoEscrit, n.Numero.Valor, FParSerieNF);
            if (vencimento.isValid()) texto += QStringLiteral("Vencimento: ") + vencimento.toString(QStringLiteral("dd/MM/yyyy")) + crlf;
        }
    }
    QString r = IntercalarStringsComSeparador({texto, Nota().Observacao.Variante(), FParObservacao}, QStringLiteral("\r\n"));
    // The record is a single line, so the breaks put in above, and those arriving with the
    // observations, become spaces before the text goes into its field.
    r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return LimparTextoDocumento(r);
}

// The complement's date wins when filled in; otherwise the invoice's base date is used. The record
// prints only its year and month, so 15/03/2024 gives "202403".
QDate TTarvoDPGerarArqRPSBauhaus::PegarDataPrestacaoServico()
{
    return Complemento().DataPrestacaoServico.Nulo ? Nota().DataBase.Valor : Complemento().DataPrestacaoServico.Valor;
}

// Returns the office's registration as a number without punctuation. A null registration and one
// without digits get different messages, but both set FOcorreramErros and return 0, so the line
// can still be completed.
qint64 TTarvoDPGerarArqRPSBauhaus::PegarNumeroCadastroCMC()
{
    const TnValorRps<QString>& cmc = Nota().NumeroCadMobContrib;
    if (cmc.Nulo) {
        Msg(ntMsgSemTipo, QStringLiteral("O escritório deve possuir um número de cadastro CMC. Por favor, informe o mesmo no campo "
                                         "\"Cadastro Mobiliário Contribuintes\" da configuração do escritório."));
        FOcorreramErros = true;
        return 0;
    }
    const QString digitos = LimparStrToInteger(cmc.Valor, QString());
    if (digitos.isEmpty()) {
        Msg(ntMsgSemTipo, QStringLiteral("O número de cadastro CMC \"%1\" do escritório é inválido. Por favor, verifique o campo "
                                         "\"Cadastro Mobiliário Contribuintes\" da configuração do escritório.")
                              .arg(cmc.Valor));
        FOcorreramErros = true;
        return 0;
    }
    return digitos.toLongLong();
}

// Runs one query per call, three for each RPS: place of service, provider and taker.
qint64 TTarvoDPGerarArqRPSBauhaus::PegarCodigoSecundarioMunicipio(int ACodigoRais, const QString& APapel)
{
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("SELECT SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC, CODIGOSECUND FROM MUNICIPIO WHERE CODIGORAIS = ?"), {ACodigoRais});
    if (!q.next()) return 0;
    bool ok = false;
    // A code that is not a whole number fails the conversion and is treated like a missing or zero
    // one.
    const qint64 codigo = q.value(3).toLongLong(&ok);
    if (ok && codigo != 0) return codigo;
    // The order of the arguments differs from the SELECT: role, municipality code, name and then
    // state. They go into one arg() call, so a "%" in the data is not taken for a placeholder.
    Msg(ntMsgAviso, QStringLiteral("Município %1 (%2 - %3 - %4) deve possuir a respectiva identificação no campo Código Secundário. "
                                   "Por favor, verifique o cadastro do município.")
                        .arg(APapel, q.value(1).toString(), q.value(2).toString(), q.value(0).toString()));
    FOcorreramErros = true;
    return 0;
}
