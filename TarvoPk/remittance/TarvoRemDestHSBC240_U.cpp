/*
 * Builds HSBC's CNAB 240 remittance records and reads the titles of its return file. A table of
 * fixed positions is made once; the header and segment builders fill sets of labelled values from
 * the current Registro and the caller's options, and the table turns each set into a line. The
 * labels join the two sides, so a field renamed on one side must be renamed on the other.
 * PrepararRemessa has to run before the builders, because it fills the agreement, registration
 * number and protest days they read. On return, LerTitulo combines a title's T and U lines into
 * one result.
 */
#include "remittance/TarvoRemDestHSBC240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "boleto/nBoleto.h"
#include "campos/CAIXACONTA.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include <algorithm>

using namespace larguraFixa;

// Nothing here refers to this object by name: its construction during static initialisation is its
// whole use, and pairs the class with the text given.
static const TnRegistroDestinoRemessa<TTarvoRemDestHSBC240> registroHSBC240("TTarvoRemDestHSBC240");

namespace {

// Initialised at program start, so the table below must not be requested from another file's
// static initialiser, where this text could still be empty.
const QString kHSBC240 = QStringLiteral("HSBC 240");

const TnRegistrosCnab240& registrosHSBC240()
{
    // Columns count from 1 and are followed by the width, so Brancos(170, 71) covers 170 to 240,
    // the end of the record. Changing a width means moving its neighbours: in segment P the
    // our-number fills 38-48, the blanks 49-57, and the next field starts at 58. The agency digit
    // is a fixed "0" in the file header, while the batch header and segment P set it from the
    // record.
    static const TnRegistrosCnab240 r(kHSBC240, {
        {TnRegistroCnab240::HeaderArquivo,
         {
             Constante("cobrança", 33, "COB"),
             Constante("leiaute", 36, "CNAB"),
             Numero("convênio", 40, 13),
             Constante("dígito da agência", 58, "0"),
             Constante("dígito da conta", 71, "0"),
             Constante("dígito da agência e conta", 72, "0"),
             Constante("versão do leiaute", 164, "010"),
             Constante("uso do banco", 172, "S"),
             Constante("uso da empresa", 184, "N"),
         }},
        {TnRegistroCnab240::HeaderLote,
         {
             Constante("forma de lançamento", 12, "00"),
             Constante("versão do leiaute do lote", 14, "010"),
             Constante("cobrança", 34, "COB"),
             Brancos(37, 4),
             Numero("convênio", 41, 13),
             Constante("dígito da conta", 72, "0"),
             Constante("dígito da agência e conta", 73, "0"),
             Nome("nome da empresa", 74, 30).Cortado().Direita(),
             Nome("mensagem", 104, 40).Cortado().Direita(),
             Zeros(184, 8),
             Data("data do crédito", 200, TnFormatoData::DDMMAAAA),
         }},
        {TnRegistroCnab240::SegmentoP,
         {
             Constante("dígito da conta", 36, "0"),
             Constante("dígito da agência e conta", 37, "0"),
             Texto("nosso número", 38, 11),
             Brancos(49, 9),
             Constante("carteira", 58, "1"),
             Texto("número do documento", 63, 10),
             Brancos(73, 5),
             Zeros(119, 8),
             Valor("juro por dia", 127, 15),
             Data("data do desconto", 143, TnFormatoData::DDMMAAAA),
             Constante("código de baixa", 224, "2"),
             Brancos(230, 11),
         }},
        {TnRegistroCnab240::SegmentoQ,
         {
             Nome("nome do pagador", 34, 40),
             Nome("bairro do pagador", 114, 15),
             Numero("CEP do pagador", 129, 8).Direita(),
             Nome("cidade do pagador", 137, 15),
             Brancos(170, 71),
         }},
        {TnRegistroCnab240::SegmentoR,
         {
             Brancos(90, 151),
         }},
        {TnRegistroCnab240::TrailerLote,
         {
             Zeros(24, 23),
             Brancos(47, 23),
             Brancos(93, 148),
         }},
        {TnRegistroCnab240::TrailerArquivo,
         {
             Brancos(30, 211),
         }},
    });
    return r;
}

} // namespace

const QStringList& TTarvoRemDestHSBC240::MovimentosLiquidacaoHSBC()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("17")};
    return l;
}

QString TTarvoRemDestHSBC240::NossoNumeroSegmentoP(const QString& tipoCobranca, const QString& convenio,
                                                   const QString& nossoNumero)
{
    if (tipoCobranca != QStringLiteral("1")) return nossoNumero.left(11);
    // Drops the last three characters and fills the rest with zeros to five: "123456" gives
    // "00123". The max matters for numbers shorter than three: QString::left returns the whole
    // text for a negative count, so "12" would pass uncut instead of giving "00000". A rest longer
    // than five is not shortened here.
    const QString sequencia = nossoNumero.left(std::max<qsizetype>(0, nossoNumero.size() - 3)).rightJustified(5, u'0');
    return GerarNossoNumero(399, convenio, sequencia, true, 0, QDate(), 0, 0).left(11);
}

