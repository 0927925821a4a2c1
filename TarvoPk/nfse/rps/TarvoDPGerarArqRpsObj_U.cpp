#include "nfse/rps/TarvoDPGerarArqRpsObj_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/nUtilNFSE.h"
#include "faturamento/nServicosFaturamento.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "net/nMascaraLog.h"
#include "xml/nWexlaUtils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRpsObj);

namespace {

// A progress indicator of the provider classes on the process's partial
// progress; closed when it goes out of scope.
class ProgressoGeracaoObj : public InProgresso {
public:
    ProgressoGeracaoObj(TnDMPowerParam& processo, const QString& texto, int total) : m_processo(processo)
    {
        Mostrar(texto, total);
    }
    ~ProgressoGeracaoObj() override { Fechar(); }
    void Mostrar(const QString& texto, int valor) override
    {
        m_aberto = true;
        m_processo.ConfigurarProgressoParcial(valor, texto);
    }
    void Passo() override { m_processo.IncProgressoParcial(); }
    void Fechar() override
    {
        if (!m_aberto) return;
        m_aberto = false;
        m_processo.ConfigurarProgressoParcial(0, QString());
    }
private:
    TnDMPowerParam& m_processo;
    bool m_aberto = false;
};

bool temLetraOuDigito(const QString& texto)
{
    for (const QChar c : texto)
        if (c.isLetterOrNumber()) return true;
    return false;
}

QString semZerosEsquerda(const QString& texto)
{
    QString t = texto.trimmed();
    qsizetype i = 0;
    while (i < t.size() - 1 && t.at(i) == u'0') ++i;
    return t.mid(i);
}

// The text of a file in the encoding its XML declaration names (UTF-8 when
// it names none; a byte-order mark wins).
QString lerArquivoTexto(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EnException(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(QDir::toNativeSeparators(arquivo)));
    const QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16);
        return d.decode(bytes);
    }
    static const QRegularExpression re(QStringLiteral(R"(^\s*<\?xml[^>]*?\bencoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
    const auto m = re.match(QString::fromLatin1(bytes.left(300)));
    const QString nome = m.hasMatch() ? m.captured(1).toLower() : QString();
    if (nome == QLatin1String("iso-8859-1") || nome == QLatin1String("latin1") || nome == QLatin1String("iso8859-1"))
        return QString::fromLatin1(bytes);
    QString t = QString::fromUtf8(bytes);
    if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    return t;
}

} // namespace

QList<TnFieldMapper::Referencia> TnMapperAliquotaIbpt::Referencias()
{
    return {{"PercentFederalAliquota", &PercentFederalAliquota},   {"PercentExportimportAliquota", &PercentExportimportAliquota},
            {"PercentEstadualAliquota", &PercentEstadualAliquota}, {"PercentMunicipalAliquota", &PercentMunicipalAliquota},
            {"ChaveAliquota", &ChaveAliquota},                     {"FonteAliquota", &FonteAliquota}};
}

TTarvoDPGerarArqRpsObj::TTarvoDPGerarArqRpsObj() = default;

TTarvoDPGerarArqRpsObj::~TTarvoDPGerarArqRpsObj() { liberarAliquotasIbpt(); }

int TTarvoDPGerarArqRpsObj::EsperaConsultaLoteMs()
{
    bool ok = false;
    const int ms = QSettings().value(SnChaveEsperaConsultaLote, 1000).toInt(&ok);
    return ok && ms >= 0 ? ms : 1000;
}

// ==== the run

void TTarvoDPGerarArqRpsObj::Executar()
{
    if (!FGeradorLote) throw EnException(SnProcessoSemGerador);
    FCertificadoUtilizado.clear();
    TTarvoDPGerarArqRPSAbrasfWSGenerico::Executar();
}

int TTarvoDPGerarArqRpsObj::PegarNroRPSLoteLimite() { return FGeradorLote ? FGeradorLote->PegarQtdeMaximaRps() : 0; }

std::unique_ptr<TCfgNfse> TTarvoDPGerarArqRpsObj::PegarCfgNfse()
{
    try {
        return std::make_unique<TCfgNfse>(TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit));
    } catch (const EnException&) {
        if (!IgnorarEnvio()) throw;
        auto cfg = std::make_unique<TCfgNfse>();
        cfg->TipoAmbiente = QStringLiteral("1");
        return cfg;
    }
}

