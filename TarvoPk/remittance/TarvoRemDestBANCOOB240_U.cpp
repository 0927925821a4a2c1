/*
 * Writes and reads BANCOOB CNAB 240 collection files on top of a shared CNAB 240 base class. Fixed
 * tables state where this bank's records differ from the standard ones, and the Montar methods
 * fill them by field name. For a remittance, PrepararRemessa must come first, because the headers
 * and segment P use the members it works out. For a return, LerCabecalho240 must come before
 * LerTitulo, which copies the header's agency and account and uses the agreement found for them.
 * The key LerTitulo sets is the document number by which CarregarContasTitulos loads the
 * receivables.
 */
#include "remittance/TarvoRemDestBANCOOB240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "campos/CAIXACONTA.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSet>
#include <QSqlQuery>

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestBANCOOB240> registroBancoob240("TTarvoRemDestBANCOOB240");

namespace {

const QString kBancoob240 = QStringLiteral("BANCOOB 240");

// The table is built on the first call and kept until the program ends, so a mistake in the
// differences shows up at first use, not at compile time.
const TnRegistrosCnab240& registrosBANCOOB240()
{
    // Differences are given as start and length, so Brancos(33, 20) blanks 33-52. The two trailers
    // are not listed and therefore stay standard.
    static const TnRegistrosCnab240 r(kBancoob240, {
        {TnRegistroCnab240::HeaderArquivo,
         {
             Brancos(33, 20),
             Constante("dígito da agência e conta", 72, "0"),
             Constante("nome do banco", 103, QStringLiteral("SICOOB").leftJustified(30)),
             Constante("número do arquivo", 158, "000001"),
             Constante("versão do leiaute", 164, "081"),
         }},
        {TnRegistroCnab240::HeaderLote,
         {
             Constante("versão do leiaute do lote", 14, "040"),
             Brancos(34, 20),
             Constante("data do crédito", 200, "00000000"),
         }},
        {TnRegistroCnab240::SegmentoP,
         {
             Constante("forma de cadastramento", 59, "0"),
             Brancos(60, 1),
             Texto("espécie do título", 107, 2),
             Brancos(225, 3),
         }},
        {TnRegistroCnab240::SegmentoQ,
         PagadorSegmentoQSicoob()},
        {TnRegistroCnab240::SegmentoR,
         {
             Constante("aviso de débito", 231, "0"),
         }},
    });
    return r;
}

const TnRegistroFixo& segmentoSBANCOOB240()
{
    // The control fields fill 1-17 and the constant 18, so the blanks must run 222 positions from
    // 19 to end exactly at 240.
    static const TnRegistroFixo r(kBancoob240, "segmento S", 240,
                                  ControleSegmentoCnab240("S") + QList<TnCampoFixo>{
                                                              Constante("tipo de impressão", 18, "3"),
                                                              Brancos(19, 222),
                                                          });
    return r;
}

// Blank or non-numeric text gives 0, so callers handle a missing option and "0" alike.
int inteiroBANCOOB240(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A check digit as the records take it: its first character, "0" when
// there is none.
QString digito(const QString& d)
{
    const QString t = d.trimmed();
    return t.isEmpty() ? QStringLiteral("0") : t.left(1);
}

// Accepts ASCII digits and nothing else: a sign, an inner blank or an empty text fails. Length is
// not checked here, so a caller that converts the text must know it fits.
bool soDigitosBANCOOB240(const QString& t)
{
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

QList<TnCampoFixo> PagadorSegmentoQSicoob()
{
    // The six fields run without a gap from 34 to 151 (34-73, 74-113, 114-128, 129-133, 134-136,
    // 137-151). Changing one width means moving its neighbours. The state is not among them and
    // keeps its standard place.
    return {
        TextoLivre("nome do pagador", 34, 40),
        TextoLivre("endereço do pagador", 74, 40),
        TextoLivre("bairro do pagador", 114, 15),
        Texto("CEP do pagador", 129, 5),
        Texto("sufixo do CEP", 134, 3),
        TextoLivre("cidade do pagador", 137, 15),
    };
}

const QStringList& TTarvoRemDestBANCOOB240::MovimentosLiquidacaoSicoob()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("17")};
    return l;
}

QString TTarvoRemDestBANCOOB240::AjustarTexto(const QString& texto, int largura)
{
    QString r;
    // Splitting first keeps the blanks between words, which would be lost if the whole text were
    // reduced to letters and digits at once. Two blanks in a row give an empty part and so stay
    // two blanks.
    for (const QString& parte : LimparAcentuacao(texto).split(u' ')) r += LimparStrToAlphaNumeric(parte) + u' ';
    // The cut comes after the cleaning, so removed punctuation takes up none of the width.
    return r.toUpper().left(largura).leftJustified(largura, u' ');
}

QString TTarvoRemDestBANCOOB240::CampoNossoNumero(const QString& nossoNumero, const QString& tipoCobranca)
{
    bool ok = false;
    const qint64 n = QString(nossoNumero).remove(u'-').trimmed().toLongLong(&ok);
    // For our-number "1234-5" and type "1" the result is "0000012345" + "01" + "01" + "4", 15
    // characters. rightJustified pads but does not cut, so an our-number above 10 digits makes the
    // result longer.
    const QString tipo = LimparStrToInteger(tipoCobranca, QStringLiteral("0")).right(2).rightJustified(2, u'0');
    return QString::number(ok ? n : 0).rightJustified(10, u'0') + QStringLiteral("01") + tipo + u'4';
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestBANCOOB240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    // The agreement is read just to refuse the run when the cash account has none. Its value goes
    // into no record here, and both headers blank the positions 33-52 and 34-53.
    const QVariant convenio = nDMSQLDataSet().PegarValorCampo(
        campos::CAIXACONTA::Tabela, campos::CAIXACONTA::NUMEROCONVENIO,
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {r.CodigoCaixaConta}));
    if (convenio.isNull() || convenio.toString().trimmed().isEmpty()) throw EnException(TarvoSRemessaConvenio());
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    m_carteira = a.Carteira.trimmed().isEmpty() ? QStringLiteral("0") : a.Carteira.trimmed();
    const TnOpcoesLeiaute& opcoes = TarvoLeiautesRemessa::Opcoes(Leiaute);
    // Automatic negativation counts only when the layout's options also have ProtestoInformado;
    // otherwise FormaNegativacao is ignored.
    const bool negativa = opcoes.ProtestoInformado && FormaNegativacao == TnFormaNegativacao::NegativacaoAutomatica;
    const int protesto = inteiroBANCOOB240(a.Protesto);
    // Days come from the negativation setting first, then from the user's entry for protest 1 or
    // 2, and are "0" in the other cases.
    if (negativa) m_diasProtesto = QString::number(NumeroDiasNegativacaoAutomatica);
    else m_diasProtesto = protesto == 1 || protesto == 2 ? a.ProtestoDias.trimmed() : QStringLiteral("0");
    // Without ProtestoInformado the code is "1" whatever the user chose. With it, automatic
    // negativation of 10 days gives code "8" and days "10", and otherwise the user's own code is
    // written.
    m_codigoProtesto = !opcoes.ProtestoInformado ? QStringLiteral("1") : negativa ? QStringLiteral("8") : a.Protesto.trimmed();
}

