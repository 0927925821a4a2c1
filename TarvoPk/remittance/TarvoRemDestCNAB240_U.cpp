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

using namespace larguraFixa;

namespace {

const QString kCnab240 = QStringLiteral("CNAB 240");

// Records of a return other than the segments T and U: only their kind is
// read; a line trimmed of its blanks is taken as it is.
const TnRegistroFixo& outroRegistroRetorno()
{
    static const TnRegistroFixo r(kCnab240, QStringLiteral("registro do retorno"), 240,
                                  {
                                      Texto(QStringLiteral("controle"), 1, 8),
                                      Texto(QStringLiteral("dados"), 9, 232).Opcional(),
                                  });
    return r;
}

const TnRegistroFixo& cabecalhoRetorno()
{
    static const TnRegistroFixo r(kCnab240, QStringLiteral("header do arquivo de retorno"), 240,
                                  {
                                      Numero(QStringLiteral("código do banco"), 1, 3),
                                      Texto(QStringLiteral("lote"), 4, 4),
                                      Texto(QStringLiteral("tipo de registro"), 8, 1),
                                      Texto(QStringLiteral("dados"), 9, 232).Opcional(),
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
                                      Texto(QStringLiteral("lote"), 4, 4),
                                      Texto(QStringLiteral("tipo de registro"), 8, 1),
                                      Texto(QStringLiteral("sequência"), 9, 5),
                                      Texto(QStringLiteral("segmento"), 14, 1),
                                      Texto(QStringLiteral("uso exclusivo"), 15, 1),
                                      Texto(QStringLiteral("código de movimento"), 16, 2),
                                      Texto(QStringLiteral("agência"), 18, 5),
                                      Texto(QStringLiteral("dígito da agência"), 23, 1),
                                      Texto(QStringLiteral("conta"), 24, 12),
                                      Texto(QStringLiteral("dígito da conta"), 36, 1),
                                      Texto(QStringLiteral("dígito da agência e conta"), 37, 1),
                                      Texto(QStringLiteral("nosso número"), 38, 20),
                                      Texto(QStringLiteral("carteira"), 58, 1),
                                      Texto(QStringLiteral("número do documento"), 59, 15),
                                      Texto(QStringLiteral("vencimento"), 74, 8),
                                      Texto(QStringLiteral("valor do título"), 82, 15),
                                      Texto(QStringLiteral("dados do título"), 97, 102),
                                      Texto(QStringLiteral("tarifa"), 199, 15),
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
                                      Texto(QStringLiteral("lote"), 4, 4),
                                      Texto(QStringLiteral("tipo de registro"), 8, 1),
                                      Texto(QStringLiteral("sequência"), 9, 5),
                                      Texto(QStringLiteral("segmento"), 14, 1),
                                      Texto(QStringLiteral("uso exclusivo"), 15, 1),
                                      Texto(QStringLiteral("código de movimento"), 16, 2),
                                      Texto(QStringLiteral("juros, multa e encargos"), 18, 15),
                                      Texto(QStringLiteral("desconto"), 33, 15),
                                      Texto(QStringLiteral("abatimento"), 48, 15),
                                      Texto(QStringLiteral("IOF"), 63, 15),
                                      Texto(QStringLiteral("valor pago"), 78, 15),
                                      Texto(QStringLiteral("valor líquido"), 93, 15),
                                      Texto(QStringLiteral("outras despesas"), 108, 15),
                                      Texto(QStringLiteral("outros créditos"), 123, 15),
                                      Texto(QStringLiteral("data da ocorrência"), 138, 8),
                                      Texto(QStringLiteral("data do crédito"), 146, 8).Opcional(),
                                      Texto(QStringLiteral("dados do pagador"), 154, 80).Opcional(),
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

void TTarvoRemDestCNAB240::Gravar(const TnArgsRemessa& a)
{
    FSeqLote = 1;
    FQtdDetalhes = 0;
    FTotalLote = Decimal(0);
    TnClientDataSet* ds = DMRemessa()->nClientDataSet;
    if (ds->IsEmpty()) {
        // Nothing to send: no file, and the counter stays as it is.
        SetMensagem(TarvoSRemessaSemRegistros(), ntMsgAviso);
        return;
    }
    FDataArquivo = StrToDateBR(a.Data.trimmed());
    if (!FDataArquivo.isValid()) FDataArquivo = ::Date();
    ds->First();
    LerRegistroAtual();
    PrepararRemessa(a);
    // The file number of the rows' cash account, taken under its lock and
    // advanced at once inside the run's transaction.
    FNumeroArquivo = TomarNumeroArquivo(Registro.CodigoCaixaConta);
    AbrirArquivo(a.CaminhoArquivo);
    const int tamanho = TamanhoRegistro();
    GravarRegistro(MontarHeaderArquivo(a), QStringLiteral("header do arquivo"), tamanho);
    // A layout without lots (an empty lot header) writes its titles right
    // after the file header.
    const QString headerLote = MontarHeaderLote(a);
    if (!headerLote.isEmpty()) GravarRegistro(headerLote, QStringLiteral("header do lote"), tamanho);

    for (ds->First(); !ds->Eof(); ds->Next()) {
        LerRegistroAtual();
        if (!TituloEnviavel()) continue;
        QStringList segmentos;
        try {
            segmentos = MontarSegmentos(a);
        } catch (const EnLarguraFixa& e) {
            throw EnLarguraFixa(QStringLiteral("Documento %1: %2").arg(Registro.NumeroDctoCR, e.Message()), e.Leiaute(),
                                e.Registro(), e.Campo());
        }
        for (const QString& s : segmentos) {
            GravarRegistro(s, QStringLiteral("segmento do documento %1").arg(Registro.NumeroDctoCR), tamanho);
            ++FQtdDetalhes;
        }
    }
    ds->Last();
    LerRegistroAtual();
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

QDate TTarvoRemDestCNAB240::DataExigida(const TnLinhaFixa& l, const QString& campo)
{
    const TnCampoFixo& c = l.Registro()->Campo(campo);
    const QString t = l.Texto(campo);
    const QDate d = soDigitosCNAB240(t) ? QDate::fromString(t, QStringLiteral("ddMMyyyy")) : QDate();
    if (!d.isValid()) l.Invalido(c);
    return d;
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

QHash<qint64, QList<TnMapperContaReceberRetorno>> TTarvoRemDestCNAB240::CarregarContasTitulos(const QList<qint64>& chaves,
                                                                                              const QString& codigoEscrit)
{
    return TTarvoRemDestCNAB400::CarregarContasReceber(chaves, RestricaoRetorno(), codigoEscrit);
}

void TTarvoRemDestCNAB240::AplicarPagamentoTitulo(TnRegistroRemessa& r, const Decimal& valorTitulo,
                                                  const TnTituloRetorno240& t)
{
    TTarvoRemDestCNAB400::AplicarPagamento(r, valorTitulo, t.Pago, t.Juro, t.Desconto, t.Abatimento);
}

TnCondicao TTarvoRemDestCNAB240::RestricaoRetorno() { return TTarvoRemDestCNAB400::CaixasContaBanco(FBancoRetorno); }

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

void TTarvoRemDestCNAB240::Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString&,
                               const QDate& ADataBaixa)
{
    FArquivoRetorno = QFileInfo(ACaminhoArquivo).fileName();
    m_contasAvisadas.clear();
    m_contasTitulos.clear();
    TTarvoDMRemessa* dm = DMRem();
    dm->Listagem().Limpar();
    static const TnArquivoFixo arquivo(kCnab240, 240);
    TnLeitorArquivoFixo leitor(arquivo, ACaminhoArquivo, FArquivoRetorno);
    int numero = 0;
    QString texto;

    // 1. The header, of the layout's bank.
    if (!leitor.Proxima(numero, texto)) throw EnException(QStringLiteral("Arquivo Inválido!"));
    const TnLinhaFixa cabecalho = cabecalhoRetorno().Ler(texto, FArquivoRetorno, numero);
    FBancoRetorno = int(InteiroExigido(cabecalho, QStringLiteral("código do banco")));
    if (cabecalho.Texto(QStringLiteral("tipo de registro")) != QStringLiteral("0") || !AceitarBancoRetorno(FBancoRetorno))
        throw EnException(QStringLiteral("Arquivo Inválido!"));
    LerCabecalho240(cabecalho);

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
            const QChar tipo = texto.size() >= 8 ? texto.at(7) : QChar(u' ');
            const QChar segmento = texto.size() >= 14 ? texto.at(13) : QChar(u' ');
            if (tipo != u'3' || (segmento != u'T' && segmento != u'U')) {
                outroRegistroRetorno().Ler(texto, FArquivoRetorno, numero);
                continue;
            }
            if (segmento == u'T') {
                t = SegmentoTRetorno().Ler(texto, FArquivoRetorno, numero);
                temT = true;
                continue;
            }
            TnTituloRetorno240 titulo;
            titulo.U = SegmentoURetorno().Ler(texto, FArquivoRetorno, numero);
            if (!temT)
                throw EnLarguraFixa(QStringLiteral("%1, linha %2: campo segmento (posições 14-14) inválido: 'U'")
                                        .arg(FArquivoRetorno)
                                        .arg(numero),
                                    kCnab240, QStringLiteral("segmento U"), QStringLiteral("segmento"));
            titulo.T = t;
            temT = false;
            titulo.Movimento = t.Texto(QStringLiteral("código de movimento"));
            if (!LerTitulo(titulo)) continue;
            lote.push_back(std::move(titulo));
            if (lote.size() >= porLote) {
                ProcessarLote(lote, ACodigoEscrit, ADataBaixa);
                lote.clear();
            }
        }
        if (!lote.empty()) ProcessarLote(lote, ACodigoEscrit, ADataBaixa);
        con.Commit();
    } catch (...) {
        while (con.TransactionDepth() >= nivel) con.RollBack();
        dm->Listagem().Limpar();
        dm->nClientDataSet->CreateDataSet();
        throw;
    }
}

void TTarvoRemDestCNAB240::ProcessarLote(std::vector<TnTituloRetorno240>& lote, const QString& codigoEscrit,
                                         const QDate& dataBaixa)
{
    QList<qint64> chaves;
    chaves.reserve(qsizetype(lote.size()));
    for (const TnTituloRetorno240& t : lote) chaves << t.Chave;
    const auto contas = CarregarContasTitulos(chaves, codigoEscrit);

    std::vector<TnRegistroRemessa> linhas;
    linhas.reserve(lote.size());
    auto adicionar = [&] {
        CortarTextos(Registro);
        linhas.push_back(Registro);
    };
    for (const TnTituloRetorno240& t : lote) {
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        r.NossoNumero = t.NossoNumero.isEmpty() ? QString::number(t.Chave) : t.NossoNumero;
        const auto it = contas.constFind(t.Chave);
        if (it == contas.constEnd()) {
            if (!t.NossoNumeroSemTitulo.isEmpty()) r.NossoNumero = t.NossoNumeroSemTitulo;
            r.ValorCR = t.Pago;
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            adicionar();
            continue;
        }
        r.CodigoBanco = t.Banco;
        r.NumeroAgencia = t.Agencia;
        r.DigitoAgencia = t.DigitoAgencia;
        r.NumeroConta = t.Conta;
        r.DigitoConta = t.DigitoConta;
        QVariant caixa;
        if (!ContaDoTitulo(t, caixa)) {
            const QString chave = QStringLiteral("%1/%2/%3").arg(t.Banco).arg(t.Agencia).arg(t.Conta);
            if (!m_contasAvisadas.contains(chave)) {
                m_contasAvisadas.insert(chave);
                SetMensagem(QStringLiteral("%1, linha %2: nenhuma conta caixa do banco %3, agência %4 e conta %5; os "
                                           "títulos dessa conta não foram baixados.")
                                .arg(FArquivoRetorno)
                                .arg(t.T.Numero())
                                .arg(t.Banco)
                                .arg(t.Agencia)
                                .arg(t.Conta),
                            ntMsgAviso);
            }
            continue;
        }
        const TnEscolhaContaRetorno escolha = TTarvoRemDestCNAB400::EscolherContaReceber(*it);
        if (escolha.Resultado == TnEscolhaContaRetorno::VariasAbertas) {
            r.ValorCR = t.Pago;
            r.NumeroDctoCR = escolha.Documentos.join(u'/');
            r.TipoInscr = TTarvoDMRemessa::stVariasAbertas;
            SetMensagem(QStringLiteral("%1, linha %2: %3 %4 está em mais de um título em aberto (documentos "
                                       "%5); nada foi baixado por esta linha.")
                            .arg(FArquivoRetorno)
                            .arg(t.T.Numero())
                            .arg(NomeChave())
                            .arg(t.Chave)
                            .arg(escolha.Documentos.join(QStringLiteral(", "))),
                        ntMsgAviso);
            adicionar();
            continue;
        }
        const TnMapperContaReceberRetorno& c = escolha.Conta;
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        r.CodigoCliente = c.CodigoCliente;
        r.CodigoEscrit = c.CodigoEscrit;
        r.NomeEscrit = c.NomeEscrit;
        r.RazaoSocialCliente = c.RazaoSocialCliente;
        r.NumeroDctoCR = c.NumeroDctoCR;
        r.CodigoCaixaConta = caixa.isNull() ? c.CodigoCaixaConta : caixa.toInt();
        r.DataEmissaoCR = dataBaixa.isValid() ? dataBaixa : t.Data;
        r.TarifaBancaria = TarifaDoTitulo(t);
        r.TaxaMultaConta = t.Multa;
        AplicarPagamentoTitulo(r, c.ValorCR, t);
        if (!LiquidaTitulo(t)) {
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            SetMensagem(QStringLiteral("%1, linha %2: ocorrência %3 do documento %4 não é liquidação; não baixado.")
                            .arg(FArquivoRetorno)
                            .arg(t.T.Numero())
                            .arg(t.Movimento, c.NumeroDctoCR),
                        ntMsgInformacao);
        }
        adicionar();
    }
    InserirRecebimentos(linhas);
    TnListagemRemessa& listagem = DMRem()->Listagem();
    for (const TnRegistroRemessa& r : linhas) listagem.Acrescentar(r);
}

void TTarvoRemDestCNAB240::InserirRecebimentos(std::vector<TnRegistroRemessa>& linhas)
{
    TTarvoDMRemessa* dm = DMRem();
    dm->InserirCtRecebida(linhas);
    while (dm->ProximaMsg()) SetMensagem(dm->GetMensagem(), ntMsgAviso);
    for (const QString& e : std::as_const(dm->ErrosInserirRecebimento))
        if (!ErrosRecebimento.contains(e)) ErrosRecebimento << e;
    dm->LimparMensagens();
}
