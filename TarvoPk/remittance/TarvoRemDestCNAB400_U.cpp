#include "remittance/TarvoRemDestCNAB400_U.h"
#include "campos/CAIXACONTA.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

using namespace larguraFixa;

const TnRegistroFixo& CabecalhoRetornoCnab400()
{
    static const TnRegistroFixo r(QStringLiteral("CNAB 400"), QStringLiteral("header do retorno"), 400,
                                  {
                                      Texto(QStringLiteral("identificação do arquivo"), 1, 76),
                                      Texto(QStringLiteral("código do banco"), 77, 3),
                                      Texto(QStringLiteral("nome do banco"), 80, 15).Opcional(),
                                      Data(TTarvoRemDestRetorno::CampoDataGeracao(), 95, TnFormatoData::DDMMAA).Opcional(),
                                      Texto(QStringLiteral("dados do banco"), 101, 294).Opcional(),
                                      SequenciaRetornoCnab400(),
                                  });
    return r;
}

TnCampoFixo SequenciaRetornoCnab400() { return Numero(QStringLiteral("sequência"), 395, 6).Opcional(); }

// ------------------------------------------------------------------ remittance

const TnArquivoFixo& TTarvoRemDestCNAB400::ArquivoRemessa() const
{
    static const TnArquivoFixo a(QStringLiteral("CNAB 400"), 400);
    return a;
}

QString TTarvoRemDestCNAB400::Valor(const Decimal& valor, int largura, const QString& campo)
{
    const TnCampoFixo c = larguraFixa::Valor(campo, 1, largura);
    const TnRegistroFixo r(QStringLiteral("CNAB 400"), campo, largura, {c});
    const TnValoresFixos::TnValor v = valor;
    return r.Formatar(c, &v);
}

TTarvoDMRemessa* TTarvoRemDestCNAB400::DMRem()
{
    auto* dm = dynamic_cast<TTarvoDMRemessa*>(DMRemessa());
    if (!dm) throw EnException(QStringLiteral("O módulo de remessa não é um TTarvoDMRemessa."));
    return dm;
}

void TTarvoRemDestCNAB400::Gravar(const TnArgsRemessa& argumentos)
{
    TnArgsRemessa a = argumentos;
    FQtdadeLote = 1;
    TnClientDataSet* ds = DMRemessa()->nClientDataSet;
    if (ds->IsEmpty()) {
        // Nothing to send: no file, and the run keeps nothing.
        SetMensagem(TarvoSRemessaSemRegistros(), ntMsgAviso);
        return;
    }
    ds->First();
    LerRegistroAtual();
    AbrirArquivo(a.CaminhoArquivo);
    const TnArquivoFixo& arquivo = ArquivoRemessa();
    auto gravar = [&](const QString& registro, const QString& nome, bool ultimo) {
        if (registro.size() != arquivo.Tamanho())
            throw EnException(QStringLiteral("Registro %1 com %2 posições (esperado %3).")
                                  .arg(nome)
                                  .arg(registro.size())
                                  .arg(arquivo.Tamanho()));
        GravarBytes(arquivo.Codificar(registro, ultimo));
    };

    // The file number of the cash account of the rows, taken under the
    // account's lock and raised at once (inside the run's transaction).
    const int conta = ContaNumeroArquivo(a);
    const qint64 numeroArquivo = TomarNumeroArquivo(conta);

    // The agreement of the same cash account, for the layouts that need it.
    PrepararRemessa(a, numeroArquivo,
                    nDMSQLDataSet()
                        .PegarValorCampo(campos::CAIXACONTA::Tabela, campos::CAIXACONTA::NUMEROCONVENIOREMESSA,
                                         TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {conta}))
                        .toString()
                        .trimmed());
    PrepararArgumentos(a);
    gravar(MontarHeader(a, numeroArquivo), QStringLiteral("header"), false);
    ++FQtdadeLote;

    for (ds->First(); !ds->Eof(); ds->Next()) {
        LerRegistroAtual();
        const QString nn = Registro.NossoNumero.trimmed();
        if (nn.isEmpty() || nn == QStringLiteral("0")) {
            SetMensagem(FormatarTexto(TarvoSGerarRemessaNossoNumero(), {Registro.NumeroDctoCR}), ntMsgAviso);
            continue;
        }
        for (const QString& d : RegistrosDoDocumento(Registro.NumeroDctoCR, [&] { return MontarDetalhe(a); })) {
            gravar(d, QStringLiteral("detalhe do documento %1").arg(Registro.NumeroDctoCR), false);
            ++FQtdadeLote;
        }
    }
    ds->Last();
    LerRegistroAtual();
    gravar(MontarTrailer(a), QStringLiteral("trailer"), true);
}

