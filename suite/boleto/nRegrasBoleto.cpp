// The free fields of the banks: one row per bank (or banks sharing a rule)
// naming its rule, which states the bank's our-number and the fields of its
// free field (the 25 digits that end the barcode) from the named inputs of
// the boleto, with the wallet, collection-digit and agreement texts some
// banks print; the barcode and the digitable line are built alike for
// every bank.
#include "boleto/nBoleto.h"
#include "boleto/nCamposBoleto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QStringBuilder>
#include <algorithm>

namespace {
using campos_boleto::pad;
using campos_boleto::dig;
using campos_boleto::soDigitos;
// A number formatted with at least `n` digits ("00": 5 gives "05", 109 "109").
QString formato(qint64 x, int n)
{
    if (x < 0) return QStringLiteral("%1").arg(x, n, 10, QLatin1Char('0'));
    // The digits written from the right into one text.
    int digitos = 1;
    for (qint64 r = x / 10; r > 0; r /= 10) ++digitos;
    QString s(std::max(n, digitos), u'0');
    QChar* p = s.data() + s.size();
    do {
        *--p = QChar(char16_t(u'0' + x % 10));
        x /= 10;
    } while (x > 0);
    return s;
}
QString sub(const QString& x, int i, int j) { return x.mid(i - 1, j - i + 1); } // characters i..j, from 1
QString semUltimo(const QString& x) { return x.left(x.size() - 1); }
QString ultimo(const QString& x) { return x.right(1); }
// The bank's number: its three digits read in place, any other text as toInt() reads it.
int regrasNumeroBanco(const QString& b)
{
    if (b.size() != 3 || !soDigitos(b)) return b.toInt();
    return (b[0].unicode() - u'0') * 100 + (b[1].unicode() - u'0') * 10 + (b[2].unicode() - u'0');
}

// The named inputs of a bank's rule: the boleto's values and the texts of
// the run (wallet with two and three digits, collection code with two).
struct TnDadosBanco {
    const TnEntradaBoleto& e;
    int banco;
    const QString& carteira2;
    const QString& carteira3;
    const QString& cobranca2;
    // The our-number's sequence as text (Itaú's rule writes it in place).
    const QString& numero;
    const QString& agencia;            // four digits
    const QString& agenciaBruta;       // as stored
    const QString& digitoAgencia;
    const QString& conta;
    const QString& digitoConta;
    const QString& posto;              // agency digit or beneficiary post
    const QString& codigoBeneficiario;
    const QString& convenio;
    int carteira;
    int tipoCobranca;
};

// The warnings a rule gives: the bank's, once per run; the others, at the
// run's first boleto (`primeiro`).
struct TnAvisosBanco {
    bool primeiro;
    bool& avisouBanco;
    QList<QPair<int, QString>>& mensagens;
    void UmaVez(int nivel, const QString& texto)
    {
        if (avisouBanco) return;
        avisouBanco = true;
        mensagens.append({nivel, texto});
    }
    void NaPrimeira(int nivel, const QString& texto)
    {
        if (primeiro) mensagens.append({nivel, texto});
    }
};

// A bank's rule: the our-number and the free field (25 digits) into `m`,
// `livre`; false: the bank has no boleto of that collection type.
using TnRegraBanco = bool (*)(const TnDadosBanco& d, TnAvisosBanco& avisos, TnBoletoMontado& m, QString& livre);

// ---------------------------------------------------------------- the banks

// Banco do Brasil: agreement of seven digits "000000" + our-number (17) +
// wallet; of six or four, our-number (11 or 11 + ...) + agency + account (8)
// + wallet.
bool regraBB(const TnDadosBanco& d, TnAvisosBanco& avisos, TnBoletoMontado& m, QString& livre)
{
    bool ok = false;
    const qint64 q = d.convenio.trimmed().toLongLong(&ok);
    const qint64 convenio = ok ? q : 0;
    if (convenio < 100000 || convenio > 9999999) avisos.UmaVez(2, TnRegrasBoleto::MsgConvenioBB());
    const QString nosso = GerarNossoNumero(1, d.convenio, d.numero, false, 0, QDate(), 0, 0);
    if (d.convenio.size() > 6) livre = QStringLiteral("000000") + nosso + d.carteira2;
    else livre = (d.convenio.size() == 6 ? nosso.left(11) : nosso) + d.agencia + sub(d.codigoBeneficiario, 1, 8) + d.carteira2;
    m.NossoNumero = nosso;
    return true;
}

// Banco do Nordeste: agency + account (7) + its digit + our-number and its
// digit + wallet + "000".
bool regraNordeste(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    const QString nosso = GerarNossoNumero(4, QString(), d.numero, false, 0, QDate(), 0, 0);
    livre = d.agencia + pad(d.conta, 7) + pad(d.digitoConta, 1) + nosso + d.carteira2 + QStringLiteral("000");
    m.NossoNumero = semUltimo(nosso) + u'-' + ultimo(nosso);
    return true;
}

// Santander: "9" + beneficiary code (7) + our-number (13) + "0" + wallet (3).
bool regraSantander(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    const QString numero = d.banco == 8 && d.numero.size() > 8 ? pad(d.numero, 4) : d.numero;
    const QString nosso = GerarNossoNumero(d.banco, QStringLiteral("0"), numero, false, 0, QDate(), 0, 0);
    livre = QStringLiteral("9") + pad(sub(d.codigoBeneficiario, 1, 7), 7) + nosso + QStringLiteral("0") + d.carteira3;
    m.NossoNumero = nosso;
    switch (d.carteira) {
    case 101: m.Carteira = QStringLiteral("Cobrança Simples ECR"); break;
    case 102: m.Carteira = QStringLiteral("Cobrança Simples CSR"); break;
    case 201: m.Carteira = QStringLiteral("Rápida com Registro"); break;
    default: break;
    }
    return true;
}

// BESC: the ASBACE key (type 1), or the direct collection TRX 336:
// agreement (5) + our-number (13, the wallet after its third digit) + bank
// + the key's two digits.
bool regraBesc(const TnDadosBanco& d, TnAvisosBanco& avisos, TnBoletoMontado& m, QString& livre)
{
    if (d.tipoCobranca == 1) {
        const QString nosso = GerarNossoNumero(27, QStringLiteral("1"), d.numero, false, 0, QDate(), 0, 0);
        livre = GerarChaveASBACE(nosso, pad(d.conta + d.digitoConta, 7), pad(d.agencia, 3));
        m.NossoNumero = nosso;
        return true;
    }
    if (d.tipoCobranca != 336) return false;
    if (d.convenio.trimmed().isEmpty()) avisos.UmaVez(2, TnRegrasBoleto::MsgSemConvenio());
    const QString nosso13 = pad(d.e.N, 13);
    const QString convenio5 = pad(d.convenio, 5);
    const QString chave = convenio5 + sub(nosso13, 1, 3) + d.carteira2 + sub(nosso13, 4, 13) + d.e.B;
    const QString d1 = M10LinhaDigitavel(chave);
    livre = chave + d1 + M11BescChave25TRX336(chave + d1);
    const QString e1 = M11BescTRX336(nosso13);
    const QString e2 = M11BescTRX336(nosso13 + e1 + u'3');
    m.NossoNumero = sub(nosso13, 1, 5) + u'.' + sub(nosso13, 6, 9) + u'.' + sub(nosso13, 10, 13) + u'-' + e1 + u'3' + e2;
    const QString f1 = M11BescTRX336(convenio5);
    m.ConvenioBescTRX = convenio5 + u'-' + f1 + M11BescTRX336(convenio5 + f1);
    return true;
}

// Banrisul: "21" + agency + beneficiary code (7) + our-number (8) + "40" +
// the two control digits.
bool regraBanrisul(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    const QString nosso = GerarNossoNumero(41, QString(), d.numero, false, 0, QDate(), 0, 0);
    const QString campos = QStringLiteral("21") + d.agencia + pad(sub(dig(d.codigoBeneficiario), 1, 7), 7) + sub(nosso, 1, 8) +
                           QStringLiteral("40");
    QString d1, d2;
    livre = campos + M11NossoNumeroBANRISUL(campos, d1, d2);
    m.NossoNumero = nosso;
    return true;
}

// Uniprime: agency + wallet + our-number (11) + account (7) + "0".
bool regraUniprime(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    const QString nosso = GerarNossoNumero(84, QString(), d.numero, false, d.carteira, QDate(), 0, 0);
    livre = d.agencia + d.carteira2 + pad(nosso, 11) + pad(d.conta, 7) + QStringLiteral("0");
    m.NossoNumero = nosso + QStringLiteral(" - ") + CalcularDVNossoNumeroUNIPRIME(d.carteira2 + nosso);
    return true;
}

// Ailos: agreement (6) + account and digit (8) + our-number sequence (9) +
// wallet.
bool regraAilos(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    m.NossoNumero = GerarNossoNumero(85, d.conta + d.digitoConta, d.numero, false, 0, QDate(), 0, 0);
    livre = pad(d.convenio, 6) + pad(d.conta + d.digitoConta, 8) + pad(d.numero, 9) + d.carteira2;
    return true;
}

// Unicred: agency + account and digit (10) + (bank 91: the issue year) +
// our-number.
bool regraUnicred(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    const QString nosso = GerarNossoNumero(d.banco, QString(), d.numero, false, 0, d.e.E, 0, 0);
    livre = d.agencia + pad(d.conta + d.digitoConta, 10) + (d.banco == 91 ? d.e.E.toString(QStringLiteral("yy")) : QString()) +
            nosso;
    m.NossoNumero = nosso;
    return true;
}

// CEF: a beneficiary code of 14 (CNAB 240): our-number (10) + agency + code;
// otherwise SIGCB: code (7) + our-number in three parts with the wallet's
// type and "4" + its digit.
bool regraCEF(const TnDadosBanco& d, TnAvisosBanco& avisos, TnBoletoMontado& m, QString& livre)
{
    if (d.convenio.trimmed().isEmpty()) avisos.NaPrimeira(2, TnRegrasBoleto::MsgSemConvenio());
    if (d.carteira != 11 && d.carteira != 12 && d.carteira != 14) avisos.NaPrimeira(1, TnRegrasBoleto::MsgCarteiraCEF());
    const QString& codigo = d.codigoBeneficiario;
    const bool registrada = d.carteira == 11 || d.carteira == 12;
    if (codigo.size() == 14) {
        const QString nosso = GerarNossoNumero(104, d.convenio, d.numero, false, d.carteira, QDate(), 0, 0);
        livre = sub(nosso, 1, 10) + d.agencia + sub(codigo, 1, 3) + sub(codigo, 5, 12);
        m.NossoNumero = nosso;
        m.Carteira = registrada ? (d.carteira == 11 ? QStringLiteral("CS") : QStringLiteral("CR")) : QStringLiteral("SR");
        return true;
    }
    const QString nosso15 = pad(d.e.N, 15);
    const QString codigo7 =
        EhCodigoBeneficiario7DigitosCEF(codigo) ? codigo.section(u'-', 0, 0) : sub(codigo, 1, 6) + sub(codigo, 8, 8);
    const QString tipo = registrada ? QStringLiteral("1") : QStringLiteral("2");
    const QString campos = codigo7 + sub(nosso15, 1, 3) + tipo + sub(nosso15, 4, 6) + QStringLiteral("4") + sub(nosso15, 7, 15);
    livre = campos + M11NossoNumeroCEF(campos);
    const QString nosso = (registrada ? QStringLiteral("14") : QStringLiteral("24")) + nosso15;
    m.NossoNumero = nosso + u'-' + M11NossoNumeroCEF(nosso);
    m.Carteira = registrada ? QStringLiteral("RG") : QStringLiteral("SR");
    return true;
}

// Bradesco: agency + wallet + our-number (11; as correspondent of bank 237,
// issue year + prefix (3) + sequence (6)) + account (7) + "0".
bool regraBradesco(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    QString prefixo, nosso11;
    if (d.e.CodigoBancoCorrespondente != 237) {
        prefixo = d.carteira2;
        nosso11 = pad(d.numero, 11);
    } else {
        const QString ano = d.e.E.toString(QStringLiteral("yy"));
        const QString prefixo3 = pad(d.e.PrefixoNossoNumero, 3);
        prefixo = pad(d.carteira2, 2) + ano + prefixo3;
        nosso11 = ano + prefixo3 + pad(d.numero, 6);
    }
    m.NossoNumero = GerarNossoNumero(237, prefixo, d.numero, false, 0, QDate(), d.e.CodigoBancoCorrespondente, 0);
    livre = d.agencia + d.carteira2 + nosso11 + pad(d.conta, 7) + QStringLiteral("0");
    return true;
}

// Real/ABN: agency + account (7) + the collection digit + our-number.
bool regraReal(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    const QString nosso = GerarNossoNumero(d.banco, QStringLiteral("0"), d.numero, false, 0, QDate(), 0, 0);
    const QString digitao = DigitaoCobrancaABN(nosso + d.agencia + pad(d.conta, 7));
    livre = d.agencia + pad(d.conta, 7) + digitao + nosso;
    m.NossoNumero = nosso;
    m.DigitaoCobranca = digitao;
    return true;
}

// Itaú: wallet (3) + our-number (8) and its digit + agency + account (5)
// and their digit + "000", written in place. Texts out of that shape take
// the general route, whose errors name them.
bool regraItau(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    const QString& agencia = d.agencia;
    const QString& carteira3 = d.carteira3;
    QChar b[12];
    const QStringView prefixo(b, 12), agenciaConta = prefixo.left(9);
    const bool forma = agencia.size() == 4 && carteira3.size() == 3;
    if (forma)
        std::copy(carteira3.begin(), carteira3.end(),
                  campos_boleto::padEm(std::copy(agencia.begin(), agencia.end(), b), d.conta, 5));
    if (forma && soDigitos(prefixo)) {
        livre = QString(25, Qt::Uninitialized);
        QChar* p = std::copy(prefixo.end() - 3, prefixo.end(), livre.data());
        const QStringView numero(p, 8);
        p = campos_boleto::numeroEm(p, d.e.N, 8);
        *p++ = QChar(char16_t(u'0' + campos_boleto::dacItau(campos_boleto::baseDacItau(prefixo), numero)));
        p = std::copy(agenciaConta.begin(), agenciaConta.end(), p);
        *p++ = QChar(char16_t(u'0' + campos_boleto::dvM10(agenciaConta)));
        std::fill_n(p, 3, QChar(u'0'));
        m.NossoNumero = QString(10, Qt::Uninitialized);
        QChar* n = std::copy(numero.begin(), numero.end(), m.NossoNumero.data());
        n[0] = u'-';
        n[1] = livre.at(11);
        return true;
    }
    const QString agenciaContaTexto = agencia % pad(d.conta, 5);
    const QString nosso = GerarNossoNumero(341, agenciaContaTexto % carteira3, QString::number(d.e.N), false, 0, QDate(), 0, 0);
    livre = carteira3 % nosso % agenciaContaTexto % M10LinhaDigitavel(agenciaContaTexto) % QLatin1String("000");
    m.NossoNumero = QStringView(nosso).left(8) % u'-' % QStringView(nosso).mid(8, 1);
    return true;
}

// Mercantil: agency + our-number and its digit + beneficiary code (9,
// without its "-") + "2"; tax ids printed as digits only.
bool regraMercantil(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    const QString nosso = GerarNossoNumero(389, d.agencia + pad(d.numero, 10), d.numero, false, 0, QDate(), 0, 0);
    QString codigo = d.codigoBeneficiario;
    const int traco = codigo.indexOf(u'-');
    if (traco >= 0) codigo.remove(traco, 1);
    livre = d.agencia + nosso + pad(codigo, 9) + QStringLiteral("2");
    m.NossoNumero = semUltimo(nosso) + u'-' + ultimo(nosso);
    m.InscricoesSoDigitos = true;
    return true;
}

// HSBC: with registration (type 1), our-number + agency + account (7) +
// "00" + "1"; without (type 2), beneficiary code (7) + number (13) + the due
// date's day of the year and year digit + "2".
bool regraHSBC(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    if (d.tipoCobranca == 1) {
        m.NossoNumero = GerarNossoNumero(399, pad(dig(d.convenio), 5), pad(d.numero, 5), true, 0, QDate(), 0, 0);
        livre = m.NossoNumero + d.agencia + pad(d.conta, 7) + QStringLiteral("00") + QStringLiteral("1");
        return true;
    }
    if (d.tipoCobranca != 2) return false;
    const QDate& vencimento = d.e.R;
    m.NossoNumero = GerarNossoNumero(399, dig(d.codigoBeneficiario), pad(d.numero, 13), false, 0, vencimento, 0, 0);
    livre = pad(dig(d.codigoBeneficiario), 7) + pad(d.numero, 13) + pad(vencimento.dayOfYear(), 3) +
            QString::number(vencimento.year() % 10) + QStringLiteral("2");
    return true;
}

// Unibanco: with registration, "04" + due date + agency and digit +
// our-number and its super digit; without, "5" + beneficiary code (7) +
// "00" + our-number (14) and its digit. The barcode takes its own digit.
bool regraUnibanco(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    if (d.tipoCobranca == 1) {
        const QString nosso = GerarNossoNumero(409, QStringLiteral("0"), d.numero, false, 0, QDate(), 0, 0);
        const QString superDigito = M11NossoNumeroUNI(QStringLiteral("1") + nosso, true);
        livre = QStringLiteral("04") + d.e.R.toString(QStringLiteral("yyMMdd")) + d.agencia + pad(d.digitoAgencia, 1) + nosso +
                superDigito;
        m.NossoNumero = QStringLiteral("1/") + sub(nosso, 1, 10) + u'-' + sub(nosso, 11, 11) + u'/' + superDigito;
        return true;
    }
    if (d.tipoCobranca != 2) return false;
    const QString nosso14 = pad(d.e.N, 14);
    const QString nosso = nosso14 + M11NossoNumeroUNI(nosso14, true);
    livre = QStringLiteral("5") + pad(dig(d.codigoBeneficiario), 7) + QStringLiteral("00") + nosso;
    m.NossoNumero = sub(nosso, 1, 14) + u'-' + sub(nosso, 15, 15);
    return true;
}

// Safra: "7" + agency (4) and its digit + account (8) and its digit +
// our-number + "2".
bool regraSafra(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    m.NossoNumero = GerarNossoNumero(422, QString(), d.numero, false, 0, QDate(), 0, 0);
    livre = QStringLiteral("7") + pad(d.agencia, 4) + pad(d.digitoAgencia, 1) + pad(d.conta, 8) + pad(d.digitoConta, 1) +
            m.NossoNumero + QStringLiteral("2");
    return true;
}

// Sicredi: collection type ("3" registered, "1" not) + "1" + our-number +
// agency (4) + post (2) + beneficiary code (5) + "10" + its digit.
bool regraSicredi(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    const QString prefixo = pad(d.agenciaBruta, 4) + pad(d.posto, 2) + pad(d.codigoBeneficiario, 5) +
                            pad(QString::number(d.e.Hoje.year()), 2) + QString::number(d.e.Byte) + pad(d.numero, 5);
    const QString nosso = GerarNossoNumero(748, prefixo, d.numero, false, 0, QDate(), 0, d.e.Byte);
    const QString campos = (d.tipoCobranca == 1 ? QStringLiteral("3") : QStringLiteral("1")) + QStringLiteral("1") + nosso +
                           pad(sub(d.agenciaBruta, 1, 4), 4) + pad(d.posto, 2) + pad(sub(d.codigoBeneficiario, 1, 5), 5) +
                           QStringLiteral("10");
    QString digito = M11CodigoBarra(campos, true);
    digito = (digito == QStringLiteral("0") || digito == QStringLiteral("1")) ? QStringLiteral("0") : M11CodigoBarra(campos, false);
    livre = campos + digito;
    m.NossoNumero = sub(nosso, 1, 2) + u'/' + sub(nosso, 3, 8) + u'-' + sub(nosso, 9, 9);
    return true;
}

// Sicoob: wallet (1) + agency + collection code + beneficiary code (7) +
// our-number (7) and its digit + "0" + "01".
bool regraSicoob(const TnDadosBanco& d, TnAvisosBanco&, TnBoletoMontado& m, QString& livre)
{
    const QString codigo = dig(d.codigoBeneficiario);
    const QString nosso = GerarNossoNumero(756, d.agencia + pad(codigo, 10), d.numero, false, 0, QDate(), 0, 0);
    livre = pad(d.carteira2, 1) + d.agencia + d.cobranca2 + pad(codigo, 7) + sub(nosso, 1, 7) + sub(nosso, 9, 9) +
            QStringLiteral("0") + QStringLiteral("01");
    m.NossoNumero = nosso;
    m.Carteira = pad(d.carteira2, 3) + u'-' + pad(d.cobranca2, 3);
    return true;
}

// The barcode's check digit: FEBRABAN's, Unibanco's, or Uniprime's routine
// (FEBRABAN's rule over the barcode's parts as the bank pads them).
enum class TnDigitoBarra { Febraban, Unibanco, Uniprime };

// The banks (up to four codes sharing a rule) and their rules.
struct TnLinhaBanco {
    int bancos[4];
    TnRegraBanco regra;
    TnDigitoBarra digito = TnDigitoBarra::Febraban;
};

constexpr TnLinhaBanco kBancos[] = {
    {{1}, regraBB},
    {{4}, regraNordeste},
    {{8, 33, 351, 353}, regraSantander},
    {{27}, regraBesc},
    {{41}, regraBanrisul},
    {{84}, regraUniprime, TnDigitoBarra::Uniprime},
    {{85}, regraAilos},
    {{91, 136}, regraUnicred},
    {{104}, regraCEF},
    {{237}, regraBradesco},
    {{275, 356}, regraReal},
    {{341}, regraItau},
    {{389}, regraMercantil},
    {{399}, regraHSBC},
    {{409}, regraUnibanco, TnDigitoBarra::Unibanco},
    {{422}, regraSafra},
    {{748}, regraSicredi},
    {{756}, regraSicoob},
};

const TnLinhaBanco* linhaDoBanco(int banco)
{
    for (const TnLinhaBanco& l : kBancos)
        for (int b : l.bancos)
            if (b == banco && b != 0) return &l;
    return nullptr;
}

} // namespace

