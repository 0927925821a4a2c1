/*
 * Writes Sicredi's 400-character remittance and reads its return. PrepararArgumentos settles the
 * protest arguments and m_comRegistro, which then selects one of two detail layouts for
 * MontarDetalhe. On the return side, LerCabecalhoRetorno finds the cash account from the header
 * and keeps it in members that RestricaoRetorno and PrepararLinhaRetorno use, so the header has to
 * be read before the details. LerDetalheRetorno extracts key and amounts from a line, and
 * AplicarValoresRetorno compares the amount paid with the title's value to decide what is posted.
 */
#include "remittance/TarvoRemDestSICREDI400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"

using namespace larguraFixa;

// Its construction is the registration; no code below uses the object.
static const TnRegistroDestinoRemessa<TTarvoRemDestSICREDI400> registroSicredi400("TTarvoRemDestSICREDI400");

const QStringList& TTarvoRemDestSICREDI400::OcorrenciasLiquidacao()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("17")};
    return l;
}

// LerDetalheRetorno looks up the first two characters of the motives field in this list to
// recognise a fee line. The codes are text, since some contain letters.
const QStringList& TTarvoRemDestSICREDI400::MotivosTarifa()
{
    static const QStringList l{QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("08"), QStringLiteral("A9"),
                               QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("E1"), QStringLiteral("F5")};
    return l;
}

// ------------------------------------------------------------------ records

