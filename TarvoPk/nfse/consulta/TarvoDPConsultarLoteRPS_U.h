#pragma once
// The lot query of the NFS-e systems not served by the object model: reads
// the query parameters, loads the office data and the lot's protocol row,
// runs the routine of the office's NFS-e system (Consultar) and offers the
// helpers every lot query shares: message tree, answer files, dates,
// certificate, signing. It also owns the one write of issued NFS-e into the
// invoice complements (AtualizarDadosServicoNotaComplem), which the lot
// queries and several senders call.
//
// Runs without the process transaction: the complements of a lot are written
// in a transaction of their own, whatever the caller does afterwards.
#include "registration/nDMPowerParam.h"
#include "nfse/nRetornoWS.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXMLDocument.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class IDSAssinador;

class TnClientDataSet;
class TnWsdlGinfes;

class TTarvoDPConsultarLoteRPS : public TnDMPowerParam {
public:
    TTarvoDPConsultarLoteRPS();
    ~TTarvoDPConsultarLoteRPS() override;

    void DataModuleCreate() override;
    // The menu entry of the base only: the subclasses share it.
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    // The framework's run, CarregarParametros, then Consultar; the run's
    // certificate is forgotten afterwards, whatever happens.
    void Executar() override;
    bool UsaTransacao() const override { return false; }

    // Reads the parameters into the fields (see the .cpp for the system-21
    // source file and the folder's trailing separator).
    void CarregarParametros();
    // The routine of the office's NFS-e system; records the code in FSistemaNF.
    virtual void Consultar();

    // Establishment and municipality data of the office, and the lot's
    // protocol row; the caller frees them with DestruirSQL.
    TnClientDataSet* PegarDadosEscritorio(int ACodigoEscrit);
    TnClientDataSet* PegarDadosLoteRpsProtocolo(int ACodigoEscrit, int ANumeroLote);
    // Fills the office and lot fields; EConsultarLote when data are missing.
    void PegarDadosConsulta();

    // Writes the issued NFS-e into SERVICONOTACOMPLEM, all or nothing, and
    // reports to the reporting process what it could not write.
    void AtualizarDadosServicoNotaComplem(const TNFSeGeradaArray& ANFSeGeradas);
    // The same write for a caller that is not a lot query: problems are
    // reported in `relatar`'s message tree. With `limparCancelamento` an NFS-e
    // without cancellation date also clears the complement's cancellation date.
    static void AtualizarDadosServicoNotaComplem(const TNFSeGeradaArray& ANFSeGeradas, TnDMPowerParam& relatar,
                                                 bool limparCancelamento = false);

    void TratarRetornoWSAtualizarRPS(const TRetornoWS& ARetornoWS);
    // Reads an ABRASF 1.00 lot answer (the start node is not used).
    TRetornoWS MontarRetornoWS(const QString& AXml, const QString& ANodeInicio = QString());
    // Reads an ABRASF 2.02 lot answer (TConsultadorLoteRPSBetha2).
    TRetornoWS MontarRetornoWSBethaVersao2(const QString& AXml, const QString& ANodeInicio);

    void MostrarMensagemNaTree(const QString& AMensagem, TnTipoMensagem ATipo, const QStringList& ASecundarias = {});
    QStringList MontarArrayDescrNFSeGeradas(const TNFSeGeradaArray& ANFSeGeradas);
    TnDMPowerParam* GetProcessoUser();

    // Saves an exchanged XML in the destination folder; the file name.
    QString SalvarXmlWS(const QString& AConteudo, const QString& ANomeSistema, const QString& ANomeServico);
    // Pieces of `texto` at indices 1..n (index 0 stays empty); empty for an empty text.
    static QVariantList Split(const QString& texto, const QString& separador);
    // "2019-03-15T10:20:30" -> "15.03.2019 10.20.30".
    static QString TransformarDate(const QString& AData);
    // The dotted text of TransformarDate (or "dd/MM/yyyy[ hh:mm:ss]", or an
    // XML date-time) as a date-time; invalid when it does not read.
    static QDateTime LerDataNFSe(const QString& texto);

