#pragma once
// The RPS lot of NFS-e system 30 (SP0032): the municipality's own XML
// layout (`NFSE`, its identification and one `NOTA` per invoice); when no
// problem was found, written to "Lote_RPS_<lot>.xml" as UTF-8 and sent
// unsigned as text with the office's login and password (a lot with a
// refused RPS leaves no file and is not sent). An accepted
// lot is recorded with its protocol, queried at once (no pause) and becomes
// the office's last lot number. Its menu entry, "Gerar RPS NFSe SP", is the
// unit's resource.
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/nWsdlServico.h"
#include <memory>

class TTarvoDPGerarArqRPSSP0032 : public TTarvoGerarArqRPS {
public:
    TTarvoDPGerarArqRPSSP0032();
    ~TTarvoDPGerarArqRPSSP0032() override;

    void Executar() override;

    // ---- the lot file
    void GerarArquivoLote();
    void GravarLoteEmArquivo();
    // "Lote_RPS_<lot>".
    QString PegarNomeLote() const;
    // The document's text without its XML declaration.
    QString PegarConteudoXmlLote() const;

    // ---- the document
    void MontarXmlLote();
    void CriarXmlDocument();
    void CriarTagRaiz();
    void CriarTagsIdentificacao();
    // INSCRMUNICESTAB's digits; empty or longer than 15 digits is reported.
    QString PegarInscricaoMunicipalPrestador();
    void CriarTagNotas();
    void PercorrerNotasGerarNota();
    bool PossuiComplemento();
    void GerarNota();
    // Retained ISS, INSS, PIS, COFINS and CSLL of the invoice (no income tax).
    Decimal CalcularValorImposto();
    // The street-type code of the client's street type.
    QString PegarPrefixoLogradouro();
    static QString PrefixoDoTipoLogradouro(const QString& ATipo);
    QString PegarPrimeiroEmailTomador();
    // The due date of the invoice's receivable for an invoice in
    // instalments (null when it has none); else the issue date.
    QDate PegarDataVencimento();
    // DESCRICAO of the current item.
    QString MontarDescricaoServico();

    // ---- the sending
    void EnviarLote();
    // TWsdlServicoSP0032Enviar at "URLEnvio", named PegarNomeLote, with the
    // login and password of the office's NFS-e configuration.
    virtual std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar();
    // Reads and reports the answer: a bare text is the protocol; markup is
    // refused by the entries of its INCONSISTENCIA, else accepted.
    void MontarRetorno(TRetornoWS& ARetorno, const QString& AResposta);
    static QString JuntarValoresFilhos(const TnXmlNode& ANo);
    void GravarNumeroLote();

    std::unique_ptr<TnXMLDocument> FXmlDocument;
    TnXmlNode FNodeInfRps;
    TnXmlNode FNodeLoteRps;
    int FQtdNotaGerada = 0;
    QDate FDataVencimento;

private:
    // The answer file of the sending (named before the answer is read).
    QString FArquivoResposta;
};

inline const QString SnSP0032ProblemasLote =
    QStringLiteral("A consulta do lote detectou problemas durante o processamento do lote RPS.");
inline const QString SnSP0032RespostaSemNfse = QStringLiteral(
    "A resposta do envio do lote RPS nº %1 não traz o elemento NFSE; nada foi gravado. Verifique o arquivo: %2");
inline const QString SnSP0032AceitoSemProtocolo = QStringLiteral(
    "A resposta do envio aceitou o lote RPS nº %1 sem trazer protocolo; o número do lote foi gravado como protocolo. "
    "Verifique o arquivo: %2");
inline const QString SnSP0032PrazoSemVencimento = QStringLiteral(
    "Nota a prazo sem conta a receber: a data de emissão foi enviada como data de vencimento.");
