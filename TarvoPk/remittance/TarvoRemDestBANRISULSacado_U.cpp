/*
 * Builds a 400-position remittance in which a title record is followed by the message records of
 * its invoice. PrepararArgumentos must run first: it zeroes FTotal and works out the fine and
 * protest texts that the titles write. MontarDetalhe then writes one title from Registro, adds its
 * value to FTotal and appends what MontarDetalhamento returns, which in turn takes its lines from
 * CarregarDetalhamento. MontarTrailer comes last, since it writes the FTotal gathered on the way.
 * The sequence numbers start from FQtdadeLote, which is read here and not advanced.
 */
#include "remittance/TarvoRemDestBANRISULSacado_U.h"
#include "remittance/TarvoRemDestBANRISUL400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QSqlQuery>

static const TnRegistroDestinoRemessa<TTarvoRemDestBANRISULSacado> registroBanrisulSacado("TTarvoRemDestBANRISULSacado");

using namespace larguraFixa;

namespace {

const QString kLeiauteSacado = QStringLiteral("Banrisul 400 verso do sacado");

// The title record. It is a local static, built at the first call and then shared by all titles,
// so the layout can't vary from one title to the next.
const TnRegistroFixo& detalheSacado()
{
    // Each entry gives a start position, counted from 1, and a length or a fixed text: 127 with 13
    // fills 127-139, and the bank code follows at 140. The entries are laid over the common CNAB
    // 400 fields, which supply those that MontarDetalhe sets but this list lacks, such as
    // "vencimento", "emissão" and "sequência". The names are the keys of the Set calls, so rename
    // in both places.
    static const TnRegistroFixo r(kLeiauteSacado, "detalhe", 400,
                                  SobreporCampos(CamposDetalheCnab400(),
                                                 {
                                                     Numero("código do cedente", 22, 9),
                                                     Texto("uso da empresa", 38, 25),
                                                     Texto("nosso número", 63, 10),
                                                     TextoLivre("mensagem", 73, 32),
                                                     Texto("carteira", 108, 1),
                                                     Texto("número do documento", 111, 10),
                                                     Valor("valor do título", 127, 13),
                                                     Constante("código do banco", 140, "041"),
                                                     Brancos(143, 5),
                                                     Numero("tipo de documento", 148, 2),
                                                     Texto("primeira instrução", 157, 2),
                                                     Texto("segunda instrução", 159, 2),
                                                     Texto("código de juros", 161, 1),
                                                     Valor("juros", 162, 12).EmBrancoSeZero(),
                                                     Brancos(174, 45),
                                                     Numero("CNPJ/CPF do pagador", 221, 14),
                                                     Nome("nome do pagador", 235, 35),
                                                     Brancos(270, 5),
                                                     Nome("endereço do pagador", 275, 40),
                                                     Brancos(315, 7),
                                                     Texto("taxa de multa", 322, 3),
                                                     Texto("dias da multa", 325, 2),
                                                     Numero("CEP do pagador", 327, 8),
                                                     Nome("cidade do pagador", 335, 15),
                                                     Texto("UF do pagador", 350, 2),
                                                     Texto("dias de protesto", 370, 2),
                                                     Brancos(372, 23),
                                                 }));
    return r;
}

// The payer detail: three lines of 90 characters a record.
const TnRegistroFixo& mensagemSacado()
{
    // The fields meet end to end from 1 to 400, so widening one means moving those after it. Line
    // n starts at 112 + 91 * (n - 1), that is 112, 203 and 294, with one blank between lines.
    // MontarDetalhamento builds the names "linha 1" to "linha 3" at run time, so a search for its
    // Set calls won't show them.
    static const TnRegistroFixo r(kLeiauteSacado, "detalhamento do sacado", 400,
                                  {
                                      Constante("identificação do registro", 1, "1"),
                                      Constante("tipo de inscrição da empresa", 2, "02"),
                                      Numero("CNPJ da empresa", 4, 14),
                                      Numero("código do cedente", 18, 13),
                                      Brancos(31, 7),
                                      Nome("uso da empresa", 38, 25),
                                      Numero("nosso número", 63, 10),
                                      Brancos(73, 35),
                                      Constante("identificação da mensagem", 108, "1"),
                                      Constante("ocorrência", 109, "98"),
                                      Brancos(111, 1),
                                      Nome("linha 1", 112, 90).Cortado(),
                                      Brancos(202, 1),
                                      Nome("linha 2", 203, 90).Cortado(),
                                      Brancos(293, 1),
                                      Nome("linha 3", 294, 90).Cortado(),
                                      Brancos(384, 11),
                                      Numero("sequência", 395, 6),
                                  });
    return r;
}

QString digitosSacado(const QString& t) { return LimparStrToInteger(t, QStringLiteral("0")); }

// The first column of the first row of a query (null when none).
QVariant primeiroValor(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    // No row and a null column both come back as a null QVariant, so callers need just one isNull
    // test for the two cases.
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

// Gives two decimals, a comma and no thousands separator: 1234567.891 becomes "1234567,89".
QString TTarvoRemDestBANRISULSacado::ValorTexto(const Decimal& valor)
{
    return valor.round(2).toString(2).replace(u'.', u',');
}

void TTarvoRemDestBANRISULSacado::PrepararArgumentos(TnArgsRemessa& a)
{
    // Without this reset a second file made with the same object would start from the total of the
    // first.
    FTotal = Decimal(0);
    // The fine rate of the rows' cash account: the rate with one decimal
    // times ten, in three digits (2 % "020", 2.5 % "025").
    const QVariant taxa = primeiroValor(QStringLiteral("select TAXAMULTACONTA from CAIXACONTA where CODIGOCAIXACONTA = ?"),
                                {Registro.CodigoCaixaConta});
    // The rate is read once, for the account of the record that is current now, and serves all
    // titles until the next call. A null rate counts as zero and leaves the text empty.
    const Decimal multa = taxa.isNull() ? Decimal(0) : Decimal::fromVariant(taxa, 2);
    // An argument of "0" turns the fine off even when the account has a rate. Three digits hold
    // rates up to 99.9 %, written "999".
    m_taxaMulta = multa > Decimal(0) && a.Multa != QStringLiteral("0")
                      ? (multa.round(1) * Decimal(10)).round(0).toString(0).rightJustified(3, u'0')
                      : QString();
    // Only codes 1 and 2 carry a number of days, padded to two digits: "5" becomes "05".
    const bool protesto = a.Protesto == QStringLiteral("1") || a.Protesto == QStringLiteral("2");
    m_diasProtesto = protesto ? a.ProtestoDias.trimmed().rightJustified(2, u'0') : QString();
    // Padding turns both an empty text and "0" into "00". Clearing it makes no days at all look
    // the same as protest not asked for, a blank field.
    if (m_diasProtesto == QStringLiteral("00")) m_diasProtesto.clear();
}

QString TTarvoRemDestBANRISULSacado::MontarHeader(const TnArgsRemessa&, qint64)
{
    // Registro must already hold a title, as agency, assignor and company name come from it. The
    // file number passed in is not used.
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("agência", r.NumeroAgencia)
        .Set("código do cedente", digitosSacado(r.CodigoCedente))
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data da gravação", Date());
    return HeaderBanrisul400().Escrever(v);
}

QStringList TTarvoRemDestBANRISULSacado::MontarDetalhe(const TnArgsRemessa& a)
{
    // Writes the current title and then its messages. FQtdadeLote must already be this title's own
    // number when the method is entered.
    const TnRegistroRemessa& r = Registro;
    // Wallets R and S go out with the message field blank, whatever text the user gave.
    const bool carteiraSemMensagem = a.Carteira.trimmed() == QStringLiteral("R") || a.Carteira.trimmed() == QStringLiteral("S");
    // Code "1" turns the monthly rate into an amount per day: 1500.00 at 3 % is 45.00 a month, so
    // 1.50 a day. Other codes keep the rate itself, which is written unless the code is "3"; a
    // rate of zero or less is written as zero.
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    // Wider than the test behind the first instruction, which gives "09" for codes 1 and 2 and
    // "23" for the rest. With code 3 and a fine, the title carries "23" and "18"; with code 0 the
    // second instruction stays blank.
    const bool protesto123 = a.Protesto == QStringLiteral("1") || a.Protesto == QStringLiteral("2") ||
                             a.Protesto == QStringLiteral("3");
    TnValoresFixos v;
    // The our-number goes out only when EmissaoBoleto is 8, padded to ten digits: "12345" becomes
    // "0000012345". A text that is no number converts to 0 and so leaves the field blank too.
    v.Set("agência", r.NumeroAgencia)
        .Set("código do cedente", digitosSacado(r.CodigoCedente))
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("nosso número", a.EmissaoBoleto.trimmed().toInt() == 8 ? r.NossoNumero.trimmed().rightJustified(10, u'0')
                                                                    : QString())
        .Set("mensagem", carteiraSemMensagem ? QString() : LimparAcentuacao(a.Mensagem))
        .Set("carteira", a.Carteira.trimmed().left(1))
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("tipo de documento", a.EmissaoBoleto.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("primeira instrução", a.Protesto == QStringLiteral("1") || a.Protesto == QStringLiteral("2")
                                       ? QStringLiteral("09")
                                       : QStringLiteral("23"))
        .Set("segunda instrução", a.Multa != QStringLiteral("0") && protesto123 ? QStringLiteral("18") : QString())
        .Set("código de juros", a.Juro == QStringLiteral("1")   ? QStringLiteral("0")
                                : a.Juro == QStringLiteral("2") ? QStringLiteral("1")
                                                                : QString())
        .Set("juros", juro > Decimal(0) && a.Juro != QStringLiteral("3") ? juro : Decimal(0))
        .Set("tipo de inscrição do pagador", r.TipoInscrCli)
        .Set("CNPJ/CPF do pagador", digitosSacado(r.InscrFederalCli))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador",
             QStringList{r.LogradCliente, r.EnderecoCliente, QString::number(r.NumEnderCliente), r.ComplEnderCliente}.join(u' '))
        .Set("taxa de multa", m_taxaMulta)
        .Set("dias da multa", m_taxaMulta.isEmpty() ? QString() : QStringLiteral("01"))
        .Set("CEP do pagador", digitosSacado(TirarMascaraCEP(r.CEPEnderCliente)))
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do pagador", r.SiglaEstado)
        .Set("dias de protesto", m_diasProtesto)
        .Set("sequência", FQtdadeLote);
    // The trailer's total relies on this line running once for each title written.
    FTotal += r.ValorCR;
    // Titles may belong to different offices, so the CNPJ is dropped here and MontarDetalhamento
    // looks it up again for this title's office. Without this the first office's CNPJ would go on
    // every message record.
    FInscrFederal.clear();
    // The title comes first because the messages are numbered after it: with FQtdadeLote at 2 and
    // seven lines, the messages take 3, 4 and 5.
    return QStringList{detalheSacado().Escrever(v)} + MontarDetalhamento(FQtdadeLote + 1);
}

QStringList TTarvoRemDestBANRISULSacado::MontarDetalhamento(int sequencia)
{
    // Besides returning the records, the method leaves its findings in FInscrFederal, FItens and
    // FImpostosRetidos.
    const TnRegistroRemessa& r = Registro;
    const QString serie = LimparStrToAlphaNumeric(r.NumeroDctoCR, QString(), true);
    const QString numero = LimparStrToInteger(r.NumeroDctoCR);
    // A CNPJ already in the field is kept, so the query runs only after MontarDetalhe, or another
    // caller, has cleared it.
    if (FInscrFederal.isEmpty()) {
        const QVariant v = primeiroValor(QStringLiteral("select ES.INSCRFEDERAL from ESTAB ES join ESCRITORIO E on "
                                                "E.CODIGOESTAB = ES.CODIGOESTAB and E.CODIGOEMPRESA = ES.CODIGOEMPRESA "
                                                "where E.CODIGOESCRIT = ?"),
                                 {r.CodigoEscrit});
        if (!v.isNull()) FInscrFederal = v.toString();
    }
    // Leaves before anything is loaded, so FItens and FImpostosRetidos still hold the previous
    // invoice and must not be read as this title's.
    if (serie.isEmpty()) return {};
    CarregarDetalhamento(r.CodigoEscrit, serie, numero);
    // Works on a copy, so the tax line added below doesn't end up among the items in FItens.
    QStringList linhas = FItens;
    if (FImpostosRetidos > Decimal(0))
        linhas << QStringLiteral("Impostos Retidos(-) R$ ") + ValorTexto(FImpostosRetidos);
    QStringList registros;
    // Each turn takes three lines: seven items and a tax line make eight, so three records, the
    // last with a blank third line. Without lines there is no record at all. The sequence grows by
    // the records already built.
    for (qsizetype i = 0; i < linhas.size(); i += 3) {
        TnValoresFixos v;
        v.Set("CNPJ da empresa", digitosSacado(FInscrFederal))
            .Set("código do cedente", digitosSacado(r.CodigoCedente))
            .Set("uso da empresa", r.NumeroDctoCR)
            .Set("nosso número", r.NossoNumero.trimmed())
            .Set("sequência", sequencia + int(registros.size()));
        // k - i + 1 runs from 1 to 3 in each record, and places past the last line get an empty
        // text.
        for (qsizetype k = i; k < i + 3; ++k)
            v.Set(QStringLiteral("linha %1").arg(k - i + 1), k < linhas.size() ? linhas.at(k) : QString());
        registros << mensagemSacado().Escrever(v);
    }
    return registros;
}

void TTarvoRemDestBANRISULSacado::CarregarDetalhamento(int codigoEscrit, const QString& serie, const QString& numero)
{
    // Clearing comes before the number is checked, so a failed conversion leaves no items and zero
    // taxes instead of those of the last invoice.
    FItens.clear();
    FImpostosRetidos = Decimal(0);
    bool ok = false;
    // Fails on an empty text and on a number too big for 64 bits; the method then returns without
    // a query.
    const qint64 n = numero.toLongLong(&ok);
    if (!ok) return;
    // The order keeps items of one service together and makes a repeated run print the same lines.
    // The inner join leaves out items whose service is not registered in SERVICOESCRIT.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select sni.CODIGOSERVICOESCRIT, se.DESCRSERVICOESCRIT, sni.VALORTOTALSERVNOTAITEM, sni.OBSSERVNOTAITEM "
                       "from SERVICONOTAITEM sni join SERVICOESCRIT se on sni.CODIGOSERVICOESCRIT = se.CODIGOSERVICOESCRIT "
                       "where sni.CODIGOESCRIT = ? and sni.SERIENS = ? and sni.NUMERONS = ? "
                       "order by sni.CODIGOSERVICOESCRIT, sni.SEQSERVNOTAITEM"),
        {codigoEscrit, serie, n});
    while (q.next()) {
        // The value is built first because its length decides how much text fits: " R$ 150,00"
        // takes 10 characters and leaves 80 for description and observation.
        const QString valor = QStringLiteral(" R$ ") + ValorTexto(Decimal::fromVariant(q.value(2), 2));
        QString texto = q.value(1).toString() + u' ' + q.value(3).toString();
        // Cut so that the line ends with the whole value.
        if (texto.size() + valor.size() > 90) texto = texto.left(90 - valor.size());
        FItens << texto + valor;
    }
    QSqlQuery t = nDMConexao().Executar(
        QStringLiteral("select VALORIRRF + VALORCSLL + VALORPIS + VALORCOFINS + VALORINSS + VALORISSRETIDO from SERVICONOTA "
                       "where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
        {codigoEscrit, serie, n});
    // In SQL one null among the six columns makes the whole sum null. The taxes then stay at the
    // zero set above, and no tax line is written.
    if (t.next() && !t.value(0).isNull()) FImpostosRetidos = Decimal::fromVariant(t.value(0), 2);
}

QString TTarvoRemDestBANRISULSacado::MontarTrailer(const TnArgsRemessa&)
{
    // A negative sum is written as zero. FQtdadeLote must by now have moved on to the trailer's
    // own number.
    return TrailerBanrisul400().Escrever(
        TnValoresFixos().Set("total dos títulos", FTotal > Decimal(0) ? FTotal : Decimal(0)).Set("sequência", FQtdadeLote));
}
