#include "remittance/TarvoRemDestCECRED240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "campos/CAIXACONTA.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include <algorithm>

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestCECRED240> registroAilos240("TTarvoRemDestCECRED240");

namespace {

const QString kAilos240 = QStringLiteral("AILOS 240");

const TnRegistroFixo& headerArquivoCECRED240()
{
    static const TnRegistroFixo r(kAilos240, "header do arquivo", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "0000"),
                                      Constante("tipo de registro", 8, "0"),
                                      Brancos(9, 9),
                                      Numero("tipo de inscrição da empresa", 18, 1),
                                      Numero("CNPJ/CPF da empresa", 19, 14),
                                      Texto("convênio", 33, 20),
                                      Numero("agência", 53, 5),
                                      Texto("dígito da agência", 58, 1),
                                      Numero("conta", 59, 12),
                                      Texto("dígito da conta", 71, 1),
                                      Brancos(72, 1),
                                      Nome("nome da empresa", 73, 30).Cortado(),
                                      Nome("nome do banco", 103, 30).Cortado(),
                                      Brancos(133, 10),
                                      Constante("código remessa", 143, "1"),
                                      Data("data de geração", 144, TnFormatoData::DDMMAAAA),
                                      Numero("hora de geração", 152, 6),
                                      Numero("número do arquivo", 158, 6),
                                      Constante("versão do leiaute", 164, "087"),
                                      Constante("densidade", 167, "00000"),
                                      Brancos(172, 69),
                                  });
    return r;
}

const TnRegistroFixo& headerLoteCECRED240()
{
    static const TnRegistroFixo r(kAilos240, "header do lote", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "0001"),
                                      Constante("tipo de registro", 8, "1"),
                                      Constante("operação", 9, "R"),
                                      Constante("serviço", 10, "01"),
                                      Brancos(12, 2),
                                      Constante("versão do leiaute do lote", 14, "045"),
                                      Brancos(17, 1),
                                      Numero("tipo de inscrição da empresa", 18, 1),
                                      Numero("CNPJ/CPF da empresa", 19, 15),
                                      Texto("convênio", 34, 20),
                                      Numero("agência", 54, 5),
                                      Texto("dígito da agência", 59, 1),
                                      Numero("conta", 60, 12),
                                      Texto("dígito da conta", 72, 1),
                                      Brancos(73, 1),
                                      Nome("nome da empresa", 74, 30).Cortado(),
                                      Brancos(104, 80),
                                      Numero("número da remessa", 184, 8),
                                      Data("data de gravação", 192, TnFormatoData::DDMMAAAA),
                                      Zeros(200, 8),
                                      Brancos(208, 33),
                                  });
    return r;
}

const TnRegistroFixo& segmentoPCECRED240()
{
    static const TnRegistroFixo r(kAilos240, "segmento P", 240,
                                  ControleSegmentoCnab240("P") + QList<TnCampoFixo>{
                                                              Numero("agência", 18, 5),
                                                              Texto("dígito da agência", 23, 1),
                                                              Numero("conta", 24, 12),
                                                              Texto("dígito da conta", 36, 1),
                                                              Brancos(37, 1),
                                                              Texto("nosso número", 38, 20),
                                                              Numero("carteira", 58, 1),
                                                              Constante("forma de cadastramento", 59, "1"),
                                                              Constante("tipo de documento", 60, "1"),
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
                                                              Data("data do juro", 119, TnFormatoData::DDMMAAAA),
                                                              Valor("juro", 127, 15),
                                                              Constante("código do desconto", 142, "0"),
                                                              Zeros(143, 53),
                                                              Texto("uso da empresa", 196, 25),
                                                              Texto("código de protesto", 221, 1),
                                                              Numero("prazo de protesto", 222, 2),
                                                              Texto("código de baixa", 224, 1),
                                                              Texto("prazo de baixa", 225, 3).Direita(),
                                                              Constante("moeda", 228, "09"),
                                                              Zeros(230, 10),
                                                              Brancos(240, 1),
                                                          });
    return r;
}

