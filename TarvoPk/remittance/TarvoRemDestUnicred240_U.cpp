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

QList<TnCampoFixo> controleSegmentoUnicred240(const char* letra)
{
    return {Constante("banco e lote", 1, "1360001"), Constante("tipo de registro", 8, "3"), Numero("sequência", 9, 5),
            Constante("segmento", 14, QString::fromLatin1(letra)), Brancos(15, 1),
            Texto("código de movimento", 16, 2)};
}

const TnRegistroFixo& headerArquivoUnicred240()
{
    static const TnRegistroFixo r(kUnicred240, "header do arquivo", 240,
                                  {
                                      Constante("controle", 1, "13600000"),
                                      Brancos(9, 9),
                                      Texto("tipo de inscrição da empresa", 18, 1),
                                      Numero("CNPJ/CPF da empresa", 19, 14),
                                      Brancos(33, 20),
                                      Numero("agência", 53, 5),
                                      Texto("dígito da agência", 58, 1),
                                      Numero("código do beneficiário", 59, 14),
                                      Nome("nome da empresa", 73, 30).Cortado(),
                                      Constante("nome do banco", 103, QStringLiteral("UNICRED DO BRASIL").leftJustified(30)),
                                      Brancos(133, 10),
                                      Constante("código remessa", 143, "1"),
                                      Data("data de geração", 144, TnFormatoData::DDMMAAAA),
                                      Numero("hora de geração", 152, 6),
                                      Numero("número do arquivo", 158, 6),
                                      Constante("versão do leiaute", 164, "085"),
                                      Brancos(167, 5),
                                      Constante("densidade", 172, "000"),
                                      Brancos(175, 66),
                                  });
    return r;
}

const TnRegistroFixo& headerLoteUnicred240()
{
    static const TnRegistroFixo r(kUnicred240, "header do lote", 240,
                                  {
                                      Constante("controle", 1, "13600011R01"),
                                      Brancos(12, 2),
                                      Constante("versão do leiaute do lote", 14, "044"),
                                      Brancos(17, 1),
                                      Texto("tipo de inscrição da empresa", 18, 1),
                                      Numero("CNPJ/CPF da empresa", 19, 15),
                                      Brancos(34, 20),
                                      Numero("agência", 54, 5),
                                      Texto("dígito da agência", 59, 1),
                                      Numero("código do beneficiário", 60, 14),
                                      Nome("nome da empresa", 74, 30).Cortado(),
                                      Brancos(104, 80),
                                      Numero("número da remessa", 184, 8),
                                      Data("data de gravação", 192, TnFormatoData::DDMMAAAA),
                                      Brancos(200, 8),
                                      Constante("ocorrências", 208, "00"),
                                      Brancos(210, 31),
                                  });
    return r;
}

const TnRegistroFixo& segmentoPUnicred240()
{
    static const TnRegistroFixo r(kUnicred240, "segmento P", 240,
                                  controleSegmentoUnicred240("P") + QList<TnCampoFixo>{
                                                              Numero("agência", 18, 5),
                                                              Texto("dígito da agência", 23, 1),
                                                              Numero("conta", 24, 12),
                                                              Texto("dígito da conta", 36, 1),
                                                              Constante("dígito da agência e conta", 37, "0"),
                                                              Numero("nosso número", 38, 11),
                                                              Brancos(49, 8),
                                                              Constante("carteira", 57, "21"),
                                                              Brancos(59, 4),
                                                              Texto("número do documento", 63, 15),
                                                              Data("vencimento", 78, TnFormatoData::DDMMAAAA),
                                                              Valor("valor do título", 86, 15),
                                                              Brancos(101, 6),
                                                              Constante("espécie", 107, "N"),
                                                              Brancos(108, 1),
                                                              Constante("aceite", 109, "N"),
                                                              Data("emissão", 110, TnFormatoData::DDMMAAAA),
                                                              Texto("código do juro", 118, 1),
                                                              Brancos(119, 8),
                                                              Valor("juro", 127, 15),
                                                              Brancos(142, 79),
                                                              Texto("código de protesto", 221, 1),
                                                              Numero("prazo de protesto", 222, 2),
                                                              Brancos(224, 4),
                                                              Constante("moeda", 228, "09"),
                                                              Brancos(230, 11),
                                                          });
    return r;
}