    // Systems 4 and 5: the folder where the municipality's desktop client
    // leaves its answers (setting nfse/servicos/IPM/pastaRetorno; by default
    // NFSe/IPM/eletron/retorno below the program's folder), and the part of
    // an answer file that is XML: the text before "<codigo_html>" with the
    // root closed again, or the whole text when the marker is missing.
    static QString PastaRetornoIPM();
    static QString ExtrairXmlRelevanteDeRetornoIPM(const QString& AArquivo);
    // The client's input folder: "entrada" beside its answers' folder.
    static QString PastaEntradaIPM();
    // Whether the client runs: a process of the image name of the setting
    // nfse/ipm/programa (default "ipmNFSeApp.exe").
    static bool ProgramaIPMRodando();
    // One answer of the client, loaded into `ADoc`: the NFS-e number (empty
    // when none was issued), its verification code and issue date, and the
    // first message of a refusal. Raises EnException when it does not read.
    struct TRetornoIPM {
        QString NumeroNfse, CodigoVerificacao, DataNfse, Mensagem;
    };
    static TRetornoIPM LerRetornoIPM(TnXMLDocument& ADoc, const QString& AArquivo);

    QString PegarCert();
    void AssinarTagXML(QString& AXml, const QString& ATag);
    void AssinarTagXMLGiss(QString& AXml, const QString& ATag);
    bool EhAmbienteHomologacao();

    // ---- properties
    void SetProcessoUser(TnDMPowerParam* p) { FProcessoUser = p; }
    const QString& CertSelecionado() const { return FCertSelecionado; }
    void SetCertSelecionado(const QString& c) { FCertSelecionado = c; }
    void SetForm(TnFormProcesso* f) { FForm = f; }

    // ---- the lot's data (read by subclasses and tests)
    int FParCodigoEscrit = 0;
    int FParNumeroLoteRPS = 0;
    QString FCnpjEscrit;
    QString FInscrMunicEscrit;
    int FTipoInscrEscrit = 0;  // 2: the establishment's document is a CNPJ
    QString FProtocolo;
    QString FCert;
    QString FCertSelecionado;
    QString FSerieRPSOriginal;
    QString FParPastaDestino;
    QString FParNomeArquivoOrigem;
    QString FIDNotaTerceiros;
    QString FCodigoRAIS;
    int FCodigoFederal = 0;
    int FNumeroNSInicio = 0;
    int FNumeroNSFim = 0;
    QDateTime FDataEmissao;
    TnDMPowerParam* FProcessoUser = nullptr;
    int FSistemaNF = 0;
    TnFormProcesso* FForm = nullptr;

    TnXMLDocument nXMLDocument1;

protected:
    // The routines of the older providers, by system code (Consultar).
    virtual void ConsultarLoteRPSBetha();
    virtual void ExecutarNotaControl();
    virtual void ConsultarLoteRPSIPM();
    virtual void ConsultarLoteRPSDSF();
    virtual void ConsultarLoteRPSAbrasf();
    virtual void ConsultarLoteRPSBethaVersao2();
    // The COM signer (its stand-in) that signs and chooses certificates.
    virtual std::shared_ptr<IDSAssinador> Assinador();
    // System 2: the start tag of the hand-made envelopes; a post repeated up
    // to three times while the answer is blank (EConsultarLote after that);
    // the lot's NFS-e into their complements, all or nothing.
    static QString InicioEnvelopeBetha(const QString& AXmlNs);
    virtual QString PostarBetha(const QString& AUrl, const QString& AEnvelope);
    void AtualizarNFSeBetha(const QList<TnXmlNode>& ANotas);
    // System 3: the situation and lot requests (built with the document, the
    // declared encoding replaced), their answers read, the errors reported,
    // and the NFS-e of the saved lot answer written.
    QString MontarPedidoNotaControl(const QString& ARaiz, const QString& ANamespace, const QString& AEncoding,
                                    const QString& ACnpj, const QString& AInscricao, const QString& AProtocolo);
    TRetornoWS ConsultarSituacaoLoteRPSNotaControl(const QString& ACnpj, const QString& AInscricao, const QString& AProtocolo);
    TRetornoWS ConsultarLoteRPSNotaControl(const QString& ACnpj, const QString& AInscricao, const QString& AProtocolo);
    TRetornoWS LerRespostaNotaControl(const QString& AEsperado, const QString& AIdentificacaoRps);
    void RelatarErrosNotaControl(const TRetornoWS& ARetorno);
    void GravarNFSeNotaControl(const QString& AArquivo);
    // Systems 6 and 58: the signed lot request with its version 3 header.
    TRetornoWS ConsultarLoteRPSGiss(const QString& ACnpj, const QString& AInscricao, const QString& AProtocolo);
    std::unique_ptr<TnWsdlGinfes> GetServiceGinfesInstancia(const TCfgNfse& ACfg);
    QString MontarCabecalhoGiss();
    // One issued NFS-e of systems 4 and 5 into its complement, reported.
    void AtualizarNFSeIPM(const QString& ANumero, const QString& AVerificacao, const QString& AData, const QString& ASerie,
                          int ANumeroNS);