QString TTarvoRemDestCNAB400::TarvoSRemessaConvenioRemessa()
{
    return QStringLiteral("A conta caixa da remessa não possui número de convênio de remessa informado. "
                          "Informe-o no cadastro da conta caixa e gere a remessa novamente.");
}

void TTarvoRemDestCNAB400::PrepararRemessa(const TnArgsRemessa& a, qint64 numeroLido, const QString& convenio)
{
    if (ExigirConvenioRemessa() && convenio.isEmpty()) throw EnException(TarvoSRemessaConvenioRemessa());
    TnRemessa& m = FRemessa;
    m = TnRemessa();
    m.NumeroArqRem = numeroLido + 1;
    m.ConvenioRemessa = convenio;
    m.PrefixoNossoNumero = a.PrefixoNossoNumero.left(3);
    m.EspecieTitulo = a.EspecieTitulo;
    m.Multa = a.Multa;
    m.Juro = a.Juro;
    m.Carteira = a.Carteira.trimmed().isEmpty() ? QStringLiteral("0") : a.Carteira.trimmed();
    m.TipoCobranca = a.TipoCobranca == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("6");
    m.DiasProtesto = a.Protesto == QStringLiteral("1") || a.Protesto == QStringLiteral("2") ? a.ProtestoDias
                                                                                          : QStringLiteral("0");
    m.EmissaoBoleto = a.EmissaoBoleto;
    m.InscrFederalEscrit = LimparStrToInteger(Registro.InscrFederal, QStringLiteral("0"));
}

Decimal TTarvoRemDestCNAB400::PegarValorJuroDia() const
{
    const TnRegistroRemessa& r = Registro;
    if (FRemessa.Juro == QStringLiteral("1")) return r.ValorCR * (r.TaxaJuroConta / Decimal(100)) / Decimal(30);
    return r.TaxaJuroConta;
}

Decimal TTarvoRemDestCNAB400::PegarValorMulta() const
{
    if (FRemessa.Multa == QStringLiteral("0")) return Decimal(0);
    if (FRemessa.Multa == QStringLiteral("1")) return Registro.TaxaMultaConta / Decimal(100);
    return Registro.TaxaMultaConta;
}

QString TTarvoRemDestCNAB400::PegarCepSacado() const
{
    const TnCampoFixo c = Numero(QStringLiteral("CEP do cliente"), 1, 8);
    const TnRegistroFixo r(QStringLiteral("CNAB 400"), QStringLiteral("detalhe"), 8, {c});
    const TnValoresFixos::TnValor v = LimparStrToInteger(TirarMascaraCEP(Registro.CEPEnderCliente), QStringLiteral("0"));
    return r.Formatar(c, &v);
}

// ------------------------------------------------------------------ return