void TTarvoDPGerarArqRpsObj::GerarLote()
{
    // The office's system is read once for the lot (the helpers of every RPS
    // ask for it) and forgotten after it, unless the caller set it.
    struct LiberarCfg {
        std::unique_ptr<TCfgNfse>& cfg;
        int& sistema;
        int sistemaAntes;
        ~LiberarCfg()
        {
            cfg.reset();
            sistema = sistemaAntes;
        }
    } liberar{FCfgNfse, FSistemaNFSe, FSistemaNFSe};
    if (FSistemaNFSe <= 0) FSistemaNFSe = PegarSistemaNFSe();
    FCfgNfse = PegarCfgNfse();
    FCdsRps->CreateDataSet();
    FCdsItensNota->CreateDataSet();
    FMapperRps = PegarMapperRps(*FCdsRps);
    FMapperItensNota = PegarMapperItensNota(*FCdsItensNota);
    FParentForm = FForm;
    {
        // The item rows carry their RPS's number and series themselves: the
        // master link is set again before the generator stands on the rows.
        struct Religar {
            TnClientDataSet& itens;
            TnClientDataSet* mestre;
            QString camposMestre, camposDetalhe;
            ~Religar() { itens.SetMasterSource(mestre, camposMestre, camposDetalhe); }
        } religar{*FCdsItensNota, FCdsItensNota->MasterSource(), FCdsItensNota->MasterFields(),
                  FCdsItensNota->DetailFields()};
        FCdsItensNota->SetMasterSource(nullptr, QString(), QString());
        PercorrerNotasGerarRps();
    }
    ExecutarGeradorLote();
}

// ==== one RPS

