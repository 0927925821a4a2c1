#pragma once
// The RPS lots that municipalities take as fixed-width text: the field
// appenders every text layout writes with, and the record tables they read.
//
// A record is a table of fields, each a name (shown in the messages), a
// width, a kind and the source of its value (a function of the generator):
//
//     const TnRegistroRps<TTarvoDPGerarArqRPSPE0132> rodape(QStringLiteral("PE0132"), QStringLiteral("90"), 70, {
//         {QStringLiteral("tipo do registro"), 2, TnTipoCampoRps::Numerico, Constante("90")},
//         {QStringLiteral("quantidade de RPS"), 8, TnTipoCampoRps::Inteiro, [](auto& g) { return qint64(g.FQtdeRPSGerados); }},
//         ...
//     });
//
// The table becomes a record of the fixed-width engine (positions follow
// from the widths, the record's length is checked when the table is made),
// and each field is filled by the engine's rule for its kind. A record is one
// line: in a text, each line break (CR LF, or a CR or LF alone) and each tab
// becomes one blank before the text is cut to its field, but in a field of
// the kind that keeps its line breaks (they count in its width). What does not
// fit (a number or amount longer than its field, a negative amount, a
// character outside Windows-1252) is reported as a problem of the current
// RPS, naming the field and the value, and keeps the lot from being written.
#include "core/Decimal.h"
#include "larguraFixa/nLarguraFixa.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <variant>

class TTarvoGerarArqRPS;

enum class TnTipoCampoRps {
    Numerico,        // trimmed, "0" when empty, zeros on the left (a whole number: its decimal text)
    Inteiro,         // the decimal text of a whole number, as Numerico
    Valor,           // an amount by its digits, two implied decimals, zeros on the left
    Decimal,         // an amount with its decimals (Decimais) and no separator, zeros on the left
    DecimalVirgula,  // the same with a decimal comma
    Texto,           // cut to the width, trimmed, blanks on the right
    TextoSemAparar,  // blanks on the right, cut to the width (blanks around kept)
    TextoDireita,    // cut to the width, trimmed, blanks on the left
    TextoComQuebras, // as Texto, its line breaks kept inside the field
    Emails,          // e-mail addresses: the whole ones that fit (TTarvoGerarArqRPS::EmailsAteOLimite), as
                     // Texto; a first address longer than the field is reported, never cut
    Data,            // the date in FormatoData ("yyyyMMdd" by default); no date: zeros
    DataHora,        // "yyyyMMddHHmmss"
    Brancos,
};

using TnValorCampoRps = std::variant<QString, qint64, Decimal, QDate, QDateTime>;

template <class G>
struct TnCampoRps {
    QString Nome;
    int Tamanho = 0;
    TnTipoCampoRps Tipo = TnTipoCampoRps::Texto;
    std::function<TnValorCampoRps(G&)> Fonte;  // none for blanks
    int Decimais = 2;                          // Valor, Decimal
    const char* FormatoData = "yyyyMMdd";      // Data
};

// A source that always gives `texto`.
template <class G>
std::function<TnValorCampoRps(G&)> ConstanteRps(const char* texto)
{
    const QString t = QString::fromLatin1(texto);
    return [t](G&) { return TnValorCampoRps(t); };
}

// The text of the lot being built and its appenders. Problems are reported
// through the generator (RelatarProblemaGeracaoRPS, marking the run failed).
class TnTextoRps {
public:
    TnTextoRps(TTarvoGerarArqRPS& gerador, QString& lote) : m_gerador(gerador), m_lote(lote) {}

    void NovaLinha();
    // `formato` of QDate ("yyyyMMdd"); no date: zeros as long as the format.
    void AdicionarData(const QDate& data, const QString& formato);
    void AdicionarDataHora(const QDateTime& dataHora);
    // Width 0 or less: nothing.
    void AdicionarCampoNumerico(const QString& texto, int tamanho, const QString& campo = QString());
    void AdicionarCampoInteiro(qint64 valor, int tamanho, const QString& campo = QString());
    // The amount with `decimais` places and `separador` between the integer
    // and decimal digits, zeros on the left.
    void AdicionarCampoDecimal(const Decimal& valor, const QString& separador, int tamanho, int decimais,
                               const QString& campo = QString());
    void AdicionarCampoValor(const Decimal& valor, int tamanho, int decimais, const QString& campo = QString());
    void AdicionarCampoTexto(const QString& texto, int tamanho, const QString& campo = QString());
    void AdicionarCampoTextoSemAparar(const QString& texto, int tamanho, const QString& campo = QString());
    void AdicionarCampoTextoDireita(const QString& texto, int tamanho, const QString& campo = QString());

    // The room of a record of `tamanho` characters taken at once at the end
    // of the lot, the fields after it written into it; FecharRegistro
    // leaves the lot at what was written (a field written otherwise, or
    // beyond the room, closes it first).
    void AbrirRegistro(qsizetype tamanho);
    void FecharRegistro();

