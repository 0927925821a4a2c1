#include "remittance/TarvoRemDestBB240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "campos/CAIXACONTA.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"

using namespace larguraFixa;
using namespace Qt::Literals::StringLiterals;

static const TnRegistroDestinoRemessa<TTarvoRemDestBB240> registroBB240("TTarvoRemDestBB240");

namespace {

const QString kBB240 = QStringLiteral("BB 240");

const TnRegistroFixo& headerArquivoBB240()
{
    static const TnRegistroFixo r(kBB240, "header do arquivo", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "0000"),
                                      Constante("tipo de registro", 8, "0"),
                                      Brancos(9, 9),
                                      Texto("tipo de inscrição da empresa", 18, 1),
                                      Numero("CNPJ/CPF da empresa", 19, 14),
                                      Numero("convênio", 33, 9),
                                      Constante("cobrança cedente", 42, "0014"),
                                      Numero("carteira", 46, 2),
                                      Numero("variação da carteira", 48, 3),
                                      Brancos(51, 2),
                                      Numero("agência", 53, 5),
                                      Texto("dígito da agência", 58, 1),
                                      Numero("conta", 59, 12),
                                      Texto("dígito da conta", 71, 1),
                                      Brancos(72, 1),
                                      Nome("nome da empresa", 73, 30).Cortado(),
                                      Nome("nome do banco", 103, 30),
                                      Brancos(133, 10),
                                      Constante("código remessa", 143, "1"),
                                      Data("data de geração", 144, TnFormatoData::DDMMAAAA),
                                      Numero("hora de geração", 152, 6),
                                      Numero("número do arquivo", 158, 6),
                                      Constante("versão do leiaute", 164, "030"),
                                      Constante("densidade", 167, "00000"),
                                      Brancos(172, 54),
                                      Constante("uso exclusivo", 226, "000"),
                                      Brancos(229, 12),
                                  });
    return r;
}

const TnRegistroFixo& headerLoteBB240()
{
    static const TnRegistroFixo r(kBB240, "header do lote", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "0001"),
                                      Constante("tipo de registro", 8, "1"),
                                      Constante("operação", 9, "R"),
                                      Constante("serviço", 10, "01"),
                                      Brancos(12, 2),
                                      Constante("versão do leiaute do lote", 14, "020"),
                                      Brancos(17, 1),
                                      Texto("tipo de inscrição da empresa", 18, 1),
                                      Numero("CNPJ/CPF da empresa", 19, 15),
                                      Numero("convênio", 34, 9),
                                      Constante("cobrança cedente", 43, "0014"),
                                      Numero("carteira", 47, 2),
                                      Numero("variação da carteira", 49, 3),
                                      Brancos(52, 2),
                                      Numero("agência", 54, 5),
                                      Texto("dígito da agência", 59, 1),
                                      Numero("conta", 60, 12),
                                      Texto("dígito da conta", 72, 1),
                                      Brancos(73, 1),
                                      Nome("nome da empresa", 74, 30).Cortado(),
                                      Nome("mensagem", 104, 40).Cortado(),
                                      Brancos(144, 40),
                                      Numero("número da remessa", 184, 8),
                                      Data("data de gravação", 192, TnFormatoData::DDMMAAAA),
                                      Data("data do crédito", 200, TnFormatoData::DDMMAAAA),
                                      Brancos(208, 33),
                                  });
    return r;
}