const TnRegistroFixo& segmentoQCECRED240()
{
    static const TnRegistroFixo r(kAilos240, "segmento Q", 240,
                                  ControleSegmentoCnab240("Q") + QList<TnCampoFixo>{
                                                              Numero("tipo de inscrição do pagador", 18, 1),
                                                              Numero("CNPJ/CPF do pagador", 19, 15),
                                                              Nome("nome do pagador", 34, 40).Cortado(),
                                                              Nome("endereço do pagador", 74, 40).Cortado(),
                                                              Nome("bairro do pagador", 114, 15).Cortado(),
                                                              Texto("CEP do pagador", 129, 8),
                                                              Nome("cidade do pagador", 137, 15).Cortado(),
                                                              Texto("UF do pagador", 152, 2).Direita(),
                                                              Constante("tipo de inscrição do avalista", 154, "0"),
                                                              Zeros(155, 15),
                                                              Brancos(170, 40),
                                                              Zeros(210, 3),
                                                              Brancos(213, 28),
                                                          });
    return r;
}

const TnRegistroFixo& segmentoRCECRED240()
{
    static const TnRegistroFixo r(kAilos240, "segmento R", 240,
                                  ControleSegmentoCnab240("R") + QList<TnCampoFixo>{
                                                              Zeros(18, 48),
                                                              Texto("código da multa", 66, 1),
                                                              Data("data da multa", 67, TnFormatoData::DDMMAAAA),
                                                              Valor("multa", 75, 15),
                                                              Brancos(90, 110),
                                                              Zeros(200, 16),
                                                              Brancos(216, 1),
                                                              Zeros(217, 12),
                                                              Brancos(229, 2),
                                                              Constante("aviso ao pagador", 231, "2"),
                                                              Brancos(232, 9),
                                                          });
    return r;
}

const TnRegistroFixo& trailerLoteCECRED240()
{
    static const TnRegistroFixo r(kAilos240, "trailer do lote", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "0001"),
                                      Constante("tipo de registro", 8, "5"),
                                      Brancos(9, 9),
                                      Numero("quantidade de registros", 18, 6),
                                      Zeros(24, 92),
                                      Brancos(116, 125),
                                  });
    return r;
}

const TnRegistroFixo& trailerArquivoCECRED240()
{
    static const TnRegistroFixo r(kAilos240, "trailer do arquivo", 240,
                                  {
                                      Numero("código do banco", 1, 3),
                                      Constante("lote", 4, "9999"),
                                      Constante("tipo de registro", 8, "9"),
                                      Brancos(9, 9),
                                      Constante("quantidade de lotes", 18, "000001"),
                                      Numero("quantidade de registros", 24, 6),
                                      Zeros(30, 6),
                                      Brancos(36, 205),
                                  });
    return r;
}

int inteiroCECRED240(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

const QStringList& TTarvoRemDestCECRED240::MovimentosLiquidacaoAilos()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("17"), QStringLiteral("76"), QStringLiteral("77")};
    return l;
}

qint64 TTarvoRemDestCECRED240::ChaveNossoNumero(const TnLinhaFixa& t, int digitosConvenio)
{
    const int n = std::clamp(digitosConvenio, 0, 19);
    return ChaveExigida(t, t.Texto(QStringLiteral("nosso número")).mid(n).trimmed(), QStringLiteral("nosso número"));
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestCECRED240::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    const QVariant convenio = nDMSQLDataSet().PegarValorCampo(
        campos::CAIXACONTA::Tabela, campos::CAIXACONTA::NUMEROCONVENIO,
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {r.CodigoCaixaConta}));
    if (convenio.isNull()) throw EnException(TarvoSRemessaConvenio());
    m_inscricao = LimparStrToInteger(r.InscrFederal, QStringLiteral("0"));
    m_distribuicao = a.EmissaoBoleto == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2");
    const int protesto = inteiroCECRED240(a.Protesto);
    m_diasProtesto = protesto == 1 || protesto == 2 ? a.ProtestoDias.trimmed() : QStringLiteral("0");
    if (m_diasProtesto.isEmpty()) m_diasProtesto = QStringLiteral("0");
}

