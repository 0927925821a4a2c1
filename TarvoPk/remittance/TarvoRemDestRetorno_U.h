#pragma once
// What every bank return shares, CNAB 400 and 240 alike.
//
// The structure of the file (TnEstruturaRetorno): a header first, the
// trailer last and no record after it (only lines of blanks; NUL bytes are
// no blanks), no end-of-file mark (Ctrl-Z) before the trailer, no line of
// blanks where a record belongs, no record shorter
// than its table that lost positions before its end, every field the
// tables give a kind (number, amount, date, fixed text) of its kind, so
// that a character lost or gained before one shows where it shifts it
// (blanks beyond a record are taken), the lots of a 240 file opened and
// closed by their own header and trailer, each record of a lot of its
// number, and the record count the trailer
// carries (when it carries one) equal to the file's. A file that breaks
// any of these is refused naming file, line and field, and nothing of it
// is posted.
//
// The posting of the lines (TTarvoRemDestRetorno): the lines a layout read
// are checked (a liquidation says what it paid, and when, unless the run
// gives the date), matched to their receivables by key a chunk at a time,
// turned into rows, posted and listed. Each liquidation is a bank line of
// its own, known by what the bank wrote (layout, our-number, occurrence,
// payment date, amount paid, fee, and its place among the equal lines of
// its file), stored beside the receipt it posts: a line stored before is
// said and not posted again, whatever was deleted, corrected or dated
// since and whatever the run's date; a receipt of a return read before the
// lines were kept answers for a line by its date and value. A new line
// pays what its title has open now (the rest booked as interest); a title
// with nothing open takes no amount (listed), save a line that pays
// nothing but a fee. What was not posted or looks wrong is said (an amount
// far above its title, a title liquidated twice in the file, a file
// without titles).
// A layout gives its positions, its table of liquidation occurrences and
// its own rules through the hooks.
#include "remessa/nRemessaDados.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "larguraFixa/nLarguraFixa.h"
#include "core/Decimal.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

struct TnCondicao;

// A receivable a return line is matched to (loaded by our-number).
struct TnMapperContaReceberRetorno {
    int CodigoEscrit = 0, CodigoCliente = 0, CodigoCaixaConta = 0;
    int StatusCR = -1;  // 1 open, 2 partly received, 3 received; -1 none stored
    Decimal ValorCR;
    QDate DataEmissaoCR;
    QString NumeroDctoCR, RazaoSocialCliente, NomeEscrit;
    // Something of it is still to be received.
    bool Aberta() const { return StatusCR == 1 || StatusCR == 2; }
};

// Which of the receivables holding a line's our-number the line pays.
struct TnEscolhaContaRetorno {
    enum Tipo { Nenhuma, Aberta, NaoAberta, VariasAbertas };
    Tipo Resultado = Nenhuma;
    TnMapperContaReceberRetorno Conta;  // Aberta: the open one; NaoAberta: the most recent
    QStringList Documentos;             // VariasAbertas: the open ones' documents
};

// The kind of a line of a return, told by its record type.
enum class TnTipoRegistroRetorno { Cabecalho, Detalhe, Trailer, Outro, CabecalhoLote, TrailerLote };

// One title of a return, read by its layout: the line that names it and
// the values the frame posts from.
struct TnDetalheRetorno {
    larguraFixa::TnLinhaFixa Linha;
    QString NossoNumero;            // as the row shows it
    qint64 Chave = 0;               // the NOSSONUMERO the line names
    bool ComChave = true;           // false: no receivable is looked for
    QString Ocorrencia;
    QDate Data;                     // the payment date (unless the run gives one)
    QString CampoData;              // the field it was read from (LerDataPagamento)
    Decimal ValorTitulo, Pago, Juro, Multa, Desconto, Abatimento, Tarifa;
    int Agencia = 0;
    qint64 Conta = 0;
    QString DigitoAgencia, DigitoConta;
    bool Marca = false;             // the row's mark (Adicionar)
    bool LinhaTarifa = false;       // a line that only charges a bank fee
};

