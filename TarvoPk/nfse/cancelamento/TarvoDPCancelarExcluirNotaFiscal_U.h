#pragma once
// Cancelling or deleting service invoices of one office, series and issue
// period (optionally narrowed to numbers and clients):
//   1 Cancelar          the invoice stays, marked cancelled with every value
//                       0; its items, taxes, receivables, tax-base details,
//                       accounting rows, billed fixed services and cash
//                       transaction go; its NFS-e complement stays;
//   2 Excluir           the invoice goes with all of the above and its
//                       complement; without a number filter only the tail of
//                       the series, never below the last receipt;
//   3 Cancelar NFSe/RPS the cancellation of 1, committed, then the NFS-e of
//                       each cancelled invoice cancelled at the municipality.
// The walk decides invoice by invoice and gathers the statements (with their
// values) in a command block applied in one transaction at its end.
#include "registration/nDMPowerParam.h"
#include "nfse/nRetornoWS.h"
#include "nfse/nUtilNFSE.h"
#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TTarvoCancelarNfseAbrasfGenerico;
class TWsdlServico;
class ServicosSoap;
class TnXMLDocument;

// One invoice the run processed (texts as the NFS-e routines read them).
struct TnNFSe {
    QString Protocolo;            // PROTOCOLORECEB of the invoice's lot (operation 3)
    QString SerieNS;              // left-padded with blanks to 5
    QString NumeroNS;             // "000000"
    QString NfseNumero;           // operation 3
    QString CodMunicipio;         // CODIGORAIS of the place of service, else the office's
    QString CodFederalMunicipio;  // the office municipality's CODIGOFEDERAL less its last digit
    QString Cnpj;                 // the office establishment's, letters and digits
    QString InscrMunic;           // ArrumarInscrMunicipal
    QString CodigoVerif;          // operation 3
    int NumeroLote = 0;           // NUMEROLOTERPS of the invoice's lot (operation 3)
    int CodigoEscrit = 0;
};
using TnNFSeArray = QList<TnNFSe>;

// A billed-fixed-service key.
struct TnRetornoNaoExcluir {
    QString CodigoPessoaFin;
    QString CodigoServicoEscrit;
    QString Competencia;
};

// The cancellation refused by the system (its text shown after the note).
class ECancelarNfse : public EnException {
public:
    using EnException::EnException;
};

class TTarvoDPCancelarExcluirNotaFiscal : public TnDMPowerParam {
public:
    TTarvoDPCancelarExcluirNotaFiscal();
    ~TTarvoDPCancelarExcluirNotaFiscal() override;

    void DataModuleCreate() override;
    void Executar() override;
    // The run opens and commits its own transactions (the NFS-e step comes
    // after the local commit).
    bool UsaTransacao() const override { return false; }
    // pPathRetornoNFSe enabled and required exactly for operation 3.
    void npqPowerParamParamChange(TnParamItem& AParam);

    // The framework's test switch: no confirmation of the operation.
    bool ModoTeste = false;

    bool EhSistemaNFSeHabilitadoParaCancelamento(int ASistemaNFSe);
    QString ArrumarInscrMunicipal(const QString& AInscrMunicipal, int ACodigoRaisMunic) const;
    static QString PegaDescNota(const TnNFSe& ANotaCancelada);
    static TNFSeGerada GerarNFSeGerada(const TnNFSe& ANotaCancelada);
    // NFSESTATUS ("2" for a blank Status, else Status) and
    // NFSECANCELAMENTODATA of each note; each note in a transaction of its
    // own. A cancellation date that is not an XML date-time nor
    // "dd/mm/yyyy" leaves that note's complement unchanged and is reported.
    void AtualizarComplementosRPSCancelados(const TNFSeGeradaArray& ANFSeGeradaArray);
    // The billed-fixed-service rows of the processed invoices (bound
    // :pCodigoEscrit, :pSerieNS and the numbers).
    static QString SelectServicoFixoDeletar(const QString& ANumeroNotaInicial, const QString& ANumeroNotaFinal);
    TnRetornoNaoExcluir RetornarValorNaoExcluir(unsigned ANumeroNS);

