#pragma once
// Boletos: check digits, our-numbers, due-date factor, barcode and
// digitable line, by the published rules of each bank and of FEBRABAN.
// Texts in, texts out: every routine works on digits as text.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// ---- check digits
// Barcode check digit (FEBRABAN): modulo 11, weights 2 to 9 from the right;
// 11 - remainder, with 0, 10 and 11 giving "1". With `resto` the remainder of
// the sum by 11 itself ("0" to "10"), for rules that decide on it.
NSUITE_EXPORT QString M11CodigoBarra(const QString& texto, bool resto);
// Modulo 10 of a field of the digitable line: weights 2 and 1 from the
// right, the digits of each product summed; 10 - remainder, 10 giving "0".
NSUITE_EXPORT QString M10LinhaDigitavel(const QString& texto);
// The digitable line of a 44-digit barcode: three fields with their
// modulo-10 digits, the barcode check digit, factor and value
// ("AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D FFFFVVVVVVVVVV", 54 characters).
NSUITE_EXPORT QString LinhaDigitavel(const QString& codigoBarra);
// CEF: modulo 11, weights 2 to 9; 11 - remainder, above 9 giving "0".
NSUITE_EXPORT QString M11NossoNumeroCEF(const QString& texto);
// CEF: a beneficiary code of seven digits before its "-" (or without one).
NSUITE_EXPORT bool EhCodigoBeneficiario7DigitosCEF(const QString& codigoBeneficiario);
// CEF: a beneficiary code that is not 14 characters long completed by "-"
// and its digit; a code of 14 is returned as it is.
NSUITE_EXPORT QString CompletarCodigoCedenteCEF(const QString& codigoBeneficiario);
// ASBACE key (free field of the state banks' collection): "000" + agency (3)
// + account (7) + our-number (7: wallet and sequence) + bank "027", then its
// two digits (DigitosASBACE).
NSUITE_EXPORT QString GerarChaveASBACE(const QString& nossoNumero, const QString& conta7, const QString& agencia3);
// The two control digits of the ASBACE key and of Banrisul's number:
// modulo 10 (as M10LinhaDigitavel), then modulo 11 with weights 2 to 7 of
// the text and that digit; remainder 0 gives "0", remainder 1 adds 1 to the
// first digit (10 giving 0) and computes again, otherwise 11 - remainder.
NSUITE_EXPORT QString DigitosASBACE(const QString& texto);
// BESC direct collection: the key digit (modulo 11, weights 2 to 7,
// remainders 0 and 1 giving "0") and the our-number digit (modulo 11,
// weights 2 to 9, remainders 0 and 1 giving "0").
NSUITE_EXPORT QString M11BescChave25TRX336(const QString& texto);
NSUITE_EXPORT QString M11BescTRX336(const QString& texto);
// Banrisul: the two control digits of `texto` (DigitosASBACE), also
// returned apart in `dv1` and `dv2`.
NSUITE_EXPORT QString M11NossoNumeroBANRISUL(const QString& texto, QString& dv1, QString& dv2);
// Uniprime: our-number digit of wallet + number (modulo 11, weights 2 to 7;
// remainder 0 "0", remainder 1 "P", otherwise 11 - remainder) and the
// barcode digit of the 43 characters without it (as M11CodigoBarra).
NSUITE_EXPORT QString CalcularDVNossoNumeroUNIPRIME(const QString& texto);
NSUITE_EXPORT QString CalcularDVCodBarrasUNIPRIME(const QString& codigoBarra43);
// Ailos: barcode digit of the 43 characters (as M11CodigoBarra).
NSUITE_EXPORT QString M11CodigoBarraCECRED(const QString& codigoBarra43);
// Unibanco: modulo 11, weights 2 to 9, (sum x 10) modulo 11; for the
// our-number (`nossoNumero` true) 10 gives "0"; for the barcode 0 and 10
// give "1".
NSUITE_EXPORT QString M11NossoNumeroUNI(const QString& texto, bool nossoNumero);
// Real/ABN collection digit ("dígitão"): modulo 10 of our-number, agency
// and account.
NSUITE_EXPORT QString DigitaoCobrancaABN(const QString& texto);
// Bradesco: the our-number digit of wallet + our-number (modulo 11, weights
// 2 to 7 from the right; remainder 0 gives "0", remainder 1 gives "P",
// otherwise 11 - remainder).
NSUITE_EXPORT QString M11NossoNumeroBRA(const QString& texto);

