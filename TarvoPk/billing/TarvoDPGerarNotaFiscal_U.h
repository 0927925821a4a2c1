#pragma once
// Invoice generation: turns a month of an office's fixed services, balance
// fee and variable services (or the services a presumed billing hands in)
// into invoices with items, tax lines, NFS-e complements and receivables,
// written in one database transaction.
//
// The working sets are kept as rows of plain structures (one vector per
// set, named as the sets of the run); a caller that ran the process (a
// report, a test) reads them after the run.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "billing/TarvoCalculoImpostosNota_U.h"
#include "core/Decimal.h"
#include "transacoes/TarvoIntegracaoDovraRecebNF.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;
class QSqlQuery;

class TnrwReport;

// The presumed-billing hand-over (pFatPresumido): the caller keeps its
// dataset of selected services registered while it runs the process and
// passes the handle text; an empty, unknown or released handle means none.
// Handles are never given twice.
class TTarvoHandleDataSet {
public:
    explicit TTarvoHandleDataSet(TnClientDataSet* dataSet);
    ~TTarvoHandleDataSet();
    TTarvoHandleDataSet(const TTarvoHandleDataSet&) = delete;
    TTarvoHandleDataSet& operator=(const TTarvoHandleDataSet&) = delete;
    QString Handle() const { return QString::number(m_handle); }
    static TnClientDataSet* DataSet(const QString& handle);
private:
    qint64 m_handle = 0;
};

class TTarvoDPGerarNotaFiscal : public TnDMPowerParam {
public:
    // ---- working rows
    struct TItem {                       // cdsServicoNotaItem
        int CodigoEscrit = 0;
        QString SerieNS;
        int NumeroNS = 0;
        int SeqServNotaItem = 0;
        int CodigoCliente = 0;
        int CodigoServicoEscrit = 0;
        int CodigoServicoOriginal = 0;
        QString NomeCliente;
        QString DescrServicoEscrit;
        QString FixoVariavel;
        Decimal Qtdade, ValorUnit, ValorTotal;
        QDate DataServVar;
        int SeqServVar = 0;
        int SitAntecipacao = 0;
        int Centralizado = 0;
        QString CodigoMunicipal, CodigoAtivFederal, ObsServNotaItem, ObservLeiTransp;
        qint64 Natural = 0;
        bool Excluido = false;
    };
    struct TNota {                       // cdsServicoNota
        int CodigoEscrit = 0;
        QString SerieNS;
        int NumeroNS = 0;
        int CodigoCliente = 0;
        QString RazaoSocialCliente;
        QDate DataInicioAtivCliente, DataEmissaoNS, DataBaseNS, DataVcto;
        int VistaPrazo = 1;
        QVariant CodigoCaixaConta;
        Decimal ValorBruto, ValorServico, ValorBonif, ValorLiquido, ValorAntecipado;
        QString CanceladaNS = QStringLiteral("0"), ImpressaNS = QStringLiteral("0");
        QString ObservNota, PeriodoNota;
        Decimal BaseIRRF, BaseCSLL, BasePIS, BaseCOFINS, BaseISS, BaseINSS, BaseISSRetido;
        Decimal ValorIRRF, ValorCSLL, ValorPIS, ValorCOFINS, ValorISS, ValorINSS, ValorISSRetido;
        Decimal AliqISSRetido, AliqISS, AliqIRRF, AliqINSS, AliqCSLL, AliqPIS, AliqCOFINS;
        int CodigoUsuario = 0;
        QDateTime DataHoraLcto;
        int OrigemDado = 1;
        int CalculouImp = 0;
        bool Excluida = false;
    };
    struct TServVar {                    // cdsServicoVariavel
        int CodigoEscrit = 0, CodigoCliente = 0, CodigoServicoEscrit = 0, CodigoServicoOriginal = 0;
        QDate DataServVar;
        int SeqServVar = 0;
        QString SerieNS;
        int NumeroNS = 0, SeqServNotaItem = 0;
        Decimal ValorUnit;
        int Item = -1;                   // the line that bills it
    };
    struct TExcecao : TTarvoExcecaoImposto {   // cdsTmpExcecaoIRRF / INSS / ISS: one row per invoice and exception
        int CodigoEscrit = 0;
        QString SerieNS;
        int NumeroNS = 0;
        bool Excluida = false;
    };
    struct TBaseIRRF : TTarvoIrrfAnterior {    // cdsBaseIRRF
        QString UtilizadoIRRF = QStringLiteral("0");
    };
    using TBasePCC = TTarvoPccAnterior;        // cdsBasePCC
    struct TBaseInf {                    // cdsBasePCCInf / cdsBaseIRRFInf
        qint64 id = 0;
        int CodigoEscrit = 0;
        QString SerieNS;
        int NumeroNS = 0;
        QString SerieNSDet;
        int NumeroNSDet = 0;
        int TipoImposto = 0;
        bool DetDaExecucao = false;      // NumeroNSDet is an invoice of this run
    };
    struct TComplem {                    // cdsServicoNotaComplem
        int CodigoEscrit = 0;
        QString SerieNS;
        int NumeroNS = 0;
        QVariant NaturezaOperacao, RegimeEspecialTributacao, OptanteSimplesNacional, IncentivadorCultural,
            SituacaoTributariaIPM, CodigoTribMunicServico, SiglaEstadoLocalPrest, CodigoMunicLocalPrest,
            SiglaEstadoLocalTrib, CodigoMunicLocalTrib, CodigoCnaeServico;
        bool Excluido = false;
    };
    struct TFixoFaturado {               // cdsServicoFixoFaturado
        int CodigoEscrit = 0, CodigoPessoaFin = 0, CodigoServicoEscrit = 0;
        QDate Competencia;
    };
    struct TMatrizFilial { int ClienteOrigem = 0, ClienteOldFil = 0; };