TnBoletoMontado TnRegrasBoleto::Montar(const TnEntradaBoleto& e)
{
    const bool primeiro = m_primeiro;
    m_primeiro = false;
    const int banco = regrasNumeroBanco(e.B);
    if (!m_temTextos || m_carteira != e.Carteira) {
        m_carteira = e.Carteira;
        m_W2 = formato(e.Carteira, 2);
        m_W3 = formato(e.Carteira, 3);
    }
    if (!m_temTextos || m_cobranca != e.Cobranca) {
        m_cobranca = e.Cobranca;
        m_M2 = formato(e.Cobranca, 2);
    }
    m_temTextos = true;
    const TnLinhaBanco* linha = linhaDoBanco(banco);
    if (!linha) return TnBoletoMontado();
    // Itaú's rule writes the number in place.
    const QString numero = banco == 341 ? QString() : QString::number(e.N);
    const TnDadosBanco dados{e, banco, m_W2, m_W3, m_M2, numero, e.A, e.AgenciaBruta, e.G, e.C, e.D, e.P, e.K, e.Q,
                             e.Carteira, e.TipoCobranca};
    TnAvisosBanco avisos{primeiro, m_avisouBanco, Mensagens};
    TnBoletoMontado m;
    m.Carteira = m_W2;
    QString livre;
    if (!linha->regra(dados, avisos, m, livre)) return TnBoletoMontado();
    const bool barraUni = linha->digito == TnDigitoBarra::Unibanco;
    if (livre.size() != 25 || !soDigitos(livre))
        throw EnException(QStringLiteral("Banco %1: campo livre \"%2\" com %3 caracteres (esperados 25 dígitos).")
                              .arg(e.B, livre).arg(livre.size()));
    m.CampoLivre = livre;
    // Bank, currency, factor, value and free field: the 43 digits the check
    // digit is taken from, written in place; the digit goes after the fourth.
    QChar cb43[43];
    const bool forma = e.F.size() == 4 && e.V.size() == 10;
    if (forma) {
        QChar* p = campos_boleto::padEm(cb43, e.B, 3);
        *p++ = u'9';
        p = std::copy(e.F.begin(), e.F.end(), p);
        p = std::copy(e.V.begin(), e.V.end(), p);
        std::copy(livre.cbegin(), livre.cend(), p);
    }
    const QStringView v43(cb43, 43);
    if (forma && soDigitos(v43)) {
        const int dv = barraUni ? campos_boleto::dvBarraUni(v43) : campos_boleto::dvBarra(v43);
        m.CodigoBarra = QString(44, Qt::Uninitialized);
        QChar* p = std::copy(cb43, cb43 + 4, m.CodigoBarra.data());
        *p++ = QChar(char16_t(u'0' + dv));
        std::copy(cb43 + 4, cb43 + 43, p);
        m.LinhaDigitavel = QString(54, Qt::Uninitialized);
        campos_boleto::escreverLinha(m.CodigoBarra, m.LinhaDigitavel.data());
        m.Construido = true;
        return m;
    }
    // Texts out of that shape: as text, the errors naming them.
    QString cb;
    cb.reserve(44);
    cb.append(pad(e.B, 3)).append(u'9').append(e.F).append(e.V).append(livre);
    if (linha->digito == TnDigitoBarra::Uniprime) {
        m.CodigoBarra = pad(e.B, 3) + pad(QStringLiteral("9"), 1) + CalcularDVCodBarrasUNIPRIME(cb) + pad(e.F, 4) +
                        pad(e.V, 10) + livre;
    } else {
        const QString dv = barraUni ? M11NossoNumeroUNI(cb, false) : M11CodigoBarra(cb, false);
        m.CodigoBarra = std::move(cb.insert(4, dv));
    }
    if (m.CodigoBarra.size() != 44 || !soDigitos(m.CodigoBarra))
        throw EnException(QStringLiteral("Banco %1: código de barras \"%2\" com %3 caracteres (esperados 44 dígitos).")
                              .arg(e.B, m.CodigoBarra).arg(m.CodigoBarra.size()));
    m.LinhaDigitavel = LinhaDigitavel(m.CodigoBarra);
    m.Construido = true;
    return m;
}