namespace {

const TnRegistroFixo& trailerRetornoCnab400()
{
    // What a bank puts between the record type and the record count (the
    // trailer's sequence) is not read; a trailer trimmed of its blanks (some
    // banks leave the count out) is taken as it is, and a count that was cut
    // no longer matches.
    static const TnRegistroFixo r(QStringLiteral("CNAB 400"), QStringLiteral("trailer do retorno"), 400,
                                  {
                                      Texto(QStringLiteral("identificação do registro"), 1, 1),
                                      Texto(QStringLiteral("dados do banco"), 2, 393).Opcional(),
                                      Numero(TnEstruturaRetorno::CampoQuantidadeRegistros(), 395, 6).Opcional(),
                                  });
    return r;
}

// Records of a return other than header, detail and trailer: only their
// kind is read (and their sequence, by the frame); a line trimmed of its
// blanks is taken as it is.
const TnRegistroFixo& outroRegistroRetornoCnab400()
{
    static const TnRegistroFixo r(QStringLiteral("CNAB 400"), QStringLiteral("registro do retorno"), 400,
                                  {
                                      Texto(QStringLiteral("identificação do registro"), 1, 1),
                                      Texto(QStringLiteral("dados"), 2, 393).Opcional(),
                                      SequenciaRetornoCnab400(),
                                  });
    return r;
}

// The sequence of record `registro` of the file (the header is 1), at
// 395-400 of its line `numero`: six digits that start again past 999,999.
// A file numbers its records when its header carries one (`numerado`):
// then every record carries its own, which no line may lack; in a file
// that does not, a record that carries one is still checked.
void verificarSequencia(const QString& arquivo, int numero, int registro, const QString& texto,
                        const TnRegistroFixo& tabela, bool numerado)
{
    const TnCampoFixo c = SequenciaRetornoCnab400();
    const auto recusar = [&](const QString& motivo) {
        throw EnLarguraFixa(QStringLiteral("%1, linha %2: %3").arg(arquivo).arg(numero).arg(motivo), tabela.Leiaute(),
                            tabela.Nome(), c.Nome);
    };
    const QString seq = texto.mid(c.Inicio - 1, c.Tamanho);
    const bool branco = seq.trimmed().isEmpty();
    if (seq.size() < c.Tamanho && (numerado || !branco))
        recusar(QStringLiteral("a linha tem %1 posições e corta o campo %2 (posições %3-%4) do registro %5.")
                    .arg(texto.size())
                    .arg(c.Nome)
                    .arg(c.Inicio)
                    .arg(c.Fim())
                    .arg(tabela.Nome()));
    if (branco) {
        if (numerado)
            recusar(QStringLiteral("campo %1 (posições %2-%3) em branco, e o arquivo numera os seus registros.")
                        .arg(c.Nome)
                        .arg(c.Inicio)
                        .arg(c.Fim()));
        return;
    }
    bool ok = seq.size() == c.Tamanho;
    for (const QChar ch : seq) ok = ok && ch >= u'0' && ch <= u'9';
    if (ok && seq.toInt() == registro % 1000000) return;
    recusar(QStringLiteral("campo %1 (posições %2-%3) diz '%4' e a linha é o registro %5 do arquivo.")
                .arg(c.Nome)
                .arg(c.Inicio)
                .arg(c.Fim())
                .arg(seq)
                .arg(registro));
}

// The table `t` as a file that does not number its records reads it: its
// sequence (395-400) may be left out by a line trimmed of its blank end,
// and so may the run of text fields right before it (the bank's reserved
// text, blank in such a file), which a trimmed line cuts first. Null when
// `t` lets them be left out already.
std::unique_ptr<TnRegistroFixo> semSequenciaExigida(const TnRegistroFixo& t)
{
    const TnCampoFixo seq = SequenciaRetornoCnab400();
    QList<TnCampoFixo> campos = t.Campos();
    bool mudou = false;
    bool temSequencia = false;
    for (TnCampoFixo& c : campos)
        if (c.Nome == seq.Nome && c.Inicio == seq.Inicio) {
            temSequencia = true;
            if (!c.PodeFaltar) {
                c.PodeFaltar = true;
                mudou = true;
            }
        }
    for (int fim = seq.Inicio - 1; temSequencia && fim > 0;) {
        const auto c = std::find_if(campos.begin(), campos.end(), [&](const TnCampoFixo& x) {
            return x.Fim() == fim &&
                   (x.Tipo == TnTipoCampo::Texto || x.Tipo == TnTipoCampo::Brancos || x.PodeFaltar);
        });
        if (c == campos.end()) break;
        if (!c->PodeFaltar && c->Tipo == TnTipoCampo::Texto) {
            c->PodeFaltar = true;
            mudou = true;
        }
        fim = c->Inicio - 1;
    }
    if (!mudou) return nullptr;
    return std::make_unique<TnRegistroFixo>(t.Leiaute(), t.Nome(), t.Tamanho(), campos);
}

} // namespace

struct TTarvoRemDestCNAB400::TnLeituraRetorno {
    QString CodigoEscrit;
    QDate DataBaixa;
};

