// The free fields of the banks: for each bank the our-number text, the free
// field (the 25 digits that end the barcode), the barcode and the
// digitable line, with the wallet, collection-digit and agreement texts
// some banks print.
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

}

TnBoletoMontado TnRegrasBoleto::Montar(const TnEntradaBoleto& e)
{
    TnBoletoMontado m;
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
    const QString W2 = m_W2, W3 = m_W3, M2 = m_M2;
    // Itaú's rule writes the number in place.
    const QString NT = banco == 341 ? QString() : QString::number(e.N);
    const QString& A = e.A;
    const int T = e.TipoCobranca;
    m.Carteira = W2;
    QString livre, nn;
    // The standard barcode digit unless the bank says otherwise.
    bool barraUni = false;
    auto avisarBanco = [&](int nivel, const QString& texto) {
        if (m_avisouBanco) return;
        m_avisouBanco = true;
        Mensagens.append({nivel, texto});
    };
    switch (banco) {
    case 1: {
        const QString& Q = e.Q;
        bool ok = false;
        const qint64 q = Q.trimmed().toLongLong(&ok);
        const qint64 qv = ok ? q : 0;
        if (qv < 100000 || qv > 9999999) avisarBanco(2, MsgConvenioBB());
        nn = GerarNossoNumero(1, Q, NT, false, 0, QDate(), 0, 0);
        if (Q.size() > 6) livre = QStringLiteral("000000") + nn + W2;
        else livre = (Q.size() == 6 ? nn.left(11) : nn) + A + sub(e.K, 1, 8) + W2;
        m.NossoNumero = nn;
        break;
    }
    case 4:
        nn = GerarNossoNumero(4, QString(), NT, false, 0, QDate(), 0, 0);
        livre = A + pad(e.C, 7) + pad(e.D, 1) + semUltimo(nn) + ultimo(nn) + W2 + QStringLiteral("000");
        m.NossoNumero = semUltimo(nn) + u'-' + ultimo(nn);
        break;
    case 8: case 33: case 351: case 353: {
        const QString numero = banco == 8 && NT.size() > 8 ? pad(NT, 4) : NT;
        nn = GerarNossoNumero(banco, QStringLiteral("0"), numero, false, 0, QDate(), 0, 0);
        livre = QStringLiteral("9") + pad(sub(e.K, 1, 7), 7) + nn + QStringLiteral("0") + W3;
        m.NossoNumero = nn;
        switch (e.Carteira) {
        case 101: m.Carteira = QStringLiteral("Cobrança Simples ECR"); break;
        case 102: m.Carteira = QStringLiteral("Cobrança Simples CSR"); break;
        case 201: m.Carteira = QStringLiteral("Rápida com Registro"); break;
        default: break;
        }
        break;
    }
    case 27:
        if (T == 1) {
            nn = GerarNossoNumero(27, QStringLiteral("1"), NT, false, 0, QDate(), 0, 0);
            livre = GerarChaveASBACE(nn, pad(e.C + e.D, 7), pad(A, 3));
            m.NossoNumero = nn;
        } else if (T == 336) {
            if (e.Q.trimmed().isEmpty()) avisarBanco(2, MsgSemConvenio());
            const QString s13 = pad(e.N, 13);
            nn = s13;
            const QString h = pad(e.Q, 5) + sub(s13, 1, 3) + W2 + sub(s13, 4, 13) + e.B;
            const QString d1 = M10LinhaDigitavel(h);
            const QString d2 = M11BescChave25TRX336(h + d1);
            livre = h + d1 + d2;
            const QString e1 = M11BescTRX336(s13);
            const QString e2 = M11BescTRX336(s13 + e1 + u'3');
            m.NossoNumero = sub(s13, 1, 5) + u'.' + sub(s13, 6, 9) + u'.' + sub(s13, 10, 13) + u'-' + e1 + u'3' + e2;
            const QString c5 = pad(e.Q, 5);
            const QString f1 = M11BescTRX336(c5);
            const QString f2 = M11BescTRX336(c5 + f1);
            m.ConvenioBescTRX = c5 + u'-' + f1 + f2;
        } else {
            return TnBoletoMontado();
        }
        break;
    case 41: {
        nn = GerarNossoNumero(41, QString(), NT, false, 0, QDate(), 0, 0);
        const QString h = QStringLiteral("21") + A + pad(sub(dig(e.K), 1, 7), 7) + sub(nn, 1, 8) + QStringLiteral("40");
        QString d1, d2;
        livre = h + M11NossoNumeroBANRISUL(h, d1, d2);
        m.NossoNumero = nn;
        break;
    }
    case 84:
        nn = GerarNossoNumero(84, QString(), NT, false, e.Carteira, QDate(), 0, 0);
        livre = A + W2 + pad(nn, 11) + pad(e.C, 7) + QStringLiteral("0");
        m.NossoNumero = nn + QStringLiteral(" - ") + CalcularDVNossoNumeroUNIPRIME(W2 + nn);
        break;
    case 85:
        nn = GerarNossoNumero(85, e.C + e.D, NT, false, 0, QDate(), 0, 0);
        livre = pad(e.Q, 6) + pad(e.C + e.D, 8) + pad(NT, 9) + W2;
        m.NossoNumero = nn;
        break;
    case 91: case 136:
        nn = GerarNossoNumero(banco, QString(), NT, false, 0, e.E, 0, 0);
        livre = A + pad(e.C + e.D, 10) + (banco == 91 ? e.E.toString(QStringLiteral("yy")) : QString()) + nn;
        m.NossoNumero = nn;
        break;
    case 104: {
        if (primeiro) {
            if (e.Q.trimmed().isEmpty()) Mensagens.append({2, MsgSemConvenio()});
            if (e.Carteira != 11 && e.Carteira != 12 && e.Carteira != 14) Mensagens.append({1, MsgCarteiraCEF()});
        }
        const QString& K = e.K;
        const bool c1112 = e.Carteira == 11 || e.Carteira == 12;
        if (K.size() == 14) {
            nn = GerarNossoNumero(104, e.Q, NT, false, e.Carteira, QDate(), 0, 0);
            livre = sub(nn, 1, 10) + A + sub(K, 1, 3) + sub(K, 5, 12);
            m.NossoNumero = nn;
            m.Carteira = c1112 ? (e.Carteira == 11 ? QStringLiteral("CS") : QStringLiteral("CR")) : QStringLiteral("SR");
        } else {
            const QString s15 = pad(e.N, 15);
            const QString j = EhCodigoBeneficiario7DigitosCEF(K) ? K.section(u'-', 0, 0) : sub(K, 1, 6) + sub(K, 8, 8);
            const QString t = c1112 ? QStringLiteral("1") : QStringLiteral("2");
            const QString l = j + sub(s15, 1, 3) + t + sub(s15, 4, 6) + QStringLiteral("4") + sub(s15, 7, 15);
            livre = l + M11NossoNumeroCEF(l);
            const QString u = (c1112 ? QStringLiteral("14") : QStringLiteral("24")) + s15;
            m.NossoNumero = u + u'-' + M11NossoNumeroCEF(u);
            m.Carteira = c1112 ? QStringLiteral("RG") : QStringLiteral("SR");
        }
        break;
    }
    case 237: {
        QString prefixo, parte;
        if (e.CodigoBancoCorrespondente != 237) {
            prefixo = W2;
            parte = pad(NT, 11);
        } else {
            const QString y = e.E.toString(QStringLiteral("yy"));
            const QString p3 = pad(e.PrefixoNossoNumero, 3);
            prefixo = pad(W2, 2) + y + p3;
            parte = y + p3 + pad(NT, 6);
        }
        nn = GerarNossoNumero(237, prefixo, NT, false, 0, QDate(), e.CodigoBancoCorrespondente, 0);
        livre = A + W2 + parte + pad(e.C, 7) + QStringLiteral("0");
        m.NossoNumero = nn;
        break;
    }
    case 275: case 356: {
        nn = GerarNossoNumero(banco, QStringLiteral("0"), NT, false, 0, QDate(), 0, 0);
        const QString x = DigitaoCobrancaABN(nn + A + pad(e.C, 7));
        livre = A + pad(e.C, 7) + x + nn;
        m.NossoNumero = nn;
        m.DigitaoCobranca = x;
        break;
    }
    case 341: {
        // Wallet, our-number and its digit, agency, account and their
        // digit, "000": written in place. Texts out of that shape take the
        // general route, whose errors name them.
        QChar b[12];
        const QStringView prefixo(b, 12), agenciaConta = prefixo.left(9);
        const bool forma = A.size() == 4 && W3.size() == 3;
        if (forma) std::copy(W3.begin(), W3.end(), campos_boleto::padEm(std::copy(A.begin(), A.end(), b), e.C, 5));
        if (forma && soDigitos(prefixo)) {
            livre = QString(25, Qt::Uninitialized);
            QChar* p = std::copy(prefixo.end() - 3, prefixo.end(), livre.data());
            const QStringView numero(p, 8);
            p = campos_boleto::numeroEm(p, e.N, 8);
            *p++ = QChar(char16_t(u'0' + campos_boleto::dacItau(campos_boleto::baseDacItau(prefixo), numero)));
            p = std::copy(agenciaConta.begin(), agenciaConta.end(), p);
            *p++ = QChar(char16_t(u'0' + campos_boleto::dvM10(agenciaConta)));
            std::fill_n(p, 3, QChar(u'0'));
            m.NossoNumero = QString(10, Qt::Uninitialized);
            QChar* n = std::copy(numero.begin(), numero.end(), m.NossoNumero.data());
            n[0] = u'-';
            n[1] = livre.at(11);
            break;
        }
        const QString agenciaContaTexto = A % pad(e.C, 5);
        nn = GerarNossoNumero(341, agenciaContaTexto % W3, QString::number(e.N), false, 0, QDate(), 0, 0);
        livre = W3 % nn % agenciaContaTexto % M10LinhaDigitavel(agenciaContaTexto) % QLatin1String("000");
        m.NossoNumero = QStringView(nn).left(8) % u'-' % QStringView(nn).mid(8, 1);
        break;
    }
    case 389: {
        nn = GerarNossoNumero(389, A + pad(NT, 10), NT, false, 0, QDate(), 0, 0);
        QString k = e.K;
        const int traco = k.indexOf(u'-');
        if (traco >= 0) k.remove(traco, 1);
        livre = A + nn + pad(k, 9) + QStringLiteral("2");
        m.NossoNumero = semUltimo(nn) + u'-' + ultimo(nn);
        m.InscricoesSoDigitos = true;
        break;
    }
    case 399:
        if (T == 1) {
            nn = GerarNossoNumero(399, pad(dig(e.Q), 5), pad(NT, 5), true, 0, QDate(), 0, 0);
            livre = nn + A + pad(e.C, 7) + QStringLiteral("00") + QStringLiteral("1");
        } else if (T == 2) {
            nn = GerarNossoNumero(399, dig(e.K), pad(NT, 13), false, 0, e.R, 0, 0);
            livre = pad(dig(e.K), 7) + pad(NT, 13) + pad(e.R.dayOfYear(), 3) + QString::number(e.R.year() % 10) +
                    QStringLiteral("2");
        } else {
            return TnBoletoMontado();
        }
        m.NossoNumero = nn;
        break;
    case 409:
        if (T == 1) {
            nn = GerarNossoNumero(409, QStringLiteral("0"), NT, false, 0, QDate(), 0, 0);
            const QString s = M11NossoNumeroUNI(QStringLiteral("1") + nn, true);
            livre = QStringLiteral("04") + e.R.toString(QStringLiteral("yyMMdd")) + A + pad(e.G, 1) + nn + s;
            m.NossoNumero = QStringLiteral("1/") + sub(nn, 1, 10) + u'-' + sub(nn, 11, 11) + u'/' + s;
        } else if (T == 2) {
            const QString s14 = pad(e.N, 14);
            nn = s14 + M11NossoNumeroUNI(s14, true);
            livre = QStringLiteral("5") + pad(dig(e.K), 7) + QStringLiteral("00") + nn;
            m.NossoNumero = sub(nn, 1, 14) + u'-' + sub(nn, 15, 15);
        } else {
            return TnBoletoMontado();
        }
        barraUni = true;
        break;
    case 422:
        // The bank's layout: "7", the agency of four digits and its digit,
        // the account of eight and its digit, the our-number, "2".
        nn = GerarNossoNumero(422, QString(), NT, false, 0, QDate(), 0, 0);
        livre = QStringLiteral("7") + pad(A, 4) + pad(e.G, 1) + pad(e.C, 8) + pad(e.D, 1) + nn + QStringLiteral("2");
        m.NossoNumero = nn;
        break;
    case 748: {
        const QString prefixo = pad(e.AgenciaBruta, 4) + pad(e.P, 2) + pad(e.K, 5) +
                                pad(QString::number(e.Hoje.year()), 2) + QString::number(e.Byte) + pad(NT, 5);
        nn = GerarNossoNumero(748, prefixo, NT, false, 0, QDate(), 0, e.Byte);
        const QString h = (T == 1 ? QStringLiteral("3") : QStringLiteral("1")) + QStringLiteral("1") + nn +
                          pad(sub(e.AgenciaBruta, 1, 4), 4) + pad(e.P, 2) + pad(sub(e.K, 1, 5), 5) + QStringLiteral("10");
        QString d = M11CodigoBarra(h, true);
        d = (d == QStringLiteral("0") || d == QStringLiteral("1")) ? QStringLiteral("0") : M11CodigoBarra(h, false);
        livre = h + d;
        m.NossoNumero = sub(nn, 1, 2) + u'/' + sub(nn, 3, 8) + u'-' + sub(nn, 9, 9);
        break;
    }
    case 756:
        nn = GerarNossoNumero(756, A + pad(dig(e.K), 10), NT, false, 0, QDate(), 0, 0);
        livre = pad(W2, 1) + A + M2 + pad(dig(e.K), 7) + sub(nn, 1, 7) + sub(nn, 9, 9) + QStringLiteral("0") +
                QStringLiteral("01");
        m.NossoNumero = nn;
        m.Carteira = pad(W2, 3) + u'-' + pad(M2, 3);
        break;
    default:
        return TnBoletoMontado();
    }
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
    if (banco == 84) {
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