namespace {

const QString kLeiauteSicredi = QStringLiteral("Sicredi 400");

const TnRegistroFixo& headerSicredi()
{
    // The date takes eight positions, 95-102, and the remittance number 111-117. The version text
    // has to stay four characters long, because 391-394 is all that remains before the sequence at
    // 395. "sequência" is not declared here and comes from the common header.
    static const TnRegistroFixo r(kLeiauteSicredi, "header", 400,
                                  SobreporCampos(CamposHeaderCnab400(),
                                                 {
                                                     Numero("código do cedente", 27, 5),
                                                     Numero("CNPJ/CPF do cedente", 32, 14),
                                                     Brancos(46, 31),
                                                     Constante("número do banco", 77, "748"),
                                                     Constante("nome do banco", 80, "SICREDI        "),
                                                     Data("data da gravação", 95, TnFormatoData::AAAAMMDD),
                                                     Numero("número da remessa", 111, 7),
                                                     Constante("versão do sistema", 391, "2.00"),
                                                 }));
    return r;
}

// Registered and unregistered titles part at 57-74, 149-160, 220 and
// 335-394.
QList<TnCampoFixo> detalheSicrediSicredi(bool registrado)
{
    // Builds the whole detail instead of overlaying the common one. The two variants share most
    // fields, and wherever they differ both branches must cover exactly the same positions, or the
    // fields that follow would overlap or leave a hole.
    QList<TnCampoFixo> c{
        Constante("identificação do registro", 1, "1"),
        Texto("tipo de cobrança", 2, 2),
        Constante("tipo de carteira", 4, "A"),
        Brancos(5, 12),
        Constante("tipo de moeda", 17, "A"),
        Constante("tipo de desconto", 18, "A"),
        Texto("tipo de juros", 19, 1),
        Brancos(20, 28),
        Numero("nosso número", 48, 9),
    };
    // Both branches fill 57-74. The print type moves: it is a value at 74 for registered titles,
    // but the constant " B" at 57-58 for the others, so MontarDetalhe supplies it for registered
    // titles alone.
    if (registrado)
        c << Brancos(57, 6) << Data("data da impressão", 63, TnFormatoData::AAAAMMDD) << Brancos(71, 1)
          << Texto("postagem do título", 72, 1).Cortado() << Brancos(73, 1) << Texto("tipo de impressão", 74, 1);
    else
        c << Constante("tipo de impressão", 57, " B") << Brancos(59, 13) << Texto("postagem do título", 72, 1).Cortado()
          << Brancos(73, 2);
    c << Zeros(75, 4) << Brancos(79, 4) << Zeros(83, 10) << Valor("percentual de multa", 93, 4) << Brancos(97, 12)
      << Texto("ocorrência", 109, 2) << Texto("número do documento", 111, 10)
      << Data("vencimento", 121, TnFormatoData::DDMMAA) << Valor("valor do título", 127, 13) << Brancos(140, 9)
      << Texto("espécie do documento", 149, 1).Cortado();
    if (registrado) c << Constante("aceite", 150, "N");
    else c << Brancos(150, 1);
    c << Data("emissão", 151, TnFormatoData::DDMMAA);
    // The protest instruction and its days exist in the registered layout alone; the other leaves
    // 157-160 blank.
    if (registrado) c << Texto("instrução de protesto", 157, 2) << Numero("dias de protesto", 159, 2);
    else c << Brancos(157, 4);
    c << Valor("juros", 161, 13) << Data("data limite do desconto", 174, TnFormatoData::DDMMAA) << Zeros(180, 13)
      << Texto("instrução de negativação", 193, 2) << Numero("dias de negativação", 195, 2) << Zeros(197, 9)
      << Zeros(206, 13) << Texto("tipo de pessoa do pagador", 219, 1);
    if (registrado) c << Zeros(220, 1);
    else c << Brancos(220, 1);
    c << Numero("CNPJ/CPF do pagador", 221, 14) << Nome("nome do pagador", 235, 40).Cortado()
      << Nome("endereço do pagador", 275, 40).Cortado() << Zeros(315, 5) << Zeros(320, 6) << Brancos(326, 1)
      << Numero("CEP do pagador", 327, 8);
    // Both branches end at 394: 5 + 55 positions for registered titles, and 25 + 2 + 5 + 28 for
    // the others, which also carry city and state.
    if (registrado)
        c << Zeros(335, 5) << Brancos(340, 55);
    else
        c << Texto("cidade do pagador", 335, 25).Cortado() << Texto("UF do pagador", 360, 2).Cortado()
          << Zeros(362, 5) << Brancos(367, 28);
    c << Numero("sequência", 395, 6);
    return c;
}

const TnRegistroFixo& detalheComRegistroSicredi()
{
    // Each variant has its own static, built once on first use, so a program that writes both
    // kinds keeps both records.
    static const TnRegistroFixo r(kLeiauteSicredi, "detalhe com registro", 400, detalheSicrediSicredi(true));
    return r;
}

const TnRegistroFixo& detalheSemRegistroSicredi()
{
    static const TnRegistroFixo r(kLeiauteSicredi, "detalhe sem registro", 400, detalheSicrediSicredi(false));
    return r;
}

const TnRegistroFixo& trailerSicredi()
{
    // The trailer is described in full: five constant characters, the beneficiary code at 6-10,
    // blanks up to 394, then the sequence.
    static const TnRegistroFixo r(kLeiauteSicredi, "trailer", 400,
                                  {
                                      Constante("identificação do registro", 1, "91748"),
                                      Numero("código do cedente", 6, 5),
                                      Brancos(11, 384),
                                      Numero("sequência", 395, 6),
                                  });
    return r;
}

const TnRegistroFixo& headerRetornoSicredi()
{
    // The generation date is declared as plain text because two date forms occur in it; a date
    // field would commit to one. DataGeracaoRetorno does the parsing.
    static const TnRegistroFixo r(kLeiauteSicredi, "header do retorno", 400,
                                  {
                                      Texto("identificação do arquivo", 1, 26),
                                      Texto("código do cedente", 27, 5),
                                      Texto("dados do cedente", 32, 45),
                                      Texto("código do banco", 77, 3),
                                      Texto("nome do banco", 80, 15).Opcional(),
                                      // AAAAMMDD by the bank's manual; DDMMAA and two zeros in
                                      // files it wrote before (DataGeracaoRetorno reads both).
                                      Texto(TTarvoRemDestRetorno::CampoDataGeracao(), 95, 8).Opcional(),
                                      Texto("dados do banco", 103, 292).Opcional(),
                                      SequenciaRetornoCnab400(),
                                  });
    return r;
}

// The detail: Sicredi's our-number (byte and sequence) and amounts over the
// common return's positions, 400 like every other record.
const TnRegistroFixo& detalheRetornoSicredi()
{
    // The our-number is split in two because its first character, at 50, selects a range and may
    // not be a digit. "data da ocorrência", read by LerDetalheRetorno, is not declared here and so
    // comes from the common return fields.
    static const TnRegistroFixo r(kLeiauteSicredi, "detalhe do retorno", 400,
                                  SobreporCampos(CamposDetalheRetornoCnab400(),
                                                 {
                                                     Texto("identificação do registro", 1, 13),
                                                     Texto("tipo do registro", 14, 1),
                                                     Texto("uso do banco", 15, 35),
                                                     Texto("byte do nosso número", 50, 1),
                                                     Numero("sequência do nosso número", 51, 5),
                                                     Texto("uso do banco 2", 56, 53),
                                                     Valor("valor da tarifa", 153, 13),
                                                     Texto("uso do banco 3", 166, 10),
                                                     Valor("tarifa de cobrança", 176, 13),
                                                     Texto("uso do banco 4", 189, 39),
                                                     Valor("abatimento", 228, 13),
                                                     Valor("desconto", 241, 13),
                                                     Valor("valor pago", 254, 13),
                                                     Valor("juros", 267, 13),
                                                     Valor("multa", 280, 13),
                                                     Texto("uso do banco 5", 293, 26),
                                                     Texto("motivos", 319, 10),
                                                     // The day the credit is foreseen in the account.
                                                     Data("data do crédito", 329, TnFormatoData::AAAAMMDD).Opcional(),
                                                     Texto("uso do banco 6", 337, 58),
                                                 }));
    return r;
}

} // namespace