TnValoresFixos TTarvoRemDestBANCOOB240::ValoresEmpresa() const
{
    // The texts passed to Set are the field names of the record tables, so a name changed there
    // must change here too. m_inscricao is filled by PrepararRemessa.
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", digito(r.DigitoAgencia))
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", digito(r.DigitoConta))
        .Set("nome da empresa", r.NomeEscrit);
    return v;
}

QString TTarvoRemDestBANCOOB240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    // No file number is set because the table fixes it as "000001"; the number that varies,
    // FNumeroArquivo, goes into the batch header.
    TnValoresFixos v = ValoresEmpresa();
    v.Set("data de geração", ::Date())
        .Set("hora de geração", ::Now().time().toString(QStringLiteral("hhmmss")));
    return registrosBANCOOB240().Registro(TnRegistroCnab240::HeaderArquivo).Escrever(v);
}

QString TTarvoRemDestBANCOOB240::MontarHeaderLote(const TnArgsRemessa&)
{
    TnValoresFixos v = ValoresEmpresa();
    v.Set("número da remessa", FNumeroArquivo)
        .Set("data de gravação", ::Date());
    return registrosBANCOOB240().Registro(TnRegistroCnab240::HeaderLote).Escrever(v);
}

QStringList TTarvoRemDestBANCOOB240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    // Emission "3" is written as "1" and anything else as "2", for both emission and distribution.
    // The our-number is sent only for "2"; for other choices its value is left empty.
    const QString emissao = a.EmissaoBoleto.trimmed() == QStringLiteral("3") ? QStringLiteral("1") : QStringLiteral("2");
    const int juro = inteiroBANCOOB240(a.Juro);
    // Interest and fine share this date: a title due on 10 March with DiaCobrancaMulta 1 is
    // charged from 11 March.
    const QDate cobranca = r.DataVctoCR.addDays(DiaCobrancaMulta);
    QStringList s;

    TnValoresFixos p;
    // Interest code 1 sends an amount per day from a monthly rate: 1500.00 at 2% gives 1500 × 0.02
    // / 30 = 1.00. Code 2 sends the rate itself. Any other choice sends code "0", no date and
    // zero.
    p.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", digito(r.DigitoAgencia))
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", digito(r.DigitoConta))
        .Set("nosso número", a.EmissaoBoleto.trimmed() == QStringLiteral("2") ? CampoNossoNumero(r.NossoNumero, a.TipoCobranca)
                                                                             : QString())
        .Set("carteira", m_carteira)
        .Set("emissão do boleto", emissao)
        .Set("distribuição do boleto", emissao)
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("código do juro", juro == 1 || juro == 2 ? QString::number(juro) : QStringLiteral("0"))
        .Set("data do juro", juro == 1 || juro == 2 ? cobranca : QDate())
        .Set("juro", juro == 1   ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                     : juro == 2 ? r.TaxaJuroConta
                                 : Decimal(0))
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("código de protesto", m_codigoProtesto)
        .Set("prazo de protesto", m_diasProtesto);
    s << registrosBANCOOB240().Registro(TnRegistroCnab240::SegmentoP).Escrever(p);
    // Added after segment P is written, so a title whose values are refused there does not enter
    // the batch total.
    FTotalLote = FTotalLote + r.ValorCR;

    // A house number of 0 is written as "SN". The text is cut to 40 before AjustarTexto cleans it,
    // so characters dropped by the cleaning are replaced by blanks, not by more of the address.
    const QString endereco =
        (r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + u' ' +
         (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) + u' ' + r.ComplEnderCliente
                                 : QStringLiteral("SN ") + r.ComplEnderCliente))
            .left(40);
    // The postal code's first five and last three digits, with or without
    // its hyphen.
    const QString cep = TirarMascaraCEP(r.CEPEnderCliente);
    TnValoresFixos q;
    q.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("tipo de inscrição do pagador", QString::number(r.TipoInscrCli))
        .Set("CNPJ/CPF do pagador", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", AjustarTexto(r.RazaoSocialCliente, 40))
        .Set("endereço do pagador", AjustarTexto(endereco, 40))
        .Set("bairro do pagador", AjustarTexto(r.BairroEnderCliente, 15))
        .Set("CEP do pagador", cep.left(5))
        .Set("sufixo do CEP", cep.mid(5, 3))
        .Set("cidade do pagador", AjustarTexto(r.NomeMunic, 15))
        .Set("UF do pagador", r.SiglaEstado.trimmed());
    s << registrosBANCOOB240().Registro(TnRegistroCnab240::SegmentoQ).Escrever(q);

    // "0" turns the fine off, leaving its date null and its value zero.
    const bool multa = a.Multa.trimmed() != QStringLiteral("0");
    Decimal valorMulta(0);
    if (a.Multa.trimmed() == QStringLiteral("1")) valorMulta = r.TaxaMultaConta / Decimal(100);
    else if (a.Multa.trimmed() == QStringLiteral("2")) valorMulta = r.TaxaMultaConta;
    TnValoresFixos rr;
    rr.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("código da multa", a.Multa.trimmed())
        .Set("data da multa", multa ? cobranca : QDate())
        .Set("multa", multa ? valorMulta : Decimal(0));
    s << registrosBANCOOB240().Registro(TnRegistroCnab240::SegmentoR).Escrever(rr);

    // Segment S carries nothing of the title: beyond the control values, its table is constant.
    TnValoresFixos ss;
    ss.Set("código do banco", r.CodigoBanco).Set("sequência", Sequencia());
    s << segmentoSBANCOOB240().Escrever(ss);
    // The four lines must agree with SegmentosPorTitulo, which returns 4; a segment added or
    // dropped here changes that number too.
    return s;
}



