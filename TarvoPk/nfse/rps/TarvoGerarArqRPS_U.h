#pragma once
// The root of every RPS lot generator: the process that turns a range of
// service invoices of one office into a lot of provisional receipts (RPS),
// writes it as a file or sends it to the municipal or provider service,
// records the lot's protocol and starts the lot query. The class itself
// generates nothing: it holds the parameters, the cursors over the invoices
// and the typed rows read from them (Nota, Complemento, Item: the row the
// cursor stands on, TarvoLinhasRps_U.h), the in-memory RPS datasets, the
// office settings of the run, the error flag and the helpers every
// generator shares. Generators derive from it (and find its form resource
// when they have none of their own), override Executar and the virtual
// operations, and follow this order:
//   ValidarCarregarParametros; TomarNumeroLote; AbrirCursorNotas (empty:
//   report and stop); CarregarCfgEscritorio; AbrirCursorServicoNotaComplem;
//   per invoice AbrirCursorItensNota and the helpers of values, taxes and
//   texts; DestruirCursores; when FOcorreramErros is clear, write or send
//   the lot, TratarRetornoEnvio and, when it returns true, ChamarConsultaLote;
//   finally IncrementarNumeroLote.
//
// Runs without the process transaction (UsaTransacao false): a lot sent to a
// municipality cannot be taken back, so what the run records (lot number,
// protocol) is committed as it happens, each in a short transaction of its
// own.
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include "core/Decimal.h"
#include "nfse/nRetornoWS.h"
#include "xml/nXMLDocument.h"
#include "xml/nValidadorXsd.h"
#include "xml/nArvoreXmlLeve.h"
#include "nfse/rps/TarvoLinhasRps_U.h"
#include <QDate>
#include <QHash>
#include <optional>
#include <utility>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class IDSAssinador;
template <class Linha>
class TnBlocosRps;
class TnField;

// Office settings of the run (CarregarCfgEscritorio).
struct TCfgEscritorio {
    bool DeduzirRessarcimentos = false;   // type 2 items deducted from the note total
    bool SomarTroco = false;              // type -2 items added to it
    Decimal AliquotaIssPadrao;
    QString DescrPadraoServicos;
};

struct TRPS {
    QString Numero;
    QString Serie;
};

// One line of an itemised service discrimination.
struct TnItemDiscriminacao {
    QString DescricaoServico;
    QString Descricao;
    int IdCNAE = 0;
    int CodigoAtividade = 0;
    QString ItemListaServico;
    Decimal Quantidade, ValorUnitario, ValorUnitarioDescontado, ValorTotal, DescontoIncondicionado;
    Decimal BasePis, AliqPis, ValorPis, BaseCofins, AliqCofins, ValorCofins, BaseIr, AliqIr, ValorIr;
    Decimal BaseInss, AliqInss, ValorInss, BaseCsll, AliqCsll, ValorCsll, BaseIss, AliqIss, ValorIss;
    Decimal BaseIssRetido, AliqIssRetido, ValorIssRetido;
};
using TnItemDiscriminacaoArray = QList<TnItemDiscriminacao>;

// What a generator sets on the lot query it starts ("TTarvoDPConsultarLoteRPSBase",
// the lot-query dialog process, implements it).
class InConsultaLoteRPS {
public:
    virtual ~InConsultaLoteRPS() = default;
    // The queries report in this process's message tree.
    virtual void SetProcessoUser(TnDMPowerParam* processo) = 0;
    // The certificate already chosen for the sending.
    virtual void SetCertificado(const QString& certificado) = 0;
};

