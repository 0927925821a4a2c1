#include "remittance/TarvoRemDestRetorno_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <QSqlQuery>

using namespace larguraFixa;

// ------------------------------------------------------------------ structure

TnEstruturaRetorno::TnEstruturaRetorno(QString arquivo, QString campoTipo, bool lotes)
    : m_arquivo(std::move(arquivo)), m_campoTipo(std::move(campoTipo)), m_lotes(lotes)
{
}

const TnCampoFixo& TnEstruturaRetorno::campoTipo(const TnRegistroFixo& tabela) const
{
    return !m_campoTipo.isEmpty() && tabela.TemCampo(m_campoTipo) ? tabela.Campo(m_campoTipo) : tabela.Campos().first();
}

QString TnEstruturaRetorno::descreverCampo(const TnRegistroFixo& tabela) const
{
    const TnCampoFixo& c = campoTipo(tabela);
    return QStringLiteral("campo %1 (posições %2-%3)").arg(c.Nome).arg(c.Inicio).arg(c.Fim());
}

bool TnEstruturaRetorno::LinhaVazia(const QString& texto)
{
    for (const QChar c : texto)
        if (c != u' ' && c != QChar(0)) return false;
    return true;
}

bool TnEstruturaRetorno::LinhaEmBranco(const QString& texto)
{
    for (const QChar c : texto)
        if (c != u' ') return false;
    return true;
}

void TnEstruturaRetorno::recusar(const QString& mensagem, const TnRegistroFixo& tabela, const QString& campo) const
{
    throw EnLarguraFixa(mensagem, tabela.Leiaute(), tabela.Nome(), campo);
}

void TnEstruturaRetorno::recusarLinha(int numero, const QString& motivo, const TnRegistroFixo& tabela) const
{
    recusar(m_arquivo + QStringLiteral(", linha ") + QString::number(numero) + QStringLiteral(": ") + motivo, tabela,
            campoTipo(tabela).Nome);
}

void TnEstruturaRetorno::Primeira(int numero, const QString& texto, TnTipoRegistroRetorno tipo,
                                  const TnRegistroFixo& cabecalho)
{
    m_registros = 1;
    if (tipo != TnTipoRegistroRetorno::Cabecalho)
        recusarLinha(numero,
                     QStringLiteral("o arquivo não começa pelo header: o campo %1 da primeira linha não é o de um header.")
                         .arg(campoTipo(cabecalho).Nome),
                     cabecalho);
    verificarTamanho(numero, texto, tipo, cabecalho);
}

void TnEstruturaRetorno::verificarTamanho(int numero, const QString& texto, TnTipoRegistroRetorno tipo,
                                          const TnRegistroFixo& tabela) const
{
    // Only a record whose fields the layout reads: of the others (a lot's
    // header and trailer, records of other kinds) only the kind is read.
    // A line longer than its record is the table's to refuse when what
    // passes the record is not blank; blanks beyond it are taken (a
    // position gained before the end shows in the fields it shifts).
    const qsizetype tamanho = tabela.Tamanho();
    if (texto.size() >= tamanho || tipo == TnTipoRegistroRetorno::CabecalhoLote ||
        tipo == TnTipoRegistroRetorno::TrailerLote || tipo == TnTipoRegistroRetorno::Outro)
        return;
    // A line trimmed of its blanks ends in what it holds, and the table
    // takes it only when the positions it lacks are none the layout reads
    // (else the table refuses it naming the field); one shorter than its
    // record that ends in a blank lost positions before its end, and every
    // field after them is shifted.
    if (tabela.CampoCortado(texto.size())) return;
    if (!texto.isEmpty() && texto.back() == u' ')
        recusarLinha(numero,
                     QStringLiteral("a linha tem %1 posições, menos que as %2 do registro %3, e termina em branco: "
                                    "faltam posições no meio da linha, com os campos seguintes deslocados.")
                         .arg(texto.size())
                         .arg(tamanho)
                         .arg(tabela.Nome()),
                     tabela);
    // A field the line may leave out is left out whole: a number, amount,
    // date or fixed text that the line's end cuts (a trimmed line never
    // ends inside one, which is zero-filled) lost positions before it.
    for (const TnCampoFixo& c : tabela.Campos()) {
        if (c.Inicio > texto.size() || c.Fim() <= texto.size()) continue;
        if (c.Tipo != TnTipoCampo::Numero && c.Tipo != TnTipoCampo::Valor && c.Tipo != TnTipoCampo::Data &&
            c.Tipo != TnTipoCampo::Constante)
            break;
        if (QStringView(texto).sliced(c.Inicio - 1).trimmed().isEmpty()) break;
        recusar(QStringLiteral("%1, linha %2: a linha tem %3 posições e termina no meio do campo %4 (posições %5-%6) "
                               "do registro %7: '%8'; a linha foi cortada ou perdeu posições antes do fim, com os "
                               "campos seguintes deslocados.")
                    .arg(m_arquivo)
                    .arg(numero)
                    .arg(texto.size())
                    .arg(c.Nome)
                    .arg(c.Inicio)
                    .arg(c.Fim())
                    .arg(tabela.Nome(), QStringView(texto).sliced(c.Inicio - 1).toString()),
                tabela, c.Nome);
    }
}

void TnEstruturaRetorno::Campos(const TnLinhaFixa& linha, TnTipoRegistroRetorno tipo)
{
    const TnRegistroFixo* tabela = linha.Registro();
    if (!tabela) return;
    const auto recusarCampo = [&](const TnCampoFixo& c, const QString& motivo) {
        recusar(QStringLiteral("%1, linha %2: campo %3 (posições %4-%5) %6; um caractere perdido ou a mais antes dele "
                               "desloca os campos seguintes.")
                    .arg(m_arquivo)
                    .arg(linha.Numero())
                    .arg(c.Nome)
                    .arg(c.Inicio)
                    .arg(c.Fim())
                    .arg(motivo),
                *tabela, c.Nome);
    };
    // The numbers, amounts and dates were checked when the line was cut;
    // the fixed texts, here.
    for (const TnCampoFixo& c : tabela->Campos())
        if (c.Tipo == TnTipoCampo::Constante && linha.Pos(c.Inicio, c.Fim()) != c.Constante)
            recusarCampo(c, QStringLiteral("traz '%1', e o registro %2 traz ali '%3'")
                                .arg(linha.Pos(c.Inicio, c.Fim()), tabela->Nome(), c.Constante));
    // In a file of lots, every record of a lot carries its number.
    if (m_lotes && tabela->TemCampo(CampoLote())) {
        const TnCampoFixo& c = tabela->Campo(CampoLote());
        const QString lote = linha.Pos(c.Inicio, c.Fim());
        if (tipo == TnTipoRegistroRetorno::CabecalhoLote) {
            m_lote = lote;
            m_linhaLote = linha.Numero();
        } else if ((tipo == TnTipoRegistroRetorno::Detalhe || tipo == TnTipoRegistroRetorno::TrailerLote ||
                    (tipo == TnTipoRegistroRetorno::Outro && m_loteAberto)) &&
                   m_linhaLote && lote != m_lote) {
            recusarCampo(c, QStringLiteral("traz '%1', e o lote aberto na linha %2 é o '%3'")
                                .arg(lote)
                                .arg(m_linhaLote)
                                .arg(m_lote));
        }
    }
}

