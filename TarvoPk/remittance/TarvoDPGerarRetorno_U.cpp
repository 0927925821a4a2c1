#include "remittance/TarvoDPGerarRetorno_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestSICREDI400_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nFormInterface.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TTarvoDPGerarRetorno);

void TTarvoDPGerarRetorno::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // The layouts of the return table, one statement of them.
    Param(QStringLiteral("pLayout")).Itens = TarvoLeiautesRemessa::ItensRetorno();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p); };
}

void TTarvoDPGerarRetorno::npqPowerParamParamChange(TnParamItem& param)
{
    if (param.Nome.compare(QStringLiteral("pLayout"), Qt::CaseInsensitive) != 0) return;
    const TnLeiauteRetorno* linha = TarvoLeiautesRemessa::LinhaRetorno(param.GetAsInteger());
    auto ligar = [this](const char* nome, bool v) {
        npqPowerParam.EdEnabledField(QString::fromLatin1(nome), v);
        npqPowerParam.EdRequiredField(QString::fromLatin1(nome), v);
    };
    ligar("pTipoCobranca", linha && linha->PedeTipoCobranca);
    ligar("pConvenioSeisDigitos", linha && linha->PedeConvenioSeisDigitos);
    ligar("pImportarTarifa", linha && linha->PedeImportarTarifa);
}

bool TTarvoDPGerarRetorno::VerificarEscritorios()
{
    const QString escritorios = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    if (escritorios.isEmpty()) return true;
    const TnCondicao cond = FilterInterval(QStringLiteral("CODIGOESCRIT"), escritorios);
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select CODIGOESCRIT, INTEGRARRCTOCAIXA from CFGESCRITORIO where %1 order by CODIGOESCRIT").arg(cond.Sql),
        cond.Valores);
    bool ok = true;
    try {
        TMapCfgEscritorio* cfg = PegarMapper<TMapCfgEscritorio>(*ds);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (cfg->INTEGRARRCTOCAIXA->AsString().trimmed() == u"1") continue;
            Msg(ntMsgAviso, FormatarTexto(MsgEscritorioNaoIntegra(), {cfg->CODIGOESCRIT->AsString()}));
            ok = false;
        }
    } catch (...) {
        nDMSQLDataSet().DestruirSQL(ds);
        throw;
    }
    nDMSQLDataSet().DestruirSQL(ds);
    return ok;
}

void TTarvoDPGerarRetorno::Executar()
{
    TnDMPowerParam::Executar();
    if (!VerificarEscritorios()) return;

    bool ok = false;
    int leiaute = Param(QStringLiteral("pLayout")).GetAsString().trimmed().toInt(&ok);
    if (!ok) leiaute = 1;
    // A layout whose class is not built yet is refused here, before
    // anything else is created.
    std::unique_ptr<TnDestinoRem> destino = TarvoLeiautesRemessa::CriarDestinoRetorno(leiaute);
    if (auto* sicredi = dynamic_cast<TTarvoRemDestSICREDI400*>(destino.get()))
        sicredi->SetImportarTarifa(Param(QStringLiteral("pImportarTarifa")).GetAsString().trimmed() == u"1");
    TarvoValoresLeiautes400::EntregarRetorno(
        *destino, [this](const char* nome) { return Param(QString::fromLatin1(nome)).GetAsString(); });

    ConfigurarProgressoParcial(0, MsgAguarde());
    QVariantMap parametros;
    for (const auto& p : npqPowerParam.Params()) parametros.insert(p->Nome, p->Value());
    TnGerenteRetorno gerente;
    gerente.SetParametros(parametros);
    gerente.SetDestino(destino.get());
    try {
        gerente.Executar();
    } catch (...) {
        // Why the file was refused, where the reading said it (e.g. the
        // banks of a file of another bank), comes before the refusal.
        for (const TnMensagemRemessa& m : gerente.GetMensagens()) Msg(ntMsgAviso, m.Texto);
        throw;
    }

    // The receipt errors, then the messages of the reading, all at level 1.
    QStringList listados;
    auto listar = [&](const QString& t) {
        Msg(ntMsgAviso, t);
        listados << t;
    };
    for (const QString& e : std::as_const(destino->ErrosRecebimento)) listar(e);
    auto* dm = dynamic_cast<TTarvoDMRemessa*>(destino->DMRemessa());
    if (dm)
        for (const QString& e : std::as_const(dm->ErrosInserirRecebimento))
            if (!listados.contains(e)) listar(e);
    for (const TnMensagemRemessa& m : gerente.GetMensagens()) Msg(ntMsgAviso, m.Texto);

    bool silencioso = false;
    const int relatorio = Param(QStringLiteral("pRelatorioProcesso")).GetAsString().trimmed().toInt(&silencioso);
    silencioso = silencioso && relatorio != 0;
    // The rows read: the listing a return leaves, or the data set's; and
    // whether any of them was posted.
    const bool daListagem = dm && dm->Listagem().Quantidade() > 0;
    TnClientDataSet* linhas = destino->DMRemessa()->nClientDataSet;
    const bool temLinhas = daListagem || linhas->RecordCount() > 0;
    if (!temLinhas || silencioso) return;
    bool postou = daListagem && dm->Listagem().Quantidade(TTarvoDMRemessa::stPostar) > 0;
    if (!daListagem)
        if (TnField* status = linhas->FindField(campos::Remessa::TipoInscr))
            for (linhas->First(); !linhas->Eof() && !postou; linhas->Next())
                postou = !status->IsNull() && status->AsInteger() == TTarvoDMRemessa::stPostar;
    // A return that posted nothing is no success: its lists stand alone.
    if (postou) Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
    if (nMessageDlg(MsgRelatorio(), mtWarning, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) return;
    // The listing of the return is a report module of its own, created by
    // name; without it nothing more happens.
    TnDataModule* rel = CriarDM(QStringLiteral("TTarvoRRRetorno"), nullptr, QStringLiteral("Processo"));
    if (!rel) return;
    if (auto* r = dynamic_cast<TnDMPowerParam*>(rel)) {
        for (const char* nome : {"pCaminhoArquivo", "pLayout"})
            if (TnParamItem* p = r->npqPowerParam.FindParam(QString::fromLatin1(nome))) {
                p->SetValue(Param(QString::fromLatin1(nome)).Value());
                p->Visible = false;
            }
        if (TnParamItem* p = r->npqPowerParam.FindParam(QStringLiteral("pRelatorioProcesso"))) p->SetValue(QStringLiteral("1"));
        if (TnParamItem* p = r->npqPowerParam.FindParam(QStringLiteral("pClientDataSet")))
            p->SetValue(QVariant::fromValue(destino->DMRemessa()));
        // The rows go with this run: the report, which stays open, keeps no
        // reference to them.
        struct Soltar {
            TnDMPowerParam* r;
            ~Soltar()
            {
                if (TnParamItem* p = r->npqPowerParam.FindParam(QStringLiteral("pClientDataSet"))) p->SetValue(QVariant());
            }
        } soltar{r};
        // Over the main form, modal, where there is a screen; else the run
        // alone writes the listing.
        if (!nMostrarProcessoModal(*r, 800, 600)) r->ExecutarProcesso();
    }
}