// Stand-in of the suite's NFS-e COM component that two municipal generators
// and the cancellation use. The certificate choice is the office's
// certificate of this system (TnUtilNFSE::PegarCertificado); the properties
// are kept; the component's own operation does not exist here, and asking
// for it raises a message saying so.
class nZelborNFSE_Interface {
public:
    virtual ~nZelborNFSE_Interface() = default;
    // The chosen certificate's identification; empty when none.
    virtual QString EscolherCertificado();
    virtual void SetPropriedade(const QString& nome, const QString& valor) { m_propriedades.insert(nome.toUpper(), valor); }
    QString Propriedade(const QString& nome) const { return m_propriedades.value(nome.toUpper()); }
    // Performs the configured operation (property "Operacao").
    virtual void Executar();
    // The answer text of the last operation.
    virtual QString Retorno() const { return m_retorno; }
    // `AXml` with the first `ATag` element (attribute `AAtributoId` its id)
    // that has no signature yet in its `ATagPai` signed with `ACertificado`;
    // the signature put last in that parent. `APrefixoId`, `AUri` and
    // `AOpcao` are the component's options and change nothing here.
    virtual QString AssinarXmlRps(const QString& AXml, const QString& APrefixoId, const QString& ACertificado,
                                  const QString& AUri, const QString& ATagPai, const QString& ATag,
                                  const QString& AAtributoId, int AOpcao);
    // `AXml` with its element `ATag` (the name whatever its case) signed, the
    // signature put last in the element's parent.
    virtual QString AssinarXmlLote(const QString& AXml, const QString& ATag, const QString& ACertificado,
                                   const QString& AUri, int AOpcao);
protected:
    QHash<QString, QString> m_propriedades;
    QString m_retorno;
};
// The component; no registration batch runs here (nothing to register).
std::shared_ptr<nZelborNFSE_Interface> CriarComponenteNFSeCOM();
// The component's DSF cancellation ("Cancelamento" of "DSFNET"): the answer text.
QString CancelarNFSeDSFComponente(const nZelborNFSE_Interface& componente);
// Its DSF sending ("Envio" of "DSFNET"): the lot file of the sender ("CNPJ")
// and lot ("NumeroLote") signed with "Certificado" and sent to "URL"; the answer text.
QString EnviarLoteDSFComponente(const nZelborNFSE_Interface& componente);

class TTarvoGerarArqRPS : public TnDMPowerParam {
public:
    TTarvoGerarArqRPS();
    ~TTarvoGerarArqRPS() override;

    // ---- the virtual operations, in order
    // Creates the in-memory datasets (cdsRPS, FCdsRps, FCdsItensNota).
    void DataModuleCreate() override;
    // Loads the parameter fields. A destination folder that is empty or does
    // not exist shows "Pasta de destino do arquivo não existe" and stops the
    // run (EAbort) before anything is read or written; a final number before
    // the initial one raises "Número NF-RPS Final é anterior a Inicial, verifique!".
    virtual void ValidarCarregarParametros();
    // True when the office's NFS-e configuration exists and its environment is
    // "2" (test); false for an office without configuration.
    virtual bool EhAmbienteHomologacao();
    // Records the protocol of a received lot with status "2" (Não Processado).
    // A row already there for the office and lot is updated, since the
    // municipality accepted the lot, and the replaced protocol is reported at
    // level 1.
    virtual void GravarLoteRPSProtocolo(const QString& AProtocolo, int ANumeroLote);
    // The same with the lot's situation and its first and last invoice.
    void GravarLoteRPSProtocoloSituacao(const QString& AProtocolo, int ANumeroLote, const QString& AStatus, int ANumeroInicio,
                                int ANumeroFim);
    // "<street type> <street>" of the invoice's client, cut to ATam (> 0).
    virtual QString PegarEnderTomador(int ATam);
    virtual QString PegarBairroTomador(int ATam);
    virtual QString MontarDescrVencimentoObs();
    virtual TnItemDiscriminacaoArray GerarItensDiscriminacao();

    // Runs the base's Executar only: every generator replaces it.
    void Executar() override;
    // The menu entry of each generator; none for this root class itself: the
    // user starts every lot through the "Gerar RPS NFSe" dialog.
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // ---- properties
    int SistemaNFSe() const { return FSistemaNFSe; }
    void SetSistemaNFSe(int sistema) { FSistemaNFSe = sistema; }
    bool IgnorarEnvio() const { return FIgnorarEnvio; }
    void SetIgnorarEnvio(bool ignorar) { FIgnorarEnvio = ignorar; }
    const TRetornoWS& RetornoCancelamento() const { return FRetornoCancelamento; }

