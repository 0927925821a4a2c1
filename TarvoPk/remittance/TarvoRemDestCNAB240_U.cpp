#include "remittance/TarvoRemDestCNAB240_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoRemDestCNAB400_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include <QFileInfo>
#include <algorithm>
#include <limits>

using namespace larguraFixa;

namespace {

const QString kCnab240 = QStringLiteral("CNAB 240");

// Records of a return other than the segments T and U: only their kind is
// read; a line trimmed of its blanks is taken as it is.
const TnRegistroFixo& outroRegistroRetorno()
{
    static const TnRegistroFixo r(kCnab240, QStringLiteral("registro do retorno"), 240,
                                  {
                                      Numero(QStringLiteral("código do banco"), 1, 3),
                                      Numero(QStringLiteral("lote"), 4, 4),
                                      Texto(QStringLiteral("tipo de registro"), 8, 1),
                                      Texto(QStringLiteral("dados"), 9, 232).Opcional(),
                                  });
    return r;
}

const TnRegistroFixo& cabecalhoRetorno()
{
    static const TnRegistroFixo r(kCnab240, QStringLiteral("header do arquivo de retorno"), 240,
                                  {
                                      Numero(QStringLiteral("código do banco"), 1, 3),
                                      Constante(QStringLiteral("lote"), 4, QStringLiteral("0000")),
                                      Constante(QStringLiteral("tipo de registro"), 8, QStringLiteral("0")),
                                      Texto(QStringLiteral("dados"), 9, 135).Opcional(),
                                      Data(TTarvoRemDestRetorno::CampoDataGeracao(), 144, TnFormatoData::DDMMAAAA).Opcional(),
                                      Texto(QStringLiteral("dados do arquivo"), 152, 89).Opcional(),
                                  });
    return r;
}

bool soDigitosCNAB240(const QString& t)
{
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

const TnRegistroFixo& SegmentoTRetornoCnab240()
{
    static const TnRegistroFixo r(kCnab240, QStringLiteral("segmento T"), 240,
                                  {
                                      Numero(QStringLiteral("código do banco"), 1, 3),
                                      Numero(QStringLiteral("lote"), 4, 4),
                                      Constante(QStringLiteral("tipo de registro"), 8, QStringLiteral("3")),
                                      Numero(QStringLiteral("sequência"), 9, 5),
                                      Constante(QStringLiteral("segmento"), 14, QStringLiteral("T")),
                                      Texto(QStringLiteral("uso exclusivo"), 15, 1),
                                      Numero(QStringLiteral("código de movimento"), 16, 2),
                                      Texto(QStringLiteral("agência"), 18, 5),
                                      Texto(QStringLiteral("dígito da agência"), 23, 1),
                                      Texto(QStringLiteral("conta"), 24, 12),
                                      Texto(QStringLiteral("dígito da conta"), 36, 1),
                                      Texto(QStringLiteral("dígito da agência e conta"), 37, 1),
                                      Texto(QStringLiteral("nosso número"), 38, 20),
                                      Texto(QStringLiteral("carteira"), 58, 1),
                                      Texto(QStringLiteral("número do documento"), 59, 15),
                                      Data(QStringLiteral("vencimento"), 74, TnFormatoData::DDMMAAAA),
                                      Valor(QStringLiteral("valor do título"), 82, 15),
                                      Texto(QStringLiteral("dados do título"), 97, 102),
                                      Valor(QStringLiteral("tarifa"), 199, 15),
                                      Texto(QStringLiteral("motivos"), 214, 10).Opcional(),
                                      Brancos(224, 17),
                                  });
    return r;
}

const TnRegistroFixo& SegmentoURetornoCnab240()
{
    static const TnRegistroFixo r(kCnab240, QStringLiteral("segmento U"), 240,
                                  {
                                      Numero(QStringLiteral("código do banco"), 1, 3),
                                      Numero(QStringLiteral("lote"), 4, 4),
                                      Constante(QStringLiteral("tipo de registro"), 8, QStringLiteral("3")),
                                      Numero(QStringLiteral("sequência"), 9, 5),
                                      Constante(QStringLiteral("segmento"), 14, QStringLiteral("U")),
                                      Texto(QStringLiteral("uso exclusivo"), 15, 1),
                                      Numero(QStringLiteral("código de movimento"), 16, 2),
                                      Valor(QStringLiteral("juros, multa e encargos"), 18, 15),
                                      Valor(QStringLiteral("desconto"), 33, 15),
                                      Valor(QStringLiteral("abatimento"), 48, 15),
                                      Valor(QStringLiteral("IOF"), 63, 15),
                                      Valor(QStringLiteral("valor pago"), 78, 15),
                                      Valor(QStringLiteral("valor líquido"), 93, 15),
                                      Valor(QStringLiteral("outras despesas"), 108, 15),
                                      Valor(QStringLiteral("outros créditos"), 123, 15),
                                      Data(QStringLiteral("data da ocorrência"), 138, TnFormatoData::DDMMAAAA),
                                      Data(QStringLiteral("data do crédito"), 146, TnFormatoData::DDMMAAAA).Opcional(),
                                      // The payer's occurrence and the correspondent bank, each
                                      // field of the kind FEBRABAN gives it: a date shifted by a
                                      // character lost before them breaks one.
                                      Numero(QStringLiteral("código da ocorrência do pagador"), 154, 4).Opcional(),
                                      Data(QStringLiteral("data da ocorrência do pagador"), 158, TnFormatoData::DDMMAAAA)
                                          .Opcional(),
                                      Valor(QStringLiteral("valor da ocorrência do pagador"), 166, 15).Opcional(),
                                      Texto(QStringLiteral("complemento da ocorrência do pagador"), 181, 30).Opcional(),
                                      Numero(QStringLiteral("banco correspondente"), 211, 3).Opcional(),
                                      Texto(QStringLiteral("nosso número no banco correspondente"), 214, 20).Opcional(),
                                      Brancos(234, 7),
                                  });
    return r;
}

QList<TnCampoFixo> ControleSegmentoCnab240(const char* letra)
{
    return {
        Numero(QStringLiteral("código do banco"), 1, 3),
        Constante(QStringLiteral("lote"), 4, QStringLiteral("0001")),
        Constante(QStringLiteral("tipo de registro"), 8, QStringLiteral("3")),
        Numero(QStringLiteral("sequência"), 9, 5),
        Constante(QStringLiteral("segmento"), 14, QString::fromLatin1(letra)),
        Brancos(15, 1),
        Constante(QStringLiteral("código de movimento"), 16, QStringLiteral("01")),
    };
}

QString EnderecoPagadorCnab240(const TnRegistroRemessa& r)
{
    return r.LogradCliente + u' ' + r.EnderecoCliente.trimmed() + u' ' +
           (r.NumEnderCliente != 0 ? QString::number(r.NumEnderCliente) + u' ' : QStringLiteral("SN ")) +
           r.ComplEnderCliente;
}

TnValoresFixos& ValoresPagadorCnab240(TnValoresFixos& v, const TnRegistroRemessa& r)
{
    return v.Set(QStringLiteral("tipo de inscrição do pagador"), QString::number(r.TipoInscrCli))
        .Set(QStringLiteral("CNPJ/CPF do pagador"), LimparStrToInteger(r.InscrFederalCli, QStringLiteral("0")))
        .Set(QStringLiteral("nome do pagador"), r.RazaoSocialCliente)
        .Set(QStringLiteral("endereço do pagador"), EnderecoPagadorCnab240(r))
        .Set(QStringLiteral("bairro do pagador"), r.BairroEnderCliente)
        .Set(QStringLiteral("CEP do pagador"), TirarMascaraCEP(r.CEPEnderCliente))
        .Set(QStringLiteral("cidade do pagador"), r.NomeMunic)
        .Set(QStringLiteral("UF do pagador"), r.SiglaEstado);
}

// ------------------------------------------------------------------ remittance

TTarvoDMRemessa* TTarvoRemDestCNAB240::DMRem()
{
    auto* dm = dynamic_cast<TTarvoDMRemessa*>(DMRemessa());
    if (!dm) throw EnException(QStringLiteral("O módulo de remessa não é um TTarvoDMRemessa."));
    return dm;
}

TnListagemRemessa* TTarvoRemDestCNAB240::ListagemLinhas() { return &DMRem()->Listagem(); }

QString TTarvoRemDestCNAB240::Valor(const Decimal& valor, int largura, const QString& campo)
{
    const TnCampoFixo c = larguraFixa::Valor(campo, 1, largura);
    const TnRegistroFixo r(kCnab240, campo, largura, {c});
    const TnValoresFixos::TnValor v = valor;
    return r.Formatar(c, &v);
}

Decimal TTarvoRemDestCNAB240::JuroDia(const QString& juro, const Decimal& valor, const Decimal& taxa)
{
    if (juro == QStringLiteral("1")) return valor * (taxa / Decimal(100)) / Decimal(30);
    return taxa;
}

bool TTarvoRemDestCNAB240::TituloEnviavel()
{
    const QString nn = Registro.NossoNumero.trimmed();
    if (!nn.isEmpty() && nn != QStringLiteral("0")) return true;
    SetMensagem(FormatarTexto(TarvoSGerarRemessaNossoNumero(), {Registro.NumeroDctoCR}), ntMsgAviso);
    return false;
}

int TTarvoRemDestCNAB240::TitulosMaximos() const
{
    const int largura = LarguraSequencia(), segmentos = SegmentosPorTitulo();
    if (largura <= 0 || segmentos <= 0) return 0;
    qint64 maior = 1;
    for (int i = 0; i < largura && maior <= std::numeric_limits<int>::max(); ++i) maior *= 10;
    return int(std::min<qint64>((maior - 1) / segmentos, std::numeric_limits<int>::max()));
}

void TTarvoRemDestCNAB240::Gravar(const TnArgsRemessa& a)
{
    FSeqLote = 1;
    FQtdDetalhes = 0;
    FQtdTitulos = 0;
    FTotalLote = Decimal(0);
    const qint64 linhas = QuantidadeLinhas();
    if (linhas == 0) {
        // Nothing to send: no file, and the counter stays as it is.
        SetMensagem(TarvoSRemessaSemRegistros(), ntMsgAviso);
        return;
    }
    // A sequence that cannot number every segment: refused before the file
    // number is taken or a record written.
    if (const int maximo = TitulosMaximos(); maximo > 0 && linhas > maximo)
        throw EnException(QStringLiteral("A remessa tem %1 títulos e o arquivo deste leiaute comporta no máximo %2 "
                                         "(sequência de registros de %3 dígitos, %4 segmentos por título). Gere a "
                                         "remessa em partes, por faixa de documentos.")
                              .arg(linhas)
                              .arg(maximo)
                              .arg(LarguraSequencia())
                              .arg(SegmentosPorTitulo()));
    FDataArquivo = StrToDateBR(a.Data.trimmed());
    if (!FDataArquivo.isValid()) FDataArquivo = ::Date();
    const int tamanho = TamanhoRegistro();
    bool primeira = true;
    // The rows in order, each the current record; the last stays current
    // for the trailers.
    PercorrerLinhas([&] {
        if (primeira) {
            primeira = false;
            PrepararRemessa(a);
            // The file number of the rows' cash account, taken under its
            // lock and advanced at once inside the run's transaction.
            FNumeroArquivo = TomarNumeroArquivo(Registro.CodigoCaixaConta);
            AbrirArquivo(a.CaminhoArquivo);
            GravarRegistro(MontarHeaderArquivo(a), QStringLiteral("header do arquivo"), tamanho);
            // A layout without lots (an empty lot header) writes its titles
            // right after the file header.
            const QString headerLote = MontarHeaderLote(a);
            if (!headerLote.isEmpty()) GravarRegistro(headerLote, QStringLiteral("header do lote"), tamanho);
        }
        if (!TituloEnviavel()) return;
        const QStringList segmentos = RegistrosDoDocumento(Registro.NumeroDctoCR, [&] { return MontarSegmentos(a); });
        if (!segmentos.isEmpty()) ++FQtdTitulos;
        for (const QString& s : segmentos) {
            // The segment's name only for the message of a segment of
            // another length.
            GravarRegistro(s, s.size() == tamanho ? QString() : QStringLiteral("segmento do documento %1").arg(Registro.NumeroDctoCR),
                           tamanho);
            ++FQtdDetalhes;
        }
    });
    const QString trailerLote = MontarTrailerLote(a);
    if (!trailerLote.isEmpty()) GravarRegistro(trailerLote, QStringLiteral("trailer do lote"), tamanho);
    GravarRegistro(MontarTrailerArquivo(a), QStringLiteral("trailer do arquivo"), tamanho, !UltimoSemFimDeLinha());
}

// ------------------------------------------------------------------ return

qint64 TTarvoRemDestCNAB240::InteiroExigido(const TnLinhaFixa& l, const QString& campo)
{
    const TnCampoFixo& c = l.Registro()->Campo(campo);
    const QString t = l.Texto(campo).trimmed();
    if (!soDigitosCNAB240(t) || t.size() > 18) l.Invalido(c);
    return t.toLongLong();
}

Decimal TTarvoRemDestCNAB240::ValorExigido(const TnLinhaFixa& l, const QString& campo)
{
    const TnCampoFixo& c = l.Registro()->Campo(campo);
    const QString t = l.Texto(campo);
    if (!soDigitosCNAB240(t)) l.Invalido(c);
    return Decimal::fromString(t) / Decimal(100);
}

qint64 TTarvoRemDestCNAB240::ChaveExigida(const TnLinhaFixa& l, const QString& texto, const QString& campo)
{
    if (!soDigitosCNAB240(texto) || texto.size() > 18) l.Invalido(l.Registro()->Campo(campo));
    return texto.toLongLong();
}

void TTarvoRemDestCNAB240::LerContaSegmentoT(TnTituloRetorno240& t)
{
    t.Banco = int(InteiroExigido(t.T, QStringLiteral("código do banco")));
    t.Agencia = int(InteiroExigido(t.T, QStringLiteral("agência")));
    t.DigitoAgencia = t.T.Texto(QStringLiteral("dígito da agência")).trimmed();
    t.Conta = InteiroExigido(t.T, QStringLiteral("conta"));
    t.DigitoConta = t.T.Texto(QStringLiteral("dígito da conta")).trimmed();
}

void TTarvoRemDestCNAB240::AplicarPagamentoTitulo(TnRegistroRemessa& r, const Decimal& valorTitulo,
                                                  const TnTituloRetorno240& t)
{
    AplicarPagamento(r, valorTitulo, t.Pago, t.Juro, t.Desconto, t.Abatimento);
}

TnCondicao TTarvoRemDestCNAB240::RestricaoRetorno() { return CaixasContaBanco(FBancoRetorno); }

bool TTarvoRemDestCNAB240::ContaDoTitulo(const TnTituloRetorno240& t, QVariant& caixa)
{
    auto it = m_contasTitulos.find({t.Banco, t.Agencia, t.Conta});
    if (it == m_contasTitulos.end()) {
        QVariant codigo;
        const bool achou = VerificarCfgBancaria(codigo, t.Banco, t.Agencia, t.Conta, QString());
        it = m_contasTitulos.emplace(std::make_tuple(t.Banco, t.Agencia, t.Conta), std::make_pair(achou, codigo)).first;
    }
    if (it->second.first) caixa = it->second.second;
    return it->second.first;
}

QString TTarvoRemDestCNAB240::MensagemContaNaoConfigurada(const TnTituloRetorno240& t) const
{
    return QStringLiteral("%1, linha %2: nenhuma conta caixa do banco %3, agência %4 e conta %5; os títulos dessa conta "
                          "não foram baixados.")
        .arg(FArquivoRetorno)
        .arg(t.T.Numero())
        .arg(t.Banco)
        .arg(t.Agencia)
        .arg(t.Conta);
}

namespace {

// The kind of a record of a 240 return: its type at position 8.
TnTipoRegistroRetorno tipoRegistro240(const QString& texto)
{
    switch (texto.size() >= 8 ? texto.at(7).unicode() : u' ') {
    case u'0': return TnTipoRegistroRetorno::Cabecalho;
    case u'1': return TnTipoRegistroRetorno::CabecalhoLote;
    case u'3': return TnTipoRegistroRetorno::Detalhe;
    case u'5': return TnTipoRegistroRetorno::TrailerLote;
    case u'9': return TnTipoRegistroRetorno::Trailer;
    default: return TnTipoRegistroRetorno::Outro;
    }
}

// The file trailer: record type 9, whatever lot number it carries (9999,
// or the lot's, as some banks write it), with
// the file's record count at 24-29 (a trailer trimmed of its blanks is taken
// as it is, and one whose count is blank is not checked).
const TnRegistroFixo& trailerArquivoRetorno()
{
    static const TnRegistroFixo r(kCnab240, QStringLiteral("trailer do arquivo de retorno"), 240,
                                  {
                                      Numero(QStringLiteral("código do banco"), 1, 3),
                                      Texto(QStringLiteral("lote"), 4, 4),
                                      Constante(QStringLiteral("tipo de registro"), 8, QStringLiteral("9")),
                                      Texto(QStringLiteral("uso exclusivo"), 9, 9).Opcional(),
                                      Texto(QStringLiteral("quantidade de lotes"), 18, 6).Opcional(),
                                      Numero(TnEstruturaRetorno::CampoQuantidadeRegistros(), 24, 6).Opcional(),
                                      Texto(QStringLiteral("dados"), 30, 211).Opcional(),
                                  });
    return r;
}

[[noreturn]] void recusarSegmento(const QString& arquivo, int linha, const QString& mensagem)
{
    throw EnLarguraFixa(QStringLiteral("%1, linha %2: campo segmento (posições 14-14) %3").arg(arquivo).arg(linha).arg(mensagem),
                        kCnab240, QStringLiteral("segmento T"), QStringLiteral("segmento"));
}

} // namespace

void TTarvoRemDestCNAB240::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString&,
                               const QDate& ADataBaixa)
{
    IniciarRetorno(ACaminhoArquivo, ADataBaixa);
    m_contasAvisadas.clear();
    m_contasTitulos.clear();
    static const TnArquivoFixo arquivo = [] {
        TnArquivoFixo f(kCnab240, 240);
        f.ComoOBancoGrava = true;
        return f;
    }();
    TnLeitorArquivoFixo leitor(arquivo, ACaminhoArquivo, FArquivoRetorno);
    int numero = 0;
    QString texto;

    // 1. The header, of a bank the layout reads.
    if (!leitor.Proxima(numero, texto)) throw EnException(QStringLiteral("Arquivo Inválido!"));
    TnEstruturaRetorno estrutura(FArquivoRetorno, QStringLiteral("tipo de registro"), true);
    estrutura.Primeira(numero, texto, tipoRegistro240(texto), cabecalhoRetorno());
    const TnLinhaFixa cabecalho = cabecalhoRetorno().Ler(texto, FArquivoRetorno, numero);
    estrutura.Campos(cabecalho, TnTipoRegistroRetorno::Cabecalho);
    FBancoRetorno = int(InteiroExigido(cabecalho, QStringLiteral("código do banco")));
    // A layout made outside the layout table has no row: it takes the
    // header's bank.
    VerificarBancoRetorno(FBancoRetorno, cabecalho.Texto(QStringLiteral("código do banco")), {FBancoRetorno});
    LerCabecalho240(cabecalho);
    TomarOcorrenciasLiquidacao();
    TomarDataGeracao(cabecalho);
    const TnRegistroFixo& tabelaTrailer = trailerArquivoRetorno();

    // 2. The titles, T then U, in chunks, in one transaction: a line that
    // does not hold anywhere undoes what the chunks before it posted.
    TnDMConexao& con = nDMConexao();
    con.StartTransaction();
    const int nivel = con.TransactionDepth();
    try {
        std::vector<TnTituloRetorno240> lote;
        const size_t porLote = size_t(std::max(1, LinhasPorLote));
        TnLinhaFixa t;
        bool temT = false;
        while (leitor.Proxima(numero, texto)) {
            const TnTipoRegistroRetorno tipo = tipoRegistro240(texto);
            const QChar segmento = texto.size() >= 14 ? texto.at(13) : QChar(u' ');
            const bool tu = tipo == TnTipoRegistroRetorno::Detalhe && (segmento == u'T' || segmento == u'U');
            if (!estrutura.Registro(numero, texto, tipo,
                                    tipo == TnTipoRegistroRetorno::Trailer ? tabelaTrailer
                                    : tu && segmento == u'T'                ? SegmentoTRetorno()
                                    : tu                                    ? SegmentoURetorno()
                                                                            : outroRegistroRetorno()))
                continue;
            // A segment T is followed by its U, and by nothing else.
            if (temT && !(tu && segmento == u'U'))
                recusarSegmento(FArquivoRetorno, t.Numero(),
                                QStringLiteral("inválido: o segmento T não é seguido do seu segmento U (a linha %1 traz "
                                               "'%2').")
                                    .arg(numero)
                                    .arg(tu ? QString(segmento) : texto.mid(7, 1)));
            if (tipo == TnTipoRegistroRetorno::Trailer) {
                const TnLinhaFixa trailer = tabelaTrailer.Ler(texto, FArquivoRetorno, numero);
                estrutura.Campos(trailer, tipo);
                estrutura.Trailer(trailer);
                continue;
            }
            if (!tu) {
                estrutura.Campos(outroRegistroRetorno().Ler(texto, FArquivoRetorno, numero), tipo);
                continue;
            }
            if (segmento == u'T') {
                t = SegmentoTRetorno().Ler(texto, FArquivoRetorno, numero);
                estrutura.Campos(t, tipo);
                temT = true;
                continue;
            }
            TnTituloRetorno240 titulo;
            titulo.U = SegmentoURetorno().Ler(texto, FArquivoRetorno, numero);
            estrutura.Campos(titulo.U, tipo);
            if (!temT) recusarSegmento(FArquivoRetorno, numero, QStringLiteral("inválido: 'U'"));
            titulo.T = t;
            titulo.Linha = t;
            temT = false;
            titulo.Movimento = t.Texto(QStringLiteral("código de movimento"));
            const bool tomar = LerTitulo(titulo);
            titulo.Ocorrencia = titulo.Movimento;
            VerificarDetalhe(titulo);
            if (!tomar) continue;
            lote.push_back(std::move(titulo));
            if (lote.size() >= porLote) {
                PostarLote(lote, ACodigoEscrit, ADataBaixa);
                lote.clear();
            }
        }
        if (temT)
            recusarSegmento(FArquivoRetorno, t.Numero(),
                            QStringLiteral("inválido: o segmento T não é seguido do seu segmento U (o arquivo acaba)."));
        estrutura.Fim(numero, tabelaTrailer);
        if (!lote.empty()) PostarLote(lote, ACodigoEscrit, ADataBaixa);
        ConcluirRetorno();
        con.Commit();
    } catch (...) {
        DesfazerRetorno(nivel);
        throw;
    }
}

void TTarvoRemDestCNAB240::PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r)
{
    r.NossoNumero = d.NossoNumero.isEmpty() ? QString::number(d.Chave) : d.NossoNumero;
}

