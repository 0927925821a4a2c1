#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "cadastros/nDocumentoFederal.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "nfse/nUtilNFSE.h"
#include "registration/nFormResource.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

N_REGISTRAR_CLASSE(TTarvoGerarArqRPS);

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A column of a cursor and the field of the process that takes its position.
struct ResolucaoIx {
    const char* Coluna;
    int TTarvoGerarArqRPS::*Campo;
};

const ResolucaoIx kIxNotas[] = {
    {"CODIGOESCRIT", &TTarvoGerarArqRPS::ixCODIGOESCRIT},
    {"SITUACAOTRIBUTARIAIPM", &TTarvoGerarArqRPS::ixSITUACAOTRIBUTARIAIPM},
    {"DESCRPADRAOSERVICOS", &TTarvoGerarArqRPS::ixDescrPadraoServicos},
    {"SERIERPS", &TTarvoGerarArqRPS::ixServicoNotaSERIERPS},
    {"DEDUZIRRESSARCIMENTOS", &TTarvoGerarArqRPS::ixServicoNotaDEDUZIRRESSARCIMENTOS},
    {"SOMARDESCONTOS", &TTarvoGerarArqRPS::ixServicoNotaSOMARDESCONTOS},
    {"ALIQUOTAISSPADRAO", &TTarvoGerarArqRPS::ixServicoNotaALIQUOTAISSPADRAO},
    {"NUMEROCADMOBCONTRIB", &TTarvoGerarArqRPS::ixServicoNotaNUMEROCADMOBCONTRIB},
    {"AEDFESCRIT", &TTarvoGerarArqRPS::ixAEDFEscrit},
    {"CODIGOTRIBMUNICSIMPLESNACIONAL", &TTarvoGerarArqRPS::ixCfgEscritCODIGOTRIBMUNICSIMPLESNACIONAL},
    {"OPCAOENVIOBASECALCULO", &TTarvoGerarArqRPS::ixOPCAOENVIOBASECALCULO},
    {"NATUREZATRIBUTACAO", &TTarvoGerarArqRPS::ixNATUREZATRIBUTACAO},
    {"USALEITRANSPARENCIA", &TTarvoGerarArqRPS::ixUSALEITRANSPARENCIA},
    {"CODIGOSERVICOIBPT", &TTarvoGerarArqRPS::ixCODIGOSERVICOIBPT},
    {"CODIGOLEITRANSP", &TTarvoGerarArqRPS::ixCODIGOLEITRANSP},
    {"RESPONSAVELRETENCAOISS", &TTarvoGerarArqRPS::ixRESPONSAVELRETENCAOISS},
    {"TIPOTRIBUTACAOISSRETIDO", &TTarvoGerarArqRPS::ixTIPOTRIBUTACAOISSRETIDO},
    {"DESCRLEITRANSP", &TTarvoGerarArqRPS::ixDESCRLEITRANSP},
    {"USAALIQUOTAPADRAOTRANSP", &TTarvoGerarArqRPS::ixUSAALIQUOTAPADRAOTRANSP},
    {"ALIQUOTAPADRAOTRANSP", &TTarvoGerarArqRPS::ixALIQUOTAPADRAOTRANSP},
    {"NOMEESCRIT", &TTarvoGerarArqRPS::ixServicoNotaNOMEESCRIT},
    {"TIPO", &TTarvoGerarArqRPS::ixTIPO},
    {"CODIGOEMPRESA", &TTarvoGerarArqRPS::ixCODIGOEMPRESA},
    {"CODIGOESTAB", &TTarvoGerarArqRPS::ixCODIGOESTAB},
    {"INSCRFEDERAL", &TTarvoGerarArqRPS::ixINSCRFEDERAL},
    {"NOMEESTAB", &TTarvoGerarArqRPS::ixNOMEESTAB},
    {"INSCRMUNICESTAB", &TTarvoGerarArqRPS::ixINSCRMUNICESTAB},
    {"DDDFONEESTAB", &TTarvoGerarArqRPS::ixServicoNotaDDDFONEESTAB},
    {"NUMEROFONEESTAB", &TTarvoGerarArqRPS::ixServicoNotaNUMEROFONEESTAB},
    {"TIPOINSCRESCRIT", &TTarvoGerarArqRPS::ixTipoInscrEscrit},
    {"INSCRESTADUALESTAB", &TTarvoGerarArqRPS::ixInscrEstadPrestador},
    {"NOMEFANTASIAESCRIT", &TTarvoGerarArqRPS::ixServicoNotaNOMEFANTASIAESCRIT},
    {"DESCRTIPOLOGRAD", &TTarvoGerarArqRPS::ixDESCRTIPOLOGRAD},
    {"ENDERECOESTAB", &TTarvoGerarArqRPS::ixENDERECOESTAB},
    {"NUMENDERESTAB", &TTarvoGerarArqRPS::ixNUMENDERESTAB},
    {"COMPLENDERESTAB", &TTarvoGerarArqRPS::ixCOMPLENDERESTAB},
    {"BAIRROENDERESTAB", &TTarvoGerarArqRPS::ixBAIRROENDERESTAB},
    {"CEPENDERESTAB", &TTarvoGerarArqRPS::ixCEPENDERESTAB},
    {"EMAILESTAB", &TTarvoGerarArqRPS::ixEMAILESTAB},
    {"CODIGOCNAEESTAB", &TTarvoGerarArqRPS::ixServicoNotaCodigoCnaeEstab},
    {"CODIGOMUNICESTAB", &TTarvoGerarArqRPS::ixCODIGOMUNICESTAB},
    {"SIGLAESTADOESTAB", &TTarvoGerarArqRPS::ixSIGLAESTADOESTAB},
    {"INSCRMUNICESTABCLIENTE", &TTarvoGerarArqRPS::ixServicoNotaINSCRMUNICESTABCLIENTE},
    {"SERIENS", &TTarvoGerarArqRPS::ixSERIENS},
    {"DATAEMISSAONS", &TTarvoGerarArqRPS::ixDATAEMISSAONS},
    {"NUMERONS", &TTarvoGerarArqRPS::ixNUMERONS},
    {"OPERACAO", &TTarvoGerarArqRPS::ixOPERACAO},
    {"VALORBRUTO", &TTarvoGerarArqRPS::ixVALORBRUTO},
    {"DATABASENS", &TTarvoGerarArqRPS::ixDATABASENS},
    {"OBSERVNOTA", &TTarvoGerarArqRPS::ixOBSERVNOTA},
    {"ALIQISSNOTA", &TTarvoGerarArqRPS::ixALIQISSNOTA},
    {"ALIQISSRETIDONOTA", &TTarvoGerarArqRPS::ixALIQISSRETIDONOTA},
    {"ALIQIRRF", &TTarvoGerarArqRPS::ixServicoNotaALIQIRRF},
    {"ALIQCSLL", &TTarvoGerarArqRPS::ixServicoNotaALIQCSLL},
    {"ALIQPIS", &TTarvoGerarArqRPS::ixServicoNotaALIQPIS},
    {"ALIQCOFINS", &TTarvoGerarArqRPS::ixServicoNotaALIQCOFINS},
    {"ALIQINSS", &TTarvoGerarArqRPS::ixServicoNotaALIQINSS},
    {"VALORBONIF", &TTarvoGerarArqRPS::ixServicoNotaVALORBONIF},
    {"VALORISS", &TTarvoGerarArqRPS::ixServicoNotaVALORISS},
    {"VALORISSRETIDO", &TTarvoGerarArqRPS::ixServicoNotaVALORISSRETIDO},
    {"VALORIRRF", &TTarvoGerarArqRPS::ixServicoNotaVALORIRRF},
    {"VALORINSS", &TTarvoGerarArqRPS::ixServicoNotaVALORINSS},
    {"VALORPIS", &TTarvoGerarArqRPS::ixServicoNotaVALORPIS},
    {"VALORCOFINS", &TTarvoGerarArqRPS::ixServicoNotaVALORCOFINS},
    {"VALORCSLL", &TTarvoGerarArqRPS::ixServicoNotaVALORCSLL},
    {"VISTAPRAZO", &TTarvoGerarArqRPS::ixServicoNotaVISTAPRAZO},
    {"VALORLIQUIDO", &TTarvoGerarArqRPS::ixServicoNotaVALORLIQUIDO},
    {"VALORSERVICO", &TTarvoGerarArqRPS::ixServicoNotaVALORSERVICO},
    {"BASEISS", &TTarvoGerarArqRPS::ixBASEISS},
    {"BASEIRRF", &TTarvoGerarArqRPS::ixBASEIRRF},
    {"BASEINSS", &TTarvoGerarArqRPS::ixBASEINSS},
    {"BASEPIS", &TTarvoGerarArqRPS::ixBASEPIS},
    {"BASECOFINS", &TTarvoGerarArqRPS::ixBASECOFINS},
    {"BASECSLL", &TTarvoGerarArqRPS::ixBASECSLL},
    {"BASEISSRETIDO", &TTarvoGerarArqRPS::ixBASEISSRETIDO},
    {"CodigoEmpresaCliente", &TTarvoGerarArqRPS::ixCodigoEmpresaCliente},
    {"TOMADOR_DOC", &TTarvoGerarArqRPS::ixTOMADOR_DOC},
    {"TIPOINSCR", &TTarvoGerarArqRPS::ixTIPOINSCR},
    {"TOMADOR_RAZAO", &TTarvoGerarArqRPS::ixTOMADOR_RAZAO},
    {"TOMADOR_FANTASIA", &TTarvoGerarArqRPS::ixTOMADOR_FANTASIA},
    {"EMAILCLIENTE", &TTarvoGerarArqRPS::ixEMAILCLIENTE},
    {"INSCRESTADTOMADOR", &TTarvoGerarArqRPS::ixINSCRESTADTOMADOR},
    {"DDDFONECLIENTE", &TTarvoGerarArqRPS::ixDDDFONECLIENTE},
    {"NUMEROFONECLIENTE", &TTarvoGerarArqRPS::ixNUMEROFONECLIENTE},
    {"SITUACAOCLIENTE", &TTarvoGerarArqRPS::ixSITUACAOCLIENTE},
    {"CODIGOCLIENTE", &TTarvoGerarArqRPS::ixCODIGOCLIENTE},
    {"CEPENDERCLIENTE", &TTarvoGerarArqRPS::ixCEPENDERCLIENTE},
    {"ENDERECOCLIENTE", &TTarvoGerarArqRPS::ixENDERECOCLIENTE},
    {"LOGRADCLIENTE", &TTarvoGerarArqRPS::ixLOGRADCLIENTE},
    {"NUMENDERCLIENTE", &TTarvoGerarArqRPS::ixNUMENDERCLIENTE},
    {"COMPLENDERCLIENTE", &TTarvoGerarArqRPS::ixCOMPLENDERCLIENTE},
    {"BAIRROENDERCLIENTE", &TTarvoGerarArqRPS::ixBAIRROENDERCLIENTE},
    {"CODIGOMUNICCLIENTE", &TTarvoGerarArqRPS::ixServicoNotaCODIGOMUNICCLIENTE},
    {"NOMEMUNIC", &TTarvoGerarArqRPS::ixNOMEMUNIC},
    {"CODIGOMUNICRAIS", &TTarvoGerarArqRPS::ixCODIGOMUNICRAIS},
    {"CODIGOESTADCLIENTE", &TTarvoGerarArqRPS::ixCODIGOESTADCLIENTE},
    {"CODIGOFEDERALCLIENTE", &TTarvoGerarArqRPS::ixServicoNotaCODIGOFEDERALCLIENTE},
    {"SIGLAESTADO", &TTarvoGerarArqRPS::ixSIGLAESTADO},
    {"CODIGOPAIS", &TTarvoGerarArqRPS::ixCODIGOPAIS},
    {"NOMEPAISCLIENTE", &TTarvoGerarArqRPS::ixServicoNotaNOMEPAISCLIENTE},
    {"INSCRMUNIC", &TTarvoGerarArqRPS::ixINSCRMUNIC},
    {"DDDFAXCLIENTE", &TTarvoGerarArqRPS::ixDDDFAXCLIENTE},
    {"NUMEROFAXCLIENTE", &TTarvoGerarArqRPS::ixNUMEROFAXCLIENTE},
    {"ESTADOBRASIL", &TTarvoGerarArqRPS::ixServicoNotaESTADOBRASIL},
    {"CODIGOIBGEESTADO", &TTarvoGerarArqRPS::ixServicoNotaCODIGOIBGEESTADO},
    {"DDDFONEPESSOA", &TTarvoGerarArqRPS::ixDDDFONEPESSOA},
    {"NUMEROFONEPESSOA", &TTarvoGerarArqRPS::ixNUMEROFONEPESSOA},
    {"SIGLAESTADOPESSOA", &TTarvoGerarArqRPS::ixServicoNotaSIGLAESTADOPESSOA},
    {"CODIGOMUNICPESSOA", &TTarvoGerarArqRPS::ixServicoNotaCODIGOMUNICPESSOA},
    {"INSCRMUNICPESSOACLIENTE", &TTarvoGerarArqRPS::ixServicoNotaINSCRMUNICPESSOACLIENTE},
    {"SIGLAESTADOESCRIT", &TTarvoGerarArqRPS::ixSIGLAESTADOESCRIT},
    {"CODIGOMUNICESCRIT", &TTarvoGerarArqRPS::ixServicoNotaCODIGOMUNICESCRIT},
    {"CODIGORAISESCRIT", &TTarvoGerarArqRPS::ixCODIGORAISESCRIT},
    {"CODIGOFEDERALESCRIT", &TTarvoGerarArqRPS::ixServicoNotaCODIGOFEDERALESCRIT},
    {"NOMEMUNICESCRIT", &TTarvoGerarArqRPS::ixNOMEMUNICESCRIT},
    {"CODIGOESTADESCRIT", &TTarvoGerarArqRPS::ixCODIGOESTADESCRIT},
    {"CODIGOPAISESCRIT", &TTarvoGerarArqRPS::ixCODIGOPAISESCRIT},
    {"CFPS", &TTarvoGerarArqRPS::ixServicoNotaCFPS},
    {"REGIMEAPURACAOTRIBUTARIA", &TTarvoGerarArqRPS::ixCfgEscritRegimeApuracaoTributaria},
    {"TIPOVALORSERVICO", &TTarvoGerarArqRPS::ixTIPOVALORSERVICO},
};