    // ---- answers, lot query and messages
    void CarregarCfgEscritorio();
    // Reports the answer of a lot sending; on success records the protocol,
    // waits one second (Esperar) and returns true.
    bool TratarRetornoEnvio(const TRetornoWS& ARetornoWS);
    // Runs the lot query of the lot just sent ("TTarvoDPConsultarLoteRPSBase",
    // created by name and freed also when it fails).
    void ChamarConsultaLote(const QString& ACert);
    // The same for the lot ALote (the number the provider's answer gave).
    void ChamarConsultaLote(const QString& ACert, int ALote);
    void MostrarMensagemNaTree(const QString& AMensagem, TnTipoMensagem ATipoMensagem,
                               const QStringList& AMensagensSecundarias = {});
    void MostrarNomeArquivoRetornoNaTree(const QString& ANomeArquivo);
    // Level 1, prefixed with RPS "<series> <number>": of the current invoice.
    void RelatarProblemaGeracaoRPS(const QString& AMensagem, bool AMarcarComoErro);
    // A refusal of a field, told once for its RPS.
    void RelatarRecusaDoCampo(const QString& AMensagem);
    // The current invoice refused by a problem said in words of its own
    // (without the RPS prefix): the error flag set and the RPS held refused,
    // so what follows from it in its structure is not said again.
    void RecusarRpsDito();

    // ---- the lengths of the published schema of the run's lot (its row's EsquemaLote)
    // What the schema allows the text of the element ACampo (declared in the
    // type of an element APai, when given): its greatest length and how its
    // type treats blanks; no length when the row names no schema or the
    // schema sets none. Read once per run and field.
    TnLimiteTextoXsd LimiteNoEsquema(const QString& ACampo, const QString& APai = QString());
    // ATexto, held to ALimite (counted as the schema counts: characters,
    // after its handling of blanks): a longer text is a problem of the
    // current RPS naming the field and the limit ("O valor do campo
    // '<field>' excede o tamanho máximo de <limit> caracteres (<n>
    // informados)"), which keeps the lot from being written or sent.
    const QString& VerificarTamanho(const QString& ACampo, const QString& ATexto, const TnLimiteTextoXsd& ALimite)
    {
        if (ALimite.Maximo >= 0) {
            const qsizetype n = ALimite.Tamanho(ATexto);
            if (n > ALimite.Maximo) RelatarTamanhoExcedido(ACampo, n, ALimite.Maximo);
        }
        return ATexto;
    }
    // The same for a field named by a literal (its name made only for the report).
    const QString& VerificarTamanho(const char* ACampo, const QString& ATexto, const TnLimiteTextoXsd& ALimite)
    {
        if (ALimite.Maximo >= 0) {
            const qsizetype n = ALimite.Tamanho(ATexto);
            if (n > ALimite.Maximo) RelatarTamanhoExcedido(QString::fromLatin1(ACampo), n, ALimite.Maximo);
        }
        return ATexto;
    }
    // The same for a limit the generator sets itself, counted in characters
    // with the blanks kept.
    template <typename TCampo>
    const QString& VerificarTamanho(TCampo ACampo, const QString& ATexto, int ALimite)
    {
        return VerificarTamanho(ACampo, ATexto, TnLimiteTextoXsd{ALimite, TnEspacosXsd::Preservar});
    }
    // Every text of the RPS AXml (one RPS of the lot as it will be sent:
    // its element and what is inside it) held to the schema the run's row
    // names, each element by its name and its parent's, as VerificarTamanho.
    // The marks of the tree ("{sub}", "{exc}") are read as the lot is
    // written: an element marked left out is not counted, a kept one
    // without its marks. Nothing when the row names no schema. An RPS whose
    // XML cannot be read is a problem of that RPS, the reader's error named.
    void VerificarTextosNoEsquema(const QString& AXml);
    // The same for the RPS of the tree ARps as its last writing wrote it:
    // each text held where the tree holds it, by its element's name and
    // its parent's.
    // With AEstrutura, its structure held as well, taken from the tree
    // (VerificarEstruturaNoEsquema).
    void VerificarTextosNoEsquema(const TnArvoreXmlLeve& ARps, bool AEstrutura = false);
    // The RPS AXml (its element standing alone, the prefixes the lot
    // declares left undeclared) held to the whole of its type in the schema
    // the run's row names, by the XML library: the order of its elements,
    // those required, its attributes; each break a problem of the current
    // RPS naming the field and, in the user's words, the rule. A text that
    // breaks its type is reported here only when ATextosRecusados is false
    // (the text check has not already named a field of this RPS).
    // VerificarTextosNoEsquema(const QString&) runs it on its RPS.
    // With ALimparVazios, the RPS is read pruned of its empty elements, as
    // the lot is written.
    void VerificarEstruturaNoEsquema(const QString& AXml, bool ATextosRecusados, bool ALimparVazios = true,
                                     const QString& APai = QString());
    // The same for the RPS of the tree ARps as its last writing wrote it.
    void VerificarEstruturaNoEsquema(const TnArvoreXmlLeve& ARps, bool ATextosRecusados);
    // The RPS AXml as its schema writes what the provider's layout writes in
    // a form of its own (the same data, another nesting); AXml by default.
    virtual QString FormaDoEsquema(const QString& AXml) const { return AXml; }
    // The words of a break of the RPS's structure: the field, and the rule
    // in the user's words ("O campo '<field>' é obrigatório em ...").
    static QString ProblemaDeEstrutura(const TnProblemaEstruturaXsd& AProblema);
    // Whether the lot is written pruned of its empty elements (the RPS read
    // so by VerificarTextosNoEsquema).
    virtual bool LimpaVaziosDoLote() { return true; }
    // ATexto held to every facet of ARegra (its lengths, patterns,
    // enumeration and digits, by the schema's rules): a text that breaks
    // one is a problem of the current RPS naming the field and, in the
    // user's words, the rule ("O valor do campo '<field>' ..."), which keeps
    // the lot from being written or sent.
    const QString& VerificarNoEsquema(const QString& ACampo, const QString& ATexto, const TnLimiteTextoXsd& ARegra);
    // The words of the problem a text that breaks ARegra as AViolacao says makes.
    static QString ProblemaNoEsquema(const QString& ACampo, const QString& ATexto, const TnLimiteTextoXsd& ARegra,
                                     const TnViolacaoXsd& AViolacao);
    // Whether the run's row names the schema of its lot.
    bool TemEsquemaLote();
    // The problem VerificarTamanho reports.
    void RelatarTamanhoExcedido(const QString& ACampo, qsizetype ATamanho, int ALimite);
    // Both: ATexto held to the schema's length of ACampo.
    const QString& VerificarTamanhoNoEsquema(const QString& ACampo, const QString& ATexto, const QString& APai = QString())
    {
        return VerificarTamanho(ACampo, ATexto, LimiteNoEsquema(ACampo, APai));
    }
    // The waits of the run (milliseconds); tests replace it.
    std::function<void(int)> Esperar;

