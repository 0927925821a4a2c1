#pragma once
// Fixed-width files (bank remittances and returns, fiscal exports, text
// lots): a record layout is a table of fields, one row per field with its
// name, first position (1-based), length and kind, stated once and read
// beside the bank's manual. The same table writes a record from named values
// and cuts a read line into checked values.
//
//     const TnRegistroFixo detalhe(QStringLiteral("Bradesco 400"), QStringLiteral("detalhe"), 400, {
//         Constante(QStringLiteral("identificação"), 1, QStringLiteral("1")),
//         Brancos(2, 19),
//         Numero(QStringLiteral("agência"), 25, 5),
//         Valor(QStringLiteral("valor do título"), 127, 13),
//         Data(QStringLiteral("vencimento"), 121, TnFormatoData::DDMMAA),
//         Nome(QStringLiteral("nome do pagador"), 235, 40),
//         ...
//     });
//
// Declaring a record checks its table: a field that overlaps its neighbour,
// leaves a gap or goes beyond the record's length is refused naming the
// layout, the record and the field. A file layout adds the records' common
// length, the encoding and the line end, and tells a line's record by
// marks at fixed positions.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QVarLengthArray>
#include <QString>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace larguraFixa {

enum class TnTipoCampo {
    Numero,     // digits, zero-filled on the left (on the right when aligned right)
    Texto,      // blank-filled on the right (on the left when aligned right)
    Valor,      // an amount with implied decimals, zero-filled on the left
    Data,       // a date in the field's format; no date: zeros (or blanks)
    Constante,  // the same text in every record
    Brancos,    // blanks
    Zeros,      // zeros
};

enum class TnFormatoData { DDMMAA, DDMMAAAA, AAAAMMDD };

// One row of a record's table.
struct NSUITE_EXPORT TnCampoFixo {
    QString Nome;
    int Inicio = 0;    // first position, 1-based
    int Tamanho = 0;
    TnTipoCampo Tipo = TnTipoCampo::Texto;
    QString Constante;                           // Constante
    int Decimais = 2;                            // Valor: implied decimals
    TnFormatoData Formato = TnFormatoData::DDMMAA;  // Data
    bool DataNulaEmBranco = false;               // Data: no date written as blanks (else zeros)
    bool AlinhadoDireita = false;                // Texto filled on the left; Numero filled on the right
    bool Cortar = false;                         // a longer value keeps its first characters (else
                                                 // refused; a number first drops its leading zeros);
                                                 // always so for a free text (Nome, TextoLivre)
    bool Maiusculas = false;                     // Texto: without accents, upper case
    bool BrancoSeZero = false;                   // Valor: zero written as blanks
    bool PodeFaltar = false;                     // a read line may end before it (taken as blanks)
    int Seculo = -1;                             // Data DDMMAA read: the century of a two-digit year
                                                 // (-1: the current date's)

    int Fim() const { return Inicio + Tamanho - 1; }
    // Modifiers of a row, read in the table: Nome(...).Cortado().
    TnCampoFixo Cortado() const { TnCampoFixo c = *this; c.Cortar = true; return c; }
    TnCampoFixo Direita() const { TnCampoFixo c = *this; c.AlinhadoDireita = true; return c; }
    TnCampoFixo EmBrancoSemData() const { TnCampoFixo c = *this; c.DataNulaEmBranco = true; return c; }
    TnCampoFixo EmBrancoSeZero() const { TnCampoFixo c = *this; c.BrancoSeZero = true; return c; }
    TnCampoFixo Opcional() const { TnCampoFixo c = *this; c.PodeFaltar = true; return c; }
    TnCampoFixo NoSeculo(int seculo) const { TnCampoFixo c = *this; c.Seculo = seculo; return c; }
};

// ---- the rows of a table
NSUITE_EXPORT TnCampoFixo Numero(const QString& nome, int inicio, int tamanho);
// A code or any text that must reach the file whole: a longer value is
// refused naming the field (unless Cortado()).
NSUITE_EXPORT TnCampoFixo Texto(const QString& nome, int inicio, int tamanho);
// A free text (a name, address, district, city or message), written without
// accents and in upper case. A longer value is cut to the field: what the
// user typed never stops a file for its length.
NSUITE_EXPORT TnCampoFixo Nome(const QString& nome, int inicio, int tamanho);
// A free text written as typed (accents and case kept), cut to the field as
// a Nome is.
NSUITE_EXPORT TnCampoFixo TextoLivre(const QString& nome, int inicio, int tamanho);
NSUITE_EXPORT TnCampoFixo Valor(const QString& nome, int inicio, int tamanho, int decimais = 2);
// Length from the format: 6 for DDMMAA, 8 for the others.
NSUITE_EXPORT TnCampoFixo Data(const QString& nome, int inicio, TnFormatoData formato);
NSUITE_EXPORT TnCampoFixo Constante(const QString& nome, int inicio, const QString& texto);
NSUITE_EXPORT TnCampoFixo Brancos(int inicio, int tamanho);
NSUITE_EXPORT TnCampoFixo Zeros(int inicio, int tamanho);