const TnRegistroFixo& TTarvoRemDestCNAB400::CabecalhoRetorno() const { return CabecalhoRetornoCnab400(); }
const TnRegistroFixo& TTarvoRemDestCNAB400::TrailerRetorno() const { return trailerRetornoCnab400(); }
const TnRegistroFixo& TTarvoRemDestCNAB400::OutroRegistroRetorno() const { return outroRegistroRetornoCnab400(); }

const TnArquivoFixo& TTarvoRemDestCNAB400::ArquivoRetorno() const
{
    static const TnArquivoFixo a = [] {
        TnArquivoFixo f(QStringLiteral("CNAB 400"), 400);
        f.ComoOBancoGrava = true;
        return f;
    }();
    return a;
}

TnTipoRegistroRetorno TTarvoRemDestCNAB400::TipoRegistroRetorno(const QString& linha) const
{
    switch (linha.isEmpty() ? u' ' : linha.at(0).unicode()) {
    case u'0': return TnTipoRegistroRetorno::Cabecalho;
    case u'1': return TnTipoRegistroRetorno::Detalhe;
    case u'9': return TnTipoRegistroRetorno::Trailer;
    default: return TnTipoRegistroRetorno::Outro;
    }
}

TnCondicao TTarvoRemDestCNAB400::RestricaoRetorno() { return CaixasContaBanco(PegarCodigoBanco()); }