    std::vector<TItem> cdsServicoNotaItem;
    std::vector<TNota> cdsServicoNota;
    std::vector<TServVar> cdsServicoVariavel;
    std::vector<TExcecao> cdsTmpExcecaoIRRF, cdsTmpExcecaoINSS, cdsTmpExcecaoISS;
    std::vector<TBaseIRRF> cdsBaseIRRF;
    std::vector<TBasePCC> cdsBasePCC;
    std::vector<TBaseInf> cdsBasePCCInf, cdsBaseIRRFInf;
    std::vector<TComplem> cdsServicoNotaComplem;
    std::vector<TFixoFaturado> cdsServicoFixoFaturado;
    std::vector<TMatrizFilial> cdsMatrizFilial;

    // Invoices and lines that remain after the run, in their order.
    std::vector<const TNota*> NotasGeradas() const;
    std::vector<const TItem*> ItensGerados() const;

    // ---- framework hooks
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void Refresh() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    // The series takes letters only, the remark at most 300 characters.
    void ValidarDado() override;
    // Why a run made no invoice, in the user's words (the clients or services
    // the run found none of, the office's NFS-e system when it has none);
    // empty when no reason is known.
    QString MotivoSemNotas() const;
    void Executar() override;
    bool UsaTransacao() const override { return !FNaoCriarTrans; }

    // ---- panel handlers (the panel calls them with the parameter's alias)
    void npqPowerParamParamChange(const QString& alias);
    // Leaving the base date fills the period and proposes the same date as
    // the issue date; an issue date the user typed (other than the base
    // date) stays.
    void npqPowerParamParamExit(const QString& alias);
    void npqPowerParamParamEnter(const QString& alias);
    // The button of pObservacaoCaixa: the macros it accepts, to append.
    void ClicarObserv();
    void LigarBotaoObserv();
    void AtualizarProximoNumero();

    // ---- run state read by callers and tests
    int FQtdNotasInseridas = 0;
    int FNumeroNota = 0;
    int FDetalhaItens = 0;
    int FSistemaNFSe = 0;
    bool FEhProcesso = true;
    TnrwReport* FReport = nullptr;      // the calling report (pRelatorioProcesso, framework/report's handles)
    TnClientDataSet* FPresumido = nullptr;
    bool ModoTeste = false;              // the framework's test switch: no report offer, period = issue date

