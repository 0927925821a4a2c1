#include "remittance/TarvoRemDestHSBC240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "boleto/nBoleto.h"
#include "campos/CAIXACONTA.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include <algorithm>

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestHSBC240> registroHSBC240("TTarvoRemDestHSBC240");

namespace {

const QString kHSBC240 = QStringLiteral("HSBC 240");

const TnRegistroFixo& headerArquivoHSBC240()
{
    static const TnRegistroFixo r(kHSBC240, "header do arquivo", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "0000"),
                                      Constante("tipo de registro", 8, "0"),
                                      Brancos(9, 9),
                                      Texto("tipo de inscrição da empresa", 18, 1),
                                      Numero("CNPJ/CPF da empresa", 19, 14),
                                      Constante("cobrança", 33, "COB"),
                                      Constante("leiaute", 36, "CNAB"),
                                      Numero("convênio", 40, 13),
                                      Numero("agência", 53, 5),
                                      Constante("dígito da agência", 58, "0"),
                                      Numero("conta", 59, 12),
                                      Constante("dígito da conta", 71, "0"),
                                      Constante("dígito da agência e conta", 72, "0"),
                                      Nome("nome da empresa", 73, 30).Cortado(),
                                      Nome("nome do banco", 103, 30),
                                      Brancos(133, 10),
                                      Constante("código remessa", 143, "1"),
                                      Data("data de geração", 144, TnFormatoData::DDMMAAAA),
                                      Numero("hora de geração", 152, 6),
                                      Numero("número do arquivo", 158, 6),
                                      Constante("versão do leiaute", 164, "010"),
                                      Constante("densidade", 167, "00000"),
                                      Constante("uso do banco", 172, "S"),
                                      Brancos(173, 11),
                                      Constante("uso da empresa", 184, "N"),
                                      Brancos(185, 56),
                                  });
    return r;
}

const TnRegistroFixo& headerLoteHSBC240()
{
    static const TnRegistroFixo r(kHSBC240, "header do lote", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "0001"),
                                      Constante("tipo de registro", 8, "1"),
                                      Constante("operação", 9, "R"),
                                      Constante("serviço", 10, "01"),
                                      Constante("forma de lançamento", 12, "00"),
                                      Constante("versão do leiaute do lote", 14, "010"),
                                      Brancos(17, 1),
                                      Texto("tipo de inscrição da empresa", 18, 1),
                                      Numero("CNPJ/CPF da empresa", 19, 15),
                                      Constante("cobrança", 34, "COB"),
                                      Brancos(37, 4),
                                      Numero("convênio", 41, 13),
                                      Numero("agência", 54, 5),
                                      Texto("dígito da agência", 59, 1),
                                      Numero("conta", 60, 12),
                                      Constante("dígito da conta", 72, "0"),
                                      Constante("dígito da agência e conta", 73, "0"),
                                      Nome("nome da empresa", 74, 30).Cortado().Direita(),
                                      Nome("mensagem", 104, 40).Cortado().Direita(),
                                      Brancos(144, 40),
                                      Zeros(184, 8),
                                      Data("data de gravação", 192, TnFormatoData::DDMMAAAA),
                                      Data("data do crédito", 200, TnFormatoData::DDMMAAAA),
                                      Brancos(208, 33),
                                  });
    return r;
}

const TnRegistroFixo& segmentoPHSBC240()
{
    static const TnRegistroFixo r(kHSBC240, "segmento P", 240,
                                  ControleSegmentoCnab240("P") + QList<TnCampoFixo>{
                                                              Numero("agência", 18, 5),
                                                              Texto("dígito da agência", 23, 1),
                                                              Numero("conta", 24, 12),
                                                              Constante("dígito da conta", 36, "0"),
                                                              Constante("dígito da agência e conta", 37, "0"),
                                                              Texto("nosso número", 38, 11),
                                                              Brancos(49, 9),
                                                              Constante("carteira", 58, "1"),
                                                              Constante("forma de cadastramento", 59, "1"),
                                                              Constante("tipo de documento", 60, "1"),
                                                              Texto("emissão do boleto", 61, 1),
                                                              Texto("distribuição do boleto", 62, 1),
                                                              Texto("número do documento", 63, 10),
                                                              Brancos(73, 5),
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
                                                              Data("data do desconto", 143, TnFormatoData::DDMMAAAA),
                                                              Zeros(151, 45),
                                                              Texto("uso da empresa", 196, 25),
                                                              Texto("código de protesto", 221, 1),
                                                              Numero("prazo de protesto", 222, 2),
                                                              Constante("código de baixa", 224, "2"),
                                                              Constante("prazo de baixa", 225, "000"),
                                                              Constante("moeda", 228, "09"),
                                                              Brancos(230, 11),
                                                          });
    return r;
}