bool TnEstruturaRetorno::Registro(int numero, const QString& texto, TnTipoRegistroRetorno tipo, const TnRegistroFixo& tabela)
{
    // The end-of-file mark ends a file only after its trailer (where the
    // reader already took it for the end): records after it are no file.
    if (!m_linhaTrailer && texto == u"\x1A")
        recusarLinha(numero,
                     QStringLiteral("a marca de fim de arquivo (Ctrl-Z) antes do trailer, com registros depois dela: o "
                                    "arquivo foi juntado a outro ou gravado pela metade."),
                     tabela);
    if (m_linhaTrailer) {
        // Lines of blanks after the trailer are no record; NUL bytes are
        // not blanks.
        if (LinhaEmBranco(texto)) return false;
        recusarLinha(numero, QStringLiteral("um registro depois do trailer da linha %1.").arg(m_linhaTrailer), tabela);
    }
    ++m_registros;
    if (LinhaVazia(texto))
        recusarLinha(numero,
                     QStringLiteral("a linha está em branco onde devia haver um registro: %1 vazio.")
                         .arg(descreverCampo(tabela)),
                     tabela);
    verificarTamanho(numero, texto, tipo, tabela);
    switch (tipo) {
    case TnTipoRegistroRetorno::Cabecalho:
        recusarLinha(numero, QStringLiteral("um segundo header no arquivo."), tabela);
    case TnTipoRegistroRetorno::CabecalhoLote:
        if (m_loteAberto)
            recusarLinha(numero,
                         QStringLiteral("um header de lote antes do trailer do lote aberto na linha %1 (%2).")
                             .arg(m_loteAberto)
                             .arg(descreverCampo(tabela)),
                         tabela);
        m_loteAberto = numero;
        m_algumLote = true;
        break;
    case TnTipoRegistroRetorno::TrailerLote:
        if (!m_loteAberto)
            recusarLinha(numero,
                         QStringLiteral("um trailer de lote sem o header do lote (%1).").arg(descreverCampo(tabela)),
                         tabela);
        m_loteAberto = 0;
        break;
    case TnTipoRegistroRetorno::Detalhe:
        if (m_lotes && !m_loteAberto)
            recusarLinha(numero,
                         QStringLiteral("um registro de detalhe fora de um lote: falta o header do lote antes dele (%1).")
                             .arg(descreverCampo(tabela)),
                         tabela);
        break;
    case TnTipoRegistroRetorno::Trailer:
        if (m_loteAberto)
            recusarLinha(numero,
                         QStringLiteral("o trailer do arquivo antes do trailer do lote aberto na linha %1 (%2).")
                             .arg(m_loteAberto)
                             .arg(descreverCampo(tabela)),
                         tabela);
        if (m_lotes && !m_algumLote)
            recusarLinha(numero,
                         QStringLiteral("o arquivo não tem o header do lote: o %1 de nenhuma linha antes do trailer é o "
                                        "de um header de lote.")
                             .arg(descreverCampo(tabela)),
                         tabela);
        m_linhaTrailer = numero;
        break;
    case TnTipoRegistroRetorno::Outro: {
        // A record of another kind still carries a digit as its type: a
        // record whose type is no digit lost or gained a character before
        // it (or is none).
        const TnCampoFixo& c = campoTipo(tabela);
        const QString marca = texto.mid(c.Inicio - 1, c.Tamanho);
        bool digitos = marca.size() == c.Tamanho;
        for (const QChar ch : marca) digitos = digitos && ch >= u'0' && ch <= u'9';
        if (!digitos)
            recusarLinha(numero,
                         QStringLiteral("%1 traz '%2', que não é o tipo de nenhum registro: um caractere perdido ou a "
                                        "mais antes dele desloca os campos seguintes.")
                             .arg(descreverCampo(tabela), marca),
                         tabela);
        break;
    }
    }
    return true;
}

void TnEstruturaRetorno::Fim(int ultima, const TnRegistroFixo& tabelaTrailer)
{
    if (!m_linhaTrailer)
        recusarLinha(ultima,
                     QStringLiteral("o arquivo termina sem o trailer: o campo %1 da última linha não é o de um trailer.")
                         .arg(campoTipo(tabelaTrailer).Nome),
                     tabelaTrailer);
    if (!tabelaTrailer.TemCampo(CampoQuantidadeRegistros())) return;
    // A count left blank is not checked; a count that was cut no longer
    // matches.
    const TnCampoFixo& c = tabelaTrailer.Campo(CampoQuantidadeRegistros());
    if (!m_trailer.Texto(c.Nome).trimmed().isEmpty() && m_trailer.Inteiro(c.Nome) != m_registros)
        recusar(QStringLiteral("%1, linha %2: campo %3 (posições %4-%5) diz %6 e o arquivo tem %7 registros.")
                    .arg(m_arquivo)
                    .arg(m_trailer.Numero())
                    .arg(c.Nome)
                    .arg(c.Inicio)
                    .arg(c.Fim())
                    .arg(m_trailer.Inteiro(c.Nome))
                    .arg(m_registros),
                tabelaTrailer, c.Nome);
}

// ------------------------------------------------------------------ the frame's steps

TTarvoDMRemessa* TTarvoRemDestRetorno::DMRetorno()
{
    auto* dm = dynamic_cast<TTarvoDMRemessa*>(DMRemessa());
    if (!dm) throw EnException(QStringLiteral("O módulo de remessa não é um TTarvoDMRemessa."));
    return dm;
}

void TTarvoRemDestRetorno::IniciarRetorno(const QString& caminho, const QDate& dataBaixa)
{
    FArquivoRetorno = QFileInfo(caminho).fileName();
    m_dataBaixa = dataBaixa;
    m_titulosArquivo.Limpar();
    m_anterioresTomados.clear();
    // Room for the titles of the file told once by its size (a title takes
    // at least a record of 400 bytes, or two of 240, and their line ends).
    m_titulosArquivo.Reservar(QFileInfo(caminho).size() / 401);
    m_dataGeracao = QDate();
    m_titulos = 0;
    m_ocorrenciasLiquidacao.clear();
    DMRetorno()->Listagem().Limpar();
    DMRetorno()->IniciarLeitura();
}

void TTarvoRemDestRetorno::VerificarBancoRetorno(int banco, const QString& lido, const QList<int>& proprios)
{
    const QList<int>& aceitos = BancosRetorno.isEmpty() ? proprios : BancosRetorno;
    if (aceitos.contains(banco)) return;
    QStringList nomes;
    for (int b : aceitos) nomes << QString::number(b).rightJustified(3, u'0');
    SetMensagem(QStringLiteral("%1: o arquivo é do banco %2 e o leiaute escolhido lê %3 %4; nada foi baixado.")
                    .arg(FArquivoRetorno, lido.trimmed(),
                         nomes.size() > 1 ? QStringLiteral("os bancos") : QStringLiteral("o banco"),
                         nomes.join(QStringLiteral(", "))),
                ntMsgAviso);
    throw EnException(QStringLiteral("Arquivo Inválido!"));
}

void TTarvoRemDestRetorno::VerificarDetalhe(const TnDetalheRetorno& d) const
{
    const TnLinhaFixa& l = LinhaValorPago(d);
    const TnRegistroFixo* t = l.Registro();
    // A damaged field of a liquidation, named with its positions and text.
    const auto recusar = [&](const QString& nome, const QString& falta, const QString& lido) {
        const bool temCampo = t && t->TemCampo(nome);
        throw EnLarguraFixa(
            QStringLiteral("%1, linha %2: campo %3%4 %5 na liquidação (ocorrência %6): '%7'")
                .arg(FArquivoRetorno)
                .arg(l.Numero())
                .arg(nome,
                     temCampo ? QStringLiteral(" (posições %1-%2)").arg(t->Campo(nome).Inicio).arg(t->Campo(nome).Fim())
                              : QString(),
                     falta, d.Ocorrencia, temCampo ? l.Texto(nome) : lido),
            t ? t->Leiaute() : QString(), t ? t->Nome() : QString(), nome);
    };
    // A liquidation by the layout's table says what was paid: nothing, or
    // no number, is a damaged line.
    if (!d.LinhaTarifa && d.Pago.sign() <= 0 && m_ocorrenciasLiquidacao.contains(d.Ocorrencia))
        recusar(QStringLiteral("valor pago"), QStringLiteral("sem valor"), d.Pago.toString(2));
    // A line that pays says when, unless the run's date is every line's.
    if (!m_dataBaixa.isValid() && !d.Data.isValid() && !d.CampoData.isEmpty() &&
        (d.Pago.sign() > 0 || d.LinhaTarifa) && LiquidaTitulo(d))
        recusar(d.CampoData, QStringLiteral("sem data"), QString());
    verificarDatas(d);
}