    // ---- message texts of the framework named by role
    static QString SMsgDataEmissaoForaPeriodo() { return QStringLiteral("Data de emissão fora do período selecionado (%1 a %2)."); }
    static QString SMsgDataInicialMaior() { return QStringLiteral("Data inicial não pode ser maior que a data final."); }
    static QString SMsgServicoHonorarioSalario()
    {
        return QStringLiteral("O serviço do honorário de balanço não pode ser um serviço marcado como base do honorário de balanço.");
    }
    static QString SMsgNotaPosterior()
    {
        return QStringLiteral("O escritório já possui nota fiscal emitida com data posterior à data de emissão informada.");
    }
    static QString SMsgPeriodoFatUsuNaoEspecificado()
    {
        return QStringLiteral("Período de lançamentos do faturamento não especificado para o usuário.");
    }
    static QString SMsgDataForaLimiteUsuario()
    {
        return QStringLiteral("A data de lançamento deve estar dentro do limite de lançamentos do usuário: %1 a %2.");
    }
    static QString SMsgHonorarioEntreServicos()
    {
        return QStringLiteral("O serviço do honorário de balanço não pode estar entre os serviços fixos ou variáveis faturados.");
    }
    static QString SMsgNumeroForaSequencia()
    {
        return QStringLiteral("O número inicial informado quebra a seqüência das notas fiscais. Usar o próximo número livre?");
    }
    static QString TarvoSServicoContratoDiaVctoNF()
    {
        return QStringLiteral("Cliente %1: o contrato tem vencimento fixo ou variável e não tem o dia de vencimento da nota fiscal.");
    }
    static QString TarvoSSituacaoRPSInvalidaSaoPauloSP()
    {
        return QStringLiteral("Situação tributária do RPS inválida: para data de emissão %1 a %2 use situação do tipo %3.");
    }
    // Why a run made no invoice (shown in the log instead of "Nenhum registro
    // alterado.").
    static QString SMsgNadaAGerar()
    {
        return QStringLiteral("Nenhuma nota gerada: \"Gerar Valores Serviço Fixo\", \"Gerar Valores Serviço Variável\" e "
                              "\"Gerar Honorário Balanço\" estão em Não.");
    }
    static QString SMsgSemClientes() { return QStringLiteral("Nenhuma nota gerada: nenhum cliente cadastrado%1."); }
    static QString SMsgSemServicos()
    {
        return QStringLiteral("Nenhuma nota gerada: nenhum serviço fixo ou variável a faturar do escritório %1 na data base %2%3.");
    }
    static QString SMsgSemSistemaNFSe()
    {
        return QStringLiteral("O escritório %1 não tem sistema NFS-e configurado: informe-o em Cadastros > Escritórios, "
                              "campo \"Sistema NFSe\".");
    }
    static QString SMsgModoDetalheZero()
    {
        return QStringLiteral("Detalhamento dos itens da nota não configurado no escritório: usado \"Agrupar fixos com variáveis\".");
    }
    static QString SMsgOutroDesktopGerando()
    {
        // %1 the office, %2 who holds it (TnDetentorTrava::Texto)
        return QStringLiteral("Outro desktop (%2) está gerando as notas fiscais do escritório %1 neste momento: nenhuma nota "
                              "foi gerada por esta execução. Aguarde o término da outra geração e execute novamente.");
    }
    static QString SMsgServicoJaFaturado()
    {
        // %1 the service, %2 its date, %3 the client
        return QStringLiteral("O serviço variável %1 de %2 do cliente %3 já foi faturado por outra gravação depois de "
                              "listado: não foi faturado de novo.");
    }
    static QString SMsgNumerosTomados()
    {
        return QStringLiteral("Os números a partir de %1 foram usados por outra gravação antes desta: as notas fiscais foram "
                              "gravadas a partir do número %2.");
    }

    // Called at the end of the write, after the cash receipts and the
    // accounting, inside the write transaction, before the commit, with the
    // invoices paid at once; an exception rolls the whole run back.
    std::function<void(TTarvoDPGerarNotaFiscal&, const std::vector<const TNota*>& notasAVista)> GancoContabilCaixa;

