/*
 * Reads the two dates of the dialog, checks them and hands them to the rest of the program through
 * the shared selection and the external variables. The dialog is first filled from that selection,
 * so each run starts from what the last one left there. Executing goes from checking the dates to
 * publishing them, and only then to the office's billing limits, which decide whether the dialog
 * closes or an error is raised.
 */
#include "TarvoDPPeriodoMovimento_U.h"
#include "billing/TarvoDatasLinha_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDMSelecao.h"
#include "registration/nDireitoUsuario.h"
#include "core/nExceptions.h"
#include "registration/nProjeto.h"
#include "data/nSQLDataSet.h"
#include "core/nTexto.h"
#include "campos/ESCRITORIO.h"

N_REGISTRAR_CLASSE(TTarvoDPPeriodoMovimento);

namespace {
const QString kInicial = QStringLiteral("pDATAMOVFIN_MAIORIGUAL");
const QString kFinal = QStringLiteral("pDATAMOVFIN_MENORIGUAL");

// An empty date stands for the zero date of the comparisons.
QDate ouZero(const QDate& d) { return d.isValid() ? d : QDate(1899, 12, 30); }
// An empty date is stored as a null value, which DataModuleCreate tests for with IsNull when it
// reads the selection back.
QVariant valorSelecao(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

using tarvo_datas::dataDe;
}

QStringList TTarvoDPPeriodoMovimento::NomesIntervalos()
{
    return {QStringLiteral("DATALCTO"),      QStringLiteral("DATAVCTOCR"), QStringLiteral("DATARCTOCR"),
            QStringLiteral("DATAVCTOCP"),    QStringLiteral("DATAPGTOCP"), QStringLiteral("DATAEMISSAONS"),
            QStringLiteral("DATASERVVAR"),   QStringLiteral("DATAACERTO")};
}

void TTarvoDPPeriodoMovimento::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    TnSelecao& selecao = nDMConexao().Selecao();
    // A dialog parameter that already has a value keeps it; only a null one is filled, and only
    // from a valid date.
    for (const auto& [param, nome] : {std::pair{kInicial, QStringLiteral("DATAMOVFIN_MAIORIGUAL")},
                                      std::pair{kFinal, QStringLiteral("DATAMOVFIN_MENORIGUAL")}}) {
        TnParamItem* p = npqPowerParam.FindParam(param);
        const TnParamSelecao* s = selecao.FindParam(nome);
        if (p && p->IsNull() && s && !s->IsNull() && s->AsDate().isValid()) p->SetAsDate(s->AsDate());
    }
}

void TTarvoDPPeriodoMovimento::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (!form) return;
    // Esc closes the dialog through its close action.
    form->AdicionarAtalhoFechar(QStringLiteral("Esc"));
    form->DefinirTamanho(400, 150);
}

void TTarvoDPPeriodoMovimento::fecharForm()
{
    if (Form()) Form()->Fechar();
}

// Blank text is accepted and gives an invalid QDate, meaning no limit on that side. Text that
// yields no valid date raises an error tied to the parameter.
QDate TTarvoDPPeriodoMovimento::lerData(const QString& param, const QString& mensagem)
{
    const TnParamItem& p = Param(param);
    if (p.GetAsString().trimmed().isEmpty()) return QDate();
    const QDate d = p.GetAsDate();
    if (!d.isValid()) throw EnParam(param, mensagem);
    return d;
}

void TTarvoDPPeriodoMovimento::Executar()
{
    TnDMPowerParam::Executar();
    const int escritorio = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);

    const QDate inicial = lerData(kInicial, SorviSPeriodoCtbInicialInvalido());
    const QDate final_ = lerData(kFinal, SorviSPeriodoCtbFinalInvalido());
    // Two empty dates compare equal and pass, and an empty start passes with any later end. A
    // start of 01/03/2024 with an empty end is refused, because the end counts as 30/12/1899.
    if (ouZero(inicial) > ouZero(final_)) throw EnParam(kInicial, SorviSPeriodoCtbFinalMenor());

    TnSelecao& selecao = nDMConexao().Selecao();
    selecao.SetParam(QStringLiteral("DATAMOVFIN_MAIORIGUAL"), valorSelecao(inicial));
    selecao.SetParam(QStringLiteral("DATAMOVFIN_MENORIGUAL"), valorSelecao(final_));
    gDataInicialAtivo = inicial;
    const QString textoInicial = FormatarData(inicial);
    const QString textoFinal = FormatarData(final_);
    for (const QString& v : {QStringLiteral("gDATAMOVFIN_MAIORIGUAL"), QStringLiteral("pDATAMOVFIN_MAIORIGUAL"),
                             QStringLiteral("pDATAMOVFIN_MAIORIGUAL_Pad"), QStringLiteral("gDATAMOVFIN_MAIORIGUALAtiva")})
        nDMDBXDataModel().SetExternalVar(v, textoInicial);
    for (const QString& v : {QStringLiteral("gDATAMOVFIN_MENORIGUAL"), QStringLiteral("pDATAMOVFIN_MENORIGUAL"),
                             QStringLiteral("pDATAMOVFIN_MENORIGUAL_Pad"), QStringLiteral("gDATAMOVFIN_MENORIGUALAtiva")})
        nDMDBXDataModel().SetExternalVar(v, textoFinal);
    // Each base name gives two parameters, so DATALCTO becomes DATALCTO_MAIORIGUAL with the start
    // and DATALCTO_MENORIGUAL with the end.
    for (const QString& base : NomesIntervalos()) {
        selecao.SetParam(base + QStringLiteral("_MAIORIGUAL"), valorSelecao(inicial));
        selecao.SetParam(base + QStringLiteral("_MENORIGUAL"), valorSelecao(final_));
    }
    selecao.SetParam(QStringLiteral("COMPETINICIALVALID_MAIORIGUAL"), valorSelecao(inicial));
    selecao.SetParam(QStringLiteral("COMPETFINALVALID_MENORIGUAL"), valorSelecao(final_));
    // Called after the last SetParam, so that whatever is reconfigured finds the whole new period
    // and not half of it.
    ReconfigurarDMsSelecao(QStringLiteral("DATAMOVFIN_MAIORIGUAL;DATAMOVFIN_MENORIGUAL"));
    // Offered again at the next start.
    TnDMSelecao::LembrarPeriodo(inicial, final_);

    // The user's billing limits of the active office.
    const QVariant limites = PegarValorCampo(campos::ESCRITORIO::Tabela, QStringLiteral("DATAINICIALFATUSU, DATAFINALFATUSU"),
                                             TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escritorio}));
    const QVariantList lista = limites.toList();
    const QDate limiteInicial = dataDe(lista.value(0));
    const QDate limiteFinal = dataDe(lista.value(1));
    // An office without an initial limit is not checked at all, whatever right the user has.
    if (!limiteInicial.isValid()) {
        fecharForm();
        return;
    }
    if (PegarDireito(QStringLiteral("dirLctoFatur")) != nDireitoConcedido) {
        if (!limiteFinal.isValid()) throw EnParam(kInicial, TarvoSPeriodoFatUsuNaoEspecificado());
        // Both ends must lie inside the limits. With limits 01/01 to 31/01, a period of 10/01 to
        // 05/02 fails on its end; an empty start counts as 1899 and fails on the lower limit.
        if (limiteInicial > ouZero(inicial) || ouZero(final_) > limiteFinal)
            throw EnParam(kInicial, FormatarTexto(TarvoSPeriodoLimitePeriodoUsuario(),
                                                  {FormatarData(limiteInicial), FormatarData(limiteFinal)}));
    }
    fecharForm();
}