bool TTarvoRemDestRetorno::CampoDataCredito(const QString& nome)
{
    return nome == u"data do crédito" || nome == u"data de crédito";
}

void TTarvoRemDestRetorno::TomarDataGeracao(const TnLinhaFixa& cabecalho)
{
    m_dataGeracao = DataGeracaoRetorno(cabecalho);
}

QDate TTarvoRemDestRetorno::DataGeracaoRetorno(const TnLinhaFixa& cabecalho) const
{
    const TnRegistroFixo* t = cabecalho.Registro();
    return t && t->TemCampo(CampoDataGeracao()) && t->Campo(CampoDataGeracao()).Tipo == TnTipoCampo::Data
               ? cabecalho.Data(CampoDataGeracao())
               : QDate();
}

void TTarvoRemDestRetorno::verificarDatas(const TnDetalheRetorno& d) const
{
    if (!m_dataGeracao.isValid()) return;
    const TnLinhaFixa& l = LinhaValorPago(d);
    const TnRegistroFixo* t = l.Registro();
    if (!t) return;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const auto verificar = [&](const QString& nome, const QDate& data) {
        if (!data.isValid()) return;
        const bool credito = CampoDataCredito(nome);
        const QDate limite = credito ? m_dataGeracao.addDays(DiasCreditoAposGeracao) : m_dataGeracao;
        if (data <= limite) return;
        const TnCampoFixo* c = t->TemCampo(nome) ? &t->Campo(nome) : nullptr;
        throw EnLarguraFixa(
            QStringLiteral("%1, linha %2: campo %3%4 traz %5, %6a data de geração do arquivo (%7, no header): um "
                           "caractere perdido ou a mais antes dele desloca a data.")
                .arg(FArquivoRetorno)
                .arg(l.Numero())
                .arg(nome, c ? QStringLiteral(" (posições %1-%2)").arg(c->Inicio).arg(c->Fim()) : QString(),
                     data.toString(formato),
                     credito ? QStringLiteral("mais de %1 dias depois d").arg(DiasCreditoAposGeracao)
                             : QStringLiteral("depois d"),
                     m_dataGeracao.toString(formato)),
            t->Leiaute(), t->Nome(), nome);
    };
    // The payment date the layout reads, the line's occurrence date and
    // its credit date, each once.
    QStringList vistos;
    if (!d.CampoData.isEmpty()) {
        vistos << d.CampoData;
        verificar(d.CampoData, d.Data);
    }
    for (const TnCampoFixo& c : t->Campos()) {
        if (c.Tipo != TnTipoCampo::Data || vistos.contains(c.Nome)) continue;
        if (c.Nome != u"data da ocorrência" && !CampoDataCredito(c.Nome)) continue;
        vistos << c.Nome;
        verificar(c.Nome, l.Data(c.Nome));
    }
}

void TTarvoRemDestRetorno::VerificarEmissao(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c) const
{
    if (!c.DataEmissaoCR.isValid()) return;
    const TnLinhaFixa& l = LinhaValorPago(d);
    const TnRegistroFixo* t = l.Registro();
    // The payment date the layout reads and the line's credit date: neither
    // comes before the title was issued.
    QList<std::pair<QString, QDate>> datas;
    if (d.Data.isValid()) datas.append({d.CampoData, d.Data});
    if (t)
        for (const TnCampoFixo& campo : t->Campos())
            if (campo.Tipo == TnTipoCampo::Data && campo.Nome != d.CampoData && CampoDataCredito(campo.Nome))
                datas.append({campo.Nome, l.Data(campo.Nome)});
    for (const auto& [nome, data] : std::as_const(datas)) {
        if (!data.isValid() || data >= c.DataEmissaoCR) continue;
        const TnCampoFixo* campo = t && t->TemCampo(nome) ? &t->Campo(nome) : nullptr;
        const QString formato = QStringLiteral("dd/MM/yyyy");
        throw EnLarguraFixa(QStringLiteral("%1, linha %2: campo %3%4 traz %5, antes da emissão do documento %6 (%7): a "
                                           "data não é a de um pagamento dele; um caractere perdido ou a mais antes dela "
                                           "desloca a data.")
                                .arg(FArquivoRetorno)
                                .arg(l.Numero())
                                .arg(nome,
                                     campo ? QStringLiteral(" (posições %1-%2)").arg(campo->Inicio).arg(campo->Fim())
                                           : QString(),
                                     data.toString(formato), c.NumeroDctoCR, c.DataEmissaoCR.toString(formato)),
                            t ? t->Leiaute() : QString(), t ? t->Nome() : QString(), nome);
    }
}

void TTarvoRemDestRetorno::ConcluirRetorno()
{
    DMRetorno()->EncerrarLeitura();
    m_titulosArquivo.Limpar();
    m_anterioresTomados = {};
    if (m_titulos == 0)
        SetMensagem(QStringLiteral("%1: o arquivo não traz nenhum título; nada foi baixado.").arg(FArquivoRetorno),
                    ntMsgAviso);
}

void TTarvoRemDestRetorno::DesfazerRetorno(int nivel)
{
    // Rolled back whatever the connection's state: when it was lost, its
    // own message (nothing was written) is the one that goes on.
    TnDMConexao& con = nDMConexao();
    try {
        while (con.TransactionDepth() >= nivel) con.RollBack();
    } catch (...) {
    }
    DMRetorno()->EncerrarLeitura();
    m_titulosArquivo.Limpar();
    m_anterioresTomados = {};
    DMRetorno()->Listagem().Limpar();
    DMRemessa()->nClientDataSet->CreateDataSet();
}

TnCondicao TTarvoRemDestRetorno::CaixasContaBanco(int banco)
{
    return TnCondicao(QStringLiteral("cr.CODIGOCAIXACONTA in (select CODIGOCAIXACONTA from CAIXACONTA where CODIGOBANCO = ?)"),
                      {banco});
}

QHash<qint64, QList<TnMapperContaReceberRetorno>> TTarvoRemDestRetorno::CarregarContasTitulos(const QList<qint64>& chaves,
                                                                                              const QString& codigoEscrit)
{
    return CarregarContasReceber(chaves, RestricaoRetorno(), codigoEscrit);
}

void TTarvoRemDestRetorno::ValoresDaLiquidacao(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                               const Decimal& aberto, TnRegistroRemessa& r)
{
    TnMapperContaReceberRetorno aberta = c;
    aberta.ValorCR = aberto;
    AplicarValoresRetorno(d, aberta, r);
    // A title that received before never takes more principal than it has
    // open: what passes it is interest, as what a line pays above its
    // title's value.
    if (aberto < c.ValorCR && r.ValorCR > aberto) {
        r.TaxaJuroConta = r.TaxaJuroConta + (r.ValorCR - aberto);
        r.ValorCR = aberto;
    }
}

namespace {

using TnLinhaBanco = TnRegistroRemessa::TnLinhaBanco;

// Digests of a title and of a bank line of it (a few bytes a line kept by a
// reading, whatever the file). A line is what the bank wrote: the layout it
// was read with is kept beside it, but a file read with another layout that
// also takes it holds the same lines.
quint64 digestoTitulo(int escrit, const QString& dcto)
{
    return quint64(qHashMulti(size_t(0x9e3779b97f4a7c15ull), escrit, dcto));
}

quint64 digestoLinha(int escrit, const QString& dcto, const TnLinhaBanco& l)
{
    const Decimal p = l.Pago.round(2), t = l.Tarifa.round(2);
    return quint64(qHashMulti(size_t(0x5bd1e9955bd1e995ull), escrit, dcto, l.NossoNumero, l.Ocorrencia,
                              l.Data.isValid() ? l.Data.toJulianDay() : qint64(0), p.mantissaHi(), p.mantissaLo(),
                              t.mantissaHi(), t.mantissaLo()));
}

// A receipt `seq` of the title of digest `titulo`.
quint64 digestoRecebimento(quint64 titulo, qint64 seq)
{
    return titulo ^ quint64(seq) * 0x9e3779b97f4a7c15ull;
}

// A bank line of the file as the bank wrote it, read with layout `leiaute`;
// its place among the equal lines of the file is the caller's.
TnLinhaBanco linhaDoBanco(int leiaute, const TnDetalheRetorno& d)
{
    TnLinhaBanco l;
    l.Leiaute = leiaute;
    l.NossoNumero = d.Chave;
    l.Ocorrencia = d.Ocorrencia.trimmed().left(20);
    l.Data = d.Data;
    l.Pago = d.Pago.round(2);
    l.Tarifa = d.Tarifa.round(2);
    return l;
}

bool mesmaLinha(const TnLinhaBanco& a, const TnLinhaBanco& b)
{
    return a.Ordem == b.Ordem && a.NossoNumero == b.NossoNumero &&
           a.Ocorrencia == b.Ocorrencia && a.Data == b.Data && a.Pago.round(2) == b.Pago.round(2) &&
           a.Tarifa.round(2) == b.Tarifa.round(2);
}

} // namespace

