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
//   8. ConcluirDocumento; with the error flag set "Lote RPS não gerado" and
//      no file, else GravarLote;
//   9. the run's lot number stored, whether or not the file was written;
//  10. the cursors and the progress released (also when an exception ends
//      the run);
//  11. after a written file: InformarArquivoGravado, the lot
//      number advanced (unless AvancaLoteAposArquivo says no) and Transmitir.
// A member supplies the document, its checks, its file and its transmission.
#include "nfse/rps/TarvoGerarArqRPS_U.h"

class TTarvoGeradorMonolitico : public TTarvoGerarArqRPS {
public:
    void Executar() override;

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

    // Data problems: level 1, the run's error flag set.
    void RelatarProblema(const QString& AMensagem);
    // The checks of the current invoice's taker, each failure handed to
    // `ARelatar` as "Cliente <code> com ... :<value>": document (CPF or CNPJ
    // of its letters and digits), name, postal code of 8, street type,
    // number, district.
    void VerificarTomadorRps(const std::function<void(const QString&)>& ARelatar);
    // A municipal service code without its first ".", trimmed ("1.01" -> "101").
    static QString CodigoSemPrimeiroPonto(const QString& ACodigo);
    // `ATexto` cut to its first `ATam` characters.
    static QString Cortar(const QString& ATexto, int ATam) { return ATexto.left(ATam); }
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
    virtual void CarregarParametros() { ValidarCarregarParametros(); }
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
    // The message of a written lot: "Arquivo gerado com sucesso em <file>".
    virtual void InformarArquivoGravado();

    // Puts the complement cursor on the current invoice's complement; false,
    // the cursor where it was, when it has none.
    bool localizarComplemento();
};
