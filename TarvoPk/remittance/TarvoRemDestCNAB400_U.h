#pragma once
// What the CNAB 400 layouts with records of their own share: the field
// conventions of a record, the frame of a remittance file (file number,
// header, details, trailer, record counter) and the reading of a return
// file line by line with checked fields.
#include "remessa/nRemessaDados.h"
#include "core/Decimal.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TTarvoDMRemessa;
struct TnCondicao;

// A receivable a return line is matched to (loaded by our-number).
struct TnMapperContaReceberRetorno {
    int CodigoEscrit = 0, CodigoCliente = 0, CodigoCaixaConta = 0;
    Decimal ValorCR;
    QString NumeroDctoCR, RazaoSocialCliente, NomeEscrit;
};

// The arguments of a remittance (Gravar), kept for the record builders.
struct TnArgsRemessa {
    QString CodigoEscrit, Data, Mensagem, CaminhoArquivo, EmissaoBoleto, NossoNumero, Juro, Multa, Protesto,
        ProtestoDias, Carteira, PostagemTitulo, TipoCobranca, EspecieTitulo, BxaDevolucao, BxaDevolucaoDias,
        ProducaoTeste, PrefixoNossoNumero;
    int CaixaConta = 0;
};

// One line of a return file, padded with blanks to 400 positions, whose
// fields are read by position (1-based, both ends included). A number or
// date that does not convert raises, naming the file, the line, the field
// and its positions.
class TnLinhaRetorno {
public:
    TnLinhaRetorno(const QString& arquivo, int numero, const QString& texto);
    TnLinhaRetorno() : m_numero(0) {}
    QString Pos(int a, int b) const { return m_texto.mid(a - 1, b - a + 1); }
    QChar Em(int p) const { return m_texto.at(p - 1); }
    int Numero() const { return m_numero; }
    // Digits, or blanks only (0).
    qint64 Inteiro(int a, int b, const QString& nome) const;
    // An amount of two implied decimals: digits, or blanks only (0).
    Decimal Valor(int a, int b, const QString& nome) const;
    // "ddmmyy" with the century of the current date; blanks or zeros: no
    // date (an invalid QDate).
    QDate DataDDMMAA(int a, int b, const QString& nome) const;
    [[noreturn]] void Invalido(int a, int b, const QString& nome) const;
private:
    QString m_arquivo;
    int m_numero;
    QString m_texto;
};

// The values of a remittance run the layouts written as hooks read (the
// record counter is FQtdadeLote).
struct TnRemessa {
    qint64 NumeroArqRem = 0;        // the cash account's file number, advanced for this file
    QString ConvenioRemessa;        // the cash account's NUMEROCONVENIOREMESSA
    QString PrefixoNossoNumero;     // first three characters of APrefixoNossoNumero
    QString EspecieTitulo;
    QString Multa;                  // "0" none, "1" fixed value, "2" percentage
    QString Juro;                   // "1" value per day, "2" monthly rate, "3" exempt
    QString Carteira;               // trimmed, "0" when empty
    QString TipoCobranca;           // "1" registered, else "6"
    QString DiasProtesto;           // AProtestoDias for protest "1" or "2", else "0"
    QString EmissaoBoleto;
    QString InscrFederalEscrit;     // digits of the office's CNPJ/CPF
    QString InscrFederalCli;
};

// The state of a return read through the hooks.
struct TnRetorno {
    QString Arquivo;                // the file's name, for messages
    TnLinhaRetorno Linha;           // the current line
    int CodigoBanco = 0;            // 77-79 of the header
    int NumeroAgencia = 0;
    qint64 NumeroConta = 0;
    QVariant CodigoCaixaConta;      // the cash account of the file
    // The receivables of the file's our-numbers, and the one the current
    // line is matched to (null: none).
    QHash<qint64, TnMapperContaReceberRetorno> ContasReceber;
    const TnMapperContaReceberRetorno* ContaReceber = nullptr;
};