void TTarvoRemDestCNAB240::LinhaNaoLocalizada(const TnDetalheRetorno& d, TnRegistroRemessa& r) const
{
    const TnTituloRetorno240& t = Titulo240(d);
    if (!t.NossoNumeroSemTitulo.isEmpty()) r.NossoNumero = t.NossoNumeroSemTitulo;
}

bool TTarvoRemDestCNAB240::ContaDaLinha(const TnDetalheRetorno& d, TnRegistroRemessa& r, QVariant& caixa)
{
    const TnTituloRetorno240& t = Titulo240(d);
    r.CodigoBanco = t.Banco;
    r.NumeroAgencia = t.Agencia;
    r.DigitoAgencia = t.DigitoAgencia;
    r.NumeroConta = t.Conta;
    r.DigitoConta = t.DigitoConta;
    if (ContaDoTitulo(t, caixa)) return true;
    const QString chave = QStringLiteral("%1/%2/%3/%4").arg(t.Banco).arg(t.Agencia).arg(t.Conta).arg(t.CodigoCedente);
    if (!m_contasAvisadas.contains(chave)) {
        m_contasAvisadas.insert(chave);
        SetMensagem(MensagemContaNaoConfigurada(t), ntMsgAviso);
    }
    return false;
}

QString TTarvoRemDestCNAB240::DescreverChave(const TnDetalheRetorno& d) const
{
    return NomeChave() + u' ' + QString::number(d.Chave);
}