const ResolucaoIx kIxComplemento[] = {
    {"SIGLAESTADOLOCALPREST", &TTarvoGerarArqRPS::ixComplemSIGLAESTADOLOCALPREST},
    {"SITUACAOTRIBUTARIAIPM", &TTarvoGerarArqRPS::ixComplemSITUACAOTRIBUTARIAIPM},
    {"SIGLAESTADOLOCALTRIB", &TTarvoGerarArqRPS::ixComplemSIGLAESTADOLOCALTRIB},
    {"CODIGOMUNICLOCALTRIB", &TTarvoGerarArqRPS::ixComplemCODIGOMUNICLOCALTRIB},
    {"CODIGOMUNICRAISLOCALTRIB", &TTarvoGerarArqRPS::ixComplemCODIGOMUNICRAISLOCALTRIB},
    {"ESTADOTRIBBRASIL", &TTarvoGerarArqRPS::ixComplemESTADOTRIBBRASIL},
    {"REGIMEESPECIALTRIBUTACAO", &TTarvoGerarArqRPS::ixComplemREGIMEESPECIALTRIBUTACAO},
    {"OPTANTESIMPLESNACIONAL", &TTarvoGerarArqRPS::ixComplemOPTANTESIMPLESNACIONAL},
    {"INCENTIVADORCULTURAL", &TTarvoGerarArqRPS::ixComplemINCENTIVADORCULTURAL},
    {"NUMERORPSSUBSTITUIDO", &TTarvoGerarArqRPS::ixComplemNUMERORPSSUBSTITUIDO},
    {"SERIERPSSUBSTITUIDO", &TTarvoGerarArqRPS::ixComplemSERIERPSSUBSTITUIDO},
    {"TIPORPSSUBSTITUIDO", &TTarvoGerarArqRPS::ixComplemTIPORPSSUBSTITUIDO},
    {"CODIGOCNAESERVICO", &TTarvoGerarArqRPS::ixComplemCODIGOCNAESERVICO},
    {"CODIGOTRIBMUNICSERVICO", &TTarvoGerarArqRPS::ixComplemCODIGOTRIBMUNICSERVICO},
    {"RAZAOSOCIALINTERMSERVICO", &TTarvoGerarArqRPS::ixComplemRAZAOSOCIALINTERMSERVICO},
    {"DOCUMENTOINTERMSERVICO", &TTarvoGerarArqRPS::ixComplemDOCUMENTOINTERMSERVICO},
    {"INSCRICAOMUNICINTERMSERVICO", &TTarvoGerarArqRPS::ixComplemINSCRICAOMUNICINTERMSERVICO},
    {"CODIGOOBRACONTRUCAOCIVIL", &TTarvoGerarArqRPS::ixComplemCODIGOOBRACONTRUCAOCIVIL},
    {"ARTCONTRUCAOCIVIL", &TTarvoGerarArqRPS::ixComplemARTCONTRUCAOCIVIL},
    {"NOMEMUNIC", &TTarvoGerarArqRPS::ixComplemNOMEMUNIC},
    {"CODIGOESTAD", &TTarvoGerarArqRPS::ixComplemCODIGOESTAD},
    {"CODIGORAIS", &TTarvoGerarArqRPS::ixComplemCODIGORAIS},
    {"RPSSUBSTITUIDO", &TTarvoGerarArqRPS::ixComplemRPSSUBSTITUIDO},
    {"INTERMSERVICO", &TTarvoGerarArqRPS::ixComplemINTERMSERVICO},
    {"CONSTRUCAOCIVIL", &TTarvoGerarArqRPS::ixComplemCONSTRUCAOCIVIL},
    {"NUMEROPROCESSO", &TTarvoGerarArqRPS::ixComplemNUMEROPROCESSO},
    {"DATAPRESTACAOSERVICO", &TTarvoGerarArqRPS::ixComplemDATAPRESTACAOSERVICO},
    {"CODIGOFEDERAL", &TTarvoGerarArqRPS::ixComplemCODIGOFEDERAL},
};

const ResolucaoIx kIxParcelas[] = {
    {"NUMERONS", &TTarvoGerarArqRPS::ixCRNUMERONS},
    {"NUMERODCTOCR", &TTarvoGerarArqRPS::ixCRNUMERODCTOCR},
    {"DATAVENCIMENTO", &TTarvoGerarArqRPS::ixCRDATAVCTOCR},
    {"VALOR", &TTarvoGerarArqRPS::ixCRVALORCR},
};

const ResolucaoIx kIxItens[] = {
    {"CODIGOSERVICOESCRIT", &TTarvoGerarArqRPS::ixCODIGOSERVICOESCRIT},
    {"DESCRSERVICOESCRIT", &TTarvoGerarArqRPS::ixDESCRSERVICOESCRIT},
    {"VALORTOTALSERVNOTAITEM", &TTarvoGerarArqRPS::ixVALORTOTALSERVNOTAITEM},
    {"VALORBONIF", &TTarvoGerarArqRPS::ixVALORBONIF},
    {"CODIGOMUNICIPAL", &TTarvoGerarArqRPS::ixCODIGOMUNICIPAL},
    {"CODIGOATIVFEDERAL", &TTarvoGerarArqRPS::ixCODIGOCODIGOCNAEITEMNOTA},
    {"OBSSERVNOTAITEM", &TTarvoGerarArqRPS::ixOBSSERVNOTAITEM},
    {"ALIQISS", &TTarvoGerarArqRPS::ixALIQISS},
    {"ALIQISSRETIDO", &TTarvoGerarArqRPS::ixALIQISSRETIDO},
    {"VALORISS", &TTarvoGerarArqRPS::ixVALORISS},
    {"VALORISSRETIDO", &TTarvoGerarArqRPS::ixVALORISSRETIDO},
    {"VALORIRRF", &TTarvoGerarArqRPS::ixVALORIRRF},
    {"VALORINSS", &TTarvoGerarArqRPS::ixVALORINSS},
    {"VALORPIS", &TTarvoGerarArqRPS::ixVALORPIS},
    {"VALORCOFINS", &TTarvoGerarArqRPS::ixVALORCOFINS},
    {"VALORCSLL", &TTarvoGerarArqRPS::ixVALORCSLL},
    {"VISTAPRAZO", &TTarvoGerarArqRPS::ixVISTAPRAZO},
    {"TIPOSERVICO", &TTarvoGerarArqRPS::ixTIPOSERVICO},
    {"VALORLIQUIDO", &TTarvoGerarArqRPS::ixVALORLIQUIDO},
    {"QTDADESERVNOTAITEM", &TTarvoGerarArqRPS::ixItemQTDADESERVNOTAITEM},
    {"VALORUNITSERVNOTAITEM", &TTarvoGerarArqRPS::ixItemVALORUNITSERVNOTAITEM},
    {"BASEISS", &TTarvoGerarArqRPS::ixItemBASEISS},
    {"BASEISSRETIDO", &TTarvoGerarArqRPS::ixItemBASEISSRETIDO},
    {"ALIQCOFINS", &TTarvoGerarArqRPS::ixItemAliqCofins},
    {"ALIQCSLL", &TTarvoGerarArqRPS::ixItemAliqCsll},
    {"ALIQINSS", &TTarvoGerarArqRPS::ixItemAliqInss},
    {"ALIQIRRF", &TTarvoGerarArqRPS::ixItemAliqIrrf},
    {"ALIQPIS", &TTarvoGerarArqRPS::ixItemAliqPis},
    {"UNIDSERVICOESCRIT", &TTarvoGerarArqRPS::ixUNIDSERVICOESCRIT},
    {"ALIQUOTALEITRANSP", &TTarvoGerarArqRPS::ixALIQUOTALEITRANSP},
    {"USALEITRANSPARENCIA", &TTarvoGerarArqRPS::ixUSALEITRANSP},
};

template <size_t N>
void resolver(TTarvoGerarArqRPS& p, const TnClientDataSet& ds, const ResolucaoIx (&tabela)[N])
{
    for (const ResolucaoIx& r : tabela) p.*(r.Campo) = ds.FieldIndex(QString::fromLatin1(r.Coluna));
}

// ---- reading the current row of a cursor by position
TnField* campo(const TnClientDataSet* ds, int ix)
{
    if (!ds || !ds->Active() || ix < 0 || ix >= ds->FieldCount() || ds->IsEmpty()) return nullptr;
    return ds->Field(ix);
}

QVariant valor(const TnClientDataSet* ds, int ix)
{
    TnField* f = campo(ds, ix);
    return f ? f->Value() : QVariant();
}

bool nulo(const TnClientDataSet* ds, int ix)
{
    TnField* f = campo(ds, ix);
    return !f || f->IsNull();
}

QString texto(const TnClientDataSet* ds, int ix)
{
    TnField* f = campo(ds, ix);
    return f && !f->IsNull() ? f->AsString() : QString();
}

int inteiro(const TnClientDataSet* ds, int ix) { return VarToIntDef(valor(ds, ix), 0); }

// Amounts and rates as they are stored (a binary floating-point value of
// SQLite through its shortest text); null counts as 0.
Decimal numero(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return Decimal();
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return Decimal();
    return Decimal::fromVariant(v, 6);
}

Decimal numero(const TnClientDataSet* ds, int ix) { return numero(valor(ds, ix)); }

// By column name (columns without a position field).
QVariant valorPorNome(const TnClientDataSet* ds, const char* coluna)
{
    return ds ? valor(ds, ds->FieldIndex(QString::fromLatin1(coluna))) : QVariant();
}

QString dinheiroBR(const Decimal& v) { return FormatarValor(v, QStringLiteral("###,##0.00")); }

// Control characters other than line breaks and tabs taken out of a text
// that goes into a document.
QString LimparString(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (c.unicode() >= 0x20 || c == u'\r' || c == u'\n' || c == u'\t') r.append(c);
    return r;
}

QString primeiroEmail(const QString& emails)
{
    const qsizetype i = emails.indexOf(u';');
    return (i >= 0 ? emails.left(i) : emails).left(80);
}

QString cortar(const QString& s, int tam) { return tam > 0 ? s.left(tam) : s; }

} // namespace

// ==== stand-in of the NFS-e COM component

QString nZelborNFSE_Interface::EscolherCertificado()
{
    try {
        return nCertificadoNFSe::PegarCertificado(nCertificadoNFSe::EscritorioSelecionado());
    } catch (const EnException&) {
        return QString();
    }
}

void nZelborNFSE_Interface::Executar()
{
    if (Propriedade(QStringLiteral("Operacao")) == QLatin1String("Cancelamento")
        && Propriedade(QStringLiteral("Provedor")) == QLatin1String("DSFNET")) {
        m_retorno = CancelarNFSeDSFComponente(*this);
        return;
    }
    throw EnException(QStringLiteral("O componente NFS-e externo não existe nesta instalação: a operação \"%1\" "
                                     "não pode ser executada por ele.")
                          .arg(Propriedade(QStringLiteral("Operacao"))));
}

std::shared_ptr<nZelborNFSE_Interface> CriarComponenteNFSeCOM() { return std::make_shared<nZelborNFSE_Interface>(); }

// ==== the process

