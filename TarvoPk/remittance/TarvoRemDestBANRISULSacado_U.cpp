#include "remittance/TarvoRemDestBANRISULSacado_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QSqlQuery>

static const TnRegistroDestinoRemessa<TTarvoRemDestBANRISULSacado> registroBanrisulSacado("TTarvoRemDestBANRISULSacado");

namespace {

QString digitos(const QString& t) { return LimparStrToInteger(t, QStringLiteral("0")); }

// The first column of the first row of a query (null when none).
QVariant primeiroValor(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

QString TTarvoRemDestBANRISULSacado::ValorTexto(const Decimal& valor)
{
    return valor.round(2).toString(2).replace(u'.', u',');
}

void TTarvoRemDestBANRISULSacado::PrepararArgumentos(TnArgsRemessa& a)
{
    FTotal = Decimal(0);
    // The fine rate of the rows' cash account: the rate with one decimal
    // times ten, in three digits (2 % "020", 2.5 % "025").
    const QVariant taxa = primeiroValor(QStringLiteral("select TAXAMULTACONTA from CAIXACONTA where CODIGOCAIXACONTA = ?"),
                                {Registro.CodigoCaixaConta});
    const Decimal multa = taxa.isNull() ? Decimal(0) : Decimal::fromVariant(taxa, 2);
    m_taxaMulta = multa > Decimal(0) && a.Multa != QStringLiteral("0")
                      ? NumCampo((multa.round(1) * Decimal(10)).round(0).toString(0), 3, QStringLiteral("taxa de multa"))
                      : QString();
    const bool protesto = a.Protesto == QStringLiteral("1") || a.Protesto == QStringLiteral("2");
    m_diasProtesto = protesto ? NumCampo(a.ProtestoDias.trimmed(), 2, QStringLiteral("dias de protesto")) : QStringLiteral("00");
    if (m_diasProtesto == QStringLiteral("00")) m_diasProtesto = Brancos(2);
}

QString TTarvoRemDestBANRISULSacado::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA") + Brancos(17) + NumCampo(QString::number(r.NumeroAgencia), 4, QStringLiteral("agência")) +
           NumCampo(digitos(r.CodigoCedente), 9, QStringLiteral("código do cedente")) + Brancos(7) +
           NomeCampo(r.NomeEscrit, 30, QStringLiteral("nome do escritório")) + QStringLiteral("041BANRISUL") + Brancos(7) +
           DDMMAA(Date()) + Brancos(294) + QStringLiteral("000001");
}

QStringList TTarvoRemDestBANRISULSacado::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const bool carteiraSemMensagem = a.Carteira.trimmed() == QStringLiteral("R") || a.Carteira.trimmed() == QStringLiteral("S");
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    const bool protesto123 = a.Protesto == QStringLiteral("1") || a.Protesto == QStringLiteral("2") ||
                             a.Protesto == QStringLiteral("3");
    QString d;
    d.reserve(400);
    d += QStringLiteral("1") + Brancos(16);
    d += NumCampo(QString::number(r.NumeroAgencia), 4, QStringLiteral("agência"));                     // 18-21
    d += NumCampo(digitos(r.CodigoCedente), 9, QStringLiteral("código do cedente"));                  // 22-30
    d += Brancos(7);
    d += TextoCampo(r.NumeroDctoCR, 25, QStringLiteral("documento"));                                 // 38-62
    d += a.EmissaoBoleto.trimmed().toInt() == 8 ? NumCampo(r.NossoNumero.trimmed(), 10, QStringLiteral("nosso número"))
                                                : Brancos(10);                                        // 63-72
    d += carteiraSemMensagem ? Brancos(32) : TextoCampo(LimparAcentuacao(a.Mensagem), 32, QStringLiteral("mensagem"));
    d += Brancos(3);
    d += TextoCampo(a.Carteira.trimmed().left(1), 1, QStringLiteral("carteira"));                     // 108
    d += QStringLiteral("01");
    d += TextoCampo(r.NumeroDctoCR, 10, QStringLiteral("documento"));                                 // 111-120
    d += DDMMAA(r.DataVctoCR);
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                                               // 127-139
    d += QStringLiteral("041") + Brancos(5);
    d += NumCampo(a.EmissaoBoleto.trimmed(), 2, QStringLiteral("emissão do boleto"));                 // 148-149
    d += QStringLiteral("N");
    d += DDMMAA(r.DataEmissaoCR);                                                                     // 151-156
    d += a.Protesto == QStringLiteral("1") || a.Protesto == QStringLiteral("2") ? QStringLiteral("09") : QStringLiteral("23");
    d += a.Multa != QStringLiteral("0") && protesto123 ? QStringLiteral("18") : Brancos(2);           // 159-160
    d += a.Juro == QStringLiteral("1") ? QStringLiteral("0") : a.Juro == QStringLiteral("2") ? QStringLiteral("1") : Brancos(1);
    d += juro > Decimal(0) && a.Juro != QStringLiteral("3") ? Valor(juro, 12, QStringLiteral("juros")) : Brancos(12);
    d += Brancos(45);
    d += NumCampo(QString::number(r.TipoInscrCli), 2, QStringLiteral("tipo de inscrição do cliente"));
    d += NumCampo(digitos(r.InscrFederalCli), 14, QStringLiteral("CNPJ/CPF do cliente"));             // 221-234
    d += NomeCampo(r.RazaoSocialCliente, 35, QStringLiteral("razão social do cliente"));             // 235-269
    d += Brancos(5);
    d += NomeCampo(QStringList{r.LogradCliente, r.EnderecoCliente, QString::number(r.NumEnderCliente), r.ComplEnderCliente}
                       .join(u' '),
                   40, QStringLiteral("endereço do cliente"));                                        // 275-314
    d += Brancos(7);
    d += m_taxaMulta.isEmpty() ? Brancos(5) : m_taxaMulta + QStringLiteral("01");                     // 322-326
    d += NumCampo(digitos(TirarMascaraCEP(r.CEPEnderCliente)), 8, QStringLiteral("CEP do cliente"));  // 327-334
    d += NomeCampo(r.NomeMunic, 15, QStringLiteral("município do cliente"));                          // 335-349
    d += TextoCampo(r.SiglaEstado, 2, QStringLiteral("UF do cliente"));                               // 350-351
    d += Brancos(18) + m_diasProtesto + Brancos(23);                                                  // 352-394
    d += Num(FQtdadeLote, 6);
    FTotal += r.ValorCR;
    FInscrFederal.clear();
    return QStringList{d} + MontarDetalhamento(FQtdadeLote + 1);
}