    // ---- accounting and cash of the write
    // The accounting generation of each written invoice (preview), when the
    // office's financial configuration accounts (CONTABILIZA 1); its
    // apportionment errors and messages go under one header of the tree.
    void GerarIntegracaoContabil();
    // Cash plan (CAIXACONTA.CODIGOCAIXAPLANO) of a cash account; 0 when it
    // has none or the account does not exist.
    static int PegarCaixaPlanoConta(int codigoCaixaConta);
    static QString SMsgCabecalhoContabil() { return QStringLiteral("Inconsistência Integração Contábil..."); }
    // The receipt integrator of the invoices paid at once (created by the
    // write, kept until the process is freed).
    TTarvoIntegracaoDovraRecebNF* IntegracaoReceb() const { return FIntegracaoReceb.get(); }
    // The report offer after a run that produced invoices (list chooser):
    // caption and action name ("act" + class) of the invoice report, then of
    // every entry of the menu "Recibo ou Nota Fiscal", among the menu entries
    // of the registered classes (a report not registered is not offered).
    static QList<std::pair<QString, QString>> RelatoriosOferecidos();
    // Observer of the chosen report (tools, tests): when set it takes the
    // place of the report's form; called after the report ran.
    static std::function<void(TnDMPowerParam&)> OnMostrarRelatorio;

private:
    // The base date as it was left last (the issue date it proposed).
    QDate m_ultimaBase;
    struct TCliente { int Codigo = 0; QString RazaoSocial, SiglaEstado, InscrFederal, NomeMunic; int CodigoMunic = 0; QDate DataInicioAtiv; };
    struct TContrato { int DiaVcto = 0, VencimentoFixoVar = 0, VctoSabDomFer = 0; bool IRRF = false, PIS = false, COFINS = false, CSLL = false, INSS = false, HonorarioBalanco = false; QString LocalPrestacao; };
    struct TServico { int Codigo = 0, TipoServico = 1, FormaQtdade = 1; QVariant Agrup; bool IRRF = false, PIS = false, COFINS = false, CSLL = false, ISS = false, INSS = false, HonorarioBalanco = false; int UsaLeiTransp = 0; QVariant CodigoLeiTransp; QString DescrLeiTransp; QVariant AliquotaLeiTransp; QVariant CodigoServicoIbpt; QString DescrServicoIbpt; };
    struct TConsServico { QString Descr, CodigoMunicipal, CodigoAtivFederal; };
    struct TFixo { int Cliente = 0, Servico = 0, Moeda = 0; QString Periodo, RazaoSocial, ComplDescr, PodeDuplicar; Decimal Valor, ValorAnterior; QDate UltimoReajuste; };
    struct TVariavel { int Cliente = 0, Servico = 0, Seq = 0, SitAntecipacao = 0; QDate Data; Decimal Qtdade, ValorUnit, ValorTotal; QString Observ; };
    struct TExcCursor { int Cliente = 0, Servico = 0, Excecao = 0, Base = 0, CodigoImposto = 0, VariacaoImposto = 0, CfgMin = 0; Decimal Aliq, ValorMin; QString NormalRetido, CodigoMunicipal; };
    struct TIbpt { Decimal Federal, ExportImport, Estadual, Municipal; QString Chave, Fonte; };

    struct TMontagemNota;
    struct TGravacao;

    // steps
    void LerParametrosNota();
    void ValidarPeriodoFaturamentoUsuario();
    void CarregarClientes();
    bool AbrirFontesFaturamento();
    void CriarDataSetsTrabalho();
    void GerarItensServicos();
    void GerarItensServicoVariavel();
    void GerarItensFatPresumido();
    void CalcularBasesImpostos();
    void CalcularValorImpostos();
    void GerarTextosLeiTransparencia();
    void VincularServicosVariaveis();
    void GravarNotasFiscais();

    // steps of AbrirFontesFaturamento
    void LerConfiguracaoEscritorio();
    void AbrirServicosFixos();
    void AbrirServicosFixosFaturados();
    void AbrirServicosVariaveis();
    void AbrirContratos();
    void AbrirServicosEscritorio();
    void AbrirExcecoesImpostos();
    void AbrirAliquotasIbpt();

