#include "transacoes/ExtratoBancario.h"
#include "core/nExceptions.h"
#include "larguraFixa/nLarguraFixa.h"
#include "remessa/nRemessaDados.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXMLDocument.h"
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMap>

#include <cstdio>

namespace {

struct TnTipoExtrato {
    int Tipo;
    const char* Nome;
    const char* Banco;  // CNAB: the bank code the header must carry
};

// "373 CEF" keeps its caption; the CEF files carry the bank code 104.
const TnTipoExtrato kTipos[] = {
    {1, "OFC", ""},
    {2, "OFX", ""},
    {3, "748 Sicredi - CNAB 240", "748"},
    {4, "041 Banrisul - CNAB 240", "041"},
    {5, "237 Bradesco - CNAB 240", "237"},
    {6, "027 Besc - CNAB 240", "027"},
    {7, "237 Bradesco - CNAB 200", "237"},
    {8, "341 Itaú - CNAB 200", "341"},
    {9, "341 Itaú - CNAB 240", "341"},
    {10, "399 HSBC - CNAB 240", "399"},
    {11, "373 CEF - CNAB 240", "104"},
};

const TnTipoExtrato* tipoExtrato(int tipo)
{
    for (const auto& t : kTipos)
        if (t.Tipo == tipo) return &t;
    return nullptr;
}

[[noreturn]] void erroCampo(const QString& caminho, int linha, const QString& campo, const QString& texto)
{
    throw EnException(QStringLiteral("Arquivo %1, linha %2, campo %3: %4").arg(caminho).arg(linha).arg(campo, texto));
}

QByteArray lerBytes(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(caminho));
    return f.readAll();
}

// UTF-8 when the file starts with its byte-order mark (taken off) or says
// so; Windows-1252 otherwise, the banks' code page.
QString decodificar(QByteArray bytes, bool utf8)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    return utf8 ? QString::fromUtf8(bytes) : DeWindows1252Remessa(bytes);
}

// What makes two lines without a bank id equal: date, value (by its exact
// mantissa), movement and document.
struct TnExtrIgualdade {
    qint64 Dia = 0;
    qint64 MantissaHi = 0;
    quint64 MantissaLo = 0;
    bool Credito = false;
    QString Documento;
    bool operator==(const TnExtrIgualdade& o) const
    {
        return Dia == o.Dia && MantissaHi == o.MantissaHi && MantissaLo == o.MantissaLo && Credito == o.Credito &&
               Documento == o.Documento;
    }
};
size_t qHash(const TnExtrIgualdade& k, size_t semente = 0)
{
    return qHashMulti(semente, k.Dia, k.MantissaHi, k.MantissaLo, k.Credito, k.Documento);
}

// The key of a line without a bank id of its own: date, value, sign and
// document, and how many equal lines came before it in the file. Equal
// lines are counted by their fields; the key is the one text written.
void chavesPorOcorrencia(QList<TnLinhaExtratoLida>& linhas, const QString& prefixo)
{
    QHash<TnExtrIgualdade, int> vistas;
    vistas.reserve(linhas.size());
    for (auto& l : linhas) {
        if (!l.Chave.isEmpty()) continue;
        const int n = ++vistas[TnExtrIgualdade{l.Data.toJulianDay(), l.Valor.mantissaHi(), l.Valor.mantissaLo(),
                                               l.TipoMov < 0, l.Documento}];
        // Day and value (by its exact mantissa: no arithmetic per line)
        // and the occurrence written in place, without texts of their own.
        char numeros[80];
        const int tamanho = std::snprintf(numeros, sizeof numeros, "|%lld|%lld:%llu",
                                          static_cast<long long>(l.Data.toJulianDay()),
                                          static_cast<long long>(l.Valor.mantissaHi()),
                                          static_cast<unsigned long long>(l.Valor.mantissaLo()));
        char ocorrencia[16];
        const int tamanhoN = std::snprintf(ocorrencia, sizeof ocorrencia, "|%d", n);
        QString chave;
        chave.reserve(prefixo.size() + tamanho + 3 + l.Documento.size() + tamanhoN);
        chave += prefixo;
        chave += QLatin1String(numeros, tamanho);
        chave += l.TipoMov < 0 ? QLatin1String("|C|") : QLatin1String("|D|");
        chave += l.Documento;
        chave += QLatin1String(ocorrencia, tamanhoN);
        l.Chave = std::move(chave);
    }
}