    // ---- the typed rows the generators read: the current row of each
    // cursor (an empty row, every column null, when it stands on none). The
    // invoice and complement cursors hold the keys of their rows (SERIENS,
    // NUMERONS); their rows are read a block of keys at a time, as the
    // cursor reaches them, so that a reference to one lasts while the
    // cursor stays on it
    const TnNotaRps& Nota() const;
    const TnComplementoRps& Complemento() const;
    const TnItemRps& Item() const;
    // Puts the complement cursor on the current invoice's complement; false,
    // the cursor where it was, when it has none.
    bool LocalizarComplementoDaNota();
    // The items of the current invoice and the instalments of the range, in the cursors' order.
    const QList<TnItemRps>& Itens() const { return FItens; }
    const QList<TnParcelaRps>& Parcelas() const { return FParcelas; }

    // ---- the cursors over the invoices (the generator owns them until DestruirCursores)
    void AbrirCursorNotas();
    void AbrirCursorServicoNotaComplem();
    void AbrirCursorParcelas(int ACodigoEscrit, const QString& ASerie, int AInicio, int AFim);
    // The items of one invoice in curSERVICONOTAITEM (and Itens()). Asked
    // for in the order of the invoice cursor, the items of the range's next
    // invoices are read a block at a time, in one ordered query; an invoice
    // asked for again, out of order or outside the range reads its own anew.
    void AbrirCursorItensNota(int ACodigoEscrit, const QString& ASerie, int ANumero);
    // The client's e-mail addresses for the RPS, as a subquery on the client
    // code `AExpressao` (a column of the statement): the addresses of the
    // client's registration (CLIENTE.EMAILCLIENTE), several separated by ";".
    static QString MontarSQLEmailsPessoaFinanceiro(const QString& AExpressao);
    // Releases the four cursors and the ISS-exception cursor.
    void DestruirCursores();

