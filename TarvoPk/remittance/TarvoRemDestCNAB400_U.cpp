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

// ------------------------------------------------------------------ return lines

TnLinhaRetorno::TnLinhaRetorno(const QString& arquivo, int numero, const QString& texto)
    : m_arquivo(arquivo), m_numero(numero), m_texto(texto.size() < 400 ? texto.leftJustified(400, u' ') : texto)
{
}

void TnLinhaRetorno::Invalido(int a, int b, const QString& nome) const
{
    throw EnException(QStringLiteral("%1, linha %2: campo %3 (posições %4-%5) inválido: '%6'")
                          .arg(m_arquivo).arg(m_numero).arg(nome).arg(a).arg(b).arg(Pos(a, b)));
}

qint64 TnLinhaRetorno::Inteiro(int a, int b, const QString& nome) const
{
    const QString t = Pos(a, b);
    if (t.trimmed().isEmpty()) return 0;
    qint64 n = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') Invalido(a, b, nome);
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

Decimal TnLinhaRetorno::Valor(int a, int b, const QString& nome) const
{
    return Decimal(Inteiro(a, b, nome)) / Decimal(100);
}

QDate TnLinhaRetorno::DataDDMMAA(int a, int b, const QString& nome) const
{
    const QString t = Pos(a, b);
    if (t.trimmed().isEmpty() || t == QString(t.size(), u'0')) return QDate();
    if (t.size() != 6) Invalido(a, b, nome);
    for (const QChar c : t)
        if (c < u'0' || c > u'9') Invalido(a, b, nome);
    const int seculo = Date().year() / 100 * 100;
    const QDate d(seculo + t.mid(4, 2).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (!d.isValid()) Invalido(a, b, nome);
    return d;
}

// ------------------------------------------------------------------ field conventions

QString TTarvoRemDestCNAB400::Num(const QString& texto, int largura) { return PreencherEsquerda(texto, largura, u'0'); }

QString TTarvoRemDestCNAB400::Nome(const QString& texto, int largura)
{
    return PreencherDireita(LimparAcentuacao(texto).toUpper(), largura, u' ');
}

QString TTarvoRemDestCNAB400::Texto(const QString& texto, int largura) { return PreencherDireita(texto, largura, u' '); }

QString TTarvoRemDestCNAB400::Valor(const Decimal& valor, int largura, const QString& campo)
{
    const QString t = (valor * Decimal(100)).round(0).toString(0);
    if (valor.sign() < 0 || t.size() > largura)
        throw EnException(QStringLiteral("Campo %1: o valor %2 não cabe nas %3 posições do arquivo.")
                              .arg(campo, valor.toStringBR(2)).arg(largura));
    return PreencherEsquerda(t, largura, u'0');
}

TTarvoDMRemessa* TTarvoRemDestCNAB400::DMRem()
{
    auto* dm = dynamic_cast<TTarvoDMRemessa*>(DMRemessa());
    if (!dm) throw EnException(QStringLiteral("O módulo de remessa não é um TTarvoDMRemessa."));
    return dm;
}

// ------------------------------------------------------------------ the frame of a remittance

void TTarvoRemDestCNAB400::Gravar(const QString& ACodigoEscrit, const QString& AData, const QString& AMensagem,
                                  const QString& ACaminhoArquivo, const QString& AEmissaoBoleto,
                                  const QString& ANossoNumero, const QString& AJuro, const QString& AMulta,
                                  const QString& AProtesto, const QString& AProtestoDias, const QString& ACarteira,
                                  const QString& APostagemTitulo, const QString& ATipoCobranca,
                                  const QString& AEspecieTitulo, const QString& ABxaDevolucao,
                                  const QString& ABxaDevolucaoDias, const QString& AProducaoTeste, int ACaixaConta,
                                  const QString& APrefixoNossoNumero)
{
    TnArgsRemessa a{ACodigoEscrit, AData, AMensagem, ACaminhoArquivo, AEmissaoBoleto, ANossoNumero, AJuro, AMulta,
                    AProtesto, AProtestoDias, ACarteira, APostagemTitulo, ATipoCobranca, AEspecieTitulo,
                    ABxaDevolucao, ABxaDevolucaoDias, AProducaoTeste, APrefixoNossoNumero, ACaixaConta};
    FQtdadeLote = 1;
    TnClientDataSet* ds = DMRemessa()->nClientDataSet;
    if (ds->IsEmpty()) {
        // Nothing to send: no file, and the run keeps nothing.
        SetMensagem(TarvoSRemessaSemRegistros(), ntMsgAviso);
        return;
    }
    ds->First();
    LerRegistroAtual();
    AbrirArquivo(ACaminhoArquivo);

    // The file number of the cash account of the rows, raised as soon as
    // the header is written (inside the run's transaction).
    const int conta = ContaNumeroArquivo(a);
    const QVariant lido = nDMSQLDataSet().PegarValorCampo(QStringLiteral("CAIXACONTA"), QStringLiteral("NUMEROARQREM"),
                                                          TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {conta}));
    const qint64 numeroArquivo = lido.isNull() ? 0 : lido.toLongLong();

    // The agreement of the same cash account, for the layouts that need it.
    PrepararRemessa(a, numeroArquivo,
                    nDMSQLDataSet()
                        .PegarValorCampo(QStringLiteral("CAIXACONTA"), QStringLiteral("NUMEROCONVENIOREMESSA"),
                                         TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {conta}))
                        .toString()
                        .trimmed());
    PrepararArgumentos(a);
    GravarRegistro(MontarHeader(a, numeroArquivo), QStringLiteral("header"));
    ++FQtdadeLote;
    nDMConexao().Executar(QStringLiteral("update CAIXACONTA set NUMEROARQREM = ? where CODIGOCAIXACONTA = ?"),
                          {numeroArquivo + 1, conta});

    for (ds->First(); !ds->Eof(); ds->Next()) {
        LerRegistroAtual();
        const QString nn = Registro.NossoNumero.trimmed();
        if (nn.isEmpty() || nn == QStringLiteral("0")) {
            SetMensagem(FormatarTexto(TarvoSGerarRemessaNossoNumero(), {Registro.NumeroDctoCR}), ntMsgAviso);
            continue;
        }
        for (const QString& d : MontarDetalhe(a)) {
            GravarRegistro(d, QStringLiteral("detalhe do documento %1").arg(Registro.NumeroDctoCR));
            ++FQtdadeLote;
        }
    }
    ds->Last();
    LerRegistroAtual();
    GravarRegistro(MontarTrailer(a), QStringLiteral("trailer"), 400, TrailerComFimDeLinha());
}