void TTarvoDPGerarArqRpsObj::GerarRPS()
{
    TnClientDataSet* nota = curCFGESCRITORIO;
    TnClientDataSet* complem = curSERVICONOTACOMPLEM;
    TnClientDataSet* itens = curSERVICONOTAITEM;
    TnMapperRps& m = *FMapperRps;
    const int sistema = PegarSistemaNFSe();
    auto primeiraLinha = [itens] {
        if (itens && !itens->IsEmpty()) itens->First();
    };
    auto valor = [](const TnClientDataSet* ds, int ix) {
        return NuloEm(ds, ix) ? QVariant() : ds->Field(ix)->Value();
    };
    auto texto = [](const TnClientDataSet* ds, int ix) { return TextoDe(ds, ix); };
    auto decimal = [](const TnClientDataSet* ds, int ix) { return DecimalDe(ds, ix); };
    auto dec = [](const Decimal& d) { return QVariant::fromValue(d); };
    auto inteiroOuNulo = [](const QString& t) {
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    };

    // The total walks the lines when the office deducts reimbursements or
    // adds change; the lines' own columns are read from the first line.
    const Decimal total = CalcularValorTotalNota();
    primeiraLinha();

    FCdsRps->Append();
    m.NumeroLote->SetValue(FParLote);
    m.IxCurEscritorio->SetValue(nota->RecNo());
    m.IxCurComplemento->SetValue(complem ? complem->RecNo() : 0);
    m.CodigoCliente->SetValue(inteiroOuNulo(texto(nota, ixCODIGOCLIENTE)));
    m.IdentificacaoRpsNumero->SetValue(inteiroOuNulo(texto(nota, ixNUMERONS)));
    m.IdentificacaoRpsSerie->SetValue(FParSerieNF);
    m.IdentificacaoRpsTipo->SetValue(QStringLiteral("1"));
    m.DataEmissao->SetValue(NuloEm(nota, ixDATAEMISSAONS) ? QVariant() : QVariant(nota->Field(ixDATAEMISSAONS)->AsDateTime()));
    m.NaturezaOperacao->SetValue(valor(complem, ixComplemNATUREZAOPERACAO));
    m.NaturezaTributacao->SetValue(valor(nota, ixNATUREZATRIBUTACAO));
    m.SituacaoTributaria->SetValue(valor(complem, ixComplemSITUACAOTRIBUTARIAIPM));

    const bool municipio4204202 = texto(nota, ixCODIGOMUNICRAIS).trimmed() == QLatin1String("4204202");
    const QString regime = texto(complem, ixComplemREGIMEESPECIALTRIBUTACAO).trimmed();
    if (NuloEm(complem, ixComplemREGIMEESPECIALTRIBUTACAO) || (municipio4204202 && regime != QLatin1String("0")))
        m.RegimeEspecialTributacao->Clear();
    else
        m.RegimeEspecialTributacao->SetValue(regime);

    const QString optante = texto(complem, ixComplemOPTANTESIMPLESNACIONAL).trimmed();
    m.SituacaoPeranteSimplesNacional->SetValue(inteiroOuNulo(optante));
    m.OptanteSimplesNacional->SetValue(sistema == 160 ? (optante == QLatin1String("2") || optante == QLatin1String("3"))
                                                      : optante == QLatin1String("1"));
    m.IncentivadorCultural->SetValue(texto(complem, ixComplemINCENTIVADORCULTURAL).trimmed() == QLatin1String("1"));
    m.Status->SetValue(texto(nota, ixOPERACAO).trimmed() == QLatin1String("0"));
    m.ServicoValorServicosUnitarios->SetValue(valor(itens, ixItemVALORUNITSERVNOTAITEM));
    m.ServicoValorServicos->SetValue(dec(total));

    const Decimal bruto = CalcularValorBruto();
    primeiraLinha();
    m.ServicoValorBruto->SetValue(VarToIntDef(valor(nota, ixTIPOVALORSERVICO), 0) == 1
                                      ? dec(decimal(nota, ixServicoNotaVALORSERVICO))
                                      : dec(bruto));

    const Decimal pis = decimal(itens, ixVALORPIS), cofins = decimal(itens, ixVALORCOFINS),
                  inss = decimal(itens, ixVALORINSS), ir = decimal(itens, ixVALORIRRF), csll = decimal(itens, ixVALORCSLL),
                  issRetido = decimal(itens, ixVALORISSRETIDO);
    m.ServicoValorPis->SetValue(dec(pis));
    m.ServicoValorCofins->SetValue(dec(cofins));
    m.ServicoValorInss->SetValue(dec(inss));
    m.ServicoValorIr->SetValue(dec(ir));
    m.ServicoValorCsll->SetValue(dec(csll));
    m.ServicoAliqPis->SetValue(valor(nota, ixServicoNotaALIQPIS));
    m.ServicoAliqCofins->SetValue(valor(nota, ixServicoNotaALIQCOFINS));
    m.ServicoAliqInss->SetValue(valor(nota, ixServicoNotaALIQINSS));
    m.ServicoAliqIr->SetValue(valor(nota, ixServicoNotaALIQIRRF));
    m.ServicoAliqCsll->SetValue(valor(nota, ixServicoNotaALIQCSLL));
    m.CodigoMunicRaisLocalTrib->SetValue(valor(complem, ixComplemCODIGOMUNICRAISLOCALTRIB));
    m.NumeroProcesso->SetValue(valor(complem, ixComplemNUMEROPROCESSO));

    const bool retido = ItemTemIssRetido();
    m.ServicoIssRetido->SetValue(retido);
    m.ServicoValorIss->SetValue(dec(PegarValorIss()));
    if (retido)
        m.ServicoValorIssRetido->SetValue(dec(issRetido));
    else
        m.ServicoValorIssRetido->Clear();
    m.ServicoBaseCalculo->SetValue(dec(total));
    const bool baseEscolhida = ixItemBASEImpostos == ixBASEISS || ixItemBASEImpostos == ixBASEISSRETIDO ||
                               ixItemBASEImpostos == ixBASEIRRF || ixItemBASEImpostos == ixBASEINSS ||
                               ixItemBASEImpostos == ixBASEPIS || ixItemBASEImpostos == ixBASECOFINS ||
                               ixItemBASEImpostos == ixBASECSLL;
    if (VarToIntDef(valor(nota, ixOPCAOENVIOBASECALCULO), 0) == 0)
        m.ServicoBaseCalculoImpostos->SetValue(dec(total));
    else if (baseEscolhida)
        m.ServicoBaseCalculoImpostos->SetValue(dec(decimal(nota, ixItemBASEImpostos)));
    else
        m.ServicoBaseCalculoImpostos->Clear();
    m.ServicoAliquota->SetValue(dec(PegarAliquota()));
    m.UnidadeCodigo->SetValue(valor(itens, ixUNIDSERVICOESCRIT));
    Decimal liquido = total - pis - cofins - inss - ir - csll;
    if (retido) liquido = liquido - issRetido;
    m.ServicoValorLiquidoNfse->SetValue(dec(liquido));
    m.TipoValorServico->SetValue(valor(nota, ixTIPOVALORSERVICO));
    m.ServicoValorIncondicional->SetValue(dec(CalcularTotalServicosPorTipo(-1) + CalcularTotalServicosPorTipo(-2)));
    primeiraLinha();
    m.ServicoItemListaServico->SetValue(PegarCodigoMunicipalValidar());
    primeiraLinha();
    m.ServicoCodigoCnae->SetValue(valor(complem, ixComplemCODIGOCNAESERVICO));
    m.ServicoCodigoTributacaoMunicipio->SetValue(valor(complem, ixComplemCODIGOTRIBMUNICSERVICO));
    m.ServicoCodigoTributacaoNacional->SetValue(valor(complem, ixComplemCODIGOTRIBMUNICSERVICO));
    m.ServicoARTContrucaoCivil->Clear();
    m.ServicoCodigoObraContrucaoCivil->Clear();
    if (VarToIntDef(valor(complem, ixComplemCONSTRUCAOCIVIL), 0) == 1) {
        m.ServicoARTContrucaoCivil->SetValue(valor(complem, ixComplemARTCONTRUCAOCIVIL));
        m.ServicoCodigoObraContrucaoCivil->SetValue(valor(complem, ixComplemCODIGOOBRACONTRUCAOCIVIL));
    }
    m.ServicoDiscriminacao->SetValue(PegarDiscriminacao());
    primeiraLinha();
    m.ServicoCodigoMunicipio->SetValue(PegarCodigoMunicipioPrestacaoServico());
    m.PrestadorCodigoRAIS->SetValue(valor(nota, ixCODIGORAISESCRIT));
    m.ServicoUF->SetValue(PegarUFPrestacaoServico());
    m.ServicoCodigoPais->SetValue(PegarCodigoPaisPrestacaoServico());
    m.ServicoBasePIS->SetValue(dec(decimal(nota, ixBASEPIS) > Decimal(0) ? total : Decimal(0)));
    m.ServicoBaseCOFINS->SetValue(dec(decimal(nota, ixBASECOFINS) > Decimal(0) ? total : Decimal(0)));
    m.ServicoBaseISS->SetValue(valor(nota, ixBASEISS));
    m.ServicoBaseIRRF->SetValue(NuloEm(nota, ixBASEIRRF) ? QVariant() : QVariant(decimal(nota, ixBASEIRRF).toString()));
    m.ServicoBaseINSS->SetValue(valor(nota, ixBASEINSS));
    m.ServicoBaseCSLL->SetValue(valor(nota, ixBASECSLL));
    m.ServicoBaseISSRetido->SetValue(valor(nota, ixBASEISSRETIDO));
    const QDate vencimento =
        PegarDataVencimentoNF(FParCodigoEscrit, texto(nota, ixNUMERONS).trimmed().toInt(), FParSerieNF);
    m.DataVencimento->SetValue(vencimento.isValid() ? QVariant(QDateTime(vencimento, QTime(0, 0))) : QVariant());
    m.ServicoVistaPrazo->SetValue(VarToIntDef(valor(nota, ixServicoNotaVISTAPRAZO), 0) == 1 ? 1 : 3);
    m.PrestadorCnpj->SetValue(PegarInscrFederalEscrit());

    QString imPrestador = PegarInscrMunicEscrit();
    if (municipio4204202 && !imPrestador.trimmed().isEmpty()) imPrestador = semZerosEsquerda(imPrestador);
    // System 159: a registration that reads as 0 (or as no integer) is left out.
    if (sistema == 159 && VarToIntDef(imPrestador, 0) == 0)
        m.PrestadorInscricaoMunicipal->Clear();
    else
        m.PrestadorInscricaoMunicipal->SetValue(imPrestador);
    m.PrestadorInscricaoEstadual->SetValue(LimparStrToAlphaNumeric(texto(nota, ixInscrEstadPrestador)));
    m.PrestadorCodigoMunicipio->SetValue(inteiroOuNulo(PegarCodigoMunicEstab()));
    m.PrestadorEnderecoNomeMunic->SetValue(valor(nota, ixNOMEMUNICESCRIT));
    m.PrestadorEnderecoBairro->SetValue(valor(nota, ixBAIRROENDERESTAB));
    const QString complEstab = texto(nota, ixCOMPLENDERESTAB);
    m.PrestadorEnderecoComplemento->SetValue(temLetraOuDigito(complEstab) ? complEstab : QStringLiteral("SN"));
    m.PrestadorEnderecoLogradouro->SetValue(valor(nota, ixENDERECOESTAB));
    m.PrestadorEnderecoNumero->SetValue(valor(nota, ixNUMENDERESTAB));
    m.PrestadorEnderecoTipoLogradouro->SetValue(valor(nota, ixDESCRTIPOLOGRAD));
    m.PrestadorNumeroFone->SetValue(valor(nota, ixServicoNotaNUMEROFONEESTAB));
    m.PrestadorDDDFone->SetValue(valor(nota, ixServicoNotaDDDFONEESTAB));
    m.PrestadorEmail->SetValue(valor(nota, ixEMAILESTAB));
    m.TipoTributacaoISSRetido->SetValue(valor(nota, ixTIPOTRIBUTACAOISSRETIDO));
    m.ResponsavelRetencaoISS->SetValue(valor(nota, ixRESPONSAVELRETENCAOISS));
    m.TomadorInscrFederalTipo->SetValue(inteiroOuNulo(texto(nota, ixTIPOINSCR)));
    m.TomadorInscrFederal->SetValue(PegarInscrFederalTomador());
    m.TemRPSSubstituido->SetValue(VarToIntDef(valor(complem, ixComplemRPSSUBSTITUIDO), 0) == 1);
    m.NumeroRPSSubstituido->SetValue(valor(complem, ixComplemNUMERORPSSUBSTITUIDO));
    m.SerieRPSSubstituido->SetValue(valor(complem, ixComplemSERIERPSSUBSTITUIDO));
    m.TipoRPSSubstituido->SetValue(valor(complem, ixComplemTIPORPSSUBSTITUIDO));
    m.RegimeApuracaoTributaria->SetValue(valor(nota, ixCfgEscritRegimeApuracaoTributaria));
    // A name of blanks is no name either.
    if (texto(nota, ixTOMADOR_RAZAO).trimmed().isEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Cliente não possui RAZAO SOCIAL."));
        FOcorreramErros = true;
    }
    const QString razao = PegarRazaoSocialTomador();
    m.TomadorRazaoSocial->SetValue(razao);
    m.TomadorEndereco->SetValue(PegarEnderTomador(500));
    m.TomadorEnderecoNumero->SetValue(ValidarNumeroEnderecoTomador());
    m.TomadorEnderecoLogradouro->SetValue(valor(nota, ixENDERECOCLIENTE));
    m.TomadorEnderecoTipoLogradouro->SetValue(valor(nota, ixLOGRADCLIENTE));
    const QString complCliente = texto(nota, ixCOMPLENDERCLIENTE);
    m.TomadorEnderecoComplemento->SetValue(temLetraOuDigito(complCliente) ? complCliente : QStringLiteral("SN"));
    m.PrestadorUF->SetValue(valor(nota, ixSIGLAESTADOESTAB));
    m.TomadorEnderecoBairro->SetValue(PegarBairroTomador(0));
    m.TomadorEnderecoCodigoMunicipio->SetValue(valor(nota, ixCODIGOMUNICRAIS));
    m.TomadorEnderecoUf->SetValue(valor(nota, ixSIGLAESTADO));
    m.TomadorEnderecoPais->SetValue(inteiroOuNulo(texto(nota, ixCODIGOPAIS)));
    m.TomadorEnderecoNomePais->SetValue(valor(nota, ixServicoNotaNOMEPAISCLIENTE));
    m.TomadorEnderecoCep->SetValue(PegarCEPTomador());
    m.TomadorContatoTelefone->SetValue(PegarTelefoneCliente());
    m.TomadorEmail->SetValue(PegarEmailTomador());
    m.PrestadorCEP->SetValue(PegarCEPPrestador());
    m.TomadorEnderecoNomeMunic->SetValue(valor(nota, ixNOMEMUNIC));
    const QString fantasia = texto(nota, ixTOMADOR_FANTASIA);
    m.TomadorNomeFantasia->SetValue(temLetraOuDigito(fantasia) ? fantasia : razao);
    const QString imTomador = texto(nota, ixINSCRMUNIC);
    if (sistema == 159 && VarToIntDef(imTomador, 0) == 0)
        m.TomadorInscricaoMunicipal->Clear();
    else
        m.TomadorInscricaoMunicipal->SetValue(imTomador);
    m.TomadorInscricaoEstadual->SetValue(valor(nota, ixINSCRESTADTOMADOR));
    m.TomadorContatoDDD->SetValue(valor(nota, ixDDDFONECLIENTE));
    m.QuantidadeItemNF->SetValue(itens ? itens->RecordCount() : 0);

    if (sistema == 136 && FCfgNfse && FCfgNfse->EhAmbienteHomologacao()) {
        m.PrestadorInscricaoMunicipal->SetValue(QStringLiteral("555"));
        m.ServicoCodigoTributacaoMunicipio->SetValue(QStringLiteral("801110101"));
        m.ServicoCodigoCnae->SetValue(QStringLiteral("8011101"));
        m.ServicoItemListaServico->SetValue(QStringLiteral("1102"));
    }

    primeiraLinha();
    preencherTransparencia(total);
    FCdsRps->Post();
    GerarItensNota();
}