// ------------------------------------------------------------------ remittance

void TTarvoRemDestSICREDI400::PrepararArgumentos(TnArgsRemessa& a)
{
    // This must come before the days are worked out. With protest "1", 5 days and a negativation
    // form set, protest becomes "3" and the next statement then turns the days into "0"; in the
    // reverse order the 5 days would survive.
    if (FFormaNegativacao != TnFormaNegativacao::Nenhuma) a.Protesto = QStringLiteral("3");
    // Days are kept for protest "1" or "2" and replaced by "0" for any other value, including an
    // empty one.
    a.ProtestoDias = a.Protesto == QStringLiteral("1") || a.Protesto == QStringLiteral("2") ? a.ProtestoDias
                                                                                          : QStringLiteral("0");
    bool ok = false;
    // " 1 " counts as registered thanks to the trim; text that is not a number counts as
    // unregistered. MontarDetalhe depends on this flag being set first.
    m_comRegistro = a.TipoCobranca.trimmed().toInt(&ok) == 1 && ok;
}

QString TTarvoRemDestSICREDI400::MontarHeader(const TnArgsRemessa&, qint64 numeroArquivo)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // Unlike the trailer, the header also carries the beneficiary's CNPJ/CPF. The remittance
    // number is the one passed in by the caller.
    v.Set("código do cedente", r.CodigoCedente)
        .Set("CNPJ/CPF do cedente", LimparStrToInteger(r.InscrFederal, QStringLiteral("0")))
        .Set("data da gravação", Date())
        .Set("número da remessa", numeroArquivo)
        .Set("sequência", FQtdadeLote);
    return headerSicredi().Escrever(v);
}

