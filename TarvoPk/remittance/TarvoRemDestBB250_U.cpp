/*
 * Writes a 250-position remittance: a header, then for each title its message records followed by
 * the title record, and a trailer with the record count. PrepararRemessa must run first, as the
 * agreement's length and the wallet it finds (m_sete, m_carteira17) steer both the header and the
 * titles. MontarSegmentos looks for the title's invoice, loads it with CarregarServicosNota and
 * has MensagensTitulo turn it into lines. Records pass through maiusculas only after they are laid
 * out, except the trailer. Reading a return is refused.
 */
#include "remittance/TarvoRemDestBB250_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QSqlQuery>

using namespace larguraFixa;

static const TnRegistroDestinoRemessa<TTarvoRemDestBB250> registroBB250("TTarvoRemDestBB250");

namespace {

const QString kBB250 = QStringLiteral("BB 250");

const TnRegistroFixo& headerBB250()
{
    // The agreement has two places, 24-29 for six digits and 241-247 for seven.
    // MontarHeaderArquivo fills one and passes an empty text for the other, so both fields must
    // stay in the layout.
    static const TnRegistroFixo r(kBB250, "header", 250,
                                  {
                                      Constante("tipo de registro", 1, "01"),
                                      Numero("agência", 3, 4),
                                      Texto("dígito da agência", 7, 1),
                                      Numero("beneficiário", 8, 9),
                                      Numero("dígito do beneficiário", 17, 1),
                                      Numero("carteira", 18, 3),
                                      Numero("variação da carteira", 21, 3),
                                      Numero("convênio de seis dígitos", 24, 6),
                                      Nome("nome da empresa", 30, 45),
                                      TextoLivre("nome fantasia", 75, 10),
                                      Numero("postagem", 85, 2).Direita(),
                                      Nome("endereço da empresa", 87, 60),
                                      Numero("CEP da empresa", 147, 8).Direita(),
                                      Nome("cidade e UF da empresa", 155, 20),
                                      Numero("número do arquivo", 175, 7),
                                      Constante("indicador", 182, "N"),
                                      Brancos(183, 4),
                                      Texto("serviço", 187, 8),
                                      Brancos(195, 46),
                                      Texto("convênio de sete dígitos", 241, 7),
                                      Brancos(248, 3),
                                  });
    return r;
}

const TnRegistroFixo& mensagem()
{
    // Six fixed characters, four lines of 60 and four blanks make up the 250. MensagensTitulo
    // counts on four lines a record and builds their names from "linha 1" to "linha 4".
    static const TnRegistroFixo r(kBB250, "mensagem", 250,
                                  {
                                      Constante("tipo de registro", 1, "051111"),
                                      TextoLivre("linha 1", 7, 60),
                                      TextoLivre("linha 2", 67, 60),
                                      TextoLivre("linha 3", 127, 60),
                                      TextoLivre("linha 4", 187, 60),
                                      Brancos(247, 4),
                                  });
    return r;
}

// Positions 1 to 181, the same in both forms of the title record.
QList<TnCampoFixo> tituloInicio()
{
    return {
        Texto("tipo de registro", 1, 2),
        Texto("tipo de inscrição do pagador", 3, 1),
        Numero("CNPJ/CPF do pagador", 4, 15),
        Nome("nome do pagador", 19, 60),
        Nome("endereço do pagador", 79, 60),
        Numero("CEP do pagador", 139, 8),
        Nome("cidade do pagador", 147, 18),
        Texto("UF do pagador", 165, 2),
        Data("emissão", 167, TnFormatoData::DDMMAA),
        Data("vencimento", 173, TnFormatoData::DDMMAA),
        Constante("aceite", 179, "N"),
        Texto("espécie do título", 180, 2),
    };
}

// Positions 209 to 250, again common to both forms. The part between, 182 to 208, is what titulo
// adds.
QList<TnCampoFixo> tituloFim()
{
    return {
        Constante("moeda", 209, "09"), Zeros(211, 15), Valor("valor do título", 226, 15),
        Numero("protesto", 241, 2),    Brancos(243, 6), Constante("fim", 249, "00"),
    };
}

// Gives the title layout for an agreement of seven digits (true) or the other one. Both fill the
// same 27 positions in the middle, 17 + 10 against 11 + 1 + 15, so the common end always starts at
// 209.
const TnRegistroFixo& titulo(bool sete)
{
    static const TnRegistroFixo t11(kBB250, "título", 250,
                                    tituloInicio() +
                                        QList<TnCampoFixo>{Numero("nosso número", 182, 17),
                                                           Texto("número do documento", 199, 10)} +
                                        tituloFim());
    static const TnRegistroFixo t10(kBB250, "título", 250,
                                    tituloInicio() +
                                        QList<TnCampoFixo>{Numero("nosso número", 182, 11),
                                                           Texto("dígito do nosso número", 193, 1),
                                                           Texto("número do documento", 194, 15)} +
                                        tituloFim());
    return sete ? t11 : t10;
}

const TnRegistroFixo& trailerBB250()
{
    // The count takes 15 positions from 3 on; the record has no place for a total amount.
    static const TnRegistroFixo r(kBB250, "trailer", 250,
                                  {Constante("tipo de registro", 1, "99"), Numero("quantidade de registros", 3, 15),
                                   Brancos(18, 233)});
    return r;
}

// Letters a-z in upper case, the rest as it is.
QString maiusculas(QString t)
{
    // Replaces one character by one, so a finished record keeps its length and its positions. A
    // full Unicode conversion could lengthen it, as "ß" becomes "SS". Accented letters stay as
    // they are.
    for (QChar& c : t)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return t;
}

QString endereco(const QString& lograd, const QString& ender, int numero, const QString& complemento)
{
    // Number 0 means that the address has none: "Rua", "das Flores", 120, "Sala 2" gives "Rua das
    // Flores 120 Sala 2", and with 0 "Rua das Flores SN Sala 2". The result may be longer than the
    // field; callers cut it.
    return lograd + u' ' + ender.trimmed() + u' ' +
           (numero != 0 ? QString::number(numero) + u' ' + complemento : QStringLiteral("SN ") + complemento);
}

} // namespace

