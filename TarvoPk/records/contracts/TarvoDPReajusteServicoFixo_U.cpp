/*
 * Raises the fees of fixed services by a percentage and keeps a history row for each one raised.
 * Executar asks for confirmation, copies the parameters into fields and calls coletarServicos,
 * which has a separate data module pick the services and returns them with their new fees. A
 * single transaction then updates each service and queues its history, which is sent just before
 * the commit. The choice is made before that transaction opens, so atualizarServicoFixo compares
 * every row again under a lock. Services adjusted already are left out and counted in
 * FJaReajustados.
 */
#include "TarvoDPReajusteServicoFixo_U.h"
#include "billing/TarvoDatasLinha_U.h"
#include "billing/TarvoDPGerarDadosReajuste_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nFormataValor.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMClientDataSet.h"
#include "campos/SERVICOFIXOREAJUSTE.h"
#include <utility>

N_REGISTRAR_CLASSE(TTarvoDPReajusteServicoFixo);

namespace {
const QString kServicoFixo = QStringLiteral("SERVICOFIXO");
const QString kErroOutroUsuarioFixo = QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.");

// A date of a dataset row or a query: a date, a date-time or its text.
using tarvo_datas::dataDe;

// A date to bind: null when there is none.
using tarvo_datas::dataOuNulo;

// True when a selection names one code only (a whole number other than 0).
bool codigoUnico(const QString& selecao)
{
    bool ok = false;
    // toInt refuses empty text and lists such as "3,7", so these do not count as one code; "12"
    // gives true and "0" gives false.
    const int v = selecao.trimmed().toInt(&ok);
    return ok && v != 0;
}

TnCondicao chaveServico(const TDadosReajuste& d)
{
    return TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and COMPETINICIALVALID = ?"),
                      {d.CodigoEscrit, d.CodigoCliente, d.CodigoServicoEscrit, d.CompetInicialValid});
}
} // namespace

void TTarvoDPReajusteServicoFixo::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p); };
}

// The rounding amount is asked for only when the fee is rounded up or down.
void TTarvoDPReajusteServicoFixo::npqPowerParamParamChange(TnParamItem& p)
{
    if (p.Nome.compare(QStringLiteral("pArredondar"), Qt::CaseInsensitive) != 0) return;
    // A value other than 1, 2 or 3 leaves the amount field as the last choice set it.
    const QString v = p.GetAsString().trimmed();
    if (v == u"1") {
        npqPowerParam.EdRequiredField(QStringLiteral("pValorArred"), false);
        npqPowerParam.EdEnabledField(QStringLiteral("pValorArred"), false);
    } else if (v == u"2" || v == u"3") {
        npqPowerParam.EdRequiredField(QStringLiteral("pValorArred"), true);
        npqPowerParam.EdEnabledField(QStringLiteral("pValorArred"), true);
    }
}

// Must run before coletarServicos, which takes its selection from these fields alone. The two
// yes/no answers become 1 or 0 because they are handed on as integers.
void TTarvoDPReajusteServicoFixo::lerParametros()
{
    FDataIniReajuste = Param(QStringLiteral("DataIniReajuste")).GetAsDate();
    FDataFimReajuste = Param(QStringLiteral("DataFimReajuste")).GetAsDate();
    FPercentual = Param(QStringLiteral("Percentual")).GetAsDecimal();
    FConsiderCliebaixa = Param(QStringLiteral("ConsiderCliebaixa")).GetAsBoolean() ? 1 : 0;
    FConsiderarTempoReajuste = Param(QStringLiteral("ConsiderarTempoReajuste")).GetAsBoolean() ? 1 : 0;
    FReajustarServicosIndexadosMoeda = Param(QStringLiteral("ReajustarServicosIndexadosMoeda")).GetAsInteger();
    FArredondar = Param(QStringLiteral("pArredondar")).GetAsInteger();
    FValorArred = Param(QStringLiteral("pValorArred")).GetAsInteger();
    FCodigoEscrit = Param(QStringLiteral("CodigoEscrit")).GetAsString();
    FCodigoServicoEscrit = Param(QStringLiteral("CodigoServicoEscrit")).GetAsString();
    FCodigoCliente = Param(QStringLiteral("CodigoCliente")).GetAsString();
}

