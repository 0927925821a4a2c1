#pragma once
// The generators that build, write and (most) send their lot themselves,
// using the root generator only for its cursors, its value functions and
// its answer handling. The run is the same for every one of them:
//   1. CarregarParametros (the root's ValidarCarregarParametros);
//   2. the run's error flag cleared, the lot parameter taken as the run's lot;
//   3. the invoices of the range (none: "Não existem notas fiscais com o
//      número dentro da faixa informada." and the run ends, nothing stored);
//   4. the office settings, then VerificarPrestador (FEncerrarRun: the run
//      ends there);
//   5. the complements of the range;
//   6. CriarDocumento;
//   7. the walk over the invoices under a progress "Gerando XML": the
//      invoice's items, NotaEntraNoLote (silently left out when false),
//      GerarRps;
//   8. ConcluirDocumento; with the error flag set MsgNadaGravado ("Lote RPS
//      não gerado") and no file, else GravarLote;
//   9. the run's lot number stored, also when no file was written (unless
//      GravaLoteSemArquivo says no);
//  10. the cursors and the progress released (also when an exception ends
//      the run);
//  11. after a written file: InformarArquivoGravado, the lot
//      number advanced (unless AvancaLoteAposArquivo says no) and Transmitir.
// A member supplies the document, its checks, its file and its transmission.
// The run and its helpers stand in TTarvoEtapasMonoliticas, over the
// generator it is mixed into, so that a member deriving from another level
// of the chain (keeping that level's sending) runs them as well.
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "xml/nXmlNoTipado.h"
#include <functional>

class TTarvoEtapasMonoliticas {
public:
    explicit TTarvoEtapasMonoliticas(TTarvoGerarArqRPS& AGerador) : G(AGerador) {}
    virtual ~TTarvoEtapasMonoliticas() = default;
    TTarvoEtapasMonoliticas(const TTarvoEtapasMonoliticas&) = delete;
    TTarvoEtapasMonoliticas& operator=(const TTarvoEtapasMonoliticas&) = delete;

    // The run described above.
    void ExecutarMonolitico();

    // The amounts of the current invoice's RPS; `AValores` an item row (each
    // repeats the invoice's taxes).
    struct TValoresRps {
        Decimal Servicos;     // the gross value, reimbursements and discounts as the office says
        Decimal Iss;          // ISS plus retained ISS
        Decimal Retido;
        bool IssRetido = false;
        Decimal Liquido;      // services less the withheld taxes (and the retained ISS)
    };
    TValoresRps CalcularValoresRps(const TnItemRps& AValores, bool ADeduzirRessarcimentos, bool ASomarDescontos);
    // The withheld federal taxes in the order of the ABRASF Valores: element and item column.
    struct TRetencaoRps {
        const char* Elemento;
        TnValorRps<Decimal> TnItemRps::*Valor;
    };
    static const TRetencaoRps kRetencoesRps[5];

    // The taker of the current invoice as the lot writes it, checked: a
    // document valid neither as CNPJ nor as CPF, a missing legal name, a CEP
    // not of 8 digits, a missing street type, number or district are each
    // reported naming the client.
    struct TTomadorRps {
        QString Documento;  // digits
        QString Razao;      // its first 60 characters
        QString Cep;        // digits
        QString Rua;        // street type + " " + street
    };
    TTomadorRps VerificarTomadorRps();
    // The same, each failure handed to `ARelatar` instead; without
    // `AExigirNumero` a missing house number is no problem.
    TTomadorRps VerificarTomadorRps(const std::function<void(const QString&)>& ARelatar, bool AExigirNumero = true);
    // The current invoice's items summed by kind as the office's switches
    // count them: the reimbursements it deducts, the discounts it adds, and
    // the bonus (bonus items and the discounts it does not add).
    struct TSomasItensRps {
        Decimal Ressarcimentos, Descontos, Bonificacao;
    };
    TSomasItensRps SomarItensRps() const;
    // The items that bill (kind 1, and 2 unless the office deducts
    // reimbursements), in order, with `ABonificacao` spent on them: an item
    // not above what is left of it is spent whole and left out, the first
    // above it gives its total less the rest, later items their totals.
    struct TItemCobrado {
        TnItemRps Item;
        Decimal Valor;
    };
    QList<TItemCobrado> GastarBonificacao(Decimal ABonificacao) const;
    // The ISS rate of the RPS: the first above zero of the item's rate, its
    // retained rate and the client's exception rate; else the office's default.
    Decimal AliquotaRps(const TnItemRps& AItem, const Decimal& AAliquotaExcecao) const;
    // True when the current invoice has items; else reports (level 1, no
    // error) that it is left out as cancelled.
    bool NotaComItens();
    // True when the current invoice has items (the item cursor on the
    // first); else the problem "Nota <number> <series> não possui ítens.".
    bool NotaComItensOuProblema();

    // The service text of a lot file: for each item `AListado` accepts
    // "<code> - <description> <observation> - R$ <value>", the lines of the
    // withheld taxes above zero, the invoice's net value when `ALiquido`, a
    // blank line and the due date of an invoice in instalments; the office's
    // standard description in place of all that when it has one; then the
    // invoice's observation and pObservacao, the three joined by CR LF.
    QString MontarDiscriminacaoLinhas(const std::function<bool(const TnItemRps&)>& AListado, bool ALiquido);
    // Whether an item shows in the lot's service text: billing and bonuses
    // always, discounts unless the office adds them, reimbursements unless it
    // deducts them.
    bool ItemListadoRps(const TnItemRps& AItem) const;

