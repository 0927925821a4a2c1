/*
 * Writes a CNAB 240 remittance of three segments per title and takes titles out of the matching
 * return. PrepararRemessa comes first: it puts the cleaned registration, beneficiary code, protest
 * days and occurrence in members that the header and segment builders read. MontarSegmentos turns
 * the current Registro into segments P, Q and R and adds its value to the lot total. On the
 * return, LerCabecalho240 must run before LerTitulo, because the agency is taken from the file
 * header and copied to the titles. ContaDoTitulo then uses that agency and the account columns of
 * segment T to find the cash account.
 */
#include "remittance/TarvoRemDestUnicred240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestUnicred240> registroUnicred240("TTarvoRemDestUnicred240");

namespace {

const QString kUnicred240 = QStringLiteral("Unicred 240");

// Holds what this layout fixes for each kind of record. Names the builders set but that are not
// listed here, such as "agência" or "valor do título", have to come from the fields
// TnRegistrosCnab240 supplies itself. The bank's name is padded to 30 characters so that the
// constant covers 103-132 whole.
const TnRegistrosCnab240& registrosUnicred240()
{
    // The opening constants join bank, lot and record type: "136", "0001" and "5" make the lot
    // trailer's "13600015". The lot number is fixed at 0001 in the lot records and segments, so
    // these tables describe a file with a single lot.
    static const TnRegistrosCnab240 r(kUnicred240, {
        {TnRegistroCnab240::HeaderArquivo,
         {
             Constante("controle", 1, "13600000"),
             Brancos(33, 20),
             Numero("código do beneficiário", 59, 14),
             Constante("nome do banco", 103, QStringLiteral("UNICRED DO BRASIL").leftJustified(30)),
             Constante("versão do leiaute", 164, "085"),
             Brancos(167, 5),
             Constante("densidade", 172, "000"),
         }},
        {TnRegistroCnab240::HeaderLote,
         {
             Constante("controle", 1, "13600011R01"),
             Constante("versão do leiaute do lote", 14, "044"),
             Brancos(34, 20),
             Numero("código do beneficiário", 60, 14),
             Brancos(200, 8),
             Constante("ocorrências", 208, "00"),
         }},
        {TnRegistroCnab240::SegmentoP,
         {
             Constante("banco e lote", 1, "1360001"),
             Texto("código de movimento", 16, 2),
             Constante("dígito da agência e conta", 37, "0"),
             Numero("nosso número", 38, 11),
             Brancos(49, 8),
             Constante("carteira", 57, "21"),
             Brancos(59, 4),
             Brancos(101, 6),
             Constante("espécie", 107, "N"),
             Brancos(108, 1),
             Brancos(119, 8),
             Brancos(142, 79),
             Brancos(224, 4),
             Brancos(230, 11),
         }},
        {TnRegistroCnab240::SegmentoQ,
         {
             Constante("banco e lote", 1, "1360001"),
             Texto("código de movimento", 16, 2),
             Numero("CEP do pagador", 129, 5),
             Numero("sufixo do CEP", 134, 3),
             Nome("cidade do pagador", 137, 15).Cortado().Direita(),
             Brancos(154, 87),
         }},
        {TnRegistroCnab240::SegmentoR,
         {
             Constante("banco e lote", 1, "1360001"),
             Texto("código de movimento", 16, 2),
             Brancos(18, 48),
             Brancos(67, 8),
             Brancos(90, 151),
         }},
        {TnRegistroCnab240::TrailerLote,
         {
             Constante("controle", 1, "13600015"),
             Zeros(47, 77),
         }},
        {TnRegistroCnab240::TrailerArquivo,
         {
             Constante("controle", 1, "13699999"),
             Constante("quantidade de contas", 30, "000001"),
         }},
    });
    return r;
}

// Empty or non-numeric text gives 0, the same as a real zero, so callers cannot tell them apart.
int inteiroUnicred240(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Accepts just the characters 0 to 9. A sign, an inner blank or a digit of another script fails,
// so text that passes cannot turn into a negative number.
bool soDigitosUnicred240(const QString& t)
{
    // Without this test an empty text would pass the loop and count as a number.
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

const QStringList& TTarvoRemDestUnicred240::MovimentosLiquidacaoUnicred()
{
    static const QStringList l{QStringLiteral("06")};
    return l;
}

QString TTarvoRemDestUnicred240::InscricaoPessoa(const QString& inscricao, int tipo)
{
    // A person's "12345678901" becomes "123456789" + "0000" + "01", 15 digits. For other types the
    // digits come back as they are, and padding is left to the field.
    const QString d = LimparStrToInteger(inscricao, QStringLiteral("0"));
    return tipo == 1 ? d.left(9) + QStringLiteral("0000") + d.mid(9) : d;
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestUnicred240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    // Kept without the inner zeros, because the file header's field ends before position 33 and
    // has no room for the 15-digit form. The lot header and segment Q call InscricaoPessoa
    // instead.
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    m_cedente = LimparStrToInteger(r.CodigoCedente, QStringLiteral("0"));
    const int protesto = inteiroUnicred240(a.Protesto);
    // Days are sent just for protest codes 1 and 2. With any other code they become "0", so that
    // days left in the arguments do not go out beside a code that does not use them.
    m_diasProtesto = protesto == 1 || protesto == 2 ? a.ProtestoDias.trimmed() : QStringLiteral("0");
    // The three segments of a title repeat this code, so it is trimmed once here.
    m_ocorrencia = IdentificacaoOcorrencia.trimmed();
}

QString TTarvoRemDestUnicred240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // The date comes from FDataArquivo, which the lot header uses as well, so the two agree even
    // if midnight passes between them. The time is read at this moment, as in "140509".
    v.Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("código do beneficiário", m_cedente)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data de geração", FDataArquivo)
        .Set("hora de geração", ::Now().time().toString(QStringLiteral("hhmmss")))
        .Set("número do arquivo", FNumeroArquivo);
    return registrosUnicred240().Registro(TnRegistroCnab240::HeaderArquivo).Escrever(v);
}

QString TTarvoRemDestUnicred240::MontarHeaderLote(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // The beneficiary code goes out here as in the file header, from m_cedente, so PrepararRemessa
    // must already have run.
    v.Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", InscricaoPessoa(r.InscrFederal, r.TipoInscr))
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("código do beneficiário", m_cedente)
        .Set("nome da empresa", r.NomeEscrit)
        // The file number as the account now holds it.
        .Set("número da remessa", FNumeroArquivo + 1)
        .Set("data de gravação", FDataArquivo);
    return registrosUnicred240().Registro(TnRegistroCnab240::HeaderLote).Escrever(v);
}

QStringList TTarvoRemDestUnicred240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    QStringList s;

    TnValoresFixos p;
    // Sequencia() is called once per segment, in the order P, Q, R, which is also the order of the
    // list returned. A segment added or dropped here must be matched in SegmentosPorTitulo, which
    // answers 3.
    p.Set("sequência", Sequencia())
        .Set("código de movimento", m_ocorrencia)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nosso número", LimparStrToInteger(r.NossoNumero, QStringLiteral("0")))
        .Set("número do documento", r.NumeroDctoCR.left(15))
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("emissão", r.DataEmissaoCR)
        .Set("código do juro", a.Juro.trimmed())
        .Set("juro", JuroDia(a.Juro.trimmed(), r.ValorCR, r.TaxaJuroConta))
        .Set("código de protesto", a.Protesto.trimmed())
        .Set("prazo de protesto", m_diasProtesto);
    s << registrosUnicred240().Registro(TnRegistroCnab240::SegmentoP).Escrever(p);
    // The face value is added once per title, so building the segments of one title twice would
    // count it twice.
    FTotalLote = FTotalLote + r.ValorCR;

    // Street type, street, number and complement are joined by blanks, as in "RUA DAS FLORES 120
    // AP 3". A number of 0 means none and is written as "SN".
    const QString endereco = r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + u' ' +
                             (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) + u' ' : QStringLiteral("SN ")) +
                             r.ComplEnderCliente;
    // The unmasked CEP is split over two fields: "12345678" gives "12345" and "678". With five
    // digits or fewer the suffix part is empty.
    const QString cep = TirarMascaraCEP(r.CEPEnderCliente);
    TnValoresFixos q;
    q.Set("sequência", Sequencia())
        .Set("código de movimento", m_ocorrencia)
        .Set("tipo de inscrição do pagador", QString::number(r.TipoInscrCli))
        .Set("CNPJ/CPF do pagador", InscricaoPessoa(r.InscrFederalCli, r.TipoInscrCli))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", endereco)
        .Set("bairro do pagador", r.BairroEnderCliente)
        .Set("CEP do pagador", LimparStrToInteger(cep.left(5), QStringLiteral("0")))
        .Set("sufixo do CEP", LimparStrToInteger(cep.mid(5, 3), QStringLiteral("0")))
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do pagador", r.SiglaEstado.trimmed());
    s << registrosUnicred240().Registro(TnRegistroCnab240::SegmentoQ).Escrever(q);