// Fills the fields common to both variants first, then those of the variant in use, and returns a
// single line for the title.
QStringList TTarvoRemDestSICREDI400::MontarDetalhe(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const bool reg = m_comRegistro;
    // The negativation instruction and its days need exactly this form, while occurrence "45" is
    // written for any form other than Nenhuma.
    const bool negativa = FFormaNegativacao == TnFormaNegativacao::NegativacaoAutomatica;
    // With option "1" the monthly rate becomes an amount per day: 3000.00 at 3% gives 3000 * 0.03
    // / 30 = 3.00. Otherwise the rate itself goes into the field; for option "2" the interest type
    // "B" marks it.
    const Decimal juro = a.Juro == QStringLiteral("1") ? r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30)
                                                       : r.TaxaJuroConta;
    bool ok = false;
    int protesto = a.Protesto.trimmed().toInt(&ok);
    // An empty or non-numeric protest is treated as 3, which writes instruction "00" below.
    if (!ok) protesto = 3;

    TnValoresFixos v;
    // "C " keeps its trailing space to fill two positions. The document number is cut to the ten
    // positions of its field. The discount limit is the day before the due date, so 1 March 2024
    // gives 29 February 2024, and an invalid due date passes on an empty date. A person type other
    // than 1 becomes "2". A zero house number is written as "0".
    v.Set("tipo de cobrança", reg ? QStringLiteral("AA") : QStringLiteral("C "))
        .Set("tipo de juros", a.Juro == QStringLiteral("2") ? QStringLiteral("B") : QStringLiteral("A"))
        .Set("nosso número", r.NossoNumero)
        .Set("postagem do título", a.PostagemTitulo)
        .Set("percentual de multa", r.TaxaMultaConta)
        .Set("ocorrência", FFormaNegativacao == TnFormaNegativacao::Nenhuma ? QStringLiteral("01") : QStringLiteral("45"))
        .Set("número do documento", r.NumeroDctoCR.left(10))
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do documento", a.EspecieTitulo)
        .Set("emissão", r.DataEmissaoCR)
        .Set("juros", juro)
        .Set("data limite do desconto", r.DataVctoCR.isValid() ? r.DataVctoCR.addDays(-1) : QDate())
        .Set("instrução de negativação", negativa ? QStringLiteral("06") : QStringLiteral("00"))
        .Set("dias de negativação", negativa ? QString::number(FNumeroDiasNegativacaoAutomatica) : QStringLiteral("0"))
        .Set("tipo de pessoa do pagador", r.TipoInscrCli == 1 ? QStringLiteral("1") : QStringLiteral("2"))
        .Set("CNPJ/CPF do pagador", LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", r.LogradCliente + u' ' + r.EnderecoCliente + u' ' +
                                        QString::number(r.NumEnderCliente) + u' ' + r.ComplEnderCliente)
        .Set("CEP do pagador", TirarMascaraCEP(r.CEPEnderCliente))
        .Set("sequência", FQtdadeLote);
    // The names set in each branch are the ones its layout alone declares as variable, so a field
    // moved between variants in detalheSicrediSicredi must move here as well.
    if (reg) {
        v.Set("data da impressão", Date())
            .Set("tipo de impressão", a.EmissaoBoleto == QStringLiteral("1") ? QStringLiteral("A") : QStringLiteral("B"))
            .Set("instrução de protesto", protesto == 3 ? QStringLiteral("00") : QStringLiteral("06"))
            .Set("dias de protesto", a.ProtestoDias);
    } else {
        v.Set("cidade do pagador", r.NomeMunic).Set("UF do pagador", r.SiglaEstado);
    }
    return {(reg ? detalheComRegistroSicredi() : detalheSemRegistroSicredi()).Escrever(v)};
}

QString TTarvoRemDestSICREDI400::MontarTrailer(const TnArgsRemessa&)
{
    // Registro still supplies the beneficiary code here, so it must hold a record of this account
    // when the trailer is written.
    return trailerSicredi().Escrever(TnValoresFixos().Set("código do cedente", Registro.CodigoCedente).Set("sequência", FQtdadeLote));
}

// ------------------------------------------------------------------ return

const TnRegistroFixo& TTarvoRemDestSICREDI400::CabecalhoRetorno() const { return headerRetornoSicredi(); }
const TnRegistroFixo* TTarvoRemDestSICREDI400::DetalheRetorno() const { return &detalheRetornoSicredi(); }

void TTarvoRemDestSICREDI400::PrepararRetorno(const QString&)
{
    // A missing parameter leaves FImportarTarifa as it was. When one is given, 1 turns the import
    // on and any other number turns it off.
    if (!ParamTexto(QStringLiteral("pImportarTarifa")).isEmpty())
        FImportarTarifa = ParamInteiro(QStringLiteral("pImportarTarifa")) == 1;
}

void TTarvoRemDestSICREDI400::LerCabecalhoRetorno(const TnLinhaFixa& cabecalho)
{
    // The cash account of the file, by the beneficiary code of its header.
    const QString cedente = cabecalho.Texto("código do cedente");
    // The ordering settles duplicates: if several bank 748 accounts share the beneficiary code,
    // the one with the lowest CODIGOCAIXACONTA is taken.
    QSqlQuery qc = nDMConexao().Executar(
        QStringLiteral("select CODIGOCAIXACONTA, CODIGOBANCO, NUMEROCONTA, DIGITOCONTA, NUMEROAGENCIA from CAIXACONTA "
                       "where CODIGOBANCO = ? and CODIGOCEDENTE = ? order by CODIGOCAIXACONTA"),
        {748, cedente});
    // A first row whose code is null or zero is treated like no row at all. Throwing here keeps
    // details from being matched against an unknown account.
    if (!qc.next() || VarToIntDef(qc.value(0), 0) == 0)
        throw EnException(QStringLiteral("Nenhuma conta caixa localizada para o código cedente ") + cedente +
                          QStringLiteral(", verifique!"));
    // These members hold the account for the rest of the file. Null bank, account number and
    // branch become 0.
    m_caixaConta = qc.value(0).toInt();
    m_banco = VarToIntDef(qc.value(1), 0);
    m_numeroConta = qc.value(2).isNull() ? 0 : qc.value(2).toLongLong();
    m_digitoConta = qc.value(3).toString();
    m_agencia = VarToIntDef(qc.value(4), 0);
}

