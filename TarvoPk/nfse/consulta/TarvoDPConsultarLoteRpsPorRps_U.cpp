/*
 * Queries a lot one RPS at a time, from the first number to the last, over a single service
 * object. ConsultarComUmServico loads the data, creates the service and runs the loop;
 * ConsultarRps sends one request and reports its answer. The service exists only during that run,
 * so ConsultarRps must not be called outside it. Confirmed answers can be gathered into one file
 * for the lot.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRpsPorRps_U.h"
#include "nfse/nWsdlMunicipal.h"
#include <QDir>

void TTarvoDPConsultarLoteRpsPorRps::ConsultarCadaRps()
{
    // Answers kept from an earlier run would otherwise be written into this run's file. Both ends
    // of the range are included: 5 to 7 makes three calls, and an end below the start makes none.
    FRespostasConfirmadas.clear();
    for (int n = FNumeroNSInicio; n <= FNumeroNSFim; ++n) ConsultarRps(n);
}

void TTarvoDPConsultarLoteRpsPorRps::ConsultarComUmServico()
{
    PegarDadosConsulta();
    FUrlConsulta = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false);
    FServico = PegarWsdlServicoConsultarLote();
    // The original description is kept so that each RPS builds its own from it, not from the one
    // left by the previous RPS.
    FDescricao = FServico->Descr;
    try {
        ConsultarCadaRps();
    } catch (...) {
        FServico.reset();
        throw;
    }
    FServico.reset();
}

void TTarvoDPConsultarLoteRpsPorRps::ConsultarRps(int ANumero)
{
    // Set before the request is built and the answer read, since MontarXMLConsultaLote takes no
    // number.
    FNumeroRpsAtual = QString::number(ANumero);
    FServico->Descr = DescricaoRps(FDescricao, ANumero);
    FArquivoResposta = FServico->PegarNomeArqLogResponse();
    const QString resposta = FServico->ChamarAndLog(MontarXMLConsultaLote());
    RelatarRetornoConsultaLote(LerRespostaRps(resposta), FArquivoResposta);
}

// This reader ignores the answer and returns a default result.
TRetornoWS TTarvoDPConsultarLoteRpsPorRps::LerRespostaRps(const QString&) { return TRetornoWS(); }

void TTarvoDPConsultarLoteRpsPorRps::GuardarRespostaConfirmada(const TnXmlNode& AResposta)
{
    // The whole file is written again for each confirmed answer, so it stays a complete document
    // with one root even if a later RPS fails.
    FRespostasConfirmadas << AResposta.XML();
    TnUtilNFSE::SalvarArquivoComoUTF8(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFSeGeradas>") + FRespostasConfirmadas.join(QString()) +
            QStringLiteral("</NFSeGeradas>"),
        QDir(FParPastaDestino).filePath(QStringLiteral("NFSe_geradas_Lote_%1.xml").arg(FParNumeroLoteRPS)));
}

QString TTarvoDPConsultarLoteRpsPorRps::RequisicaoConsultaNfseRps(const QString& declaracao, const QString& ns,
                                                                bool tabulacao, int numero, const QString& serie,
                                                                const QString& cnpj, const QString& inscricao)
{
    // The declaration goes in as given, while the namespace and the text values are escaped;
    // tabulacao only adds a tab before Numero.
    return declaracao + QStringLiteral("<ConsultarNfseRpsEnvio xmlns=\"") + EscaparXml(ns) +
           QStringLiteral("\"><IdentificacaoRps>") + (tabulacao ? QStringLiteral("\t") : QString()) +
           QStringLiteral("<Numero>") + QString::number(numero) + QStringLiteral("</Numero><Serie>") + EscaparXml(serie) +
           QStringLiteral("</Serie><Tipo>1</Tipo></IdentificacaoRps><Prestador><CpfCnpj><Cnpj>") + EscaparXml(cnpj) +
           QStringLiteral("</Cnpj></CpfCnpj><InscricaoMunicipal>") + EscaparXml(inscricao) +
           QStringLiteral("</InscricaoMunicipal></Prestador></ConsultarNfseRpsEnvio>");
}