// DDMMYYYY (digits only); an invalid date otherwise.
QDate dataDDMMAAAA(QStringView t)
{
    if (t.size() != 8) return QDate();
    for (QChar c : t)
        if (!c.isDigit()) return QDate();
    return QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
}

// ---------------------------------------------------------------- OFX / OFC

struct TnTransacaoOfx {
    int Linha = 0;
    QMap<QString, std::pair<QString, int>> Campos;   // tag -> (value, line)
};

QDate dataOfx(const QString& caminho, int linha, const QString& campo, const QString& texto)
{
    const QString t = texto.trimmed();
    const QDate d = t.size() >= 8 ? QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd")) : QDate();
    if (!d.isValid()) erroCampo(caminho, linha, campo, QStringLiteral("data inválida \"%1\".").arg(t));
    return d;
}

// The integer digits the value of a reconciled line keeps
// (DOVRACONCILIACAOEX.VALOREXTRATO, NUMERIC(18,2)).
constexpr int kDigitosInteirosValor = 16;

Decimal valorOfx(const QString& caminho, int linha, const QString& texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char(' '));
    bool ok = false;
    const Decimal v = t.contains(QLatin1Char(',')) ? Decimal::fromStringBR(t, &ok) : Decimal::fromString(t, &ok);
    if (!ok || t.isEmpty()) erroCampo(caminho, linha, QStringLiteral("TRNAMT"), QStringLiteral("valor inválido \"%1\".").arg(t));
    if (RoundValor(v) != v)
        erroCampo(caminho, linha, QStringLiteral("TRNAMT"), QStringLiteral("valor com mais de 2 casas decimais \"%1\".").arg(t));
    if (v.integerDigits() > kDigitosInteirosValor)
        erroCampo(caminho, linha, QStringLiteral("TRNAMT"),
                  QStringLiteral("valor com mais de %1 dígitos inteiros \"%2\".").arg(kDigitosInteirosValor).arg(t));
    return v;
}

QList<TnLinhaExtratoLida> linhasOfx(const QString& caminho, const QList<TnTransacaoOfx>& transacoes,
                                    const QString& banco, const QString& conta)
{
    QList<TnLinhaExtratoLida> linhas;
    // How many lines carry each transaction id.
    QHash<QString, int> porId;
    for (const TnTransacaoOfx& t : transacoes) {
        const QString fitid = t.Campos.value(QStringLiteral("FITID")).first.trimmed();
        if (!IdExtratoDegenerado(fitid)) ++porId[fitid];
    }
    QHash<QString, int> vistas; // lines of an id, by id and contents
    for (const TnTransacaoOfx& t : transacoes) {
        const auto campo = [&](const char* nome) { return t.Campos.value(QString::fromLatin1(nome)).first.trimmed(); };
        const auto linhaDe = [&](const char* nome) {
            const auto it = t.Campos.find(QString::fromLatin1(nome));
            return it == t.Campos.end() ? t.Linha : it->second;
        };
        if (!t.Campos.contains(QStringLiteral("TRNAMT")))
            erroCampo(caminho, t.Linha, QStringLiteral("TRNAMT"), QStringLiteral("lançamento sem valor."));
        if (!t.Campos.contains(QStringLiteral("DTPOSTED")))
            erroCampo(caminho, t.Linha, QStringLiteral("DTPOSTED"), QStringLiteral("lançamento sem data."));
        TnLinhaExtratoLida l;
        l.Linha = t.Linha;
        l.Data = dataOfx(caminho, linhaDe("DTPOSTED"), QStringLiteral("DTPOSTED"), campo("DTPOSTED"));
        const Decimal v = valorOfx(caminho, linhaDe("TRNAMT"), campo("TRNAMT"));
        // Money into the account (a positive amount) is the bank's credit.
        l.TipoMov = v.sign() < 0 ? 1 : -1;
        l.Valor = v.abs();
        l.Descricao = campo("MEMO");
        if (l.Descricao.isEmpty()) l.Descricao = campo("NAME");
        l.Documento = campo("CHECKNUM");
        if (l.Documento.isEmpty()) l.Documento = campo("CHKNUM");
        if (l.Documento.isEmpty()) l.Documento = campo("REFNUM");
        const QString fitid = campo("FITID");
        if (!fitid.isEmpty()) {
            l.IdBanco = fitid;
            const QString chave = QStringLiteral("OFX|%1|%2|%3").arg(banco, conta, fitid);
            // The lines of a repeated id apart by what they hold.
            QString porConteudo = chave + u'|' + QString::number(l.Data.toJulianDay()) + u'|' + l.Valor.toString(2) +
                                  (l.TipoMov < 0 ? QStringLiteral("|C|") : QStringLiteral("|D|")) + l.Documento;
            porConteudo += u'|' + QString::number(++vistas[porConteudo]);
            if (IdExtratoDegenerado(fitid)) {
                // Known by what it holds, as a line without id; the keys an
                // earlier reading may have stored it under beside it.
                l.IdDegenerado = true;
                l.ChaveDoBanco = chave;
                l.ChaveDasRepetidas = std::move(porConteudo);
            } else if (porId.value(fitid) == 1) {
                l.Chave = chave;
                l.ChaveDasRepetidas = std::move(porConteudo);
            } else {
                l.ChaveDoBanco = chave;
                l.Chave = std::move(porConteudo);
            }
        }
        linhas << l;
    }
    if (linhas.isEmpty())
        throw EnException(QStringLiteral("Arquivo %1: o extrato não tem lançamentos (STMTTRN).").arg(caminho));
    chavesPorOcorrencia(linhas, QStringLiteral("OFX|%1|%2").arg(banco, conta));
    return linhas;
}

