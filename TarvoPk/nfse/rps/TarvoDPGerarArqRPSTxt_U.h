#pragma once
// The RPS lot as a fixed-width text file the user uploads himself: header
// record "1", one detail record "2" per RPS and trailer record "9", written
// as it is built (Windows-1252, CR LF) to a temporary file beside the lot's
// that becomes "Lote_RPS_<lot>.txt" once the lot is whole and sound, and the
// lot number stored. The municipal text layouts derive from it and replace
// the records and the file name through its hooks; every record is a table
// of TarvoTextoRps_U.h written with the appenders below.
//
// The run: parameters; InicializarVariaveis; the invoices of the range; the
// office settings and the complements; GerarCabecalho, one GerarRPS per
// invoice that DeveGerarRPS takes and that has items and a complement,
// GerarRodape; FinalizarGeracao. Problems are all reported while the lot is
// built; only FinalizarGeracao decides whether it is written.
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/rps/TarvoTextoRps_U.h"
#include <QTemporaryFile>
#include <memory>

class TTarvoDPGerarArqRPSTxt : public TTarvoGerarArqRPS {
public:
    TTarvoDPGerarArqRPSTxt();

    void Executar() override;
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;

    // ---- the hooks, in order
    virtual void InicializarVariaveis();
    virtual void GerarCabecalho();
    virtual void GerarRodape();
    virtual void GerarRPS();
    virtual QString PegarNomeArquivoLote();
    virtual bool DeveGerarRPS() { return true; }
    // The taker's CPF or CNPJ, letters and digits; an invalid one reported.
    virtual QString PegarDocumentoTomador();
    virtual void FinalizarGeracao();

    // ---- not virtual
    void GerarLote();
    void GerarDetalhes();
    // Writes the lot (the records already out and FLote, Windows-1252) to
    // PegarNomeArquivoLote, replacing a file of that name; the name.
    QString GravarArquivoLote();
    // Empties FLote and drops the records already out.
    void LimparLote();

    // ---- the appenders (TnTextoRps), on FLote
    void NovaLinha() { Texto().NovaLinha(); }
    void AdicionarData(const QDate& d, const QString& formato) { Texto().AdicionarData(d, formato); }
    void AdicionarDataHora(const QDateTime& d) { Texto().AdicionarDataHora(d); }
    void AdicionarCampoNumerico(const QString& t, int tam) { Texto().AdicionarCampoNumerico(t, tam); }
    void AdicionarCampoInteiro(qint64 v, int tam) { Texto().AdicionarCampoInteiro(v, tam); }
    void AdicionarCampoDecimal(const Decimal& v, const QString& sep, int tam, int dec)
    {
        Texto().AdicionarCampoDecimal(v, sep, tam, dec);
    }
    void AdicionarCampoValor(const Decimal& v, int tam, int dec) { Texto().AdicionarCampoValor(v, tam, dec); }
    void AdicionarCampoTexto(const QString& t, int tam) { Texto().AdicionarCampoTexto(t, tam); }
    TnTextoRps& Texto() { return FTexto; }
    // Writes a record of a table and its line end.
    template <class G>
    void EscreverLinha(G& g, const TnRegistroRps<G>& registro)
    {
        registro.Escrever(g, FTexto);
        NovaLinha();
    }

    // ---- the getters (current rows of the cursors)
    QString PegarNumeroRPS();
    QString PegarInscrMunicPrestador();
    QString PegarInscrMunicTomador();
    QString PegarInscrEstadTomador();
    QString PegarCEPTomador();
    int PegarCodigoCnae();
    bool TemIssRetido();
    bool TomadorEhDoBrasil();
    Decimal PegarValorServicos();
    // The taker's kind of federal registration: the client's for a taker in
    // Brazil (reported unless "1" or "2"), "3" for one abroad.
    QString PegarTipoDocumentoTomador();

    // ---- state of the run
    // The text not yet written out: the records of the RPS being made (the
    // whole lot when FGravarAoGerar is off).
    QString FLote;
    QString FVersaoArquivo;
    // Of the header (PrepararCabecalho).
    QString FInscrMunicCabecalho;
    QDate FDataInicialLote, FDataFinalLote;
    int FTamInscrMunicPrestador = 15;
    bool FExistemRPS = false;
    int FQtdeRPSGerados = 0;
    Decimal FValorTotalServicos, FValorTotalDeducoes, FValorTotalCofins, FValorTotalCsll, FValorTotalInss,
        FValorTotalIrpj, FValorTotalPis;

    static QString MsgSemNotas() { return QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada."); }
    static QString MsgTodosCancelados() { return QStringLiteral("Todos os RPS informados já foram cancelados."); }
    static QString MsgLoteNaoGerado() { return QStringLiteral("Lote RPS não gerado."); }

protected:
    QString CaminhoRecurso() const override;
    // Whether the records of each RPS leave FLote for the lot's temporary
    // file once it is made (true); a layout that writes the text of a pass
    // itself from FLote turns it off.
    bool FGravarAoGerar = true;
    // The run without FinalizarGeracao (a layout of two passes runs it twice).
    void GerarPassagem();
    // What every header takes: the provider's municipal registration
    // (PegarInscrMunicPrestador, from the first invoice) and the first and
    // last issue dates of the range; the invoice cursor back on its first row.
    void PrepararCabecalho();

private:
    // FLote out to the bytes of the lot's temporary file, which is made on
    // first use; the bytes are written once they are many, or all of them
    // when `ateOFim`.
    void descarregarLote(bool ateOFim = false);
    TnTextoRps FTexto{*this, FLote};
    QByteArray FBytesLote;
    std::unique_ptr<QTemporaryFile> FArquivoParcial;
};
