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
                                      Texto(QStringLiteral("dados do banco"), 80, 321),
                                  });
    return r;
}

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
        for (const QString& d : MontarDetalhe(a)) {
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
    // What a bank puts between the record type and the record count is not
    // read; a trailer trimmed of its blanks (some banks leave the count out)
    // is taken as it is, and a count that was cut no longer matches.
    static const TnRegistroFixo r(QStringLiteral("CNAB 400"), QStringLiteral("trailer do retorno"), 400,
                                  {
                                      Texto(QStringLiteral("identificação do registro"), 1, 1),
                                      Texto(QStringLiteral("dados do banco"), 2, 393).Opcional(),
                                      Numero(TTarvoRemDestCNAB400::CampoQuantidadeRegistros(), 395, 6).Opcional(),
                                  });
    return r;
}

const TnRegistroFixo& outroRegistroRetornoCnab400()
{
    static const TnRegistroFixo r(QStringLiteral("CNAB 400"), QStringLiteral("registro do retorno"), 400,
                                  {Texto(QStringLiteral("registro"), 1, 400)});
    return r;
}

// A refusal of the file's structure at line `numero`, naming the field of
// `registro` it concerns.
[[noreturn]] void recusarRetorno(const QString& mensagem, const TnRegistroFixo& registro, const QString& campo)
{
    throw EnLarguraFixa(mensagem, registro.Leiaute(), registro.Nome(), campo);
}