QDate TTarvoRemDestSICREDI400::DataGeracaoRetorno(const TnLinhaFixa& cabecalho) const
{
    // AAAAMMDD at 95-102 (the manual's form, taken first), or DDMMAA at
    // 95-100 (the form of older files, two more digits or blanks after it);
    // zeros or blanks where the date belongs: none.
    const QString campo = CampoDataGeracao();
    const QString t = cabecalho.Texto(campo);
    const auto so = [](QStringView v, auto&& aceita) {
        for (const QChar c : v)
            if (!aceita(c)) return false;
        return true;
    };
    const auto digito = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto vazio = [](QChar c) { return c == u' ' || c == u'0'; };
    // This comes first so that a field of zeros or blanks means "no date" and does not end as an
    // invalid one.
    if (so(t, vazio)) return QDate();
    if (so(t, digito)) {
        const QDate aaaammdd = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        // The year floor keeps DDMMAA text from passing as a very old date: "01051231" is a valid
        // day in year 105, is refused here, and is read below as 01/05/2012. When two zeros follow
        // DDMMAA, as in "15032400", the day part would be 00, so the first parse already fails.
        if (aaaammdd.isValid() && aaaammdd.year() >= 1990) return aaaammdd;
    }
    const QStringView ddmmaa = QStringView(t).left(6), resto = QStringView(t).mid(6);
    // The two positions after DDMMAA may be digits or blanks; their value is ignored.
    if (so(resto, [&](QChar c) { return digito(c) || c == u' '; })) {
        if (so(ddmmaa, vazio)) return QDate();
        if (so(ddmmaa, digito)) {
            // The century is inserted before parsing, since Qt by default takes a two-digit year
            // as 19yy: "150324" becomes "15032024".
            const QDate d = QDate::fromString(ddmmaa.left(4).toString() + QStringLiteral("20") + ddmmaa.mid(4).toString(),
                                              QStringLiteral("ddMMyyyy"));
            if (d.isValid()) return d;
        }
    }
    // Reached by text that fits neither form, such as "320124" followed by blanks. No date is
    // returned after this call, so the method relies on Invalido not coming back.
    cabecalho.Invalido(cabecalho.Registro()->Campo(campo));
}

bool TTarvoRemDestSICREDI400::LerDetalheRetorno(TnDetalheRetorno& d)
{
    const TnLinhaFixa& ln = d.Linha;
    const QChar tipo = ln.Texto("tipo do registro").at(0);
    d.Ocorrencia = ln.Texto("ocorrência");
    // Returning false here leaves the key, the payment date and the amounts of the line unfilled.
    if (tipo == u'A' && d.Ocorrencia == QStringLiteral("02")) return false;
    d.Marca = tipo == u'C';
    // A fee line needs both type C and a listed motive in the first two of the ten motive
    // positions; motives further along are not looked at.
    d.LinhaTarifa = tipo == u'C' && MotivosTarifa().contains(ln.Texto("motivos").left(2).trimmed());
    // The our-number: the byte (position 50) and the sequence (51-55).
    const QChar byte = ln.Texto("byte do nosso número").at(0);
    const QString sequencia = ln.Texto("sequência do nosso número").trimmed();
    // Without a character from 2 to 9 the line has no key, and d.Chave is left untouched, so
    // ComChave must be checked before it is used.
    d.ComChave = byte >= u'2' && byte <= u'9';
    // Each byte value owns a block of 100000 keys, which five digits cannot overflow. Byte 3 with
    // sequence 00123 gives 1 * 100000 + 123 = 100123; byte 2 with the same sequence gives 123.
    if (d.ComChave) d.Chave = qint64(byte.unicode() - u'2') * 100000 + ln.Inteiro("sequência do nosso número");
    // The text follows the key but keeps the sequence's zeros: byte 3 gives "100123" and byte 2
    // gives "00123", with no leading block digit. A line without a key keeps the bare sequence.
    d.NossoNumero = d.ComChave && byte != u'2' ? QString::number(byte.unicode() - u'2') + sequencia : sequencia;
    // The payment date comes from the occurrence date, not from the foreseen credit date at 329.
    LerDataPagamento(d, ln, QStringLiteral("data da ocorrência"));
    // The fee sits in a different field by kind of line: 153-165 on a fee line, 176-188 on the
    // rest.
    d.Tarifa = d.LinhaTarifa ? ln.Valor("valor da tarifa") : ln.Valor("tarifa de cobrança");
    d.Abatimento = ln.Valor("abatimento");
    d.Desconto = ln.Valor("desconto");
    d.Pago = ln.Valor("valor pago");
    d.Juro = ln.Valor("juros");
    d.Multa = ln.Valor("multa");
    return true;
}

