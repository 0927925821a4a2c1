#pragma once
// The lot queries of the ABRASF 2.00 members that ask for the lot once
// (ConsultarLoteRps with the lot's protocol) instead of the situation and
// then the lot: the run, the request and the reading of a CompNfse are
// here; a member supplies its service object and its reader of the answer.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"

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
    // the date as "dd.MM.yyyy HH.mm.ss". False when the CompNfse has no InfNfse.
    bool LerCompNfse(const TnXmlNode& compNfse, TNFSeGerada& nfse) const;
    // The ListaNfse under `resposta`: a success with one NFS-e per entry
    // whose InfNfse has an IdentificacaoRps; without the list, the lot is
    // not ready (a failure asking to try later).
    TRetornoWS LerListaNfse(const TnXmlNode& resposta) const;
    // The failure of an answer without its response element `elemento`, naming the answer file.
    TRetornoWS RespostaSemElemento(const QString& elemento) const;
    // The answer loaded (named by its answer file) with its empty elements removed.
    TnXmlNode CarregarResposta(const QString& AXml);
};