    // steps of CalcularBasesImpostos
    void ExcluirItensValorZero();
    std::vector<int> OrdemItensNota() const;
    TItem& ItemNaOrdem(const TMontagemNota& m, size_t posicao);
    TTarvoCfgImpostosNota ConfiguracaoImpostos() const;
    void SomarItemBases(TMontagemNota& m, TItem& it);
    void SomarItemExcecoes(TItem& it, const TTarvoTributacaoItem& tributacao);
    void AdicionarItemExcecao(std::vector<TExcecao>& destino, const TExcCursor& e, const TItem& it, int tipoServico);
    void ConferirCodigoMunicipalItem(const TItem& it);
    bool FechaNota(const TMontagemNota& m, int cliente, const QString& codMunAnt);
    static std::vector<TTarvoExcecaoImposto> ExcecoesDaNota(const std::vector<TExcecao>& v, const QString& serie, int numero);
    void DescartarExcecoesNota(const QString& serie, int numero);
    void DescartarNota(TMontagemNota& m, int cli, int servico, bool faltaCodigo);
    void DescartarNotasCliente(int cli);
    void CriarNota(const TMontagemNota& m, int cli, int servico);
    TComplem ComplementoNota(int cli, int servico, bool temContrato);
    void ConferirSituacaoTributariaIPM(const TComplem& cp);
    void RelatarClientesNaoInseridos(TMontagemNota& m);

    // steps of CalcularValorImpostos
    std::vector<size_t> NotasPorCliente() const;
    TTarvoEntradaImpostosNota EntradaImpostosNota(const TNota& n) const;
    void AplicarImpostosExcecoes(const TNota& n, const TTarvoImpostosNota& impostos);
    void ConferirVencimentoNota(const TNota& n, const QDate& vcto);
    static void PreencherImpostosNota(TNota& n, const TTarvoImpostosNota& impostos, const QDate& vcto);

    // steps of GravarNotasFiscais
    void TomarNumerosNotas(const std::vector<TNota*>& notas);
    void RenumerarNotas(int deslocamento);
    void PrepararComandosGravacao(TGravacao& g);
    const TNota* GravarNotas(TGravacao& g, const std::vector<TNota*>& notas);
    void GravarLinhasImpostoNota(TGravacao& g, const TNota& n);
    bool GravarRecebimentoNota(TGravacao& g, const TNota& n);
    void GravarComplementos(TGravacao& g);
    void GravarItens(TGravacao& g);
    void AtualizarServicosVariaveis(TGravacao& g);
    void GravarBasesAcumuladas(TGravacao& g);
    void GravarServicosFixosFaturados(TGravacao& g);
    void IntegrarRecebimentosEContabilidade(const std::vector<const TNota*>& aVista);

    void OferecerRelatorios(int primeiroNumero);
    void PreencherRelatorio(TnDMPowerParam& rel, bool primeiro, int primeiroNumero);
    void LiberarCursores();

    // helpers
    void RegistrarMensagem(TnTipoMensagem tipo, const QString& texto, bool parar);
    static QString RemoverQuebrasLinha(const QString& texto);
    void IncluirItemServicoFixo(const TFixo& linha, int servico, int cliente, Decimal valor, const QString& nome, bool converter);
    int IncluirItemNota(int centralizado, int servico, int servicoOriginal, int cliente, int sitAntecipacao, const Decimal& qtd,
                        const Decimal& unit, const Decimal& total, const QString& nome, const QString& fv, const QString& obs,
                        int seqVar, const QDate& dataVar);
    void SomarItemNota(int item, const Decimal& qtd, const Decimal& total);
    int ProcurarItem(int cliente, int servico) const;
    int ProcurarItemUnit(int cliente, int servico, const Decimal& unit) const;
    Decimal ConverterValorMoeda(int moeda, const Decimal& valor);
    QHash<int, std::pair<Decimal, QDate>> m_cotacoes;
    QString PegarCodigoMunicipalServico(int servico) const;
    QString PegarCodigoAtivFederalServico(int servico) const;
    bool CortarCodigoMunicipal() const;
    QString PegarCodigoTribMunicServico(int servico) const;
    bool UsaCodigoAtivFederalEscritorio() const;
    bool EhRetencaoISSMunicipal(int cliente) const;
    bool EhRelatorioConferenciaMovimento() const;
    int ModoDetalhe();
    const TServico* Servico(int codigo) const;
    QVariant Cfg(const QString& coluna) const;
    Decimal CfgDec(const QString& coluna) const;
    int CfgInt(const QString& coluna) const;
    QDate CalcularVencimento(const TNota& nota);
    void BuscarBasesIRRFAcumuladas(int opcao, const QDate& data, const TNota& nota);
    void BuscarBasesPCCAcumuladas(int opcao, const QDate& data, const TNota& nota);
    void SomarBasesIRRFCliente(int cliente, bool outroEstab, const TNota& nota, int opcao, const QDate& data);
    void SomarBasesPCCCliente(int cliente, bool outroEstab, const TNota& nota, int opcao, const QDate& data);
    void CopiarBasesIRRF(int opcao, const QDate& data, int cliente, const TNota& nota);
    void CopiarBasesPCC(int opcao, const QDate& data, int cliente, const TNota& nota);
    struct TBasesJanela {   // one window's earlier invoices, by client
        QHash<int, std::vector<TBaseIRRF>> Irrf;
        QHash<int, std::vector<TBasePCC>> Pcc;
        QHash<int, std::vector<QPair<QString, int>>> Notas;
    };
    const TBasesJanela& BasesDaJanela(int opcao, const QDate& data, bool pcc);
    void IncluirBaseInf(std::vector<TBaseInf>& destino, const TNota& nota, const QString& serie, int numero, int tipo,
                        bool daExecucao = false);
    static QDate AjustarDataValida(int ano, int mes, int dia);