// Uses the account stored by LerCabecalhoRetorno, so it is meaningful once the header has been
// read.
TnCondicao TTarvoRemDestSICREDI400::RestricaoRetorno()
{
    // The receivables of the file's cash account.
    return TnCondicao(QStringLiteral("cr.CODIGOCAIXACONTA = ?"), {m_caixaConta});
}

void TTarvoRemDestSICREDI400::PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r)
{
    // Bank, account and branch come from the database row found for the header, not from the
    // detail line.
    r.CodigoBanco = m_banco;
    r.NumeroConta = m_numeroConta;
    r.DigitoConta = m_digitoConta;
    r.NumeroAgencia = m_agencia;
    r.NossoNumero = d.NossoNumero;
    // The line is not rejected here: the warning names file, line and character, and the bare
    // sequence stays in NossoNumero.
    if (!d.ComChave)
        SetMensagem(QStringLiteral("%1, linha %2: posição 50 do nosso número '%3' fora de 2 a 9; título não localizado.")
                        .arg(FArquivoRetorno)
                        .arg(d.Linha.Numero())
                        .arg(d.Linha.Texto("byte do nosso número")),
                    ntMsgAviso);
}

// Works out what is received from the amount paid against the title's value. c gives the title as
// stored and is not changed; the results go into r.
void TTarvoRemDestSICREDI400::AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                                    TnRegistroRemessa& r)
{
    // These are starting values taken from the line. The branches below replace the discount on a
    // short payment and the interest on an overpayment.
    r.DescontoConta = d.Desconto;
    r.TaxaJuroConta = d.Juro;
    r.TaxaMultaConta = d.Multa;
    r.TarifaBancaria = d.Tarifa;
    const Decimal pago = d.Pago;
    const Decimal v = c.ValorCR;
    if (pago == v) {
        r.ValorCR = pago;
    } else if (pago < v) {
        // When fees are imported and the payment is just the fee, nothing is received on the
        // title: with a value of 100.00, 2.50 paid and a 2.50 fee, ValorCR becomes 0.
        if (FImportarTarifa && pago == r.TarifaBancaria) {
            r.ValorCR = Decimal(0);
        } else {
            // Paid short: the amount paid is received and the bank's
            // discount and abatement are the discount; the rest stays open.
            r.ValorCR = pago;
            // For a value of 100.00, 90.00 paid, discount 6.00 and abatement 4.00, this gives
            // 90.00 received and a discount of 10.00.
            r.DescontoConta = d.Desconto + d.Abatimento;
        }
    } else {
        // Whatever exceeds the title and the fine is taken as interest, in place of the interest
        // field of the line. For a value of 100.00, 105.00 paid and a fine of 2.00, interest is
        // 3.00 and 100.00 is received.
        r.TaxaJuroConta = pago - v - r.TaxaMultaConta;
        r.ValorCR = v;
    }
    // With fee import off, a payment equal to the fee is marked stNaoPostar through TipoInscr; two
    // zero amounts also count as equal. Otherwise the fee is cleared. The comparison has to come
    // before the clearing, because it needs the fee from the line.
    if (!FImportarTarifa) {
        if (pago == r.TarifaBancaria) r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
        else r.TarifaBancaria = Decimal(0);
    }
}

// A fee line counts as settling whatever its occurrence is; other lines need an occurrence from
// the settlement list, compared as text.
bool TTarvoRemDestSICREDI400::LiquidaTitulo(const TnDetalheRetorno& d) const
{
    // Fee lines stay as they are.
    return d.LinhaTarifa || OcorrenciasLiquidacaoRetorno().contains(d.Ocorrencia);
}