// The structure of a return file, told line by line by its frame.
class TnEstruturaRetorno {
public:
    // `campoTipo`: the field of every record's table that tells its kind
    // (empty: each table's first field); `lotes`: the file keeps its
    // details in lots. The trailer's table field CampoQuantidadeRegistros(),
    // when it has it, is the file's record count.
    TnEstruturaRetorno(QString arquivo, QString campoTipo, bool lotes);
    static QString CampoQuantidadeRegistros() { return QStringLiteral("quantidade de registros"); }

    // The first line: a header, else the file is refused.
    void Primeira(int numero, const QString& texto, TnTipoRegistroRetorno tipo,
                  const larguraFixa::TnRegistroFixo& cabecalho);
    // Every later line, before it is read: refused when it is blank, comes
    // after the trailer, is a second header, is a lot record out of its
    // place, or its length tells positions lost before its end (a line
    // shorter than its record that ends in a blank, or whose end cuts a
    // number, amount, date or fixed text). Blanks beyond the record are
    // taken (what passes it and is not blank, the table refuses). False for
    // a line of blanks after the trailer, which is no record.
    bool Registro(int numero, const QString& texto, TnTipoRegistroRetorno tipo,
                  const larguraFixa::TnRegistroFixo& tabela);
    // Every line once cut by its table (which checked its numbers, amounts
    // and dates): each fixed text of the table as the table states it; in
    // a file of lots, the field CampoLote() of each record of a lot its
    // header's. A field that breaks its kind is refused naming the file,
    // the line and the field: a character lost or gained before it shifts
    // it.
    void Campos(const larguraFixa::TnLinhaFixa& linha, TnTipoRegistroRetorno tipo);
    static QString CampoLote() { return QStringLiteral("lote"); }
    // The trailer, once cut by its table.
    void Trailer(const larguraFixa::TnLinhaFixa& trailer) { m_trailer = trailer; }
    // The end of the file (`ultima`: its last line): the trailer there,
    // every lot closed, the count the trailer carries the file's.
    void Fim(int ultima, const larguraFixa::TnRegistroFixo& tabelaTrailer);

    int Registros() const { return m_registros; }
    const larguraFixa::TnLinhaFixa& LinhaTrailer() const { return m_trailer; }
    // True for a line of blanks or NUL bytes only (where a record belongs,
    // a line left empty).
    static bool LinhaVazia(const QString& texto);
    // True for a line of blanks only (after the trailer, no record).
    static bool LinhaEmBranco(const QString& texto);

private:
    [[noreturn]] void recusar(const QString& mensagem, const larguraFixa::TnRegistroFixo& tabela,
                              const QString& campo) const;
    // "<file>, linha <numero>: <motivo>", naming the field that tells the
    // kind of `tabela`.
    [[noreturn]] void recusarLinha(int numero, const QString& motivo, const larguraFixa::TnRegistroFixo& tabela) const;
    const larguraFixa::TnCampoFixo& campoTipo(const larguraFixa::TnRegistroFixo& tabela) const;
    // Refuses a line of a record the layout reads whose length tells that
    // it lost positions before its end.
    void verificarTamanho(int numero, const QString& texto, TnTipoRegistroRetorno tipo,
                          const larguraFixa::TnRegistroFixo& tabela) const;
    QString descreverCampo(const larguraFixa::TnRegistroFixo& tabela) const;
    QString m_arquivo, m_campoTipo;
    bool m_lotes = false;
    int m_registros = 0;
    int m_linhaTrailer = 0;
    QString m_lote;           // the number of the last lot opened, as it stands
    int m_linhaLote = 0;      // the line of its header
    int m_loteAberto = 0;  // line of the open lot's header; 0 none
    bool m_algumLote = false;
    larguraFixa::TnLinhaFixa m_trailer;
};