QString TTarvoRemDestCECRED240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", r.TipoInscr)
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("convênio", r.NumeroConvenioRem)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nome da empresa", r.NomeEscrit)
        .Set("nome do banco", r.NomeBanco)
        .Set("data de geração", FDataArquivo)
        .Set("hora de geração", ::Now().time().toString(QStringLiteral("hhmmss")))
        .Set("número do arquivo", FNumeroArquivo);
    return headerArquivoCECRED240().Escrever(v);
}

QString TTarvoRemDestCECRED240::MontarHeaderLote(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("código do banco", r.CodigoBanco)
        .Set("tipo de inscrição da empresa", r.TipoInscr)
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("convênio", r.NumeroConvenioRem)
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nome da empresa", r.NomeEscrit)
        .Set("número da remessa", FNumeroArquivo)
        .Set("data de gravação", ::Date());
    return headerLoteCECRED240().Escrever(v);
}

QStringList TTarvoRemDestCECRED240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    QStringList s;

    TnValoresFixos p;
    p.Set("código do banco", r.CodigoBanco)
        .Set("sequência", Sequencia())
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.trimmed())
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.trimmed())
        .Set("nosso número", QString(r.NossoNumero).remove(u'-').trimmed())
        .Set("carteira", a.Carteira.trimmed().isEmpty() ? QStringLiteral("0") : a.Carteira.trimmed())
        .Set("emissão do boleto", a.EmissaoBoleto)
        .Set("distribuição do boleto", m_distribuicao)
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo.trimmed().isEmpty() ? QStringLiteral("0") : a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("código do juro", a.Juro)
        .Set("data do juro", r.DataVctoCR.addDays(1))
        // The rate itself, whatever the interest code.
        .Set("juro", r.TaxaJuroConta)
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("código de protesto", a.Protesto)
        .Set("prazo de protesto", m_diasProtesto)
        .Set("código de baixa", a.BxaDevolucao)
        .Set("prazo de baixa", a.BxaDevolucao == QStringLiteral("1")
                                   ? a.BxaDevolucaoDias.trimmed().rightJustified(3, u'0')
                                   : QString());
    s << segmentoPCECRED240().Escrever(p);
    FTotalLote = FTotalLote + r.ValorCR;

    TnValoresFixos q;
    q.Set("código do banco", r.CodigoBanco).Set("sequência", Sequencia());
    ValoresPagadorCnab240(q, r);
    s << segmentoQCECRED240().Escrever(q);

    // A fine is told in segment R, the column itself whatever its code.
    if (a.Multa != QStringLiteral("0")) {
        TnValoresFixos rr;
        rr.Set("código do banco", r.CodigoBanco)
            .Set("sequência", Sequencia())
            .Set("código da multa", a.Multa)
            .Set("data da multa", r.DataVctoCR.addDays(1))
            .Set("multa", r.TaxaMultaConta);
        s << segmentoRCECRED240().Escrever(rr);
    }
    return s;
}

QString TTarvoRemDestCECRED240::MontarTrailerLote(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set("código do banco", Registro.CodigoBanco).Set("quantidade de registros", RegistrosLote());
    return trailerLoteCECRED240().Escrever(v);
}

QString TTarvoRemDestCECRED240::MontarTrailerArquivo(const TnArgsRemessa&)
{
    TnValoresFixos v;
    v.Set("código do banco", Registro.CodigoBanco).Set("quantidade de registros", RegistrosArquivo());
    return trailerArquivoCECRED240().Escrever(v);
}

// ------------------------------------------------------------------ return

bool TTarvoRemDestCECRED240::LerTitulo(TnTituloRetorno240& t)
{
    LerContaSegmentoT(t);
    t.Chave = ChaveNossoNumero(t.T, ContCharConvenio);
    t.Tarifa = ValorExigido(t.T, QStringLiteral("tarifa"));
    t.Juro = ValorExigido(t.U, QStringLiteral("juros, multa e encargos"));
    t.Desconto = ValorExigido(t.U, QStringLiteral("desconto"));
    t.Abatimento = ValorExigido(t.U, QStringLiteral("abatimento"));
    t.Pago = ValorExigido(t.U, QStringLiteral("valor pago"));
    t.Data = DataExigida(t.U, QStringLiteral("data da ocorrência"));
    return true;
}