// OFX 1.x and OFC: a header of "NAME:value" lines, then tags whose values
// run to the next tag; closing tags are optional for values, and values
// carry the SGML entities (&amp; &lt; &gt;). A transaction ends at its
// closing tag (or at the next transaction or the end of the list); the file
// ends at the closing tag of its first one (</OFX>, </OFC>). A file without
// them was cut short and is refused.
QList<TnLinhaExtratoLida> lerSgml(const QString& caminho, const QString& texto)
{
    QList<TnTransacaoOfx> transacoes;
    QString banco, conta;
    TnTransacaoOfx atual;
    bool dentro = false;
    const auto fechar = [&] {
        if (dentro) transacoes << atual;
        dentro = false;
        atual = TnTransacaoOfx();
    };
    int linha = 1;
    qsizetype i = texto.indexOf(QLatin1Char('<'));
    if (i < 0) erroCampo(caminho, 1, QStringLiteral("OFX"), QStringLiteral("o arquivo não tem marcas de extrato."));
    linha += int(texto.left(i).count(QLatin1Char('\n')));
    QString raiz;
    bool raizFechada = false;
    while (i >= 0 && i < texto.size()) {
        const qsizetype fim = texto.indexOf(QLatin1Char('>'), i);
        if (fim < 0) erroCampo(caminho, linha, QStringLiteral("OFX"), QStringLiteral("marca sem \">\"."));
        const QString tag = texto.mid(i + 1, fim - i - 1).trimmed().toUpper();
        const int linhaTag = linha;
        qsizetype prox = texto.indexOf(QLatin1Char('<'), fim + 1);
        const QString valor =
            TWexlaUtils::ConverterTextoParaXML(texto.mid(fim + 1, (prox < 0 ? texto.size() : prox) - fim - 1));
        linha += int(texto.mid(i, (prox < 0 ? texto.size() : prox) - i).count(QLatin1Char('\n')));
        if (raiz.isEmpty()) raiz = tag;
        else if (tag == QLatin1Char('/') + raiz) raizFechada = true;
        if (tag == QLatin1String("STMTTRN")) {
            fechar();
            dentro = true;
            atual.Linha = linhaTag;
        } else if (tag == QLatin1String("/STMTTRN") || tag == QLatin1String("/BANKTRANLIST")) {
            fechar();
        } else if (!tag.startsWith(QLatin1Char('/'))) {
            if (dentro) atual.Campos.insert(tag, {valor.trimmed(), linhaTag});
            else if (tag == QLatin1String("BANKID") && banco.isEmpty()) banco = valor.trimmed();
            else if (tag == QLatin1String("ACCTID") && conta.isEmpty()) conta = valor.trimmed();
        }
        i = prox;
    }
    if (dentro)
        erroCampo(caminho, atual.Linha, QStringLiteral("STMTTRN"),
                  QStringLiteral("o arquivo termina no meio deste lançamento: está incompleto."));
    if (!raizFechada)
        erroCampo(caminho, linha, raiz, QStringLiteral("o arquivo termina antes de </%1>: está incompleto.").arg(raiz));
    return linhasOfx(caminho, transacoes, banco, conta);
}