// A value that does not fit its field, or a table that does not hold.
// Message() is the sentence shown to the user; Leiaute(), Registro() and
// Campo() name where it happened, and what() carries them too.
class NSUITE_EXPORT EnLarguraFixa : public EnException {
public:
    EnLarguraFixa(const QString& mensagem, const QString& leiaute, const QString& registro, const QString& campo);
    const QString& Leiaute() const { return m_leiaute; }
    const QString& Registro() const { return m_registro; }
    const QString& Campo() const { return m_campo; }
    const char* what() const noexcept override { return m_what.c_str(); }
private:
    QString m_leiaute, m_registro, m_campo;
    std::string m_what;
};

// The values of one record, by field name: text (for numbers too), whole
// numbers, amounts and dates. A name set again takes the later value; the
// values by name are kept in the order set, beside the object, and the table
// finds each one's field when it writes them. A batch that writes many
// records of one table sets them by the field's position in it instead
// (TnRegistroFixo::Indice, found once): no name is looked up per field, and
// a value stays until it is set again. A value set by position is taken
// before one set by name.
class NSUITE_EXPORT TnValoresFixos {
public:
    using TnValor = std::variant<QString, qint64, Decimal, QDate>;
    struct TnItem {
        QString Campo;
        TnValor Valor;
    };
    TnValoresFixos& SetPos(qsizetype indice, const QString& v) { posicao(indice) = v; return *this; }
    TnValoresFixos& SetPos(qsizetype indice, qint64 v) { posicao(indice) = v; return *this; }
    TnValoresFixos& SetPos(qsizetype indice, const Decimal& v) { posicao(indice) = v; return *this; }
    TnValoresFixos& SetPos(qsizetype indice, const QDate& v) { posicao(indice) = v; return *this; }
    // The value set by position for the field at `indice` of its table.
    const TnValor* ValorPos(qsizetype indice) const
    {
        return size_t(indice) < m_pos.size() && m_pos[size_t(indice)] ? &*m_pos[size_t(indice)] : nullptr;
    }
    bool TemPosicoes() const { return !m_pos.empty(); }
    TnValoresFixos& Set(const QString& campo, const QString& v) { return acrescentar(campo, v); }
    TnValoresFixos& Set(const QString& campo, qint64 v) { return acrescentar(campo, v); }
    TnValoresFixos& Set(const QString& campo, int v) { return acrescentar(campo, qint64(v)); }
    TnValoresFixos& Set(const QString& campo, const Decimal& v) { return acrescentar(campo, v); }
    TnValoresFixos& Set(const QString& campo, const QDate& v) { return acrescentar(campo, v); }
    const TnValor* Valor(const QString& campo) const
    {
        for (qsizetype i = m_v.size(); i-- > 0;)
            if (m_v[i].Campo == campo) return &m_v[i].Valor;
        return nullptr;
    }
    bool Contem(const QString& campo) const { return Valor(campo) != nullptr; }
    // The values in the order set.
    const TnItem* begin() const { return m_v.begin(); }
    const TnItem* end() const { return m_v.end(); }
private:
    std::optional<TnValor>& posicao(qsizetype indice)
    {
        if (size_t(indice) >= m_pos.size()) m_pos.resize(size_t(indice) + 1);
        return m_pos[size_t(indice)];
    }
    TnValoresFixos& acrescentar(const QString& campo, TnValor v)
    {
        // A set of values kept from record to record keeps only the last
        // value of each name once the list doubles.
        if (m_v.size() >= m_limite) compactar();
        m_v.append({campo, std::move(v)});
        return *this;
    }
    void compactar();
    QVarLengthArray<TnItem, 32> m_v;
    qsizetype m_limite = 64;
    std::vector<std::optional<TnValor>> m_pos;
};

class TnRegistroFixo;
class TnArquivoFixo;

