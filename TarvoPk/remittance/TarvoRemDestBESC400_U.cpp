#include "remittance/TarvoRemDestBESC400_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "boleto/nBoleto.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

static const TnRegistroDestinoRemessa<TTarvoRemDestBESC400> registroBesc400("TTarvoRemDestBESC400");

// ------------------------------------------------------------------ remittance

void TTarvoRemDestBESC400::PrepararArgumentos(TnArgsRemessa& a)
{
    a.ProtestoDias = a.Protesto == QStringLiteral("1") ? a.ProtestoDias : QStringLiteral("0");
}

QString TTarvoRemDestBESC400::MontarHeader(const TnArgsRemessa&, qint64 numeroArquivo)
{
    const TnRegistroRemessa& r = Registro;
    return QStringLiteral("01REMESSA01") + Texto(QStringLiteral("COBRANCA"), 15) +
           NumCampo(r.CodigoCedente.trimmed(), 4, QStringLiteral("código do cedente")) + Brancos(16) +
           TextoCampo(LimparAcentuacao(r.NomeEscrit), 30, QStringLiteral("nome do escritório")) + QStringLiteral("027") +
           Texto(QStringLiteral("BANCO BESC S/A"), 15) + DDMMAA(Date()) + Brancos(2) + QStringLiteral("31") +
           Brancos(285) + NumCampo(QString::number(numeroArquivo), 5, QStringLiteral("número do arquivo")) +
           Num(FQtdadeLote, 6);
}

QStringList TTarvoRemDestBESC400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    bool ok = false;
    const int digito = r.DigitoConta.trimmed().toInt(&ok);
    if (!ok || digito < 0 || digito > 9)
        throw EnException(QStringLiteral("Campo dígito da conta: '%1' não é um dígito.").arg(r.DigitoConta));
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    const QString chave = GerarChaveASBACE(r.NossoNumero, Num(QString::number(r.NumeroConta), 7),
                                           Num(QString::number(r.NumeroAgencia), 3));

    QString d;
    d.reserve(400);
    d += QStringLiteral("1");
    d += r.TipoInscr == 1 ? QStringLiteral("01") : QStringLiteral("02");
    d += NumCampo(LimparStrToInteger(r.InscrFederal, QStringLiteral("0")), 14, QStringLiteral("CNPJ/CPF do escritório"));
    d += NumCampo(QString::number(r.NumeroAgencia), 3, QStringLiteral("agência"));                    // 18-20
    d += NumCampo(QString::number(r.NumeroConta), 6, QStringLiteral("conta"));                        // 21-26
    d += QString::number(digito);                                                                     // 27
    d += Brancos(10);
    d += NomeCampo(a.Mensagem, 25, QStringLiteral("mensagem"));                                       // 38-62
    d += a.EmissaoBoleto == QStringLiteral("1") ? Brancos(8)
                                                : NumCampo(r.NossoNumero.trimmed(), 8, QStringLiteral("nosso número"));
    d += NumCampo(a.ProtestoDias.trimmed(), 2, QStringLiteral("dias de protesto"));                  // 71-72
    d += QStringLiteral("00");
    d += Percentual(r.TaxaMultaConta, 5, QStringLiteral("multa"));                                    // 75-79
    d += Brancos(3);
    d += TextoCampo(chave, 25, QStringLiteral("chave ASBACE"));                                       // 83-107
    d += QStringLiteral("1") + QStringLiteral("01");
    d += TextoCampo(r.NumeroDctoCR, 10, QStringLiteral("documento"));                                 // 111-120
    // The day before the due date.
    d += DDMMAA(r.DataVctoCR.isValid() ? r.DataVctoCR.addDays(-1) : QDate());                         // 121-126
    d += Valor(r.ValorCR, 13, QStringLiteral("valor"));                                               // 127-139
    d += QStringLiteral("027");
    d += NumCampo(QString::number(r.NumeroAgencia), 5, QStringLiteral("agência"));                    // 143-147
    d += NumCampo(a.EspecieTitulo.trimmed(), 2, QStringLiteral("espécie do título"));                 // 148-149
    d += QStringLiteral("N");
    d += DDMMAA(r.DataEmissaoCR);                                                                     // 151-156
    d += QStringLiteral("04") + QStringLiteral("00");
    d += a.Juro == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1");                   // 161
    d += Valor(juro, 12, QStringLiteral("juros"));                                                    // 162-173
    d += Zeros(45);
    d += r.TipoInscrCli == 1 ? QStringLiteral("01") : QStringLiteral("02");
    d += NumCampo(LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")), 14, QStringLiteral("CNPJ/CPF do cliente"));
    d += NomeCampo(r.RazaoSocialCliente, 40, QStringLiteral("razão social do cliente"));             // 235-274
    // Street type, street and number joined as they are, cut to 40.
    d += Nome(r.LogradCliente + r.EnderecoCliente + QString::number(r.NumEnderCliente), 40);          // 275-314
    d += NomeCampo(r.BairroEnderCliente, 12, QStringLiteral("bairro do cliente"));                    // 315-326
    d += NumCampoDireita(TirarMascaraCEP(r.CEPEnderCliente), 8, QStringLiteral("CEP do cliente"));    // 327-334
    d += NomeCampo(r.NomeMunic, 15, QStringLiteral("município do cliente"));                          // 335-349
    d += TextoCampoEsquerda(r.SiglaEstado, 2, QStringLiteral("UF do cliente"));                       // 350-351
    d += Brancos(42);
    d += QStringLiteral("0");
    d += Num(FQtdadeLote, 6);
    return {d};
}

QString TTarvoRemDestBESC400::MontarTrailer(const TnArgsRemessa&)
{
    return QStringLiteral("9") + Brancos(393) + Num(FQtdadeLote, 6);
}

// ------------------------------------------------------------------ return

void TTarvoRemDestBESC400::LerNossoNumero(const TnLinhaRetorno& linha, const QString&, QString& texto, qint64& chave)
{
    // 63-70: the our-number as sent, the zero fill and the prefix digit
    // before the six digits of the sequence.
    texto = linha.Pos(63, 70).trimmed();
    linha.Inteiro(63, 70, QStringLiteral("nosso número"));
    chave = linha.Inteiro(65, 70, QStringLiteral("nosso número"));
}
