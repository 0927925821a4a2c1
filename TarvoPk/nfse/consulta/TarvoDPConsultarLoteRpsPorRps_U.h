#pragma once
// The lot queries that ask the provider RPS by RPS (ConsultarNfseRps) for
// every RPS number of the lot's protocol row, from its first to its last.
// Each RPS's exchange is logged under a name of its own (the query's
// description + "_RPS_" + the number), so none overwrites another's.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"

class TTarvoDPConsultarLoteRpsPorRps : public TTarvoDPConsultarLoteRPSAbrasf {
public:
    // ConsultarRps for each number from FNumeroNSInicio to FNumeroNSFim
    // (none when the last is below the first).
    void ConsultarCadaRps();
    // The run of a query whose one service (PegarWsdlServicoConsultarLote,
    // at "URLConsulta") serves every RPS: the lot's data, then each RPS.
    void ConsultarComUmServico();
    // One RPS through that service: the request of MontarXMLConsultaLote
    // for FNumeroRpsAtual, its answer read by LerRespostaRps and reported.
    virtual void ConsultarRps(int ANumero);
    virtual TRetornoWS LerRespostaRps(const QString& AResposta);

    static QString DescricaoRps(const QString& ADescricao, int ANumero)
    {
        return ADescricao + QStringLiteral("_RPS_") + QString::number(ANumero);
    }
    // ConsultarNfseRpsEnvio with `ns` as default namespace (after the
    // declaration `declaracao`, when any): IdentificacaoRps (a TAB first
    // when `tabulacao`) with Numero, Serie and Tipo 1, then Prestador with
    // CpfCnpj/Cnpj and InscricaoMunicipal; every value escaped.
    static QString RequisicaoConsultaNfseRps(const QString& declaracao, const QString& ns, bool tabulacao, int numero,
                                            const QString& serie, const QString& cnpj, const QString& inscricao);
    // Keeps the answer of a confirmed RPS in "NFSe_geradas_Lote_<lot>.xml",
    // with those of the RPS confirmed before it in the run.
    void GuardarRespostaConfirmada(const TnXmlNode& AResposta);

    QString FNumeroRpsAtual;

private:
    QStringList FRespostasConfirmadas;
    std::unique_ptr<TWsdlServico> FServico;
    QString FDescricao;
};