class TTarvoRemDestRetorno : public TnDestinoRem {
public:
    // The banks whose header the layout reads (its row of the layout
    // table, set when the table makes the layout); empty: the bank the
    // frame was given (a CNAB 400 layout's own, a CNAB 240 file's header's).
    QList<int> BancosRetorno;
    // CNAB 400: whether the layout's bank numbers the return's records at
    // 395-400 (its row of the layout table).
    bool NumeraRegistros400 = true;
    // The layout's number in the layout table (set when the table makes the
    // layout; 0 otherwise): part of each bank line posted.
    int Leiaute = 0;

    // The receivables whose NOSSONUMERO is one of `nossosNumeros`, loaded in
    // chunks, each bound as one list, among those `restricao` keeps (a condition
    // over "cr", e.g. the cash accounts of the bank) and of the offices of
    // `codigoEscrit` (blank: all): every holder of each our-number, the most
    // recent first (by issue date, then entry time, then document).
    static QHash<qint64, QList<TnMapperContaReceberRetorno>> CarregarContasReceber(const QList<qint64>& nossosNumeros,
                                                                                   const TnCondicao& restricao,
                                                                                   const QString& codigoEscrit);
    // The receivable a line pays among the holders of its our-number (most
    // recent first): the one open; none open, the most recent (its posting
    // then tells it is not open); several open, none (the line is left
    // unposted naming them).
    static TnEscolhaContaRetorno EscolherContaReceber(const QList<TnMapperContaReceberRetorno>& candidatas);
    // How many our-numbers one query loads.
    static constexpr int TamanhoLoteNossoNumero = 1000;
    // One query of the receivables a return matches: those where `chaves`
    // holds (a condition over "cr"), among those `restricao` keeps and of
    // the offices of `codigoEscrit` (blank: all), in the order `ordem`
    // (columns of "cr"); each row is read whole and handed to `tomar` with
    // the value of its column `colunaChave`.
    static void LerContasReceber(const TnCondicao& chaves, const QString& colunaChave, const TnCondicao& restricao,
                                 const QString& codigoEscrit, const QString& ordem,
                                 const std::function<void(const QVariant&, TnMapperContaReceberRetorno&&)>& tomar);
    // The receivables of the cash accounts of bank `banco`, a condition over
    // "cr" for CarregarContasReceber.
    static TnCondicao CaixasContaBanco(int banco);
    // The amounts of a paid line matched to a receivable of `valorTitulo`:
    // paid above the title receives the title and takes the difference as
    // interest; otherwise the paid amount is received with the line's
    // interest, and the line's discount plus abatement is the discount.
    static void AplicarPagamento(TnRegistroRemessa& r, const Decimal& valorTitulo, const Decimal& pago,
                                 const Decimal& juro, const Decimal& desconto, const Decimal& abatimento);
    // The amounts of a paid line on a title of `valorTitulo`, over the
    // line's interest and discount already in the row: paid above the title
    // receives the title and takes the difference as interest; paid below
    // receives what was paid and adds `abaixo` to the discount (the rest
    // stays open); paid exactly is received as paid.
    static void AplicarValorPago(TnRegistroRemessa& r, const Decimal& valorTitulo, const Decimal& pago,
                                 const Decimal& abaixo);
    // Fills the row's receivable fields (client, office, document, cash
    // account) from the receivable a line matched.
    static void AtribuirContaReceber(TnRegistroRemessa& r, const TnMapperContaReceberRetorno& c);
    // The field of a return header that carries the date the bank
    // generated the file.
    static QString CampoDataGeracao() { return QStringLiteral("data de geração"); }
    // Whether a date field of a return line is the date the bank credits
    // the payment (which may follow the file's generation by its float);
    // by the names the tables give it.
    static bool CampoDataCredito(const QString& nome);
    // The days a credit date may follow the file's generation date: the
    // float a bank holds a paid title before crediting it is agreed in
    // days (D+1 to D+5 in the manuals); a month beyond the file is no
    // float, it is a date shifted by a character lost or gained.
    static constexpr int DiasCreditoAposGeracao = 30;