const TnRegistroFixo& segmentoQUnicred240()
{
    static const TnRegistroFixo r(kUnicred240, "segmento Q", 240,
                                  controleSegmentoUnicred240("Q") + QList<TnCampoFixo>{
                                                              Texto("tipo de inscrição do pagador", 18, 1),
                                                              Numero("CNPJ/CPF do pagador", 19, 15),
                                                              Nome("nome do pagador", 34, 40).Cortado(),
                                                              Nome("endereço do pagador", 74, 40).Cortado(),
                                                              Nome("bairro do pagador", 114, 15).Cortado(),
                                                              Numero("CEP do pagador", 129, 5),
                                                              Numero("sufixo do CEP", 134, 3),
                                                              Nome("cidade do pagador", 137, 15).Cortado().Direita(),
                                                              Texto("UF do pagador", 152, 2),
                                                              Brancos(154, 87),
                                                          });
    return r;
}

const TnRegistroFixo& segmentoRUnicred240()
{
    static const TnRegistroFixo r(kUnicred240, "segmento R", 240,
                                  controleSegmentoUnicred240("R") + QList<TnCampoFixo>{
                                                              Brancos(18, 48),
                                                              Texto("código da multa", 66, 1),
                                                              Brancos(67, 8),
                                                              Valor("multa", 75, 15),
                                                              Brancos(90, 151),
                                                          });
    return r;
}

const TnRegistroFixo& trailerLoteUnicred240()
{
    static const TnRegistroFixo r(kUnicred240, "trailer do lote", 240,
                                  {
                                      Constante("controle", 1, "13600015"),
                                      Brancos(9, 9),
                                      Numero("quantidade de registros", 18, 6),
                                      Numero("quantidade de títulos", 24, 6),
                                      Valor("valor total", 30, 17),
                                      Zeros(47, 77),
                                      Brancos(124, 117),
                                  });
    return r;
}

const TnRegistroFixo& trailerArquivoUnicred240()
{
    static const TnRegistroFixo r(kUnicred240, "trailer do arquivo", 240,
                                  {
                                      Constante("controle", 1, "13699999"),
                                      Brancos(9, 9),
                                      Constante("quantidade de lotes", 18, "000001"),
                                      Numero("quantidade de registros", 24, 6),
                                      Constante("quantidade de contas", 30, "000001"),
                                      Brancos(36, 205),
                                  });
    return r;
}

int inteiroUnicred240(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool soDigitosUnicred240(const QString& t)
{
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
    const QString d = LimparStrToInteger(inscricao, QStringLiteral("0"));
    return tipo == 1 ? d.left(9) + QStringLiteral("0000") + d.mid(9) : d;
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestUnicred240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    m_cedente = LimparStrToInteger(r.CodigoCedente, QStringLiteral("0"));
    const int protesto = inteiroUnicred240(a.Protesto);
    m_diasProtesto = protesto == 1 || protesto == 2 ? a.ProtestoDias.trimmed() : QStringLiteral("0");
    m_ocorrencia = IdentificacaoOcorrencia.trimmed();
    m_titulos = 0;
}

QString TTarvoRemDestUnicred240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("código do beneficiário", m_cedente)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("data de geração", FDataArquivo)
        .Set("hora de geração", ::Now().time().toString(QStringLiteral("hhmmss")))
        .Set("número do arquivo", FNumeroArquivo);
    return headerArquivoUnicred240().Escrever(v);
}

QString TTarvoRemDestUnicred240::MontarHeaderLote(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", InscricaoPessoa(r.InscrFederal, r.TipoInscr))
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("código do beneficiário", m_cedente)
        .Set("nome da empresa", r.NomeEscrit)
        // The file number as the account now holds it.
        .Set("número da remessa", FNumeroArquivo + 1)
        .Set("data de gravação", FDataArquivo);
    return headerLoteUnicred240().Escrever(v);
}

QStringList TTarvoRemDestUnicred240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    QStringList s;

    TnValoresFixos p;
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
    s << segmentoPUnicred240().Escrever(p);
    FTotalLote = FTotalLote + r.ValorCR;
    ++m_titulos;

    const QString endereco = r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + u' ' +
                             (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) + u' ' : QStringLiteral("SN ")) +
                             r.ComplEnderCliente;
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
    s << segmentoQUnicred240().Escrever(q);

    const QString codigoMulta = a.Multa.trimmed();
    Decimal multa(0);
    if (codigoMulta == QStringLiteral("1")) multa = r.TaxaMultaConta / Decimal(100);
    else if (codigoMulta != QStringLiteral("0")) multa = r.TaxaMultaConta;
    TnValoresFixos rr;
    rr.Set("sequência", Sequencia())
        .Set("código de movimento", m_ocorrencia)
        .Set("código da multa", codigoMulta)
        .Set("multa", multa);
    s << segmentoRUnicred240().Escrever(rr);
    return s;
}