// The our-number of a bank, check digits included (see the unit).
NSUITE_EXPORT QString GerarNossoNumero(int banco, const QString& prefixo, const QString& numero, bool flag,
                                       int inteiro1, const QDate& data, int inteiro2, int inteiro3);

// ---- factor and value
// Due-date factor ("0000"): banks 237, 748 and 756 count days from
// 07/10/1997 and subtract 9000 while above 9999; the others count from
// 07/10/1997 up to 21/02/2025 and afterwards restart at 1000 on 22/02/2025
// (days from 03/07/2000 modulo 9000, plus 1000).
NSUITE_EXPORT QString CalcularFatorVencimento(const QString& banco, const QDate& vencimento);
// The value field: the amount in cents, ten digits. False when the amount
// is negative or does not fit ten digits.
NSUITE_EXPORT bool ValorCodigoBarra(const Decimal& valor, QString& campo);

// ---- the rules of the banks
// What a rule receives (see the boleto process).
struct NSUITE_EXPORT TnEntradaBoleto {
    QString B;          // bank, three digits
    QString F;          // due-date factor, four digits
    QString V;          // value in cents, ten digits
    QString A;          // agency, four digits
    QString AgenciaBruta; // the agency as stored
    QString C, D;       // account and its digit, as stored
    QString P;          // agency digit or beneficiary post of the run
    QString G;          // the agency's digit as stored
    QString K;          // beneficiary code (104: completed, CompletarCodigoCedenteCEF)
    QString Q;          // agreement
    int Carteira = 0;   // wallet
    int Cobranca = 7;   // collection code
    int TipoCobranca = 1;
    qint64 N = 0;       // our-number
    QDate E, R;         // issue and due dates
    int CodigoBancoCorrespondente = 0;
    QString PrefixoNossoNumero;
    int Byte = 2;
    QDate Hoje;         // today (bank 748's year)
};

// What it builds; `Construido` false: nothing (unlisted bank or collection
// type).
struct NSUITE_EXPORT TnBoletoMontado {
    bool Construido = false;
    QString NossoNumero, CampoLivre, CodigoBarra, LinhaDigitavel;
    QString Carteira, DigitaoCobranca, ConvenioBescTRX;
    bool InscricoesSoDigitos = false; // bank 389: tax ids printed as digits only
};

// The rules of one run: the bank warnings are given once per run.
class NSUITE_EXPORT TnRegrasBoleto {
public:
    TnBoletoMontado Montar(const TnEntradaBoleto& e);
    // Warnings of the run (level, text), in the order given.
    QList<QPair<int, QString>> Mensagens;
    static QString MsgConvenioBB() { return QStringLiteral("Convênio do Banco do Brasil fora da faixa de 6 a 7 dígitos: confira o número do convênio da conta."); }
    static QString MsgSemConvenio() { return QStringLiteral("Conta bancária sem número de convênio informado."); }
    static QString MsgCarteiraCEF() { return QStringLiteral("Carteira inválida para a Caixa Econômica Federal (use 11, 12 ou 14)."); }
private:
    bool m_avisouBanco = false;
    bool m_primeiro = true;
    // The wallet and collection texts of the last boleto (a run keeps them).
    bool m_temTextos = false;
    int m_carteira = 0, m_cobranca = 0;
    QString m_W2, m_W3, m_M2;
};