// OFX 2.x: an XML document (libxml2); the lines are found by the position of
// their STMTTRN element in the text.
QList<TnLinhaExtratoLida> lerXml(const QString& caminho, const QString& texto)
{
    TnXMLDocument doc;
    doc.LoadFromXML(texto, caminho);
    QList<int> linhasTrn;
    for (qsizetype p = texto.indexOf(QLatin1String("<STMTTRN>")); p >= 0;
         p = texto.indexOf(QLatin1String("<STMTTRN>"), p + 1))
        linhasTrn << int(texto.left(p).count(QLatin1Char('\n'))) + 1;
    QList<TnTransacaoOfx> transacoes;
    QString banco, conta;
    std::function<void(const TnXmlNode&)> visitar = [&](const TnXmlNode& no) {
        for (const TnXmlNode& f : no.ChildNodes()) {
            const QString nome = f.LocalName().toUpper();
            if (nome == QLatin1String("STMTTRN")) {
                TnTransacaoOfx t;
                t.Linha = transacoes.size() < linhasTrn.size() ? linhasTrn.at(transacoes.size()) : 1;
                for (const TnXmlNode& c : f.ChildNodes())
                    if (c.IsTextElement()) t.Campos.insert(c.LocalName().toUpper(), {c.Text().trimmed(), t.Linha});
                transacoes << t;
            } else if (nome == QLatin1String("BANKID") && banco.isEmpty()) {
                banco = f.Text().trimmed();
            } else if (nome == QLatin1String("ACCTID") && conta.isEmpty()) {
                conta = f.Text().trimmed();
            } else {
                visitar(f);
            }
        }
    };
    visitar(doc.DocumentElement());
    return linhasOfx(caminho, transacoes, banco, conta);
}

class TnLeitorOfx : public TnLeitorExtrato {
public:
    QList<TnLinhaExtratoLida> Ler(const QString& caminho) const override
    {
        const QByteArray bytes = lerBytes(caminho);
        QByteArray semBom = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        const QByteArray inicio = semBom.left(512).trimmed();
        if (inicio.startsWith("<?xml")) {
            // The declaration names the encoding; UTF-8 by default.
            const QByteArray decl = inicio.left(inicio.indexOf("?>"));
            const bool latino = decl.toUpper().contains("1252") || decl.toUpper().contains("8859");
            return lerXml(caminho, decodificar(bytes, !latino));
        }
        const QByteArray cabecalho = semBom.left(semBom.indexOf('<')).toUpper();
        const bool utf8 = cabecalho.contains("ENCODING:UTF-8") || cabecalho.contains("CHARSET:UTF-8");
        return lerSgml(caminho, decodificar(bytes, utf8));
    }
};

// ---------------------------------------------------------------- CNAB 240

class TnLeitorCnab240 : public TnLeitorExtrato {
public:
    explicit TnLeitorCnab240(const TnTipoExtrato& tipo) : m_tipo(tipo) {}

