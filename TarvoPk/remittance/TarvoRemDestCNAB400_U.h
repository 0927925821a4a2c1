#pragma once
// What every CNAB 400 layout shares: the frame of a remittance file (file
// number, header, details, trailer, record counter), whose records are
// written by the layouts' fixed-width tables, and the frame of a return
// file. The return is read line by line and every line cut by its table
// (header, detail, trailer or any other record); the details go in chunks
// of LinhasPorLote: the receivables of their our-numbers are loaded, each
// line becomes a row, the liquidations post, and the chunk's rows go to the
// run's listing on disk, all inside one transaction that a refusal anywhere
// in the file (a line that does not hold, a missing header or trailer, a
// record count that does not match) rolls back whole. The layouts give
// their tables and the few hooks in which banks differ.
#include "remessa/nRemessaDados.h"
#include "remittance/TarvoRemDestRetorno_U.h"
#include "remittance/TarvoRegistrosCnab_U.h"
#include "larguraFixa/nLarguraFixa.h"
#include "core/Decimal.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class TTarvoDMRemessa;
struct TnCondicao;

// The values of a remittance run the layouts read while writing.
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

class TTarvoRemDestCNAB400 : public TTarvoRemDestRetorno {
public:
    // ---- the remittance
    void Gravar(const TnArgsRemessa& a) override;
    // The record counter: sequence of the next record of the file.
    int FQtdadeLote = 1;
    TnRemessa FRemessa;

    // Interest written in the details: for "1" the monthly rate turned into
    // a value per day (ValorCR × rate ÷ 100 ÷ 30), else the rate itself.
    Decimal PegarValorJuroDia() const;
    // Fine: "0" none, "1" the rate ÷ 100, otherwise the rate itself.
    Decimal PegarValorMulta() const;
    // The payer's CEP without its mask, zero-filled on the left to 8.
    QString PegarCepSacado() const;
    // The message of a cash account without a remittance agreement.
    static QString TarvoSRemessaConvenioRemessa();
    // An amount of two implied decimals, zero-filled to `largura`; negative
    // or too long: refused naming the field.
    static QString Valor(const Decimal& valor, int largura, const QString& campo);

    // ---- the return
    void Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString& ATipoCobranca,
             const QDate& ADataBaixa) override;
    // Detail lines matched and posted at a time: what the reading holds,
    // whatever the file's length.
    int LinhasPorLote = 5000;

    // The name of the field of a trailer table that carries the file's
    // record count (checked when the line fills it).
    static QString CampoQuantidadeRegistros() { return TnEstruturaRetorno::CampoQuantidadeRegistros(); }

protected:
    // ---- remittance hooks
    // Fills FRemessa from the arguments and the cash account's agreement
    // and file number (`numeroLido`, before it is advanced).
    virtual void PrepararRemessa(const TnArgsRemessa& a, qint64 numeroLido, const QString& convenio);
    // True for the layouts that refuse a cash account without agreement.
    virtual bool ExigirConvenioRemessa() const { return false; }
    // The bank's preparations of the arguments, before the header.
    virtual void PrepararArgumentos(TnArgsRemessa& a) { Q_UNUSED(a); }
    // The records of the current row (Registro): header, detail(s), trailer,
    // each written by the layout's table.
    virtual QString MontarHeader(const TnArgsRemessa& a, qint64 numeroArquivo) = 0;
    virtual QStringList MontarDetalhe(const TnArgsRemessa& a) = 0;
    virtual QString MontarTrailer(const TnArgsRemessa& a) = 0;
    // After a detail of the current row was written.
    virtual void AposDetalhe() {}
    // The cash account whose file number the header carries and raises (by
    // default the rows' own account).
    virtual int ContaNumeroArquivo(const TnArgsRemessa& a) { Q_UNUSED(a); return Registro.CodigoCaixaConta; }
    // The file: records of 400 positions in Windows-1252, each ending with
    // CR LF.
    virtual const larguraFixa::TnArquivoFixo& ArquivoRemessa() const;
    TTarvoDMRemessa* DMRem();

    // ---- return hooks, in the order the frame calls them
    // The bank code the header carries in its field "código do banco".
    virtual int PegarCodigoBanco() { return 0; }
    // The file: records of 400 positions in Windows-1252, as the bank
    // writes them (ComoOBancoGrava).
    virtual const larguraFixa::TnArquivoFixo& ArquivoRetorno() const;
    // The kind of a line: by default its first position ("0" header, "1"
    // detail, "9" trailer, anything else another record).
    virtual TnTipoRegistroRetorno TipoRegistroRetorno(const QString& linha) const;
    // The tables of the return's records. Every line is cut by its record's
    // table (which refuses a line longer than the record unless what passes
    // is blank, and a shorter one unless what it lacks is blank or may be
    // left out); a layout without detail table reads no return. The header's
    // table has the field "código do banco"; a trailer table with the field
    // CampoQuantidadeRegistros() has the file's record count checked.
    virtual const larguraFixa::TnRegistroFixo& CabecalhoRetorno() const;
    virtual const larguraFixa::TnRegistroFixo* DetalheRetorno() const { return nullptr; }
    virtual const larguraFixa::TnRegistroFixo& TrailerRetorno() const;
    virtual const larguraFixa::TnRegistroFixo& OutroRegistroRetorno() const;
    // Refusals of the arguments and settings from the run's parameters,
    // before the file is opened.
    virtual void PrepararRetorno(const QString& ATipoCobranca) { Q_UNUSED(ATipoCobranca); }
    // The header (its bank code already checked).
    virtual void LerCabecalhoRetorno(const larguraFixa::TnLinhaFixa& cabecalho) { Q_UNUSED(cabecalho); }
    // A detail line (its first position "1"), cut by DetalheRetorno():
    // fills `d`; false passes the line over.
    virtual bool LerDetalheRetorno(TnDetalheRetorno& d)
    {
        Q_UNUSED(d);
        return false;
    }
    // Checks of the whole file once its trailer was read (header, trailer
    // and the count of records), before the run is kept; a refusal undoes
    // everything the file posted.
    virtual void VerificarArquivoRetorno(const larguraFixa::TnLinhaFixa& cabecalho, const larguraFixa::TnLinhaFixa& trailer,
                                         int registros)
    {
        Q_UNUSED(cabecalho);
        Q_UNUSED(trailer);
        Q_UNUSED(registros);
    }
    // The receivables the lines may name: by default those of the bank's
    // cash accounts.
    TnCondicao RestricaoRetorno() override;