TTarvoGerarArqRPS::TTarvoGerarArqRPS()
{
    Esperar = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

TTarvoGerarArqRPS::~TTarvoGerarArqRPS()
{
    DestruirCursores();
}

QString TTarvoGerarArqRPS::CaminhoRecurso() const
{
    const QString proprio = TnDMPowerParam::CaminhoRecurso();
    if (QFile::exists(proprio)) return proprio;
    return nCaminhoFormResource(QStringLiteral("TTarvoGerarArqRPS"));
}

namespace {

struct DefCampo {
    const char* Nome;
    TnFieldType Tipo;
    int Tamanho;
};

const DefCampo kCamposCdsRps[] = {
    {"NumeroLote", TnFieldType::Integer, 0},
    {"IdentificacaoRpsNumero", TnFieldType::Integer, 0},
    {"IdentificacaoRpsSerie", TnFieldType::String, 20},
    {"IdentificacaoRpsTipo", TnFieldType::String, 20},
    {"DataEmissao", TnFieldType::DateTime, 0},
    {"NaturezaOperacao", TnFieldType::String, 20},
    {"RegimeEspecialTributacao", TnFieldType::String, 20},
    {"OptanteSimplesNacional", TnFieldType::Boolean, 0},
    {"IncentivadorCultural", TnFieldType::Boolean, 0},
    {"Status", TnFieldType::Boolean, 0},
    {"ServicoValorServicos", TnFieldType::Decimal, 0},
    {"ServicoValorPis", TnFieldType::Decimal, 0},
    {"ServicoValorCofins", TnFieldType::Decimal, 0},
    {"ServicoValorInss", TnFieldType::Decimal, 0},
    {"ServicoValorIr", TnFieldType::Decimal, 0},
    {"ServicoValorCsll", TnFieldType::Decimal, 0},
    {"ServicoIssRetido", TnFieldType::Boolean, 0},
    {"ServicoValorIss", TnFieldType::Decimal, 0},
    {"ServicoValorIssRetido", TnFieldType::Decimal, 0},
    {"ServicoBaseCalculo", TnFieldType::Decimal, 0},
    {"ServicoAliquota", TnFieldType::Decimal, 0},
    {"ServicoAliqPis", TnFieldType::Decimal, 0},
    {"ServicoAliqCofins", TnFieldType::Decimal, 0},
    {"ServicoAliqCsll", TnFieldType::Decimal, 0},
    {"ServicoAliqInss", TnFieldType::Decimal, 0},
    {"ServicoAliqIR", TnFieldType::Decimal, 0},
    {"ServicoValorLiquidoNfse", TnFieldType::Decimal, 0},
    {"ServicoItemListaServico", TnFieldType::String, 20},
    {"ServicoCodigoCnae", TnFieldType::String, 100},
    {"ServicoDiscriminacao", TnFieldType::String, 1000},
    {"ServicoCodigoMunicipio", TnFieldType::Integer, 0},
    {"PrestadorCnpj", TnFieldType::String, 20},
    {"PrestadorInscricaoMunicipal", TnFieldType::String, 50},
    {"PrestadorInscricaoEstadual", TnFieldType::String, 50},
    {"PrestadorCodigoRAIS", TnFieldType::String, 20},
    {"PrestadorCEP", TnFieldType::String, 20},
    {"PrestadorCodigoMunicipio", TnFieldType::Integer, 0},
    {"PrestadorUF", TnFieldType::String, 20},
    {"TomadorInscrFederalTipo", TnFieldType::Integer, 0},
    {"TomadorInscrFederal", TnFieldType::String, 25},
    {"TomadorRazaoSocial", TnFieldType::String, 500},
    {"TomadorEndereco", TnFieldType::String, 500},
    {"TomadorEnderecoNumero", TnFieldType::String, 20},
    {"TomadorEnderecoComplemento", TnFieldType::String, 500},
    {"TomadorEnderecoBairro", TnFieldType::String, 500},
    {"TomadorEnderecoCodigoMunicipio", TnFieldType::String, 50},
    {"TomadorEnderecoUf", TnFieldType::String, 20},
    {"TomadorEnderecoCep", TnFieldType::String, 50},
    {"TomadorContatoTelefone", TnFieldType::String, 100},
    {"TomadorEmail", TnFieldType::String, 500},
    {"IxCurEscritorio", TnFieldType::Integer, 0},
    {"IxCurComplemento", TnFieldType::Integer, 0},
    {"ServicoCodigoTributacaoMunicipio", TnFieldType::String, 100},
    {"ServicoCodigoTributacaoNacional", TnFieldType::String, 100},
    {"CodigoMunicRaisLocalTrib", TnFieldType::String, 20},
    {"NumeroProcesso", TnFieldType::String, 200},
    {"SerieRPSSubstituido", TnFieldType::String, 20},
    {"TipoRPSSubstituido", TnFieldType::String, 20},
    {"NumeroRPSSubstituido", TnFieldType::String, 20},
    {"TemRPSSubstituido", TnFieldType::Boolean, 0},
    {"TomadorEnderecoNomeMunic", TnFieldType::String, 200},
    {"TomadorNomeFantasia", TnFieldType::String, 200},
    {"TomadorInscricaoMunicipal", TnFieldType::String, 50},
    {"TomadorInscricaoEstadual", TnFieldType::String, 50},
    {"TomadorContatoDDD", TnFieldType::String, 20},
    {"ServicoUF", TnFieldType::String, 2},
    {"ServicoCodigoPais", TnFieldType::Integer, 0},
    {"TomadorEnderecoPais", TnFieldType::Integer, 0},
    {"CodigoCliente", TnFieldType::Integer, 0},
    {"SituacaoTributaria", TnFieldType::String, 20},
    {"ServicoValorIncondicional", TnFieldType::Decimal, 0},
    {"UnidadeCodigo", TnFieldType::String, 4},
    {"ServicoBaseISSRetido", TnFieldType::Decimal, 0},
    {"ServicoBaseCSLL", TnFieldType::Decimal, 0},
    {"ServicoBaseCOFINS", TnFieldType::Decimal, 0},
    {"ServicoBasePIS", TnFieldType::Decimal, 0},
    {"ServicoBaseINSS", TnFieldType::Decimal, 0},
    {"ServicoBaseIRRF", TnFieldType::String, 20},
    {"ServicoBaseISS", TnFieldType::Decimal, 0},
    {"TomadorEnderecoTipoLogradouro", TnFieldType::String, 60},
    {"TomadorEnderecoLogradouro", TnFieldType::String, 100},
    {"ServicoBaseCalculoImpostos", TnFieldType::Decimal, 0},
    {"TomadorEnderecoNomePais", TnFieldType::String, 100},
    {"ServicoValorBruto", TnFieldType::Decimal, 0},
    {"ServicoVISTAPRAZO", TnFieldType::Integer, 0},
    {"PrestadorEnderecoBairro", TnFieldType::String, 500},
    {"PrestadorEnderecoNomeMunic", TnFieldType::String, 200},
    {"PrestadorEnderecoComplemento", TnFieldType::String, 500},
    {"PrestadorEnderecoLogradouro", TnFieldType::String, 100},
    {"PrestadorEnderecoNumero", TnFieldType::String, 20},
    {"PrestadorEnderecoTipoLogradouro", TnFieldType::String, 20},
    {"PrestadorNumeroFone", TnFieldType::String, 10},
    {"PrestadorDDDFone", TnFieldType::String, 5},
    {"PrestadorEmail", TnFieldType::String, 100},
    {"NaturezaTributacao", TnFieldType::Smallint, 0},
    {"DataVencimento", TnFieldType::DateTime, 0},
    {"ValorTotalTributacaoEstadual", TnFieldType::Decimal, 0},
    {"ValorTotalTributacaoFederal", TnFieldType::Decimal, 0},
    {"ValorTotalTributacaoMunicipal", TnFieldType::Decimal, 0},
    {"SituacaoPeranteSimplesNacional", TnFieldType::Integer, 0},
    {"ServicoARTContrucaoCivil", TnFieldType::String, 20},
    {"ServicoCodigoObraContrucaoCivil", TnFieldType::String, 20},
    {"RegimeApuracaoTributaria", TnFieldType::Smallint, 0},
    {"TipoValorServico", TnFieldType::Smallint, 0},
    {"ServicoValorServicosUnitarios", TnFieldType::Decimal, 0},
    {"QuantidadeItemNF", TnFieldType::Integer, 0},
    {"ResponsavelRetencaoISS", TnFieldType::Smallint, 0},
    {"TipoTributacaoISSRetido", TnFieldType::Smallint, 0},
};

const DefCampo kCamposItensNota[] = {
    {"NumeroNs", TnFieldType::Integer, 0},
    {"SerieNS", TnFieldType::String, 20},
    {"Quantidade", TnFieldType::Decimal, 0},
    {"Descricao", TnFieldType::String, 1000},
    {"ValorUnitario", TnFieldType::Decimal, 0},
    {"ItemListaServico", TnFieldType::String, 20},
    {"ValorInss", TnFieldType::Decimal, 0},
    {"AliqIss", TnFieldType::Decimal, 0},
    {"ValorISs", TnFieldType::Decimal, 0},
    {"AliqIssRetido", TnFieldType::Decimal, 0},
    {"ValorIssRetido", TnFieldType::Decimal, 0},
    {"DescricaoServico", TnFieldType::String, 200},
};

const std::pair<const char*, int> kCamposCdsRPS[] = {
    {"TipoRegistro", 1}, {"TipoRps", 1}, {"SerieRps", 5}, {"NroRps", 15}, {"DataEmissaoRps", 8},
    {"SituacaoRps", 1}, {"ValorServicos", 15}, {"ValorDeducoes", 15}, {"CodigoServPrestado", 8},
    {"Aliquota", 5}, {"IssRetido", 1}, {"IndicadorCpfCnpjTomador", 1}, {"CpfCnpjTomador", 14},
    {"InscrMunicTomador", 15}, {"InscEstadTomador", 15}, {"NomeRazaoSocialTomador", 115}, {"TipoEnderTomador", 3},
    {"EnderTomador", 100}, {"NroEnderTomador", 10}, {"ComplemEnderTomador", 60}, {"BairroTomador", 72},
    {"CidadeTomador", 50}, {"UFTomador", 2}, {"CepTomador", 8}, {"EmailTomador", 80}, {"ValorCofins", 15},
    {"ValorCsll", 15}, {"ValorInss", 15}, {"ValorIrpj", 15}, {"ValorPis", 15}, {"DiscriminacaoServicos", 1000},
};

template <size_t N>
void criarCampos(TnClientDataSet& ds, const DefCampo (&defs)[N])
{
    for (const DefCampo& d : defs) ds.AddField(QString::fromLatin1(d.Nome), d.Tipo, d.Tamanho);
}

} // namespace

void TTarvoGerarArqRPS::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    nXMLDocument1.SetNome(QStringLiteral("nXMLDocument1"));
    nXMLDocumentResponseWS.SetNome(QStringLiteral("nXMLDocumentResponseWS"));
    nXMLDocAux.SetNome(QStringLiteral("nXMLDocAux"));
    nXMLDocAux2.SetNome(QStringLiteral("nXMLDocAux2"));

    cdsRPS.Name = QStringLiteral("cdsRPS");
    for (const auto& [nome, tamanho] : kCamposCdsRPS) cdsRPS.AddField(QString::fromLatin1(nome), TnFieldType::String, tamanho);
    cdsRPS.CreateDataSet();

    FCdsRps = std::make_unique<TnClientDataSet>();
    FCdsRps->Name = QStringLiteral("FCdsRps");
    criarCampos(*FCdsRps, kCamposCdsRps);
    FCdsRps->LogChanges = false;
    FCdsRps->CreateDataSet();

    FCdsItensNota = std::make_unique<TnClientDataSet>();
    FCdsItensNota->Name = QStringLiteral("FCdsItensNota");
    criarCampos(*FCdsItensNota, kCamposItensNota);
    FCdsItensNota->LogChanges = false;
    FCdsItensNota->CreateDataSet();
    FCdsItensNota->SetMasterSource(FCdsRps.get(), QStringLiteral("IdentificacaoRpsNumero;IdentificacaoRpsSerie"),
                                   QStringLiteral("NumeroNs;SerieNS"));
}

TnClientDataSet* TTarvoGerarArqRPS::FindDataSet(const QString& nome)
{
    const std::pair<const char*, TnClientDataSet*> ds[] = {
        {"cdsRPS", &cdsRPS}, {"FCdsRps", FCdsRps.get()}, {"FCdsItensNota", FCdsItensNota.get()},
        {"curCFGESCRITORIO", curCFGESCRITORIO}, {"CurCONDICAOPAGAMENTO", CurCONDICAOPAGAMENTO},
        {"curSERVICONOTAITEM", curSERVICONOTAITEM}, {"curSERVICONOTACOMPLEM", curSERVICONOTACOMPLEM},
        {"FCdsExcecaoIss", FCdsExcecaoIss}};
    for (const auto& [n, d] : ds)
        if (nome.compare(QString::fromLatin1(n), Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

void TTarvoGerarArqRPS::Executar() { TnDMPowerParam::Executar(); }

int TTarvoGerarArqRPS::PegarSistemaNFSe() const
{
    return FSistemaNFSe > 0 ? FSistemaNFSe : TnUtilNFSE::PegarSistemaNFSeEscritorio(FParCodigoEscrit);
}

void TTarvoGerarArqRPS::ValidarCarregarParametros()
{
    const QString pasta = Param(QStringLiteral("pPath")).GetAsString().trimmed();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        nMessageDlg(MsgPastaInexistente(), mtError, {QStringLiteral("OK")});
        Abort();
    }
    FParCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FParSerieNF = Param(QStringLiteral("pSerieNF")).GetAsString();
    FParNumNotaInicio = Param(QStringLiteral("pNumNotaInicio")).GetAsInteger();
    FParNumNotaFinal = Param(QStringLiteral("pNumNotaFinal")).GetAsInteger();
    FParLote = Param(QStringLiteral("pLote")).GetAsInteger();
    FParPath = ArrumarBarraPathArquivo(pasta);
    FParObservacao = Param(QStringLiteral("pObservacao")).GetAsString();
    FParCancelamento = Param(QStringLiteral("pCancelamento")).GetAsInteger();
    if (FParNumNotaFinal < FParNumNotaInicio) throw EnParam(QStringLiteral("pNumNotaFinal"), MsgFinalAnteriorInicial());
}

bool TTarvoGerarArqRPS::EhAmbienteHomologacao()
{
    try {
        return TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).TipoAmbiente.trimmed() == QLatin1String("2");
    } catch (const EnException&) {
        // An office without NFS-e configuration.
        return false;
    }
}

void TTarvoGerarArqRPS::CarregarCfgEscritorio()
{
    const TnClientDataSet* c = curCFGESCRITORIO;
    FCfgEscritorio.DeduzirRessarcimentos = VarToIntDef(texto(c, ixServicoNotaDEDUZIRRESSARCIMENTOS), 0) == 1;
    FCfgEscritorio.SomarTroco = VarToIntDef(texto(c, ixServicoNotaSOMARDESCONTOS), 0) == 1;
    FCfgEscritorio.AliquotaIssPadrao = numero(c, ixServicoNotaALIQUOTAISSPADRAO);
    FCfgEscritorio.DescrPadraoServicos = texto(c, ixDescrPadraoServicos).trimmed();
}

// ---- answers, lot query and messages

bool TTarvoGerarArqRPS::TratarRetornoEnvio(const TRetornoWS& ARetornoWS)
{
    if (ARetornoWS.Sucesso) {
        Msg(ntMsgConfirmacao, QStringLiteral("O lote RPS nº ") + QString::number(ARetornoWS.NumeroLote)
                                  + QStringLiteral(" foi recebido com sucesso pelo site da prefeitura. ")
                                  + QStringLiteral("O protocolo de recebimento é ") + ARetornoWS.Protocolo
                                  + QStringLiteral("."));
        Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + ARetornoWS.ArquivoRetorno);
        GravarLoteRPSProtocolo(ARetornoWS.Protocolo, ARetornoWS.NumeroLote);
        if (Esperar) Esperar(1000);
        return true;
    }
    MostrarMensagemNaTree(QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a ")
                              + QString::number(ARetornoWS.Mensagens.size()) + QStringLiteral(" problema(s)."),
                          ntMsgErro, ARetornoWS.Mensagens);
    Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + ARetornoWS.ArquivoRetorno);
    return false;
}

void TTarvoGerarArqRPS::ChamarConsultaLote(const QString& ACert) { ChamarConsultaLote(ACert, FParLote); }

void TTarvoGerarArqRPS::ChamarConsultaLote(const QString& ACert, int ALote)
{
    const QString nome = QStringLiteral("TTarvoDPConsultarLoteRPSBase");
    TnDataModule* dm = CriarDMNovo(nome);
    if (!dm) throw EnClasseNaoRegistrada(nome);
    TnDMGuard guarda(dm);
    auto* consulta = dynamic_cast<TnDMPowerParam*>(dm);
    auto* chamada = dynamic_cast<InConsultaLoteRPS*>(dm);
    if (!consulta || !chamada)
        throw EnException(QStringLiteral("A classe '%1' não é a consulta de lote RPS.").arg(nome));
    consulta->Param(QStringLiteral("pCodigoEscrit")).SetValue(FParCodigoEscrit);
    consulta->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(ALote);
    consulta->Param(QStringLiteral("pPastaDestino")).SetValue(FParPath);
    chamada->SetProcessoUser(this);
    chamada->SetCertificado(ACert);
    consulta->Executar();
}

void TTarvoGerarArqRPS::MostrarMensagemNaTree(const QString& AMensagem, TnTipoMensagem ATipoMensagem,
                                              const QStringList& AMensagensSecundarias)
{
    TnMensagem& m = MsgTree().Add(ATipoMensagem, AMensagem);
    for (const QString& s : AMensagensSecundarias) TnMsgTree::AddFilho(m, ntMsgInformacao, s);
}

void TTarvoGerarArqRPS::MostrarNomeArquivoRetornoNaTree(const QString& ANomeArquivo)
{
    Msg(ntMsgInformacao, QStringLiteral("Para maiores informações, consulte o arquivo de retorno: ") + ANomeArquivo);
}

void TTarvoGerarArqRPS::RelatarProblemaGeracaoRPS(const QString& AMensagem, bool AMarcarComoErro)
{
    Msg(ntMsgAviso, QStringLiteral("RPS \"%1 %2\": ").arg(texto(curCFGESCRITORIO, ixSERIENS).trimmed())
                        .arg(inteiro(curCFGESCRITORIO, ixNUMERONS))
                        + AMensagem);
    if (AMarcarComoErro) FOcorreramErros = true;
}