QString TTarvoRemDestUnicred240::MontarTrailerLote(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set("quantidade de registros", RegistrosLote()).Set("quantidade de títulos", m_titulos).Set("valor total", FTotalLote);
    return trailerLoteUnicred240().Escrever(v);
}

QString TTarvoRemDestUnicred240::MontarTrailerArquivo(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set("quantidade de registros", RegistrosArquivo());
    return trailerArquivoUnicred240().Escrever(v);
}

// ------------------------------------------------------------------ return

void TTarvoRemDestUnicred240::LerCabecalho240(const TnLinhaFixa& cabecalho)
{
    const QString agencia = cabecalho.Pos(53, 57).trimmed();
    if (!soDigitosUnicred240(agencia))
        throw EnException(QStringLiteral("%1, linha %2: agência (posições 53-57) do header inválida: '%3'")
                              .arg(FArquivoRetorno)
                              .arg(cabecalho.Numero())
                              .arg(cabecalho.Pos(53, 57)));
    m_agenciaRetorno = agencia.toInt();
    m_digitoAgenciaRetorno = cabecalho.Pos(58, 58).trimmed();
}

TnCondicao TTarvoRemDestUnicred240::RestricaoRetorno()
{
    return TnCondicao(
        QStringLiteral("cr.CODIGOCAIXACONTA in (select CODIGOCAIXACONTA from CAIXACONTA where CODIGOBANCO in (?, ?))"),
        {91, 136});
}

bool TTarvoRemDestUnicred240::LerTitulo(TnTituloRetorno240& t)
{
    // The our-number: T 39-57, shown as it stands.
    QString nosso = t.T.Pos(39, 57).trimmed();
    if (!soDigitosUnicred240(nosso)) t.T.Invalido(t.T.Registro()->Campo(QStringLiteral("nosso número")));
    while (nosso.size() > 1 && nosso.startsWith(u'0')) nosso.remove(0, 1);
    if (nosso.size() > 18) t.T.Invalido(t.T.Registro()->Campo(QStringLiteral("nosso número")));
    t.Chave = nosso.toLongLong();
    t.NossoNumero = t.T.Pos(39, 57);
    // The occurrence is the segment U's.
    t.Movimento = t.U.Texto(QStringLiteral("código de movimento"));
    t.Banco = int(InteiroExigido(t.T, QStringLiteral("código do banco")));
    t.Agencia = m_agenciaRetorno;
    t.DigitoAgencia = m_digitoAgenciaRetorno;
    const QString conta = t.T.Pos(24, 37).trimmed();
    t.Conta = soDigitosUnicred240(conta) ? conta.toLongLong() : 0;
    t.CodigoCedente = conta;
    t.DigitoConta = t.T.Pos(38, 38).trimmed();
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    t.Juro = ValorExigido(t.U, QStringLiteral("juros, multa e encargos"));
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    t.Data = DataExigida(t.U, QStringLiteral("data da ocorrência"));
    // A title of no amounts still gives a row.
    return true;
}

bool TTarvoRemDestUnicred240::ContaDoTitulo(const TnTituloRetorno240& t, QVariant& caixa)
{
    const QString conta12 = t.T.Pos(24, 35).trimmed();
    const qint64 contaFebraban = soDigitosUnicred240(conta12) ? conta12.toLongLong() : -1;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOCAIXACONTA, NUMEROCONTA, CODIGOCEDENTE from CAIXACONTA where CODIGOBANCO in (?, ?) "
                       "and NUMEROAGENCIA = ? order by CODIGOCAIXACONTA"),
        {91, 136, t.Agencia});
    while (q.next()) {
        const qint64 numero = q.value(1).toLongLong();
        const QString cedente = LimparStrToInteger(q.value(2).toString());
        const bool mesmoCedente = !cedente.isEmpty() && cedente.size() <= 18 && t.Conta != 0 &&
                                  cedente.toLongLong() == t.Conta;
        if (numero == t.Conta || numero == contaFebraban || mesmoCedente) {
            caixa = q.value(0).toInt();
            return true;
        }
    }
    return false;
}