    // The payment date of a line, from its field `campo` of `l` (a date
    // field, or eight digits day first): zeros or blanks give none, which a
    // liquidation may not lack unless the run gives the date (the frame
    // refuses it naming the field); any other text that is no date is
    // refused naming the field.
    static QDate LerDataPagamento(TnDetalheRetorno& d, const larguraFixa::TnLinhaFixa& l, const QString& campo);

protected:
    // ---- hooks of the posting, in the order it calls them
    // The receivables the lines may name (a condition over "cr").
    virtual TnCondicao RestricaoRetorno() = 0;
    // The receivables the keys of a chunk name (every holder of each key,
    // the most recent first): by default those whose NOSSONUMERO is the key,
    // among RestricaoRetorno() and the offices of `codigoEscrit`.
    virtual QHash<qint64, QList<TnMapperContaReceberRetorno>> CarregarContasTitulos(const QList<qint64>& chaves,
                                                                                    const QString& codigoEscrit);
    // The fields every row of a line carries, matched or not.
    virtual void PrepararLinhaRetorno(const TnDetalheRetorno& d, TnRegistroRemessa& r) { r.NossoNumero = d.NossoNumero; }
    // A line no receivable holds, before its row is listed.
    virtual void LinhaNaoLocalizada(const TnDetalheRetorno& d, TnRegistroRemessa& r) const
    {
        Q_UNUSED(d);
        Q_UNUSED(r);
    }
    // Whether a matched line may post at all (else it is a row left
    // unposted like an unmatched one).
    virtual bool LinhaBaixavel(const TnDetalheRetorno& d, const QDate& ADataBaixa) const
    {
        Q_UNUSED(d);
        Q_UNUSED(ADataBaixa);
        return true;
    }
    // ValorCR of a row left unposted.
    virtual Decimal ValorNaoLocalizado(const TnDetalheRetorno& d) const { return d.Pago; }
    // The bank configuration of a matched line: false passes the line over
    // without a row; `caixa` (when set) is the cash account of the receipt.
    virtual bool ContaDaLinha(const TnDetalheRetorno& d, TnRegistroRemessa& r, QVariant& caixa)
    {
        Q_UNUSED(d);
        Q_UNUSED(r);
        Q_UNUSED(caixa);
        return true;
    }
    // The cash account whose titles a line may pay, asked right after
    // ContaDaLinha gave `caixa` (the receipt's): by default that one; a
    // layout that leaves the receipt's account to the receivable says which
    // account the line is of (null: any of the bank's).
    virtual QVariant CaixaDosTitulos(const TnDetalheRetorno& d, const QVariant& caixa)
    {
        Q_UNUSED(d);
        return caixa;
    }
    // A cash account as a bank names it, to tell two cash accounts typed
    // differently for one bank account.
    struct TnContaDoBanco {
        int Codigo = 0, Banco = 0;
        qint64 Agencia = 0, Conta = 0;
        QString Cedente;      // digits, no leading zeros
        QString DigitoConta;  // the account's check digit as typed (blank: none)
    };
    // Whether `b` is the bank account of `a` (the line's): same bank (the
    // cooperative's two codes are one), agency and account by their digits,
    // or one's account is the other's beneficiary code, or one's account is
    // the other's followed by the other's own check digit and has no check
    // digit of its own (the account typed with its digit in the number).
    virtual bool MesmaContaDoBanco(const TnContaDoBanco& a, const TnContaDoBanco& b) const;
    // Whether cash account `c` is the account `linha` names as written: the
    // same agency (when the line names one) and the same account number with
    // no other check digit, or, for a line that writes the number with its
    // digit inside and none apart, c's number followed by c's digit. Among the cash accounts of one bank account, those
    // that are the line's account exactly are its only ones when there are
    // any: the same account typed another way is taken only when none is.
    static bool ContaExata(const TnContaDoBanco& linha, const TnContaDoBanco& c);
    // Of `grupo`, the codes of the cash accounts that are `linha`'s exactly;
    // all of `grupo` when none is.
    static QSet<int> SoAsExatas(const TnContaDoBanco& linha, const std::vector<TnContaDoBanco>& contas,
                                const QSet<int>& grupo);
    // Every cash account as a bank names it, by code.
    static std::vector<TnContaDoBanco> LerContasDoBanco();
    // What names the key of a line in the message of a key held by several
    // open receivables.
    virtual QString DescreverChave(const TnDetalheRetorno& d) const
    {
        return QStringLiteral("o nosso número ") + d.NossoNumero.trimmed();
    }
    // The amounts of a matched line (date and receivable already in `r`).
    virtual void AplicarValoresRetorno(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c,
                                       TnRegistroRemessa& r)
    {
        Q_UNUSED(d);
        Q_UNUSED(c);
        Q_UNUSED(r);
    }
    // The occurrences (movement codes) the layout's table makes
    // liquidations; a layout whose lines pay by their amount alone lists
    // none.
    virtual QStringList OcorrenciasLiquidacaoRetorno() const { return {QStringLiteral("06")}; }
    // Whether a matched line pays its title: by default its occurrence is
    // one of the liquidations (else the row is listed, not posted).
    virtual bool LiquidaTitulo(const TnDetalheRetorno& d) const { return m_ocorrenciasLiquidacao.contains(d.Ocorrencia); }
    // A matched line that does not pay its title: by default the row is
    // left unposted and its occurrence told (RecusarOcorrencia).
    virtual void RecusarLinha(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c)
    {
        RecusarOcorrencia(FArquivoRetorno, d.Linha.Numero(), d.Ocorrencia, c.NumeroDctoCR);
    }
    // The line that carries the paid amount (its field "valor pago") and
    // the payment date.
    virtual const larguraFixa::TnLinhaFixa& LinhaValorPago(const TnDetalheRetorno& d) const { return d.Linha; }

