#pragma once
// The lot queries of the ABRASF 1.00 members that send to a municipal web
// service.
//
// A member is the ABRASF query level plus one row of the query table,
// TnPerfilConsultaMembro, found by its class name: its situation and lot
// services and the configuration keys of their addresses, whether the lot
// is asked for only once processed, the form of its requests and where the
// series of its NFS-e comes from. A member class adds only the readers whose
// code truly differs.
#include "nfse/nCriarWsdlServico.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"

// The requests of the situation and of the lot.
enum class TnRequisicaoConsultaMembro {
    Base,                // the ABRASF 1.00 request
    SemNamespace,        // its root in no namespace, declaring xsi and xsd
    EnvelopeArg,         // the operation's Arg in the standard SOAP envelope, no blanks
    PrestadorAssinado,   // in the provider's namespace, Prestador id="assinar" signed
};
// The lot reader.
enum class TnLeitorLoteMembro { Base, InfNfseComPosicaoExtra };

struct TnPerfilConsultaMembro {
    const char* Classe = "";
    TnCriarWsdlServico Situacao = nullptr;
    TnCriarWsdlServico Lote = nullptr;
    const char* ChaveSituacao = "URLConsulta";
    const char* ChaveLote = "URLConsulta";
    bool SomenteQuandoProcessado = true;
    TnRequisicaoConsultaMembro Requisicao = TnRequisicaoConsultaMembro::Base;
    TnLeitorLoteMembro Leitor = TnLeitorLoteMembro::Base;
    // The series of every NFS-e is the one of the protocol row that carries
    // the lot's protocol, whatever the answer says.
    bool SerieDoProtocolo = false;
};

// The row of a member class; raises for a class without one.
const TnPerfilConsultaMembro& PerfilConsultaMembro(const char* classe);

class TTarvoConsultaMembroAbrasf : public TTarvoDPConsultarLoteRPSAbrasf {
public:
    explicit TTarvoConsultaMembroAbrasf(const char* classe);

    void Consultar() override;
    QString MontarXMLConsultaSituacao() override;
    QString MontarXMLConsultaLote() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarSituacaoLote() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    void ChamarAtualizarDadosServicoNotaComplem(const TNFSeGeradaArray& ANFSeGeradas) override;
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;

    const TnPerfilConsultaMembro& FPerfil;

private:
    QString Requisicao(const QString& operacao);
};
