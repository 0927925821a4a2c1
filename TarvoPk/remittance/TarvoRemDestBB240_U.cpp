/*
 * Builds the records of a CNAB 240 remittance and turns the titles of a return into amounts and
 * keys. PrepararRemessa must come first, because both headers and the segments use the texts it
 * leaves in the m_ fields. MontarSegmentos then writes three records for the title in Registro and
 * adds its value to FTotalLote. On return, LerTitulo fills one title from its pair of segments,
 * with ChaveNossoNumero giving the key.
 */
#include "remittance/TarvoRemDestBB240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "campos/CAIXACONTA.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"

using namespace larguraFixa;
using namespace Qt::Literals::StringLiterals;

static const TnRegistroDestinoRemessa<TTarvoRemDestBB240> registroBB240("TTarvoRemDestBB240");

namespace {

const QString kBB240 = QStringLiteral("BB 240");

// One set of layouts, built at the first call, serves the methods below and, through Registros240,
// the base class.
const TnRegistrosCnab240& registrosBB240()
{
    // Each block lists the fields of one record kind that this bank places in its own way.
    // Agreement, "0014", wallet, variation and two blanks fill 20 positions in both headers,
    // starting at 33 in the file header and at 34 in the lot header; a change to one group belongs
    // in the other as well. The names are the keys of the Set calls.
    static const TnRegistrosCnab240 r(kBB240, {
        {TnRegistroCnab240::HeaderArquivo,
         {
             Numero("convênio", 33, 9),
             Constante("cobrança cedente", 42, "0014"),
             Numero("carteira", 46, 2),
             Numero("variação da carteira", 48, 3),
             Brancos(51, 2),
             Constante("versão do leiaute", 164, "030"),
             Constante("uso exclusivo", 226, "000"),
         }},
        {TnRegistroCnab240::HeaderLote,
         {
             Constante("versão do leiaute do lote", 14, "020"),
             Numero("convênio", 34, 9),
             Constante("cobrança cedente", 43, "0014"),
             Numero("carteira", 47, 2),
             Numero("variação da carteira", 49, 3),
             Brancos(52, 2),
             Nome("mensagem", 104, 40).Cortado(),
             Data("data do crédito", 200, TnFormatoData::DDMMAAAA),
         }},
        {TnRegistroCnab240::SegmentoP,
         {
             Texto("código da carteira", 58, 1),
             Texto("tipo de documento", 60, 1),
             Zeros(119, 8),
             Valor("juro por dia", 127, 15),
         }},
        {TnRegistroCnab240::SegmentoQ,
         {
             Nome("endereço do pagador", 74, 37).Cortado(),
             Brancos(111, 3),
             Texto("UF do pagador", 152, 2).Direita(),
         }},
        {TnRegistroCnab240::SegmentoR,
         {
             Zeros(200, 32),
         }},
        {TnRegistroCnab240::TrailerLote,
         {
             Valor("valor total", 24, 18),
             Brancos(42, 199),
         }},
    });
    return r;
}

// A text that is empty or no number counts as 0, so an unset protest code falls into the branch
// without protest.
int inteiroBB240(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

const QStringList& TTarvoRemDestBB240::MovimentosLiquidacaoBB()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("17")};
    return l;
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestBB240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    // Stops the run when the cash account has no agreement. The value read is only tested; the
    // headers write Registro.NumeroConvenioRem.
    const QVariant convenio = nDMSQLDataSet().PegarValorCampo(
        campos::CAIXACONTA::Tabela, campos::CAIXACONTA::NUMEROCONVENIO,
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {r.CodigoCaixaConta}));
    if (convenio.isNull() || convenio.toString().trimmed().isEmpty()) throw EnException(TarvoSRemessaConvenio());
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    // Wallet and variation are cut to the widths of their fields, two and three characters.
    m_carteira = QString::number(Carteira).left(2);
    m_variacao = QString::number(VariacaoCarteira).left(3);
    m_distribuicao = a.EmissaoBoleto == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2");
    // Only protest codes 1 and 2 send the days given by the user; any other code sends "0".
    const int protesto = inteiroBB240(a.Protesto);
    m_diasProtesto = protesto == 1 || protesto == 2 ? a.ProtestoDias.trimmed() : QStringLiteral("0");
}