    QList<TnLinhaExtratoLida> Ler(const QString& caminho) const override
    {
        // The file is read a line at a time into one buffer and a
        // Windows-1252 line decoded alone (a byte is a character): neither
        // the file nor its text is held whole. A file with the UTF-8 mark is
        // decoded whole.
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw EnException(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(caminho));
        const bool utf8 = arquivo.peek(3) == "\xEF\xBB\xBF";
        const QString textoUtf8 = utf8 ? decodificar(arquivo.readAll(), false) : QString();
        QString linhaLida;  // the line being read, decoded
        QByteArray bytes(1024, Qt::Uninitialized);  // the line being read
        // Reads the next line into `bytes` (its line feed included); its
        // length, or -1 at the end of the file.
        const auto lerLinha = [&]() -> qsizetype {
            qsizetype n = 0;
            for (;;) {
                const qint64 lidos = arquivo.readLine(bytes.data() + n, bytes.size() - n);
                if (lidos <= 0) return n > 0 ? n : -1;
                n += lidos;
                if (bytes.at(n - 1) == '\n' || arquivo.atEnd()) return n;
                bytes.resize(bytes.size() * 2);
            }
        };
        const qsizetype tamanho = utf8 ? textoUtf8.size() : 0;
        QList<TnLinhaExtratoLida> linhas;
        const QString bancoEsperado = QString::fromLatin1(m_tipo.Banco);
        bool cabecalho = false;
        QString completa;   // a line shorter than the record, padded
        // A record is 240 characters and its line end.
        linhas.reserve(utf8 ? textoUtf8.count(QLatin1Char('\n')) + 1 : arquivo.size() / 242 + 1);
        int numero = 0;
        for (qsizetype inicio = 0; utf8 ? inicio <= tamanho : !arquivo.atEnd();) {
            QStringView v;
            if (utf8) {
                qsizetype fim = textoUtf8.indexOf(QLatin1Char('\n'), inicio);
                if (fim < 0) fim = tamanho;
                v = QStringView(textoUtf8).mid(inicio, fim - inicio);
                inicio = fim + 1;
            } else {
                qsizetype n = lerLinha();
                if (n < 0) break;
                if (bytes.at(n - 1) == '\n') --n;
                linhaLida = larguraFixa::DeWindows1252(bytes.constData(), n);
                v = linhaLida;
            }
            ++numero;
            if (v.endsWith(QLatin1Char('\r'))) v.chop(1);
            if (v.trimmed().isEmpty()) continue;
            if (v.size() > 240)
                erroCampo(caminho, numero, QStringLiteral("Registro"),
                          QStringLiteral("a linha tem %1 caracteres; o registro tem 240.").arg(v.size()));
            if (v.size() < 240) {
                completa = v.toString().leftJustified(240, QLatin1Char(' '));
                v = completa;
            }
            const auto pos = [&](int de, int ate) { return v.mid(de - 1, ate - de + 1); };
            if (!cabecalho) {
                if (pos(8, 8) != QLatin1String("0"))
                    erroCampo(caminho, numero, QStringLiteral("Tipo de registro (8)"),
                              QStringLiteral("a primeira linha deve ser o header do arquivo (0)."));
                if (pos(1, 3) != bancoEsperado)
                    erroCampo(caminho, numero, QStringLiteral("Banco (1-3)"),
                              QStringLiteral("o arquivo é do banco %1; o tipo %2 (%3) espera o banco %4.")
                                  .arg(pos(1, 3).toString())
                                  .arg(m_tipo.Tipo)
                                  .arg(QString::fromUtf8(m_tipo.Nome), bancoEsperado));
                cabecalho = true;
                continue;
            }
            if (pos(8, 8) != QLatin1String("3") || pos(14, 14) != QLatin1String("E")) continue;
            TnLinhaExtratoLida l;
            l.Linha = numero;
            l.Data = dataDDMMAAAA(pos(143, 150));
            if (!l.Data.isValid())
                erroCampo(caminho, numero, QStringLiteral("Data do lançamento (143-150)"),
                          QStringLiteral("data inválida \"%1\".").arg(pos(143, 150).toString()));
            const QStringView valor = pos(151, 168);
            bool digitos = !valor.isEmpty();
            for (QChar c : valor) digitos = digitos && c.isDigit();
            if (!digitos)
                erroCampo(caminho, numero, QStringLiteral("Valor do lançamento (151-168)"),
                          QStringLiteral("valor inválido \"%1\".").arg(valor.toString()));
            // Cents: up to 16 digits of reais and 2 of cents; the mantissa has
            // Decimal::Scale places, 8 more than the cents.
            const long long centavos = valor.toLongLong();
            if (centavos < 92233720368LL) {
                l.Valor = Decimal::fromMantissa(centavos * 100000000LL);
            } else {
                static const Decimal kCentavo = Decimal::fromString(QStringLiteral("0.01"));
                l.Valor = Decimal(valor.left(16).toLongLong()) + Decimal(valor.right(2).toLongLong()) * kCentavo;
            }
            const QStringView dc = pos(169, 169);
            if (dc == QLatin1String("C")) l.TipoMov = -1;
            else if (dc == QLatin1String("D")) l.TipoMov = 1;
            else
                erroCampo(caminho, numero, QStringLiteral("Tipo do lançamento (169)"),
                          QStringLiteral("esperado \"D\" ou \"C\", encontrado \"%1\".").arg(dc.toString()));
            l.Descricao = pos(177, 201).trimmed().toString();
            l.Documento = pos(202, 240).trimmed().toString();
            linhas << std::move(l);
        }
        if (!cabecalho)
            erroCampo(caminho, 1, QStringLiteral("Tipo de registro (8)"), QStringLiteral("o arquivo está vazio."));
        chavesPorOcorrencia(linhas, QStringLiteral("CNAB240|") + bancoEsperado);
        return linhas;
    }

private:
    TnTipoExtrato m_tipo;
};