// ------------------------------------------------------------------ return

void TTarvoRemDestBANCOOB240::LerCabecalho240(const TnLinhaFixa& cabecalho)
{
    // The file header's agency (53-57) and account (59-70), as Sicoob's
    // return writes them.
    const QString agencia = cabecalho.Pos(53, 57).trimmed();
    const QString conta = LimparStrToInteger(cabecalho.Pos(59, 70));
    // The agency must be digits as it stands, while the account is first reduced to its digits and
    // just has to have some. The message quotes 53-70 whole, including position 58 between the
    // two.
    if (!soDigitosBANCOOB240(agencia) || conta.isEmpty())
        throw EnException(QStringLiteral("%1, linha %2: agência (posições 53-57) ou conta (posições 59-70) do header "
                                         "inválida: '%3'")
                              .arg(FArquivoRetorno)
                              .arg(cabecalho.Numero())
                              .arg(cabecalho.Pos(53, 70)));
    // Converting to numbers drops leading zeros, so "03001" looks up agency 3001.
    m_agenciaRetorno = agencia.toInt();
    m_contaRetorno = conta.toLongLong();
    // If several cash accounts share the bank, agency and account, the one with the lowest code
    // supplies the agreement.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select NUMEROCONVENIO from CAIXACONTA where CODIGOBANCO = ? and NUMEROAGENCIA = ? and "
                       "NUMEROCONTA = ? order by CODIGOCAIXACONTA"),
        {FBancoRetorno, m_agenciaRetorno, m_contaRetorno});
    // Cleared first so that the agreement of an earlier header cannot remain. With no matching
    // account it stays empty, and LerTitulo then takes the whole our-number field.
    m_convenioRetorno.clear();
    if (q.next()) {
        bool ok = false;
        const qint64 n = q.value(0).toString().trimmed().toLongLong(&ok);
        m_convenioRetorno = QString::number(ok ? n : 0);
    }
}