private:
    struct TnLeituraRetorno;
};

// The header of a CNAB 400 return as the frame reads it: the bank's code at
// 77-79, the rest as it stands, the sequence at 395-400.
const larguraFixa::TnRegistroFixo& CabecalhoRetornoCnab400();
// The sequence of a CNAB 400 return's record (395-400), which the frame
// checks against the record's place (a line may lack it only in a file that
// does not number its records).
larguraFixa::TnCampoFixo SequenciaRetornoCnab400();

// The layouts whose return names one cash account for the whole file by
// branch and account (read from the first line after the header, or from
// the header itself): the receivables are those of that cash account, a
// matched row takes the header's bank code, the branch, the account and
// the cash account, and a row left unposted shows the title's amount.
class TTarvoRemDestCNAB400ContaArquivo : public TTarvoRemDestCNAB400 {
protected:
    // Branch and account of the file from `linha` (the header when
    // ContaNoCabecalho(), else the first detail line).
    virtual bool ContaNoCabecalho() const { return false; }
    virtual int AgenciaRetorno(const larguraFixa::TnLinhaFixa& linha) = 0;
    virtual qint64 ContaRetorno(const larguraFixa::TnLinhaFixa& linha) = 0;
    // The account's check digit as `linha` carries it (its field "dígito da
    // conta"; blank when the record has none).
    virtual QString DigitoContaRetorno(const larguraFixa::TnLinhaFixa& linha);
    // The bank of the file's cash account (the header's, unless the layout
    // is a correspondent's).
    virtual int PegarCodigoBancoCaixaConta() { return PegarCodigoBanco(); }
    // The fields of a detail line.
    virtual void LerLinhaRetorno(TnDetalheRetorno& d) = 0;

    void LerCabecalhoRetorno(const larguraFixa::TnLinhaFixa& cabecalho) override;
    bool LerDetalheRetorno(TnDetalheRetorno& d) override;
    // The receivables of the file's bank account: of its cash account and
    // of every other cash account of that bank account (MesmaContaDoBanco:
    // typed under the cooperative's other bank code, or with the check
    // digit inside the number).
    TnCondicao RestricaoRetorno() override;
    Decimal ValorNaoLocalizado(const TnDetalheRetorno& d) const override { return d.ValorTitulo; }
    bool ContaDaLinha(const TnDetalheRetorno& d, TnRegistroRemessa& r, QVariant& caixa) override;
    // By default: the common rule of AplicarPagamento, without abatement.
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) override;

private:
    void localizarCaixaConta(const larguraFixa::TnLinhaFixa& linha);
    bool m_localizada = false;
    int m_agencia = 0;
    qint64 m_conta = 0;
    QVariant m_caixaConta;
    QVariantList m_caixasDaConta;  // the cash accounts of the file's bank account
};