void TTarvoDPGerarArqRpsObj::liberarAliquotasIbpt()
{
    FMapAliquotaIbpt = nullptr;
    if (FCdsALiquotaIbpt) nDMSQLDataSet().DestruirSQL(FCdsALiquotaIbpt);
    FCdsALiquotaIbpt = nullptr;
}

void TTarvoDPGerarArqRpsObj::CarregarAliquotasIbpt()
{
    liberarAliquotasIbpt();
    const QDate emissao = FMapperRps->DataEmissao->AsDate();
    FCdsALiquotaIbpt = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("SELECT S.CODIGOSERVICOIBPT, A.PERCENTFEDERALALIQUOTA, A.PERCENTEXPORTIMPORTALIQUOTA, "
                       "A.PERCENTESTADUALALIQUOTA, A.PERCENTMUNICIPALALIQUOTA, A.CHAVEALIQUOTA, A.FONTEALIQUOTA "
                       "FROM LEITRANSPSERVICO S "
                       "JOIN LEITRANSPSERVICOALIQUOTA A ON A.CODIGOSERVICOIBPT = S.CODIGOSERVICOIBPT "
                       "WHERE S.CODIGOSERVICOIBPT IN (SELECT SE.CODIGOSERVICOIBPT FROM SERVICOESCRIT SE "
                       "WHERE SE.CODIGOSERVICOIBPT IS NOT NULL UNION SELECT CFG.CODIGOSERVICOIBPT FROM CFGESCRITORIO CFG "
                       "WHERE CFG.CODIGOESCRIT = ? AND CFG.CODIGOSERVICOIBPT IS NOT NULL) "
                       "AND A.SIGLAESTADO = ? AND A.DATAINICIALALIQUOTA <= ? AND A.DATAFINALALIQUOTA >= ? "
                       "ORDER BY S.CODIGOSERVICOIBPT, A.SEQALIQUOTA"),
        {FParCodigoEscrit, TextoDe(curCFGESCRITORIO, ixSIGLAESTADO).trimmed(), emissao, emissao});
    FCdsALiquotaIbpt->Name = QStringLiteral("FCdsALiquotaIbpt");
    FCdsALiquotaIbpt->SetIndexFieldNames(QStringLiteral("CODIGOSERVICOIBPT"));
    FMapAliquotaIbpt = PegarMapper<TnMapperAliquotaIbpt>(*FCdsALiquotaIbpt);
}

