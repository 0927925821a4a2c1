#include "remittance/TarvoRemDestUNIBANCO400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

static const TnRegistroDestinoRemessa<TTarvoRemDestUNIBANCO400> registroUnibanco400("TTarvoRemDestUNIBANCO400");

QString TTarvoRemDestUNIBANCO400::MsgTipoCobranca()
{
    return QStringLiteral("Leiaute Unibanco: o parâmetro \"Tipo Cobrança\" deve ser \"Cobrança com registro\" ou "
                          "\"Cobrança sem registro\".");
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestUNIBANCO400::PrepararArgumentos(TnArgsRemessa& a)
{
    // Protest after 30 days or more is told by the code "03".
    if (a.Protesto == QStringLiteral("1")) {
        m_instrucao = QStringLiteral("06");
        bool ok = false;
        const int dias = a.ProtestoDias.trimmed().toInt(&ok);
        a.ProtestoDias = ok && dias >= 30 ? QStringLiteral("03")
                                          : Num(QString::number(ok ? dias : 0), 2);
    } else {
        m_instrucao = QStringLiteral("07");
        a.ProtestoDias = Brancos(2);
    }
}

QString TTarvoRemDestUNIBANCO400::MontarHeader(const TnArgsRemessa&, qint64)
{
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA01COBRANCA") + Brancos(7) +
           NumCampo(QString::number(r.NumeroAgencia), 4, QStringLiteral("agência")) +
           NumCampo(QString::number(r.NumeroConta), 6, QStringLiteral("conta")) +
           NumCampo(r.DigitoConta.trimmed(), 1, QStringLiteral("dígito da conta")) + Zeros(9) +
           Nome(r.NomeEscrit.left(30), 30) + QStringLiteral("409") + QStringLiteral("UNIBANCO") + Brancos(7) +
           DDMMAA(Date()) + QStringLiteral("01600") + QStringLiteral("BPI") + Zeros(286) + Num(FQtdadeLote, 6);
}

QStringList TTarvoRemDestUNIBANCO400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    const QString nosso = r.NossoNumero.trimmed();
    if (nosso.size() > 11) throw EnException(QStringLiteral("Campo nosso número: '%1' não cabe nas 11 posições do arquivo.").arg(nosso));

    QString d;
    d.reserve(400);
    d += QStringLiteral("102");
    // Registration and account zero-filled on the right, as the layout has it.
    d += NumCampoDireita(LimparStrToInteger(r.InscrFederal, QStringLiteral("0")), 14,
                         QStringLiteral("CNPJ/CPF do escritório"));                                   // 4-17
    d += NumCampo(QString::number(r.NumeroAgencia), 4, QStringLiteral("agência"));                    // 18-21
    d += NumCampoDireita(QString::number(r.NumeroConta), 6, QStringLiteral("conta"));                 // 22-27
    d += NumCampo(r.DigitoConta.trimmed(), 1, QStringLiteral("dígito da conta"));                     // 28
    d += Zeros(9) + Brancos(25);
    d += Num(nosso.left(10), 10);                                                                     // 63-72
    d += nosso.size() > 10 ? nosso.mid(10, 1) : QStringLiteral("0");                                  // 73
    d += Brancos(30);
    d += QStringLiteral("R$14") + QStringLiteral("4") + QStringLiteral("01");
    d += TextoCampoEsquerda(r.NumeroDctoCR, 10, QStringLiteral("documento"));                         // 111-120
    d += DDMMAA(r.DataVctoCR);                                                                        // 121-126
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                                               // 127-139
    d += QStringLiteral("409") + QStringLiteral("0");
    d += NumCampo(QString::number(r.NumeroAgencia), 4, QStringLiteral("agência"));                    // 144-147
    d += NumCampo(a.EspecieTitulo.trimmed(), 2, QStringLiteral("espécie do título"));                 // 148-149
    d += QStringLiteral("N");
    d += DDMMAA(r.DataEmissaoCR);                                                                     // 151-156
    d += m_instrucao + QStringLiteral("01");                                                          // 157-160
    d += Valor(juro, 13, QStringLiteral("juros"));                                                    // 161-173
    d += Zeros(45);
    d += r.TipoInscrCli == 1 ? QStringLiteral("01") : QStringLiteral("02");
    d += NumCampo(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14, QStringLiteral("CNPJ/CPF do cliente"));
    d += NomeCampo(r.RazaoSocialCliente, 30, QStringLiteral("razão social do cliente"));             // 235-264
    d += Brancos(10);
    // Street type, street and number joined as they are; each cut.
    d += Nome((r.LogradCliente + r.EnderecoCliente + QString::number(r.NumEnderCliente)).left(30), 30); // 275-304
    d += Nome(r.ComplEnderCliente.left(10), 10);                                                      // 305-314
    d += Nome(r.BairroEnderCliente.left(12), 12);                                                     // 315-326
    d += NumCampoDireita(TirarMascaraCEP(r.CEPEnderCliente), 8, QStringLiteral("CEP do cliente"));    // 327-334
    d += Nome(r.NomeMunic.left(15), 15);                                                              // 335-349
    d += Texto(r.SiglaEstado.left(2), 2);                                                             // 350-351
    d += Brancos(30) + Zeros(10);
    d += a.ProtestoDias;                                                                              // 392-393
    d += QStringLiteral("0");
    d += Num(FQtdadeLote, 6);
    return {d};
}

QString TTarvoRemDestUNIBANCO400::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Zeros(390) + QStringLiteral("000") + Num(FQtdadeLote, 6);
}

// ------------------------------------------------------------------ return

void TTarvoRemDestUNIBANCO400::VerificarArgumentosRetorno(const QString& ATipoCobranca)
{
    const QString t = ATipoCobranca.trimmed();
    if (t != QStringLiteral("1") && t != QStringLiteral("2")) throw EnException(MsgTipoCobranca());
}

void TTarvoRemDestUNIBANCO400::LerNossoNumero(const TnLinhaRetorno& linha, const QString& ATipoCobranca,
                                              QString& texto, qint64& chave)
{
    // Registered: 11 positions (63-73), unregistered: 15 (63-77); the last
    // one is the check digit, the positions before it the sequence.
    const int fim = ATipoCobranca.trimmed() == QStringLiteral("1") ? 73 : 77;
    const qint64 numero = linha.Inteiro(63, fim, QStringLiteral("nosso número"));
    texto = QString::number(numero);
    chave = linha.Inteiro(63, fim - 1, QStringLiteral("nosso número"));
}