void TTarvoRemDestCNAB400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo,
                               const QString& ATipoCobranca, const QDate& ADataBaixa)
{
    const TnRegistroFixo* tabelaDetalhe = DetalheRetorno();
    if (!tabelaDetalhe) {
        TnDestinoRem::Ler(ACodigoEscrit, ACaminhoArquivo, ATipoCobranca, ADataBaixa);
        return;
    }
    PrepararRetorno(ATipoCobranca);
    IniciarRetorno(ACaminhoArquivo, ADataBaixa);
    // Two-digit years fall in the century of the day the file is read.
    const int seculo = ::Date().year() / 100 * 100;
    TnLeitorArquivoFixo leitor(ArquivoRetorno(), ACaminhoArquivo, FArquivoRetorno);
    int numero = 0;
    QString texto;

    // 1. The header, the file's first line, of the layout's bank.
    const TnRegistroFixo& tabelaCabecalho = CabecalhoRetorno();
    const TnRegistroFixo& tabelaTrailer = TrailerRetorno();
    if (!leitor.Proxima(numero, texto)) throw EnException(QStringLiteral("Arquivo Inválido!"));
    // The record's kind is its first position: each table's first field.
    TnEstruturaRetorno estrutura(FArquivoRetorno, QString(), false);
    estrutura.Primeira(numero, texto, TipoRegistroRetorno(texto), tabelaCabecalho);
    const TnCampoFixo& campoBanco = tabelaCabecalho.Campo(QStringLiteral("código do banco"));
    const QString bancoTexto = texto.leftJustified(campoBanco.Fim(), u' ').mid(campoBanco.Inicio - 1, campoBanco.Tamanho);
    // The bank is read as the layout writes it: all its digits.
    bool bancoOk = bancoTexto.size() == campoBanco.Tamanho;
    for (const QChar c : bancoTexto) bancoOk = bancoOk && c >= u'0' && c <= u'9';
    VerificarBancoRetorno(bancoOk ? bancoTexto.toInt() : -1, bancoTexto, {PegarCodigoBanco()});
    // Each record's sequence against its place, when the layout's bank
    // numbers them so and the file does (its header carries one). A file
    // that does not may have its lines trimmed of their blank end, the
    // sequence's positions with them: its tables let them be left out.
    const bool numerado = NumeraRegistros400 && !texto.mid(394, 6).trimmed().isEmpty();
    std::vector<std::unique_ptr<TnRegistroFixo>> semSequencia;
    const auto tabelaDoArquivo = [&](const TnRegistroFixo& t) -> const TnRegistroFixo& {
        if (numerado) return t;
        auto copia = semSequenciaExigida(t);
        if (!copia) return t;
        semSequencia.push_back(std::move(copia));
        return *semSequencia.back();
    };
    const TnLinhaFixa cabecalho = tabelaDoArquivo(tabelaCabecalho).Ler(texto, FArquivoRetorno, numero, seculo);
    if (NumeraRegistros400) verificarSequencia(FArquivoRetorno, numero, 1, texto, tabelaCabecalho, numerado);
    estrutura.Campos(cabecalho, TnTipoRegistroRetorno::Cabecalho);
    LerCabecalhoRetorno(cabecalho);
    TomarDataGeracao(cabecalho);
    // The detail's table, which the arguments or the header may choose.
    tabelaDetalhe = &tabelaDoArquivo(*DetalheRetorno());
    const TnLeituraRetorno leitura{ACodigoEscrit, ADataBaixa};
    TomarOcorrenciasLiquidacao();
    const TnRegistroFixo& tabelaOutro = tabelaDoArquivo(OutroRegistroRetorno());

    // 2. Line by line, the details in chunks, all in one transaction: a
    // refusal anywhere, the trailer's included, undoes what the chunks
    // before it posted.
    TnDMConexao& con = nDMConexao();
    con.StartTransaction();
    const int nivel = con.TransactionDepth();
    try {
        std::vector<TnDetalheRetorno> lote;
        const size_t porLote = size_t(std::max(1, LinhasPorLote));
        lote.reserve(std::min<size_t>(porLote, 1024));
        while (leitor.Proxima(numero, texto)) {
            const TnTipoRegistroRetorno tipo = TipoRegistroRetorno(texto);
            const TnRegistroFixo& tabela = tipo == TnTipoRegistroRetorno::Cabecalho ? tabelaCabecalho
                                           : tipo == TnTipoRegistroRetorno::Trailer ? tabelaTrailer
                                           : tipo == TnTipoRegistroRetorno::Detalhe ? *tabelaDetalhe
                                                                                    : tabelaOutro;
            if (!estrutura.Registro(numero, texto, tipo, tabela)) continue;
            TnLinhaFixa linha = tabela.Ler(texto, FArquivoRetorno, numero, seculo);
            estrutura.Campos(linha, tipo);
            // The trailer's sequence is its record count, checked at the end.
            if (NumeraRegistros400 && tipo != TnTipoRegistroRetorno::Trailer)
                verificarSequencia(FArquivoRetorno, numero, estrutura.Registros(), texto, tabela, numerado);
            switch (tipo) {
            case TnTipoRegistroRetorno::Detalhe: {
                TnDetalheRetorno d;
                d.Linha = std::move(linha);
                // A liquidation is checked for its paid amount even when
                // the layout passes its line over.
                const bool tomar = LerDetalheRetorno(d);
                VerificarDetalhe(d);
                if (!tomar) break;
                lote.push_back(std::move(d));
                if (lote.size() >= porLote) {
                    PostarLote(lote, leitura.CodigoEscrit, leitura.DataBaixa);
                    lote.clear();
                }
                break;
            }
            case TnTipoRegistroRetorno::Trailer:
                estrutura.Trailer(linha);
                break;
            default:
                break;
            }
        }

        // 3. The file ends with its trailer, whose record count, when it
        // carries one, is the file's.
        estrutura.Fim(numero, tabelaTrailer);
        VerificarArquivoRetorno(cabecalho, estrutura.LinhaTrailer(), estrutura.Registros());
        if (!lote.empty()) PostarLote(lote, leitura.CodigoEscrit, leitura.DataBaixa);
        ConcluirRetorno();
        con.Commit();
    } catch (...) {
        // Nothing of the file stays, not even its rows.
        DesfazerRetorno(nivel);
        throw;
    }
}

// ------------------------------------------------------------------ one cash account per file

QString TTarvoRemDestCNAB400ContaArquivo::DigitoContaRetorno(const TnLinhaFixa& linha)
{
    const QString campo = QStringLiteral("dígito da conta");
    return linha.Registro()->TemCampo(campo) ? linha.Texto(campo).trimmed() : QString();
}