void TTarvoGerarArqRPS::relatarCliente(const QString& t)
{
    Msg(ntMsgAviso, t);
    FOcorreramErros = true;
}

// ==== the cursors

namespace {

QString sqlColunasNotas()
{
    return QStringLiteral(
        "CAST('1.0' AS VARCHAR(3)) AS VERSAO, "
        "CFGESCRITORIO.CODIGOESCRIT AS CODIGOESCRIT, "
        "CFGESCRITORIO.SITUACAOTRIBUTARIAIPM AS SITUACAOTRIBUTARIAIPM, "
        "CFGESCRITORIO.DESCRPADRAOSERVICOS AS DESCRPADRAOSERVICOS, "
        "CFGESCRITORIO.SERIERPS AS SERIERPS, "
        "CFGESCRITORIO.DEDUZIRRESSARCIMENTOS AS DEDUZIRRESSARCIMENTOS, "
        "CFGESCRITORIO.SOMARDESCONTOS AS SOMARDESCONTOS, "
        "CFGESCRITORIO.ALIQUOTAISSPADRAO AS ALIQUOTAISSPADRAO, "
        "CFGESCRITORIO.NUMEROCADMOBCONTRIB AS NUMEROCADMOBCONTRIB, "
        "CFGESCRITORIO.AEDFESCRIT AS AEDFESCRIT, "
        "CFGESCRITORIO.CODIGOTRIBMUNICSIMPLESNACIONAL AS CODIGOTRIBMUNICSIMPLESNACIONAL, "
        "CFGESCRITORIO.OPCAOENVIOBASECALCULO AS OPCAOENVIOBASECALCULO, "
        "CFGESCRITORIO.NATUREZATRIBUTACAO AS NATUREZATRIBUTACAO, "
        "CFGESCRITORIO.USALEITRANSPARENCIA AS USALEITRANSPARENCIA, "
        "CFGESCRITORIO.CODIGOSERVICOIBPT AS CODIGOSERVICOIBPT, "
        "CFGESCRITORIO.CODIGOLEITRANSP AS CODIGOLEITRANSP, "
        "CFGESCRITORIO.RESPONSAVELRETENCAOISS AS RESPONSAVELRETENCAOISS, "
        "CFGESCRITORIO.TIPOTRIBUTACAOISSRETIDO AS TIPOTRIBUTACAOISSRETIDO, "
        "TR.DESCRLEITRANSP AS DESCRLEITRANSP, "
        "CFGESCRITORIO.USAALIQUOTAPADRAOTRANSP AS USAALIQUOTAPADRAOTRANSP, "
        "CFGESCRITORIO.ALIQUOTAPADRAOTRANSP AS ALIQUOTAPADRAOTRANSP, "
        "ESCRITORIO.NOMEESCRIT AS NOMEESCRIT, "
        "CAST('1' AS VARCHAR(1)) AS TIPO, "
        "ESTAB.CODIGOEMPRESA AS CODIGOEMPRESA, "
        "ESTAB.CODIGOESTAB AS CODIGOESTAB, "
        "ESTAB.INSCRFEDERAL AS INSCRFEDERAL, "
        "ESTAB.NOMEESTAB AS NOMEESTAB, "
        "ESTAB.INSCRMUNIC AS INSCRMUNICESTAB, "
        "ESTAB.DDDFONE AS DDDFONEESTAB, "
        "ESTAB.NUMEROFONE AS NUMEROFONEESTAB, "
        "ESTAB.TIPOINSCR AS TIPOINSCRESCRIT, "
        "ESTAB.INSCRESTAD AS INSCRESTADUALESTAB, "
        "ESTAB.NOMEFANTASIA AS NOMEFANTASIAESCRIT, "
        "TIPOLOGRADOURO.DESCRTIPOLOGRAD AS DESCRTIPOLOGRAD, "
        "ESTAB.ENDERECOESTAB AS ENDERECOESTAB, "
        "ESTAB.NUMENDERESTAB AS NUMENDERESTAB, "
        "ESTAB.COMPLENDERESTAB AS COMPLENDERESTAB, "
        "ESTAB.BAIRROENDERESTAB AS BAIRROENDERESTAB, "
        "ESTAB.CEPENDERESTAB AS CEPENDERESTAB, "
        "ESTAB.EMAIL AS EMAILESTAB, "
        "ESTAB.CODIGOATIVFEDERAL AS CODIGOCNAEESTAB, "
        "ESTAB.CODIGOMUNIC AS CODIGOMUNICESTAB, "
        "ESTAB.SIGLAESTADO AS SIGLAESTADOESTAB, "
        "ESTABCLIENTE.INSCRMUNIC AS INSCRMUNICESTABCLIENTE, "
        "SERVICONOTA.SERIENS AS SERIENS, "
        "SERVICONOTA.DATAEMISSAONS AS DATAEMISSAONS, "
        "SERVICONOTA.NUMERONS AS NUMERONS, "
        "SERVICONOTA.CANCELADANS AS OPERACAO, "
        "SERVICONOTA.VALORBRUTO AS VALORBRUTO, "
        "SERVICONOTA.DATABASENS AS DATABASENS, "
        "SERVICONOTA.OBSERVNOTA AS OBSERVNOTA, "
        "SERVICONOTA.ALIQISS AS ALIQISSNOTA, "
        "SERVICONOTA.ALIQISSRETIDO AS ALIQISSRETIDONOTA, "
        "SERVICONOTA.ALIQIRRF AS ALIQIRRF, "
        "SERVICONOTA.ALIQCSLL AS ALIQCSLL, "
        "SERVICONOTA.ALIQPIS AS ALIQPIS, "
        "SERVICONOTA.ALIQCOFINS AS ALIQCOFINS, "
        "SERVICONOTA.ALIQINSS AS ALIQINSS, "
        "SERVICONOTA.VALORBONIF AS VALORBONIF, "
        "SERVICONOTA.VALORISS AS VALORISS, "
        "SERVICONOTA.VALORISSRETIDO AS VALORISSRETIDO, "
        "SERVICONOTA.VALORIRRF AS VALORIRRF, "
        "SERVICONOTA.VALORINSS AS VALORINSS, "
        "SERVICONOTA.VALORPIS AS VALORPIS, "
        "SERVICONOTA.VALORCOFINS AS VALORCOFINS, "
        "SERVICONOTA.VALORCSLL AS VALORCSLL, "
        "SERVICONOTA.VISTAPRAZO AS VISTAPRAZO, "
        "SERVICONOTA.VALORLIQUIDO AS VALORLIQUIDO, "
        "SERVICONOTA.VALORSERVICO AS VALORSERVICO, "
        "SERVICONOTA.BASEISS AS BASEISS, "
        "SERVICONOTA.BASEIRRF AS BASEIRRF, "
        "SERVICONOTA.BASEINSS AS BASEINSS, "
        "SERVICONOTA.BASEPIS AS BASEPIS, "
        "SERVICONOTA.BASECOFINS AS BASECOFINS, "
        "SERVICONOTA.BASECSLL AS BASECSLL, "
        "SERVICONOTA.BASEISSRETIDO AS BASEISSRETIDO, "
        "CLIENTE.CODIGOEMPRESA AS CodigoEmpresaCliente, "
        "CLIENTE.INSCRFEDERAL AS TOMADOR_DOC, "
        "CLIENTE.TIPOINSCR AS TIPOINSCR, "
        "CLIENTE.RAZAOSOCIALCLIENTE AS TOMADOR_RAZAO, "
        "CLIENTE.NOMEFANTASIACLIENTE AS TOMADOR_FANTASIA, ")
        + QStringLiteral("CAST(COALESCE((") + TTarvoGerarArqRPS::MontarSQLEmailsPessoaFinanceiro(QStringLiteral("CLIENTE.CODIGOCLIENTE")) + QStringLiteral("), '') AS VARCHAR(1000)) AS EMAILCLIENTE, ")
        + QStringLiteral(
        "CLIENTE.INSCRESTAD AS INSCRESTADTOMADOR, "
        "DDDFONECLIENTE AS DDDFONECLIENTE, "
        "NUMEROFONECLIENTE AS NUMEROFONECLIENTE, "
        "COALESCE(CLIENTE.SITUACAOCLIENTE, '0') AS SITUACAOCLIENTE, "
        "CLIENTE.CODIGOCLIENTE AS CODIGOCLIENTE, "
        "CLIENTE.CEPENDERCLIENTE AS CEPENDERCLIENTE, "
        "CLIENTE.ENDERECOCLIENTE AS ENDERECOCLIENTE, "
        "CLIENTE.LOGRADCLIENTE AS LOGRADCLIENTE, "
        "CLIENTE.NUMENDERCLIENTE AS NUMENDERCLIENTE, "
        "CLIENTE.COMPLENDERCLIENTE AS COMPLENDERCLIENTE, "
        "CLIENTE.BAIRROENDERCLIENTE AS BAIRROENDERCLIENTE, "
        "CLIENTE.CODIGOMUNIC AS CODIGOMUNICCLIENTE, "
        "MUNICIPIO.NOMEMUNIC AS NOMEMUNIC, "
        "MUNICIPIO.CODIGORAIS AS CODIGOMUNICRAIS, "
        "MUNICIPIO.CODIGOESTAD AS CODIGOESTADCLIENTE, "
        "MUNICIPIO.CODIGOFEDERAL AS CODIGOFEDERALCLIENTE, "
        "CLIENTE.SIGLAESTADO AS SIGLAESTADO, "
        "CASE WHEN ESTADO.ESTADOBRASIL = '1' THEN (SELECT PAIS.CODIGOPAIS FROM PAIS WHERE UPPER(PAIS.NOMEPAIS) = 'BRASIL' ORDER BY PAIS.CODIGOPAIS LIMIT 1) ELSE PAISCLIENTE.CODIGOPAIS END AS CODIGOPAIS, "
        "PAISCLIENTE.NOMEPAIS AS NOMEPAISCLIENTE, "
        "CAST(COALESCE(PESSOA.INSCRMUNIC, '0') AS VARCHAR(25)) AS INSCRMUNIC, "
        "CLIENTE.DDDFAXCLIENTE AS DDDFAXCLIENTE, "
        "CLIENTE.NUMEROFAXCLIENTE AS NUMEROFAXCLIENTE, "
        "ESTADO.ESTADOBRASIL AS ESTADOBRASIL, "
        "ESTADOESCRIT.CODIGOIBGE AS CODIGOIBGEESTADO, "
        "PESSOA.DDDFONE AS DDDFONEPESSOA, "
        "PESSOA.NUMEROFONE AS NUMEROFONEPESSOA, "
        "PESSOA.SIGLAESTADO AS SIGLAESTADOPESSOA, "
        "PESSOA.CODIGOMUNIC AS CODIGOMUNICPESSOA, "
        "PESSOACLIENTE.INSCRMUNIC AS INSCRMUNICPESSOACLIENTE, "
        "MUNICIPIOESCRIT.SIGLAESTADO AS SIGLAESTADOESCRIT, "
        "MUNICIPIOESCRIT.CODIGOMUNIC AS CODIGOMUNICESCRIT, "
        "MUNICIPIOESCRIT.CODIGORAIS AS CODIGORAISESCRIT, "
        "MUNICIPIOESCRIT.CODIGOFEDERAL AS CODIGOFEDERALESCRIT, "
        "MUNICIPIOESCRIT.NOMEMUNIC AS NOMEMUNICESCRIT, "
        "MUNICIPIOESCRIT.CODIGOESTAD AS CODIGOESTADESCRIT, "
        "CASE WHEN ESTADOESCRIT.ESTADOBRASIL = '1' THEN (SELECT PAIS.CODIGOPAIS FROM PAIS WHERE UPPER(PAIS.NOMEPAIS) = 'BRASIL' ORDER BY PAIS.CODIGOPAIS LIMIT 1) ELSE PAISESCRIT.CODIGOPAIS END AS CODIGOPAISESCRIT, "
        "SERVICOCONTRATO.CFPS AS CFPS, "
        "CFGESCRITORIO.REGIMEAPURACAOTRIBUTARIA AS REGIMEAPURACAOTRIBUTARIA, "
        "CFGESCRITORIO.VALORSERVICO AS TIPOVALORSERVICO ");
}

// The tables of the invoice cursor: every join as the statement has always
// had them (an invoice whose rows one of the inner joins lacks is not
// selected; AbrirCursorNotas reports it).
const char* const kFromNotas =
    "FROM CFGESCRITORIO "
    "INNER JOIN ESCRITORIO ON (CFGESCRITORIO.CODIGOESCRIT = ESCRITORIO.CODIGOESCRIT) "
    "INNER JOIN SERVICONOTA ON (CFGESCRITORIO.CODIGOESCRIT = SERVICONOTA.CODIGOESCRIT) "
    "INNER JOIN ESTAB ON (ESCRITORIO.CODIGOEMPRESA = ESTAB.CODIGOEMPRESA) "
    "AND (ESCRITORIO.CODIGOESTAB = ESTAB.CODIGOESTAB) "
    "JOIN TIPOLOGRADOURO ON (TIPOLOGRADOURO.CODIGOTIPOLOGRAD = ESTAB.CODIGOTIPOLOGRAD) "
    "INNER JOIN CLIENTE ON (SERVICONOTA.CODIGOCLIENTE = CLIENTE.CODIGOCLIENTE) "
    "LEFT JOIN ESTAB ESTABCLIENTE ON (CLIENTE.CODIGOEMPRESA = ESTABCLIENTE.CODIGOEMPRESA) "
    "AND (CLIENTE.CODIGOESTAB = ESTABCLIENTE.CODIGOESTAB) "
    "JOIN ESTADO ON ESTADO.SIGLAESTADO = CLIENTE.SIGLAESTADO "
    "INNER JOIN MUNICIPIO ON (CLIENTE.CODIGOMUNIC = MUNICIPIO.CODIGOMUNIC and CLIENTE.SIGLAESTADO = MUNICIPIO.SIGLAESTADO) "
    "AND (CLIENTE.SIGLAESTADO = MUNICIPIO.SIGLAESTADO) "
    "LEFT JOIN PAIS PAISCLIENTE ON ESTADO.CODIGOPAIS = PAISCLIENTE.CODIGOPAIS "
    "LEFT OUTER JOIN PESSOA ON (CLIENTE.CODIGOPESSOA = PESSOA.CODIGOPESSOA) "
    "AND (MUNICIPIO.CODIGOMUNIC = PESSOA.CODIGOMUNIC) "
    "AND (MUNICIPIO.SIGLAESTADO = PESSOA.SIGLAESTADO) "
    "LEFT JOIN PESSOA PESSOACLIENTE ON CLIENTE.CODIGOPESSOA = PESSOACLIENTE.CODIGOPESSOA "
    "LEFT OUTER JOIN MUNICIPIO MUNICIPIOESCRIT ON ESTAB.SIGLAESTADO = MUNICIPIOESCRIT.SIGLAESTADO AND "
    "ESTAB.CODIGOMUNIC = MUNICIPIOESCRIT.CODIGOMUNIC "
    "JOIN ESTADO ESTADOESCRIT ON MUNICIPIOESCRIT.SIGLAESTADO = ESTADOESCRIT.SIGLAESTADO "
    "LEFT JOIN PAIS PAISESCRIT ON ESTADOESCRIT.CODIGOPAIS = PAISESCRIT.CODIGOPAIS "
    "JOIN SERVICOCONTRATO ON SERVICOCONTRATO.CODIGOESCRIT = CFGESCRITORIO.CODIGOESCRIT "
    "AND SERVICOCONTRATO.CODIGOCLIENTE = CLIENTE.CODIGOCLIENTE "
    "LEFT JOIN LEITRANSPARENCIA TR ON TR.CODIGOLEITRANSP = CFGESCRITORIO.CODIGOLEITRANSP ";

// The invoices of the range with what each of the inner joins finds for it
// (null: nothing), to say why an invoice is not in the cursor.
const char* const kSqlDiagnosticoNotas =
    "SELECT SN.SERIENS, SN.NUMERONS, SN.CODIGOCLIENTE, CFG.CODIGOESCRIT AS TEM_CFG, ESC.CODIGOESCRIT AS TEM_ESC, "
    "EST.CODIGOESTAB AS TEM_ESTAB, TL.CODIGOTIPOLOGRAD AS TEM_TIPOLOGRAD, CLI.CODIGOCLIENTE AS TEM_CLIENTE, "
    "CLI.SIGLAESTADO AS SIGLAESTADOCLIENTE, UF.SIGLAESTADO AS TEM_ESTADO, MUN.CODIGOMUNIC AS TEM_MUNIC, "
    "MUNE.CODIGOMUNIC AS TEM_MUNICESCRIT, UFE.SIGLAESTADO AS TEM_ESTADOESCRIT, SC.CODIGOCLIENTE AS TEM_CONTRATO "
    "FROM SERVICONOTA SN "
    "LEFT JOIN CFGESCRITORIO CFG ON CFG.CODIGOESCRIT = SN.CODIGOESCRIT "
    "LEFT JOIN ESCRITORIO ESC ON ESC.CODIGOESCRIT = SN.CODIGOESCRIT "
    "LEFT JOIN ESTAB EST ON EST.CODIGOEMPRESA = ESC.CODIGOEMPRESA AND EST.CODIGOESTAB = ESC.CODIGOESTAB "
    "LEFT JOIN TIPOLOGRADOURO TL ON TL.CODIGOTIPOLOGRAD = EST.CODIGOTIPOLOGRAD "
    "LEFT JOIN CLIENTE CLI ON CLI.CODIGOCLIENTE = SN.CODIGOCLIENTE "
    "LEFT JOIN ESTADO UF ON UF.SIGLAESTADO = CLI.SIGLAESTADO "
    "LEFT JOIN MUNICIPIO MUN ON MUN.CODIGOMUNIC = CLI.CODIGOMUNIC AND MUN.SIGLAESTADO = CLI.SIGLAESTADO "
    "LEFT JOIN MUNICIPIO MUNE ON MUNE.SIGLAESTADO = EST.SIGLAESTADO AND MUNE.CODIGOMUNIC = EST.CODIGOMUNIC "
    "LEFT JOIN ESTADO UFE ON UFE.SIGLAESTADO = MUNE.SIGLAESTADO "
    "LEFT JOIN SERVICOCONTRATO SC ON SC.CODIGOESCRIT = SN.CODIGOESCRIT AND SC.CODIGOCLIENTE = SN.CODIGOCLIENTE "
    "WHERE SN.CODIGOESCRIT = ? AND SN.SERIENS = ? AND SN.NUMERONS BETWEEN ? AND ? "
    "ORDER BY SN.SERIENS, SN.NUMERONS";

// The value of a parameter as an integer (0 for a text that is not one).
int paramInteiro(TnDMPowerParam& p, const char* nome) { return p.Param(QString::fromLatin1(nome)).GetAsInteger(); }

} // namespace

