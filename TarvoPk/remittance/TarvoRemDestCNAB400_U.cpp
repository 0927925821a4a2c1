#include "remittance/TarvoRemDestCNAB400_U.h"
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
                        .PegarValorCampo(QStringLiteral("CAIXACONTA"), QStringLiteral("NUMEROCONVENIOREMESSA"),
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

const TnRegistroFixo& TTarvoRemDestCNAB400::CabecalhoRetorno() const { return CabecalhoRetornoCnab400(); }

TnCondicao TTarvoRemDestCNAB400::RestricaoRetorno() { return CaixasContaBanco(PegarCodigoBanco()); }

void TTarvoRemDestCNAB400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo,
                               const QString& ATipoCobranca, const QDate& ADataBaixa)
{
    if (!DetalheRetorno()) {
        TnDestinoRem::Ler(ACodigoEscrit, ACaminhoArquivo, ATipoCobranca, ADataBaixa);
        return;
    }
    PrepararRetorno(ATipoCobranca);
    FArquivoRetorno = QFileInfo(ACaminhoArquivo).fileName();
    QByteArray bytes;
    {
        QFile f(ACaminhoArquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw EnException(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(ACaminhoArquivo, f.errorString()));
        bytes = f.readAll();
    }

    // 1. The whole file, each detail line cut and checked by the layout's
    // table: a line that does not hold stops here, before anything is
    // matched or posted.
    static const TnArquivoFixo semRegistros(QStringLiteral("CNAB 400"), 400);
    const QList<TnLinhaFixa> brutas = semRegistros.Ler(bytes, FArquivoRetorno);
    const QString banco = QString::number(PegarCodigoBanco()).rightJustified(3, u'0');
    if (brutas.isEmpty() || brutas.first().Texto().leftJustified(400, u' ').mid(76, 3) != banco)
        throw EnException(QStringLiteral("Arquivo Inválido!"));
    QList<TnLinhaFixa> linhas;
    linhas << CabecalhoRetorno().Ler(brutas.first().Texto(), FArquivoRetorno, brutas.first().Numero());
    LerCabecalhoRetorno(linhas.first());
    // The detail's table, which the arguments or the header may choose.
    const TnRegistroFixo* tabelaDetalhe = DetalheRetorno();
    std::vector<TnDetalheRetorno> detalhes;
    for (qsizetype i = 1; i < brutas.size(); ++i) {
        const TnLinhaFixa& bruta = brutas.at(i);
        if (!bruta.Texto().startsWith(u'1')) {
            linhas << bruta;
            continue;
        }
        TnDetalheRetorno d;
        d.Linha = tabelaDetalhe->Ler(bruta.Texto(), FArquivoRetorno, bruta.Numero());
        linhas << d.Linha;
        if (LerDetalheRetorno(d)) detalhes.push_back(std::move(d));
    }
    VerificarArquivoRetorno(linhas, detalhes);
    if (detalhes.empty()) return;

    // 2. The receivables of the lines' our-numbers, in chunks.
    QList<qint64> chaves;
    for (const TnDetalheRetorno& d : detalhes)
        if (d.ComChave) chaves << d.Chave;
    const QHash<qint64, TnMapperContaReceberRetorno> contas =
        CarregarContasReceber(chaves, RestricaoRetorno(), ACodigoEscrit);

    // 3. One row per line; only the liquidations of matched lines post.
    for (const TnDetalheRetorno& d : detalhes) {
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        PrepararLinhaRetorno(d, r);
        const auto it = d.ComChave ? contas.constFind(d.Chave) : contas.constEnd();
        if (it == contas.constEnd() || !LinhaBaixavel(d, ADataBaixa)) {
            r.ValorCR = ValorNaoLocalizado(d);
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            Adicionar(d.Marca);
            continue;
        }
        QVariant caixa;
        if (!ContaDaLinha(d, r, caixa)) continue;
        const TnMapperContaReceberRetorno& c = *it;
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        AtribuirContaReceber(r, c);
        if (!caixa.isNull()) r.CodigoCaixaConta = caixa.toInt();
        r.DataEmissaoCR = ADataBaixa.isValid() ? ADataBaixa : d.Data;
        AplicarValoresRetorno(d, c, r);
        if (!LiquidaTitulo(d)) RecusarLinha(d, c);
        Adicionar(d.Marca);
    }
    InserirRecebimentos();
}

QHash<qint64, TnMapperContaReceberRetorno> TTarvoRemDestCNAB400::CarregarContasReceber(const QList<qint64>& nossosNumeros,
                                                                                       const TnCondicao& restricao,
                                                                                       const QString& codigoEscrit)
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
    QHash<qint64, TnMapperContaReceberRetorno> contas;
    for (qsizetype ini = 0; ini < chaves.size(); ini += TamanhoLoteNossoNumero) {
        const qsizetype n = std::min<qsizetype>(TamanhoLoteNossoNumero, chaves.size() - ini);
        QStringList marcas;
        QVariantList valores;
        for (qsizetype k = 0; k < n; ++k) {
            marcas << QStringLiteral("?");
            valores << chaves.at(ini + k);
        }
        QString sql = QStringLiteral(
                          "select cr.CODIGOESCRIT, cr.CODIGOCLIENTE, cr.VALORCR, cr.NUMERODCTOCR, cr.CODIGOCAIXACONTA, "
                          "c.RAZAOSOCIALCLIENTE, pf.NOME, cr.NOSSONUMERO from CONTARECEBER cr "
                          "join CLIENTE c on c.CODIGOCLIENTE = cr.CODIGOCLIENTE "
                          "left join PESSOAFINANCEIRO pf on pf.CODIGOPESSOAFIN = cr.CODIGOESCRIT "
                          "where cr.NOSSONUMERO in (") +
                      marcas.join(u',') + QStringLiteral(") ");
        for (const TnCondicao* c : {&restricao, &filtroEscrit}) {
            if (c->IsEmpty()) continue;
            sql += QStringLiteral("and ") + c->Sql + u' ';
            valores += c->Valores;
        }
        sql += QStringLiteral("order by cr.NOSSONUMERO, cr.CODIGOESCRIT, cr.NUMERODCTOCR");
        QSqlQuery q = nDMConexao().Executar(sql, valores);
        while (q.next()) {
            const qint64 nn = q.value(7).toLongLong();
            if (contas.contains(nn)) continue;
            TnMapperContaReceberRetorno c;
            c.CodigoEscrit = q.value(0).toInt();
            c.CodigoCliente = q.value(1).toInt();
            c.ValorCR = Decimal::fromVariant(q.value(2), 2);
            c.NumeroDctoCR = q.value(3).toString();
            c.CodigoCaixaConta = q.value(4).toInt();
            c.RazaoSocialCliente = q.value(5).toString();
            c.NomeEscrit = q.value(6).toString();
            contas.insert(nn, c);
        }
    }
    return contas;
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

void TTarvoRemDestCNAB400::InserirRecebimentos()
{
    TTarvoDMRemessa* dm = DMRem();
    dm->InserirCtRecebida();
    while (dm->ProximaMsg()) SetMensagem(dm->GetMensagem(), ntMsgAviso);
    ErrosRecebimento += dm->ErrosInserirRecebimento;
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