TnValoresFixos TTarvoRemDestBB240::ValoresEmpresa() const
{
    // Returns a fresh set by value, so each header can add its own fields without touching the
    // other's. Reads m_inscricao, m_carteira and m_variacao, hence the need for PrepararRemessa
    // before it.
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set(u"código do banco"_s, r.CodigoBanco)
        .Set(u"tipo de inscrição da empresa"_s, QString::number(r.TipoInscr))
        .Set(u"CNPJ/CPF da empresa"_s, m_inscricao)
        .Set(u"convênio"_s, r.NumeroConvenioRem.trimmed())
        .Set(u"carteira"_s, m_carteira)
        .Set(u"variação da carteira"_s, m_variacao)
        .Set(u"agência"_s, r.NumeroAgencia)
        .Set(u"dígito da agência"_s, r.DigitoAgencia.trimmed())
        .Set(u"conta"_s, r.NumeroConta)
        .Set(u"dígito da conta"_s, r.DigitoConta.trimmed())
        .Set(u"nome da empresa"_s, r.NomeEscrit);
    return v;
}

QString TTarvoRemDestBB240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v = ValoresEmpresa();
    // The date is the one kept for the file, while the time is taken from the clock at this
    // moment: 14:05:09 is written "140509".
    v.Set(u"nome do banco"_s, r.NomeBanco)
        .Set(u"data de geração"_s, FDataArquivo)
        .Set(u"hora de geração"_s, ::Now().time().toString(QStringLiteral("hhmmss")))
        .Set(u"número do arquivo"_s, FNumeroArquivo);
    return registrosBB240().Registro(TnRegistroCnab240::HeaderArquivo).Escrever(v);
}

QString TTarvoRemDestBB240::MontarHeaderLote(const TnArgsRemessa& a)
{
    TnValoresFixos v = ValoresEmpresa();
    // The lot repeats the number of the file header, so both must be built under the same
    // FNumeroArquivo. A credit date is given only when EmissaoBoleto is "1"; otherwise an empty
    // date is passed.
    v.Set(u"mensagem"_s, a.Mensagem)
        .Set(u"número da remessa"_s, FNumeroArquivo)
        .Set(u"data de gravação"_s, ::Date())
        .Set(u"data do crédito"_s, a.EmissaoBoleto == QStringLiteral("1") ? ::Date() : QDate());
    return registrosBB240().Registro(TnRegistroCnab240::HeaderLote).Escrever(v);
}

