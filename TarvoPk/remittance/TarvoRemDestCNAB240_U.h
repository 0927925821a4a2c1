#pragma once
// What every CNAB 240 layout shares.
//
// The remittance: one file header, one lot ("0001") with its header, the
// segments of each title, the lot trailer and the file trailer. Every record
// is written by the layout's fixed-width table and goes through
// GravarRegistro with the layout's record length. The frame keeps the
// sequence of the segments in the lot (from 1, one per segment written), the
// count of segments and the lot total (ValorCR of every title written); a
// title the layout cannot send is told by message and counts nowhere. The
// cash account's file number is taken with its lock and advanced inside the
// run's transaction, before the first record.
//
// The return: read line by line (CR LF or LF, a last line without end),
// each record told by its type (position 8) and held to the structure every
// return keeps (TnEstruturaRetorno: header, lots, trailers, record count);
// the header's bank is one the layout reads (its row of the layout table); each detail record ("3") is
// told by its segment letter (position 14): a segment T is followed by its
// segment U, which closes the title. Lines are cut by the layout's tables,
// so a field that does not convert stops the reading naming file, line,
// field and positions, and nothing of the file is posted. Titles are
// matched and posted in chunks by the posting every return shares, inside
// one transaction; only the movement codes the layout lists as
// liquidations post, any other gives a row left unposted.
#include "remessa/nRemessaDados.h"
#include "remittance/TarvoRemDestRetorno_U.h"
#include "remittance/TarvoRegistrosCnab_U.h"
#include "larguraFixa/nLarguraFixa.h"
#include "core/Decimal.h"
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

class TTarvoDMRemessa;
struct TnCondicao;

// One title of a CNAB 240 return: its segments T (the title's line) and U
// (the payment's) and what the layout read from them.
struct TnTituloRetorno240 : TnDetalheRetorno {
    larguraFixa::TnLinhaFixa T, U;
    QString NossoNumeroSemTitulo;   // as a row without receivable shows it (empty: as the others)
    QString Movimento;              // the movement code (T 16-17)
    int Banco = 0;
    QString CodigoCedente;          // the beneficiary code, for layouts that find the account by it
};

class TTarvoRemDestCNAB240 : public TTarvoRemDestRetorno {
public:
    // ---- the remittance
    void Gravar(const TnArgsRemessa& a) override;
    // The rows are read once, in order: the run keeps them on disk, in the
    // listing of the remittance data module.
    TnListagemRemessa* ListagemLinhas() override;
    // The run's state, for the layouts' records.
    QDate FDataArquivo;             // AData
    qint64 FNumeroArquivo = 0;      // the file number read (before it was advanced)
    int FSeqLote = 1;               // the sequence of the next segment in the lot
    int FQtdDetalhes = 0;           // segments written
    int FQtdTitulos = 0;            // titles written
    Decimal FTotalLote;             // ValorCR of the titles written

    // An amount in cents, zero-filled to `largura`, rounded to the cent;
    // negative or too long: refused naming the field.
    static QString Valor(const Decimal& valor, int largura, const QString& campo);
    // Interest per day: for "1" the monthly rate turned into a value per day
    // (ValorCR × rate ÷ 100 ÷ 30), for any other code the rate itself.
    static Decimal JuroDia(const QString& juro, const Decimal& valor, const Decimal& taxa);

    // The most titles one file of the layout holds: the greatest sequence
    // over the segments per title; 0 for no limit.
    int TitulosMaximos() const;

    // ---- the return
    void Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString& ATipoCobranca,
             const QDate& ADataBaixa) override;
    // Titles matched and posted at a time.
    int LinhasPorLote = 5000;