void TTarvoRemDestCNAB240::AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                                 TnRegistroRemessa& r)
{
    const TnTituloRetorno240& t = Titulo240(d);
    r.TarifaBancaria = TarifaDoTitulo(t);
    r.TaxaMultaConta = t.Multa;
    AplicarPagamentoTitulo(r, c.ValorCR, t);
}

QString TTarvoRemDestCNAB240::MontarTrailerLote(const TnArgsRemessa&)
{
    larguraFixa::TnValoresFixos v;
    v.Set(QStringLiteral("código do banco"), Registro.CodigoBanco)
        .Set(QStringLiteral("quantidade de registros"), RegistrosLote())
        .Set(QStringLiteral("quantidade de títulos"), FQtdTitulos)
        .Set(QStringLiteral("valor total"), FTotalLote);
    return RegistrosDosTrailers().Registro(TnRegistroCnab240::TrailerLote).Escrever(v);
}

QString TTarvoRemDestCNAB240::MontarTrailerArquivo(const TnArgsRemessa&)
{
    larguraFixa::TnValoresFixos v;
    v.Set(QStringLiteral("código do banco"), Registro.CodigoBanco).Set(QStringLiteral("quantidade de registros"), RegistrosArquivo());
    return RegistrosDosTrailers().Registro(TnRegistroCnab240::TrailerArquivo).Escrever(v);
}

const TnRegistrosCnab240& TTarvoRemDestCNAB240::RegistrosDosTrailers() const
{
    const TnRegistrosCnab240* r = Registros240();
    if (!r) throw EnException(QStringLiteral("O leiaute de remessa não declara os registros dos seus trailers."));
    return *r;
}