    // One field of a table; `ultimo` writes a text without its filling.
    void Adicionar(const QString& campo, int tamanho, TnTipoCampoRps tipo, const TnValorCampoRps& valor,
                   int decimais = 2, bool semPreencher = false, const QString& formatoData = QStringLiteral("yyyyMMdd"));

private:
    void fechar()
    {
        if (m_pos >= 0) FecharRegistro();
    }
    void formatar(const larguraFixa::TnCampoFixo& c, const larguraFixa::TnValoresFixos::TnValor& v);
    bool noCodigoDePagina(const QString& campo, QStringView texto);
    // `n` more characters at the end of the lot, to be written in place:
    // in the room of the record being written when they fit in it.
    char16_t* acrescentar(qsizetype n)
    {
        if (m_pos >= 0 && n <= m_fim - m_pos) {
            char16_t* p = reinterpret_cast<char16_t*>(m_lote.data()) + m_pos;
            m_pos += n;
            return p;
        }
        return acrescentarAoFim(n);
    }
    // The same beyond the room of a record (closed first).
    char16_t* acrescentarAoFim(qsizetype n);
    void preencher(qsizetype n, char16_t c);
    // A text already cut to `tamanho`, blanks beside it; `noCodigo`: known to
    // be in the code page, not checked again.
    void texto(const QString& campo, QStringView t, int tamanho, bool direita, bool noCodigo = false);
    // A text field of kind `tipo` (Texto, TextoSemAparar, TextoDireita or
    // TextoComQuebras): one line, cut, trimmed and filled by its kind; with
    // `semPreencher` written without its filling.
    void textoDoCampo(const QString& campo, QStringView bruto, int tamanho, TnTipoCampoRps tipo, bool semPreencher);
    // The same for a text with a line break, a tab or a character to look
    // up in the code page.
    void textoComQuebras(const QString& campo, QStringView bruto, int tamanho, TnTipoCampoRps tipo, bool semPreencher);
    void numerico(const QString& campo, QStringView t, int tamanho);
    // A positive amount's digits with `decimais` implied decimals, zeros on
    // the left; false (nothing written) when they do not fit or the amount
    // is beyond 64 bits.
    bool digitos(const Decimal& valor, int tamanho, int decimais);
    TTarvoGerarArqRPS& m_gerador;
    QString& m_lote;
    // The open record's next position and end in the lot (-1: none).
    qsizetype m_pos = -1, m_fim = -1;
};

// Writes a lot's text in Windows-1252 to `nome`, replacing a file of that
// name (raises naming the file when it cannot).
void GravarArquivoTextoRps(const QString& texto, const QString& nome);

// A record's table: checked once, when it is made, against the length the
// layout gives it.
template <class G>
class TnRegistroRps {
public:
    TnRegistroRps(const QString& leiaute, const QString& nome, int tamanho, const QList<TnCampoRps<G>>& campos,
                  bool ultimoSemPreencher = false)
        : m_campos(campos), m_ultimoSemPreencher(ultimoSemPreencher),
          m_registro(leiaute, nome, tamanho, camposFixos(campos))
    {
        // The date format of each field, made once: read by date fields only.
        m_formatos.reserve(campos.size());
        for (const TnCampoRps<G>& c : campos)
            m_formatos << (c.Tipo == TnTipoCampoRps::Data ? QString::fromLatin1(c.FormatoData) : QString());
    }
    const QList<TnCampoRps<G>>& Campos() const { return m_campos; }
    int Tamanho() const { return m_registro.Tamanho(); }
    // Appends the record of the generator's current rows (without line end).
    void Escrever(G& g, TnTextoRps& texto) const
    {
        texto.AbrirRegistro(m_registro.Tamanho());
        // Closed however the record ends (a source may raise).
        struct TnFechar {
            TnTextoRps& t;
            ~TnFechar() { t.FecharRegistro(); }
        } fechar{texto};
        const qsizetype n = m_campos.size();
        for (qsizetype i = 0; i < n; ++i) {
            const TnCampoRps<G>& c = m_campos.at(i);
            const bool ultimo = m_ultimoSemPreencher && i == n - 1;
            texto.Adicionar(c.Nome, c.Tamanho, c.Tipo, c.Fonte ? c.Fonte(g) : TnValorCampoRps(QString()), c.Decimais, ultimo,
                            m_formatos.at(i));
        }
    }

private:
    static QList<larguraFixa::TnCampoFixo> camposFixos(const QList<TnCampoRps<G>>& campos)
    {
        QList<larguraFixa::TnCampoFixo> r;
        int inicio = 1;
        for (const TnCampoRps<G>& c : campos) {
            r << (c.Tipo == TnTipoCampoRps::Brancos ? larguraFixa::Brancos(inicio, c.Tamanho)
                                                    : larguraFixa::Texto(c.Nome, inicio, c.Tamanho));
            inicio += c.Tamanho;
        }
        return r;
    }
    QList<TnCampoRps<G>> m_campos;
    QList<QString> m_formatos;
    bool m_ultimoSemPreencher;
    larguraFixa::TnRegistroFixo m_registro;
};