QString TTarvoGerarArqRPS::MontarSQLEmailsPessoaFinanceiro(const QString& AExpressao)
{
    return QStringLiteral("SELECT EMAILSRPS.EMAILCLIENTE FROM CLIENTE EMAILSRPS WHERE EMAILSRPS.CODIGOCLIENTE = ")
           + AExpressao;
}

void TTarvoGerarArqRPS::AbrirCursorNotas()
{
    const int inicio = paramInteiro(*this, "pNumNotaInicio");
    const int fim = paramInteiro(*this, "pNumNotaFinal");
    const QString serie = Param(QStringLiteral("pSerieNF")).GetAsString();
    const int escrit = paramInteiro(*this, "pCodigoEscrit");
    const QString sql = QStringLiteral("SELECT ") + sqlColunasNotas() + QString::fromLatin1(kFromNotas)
                        + QStringLiteral("WHERE CFGESCRITORIO.CODIGOESCRIT > 0 "
                                         "AND SERVICONOTA.NUMERONS BETWEEN ? AND ? "
                                         "AND SERVICONOTA.SERIENS = ? "
                                         "AND CFGESCRITORIO.CODIGOESCRIT = ? "
                                         "ORDER BY SERVICONOTA.SERIENS, SERVICONOTA.NUMERONS ");
    if (curCFGESCRITORIO) nDMSQLDataSet().DestruirSQL(curCFGESCRITORIO);
    curCFGESCRITORIO = nDMSQLDataSet().ExecutarSQL(sql, {inicio, fim, serie, escrit});
    curCFGESCRITORIO->Name = QStringLiteral("curCFGESCRITORIO");
    resolver(*this, *curCFGESCRITORIO, kIxNotas);

    // The base of the federal and retained taxes: the last positive base of
    // the first invoice, in this order.
    QSet<int> selecionadas;
    if (!curCFGESCRITORIO->IsEmpty()) {
        curCFGESCRITORIO->First();
        for (int ix : {ixBASEISS, ixBASEISSRETIDO, ixBASEIRRF, ixBASEINSS, ixBASEPIS, ixBASECOFINS, ixBASECSLL})
            if (numero(curCFGESCRITORIO, ix) > Decimal(0)) ixItemBASEImpostos = ix;
        for (curCFGESCRITORIO->First(); !curCFGESCRITORIO->Eof(); curCFGESCRITORIO->Next())
            selecionadas.insert(inteiro(curCFGESCRITORIO, ixNUMERONS));
        curCFGESCRITORIO->First();
    }
    reportarNotasForaDoCursor(selecionadas);
}

void TTarvoGerarArqRPS::reportarNotasForaDoCursor(const QSet<int>& selecionadas)
{
    const int inicio = paramInteiro(*this, "pNumNotaInicio");
    const int fim = paramInteiro(*this, "pNumNotaFinal");
    const QString serie = Param(QStringLiteral("pSerieNF")).GetAsString();
    const int escrit = paramInteiro(*this, "pCodigoEscrit");
    QSqlQuery q = nDMConexao().Executar(QString::fromLatin1(kSqlDiagnosticoNotas), {escrit, serie, inicio, fim});
    QSet<int> relatadas;
    while (q.next()) {
        const int numero = q.value(1).toInt();
        if (selecionadas.contains(numero) || relatadas.contains(numero)) continue;
        relatadas.insert(numero);
        const QString cliente = q.value(2).toString();
        auto falta = [&](int coluna) { return q.value(coluna).isNull(); };
        QStringList motivos;
        if (escrit <= 0) motivos << QStringLiteral("o código do escritório não é válido");
        if (falta(3)) motivos << QStringLiteral("o escritório %1 não tem configuração financeira").arg(escrit);
        if (falta(4)) {
            motivos << QStringLiteral("o escritório %1 não está cadastrado").arg(escrit);
        } else if (falta(5)) {
            motivos << QStringLiteral("o estabelecimento do escritório %1 não está cadastrado").arg(escrit);
        } else {
            if (falta(6)) motivos << QStringLiteral("o estabelecimento do escritório %1 não tem tipo de logradouro cadastrado").arg(escrit);
            if (falta(11) || falta(12))
                motivos << QStringLiteral("o município do estabelecimento do escritório %1 não está cadastrado").arg(escrit);
        }
        if (falta(7)) {
            motivos << QStringLiteral("o cliente %1 não está cadastrado").arg(cliente);
        } else {
            if (falta(9)) motivos << QStringLiteral("o estado do cliente %1 não está cadastrado").arg(cliente);
            if (falta(10)) motivos << QStringLiteral("o município do cliente %1 não está cadastrado").arg(cliente);
        }
        if (falta(13)) motivos << QStringLiteral("o cliente %1 não tem contrato com o escritório %2").arg(cliente).arg(escrit);
        if (motivos.isEmpty()) motivos << QStringLiteral("faltam dados de cadastro");
        Msg(ntMsgAviso, QStringLiteral("Nota fiscal %1 %2 não entra no lote RPS: %3.")
                            .arg(q.value(0).toString().trimmed())
                            .arg(numero)
                            .arg(motivos.join(QStringLiteral("; "))));
    }
}

void TTarvoGerarArqRPS::AbrirCursorServicoNotaComplem()
{
    const int inicio = paramInteiro(*this, "pNumNotaInicio");
    const int fim = paramInteiro(*this, "pNumNotaFinal");
    const QString serie = Param(QStringLiteral("pSerieNF")).GetAsString();
    const int escrit = paramInteiro(*this, "pCodigoEscrit");
    const QString sql = QStringLiteral(
        "SELECT SERVICONOTACOMPLEM.CODIGOESCRIT, SERVICONOTACOMPLEM.SERIENS, SERVICONOTACOMPLEM.NUMERONS, "
        "SERVICONOTACOMPLEM.SIGLAESTADOLOCALPREST, SERVICONOTACOMPLEM.CODIGOMUNICLOCALPREST, "
        "SERVICONOTACOMPLEM.SIGLAESTADOLOCALTRIB, SERVICONOTACOMPLEM.CODIGOMUNICLOCALTRIB, "
        "SERVICONOTACOMPLEM.SITUACAOTRIBUTARIAIPM, SERVICONOTACOMPLEM.NATUREZAOPERACAO, "
        "SERVICONOTACOMPLEM.REGIMEESPECIALTRIBUTACAO, SERVICONOTACOMPLEM.OPTANTESIMPLESNACIONAL, "
        "SERVICONOTACOMPLEM.INCENTIVADORCULTURAL, SERVICONOTACOMPLEM.NUMERORPSSUBSTITUIDO, "
        "SERVICONOTACOMPLEM.SERIERPSSUBSTITUIDO, SERVICONOTACOMPLEM.TIPORPSSUBSTITUIDO, "
        "SERVICONOTACOMPLEM.CODIGOCNAESERVICO, SERVICONOTACOMPLEM.CODIGOTRIBMUNICSERVICO, "
        "SERVICONOTACOMPLEM.RAZAOSOCIALINTERMSERVICO, SERVICONOTACOMPLEM.DOCUMENTOINTERMSERVICO, "
        "SERVICONOTACOMPLEM.INSCRICAOMUNICINTERMSERVICO, SERVICONOTACOMPLEM.CODIGOOBRACONTRUCAOCIVIL, "
        "SERVICONOTACOMPLEM.ARTCONTRUCAOCIVIL, SERVICONOTACOMPLEM.RPSSUBSTITUIDO, SERVICONOTACOMPLEM.INTERMSERVICO, "
        "SERVICONOTACOMPLEM.CONSTRUCAOCIVIL, SERVICONOTACOMPLEM.NUMEROPROCESSO, "
        "SERVICONOTACOMPLEM.DATAPRESTACAOSERVICO, "
        "MUNICIPIO.CODIGOFEDERAL, MUNICIPIO.NOMEMUNIC, MUNICIPIO.CODIGOESTAD, MUNICIPIO.CODIGORAIS, "
        "MUNICIPIOTRIB.CODIGORAIS CODIGOMUNICRAISLOCALTRIB, ESTADOTRIB.ESTADOBRASIL ESTADOTRIBBRASIL, "
        "ESTADOTRIB.CODIGOPAIS, ESTADOTRIB.SIGLAESTADO, ES.NATUREZAOPERACAOMUNICIPIO "
        "FROM SERVICONOTACOMPLEM "
        "LEFT JOIN MUNICIPIO ON SERVICONOTACOMPLEM.SIGLAESTADOLOCALPREST = MUNICIPIO.SIGLAESTADO "
        "and SERVICONOTACOMPLEM.CODIGOMUNICLOCALPREST = MUNICIPIO.CODIGOMUNIC "
        "LEFT JOIN MUNICIPIO MUNICIPIOTRIB ON MUNICIPIOTRIB.SIGLAESTADO=SERVICONOTACOMPLEM.SIGLAESTADOLOCALTRIB "
        "AND MUNICIPIOTRIB.CODIGOMUNIC=SERVICONOTACOMPLEM.CODIGOMUNICLOCALTRIB "
        "LEFT JOIN ESTADO ESTADOTRIB ON ESTADOTRIB.SIGLAESTADO=SERVICONOTACOMPLEM.SIGLAESTADOLOCALTRIB "
        "JOIN CFGESCRITORIO ES ON ES.CODIGOESCRIT = SERVICONOTACOMPLEM.CODIGOESCRIT "
        "WHERE SERVICONOTACOMPLEM.NUMERONS BETWEEN ? AND ? AND SERVICONOTACOMPLEM.SERIENS = ? "
        "AND SERVICONOTACOMPLEM.CODIGOESCRIT = ? "
        "ORDER BY SERVICONOTACOMPLEM.SERIENS, SERVICONOTACOMPLEM.NUMERONS ");
    if (curSERVICONOTACOMPLEM) nDMSQLDataSet().DestruirSQL(curSERVICONOTACOMPLEM);
    curSERVICONOTACOMPLEM = nDMSQLDataSet().ExecutarSQL(sql, {inicio, fim, serie, escrit});
    curSERVICONOTACOMPLEM->Name = QStringLiteral("curSERVICONOTACOMPLEM");
    resolver(*this, *curSERVICONOTACOMPLEM, kIxComplemento);
    // The office's own nature of operation wins when it has one.
    const int ixMunicipio = curSERVICONOTACOMPLEM->FieldIndex(QStringLiteral("NATUREZAOPERACAOMUNICIPIO"));
    if (!curSERVICONOTACOMPLEM->IsEmpty()) curSERVICONOTACOMPLEM->First();
    ixComplemNATUREZAOPERACAO = nulo(curSERVICONOTACOMPLEM, ixMunicipio)
                                    ? curSERVICONOTACOMPLEM->FieldIndex(QStringLiteral("NATUREZAOPERACAO"))
                                    : ixMunicipio;
}