    // ---- values, taxes and texts (the current rows of the invoice and item cursors)
    Decimal PegarAliquota();
    void PegarCamposExcecaoIss(int ACodigoEscrit, int ACodigoCliente, QString& ACodigoMunicipal,
                               Decimal& AAliquotaExcecaoIss);
    static Decimal PegarAliquotaIssPadraoEscrit(int ACodigoEscrit);
    void CarregarAliquotaISSPadrao();
    static bool PegarDeduzirRessarcimentosEscrit(int ACodigoEscrit);
    static bool PegarSomarDescontosEscrit(int ACodigoEscrit);
    QString PegarTemIssRetido(const QString& AValorSim, const QString& AValorNao);
    QString PegarTemIssRetido() { return PegarTemIssRetido(QStringLiteral("1"), QStringLiteral("2")); }
    Decimal PegarValorIss();
    Decimal CalcularTotalServicosPorTipo(int ATipoServico);
    Decimal CalcularTotalDeducoesNota();
    Decimal CalcularValorTotalNota();
    Decimal CalcularValorBruto();
    // The due date of the invoice's (earliest) receivable; null when none.
    QDate PegarDataVencimentoNF(int ACodigoEscrit, int ANumeroNS, const QString& ASerieNS);
    void PegarDatasInicialFinalNF(QDate& ADataInicial, QDate& ADataFinal);
    QString MontarDiscriminacao();
    // The discrimination line of item `AItem` ("<code> - <description>
    // <observation> - R$ <value>" and CR LF) when its type shows in the
    // total (billing and bonuses always, change unless the office adds it,
    // reimbursements unless the office deducts them); empty otherwise.
    QString LinhaServicoDiscriminacao(const TnItemRps& AItem) const;
    // The retention lines of the invoice of the current item, a blank line
    // and, for an invoice in instalments with a receivable, its due date.
    QString RetencoesEVencimento();
    bool ServicoEntraNaDiscriminacao();
    // ADescrisao + the value ("###,##0.00", Brazilian notation whatever the
    // machine's) + ACaractereQuebra; empty unless the value is above 0.
    QString VerificaGeraValor(const QString& ADescrisao, TnField* AField, const QString& ACaractereQuebra);
    QString VerificaGeraValor(const QString& ADescrisao, const TnValorRps<Decimal>& AValor, const QString& ACaractereQuebra);
    QString VerificarGerarValor(const QString& ADescr, const Decimal& AValor);
    static QString IntFormatFloat(const Decimal& Value, int ANroCasas);
    static QString IntFormatFloatForcarZerado(const Decimal& AValor);
    static QString ForcarTag(const QVariant& AValor);

    // ---- lot number, lot protocol and exchange files
    // Takes the lot number of the run from pLote under the office's numbering
    // lock: a number the office has already used (CFGESCRITORIO.NUMEROLOTE at
    // or above it, another desktop's lot) gives way to the next free one,
    // reported at level 1; the number is stored at once, so two desktops
    // never send one lot number.
    void TomarNumeroLote();
    void IncrementarNumeroLote();
    void GravaLoteBanco();
    QString InserirLoteRPSProtocolo();
    // The writers never overwrite a file: when the name is taken they write
    // to the next free name ("_1", "_2" ... before the extension) and return
    // the name written.
    QString CriarArquivoNomeTemporal(const QString& AConteudo, const QString& ACaminho, const QString& AExtensao,
                                     const QString& APrefix, bool ASalvarComoUTF8);
    // The name CriarArquivoNomeTemporal starts from: ACaminho, APrefix, "_",
    // the clock "yyMMddHHmmsszzz", ".", AExtensao.
    static QString NomeArquivoTemporal(const QString& ACaminho, const QString& AExtensao, const QString& APrefix);
    QString CriarNomeArquivoXML(const QString& AFragmentoNomeArquivo, bool AConcatenarNroLote);
    QString SalvarArquivoXML(const QString& AConteudo, const QString& ANomeArquivo, bool AConcatenarNroLote);
    // Takes ANome, or the next free name as the writers do, by creating the
    // file empty; returns the name taken.
    QString ReservarNomeArquivo(const QString& ANome);
    // Gives the file AArquivo, written and closed, the name SalvarArquivoXML
    // writes to (the next free one: no file is overwritten); returns it.
    QString NomearArquivoXML(const QString& AArquivo, const QString& ANomeArquivo, bool AConcatenarNroLote);
    // APath ending with the platform's separator; an empty path stays empty.
    static QString ArrumarBarraPathArquivo(const QString& APath);

