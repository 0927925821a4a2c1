#include "remittance/TarvoRemDestREAL240_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestREAL240> registroReal240("TTarvoRemDestREAL240");

namespace {

const QString kReal240 = QStringLiteral("Real 240");

const TnRegistrosCnab240& registrosREAL240()
{
    static const TnRegistrosCnab240 r(kReal240, {
        {TnRegistroCnab240::HeaderArquivo,
         {
             Constante("controle", 1, "35600000"),
             Nome("nome da empresa", 73, 30).Cortado().Direita(),
             Nome("nome do banco", 103, 30).Direita(),
             Constante("versão do leiaute", 164, "040"),
             Constante("uso exclusivo", 226, "000"),
         }},
        {TnRegistroCnab240::HeaderLote,
         {
             Constante("controle", 1, "35600011R01  040 "),
             Texto("CNPJ/CPF da empresa", 19, 15),
             Brancos(34, 20),
             Brancos(59, 1),
             Brancos(72, 2),
             Nome("nome da empresa", 74, 30).Cortado().Direita(),
             Nome("mensagem", 104, 40).Cortado().Direita(),
             Zeros(184, 8),
         }},
        {TnRegistroCnab240::SegmentoP,
         {
             Constante("controle", 1, "35600013"),
             Brancos(23, 1),
             Zeros(36, 15),
             Numero("nosso número", 51, 7),
             Zeros(58, 3),
             Brancos(62, 1),
             Texto("número do documento", 63, 15).Cortado(),
             Valor("juro por dia", 127, 15),
             Texto("uso da empresa", 196, 25).Direita(),
             Brancos(225, 3),
             Texto("número do contrato", 230, 10).Cortado(),
         }},
        {TnRegistroCnab240::SegmentoQ,
         {
             Constante("controle", 1, "35600013"),
             Texto("CNPJ/CPF do pagador", 19, 15),
             Numero("CEP do pagador", 129, 8).Direita(),
             Nome("cidade do pagador", 137, 15).Cortado().Direita(),
             Zeros(210, 3),
         }},
        {TnRegistroCnab240::SegmentoR,
         {
             Constante("controle", 1, "35600013"),
             Zeros(67, 8),
         }},
        {TnRegistroCnab240::TrailerLote,
         {
             Constante("controle", 1, "35600015"),
             Zeros(24, 92),
         }},
        {TnRegistroCnab240::TrailerArquivo,
         {
             Constante("controle", 1, "35699999"),
             Brancos(30, 211),
         }},
    });
    return r;
}

const TnRegistroFixo& inscricao15()
{
    static const TnRegistroFixo r(kReal240, "inscrição", 15, {Numero("inscrição", 1, 15)});
    return r;
}

} // namespace

const QStringList& TTarvoRemDestREAL240::MovimentosLiquidacaoReal()
{
    static const QStringList l{QStringLiteral("06"), QStringLiteral("17")};
    return l;
}

QString TTarvoRemDestREAL240::Inscricao15(int tipo, const QString& inscricao, const QString& campo)
{
    QString digitos = LimparStrToInteger(inscricao, QStringLiteral("0"));
    if (tipo == 1) digitos = digitos.left(9) + QStringLiteral("0000") + digitos.mid(9);
    try {
        return inscricao15().Escrever(TnValoresFixos().Set("inscrição", digitos));
    } catch (const EnLarguraFixa&) {
        throw EnLarguraFixa(QStringLiteral("Campo %1: '%2' não cabe nas 15 posições do arquivo.").arg(campo, digitos),
                            kReal240, QStringLiteral("inscrição"), campo);
    }
}

// ------------------------------------------------------------------ remittance

void TTarvoRemDestREAL240::PrepararRemessa(const TnArgsRemessa& a)
{
    m_inscricao = LimparStrToInteger(Registro.InscrFederal, QStringLiteral("0"));
    m_diasProtesto = a.Protesto == QStringLiteral("1") ? a.ProtestoDias.trimmed() : QStringLiteral("0");
    if (m_diasProtesto.isEmpty()) m_diasProtesto = QStringLiteral("0");
}

QString TTarvoRemDestREAL240::MontarHeaderArquivo(const TnArgsRemessa&)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", m_inscricao)
        .Set("convênio", QString::number(r.NumeroAgencia).rightJustified(5, u'0') +
                             QString::number(r.NumeroConta).rightJustified(12, u'0'))
        .Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.left(1))
        .Set("conta", r.NumeroConta)
        .Set("dígito da conta", r.DigitoConta.left(1))
        .Set("nome da empresa", r.NomeEscrit)
        .Set("nome do banco", r.NomeBanco)
        .Set("data de geração", FDataArquivo)
        .Set("hora de geração", ::Now().time().toString(QStringLiteral("hhmmss")))
        .Set("número do arquivo", FNumeroArquivo);
    return registrosREAL240().Registro(TnRegistroCnab240::HeaderArquivo).Escrever(v);
}