    // The municipal service code of the current invoice in list-item form,
    // the item row the search ended on and the ISS rate (AliquotaRps);
    // reports a zero value and a missing code.
    struct TServicoRps {
        QString Codigo;
        TnItemRps Item;
        Decimal Aliquota;
    };
    TServicoRps BuscarServicoRps();

    // ---- the ABRASF 1.00 InfRps through the typed lot bindings (the current invoice)
    // IdentificacaoRps, DataEmissao, the complement's nature, regime and
    // flags, Status and RpsSubstituido.
    void EscreverIdentificacaoInfRps(const TnXmlNoTipado& AInf, bool ATemComplemento);
    // ValorServicos, the withheld taxes, IssRetido and ValorIss.
    void EscreverValoresInfRps(const TnXmlNoTipado& AValores, const TValoresRps& AValor, const TnItemRps& AItem);
    // The complement's CodigoCnae and CodigoTributacaoMunicipio, the
    // Discriminacao (CR LF as CR) and the municipality of the service
    // (the complement's, else the office's).
    void EscreverServicoInfRps(const TnXmlNoTipado& AServico, bool ATemComplemento, const QString& ADiscriminacao);
    // IdentificacaoTomador (CpfCnpj and `AInscricao`), RazaoSocial and Endereco.
    void EscreverTomadorInfRps(const TnXmlNoTipado& ATomador, const TTomadorRps& ADados, const QString& AInscricao);
    // The complement's IntermediarioServico and (with `AObra`) ConstrucaoCivil, when it says so.
    void EscreverIntermediarioEObraInfRps(const TnXmlNoTipado& AInf, bool ATemComplemento, bool AObra = true);

    // The parameters of a lot file's run: the root's checks, the office's
    // default ISS rate and its two billing switches; the folder as FFilePath.
    void CarregarParametrosArquivo();
    // Puts the complement cursor on the current invoice's complement; false,
    // the cursor where it was, when it has none.
    bool LocalizarComplementoRps() { return G.LocalizarComplementoDaNota(); }

    // Data problems: level 1, the run's error flag set.
    void RelatarProblema(const QString& AMensagem);
    // A municipal service code without its first ".", trimmed ("1.01" -> "101").
    static QString CodigoSemPrimeiroPonto(const QString& ACodigo);
    // A phone that is not blank with zeros on the left up to 8 characters.
    static QString TelefoneOitoCaracteres(QString AFone);
    // The date and time of an RPS, "yyyy-MM-ddTHH:mm:ss" (QDateTime's format
    // of those letters, empty for an invalid one).
    static QString DataHoraRps(const QDateTime& ADataHora);
    // `ATexto` cut to its first `ATam` characters.
    static QString Cortar(const QString& ATexto, int ATam) { return TarvoTextosNfse::CortarCaracteres(ATexto, ATam); }
    // The XML text of `ADoc` with the encoding of its declaration turned
    // from UTF-16 into UTF-8 (the first `="UTF-16`, whatever the case).
    static QString DeclararUtf8(const QString& AXml);
    // `ATexto` with its first `ADe` replaced by `APara` (unchanged when absent).
    static QString TrocarPrimeiro(QString ATexto, const QString& ADe, const QString& APara);

    // ---- state of the run
    // Set by VerificarPrestador to end the run there: nothing written, the
    // lot number not stored.
    bool FEncerrarRun = false;
    int FQtdeRps = 0;
    bool FArquivoGravado = false;
    QString FArquivoLote;

protected:
    virtual void CarregarParametros() { G.ValidarCarregarParametros(); }
    virtual void VerificarPrestador() {}
    virtual void CriarDocumento() = 0;
    // The invoice has items and a complement (the cursors stand on them).
    virtual bool NotaEntraNoLote();
    virtual void GerarRps() = 0;
    // After the walk; by default reports a lot left without RPS.
    virtual void ConcluirDocumento();
    // Writes the lot and sets FArquivoLote.
    virtual void GravarLote() = 0;
    virtual void Transmitir() {}
    // Whether the lot number advances between the file and Transmitir (a
    // transmission that numbers its own lots advances it itself).
    virtual bool AvancaLoteAposArquivo() const { return true; }
    // Whether a run that wrote nothing still stores its lot number.
    virtual bool GravaLoteSemArquivo() const { return true; }
    // The message of a run whose problems left it without a file.
    virtual QString MsgNadaGravado() const { return QStringLiteral("Lote RPS não gerado"); }
    // The message of a written lot: "Arquivo gerado com sucesso em <file>".
    virtual void InformarArquivoGravado();

private:
    TTarvoGerarArqRPS& G;
};

class TTarvoGeradorMonolitico : public TTarvoGerarArqRPS, public TTarvoEtapasMonoliticas {
public:
    TTarvoGeradorMonolitico() : TTarvoEtapasMonoliticas(static_cast<TTarvoGerarArqRPS&>(*this)) {}
    void Executar() override { ExecutarMonolitico(); }
};