// Runs the module named by ClasseDadosReajuste with this run's selection, then copies its cdsDados
// rows into plain structures. Each one keeps the fee and dates as read, which atualizarServicoFixo
// later compares with the table and gravarHistorico stores.
TDadosReajusteArray TTarvoDPReajusteServicoFixo::coletarServicos()
{
    TnDMGuard guarda(CriarDMNovo(ClasseDadosReajuste));
    auto* dados = dynamic_cast<TnDMPowerParam*>(guarda.get());
    if (!dados) throw EnException(TarvoSClasseDadosAusente().arg(ClasseDadosReajuste));
    dados->Param(QStringLiteral("CodigoEscrit")).SetAsString(FCodigoEscrit);
    dados->Param(QStringLiteral("CodigoCliente")).SetAsString(FCodigoCliente);
    dados->Param(QStringLiteral("CodigoServicoEscrit")).SetAsString(FCodigoServicoEscrit);
    dados->Param(QStringLiteral("Percentual")).SetAsFloat(FPercentual.toDouble());
    dados->Param(QStringLiteral("DataIniReajuste")).SetAsDate(FDataIniReajuste);
    dados->Param(QStringLiteral("DataFimReajuste")).SetAsDate(FDataFimReajuste);
    dados->Param(QStringLiteral("ConsiderCliebaixa")).SetAsInteger(FConsiderCliebaixa);
    dados->Param(QStringLiteral("ConsiderarTempoReajuste")).SetAsInteger(FConsiderarTempoReajuste);
    dados->Param(QStringLiteral("ReajustarServicosIndexadosMoeda")).SetAsInteger(FReajustarServicosIndexadosMoeda);
    dados->Executar();

    TDadosReajusteArray lista;
    TnClientDataSet* cds = dados->FindDataSet(QStringLiteral("cdsDados"));
    // A missing dataset is treated like an empty one: the list comes back empty and Executar
    // reports that there is nothing to adjust.
    if (!cds || cds->IsEmpty()) return lista;
    const Decimal cem(100);
    for (cds->First(); !cds->Eof(); cds->Next()) {
        TDadosReajuste d;
        const Decimal v = cds->FieldByName(campos::TarvoDPGerarDadosReajuste::ValorServicoFixo)->AsDecimal();
        // The percentage is applied to the current fee before any rounding: 200.00 at 5 gives 200
        // + 200 × 5 / 100 = 210.00. When no rounding is chosen the result still has to fit cents,
        // so 333.33 at 4.5, which is 348.32985, becomes 348.33.
        d.ValorServicoFixoReajustado = FormataValor(v + v * FPercentual / cem, FArredondar, FValorArred);
        if (FArredondar == naoArredondar) d.ValorServicoFixoReajustado = RoundValor(d.ValorServicoFixoReajustado, 2);
        d.CodigoEscrit = cds->FieldByName(campos::TarvoDPGerarDadosReajuste::CodigoEscrit)->AsInteger();
        d.CodigoCliente = cds->FieldByName(campos::TarvoDPGerarDadosReajuste::CodigoCliente)->AsInteger();
        d.CodigoServicoEscrit = cds->FieldByName(campos::TarvoDPGerarDadosReajuste::CodigoServicoEscrit)->AsInteger();
        d.CompetInicialValid = dataDe(cds->FieldByName(campos::TarvoDPGerarDadosReajuste::CompetInicialValid)->Value());
        d.ValorServicoFixo = v;
        d.CompetUltimoReajuste = dataDe(cds->FieldByName(campos::TarvoDPGerarDadosReajuste::CompetUltimoReajuste)->Value());
        d.ValorAnteriorServico = cds->FieldByName(campos::TarvoDPGerarDadosReajuste::ValorAnteriorServico)->AsDecimal();
        d.CompetAnteriorUltimoReajuste = dataDe(cds->FieldByName(campos::TarvoDPGerarDadosReajuste::CompetAnteriorUltimoReajuste)->Value());
        d.RazaoSocialCliente = cds->FieldByName(campos::TarvoDPGerarDadosReajuste::RazaoSocialCliente)->AsString();
        d.DescrServicoEscrit = cds->FieldByName(campos::TarvoDPGerarDadosReajuste::DescrServicoEscrit)->AsString();
        d.DataReajuste = dataDe(cds->FieldByName(campos::TarvoDPGerarDadosReajuste::DataReajuste)->AsString());
        // Adjusted already on this date or after it (a run repeated over the
        // same window): adjusting it again would raise the fee twice.
        if (d.CompetUltimoReajuste.isValid() && d.DataReajuste.isValid() && d.CompetUltimoReajuste >= d.DataReajuste) {
            // atualizarServicoFixo stores DataReajuste as the service's last adjustment date, so a
            // repeated run finds the two dates equal and ends here. A service last adjusted on 1
            // May and due again on 1 May of the next year is kept, and so is one lacking either
            // date.
            ++FJaReajustados;
            continue;
        }
        lista.push_back(d);
    }
    return lista;
}