void TTarvoDPGerarArqRpsObj::preencherTransparencia(const Decimal& valorServicos)
{
    TnMapperRps& m = *FMapperRps;
    const int modo = VarToIntDef(TextoDe(curCFGESCRITORIO, ixUSALEITRANSPARENCIA), 0);
    auto totais = [&m](const Decimal& estadual, const Decimal& federal, const Decimal& municipal) {
        m.ValorTotalTributacaoEstadual->SetValue(QVariant::fromValue(estadual));
        m.ValorTotalTributacaoFederal->SetValue(QVariant::fromValue(federal));
        m.ValorTotalTributacaoMunicipal->SetValue(QVariant::fromValue(municipal));
    };
    if (modo == 0) {
        totais(Decimal(0), Decimal(0), Decimal(0));
        return;
    }
    struct Liberar {
        TTarvoDPGerarArqRpsObj* p;
        ~Liberar() { p->liberarAliquotasIbpt(); }
    } liberar{this};
    if (modo == 1) {
        Decimal taxa;
        if (!NuloEm(curSERVICONOTAITEM, ixALIQUOTALEITRANSP) && VarToIntDef(TextoDe(curSERVICONOTAITEM, ixUSALEITRANSP), 0) == 1)
            taxa = DecimalDe(curSERVICONOTAITEM, ixALIQUOTALEITRANSP);
        else if (VarToIntDef(TextoDe(curCFGESCRITORIO, ixUSAALIQUOTAPADRAOTRANSP), 0) == 1)
            taxa = DecimalDe(curCFGESCRITORIO, ixALIQUOTAPADRAOTRANSP);
        const Decimal v = RoundValor(valorServicos * taxa / Decimal(100), 2);
        totais(v, v, v);
        return;
    }
    // The IBPT table: the rates of the IBPT service of the invoice's first
    // line, or of the office's when that service has none.
    CarregarAliquotasIbpt();
    QVariant codigo = PegarValorCampo(QStringLiteral("SERVICOESCRIT"), QStringLiteral("CODIGOSERVICOIBPT"),
                                      TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"),
                                                 {VarToIntDef(TextoDe(curSERVICONOTAITEM, ixCODIGOSERVICOESCRIT), 0)}));
    if (codigo.isNull() || !codigo.isValid()) codigo = NuloEm(curCFGESCRITORIO, ixCODIGOSERVICOIBPT)
                                                           ? QVariant()
                                                           : curCFGESCRITORIO->Field(ixCODIGOSERVICOIBPT)->Value();
    const int codigoIbpt = VarToIntDef(codigo, -1);
    if (codigoIbpt < 0 || !FCdsALiquotaIbpt->Locate(QStringLiteral("CODIGOSERVICOIBPT"), {codigoIbpt})) {
        totais(Decimal(0), Decimal(0), Decimal(0));
        RelatarProblemaGeracaoRPS(
            codigoIbpt < 0 ? QStringLiteral("O serviço não tem código IBPT nem o escritório um código IBPT padrão; os "
                                            "valores aproximados de tributos ficam zerados.")
                           : QStringLiteral("Não foi encontrado registro de alíquotas IBPT para o serviço IBPT %1 no "
                                            "estado %2 na data de emissão; os valores aproximados de tributos ficam zerados.")
                                 .arg(codigoIbpt)
                                 .arg(TextoDe(curCFGESCRITORIO, ixSIGLAESTADO).trimmed()),
            false);
        return;
    }
    const TnMapperAliquotaIbpt& a = *FMapAliquotaIbpt;
    TnValorIBPT calc(TextoDe(curCFGESCRITORIO, ixSIGLAESTADO), TextoDe(curCFGESCRITORIO, ixDESCRLEITRANSP));
    calc.Valor = valorServicos;
    calc.Mascara = QStringLiteral("#,##0.00");
    calc.AliqFederal = a.PercentFederalAliquota->AsDecimal();
    calc.AliqMunicipal = a.PercentMunicipalAliquota->AsDecimal();
    calc.AliqEstadual = a.PercentEstadualAliquota->AsDecimal();
    calc.AliqImportado = a.PercentExportimportAliquota->AsDecimal();
    calc.Chave = a.ChaveAliquota->AsString();
    calc.Fonte = a.FonteAliquota->AsString();
    calc.CalcularImpostos();
    totais(calc.ValorEstadual(), calc.ValorFederal(), calc.ValorMunicipal());
}

