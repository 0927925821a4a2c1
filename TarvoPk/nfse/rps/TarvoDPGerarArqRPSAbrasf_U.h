#pragma once
// The ABRASF 1.0 lot of RPS: one lot document over a range of invoices of an
// office, written to "Lote_RPS_<lote>.xml" in the chosen folder.
//
// The document is assembled by a fixed sequence of virtual hooks (root, lot
// header, one RPS per invoice: identification, service, provider, taker),
// each filling one branch of the tree from the cursors of the generation
// base, so a municipal generator overrides single hooks to rename, add or
// reformat elements. Elements are made by name on first touch, in the
// order of the hooks. Problems of the range are all reported while the lot
// is built; only then is the file suppressed ("Lote RPS não gerado.").
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/nWsdlServico.h"
#include <functional>
#include <memory>

class TTarvoDPGerarArqRPSAbrasf : public TTarvoGerarArqRPS {
public:
    TTarvoDPGerarArqRPSAbrasf();
    ~TTarvoDPGerarArqRPSAbrasf() override;

    void Executar() override;

    // ---- the hooks, in order
    // The client that sends the lot; the sending levels supply it (raises here).
    virtual std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar();
    virtual void InicializarVariaveis();
    // The establishment's municipal registration, letters and digits only;
    // reports it missing (unless the system makes it optional) or longer
    // than 15 characters.
    virtual QString PegarInscrMunicEscrit();
    virtual QString PegarCodigoMunicEstab();
    using TTarvoGerarArqRPS::PegarEmailTomador;
    // The client's e-mail addresses, whole, as many as fit 80 characters (or
    // the fewer the lot's schema allows "Email"); a first address longer
    // than that is a problem of the RPS naming the field, never cut.
    virtual QString PegarEmailTomador();
    virtual void CriarXmlDocument();
    virtual void CriarTagRaiz();
    virtual void CriarTagsInicio();
    virtual void CriarTagsLoteRps();
    virtual void CriarTagsServico();
    virtual void CriarTagsPrestador();
    virtual void CriarTagsTomador();
    virtual void CriarTagsTomadorComplemEnder();
    virtual void CriarTagsTomadorEmail();
    // The client's phone: the digits of its number (LimparTelefone).
    virtual QString PegarTelefoneCliente();
    virtual void GerarRPS();
    // The text of the RPS GerarRPS has just built (its Rps element), whose
    // texts are held to the schema of the lot the system's row names
    // (VerificarTextosNoEsquema) before the next RPS is built.
    virtual QString TextoRpsGerado();
    bool LimpaVaziosDoLote() override { return !FNaoLimparNoVazio; }
    // Prunes the empty elements (unless FNaoLimparNoVazio), declares UTF-8
    // and writes FNomeArquivoLoteRPS as UTF-8.
    virtual void GravarLoteEmArquivo();
    virtual void SetarValorTagQtdeRps();
    // "yyyy-MM-ddTHH:mm:ss" of the invoice's emission.
    virtual QString PegarDataEmissao();
    virtual QString PegarValorIssStr();
    virtual QString PegarDiscriminacao();
    // The taker's legal name without accents, at most 115 characters.
    virtual QString PegarRazaoSocialTomador();
    // The municipal service code; reports a service without one.
    virtual QString PegarCodigoMunicipalValidar();
    // The ISS rate as a fraction: 5 % is "00000.05", 2.5 % "00000.025".
    virtual QString PegarAliquotaStr();
    virtual QString PegarExtensaoArquivoLote();
    virtual void GerarLote();

    // ---- not virtual
    // The frame of a run: parameters, variables, the invoice cursor (empty:
    // reported, false), the office settings and complements, `AGerar`, the
    // cursors closed whatever ends it, and a range with nothing generated
    // reported and marked as an error.
    bool PercorrerFaixa(const std::function<void()>& AGerar);
    void PercorrerNotasGerarRps();
    QString PegarDataBaseNS();
    bool ItemTemIssRetido();
    // NUMENDERCLIENTE as text; a null one is reported (as a problem of the
    // RPS, with its series and number, when `AProblemaDoRps`) with
    // `AMensagem` (empty: the usual text).
    QString ValidarNumeroEnderecoTomador(bool AProblemaDoRps = false, const QString& AMensagem = QString());
    // True when the line "<name>=" + AValor occurs in ALista (lines name=value).
    static bool ContemValorNaLista(const QString& AValor, const QString& ALista);

    // The ABRASF 1.0 namespace of the lot.
    static QString NamespaceAbrasf() { return QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"); }

    // ---- state of the run
    bool FPodeIncrementarLote = true;
    int FQtdeRPSGerados = 0;
    std::unique_ptr<TnXMLDocument> FXmlDocument;
    QString FPref = QStringLiteral("Rps");
    QString FNomeElementoId = QStringLiteral("id");
    QString FNomeArquivoLoteRPS;
    TnXmlNode FNodeInfRps;
    TnXmlNode FNodeLoteRps;
    bool FNaoLimparNoVazio = false;
};