// The fee and date of the service move into the columns of the previous
// adjustment in the same statement. The row is locked first and must still
// hold the fee and date the services were chosen with: another desktop that
// changed or adjusted it meanwhile stops the run, which writes nothing.
void TTarvoDPReajusteServicoFixo::atualizarServicoFixo(const TDadosReajuste& d)
{
    auto& sql = nDMSQLDataSet();
    sql.BloquearRegistro(kServicoFixo, chaveServico(d));
    const QVariantList atual = sql.PegarValorCampo(kServicoFixo, QStringLiteral("VALORSERVICOFIXO;COMPETULTIMOREAJUSTE"),
                                                   chaveServico(d)).toList();
    // Anything but exactly two values counts as a changed row. Both fees are compared at six
    // decimal places, so digits beyond the sixth do not raise a false conflict. Two absent dates
    // compare as equal, which lets a service that was never adjusted pass.
    if (atual.size() != 2 || Decimal::fromVariant(atual[0], 6) != d.ValorServicoFixo.round(6)
        || dataDe(atual[1]) != d.CompetUltimoReajuste)
        throw EnException(kErroOutroUsuarioFixo);
    // The right-hand sides read the row as it was before the update, so a fee of 200 raised to 210
    // leaves 200 in VALORANTERIORSERVICO and 210 in VALORSERVICOFIXO.
    sql.ExecutarSQLDireto(QStringLiteral(
        "UPDATE SERVICOFIXO SET VALORANTERIORSERVICO = VALORSERVICOFIXO ,COMPETANTERIORULTIMOREAJUSTE = COMPETULTIMOREAJUSTE "
        " ,VALORSERVICOFIXO = ? ,COMPETULTIMOREAJUSTE = ? WHERE CODIGOESCRIT = ? AND CODIGOCLIENTE = ? "
        "AND CODIGOSERVICOESCRIT = ? AND COMPETINICIALVALID = ?"),
        {QVariant::fromValue(d.ValorServicoFixoReajustado), dataOuNulo(d.DataReajuste), d.CodigoEscrit, d.CodigoCliente,
         d.CodigoServicoEscrit, d.CompetInicialValid});
}

// Stores the state from before the adjustment, not the new fee: VALORSERVICOFIXO gets the old
// amount, and the previous-adjustment columns get what the service held then. A later cancellation
// needs these values to put the service back. The module is created on the first call and reused
// for the rest of the run.
void TTarvoDPReajusteServicoFixo::gravarHistorico(const TDadosReajuste& d)
{
    if (!FHistorico) {
        FHistorico = dynamic_cast<TnDMClientDataSet*>(CriarDMNovo(QStringLiteral("TTarvoDMServicoFixoReajuste")));
        if (!FHistorico) throw EnException(TarvoSClasseDadosAusente().arg(QStringLiteral("TTarvoDMServicoFixoReajuste")));
        // Only new rows are written: none of the history is read.
        FHistorico->nClientDataSet->CondicaoExtra = QStringLiteral("1 = 0");
        FHistorico->Abrir();
    }
    TnClientDataSet& ds = *FHistorico->nClientDataSet;
    ds.Append();
    FHistorico->Campo(campos::SERVICOFIXOREAJUSTE::CODIGOESCRIT)->SetValue(d.CodigoEscrit);
    FHistorico->Campo(campos::SERVICOFIXOREAJUSTE::CODIGOCLIENTE)->SetValue(d.CodigoCliente);
    FHistorico->Campo(campos::SERVICOFIXOREAJUSTE::CODIGOSERVICOESCRIT)->SetValue(d.CodigoServicoEscrit);
    FHistorico->Campo(campos::SERVICOFIXOREAJUSTE::COMPETINICIALVALID)->SetAsDate(d.CompetInicialValid);
    FHistorico->Campo(campos::SERVICOFIXOREAJUSTE::DATAREAJUSTE)->SetValue(dataOuNulo(d.DataReajuste));
    FHistorico->Campo(campos::SERVICOFIXOREAJUSTE::VALORSERVICOFIXO)->SetAsDecimal(d.ValorServicoFixo);
    FHistorico->Campo(campos::SERVICOFIXOREAJUSTE::COMPETULTIMOREAJUSTE)->SetValue(dataOuNulo(d.CompetUltimoReajuste));
    FHistorico->Campo(campos::SERVICOFIXOREAJUSTE::VALORANTERIORSERVICO)->SetAsDecimal(d.ValorAnteriorServico);
    FHistorico->Campo(campos::SERVICOFIXOREAJUSTE::COMPETANTERIORULTIMOREAJUSTE)->SetValue(dataOuNulo(d.CompetAnteriorUltimoReajuste));
    // Post only completes the row in the client dataset; Executar sends all of them together with
    // Gravar.
    ds.Post();
}