void TTarvoDPGerarArqRpsObj::GerarItensNota()
{
    const int numero = TextoDe(curCFGESCRITORIO, ixNUMERONS).trimmed().toInt();
    TnMapperItensNota& m = *FMapperItensNota;
    auto dec = [](const Decimal& d) { return QVariant::fromValue(d); };
    for (const TnItemDiscriminacao& item : GerarItensDiscriminacao()) {
        FCdsItensNota->Append();
        m.NumeroNS->SetValue(numero);
        m.SerieNS->SetValue(FParSerieNF);
        m.Quantidade->SetValue(dec(item.Quantidade));
        m.Descricao->SetValue(item.Descricao);
        m.DescricaoServico->SetValue(item.DescricaoServico);
        m.ValorUnitario->SetValue(dec(item.ValorUnitario));
        m.ItemListaServico->SetValue(item.ItemListaServico);
        m.ValorInss->SetValue(dec(item.ValorInss));
        m.AliqIss->SetValue(dec(item.AliqIss));
        m.AliqIssRetido->SetValue(dec(item.AliqIssRetido));
        m.ValorIss->SetValue(dec(item.ValorIss));
        m.ValorIssRetido->SetValue(dec(item.ValorIssRetido));
        FCdsItensNota->Post();
    }
}

// ==== the generator