    // parameters and run fields
    bool FNaoCriarTrans = true;
    QDate FDataEmissao, FDataBase, FDataInicial, FDataFinal, FDataVcto;
    int FCodigoEscrit = 0, FSeqServNotaItem = 1, FFormaPgto = 1, FCodigoCaixaConta = 0, FCodigoCaixaPlano = 0;
    int FOrdenacao = 1, FOrdenaServicoEscrit = 1, FDesconsidDataVcto = 1;
    bool FGerarValorServicoFixo = false, FGerarValoresServicoVariavel = false, FGerarHonorarioBalanco = false;
    bool FJuntarMatrizFilial = false;
    QString FSerie, FObservacao, FPeriodoBase, FObservacaoCaixa;
    QString FCliente, FServico;             // the lists typed in pCliente / pServico
    qint64 FID = 0;
    qint64 m_natural = 0;
    int m_deslocamentoNumeros = 0;           // how far the write moved the run's numbers
    bool m_avisoModo = false;
    TnDMPowerParam* FDPContabiliza = nullptr;
    std::unique_ptr<TTarvoIntegracaoDovraRecebNF> FIntegracaoReceb;

    // cursors (read once per run)
    bool m_temCfg = false;
    QHash<QString, QVariant> curEscritorio;
    QVariant m_minISSJoinvile;
    QMap<int, TCliente> curCliente;
    QHash<int, TContrato> curServicoContrato;
    QHash<int, TServico> curServicoEscrit;
    QHash<int, TConsServico> curConsServicoEscrit;
    std::vector<TFixo> curServicoFixo;
    bool m_temFixo = false, m_temVariavel = false;
    QSet<QPair<int, int>> curServicoFixoFaturado;   // (service, client)
    std::vector<TVariavel> curServicoVariavel;
    std::vector<TExcCursor> curServContrExcecaoISS, curServContrExcecaoIRRF, curServContrExcecaoINSS;
    QHash<QString, TIbpt> FCdsALiquotaIbpt;
    bool m_temIbpt = false;
    QHash<int, std::vector<int>> m_itensPorClienteServico;
    QHash<QString, TBasesJanela> m_basesPorJanela;   // cumulative bases, read once per window and run
};

// Shows the chosen report's form modally (TarvoDPGerarNotaFiscal_ui.cpp): the
// form is built, `preencher` fills the report's parameters, the report runs
// (an error stays in its message tree and does not keep the form from
// showing) and the form is shown until the user closes it; true once shown.
// Headless there is no such hook: the run fills and runs the report itself.
inline const TnGancho<bool(TnDMPowerParam& relatorio, const std::function<void()>& preencher)>
    GanchoMostrarRelatorioNotaFiscal{"TTarvoDPGerarNotaFiscal", "MostrarRelatorio"};
// The panel's editors: the invoice remark takes at most 300 characters, the
// series letters only (the run checks both again).
inline const TnGancho<void(TnFormProcesso* form)>
    GanchoFormGerarNotaFiscal{"TTarvoDPGerarNotaFiscal", "ConfigurarForm"};