// ------------------------------------------------------------------ the file's titles

void TTarvoRemDestRetorno::TnTitulosArquivo::Reservar(qint64 titulos)
{
    // At most four fifths taken; never less than a small table.
    const qint64 n = std::clamp<qint64>(titulos, 0, 4000000) * 5 / 4 + 64;
    m_posicoes.assign(size_t(n), Posicao());
    m_usadas = 0;
}

void TTarvoRemDestRetorno::TnTitulosArquivo::Limpar()
{
    std::vector<Posicao>().swap(m_posicoes);
    m_usadas = 0;
    m_outras = {};
}

namespace {

// The slot of digest `h` in a table of `n` slots (the high bits of their
// product: every slot equally likely, whatever `n`).
size_t posicaoDe(quint64 h, size_t n)
{
    return size_t((static_cast<unsigned __int128>(h * 0x9e3779b97f4a7c15ull) * n) >> 64);
}

} // namespace

void TTarvoRemDestRetorno::TnTitulosArquivo::crescer()
{
    std::vector<Posicao> antigas;
    antigas.swap(m_posicoes);
    m_posicoes.assign(std::max<size_t>(antigas.size() * 2, 64), Posicao());
    for (const Posicao& p : antigas) {
        if (!p.Titulo) continue;
        size_t i = posicaoDe(p.Titulo, m_posicoes.size());
        while (m_posicoes[i].Titulo) i = i + 1 == m_posicoes.size() ? 0 : i + 1;
        m_posicoes[i] = p;
    }
}

int TTarvoRemDestRetorno::TnTitulosArquivo::Tomar(quint64 titulo, quint64 digesto, int numero, int& primeira)
{
    if (!titulo) titulo = 1;  // 0 marks a free slot
    if ((m_usadas + 1) * 5 > m_posicoes.size() * 4) crescer();
    size_t i = posicaoDe(titulo, m_posicoes.size());
    while (m_posicoes[i].Titulo && m_posicoes[i].Titulo != titulo) i = i + 1 == m_posicoes.size() ? 0 : i + 1;
    Posicao& p = m_posicoes[i];
    const quint32 impressao = quint32(digesto ^ (digesto >> 32));
    if (!p.Titulo) {
        // The title's first line in the file.
        p.Titulo = titulo;
        p.Primeira = numero;
        p.Impressao = impressao;
        ++m_usadas;
        primeira = 0;
        return 1;
    }
    primeira = p.Primeira;
    // A later line: counted by its digest; the first one equal to the
    // title's first line is its second.
    const auto o = m_outras.find(digesto);
    if (o != m_outras.end()) return ++*o;
    const int lugar = impressao == p.Impressao ? 2 : 1;
    m_outras.insert(digesto, lugar);
    return lugar;
}

int TTarvoRemDestRetorno::TnTitulosArquivo::Lugar(quint64 titulo, quint64 digesto) const
{
    if (!titulo) titulo = 1;
    if (m_posicoes.empty()) return 1;
    size_t i = posicaoDe(titulo, m_posicoes.size());
    while (m_posicoes[i].Titulo && m_posicoes[i].Titulo != titulo) i = i + 1 == m_posicoes.size() ? 0 : i + 1;
    const Posicao& p = m_posicoes[i];
    if (!p.Titulo) return 1;
    const auto o = m_outras.constFind(digesto);
    if (o != m_outras.cend()) return *o + 1;
    return quint32(digesto ^ (digesto >> 32)) == p.Impressao ? 2 : 1;
}