// ------------------------------------------------------------------ fields never cut

namespace {

[[noreturn]] void naoCabe(const QString& campo, const QString& texto, int largura)
{
    throw EnException(QStringLiteral("Campo %1: '%2' não cabe nas %3 posições do arquivo.").arg(campo, texto).arg(largura));
}

QString preencher(const QString& texto, int largura, QChar c, bool esquerda, const QString& campo)
{
    if (texto.size() > largura) naoCabe(campo, texto, largura);
    return esquerda ? texto.rightJustified(largura, c) : texto.leftJustified(largura, c);
}

} // namespace

QString TTarvoRemDestCNAB400::NumCampo(const QString& texto, int largura, const QString& campo)
{
    return preencher(texto, largura, u'0', true, campo);
}

QString TTarvoRemDestCNAB400::NumCampoDireita(const QString& texto, int largura, const QString& campo)
{
    return preencher(texto, largura, u'0', false, campo);
}

QString TTarvoRemDestCNAB400::TextoCampo(const QString& texto, int largura, const QString& campo)
{
    return preencher(texto, largura, u' ', false, campo);
}

QString TTarvoRemDestCNAB400::TextoCampoEsquerda(const QString& texto, int largura, const QString& campo)
{
    return preencher(texto, largura, u' ', true, campo);
}

QString TTarvoRemDestCNAB400::NomeCampo(const QString& texto, int largura, const QString& campo)
{
    return preencher(LimparAcentuacao(texto).toUpper(), largura, u' ', false, campo);
}

// ------------------------------------------------------------------ return reading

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

