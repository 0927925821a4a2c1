/*
 * Writes the records of a CNAB 240 remittance and reads the titles of its return. PrepararRemessa
 * has to run before the builders, because it leaves in members the registration digits,
 * distribution code and protest days that they write. A builder gathers values by field name,
 * mostly from Registro, and the record definition of that type turns them into one line. On the
 * way back, LerTitulo takes the key and the fee from segment T and the amounts and date from
 * segment U.
 */
#include "remittance/TarvoRemDestCECRED240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "campos/CAIXACONTA.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include <algorithm>

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestCECRED240> registroAilos240("TTarvoRemDestCECRED240");

namespace {

const QString kAilos240 = QStringLiteral("AILOS 240");

// Built on the first call and shared by every object afterwards. Fields are given by first
// position, counted from 1, and width: Zeros(24, 92) covers 24 to 115. The names are the keys the
// builders pass to Set, so a renamed field must be renamed there too.
const TnRegistrosCnab240& registrosCECRED240()
{
    static const TnRegistrosCnab240 r(kAilos240, {
        {TnRegistroCnab240::HeaderArquivo,
         {
             Numero("tipo de inscrição da empresa", 18, 1),
             Nome("nome do banco", 103, 30).Cortado(),
         }},
        {TnRegistroCnab240::HeaderLote,
         {
             Numero("tipo de inscrição da empresa", 18, 1),
         }},
        {TnRegistroCnab240::SegmentoP,
         {
             Numero("carteira", 58, 1),
             Texto("código de baixa", 224, 1),
             Texto("prazo de baixa", 225, 3).Direita(),
         }},
        {TnRegistroCnab240::SegmentoQ,
         {
             Numero("tipo de inscrição do pagador", 18, 1),
             Texto("UF do pagador", 152, 2).Direita(),
             Zeros(210, 3),
         }},
        {TnRegistroCnab240::SegmentoR,
         {
             Constante("aviso ao pagador", 231, "2"),
         }},
        {TnRegistroCnab240::TrailerLote,
         {
             Zeros(24, 92),
         }},
        {TnRegistroCnab240::TrailerArquivo,
         {
             Zeros(30, 6),
         }},
    });
    return r;
}

// Text that is no whole number, empty text included, counts as 0 instead of raising an error; " 2
// " gives 2.
int inteiroCECRED240(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

const QStringList& TTarvoRemDestCECRED240::MovimentosLiquidacaoAilos()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("17"), QStringLiteral("76"), QStringLiteral("77")};
    return l;
}

qint64 TTarvoRemDestCECRED240::ChaveNossoNumero(const TnLinhaFixa& t, int digitosConvenio)
{
    // The field has 20 characters, so the clamp leaves at least the last one for the key. With 8
    // agreement characters, positions 46 to 57 remain. The cut comes before the trim, so blanks
    // around the key do not shift the count.
    const int n = std::clamp(digitosConvenio, 0, 19);
    return ChaveExigida(t, t.Texto(QStringLiteral("nosso número")).mid(n).trimmed(), QStringLiteral("nosso número"));
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestCECRED240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const QVariant convenio = nDMSQLDataSet().PegarValorCampo(
        campos::CAIXACONTA::Tabela, campos::CAIXACONTA::NUMEROCONVENIO,
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {r.CodigoCaixaConta}));
    // The value looked up serves only as a test that the cash account has an agreement; the
    // headers write NumeroConvenioRem from Registro. Stopping here means no record is built
    // without one.
    if (convenio.isNull()) throw EnException(TarvoSRemessaConvenio());
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    // Any issue code other than exactly "1" gives distribution "2".
    m_distribuicao = a.EmissaoBoleto == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2");
    const int protesto = inteiroCECRED240(a.Protesto);
    // Days count only with protest codes 1 and 2: code "1" with " 5 " gives "5", code "3" gives
    // "0". Blank days also end as "0" on the next line.
    m_diasProtesto = protesto == 1 || protesto == 2 ? a.ProtestoDias.trimmed() : QStringLiteral("0");
    if (m_diasProtesto.isEmpty()) m_diasProtesto = QStringLiteral("0");
}

// Returned by value, so either header can add its own fields without touching the other's.
TnValoresFixos TTarvoRemDestCECRED240::ValoresEmpresa() const
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", r.TipoInscr)
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("convênio", r.NumeroConvenioRem)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nome da empresa", r.NomeEscrit);
    return v;
}

