#pragma once
// The lot queries of the ABRASF 2.00 members that ask for the lot once
// (ConsultarLoteRps with the lot's protocol) instead of the situation and
// then the lot: the run, the request and the reading of a CompNfse are
// here; a member supplies its service object and its reader of the answer.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"

// How a member reads the answer to ConsultarLoteRps.
struct TnLeituraConsultaLote {
    // The message lists, in order: the first that has entries refuses the lot.
    QStringList ListasMensagens{QStringLiteral("ListaMensagemRetornoLote")};
    // A message's text is its first child's " - " its second's (else its
    // Codigo's " - " its Mensagem's).
    bool MensagemPorPosicao = false;
    // The NFS-e file holds the answer as read (else an ArrayOfTcCompNfse of
    // the InfNfse, ISO-8859-1).
    bool ArquivoComResposta = false;
    // The issue date's text in the NFS-e read.
    QString FormatoData = QStringLiteral("dd.MM.yyyy HH.mm.ss");
    // An answer without ConsultarLoteRpsResposta is refused naming the
    // answer file (else the lot is taken as not ready).
    bool ExigirResposta = false;
};

class TTarvoDPConsultarLoteRPSAbrasf2 : public TTarvoDPConsultarLoteRPSAbrasf {
public:
    // The request, the answer read by MontarRetornoWSConsultaLote, the NFS-e
    // written on success, the outcome and the answer file in the tree of
    // the process that asked.
    void Consultar() override;
    // The same from the request on, for a query that reads its office and
    // lot data itself (and may ask the lot's situation first).
    void ConsultarLoteEReportar();
    // ConsultarLoteRpsEnvio of the ABRASF 2 schema: the office's CNPJ, its
    // registration (InscricaoPrestador) and the protocol, every value
    // escaped.
    QString MontarXMLConsultaLote() override;
    // The registration as the request carries it (as stored).
    virtual QString InscricaoPrestador();

    // One issued NFS-e of a CompNfse (its first InfNfse and IdentificacaoRps);
    // the date as `formatoData`. False when the CompNfse has no InfNfse.
    bool LerCompNfse(const TnXmlNode& compNfse, TNFSeGerada& nfse,
                     const QString& formatoData = QStringLiteral("dd.MM.yyyy HH.mm.ss")) const;
    // ConsultarLoteRpsResposta read as `leitura` says: its messages refuse
    // the lot; else its ListaNfse is a success, one NFS-e per CompNfse with
    // an InfNfse, written to "NFSe_geradas_Lote_<lot>.xml" in the
    // destination folder; else the lot is not ready.
    TRetornoWS LerConsultaLote(const QString& AXml, const TnLeituraConsultaLote& leitura);
    // The ListaNfse under `resposta`: a success with one NFS-e per entry
    // whose InfNfse has an IdentificacaoRps; without the list, the lot is
    // not ready (a failure asking to try later).
    TRetornoWS LerListaNfse(const TnXmlNode& resposta) const;
    // The failure of an answer without its response element `elemento`, naming the answer file.
    TRetornoWS RespostaSemElemento(const QString& elemento) const;
    // The answer loaded (named by its answer file) with its empty elements removed.
    TnXmlNode CarregarResposta(const QString& AXml);
};