// A line read by a record's table: its fields by name, each checked when
// the line is cut (a number or amount field holding anything but digits or
// blanks, an impossible date: refused naming the file, the line and the
// field).
class NSUITE_EXPORT TnLinhaFixa {
public:
    TnLinhaFixa() = default;
    const TnRegistroFixo* Registro() const { return m_registro; }
    const QString& Arquivo() const { return m_arquivo; }
    int Numero() const { return m_numero; }
    // The whole line, padded to the record's length.
    const QString& Texto() const { return m_texto; }
    // A field as it stands in the line.
    QString Texto(const QString& campo) const;
    // A number field: its digits (blanks around them ignored; blank: 0).
    qint64 Inteiro(const QString& campo) const;
    // An amount field with its implied decimals (blank: 0).
    Decimal Valor(const QString& campo) const;
    // A date field (zeros or blanks: an invalid QDate); a two-digit year
    // falls in the current century (or the one the line was read with)
    // unless the field names one.
    QDate Data(const QString& campo) const;
    // Positions a-b of the line, as they stand.
    QString Pos(int a, int b) const { return m_texto.mid(a - 1, b - a + 1); }
    [[noreturn]] void Invalido(const TnCampoFixo& c) const;

private:
    friend class TnRegistroFixo;
    friend class TnArquivoFixo;
    const TnCampoFixo& campo(const QString& nome) const;
    qint64 inteiro(const TnCampoFixo& c) const;
    QDate data(const TnCampoFixo& c) const;
    const TnRegistroFixo* m_registro = nullptr;
    QString m_arquivo;
    int m_numero = 0;
    int m_seculo = -1;  // of two-digit years (-1: the current date's)
    QString m_texto;
};

// The table of one record.
class NSUITE_EXPORT TnRegistroFixo {
public:
    // Checks the table (raises EnLarguraFixa): fields in position order,
    // each starting where the one before ends, the last ending at
    // `tamanho`; names unique; a constant as long as its field.
    TnRegistroFixo(const QString& leiaute, const QString& nome, int tamanho, const QList<TnCampoFixo>& campos);
    const QString& Leiaute() const { return m_leiaute; }
    const QString& Nome() const { return m_nome; }
    int Tamanho() const { return m_tamanho; }
    const QList<TnCampoFixo>& Campos() const { return m_campos; }
    // The field of that name; raises when the table has none.
    const TnCampoFixo& Campo(const QString& nome) const;
    bool TemCampo(const QString& nome) const { return m_indice.contains(nome); }
    // The position of the field of that name in Campos() (for
    // TnValoresFixos::SetPos); raises when the table has none.
    qsizetype Indice(const QString& nome) const;

    // The record of `valores`: exactly Tamanho() characters, or EnLarguraFixa
    // naming the field whose value is missing, does not fit (and is not to
    // be cut) or is not of its kind.
    QString Escrever(const TnValoresFixos& valores) const;
    // The same record appended to `saida`.
    void Escrever(const TnValoresFixos& valores, QString& saida) const;
    // Cuts line `numero` of `arquivo` by the table. A line longer than the
    // record is refused unless everything beyond it is blank; a shorter one
    // is padded with blanks only when the positions it lacks are blank
    // fields (or fields the table lets a line leave out, Opcional()), else
    // refused naming the first field it cuts. Two-digit years of the line
    // fall in `seculo` (e.g. 2000) where the field names none; -1: in the
    // century of the current date.
    TnLinhaFixa Ler(const QString& texto, const QString& arquivo, int numero, int seculo = -1) const;
    // The first field a line of `tamanho` positions cuts that is neither
    // blanks nor a field a line may leave out (null: none; Ler pads such a
    // line).
    const TnCampoFixo* CampoCortado(qsizetype tamanho) const;

    // One field's text for a value (the writer's rule, for a layout that
    // builds a part of a record by hand).
    QString Formatar(const TnCampoFixo& c, const TnValoresFixos::TnValor* v) const;
    // The same text appended to `saida`; a value refused leaves `saida` as
    // it was.
    void Formatar(const TnCampoFixo& c, const TnValoresFixos::TnValor* v, QString& saida) const;

private:
    [[noreturn]] void recusar(const TnCampoFixo& c, const QString& mensagem) const;
    QString m_leiaute, m_nome;
    int m_tamanho = 0;
    QList<TnCampoFixo> m_campos;
    QHash<QString, int> m_indice;
};

enum class TnCodificacao { Windows1252, Utf8 };

// A file of fixed-width records: their length, the encoding and line end,
// and the records a line may be, each told by a mark (the text at a
// position; the first record whose marks match takes the line).
class NSUITE_EXPORT TnArquivoFixo {
public:
    struct TnMarca {
        int Inicio;
        QString Texto;
    };
    TnArquivoFixo(const QString& nome, int tamanho, TnCodificacao codificacao = TnCodificacao::Windows1252,
                  const QByteArray& fimDeLinha = QByteArrayLiteral("\r\n"));
    const QString& Nome() const { return m_nome; }
    int Tamanho() const { return m_tamanho; }
    TnCodificacao Codificacao() const { return m_codificacao; }
    const QByteArray& FimDeLinha() const { return m_fimDeLinha; }
    // The last record of a written file without line end (some banks).
    bool UltimoSemFimDeLinha = false;
    // Reading a file of an 8-bit code page (Windows-1252) as a bank sends it:
    // a line holding the UTF-8 byte-order mark or a character written as a
    // UTF-8 sequence of two, three or four bytes (the file saved again by an
    // editor, which stretches every line that holds one) is refused
    // naming the file and the line, rather than read shifted; and a Ctrl-Z
    // byte ending the file (the DOS end-of-file mark: glued to the last
    // line, or on a line of its own after which the file holds only line
    // ends, blanks or Ctrl-Z) is no part of it. A Ctrl-Z on a line of its
    // own with a record after it is handed over as the line it is, for the
    // reader of the records to refuse.
    bool ComoOBancoGrava = false;

