#pragma once
// What the CNAB 400 layouts with records of their own share: the field
// conventions of a record, the frame of a remittance file (file number,
// header, details, trailer, record counter) and the reading of a return
// file line by line with checked fields.
#include "remessa/nRemessaDados.h"
#include "core/Decimal.h"
#include <QDate>
#include <QString>

class TTarvoDMRemessa;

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

class TTarvoRemDestCNAB400 : public TnDestinoRem {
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