    // ---- the NFS-e cancellation exchange
    TWsdlServico* PegarWsdlServicoCancelarNfse();
    void WSCancelarNfseAbrasf(const TnNFSeArray& AArrayNotasCanceladas);
    TRetornoWS MontarRetornoWSCancelarNFSeAbrasf(const QString& AXML);
    TRetornoWS MontarRetornoWSCancelarNFSeCaxiasSulRS(const QString& AXML);
    TRetornoWS MontarRetornoWSCancelarNFSeNatalRN(const QString& AXML);
    // ---- Betha: the first version's own exchange (posted up to four times
    // while the answer is empty, then "#ERRO") and the second's client
    void WSCancelarNfseEnvioArrayBETHA(const TnNFSeArray& AArrayNotasCanceladas);
    QString UsarWebService(const QString& AMensagem, const QString& AURL);
    void WSCancelarNfseEnvioArrayBethaVersao2(const TnNFSeArray& AArrayNotasCanceladas);
    // ---- DSF: one request per note through the NFS-e component
    void CancelarNFSeArrayDFS(const TnNFSeArray& AArrayNotasCanceladas);
    // ---- NotaControl: one signed request per note through `ServicosSoap`
    void CancelarNFSeArrayNotaControl(const TnNFSeArray& AArrayNotasCanceladas);
    TRetornoWS CancelarNFSeEnvioNotaControl(const QString& ANumeroNFSe, const QString& ACnpjPrestador,
                                            const QString& AInscrMunicPrestador, const QString& ACodigoCancelamento,
                                            const QString& ACert, ServicosSoap& AServicosSoap, const QString& AXmlNs,
                                            const QString& ANsTiposComplexos);
    // ---- PR0094: its canceller, the accepted notes written at the end
    void WSCancelarNfseEnvioArrayPR0094(const TnNFSeArray& AArrayNotasCanceladas);
    // ---- Assessor Público: "SUCESSO" as a whole word in the answer's note accepts
    void CancelarNfseArrayAssessorPublico(const TnNFSeArray& AArrayNotasCanceladas);
    // ---- SimplISS: the typed call; entries of success and failure by first occurrence
    void CancelarNfseSimplIss(const TnNFSeArray& AArrayNotasCanceladas);
    // ---- Florianópolis: the AEDF request signed per note with a number
    void CancelarNfseSoftplan(const TnNFSeArray& AArrayNotasCanceladas);
    // ---- IPM: files exchanged with the municipality's desktop program
    void CancelarNFSeArrayIPM(const TnNFSeArray& AArrayNotasCanceladas);
    // The success and failure entries of SimplISS and Florianópolis, in the
    // order of their first note.
    void PostarSucessosEFalhas(const QStringList& ASucessos, const QList<std::pair<TnTipoMensagem, QString>>& AFalhas,
                               bool ASucessoPrimeiro);
    // The reports shared by the provider routines: the notes from `ADe` on,
    // each a top-level line; the success list, then the notes without an
    // NFS-e number with the advice to query their lot.
    void ListarNotasRestantes(const TnNFSeArray& ANotas, int ADe);
    void ListasProvedor(const TnNFSeArray& ACanceladas, const TnNFSeArray& ASemNumero);