void TTarvoRemDestRetorno::PostarLinhas(const std::vector<const TnDetalheRetorno*>& lote, const QString& codigoEscrit,
                                        const QDate& dataBaixa)
{
    // The receivables of the chunk's keys.
    QList<qint64> chaves;
    chaves.reserve(qsizetype(lote.size()));
    for (const TnDetalheRetorno* d : lote)
        if (d->ComChave) chaves << d->Chave;
    const QHash<qint64, QList<TnMapperContaReceberRetorno>> contas = CarregarContasTitulos(chaves, codigoEscrit);
    // The keys no title of the file's accounts holds, looked up among the
    // other cash accounts of their bank: the listing names such a title.
    QHash<qint64, QList<TnMapperContaReceberRetorno>> deOutraConta;
    {
        QList<qint64> semTitulo;
        for (qint64 k : std::as_const(chaves))
            if (!contas.contains(k)) semTitulo << k;
        if (!semTitulo.isEmpty()) {
            const TnCondicao restricao = RestricaoRetorno();
            const TnCondicao doBanco(
                QStringLiteral("cr.CODIGOCAIXACONTA in (select x.CODIGOCAIXACONTA from CAIXACONTA x where x.CODIGOBANCO in "
                               "(select cr.CODIGOBANCO from CAIXACONTA cr") +
                    (restricao.IsEmpty() ? QString() : QStringLiteral(" where ") + restricao.Sql) + QStringLiteral("))"),
                restricao.Valores);
            deOutraConta = CarregarContasReceber(semTitulo, doBanco, codigoEscrit);
        }
    }

    // The bank account of each line that may post, asked of the layout once:
    // a line is paid to the cash account the file is read for, and only a
    // title of that account is its title (one our-number may number titles
    // of two accounts).
    struct TnContaLinha {
        bool Tem = false;   // the layout was asked
        bool Posta = false; // false: passed over without a row
        QVariant Caixa;     // of the receipt
        QVariant Titulos;   // whose titles the line pays (none: any)
        int Banco = 0, Agencia = 0;
        qint64 Conta = 0;
        QString DigitoAgencia, DigitoConta;
    };
    std::vector<TnContaLinha> contasLinhas(lote.size());
    for (size_t i = 0; i < lote.size(); ++i) {
        const TnDetalheRetorno& d = *lote[i];
        if (!d.ComChave || !contas.contains(d.Chave) || !LinhaBaixavel(d, dataBaixa)) continue;
        TnRegistroRemessa r;
        PrepararLinhaRetorno(d, r);
        TnContaLinha& cl = contasLinhas[i];
        cl.Tem = true;
        cl.Posta = ContaDaLinha(d, r, cl.Caixa);
        cl.Titulos = cl.Posta ? CaixaDosTitulos(d, cl.Caixa) : QVariant();
        cl.Banco = r.CodigoBanco;
        cl.Agencia = r.NumeroAgencia;
        cl.Conta = r.NumeroConta;
        cl.DigitoAgencia = r.DigitoAgencia;
        cl.DigitoConta = r.DigitoConta;
    }
    // The holders of a line's our-number in its bank account: of the cash
    // account the layout found for it, or of another cash account of the
    // same agency and account (among the banks the layout reads: one
    // cooperative may answer under two bank codes); all of them when the
    // layout names none.
    // A cash account that is the line's account exactly leaves out the
    // others of its bank account (another account one digit longer is
    // another customer's).
    QHash<QString, QSet<int>> mesmaConta;
    std::vector<TnContaDoBanco> caixasBanco;
    bool caixasLidas = false;
    auto candidatas = [&](size_t i, const QList<TnMapperContaReceberRetorno>& todas) {
        const TnContaLinha& cl = contasLinhas[i];
        const QVariant& caixa = cl.Titulos;
        if (caixa.isNull() || !caixa.isValid()) return todas;
        const int codigo = caixa.toInt();
        const QString chave = QStringLiteral("%1|%2|%3|%4|%5")
                                  .arg(codigo)
                                  .arg(cl.Agencia)
                                  .arg(cl.Conta)
                                  .arg(cl.DigitoConta.trimmed(), QString::number(cl.Banco));
        auto m = mesmaConta.find(chave);
        if (m == mesmaConta.end()) {
            if (!caixasLidas) {
                caixasLidas = true;
                caixasBanco = LerContasDoBanco();
            }
            QSet<int> codigos{codigo};
            const auto a = std::find_if(caixasBanco.cbegin(), caixasBanco.cend(),
                                        [&](const TnContaDoBanco& c) { return c.Codigo == codigo; });
            if (a != caixasBanco.cend())
                for (const TnContaDoBanco& b : caixasBanco)
                    if (MesmaContaDoBanco(*a, b)) codigos.insert(b.Codigo);
            TnContaDoBanco daLinha;
            daLinha.Banco = cl.Banco;
            daLinha.Agencia = cl.Agencia;
            daLinha.Conta = cl.Conta;
            daLinha.DigitoConta = cl.DigitoConta.trimmed();
            m = mesmaConta.insert(chave, SoAsExatas(daLinha, caixasBanco, codigos));
        }
        QList<TnMapperContaReceberRetorno> daConta;
        for (const TnMapperContaReceberRetorno& c : todas)
            if (m->contains(c.CodigoCaixaConta)) daConta << c;
        return daConta;
    };

    // The titles the chunk's liquidations pay, locked and read as they stand
    // (the receipts of the file's earlier chunks included), each receipt
    // with what the title had open before it and the bank line it was
    // posted from; what the chunk's lines take is followed here.
    using TnRecebimento = TTarvoDMRemessa::TnRecebimentoAnterior;
    struct TnTituloLote {
        Decimal Aberto;  // open now, less what the chunk's earlier lines took
        std::vector<TnRecebimento> Recebimentos;
        std::vector<Decimal> AbertoAntes;
        std::vector<char> Tomado;  // a line of the chunk is the receipt's
        // The last receipt (stored, or of a line of the chunk).
        bool TemUltimo = false;
        Decimal UltimoValor;
        QDate UltimaData;
    };
    QHash<QPair<int, QString>, TnTituloLote> titulos;
    {
        QList<QPair<int, QString>> novos;
        QSet<QPair<int, QString>> vistos;
        for (size_t i = 0; i < lote.size(); ++i) {
            const TnDetalheRetorno* pd = lote[i];
            const auto it = pd->ComChave ? contas.constFind(pd->Chave) : contas.constEnd();
            if (it == contas.constEnd() || !contasLinhas[i].Posta || !LiquidaTitulo(*pd)) continue;
            // Every title of the line's our-number in its accounts: a line
            // stored beside a receipt of any of them was posted.
            for (const TnMapperContaReceberRetorno& c : candidatas(i, *it)) {
                const QPair<int, QString> titulo{c.CodigoEscrit, c.NumeroDctoCR};
                if (vistos.contains(titulo)) continue;
                vistos.insert(titulo);
                novos << titulo;
            }
        }
        if (!novos.isEmpty()) {
            auto situacoes = DMRetorno()->LerTitulosRetorno(novos);
            for (const QPair<int, QString>& titulo : std::as_const(novos)) {
                const auto s = situacoes.find(titulo);
                if (s == situacoes.end() || !s->Existe) continue;  // gone: its posting says so
                TnTituloLote& t = titulos[titulo];
                Decimal aberto = s->Valor;
                for (const TnRecebimento& a : s->Recebimentos) {
                    t.AbertoAntes.push_back(aberto.sign() > 0 ? aberto : Decimal(0));
                    aberto = aberto - a.Baixado;
                }
                t.Aberto = aberto.sign() > 0 ? aberto : Decimal(0);
                t.Recebimentos = std::move(s->Recebimentos);
                t.Tomado.assign(t.Recebimentos.size(), 0);
                if (!t.Recebimentos.empty()) {
                    t.TemUltimo = true;
                    t.UltimoValor = t.Recebimentos.back().Valor;
                    t.UltimaData = t.Recebimentos.back().Data;
                }
            }
        }
    }

    // One row per line; only the liquidations of matched lines post.
    std::vector<TnRegistroRemessa> linhas;
    linhas.reserve(lote.size());
    // The liquidations among the rows, told once they are posted.
    struct TnLiquidacaoLinha {
        size_t Indice;
        int Linha;
        int Primeira;      // the line of the title's first liquidation in the file
        Decimal Aberto;    // what the title had open for this line
        Decimal Pago;      // what the line paid
        bool TemUltimo;    // a title with nothing open: its last receipt
        Decimal UltimoValor;
        QDate UltimaData;
    };
    std::vector<TnLiquidacaoLinha> liquidacoes;
    auto adicionar = [&] {
        CortarTextos(Registro);
        linhas.push_back(Registro);
    };
    for (size_t i = 0; i < lote.size(); ++i) {
        const TnDetalheRetorno& d = *lote[i];
        ++m_titulos;
        TnRegistroRemessa& r = Registro;
        r.Limpar();
        PrepararLinhaRetorno(d, r);
        const auto it = d.ComChave ? contas.constFind(d.Chave) : contas.constEnd();
        const TnContaLinha& cl = contasLinhas[i];
        if (cl.Tem) {
            if (!cl.Posta) continue;
            r.CodigoBanco = cl.Banco;
            r.NumeroAgencia = cl.Agencia;
            r.NumeroConta = cl.Conta;
            r.DigitoAgencia = cl.DigitoAgencia;
            r.DigitoConta = cl.DigitoConta;
        }
        const QList<TnMapperContaReceberRetorno> daConta =
            cl.Tem ? candidatas(i, *it) : QList<TnMapperContaReceberRetorno>();
        if (daConta.isEmpty()) {
            // No title of the line's own account holds its our-number: a
            // title of another account is never paid by it.
            LinhaNaoLocalizada(d, r);
            r.ValorCR = ValorNaoLocalizado(d);
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            const QList<TnMapperContaReceberRetorno>* outras = nullptr;
            if (cl.Tem && cl.Posta && !it->isEmpty()) outras = &*it;
            else if (!cl.Tem && d.ComChave) {
                const auto o = deOutraConta.constFind(d.Chave);
                if (o != deOutraConta.cend() && !o->isEmpty()) outras = &*o;
            }
            if (outras)
                SetMensagem(QStringLiteral("%1, linha %2: %3 não localizado nesta conta; título %4 está na conta %5.")
                                .arg(FArquivoRetorno)
                                .arg(d.Linha.Numero())
                                .arg(DescreverChave(d), outras->first().NumeroDctoCR)
                                .arg(outras->first().CodigoCaixaConta),
                            ntMsgAviso);
            adicionar();
            continue;
        }
        const QVariant& caixa = cl.Caixa;
        TnEscolhaContaRetorno escolha;
        if (LiquidaTitulo(d)) {
            // A line stored beside a receipt of one of its titles was posted,
            // whichever title is open now: that title is the line's.
            TnLinhaBanco l = linhaDoBanco(Leiaute, d);
            for (const TnMapperContaReceberRetorno& k : daConta) {
                const auto ti = titulos.constFind({k.CodigoEscrit, k.NumeroDctoCR});
                if (ti == titulos.cend()) continue;
                l.Ordem = m_titulosArquivo.Lugar(digestoTitulo(k.CodigoEscrit, k.NumeroDctoCR),
                                                 digestoLinha(k.CodigoEscrit, k.NumeroDctoCR, l));
                bool achou = false;
                for (size_t j = 0; j < ti->Recebimentos.size() && !achou; ++j)
                    achou = !ti->Tomado[j] && ti->Recebimentos[j].Linha.Ordem > 0 &&
                            mesmaLinha(ti->Recebimentos[j].Linha, l);
                if (!achou) continue;
                escolha.Resultado = k.Aberta() ? TnEscolhaContaRetorno::Aberta : TnEscolhaContaRetorno::NaoAberta;
                escolha.Conta = k;
                break;
            }
        }
        if (escolha.Resultado == TnEscolhaContaRetorno::Nenhuma) escolha = EscolherContaReceber(daConta);
        if (escolha.Resultado == TnEscolhaContaRetorno::VariasAbertas) {
            // Which title was paid cannot be told: none is.
            r.ValorCR = ValorNaoLocalizado(d);
            r.NumeroDctoCR = escolha.Documentos.join(u'/');
            r.TipoInscr = TTarvoDMRemessa::stVariasAbertas;
            SetMensagem(QStringLiteral("%1, linha %2: %3 está em mais de um título em aberto (documentos %4); nada foi "
                                       "baixado por esta linha.")
                            .arg(FArquivoRetorno)
                            .arg(d.Linha.Numero())
                            .arg(DescreverChave(d), escolha.Documentos.join(QStringLiteral(", "))),
                        ntMsgAviso);
            adicionar();
            continue;
        }
        const TnMapperContaReceberRetorno& c = escolha.Conta;
        if (LiquidaTitulo(d)) VerificarEmissao(d, c);
        r.TipoInscr = TTarvoDMRemessa::stPostar;
        AtribuirContaReceber(r, c);
        if (!caixa.isNull()) r.CodigoCaixaConta = caixa.toInt();
        r.DataEmissaoCR = dataBaixa.isValid() ? dataBaixa : d.Data;
        if (!LiquidaTitulo(d)) {
            ValoresDaLiquidacao(d, c, c.ValorCR, r);
            RecusarLinha(d, c);
            adicionar();
            continue;
        }
        // What the line pays as the layout reads it, against the title's
        // whole value: a line that pays nothing but a fee is told by it,
        // never by what is left of the title.
        TnRegistroRemessa inteiro = r;
        ValoresDaLiquidacao(d, c, c.ValorCR, inteiro);
        if (d.Pago.sign() <= 0 && !d.LinhaTarifa && m_ocorrenciasLiquidacao.isEmpty()) {
            // A layout that takes every title as paid: a title that paid
            // nothing is listed, not posted.
            r = inteiro;
            r.TipoInscr = TTarvoDMRemessa::stNaoPostar;
            SetMensagem(QStringLiteral("%1, linha %2: o documento %3 veio sem valor pago; não baixado.")
                            .arg(FArquivoRetorno)
                            .arg(LinhaValorPago(d).Numero())
                            .arg(c.NumeroDctoCR),
                        ntMsgAviso);
            adicionar();
            continue;
        }
        const bool soTarifa = inteiro.TipoInscr == TTarvoDMRemessa::stPostar && inteiro.ValorCR.isZero() &&
                              inteiro.TarifaBancaria.sign() > 0;

        // The line as the bank wrote it, and its place among the equal
        // lines of the file.
        TnLinhaBanco& lb = r.LinhaBanco;
        lb = linhaDoBanco(Leiaute, d);
        int primeira = 0;
        lb.Ordem = m_titulosArquivo.Tomar(digestoTitulo(c.CodigoEscrit, c.NumeroDctoCR),
                                          digestoLinha(c.CodigoEscrit, c.NumeroDctoCR, lb), d.Linha.Numero(), primeira);
        r.SoTarifa = soTarifa;

        TnTituloLote* t = nullptr;
        {
            const auto ti = titulos.find({c.CodigoEscrit, c.NumeroDctoCR});
            if (ti != titulos.end()) t = &*ti;
        }
        // A line posted before is its receipt's, stored beside it; a receipt
        // of a return read before the lines were kept answers for a line of
        // its document that pays, on its date, what it received against what
        // the title had open before it. A receipt keyed by hand or at the
        // counter was no bank line and never answers for one.
        int repetido = -1;
        if (t) {
            for (size_t i = 0; i < t->Recebimentos.size() && repetido < 0; ++i)
                if (!t->Tomado[i] && t->Recebimentos[i].Linha.Ordem > 0 && mesmaLinha(t->Recebimentos[i].Linha, lb))
                    repetido = int(i);
            for (size_t i = 0; i < t->Recebimentos.size() && repetido < 0; ++i) {
                const TnRecebimento& a = t->Recebimentos[i];
                if (t->Tomado[i] || !a.DeRetornoAnterior || a.Data != r.DataEmissaoCR) continue;
                // Dated by a run date: never earlier than the payment, and
                // written once the file existed.
                if (a.Data != d.Data &&
                    !(d.Data.isValid() && a.Data >= d.Data &&
                      (!m_dataGeracao.isValid() || !a.Gravado.isValid() || a.Gravado >= m_dataGeracao)))
                    continue;
                const quint64 chave = digestoRecebimento(digestoTitulo(c.CodigoEscrit, c.NumeroDctoCR), a.Seq);
                if (m_anterioresTomados.contains(chave)) continue;
                if (!MesmoPagamento(d, c, r, a, t->AbertoAntes[i])) continue;
                m_anterioresTomados.insert(chave);
                repetido = int(i);
            }
            if (repetido < 0) repetido = ReciboDeRetornoAnterior(d, c, r, t->Recebimentos, t->AbertoAntes, t->Tomado);
        }
        if (repetido >= 0) {
            t->Tomado[size_t(repetido)] = 1;
            const TnRecebimento& a = t->Recebimentos[size_t(repetido)];
            r.ValorCR = a.Valor;
            r.TaxaJuroConta = a.Juro;
            r.TaxaMultaConta = a.Multa;
            r.DescontoConta = a.Desconto;
            r.TarifaBancaria = a.Tarifa;
            r.DataEmissaoCR = a.Data;
            r.TipoInscr = TTarvoDMRemessa::stRecebimentoExiste;
            adicionar();
            liquidacoes.push_back({linhas.size() - 1, d.Linha.Numero(), primeira, Decimal(), d.Pago, false, {}, {}});
            continue;
        }

        // A new line pays what the title has open now; a title with nothing
        // open takes no amount (listed, never booked as interest), save a
        // line that pays nothing but a fee.
        const Decimal aberto = t ? t->Aberto : c.ValorCR;
        if (inteiro.TipoInscr != TTarvoDMRemessa::stPostar) {
            // The layout's own rule leaves the line unposted.
            const TnLinhaBanco linha = r.LinhaBanco;
            r = inteiro;
            r.LinhaBanco = linha;
            adicionar();
            continue;
        }
        if (!soTarifa && aberto.sign() <= 0) {
            const TnLinhaBanco linha = r.LinhaBanco;
            r = inteiro;
            r.LinhaBanco = linha;
            r.TipoInscr = TTarvoDMRemessa::stNaoAberta;
            adicionar();
            liquidacoes.push_back({linhas.size() - 1, d.Linha.Numero(), primeira, aberto, d.Pago, t && t->TemUltimo,
                                   t ? t->UltimoValor : Decimal(), t ? t->UltimaData : QDate()});
            continue;
        }
        ValoresDaLiquidacao(d, c, aberto, r);
        if (t && r.TipoInscr == TTarvoDMRemessa::stPostar) {
            const Decimal resto = t->Aberto - r.ValorCR - r.DescontoConta;
            t->Aberto = resto.sign() > 0 ? resto : Decimal(0);
            t->TemUltimo = true;
            t->UltimoValor = r.ValorCR;
            t->UltimaData = r.DataEmissaoCR;
        }
        if (d.Pago - c.ValorCR > c.ValorCR) {
            // Booked as the layout books any excess, and shown: more than
            // twice the title is rather a damaged amount than interest.
            SetMensagem(QStringLiteral("%1, linha %2: o valor pago %3 passa o valor %4 do documento %5 em mais que o "
                                       "próprio valor do título; verifique.")
                            .arg(FArquivoRetorno)
                            .arg(LinhaValorPago(d).Numero())
                            .arg(d.Pago.toStringBR(2), c.ValorCR.toStringBR(2), c.NumeroDctoCR),
                        ntMsgAviso);
        }
        adicionar();
        liquidacoes.push_back({linhas.size() - 1, d.Linha.Numero(), primeira, aberto, d.Pago, false, {}, {}});
    }
    InserirRecebimentos(linhas);

    // What each liquidation came to, as posted: a later one of a title that
    // was received says what it took; one posted before says so; one whose
    // title has nothing open says so, naming its last receipt.
    for (const TnLiquidacaoLinha& l : liquidacoes) {
        const TnRegistroRemessa& r = linhas[l.Indice];
        if (r.TipoInscr == TTarvoDMRemessa::stPostar && l.Primeira)
            SetMensagem(QStringLiteral("%1, linha %2: a liquidação do documento %3 repete a da linha %4; o título "
                                       "tinha %5 em aberto, e esta linha recebe %6 e %7 de juros.")
                            .arg(FArquivoRetorno)
                            .arg(l.Linha)
                            .arg(r.NumeroDctoCR)
                            .arg(l.Primeira)
                            .arg(l.Aberto.toStringBR(2), r.ValorCR.toStringBR(2), r.TaxaJuroConta.toStringBR(2)),
                        ntMsgAviso);
        if (r.TipoInscr == TTarvoDMRemessa::stRecebimentoExiste)
            SetMensagem(QStringLiteral("%1, linha %2: a liquidação do documento %3 já foi recebida (o recebimento de "
                                       "%4 em %5 está gravado); não foi baixada de novo.")
                            .arg(FArquivoRetorno)
                            .arg(l.Linha)
                            .arg(r.NumeroDctoCR)
                            .arg(r.ValorCR.toStringBR(2), r.DataEmissaoCR.toString(QStringLiteral("dd/MM/yyyy"))),
                        ntMsgAviso);
        if (r.TipoInscr == TTarvoDMRemessa::stNaoAberta) {
            if (l.TemUltimo)
                SetMensagem(QStringLiteral("%1, linha %2: o documento %3 não está em aberto (já recebido: o recebimento "
                                           "de %4 em %5 está gravado); a liquidação de %6 não foi baixada.")
                                .arg(FArquivoRetorno)
                                .arg(l.Linha)
                                .arg(r.NumeroDctoCR)
                                .arg(l.UltimoValor.toStringBR(2), l.UltimaData.toString(QStringLiteral("dd/MM/yyyy")),
                                     l.Pago.toStringBR(2)),
                            ntMsgAviso);
            else
                SetMensagem(QStringLiteral("%1, linha %2: o documento %3 não está em aberto (já recebido); a liquidação "
                                           "não foi baixada.")
                                .arg(FArquivoRetorno)
                                .arg(l.Linha)
                                .arg(r.NumeroDctoCR),
                            ntMsgAviso);
        }
    }

    // The chunk's rows, as posted, go to the run's listing.
    TnListagemRemessa& listagem = DMRetorno()->Listagem();
    for (const TnRegistroRemessa& r : linhas) listagem.Acrescentar(r);
}