QString TTarvoRemDestBB250::TarvoSMensagemSemEspaco()
{
    return QStringLiteral("Existem lançamentos que não foram gerados com a mensagem do campo 'Mensagem Boleto' por "
                          "falta de espaços.");
}

// Two decimals after a comma: 1234.5 becomes "1234,50".
QString TTarvoRemDestBB250::ValorTexto(const Decimal& v) { return v.toString(2).replace(u'.', u','); }

void TTarvoRemDestBB250::Ler(const QString&, const QString&, const QString&, const QDate&)
{
    // Thrown before the arguments are looked at, so a call changes nothing.
    throw EnException(QStringLiteral("O arquivo de 250 posições não possui o método ler pois este é o mesmo  do arquivo "
                                     "de 240 posições, utilize o 240 para leitura do retorno."));
}

void TTarvoRemDestBB250::CarregarServicosNota(int escrit, const QString& serie, qint64 numero)
{
    // Both results are reset first, so an invoice that isn't found leaves no services and zero
    // taxes instead of those of the title before.
    Servicos.clear();
    ValorRetido = Decimal(0);
    // "order by 1" is the service code, the first column selected; that column is there for the
    // order alone and is not read. Moving it would change the order of the printed lines.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select sni.CODIGOSERVICOESCRIT, se.DESCRSERVICOESCRIT, sni.VALORTOTALSERVNOTAITEM from "
                       "SERVICONOTAITEM sni join SERVICOESCRIT se on sni.CODIGOSERVICOESCRIT = se.CODIGOSERVICOESCRIT "
                       "where sni.CODIGOESCRIT = ? and sni.SERIENS = ? and sni.NUMERONS = ? order by 1, sni.SEQSERVNOTAITEM"),
        {escrit, serie, numero});
    while (q.next()) Servicos.append({q.value(1).toString(), Decimal::fromVariant(q.value(2), 2)});
    QSqlQuery r = nDMConexao().Executar(
        QStringLiteral("select VALORIRRF + VALORCSLL + VALORPIS + VALORCOFINS + VALORINSS + VALORISSRETIDO from "
                       "SERVICONOTA where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
        {escrit, serie, numero});
    // Without a row for the invoice the zero set above stands.
    if (r.next()) ValorRetido = Decimal::fromVariant(r.value(0), 2);
}

QString TTarvoRemDestBB250::PegarNomeFantasia(int escrit)
{
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select e.NOMEFANTASIA from ESCRITORIO es join ESTAB e on e.CODIGOEMPRESA = es.CODIGOEMPRESA "
                       "and e.CODIGOESTAB = es.CODIGOESTAB where es.CODIGOESCRIT = ?"),
        {escrit});
    // An office without an establishment row gives an empty name, and the header still goes out.
    return q.next() ? q.value(0).toString() : QString();
}