const TnRegistroFixo& segmentoPBB240()
{
    static const TnRegistroFixo r(kBB240, "segmento P", 240,
                                  ControleSegmentoCnab240("P") +
                                      QList<TnCampoFixo>{
                                          Numero("agência", 18, 5),
                                          Texto("dígito da agência", 23, 1),
                                          Numero("conta", 24, 12),
                                          Texto("dígito da conta", 36, 1),
                                          Brancos(37, 1),
                                          Texto("nosso número", 38, 20),
                                          Texto("código da carteira", 58, 1),
                                          Constante("forma de cadastramento", 59, "1"),
                                          Texto("tipo de documento", 60, 1),
                                          Texto("emissão do boleto", 61, 1),
                                          Texto("distribuição do boleto", 62, 1),
                                          Texto("número do documento", 63, 15),
                                          Data("vencimento", 78, TnFormatoData::DDMMAAAA),
                                          Valor("valor do título", 86, 15),
                                          Zeros(101, 5),
                                          Brancos(106, 1),
                                          Numero("espécie do título", 107, 2),
                                          Constante("aceite", 109, "N"),
                                          Data("emissão", 110, TnFormatoData::DDMMAAAA),
                                          Texto("código do juro", 118, 1),
                                          Zeros(119, 8),
                                          Valor("juro por dia", 127, 15),
                                          Constante("código do desconto", 142, "0"),
                                          Zeros(143, 53),
                                          Texto("uso da empresa", 196, 25),
                                          Texto("código de protesto", 221, 1),
                                          Numero("prazo de protesto", 222, 2),
                                          Constante("código de baixa", 224, "0"),
                                          Constante("prazo de baixa", 225, "000"),
                                          Constante("moeda", 228, "09"),
                                          Zeros(230, 10),
                                          Brancos(240, 1),
                                      });
    return r;
}

const TnRegistroFixo& segmentoQBB240()
{
    static const TnRegistroFixo r(kBB240, "segmento Q", 240,
                                  ControleSegmentoCnab240("Q") + QList<TnCampoFixo>{
                                                              Texto("tipo de inscrição do pagador", 18, 1),
                                                              Numero("CNPJ/CPF do pagador", 19, 15),
                                                              Nome("nome do pagador", 34, 40).Cortado(),
                                                              Nome("endereço do pagador", 74, 37).Cortado(),
                                                              Brancos(111, 3),
                                                              Nome("bairro do pagador", 114, 15).Cortado(),
                                                              Texto("CEP do pagador", 129, 8),
                                                              Nome("cidade do pagador", 137, 15).Cortado(),
                                                              Texto("UF do pagador", 152, 2).Direita(),
                                                              Constante("tipo de inscrição do avalista", 154, "0"),
                                                              Zeros(155, 15),
                                                              Brancos(170, 40),
                                                              Constante("banco correspondente", 210, "000"),
                                                              Brancos(213, 28),
                                                          });
    return r;
}

const TnRegistroFixo& segmentoRBB240()
{
    static const TnRegistroFixo r(kBB240, "segmento R", 240,
                                  ControleSegmentoCnab240("R") + QList<TnCampoFixo>{
                                                              Zeros(18, 48),
                                                              Texto("código da multa", 66, 1),
                                                              Data("data da multa", 67, TnFormatoData::DDMMAAAA),
                                                              Valor("multa", 75, 15),
                                                              Brancos(90, 110),
                                                              Zeros(200, 32),
                                                              Brancos(232, 9),
                                                          });
    return r;
}

const TnRegistroFixo& trailerLoteBB240()
{
    static const TnRegistroFixo r(kBB240, "trailer do lote", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "0001"),
                                      Constante("tipo de registro", 8, "5"),
                                      Brancos(9, 9),
                                      Numero("quantidade de registros", 18, 6),
                                      Valor("valor total", 24, 18),
                                      Brancos(42, 199),
                                  });
    return r;
}

const TnRegistroFixo& trailerArquivoBB240()
{
    static const TnRegistroFixo r(kBB240, "trailer do arquivo", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "9999"),
                                      Constante("tipo de registro", 8, "9"),
                                      Brancos(9, 9),
                                      Constante("quantidade de lotes", 18, "000001"),
                                      Numero("quantidade de registros", 24, 6),
                                      Constante("quantidade de contas", 30, "000000"),
                                      Brancos(36, 205),
                                  });
    return r;
}