void TTarvoGerarArqRPS::AbrirCursorParcelas(int ACodigoEscrit, const QString& ASerie, int AInicio, int AFim)
{
    const QVariantList valores{ACodigoEscrit, ASerie, AInicio, AFim};
    if (CurCONDICAOPAGAMENTO) {
        nDMSQLDataSet().RefreshSQL(CurCONDICAOPAGAMENTO, valores);
    } else {
        CurCONDICAOPAGAMENTO = nDMSQLDataSet().ExecutarSQL(
            QStringLiteral("SELECT CR.NUMERONS, CR.NUMERODCTOCR, CR.DATAVCTOCR DATAVENCIMENTO, CR.VALORCR VALOR "
                           "FROM CONTARECEBER CR WHERE CR.CODIGOESCRIT = ? AND CR.SERIENS = ? "
                           "AND CR.NUMERONS BETWEEN ? AND ? "),
            valores);
        CurCONDICAOPAGAMENTO->Name = QStringLiteral("CurCONDICAOPAGAMENTO");
        resolver(*this, *CurCONDICAOPAGAMENTO, kIxParcelas);
    }
    CurCONDICAOPAGAMENTO->SetIndexFieldNames(QStringLiteral("NUMERONS;DATAVENCIMENTO"));
}

void TTarvoGerarArqRPS::AbrirCursorItensNota(int ACodigoEscrit, const QString& ASerie, int ANumero)
{
    if (curSERVICONOTAITEM) nDMSQLDataSet().DestruirSQL(curSERVICONOTAITEM);
    // Items in the order they were written (SEQSERVNOTAITEM), the same on
    // every engine: the last line of the itemised discrimination takes the
    // rounding of the deductions.
    curSERVICONOTAITEM = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral(
            "SELECT SERVICOESCRIT.CODIGOSERVICOESCRIT, SERVICOESCRIT.DESCRSERVICOESCRIT, SERVICOESCRIT.TIPOSERVICO, "
            "SERVICONOTAITEM.CODIGOMUNICIPAL, "
            "CASE WHEN CFGESCRITORIO.LEITRANSPITEMNS='1' THEN "
            "cast(coalesce(SERVICONOTAITEM.OBSERVLEITRANSP, '') || ' ' || SERVICONOTAITEM.OBSSERVNOTAITEM as varchar(1200)) "
            "ELSE "
            "cast(replace(SERVICONOTAITEM.OBSSERVNOTAITEM, coalesce(SERVICONOTAITEM.OBSERVLEITRANSP, ''), '') as varchar(1200)) "
            "END OBSSERVNOTAITEM, "
            "SERVICONOTAITEM.QTDADESERVNOTAITEM, SERVICONOTAITEM.VALORUNITSERVNOTAITEM, "
            "SERVICONOTAITEM.VALORTOTALSERVNOTAITEM, "
            "COALESCE(SERVICONOTA.ALIQISS, 0) ALIQISS, COALESCE(SERVICONOTA.ALIQISSRETIDO, 0) ALIQISSRETIDO, "
            "SERVICONOTA.VALORBONIF, SERVICONOTA.VALORISS, SERVICONOTA.VALORISSRETIDO, SERVICONOTA.VALORIRRF, "
            "SERVICONOTA.VALORINSS, SERVICONOTA.VALORPIS, SERVICONOTA.VALORCOFINS, SERVICONOTA.VALORCSLL, "
            "SERVICONOTA.VISTAPRAZO, SERVICONOTA.VALORLIQUIDO, SERVICONOTA.BASEISS, SERVICONOTA.BASEISSRETIDO, "
            "SERVICONOTA.BASEIRRF, SERVICONOTA.BASEINSS, SERVICONOTA.BASEPIS, SERVICONOTA.BASECOFINS, "
            "SERVICONOTA.BASECSLL, SERVICONOTA.ALIQCOFINS, SERVICONOTA.ALIQCSLL, SERVICONOTA.ALIQINSS, "
            "SERVICONOTA.ALIQIRRF, SERVICONOTA.ALIQPIS, "
            "SERVICONOTAITEM.CODIGOATIVFEDERAL, SERVICOESCRIT.UNIDSERVICOESCRIT, SERVICOESCRIT.ALIQUOTALEITRANSP, "
            "SERVICOESCRIT.USALEITRANSPARENCIA "
            "FROM SERVICONOTA "
            "JOIN CFGESCRITORIO ON CFGESCRITORIO.CODIGOESCRIT=SERVICONOTA.CODIGOESCRIT "
            "INNER JOIN SERVICONOTAITEM ON (SERVICONOTA.CODIGOESCRIT = SERVICONOTAITEM.CODIGOESCRIT) "
            "AND (SERVICONOTA.SERIENS = SERVICONOTAITEM.SERIENS) "
            "AND (SERVICONOTA.NUMERONS = SERVICONOTAITEM.NUMERONS) "
            "INNER JOIN SERVICOESCRIT ON (SERVICONOTAITEM.CODIGOSERVICOESCRIT = SERVICOESCRIT.CODIGOSERVICOESCRIT) "
            "WHERE  SERVICONOTA.CODIGOESCRIT = ? AND SERVICONOTA.SERIENS = ? AND SERVICONOTA.NUMERONS = ? "
            "ORDER BY SERVICONOTAITEM.SEQSERVNOTAITEM"),
        {ACodigoEscrit, ASerie, ANumero});
    curSERVICONOTAITEM->Name = QStringLiteral("curSERVICONOTAITEM");
    resolver(*this, *curSERVICONOTAITEM, kIxItens);
}

void TTarvoGerarArqRPS::DestruirCursores()
{
    for (TnClientDataSet** c : {&curCFGESCRITORIO, &CurCONDICAOPAGAMENTO, &curSERVICONOTAITEM, &curSERVICONOTACOMPLEM,
                                &FCdsExcecaoIss})
        if (*c) nDMSQLDataSet().DestruirSQL(*c);
}

// ==== values, taxes and discrimination texts

Decimal TTarvoGerarArqRPS::PegarAliquota()
{
    QString codigoMunicipal;
    Decimal aliquotaExcecao;
    PegarCamposExcecaoIss(FParCodigoEscrit, inteiro(curCFGESCRITORIO, ixCODIGOCLIENTE), codigoMunicipal, aliquotaExcecao);
    const Decimal aliqNota = numero(curCFGESCRITORIO, ixALIQISSNOTA);
    if (aliqNota > Decimal(0)) return aliqNota;
    const Decimal aliqRetido = numero(curCFGESCRITORIO, ixALIQISSRETIDONOTA);
    if (aliqRetido > Decimal(0)) return aliqRetido;
    if (aliquotaExcecao > Decimal(0)) return aliquotaExcecao;
    return FCfgEscritorio.AliquotaIssPadrao;
}

void TTarvoGerarArqRPS::PegarCamposExcecaoIss(int ACodigoEscrit, int ACodigoCliente, QString& ACodigoMunicipal,
                                              Decimal& AAliquotaExcecaoIss)
{
    ACodigoMunicipal.clear();
    AAliquotaExcecaoIss = Decimal();
    const QVariantList valores{ACodigoCliente, ACodigoEscrit};
    if (FCdsExcecaoIss) {
        nDMSQLDataSet().RefreshSQL(FCdsExcecaoIss, valores);
    } else {
        FCdsExcecaoIss = nDMSQLDataSet().ExecutarSQL(
            QStringLiteral("SELECT EI.CODIGOMUNICIPAL,EI.ALIQISS ,EI.CFGVALORMINIMOISSRETIDO  "
                           "FROM SERVICOCONTRATOEXCECAOISS SCEI  "
                           "INNER JOIN EXCECAOISS EI ON SCEI.CODIGOEXCECAOISS = EI.CODIGOEXCECAOISS  "
                           "WHERE  SCEI.CODIGOCLIENTE = ? AND SCEI.CODIGOESCRIT = ?  "
                           "AND EI.CODIGOMUNICIPAL IS NOT NULL "
                           "ORDER BY EI.CODIGOEXCECAOISS"),
            valores);
        FCdsExcecaoIss->Name = QStringLiteral("FCdsExcecaoIss");
    }
    if (FCdsExcecaoIss->IsEmpty()) return;
    FCdsExcecaoIss->First();
    ACodigoMunicipal = FCdsExcecaoIss->FieldByName(QStringLiteral("CODIGOMUNICIPAL"))->AsString();
    AAliquotaExcecaoIss = VarToIntDef(FCdsExcecaoIss->FieldByName(QStringLiteral("CFGVALORMINIMOISSRETIDO"))->Value(), 0) == 1
                              ? FCfgEscritorio.AliquotaIssPadrao
                              : numero(FCdsExcecaoIss->FieldByName(QStringLiteral("ALIQISS"))->Value());
}

Decimal TTarvoGerarArqRPS::PegarAliquotaIssPadraoEscrit(int ACodigoEscrit)
{
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("SELECT ALIQUOTAISSPADRAO, COALESCE((ALIQISS), 0) FROM CFGESCRITORIO WHERE CODIGOESCRIT = ?"),
        {ACodigoEscrit});
    if (!q.next()) return Decimal();
    return q.value(0).isNull() ? numero(q.value(1)) : numero(q.value(0));
}

void TTarvoGerarArqRPS::CarregarAliquotaISSPadrao()
{
    FAliquotaISSPadrao = PegarAliquotaIssPadraoEscrit(paramInteiro(*this, "pCodigoEscrit"));
}

bool TTarvoGerarArqRPS::PegarDeduzirRessarcimentosEscrit(int ACodigoEscrit)
{
    return VarToIntDef(PegarValorCampo(QStringLiteral("CFGESCRITORIO"), QStringLiteral("DEDUZIRRESSARCIMENTOS"),
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {ACodigoEscrit})),
                       0)
           == 1;
}

bool TTarvoGerarArqRPS::PegarSomarDescontosEscrit(int ACodigoEscrit)
{
    return VarToIntDef(PegarValorCampo(QStringLiteral("CFGESCRITORIO"), QStringLiteral("SOMARDESCONTOS"),
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {ACodigoEscrit})),
                       0)
           == 1;
}

QString TTarvoGerarArqRPS::PegarTemIssRetido(const QString& AValorSim, const QString& AValorNao)
{
    return numero(curSERVICONOTAITEM, ixVALORISSRETIDO) > Decimal(0) ? AValorSim : AValorNao;
}

Decimal TTarvoGerarArqRPS::PegarValorIss()
{
    return numero(curSERVICONOTAITEM, ixVALORISS) + numero(curSERVICONOTAITEM, ixVALORISSRETIDO);
}

Decimal TTarvoGerarArqRPS::CalcularTotalServicosPorTipo(int ATipoServico)
{
    Decimal total;
    if (!curSERVICONOTAITEM) return total;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next())
        if (inteiro(curSERVICONOTAITEM, ixTIPOSERVICO) == ATipoServico)
            total += numero(curSERVICONOTAITEM, ixVALORTOTALSERVNOTAITEM);
    return total;
}

Decimal TTarvoGerarArqRPS::CalcularTotalDeducoesNota()
{
    Decimal total;
    if (!curSERVICONOTAITEM) return total;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
        const int tipo = inteiro(curSERVICONOTAITEM, ixTIPOSERVICO);
        if (tipo == -1 || (tipo == -2 && !FSomarDescontos)) total += numero(curSERVICONOTAITEM, ixVALORTOTALSERVNOTAITEM);
    }
    return total;
}

Decimal TTarvoGerarArqRPS::CalcularValorTotalNota()
{
    Decimal total = numero(curCFGESCRITORIO, ixVALORBRUTO);
    if (FCfgEscritorio.DeduzirRessarcimentos) total -= CalcularTotalServicosPorTipo(2);
    if (FCfgEscritorio.SomarTroco) total += CalcularTotalServicosPorTipo(-2);
    return total;
}

Decimal TTarvoGerarArqRPS::CalcularValorBruto()
{
    Decimal valor = numero(curCFGESCRITORIO, ixServicoNotaVALORSERVICO);
    if (PegarSistemaNFSe() != 159) return valor;
    if (FCfgEscritorio.DeduzirRessarcimentos) valor -= CalcularTotalServicosPorTipo(2);
    if (FCfgEscritorio.SomarTroco) valor += CalcularTotalServicosPorTipo(-2);
    return valor - CalcularTotalServicosPorTipo(-1);
}

QDate TTarvoGerarArqRPS::PegarDataVencimentoNF(int ACodigoEscrit, int ANumeroNS, const QString& ASerieNS)
{
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("SELECT DATAVCTOCR FROM CONTARECEBER WHERE CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ? "
                       "AND DATAVCTOCR IS NOT NULL ORDER BY DATAVCTOCR LIMIT 1"),
        {ACodigoEscrit, ASerieNS, ANumeroNS});
    if (!q.next()) return QDate();
    const QVariant v = q.value(0);
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

void TTarvoGerarArqRPS::PegarDatasInicialFinalNF(QDate& ADataInicial, QDate& ADataFinal)
{
    if (!curCFGESCRITORIO || curCFGESCRITORIO->IsEmpty()) return;
    bool primeira = true;
    for (curCFGESCRITORIO->First(); !curCFGESCRITORIO->Eof(); curCFGESCRITORIO->Next()) {
        const QDate d = curCFGESCRITORIO->Field(ixDATAEMISSAONS)->AsDate();
        if (primeira || d < ADataInicial) ADataInicial = d;
        if (primeira || d > ADataFinal) ADataFinal = d;
        primeira = false;
    }
}