// Shares out the lines by priority: services first, then the user's message, then the retained
// taxes. Works on its arguments alone, so the caller must load the invoice beforehand and act on
// semEspaco itself.
QStringList TTarvoRemDestBB250::MensagensTitulo(const QList<std::pair<QString, Decimal>>& servicos,
                                                const QString& mensagemBoleto, const Decimal& retido, bool& semEspaco)
{
    // Eight lines at four a record limit a title to two message records.
    constexpr int maximo = 8;
    QStringList linhas;
    for (const auto& [descricao, valor] : servicos) {
        // Services past the eighth are dropped without setting semEspaco, which speaks of the
        // user's message alone.
        if (linhas.size() == maximo) break;
        linhas << (LimparAcentuacao(descricao) + QStringLiteral(" R$ ") + ValorTexto(valor)).left(60);
    }
    // Set on every call, so the caller's earlier value doesn't matter.
    semEspaco = false;
    bool cabe = true;
    const QString m = mensagemBoleto.trimmed();
    if (!m.isEmpty()) {
        // With seven services the message takes the eighth line; with eight it has no place and
        // semEspaco tells the caller.
        if (linhas.size() < maximo) {
            linhas << m.left(60);
        } else {
            semEspaco = true;
            cabe = false;
        }
    }
    // Taxes get a line only if one is left: six services and a message leave the eighth for them,
    // seven services and a message leave none.
    if (cabe && retido > Decimal(0) && linhas.size() < maximo)
        linhas << (QStringLiteral("Impostos Retidos(-) R$ ") + ValorTexto(retido)).left(60);
    QStringList registros;
    // Five lines give two records, the second with one line and three blanks; no lines give no
    // record.
    for (qsizetype i = 0; i < linhas.size(); i += 4) {
        TnValoresFixos v;
        for (int k = 0; k < 4; ++k)
            v.Set(QStringLiteral("linha %1").arg(k + 1), i + k < linhas.size() ? linhas[i + k] : QString());
        registros << maiusculas(mensagem().Escrever(v));
    }
    return registros;
}

void TTarvoRemDestBB250::PrepararRemessa(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    // Account data are read once, from the account of the record that is current now, and hold for
    // the whole file.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOCEDENTE, NUMEROCONVENIOREMESSA from CAIXACONTA where CODIGOCAIXACONTA = ?"),
        {r.CodigoCaixaConta});
    // Without the account there is no assignor or agreement to write, so the run stops with the
    // account's code in the message.
    if (!q.next())
        throw EnException(QStringLiteral("A conta caixa %1 não foi encontrada; o arquivo de remessa não foi gerado.")
                              .arg(r.CodigoCaixaConta));
    const QString cedente = q.value(0).toString();
    m_convenio = q.value(1).toString().trimmed();
    // The hyphen parts the assignor from its check digit: "12345-6" gives "12345" and "6".
    const int traco = cedente.indexOf(u'-');
    m_beneficiario = traco < 0 ? QString() : cedente.left(traco);
    m_digito = traco < 0 ? cedente : cedente.mid(traco + 1);
    // Exactly seven characters, after trimming, choose the seven-digit form. The flag decides the
    // place of the agreement in the header, the record type and the layout of the title, which
    // have to agree.
    m_sete = m_convenio.size() == 7;
    // Only the first two characters count, because the wallet text may carry the variation after
    // them.
    m_carteira17 = a.Carteira.left(2) == QStringLiteral("17");
}

QString TTarvoRemDestBB250::MontarHeaderArquivo(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    TnValoresFixos v;
    // Wallet text "17019" is split into wallet "17" and variation "019". The service name depends
    // on the same wallet 17 that shortens the payer's fields in MontarSegmentos.
    v.Set("agência", r.NumeroAgencia)
        .Set("dígito da agência", r.DigitoAgencia.left(1))
        .Set("beneficiário", m_beneficiario)
        .Set("dígito do beneficiário", m_digito)
        .Set("carteira", a.Carteira.left(2))
        .Set("variação da carteira", a.Carteira.mid(2))
        .Set("convênio de seis dígitos", m_sete ? QString() : m_convenio)
        .Set("nome da empresa", r.NomeEscrit)
        .Set("nome fantasia", PegarNomeFantasia(r.CodigoEscrit))
        .Set("postagem", a.PostagemTitulo)
        .Set("endereço da empresa",
             endereco(r.LogradEscrit, r.EnderecoEscrit, r.NumEnderEscrit, r.ComplEnderEscrit).left(40))
        .Set("CEP da empresa", LimparStrToInteger(r.CepEnderEscrit, QStringLiteral("0")))
        .Set("cidade e UF da empresa", r.MunicEscrit + u' ' + r.SiglaEstadoEscrit)
        .Set("número do arquivo", FNumeroArquivo)
        .Set("serviço", m_carteira17 ? QStringLiteral("CBR641") : QStringLiteral("CBR454"))
        .Set("convênio de sete dígitos", m_sete ? m_convenio.rightJustified(7, u'0') : QString());
    return maiusculas(headerBB250().Escrever(v));
}

