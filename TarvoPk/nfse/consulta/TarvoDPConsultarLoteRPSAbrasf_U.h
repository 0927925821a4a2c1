#pragma once
// The lot query of the ABRASF pattern: the lot's situation, then, when the
// situation allows, the lot, whose NFS-e are written into the invoice
// complements. Every step is a virtual operation, so that a municipal or
// provider variant replaces only its requests, its services or its readers.
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/nWsdlServico.h"
#include <memory>

class TConsultadorLoteRPSPR0094;

class TTarvoDPConsultarLoteRPSAbrasf : public TTarvoDPConsultarLoteRPS {
public:
    void Consultar() override;

    // ---- the steps, for variants to replace
    virtual QString MontarXMLConsultaSituacao();
    virtual QString MontarXMLConsultaLote();
    virtual std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarSituacaoLote();
    virtual std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote();
    virtual void ChamarAtualizarDadosServicoNotaComplem(const TNFSeGeradaArray& ANFSeGeradas);
    virtual TRetornoWS MontarRetornoWSSituacao(const QString& AXml);
    virtual TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml);

    // Query the lot only after situation 3 or 4 (processed); off after creation.
    bool ConsultarLoteSomenteSituacaoSucesso() const { return FConsultarLoteSomenteQuandoProcessado; }
    void SetConsultarLoteSomenteSituacaoSucesso(bool v) { FConsultarLoteSomenteQuandoProcessado = v; }

    // The outcome of a lot answer: on success its NFS-e written into the
    // complements and listed at level 5, else its messages at level 0; then
    // the answer file.
    void RelatarRetornoConsultaLote(const TRetornoWS& ARetorno, const QString& AArquivo);
    // The issued NFS-e of an InfNfse, for RPS `ANumeroRps` of series
    // `ASerie`: the first CodigoVerificacao, DataEmissao ("dd.MM.yyyy
    // HH.mm.ss", kept as read when it does not read) and Numero below it.
    TNFSeGerada NFSeDoInfNfse(const TnXmlNode& AInfNfse, const QString& ANumeroRps, const QString& ASerie) const;

    QString FUrlConsulta;
    bool FConsultarLoteSomenteQuandoProcessado = false;

protected:
    // `ALeitor` reading into nXMLDocument1 for this office, lot, folder and answer file.
    void PrepararLeitor(TConsultadorLoteRPSPR0094& ALeitor);
    // The answer file the reader names when the answer cannot be read.
    QString FArquivoResposta;
};

// The ABRASF 1.00 schema namespace of the default requests.
inline const QString SnNamespaceAbrasf100 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");

// The ABRASF 1.00 query request `elemento` in namespace `ns` with the
// office's CNPJ, registration and the lot's protocol, each escaped; the
// blanks between the tags are part of the text.
QString RequisicaoConsultaAbrasf100(const QString& elemento, const QString& ns, const QString& cnpj, const QString& im,
                                   const QString& protocolo);
// The same request with `declaracoes` on its root in place of the default
// namespace, and `atributosPrestador` (" id=..." or empty) on Prestador.
QString RequisicaoConsultaAbrasf(const QString& elemento, const QString& declaracoes, const QString& atributosPrestador,
                                 const QString& cnpj, const QString& im, const QString& protocolo);