QString posicoesCampo(const TnCampoFixo& c) { return QStringLiteral("%1-%2").arg(c.Inicio).arg(c.Fim()); }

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
    static const TnArquivoFixo a(QStringLiteral("CNAB 400"), 400);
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
    FArquivoRetorno = QFileInfo(ACaminhoArquivo).fileName();
    TTarvoDMRemessa* dm = DMRem();
    dm->Listagem().Limpar();
    // Two-digit years fall in the century of the day the file is read.
    const int seculo = ::Date().year() / 100 * 100;
    TnLeitorArquivoFixo leitor(ArquivoRetorno(), ACaminhoArquivo, FArquivoRetorno);
    int numero = 0;
    QString texto;

    // 1. The header, the file's first line, of the layout's bank.
    const TnRegistroFixo& tabelaCabecalho = CabecalhoRetorno();
    if (!leitor.Proxima(numero, texto)) throw EnException(QStringLiteral("Arquivo Inválido!"));
    const TnCampoFixo& campoBanco = tabelaCabecalho.Campo(QStringLiteral("código do banco"));
    const QString banco = QString::number(PegarCodigoBanco()).rightJustified(campoBanco.Tamanho, u'0');
    if (TipoRegistroRetorno(texto) != TnTipoRegistroRetorno::Cabecalho)
        recusarRetorno(QStringLiteral("%1, linha %2: o arquivo não começa pelo header: o campo %3 da primeira linha não "
                                      "é o de um header.")
                           .arg(FArquivoRetorno)
                           .arg(numero)
                           .arg(tabelaCabecalho.Campos().first().Nome),
                       tabelaCabecalho, tabelaCabecalho.Campos().first().Nome);
    if (texto.leftJustified(campoBanco.Fim(), u' ').mid(campoBanco.Inicio - 1, campoBanco.Tamanho) != banco)
        throw EnException(QStringLiteral("Arquivo Inválido!"));
    const TnLinhaFixa cabecalho = tabelaCabecalho.Ler(texto, FArquivoRetorno, numero, seculo);
    LerCabecalhoRetorno(cabecalho);
    // The detail's table, which the arguments or the header may choose.
    tabelaDetalhe = DetalheRetorno();
    const TnRegistroFixo& tabelaTrailer = TrailerRetorno();
    const TnLeituraRetorno leitura{ACodigoEscrit, ADataBaixa};
    m_ocorrenciasLiquidacao = OcorrenciasLiquidacaoRetorno();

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
        int registros = 1;
        TnLinhaFixa trailer;
        bool temTrailer = false;
        while (leitor.Proxima(numero, texto)) {
            if (temTrailer)
                recusarRetorno(QStringLiteral("%1, linha %2: um registro depois do trailer da linha %3.")
                                   .arg(FArquivoRetorno)
                                   .arg(numero)
                                   .arg(trailer.Numero()),
                               tabelaTrailer, tabelaTrailer.Campos().first().Nome);
            ++registros;
            switch (TipoRegistroRetorno(texto)) {
            case TnTipoRegistroRetorno::Detalhe: {
                TnDetalheRetorno d;
                d.Linha = tabelaDetalhe->Ler(texto, FArquivoRetorno, numero, seculo);
                if (!LerDetalheRetorno(d)) break;
                VerificarDetalhe(d);
                lote.push_back(std::move(d));
                if (lote.size() >= porLote) {
                    ProcessarLote(lote, leitura);
                    lote.clear();
                }
                break;
            }
            case TnTipoRegistroRetorno::Trailer:
                trailer = tabelaTrailer.Ler(texto, FArquivoRetorno, numero, seculo);
                temTrailer = true;
                break;
            case TnTipoRegistroRetorno::Cabecalho:
                recusarRetorno(QStringLiteral("%1, linha %2: um segundo header no arquivo.").arg(FArquivoRetorno).arg(numero),
                               tabelaCabecalho, tabelaCabecalho.Campos().first().Nome);
            case TnTipoRegistroRetorno::Outro:
                OutroRegistroRetorno().Ler(texto, FArquivoRetorno, numero, seculo);
                break;
            }
        }

        // 3. The file ends with its trailer, whose record count, when it
        // carries one, is the file's.
        if (!temTrailer)
            recusarRetorno(QStringLiteral("%1, linha %2: o arquivo termina sem o trailer: o campo %3 da última linha não é "
                                          "o de um trailer.")
                               .arg(FArquivoRetorno)
                               .arg(numero)
                               .arg(tabelaTrailer.Campos().first().Nome),
                           tabelaTrailer, tabelaTrailer.Campos().first().Nome);
        if (tabelaTrailer.TemCampo(CampoQuantidadeRegistros())) {
            const TnCampoFixo& c = tabelaTrailer.Campo(CampoQuantidadeRegistros());
            if (!trailer.Texto(c.Nome).trimmed().isEmpty() && trailer.Inteiro(c.Nome) != registros)
                recusarRetorno(QStringLiteral("%1, linha %2: campo %3 (posições %4) diz %5 e o arquivo tem %6 registros.")
                                   .arg(FArquivoRetorno)
                                   .arg(trailer.Numero())
                                   .arg(c.Nome, posicoesCampo(c))
                                   .arg(trailer.Inteiro(c.Nome))
                                   .arg(registros),
                               tabelaTrailer, c.Nome);
        }
        VerificarArquivoRetorno(cabecalho, trailer, registros);
        if (!lote.empty()) ProcessarLote(lote, leitura);
        con.Commit();
    } catch (...) {
        while (con.TransactionDepth() >= nivel) con.RollBack();
        // Nothing of the file stays, not even its rows.
        dm->Listagem().Limpar();
        dm->nClientDataSet->CreateDataSet();
        throw;
    }
}

void TTarvoRemDestCNAB400::VerificarDetalhe(const TnDetalheRetorno& d) const
{
    // A liquidation says what was paid: nothing paid is a damaged line.
    if (d.LinhaTarifa || d.Pago.sign() > 0 || !m_ocorrenciasLiquidacao.contains(d.Ocorrencia)) return;
    const QString nome = QStringLiteral("valor pago");
    const TnRegistroFixo* t = d.Linha.Registro();
    const bool temCampo = t && t->TemCampo(nome);
    throw EnLarguraFixa(QStringLiteral("%1, linha %2: campo %3%4 sem valor na liquidação (ocorrência %5): '%6'")
                            .arg(FArquivoRetorno)
                            .arg(d.Linha.Numero())
                            .arg(nome,
                                 temCampo ? QStringLiteral(" (posições %1)").arg(posicoesCampo(t->Campo(nome))) : QString(),
                                 d.Ocorrencia, temCampo ? d.Linha.Texto(nome) : d.Pago.toString(2)),
                        t ? t->Leiaute() : QString(), t ? t->Nome() : QString(), nome);
}