    // A matched line whose occurrence does not pay the title: the row is
    // not posted, and the file, line, occurrence and document are told.
    void RecusarOcorrencia(const QString& arquivo, int linha, const QString& ocorrencia, const QString& documento);

    // ---- the frames' steps
    // Before the first line: the state of one reading of the file at
    // `caminho`, whose lines take the date `dataBaixa` when it is valid.
    void IniciarRetorno(const QString& caminho, const QDate& dataBaixa);
    // The header's bank `banco` (as `lido` in the file) against the banks
    // the layout reads (its row of the layout table, else `proprios`):
    // another bank's file is refused, the message naming both banks.
    void VerificarBancoRetorno(int banco, const QString& lido, const QList<int>& proprios);
    // Once the header was read: the layout's liquidation occurrences for
    // the whole file.
    void TomarOcorrenciasLiquidacao() { m_ocorrenciasLiquidacao = OcorrenciasLiquidacaoRetorno(); }
    // Once the header was read: the file's generation date, from its field
    // CampoDataGeracao() (a header without one, or with no date there,
    // gives none: the dates of the lines are then not held to it).
    void TomarDataGeracao(const larguraFixa::TnLinhaFixa& cabecalho);
    // The generation date header `cabecalho` carries (none: an invalid
    // date): by default its date field CampoDataGeracao(); a layout whose
    // bank writes it in a form of its own reads it, refusing a damaged one
    // naming the field.
    virtual QDate DataGeracaoRetorno(const larguraFixa::TnLinhaFixa& cabecalho) const;
    // The refusals of a title the frame makes for every layout: a
    // liquidation that pays nothing or no number, or that has no payment
    // date while the run gives none; a payment or occurrence date after
    // the file's generation date, or a credit date more than
    // DiasCreditoAposGeracao days after it (a date shifted by a character
    // lost or gained reads years away).
    void VerificarDetalhe(const TnDetalheRetorno& d) const;
    // A liquidation matched to receivable `c` paid before `c` was issued:
    // refused naming the line and the field of its payment date.
    void VerificarEmissao(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c) const;
    // Posts a chunk of titles: matched, rows built, posted, listed.
    template <class D>
    void PostarLote(std::vector<D>& lote, const QString& codigoEscrit, const QDate& dataBaixa)
    {
        std::vector<const TnDetalheRetorno*> linhas;
        linhas.reserve(lote.size());
        for (const D& d : lote) linhas.push_back(&d);
        PostarLinhas(linhas, codigoEscrit, dataBaixa);
    }
    // After the last chunk: a file without titles is told.
    void ConcluirRetorno();
    // Undoes the reading on any failure: the transaction (whatever the
    // connection's state; the failure that stopped the reading is the one
    // told) and the rows.
    void DesfazerRetorno(int nivel);

