#include "remittance/TarvoRemDestCNAB400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"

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