    // Adds a record told by `marcas` (none: any line); its length must be the
    // file's.
    void Registro(const TnRegistroFixo* registro, const QList<TnMarca>& marcas);
    // The record of a line (null: none matches).
    const TnRegistroFixo* RegistroDa(const QString& linha) const;

    // A record's bytes in the file's encoding (characters outside it: '?'),
    // with the line end unless `ultimo` and UltimoSemFimDeLinha.
    QByteArray Codificar(const QString& registro, bool ultimo = false) const;
    // The same bytes appended to `saida`.
    void Codificar(const QString& registro, QByteArray& saida, bool ultimo = false) const;
    QString Decodificar(const QByteArray& bytes) const;

    // The lines of a file's bytes: CR LF, LF or CR end a line, a last line
    // without line end counts, empty lines are passed over (their number
    // still counts). Each line is cut by its record (a line no record takes
    // is kept uncut, Registro() null).
    QList<TnLinhaFixa> Ler(const QByteArray& bytes, const QString& arquivo) const;

private:
    QString m_nome;
    int m_tamanho;
    TnCodificacao m_codificacao;
    QByteArray m_fimDeLinha;
    QList<std::pair<const TnRegistroFixo*, QList<TnMarca>>> m_registros;
};

// The lines of a file read a block at a time, told as TnArquivoFixo::Ler
// tells them (CR LF, LF or CR end a line; empty lines are passed over, their
// number still counts) and decoded in the file's encoding: what is held is
// one block and one line, whatever the file's length. A line longer than
// `maximoLinha` bytes is refused naming the file and the line; so is a line
// in UTF-8 of a file read as the bank writes it (ComoOBancoGrava).
class NSUITE_EXPORT TnLeitorArquivoFixo {
public:
    // Opens `caminho` (refused naming it when it cannot be read); messages
    // name the file by `nome` (its name without folder when empty).
    TnLeitorArquivoFixo(const TnArquivoFixo& arquivo, const QString& caminho, const QString& nome = QString(),
                        qsizetype bloco = qsizetype(1) << 20, qsizetype maximoLinha = 65536);
    ~TnLeitorArquivoFixo();
    TnLeitorArquivoFixo(const TnLeitorArquivoFixo&) = delete;
    TnLeitorArquivoFixo& operator=(const TnLeitorArquivoFixo&) = delete;
    const QString& Nome() const;
    // The next line that is not empty, with its number; false at the end.
    bool Proxima(int& numero, QString& texto);

private:
    struct Dados;
    bool encher();
    // True when the bytes from the next line on are only line ends,
    // blanks and Ctrl-Z (the file ends there).
    bool soFimDepois();
    // Refuses the line (its `n` bytes) when it holds UTF-8.
    void recusarUtf8(const char* linha, qsizetype n) const;
    std::unique_ptr<Dados> d;
};

// Windows-1252 text: characters outside it become '?'.
NSUITE_EXPORT QByteArray ParaWindows1252(const QString& texto);
// The same bytes appended to `saida` (one pass, in place).
NSUITE_EXPORT void ParaWindows1252(QStringView texto, QByteArray& saida);
NSUITE_EXPORT QString DeWindows1252(const char* bytes, qsizetype n);
// The position of the first character of `texto` that Windows-1252 cannot
// hold; -1 when it holds them all.
NSUITE_EXPORT qsizetype ForaDeWindows1252(QStringView texto);
// The byte at which `bytes` holds UTF-8 rather than 8-bit text: its
// byte-order mark (at 0, when `inicioDoArquivo`; anywhere else it is a
// three-byte sequence) or the first well-formed sequence of two, three or
// four bytes (a lead byte 0xC2-0xDF, 0xE0-0xEF or 0xF0-0xF4 followed by its
// continuation bytes 0x80-0xBF, neither overlong nor a surrogate nor past
// U+10FFFF); -1 when there is none. `tamanho`, when given, takes the
// sequence's length in bytes.
NSUITE_EXPORT qsizetype Utf8EmOitoBits(const char* bytes, qsizetype n, bool inicioDoArquivo, int* tamanho = nullptr);

} // namespace larguraFixa