void TTarvoRemDestCNAB400ContaArquivo::localizarCaixaConta(const TnLinhaFixa& linha)
{
    m_agencia = AgenciaRetorno(linha);
    m_conta = ContaRetorno(linha);
    const int banco = PegarCodigoBancoCaixaConta();
    const std::vector<TnContaDoBanco> contas = LerContasDoBanco();
    // The cash account of the file's bank, agency and account; else one
    // that is the same bank account typed otherwise.
    TnContaDoBanco doArquivo;
    doArquivo.Banco = banco;
    doArquivo.Agencia = m_agencia;
    doArquivo.Conta = m_conta;
    doArquivo.DigitoConta = DigitoContaRetorno(linha);
    const TnContaDoBanco* achada = nullptr;
    if (VerificarCfgBancaria(m_caixaConta, banco, m_agencia, m_conta, QString())) {
        for (const TnContaDoBanco& c : contas)
            if (c.Codigo == m_caixaConta.toInt()) achada = &c;
    } else {
        for (const TnContaDoBanco& c : contas)
            if (!achada && MesmaContaDoBanco(doArquivo, c)) achada = &c;
        if (!achada)
            throw EnException(QStringLiteral("%1: nenhuma conta caixa do banco %2, agência %3 e conta %4; verifique!")
                                  .arg(FArquivoRetorno)
                                  .arg(banco)
                                  .arg(m_agencia)
                                  .arg(m_conta));
        m_caixaConta = achada->Codigo;
    }
    // The cash accounts of that bank account; only those that are the
    // file's account exactly when there are any (an account one digit
    // longer with no digit of its own is then another account).
    QSet<int> grupo{m_caixaConta.toInt()};
    if (achada)
        for (const TnContaDoBanco& c : contas)
            if (c.Codigo != achada->Codigo && MesmaContaDoBanco(*achada, c)) grupo.insert(c.Codigo);
    const QSet<int> daConta = SoAsExatas(doArquivo, contas, grupo);
    if (!daConta.contains(m_caixaConta.toInt()))
        for (const TnContaDoBanco& c : contas)
            if (daConta.contains(c.Codigo)) {
                m_caixaConta = c.Codigo;
                break;
            }
    m_caixasDaConta = {m_caixaConta.toInt()};
    for (const TnContaDoBanco& c : contas)
        if (c.Codigo != m_caixaConta.toInt() && daConta.contains(c.Codigo)) m_caixasDaConta << c.Codigo;
    m_localizada = true;
}

void TTarvoRemDestCNAB400ContaArquivo::LerCabecalhoRetorno(const TnLinhaFixa& cabecalho)
{
    m_localizada = false;
    m_caixaConta.clear();
    m_caixasDaConta.clear();
    if (ContaNoCabecalho()) localizarCaixaConta(cabecalho);
}

bool TTarvoRemDestCNAB400ContaArquivo::LerDetalheRetorno(TnDetalheRetorno& d)
{
    if (!m_localizada) localizarCaixaConta(d.Linha);
    LerLinhaRetorno(d);
    return true;
}

TnCondicao TTarvoRemDestCNAB400ContaArquivo::RestricaoRetorno()
{
    if (m_caixasDaConta.size() <= 1)
        return TnCondicao(QStringLiteral("cr.CODIGOCAIXACONTA = ?"), {m_caixaConta.toInt()});
    QString marcas = QStringLiteral("?");
    for (qsizetype i = 1; i < m_caixasDaConta.size(); ++i) marcas += QStringLiteral(", ?");
    return TnCondicao(QStringLiteral("cr.CODIGOCAIXACONTA in (") + marcas + u')', m_caixasDaConta);
}

bool TTarvoRemDestCNAB400ContaArquivo::ContaDaLinha(const TnDetalheRetorno&, TnRegistroRemessa& r, QVariant& caixa)
{
    r.CodigoBanco = PegarCodigoBanco();
    r.NumeroAgencia = m_agencia;
    r.NumeroConta = m_conta;
    caixa = m_caixaConta.toInt();
    return true;
}

void TTarvoRemDestCNAB400ContaArquivo::AplicarValoresRetorno(const TnDetalheRetorno& d,
                                                              const TnMapperContaReceberRetorno& c, TnRegistroRemessa& r)
{
    r.TarifaBancaria = d.Tarifa;
    AplicarPagamento(r, c.ValorCR, d.Pago, d.Juro, d.Desconto, Decimal(0));
}