    const QString codigoMulta = a.Multa.trimmed();
    // Starts at zero so that code "0" sends no penalty.
    Decimal multa(0);
    if (codigoMulta == QStringLiteral("1")) multa = r.TaxaMultaConta / Decimal(100);
    else if (codigoMulta != QStringLiteral("0")) multa = r.TaxaMultaConta;
    TnValoresFixos rr;
    rr.Set("sequência", Sequencia())
        .Set("código de movimento", m_ocorrencia)
        .Set("código da multa", codigoMulta)
        .Set("multa", multa);
    s << registrosUnicred240().Registro(TnRegistroCnab240::SegmentoR).Escrever(rr);
    return s;
}



// ------------------------------------------------------------------ return

void TTarvoRemDestUnicred240::LerCabecalho240(const TnLinhaFixa& cabecalho)
{
    // Pos takes the first and the last column, both included. The digits are checked before toInt,
    // so a damaged header stops the reading with the file and line named, instead of passing on as
    // agency 0.
    const QString agencia = cabecalho.Pos(53, 57).trimmed();
    if (!soDigitosUnicred240(agencia))
        throw EnException(QStringLiteral("%1, linha %2: agência (posições 53-57) do header inválida: '%3'")
                              .arg(FArquivoRetorno)
                              .arg(cabecalho.Numero())
                              .arg(cabecalho.Pos(53, 57)));
    m_agenciaRetorno = agencia.toInt();
    // Left unchecked, since this column may hold a letter or a blank.
    m_digitoAgenciaRetorno = cabecalho.Pos(58, 58).trimmed();
}