class TTarvoRemDestCNAB400 : public TnDestinoRem {
public:
    // ---- fields that are never cut: a value longer than its width is
    // refused naming the field (`campo`).
    // Number or code zero-filled on the left (or on the right).
    static QString NumCampo(const QString& texto, int largura, const QString& campo);
    static QString NumCampoDireita(const QString& texto, int largura, const QString& campo);
    // Text blank-filled on the right (or on the left), as given.
    static QString TextoCampo(const QString& texto, int largura, const QString& campo);
    static QString TextoCampoEsquerda(const QString& texto, int largura, const QString& campo);
    // Name or address: without accents, upper case, blank-filled on the right.
    static QString NomeCampo(const QString& texto, int largura, const QString& campo);

public:
    // ---- return reading shared by the layouts
    // The receivables whose NOSSONUMERO is one of `nossosNumeros`, loaded in
    // chunks of bound values, among those `restricao` keeps (a condition
    // over "cr", e.g. the cash accounts of the bank) and of the offices of
    // `codigoEscrit` (blank: all); an our-number held by several
    // receivables answers with the first by office and document.
    static QHash<qint64, TnMapperContaReceberRetorno> CarregarContasReceber(const QList<qint64>& nossosNumeros,
                                                                      const TnCondicao& restricao,
                                                                      const QString& codigoEscrit);
    // How many our-numbers one query loads.
    static constexpr int TamanhoLoteNossoNumero = 100;
    // The amounts of a paid line matched to a receivable of `valorTitulo`:
    // paid above the title receives the title and takes the difference as
    // interest; otherwise the paid amount is received with the line's
    // interest, and the line's discount plus abatement is the discount.
    static void AplicarPagamento(TnRegistroRemessa& r, const Decimal& valorTitulo, const Decimal& pago,
                                 const Decimal& juro, const Decimal& desconto, const Decimal& abatimento);
    // Reads a CNAB 400 return file: its first line must name bank `banco`
    // at 77-79 (else, and for an empty file, "Arquivo Inválido!") and goes
    // to `cabecalho` when given; every line starting with '1' goes to
    // `detalhe`.
    static void PercorrerRetorno400(const QString& caminho, const QString& banco,
                                    const std::function<void(const TnLinhaRetorno&)>& cabecalho,
                                    const std::function<void(const TnLinhaRetorno&)>& detalhe);
    // The amounts of a paid line on a title of `valorTitulo`, over the
    // line's interest and discount already in the row: paid above the title
    // receives the title and takes the difference as interest; paid below
    // receives what was paid and adds `abaixo` to the discount (the rest
    // stays open); paid exactly is received as paid.
    static void AplicarValorPago(TnRegistroRemessa& r, const Decimal& valorTitulo, const Decimal& pago,
                                 const Decimal& abaixo);
    // The receivables of the cash accounts of bank `banco`, a condition over
    // "cr" for CarregarContasReceber.
    static TnCondicao CaixasContaBanco(int banco);
    // Fills the row's receivable fields (client, office, document, cash
    // account) from the receivable a line matched.
    static void AtribuirContaReceber(TnRegistroRemessa& r, const TnMapperContaReceberRetorno& c);
    // A matched line whose occurrence does not pay the title: the row is
    // not posted, and the file, line, occurrence and document are told.
    static void RecusarOcorrencia(TnRemessaDados& d, const QString& arquivo, int linha, const QString& ocorrencia,
                                  const QString& documento);
    void RecusarOcorrencia(const QString& arquivo, int linha, const QString& ocorrencia, const QString& documento)
    {
        RecusarOcorrencia(*this, arquivo, linha, ocorrencia, documento);
    }
    // Posts the rows of the data set as receipts and takes over the data
    // module's messages and errors.
    static void InserirRecebimentos(TnRemessaDados& d);
    void InserirRecebimentos() { InserirRecebimentos(*this); }

public:
    // ---- the layouts written as hooks. A remittance: the frame's Gravar
    // with FRemessa filled before the header (the header prints the
    // advanced file number). A return (the frame's Ler): the header's bank
    // code must be PegarCodigoBanco; branch and account name the cash
    // account of the file; every detail line is read, the receivables of
    // that cash account holding the file's our-numbers are loaded at once,
    // each line becomes a row, and only liquidations are posted.
    void Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString& ATipoCobranca,
             const QDate& ADataBaixa) override;

    // Interest written in the details: for "1" the monthly rate turned into
    // a value per day (ValorCR × rate ÷ 100 ÷ 30), else the rate itself.
    Decimal PegarValorJuroDia() const;
    // Fine: "0" none, "1" the rate ÷ 100, otherwise the rate itself.
    Decimal PegarValorMulta() const;
    // The payer's CEP without its mask, zero-filled on the left to 8.
    QString PegarCepSacado() const;
    // The message of a cash account without a remittance agreement.
    static QString TarvoSRemessaConvenioRemessa();

    TnRemessa FRemessa;
    TnRetorno FRetorno;