void TTarvoRemDestCNAB400::PercorrerRetorno400(const QString& caminho, const QString& banco,
                                               const std::function<void(const TnLinhaRetorno&)>& cabecalho,
                                               const std::function<void(const TnLinhaRetorno&)>& detalhe)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    bool primeira = true;
    PercorrerLinhasArquivo(caminho, [&](int numero, const QString& texto) {
        if (primeira) {
            primeira = false;
            const TnLinhaRetorno ln(arquivo, numero, texto);
            if (ln.Pos(77, 79) != banco) throw EnException(QStringLiteral("Arquivo Inválido!"));
            if (cabecalho) cabecalho(ln);
            return;
        }
        if (!texto.startsWith(u'1')) return;
        detalhe(TnLinhaRetorno(arquivo, numero, texto));
    });
    if (primeira) throw EnException(QStringLiteral("Arquivo Inválido!"));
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

void TTarvoRemDestCNAB400::RecusarOcorrencia(TnRemessaDados& d, const QString& arquivo, int linha,
                                             const QString& ocorrencia, const QString& documento)
{
    d.Registro.TipoInscr = TTarvoDMRemessa::stNaoPostar;
    d.SetMensagem(QStringLiteral("%1, linha %2: ocorrência %3 do documento %4 não é liquidação; não baixado.")
                      .arg(arquivo)
                      .arg(linha)
                      .arg(ocorrencia, documento),
                  ntMsgInformacao);
}

void TTarvoRemDestCNAB400::InserirRecebimentos(TnRemessaDados& d)
{
    auto* dm = dynamic_cast<TTarvoDMRemessa*>(d.DMRemessa());
    if (!dm) throw EnException(QStringLiteral("O módulo de remessa não é um TTarvoDMRemessa."));
    dm->InserirCtRecebida();
    while (dm->ProximaMsg()) d.SetMensagem(dm->GetMensagem(), ntMsgAviso);
    d.ErrosRecebimento += dm->ErrosInserirRecebimento;
    dm->LimparMensagens();
}

// ------------------------------------------------------------------ layouts written as hooks: remittance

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
    return NumCampo(LimparStrToInteger(TirarMascaraCEP(Registro.CEPEnderCliente), QStringLiteral("0")), 8,
                    QStringLiteral("CEP do cliente"));
}

// ------------------------------------------------------------------ layouts written as hooks: return

void TTarvoRemDestCNAB400::AbrirArquivoRetorno(const QString& ACaminhoArquivo)
{
    FRetorno = TnRetorno();
    FRetorno.Arquivo = QFileInfo(ACaminhoArquivo).fileName();
    QFile f(ACaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(ACaminhoArquivo, f.errorString()));
    m_dadosRetorno = f.readAll();
    f.close();
    // The lines: CR LF, LF or CR end a line; a last line without line end
    // counts; empty lines are passed over (their number still counts).
    m_linhasRetorno.clear();
    const char* d = m_dadosRetorno.constData();
    const qsizetype n = m_dadosRetorno.size();
    qsizetype inicio = 0;
    int numero = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        const char c = i == n ? '\n' : d[i];
        if (c != '\r' && c != '\n') continue;
        if (i == n && i == inicio) break;
        ++numero;
        if (i > inicio) m_linhasRetorno.append({numero, inicio, i - inicio});
        if (c == '\r' && i + 1 < n && d[i + 1] == '\n') ++i;
        inicio = i + 1;
    }
    if (!LerLinha(0)) throw EnException(QStringLiteral("Arquivo Inválido!"));
    // 77-79: the bank's code in three digits.
    FRetorno.CodigoBanco = PegarCodigoBanco();
    if (FRetorno.Linha.Pos(77, 79) != QString::number(FRetorno.CodigoBanco).rightJustified(3, u'0'))
        throw EnException(QStringLiteral("Arquivo Inválido!"));
}

bool TTarvoRemDestCNAB400::LerLinha(int numero)
{
    if (numero < 0 || numero >= m_linhasRetorno.size()) return false;
    const TnLinhaBytes& l = m_linhasRetorno.at(numero);
    FRetorno.Linha = TnLinhaRetorno(FRetorno.Arquivo, l.Numero,
                                    DeWindows1252Remessa(QByteArray::fromRawData(m_dadosRetorno.constData() + l.Inicio,
                                                                                 l.Tamanho)));
    return true;
}

void TTarvoRemDestCNAB400::LocalizarCaixaConta()
{
    const int banco = PegarCodigoBancoCaixaConta();
    if (!VerificarCfgBancaria(FRetorno.CodigoCaixaConta, banco, FRetorno.NumeroAgencia, FRetorno.NumeroConta, QString()))
        throw EnException(QStringLiteral("%1: nenhuma conta caixa do banco %2, agência %3 e conta %4; verifique!")
                              .arg(FRetorno.Arquivo)
                              .arg(banco)
                              .arg(FRetorno.NumeroAgencia)
                              .arg(FRetorno.NumeroConta));
}