protected:
    // ---- remittance hooks
    // Record length (BB 250: 250) and whether the last record goes without
    // line end.
    virtual int TamanhoRegistro() const { return 240; }
    virtual bool UltimoSemFimDeLinha() const { return false; }
    // The record sequence of the lot: its digits (0: the file numbers no
    // segment) and the most segments a title takes. A run of more titles
    // than the sequence can number is refused before anything is read or
    // taken (TitulosMaximos).
    virtual int LarguraSequencia() const { return 5; }
    virtual int SegmentosPorTitulo() const = 0;
    // Refusals and values worked out once, from the first row, before the
    // file is opened.
    virtual void PrepararRemessa(const TnArgsRemessa& a) { Q_UNUSED(a); }
    // The headers; a layout without lots gives an empty lot header and lot
    // trailer, which are not written.
    virtual QString MontarHeaderArquivo(const TnArgsRemessa& a) = 0;
    virtual QString MontarHeaderLote(const TnArgsRemessa& a) = 0;
    // Whether the current row can be sent; by default not when its
    // our-number is blank or "0" (told by a message naming the document).
    virtual bool TituloEnviavel();
    // The segments of the current row, each numbered by Sequencia(); the
    // layout adds the title to FTotalLote.
    virtual QStringList MontarSegmentos(const TnArgsRemessa& a) = 0;
    // The layout's standard records, for the trailers the frame writes (none:
    // a layout of records of its own, which writes its own trailers).
    virtual const TnRegistrosCnab240* Registros240() const { return nullptr; }
    // The lot and file trailers of the layout's records, given the bank's
    // code, the record counts, and the lot's titles and total (each record
    // takes those of its fields it has); a layout whose trailers differ
    // writes its own.
    virtual QString MontarTrailerLote(const TnArgsRemessa& a);
    virtual QString MontarTrailerArquivo(const TnArgsRemessa& a);
    const TnRegistrosCnab240& RegistrosDosTrailers() const;
    // The next sequence number of a segment in the lot.
    int Sequencia() { return FSeqLote++; }
    // The file's records counted by the trailers: lot = segments + 2,
    // file = segments + 4.
    int RegistrosLote() const { return FQtdDetalhes + 2; }
    int RegistrosArquivo() const { return FQtdDetalhes + 4; }
    TTarvoDMRemessa* DMRem();

    // ---- return hooks
    // The tables of segments T and U.
    virtual const larguraFixa::TnRegistroFixo& SegmentoTRetorno() const = 0;
    virtual const larguraFixa::TnRegistroFixo& SegmentoURetorno() const = 0;
    // The file header (its bank accepted), before the first title.
    virtual void LerCabecalho240(const larguraFixa::TnLinhaFixa& cabecalho) { Q_UNUSED(cabecalho); }
    // Fills the title from its cut segments (its movement code already
    // taken from T 16-17); false passes it over without a row (e.g.
    // nothing in it to post). A liquidation is checked for its paid
    // amount either way.
    virtual bool LerTitulo(TnTituloRetorno240& t) = 0;
    // The movement codes that liquidate a title (the bank's return manual).
    virtual QStringList MovimentosLiquidacao() const = 0;
    // Whether a matched title is posted: by default when its movement code
    // is one of MovimentosLiquidacao() (else its row is left unposted and
    // the code told).
    virtual bool LiquidaTitulo(const TnTituloRetorno240& t) const { return MovimentosLiquidacao().contains(t.Movimento); }
    // The cash account of a matched title; false: no account configured
    // (the title gives no row; told once per account).
    virtual bool ContaDoTitulo(const TnTituloRetorno240& t, QVariant& caixa);
    // What tells that a title's account has no cash account (once per
    // bank, agency, account and beneficiary code of the file).
    virtual QString MensagemContaNaoConfigurada(const TnTituloRetorno240& t) const;
    // The receivables a return may name (a condition over "cr"): by default
    // those of the cash accounts of the header's bank.
    TnCondicao RestricaoRetorno() override;
    // The bank fee of a matched title as the row takes it.
    virtual Decimal TarifaDoTitulo(const TnTituloRetorno240& t) const { return t.Tarifa; }
    // What the key is, in the message of a key held by several open
    // receivables.
    virtual QString NomeChave() const { return QStringLiteral("o nosso número"); }
    // The amounts of a paid title matched to a receivable of `valorTitulo`:
    // by default the common rule (AplicarPagamento).
    virtual void AplicarPagamentoTitulo(TnRegistroRemessa& r, const Decimal& valorTitulo, const TnTituloRetorno240& t);

    // The shared posting's hooks, told by the segments of the title.
    QStringList OcorrenciasLiquidacaoRetorno() const final { return MovimentosLiquidacao(); }
    bool LiquidaTitulo(const TnDetalheRetorno& d) const final { return LiquidaTitulo(Titulo240(d)); }
    void PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r) final;
    void LinhaNaoLocalizada(const TnDetalheRetorno& d, TnRegistroRemessa& r) const final;
    bool ContaDaLinha(const TnDetalheRetorno& d, TnRegistroRemessa& r, QVariant& caixa) final;
    QString DescreverChave(const TnDetalheRetorno& d) const final;
    void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                               TnRegistroRemessa& r) final;
    const larguraFixa::TnLinhaFixa& LinhaValorPago(const TnDetalheRetorno& d) const final { return Titulo240(d).U; }
    // The header's bank code.
    int FBancoRetorno = 0;

    // Field readers that refuse a blank or a text that is no number,
    // naming file, line, field and positions (the payment date:
    // LerDataPagamento).
    static qint64 InteiroExigido(const larguraFixa::TnLinhaFixa& l, const QString& campo);
    static Decimal ValorExigido(const larguraFixa::TnLinhaFixa& l, const QString& campo);
    // `texto` (positions of field `campo` of line `l`) as a title's key:
    // 1 to 18 digits, else the line is refused naming the field.
    static qint64 ChaveExigida(const larguraFixa::TnLinhaFixa& l, const QString& texto, const QString& campo);
    // The bank, agency and account of a title with their digits, from a
    // segment T as FEBRABAN lays it out (SegmentoTRetornoCnab240).
    static void LerContaSegmentoT(TnTituloRetorno240& t);

private:
    static const TnTituloRetorno240& Titulo240(const TnDetalheRetorno& d) { return static_cast<const TnTituloRetorno240&>(d); }
    QSet<QString> m_contasAvisadas;
    // The cash account of each bank, agency and account the file's titles
    // name (found or not), looked up once per file.
    std::map<std::tuple<int, int, qint64>, std::pair<bool, QVariant>> m_contasTitulos;
};

// Positions 1-17 of a segment of the remittance's lot: the bank, lot
// "0001", record type "3", the sequence, the segment's letter, a blank and
// movement "01".
QList<larguraFixa::TnCampoFixo> ControleSegmentoCnab240(const char* letra);
// The payer's address of a remittance row: street type, street, then the
// house number and a blank (or "SN ") and the complement.
QString EnderecoPagadorCnab240(const TnRegistroRemessa& r);
// The payer's values of a segment Q, by the field names the layouts share:
// registration type and digits, name, address, district, postal code
// without its mask, city and state.
larguraFixa::TnValoresFixos& ValoresPagadorCnab240(larguraFixa::TnValoresFixos& v, const TnRegistroRemessa& r);

// The tables of a CNAB 240 return's segments T and U as FEBRABAN publishes
// them.
const larguraFixa::TnRegistroFixo& SegmentoTRetornoCnab240();
const larguraFixa::TnRegistroFixo& SegmentoURetornoCnab240();