QStringList TTarvoRemDestBB250::MontarSegmentos(const TnArgsRemessa& a)
{
    const TnRegistroRemessa& r = Registro;
    QStringList s;
    // The invoice of the title: the letters of its document are the series,
    // its digits the number.
    QString serie;
    // "A1234" gives series "A" and number 1234. A document made only of digits has no series, so
    // no invoice is looked up and the title goes out without message records.
    for (const QChar c : r.NumeroDctoCR)
        if (c.isLetter()) serie += c;
    if (!serie.isEmpty()) {
        CarregarServicosNota(r.CodigoEscrit, serie, LimparStrToInteger(r.NumeroDctoCR, QStringLiteral("0")).toLongLong());
        bool semEspaco = false;
        s << MensagensTitulo(Servicos, a.Mensagem, ValorRetido, semEspaco);
        // Only a warning: the title is still written, without the user's message.
        if (semEspaco) SetMensagem(TarvoSMensagemSemEspaco(), ntMsgAviso);
    }
    // None of these layouts has a sequence field, so Sequencia() is called just to advance the
    // count, once for each message record; the title makes its own call below.
    for (qsizetype i = 0; i < s.size(); ++i) Sequencia();

    // Types 1 and 2 send the payer's number. Any other type is written as "3" with an empty
    // number, so the two fields never contradict each other.
    const bool inscrito = r.TipoInscrCli == 1 || r.TipoInscrCli == 2;
    // Wallet 17 allows less text than the fields hold: 37 characters for name and address and 15
    // for the city. Other wallets pass the text on uncut, apart from the address, which is held to
    // 40 for all.
    const auto corte = [this](const QString& t, int n) { return m_carteira17 ? t.left(n) : t; };
    TnValoresFixos v;
    // Type 11 or 10 comes from the flag that also picks the layout in titulo below; changing one
    // without the other would put the our-number in the wrong columns.
    v.Set("tipo de registro", m_sete ? QStringLiteral("11") : QStringLiteral("10"))
        .Set("tipo de inscrição do pagador", inscrito ? QString::number(r.TipoInscrCli) : QStringLiteral("3"))
        .Set("CNPJ/CPF do pagador", inscrito ? LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")) : QString())
        .Set("nome do pagador", corte(r.RazaoSocialCliente, 37))
        .Set("endereço do pagador",
             corte(endereco(r.LogradCliente, r.EnderecoCliente, r.NumEnderCliente, r.ComplEnderCliente).left(40), 37))
        .Set("CEP do pagador", LimparStrToInteger(r.CEPEnderCliente, QStringLiteral("0")))
        .Set("cidade do pagador", corte(r.NomeMunic, 15))
        .Set("UF do pagador", r.SiglaEstado)
        .Set("emissão", r.DataEmissaoCR)
        .Set("vencimento", r.DataVctoCR)
        .Set("espécie do título", a.EspecieTitulo)
        .Set("valor do título", r.ValorCR)
        .Set("protesto", m_carteira17 ? a.Protesto : QString());
    // The seven-digit form takes the our-number whole, in a single field without a check digit of
    // its own.
    if (m_sete) {
        v.Set("nosso número", r.NossoNumero).Set("número do documento", r.NumeroDctoCR);
    } else {
        // "12345678901-5" gives "12345678901" and, skipping the hyphen at index 11, the digit "5"
        // at index 12. A number shorter than 13 characters gets "0" as its digit.
        v.Set("nosso número", r.NossoNumero.left(11))
            .Set("dígito do nosso número", r.NossoNumero.size() >= 13 ? r.NossoNumero.mid(12, 1) : QStringLiteral("0"))
            .Set("número do documento", r.NumeroDctoCR);
    }
    // The title closes the list, after its messages, and is put in upper case once its fields are
    // in place.
    s << maiusculas(titulo(m_sete).Escrever(v));
    Sequencia();
    // Kept up for each title, although the trailer of this layout writes no amount.
    FTotalLote = FTotalLote + r.ValorCR;
    return s;
}

QString TTarvoRemDestBB250::MontarTrailerArquivo(const TnArgsRemessa&)
{
    // The trailer doesn't count itself: a title with two message records and another with none
    // make four detail records, so it writes 5.
    TnValoresFixos v;
    // The records before it: the header and every title's records.
    v.Set("quantidade de registros", 1 + FQtdDetalhes);
    return trailerBB250().Escrever(v);
}