bool TTarvoRemDestBANCOOB240::LerTitulo(TnTituloRetorno240& t)
{
    // The our-number shown: the field after the agreement when it leads it
    // (without its check digit for an agreement of 6 digits or fewer).
    const QString campo = t.T.Texto(QStringLiteral("nosso número"));
    const int n = m_convenioRetorno.size();
    QString nosso = campo;
    // With agreement "123456", "12345600000123457" leaves "00000123457", loses its last digit and
    // shows 12345. With the 7-digit "1234567", "12345670000012345" shows 12345 with nothing
    // dropped.
    if (n > 0 && n < 20 && campo.left(n).trimmed() == m_convenioRetorno) {
        nosso = campo.mid(n).trimmed();
        if (n <= 6) nosso.chop(1);
    }
    bool ok = false;
    const qint64 numero = nosso.trimmed().toLongLong(&ok);
    t.NossoNumero = QString::number(ok ? numero : 0);
    // The key: the document number as a number; one that is no number
    // matches no receivable.
    const QString documento = t.T.Texto(QStringLiteral("número do documento")).trimmed();
    // "000123" gives key 123, while "123-1" gives -1, which CarregarContasPorDocumento skips.
    t.Chave = soDigitosBANCOOB240(documento) ? documento.toLongLong() : -1;

    // Bank, agency and account are those of the file, the last two kept by LerCabecalho240; the
    // account's check digit comes from the title's own segment T.
    t.Banco = FBancoRetorno;
    t.Agencia = m_agenciaRetorno;
    t.Conta = m_contaRetorno;
    t.DigitoAgencia = QStringLiteral("0");
    t.DigitoConta = t.T.Texto(QStringLiteral("dígito da conta")).trimmed();
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    t.Juro = ValorExigido(t.U, QStringLiteral("juros, multa e encargos"));
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    LerDataPagamento(t, t.U, QStringLiteral("data da ocorrência"));
    // Every title gives a row, whatever its amounts.
    return true;
}