void TTarvoDPGerarArqRpsObj::ExecutarGeradorLote()
{
    TnGeradorLoteRequest req;
    req.CodigoEscrit = FParCodigoEscrit;
    req.Cancelamento = FParCancelamento;
    req.CdsItensNota = FCdsItensNota.get();
    req.CdsRps = FCdsRps.get();
    req.MapperRps = FMapperRps;
    req.MapperItensNota = FMapperItensNota;
    req.SomenteGeracao = IgnorarEnvio();
    const std::unique_ptr<TCfgNfse> cfg = PegarCfgNfse();
    req.CfgNfse = cfg.get();
    req.PathArquivo = FParPath;
    req.ParObservacao = FParObservacao;
    ProgressoGeracaoObj progresso(*this, SnGerandoNFSe, 4);
    req.Progresso = &progresso;

    const TnGeradorLoteResponse resp = FGeradorLote->Exec(req);

    // Errors are of the lot: they name the last invoice of the walk.
    if (!resp.Erros.isEmpty() && curCFGESCRITORIO && !curCFGESCRITORIO->IsEmpty()) curCFGESCRITORIO->Last();
    for (const QString& erro : resp.Erros) RelatarProblemaGeracaoRPS(erro, true);
    for (const QString& aviso : resp.Avisos) Msg(ntMsgAviso, aviso);
    if (req.Cancelamento == 1) FRetornoCancelamento = resp.RetornoCancelamento;
    FLote = resp.LoteGerado;
    FExtensao = resp.ExtensaoArquivo.trimmed().isEmpty() ? QStringLiteral("xml") : resp.ExtensaoArquivo.trimmed();
}