void TTarvoRemDestCNAB400::ProcessarLote(std::vector<TnDetalheRetorno>& lote, const TnLeituraRetorno& leitura)
{
    // The receivables of the chunk's our-numbers.
    QList<qint64> chaves;
    chaves.reserve(qsizetype(lote.size()));
    for (const TnDetalheRetorno& d : lote)
        if (d.ComChave) chaves << d.Chave;
    const QHash<qint64, QList<TnMapperContaReceberRetorno>> contas =
        CarregarContasReceber(chaves, RestricaoRetorno(), leitura.CodigoEscrit);

    // One row per line; only the liquidations of matched lines post.
    std::vector<TnRegistroRemessa> linhas;
    linhas.reserve(lote.size());
    auto adicionar = [&] {
        CortarTextos(Registro);
        linhas.push_back(Registro);
    };
    for (const TnDetalheRetorno& d : lote) {
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        PrepararLinhaRetorno(d, r);
        const auto it = d.ComChave ? contas.constFind(d.Chave) : contas.constEnd();
        if (it == contas.constEnd() || !LinhaBaixavel(d, leitura.DataBaixa)) {
            r.ValorCR = ValorNaoLocalizado(d);
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            adicionar();
            continue;
        }
        QVariant caixa;
        if (!ContaDaLinha(d, r, caixa)) continue;
        const TnEscolhaContaRetorno escolha = EscolherContaReceber(*it);
        if (escolha.Resultado == TnEscolhaContaRetorno::VariasAbertas) {
            // Which title was paid cannot be told: none is.
            r.ValorCR = ValorNaoLocalizado(d);
            r.NumeroDctoCR = escolha.Documentos.join(u'/');
            r.TipoInscr = TTarvoDMRemessa::stVariasAbertas;
            SetMensagem(QStringLiteral("%1, linha %2: o nosso número %3 está em mais de um título em aberto (documentos "
                                       "%4); nada foi baixado por esta linha.")
                            .arg(FArquivoRetorno)
                            .arg(d.Linha.Numero())
                            .arg(d.NossoNumero.trimmed(), escolha.Documentos.join(QStringLiteral(", "))),
                        ntMsgAviso);
            adicionar();
            continue;
        }
        const TnMapperContaReceberRetorno& c = escolha.Conta;
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        AtribuirContaReceber(r, c);
        if (!caixa.isNull()) r.CodigoCaixaConta = caixa.toInt();
        r.DataEmissaoCR = leitura.DataBaixa.isValid() ? leitura.DataBaixa : d.Data;
        AplicarValoresRetorno(d, c, r);
        if (!LiquidaTitulo(d)) {
            RecusarLinha(d, c);
        } else if (d.Pago - c.ValorCR > c.ValorCR) {
            // Booked as the layout books any excess, and shown: more than
            // twice the title is rather a damaged amount than interest.
            SetMensagem(QStringLiteral("%1, linha %2: o valor pago %3 passa o valor %4 do documento %5 em mais que o "
                                       "próprio valor do título; verifique.")
                            .arg(FArquivoRetorno)
                            .arg(d.Linha.Numero())
                            .arg(d.Pago.toStringBR(2), c.ValorCR.toStringBR(2), c.NumeroDctoCR),
                        ntMsgAviso);
        }
        adicionar();
    }
    InserirRecebimentos(linhas);

    // The chunk's rows, as posted, go to the run's listing.
    TnListagemRemessa& listagem = DMRem()->Listagem();
    for (const TnRegistroRemessa& r : linhas) listagem.Acrescentar(r);
}