bool TTarvoRemDestRetorno::MesmoPagamento(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                          const TnRegistroRemessa& r,
                                          const TTarvoDMRemessa::TnRecebimentoAnterior& a, const Decimal& abertoAntes)
{
    // What the receipt took in all (principal, interest and fine, as it was
    // stored) against what the line pays in all: the split between them
    // follows the title's value, which may have been corrected since.
    TnRegistroRemessa x = r;
    ValoresDaLiquidacao(d, c, abertoAntes, x);
    if (x.TipoInscr != TTarvoDMRemessa::stPostar) return false;
    const Decimal linha = x.ValorCR.round(2) + x.TaxaJuroConta.round(2) + x.TaxaMultaConta.round(2);
    return linha == a.Valor + a.Juro + a.Multa;
}

int TTarvoRemDestRetorno::ReciboDeRetornoAnterior(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                                   const TnRegistroRemessa& r,
                                                   const std::vector<TTarvoDMRemessa::TnRecebimentoAnterior>& recebimentos,
                                                   const std::vector<Decimal>& abertoAntes, const std::vector<char>& tomado)
{
    // A return read before the lines were kept dated its receipts by the
    // run's date when one was typed: such a receipt is the line's, whatever
    // date this run is given, when what the bank sent says so. It credited
    // the line's cash account, its title had the line's our-number, it holds
    // in all what the line pays in all, and it is dated the line's payment
    // date or by a run date no earlier than that payment date and was
    // written no earlier than the file was generated (the header's date;
    // none: the payment date). Two such receipts of different dates (two
    // runs) leave the line to post; one dated before the payment is another
    // payment's, and the line posts (or is listed on a title with nothing
    // open).
    const QDate gerado = m_dataGeracao.isValid() ? m_dataGeracao : d.Data;
    const quint64 titulo = digestoTitulo(c.CodigoEscrit, c.NumeroDctoCR);
    int achado = -1;
    for (size_t i = 0; i < recebimentos.size(); ++i) {
        const TTarvoDMRemessa::TnRecebimentoAnterior& a = recebimentos[i];
        if (tomado[i] || !a.DeRetornoAnterior || a.Linha.NossoNumero != d.Chave) continue;
        if (a.Caixa != r.CodigoCaixaConta) continue;
        // Dated the payment date (read with no run date), or by a run date
        // typed for this line: written once the file existed, and no
        // earlier than the bank received the payment.
        if (a.Data != d.Data &&
            !(gerado.isValid() && a.Gravado.isValid() && a.Gravado >= gerado && d.Data.isValid() && a.Data >= d.Data))
            continue;
        if (m_anterioresTomados.contains(digestoRecebimento(titulo, a.Seq))) continue;
        if (!MesmoPagamento(d, c, r, a, abertoAntes[i])) continue;
        if (achado < 0) achado = int(i);
        else if (recebimentos[size_t(achado)].Data != a.Data) return -1;
    }
    if (achado >= 0) m_anterioresTomados.insert(digestoRecebimento(titulo, recebimentos[size_t(achado)].Seq));
    return achado;
}