class TnLeitorSemLeiaute : public TnLeitorExtrato {
public:
    explicit TnLeitorSemLeiaute(const TnTipoExtrato& tipo) : m_tipo(tipo) {}
    QList<TnLinhaExtratoLida> Ler(const QString& caminho) const override
    {
        throw EnException(QStringLiteral("Arquivo %1: o leiaute do extrato \"%2\" não está disponível neste sistema; "
                                         "use o extrato OFX ou CNAB 240 do banco.")
                              .arg(caminho, QString::fromUtf8(m_tipo.Nome)));
    }

private:
    TnTipoExtrato m_tipo;
};

} // namespace

std::unique_ptr<TnLeitorExtrato> TnLeitorExtrato::Criar(int tipoArquivo)
{
    const TnTipoExtrato* t = tipoExtrato(tipoArquivo);
    if (!t) throw EnException(QStringLiteral("Tipo de arquivo de extrato desconhecido: %1.").arg(tipoArquivo));
    if (t->Tipo <= 2) return std::make_unique<TnLeitorOfx>();
    if (t->Tipo == 7 || t->Tipo == 8) return std::make_unique<TnLeitorSemLeiaute>(*t);
    return std::make_unique<TnLeitorCnab240>(*t);
}

QString TnLeitorExtrato::NomeTipo(int tipoArquivo)
{
    const TnTipoExtrato* t = tipoExtrato(tipoArquivo);
    return t ? QString::fromUtf8(t->Nome) : QString();
}

QStringList TnLeitorExtrato::NomesValoresTipos()
{
    QStringList l;
    for (const auto& t : kTipos) l << QStringLiteral("%1=%2").arg(QString::fromUtf8(t.Nome)).arg(t.Tipo);
    return l;
}

bool IdExtratoDegenerado(const QString& id)
{
    for (const QChar c : id)
        if (c.isLetter() || (c.isDigit() && c != u'0')) return false;
    return true;
}

QString IdentidadeLinhaExtrato(int codigoConta, const QString& chave)
{
    // "<account>|<key>" in UTF-8, hashed without a text built for it; the
    // first 15 bytes of the digest give the 30 hexadecimal digits.
    QCryptographicHash h(QCryptographicHash::Sha1);
    char conta[16];
    const int n = std::snprintf(conta, sizeof conta, "%d|", codigoConta);
    h.addData(QByteArrayView(conta, n));
    h.addData(chave.toUtf8());
    const QByteArrayView d = h.resultView();
    static constexpr char kHex[] = "0123456789abcdef";
    QString id(30, Qt::Uninitialized);
    QChar* s = id.data();
    for (int i = 0; i < 15; ++i) {
        const auto b = static_cast<unsigned char>(d[i]);
        s[2 * i] = QLatin1Char(kHex[b >> 4]);
        s[2 * i + 1] = QLatin1Char(kHex[b & 15]);
    }
    return id;
}