QHash<qint64, QList<TnMapperContaReceberRetorno>> TTarvoRemDestCNAB400::CarregarContasReceber(
    const QList<qint64>& nossosNumeros, const TnCondicao& restricao, const QString& codigoEscrit)
{
    const TnCondicao filtroEscrit = codigoEscrit.trimmed().isEmpty()
                                        ? TnCondicao()
                                        : FilterInterval(QStringLiteral("cr.CODIGOESCRIT"), codigoEscrit.trimmed());
    // Each our-number is bound once.
    QList<qint64> chaves;
    QSet<qint64> vistas;
    for (qint64 n : nossosNumeros)
        if (!vistas.contains(n)) {
            vistas.insert(n);
            chaves << n;
        }
    QHash<qint64, QList<TnMapperContaReceberRetorno>> contas;
    for (qsizetype ini = 0; ini < chaves.size(); ini += TamanhoLoteNossoNumero) {
        const TnCondicao numeros = CondicaoEmLista(QStringLiteral("cr.NOSSONUMERO"), chaves.mid(ini, TamanhoLoteNossoNumero));
        QVariantList valores = numeros.Valores;
        QString sql = QStringLiteral(
                          "select cr.CODIGOESCRIT, cr.CODIGOCLIENTE, cr.VALORCR, cr.NUMERODCTOCR, cr.CODIGOCAIXACONTA, "
                          "c.RAZAOSOCIALCLIENTE, pf.NOME, cr.NOSSONUMERO, cr.STATUSCR from CONTARECEBER cr "
                          "join CLIENTE c on c.CODIGOCLIENTE = cr.CODIGOCLIENTE "
                          "left join PESSOAFINANCEIRO pf on pf.CODIGOPESSOAFIN = cr.CODIGOESCRIT "
                          "where ") +
                      numeros.Sql + u' ';
        for (const TnCondicao* c : {&restricao, &filtroEscrit}) {
            if (c->IsEmpty()) continue;
            sql += QStringLiteral("and ") + c->Sql + u' ';
            valores += c->Valores;
        }
        sql += QStringLiteral("order by cr.NOSSONUMERO, cr.DATAEMISSAOCR desc, cr.DATAHORALCTO desc, "
                              "cr.NUMERODCTOCR desc, cr.CODIGOESCRIT desc");
        QSqlQuery q = nDMConexao().Executar(sql, valores);
        while (q.next()) {
            TnMapperContaReceberRetorno c;
            c.CodigoEscrit = q.value(0).toInt();
            c.CodigoCliente = q.value(1).toInt();
            c.ValorCR = Decimal::fromVariant(q.value(2), 2);
            c.NumeroDctoCR = q.value(3).toString();
            c.CodigoCaixaConta = q.value(4).toInt();
            c.RazaoSocialCliente = q.value(5).toString();
            c.NomeEscrit = q.value(6).toString();
            c.StatusCR = q.value(8).isNull() ? -1 : q.value(8).toInt();
            contas[q.value(7).toLongLong()].append(c);
        }
    }
    return contas;
}

TnEscolhaContaRetorno TTarvoRemDestCNAB400::EscolherContaReceber(const QList<TnMapperContaReceberRetorno>& candidatas)
{
    TnEscolhaContaRetorno e;
    if (candidatas.isEmpty()) return e;
    const TnMapperContaReceberRetorno* aberta = nullptr;
    for (const TnMapperContaReceberRetorno& c : candidatas) {
        if (!c.Aberta()) continue;
        if (!aberta) aberta = &c;
        e.Documentos << c.NumeroDctoCR;
    }
    if (e.Documentos.size() > 1) {
        e.Resultado = TnEscolhaContaRetorno::VariasAbertas;
        return e;
    }
    e.Documentos.clear();
    e.Resultado = aberta ? TnEscolhaContaRetorno::Aberta : TnEscolhaContaRetorno::NaoAberta;
    e.Conta = aberta ? *aberta : candidatas.first();
    return e;
}