protected:
    // Fills FRemessa from the arguments and the cash account's agreement
    // and file number (`numeroLido`, before it is advanced).
    virtual void PrepararRemessa(const TnArgsRemessa& a, qint64 numeroLido, const QString& convenio);
    // True for the layouts that refuse a cash account without agreement.
    virtual bool ExigirConvenioRemessa() const { return false; }

    // Hooks of the return, in their order.
    virtual QString PegarNossoNumeroRetorno() { return QString(); }
    virtual Decimal PegarValorRetorno() { return Decimal(0); }
    // Fills the current record's date, fee, discount, interest and amount
    // of a matched line (FRetorno.ContaReceber).
    virtual void ProcessarDetalheRetorno(const QDate& ADataBaixa) { Q_UNUSED(ADataBaixa); }
    virtual int PegarAgenciaRetorno() { return 0; }
    virtual qint64 PegarContaRetorno() { return 0; }
    virtual int PegarCodigoBanco() { return 0; }
    virtual bool EhLinhaDetalhe() { return FRetorno.Linha.Em(1) == u'1'; }
    virtual void AposLerLinha() {}
    // The bank of the file's cash account (the header's, unless the layout
    // is a correspondent's).
    virtual int PegarCodigoBancoCaixaConta() { return PegarCodigoBanco(); }
    // The occurrence of the current line (109-110) and the occurrences
    // that pay the title, from the bank's return manual.
    virtual QString PegarOcorrenciaRetorno() { return FRetorno.Linha.Pos(109, 110); }
    virtual QStringList OcorrenciasLiquidacaoRetorno() const { return {QStringLiteral("06")}; }

    // ---- steps of Ler
    // Reads the header (the first line) and checks its bank code.
    void AbrirArquivoRetorno(const QString& ACaminhoArquivo);
    // Makes line `numero` of the file current; false when the file has no
    // such line.
    bool LerLinha(int numero);
    // The cash account of FRetorno's bank (PegarCodigoBancoCaixaConta),
    // branch and account; refused naming them when there is none.
    void LocalizarCaixaConta();
    // Every detail line's our-number (a line that does not convert stops
    // the reading, naming it).
    QList<qint64> MontarFiltroNossoNumero();
    // Loads FRetorno.ContasReceber among the receivables of the file's cash
    // account and of the offices given.
    void CarregarContasReceberRetorno(const QList<qint64>& nossosNumeros, const QString& ACodigoEscrit);
    // One row per detail line.
    void ProcessarRetorno(const QDate& ADataBaixa);

    // The amounts of a matched line by the common rule (FRetorno.ContaReceber
    // is the title).
    void AplicarPagamentoRetorno(const Decimal& pago, const Decimal& juro, const Decimal& desconto);

private:
    // The bytes of the return file and, per line, its number, start and length.
    struct TnLinhaBytes {
        int Numero;
        qsizetype Inicio, Tamanho;
    };
    QByteArray m_dadosRetorno;
    QList<TnLinhaBytes> m_linhasRetorno;

public:
    void Gravar(const QString& ACodigoEscrit, const QString& AData, const QString& AMensagem,
                const QString& ACaminhoArquivo, const QString& AEmissaoBoleto, const QString& ANossoNumero,
                const QString& AJuro, const QString& AMulta, const QString& AProtesto, const QString& AProtestoDias,
                const QString& ACarteira, const QString& APostagemTitulo, const QString& ATipoCobranca,
                const QString& AEspecieTitulo, const QString& ABxaDevolucao, const QString& ABxaDevolucaoDias,
                const QString& AProducaoTeste, int ACaixaConta, const QString& APrefixoNossoNumero) override;

    // ---- field conventions
    // Number or code: zero-filled on the left to the width.
    static QString Num(const QString& texto, int largura);
    static QString Num(qint64 n, int largura) { return Num(QString::number(n), largura); }
    // Name or address: without accents, upper case, blank-filled to the width.
    static QString Nome(const QString& texto, int largura);
    // Other text: blank-filled to the width.
    static QString Texto(const QString& texto, int largura);
    // Amount: the value times 100, zero-filled to the width; a value that is
    // negative or does not fit is refused naming the field.
    static QString Valor(const Decimal& valor, int largura, const QString& campo);
    static QString Percentual(const Decimal& taxa, int largura, const QString& campo) { return Valor(taxa, largura, campo); }
    static QString DDMMAA(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QString(6, u'0'); }
    static QString AAAAMMDD(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, u'0'); }
    static QString Brancos(int n) { return QString(n, u' '); }
    static QString Zeros(int n) { return QString(n, u'0'); }

    // The record counter: sequence of the next record of the file.
    int FQtdadeLote = 1;

protected:
    // The bank's preparations of the arguments, before the header.
    virtual void PrepararArgumentos(TnArgsRemessa& a) { Q_UNUSED(a); }
    // Records of the current record (Registro): header, detail(s), trailer.
    virtual QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) = 0;
    virtual QStringList MontarDetalhe(const TnArgsRemessa& a) = 0;
    virtual QString MontarTrailer(const TnArgsRemessa& a) = 0;
    TTarvoDMRemessa* DMRem();
    // The cash account whose file number the header carries and raises (by
    // default the rows' own account).
    virtual int ContaNumeroArquivo(const TnArgsRemessa& a) { Q_UNUSED(a); return Registro.CodigoCaixaConta; }
    // Whether the trailer ends with CR LF like every other record.
    virtual bool TrailerComFimDeLinha() const { return true; }
};