    // The name of the return file being read.
    QString FArquivoRetorno;

private:
    // The dates of detail `d` against the file's generation date.
    void verificarDatas(const TnDetalheRetorno& d) const;
    // The amounts of liquidation `d` of title `c` that has `aberto` open.
    void ValoresDaLiquidacao(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c, const Decimal& aberto,
                             TnRegistroRemessa& r);
    void PostarLinhas(const std::vector<const TnDetalheRetorno*>& lote, const QString& codigoEscrit,
                      const QDate& dataBaixa);
    void InserirRecebimentos(std::vector<TnRegistroRemessa>& linhas);
    // The receipt among `recebimentos` (of c's title, those not `tomado`) a
    // return read before the lines were kept wrote for line `d` (row `r`
    // as it would post), recognised by what the bank sent whatever its date;
    // -1: none, or not for certain.
    // Whether receipt `a` of an earlier version's return took what line `d`
    // pays in all (row `r` as it would post against `abertoAntes`).
    bool MesmoPagamento(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c, const TnRegistroRemessa& r,
                        const TTarvoDMRemessa::TnRecebimentoAnterior& a, const Decimal& abertoAntes);
    int ReciboDeRetornoAnterior(const TnDetalheRetorno& d, const TnMapperContaReceberRetorno& c, const TnRegistroRemessa& r,
                                const std::vector<TTarvoDMRemessa::TnRecebimentoAnterior>& recebimentos,
                                const std::vector<Decimal>& abertoAntes, const std::vector<char>& tomado);
    TTarvoDMRemessa* DMRetorno();
    // The layout's liquidation occurrences, taken once per file.
    QStringList m_ocorrenciasLiquidacao;
    // What the reading keeps of the file's lines, sixteen bytes a title
    // whatever the file: per title (by a 64-bit digest), the line of its
    // first liquidation and a 32-bit print of that line as the bank wrote
    // it, in one flat table sized once by the file; the place among equal
    // lines of a title's later lines (rare) by their 64-bit digests apart.
    class TnTitulosArquivo {
    public:
        // Room for `titulos` titles, taken once.
        void Reservar(qint64 titulos);
        void Limpar();
        // The place of line `digesto` (of print `impressao`) of title
        // `titulo` among the equal lines of the file so far (from 1), and
        // the line of the title's first liquidation (0: this is it; then
        // `numero` becomes it).
        int Tomar(quint64 titulo, quint64 digesto, int numero, int& primeira);
        // The place Tomar would give the line, nothing taken.
        int Lugar(quint64 titulo, quint64 digesto) const;

    private:
        struct Posicao {
            quint64 Titulo = 0;  // 0: free
            qint32 Primeira = 0;
            quint32 Impressao = 0;
        };
        void crescer();
        std::vector<Posicao> m_posicoes;
        size_t m_usadas = 0;
        QHash<quint64, int> m_outras;
    };
    TnTitulosArquivo m_titulosArquivo;
    // The receipts of returns read before the lines were kept that a line
    // of the file was taken for (title and sequence, by digest).
    QSet<quint64> m_anterioresTomados;
    QDate m_dataBaixa;
    QDate m_dataGeracao;  // the file header's (invalid: none)
    int m_titulos = 0;
};