    // ---- request documents (FSistemaNFSe read by the model only)
    QString MontarXMLCancelamentoAbrasf(const TNFSeGerada& ANotaCancelada, const QString& ACert) const;
    static QString MontarXMLCancelamentoAbrasfAracajuSE(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoPronimVersao2(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoErechimRS(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoBeloHorizonteMG(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoJoaoPessoaPB(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoDigifred(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoJuizDeForaMG(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoMaringaPR(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoNatalRN(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoSinopMT(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoItajaiSC(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoOlindaPE(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoPronim(const TNFSeGerada& ANotaCancelada, const QString& ACert);
    static QString MontarXMLCancelamentoCaxiasSulRS(const TNFSeGerada& ANotaCancelada, const QString& ACert);

    // ---- seams
    // Removes the cash transaction `acerto` of the office: true when the
    // entity reports it removed. By default the transactions entity.
    using TnRemovedorTransacao = std::function<bool(int escrit, int acerto)>;
    static void SetRemovedorTransacao(TnRemovedorTransacao f);
    // The service client of a system's cancellation (endpoint from
    // "URLCancelamento", log folder); null for a system without one.
    using TnCriadorClienteCancelamento =
        std::function<std::unique_ptr<TWsdlServico>(int sistema, const QString& url, const QString& pathLog,
                                                    TnXMLDocument* doc)>;
    static void SetCriadorClienteCancelamento(TnCriadorClienteCancelamento f);

    // Told of each statement as the block applies it (its text).
    std::function<void(const QString& sql)> AoAplicarComando;

    // What the run read (tests and the NFS-e routines).
    int SistemaNFSe() const { return FSistemaNFSe; }
    void SetSistemaNFSe(int s) { FSistemaNFSe = s; }
    const QString& ParPathRetornoNFSe() const { return FParPathRetornoNFSe; }
    const TnNFSeArray& NotasProcessadas() const { return m_processadas; }
    TnXMLDocument* XmlDocAux() const { return nXMLDocAux.get(); }

    static QString TarvoSConsequenciasCancelamentoExclusao();
    // The systems whose notes go through the ABRASF exchange with a client
    // and request of their own.
    static bool EhSistemaCancelamentoAbrasf(int sistema);

private:
    void LerParametros();
    void ValidarOperacao();
    bool NotaPossuiComplemento();
    void ConfirmarOperacao();
    void ConfirmarProtocolos();
    void ExcluirTransacaoNota(const QString& serie, int numero);
    void ExcluirLancamentosContabeis(const QString& serie, int numero);
    void ExcluirServicoFixoFaturado(int menor, int maior);
    void AplicarComandos();
    void PassoNFSe();
    void Progresso(const QString& caption);
    void adicionar(const QString& sql, const QVariantList& valores);
    QString MontarXMLCancelamentoSistema(const TNFSeGerada& g, const QString& cert);
    TRetornoWS CancelarPeloCliente(const TNFSeGerada& g, const TnNFSe& nota, QString& cert, QString& log);
    TRetornoWS CancelarNacional(bool& obtido, QString& log);

    std::unique_ptr<TnXMLDocument> nXMLDocAux;
    int FSistemaNFSe = 0;
    TCfgNfse FCfgNFse;
    QString FErroCfgNFse;
    int FCodigoEscrit = 0;
    int FOperacao = 0;
    QString FNumeroNS;
    QString FSerieNS;
    QString FCodigoCliente;
    QString FParPathRetornoNFSe;
    QDate FDataInicial, FDataFinal;
    bool FCancelarNFSE = false;
    bool FCancelarNota = false;
    std::unique_ptr<TTarvoCancelarNfseAbrasfGenerico> FCancelarGenerico;
    TnDMPowerParam* FCancelarNotaNacional = nullptr;
    std::unique_ptr<TWsdlServico> m_cliente;

    struct TnComando {
        QString Sql;
        QVariantList Valores;
    };
    std::vector<TnComando> FBlockCommand;
    TnNFSeArray m_processadas;
    std::map<int, int> m_acertos;  // the invoice's lowest settlement code
    std::map<QString, QSqlQuery> m_preparados;
    QStringList m_mensagensTransacao;  // level-5 lines shown after the commit
    QList<std::pair<TnTipoMensagem, QString>> m_mensagensPendentes;
};

// ---- the service clients and the request documents of the ABRASF
// cancellation exchange, registered by the units that hold them under the
// names the NFS-e system rows give (ClienteCancelamento,
// PedidoCancelamento.Modelo)
struct TnEntradaSistemaNfse;

// What a service client is made with.
struct TnDadosClienteCancelamento {
    const TnEntradaSistemaNfse& Sistema;
    QString Url;            // the configuration's "URLCancelamento"
    QString PathLog;
    TnXMLDocument* Doc;     // the run's XML document, lent
    const TCfgNfse& Cfg;
    int CodigoEscrit;
};
using TnCriadorClienteCancelamentoNfse = std::function<std::unique_ptr<TWsdlServico>(const TnDadosClienteCancelamento&)>;

// A request document: what a note's request is, and how its answer is read.
struct TnPedidoCancelamentoAbrasf {
    QString (*Montar)(const TNFSeGerada& nota, const QString& certificado) = nullptr;
    // Null: the ABRASF answer.
    TRetornoWS (TTarvoDPCancelarExcluirNotaFiscal::*Ler)(const QString& resposta) = nullptr;
};

class TnCancelamentoAbrasfNfse {
public:
    static void RegistrarCliente(const char* nome, TnCriadorClienteCancelamentoNfse criador);
    static void RegistrarPedido(const char* nome, TnPedidoCancelamentoAbrasf pedido);
    // Null for a name nobody registered.
    static const TnCriadorClienteCancelamentoNfse* Cliente(const char* nome);
    static const TnPedidoCancelamentoAbrasf* Pedido(const char* nome);
};

inline const QString SnCancelarNoSitePrefeitura =
    QStringLiteral("Você precisará acessar o site da prefeitura para cancelar as seguintes NFSe: ");
inline const QString SnOperacaoNaoDisponivelNFSe =
    QStringLiteral("Operação não disponível para o sistema NFSe associado a este escritório.");