QList<qint64> TTarvoRemDestCNAB400::MontarFiltroNossoNumero()
{
    QList<qint64> nossos;
    QSet<qint64> vistos;
    for (int i = 1; LerLinha(i); ++i) {
        if (!EhLinhaDetalhe()) continue;
        const QString texto = PegarNossoNumeroRetorno();
        bool ok = false;
        const qint64 n = texto.toLongLong(&ok);
        if (!ok) continue;
        if (!vistos.contains(n)) {
            vistos.insert(n);
            nossos << n;
        }
    }
    return nossos;
}

void TTarvoRemDestCNAB400::CarregarContasReceberRetorno(const QList<qint64>& nossosNumeros, const QString& ACodigoEscrit)
{
    FRetorno.ContasReceber = CarregarContasReceber(
        nossosNumeros, TnCondicao(QStringLiteral("cr.CODIGOCAIXACONTA = ?"), {FRetorno.CodigoCaixaConta.toInt()}),
        ACodigoEscrit);
}

void TTarvoRemDestCNAB400::AplicarPagamentoRetorno(const Decimal& pago, const Decimal& juro, const Decimal& desconto)
{
    AplicarPagamento(Registro, FRetorno.ContaReceber ? FRetorno.ContaReceber->ValorCR : Decimal(0), pago, juro, desconto,
                     Decimal(0));
}

void TTarvoRemDestCNAB400::ProcessarRetorno(const QDate& ADataBaixa)
{
    const QStringList liquidacoes = OcorrenciasLiquidacaoRetorno();
    for (int i = 1; LerLinha(i); ++i) {
        if (!EhLinhaDetalhe()) continue;
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        r.NossoNumero = PegarNossoNumeroRetorno();
        AposLerLinha();
        bool ok = false;
        const qint64 n = r.NossoNumero.toLongLong(&ok);
        const auto it = ok ? FRetorno.ContasReceber.constFind(n) : FRetorno.ContasReceber.constEnd();
        if (it == FRetorno.ContasReceber.constEnd()) {
            FRetorno.ContaReceber = nullptr;
            r.ValorCR = PegarValorRetorno();
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            Adicionar(false);
            continue;
        }
        const TnMapperContaReceberRetorno& c = *it;
        FRetorno.ContaReceber = &c;
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        r.CodigoBanco = FRetorno.CodigoBanco;
        r.NumeroAgencia = FRetorno.NumeroAgencia;
        r.NumeroConta = FRetorno.NumeroConta;
        AtribuirContaReceber(r, c);
        r.CodigoCaixaConta = FRetorno.CodigoCaixaConta.toInt();
        ProcessarDetalheRetorno(ADataBaixa);
        // Only liquidations pay the title.
        const QString ocorrencia = PegarOcorrenciaRetorno();
        if (!liquidacoes.contains(ocorrencia))
            RecusarOcorrencia(FRetorno.Arquivo, FRetorno.Linha.Numero(), ocorrencia, c.NumeroDctoCR);
        Adicionar(false);
    }
    FRetorno.ContaReceber = nullptr;
}

void TTarvoRemDestCNAB400::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString&,
                               const QDate& ADataBaixa)
{
    struct Liberar {
        TTarvoRemDestCNAB400* d;
        ~Liberar()
        {
            d->m_dadosRetorno.clear();
            d->m_linhasRetorno.clear();
            d->FRetorno.ContasReceber.clear();
        }
    } liberar{this};
    AbrirArquivoRetorno(ACaminhoArquivo);
    // Branch and account of the first line after the header.
    if (!LerLinha(1)) return;
    FRetorno.NumeroAgencia = PegarAgenciaRetorno();
    FRetorno.NumeroConta = PegarContaRetorno();
    LocalizarCaixaConta();
    const QList<qint64> nossos = MontarFiltroNossoNumero();
    if (nossos.isEmpty()) return;
    CarregarContasReceberRetorno(nossos, ACodigoEscrit);
    ProcessarRetorno(ADataBaixa);
    InserirRecebimentos();
}