int inteiroBB240(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

const QStringList& TTarvoRemDestBB240::MovimentosLiquidacaoBB()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("17")};
    return l;
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestBB240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const QVariant convenio = nDMSQLDataSet().PegarValorCampo(
        campos::CAIXACONTA::Tabela, campos::CAIXACONTA::NUMEROCONVENIO,
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {r.CodigoCaixaConta}));
    if (convenio.isNull() || convenio.toString().trimmed().isEmpty()) throw EnException(TarvoSRemessaConvenio());
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    m_carteira = QString::number(Carteira).left(2);
    m_variacao = QString::number(VariacaoCarteira).left(3);
    m_distribuicao = a.EmissaoBoleto == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2");
    const int protesto = inteiroBB240(a.Protesto);
    m_diasProtesto = protesto == 1 || protesto == 2 ? a.ProtestoDias.trimmed() : QStringLiteral("0");
}

QString TTarvoRemDestBB240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set(u"código do banco"_s, r.CodigoBanco)
        .Set(u"tipo de inscrição da empresa"_s, QString::number(r.TipoInscr))
        .Set(u"CNPJ/CPF da empresa"_s, m_inscricao)
        .Set(u"convênio"_s, r.NumeroConvenioRem.trimmed())
        .Set(u"carteira"_s, m_carteira)
        .Set(u"variação da carteira"_s, m_variacao)
        .Set(u"agência"_s, r.NumeroAgencia)
        .Set(u"dígito da agência"_s, r.DigitoAgencia.trimmed())
        .Set(u"conta"_s, r.NumeroConta)
        .Set(u"dígito da conta"_s, r.DigitoConta.trimmed())
        .Set(u"nome da empresa"_s, r.NomeEscrit)
        .Set(u"nome do banco"_s, r.NomeBanco)
        .Set(u"data de geração"_s, FDataArquivo)
        .Set(u"hora de geração"_s, ::Now().time().toString(QStringLiteral("hhmmss")))
        .Set(u"número do arquivo"_s, FNumeroArquivo);
    return headerArquivoBB240().Escrever(v);
}

QString TTarvoRemDestBB240::MontarHeaderLote(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set(u"código do banco"_s, r.CodigoBanco)
        .Set(u"tipo de inscrição da empresa"_s, QString::number(r.TipoInscr))
        .Set(u"CNPJ/CPF da empresa"_s, m_inscricao)
        .Set(u"convênio"_s, r.NumeroConvenioRem.trimmed())
        .Set(u"carteira"_s, m_carteira)
        .Set(u"variação da carteira"_s, m_variacao)
        .Set(u"agência"_s, r.NumeroAgencia)
        .Set(u"dígito da agência"_s, r.DigitoAgencia.trimmed())
        .Set(u"conta"_s, r.NumeroConta)
        .Set(u"dígito da conta"_s, r.DigitoConta.trimmed())
        .Set(u"nome da empresa"_s, r.NomeEscrit)
        .Set(u"mensagem"_s, a.Mensagem)
        .Set(u"número da remessa"_s, FNumeroArquivo)
        .Set(u"data de gravação"_s, ::Date())
        .Set(u"data do crédito"_s, a.EmissaoBoleto == QStringLiteral("1") ? ::Date() : QDate());
    return headerLoteBB240().Escrever(v);
}