QStringList TTarvoRemDestBB240::MontarSegmentos(const TnArgsRemessa& a)
{
    // The list must keep as many records as SegmentosPorTitulo tells, now three. Sequencia()
    // advances at each call, so it is called once per segment and in the order in which they are
    // written.
    const TnRegistroRemessa& r = Registro;
    // With "3" the our-number is sent as zeros and the title's own is left out. The document type
    // is then "2" as well, even for wallet 18.
    const bool bancoGera = a.EmissaoBoleto.trimmed() == QStringLiteral("3");
    QStringList s;

    TnValoresFixos p;
    // Hyphens are taken out of the our-number: "1234567-8" becomes "12345678". The wallet code is
    // the first character alone, so "17" gives "1", and an empty wallet gives "0".
    p.Set(u"código do banco"_s, r.CodigoBanco)
        .Set(u"sequência"_s, Sequencia())
        .Set(u"agência"_s, r.NumeroAgencia)
        .Set(u"dígito da agência"_s, r.DigitoAgencia.trimmed())
        .Set(u"conta"_s, r.NumeroConta)
        .Set(u"dígito da conta"_s, r.DigitoConta.trimmed())
        .Set(u"nosso número"_s, QString(bancoGera ? QStringLiteral("00000000000000000") : r.NossoNumero).remove(u'-'))
        .Set(u"código da carteira"_s, a.Carteira.trimmed().isEmpty() ? QStringLiteral("0") : a.Carteira.left(1))
        .Set(u"tipo de documento"_s, !bancoGera && a.Carteira == QStringLiteral("18") ? QStringLiteral("1")
                                                                                   : QStringLiteral("2"))
        .Set(u"emissão do boleto"_s, a.EmissaoBoleto)
        .Set(u"distribuição do boleto"_s, m_distribuicao)
        .Set(u"número do documento"_s, r.NumeroDctoCR)
        .Set(u"vencimento"_s, r.DataVctoCR)
        .Set(u"valor do título"_s, r.ValorCR)
        .Set(u"espécie do título"_s, a.EspecieTitulo.trimmed())
        .Set(u"emissão"_s, r.DataEmissaoCR)
        .Set(u"código do juro"_s, a.Juro)
        .Set(u"juro por dia"_s, JuroDia(a.Juro, r.ValorCR, r.TaxaJuroConta))
        .Set(u"uso da empresa"_s, r.NumeroDctoCR)
        .Set(u"código de protesto"_s, a.Protesto)
        .Set(u"prazo de protesto"_s, m_diasProtesto);
    s << registrosBB240().Registro(TnRegistroCnab240::SegmentoP).Escrever(p);
    // Adds each title once, right after its segment P, which holds the same value.
    FTotalLote = FTotalLote + r.ValorCR;

    TnValoresFixos q;
    q.Set(u"código do banco"_s, r.CodigoBanco).Set(u"sequência"_s, Sequencia());
    ValoresPagadorCnab240(q, r);
    s << registrosBB240().Registro(TnRegistroCnab240::SegmentoQ).Escrever(q);

    // Code "0" sends no date and a zero rate. With any other code the fine counts from the due
    // date, at the rate of the cash account.
    const bool multa = a.Multa != QStringLiteral("0");
    TnValoresFixos rr;
    rr.Set(u"código do banco"_s, r.CodigoBanco)
        .Set(u"sequência"_s, Sequencia())
        .Set(u"código da multa"_s, a.Multa)
        .Set(u"data da multa"_s, multa ? r.DataVctoCR : QDate())
        .Set(u"multa"_s, multa ? r.TaxaMultaConta : Decimal(0));
    s << registrosBB240().Registro(TnRegistroCnab240::SegmentoR).Escrever(rr);
    return s;
}



// ------------------------------------------------------------------ return

qint64 TTarvoRemDestBB240::ChaveNossoNumero(const TnLinhaFixa& t, int digitosConvenio)
{
    // The field has 20 positions, so the limit of 19 keeps the cut inside it, and a negative count
    // cuts nothing.
    const int n = std::clamp(digitosConvenio, 0, 19);
    // With 7 digits, "12345670000000123" leaves "0000000123", key 123. Blanks are trimmed before
    // the next line, or chop would remove a blank instead of the check digit.
    QString chave = t.Texto(QStringLiteral("nosso número")).mid(n).trimmed();
    // With 6 digits, "123456001234" leaves "001234"; without its last digit it is "00123", key
    // 123.
    if (n <= 6) chave.chop(1);
    return ChaveExigida(t, chave, QStringLiteral("nosso número"));
}

bool TTarvoRemDestBB240::LerTitulo(TnTituloRetorno240& t)
{
    LerContaSegmentoT(t);
    t.Chave = ChaveNossoNumero(t.T, ContCharConvenio);
    // Read even when ImportarTarifa is off: a fee alone is enough to keep the title below, and
    // TarifaDoTitulo decides whether it is used.
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    t.Juro = ValorExigido(t.U, QStringLiteral("juros, multa e encargos"));
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    LerDataPagamento(t, t.U, QStringLiteral("data da ocorrência"));
    // Nothing paid, charged or granted: nothing to show.
    return !(t.Pago.isZero() && t.Tarifa.isZero() && t.Desconto.isZero() && t.Juro.isZero());
}

// The pointer is to a static that lives until the program ends, so the caller must not delete it.
const TnRegistrosCnab240* TTarvoRemDestBB240::Registros240() const { return &registrosBB240(); }