QStringList TTarvoRemDestBANRISULSacado::MontarDetalhamento(int sequencia)
{
    const TnRegistroRemessa& r = Registro;
    const QString serie = LimparStrToAlphaNumeric(r.NumeroDctoCR, QString(), true);
    const QString numero = LimparStrToInteger(r.NumeroDctoCR);
    if (FInscrFederal.isEmpty()) {
        const QVariant v = primeiroValor(QStringLiteral("select ES.INSCRFEDERAL from ESTAB ES join ESCRITORIO E on "
                                                "E.CODIGOESTAB = ES.CODIGOESTAB and E.CODIGOEMPRESA = ES.CODIGOEMPRESA "
                                                "where E.CODIGOESCRIT = ?"),
                                 {r.CodigoEscrit});
        if (!v.isNull()) FInscrFederal = v.toString();
    }
    if (serie.isEmpty()) return {};
    CarregarDetalhamento(r.CodigoEscrit, serie, numero);
    QStringList linhas = FItens;
    if (FImpostosRetidos > Decimal(0))
        linhas << QStringLiteral("Impostos Retidos(-) R$ ") + ValorTexto(FImpostosRetidos);
    QStringList registros;
    for (qsizetype i = 0; i < linhas.size(); i += 3) {
        QString m;
        m.reserve(400);
        m += QStringLiteral("1") + QStringLiteral("02");
        m += NumCampo(digitos(FInscrFederal), 14, QStringLiteral("CNPJ do escritório"));
        m += NumCampo(digitos(r.CodigoCedente), 13, QStringLiteral("código do cedente"));
        m += Brancos(7) + TextoCampo(r.NumeroDctoCR, 25, QStringLiteral("documento"));
        m += NumCampo(r.NossoNumero.trimmed(), 10, QStringLiteral("nosso número"));
        m += Brancos(35) + QStringLiteral("1") + QStringLiteral("98");
        for (qsizetype k = i; k < i + 3; ++k)
            m += Brancos(1) + Texto(k < linhas.size() ? LimparAcentuacao(linhas.at(k)) : QString(), 90);
        m += Brancos(11);
        m += Num(sequencia + int(registros.size()), 6);
        registros << m.toUpper();
    }
    return registros;
}

void TTarvoRemDestBANRISULSacado::CarregarDetalhamento(int codigoEscrit, const QString& serie, const QString& numero)
{
    FItens.clear();
    FImpostosRetidos = Decimal(0);
    bool ok = false;
    const qint64 n = numero.toLongLong(&ok);
    if (!ok) return;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select sni.CODIGOSERVICOESCRIT, se.DESCRSERVICOESCRIT, sni.VALORTOTALSERVNOTAITEM, sni.OBSSERVNOTAITEM "
                       "from SERVICONOTAITEM sni join SERVICOESCRIT se on sni.CODIGOSERVICOESCRIT = se.CODIGOSERVICOESCRIT "
                       "where sni.CODIGOESCRIT = ? and sni.SERIENS = ? and sni.NUMERONS = ? "
                       "order by sni.CODIGOSERVICOESCRIT, sni.SEQSERVNOTAITEM"),
        {codigoEscrit, serie, n});
    while (q.next()) {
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
    if (t.next() && !t.value(0).isNull()) FImpostosRetidos = Decimal::fromVariant(t.value(0), 2);
}

QString TTarvoRemDestBANRISULSacado::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Brancos(26) + (FTotal > Decimal(0) ? Valor(FTotal, 13, QStringLiteral("total")) : Brancos(13)) +
           Brancos(354) + Num(FQtdadeLote, 6);
}