// ==== the lot file

void TTarvoDPGerarArqRpsObj::GravarLoteEmArquivo()
{
    if (QFileInfo(FNomeArquivoLoteRPS).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        TnUtilNFSE::SalvarArquivoComoUTF8(FLote, FNomeArquivoLoteRPS);
        return;
    }
    QFile f(FNomeArquivoLoteRPS);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".")
                              .arg(QDir::toNativeSeparators(FNomeArquivoLoteRPS)));
    f.write(FLote.toUtf8());
}

// ==== sending

void TTarvoDPGerarArqRpsObj::GerarNFSe()
{
    if (!FTransmitidorLote || IgnorarEnvio()) return;
    TnTransmitidorLoteRequest req;
    req.NumeroNsInicial = Param(QStringLiteral("pNumNotaInicio")).GetAsInteger();
    req.NumeroNsFinal = Param(QStringLiteral("pNumNotaFinal")).GetAsInteger();
    req.Serie = FParSerieNF;
    req.NumeroLote = FParLote;
    req.Lote = lerArquivoTexto(FNomeArquivoLoteRPS);
    req.PastaLog = FParPath;
    req.Certificado = FCertificadoUtilizado;
    req.QtdeRPSGerados = FQtdeRPSGerados;
    TnTransmitidorLoteResponse resp;
    {
        const auto cfg = std::make_unique<TCfgNfse>(TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit));
        req.CfgNfse = cfg.get();
        ProgressoGeracaoObj progresso(*this, SnGerandoNFSe, 4);
        req.Progresso = &progresso;
        resp = FTransmitidorLote->Exec(req);
    }
    // The next lot of the run uses the same certificate.
    FCertificadoUtilizado = resp.CertificadoUtilizado;
    const QString lote = QString::number(FParLote);

    if (!resp.NfseGeradas.isEmpty()) {
        TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem(
            TnNfseUtils::CriarNFSeGeradaArray(resp.NfseGeradas, FParCodigoEscrit), *this);
        QStringList linhas;
        for (const TnNfseResumo& n : resp.NfseGeradas) linhas << n.GetDescricao();
        MostrarMensagemNaTree(SnPrefeituraGerouNfse.arg(resp.NfseGeradas.size()), ntMsgConfirmacao, linhas);
    }
    if (!resp.Protocolo.isEmpty()) {
        GravarLoteRPSProtocolo(resp.Protocolo, FParLote);
        Msg(ntMsgConfirmacao, QStringLiteral("O lote RPS nº ") + lote
                                  + QStringLiteral(" foi recebido com sucesso pelo site da prefeitura. ")
                                  + QStringLiteral("O protocolo de recebimento é ") + resp.Protocolo + QStringLiteral("."));
    }
    if (!resp.Erros.isEmpty()) {
        TnMensagem& m = MsgTree().Add(ntMsgErro, SnPrefeituraRetornouErros);
        for (const QString& e : resp.Erros) TnMsgTree::AddFilho(m, ntMsgErro, e);
    }
    // The answer as the provider gave it, with the office's secrets masked.
    const QString arquivo = TWexlaUtils::GravarArquivoERetornarNome(
        MascararSegredosLog(resp.Conteudo), FParPath, QStringLiteral("Envio_Lote_") + lote + QStringLiteral("_Retorno"),
        resp.ExtensaoArquivo.trimmed().isEmpty() ? QStringLiteral("xml") : resp.ExtensaoArquivo.trimmed());
    Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo: ") + arquivo);
    if (resp.Protocolo.isEmpty()) return;
    if (Esperar) Esperar(EsperaConsultaLoteMs());
    ChamarConsultaLote(FCertificadoUtilizado);
}
