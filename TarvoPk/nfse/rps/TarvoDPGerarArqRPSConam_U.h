#pragma once
// The RPS lots of NFS-e system 47 (Conam): the configurable sender's chain
// with the provider's own document, Sdt_processarpsin (login, a header of
// the period, one Reg20Item per RPS with its Reg30Item taxes, and the Reg90
// totals), sent unsigned and without a client certificate inside the
// ws_nfe.PROCESSARPS envelope; an accepted lot's protocol is recorded and
// its lot query opened.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSGenerico_U.h"
#include <QDateTime>

class TTarvoDPGerarArqRPSConam : public TTarvoDPGerarArqRPSAbrasfWSGenerico {
public:
    // TWsdlServicoGenerico over "URLEnvio" with the PROCESSARPS action, the
    // answer whole and no certificate bound, named "Envio_Lote_<lot>".
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // Checks the office's tax situation, then the document of the lot.
    void GerarLote() override;
    void GerarRPS() override;
    void GerarNFSe() override;
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;
    QString PegarCertificadoAbrasf() override { return QString(); }
    // The answer's declaration becomes a bare version 1.0 one before it is read.
    TRetornoWS MontarRetorno(const QString& AResposta) override;
    // Retorno exactly "true": accepted with the Protocolo; else one
    // "Id - Description" per Message.
    void ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux) override;

    // The envelope, "{{template}}" standing for the lot.
    static QString TemplateEnvio();
    // Two decimals after a comma, whatever the machine's locale: "1200,50".
    static QString FormatarValor(const Decimal& AValor);
    // RUA, AVENIDA, PRACA or ALAMEDA as written (upper case, trimmed); else RUA.
    static QString PegarTipoLogradouro(const QString& ATipo);
    // Every line break (CR LF, CR or LF) as two backslashes.
    static QString DiscriminacaoEmUmaLinha(const QString& ATexto);
    QString PegarPeriodoNota();

private:
    void AdicionarReg30Item(const TnXmlNode& AReg30, const QString& ASigla, const Decimal& AAliquota,
                            const Decimal& AValor);
    void CriarTagsReg90();
    QString PegarAlqIssSN_IP();

    bool FTemMaisDeUmaNotaPorPeriodo = false;
    QDateTime FDataIni, FDataFim;
    QString FPeriodoAtual;
    Decimal FReg90ValorNFS, FReg90ValorISS, FReg90ValorDed, FReg90ValorIssRetTom, FReg90ValorTributos;
    int FReg90QtdReg30 = 0;
    int FReg90QtdRegNormal = 0;
    TnXmlNode FNodeSdtRps;
    QString FArquivoResposta;
};

inline const QString SnConamSituacaoTributaria = QStringLiteral(
    "Por favor, selecione uma Situação Tributária no menu Configurações / Configuração Escritório");
inline const QString SnConamPeriodos =
    QStringLiteral("Não é possível incluir NFs de diferentes períodos dentro do mesmo lote");
inline const QString SnConamSemProtocolo = QStringLiteral(
    "O lote RPS nº %1 foi aceito pelo site da prefeitura sem protocolo de recebimento: a consulta do lote não poderá "
    "localizá-lo. Veja a resposta no arquivo: %2");