QString TTarvoRemDestCECRED240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v = ValoresEmpresa();
    v.Set("nome do banco", r.NomeBanco)
        .Set("data de geração", FDataArquivo)
        .Set("hora de geração", ::Now().time().toString(QStringLiteral("hhmmss")))
        .Set("número do arquivo", FNumeroArquivo);
    return registrosCECRED240().Registro(TnRegistroCnab240::HeaderArquivo).Escrever(v);
}

QString TTarvoRemDestCECRED240::MontarHeaderLote(const TnArgsRemessa&)
{
    TnValoresFixos v = ValoresEmpresa();
    // The lot header is dated with the current day, while the file header carries FDataArquivo.
    v.Set("número da remessa", FNumeroArquivo)
        .Set("data de gravação", ::Date());
    return registrosCECRED240().Registro(TnRegistroCnab240::HeaderLote).Escrever(v);
}

// Gives two lines for a title whose fine code is "0" and three otherwise. Sequencia() is asked as
// each segment is filled, so the filling must follow the order of the lines.
QStringList TTarvoRemDestCECRED240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    QStringList s;

    TnValoresFixos p;
    // The our-number goes without its hyphen: "1234-5" becomes "12345". Blank wallet and species
    // become "0". Interest starts the day after the due date, so a title due on 31 January has 1
    // February. The write-off term is padded to three digits, "30" to "030", and is left empty
    // unless the write-off code is "1".
    p.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nosso número", QString(r.NossoNumero).remove(u'-').trimmed())
        .Set("carteira", a.Carteira.trimmed().isEmpty() ? QStringLiteral("0") : a.Carteira.trimmed())
        .Set("emissão do boleto", a.EmissaoBoleto)
        .Set("distribuição do boleto", m_distribuicao)
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo.trimmed().isEmpty() ? QStringLiteral("0") : a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("código do juro", a.Juro)
        .Set("data do juro", r.DataVctoCR.addDays(1))
        // The rate itself, whatever the interest code.
        .Set("juro", r.TaxaJuroConta)
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("código de protesto", a.Protesto)
        .Set("prazo de protesto", m_diasProtesto)
        .Set("código de baixa", a.BxaDevolucao)
        .Set("prazo de baixa", a.BxaDevolucao == QStringLiteral("1")
                                   ? a.BxaDevolucaoDias.trimmed().rightJustified(3, u'0')
                                   : QString());
    s << registrosCECRED240().Registro(TnRegistroCnab240::SegmentoP).Escrever(p);
    // Adds the title once, after segment P has been written; a second call for the same title
    // would count its value twice.
    FTotalLote = FTotalLote + r.ValorCR;

    TnValoresFixos q;
    q.Set("código do banco", r.CodigoBanco).Set("sequência", Sequencia());
    ValoresPagadorCnab240(q, r);
    s << registrosCECRED240().Registro(TnRegistroCnab240::SegmentoQ).Escrever(q);

    // A fine is told in segment R, the column itself whatever its code.
    if (a.Multa != QStringLiteral("0")) {
        // The sequence number is taken inside this block, so a title without a fine does not use
        // one up. The fine, like the interest, is dated the day after the due date.
        TnValoresFixos rr;
        rr.Set("código do banco", r.CodigoBanco)
            .Set("sequência", Sequencia())
            .Set("código da multa", a.Multa)
            .Set("data da multa", r.DataVctoCR.addDays(1))
            .Set("multa", r.TaxaMultaConta);
        s << registrosCECRED240().Registro(TnRegistroCnab240::SegmentoR).Escrever(rr);
    }
    return s;
}



// ------------------------------------------------------------------ return

bool TTarvoRemDestCECRED240::LerTitulo(TnTituloRetorno240& t)
{
    LerContaSegmentoT(t);
    // ContCharConvenio starts at 0 and becomes 8 in TomarParametrosRetorno, which must come first:
    // with 0 the agreement would be read as part of the key.
    t.Chave = ChaveNossoNumero(t.T, ContCharConvenio);
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    // Interest, fine and charges arrive as one amount, and the whole of it is kept as Juro.
    t.Juro = ValorExigido(t.U, QStringLiteral("juros, multa e encargos"));
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    LerDataPagamento(t, t.U, QStringLiteral("data da ocorrência"));
    return true;
}

const TnRegistrosCnab240* TTarvoRemDestCECRED240::Registros240() const { return &registrosCECRED240(); }