Decimal TTarvoRemDestHSBC240::Multa(const QString& multa, const Decimal& taxa)
{
    if (multa == QStringLiteral("0")) return Decimal(0);
    if (multa == QStringLiteral("1")) return taxa / Decimal(100);
    return taxa;
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestHSBC240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const QVariant convenio = nDMSQLDataSet().PegarValorCampo(
        campos::CAIXACONTA::Tabela, campos::CAIXACONTA::NUMEROCONVENIOREMESSA,
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {r.CodigoCaixaConta}));
    // A null agreement stops the remittance before a header is built; one that is merely blank
    // goes on as "0".
    if (convenio.isNull()) throw EnException(TarvoSRemessaConvenio());
    m_convenio = convenio.toString().trimmed();
    if (m_convenio.isEmpty()) m_convenio = QStringLiteral("0");
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    // The days count only under protest code "1": with " 5 " given, code "1" keeps "5" and another
    // code keeps "0". Blank days also become "0", so segment P gets a value in each case.
    m_diasProtesto = a.Protesto == QStringLiteral("1") ? a.ProtestoDias.trimmed() : QStringLiteral("0");
    if (m_diasProtesto.isEmpty()) m_diasProtesto = QStringLiteral("0");
}

QString TTarvoRemDestHSBC240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("convênio", m_convenio)
        .Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("nome do banco", r.NomeBanco)
        .Set("data de geração", FDataArquivo)
        .Set("hora de geração", ::Now().time().toString(QStringLiteral("hhmmss")))
        .Set("número do arquivo", FNumeroArquivo);
    return registrosHSBC240().Registro(TnRegistroCnab240::HeaderArquivo).Escrever(v);
}

QString TTarvoRemDestHSBC240::MontarHeaderLote(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // The recording date is the file's FDataArquivo, but the credit date is the day on which this
    // method runs.
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("convênio", m_convenio)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.left(1))
        .Set("conta", r.NumeroConta)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("mensagem", a.Mensagem)
        .Set("data de gravação", FDataArquivo)
        .Set("data do crédito", ::Date());
    return registrosHSBC240().Registro(TnRegistroCnab240::HeaderLote).Escrever(v);
}

QStringList TTarvoRemDestHSBC240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    QStringList s;

    TnValoresFixos p;
    // The our-number is built with the record's own NumeroConvenio, not with the m_convenio
    // written in the headers. Issue code "1" gives distribution "1" and others give "2"; a blank
    // title kind becomes "0". The discount date is the due date.
    p.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.left(1))
        .Set("conta", r.NumeroConta)
        .Set("nosso número", NossoNumeroSegmentoP(a.TipoCobranca, r.NumeroConvenio, r.NossoNumero))
        .Set("emissão do boleto", a.EmissaoBoleto)
        .Set("distribuição do boleto", a.EmissaoBoleto == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2"))
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo.trimmed().isEmpty() ? QStringLiteral("0") : a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("código do juro", a.Juro)
        .Set("juro por dia", JuroDia(a.Juro, r.ValorCR, r.TaxaJuroConta))
        .Set("data do desconto", r.DataVctoCR)
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("código de protesto", a.Protesto)
        .Set("prazo de protesto", m_diasProtesto);
    s << registrosHSBC240().Registro(TnRegistroCnab240::SegmentoP).Escrever(p);
    // Added once per title, beside segment P, which carries the amount; repeating it for Q or R
    // would inflate the batch total.
    FTotalLote = FTotalLote + r.ValorCR;

    TnValoresFixos q;
    // Sequencia() is called once for each segment, in the order P, Q, R in which the lines are
    // returned. Keep the calls and the lines in the same order.
    q.Set("código do banco", r.CodigoBanco).Set("sequência", Sequencia());
    ValoresPagadorCnab240(q, r);
    s << registrosHSBC240().Registro(TnRegistroCnab240::SegmentoQ).Escrever(q);

    TnValoresFixos rr;
    // The fine starts the day after the due date: a title due on the 10th carries the 11th.
    rr.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("código da multa", a.Multa)
        .Set("data da multa", r.DataVctoCR.addDays(1))
        .Set("multa", Multa(a.Multa, r.TaxaMultaConta));
    s << registrosHSBC240().Registro(TnRegistroCnab240::SegmentoR).Escrever(rr);
    return s;
}



// ------------------------------------------------------------------ return

bool TTarvoRemDestHSBC240::LerTitulo(TnTituloRetorno240& t)
{
    LerContaSegmentoT(t);
    // The key: the five digits at 43-47; the row shows 47-56, "-" and 57,
    // or, when no receivable has the key, the our-number sent (38-48).
    t.Chave = ChaveExigida(t.T, t.T.Pos(43, 47).trimmed(), QStringLiteral("nosso número"));
    // Column 47 is shared: it ends the five-digit key and also opens the ten digits shown before
    // the "-".
    t.NossoNumero = t.T.Pos(47, 56) + u'-' + t.T.Pos(57, 57);
    t.NossoNumeroSemTitulo = t.T.Pos(38, 48);
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    // Interest is only what is paid above the title.
    t.Juro = Decimal(0);
    // The fee came from the T line; discount, abatement, amount paid and payment date come from
    // the U line, so both must belong to the same title.
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    LerDataPagamento(t, t.U, QStringLiteral("data da ocorrência"));
    return true;
}

// Hands the base class the same table the builders write with; it is a function static, so the
// pointer stays valid after the call.
const TnRegistrosCnab240* TTarvoRemDestHSBC240::Registros240() const { return &registrosHSBC240(); }