QStringList TTarvoRemDestBB240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const bool bancoGera = a.EmissaoBoleto.trimmed() == QStringLiteral("3");
    QStringList s;

    TnValoresFixos p;
    p.Set(u"código do banco"_s, r.CodigoBanco)
        .Set(u"sequência"_s, Sequencia())
        .Set(u"agência"_s, r.NumeroAgencia)
        .Set(u"dígito da agência"_s, r.DigitoAgencia.trimmed())
        .Set(u"conta"_s, r.NumeroConta)
        .Set(u"dígito da conta"_s, r.DigitoConta.trimmed())
        .Set(u"nosso número"_s, QString(bancoGera ? QStringLiteral("00000000000000000") : r.NossoNumero).remove(u'-'))
        .Set(u"código da carteira"_s, a.Carteira.trimmed().isEmpty() ? QStringLiteral("0") : a.Carteira.left(1))
        .Set(u"tipo de documento"_s, !bancoGera && a.Carteira == QStringLiteral("18") ? QStringLiteral("1")
                                                                                   : QStringLiteral("2"))
        .Set(u"emissão do boleto"_s, a.EmissaoBoleto)
        .Set(u"distribuição do boleto"_s, m_distribuicao)
        .Set(u"número do documento"_s, r.NumeroDctoCR)
        .Set(u"vencimento"_s, r.DataVctoCR)
        .Set(u"valor do título"_s, r.ValorCR)
        .Set(u"espécie do título"_s, a.EspecieTitulo.trimmed())
        .Set(u"emissão"_s, r.DataEmissaoCR)
        .Set(u"código do juro"_s, a.Juro)
        .Set(u"juro por dia"_s, JuroDia(a.Juro, r.ValorCR, r.TaxaJuroConta))
        .Set(u"uso da empresa"_s, r.NumeroDctoCR)
        .Set(u"código de protesto"_s, a.Protesto)
        .Set(u"prazo de protesto"_s, m_diasProtesto);
    s << segmentoPBB240().Escrever(p);
    FTotalLote = FTotalLote + r.ValorCR;

    TnValoresFixos q;
    q.Set(u"código do banco"_s, r.CodigoBanco).Set(u"sequência"_s, Sequencia());
    ValoresPagadorCnab240(q, r);
    s << segmentoQBB240().Escrever(q);

    const bool multa = a.Multa != QStringLiteral("0");
    TnValoresFixos rr;
    rr.Set(u"código do banco"_s, r.CodigoBanco)
        .Set(u"sequência"_s, Sequencia())
        .Set(u"código da multa"_s, a.Multa)
        .Set(u"data da multa"_s, multa ? r.DataVctoCR : QDate())
        .Set(u"multa"_s, multa ? r.TaxaMultaConta : Decimal(0));
    s << segmentoRBB240().Escrever(rr);
    return s;
}

QString TTarvoRemDestBB240::MontarTrailerLote(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set(u"código do banco"_s, Registro.CodigoBanco).Set(u"quantidade de registros"_s, RegistrosLote()).Set(u"valor total"_s, FTotalLote);
    return trailerLoteBB240().Escrever(v);
}

QString TTarvoRemDestBB240::MontarTrailerArquivo(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set(u"código do banco"_s, Registro.CodigoBanco).Set(u"quantidade de registros"_s, RegistrosArquivo());
    return trailerArquivoBB240().Escrever(v);
}

// ------------------------------------------------------------------ return

qint64 TTarvoRemDestBB240::ChaveNossoNumero(const TnLinhaFixa& t, int digitosConvenio)
{
    const int n = std::clamp(digitosConvenio, 0, 19);
    QString chave = t.Texto(QStringLiteral("nosso número")).mid(n).trimmed();
    if (n <= 6) chave.chop(1);
    return ChaveExigida(t, chave, QStringLiteral("nosso número"));
}

bool TTarvoRemDestBB240::LerTitulo(TnTituloRetorno240& t)
{
    LerContaSegmentoT(t);
    t.Chave = ChaveNossoNumero(t.T, ContCharConvenio);
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    t.Juro = ValorExigido(t.U, QStringLiteral("juros, multa e encargos"));
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    t.Data = DataExigida(t.U, QStringLiteral("data da ocorrência"));
    // Nothing paid, charged or granted: nothing to show.
    return !(t.Pago.isZero() && t.Tarifa.isZero() && t.Desconto.isZero() && t.Juro.isZero());
}