    // ---- provider and taker data, codes and text utilities
    QString PegarInscrFederalEscrit();
    QString PegarRazaoSocialEscrit();
    QString PegarNomeFantasiaEscrit();
    QString PegarCEPPrestador();
    // The first whole address of the establishment's e-mail (PrimeiroEmail).
    QString PegarEmailPrestadorUnico();
    QString PegarInscrFederalTomador();
    QString PegarCEPTomador();
    // The client's addresses, whole, as many as fit ATam characters (all
    // when ATam is not above 0; EmailsAteOLimite); a client without one is
    // reported ("Cliente <code> não possui E-MAIL").
    QString PegarEmailTomador(int ATam);
    // The first whole address of the client's e-mail (PrimeiroEmail); one
    // longer than the 80 characters the documents take is a problem of the
    // RPS naming the field (RelatarTamanhoExcedido), never cut.
    QString PegarEmailTomadorUnico();
    int PegarCodigoRaisMunicipioTomador();
    QString PegarCodigoMunicipal(bool AFormatar);
    // The municipal service code of the current invoice, as it stands: the
    // first item's that has one (the items cursor left on its first item);
    // else the client's ISS exception's, whose rate goes to AAliquotaExcecao
    // (0 otherwise); else the first office service of the items that has one.
    QString BuscarCodigoMunicipal(Decimal& AAliquotaExcecao);
    QString PegarCodigoMunicipalNumeric();
    // A municipal service code without "." in the list's "a.bc" form by its
    // length: "ab" -> "a.0b", "abc" -> "a.bc", "abcd" -> "ab.cd"; others as given.
    static QString FormatarCodigoMunicipal(const QString& ACodigo);
    // Phones as the documents take them, digits only. A phone is its area
    // code (ADdd, else the digits typed between parentheses in front of the
    // number) and its number (the digits of AFone after the first ")"). A
    // phone typed with Brazil's country code ("+55", "0055" or "55") goes
    // without it: when the area code and the number make 12 or 13 digits
    // beginning with 55 (55, the area code and 8 or 9 digits), or 14 or 15
    // beginning with 0055, those first digits are left out, from the area
    // code as far as it holds them, the rest from the number.
    // The number alone (an area code typed in front of it is left out).
    static QString LimparTelefone(const QString& AFone);
    // The area code and the number as one run of digits.
    static QString LimparTelefone(const QString& ADdd, const QString& AFone);
    // The area code alone.
    static QString LimparDdd(const QString& ADdd, const QString& AFone);
    // For a row with a separate area code field: the area code alone, and
    // the number without it. A number typed with the country code and no
    // area code apart ("0055 48 3333-4444") gives its two digits after the
    // country code as the area code.
    static QString LimparDddSeparado(const QString& ADdd, const QString& AFone);
    static QString LimparNumeroTelefone(const QString& ADdd, const QString& AFone);
    // The e-mail addresses typed in one field, in order: separated by ";",
    // "," or blanks, as offices type them; an address is a word holding an
    // "@", taken out of the angle brackets and quotes around it ("Fulano
    // <fulano@x.com.br>" is "fulano@x.com.br"); a word without one (a
    // display name) is none.
    static QStringList EmailsDoCampo(const QString& ACampo);
    // The first whole address of the field; empty when it holds none.
    static QString PrimeiroEmail(const QString& ACampo);
    // The whole addresses of the field from the first, separated by ";", as
    // many as fit in ALimite characters (all when ALimite is negative); an
    // address is never cut: when even the first does not fit it alone is
    // returned, for the length check of its element to refuse it.
    static QString EmailsAteOLimite(const QString& ACampo, int ALimite);
    // The control characters other than line breaks and tabs (a NUL among
    // them) made blanks.
    static QString LimparTextoDocumento(const QString& ATexto);
    int PegarCodigoMunicipioPrestacaoServico();
    QString PegarCodigoTributacaoMunicipio(bool EhRequerido);
    QString PegarCodigoMunicRaisLocalTrib(bool AEhRequerido);
    QString PegarUFPrestacaoServico();
    int PegarCodigoPaisPrestacaoServico();
    static QString ExtraiCodigoTOM(const QString& ACodigoFederal);
    static QString PegarTipoLogradouro(const QString& ALogradouro);
    static bool EhZeros(const QString& AStr);
    static QString TrimCaractere(const QString& AStr, const QString& ACaractere);
    // The first ATam characters of ATexto, counted as a schema counts them
    // (a character beyond the basic plane, two UTF-16 units, once and never
    // split); the whole text when ATam is not above 0.
    static QString CortarCaracteres(const QString& ATexto, int ATam);
    static QString IntercalarStringsComSeparador(const QVariantList& AStrings, const QString& ASeparador);
    // CNPJ (14 digits) or CPF (11 digits) with right check digits.
    static bool ValidarInscrFederal(const QString& AInscricao);