const TnRegistroFixo& segmentoQHSBC240()
{
    static const TnRegistroFixo r(kHSBC240, "segmento Q", 240,
                                  ControleSegmentoCnab240("Q") + QList<TnCampoFixo>{
                                                              Texto("tipo de inscrição do pagador", 18, 1),
                                                              Numero("CNPJ/CPF do pagador", 19, 15),
                                                              Nome("nome do pagador", 34, 40),
                                                              Nome("endereço do pagador", 74, 40).Cortado(),
                                                              Nome("bairro do pagador", 114, 15),
                                                              Numero("CEP do pagador", 129, 8).Direita(),
                                                              Nome("cidade do pagador", 137, 15),
                                                              Texto("UF do pagador", 152, 2),
                                                              Constante("tipo de inscrição do avalista", 154, "0"),
                                                              Zeros(155, 15),
                                                              Brancos(170, 71),
                                                          });
    return r;
}

const TnRegistroFixo& segmentoRHSBC240()
{
    static const TnRegistroFixo r(kHSBC240, "segmento R", 240,
                                  ControleSegmentoCnab240("R") + QList<TnCampoFixo>{
                                                              Zeros(18, 48),
                                                              Texto("código da multa", 66, 1),
                                                              Data("data da multa", 67, TnFormatoData::DDMMAAAA),
                                                              Valor("multa", 75, 15),
                                                              Brancos(90, 151),
                                                          });
    return r;
}

const TnRegistroFixo& trailerLoteHSBC240()
{
    static const TnRegistroFixo r(kHSBC240, "trailer do lote", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "0001"),
                                      Constante("tipo de registro", 8, "5"),
                                      Brancos(9, 9),
                                      Numero("quantidade de registros", 18, 6),
                                      Zeros(24, 23),
                                      Brancos(47, 23),
                                      Zeros(70, 23),
                                      Brancos(93, 148),
                                  });
    return r;
}

const TnRegistroFixo& trailerArquivoHSBC240()
{
    static const TnRegistroFixo r(kHSBC240, "trailer do arquivo", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "9999"),
                                      Constante("tipo de registro", 8, "9"),
                                      Brancos(9, 9),
                                      Constante("quantidade de lotes", 18, "000001"),
                                      Numero("quantidade de registros", 24, 6),
                                      Brancos(30, 211),
                                  });
    return r;
}

} // namespace

const QStringList& TTarvoRemDestHSBC240::MovimentosLiquidacaoHSBC()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("17")};
    return l;
}

QString TTarvoRemDestHSBC240::NossoNumeroSegmentoP(const QString& tipoCobranca, const QString& convenio,
                                                   const QString& nossoNumero)
{
    if (tipoCobranca != QStringLiteral("1")) return nossoNumero.left(11);
    const QString sequencia = nossoNumero.left(std::max<qsizetype>(0, nossoNumero.size() - 3)).rightJustified(5, u'0');
    return GerarNossoNumero(399, convenio, sequencia, true, 0, QDate(), 0, 0).left(11);
}