    QString CaminhoRecurso() const override;
};

inline const QString SnConsultaEscritorioSemDados =
    QStringLiteral("Escritório informado não está vinculado a um sistema de NFSe.");
inline const QString SnConsultaSemProtocolo =
    QStringLiteral("Não existe protocolo de recebimento para o número de lote RPS informado.");
inline const QString SnExtensaoArquivoInvalida =
    QStringLiteral("Extensão do arquivo é inválida, informe um arquivo de texto .txt");
inline const QString SnEscolherCertificado =
    QStringLiteral("Para enviar o Lote RPS, você deve escolher um certificado da lista.");
inline const QString SnParaMaisInformacoes = QStringLiteral("Para mais informações, consulte o arquivo: ");
// The write of issued NFS-e: what it could not do.
inline const QString SnNFSeDataEmissaoIlegivel = QStringLiteral(
    "NFS-e nº %1 (RPS nº %2; série %3): a data de emissão \"%4\" não pôde ser lida; a data de emissão "
    "da NFS-e não foi gravada no complemento da nota.");
inline const QString SnNFSeSemNota = QStringLiteral(
    "NFS-e nº %1: a nota fiscal de serviço nº %2 da série %3 do escritório %4 não existe; a NFS-e não foi registrada.");
inline const QString SnNFSeValorLongo =
    QStringLiteral("NFS-e nº %1 (RPS nº %2; série %3): o valor \"%4\" de %5 tem mais de %6 caracteres.");
inline const QString SnNFSeNumeroRpsInvalido =
    QStringLiteral("NFS-e nº %1: o número do RPS \"%2\" (NUMERONS) não é um número inteiro.");
// The older lot queries.
inline const QString SnConsultaConfirmouNFSe =
    QStringLiteral("A consulta confirmou a geração de %1 NFSe a partir do lote selecionado.");
inline const QString SnDSFSemURLAmbiente = QStringLiteral(
    "Não encontrada configuração de webservice para URLAmbiente, acesse: Cadastros \\ NFSe / Configuração de Sistema NFSe");
inline const QString SnDSFRespostaIncompleta = QStringLiteral(
    "A resposta da consulta do lote \"%1\" não tem o elemento da posição %2 de \"%3\"; nada foi gravado.");
inline const QString SnChaveIPMPastaRetorno = QStringLiteral("IPM/pastaRetorno");
inline const QString SnIPMRetornoIlegivel = QStringLiteral("O arquivo de retorno \"%1\" não pôde ser lido: %2");
inline const QString SnIPMSemComplemento = QStringLiteral(
    "NFS-e nº %1: a nota fiscal de serviço nº %3 da série %2 do escritório %4 não tem complemento; a NFS-e não foi registrada.");
inline const QString SnSoap11EnvelopeBetha = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString SnBethaSemConexao = QStringLiteral(
    "Não foi possível conectar ao sistema da prefeitura. Você precisará acessar o site da prefeitura para consultar o "
    "lote RPS selecionado. O protocolo é: %1.");
inline const QString SnBethaNenhumaNota = QStringLiteral(
    "Nenhuma nota foi gerada a partir do lote RPS selecionado. O lote pode não ter sido recebido/processado até o momento.");
inline const QString SnBethaRespostaIncompleta = QStringLiteral(
    "A resposta \"%1\" não tem o elemento \"%2\"; nenhuma NFS-e do lote foi gravada.");
inline const QString SnBethaDataCancelamentoIlegivel = QStringLiteral(
    "NFS-e nº %1: a data de cancelamento \"%2\" não pôde ser lida; a data de cancelamento não foi gravada.");
inline const QString SnNotaControl = QStringLiteral("NOTACONTROL");
inline const QString SnNotaControlSemEmpresa = QStringLiteral("Escritório precisa estar vinculado a uma empresa/filial.");
inline const QString SnNotaControlSemProtocolo =
    QStringLiteral("Lote RPS Informado não está vinculado a nenhum protocolo de recebimento.");
inline const QString SnNotaControlRespostaIncompleta = QStringLiteral(
    "A resposta \"%1\" não tem o elemento da posição %2 de \"%3\"; nada foi gravado.");
inline const QString SnGiss = QStringLiteral("GISS");