    // ---- messages of the run
    static QString MsgPastaInexistente() { return QStringLiteral("Pasta de destino do arquivo não existe"); }
    static QString MsgFinalAnteriorInicial() { return QStringLiteral("Número NF-RPS Final é anterior a Inicial, verifique!"); }

    // ---- state of the run (visible to generators)
    int FSistemaNFSe = 0;
    TRetornoWS FRetornoCancelamento;
    bool FSomarDescontos = false;
    bool FDeduzirRessarcimentos = false;
    QString FFilePath;
    Decimal FAliquotaISSPadrao;
    TCfgEscritorio FCfgEscritorio;
    TnClientDataSet* curCFGESCRITORIO = nullptr;
    TnClientDataSet* CurCONDICAOPAGAMENTO = nullptr;
    TnClientDataSet* curSERVICONOTAITEM = nullptr;
    TnClientDataSet* curSERVICONOTACOMPLEM = nullptr;
    TnClientDataSet* FCdsExcecaoIss = nullptr;
    bool FOcorreramErros = false;
    // The refusals of fields told in this run, by RPS and text.
    QSet<QString> FRecusasDeCampo;
    bool FConferindoTextosDoRps = false;
    QString FParPath;
    QString FParSerieNF;
    QString FParObservacao;
    int FParCodigoEscrit = 0;
    int FParNumNotaInicio = 0, FParNumNotaFinal = 0;
    int FParLote = 0;
    int FParCancelamento = 0;
    // The base of the federal and retained taxes the RPS names: of the first
    // invoice of the cursor, its last positive base in the order ISS,
    // retained ISS, IRRF, INSS, PIS, COFINS, CSLL; a cursor whose first
    // invoice has none keeps the one chosen before (none at first).
    TnValorRps<Decimal> TnNotaRps::*FBaseImpostos = nullptr;
    TnFormProcesso* FForm = nullptr;
    QString FNumeroLote;
    std::shared_ptr<IDSAssinador> FDSAssinador;