Decimal TTarvoRemDestHSBC240::Multa(const QString& multa, const Decimal& taxa)
{
    if (multa == QStringLiteral("0")) return Decimal(0);
    if (multa == QStringLiteral("1")) return taxa / Decimal(100);
    return taxa;
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestHSBC240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const QVariant convenio = nDMSQLDataSet().PegarValorCampo(
        campos::CAIXACONTA::Tabela, campos::CAIXACONTA::NUMEROCONVENIOREMESSA,
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {r.CodigoCaixaConta}));
    if (convenio.isNull()) throw EnException(TarvoSRemessaConvenio());
    m_convenio = convenio.toString().trimmed();
    if (m_convenio.isEmpty()) m_convenio = QStringLiteral("0");
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    m_diasProtesto = a.Protesto == QStringLiteral("1") ? a.ProtestoDias.trimmed() : QStringLiteral("0");
    if (m_diasProtesto.isEmpty()) m_diasProtesto = QStringLiteral("0");
}

QString TTarvoRemDestHSBC240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("convênio", m_convenio)
        .Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("nome do banco", r.NomeBanco)
        .Set("data de geração", FDataArquivo)
        .Set("hora de geração", ::Now().time().toString(QStringLiteral("hhmmss")))
        .Set("número do arquivo", FNumeroArquivo);
    return headerArquivoHSBC240().Escrever(v);
}

QString TTarvoRemDestHSBC240::MontarHeaderLote(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("convênio", m_convenio)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.left(1))
        .Set("conta", r.NumeroConta)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("mensagem", a.Mensagem)
        .Set("data de gravação", FDataArquivo)
        .Set("data do crédito", ::Date());
    return headerLoteHSBC240().Escrever(v);
}

QStringList TTarvoRemDestHSBC240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    QStringList s;

    TnValoresFixos p;
    p.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.left(1))
        .Set("conta", r.NumeroConta)
        .Set("nosso número", NossoNumeroSegmentoP(a.TipoCobranca, r.NumeroConvenio, r.NossoNumero))
        .Set("emissão do boleto", a.EmissaoBoleto)
        .Set("distribuição do boleto", a.EmissaoBoleto == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2"))
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo.trimmed().isEmpty() ? QStringLiteral("0") : a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("código do juro", a.Juro)
        .Set("juro por dia", JuroDia(a.Juro, r.ValorCR, r.TaxaJuroConta))
        .Set("data do desconto", r.DataVctoCR)
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("código de protesto", a.Protesto)
        .Set("prazo de protesto", m_diasProtesto);
    s << segmentoPHSBC240().Escrever(p);
    FTotalLote = FTotalLote + r.ValorCR;

    TnValoresFixos q;
    q.Set("código do banco", r.CodigoBanco).Set("sequência", Sequencia());
    ValoresPagadorCnab240(q, r);
    s << segmentoQHSBC240().Escrever(q);

    TnValoresFixos rr;
    rr.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("código da multa", a.Multa)
        .Set("data da multa", r.DataVctoCR.addDays(1))
        .Set("multa", Multa(a.Multa, r.TaxaMultaConta));
    s << segmentoRHSBC240().Escrever(rr);
    return s;
}

QString TTarvoRemDestHSBC240::MontarTrailerLote(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set("código do banco", Registro.CodigoBanco).Set("quantidade de registros", RegistrosLote());
    return trailerLoteHSBC240().Escrever(v);
}

QString TTarvoRemDestHSBC240::MontarTrailerArquivo(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set("código do banco", Registro.CodigoBanco).Set("quantidade de registros", RegistrosArquivo());
    return trailerArquivoHSBC240().Escrever(v);
}

// ------------------------------------------------------------------ return

bool TTarvoRemDestHSBC240::LerTitulo(TnTituloRetorno240& t)
{
    LerContaSegmentoT(t);
    // The key: the five digits at 43-47; the row shows 47-56, "-" and 57,
    // or, when no receivable has the key, the our-number sent (38-48).
    t.Chave = ChaveExigida(t.T, t.T.Pos(43, 47).trimmed(), QStringLiteral("nosso número"));
    t.NossoNumero = t.T.Pos(47, 56) + u'-' + t.T.Pos(57, 57);
    t.NossoNumeroSemTitulo = t.T.Pos(38, 48);
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    // Interest is only what is paid above the title.
    t.Juro = Decimal(0);
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    t.Data = DataExigida(t.U, QStringLiteral("data da ocorrência"));
    return true;
}