QString TTarvoRemDestREAL240::MontarHeaderLote(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    v.Set("tipo de inscrição da empresa", QString::number(r.TipoInscr))
        .Set("CNPJ/CPF da empresa", Inscricao15(r.TipoInscr, r.InscrFederal, QStringLiteral("CNPJ/CPF da empresa")))
        .Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("mensagem", a.Mensagem)
        .Set("data de gravação", FDataArquivo);
    return registrosREAL240().Registro(TnRegistroCnab240::HeaderLote).Escrever(v);
}

QStringList TTarvoRemDestREAL240::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    QStringList s;

    TnValoresFixos p;
    p.Set("sequência", Sequencia())
        .Set("agência", r.NumeroAgencia)
        .Set("conta", r.NumeroConta)
        .Set("nosso número", r.NossoNumero.trimmed())
        .Set("emissão do boleto", a.EmissaoBoleto)
        .Set("número do documento", r.NumeroDctoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("valor do título", r.ValorCR)
        .Set("espécie do título", a.EspecieTitulo.trimmed().isEmpty() ? QStringLiteral("0") : a.EspecieTitulo.trimmed())
        .Set("emissão", r.DataEmissaoCR)
        .Set("código do juro", a.Juro)
        .Set("data do juro", r.DataVctoCR)
        .Set("juro por dia", JuroDia(a.Juro, r.ValorCR, r.TaxaJuroConta))
        .Set("uso da empresa", r.NumeroDctoCR)
        .Set("código de protesto", a.Protesto)
        .Set("prazo de protesto", m_diasProtesto)
        // The contract, blank-filled to its ten positions.
        .Set("número do contrato", r.NumeroConvenioRem.trimmed());
    s << registrosREAL240().Registro(TnRegistroCnab240::SegmentoP).Escrever(p);
    FTotalLote = FTotalLote + r.ValorCR;

    TnValoresFixos q;
    q.Set("sequência", Sequencia())
        .Set("tipo de inscrição do pagador", QString::number(r.TipoInscrCli))
        .Set("CNPJ/CPF do pagador", Inscricao15(r.TipoInscrCli, r.InscrFederalCli, QStringLiteral("CNPJ/CPF do pagador")))
        .Set("nome do pagador", r.RazaoSocialCliente)
        .Set("endereço do pagador", EnderecoPagadorCnab240(r))
        .Set("bairro do pagador", r.BairroEnderCliente)
        .Set("CEP do pagador", TirarMascaraCEP(r.CEPEnderCliente))
        .Set("cidade do pagador", r.NomeMunic)
        .Set("UF do pagador", r.SiglaEstado);
    s << registrosREAL240().Registro(TnRegistroCnab240::SegmentoQ).Escrever(q);

    const Decimal multa = a.Multa == QStringLiteral("0")   ? Decimal(0)
                          : a.Multa == QStringLiteral("1") ? r.TaxaMultaConta / Decimal(100)
                                                           : r.TaxaMultaConta;
    TnValoresFixos rr;
    rr.Set("sequência", Sequencia()).Set("código da multa", a.Multa).Set("multa", multa);
    s << registrosREAL240().Registro(TnRegistroCnab240::SegmentoR).Escrever(rr);
    return s;
}



// ------------------------------------------------------------------ return

TnCondicao TTarvoRemDestREAL240::RestricaoRetorno()
{
    return TnCondicao(QStringLiteral("cr.CODIGOCAIXACONTA in (select CODIGOCAIXACONTA from CAIXACONTA where CODIGOBANCO in "
                                     "(?, ?))"),
                      {356, 275});
}

bool TTarvoRemDestREAL240::ContaDoTitulo(const TnTituloRetorno240& t, QVariant& caixa)
{
    for (const int banco : {356, 275})
        if (VerificarCfgBancaria(caixa, banco, t.Agencia, t.Conta, QString())) return true;
    return false;
}

bool TTarvoRemDestREAL240::LerTitulo(TnTituloRetorno240& t)
{
    // Amounts of segment U left blank read as zero.
    auto valor = [&t](const QString& campo) {
        return t.U.Texto(campo).trimmed().isEmpty() ? Decimal(0) : ValorExigido(t.U, campo);
    };
    LerContaSegmentoT(t);
    t.Chave = ChaveExigida(t.T, t.T.Pos(45, 57).trimmed(), QStringLiteral("nosso número"));
    t.NossoNumero = t.T.Pos(45, 57);
    // Interest is only what is paid above the title.
    t.Juro = Decimal(0);
    t.Desconto = valor(QStringLiteral("desconto"));
    t.Abatimento = valor(QStringLiteral("abatimento"));
    t.Pago = valor(QStringLiteral("valor pago"));
    // The date of receipt is the credit date.
    LerDataPagamento(t, t.U, QStringLiteral("data do crédito"));
    return true;
}

const TnRegistrosCnab240* TTarvoRemDestREAL240::Registros240() const { return &registrosREAL240(); }