    // ---- components
    TnXMLDocument nXMLDocument1, nXMLDocumentResponseWS, nXMLDocAux, nXMLDocAux2;
    TnClientDataSet cdsRPS;                         // flat text-layout RPS record
    std::unique_ptr<TnClientDataSet> FCdsRps;       // one row per RPS
    std::unique_ptr<TnClientDataSet> FCdsItensNota; // items of the RPS in FCdsRps (detail)

protected:
    // The problems of RPS reported so far in the run.
    int FProblemasRelatados = 0;
    // The RPS a problem was last said of ("RPS \"<series> <number>\": ").
    QString FRpsComProblema;
    // A generator without a form resource of its own uses this one.
    QString CaminhoRecurso() const override;
    // The NFS-e system of the run: SistemaNFSe when the caller set it, else the office's.
    int PegarSistemaNFSe() const;
    // The office's NFS-e system as its settings name it, read once per
    // opening of the invoice cursor (the run's invoices are one office's).
    int SistemaNfseDoEscritorio();

private:
    void escolherBaseImpostos();
    void reportarNotasForaDoCursor(const QSet<int>& selecionadas);
    TnItemDiscriminacao linhaDescricaoPadrao(const QString& descricao, const Decimal& deducoes);
    TnItemDiscriminacaoArray linhasPorServico(const Decimal& deducoes);
    void completarCodigosLinha(TnItemDiscriminacao& linha, const TnItemRps& item);
    QString linhasDosServicos();
    // The line of the item `i` in the discrimination (none when it does not enter) appended to `r`.
    void acrescentarLinhaServico(QString& r, const TnItemRps& i) const;
    // Writes `conteudo` to `nome`, or to the next free name, and returns it.
    QString gravarSemSobrescrever(const QString& conteudo, const QString& nome);
    void relatarCliente(const QString& texto);

    bool FIgnorarEnvio = false;
    // The schema lengths read in the run (LimiteNoEsquema), by "parent/field",
    // and the system they were read for.
    QHash<QString, TnLimiteTextoXsd> FLimitesEsquema;
    // The same by the names of a light tree's elements (literals: kept by address).
    QHash<std::pair<const void*, const void*>, TnLimiteTextoXsd> FLimitesArvore;
    int FSistemaLimites = -1;
    // The schema file of the run's row, found once per run (per row).
    QString FArquivoEsquema;
    int FSistemaArquivoEsquema = -1;
    // The structure of the current RPS by `AValidar` (given the schema
    // file), its breaks reported as VerificarEstruturaNoEsquema says.
    void relatarEstrutura(bool ATextosRecusados, const std::function<QList<TnProblemaEstruturaXsd>(const QString&)>& AValidar);
    // The codes of the discrimination lines being made.
    QString FCodigoMunicipalLinhas;
    bool FAtividadeCnaeLinhas = false;
    // The rows of the invoice and complement cursors, read a block at a time.
    std::unique_ptr<TnBlocosRps<TnNotaRps>> FBlocosNotas;
    std::unique_ptr<TnBlocosRps<TnComplementoRps>> FBlocosComplementos;
    QList<TnItemRps> FItens;
    QList<TnParcelaRps> FParcelas;
    // The range of the invoice cursor (AbrirCursorNotas) and the block of
    // its invoices whose items were read at once: the dataset whose fields
    // convert them, the rows (the values its fields would hold), their typed
    // rows and invoice numbers, the row where the next invoice's start, the
    // last invoice served and the block's last number.
    void lerBlocoItens(int ACodigoEscrit, const QString& ASerie, int AInicio, int AFim);
    int FFaixaEscrit = 0, FFaixaInicio = 0, FFaixaFim = 0;
    // SistemaNfseDoEscritorio of the office it was read for (none: read it).
    std::optional<std::pair<int, int>> FSistemaEscritorio;
    // The first due dates of the invoices numbered FVencimentosInicio to FVencimentosFim that have one.
    QHash<int, QDate> FVencimentos;
    int FVencimentosInicio = 0, FVencimentosFim = -1;
    QString FFaixaSerie;
    // The fields of the block's columns (kept from run to run) and the
    // readers of its two statements over them.
    struct TnModeloItensRps {
        std::unique_ptr<TnClientDataSet> Campos; // before the readers, which refer to it
        std::unique_ptr<TnLeitorItensRps> Leitores[2];
        int ColunaNumero = -1; // the invoice's number in the block's rows
    };
    std::shared_ptr<TnModeloItensRps> FModeloItens;
    std::vector<QVector<QVariant>> FLinhasBloco;
    QList<TnItemRps> FItensBloco;
    std::vector<int> FNumerosBloco;
    int FPosicaoBloco = 0;
    int FBlocoEscrit = 0, FBlocoFim = 0, FBlocoUltimoNumero = 0;
    QString FBlocoSerie;
};