void TTarvoRemDestBANCOOB240::AplicarPagamentoTitulo(TnRegistroRemessa& r, const Decimal& valorTitulo,
                                                     const TnTituloRetorno240& t)
{
    // A title of 100.00 paid with 105.00, of which 5.00 is interest, is recorded as 100.00. The
    // abatement is not used in this branch, and a payment equal to the title follows the common
    // rule.
    if (t.Pago > valorTitulo) {
        r.TaxaJuroConta = t.Juro;
        r.DescontoConta = t.Desconto;
        r.ValorCR = t.Pago - t.Juro;
        return;
    }
    TTarvoRemDestRetorno::AplicarPagamento(r, valorTitulo, t.Pago, t.Juro, t.Desconto, t.Abatimento);
}

QHash<qint64, QList<TnMapperContaReceberRetorno>> TTarvoRemDestBANCOOB240::CarregarContasTitulos(const QList<qint64>& chaves,
                                                                                              const QString& codigoEscrit)
{
    return CarregarContasPorDocumento(chaves, RestricaoRetorno(), codigoEscrit);
}

QHash<qint64, QList<TnMapperContaReceberRetorno>> TTarvoRemDestBANCOOB240::CarregarContasPorDocumento(
    const QList<qint64>& documentos, const TnCondicao& restricao, const QString& codigoEscrit)
{
    // Each document once, as its digits without leading zeros (the
    // receivable's number is compared the same way).
    QStringList chaves;
    // Duplicates must go before the list is cut into batches: a document present in two batches
    // would have its receivables appended twice.
    QSet<qint64> vistas;
    for (qint64 n : documentos)
        if (n >= 0 && !vistas.contains(n)) {
            vistas.insert(n);
            // Zero becomes an empty text because ltrim reduces a stored "000" to nothing; 123
            // stays "123" and matches a stored "000123".
            chaves << (n == 0 ? QString() : QString::number(n));
        }
    QHash<qint64, QList<TnMapperContaReceberRetorno>> contas;
    // The documents are queried in batches to limit the size of each list, and all results gather
    // in one hash. An empty list runs no query.
    for (qsizetype ini = 0; ini < chaves.size(); ini += TTarvoRemDestRetorno::TamanhoLoteNossoNumero) {
        TnCondicao numeros = CondicaoEmLista(QStringLiteral("DOCUMENTO"), chaves.mid(ini, TTarvoRemDestRetorno::TamanhoLoteNossoNumero));
        // "DOCUMENTO" is a 9-character placeholder replaced by the ltrim expression. This relies
        // on the condition starting with that name, so the literal and the 9 must change together.
        numeros.Sql.replace(0, 9, QStringLiteral("ltrim(cr.NUMERODCTOCR, '0')"));
        LerContasReceber(numeros, QStringLiteral("cr.NUMERODCTOCR"), restricao, codigoEscrit,
                         QStringLiteral("cr.DATAEMISSAOCR desc, cr.DATAHORALCTO desc, cr.CODIGOESCRIT desc"),
                         [&](const QVariant& numero, TnMapperContaReceberRetorno&& c) {
                             const QString documento = numero.toString().trimmed();
                             // Up to 18 digits fit a qint64 without overflow. Rows under "00123"
                             // and "123" meet under key 123, appended in the order the query gives
                             // them.
                             if (!soDigitosBANCOOB240(documento) || documento.size() > 18) return;
                             contas[documento.toLongLong()].append(std::move(c));
                         });
    }
    return contas;
}

// The pointer is to the function's static table, which the caller must not delete.
const TnRegistrosCnab240* TTarvoRemDestBANCOOB240::Registros240() const { return &registrosBANCOOB240(); }
