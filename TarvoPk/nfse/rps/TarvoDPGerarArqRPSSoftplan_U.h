#pragma once
// The Florianópolis NFPS-e generator: no lot file and no lot query; every
// invoice of the range is written as one xmlProcessamentoNfpse document,
// signed, posted through the REST client and, when the service issues the
// NFS-e, recorded at once (protocol row, complement, lot number). Every
// invoice travels under a lot number of its own: a run from lot 15 uses 15,
// 16, 17...
//
// An invoice whose data have a problem is not sent; a problem or a refusal
// ends the run ("Lote RPS não gerado.") naming the invoices left unsent.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"
#include "nfse/nUtilNFSE.h"

class TTarvoDPGerarArqRPSSoftplan : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    void Executar() override;
    void ValidarCarregarParametros() override;
    void GerarRPS() override;
    void GerarNFSe() override;
    QString PegarConteudoArqXMLLote() override;
    // The chain's text, "Desconto: " ahead of it when there are deductions,
    // CR LF, then one line per withheld value.
    QString MontarDescrVencimentoObs() override;
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // Refused with the text of "message"; an answer without "xmlNfpse" or
    // with fewer than five children under it is refused naming the answer file.
    TRetornoWS MontarRetorno(const QString& AResposta) override;

    // The service's tax situation code of the office's situation.
    static QString PegarCST(int ASituacao);
    QString PegarCFPS();
    // The CFPS of the contract of `AGerador`'s current invoice; a missing
    // one is a problem of the RPS (empty text).
    static QString CfpsDoContrato(TTarvoGerarArqRPS& AGerador);
    // `ATexto` (the chain's additional data) as the Florianópolis services
    // take it: "Desconto: <deductions> " ahead when there are deductions,
    // CR LF, then one line per withheld value of the current invoice.
    static QString DadosAdicionaisFlorianopolis(TTarvoGerarArqRPS& AGerador, const QString& ATexto);
    QString PegarNumeroAEDF();
    QString PegarTelefoneTomador();
    QString PegarDescricaoEnvio();
    // Reports one invoice's outcome; true when the NFS-e was issued.
    bool TratarRetornoNota(const TRetornoWS& ARetorno);

    TCfgNfse FCfgNfse;

private:
    // The invoices from the current one (or the next) to the end of the range.
    QString notasNaoEnviadas(bool AIncluirAtual);
    void encerrarSemEnvio(bool AIncluirAtual);
};