QString TTarvoGerarArqRPS::MontarDiscriminacao()
{
    QString discriminacao;
    if (!FCfgEscritorio.DescrPadraoServicos.isEmpty()) {
        discriminacao = FCfgEscritorio.DescrPadraoServicos;
    } else {
        if (curSERVICONOTAITEM) {
            for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
                const int tipo = inteiro(curSERVICONOTAITEM, ixTIPOSERVICO);
                const bool entra = tipo == 1 || tipo == -1 || (tipo == -2 && !FCfgEscritorio.SomarTroco)
                                   || (tipo == 2 && !FCfgEscritorio.DeduzirRessarcimentos);
                if (!entra) continue;
                discriminacao += texto(curSERVICONOTAITEM, ixCODIGOSERVICOESCRIT) + QStringLiteral(" - ")
                                 + texto(curSERVICONOTAITEM, ixDESCRSERVICOESCRIT) + QStringLiteral(" ")
                                 + texto(curSERVICONOTAITEM, ixOBSSERVNOTAITEM) + QStringLiteral(" - R$ ")
                                 + dinheiroBR(numero(curSERVICONOTAITEM, ixVALORTOTALSERVNOTAITEM)) + kCRLF;
            }
        }
        // The item cursor, past its last row, still shows the invoice's values.
        discriminacao += VerificaGeraValor(QStringLiteral("Retenção IRRF: R$ "), campo(curSERVICONOTAITEM, ixVALORIRRF), kCRLF);
        discriminacao += VerificaGeraValor(QStringLiteral("Retenção CSLL: R$ "), campo(curSERVICONOTAITEM, ixVALORCSLL), kCRLF);
        discriminacao += VerificaGeraValor(QStringLiteral("Retenção PIS: R$ "), campo(curSERVICONOTAITEM, ixVALORPIS), kCRLF);
        discriminacao += VerificaGeraValor(QStringLiteral("Retenção COFINS: R$ "), campo(curSERVICONOTAITEM, ixVALORCOFINS), kCRLF);
        discriminacao += VerificaGeraValor(QStringLiteral("Retenção INSS: R$ "), campo(curSERVICONOTAITEM, ixVALORINSS), kCRLF);
        discriminacao += VerificaGeraValor(QStringLiteral("Retenção ISS: R$ "), campo(curSERVICONOTAITEM, ixVALORISSRETIDO), kCRLF);
        discriminacao += kCRLF;
        if (inteiro(curSERVICONOTAITEM, ixVISTAPRAZO) == 2) {
            const QDate vcto = PegarDataVencimentoNF(FParCodigoEscrit, inteiro(curCFGESCRITORIO, ixNUMERONS), FParSerieNF);
            if (vcto.isValid()) discriminacao += QStringLiteral("Vencimento: ") + FormatarData(vcto) + kCRLF;
        }
    }
    QString r = IntercalarStringsComSeparador({discriminacao, valor(curCFGESCRITORIO, ixOBSERVNOTA), FParObservacao}, kCRLF);
    r.replace(kCRLF, QStringLiteral("\r"));
    return LimparString(r);
}

QString TTarvoGerarArqRPS::MontarDescrVencimentoObs()
{
    QString r;
    if (curSERVICONOTAITEM && !curSERVICONOTAITEM->IsEmpty()) curSERVICONOTAITEM->Last();
    if (inteiro(curSERVICONOTAITEM, ixVISTAPRAZO) == 2) {
        const QDate vcto = PegarDataVencimentoNF(FParCodigoEscrit, inteiro(curCFGESCRITORIO, ixNUMERONS), FParSerieNF);
        if (vcto.isValid()) r += QStringLiteral("Vencimento:") + FormatarData(vcto) + kCRLF;
    }
    const bool temObservacao = !nulo(curCFGESCRITORIO, ixOBSERVNOTA);
    if (temObservacao) r += texto(curCFGESCRITORIO, ixOBSERVNOTA);
    if (!FParObservacao.trimmed().isEmpty()) r += (temObservacao ? QStringLiteral(" ") : QString()) + FParObservacao;
    return r;
}

bool TTarvoGerarArqRPS::ServicoEntraNaDiscriminacao()
{
    const int tipo = inteiro(curSERVICONOTAITEM, ixTIPOSERVICO);
    if (tipo == 1) return true;
    if (VarToIntDef(texto(curCFGESCRITORIO, ixServicoNotaDEDUZIRRESSARCIMENTOS), 0) != 0) return false;
    return tipo == 2;
}

TnItemDiscriminacaoArray TTarvoGerarArqRPS::GerarItensDiscriminacao()
{
    TnItemDiscriminacaoArray itens;
    const QString codigoMunicipal = PegarCodigoMunicipal(false);
    const Decimal deducoes = CalcularTotalDeducoesNota();
    const int sistema = PegarSistemaNFSe();

    // The codes of a line, from the current item row.
    auto completarCodigos = [&](TnItemDiscriminacao& linha) {
        if (sistema == 18 || sistema == 108) {
            const QString codigo = texto(curSERVICONOTAITEM, ixCODIGOMUNICIPAL);
            if (codigo.contains(u'|')) {
                const QStringList partes = codigo.split(u'|');
                linha.CodigoAtividade = LimparStrToInteger(partes.at(0), QStringLiteral("0")).toInt();
                linha.IdCNAE = LimparStrToInteger(partes.at(1), QStringLiteral("0")).toInt();
            } else {
                Msg(ntMsgAviso, QStringLiteral("O Código Municipal do serviço ") + texto(curSERVICONOTAITEM, ixCODIGOSERVICOESCRIT)
                                    + QStringLiteral(" (") + texto(curSERVICONOTAITEM, ixDESCRSERVICOESCRIT)
                                    + QStringLiteral(") ")
                                    + QStringLiteral("precisa ter o seguinte formato: Código da Atividade Federal|Identificador CNAE"));
                FOcorreramErros = true;
            }
        } else {
            linha.ItemListaServico = codigoMunicipal;
        }
    };

    if (!curSERVICONOTAITEM) return itens;
    const QString descrPadrao = texto(curCFGESCRITORIO, ixDescrPadraoServicos);
    if (!descrPadrao.isEmpty()) {
        TnItemDiscriminacao linha;
        linha.DescricaoServico = descrPadrao;
        linha.Descricao = descrPadrao;
        linha.Quantidade = Decimal(1);
        linha.ValorUnitario = Decimal();
        const bool sistema159 = TnUtilNFSE::PegarSistemaNFSeEscritorio(FParCodigoEscrit) == 159;
        for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
            if (ServicoEntraNaDiscriminacao()) {
                linha.ValorUnitario += numero(curSERVICONOTAITEM, ixVALORTOTALSERVNOTAITEM);
                if (sistema159) linha.Quantidade = numero(curSERVICONOTAITEM, ixItemQTDADESERVNOTAITEM);
            }
            linha.BaseIss = numero(curSERVICONOTAITEM, ixItemBASEISS);
        }
        linha.DescontoIncondicionado = deducoes;
        linha.ValorUnitarioDescontado = linha.ValorUnitario - linha.DescontoIncondicionado;
        curSERVICONOTAITEM->First();
        completarCodigos(linha);
        itens.append(linha);
        return itens;
    }

    Decimal total;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next())
        if (ServicoEntraNaDiscriminacao()) total += numero(curSERVICONOTAITEM, ixVALORTOTALSERVNOTAITEM);
    Decimal somaDescontos;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
        if (!ServicoEntraNaDiscriminacao()) continue;
        TnItemDiscriminacao linha;
        linha.DescricaoServico = texto(curSERVICONOTAITEM, ixDESCRSERVICOESCRIT);
        linha.Descricao = texto(curSERVICONOTAITEM, ixCODIGOSERVICOESCRIT) + QStringLiteral(" - ")
                          + texto(curSERVICONOTAITEM, ixDESCRSERVICOESCRIT) + QStringLiteral(" ")
                          + texto(curSERVICONOTAITEM, ixOBSSERVNOTAITEM);
        linha.Quantidade = numero(curSERVICONOTAITEM, ixItemQTDADESERVNOTAITEM);
        linha.ValorUnitario = numero(curSERVICONOTAITEM, ixItemVALORUNITSERVNOTAITEM);
        // A total of 0 shares nothing out here: the whole deduction goes to
        // the last line below, so the discounts still add up to it.
        linha.DescontoIncondicionado =
            total.isZero() ? Decimal()
                           : RoundValor(deducoes * (numero(curSERVICONOTAITEM, ixVALORTOTALSERVNOTAITEM) / total), 2);
        // A quantity of 0 is taken as one unit.
        const Decimal quantidade = linha.Quantidade.isZero() ? Decimal(1) : linha.Quantidade;
        linha.ValorUnitarioDescontado = (linha.ValorUnitario * quantidade - linha.DescontoIncondicionado) / quantidade;
        somaDescontos += linha.DescontoIncondicionado;
        completarCodigos(linha);
        itens.append(linha);
    }
    if (!itens.isEmpty()) itens.last().DescontoIncondicionado += RoundValor(deducoes - somaDescontos, 2);
    return itens;
}

QString TTarvoGerarArqRPS::VerificaGeraValor(const QString& ADescrisao, TnField* AField, const QString& ACaractereQuebra)
{
    if (!AField || AField->IsNull()) return QString();
    const Decimal v = numero(AField->Value());
    if (v <= Decimal(0)) return QString();
    return ADescrisao + dinheiroBR(v) + ACaractereQuebra;
}

QString TTarvoGerarArqRPS::VerificarGerarValor(const QString& ADescr, const Decimal& AValor)
{
    if (AValor <= Decimal(0)) return QString();
    return ADescr + QStringLiteral(": R$ ") + IntFormatFloat(AValor, 2) + kCRLF;
}

QString TTarvoGerarArqRPS::IntFormatFloat(const Decimal& Value, int ANroCasas)
{
    return TnNfseUtils::IntFormatFloat(Value, ANroCasas);
}

QString TTarvoGerarArqRPS::IntFormatFloatForcarZerado(const Decimal& AValor)
{
    return AValor.isZero() ? QStringLiteral("{sub}") : IntFormatFloat(AValor, 2);
}

QString TTarvoGerarArqRPS::ForcarTag(const QVariant& AValor)
{
    return QStringLiteral("{exc}") + AValor.toString() + QStringLiteral("{/exc}");
}

// ==== lot number, lot protocol and exchange files

void TTarvoGerarArqRPS::TomarNumeroLote()
{
    const int escrit = paramInteiro(*this, "pCodigoEscrit");
    int lote = Param(QStringLiteral("pLote")).GetAsInteger();
    TnTransacaoScope transacao;
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CFGESCRITORIO"), QStringLiteral("NUMEROLOTE"), escrit);
    const int usado = VarToIntDef(PegarValorCampo(QStringLiteral("CFGESCRITORIO"), QStringLiteral("NUMEROLOTE"),
                                                  TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit})),
                                  0);
    if (lote <= usado) {
        Msg(ntMsgAviso, QStringLiteral("O lote RPS nº %1 já foi usado pelo escritório %2 (último lote: %3); "
                                       "este lote será o nº %4.")
                            .arg(lote)
                            .arg(escrit)
                            .arg(usado)
                            .arg(usado + 1));
        lote = usado + 1;
    }
    FNumeroLote = QString::number(lote);
    FParLote = lote;
    Param(QStringLiteral("pLote")).SetValue(lote);
    GravaLoteBanco();
    transacao.Commit();
}

void TTarvoGerarArqRPS::IncrementarNumeroLote()
{
    bool ok = false;
    qint64 numero = FNumeroLote.trimmed().toLongLong(&ok);
    if (!ok) throw EnException(QStringLiteral("\"%1\" não é um número de lote válido.").arg(FNumeroLote));
    if ((FSistemaNFSe == 40 || FSistemaNFSe == 160) && FParNumNotaFinal - FParNumNotaInicio > 0)
        numero += FParNumNotaFinal - FParNumNotaInicio;
    FNumeroLote = QString::number(numero);
    GravaLoteBanco();
    FNumeroLote = QString::number(numero + 1);
}

void TTarvoGerarArqRPS::GravaLoteBanco()
{
    bool ok = false;
    const qint64 numero = FNumeroLote.trimmed().toLongLong(&ok);
    if (!ok) throw EnException(QStringLiteral("\"%1\" não é um número de lote válido.").arg(FNumeroLote));
    const int escrit = paramInteiro(*this, "pCodigoEscrit");
    // Under the office's lock, so that the numbers of two desktops follow
    // one another.
    TnTransacaoScope transacao;
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("CFGESCRITORIO"), QStringLiteral("NUMEROLOTE"), escrit);
    ExecutarSQLDireto(QStringLiteral("UPDATE CFGESCRITORIO SET NUMEROLOTE = ? WHERE CODIGOESCRIT = ?"), {numero, escrit});
    transacao.Commit();
}

QString TTarvoGerarArqRPS::InserirLoteRPSProtocolo()
{
    // The database's current date and time, the same expression on every engine.
    return QStringLiteral(
        "INSERT INTO LOTERPSPROTOCOLO (CODIGOESCRIT, NUMEROLOTERPS, PROTOCOLORECEB, DATAEMISSAO, SERIERPSORIGINAL, "
        "STATUS, NUMERONSINICIO, NUMERONSFIM ) VALUES (:pCODIGOESCRIT, :pNUMEROLOTERPS, :pPROTOCOLORECEB, "
        "CURRENT_TIMESTAMP, :pSERIERPS, :pSTATUS, :pNUMERONSINICIO, :pNUMERONSFIM )");
}

void TTarvoGerarArqRPS::GravarLoteRPSProtocolo(const QString& AProtocolo, int ANumeroLote)
{
    const QVariantMap valores{{QStringLiteral("pCODIGOESCRIT"), FParCodigoEscrit},
                              {QStringLiteral("pNUMEROLOTERPS"), ANumeroLote},
                              {QStringLiteral("pPROTOCOLORECEB"), AProtocolo},
                              {QStringLiteral("pSERIERPS"), FParSerieNF},
                              {QStringLiteral("pSTATUS"), QStringLiteral("2")},
                              {QStringLiteral("pNUMERONSINICIO"), FParNumNotaInicio},
                              {QStringLiteral("pNUMERONSFIM"), FParNumNotaFinal}};
    TnTransacaoScope transacao;
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("LOTERPSPROTOCOLO"), QStringLiteral("NUMEROLOTERPS"), FParCodigoEscrit);
    const QVariant anterior = PegarValorCampo(
        QStringLiteral("LOTERPSPROTOCOLO"), QStringLiteral("PROTOCOLORECEB"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMEROLOTERPS = ?"), {FParCodigoEscrit, ANumeroLote}));
    if (anterior.isNull()) {
        nDMSQLDataSet().ExecutarSQLDireto(InserirLoteRPSProtocolo(), valores);
    } else {
        // The municipality accepted the lot again: its row takes the new protocol.
        nDMSQLDataSet().ExecutarSQLDireto(
            QStringLiteral("UPDATE LOTERPSPROTOCOLO SET PROTOCOLORECEB = :pPROTOCOLORECEB, DATAEMISSAO = CURRENT_TIMESTAMP, "
                           "SERIERPSORIGINAL = :pSERIERPS, STATUS = :pSTATUS, NUMERONSINICIO = :pNUMERONSINICIO, "
                           "NUMERONSFIM = :pNUMERONSFIM WHERE CODIGOESCRIT = :pCODIGOESCRIT AND NUMEROLOTERPS = :pNUMEROLOTERPS"),
            valores);
        Msg(ntMsgAviso, QStringLiteral("O lote RPS nº %1 já tinha o protocolo %2, substituído pelo protocolo %3.")
                            .arg(ANumeroLote)
                            .arg(anterior.toString().trimmed(), AProtocolo));
    }
    transacao.Commit();
}

QString TTarvoGerarArqRPS::ArrumarBarraPathArquivo(const QString& APath)
{
    if (APath.isEmpty()) return APath;
    if (APath.endsWith(u'/') || APath.endsWith(QDir::separator())) return APath;
    return APath + QDir::separator();
}

QString TTarvoGerarArqRPS::NomeArquivoTemporal(const QString& ACaminho, const QString& AExtensao, const QString& APrefix)
{
    return QDir(ACaminho).filePath(APrefix + QStringLiteral("_") + Now().toString(QStringLiteral("yyMMddHHmmsszzz"))
                                   + QStringLiteral(".") + AExtensao);
}

QString TTarvoGerarArqRPS::gravarSemSobrescrever(const QString& conteudo, const QString& nome)
{
    const QFileInfo info(nome);
    const QString pasta = info.absolutePath();
    const QString base = info.completeBaseName();
    const QString sufixo = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    for (int n = 0;; ++n) {
        const QString candidato = n == 0 ? nome : QDir(pasta).filePath(base + QStringLiteral("_%1").arg(n) + sufixo);
        // The name is taken by creating the file: another desktop writing at
        // the same moment gets the next one.
        QFile f(candidato);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (f.exists()) continue;
            throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(candidato), f.errorString()));
        }
        f.close();
        // Written in the encoding the text declares (UTF-8 when it declares none).
        TnUtilNFSE::SalvarArquivoComoUTF8(conteudo, candidato);
        return candidato;
    }
}

