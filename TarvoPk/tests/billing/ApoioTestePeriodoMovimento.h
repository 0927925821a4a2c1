/*
 * Runs the movement period process without a form and reads back what it leaves in the shared
 * selection and the external variables. The first fixture inserts offices, with or without date
 * limits, and drives the run from two typed dates; the second builds on it and prepares the
 * process that sets a user's entry limits. Both depend on global state, so the start date is
 * cleared before each test.
 */
#pragma once
// What test_periodo_movimento.cpp and test_periodo_movimento_ui.cpp share.
#include "nTestes.h"
#include "billing/TarvoDPPeriodoMovimento_U.h"
#include "billing/TarvoDPDefLctoUsu_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDireitoUsuario.h"
#include "core/nExceptions.h"
#include "registration/nProjeto.h"
#include "core/nTexto.h"
#include "registration/nDMSelecao.h"
#include <memory>
#include "records/settings/TarvoDMSelecao_U.h"
#include "data/nDataModel.h"
#include <QTimer>

namespace {

class PeriodoMovimento : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // This date is global: a value left by one test would otherwise still be there in the
        // next.
        gDataInicialAtivo = QDate();
    }
    static void escritorio(int codigo, const QVariant& inicio = QVariant(), const QVariant& fim = QVariant())
    {
        // Both dates default to null, which gives an office without limits of its own.
        Inserir(QStringLiteral("ESCRITORIO"), {{QStringLiteral("CODIGOESCRIT"), codigo},
                                               {QStringLiteral("NOMEESCRIT"), QStringLiteral("ESCRITORIO %1").arg(codigo)},
                                               {QStringLiteral("DATAINICIALFATUSU"), inicio},
                                               {QStringLiteral("DATAFINALFATUSU"), fim}});
    }
    // Runs the period headless with the two texts typed by the user.
    static void executar(const QString& inicial, const QString& final_)
    {
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPPeriodoMovimento")));
        auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
        ASSERT_NE(p, nullptr);
        // The dates go in as text, so how the typed text is read is part of what the run
        // exercises.
        p->Param(QStringLiteral("pDATAMOVFIN_MAIORIGUAL")).SetAsString(inicial);
        p->Param(QStringLiteral("pDATAMOVFIN_MENORIGUAL")).SetAsString(final_);
        p->ExecutarProcesso();
    }
    static QVariant selecao(const QString& nome)
    {
        const TnParamSelecao* p = nDMConexao().Selecao().FindParam(nome);
        // The marker separates a parameter that is not in the selection from one that is there
        // with a null value.
        return p ? p->Valor : QVariant(QStringLiteral("<ausente>"));
    }
    static QString variavel(const QString& nome) { return nDMDBXDataModel().ExternalVar(nome).toString(); }
};

class LimitesUsuario : public PeriodoMovimento {
protected:
    static std::unique_ptr<TnDataModule, void (*)(TnDataModule*)> processo(const QString& escrit, const QDate& ini, const QDate& fim)
    {
        // The pointer's own deleter destroys the module for good when the caller lets it go. The
        // process comes back with its parameters set but not yet run, so the test decides when to
        // run it.
        std::unique_ptr<TnDataModule, void (*)(TnDataModule*)> p(CriarDMNovo(QStringLiteral("TTarvoDPDefLctoUsu")),
                                                                 [](TnDataModule* d) { DestruirDMDefinitivo(d); });
        auto* pp = dynamic_cast<TnDMPowerParam*>(p.get());
        pp->Param(QStringLiteral("pCodigoEscrit")).SetAsString(escrit);
        pp->Param(QStringLiteral("pDataInicial")).SetAsDate(ini);
        pp->Param(QStringLiteral("pDataFinal")).SetAsDate(fim);
        return p;
    }
};

} // namespace