void TTarvoRemDestRetorno::InserirRecebimentos(std::vector<TnRegistroRemessa>& linhas)
{
    TTarvoDMRemessa* dm = DMRetorno();
    dm->InserirCtRecebida(linhas);
    while (dm->ProximaMsg()) SetMensagem(dm->GetMensagem(), ntMsgAviso);
    for (const QString& e : std::as_const(dm->ErrosInserirRecebimento))
        if (!ErrosRecebimento.contains(e)) ErrosRecebimento << e;
    dm->LimparMensagens();
}

void TTarvoRemDestRetorno::RecusarOcorrencia(const QString& arquivo, int linha, const QString& ocorrencia,
                                             const QString& documento)
{
    Registro.TipoInscr = TTarvoDMRemessa::stNaoPostar;
    SetMensagem(QStringLiteral("%1, linha %2: ocorrência %3 do documento %4 não é liquidação; não baixado.")
                    .arg(arquivo)
                    .arg(linha)
                    .arg(ocorrencia, documento),
                ntMsgInformacao);
}

// ------------------------------------------------------------------ receivables

QHash<qint64, QList<TnMapperContaReceberRetorno>> TTarvoRemDestRetorno::CarregarContasReceber(
    const QList<qint64>& nossosNumeros, const TnCondicao& restricao, const QString& codigoEscrit)
{
    // Each our-number is bound once.
    QList<qint64> chaves;
    QSet<qint64> vistas;
    for (qint64 n : nossosNumeros)
        if (!vistas.contains(n)) {
            vistas.insert(n);
            chaves << n;
        }
    QHash<qint64, QList<TnMapperContaReceberRetorno>> contas;
    for (qsizetype ini = 0; ini < chaves.size(); ini += TamanhoLoteNossoNumero)
        LerContasReceber(CondicaoEmLista(QStringLiteral("cr.NOSSONUMERO"), chaves.mid(ini, TamanhoLoteNossoNumero)),
                         QStringLiteral("cr.NOSSONUMERO"), restricao, codigoEscrit,
                         QStringLiteral("cr.NOSSONUMERO, cr.DATAEMISSAOCR desc, cr.DATAHORALCTO desc, "
                                        "cr.NUMERODCTOCR desc, cr.CODIGOESCRIT desc"),
                         [&](const QVariant& chave, TnMapperContaReceberRetorno&& c) {
                             contas[chave.toLongLong()].append(std::move(c));
                         });
    return contas;
}