TnCondicao TTarvoRemDestUnicred240::RestricaoRetorno()
{
    // The banks are bound as parameters, in the order of the question marks. The alias "cr" must
    // be the receivables table in the query that takes this condition. ContaDoTitulo searches the
    // same two banks, so a change here belongs there too.
    return TnCondicao(
        QStringLiteral("cr.CODIGOCAIXACONTA in (select CODIGOCAIXACONTA from CAIXACONTA where CODIGOBANCO in (?, ?))"),
        {91, 136});
}

bool TTarvoRemDestUnicred240::LerTitulo(TnTituloRetorno240& t)
{
    // The our-number: T 39-57, shown as it stands.
    QString nosso = t.T.Pos(39, 57).trimmed();
    // An empty number or one with a non-digit is reported through the field's own definition.
    if (!soDigitosUnicred240(nosso)) t.T.Invalido(t.T.Registro()->Campo(QStringLiteral("nosso número")));
    while (nosso.size() > 1 && nosso.startsWith(u'0')) nosso.remove(0, 1);
    // The field has 19 columns, while 18 digits are sure to fit a 64-bit integer. Leading zeros
    // are removed first, so a padded number is not refused, and the loop leaves one digit so that
    // all zeros become "0".
    if (nosso.size() > 18) t.T.Invalido(t.T.Registro()->Campo(QStringLiteral("nosso número")));
    t.Chave = nosso.toLongLong();
    t.NossoNumero = t.T.Pos(39, 57);
    // The occurrence is the segment U's.
    t.Movimento = t.U.Texto(QStringLiteral("código de movimento"));
    t.Banco = int(InteiroExigido(t.T, QStringLiteral("código do banco")));
    // The agency is the one in the file header, not one read from this segment, so the titles of a
    // file share it.
    t.Agencia = m_agenciaRetorno;
    t.DigitoAgencia = m_digitoAgenciaRetorno;
    const QString conta = t.T.Pos(24, 37).trimmed();
    // An account that is not purely digits becomes 0, a value ContaDoTitulo excludes when it
    // compares beneficiary codes.
    t.Conta = soDigitosUnicred240(conta) ? conta.toLongLong() : 0;
    t.CodigoCedente = conta;
    t.DigitoConta = t.T.Pos(38, 38).trimmed();
    // Read whether or not fees are wanted; TarifaDoTitulo decides later if it counts.
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    t.Juro = ValorExigido(t.U, QStringLiteral("juros, multa e encargos"));
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    LerDataPagamento(t, t.U, QStringLiteral("data da ocorrência"));
    // A title of no amounts still gives a row.
    return true;
}

bool TTarvoRemDestUnicred240::ContaDoTitulo(const TnTituloRetorno240& t, QVariant& caixa)
{
    // Second reading of the account, without the last two columns. If 24-37 hold "00000000123456",
    // t.Conta is 123456 and this one gives 1234. Unreadable text gives -1, which is no account
    // number.
    const QString conta12 = t.T.Pos(24, 35).trimmed();
    const qint64 contaFebraban = soDigitosUnicred240(conta12) ? conta12.toLongLong() : -1;
    // The ordering makes the result repeatable: when several accounts fit, the one with the lowest
    // CODIGOCAIXACONTA wins.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOCAIXACONTA, NUMEROCONTA, CODIGOCEDENTE from CAIXACONTA where CODIGOBANCO in (?, ?) "
                       "and NUMEROAGENCIA = ? order by CODIGOCAIXACONTA"),
        {91, 136, t.Agencia});
    while (q.next()) {
        const qint64 numero = q.value(1).toLongLong();
        const QString cedente = LimparStrToInteger(q.value(2).toString());
        // The length is limited to 18 digits before the conversion so that it cannot overflow. A
        // zero t.Conta is ruled out, or an unreadable account would match a beneficiary code of
        // zeros.
        const bool mesmoCedente = !cedente.isEmpty() && cedente.size() <= 18 && t.Conta != 0 &&
                                  cedente.toLongLong() == t.Conta;
        if (numero == t.Conta || numero == contaFebraban || mesmoCedente) {
            caixa = q.value(0).toInt();
            return true;
        }
    }
    // Without a match caixa keeps the value it came with, so the caller must look at the result
    // first.
    return false;
}

const TnRegistrosCnab240* TTarvoRemDestUnicred240::Registros240() const { return &registrosUnicred240(); }