void TTarvoRemDestCNAB400::AplicarPagamento(TnRegistroRemessa& r, const Decimal& valorTitulo, const Decimal& pago,
                                            const Decimal& juro, const Decimal& desconto, const Decimal& abatimento)
{
    if (pago > valorTitulo) {
        r.ValorCR = valorTitulo;
        r.TaxaJuroConta = pago - valorTitulo;
        r.DescontoConta = Decimal(0);
    } else {
        r.ValorCR = pago;
        r.TaxaJuroConta = juro;
        r.DescontoConta = desconto + abatimento;
    }
}

void TTarvoRemDestCNAB400::AplicarValorPago(TnRegistroRemessa& r, const Decimal& valorTitulo, const Decimal& pago,
                                            const Decimal& abaixo)
{
    if (pago > valorTitulo) {
        r.TaxaJuroConta = pago - valorTitulo;
        r.ValorCR = valorTitulo;
        return;
    }
    r.ValorCR = pago;
    if (pago < valorTitulo) r.DescontoConta = r.DescontoConta + abaixo;
}

TnCondicao TTarvoRemDestCNAB400::CaixasContaBanco(int banco)
{
    return TnCondicao(QStringLiteral("cr.CODIGOCAIXACONTA in (select CODIGOCAIXACONTA from CAIXACONTA where CODIGOBANCO = ?)"),
                      {banco});
}

void TTarvoRemDestCNAB400::AtribuirContaReceber(TnRegistroRemessa& r, const TnMapperContaReceberRetorno& c)
{
    r.CodigoCliente = c.CodigoCliente;
    r.CodigoEscrit = c.CodigoEscrit;
    r.NomeEscrit = c.NomeEscrit;
    r.RazaoSocialCliente = c.RazaoSocialCliente;
    r.NumeroDctoCR = c.NumeroDctoCR;
    r.CodigoCaixaConta = c.CodigoCaixaConta;
}

void TTarvoRemDestCNAB400::RecusarOcorrencia(const QString& arquivo, int linha, const QString& ocorrencia,
                                             const QString& documento)
{
    Registro.TipoInscr = TTarvoDMRemessa::stNaoPostar;
    SetMensagem(QStringLiteral("%1, linha %2: ocorrência %3 do documento %4 não é liquidação; não baixado.")
                    .arg(arquivo)
                    .arg(linha)
                    .arg(ocorrencia, documento),
                ntMsgInformacao);
}

void TTarvoRemDestCNAB400::InserirRecebimentos(std::vector<TnRegistroRemessa>& linhas)
{
    TTarvoDMRemessa* dm = DMRem();
    dm->InserirCtRecebida(linhas);
    while (dm->ProximaMsg()) SetMensagem(dm->GetMensagem(), ntMsgAviso);
    for (const QString& e : std::as_const(dm->ErrosInserirRecebimento))
        if (!ErrosRecebimento.contains(e)) ErrosRecebimento << e;
    dm->LimparMensagens();
}

// ------------------------------------------------------------------ one cash account per file

void TTarvoRemDestCNAB400ContaArquivo::localizarCaixaConta(const TnLinhaFixa& linha)
{
    m_agencia = AgenciaRetorno(linha);
    m_conta = ContaRetorno(linha);
    const int banco = PegarCodigoBancoCaixaConta();
    if (!VerificarCfgBancaria(m_caixaConta, banco, m_agencia, m_conta, QString()))
        throw EnException(QStringLiteral("%1: nenhuma conta caixa do banco %2, agência %3 e conta %4; verifique!")
                              .arg(FArquivoRetorno)
                              .arg(banco)
                              .arg(m_agencia)
                              .arg(m_conta));
    m_localizada = true;
}

void TTarvoRemDestCNAB400ContaArquivo::LerCabecalhoRetorno(const TnLinhaFixa& cabecalho)
{
    m_localizada = false;
    m_caixaConta.clear();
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
    return TnCondicao(QStringLiteral("cr.CODIGOCAIXACONTA = ?"), {m_caixaConta.toInt()});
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