void TTarvoRemDestRetorno::LerContasReceber(
    const TnCondicao& chaves, const QString& colunaChave, const TnCondicao& restricao, const QString& codigoEscrit,
    const QString& ordem, const std::function<void(const QVariant&, TnMapperContaReceberRetorno&&)>& tomar)
{
    const TnCondicao filtroEscrit = codigoEscrit.trimmed().isEmpty()
                                        ? TnCondicao()
                                        : FilterInterval(QStringLiteral("cr.CODIGOESCRIT"), codigoEscrit.trimmed());
    QVariantList valores = chaves.Valores;
    QString sql = QStringLiteral("select cr.CODIGOESCRIT, cr.CODIGOCLIENTE, cr.VALORCR, cr.NUMERODCTOCR, "
                                 "cr.CODIGOCAIXACONTA, c.RAZAOSOCIALCLIENTE, pf.NOME, cr.STATUSCR, ") +
                  colunaChave +
                  QStringLiteral(", cr.DATAEMISSAOCR from CONTARECEBER cr "
                                 "join CLIENTE c on c.CODIGOCLIENTE = cr.CODIGOCLIENTE "
                                 "left join PESSOAFINANCEIRO pf on pf.CODIGOPESSOAFIN = cr.CODIGOESCRIT "
                                 "where ") +
                  chaves.Sql + u' ';
    for (const TnCondicao* c : {&restricao, &filtroEscrit}) {
        if (c->IsEmpty()) continue;
        sql += QStringLiteral("and ") + c->Sql + u' ';
        valores += c->Valores;
    }
    sql += QStringLiteral("order by ") + ordem;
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
        c.StatusCR = q.value(7).isNull() ? -1 : q.value(7).toInt();
        c.DataEmissaoCR = q.value(9).toDate();
        tomar(q.value(8), std::move(c));
    }
}

std::vector<TTarvoRemDestRetorno::TnContaDoBanco> TTarvoRemDestRetorno::LerContasDoBanco()
{
    std::vector<TnContaDoBanco> contas;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOCAIXACONTA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, CODIGOCEDENTE, DIGITOCONTA "
                       "from CAIXACONTA order by CODIGOCAIXACONTA"));
    while (q.next()) {
        TnContaDoBanco c;
        c.Codigo = q.value(0).toInt();
        c.Banco = q.value(1).toInt();
        c.Agencia = LimparStrToInteger(q.value(2).toString(), QStringLiteral("0")).toLongLong();
        c.Conta = LimparStrToInteger(q.value(3).toString(), QStringLiteral("0")).toLongLong();
        c.Cedente = LimparStrToInteger(q.value(4).toString());
        c.DigitoConta = q.value(5).toString().trimmed();
        contas.push_back(std::move(c));
    }
    return contas;
}

bool TTarvoRemDestRetorno::MesmaContaDoBanco(const TnContaDoBanco& a, const TnContaDoBanco& b) const
{
    const auto cooperativa = [](int banco) { return banco == 91 || banco == 136; };
    if (a.Banco != b.Banco && !(cooperativa(a.Banco) && cooperativa(b.Banco))) return false;
    if (a.Agencia != b.Agencia) return false;
    // `longa` is `curta` typed with its check digit inside the number: the
    // number followed by the digit `curta` keeps, and no digit of its own
    // (a number one digit longer with a digit of its own is another
    // account: 0012345-7 and 0123457-1).
    const auto comDigito = [](const TnContaDoBanco& curta, const TnContaDoBanco& longa) {
        if (curta.Conta <= 0 || !longa.DigitoConta.isEmpty() || curta.DigitoConta.size() != 1) return false;
        const QChar dv = curta.DigitoConta.at(0);
        return dv >= u'0' && dv <= u'9' && curta.Conta <= (std::numeric_limits<qint64>::max() - 9) / 10 &&
               longa.Conta == curta.Conta * 10 + (dv.unicode() - u'0');
    };
    if (a.Conta > 0 && (a.Conta == b.Conta || comDigito(a, b) || comDigito(b, a))) return true;
    const auto semZeros = [](const QString& k) {
        qsizetype z = 0;
        while (z < k.size() && k.at(z) == u'0') ++z;
        return k.mid(z);
    };
    const QString ka = semZeros(a.Cedente), kb = semZeros(b.Cedente);
    const auto eCedente = [](qint64 conta, const QString& cedente) {
        return conta > 0 && !cedente.isEmpty() && cedente.size() <= 18 && cedente.toLongLong() == conta;
    };
    return eCedente(a.Conta, kb) || eCedente(b.Conta, ka) || (!ka.isEmpty() && ka == kb);
}

bool TTarvoRemDestRetorno::ContaExata(const TnContaDoBanco& linha, const TnContaDoBanco& c)
{
    if (linha.Conta <= 0) return false;
    if (linha.Agencia > 0 && c.Agencia != linha.Agencia) return false;
    const QString a = linha.DigitoConta.trimmed(), b = c.DigitoConta.trimmed();
    if (c.Conta == linha.Conta) return a.isEmpty() || b.isEmpty() || a.compare(b, Qt::CaseInsensitive) == 0;
    // A line that writes the number with its digit inside (no digit apart)
    // names as written the cash account of that number and digit too.
    if (!a.isEmpty() || b.size() != 1 || b.at(0) < u'0' || b.at(0) > u'9' || c.Conta <= 0 ||
        c.Conta > (std::numeric_limits<qint64>::max() - 9) / 10)
        return false;
    return linha.Conta == c.Conta * 10 + (b.at(0).unicode() - u'0');
}

QSet<int> TTarvoRemDestRetorno::SoAsExatas(const TnContaDoBanco& linha, const std::vector<TnContaDoBanco>& contas,
                                           const QSet<int>& grupo)
{
    QSet<int> exatas;
    for (const TnContaDoBanco& c : contas)
        if (grupo.contains(c.Codigo) && ContaExata(linha, c)) exatas.insert(c.Codigo);
    return exatas.isEmpty() ? grupo : exatas;
}

TnEscolhaContaRetorno TTarvoRemDestRetorno::EscolherContaReceber(const QList<TnMapperContaReceberRetorno>& candidatas)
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

void TTarvoRemDestRetorno::AplicarPagamento(TnRegistroRemessa& r, const Decimal& valorTitulo, const Decimal& pago,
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

void TTarvoRemDestRetorno::AplicarValorPago(TnRegistroRemessa& r, const Decimal& valorTitulo, const Decimal& pago,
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


QDate TTarvoRemDestRetorno::LerDataPagamento(TnDetalheRetorno& d, const TnLinhaFixa& l, const QString& campo)
{
    d.CampoData = campo;
    const TnCampoFixo& c = l.Registro()->Campo(campo);
    if (c.Tipo == TnTipoCampo::Data) return d.Data = l.Data(campo);
    // Eight digits, day first.
    const QString t = l.Texto(campo);
    bool branco = true, digitos = true;
    for (const QChar ch : t) {
        if (ch != u' ' && ch != u'0') branco = false;
        if (ch < u'0' || ch > u'9') digitos = false;
    }
    if (branco) return d.Data = QDate();
    const QDate data = digitos ? QDate::fromString(t, QStringLiteral("ddMMyyyy")) : QDate();
    if (!data.isValid()) l.Invalido(c);
    return d.Data = data;
}

void TTarvoRemDestRetorno::AtribuirContaReceber(TnRegistroRemessa& r, const TnMapperContaReceberRetorno& c)
{
    r.CodigoCliente = c.CodigoCliente;
    r.CodigoEscrit = c.CodigoEscrit;
    r.NomeEscrit = c.NomeEscrit;
    r.RazaoSocialCliente = c.RazaoSocialCliente;
    r.NumeroDctoCR = c.NumeroDctoCR;
    r.CodigoCaixaConta = c.CodigoCaixaConta;
}