void TTarvoDPReajusteServicoFixo::relatar(const TDadosReajusteArray& lista)
{
    TnMensagem& concluido = MsgTree().Add(ntMsgConfirmacao, TarvoSConcluido());
    // A code fixed by the selection would be the same on every line, so its part is left out.
    // Office and service codes are padded to four digits, as in 0012.
    const bool umEscritorio = codigoUnico(FCodigoEscrit);
    const bool umCliente = codigoUnico(FCodigoCliente);
    const bool umServico = codigoUnico(FCodigoServicoEscrit);
    for (const TDadosReajuste& d : lista) {
        QString linha;
        if (!umEscritorio) linha += QStringLiteral("Esc.: ") + QStringLiteral("%1").arg(d.CodigoEscrit, 4, 10, QChar(u'0')) + QStringLiteral(", ");
        if (!umCliente) linha += QStringLiteral("Cli.: ") + d.RazaoSocialCliente + QStringLiteral(", ");
        if (!umServico)
            linha += QStringLiteral("Serv.: ") + QStringLiteral("%1").arg(d.CodigoServicoEscrit, 4, 10, QChar(u'0'))
                   + QStringLiteral(" - ") + d.DescrServicoEscrit;
        linha += QStringLiteral(", Vlr Atual: ") + FormatarValor(d.ValorServicoFixo, QStringLiteral("#,##0.00"))
               + QStringLiteral(", Vlr Novo: ") + FormatarValor(d.ValorServicoFixoReajustado, QStringLiteral("#,##0.00"))
               + QStringLiteral(".");
        TnMsgTree::AddFilho(concluido, ntMsgInformacao, linha);
    }
}

void TTarvoDPReajusteServicoFixo::Executar()
{
    TnDMPowerParam::Executar();
    // The answer is the index of the button, so anything but 0, "Sim", aborts before a parameter
    // is read or a row is touched.
    if (nMessageDlg(TarvoSConfirmaReajuste(), mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) Abort();
    lerParametros();
    // coletarServicos only adds to this counter, so a second run on the same instance would
    // otherwise include the earlier skips.
    FJaReajustados = 0;
    const TDadosReajusteArray lista = coletarServicos();
    if (lista.empty()) {
        Msg(ntMsgAviso, TarvoSNenhumServicoReajustar());
        if (FJaReajustados > 0) Msg(ntMsgInformacao, TarvoSJaReajustados().arg(FJaReajustados));
        return;
    }

    // Whatever happens: the progress is hidden and the history released.
    struct Fim {
        TTarvoDPReajusteServicoFixo* p;
        ~Fim()
        {
            p->SetProgressoVisivel(false);
            // The field is cleared as the module is handed over for destruction, so the next run
            // creates a fresh history instead of using a dead pointer. It is still null if the
            // first service failed before its history was begun.
            if (p->FHistorico) DestruirDMDefinitivo(std::exchange(p->FHistorico, nullptr));
        }
    } fim{this};

    auto& con = nDMConexao();
    ConfigurarProgressoTotal(int(lista.size()));
    SetProgressoVisivel(true);
    con.StartTransaction();
    try {
        // The first service that fails ends the loop, and the rollback undoes the fees already
        // updated. The list is not empty here, so at least one gravarHistorico call has created
        // FHistorico before Gravar uses it.
        for (const TDadosReajuste& d : lista) {
            IncProgressoTotal();
            atualizarServicoFixo(d);
            gravarHistorico(d);
        }
        // The history goes in the same transaction as the fees.
        FHistorico->Gravar();
        con.Commit();
    } catch (...) {
        try { con.RollBack(); } catch (...) {}
        Msg(ntMsgErro, TarvoSErroReajuste());
        throw;
    }
    // Reporting waits for the commit, so the lines list only fees that were really stored.
    relatar(lista);
    if (FJaReajustados > 0) Msg(ntMsgInformacao, TarvoSJaReajustados().arg(FJaReajustados));
}