QString TTarvoGerarArqRPS::CriarArquivoNomeTemporal(const QString& AConteudo, const QString& ACaminho,
                                                    const QString& AExtensao, const QString& APrefix, bool ASalvarComoUTF8)
{
    // Both writers write the encoding the text declares: a file never says
    // one encoding and holds another.
    (void)ASalvarComoUTF8;
    return gravarSemSobrescrever(AConteudo, NomeArquivoTemporal(ACaminho, AExtensao, APrefix));
}

QString TTarvoGerarArqRPS::CriarNomeArquivoXML(const QString& AFragmentoNomeArquivo, bool AConcatenarNroLote)
{
    QString fragmento = AFragmentoNomeArquivo;
    if (AConcatenarNroLote) fragmento += QStringLiteral("_") + Param(QStringLiteral("pLote")).GetAsString();
    return QDir(FParPath).filePath(fragmento + QStringLiteral("_") + Now().toString(QStringLiteral("yyMMddHHmmsszzz"))
                                   + QStringLiteral(".xml"));
}

QString TTarvoGerarArqRPS::SalvarArquivoXML(const QString& AConteudo, const QString& ANomeArquivo, bool AConcatenarNroLote)
{
    return gravarSemSobrescrever(AConteudo, CriarNomeArquivoXML(ANomeArquivo, AConcatenarNroLote));
}

// ==== provider and taker data, codes and text utilities

namespace {

QString limpo(const QString& s) { return LimparStrToAlphaNumeric(s, QStringLiteral("0"), false, QString()); }

} // namespace

QString TTarvoGerarArqRPS::PegarInscrFederalEscrit() { return limpo(texto(curCFGESCRITORIO, ixINSCRFEDERAL)); }

QString TTarvoGerarArqRPS::PegarRazaoSocialEscrit()
{
    return nulo(curCFGESCRITORIO, ixNOMEESTAB) ? texto(curCFGESCRITORIO, ixServicoNotaNOMEESCRIT)
                                               : texto(curCFGESCRITORIO, ixNOMEESTAB);
}

QString TTarvoGerarArqRPS::PegarNomeFantasiaEscrit()
{
    return nulo(curCFGESCRITORIO, ixServicoNotaNOMEFANTASIAESCRIT) ? PegarRazaoSocialEscrit()
                                                                   : texto(curCFGESCRITORIO, ixServicoNotaNOMEFANTASIAESCRIT);
}

QString TTarvoGerarArqRPS::PegarCEPPrestador() { return limpo(texto(curCFGESCRITORIO, ixCEPENDERESTAB)); }

QString TTarvoGerarArqRPS::PegarEmailPrestadorUnico() { return primeiroEmail(texto(curCFGESCRITORIO, ixEMAILESTAB)); }

bool TTarvoGerarArqRPS::ValidarInscrFederal(const QString& AInscricao)
{
    return CNPJValido(AInscricao) || CPFValido(AInscricao);
}

QString TTarvoGerarArqRPS::PegarInscrFederalTomador()
{
    const QString guardado = texto(curCFGESCRITORIO, ixTOMADOR_DOC);
    const QString r = limpo(guardado);
    if (!ValidarInscrFederal(r))
        relatarCliente(QStringLiteral("Cliente ") + texto(curCFGESCRITORIO, ixCODIGOCLIENTE)
                       + QStringLiteral(" com CPF/CNPJ inválido:") + guardado);
    return r;
}

QString TTarvoGerarArqRPS::PegarCEPTomador()
{
    const QString guardado = texto(curCFGESCRITORIO, ixCEPENDERCLIENTE);
    const QString r = limpo(guardado);
    if (r.size() != 8)
        relatarCliente(QStringLiteral("Cliente ") + texto(curCFGESCRITORIO, ixCODIGOCLIENTE)
                       + QStringLiteral(" com CEP incorreto :") + guardado);
    return r;
}

QString TTarvoGerarArqRPS::PegarEnderTomador(int ATam)
{
    if (nulo(curCFGESCRITORIO, ixLOGRADCLIENTE))
        relatarCliente(QStringLiteral("Cliente ") + texto(curCFGESCRITORIO, ixCODIGOCLIENTE)
                       + QStringLiteral(" não possui LOGRADOURO"));
    return cortar(texto(curCFGESCRITORIO, ixLOGRADCLIENTE) + QStringLiteral(" ") + texto(curCFGESCRITORIO, ixENDERECOCLIENTE),
                  ATam);
}

QString TTarvoGerarArqRPS::PegarBairroTomador(int ATam)
{
    const QString bairro = texto(curCFGESCRITORIO, ixBAIRROENDERCLIENTE);
    if (bairro.isEmpty())
        relatarCliente(QStringLiteral("Cliente ") + texto(curCFGESCRITORIO, ixCODIGOCLIENTE)
                       + QStringLiteral(" com BAIRRO incorreto :") + bairro);
    return cortar(bairro, ATam);
}

QString TTarvoGerarArqRPS::PegarEmailTomador(int ATam)
{
    const QString email = texto(curCFGESCRITORIO, ixEMAILCLIENTE).trimmed();
    if (email.isEmpty())
        relatarCliente(QStringLiteral("Cliente ") + texto(curCFGESCRITORIO, ixCODIGOCLIENTE)
                       + QStringLiteral(" não possui E-MAIL"));
    return cortar(email, ATam);
}

QString TTarvoGerarArqRPS::PegarEmailTomadorUnico() { return primeiroEmail(texto(curCFGESCRITORIO, ixEMAILCLIENTE)); }

int TTarvoGerarArqRPS::PegarCodigoRaisMunicipioTomador()
{
    const int rais = inteiro(curCFGESCRITORIO, ixCODIGOMUNICRAIS);
    if (rais == 0)
        relatarCliente(QStringLiteral("Município do cliente ") + texto(curCFGESCRITORIO, ixCODIGOCLIENTE)
                       + QStringLiteral(" (") + texto(curCFGESCRITORIO, ixNOMEMUNIC) + QStringLiteral(" - ")
                       + texto(curCFGESCRITORIO, ixSIGLAESTADO) + QStringLiteral(") não possui código RAIS"));
    return rais;
}

QString TTarvoGerarArqRPS::PegarCodigoMunicipal(bool AFormatar)
{
    QString codigo;
    if (curSERVICONOTAITEM) {
        for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
            if (!nulo(curSERVICONOTAITEM, ixCODIGOMUNICIPAL)) {
                codigo = texto(curSERVICONOTAITEM, ixCODIGOMUNICIPAL);
                break;
            }
        }
    }
    if (codigo.trimmed().isEmpty()) {
        Decimal aliquota;
        PegarCamposExcecaoIss(FParCodigoEscrit, inteiro(curCFGESCRITORIO, ixCODIGOCLIENTE), codigo, aliquota);
    }
    return AFormatar ? FormatarCodigoMunicipal(codigo) : codigo;
}

QString TTarvoGerarArqRPS::FormatarCodigoMunicipal(const QString& ACodigo)
{
    if (ACodigo.contains(u'.')) return ACodigo;
    if (ACodigo.size() == 2) return ACodigo.left(1) + QStringLiteral(".0") + ACodigo.mid(1);
    if (ACodigo.size() == 3) return ACodigo.left(1) + QStringLiteral(".") + ACodigo.mid(1);
    if (ACodigo.size() == 4) return ACodigo.left(2) + QStringLiteral(".") + ACodigo.mid(2);
    return ACodigo;
}

QString TTarvoGerarArqRPS::LimparTelefone(const QString& AFone)
{
    QString fone = AFone;
    const qsizetype parenteses = fone.indexOf(QLatin1Char(')'));
    if (parenteses >= 0) fone = fone.mid(parenteses + 1);
    fone.remove(QLatin1Char('.'));
    return fone.trimmed();
}

QString TTarvoGerarArqRPS::LimparTextoDocumento(const QString& ATexto) { return LimparString(ATexto); }

QString TTarvoGerarArqRPS::PegarCodigoMunicipalNumeric()
{
    return LimparStrToInteger(PegarCodigoMunicipal(false), QStringLiteral("0"));
}

int TTarvoGerarArqRPS::PegarCodigoMunicipioPrestacaoServico()
{
    return nulo(curSERVICONOTACOMPLEM, ixComplemCODIGORAIS) ? inteiro(curCFGESCRITORIO, ixCODIGORAISESCRIT)
                                                            : inteiro(curSERVICONOTACOMPLEM, ixComplemCODIGORAIS);
}

QString TTarvoGerarArqRPS::PegarCodigoTributacaoMunicipio(bool EhRequerido)
{
    const QString r = texto(curSERVICONOTACOMPLEM, ixComplemCODIGOTRIBMUNICSERVICO);
    if (EhRequerido && r.trimmed().isEmpty())
        RelatarProblemaGeracaoRPS(QStringLiteral("Código Tributação Município/Código Municipal do Serviço não informado. "
                                                 "Por favor informe o mesmo no complemento da nota ou acesse o menu "
                                                 "Utilitários/Gerar Código Tributação Município/Código Municipal do Serviço-RPS"),
                                  true);
    return r;
}

QString TTarvoGerarArqRPS::PegarCodigoMunicRaisLocalTrib(bool AEhRequerido)
{
    const QString r = texto(curSERVICONOTACOMPLEM, ixComplemCODIGOMUNICRAISLOCALTRIB);
    if (AEhRequerido && r.trimmed().isEmpty())
        RelatarProblemaGeracaoRPS(QStringLiteral("Local de tributação não informado. Por favor verifique o complemento do RPS"),
                                  true);
    return r;
}

QString TTarvoGerarArqRPS::PegarUFPrestacaoServico()
{
    return valorPorNome(curSERVICONOTACOMPLEM, "SIGLAESTADO").toString().trimmed();
}

int TTarvoGerarArqRPS::PegarCodigoPaisPrestacaoServico()
{
    return VarToIntDef(valorPorNome(curSERVICONOTACOMPLEM, "CODIGOPAIS"), 0);
}

QString TTarvoGerarArqRPS::ExtraiCodigoTOM(const QString& ACodigoFederal)
{
    return PreencherEsquerda(ACodigoFederal.trimmed().left(4), 4, u'0');
}

QString TTarvoGerarArqRPS::PegarTipoLogradouro(const QString& ALogradouro)
{
    static const QList<std::pair<QStringList, QString>> regras{
        {{QStringLiteral("AVENIDA"), QStringLiteral("AV")}, QStringLiteral("AVENIDA")},
        {{QStringLiteral("RUA")}, QStringLiteral("RUA")},
        {{QStringLiteral("RODOVIA")}, QStringLiteral("RODOVIA")},
        {{QStringLiteral("RUELA")}, QStringLiteral("RUELA")},
        {{QStringLiteral("RIO")}, QStringLiteral("RIO")},
        {{QStringLiteral("SÍTIO")}, QStringLiteral("SÍTIO")},
        {{QStringLiteral("SUP QUADRA")}, QStringLiteral("SUP QUADRA")},
        {{QStringLiteral("TRAVESSA"), QStringLiteral("TRAV")}, QStringLiteral("TRAVESSA")},
        {{QStringLiteral("VALE")}, QStringLiteral("VALE")},
        {{QStringLiteral("VIA")}, QStringLiteral("VIA")},
        {{QStringLiteral("VIADUTO")}, QStringLiteral("VIADUTO")},
        {{QStringLiteral("VIELA")}, QStringLiteral("VIELA")},
        {{QStringLiteral("VILA")}, QStringLiteral("VILA")},
        {{QStringLiteral("VARGEM")}, QStringLiteral("VARGEM")},
    };
    const QString rua = QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(ALogradouro);
    for (const auto& [textos, resultado] : regras)
        for (const QString& t : textos)
            if (rua.contains(t)) return resultado;
    return QStringLiteral("RUA");
}

bool TTarvoGerarArqRPS::EhZeros(const QString& AStr)
{
    bool ok = false;
    const qlonglong v = AStr.trimmed().toLongLong(&ok);
    return ok && v == 0;
}

QString TTarvoGerarArqRPS::TrimCaractere(const QString& AStr, const QString& ACaractere)
{
    if (AStr.trimmed().isEmpty() || ACaractere.trimmed().isEmpty()) return AStr.trimmed();
    const qsizetype n = ACaractere.size();
    QString r = AStr;
    if (AStr.size() > 1)
        while (r.startsWith(ACaractere)) r.remove(0, n);
    while (r.size() >= 2 && r.endsWith(ACaractere)) r.chop(n);
    return r;
}

QString TTarvoGerarArqRPS::IntercalarStringsComSeparador(const QVariantList& AStrings, const QString& ASeparador)
{
    if (AStrings.isEmpty()) return QString();
    QString r = TrimCaractere(AStrings.first().toString(), ASeparador);
    for (qsizetype i = 1; i < AStrings.size(); ++i) {
        const QString s = AStrings.at(i).toString();
        if (s.trimmed().isEmpty()) continue;
        r += ASeparador + TrimCaractere(s, ASeparador);
    }
    return r;
}
